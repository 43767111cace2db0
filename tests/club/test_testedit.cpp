// Test values without the page: reading typed values by kind, storing (insert, then update of the
// same row), removing, and a participant with his values.
#include "club/testedit.h"
#include "verein_test.h"

namespace {

class TesteditTest : public VereinTest {
 protected:
  void SetUp() override {
    VereinTest::SetUp();
    clubs();  // Anna: athlete 0 (Meier, 2010); Ben: athlete 1
    ve({"INSERT INTO testtyp (id, name, anz, typ) VALUES (0, 'Sprint', 5, 0)",
        "INSERT INTO testsatz (id, testtyp, datum) VALUES (0, 0, 20250601)",
        "INSERT INTO testsatz (id, testtyp, datum) VALUES (1, 9, 20250601)"});
  }
};

TEST_F(TesteditTest, ParseByKind) {
  struct Case {
    const char* text;
    std::int64_t typ;
    int ok;
    std::int64_t value;
    const char* shown;
  } cases[] = {
      {"1:05,30", 0, 1, 6530, "1:05,30"},
      {"abc", 0, 0, 0, ""},
      {"1:05,3x", 0, 0, 0, ""},
      // A time cut off from its end is no time; typed separators say what the digits are.
      {"1:", 0, 0, 0, ""},
      {"12,", 0, 0, 0, ""},
      {"1:05,3", 0, 1, 6530, "1:05,30"},
      {"12", 1, 1, 12, "12"},
      {"0", 1, 1, 0, "0"},  // the limits of a count of lengths
      {"9999", 1, 1, 9999, "9999"},
      {"10000", 1, 0, 0, ""},
      {" -3 ", 1, 0, 0, ""},  // a count of lengths is never below 0
      {"12abc", 1, 0, 0, ""},
      {"abc", 1, 0, 0, ""},
      {"+", 1, 0, 0, ""},
  };
  for (const Case& c : cases) {
    std::int64_t value = 0;
    std::string shown;
    EXPECT_EQ(testeditParseValue(c.text, c.typ, value, shown), c.ok) << c.text;
    if (!c.ok) continue;
    EXPECT_EQ(value, c.value) << c.text;
    EXPECT_EQ(shown, c.shown) << c.text;
  }
  EXPECT_EQ(testeditValueText(6530, 0), "1:05,30");
  EXPECT_EQ(testeditValueText(42, 1), "42");
}

TEST_F(TesteditTest, StoreUpdateRemove) {
  std::int64_t anz = 0, typ = -1;
  ASSERT_EQ(testeditQueryType(0, anz, typ), 1);
  EXPECT_EQ(anz, 5);
  EXPECT_EQ(typ, 0);
  EXPECT_EQ(testeditQueryType(1, anz, typ), 0);  // its type is gone
  EXPECT_EQ(testeditQueryType(7, anz, typ), 0);

  ASSERT_EQ(testeditStoreValue(0, 0, 1, 6530), 1);
  ASSERT_EQ(testeditStoreValue(0, 0, 3, 7000), 1);
  ASSERT_EQ(testeditStoreValue(0, 0, 1, 6400), 1);
  EXPECT_EQ(q("SELECT testsatz, sportler, nr, wert FROM testeintrag ORDER BY nr"),
            (std::vector<std::string>{"0|0|1|6400", "0|0|3|7000"}));

  TESTEDIT_PARTICIPANT p;
  int found = 0;
  ASSERT_EQ(testeditQueryParticipant(0, 0, p, found), 1);
  EXPECT_EQ(found, 1);
  EXPECT_EQ(p.zName, "Meier");
  EXPECT_EQ(p.iGeburtstag, 20100505);
  EXPECT_EQ(p.Values, (std::map<std::int64_t, std::int64_t>{{1, 6400}, {3, 7000}}));
  ASSERT_EQ(testeditQueryParticipant(0, 1, p, found), 1);
  EXPECT_EQ(found, 1);
  EXPECT_TRUE(p.Values.empty());
  ASSERT_EQ(testeditQueryParticipant(0, 42, p, found), 1);
  EXPECT_EQ(found, 0);

  ASSERT_EQ(testeditRemoveValue(0, 0, 1), 1);
  ASSERT_EQ(testeditRemoveValue(0, 0, 2), 1);  // nothing there
  EXPECT_EQ(q("SELECT nr FROM testeintrag"), (std::vector<std::string>{"3"}));
  ASSERT_EQ(testeditRemoveParticipant(0, 0), 1);
  EXPECT_EQ(count(DB_CLUB, "testeintrag"), 0);
}

}  // namespace
