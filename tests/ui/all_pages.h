// Every page of both modes, with data in both databases: the fixture of the tests that walk all
// pages (the sort of every list, the typed value of every field). Seeded host and club databases,
// the main window open, every box answered with its last button, every requester cancelled; and
// the steps that show every page, its tabs and panels, with a record chosen.
#pragma once

#include <QTabWidget>
#include <QTreeWidget>
#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "../club/club_generator.h"
#include "../club/test_trwasser_units.h"
#include "../club/vemeldedit_fixture.h"
#include "../common/db_rows.h"
#include "../meet/meet_generator.h"
#include "app/modules.h"
#include "db/db.h"
#include "db/dbconfig.h"
#include "rt/date.h"
#include "rt/db.h"
#include "swim/normtab.h"
#include "swim/zpunkte.h"
#include "ui/pagekit.h"
#include "ui/uiList.h"
#include "ui/uiTypeAhead.h"
#include "user_keys.h"

namespace allpages {

using namespace uitest;

// Pages that show their lists only while a record is open: the button that opens the chosen
// record, clicked again when the page is done.
inline const std::map<std::string, std::string> kOpenButton = {
    {"VERDEF", "#BUT_VERDEF_BEARBEITEN"},
};

// What a user chooses before a page's lists show rows: the first entry of a chooser, or row of a
// list, whose text holds the fragment, or a click on a button or option (no text); each wherever
// its control is in sight, in this order.
struct Choice {
  const char* page;
  const char* control;
  const char* text;
  const char* tab = nullptr;  // only while the page's panel shows this tab
};
inline const std::vector<Choice> kChoose = {
    {"WKPROT", "#COM_WKPROT_NAVWETTKAMPF", "4x"},  // a relay event: its lanes hold relay swimmers
    {"WKPROT", "#COM_WKPROT_BNAUSWAHL", "Staffel"},
    {"VEERGEDIT", "#COM_VEERGEDIT_WKVERANST", "Meeting 1"},  // the result with splits
    {"VEERGEDIT", "#COM_VEERGEDIT_WKSPORTLER", "Zwischner"},
    {"VEERGEDIT", "#COM_VEERGEDIT_WKWETTKAMPF", "1 - "},
    {"TESTDOKU", "#LII_TESTDOKU_DAT", "Sprinttest"},
    {"VEMELDEDIT", "#LII_VEMELDEDIT_STAFFEL", "1. Mannschaft"},  // its relay entry with a line-up
    {"VEMELDEDIT", "#LII_VEMELDEDIT_STAFFELMELDUNG", "Freistil"},
    {"WKMELDEDIT", "#COM_WKMELDEDIT_VEREIN", "Staffelstadt"},  // a club whose relay has swimmers
    {"WKMELDEDIT", "#LII_WKMELDEDIT_STAFFEL", "Lagenstaffel"},
    {"VESTAFFEL", "#COM_VESTAFFEL_VORVERANSTALTUNG", "Sommerpokal"},
    {"VESTAFFEL", "#COM_VESTAFFEL_VORWETTKAMPF", "4 x 50m Lagen"},
    {"VESTAFFEL", "#BUT_VESTAFFEL_VORUEBERNEHMEN", ""},
    {"VESTAFFEL", "#OPT_VESTAFFEL_SPOALLE", ""},
    {"VESTAFFEL", "#BUT_VESTAFFEL_BERECHNEN", "", "Ergebnis"},  // outside the panel: it turns to that tab
};

// Pages whose list another page fills: that page (its choices made) and its button.
inline const std::map<std::string, std::pair<std::string, std::string>> kFilledBy = {
    {"TESTEDIT", {"TESTDOKU", "#BUT_TESTDOKU_EDITTEST"}},
    {"TESTAUSW", {"TESTDOKU", "#BUT_TESTDOKU_AUSWTEST"}},
    {"TRWASSER", {"TRDOKU", "#BUT_TRDOKU_BEARBEITEN"}},
};

// The lists of a page in sight whose rows show panels (the settings' groups), by their gadget.
inline std::vector<long long> panelLists(QWidget* page) {
  std::vector<long long> out;
  for (QWidget* w : page->findChildren<QWidget*>()) {
    const QVariant v = w->property("quvGadget");
    if (!v.isValid() || !w->isVisible()) continue;
    const long long list = v.toLongLong();
    if (rt::guiGadgetKind(list) != rt::GuiKind::ListView || rt::guiCountItems(list) == 0) continue;
    bool panels = true;
    for (int i = 0; i < rt::guiCountItems(list) && panels; ++i)
      panels = rt::guiGadgetKind(rt::guiGetItemData(list, i)) == rt::GuiKind::Container;
    if (panels) out.push_back(list);
  }
  return out;
}

// Every stored row of a database, table by table, in a fixed order.
inline std::map<std::string, std::vector<std::string>> dump(const DB_DATABASE& database) {
  std::map<std::string, std::vector<std::string>> out;
  rt::DbConnection* db = dbConnection(database.iHandle);
  if (!db) return out;
  for (const std::string& table : testdb::rows(
           *db, "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'")) {
    std::vector<std::string> rows = testdb::rows(*db, "SELECT * FROM \"" + table + "\"", true);
    std::sort(rows.begin(), rows.end());
    out[table] = std::move(rows);
  }
  return out;
}

// The qualifying-time and points tables, kept in memory until the program ends.
inline std::map<std::string, std::vector<std::string>> dumpTables() {
  std::map<std::string, std::vector<std::string>> out;
  auto n = [](std::int64_t v) { return std::to_string(v) + "|"; };
  for (const PG_NORMTAB_TAB& t : normtabList())
    for (const PG_NORMTAB_WERT& w : t.Werte)
      out["normtab"].push_back(t.zName + "|" + n(w.iJGvon) + n(w.iJGbis) + n(w.iWert) + n(w.iGens) +
                               n(w.iDistanz) + n(w.iSchwimmart) + n(w.iWahr));
  for (const PG_ZPUNKTE_TAB& t : zpunkteList())
    for (const PG_ZPUNKTE_WERT& w : t.Werte)
      out["zpunkte"].push_back(t.zName + "|" + n(w.iDatumVon) + n(w.iDatumBis) + n(w.iAlterMin) +
                               n(w.iAlterMax) + n(w.iGens) + n(w.iBL) + n(w.iDistanz) + n(w.iNrSa) +
                               n(w.iBasis));
  return out;
}

// What differs between two dumps, table by table, a few rows each.
inline std::string difference(const std::map<std::string, std::vector<std::string>>& before,
                       const std::map<std::string, std::vector<std::string>>& after) {
  std::string out;
  for (const auto& [table, rows] : after) {
    auto it = before.find(table);
    const std::vector<std::string> old = it == before.end() ? std::vector<std::string>{} : it->second;
    if (old == rows) continue;
    std::vector<std::string> gone, added;
    std::set_difference(old.begin(), old.end(), rows.begin(), rows.end(), std::back_inserter(gone));
    std::set_difference(rows.begin(), rows.end(), old.begin(), old.end(), std::back_inserter(added));
    out += " table " + table + ":";
    for (std::size_t i = 0; i < gone.size() && i < 2; ++i) out += " -[" + gone[i] + "]";
    for (std::size_t i = 0; i < added.size() && i < 2; ++i) out += " +[" + added[i] + "]";
  }
  return out;
}

// Answers every box the whole run long: by default the last button (the one that leaves things as
// they are), else the button the chooser names (1 to 3, 0 the Escape key) for the box; notes what
// was asked.
class BoxAnswerer {
 public:
  using Chooser = std::function<int(const BoxInfo& box, int last)>;
  explicit BoxAnswerer(Chooser chooser = {}) : chooser_(std::move(chooser)) {
    rt::guiWindowOpen(kScriptWindow, 0, 0, 10, 10, "", rt::kGuiWindowInvisible);
    rt::guiTimerAdd(kScriptWindow, 1, 5);
    binding_ = rt::guiBind(rt::kGuiEventTimer, kScriptWindow, 1, -1, [this] { tick(); });
  }
  ~BoxAnswerer() {
    rt::guiUnbind(binding_);
    rt::guiWindowClose(kScriptWindow);
  }
  std::vector<std::string> take() { return std::exchange(seen_, {}); }

