// The person list of 5,000 persons with every role box ticked, against one plain SELECT of the same
// address rows; the list alone and the page's list with its 5,000 rows and the person chooser.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/main.h"
#include "bench/bench_common.h"
#include "bench/ratio_reporter.h"
#include "app/prefs.h"
#include "app/res.h"
#include "app/sys.h"
#include "club/veperson.h"
#include "club/veperson_page.h"
#include "db/db.h"
#include "rt/gui/gui.h"
#include "ui/uiContainer.h"
#include "ui/uiEvent.h"
#include "ui/uiWindow.h"

namespace {

const int kPersons = static_cast<int>(bench::sized(5000, 100));

struct Fixture {
  std::string dir;
  Fixture() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "quv-bench-XXXXXX").string();
    dir = mkdtemp(tmpl.data());
    setenv("QUV_DATA_DIR", (dir + "/").c_str(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    if (!rt::guiInit()) std::abort();
    if (!mainRegister()) std::abort();
    sysSetMessageHandlers([](const std::string&, const std::string&, std::int64_t) {},
                          [](const std::string&, const std::string&, std::int64_t, std::int64_t, std::int64_t,
                             const std::string&, std::int64_t, const std::string&, std::int64_t,
                             const std::string&) -> std::int64_t { return 1; });
    resInit();
    dbReset();
    dbRegister();
    if (!dbInit()) std::abort();
    fill();
  }
  // The main window with the persons page on top.
  void openPage() {
    if (pageOpen) return;
    for (const char* m : {"dlg", "veperson"}) sysAddModule(m);
    prefsDefine();
    prefsValidate();
    if (!uiWindowMainOpen()) std::abort();
    rt::guiWindowHide(kUiWinMain, false);
    rt::guiWindowResize(kUiWinMain, -1, -1, 1200, 800);
    uiContainerShow(sysLookup("#CON_VEPERSON"), 0, -1);
    constexpr std::int64_t kDone = kUiEventFirstCustom + 4711;
    uiEventPost(kDone, kUiWinMain, 0);
    for (;;) {
      UI_EVENT* e = uiEventWait();
      const bool done = e->ev == kDone;
      if (!done) uiEventDispatch(e);
      uiEventFree(e);
      if (done) break;
    }
    pageOpen = true;
  }
  bool pageOpen = false;
  ~Fixture() {
    if (pageOpen) uiWindowReset();
    dbFree();
    dbReset();
    std::filesystem::remove_all(dir);
  }

  // Every person an athlete; every fifth a coach, every tenth an official, every third a member;
  // two clubs, four groups; names in no particular order.
  static void fill() {
    rt::DbConnection& db = *dbConnection(dbDatabaseVe().iHandle);
    rt::DbTransaction tx(db);
    auto run = [&](const std::string& sql, const rt::DbParams& p = {}) {
      if (!rt::dbExec(db, sql, p)) std::abort();
    };
    for (int c = 0; c < 2; ++c) {
      run("INSERT INTO adresse (id, name, vorname, geburtstag, geschlecht) VALUES (?, 'Verein', '', 0, 0)", {c});
      run("INSERT INTO verein (id, adresse, home, kontakt) VALUES (?, ?, ?, -1)", {c, c, c == 0 ? 1 : 0});
    }
    for (int i = 0; i < kPersons; ++i) {
      const int id = i + 2;
      run("INSERT INTO adresse (id, name, vorname, geburtstag, geschlecht, plz, ort, strassenr, tel, email) "
          "VALUES (?, ?, ?, ?, ?, '10115', 'Berlin', ?, '030 123456', ?)",
          {id, "Name" + std::to_string((i * 7919) % kPersons), "Vorname" + std::to_string(i % 97),
           19600101 + (i % 50) * 10000, i % 2, "Weg " + std::to_string(i), "p" + std::to_string(i) + "@verein.de"});
      run("INSERT INTO sportler (id, adresse, gruppe, attest, jahreslizenz, hs, ns, aktiv) VALUES (?, ?, ?, -1, -1, "
          "-1, -1, ?)",
          {i, id, i % 4, i % 7 == 0 ? 0 : 1});
      if (i % 5 == 0) run("INSERT INTO trainer (id, adresse, gehalt, verein, lizenz, aktiv) VALUES (?, ?, -1, ?, -1, 1)", {i, id, i % 2});
      if (i % 10 == 0) run("INSERT INTO kampfrichter (id, adresse, verein, lizenz, aktiv) VALUES (?, ?, ?, -1, 1)", {i, id, i % 2});
      if (i % 3 == 0) run("INSERT INTO mitglied (id, adresse, nummer, beitrag, verein) VALUES (?, ?, ?, -1, 0)", {i, id, i});
    }
    if (!tx.commit()) std::abort();
  }
};

// Made on first use, closed at the end of main while the toolkit still runs (a static one would
// close its windows after the toolkit's fonts are gone).
Fixture* gFixture = nullptr;
Fixture& fixture() {
  if (!gFixture) gFixture = new Fixture;
  return *gFixture;
}

void BM_PersonListAllRoles(benchmark::State& state) {
  fixture();
  VEPERSON_FILTER filter;
  filter.iRollen = 15;
  filter.iStatus = 2;
  std::vector<VEPERSON_ENTRY> entries;
  for (auto _ : state) {
    if (!vepersonListLoad(filter, entries)) std::abort();
    benchmark::DoNotOptimize(entries.data());
  }
  state.counters["persons"] = static_cast<double>(entries.size());
}
BENCHMARK(BM_PersonListAllRoles)->Unit(benchmark::kMillisecond)->Repetitions(bench::reps(9));

// The page's list: the same query, then 5,000 rows of the list control and the person chooser.
void BM_PersonPageListAllRoles(benchmark::State& state) {
  fixture().openPage();
  rt::guiSetState(sysLookup("#OPT_VEPERSON_PERSONALL"), 1);
  for (auto _ : state)
    if (!vepersonListLoad()) std::abort();
  state.counters["rows"] = static_cast<double>(rt::guiCountItems(sysLookup("#LII_VEPERSON")));
}
BENCHMARK(BM_PersonPageListAllRoles)->Unit(benchmark::kMillisecond)->Repetitions(bench::reps(9));

// The texts of an address row (id, name, vorname, geburtstag, plz, ort, strassenr, tel, email, ...)
// copied out, as the list copies them.
std::string addressRowText(sqlite3_stmt* st) {
  auto text = [st](int c) { return bench::columnText(st, c); };
  return text(1) + text(2) + std::to_string(sqlite3_column_int64(st, 3)) + text(4) + text(5) + text(6) + text(7) +
         text(8);
}

// The engine alone: one prepared statement of the same address rows, each row's texts copied out.
void BM_BareSelectOfTheSameRows(benchmark::State& state) {
  fixture();
  bench::Bare b(dbDatabaseVe().zPath);
  sqlite3_stmt* st = b.prepare(
      "SELECT id, name, vorname, geburtstag, plz, ort, strassenr, tel, email, geschlecht FROM adresse WHERE geburtstag > 0");
  std::vector<std::string> rows;
  for (auto _ : state) {
    rows.clear();
    while (sqlite3_step(st) == SQLITE_ROW) rows.push_back(addressRowText(st));
    sqlite3_reset(st);
    benchmark::DoNotOptimize(rows.data());
  }
  sqlite3_finalize(st);
  state.counters["rows"] = static_cast<double>(rows.size());
}
BENCHMARK(BM_BareSelectOfTheSameRows)->Unit(benchmark::kMillisecond)->Repetitions(bench::reps(9));

// The engine alone doing what the list is defined by: the four role statements, each joined with
// the addresses, then one pass over the address rows in id order keeping the collected persons, each
// row's texts copied out.
void BM_SameStatementsOnEngine(benchmark::State& state) {
  fixture();
  bench::Bare b(dbDatabaseVe().zPath);
  std::vector<sqlite3_stmt*> roles;
  for (const char* t : {"sportler", "trainer", "kampfrichter", "mitglied"})
    roles.push_back(b.prepare(std::string("SELECT adresse.id FROM ") + t + ", adresse WHERE " + t +
                              ".adresse = adresse.id"));
  sqlite3_stmt* st = b.prepare(
      "SELECT id, name, vorname, geburtstag, plz, ort, strassenr, tel, email, geschlecht FROM adresse WHERE 1 = 1"
      " ORDER BY id");
  std::unordered_map<std::int64_t, std::int64_t> persons;
  std::vector<std::string> rows;
  for (auto _ : state) {
    persons.clear();
    rows.clear();
    std::int64_t bit = 1;
    for (sqlite3_stmt* r : roles) {
      while (sqlite3_step(r) == SQLITE_ROW) persons[sqlite3_column_int64(r, 0)] |= bit;
      sqlite3_reset(r);
      bit <<= 1;
    }
    while (sqlite3_step(st) == SQLITE_ROW) {
      if (!persons.count(sqlite3_column_int64(st, 0))) continue;
      rows.push_back(addressRowText(st));
    }
    sqlite3_reset(st);
    benchmark::DoNotOptimize(rows.data());
  }
  for (sqlite3_stmt* r : roles) sqlite3_finalize(r);
  sqlite3_finalize(st);
  state.counters["rows"] = static_cast<double>(rows.size());
}
BENCHMARK(BM_SameStatementsOnEngine)->Unit(benchmark::kMillisecond)->Repetitions(bench::reps(9));

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  // The list is defined by four role statements joined with the addresses and one pass over the
  // addresses; those alone cost the engine about 1.4 times one SELECT of the address rows. Each
  // listed person then gets its date and address texts and its sort key, and the list is sorted in
  // UTF-16 order: about as much again (1.9 on a quiet machine). The goal is set against those
  // statements with room for a machine shared with others, where this work, which allocates, slows
  // more than the engine's (up to a quarter in runs on one machine); against the one SELECT the
  // line informs.
  reporter.printGoal("Personenliste, alle Rollen / dieselben Anweisungen auf der Engine", "BM_PersonListAllRoles",
                     "BM_SameStatementsOnEngine", 2.5);
  reporter.printGoal("Dieselben Anweisungen auf der Engine / eine Abfrage (nur zur Auskunft)",
                     "BM_SameStatementsOnEngine", "BM_BareSelectOfTheSameRows", 0);
  reporter.printGoal("Personenliste, alle Rollen / eine Abfrage derselben Adresszeilen (nur zur Auskunft)",
                     "BM_PersonListAllRoles", "BM_BareSelectOfTheSameRows", 0);
  reporter.printGoal("Personenliste der Seite mit Liste und Auswahl / eine Abfrage derselben Adresszeilen",
                     "BM_PersonPageListAllRoles", "BM_BareSelectOfTheSameRows", 30);
  delete gFixture;
  gFixture = nullptr;
  return reporter.exitCode();
}
