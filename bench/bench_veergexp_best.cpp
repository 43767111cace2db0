// The club best list over all 30 distances and both genders on a generated club database of 50,000
// and 200,000 results (one athlete to 100 results), against one statement on the bare engine that
// returns the same rows (every distance and gender, fastest first), read to the end.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_common.h"
#include "bench/club_bench.h"
#include "bench/ratio_reporter.h"
#include "club/veergexp.h"
#include "print/VecVi.h"
#include "rt/db.h"

namespace {

std::unique_ptr<bench::Fixture> gFixture;
long long gResults = 0;

VEERGEXP_BESTEN_OPTIONS options() {
  VEERGEXP_BESTEN_OPTIONS o;
  o.iVerein = 0;
  for (const VEERGEXP_DISTANCE& d : veergexpDistances()) o.Strecken.push_back(d.zText);
  return o;
}

void setUp(long long results) {
  if (gResults == results) return;
  gFixture.reset();
  gFixture = bench::clubWithResults(results, 57);
  gResults = results;
}

void BM_BestList(benchmark::State& state) {
  setUp(bench::sized(state.range(0), 2000));
  const VEERGEXP_BESTEN_OPTIONS o = options();
  std::size_t rows = 0;
  for (auto _ : state) {
    std::vector<VEERGEXP_BESTEN_LISTE> lists;
    if (!veergexpBestenGather(o, lists)) state.SkipWithError("gathering failed");
    VECVI_DOCUMENT* doc = veergexpBestenDocument(o, lists);
    vecviFree(doc);
    rows = 0;
    for (const VEERGEXP_BESTEN_LISTE& l : lists) rows += l.mErgebnisse.size();
  }
  state.counters["lists"] = 60;
  state.counters["rows"] = static_cast<double>(rows);
}

// The same rows from one statement of the engine alone, on a connection opened once and set up as
// the program's (write-ahead log, same page cache): in the lists' order, equal times by event and
// result as the program orders them, every value of a row read.
void BM_BareOneStatement(benchmark::State& state) {
  setUp(bench::sized(state.range(0), 2000));
  bench::Bare b(dbDatabaseVe().zPath);
  std::string values;
  int k = 0;
  for (const VEERGEXP_DISTANCE& d : veergexpDistances())
    values += std::string(values.empty() ? "" : ",") + "(" + std::to_string(k++) + "," +
              std::to_string(d.iDistanz) + "," + std::to_string(d.iSchwimmart) + ")";
  sqlite3_stmt* st = b.prepare(
      "WITH d (k, laenge, art) AS (VALUES " + values +
      ") SELECT a.name, a.vorname, a.geburtstag, e.zeit, v.datumvon, v.name, s.id FROM d"
      " CROSS JOIN wettkampf w ON w.laenge = d.laenge AND w.schwimmart = d.art"
      " CROSS JOIN einzelergebnis e ON e.wettkampf = w.id JOIN sportler s ON e.sportler = s.id"
      " JOIN adresse a ON s.adresse = a.id JOIN veranstaltung v ON w.veranstaltung = v.id"
      " WHERE e.zeittyp = -2 AND e.zeit > 0 AND w.bestenliste <> 5 AND a.geschlecht IN (0, 1)"
      " AND EXISTS (SELECT 1 FROM startrecht r WHERE r.sportler = s.id AND (r.datumbis = 0 OR r.datumbis >= v.datumbis)"
      "  AND (r.datumvon = 0 OR r.datumvon <= v.datumvon) AND r.verein = 0)"
      " ORDER BY d.k, a.geschlecht, e.zeit, w.id, e.id");
  std::size_t rows = 0;
  for (auto _ : state) {
    rows = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
      for (int c : {0, 1, 5}) benchmark::DoNotOptimize(sqlite3_column_text(st, c));
      for (int c : {2, 3, 4, 6}) benchmark::DoNotOptimize(sqlite3_column_int64(st, c));
      ++rows;
    }
    sqlite3_reset(st);
  }
  sqlite3_finalize(st);
  state.counters["rows"] = static_cast<double>(rows);
}

}  // namespace

// Each size once for both, so the database is generated twice only.
#define QUV_BEST_BENCH(fn, n) \
  BENCHMARK(fn)->Arg(n)->Unit(benchmark::kMillisecond)->Repetitions(bench::reps(9))->ComputeStatistics("min", benchMinimum)
QUV_BEST_BENCH(BM_BestList, 50000);
QUV_BEST_BENCH(BM_BareOneStatement, 50000);
QUV_BEST_BENCH(BM_BestList, 200000);
QUV_BEST_BENCH(BM_BareOneStatement, 200000);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  reporter.printGoal("Vereinsbestenliste / eine Abfrage derselben Zeilen, 200.000 Ergebnisse", "BM_BestList/200000",
                     "BM_BareOneStatement/200000", 1.5);
  reporter.printGrowth("Vereinsbestenliste, 200.000 / 50.000 Ergebnisse (4x Daten)", "BM_BestList/200000",
                       "BM_BestList/50000", "BM_BareOneStatement/200000", "BM_BareOneStatement/50000", 4, 4.5);
  gFixture.reset();
  return reporter.exitCode();
}
