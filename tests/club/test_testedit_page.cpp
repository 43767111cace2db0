// Value entry page offscreen: the rows of a set, saving and moving on, invalid and empty entries,
// numbers above the count, Up and Down in the value field, and deleting a participant; and the
// same under a user's hands with a type-ahead filter in the list.
#include <functional>

#include "../ui/user_keys.h"
#include "club/testedit.h"
#include "club/testedit_page.h"
#include "ui/uiTypeAhead.h"
#include "verein_page_test.h"

namespace {

constexpr const char* kList = "#LII_TESTEDIT_DATEN";

class TesteditPage : public VereinPageTest {
 protected:
  std::vector<const char*> pageModules() const override { return {"testedit", "print"}; }
  void SetUp() override {
    VereinPageTest::SetUp();
    clubs();  // Anna: athlete 0 (Meier, 2010); Ben: athlete 1 (Albers, 2009)
    club({"UPDATE adresse SET geburtstag = 20090000 WHERE id = 3",
          "INSERT INTO testtyp (id, name, anz, typ) VALUES (0, 'Sprint', 5, 0)",
          "INSERT INTO testtyp (id, name, anz, typ) VALUES (1, 'Bahnen', 2, 1)",
          "INSERT INTO testsatz (id, testtyp, datum) VALUES (0, 0, 20250601)",
          "INSERT INTO testsatz (id, testtyp, datum) VALUES (1, 1, 20250601)"});
  }
  static void open(std::int64_t set, const std::vector<std::int64_t>& athletes) {
    ASSERT_EQ(testeditFillValues(set, athletes), 1);
    show("#CON_TESTEDIT");
  }
  static void save(const std::string& value) {
    type("#STR_TESTEDIT_WERT", value);
    click("#BUT_TESTEDIT_WEITER");
  }
  static std::vector<std::string> values(std::int64_t athlete) {
    return q("SELECT nr || ':' || wert FROM testeintrag WHERE testsatz = 0 AND sportler = " +
             std::to_string(athlete) + " ORDER BY nr");
  }
  static void key(std::int64_t item) {
    uiEventPost(kUiEventMenu, kUiWinMain, item);
    pump();
  }
};

TEST_F(TesteditPage, RowsSavingAndMovingOn) {
  open(0, {0, 1});
  ASSERT_EQ(rt::guiCountItems(id(kList)), 12);
  EXPECT_EQ(column(kList, 0), (std::vector<std::string>{"Meier, Anna", "", "", "", "", "", "Albers, Ben", "", "",
                                                         "", "", ""}));
  EXPECT_EQ(column(kList, 1)[6], "2009");
  EXPECT_EQ(column(kList, 2), (std::vector<std::string>{"", "1", "2", "3", "4", "5", "", "1", "2", "3", "4", "5"}));
  EXPECT_EQ(state(kList), -1);
  EXPECT_FALSE(enabled("#STR_TESTEDIT_WERT"));
  EXPECT_FALSE(enabled("#BUT_TESTEDIT_WEITER"));
  EXPECT_FALSE(enabled("#BUT_TESTEDIT_DELTEILNEHMER"));

  selectRows(kList, {1});
  EXPECT_TRUE(enabled("#STR_TESTEDIT_WERT"));
  EXPECT_FALSE(enabled("#BUT_TESTEDIT_DELTEILNEHMER"));
  save("1:05,30");
  EXPECT_EQ(values(0), (std::vector<std::string>{"1:6530"}));
  EXPECT_EQ(rt::guiGetItemText(id(kList), 1, 3), "1:05,30");
  EXPECT_EQ(state(kList), 2);
  EXPECT_EQ(text("#STR_TESTEDIT_WERT"), "");

  // The last value row of a participant leads to row 1 of the next one.
  selectRows(kList, {5});
  save("1:10,00");
  EXPECT_EQ(state(kList), 7);
  save("1:11,00");
  EXPECT_EQ(values(1), (std::vector<std::string>{"1:7100"}));

  // Saving a number again updates its row.
  selectRows(kList, {1});
  EXPECT_EQ(text("#STR_TESTEDIT_WERT"), "1:05,30");
  save("1:04,00");
  EXPECT_EQ(values(0), (std::vector<std::string>{"1:6400", "5:7000"}));

  // The last row of the list keeps the selection.
  selectRows(kList, {11});
  save("1:20,00");
  EXPECT_EQ(state(kList), 11);
}

TEST_F(TesteditPage, InvalidAndEmptyEntries) {
  club({"INSERT INTO testeintrag (id, testsatz, sportler, nr, wert) VALUES (0, 0, 0, 1, 6530)"});
  open(0, {0});
  selectRows(kList, {1});
  auto boxes = answering([] { save("abc"); }, {1});
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE((boxes[0].heading + boxes[0].list).find("Der eingegebene Wert ist ungültig."), std::string::npos);
  EXPECT_EQ(values(0), (std::vector<std::string>{"1:6530"}));
  EXPECT_EQ(state(kList), 1);
  EXPECT_EQ(rt::guiGetItemText(id(kList), 1, 3), "1:05,30");
  EXPECT_EQ(text("#STR_TESTEDIT_WERT"), "1:05,30");

  // An empty entry removes the value and moves on.
  save("");
  EXPECT_TRUE(values(0).empty());
  EXPECT_EQ(rt::guiGetItemText(id(kList), 1, 3), "");
  EXPECT_EQ(state(kList), 2);

  // Lengths take whole numbers only.
  club({"INSERT INTO testeintrag (id, testsatz, sportler, nr, wert) VALUES (5, 1, 0, 1, 12)"});
  open(1, {0});
  EXPECT_EQ(rt::guiGetItemText(id(kList), 1, 3), "12");
  selectRows(kList, {1});
  boxes = answering([] { save("12abc"); }, {1});
  EXPECT_EQ(boxes.size(), 1u);
  EXPECT_EQ(q("SELECT wert FROM testeintrag WHERE testsatz = 1"), (std::vector<std::string>{"12"}));
  save("14");
  EXPECT_EQ(q("SELECT wert FROM testeintrag WHERE testsatz = 1"), (std::vector<std::string>{"14"}));
}

TEST_F(TesteditPage, NumbersAboveTheCountAndMissingAthletes) {
  club({"INSERT INTO testeintrag (id, testsatz, sportler, nr, wert) VALUES (0, 0, 0, 3, 7000)",
        "INSERT INTO testeintrag (id, testsatz, sportler, nr, wert) VALUES (1, 0, 0, 7, 8000)"});
  // Athlete 42 does not exist: he is left out whole.
  open(0, {0, 42, 1});
  EXPECT_EQ(column(kList, 2), (std::vector<std::string>{"", "1", "2", "3", "4", "5", "6", "7", "", "1", "2", "3", "4",
                                                         "5"}));
  EXPECT_EQ(column(kList, 3)[3], "1:10,00");
  EXPECT_EQ(column(kList, 3)[7], "1:20,00");
  EXPECT_EQ(column(kList, 0)[8], "Albers, Ben");
  // A set without type changes nothing.
  EXPECT_EQ(testeditFillValues(9, {0}), 0);
  EXPECT_EQ(rt::guiCountItems(id(kList)), 14);
  // No participants: an empty list.
  EXPECT_EQ(testeditFillValues(0, {}), 1);
  EXPECT_EQ(rt::guiCountItems(id(kList)), 0);
}

TEST_F(TesteditPage, UpAndDownOnlyWhileTheFieldHasTheFocus) {
  open(0, {0});
  selectRows(kList, {1});
  focus("#STR_TESTEDIT_WERT");
  key(77);
  EXPECT_EQ(state(kList), 2);
  EXPECT_EQ(state(kList) >= 0 && enabled("#STR_TESTEDIT_WERT"), true);
  key(76);
  key(76);
  EXPECT_EQ(state(kList), 0);  // the header row: the editor idles
  EXPECT_FALSE(enabled("#STR_TESTEDIT_WERT"));
  key(76);
  EXPECT_EQ(state(kList), 0);
  selectRows(kList, {5});
  focus("#STR_TESTEDIT_WERT");
  key(77);
  EXPECT_EQ(state(kList), 5);  // Down on the last row stays
  leave("#STR_TESTEDIT_WERT");
  key(76);
  EXPECT_EQ(state(kList), 5);
}

TEST_F(TesteditPage, DeleteParticipant) {
  club({"INSERT INTO testeintrag (id, testsatz, sportler, nr, wert) VALUES (0, 0, 0, 1, 6530)",
        "INSERT INTO testeintrag (id, testsatz, sportler, nr, wert) VALUES (1, 0, 1, 1, 6600)",
        "INSERT INTO testeintrag (id, testsatz, sportler, nr, wert) VALUES (2, 1, 0, 1, 12)"});
  open(0, {0, 1});
  // A value row: nothing happens.
  selectRows(kList, {1});
  EXPECT_EQ(testeditDeleteParticipant(), 0);
  EXPECT_EQ(rt::guiCountItems(id(kList)), 12);

  std::vector<uitest::BoxInfo> boxes;
  selectRows(kList, {0});
  EXPECT_TRUE(enabled("#BUT_TESTEDIT_DELTEILNEHMER"));
  // Asked first: "Nein" keeps the participant, "Ja" takes him with his values.
  boxes = answering([] { click("#BUT_TESTEDIT_DELTEILNEHMER"); }, {2});
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].heading,
            "Soll der gewählte Teilnehmer mit seinen Werten wirklich aus dem Test gelöscht werden?");
  EXPECT_EQ(rt::guiCountItems(id(kList)), 12);
  selectRows(kList, {0});
  boxes = answering([] { click("#BUT_TESTEDIT_DELTEILNEHMER"); }, {1});
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(column(kList, 0), (std::vector<std::string>{"Albers, Ben", "", "", "", "", ""}));
  EXPECT_EQ(q("SELECT testsatz || ':' || sportler FROM testeintrag ORDER BY id"),
            (std::vector<std::string>{"0:1", "1:0"}));
}

