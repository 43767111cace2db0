// Reading and checking a folder of entry files (25 DSV7 and 25 zipped LENEX files, 2,000 athletes
// with 8,000 entries) against a meet of 100 events, against the bare DSV reads and LENEX parses of
// the same files.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/log.h"
#include "bench/bench_common.h"
#include "bench/ratio_reporter.h"
#include "db/db.h"
#include "exchange/dsv.h"
#include "exchange/lenex/lenex.h"
#include "meet/wkmeldimp.h"
#include "rt/fs.h"

namespace {

constexpr int kFiles = 50;
constexpr int kAthletesPerFile = 40;
constexpr int kEntriesPerAthlete = 4;
constexpr int kEvents = 100;

bench::Fixture* gFixture = nullptr;
std::string gFolder;
std::vector<std::string> gDsvFiles, gLenexFiles;

// Event n (1..100): session (n - 1) / 25 + 1, female for odd numbers, male for even ones.
int eventFor(int athlete, int entry) {
  int n = (athlete * 7 + entry * 13) % kEvents + 1;
  if ((n % 2 == 1) != (athlete % 2 == 0)) n = n % kEvents + 1;
  return n;
}

void seedMeet() {
  dbSelect(DB_COMPETITION);
  dbExecute("INSERT INTO veranstaltung (id, name, maxstarts) VALUES (0, 'Benchmark', 6)", "", 1);
  for (int s = 0; s < 4; ++s)
    dbExecute("INSERT INTO abschnitt (id, veranstaltung, nr, datum) VALUES (" + std::to_string(s) + ", 0, " +
                  std::to_string(s + 1) + ", 2024061" + std::to_string(s + 1) + ")",
              "", 1);
  for (int n = 1; n <= kEvents; ++n) {
    const std::string i = std::to_string(n);
    dbExecute("INSERT INTO wettkampf (id, abschnitt, nr, sortpos, anz, distanz, schwimmart, gens, art) VALUES (" +
                  i + ", " + std::to_string((n - 1) / 25) + ", " + i + ", " + i + ", 1, " +
                  std::to_string(50 << (n % 3)) + ", " + std::to_string(n % 5) + ", " + (n % 2 ? "0" : "1") +
                  ", 0)",
              "", 1);
    dbExecute("INSERT INTO standardwertung (id, wettkampf, typ, wertmin, wertmax) VALUES (" + i + ", " + i +
                  ", 0, 19000000, 20151231)",
              "", 1);
  }
}

std::string dsvText(int file) {
  std::string t =
      "FORMAT:Vereinsmeldeliste;7;\r\nERZEUGER:Bench;1.0;bench@example.org;\r\n"
      "VERANSTALTUNG:Benchmark;Musterstadt;25;AUTOMATISCH;\r\nABSCHNITT:1;11.06.2024;09:00;N;\r\n";
  for (int n = 1; n <= kEvents; ++n)
    t += "WETTKAMPF:" + std::to_string(n) + ";V;" + std::to_string((n - 1) / 25 + 1) + ";;100;F;GL;" +
         (n % 2 ? "W" : "M") + ";;;\r\n";
  t += "VEREIN:Schwimmverein " + std::to_string(file) + ";" + std::to_string(4000 + file) + ";17;GER;\r\n";
  t += "ANSPRECHPARTNER:Müller, Anna;Weg 1;12345;Musterstadt;GER;;;anna@example.org;\r\n";
  for (int a = 0; a < kAthletesPerFile; ++a)
    t += "PNMELDUNG:Müller-" + std::to_string(a) + ", Jörg;;" + std::to_string(a + 1) + ";" + (a % 2 ? "M" : "W") +
         ";" + std::to_string(2000 + a % 12) + ";;;GER;;;\r\n";
  for (int a = 0; a < kAthletesPerFile; ++a)
    for (int e = 0; e < kEntriesPerAthlete; ++e)
      t += "STARTPN:" + std::to_string(a + 1) + ";" + std::to_string(eventFor(a, e)) + ";00:01:1" +
           std::to_string(e) + ",50;\r\n";
  return t + "DATEIENDE\r\n";
}

void writeLenex(int file, const std::string& path) {
  LENEX_DOCUMENT* d = dataCreateDocument("3.0");
  lenexAddConstructor(d);
  LENEX_ELEMENT* meet = dataAddMeet(d);
  dataSetAttribute(meet, "name", "Benchmark");
  dataSetAttribute(meet, "city", "Musterstadt");
  dataSetAttribute(meet, "nation", "GER");
  LENEX_ELEMENT* session = nullptr;
  for (int n = 1; n <= kEvents; ++n) {
    if ((n - 1) % 25 == 0) {
      session = dataAddSession(meet);
      dataSetAttribute(session, "number", std::to_string((n - 1) / 25 + 1));
      dataSetAttribute(session, "date", "2024-06-1" + std::to_string((n - 1) / 25 + 1));
    }
    LENEX_ELEMENT* event = dataAddEvent(session);
    dataSetAttribute(event, "eventid", std::to_string(1000 + n));
    dataSetAttribute(event, "number", std::to_string(n));
    dataSetAttribute(event, "gender", n % 2 ? "F" : "M");
    LENEX_ELEMENT* style = dataAddSwimStyle(event);
    dataSetAttribute(style, "distance", "100");
    dataSetAttribute(style, "relaycount", "1");
    dataSetAttribute(style, "stroke", "FREE");
  }
  LENEX_ELEMENT* club = dataAddClub(meet);
  dataSetAttribute(club, "name", "Schwimmclub " + std::to_string(file));
  dataSetAttribute(club, "code", std::to_string(5000 + file));
  dataSetAttribute(club, "nation", "GER");
  for (int a = 0; a < kAthletesPerFile; ++a) {
    LENEX_ELEMENT* athlete = dataAddAthlete(club);
    dataSetAttribute(athlete, "athleteid", std::to_string(a + 1));
    dataSetAttribute(athlete, "lastname", "Schulz-" + std::to_string(a));
    dataSetAttribute(athlete, "firstname", "Eva");
    dataSetAttribute(athlete, "gender", a % 2 ? "M" : "F");
    dataSetAttribute(athlete, "birthdate", std::to_string(2000 + a % 12) + "-05-06");
    dataSetAttribute(athlete, "nation", "GER");
    for (int e = 0; e < kEntriesPerAthlete; ++e) {
      LENEX_ELEMENT* entry = dataAddEntry(athlete);
      dataSetAttribute(entry, "eventid", std::to_string(1000 + eventFor(a, e)));
      dataSetAttribute(entry, "entrytime", "00:01:1" + std::to_string(e) + ".50");
    }
  }
  if (lenexSaveFile(d, path) != 1) std::abort();
  dataFreeDocument(d);
}

void setUp() {
  if (gFixture) return;
  gFixture = new bench::Fixture;
  seedMeet();
  gFolder = gFixture->dir + "/meldungen/";
  rt::fsMakeDirs(gFolder);
  for (int f = 0; f < kFiles; ++f) {
    char name[32];
    if (f % 2 == 0) {
      std::snprintf(name, sizeof name, "verein%02d.dsv7", f);
      rt::fsWriteFileAtomic(gFolder + name, dsvText(f));
      gDsvFiles.push_back(gFolder + name);
    } else {
      std::snprintf(name, sizeof name, "verein%02d.lxf", f);
      writeLenex(f, gFolder + name);
      gLenexFiles.push_back(gFolder + name);
    }
  }
}

void BM_ReadAndCheck(benchmark::State& state) {
  setUp();
  std::size_t entries = 0;
  for (auto _ : state) {
    WKMELDIMP_VEREINE clubs;
    if (wkmeldimpReadFiles(clubs, gFolder, 0, 0) != 1) state.SkipWithError("nicht gelesen");
    entries = 0;
    for (const WKMELDIMP_VEREIN& c : clubs)
      for (const WKMELDIMP_SPORTLER& a : c.mSportler) entries += a.mStarts.size();
  }
  if (entries != kFiles * kAthletesPerFile * kEntriesPerAthlete) state.SkipWithError("Meldungen fehlen");
  state.counters["Meldungen"] = static_cast<double>(entries);
}

void BM_BareDsvReads(benchmark::State& state) {
  setUp();
  for (auto _ : state)
    for (const std::string& path : gDsvFiles) {
      DSV_DATA data;
      benchmark::DoNotOptimize(dsvReadFile(data, path, "Vereinsmeldeliste", -1));
    }
}

void BM_BareLenexParses(benchmark::State& state) {
  setUp();
  for (auto _ : state)
    for (const std::string& path : gLenexFiles) {
      LENEX_DOCUMENT* d = lenexReadFile(path);
      benchmark::DoNotOptimize(d);
      dataFreeDocument(d);
    }
}

}  // namespace

BENCHMARK(BM_ReadAndCheck)->Unit(benchmark::kMillisecond)->Repetitions(5)->ComputeStatistics("min", benchMinimum);
BENCHMARK(BM_BareDsvReads)->Unit(benchmark::kMillisecond)->Repetitions(5)->ComputeStatistics("min", benchMinimum);
BENCHMARK(BM_BareLenexParses)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ComputeStatistics("min", benchMinimum);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  for (bool byMinimum : {false, true}) {
    const auto& m = byMinimum ? reporter.minimum : reporter.median;
    auto at = [&](const char* name) {
      auto it = m.find(name);
      return it == m.end() ? -1.0 : it->second;
    };
    const double all = at("BM_ReadAndCheck"), bare = at("BM_BareDsvReads") + at("BM_BareLenexParses");
    std::printf("\nEinlesen und Prüfen / reines DSV-Lesen + LENEX-Parsen (%s, CPU): %.2fx\n",
                byMinimum ? "schnellste Läufe" : "Mediane", bare > 0 ? all / bare : -1.0);
  }
  delete gFixture;
  return 0;
}
