// The protocol page's timing tab as the desk works it: the folder and the watch switch, a heat
// file dropped into the folder stored into the lanes, the conflict chosen with its buttons, the
// messages; and the live tab's switch refusing a missing folder.
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QTabWidget>
#include <QTest>
#include <rapidcheck.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <sstream>

#include "app/prefs.h"
#include "app/sys.h"
#include "db/db.h"
#include "rt/db.h"
#include "meet/wkprot.h"
#include "meet/wklive_page.h"
#include "meet/wkzeitnahme_page.h"
#include "ui/pagekit.h"
#include "ui/ui.h"
#include "ui/uiContainer.h"
#include "ui/uiWindow.h"
#include "meet_page_test.h"
#include "../db/db_server.h"
#include "rt/fs.h"
#include "../ui/user_keys.h"

namespace {

struct WatchOutage;

class WkzeitnahmePageTest : public MeetPageTest {
 protected:
  void addPageModules() override {
    for (const char* m : {"dlg", "wkprot"}) addModule(m);
  }
  void SetUp() override {
    MeetPageTest::SetUp();
    wkprotReset();
    meets();
    wk({"INSERT INTO wettkampf (id, abschnitt, nr, sortpos, name, anz, distanz, schwimmart, gens, zwischenzeiten)"
        " VALUES (1, 1, 1, 1, '200 m Freistil', 1, 200, 0, 2, 1)",
        "INSERT INTO lauf (id, wettkampf, nr, zeit) VALUES (1, 1, 1, 102500)",
        "INSERT INTO start (id, sportler, staffel, wettkampf, lauf, bahn, meldezeit, endzeit, status) VALUES"
        " (1, 1, -1, 1, 1, 2, 14000, 0, 0), (2, 2, -1, 1, 1, 4, 14000, 13000, 0), (3, 3, -1, 1, 1, 5, 14000, 0, 0)"});
    dir = dataDir() + "zeitmessung/";
    rt::fsDeleteTree(dir);
    ASSERT_TRUE(rt::fsMakeDirs(dir));
    beforePage();
    rt::guiWindowActivate(kUiWinMain);
    settle();
    menu(62);
    ASSERT_EQ(uiContainerStack(3), id("#CON_WKPROT"));
    clickTab("#PAN_WKPROT", 3);
  }
  void TearDown() override {
    wkprotReset();
    MeetPageTest::TearDown();
  }
  static void toggle(const std::string& box) {
    auto* check = qobject_cast<QCheckBox*>(widget(box));
    ASSERT_NE(check, nullptr) << box;
    QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(4, check->height() / 2));
    settle();
  }
  // The row of a list whose cell holds the text; -1 none.
  static int rowWith(const std::string& list, int c, const std::string& part) {
    const std::vector<std::string> cells = column(list, c);
    for (std::size_t i = 0; i < cells.size(); ++i)
      if (cells[i].find(part) != std::string::npos) return static_cast<int>(i);
    return -1;
  }
  static std::string row(std::int64_t start) {
    return q("SELECT endzeit, status FROM start WHERE id = " + std::to_string(start))[0];
  }
  // The meet's data is in place, the page not yet open.
  virtual void beforePage() {}
  void watchFolder() {
    type("#STR_WKZEITNAHME_ORDNER", dir);
    toggle("#CHE_WKZEITNAHME_BEOBACHTEN");
    ASSERT_TRUE(wkzeitnahmePageWatching());
  }

  // The first meet and session of a fresh database have the id 0; a meet without sessions leaves the
  // page with no session chosen.
  static void idZeroMeets() {
    wk({"UPDATE veranstaltung SET id = 0 WHERE id = 1", "UPDATE abschnitt SET veranstaltung = 0 WHERE veranstaltung = 1",
        "UPDATE verein SET veranstaltung = 0 WHERE veranstaltung = 1", "UPDATE abschnitt SET id = 0 WHERE id = 1",
        "UPDATE wettkampf SET abschnitt = 0 WHERE abschnitt = 1",
        "INSERT INTO veranstaltung (id, name) VALUES (4, 'Ohne Abschnitte')"});
  }
  static void chooseMeet(std::int64_t meet) {
    const int row = pagekit::rowOfRecord(id("#COM_WKPROT_NAVVERANSTALTUNG"), meet);
    ASSERT_GE(row, 0) << meet;
    pickIndex("#COM_WKPROT_NAVVERANSTALTUNG", row);
  }
  // The walk of the watch's tick (below); on the server when an outage is given.
  void tickWalk(WatchOutage* outage, std::set<std::string>& drawn);

  std::string dir;
};

TEST_F(WkzeitnahmePageTest, AWatchedFileFillsTheLanesAndTheDeskChoosesTheConflict) {
  type("#STR_WKZEITNAHME_ORDNER", dir);
  rt::guiPostEvent(rt::kGuiEventGadget, kUiWinMain, id("#STR_WKZEITNAHME_ORDNER"), rt::kGuiTypeChange);
  pump();
  EXPECT_EQ(prefsStr("Zeitmessung-Ordner"), dir);
  toggle("#CHE_WKZEITNAHME_BEOBACHTEN");
  ASSERT_TRUE(wkzeitnahmePageWatching());
  EXPECT_EQ(state("#CHE_WKZEITNAHME_BEOBACHTEN"), 1);
  EXPECT_FALSE(enabled("#STR_WKZEITNAHME_ORDNER"));
  ASSERT_TRUE(rt::fsWriteFileAtomic(dir + "Abschnitt1_W1-L1.txt",
                                    "Bahn;Zeit;50;100;150;RZ;Status\n2;2:05,43;0:29,10;1:01,02;1:33,50;+0,68;\n"
                                    "4;2:11,00;;;;;\n5;;;;;;NA\n9;2:00,00;;;;;\n"));
  wkzeitnahmePageTick();
  wkzeitnahmePageTick();
  EXPECT_EQ(row(1), "12543|0");
  EXPECT_EQ(row(3), "0|-2");
  EXPECT_EQ(q("SELECT distanz, zeit FROM zwischenzeit WHERE start = 1 ORDER BY distanz"),
            (std::vector<std::string>{"50|2910", "100|6102", "150|9350"}));
  EXPECT_EQ(q("SELECT zeit FROM reaktionszeit WHERE start = 1"), (std::vector<std::string>{"68"}));
  EXPECT_EQ(column("#LII_WKZEITNAHME_LAEUFE", 1), (std::vector<std::string>{"Abschnitt1_W1-L1.txt"}));
  EXPECT_EQ(column("#LII_WKZEITNAHME_LAEUFE", 2),
            (std::vector<std::string>{"Wettkampf 1, Lauf 1: 2 Bahnen übernommen, 1 Konflikt, 1 Meldung"}));
  EXPECT_EQ(column("#LII_WKZEITNAHME_KONFLIKTE", 1),
            (std::vector<std::string>{"Bahn 4: gespeichert 2:10,00, Datei 2:11,00"}));
  ASSERT_EQ(items("#LII_WKZEITNAHME_MELDUNGEN").size(), 1u);
  EXPECT_NE(items("#LII_WKZEITNAHME_MELDUNGEN")[0].find("Zeile 5: Auf Bahn 9 gibt es"), std::string::npos);
  EXPECT_EQ(row(2), "13000|0");
  // The lane panel shows what was stored.
  EXPECT_EQ(text("#STR_WKPROT_BAHN2"), "2:05,43");
  clickRow("#LII_WKZEITNAHME_KONFLIKTE", 0);
  click("#BUT_WKZEITNAHME_DATEI");
  EXPECT_EQ(row(2), "13100|0");
  EXPECT_TRUE(items("#LII_WKZEITNAHME_KONFLIKTE").empty());
  EXPECT_FALSE(enabled("#BUT_WKZEITNAHME_DATEI"));
  // Taken once: further looks take nothing; by hand it is taken again (now without conflict).
  wkzeitnahmePageTick();
  EXPECT_EQ(items("#LII_WKZEITNAHME_LAEUFE").size(), 1u);
  clickRow("#LII_WKZEITNAHME_LAEUFE", 0);
  click("#BUT_WKZEITNAHME_ERNEUT");
  EXPECT_EQ(items("#LII_WKZEITNAHME_LAEUFE").size(), 2u);
  EXPECT_TRUE(items("#LII_WKZEITNAHME_KONFLIKTE").empty());
  toggle("#CHE_WKZEITNAHME_BEOBACHTEN");
  EXPECT_FALSE(wkzeitnahmePageWatching());
  EXPECT_TRUE(enabled("#STR_WKZEITNAHME_ORDNER"));
}

