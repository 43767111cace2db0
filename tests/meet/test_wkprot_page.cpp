// Protocol screen in the real main window with real keyboard focus: navigation and heat arrows,
// lane panels by pool, colours, time entry by Tab and by leaving a field, invalid times, skipped
// splits, and the arrival panel.
#include <QApplication>
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QComboBox>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QHeaderView>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QWheelEvent>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <memory>

#include "db/wkcore.h"
#include "meet/wkprot.h"
#include "ui/pagekit.h"
#include "meet/wkprot_page.h"
#include "meet/wkzeitnahme_page.h"
#include "meet_page_test.h"
#include "app/prefs.h"
#include "rt/fs.h"
#include "rt/sys.h"
#include "ui/uiTypeAhead.h"
#include "../ui/quitting.h"
#include "../ui/user_keys.h"

namespace {

constexpr int kRed = rt::guiRgb(201, 36, 36);
constexpr int kGrey = rt::guiRgb(120, 120, 120);
constexpr int kGreen = rt::guiRgb(85, 144, 66);

class WkprotPageTest : public MeetPageTest {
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
        "INSERT INTO wettkampf (id, abschnitt, nr, sortpos, name, anz, distanz, schwimmart, gens, zwischenzeiten)"
        " VALUES (2, 1, 2, 2, '100 m Brust', 1, 100, 1, 2, 4)",
        "INSERT INTO lauf (id, wettkampf, nr, zeit) VALUES (1, 1, 1, 102500), (2, 1, 2, 0), (3, 2, 1, 0)",
        "INSERT INTO staffel (id, verein, nr, name, gens) VALUES (0, 2, 1, 'Süd I', 2)"});
    start(1, "1", "-1", 1, 2);
    start(2, "2", "-1", 1, 4);
    start(3, "3", "-1", 1, 5);
    start(4, "-1", "0", 1, 7);
    start(5, "1", "-1", 3, 3);
    activate();
    menu(62);
    ASSERT_EQ(uiContainerStack(3), id("#CON_WKPROT"));
  }
  void TearDown() override {
    wkprotReset();
    MeetPageTest::TearDown();
  }
  static void start(std::int64_t i, const std::string& sportler, const std::string& staffel, std::int64_t lauf,
                    std::int64_t bahn, std::int64_t endzeit = 0) {
    wk({"INSERT INTO start (id, sportler, staffel, wettkampf, lauf, bahn, meldezeit, endzeit, status) VALUES (" +
        std::to_string(i) + ", " + sportler + ", " + staffel + ", " + (lauf == 3 ? "2" : "1") + ", " +
        std::to_string(lauf) + ", " + std::to_string(bahn) + ", 14000, " + std::to_string(endzeit) + ", 0)"});
  }
  static std::string lane(int n, const std::string& part = "") {
    return (part.empty() ? "#STR_WKPROT_BAHN" : part == "CON"   ? "#CON_WKPROT_BAHN"
                                                : part == "BIM" ? "#BIM_WKPROT_BAHN"
                                                                : "#TXT_WKPROT_BAHN") +
           std::to_string(n) + (part.size() == 1 ? part : "");
  }
  static std::int64_t focus() { return rt::guiGetFocus(); }
  // The main window active again (after a box), so the keyboard focus is back in it.
  static void activate() {
    rt::guiWindowActivate(kUiWinMain);
    QTest::qWait(20);
    pump();
  }
  static void focusLane(int n) {
    rt::guiSetFocus(id(lane(n)));
    QTest::qWait(5);
    pump();
  }
  // Keys into the widget with the keyboard focus, then the routing.
  static void keys(const std::string& text) {
    QWidget* w = QApplication::focusWidget();
    ASSERT_NE(w, nullptr);
    QTest::keyClicks(w, QString::fromStdString(text));
    pump();
  }
  static void tab() {
    QWidget* w = QApplication::focusWidget();
    ASSERT_NE(w, nullptr);
    QTest::keyClick(w, Qt::Key_Tab);
    QTest::qWait(5);
    pump();
  }
  static std::vector<std::string> splits(std::int64_t start) {
    return q("SELECT distanz, zeit FROM zwischenzeit WHERE start = " + std::to_string(start) + " ORDER BY distanz");
  }
  static std::string endzeit(std::int64_t start) {
    return q("SELECT endzeit FROM start WHERE id = " + std::to_string(start))[0];
  }
  static void heat(int index) { choose("#COM_WKPROT_NAVLAUF", index); }
};

TEST_F(WkprotPageTest, HeatViewShowsThePoolsLanesStartsAndColours) {
  EXPECT_EQ(items("#COM_WKPROT_NAVLAUF"), (std::vector<std::string>{"1 (ca. 10:25 Uhr)", "2"}));
  for (int n = 0; n < 10; ++n) EXPECT_EQ(rt::guiHidden(id(lane(n, "CON"))), n == 0 || n == 9) << n;
  EXPECT_EQ(text(lane(2, "N")), "Adler, Bea");
  EXPECT_EQ(text(lane(2, "J")), "2010");
  EXPECT_EQ(text(lane(2, "V")), "SV Nord");
  EXPECT_EQ(text(lane(2, "Z")), "2:20,00");
  EXPECT_EQ(text(lane(2, "S")), "(50m)");
  EXPECT_EQ(text(lane(7, "N")), "Süd I");
  EXPECT_EQ(text(lane(7, "J")), "");
  EXPECT_EQ(text(lane(7, "V")), "TSV Süd");
  EXPECT_EQ(text(lane(3, "N")), "");
  EXPECT_FALSE(enabled(lane(3)));
  EXPECT_TRUE(enabled(lane(4)));
  EXPECT_EQ(focus(), id(lane(2)));
  EXPECT_EQ(wkprotCurrentLane(), 2);
  EXPECT_TRUE(rt::guiShortcutExists(kUiWinMain, 9));  // Tab takes the time
  wk({"UPDATE start SET status = -1 WHERE id = 1", "UPDATE start SET status = -3 WHERE id = 2",
      "UPDATE start SET status = -2 WHERE id = 3"});
  heat(0);
  for (const char* p : {"N", "J", "V", "Z"}) {
    EXPECT_EQ(rt::guiGetColor(id(lane(2, p)), rt::kGuiColorFront), kRed) << p;
    EXPECT_EQ(rt::guiGetColor(id(lane(4, p)), rt::kGuiColorFront), kGrey) << p;
    EXPECT_EQ(rt::guiGetColor(id(lane(5, p)), rt::kGuiColorFront), -1) << p;
  }
  // A session in a pool with lanes 0 to 9 shows all ten panels.
  wk({"INSERT INTO anlage (id, name, bahnlaenge, erstebahn, letztebahn) VALUES (2, 'Freibad', 50, 0, 9)",
      "UPDATE abschnitt SET anlage = 2 WHERE id = 2",
      "INSERT INTO wettkampf (id, abschnitt, nr, sortpos, name, anz, distanz, schwimmart, gens, zwischenzeiten)"
      " VALUES (3, 2, 3, 1, '50 m Freistil', 1, 50, 0, 2, 4)",
      "INSERT INTO lauf (id, wettkampf, nr, zeit) VALUES (4, 3, 1, 0)"});
  choose("#COM_WKPROT_NAVABSCHNITT", 1);
  for (int n = 0; n < 10; ++n) EXPECT_FALSE(rt::guiHidden(id(lane(n, "CON")))) << n;
}

// The pool of the shown session edited on another page: back on the protocol, the heat shows the
// pool's lanes as they are now, not as they were read before.
TEST_F(WkprotPageTest, APoolEditedMeanwhileGivesTheHeatItsNewLanes) {
  heat(0);
  ASSERT_TRUE(rt::guiHidden(id(lane(9, "CON"))));
  ASSERT_EQ(wkcoreWriteAnlage(DB_WRITE_UPDATE, 1, "Hallenbad", "", "", "Kiel", 25, "", "", "", 0, 9), 1);
  uiContainerShow(kUiStartPage, 0, -1);
  pump();
  menu(62);
  for (int n = 0; n < 10; ++n) EXPECT_FALSE(rt::guiHidden(id(lane(n, "CON")))) << n;
  ASSERT_EQ(wkcoreWriteAnlage(DB_WRITE_UPDATE, 1, "Hallenbad", "", "", "Kiel", 25, "", "", "", 1, 6), 1);
  uiContainerShow(kUiStartPage, 0, -1);
  pump();
  menu(62);
  for (int n = 0; n < 10; ++n) EXPECT_EQ(rt::guiHidden(id(lane(n, "CON"))), n == 0 || n > 6) << n;
  EXPECT_EQ(text(lane(2, "N")), "Adler, Bea");
}

TEST_F(WkprotPageTest, TwoUnnamedTeamsOfAClubReadApart) {
  wk({"INSERT INTO staffel (id, verein, nr, name, gens) VALUES (1, 2, 2, '', 2), (2, 2, 3, '', 2)",
      "UPDATE start SET sportler = -1, staffel = 1 WHERE id = 3"});
  start(6, "-1", "2", 1, 6);
  heat(0);
  EXPECT_EQ(text(lane(5, "N")), "TSV Süd 2");
  EXPECT_EQ(text(lane(6, "N")), "TSV Süd 3");
  EXPECT_EQ(text(lane(7, "N")), "Süd I");
  for (int n : {5, 6, 7}) {
    EXPECT_EQ(text(lane(n, "V")), "TSV Süd") << n;
    EXPECT_EQ(text(lane(n, "J")), "") << n;
  }
}

TEST_F(WkprotPageTest, HeatArrowsByPosition) {
  EXPECT_FALSE(enabled("#BIM_WKPROT_NAVLAUFZ"));
  EXPECT_TRUE(enabled("#BIM_WKPROT_NAVLAUFV"));
  click("#BIM_WKPROT_NAVLAUFV");
  EXPECT_EQ(state("#COM_WKPROT_NAVLAUF"), 1);
  EXPECT_TRUE(enabled("#BIM_WKPROT_NAVLAUFZ"));
  EXPECT_FALSE(enabled("#BIM_WKPROT_NAVLAUFV"));
  EXPECT_EQ(text(lane(2, "N")), "");
  // The second competition has one heat: neither heat arrow can step, both are off.
  click("#BIM_WKPROT_NAVWETTKAMPFV");
  EXPECT_EQ(state("#COM_WKPROT_NAVWETTKAMPF"), 1);
  EXPECT_EQ(items("#COM_WKPROT_NAVLAUF"), (std::vector<std::string>{"1"}));
  EXPECT_FALSE(enabled("#BIM_WKPROT_NAVLAUFZ"));
  EXPECT_FALSE(enabled("#BIM_WKPROT_NAVLAUFV"));
  EXPECT_EQ(text(lane(3, "N")), "Adler, Bea");
  click("#BIM_WKPROT_NAVLAUFV");
  click("#BIM_WKPROT_NAVLAUFZ");
  EXPECT_EQ(state("#COM_WKPROT_NAVLAUF"), 0);
  EXPECT_EQ(state("#COM_WKPROT_NAVWETTKAMPF"), 1);
  EXPECT_EQ(text(lane(3, "N")), "Adler, Bea");
}

// The competition arrows step over a competition without heats as over any other, both ways, and
// are off where there is no next or previous competition.
TEST_F(WkprotPageTest, CompetitionArrowsStepOverACompetitionWithoutHeats) {
  wk({"INSERT INTO wettkampf (id, abschnitt, nr, sortpos, name, anz, distanz, schwimmart, gens, zwischenzeiten)"
      " VALUES (3, 1, 3, 3, '50 m Rücken', 1, 50, 2, 2, 0), (4, 1, 4, 4, '50 m Schmetterling', 1, 50, 3, 2, 0)",
      "INSERT INTO lauf (id, wettkampf, nr, zeit) VALUES (4, 4, 1, 0)"});
  choose("#COM_WKPROT_NAVABSCHNITT", 0);
  ASSERT_EQ(rt::guiCountItems(id("#COM_WKPROT_NAVWETTKAMPF")), 4);
  const struct {
    const char* arrow;
    long long competition;  // the picker's index after the click
    int heats;
    bool back, forward;  // the competition arrows enabled after it
  } steps[] = {
      {"", 0, 2, false, true},
      {"#BIM_WKPROT_NAVWETTKAMPFV", 1, 1, true, true},
      {"#BIM_WKPROT_NAVWETTKAMPFV", 2, 0, true, true},
      {"#BIM_WKPROT_NAVWETTKAMPFV", 3, 1, true, false},
      {"#BIM_WKPROT_NAVWETTKAMPFZ", 2, 0, true, true},
      {"#BIM_WKPROT_NAVWETTKAMPFZ", 1, 1, true, true},
      {"#BIM_WKPROT_NAVWETTKAMPFZ", 0, 2, false, true},
  };
  for (const auto& st : steps) {
    SCOPED_TRACE(std::string(st.arrow) + " -> " + std::to_string(st.competition));
    if (*st.arrow) {
      ASSERT_TRUE(enabled(st.arrow));
      click(st.arrow);
    }
    EXPECT_EQ(state("#COM_WKPROT_NAVWETTKAMPF"), st.competition);
    EXPECT_EQ(rt::guiCountItems(id("#COM_WKPROT_NAVLAUF")), st.heats);
    EXPECT_EQ(enabled("#BIM_WKPROT_NAVWETTKAMPFZ"), st.back);
    EXPECT_EQ(enabled("#BIM_WKPROT_NAVWETTKAMPFV"), st.forward);
    // No heat to step to without heats, nor past the only one.
    if (st.heats <= 1) {
      EXPECT_FALSE(enabled("#BIM_WKPROT_NAVLAUFZ"));
      EXPECT_FALSE(enabled("#BIM_WKPROT_NAVLAUFV"));
    }
    if (st.heats == 0) {
      EXPECT_EQ(text(lane(2, "N")), "");
    }
  }
}

