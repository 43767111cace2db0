// Start rights of athletes for clubs: queries per athlete and per club, saving, deleting, ending at the
// year end, and the entry points that add a start right (ending the open one) and delete one.
#include "club/vestartr.h"

#include "db/cascade.h"
#include "db/db.h"
#include "db/vecore.h"
#include "rt/date.h"
#include "swim/conv.h"

namespace {

// 1 found, 0 no such start right, -1 failed query.
int readRight(std::int64_t id, VESTARTR_RIGHT& right) {
  // Selecting the club database comes before each query, since the selection is shared and another
  // call may have changed it. The caller's record is written only when a row was found.
  dbSelect(DB_CLUB);
  if (!dbExecute("SELECT sportler, verein, datumvon, datumbis FROM startrecht WHERE id = " + std::to_string(id)))
    return -1;
  int found = 0;
  if (dbNextRow()) {
    right.iSportler = dbGetLong(0);
    right.iVerein = dbGetLong(1);
    right.iVon = dbGetLong(2);
    right.iBis = dbGetLong(3);
    found = 1;
  }
  // The values are copied out before the query is finished. A failed query returns earlier and is
  // not finished.
  dbFinishQuery();
  return found;
}

int deleteRight(std::int64_t id) {
  return dbDeleteCascadeVe("startrecht", "id", id, "");
}

}  // namespace

int vestartrQueryAthletes(int onlyActive, std::vector<VESTARTR_ATHLETE>& athletes) {
  athletes.clear();
  dbSelect(DB_CLUB);
  std::string sql =
      "SELECT sportler.id, adresse.name, adresse.vorname, adresse.geschlecht"
      " FROM adresse, sportler"
      " WHERE sportler.adresse = adresse.id";
  // Just the value 1 restricts the list to active athletes; any other value lists all. The added
  // parts begin with a space because they are joined directly to the text before them.
  if (onlyActive == 1) sql += " AND sportler.aktiv = 1";
  sql += " ORDER BY adresse.name, adresse.vorname";
  if (!dbExecute(sql)) return 0;
  while (dbNextRow()) athletes.push_back({dbGetLong(0), dbGetString(1), dbGetString(2), dbGetLong(3)});
  dbFinishQuery();
  return 1;
}

int vestartrQueryAthleteRights(std::int64_t athlete, std::vector<VESTARTR_ATHLETE_RIGHT>& rights) {
  rights.clear();
  // An athlete's rights are listed with the club's name, which is stored in the address table and
  // reached through the club.
  dbSelect(DB_CLUB);
  // Open rights (end 0) come first, then the ended ones from the earliest end.
  if (!dbExecute("SELECT startrecht.id, adresse.name, startrecht.datumvon, startrecht.datumbis"
                 " FROM adresse, verein, startrecht"
                 " WHERE startrecht.sportler = " +
                 std::to_string(athlete) +
                 " AND startrecht.verein = verein.id"
                 " AND verein.adresse = adresse.id"
                 " ORDER BY startrecht.datumbis, startrecht.datumvon"))
    return 0;
  while (dbNextRow()) rights.push_back({dbGetLong(0), dbGetString(1), dbGetLong(2), dbGetLong(3)});
  dbFinishQuery();
  return 1;
}

int vestartrQueryClubRights(std::int64_t club, std::vector<VESTARTR_CLUB_RIGHT>& rights) {
  rights.clear();
  dbSelect(DB_CLUB);
  // The columns are read by position below, 0 to 6 with the start right's id last, so a change to
  // this list must be repeated there. Open rights, with end 0, sort first.
  if (!dbExecute("SELECT adresse.name, adresse.vorname, adresse.geburtstag, adresse.geschlecht,"
                 " startrecht.datumvon, startrecht.datumbis, startrecht.id"
                 " FROM adresse, sportler, startrecht"
                 " WHERE startrecht.verein = " +
                 std::to_string(club) +
                 " AND startrecht.sportler = sportler.id"
                 " AND sportler.adresse = adresse.id"
                 " ORDER BY startrecht.datumbis, startrecht.datumvon, adresse.name, adresse.vorname"))
    return 0;
  while (dbNextRow()) {
    VESTARTR_CLUB_RIGHT r;
    r.zName = dbGetString(0);
    r.zVorname = dbGetString(1);
    r.iGeburtstag = dbGetLong(2);
    r.iGeschlecht = dbGetLong(3);
    r.iVon = dbGetLong(4);
    r.iBis = dbGetLong(5);
    r.iId = dbGetLong(6);
    rights.push_back(std::move(r));
  }
  dbFinishQuery();
  return 1;
}

int vestartrQueryRight(std::int64_t id, VESTARTR_RIGHT& right) {
  // A missing right and a failed query look the same to the caller here; vestartrEndRights uses
  // readRight directly because it has to tell them apart.
  return readRight(id, right) == 1 ? 1 : 0;
}

std::string vestartrDateText(std::int64_t date) {
  return date == 0 ? "-" : convDate(std::to_string(date), CONV_DB, CONV_GERMAN);
}