TEST_F(WkzeitnahmePageTest, AMissingFolderIsSaidAndTheSwitchStaysOff) {
  type("#STR_WKZEITNAHME_ORDNER", dir + "fehlt");
  const auto boxes = acting([&] { toggle("#CHE_WKZEITNAHME_BEOBACHTEN"); }, {1});
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE((boxes[0].heading + boxes[0].list).find("Der Ordner der Zeitmessung „" + dir + "fehlt“ ist nicht vorhanden."),
            std::string::npos)
      << boxes[0].heading;
  EXPECT_FALSE(wkzeitnahmePageWatching());
  EXPECT_EQ(state("#CHE_WKZEITNAHME_BEOBACHTEN"), 0);
  clickTab("#PAN_WKPROT", 4);
  type("#STR_WKLIVE_ORDNER", dir + "fehlt");
  const auto live = acting([&] { toggle("#CHE_WKLIVE_AKTIV"); }, {1});
  ASSERT_EQ(live.size(), 1u);
  EXPECT_NE((live[0].heading + live[0].list).find("Der Ordner der Live-Ergebnisse"), std::string::npos)
      << live[0].heading;
  EXPECT_EQ(state("#CHE_WKLIVE_AKTIV"), 0);
}

TEST_F(WkzeitnahmePageTest, TheLiveSwitchWritesThePagesAndAHeatFileRewritesOnlyWhatChanged) {
  const std::string live = dataDir() + "live/";
  rt::fsDeleteTree(live);
  ASSERT_TRUE(rt::fsMakeDirs(live));
  clickTab("#PAN_WKPROT", 4);
  type("#STR_WKLIVE_ORDNER", live);
  rt::guiPostEvent(rt::kGuiEventGadget, kUiWinMain, id("#STR_WKLIVE_ORDNER"), rt::kGuiTypeChange);
  pump();
  toggle("#CHE_WKLIVE_AKTIV");
  ASSERT_EQ(state("#CHE_WKLIVE_AKTIV"), 1);
  EXPECT_EQ(prefsStr("Live-Ordner"), live);
  EXPECT_FALSE(enabled("#STR_WKLIVE_ORDNER"));
  EXPECT_TRUE(rt::fsExists(live + "index.html"));
  EXPECT_NE(text("#TXT_WKLIVE_STAND").find("Seiten geschrieben"), std::string::npos) << text("#TXT_WKLIVE_STAND");
  std::string before;
  ASSERT_TRUE(rt::fsReadFile(live + "wettkampf-1.html", before));
  EXPECT_NE(before.find("Noch keine Ergebnisse."), std::string::npos);
  // A heat file finishes the heat: the pages show its places at the next tick.
  clickTab("#PAN_WKPROT", 3);
  type("#STR_WKZEITNAHME_ORDNER", dir);
  toggle("#CHE_WKZEITNAHME_BEOBACHTEN");
  ASSERT_TRUE(rt::fsWriteFileAtomic(dir + "W1-L1.txt", "Bahn;Zeit\n2;2:05,43\n4;2:10,00\n5;2:01,00\n"));
  wkzeitnahmePageTick();
  wkzeitnahmePageTick();
  ASSERT_EQ(row(3), "12100|0");
  pump();
  wklivePageTick();
  std::string after;
  ASSERT_TRUE(rt::fsReadFile(live + "wettkampf-1.html", after));
  EXPECT_NE(after.find("<td class=\"r\">1.</td>"), std::string::npos) << after;
  EXPECT_NE(after, before);
  // Nothing changed since: the next tick writes nothing.
  const std::int64_t modified = rt::fsModified(live + "index.html");
  rt::fsDelete(live + "verein-1.html");
  wklivePageTick();
  EXPECT_FALSE(rt::fsExists(live + "verein-1.html"));
  EXPECT_EQ(rt::fsModified(live + "index.html"), modified);
  clickTab("#PAN_WKPROT", 4);
  toggle("#CHE_WKLIVE_AKTIV");
  EXPECT_EQ(state("#CHE_WKLIVE_AKTIV"), 0);
  EXPECT_TRUE(enabled("#STR_WKLIVE_ORDNER"));
}