 private:
  void tick() {
    if (!answered_.empty() && (!boxOpen() || boxKey() != answered_)) answered_.clear();
    // The same question asked again at once (one form after another) is answered again once the
    // last answer had time to close its box.
    if (!answered_.empty() && ++waited_ > 20) answered_.clear();
    if (!answered_.empty() || !boxOpen()) return;
    waited_ = 0;
    const BoxInfo box = readBox();
    seen_.push_back(box.listShown && !box.list.empty() ? box.heading + " / " + box.list : box.heading);
    answered_ = boxKey();
    int last = 1;
    for (int b = 1; b <= 3; ++b)
      if (!rt::guiHidden(326 + b)) last = b;
    const int button = chooser_ ? chooser_(box, last) : last;
    if (button == 0)
      escapeBox();
    else
      clickBox(button);
  }
  Chooser chooser_;
  int waited_ = 0;
  long long binding_ = 0;
  std::string answered_;
  std::vector<std::string> seen_;
};

class AllPages : public UiTest {
 protected:
  // Both databases filled, the main window open in the mode (0 club, 1 host), every box answered.
  void startMode(int mode) {
    UiTest::SetUp();
    rt::dateSetToday(20240605);
    sysRegisterModules();
    prefsDefine();
    prefsValidate();
    prefsInt("Portal-Login", 1, 1);
    // The backup settings as a fresh process has them: a program run before in the same process may
    // have read the defaults of a missing configuration (backups at the start and at the end on).
    dbconfigReset();
    dbReset();
    dbLoadProtocolPath();
    ASSERT_EQ(dbInit(), 1);
    fillHost();
    fillClub();
    if (HasFatalFailure()) return;
    ASSERT_EQ(uiWindowMainOpen(), 1);
    rt::guiWindowHide(kUiWinMain, false);
    uiModeSet(mode);
    userkeys::activate();
    boxes = std::make_unique<BoxAnswerer>();
    // Every file, font or input request is cancelled.
    rt::guiSetRequesterHook([](const rt::GuiRequest&) {
      rt::GuiReply reply;
      reply.answer = rt::kGuiAnswerCancel;
      reply.ok = false;
      return reply;
    });
  }
  void TearDown() override {
    boxes.reset();
    normtabResetList();
    zpunkteResetList();
    // The backup settings a test set, and their timer, do not pass to the next test.
    dbconfigReset();
    dbReset();
    rt::dateSetToday(0);
    UiTest::TearDown();
  }