// A time the database does not store stays in its field, said in a box: nothing typed is lost, and
// Tab takes it once it can be stored (a split, then the end time).
TEST_F(WkprotPageTest, ATimeThatCannotBeStoredStaysInItsFieldUntilItIs) {
  const struct {
    const char* kind;
    const char* table;
    std::vector<std::string> before;  // typed and taken first
    const char* typed;
    const char* shown;
    const char* said;
  } arms[] = {
      {"INSERT", "zwischenzeit", {}, "3120", "0:31,20", "Die Zwischenzeit konnte nicht gespeichert werden."},
      {"UPDATE", "start", {"10533", "14010"}, "21544", "2:15,44", "Die Endzeit konnte nicht gespeichert werden."},
  };
  for (const auto& arm : arms) {
    SCOPED_TRACE(arm.table);
    activate();
    focusLane(4);
    for (const std::string& t : arm.before) {
      keys(t);
      tab();
    }
    keys(arm.typed);
    wk({meetFailTrigger(arm.kind, arm.table)});
    const auto boxes = answeringAll([] { tab(); });
    std::string seen;
    for (const auto& b : boxes) seen += b.heading + " " + b.list + "\n";
    EXPECT_NE(seen.find(arm.said), std::string::npos) << seen;
    EXPECT_EQ(text(lane(4)), arm.shown);
    wk({"DROP TRIGGER fail_" + std::string(arm.kind) + "_" + arm.table});
    activate();
    focusLane(4);
    EXPECT_EQ(text(lane(4)), arm.shown);
    tab();
  }
  EXPECT_EQ(splits(2), (std::vector<std::string>{"50|3120", "100|6533", "150|10010"}));
  EXPECT_EQ(endzeit(2), "13544");
}

TEST_F(WkprotPageTest, SplitsAndEndTimeByTab) {
  focusLane(4);
  EXPECT_EQ(wkprotCurrentLane(), 4);
  keys("3120");
  tab();
  keys("10533");
  tab();
  keys("14010");
  tab();
  EXPECT_EQ(text("#TXT_WKPROT_ZEITEN"), "50m: 0:31,20 | 100m: 1:05,33 | 150m: 1:40,10");
  EXPECT_EQ(text(lane(4, "S")), "(Endzeit)");
  EXPECT_EQ(focus(), id(lane(4)));
  keys("21544");
  tab();
  EXPECT_EQ(splits(2), (std::vector<std::string>{"50|3120", "100|6533", "150|10010"}));
  EXPECT_EQ(endzeit(2), "13544");
  EXPECT_EQ(focus(), id(lane(5)));
  EXPECT_EQ(text(lane(4)), "2:15,44");
  EXPECT_EQ(wkprotCurrentLane(), 5);
  EXPECT_EQ(text("#TXT_WKPROT_EINLAUF"), "4");
  // After the last lane with a start the focus goes back to the first one.
  focusLane(7);
  tab();
  EXPECT_EQ(focus(), id(lane(7)));  // the empty split only moves on to the next split
  EXPECT_EQ(text(lane(7, "S")), "(100m)");
}

TEST_F(WkprotPageTest, AnEarlierSplitAsksAndNoStoresNothing) {
  focusLane(4);
  keys("3120");
  tab();
  keys("10533");
  tab();
  keys("10000");
  const std::vector<uitest::BoxInfo> boxes = answering([] { tab(); }, {2});
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE((boxes[0].heading + boxes[0].list).find("Soll sie trotzdem eingetragen werden?"), std::string::npos);
  EXPECT_NE((boxes[0].heading + boxes[0].list).find("bei 100 m: 1:05,33"), std::string::npos);
  EXPECT_EQ(splits(2), (std::vector<std::string>{"50|3120", "100|6533"}));
  EXPECT_EQ(text(lane(4, "S")), "(150m)");
}

// An end time below the swimmer's own last split is asked about as a split below an earlier one
// is: "Nein" stores nothing and the lane stays at its end time, "Ja" stores it.
TEST_F(WkprotPageTest, AnEndTimeBelowItsOwnSplitAsksAndNoStoresNothing) {
  focusLane(4);
  for (const char* split : {"3120", "10533", "14010"}) {
    keys(split);
    tab();
  }
  ASSERT_EQ(text(lane(4, "S")), "(Endzeit)");
  keys("13000");
  std::vector<uitest::BoxInfo> boxes = answering([] { tab(); }, {2});
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE((boxes[0].heading + boxes[0].list).find("Die Endzeit ist kleiner als die Zwischenzeit bei 150 m: 1:40,10."),
            std::string::npos)
      << boxes[0].heading << "|" << boxes[0].list;
  EXPECT_EQ(endzeit(2), "0");
  activate();
  focusLane(4);
  EXPECT_EQ(text(lane(4, "S")), "(Endzeit)");
  keys("13000");
  boxes = answering([] { tab(); }, {1});
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(endzeit(2), "9000");
}

TEST_F(WkprotPageTest, AnInvalidTimeIsRefusedAndTheStoredEndTimeStays) {
  wk({"UPDATE start SET endzeit = 13544 WHERE id = 2"});
  heat(0);
  focusLane(4);
  EXPECT_EQ(text(lane(4, "S")), "(Endzeit)");
  keys("6533");
  std::vector<uitest::BoxInfo> boxes = answering([] { tab(); }, {1});
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE((boxes[0].heading + boxes[0].list).find("Die eingegebene Zeit ist ungültig."), std::string::npos);
  EXPECT_EQ(endzeit(2), "13544");
  EXPECT_NE(text(lane(4)).find("2:15,44"), std::string::npos);  // the input mask may pad it while editing
  activate();
  EXPECT_EQ(focus(), id(lane(4)));
  // Leaving the field with an invalid time: the same, for the lane that was left.
  keys("6533");
  boxes = answering([] { focusLane(5); }, {1});
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(endzeit(2), "13544");
  activate();
  // Only an emptied field clears the end time (the splits question answered "Nein").
  focusLane(4);
  rt::guiSetText(id(lane(4)), "");
  EXPECT_EQ(answering([] { tab(); }, {2}).size(), 1u);
  EXPECT_EQ(endzeit(2), "0");
}

TEST_F(WkprotPageTest, LeavingTheFieldStoresForTheLaneThatWasLeft) {
  focusLane(4);
  keys("3120");
  focusLane(5);
  EXPECT_EQ(splits(2), (std::vector<std::string>{"50|3120"}));
  EXPECT_EQ(splits(3), std::vector<std::string>{});
  EXPECT_EQ(wkprotEntryStep(4), 2);
  EXPECT_EQ(wkprotCurrentLane(), 5);
  // Leaving the page's time fields switches the Tab-key mode off.
  rt::guiSetFocus(id("#COM_WKPROT_NAVLAUF"));
  QTest::qWait(5);
  pump();
  EXPECT_FALSE(rt::guiShortcutExists(kUiWinMain, 9));
  EXPECT_EQ(wkprotCurrentLane(), 5);
}

// Another desk (another program on the same file) stores times of the heat shown: the lanes show
// them within two seconds, while the lane being typed in keeps what is typed and the focus.
TEST_F(WkprotPageTest, AnotherDesksTimesShowInTheHeatWhileTheTypedLaneStays) {
  rt::dbChangedElsewhere(*dbConnection(dbDatabaseWk().iHandle));
  focusLane(4);
  keys("3120");
  const std::string typed = text(lane(4)), before = text(lane(2)) + "|" + text(lane(2, "S"));
  std::string error;
  rt::DbHandle other = rt::dbOpen(dbDatabaseWk().zPath, &error);
  ASSERT_TRUE(other) << error;
  ASSERT_TRUE(rt::dbExec(*other, "INSERT INTO zwischenzeit (id, start, distanz, zeit) VALUES (90, 1, 50, 2950)", {}, &error))
      << error;
  ASSERT_TRUE(rt::dbExec(*other, "INSERT INTO zwischenzeit (id, start, distanz, zeit) VALUES (91, 2, 50, 2999)", {}, &error))
      << error;
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(2000);
  while (std::chrono::steady_clock::now() < end && text(lane(2)) + "|" + text(lane(2, "S")) == before) {
    QTest::qWait(20);
    pump();
  }
  EXPECT_NE(text(lane(2)) + "|" + text(lane(2, "S")), before) << "lane 2 was not shown anew within two seconds";
  // The splits line of the lane typed in shows what is stored now; its field keeps what is typed.
  EXPECT_NE(text("#TXT_WKPROT_ZEITEN").find("0:29,99"), std::string::npos) << text("#TXT_WKPROT_ZEITEN");
  EXPECT_EQ(text(lane(4)), typed);
  EXPECT_EQ(focus(), id(lane(4)));
  EXPECT_EQ(wkprotCurrentLane(), 4);
}

TEST_F(WkprotPageTest, ASkippedSplitStaysSkippedAfterAReload) {
  focusLane(4);
  tab();  // no 50 m split
  EXPECT_EQ(text(lane(4, "S")), "(100m)");
  keys("10533");
  tab();
  EXPECT_EQ(splits(2), (std::vector<std::string>{"100|6533"}));
  heat(0);
  EXPECT_EQ(text(lane(4, "S")), "(150m)");
  focusLane(4);
  keys("14010");
  tab();
  EXPECT_EQ(splits(2), (std::vector<std::string>{"100|6533", "150|10010"}));
  EXPECT_EQ(q("SELECT COUNT(*) FROM zwischenzeit GROUP BY start, distanz HAVING COUNT(*) > 1").size(), 0u);
}

TEST_F(WkprotPageTest, ClearingAnEndTimeAsksAboutTheSplits) {
  wk({"UPDATE start SET endzeit = 13544 WHERE id = 2",
      "INSERT INTO zwischenzeit (id, start, distanz, zeit) VALUES (1, 2, 50, 3120)"});
  heat(0);
  focusLane(4);
  rt::guiSetText(id(lane(4)), "");
  const std::vector<uitest::BoxInfo> boxes = answering([] { tab(); }, {1});
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE((boxes[0].heading + boxes[0].list).find("Bahn 4 wurde gelöscht"), std::string::npos);
  EXPECT_EQ(endzeit(2), "0");
  EXPECT_EQ(splits(2), std::vector<std::string>{});
  EXPECT_EQ(text(lane(4, "S")), "(50m)");
}

TEST_F(WkprotPageTest, ArrivalPanelAdjustsAndApplies) {
  wk({"UPDATE start SET endzeit = 5830 WHERE id = 2", "UPDATE start SET endzeit = 5834 WHERE id = 3",
      "UPDATE start SET endzeit = 5910, bahn = 3 WHERE id = 1"});
  choose("#PAN_WKPROT", 1);
  EXPECT_EQ(text("#TXT_WKPROT_LFEINLP0"), "4");
  EXPECT_EQ(text("#TXT_WKPROT_LFEINLZ1"), "0:58,34");
  EXPECT_TRUE(rt::guiHidden(id("#TXT_WKPROT_LFEINLP3")));
  EXPECT_FALSE(enabled("#BUT_WKPROT_LFEINLOK"));
  // An unlisted lane is refused and nothing changes.
  type("#STR_WKPROT_LFEINL0", "8");
  ASSERT_EQ(answering([] { click("#BUT_WKPROT_LFEINLANP"); }, {1}).size(), 1u);
  EXPECT_EQ(text("#TXT_WKPROT_LFEINLP0"), "4");
  EXPECT_FALSE(enabled("#BUT_WKPROT_LFEINLOK"));
  type("#STR_WKPROT_LFEINL0", "5");
  type("#STR_WKPROT_LFEINL1", "4");
  press("#BUT_WKPROT_LFEINLANP");
  EXPECT_EQ(text("#TXT_WKPROT_LFEINLP0"), "5");
  EXPECT_EQ(text("#TXT_WKPROT_LFEINLZ0"), "0:58,32");
  EXPECT_EQ(text("#TXT_WKPROT_LFEINLZ1"), "0:58,32");
  EXPECT_EQ(rt::guiGetColor(id("#TXT_WKPROT_LFEINLZ0"), rt::kGuiColorFront), kGreen);
  EXPECT_EQ(rt::guiGetColor(id("#TXT_WKPROT_LFEINLZ2"), rt::kGuiColorFront), -1);
  EXPECT_TRUE(enabled("#BUT_WKPROT_LFEINLOK"));
  press("#BUT_WKPROT_LFEINLOK");
  EXPECT_EQ(q("SELECT bahn, endzeit, einlauf FROM start WHERE lauf = 1 AND endzeit > 0 ORDER BY einlauf"),
            (std::vector<std::string>{"5|5832|1", "4|5832|2", "3|5910|3"}));
  EXPECT_FALSE(enabled("#BUT_WKPROT_LFEINLOK"));
  choose("#PAN_WKPROT", 0);
  EXPECT_EQ(text("#TXT_WKPROT_EINLAUF"), "5 -- 4 -- 3");
}

// A tie the host does not order stays a tie: adjusting keeps both lanes in their row, applying gives
// them one place, and the lane after them stays after them.
TEST_F(WkprotPageTest, ArrivalPanelKeepsATieATie) {
  wk({"UPDATE start SET endzeit = 5830, bahn = 3 WHERE id = 1",
      "UPDATE start SET endzeit = 5910, bahn = 4 WHERE id = 2",
      "UPDATE start SET endzeit = 5830, bahn = 5 WHERE id = 3"});
  choose("#PAN_WKPROT", 1);
  EXPECT_EQ(text("#TXT_WKPROT_LFEINLP0"), "3/5");
  EXPECT_EQ(text("#TXT_WKPROT_LFEINLP1"), "4");
  press("#BUT_WKPROT_LFEINLANP");
  EXPECT_EQ(text("#TXT_WKPROT_LFEINLP0"), "3/5");
  EXPECT_EQ(text("#TXT_WKPROT_LFEINLZ0"), "0:58,30");
  EXPECT_EQ(text("#TXT_WKPROT_LFEINLP1"), "4");
  EXPECT_EQ(text("#TXT_WKPROT_LFEINLP2"), "");
  press("#BUT_WKPROT_LFEINLOK");
  EXPECT_EQ(q("SELECT bahn, endzeit, einlauf FROM start WHERE lauf = 1 AND endzeit > 0 ORDER BY einlauf, bahn"),
            (std::vector<std::string>{"3|5830|1", "5|5830|1", "4|5910|2"}));
  choose("#PAN_WKPROT", 0);
  EXPECT_EQ(text("#TXT_WKPROT_EINLAUF"), "3/5 -- 4");
  // Ordered by the host: the tie is parted as typed.
  choose("#PAN_WKPROT", 1);
  type("#STR_WKPROT_LFEINL0", "5");
  type("#STR_WKPROT_LFEINL1", "3");
  type("#STR_WKPROT_LFEINL2", "4");
  press("#BUT_WKPROT_LFEINLANP");
  press("#BUT_WKPROT_LFEINLOK");
  EXPECT_EQ(q("SELECT bahn, endzeit, einlauf FROM start WHERE lauf = 1 AND endzeit > 0 ORDER BY einlauf, bahn"),
            (std::vector<std::string>{"5|5830|1", "3|5830|2", "4|5910|3"}));
}

