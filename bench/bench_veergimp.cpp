// Result import: a LENEX result file of 5,000 athletes with 20,000 results of 4 splits each, every
// athlete in the club database. Reading into the model against the LENEX parse of the same file,
// and reading plus writing into a new meet (time per result, share of the writing).
#include <benchmark/benchmark.h>

#include <map>
#include <string>

#include "bench/bare_read.h"
#include "bench/bench_common.h"
#include "bench/ratio_reporter.h"
#include "club/veergimp.h"
#include "db/db.h"
#include "exchange/lenex/lenex.h"
#include "rt/db.h"
#include "rt/fs.h"

namespace {

// fill() and lenex() both run over these counts, so every athlete written to the file has a
// matching row in the database. With 5,000 athletes the file holds 20,000 results and 80,000
// splits.
const int kAthletes = static_cast<int>(bench::sized(5000, 50));
constexpr int kResultsEach = 4;
constexpr int kEvents = 20;
constexpr int kSplits = 4;

// The fixture is declared first because the database must be open before fill() inserts and
// fixture.dir must exist before the file is written. The database and the file only fit together
// while fill() and lenex() derive names, birth dates, genders, licence codes and the club code 100
// by the same formulas.
struct Data {
  bench::Fixture fixture;
  std::string file;

  Data() {
    fill();
    file = fixture.dir + "/ergebnis.lef";
    if (!rt::fsWriteFileAtomic(file, lenex())) std::abort();
  }

  // One club; every athlete with an open start right, every other one with an annual licence.
  static void fill() {
    rt::DbConnection& db = *dbConnection(dbDatabaseVe().iHandle);
    // One transaction around all inserts spares a commit per row; nothing is kept unless the
    // commit at the end succeeds.
    rt::DbTransaction tx(db);
    auto run = [&](const std::string& sql, const rt::DbParams& p = {}) {
      if (!rt::dbExec(db, sql, p)) std::abort();
    };
    run("INSERT INTO adresse (id, name, vorname, geburtstag, geschlecht) VALUES (0, 'SV Bench', '', 0, 0)");
    run("INSERT INTO verein (id, adresse, lsv, vid, home, kontakt) VALUES (0, 0, 3, 100, 1, -1)");
    for (int i = 0; i < kAthletes; ++i) {
      // Address 0 belongs to the club, so athlete i has address i + 1, while the sportler row
      // keeps i itself. Athlete 17 gets address 18, birthday 20020101 and gender 1, which lenex()
      // writes as 2002-01-01 and M.
      const int id = i + 1;
      run("INSERT INTO adresse (id, name, vorname, geburtstag, geschlecht) VALUES (?, ?, ?, ?, ?)",
          {id, "Name" + std::to_string(i), "Vorname" + std::to_string(i % 97), 20000101 + (i % 15) * 10000, i % 2});
      // Odd athletes keep -1 and get no lizenz row; lenex() leaves out their license attribute
      // under the same condition.
      std::int64_t licence = -1;
      if (i % 2 == 0) {
        licence = i;
        run("INSERT INTO lizenz (id, lizenztyp, adresse, stufe, code, ablauf) VALUES (?, 0, ?, '', ?, 0)",
            {i, id, std::to_string(100000 + i)});
      }
      run("INSERT INTO sportler (id, adresse, gruppe, attest, jahreslizenz, hs, ns, aktiv) VALUES (?, ?, -1, -1, ?, "
          "0, 0, 1)",
          {i, id, licence});
      run("INSERT INTO startrecht (id, sportler, verein, datumvon, datumbis) VALUES (?, ?, 0, 20200101, 0)", {i, i});
    }
    if (!tx.commit()) std::abort();
  }

