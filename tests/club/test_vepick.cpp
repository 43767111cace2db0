// Rows of the club pickers: clubs with the home club, the choice without one, and the meets.
#include "club/vepick.h"
#include "verein_test.h"

namespace {

// Tests that read stored rows use this fixture; the choice test further down works on plain
// vectors and needs no database.
class VepickTest : public VereinTest {};

TEST_F(VepickTest, ClubsByNameThenIdWithTheHomeMark) {
  clubs();
  // Club 7 takes its name from address 9. That name equals the one of club 0, so the id alone
  // decides between them: 0 before 7.
  ve({"INSERT INTO adresse (id, name, vorname, geburtstag, geschlecht) VALUES (9, 'SV Nord', '', 0, 0)",
      "INSERT INTO verein (id, adresse, lsv, vid, home, kontakt) VALUES (7, 9, 0, 0, 0, -1)"});
  std::vector<VEPICK_CLUB> rows;
  ASSERT_EQ(vepickQueryClubs(rows), 1);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].iId, 0);
  EXPECT_EQ(rows[0].iHome, 1);
  EXPECT_EQ(rows[1].iId, 7);  // same name: by id
  EXPECT_EQ(rows[2].zName, "TSV Süd");
}

TEST_F(VepickTest, AFailingClubQueryGivesZeroAndNoRows) {
  clubs();
  ve({"DROP TABLE verein"});
  // One element is put in beforehand, so an empty vector afterwards shows that the failing query
  // cleared it.
  std::vector<VEPICK_CLUB> rows{VEPICK_CLUB{}};
  EXPECT_EQ(vepickQueryClubs(rows), 0);
  EXPECT_TRUE(rows.empty());
}

TEST(VepickChoice, HomeClubOrThePagesChoiceWithoutOne) {
  const std::vector<VEPICK_CLUB> home = {{4, "A", 0}, {5, "B", 1}, {6, "C", 0}};
  const std::vector<VEPICK_CLUB> none = {{4, "A", 0}, {5, "B", 0}};
  const std::vector<VEPICK_CLUB> two = {{4, "A", 1}, {5, "B", 0}, {6, "C", 1}};
  struct Case {
    const std::vector<VEPICK_CLUB>* rows;
    int firsts;
    bool home;
    // A marked club yields its index plus firsts: "B" at index 1 gives 1 with no leading item and
    // 2 with one. Without a marked club, or when home is false, withoutHome comes back as it is,
    // with no offset added.
    int withoutHome, want;
  } cases[] = {
      {&home, 0, true, -1, 1},  {&home, 1, true, -1, 2},  // behind "< alle Vereine >"
      {&home, 1, false, 0, 0},                            // the home club not wanted
      {&none, 1, true, 0, 0},   {&none, 1, true, -1, -1}, {&none, 0, true, -1, -1},
      {&two, 0, true, -1, 2},                             // the last marked one, as the lists did
      {nullptr, 1, true, 0, 0},
  };
  const std::vector<VEPICK_CLUB> empty;
  // A null rows pointer stands for the empty list, which gives withoutHome like a list without a
  // mark.
  for (const Case& c : cases)
    EXPECT_EQ(vepickClubChoice(c.rows ? *c.rows : empty, c.firsts, c.home, c.withoutHome), c.want)
        << c.firsts << " " << c.home << " " << c.withoutHome;
}

TEST_F(VepickTest, MeetsLatestFirstWithDateAndName) {
  ve({"INSERT INTO veranstaltung (id, name, ortname, datumvon, datumbis, status, bahnlaenge) VALUES "
      "(1, 'Frühjahr', 'Kiel', 20250301, 20250302, 0, 25), (2, 'Sommer', 'Kiel', 20250701, 20250701, 0, 50), "
      "(3, 'Offen', 'Kiel', 0, 0, 0, 25), (4, 'Frühjahr B', 'Kiel', 20250301, 20250301, 0, 25)"});
  std::vector<VEPICK_MEET> rows;
  ASSERT_EQ(vepickQueryMeets(rows), 1);
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0].iId, 2);
  EXPECT_EQ(rows[0].iBahnlaenge, 50);
  EXPECT_EQ(rows[1].iId, 1);  // same day: by id
  EXPECT_EQ(rows[2].iId, 4);
  EXPECT_EQ(rows[3].iId, 3);  // without a date last
  EXPECT_EQ(vepickMeetText(rows[0]), "01.07.2025 - Sommer");
  // Date 0 yields an empty date text, but the separator stays.
  EXPECT_EQ(vepickMeetText(rows[3]), " - Offen");
}

}  // namespace