// Three conflicts in two heats and a backup time: each list sorted by each column, then each button
// acts on the row the desk chose.
TEST_F(WkzeitnahmePageTest, SortedListsLeaveEveryButtonOnTheChosenRow) {
  wk({"INSERT INTO wettkampf (id, abschnitt, nr, sortpos, name, anz, distanz, schwimmart, gens, zwischenzeiten)"
      " VALUES (2, 1, 2, 2, '50 m Brust', 1, 50, 1, 2, 0)",
      "INSERT INTO lauf (id, wettkampf, nr, zeit) VALUES (2, 2, 1, 103000)",
      "INSERT INTO start (id, sportler, staffel, wettkampf, lauf, bahn, meldezeit, endzeit, status) VALUES"
      " (4, 1, -1, 2, 2, 3, 5000, 5000, 0), (5, 2, -1, 2, 2, 6, 5000, 5100, 0), (6, 3, -1, 2, 2, 7, 5000, 0, 0)"});
  type("#STR_WKZEITNAHME_ORDNER", dir);
  toggle("#CHE_WKZEITNAHME_BEOBACHTEN");
  ASSERT_TRUE(rt::fsWriteFileAtomic(dir + "W1-L1.txt", "Bahn;Zeit\n4;2:11,00\n"));
  ASSERT_TRUE(rt::fsWriteFileAtomic(dir + "W2-L1.txt",
                                    "Bahn;Zeit;Ersatz1;Ersatz2\n3;0:51,00;;\n6;0:52,00;;\n7;;0:53,00;0:53,20\n"));
  wkzeitnahmePageTick();
  wkzeitnahmePageTick();
  ASSERT_EQ(items("#LII_WKZEITNAHME_KONFLIKTE").size(), 3u);
  // By "Lauf", descending: W2-L1 first, where W1-L1 stood. The file's time goes to the row chosen.
  ASSERT_TRUE(userkeys::clickHeader(id("#LII_WKZEITNAHME_KONFLIKTE"), 0));
  ASSERT_TRUE(userkeys::clickHeader(id("#LII_WKZEITNAHME_KONFLIKTE"), 0));
  const int bahn6 = rowWith("#LII_WKZEITNAHME_KONFLIKTE", 1, "Bahn 6:");
  ASSERT_EQ(column("#LII_WKZEITNAHME_KONFLIKTE", 0).front(), "W2-L1");
  clickRow("#LII_WKZEITNAHME_KONFLIKTE", bahn6);
  click("#BUT_WKZEITNAHME_DATEI");
  EXPECT_EQ(row(5), "5200|0");
  EXPECT_EQ(row(2), "13000|0");
  EXPECT_EQ(row(4), "5000|0");
  // By "Bahn und Zeiten", descending: "Bahn 4" first. Keeping dismisses that row only.
  ASSERT_TRUE(userkeys::clickHeader(id("#LII_WKZEITNAHME_KONFLIKTE"), 1));
  ASSERT_TRUE(userkeys::clickHeader(id("#LII_WKZEITNAHME_KONFLIKTE"), 1));
  ASSERT_EQ(rowWith("#LII_WKZEITNAHME_KONFLIKTE", 1, "Bahn 4:"), 0);
  clickRow("#LII_WKZEITNAHME_KONFLIKTE", 0);
  click("#BUT_WKZEITNAHME_BEHALTEN");
  EXPECT_EQ(row(2), "13000|0");
  EXPECT_EQ(column("#LII_WKZEITNAHME_KONFLIKTE", 1),
            (std::vector<std::string>{"Bahn 3: gespeichert 0:50,00, Datei 0:51,00"}));
  // The backup time, in the messages sorted by their text descending, is confirmed by its row.
  ASSERT_TRUE(userkeys::clickHeader(id("#LII_WKZEITNAHME_MELDUNGEN"), 0));
  ASSERT_TRUE(userkeys::clickHeader(id("#LII_WKZEITNAHME_MELDUNGEN"), 0));
  const int backup = rowWith("#LII_WKZEITNAHME_MELDUNGEN", 0, "bitte bestätigen");
  ASSERT_GE(backup, 0);
  EXPECT_EQ(row(6), "5310|0");
  clickRow("#LII_WKZEITNAHME_MELDUNGEN", backup);
  click("#BUT_WKZEITNAHME_BESTAETIGEN");
  EXPECT_EQ(rowWith("#LII_WKZEITNAHME_MELDUNGEN", 0, "bitte bestätigen"), -1);
  EXPECT_FALSE(enabled("#BUT_WKZEITNAHME_BESTAETIGEN"));
  // The heats sorted by file name descending: W2-L1 first. Taken again by its row: the open
  // conflict of lane 3 stays one conflict.
  ASSERT_TRUE(userkeys::clickHeader(id("#LII_WKZEITNAHME_LAEUFE"), 1));
  ASSERT_TRUE(userkeys::clickHeader(id("#LII_WKZEITNAHME_LAEUFE"), 1));
  ASSERT_EQ(column("#LII_WKZEITNAHME_LAEUFE", 1).front(), "W2-L1.txt");
  ASSERT_TRUE(rt::fsWriteFileAtomic(dir + "W1-L1.txt", "Bahn;Zeit\n2;2:00,00\n"));
  clickRow("#LII_WKZEITNAHME_LAEUFE", 1);
  click("#BUT_WKZEITNAHME_ERNEUT");
  EXPECT_EQ(row(1), "12000|0");
  EXPECT_EQ(items("#LII_WKZEITNAHME_KONFLIKTE").size(), 1u);
}

// The desk typed over a listed conflict, then chose: nothing is stored, the conflict shows anew; a
// lane typed in while a file stored it becomes a conflict when the desk leaves it.
TEST_F(WkzeitnahmePageTest, AConflictWhoseLaneWasTypedOver) {
  type("#STR_WKZEITNAHME_ORDNER", dir);
  toggle("#CHE_WKZEITNAHME_BEOBACHTEN");
  ASSERT_TRUE(rt::fsWriteFileAtomic(dir + "W1-L1.txt", "Bahn;Zeit\n4;2:11,00\n5;2:20,00\n"));
  wkzeitnahmePageTick();
  wkzeitnahmePageTick();
  ASSERT_EQ(row(3), "14000|0");
  ASSERT_EQ(column("#LII_WKZEITNAHME_KONFLIKTE", 1),
            (std::vector<std::string>{"Bahn 4: gespeichert 2:10,00, Datei 2:11,00"}));
  // The desk types 2:12,00 on lane 4 and leaves it.
  clickTab("#PAN_WKPROT", 0);
  rt::guiSetFocus(id("#STR_WKPROT_BAHN4"));
  settle();
  QTest::keyClicks(QApplication::focusWidget(), "21200");
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  settle();
  ASSERT_EQ(row(2), "13200|0");
  // Lane 5 has the focus now; the desk types 2:21,00 there while the file's next version stores 2:22,00.
  ASSERT_EQ(text("#STR_WKPROT_BAHN5"), "2:20,00");
  QTest::keyClicks(QApplication::focusWidget(), "22100");
  settle();
  ASSERT_TRUE(rt::fsWriteFileAtomic(dir + "W1-L1.txt", "Bahn;Zeit\n4;2:11,00\n5;2:22,00\n"));
  // Written again a second later, as a console does (the watch reads a file again once its size or
  // time changed).
  std::filesystem::last_write_time(dir + "W1-L1.txt",
                                   std::filesystem::last_write_time(dir + "W1-L1.txt") + std::chrono::seconds(2));
  wkzeitnahmePageTick();
  wkzeitnahmePageTick();
  EXPECT_EQ(row(3), "14200|0");
  EXPECT_NE(text("#STR_WKPROT_BAHN5").find("2:21,00"), std::string::npos) << "what the desk types stays";
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  settle();
  clickTab("#PAN_WKPROT", 3);
  // The list shows lane 4 as it is now; leaving lane 5 stored the desk's 2:21,00 over the file's: a
  // conflict too.
  EXPECT_EQ(row(3), "14100|0");
  EXPECT_EQ(column("#LII_WKZEITNAHME_KONFLIKTE", 1),
            (std::vector<std::string>{"Bahn 4: gespeichert 2:12,00, Datei 2:11,00",
                                      "Bahn 5: gespeichert 2:21,00, Datei 2:22,00"}));
  // Lane 4 changes once more after the list was shown: the choice stores nothing and shows it anew.
  wk({"UPDATE start SET endzeit = 13300 WHERE id = 2"});
  clickRow("#LII_WKZEITNAHME_KONFLIKTE", rowWith("#LII_WKZEITNAHME_KONFLIKTE", 1, "Bahn 4:"));
  const auto boxes = acting([&] { click("#BUT_WKZEITNAHME_DATEI"); }, {1});
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE((boxes[0].heading + boxes[0].list).find("Bahn 4 wurde inzwischen geändert"), std::string::npos)
      << boxes[0].heading;
  EXPECT_EQ(row(2), "13300|0");
  EXPECT_EQ(column("#LII_WKZEITNAHME_KONFLIKTE", 1).front(), "Bahn 4: gespeichert 2:13,00, Datei 2:11,00");
  clickRow("#LII_WKZEITNAHME_KONFLIKTE", 0);
  click("#BUT_WKZEITNAHME_DATEI");
  EXPECT_EQ(row(2), "13100|0");
}

