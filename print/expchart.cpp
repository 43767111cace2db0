// Value charts of the export documents: axes, value line and range bars on the raster output.
#include "print/expchart.h"

#include <charconv>
#include <cmath>

#include "rt/draw/draw.h"

namespace {

std::string fixed(double v, int decimals) {
  if (decimals < 0) decimals = 0;
  // Values that would round to zero become plain 0: with two decimals the limit is 0.005, so
  // -0.004 prints as "0.00".
  if (std::abs(v) < 0.5 * std::pow(10.0, -decimals)) v = 0;  // no "-0"
  char buf[64];
  // Locale-independent: the labels always use a point.
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
  return std::string(buf, r.ptr);
}

// Upper limit of major steps on one axis. A range of 50000 with step 1 passes through step 10
// (5000 ticks) and settles at step 100 (500 ticks).
constexpr double kMaxTicks = 1000;

long px(double v) {
  return std::lround(v);
}

}  // namespace

std::string expChartLabel(double value, std::int64_t decimals, std::int64_t flags) {
  if (!(flags & EXP_CHART_TIME)) return fixed(value, static_cast<int>(decimals));
  // In time mode the value is in seconds and the decimals argument is ignored in favour of two.
  // 125.5 splits into 2 minutes and "5.50", which is padded to five characters and gives
  // "2:05.50".
  double minutes = std::trunc(value / 60);
  std::string sec = fixed(value - 60 * minutes, 2);
  while (sec.size() < 5) sec.insert(sec.begin(), '0');
  return fixed(minutes, 0) + ":" + sec;
}

EXP_CHART_AXIS_LAYOUT expChartAxisLayout(std::int64_t orientation, double start, double end, double position,
                                         double vMin, double vMax, std::int64_t decimals, std::int64_t flags,
                                         double step, std::int64_t divisions, double minorLength,
                                         double majorLength) {
  EXP_CHART_AXIS_LAYOUT out;
  // Bit 128 is masked out before the test, so 0 and 128 are both horizontal and any other value is
  // vertical.
  const bool horizontal = (orientation & ~std::int64_t{128}) == 0;
  if (vMax == vMin || step <= 0 || !std::isfinite(vMin) || !std::isfinite(vMax)) return out;
  // A huge stored value must not ask for billions of ticks: the step grows tenfold until the axis
  // has a drawable number of them.
  while (std::abs(vMax - vMin) / step > kMaxTicks) step *= 10;
  // Pixels per unit, with a sign: negative when the end lies before the start, as on a vertical
  // axis that runs upwards. Tests on distances therefore use the absolute value.
  const double scale = (end - start) / (vMax - vMin);
  out.dScale = scale;
  const double s = start, e = end, p = position;
  const double majorMinus = (flags & EXP_CHART_TICKS_MINUS) ? p - majorLength : p;
  const double majorPlus = (flags & EXP_CHART_TICKS_PLUS) ? p + majorLength : p;
  (void)minorLength;
  const double th = rt::drawRasterTextHeight("Äj");

  // Minor ticks stay at least 4 pixels apart; the divisions halve until they do, or vanish.
  std::int64_t n = divisions;
  if (n > 1) {
    // With step 1, 12 divisions and 20 pixels per unit the spacing is 1.67 pixels; 6 divisions
    // give 3.33 and 3 give 6.67, so 3 remain. The halving is integer division, so 5 goes to 2.
    double d = step / static_cast<double>(n) * scale;
    while (std::abs(d) < 4 && n > 1) {
      n /= 2;
      d = step / static_cast<double>(n) * scale;
    }
  }
  out.iDivisions = n < 1 ? 1 : n;
  // Tick indexes from the first whole multiple above vMin to the last one up to vMax; floor
  // keeps this right for ranges below zero as well.
  if (n > 1) {
    const double sub = step / static_cast<double>(n);
    for (long long i = static_cast<long long>(std::floor(vMin / sub)) + 1;
         i <= static_cast<long long>(std::floor(vMax / sub)); ++i)
      out.mMinor.push_back(s + (static_cast<double>(i) * sub - vMin) * scale);
  }
  // For vMin -2.5, vMax 2.5 and step 1 the indexes run from -2 to 2. A multiple exactly at vMin
  // gets no tick, one exactly at vMax does. Positions are computed from the index, not by repeated
  // addition, so rounding errors do not build up.
  const long long j0 = static_cast<long long>(std::floor(vMin / step)) + 1;
  const long long j1 = static_cast<long long>(std::floor(vMax / step));
  for (long long j = j0; j <= j1; ++j)
    out.mMajor.push_back(s + (static_cast<double>(j) * step - vMin) * scale);

  // Labels: one per major tick unless it would touch the label drawn before it. The mark moves
  // only after a label is drawn, so closely set ticks still get every label that fits.
  double last = s;
  for (long long j = j0; j <= j1; ++j) {
    const double c = s + (static_cast<double>(j) * step - vMin) * scale;
    std::string text = expChartLabel(static_cast<double>(j) * step, decimals, flags);
    const double w = rt::drawRasterTextWidth(text);
    if (horizontal) {
      // The first label must also clear the start of the axis. With start 0, labels 20 wide and
      // ticks at 15, 30 and 45, the first covers 5 to 25 and sets the mark to 26; the one at 30
      // would begin at 20 and is skipped, the one at 45 begins at 35 and is drawn.
      if (c - w / 2 > last + 1) {
        out.mLabels.push_back({text, c - w / 2, majorPlus, w});
        last = c + w / 2 + 1;
      }
    } else if (e < s) {
      // On an axis running upwards the coordinates fall from tick to tick, so the same test is
      // mirrored: the label's lower edge must stay above the mark.
      if (c + th / 2 < last - 1) {
        out.mLabels.push_back({text, majorMinus - w, c - th / 2, w});
        last = c - th / 2 - 1;
      }
    } else if (c - th / 2 > last + 1) {
      out.mLabels.push_back({text, majorMinus - w, c - th / 2, w});
      last = c + th / 2 + 1;
    }
  }
  return out;
}

