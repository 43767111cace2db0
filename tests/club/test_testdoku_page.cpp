// Test documentation page offscreen: filters and their data-change keys, the two lists, the way into
// the evaluation and the value entry, and deleting several test sets, also from a filtered list.
#include "../ui/user_keys.h"
#include "club/testdoku_page.h"
#include "ui/ui.h"
#include "ui/uiContainer.h"
#include "verein_page_test.h"

namespace {

class TestdokuPage : public VereinPageTest {
 protected:
  std::vector<const char*> pageModules() const override {
    return {"testtyp", "testneu", "testedit", "testausw", "testdoku", "print"};
  }
  void SetUp() override {
    VereinPageTest::SetUp();
    clubs();  // Anna: athlete 0, active; Ben: athlete 1, inactive
    club({"INSERT INTO gruppe (id, name, jgvon, jgbis) VALUES (5, 'A', 0, 0)",
          "UPDATE sportler SET gruppe = 5 WHERE id = 0",
          "INSERT INTO testtyp (id, name, anz, typ) VALUES (0, 'Sprint', 2, 0)",
          "INSERT INTO testtyp (id, name, anz, typ) VALUES (1, 'Ausdauer', 2, 1)",
          "INSERT INTO testsatz (id, testtyp, datum) VALUES (0, 0, 20250101)",
          "INSERT INTO testsatz (id, testtyp, datum) VALUES (1, 1, 20250201)",
          "INSERT INTO testsatz (id, testtyp, datum) VALUES (2, 0, 20250301)",
          "INSERT INTO testeintrag (id, testsatz, sportler, nr, wert) VALUES (0, 0, 0, 1, 100)",
          "INSERT INTO testeintrag (id, testsatz, sportler, nr, wert) VALUES (1, 0, 0, 2, 110)",
          "INSERT INTO testeintrag (id, testsatz, sportler, nr, wert) VALUES (2, 1, 0, 1, 12)",
          "INSERT INTO testeintrag (id, testsatz, sportler, nr, wert) VALUES (3, 0, 1, 1, 120)",
          "INSERT INTO testeintrag (id, testsatz, sportler, nr, wert) VALUES (4, 2, 0, 1, 90)"});
  }
};

TEST_F(TestdokuPage, FiltersAndLists) {
  menu(17);
  EXPECT_EQ(items("#COM_TESTDOKU_SPOSPORTLER"), (std::vector<std::string>{"< alle aktiven Sportler >", "Meier, Anna"}));
  EXPECT_EQ(items("#COM_TESTDOKU_SPOGRUPPE"), (std::vector<std::string>{"< alle Gruppen >", "A"}));
  EXPECT_EQ(items("#COM_TESTDOKU_SPOTEST"), (std::vector<std::string>{"< alle Tests >", "Ausdauer", "Sprint"}));
  EXPECT_EQ(items("#COM_TESTDOKU_DATTEST"), items("#COM_TESTDOKU_SPOTEST"));
  // Anna has a row per type; inactive Ben is listed under "all".
  std::vector<std::string> names = column("#LII_TESTDOKU_SPO", 0);
  EXPECT_EQ(names, (std::vector<std::string>{"Albers, Ben", "Meier, Anna", "Meier, Anna"}));
  EXPECT_EQ(column("#LII_TESTDOKU_DAT", 1), (std::vector<std::string>{"01.01.2025", "01.02.2025", "01.03.2025"}));
  EXPECT_EQ(column("#LII_TESTDOKU_DAT", 0), (std::vector<std::string>{"Sprint", "Ausdauer", "Sprint"}));
  EXPECT_FALSE(enabled("#BUT_TESTDOKU_AUSWSPORTLER") || enabled("#BUT_TESTDOKU_AUSWTEST"));

  choose("#COM_TESTDOKU_SPOTEST", 1);  // Ausdauer
  EXPECT_EQ(column("#LII_TESTDOKU_SPO", 2), (std::vector<std::string>{"Ausdauer"}));
  choose("#COM_TESTDOKU_SPOTEST", 0);
  choose("#COM_TESTDOKU_SPOSPORTLER", 1);
  EXPECT_EQ(column("#LII_TESTDOKU_SPO", 0), (std::vector<std::string>{"Meier, Anna", "Meier, Anna"}));

  // Date bounds only with their ticks; both inclusive.
  uiDateSet(id("#DAT_TESTDOKU_DATVON"), 20250201);
  uiDateSet(id("#DAT_TESTDOKU_DATBIS"), 20250301);
  choose("#COM_TESTDOKU_DATTEST", 0);
  EXPECT_EQ(column("#LII_TESTDOKU_DAT", 1), (std::vector<std::string>{"01.02.2025", "01.03.2025"}));
  uiDateSet(id("#DAT_TESTDOKU_DATVON"), 0);
  uiDateSet(id("#DAT_TESTDOKU_DATBIS"), 0);
  choose("#COM_TESTDOKU_DATTEST", 2);  // Sprint
  EXPECT_EQ(column("#LII_TESTDOKU_DAT", 1), (std::vector<std::string>{"01.01.2025", "01.03.2025"}));

  // A new test type without any set shows when the page opens again.
  menu(19);
  type("#STR_TESTTYP_NAME", "Kraul");
  type("#STR_TESTTYP_WERTE", "4");
  click("#BUT_TESTTYP_NEU");
  menu(17);
  EXPECT_EQ(items("#COM_TESTDOKU_SPOTEST"),
            (std::vector<std::string>{"< alle Tests >", "Ausdauer", "Kraul", "Sprint"}));
  EXPECT_EQ(items("#COM_TESTDOKU_DATTEST"), items("#COM_TESTDOKU_SPOTEST"));
  // Without a change the choices stay.
  choose("#COM_TESTDOKU_DATTEST", 3);
  menu(19);
  menu(17);
  EXPECT_EQ(state("#COM_TESTDOKU_DATTEST"), 3);
}

// A reversed period lists no test set; its reason goes to the status line, not into a box that
// would break into the typing of a date.
TEST_F(TestdokuPage, AReversedPeriodIsRefusedAndListsNothing) {
  menu(17);
  uiDateSet(id("#DAT_TESTDOKU_DATVON"), 20250301);
  uiDateSet(id("#DAT_TESTDOKU_DATBIS"), 20250101);
  EXPECT_TRUE(answering([] { choose("#COM_TESTDOKU_DATTEST", 0); }, {}).empty());
  EXPECT_TRUE(column("#LII_TESTDOKU_DAT", 0).empty());
  EXPECT_FALSE(enabled("#BUT_TESTDOKU_AUSWTEST") || enabled("#BUT_TESTDOKU_DELTEST"));
  // Equal bounds are a period.
  uiDateSet(id("#DAT_TESTDOKU_DATBIS"), 20250301);
  EXPECT_TRUE(answering([] { choose("#COM_TESTDOKU_DATTEST", 0); }, {}).empty());
  EXPECT_EQ(column("#LII_TESTDOKU_DAT", 1), (std::vector<std::string>{"01.03.2025"}));
}

TEST_F(TestdokuPage, EvaluationEditAndDelete) {
  menu(17);
  // "Leistungsentwicklung": that athlete alone.
  selectRows("#LII_TESTDOKU_SPO", {0});  // Ben, Sprint
  EXPECT_TRUE(enabled("#BUT_TESTDOKU_AUSWSPORTLER"));
  click("#BUT_TESTDOKU_AUSWSPORTLER");
  EXPECT_EQ(uiContainerStack(3), id("#CON_TESTAUSW"));
  EXPECT_EQ(items("#LIV_TESTAUSW_SPORTLER"), (std::vector<std::string>{"Albers, Ben (2009)"}));
  EXPECT_EQ(items("#LIV_TESTAUSW_TESTS"), (std::vector<std::string>{"01.01.2025 - Sprint"}));

  // "Test auswerten": every participant of the set.
  menu(17);
  selectRows("#LII_TESTDOKU_DAT", {0});
  EXPECT_TRUE(enabled("#BUT_TESTDOKU_AUSWTEST") && enabled("#BUT_TESTDOKU_EDITTEST"));
  click("#BUT_TESTDOKU_AUSWTEST");
  EXPECT_EQ(uiContainerStack(3), id("#CON_TESTAUSW"));
  EXPECT_EQ(items("#LIV_TESTAUSW_SPORTLER").size(), 2u);

  // "Test bearbeiten": the value entry with the set's participants.
  menu(17);
  selectRows("#LII_TESTDOKU_DAT", {0});
  click("#BUT_TESTDOKU_EDITTEST");
  EXPECT_EQ(uiContainerStack(3), id("#CON_TESTEDIT"));
  EXPECT_EQ(rt::guiCountItems(id("#LII_TESTEDIT_DATEN")), 2 * 3);

  // Deleting two sets: "Nein" keeps them, "Ja" takes them with their values.
  menu(17);
  selectRows("#LII_TESTDOKU_DAT", {0, 2});
  auto boxes = answering([] { click("#BUT_TESTDOKU_DELTEST"); }, {2});
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE((boxes[0].heading + boxes[0].list)
                .find("Sollen die gewählten Tests wirklich gelöscht werden? Es werden auch alle verknüpften Daten "
                      "gelöscht."),
            std::string::npos);
  EXPECT_EQ(boxes[0].labels, (std::vector<std::string>{"Ja", "Nein"}));
  EXPECT_EQ(q("SELECT COUNT(*) FROM testsatz"), (std::vector<std::string>{"3"}));
  selectRows("#LII_TESTDOKU_DAT", {0, 2});
  boxes = answering([] { click("#BUT_TESTDOKU_DELTEST"); }, {1});
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(q("SELECT id FROM testsatz"), (std::vector<std::string>{"1"}));
  EXPECT_EQ(q("SELECT id FROM testeintrag"), (std::vector<std::string>{"2"}));
  EXPECT_EQ(column("#LII_TESTDOKU_DAT", 0), (std::vector<std::string>{"Ausdauer"}));
  EXPECT_EQ(column("#LII_TESTDOKU_SPO", 2), (std::vector<std::string>{"Ausdauer"}));
  EXPECT_EQ(q("SELECT COUNT(*) FROM testtyp"), (std::vector<std::string>{"2"}));
  // No row selected after the refill: the question comes, nothing is deleted.
  boxes = answering([] { click("#BUT_TESTDOKU_DELTEST"); }, {1});
  EXPECT_EQ(boxes.size(), 1u);
  EXPECT_EQ(q("SELECT COUNT(*) FROM testsatz"), (std::vector<std::string>{"1"}));
}

// Two sets selected by click and Ctrl+click, the list filtered by typing so that one of them is out of
// sight, "Test löschen" answered "Ja": only the set the user sees is deleted.
TEST_F(TestdokuPage, DeletingFromAFilteredListTakesOnlyTheSetsShown) {
  menu(17);
  userkeys::activate();
  const std::int64_t list = id("#LII_TESTDOKU_DAT");
  const std::vector<std::string> sprint = column("#LII_TESTDOKU_DAT", 0);
  ASSERT_EQ(sprint.size(), 3u);
  ASSERT_EQ(sprint[1], "Ausdauer");
  ASSERT_TRUE(userkeys::clickRow(list, 0));
  ASSERT_TRUE(userkeys::clickRow(list, 2, Qt::ControlModifier));
  ASSERT_TRUE(userkeys::type("03"));  // 01.03.2025: the set of March alone
  ASSERT_EQ(userkeys::shownTexts(list, 0), std::vector<std::string>{"Sprint"});
  ASSERT_TRUE(userkeys::clickAnswering(id("#BUT_TESTDOKU_DELTEST")));
  EXPECT_EQ(q("SELECT id FROM testsatz ORDER BY id"), (std::vector<std::string>{"0", "1"}));
}

}  // namespace
