// A fresh data folder whose club database holds two clubs and a generated club of one athlete to
// 100 results, for the benchmarks of the club evaluations.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "bench/bench_common.h"
#include "rt/db.h"
#include "tests/club/club_generator.h"

namespace bench {

inline std::unique_ptr<Fixture> clubWithResults(long long results, std::uint64_t seed) {
  auto f = std::make_unique<Fixture>();
  rt::DbConnection& db = *dbConnection(dbDatabaseVe().iHandle);
  for (const char* s : {"INSERT INTO adresse (id, name, vorname, geburtstag, geschlecht) VALUES (0, 'SV Nord', '', 0, 0)",
                        "INSERT INTO adresse (id, name, vorname, geburtstag, geschlecht) VALUES (1, 'SC Süd', '', 0, 0)",
                        "INSERT INTO verein (id, adresse, lsv, vid, home, kontakt) VALUES (0, 0, 0, 0, 1, -1)",
                        "INSERT INTO verein (id, adresse, lsv, vid, home, kontakt) VALUES (1, 1, 0, 0, 0, -1)"})
    if (!rt::dbExec(db, s)) std::abort();
  ClubGenSizes z;
  z.athletes = static_cast<int>(results / 100);
  z.meets = static_cast<int>(std::max<long long>(results / 1000, 4));
  z.results = static_cast<int>(results);
  if (!clubGenerate(seed, z)) std::abort();
  // At rest, as the program leaves its file when it closes it: everything written into the file
  // itself, not read through a write-ahead log of the whole generation.
  if (!rt::dbExec(db, "PRAGMA wal_checkpoint(TRUNCATE)")) std::abort();
  return f;
}

}  // namespace bench
