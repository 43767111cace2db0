// Starts and rejected entries of a meet for the withdrawals and rejections lists, and the withdrawal.
#include "meet/wkmeldab.h"

#include "app/misc.h"
#include "app/sys.h"
#include "db/db.h"
#include "db/wkcore.h"
#include "meet/wkfinale.h"
#include "meet/wkmeergexp.h"
#include "meet/wkpick.h"
#include "swim/conv.h"

std::int64_t wkmeldRowKey(std::int64_t id, std::int64_t kind) {
  return id * 65536 + kind;
}

std::int64_t wkmeldRowId(std::int64_t key) {
  return key >> 16;
}

std::int64_t wkmeldRowKind(std::int64_t key) {
  return key & 0xFFFF;
}

namespace {

// The filter conditions of the list statements, on the participant table of the statement.
void addConditions(const WKMELD_FILTER& f, bool relay, std::string& sql, rt::DbParams& params) {
  const std::string owner = relay ? "staffel" : "sportler";
  params.push_back(f.iMeet);
  if (f.iClub >= 0) {
    sql += " AND " + owner + ".verein = ?";
    params.push_back(f.iClub);
  }
  if (f.iCompetition >= 0) {
    sql += " AND wettkampf.id = ?";
    params.push_back(f.iCompetition);
  }
  const std::int64_t who = relay ? f.iRelay : f.iAthlete;
  if (who >= 0) {
    sql += " AND " + owner + ".id = ?";
    params.push_back(who);
  }
  sql += " ORDER BY wettkampf.nr";
}

// Rows of one of the four statements: table "start" or "rueckweisung".
int queryRows(const WKMELD_FILTER& f, bool relay, bool rejected, std::vector<WKMELD_ROW>& rows) {
  if (f.iMeet < 0) return 0;
  const std::string table = rejected ? "rueckweisung" : "start";
  const std::string owner = relay ? "staffel" : "sportler";
  std::string sql = "SELECT " + table + ".id, " +
                    (relay ? "staffel.name, (SELECT verein.name FROM verein WHERE verein.id = staffel.verein)"
                           : "sportler.name, sportler.vorname") +
                    ", wettkampf.nr, wettkampf.name, " + table + ".meldezeit, " +
                    (relay ? "staffel.nr" : "sportler.gens") + ", " +
                    (rejected ? "0, rueckweisung.bemerkung, 0" : "start.status, '', COALESCE(start.ersatz, 0)") +
                    ", wettkampf.art FROM ((" + table +
                    " INNER JOIN wettkampf ON wettkampf.id = " + table + ".wettkampf)" +
                    " INNER JOIN abschnitt ON wettkampf.abschnitt = abschnitt.id)" + " INNER JOIN " + owner +
                    " ON " + owner + ".id = " + table + "." + owner + " WHERE abschnitt.veranstaltung = ?";
  rt::DbParams params;
  addConditions(f, relay, sql, params);
  dbSelect(DB_COMPETITION);
  if (!dbExecute(sql, "", 0, -1, params)) return 0;
  const std::int64_t kind = (rejected ? 2 : 0) + (relay ? 1 : 0);
  while (dbNextRow()) {
    WKMELD_ROW r;
    r.iKey = wkmeldRowKey(dbGetLong(0), kind);
    // A team without name shows its club and number, as in the documents.
    r.zName = relay ? wkmeergexpTeamName(dbGetString(1), dbGetString(2), dbGetLong(6))
                    : miscFormatName(dbGetString(1), dbGetString(2));
    r.iNr = dbGetLong(3);
    r.zStrecke = dbGetString(4) + wkpickRoundSuffix(dbGetLong(10));
    r.iMeldezeit = dbGetLong(5);
    r.iGens = relay ? 0 : dbGetLong(6);
    r.iStatus = dbGetLong(7);
    r.zBemerkung = dbGetString(8);
    r.iErsatz = dbGetLong(9);
    rows.push_back(std::move(r));
  }
  dbFinishQuery();
  return 1;
}

}  // namespace

int wkmeldabQueryStarts(const WKMELD_FILTER& filter, bool relay, std::vector<WKMELD_ROW>& rows) {
  return queryRows(filter, relay, false, rows);
}

