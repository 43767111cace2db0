// Test documentation's data without the page: athletes once per test type with the filters, test sets
// by date with inclusive bounds, participants, and deleting a set with its values.
#include <algorithm>

#include "club/testausw.h"
#include "club/testdoku.h"
#include "verein_test.h"

namespace {

class TestdokuTest : public VereinTest {
 protected:
  void SetUp() override {
    VereinTest::SetUp();
    clubs();  // Anna: athlete 0, active; Ben: athlete 1, inactive
    ve({"INSERT INTO gruppe (id, name, jgvon, jgbis) VALUES (5, 'A', 0, 0)",
        "UPDATE sportler SET gruppe = 5 WHERE id = 0",
        "INSERT INTO testtyp (id, name, anz, typ) VALUES (0, 'Sprint', 2, 0)",
        "INSERT INTO testtyp (id, name, anz, typ) VALUES (1, 'Ausdauer', 2, 1)",
        "INSERT INTO testsatz (id, testtyp, datum) VALUES (0, 0, 20250101)",
        "INSERT INTO testsatz (id, testtyp, datum) VALUES (1, 0, 20250301)",
        "INSERT INTO testsatz (id, testtyp, datum) VALUES (2, 1, 20250201)",
        "INSERT INTO testsatz (id, testtyp, datum) VALUES (3, 0, 20250401)",
        // Anna in both types and twice in Sprint; Ben once in Sprint, and in set 3 without value 1.
        "INSERT INTO testeintrag (id, testsatz, sportler, nr, wert) VALUES (0, 0, 0, 1, 100)",
        "INSERT INTO testeintrag (id, testsatz, sportler, nr, wert) VALUES (1, 0, 0, 2, 100)",
        "INSERT INTO testeintrag (id, testsatz, sportler, nr, wert) VALUES (2, 1, 0, 1, 90)",
        "INSERT INTO testeintrag (id, testsatz, sportler, nr, wert) VALUES (3, 2, 0, 1, 12)",
        "INSERT INTO testeintrag (id, testsatz, sportler, nr, wert) VALUES (4, 0, 1, 1, 120)",
        "INSERT INTO testeintrag (id, testsatz, sportler, nr, wert) VALUES (5, 3, 1, 2, 130)"});
  }
  static std::vector<std::string> rowsOf(const std::vector<TESTDOKU_ATHLETE_ROW>& rs) {
    std::vector<std::string> out;
    for (const auto& r : rs) out.push_back(r.zName + "/" + r.zTest);
    // The order of one athlete's types is the query's.
    std::sort(out.begin(), out.end());
    return out;
  }
  static std::vector<std::int64_t> setsOf(const std::vector<TESTDOKU_SET_ROW>& rs) {
    std::vector<std::int64_t> out;
    for (const auto& r : rs) out.push_back(r.iId);
    return out;
  }
};

TEST_F(TestdokuTest, AthletesOncePerTypeWithFilters) {
  std::vector<TESTDOKU_ATHLETE_ROW> rs;
  ASSERT_EQ(testdokuQueryByAthlete(-1, -1, -1, rs), 1);
  // Inactive Ben is listed under "all"; Anna has a row per type.
  EXPECT_EQ(rowsOf(rs), (std::vector<std::string>{"Albers/Sprint", "Meier/Ausdauer", "Meier/Sprint"}));
  EXPECT_EQ(rs[0].zName, "Albers");
  EXPECT_EQ(rs[0].iEintrag, 4);
  EXPECT_EQ(rs[0].iGeburtstag, 20090303);
  ASSERT_EQ(testdokuQueryByAthlete(0, -1, -1, rs), 1);
  EXPECT_EQ(rs.size(), 2u);
  ASSERT_EQ(testdokuQueryByAthlete(-1, 1, -1, rs), 1);
  EXPECT_EQ(rowsOf(rs), (std::vector<std::string>{"Meier/Ausdauer"}));
  ASSERT_EQ(testdokuQueryByAthlete(-1, -1, 5, rs), 1);
  EXPECT_EQ(rowsOf(rs), (std::vector<std::string>{"Meier/Ausdauer", "Meier/Sprint"}));
  // The entry of a row leads to its athlete, type and set.
  std::int64_t athlete = -1, type = -1, set = -1;
  int found = 0;
  ASSERT_EQ(testauswQueryEntry(3, athlete, type, set, found), 1);
  EXPECT_EQ(found, 1);
  EXPECT_EQ(athlete, 0);
  EXPECT_EQ(type, 1);
  EXPECT_EQ(set, 2);
  ASSERT_EQ(testauswQueryEntry(99, athlete, type, set, found), 1);
  EXPECT_EQ(found, 0);
}

TEST_F(TestdokuTest, SetsByDateAndDeleting) {
  std::vector<TESTDOKU_SET_ROW> rs;
  ASSERT_EQ(testdokuQueryByDate(-1, 0, 0, rs), 1);
  EXPECT_EQ(setsOf(rs), (std::vector<std::int64_t>{0, 2, 1, 3}));
  ASSERT_EQ(testdokuQueryByDate(0, 0, 0, rs), 1);
  EXPECT_EQ(setsOf(rs), (std::vector<std::int64_t>{0, 1, 3}));
  // Both bounds inclusive.
  ASSERT_EQ(testdokuQueryByDate(-1, 20250201, 20250301, rs), 1);
  EXPECT_EQ(setsOf(rs), (std::vector<std::int64_t>{2, 1}));
  EXPECT_EQ(rs[0].zTest, "Ausdauer");
  EXPECT_EQ(rs[0].iDatum, 20250201);

  std::vector<std::int64_t> participants;
  ASSERT_EQ(testdokuQueryParticipants(0, participants), 1);
  EXPECT_EQ(participants.size(), 2u);
  std::int64_t type = -1;
  int found = 0;
  ASSERT_EQ(testdokuQuerySetType(2, type, found), 1);
  EXPECT_EQ(found, 1);
  EXPECT_EQ(type, 1);

  const std::int64_t before = keyCount("db.ve.testsatz");
  ASSERT_EQ(testdokuDeleteSet(0), 1);
  EXPECT_GT(keyCount("db.ve.testsatz"), before);
  EXPECT_EQ(q("SELECT COUNT(*) FROM testeintrag WHERE testsatz = 0"), (std::vector<std::string>{"0"}));
  EXPECT_EQ(q("SELECT COUNT(*) FROM testsatz"), (std::vector<std::string>{"3"}));
  EXPECT_EQ(q("SELECT COUNT(*) FROM testtyp"), (std::vector<std::string>{"2"}));
}

}  // namespace
