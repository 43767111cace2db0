// Reading a 50,000-line meet result list, against a plain line split of the same file.
#include <benchmark/benchmark.h>

#include <string>
#include <string_view>
#include <vector>

#include "exchange/dsv.h"
#include "rt/fs.h"
#include "rt/sys.h"

namespace {

constexpr int kLines = 50000;

// A result list of kLines lines: header, events, clubs, then results with split and reaction times.
const std::string& resultFile() {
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
  for (int wk = 1; wk <= 40; ++wk) {
    l.push_back("WETTKAMPF:" + std::to_string(wk) + ";E;1;;100;F;GL;W;SW;;;");
    l.push_back("WERTUNG:" + std::to_string(wk) + ";E;" + std::to_string(wk) + ";JG;2010;2012;W;Jahrgänge;");
  }
  for (int v = 0; v < 50; ++v)
    l.push_back("VEREIN:Verein Nr. " + std::to_string(v) + ";" + std::to_string(1000 + v) + ";17;GER;");
  for (int i = 0; l.size() < kLines - 1; ++i) {
    std::string id = std::to_string(10000 + i), wk = std::to_string(1 + i % 40);
    switch (i % 3) {
      case 0:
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
  path = rt::sysTempDir() + "quv-bench-wettkampfergebnisliste.dsv7";
  rt::fsWriteFileAtomic(path, text);
  return path;
}

void BM_DsvReadFile(benchmark::State& state) {
  const std::string& path = resultFile();
  for (auto _ : state) {
    DSV_DATA data;
    int ok = dsvReadFile(data, path, "Wettkampfergebnisliste", -1);
    benchmark::DoNotOptimize(ok);
    if (!ok || dsvCountRecords(data, "pnergebnis") == 0) state.SkipWithError("Datei nicht gelesen");
  }
  state.SetItemsProcessed(state.iterations() * kLines);
  state.counters["Zeilen/s"] =
      benchmark::Counter(static_cast<double>(kLines), benchmark::Counter::kIsIterationInvariantRate);
}

// The floor: reading the file and splitting it into lines, nothing else.
void BM_PlainLineSplit(benchmark::State& state) {
  const std::string& path = resultFile();
  for (auto _ : state) {
    std::string text;
    rt::fsReadFile(path, text);
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text[i] == '\r' || text[i] == '\n') {
        lines.emplace_back(text.data() + start, i - start);
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
      }
    }
    if (start < text.size()) lines.emplace_back(text.data() + start, text.size() - start);
    benchmark::DoNotOptimize(lines.data());
  }
  state.SetItemsProcessed(state.iterations() * kLines);
  state.counters["Zeilen/s"] =
      benchmark::Counter(static_cast<double>(kLines), benchmark::Counter::kIsIterationInvariantRate);
}

}  // namespace

BENCHMARK(BM_DsvReadFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainLineSplit)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
