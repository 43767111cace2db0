// Withdrawals page: the pickers and the list, withdrawing and entering a start again, withdrawing
// every start of an athlete also where the filter hides it, relay rows, and ids above 65535. Then
// the user's clicks: the buttons are enabled only while a row in sight is chosen, after a picker, a
// header click and the list's filter, and act on the start the user chose.
#include "test_wkmeldab_page.h"

#include <functional>

#include "../ui/user_keys.h"
#include "ui/uiTypeAhead.h"

namespace {

class WkmeldabPageTest : public WkmeldPageTest {
 protected:
  static constexpr const char* kList = "#LII_WKMELDAB_STARTS";
  static void open() {
    menu(52);
    ASSERT_EQ(uiContainerStack(3), id("#CON_WKMELDAB"));
  }
};

TEST_F(WkmeldabPageTest, PickersAndListOfTheNextMeet) {
  entries();
  open();
  EXPECT_NE(rt::guiWindowTitle(kUiWinMain).find("Abmeldungen bearbeiten"), std::string::npos);
  EXPECT_EQ(state("#COM_WKMELDAB_VERANSTALTUNG"), 1);
  EXPECT_EQ(items("#COM_WKMELDAB_VEREIN"),
            (std::vector<std::string>{"< alle Vereine >", "SV Nord (1234)", "TSV Süd"}));
  EXPECT_EQ(items("#COM_WKMELDAB_WETTKAMPF"),
            (std::vector<std::string>{"< alle Wettkämpfe >", "1 - 100m Freistil", "2 - 50m Brust", "3 - 100m Rücken",
                                      "4 - 4x50m Freistil", "6 - 4x50m Lagen"}));
  EXPECT_EQ(items("#COM_WKMELDAB_STARTER"),
            (std::vector<std::string>{"< alle Teilnehmer >", "Adler, Bea (2010)", "Berg, Carl (2010)", "Cox, Dan (0)",
                                      "SV Nord I", "TSV Süd I"}));
  // Athlete starts first, each group by competition number.
  EXPECT_EQ(kinds(kList), (std::vector<std::int64_t>{0, 0, 0, 0, 0, 0, 1, 1}));
  EXPECT_EQ(column(kList, 1), (std::vector<std::string>{"1", "1", "2", "2", "3", "3", "4", "4"}));
  EXPECT_FALSE(enabled("#BUT_WKMELDAB_EINZELAB"));
  EXPECT_FALSE(enabled("#BUT_WKMELDAB_GESAMTAB"));
  grab("wkmeldab.png");

  // The first relay item filters by that relay, an athlete item by the athlete.
  choose("#COM_WKMELDAB_STARTER", 4);
  EXPECT_EQ(column(kList, 0), (std::vector<std::string>{"SV Nord I"}));
  EXPECT_EQ(kinds(kList), (std::vector<std::int64_t>{1}));
  choose("#COM_WKMELDAB_STARTER", 1);
  EXPECT_EQ(column(kList, 0), (std::vector<std::string>{"Adler, Bea", "Adler, Bea", "Adler, Bea"}));
  choose("#COM_WKMELDAB_VEREIN", 2);
  EXPECT_EQ(items("#COM_WKMELDAB_STARTER"), (std::vector<std::string>{"< alle Teilnehmer >", "Cox, Dan (0)", "TSV Süd I"}));
  EXPECT_EQ(column(kList, 0), (std::vector<std::string>{"Cox, Dan", "TSV Süd I"}));
}

TEST_F(WkmeldabPageTest, WithdrawAndEnterAgainKeepTheRow) {
  entries();
  open();
  selectKey(kList, 3, WKMELD_START_ATHLETE);
  const int row = static_cast<int>(state(kList));
  EXPECT_EQ(cell(kList, row, 4), "");
  EXPECT_EQ(text("#BUT_WKMELDAB_EINZELAB"), "Start abmelden");
  EXPECT_TRUE(enabled("#BUT_WKMELDAB_GESAMTAB"));
  press("#BUT_WKMELDAB_EINZELAB");
  EXPECT_EQ(state(kList), row);
  EXPECT_EQ(cell(kList, row, 4), "abgemeldet");
  EXPECT_EQ(text("#BUT_WKMELDAB_EINZELAB"), "Start anmelden");
  EXPECT_TRUE(enabled("#BUT_WKMELDAB_GESAMTAB"));
  press("#BUT_WKMELDAB_EINZELAB");
  EXPECT_EQ(cell(kList, row, 4), "");
  EXPECT_EQ(text("#BUT_WKMELDAB_EINZELAB"), "Start abmelden");
  EXPECT_EQ(q("SELECT status FROM start WHERE id = 3"), (std::vector<std::string>{"0"}));

  // A disqualified start is not withdrawn: the box says so, the row keeps its status.
  selectKey(kList, 2, WKMELD_START_ATHLETE);
  const int disqualified = static_cast<int>(state(kList));
  const std::vector<uitest::BoxInfo> boxes = uitest::clickAnswering(id("#BUT_WKMELDAB_EINZELAB"));
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE((boxes[0].heading + boxes[0].list).find("Nr. 2 - 50m Brust (disqualifiziert)"), std::string::npos)
      << boxes[0].heading << boxes[0].list;
  EXPECT_EQ(cell(kList, disqualified, 4), "disqualifiziert");
  EXPECT_EQ(text("#BUT_WKMELDAB_EINZELAB"), "Start abmelden");
  EXPECT_EQ(q("SELECT status FROM start WHERE id = 2"), (std::vector<std::string>{"-1"}));

  // After a picker change no row is selected; a press then changes nothing and disables both.
  choose("#COM_WKMELDAB_WETTKAMPF", 2);
  EXPECT_EQ(state(kList), -1);
  press("#BUT_WKMELDAB_EINZELAB");
  EXPECT_FALSE(enabled("#BUT_WKMELDAB_EINZELAB"));
  EXPECT_FALSE(enabled("#BUT_WKMELDAB_GESAMTAB"));
  EXPECT_EQ(q("SELECT COUNT(*) FROM start WHERE status = -3"), (std::vector<std::string>{"0"}));
}

TEST_F(WkmeldabPageTest, AthleteWithdrawalReachesStartsTheFilterHides) {
  entries();
  open();
  choose("#COM_WKMELDAB_WETTKAMPF", 1);
  EXPECT_EQ(column(kList, 0), (std::vector<std::string>{"Adler, Bea", "Berg, Carl"}));
  EXPECT_EQ(items("#COM_WKMELDAB_STARTER"),
            (std::vector<std::string>{"< alle Teilnehmer >", "Adler, Bea (2010)", "Berg, Carl (2010)"}));
  selectKey(kList, 1, WKMELD_START_ATHLETE);
  // The swum start (chosen) and the disqualified one stay as recorded and are named.
  const std::vector<uitest::BoxInfo> boxes = uitest::clickAnswering(id("#BUT_WKMELDAB_GESAMTAB"));
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE((boxes[0].heading + boxes[0].list)
                .find("Nr. 1 - 100m Freistil (1:04,00), Nr. 2 - 50m Brust (disqualifiziert)"),
            std::string::npos)
      << boxes[0].heading << boxes[0].list;
  EXPECT_EQ(q("SELECT id, status FROM start WHERE sportler = 1 ORDER BY id"),
            (std::vector<std::string>{"1|0", "2|-1", "3|-3", "8|0"}));
  EXPECT_EQ(cell(kList, static_cast<int>(state(kList)), 4), "");
  EXPECT_EQ(text("#BUT_WKMELDAB_EINZELAB"), "Start abmelden");
}

TEST_F(WkmeldabPageTest, RelayRowsNeverEnableTheAthleteWithdrawal) {
  entries();
  open();
  selectKey(kList, 6, WKMELD_START_RELAY);
  EXPECT_TRUE(enabled("#BUT_WKMELDAB_EINZELAB"));
  EXPECT_FALSE(enabled("#BUT_WKMELDAB_GESAMTAB"));
  press("#BUT_WKMELDAB_EINZELAB");
  EXPECT_EQ(text("#BUT_WKMELDAB_EINZELAB"), "Start anmelden");
  EXPECT_FALSE(enabled("#BUT_WKMELDAB_GESAMTAB"));
  EXPECT_EQ(q("SELECT id FROM start WHERE status = -3"), (std::vector<std::string>{"6"}));
}

TEST_F(WkmeldabPageTest, StartWithALargeIdIsWithdrawn) {
  entries();
  open();
  selectKey(kList, 70000, WKMELD_START_ATHLETE);
  press("#BUT_WKMELDAB_EINZELAB");
  EXPECT_EQ(q("SELECT id FROM start WHERE status = -3"), (std::vector<std::string>{"70000"}));
  EXPECT_EQ(cell(kList, static_cast<int>(state(kList)), 4), "abgemeldet");
}

TEST_F(WkmeldabPageTest, WithoutMeetsNothingIsFilled) {
  open();
  EXPECT_EQ(rt::guiCountItems(id("#COM_WKMELDAB_VERANSTALTUNG")), 0);
  EXPECT_EQ(rt::guiCountItems(id(kList)), 0);
  press("#BUT_WKMELDAB_EINZELAB");
  EXPECT_FALSE(enabled("#BUT_WKMELDAB_EINZELAB"));
}

// ---------------------------------------------------------------------------------------------
// Clicks on the page's own list, pickers and buttons

class WkmeldabClicksTest : public WkmeldabPageTest {
 protected:
  static void clickStart(std::int64_t start, std::int64_t kind = WKMELD_START_ATHLETE) {
    const int row = rowOfKey(kList, start, kind);
    ASSERT_GE(row, 0) << start;
    ASSERT_TRUE(userkeys::clickRow(id(kList), row)) << start;
  }
  // A click on a button; false when it is disabled and cannot be clicked.
  static bool clickButton(const std::string& button) {
    bool clicked = false;
    acting([&] { clicked = userkeys::clickControl(id(button)); });
    return clicked;
  }
  // The start of the chosen row; -1 when none is chosen.
  static std::int64_t chosenStart() {
    const long long row = state(kList);
    return row < 0 ? -1 : wkmeldRowId(rt::guiGetItemData(id(kList), static_cast<int>(row)));
  }
};

TEST_F(WkmeldabClicksTest, ButtonsAreEnabledOnlyForAChosenRowInSightAndActOnIt) {
  const std::int64_t list = id(kList);
  const struct {
    const char* what;
    std::function<void()> script;
    std::int64_t chosen;   // the start chosen afterwards, -1 none
    bool single, athlete;  // "Start abmelden" and "Sportler abmelden" enabled
    const char* singleText;
  } scripts[] = {
      {"a row clicked, then a competition chosen",
       [] {
         clickStart(4);
         pickIndex("#COM_WKMELDAB_WETTKAMPF", 2);
       },
       -1, false, false, "Start abmelden"},
      {"a withdrawn row clicked, then a club chosen",
       [] {
         wk({"UPDATE start SET status = -3 WHERE id = 5"});
         choose("#COM_WKMELDAB_STARTER", 0);
         clickStart(5);
         pickIndex("#COM_WKMELDAB_VEREIN", 1);
       },
       -1, false, false, "Start abmelden"},
      {"a row clicked, then a participant chosen",
       [] {
         clickStart(3);
         pickIndex("#COM_WKMELDAB_STARTER", 1);
       },
       -1, false, false, "Start abmelden"},
      {"a relay row clicked, the list sorted by name",
       [&] {
         clickStart(7, WKMELD_START_RELAY);
         ASSERT_TRUE(userkeys::clickHeader(list, 0));
       },
       7, true, false, "Start abmelden"},
      {"a row clicked, the list filtered so that it is hidden",
       [&] {
         clickStart(5);
         userkeys::focus(list);
         ASSERT_TRUE(userkeys::type("adler"));
         ASSERT_FALSE(rt::guiListRowShown(list, rowOfKey(kList, 5, WKMELD_START_ATHLETE)));
       },
       -1, false, false, "Start abmelden"},
      {"the filter that hid the chosen row ended",
       [&] {
         clickStart(5);
         userkeys::focus(list);
         ASSERT_TRUE(userkeys::type("adler"));
         for (int i = 0; i < 5; ++i) ASSERT_TRUE(userkeys::key(Qt::Key_Backspace));
       },
       5, true, true, "Start abmelden"},
  };
  entries();
  open();
  userkeys::activate();
  for (const auto& c : scripts) {
    SCOPED_TRACE(c.what);
    // Every script starts from the stored statuses of the fixture and the whole meet in the list.
    uiTypeAheadList(0, 0, 1);
    wk({"UPDATE start SET status = 0 WHERE status = -3"});
    choose("#COM_WKMELDAB_VERANSTALTUNG", static_cast<int>(state("#COM_WKMELDAB_VERANSTALTUNG")));
    c.script();
    EXPECT_EQ(chosenStart(), c.chosen);
    EXPECT_EQ(enabled("#BUT_WKMELDAB_EINZELAB"), c.single);
    EXPECT_EQ(enabled("#BUT_WKMELDAB_GESAMTAB"), c.athlete);
    EXPECT_EQ(text("#BUT_WKMELDAB_EINZELAB"), c.singleText);
    // A click on an enabled button acts on the chosen start; a disabled one does nothing.
    const std::vector<std::string> before = q("SELECT id, status FROM start ORDER BY id");
    EXPECT_EQ(clickButton("#BUT_WKMELDAB_EINZELAB"), c.single);
    if (c.single)
      EXPECT_EQ(q("SELECT id FROM start WHERE status = -3"),
                (std::vector<std::string>{std::to_string(c.chosen)}));
    else
      EXPECT_EQ(q("SELECT id, status FROM start ORDER BY id"), before);
  }
}

// A start withdrawn from a sorted list stays the chosen row after the list is read again in its
// own order, so the next click takes back that withdrawal and touches no other start.
TEST_F(WkmeldabClicksTest, WithdrawalFromASortedListStaysWithItsStart) {
  entries();
  open();
  userkeys::activate();
  for (int clicks : {1, 2}) {
    SCOPED_TRACE(clicks);
    clickStart(3);
    for (int i = 0; i < clicks; ++i) ASSERT_TRUE(userkeys::clickHeader(id(kList), 0));  // "Name"
    ASSERT_NE(rowOfKey(kList, 3, WKMELD_START_ATHLETE), 4) << "the sort moved the row";
    ASSERT_EQ(chosenStart(), 3);
    ASSERT_TRUE(clickButton("#BUT_WKMELDAB_EINZELAB"));
    EXPECT_EQ(q("SELECT id FROM start WHERE status = -3"), (std::vector<std::string>{"3"}));
    EXPECT_EQ(chosenStart(), 3);
    EXPECT_EQ(text("#BUT_WKMELDAB_EINZELAB"), "Start anmelden");
    ASSERT_TRUE(clickButton("#BUT_WKMELDAB_EINZELAB"));
    EXPECT_EQ(q("SELECT id, status FROM start WHERE id IN (2, 3) ORDER BY id"),
              (std::vector<std::string>{"2|-1", "3|0"}));
    EXPECT_EQ(chosenStart(), 3);
    EXPECT_EQ(text("#BUT_WKMELDAB_EINZELAB"), "Start abmelden");
  }
}

}  // namespace
