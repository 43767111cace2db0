// Reading a 50,000-line meet result list, against reading the file and splitting it into lines in
// the same run; the peak heap of a read against the file size; hostile files.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "app/log.h"
#include "bench/peak_heap.h"
#include "bench/ratio_reporter.h"
#include "exchange/dsv.h"
#include "rt/fs.h"
#include "rt/sys.h"

namespace {

// Both the length of the generated list and the item count of the line-based benchmarks, so the
// reported rate is lines per second for the reader and the plain split alike.
const int kLines = static_cast<int>(bench::sized(50000, 500));

// Paths of the files written here; main deletes them once the results are printed.
std::vector<std::string> gFiles;

std::string writeFile(const std::string& name, const std::string& text) {
  std::string path = rt::sysTempDir() + name;
  rt::fsWriteFileAtomic(path, text);
  gFiles.push_back(path);
  return path;
}

// A result list of kLines lines: header, events, clubs, then results with split and reaction times.
const std::string& resultFile() {
  // The list is built on the first call and later calls return the same path. The benchmarks call
  // this before their loops, which keeps the building out of the timing.
  static std::string path;
  if (!path.empty()) return path;
  std::vector<std::string> l = {
      "FORMAT:Wettkampfergebnisliste;7;",
      "ERZEUGER:Bench;1.0;bench@example.org;",
      "VERANSTALTUNG:Großes Meeting;Musterstadt;50;AUTOMATISCH;",
      "VERANSTALTER:Schwimmverband Muster;",
      "AUSRICHTER:SV Musterstadt;Anna Müller;;;;;;;anna@example.org;",
      "ABSCHNITT:1;12.04.2025;09:00;;",
  };
  // Two lines for each of the 40 events; with the 6 header lines and the 50 clubs below, 136 lines
  // stand before the first result.
  for (int wk = 1; wk <= 40; ++wk) {
    l.push_back("WETTKAMPF:" + std::to_string(wk) + ";E;1;;100;F;GL;W;SW;;;");
    l.push_back("WERTUNG:" + std::to_string(wk) + ";E;" + std::to_string(wk) + ";JG;2010;2012;W;Jahrgänge;");
  }
  for (int v = 0; v < 50; ++v)
    l.push_back("VEREIN:Verein Nr. " + std::to_string(v) + ";" + std::to_string(1000 + v) + ";17;GER;");
  // The + 1 leaves room for the closing DATEIENDE. At 50,000 lines the loop stops at 49,999,
  // having added 49,863 lines, or 16,621 of each of the three kinds.
  for (int i = 0; l.size() + 1 < static_cast<std::size_t>(kLines); ++i) {
    // The number and the event both come from i: i = 0 gives a result with 10000 in event 1, i = 1
    // a split line with 10001 in event 2, i = 2 a reaction line with 10002 in event 3. Event
    // numbers stay within the 40 declared above.
    std::string id = std::to_string(10000 + i), wk = std::to_string(1 + i % 40);
    switch (i % 3) {
      case 0:
        // The seconds run from 10 to 59, so they need no padding and the time stays well formed.
        // Club number 1003 is the one declared above for "Verein Nr. 3"; change both together.
        l.push_back("PNERGEBNIS:" + wk + ";E;" + wk + ";" + std::to_string(1 + i % 8) + ";;Schwimmerin " +
                    id + ", Eva;;" + id + ";W;2011;;Verein Nr. 3;1003;00:01:" + std::to_string(10 + i % 50) +
                    ",55;;;GER;;;");
        break;
      case 1:
        l.push_back("PNZWISCHENZEIT:" + id + ";" + wk + ";E;50;00:00:33,10;");
        break;
      default:
        l.push_back("PNREAKTION:" + id + ";" + wk + ";E;;00:00:00,71;");
    }
  }
  l.push_back("DATEIENDE");
  std::string text;
  for (const auto& s : l) text += s + "\r\n";
  path = writeFile("quv-bench-wettkampfergebnisliste.dsv7", text);
  return path;
}

// 1,000 contact lines of blanks and ";" that fit no line pattern (about 105 bytes each): what
// makes a backtracking pattern try every way of sharing the blanks between the fields.
const std::string& hostileFile() {
  static std::string path;
  if (!path.empty()) return path;
  std::string text = "FORMAT:Vereinsmeldeliste;7;\r\n";
  for (int i = 0; i < 1000; ++i) {
    std::string line = "ANSPRECHPARTNER:";
    // Six runs of 8 to 14 blanks, shifted by one from line to line so that neighbouring lines
    // differ.
    for (int f = 0; f < 6; ++f) line += std::string(8 + (i + f) % 7, ' ') + ";";
    // The lines reach 85 to 91 bytes before this, so the unsigned subtraction cannot wrap; a
    // longer prefix or more fields must keep them at 105 or less. With line ends and the two outer
    // lines the file has 107,040 bytes.
    line.append(105 - line.size(), ' ');
    text += line + "\r\n";
  }
  path = writeFile("quv-bench-ansprechpartner.dsv7", text + "DATEIENDE\r\n");
  return path;
}

void BM_DsvReadFile(benchmark::State& state) {
  const std::string& path = resultFile();
  for (auto _ : state) {
    // Declared inside the loop, so freeing the records is part of each timed turn.
    DSV_DATA data;
    int ok = dsvReadFile(data, path, "Wettkampfergebnisliste", -1);
    benchmark::DoNotOptimize(ok);
    // A read that returns quickly without any result records must not count as a fast one.
    if (!ok || dsvCountRecords(data, "pnergebnis") == 0) state.SkipWithError("Datei nicht gelesen");
  }
  state.SetItemsProcessed(state.iterations() * kLines);
}

// The same without freeing the data.
void BM_DsvReadFileNoFree(benchmark::State& state) {
  const std::string& path = resultFile();
  for (auto _ : state) {
    // On the heap, so that the delete can be placed between PauseTiming and ResumeTiming; a local
    // object would be destroyed with the clock running.
    auto* data = new DSV_DATA;
    int ok = dsvReadFile(*data, path, "Wettkampfergebnisliste", -1);
    benchmark::DoNotOptimize(ok);
    state.PauseTiming();
    delete data;
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kLines);
}

// The floor: reading the file and splitting it into lines, nothing else.
void BM_PlainLineSplit(benchmark::State& state) {
  const std::string& path = resultFile();
  for (auto _ : state) {
    std::string text;
    rt::fsReadFile(path, text);
    // The views point into text and copy nothing, so text has to outlive them.
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text[i] == '\r' || text[i] == '\n') {
        lines.emplace_back(text.data() + start, i - start);
        // Skips the second half of a CR LF pair, which would otherwise add an empty line. In
        // "A\r\nB" the CR at 1 ends "A", i moves on to 2 and the next line starts at 3.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
      }
    }
    // A last line without a line end; the generated list ends in CR LF, so nothing is added for
    // it.
    if (start < text.size()) lines.emplace_back(text.data() + start, text.size() - start);
    benchmark::DoNotOptimize(lines.data());
  }
  state.SetItemsProcessed(state.iterations() * kLines);
}

