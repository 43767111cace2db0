// Export charts: tick layout, label placement and texts, the value line and the range bars.
#include <gtest/gtest.h>

#include <cmath>

#include "print/expchart.h"
#include "rt/draw/draw.h"

namespace {

struct Raster {
  long long img;
  Raster(int w, int h) : img(rt::drawImageCreate(w, h)) { rt::drawRasterStart(img); }
  ~Raster() {
    rt::drawRasterStop();
    rt::drawImageFree(img);
  }
  bool is(int x, int y, std::uint32_t rgb) const { return (rt::drawImagePixel(img, x, y) & 0xFFFFFF) == rgb; }
  // A pixel of about that colour at or next to (x, y): diagonal lines are anti-aliased.
  bool near(int x, int y, std::uint32_t rgb) const {
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        auto c = rt::drawImagePixel(img, x + dx, y + dy);
        bool ok = true;
        for (int k = 0; k < 24; k += 8)
          ok = ok && std::abs(static_cast<int>((c >> k) & 0xFF) - static_cast<int>((rgb >> k) & 0xFF)) < 90;
        if (ok) return true;
      }
    return false;
  }
};

constexpr std::uint32_t kAxis = 0x000000, kLine = 0x0000FF, kBar = 0xFF0000;  // black, red, blue

}  // namespace

TEST(ExpChart, LabelTexts) {
  struct Case {
    double v;
    std::int64_t decimals, flags;
    const char* text;
  } cases[] = {{125, 0, 16, "2:05.00"},  {65, 0, 16, "1:05.00"}, {59.5, 0, 16, "0:59.50"},
               {600, 2, 16, "10:00.00"}, {3.456, 2, 0, "3.46"},  {20, 0, 0, "20"},
               {-0.001, 1, 0, "0.0"},    {-3, 0, 0, "-3"}};
  for (const auto& c : cases) EXPECT_EQ(expChartLabel(c.v, c.decimals, c.flags), c.text) << c.v;
}

TEST(ExpChart, MajorTicksAtWholeSteps) {
  Raster r(10, 10);
  auto lay = expChartAxisLayout(1, 420, 20, 50, 19.5, 35.5, 0, 3, 1, 10, 2, 4);
  ASSERT_EQ(lay.mMajor.size(), 16u);  // 20 ... 35
  EXPECT_DOUBLE_EQ(lay.dScale, -25);
  EXPECT_DOUBLE_EQ(lay.mMajor.front(), 420 - 0.5 * 25);
  // Ticks 25 pixels apart: every label is drawn, right-aligned to the ticks' minus end.
  ASSERT_EQ(lay.mLabels.size(), 16u);
  EXPECT_EQ(lay.mLabels.front().zText, "20");
  EXPECT_EQ(lay.mLabels.back().zText, "35");
  EXPECT_DOUBLE_EQ(lay.mLabels.front().dX + lay.mLabels.front().dWidth, 46);
  // Below zero the first whole step inside the range gets its tick.
  auto neg = expChartAxisLayout(0, 0, 100, 50, -2.5, 2.5, 0, 2, 1, 1, 2, 4);
  ASSERT_EQ(neg.mMajor.size(), 5u);
  EXPECT_DOUBLE_EQ(neg.mMajor.front(), 10);  // -2
}

// A range of trillions (a stored value far beyond any real one) gets a step that leaves at most a
// thousand ticks, not one per unit: the chart is drawn instead of filling the memory.
TEST(ExpChart, HugeRangeKeepsTheTicksBounded) {
  Raster r(10, 10);
  auto lay = expChartAxisLayout(1, 420, 20, 50, -0.5, 7.4e12, 0, 3, 1, 10, 2, 4);
  EXPECT_GT(lay.mMajor.size(), 0u);
  EXPECT_LE(lay.mMajor.size(), 1000u);
  EXPECT_LE(lay.mMinor.size(), 10000u);
  EXPECT_LE(lay.mLabels.size(), lay.mMajor.size());
  auto endless = expChartAxisLayout(1, 420, 20, 50, 0, INFINITY, 0, 3, 1, 10, 2, 4);
  EXPECT_TRUE(endless.mMajor.empty());
}

