// Entry file of a club with 2,000 athletes, 8,000 individual entries and 300 relay entries of four
// swimmers: building the DSV data from the club database and writing the file, against the bare
// engine reading the same rows with prepared statements and writing one line each; and the LENEX
// document built and saved (.lxf), for the share of building and writing.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "bench/bench_common.h"
#include "bench/ratio_reporter.h"
#include "club/vemeldexp.h"
#include "db/db.h"
#include "exchange/dsv.h"
#include "exchange/lenex/Data.h"
#include "exchange/lenex/lenex.h"
#include "rt/db.h"

namespace {

// The individual events are numbered 0 to 19 and the relay events follow from 20, so kEvents is
// also the offset of the first relay event in fill().
const int kAthletes = static_cast<int>(bench::sized(2000, 40));
constexpr int kEntriesEach = 4;
constexpr int kEvents = 20;
constexpr int kRelayEvents = 4;
constexpr int kRelayTeams = 75;  // each entered in the four relay events: 300 relay entries

// Members are initialised in the order they are declared, so the fixture and its directory exist
// before dir is derived from it and before fill() uses the database.
struct Data {
  bench::Fixture fixture;
  std::string dir;

  Data() : dir(fixture.dir + "/") { fill(); }

  static void fill() {
    rt::DbConnection& db = *dbConnection(dbDatabaseVe().iHandle);
    // All rows go in with one commit, which spares a commit per insert and makes them visible to
    // the separate connection that BM_BareSelectAndWrite uses.
    rt::DbTransaction tx(db);
    auto run = [&](const std::string& sql, const rt::DbParams& p = {}) {
      if (!rt::dbExec(db, sql, p)) std::abort();
    };
    run("INSERT INTO adresse (id, name, vorname, geburtstag, geschlecht) VALUES (0, 'SV Bench', '', 0, 0)");
    run("INSERT INTO verein (id, adresse, lsv, vid, home, kontakt) VALUES (0, 0, 3, 100, 1, -1)");
    run("INSERT INTO veranstaltung (id, datumvon, datumbis, name, ortname, bahnlaenge, zeitnahme) VALUES (0, "
        "20250601, 20250602, 'Bench-Meeting', 'Berlin', 25, 0)");
    run("INSERT INTO abschnitt (id, datum, nr, veranstaltung, zeit) VALUES (0, 20250601, 1, 0, 90000)");
    run("INSERT INTO abschnitt (id, datum, nr, veranstaltung, zeit) VALUES (1, 20250602, 2, 0, 90000)");
    // Events alternate between the two sections. Event 21, for example, is a relay event in
    // section 1 with number 22, stroke 1, gens 0 and four swimmers, while event 3 is an individual
    // one with gens 1 and anz 1.
    for (int e = 0; e < kEvents + kRelayEvents; ++e) {
      const bool relay = e >= kEvents;
      run("INSERT INTO wettkampf (id, abschnitt, sortpos, art, gens, laenge, meldegeld, nr, schwimmart, "
          "veranstaltung, anz) VALUES (?, ?, ?, 0, ?, 100, 500, ?, ?, 0, ?)",
          {e, e % 2, e, relay ? 0 : e % 2, e + 1, e % 5, relay ? 4 : 1});
    }
    // Individual and relay entries share the table and therefore this counter. With 2,000 athletes
    // the individual entries take ids 0 to 7999 and the relay entries 8000 to 8299.
    int meldung = 0;
    for (int i = 0; i < kAthletes; ++i) {
      const int address = i + 1;
      run("INSERT INTO adresse (id, name, vorname, geburtstag, geschlecht, nation1) VALUES (?, ?, ?, ?, ?, 'GER')",
          {address, "Name" + std::to_string(i), "Vorname" + std::to_string(i % 97), 20000101 + (i % 15) * 10000,
           i % 2});
      run("INSERT INTO lizenz (id, lizenztyp, adresse, stufe, code, ablauf) VALUES (?, 0, ?, '', ?, 0)",
          {i, address, std::to_string(100000 + i)});
      run("INSERT INTO sportler (id, adresse, gruppe, attest, jahreslizenz, hs, ns, aktiv) VALUES (?, ?, -1, -1, ?, "
          "0, 0, 1)",
          {i, address, i});
      run("INSERT INTO startrecht (id, sportler, verein, datumvon, datumbis) VALUES (?, ?, 0, 20200101, 0)", {i, i});
      // Steps of five over 20 events give each athlete four different events: athlete 18 enters
      // 18, 3, 8 and 13. A fifth entry would fall on the first event again.
      for (int k = 0; k < kEntriesEach; ++k)
        run("INSERT INTO meldung (id, sportler, wettkampf, zeittyp, zeit) VALUES (?, ?, ?, -1, ?)",
            {meldung++, i, (i + k * 5) % kEvents, 6000 + k * 100});
    }
    int swimmer = 0;
    for (int t = 0; t < kRelayTeams; ++t) {
      run("INSERT INTO staffel (id, nr, name, veranstaltung, gens, jgvon, jgbis, verein) VALUES (?, ?, ?, 0, 0, 0, "
          "0, 0)",
          {t, t + 1, "Staffel " + std::to_string(t + 1)});
      for (int r = 0; r < kRelayEvents; ++r) {
        const int id = meldung++;
        // In a relay entry the column sportler holds the id of the staffel row, not of an athlete.
        // The zeittyp tells the two kinds apart: -4 here, -1 for the individual entries above.
        run("INSERT INTO meldung (id, sportler, wettkampf, zeittyp, zeit) VALUES (?, ?, ?, -4, 30000)",
            {id, t, kEvents + r});
        // Four consecutive athletes swim for a team, shifted by one per event: team 2 has athletes
        // 9 to 12 in the first relay event and 10 to 13 in the second. The modulo keeps the ids
        // within the existing athletes when there are few of them.
        for (int leg = 1; leg <= 4; ++leg)
          run("INSERT INTO staffelschwimmer (id, sportler, meldung, position) VALUES (?, ?, ?, ?)",
              {swimmer++, (t * 4 + leg + r) % kAthletes, id, leg});
      }
    }
    if (!tx.commit()) std::abort();
  }
};

// A plain pointer rather than a static object, so main can delete the data, and the fixture with
// it, before the program returns. The first benchmark to call data() builds it.
Data* gData = nullptr;
Data& data() {
  if (!gData) gData = new Data;
  return *gData;
}

void BM_BuildDsv(benchmark::State& state) {
  // Called only so that the database is filled before the loop; otherwise the first pass would
  // include the filling.
  data();
  for (auto _ : state) {
    DSV_DATA dsv;
    if (!vemeldexpBuildDsvEntries(0, 0, dsv, 0)) std::abort();
    benchmark::DoNotOptimize(dsv.mElemente.size());
  }
}

// The writer alone on the same records.
void BM_WriteDsv(benchmark::State& state) {
  Data& d = data();
  DSV_DATA dsv;
  // Built once outside the loop, so that only the writing is timed and every pass writes the same
  // records.
  if (!vemeldexpBuildDsvEntries(0, 0, dsv, 0)) std::abort();
  const std::string path = d.dir + "w.dsv7";
  for (auto _ : state)
    if (!dsvWriteFile(dsv, path, "Vereinsmeldeliste", -1)) std::abort();
}

// Building and writing the DSV entry file.
void BM_ExportDsv(benchmark::State& state) {
  Data& d = data();
  const std::string path = d.dir + "e.dsv7";
  for (auto _ : state) {
    DSV_DATA dsv;
    if (!vemeldexpBuildDsvEntries(0, 0, dsv, 0)) std::abort();
    if (!dsvWriteFile(dsv, path, "Vereinsmeldeliste", -1)) std::abort();
  }
}

// The floor: the entries with their athletes, and the relay entries with their swimmers, read by
// prepared statements and written as one line each.
void BM_BareSelectAndWrite(benchmark::State& state) {
  Data& d = data();
  // Must come after data(), since the path is that of the database the fixture set up.
  bench::Bare b(dbDatabaseVe().zPath);
  // The condition on zeittyp is essential: without it the entry of relay team 3 would be joined to
  // athlete 3. The left join would keep an entry without a licence; here every athlete has exactly
  // one, so each entry yields one row.
  sqlite3_stmt* single = b.prepare(
      "SELECT a.name, a.vorname, a.geburtstag, a.geschlecht, l.code, w.nr, w.laenge, w.schwimmart, m.zeit"
      " FROM meldung m JOIN sportler s ON m.sportler = s.id JOIN adresse a ON s.adresse = a.id"
      " JOIN wettkampf w ON m.wettkampf = w.id LEFT JOIN lizenz l ON l.adresse = a.id"
      " WHERE m.zeittyp = -1 AND w.veranstaltung = 0 ORDER BY a.name, a.vorname");
  // Joins the entry to staffel through m.sportler and yields one row per swimmer, so 300 relay
  // entries give 1,200 lines.
  sqlite3_stmt* relay = b.prepare(
      "SELECT st.name, w.nr, m.zeit, x.position, a.name, a.vorname, a.geburtstag FROM meldung m"
      " JOIN staffel st ON m.sportler = st.id JOIN wettkampf w ON m.wettkampf = w.id"
      " JOIN staffelschwimmer x ON x.meldung = m.id JOIN sportler s ON x.sportler = s.id"
      " JOIN adresse a ON s.adresse = a.id WHERE m.zeittyp = -4 AND w.veranstaltung = 0 ORDER BY m.id, x.position");
  const std::string path = d.dir + "bare.dsv7";
  // A NULL column becomes an empty string, because passing a null pointer to %s is undefined. The
  // text stays valid only until the statement is stepped or reset, so it is printed at once.
  auto text = [](sqlite3_stmt* st, int c) {
    const unsigned char* t = sqlite3_column_text(st, c);
    return t ? reinterpret_cast<const char*>(t) : "";
  };
  for (auto _ : state) {
    // Every pass truncates and rewrites the same file. Binary mode keeps the \r\n line ends as
    // they are written here.
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) std::abort();
    std::fputs("FORMAT:Vereinsmeldeliste;7;\r\n", f);
    // Athlete 0's entry in event 0 becomes PNMELDUNG:Name0,
    // Vorname0;100000;20000101;W;1;100;0;6000; with the time left as plain hundredths.
    while (sqlite3_step(single) == SQLITE_ROW)
      std::fprintf(f, "PNMELDUNG:%s, %s;%s;%lld;%s;%lld;%lld;%lld;%lld;\r\n", text(single, 0), text(single, 1),
                   text(single, 4), static_cast<long long>(sqlite3_column_int64(single, 2)),
                   sqlite3_column_int64(single, 3) ? "M" : "W", static_cast<long long>(sqlite3_column_int64(single, 5)),
                   static_cast<long long>(sqlite3_column_int64(single, 6)),
                   static_cast<long long>(sqlite3_column_int64(single, 7)),
                   static_cast<long long>(sqlite3_column_int64(single, 8)));
    // The reset ends the read and puts the statement back to its first row for the next pass.
    sqlite3_reset(single);
    while (sqlite3_step(relay) == SQLITE_ROW)
      std::fprintf(f, "STAFFELPERSON:%s;%lld;%lld;%lld;%s, %s;%lld;\r\n", text(relay, 0),
                   static_cast<long long>(sqlite3_column_int64(relay, 1)),
                   static_cast<long long>(sqlite3_column_int64(relay, 2)),
                   static_cast<long long>(sqlite3_column_int64(relay, 3)), text(relay, 4), text(relay, 5),
                   static_cast<long long>(sqlite3_column_int64(relay, 6)));
    sqlite3_reset(relay);
    std::fputs("DATEIENDE\r\n", f);
    std::fclose(f);
  }
  sqlite3_finalize(single);
  sqlite3_finalize(relay);
}