TEST_F(WkprotPageTest, ArrivalPanelTakesLaneZeroAndShowsTenOfMore) {
  wk({"UPDATE anlage SET erstebahn = 0, letztebahn = 9 WHERE id = 1",
      "UPDATE start SET endzeit = 5830, bahn = 0 WHERE id = 2", "UPDATE start SET endzeit = 5834 WHERE id = 3"});
  choose("#PAN_WKPROT", 1);
  EXPECT_EQ(text("#TXT_WKPROT_LFEINLP0"), "0");
  type("#STR_WKPROT_LFEINL0", "5");
  type("#STR_WKPROT_LFEINL1", "0");
  press("#BUT_WKPROT_LFEINLANP");
  press("#BUT_WKPROT_LFEINLOK");
  EXPECT_EQ(q("SELECT bahn, endzeit, einlauf FROM start WHERE lauf = 1 AND endzeit > 0 ORDER BY einlauf"),
            (std::vector<std::string>{"5|5832|1", "0|5832|2"}));
  // Twelve finishers: ten rows and a note.
  for (int i = 0; i < 10; ++i) start(20 + i, "-1", "-1", 1, 10 + i, 6000 + i);
  press("#BUT_WKPROT_LFEINLREL");
  EXPECT_FALSE(rt::guiHidden(id("#TXT_WKPROT_LFEINLP9")));
  EXPECT_EQ(text("#TXT_WKPROT_LFEINLP9"), "17");
  EXPECT_NE(text("#TXT_WKPROT_LFEINLHINWEIS").find("ersten zehn von 12"), std::string::npos);
}

TEST_F(WkprotPageTest, StartsOnLanesWithoutAPanelAreNamedAndLeftAlone) {
  start(9, "-1", "-1", 2, 12);
  std::vector<uitest::BoxInfo> boxes = answering([] { heat(1); }, {1});
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE((boxes[0].heading + boxes[0].list).find("Bahn 12"), std::string::npos);
  for (int n = 0; n < 10; ++n) EXPECT_EQ(text(lane(n, "N")), "") << n;
}

// ---------------------------------------------------------------------------------------------
// Lane details

class WkprotLanePageTest : public WkprotPageTest {
 protected:
  void SetUp() override {
    WkprotPageTest::SetUp();
    wk({"INSERT INTO sportler (id, name, vorname, gens, datum, verein) VALUES (10, 'Zahn', 'Ute', 0, 20110101, 1)"});
  }
  void TearDown() override {
    rt::guiSetRequesterHook({});
    WkprotPageTest::TearDown();
  }
  static void details() { choose("#PAN_WKPROT", 2); }
  static int itemOf(const std::string& combo, const std::string& text) {
    const std::vector<std::string> all = items(combo);
    for (std::size_t i = 0; i < all.size(); ++i)
      if (all[i] == text) return static_cast<int>(i);
    ADD_FAILURE() << text;
    return -1;
  }
  // The entry of an athlete of club 1 ("SV Nord") typed with an entry time.
  static void entry(const std::string& club, const std::string& who, const std::string& time = "") {
    choose("#COM_WKPROT_BNVEREIN", itemOf("#COM_WKPROT_BNVEREIN", club));
    rt::guiSetState(id("#COM_WKPROT_BNMELDUNG"), itemOf("#COM_WKPROT_BNMELDUNG", who));
    type("#STR_WKPROT_BNMELDEZEIT", time);
  }
  static std::string chosen(const std::string& combo) {
    const long long s = state(combo);
    return s < 0 ? std::string() : items(combo)[static_cast<std::size_t>(s)];
  }
};

TEST_F(WkprotLanePageTest, EmptyLanesListedAndANewStartGoesOnTheItemsLane) {
  heat(1);
  details();
  const std::vector<std::string> lanes = items("#COM_WKPROT_BNAUSWAHL");
  ASSERT_EQ(lanes.size(), 8u);
  EXPECT_EQ(lanes[0], "Bahn 1: < keine Meldung >");
  EXPECT_EQ(lanes[7], "Bahn 8: < keine Meldung >");
  EXPECT_EQ(text("#BUT_WKPROT_BNMELDOK"), "neue Meldung anlegen");
  EXPECT_FALSE(enabled("#BUT_WKPROT_BNMELDDEL"));
  choose("#COM_WKPROT_BNAUSWAHL", 2);
  // 2:35,33 for the 200 m: not asked about as unlikely fast.
  entry("SV Nord (1234)", "Zahn, Ute (2011)", "235,33");
  press("#BUT_WKPROT_BNMELDOK");
  EXPECT_EQ(q("SELECT bahn, sportler, meldezeit, status, einlauf FROM start WHERE lauf = 2"),
            (std::vector<std::string>{"3|10|15533|0|0"}));
  EXPECT_EQ(text("#STR_WKPROT_BNMELDEZEIT"), "2:35,33");
  EXPECT_EQ(chosen("#COM_WKPROT_BNAUSWAHL"), "Bahn 3: Zahn, Ute");
  EXPECT_EQ(text("#BUT_WKPROT_BNMELDOK"), "Änderungen speichern");
  EXPECT_TRUE(enabled("#BUT_WKPROT_BNMELDDEL"));
  // Two starts on lane 2 of a pool with lanes 1 to 6: the item of lane 3 still makes lane 3.
  wk({"UPDATE anlage SET letztebahn = 6 WHERE id = 1", "UPDATE start SET bahn = 5 WHERE sportler = 10",
      "INSERT INTO sportler (id, name, vorname, gens, datum, verein) VALUES (11, 'Zorn', 'Ida', 0, 20120101, 1)"});
  start(40, "4", "-1", 2, 2);
  start(41, "3", "-1", 2, 2);
  heat(1);
  EXPECT_EQ(items("#COM_WKPROT_BNAUSWAHL").size(), 7u);
  EXPECT_EQ(items("#COM_WKPROT_BNAUSWAHL")[3], "Bahn 3: < keine Meldung >");
  choose("#COM_WKPROT_BNAUSWAHL", 3);
  entry("SV Nord (1234)", "Zorn, Ida (2012)");
  press("#BUT_WKPROT_BNMELDOK");
  EXPECT_EQ(q("SELECT bahn FROM start WHERE sportler = 11"), (std::vector<std::string>{"3"}));
  // A start on a lane past the pool's last one is listed, with no empty lanes in between.
  wk({"UPDATE start SET bahn = 9 WHERE sportler = 11"});
  heat(1);
  const std::vector<std::string> after = items("#COM_WKPROT_BNAUSWAHL");
  ASSERT_EQ(after.size(), 8u);
  EXPECT_EQ(after[6], "Bahn 6: < keine Meldung >");
  EXPECT_EQ(after[7], "Bahn 9: Zorn, Ida");
}

TEST_F(WkprotLanePageTest, RefusedEntriesWriteNothing) {
  heat(1);
  details();
  choose("#COM_WKPROT_BNAUSWAHL", 0);
  // No entry chosen.
  std::vector<uitest::BoxInfo> boxes = answering([] { click("#BUT_WKPROT_BNMELDOK"); }, {1});
  ASSERT_EQ(boxes.size(), 1u);
  // An athlete who swims in heat 1 on lane 4 already.
  entry("SV Nord (1234)", "Berg, Carl (2010)");
  boxes = answering([] { click("#BUT_WKPROT_BNMELDOK"); }, {1});
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE((boxes[0].heading + boxes[0].list)
                .find("Für diesen Sportler bzw. diese Staffel existiert in diesem Wettkampf bereits ein Start in "
                      "Lauf 1 auf Bahn 4."),
            std::string::npos);
  // An entry time that forms no time.
  entry("SV Nord (1234)", "Zahn, Ute (2011)", "1:75,00");
  EXPECT_EQ(answering([] { click("#BUT_WKPROT_BNMELDOK"); }, {1}).size(), 1u);
  // A relay in an individual event: the writer refuses, and the page says so.
  entry("TSV Süd", "Süd I mixed");
  EXPECT_EQ(answering([] { click("#BUT_WKPROT_BNMELDOK"); }, {1}).size(), 1u);
  EXPECT_EQ(q("SELECT COUNT(*) FROM start WHERE lauf = 2"), (std::vector<std::string>{"0"}));
  // Changing an existing start's entry time to an invalid one keeps the stored one.
  heat(0);
  choose("#COM_WKPROT_BNAUSWAHL", itemOf("#COM_WKPROT_BNAUSWAHL", "Bahn 4: Berg, Carl"));
  EXPECT_EQ(text("#STR_WKPROT_BNMELDEZEIT"), "2:20,00");
  type("#STR_WKPROT_BNMELDEZEIT", "6533");
  EXPECT_EQ(answering([] { click("#BUT_WKPROT_BNMELDOK"); }, {1}).size(), 1u);
  EXPECT_EQ(q("SELECT meldezeit FROM start WHERE id = 2"), (std::vector<std::string>{"14000"}));
}

TEST_F(WkprotLanePageTest, RelaySwimmersTotalAgeAndDelete) {
  wk({"INSERT INTO wettkampf (id, abschnitt, nr, sortpos, name, anz, distanz, schwimmart, gens, zwischenzeiten)"
      " VALUES (4, 1, 4, 4, '4 x 50 m Freistil', 4, 50, 0, 2, 3)",
      "INSERT INTO lauf (id, wettkampf, nr, zeit) VALUES (5, 4, 1, 0)",
      "INSERT INTO start (id, sportler, staffel, wettkampf, lauf, bahn, meldezeit, endzeit, status)"
      " VALUES (30, -1, 0, 4, 5, 1, 0, 0, 0)",
      "INSERT INTO sportler (id, name, vorname, gens, datum, verein) VALUES"
      " (21, 'Alt', 'A', 1, 19940101, 2), (22, 'Alt', 'B', 1, 19890101, 2), (23, 'Alt', 'C', 1, 19840101, 2),"
      " (24, 'Alt', 'D', 1, 19790101, 2), (25, 'Alt', 'E', 1, 19790101, 2)",
      "INSERT INTO staffelsportler (id, sportler, start, position) VALUES (1, 21, 30, 1), (2, 22, 30, 2),"
      " (3, 23, 30, 3), (4, 24, 30, 4)",
      "INSERT INTO zwischenzeit (id, start, distanz, zeit) VALUES (1, 30, 100, 6000)",
      "INSERT INTO reaktionszeit (id, start, zeit) VALUES (1, 30, 70)"});
  choose("#COM_WKPROT_NAVABSCHNITT", 0);
  choose("#COM_WKPROT_NAVWETTKAMPF", 2);
  details();
  EXPECT_EQ(chosen("#COM_WKPROT_BNAUSWAHL"), "Bahn 1: Süd I mixed");
  EXPECT_EQ(chosen("#COM_WKPROT_BNMELDUNG"), "Süd I mixed");
  const std::string list = "#LII_WKPROT_BNMELDSTAFFEL";
  // One row per leg, numbered from 1: no empty row 0 above them.
  EXPECT_EQ(column(list, 1), (std::vector<std::string>{"Alt, A", "Alt, B", "Alt, C", "Alt, D"}));
  EXPECT_EQ(column(list, 0), (std::vector<std::string>{"1", "2", "3", "4"}));
  EXPECT_EQ(column(list, 2)[3], "1979");
  EXPECT_EQ(text("#TXT_WKPROT_BNMELDSTAFFELALTER"), "Gesamtalter: 150 Jahre");
  EXPECT_TRUE(enabled(list));
  // An athlete on position 2 chosen for position 1.
  uitest::selectRow(id(list), 0);
  EXPECT_EQ(chosen("#COM_WKPROT_BNMELDSTAFFEL"), "Alt, A (1994)");
  std::vector<uitest::BoxInfo> boxes = answering(
      [] { choose("#COM_WKPROT_BNMELDSTAFFEL", itemOf("#COM_WKPROT_BNMELDSTAFFEL", "Alt, B (1989)")); }, {1});
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE((boxes[0].heading + boxes[0].list).find("Dieser Sportler wird bereits auf Position 2 eingesetzt."),
            std::string::npos);
  // A swimmer on a taken position replaces the one there.
  uitest::selectRow(id(list), 3);
  choose("#COM_WKPROT_BNMELDSTAFFEL", itemOf("#COM_WKPROT_BNMELDSTAFFEL", "Alt, E (1979)"));
  EXPECT_EQ(q("SELECT sportler FROM staffelsportler WHERE start = 30 AND position = 4"),
            (std::vector<std::string>{"25"}));
  uitest::selectRow(id(list), 2);
  choose("#COM_WKPROT_BNMELDSTAFFEL", 0);  // "< nicht zugeordnet >"
  EXPECT_EQ(q("SELECT position FROM staffelsportler WHERE start = 30 ORDER BY position"),
            (std::vector<std::string>{"1", "2", "4"}));
  EXPECT_EQ(column(list, 1), (std::vector<std::string>{"Alt, A", "Alt, B", "", "Alt, E"}));
  // Deleting after "Ja" takes splits, swimmers and reaction times with it.
  boxes = answering([] { click("#BUT_WKPROT_BNMELDDEL"); }, {1});
  ASSERT_EQ(boxes.size(), 1u);
  for (const char* table : {"start", "staffelsportler", "zwischenzeit", "reaktionszeit"})
    EXPECT_EQ(q(std::string("SELECT COUNT(*) FROM ") + table + " WHERE " + (table == std::string("start") ? "id" : "start") +
                " = 30"),
              (std::vector<std::string>{"0"}))
        << table;
  EXPECT_EQ(chosen("#COM_WKPROT_BNAUSWAHL"), "Bahn 1: < keine Meldung >");
  // The empty lane keeps nothing of the relay shown before.
  EXPECT_EQ(text("#TXT_WKPROT_BNMELDSTAFFELALTER"), "");
  EXPECT_EQ(rt::guiCountItems(id(list)), 0);
  EXPECT_EQ(text("#STR_WKPROT_BNMELDEZEIT"), "");
  EXPECT_EQ(state("#COM_WKPROT_BNMELDUNG"), -1);
}

