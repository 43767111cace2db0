#include "meet/wkmeergedit.h"

#include <algorithm>
#include <functional>
#include <map>

#include "app/misc.h"
#include "app/sys.h"
#include "db/cascade.h"
#include "db/db.h"
#include "db/vecore.h"
#include "db/wkcore.h"
#include "meet/wkfinale.h"
#include "meet/wkmeergexp.h"
#include "swim/conv.h"

namespace {

const char* const kKey = "wkmeergedit";
const char* const kTitle = "Meldeergebnis bearbeiten";
constexpr std::int64_t kX = DB_IGNORE_INT;

// The integers of the first row of a query; false when there is none or the query failed.
bool firstRow(const std::string& sql, const rt::DbParams& params, std::vector<std::int64_t>& out, int columns) {
  dbSelect(DB_COMPETITION);
  if (!dbExecute(sql, "", 0, -1, params)) return false;
  const bool found = dbNextRow() != 0;
  out.clear();
  for (int i = 0; found && i < columns; ++i) out.push_back(dbGetLong(i));
  dbFinishQuery();
  return found;
}

// Runs the work in one transaction; a failure undoes all of it and says so.
int inOneUnit(const std::function<bool()>& work) {
  dbSelect(DB_COMPETITION);
  DbWriteUnit unit;
  bool ok = unit.ok() && work();
  dbSelect(DB_COMPETITION);
  if (!ok || !unit.commit()) {
    sysMessageAdd(kKey, "Die Änderung konnte nicht gespeichert werden. Die Datenbank bleibt unverändert.", 2);
    sysMessageShow(kTitle, kKey, 2, 0, 1, "OK");
    return 0;
  }
  return 1;
}

WKMEERGEDIT_ROW heatRow(std::int64_t key, std::int64_t heat, const std::string& name) {
  WKMEERGEDIT_ROW r;
  r.iKey = key;
  r.iHeat = heat;
  r.zTexts[1] = name;
  return r;
}

}  // namespace

std::int64_t wkmeergeditKey(std::int64_t kind, std::int64_t id) {
  return id * 65536 + kind;
}

std::int64_t wkmeergeditKeyKind(std::int64_t key) {
  return key < 0 ? -1 : key & 0xFFFF;
}

std::int64_t wkmeergeditKeyId(std::int64_t key) {
  return key < 0 ? -1 : key >> 16;
}