double expChartAxis(std::int64_t orientation, double start, double end, double position, double vMin,
                    double vMax, std::int64_t decimals, std::int64_t flags, double step,
                    std::int64_t divisions, double minorLength, double majorLength, std::uint32_t textColor,
                    std::uint32_t lineColor) {
  const bool horizontal = (orientation & ~std::int64_t{128}) == 0;
  EXP_CHART_AXIS_LAYOUT lay = expChartAxisLayout(orientation, start, end, position, vMin, vMax, decimals,
                                                 flags, step, divisions, minorLength, majorLength);
  const double p = position;
  auto tick = [&](double c, double len) {
    double a = (flags & EXP_CHART_TICKS_MINUS) ? p - len : p;
    double b = (flags & EXP_CHART_TICKS_PLUS) ? p + len : p;
    if (horizontal)
      rt::drawRasterLine(px(c), px(a), px(c), px(b));
    else
      rt::drawRasterLine(px(a), px(c), px(b), px(c));
  };
  rt::drawRasterFrontColor(lineColor);
  // The axis line is drawn even when the layout came back empty, for instance for a range of zero
  // width.
  if (horizontal)
    rt::drawRasterLine(px(start), px(p), px(end), px(p));
  else
    rt::drawRasterLine(px(p), px(start), px(p), px(end));
  for (double c : lay.mMinor) tick(c, minorLength);
  for (double c : lay.mMajor) tick(c, majorLength);
  rt::drawRasterFrontColor(textColor);
  rt::drawRasterTextTransparent(true);
  for (const auto& l : lay.mLabels)
    rt::drawRasterText(static_cast<int>(px(l.dX)), static_cast<int>(px(l.dY)), l.zText);
  rt::drawRasterTextTransparent(false);
  // A zero range gives scale 0 instead of a division by zero; expChartPlot then puts every point
  // at the axis start in that direction.
  if (vMax == vMin) return 0;
  return (end - start) / (vMax - vMin);
}

std::int64_t expChartPlot(std::int64_t flags, std::int64_t count, double x0, double y0, double width,
                          double height, double xMin, double xMax, double yMin, double yMax,
                          std::uint32_t axisColor, std::uint32_t lineColor, std::uint32_t barColor,
                          const EXP_CHART_POINT* points) {
  // One percent of the width serves as minor tick length and as half the width of the bar caps;
  // major ticks are twice as long.
  const double t = 0.01 * width;
  const double sx =
      expChartAxis(0, x0, x0 + width, y0, xMin, xMax, 0, EXP_CHART_TICKS_MINUS | EXP_CHART_TICKS_PLUS, 1, 12,
                   t, 2 * t, axisColor, axisColor);
  const double sy = expChartAxis(1, y0, y0 + height, x0, yMin, yMax, 0,
                                 EXP_CHART_TICKS_MINUS | EXP_CHART_TICKS_PLUS | (flags & EXP_CHART_TIME), 1,
                                 10, t, 2 * t, axisColor, axisColor);
  // The axes are already drawn at this point, so a chart without points still shows its empty
  // frame.
  if (!points || count <= 0) return 0;
  rt::drawRasterFrontColor(lineColor);
  double lastX = 0, lastY = 0;
  for (std::int64_t i = 0; i < count; ++i) {
    const EXP_CHART_POINT& pt = points[i];
    // The scales returned by the axes map values to pixels. With y0 200, height -100 and a range
    // of 0 to 50, sy is -2 and the value 10 lands at 180.
    double x = (pt.fX - xMin) * sx + x0, y = (pt.fY - yMin) * sy + y0;
    if (i > 0) rt::drawRasterLine(px(lastX), px(lastY), px(x), px(y));
    lastX = x, lastY = y;
  }
  rt::drawRasterFrontColor(barColor);
  for (std::int64_t i = 0; i < count; ++i) {
    const EXP_CHART_POINT& pt = points[i];
    double x = (pt.fX - xMin) * sx + x0;
    // fLow and fHigh are offsets from the point's own value, not absolute values: fY 10 with fLow
    // -2 and fHigh 3 spans 8 to 13. The bars have their own loop after the line, so they lie on
    // top of it.
    double yl = (pt.fY - yMin + pt.fLow) * sy + y0;
    double yh = (pt.fY - yMin + pt.fHigh) * sy + y0;
    rt::drawRasterLine(px(x), px(yl), px(x), px(yh));
    rt::drawRasterLine(px(x - t), px(yl), px(x + t), px(yl));
    rt::drawRasterLine(px(x - t), px(yh), px(x + t), px(yh));
  }
  return 0;
}
