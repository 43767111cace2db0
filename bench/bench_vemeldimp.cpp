// Entry-file import: a LENEX entry file of 1,000 athletes with 5,000 entries, read and taken over
// into a club database of 3,000 athletes, against expat parsing the same file plus
// 5,000 plain inserts of the entries on the bare engine.
#include <benchmark/benchmark.h>

#include <set>
#include <string>

#include "app/log.h"
#include "bench/bare_read.h"
#include "bench/bench_common.h"
#include "bench/ratio_reporter.h"
#include "club/vemeldimp.h"
#include "db/db.h"
#include "exchange/lenex/lenex.h"
#include "rt/db.h"
#include "rt/fs.h"

namespace {

// Measures how long it takes to read a generated entry file and write its entries to the club
// database, compared with a bare parse plus inserts. One shared Data object builds the database
// and the matching file on first use, and the benchmarks then work on both. The two writing
// benchmarks empty the meet tables before each round with the clock stopped, so each round starts
// without old entries. main runs them and prints the ratio of the import to the bare work.
const int kClubAthletes = static_cast<int>(bench::sized(3000, 60));
// Must not exceed kClubAthletes, because the file names the club's athletes from id 0 upwards;
// both sizes keep to this (1000 of 3000, 20 of 60).
const int kFileAthletes = static_cast<int>(bench::sized(1000, 20));
constexpr int kEntriesEach = 5;
constexpr int kEvents = 10;

struct Data {
  bench::Fixture fixture;
  std::string file;
  std::set<std::int64_t> athletes;

  Data() {
    // The fixture member is built before this body runs, so the database and its directory already
    // exist here.
    fill();
    file = fixture.dir + "/meldung.lef";
    if (!rt::fsWriteFileAtomic(file, lenex())) std::abort();
    // These are the sportler ids of the athletes named in the file, which the import takes as a
    // set.
    for (int i = 0; i < kFileAthletes; ++i) athletes.insert(i);
  }