class WkzeitnahmeIdZeroPageTest : public WkzeitnahmePageTest {
 protected:
  void beforePage() override { idZeroMeets(); }
};

TEST_F(WkzeitnahmeIdZeroPageTest, TheWatchTakesFilesForSessionZeroAndNoneWithoutASession) {
  chooseMeet(0);
  ASSERT_EQ(pagekit::chosenRecord(id("#COM_WKPROT_NAVABSCHNITT")), 0);
  watchFolder();
  ASSERT_TRUE(rt::fsWriteFileAtomic(dir + "W1-L1.txt", "Bahn;Zeit\n2;2:05,43\n"));
  wkzeitnahmePageTick();
  wkzeitnahmePageTick();
  EXPECT_EQ(row(1), "12543|0");
  EXPECT_EQ(column("#LII_WKZEITNAHME_LAEUFE", 2), (std::vector<std::string>{"Wettkampf 1, Lauf 1: 1 Bahn übernommen"}));
  // No session chosen: no look, and the lists show nothing of another meet.
  chooseMeet(4);
  ASSERT_LT(pagekit::chosenRecord(id("#COM_WKPROT_NAVABSCHNITT")), 0);
  ASSERT_TRUE(rt::fsWriteFileAtomic(dir + "W1-L1.txt", "Bahn;Zeit\n2;2:05,50\n5;2:01,00\n"));
  for (int look = 0; look < 3; ++look) wkzeitnahmePageTick();
  EXPECT_EQ(row(1), "12543|0");
  EXPECT_EQ(row(3), "0|0");
  EXPECT_EQ(q("SELECT COUNT(*) FROM zeitnahmedatei"), std::vector<std::string>{"1"});
  // Its session chosen again, the file written meanwhile is taken.
  chooseMeet(0);
  ASSERT_EQ(pagekit::chosenRecord(id("#COM_WKPROT_NAVABSCHNITT")), 0);
  wkzeitnahmePageTick();
  wkzeitnahmePageTick();
  EXPECT_EQ(row(1), "12550|0");
  EXPECT_EQ(row(3), "12100|0");
  EXPECT_EQ(items("#LII_WKZEITNAHME_LAEUFE").size(), 2u);
}

// The watch's tick as the page runs it (its timer's event, as background work), walked: heat files
// written, the meet and session chosen on the page's own choosers (session 0, the meet's second
// session, a meet without sessions), ticks; on the server also the server stopped, restarted,
// silent (every process of it stopped: connections are taken and never answered) and back between
// the steps. A file is looked at only while a session is chosen and the server answers; a version
// is taken at the first look after one that saw it as it is, once; the lanes hold what the last
// version taken gives. While the server is away a tick stores nothing, says so once, waits for the
// server at most once per silence and never past one bound; the page, the focus and the window stay
// as they are; a file that came in meanwhile is taken after the server is back.
struct TickStep {
  enum Kind { Write, Choose, Tick, Stop, Restart, Silent, Back } kind = Tick;
  int a = 0, b = 0;  // Write: the times of lanes 2 and 5; Choose: the choice
};
void showValue(const TickStep& s, std::ostream& os) {
  static const char* const names[] = {"Write", "Choose", "Tick", "Stop", "Restart", "Silent", "Back"};
  os << names[s.kind];
  if (s.kind == TickStep::Write || s.kind == TickStep::Choose) os << " " << s.a << " " << s.b;
}
const std::int64_t kTickTimes[] = {12543, 12600, 12100};
const char* const kTickChoices[] = {"session 0", "session 2", "no session"};
const char* const kAwayNames[] = {"stop", "restart", "silent", "back"};

// The waits of the server walk, shortened so that a walk stays short: one wait at most per tick, with
// room for a loaded machine below a second wait.
constexpr int kWalkBoundMs = 1000, kWalkGraceMs = 200, kOneWaitMs = 1900;

// The server of the walk: up, stopped, or silent.
struct WatchOutage {
  enum class Away { No, Stopped, Silent };
  testdb::OwnServer* own = nullptr;
  rt::DbServer server;
  std::unique_ptr<testdb::ServerFrozen> frozen;
  Away away = Away::No;
  bool quiet = false;  // a tick waited for the silent server: the looks hold off until the status line's look finds it
};

// The status line's look (the main window's once a second) until it finds the server, so that the
// program's background work connects again.
void lookUntilBack(std::vector<std::string>& said) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  bool back = false;
  while (!back && std::chrono::steady_clock::now() < until) {
    said.clear();
    dbServerWatchTick();
    back = std::none_of(said.begin(), said.end(), [](const std::string& t) { return t.find("nicht erreichbar") != std::string::npos; });
  }
  said.clear();
  RC_ASSERT(back);
}

bool serverBack(WatchOutage& o) {
  o.frozen.reset();
  const bool ok = o.away != WatchOutage::Away::Stopped || o.own->resume();
  o.away = WatchOutage::Away::No;
  return ok;
}

