// Training groups of the club database: queries and writes of the groups page.
#include "club/vegruppe.h"

#include "app/misc.h"
#include "app/sys.h"
#include "db/db.h"
#include "db/vecore.h"
#include "swim/conv.h"

namespace {

using misc::num;

// The statement ends inside its WHERE clause, so a condition appended to it has to start with "
// AND", leading space included. The column order is the order in which readAthletes reads the row.
const std::string kAthleteColumns =
    "SELECT sportler.id, adresse.name, adresse.vorname, adresse.geburtstag, adresse.geschlecht"
    " FROM sportler, adresse"
    " WHERE sportler.adresse = adresse.id";

// Shared by the member and the candidate queries. The list is emptied before the query runs, so
// after a failure (0) the caller holds no rows of an earlier call, while 1 with an empty list
// means that nobody matched.
int readAthletes(const std::string& condition, std::vector<VEGRUPPE_ATHLETE>& out) {
  out.clear();
  dbSelect(DB_CLUB);
  if (!dbExecute(kAthleteColumns + condition + " ORDER BY adresse.name, adresse.vorname")) return 0;
  while (dbNextRow()) out.push_back({dbGetLong(0), dbGetString(1), dbGetString(2), dbGetLong(3), dbGetLong(4)});
  dbFinishQuery();
  return 1;
}

}  // namespace

int vegruppeQueryTrainer(std::vector<VEGRUPPE_COACH>& out) {
  out.clear();
  dbSelect(DB_CLUB);
  if (!dbExecute("SELECT trainer.id, adresse.name, adresse.vorname"
                 " FROM trainer, adresse"
                 " WHERE trainer.adresse = adresse.id"
                 " AND trainer.aktiv = 1"
                 " ORDER BY adresse.name, adresse.vorname"))
    return 0;
  while (dbNextRow()) out.push_back({dbGetLong(0), dbGetString(1), dbGetString(2), 0, 0});
  dbFinishQuery();
  return 1;
}

int vegruppeQueryGroup(std::int64_t id, VEGRUPPE_GROUP& out) {
  out = {};
  dbSelect(DB_CLUB);
  if (!dbExecute("SELECT name, jgvon, jgbis FROM gruppe WHERE id = " + num(id))) return 0;
  // The flag is kept in a variable so that dbFinishQuery runs with or without a row.
  const int found = dbNextRow();
  if (found) out = {dbGetString(0), dbGetLong(1), dbGetLong(2)};
  dbFinishQuery();
  return found;
}

int vegruppeQueryMembers(std::int64_t group, std::vector<VEGRUPPE_ATHLETE>& out) {
  return readAthletes(" AND sportler.gruppe = " + num(group), out);
}

int vegruppeQueryCandidates(std::int64_t source, std::vector<VEGRUPPE_ATHLETE>& out) {
  // Both negative constants are tested before the value is taken as a group id: source 7 falls
  // through to the members of group 7.
  if (source == VEGRUPPE_ALLE_AKTIVEN) return readAthletes(" AND sportler.aktiv = 1", out);
  if (source == VEGRUPPE_INAKTIVE) return readAthletes(" AND sportler.aktiv = 0", out);
  return vegruppeQueryMembers(source, out);
}

int vegruppeQueryDays(std::int64_t group, VEGRUPPE_DAYS& days, int& found) {
  days = {};
  found = 0;
  dbSelect(DB_CLUB);
  if (!dbExecute("SELECT mo, di, mi, do, fr, sa, so FROM gruppentage WHERE gruppe = " + num(group))) return 0;
  if (dbNextRow()) {
    found = 1;
    // Column i becomes day i, so the SELECT list has to stay in Monday to Sunday order.
    for (int i = 0; i < 7; ++i) days[static_cast<std::size_t>(i)] = dbGetLong(i);
  }
  dbFinishQuery();
  return 1;
}

int vegruppeQueryCoaches(std::int64_t group, std::vector<VEGRUPPE_COACH>& out) {
  out.clear();
  dbSelect(DB_CLUB);
  // One row per assignment, not per coach: a coach with two periods in the group appears twice,
  // each row with its own trainerfuergruppe.id.
  if (!dbExecute("SELECT trainerfuergruppe.id, adresse.name, adresse.vorname, trainerfuergruppe.von,"
                 " trainerfuergruppe.bis"
                 " FROM adresse, trainer, trainerfuergruppe"
                 " WHERE trainerfuergruppe.gruppe = " +
                 num(group) +
                 " AND trainerfuergruppe.trainer = trainer.id"
                 " AND trainer.adresse = adresse.id"
                 " ORDER BY trainerfuergruppe.bis ASC, adresse.name, adresse.vorname"))
    return 0;
  while (dbNextRow()) out.push_back({dbGetLong(0), dbGetString(1), dbGetString(2), dbGetLong(3), dbGetLong(4)});
  dbFinishQuery();
  return 1;
}

int vegruppeQueryAssignment(std::int64_t id, VEGRUPPE_ASSIGNMENT& out) {
  out = {};
  dbSelect(DB_CLUB);
  if (!dbExecute("SELECT trainerfuergruppe.trainer, trainerfuergruppe.von, trainerfuergruppe.bis"
                 " FROM trainerfuergruppe WHERE trainerfuergruppe.id = " +
                 num(id)))
    return 0;
  const int found = dbNextRow();
  if (found) out = {dbGetLong(0), dbGetLong(1), dbGetLong(2)};
  dbFinishQuery();
  return found;
}

std::string vegruppePeriodText(std::int64_t von, std::int64_t bis) {
  const std::string from = convDate(num(von), CONV_DB, CONV_GERMAN);
  if (bis == 0 || bis == 99991231) return "seit " + from;
  return from + " - " + convDate(num(bis), CONV_DB, CONV_GERMAN);
}