  static void run(rt::DbConnection* db, const std::string& sql) {
    ASSERT_NE(db, nullptr);
    std::string error;
    ASSERT_TRUE(rt::dbExec(*db, sql, {}, &error)) << sql << ": " << error;
  }

  // A seeded meet with relays and results, and heats and a final under one event number.
  static void fillHost() {
    MeetGenSizes z;
    z.competitions = 6;
    z.starts = 60;
    z.relayEvery = 3;
    MeetGen gen = meetGenerate(7, z);
    ASSERT_GE(gen.meet, 0);
    rt::DbConnection* db = dbConnection(dbDatabaseWk().iHandle);
    const std::string first = std::to_string(gen.competitions.front());
    const std::string meet = std::to_string(gen.meet);
    for (const std::string& sql : std::vector<std::string>{
             "UPDATE wettkampf SET art = 1 WHERE id = " + first,
             "CREATE TEMP TABLE finale AS SELECT * FROM wettkampf WHERE id = " + first,
             "UPDATE finale SET id = (SELECT MAX(id) + 1 FROM wettkampf), art = 5, sortpos = 99",
             "INSERT INTO wettkampf SELECT * FROM finale",
             "DROP TABLE finale",
             "CREATE TEMP TABLE endlauf AS SELECT * FROM start WHERE wettkampf = " + first + " LIMIT 4",
             "UPDATE endlauf SET id = id + (SELECT MAX(id) + 1 FROM start), wettkampf = (SELECT MAX(id) FROM "
             "wettkampf)",
             "INSERT INTO start SELECT * FROM endlauf",
             "DROP TABLE endlauf",
             "INSERT INTO standardwertung (id, wettkampf, sortpos, typ, wertmin, wertmax, name) SELECT id, "
             "id, 1, 0, "
             "0, 0, 'offen' FROM wettkampf",
             // Heats and lanes in entry order, and a final time for every other start.
             "UPDATE start SET lauf = s.r / 8 + 1, bahn = s.r % 8 + 1, endzeit = CASE WHEN s.r % 2 = 0 THEN "
             "meldezeit + 37 ELSE 0 END FROM (SELECT id, ROW_NUMBER() OVER (PARTITION BY wettkampf ORDER BY "
             "meldezeit, id) - 1 AS r FROM start) AS s WHERE start.id = s.id",
             "INSERT INTO lauf (id, wettkampf, nr, zeit, doppel, pausenach, pausetext) SELECT (SELECT "
             "COALESCE(MAX(id), "
             "0) FROM lauf) + ROW_NUMBER() OVER (), wettkampf, lauf, 0, 0, 0, '' FROM (SELECT DISTINCT "
             "wettkampf, lauf "
             "FROM start)",
             "UPDATE start SET lauf = (SELECT lauf.id FROM lauf WHERE lauf.wettkampf = start.wettkampf AND "
             "lauf.nr = "
             "start.lauf)",
             // The club and team of a relay start with swimmers, by names the entries editor finds.
             "UPDATE verein SET name = 'SV Staffelstadt' WHERE id = (SELECT staffel.verein FROM staffel, "
             "start, staffelsportler WHERE staffel.id = start.staffel AND start.id = staffelsportler.start "
             "ORDER BY staffelsportler.id LIMIT 1)",
             "UPDATE staffel SET name = 'Lagenstaffel' WHERE id = (SELECT start.staffel FROM start, "
             "staffelsportler WHERE start.id = staffelsportler.start ORDER BY staffelsportler.id LIMIT 1)",
             // Officials entered for every session, and coaches, of that club.
             "INSERT INTO kampfrichter (id, name, vorname, gruppe, lizenz, verein) SELECT k.id, k.name, "
             "k.vorname, k.id, 'A', verein.id FROM verein, (SELECT 1 AS id, 'Richter' AS name, 'Rita' AS "
             "vorname UNION SELECT 2, 'Schulz', 'Sven' UNION SELECT 3, 'Albers', 'Anke') k "
             "WHERE verein.name = 'SV Staffelstadt'",
             "INSERT INTO kampfrichtermeldung (id, kampfrichter, veranstaltung) SELECT id, id, " + meet +
                 " FROM kampfrichter WHERE id < 3",
             "INSERT INTO kampfrichterabschnitt (id, kampfrichtermeldung, abschnitt, einsatz) SELECT "
             "ROW_NUMBER() OVER (), m.id, a.id, CASE WHEN m.id = 1 THEN 'Zeitnehmer' ELSE 'Wende' END "
             "FROM kampfrichtermeldung m, abschnitt a",
             "INSERT INTO trainer (id, name, vorname, verein) SELECT t.id, t.name, 'Tom', verein.id FROM "
             "verein, (SELECT 1 AS id, 'Trainer' AS name UNION SELECT 2, 'Berger' UNION SELECT 3, 'Kunz') t "
             "WHERE verein.name = 'SV Staffelstadt'",
             "INSERT INTO trainermeldung (id, trainer, veranstaltung) VALUES (1, 1, " + meet + ")",
         })
      run(db, sql);
    EXPECT_EQ(testdb::rows(*db,
                           "SELECT COUNT(*), COUNT(DISTINCT art) FROM wettkampf WHERE nr = (SELECT nr FROM "
                           "wettkampf WHERE id = " +
                               first + ")"),
              std::vector<std::string>{"2|2"})
        << "heats and final under one number";
  }

