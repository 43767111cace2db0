// Protocol screen in the real main window with real keyboard focus: navigation and heat arrows,
// lane panels by pool, colours, time entry by Tab and by leaving a field, invalid times, skipped
// splits, and the arrival panel.
#include <QApplication>
#include <QTest>

#include "meet/wkprot.h"
#include "meet/wkprot_page.h"
#include "meet_page_test.h"
#include "ui/uiTypeAhead.h"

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
  EXPECT_EQ(uiTabKeyMode(-1), 1);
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

TEST_F(WkprotPageTest, HeatArrowsByPosition) {
  EXPECT_FALSE(enabled("#BIM_WKPROT_NAVLAUFZ"));
  EXPECT_TRUE(enabled("#BIM_WKPROT_NAVLAUFV"));
  click("#BIM_WKPROT_NAVLAUFV");
  EXPECT_EQ(state("#COM_WKPROT_NAVLAUF"), 1);
  EXPECT_TRUE(enabled("#BIM_WKPROT_NAVLAUFZ"));
  EXPECT_FALSE(enabled("#BIM_WKPROT_NAVLAUFV"));
  EXPECT_EQ(text(lane(2, "N")), "");
  // The second competition has one heat: both arrows stay enabled and do nothing.
  click("#BIM_WKPROT_NAVWETTKAMPFV");
  EXPECT_EQ(state("#COM_WKPROT_NAVWETTKAMPF"), 1);
  EXPECT_EQ(items("#COM_WKPROT_NAVLAUF"), (std::vector<std::string>{"1"}));
  EXPECT_TRUE(enabled("#BIM_WKPROT_NAVLAUFZ"));
  EXPECT_TRUE(enabled("#BIM_WKPROT_NAVLAUFV"));
  EXPECT_EQ(text(lane(3, "N")), "Adler, Bea");
  click("#BIM_WKPROT_NAVLAUFV");
  click("#BIM_WKPROT_NAVLAUFZ");
  EXPECT_EQ(state("#COM_WKPROT_NAVLAUF"), 0);
  EXPECT_EQ(state("#COM_WKPROT_NAVWETTKAMPF"), 1);
  EXPECT_EQ(text(lane(3, "N")), "Adler, Bea");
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
  EXPECT_EQ(uiTabKeyMode(-1), 0);
  EXPECT_EQ(wkprotCurrentLane(), 5);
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

}  // namespace
