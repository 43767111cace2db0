// The club best list over all 30 distances and both genders on a generated club database of 2,000
// athletes and 200,000 results, against its 60 result statements run alone on the bare engine.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench/bench_common.h"
#include "bench/ratio_reporter.h"
#include "club/veergexp.h"
#include "print/VecVi.h"
#include "rt/db.h"
#include "tests/club/club_generator.h"

namespace {

bench::Fixture* gFixture = nullptr;

VEERGEXP_BESTEN_OPTIONS options() {
  VEERGEXP_BESTEN_OPTIONS o;
  o.iVerein = 0;
  for (const VEERGEXP_DISTANCE& d : veergexpDistances()) o.Strecken.push_back(d.zText);
  return o;
}

void setUp() {
  if (gFixture) return;
  gFixture = new bench::Fixture;
  rt::DbConnection& db = *dbConnection(dbDatabaseVe().iHandle);
  for (const char* s : {"INSERT INTO adresse (id, name, vorname, geburtstag, geschlecht) VALUES (0, 'SV Nord', '', 0, 0)",
                        "INSERT INTO adresse (id, name, vorname, geburtstag, geschlecht) VALUES (1, 'SC Süd', '', 0, 0)",
                        "INSERT INTO verein (id, adresse, lsv, vid, home, kontakt) VALUES (0, 0, 0, 0, 1, -1)",
                        "INSERT INTO verein (id, adresse, lsv, vid, home, kontakt) VALUES (1, 1, 0, 0, 0, -1)"})
    if (!rt::dbExec(db, s)) std::abort();
  ClubGenSizes z;
  z.athletes = 2000;
  z.meets = 200;
  z.results = 200000;
  if (!clubGenerate(57, z)) std::abort();
}

void BM_BestList(benchmark::State& state) {
  setUp();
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
  state.counters["rows kept"] = static_cast<double>(rows);
}

void BM_BareStatements(benchmark::State& state) {
  setUp();
  const VEERGEXP_BESTEN_OPTIONS o = options();
  bench::Bare b(dbDatabaseVe().zPath);
  std::vector<sqlite3_stmt*> statements;
  for (const VEERGEXP_DISTANCE& d : veergexpDistances())
    for (std::int64_t g : {0, 1})
      statements.push_back(b.prepare(rt::dbRewrite(veergexpBestResultsSql(o, d.iDistanz, d.iSchwimmart, g))));
  std::size_t rows = 0;
  for (auto _ : state) {
    rows = 0;
    for (sqlite3_stmt* st : statements) {
      while (sqlite3_step(st) == SQLITE_ROW) {
        benchmark::DoNotOptimize(sqlite3_column_text(st, 0));
        ++rows;
      }
      sqlite3_reset(st);
    }
  }
  for (sqlite3_stmt* st : statements) sqlite3_finalize(st);
  state.counters["rows read"] = static_cast<double>(rows);
}

}  // namespace

BENCHMARK(BM_BestList)->Unit(benchmark::kMillisecond)->Repetitions(5)->ComputeStatistics("min", benchMinimum);
BENCHMARK(BM_BareStatements)->Unit(benchmark::kMillisecond)->Repetitions(5)->ComputeStatistics("min", benchMinimum);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  reporter.printRatio("Vereinsbestenliste / nur die 60 Abfragen", "BM_BestList", "BM_BareStatements");
  delete gFixture;
  return 0;
}
