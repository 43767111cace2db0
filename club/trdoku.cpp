// Training documentation: queries of the units list and of the group-or-person chooser.
#include "club/trdoku.h"

#include <cstdio>

#include "app/misc.h"
#include "db/db.h"
#include "rt/date.h"
#include "swim/conv.h"

// Fills the list with the groups first and the persons after them, so one index tells them apart:
// entries up to lastGroup are groups. Returns 0 when a statement fails; if it is the second, the
// groups already read stay in the list.
int trdokuQueryChoices(std::vector<TRDOKU_CHOICE>& out, std::int64_t& lastGroup) {
  out.clear();
  lastGroup = -1;
  dbSelect(DB_CLUB);
  if (!dbExecute("SELECT name, id FROM gruppe ORDER BY jgvon")) return 0;
  while (dbNextRow()) out.push_back({dbGetLong(1), "[" + dbGetString(0) + "]"});
  dbFinishQuery();
  // Must be taken before the persons are appended. Three groups give 2; without groups it is -1
  // and every entry is a person.
  lastGroup = static_cast<std::int64_t>(out.size()) - 1;
  if (!dbExecute("SELECT adresse.vorname, adresse.name, adresse.id FROM adresse, sportler "
                 "WHERE sportler.adresse = adresse.id And sportler.aktiv = 1 ORDER BY adresse.name, adresse.vorname"))
    return 0;
  while (dbNextRow()) out.push_back({dbGetLong(2), miscFormatName(dbGetString(1), dbGetString(0))});
  dbFinishQuery();
  return 1;
}

int trdokuQueryYears(std::vector<int>& out) {
  out.clear();
  dbSelect(DB_CLUB);
  // The integer division cuts month and day off a yyyymmdd date: 20240205 becomes 2024.
  if (!dbExecute("SELECT DISTINCT datum / 10000 FROM einheit ORDER BY 1")) return 0;
  while (dbNextRow()) out.push_back(static_cast<int>(dbGetLong(0)));
  dbFinishQuery();
  return 1;
}

int trdokuQueryUnits(bool group, std::int64_t id, int year, int month, std::vector<TRDOKU_UNIT>& out) {
  out.clear();
  dbSelect(DB_CLUB);
  // February 2024 gives the bounds 20240200 and 20240299. They are not real dates but enclose
  // every day of the month, so its length is not needed.
  const std::int64_t first = static_cast<std::int64_t>(year) * 10000 + month * 100;
  const std::string sql =
      group ? "SELECT einheit.id, einheit.datum, einheit.zeit, einheit.dauer, einheit.typ, einheit.anm"
              " FROM einheit, gruppe, anwesenheit"
              " WHERE gruppe.id = anwesenheit.gruppe AND anwesenheit.einheit = einheit.id AND gruppe.id = ?"
              " AND einheit.datum >= ? AND einheit.datum <= ? ORDER BY einheit.datum"
            : "SELECT einheit.id, einheit.datum, einheit.zeit, einheit.dauer, einheit.typ, einheit.anm"
              " FROM einheit, adresse, anwesenheit"
              " WHERE adresse.id = anwesenheit.adresse AND anwesenheit.einheit = einheit.id AND adresse.id = ?"
              " AND einheit.datum >= ? AND einheit.datum <= ? ORDER BY einheit.datum";
  if (!dbExecute(sql, "", 0, -1, {id, first, first + 99})) return 0;
  while (dbNextRow())
    out.push_back({dbGetLong(0), dbGetLong(1), dbGetLong(2), dbGetLong(3), dbGetLong(4), dbGetString(5), 0});
  dbFinishQuery();
  // The counts follow once the list is complete and its query finished. If one fails, the result
  // is 0 although the list is filled, with the remaining counts still at 0.
  for (TRDOKU_UNIT& u : out) {
    // The join with adresse leaves out attendance rows that match no person, such as a group's own
    // row.
    if (!dbExecute("SELECT count(adresse.id) FROM adresse, anwesenheit"
                   " WHERE adresse.id = anwesenheit.adresse AND anwesenheit.einheit = ?",
                   "", 0, -1, {u.iId}))
      return 0;
    if (dbNextRow()) u.iSportler = dbGetLong(0);
    dbFinishQuery();
  }
  return 1;
}

std::string trdokuDateText(std::int64_t datum) {
  const std::int64_t value = rt::dateToEpoch(rt::dateFromInt(static_cast<int>(datum)));
  return miscWeekdayName(value, 0) + ", " + convDate(std::to_string(datum), CONV_DB, CONV_GERMAN);
}

std::string trdokuTimeText(std::int64_t zeit) {
  // 0 stands for no time, so midnight also gives an empty text.
  if (zeit <= 0) return "";
  char buf[16];
  // The time is stored as hhmm: 930 splits into 9 and 30 and gives "09:30".
  std::snprintf(buf, sizeof buf, "%02d:%02d", static_cast<int>(zeit / 100), static_cast<int>(zeit % 100));
  return buf;
}
