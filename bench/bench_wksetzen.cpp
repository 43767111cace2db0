// Seeding a generated meet of 8,000 and 32,000 starts (700 to a competition, 8 lanes, every mode),
// against one transaction of the engine alone doing the same reads and writes with prepared
// statements: the starts of each competition read, its old heats taken off the starts and
// deleted, the heats inserted, the starts given heat and lane, the competition marked seeded.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/sys.h"
#include "bench/bench_common.h"
#include "bench/host_meet.h"
#include "bench/ratio_reporter.h"
#include "db/db.h"
#include "meet/wksetzen.h"
#include "rt/db.h"
#include "tests/meet/meet_generator.h"

namespace {

std::unique_ptr<bench::Fixture> gFixture;
// The size of the meet now in gFixture, 0 before the first one. setUp compares against it to
// decide whether that meet can be used again.
long long gStarts = 0;
std::int64_t gMeet = -1;

// Holds one meet at a time and builds a new one only when the size changes. It ends with a first
// seeding, so BM_SeedMeet always measures seeding again and BM_BareSameWork finds heats to copy.
void setUp(long long starts) {
  if (gStarts == starts) return;
  // Destroys the old fixture before the new one is built. The assignment alone would construct the
  // new one first and have both alive for a moment.
  gFixture.reset();
  gFixture = std::make_unique<bench::Fixture>();
  gStarts = starts;
  MeetGenSizes z;
  z.sessions = 4;
  z.starts = static_cast<int>(starts);
  // Whole-number division: 8,000 starts give 11 competitions and 32,000 give 45, so their size
  // stays near 700. The lower limit of 1 covers fewer than 700 starts.
  z.competitions = static_cast<int>(std::max<long long>(starts / 700, 1));
  z.clubs = 20;
  z.relayEvery = 10;
  z.noTimeEvery = 25;
  z.withdrawnEvery = 50;
  z.mixModes = true;
  gMeet = meetGenerate(46, z).meet;
  if (gMeet < 0) std::abort();
  // A fixed start value, like the one for the generator, so that random choices during seeding are
  // repeatable from one program run to the next.
  wksetzenRandom().seed(46);
  if (wksetzenSeed(bench::seedOrder(gMeet)) != 1) std::abort();
}

void BM_SeedMeet(benchmark::State& state) {
  setUp(bench::sized(state.range(0), 1400));
  // Seeded already: the re-seed question is answered "Läufe setzen" by the fixture's handler.
  for (auto _ : state)
    if (wksetzenSeed(bench::seedOrder(gMeet)) != 1) state.SkipWithError("seeding failed");
}

// One row of lauf with the starts placed in it, held in memory so that the timed loop can write it
// back without working anything out.
struct Heat {
  std::int64_t id, nr, doppel;
  std::vector<std::pair<std::int64_t, std::int64_t>> lanes;  // start, lane
};

// First copies the heats of the seeded meet into memory, untimed, and then replays the writes in
// the loop. The ids and lanes stay the same, so the database holds the same heats after every run.
void BM_BareSameWork(benchmark::State& state) {
  setUp(bench::sized(state.range(0), 1400));
  // The heats seeding made last, written again as they are.
  std::map<std::int64_t, std::vector<Heat>> heats;  // competition -> heats
  {
    // This block limits the life of both queries: they go out of scope before the second
    // connection below starts to write.
    rt::DbConnection& db = *dbConnection(dbDatabaseWk().iHandle);
    rt::DbQuery q = rt::dbQuery(db, "SELECT lauf.wettkampf, lauf.id, lauf.nr, lauf.doppel FROM lauf, wettkampf, abschnitt"
                                    " WHERE lauf.wettkampf = wettkampf.id AND wettkampf.abschnitt = abschnitt.id"
                                    " AND abschnitt.veranstaltung = ? ORDER BY lauf.id", {gMeet});
    // Maps a heat id to its competition and its index in that competition's list. An index is kept
    // and not a pointer, because the lists may move their elements while they grow.
    std::map<std::int64_t, std::pair<std::int64_t, std::size_t>> where;
    while (rt::dbNext(q)) {
      auto& list = heats[rt::dbGetInt64(q, 0)];
      where[rt::dbGetInt64(q, 1)] = {rt::dbGetInt64(q, 0), list.size()};
      // Comes after the entry in where, which uses the size of the list before this call as the
      // index: the third heat of a competition gets 2.
      list.push_back({rt::dbGetInt64(q, 1), rt::dbGetInt64(q, 2), rt::dbGetInt64(q, 3), {}});
    }
    // Not limited to the meet, so starts placed in heats of another one may come along. They have
    // no entry in where and are passed over.
    rt::DbQuery s = rt::dbQuery(db, "SELECT id, lauf, bahn FROM start WHERE lauf >= 0 ORDER BY id");
    while (rt::dbNext(s)) {
      auto it = where.find(rt::dbGetInt64(s, 1));
      if (it != where.end())
        heats[it->second.first][it->second.second].lanes.push_back({rt::dbGetInt64(s, 0), rt::dbGetInt64(s, 2)});
    }
  }
  bench::Bare b(dbDatabaseWk().zPath);
  // The LEFT JOIN keeps starts without a matching athlete, such as those of relays. Their date is
  // NULL, which sqlite3_column_int64 returns as 0.
  sqlite3_stmt* read = b.prepare("SELECT start.id, start.meldezeit, sportler.datum FROM start LEFT JOIN sportler"
                                 " ON start.sportler = sportler.id WHERE start.status <> -3 AND start.wettkampf = ?"
                                 " ORDER BY start.id");
  sqlite3_stmt* clear = b.prepare("UPDATE start SET lauf = -1, bahn = -1 WHERE wettkampf = ?");
  sqlite3_stmt* drop = b.prepare("DELETE FROM lauf WHERE wettkampf = ?");
  sqlite3_stmt* lauf = b.prepare(
      "INSERT INTO lauf (id, wettkampf, nr, zeit, doppel, pausenach, pausetext) VALUES (?, ?, ?, 0, ?, 0, '')");
  sqlite3_stmt* start = b.prepare("UPDATE start SET lauf = ?, bahn = ? WHERE id = ?");
  // Sets the lowest bit of the status and leaves the others alone, so 4 becomes 5 and a second run
  // changes nothing.
  sqlite3_stmt* done = b.prepare("UPDATE wettkampf SET status = status | 1, setzdatum = ?, setzzeit = ?,"
                                 " setztext = ? WHERE id = ?");
  for (auto _ : state) {
    b.exec("BEGIN");
    // Uses the values read and is handed to DoNotOptimize after the commit, so the compiler cannot
    // drop the reading of the columns.
    std::int64_t sum = 0;
    for (const auto& [wk, list] : heats) {
      sqlite3_bind_int64(read, 1, wk);
      while (sqlite3_step(read) == SQLITE_ROW) sum += sqlite3_column_int64(read, 0) + sqlite3_column_int64(read, 2);
      // Needed before the next competition is bound, since SQLite refuses to bind to a statement
      // that was stepped and not reset.
      sqlite3_reset(read);
      sqlite3_bind_int64(clear, 1, wk);
      bench::Bare::step(clear);
      // The old heats must be gone before the inserts below, which use the same ids again.
      sqlite3_bind_int64(drop, 1, wk);
      bench::Bare::step(drop);
      for (const Heat& h : list) {
        sqlite3_bind_int64(lauf, 1, h.id);
        sqlite3_bind_int64(lauf, 2, wk);
        sqlite3_bind_int64(lauf, 3, h.nr);
        sqlite3_bind_int64(lauf, 4, h.doppel);
        bench::Bare::step(lauf);
        for (const auto& [id, lane] : h.lanes) {
          sqlite3_bind_int64(start, 1, h.id);
          sqlite3_bind_int64(start, 2, lane);
          sqlite3_bind_int64(start, 3, id);
          bench::Bare::step(start);
        }
      }
      sqlite3_bind_int64(done, 1, 20250614);
      sqlite3_bind_int64(done, 2, 93000);
      // SQLITE_STATIC makes SQLite use the text without copying it, which is right for a literal
      // because it outlives the statement.
      sqlite3_bind_text(done, 3, "Benchmark", -1, SQLITE_STATIC);
      sqlite3_bind_int64(done, 4, wk);
      bench::Bare::step(done);
    }
    b.exec("COMMIT");
    benchmark::DoNotOptimize(sum);
  }
  for (sqlite3_stmt* st : {read, clear, drop, lauf, start, done}) sqlite3_finalize(st);
}

}  // namespace