// Clicks on the rows, keys typed into the list (its type-ahead filter) and into the value field, a
// click on "übernehmen": the values stored after each script, and the row in the editor.
TEST_F(TesteditPage, UnderTheKeysEveryValueLandsOnTheRowTheUserSees) {
  auto row = [](int r) { ASSERT_TRUE(userkeys::clickRow(id(kList), r)); };
  auto keys = [](const std::string& text) { ASSERT_TRUE(userkeys::type(text)); };
  auto take = [] { ASSERT_TRUE(userkeys::clickControl(id("#BUT_TESTEDIT_WEITER"))); };
  auto key = [](Qt::Key k) { ASSERT_TRUE(userkeys::key(k)); };
  const struct {
    const char* what;
    std::function<void()> keys;
    std::vector<std::string> stored;  // athlete:number:value
    int selected;
  } scripts[] = {
      {"a value typed and taken without a filter, then the next row",
       [&] {
         row(1);
         keys("10530");
         take();
         keys("10600");
         take();
       },
       {"0:1:6530", "0:2:6600"}, 3},
      {"with the list filtered to the rows holding a 1, the next value goes to the next row in sight",
       [&] {
         row(0);
         keys("1");  // rows 0 (2010), 1 and 7
         row(1);
         keys("10530");
         take();
         keys("11000");
         take();
       },
       {"0:1:6530", "1:1:7000"}, 7},
      {"Up in the value field goes to the row above in sight, not to the hidden header",
       [&] {
         row(0);
         keys("1");
         row(7);
         key(Qt::Key_Up);
         keys("10000");
         take();
       },
       {"0:1:6000"}, 7},
      {"Down in the value field goes to the row below in sight",
       [&] {
         row(0);
         keys("1");
         row(1);
         key(Qt::Key_Down);
         keys("5000");
         take();
       },
       {"1:1:5000"}, 7},
      {"the row already chosen clicked again: the digits go into the value field, not into the list",
       [&] {
         row(1);
         keys("10530");
         take();
         row(2);
         keys("5000");
         take();
       },
       {"0:1:6530", "0:2:5000"}, 3},
  };
  userkeys::activate();
  for (const auto& s : scripts) {
    SCOPED_TRACE(s.what);
    club({"DELETE FROM testeintrag"});
    open(0, {0, 1});  // rows: 0 Anna, 1 to 5 her values; 6 Ben, 7 to 11 his values
    s.keys();
    EXPECT_EQ(q("SELECT sportler || ':' || nr || ':' || wert FROM testeintrag ORDER BY sportler, nr"), s.stored);
    EXPECT_EQ(state(kList), s.selected);
    uiTypeAheadList(0, 0, 1);
  }
}

