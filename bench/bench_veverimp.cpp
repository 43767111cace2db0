// Taking a meet definition of 6 sessions, 150 events, 600 rankings and 300 qualifying times over
// into the club database as a new meet, against the same rows inserted by the engine alone with
// prepared statements in one transaction.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "app/sys.h"
#include "bench/bench_common.h"
#include "bench/ratio_reporter.h"
#include "club/veverimp.h"
#include "db/db.h"

namespace {

// Stores the same generated meet definition in two ways, times both and reports how the first
// compares with the second. makeDefinition builds the rows in memory; BM_TakeOverDefinition hands
// them to veverimpWriteDefinition, while BM_BarePreparedInserts binds them to SQLite statements of
// its own on the file at dbDatabaseVe().zPath. Both call setUp first, because the fixture has to
// stand before either touches the database. That fixture is shared and lives until main deletes
// it, and neither benchmark removes its meets, so row ids must stay fresh over the whole run.
constexpr int kSessions = 6;
const int kEvents = static_cast<int>(bench::sized(150, 6));
constexpr int kRankingsPerEvent = 4;
constexpr int kTimesPerEvent = 2;

bench::Fixture* gFixture = nullptr;

// Derives every row from loop counters, with nothing random, so both benchmarks store equal data.
VEVERIMP_DEFINITION makeDefinition() {
  VEVERIMP_DEFINITION d;
  d.zName = "Bezirksmeisterschaften";
  d.zOrtname = "Kiel";
  d.zMeldeName = "Schulz";
  d.zMeldeVorname = "Eva";
  d.iDatumVon = 20250610;
  d.iDatumBis = 20250612;
  d.iAnzAbschnitt = kSessions;
  // Two sessions a day: 1 and 2 fall on 20250610, 3 and 4 on 20250611, 5 and 6 on 20250612, which
  // is iDatumBis. More sessions would need a later iDatumBis, and the plain addition holds only
  // within one month.
  for (int s = 1; s <= kSessions; ++s) d.mAbschnitt.push_back({20250610 + (s - 1) / 2, 0, 0, 90000, 0, s});
  for (int n = 1; n <= kEvents; ++n) {
    // Events are dealt out to the sessions in turn: event 6 goes to session 6, event 7 back to
    // session 1. With 150 events each session gets 25.
    d.mWettkampf.push_back({(n - 1) % kSessions + 1, n, n % 5, 1, 0, n % 2, 100, 500, n, 0});
    // Bounds are a year times 10000, the yyyymmdd form with month and day zero: the fourth ranking
    // runs from 20030000 to 20040000.
    for (int r = 0; r < kRankingsPerEvent; ++r) d.mWertung.push_back({n, r + 1, 0, (2000 + r) * 10000, (2001 + r) * 10000});
    for (int t = 0; t < kTimesPerEvent; ++t) d.mPflichtzeit.push_back({n, 0, (2000 + t) * 10000, (2001 + t) * 10000, 6500 + t * 100});
  }
  return d;
}

// Only the first call does the work; later benchmarks and repetitions find gFixture set and reuse
// the same database.
void setUp() {
  if (gFixture) return;
  gFixture = new bench::Fixture;
  // A refused take-over says why on standard error.
  sysSetMessageHandlers([](const std::string&, const std::string& text,
                           std::int64_t) { std::fprintf(stderr, "%s\n", text.c_str()); },
                        [](const std::string& text, const std::string&, std::int64_t, std::int64_t,
                           std::int64_t, const std::string&, std::int64_t, const std::string&, std::int64_t,
                           const std::string&) -> std::int64_t {
                          // Reports of success are dropped, otherwise each iteration could print a
                          // line amid the results.
                          if (text.find("erfolgreich") == std::string::npos)
                            std::fprintf(stderr, "%s\n", text.c_str());
                          // Answers at once with 1, so no message waits for a user during the
                          // timed loop.
                          return 1;
                        });
}

void BM_TakeOverDefinition(benchmark::State& state) {
  setUp();
  VEVERIMP_DEFINITION d = makeDefinition();
  static int run = 0;  // across the repetitions, which call this again
  for (auto _ : state) {
    d.zName = "Bezirksmeisterschaften " + std::to_string(++run);  // a new meet each time
    if (veverimpWriteDefinition(d, -1, 0) != 1) state.SkipWithError("take-over failed");
  }
  // With 150 events this gives 2 + 6 + 150 + 600 + 300 = 1058.
  state.counters["rows"] =
      static_cast<double>(2 + d.mAbschnitt.size() + d.mWettkampf.size() + d.mWertung.size() + d.mPflichtzeit.size());
}

void BM_BarePreparedInserts(benchmark::State& state) {
  setUp();
  const VEVERIMP_DEFINITION d = makeDefinition();
  bench::Bare b(dbDatabaseVe().zPath);
  sqlite3_stmt* veranstaltung = b.prepare(
      "INSERT INTO veranstaltung (id, name, ortname, datumvon, datumbis, anzabschnitt, kontakt, status)"
      " VALUES (?, ?, ?, ?, ?, ?, ?, 0)");
  sqlite3_stmt* abschnitt =
      b.prepare("INSERT INTO abschnitt (id, veranstaltung, nr, datum, zeit, relativ) VALUES (?, ?, ?, ?, ?, ?)");
  sqlite3_stmt* wettkampf = b.prepare(
      "INSERT INTO wettkampf (id, veranstaltung, abschnitt, nr, sortpos, anz, gens, laenge, schwimmart, meldegeld)"
      " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
  sqlite3_stmt* wertung =
      b.prepare("INSERT INTO wertung (id, wettkampf, sortpos, typ, jgvon, jgbis) VALUES (?, ?, ?, ?, ?, ?)");
  sqlite3_stmt* pflicht = b.prepare(
      "INSERT INTO pflichtzeit (id, wettkampf, typ, wertmin, wertmax, zeit) VALUES (?, ?, ?, ?, ?, ?)");
  static std::int64_t base = 10000000;  // fresh ids across the repetitions
  for (auto _ : state) {
    // Each iteration owns a block of 100000 ids: the meet takes base itself, sessions base +
    // number, events base + 1000 + number, rankings and qualifying times base + 10001 onwards. The
    // full size ends at base + 10900, well before the next block; larger sizes must keep these
    // ranges apart or the inserts collide.
    base += 100000;
    // One transaction for the whole meet; without it SQLite would commit after every single
    // insert, and the floor would measure commits instead of inserts.
    b.exec("BEGIN");
    sqlite3_bind_int64(veranstaltung, 1, base);
    // SQLITE_TRANSIENT makes SQLite take its own copy of the text.
    sqlite3_bind_text(veranstaltung, 2, d.zName.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(veranstaltung, 3, d.zOrtname.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int64(veranstaltung, 4, d.iDatumVon);
    sqlite3_bind_int64(veranstaltung, 5, d.iDatumBis);
    sqlite3_bind_int64(veranstaltung, 6, d.iAnzAbschnitt);
    sqlite3_bind_int64(veranstaltung, 7, -1);
    bench::Bare::step(veranstaltung);
    std::int64_t id = base;
    for (const VEVERIMP_ABSCHNITT& a : d.mAbschnitt) {
      sqlite3_bind_int64(abschnitt, 1, base + a.iNr);
      sqlite3_bind_int64(abschnitt, 2, base);
      sqlite3_bind_int64(abschnitt, 3, a.iNr);
      sqlite3_bind_int64(abschnitt, 4, a.iDatum);
      sqlite3_bind_int64(abschnitt, 5, a.iBeginn);
      sqlite3_bind_int64(abschnitt, 6, a.iRelativ);
      bench::Bare::step(abschnitt);
    }
    id = base + 1000;
    for (const VEVERIMP_WETTKAMPF& w : d.mWettkampf) {
      sqlite3_bind_int64(wettkampf, 1, base + 1000 + w.iWkNr);
      sqlite3_bind_int64(wettkampf, 2, base);
      // Rebuilds the id the session loop gave out, so no lookup is needed; the session row is
      // already there.
      sqlite3_bind_int64(wettkampf, 3, base + w.iAbsNr);
      sqlite3_bind_int64(wettkampf, 4, w.iWkNr);
      sqlite3_bind_int64(wettkampf, 5, w.iSortPos);
      sqlite3_bind_int64(wettkampf, 6, w.iAnz);
      sqlite3_bind_int64(wettkampf, 7, w.iGens);
      sqlite3_bind_int64(wettkampf, 8, w.iLaenge);
      sqlite3_bind_int64(wettkampf, 9, w.iSchwimmart);
      sqlite3_bind_int64(wettkampf, 10, w.iMeldegeld);
      bench::Bare::step(wettkampf);
    }
    // Rankings carry no number of their own that is unique in the meet, so a running counter
    // supplies their ids, the first being base + 10001.
    id = base + 10000;
    for (const VEVERIMP_WERTUNG& g : d.mWertung) {
      sqlite3_bind_int64(wertung, 1, ++id);
      sqlite3_bind_int64(wertung, 2, base + 1000 + g.iWkNr);
      sqlite3_bind_int64(wertung, 3, g.iSortPos);
      sqlite3_bind_int64(wertung, 4, g.iTyp);
      sqlite3_bind_int64(wertung, 5, g.iVon);
      sqlite3_bind_int64(wertung, 6, g.iBis);
      bench::Bare::step(wertung);
    }
    // The counter runs on from the rankings: after 600 of them the first qualifying time gets base
    // + 10601.
    for (const VEVERIMP_PFLICHTZEIT& p : d.mPflichtzeit) {
      sqlite3_bind_int64(pflicht, 1, ++id);
      sqlite3_bind_int64(pflicht, 2, base + 1000 + p.iWkNr);
      sqlite3_bind_int64(pflicht, 3, p.iTyp);
      sqlite3_bind_int64(pflicht, 4, p.iWertMin);
      sqlite3_bind_int64(pflicht, 5, p.iWertMax);
      sqlite3_bind_int64(pflicht, 6, p.iZeit);
      bench::Bare::step(pflicht);
    }
    // Committing inside the loop puts the cost of writing the meet to the file into the measured
    // time.
    b.exec("COMMIT");
  }
  // SQLite does not fully close a connection while statements on it are open, so they go before b
  // leaves scope.
  for (sqlite3_stmt* st : {veranstaltung, abschnitt, wettkampf, wertung, pflicht}) sqlite3_finalize(st);
}

}  // namespace

// Every repetition calls the benchmark function anew, which is why its run counter is static.
BENCHMARK(BM_TakeOverDefinition)->Unit(benchmark::kMillisecond)->Repetitions(bench::reps(5))->ComputeStatistics("min", benchMinimum);
BENCHMARK(BM_BarePreparedInserts)->Unit(benchmark::kMillisecond)->Repetitions(bench::reps(5))->ComputeStatistics("min", benchMinimum);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  // The ratio is taken from results the reporter gathered during the run, so this has to follow
  // RunSpecifiedBenchmarks.
  reporter.printGoal("Definition übernehmen / vorbereitete Einfügungen", "BM_TakeOverDefinition",
                      "BM_BarePreparedInserts", 3);
  delete gFixture;
  return reporter.exitCode();
}
