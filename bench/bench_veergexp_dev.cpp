// The distance statistics of a group of 50 athletes over all 30 distances (1,500 sections) on a
// generated club database, against one prepared statement of the same results on the bare engine.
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
constexpr std::int64_t kGroup = 1000;  // the generator's first group: athletes 1000 to 1049

VEERGEXP_STRECKEN_OPTIONS options() {
  VEERGEXP_STRECKEN_OPTIONS o;
  o.bGruppe = true;
  o.iAuswahl = kGroup;
  for (const VEERGEXP_DISTANCE& d : veergexpDistances()) o.Strecken.push_back(d.zCombo);
  return o;
}

void setUp() {
  if (gFixture) return;
  gFixture = new bench::Fixture;
  rt::DbConnection& db = *dbConnection(dbDatabaseVe().iHandle);
  for (const char* s : {"INSERT INTO adresse (id, name, vorname, geburtstag, geschlecht) VALUES (0, 'SV Nord', '', 0, 0)",
                        "INSERT INTO verein (id, adresse, lsv, vid, home, kontakt) VALUES (0, 0, 0, 0, 1, -1)"})
    if (!rt::dbExec(db, s)) std::abort();
  ClubGenSizes z;
  z.athletes = static_cast<int>(bench::sized(2000, 60));
  z.meets = static_cast<int>(bench::sized(200, 6));
  z.results = static_cast<int>(bench::sized(200000, 2000));
  if (!clubGenerate(58, z)) std::abort();
}

constexpr double kSections = 50.0 * 30.0;

void BM_DistanceStatistics(benchmark::State& state) {
  setUp();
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
  state.counters["sections"] = kSections;
  state.counters["starts"] = static_cast<double>(starts);
  state.counters["per section"] = benchmark::Counter(kSections, benchmark::Counter::kIsIterationInvariantRate |
                                                                    benchmark::Counter::kInvert);
}

// The engine alone: one prepared statement of an athlete's results over a distance, bound and run
// for each of the 1,500 sections.
void BM_BareStatements(benchmark::State& state) {
  setUp();
  const VEERGEXP_STRECKEN_OPTIONS o = options();
  bench::Bare b(dbDatabaseVe().zPath);
  sqlite3_stmt* st = b.prepare(
      std::string("SELECT v.datumvon, v.name, v.ortname, v.bahnlaenge, e.zeit FROM einzelergebnis e"
                  " JOIN wettkampf w ON e.wettkampf = w.id JOIN veranstaltung v ON w.veranstaltung = v.id"
                  " WHERE e.sportler = ?1 AND e.zeittyp = -2 AND e.zeit > 0 AND w.laenge = ?2 AND w.schwimmart = ?3") +
      (o.bEinfach ? "" : " AND w.bestenliste <> 5") + (o.bDatum ? " ORDER BY v.datumvon" : " ORDER BY e.zeit"));
  for (auto _ : state) {
    for (std::int64_t a = kGroup; a < kGroup + 50; ++a)
      for (const VEERGEXP_DISTANCE& d : veergexpDistances()) {
        sqlite3_bind_int64(st, 1, a);
        sqlite3_bind_int64(st, 2, d.iDistanz);
        sqlite3_bind_int64(st, 3, d.iSchwimmart);
        while (sqlite3_step(st) == SQLITE_ROW) benchmark::DoNotOptimize(sqlite3_column_text(st, 1));
        sqlite3_reset(st);
      }
  }
  sqlite3_finalize(st);
  state.counters["per section"] = benchmark::Counter(kSections, benchmark::Counter::kIsIterationInvariantRate |
                                                                    benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK(BM_DistanceStatistics)->Unit(benchmark::kMillisecond)->Repetitions(bench::reps(5))->ComputeStatistics("min", benchMinimum);
BENCHMARK(BM_BareStatements)->Unit(benchmark::kMillisecond)->Repetitions(bench::reps(5))->ComputeStatistics("min", benchMinimum);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  reporter.printGoal("Streckenstatistik je Abschnitt / eine vorbereitete Ergebnisabfrage", "BM_DistanceStatistics",
                      "BM_BareStatements", 1.5);
  delete gFixture;
  return reporter.exitCode();
}