int wkmeldrueckQueryRejections(const WKMELD_FILTER& filter, bool relay, std::vector<WKMELD_ROW>& rows) {
  return queryRows(filter, relay, true, rows);
}

std::vector<std::string> wkmeldRowCells(const WKMELD_ROW& row, bool withRemark) {
  const bool rejected = wkmeldRowKind(row.iKey) >= WKMELD_REJECTED_ATHLETE;
  std::vector<std::string> cells = {
      row.zName, std::to_string(row.iNr), row.zStrecke, convTime(row.iMeldezeit, "", CONV_DB, CONV_GERMAN),
      rejected             ? "zurückgewiesen"
      : row.iErsatz > 0 && row.iStatus == 0 ? wkfinaleReserveText(row.iErsatz)
                           : convResultStatus(std::to_string(row.iStatus), CONV_DB, CONV_GERMAN)};
  if (withRemark) cells.push_back(rejected ? row.zBemerkung : "");
  return cells;
}

int wkmeldQueryParticipants(std::int64_t meet, std::int64_t club, std::int64_t competition,
                            std::vector<WKMELD_PARTICIPANT>& athletes, std::vector<WKMELD_PARTICIPANT>& relays) {
  athletes.clear();
  relays.clear();
  if (meet < 0) return 0;
  dbSelect(DB_COMPETITION);
  for (const bool relay : {false, true}) {
    const std::string owner = relay ? "staffel" : "sportler";
    // Without a competition the starts take no part: every athlete and relay of the clubs counts.
    std::string sql = "SELECT DISTINCT " + owner + ".id, " + owner + ".name, " +
                      (relay ? "verein.name, staffel.gens, staffel.nr"
                             : "sportler.vorname, sportler.gens, sportler.datum") +
                      " FROM " + owner + ", verein" + (competition >= 0 ? ", start" : "") + " WHERE " +
                      owner + ".verein = verein.id AND verein.veranstaltung = ?";
    rt::DbParams params{meet};
    if (club >= 0) {
      sql += " AND verein.id = ?";
      params.push_back(club);
    }
    if (competition >= 0) {
      sql += " AND start." + owner + " = " + owner + ".id AND start.wettkampf = ?";
      params.push_back(competition);
    }
    sql += relay ? " ORDER BY staffel.name, verein.name, staffel.nr"
                 : " ORDER BY sportler.name, sportler.vorname";
    if (!dbExecute(sql, "", 0, -1, params)) return 0;
    std::vector<WKMELD_PARTICIPANT>& out = relay ? relays : athletes;
    while (dbNextRow()) {
      WKMELD_PARTICIPANT p;
      p.iId = dbGetLong(0);
      p.iGens = dbGetLong(3);
      p.zText = relay ? wkmeergexpTeamName(dbGetString(1), dbGetString(2), dbGetLong(4))
                      : miscFormatName(dbGetString(1), dbGetString(2)) + " (" +
                            std::to_string(dbGetLong(4)).substr(0, 4) + ")";
      out.push_back(std::move(p));
    }
    dbFinishQuery();
  }
  return 1;
}

namespace {

// The starts a status change names: the start of the row, or every start of its athlete within
// the meet; the condition on the table "start" and its parameters.
std::string scopeCondition(std::int64_t id, std::int64_t scope, std::int64_t meet, rt::DbParams& params) {
  if (scope == 0) {
    params.push_back(id);
    return "start.id = ?";
  }
  params.push_back(id);
  params.push_back(meet);
  return "start.sportler = (SELECT s1.sportler FROM start s1 WHERE s1.id = ?) AND start.sportler >= 0"
         " AND start.wettkampf IN (SELECT wettkampf.id FROM wettkampf, abschnitt"
         " WHERE wettkampf.abschnitt = abschnitt.id AND abschnitt.veranstaltung = ?)";
}

// The starts of the condition that hold a result, each as "Nr. 1 - 100m Freistil (1:04,00)". 1, or 0
// after a reported failure.
int startsWithResult(const std::string& where, const rt::DbParams& params, std::vector<std::string>& out) {
  dbSelect(DB_COMPETITION);
  if (!dbExecute("SELECT wettkampf.nr, wettkampf.name, wettkampf.art, start.endzeit, start.status"
                 " FROM start INNER JOIN wettkampf ON start.wettkampf = wettkampf.id WHERE " +
                     wkcoreResultCondition("start") + " AND " + where + " ORDER BY wettkampf.nr, wettkampf.art",
                 "", 0, -1, params))
    return 0;
  while (dbNextRow()) {
    WKFINALE_WETTKAMPF w;
    w.iNr = dbGetLong(0);
    w.zName = dbGetString(1);
    w.iArt = dbGetLong(2);
    const std::int64_t zeit = dbGetLong(3), status = dbGetLong(4);
    const std::string result = status != 0 && status != -3
                                   ? convResultStatus(std::to_string(status), CONV_DB, CONV_GERMAN)
                               : zeit > 0 ? convTime(zeit, "", CONV_DB, CONV_GERMAN)
                                          : "Ergebnis erfasst";
    out.push_back(wkfinaleEventText(w) + " (" + result + ")");
  }
  dbFinishQuery();
  return 1;
}

}  // namespace