// Two long reasons that differ only at their end are shown whole (wrapped, not cut with "…"), so
// that they can be told apart before one is applied.
TEST_F(WkprotLanePageTest, LongDisqualificationReasonsAreShownWhole) {
  const std::string stem =
      "Die Schwimmerin hat nach dem Start und vor der ersten Wende die Beine nicht gleichzeitig und nicht in "
      "derselben waagerechten Ebene bewegt, ";
  prefsTexts() = {};
  for (auto [name, content] : std::vector<std::pair<std::string, std::string>>{
           {"Disq-1000-000100", stem + "erster Verstoß."}, {"Disq-1000-000101", stem + "zweiter Verstoß."},
           {"Disq-1000-000102", "Frühstart"}}) {
    PG_TEXT_ITEM t;
    t.zName = name;
    t.zContent = content;
    prefsTexts().push_back(t);
  }
  wk({"UPDATE wettkampf SET gens = 0 WHERE id = 1"});
  details();
  choose("#COM_WKPROT_BNAUSWAHL", itemOf("#COM_WKPROT_BNAUSWAHL", "Bahn 2: Adler, Bea"));
  auto* tree = qobject_cast<QTreeWidget*>(rt::guiGadgetWidget(id("#TRE_WKPROT_BNDISQ")));
  ASSERT_NE(tree, nullptr);
  EXPECT_EQ(tree->textElideMode(), Qt::ElideNone);
  EXPECT_TRUE(tree->wordWrap());
  const QList<QTreeWidgetItem*> found = tree->findItems("Frühstart", Qt::MatchExactly | Qt::MatchRecursive);
  ASSERT_EQ(found.size(), 1);
  const int oneLine = tree->visualItemRect(found[0]).height();
  const QFontMetrics fm(tree->font());
  int longOnes = 0;
  for (QTreeWidgetItemIterator it(tree); *it; ++it) {
    const QString text = (*it)->text(0);
    if (!text.startsWith(QString::fromStdString(stem).left(20))) continue;
    ++longOnes;
    const QRect rect = tree->visualItemRect(*it);
    ASSERT_GT(fm.horizontalAdvance(text), rect.width()) << "the reason fits one line; the test shows nothing";
    // The row is as tall as the wrapped text needs: more lines than one, and no cut.
    EXPECT_GT(rect.height(), oneLine) << text.toStdString();
    EXPECT_GE(rect.height(),
              fm.boundingRect(QRect(0, 0, rect.width() - 8, 100000), Qt::TextWordWrap, text).height())
        << text.toStdString();
    EXPECT_LE(rect.right(), tree->viewport()->width());
  }
  EXPECT_EQ(longOnes, 2);
}

TEST_F(WkprotLanePageTest, DisqualificationReasonsStatusAndText) {
  prefsTexts() = {};
  for (auto [name, content] : std::vector<std::pair<std::string, std::string>>{
           {"Disq-1000-000100", "{{SG}} hat {{METER}} den Start verpasst."},
           {"Disq-1000-000101", "Frühstart"},
           {"Disq-0001-010000", "Rücken"}}) {
    PG_TEXT_ITEM t;
    t.zName = name;
    t.zContent = content;
    prefsTexts().push_back(t);
  }
  wk({"UPDATE wettkampf SET gens = 0 WHERE id = 1"});
  details();
  choose("#COM_WKPROT_BNAUSWAHL", itemOf("#COM_WKPROT_BNAUSWAHL", "Bahn 2: Adler, Bea"));
  const std::string tree = "#TRE_WKPROT_BNDISQ";
  EXPECT_EQ(items(tree), (std::vector<std::string>{"Start", "Frühstart", "Die Schwimmerin hat [nach X m] den Start verpasst.",
                                                   "Wende", "Zielanschlag", "Strecke/Sonstiges"}));
  EXPECT_FALSE(enabled("#EDT_WKPROT_BNDISQ"));
  // A double click on a heading changes nothing.
  rt::guiSetState(id(tree), 0);
  rt::guiPostEvent(rt::kGuiEventGadget, kUiWinMain, id(tree), rt::kGuiTypeLeftDoubleClick);
  pump();
  EXPECT_EQ(text("#EDT_WKPROT_BNDISQ"), "");
  EXPECT_EQ(q("SELECT status FROM start WHERE id = 1"), (std::vector<std::string>{"0"}));
  std::vector<std::string> asked;
  rt::guiSetRequesterHook([&asked](const rt::GuiRequest& r) {
    asked.push_back(r.title + ": " + r.text);
    rt::GuiReply reply;
    reply.text = "25";
    return reply;
  });
  rt::guiSetState(id(tree), 2);
  rt::guiPostEvent(rt::kGuiEventGadget, kUiWinMain, id(tree), rt::kGuiTypeLeftDoubleClick);
  pump();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_NE(asked[0].find("Verstoß nach wie vielen Metern Schwimmstrecke?"), std::string::npos);
  EXPECT_EQ(text("#EDT_WKPROT_BNDISQ"), "Die Schwimmerin hat nach 25 m den Start verpasst.");
  EXPECT_EQ(chosen("#COM_WKPROT_BNSTATUS"), "disqualifiziert");
  // The time of announcement reads as a clock, "Uhr" as written.
  rt::guiTimeSet(id("#DAT_WKPROT_BNUHRZEIT"), 100600);
  EXPECT_EQ(text("#DAT_WKPROT_BNUHRZEIT"), "10:06 Uhr");
  EXPECT_EQ(q("SELECT status, disqbem, disqzeit FROM start WHERE id = 1"), (std::vector<std::string>{"-1||-1"}));
  // Leaving the editor writes the text, an apostrophe included.
  type("#EDT_WKPROT_BNDISQ", "Wende nicht korrekt ('R')");
  leave("#EDT_WKPROT_BNDISQ");
  EXPECT_EQ(q("SELECT status, disqbem FROM start WHERE id = 1"),
            (std::vector<std::string>{"-1|Wende nicht korrekt ('R')"}));
  // The time of announcement typed after a click into it: the digits are the time, stored for the
  // start at once; what is no time of day is refused with a message and the stored time stays.
  userkeys::activate();
  auto* clock = rt::guiGadgetWidget(id("#DAT_WKPROT_BNUHRZEIT"))->findChild<QDateTimeEdit*>();
  ASSERT_NE(clock, nullptr);
  auto typeTime = [clock](const char* keys) {
    QLineEdit* line = clock->findChild<QLineEdit*>();
    QTest::mouseClick(line, Qt::LeftButton, {}, QPoint(line->width() / 2, line->height() / 2));
    EXPECT_TRUE(clock->hasFocus());
    userkeys::type(keys);
    userkeys::key(Qt::Key_Tab);
  };
  EXPECT_TRUE(uitest::answeringEveryBox([&] { typeTime("1830"); }).empty());
  EXPECT_EQ(text("#DAT_WKPROT_BNUHRZEIT"), "18:30 Uhr");
  EXPECT_EQ(q("SELECT disqzeit FROM start WHERE id = 1"), (std::vector<std::string>{"183000"}));
  const auto refused = uitest::answeringEveryBox([&] { typeTime("2500"); });
  ASSERT_EQ(refused.size(), 1u);
  EXPECT_EQ(refused[0].heading + refused[0].list,
            "Die eingegebene Uhrzeit ist ungültig. Der bisherige Wert bleibt erhalten.");
  EXPECT_EQ(text("#DAT_WKPROT_BNUHRZEIT"), "18:30 Uhr");
  EXPECT_EQ(q("SELECT disqzeit FROM start WHERE id = 1"), (std::vector<std::string>{"183000"}));
  // To "nicht angetreten": asked first; "Nein" keeps everything.
  std::vector<uitest::BoxInfo> boxes = answering([] { choose("#COM_WKPROT_BNSTATUS", 2); }, {2});
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(chosen("#COM_WKPROT_BNSTATUS"), "disqualifiziert");
  EXPECT_EQ(q("SELECT status, disqbem FROM start WHERE id = 1"),
            (std::vector<std::string>{"-1|Wende nicht korrekt ('R')"}));
  boxes = answering([] { choose("#COM_WKPROT_BNSTATUS", 2); }, {1});
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(q("SELECT status, disqbem, disqzeit FROM start WHERE id = 1"), (std::vector<std::string>{"-2||-1"}));
  EXPECT_FALSE(enabled("#EDT_WKPROT_BNDISQ"));
}

// The reasons shipped with the program, as the first start puts them into the data folder: a
// breaststroke event offers the breaststroke turn reasons and no backstroke one, a relay event the
// take-over, an individual event none of the relay reasons.
TEST_F(WkprotLanePageTest, ShippedReasonsFollowTheStrokeAndTheRelay) {
  prefsStr("Textbaustein-Pfad", 1, "%ANWENDUNGSDATEN%quv-texts.xml");
  rt::fsDelete(rt::sysDataDir() + "quv-texts.xml");
  ASSERT_EQ(prefsInstallStandardTexts(QUV_BIN_DIR), 1);
  prefsReadTexts();
  wk({"INSERT INTO wettkampf (id, abschnitt, nr, sortpos, name, anz, distanz, schwimmart, gens, "
      "zwischenzeiten)"
      " VALUES (4, 1, 4, 4, '4 x 50 m Freistil', 4, 50, 0, 2, 3)",
      "INSERT INTO lauf (id, wettkampf, nr, zeit) VALUES (5, 4, 1, 0)",
      "INSERT INTO start (id, sportler, staffel, wettkampf, lauf, bahn, meldezeit, endzeit, status)"
      " VALUES (30, -1, 0, 4, 5, 1, 0, 0, 0)"});
  // Heading -> the reasons below it.
  auto reasons = [] {
    std::map<std::string, std::vector<std::string>> out;
    const std::int64_t tree = id("#TRE_WKPROT_BNDISQ");
    std::string heading;
    for (int i = 0; i < rt::guiCountItems(tree); ++i) {
      const std::string t = rt::guiGetItemText(tree, i);
      if (rt::guiGetItemSublevel(tree, i) == 0)
        out[heading = t];
      else
        out[heading].push_back(t);
    }
    return out;
  };
  auto has = [](const std::vector<std::string>& texts, const std::string& part) {
    return std::any_of(texts.begin(), texts.end(),
                       [&](const std::string& t) { return t.find(part) != std::string::npos; });
  };
  const std::string takeOver = "vom Startblock gelöst, bevor der Schwimmer davor die Wand berührt hatte";
  choose("#COM_WKPROT_NAVABSCHNITT", 0);
  choose("#COM_WKPROT_NAVWETTKAMPF", 1);  // 100 m Brust
  details();
  std::map<std::string, std::vector<std::string>> tree = reasons();
  ASSERT_EQ(tree.size(), 4u);
  EXPECT_TRUE(has(tree["Wende"],
                  "bei der [Nr.] Wende nicht mit beiden Händen gleichzeitig und getrennt angeschlagen"));
  EXPECT_TRUE(has(tree["Wende"], "nach der [Nr.] Wende unter Wasser mehr als einen Armzug"));
  EXPECT_TRUE(has(tree["Start"], "Frühstart"));
  EXPECT_TRUE(has(tree["Zielanschlag"], "Zielanschlag nicht mit beiden Händen"));
  EXPECT_TRUE(has(tree["Strecke/Sonstiges"], "Der Schwimmer hat [nach X m] die Hände über die Hüftlinie"));
  for (const auto& [heading, texts] : tree) {
    EXPECT_FALSE(has(texts, "Rücken")) << heading;
    EXPECT_FALSE(has(texts, "Staffel")) << heading;
    EXPECT_FALSE(has(texts, takeOver)) << heading;
    for (const std::string& t : texts) EXPECT_EQ(t.find("{{"), std::string::npos) << t;
  }
  choose("#COM_WKPROT_NAVWETTKAMPF", 2);  // 4 x 50 m Freistil
  details();
  tree = reasons();
  EXPECT_TRUE(has(tree["Start"], takeOver));
  EXPECT_TRUE(
      has(tree["Strecke/Sonstiges"], "Die Staffel ist nicht in der gemeldeten Reihenfolge geschwommen."));
  EXPECT_TRUE(has(tree["Wende"], "Wende die Wand nicht berührt"));
  EXPECT_FALSE(has(tree["Zielanschlag"], "Rückenlage"));
  choose("#COM_WKPROT_NAVWETTKAMPF", 0);  // 200 m Freistil, one swimmer
  details();
  tree = reasons();
  EXPECT_FALSE(has(tree["Start"], takeOver));
  EXPECT_FALSE(has(tree["Strecke/Sonstiges"], "Staffel"));
  EXPECT_TRUE(has(tree["Wende"], "Wende die Wand nicht berührt"));
  EXPECT_FALSE(has(tree["Wende"], "beiden Händen"));
}

TEST_F(WkprotLanePageTest, SplitListLapTimesAndSaving) {
  wk({"INSERT INTO zwischenzeit (id, start, distanz, zeit) VALUES (1, 2, 50, 3120), (2, 2, 100, 6533),"
      " (3, 2, 75, 5000)"});
  details();
  choose("#COM_WKPROT_BNAUSWAHL", itemOf("#COM_WKPROT_BNAUSWAHL", "Bahn 4: Berg, Carl"));
  const std::string list = "#LII_WKPROT_BNZWISCHEN";
  EXPECT_EQ(column(list, 1), (std::vector<std::string>{"50", "100", "150"}));
  EXPECT_EQ(column(list, 2), (std::vector<std::string>{"0:31,20", "1:05,33", ""}));
  EXPECT_EQ(column(list, 3), (std::vector<std::string>{"", "0:34,13", ""}));
  // An empty field on the row without a time stores nothing.
  uitest::selectRow(id(list), 2);
  EXPECT_EQ(text("#STR_WKPROT_BNZWISCHENDISTANZ"), "150");
  press("#BUT_WKPROT_BNZWISCHENOK");
  EXPECT_EQ(q("SELECT COUNT(*) FROM zwischenzeit WHERE start = 2 AND distanz = 150"), (std::vector<std::string>{"0"}));
  // An invalid time is refused and the split stays.
  uitest::selectRow(id(list), 0);
  type("#STR_WKPROT_BNZWISCHENZEIT", "6533");
  EXPECT_EQ(answering([] { click("#BUT_WKPROT_BNZWISCHENOK"); }, {1}).size(), 1u);
  EXPECT_EQ(q("SELECT zeit FROM zwischenzeit WHERE start = 2 AND distanz = 50"), (std::vector<std::string>{"3120"}));
  // Its row is shown again with the text as typed, to be mended.
  EXPECT_EQ(column(list, 2), (std::vector<std::string>{"0:31,20", "1:05,33", ""}));
  EXPECT_EQ(pagekit::chosenRecord(id(list)), 50);
  EXPECT_TRUE(enabled("#STR_WKPROT_BNZWISCHENZEIT"));
  EXPECT_EQ(text("#STR_WKPROT_BNZWISCHENZEIT"), "6533");
  // A new time replaces it; clearing deletes it.
  uitest::selectRow(id(list), 0);
  type("#STR_WKPROT_BNZWISCHENZEIT", "3000");
  press("#BUT_WKPROT_BNZWISCHENOK");
  EXPECT_EQ(q("SELECT zeit FROM zwischenzeit WHERE start = 2 AND distanz = 50"), (std::vector<std::string>{"3000"}));
  uitest::selectRow(id(list), 1);
  type("#STR_WKPROT_BNZWISCHENZEIT", "");
  press("#BUT_WKPROT_BNZWISCHENOK");
  EXPECT_EQ(column(list, 2), (std::vector<std::string>{"0:30,00", "", ""}));
  EXPECT_EQ(q("SELECT distanz FROM zwischenzeit WHERE start = 2 ORDER BY distanz"),
            (std::vector<std::string>{"50", "75"}));
}

