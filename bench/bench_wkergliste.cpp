// The result list of a generated meet of 2,000 starts in 40 competitions (every tenth a relay) with
// a time and four splits each (8,000 splits) and a disqualification now and then: the places read,
// the list laid out and written as one PDF, against the PDF library alone writing as many pages
// of as many lines (each start a line of its cells and a line of its splits).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "bench/bare_pdf.h"
#include "bench/bench_common.h"
#include "bench/ratio_reporter.h"
#include "meet/wkergliste.h"
#include "meet/wkpick.h"
#include "print/VecVi.h"
// The benchmark programs are built one source each; the generator comes along here.
#include "tests/meet/meet_generator.cpp"

namespace {

bench::Fixture* gFixture = nullptr;
std::int64_t gMeet = -1;
std::vector<std::int64_t> gCompetitions;
long long gStarts = 0;
double gPages = 0;

void exec(const std::string& sql) {
  if (!dbExecute(sql, "", 1)) std::abort();
}

void setUp() {
  if (gFixture) return;
  gFixture = new bench::Fixture;
  MeetGenSizes z;
  z.sessions = 4;
  z.competitions = static_cast<int>(bench::sized(40, 4));
  z.starts = static_cast<int>(bench::sized(2000, 100));
  z.clubs = 20;
  z.relayEvery = 10;
  const MeetGen made = meetGenerate(61, z);
  if (made.meet < 0) std::abort();
  gMeet = made.meet;
  gStarts = static_cast<long long>(made.starts.size());
  dbSelect(DB_COMPETITION);
  exec(
      "UPDATE start SET endzeit = 2500 + (id * 7919) % 9000,"
      " status = CASE WHEN id % 97 = 0 THEN -1 ELSE 0 END,"
      " disqbem = CASE WHEN id % 97 = 0 THEN 'Wende nicht regelgerecht' ELSE '' END");
  for (int k = 1; k <= 4; ++k)
    exec("INSERT INTO zwischenzeit (start, distanz, zeit) SELECT id, " + std::to_string(25 * k) +
         ", endzeit * " + std::to_string(k) + " / 5 FROM start");
  std::vector<WKPICK_COMPETITION> rows;
  if (!wkpickQueryCompetitions(gMeet, -1, rows)) std::abort();
  for (const WKPICK_COMPETITION& c : rows) gCompetitions.push_back(c.iId);
}

void BM_ResultListPdf(benchmark::State& state) {
  setUp();
  const std::string path = "/tmp/quv-bench-wkergliste-" + std::to_string(getpid()) + ".pdf";
  std::int64_t pages = 0;
  for (auto _ : state) {
    std::vector<WKPLATZ_ROUND> rounds;
    if (!wkerglisteRead(gMeet, gCompetitions, rounds)) state.SkipWithError("Ergebnisse nicht gelesen");
    VECVI_DOCUMENT* d = wkerglisteLayout(gMeet, rounds);
    if (vecviOutputPdf(d, path) != 1) state.SkipWithError("PDF nicht geschrieben");
    pages += vecviGetPageCount(d, 0);
    vecviFree(d);
  }
  std::remove(path.c_str());
  gPages = static_cast<double>(pages) / static_cast<double>(state.iterations());
  state.counters["pages"] = benchmark::Counter(gPages);
  state.counters["pages_per_second"] =
      benchmark::Counter(static_cast<double>(pages), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ResultListPdf)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(bench::reps(3))
    ->ComputeStatistics("min", benchMinimum);

// The PDF library alone: as many pages, each start a line of five cells and a line of its splits.
void BM_BareLibharu(benchmark::State& state) {
  setUp();
  const std::string path = "/tmp/quv-bench-wkergliste-bare-" + std::to_string(getpid()) + ".pdf";
  const int pages = gPages > 0 ? static_cast<int>(gPages + 0.5) : 1;
  const int lines = static_cast<int>(2 * gStarts / pages);
  for (auto _ : state)
    if (!bench::barePdf(path, pages, lines,
                        {"1.", "Özdemir, Ayşe", "2007", "Wasserfreunde Fürth", "1:03,45", "25m: 0:14,20"}))
      state.SkipWithError("PDF nicht geschrieben");
  std::remove(path.c_str());
}
BENCHMARK(BM_BareLibharu)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(bench::reps(3))
    ->ComputeStatistics("min", benchMinimum);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  reporter.printGoal("Ergebnisliste als PDF (mit Platzierungen) / libharu allein, gleich viele Seiten",
                     "BM_ResultListPdf", "BM_BareLibharu", 3);
  delete gFixture;
  return reporter.exitCode();
}