  // Turns hundredths of a second into the swimtime form: 15221 gives 00:02:32.21. The hours are
  // fixed at 00, which suffices because the longest time generated is 18793, or 00:03:07.93.
  static std::string time(int hundredths) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "00:%02d:%02d.%02d", hundredths / 6000, hundredths / 100 % 60, hundredths % 100);
    return buf;
  }

  // Athlete i swims events i..i+3 (mod 20); every event ranks its results in one age group.
  static std::string lenex() {
    // The rankings are collected beforehand because the events stand before the athletes in the
    // file. The resultid formula must stay the same as in the RESULT elements below: athlete 2
    // with k = 1 has id 10 in both places. Places follow the athlete number, not the time, so
    // athletes 0 to 19 all get place 1.
    std::map<int, std::string> rankings;
    for (int i = 0; i < kAthletes; ++i)
      for (int k = 0; k < kResultsEach; ++k) {
        const int e = (i + k) % kEvents;
        rankings[e] += "<RANKING place=\"" + std::to_string(i / kEvents + 1) + "\" resultid=\"" +
                       std::to_string(i * kResultsEach + k + 1) + "\"/>";
      }
    std::string x = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<LENEX version=\"3.0\"><MEETS>"
                    "<MEET name=\"Bench-Pokal\" city=\"Berlin\" nation=\"GER\" course=\"LCM\"><SESSIONS>";
    for (int s = 0; s < 2; ++s) {
      x += "<SESSION number=\"" + std::to_string(s + 1) + "\" date=\"2025-06-0" + std::to_string(s + 1) + "\"><EVENTS>";
      // Each session takes half of the events: 0 to 9 in the first, 10 to 19 in the second. Event
      // ids start at 100, and the results below refer to them by the same offset.
      for (int e = s * kEvents / 2; e < (s + 1) * kEvents / 2; ++e)
        x += "<EVENT eventid=\"" + std::to_string(100 + e) + "\" number=\"" + std::to_string(e + 1) + "\" order=\"" +
             std::to_string(e + 1) + "\" gender=\"X\"><SWIMSTYLE distance=\"200\" relaycount=\"1\" stroke=\"" +
             (e % 2 ? "FREE" : "BREAST") + "\"/><AGEGROUPS><AGEGROUP agegroupid=\"1\" agemin=\"-1\" agemax=\"-1\"><RANKINGS>" +
             rankings[e] + "</RANKINGS></AGEGROUP></AGEGROUPS></EVENT>";
      x += "</EVENTS></SESSION>";
    }
    x += "</SESSIONS><CLUBS><CLUB name=\"SV Bench\" code=\"100\" nation=\"GER\"><ATHLETES>";
    for (int i = 0; i < kAthletes; ++i) {
      x += "<ATHLETE athleteid=\"" + std::to_string(i + 1) + "\" lastname=\"Name" + std::to_string(i) +
           "\" firstname=\"Vorname" + std::to_string(i % 97) + "\" gender=\"" + (i % 2 ? "M" : "F") +
           "\" birthdate=\"" + std::to_string(2000 + i % 15) + "-01-01\"";
      if (i % 2 == 0) x += " license=\"" + std::to_string(100000 + i) + "\"";
      x += "><RESULTS>";
      for (int k = 0; k < kResultsEach; ++k) {
        // Times vary by athlete and by result: athlete 3 with k = 2 gets 15000 + 21 + 200 = 15221.
        const int total = 15000 + (i % 500) * 7 + k * 100;
        x += "<RESULT resultid=\"" + std::to_string(i * kResultsEach + k + 1) + "\" eventid=\"" +
             std::to_string(100 + (i + k) % kEvents) + "\" swimtime=\"" + time(total) + "\"><SPLITS>";
        // Multiplying before dividing makes the last split equal the total: 15221 gives 3805,
        // 7610, 11415 and 15221.
        for (int s = 1; s <= kSplits; ++s)
          x += "<SPLIT distance=\"" + std::to_string(s * 50) + "\" swimtime=\"" + time(total * s / kSplits) + "\"/>";
        x += "</SPLITS></RESULT>";
      }
      x += "</RESULTS></ATHLETE>";
    }
    x += "</ATHLETES></CLUB></CLUBS></MEET></MEETS></LENEX>\n";
    return x;
  }

  // Empties the tables of meets and results but leaves addresses, licences, athletes and start
  // rights, which the next import needs to find its athletes again.
  static void clearMeets() {
    rt::DbConnection& db = *dbConnection(dbDatabaseVe().iHandle);
    for (const char* t : {"zwischenergebnis", "einzelergebnis", "bestzeit", "wertung", "wettkampf", "abschnitt",
                          "veranstaltung"})
      if (!rt::dbExec(db, std::string("DELETE FROM ") + t)) std::abort();
  }
};