  // One club; every athlete with an open start right, every other one with an annual licence.
  static void fill() {
    rt::DbConnection& db = *dbConnection(dbDatabaseVe().iHandle);
    rt::DbTransaction tx(db);
    auto run = [&](const std::string& sql, const rt::DbParams& p = {}) {
      if (!rt::dbExec(db, sql, p)) std::abort();
    };
    run("INSERT INTO adresse (id, name, vorname, geburtstag, geschlecht) VALUES (0, 'SV Bench', '', 0, 0)");
    // The club's name and vid 100 reappear as name and code of the CLUB element in lenex().
    run("INSERT INTO verein (id, adresse, lsv, vid, home, kontakt) VALUES (0, 0, 3, 100, 1, -1)");
    for (int i = 0; i < kClubAthletes; ++i) {
      // Address 0 belongs to the club, so athlete i gets address i + 1, while his sportler and
      // lizenz ids stay i.
      const int id = i + 1;
      run("INSERT INTO adresse (id, name, vorname, geburtstag, geschlecht) VALUES (?, ?, ?, ?, ?)",
          {id, "Name" + std::to_string(i), "Vorname" + std::to_string(i % 97), 20000101 + (i % 15) * 10000, i % 2});
      // Stays -1 for odd athletes, who have no lizenz row.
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

  // Athletes 0 to 999 of the club database: the even ones carry their licence, the odd ones are
  // found by name and birth year.
  static std::string lenex() {
    std::string x = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<LENEX version=\"3.0\"><MEETS>"
                    "<MEET name=\"Bench-Meeting\" city=\"Berlin\" nation=\"GER\" course=\"SCM\"><SESSIONS>";
    for (int s = 1; s <= 2; ++s) {
      x += "<SESSION number=\"" + std::to_string(s) + "\" date=\"2025-06-0" + std::to_string(s) + "\"><EVENTS>";
      // With ten events, session 1 gets events 1 to 5 and session 2 gets 6 to 10.
      for (int e = (s - 1) * kEvents / 2 + 1; e <= s * kEvents / 2; ++e)
        x += "<EVENT eventid=\"" + std::to_string(100 + e) + "\" number=\"" + std::to_string(e) + "\" order=\"" +
             std::to_string(e) + "\" gender=\"X\"><SWIMSTYLE distance=\"100\" relaycount=\"1\" stroke=\"FREE\"/></EVENT>";
      x += "</EVENTS></SESSION>";
    }
    x += "</SESSIONS><CLUBS><CLUB name=\"SV Bench\" code=\"100\" nation=\"GER\"><ATHLETES>";
    for (int i = 0; i < kFileAthletes; ++i) {
      // Name, gender and birth date follow the same formulas as fill(): athlete 17 is Name17,
      // Vorname17, born 20020101 there and 2002-01-01 here.
      x += "<ATHLETE athleteid=\"" + std::to_string(i + 1) + "\" lastname=\"Name" + std::to_string(i) +
           "\" firstname=\"Vorname" + std::to_string(i % 97) + "\" gender=\"" + (i % 2 ? "M" : "F") +
           "\" birthdate=\"" + std::to_string(2000 + i % 15) + "-01-01\"";
      // Same code as in the lizenz row, so athlete 4 has 100004 in both places.
      if (i % 2 == 0) x += " license=\"" + std::to_string(100000 + i) + "\"";
      x += "><ENTRIES>";
      // Consecutive events, wrapping after the tenth: athlete 7 with k = 4 gets (7 + 4) % 10 + 1 =
      // 2, thus eventid 102. As kEntriesEach is below kEvents, no athlete enters an event twice.
      // The time puts k in a single digit, so k must stay below 10.
      for (int k = 0; k < kEntriesEach; ++k)
        x += "<ENTRY eventid=\"" + std::to_string(100 + (i + k) % kEvents + 1) + "\" entrytime=\"00:01:0" +
             std::to_string(k) + ".00\"/>";
      x += "</ENTRIES></ATHLETE>";
    }
    x += "</ATHLETES></CLUB></CLUBS></MEET></MEETS></LENEX>\n";
    return x;
  }

  static void clearMeets() {
    rt::DbConnection& db = *dbConnection(dbDatabaseVe().iHandle);
    for (const char* t : {"meldung", "wertung", "wettkampf", "abschnitt", "veranstaltung"})
      if (!rt::dbExec(db, std::string("DELETE FROM ") + t)) std::abort();
  }
};

Data& data() {
  static Data d;
  return d;
}

void BM_ReadAndTakeOver(benchmark::State& state) {
  // Fetched before the loop so that building the database and the file is not timed.
  Data& d = data();
  std::int64_t written = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Data::clearMeets();
    state.ResumeTiming();
    VEMELDIMP_IMPORT model;
    if (!vemeldimpReadPath(model, d.file)) std::abort();
    VEMELDIMP_RESULT result;
    if (!vemeldimpWriteEntries(model, -1, d.athletes, result)) std::abort();
    written = result.iGeschrieben;
  }
  state.counters["Meldungen"] = static_cast<double>(written);
}

// The reading alone: the document and one or two look-ups per athlete.
void BM_ReadOnly(benchmark::State& state) {
  Data& d = data();
  for (auto _ : state) {
    // A fresh model each round, so nothing read earlier is reused; its construction and
    // destruction are timed too.
    VEMELDIMP_IMPORT model;
    if (!vemeldimpReadPath(model, d.file)) std::abort();
    benchmark::DoNotOptimize(model.mStarts.data());
  }
}

// The floor: the file parsed by expat, then the 5,000 rows inserted with one prepared
// statement in one transaction.
void BM_BareReadAndInsert(benchmark::State& state) {
  Data& d = data();
  // Opened after data(), which creates the database behind this path.
  bench::Bare bare(dbDatabaseVe().zPath);
  for (auto _ : state) {
    state.PauseTiming();
    Data::clearMeets();
    state.ResumeTiming();
    if (bench::bareExpat(d.file) < 0) std::abort();
    bare.exec("BEGIN");
    // Prepared anew in each round, so one preparation counts towards the measured time.
    sqlite3_stmt* st =
        bare.prepare("INSERT INTO meldung (id, sportler, wettkampf, zeittyp, zeit) VALUES (?, ?, ?, -1, ?)");
    // Ids restart at 0 each round, which relies on clearMeets() having emptied meldung.
    int id = 0;
    for (int i = 0; i < kFileAthletes; ++i)
      for (int k = 0; k < kEntriesEach; ++k) {
        sqlite3_bind_int(st, 1, id++);
        sqlite3_bind_int(st, 2, i);
        // Event index 0 to 9, the file's eventid minus 101.
        sqlite3_bind_int(st, 3, (i + k) % kEvents);
        // Hundredths of a second: k = 4 gives 6400, the file's 00:01:04.00.
        sqlite3_bind_int(st, 4, 6000 + k * 100);
        bench::Bare::step(st);
      }
    sqlite3_finalize(st);
    // Ends the transaction before the next round's clearMeets() deletes through the program's own
    // connection.
    bare.exec("COMMIT");
  }
}

}  // namespace

BENCHMARK(BM_ReadAndTakeOver)->Unit(benchmark::kMillisecond)->Repetitions(bench::reps(3))->ComputeStatistics("min", benchMinimum);
BENCHMARK(BM_ReadOnly)->Unit(benchmark::kMillisecond)->Repetitions(bench::reps(3))->ComputeStatistics("min", benchMinimum);
BENCHMARK(BM_BareReadAndInsert)->Unit(benchmark::kMillisecond)->Repetitions(bench::reps(3))->ComputeStatistics("min", benchMinimum);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  // Needs the finished runs, and the two names must match the registered functions; 5 is the goal
  // for the ratio.
  reporter.printGoal("Meldedatei einlesen und übernehmen / expat und vorbereitete Inserts", "BM_ReadAndTakeOver",
                     "BM_BareReadAndInsert", 5);
  return reporter.exitCode();
}
