// Start page: "Nächste Termine" from the club database, sorting by date, the links, the meet combo
// and the current competition meet.
#include "app/ids.h"
#include "db/db.h"
#include "db/start.h"
#include "rt/date.h"
#include "rt/fs.h"
#include "ui/uiTypeAhead.h"
#include "ui_test.h"
#include "ui/start.h"

namespace {

using namespace uitest;

// Turns an identifier such as "#LII_START_TERMINE" into the number the rt::gui calls take, so the
// tests name gadgets without fixed numbers.
std::int64_t g(const std::string& name) {
  return sysLookup(name);
}

// The fixed "today" behind the dates written out in the expectations: three days on is 04.08.2024.
// Moving it means changing those texts too.
constexpr int kToday = 20240801;

// SetUp leaves an open database but no window. A test inserts its rows first and then calls
// open(), because the page reads the database as it comes up; rows added later show only after a
// refill.
class StartPageTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    startReset();
    rt::dateSetToday(kToday);
    for (const char* m : {"dlg", "start", "prefs"}) addModule(m);
    prefsDefine();
    prefsValidate();
    dbReset();
    dbLoadProtocolPath();
    ASSERT_EQ(dbInit(), 1);
  }
  void TearDown() override {
    dbReset();
    startReset();
    UiTest::TearDown();
  }
  // Returns void because ASSERT_EQ needs that. A failed ASSERT leaves only this helper, and the
  // test calling it runs on.
  void open() {
    ASSERT_EQ(uiWindowMainOpen(), 1);
    rt::guiWindowHide(kUiWinMain, false);
    rt::guiWindowResize(kUiWinMain, -1, -1, 1100, 700);
    pump();
  }
  static void run(DB_CONNECTION c, const std::string& sql, const rt::DbParams& params = {}) {
    // dbExecute takes no connection, so the target has to be selected before each statement; the
    // selection stays in force afterwards.
    dbSelect(c);
    ASSERT_EQ(dbExecute(sql, "test", 1, -1, params), 1) << sql;
  }
  // Dates are yyyymmdd numbers. The meet lasts one day, since the same date goes into datumvon and
  // datumbis.
  static void meet(int id, const std::string& name, int from, int deadline) {
    run(DB_CLUB, "INSERT INTO veranstaltung (id, name, datumvon, datumbis, meldeschlussdatum) VALUES (?, ?, ?, ?, ?)",
        {id, name, from, from, deadline});
  }
  // Adds the person, the licence type and the licence that joins them, all derived from one id:
  // licence(2, ...) makes person 2 and type 102. An id may therefore be used once per test.
  static void licence(int id, const std::string& surname, const std::string& first, const std::string& type, int until) {
    run(DB_CLUB, "INSERT INTO adresse (id, name, vorname, geburtstag, geschlecht) VALUES (?, ?, ?, 20000101, 0)",
        {id, surname, first});
    // A new club database already holds the standard licence types.
    run(DB_CLUB, "INSERT INTO lizenztyp (id, name) VALUES (?, ?)", {100 + id, type});
    run(DB_CLUB, "INSERT INTO lizenz (id, lizenztyp, adresse, ablauf) VALUES (?, ?, ?, ?)",
        {id, 100 + id, id, until});
  }
  // Joins date and text of each row in displayed order, so one comparison covers both content and
  // sorting.
  std::vector<std::string> rows() {
    std::vector<std::string> out;
    std::int64_t list = g("#LII_START_TERMINE");
    for (int i = 0; i < rt::guiCountItems(list); ++i)
      out.push_back(rt::guiGetItemText(list, i, 0) + " " + rt::guiGetItemText(list, i, 1));
    return out;
  }
  std::vector<std::string> comboItems() {
    std::vector<std::string> out;
    std::int64_t combo = g("#COM_START_WK_VERANST");
    for (int i = 0; i < rt::guiCountItems(combo); ++i) out.push_back(rt::guiGetItemText(combo, i));
    return out;
  }
};

TEST_F(StartPageTest, IdentifiersFillTheBlockWithTheStartPageAt269) {
  EXPECT_EQ(g("#CON_START"), kUiStartPage);
  // Holds only while this is the last identifier of the block: first number plus count minus one.
  EXPECT_EQ(g("#HYL_START_QUV_BEENDEN"), idsBlockStart("start") + idsBlockCount("start") - 1);
  EXPECT_TRUE(sysIsRegistered("#HYL_START_QUV_BEENDEN"));
}

