// Reading and checking a folder of entry files (25 DSV7 and 25 zipped LENEX files, 2,000 athletes
// with 8,000 entries) against a meet of 100 events, against the bare DSV reads and LENEX parses of
// the same files. Importing one club (500 athletes with 2,000 entries, 50 relay teams with an entry
// and four swimmers each) into a meet that holds 20,000 starts, against the same rows inserted by the
// engine alone with prepared statements in one transaction.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/log.h"
#include "app/sys.h"
#include "bench/bare_read.h"
#include "bench/bench_common.h"
#include "bench/ratio_reporter.h"
#include "db/db.h"
#include "exchange/dsv.h"
#include "exchange/lenex/lenex.h"
#include "meet/wkmeldimp.h"
#include "rt/db.h"
#include "rt/fs.h"
#include "swim/conv.h"

namespace {

// Even file numbers become DSV files and odd ones LENEX files, so 50 gives 25 of each and 3 still
// gives two and one, which keeps both file lists filled.
const int kFiles = static_cast<int>(bench::sized(50, 3));
constexpr int kAthletesPerFile = 40;
constexpr int kEntriesPerAthlete = 4;
constexpr int kEvents = 100;

// Created by the first benchmark that calls setUp and deleted at the end of main. A pointer that
// is set also means that the meet and the files exist.
bench::Fixture* gFixture = nullptr;
std::string gFolder;
std::vector<std::string> gDsvFiles, gLenexFiles;

// Event n (1..100): session (n - 1) / 25 + 1, female for odd numbers, male for even ones.
int eventFor(int athlete, int entry) {
  // The step of 13 between entries is larger than the shift by one below, so the four entries of
  // an athlete land in four different events. Athlete 0 gets 1, 15, 27 and 41.
  int n = (athlete * 7 + entry * 13) % kEvents + 1;
  // Moves to the next event when its gender does not fit the athlete. Athlete 0, entry 1 gives 14,
  // which is even and so male, and becomes 15. Event 100 wraps to 1, which also flips the parity,
  // so one step is enough.
  if ((n % 2 == 1) != (athlete % 2 == 0)) n = n % kEvents + 1;
  return n;
}

// Writes the meet with id 0 that the files and the imported club refer to. Sessions get the ids 0
// to 3 but the numbers 1 to 4, and their dates run from 20240611 to 20240614, as in the LENEX
// files.
void seedMeet() {
  dbSelect(DB_COMPETITION);
  dbExecute("INSERT INTO veranstaltung (id, name, maxstarts) VALUES (0, 'Benchmark', 6)", "", 1);
  for (int s = 0; s < 4; ++s)
    dbExecute("INSERT INTO abschnitt (id, veranstaltung, nr, datum) VALUES (" + std::to_string(s) + ", 0, " +
                  std::to_string(s + 1) + ", 2024061" + std::to_string(s + 1) + ")",
              "", 1);
  // The id of an event equals its number. The statements that insert starts directly rely on this,
  // because they bind an event number where the table wants the id of the wettkampf row.
  for (int n = 1; n <= kEvents; ++n) {
    const std::string i = std::to_string(n);
    // The distance is 50 shifted left by n % 3, so event 1 gets 100, event 2 gets 200 and event 3
    // gets 50. The gender is 0 for odd numbers and 1 for even ones, the same rule that eventFor
    // follows.
    dbExecute("INSERT INTO wettkampf (id, abschnitt, nr, sortpos, anz, distanz, schwimmart, gens, art) VALUES (" +
                  i + ", " + std::to_string((n - 1) / 25) + ", " + i + ", " + i + ", 1, " +
                  std::to_string(50 << (n % 3)) + ", " + std::to_string(n % 5) + ", " + (n % 2 ? "0" : "1") +
                  ", 0)",
              "", 1);
    // The birth years in the generated files run from 2000 to 2011 and the imported club uses
    // 20080000, so they all lie between these two limits.
    dbExecute("INSERT INTO standardwertung (id, wettkampf, typ, wertmin, wertmax) VALUES (" + i + ", " + i +
                  ", 0, 19000000, 20151231)",
              "", 1);
  }
}

// Builds one complete DSV file in memory: the head, the 100 events, one club with its contact,
// then athletes and entries. The lines end in CRLF, and the file number goes into the club's name
// and code only, so the files differ in nothing else.
std::string dsvText(int file) {
  std::string t =
      "FORMAT:Vereinsmeldeliste;7;\r\nERZEUGER:Bench;1.0;bench@example.org;\r\n"
      "VERANSTALTUNG:Benchmark;Musterstadt;25;AUTOMATISCH;\r\nABSCHNITT:1;11.06.2024;09:00;N;\r\n";
  for (int n = 1; n <= kEvents; ++n)
    t += "WETTKAMPF:" + std::to_string(n) + ";V;" + std::to_string((n - 1) / 25 + 1) + ";;100;F;GL;" +
         (n % 2 ? "W" : "M") + ";;;\r\n";
  // DSV clubs take their codes from 4000 up, LENEX clubs from 5000 up and the stored clubs from
  // 6000 up, so no two of them share a code.
  t += "VEREIN:Schwimmverein " + std::to_string(file) + ";" + std::to_string(4000 + file) + ";17;GER;\r\n";
  t += "ANSPRECHPARTNER:Müller, Anna;Weg 1;12345;Musterstadt;GER;;;anna@example.org;\r\n";
  // The athlete's number in the file is a + 1, and even values of a are female, as eventFor
  // expects. Birth years repeat after twelve athletes: a = 13 is male, has number 14 and was born
  // in 2001.
  for (int a = 0; a < kAthletesPerFile; ++a)
    t += "PNMELDUNG:Müller-" + std::to_string(a) + ", Jörg;;" + std::to_string(a + 1) + ";" + (a % 2 ? "M" : "W") +
         ";" + std::to_string(2000 + a % 12) + ";;;GER;;;\r\n";
  // A second loop, so that every athlete line stands before the first entry line that refers to
  // its number. The entry index is the last digit of the seconds, giving 00:01:10,50 to
  // 00:01:13,50; more than ten entries per athlete would break this format.
  for (int a = 0; a < kAthletesPerFile; ++a)
    for (int e = 0; e < kEntriesPerAthlete; ++e)
      t += "STARTPN:" + std::to_string(a + 1) + ";" + std::to_string(eventFor(a, e)) + ";00:01:1" +
           std::to_string(e) + ",50;\r\n";
  return t + "DATEIENDE\r\n";
}

// Builds the LENEX counterpart of dsvText as an element tree and saves it to path. It has the same
// number of athletes and entries and takes its events from the same eventFor, so both formats put
// equal load on the reading.
void writeLenex(int file, const std::string& path) {
  LENEX_DOCUMENT* d = dataCreateDocument("3.0");
  lenexAddConstructor(d);
  LENEX_ELEMENT* meet = dataAddMeet(d);
  dataSetAttribute(meet, "name", "Benchmark");
  dataSetAttribute(meet, "city", "Musterstadt");
  dataSetAttribute(meet, "nation", "GER");
  LENEX_ELEMENT* session = nullptr;
  for (int n = 1; n <= kEvents; ++n) {
    // Events 1, 26, 51 and 76 open a new session, and the events after them are added to it. The
    // first pass always takes this branch, so session is set before it is used.
    if ((n - 1) % 25 == 0) {
      session = dataAddSession(meet);
      dataSetAttribute(session, "number", std::to_string((n - 1) / 25 + 1));
      dataSetAttribute(session, "date", "2024-06-1" + std::to_string((n - 1) / 25 + 1));
    }
    LENEX_ELEMENT* event = dataAddEvent(session);
    // The id is deliberately not the event number: event 7 has the id 1007. Entries refer to the
    // id, so the 1000 added here and the one added for the entries below must stay the same.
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
  // A file that could not be saved would leave the benchmarks measuring a smaller folder, so the
  // program stops at once.
  if (lenexSaveFile(d, path) != 1) std::abort();
  dataFreeDocument(d);
}

// Called by every benchmark, directly or through seedImport, so each can also run alone under a
// filter. The work is done on the first call only, and before the timed loop begins.
void setUp() {
  if (gFixture) return;
  gFixture = new bench::Fixture;
  seedMeet();
  gFolder = gFixture->dir + "/meldungen/";
  rt::fsMakeDirs(gFolder);
  for (int f = 0; f < kFiles; ++f) {
    char name[32];
    // The two lists record which path has which format, so that the bare runs can read each kind
    // on its own while BM_ReadAndCheck takes the whole folder.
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

// Times the reading of the whole folder. The club list is created inside the loop, so building it,
// counting its entries and destroying it are all part of the measured time.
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
  // Checks the count of the last run: 50 files with 40 athletes and 4 entries each make 8,000. A
  // reading that dropped entries would look fast, so it is reported as an error instead of a time.
  if (entries != static_cast<std::size_t>(kFiles * kAthletesPerFile * kEntriesPerAthlete)) state.SkipWithError("Meldungen fehlen");
  state.counters["Meldungen"] = static_cast<double>(entries);
}

// One half of the comparison value: main adds this time to that of BM_BareLenexParses, because
// BM_ReadAndCheck handles both kinds of files in one run.
void BM_BareDsvReads(benchmark::State& state) {
  setUp();
  for (auto _ : state)
    for (const std::string& path : gDsvFiles) benchmark::DoNotOptimize(bench::bareLines(path));
}

void BM_BareLenexParses(benchmark::State& state) {
  setUp();
  for (auto _ : state)
    for (const std::string& path : gLenexFiles)
      if (bench::bareExpat(path) < 0) state.SkipWithError("kein XML");
}

// ---------------------------------------------------------------------------------------------
// Importing a club

// The meet of the import: 20 relay events (101..120, mixed) beside the 100 individual ones.
constexpr int kRelayEvents = 20;
// Clubs already entered: 40 clubs of 125 athletes with 4 starts each, 20,000 starts.
constexpr int kStoredClubs = 40;
constexpr int kStoredAthletes = 125;
// The imported club.
const int kImportAthletes = static_cast<int>(bench::sized(500, 20));
constexpr int kImportRelays = 50;

// Separate from gFixture, because the reading benchmarks need only setUp. They are registered
// first and so normally run before the 20,000 starts are in the meet.
bool gImportSeeded = false;

// The stored clubs, athletes and starts, written by the engine alone in one transaction.
void seedImport() {
  setUp();
  if (gImportSeeded) return;
  gImportSeeded = true;
  dbSelect(DB_COMPETITION);
  for (int n = kEvents + 1; n <= kEvents + kRelayEvents; ++n) {
    const std::string i = std::to_string(n);
    // Relay events are spread over the sessions in turn: 101 goes to session 0, 104 to session 3
    // and 105 to session 0 again.
    dbExecute("INSERT INTO wettkampf (id, abschnitt, nr, sortpos, anz, distanz, schwimmart, gens, art) VALUES (" +
                  i + ", " + std::to_string((n - kEvents - 1) % 4) + ", " + i + ", " + i + ", 4, 50, 0, 2, 0)",
              "", 1);
    dbExecute("INSERT INTO standardwertung (id, wettkampf, typ, wertmin, wertmax) VALUES (" + i + ", " + i +
                  ", 0, 0, 0)",
              "", 1);
  }
  // A second connection to the competition database file, beside the one that dbExecute uses. What
  // it writes becomes visible to the program's connection with the COMMIT.
  bench::Bare b(dbDatabaseWk().zPath);
  sqlite3_stmt* verein = b.prepare(
      "INSERT INTO verein (id, veranstaltung, name, kontakt, land, lsv, dsv) VALUES (?, 0, ?, -1, 'GER', 17, ?)");
  sqlite3_stmt* sportler = b.prepare(
      "INSERT INTO sportler (id, name, vorname, gens, datum, dsvid, verein, nation1, nation2, nation3)"
      " VALUES (?, ?, 'Eva', ?, 20050000, 0, ?, 'GER', '', '')");
  sqlite3_stmt* start = b.prepare(
      "INSERT INTO start (id, wettkampf, sportler, staffel, lauf, bahn, meldezeit, endzeit, einlauf, lenpunkte,"
      " status, disqbem, disqzeit) VALUES (?, ?, ?, -1, -1, -1, 7000, -1, 0, -1, 0, '', -1)");
  // Without this, each of the 25,040 inserts would be a transaction of its own, and the
  // preparation would take far longer.
  b.exec("BEGIN");
  // Both ids run on across all clubs, while the loop variable a starts again at 0 in each. Athlete
  // 0 of club 1 therefore has the id 125.
  std::int64_t athlete = 0, entry = 0;
  for (int c = 0; c < kStoredClubs; ++c) {
    sqlite3_bind_int64(verein, 1, c);
    const std::string name = "Gemeldeter Verein " + std::to_string(c);
    sqlite3_bind_text(verein, 2, name.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int64(verein, 3, 6000 + c);
    bench::Bare::step(verein);
    for (int a = 0; a < kStoredAthletes; ++a, ++athlete) {
      sqlite3_bind_int64(sportler, 1, athlete);
      const std::string surname = "Schwimmer-" + std::to_string(athlete);
      sqlite3_bind_text(sportler, 2, surname.c_str(), -1, SQLITE_TRANSIENT);
      // The gender must come from a, the same number that eventFor gets below. With the running
      // id, athlete 0 of club 1 would be male (125 is odd) but entered in female events.
      sqlite3_bind_int64(sportler, 3, a % 2);
      sqlite3_bind_int64(sportler, 4, c);
      bench::Bare::step(sportler);
      for (int e = 0; e < kEntriesPerAthlete; ++e) {
        sqlite3_bind_int64(start, 1, entry++);
        sqlite3_bind_int64(start, 2, eventFor(a, e));
        sqlite3_bind_int64(start, 3, athlete);
        bench::Bare::step(start);
      }
    }
  }
  b.exec("COMMIT");
  // SQLite does not fully close a connection while it still has prepared statements, so they are
  // finalized before b goes out of scope.
  for (sqlite3_stmt* st : {verein, sportler, start}) sqlite3_finalize(st);
}

// The club as the reading leaves it: every entry valid, relay teams of a DSV file without gender.
WKMELDIMP_VEREIN importClub() {
  WKMELDIMP_VEREIN club;
  club.zName = "Importverein";
  club.zNation = "GER";
  club.iLsv = 17;
  club.zVawName = "Müller";
  club.zVawVorname = "Anna";
  for (int a = 0; a < kImportAthletes; ++a) {
    // The reference is valid only until the next emplace_back on the same vector, which may move
    // the elements. It is used within this pass only.
    WKMELDIMP_SPORTLER& s = club.mSportler.emplace_back();
    // Numbers start at 1. The relay positions below name their swimmers by this number, and the
    // bare inserts turn it back into a row id.
    s.iPersId = a + 1;
    s.zName = "Importiert-" + std::to_string(a);
    s.zVorname = "Jörg";
    s.iGens = a % 2 ? 1 : 0;  // eventFor gives odd (female) events to even athletes
    s.iDatum = 20080000;
    s.zNation1 = "GER";
    for (int e = 0; e < kEntriesPerAthlete; ++e) {
      WKMELDIMP_START& st = s.mStarts.emplace_back();
      st.iWkNr = eventFor(a, e);
      st.iZeit = 7000 + e;
    }
  }
  for (int r = 0; r < kImportRelays; ++r) {
    WKMELDIMP_STAFFEL& t = club.mStaffeln.emplace_back();
    t.iStafId = r + 1;
    t.zName = "Importverein";
    t.iNr = r + 1;
    t.iGens = CONV_GENDER_UNKNOWN;
    WKMELDIMP_START& st = t.mStarts.emplace_back();
    // Fifty teams over 20 events: 101 to 110 get three teams each and 111 to 120 get two.
    st.iWkNr = kEvents + 1 + r % kRelayEvents;
    st.iZeit = 15000;
    // Takes the next four athletes for each team: team 0 gets 1 to 4 and team 49 gets 197 to 200.
    // With only 20 athletes the remainder starts over, so team 5 swims with 1 to 4 again.
    // Positions count from 1.
    for (int p = 0; p < 4; ++p) st.mPositionen.push_back({(r * 4 + p) % kImportAthletes + 1, p + 1});
  }
  return club;
}

// A query that fails or returns no row counts as 0, which then makes the row check of the caller
// fail. The table name goes into the statement unquoted, so pass fixed names only.
std::size_t countRows(const char* table) {
  dbSelect(DB_COMPETITION);
  std::size_t n = 0;
  if (dbExecute(std::string("SELECT COUNT(*) FROM ") + table) && dbNextRow()) n = static_cast<std::size_t>(dbGetLong(0));
  dbFinishQuery();
  return n;
}

// Removes what one import wrote, so that every run meets the same meet.
void removeClub(const std::string& name) {
  dbSelect(DB_COMPETITION);
  const std::string club = "(SELECT id FROM verein WHERE name = " + rt::dbQuote(name) + ")";
  const std::string athletes = "(SELECT id FROM sportler WHERE verein IN " + club + ")";
  const std::string teams = "(SELECT id FROM staffel WHERE verein IN " + club + ")";
  // The order matters, because each statement finds its rows through tables that are emptied
  // later. Line-up places are found through the starts and teams, and the contact person through
  // the club's kontakt, so the club itself goes last.
  for (const std::string& sql :
       {"DELETE FROM staffelsportler WHERE start IN (SELECT id FROM start WHERE staffel IN " + teams + ")",
        "DELETE FROM start WHERE sportler IN " + athletes + " OR staffel IN " + teams,
        "DELETE FROM rueckweisung WHERE sportler IN " + athletes + " OR staffel IN " + teams,
        "DELETE FROM staffel WHERE verein IN " + club, "DELETE FROM sportler WHERE verein IN " + club,
        "DELETE FROM person WHERE id IN (SELECT kontakt FROM verein WHERE name = " + rt::dbQuote(name) + ")",
        "DELETE FROM verein WHERE name = " + rt::dbQuote(name)})
    dbExecute(sql, "", 1);
}

// Times only the import. Copying the club, counting the rows and removing them again happen while
// the clock is paused, and the removal lets each run start from the same 20,000 stored starts.
void BM_ImportClub(benchmark::State& state) {
  seedImport();
  const WKMELDIMP_VEREIN model = importClub();
  std::size_t rows = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // A successful import takes the club out of the list, which the check below relies on, so each
    // run needs its own copy of the model.
    WKMELDIMP_VEREINE clubs = {model};
    state.ResumeTiming();
    if (wkmeldimpImportClub(clubs, 0, 0, {}) != 1 || !clubs.empty()) state.SkipWithError("nicht importiert");
    state.PauseTiming();
    // Must be counted before removeClub. Only the last run's value is compared after the loop,
    // where the full size gives 20,000 + 2,050 + 200 = 22,250.
    rows = countRows("start") + countRows("staffelsportler");
    removeClub(model.zName);
    state.ResumeTiming();
  }
  // 20,000 stored starts, 2,050 new starts and 200 line-up places.
  if (rows != static_cast<std::size_t>(kStoredClubs * kStoredAthletes * kEntriesPerAthlete +
                                       kImportAthletes * kEntriesPerAthlete + kImportRelays + 4 * kImportRelays))
    state.SkipWithError("Zeilen fehlen");
  // The rows one import writes: 2 for the club and its contact person, 500 athletes, 2,000 starts,
  // 100 for the teams and their starts, and 200 line-up places, together 2,802.
  state.counters["Zeilen"] = static_cast<double>(2 + kImportAthletes + kImportAthletes * kEntriesPerAthlete +
                                                 2 * kImportRelays + 4 * kImportRelays);
}

// Writes the rows of the same model without any checks or lookups, which makes it the lower bound
// that BM_ImportClub is measured against. Each run is one transaction, and the statements are
// prepared once, outside the timed loop.
void BM_BareImportInserts(benchmark::State& state) {
  seedImport();
  const WKMELDIMP_VEREIN model = importClub();
  bench::Bare b(dbDatabaseWk().zPath);
  sqlite3_stmt* person = b.prepare(
      "INSERT INTO person (id, name, vorname, adresse, plz, ort, telefon, telefax, email)"
      " VALUES (?, ?, ?, '', '', '', '', '', '')");
  sqlite3_stmt* verein = b.prepare(
      "INSERT INTO verein (id, veranstaltung, name, kontakt, land, lsv, dsv) VALUES (?, 0, ?, ?, ?, ?, ?)");
  sqlite3_stmt* sportler = b.prepare(
      "INSERT INTO sportler (id, name, vorname, gens, datum, dsvid, verein, nation1, nation2, nation3)"
      " VALUES (?, ?, ?, ?, ?, ?, ?, ?, '', '')");
  sqlite3_stmt* start = b.prepare(
      "INSERT INTO start (id, wettkampf, sportler, staffel, lauf, bahn, meldezeit, endzeit, einlauf, lenpunkte,"
      " status, disqbem, disqzeit) VALUES (?, ?, ?, ?, -1, -1, ?, -1, 0, -1, 0, '', -1)");
  // The gender is fixed at 2, the value of the mixed relay events, since the model leaves it
  // unknown for its teams.
  sqlite3_stmt* staffel = b.prepare(
      "INSERT INTO staffel (id, verein, nr, name, gens, typ, wertmin, wertmax) VALUES (?, ?, ?, ?, 2, 0, 0, 0)");
  sqlite3_stmt* place =
      b.prepare("INSERT INTO staffelsportler (id, sportler, start, position) VALUES (?, ?, ?, ?)");
  const std::int64_t base = 10000000;  // ids clear of the program's
  for (auto _ : state) {
    b.exec("BEGIN");
    sqlite3_bind_int64(person, 1, base);
    sqlite3_bind_text(person, 2, model.zVawName.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(person, 3, model.zVawVorname.c_str(), -1, SQLITE_TRANSIENT);
    bench::Bare::step(person);
    sqlite3_bind_int64(verein, 1, base);
    sqlite3_bind_text(verein, 2, model.zName.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int64(verein, 3, base);
    sqlite3_bind_text(verein, 4, model.zNation.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int64(verein, 5, model.iLsv);
    sqlite3_bind_int64(verein, 6, model.iKennzahl);
    bench::Bare::step(verein);
    // Runs on through the relay starts further down, as both kinds share one table: athletes take
    // 10,000,000 to 10,001,999 and the teams the 50 ids after that.
    std::int64_t startId = base;
    for (std::size_t a = 0; a < model.mSportler.size(); ++a) {
      const WKMELDIMP_SPORTLER& s = model.mSportler[a];
      const std::int64_t id = base + static_cast<std::int64_t>(a);
      sqlite3_bind_int64(sportler, 1, id);
      sqlite3_bind_text(sportler, 2, s.zName.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(sportler, 3, s.zVorname.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_int64(sportler, 4, s.iGens);
      sqlite3_bind_int64(sportler, 5, s.iDatum);
      sqlite3_bind_int64(sportler, 6, s.iDsvId);
      sqlite3_bind_int64(sportler, 7, base);
      sqlite3_bind_text(sportler, 8, s.zNation1.c_str(), -1, SQLITE_TRANSIENT);
      bench::Bare::step(sportler);
      for (const WKMELDIMP_START& e : s.mStarts) {
        sqlite3_bind_int64(start, 1, startId++);
        sqlite3_bind_int64(start, 2, e.iWkNr);
        sqlite3_bind_int64(start, 3, id);
        // A start belongs to either an athlete or a team, and -1 stands in the column that does
        // not apply. The same statement serves both, so each loop has to bind both columns;
        // bindings stay in place from one step to the next.
        sqlite3_bind_int64(start, 4, -1);
        sqlite3_bind_int64(start, 5, e.iZeit);
        bench::Bare::step(start);
      }
    }
    std::int64_t placeId = base;
    for (std::size_t r = 0; r < model.mStaffeln.size(); ++r) {
      const WKMELDIMP_STAFFEL& t = model.mStaffeln[r];
      const std::int64_t id = base + static_cast<std::int64_t>(r);
      sqlite3_bind_int64(staffel, 1, id);
      sqlite3_bind_int64(staffel, 2, base);
      sqlite3_bind_int64(staffel, 3, t.iNr);
      sqlite3_bind_text(staffel, 4, t.zName.c_str(), -1, SQLITE_TRANSIENT);
      bench::Bare::step(staffel);
      for (const WKMELDIMP_START& e : t.mStarts) {
        // Kept in its own variable, because startId has already moved on when the four places
        // below need the id of this start.
        const std::int64_t relayStart = startId++;
        sqlite3_bind_int64(start, 1, relayStart);
        sqlite3_bind_int64(start, 2, e.iWkNr);
        sqlite3_bind_int64(start, 3, -1);
        sqlite3_bind_int64(start, 4, id);
        sqlite3_bind_int64(start, 5, e.iZeit);
        bench::Bare::step(start);
        for (const WKMELDIMP_STAFFELPOSITION& p : e.mPositionen) {
          sqlite3_bind_int64(place, 1, placeId++);
          // Turns the athlete's number in the model into the row id given above: number 1 is index
          // 0 and so has the id 10,000,000. This holds only while iPersId equals the index plus 1.
          sqlite3_bind_int64(place, 2, base + p.iPersId - 1);
          sqlite3_bind_int64(place, 3, relayStart);
          sqlite3_bind_int64(place, 4, p.iPosition);
          bench::Bare::step(place);
        }
      }
    }
    b.exec("COMMIT");
    state.PauseTiming();
    // Every id written in this run is at least base and the stored rows lie far below it, so
    // exactly this run's rows go. The next run inserts the same ids again.
    for (const char* table : {"person", "verein", "sportler", "start", "staffel", "staffelsportler"})
      b.exec(std::string("DELETE FROM ") + table + " WHERE id >= " + std::to_string(base));
    state.ResumeTiming();
  }
  for (sqlite3_stmt* st : {person, verein, sportler, start, staffel, place}) sqlite3_finalize(st);
}

}  // namespace

BENCHMARK(BM_ReadAndCheck)->Unit(benchmark::kMillisecond)->Repetitions(bench::reps(5))->ComputeStatistics("min", benchMinimum);
BENCHMARK(BM_BareDsvReads)->Unit(benchmark::kMillisecond)->Repetitions(bench::reps(5))->ComputeStatistics("min", benchMinimum);
BENCHMARK(BM_BareLenexParses)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(bench::reps(5))
    ->ComputeStatistics("min", benchMinimum);
BENCHMARK(BM_ImportClub)->Unit(benchmark::kMillisecond)->Repetitions(bench::reps(5))->ComputeStatistics("min", benchMinimum);
BENCHMARK(BM_BareImportInserts)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(bench::reps(5))
    ->ComputeStatistics("min", benchMinimum);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  // The goal is printed twice, by medians and by fastest runs. It is worked out here because the
  // value to compare with is the sum of two benchmarks, while printGoal takes one name for each
  // side.
  for (bool byMinimum : {false, true}) {
    const auto& m = byMinimum ? reporter.minimum : reporter.median;
    // Gives -1 for a benchmark that did not run, for example because of a filter on the command
    // line.
    auto at = [&](const char* name) {
      auto it = m.find(name);
      return it == m.end() ? -1.0 : it->second;
    };
    const double all = at("BM_ReadAndCheck"), bare = at("BM_BareDsvReads") + at("BM_BareLenexParses");
    const double r = bare > 0 ? all / bare : -1.0;
    // The test r >= 0 keeps a missing BM_ReadAndCheck, whose -1 makes the ratio negative, from
    // counting as below 8. With times of 40 against 2 + 4 the ratio is 6.67 and the goal is met.
    std::printf("\nEinlesen und Prüfen / Zeilen teilen (DSV) + expat (LENEX) (%s, CPU): ratio %.2f goal <= 8.00 %s\n",
                byMinimum ? "schnellste Läufe" : "Mediane", r, r >= 0 && r <= 8 ? "erreicht" : "VERFEHLT");
  }
  reporter.printGoal("Verein importieren / vorbereitete Einfügungen", "BM_ImportClub", "BM_BareImportInserts", 3);
  delete gFixture;
  return reporter.exitCode();
}