// Ticks closer than the text height: labels skip the ticks they would collide with, but the
// ones with room are drawn (not only the first).
TEST(ExpChart, DenseTicksStillGetLabels) {
  Raster r(10, 10);
  const double th = rt::drawRasterTextHeight("Äj");
  auto lay = expChartAxisLayout(1, 120, 20, 50, 19.5, 35.5, 0, 3, 1, 10, 2, 4);  // 6.25 px apart
  ASSERT_LT(6.25, th + 2);
  EXPECT_GT(lay.mLabels.size(), 3u);
  EXPECT_LT(lay.mLabels.size(), 16u);
  for (size_t i = 1; i < lay.mLabels.size(); ++i)
    EXPECT_GE(lay.mLabels[i - 1].dY - (lay.mLabels[i].dY + th), 1.0) << "labels " << i - 1 << " and " << i;
  // Upwards and downwards alike; horizontal labels keep a pixel between them.
  auto down = expChartAxisLayout(1, 20, 120, 50, 19.5, 35.5, 0, 3, 1, 10, 2, 4);
  EXPECT_EQ(down.mLabels.size(), lay.mLabels.size());
  auto x = expChartAxisLayout(0, 0, 60, 50, 0.5, 20.5, 0, 3, 1, 12, 2, 4);  // 3 px apart
  ASSERT_GT(x.mLabels.size(), 2u);
  for (size_t i = 1; i < x.mLabels.size(); ++i)
    EXPECT_GT(x.mLabels[i].dX, x.mLabels[i - 1].dX + x.mLabels[i - 1].dWidth + 1);
}

TEST(ExpChart, MinorDivisionsHalveUntilFourPixelsApart) {
  Raster r(10, 10);
  auto wide = expChartAxisLayout(0, 0, 600, 50, 0.9, 6.1, 0, 3, 1, 12, 2, 4);
  EXPECT_EQ(wide.iDivisions, 12);
  ASSERT_GT(wide.mMinor.size(), 2u);
  EXPECT_NEAR(wide.mMinor[1] - wide.mMinor[0], 9.615, 0.01);
  auto narrow = expChartAxisLayout(0, 0, 30, 50, 0.9, 6.1, 0, 3, 1, 12, 2, 4);
  EXPECT_EQ(narrow.iDivisions, 1);
  EXPECT_TRUE(narrow.mMinor.empty());
  auto mid = expChartAxisLayout(0, 0, 100, 50, 0.9, 6.1, 0, 3, 1, 12, 2, 4);  // 1.6 px at 12
  EXPECT_EQ(mid.iDivisions, 3);
}

TEST(ExpChart, PlotDrawsLineAndRangeBars) {
  Raster r(400, 300);
  EXP_CHART_POINT pts[] = {{1, 20, -2, 3}, {3, 25, 0, 0}};
  // x 0..4 over 300 px from x0 50; y 10..30 upwards over 200 px from y0 250.
  expChartPlot(0, 2, 50, 250, 300, -200, 0, 4, 10, 30, kAxis, kLine, kBar, pts);
  // Points: (125, 150) and (275, 100). The line passes their middle.
  EXPECT_TRUE(r.near(200, 125, kLine));
  EXPECT_FALSE(r.near(200, 160, kLine));
  // Bar of the first point from y 20-2 to 20+3 (pixels 170 to 120), caps 3 px to each side.
  EXPECT_TRUE(r.is(125, 165, kBar));
  EXPECT_TRUE(r.is(122, 170, kBar));
  EXPECT_TRUE(r.is(128, 120, kBar));
  // A bar of zero length: both caps on the value.
  EXPECT_TRUE(r.is(272, 100, kBar));
  // The axes: x along y0, y along x0.
  EXPECT_TRUE(r.is(300, 250, kAxis));
  EXPECT_TRUE(r.is(50, 100, kAxis));
}

TEST(ExpChart, SinglePointDrawsOnlyItsBar) {
  Raster r(400, 300);
  EXP_CHART_POINT pt{2, 20, -1, 1};
  expChartPlot(16, 1, 50, 250, 300, -200, 0, 4, 10, 30, kAxis, kLine, kBar, &pt);
  int line = 0;
  for (int y = 0; y < 300; ++y)
    for (int x = 0; x < 400; ++x)
      if (((rt::drawImagePixel(r.img, x, y) & 0xFF) > 150) &&
          ((rt::drawImagePixel(r.img, x, y) >> 8 & 0xFF) < 100))
        ++line;
  EXPECT_EQ(line, 0);
  EXPECT_TRUE(r.is(200, 150, kBar));
}