// Five dates lie around 1 August: the deadline on the 4th, the licence on the 6th and the meet on
// the 11th are expected, while the meet of 2 July, its deadline and the licence that ran out on 31
// July must not appear.
TEST_F(StartPageTest, NoticesInDateOrderAndSortingByDate) {
  meet(1, "Sommerfest", rt::dateAddDays(kToday, 10), rt::dateAddDays(kToday, 3));
  meet(2, "Vorjahresmeeting", rt::dateAddDays(kToday, -30), rt::dateAddDays(kToday, -40));
  licence(1, "Müller", "Anna", "Sportattest", rt::dateAddDays(kToday, 5));
  licence(2, "Alt", "Bernd", "Trainerlizenz", rt::dateAddDays(kToday, -1));
  open();
  EXPECT_EQ(rows(), (std::vector<std::string>{"04.08.2024 Meldeschluss Sommerfest",
                                              "06.08.2024 Ablauf Sportattest Müller, Anna", "11.08.2024 Sommerfest"}));
  std::string dir = rt::sysTempDir() + "quv-grabs/";
  rt::fsMakeDirs(dir);
  rt::guiWindowScreenshot(kUiWinMain, dir + "start-page.png");

  // "Datum" sorts ascending, then descending.
  std::int64_t list = g("#LII_START_TERMINE");
  rt::guiPostEvent(rt::kGuiEventGadget, 0, list, rt::kGuiTypeColumnClick, 0);
  pump();
  // The rows were in ascending order from the start, so only the arrow in the title proves that
  // the first click did something.
  EXPECT_EQ(rt::guiGetColumnTitle(list, 0), "▲ Datum");
  EXPECT_EQ(rows().front(), "04.08.2024 Meldeschluss Sommerfest");
  rt::guiPostEvent(rt::kGuiEventGadget, 0, list, rt::kGuiTypeColumnClick, 0);
  pump();
  EXPECT_EQ(rt::guiGetColumnTitle(list, 0), "▼ Datum");
  EXPECT_EQ(rows(), (std::vector<std::string>{"11.08.2024 Sommerfest", "06.08.2024 Ablauf Sportattest Müller, Anna",
                                              "04.08.2024 Meldeschluss Sommerfest"}));
}

TEST_F(StartPageTest, TodayCountsEqualDatesKeepTheirOrderAndOnly15Show) {
  meet(1, "Heute", kToday, 0);  // no deadline line
  licence(1, "Berg", "Hans", "Jahreslizenz", kToday);
  // Ids start at 10 to stay clear of meet 1. With a deadline of 0 each meet gives a single notice.
  for (int i = 0; i < 20; ++i) meet(10 + i, "Meeting " + std::to_string(i), rt::dateAddDays(kToday, 30 + i), 0);
  open();
  std::vector<std::string> r = rows();
  ASSERT_EQ(r.size(), 15u);
  EXPECT_EQ(r[0], "01.08.2024 Heute");
  EXPECT_EQ(r[1], "01.08.2024 Ablauf Jahreslizenz Berg, Hans");
  // Two notices fall on today, so row 14 is the meet with i = 12, 42 days after 1 August.
  EXPECT_EQ(r[14], "12.09.2024 Meeting 12");
  std::vector<START_NOTICE> all;
  ASSERT_TRUE(startGatherNotices(all));
  // Gathering is not limited: 1 meet, 1 licence and 20 more meets make 22. The cut to 15 concerns
  // the list alone.
  EXPECT_EQ(all.size(), 22u);
}

TEST_F(StartPageTest, EmptyDatabaseShowsNothingAndAFailedQueryKeepsTheList) {
  open();
  EXPECT_TRUE(rows().empty());
  // A marker row that is in no database. It would vanish if the list were emptied before the query
  // had succeeded.
  rt::guiAddItem(g("#LII_START_TERMINE"), -1, "01.01.2024\nalt");
  dbReset();  // no database open
  EXPECT_EQ(startNotices(), 0);
  EXPECT_EQ(rows(), (std::vector<std::string>{"01.01.2024 alt"}));
}

