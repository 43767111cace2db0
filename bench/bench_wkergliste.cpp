// The result list of a generated meet of 2,000 starts in 40 competitions (every tenth a relay) with
// a time and four splits each (8,000 splits), every 40th start disqualified with a reason: the
// places read, the list laid out and written as one PDF, against the PDF library alone writing the
// same texts on as many pages (each start a line of its cells, a line of its splits, the relay's
// swimmers and the reason of a disqualification in italics; a heading per competition), the texts
// read once beforehand.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "bench/bare_pdf.h"
#include "bench/bench_common.h"
#include "bench/ratio_reporter.h"
#include "bench/host_meet.h"
#include "meet/wkergliste.h"
#include "meet/wkpick.h"
#include "print/VecVi.h"
// The benchmark programs are built one source each; the generator comes along here.
#include "tests/meet/meet_generator.cpp"

namespace {

bench::Fixture* gFixture = nullptr;
std::int64_t gMeet = -1;
std::vector<std::int64_t> gCompetitions;
double gPages = 0;
std::vector<bench::BareLine> gLines;

std::string clock(std::int64_t t) {
  char out[32];
  std::snprintf(out, sizeof out, "%d:%02d,%02d", static_cast<int>(t / 6000), static_cast<int>(t / 100 % 60),
                static_cast<int>(t % 100));
  return out;
}

// The texts of the list as lines, read by the engine: by competition, the starts with a time by
// it, then the others.
void readLines() {
  bench::Bare b(dbDatabaseWk().zPath);
  sqlite3_stmt* starts = b.prepare(
      "SELECT st.id, w.nr, w.name, st.endzeit, st.status, st.disqbem, sp.name, sp.vorname, sp.datum, stf.name,"
      " v.name FROM start st JOIN wettkampf w ON st.wettkampf = w.id JOIN abschnitt a ON w.abschnitt = a.id"
      " LEFT JOIN sportler sp ON st.sportler = sp.id LEFT JOIN staffel stf ON st.staffel = stf.id"
      " LEFT JOIN verein v ON v.id = COALESCE(sp.verein, stf.verein) WHERE a.veranstaltung = ?"
      " ORDER BY a.nr, w.sortpos, st.status <> 0, st.endzeit");
  sqlite3_stmt* splits = b.prepare("SELECT distanz, zeit FROM zwischenzeit WHERE start = ? ORDER BY distanz");
  sqlite3_stmt* swimmers = b.prepare(
      "SELECT sp.name, sp.vorname, sp.datum FROM staffelsportler x JOIN sportler sp ON x.sportler = sp.id"
      " WHERE x.start = ? ORDER BY x.position");
  sqlite3_bind_int64(starts, 1, gMeet);
  std::int64_t competition = -1, place = 0;
  while (sqlite3_step(starts) == SQLITE_ROW) {
    const std::int64_t id = sqlite3_column_int64(starts, 0);
    if (sqlite3_column_int64(starts, 1) != competition) {
      competition = sqlite3_column_int64(starts, 1);
      place = 0;
      gLines.push_back({bench::BareLine::Bold,
                        {"Wettkampf " + std::to_string(competition) + " - " + bench::columnText(starts, 2)}});
    }
    const bool relay = sqlite3_column_type(starts, 6) == SQLITE_NULL;
    const std::int64_t status = sqlite3_column_int64(starts, 4);
    gLines.push_back({bench::BareLine::Regular,
                      {status == 0 ? std::to_string(++place) + "." : "",
                       relay ? bench::columnText(starts, 9)
                             : bench::columnText(starts, 6) + ", " + bench::columnText(starts, 7),
                       relay ? "" : std::to_string(sqlite3_column_int64(starts, 8) / 10000),
                       bench::columnText(starts, 10),
                       status == 0 ? clock(sqlite3_column_int64(starts, 3)) : "disqualifiziert"}});
    std::string text;
    sqlite3_bind_int64(splits, 1, id);
    while (sqlite3_step(splits) == SQLITE_ROW)
      text += (text.empty() ? "" : "   ") + std::to_string(sqlite3_column_int64(splits, 0)) + "m: " +
              clock(sqlite3_column_int64(splits, 1));
    sqlite3_reset(splits);
    if (!text.empty()) gLines.push_back({bench::BareLine::Regular, {text}});
    text.clear();
    sqlite3_bind_int64(swimmers, 1, id);
    while (sqlite3_step(swimmers) == SQLITE_ROW)
      text += (text.empty() ? "" : ", ") + bench::columnText(swimmers, 0) + ", " + bench::columnText(swimmers, 1) +
              " (" + std::to_string(sqlite3_column_int64(swimmers, 2) / 10000) + ")";
    sqlite3_reset(swimmers);
    if (!text.empty()) gLines.push_back({bench::BareLine::Regular, {text}});
    if (status == -1 && !bench::columnText(starts, 5).empty())
      gLines.push_back({bench::BareLine::Italic, {bench::columnText(starts, 5)}});
  }
  for (sqlite3_stmt* st : {starts, splits, swimmers}) sqlite3_finalize(st);
}

void setUp() {
  if (gFixture) return;
  gFixture = new bench::Fixture;
  gMeet = bench::resultMeet(61, bench::sized(2000, 100), "Generiertes Meeting");
  std::vector<WKPICK_COMPETITION> rows;
  if (!wkpickQueryCompetitions(gMeet, -1, rows)) std::abort();
  for (const WKPICK_COMPETITION& c : rows) gCompetitions.push_back(c.iId);
  readLines();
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

// The PDF library alone: the same texts on as many pages.
void BM_BareLibharu(benchmark::State& state) {
  setUp();
  const std::string path = "/tmp/quv-bench-wkergliste-bare-" + std::to_string(getpid()) + ".pdf";
  const int pages = gPages > 0 ? static_cast<int>(gPages + 0.5) : 1;
  for (auto _ : state)
    if (!bench::barePdfLines(path, pages, gLines)) state.SkipWithError("PDF nicht geschrieben");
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