// A split typed in the lane details below an earlier split of the swim is asked about, as in the
// lane's field: "Nein" stores nothing, "Ja" stores it.
TEST_F(WkprotLanePageTest, ASplitBelowAnEarlierOneIsAskedAboutInTheDetailsToo) {
  wk({"INSERT INTO zwischenzeit (id, start, distanz, zeit) VALUES (1, 2, 50, 3120), (2, 2, 100, 6533)"});
  details();
  choose("#COM_WKPROT_BNAUSWAHL", itemOf("#COM_WKPROT_BNAUSWAHL", "Bahn 4: Berg, Carl"));
  const std::string list = "#LII_WKPROT_BNZWISCHEN";
  uitest::selectRow(id(list), 1);
  type("#STR_WKPROT_BNZWISCHENZEIT", "30,00");
  auto boxes = answering([] { click("#BUT_WKPROT_BNZWISCHENOK"); }, {2});
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE((boxes[0].heading + boxes[0].list).find("Die aktuelle Zwischenzeit ist kleiner als die Zwischenzeit bei 50 m: "
                                                    "0:31,20."),
            std::string::npos)
      << boxes[0].heading << "|" << boxes[0].list;
  EXPECT_EQ(q("SELECT zeit FROM zwischenzeit WHERE start = 2 AND distanz = 100"), (std::vector<std::string>{"6533"}));
  uitest::selectRow(id(list), 1);
  type("#STR_WKPROT_BNZWISCHENZEIT", "30,00");
  EXPECT_EQ(answering([] { click("#BUT_WKPROT_BNZWISCHENOK"); }, {1}).size(), 1u);
  EXPECT_EQ(q("SELECT zeit FROM zwischenzeit WHERE start = 2 AND distanz = 100"), (std::vector<std::string>{"3000"}));
}