int wkmeergeditQueryRows(std::int64_t competition, std::vector<WKMEERGEDIT_ROW>& rows) {
  rows.clear();
  // Heat number -> heat id; of two heats with one number the one read last wins.
  std::map<std::int64_t, std::int64_t> numbers;
  dbSelect(DB_COMPETITION);
  if (!dbExecute("SELECT lauf.nr, lauf.id FROM lauf WHERE lauf.wettkampf = ? ORDER BY lauf.id", "", 0, -1,
                 {competition}))
    return 0;
  while (dbNextRow()) numbers[dbGetLong(0)] = dbGetLong(1);
  dbFinishQuery();
  const std::int64_t largest = numbers.empty() ? 0 : numbers.rbegin()->first;
  auto emptyHeat = [&](std::int64_t nr) {
    auto it = numbers.find(nr);
    const std::string name = "Lauf " + std::to_string(nr);
    rows.push_back(it == numbers.end() ? heatRow(WKMEERGEDIT_KEY_GAP, -1, name)
                                       : heatRow(wkmeergeditKey(WKMEERGEDIT_HEAT, it->second), it->second, name));
  };

  // A start whose heat is gone counts as without heat; those come first.
  if (!dbExecute("SELECT COALESCE(lauf.id, -1), lauf.nr, start.id, start.bahn, start.meldezeit, start.sportler,"
                 " sportler.name, sportler.vorname, sportler.datum, v1.name, staffel.name, v2.name,"
                 " COALESCE(staffel.nr, -1), COALESCE(start.ersatz, 0)"
                 " FROM start"
                 " LEFT JOIN lauf ON (start.lauf = lauf.id AND start.lauf >= 0)"
                 " LEFT JOIN sportler ON start.sportler = sportler.id"
                 " LEFT JOIN staffel ON start.staffel = staffel.id"
                 " LEFT JOIN verein v1 ON sportler.verein = v1.id"
                 " LEFT JOIN verein v2 ON staffel.verein = v2.id"
                 " WHERE start.wettkampf = ?"
                 " ORDER BY lauf.nr, lauf.id, start.bahn, start.meldezeit, start.id",
                 "", 0, -1, {competition}))
    return 0;
  std::int64_t next = 1;
  std::int64_t previous = 0;
  bool first = true;
  while (dbNextRow()) {
    const std::int64_t heat = dbGetLong(0);
    const std::int64_t nr = dbGetLong(1);
    if (first || heat != previous) {
      if (heat != -1) {
        for (std::int64_t i = next; i < nr; ++i) emptyHeat(i);
        if (nr + 1 > next) next = nr + 1;
        rows.push_back(heatRow(wkmeergeditKey(WKMEERGEDIT_HEAT, heat), heat, "Lauf " + std::to_string(nr)));
      } else {
        rows.push_back(heatRow(WKMEERGEDIT_KEY_NOHEAT, -1, "keinem Lauf zugeordnet"));
      }
      first = false;
      previous = heat;
    }
    WKMEERGEDIT_ROW r;
    r.iKey = wkmeergeditKey(WKMEERGEDIT_START, dbGetLong(2));
    r.iHeat = heat;
    r.iBahn = dbGetLong(3) < 0 ? -1 : dbGetLong(3);
    r.iErsatz = heat == -1 && r.iBahn < 0 ? std::max<std::int64_t>(dbGetLong(13), 0) : 0;
    r.zTexts[0] = r.iBahn < 0 ? "keine" : std::to_string(r.iBahn);
    if (dbGetLong(5) < 0) {
      // Two teams of one club in a heat must read apart, also when the file gave them no name.
      if (dbGetLong(12) >= 0) r.zTexts[1] = wkmeergexpTeamName(dbGetString(10), dbGetString(11), dbGetLong(12));
      r.zTexts[3] = dbGetString(11);
    } else {
      r.zTexts[1] = miscFormatName(dbGetString(6), dbGetString(7));
      r.zTexts[2] = std::to_string(dbGetLong(8) / 10000);
      r.zTexts[3] = dbGetString(9);
    }
    r.zTexts[4] = convTime(dbGetLong(4), "", CONV_DB, CONV_GERMAN);
    rows.push_back(std::move(r));
  }
  dbFinishQuery();
  for (std::int64_t i = next; i <= largest; ++i) emptyHeat(i);
  // The reserves are named as the start list names them, with their ranking.
  if (std::any_of(rows.begin(), rows.end(), [](const WKMEERGEDIT_ROW& r) { return r.iErsatz > 0; })) {
    std::vector<WKFINALE_RESERVE> reserves;
    if (!wkfinaleQueryReserves(competition, reserves)) return 0;
    for (WKMEERGEDIT_ROW& r : rows) {
      if (r.iErsatz <= 0) continue;
      r.zTexts[0] = wkfinaleReserveText(r.iErsatz);
      for (const WKFINALE_RESERVE& x : reserves)
        if (wkmeergeditKey(WKMEERGEDIT_START, x.iStart) == r.iKey) r.zTexts[0] = x.zText;
    }
  }
  return 1;
}

std::vector<bool> wkmeergeditConflicts(const std::vector<WKMEERGEDIT_ROW>& rows) {
  std::vector<bool> out(rows.size(), false);
  std::size_t before = rows.size();  // the start row before, none yet
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const WKMEERGEDIT_ROW& r = rows[i];
    if (wkmeergeditKeyKind(r.iKey) != WKMEERGEDIT_START) continue;
    const bool same = before < rows.size() && r.iBahn >= 0 && rows[before].iHeat == r.iHeat &&
                      rows[before].iBahn == r.iBahn;
    if (r.iErsatz > 0) continue;  // waits for a free lane, keeps no one from one
    if (r.iHeat == -1 || r.iBahn < 0 || same) {
      out[i] = true;
      if (before < rows.size()) out[before] = true;
    }
    before = i;
  }
  return out;
}

