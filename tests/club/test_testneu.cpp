// New test sets and the blank form's data without the page: the athletes to choose, a new set,
// last and best earlier tests by kind, the two sorts and the number of empty grid rows.
#include "club/testneu.h"
#include "verein_test.h"

namespace {

class TestneuTest : public VereinTest {
 protected:
  void SetUp() override {
    VereinTest::SetUp();
    clubs();  // Anna: athlete 0, active, no group; Ben: athlete 1, inactive
    ve({"INSERT INTO gruppe (id, name, jgvon, jgbis) VALUES (5, 'A', 0, 0)",
        "INSERT INTO adresse (id, name, vorname, geburtstag, geschlecht) VALUES (9, 'Berg', 'Dora', 20090000, 0)",
        "INSERT INTO sportler (id, adresse, gruppe, attest, jahreslizenz, hs, ns, aktiv) "
        "VALUES (2, 9, 5, -1, -1, 0, 0, 1)",
        "INSERT INTO testtyp (id, name, anz, typ) VALUES (0, 'Sprint', 2, 0)",
        "INSERT INTO testtyp (id, name, anz, typ) VALUES (1, 'Bahnen', 2, 1)"});
  }
  static void set(int id, int type, int date) {
    ve({"INSERT INTO testsatz (id, testtyp, datum) VALUES (" + std::to_string(id) + ", " + std::to_string(type) +
        ", " + std::to_string(date) + ")"});
  }
  static void value(int set, int athlete, int nr, int wert) {
    static int next = 100;
    ve({"INSERT INTO testeintrag (id, testsatz, sportler, nr, wert) VALUES (" + std::to_string(next++) + ", " +
        std::to_string(set) + ", " + std::to_string(athlete) + ", " + std::to_string(nr) + ", " +
        std::to_string(wert) + ")"});
  }
  static std::vector<TESTNEU_VORDRUCK_SPORTLER> records(std::initializer_list<int> athletes) {
    std::vector<TESTNEU_VORDRUCK_SPORTLER> out;
    for (int a : athletes) {
      TESTNEU_VORDRUCK_SPORTLER r;
      r.iSportler = a;
      r.zName = "S" + std::to_string(a);
      out.push_back(r);
    }
    return out;
  }
  static std::vector<std::string> names(const std::vector<TESTNEU_VORDRUCK_SPORTLER>& rs) {
    std::vector<std::string> out;
    for (const auto& r : rs) out.push_back(r.zName);
    return out;
  }
};

TEST_F(TestneuTest, AthletesAndNewSet) {
  std::vector<TESTNEU_ATHLETE> all;
  ASSERT_EQ(testneuQueryAthletes(-1, all), 1);
  ASSERT_EQ(all.size(), 2u);  // Dora of group A and Anna without group; Ben is inactive
  EXPECT_EQ(all[0].zName, "Berg");
  EXPECT_EQ(all[1].zName, "Meier");
  ASSERT_EQ(testneuQueryAthletes(5, all), 1);
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0].iId, 2);
  ASSERT_EQ(testneuQueryAthletes(7, all), 1);
  EXPECT_TRUE(all.empty());

  set(0, 0, 20250101);
  const std::int64_t before = keyCount("db.ve.testsatz");
  EXPECT_EQ(testneuCreateSet(1, 20250615), 1);
  EXPECT_GT(keyCount("db.ve.testsatz"), before);
  EXPECT_EQ(q("SELECT id, testtyp, datum FROM testsatz ORDER BY id"),
            (std::vector<std::string>{"0|0|20250101", "1|1|20250615"}));
}

TEST_F(TestneuTest, EarlierTestsOfTimes) {
  set(0, 0, 20250101);  // Anna 60+61 = 121 (best), Dora 70+70
  set(1, 0, 20250301);  // Anna 65+65 = 130 (last)
  set(2, 0, 20250301);  // same date: Dora 30 + set 3 below
  set(3, 0, 20250301);
  set(4, 0, 20250615);  // on the form date: ignored
  set(5, 1, 20250201);  // another type: ignored
  value(0, 0, 1, 60);
  value(0, 0, 2, 61);
  value(1, 0, 1, 65);
  value(1, 0, 2, 65);
  value(0, 2, 1, 70);
  value(0, 2, 2, 70);
  value(2, 2, 1, 30);
  value(3, 2, 1, 31);
  value(4, 0, 1, 1);
  value(5, 0, 1, 1);
  auto rs = records({0, 1, 2});
  ASSERT_EQ(testneuEarlierTests(0, 20250615, 2, 0, rs), 1);
  EXPECT_EQ(rs[0].iLetztDatum, 20250301);
  EXPECT_EQ(rs[0].iLetztSumme, 130);
  EXPECT_EQ(rs[0].iLetztSchnitt, 65);
  EXPECT_EQ(rs[0].iBestDatum, 20250101);
  EXPECT_EQ(rs[0].iBestSumme, 121);
  EXPECT_EQ(rs[0].iBestSchnitt, 60);
  // Ben has no earlier test: the sentinel for times.
  EXPECT_EQ(rs[1].iLetztDatum, 0);
  EXPECT_EQ(rs[1].iLetztSumme, TESTNEU_NO_TEST);
  EXPECT_EQ(rs[1].iBestDatum, 0);
  // Dora: two sets on one date count as one test of 61, which is also her best.
  EXPECT_EQ(rs[2].iLetztSumme, 61);
  EXPECT_EQ(rs[2].iBestDatum, 20250301);
  testneuSortRecords(0, rs);
  EXPECT_EQ(names(rs), (std::vector<std::string>{"S2", "S0", "S1"}));
  EXPECT_EQ(testneuValueText(6530, 0), "1:05,30");
}

TEST_F(TestneuTest, EarlierTestsOfLengthsAndTies) {
  set(0, 1, 20250101);
  set(1, 1, 20250201);
  set(2, 1, 20250301);
  value(0, 0, 1, 40);  // Anna: 40, 50, 50 — the tie of the best goes to the latest date
  value(1, 0, 1, 50);
  value(2, 0, 1, 50);
  value(0, 2, 1, 90);  // Dora: last 90
  auto rs = records({1, 0, 2});
  ASSERT_EQ(testneuEarlierTests(1, 20250615, 2, 1, rs), 1);
  EXPECT_EQ(rs[0].iLetztSumme, 0);  // no sentinel for lengths
  EXPECT_EQ(rs[1].iBestSumme, 50);
  EXPECT_EQ(rs[1].iBestDatum, 20250301);
  EXPECT_EQ(rs[1].iBestSchnitt, 25);
  testneuSortRecords(1, rs);
  EXPECT_EQ(names(rs), (std::vector<std::string>{"S2", "S0", "S1"}));
  EXPECT_EQ(testneuValueText(90, 1), "90");
}

TEST_F(TestneuTest, GridRows) {
  struct Case {
    std::int64_t n, m, rows;
  } cases[] = {{0, 0, 0}, {0, 1, 1}, {1, 1, 2}, {2, 4, 5}, {3, 3, 5}, {2, 2, 4}, {0, 3, 2}};
  // 2 + 3/1.5 = 4 -> 5; 3 + 2/1.5 = 4.33 -> 5; 2 + 1/1.5 = 2.67 -> 4; 0 + 2/1.5 = 1.33 -> 2
  for (const Case& c : cases) EXPECT_EQ(testneuGridRows(c.n, c.m), c.rows) << c.n << "/" << c.m;
}

}  // namespace
