// Entry confirmations: one PDF document for 100 clubs with 5,000 starts (and their rejected
// entries) built from the competition database and written; reported as time per page.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench/bare_pdf.h"
#include "bench/bench_common.h"
#include "bench/ratio_reporter.h"
#include "db/db.h"
#include "meet/wkmeldbest.h"

namespace {

// Measures how long it takes to build and write one PDF of entry confirmations for all clubs, and
// sets that against the PDF library writing a document of similar size. seed fills the competition
// database once and collects the club ids in gClubs; BM_ConfirmationPdf turns them into a document
// and leaves its average page count in gPages. BM_BareLibharu takes its number of pages from
// there, and main divides by it for the time per page, so the confirmation benchmark must run
// first.
const int kClubs = static_cast<int>(bench::sized(100, 4));
constexpr int kAthletesPerClub = 10;
constexpr int kStartsPerAthlete = 5;
constexpr int kEvents = 50;

bench::Fixture* gFixture = nullptr;
std::vector<std::int64_t> gClubs;
double gPages = 0;

// Stops the program on a failed statement, so a half-filled database is never measured.
void exec(const std::string& sql) {
  if (!dbExecute(sql, "", 1)) std::abort();
}

// Runs its inserts once per process: the ids are fixed, so a second pass would add the same rows
// and list each club twice in gClubs.
void seed() {
  if (gFixture) return;
  gFixture = new bench::Fixture;
  // The statements in exec name no database, so the competition database is selected before the
  // first of them.
  dbSelect(DB_COMPETITION);
  rt::DbConnection* db = dbConnection(dbDatabaseWk().iHandle);
  // Holds all inserts, over 5,000 at full size, in one transaction instead of committing each on
  // its own.
  rt::DbTransaction tx(*db);
  exec("INSERT INTO veranstaltung (id, name, bankinhaber, bankinstitut, bankbic, bankiban)"
       " VALUES (0, 'Benchmark', 'SV Gastgeber', 'Sparkasse', 'BIC', 'DE00 0000')");
  for (int s = 0; s < 2; ++s)
    exec("INSERT INTO abschnitt (id, veranstaltung, nr, datum) VALUES (" + std::to_string(s) + ", 0, " +
         std::to_string(s + 1) + ", 2024061" + std::to_string(s + 1) + ")");
  // Events 1 to 25 fall to session 0 and 26 to 50 to session 1; more than 50 events would refer to
  // a session that is not inserted. The names cycle through 100m, 200m and 50m.
  for (int n = 1; n <= kEvents; ++n) {
    const std::string i = std::to_string(n);
    exec("INSERT INTO wettkampf (id, abschnitt, nr, sortpos, name, anz, gens, meldegeld, distanz, schwimmart) VALUES (" + i + ", " +
         std::to_string((n - 1) / 25) + ", " + i + ", " + i + ", '" + std::to_string(50 << (n % 3)) +
         "m Freistil', 1, 2, " + std::to_string(400 + n * 10) + ", 100, 0)");
  }
  // Both counters run on across the clubs and serve as ids: club 1 has athletes 10 to 19 and
  // starts 50 to 99.
  int athlete = 0, start = 0;
  for (int c = 0; c < kClubs; ++c) {
    const std::string club = std::to_string(c);
    exec("INSERT INTO person (id, name, vorname, adresse, plz, ort, email) VALUES (" + club +
         ", 'Kontakt', 'Karla', 'Weg 1', '12345', 'Stadt', 'k@example.org')");
    exec("INSERT INTO verein (id, veranstaltung, name, kontakt, dsv) VALUES (" + club + ", 0, 'Verein " + club + "', " +
         club + ", " + club + ")");
    gClubs.push_back(c);
    for (int a = 0; a < kAthletesPerClub; ++a, ++athlete) {
      const std::string id = std::to_string(athlete);
      // Years of birth cycle from 2000 to 2014 by adding whole years to 20000101.
      exec("INSERT INTO sportler (id, name, vorname, gens, datum, dsvid, verein) VALUES (" + id + ", 'Name" + id +
           "', 'Vorname', " + std::to_string(athlete % 2) + ", " + std::to_string(20000101 + (athlete % 15) * 10000) +
           ", " + id + ", " + club + ")");
      // Steps of 11 within 50 events give an athlete five different events: athlete 3 gets 22, 33,
      // 44, 5 and 16. Entry times run from 6000 to 8999 and then repeat.
      for (int e = 0; e < kStartsPerAthlete; ++e, ++start)
        exec("INSERT INTO start (id, sportler, staffel, wettkampf, lauf, bahn, meldezeit, status) VALUES (" +
             std::to_string(start) + ", " + id + ", -1, " + std::to_string((athlete * 7 + e * 11) % kEvents + 1) +
             ", -1, -1, " + std::to_string(6000 + start % 3000) + ", 0)");
      // One rejected entry per club, for its first athlete, whose id is unique and so can serve as
      // the row's id too.
      if (a == 0)
        exec("INSERT INTO rueckweisung (id, sportler, staffel, wettkampf, meldezeit, bemerkung) VALUES (" + id + ", " +
             id + ", -1, 1, 9000, 'nach Meldeschluss')");
    }
  }
  tx.commit();
}

void BM_ConfirmationPdf(benchmark::State& state) {
  seed();
  const std::string path = "/tmp/quv-bench-wkmeldbest-" + std::to_string(getpid()) + ".pdf";
  WKMELDBEST_OPTIONS o;
  // Brings the rejected entries that seed adds into the document.
  o.bRueckweisung = true;
  std::int64_t pages = 0;
  for (auto _ : state) {
    VECVI_DOCUMENT* d = wkmeldbestCreateDocument(0, "Meldebestätigung", gClubs, o);
    if (!d || vecviOutputPdf(d, path) != 1) state.SkipWithError("PDF nicht geschrieben");
    // Adds up over all iterations; dividing by their number below gives the pages of one document.
    if (d) pages += vecviGetPageCount(d, 0);
    vecviFree(d);
  }
  std::remove(path.c_str());
  gPages = static_cast<double>(pages) / static_cast<double>(state.iterations());
  state.counters["pages"] = benchmark::Counter(gPages);
}
BENCHMARK(BM_ConfirmationPdf)->Unit(benchmark::kMillisecond)->Repetitions(bench::reps(3))->ComputeStatistics("min", benchMinimum);

// The PDF library alone writing as many pages with a line for each start of the page's club.
void BM_BareLibharu(benchmark::State& state) {
  // The process id keeps runs at the same time from writing to the same file.
  const std::string path = "/tmp/quv-bench-wkmeldbest-bare-" + std::to_string(getpid()) + ".pdf";
  // Rounds to the nearest whole page. If a filter leaves out the confirmation benchmark, gPages is
  // still 0 and a single page is written.
  const int pages = gPages > 0 ? static_cast<int>(gPages + 0.5) : 1;
  // Spreads all starts evenly and adds 10 lines a page for the text around them: 5,000 starts on
  // 100 pages would give 60 lines each.
  const int lines = kClubs * kAthletesPerClub * kStartsPerAthlete / pages + 10;
  for (auto _ : state)
    if (!bench::barePdf(path, pages, lines, {"12", "100m Freistil", "Name17, Vorname", "2005", "1:04,21", "5,00 €"}))
      state.SkipWithError("PDF nicht geschrieben");
  std::remove(path.c_str());
}
BENCHMARK(BM_BareLibharu)->Unit(benchmark::kMillisecond)->Repetitions(bench::reps(3))->ComputeStatistics("min", benchMinimum);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  // Prints the time per page twice, from the median and from the fastest repetition. Looking the
  // name up with find means a run that filtered the benchmark out prints nothing here.
  for (bool byMinimum : {false, true}) {
    const auto& m = byMinimum ? reporter.minimum : reporter.median;
    auto it = m.find("BM_ConfirmationPdf");
    if (it != m.end() && gPages > 0)
      std::printf("\nMeldebestätigung, %d Vereine, %d Starts: %.0f Seiten, %.2f ms je Seite (%s, CPU)\n", kClubs,
                  kClubs * kAthletesPerClub * kStartsPerAthlete, gPages, it->second / gPages,
                  byMinimum ? "schnellster Lauf" : "Median");
  }
  reporter.printGoal("Meldebestätigung als PDF / libharu allein, gleich viele Seiten und Zeilen", "BM_ConfirmationPdf",
                     "BM_BareLibharu", 4);
  // Stays null if only the bare benchmark ran, as that one never calls seed; deleting null does
  // nothing.
  delete gFixture;
  return reporter.exitCode();
}