// Runs the walk's cases; null outage: the file, no server steps.
void WkzeitnahmePageTest::tickWalk(WatchOutage* outage, std::set<std::string>& drawn) {
  using namespace rc;
  const bool server = outage != nullptr;
  const auto write = gen::map(gen::pair(gen::element(0, 1, 2), gen::element(0, 1, 2)),
                              [](const auto& p) { return TickStep{TickStep::Write, p.first, p.second}; });
  const auto choose = gen::map(gen::element(0, 1, 2), [](int c) { return TickStep{TickStep::Choose, c, 0}; });
  const auto tick = gen::just(TickStep{TickStep::Tick, 0, 0});
  const auto away =
      gen::map(gen::element(TickStep::Stop, TickStep::Restart, TickStep::Silent, TickStep::Back),
               [](TickStep::Kind k) { return TickStep{k, 0, 0}; });
  const auto steps = *gen::resize(
      server ? 14 : 20,
      gen::container<std::vector<TickStep>>(
          server ? gen::weightedOneOf<TickStep>({{2, write}, {1, choose}, {3, tick}, {2, away}})
                 : gen::oneOf(write, choose, tick)));
  // What is stored, read on a connection of the check's own on the server (the program's own
  // connection is the one under test: it must find a lost connection itself).
  auto stored = [&](const std::string& sql) {
    if (!server) return q(sql);
    const rt::DbQuietWaits quiet(rt::dbWaitBoundMs());
    rt::DbHandle look = rt::dbOpenServer(outage->server);
    RC_ASSERT(static_cast<bool>(look));
    return testdb::rows(*look, sql);
  };
  auto lane = [&](std::int64_t start) {
    return stored("SELECT endzeit, status FROM start WHERE id = " + std::to_string(start))[0];
  };
  // A fresh start: the server up and found, the watch off, its folder empty, the lanes and what was
  // taken cleared.
  std::vector<std::string> said;
  sysSetStatusHandler([&](const std::string& text) { said.push_back(text); });
  if (server) {
    RC_ASSERT(serverBack(*outage));
    lookUntilBack(said);
    outage->quiet = false;
  }
  if (wkzeitnahmePageWatching()) toggle("#CHE_WKZEITNAHME_BEOBACHTEN");
  rt::fsDeleteTree(dir);
  RC_ASSERT(rt::fsMakeDirs(dir));
  wk({"UPDATE start SET endzeit = 0 WHERE id IN (1, 3)", "DELETE FROM zwischenzeit", "DELETE FROM reaktionszeit",
      "DELETE FROM zeitnahmebahn", "DELETE FROM zeitnahmedatei"});
  chooseMeet(0);
  pickIndex("#COM_WKPROT_NAVABSCHNITT", pagekit::rowOfRecord(id("#COM_WKPROT_NAVABSCHNITT"), 0));
  watchFolder();
  // The walk fires the watch's timer itself: its running timer would add looks between the steps,
  // and so would the window's look for other desks' work.
  rt::guiTimerRemove(kUiWinMain, 7);
  sysTimerStop(kUiDesksTimer);
  int choice = 0;
  // A name of the case's own (the page's watch remembers the files it saw), and each write one blank
  // line longer: the watch tells a rewrite by size and time, the time in seconds.
  static int cases = 0;
  const std::string name = "Abschnitt1_W1-L1_" + std::to_string(++cases) + ".txt";
  int writes = 0;
  std::string bytes, takenBytes;
  std::pair<int, int> written{-1, -1}, taken{-1, -1};  // the file's times now and as last taken
  int looksSince = -1;                                 // looks since the last write; -1 no file
  std::int64_t versions = 0;
  bool paused = false;       // the page said the server is away and not yet that it is back
  int waitedInSilence = 0;   // ticks of this silence that waited for the server
  bool writtenAway = false;  // a version was written while the server was away and is not taken yet
  const auto time = [](int i) {
    char text[64];
    std::snprintf(text, sizeof text, "%lld:%02lld,%02lld", static_cast<long long>(kTickTimes[i] / 6000),
                  static_cast<long long>(kTickTimes[i] / 100 % 60), static_cast<long long>(kTickTimes[i] % 100));
    return std::string(text);
  };
  auto isAway = [&] { return server && outage->away != WatchOutage::Away::No; };
  auto count = [&](const std::string& part) {
    return std::count_if(said.begin(), said.end(), [&](const std::string& t) { return t.find(part) != std::string::npos; });
  };
  // The tick as the window's timer runs it; no box may open, and the page, the focus and the active
  // window stay as they are.
  auto runTick = [&] {
    QWidget* focus = QApplication::focusWidget();
    QWidget* active = QApplication::activeWindow();
    const std::int64_t top = uiContainerStack(3);
    const int tab = qobject_cast<QTabWidget*>(widget("#PAN_WKPROT"))->currentIndex();
    int boxes = 0;
    uitest::Script stray;
    stray.add([&] {
      if (!uitest::boxOpen()) return false;
      ++boxes;
      uitest::clickBox(1);
      return true;
    });
    stray.start();
    said.clear();
    const auto began = std::chrono::steady_clock::now();
    rt::guiPostEvent(rt::kGuiEventTimer, kUiWinMain, 7);
    pump();
    const auto took = std::chrono::steady_clock::now() - began;
    RC_ASSERT(boxes == 0);
    RC_ASSERT(QApplication::focusWidget() == focus);
    RC_ASSERT(QApplication::activeWindow() == active);
    RC_ASSERT(uiContainerStack(3) == top);
    RC_ASSERT(qobject_cast<QTabWidget*>(widget("#PAN_WKPROT"))->currentIndex() == tab);
    RC_ASSERT(took < std::chrono::milliseconds(kOneWaitMs));
    return took >= std::chrono::milliseconds(kWalkBoundMs);
  };
  for (const TickStep& st : steps) {
    switch (st.kind) {
      case TickStep::Write:
        drawn.insert("write " + std::to_string(st.a) + std::to_string(st.b));
        drawn.insert("lane 2 time " + std::to_string(st.a));
        drawn.insert("lane 5 time " + std::to_string(st.b));
        bytes = "Bahn;Zeit\n2;" + time(st.a) + "\n5;" + time(st.b) + "\n" + std::string(++writes, '\n');
        RC_ASSERT(rt::fsWriteFileAtomic(dir + name, bytes));
        written = {st.a, st.b};
        looksSince = 0;
        writtenAway = isAway();
        break;
      case TickStep::Choose:
        drawn.insert(kTickChoices[st.a]);
        // The choosers read the meet's sessions: while the server is away the desk chooses nothing.
        if (isAway()) break;
        if (st.a == 2) {
          chooseMeet(4);
          RC_ASSERT(pagekit::chosenRecord(id("#COM_WKPROT_NAVABSCHNITT")) < 0);
        } else {
          chooseMeet(0);
          const std::int64_t session = st.a == 0 ? 0 : 2;
          pickIndex("#COM_WKPROT_NAVABSCHNITT", pagekit::rowOfRecord(id("#COM_WKPROT_NAVABSCHNITT"), session));
          RC_ASSERT(pagekit::chosenRecord(id("#COM_WKPROT_NAVABSCHNITT")) == session);
        }
        choice = st.a;
        break;
      case TickStep::Tick: {
        drawn.insert("tick");
        const bool waited = runTick();
        if (choice == 2) {
          // No session chosen: no look, nothing said.
          RC_ASSERT(count("Zeitmessung") == 0);
          break;
        }
        if (isAway()) {
          drawn.insert(outage->away == WatchOutage::Away::Silent ? "tick while silent" : "tick while stopped");
          // Said once per absence, in the status line and beside the switch.
          RC_ASSERT(count("Zeitmessung angehalten") == (paused ? 0 : 1));
          RC_ASSERT(count("Zeitmessung") == count("Zeitmessung angehalten"));
          paused = true;
          RC_ASSERT(text("#TXT_WKZEITNAHME_STAND") == "Angehalten: Der Datenbankserver ist nicht erreichbar.");
          if (outage->away == WatchOutage::Away::Silent) {
            waitedInSilence += waited ? 1 : 0;
            RC_ASSERT(waitedInSilence <= 1);
            outage->quiet = true;
          }
          break;
        }
        RC_ASSERT(count("Zeitmessung angehalten") == 0);
        RC_ASSERT(count("steht wieder") == (paused ? 1 : 0));
        if (paused) drawn.insert("tick when back");
        paused = false;
        RC_ASSERT(text("#TXT_WKZEITNAHME_STAND") == "Der Ordner wird beobachtet.");
        if (looksSince < 0) break;
        if (looksSince >= 1 && bytes != takenBytes) {
          takenBytes = bytes;
          taken = written;
          ++versions;
          if (writtenAway) drawn.insert("taken after the server was away");
          writtenAway = false;
        }
        ++looksSince;
        break;
      }
      case TickStep::Stop:
        drawn.insert(kAwayNames[0]);
        RC_ASSERT(serverBack(*outage));
        RC_ASSERT(outage->own->halt());
        outage->away = WatchOutage::Away::Stopped;
        break;
      case TickStep::Restart:
        // The connections made before are gone; the next tick connects again by itself, unless a
        // wait for the silent server holds the looks off: then the status line's look finds it.
        drawn.insert(kAwayNames[1]);
        RC_ASSERT(serverBack(*outage));
        RC_ASSERT(outage->own->halt());
        RC_ASSERT(outage->own->resume());
        if (outage->quiet) lookUntilBack(said);
        outage->quiet = false;
        break;
      case TickStep::Silent:
        drawn.insert(kAwayNames[2]);
        RC_ASSERT(serverBack(*outage));
        outage->frozen = std::make_unique<testdb::ServerFrozen>(outage->own->postmaster());
        RC_ASSERT(outage->frozen->ok());
        outage->away = WatchOutage::Away::Silent;
        waitedInSilence = 0;
        break;
      case TickStep::Back:
        drawn.insert(kAwayNames[3]);
        if (!isAway() && !outage->quiet) break;
        RC_ASSERT(serverBack(*outage));
        lookUntilBack(said);
        outage->quiet = false;
        break;
    }
    if (isAway()) continue;
    // A version the model says is taken is stored, once; the lanes hold the last one.
    RC_ASSERT(stored("SELECT COUNT(*) FROM zeitnahmedatei WHERE ok = 1") ==
              std::vector<std::string>{std::to_string(versions)});
    RC_ASSERT(stored("SELECT COUNT(*) FROM zeitnahmedatei WHERE ok = 0") == std::vector<std::string>{"0"});
    RC_ASSERT(lane(1) == (taken.first < 0 ? "0" : std::to_string(kTickTimes[taken.first])) + "|0");
    RC_ASSERT(lane(3) == (taken.second < 0 ? "0" : std::to_string(kTickTimes[taken.second])) + "|0");
  }
  // At the end the server is back and a session chosen: two looks take the last version written,
  // whatever came in while the server was away.
  if (server && (isAway() || outage->quiet)) {
    RC_ASSERT(serverBack(*outage));
    lookUntilBack(said);
    outage->quiet = false;
  }
  if (choice == 2) {
    chooseMeet(0);
    pickIndex("#COM_WKPROT_NAVABSCHNITT", pagekit::rowOfRecord(id("#COM_WKPROT_NAVABSCHNITT"), 0));
    RC_ASSERT(pagekit::chosenRecord(id("#COM_WKPROT_NAVABSCHNITT")) == 0);
  }
  runTick();
  runTick();
  sysSetStatusHandler([](const std::string& text) { uiStatusSet(text, -2, 0); });
  if (looksSince >= 0) {
    if (writtenAway) drawn.insert("taken after the server was away");
    RC_ASSERT(lane(1) == std::to_string(kTickTimes[written.first]) + "|0");
    RC_ASSERT(lane(3) == std::to_string(kTickTimes[written.second]) + "|0");
  }
  RC_ASSERT(stored("SELECT COUNT(*) FROM zeitnahmedatei WHERE ok = 1") ==
            std::vector<std::string>{std::to_string(versions + (looksSince >= 0 && bytes != takenBytes ? 1 : 0))});
  sysTimerStart(kUiDesksTimer, 1000, [] { uiWindowDesksTick(); });
  RC_CLASSIFY(versions > 1, "versions taken");
  RC_CLASSIFY(std::any_of(steps.begin(), steps.end(), [](const TickStep& t) { return t.kind == TickStep::Choose && t.a == 2; }),
              "no session chosen");
  RC_CLASSIFY(std::any_of(steps.begin(), steps.end(), [](const TickStep& t) { return t.kind == TickStep::Choose && t.a == 1; }),
              "the meet's second session");
  for (const TickStep& t : steps)
    if (t.kind >= TickStep::Stop) RC_TAG(kAwayNames[t.kind - TickStep::Stop]);
}