WKMEERGEDIT_ENABLE wkmeergeditEnabling(const WKMEERGEDIT_ROW* row) {
  WKMEERGEDIT_ENABLE e;
  if (row == nullptr) return e;
  const std::int64_t kind = wkmeergeditKeyKind(row->iKey);
  if (kind == WKMEERGEDIT_HEAT) {
    e.bMove = e.bInsert = e.bDeleteHeat = true;
  } else if (kind == WKMEERGEDIT_START) {
    const bool heat = row->iHeat >= 0;
    e.bMove = row->iBahn >= 0;
    e.bInsert = e.bDeleteHeat = heat;
    e.bStart = true;
  }
  return e;
}

int wkmeergeditQueryHeats(std::int64_t competition, std::vector<std::pair<std::int64_t, std::int64_t>>& heats) {
  heats.clear();
  dbSelect(DB_COMPETITION);
  if (!dbExecute("SELECT lauf.id, lauf.nr FROM lauf WHERE lauf.wettkampf = ? ORDER BY lauf.nr, lauf.id", "", 0, -1,
                 {competition}))
    return 0;
  while (dbNextRow()) heats.emplace_back(dbGetLong(0), dbGetLong(1));
  dbFinishQuery();
  return 1;
}

int wkmeergeditQueryLanes(std::int64_t competition, std::int64_t& first, std::int64_t& last) {
  std::vector<std::int64_t> v;
  if (!firstRow("SELECT anlage.erstebahn, anlage.letztebahn FROM anlage"
                " INNER JOIN (abschnitt INNER JOIN wettkampf ON wettkampf.abschnitt = abschnitt.id)"
                " ON abschnitt.anlage = anlage.id WHERE wettkampf.id = ?",
                {competition}, v, 2))
    return 0;
  // Lanes stored beyond any pool make no endless rows.
  first = miscClampCount(v[0], kMiscNumberLane);
  last = miscClampCount(v[1], kMiscNumberLane);
  return 1;
}

int wkmeergeditQueryStart(std::int64_t start, std::int64_t& lauf, std::int64_t& bahn, std::int64_t& meldezeit) {
  std::vector<std::int64_t> v;
  if (!firstRow("SELECT start.lauf, start.bahn, start.meldezeit FROM start WHERE start.id = ?", {start}, v, 3))
    return 0;
  lauf = v[0];
  bahn = v[1];
  meldezeit = v[2];
  return 1;
}

int wkmeergeditQueryStartRow(std::int64_t start, WKMEERGEDIT_STARTROW& out) {
  dbSelect(DB_COMPETITION);
  if (!dbExecute("SELECT start.id, start.wettkampf, start.sportler, start.staffel, start.lauf,"
                 " COALESCE(lauf.nr, -1), start.bahn, start.meldezeit, start.endzeit, start.einlauf,"
                 " start.lenpunkte, start.status, start.disqzeit, start.ersatz, start.disqbem"
                 " FROM start LEFT JOIN lauf ON (start.lauf = lauf.id AND start.lauf >= 0) WHERE start.id = ?",
                 "", 0, -1, {start}))
    return 0;
  const bool found = dbNextRow() != 0;
  if (found) {
    WKMEERGEDIT_STARTROW s;
    std::int64_t* ints[] = {&s.iId,        &s.iWettkampf, &s.iSportler,  &s.iStaffel, &s.iLauf,
                            &s.iLaufNr,    &s.iBahn,      &s.iMeldezeit, &s.iEndzeit, &s.iEinlauf,
                            &s.iLenpunkte, &s.iStatus,    &s.iDisqzeit,  &s.iErsatz};
    for (int i = 0; i < 14; ++i) *ints[i] = dbGetLong(i);
    s.zDisqbem = dbGetString(14);
    out = std::move(s);
  }
  dbFinishQuery();
  return found ? 1 : 0;
}

int wkmeergeditEnterStart(const WKMEERGEDIT_STARTROW& s, std::int64_t meldezeit) {
  if (s.iId < 0) return 0;
  // Its event, athlete or team deleted with it: nothing to enter it into.
  std::vector<std::int64_t> n;
  if (!firstRow("SELECT (SELECT COUNT(*) FROM wettkampf WHERE id = ?) + (SELECT COUNT(*) FROM sportler WHERE id = ?)"
                " + (SELECT COUNT(*) FROM staffel WHERE id = ?)",
                {s.iWettkampf, s.iSportler, s.iStaffel}, n, 1) ||
      n[0] != 2)
    return 0;
  if (!wkcoreWriteStart(DB_WRITE_INSERT, s.iWettkampf, s.iId, s.iSportler, s.iStaffel, -1, -1, meldezeit,
                        s.iEndzeit, s.iEinlauf, s.iLenpunkte, s.iStatus, s.zDisqbem, s.iDisqzeit))
    return 0;
  dbSelect(DB_COMPETITION);
  // The substitute mark is no column of the writer.
  if (s.iErsatz == 0) return 1;
  return dbExecute("UPDATE start SET ersatz = ? WHERE id = ?", "", 1, -1, {s.iErsatz, s.iId}) ? 1 : 0;
}

