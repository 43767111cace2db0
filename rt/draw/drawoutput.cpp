// What every vector output shares: the path, arcs as curves, text lines and paragraphs.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "rt/draw/draw.h"
#include "rt/draw/drawint.h"

namespace rt {

// Collects path segments in path_ and hands them to the output's own fillOps and strokeOps, while
// text goes to its textRun. Coordinates are passed on unscaled; sx_ and sy_ are only stored here.
// Segments keep the current point and the figure's start up to date, because lineRel and closePath
// build on them. Paragraphs are drawn line by line through drawText, in the font set last.
void DrawOutput::setScale(double sx, double sy) {
  sx_ = sx;
  sy_ = sy;
}

void DrawOutput::moveTo(double x, double y) {
  path_.push_back({DrawPathOp::Move, 0, 0, 0, 0, x, y});
  curX_ = startX_ = x;
  curY_ = startY_ = y;
}

void DrawOutput::lineTo(double x, double y) {
  // Without a path there is no point to draw from, so the first lineTo only starts a figure.
  if (path_.empty()) {
    moveTo(x, y);
    return;
  }
  path_.push_back({DrawPathOp::Line, 0, 0, 0, 0, x, y});
  curX_ = x;
  curY_ = y;
}

void DrawOutput::lineRel(double dx, double dy) {
  lineTo(curX_ + dx, curY_ + dy);
}

void DrawOutput::addRect(double x, double y, double w, double h) {
  moveTo(x, y);
  lineTo(x + w, y);
  lineTo(x + w, y + h);
  lineTo(x, y + h);
  closePath();
}

void DrawOutput::addArc(double cx, double cy, double rx, double ry, double a0, double a1, bool connect) {
  double sweep = a1 - a0;
  // Tested before the sweep is brought into range; a negative sweep then gains full turns: 270 to
  // 90 gives -180, then 180.
  if (std::abs(sweep) < 1e-9) sweep = 360;
  while (sweep < 0) sweep += 360;
  while (sweep > 360) sweep -= 360;
  const double rad = std::numbers::pi / 180.0;
  double t0 = a0 * rad;
  double sx = cx + rx * std::cos(t0), sy = cy + ry * std::sin(t0);
  if (connect && !path_.empty())
    lineTo(sx, sy);
  else
    moveTo(sx, sy);
  // One curve spans at most a quarter turn: 180 degrees take 2, 200 take 3. The 1e-9 keeps a
  // rounding excess from adding one.
  int parts = std::max(1, static_cast<int>(std::ceil(sweep / 90.0 - 1e-9)));
  double step = sweep * rad / parts;
  // Length of the control handles along the tangents, as a share of the radius: about 0.5523 for a
  // quarter turn.
  double k = 4.0 / 3.0 * std::tan(step / 4.0);
  for (int i = 0; i < parts; ++i) {
    double s = t0 + i * step, e = s + step;
    double x0 = cx + rx * std::cos(s), y0 = cy + ry * std::sin(s);
    double x3 = cx + rx * std::cos(e), y3 = cy + ry * std::sin(e);
    double x1 = x0 - k * rx * std::sin(s), y1 = y0 + k * ry * std::cos(s);
    double x2 = x3 + k * rx * std::sin(e), y2 = y3 - k * ry * std::cos(e);
    path_.push_back({DrawPathOp::Cubic, x1, y1, x2, y2, x3, y3});
    curX_ = x3;
    curY_ = y3;
  }
}

void DrawOutput::closePath() {
  if (path_.empty()) return;
  path_.push_back({DrawPathOp::Close, 0, 0, 0, 0, startX_, startY_});
  curX_ = startX_;
  curY_ = startY_;
}

void DrawOutput::fillPath(bool keep) {
  if (!path_.empty()) fillOps(path_);
  if (!keep) path_.clear();
}

void DrawOutput::strokePath(double width, bool keep, int cap) {
  // A width of 0 or less draws nothing, yet the path is still cleared unless keep is set.
  if (!path_.empty() && width > 0) strokeOps(path_, width, cap);
  if (!keep) path_.clear();
}

void DrawOutput::setFont(int font, double size) {
  font_ = font;
  fontSize_ = size;
}

void DrawOutput::drawText(double x, double y, const std::string& text) {
  drawint::Face* face = drawint::fontFace(font_);
  if (!face || text.empty()) return;
  const double k = fontSize_ / face->upem;
  const double baseline = y + face->ascent * k;
  textRun(x, baseline, text);
  int style = drawFontStyle(font_);
  if (!(style & (DRAW_FONT_UNDERLINE | DRAW_FONT_STRIKEOUT))) return;
  double w = drawTextAdvance(font_, fontSize_, text);
  if (w <= 0) return;
  // addRect appends to path_, so the caller's unfinished segments are set aside and swapped back
  // after the bars are filled.
  std::vector<DrawPathOp> saved;
  saved.swap(path_);
  if (style & DRAW_FONT_UNDERLINE) {
    double th = face->underlineThick * k;
    addRect(x, baseline + face->underlinePos * k - th / 2, w, th);
  }
  if (style & DRAW_FONT_STRIKEOUT) {
    double th = face->strikeThick * k;
    addRect(x, baseline - face->strikePos * k, w, th);
  }
  fillOps(path_);
  path_.swap(saved);
}

void DrawOutput::drawParagraph(double x, double y, double w, double h, const std::string& text, int align) {
  if (!drawint::fontFace(font_) || w <= 0 || h <= 0) return;
  const double lh = drawLineHeight(font_, fontSize_);
  auto lines = drawWrapText(font_, fontSize_, text, w);
  pushClip(x, y, w, h);
  double ly = y;
  for (const auto& line : lines) {
    // With h 10 and a line height of 4, lines start at 0, 4 and 8; the clip cuts the third.
    if (ly >= y + h) break;
    double lx = x;
    if (align == DRAW_ALIGN_RIGHT)
      lx = x + w - line.width;
    else if (align == DRAW_ALIGN_CENTER)
      lx = x + (w - line.width) / 2;
    drawText(lx, ly, line.text);
    ly += lh;
  }
  popClip();
}

}  // namespace rt