TEST_F(StartPageTest, MeetComboDefaultsToTheNextMeetAndKeepsTheCurrentOne) {
  run(DB_COMPETITION, "INSERT INTO anlage (id, name, bahnlaenge) VALUES (0, 'Halle', 25)");
  struct M {
    int id;
    const char* name;
    int date;
  } meets[] = {{0, "Frühjahr", 20240301}, {1, "Sommer", 20240810}, {2, "Herbst", 20241010}, {3, "Ohne Abschnitt", 0}};
  for (const M& m : meets) {
    run(DB_COMPETITION, "INSERT INTO veranstaltung (id, name) VALUES (?, ?)", {m.id, m.name});
    // Meet 3 gets no section, and the date in the combo comes from the section.
    if (m.date)
      run(DB_COMPETITION, "INSERT INTO abschnitt (id, veranstaltung, nr, datum, anlage) VALUES (?, ?, 1, ?, 0)",
          {m.id, m.id, m.date});
  }
  open();
  rt::guiWindowScreenshot(kUiWinMain, rt::sysTempDir() + "quv-grabs/start-page-club.png");
  uiModeSet(1);
  uiContainerShow(-1, 0, -1);
  pump();
  std::int64_t combo = g("#COM_START_WK_VERANST");
  std::vector<std::string> items = comboItems();
  ASSERT_EQ(items.size(), 5u);
  EXPECT_EQ(items[0], "< keine ausgewählt >");
  EXPECT_EQ(items[1], "10.10.2024 - Herbst");
  EXPECT_EQ(items[2], "10.08.2024 - Sommer");
  EXPECT_EQ(items[3], "01.03.2024 - Frühjahr");
  EXPECT_EQ(items[4], " - Ohne Abschnitt");  // no first section: no date
  // Items run from the latest date down, so index 2 is "Sommer" on 10 August; "Herbst" is later
  // and "Frühjahr" is past.
  EXPECT_EQ(rt::guiGetState(combo), 2);  // the next meet on or after today
  // The preselection is display only: no meet is current until a change event arrives.
  EXPECT_EQ(startCurrentMeet(-1, -1, -1), -1);
  rt::guiWindowScreenshot(kUiWinMain, rt::sysTempDir() + "quv-grabs/start-page-meet.png");

  std::int64_t before = resDataKeys()["db.wk.veranstaltung"];
  rt::guiSetState(combo, 1);
  rt::guiPostEvent(rt::kGuiEventGadget, 0, combo, rt::kGuiTypeChange);
  pump();
  // This is the database id of "Herbst", not its combo index 1.
  EXPECT_EQ(startCurrentMeet(-1, -1, -1), 2);
  // Choosing a meet raises this data key by exactly one.
  EXPECT_EQ(resDataKeys()["db.wk.veranstaltung"], before + 1);
  // "< keine ausgewählt >" leaves the current meet.
  rt::guiSetState(combo, 0);
  rt::guiPostEvent(rt::kGuiEventGadget, 0, combo, rt::kGuiTypeChange);
  pump();
  EXPECT_EQ(startCurrentMeet(-1, -1, -1), 2);
  // Shown again, the combo shows the current meet.
  uiContainerShow(-1, 0, -1);
  pump();
  // The current meet takes precedence over the default, which would be index 2.
  EXPECT_EQ(rt::guiGetState(combo), 1);
  // A deleted current meet matches no item: the selection stays, the id is still returned.
  run(DB_COMPETITION, "DELETE FROM veranstaltung WHERE id = 2");
  uiContainerShow(-1, 0, -1);
  pump();
  EXPECT_EQ(startCurrentMeet(combo, 0, -1), 2);
}

TEST_F(StartPageTest, MeetComboWithoutMeetsAndAllInTheFuture) {
  open();
  EXPECT_EQ(comboItems(), (std::vector<std::string>{"< keine ausgewählt >"}));
  EXPECT_EQ(rt::guiGetState(g("#COM_START_WK_VERANST")), 0);
  run(DB_COMPETITION, "INSERT INTO veranstaltung (id, name) VALUES (5, 'Zukunft')");
  run(DB_COMPETITION, "INSERT INTO abschnitt (id, veranstaltung, nr, datum) VALUES (5, 5, 1, 20250101)");
  // The meet was inserted after the page opened, so the combo is refilled by a direct call.
  ASSERT_TRUE(startMeetCombo());
  // The single meet lies after today and no earlier one exists; the placeholder stays selected.
  EXPECT_EQ(rt::guiGetState(g("#COM_START_WK_VERANST")), 0);
}

TEST_F(StartPageTest, LinksOpenTheirPageAndBeendenAsksToEnd) {
  open();
  rt::guiPostEvent(rt::kGuiEventGadget, 0, g("#HYL_START_QUV_EINSTELLUNGEN"), rt::kGuiTypeLeftClick);
  pump();
  EXPECT_EQ(uiContainerStack(3), g("#CON_PREFS"));
  // Back on the start page, so that the stack check below would notice either of the next two
  // events opening a page.
  uiContainerBack(0);
  pump();
  // Focus alone opens nothing; a link to a page that is not there does nothing.
  rt::guiPostEvent(rt::kGuiEventGadget, 0, g("#BIM_START_QUV_EINSTELLUNGEN"), rt::kGuiTypeFocus);
  rt::guiPostEvent(rt::kGuiEventGadget, 0, g("#BIM_START_STD_VEREINE"), rt::kGuiTypeLeftClick);
  pump();
  EXPECT_EQ(uiContainerStack(3), kUiStartPage);
  EXPECT_NE(rt::guiGetImage(g("#BIM_START_STD_VEREINE")), 0);
  // Called with -1, sysExit only reports the end request: 0 here, 1 once "Beenden" was clicked.
  EXPECT_EQ(sysExit(-1), 0);
  rt::guiPostEvent(rt::kGuiEventGadget, 0, g("#BIM_START_QUV_BEENDEN"), rt::kGuiTypeLeftClick);
  pump();
  EXPECT_EQ(sysExit(-1), 1);
}

}  // namespace