  // The entries meet with relays, officials and coaches, generated athletes with results and best
  // times, and a water training unit.
  static void fillClub() {
    rt::DbConnection* db = dbConnection(dbDatabaseVe().iHandle);
    for (const std::string& sql : meldeditFixture()) run(db, sql);
    for (const std::string& sql : meldeditRelayFixture()) run(db, sql);
    ClubGenSizes z;
    z.athletes = 16;
    z.meets = 3;
    z.results = 120;
    z.groupSize = 8;
    ASSERT_TRUE(clubGenerate(5, z));
    ASSERT_GE(trwasserTestUnit(20240603, {"BZ1 400m", "BZ2 4x100m Br", "BZ1 200m"}, 0, {0, 1}), 0);
    const std::string athlete = "(SELECT MIN(id) FROM sportler)";
    const std::string event =
        "(SELECT wettkampf.id FROM wettkampf, veranstaltung WHERE wettkampf.veranstaltung = veranstaltung.id "
        "AND veranstaltung.name = 'Meeting 1' AND wettkampf.nr = 1)";
    for (const std::string& sql : std::vector<std::string>{
             // A result with three splits, for an athlete the results editor finds by name.
             "UPDATE adresse SET name = 'Zwischner' WHERE id = (SELECT adresse FROM sportler WHERE id = " +
                 athlete + ")",
             "INSERT INTO einzelergebnis (id, sportler, wettkampf, zeittyp, zeit, platz) SELECT "
             "MAX(id) + 1, " +
                 athlete + ", " + event + ", -2, 16250, 3 FROM einzelergebnis",
             "INSERT INTO zwischenergebnis (id, ergebnis, distanz, zeit) SELECT (SELECT COALESCE(MAX(id), 0) "
             "FROM zwischenergebnis) + d / 50, (SELECT MAX(id) FROM einzelergebnis), d, d * 95 "
             "FROM (SELECT 50 AS d UNION SELECT 100 UNION SELECT 150)",
             // 50 m best times of every stroke on the short course for every athlete: a relay line-up
             // can be found.
             "INSERT INTO bestzeit (id, sportler, distanz, schwimmart, bahnlaenge, zeit, veranstaltung) "
             "SELECT (SELECT COALESCE(MAX(id), 0) FROM bestzeit) + ROW_NUMBER() OVER (), s.id, 50, k.a, 25, "
             "3000 + s.id * 13 + k.a * 170, -1 FROM sportler s, (SELECT 0 AS a UNION SELECT 1 UNION SELECT 2 "
             "UNION SELECT 3) k WHERE NOT EXISTS (SELECT 1 FROM bestzeit b WHERE b.sportler = s.id "
             "AND b.distanz = 50 AND b.schwimmart = k.a AND b.bahnlaenge = 25)",
             // The first official entered for every meet, for each of its sessions.
             "INSERT INTO kampfrichtermeldung (id, kampfrichter, veranstaltung) SELECT 100 + id, 0, id FROM "
             "veranstaltung WHERE id NOT IN (SELECT veranstaltung FROM kampfrichtermeldung "
             "WHERE kampfrichter = 0)",
             "INSERT INTO kampfrichterabschnitt (id, kampfrichtermeldung, abschnitt, einsatz) "
             "SELECT 100 + a.id, m.id, a.id, 'Wende' FROM abschnitt a, kampfrichtermeldung m "
             "WHERE m.id >= 100 AND m.veranstaltung = a.veranstaltung",
             // Three members of every club, the contact of each among them.
             "INSERT INTO mitglied (id, adresse, nummer, beitrag, verein) SELECT ROW_NUMBER() OVER (), "
             "a.adresse, a.id, 0, v.id FROM verein v, (SELECT id, adresse FROM sportler ORDER BY id "
             "LIMIT 3) a",
             "UPDATE verein SET kontakt = (SELECT MIN(adresse) FROM mitglied "
             "WHERE mitglied.verein = verein.id)",
             // Two training tests with values of four athletes.
             "INSERT INTO testtyp (id, name, anz, typ) VALUES (1, 'Sprinttest', 3, 0), "
             "(2, 'Bahnentest', 2, 1)",
             "INSERT INTO testsatz (id, testtyp, datum) VALUES (1, 1, 20240520), (2, 2, 20240601), "
             "(3, 1, 20240603)",
             "INSERT INTO testeintrag (id, testsatz, sportler, nr, wert) SELECT ROW_NUMBER() OVER (), s.id, "
             "a.id, n.nr, 2000 + a.id * 7 + n.nr * 31 FROM testsatz s, (SELECT id FROM sportler ORDER BY id "
             "LIMIT 4) a, (SELECT 1 AS nr UNION SELECT 2) n",
         })
      run(db, sql);
    // A qualifying-time table and a points table.
    PG_NORMTAB_TAB norm;
    norm.zName = "Kadernorm";
    norm.zKurz = "K";
    for (int i = 0; i < 4; ++i)
      norm.Werte.push_back(
          {20080101 + i * 10000, 20081231 + i * 10000, 3000 + i * 150, i % 2, i < 2 ? 50 : 100, i % 3, 0});
    normtabList().push_back(norm);
    PG_ZPUNKTE_TAB& points = zpunkteAddTable();
    points.zName = "Punkte 2024";
    points.iMaximal = 1000;
    for (int i = 0; i < 4; ++i)
      points.Werte.push_back({20240101, 20241231, 10 + i * 5, 14 + i * 5, i % 2, i % 2 ? 50 : 25,
                              50 * (1 + i % 2), i % 3, 2600 + i * 120});
  }