// Built on the first call and shared by all benchmarks. Each calls it before its timing loop, so
// filling the database and writing the file are not measured.
Data& data() {
  static Data d;
  return d;
}

// The floor: expat alone over the same file.
void BM_BareExpat(benchmark::State& state) {
  Data& d = data();
  for (auto _ : state)
    if (bench::bareExpat(d.file) < 0) std::abort();
}

// The parse plus the reader: events and rankings indexed once, one or two look-ups per athlete.
void BM_Read(benchmark::State& state) {
  Data& d = data();
  std::size_t results = 0;
  for (auto _ : state) {
    // A fresh model per pass, so no results pile up from the pass before; its construction and
    // destruction are part of the measured time.
    VEERGIMP_DATA model;
    if (!veergimpReadPath(model, d.file)) std::abort();
    results = model.mErgebnis.size();
  }
  state.counters["Ergebnisse"] = static_cast<double>(results);
}

// Reading and writing into a new meet, every athlete chosen.
void BM_ReadAndWrite(benchmark::State& state) {
  Data& d = data();
  std::int64_t written = 0;
  for (auto _ : state) {
    // The meet written by the previous pass is removed with the clock stopped. Without this the
    // tables would grow from pass to pass and later passes would measure a different amount of
    // work.
    state.PauseTiming();
    Data::clearMeets();
    state.ResumeTiming();
    VEERGIMP_DATA model;
    if (!veergimpReadPath(model, d.file)) std::abort();
    std::map<std::int64_t, std::string> chosen;
    // Keyed by the result's id in the model; emplace keeps the first entry if an id occurs twice.
    for (const DBVE_STRUCT_EINZELERGEBNIS& e : model.mErgebnis) chosen.emplace(e.iID, "x");
    if (!veergimpWrite(model, -1, 0, chosen)) std::abort();
    written = 0;
    // Counts the results whose id is not negative after the write; the counter shows the last pass
    // only.
    for (const DBVE_STRUCT_EINZELERGEBNIS& e : model.mErgebnis) written += e.iID >= 0 ? 1 : 0;
  }
  state.counters["Ergebnisse"] = static_cast<double>(written);
}

}  // namespace

BENCHMARK(BM_BareExpat)->Unit(benchmark::kMillisecond)->Repetitions(bench::reps(3))->ComputeStatistics("min", benchMinimum);
BENCHMARK(BM_Read)->Unit(benchmark::kMillisecond)->Repetitions(bench::reps(3))->ComputeStatistics("min", benchMinimum);
BENCHMARK(BM_ReadAndWrite)->Unit(benchmark::kMillisecond)->Repetitions(bench::reps(3))->ComputeStatistics("min", benchMinimum);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  reporter.printGoal("Ergebnisdatei einlesen (Parser und Leser) / expat allein", "BM_Read", "BM_BareExpat", 5);
  // The keys must match the registered benchmark names. The share of the writing is the difference
  // of the two minima, so it needs both benchmarks to have run.
  const double total = reporter.minimum["BM_ReadAndWrite"], read = reporter.minimum["BM_Read"];
  const double results = kAthletes * kResultsEach;
  // Keeps a total of zero out of the division. The minima are in milliseconds, hence the factor
  // 1000: 2,000 ms for 20,000 results would be 100 µs each, and with 500 ms of reading the writing
  // would take 75 %.
  if (total > 0)
    std::printf("Einlesen und Schreiben: %.1f µs je Ergebnis (CPU, schnellster Lauf), Anteil des Schreibens %.0f %%\n",
                total * 1000.0 / results, 100.0 * (total - read) / total);
  return reporter.exitCode();
}