// Each size once for both, so the meet is generated twice only.
#define QUV_SEED_BENCH(fn, n) \
  BENCHMARK(fn)->Arg(n)->Unit(benchmark::kMillisecond)->Repetitions(bench::reps(5))->ComputeStatistics("min", benchMinimum)
// The argument becomes part of the benchmark's name, such as BM_SeedMeet/8000, and main looks the
// results up by exactly these names. A changed size has to be changed there too.
QUV_SEED_BENCH(BM_SeedMeet, 8000);
QUV_SEED_BENCH(BM_BareSameWork, 8000);
QUV_SEED_BENCH(BM_SeedMeet, 32000);
QUV_SEED_BENCH(BM_BareSameWork, 32000);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  reporter.printGoal("Läufe setzen / dieselbe Arbeit auf der Engine, 8.000 Starts", "BM_SeedMeet/8000",
                     "BM_BareSameWork/8000", 0);
  reporter.printGoal("Läufe setzen / dieselbe Arbeit auf der Engine, 32.000 Starts", "BM_SeedMeet/32000",
                     "BM_BareSameWork/32000", 0);
  // By the fastest runs, as every goal.
  const double at8 = reporter.ratio("BM_SeedMeet/8000", "BM_BareSameWork/8000", true);
  // Divides out the engine's own growth: if seeding takes 4 times the bare run at 8,000 starts and
  // 4.8 times at 32,000, the quotient is 1.20 and within the 1.25 allowed.
  const double at32 = reporter.ratio("BM_SeedMeet/32000", "BM_BareSameWork/32000", true);
  // Linear: the distance to the engine stays the same from 8,000 to 32,000 starts.
  std::printf("\nLäufe setzen, Abstand zur Engine bei 32.000 / bei 8.000 Starts: ratio %.2f goal <= 1.25 %s\n",
              at32 / at8, at8 > 0 && at32 / at8 <= 1.25 ? "erreicht" : "VERFEHLT");
  reporter.printGrowth("Läufe setzen, 32.000 / 8.000 Starts (4x Daten)", "BM_SeedMeet/32000", "BM_SeedMeet/8000",
                       "BM_BareSameWork/32000", "BM_BareSameWork/8000", 4, 4.5);
  // Releases the last meet while main is still running, and not during the destruction of global
  // objects, whose order across source files is not fixed.
  gFixture.reset();
  return reporter.exitCode();
}
