// Withdrawals page: the pickers and the list, withdrawing and entering a start again, withdrawing
// every start of an athlete also where the filter hides it, relay rows, and ids above 65535.
#include "test_wkmeldab_page.h"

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
  EXPECT_EQ(items("#COM_WKMELDAB_VEREIN"), (std::vector<std::string>{"< alle Vereine >", "SV Nord (1234)", "TSV Süd (0)"}));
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
  selectKey(kList, 2, WKMELD_START_ATHLETE);  // disqualified
  const int row = static_cast<int>(state(kList));
  EXPECT_EQ(cell(kList, row, 4), "disqualifiziert");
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
  EXPECT_EQ(q("SELECT status FROM start WHERE id = 2"), (std::vector<std::string>{"0"}));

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
  press("#BUT_WKMELDAB_GESAMTAB");
  EXPECT_EQ(q("SELECT id, status FROM start WHERE sportler = 1 ORDER BY id"),
            (std::vector<std::string>{"1|-3", "2|-3", "3|-3", "8|0"}));
  EXPECT_EQ(cell(kList, static_cast<int>(state(kList)), 4), "abgemeldet");
  EXPECT_EQ(text("#BUT_WKMELDAB_EINZELAB"), "Start anmelden");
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

}  // namespace