TEST_F(WkprotLanePageTest, DetailsButtonOpensTheLane) {
  click("#BIM_WKPROT_BAHN4");
  EXPECT_EQ(state("#PAN_WKPROT"), 2);
  EXPECT_EQ(chosen("#COM_WKPROT_BNAUSWAHL"), "Bahn 4: Berg, Carl");
  EXPECT_EQ(chosen("#COM_WKPROT_BNVEREIN"), "SV Nord (1234)");
  // Another heat keeps the item index.
  heat(1);
  EXPECT_EQ(state("#COM_WKPROT_BNAUSWAHL"), 3);
  EXPECT_EQ(chosen("#COM_WKPROT_BNAUSWAHL"), "Bahn 4: < keine Meldung >");
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Keystroke scripts: what is typed is stored for the start it was typed for, whatever the user does
// next (Enter, an arrow, a chooser, a tab, the wheel over the lane choice, another page), and never
// for a start shown afterwards.

namespace keys {

// Event 17 (one heat) and event 18 (two heats) without splits, event 19 without heats.
class WkprotKeysTest : public WkprotPageTest {
 protected:
  void addPageModules() override {
    for (const char* m : {"dlg", "wkprot", "wkanlage"}) addModule(m);
  }
  void SetUp() override {
    WkprotPageTest::SetUp();
    wk({"INSERT INTO sportler (id, name, vorname, gens, datum, verein) VALUES (12, 'Kahn', 'Ole', 1, 20100101, 2),"
        " (13, 'Lind', 'Pia', 0, 20110101, 2)",
        "INSERT INTO wettkampf (id, abschnitt, nr, sortpos, name, anz, distanz, schwimmart, gens, zwischenzeiten)"
        " VALUES (17, 1, 17, 3, '50 m Rücken', 1, 50, 2, 2, 4), (18, 1, 18, 4, '50 m Freistil', 1, 50, 0, 2, 4),"
        " (19, 1, 19, 5, '100 m Lagen', 1, 100, 4, 2, 4)",
        "INSERT INTO lauf (id, wettkampf, nr, zeit) VALUES (11, 17, 1, 0), (12, 18, 1, 0), (13, 18, 2, 0)"});
    stored(21, 2, 18, 12, 7, 4930);
    stored(22, 1, 18, 12, 2, 0);
    stored(23, 3, 18, 12, 3, 5100);
    stored(24, 12, 18, 13, 2, 0);
    stored(25, 12, 17, 11, 7, 0);
    stored(26, 13, 17, 11, 4, 0);
    // Event 20, a relay: its swimmers' names run against their positions (Zorn 1 .. Wald 4).
    wk({"INSERT INTO wettkampf (id, abschnitt, nr, sortpos, name, anz, distanz, schwimmart, gens, zwischenzeiten)"
        " VALUES (20, 1, 20, 6, '4 x 50 m Freistil', 4, 50, 0, 2, 4)",
        "INSERT INTO lauf (id, wettkampf, nr, zeit) VALUES (14, 20, 1, 0)",
        "INSERT INTO start (id, sportler, staffel, wettkampf, lauf, bahn, meldezeit, endzeit, status, disqbem, disqzeit)"
        " VALUES (40, -1, 0, 20, 14, 1, 12000, 0, 0, '', -1)",
        "INSERT INTO sportler (id, name, vorname, gens, datum, verein) VALUES (31, 'Zorn', 'Al', 1, 19900101, 2),"
        " (32, 'Ypsi', 'Bo', 1, 19910101, 2), (33, 'Xaver', 'Cy', 1, 19920101, 2), (34, 'Wald', 'Di', 1, 19930101, 2)",
        "INSERT INTO staffelsportler (id, sportler, start, position) VALUES (1, 31, 40, 1), (2, 32, 40, 2),"
        " (3, 33, 40, 3), (4, 34, 40, 4)"});
    choose("#COM_WKPROT_NAVABSCHNITT", 0);  // the session's competitions read anew
    before_ = rowsNow();
  }
  static void stored(int id, int sportler, int wettkampf, int lauf, int bahn, int endzeit) {
    wk({"INSERT INTO start (id, sportler, staffel, wettkampf, lauf, bahn, meldezeit, endzeit, status, disqbem,"
        " disqzeit) VALUES (" +
        std::to_string(id) + ", " + std::to_string(sportler) + ", -1, " + std::to_string(wettkampf) + ", " +
        std::to_string(lauf) + ", " + std::to_string(bahn) + ", 3000, " + std::to_string(endzeit) + ", 0, '', -1)"});
  }
  // Every start with what the protocol stores for it, and every split.
  static std::vector<std::string> rowsNow() {
    std::vector<std::string> rows =
        q("SELECT 'start ' || id || ': ' || endzeit || ' ' || status || ' [' || disqbem || '] ' ||"
          " (CASE WHEN disqzeit >= 0 THEN 'Uhrzeit' ELSE '-' END) FROM start ORDER BY id");
    for (const std::string& s : q("SELECT 'split ' || start || ': ' || distanz || ' ' || zeit FROM zwischenzeit"
                                  " ORDER BY start, distanz"))
      rows.push_back(s);
    for (const std::string& s : q("SELECT 'entry ' || id || ': ' || meldezeit || ' ' || sportler || ' ' || staffel"
                                  " FROM start ORDER BY id"))
      rows.push_back(s);
    for (const std::string& s : q("SELECT 'swimmer ' || start || ': ' || position || ' ' || sportler"
                                  " FROM staffelsportler ORDER BY start, position"))
      rows.push_back(s);
    return rows;
  }
  // The rows the script changed or added, as they stand now.
  std::vector<std::string> changes() const {
    std::vector<std::string> out;
    for (const std::string& row : rowsNow())
      if (std::find(before_.begin(), before_.end(), row) == before_.end()) out.push_back(row);
    return out;
  }

  // The chooser's item with the datum, picked with the mouse.
  static void pickItem(const std::string& combo, std::int64_t data) {
    const std::int64_t g = id(combo);
    for (int i = 0; i < rt::guiCountItems(g); ++i)
      if (rt::guiGetItemData(g, i) == data) return pickIndex(combo, i);
    ADD_FAILURE() << combo << " " << data;
  }
  // One notch of the wheel down over a chooser; `focus` as a real wheel gives a chooser the focus.
  static void wheel(const std::string& combo, bool focus) {
    QWidget* w = widget(combo);
    if (focus) w->setFocus(Qt::MouseFocusReason);
    const QPointF at(w->width() / 2.0, w->height() / 2.0);
    QWheelEvent e(at, w->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                  false);
    QApplication::sendEvent(w, &e);
    settle();
  }
  static void key(Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* w = QApplication::focusWidget();
    ASSERT_NE(w, nullptr);
    QTest::keyClick(w, k, modifiers);
    settle();
  }
  // A click on a column header of a list.
  static void sortBy(const std::string& list, int column) {
    auto* tree = qobject_cast<QTreeWidget*>(widget(list));
    ASSERT_NE(tree, nullptr) << list;
    QHeaderView* header = tree->header();
    const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
    settle();
  }
  // The row of a list whose first column reads the text, where it stands now.
  static int rowReading(const std::string& list, const std::string& text) {
    const std::vector<std::string> first = column(list, 0);
    const auto found = std::find(first.begin(), first.end(), text);
    EXPECT_NE(found, first.end()) << list << " " << text;
    return found == first.end() ? -1 : static_cast<int>(found - first.begin());
  }

  // Runs one step of a script: "event 18", "heat 1" (the heat's index), "lane 7" (into its time
  // field), "keys 4950", "enter", "tab", "backspace", "click <control>", "tab-page 2",
  // "status 1", "remark <text>", "wheel <control>", "wheel-nofocus <control>", "page <menu item>".
  static void step(const std::string& line) {
    const std::size_t blank = line.find(' ');
    const std::string verb = line.substr(0, blank);
    const std::string arg = blank == std::string::npos ? "" : line.substr(blank + 1);
    if (verb == "event") {
      pickItem("#COM_WKPROT_NAVWETTKAMPF", std::stoll(arg));
    } else if (verb == "heat") {
      pickIndex("#COM_WKPROT_NAVLAUF", std::stoi(arg));
    } else if (verb == "lane") {
      rt::guiSetFocus(id("#STR_WKPROT_BAHN" + arg));
      settle();
    } else if (verb == "keys") {
      keys(arg);
    } else if (verb == "enter") {
      key(Qt::Key_Return);
    } else if (verb == "tab") {
      key(Qt::Key_Tab);
    } else if (verb == "backspace") {
      key(Qt::Key_Backspace);
    } else if (verb == "delete") {
      key(Qt::Key_Delete);
    } else if (verb == "click") {
      QTest::mouseClick(widget(arg), Qt::LeftButton);
      settle();
    } else if (verb == "tab-page") {
      clickTab("#PAN_WKPROT", std::stoi(arg));
    } else if (verb == "status") {
      pickIndex("#COM_WKPROT_BNSTATUS", std::stoi(arg));
    } else if (verb == "remark") {
      widget("#EDT_WKPROT_BNDISQ")->setFocus(Qt::MouseFocusReason);
      settle();
      keys(arg);
    } else if (verb == "wheel" || verb == "wheel-nofocus") {
      wheel(arg, verb == "wheel");
    } else if (verb == "page") {
      menu(std::stoll(arg));
      settle();
    } else if (verb == "arrival") {
      const std::size_t space = arg.find(' ');
      widget("#STR_WKPROT_LFEINL" + arg.substr(0, space))->setFocus(Qt::MouseFocusReason);
      settle();
      keys(arg.substr(space + 1));
    } else if (verb == "split-row") {
      clickRow("#LII_WKPROT_BNZWISCHEN", std::stoi(arg));
    } else if (verb == "backtab") {
      key(Qt::Key_Backtab, Qt::ShiftModifier);
    } else if (verb == "sort") {  // "sort <list> <column>"
      const std::size_t space = arg.find(' ');
      sortBy(arg.substr(0, space), std::stoi(arg.substr(space + 1)));
    } else if (verb == "row") {  // "row <list> <text of its first column>": clicked where it stands now
      const std::size_t space = arg.find(' ');
      clickRow(arg.substr(0, space), rowReading(arg.substr(0, space), arg.substr(space + 1)));
    } else if (verb == "entry-choice") {  // the athlete picked as the lane's entry
      pickItem("#COM_WKPROT_BNMELDUNG", std::stoll(arg));
    } else if (verb == "swimmer") {  // the athlete picked for the chosen position
      pickItem("#COM_WKPROT_BNMELDSTAFFEL", std::stoll(arg));
    } else if (verb == "entry-time") {  // clicked into the entry time, its text replaced
      QWidget* field = widget("#STR_WKPROT_BNMELDEZEIT");
      QTest::mouseClick(field, Qt::LeftButton);
      settle();
      QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
      keys(arg);
    } else if (verb == "stored-split") {  // "stored-split <start> <distance> <time>", before the user acts
      const std::vector<std::string> v = [&] {
        std::vector<std::string> parts;
        std::size_t from = 0;
        for (std::size_t at; (at = arg.find(' ', from)) != std::string::npos; from = at + 1)
          parts.push_back(arg.substr(from, at - from));
        parts.push_back(arg.substr(from));
        return parts;
      }();
      wk({"INSERT INTO zwischenzeit (id, start, distanz, zeit) SELECT COALESCE(MAX(id), 0) + 1, " + v[0] + ", " +
          v[1] + ", " + v[2] + " FROM zwischenzeit"});
    } else {
      ADD_FAILURE() << "unknown step " << line;
    }
  }

  std::vector<std::string> before_;
};

struct Script {
  const char* name;
  std::vector<std::string> steps;
  std::vector<std::string> stored;                          // rows changed or added, as they stand
  std::vector<std::pair<std::string, std::string>> shown;  // control and the text it shows after
  std::vector<std::string> disabled = {};                   // controls that take no input after
  std::vector<int> answers = {};                            // buttons that answer the boxes, in order
  const char* focused = nullptr;                            // the control with the focus after
};

const Script kScripts[] = {
    // A typed time and the event, heat, tab and page changes.
    {"Enter takes the time; the event arrow then shows event 17 untouched",
     {"event 18", "heat 0", "lane 7", "keys 4950", "enter", "click #BIM_WKPROT_NAVWETTKAMPFZ"},
     {"start 21: 4950 0 [] -"},
     {{"#STR_WKPROT_BAHN7", ""}, {"#TXT_WKPROT_BAHN7N", "Kahn, Ole"}}},
    {"without Enter the event arrow takes the time for the heat it was typed in",
     {"event 18", "heat 0", "lane 7", "keys 4950", "click #BIM_WKPROT_NAVWETTKAMPFZ"},
     {"start 21: 4950 0 [] -"},
     {{"#STR_WKPROT_BAHN7", ""}, {"#TXT_WKPROT_BAHN7N", "Kahn, Ole"}}},
    {"the heat arrow takes the time typed in lane 2",
     {"event 18", "heat 0", "lane 2", "keys 3321", "click #BIM_WKPROT_NAVLAUFV"},
     {"start 22: 3321 0 [] -"},
     {{"#STR_WKPROT_BAHN2", "__:__,__"}, {"#TXT_WKPROT_BAHN2N", "Kahn, Ole"}}},
    {"the heat chooser takes it", {"event 18", "heat 0", "lane 2", "keys 3321", "heat 1"}, {"start 22: 3321 0 [] -"}, {}},
    {"the event chooser takes it", {"event 18", "heat 0", "lane 2", "keys 3321", "event 17"}, {"start 22: 3321 0 [] -"}, {}},
    {"a tab takes it", {"event 18", "heat 0", "lane 2", "keys 3321", "tab-page 1"}, {"start 22: 3321 0 [] -"}, {}},
    {"the details button of another lane takes it",
     {"event 18", "heat 0", "lane 2", "keys 3321", "click #BIM_WKPROT_BAHN3"},
     {"start 22: 3321 0 [] -"},
     {}},
    {"another page takes it", {"event 18", "heat 0", "lane 2", "keys 3321", "page 43"}, {"start 22: 3321 0 [] -"}, {}},
    {"a split typed, then the heat arrow: the split of that start",
     {"lane 4", "keys 3120", "click #BIM_WKPROT_NAVLAUFV"},
     {"split 2: 50 3120"},
     {}},
    {"Enter after a split expects the next one", {"lane 4", "keys 3120", "enter", "keys 10533", "enter"},
     {"split 2: 50 3120", "split 2: 100 6533"}, {{"#TXT_WKPROT_BAHN4S", "(150m)"}}},
    {"a cleared end time goes with the arrow", {"event 18", "heat 0", "lane 7", "backspace", "click #BIM_WKPROT_NAVLAUFV"},
     {"start 21: 0 0 [] -"}, {}},
    {"an untouched field stores nothing", {"event 18", "heat 0", "lane 7", "click #BIM_WKPROT_NAVWETTKAMPFZ"}, {},
     {{"#STR_WKPROT_BAHN7", ""}}},
    // An event without heats.
    {"an event without heats shows empty lanes that take no input",
     {"event 18", "heat 0", "event 19"},
     {},
     {{"#TXT_WKPROT_BAHN2N", ""}, {"#TXT_WKPROT_BAHN7N", ""}, {"#STR_WKPROT_BAHN7", ""}, {"#TXT_WKPROT_EINLAUF", ""}},
     {"#STR_WKPROT_BAHN2", "#STR_WKPROT_BAHN3", "#STR_WKPROT_BAHN7"}},
    {"a time typed before choosing the event without heats is taken",
     {"event 18", "heat 0", "lane 2", "keys 3321", "event 19"},
     {"start 22: 3321 0 [] -"},
     {{"#TXT_WKPROT_BAHN2N", ""}}},
    // The lane details: a remark belongs to the start it was typed for.
    {"the wheel over the lane choice takes the remark for lane 2",
     {"event 18", "heat 0", "tab-page 2", "wheel-nofocus #COM_WKPROT_BNAUSWAHL", "status 1", "remark Fruehstart",
      "wheel #COM_WKPROT_BNAUSWAHL"},
     {"start 22: 0 -1 [Fruehstart] Uhrzeit"},
     {{"#EDT_WKPROT_BNDISQ", ""}}},
    {"the wheel without the focus too",
     {"event 18", "heat 0", "tab-page 2", "wheel-nofocus #COM_WKPROT_BNAUSWAHL", "status 1", "remark Fruehstart",
      "wheel-nofocus #COM_WKPROT_BNAUSWAHL"},
     {"start 22: 0 -1 [Fruehstart] Uhrzeit"},
     {}},
    {"the heat arrow takes the remark",
     {"event 18", "heat 0", "tab-page 2", "wheel-nofocus #COM_WKPROT_BNAUSWAHL", "status 1", "remark Fruehstart",
      "click #BIM_WKPROT_NAVLAUFV"},
     {"start 22: 0 -1 [Fruehstart] Uhrzeit"},
     {}},
    {"another tab takes the remark",
     {"event 18", "heat 0", "tab-page 2", "wheel-nofocus #COM_WKPROT_BNAUSWAHL", "status 1", "remark Fruehstart",
      "tab-page 0"},
     {"start 22: 0 -1 [Fruehstart] Uhrzeit"},
     {}},
    {"another page takes the remark",
     {"event 18", "heat 0", "tab-page 2", "wheel-nofocus #COM_WKPROT_BNAUSWAHL", "status 1", "remark Fruehstart",
      "page 43"},
     {"start 22: 0 -1 [Fruehstart] Uhrzeit"},
     {}},
    // The arrival panel and the split times write only with their buttons, for what they show; an
    // arrival order left asks first ("Nein" here, the other answers below).
    {"an adjusted arrival order, then the heat arrow, \"Nein\": nothing written",
     {"event 18", "heat 0", "tab-page 1", "arrival 0 3", "arrival 1 7", "click #BUT_WKPROT_LFEINLANP",
      "click #BIM_WKPROT_NAVLAUFV", "click #BUT_WKPROT_LFEINLOK"},
     {},
     {{"#TXT_WKPROT_LFEINLP0", ""}},
     {"#BUT_WKPROT_LFEINLOK"},
     {2}},
    {"an adjusted arrival order, then an event without heats, \"Nein\": nothing written, the panel empty",
     {"event 18", "heat 0", "tab-page 1", "arrival 0 3", "arrival 1 7", "click #BUT_WKPROT_LFEINLANP", "event 19",
      "click #BUT_WKPROT_LFEINLOK"},
     {},
     {{"#TXT_WKPROT_LFEINLP0", ""}, {"#TXT_WKPROT_LFEINLP1", ""}},
     {"#BUT_WKPROT_LFEINLOK"},
     {2}},
    {"a split saved with its button, for the start shown",
     {"click #BIM_WKPROT_BAHN4", "split-row 0", "keys 3120", "click #BUT_WKPROT_BNZWISCHENOK"},
     {"split 2: 50 3120"},
     {}},
    {"a split typed, then the wheel over the lane choice: written for its start, for no other",
     {"click #BIM_WKPROT_BAHN4", "split-row 0", "keys 3120", "wheel #COM_WKPROT_BNAUSWAHL",
      "click #BUT_WKPROT_BNZWISCHENOK"},
     {"split 2: 50 3120"},
     {{"#STR_WKPROT_BNZWISCHENZEIT", ""}}},
    {"a split typed, then another split row: written for its row, not for that one",
     {"click #BIM_WKPROT_BAHN4", "split-row 0", "keys 3120", "split-row 1", "click #BUT_WKPROT_BNZWISCHENOK"},
     {"split 2: 50 3120"},
     {}},
    {"a split row fills the field with its time selected: the digits typed replace it",
     {"stored-split 2 50 3022", "click #BIM_WKPROT_BAHN4", "split-row 0", "keys 2999", "click #BUT_WKPROT_BNZWISCHENOK"},
     {"split 2: 50 2999"},
     {}},
    {"Enter takes a split time as its button does",
     {"click #BIM_WKPROT_BAHN4", "split-row 1", "keys 10533", "enter"},
     {"split 2: 100 6533"},
     {{"#STR_WKPROT_BNZWISCHENZEIT", ""}}},
    {"a split typed, the list sorted by a header: the time stays with its split",
     {"stored-split 2 50 3022", "stored-split 2 100 6533", "click #BIM_WKPROT_BAHN4", "split-row 1", "keys 10600",
      "sort #LII_WKPROT_BNZWISCHEN 1", "sort #LII_WKPROT_BNZWISCHEN 1", "click #BUT_WKPROT_BNZWISCHENOK"},
     {"split 2: 50 3022", "split 2: 100 6600"},
     {}},
    // The entry time of the lane details belongs to the start it was typed for (2:35,33 for the 200 m:
    // no fast-time question).
    {"an entry time typed, then the wheel over the lane choice: written for its start",
     {"click #BIM_WKPROT_BAHN4", "entry-time 23533", "wheel #COM_WKPROT_BNAUSWAHL"},
     {"entry 2: 15533 2 -1"},
     {{"#COM_WKPROT_BNAUSWAHL", "Bahn 5: Cox, Dan"}, {"#STR_WKPROT_BNMELDEZEIT", "2:20,00"}}},
    {"Enter takes the entry time as its button does",
     {"click #BIM_WKPROT_BAHN4", "entry-time 23533", "enter"},
     {"entry 2: 15533 2 -1"},
     {{"#STR_WKPROT_BNMELDEZEIT", "2:35,33"}}},
    {"an entry time typed, then the heat arrow: written for its start",
     {"click #BIM_WKPROT_BAHN4", "entry-time 23533", "click #BIM_WKPROT_NAVLAUFV"},
     {"entry 2: 15533 2 -1"},
     {}},
    {"an entry time typed, then another tab: written for its start",
     {"click #BIM_WKPROT_BAHN4", "entry-time 23533", "tab-page 0"},
     {"entry 2: 15533 2 -1"},
     {}},
    {"an entry time typed on an empty lane, then another lane: no start, and the user is told",
     {"click #BIM_WKPROT_BAHN3", "entry-time 10533", "wheel #COM_WKPROT_BNAUSWAHL"},
     {},
     {},
     {},
     {1}},
    {"another athlete chosen for a start, then another lane: asked, \"Ja\" writes it for that start",
     {"click #BIM_WKPROT_BAHN5", "entry-choice 12", "wheel #COM_WKPROT_BNAUSWAHL"},
     {"entry 3: 14000 12 -1"},
     {},
     {},
     {1}},
    {"an athlete chosen who swims in the event already, then another lane: \"Ja\" is refused with a word",
     {"click #BIM_WKPROT_BAHN4", "entry-choice 1", "wheel #COM_WKPROT_BNAUSWAHL"},
     {},
     {},
     {},
     {1, 1}},
    // The relay swimmers: a position is the one its row stands for, wherever a sort put the row.
    {"relay list sorted by name, the row of position 4 chosen, a swimmer picked: he swims on position 4",
     {"event 20", "heat 0", "tab-page 2", "sort #LII_WKPROT_BNMELDSTAFFEL 1", "row #LII_WKPROT_BNMELDSTAFFEL 4",
      "swimmer 12"},
     {"swimmer 40: 4 12"},
     {}},
    {"relay list sorted by birth year downwards, the row of position 2 chosen, a swimmer picked",
     {"event 20", "heat 0", "tab-page 2", "sort #LII_WKPROT_BNMELDSTAFFEL 2", "sort #LII_WKPROT_BNMELDSTAFFEL 2",
      "row #LII_WKPROT_BNMELDSTAFFEL 2", "swimmer 13"},
     {"swimmer 40: 2 13"},
     {}},
    // Shift+Tab takes the time and goes back a lane; Tab goes on.
    {"Shift+Tab after an end time goes to the next lane below with a start",
     {"event 18", "heat 0", "lane 7", "keys 4950", "backtab"},
     {"start 21: 4950 0 [] -"},
     {{"#STR_WKPROT_BAHN7", "0:49,50"}},
     {},
     {},
     "#STR_WKPROT_BAHN3"},
    {"Shift+Tab after a split keeps it for its lane and goes back a lane",
     {"lane 4", "keys 3120", "backtab"},
     {"split 2: 50 3120"},
     {{"#TXT_WKPROT_BAHN4S", "(100m)"}},
     {},
     {},
     "#STR_WKPROT_BAHN2"},
    {"Shift+Tab from the lowest lane with a start goes to the highest one",
     {"event 18", "heat 0", "lane 2", "keys 3321", "backtab"},
     {"start 22: 3321 0 [] -"},
     {},
     {},
     {},
     "#STR_WKPROT_BAHN7"},
    // A deleted end time leaves the field empty, whatever the splits question is answered.
    {"an end time deleted, splits deleted with it: the field is empty",
     {"lane 4", "keys 3120", "tab", "tab", "tab", "keys 21544", "tab", "lane 4", "backspace", "tab"},
     {},
     {{"#STR_WKPROT_BAHN4", ""}, {"#TXT_WKPROT_BAHN4S", "(50m)"}},
     {},
     {1}},
    {"an end time deleted, splits kept: the field is empty",
     {"lane 4", "keys 3120", "tab", "tab", "tab", "keys 21544", "tab", "lane 4", "backspace", "tab"},
     {"split 2: 50 3120"},
     {{"#STR_WKPROT_BAHN4", ""}},
     {},
     {2}},
};

class WkprotKeystrokes : public WkprotKeysTest, public testing::WithParamInterface<Script> {};

TEST_P(WkprotKeystrokes, StoreWhatWasTypedForItsStart) {
  const Script& script = GetParam();
  const auto run = [&script] {
    for (const std::string& line : script.steps) {
      SCOPED_TRACE(line);
      step(line);
    }
  };
  if (script.answers.empty()) {
    uitest::Script stray;
    refuseBoxes(stray);
    run();
  } else {
    EXPECT_EQ(answering(run, script.answers).size(), script.answers.size());
    activate();
  }
  EXPECT_EQ(changes(), script.stored);
  if (script.focused) {
    EXPECT_EQ(rt::guiGetFocus(), id(script.focused)) << uitest::focusReport();
  }
  for (const auto& [control, shows] : script.shown) EXPECT_EQ(text(control), shows) << control;
  for (const std::string& control : script.disabled) EXPECT_FALSE(enabled(control)) << control;
}

// Leaving the page from a lane's time field ends what the field switched on: Tab and Enter work as
// usual on the next page.
TEST_F(WkprotKeysTest, LeavingThePageFromALaneEndsItsKeys) {
  const int keys[] = {9, 9 | rt::kGuiKeyShift, 13};  // Tab, Shift+Tab, Enter
  step("lane 4");
  for (int key : keys) EXPECT_TRUE(rt::guiShortcutExists(kUiWinMain, key)) << key;
  step("page 43");
  for (int key : keys) EXPECT_FALSE(rt::guiShortcutExists(kUiWinMain, key)) << key;
}

// At 1,366 x 768, maximised, every chooser shows its choice whole: a long meet name and a long event
// name take the room a session and a heat leave; the meet chooser's tooltip names the meet.
TEST_F(WkprotKeysTest, ChoosersShowLongNamesAtLaptopSize) {
  const std::string name = "Schweizer Masters-Meisterschaften Kurzbahn in Zürich-Oerlikon";
  wk({"UPDATE veranstaltung SET name = '" + name + "' WHERE id = 1",
      "UPDATE wettkampf SET name = '200 m Freistil offene Wertung Masters' WHERE id = 1"});
  uiDataChangeAnnounce("db.wk.veranstaltung");
  step("page 43");
  step("page 62");
  rt::guiWindowResize(kUiWinMain, -1, -1, 1366, 768 - 30);
  settle();
  for (const char* chooser : {"#COM_WKPROT_NAVVERANSTALTUNG", "#COM_WKPROT_NAVABSCHNITT", "#COM_WKPROT_NAVWETTKAMPF",
                              "#COM_WKPROT_NAVLAUF"}) {
    auto* combo = qobject_cast<QComboBox*>(widget(chooser));
    ASSERT_NE(combo, nullptr) << chooser;
    const QString shown = combo->currentText();
    ASSERT_FALSE(shown.isEmpty()) << chooser;
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.currentText = shown;
    option.currentIcon = combo->itemIcon(combo->currentIndex());
    option.iconSize = combo->iconSize();
    const QRect room =
        combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
    const int needed = combo->fontMetrics().horizontalAdvance(shown) +
                       (option.currentIcon.isNull() ? 0 : option.iconSize.width() + 4);
    EXPECT_GE(room.width(), needed) << chooser << ": " << shown.toStdString();
  }
  auto* meet = qobject_cast<QComboBox*>(widget("#COM_WKPROT_NAVVERANSTALTUNG"));
  ASSERT_TRUE(meet->currentText().contains(QString::fromStdString(name))) << meet->currentText().toStdString();
  EXPECT_EQ(meet->toolTip(), meet->currentText());
  EXPECT_TRUE(qobject_cast<QComboBox*>(widget("#COM_WKPROT_NAVWETTKAMPF"))->currentText().contains("offene Wertung"));
  // The page still fits the window.
  EXPECT_LE(rt::guiGadgetWidget(id("#CON_WKPROT"))->minimumSizeHint().width(), 1366);
}

INSTANTIATE_TEST_SUITE_P(Scripts, WkprotKeystrokes, testing::ValuesIn(kScripts),
                         [](const testing::TestParamInfo<Script>& info) { return scriptTestName(info.index, info.param.name); });

// ---------------------------------------------------------------------------------------------
// The arrival order typed for a heat is a form saved by "Einlauf übernehmen": leaving it changed,
// whichever way, asks. "Ja" stores it for the heat it was typed for, "Nein" lets it go, Escape keeps
// the user on that heat with the order as typed.

// The first heat of event 18 lists lane 7 (0:49,30) before lane 3 (0:51,00); typed is 3 before 7,
// which gives both the mean of their times.
const std::vector<std::string> kArrivalStored = {"3:5100:0", "7:4930:0"};
const std::vector<std::string> kArrivalTyped = {"3:5015:1", "7:5015:2"};

// "Ja" to an order typed and never shown adjusted: the times the adjustment changes are named first.
const std::string kArrivalTimesQuestion =
    "Der eingegebene Einlauf ändert Zeiten (Bahn 3: 0:50,15 statt 0:51,00, Bahn 7: 0:50,15 statt 0:49,30). Sollen "
    "der Einlauf und diese Zeiten übernommen werden?";

bool isSaveQuestion(const uitest::BoxInfo& box) {
  return (box.heading + box.list).find("Sollen sie jetzt gespeichert werden?") != std::string::npos;
}

// A way of leaving: a step of the scripts, or "quit" (Alt+F4, as the main loop routes it).
struct ArrivalWay {
  const char* name;
  const char* leave;
};
const ArrivalWay kArrivalWays[] = {{"another heat", "heat 1"},
                                   {"the heat arrow", "click #BIM_WKPROT_NAVLAUFV"},
                                   {"another event", "event 17"},
                                   {"another page", "page 43"},
                                   {"ending QUV", "quit"}};

class WkprotArrivalTest : public WkprotKeysTest {
 protected:
  void SetUp() override {
    WkprotKeysTest::SetUp();
    prefsInt("Exit-Frage", 1, 0);
  }
  void TearDown() override {
    sysExitReset();
    WkprotKeysTest::TearDown();
  }
  static std::vector<std::string> arrival() {
    return q("SELECT bahn || ':' || endzeit || ':' || COALESCE(einlauf, 0) FROM start WHERE lauf = 12 AND endzeit > 0"
             " ORDER BY bahn");
  }
  // Event 18, its first heat, the arrival tab, the order 3, 7 typed (and adjusted when asked).
  static void typeOrder(bool adjusted) {
    for (const char* line : {"event 18", "heat 0", "tab-page 1", "arrival 0 3", "arrival 1 7"}) step(line);
    if (adjusted) step("click #BUT_WKPROT_LFEINLANP");
  }
  // An action while its boxes are answered in turn: 1 to 3 a button, kEscapeBox the Escape key.
  static std::vector<uitest::BoxInfo> answeringKeys(const std::function<void()>& action, const std::vector<int>& answers) {
    std::vector<uitest::BoxInfo> boxes;
    uitest::Script script;
    for (int a : answers) {
      auto answered = std::make_shared<std::string>();
      script.add([&boxes, a, answered] {
        if (!uitest::boxOpen()) return false;
        boxes.push_back(uitest::readBox());
        *answered = uitest::boxKey();
        if (a == uitest::kEscapeBox) {
          uitest::escapeBox();
        } else {
          uitest::clickBox(a);
        }
        return true;
      });
      script.add([answered] { return !uitest::boxOpen() || uitest::boxKey() != *answered; });
    }
    script.start();
    action();
    for (int i = 0; i < 200 && !script.finished(); ++i) rt::guiWaitEvent(10);
    EXPECT_TRUE(script.finished()) << "a box asked for did not come";
    activate();
    return boxes;
  }
  static std::vector<uitest::BoxInfo> leave(const ArrivalWay& way, const std::vector<int>& answers) {
    if (std::string(way.leave) == "quit") {
      auto boxes = uitest::quitAnswering(answers);
      activate();
      return boxes;
    }
    return answeringKeys([&way] { step(way.leave); }, answers);
  }
  // Whether the user is still where the order was typed.
  static bool stayed(const ArrivalWay& way) {
    const std::string leave = way.leave;
    if (leave == "quit") return sysExit(-1) == 0;
    if (leave == "page 43") return uiContainerStack(3) == id("#CON_WKPROT");
    const std::int64_t event = id("#COM_WKPROT_NAVWETTKAMPF");
    return rt::guiGetItemData(event, static_cast<int>(rt::guiGetState(event))) == 18 &&
           state("#COM_WKPROT_NAVLAUF") == 0 && state("#PAN_WKPROT") == 1;
  }
};

struct ArrivalCase {
  ArrivalWay way;
  int answer;  // 1 "Ja", 2 "Nein", kEscapeBox
  bool adjusted;
};

std::vector<ArrivalCase> arrivalCases() {
  std::vector<ArrivalCase> cases;
  for (const ArrivalWay& way : kArrivalWays)
    for (int answer : {1, 2, uitest::kEscapeBox}) cases.push_back({way, answer, false});
  // Shown adjusted by "anpassen" before: the same.
  for (const ArrivalWay& way : kArrivalWays) cases.push_back({way, 1, true});
  return cases;
}

class WkprotArrivalLeaving : public WkprotArrivalTest, public testing::WithParamInterface<ArrivalCase> {};

TEST_P(WkprotArrivalLeaving, StoredLetGoOrKeptWithItsHeat) {
  const ArrivalCase& c = GetParam();
  typeOrder(c.adjusted);
  // Not shown adjusted, "Ja" asks once more about the times the order changes.
  const std::vector<int> ja = c.adjusted ? std::vector<int>{1} : std::vector<int>{1, 1};
  auto boxes = leave(c.way, c.answer == 1 ? ja : std::vector<int>{c.answer});
  ASSERT_EQ(boxes.size(), c.answer == 1 ? ja.size() : 1u);
  EXPECT_TRUE(isSaveQuestion(boxes[0])) << boxes[0].heading;
  if (boxes.size() == 2) {
    EXPECT_EQ(boxes[1].heading, kArrivalTimesQuestion);
  }
  EXPECT_EQ(arrival(), c.answer == 1 ? kArrivalTyped : kArrivalStored);
  EXPECT_EQ(stayed(c.way), c.answer == uitest::kEscapeBox);
  if (c.answer == uitest::kEscapeBox) {
    EXPECT_EQ(text("#STR_WKPROT_LFEINL0"), "3");
    EXPECT_EQ(text("#STR_WKPROT_LFEINL1"), "7");
    // Kept with its heat: leaving again, "Ja" stores it for that heat.
    boxes = leave(c.way, ja);
    ASSERT_EQ(boxes.size(), ja.size());
    EXPECT_TRUE(isSaveQuestion(boxes[0])) << boxes[0].heading;
    EXPECT_EQ(arrival(), kArrivalTyped);
    EXPECT_FALSE(stayed(c.way));
  }
  // The page shown again lists the heat's order as stored, with nothing typed and nothing to take.
  if (std::string(c.way.leave) == "page 43") {
    step("page 62");
    EXPECT_EQ(text("#TXT_WKPROT_LFEINLP0"), c.answer == 2 ? "7" : "3");
    EXPECT_EQ(text("#STR_WKPROT_LFEINL0"), "");
    EXPECT_FALSE(enabled("#BUT_WKPROT_LFEINLOK"));
    EXPECT_TRUE(acting([] { step("heat 1"); }).empty());
  }
}

INSTANTIATE_TEST_SUITE_P(Ways, WkprotArrivalLeaving, testing::ValuesIn(arrivalCases()),
                         [](const testing::TestParamInfo<ArrivalCase>& info) {
                           const ArrivalCase& c = info.param;
                           const char* answer = c.answer == 1 ? "Ja" : c.answer == 2 ? "Nein" : "Escape";
                           return scriptTestName(info.index, std::string(c.way.name) + " " + answer +
                                                                 (c.adjusted ? " adjusted" : ""));
                         });

// The athlete chosen for a lane's start ("Gemeldet:", by the arrow keys or the mouse) and not taken with
// its button: leaving the start, whichever way, asks the question every form asks. "Ja" writes who
// swims there, "Nein" shows the start as it is, Escape keeps the choice on the lane's tab; nothing is
// written without the question.
struct EntrantCase {
  ArrivalWay way;
  int answer;  // 1 "Ja", 2 "Nein", kEscapeBox
};

std::vector<EntrantCase> entrantCases() {
  const ArrivalWay ways[] = {{"another lane", "wheel #COM_WKPROT_BNAUSWAHL"},
                             {"another tab", "tab-page 0"},
                             {"the heat arrow", "click #BIM_WKPROT_NAVLAUFV"},
                             {"another page", "page 43"},
                             {"ending QUV", "quit"}};
  std::vector<EntrantCase> cases;
  for (const ArrivalWay& way : ways)
    for (int answer : {1, 2, uitest::kEscapeBox}) cases.push_back({way, answer});
  return cases;
}

class WkprotEntrantLeaving : public WkprotArrivalTest, public testing::WithParamInterface<EntrantCase> {
 protected:
  static std::int64_t entrant() {
    const std::int64_t combo = id("#COM_WKPROT_BNMELDUNG");
    const long long index = rt::guiGetState(combo);
    return index < 0 ? -1 : rt::guiGetItemData(combo, static_cast<int>(index));
  }
  static bool onLaneFive() {
    const long long index = state("#COM_WKPROT_BNAUSWAHL");
    return index >= 0 && items("#COM_WKPROT_BNAUSWAHL")[static_cast<std::size_t>(index)].rfind("Bahn 5:", 0) == 0;
  }
};

TEST_P(WkprotEntrantLeaving, WhoSwimsChangesOnlyAfterTheQuestion) {
  const EntrantCase& c = GetParam();
  step("click #BIM_WKPROT_BAHN5");
  const std::int64_t was = entrant();
  ASSERT_GE(was, 0);
  ASSERT_NE(was, 12);
  step("entry-choice 12");
  const std::vector<uitest::BoxInfo> boxes = leave(c.way, {c.answer});
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_TRUE(isSaveQuestion(boxes[0])) << boxes[0].heading;
  EXPECT_NE(boxes[0].heading.find("Für Bahn 5 (bisher "), std::string::npos) << boxes[0].heading;
  EXPECT_NE(boxes[0].heading.find("ist Kahn, Ole (2010) gewählt."), std::string::npos) << boxes[0].heading;
  EXPECT_EQ(changes(), c.answer == 1 ? std::vector<std::string>{"entry 3: 14000 12 -1"} : std::vector<std::string>{});
  const std::string leave = c.way.leave;
  if (c.answer == uitest::kEscapeBox) {
    // Kept where it was chosen: the lane's tab, its start, the athlete chosen; the button takes it.
    if (leave == "quit") {
      EXPECT_EQ(sysExit(-1), 0);
    } else if (leave == "page 43") {
      EXPECT_EQ(uiContainerStack(3), id("#CON_WKPROT"));
    }
    EXPECT_EQ(state("#PAN_WKPROT"), 2);
    EXPECT_TRUE(onLaneFive());
    EXPECT_EQ(entrant(), 12);
    EXPECT_TRUE(acting([] { step("click #BUT_WKPROT_BNMELDOK"); }).empty());
    EXPECT_EQ(changes(), std::vector<std::string>{"entry 3: 14000 12 -1"});
  } else if (c.answer == 2 && leave != "quit" && leave != "page 43") {
    // The choice let go: shown again, the lane's start asks nothing and writes nothing.
    if (leave == "tab-page 0") {
      step("tab-page 2");
      EXPECT_TRUE(onLaneFive());
      EXPECT_EQ(entrant(), was);
    }
    EXPECT_TRUE(acting([&c] { step(c.way.leave); }).empty());
    EXPECT_EQ(changes(), std::vector<std::string>{});
  }
}

INSTANTIATE_TEST_SUITE_P(Ways, WkprotEntrantLeaving, testing::ValuesIn(entrantCases()),
                         [](const testing::TestParamInfo<EntrantCase>& info) {
                           const EntrantCase& c = info.param;
                           const char* answer = c.answer == 1 ? "Ja" : c.answer == 2 ? "Nein" : "Escape";
                           return scriptTestName(info.index, std::string(c.way.name) + " " + answer);
                         });

// Another tab of the same heat asks nothing and keeps the order with the panel as adjusted.
TEST_F(WkprotArrivalTest, AnotherTabAsksNothingAndKeepsTheOrder) {
  typeOrder(true);
  EXPECT_TRUE(acting([] {
                step("tab-page 0");
                step("tab-page 1");
              }).empty());
  EXPECT_EQ(text("#STR_WKPROT_LFEINL0"), "3");
  EXPECT_EQ(text("#TXT_WKPROT_LFEINLP0"), "3");
  EXPECT_EQ(text("#TXT_WKPROT_LFEINLZ0"), "0:50,15");
  ASSERT_TRUE(enabled("#BUT_WKPROT_LFEINLOK"));
  EXPECT_TRUE(acting([] { step("click #BUT_WKPROT_LFEINLOK"); }).empty());
  EXPECT_EQ(arrival(), kArrivalTyped);
}

// A time typed on the lanes meanwhile: the panel lists the heat anew under the order typed, and the
// order is stored with the new time, not with the one the panel showed before.
TEST_F(WkprotArrivalTest, ATimeTypedMeanwhileIsListedAnewUnderTheTypedOrder) {
  typeOrder(true);
  for (const char* line : {"tab-page 0", "lane 3", "keys 5200", "tab-page 1"}) step(line);
  ASSERT_EQ(arrival(), (std::vector<std::string>{"3:5200:0", "7:4930:0"}));
  EXPECT_EQ(text("#TXT_WKPROT_LFEINLP0"), "7");
  EXPECT_EQ(text("#TXT_WKPROT_LFEINLZ1"), "0:52,00");
  EXPECT_EQ(text("#STR_WKPROT_LFEINL0"), "3");
  EXPECT_EQ(text("#STR_WKPROT_LFEINL1"), "7");
  // The new times were never shown adjusted: asked about by name before they are stored.
  const auto boxes = answeringKeys([] { step("heat 1"); }, {1, 1});
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[1].heading,
            "Der eingegebene Einlauf ändert Zeiten (Bahn 3: 0:50,65 statt 0:52,00, Bahn 7: 0:50,65 statt 0:49,30). "
            "Sollen der Einlauf und diese Zeiten übernommen werden?");
  EXPECT_EQ(arrival(), (std::vector<std::string>{"3:5065:1", "7:5065:2"}));
}

// A refused order ("Ja", but lane 8 swam no time) says why and keeps the user on the heat with the
// order as typed; nothing is written.
TEST_F(WkprotArrivalTest, ARefusedOrderSaysWhyAndStaysAsTyped) {
  for (const char* line : {"event 18", "heat 0", "tab-page 1", "arrival 0 8"}) step(line);
  const auto boxes = answeringKeys([] { step("click #BIM_WKPROT_NAVLAUFV"); }, {1, 1});
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_TRUE(isSaveQuestion(boxes[0])) << boxes[0].heading;
  EXPECT_NE((boxes[1].heading + boxes[1].list).find("Bahn 8"), std::string::npos) << boxes[1].heading;
  EXPECT_EQ(arrival(), kArrivalStored);
  EXPECT_EQ(state("#COM_WKPROT_NAVLAUF"), 0);
  EXPECT_EQ(text("#STR_WKPROT_LFEINL0"), "8");
}

// An order typed again after "anpassen" is the one "Einlauf übernehmen" stores; the panel then
// lists it as stored, and leaving asks nothing.
TEST_F(WkprotArrivalTest, AnOrderTypedAfterAnpassenIsTheOneStored) {
  typeOrder(true);
  for (const char* line : {"arrival 0 7", "arrival 1 3"}) step(line);
  EXPECT_TRUE(acting([] { step("click #BUT_WKPROT_LFEINLOK"); }).empty());
  EXPECT_EQ(arrival(), (std::vector<std::string>{"3:5015:2", "7:5015:1"}));
  EXPECT_EQ(text("#TXT_WKPROT_LFEINLP0"), "7");
  EXPECT_EQ(text("#STR_WKPROT_LFEINL0"), "");
  EXPECT_TRUE(acting([] { step("heat 1"); }).empty());
}

// "Nein" to the times an order typed and never shown adjusted would change: nothing is stored, the
// user stays on the heat and the panel shows the order with the adjusted times; "Ja" to the save
// question then stores what is shown, without asking about the times again.
TEST_F(WkprotArrivalTest, TimesChangedByAnOrderNeverShownAdjustedAreAskedAbout) {
  typeOrder(false);
  auto boxes = answeringKeys([] { step("click #BIM_WKPROT_NAVLAUFV"); }, {1, 2});
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[1].heading, kArrivalTimesQuestion);
  EXPECT_EQ(arrival(), kArrivalStored);
  EXPECT_EQ(state("#COM_WKPROT_NAVLAUF"), 0);
  EXPECT_EQ(text("#TXT_WKPROT_LFEINLP0"), "3");
  EXPECT_EQ(text("#TXT_WKPROT_LFEINLZ0"), "0:50,15");
  EXPECT_EQ(text("#TXT_WKPROT_LFEINLZ1"), "0:50,15");
  boxes = answeringKeys([] { step("click #BIM_WKPROT_NAVLAUFV"); }, {1});
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_TRUE(isSaveQuestion(boxes[0])) << boxes[0].heading;
  EXPECT_EQ(arrival(), kArrivalTyped);

}

}  // namespace keys