int wkmeergeditQuerySwap(std::int64_t start, std::int64_t holder, WKMEERGEDIT_SWAP& swap) {
  swap = {};
  std::vector<std::int64_t> s, h;
  const std::string sql =
      "SELECT wettkampf, lauf, bahn, COALESCE(status, 0), COALESCE(ersatz, 0) FROM start WHERE id = ?";
  if (!firstRow(sql, {start}, s, 5) || !firstRow(sql, {holder}, h, 5)) return 0;
  const std::int64_t mine = std::max<std::int64_t>(s[4], 0), theirs = std::max<std::int64_t>(h[4], 0);
  swap.bWithdrawn = h[3] == -3;
  if (swap.bWithdrawn) {
    // A withdrawn holder never swims again, so it is no reserve: it takes the start's place and keeps
    // its own mark; the start, given its lane, swims.
    swap.iHolderMark = theirs;
    if (s[1] < 0 || s[2] < 0) swap.zHolder = "bleibt abgemeldet und ohne Bahn";
    return 1;
  }
  swap.iStartMark = theirs;
  swap.iHolderMark = mine;
  if (mine > 0 && s[3] == -3) {
    // A withdrawn start keeps its old mark but is no reserve: the holder would take a mark another
    // reserve carries, or lose its lane.
    swap.zRefusal = "Der Start ist abgemeldet und kein " + wkfinaleReserveText(mine) +
                    " mehr; er tauscht mit keinem Start, der eine Bahn hat. Die Plätze bleiben, wie sie sind.";
    return 1;
  }
  // A start that has swum keeps its lane: swapped it would hold its result for a lane it never swam
  // (as a reserve it would later move up with it onto yet another).
  std::vector<std::int64_t> swum;
  if (!firstRow("SELECT CASE WHEN " + wkcoreResultCondition("start") + " THEN 1 ELSE 0 END FROM start WHERE id = ?",
                {holder}, swum, 1))
    return 0;
  if (swum[0] != 0) {
    swap.zRefusal = (mine > 0 ? "Der " + wkfinaleReserveText(mine) : std::string("Der Start")) +
                    " tauscht nicht mit einem Start, der bereits ein Ergebnis hat: dieser behält seine Bahn. "
                    "Die Plätze bleiben, wie sie sind.";
    return 1;
  }
  if (mine == theirs) return 1;
  std::vector<WKFINALE_GROUP> g;
  if (!wkfinaleQueryGroups(s[0], {start, holder}, g)) return 0;
  if (g[0].iGruppe != g[1].iGruppe) {
    // Each ranking of a final per age group counts its reserves: a mark taken into another would
    // give that one the same mark twice.
    const bool own = mine > 0;
    const std::string& marked = own ? g[0].zName : g[1].zName;
    const std::string& other = own ? g[1].zName : g[0].zName;
    swap.zRefusal = "Der " + wkfinaleReserveText(own ? mine : theirs, marked) + " tauscht nur mit einem Start " +
                    (marked.empty() ? "ohne Wertung des Finales" : "der Wertung " + marked) +
                    "; der andere Start zählt " +
                    (other.empty() ? "in keiner Wertung des Finales" : "in der Wertung " + other) +
                    ". Die Plätze bleiben, wie sie sind.";
    return 1;
  }
  if (mine > 0) swap.zHolder = "ist dann " + wkfinaleReserveText(mine, g[0].zName);
  return 1;
}