int vegruppeMove(int mode, std::int64_t group, std::int64_t source, const std::vector<std::int64_t>& athletes) {
  // Without athletes there is nothing to move, and "IN ()" would be no statement at all.
  if (athletes.empty()) return 0;
  std::string ids;
  // The comma goes before every id but the first: 4 and 9 become "4,9".
  for (std::int64_t a : athletes) ids += (ids.empty() ? "" : ",") + num(a);
  std::string sql = "UPDATE sportler";
  if (mode == VEGRUPPE_ADD) {
    sql += " SET gruppe = " + num(group);
    // Athletes taken from the inactive list become active in the same statement that gives them
    // the group.
    if (source == VEGRUPPE_INAKTIVE) sql += ", aktiv = 1";
  } else {
    // A removal sends the athletes to the source: 7 gives gruppe = 7, while both negative sources
    // give gruppe = -1, which is no group. Only VEGRUPPE_INAKTIVE also clears aktiv;
    // VEGRUPPE_ALLE_AKTIVEN leaves that flag alone.
    sql += source < 0 ? " SET gruppe = -1" : " SET gruppe = " + num(source);
    if (source == VEGRUPPE_INAKTIVE) sql += ", aktiv = 0";
  }
  sql += " WHERE id IN (" + ids + ")";
  dbSelect(DB_CLUB);
  if (!dbExecute(sql, "", 1)) return 0;
  sysDataChanged("db.ve.sportler");
  return 1;
}

std::int64_t vegruppeSave(std::int64_t id, const std::string& name, std::int64_t jgvon, std::int64_t jgbis,
                          const VEGRUPPE_DAYS& days) {
  dbSelect(DB_CLUB);
  if (id < 0) {
    // The id is drawn first because the group row and its weekday row both carry it.
    const std::int64_t group = dbNewId("gruppe");
    if (group < 0) return -1;
    // A new group starts without training days; the weekday list is usable once it exists.
    int ok = vecoreWriteGruppe(DB_WRITE_INSERT, group, name, jgvon, jgbis);
    // The weekday row is created together with the group because a later save uses UPDATE, which
    // changes only a row that exists.
    ok &= vecoreWriteGruppentage(DB_WRITE_INSERT, -1, group, 0, 0, 0, 0, 0, 0, 0);
    sysDataChanged("db.ve.gruppe");
    return ok ? group : -1;
  }
  int ok = vecoreWriteGruppe(DB_WRITE_UPDATE, id, name, jgvon, jgbis);
  std::string sql = "UPDATE gruppentage SET ";
  static const char* const kColumns[7] = {"mo", "di", "mi", "do", "fr", "sa", "so"};
  // A day counts as training only when its value is exactly 1; anything else is written as 0.
  // kColumns has to keep the order of VEGRUPPE_DAYS.
  for (std::size_t i = 0; i < 7; ++i)
    sql += std::string(i ? ", " : " ") + kColumns[i] + " = " + (days[i] == 1 ? "1" : "0");
  sql += " WHERE gruppe = " + num(id);
  dbSelect(DB_CLUB);
  if (!dbExecute(sql, "", 1)) return -1;
  sysDataChanged("db.ve.gruppe");
  return ok ? id : -1;
}

int vegruppeCalcJahrgang(std::int64_t group) {
  dbSelect(DB_CLUB);
  // Birthdays are numbers of the form yyyymmdd, so dividing by 10000 leaves the year: 20091231
  // gives 2009. The smallest year belongs to the oldest member and goes to jgvon.
  if (!dbExecute("SELECT MIN(adresse.geburtstag / 10000), MAX(adresse.geburtstag / 10000)"
                 " FROM adresse"
                 "  INNER JOIN sportler ON sportler.adresse = adresse.id"
                 " WHERE sportler.gruppe = " +
                 num(group)))
    return 0;
  std::int64_t oldest = 0;
  std::int64_t youngest = 0;
  if (dbNextRow()) {
    oldest = dbGetLong(0);
    youngest = dbGetLong(1);
  }
  // Both years are copied out before the query is finished, and the UPDATE starts only after that.
  dbFinishQuery();
  return dbExecute("UPDATE gruppe SET  jgvon = " + num(oldest) + " ,jgbis = " + num(youngest) +
                       " WHERE id = " + num(group),
                   "", 1);
}

int vegruppeDelete(std::int64_t group) {
  return vecoreWriteGruppe(DB_WRITE_DELETE, group, std::string(DB_IGNORE_TEXT), DB_IGNORE_INT, DB_IGNORE_INT);
}

int vegruppeSaveAssignment(std::int64_t id, std::int64_t group, std::int64_t trainer, std::int64_t von,
                           std::int64_t bis) {
  if (id < 0) return vecoreWriteTrainerfuergruppe(DB_WRITE_INSERT, -1, group, trainer, von, bis);
  // The group argument is not used for an existing assignment; DB_IGNORE_INT takes its place.
  return vecoreWriteTrainerfuergruppe(DB_WRITE_UPDATE, id, DB_IGNORE_INT, trainer, von, bis);
}

int vegruppeDeleteAssignments(const std::vector<std::int64_t>& ids) {
  // A failed delete does not end the loop: the remaining ids are still tried and the result stays
  // 0. An empty list gives 1.
  int ok = 1;
  for (std::int64_t id : ids)
    ok &= vecoreWriteTrainerfuergruppe(DB_WRITE_DELETE, id, DB_IGNORE_INT, DB_IGNORE_INT, DB_IGNORE_INT,
                                       DB_IGNORE_INT);
  return ok;
}