  // Shows every page, each of its tabs and each panel its group list chooses (as the layout test
  // walks them), and calls the visitor with the page's name and container.
  void everyView(const std::function<void(const std::string&, long long)>& visit) {
    for (const auto& [name, page] : uiContainerTable()) {
      uiContainerShow(page.container, 0, -1);
      userkeys::settle();
      if (auto by = kFilledBy.find(name); by != kFilledBy.end()) {
        const long long from = sysLookup("#CON_" + by->second.first);
        uiContainerShow(from, 0, -1);
        userkeys::settle();
        pickFirst(by->second.first, from);
        userkeys::clickControl(sysLookup(by->second.second));
        userkeys::settle();
        if (uiContainerStack(3) != page.container) {
          uiContainerShow(page.container, 0, -1);
          userkeys::settle();
        }
      }
      if (rt::guiHidden(page.container)) continue;
      auto open = kOpenButton.find(name);
      if (open != kOpenButton.end()) {
        pickFirst(name, page.container);
        rt::guiPostEvent(rt::kGuiEventGadget, kUiWinMain, sysLookup(open->second), rt::kGuiTypeLeftClick);
        userkeys::settle();
      }
      visit(name, page.container);
      for (QTabWidget* tabs : rt::guiGadgetWidget(page.container)->findChildren<QTabWidget*>()) {
        if (!tabs->isVisible()) continue;
        for (int t = 1; t < tabs->count(); ++t) {
          tabs->setCurrentIndex(t);
          userkeys::settle();
          visit(name, page.container);
        }
        tabs->setCurrentIndex(0);
        userkeys::settle();
      }
      for (long long list : panelLists(rt::guiGadgetWidget(page.container))) {
        for (int i = 1; i < rt::guiCountItems(list); ++i) {
          selectRow(list, i);
          userkeys::settle();
          visit(name, page.container);
        }
      }
      if (open != kOpenButton.end()) {
        rt::guiPostEvent(rt::kGuiEventGadget, kUiWinMain, sysLookup(open->second), rt::kGuiTypeLeftClick);
        userkeys::settle();
      }
    }
  }

