// Test evaluation without the page: chart points and axes, statistics with their references, the
// value panel's texts, and the cells of the two documents.
#include <algorithm>
#include <cmath>

#include "club/testausw.h"
#include "print/VecVi.h"
#include "verein_test.h"

namespace {

class TestauswTest : public VereinTest {
 protected:
  void SetUp() override {
    VereinTest::SetUp();
    clubs();  // Anna: athlete 0 (address 2, 2010); Ben: athlete 1 (address 3, 2009)
    ve({"INSERT INTO testtyp (id, name, anz, typ) VALUES (0, 'Sprint', 3, 0)",
        "INSERT INTO testtyp (id, name, anz, typ) VALUES (1, 'Bahnen', 10, 1)",
        "INSERT INTO testtyp (id, name, anz, typ) VALUES (2, 'Lang', 25, 0)"});
  }
  static void set(int id, int type, int date) {
    ve({"INSERT INTO testsatz (id, testtyp, datum) VALUES (" + std::to_string(id) + ", " + std::to_string(type) +
        ", " + std::to_string(date) + ")"});
  }
  void value(int set, int athlete, int nr, int wert) {
    ve({"INSERT INTO testeintrag (id, testsatz, sportler, nr, wert) VALUES (" + std::to_string(next++) + ", " +
        std::to_string(set) + ", " + std::to_string(athlete) + ", " + std::to_string(nr) + ", " +
        std::to_string(wert) + ")"});
  }
  void values(int set, int athlete, std::initializer_list<int> ws) {
    int nr = 1;
    for (int w : ws) value(set, athlete, nr++, w);
  }
  static void athlete(int id, int address, const std::string& name, const std::string& vorname) {
    ve({"INSERT INTO adresse (id, name, vorname, geburtstag, geschlecht) VALUES (" + std::to_string(address) + ", '" +
            name + "', '" + vorname + "', 20110101, 0)",
        "INSERT INTO sportler (id, adresse, gruppe, attest, jahreslizenz, hs, ns, aktiv) VALUES (" +
            std::to_string(id) + ", " + std::to_string(address) + ", -1, -1, -1, 0, 0, 1)"});
  }
  // The text cells of the body of a section in order, with their sizes and colours.
  static std::vector<const VECVI_ELEMENT*> cells(const VECVI_SECTION& s) {
    std::vector<const VECVI_ELEMENT*> out;
    for (const VECVI_AREA& b : s.Blocks)
      for (const VECVI_ELEMENT& e : b.Elements)
        if (e.iType == VECVI_TEXT_CELL) out.push_back(&e);
    return out;
  }
  static std::vector<std::string> texts(const VECVI_AREA& area) {
    std::vector<std::string> out;
    for (const VECVI_ELEMENT& e : area.Elements)
      if (e.iType == VECVI_TEXT_CELL) out.push_back(e.zTextRaw);
    return out;
  }
  int next = 100;
};

TEST(TestauswPoints, DateAndValueArithmetic) {
  // 5 February 2024: one month and four days of 1/372 year into 2024.
  EXPECT_EQ(testauswDateX(20240205), static_cast<float>(2024.0 + 1.0 / 12 + 4.0 / 372));
  EXPECT_EQ(testauswDateX(20240101), 2024.0f);
  const TEST_CHART_POINT p = testauswChartPoint(20240205, {6500, 6600});
  EXPECT_EQ(p.iDatum, 20240205);
  EXPECT_FLOAT_EQ(p.fY, 6550);
  EXPECT_FLOAT_EQ(p.fMinus, -50);
  EXPECT_FLOAT_EQ(p.fPlus, 50);
  // Equal values: a bar of zero height.
  const TEST_CHART_POINT flat = testauswChartPoint(20240301, {30, 30, 30});
  EXPECT_FLOAT_EQ(flat.fY, 30);
  EXPECT_FLOAT_EQ(flat.fMinus, 0);
  EXPECT_FLOAT_EQ(flat.fPlus, 0);
  EXPECT_FLOAT_EQ(testauswChartPoint(20240301, {}).fY, 0);
}

TEST(TestauswPoints, FrameOfTimesAndOfAnEmptySeries) {
  rt::dateSetToday(20250615);
  std::vector<TEST_CHART_POINT> main = {testauswChartPoint(20240205, {6500, 6600})}, none;
  const TESTAUSW_CHART_FRAME f = testauswChartFrame(true, main, none, 600, 400);
  // Drawn at 65.5 seconds, the bar from 65 to 66.
  EXPECT_FLOAT_EQ(main[0].fY, 65.5f);
  EXPECT_FLOAT_EQ(main[0].fMinus, -0.5f);
  EXPECT_EQ(f.iFlags, 16);
  EXPECT_NEAR(f.dXMin, 2023.9, 1e-9);
  EXPECT_NEAR(f.dXMax, 2025.1, 1e-9);
  EXPECT_NEAR(f.dYMin, 64.5, 1e-5);
  EXPECT_NEAR(f.dYMax, 66.5, 1e-5);
  EXPECT_EQ(f.dX0, 70);
  EXPECT_EQ(f.dY0, 370);
  EXPECT_EQ(f.dWidth, 520);
  EXPECT_EQ(f.dHeight, -360);
  // Lengths stay as they are; without any point the axes span the current year around 0.
  std::vector<TEST_CHART_POINT> lengths = {testauswChartPoint(20240205, {12, 14})};
  EXPECT_EQ(testauswChartFrame(false, lengths, none, 600, 400).iFlags, 0);
  EXPECT_FLOAT_EQ(lengths[0].fY, 13);
  std::vector<TEST_CHART_POINT> empty;
  const TESTAUSW_CHART_FRAME e = testauswChartFrame(true, empty, none, 600, 400);
  EXPECT_NEAR(e.dXMin, 2024.9, 1e-9);  // today is 15 June 2025
  EXPECT_NEAR(e.dXMax, 2026.1, 1e-9);
  EXPECT_NEAR(e.dYMin, -0.5, 1e-9);
  EXPECT_NEAR(e.dYMax, 0.5, 1e-9);
  rt::dateSetToday(0);
}

TEST_F(TestauswTest, PointsOnlyForTestsWithValueOne) {
  set(0, 0, 20240205);
  set(1, 0, 20240301);  // Anna's values here start at 2: no point of its own
  set(2, 0, 20240401);
  set(3, 1, 20240401);  // another type
  values(0, 0, {6500, 6600});
  value(1, 0, 2, 7000);
  values(2, 0, {6000});
  values(3, 0, {5});
  std::int64_t count = -1;
  std::vector<TEST_CHART_POINT> points;
  ASSERT_EQ(testauswChartPoints(0, 0, -1, -1, count, points), 1);
  ASSERT_EQ(count, 2);
  EXPECT_EQ(points[0].iDatum, 20240205);
  EXPECT_FLOAT_EQ(points[0].fY, 6550);
  EXPECT_EQ(points[1].iDatum, 20240401);
  // Bounds are inclusive.
  ASSERT_EQ(testauswChartPoints(0, 0, 20240206, 20240401, count, points), 1);
  ASSERT_EQ(count, 1);
  EXPECT_EQ(points[0].iDatum, 20240401);
  ASSERT_EQ(testauswChartPoints(0, 0, 20240205, 20240205, count, points), 1);
  EXPECT_EQ(count, 1);
  // Two sets on one date: two points, each of the values of both.
  set(4, 0, 20240205);
  values(4, 0, {6700});
  ASSERT_EQ(testauswChartPoints(0, 0, -1, -1, count, points), 1);
  ASSERT_EQ(count, 3);
  EXPECT_FLOAT_EQ(points[0].fY, 6600);
  EXPECT_FLOAT_EQ(points[1].fY, 6600);
  EXPECT_FLOAT_EQ(points[1].fPlus, 100);
}

TEST(TestauswStats, MinKeepsAZeroAndColoursFollow) {
  TESTAUSW_ATHLETE a;
  for (int w : {0, 5, 3}) testauswAddValue(a, static_cast<int>(a.mWerte.size()) + 1, w);
  testauswFinishStats(a, 3);
  EXPECT_FLOAT_EQ(a.stat("Min"), 0);
  EXPECT_FLOAT_EQ(a.stat("Max"), 5);
  EXPECT_FLOAT_EQ(a.stat("Dif"), 5);
  EXPECT_FLOAT_EQ(a.stat("Sum"), 8);
  EXPECT_EQ(testauswValueColor(a, 0, 0), TESTAUSW_GREEN);
  EXPECT_EQ(testauswValueColor(a, 5, 0), TESTAUSW_RED);
  EXPECT_EQ(testauswValueColor(a, 3, 0), TESTAUSW_BLACK);
  EXPECT_EQ(testauswValueColor(a, 0, 1), TESTAUSW_RED);
  EXPECT_EQ(testauswValueColor(a, 5, 1), TESTAUSW_GREEN);
  // Equal values: the "Min" rule.
  TESTAUSW_ATHLETE same;
  for (int nr = 1; nr <= 3; ++nr) testauswAddValue(same, nr, 30);
  testauswFinishStats(same, 10);
  EXPECT_EQ(testauswValueColor(same, 30, 0), TESTAUSW_GREEN);
  EXPECT_EQ(testauswValueColor(same, 30, 1), TESTAUSW_RED);
  EXPECT_FLOAT_EQ(same.stat("Dif"), 0);
  EXPECT_FLOAT_EQ(same.stat("Avg"), 9);  // divided by the type's count
}

TEST(TestauswStats, DisplayAndChangeColours) {
  struct Case {
    float v;
    std::int64_t typ;
    const char* text;
  } cases[] = {{10.5f, 1, "10"},       {11.5f, 1, "12"}, {-3, 1, "-3"},       {150, 0, "0:01,50"},
               {-150, 0, "-0:01,50"}, {0, 0, "0:00,00"}, {6549.5f, 0, "1:05,50"}, {80, 1, "80"}};
  for (const Case& c : cases) EXPECT_EQ(testauswDisplay(c.v, c.typ), c.text) << c.v;
  // Times (0) improve downwards, lengths and counts (1) upwards; no change is black for both.
  struct Change {
    float change;
    std::int64_t typ, colour;
  } changes[] = {{150, 0, TESTAUSW_RED}, {-150, 0, TESTAUSW_GREEN}, {0, 0, TESTAUSW_BLACK},
                 {3, 1, TESTAUSW_GREEN},  {-3, 1, TESTAUSW_RED},     {0, 1, TESTAUSW_BLACK}};
  for (const Change& c : changes) EXPECT_EQ(testauswDiffColor(c.change, c.typ), c.colour) << c.change << " " << c.typ;
}

TEST_F(TestauswTest, ReferencesLastBestAndTies) {
  set(0, 0, 20240101);  // 6000
  set(1, 0, 20240201);  // 6000: the tie of the best goes to this later date
  set(2, 0, 20240301);  // 6300 in two sets on one date: 6100 + 200
  set(3, 0, 20240301);
  set(4, 0, 20240401);  // the evaluated one: 6450
  set(5, 0, 20240401);  // same date: never a reference
  values(0, 0, {6000});
  values(1, 0, {6000});
  values(2, 0, {6100});
  value(3, 0, 2, 200);
  values(4, 0, {2000, 2150, 2300});
  values(5, 0, {1});
  TESTAUSW_REFERENCE r;
  ASSERT_EQ(testauswReference(0, 20240401, 0, 0, false, r), 1);
  EXPECT_EQ(r.iDatum, 20240301);
  EXPECT_EQ(r.iSumme, 6300);
  EXPECT_EQ(r.iAnzahl, 2);
  ASSERT_EQ(testauswReference(0, 20240401, 0, 0, true, r), 1);
  EXPECT_EQ(r.iDatum, 20240201);
  EXPECT_EQ(r.iSumme, 6000);
  ASSERT_EQ(testauswReference(0, 20240101, 0, 0, true, r), 1);
  EXPECT_EQ(r.iFound, 0);

  TESTAUSW_TEST t;
  ASSERT_EQ(testauswReadSet(4, t), 1);
  EXPECT_EQ(t.zName, "Sprint");
  EXPECT_EQ(t.iDatum, 20240401);
  ASSERT_EQ(t.mSportler.size(), 1u);
  const TESTAUSW_ATHLETE& a = t.mSportler[0];
  EXPECT_EQ(a.iDatL, 20240301);
  EXPECT_EQ(a.iDatB, 20240201);
  EXPECT_FLOAT_EQ(a.stat("dSumL"), 150);
  EXPECT_FLOAT_EQ(a.stat("dAvgL"), 75);  // over the reference's two values
  EXPECT_FLOAT_EQ(a.stat("dSumB"), 450);
  EXPECT_FLOAT_EQ(a.stat("dAvgB"), 450);
  EXPECT_FLOAT_EQ(a.stat("Avg"), 2150);
}

TEST_F(TestauswTest, NamesakesStayApart) {
  athlete(7, 20, "Meier", "Anna");  // a second Anna Meier, address 20
  set(0, 0, 20240101);
  // Entered interleaved: each Anna keeps her own values.
  value(0, 7, 1, 500);
  value(0, 0, 1, 100);
  value(0, 7, 2, 600);
  value(0, 0, 2, 200);
  TESTAUSW_TEST t;
  ASSERT_EQ(testauswReadSet(0, t), 1);
  ASSERT_EQ(t.mSportler.size(), 2u);
  EXPECT_EQ(t.mSportler[0].iSportler, 0);
  EXPECT_FLOAT_EQ(t.mSportler[0].stat("Sum"), 300);
  EXPECT_EQ(t.mSportler[1].iSportler, 7);
  EXPECT_FLOAT_EQ(t.mSportler[1].stat("Sum"), 1100);
}

TEST_F(TestauswTest, HistoryKeepsSetsOfOneDateApart) {
  set(0, 0, 20240101);
  set(5, 0, 20240201);
  set(3, 0, 20240201);
  values(0, 0, {100, 100, 100});
  // Sets 3 and 5 on one date, values entered interleaved.
  value(5, 0, 1, 10);
  value(3, 0, 1, 30);
  value(5, 0, 2, 10);
  value(3, 0, 2, 30);
  TESTAUSW_TEST type;
  std::vector<TESTAUSW_TEST> tests;
  ASSERT_EQ(testauswReadHistory(0, 0, type, tests), 1);
  EXPECT_EQ(type.zName, "Sprint");
  ASSERT_EQ(tests.size(), 3u);
  EXPECT_EQ(tests[0].iId, 0);
  EXPECT_EQ(tests[1].iId, 3);
  EXPECT_EQ(tests[2].iId, 5);
  EXPECT_FLOAT_EQ(tests[1].mSportler[0].stat("Sum"), 60);
  EXPECT_FLOAT_EQ(tests[2].mSportler[0].stat("Sum"), 20);
  // The first test has no reference; the later ones compare with it.
  EXPECT_EQ(tests[0].mSportler[0].iDatL, 0);
  EXPECT_EQ(tests[2].mSportler[0].iDatL, 20240101);
  // An athlete without tests of the type: an empty history, the type still known.
  ASSERT_EQ(testauswReadHistory(0, 1, type, tests), 1);
  EXPECT_TRUE(tests.empty());
  EXPECT_EQ(type.iTesttyp, 0);
}

TEST_F(TestauswTest, PanelTimesLengthsAndCounts) {
  set(0, 0, 20240101);
  set(1, 0, 20240201);
  set(2, 1, 20240101);
  set(3, 0, 20231201);  // an earlier test of two values: no reference
  values(0, 0, {2000, 2050, 2100});  // 6150
  values(1, 0, {1950, 2000, 2050});  // 6000
  values(2, 0, {12, 13});
  values(3, 1, {1, 2});
  TESTAUSW_PANEL p;
  ASSERT_EQ(testauswPanel(0, 1, 0, p), 1);
  ASSERT_EQ(p.mValues.size(), 3u);
  EXPECT_EQ(p.mValues[0].second, "0:19,50");
  EXPECT_EQ(p.zGesamt, "1:00,00");
  EXPECT_EQ(p.zDurch, "0:20,00");
  EXPECT_EQ(p.zDiff, "0:01,00");
  EXPECT_EQ(p.zGesamtL, "-0:01,50");
  EXPECT_EQ(p.zDurchL, "-0:00,50");
  EXPECT_EQ(p.iSignL, 1);
  EXPECT_EQ(p.zBezugL, "Bezug: letzter Test (01.01.2024)");
  EXPECT_EQ(p.zBezugB, "Bezug: bester Test (01.01.2024)");
  // Lengths: the average with two decimals and a point.
  ASSERT_EQ(testauswPanel(1, 2, 0, p), 1);
  EXPECT_EQ(p.zGesamt, "25");
  EXPECT_EQ(p.zDurch, "12.50");
  EXPECT_EQ(p.zDiff, "1");
  EXPECT_TRUE(p.zBezugL.empty());
  // The sign of a change for each kind: lengths improve upwards, times downwards, an equal sum is
  // neither; a set of the same day is no reference.
  struct Sign {
    int set, type, date;
    std::initializer_list<int> values;
    const char* total;
    int sign;
    const char* reference;
  } signs[] = {
      {5, 1, 20240301, {13, 13}, "1", 1, "Bezug: letzter Test (01.01.2024)"},
      {6, 1, 20240401, {14, 12}, "0", 0, "Bezug: letzter Test (01.03.2024)"},
      {7, 1, 20240401, {20, 20}, "14", 1, "Bezug: letzter Test (01.03.2024)"},
      {8, 0, 20240501, {1950, 2000, 2050}, "0:00,00", 0, "Bezug: letzter Test (01.02.2024)"},
  };
  for (const Sign& c : signs) {
    set(c.set, c.type, c.date);
    values(c.set, 0, c.values);
    ASSERT_EQ(testauswPanel(c.type, c.set, 0, p), 1) << c.set;
    EXPECT_EQ(p.zGesamtL, c.total) << c.set;
    EXPECT_EQ(p.iSignL, c.sign) << c.set;
    EXPECT_EQ(p.zBezugL, c.reference) << c.set;
  }
  // Ben's earlier test has two values, this one three: no reference at all.
  set(4, 0, 20240301);
  values(4, 1, {1, 2, 4});
  ASSERT_EQ(testauswPanel(0, 4, 1, p), 1);
  EXPECT_EQ(p.zGesamt, "0:00,07");
  EXPECT_TRUE(p.zGesamtL.empty() && p.zBezugL.empty() && p.zGesamtB.empty() && p.zBezugB.empty());
  // A set without values of the athlete: an empty panel; an unknown type: 0.
  ASSERT_EQ(testauswPanel(0, 3, 0, p), 1);
  EXPECT_TRUE(p.mValues.empty() && p.zGesamt.empty() && p.zDurch.empty());
  EXPECT_EQ(testauswPanel(9, 1, 0, p), 0);
}

TEST_F(TestauswTest, SetDocumentRowsAndSummary) {
  set(0, 2, 20240101);
  set(1, 2, 20240201);
  for (int nr = 1; nr <= 25; ++nr) value(0, 0, nr, 1000 + nr);
  for (int nr = 1; nr <= 25; ++nr) value(1, 0, nr, 1000 + nr);
  // Ben: three values only, one of them numbered above the count.
  value(1, 1, 1, 900);
  value(1, 1, 2, 950);
  value(1, 1, 30, 990);
  TESTAUSW_TEST t;
  ASSERT_EQ(testauswReadSet(1, t), 1);
  ASSERT_EQ(t.mSportler.size(), 2u);
  VECVI_DOCUMENT* doc = testauswSetDocument(t);
  ASSERT_NE(doc, nullptr);
  const std::vector<std::string> head = texts(doc->Sections.back()->Header.Area);
  for (const char* h : {"Name", "Jg.", "Werte", "Summe", "Schnitt", "Variation", "Änd. Summe", "Änd. Schnitt",
                        "letzter", "bester"})
    EXPECT_NE(std::find(head.begin(), head.end(), h), head.end()) << h;
  ASSERT_EQ(doc->Sections.back()->Blocks.size(), 2u);
  // Albers, Ben first: one row, name cell 10 mm, the summary after his three values.
  std::vector<const VECVI_ELEMENT*> ben;
  for (const VECVI_ELEMENT& e : doc->Sections.back()->Blocks[0].Elements)
    if (e.iType == VECVI_TEXT_CELL) ben.push_back(&e);
  ASSERT_GE(ben.size(), 2u + 6 + 3 + 8);
  EXPECT_EQ(ben[0]->zTextRaw, "Albers, Ben");
  EXPECT_DOUBLE_EQ(ben[0]->dH, 10);
  EXPECT_EQ(ben[6]->zTextRaw, "30");
  EXPECT_EQ(ben[7]->zTextRaw, "0:09,90");
  EXPECT_EQ(ben[8]->zTextRaw, "0:28,40");  // Summe
  EXPECT_EQ(ben[9]->zTextRaw, "0:01,14");  // Schnitt: 2840 / 25 = 113.6
  EXPECT_EQ(ben[10]->zTextRaw, "0:00,90");
  // No earlier test: empty dates and changes.
  for (int k = 11; k < 19; ++k) EXPECT_EQ(ben[k]->zTextRaw, "") << k;
  // Meier, Anna: 25 values in three rows; name and year cells 30 mm high.
  std::vector<const VECVI_ELEMENT*> anna;
  for (const VECVI_ELEMENT& e : doc->Sections.back()->Blocks[1].Elements)
    if (e.iType == VECVI_TEXT_CELL) anna.push_back(&e);
  EXPECT_EQ(anna[0]->zTextRaw, "Meier, Anna");
  EXPECT_DOUBLE_EQ(anna[0]->dH, 30);
  EXPECT_DOUBLE_EQ(anna[1]->dH, 30);
  EXPECT_EQ(anna[1]->zTextRaw, "2010");
  // After the tenth value the summary: Summe, Schnitt, Variation, then the last test's date and
  // change (0:00,25 slower: red).
  const std::size_t s = 2 + 2 * 10;
  EXPECT_EQ(anna[s - 1]->zTextRaw, "0:10,10");
  EXPECT_EQ(anna[s + 3]->zTextRaw, "01.01.2024");
  EXPECT_EQ(anna[s + 4]->zTextRaw, "0:00,00");
  EXPECT_EQ(anna[s + 4]->iTextColor, TESTAUSW_BLACK);
  std::size_t valuesCells = 0;
  for (const VECVI_ELEMENT* e : anna)
    if (std::abs(e->dW - 10.3) < 1e-9) ++valuesCells;
  EXPECT_EQ(valuesCells, 50u);
  vecviFree(doc);
}

TEST_F(TestauswTest, SetDocumentChangesAndLengthAverage) {
  set(0, 0, 20240101);
  set(1, 0, 20240201);
  values(0, 0, {2000, 2000, 2000});
  values(1, 0, {2050, 2050, 2050});  // 1.50 s slower than the last (and best) test
  set(2, 1, 20240101);
  values(2, 0, {100, 100, 100, 100, 100, 100, 100, 100});  // 8 of 10 lengths values
  TESTAUSW_TEST t;
  ASSERT_EQ(testauswReadSet(1, t), 1);
  VECVI_DOCUMENT* doc = testauswSetDocument(t);
  std::vector<const VECVI_ELEMENT*> c = cells(*doc->Sections.back());
  ASSERT_EQ(c.size(), 2u + 6 + 3 + 8);
  EXPECT_EQ(c[12]->zTextRaw, "0:01,50");  // "Änd. Summe" / "letzter"
  EXPECT_EQ(c[12]->iTextColor, TESTAUSW_RED);
  EXPECT_EQ(c[14]->zTextRaw, "0:01,50");  // "Änd. Summe" / "bester"
  EXPECT_EQ(c[16]->zTextRaw, "0:00,50");  // "Änd. Schnitt" / "letzter"
  vecviFree(doc);
  ASSERT_EQ(testauswReadSet(2, t), 1);
  doc = testauswSetDocument(t);
  c = cells(*doc->Sections.back());
  ASSERT_GE(c.size(), 2u + 16 + 3);
  EXPECT_EQ(c[18]->zTextRaw, "800");
  EXPECT_EQ(c[19]->zTextRaw, "80");  // "Schnitt" divides by the count of 10
  EXPECT_EQ(c[20]->zTextRaw, "0");
  vecviFree(doc);
  // A set without values: the heads and nothing else.
  set(3, 0, 20240301);
  ASSERT_EQ(testauswReadSet(3, t), 1);
  doc = testauswSetDocument(t);
  EXPECT_TRUE(cells(*doc->Sections.back()).empty());
  vecviFree(doc);
}

TEST_F(TestauswTest, HistoryDocumentRowsAndChartPage) {
  set(0, 0, 20240101);
  set(1, 0, 20240201);
  for (int nr = 1; nr <= 20; ++nr) value(0, 0, nr, 1000);
  for (int nr = 1; nr <= 3; ++nr) value(1, 0, nr, 1000);
  TESTAUSW_TEST type;
  std::vector<TESTAUSW_TEST> tests;
  ASSERT_EQ(testauswReadHistory(1, 0, type, tests), 1);
  ASSERT_EQ(tests.size(), 2u);
  VECVI_DOCUMENT* doc = testauswHistoryDocument(tests, type.zName, "Meier, Anna (2010)", 0);
  ASSERT_GE(doc->Sections.size(), 2u);
  const VECVI_SECTION& table = *doc->Sections[doc->Sections.size() - 2];
  const VECVI_SECTION& chart = *doc->Sections.back();
  EXPECT_NE(texts(table.Header.Area).size(), texts(chart.Header.Area).size());
  const std::vector<std::string> chartHead = texts(chart.Header.Area);
  EXPECT_EQ(std::find(chartHead.begin(), chartHead.end(), "Werte"), chartHead.end());
  ASSERT_EQ(table.Blocks.size(), 2u);
  std::vector<const VECVI_ELEMENT*> first;
  for (const VECVI_ELEMENT& e : table.Blocks[0].Elements)
    if (e.iType == VECVI_TEXT_CELL) first.push_back(&e);
  // 20 values: a date cell 20 mm high for two rows; the earliest test has empty dates and 0:00,00
  // changes in black.
  EXPECT_EQ(first[0]->zTextRaw, "01.01.2024");
  EXPECT_DOUBLE_EQ(first[0]->dH, 20);
  const std::size_t s = 1 + 2 * 14;
  EXPECT_EQ(first[s]->zTextRaw, "3:20,00");
  for (std::size_t k = s + 3; k < s + 11; k += 2) {
    EXPECT_EQ(first[k]->zTextRaw, "") << k;
    EXPECT_EQ(first[k + 1]->zTextRaw, "0:00,00") << k;
    EXPECT_EQ(first[k + 1]->iTextColor, TESTAUSW_BLACK) << k;
  }
  // The chart page holds one image cell of the page less 20 mm each way.
  ASSERT_EQ(chart.Blocks.size(), 1u);
  ASSERT_EQ(chart.Blocks[0].Elements.size(), 1u);
  EXPECT_EQ(chart.Blocks[0].Elements[0].iType, VECVI_IMAGE_CELL);
  EXPECT_DOUBLE_EQ(chart.Blocks[0].Elements[0].dW, 297 - 12 - 14 - 20);
  vecviFree(doc);
  // No test: the header alone.
  doc = testauswHistoryDocument({}, "Sprint", "Albers, Ben (2009)", 0);
  EXPECT_TRUE(cells(*doc->Sections.back()).empty());
  for (const auto& section : doc->Sections)
    for (const VECVI_AREA& b : section->Blocks)
      for (const VECVI_ELEMENT& e : b.Elements) EXPECT_NE(e.iType, VECVI_IMAGE_CELL);
  vecviFree(doc);
}

}  // namespace
