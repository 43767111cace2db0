// The start-list booklet of a generated and seeded meet of 2,000 starts in 40 competitions on 8
// lanes: every start list read, laid out and written as one PDF. Its time per page set against
// that of bench_print's start list (BM_WriteStartListPdf) gives the cost of the data behind a page.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <unistd.h>

#include "bench/bench_common.h"
#include "bench/host_meet.h"
#include "bench/ratio_reporter.h"
#include "meet/wkmeergexp.h"
#include "meet/wksetzen.h"
// The benchmark programs are built one source each; the generator comes along here.
#include "tests/meet/meet_generator.cpp"

namespace {

bench::Fixture* gFixture = nullptr;
WKMEERGEXP_RUN gRun;

void setUp() {
  if (gFixture) return;
  gFixture = new bench::Fixture;
  const MeetGenSizes z = bench::hostMeet(bench::sized(2000, 100));
  const std::int64_t meet = meetGenerate(51, z).meet;
  if (meet < 0) std::abort();
  WKSETZEN_AUFTRAG a;
  a.iVeranstaltung = meet;
  a.iDatum = 20250614;
  a.iZeit = 93000;
  a.zText = "Benchmark";
  wksetzenRandom().seed(51);
  if (wksetzenSeed(a) != 1) std::abort();
  gRun.iMeet = meet;
  gRun.iClub = 1;
  gRun.iDeckGesamt1 = kWkmeergexpCoverPage;
  std::vector<WKMEERGEXP_TREE_ROW> rows;
  if (!wkmeergexpQueryTree(meet, rows)) std::abort();
  for (const WKMEERGEXP_TREE_ROW& r : rows) gRun.Tree.push_back({r.iLevel, r.iId, kWkmeergexpChecked});
}

void BM_StartListBooklet(benchmark::State& state) {
  setUp();
  const std::string path = "/tmp/quv-bench-wkmeergexp-" + std::to_string(getpid()) + ".pdf";
  WKMEERGEXP_OPTIONS o;
  o.bLaufGesamt = o.bLaufZeit = o.bBahnLeer = true;
  std::int64_t pages = 0;
  for (auto _ : state) {
    VECVI_DOCUMENT* d = wkmeergexpBuildRun(kExpPdf, gRun, o);
    if (vecviOutputPdf(d, path) != 1) state.SkipWithError("PDF nicht geschrieben");
    pages += vecviGetPageCount(d, 0);
    vecviFree(d);
  }
  std::remove(path.c_str());
  state.counters["pages"] = benchmark::Counter(static_cast<double>(pages) / static_cast<double>(state.iterations()));
  state.counters["pages_per_second"] = benchmark::Counter(static_cast<double>(pages), benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK(BM_StartListBooklet)->Unit(benchmark::kMillisecond)->Repetitions(bench::reps(3))->ComputeStatistics("min", benchMinimum);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  delete gFixture;
  return reporter.exitCode();
}
