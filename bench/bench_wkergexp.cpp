// Places and the DSV7 result file of a generated meet of 2,000 starts (40 events, every tenth a
// relay, two rankings each) with a time and four splits each (8,000 splits), every 40th start
// disqualified: the places of every ranking, and the meet's "Wettkampfergebnisliste" collected,
// built and written, against the bare engine reading the same rows with prepared statements and
// writing one line each. The places of
// a meet of a quarter of the starts, against the same bare reading, show that they grow linearly.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <unistd.h>

#include "bench/bench_common.h"
#include "bench/ratio_reporter.h"
#include "bench/host_meet.h"
#include "exchange/dsv.h"
#include "exchange/model/results.h"
#include "exchange/model/results_dsv.h"
#include "meet/wkergexp.h"
#include "meet/wkplatz.h"
// The benchmark programs are built one source each; the generator comes along here.
#include "tests/meet/meet_generator.cpp"

namespace {

bench::Fixture* gFixture = nullptr;
std::int64_t gLarge = -1, gSmall = -1;

const long long kLarge = bench::sized(2000, 80), kSmall = bench::sized(500, 20);

void setUp() {
  if (gFixture) return;
  gFixture = new bench::Fixture;
  gLarge = bench::exportMeet(111, kLarge, "Großes Meeting");
  gSmall = bench::exportMeet(112, kSmall, "Kleines Meeting");
}

std::int64_t meetOf(std::int64_t starts) {
  setUp();
  return starts == kLarge ? gLarge : gSmall;
}

void BM_Places(benchmark::State& state) {
  const std::int64_t meet = meetOf(state.range(0));
  std::size_t entries = 0;
  for (auto _ : state) {
    std::vector<WKPLATZ_ROUND> rounds;
    if (!wkplatzQuery(meet, rounds)) state.SkipWithError("Plätze nicht gelesen");
    entries = 0;
    for (const WKPLATZ_ROUND& r : rounds)
      for (const WKPLATZ_RANKING& k : r.Rankings) entries += k.Entries.size();
    benchmark::DoNotOptimize(entries);
  }
  state.counters["entries"] = static_cast<double>(entries);
}

// The floor of the places: the engine reading the meet's starts with swimmer, team and club, and
// their splits, by prepared statements.
void BM_BareStartsAndSplits(benchmark::State& state) {
  const std::int64_t meet = meetOf(state.range(0));
  bench::Bare b(dbDatabaseWk().zPath);
  sqlite3_stmt* starts = b.prepare(
      "SELECT st.id, st.wettkampf, st.endzeit, st.status, sp.name, sp.vorname, sp.datum, stf.name, v.name"
      " FROM start st JOIN wettkampf w ON st.wettkampf = w.id JOIN abschnitt a ON w.abschnitt = a.id"
      " LEFT JOIN sportler sp ON st.sportler = sp.id LEFT JOIN staffel stf ON st.staffel = stf.id"
      " LEFT JOIN verein v ON v.id = COALESCE(sp.verein, stf.verein) WHERE a.veranstaltung = ?");
  sqlite3_stmt* splits = b.prepare(
      "SELECT z.start, z.distanz, z.zeit FROM zwischenzeit z JOIN start st ON z.start = st.id"
      " JOIN wettkampf w ON st.wettkampf = w.id JOIN abschnitt a ON w.abschnitt = a.id WHERE a.veranstaltung = ?");
  long long sum = 0;
  for (auto _ : state) {
    for (sqlite3_stmt* st : {starts, splits}) {
      sqlite3_bind_int64(st, 1, meet);
      while (sqlite3_step(st) == SQLITE_ROW) sum += sqlite3_column_int64(st, 0) + sqlite3_column_bytes(st, 4);
      sqlite3_reset(st);
    }
  }
  benchmark::DoNotOptimize(sum);
  sqlite3_finalize(starts);
  sqlite3_finalize(splits);
}

// The meet's DSV7 result list: results collected from the places, built and written.
void BM_ResultFileDsv(benchmark::State& state) {
  setUp();
  const std::string path = gFixture->dir + "/erg.dsv7";
  std::int64_t lines = 0;
  for (auto _ : state) {
    XM_RESULTS results;
    if (wkergexpCollect(gLarge, results) != 1) state.SkipWithError("Ergebnisse nicht gesammelt");
    DSV_DATA data;
    xmWriteResultsDsv(results, data);
    if (dsvWriteFile(data, path, "Wettkampfergebnisliste", 7) != 1) state.SkipWithError("Datei nicht geschrieben");
    lines = dsvCountRecords(data, "pnergebnis") + dsvCountRecords(data, "pnzwischenzeit") +
            dsvCountRecords(data, "stergebnis") + dsvCountRecords(data, "stzwischenzeit") +
            dsvCountRecords(data, "staffelperson");
  }
  state.counters["lines"] = static_cast<double>(lines);
  std::remove(path.c_str());
}

// The whole export as the page runs it, the reading back included (only informs).
void BM_ResultFileDsvWithReadBack(benchmark::State& state) {
  setUp();
  const std::string dir = gFixture->dir + "/export/";
  std::filesystem::create_directories(dir);
  for (auto _ : state)
    if (wkergexpWriteFiles(gLarge, dir, kWkergexpMeetList) != 1) state.SkipWithError("Export fehlgeschlagen");
  std::filesystem::remove_all(dir);
}

// The floor of the file: the same rows read by prepared statements (each start once per ranking
// of its event it belongs to by its year of birth, its splits, the relay swimmers) and written as
// one line each.
void BM_BareSelectAndWrite(benchmark::State& state) {
  setUp();
  bench::Bare b(dbDatabaseWk().zPath);
  sqlite3_stmt* results = b.prepare(
      "SELECT w.nr, w.art, s.id, st.endzeit, st.status, sp.name, sp.vorname, sp.dsvid, sp.id, sp.gens, sp.datum,"
      " v.name, v.dsv, stf.nr, stf.id FROM standardwertung s JOIN wettkampf w ON s.wettkampf = w.id"
      " JOIN abschnitt a ON w.abschnitt = a.id JOIN start st ON st.wettkampf = w.id"
      " LEFT JOIN sportler sp ON st.sportler = sp.id LEFT JOIN staffel stf ON st.staffel = stf.id"
      " LEFT JOIN verein v ON v.id = COALESCE(sp.verein, stf.verein)"
      " WHERE a.veranstaltung = ? AND (s.wertmin = 0 OR sp.datum BETWEEN s.wertmin AND s.wertmax + 9999)"
      " ORDER BY a.nr, w.sortpos, s.sortpos, st.endzeit");
  sqlite3_stmt* splits = b.prepare(
      "SELECT st.sportler, w.nr, w.art, z.distanz, z.zeit FROM zwischenzeit z JOIN start st ON z.start = st.id"
      " JOIN wettkampf w ON st.wettkampf = w.id JOIN abschnitt a ON w.abschnitt = a.id WHERE a.veranstaltung = ?");
  sqlite3_stmt* swimmers = b.prepare(
      "SELECT st.staffel, w.nr, w.art, sp.name, sp.vorname, sp.dsvid, x.position, sp.gens, sp.datum"
      " FROM staffelsportler x JOIN start st ON x.start = st.id JOIN sportler sp ON x.sportler = sp.id"
      " JOIN wettkampf w ON st.wettkampf = w.id JOIN abschnitt a ON w.abschnitt = a.id WHERE a.veranstaltung = ?");
  const std::string path = gFixture->dir + "/bare.dsv7";
  auto text = [](sqlite3_stmt* st, int c) {
    const unsigned char* t = sqlite3_column_text(st, c);
    return t ? reinterpret_cast<const char*>(t) : "";
  };
  auto num = [](sqlite3_stmt* st, int c) { return static_cast<long long>(sqlite3_column_int64(st, c)); };
  auto time = [](long long t, char* out) {
    std::snprintf(out, 32, "%02d:%02d:%02d,%02d", static_cast<int>(t / 360000), static_cast<int>(t / 6000 % 60),
                  static_cast<int>(t / 100 % 60), static_cast<int>(t % 100));
  };
  std::int64_t lines = 0;
  for (auto _ : state) {
    lines = 0;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) std::abort();
    std::fputs("FORMAT:Wettkampfergebnisliste;7;\r\n", f);
    char t[32];
    sqlite3_bind_int64(results, 1, gLarge);
    while (sqlite3_step(results) == SQLITE_ROW) {
      ++lines;
      time(num(results, 3), t);
      if (sqlite3_column_type(results, 8) != SQLITE_NULL)
        std::fprintf(f, "PNERGEBNIS:%lld;%lld;%lld;0;%s;%s, %s;%lld;%lld;%s;%lld;;%s;%lld;%s;;;;;;\r\n", num(results, 0),
                     num(results, 1), num(results, 2), num(results, 4) ? "DS" : "", text(results, 5),
                     text(results, 6), num(results, 7), num(results, 8), num(results, 9) ? "M" : "W",
                     num(results, 10) / 10000, text(results, 11), num(results, 12), t);
      else
        std::fprintf(f, "STERGEBNIS:%lld;%lld;%lld;0;%s;%lld;%lld;%s;%lld;%s;;;;\r\n", num(results, 0), num(results, 1),
                     num(results, 2), num(results, 4) ? "DS" : "", num(results, 13), num(results, 14),
                     text(results, 11), num(results, 12), t);
    }
    sqlite3_reset(results);
    sqlite3_bind_int64(splits, 1, gLarge);
    while (sqlite3_step(splits) == SQLITE_ROW) {
      ++lines;
      time(num(splits, 4), t);
      std::fprintf(f, "PNZWISCHENZEIT:%lld;%lld;%lld;%lld;%s;\r\n", num(splits, 0), num(splits, 1), num(splits, 2),
                   num(splits, 3), t);
    }
    sqlite3_reset(splits);
    sqlite3_bind_int64(swimmers, 1, gLarge);
    while (sqlite3_step(swimmers) == SQLITE_ROW && ++lines)
      std::fprintf(f, "STAFFELPERSON:%lld;%lld;%lld;%s, %s;%lld;%lld;%s;%lld;;;;;\r\n", num(swimmers, 0),
                   num(swimmers, 1), num(swimmers, 2), text(swimmers, 3), text(swimmers, 4), num(swimmers, 5),
                   num(swimmers, 6), num(swimmers, 7) ? "M" : "W", num(swimmers, 8) / 10000);
    sqlite3_reset(swimmers);
    std::fputs("DATEIENDE\r\n", f);
    std::fclose(f);
  }
  state.counters["lines"] = static_cast<double>(lines);
  sqlite3_finalize(results);
  sqlite3_finalize(splits);
  sqlite3_finalize(swimmers);
  std::remove(path.c_str());
}

}  // namespace

