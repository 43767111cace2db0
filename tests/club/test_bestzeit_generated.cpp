// Best-time rebuild on a generated club database, against a plain pass over the same rows: the
// fastest result per group (earliest meet among equal times), the stored row of the lowest id
// lowered, a missing group added under the next free id.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "club_generator.h"
#include "club_test.h"
#include "db/bestzeit.h"
#include "rt/db.h"

namespace {

using Key = std::tuple<std::int64_t, std::int64_t, std::int64_t, std::int64_t>;

struct Row {
  std::int64_t id, sportler, schwimmart, distanz, bahnlaenge, zeit, veranstaltung;
  bool operator==(const Row&) const = default;
};

std::vector<Row> bestTimes(rt::DbConnection& db) {
  std::vector<Row> out;
  rt::DbQuery q = rt::dbQuery(
      db, "SELECT id, sportler, schwimmart, distanz, bahnlaenge, zeit, veranstaltung FROM bestzeit ORDER BY id");
  while (rt::dbNext(q))
    out.push_back({rt::dbGetInt64(q, 0), rt::dbGetInt64(q, 1), rt::dbGetInt64(q, 2), rt::dbGetInt64(q, 3),
                   rt::dbGetInt64(q, 4), rt::dbGetInt64(q, 5), rt::dbGetInt64(q, 6)});
  return out;
}

// What the rebuild must leave, worked out row by row in memory.
std::vector<Row> expected(rt::DbConnection& db) {
  struct Candidate {
    std::int64_t zeit, datum, meet;
  };
  std::map<Key, Candidate> fastest;
  rt::DbQuery q = rt::dbQuery(
      db,
      "SELECT e.sportler, w.schwimmart, w.laenge, v.bahnlaenge, e.zeit, v.datumvon, v.id, e.zeittyp, w.anz,"
      " w.bestenliste, s.aktiv FROM einzelergebnis e JOIN wettkampf w ON e.wettkampf = w.id"
      " JOIN veranstaltung v ON w.veranstaltung = v.id JOIN sportler s ON e.sportler = s.id");
  while (rt::dbNext(q)) {
    if (rt::dbGetInt64(q, 7) != -2 || rt::dbGetInt64(q, 4) <= 0 || rt::dbGetInt64(q, 8) != 1 ||
        rt::dbGetInt64(q, 9) == 5 || rt::dbGetInt64(q, 10) != 1)
      continue;
    Key k{rt::dbGetInt64(q, 0), rt::dbGetInt64(q, 1), rt::dbGetInt64(q, 2), rt::dbGetInt64(q, 3)};
    Candidate c{rt::dbGetInt64(q, 4), rt::dbGetInt64(q, 5), rt::dbGetInt64(q, 6)};
    auto it = fastest.find(k);
    if (it == fastest.end() ||
        std::tie(c.zeit, c.datum, c.meet) < std::tie(it->second.zeit, it->second.datum, it->second.meet))
      fastest[k] = c;
  }
  std::vector<Row> rows = bestTimes(db);
  std::map<Key, std::size_t> stored;  // lowest id first, as rows are ordered by id
  std::set<std::int64_t> ids;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    stored.emplace(Key{rows[i].sportler, rows[i].schwimmart, rows[i].distanz, rows[i].bahnlaenge}, i);
    ids.insert(rows[i].id);
  }
  std::int64_t nextFree = 0;
  std::vector<Row> added;
  for (const auto& [k, c] : fastest) {
    auto it = stored.find(k);
    if (it != stored.end()) {
      Row& r = rows[it->second];
      if (r.zeit > c.zeit || r.zeit == 0) {
        r.zeit = c.zeit;
        r.veranstaltung = c.meet;
      }
      continue;
    }
    while (ids.count(nextFree)) ++nextFree;
    ids.insert(nextFree);
    added.push_back({nextFree, std::get<0>(k), std::get<1>(k), std::get<2>(k), std::get<3>(k), c.zeit, c.meet});
  }
  rows.insert(rows.end(), added.begin(), added.end());
  std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.id < b.id; });
  return rows;
}

class BestzeitGenerated : public ClubDataTest {};

TEST_F(BestzeitGenerated, RebuildMatchesARowByRowPass) {
  ClubGenSizes z;
  z.athletes = 60;
  z.meets = 12;
  z.results = 3000;
  ASSERT_TRUE(clubGenerate(11, z));
  rt::DbConnection& db = *dbConnection(dbDatabaseVe().iHandle);
  // Gaps and missing groups, slower and empty stored times, a second row for a group, an
  // inactive athlete, equal times in two meets, results that do not count, a negative id.
  for (const char* s : {
           "DELETE FROM bestzeit WHERE id % 7 = 3 OR id < 1010",
           "UPDATE bestzeit SET zeit = zeit + 500 WHERE id % 5 = 1",
           "UPDATE bestzeit SET zeit = 0 WHERE id % 11 = 2",
           "UPDATE bestzeit SET zeit = zeit - 300 WHERE id % 13 = 4",
           "INSERT INTO bestzeit (id, sportler, distanz, schwimmart, bahnlaenge, zeit, veranstaltung)"
           " SELECT 90000 + id, sportler, distanz, schwimmart, bahnlaenge, 1, -1 FROM bestzeit WHERE id % 17 = 5",
           "INSERT INTO bestzeit (id, sportler, distanz, schwimmart, bahnlaenge, zeit, veranstaltung)"
           " VALUES (-4, 1000, 999, 9, 25, 100, -1), (2, 1000, 998, 9, 25, 100, -1)",
           "UPDATE sportler SET aktiv = 0 WHERE id % 9 = 0",
           "UPDATE einzelergebnis SET zeittyp = -1 WHERE id % 23 = 0",
           "UPDATE wettkampf SET bestenliste = 5 WHERE id % 19 = 0",
           "UPDATE einzelergebnis SET zeit = (SELECT MIN(e2.zeit) FROM einzelergebnis e2"
           " WHERE e2.sportler = einzelergebnis.sportler) WHERE id % 29 = 0",
       })
    ASSERT_TRUE(rt::dbExec(db, s)) << s;
  const std::vector<Row> want = expected(db);
  const std::size_t before = bestTimes(db).size();
  ASSERT_GT(want.size(), before);  // the case adds rows, and lowers others
  ASSERT_EQ(dbRebuildBestTimes(), 1);
  EXPECT_EQ(bestTimes(db), want);
  // A second pass finds nothing to do.
  ASSERT_EQ(dbRebuildBestTimes(), 1);
  EXPECT_EQ(bestTimes(db), want);
}

}  // namespace