// The most heap in use while reading (the read data kept to the end), in multiples of the file.
void BM_DsvPeakHeap(benchmark::State& state) {
  // Fetched before counting starts, or the strings that build the list would raise the peak.
  const std::string& path = resultFile();
  double ratio = 0;
  for (auto _ : state) {
    logCreate("quvDsv");  // the last run's findings go before counting starts
    long long before = peakheap::start();
    {
      DSV_DATA data;
      dsvReadFile(data, path, "Wettkampfergebnisliste", -1);
    }
    // The data is gone by now, so this relies on stop() giving the highest level reached, less the
    // level at the start.
    ratio = static_cast<double>(peakheap::stop() - before) / static_cast<double>(rt::fsSize(path));
  }
  state.counters["Spitze/Datei"] = ratio;
}

void BM_DsvHostileContactLines(benchmark::State& state) {
  const std::string& path = hostileFile();
  double ratio = 0;
  for (auto _ : state) {
    logCreate("quvDsv");  // the last run's findings go before counting starts
    long long before = peakheap::start();
    DSV_DATA data;
    dsvReadFile(data, path, "", -1);
    // Demands at least one finding per contact line on average, so a reader that drops the lines
    // silently fails here.
    if (logCount("quvDsv", 4) < 1000) state.SkipWithError("Zeilen nicht gemeldet");
    ratio = static_cast<double>(peakheap::stop() - before) / static_cast<double>(rt::fsSize(path));
  }
  state.counters["Spitze/Datei"] = ratio;
  state.counters["Bytes"] = static_cast<double>(rt::fsSize(path));
}

}  // namespace

BENCHMARK(BM_DsvReadFile)->Unit(benchmark::kMillisecond)->Repetitions(bench::reps(9))->ComputeStatistics("min", benchMinimum);
BENCHMARK(BM_DsvReadFileNoFree)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(bench::reps(9))
    ->ComputeStatistics("min", benchMinimum);
BENCHMARK(BM_PlainLineSplit)->Unit(benchmark::kMillisecond)->Repetitions(bench::reps(9))->ComputeStatistics("min", benchMinimum);
// One iteration is enough: the loop overwrites the ratio each turn and only the last one is
// reported.
BENCHMARK(BM_DsvPeakHeap)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_DsvHostileContactLines)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  reporter.printGoal("DSV lesen mit Freigabe / Lesen+Zeilen teilen", "BM_DsvReadFile", "BM_PlainLineSplit", 5);
  reporter.printGoal("DSV lesen ohne Freigabe / Lesen+Zeilen teilen", "BM_DsvReadFileNoFree", "BM_PlainLineSplit", 0);
  // Both heap benchmarks report under this counter name; "PeakHeap" in the benchmark's name
  // decides whether the goal of 4 applies. A value of 3.5 prints as reached, 4.2 as missed, and
  // the hostile file gets no verdict.
  for (const auto& [name, value] : reporter.counter)
    if (name.find("Spitze/Datei") != std::string::npos)
      std::printf("%s: ratio %.2f%s\n", name.c_str(), value,
                  name.find("PeakHeap") != std::string::npos ? (value <= 4 ? " goal <= 4 erreicht" : " goal <= 4 VERFEHLT")
                                                             : " (feindliche Zeilen, ohne Ziel)");
  for (const std::string& path : gFiles) rt::fsDelete(path);
  return reporter.exitCode();
}
