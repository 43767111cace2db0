// Start cards of a generated and seeded meet of 2,000 starts in 40 competitions on 8 lanes: the
// cards read, placed, sorted, laid out and written as PDF. Its pages per second set against those
// of bench_print's start list (BM_WriteStartListPdf) give the cost of a card page.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <unistd.h>

#include "bench/bare_pdf.h"
#include "bench/bench_common.h"
#include "bench/host_meet.h"
#include "bench/ratio_reporter.h"
#include "meet/wksetzen.h"
#include "meet/wkstartk.h"
// The benchmark programs are built one source each; the generator comes along here.
#include "tests/meet/meet_generator.cpp"

namespace {

bench::Fixture* gFixture = nullptr;
std::int64_t gMeet = -1;
double gPages = 0, gCards = 0;  // of the cards by heat, for the bare run

void setUp() {
  if (gFixture) return;
  gFixture = new bench::Fixture;
  const MeetGenSizes z = bench::hostMeet(bench::sized(2000, 100));
  gMeet = meetGenerate(46, z).meet;
  if (gMeet < 0) std::abort();
  WKSETZEN_AUFTRAG a;
  a.iVeranstaltung = gMeet;
  a.iDatum = 20250614;
  a.iZeit = 93000;
  a.zText = "Benchmark";
  wksetzenRandom().seed(46);
  if (wksetzenSeed(a) != 1) std::abort();
}

void run(benchmark::State& state, std::int64_t order, bool empty) {
  setUp();
  const std::string path = "/tmp/quv-bench-wkstartk-" + std::to_string(getpid()) + ".pdf";
  WKSTARTK_CHOICE c;
  c.iMeet = gMeet;
  c.iOrder = order;
  c.bEmptyLanes = empty;
  std::int64_t pages = 0, cards = 0;
  for (auto _ : state) {
    std::vector<START_CARD> list;
    if (!wkstartkCollect(c, list)) state.SkipWithError("Karten nicht gelesen");
    cards = static_cast<std::int64_t>(list.size());
    VECVI_DOCUMENT* d = wkstartkDocument(list);
    if (vecviOutputPdf(d, path) != 1) state.SkipWithError("PDF nicht geschrieben");
    pages += vecviGetPageCount(d, 0);
    vecviFree(d);
  }
  std::remove(path.c_str());
  if (order == 2) {
    gPages = static_cast<double>(pages) / static_cast<double>(state.iterations());
    gCards = static_cast<double>(cards);
  }
  state.counters["cards"] = static_cast<double>(cards);
  state.counters["pages"] = benchmark::Counter(static_cast<double>(pages) / static_cast<double>(state.iterations()));
  state.counters["pages_per_second"] = benchmark::Counter(static_cast<double>(pages), benchmark::Counter::kIsRate);
}

void BM_StartCardsByHeat(benchmark::State& state) {
  run(state, 2, false);
}
void BM_StartCardsStackWiseWithEmptyLanes(benchmark::State& state) {
  run(state, 1, true);
}

// The PDF library alone writing as many pages, six lines of texts for each card.
void BM_BareLibharu(benchmark::State& state) {
  const std::string path = "/tmp/quv-bench-wkstartk-bare-" + std::to_string(getpid()) + ".pdf";
  const int pages = gPages > 0 ? static_cast<int>(gPages + 0.5) : 1;
  const int lines = static_cast<int>(gCards * 6 / pages) + 1;
  for (auto _ : state)
    if (!bench::barePdf(path, pages, lines, {"Wettkampf 12", "Lauf 3", "Bahn 4", "Özdemir, Ayşe", "1:04,21"}))
      state.SkipWithError("PDF nicht geschrieben");
  std::remove(path.c_str());
}

}  // namespace

BENCHMARK(BM_StartCardsByHeat)->Unit(benchmark::kMillisecond)->Repetitions(bench::reps(3))->ComputeStatistics("min", benchMinimum);
BENCHMARK(BM_StartCardsStackWiseWithEmptyLanes)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(bench::reps(3))
    ->ComputeStatistics("min", benchMinimum);
BENCHMARK(BM_BareLibharu)->Unit(benchmark::kMillisecond)->Repetitions(bench::reps(3))->ComputeStatistics("min", benchMinimum);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  reporter.printGoal("Startkarten je Lauf als PDF / libharu allein, gleich viele Seiten", "BM_StartCardsByHeat",
                     "BM_BareLibharu", 4);
  delete gFixture;
  return reporter.exitCode();
}