namespace {

// The reserve mark of a start (0 none); false when it is gone or the query failed.
bool markOf(std::int64_t start, std::int64_t& mark) {
  std::vector<std::int64_t> v;
  if (!firstRow("SELECT COALESCE(start.ersatz, 0) FROM start WHERE start.id = ?", {start}, v, 1)) return false;
  mark = std::max<std::int64_t>(v[0], 0);
  return true;
}

bool writeMark(std::int64_t start, std::int64_t mark) {
  return wkcoreWriteStart(DB_WRITE_UPDATE, kX, start, kX, kX, kX, kX, kX, kX, kX, kX, kX, std::string(DB_IGNORE_TEXT),
                          kX, mark) == 1;
}

// Places the start through the one rule of the lanes. A swap exchanges the places and the reserve
// marks as wkmeergeditQuerySwap plans them: a reserve swapped onto a taken lane leaves its holder its
// own place, a reserve of the final, so no start loses its place; a withdrawn holder stays what it
// is. Without a swap a start given a whole lane swims, so a reserve's mark goes. 1 placed, 0 the lane
// taken (Refuse), -2 the swap refused (`refusal` says why; nothing written), -1 failed.
int placeWithMark(std::int64_t start, std::int64_t lauf, std::int64_t bahn, WkcoreTaken taken, std::int64_t& full,
                  std::string& refusal) {
  std::int64_t mine = 0;
  if (!markOf(start, mine)) return -1;
  // A start that has swum in a heat and lane keeps them: moved, its result would stand for a lane it
  // never swam. Its entry time may still change; one without a place may be given it again.
  std::vector<std::int64_t> at;
  if (!firstRow("SELECT start.lauf, start.bahn, CASE WHEN " + wkcoreResultCondition("start") +
                    " THEN 1 ELSE 0 END FROM start WHERE start.id = ?",
                {start}, at, 3))
    return -1;
  if (at[2] != 0 && at[0] >= 0 && at[1] >= 0 && (at[0] != lauf || at[1] != bahn)) {
    refusal = "Der Start hat bereits ein Ergebnis: er behält Lauf und Bahn, auf denen er geschwommen ist. "
              "Die Plätze bleiben, wie sie sind.";
    return -2;
  }
  // The holder first, so that the swap is planned before anything is written.
  int placed = wkcorePlaceStart(start, lauf, bahn, WkcoreTaken::Refuse, &full);
  if (placed == 0 && taken == WkcoreTaken::Swap) {
    const std::int64_t holder = full;
    std::int64_t theirs = 0;
    WKMEERGEDIT_SWAP plan;
    if (!markOf(holder, theirs) || !wkmeergeditQuerySwap(start, holder, plan)) return -1;
    if (!plan.zRefusal.empty()) {
      refusal = plan.zRefusal;
      return -2;
    }
    placed = wkcorePlaceStart(start, lauf, bahn, WkcoreTaken::Swap, &full);
    if (placed != 1) return placed;
    if (full != holder) return -1;  // the lane changed hands meanwhile: the plan is another one's
    const bool ok = (plan.iStartMark == mine || writeMark(start, plan.iStartMark)) &&
                    (plan.iHolderMark == theirs || writeMark(holder, plan.iHolderMark));
    return ok ? 1 : -1;
  }
  if (placed != 1) return placed;
  if (lauf < 0 || bahn < 0 || mine == 0) return 1;
  return writeMark(start, 0) ? 1 : -1;
}

// A swap the marks' ranking refuses: said once the unit is closed, nothing written.
void sayRefused(const std::string& refusal) {
  sysMessageAdd(kKey, refusal, 2);
  sysMessageShow(kTitle, kKey, 2, 0, 1, "OK");
}

}  // namespace

int wkmeergeditWriteStart(std::int64_t start, std::int64_t lauf, std::int64_t bahn, std::int64_t meldezeit,
                          WkcoreTaken taken, std::int64_t* holder, std::string* refused) {
  if (holder) *holder = -1;
  if (start < 0) return 0;
  const std::string keep(DB_IGNORE_TEXT);
  // Heat and lane go through the one rule of the lanes; a full lane writes nothing at all.
  std::int64_t full = -1;
  int placed = 0;
  std::string refusal;
  const int done = inOneUnit([&] {
    placed = placeWithMark(start, lauf, bahn, taken, full, refusal);
    if (placed != 1) return placed == 0 || placed == -2;
    return wkcoreWriteStart(DB_WRITE_UPDATE, kX, start, kX, kX, kX, kX, meldezeit, kX, kX, kX, kX, keep, kX) != 0;
  });
  if (!done) return 0;
  if (placed == -2) {
    if (refused) {
      *refused = refusal;
      return -2;
    }
    sayRefused(refusal);
    return 0;
  }
  if (placed == 0) {
    if (holder) *holder = full;
    return -1;
  }
  return 1;
}

