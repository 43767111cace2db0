// Inside of the drawing layer: font faces with their cached metrics, shared by the outputs.
#pragma once

#include <QImage>
#include <QRawFont>
#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>

namespace rt::drawint {

// Metrics of one glyph: advance in 1/1000 em (truncated as a PDF's width table holds it) and
// the ink box in font units, y downwards from the baseline.
struct Glyph {
  quint32 index = 0;
  int adv1000 = 0;
  bool ink = false;
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// One TrueType file loaded for measuring and for painting.
struct Face {
  std::string file;
  QRawFont raw;  // at a pixel size of one em in font units
  double upem = 1000;
  double ascent = 0, descent = 0, leading = 0;  // font units
  double underlinePos = 0, underlineThick = 0;  // font units, position below the baseline
  double strikePos = 0, strikeThick = 0;        // font units, position above the baseline

  const Glyph& glyph(char32_t c);

 private:
  std::array<Glyph, 256> latin_{};
  std::array<bool, 256> latinDone_{};
  std::unordered_map<char32_t, Glyph> other_;
  Glyph make(char32_t c);
};

Face* fontFace(int font);

// UTF-8 to code points; invalid bytes become U+FFFD, tabs become blanks, other control
// characters are dropped.
std::u32string decodeText(const std::string& text);
std::string encodeText(const std::u32string& text);

// Advance of code points in 1/1000 em.
long advance1000(Face* face, const std::u32string& text, size_t from, size_t to);

}  // namespace rt::drawint
