// Recorded performance tests: the lists of the documentation page and deleting sets.
#include "club/testdoku.h"

#include <set>
#include <utility>

#include "app/misc.h"
#include "db/cascade.h"
#include "db/db.h"

namespace {

using misc::num;

}  // namespace

// Negative filters add no condition, while an id of 0 still filters. The inner joins together with
// nr = 1 give one row for each set in which the athlete has a value numbered 1; a set where he
// lacks that value does not count for him.
int testdokuQueryByAthlete(std::int64_t athlete, std::int64_t type, std::int64_t group,
                           std::vector<TESTDOKU_ATHLETE_ROW>& out) {
  out.clear();
  dbSelect(DB_CLUB);
  std::string sql =
      "SELECT sportler.id, testtyp.id, adresse.name, adresse.vorname, adresse.geburtstag, adresse.geschlecht, "
      "testtyp.name, testeintrag.id"
      " FROM testtyp, testsatz, testeintrag, sportler, adresse"
      " WHERE sportler.adresse = adresse.id"
      " AND testsatz.testtyp = testtyp.id"
      " AND testeintrag.testsatz = testsatz.id"
      " AND testeintrag.sportler = sportler.id"
      " AND testeintrag.nr = 1"
      " AND adresse.id = sportler.adresse";
  if (athlete >= 0) sql += " AND sportler.id = " + num(athlete);
  if (type >= 0) sql += " AND testtyp.id = " + num(type);
  if (group >= 0) sql += " AND sportler.gruppe = " + num(group);
  if (!dbExecute(sql + " ORDER BY adresse.name, adresse.vorname")) return 0;
  // The query repeats an athlete for every set of a type, so the pair of type and athlete decides:
  // athlete 7 with type 3 in sets 10 and 12 comes back twice and is listed once, with the iEintrag
  // of the row read first. The ORDER BY does not rank his sets, so that entry need not be from the
  // latest one.
  std::set<std::pair<std::int64_t, std::int64_t>> listed;
  while (dbNextRow()) {
    TESTDOKU_ATHLETE_ROW r{dbGetLong(0),   dbGetLong(1),   dbGetString(2), dbGetString(3),
                           dbGetLong(4),   dbGetLong(5),   dbGetString(6), dbGetLong(7)};
    if (listed.insert({r.iTesttyp, r.iSportler}).second) out.push_back(std::move(r));
  }
  dbFinishQuery();
  return 1;
}

int testdokuQueryByDate(std::int64_t type, std::int64_t from, std::int64_t to, std::vector<TESTDOKU_SET_ROW>& out) {
  out.clear();
  dbSelect(DB_CLUB);
  std::string sql =
      "SELECT testsatz.id, testsatz.datum, testtyp.name"
      " FROM testsatz, testtyp"
      " WHERE testsatz.testtyp = testtyp.id";
  if (type >= 0) sql += " AND testsatz.testtyp = " + num(type);
  // Dates are yyyymmdd numbers, so comparing them as integers follows the calendar: 20240131 is
  // below 20240201.
  if (from > 0) sql += " AND testsatz.datum >= " + num(from);
  if (to > 0) sql += " AND testsatz.datum <= " + num(to);
  if (!dbExecute(sql + " ORDER BY testsatz.datum, testtyp.name")) return 0;
  while (dbNextRow()) out.push_back({dbGetLong(0), dbGetLong(1), dbGetString(2)});
  dbFinishQuery();
  return 1;
}

// A missing set is no failure: the result is 1 with found 0, and type keeps what the caller put
// in. Callers must test both.
int testdokuQuerySetType(std::int64_t set, std::int64_t& type, int& found) {
  found = 0;
  dbSelect(DB_CLUB);
  if (!dbExecute("SELECT testsatz.testtyp FROM testsatz WHERE testsatz.id = " + num(set))) return 0;
  if (dbNextRow()) {
    type = dbGetLong(0);
    found = 1;
  }
  dbFinishQuery();
  return 1;
}

int testdokuQueryParticipants(std::int64_t set, std::vector<std::int64_t>& out) {
  out.clear();
  dbSelect(DB_CLUB);
  // An athlete has a row for each value number, so DISTINCT is what keeps someone with five values
  // from appearing five times.
  if (!dbExecute("SELECT DISTINCT testeintrag.sportler FROM testeintrag WHERE testeintrag.testsatz = " + num(set)))
    return 0;
  while (dbNextRow()) out.push_back(dbGetLong(0));
  dbFinishQuery();
  return 1;
}

int testdokuDeleteSet(std::int64_t set) {
  dbSelect(DB_CLUB);
  return dbDeleteCascadeVe("testsatz", "id", set, "");
}
