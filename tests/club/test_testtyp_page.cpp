// Test types page offscreen: creating from the form, the list with its kinds, the delete button's
// state and the cascade delete after the question.
#include "../common/number_fields.h"
#include "club/testtyp_page.h"
#include "verein_page_test.h"

namespace {

// Drives the page as a user would, by typing, selecting rows and pressing buttons, then compares
// the fields, the list and the database. Message boxes are answered by the number of the button,
// and the boxes that appeared come back for checking. The first test is one continuous story: the
// types it creates get ids 0 and 1, which the sets and values inserted later refer to. The second
// runs a shared table of number inputs through the count field.
class TesttypPage : public VereinPageTest {
 protected:
  std::vector<const char*> pageModules() const override { return {"testtyp", "print"}; }
};

TEST_F(TesttypPage, CreateListAndDelete) {
  menu(19);
  EXPECT_EQ(state("#OPT_TESTTYP_ZEIT"), 1);
  EXPECT_FALSE(enabled("#BUT_TESTTYP_LOESCHEN"));
  EXPECT_EQ(rt::guiCountItems(id("#LII_TESTTYP")), 0);

  // A missing name or a count below 1 creates nothing, says why, and the fields keep their texts.
  struct Case {
    const char* name;
    const char* count;
    const char* said;
  } refused[] = {{"Sprint 'kurz'", "0", "Anzahl der Werte"},
                 {"Sprint 'kurz'", "", "Anzahl der Werte"},
                 {"", "5", "einen Namen"}};
  for (const Case& c : refused) {
    type("#STR_TESTTYP_NAME", c.name);
    type("#STR_TESTTYP_WERTE", c.count);
    // A refusal must raise exactly one box, closed by answer 1; the size check stops the test
    // before boxes[0] is read from an empty list.
    const std::vector<uitest::BoxInfo> boxes = answering([] { click("#BUT_TESTTYP_NEU"); }, {1});
    ASSERT_EQ(boxes.size(), 1u) << c.name << "/" << c.count;
    EXPECT_NE(boxes[0].heading.find(c.said), std::string::npos) << boxes[0].heading;
    EXPECT_EQ(q("SELECT COUNT(*) FROM testtyp"), (std::vector<std::string>{"0"}));
    EXPECT_EQ(text("#STR_TESTTYP_NAME"), c.name);
    EXPECT_EQ(text("#STR_TESTTYP_WERTE"), c.count);
  }
  // The last refused case left the name empty, so it has to be typed again.
  type("#STR_TESTTYP_NAME", "Sprint 'kurz'");

  type("#STR_TESTTYP_WERTE", "5");
  click("#BUT_TESTTYP_NEU");
  EXPECT_EQ(q("SELECT name, anz, typ FROM testtyp"), (std::vector<std::string>{"Sprint 'kurz'|5|0"}));
  EXPECT_EQ(text("#STR_TESTTYP_NAME"), "");
  EXPECT_EQ(text("#STR_TESTTYP_WERTE"), "");

  type("#STR_TESTTYP_NAME", "Ausdauer");
  type("#STR_TESTTYP_WERTE", "1");
  // Both options are set explicitly, so the test does not rely on one switching the other off.
  rt::guiSetState(id("#OPT_TESTTYP_ZEIT"), 0);
  rt::guiSetState(id("#OPT_TESTTYP_BAHN"), 1);
  click("#BUT_TESTTYP_NEU");
  // Sorted by name, "Ausdauer" stands in row 0 although it was created second and has id 1.
  EXPECT_EQ(column("#LII_TESTTYP", 0), (std::vector<std::string>{"Ausdauer", "Sprint 'kurz'"}));
  EXPECT_EQ(column("#LII_TESTTYP", 1), (std::vector<std::string>{"Bahnen", "Zeiten"}));

  // Set 0 with value 6530 hangs on "Sprint 'kurz'", set 1 with value 40 on "Ausdauer", so what
  // survives shows which chain was removed.
  club({"INSERT INTO testsatz (id, testtyp, datum) VALUES (0, 0, 20250101)",
        "INSERT INTO testsatz (id, testtyp, datum) VALUES (1, 1, 20250101)",
        "INSERT INTO testeintrag (id, testsatz, sportler, nr, wert) VALUES (0, 0, 0, 1, 6530)",
        "INSERT INTO testeintrag (id, testsatz, sportler, nr, wert) VALUES (1, 1, 0, 1, 40)"});
  // Row 1 is the type with id 0. Row and id are crossed here, so a delete that took the row index
  // for the id would remove "Ausdauer" and fail below.
  selectRows("#LII_TESTTYP", {1});
  EXPECT_TRUE(enabled("#BUT_TESTTYP_LOESCHEN"));

  // "Nein" keeps everything.
  auto boxes = answering([] { click("#BUT_TESTTYP_LOESCHEN"); }, {2});
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE((boxes[0].heading + boxes[0].list)
                .find("Soll der gewählte Testtyp wirklich gelöscht werden? Es werden auch alle Tests dieses Typs "
                      "gelöscht."),
            std::string::npos);
  EXPECT_EQ(boxes[0].labels, (std::vector<std::string>{"Ja", "Nein"}));
  EXPECT_EQ(q("SELECT COUNT(*) FROM testtyp"), (std::vector<std::string>{"2"}));

  // Selected anew, so the confirmed delete does not depend on the selection outlasting the "Nein".
  selectRows("#LII_TESTTYP", {1});
  boxes = answering([] { click("#BUT_TESTTYP_LOESCHEN"); }, {1});
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(q("SELECT name FROM testtyp"), (std::vector<std::string>{"Ausdauer"}));
  EXPECT_EQ(q("SELECT id FROM testsatz"), (std::vector<std::string>{"1"}));
  EXPECT_EQ(q("SELECT wert FROM testeintrag"), (std::vector<std::string>{"40"}));
  EXPECT_EQ(column("#LII_TESTTYP", 0), (std::vector<std::string>{"Ausdauer"}));

  // After the refill nothing is selected: confirming deletes nothing.
  boxes = answering([] { click("#BUT_TESTTYP_LOESCHEN"); }, {1});
  EXPECT_EQ(q("SELECT COUNT(*) FROM testtyp"), (std::vector<std::string>{"1"}));
}

// "Anzahl Werte" takes 1 to 100 as typed; anything else is refused with a word naming the field,
// and nothing is stored: a count of 16 digits once made "Test hinzufügen" fill rows without end.
TEST_F(TesttypPage, CountOfValuesInRangeOnly) {
  menu(19);
  int made = 0;
  for (const numfields::Case& c : numfields::cases(5, 100, false)) {
    type("#STR_TESTTYP_NAME", "Sprint");
    // Cases with set put the text in directly; the others start from an empty field and send it as
    // keystrokes. No box may appear while typing: the range is judged only when the button is
    // pressed.
    type("#STR_TESTTYP_WERTE", c.set ? c.typed : "");
    const std::vector<uitest::BoxInfo> typed = c.set ? std::vector<uitest::BoxInfo>{} : keys("#STR_TESTTYP_WERTE", c.typed);
    EXPECT_TRUE(typed.empty());
    EXPECT_EQ(text("#STR_TESTTYP_WERTE"), c.typed);
    const std::vector<uitest::BoxInfo> boxes = press("#BUT_TESTTYP_NEU", c.taken ? std::vector<int>{} : std::vector<int>{1});
    if (c.taken) {
      ++made;
      // Ids count from 0, so the first accepted case, with made = 1, is read back as id 0.
      EXPECT_EQ(q("SELECT anz FROM testtyp WHERE id = " + std::to_string(made - 1)), (std::vector<std::string>{c.stored}))
          << c.typed;
      continue;
    }
    ASSERT_EQ(boxes.size(), 1u) << c.typed;
    const std::string said = boxes[0].heading + boxes[0].list;
    EXPECT_NE(said.find("„Anzahl Werte“"), std::string::npos) << said;
    EXPECT_NE(said.find("von 1 bis 100"), std::string::npos) << said;
    EXPECT_EQ(text("#STR_TESTTYP_WERTE"), c.typed);
    EXPECT_EQ(q("SELECT COUNT(*) FROM testtyp"), (std::vector<std::string>{std::to_string(made)})) << c.typed;
  }
  // Exactly two of the shared cases are accepted. The total also catches a run in which everything
  // was refused; a change to the case table may need a new number here.
  EXPECT_EQ(made, 2);
}

}  // namespace
