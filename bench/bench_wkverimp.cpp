// Writing a meet definition of 10 sessions, 300 competitions, 3,000 rankings and 1,000 qualifying
// times into the competition database as a new meet, against the same rows inserted by the engine
// alone with prepared statements in one transaction.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "app/sys.h"
#include "bench/bench_common.h"
#include "bench/ratio_reporter.h"
#include "db/db.h"
#include "meet/wkverimp.h"

namespace {

// One generated definition drives both benchmarks: the import hands it whole to wkverimpImport,
// while the bare run walks its lists and binds each field to a prepared statement. Both work on
// the competition database of one shared fixture, which setUp creates on first use and main
// deletes after the last run. As the rows of earlier iterations stay in that database, each
// iteration needs a meet name or an id range of its own.
constexpr int kSessions = 10;
const int kEvents = static_cast<int>(bench::sized(300, 6));
constexpr int kRankingsPerEvent = 10;
constexpr int kTimesPerEvent = 3;  // plus one on every third event: 1,000 in all

bench::Fixture* gFixture = nullptr;

WKVERIMP_DEFINITION makeDefinition() {
  WKVERIMP_DEFINITION d;
  d.Veranstaltung.zName = "Bezirksmeisterschaften";
  d.Veranstaltung.zVeranstalter = "Bezirk Nord";
  d.Veranstaltung.Verantwortlicher.zName = "Meier";
  d.Veranstaltung.Meldeadresse.zName = "Schulz";
  for (int s = 1; s <= kSessions; ++s) {
    WKVERIMP_ABSCHNITT a;
    a.iNr = s;
    a.zName = "Abschnitt " + std::to_string(s);
    // Two sessions share a day: sessions 1 and 2 fall on 20250610, sessions 9 and 10 on 20250614.
    // The sum stays within June, so plain addition on the YYYYMMDD number gives valid dates.
    a.iDatum = 20250610 + (s - 1) / 2;
    a.iBeginn = 90000;
    a.Anlage.zName = "Stadtbad";
    a.Anlage.iBahnlaenge = 1;
    a.Anlage.iErstebahn = 1;
    a.Anlage.iLetztebahn = 8;
    d.mAbschnitte.push_back(a);
  }
  for (int n = 1; n <= kEvents; ++n) {
    WKVERIMP_WETTKAMPF w;
    // Deals the events out to the sessions in turn: event 10 goes to session 10, event 11 back to
    // session 1. With only 6 events, sessions 7 to 10 stay empty.
    w.iAbschnitt = (n - 1) % kSessions + 1;
    w.iNr = n;
    w.iSortpos = n;
    w.iAnz = 1;
    w.iDistanz = 100;
    w.iSchwimmart = n % 5;
    w.iGens = n % 2;
    w.iMeldegeld = 500;
    d.mWettkaempfe.push_back(w);
    for (int r = 0; r < kRankingsPerEvent; ++r) {
      WKVERIMP_STANDARDWERTUNG s;
      s.iWettkampf = n;
      s.iSortpos = r;
      s.iTyp = 0;
      // Adding 10000 to a YYYYMMDD number moves it on by one year, so each ranking covers one
      // birth year: r = 9 gives 20090101 to 20091231, named "Jahrgang 2009".
      s.iWertmin = 20000101 + r * 10000;
      s.iWertmax = 20001231 + r * 10000;
      s.zName = "Jahrgang " + std::to_string(2000 + r);
      d.mWertungen.push_back(s);
    }
    // Event 3 gets four times (t = 0 to 3, the last being 6800), events 1 and 2 get three. For 300
    // events that is 900 + 100.
    for (int t = 0; t < kTimesPerEvent + (n % 3 == 0 ? 1 : 0); ++t) {
      WKVERIMP_PFLICHTZEIT p;
      p.iWettkampf = n;
      p.iTyp = 0;
      p.iWertmin = 20000101 + t * 10000;
      p.iWertmax = 20001231 + t * 10000;
      p.iZeit = 6500 + t * 100;
      d.mPflichtzeiten.push_back(p);
    }
  }
  return d;
}

// The library calls a benchmark function repeatedly, so the early return keeps one fixture for all
// calls.
void setUp() {
  if (gFixture) return;
  gFixture = new bench::Fixture;
  // A refused import says why on standard error.
  sysSetMessageHandlers([](const std::string&, const std::string& text,
                           std::int64_t) { std::fprintf(stderr, "%s\n", text.c_str()); },
                        [](const std::string& text, const std::string&, std::int64_t, std::int64_t,
                           std::int64_t, const std::string&, std::int64_t, const std::string&, std::int64_t,
                           const std::string&) -> std::int64_t {
                          // Success messages are dropped, otherwise each iteration could print one
                          // between the results.
                          if (text.find("erfolgreich") == std::string::npos)
                            std::fprintf(stderr, "%s\n", text.c_str());
                          return 1;
                        });
}

void BM_ImportDefinition(benchmark::State& state) {
  setUp();
  // Built before the loop, so generating the rows is not part of the measured time.
  WKVERIMP_DEFINITION d = makeDefinition();
  static int run = 0;  // across the repetitions, which call this again
  for (auto _ : state) {
    d.Veranstaltung.zName = "Bezirksmeisterschaften " + std::to_string(++run);  // a new meet each time
    if (wkverimpImport(d, 0, -1) != 1) state.SkipWithError("import failed");
  }
  // At full size 4 + 10 + 300 + 3,000 + 1,000 = 4,314; the fixed 4 stand for rows outside the four
  // lists.
  state.counters["rows"] = static_cast<double>(1 + 2 + 1 + d.mAbschnitte.size() + d.mWettkaempfe.size() +
                                               d.mWertungen.size() + d.mPflichtzeiten.size());
}

void BM_BarePreparedInserts(benchmark::State& state) {
  setUp();
  const WKVERIMP_DEFINITION d = makeDefinition();
  bench::Bare b(dbDatabaseWk().zPath);
  sqlite3_stmt* abschnitt = b.prepare(
      "INSERT INTO abschnitt (id, veranstaltung, nr, name, datum, beginn, anlage) VALUES (?, ?, ?, ?, ?, ?, "
      "?)");
  sqlite3_stmt* wettkampf = b.prepare(
      "INSERT INTO wettkampf (id, abschnitt, nr, sortpos, anz, distanz, schwimmart, gens, meldegeld)"
      " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
  // The last four columns are constants in the SQL, which leaves seven parameters to bind.
  sqlite3_stmt* wertung = b.prepare(
      "INSERT INTO standardwertung (id, wettkampf, sortpos, typ, wertmin, wertmax, name, sieger, "
      "unterdruecken,"
      " keinplatz, tabelle) VALUES (?, ?, ?, ?, ?, ?, ?, '', 0, 0, 0)");
  sqlite3_stmt* pflicht = b.prepare(
      "INSERT INTO pflichtzeit (id, wettkampf, typ, wertmin, wertmax, zeit) VALUES (?, ?, ?, ?, ?, ?)");
  // The step of 100000 must stay above the highest offset used in one iteration, 4,000 at full
  // size, or ids would collide with those of the next.
  static std::int64_t base = 10000000;  // fresh ids across the repetitions
  for (auto _ : state) {
    base += 100000;
    b.exec("BEGIN");
    for (const WKVERIMP_ABSCHNITT& a : d.mAbschnitte) {
      // A session's id is base plus its number; the events below rebuild it from iAbschnitt, so
      // their references match without a lookup.
      sqlite3_bind_int64(abschnitt, 1, base + a.iNr);
      sqlite3_bind_int64(abschnitt, 2, base);
      sqlite3_bind_int64(abschnitt, 3, a.iNr);
      sqlite3_bind_text(abschnitt, 4, a.zName.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_int64(abschnitt, 5, a.iDatum);
      sqlite3_bind_int64(abschnitt, 6, a.iBeginn);
      sqlite3_bind_int64(abschnitt, 7, base);
      bench::Bare::step(abschnitt);
    }
    for (const WKVERIMP_WETTKAMPF& w : d.mWettkaempfe) {
      sqlite3_bind_int64(wettkampf, 1, base + w.iNr);
      sqlite3_bind_int64(wettkampf, 2, base + w.iAbschnitt);
      sqlite3_bind_int64(wettkampf, 3, w.iNr);
      sqlite3_bind_int64(wettkampf, 4, w.iSortpos);
      sqlite3_bind_int64(wettkampf, 5, w.iAnz);
      sqlite3_bind_int64(wettkampf, 6, w.iDistanz);
      sqlite3_bind_int64(wettkampf, 7, w.iSchwimmart);
      sqlite3_bind_int64(wettkampf, 8, w.iGens);
      sqlite3_bind_int64(wettkampf, 9, w.iMeldegeld);
      bench::Bare::step(wettkampf);
    }
    // Runs on through both loops: at full size the rankings take base + 1 to base + 3000, the
    // qualifying times base + 3001 to base + 4000.
    std::int64_t id = base;
    for (const WKVERIMP_STANDARDWERTUNG& s : d.mWertungen) {
      sqlite3_bind_int64(wertung, 1, ++id);
      sqlite3_bind_int64(wertung, 2, base + s.iWettkampf);
      sqlite3_bind_int64(wertung, 3, s.iSortpos);
      sqlite3_bind_int64(wertung, 4, s.iTyp);
      sqlite3_bind_int64(wertung, 5, s.iWertmin);
      sqlite3_bind_int64(wertung, 6, s.iWertmax);
      sqlite3_bind_text(wertung, 7, s.zName.c_str(), -1, SQLITE_TRANSIENT);
      bench::Bare::step(wertung);
    }
    for (const WKVERIMP_PFLICHTZEIT& p : d.mPflichtzeiten) {
      sqlite3_bind_int64(pflicht, 1, ++id);
      sqlite3_bind_int64(pflicht, 2, base + p.iWettkampf);
      sqlite3_bind_int64(pflicht, 3, p.iTyp);
      sqlite3_bind_int64(pflicht, 4, p.iWertmin);
      sqlite3_bind_int64(pflicht, 5, p.iWertmax);
      sqlite3_bind_int64(pflicht, 6, p.iZeit);
      bench::Bare::step(pflicht);
    }
    b.exec("COMMIT");
  }
  // Statements belong to their connection and have to be finalized while b is still open.
  for (sqlite3_stmt* st : {abschnitt, wettkampf, wertung, pflicht}) sqlite3_finalize(st);
}

}  // namespace

BENCHMARK(BM_ImportDefinition)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(bench::reps(5))
    ->ComputeStatistics("min", benchMinimum);
BENCHMARK(BM_BarePreparedInserts)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(bench::reps(5))
    ->ComputeStatistics("min", benchMinimum);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  // The names repeat those of the registered functions, so a rename has to be made here too.
  reporter.printGoal("Definition schreiben / vorbereitete Einfügungen", "BM_ImportDefinition",
                      "BM_BarePreparedInserts", 3);
  // If a filter selected no benchmark, the pointer is still null and the delete does nothing.
  delete gFixture;
  return reporter.exitCode();
}
