// Rebuilding all best times of a generated club database (a third of the best times missing, a
// third too slow), against the same rebuild written set-based on the bare engine: a temporary
// table of the fastest result per group, one UPDATE ... FROM, one INSERT ... WHERE NOT EXISTS, in
// one transaction. At 50,000 and 200,000 results, for the growth.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

#include "bench/bench_common.h"
#include "bench/club_bench.h"
#include "bench/ratio_reporter.h"
#include "db/bestzeit.h"
#include "rt/db.h"

namespace {

// Shared by both benchmarks and kept between them: the generated club database, a bare connection
// to the same file, and the result count it was built for. setUp() fills all three, restore()
// works through the bare connection, and main() releases them.
std::unique_ptr<bench::Fixture> gFixture;
std::unique_ptr<bench::Bare> gBare;
long long gResults = 0;

// Does nothing when the wanted size is already loaded, so the second benchmark of a size reuses
// the database of the first. The bare connection is closed before the fixture whose file it has
// open.
void setUp(long long results) {
  if (gResults == results) return;
  gBare.reset();
  gFixture.reset();
  gFixture = bench::clubWithResults(results, 61);
  gResults = results;
  rt::DbConnection& db = *dbConnection(dbDatabaseVe().iHandle);
  // Of the ids 3, 4 and 5, the first is deleted, the second gets 100 added to its time and the
  // third stays right. The copy is taken last, so bz_vorher holds this damaged state.
  for (const char* s : {"DELETE FROM bestzeit WHERE id % 3 = 0", "UPDATE bestzeit SET zeit = zeit + 100 WHERE id % 3 = 1",
                        "CREATE TABLE bz_vorher AS SELECT * FROM bestzeit"})
    if (!rt::dbExec(db, s)) std::abort();
  gBare = std::make_unique<bench::Bare>(dbDatabaseVe().zPath);
}

// The best times as before the rebuild, outside the timing.
void restore() {
  // Each rebuild repairs the table, so without this step a second run would find nothing left to
  // do.
  gBare->exec("BEGIN");
  gBare->exec("DELETE FROM bestzeit");
  gBare->exec("INSERT INTO bestzeit SELECT * FROM bz_vorher");
  gBare->exec("COMMIT");
}

void BM_RebuildBestTimes(benchmark::State& state) {
  setUp(bench::sized(state.range(0), 2000));
  for (auto _ : state) {
    state.PauseTiming();
    restore();
    state.ResumeTiming();
    // Any return value but 1 counts as a failure, so a rebuild that stopped early gives no timing.
    if (dbRebuildBestTimes() != 1) state.SkipWithError("rebuild failed");
  }
}

void BM_BareSetBased(benchmark::State& state) {
  setUp(bench::sized(state.range(0), 2000));
  bench::Bare& b = *gBare;
  for (auto _ : state) {
    state.PauseTiming();
    restore();
    state.ResumeTiming();
    b.exec("BEGIN");
    // Rank 1 is the fastest result of a group; equal times go to the earlier datumvon, then to the
    // lower meet id. Of 3050, 3010 and 3010 the earlier 3010 is kept.
    b.exec("CREATE TEMP TABLE schnellste AS SELECT sportler, schwimmart, distanz, bahnlaenge, zeit, veranstaltung FROM"
           " (SELECT e.sportler, w.schwimmart, w.laenge AS distanz, v.bahnlaenge, e.zeit, v.id AS veranstaltung,"
           "  ROW_NUMBER() OVER (PARTITION BY e.sportler, w.schwimmart, w.laenge, v.bahnlaenge"
           "   ORDER BY e.zeit, v.datumvon, v.id) AS rang"
           "  FROM einzelergebnis e, wettkampf w, veranstaltung v, sportler s"
           "  WHERE s.aktiv = 1 AND e.sportler = s.id AND e.zeittyp = -2 AND e.zeit > 0 AND w.anz = 1"
           "   AND w.bestenliste <> 5 AND e.wettkampf = w.id AND w.veranstaltung = v.id)"
           " WHERE rang = 1");
    // A stored 0 needs its own test, since it is never greater than a found time. A stored 3110
    // against 3010 is replaced, a stored 3010 stays untouched.
    b.exec("UPDATE bestzeit SET zeit = f.zeit, veranstaltung = f.veranstaltung FROM schnellste f"
           " WHERE bestzeit.sportler = f.sportler AND bestzeit.schwimmart = f.schwimmart"
           " AND bestzeit.distanz = f.distanz AND bestzeit.bahnlaenge = f.bahnlaenge"
           " AND (bestzeit.zeit > f.zeit OR bestzeit.zeit = 0)");
    // New ids continue after the highest one: with 900 as the maximum, the rows get 901, 902 and
    // so on.
    b.exec("INSERT INTO bestzeit (id, sportler, schwimmart, distanz, zeit, bahnlaenge, veranstaltung)"
           " SELECT (SELECT MAX(id) FROM bestzeit) + ROW_NUMBER() OVER (), f.sportler, f.schwimmart, f.distanz,"
           " f.zeit, f.bahnlaenge, f.veranstaltung FROM schnellste f WHERE NOT EXISTS (SELECT 1 FROM bestzeit b"
           " WHERE b.sportler = f.sportler AND b.schwimmart = f.schwimmart AND b.distanz = f.distanz"
           " AND b.bahnlaenge = f.bahnlaenge)");
    // The connection outlives the iteration, so a table left here would make the next CREATE fail.
    b.exec("DROP TABLE temp.schnellste");
    b.exec("COMMIT");
  }
}

}  // namespace

// Each size once for both, so the database is generated twice only.
#define QUV_BESTZEIT_BENCH(fn, n)                                                                        \
  BENCHMARK(fn)->Arg(n)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(bench::reps(5))->ComputeStatistics( \
      "min", benchMinimum)
QUV_BESTZEIT_BENCH(BM_RebuildBestTimes, 50000);
QUV_BESTZEIT_BENCH(BM_BareSetBased, 50000);
QUV_BESTZEIT_BENCH(BM_RebuildBestTimes, 200000);
QUV_BESTZEIT_BENCH(BM_BareSetBased, 200000);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  reporter.printGoal("Bestzeiten neu berechnen / mengenweise auf der Engine, 200.000 Ergebnisse",
                     "BM_RebuildBestTimes/200000", "BM_BareSetBased/200000", 1.5);
  reporter.printGrowth("Bestzeiten neu berechnen, 200.000 / 50.000 Ergebnisse (4x Daten)", "BM_RebuildBestTimes/200000",
                       "BM_RebuildBestTimes/50000", "BM_BareSetBased/200000", "BM_BareSetBased/50000", 4, 4.5);
  // Released here in a fixed order, connection first, instead of being left to the destruction of
  // globals after main().
  gBare.reset();
  gFixture.reset();
  return reporter.exitCode();
}
