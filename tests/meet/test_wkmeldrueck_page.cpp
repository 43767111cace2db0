// Rejections page: the list of rejected entries and starts in their order, rejecting a seeded start
// with a remark, accepting it again, a refused acceptance, and saving a remark.
#include "test_wkmeldab_page.h"

namespace {

// Extends the shared page fixture with this page's list and its opening step. The tests run in a
// fixed order: entries() and any extra SQL fill the tables, open() shows the page, and after each
// action both the visible list and the tables behind it are compared.
class WkmeldrueckPageTest : public WkmeldPageTest {
 protected:
  static constexpr const char* kList = "#LII_WKMELDRUECK_STARTS";
  // A failed ASSERT leaves only this helper, so the calling test still runs on after it.
  static void open() {
    menu(51);
    ASSERT_EQ(uiContainerStack(3), id("#CON_WKMELDRUECK"));
  }
};

// The apostrophe is deliberate: pasted unescaped into an SQL string it would end the literal
// early.
constexpr const char* kRemark = "Meldung nach Meldeschluss (Veranstalter's Entscheidung)";

TEST_F(WkmeldrueckPageTest, ListHoldsRejectedEntriesBeforeStartsAthletesBeforeRelays) {
  entries();
  open();
  EXPECT_NE(rt::guiWindowTitle(kUiWinMain).find("Meldungen zurückweisen"), std::string::npos);
  // Kinds are 2 for a rejected athlete, 0 for an athlete's start, 3 for a rejected relay and 1 for
  // a relay's start, so athletes fill rows 0 to 6 and relays rows 7 to 9.
  EXPECT_EQ(kinds(kList), (std::vector<std::int64_t>{2, 0, 0, 0, 0, 0, 0, 3, 1, 1}));
  // Event numbers rise within a kind and start again with the next one, which is why the rejected
  // relay's 6 stands before the relay starts of event 4.
  EXPECT_EQ(column(kList, 1), (std::vector<std::string>{"1", "1", "1", "2", "2", "3", "3", "6", "4", "4"}));
  EXPECT_EQ(column(kList, 4)[0], "zurückgewiesen");
  EXPECT_EQ(column(kList, 5)[0], "zu spät");
  EXPECT_EQ(column(kList, 5)[7], "voll");
  // No row is selected after opening, so there is nothing to reject, accept or annotate.
  EXPECT_FALSE(enabled("#BUT_WKMELDRUECK_EINZELRUECK"));
  EXPECT_FALSE(enabled("#BUT_WKMELDRUECK_BEMERKUNG"));
  EXPECT_FALSE(enabled("#STR_WKMELDRUECK_BEMERKUNG"));
  grab("wkmeldrueck.png");

  // An athlete hides every relay row, a relay every athlete row.
  choose("#COM_WKMELDRUECK_STARTER", 3);  // Cox
  EXPECT_EQ(kinds(kList), (std::vector<std::int64_t>{2, 0}));
  choose("#COM_WKMELDRUECK_STARTER", 5);  // TSV Süd I
  EXPECT_EQ(kinds(kList), (std::vector<std::int64_t>{3, 1}));
}

TEST_F(WkmeldrueckPageTest, RejectASeededStartAndAcceptItAgain) {
  entries();
  // The heat and lane are set so that the later check can show they do not survive rejection and
  // acceptance.
  wk({"UPDATE start SET lauf = 9, bahn = 5 WHERE id = 3"});
  open();
  selectKey(kList, 3, WKMELD_START_ATHLETE);
  // One button serves both directions; its caption follows the kind of the selected row.
  EXPECT_EQ(text("#BUT_WKMELDRUECK_EINZELRUECK"), "Meldung zurückweisen");
  EXPECT_TRUE(enabled("#BUT_WKMELDRUECK_EINZELRUECK"));
  EXPECT_TRUE(enabled("#STR_WKMELDRUECK_BEMERKUNG"));
  EXPECT_FALSE(enabled("#BUT_WKMELDRUECK_BEMERKUNG"));
  type("#STR_WKMELDRUECK_BEMERKUNG", kRemark);
  press("#BUT_WKMELDRUECK_EINZELRUECK");

  // The rejection is expected under id 0, since the two existing ones hold 1 and 2. Rows are
  // looked up by id and kind together, because starts and rejections are numbered separately and
  // can share an id.
  const int row = rowOfKey(kList, 0, WKMELD_REJECTED_ATHLETE);
  ASSERT_GE(row, 0);
  EXPECT_EQ(cell(kList, row, 0), "Adler, Bea");
  EXPECT_EQ(cell(kList, row, 4), "zurückgewiesen");
  EXPECT_EQ(cell(kList, row, 5), kRemark);
  EXPECT_EQ(q("SELECT COUNT(*) FROM start WHERE id = 3"), (std::vector<std::string>{"0"}));

  selectKey(kList, 0, WKMELD_REJECTED_ATHLETE);
  EXPECT_EQ(text("#BUT_WKMELDRUECK_EINZELRUECK"), "Meldung annehmen");
  EXPECT_TRUE(enabled("#BUT_WKMELDRUECK_BEMERKUNG"));
  press("#BUT_WKMELDRUECK_EINZELRUECK");
  // Looked up by athlete and event, as the new start need not get its old id 3 back. Only the
  // entry time 7000 returns; heat, lane and final time are -1.
  EXPECT_EQ(q("SELECT lauf, bahn, status, endzeit, meldezeit FROM start WHERE sportler = 1 AND wettkampf = 3"),
            (std::vector<std::string>{"-1|-1|0|-1|7000"}));
  EXPECT_EQ(q("SELECT COUNT(*) FROM rueckweisung WHERE sportler = 1"), (std::vector<std::string>{"0"}));
  EXPECT_EQ(rowOfKey(kList, 0, WKMELD_REJECTED_ATHLETE), -1);
}

// A swum start is not rejected: the box names its result, nothing moves, the remark stays typed.
TEST_F(WkmeldrueckPageTest, ASwumStartIsNotRejectedAndTheBoxSaysWhy) {
  entries();
  open();
  const std::vector<std::string> before = q("SELECT * FROM start ORDER BY id");
  selectKey(kList, 1, WKMELD_START_ATHLETE);
  type("#STR_WKMELDRUECK_BEMERKUNG", kRemark);
  const std::vector<uitest::BoxInfo> boxes = press("#BUT_WKMELDRUECK_EINZELRUECK", {1});
  // Stops the test here if no box came, since boxes[0] would not exist.
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].heading,
            "Die Meldung kann nicht zurückgewiesen werden: der Start Nr. 1 - 100m Freistil (1:04,00) hat bereits ein "
            "Ergebnis, das eine Zurückweisung löschen würde. Der Start bleibt bestehen.");
  EXPECT_EQ(q("SELECT * FROM start ORDER BY id"), before);
  EXPECT_EQ(q("SELECT COUNT(*) FROM rueckweisung"), (std::vector<std::string>{"2"}));
  EXPECT_EQ(q("SELECT COUNT(*) FROM zwischenzeit WHERE start = 1"), (std::vector<std::string>{"1"}));
  EXPECT_GE(rowOfKey(kList, 1, WKMELD_START_ATHLETE), 0);
  EXPECT_EQ(text("#STR_WKMELDRUECK_BEMERKUNG"), kRemark);
}

