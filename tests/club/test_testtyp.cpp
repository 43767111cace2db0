// Test types without the page: inserting (bound names, no type without name or count), the list
// order and the cascade delete of sets and values.
#include <tuple>

#include "club/testtyp.h"
#include "verein_test.h"

namespace {

// Calls the data functions directly against the club database and reads the tables back as text,
// the fields of a row joined by "|". The first test follows types from the insert through the
// sorted list to the single read; the second builds two parallel chains of type, set and value and
// removes one. Ids start at 0, so 0 is a real row here and -1 stands for no row.
class TesttypTest : public VereinTest {};

TEST_F(TesttypTest, InsertNeedsNameAndCountAndBindsTheName) {
  EXPECT_EQ(testtypInsert("", 5, TESTTYP_ZEITEN), 0);
  EXPECT_EQ(testtypInsert("Sprint", 0, TESTTYP_ZEITEN), 0);
  EXPECT_EQ(count(DB_CLUB, "testtyp"), 0);
  // Taken after the refused inserts, so the growth checked below can come only from the inserts
  // that stored a row.
  const std::int64_t before = keyCount("db.ve.testtyp");
  ASSERT_EQ(testtypInsert("Sprint 'kurz'", 5, TESTTYP_ZEITEN), 1);
  ASSERT_EQ(testtypInsert("Ausdauer", 3, TESTTYP_BAHNEN), 1);
  ASSERT_EQ(testtypInsert("Ausdauer", 4, TESTTYP_BAHNEN), 1);  // a name may repeat
  EXPECT_GT(keyCount("db.ve.testtyp"), before);
  EXPECT_EQ(q("SELECT id, name, anz, typ FROM testtyp ORDER BY id"),
            (std::vector<std::string>{"0|Sprint 'kurz'|5|0", "1|Ausdauer|3|1", "2|Ausdauer|4|1"}));
  std::vector<TESTTYP_ROW> rows;
  ASSERT_EQ(testtypQuery(rows), 1);
  ASSERT_EQ(rows.size(), 3u);
  // The list is ordered by name, not by id: both "Ausdauer" rows come first and id 0 ends up last.
  EXPECT_EQ(rows[0].zName, "Ausdauer");
  EXPECT_EQ(rows[2].zName, "Sprint 'kurz'");
  EXPECT_EQ(testtypKindText(rows[2].iTyp), "Zeiten");
  EXPECT_EQ(testtypKindText(rows[0].iTyp), "Bahnen");
  TESTTYP_ROW one;
  EXPECT_EQ(testtypQueryOne(0, one), 1);
  EXPECT_EQ(one.iAnz, 5);
  EXPECT_EQ(testtypQueryOne(9, one), 0);
  // The count's limits: 1 and 100 values are taken, 101 are not.
  const std::tuple<const char*, std::int64_t, int> limits[] = {
      {"Einer", 1, 1}, {"Hundert", 100, 1}, {"Zu viele", 101, 0}};
  for (const auto& [name, anz, ok] : limits) EXPECT_EQ(testtypInsert(name, anz, TESTTYP_BAHNEN), ok) << anz;
  // Three rows from above plus the two accepted limits.
  EXPECT_EQ(count(DB_CLUB, "testtyp"), 5);
}

TEST_F(TesttypTest, DeleteTakesSetsAndValuesOfThatTypeOnly) {
  // A value carries only its set's id, not the type's, so the cascade has to find value 100
  // through set 0.
  ve({"INSERT INTO testtyp (id, name, anz, typ) VALUES (0, 'A', 2, 0)",
      "INSERT INTO testtyp (id, name, anz, typ) VALUES (1, 'B', 2, 0)",
      "INSERT INTO testsatz (id, testtyp, datum) VALUES (0, 0, 20250101)",
      "INSERT INTO testsatz (id, testtyp, datum) VALUES (1, 1, 20250101)",
      "INSERT INTO testeintrag (id, testsatz, sportler, nr, wert) VALUES (0, 0, 0, 1, 100)",
      "INSERT INTO testeintrag (id, testsatz, sportler, nr, wert) VALUES (1, 1, 0, 1, 200)"});
  ASSERT_EQ(testtypDeleteCascade(0), 1);
  EXPECT_EQ(q("SELECT id FROM testtyp"), (std::vector<std::string>{"1"}));
  EXPECT_EQ(q("SELECT id FROM testsatz"), (std::vector<std::string>{"1"}));
  EXPECT_EQ(q("SELECT wert FROM testeintrag"), (std::vector<std::string>{"200"}));
  // No row chosen (-1): nothing goes.
  ASSERT_EQ(testtypDeleteCascade(-1), 1);
  EXPECT_EQ(count(DB_CLUB, "testtyp"), 1);
}

}  // namespace
