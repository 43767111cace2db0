// Test evaluation page offscreen: athletes, their tests and values with coloured references, the
// chart drawn on an image, and both documents as PDF.
#include <cmath>
#include <regex>

#include "club/testausw.h"
#include "club/testausw_page.h"
#include "print/exp.h"
#include "print/expchart.h"
#include "rt/draw/draw.h"
#include "tests/print/test_preview_fixture.h"
#include "ui/ui.h"
#include "ui/uiContainer.h"
#include "verein_page_test.h"

namespace {

constexpr std::uint32_t kBar = 0xFA3232, kLine = 0x0000FA;  // RGB with red in the lowest byte

class TestauswPage : public VereinPageTest {
 protected:
  std::vector<const char*> pageModules() const override {
    return {"testtyp", "testneu", "testedit", "testausw", "testdoku", "print"};
  }
  void SetUp() override {
    VereinPageTest::SetUp();
    clubs();  // Anna: athlete 0 (2010); Ben: athlete 1 (2009)
    club({"INSERT INTO testtyp (id, name, anz, typ) VALUES (0, 'Sprint', 3, 0)",
          "INSERT INTO testtyp (id, name, anz, typ) VALUES (1, 'Bahnen', 2, 1)",
          "INSERT INTO testsatz (id, testtyp, datum) VALUES (0, 0, 20240101)",
          "INSERT INTO testsatz (id, testtyp, datum) VALUES (1, 0, 20240201)",
          "INSERT INTO testsatz (id, testtyp, datum) VALUES (2, 1, 20240101)",
          "INSERT INTO testsatz (id, testtyp, datum) VALUES (3, 0, 20240301)"});
    // Anna: 6150 then 6000 in Sprint; Ben only in the last Sprint set; Anna 12 and 13 lengths.
    values(0, 0, {2000, 2050, 2100});
    values(1, 0, {1950, 2000, 2050});
    values(3, 1, {2100, 2200, 2300});
    values(2, 0, {12, 13});
  }
  void values(int set, int athlete, std::initializer_list<int> ws) {
    int nr = 1;
    for (int w : ws)
      club({"INSERT INTO testeintrag (id, testsatz, sportler, nr, wert) VALUES (" + std::to_string(next++) + ", " +
            std::to_string(set) + ", " + std::to_string(athlete) + ", " + std::to_string(nr++) + ", " +
            std::to_string(w) + ")"});
  }
  static void open(const std::vector<std::int64_t>& athletes, std::int64_t set, std::int64_t type) {
    ASSERT_EQ(testauswOpenAthlete(athletes, set, type), 1);
    uiContainerShow(id("#CON_TESTAUSW"), 0, -1);
    pump();
  }
  static int front(const std::string& gadget) { return rt::guiGetColor(id(gadget), rt::kGuiColorFront); }
  std::string choosePdf(const std::string& name) {
    const std::string pdf = dataDir() + name;
    rt::guiSetRequesterHook([pdf](const rt::GuiRequest&) {
      rt::GuiReply reply;
      reply.files = {pdf};
      return reply;
    });
    expSetFileOpener([](const std::string&) { return true; });
    return pdf;
  }
  int next = 100;
};

TEST_F(TestauswPage, ValuesAndReferences) {
  open({0, 1}, 1, 0);
  EXPECT_EQ(items("#LIV_TESTAUSW_SPORTLER"), (std::vector<std::string>{"Meier, Anna (2010)", "Albers, Ben (2009)"}));
  EXPECT_EQ(items("#LIV_TESTAUSW_TESTS"), (std::vector<std::string>{"01.01.2024 - Sprint", "01.02.2024 - Sprint"}));
  EXPECT_EQ(state("#LIV_TESTAUSW_TESTS"), 1);  // the opened set
  EXPECT_EQ(column("#LII_TESTAUSW_WERTE", 1), (std::vector<std::string>{"0:19,50", "0:20,00", "0:20,50"}));
  EXPECT_EQ(text("#TXT_TESTAUSW_GESAMT"), "1:00,00");
  EXPECT_EQ(text("#TXT_TESTAUSW_DURCH"), "0:20,00");
  EXPECT_EQ(text("#TXT_TESTAUSW_DIFF"), "0:01,00");
  EXPECT_EQ(text("#TXT_TESTAUSW_GESAMTVERL"), "-0:01,50");
  EXPECT_EQ(text("#TXT_TESTAUSW_DURCHVERL"), "-0:00,50");
  EXPECT_EQ(front("#TXT_TESTAUSW_GESAMTVERL"), rt::guiRgb(85, 144, 66));
  EXPECT_EQ(front("#TXT_TESTAUSW_DURCHVERL"), rt::guiRgb(85, 144, 66));
  EXPECT_EQ(text("#TXT_TESTAUSW_BEZUGL"), "Bezug: letzter Test (01.01.2024)");
  EXPECT_EQ(text("#TXT_TESTAUSW_BEZUGB"), "Bezug: bester Test (01.01.2024)");

  // The earliest test has no reference: the captions are gone.
  choose("#LIV_TESTAUSW_TESTS", 0);
  EXPECT_EQ(text("#TXT_TESTAUSW_GESAMT"), "1:01,50");
  EXPECT_EQ(text("#TXT_TESTAUSW_BEZUGL"), "");
  EXPECT_EQ(text("#TXT_TESTAUSW_GESAMTVERB"), "");

  // Ben did not take the opened set: his earliest test is selected.
  choose("#LIV_TESTAUSW_SPORTLER", 1);
  EXPECT_EQ(items("#LIV_TESTAUSW_TESTS"), (std::vector<std::string>{"01.03.2024 - Sprint"}));
  EXPECT_EQ(state("#LIV_TESTAUSW_TESTS"), 0);
  EXPECT_EQ(text("#TXT_TESTAUSW_DIFF"), "0:02,00");

  // Lengths: the average with two decimals.
  open({0}, 2, 1);
  EXPECT_EQ(text("#TXT_TESTAUSW_GESAMT"), "25");
  EXPECT_EQ(text("#TXT_TESTAUSW_DURCH"), "12.50");
}

TEST_F(TestauswPage, ChartImageFollowsTheControl) {
  open({0}, 1, 0);
  const long long image = testauswChartImage();
  ASSERT_NE(image, 0);
  const std::int64_t control = id("#IMG_TESTAUSW_DIAGRAM");
  EXPECT_EQ(rt::drawImageWidth(image), rt::guiGadgetWidth(control));
  EXPECT_EQ(rt::drawImageHeight(image), rt::guiGadgetHeight(control));
  EXPECT_EQ(rt::guiGetImage(control), image);
  // The background is painted; somewhere the bars are drawn.
  EXPECT_EQ(rt::drawImagePixel(image, 2, 2) & 0xFFFFFF, 0xFAFAFAu);
  // A larger window: a new image of the control's new size.
  rt::guiWindowResize(kUiWinMain, -1, -1, 1200, 900);
  pump();
  const long long larger = testauswChartImage();
  EXPECT_EQ(rt::drawImageWidth(larger), rt::guiGadgetWidth(control));
  EXPECT_GE(rt::drawImageWidth(larger), rt::drawImageWidth(image));
}

// A value of 16 digits already stored (a time of 234 years, written before the value field was
// checked): choosing the athlete shows it and draws the chart, with an axis of a drawable number
// of ticks instead of one per second of those years.
TEST_F(TestauswPage, AHugeStoredValueStillEvaluates) {
  club({"UPDATE testeintrag SET wert = 740740734075456 WHERE testsatz = 1 AND sportler = 0 AND nr = 2"});
  open({1, 0}, 1, 0);
  choose("#LIV_TESTAUSW_SPORTLER", 1);
  ASSERT_EQ(column("#LII_TESTAUSW_WERTE", 1).size(), 3u);
  EXPECT_NE(testauswChartImage(), 0);
  EXPECT_EQ(rt::guiGetImage(id("#IMG_TESTAUSW_DIAGRAM")), testauswChartImage());
}

TEST_F(TestauswPage, OneTestDrawsOnePointWithItsBar) {
  club({"INSERT INTO testsatz (id, testtyp, datum) VALUES (9, 0, 20240205)"});
  values(9, 1, {6500, 6600});  // Ben's second Sprint test: one more point
  club({"DELETE FROM testeintrag WHERE testsatz = 3"});
  const int w = 600, h = 400;
  const long long image = rt::drawImageCreate(w, h, 0xFF000000);
  ASSERT_TRUE(rt::drawRasterStart(image));
  ASSERT_EQ(testauswDrawChart(1, -1, 0, -1, -1, -1, w, h), 1);
  // The y axis in seconds: 65.5 with its bar from 65 to 66; the tick at 65 s reads 1:05.00.
  std::vector<TEST_CHART_POINT> main = {testauswChartPoint(20240205, {6500, 6600})}, none;
  const TESTAUSW_CHART_FRAME f = testauswChartFrame(true, main, none, w, h);
  const EXP_CHART_AXIS_LAYOUT y = expChartAxisLayout(1, f.dY0, f.dY0 + f.dHeight, f.dX0, f.dYMin, f.dYMax, 0,
                                                      EXP_CHART_TICKS_MINUS | EXP_CHART_TICKS_PLUS | EXP_CHART_TIME, 1,
                                                      10, 6, 12);
  bool label = false;
  for (const EXP_CHART_LABEL& l : y.mLabels) label = label || l.zText == "1:05.00";
  EXPECT_TRUE(label);
  rt::drawRasterStop();
  const double sx = f.dWidth / (f.dXMax - f.dXMin), sy = f.dHeight / (f.dYMax - f.dYMin);
  const int x = static_cast<int>(std::lround(f.dX0 + (main[0].fX - f.dXMin) * sx));
  for (double v : {65.0, 65.5, 66.0}) {
    const int py = static_cast<int>(std::lround(f.dY0 + (v - f.dYMin) * sy));
    EXPECT_EQ(rt::drawImagePixel(image, x, py) & 0xFFFFFF, kBar) << v;
  }
  // One point: no segment of the value line anywhere.
  int line = 0;
  for (int py = 0; py < h; ++py)
    for (int px = 0; px < w; ++px)
      if ((rt::drawImagePixel(image, px, py) & 0xFFFFFF) == kLine) ++line;
  EXPECT_EQ(line, 0);
  // An athlete without tests: the axes alone, nothing read past the points.
  ASSERT_TRUE(rt::drawRasterStart(image));
  EXPECT_EQ(testauswDrawChart(0, -1, 1, -1, 20300101, -1, w, h), 1);
  rt::drawRasterStop();
  rt::drawImageFree(image);
}

TEST_F(TestauswPage, TestSetDocumentAsPdf) {
  if (!previewtest::havePoppler()) GTEST_SKIP() << "poppler-utils missing";
  open({0, 1}, 3, 0);  // the set of 01.03.2024: Ben alone
  values(3, 0, {2050, 2050, 2050});  // Anna too, 1.50 s slower than her last test
  const std::string pdf = choosePdf("testauswertung.pdf");
  ASSERT_EQ(testauswExportTest(kExpPdf), 1);
  const std::string text = previewtest::pdfText(pdf);
  for (const char* want : {"Testauswertung", "Testtyp", "Sprint", "01.03.2024", "Jg.", "Werte", "Variation",
                           "Änd. Summe", "Änd. Schnitt", "letzter", "bester"})
    EXPECT_NE(text.find(want), std::string::npos) << want << "\n" << text;
  EXPECT_LT(text.find("Albers, Ben"), text.find("Meier, Anna")) << text;
  // Anna's sum, average and spread, then under her values the changes against 01.02.2024, slower.
  EXPECT_TRUE(std::regex_search(text, std::regex("Meier, Anna +2010 +1:01,50 +0:20,50 +0:00,00"))) << text;
  EXPECT_TRUE(std::regex_search(text, std::regex("01\\.02\\.2024 +01\\.02\\.2024 +01\\.02\\.2024 +01\\.02\\.2024"))) << text;
  EXPECT_TRUE(std::regex_search(text, std::regex("0:20,50 +0:20,50 +0:20,50 +0:01,50 +0:01,50 +0:00,50 +0:00,50")))
      << text;
  // The selected test does not matter: the opened set is printed.
  choose("#LIV_TESTAUSW_TESTS", 0);
  rt::fsDelete(pdf);
  ASSERT_EQ(testauswExportTest(kExpPdf), 1);
  EXPECT_NE(previewtest::pdfText(pdf).find("01.03.2024"), std::string::npos);
  // Cancelled: nothing written.
  rt::fsDelete(pdf);
  rt::guiSetRequesterHook([](const rt::GuiRequest&) { return rt::GuiReply{}; });
  EXPECT_EQ(testauswExportTest(kExpPdf), 0);
  EXPECT_FALSE(rt::fsExists(pdf));
  rt::guiSetRequesterHook({});
}

TEST_F(TestauswPage, HistoryDocumentEndsWithTheChart) {
  if (!previewtest::havePoppler()) GTEST_SKIP() << "poppler-utils missing";
  open({0}, 1, 0);
  const std::string pdf = choosePdf("verlauf.pdf");
  ASSERT_EQ(testauswExportAthlete(kExpPdf), 1);
  const std::string pages = previewtest::pdfInfo(pdf, "Pages");
  ASSERT_EQ(pages, "2");
  const std::string first = previewtest::shell("pdftotext -layout -f 1 -l 1 '" + pdf + "' -");
  const std::string last = previewtest::shell("pdftotext -layout -f 2 -l 2 '" + pdf + "' -");
  EXPECT_NE(first.find("Meier, Anna (2010)"), std::string::npos) << first;
  EXPECT_LT(first.find("01.01.2024"), first.find("01.02.2024")) << first;
  // The first test: empty dates and changes of 0:00,00; the second against the first.
  EXPECT_TRUE(std::regex_search(first, std::regex("01\\.01\\.2024 +1:01,50 +0:20,50 +0:01,00"))) << first;
  EXPECT_TRUE(std::regex_search(first, std::regex("0:21,00 +0:00,00 +0:00,00 +0:00,00 +0:00,00"))) << first;
  EXPECT_TRUE(std::regex_search(first, std::regex("01\\.02\\.2024 +1:00,00 +0:20,00 +0:01,00"))) << first;
  EXPECT_TRUE(std::regex_search(first, std::regex("0:20,50 +-0:01,50 +-0:01,50 +-0:00,50 +-0:00,50"))) << first;
  // The chart page: the page header without the column heads.
  EXPECT_NE(last.find("Testauswertung"), std::string::npos) << last;
  EXPECT_EQ(last.find("Werte"), std::string::npos) << last;
  EXPECT_NE(last.find("Seite 2/2"), std::string::npos) << last;
}

}  // namespace
