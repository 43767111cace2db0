// Training groups without the page: moves between groups by source, saving, the birth-year range,
// deleting with the cascade, and the coach assignments with their order and period texts.
#include "club/vegruppe.h"
#include "verein_test.h"

namespace {

// Checks the training-group functions directly against the club database, with no page involved.
// Each test starts from the rows written in SetUp, calls a vegruppe function and then reads the
// tables back as text, columns joined by "|". Athletes point at their group through
// sportler.gruppe, where -1 means none, while weekdays and coach assignments sit in tables of
// their own keyed by the group. The expected ids and results therefore depend on the seeded rows:
// groups 5 and 6, of which only 5 has a weekday row.
class VegruppeTest : public VereinTest {
 protected:
  void SetUp() override {
    VereinTest::SetUp();
    clubs();  // Anna: athlete 0, active; Ben: athlete 1, inactive; Carl: coach 0
    // Ids 0 to 4 stay free for the test that creates a group. Group 5 trains on Monday and
    // Thursday; group 6 gets no weekday row, so the query for a missing row can be tested.
    ve({"INSERT INTO gruppe (id, name, jgvon, jgbis) VALUES (5, 'A', 0, 0)",
        "INSERT INTO gruppe (id, name, jgvon, jgbis) VALUES (6, 'B', 0, 0)",
        "INSERT INTO gruppentage (id, gruppe, mo, di, mi, do, fr, sa, so) VALUES (0, 5, 1, 0, 0, 1, 0, 0, 0)"});
  }
  // Group and active flag come back as one string, so a single comparison covers both: "5|1" is an
  // active athlete in group 5.
  static std::string athlete(int id) {
    return value(DB_CLUB, "SELECT gruppe || '|' || aktiv FROM sportler WHERE id = " + std::to_string(id));
  }
};

TEST_F(VegruppeTest, MovesFollowTheSource) {
  struct Case {
    const char* what;
    int mode;
    std::int64_t source;
    int athleteId;
    const char* before;  // gruppe|aktiv before the move
    const char* after;
  } cases[] = {
      {"add from all active", VEGRUPPE_ADD, VEGRUPPE_ALLE_AKTIVEN, 0, "-1|1", "5|1"},
      {"add from inactive makes active", VEGRUPPE_ADD, VEGRUPPE_INAKTIVE, 1, "-1|0", "5|1"},
      {"add from another group moves", VEGRUPPE_ADD, 6, 0, "6|1", "5|1"},
      {"remove while all active: no group", VEGRUPPE_REMOVE, VEGRUPPE_ALLE_AKTIVEN, 0, "5|1", "-1|1"},
      {"remove while inactive: no group, inactive", VEGRUPPE_REMOVE, VEGRUPPE_INAKTIVE, 0, "5|1", "-1|0"},
      {"remove while a group: into that group", VEGRUPPE_REMOVE, 6, 0, "5|1", "6|1"},
  };
  // The cases share one database, so each first writes its own starting state. "-1|0" splits at
  // index 2 into gruppe = -1 and aktiv = 0.
  for (const Case& c : cases) {
    const std::string id = std::to_string(c.athleteId);
    const std::string before = c.before;
    const std::size_t bar = before.find('|');
    ve({"UPDATE sportler SET gruppe = " + before.substr(0, bar) + ", aktiv = " + before.substr(bar + 1) +
        " WHERE id = " + id});
    // Group 5 is always the group being edited. The source only matters when removing: it decides
    // where the athlete goes and whether the active flag is cleared.
    EXPECT_EQ(vegruppeMove(c.mode, 5, c.source, {c.athleteId}), 1) << c.what;
    EXPECT_EQ(athlete(c.athleteId), c.after) << c.what;
  }
}

TEST_F(VegruppeTest, AMoveWithoutAthletesRunsNothing) {
  const auto statements = traced([] {
    EXPECT_EQ(vegruppeMove(VEGRUPPE_ADD, 5, VEGRUPPE_ALLE_AKTIVEN, {}), 0);
    EXPECT_EQ(vegruppeMove(VEGRUPPE_REMOVE, 5, VEGRUPPE_INAKTIVE, {}), 0);
  });
  // The message after << is evaluated only when the check fails, so front() is never called on an
  // empty list.
  EXPECT_TRUE(statements.empty()) << statements.front();
  EXPECT_EQ(athlete(0), "-1|1");
}

TEST_F(VegruppeTest, SavingCreatesTheWeekdayRowAndUpdatesIt) {
  // An id of -1 asks for a new group. Ids 5 and 6 are taken, so 0 is handed out.
  const std::int64_t id = vegruppeSave(-1, "  Neue ", 2010, 2012, {1, 1, 1, 1, 1, 1, 1});
  ASSERT_GE(id, 0);
  EXPECT_EQ(id, 0);  // the smallest free id
  // The name as typed; a new group has no training days whatever the list shows.
  EXPECT_EQ(q("SELECT name, jgvon, jgbis FROM gruppe WHERE id = 0"), (std::vector<std::string>{"  Neue |2010|2012"}));
  EXPECT_EQ(q("SELECT mo, di, mi, do, fr, sa, so FROM gruppentage WHERE gruppe = 0"),
            (std::vector<std::string>{"0|0|0|0|0|0|0"}));

  // With an existing id the same call updates, and this time the weekday list is stored.
  EXPECT_EQ(vegruppeSave(0, "Neu", 0, 0, {0, 1, 0, 0, 0, 1, 1}), 0);
  EXPECT_EQ(q("SELECT name, jgvon, jgbis FROM gruppe WHERE id = 0"), (std::vector<std::string>{"Neu|0|0"}));
  EXPECT_EQ(q("SELECT mo, di, mi, do, fr, sa, so FROM gruppentage WHERE gruppe = 0"),
            (std::vector<std::string>{"0|1|0|0|0|1|1"}));
  VEGRUPPE_DAYS days{};
  int found = 0;
  ASSERT_EQ(vegruppeQueryDays(5, days, found), 1);
  EXPECT_EQ(found, 1);
  EXPECT_EQ(days, (VEGRUPPE_DAYS{1, 0, 0, 1, 0, 0, 0}));
  // A group without a weekday row is not an error: the query still returns 1, and only found tells
  // the two situations apart.
  ASSERT_EQ(vegruppeQueryDays(6, days, found), 1);
  EXPECT_EQ(found, 0);
}

TEST_F(VegruppeTest, BirthYearRangeFromTheMembers) {
  ASSERT_EQ(vegruppeCalcJahrgang(5), 1);  // no members
  EXPECT_EQ(q("SELECT jgvon, jgbis FROM gruppe WHERE id = 5"), (std::vector<std::string>{"0|0"}));
  // There is no WHERE, so inactive Ben joins as well and his 2009 becomes the lower bound:
  // inactive members count.
  ve({"UPDATE sportler SET gruppe = 5"});  // Anna 2010, Ben 2009
  ASSERT_EQ(vegruppeCalcJahrgang(5), 1);
  EXPECT_EQ(q("SELECT jgvon, jgbis FROM gruppe WHERE id = 5"), (std::vector<std::string>{"2009|2010"}));
  // Address 3 is Ben's. A birthday of 0 is not skipped but counts as year 0, so the range turns
  // from 2009|2010 into 0|2010.
  ve({"UPDATE adresse SET geburtstag = 0 WHERE id = 3"});
  ASSERT_EQ(vegruppeCalcJahrgang(5), 1);
  EXPECT_EQ(q("SELECT jgvon, jgbis FROM gruppe WHERE id = 5"), (std::vector<std::string>{"0|2010"}));
}

TEST_F(VegruppeTest, DeletingKeepsTheAthletesWithoutGroup) {
  ve({"UPDATE sportler SET gruppe = 5",
      "INSERT INTO trainerfuergruppe (id, gruppe, trainer, von, bis) VALUES (0, 5, 0, 20240101, 0)",
      "INSERT INTO trainerfuergruppe (id, gruppe, trainer, von, bis) VALUES (1, 6, 0, 20240101, 0)"});
  ASSERT_EQ(vegruppeDelete(5), 1);
  EXPECT_EQ(q("SELECT id, gruppe FROM sportler ORDER BY id"), (std::vector<std::string>{"0|-1", "1|-1"}));
  EXPECT_EQ(count(DB_CLUB, "gruppe", "id = 5"), 0);
  // Counted without a condition, because the only seeded weekday row belonged to group 5.
  EXPECT_EQ(count(DB_CLUB, "gruppentage"), 0);
  EXPECT_EQ(q("SELECT id FROM trainerfuergruppe"), (std::vector<std::string>{"1"}));
}

TEST_F(VegruppeTest, CoachAssignmentsOpenFirstAndEndlessLast) {
  ve({"INSERT INTO adresse (id, name, vorname, geburtstag, geschlecht) VALUES (9, 'Berg', 'Dora', 19900101, 0)",
      "INSERT INTO trainer (id, adresse, gehalt, verein, lizenz, aktiv) VALUES (1, 9, 0, 0, -1, 0)"});
  // Two forms of "no end" are stored: 99991231 here and 0 two calls later. Both read "seit ...",
  // but they sort to opposite ends of the list.
  ASSERT_EQ(vegruppeSaveAssignment(-1, 5, 0, 20240301, 99991231), 1);
  ASSERT_EQ(vegruppeSaveAssignment(-1, 5, 1, 20230101, 20231231), 1);
  ASSERT_EQ(vegruppeSaveAssignment(-1, 5, 0, 20240115, 0), 1);
  // Belongs to group 6 and must not appear in the list for group 5.
  ASSERT_EQ(vegruppeSaveAssignment(-1, 6, 0, 20240115, 0), 1);
  std::vector<VEGRUPPE_COACH> coaches;
  ASSERT_EQ(vegruppeQueryCoaches(5, coaches), 1);
  ASSERT_EQ(coaches.size(), 3u);  // the inactive coach is listed too
  std::vector<std::string> texts;
  for (const VEGRUPPE_COACH& c : coaches) texts.push_back(c.zVorname + " " + vegruppePeriodText(c.iVon, c.iBis));
  // The order follows the end date: 0, then 20231231, then 99991231, which is the reverse of the
  // order they were saved in.
  EXPECT_EQ(texts, (std::vector<std::string>{"Carl seit 15.01.2024", "Dora 01.01.2023 - 31.12.2023",
                                             "Carl seit 01.03.2024"}));

  // Only the active coaches are offered.
  std::vector<VEGRUPPE_COACH> offered;
  ASSERT_EQ(vegruppeQueryTrainer(offered), 1);
  ASSERT_EQ(offered.size(), 1u);
  EXPECT_EQ(offered[0].zName, "Zander");

  // An update replaces coach and period; the group stays.
  ASSERT_EQ(vegruppeSaveAssignment(coaches[1].iId, 6, 0, 20220101, 0), 1);
  VEGRUPPE_ASSIGNMENT a;
  ASSERT_EQ(vegruppeQueryAssignment(coaches[1].iId, a), 1);
  EXPECT_EQ(a.iTrainer, 0);
  EXPECT_EQ(a.iVon, 20220101);
  EXPECT_EQ(a.iBis, 0);
  // The update above passed group 6, yet the row still belongs to group 5.
  EXPECT_EQ(value(DB_CLUB, "SELECT gruppe FROM trainerfuergruppe WHERE id = " + std::to_string(coaches[1].iId)), "5");

  // Both of these ids are Carl's original assignments; the one left in group 5 is the row updated
  // above.
  ASSERT_EQ(vegruppeDeleteAssignments({coaches[0].iId, coaches[2].iId}), 1);
  EXPECT_EQ(count(DB_CLUB, "trainerfuergruppe", "gruppe = 5"), 1);
}

}  // namespace
