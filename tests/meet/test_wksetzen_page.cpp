// Session and competition pickers of the seeding family, driven on combo boxes of the master data
// page: texts, order, the three identical range boxes, "all", by session, and a missing parent.
// Then the seeding window as a host uses it: scope options, overview, date field, seeding, the
// re-seed warning, a range chosen backwards, a refused write, and the meet it preselects.
#include "meet/wkpick_page.h"
#include "meet/wksetzen_page.h"
#include "meet_generator.h"
#include "meet_page_test.h"

namespace {

class WksetzenPickTest : public MeetPageTest {
 protected:
  void SetUp() override {
    MeetPageTest::SetUp();
    meets();
    wk({"UPDATE abschnitt SET beginn = 93000 WHERE id = 1", "UPDATE abschnitt SET beginn = 143000 WHERE id = 2",
        "INSERT INTO wettkampf (id, abschnitt, nr, sortpos, name, distanz, schwimmart, gens) VALUES (1, 2, 3, 1, '50 m Freistil', 50, 1, 0)",
        "INSERT INTO wettkampf (id, abschnitt, nr, sortpos, name, distanz, schwimmart, gens) VALUES (2, 1, 2, 2, '100 m Brust', 50, 1, 0)",
        "INSERT INTO wettkampf (id, abschnitt, nr, sortpos, name, distanz, schwimmart, gens) VALUES (3, 1, 1, 1, '200 m Lagen', 50, 1, 0)",
        "INSERT INTO wettkampf (id, abschnitt, nr, sortpos, name, distanz, schwimmart, gens) VALUES (4, 3, 1, 1, 'Fremd', 50, 1, 0)"});
    menu(48);
    ASSERT_EQ(uiContainerStack(3), id("#CON_WKSTAMM"));
    meet = id("#COM_WKSTAMM_VERANSTALTUNG");
    ASSERT_EQ(wkpickChosen(meet), 1);
  }
  std::int64_t meet = -1;
};

TEST_F(WksetzenPickTest, SessionsAndCompetitionsOfTheChosenMeet) {
  const std::int64_t session = id("#COM_WKSTAMM_VEREIN");
  EXPECT_EQ(wkpickFillSessions(session, meet), 1);
  EXPECT_EQ(items("#COM_WKSTAMM_VEREIN"),
            (std::vector<std::string>{"1 - 01.08.2024, 09:30", "2 - 02.08.2024, 14:30"}));
  EXPECT_EQ(wkpickChosen(session), 1);

  // Three boxes hold the same items in session and running order.
  const std::vector<std::int64_t> three = {id("#COM_WKSTAMM_SPOVEREIN"), id("#COM_WKSTAMM_KARIVEREIN"),
                                           id("#COM_WKSTAMM_KARIDETVEREIN")};
  EXPECT_EQ(wkpickFillCompetitions(three, meet), 1);
  const std::vector<std::string> all = {"1 - 200 m Lagen", "2 - 100 m Brust", "3 - 50 m Freistil"};
  for (const char* name : {"#COM_WKSTAMM_SPOVEREIN", "#COM_WKSTAMM_KARIVEREIN", "#COM_WKSTAMM_KARIDETVEREIN"}) {
    EXPECT_EQ(items(name), all) << name;
    EXPECT_EQ(wkpickChosen(id(name)), 3) << name;
  }

  WkpickCompetitions withAll;
  withAll.bAll = true;
  EXPECT_EQ(wkpickFillCompetitions({three[0]}, meet, withAll), 1);
  EXPECT_EQ(items("#COM_WKSTAMM_SPOVEREIN").front(), "< alle Wettkämpfe >");
  EXPECT_EQ(wkpickChosen(three[0]), -1);

  WkpickCompetitions bySession;
  bySession.iSessionCombo = session;
  rt::guiSetState(session, 1);
  EXPECT_EQ(wkpickFillCompetitions({three[1]}, meet, bySession), 1);
  EXPECT_EQ(items("#COM_WKSTAMM_KARIVEREIN"), (std::vector<std::string>{"3 - 50 m Freistil"}));
}

TEST_F(WksetzenPickTest, WithoutAChoiceAboveThePickersSayWhatTheyKeep) {
  const std::int64_t session = id("#COM_WKSTAMM_VEREIN");
  const std::int64_t plain = id("#COM_WKSTAMM_SPOVEREIN");
  const std::int64_t kept = id("#COM_WKSTAMM_KARIVEREIN");
  WkpickCompetitions withAll;
  withAll.bAll = true;
  ASSERT_EQ(wkpickFillSessions(session, meet), 1);
  ASSERT_EQ(wkpickFillCompetitions({plain}, meet), 1);
  ASSERT_EQ(wkpickFillCompetitions({kept}, meet, withAll), 1);
  rt::guiSetState(meet, -1);
  EXPECT_EQ(wkpickFillSessions(session, meet), 0);
  EXPECT_EQ(rt::guiCountItems(session), 0);
  EXPECT_EQ(wkpickFillCompetitions({plain}, meet), 0);
  EXPECT_EQ(rt::guiCountItems(plain), 0);
  EXPECT_EQ(wkpickFillCompetitions({kept}, meet, withAll), 0);
  EXPECT_EQ(rt::guiCountItems(kept), 4);
  // A meet without sessions: an empty session box with nothing chosen.
  wk({"INSERT INTO veranstaltung (id, name) VALUES (9, 'Leer')"});
  ASSERT_EQ(wkpickFillMeets(meet), 1);
  for (int i = 0; i < rt::guiCountItems(meet); ++i)
    if (rt::guiGetItemData(meet, i) == 9) rt::guiSetState(meet, i);
  EXPECT_EQ(wkpickFillSessions(session, meet), 1);
  EXPECT_EQ(rt::guiCountItems(session), 0);
  EXPECT_EQ(wkpickChosen(session), -1);
}

// ---------------------------------------------------------------------------------------------
// The seeding window

constexpr const char* kList = "#LII_WKSETZEN_LISTE";
constexpr const char* kPickers[] = {"#COM_WKSETZEN_ABSCHNITT", "#COM_WKSETZEN_WETTKAMPF", "#COM_WKSETZEN_WETTKAMPFVON",
                                    "#COM_WKSETZEN_WETTKAMPFBIS"};

class WksetzenPageTest : public MeetPageTest {
 protected:
  void addPageModules() override {
    MeetPageTest::addPageModules();
    addModule("wksetzen");
  }
  // Six competitions of ten starts in two sessions (every seventh start withdrawn), heat orders 0,
  // 1 and 2 on the first three, and a seventh competition in a session without pool.
  void generated() {
    MeetGenSizes z;
    z.datum = 20240801;
    z.competitions = 6;
    z.starts = 60;
    z.clubs = 3;
    z.withdrawnEvery = 7;
    gen = meetGenerate(3, z);
    ASSERT_GE(gen.meet, 0);
    const std::string meet = std::to_string(gen.meet);
    wk({"UPDATE wettkampf SET sortierungrf = 1 WHERE nr = 2", "UPDATE wettkampf SET sortierungrf = 2 WHERE nr = 3",
        "INSERT INTO abschnitt (id, veranstaltung, nr, datum, beginn, anlage) VALUES (90, " + meet +
            ", 3, 20240802, 93000, -1)",
        "INSERT INTO wettkampf (id, abschnitt, nr, sortpos, name, distanz, schwimmart, gens, sortierung, sortierungrf,"
        " status, setzdatum, setztext) VALUES (90, 90, 7, 7, 'Ohne Becken', 50, 0, 0, 0, 0, 0, 0, '')",
        "INSERT INTO start (id, sportler, staffel, wettkampf, lauf, bahn, meldezeit, status)"
        " VALUES (900, -1, -1, 90, -1, -1, 3000, 0)"});
    menu(54);
    ASSERT_EQ(uiContainerStack(3), id("#CON_WKSETZEN"));
    ASSERT_EQ(wkpickChosen(id("#COM_WKSETZEN_VERANSTALTUNG")), gen.meet);
  }
  static void setDate(std::int64_t date, std::int64_t time) {
    rt::guiDateSet(id("#DAT_WKSETZEN_DATUM"), date);
    rt::guiTimeSet(id("#DAT_WKSETZEN_DATUM"), time);
  }
  static std::vector<std::string> snapshot() {
    std::vector<std::string> all = q("SELECT id, lauf, bahn FROM start ORDER BY id");
    for (const std::string& r : q("SELECT * FROM lauf ORDER BY id")) all.push_back(r);
    for (const std::string& r : q("SELECT id, setzdatum, setzzeit, setztext, status FROM wettkampf ORDER BY id"))
      all.push_back(r);
    return all;
  }
  static bool saw(const std::vector<uitest::BoxInfo>& boxes, const std::string& text) {
    for (const uitest::BoxInfo& b : boxes)
      if (b.heading.find(text) != std::string::npos || b.list.find(text) != std::string::npos) return true;
    return false;
  }
  MeetGen gen;
};

TEST_F(WksetzenPageTest, OpensWithTheWholeMeetAndTheOverview) {
  generated();
  EXPECT_EQ(state("#OPT_WKSETZEN_ALLES"), 1);
  for (const char* picker : kPickers) EXPECT_FALSE(enabled(picker)) << picker;
  const std::vector<std::string> titles = {"Abschnitt", "Wettkampf",  "Name",     "Sortierung",
                                           "Status",    "gesetzt am", "Bemerkung"};
  ASSERT_EQ(rt::guiCountColumns(id(kList)), 7);
  for (int c = 0; c < 7; ++c) EXPECT_EQ(rt::guiGetColumnTitle(id(kList), c).rfind(titles[c], 0), 0u) << c;
  EXPECT_EQ(column(kList, 1), (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7"}));
  EXPECT_EQ(column(kList, 0), (std::vector<std::string>{"1", "1", "1", "2", "2", "2", "3"}));
  EXPECT_EQ(column(kList, 2)[0], "50 m Freistil");
  // The heat order as seeding applies it: 0 counts down, every other value up.
  const std::string mode = "nach Meldezeiten (§ 122/123 WB-FT-SW) ";
  EXPECT_EQ(column(kList, 3)[0], mode + "absteigend");
  EXPECT_EQ(column(kList, 3)[1], mode + "aufsteigend");
  EXPECT_EQ(column(kList, 3)[2], mode + "aufsteigend");
  EXPECT_EQ(column(kList, 4), std::vector<std::string>(7, "nicht gesetzt"));
  EXPECT_EQ(column(kList, 5), std::vector<std::string>(7, "nicht gesetzt"));
  std::vector<std::int64_t> data = gen.competitions;
  data.push_back(90);
  for (int row = 0; row < 7; ++row) EXPECT_EQ(rt::guiGetItemData(id(kList), row), data[static_cast<std::size_t>(row)]);
  // The three competition boxes hold the same items; the sessions are all three.
  EXPECT_EQ(items("#COM_WKSETZEN_WETTKAMPFVON"), items("#COM_WKSETZEN_WETTKAMPF"));
  EXPECT_EQ(items("#COM_WKSETZEN_WETTKAMPFBIS"), items("#COM_WKSETZEN_WETTKAMPF"));
  EXPECT_EQ(items("#COM_WKSETZEN_WETTKAMPF").size(), 7u);
  EXPECT_EQ(items("#COM_WKSETZEN_ABSCHNITT").size(), 3u);
  // Weekday, date and time in the date field.
  setDate(20250614, 93000);
  EXPECT_EQ(text("#DAT_WKSETZEN_DATUM"), "Samstag, 14.06.2025, 09:30 Uhr");
}

// The seeding modes are the system's long fixed texts: at the window's width each shows whole, the
// longest with its heat order too, and the columns still fit the list.
TEST_F(WksetzenPageTest, SeedingModesShowWholeAndTheColumnsFit) {
  generated();
  wk({"UPDATE wettkampf SET sortierung = 2 WHERE nr = 4", "UPDATE wettkampf SET sortierung = 3 WHERE nr = 5"});
  choose("#COM_WKSETZEN_VERANSTALTUNG", static_cast<int>(rt::guiGetState(id("#COM_WKSETZEN_VERANSTALTUNG"))));
  const std::int64_t list = id(kList);
  const std::vector<std::string> modes = column(kList, 3);
  ASSERT_EQ(modes.size(), 7u);
  EXPECT_EQ(modes[3], "nach Jahrgängen (aufgefüllt) absteigend");
  for (int width : {1000, 1280}) {
    rt::guiWindowResize(kUiWinMain, -1, -1, width, 760);
    pump();
    for (const std::string& m : {modes[0], modes[1], modes[3], modes[4],
                                 std::string("nach Meldezeiten (§ 122/123 WB-FT-SW) aufsteigend")})
      EXPECT_GE(rt::guiGetColumnWidth(list, 3), rt::guiColumnMinWidth(list, 3, m)) << width << " " << m;
    int total = 0;
    for (int c = 0; c < 7; ++c) total += rt::guiGetColumnWidth(list, c);
    EXPECT_LE(total, rt::guiGadgetWidth(list)) << width;
    // "gesetzt am" keeps room for its date and time.
    EXPECT_GE(rt::guiGetColumnWidth(list, 5), rt::guiColumnMinWidth(list, 5, "00.00.0000")) << width;
  }
  grab("wksetzen-sortierung.png");
}

// Long event names and the date and time of a seeding show whole in the overview on a laptop
// screen, and the columns still fit the list.
TEST_F(WksetzenPageTest, EventNamesAndSeedingDatesShowWhole) {
  generated();
  wk({"UPDATE wettkampf SET name = '4x50m Lagen Staffel mixed Masters AK 160-199' WHERE nr = 1",
      "UPDATE wettkampf SET name = '100m Schmetterling weiblich Masters' WHERE nr = 2",
      "UPDATE wettkampf SET name = '400m Lagen männlich offene Wertung' WHERE nr = 3"});
  setDate(20250614, 93000);
  press("#BUT_WKSETZEN_OK", {1});
  const std::int64_t list = id(kList);
  ASSERT_EQ(column(kList, 5)[0], "14.06.2025 09:30 Uhr");
  for (int width : {1366}) {
    rt::guiWindowResize(kUiWinMain, -1, -1, width, 738);
    pump();
    for (int c : {2, 5})
      for (const std::string& cell : column(kList, c))
        EXPECT_GE(rt::guiGetColumnWidth(list, c), rt::guiColumnMinWidth(list, c, cell))
            << width << " " << cell;
    int total = 0;
    for (int c = 0; c < 7; ++c) total += rt::guiGetColumnWidth(list, c);
    EXPECT_LE(total, rt::guiGadgetWidth(list)) << width;
  }
  grab("wksetzen-namen.png");
}

// A pool without usable lanes: the box says plainly which pool and where its lanes are entered.
TEST_F(WksetzenPageTest, PoolWithoutLanesSaysWhereToEnterThem) {
  generated();
  wk({"UPDATE anlage SET erstebahn = 0, letztebahn = 0"});
  const std::vector<uitest::BoxInfo> boxes = press("#BUT_WKSETZEN_OK", {1});
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_TRUE(saw(boxes, "(50 m Freistil): Die Anlage "));
  EXPECT_TRUE(
      saw(boxes,
          " hat die Bahnen 0 bis 0, mit denen keine Läufe gesetzt werden können; der Wettkampf wurde "
          "nicht gesetzt. Bitte die Bahnen der Anlage unter Grunddaten > Wettkampfanlagen eintragen."));
  EXPECT_EQ(boxes[0].list.find('"'), std::string::npos) << boxes[0].list;
  EXPECT_EQ(boxes[0].heading.find('"'), std::string::npos) << boxes[0].heading;
  EXPECT_EQ(column(kList, 4), std::vector<std::string>(7, "nicht gesetzt"));
}

TEST_F(WksetzenPageTest, ScopeOptionsEnableTheirPickersOnly) {
  generated();
  struct Case {
    const char* option;
    std::vector<bool> enabled;  // session, competition, von, bis
  } cases[] = {
      {"#OPT_WKSETZEN_WETTKAMPFFOLGE", {false, false, true, true}},
      {"#OPT_WKSETZEN_ABSCHNITT", {true, false, false, false}},
      {"#OPT_WKSETZEN_WETTKAMPF", {false, true, false, false}},
      {"#OPT_WKSETZEN_ALLES", {false, false, false, false}},
  };
  for (const Case& c : cases) {
    rt::guiSetState(id(c.option), 1);
    click(c.option);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(enabled(kPickers[i]), c.enabled[i]) << c.option << " " << kPickers[i];
  }
}

TEST_F(WksetzenPageTest, SeedsTheMeetAndWarnsBeforeSeedingAgain) {
  generated();
  setDate(20250614, 93000);
  type("#STR_WKSETZEN_BEMERKUNG", "Veranstalter's Wahl");
  const std::vector<uitest::BoxInfo> boxes = press("#BUT_WKSETZEN_OK", {1});
  ASSERT_EQ(boxes.size(), 1u);
  // The one without pool is named, and there is no success box.
  EXPECT_TRUE(saw(boxes, "Wettkampf Nr. 7 (Ohne Becken): Dem Abschnitt ist keine Anlage zugeordnet; der Wettkampf "
                         "wurde nicht gesetzt."));
  EXPECT_TRUE(saw(boxes, "Die Läufe der übrigen Wettkämpfe wurden gesetzt."));
  EXPECT_FALSE(saw(boxes, "erfolgreich gesetzt"));
  EXPECT_EQ(uiProgressWindow(0), 0);
  // The six competitions with a pool are seeded, the one without is listed untouched.
  std::vector<std::string> status(6, "gesetzt");
  status.push_back("nicht gesetzt");
  EXPECT_EQ(column(kList, 4), status);
  std::vector<std::string> when(6, "14.06.2025 09:30 Uhr");
  when.push_back("nicht gesetzt");
  EXPECT_EQ(column(kList, 5), when);
  std::vector<std::string> remark(6, "Veranstalter's Wahl");
  remark.push_back("");
  EXPECT_EQ(column(kList, 6), remark);
  EXPECT_EQ(rt::guiGetItemColor(id(kList), 0, rt::kGuiColorFront, 4), rt::guiRgb(85, 144, 66));
  EXPECT_NE(rt::guiGetItemColor(id(kList), 6, rt::kGuiColorFront, 4), rt::guiRgb(85, 144, 66));
  EXPECT_EQ(q("SELECT setztext FROM wettkampf WHERE id = " + std::to_string(gen.competitions[0])),
            (std::vector<std::string>{"Veranstalter's Wahl"}));
  EXPECT_EQ(q("SELECT lauf, bahn FROM start WHERE id = 900"), (std::vector<std::string>{"-1|-1"}));
  // Withdrawn starts swim in no heat; every other start has a lane.
  EXPECT_EQ(q("SELECT DISTINCT lauf, bahn FROM start WHERE status = -3"), (std::vector<std::string>{"-1|-1"}));
  EXPECT_EQ(q("SELECT COUNT(*) FROM start WHERE status <> -3 AND id <> 900 AND (lauf < 0 OR bahn < 1)"),
            (std::vector<std::string>{"0"}));

  // Again: the warning, and "Abbrechen" changes nothing.
  const std::vector<std::string> before = snapshot();
  setDate(20250615, 100000);
  const std::vector<uitest::BoxInfo> warned = press("#BUT_WKSETZEN_OK", {2});
  ASSERT_EQ(warned.size(), 1u);
  EXPECT_TRUE(saw(warned,
                  "In einigen der ausgewählten Wettkämpfe sind bereits Läufe gesetzt. Bei einem erneuten Setzen "
                  "werden Bahnen unter Umständen anders verteilt."));
  EXPECT_EQ(warned[0].labels, (std::vector<std::string>{"Läufe setzen", "Abbrechen"}));
  EXPECT_EQ(snapshot(), before);
  EXPECT_EQ(column(kList, 5), when);
}

// "von" after "bis" names the same range the other way round: the 5th to the 2nd seeds the 2nd to the
// 5th, and where that re-seeds, the question names the range first, so a slip of one box is seen
// before anything moves.
TEST_F(WksetzenPageTest, RangeChosenBackwardsSeedsFromTheSecondToTheFifthAndTheQuestionNamesIt) {
  generated();
  rt::guiSetState(id("#OPT_WKSETZEN_WETTKAMPFFOLGE"), 1);
  click("#OPT_WKSETZEN_WETTKAMPFFOLGE");
  const std::vector<std::string> unseeded = std::vector<std::string>(7, "nicht gesetzt");
  ASSERT_EQ(column(kList, 4), unseeded);
  // One event alone first.
  choose("#COM_WKSETZEN_WETTKAMPFVON", 1);
  choose("#COM_WKSETZEN_WETTKAMPFBIS", 1);
  EXPECT_TRUE(saw(press("#BUT_WKSETZEN_OK", {1}), "Die Läufe wurden erfolgreich gesetzt."));
  EXPECT_EQ(column(kList, 4), (std::vector<std::string>{"nicht gesetzt", "gesetzt", "nicht gesetzt", "nicht gesetzt",
                                                         "nicht gesetzt", "nicht gesetzt", "nicht gesetzt"}));
  // The 5th to the 2nd: the 2nd is seeded already, so the question comes and names the range;
  // "Abbrechen" moves nothing.
  choose("#COM_WKSETZEN_WETTKAMPFVON", 4);
  choose("#COM_WKSETZEN_WETTKAMPFBIS", 1);
  const std::vector<std::string> before = snapshot();
  const std::vector<uitest::BoxInfo> asked = press("#BUT_WKSETZEN_OK", {2});
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_TRUE(saw(asked, "Gewählt ist die Wettkampffolge von 2 bis 5 (4 Wettkämpfe)."));
  EXPECT_TRUE(saw(asked, "Sollen die Läufe dennoch neu gesetzt werden?"));
  EXPECT_FALSE(saw(asked, "liegt nach"));
  EXPECT_EQ(snapshot(), before);
  // "Läufe setzen" seeds the 2nd to the 5th, as "von" the 2nd and "bis" the 5th do.
  const std::vector<uitest::BoxInfo> seeded = press("#BUT_WKSETZEN_OK", {1, 1});
  EXPECT_TRUE(saw(seeded, "Gewählt ist die Wettkampffolge von 2 bis 5 (4 Wettkämpfe)."));
  EXPECT_TRUE(saw(seeded, "Die Läufe wurden erfolgreich gesetzt."));
  EXPECT_EQ(column(kList, 4), (std::vector<std::string>{"nicht gesetzt", "gesetzt", "gesetzt", "gesetzt", "gesetzt",
                                                         "nicht gesetzt", "nicht gesetzt"}));
  EXPECT_EQ(q("SELECT wettkampf.nr, COUNT(lauf.id) FROM wettkampf LEFT JOIN lauf ON lauf.wettkampf = wettkampf.id"
              " GROUP BY wettkampf.nr ORDER BY wettkampf.nr"),
            (std::vector<std::string>{"1|0", "2|2", "3|1", "4|2", "5|1", "6|0", "7|0"}));
  // The range the right way round asks the same question with the same range.
  choose("#COM_WKSETZEN_WETTKAMPFVON", 1);
  choose("#COM_WKSETZEN_WETTKAMPFBIS", 4);
  EXPECT_TRUE(saw(press("#BUT_WKSETZEN_OK", {2}), "Gewählt ist die Wettkampffolge von 2 bis 5 (4 Wettkämpfe)."));
  // A single event's question names no range.
  choose("#COM_WKSETZEN_WETTKAMPFVON", 4);
  choose("#COM_WKSETZEN_WETTKAMPFBIS", 1);
  rt::guiSetState(id("#OPT_WKSETZEN_WETTKAMPF"), 1);
  click("#OPT_WKSETZEN_WETTKAMPF");
  choose("#COM_WKSETZEN_WETTKAMPF", 1);
  const std::vector<uitest::BoxInfo> single = press("#BUT_WKSETZEN_OK", {1, 1});
  EXPECT_FALSE(saw(single, "Wettkampffolge"));
  EXPECT_TRUE(saw(single, "Die Läufe wurden erfolgreich gesetzt."));
}

TEST_F(WksetzenPageTest, RefusedHeatLeavesTheDatabaseAndShowsNoSuccess) {
  generated();
  wk({"CREATE TRIGGER third_heat BEFORE INSERT ON lauf WHEN (SELECT COUNT(*) FROM lauf) >= 2"
      " BEGIN SELECT RAISE(ABORT, 'gesperrt'); END"});
  const std::vector<std::string> before = snapshot();
  const std::vector<uitest::BoxInfo> boxes = answering([] { click("#BUT_WKSETZEN_OK"); }, {1, 1});
  EXPECT_EQ(snapshot(), before);
  EXPECT_FALSE(saw(boxes, "erfolgreich gesetzt"));
  EXPECT_TRUE(saw(boxes, "Die Läufe konnten nicht gesetzt werden. Die Datenbank bleibt unverändert."));
  EXPECT_EQ(column(kList, 4), std::vector<std::string>(7, "nicht gesetzt"));
}

TEST_F(WksetzenPageTest, PreselectsTheNextMeetUnlessAnotherPageChoseOne) {
  wk({"INSERT INTO veranstaltung (id, name) VALUES (1, 'Juli')", "INSERT INTO veranstaltung (id, name) VALUES (2, 'Juni')",
      "INSERT INTO veranstaltung (id, name) VALUES (3, 'Mai')",
      "INSERT INTO abschnitt (id, veranstaltung, nr, datum, anlage) VALUES (1, 1, 1, 20250701, -1)",
      "INSERT INTO abschnitt (id, veranstaltung, nr, datum, anlage) VALUES (2, 2, 1, 20250610, -1)",
      "INSERT INTO abschnitt (id, veranstaltung, nr, datum, anlage) VALUES (3, 3, 1, 20250501, -1)"});
  menu(54);
  ASSERT_EQ(uiContainerStack(3), id("#CON_WKSETZEN"));
  const std::int64_t meet = id("#COM_WKSETZEN_VERANSTALTUNG");
  const std::pair<int, std::int64_t> cases[] = {{20250610, 2}, {20250702, 1}, {20250101, 1}};
  for (const auto& [today, expected] : cases) {
    rt::dateSetToday(today);
    ASSERT_EQ(wksetzenFillMeets(), 1);
    EXPECT_EQ(wkpickChosen(meet), expected) << today;
  }
  // A meet made current on another page wins over the default.
  startCurrentMeet(-1, -1, 3);
  rt::dateSetToday(20250610);
  ASSERT_EQ(wksetzenFillMeets(), 1);
  EXPECT_EQ(wkpickChosen(meet), 3);
  // Choosing a meet here makes it no one else's.
  choose("#COM_WKSETZEN_VERANSTALTUNG", 0);
  EXPECT_EQ(startCurrentMeet(-1, -1, -1), 3);
}

// ---------------------------------------------------------------------------------------------
// Filling a final from its heats

class WksetzenFinalPageTest : public WksetzenPageTest {
 protected:
  // Competition 1 swims heats with distinct times (start 1 of the heats fastest); its final (row 95,
  // same number) in session 2.
  void finalMeet() {
    generated();
    heats = std::to_string(gen.competitions[0]);
    wk({"UPDATE wettkampf SET art = 1 WHERE id = " + heats,
        "UPDATE start SET endzeit = 3000 + id, status = 0 WHERE wettkampf = " + heats,
        "INSERT INTO wettkampf (id, abschnitt, unzugeordnet, nr, sortpos, name, zusatz, anz, distanz, schwimmart, gens,"
        " art, bestenliste, sortierung, sortierungrf, doppelbahn, maxlaeufe, status, setztext)"
        " SELECT 95, " + std::to_string(gen.sessions[1]) + ", 0, nr, 9, name, '', anz, distanz, schwimmart, gens, 5, 0,"
        " 0, 0, 0, 0, 0, '' FROM wettkampf WHERE id = " + heats});
    // The host comes back to the page: the meet chosen again shows the final.
    pickIndex("#COM_WKSETZEN_VERANSTALTUNG", static_cast<int>(rt::guiGetState(id("#COM_WKSETZEN_VERANSTALTUNG"))));
  }
  static std::string chosenText(const std::string& combo) {
    const int i = static_cast<int>(rt::guiGetState(id(combo)));
    return i < 0 ? "" : rt::guiGetItemText(id(combo), i);
  }
  std::string heats;
};

TEST_F(WksetzenFinalPageTest, TheHostFillsAFinalFromItsHeats) {
  finalMeet();
  EXPECT_EQ(items("#COM_WKSETZEN_FINALE"), (std::vector<std::string>{"Nr. 1 - 50 m Freistil (Finale)"}));
  // The definition's link: the heats of the same number, chosen and marked.
  EXPECT_EQ(chosenText("#COM_WKSETZEN_QUALI"), "Nr. 1 - 50 m Freistil (Vorlauf) - laut Ausschreibung");
  EXPECT_EQ(chosenText("#COM_WKSETZEN_FINALLAEUFE"), "ein Finale");
  EXPECT_EQ(chosenText("#COM_WKSETZEN_FINALBAHNEN"), "alle Bahnen");

  // An A and a B final, chosen with the mouse, then the button.
  pickIndex("#COM_WKSETZEN_FINALLAEUFE", 1);
  const std::vector<uitest::BoxInfo> boxes = press("#BUT_WKSETZEN_FINALE", {1});
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_TRUE(saw(boxes, "wurde mit 10 Qualifizierten aus Nr. 1 - 50 m Freistil (Vorlauf) gefüllt."));
  EXPECT_TRUE(saw(boxes, "Es gibt nur 10 gewertete Ergebnisse für 16 Finalplätze"));
  // The ten: the eight fastest in the A final (heat 2, the fastest in lane 4), two in the B final.
  EXPECT_EQ(q("SELECT lauf.nr, COUNT(*) FROM start JOIN lauf ON start.lauf = lauf.id WHERE start.wettkampf = 95"
              " GROUP BY lauf.nr ORDER BY lauf.nr"),
            (std::vector<std::string>{"1|2", "2|8"}));
  EXPECT_EQ(q("SELECT bahn, meldezeit FROM start WHERE wettkampf = 95 AND meldezeit = (SELECT MIN(endzeit) FROM start"
              " WHERE wettkampf = " + heats + ")"),
            (std::vector<std::string>{"4|" + q("SELECT MIN(endzeit) FROM start WHERE wettkampf = " + heats)[0]}));
  EXPECT_EQ(q("SELECT quali, maxlaeufe, status FROM wettkampf WHERE id = 95"),
            (std::vector<std::string>{heats + "|2|2"}));
  // The overview shows the final seeded, the link as confirmed.
  int row = 0;
  while (row < rt::guiCountItems(id(kList)) && rt::guiGetItemData(id(kList), row) != 95) ++row;
  ASSERT_LT(row, rt::guiCountItems(id(kList)));
  EXPECT_EQ(column(kList, 4)[static_cast<std::size_t>(row)], "gesetzt");
  EXPECT_EQ(chosenText("#COM_WKSETZEN_QUALI"), "Nr. 1 - 50 m Freistil (Vorlauf) - bestätigt");
  EXPECT_EQ(chosenText("#COM_WKSETZEN_FINALLAEUFE"), "A- und B-Finale");

  // Again: the question first, and "Abbrechen" keeps the final as it is.
  const std::vector<std::string> before = q("SELECT * FROM start WHERE wettkampf = 95 ORDER BY id");
  const std::vector<uitest::BoxInfo> asked = press("#BUT_WKSETZEN_FINALE", {2});
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_TRUE(saw(asked, "enthält bereits 10 Starts (ohne Ergebnis)."));
  EXPECT_EQ(asked[0].labels, (std::vector<std::string>{"Neu füllen", "Abbrechen"}));
  EXPECT_EQ(q("SELECT * FROM start WHERE wettkampf = 95 ORDER BY id"), before);
}

TEST_F(WksetzenFinalPageTest, ATieAtTheCutSetsASwimOffTheOverviewShows) {
  finalMeet();
  // The eighth and ninth of the heats swam the same time.
  wk({"UPDATE start SET endzeit = (SELECT endzeit FROM start WHERE wettkampf = " + heats +
      " ORDER BY endzeit LIMIT 1 OFFSET 7) WHERE id = (SELECT id FROM start WHERE wettkampf = " + heats +
      " ORDER BY endzeit LIMIT 1 OFFSET 8)"});
  const std::vector<uitest::BoxInfo> boxes = press("#BUT_WKSETZEN_FINALE", {1, 1});
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_TRUE(saw(boxes, "Gleichstand auf Platz 8 des Vorlaufs: "));
  EXPECT_EQ(boxes[0].labels, (std::vector<std::string>{"Ausschwimmen ansetzen", "Abbrechen"}));
  EXPECT_TRUE(saw(boxes, "Das Ausschwimmen wurde als eigener Wettkampf (Nr. 1, Ausschwimmen) angelegt."));
  EXPECT_EQ(q("SELECT COUNT(*) FROM start WHERE wettkampf = 95"), (std::vector<std::string>{"0"}));
  EXPECT_EQ(q("SELECT COUNT(*) FROM start WHERE wettkampf = (SELECT id FROM wettkampf WHERE art = 4 AND quali = 95)"),
            (std::vector<std::string>{"2"}));
  // The swim-off is listed in the overview, seeded, in the heats' session.
  EXPECT_EQ(column(kList, 1).size(), 9u);
  EXPECT_EQ(q("SELECT abschnitt FROM wettkampf WHERE art = 4"),
            q("SELECT abschnitt FROM wettkampf WHERE id = " + heats));
}

// A heat time corrected after the fill: the finals chooser marks the final until it is filled again.
// A semi-final is named as one: its heats are no finals.
TEST_F(WksetzenFinalPageTest, AChangedQualificationIsMarkedAndASemiFinalNamedAsOne) {
  finalMeet();
  ASSERT_EQ(press("#BUT_WKSETZEN_FINALE", {1}).size(), 1u);
  EXPECT_EQ(items("#COM_WKSETZEN_FINALE"), (std::vector<std::string>{"Nr. 1 - 50 m Freistil (Finale)"}));
  // The fastest of the heats swam slower than anyone after all.
  wk({"UPDATE start SET endzeit = 99999 WHERE id = (SELECT id FROM start WHERE wettkampf = " + heats +
      " ORDER BY endzeit LIMIT 1)"});
  pickIndex("#COM_WKSETZEN_VERANSTALTUNG", static_cast<int>(rt::guiGetState(id("#COM_WKSETZEN_VERANSTALTUNG"))));
  EXPECT_EQ(items("#COM_WKSETZEN_FINALE"), (std::vector<std::string>{"Nr. 1 - 50 m Freistil (Finale) - neu zu füllen"}));
  // The round turned into a semi-final: no final's words.
  wk({"UPDATE wettkampf SET art = 2 WHERE id = 95"});
  pickIndex("#COM_WKSETZEN_VERANSTALTUNG", static_cast<int>(rt::guiGetState(id("#COM_WKSETZEN_VERANSTALTUNG"))));
  EXPECT_EQ(items("#COM_WKSETZEN_FINALE"), (std::vector<std::string>{"Nr. 1 - 50 m Freistil (Zwischenlauf) - neu zu füllen"}));
  EXPECT_EQ(items("#COM_WKSETZEN_FINALLAEUFE"),
            (std::vector<std::string>{"ein Zwischenlauf", "zwei Zwischenläufe", "drei Zwischenläufe"}));
}

}  // namespace

namespace {

// "Finale füllen" with one lane fewer than the pool ends in a tie: the swim-off is set, the page
// shows the lanes asked again, and the fill after the swim-off seats that many. Then a withdrawn
// finalist: the host answers the "Nachrücken" question through its buttons.
TEST_F(WksetzenFinalPageTest, ASwimOffKeepsTheLanesAskedAndTheReserveMovesUpByTheButtons) {
  finalMeet();
  const int lanes = static_cast<int>(items("#COM_WKSETZEN_FINALBAHNEN").size());  // the pool's lanes less one
  ASSERT_GE(lanes, 3);
  const std::string offset = std::to_string(lanes);
  wk({"UPDATE start SET endzeit = (SELECT endzeit FROM start WHERE wettkampf = " + heats + " ORDER BY endzeit LIMIT 1"
      " OFFSET " + std::to_string(lanes - 1) + ") WHERE id = (SELECT id FROM start WHERE wettkampf = " + heats +
      " ORDER BY endzeit LIMIT 1 OFFSET " + offset + ")"});
  pickIndex("#COM_WKSETZEN_FINALBAHNEN", 1);
  const std::string asked = std::to_string(lanes) + " Bahnen";
  ASSERT_EQ(chosenText("#COM_WKSETZEN_FINALBAHNEN"), asked);
  const std::vector<uitest::BoxInfo> set = press("#BUT_WKSETZEN_FINALE", {1, 1});
  ASSERT_EQ(set.size(), 2u);
  EXPECT_EQ(set[0].labels, (std::vector<std::string>{"Ausschwimmen ansetzen", "Alle zulassen", "Abbrechen"}));
  EXPECT_TRUE(saw(set, "Das Ausschwimmen wurde als eigener Wettkampf"));
  // Right after the box the page shows the lanes asked, as the final keeps them.
  EXPECT_EQ(chosenText("#COM_WKSETZEN_FINALBAHNEN"), asked);
  EXPECT_EQ(q("SELECT finalbahnen FROM wettkampf WHERE id = 95"), (std::vector<std::string>{std::to_string(lanes)}));
  // The swim-off swum, the final filled with the lanes asked.
  wk({"UPDATE start SET endzeit = 2000 + id WHERE wettkampf = (SELECT id FROM wettkampf WHERE art = 4)"});
  const std::vector<uitest::BoxInfo> filled = press("#BUT_WKSETZEN_FINALE", {1});
  ASSERT_EQ(filled.size(), 1u);
  EXPECT_TRUE(saw(filled, "wurde mit " + std::to_string(lanes) + " Qualifizierten"));
  EXPECT_EQ(q("SELECT COUNT(*) FROM start WHERE wettkampf = 95 AND bahn >= 0"),
            (std::vector<std::string>{std::to_string(lanes)}));

  // The centre lane's finalist withdraws; each button of the question, as the host clicks it.
  const std::string lane = q("SELECT bahn FROM start WHERE wettkampf = 95 AND bahn >= 0 ORDER BY meldezeit LIMIT 1")[0];
  const std::string holder = "(SELECT id FROM start WHERE wettkampf = 95 AND bahn = " + lane + ")";
  const std::string first = q("SELECT id FROM start WHERE wettkampf = 95 AND ersatz = 1")[0];
  wk({"UPDATE start SET status = -3 WHERE id = " + holder});
  const std::vector<std::string> before = q("SELECT * FROM start WHERE wettkampf = 95 ORDER BY id");
  const std::vector<uitest::BoxInfo> cancelled = press("#BUT_WKSETZEN_FINALE", {3});
  ASSERT_EQ(cancelled.size(), 1u);
  EXPECT_EQ(cancelled[0].labels, (std::vector<std::string>{"Nachrücken", "Bahn frei lassen", "Abbrechen"}));
  EXPECT_EQ(q("SELECT * FROM start WHERE wettkampf = 95 ORDER BY id"), before);
  EXPECT_EQ(press("#BUT_WKSETZEN_FINALE", {1}).size(), 1u);  // "Nachrücken"
  EXPECT_EQ(q("SELECT id || '|' || COALESCE(ersatz, 0) FROM start WHERE wettkampf = 95 AND bahn = " + lane),
            (std::vector<std::string>{first + "|0"}));
  // The next lane's finalist withdraws, and the host leaves the lane free.
  const std::string next = q("SELECT bahn FROM start WHERE wettkampf = 95 AND bahn >= 0 AND status = 0 AND bahn <> " +
                             lane + " ORDER BY meldezeit LIMIT 1")[0];
  wk({"UPDATE start SET status = -3 WHERE wettkampf = 95 AND bahn = " + next});
  EXPECT_EQ(press("#BUT_WKSETZEN_FINALE", {2}).size(), 1u);  // "Bahn frei lassen"
  EXPECT_EQ(q("SELECT id FROM start WHERE wettkampf = 95 AND bahn = " + next), std::vector<std::string>{});
}

}  // namespace