TEST_F(WkzeitnahmeIdZeroPageTest, TheTickAsThePageRunsItTakesEveryVersionOnceWhileASessionIsChosen) {
  std::set<std::string> drawn;
  const bool ok = rc::check("the page's tick against its model", [&] { tickWalk(nullptr, drawn); });
  EXPECT_TRUE(ok);
  for (const char* c : kTickChoices) EXPECT_TRUE(drawn.count(c)) << c;
  EXPECT_TRUE(drawn.count("tick"));
  for (int a = 0; a < 3; ++a)
    for (int b = 0; b < 3; ++b) EXPECT_TRUE(drawn.count("write " + std::to_string(a) + std::to_string(b))) << a << b;
}

// The competition database on a server of the test's own, which the test stops and starts again.
class WkzeitnahmeServerPageTest : public WkzeitnahmePageTest {
 protected:
  void beforeDatabases() override {
    if (!testdb::ownServerForTest(own, server)) return;
    dbUseServer(dbDatabaseWk(), server);
  }
  void SetUp() override {
    WkzeitnahmePageTest::SetUp();
    sysSetStatusHandler([this](const std::string& text) { said.push_back(text); });
  }
  void TearDown() override {
    sysSetStatusHandler({});
    WkzeitnahmePageTest::TearDown();
  }
  bool saidPart(const std::string& part) const {
    return std::any_of(said.begin(), said.end(), [&](const std::string& t) { return t.find(part) != std::string::npos; });
  }
  // Ticks of a page while no box may open.
  void ticks(void (*tick)(), int n) {
    acting([&] {
      for (int i = 0; i < n; ++i) {
        tick();
        pump();
      }
    });
  }