BENCHMARK(BM_Places)
    ->Arg(kLarge)
    ->Arg(kSmall)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(bench::reps(5))
    ->ComputeStatistics("min", benchMinimum);
BENCHMARK(BM_BareStartsAndSplits)
    ->Arg(kLarge)
    ->Arg(kSmall)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(bench::reps(5))
    ->ComputeStatistics("min", benchMinimum);
BENCHMARK(BM_ResultFileDsv)->Unit(benchmark::kMillisecond)->Repetitions(bench::reps(3))->ComputeStatistics("min", benchMinimum);
BENCHMARK(BM_BareSelectAndWrite)->Unit(benchmark::kMillisecond)->Repetitions(bench::reps(3))->ComputeStatistics("min", benchMinimum);
BENCHMARK(BM_ResultFileDsvWithReadBack)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(bench::reps(3))
    ->ComputeStatistics("min", benchMinimum);

int main(int argc, char** argv) {
  // Every run of every benchmark in random turns: the load of a shared machine weighs on the file
  // and its floor alike.
  bench::initializeInterleaved(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  const std::string large = std::to_string(kLarge), small = std::to_string(kSmall);
  reporter.printGoal("DSV7-Wettkampfergebnisliste sammeln und schreiben / vorbereitete Abfragen und Zeilen schreiben",
                     "BM_ResultFileDsv", "BM_BareSelectAndWrite", 3);
  reporter.printGoal("Export mit Zurücklesen / sammeln und schreiben (nur zur Auskunft)", "BM_ResultFileDsvWithReadBack",
                     "BM_ResultFileDsv", 0);
  reporter.printGrowth("Platzierungen, 2.000 / 500 Starts (4x Daten)", "BM_Places/" + large, "BM_Places/" + small,
                       "BM_BareStartsAndSplits/" + large, "BM_BareStartsAndSplits/" + small, 4, 4.5);
  reporter.printGoal("Platzierungen / dieselben Zeilen auf der Engine lesen (nur zur Auskunft)", "BM_Places/" + large,
                     "BM_BareStartsAndSplits/" + large, 0);
  delete gFixture;
  return reporter.exitCode();
}
