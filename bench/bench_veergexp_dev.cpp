// The distance statistics of a group of 50 athletes over all 30 distances (1,500 sections) on a
// generated club database, against one prepared statement of the same results on the bare engine;
// and of a group of 200 athletes (6,000 sections) on the same amount of data, to see it grow with
// the sections only.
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
int gGroupSize = 0;                    // athletes per group of the database built last
constexpr std::int64_t kGroup = 1000;  // the generator's first group: athletes from 1000 on

VEERGEXP_STRECKEN_OPTIONS options() {
  VEERGEXP_STRECKEN_OPTIONS o;
  o.bGruppe = true;
  o.iAuswahl = kGroup;
  for (const VEERGEXP_DISTANCE& d : veergexpDistances()) o.Strecken.push_back(d.zCombo);
  return o;
}

// The database whose groups have the benchmark's size; another size builds it anew.
void setUp(const benchmark::State& state) {
  const int groupSize = static_cast<int>(state.range(0));
  if (gFixture && gGroupSize == groupSize) return;
  delete gFixture;
  gGroupSize = groupSize;
  gFixture = new bench::Fixture;
  rt::DbConnection& db = *dbConnection(dbDatabaseVe().iHandle);
  for (const char* s : {"INSERT INTO adresse (id, name, vorname, geburtstag, geschlecht) VALUES (0, 'SV Nord', '', 0, 0)",
                        "INSERT INTO verein (id, adresse, lsv, vid, home, kontakt) VALUES (0, 0, 0, 0, 1, -1)"})
    if (!rt::dbExec(db, s)) std::abort();
  ClubGenSizes z;
  z.athletes = static_cast<int>(bench::sized(2000, 60));
  z.meets = static_cast<int>(bench::sized(200, 6));
  z.results = static_cast<int>(bench::sized(200000, 2000));
  z.groupSize = groupSize;
  if (!clubGenerate(58, z)) std::abort();
}


void BM_DistanceStatistics(benchmark::State& state) {
  setUp(state);
  const double sections = 30.0 * static_cast<double>(state.range(0));
  const VEERGEXP_STRECKEN_OPTIONS o = options();
  std::size_t starts = 0;
  for (auto _ : state) {
    std::vector<VEERGEXP_STRECKEN_SPORTLER> athletes;
    if (!veergexpStreckenGather(o, athletes)) state.SkipWithError("gathering failed");
    VECVI_DOCUMENT* doc = veergexpStreckenDocument(o, athletes);
    vecviFree(doc);
    starts = 0;
    for (const auto& a : athletes)
      for (const auto& d : a.mDistanzen) starts += d.mStarts.size();
  }
  state.counters["sections"] = sections;
  state.counters["starts"] = static_cast<double>(starts);
  state.counters["per section"] = benchmark::Counter(sections, benchmark::Counter::kIsIterationInvariantRate |
                                                                    benchmark::Counter::kInvert);
}

// The engine alone: one prepared statement of an athlete's results over a distance, bound and run
// for each of the 1,500 sections.
void BM_BareStatements(benchmark::State& state) {
  setUp(state);
  const double sections = 30.0 * static_cast<double>(state.range(0));
  const VEERGEXP_STRECKEN_OPTIONS o = options();
  bench::Bare b(dbDatabaseVe().zPath);
  sqlite3_stmt* st = b.prepare(
      std::string("SELECT v.datumvon, v.name, v.ortname, v.bahnlaenge, e.zeit FROM einzelergebnis e"
                  " JOIN wettkampf w ON e.wettkampf = w.id JOIN veranstaltung v ON w.veranstaltung = v.id"
                  " WHERE e.sportler = ?1 AND e.zeittyp = -2 AND e.zeit > 0 AND w.laenge = ?2 AND w.schwimmart = ?3") +
      (o.bEinfach ? "" : " AND w.bestenliste <> 5") + (o.bDatum ? " ORDER BY v.datumvon" : " ORDER BY e.zeit"));
  for (auto _ : state) {
    for (std::int64_t a = kGroup; a < kGroup + state.range(0); ++a)
      for (const VEERGEXP_DISTANCE& d : veergexpDistances()) {
        sqlite3_bind_int64(st, 1, a);
        sqlite3_bind_int64(st, 2, d.iDistanz);
        sqlite3_bind_int64(st, 3, d.iSchwimmart);
        while (sqlite3_step(st) == SQLITE_ROW) benchmark::DoNotOptimize(sqlite3_column_text(st, 1));
        sqlite3_reset(st);
      }
  }
  sqlite3_finalize(st);
  state.counters["per section"] = benchmark::Counter(sections, benchmark::Counter::kIsIterationInvariantRate |
                                                                    benchmark::Counter::kInvert);
}

}  // namespace

// Both benchmarks on one size, then both on the other: the database is built once per size.
void registerBoth(int groupSize) {
  benchmark::RegisterBenchmark("BM_DistanceStatistics", BM_DistanceStatistics)
      ->Arg(groupSize)->Unit(benchmark::kMillisecond)->Repetitions(bench::reps(9))->ComputeStatistics("min", benchMinimum);
  benchmark::RegisterBenchmark("BM_BareStatements", BM_BareStatements)
      ->Arg(groupSize)->Unit(benchmark::kMillisecond)->Repetitions(bench::reps(9))->ComputeStatistics("min", benchMinimum);
}

int main(int argc, char** argv) {
  registerBoth(static_cast<int>(bench::sized(50, 10)));
  registerBoth(static_cast<int>(bench::sized(200, 40)));
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  const std::string small = "/" + std::to_string(bench::sized(50, 10)), large = "/" + std::to_string(bench::sized(200, 40));
  reporter.printGoal("Streckenstatistik je Abschnitt / eine vorbereitete Ergebnisabfrage", "BM_DistanceStatistics" + small,
                     "BM_BareStatements" + small, 1.5);
  reporter.printGoal("Streckenstatistik je Abschnitt / eine vorbereitete Ergebnisabfrage, 200 Sportler",
                     "BM_DistanceStatistics" + large, "BM_BareStatements" + large, 1.5);
  reporter.printGrowth("Streckenstatistik, 200 / 50 Sportler (4x Abschnitte)", "BM_DistanceStatistics" + large,
                       "BM_DistanceStatistics" + small, "BM_BareStatements" + large, "BM_BareStatements" + small, 4, 4.5);
  delete gFixture;
  return reporter.exitCode();
}