// A value typed and not taken with "übernehmen", then another row chosen by a click, by Up or Down,
// by Enter, or the page left: the value is stored for the row it was typed for, or refused with a
// word; Enter takes it and moves on, and the next keys replace the next row's value.
TEST_F(TesteditPage, UnderTheKeysATypedValueStaysWithItsRow) {
  // The row of an athlete's value number, wherever a sort has put it.
  auto rowOfValue = [](std::int64_t athlete, int nr) {
    for (int r = 0; r < rt::guiCountItems(id(kList)); ++r)
      if (rt::guiGetItemData(id(kList), r) == athlete && rt::guiGetItemText(id(kList), r, 2) == std::to_string(nr))
        return r;
    return -1;
  };
  auto value = [&](std::int64_t athlete, int nr) { ASSERT_TRUE(userkeys::clickRow(id(kList), rowOfValue(athlete, nr))); };
  auto keys = [](const std::string& text) { ASSERT_TRUE(userkeys::type(text)); };
  auto key = [](Qt::Key k) { ASSERT_TRUE(userkeys::key(k)); };
  const struct {
    const char* what;
    std::function<void()> keys;
    std::vector<std::string> stored;  // athlete:number:value
    const char* chosen;               // athlete:number of the row in the editor
    const char* field;                // its text
    const char* box;                  // a word the box says; "" no box
  } scripts[] = {
      {"typed, another athlete's row clicked: stored for the row typed for",
       [&] {
         value(0, 1);
         keys("10530");
         value(1, 3);
       },
       {"0:1:6530", "0:2:6000", "1:1:7000"}, "1:3", "", ""},
      {"typed, Down: stored for the row above, the next row shows its own value",
       [&] {
         value(0, 1);
         keys("10530");
         key(Qt::Key_Down);
       },
       {"0:1:6530", "0:2:6000", "1:1:7000"}, "0:2", "1:00,00", ""},
      {"typed, Enter, typed over the next row's value, Enter: both stored, on to the third row",
       [&] {
         value(0, 1);
         keys("10530");
         key(Qt::Key_Return);
         keys("10600");
         key(Qt::Key_Return);
       },
       {"0:1:6530", "0:2:6600", "1:1:7000"}, "0:3", "", ""},
      {"no time typed, another row clicked: refused with a word, the stored value stays",
       [&] {
         value(0, 2);
         keys("abc");
         value(1, 2);
       },
       {"0:2:6000", "1:1:7000"}, "1:2", "", "\xE2\x80\x9E" "abc\xE2\x80\x9C (Meier, Anna, Nr. 2) ist ung\xC3\xBCltig"},
      {"the field emptied, another row clicked: the stored value stays",
       [&] {
         value(1, 1);
         key(Qt::Key_Backspace);
         value(0, 4);
       },
       {"0:2:6000", "1:1:7000"}, "0:4", "", ""},
      {"the list sorted by its header \"Wert\", typed, another row clicked: stored for its own row",
       [&] {
         ASSERT_TRUE(userkeys::clickHeader(id(kList), 3));
         value(0, 3);
         keys("5000");
         value(1, 1);
         EXPECT_EQ(rt::guiGetItemText(id(kList), rowOfValue(0, 3), 3), "0:50,00");
       },
       {"0:2:6000", "0:3:5000", "1:1:7000"}, "1:1", "1:10,00", ""},
      {"sorted by \"Nr.\" downwards: each athlete's values stay below the athlete; no time typed, another "
       "row clicked: refused naming the athlete",
       [&] {
         ASSERT_TRUE(userkeys::clickHeader(id(kList), 2));
         ASSERT_TRUE(userkeys::clickHeader(id(kList), 2));
         std::vector<std::string> rows;
         for (int r = 0; r < rt::guiCountItems(id(kList)); ++r)
           rows.push_back(std::to_string(rt::guiGetItemData(id(kList), r)) + ":" +
                          rt::guiGetItemText(id(kList), r, 2));
         EXPECT_EQ(rows, (std::vector<std::string>{"0:", "0:5", "0:4", "0:3", "0:2", "0:1", "1:", "1:5", "1:4",
                                                   "1:3", "1:2", "1:1"}));
         value(1, 2);
         keys("abc");
         value(0, 1);
       },
       {"0:2:6000", "1:1:7000"}, "0:1", "", "(Albers, Ben, Nr. 2) ist ung\xC3\xBCltig"},
      {"typed, \"Eingabe beenden\": stored",
       [&] {
         value(1, 5);
         keys("5000");
         ASSERT_TRUE(userkeys::clickControl(id("#BUT_TESTEDIT_BEENDEN")));
       },
       {"0:2:6000", "1:1:7000", "1:5:5000"}, "", "", ""},
  };
  userkeys::activate();
  for (const auto& s : scripts) {
    SCOPED_TRACE(s.what);
    club({"DELETE FROM testeintrag",
          "INSERT INTO testeintrag (id, testsatz, sportler, nr, wert) VALUES (0, 0, 0, 2, 6000), (1, 0, 1, 1, 7000)"});
    open(0, {0, 1});  // rows: 0 Anna, 1 to 5 her values; 6 Ben, 7 to 11 his values
    const std::vector<uitest::BoxInfo> boxes = uitest::answeringEveryBox(s.keys);
    EXPECT_EQ(q("SELECT sportler || ':' || nr || ':' || wert FROM testeintrag ORDER BY sportler, nr"), s.stored);
    EXPECT_EQ(boxes.size(), *s.box ? 1u : 0u);
    if (*s.box && !boxes.empty()) {
      EXPECT_NE((boxes[0].heading + boxes[0].list).find(s.box), std::string::npos) << boxes[0].heading;
    }
    if (const int r = state(kList); *s.chosen) {
      EXPECT_GE(r, 0);
      EXPECT_EQ(std::to_string(rt::guiGetItemData(id(kList), r)) + ":" + rt::guiGetItemText(id(kList), r, 2), s.chosen);
      EXPECT_EQ(text("#STR_TESTEDIT_WERT"), s.field);
      // The field's text is selected: the next keys replace it.
      int from = -1, to = -1;
      rt::guiEditGetSelection(id("#STR_TESTEDIT_WERT"), from, to);
      if (*s.field) {
        EXPECT_EQ(to - from, static_cast<int>(std::string(s.field).size()));
      }
    }
    uiTypeAheadList(0, 0, 1);
  }
}