namespace {

// A heat file that comes in while a box about a lane is open: the lane shows the file's time after
// the box, and leaving the lane writes nothing the desk did not type.
class WkprotFileDuringBoxTest : public WkprotPageTest {
 protected:
  void SetUp() override {
    WkprotPageTest::SetUp();
    dir = dataDir() + "zeitmessung/";
    rt::fsDeleteTree(dir);
    ASSERT_TRUE(rt::fsMakeDirs(dir));
    menu(62);
    clickTab("#PAN_WKPROT", 3);
    type("#STR_WKZEITNAHME_ORDNER", dir);
    auto* check = qobject_cast<QCheckBox*>(widget("#CHE_WKZEITNAHME_BEOBACHTEN"));
    ASSERT_NE(check, nullptr);
    QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(4, check->height() / 2));
    settle();
    ASSERT_TRUE(wkzeitnahmePageWatching());
    clickTab("#PAN_WKPROT", 0);
  }
  // The console rewrites the heat's file and the watch takes it.
  void fileComes(const std::string& lane4) {
    ASSERT_TRUE(rt::fsWriteFileAtomic(dir + "W1-L1.txt", "Bahn;Zeit\n4;" + lane4 + "\n"));
    wkzeitnahmePageTick();
    wkzeitnahmePageTick();
  }
  // Keys typed into lane 4 and Tab, while the boxes they bring are answered in turn: the first gets
  // the file first and then its button, each later one (another question) its button.
  std::vector<uitest::BoxInfo> typedWhileTheFileComes(const std::string& keys, const std::vector<int>& buttons) {
    rt::guiSetFocus(id(lane(4)));
    settle();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(QApplication::focusWidget(), QString::fromStdString(keys));
    settle();
    std::vector<uitest::BoxInfo> boxes;
    uitest::Script script;
    for (std::size_t i = 0; i < buttons.size(); ++i)
      script.add([this, &boxes, i, button = buttons[i]] {
        if (!uitest::boxOpen() || (i > 0 && uitest::readBox().heading == boxes.back().heading)) return false;
        boxes.push_back(uitest::readBox());
        if (i == 0) fileComes("3:10,50");
        uitest::clickBox(button);
        return true;
      });
    script.start();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    settle();
    for (int i = 0; i < 300 && !script.finished(); ++i) rt::guiWaitEvent(10);
    rt::guiWindowActivate(kUiWinMain);
    settle();
    return boxes;
  }
  static std::string endzeit() { return q("SELECT endzeit FROM start WHERE id = 2")[0]; }