int wkmeergeditRemoveStart(std::int64_t start) {
  if (start < 0) return 0;
  const std::string keep(DB_IGNORE_TEXT);
  return wkcoreWriteStart(DB_WRITE_DELETE, kX, start, kX, kX, kX, kX, kX, kX, kX, kX, kX, keep, kX);
}

int wkmeergeditAddHeat(std::int64_t competition, std::int64_t heat, bool after) {
  if (competition < 0 || heat < 0) return 0;
  std::vector<std::int64_t> ref;
  if (!firstRow("SELECT lauf.nr, lauf.doppel, lauf.zeit, lauf.pausenach FROM lauf WHERE lauf.id = ?", {heat}, ref, 4))
    return 0;
  const std::int64_t nr = after ? ref[0] + 1 : ref[0];
  return inOneUnit([&] {
    return dbExecute("UPDATE lauf SET nr = nr + 1 WHERE nr >= ? AND wettkampf = ?", "", 1, -1, {nr, competition}) &&
           wkcoreWriteLauf(DB_WRITE_INSERT, -1, competition, nr, ref[2], ref[1], ref[3], "");
  });
}

int wkmeergeditRemoveHeat(std::int64_t competition, std::int64_t heat) {
  if (competition < 0 || heat < 0) return 0;
  std::vector<std::int64_t> v;
  if (!firstRow("SELECT lauf.nr FROM lauf WHERE id = ?", {heat}, v, 1)) return 0;
  return inOneUnit([&] {
    return wkcoreWriteLauf(DB_WRITE_DELETE, heat, kX, kX, kX, kX, kX, std::string(DB_IGNORE_TEXT)) &&
           dbExecute("UPDATE lauf SET nr = nr - 1 WHERE nr > ? AND wettkampf = ?", "", 1, -1, {v[0], competition});
  });
}

int wkmeergeditMoveHeat(std::int64_t competition, std::int64_t heat, bool down) {
  if (competition < 0 || heat < 0) return 0;
  std::vector<std::int64_t> h, m;
  if (!firstRow("SELECT lauf.nr FROM lauf WHERE lauf.id = ?", {heat}, h, 1)) return 0;
  if (!firstRow("SELECT MAX(lauf.nr) FROM lauf WHERE lauf.wettkampf = ?", {competition}, m, 1)) return 0;
  if ((!down && h[0] <= 1) || (down && h[0] >= m[0])) return 0;
  const std::int64_t target = down ? h[0] + 1 : h[0] - 1;
  return inOneUnit([&] {
    return wkcoreWriteLauf(DB_WRITE_UPDATE, heat, kX, target, kX, kX, kX, std::string(DB_IGNORE_TEXT)) &&
           dbExecute("UPDATE lauf SET nr = ? WHERE nr = ? AND id <> ? AND wettkampf = ?", "", 1, -1,
                     {h[0], target, heat, competition});
  });
}

int wkmeergeditMoveStart(std::int64_t start, bool down) {
  if (start < 0) return 0;
  std::vector<std::int64_t> s;
  if (!firstRow("SELECT start.bahn, start.lauf, start.wettkampf FROM start WHERE start.id = ?", {start}, s, 3))
    return 0;
  const std::int64_t bahn = s[0], heat = s[1];
  if (bahn < 0 || heat < 0) return 0;
  std::int64_t first = 0, last = 0;
  if (!wkmeergeditQueryLanes(s[2], first, last)) return 0;
  if ((!down && bahn <= first) || (down && bahn >= last)) return 0;
  const std::int64_t target = down ? bahn + 1 : bahn - 1;
  std::int64_t full = -1;
  std::string refusal;
  int placed = 0;
  if (!inOneUnit([&] {
        placed = placeWithMark(start, heat, target, WkcoreTaken::Swap, full, refusal);
        return placed == 1 || placed == -2;
      }))
    return 0;
  if (placed == -2) sayRefused(refusal);
  return placed == 1 ? 1 : 0;
}