std::string vestartrPeriodText(std::int64_t von, std::int64_t bis) {
  std::string text;
  // A start of 0 leaves out the first date and an end of 0 the last one. An open right reads as
  // its start date followed by "-", a right with just an end as "-" and that date, and one without
  // both as "-".
  if (von > 0) text = convDate(std::to_string(von), CONV_DB, CONV_GERMAN) + " ";
  text += bis != 0 ? "- " + convDate(std::to_string(bis), CONV_DB, CONV_GERMAN) : "-";
  return text;
}

int vestartrWrite(std::int64_t id, std::int64_t athlete, std::int64_t club, std::int64_t von,
                  std::int64_t bis) {
  dbSelect(DB_CLUB);
  // An id of 0 or more changes that right; its athlete is left as stored, so the athlete argument
  // counts for new rights only. A negative id creates a right under a new id.
  if (id >= 0) return vecoreWriteStartrecht(DB_WRITE_UPDATE, id, DB_IGNORE_INT, club, von, bis);
  const std::int64_t newId = dbNewId("startrecht");
  if (newId < 0) return 0;
  return vecoreWriteStartrecht(DB_WRITE_INSERT, newId, athlete, club, von, bis);
}

int vestartrDeleteRights(const std::vector<std::int64_t>& ids) {
  dbSelect(DB_CLUB);
  // The deletions form one unit: the first one that fails returns before commit(), so the list is
  // not committed in part. An empty list commits without deleting anything.
  DbWriteUnit unit;
  if (!unit.ok()) return 0;
  for (std::int64_t id : ids)
    if (!deleteRight(id)) return 0;
  // The club database is selected again before the commit, because the calls in between may have
  // selected another one.
  dbSelect(DB_CLUB);
  return unit.commit() ? 1 : 0;
}

std::int64_t vestartrYearEnd() {
  // Dates are whole numbers in the form year, month, day. 20240615 / 10000 gives 2024, less one is
  // 2023, and the result is 20231231, the last day of the previous year.
  return (rt::dateToday() / 10000 - 1) * 10000 + 1231;
}

int vestartrEndRights(const std::vector<std::int64_t>& ids) {
  // Computed once, so that all rights of one call get the same end.
  const std::int64_t end = vestartrYearEnd();
  dbSelect(DB_CLUB);
  DbWriteUnit unit;
  if (!unit.ok()) return 0;
  for (std::int64_t id : ids) {
    VESTARTR_RIGHT right;
    const int found = readRight(id, right);
    // A failed query stops the whole run before the commit, whereas an id that no longer exists is
    // skipped and the others are still ended.
    if (found < 0) return 0;
    if (found == 0) continue;
    // An end before the start, or a shorter right made longer, would be a wrong period.
    if (right.iVon > end || (right.iBis != 0 && right.iBis <= end)) continue;
    if (!vecoreWriteStartrecht(DB_WRITE_UPDATE, id, DB_IGNORE_INT, DB_IGNORE_INT, DB_IGNORE_INT, end)) return 0;
  }
  dbSelect(DB_CLUB);
  return unit.commit() ? 1 : 0;
}

// Adding the new right and ending the open one belong to one unit. The result is the new id, 0
// when the new right was saved but the open one could not be looked up, or -1 when nothing was
// committed.
std::int64_t _vestartrAddStartrecht(std::int64_t athlete, std::int64_t club, std::int64_t von,
                                    std::int64_t bis) {
  dbSelect(DB_CLUB);
  DbWriteUnit unit;
  if (!unit.ok()) return -1;
  const std::int64_t id = dbNewId("startrecht");
  if (id < 0 || !vecoreWriteStartrecht(DB_WRITE_INSERT, id, athlete, club, von, bis)) return -1;
  std::int64_t result = id;
  // Without a start date there is no day before it on which an open right could end, so other
  // rights are left alone.
  if (von > 0) {
    dbSelect(DB_CLUB);
    // The new right is excluded by its id: it is already inserted and may itself be open, so it
    // would otherwise be found and ended.
    if (!dbExecute("SELECT id FROM startrecht WHERE sportler = " + std::to_string(athlete) +
                   " AND datumbis = 0 AND id <> " + std::to_string(id))) {
      result = 0;  // the new right stays
    } else {
      // Takes the first open right found, or -1 if there is none. The query is finished before the
      // update begins.
      const std::int64_t open = dbNextRow() ? dbGetLong(0) : -1;
      dbFinishQuery();
      // The open right ends the day before the new one starts, so the two periods do not overlap:
      // a start on 20240301 ends it on 20240229. Athlete, club and start stay as stored.
      if (open >= 0 && !vecoreWriteStartrecht(DB_WRITE_UPDATE, open, DB_IGNORE_INT, DB_IGNORE_INT, DB_IGNORE_INT,
                                              rt::dateAddDays(static_cast<int>(von), -1)))
        return -1;
    }
  }
  dbSelect(DB_CLUB);
  return unit.commit() ? result : -1;
}

std::int64_t _vestartrDeleteStartrecht(std::int64_t id) {
  deleteRight(id);
  return 0;
}
