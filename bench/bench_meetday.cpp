// The meet day on a generated and seeded meet of 2,000 starts: 100 heat files of up to eight lanes
// with up to three splits and a reaction time each, read and stored into their heats, against the
// engine alone splitting the same lines and storing the same values; and all live pages of the
// meet written into a folder, against writing the same bytes bare. For information: what a
// finished heat costs (the meet read, the pages built, the changed ones written; the counter
// pages_after_heat says how many were written).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>

#include "bench/bench_common.h"
#include "bench/host_meet.h"
#include "bench/ratio_reporter.h"
#include "meet/wklive.h"
#include "meet/wksetzen.h"
#include "meet/wkzeitnahme.h"
#include "rt/fs.h"
// The benchmark programs are built one source each; the generator comes along here.
#include "tests/meet/meet_generator.cpp"

namespace {

bench::Fixture* gFixture = nullptr;
std::int64_t gMeet = -1;
struct HeatFile {
  std::string name, bytes;
  std::int64_t session = -1, heat = -1;
  int splits = 0;  // split columns of the file
};
std::vector<HeatFile> gFiles;
std::string gHeats;  // " IN (...)" of the heats the files are for
std::vector<WKLIVE_PAGE> gPages;

std::string clock(std::int64_t t) {
  char out[32];
  std::snprintf(out, sizeof out, "%d:%02d,%02d", static_cast<int>(t / 6000), static_cast<int>(t / 100 % 60),
                static_cast<int>(t % 100));
  return out;
}

// A heat file for each of the first heats of the meet, from the results the generator stored.
void writeFiles(std::size_t count) {
  bench::Bare b(dbDatabaseWk().zPath);
  sqlite3_stmt* heats = b.prepare(
      "SELECT l.id, l.nr, w.nr, a.id, w.distanz FROM lauf l JOIN wettkampf w ON l.wettkampf = w.id JOIN abschnitt a"
      " ON w.abschnitt = a.id WHERE a.veranstaltung = ? AND w.anz = 1 AND EXISTS (SELECT 1 FROM start s WHERE"
      " s.lauf = l.id) ORDER BY a.nr, w.sortpos, l.nr");
  sqlite3_stmt* lanes = b.prepare("SELECT s.id, s.bahn, s.endzeit FROM start s WHERE s.lauf = ? ORDER BY s.bahn");
  sqlite3_stmt* splits = b.prepare("SELECT zeit FROM zwischenzeit WHERE start = ? ORDER BY distanz");
  sqlite3_bind_int64(heats, 1, gMeet);
  gHeats = " IN (";
  while (gFiles.size() < count && sqlite3_step(heats) == SQLITE_ROW) {
    HeatFile f;
    f.heat = sqlite3_column_int64(heats, 0);
    f.session = sqlite3_column_int64(heats, 3);
    f.name = "Abschnitt_W" + std::to_string(sqlite3_column_int64(heats, 2)) + "-L" +
             std::to_string(sqlite3_column_int64(heats, 1)) + ".txt";
    // The generator's splits lie at 25, 50, 75 and 100 m: those inside the race, three at most.
    const int splitCount = static_cast<int>(std::min<std::int64_t>(3, (sqlite3_column_int64(heats, 4) - 1) / 25));
    f.splits = splitCount;
    f.bytes = "Bahn;Zeit";
    for (int k = 1; k <= splitCount; ++k) f.bytes += ";" + std::to_string(25 * k);
    f.bytes += ";RZ;Status\r\n";
    sqlite3_bind_int64(lanes, 1, f.heat);
    while (sqlite3_step(lanes) == SQLITE_ROW) {
      const std::int64_t start = sqlite3_column_int64(lanes, 0);
      f.bytes += std::to_string(sqlite3_column_int64(lanes, 1)) + ";" + clock(sqlite3_column_int64(lanes, 2));
      sqlite3_bind_int64(splits, 1, start);
      int n = 0;
      while (n < splitCount && sqlite3_step(splits) == SQLITE_ROW) {
        f.bytes += ";" + clock(sqlite3_column_int64(splits, 0));
        ++n;
      }
      sqlite3_reset(splits);
      for (; n < splitCount; ++n) f.bytes += ";";
      f.bytes += ";+0," + std::to_string(60 + start % 30) + ";\r\n";
    }
    sqlite3_reset(lanes);
    gHeats += (gFiles.empty() ? "" : ",") + std::to_string(f.heat);
    gFiles.push_back(std::move(f));
  }
  gHeats += ")";
  for (sqlite3_stmt* st : {heats, lanes, splits}) sqlite3_finalize(st);
}

// The results of the files' heats taken away again, outside the measured part.
void clearHeats() {
  bench::execAll({"DELETE FROM zwischenzeit WHERE start IN (SELECT id FROM start WHERE lauf" + gHeats + ")",
                  "DELETE FROM reaktionszeit WHERE start IN (SELECT id FROM start WHERE lauf" + gHeats + ")",
                  "UPDATE start SET endzeit = 0, status = 0 WHERE lauf" + gHeats});
}

void setUp() {
  if (gFixture) return;
  gFixture = new bench::Fixture;
  MeetGenSizes z = bench::hostMeet(bench::sized(2000, 100));
  z.name = "Generiertes Meeting";
  gMeet = meetGenerate(61, z).meet;
  if (gMeet < 0) std::abort();
  // Seeded into heats of eight lanes, then every start with the results of the result benchmarks.
  WKSETZEN_AUFTRAG a;
  a.iVeranstaltung = gMeet;
  a.iDatum = 20250614;
  a.iZeit = 93000;
  a.zText = "Benchmark";
  wksetzenRandom().seed(61);
  if (wksetzenSeed(a) != 1) std::abort();
  const std::string mine = bench::competitionsOf(gMeet);
  bench::execAll({
      "UPDATE start SET endzeit = CASE WHEN meldezeit > 0 THEN meldezeit + id % 97 - 40 ELSE 3000 + id % 700 END"
      " WHERE wettkampf" + mine,
      "INSERT INTO zwischenzeit (start, distanz, zeit) SELECT s.id, k.n * 25, s.endzeit * k.n / 5 FROM start s,"
      " (SELECT 1 AS n UNION ALL SELECT 2 UNION ALL SELECT 3 UNION ALL SELECT 4) k WHERE s.wettkampf" + mine,
  });
  writeFiles(static_cast<std::size_t>(bench::sized(100, 5)));
  if (gFiles.empty()) std::abort();
  if (!wklivePages(gMeet, gPages)) std::abort();
}

void BM_HeatFiles(benchmark::State& state) {
  setUp();
  std::int64_t lanes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    clearHeats();
    state.ResumeTiming();
    for (const HeatFile& f : gFiles) {
      WKZEITNAHME_FILE file;
      WKZEITNAHME_REPORT report;
      if (!wkzeitnahmeParse(f.name, f.bytes, file) || !wkzeitnahmeStore(f.session, file, report) || !report.bOk ||
          !report.Konflikte.empty() || !report.Meldungen.empty())
        state.SkipWithError("Laufdatei nicht übernommen");
      lanes += report.iUebernommen;
    }
  }
  state.counters["lanes"] = benchmark::Counter(static_cast<double>(lanes) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_HeatFiles)->Unit(benchmark::kMillisecond)->Repetitions(bench::reps(3))->ComputeStatistics("min", benchMinimum);

// The engine alone: the same lines split at ";" and their values stored, one transaction a file.
void BM_BareHeatFiles(benchmark::State& state) {
  setUp();
  bench::Bare b(dbDatabaseWk().zPath);
  sqlite3_stmt* update = b.prepare("UPDATE start SET endzeit = ?, status = 0 WHERE lauf = ? AND bahn = ?");
  sqlite3_stmt* split = b.prepare(
      "INSERT INTO zwischenzeit (id, start, distanz, zeit) SELECT (SELECT COALESCE(MAX(id), -1) + 1 FROM zwischenzeit),"
      " id, ?, ? FROM start WHERE lauf = ? AND bahn = ?");
  sqlite3_stmt* reaction = b.prepare(
      "INSERT INTO reaktionszeit (id, start, zeit) SELECT (SELECT COALESCE(MAX(id), -1) + 1 FROM reaktionszeit), id, ?"
      " FROM start WHERE lauf = ? AND bahn = ?");
  auto hundredths = [](const std::string& t) {
    const std::size_t colon = t.find(':'), comma = t.find(',');
    const std::int64_t m = colon == std::string::npos ? 0 : std::stoll(t.substr(0, colon));
    const std::size_t from = colon == std::string::npos ? 0 : colon + 1;
    return (m * 60 + std::stoll(t.substr(from, comma - from))) * 100 + std::stoll(t.substr(comma + 1, 2));
  };
  for (auto _ : state) {
    state.PauseTiming();
    clearHeats();
    state.ResumeTiming();
    for (const HeatFile& f : gFiles) {
      b.exec("BEGIN");
      std::size_t at = f.bytes.find('\n') + 1;
      while (at < f.bytes.size()) {
        std::size_t end = f.bytes.find('\n', at);
        std::string line = f.bytes.substr(at, end - at);
        at = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::vector<std::string> fields;
        for (std::size_t from = 0;;) {
          const std::size_t semi = line.find(';', from);
          fields.push_back(line.substr(from, semi == std::string::npos ? std::string::npos : semi - from));
          if (semi == std::string::npos) break;
          from = semi + 1;
        }
        const std::int64_t lane = std::stoll(fields[0]);
        sqlite3_bind_int64(update, 1, hundredths(fields[1]));
        sqlite3_bind_int64(update, 2, f.heat);
        sqlite3_bind_int64(update, 3, lane);
        bench::Bare::step(update);
        for (int k = 0; k < f.splits; ++k) {
          if (fields[2 + static_cast<std::size_t>(k)].empty()) continue;
          sqlite3_bind_int64(split, 1, 25 * (k + 1));
          sqlite3_bind_int64(split, 2, hundredths(fields[2 + static_cast<std::size_t>(k)]));
          sqlite3_bind_int64(split, 3, f.heat);
          sqlite3_bind_int64(split, 4, lane);
          bench::Bare::step(split);
        }
        sqlite3_bind_int64(reaction, 1, std::stoll(fields[2 + static_cast<std::size_t>(f.splits)].substr(3)));
        sqlite3_bind_int64(reaction, 2, f.heat);
        sqlite3_bind_int64(reaction, 3, lane);
        bench::Bare::step(reaction);
      }
      b.exec("COMMIT");
    }
  }
  for (sqlite3_stmt* st : {update, split, reaction}) sqlite3_finalize(st);
}
BENCHMARK(BM_BareHeatFiles)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(bench::reps(3))
    ->ComputeStatistics("min", benchMinimum);

// Every live page of the meet written into an empty folder (each to a temporary file renamed over
// the page), the pages built beforehand.
void BM_LivePages(benchmark::State& state) {
  setUp();
  const std::string dir = gFixture->dir + "/live-" + std::to_string(getpid()) + "/";
  std::size_t written = 0;
  for (auto _ : state) {
    state.PauseTiming();
    rt::fsDeleteTree(dir);
    rt::fsMakeDirs(dir);
    state.ResumeTiming();
    WKLIVE_STATE live;
    live.zOrdner = dir;
    std::vector<std::string> names;
    std::string error;
    if (!wkliveWrite(live, gPages, names, error)) state.SkipWithError("nicht geschrieben");
    written = names.size();
  }
  rt::fsDeleteTree(dir);
  state.counters["pages"] = benchmark::Counter(static_cast<double>(written));
}
BENCHMARK(BM_LivePages)->Unit(benchmark::kMillisecond)->Repetitions(bench::reps(3))->ComputeStatistics("min", benchMinimum);

// What a finished heat costs the desk's machine: the meet read, its pages built by the places code
// and the changed ones written; after one heat only its pages and the index (pages_after_heat).
void BM_LivePagesAfterHeat(benchmark::State& state) {
  setUp();
  const std::string dir = gFixture->dir + "/heat-" + std::to_string(getpid()) + "/";
  rt::fsDeleteTree(dir);
  rt::fsMakeDirs(dir);
  WKLIVE_STATE live;
  live.zOrdner = dir;
  std::vector<std::string> names;
  std::string error;
  if (!wkliveWrite(live, gPages, names, error)) state.SkipWithError("nicht geschrieben");
  std::size_t afterHeat = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // One heat's first lane gets another time.
    bench::execAll({"UPDATE start SET endzeit = endzeit + 1 WHERE id = (SELECT MIN(id) FROM start WHERE lauf = " +
                    std::to_string(gFiles.front().heat) + ")"});
    state.ResumeTiming();
    std::vector<WKLIVE_PAGE> pages;
    if (!wklivePages(gMeet, pages) || !wkliveWrite(live, pages, names, error)) state.SkipWithError("nicht geschrieben");
    afterHeat = names.size();
  }
  rt::fsDeleteTree(dir);
  state.counters["pages_after_heat"] = benchmark::Counter(static_cast<double>(afterHeat));
}
BENCHMARK(BM_LivePagesAfterHeat)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(bench::reps(3))
    ->ComputeStatistics("min", benchMinimum);