TEST_F(WkmeldrueckPageTest, AcceptanceIsRefusedWhileTheAthleteHasAStartThere) {
  entries();
  // Athlete 3 already has rejection 1 in event 1; this start, added before the page opens, makes
  // accepting that rejection a duplicate.
  wk({"INSERT INTO start (id, sportler, staffel, wettkampf, lauf, bahn, meldezeit, status)"
      " VALUES (20, 3, -1, 1, -1, -1, 5100, 0)"});
  open();
  selectKey(kList, 1, WKMELD_REJECTED_ATHLETE);
  const std::vector<uitest::BoxInfo> boxes = press("#BUT_WKMELDRUECK_EINZELRUECK", {1});
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].heading.find("kann nicht angenommen werden"), std::string::npos) << boxes[0].heading;
  EXPECT_EQ(q("SELECT bemerkung FROM rueckweisung WHERE id = 1"), (std::vector<std::string>{"zu spät"}));
  EXPECT_EQ(q("SELECT COUNT(*) FROM start WHERE sportler = 3 AND wettkampf = 1"), (std::vector<std::string>{"1"}));
  EXPECT_GE(rowOfKey(kList, 1, WKMELD_REJECTED_ATHLETE), 0);
}

TEST_F(WkmeldrueckPageTest, RemarkOfARejectedRelayEntryIsSaved) {
  entries();
  open();
  selectKey(kList, 2, WKMELD_REJECTED_RELAY);
  type("#STR_WKMELDRUECK_BEMERKUNG", "Staffel vollständig");
  press("#BUT_WKMELDRUECK_BEMERKUNG");
  EXPECT_EQ(cell(kList, rowOfKey(kList, 2, WKMELD_REJECTED_RELAY), 5), "Staffel vollständig");
  // Relay and event are read too, so a save that disturbed the other columns would show.
  EXPECT_EQ(q("SELECT bemerkung, staffel, wettkampf FROM rueckweisung WHERE id = 2"),
            (std::vector<std::string>{"Staffel vollständig|2|6"}));
  // A start row takes no remark of its own.
  selectKey(kList, 7, WKMELD_START_RELAY);
  EXPECT_FALSE(enabled("#BUT_WKMELDRUECK_BEMERKUNG"));
}

}  // namespace