  // Ticks until the page says the server is back. A look that waited long for the halted server
  // makes the next looks wait a while before they try again (15 s): on a busy machine the first
  // ticks after the restart still find it away.
  void ticksUntilBack(void (*tick)()) {
    QElapsedTimer waited;
    waited.start();
    while (!saidPart("Die Verbindung zum Datenbankserver steht wieder") && waited.elapsed() < 60000) {
      ticks(tick, 1);
      QTest::qWait(100);
    }
  }

  testdb::OwnServer own;
  rt::DbServer server;
  std::vector<std::string> said;
};


// The walk of the watch's tick on a server of the test's own, which stops, restarts, goes silent and
// comes back between the steps; the waits are shortened (1 s, the cancel's grace 0.2 s).
class WkzeitnahmeIdZeroServerPageTest : public WkzeitnahmeServerPageTest {
 protected:
  void beforePage() override { idZeroMeets(); }
  void TearDown() override {
    rt::dbSetWaitBoundMs(10000);
    rt::dbSetWaitGraceMs(2000);
    WkzeitnahmeServerPageTest::TearDown();
  }
};

TEST_F(WkzeitnahmeIdZeroServerPageTest, TheTickWithTheServerAwayStoresNothingTwiceLosesNoFileAndWaitsOnce) {
  if (IsSkipped() || HasFatalFailure()) return;
  ASSERT_EQ(rt::dbEngine(*dbConnection(dbDatabaseWk().iHandle)), rt::DbEngine::Server);
  rt::dbSetWaitBoundMs(kWalkBoundMs);
  rt::dbSetWaitGraceMs(kWalkGraceMs);
  WatchOutage outage;
  outage.own = &own;
  outage.server = server;
  std::set<std::string> drawn;
  // Each stop and restart takes the server a while (about five seconds a sequence): 15 sequences,
  // or QUV_OUTAGE_WALK_CASES as for the desks' outage walk.
  rc::detail::TestParams params = rc::detail::configuration().testParams;
  const char* cases = std::getenv("QUV_OUTAGE_WALK_CASES");
  params.maxSuccess = cases && std::atoi(cases) > 0 ? std::atoi(cases) : 15;
  rc::detail::TestMetadata metadata;
  metadata.id = "WkzeitnahmeOutageWalk";
  metadata.description = "the page's tick against its model, the server away between the steps";
  const auto result = rc::detail::checkTestable([&] { tickWalk(&outage, drawn); }, metadata, params);
  EXPECT_TRUE(serverBack(outage));
  if (!result.template is<rc::detail::SuccessResult>()) {
    std::ostringstream out;
    rc::detail::printResultMessage(result, out);
    ADD_FAILURE() << out.str();
  }
  std::vector<std::string> every = {"tick", "tick while stopped", "tick while silent", "tick when back",
                                    "taken after the server was away"};
  for (const char* c : kTickChoices) every.push_back(c);
  for (const char* a : kAwayNames) every.push_back(a);
  for (int t = 0; t < 3; ++t) {
    every.push_back("lane 2 time " + std::to_string(t));
    every.push_back("lane 5 time " + std::to_string(t));
  }
  for (const std::string& name : every) EXPECT_TRUE(drawn.count(name)) << "never drawn: " << name;
}

// The server goes away while the folder is watched: the watch says so at once and pauses, a heat
// file that comes in meanwhile is taken once the server is back, once.
TEST_F(WkzeitnahmeServerPageTest, AFileThatCameInWhileTheServerWasAwayIsTakenOnceAfter) {
  if (IsSkipped() || HasFatalFailure()) return;
  ASSERT_EQ(rt::dbEngine(*dbConnection(dbDatabaseWk().iHandle)), rt::DbEngine::Server);
  type("#STR_WKZEITNAHME_ORDNER", dir);
  toggle("#CHE_WKZEITNAHME_BEOBACHTEN");
  ASSERT_TRUE(wkzeitnahmePageWatching());
  ticks(&wkzeitnahmePageTick, 1);
  ASSERT_TRUE(own.halt());
  ticks(&wkzeitnahmePageTick, 1);
  EXPECT_TRUE(saidPart("Zeitmessung angehalten: Die Verbindung zum Datenbankserver ist unterbrochen")) << said.back();
  EXPECT_EQ(text("#TXT_WKZEITNAHME_STAND"), "Angehalten: Der Datenbankserver ist nicht erreichbar.");
  ASSERT_TRUE(rt::fsWriteFileAtomic(dir + "W1-L1.txt", "Bahn;Zeit\n2;2:05,43\n5;2:01,00\n"));
  said.clear();
  ticks(&wkzeitnahmePageTick, 3);
  EXPECT_TRUE(said.empty()) << said.front();  // said once, not at every look
  // The lists keep what they showed.
  EXPECT_TRUE(items("#LII_WKZEITNAHME_LAEUFE").empty());
  ASSERT_TRUE(own.resume());
  ticksUntilBack(&wkzeitnahmePageTick);
  ticks(&wkzeitnahmePageTick, 2);
  EXPECT_TRUE(saidPart("Die Verbindung zum Datenbankserver steht wieder"));
  EXPECT_EQ(text("#TXT_WKZEITNAHME_STAND"), "Der Ordner wird beobachtet.");
  EXPECT_EQ(row(1), "12543|0");
  EXPECT_EQ(row(3), "12100|0");
  ticks(&wkzeitnahmePageTick, 2);
  EXPECT_EQ(q("SELECT COUNT(*) FROM zeitnahmedatei WHERE name = 'W1-L1.txt'"), std::vector<std::string>{"1"});
  EXPECT_EQ(column("#LII_WKZEITNAHME_LAEUFE", 2), (std::vector<std::string>{"Wettkampf 1, Lauf 1: 2 Bahnen übernommen"}));
}

