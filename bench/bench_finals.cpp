// Filling every final of a generated meet of 2,000 and 8,000 starts (40 heats with recorded times,
// a final of 8 lanes beside each, every fourth two semi-finals of 8 lanes, every fifth with a swum
// swim-off; filled before and so asked and filled again; a refill that plans the same round keeps its
// starts), against the engine
// alone doing the bare work with prepared statements, one transaction per final as the host fills
// them one at a time (each fill is an action of its own and must stand or fall whole): each heats' starts
// read with what their places need, in the order of the places, the final's old starts and heats
// deleted, its heat and its eight finalists and two reserves inserted, the final marked.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/sys.h"
#include "bench/bench_common.h"
#include "bench/host_meet.h"
#include "bench/ratio_reporter.h"
#include "db/db.h"
#include "meet/wkfinale.h"
#include "rt/db.h"
#include "tests/meet/meet_generator.cpp"

namespace {

std::unique_ptr<bench::Fixture> gFixture;
long long gStarts = 0;
std::int64_t gMeet = -1;
std::vector<std::int64_t> gFinals;                          // final ids
std::vector<std::pair<std::int64_t, std::int64_t>> gPairs;  // heats, final
std::set<std::int64_t> gSemis;                              // the rounds that are semi-finals

void fillAll(benchmark::State* state) {
  for (std::int64_t f : gFinals) {
    WKFINALE_AUFTRAG a;
    a.iVeranstaltung = gMeet;
    a.iWettkampf = f;
    // Asked to fill again, the fixture's handler answers with the first button, "Neu füllen".
    if (wkfinaleFill(a) != 1) {
      if (state)
        state->SkipWithError("filling failed");
      else
        std::abort();
      return;
    }
  }
}

void setUp(long long starts) {
  if (gStarts == starts) return;
  gFixture.reset();
  gFixture = std::make_unique<bench::Fixture>();
  gStarts = starts;
  const MeetGen gen = meetGenerate(47, bench::hostMeet(starts));
  gMeet = gen.meet;
  if (gMeet < 0) std::abort();
  const std::string mine = bench::competitionsOf(gMeet);
  // Heats with distinct times (no tie at a cut), every 40th disqualified; a final beside each.
  bench::execAll({
      "UPDATE wettkampf SET art = 1 WHERE id" + mine,
      "UPDATE start SET endzeit = 3000 + id, status = CASE WHEN id % 40 = 0 THEN -1 ELSE 0 END WHERE "
      "wettkampf" +
          mine,
      "INSERT INTO wettkampf (id, abschnitt, unzugeordnet, nr, sortpos, name, anz, distanz, schwimmart, "
      "gens, art,"
      " bestenliste, sortierung, sortierungrf, maxlaeufe, status)"
      " SELECT id + 100000, abschnitt, 0, nr, sortpos + 1000, name, anz, distanz, schwimmart, gens, 5, "
      "bestenliste,"
      " 0, 0, 1, 0 FROM wettkampf WHERE id" +
          mine,
  });
  gFinals.clear();
  gPairs.clear();
  gSemis.clear();
  for (std::size_t i = 0; i < gen.competitions.size(); ++i) {
    const std::int64_t c = gen.competitions[i];
    gFinals.push_back(c + 100000);
    gPairs.emplace_back(c, c + 100000);
    const std::string f = std::to_string(c + 100000);
    // Every fourth round two semi-finals of 8 lanes; every fifth final with a swim-off of its own (of the
    // heats' 8th and 9th, swum), which the fill reads and which decides no tie.
    if (i % 4 == 3) {
      gSemis.insert(c + 100000);
      bench::execAll({"UPDATE wettkampf SET art = 2, maxlaeufe = 2 WHERE id = " + f});
    } else if (i % 5 == 4) {
      const std::string off = std::to_string(c + 200000);
      bench::execAll({
          "INSERT INTO wettkampf (id, abschnitt, unzugeordnet, nr, sortpos, name, anz, distanz, schwimmart, gens, art,"
          " bestenliste, sortierung, sortierungrf, maxlaeufe, status, quali) SELECT " + off + ", abschnitt, 0, nr,"
          " sortpos + 500, name, anz, distanz, schwimmart, gens, 4, bestenliste, 0, 0, 0, 2, " + f +
              " FROM wettkampf WHERE id = " + std::to_string(c),
          "INSERT INTO start (id, sportler, staffel, wettkampf, lauf, bahn, meldezeit, endzeit, einlauf, lenpunkte,"
          " status, disqbem, disqzeit, ersatz) SELECT id + 5000000, sportler, staffel, " + off + ", -1, -1, endzeit,"
          " endzeit - 100, 0, 0, 0, '', -1, 0 FROM start WHERE wettkampf = " + std::to_string(c) +
              " AND status = 0 ORDER BY endzeit LIMIT 2 OFFSET 7",
      });
    }
  }
  fillAll(nullptr);
}

void BM_FillFinals(benchmark::State& state) {
  setUp(bench::sized(state.range(0), 200));
  for (auto _ : state) fillAll(&state);
}

// The first fill of every final: their starts and heats cleared outside the timing, so each fill
// writes all its starts through the start writer (the refill above finds the same plan and keeps
// them). Measured for the record, no goal.
void BM_FillEmptyFinals(benchmark::State& state) {
  setUp(bench::sized(state.range(0), 200));
  for (auto _ : state) {
    state.PauseTiming();
    bench::execAll({"DELETE FROM start WHERE wettkampf >= 100000", "DELETE FROM lauf WHERE wettkampf >= 100000"});
    state.ResumeTiming();
    fillAll(&state);
  }
}

void BM_BareSameWork(benchmark::State& state) {
  setUp(bench::sized(state.range(0), 200));
  bench::Bare b(dbDatabaseWk().zPath);
  sqlite3_stmt* read = b.prepare(
      "SELECT s.id, s.sportler, s.staffel, s.endzeit, s.status, p.gens, p.datum FROM start s"
      " LEFT JOIN sportler p ON s.sportler = p.id WHERE s.wettkampf = ? ORDER BY s.status <> 0, s.endzeit, "
      "p.name");
  sqlite3_stmt* dropStarts = b.prepare("DELETE FROM start WHERE wettkampf = ?");
  sqlite3_stmt* dropHeats = b.prepare("DELETE FROM lauf WHERE wettkampf = ?");
  sqlite3_stmt* heat = b.prepare(
      "INSERT INTO lauf (id, wettkampf, nr, zeit, doppel, pausenach, pausetext) VALUES (?, ?, 1, 0, 0, 0, "
      "'')");
  sqlite3_stmt* start = b.prepare(
      "INSERT INTO start (id, sportler, staffel, wettkampf, lauf, bahn, meldezeit, endzeit, einlauf, "
      "lenpunkte, status,"
      " disqbem, disqzeit, ersatz) VALUES (?, ?, ?, ?, ?, ?, ?, 0, 0, 0, 0, '', -1, ?)");
  sqlite3_stmt* mark = b.prepare("UPDATE wettkampf SET quali = ?, status = status | 2 WHERE id = ?");
  std::int64_t nextId = 0;
  {
    sqlite3_stmt* max = b.prepare("SELECT MAX(id) FROM start");
    if (sqlite3_step(max) == SQLITE_ROW) nextId = sqlite3_column_int64(max, 0) + 1;
    sqlite3_finalize(max);
  }
  const std::int64_t heatId = 900000;
  for (auto _ : state) {
    for (const auto& [heats, final] : gPairs) {
      b.exec("BEGIN");
      struct Row {
        std::int64_t sportler, staffel, zeit;
      };
      std::vector<Row> placed;
      const std::size_t lanes = gSemis.count(final) ? 16 : 8;
      sqlite3_bind_int64(read, 1, heats);
      while (sqlite3_step(read) == SQLITE_ROW)
        if (placed.size() < lanes + 2 && sqlite3_column_int64(read, 4) == 0)
          placed.push_back(
              {sqlite3_column_int64(read, 1), sqlite3_column_int64(read, 2), sqlite3_column_int64(read, 3)});
      sqlite3_reset(read);
      sqlite3_bind_int64(dropStarts, 1, final);
      bench::Bare::step(dropStarts);
      sqlite3_bind_int64(dropHeats, 1, final);
      bench::Bare::step(dropHeats);
      for (std::int64_t h = 0; h < static_cast<std::int64_t>(lanes / 8); ++h) {
        sqlite3_bind_int64(heat, 1, heatId + final + h * 1000000);
        sqlite3_bind_int64(heat, 2, final);
        bench::Bare::step(heat);
      }
      for (std::size_t i = 0; i < placed.size(); ++i) {
        const bool reserve = i >= lanes;
        sqlite3_bind_int64(start, 1, nextId++);
        sqlite3_bind_int64(start, 2, placed[i].sportler);
        sqlite3_bind_int64(start, 3, placed[i].staffel);
        sqlite3_bind_int64(start, 4, final);
        sqlite3_bind_int64(start, 5, reserve ? -1 : heatId + final + static_cast<std::int64_t>(i % 2 * (lanes / 16)) * 1000000);
        sqlite3_bind_int64(start, 6, reserve ? -1 : static_cast<std::int64_t>(i / (lanes / 8) + 1));
        sqlite3_bind_int64(start, 7, placed[i].zeit);
        sqlite3_bind_int64(start, 8, reserve ? static_cast<std::int64_t>(i - lanes + 1) : 0);
        bench::Bare::step(start);
      }
      sqlite3_bind_int64(mark, 1, heats);
      sqlite3_bind_int64(mark, 2, final);
      bench::Bare::step(mark);
      b.exec("COMMIT");
    }
  }
  for (sqlite3_stmt* st : {read, dropStarts, dropHeats, heat, start, mark}) sqlite3_finalize(st);
  // The program's own fill leaves the finals as it made them for the next turn.
  fillAll(&state);
}

}  // namespace