  // What a user picks first on a page that shows little before: the second entry of every chooser
  // on its first (often "new" or "all") or on none, the first row of every other list without a
  // chosen row.
  static void pickFirst(const std::string& name, long long container) {
    // A page with choices of its own gets those in place of the second entry of every chooser.
    const bool own = choose(name, container);
    std::vector<long long> gadgets;
    for (QWidget* w : rt::guiGadgetWidget(container)->findChildren<QWidget*>()) {
      QVariant v = w->property("quvGadget");
      if (v.isValid() && w->isVisible() && w->isEnabled()) gadgets.push_back(v.toLongLong());
    }
    for (long long g : gadgets) {
      if (!rt::guiGadgetWidget(g) || !rt::guiGadgetWidget(g)->isVisible() || rt::guiDisabled(g)) continue;
      const rt::GuiKind kind = rt::guiGadgetKind(g);
      const bool list =
          (kind == rt::GuiKind::ListIcon && !uiListRecord(name, g)) || kind == rt::GuiKind::Tree;
      if (kind == rt::GuiKind::ComboBox && !own && rt::guiGetState(g) <= 0 && rt::guiCountItems(g) > 1) {
        selectRow(g, 1);
        userkeys::settle();
      } else if (list && rt::guiGetState(g) < 0 && rt::guiCountItems(g) > 0) {
        selectRow(g, 0);
        userkeys::settle();
      }
    }
    // Still no registered list with rows in sight: the other entries of each chooser in turn (not
    // on a page that opens a record by its button: its chooser names the record to open).
    const UI_CONTAINER* rec = uiContainerRecord(name);
    if (kOpenButton.count(name) || own) return;
    auto rowsInSight = [&] {
      for (const UI_LIST& l : rec->lists)
        if (rt::guiGadgetWidget(l.control)->isVisible() && rt::guiCountItems(l.control) > 0) return true;
      return false;
    };
    for (long long g : gadgets) {
      if (rowsInSight()) return;
      if (rt::guiGadgetKind(g) != rt::GuiKind::ComboBox || !rt::guiGadgetWidget(g)->isVisible() ||
          rt::guiDisabled(g))
        continue;
      const std::int64_t was = rt::guiGetState(g);
      for (int i = 0; i < rt::guiCountItems(g) && i < 8 && !rowsInSight(); ++i) {
        if (i == was) continue;
        selectRow(g, i);
        userkeys::settle();
      }
    }
  }