// The same bytes written bare, one file each.
void BM_BarePages(benchmark::State& state) {
  setUp();
  const std::string dir = gFixture->dir + "/bare-" + std::to_string(getpid()) + "/";
  for (auto _ : state) {
    state.PauseTiming();
    rt::fsDeleteTree(dir);
    rt::fsMakeDirs(dir);
    state.ResumeTiming();
    for (const WKLIVE_PAGE& p : gPages) {
      std::FILE* f = std::fopen((dir + p.zName).c_str(), "wb");
      if (!f || std::fwrite(p.zInhalt.data(), 1, p.zInhalt.size(), f) != p.zInhalt.size()) std::abort();
      std::fclose(f);
    }
  }
  rt::fsDeleteTree(dir);
}
BENCHMARK(BM_BarePages)->Unit(benchmark::kMillisecond)->Repetitions(bench::reps(3))->ComputeStatistics("min", benchMinimum);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  reporter.printGoal("100 Laufdateien lesen und speichern / Zeilen roh lesen und speichern", "BM_HeatFiles",
                     "BM_BareHeatFiles", 3);
  reporter.printGoal("Live-Seiten eines Meetings schreiben / dieselben Bytes roh schreiben", "BM_LivePages",
                     "BM_BarePages", 3);
  // For information: a heat's pages read, built and written, against the bare writes of all pages.
  reporter.printGoal("Nach einem Lauf: Meeting lesen, Seiten bauen, geänderte schreiben / alle Seiten roh schreiben",
                     "BM_LivePagesAfterHeat", "BM_BarePages", 0);
  delete gFixture;
  return reporter.exitCode();
}