#define QUV_FINALS_BENCH(fn, n)       \
  BENCHMARK(fn)                       \
      ->Arg(n)                        \
      ->Unit(benchmark::kMillisecond) \
      ->Repetitions(bench::reps(5))   \
      ->ComputeStatistics("min", benchMinimum)
QUV_FINALS_BENCH(BM_FillFinals, 2000);
QUV_FINALS_BENCH(BM_BareSameWork, 2000);
QUV_FINALS_BENCH(BM_FillFinals, 8000);
QUV_FINALS_BENCH(BM_BareSameWork, 8000);
QUV_FINALS_BENCH(BM_FillEmptyFinals, 2000);
QUV_FINALS_BENCH(BM_FillEmptyFinals, 8000);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  reporter.printGoal("Alle Finale füllen / die bloßen Anweisungen, 2.000 Starts", "BM_FillFinals/2000",
                     "BM_BareSameWork/2000", 3);
  reporter.printGoal("Alle Finale füllen / die bloßen Anweisungen, 8.000 Starts", "BM_FillFinals/8000",
                     "BM_BareSameWork/8000", 3);
  reporter.printGrowth("Alle Finale füllen, 8.000 / 2.000 Starts (4x Daten)", "BM_FillFinals/8000",
                       "BM_FillFinals/2000", "BM_BareSameWork/8000", "BM_BareSameWork/2000", 4, 4.5);
  gFixture.reset();
  return reporter.exitCode();
}
