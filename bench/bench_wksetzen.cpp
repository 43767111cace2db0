// Seeding a generated meet of 2,000 starts in 40 competitions on 8 lanes, against one transaction
// of the engine alone that only writes the same heat rows and start updates with prepared
// statements.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/sys.h"
#include "bench/bench_common.h"
#include "bench/ratio_reporter.h"
#include "db/db.h"
#include "meet/wksetzen.h"
#include "rt/db.h"
#include "tests/meet/meet_generator.h"

namespace {

bench::Fixture* gFixture = nullptr;
std::int64_t gMeet = -1;

struct Heat {
  std::int64_t id, wettkampf, nr, doppel;
};
struct Lane {
  std::int64_t start, heat, bahn;  // heat: index into the heats
};
std::vector<Heat> gHeats;
std::vector<Lane> gLanes;

WKSETZEN_AUFTRAG order() {
  WKSETZEN_AUFTRAG a;
  a.iVeranstaltung = gMeet;
  a.iDatum = 20250614;
  a.iZeit = 93000;
  a.zText = "Benchmark";
  return a;
}

void setUp() {
  if (gFixture) return;
  gFixture = new bench::Fixture;
  MeetGenSizes z;
  z.sessions = 4;
  z.competitions = 40;
  z.starts = 2000;
  z.clubs = 20;
  z.relayEvery = 10;
  z.noTimeEvery = 25;
  z.withdrawnEvery = 50;
  z.mixModes = true;
  gMeet = meetGenerate(46, z).meet;
  if (gMeet < 0) std::abort();
  // What seeding writes, for the baseline.
  wksetzenRandom().seed(46);
  if (wksetzenSeed(order()) != 1) std::abort();
  rt::DbConnection& db = *dbConnection(dbDatabaseWk().iHandle);
  rt::DbQuery q = rt::dbQuery(db, "SELECT id, wettkampf, nr, doppel FROM lauf ORDER BY id");
  while (rt::dbNext(q)) gHeats.push_back({rt::dbGetInt64(q, 0), rt::dbGetInt64(q, 1), rt::dbGetInt64(q, 2), rt::dbGetInt64(q, 3)});
  rt::DbQuery s = rt::dbQuery(db, "SELECT start.id, lauf.id, start.bahn FROM start, lauf WHERE start.lauf = lauf.id ORDER BY start.id");
  while (rt::dbNext(s)) {
    std::int64_t index = 0;
    while (gHeats[static_cast<std::size_t>(index)].id != rt::dbGetInt64(s, 1)) ++index;
    gLanes.push_back({rt::dbGetInt64(s, 0), index, rt::dbGetInt64(s, 2)});
  }
}

void BM_SeedMeet(benchmark::State& state) {
  setUp();
  // Seeded already: the re-seed question is answered "Läufe setzen" by the fixture's handler.
  for (auto _ : state)
    if (wksetzenSeed(order()) != 1) state.SkipWithError("seeding failed");
  state.counters["heats"] = static_cast<double>(gHeats.size());
  state.counters["starts"] = static_cast<double>(gLanes.size());
}

void BM_BareHeatWrites(benchmark::State& state) {
  setUp();
  bench::Bare b(dbDatabaseWk().zPath);
  sqlite3_stmt* lauf = b.prepare(
      "INSERT INTO lauf (id, wettkampf, nr, zeit, doppel, pausenach, pausetext) VALUES (?, ?, ?, 0, ?, 0, '')");
  sqlite3_stmt* start = b.prepare("UPDATE start SET lauf = ?, bahn = ? WHERE id = ?");
  constexpr std::int64_t kBase = 1000000;  // beside the heats seeding made, removed after each run
  for (auto _ : state) {
    b.exec("BEGIN");
    for (std::size_t i = 0; i < gHeats.size(); ++i) {
      sqlite3_bind_int64(lauf, 1, kBase + static_cast<std::int64_t>(i));
      sqlite3_bind_int64(lauf, 2, gHeats[i].wettkampf);
      sqlite3_bind_int64(lauf, 3, gHeats[i].nr + kBase);  // heat numbers stay unique per competition
      sqlite3_bind_int64(lauf, 4, gHeats[i].doppel);
      bench::Bare::step(lauf);
    }
    for (const Lane& l : gLanes) {
      sqlite3_bind_int64(start, 1, kBase + l.heat);
      sqlite3_bind_int64(start, 2, l.bahn);
      sqlite3_bind_int64(start, 3, l.start);
      bench::Bare::step(start);
    }
    b.exec("COMMIT");
    state.PauseTiming();
    b.exec("DELETE FROM lauf WHERE id >= " + std::to_string(kBase));
    state.ResumeTiming();
  }
  sqlite3_finalize(lauf);
  sqlite3_finalize(start);
}

}  // namespace

BENCHMARK(BM_SeedMeet)->Unit(benchmark::kMillisecond)->Repetitions(5)->ComputeStatistics("min", benchMinimum);
BENCHMARK(BM_BareHeatWrites)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ComputeStatistics("min", benchMinimum);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  reporter.printRatio("Läufe setzen / nur Läufe und Bahnen schreiben", "BM_SeedMeet", "BM_BareHeatWrites");
  delete gFixture;
  return 0;
}
