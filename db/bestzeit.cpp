#include "db/bestzeit.h"

#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "db/cascade.h"
#include "db/db.h"

namespace {

// Athlete, stroke, distance, pool length.
using GroupKey = std::tuple<std::int64_t, std::int64_t, std::int64_t, std::int64_t>;

struct Fastest {
  GroupKey key;
  std::int64_t zeit = 0;
  std::int64_t meet = -1;
};

struct Stored {
  std::int64_t id = 0;
  std::int64_t zeit = 0;
};

// The fastest result of every group, in one pass over the results of the active athletes. Rows
// come sorted by group, then by time, so the first row of a group is its fastest; among equal
// times the earliest meet counts.
bool readFastest(std::vector<Fastest>& out) {
  if (!dbExecute(
          "SELECT einzelergebnis.sportler, wettkampf.schwimmart, wettkampf.laenge, veranstaltung.bahnlaenge, "
          "einzelergebnis.zeit, veranstaltung.id FROM einzelergebnis, wettkampf, veranstaltung, sportler "
          "WHERE sportler.aktiv = 1 AND einzelergebnis.sportler = sportler.id AND einzelergebnis.zeittyp = "
          "-2 "
          "AND einzelergebnis.zeit > 0 AND wettkampf.anz = 1 AND wettkampf.bestenliste <> 5 "
          "AND einzelergebnis.wettkampf = wettkampf.id AND wettkampf.veranstaltung = veranstaltung.id "
          "ORDER BY einzelergebnis.sportler, wettkampf.schwimmart, wettkampf.laenge, "
          "veranstaltung.bahnlaenge, "
          "einzelergebnis.zeit, veranstaltung.datumvon, veranstaltung.id",
          "", 0, -1))
    return false;
  while (dbNextRow(0)) {
    GroupKey key{dbGetLong(0), dbGetLong(1), dbGetLong(2), dbGetLong(3)};
    if (!out.empty() && out.back().key == key) continue;
    out.push_back({key, dbGetLong(4), dbGetLong(5)});
  }
  dbFinishQuery();
  return true;
}

// The stored best times by group; of several rows for one group the one with the lowest id.
bool readStored(std::map<GroupKey, Stored>& out) {
  if (!dbExecute("SELECT id, zeit, sportler, schwimmart, distanz, bahnlaenge FROM bestzeit ORDER BY id", "",
                 0, -1))
    return false;
  while (dbNextRow(0))
    out.emplace(GroupKey{dbGetLong(2), dbGetLong(3), dbGetLong(4), dbGetLong(5)},
                Stored{dbGetLong(0), dbGetLong(1)});
  dbFinishQuery();
  return true;
}

}  // namespace

int dbRebuildBestTimes() {
  dbSelect(DB_CLUB);
  DbWriteUnit unit;
  if (!unit.ok()) return 0;
  std::vector<Fastest> fastest;
  std::map<GroupKey, Stored> stored;
  if (!readFastest(fastest) || !readStored(stored)) return 0;

  for (const Fastest& f : fastest) {
    const auto& [sportler, schwimmart, distanz, bahnlaenge] = f.key;
    auto it = stored.find(f.key);
    if (it != stored.end()) {
      if (!(it->second.zeit > f.zeit || it->second.zeit == 0)) continue;
      if (!dbExecute("UPDATE bestzeit SET zeit = " + std::to_string(f.zeit) + ", veranstaltung = " +
                         std::to_string(f.meet) + " WHERE id = " + std::to_string(it->second.id),
                     "", 1, -1))
        return 0;
      continue;
    }
    std::int64_t id = dbNewId("bestzeit");
    if (id < 0) return 0;
    if (!dbExecute("INSERT INTO bestzeit (id, sportler, schwimmart, distanz, zeit, bahnlaenge, "
                   "veranstaltung) VALUES (" +
                       std::to_string(id) + "," + std::to_string(sportler) + "," +
                       std::to_string(schwimmart) + "," + std::to_string(distanz) + "," +
                       std::to_string(f.zeit) + "," + std::to_string(bahnlaenge) + ", " +
                       std::to_string(f.meet) + ")",
                   "", 1, -1))
      return 0;
  }
  return unit.commit() ? 1 : 0;
}