void BM_BuildLenex(benchmark::State& state) {
  data();
  for (auto _ : state) {
    // The document belongs to this function, so each pass creates and frees its own, and both are
    // part of the measured time.
    LENEX_DOCUMENT* doc = dataCreateDocument("3.0");
    if (!vemeldexpBuildLenexEntries(0, 0, doc, 0)) std::abort();
    dataFreeDocument(doc);
  }
}

void BM_WriteLenex(benchmark::State& state) {
  Data& d = data();
  // One document serves all passes and is freed after the loop. Saving reports success as exactly
  // 1, so the check compares with 1 instead of testing for a non-zero value.
  LENEX_DOCUMENT* doc = dataCreateDocument("3.0");
  if (!vemeldexpBuildLenexEntries(0, 0, doc, 0)) std::abort();
  const std::string path = d.dir + "w.lxf";
  for (auto _ : state)
    if (lenexSaveFile(doc, path) != 1) std::abort();
  dataFreeDocument(doc);
}

}  // namespace

BENCHMARK(BM_BuildDsv)->Unit(benchmark::kMillisecond)->Repetitions(bench::reps(3))->ComputeStatistics("min", benchMinimum);
BENCHMARK(BM_WriteDsv)->Unit(benchmark::kMillisecond)->Repetitions(bench::reps(3))->ComputeStatistics("min", benchMinimum);
BENCHMARK(BM_ExportDsv)->Unit(benchmark::kMillisecond)->Repetitions(bench::reps(3))->ComputeStatistics("min", benchMinimum);
BENCHMARK(BM_BareSelectAndWrite)->Unit(benchmark::kMillisecond)->Repetitions(bench::reps(3))->ComputeStatistics("min", benchMinimum);
BENCHMARK(BM_BuildLenex)->Unit(benchmark::kMillisecond)->Repetitions(bench::reps(3))->ComputeStatistics("min", benchMinimum);
BENCHMARK(BM_WriteLenex)->Unit(benchmark::kMillisecond)->Repetitions(bench::reps(3))->ComputeStatistics("min", benchMinimum);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  // The names must match the registered benchmarks. Only the whole export is held against the bare
  // engine, as both sides of that ratio read the rows and write a file.
  reporter.printGoal("DSV7-Meldedatei zusammenstellen und schreiben / vorbereitete Abfragen und Zeilen schreiben",
                     "BM_ExportDsv", "BM_BareSelectAndWrite", 5);
  // These two ratios compare the two halves of one export with each other rather than with a
  // floor, and pass 0 as their goal.
  reporter.printGoal("DSV7: Zusammenstellen / Schreiben", "BM_BuildDsv", "BM_WriteDsv", 0);
  reporter.printGoal("LENEX .lxf: Zusammenstellen / Schreiben", "BM_BuildLenex", "BM_WriteLenex", 0);
  // All benchmarks have finished here, so nothing uses the database any more. If a filter left out
  // every benchmark the pointer is still null, and delete does nothing.
  delete gData;
  return reporter.exitCode();
}