  // The page's choices of kChoose whose control is in sight and shows another entry; true when the
  // page has choices of its own.
  static bool choose(const std::string& name, long long container) {
    bool any = false;
    for (const Choice& c : kChoose) {
      if (name != c.page) continue;
      any = true;
      if (c.tab) {
        bool shown = false;
        for (QTabWidget* tabs : rt::guiGadgetWidget(container)->findChildren<QTabWidget*>())
          shown = shown || (tabs->isVisible() && tabs->tabText(tabs->currentIndex()) == c.tab);
        if (!shown) continue;
      }
      const long long g = sysLookup(c.control);
      QWidget* w = rt::guiGadgetWidget(g);
      if (!w || !w->isVisible() || rt::guiDisabled(g)) continue;
      // A button or an option is clicked.
      if (!*c.text) {
        userkeys::clickControl(g);
        userkeys::settle();
        continue;
      }
      const bool list = rt::guiGadgetKind(g) != rt::GuiKind::ComboBox;
      const int now = static_cast<int>(rt::guiGetState(g));
      const int row = rowHolding(g, c.text);
      if (row < 0 || (now >= 0 && now < rt::guiCountItems(g) && holds(g, now, c.text))) continue;
      if (list)
        userkeys::clickRow(g, row);
      else
        selectRow(g, row);
      userkeys::settle();
    }
    return any;
  }
  static bool holds(long long g, int row, const std::string& text) {
    const int columns =
        rt::guiGadgetKind(g) == rt::GuiKind::ComboBox ? 1 : std::max(1, rt::guiCountColumns(g));
    for (int col = 0; col < columns; ++col)
      if (rt::guiGetItemText(g, row, col).find(text) != std::string::npos) return true;
    return false;
  }
  // The first row of the chooser or list whose text holds the fragment, -1 when none does.
  static int rowHolding(long long g, const std::string& text) {
    for (int row = 0; row < rt::guiCountItems(g); ++row)
      if (holds(g, row, text)) return row;
    return -1;
  }
  // The row a choice of the page names in the list, -1 when there is none.
  static int chosenByTable(const std::string& name, long long list) {
    for (const Choice& c : kChoose)
      if (name == c.page && *c.text && sysLookup(c.control) == list) return rowHolding(list, c.text);
    return -1;
  }

  std::unique_ptr<BoxAnswerer> boxes;  // made once the toolkit is up
};

}  // namespace allpages