// The live pages pause while the server is away (no box, the pages there stay) and are written anew
// with what was stored meanwhile once it is back.
TEST_F(WkzeitnahmeServerPageTest, TheLivePagesPauseAndCatchUpAfterTheServerIsBack) {
  if (IsSkipped() || HasFatalFailure()) return;
  const std::string live = dataDir() + "live/";
  rt::fsDeleteTree(live);
  ASSERT_TRUE(rt::fsMakeDirs(live));
  clickTab("#PAN_WKPROT", 4);
  type("#STR_WKLIVE_ORDNER", live);
  toggle("#CHE_WKLIVE_AKTIV");
  ASSERT_EQ(state("#CHE_WKLIVE_AKTIV"), 1);
  std::string before;
  ASSERT_TRUE(rt::fsReadFile(live + "wettkampf-1.html", before));
  EXPECT_NE(before.find("Noch keine Ergebnisse."), std::string::npos);
  ASSERT_TRUE(own.halt());
  ticks(&wklivePageTick, 2);
  EXPECT_NE(text("#TXT_WKLIVE_STAND").find("Live-Ergebnisse angehalten: Die Verbindung zum Datenbankserver ist unterbrochen"),
            std::string::npos)
      << text("#TXT_WKLIVE_STAND");
  std::string during;
  ASSERT_TRUE(rt::fsReadFile(live + "wettkampf-1.html", during));
  EXPECT_EQ(during, before);
  ASSERT_TRUE(own.resume());
  // Another desk finishes the heat right after the restart, before this desk's next tick.
  {
    const rt::DbQuietWaits apart(rt::dbWaitBoundMs());  // another program's connection
    rt::DbHandle other = rt::dbOpenServer(server);
    ASSERT_TRUE(other);
    ASSERT_TRUE(rt::dbExec(*other, "UPDATE start SET endzeit = 12100 WHERE id = 3"));
    ASSERT_TRUE(rt::dbExec(*other, "UPDATE start SET endzeit = 12543 WHERE id = 1"));
  }
  ticksUntilBack(&wklivePageTick);
  std::string after;
  ASSERT_TRUE(rt::fsReadFile(live + "wettkampf-1.html", after));
  EXPECT_NE(after.find("<td class=\"r\">1.</td>"), std::string::npos) << after;
  EXPECT_TRUE(saidPart("Die Verbindung zum Datenbankserver steht wieder"));
  clickTab("#PAN_WKPROT", 4);
  toggle("#CHE_WKLIVE_AKTIV");
}

// A time typed while the server is away is not lost: the field keeps it and says why, and Tab takes
// it once the server is back (a split, then the end time).
TEST_F(WkzeitnahmeServerPageTest, ATimeTypedWhileTheServerIsAwayStaysInItsFieldAndIsTakenAfter) {
  if (IsSkipped() || HasFatalFailure()) return;
  auto typeTab = [](const std::string& typed) {
    rt::guiSetFocus(id("#STR_WKPROT_BAHN2"));
    QTest::qWait(5);
    pump();
    QWidget* w = QApplication::focusWidget();
    ASSERT_NE(w, nullptr);
    QTest::keyClicks(w, QString::fromStdString(typed));
    pump();
  };
  auto tabKey = [] {
    QWidget* w = QApplication::focusWidget();
    ASSERT_NE(w, nullptr);
    QTest::keyClick(w, Qt::Key_Tab);
    QTest::qWait(5);
    pump();
  };
  auto splits = [] { return q("SELECT distanz, zeit FROM zwischenzeit WHERE start = 1 ORDER BY distanz"); };
  typeTab("3120");
  ASSERT_TRUE(own.halt());
  std::vector<uitest::BoxInfo> boxes = answeringAll(tabKey);
  ASSERT_FALSE(boxes.empty());
  std::string seen;
  for (const auto& b : boxes) seen += b.heading + " " + b.list + "\n";
  EXPECT_NE(seen.find("Die Verbindung zum Datenbankserver ist unterbrochen"), std::string::npos) << seen;
  EXPECT_EQ(text("#STR_WKPROT_BAHN2"), "0:31,20");
  ASSERT_TRUE(own.resume());
  rt::guiWindowActivate(kUiWinMain);
  rt::guiSetFocus(id("#STR_WKPROT_BAHN2"));
  QTest::qWait(20);
  pump();
  acting(tabKey);
  EXPECT_EQ(splits(), std::vector<std::string>{"50|3120"});
  typeTab("10533");
  acting(tabKey);
  typeTab("14010");
  acting(tabKey);
  ASSERT_EQ(splits().size(), 3u);
  typeTab("21544");
  ASSERT_TRUE(own.halt());
  boxes = answeringAll(tabKey);
  EXPECT_FALSE(boxes.empty());
  EXPECT_EQ(text("#STR_WKPROT_BAHN2"), "2:15,44");
  ASSERT_TRUE(own.resume());
  rt::guiWindowActivate(kUiWinMain);
  rt::guiSetFocus(id("#STR_WKPROT_BAHN2"));
  QTest::qWait(20);
  pump();
  acting(tabKey);
  EXPECT_EQ(row(1), "13544|0");
}

// A form's save shows a box inside its transaction, and the window's timers tick in the box's event
// loop: no tick runs inside it (the watch's nor any other), the file comes in whole once the
// transaction is rolled back.
TEST_F(WkzeitnahmePageTest, NoTickRunsInsideAPagesTransactionAndTheFileIsTakenWholeAfterTheRollback) {
  type("#STR_WKZEITNAHME_ORDNER", dir);
  rt::guiPostEvent(rt::kGuiEventGadget, kUiWinMain, id("#STR_WKZEITNAHME_ORDNER"), rt::kGuiTypeChange);
  pump();
  toggle("#CHE_WKZEITNAHME_BEOBACHTEN");
  ASSERT_TRUE(wkzeitnahmePageWatching());
  ASSERT_TRUE(rt::fsWriteFileAtomic(dir + "W1-L1.txt", "Bahn;Zeit;50\n2;2:05,43;0:29,10\n5;;\n"));
  wkzeitnahmePageTick();  // seen: taken at the next look that finds it unchanged
  int ticks = 0;
  constexpr std::int64_t kOther = 55;  // a background timer of any kind
  ASSERT_TRUE(sysTimerStart(kOther, 600000, [&] { ++ticks; }));
  auto fire = [](std::int64_t timer) {
    rt::guiPostEvent(rt::kGuiEventTimer, kUiWinMain, timer);
    pump();
  };
  rt::DbConnection* db = dbConnection(dbDatabaseWk().iHandle);
  ASSERT_NE(db, nullptr);
  ASSERT_TRUE(rt::dbBeginChecked(*db));
  ASSERT_EQ(wkprotWriteEndTime(3, 14100), 1);  // the form's own write, refused later
  fire(7);
  fire(kOther);
  wkzeitnahmePageTick();
  EXPECT_EQ(ticks, 0);
  EXPECT_EQ(row(1), "0|0");
  ASSERT_TRUE(rt::dbRollback(*db));
  EXPECT_EQ(row(3), "0|0");
  EXPECT_EQ(q("SELECT COUNT(*) FROM zeitnahmedatei"), std::vector<std::string>{"0"});
  fire(kOther);
  EXPECT_GE(ticks, 1);  // its quick second look may have come first
  sysTimerStop(kOther);
  fire(7);
  EXPECT_EQ(row(1), "12543|0");
  EXPECT_EQ(q("SELECT distanz, zeit FROM zwischenzeit WHERE start = 1"), std::vector<std::string>{"50|2910"});
  EXPECT_EQ(column("#LII_WKZEITNAHME_LAEUFE", 1), (std::vector<std::string>{"W1-L1.txt"}));
  // Taken once.
  wkzeitnahmePageTick();
  EXPECT_EQ(items("#LII_WKZEITNAHME_LAEUFE").size(), 1u);
}

}  // namespace
