// Page layout speed: a start list of about 100 pages laid out, paginated and written as PDF.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "bench/bare_pdf.h"
#include "bench/ratio_reporter.h"
#include "print/VecVi.h"

namespace {

// A start list: heats of eight lanes, each heat kept together on one page.
VECVI_DOCUMENT* startList(int heats) {
  // The caller owns the returned document: both benchmarks build a new one in each iteration and
  // release it with vecviFree.
  VECVI_DOCUMENT* d = vecviCreate("210,297", 1);
  const double w = vecviGetPageWidth(d, 0, 1);
  // The document is built through a cursor-like state: cells land in the part begun last, so the
  // header, the footer and the section have to be begun in this order, each before its own cells.
  vecviBeginHeader(d);
  vecviSetFont(d, "Arial", VECVI_FONT_BOLD, 4);
  vecviSetLineSize(d, 0.4);
  vecviTextCell(d, w / 3, 6, "Startliste", VECVI_LN_RIGHT, VECVI_BORDER_BOTTOM, 8, 16, 0);
  vecviSetFont(d, "Arial", 0, 3);
  vecviTextCell(d, w / 3, 6, "Bezirksmeisterschaften Köln", VECVI_LN_RIGHT, VECVI_BORDER_BOTTOM, 16, 4, 0);
  vecviTextCell(d, w / 3, 6, "Schwimmhalle Süd", VECVI_LN_NEXTLINE, VECVI_BORDER_BOTTOM, 2, 4, 0);
  vecviLn(d, 2);
  vecviBeginFooter(d);
  vecviSetFont(d, "Arial", VECVI_FONT_ITALIC, 2.5);
  vecviTextCell(d, w / 3, 6, "QUV", VECVI_LN_RIGHT, VECVI_BORDER_TOP, 8, 16, 0);
  vecviTextCell(d, w / 3, 6, "Druckdatum: 01.06.2024", VECVI_LN_RIGHT, VECVI_BORDER_TOP, 16, 16, 0);
  // The number of pages is not known while the cells are being added, so the text carries
  // placeholders instead of figures.
  vecviTextCell(d, w / 3, 6, "Seite {Nb}/{NbTotal}", VECVI_LN_NEXTLINE, VECVI_BORDER_TOP, 2, 16, 0);
  vecviSetLineSize(d, -1);
  vecviBeginSection(d, "", 0, 0);
  const char* names[] = {"Müller, Jörg", "Özdemir, Ayşe", "Weiß, Käthe", "Groß, Ändrea", "Schäfer, Lukas"};
  const char* clubs[] = {"SV Düsseldorf", "SG Köln-Süd", "TuS Öhringen", "Wasserfreunde Fürth", "SC Essen"};
  // Each heat adds one heading and eight lane rows, nine lines in all. BM_BareLibharu multiplies
  // by that 9, so a change to the rows here has to be made there too.
  for (int h = 0; h < heats; ++h) {
    vecviBeginBlock(d, 0);
    vecviSetFont(d, "Arial", VECVI_FONT_BOLD, 3.5);
    // Ten heats make one event: h = 23 prints "Wettkampf 3 – Lauf 4".
    vecviTextCell(d, 0, 7,
                  "Wettkampf " + std::to_string(1 + h / 10) + " – Lauf " + std::to_string(1 + h % 10),
                  VECVI_LN_NEXTLINE, VECVI_BORDER_BOTTOM, 8, 16, 0);
    vecviSetFont(d, "Arial", 0, 3.2);
    for (int lane = 1; lane <= 8; ++lane) {
      // A running number over all heats picks the row's contents, so every run lays out the same
      // texts. For h = 2 and lane 3, k is 19: "Schäfer, Lukas", 2014, "SC Essen", "1:09,29".
      int k = h * 8 + lane;
      vecviTextCell(d, 12, 5, std::to_string(lane), VECVI_LN_RIGHT, 0, 16, 16, 0);
      vecviTextCell(d, 70, 5, names[k % 5], VECVI_LN_RIGHT, 0, 8, 16, 0);
      vecviTextCell(d, 20, 5, std::to_string(2005 + k % 10), VECVI_LN_RIGHT, 0, 16, 16, 0);
      vecviTextCell(d, 55, 5, clubs[k % 5], VECVI_LN_RIGHT, 0, 8, 16, 0);
      // k % 10 is one digit and 10 + k % 90 lies between 10 and 99, so each time has the same
      // seven characters.
      vecviTextCell(d, 0, 5, "1:0" + std::to_string(k % 10) + "," + std::to_string(10 + k % 90),
                    VECVI_LN_NEXTLINE, 0, 2, 16, 0);
    }
    vecviLn(d, 3);
  }
  return d;
}

// Heats that fill about 100 pages.
const int kHeats = static_cast<int>(bench::sized(500, 10));
double gPages = 0;  // pages of the start list, for the bare run

void BM_LayoutStartList(benchmark::State& state) {
  std::int64_t pages = 0;
  for (auto _ : state) {
    VECVI_DOCUMENT* d = startList(kHeats);
    // The pages are counted after this call has laid the document out. Building and freeing the
    // document are timed as well.
    vecviProcess(d);
    pages += vecviGetPageCount(d, 0);
    vecviFree(d);
  }
  state.counters["pages"] =
      benchmark::Counter(static_cast<double>(pages) / static_cast<double>(state.iterations()));
  // The rate needs the sum over all iterations, since the library divides it by the measured time
  // itself; the counter above is the average per iteration.
  state.counters["pages_per_second"] =
      benchmark::Counter(static_cast<double>(pages), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LayoutStartList)->Unit(benchmark::kMillisecond)->Repetitions(bench::reps(5))->ComputeStatistics("min", benchMinimum);

void BM_WriteStartListPdf(benchmark::State& state) {
  // The process id keeps two runs at the same time from writing to the same file.
  const std::string path = "/tmp/quv-bench-print-" + std::to_string(getpid()) + ".pdf";
  std::int64_t pages = 0;
  for (auto _ : state) {
    VECVI_DOCUMENT* d = startList(kHeats);
    // SkipWithError does not leave the loop body, so the document is still freed after a failed
    // write.
    if (vecviOutputPdf(d, path) != 1) state.SkipWithError("PDF nicht geschrieben");
    pages += vecviGetPageCount(d, 0);
    vecviFree(d);
  }
  std::remove(path.c_str());
  // Kept for BM_BareLibharu, which takes its page count from here.
  gPages = static_cast<double>(pages) / static_cast<double>(state.iterations());
  state.counters["pages"] = benchmark::Counter(gPages);
  state.counters["pages_per_second"] =
      benchmark::Counter(static_cast<double>(pages), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_WriteStartListPdf)->Unit(benchmark::kMillisecond)->Repetitions(bench::reps(5))->ComputeStatistics("min", benchMinimum);

// The PDF library alone writing as many pages of as many lines and texts.
void BM_BareLibharu(benchmark::State& state) {
  const std::string path = "/tmp/quv-bench-print-bare-" + std::to_string(getpid()) + ".pdf";
  // Rounded to the nearest whole page. When the PDF benchmark has not run, for example because a
  // filter left it out, gPages is 0 and the fallback of 1 avoids a division by zero below.
  const int pages = gPages > 0 ? static_cast<int>(gPages + 0.5) : 1;
  // With 500 heats and 100 pages this gives 4500 / 100 = 45 lines a page. The division drops the
  // remainder: 97 pages would get 46 lines each, 4462 in all.
  const int lines = kHeats * 9 / pages;
  for (auto _ : state)
    if (!bench::barePdf(path, pages, lines, {"1", "Özdemir, Ayşe", "2007", "Wasserfreunde Fürth", "1:03,45"}))
      state.SkipWithError("PDF nicht geschrieben");
  std::remove(path.c_str());
}
// Registered after BM_WriteStartListPdf because benchmarks run in the order of registration by
// default, and this one needs gPages set.
BENCHMARK(BM_BareLibharu)->Unit(benchmark::kMillisecond)->Repetitions(bench::reps(5))->ComputeStatistics("min", benchMinimum);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  // The names have to match the registered functions, and the runs must be over, since the
  // reporter compares the times it collected from them.
  reporter.printGoal("Startliste als PDF / libharu allein, gleich viele Seiten und Texte", "BM_WriteStartListPdf",
                     "BM_BareLibharu", 3);
  return reporter.exitCode();
}