int wkmeldStartResult(std::int64_t startId, std::string& text) {
  text.clear();
  std::vector<std::string> found;
  if (!startsWithResult("start.id = ?", {startId}, found)) return 0;
  if (!found.empty()) text = found.front();
  return 1;
}

int wkmeldabWriteStatus(std::int64_t key, std::int64_t mode, std::int64_t scope, std::int64_t meet) {
  const std::int64_t id = wkmeldRowId(key);
  const std::int64_t kind = wkmeldRowKind(key);
  if (kind != WKMELD_START_ATHLETE && kind != WKMELD_START_RELAY) return 0;
  // Every start of the athlete within the meet; a relay start has no athlete to follow.
  if (scope != 0 && kind != WKMELD_START_ATHLETE) return 0;
  // A withdrawal changes only a start without a result: a swum heat, a won final or a
  // disqualification stays as recorded. Entering a withdrawn start again brings back what it holds
  // (an earlier version withdrew swum starts).
  const bool withdraw = mode != 1;
  const std::int64_t from = withdraw ? 0 : -3;
  const std::int64_t to = withdraw ? -3 : 0;
  const std::string changes = "COALESCE(start.status, 0) = ?" +
                              (withdraw ? " AND NOT " + wkcoreResultCondition("start") : std::string()) + " AND ";
  // The starts that change, counted first: the box says what was done.
  rt::DbParams countParams{from};
  std::string where = scopeCondition(id, scope, meet, countParams);
  dbSelect(DB_COMPETITION);
  if (!dbExecute("SELECT COUNT(*) FROM start WHERE " + changes + where, "", 0, -1, countParams)) return 0;
  const std::int64_t changed = dbNextRow() ? dbGetLong(0) : 0;
  dbFinishQuery();
  rt::DbParams params{to, from};
  where = scopeCondition(id, scope, meet, params);
  dbSelect(DB_COMPETITION);
  if (!dbExecute("UPDATE start SET status = ? WHERE " + changes + where, "", 1, -1, params)) return 0;
  if (!withdraw) return 1;
  // The starts left as they were because they hold a result.
  rt::DbParams leftParams;
  where = scopeCondition(id, scope, meet, leftParams);
  std::vector<std::string> left;
  if (!startsWithResult(where, leftParams, left)) return 0;
  if (!left.empty()) {
    std::string text;
    for (const std::string& l : left) text += (text.empty() ? "" : ", ") + l;
    const char* key = "wkmeldab";
    sysMessageAdd(key,
                  std::string(left.size() == 1 ? "Ein Start mit Ergebnis bleibt" : "Starts mit Ergebnis bleiben") +
                      " unverändert: " + text + ".",
                  4);
    if (scope != 0)
      sysMessageAdd(key,
                    changed == 0   ? std::string("Kein Start wurde abgemeldet.")
                    : changed == 1 ? std::string("Ein Start wurde abgemeldet.")
                                   : std::to_string(changed) + " Starts wurden abgemeldet.",
                    4);
    sysMessageShow("Abmeldungen bearbeiten", key, 4, 0, 1, "OK");
  }
  return 1;
}