  std::string dir;
};

TEST_F(WkprotFileDuringBoxTest, ALaneRefusedWhileTheFileCameWritesNothingTheDeskDidNotType) {
  struct Case {
    const char* name;
    std::string keys;
    int button;  // the box's answer
  };
  // A time that forms none ("OK"), and one below the fast-time bound ("Nein").
  for (const Case& c : {Case{"no time", "27500", 1}, Case{"too fast", "1000", 2}}) {
    SCOPED_TRACE(c.name);
    // The console's file stored 3:10,00 in lane 4.
    fileComes("3:10,00");
    ASSERT_EQ(endzeit(), "19000");
    pickIndex("#COM_WKPROT_NAVLAUF", 1);
    pickIndex("#COM_WKPROT_NAVLAUF", 0);
    ASSERT_EQ(text(lane(4)), "3:10,00");
    const std::vector<uitest::BoxInfo> boxes = typedWhileTheFileComes(c.keys, {c.button});
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(endzeit(), "19050");
    // The lane shows the file's time, and leaving it by another tab writes nothing.
    EXPECT_EQ(text(lane(4)), "3:10,50");
    clickTab("#PAN_WKPROT", 3);
    clickTab("#PAN_WKPROT", 0);
    EXPECT_EQ(endzeit(), "19050");
    EXPECT_TRUE(items("#LII_WKZEITNAHME_KONFLIKTE").empty());
  }
}


// The desk's own time, too fast, asked about while the file comes: "Ja" writes it only after the
// question about the file's time that came meanwhile.
TEST_F(WkprotFileDuringBoxTest, ATimeConfirmedWhileTheFileCameAsksAboutTheFilesTime) {
  fileComes("3:10,00");
  pickIndex("#COM_WKPROT_NAVLAUF", 1);
  pickIndex("#COM_WKPROT_NAVLAUF", 0);
  ASSERT_EQ(text(lane(4)), "3:10,00");
  // "Ja" (the fast time is meant), then "Abbrechen" at the question about the file's time.
  const std::vector<uitest::BoxInfo> boxes = typedWhileTheFileComes("1000", {1, 3});
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_NE(boxes[1].heading.find("Endzeit: Ihre Eingabe „0:10,00“, gespeichert „3:10,50“"), std::string::npos)
      << boxes[1].heading;
  EXPECT_EQ(endzeit(), "19050");
}

// Competition 1's heats swum and its final (3) filled with the two fastest: a final set meanwhile
// (announced as the seeding page does) joins the chooser when the page is shown again, and a heat
// time corrected so that a finalist no longer qualifies says at once which final it changes.
TEST_F(WkprotPageTest, ARoundSetMeanwhileJoinsTheChooserAndACorrectionNamesTheFinalItChanges) {
  wk({"UPDATE wettkampf SET art = 1 WHERE id = 1", "UPDATE start SET endzeit = 13000 WHERE id = 1",
      "UPDATE start SET endzeit = 13100 WHERE id = 2", "UPDATE start SET endzeit = 13200 WHERE id = 3",
      "INSERT INTO wettkampf (id, abschnitt, nr, sortpos, name, anz, distanz, schwimmart, gens, art, quali,"
      " finalbahnen, status) VALUES (3, 1, 1, 3, '200 m Freistil', 1, 200, 0, 2, 5, 1, 2, 2)",
      "INSERT INTO lauf (id, wettkampf, nr) VALUES (30, 3, 1)",
      "INSERT INTO start (id, sportler, staffel, wettkampf, lauf, bahn, meldezeit, endzeit, status)"
      " VALUES (30, 1, -1, 3, 30, 4, 13000, 0, 0), (31, 2, -1, 3, 30, 5, 13100, 0, 0)"});
  sysDataChanged("db.wk.wettkampf");
  menu(48);
  menu(62);
  ASSERT_EQ(uiContainerStack(3), id("#CON_WKPROT"));
  EXPECT_EQ(items("#COM_WKPROT_NAVWETTKAMPF"),
            (std::vector<std::string>{"1 - 200 m Freistil (Vorlauf)", "2 - 100 m Brust (Entscheidung)",
                                      "1 - 200 m Freistil (Finale)"}));
  EXPECT_EQ(text("#COM_WKPROT_NAVWETTKAMPF"), "1 - 200 m Freistil (Vorlauf)");
  heat(0);
  // Bea's teammate in lane 4 (a finalist) swam 3:00,00, slower than lane 5.
  focusLane(4);
  keys("30000");
  std::vector<uitest::BoxInfo> boxes = answering([] { tab(); }, {1});
  EXPECT_EQ(endzeit(2), "18000");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE((boxes[0].heading + boxes[0].list).find("Damit qualifizieren sich für Nr. 1 - 200 m Freistil (Finale) "
                                                    "andere Teilnehmer; bitte unter „Läufe setzen“ neu füllen."),
            std::string::npos)
      << boxes[0].heading << boxes[0].list;
  // Set back: the final holds its qualifiers again, nothing is said.
  activate();
  focusLane(4);
  keys("21100");
  boxes = answering([] { tab(); }, {1});
  EXPECT_EQ(endzeit(2), "13100");
  EXPECT_TRUE(boxes.empty());
}

}  // namespace