// A value typed into the field is a time under 24 hours or a count of lengths from 0 to 9999; the
// rest is refused with a word and stores nothing. A value of 16 digits was once stored as a time
// of 234 years, and evaluating it hung the program.
TEST_F(TesteditPage, ValuesInRangeOnly) {
  struct Case {
    std::int64_t set;
    const char* typed;
    bool taken;
    const char* stored;
  } cases[] = {
      {0, "1:05,30", true, "6530"},          {0, "1439:59,99", true, "8639999"}, {0, "1440:00,00", false, ""},
      {0, "1234567890123456", false, ""},     {0, "12x4", false, ""},             {0, "31.02.2026", false, ""},
      {1, "12", true, "12"},                  {1, "9999", true, "9999"},          {1, "10000", false, ""},
      {1, "1234567890123456", false, ""},     {1, "-3", false, ""},               {1, "12x4", false, ""},
  };
  for (const Case& c : cases) {
    club({"DELETE FROM testeintrag"});
    open(c.set, {0});
    selectRows(kList, {1});
    type("#STR_TESTEDIT_WERT", "");
    EXPECT_TRUE(keys("#STR_TESTEDIT_WERT", c.typed).empty());
    const std::vector<uitest::BoxInfo> boxes =
        press("#BUT_TESTEDIT_WEITER", c.taken ? std::vector<int>{} : std::vector<int>{1});
    const std::vector<std::string> stored = q("SELECT wert FROM testeintrag");
    if (c.taken) {
      EXPECT_EQ(stored, (std::vector<std::string>{c.stored})) << c.typed;
      continue;
    }
    EXPECT_TRUE(stored.empty()) << c.typed;
    ASSERT_EQ(boxes.size(), 1u) << c.typed;
    const std::string said = boxes[0].heading + boxes[0].list;
    EXPECT_NE(said.find(c.set == 0 ? "unter 24 Stunden" : "von 0 bis 9999"), std::string::npos) << said;
  }
}

// A count or a value number of 16 digits already stored (written before the fields were checked)
// gives each participant the rows up to the largest count a test type may have, not rows without
// end.
TEST_F(TesteditPage, AHugeStoredCountGivesBoundedRows) {
  club({"UPDATE testtyp SET anz = 1234567890123456 WHERE id = 0",
        "INSERT INTO testeintrag (id, testsatz, sportler, nr, wert) VALUES (0, 0, 1, 1234567890123456, 6530)",
        "INSERT INTO testeintrag (id, testsatz, sportler, nr, wert) VALUES (1, 0, 1, 2, 740740734075456)"});
  open(0, {0, 1});
  const std::vector<std::string> numbers = column(kList, 2);
  ASSERT_EQ(numbers.size(), 2u * (1 + 100));
  EXPECT_EQ(numbers[100], "100");
  EXPECT_EQ(numbers[101], "");
  EXPECT_EQ(numbers.back(), "100");
  EXPECT_EQ(column(kList, 3)[103], testeditValueText(740740734075456, 0));
}

}  // namespace
