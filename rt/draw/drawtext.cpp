// The text engine: font files by family name, glyph metrics, measuring and line breaking.
#include <QByteArray>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QString>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <unordered_map>

#include "rt/draw/draw.h"
#include "rt/draw/drawint.h"
#include "rt/draw/drawqt.h"
#include "rt/fs.h"
#include "rt/utf8.h"

namespace rt {

namespace {
// Finds font files by family name, measures text with them and breaks it into lines. drawFontLoad
// turns a name and style into a path, loads or reuses the face for it and hands out a number; the
// measuring functions look the face up by that number, decode the text and add up glyph advances
// in whole thousandths of the font size. Drawing uses the same decoding and advances, so measured
// and drawn widths agree. An application maker has an effect only if it is set before the first
// drawEnsureApp call that has to create the object.
DrawAppMaker gAppMaker = nullptr;
}  // namespace

void drawSetAppMaker(DrawAppMaker maker) {
  gAppMaker = maker;
}

void drawEnsureApp() {
  if (QCoreApplication::instance()) return;
  // Without a display (tests, benchmarks, a console start) Qt paints offscreen.
  if (!std::getenv("QT_QPA_PLATFORM") && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
  // Static because the application object keeps references to argc and argv for as long as it
  // lives.
  static int argc = 1;
  static char arg0[] = "QUV";
  static char* argv[] = {arg0, nullptr};
  // Lives as long as the process. Text and images need no widgets; a program with the GUI layer
  // gets the widgets application it needs from the maker.
  if (gAppMaker)
    gAppMaker(argc, argv);
  else
    new QGuiApplication(argc, argv);
}

namespace drawint {

namespace {

// Reads a signed big-endian 16-bit value: the bytes FF 38 give -200. A read past the end of the
// table gives 0.
int be16(const QByteArray& t, int at) {
  if (at + 2 > t.size()) return 0;
  auto v = static_cast<std::int16_t>((static_cast<unsigned char>(t[at]) << 8) |
                                     static_cast<unsigned char>(t[at + 1]));
  return v;
}

}  // namespace

// Measures one character. The face's font is loaded at a pixel size equal to its units per em, so
// what Qt reports in pixels is in font units here.
Glyph Face::make(char32_t c) {
  Glyph g;
  QString s = QString::fromUcs4(&c, 1);
  // Two slots, as a character above U+FFFF arrives as two UTF-16 units; n goes in as the room and
  // comes back as the glyph count. On failure index 0, the font's missing-glyph shape, is used.
  quint32 idx[2] = {0, 0};
  int n = 2;
  if (!raw.glyphIndexesForChars(s.constData(), static_cast<int>(s.size()), idx, &n) || n < 1) idx[0] = 0;
  g.index = idx[0];
  QPointF adv;
  raw.advancesForGlyphIndexes(&g.index, &adv, 1, QRawFont::KernedAdvances);
  long units = std::lround(adv.x());
  // The division drops the fraction: 1139 units at 2048 per em become 556.
  g.adv1000 = static_cast<int>(units * 1000 / static_cast<long>(upem));
  QRectF box = raw.boundingRect(g.index);
  // A blank has an advance but no ink, and drawTextInk skips its box.
  if (box.width() > 0 && box.height() > 0) {
    g.ink = true;
    g.x0 = static_cast<float>(box.left());
    g.x1 = static_cast<float>(box.right());
    g.y0 = static_cast<float>(box.top());
    g.y1 = static_cast<float>(box.bottom());
  }
  return g;
}

const Glyph& Face::glyph(char32_t c) {
  // The first 256 characters are cached in arrays for a direct lookup, the others in a map; both
  // are filled on first use.
  if (c < 256) {
    if (!latinDone_[c]) {
      latin_[c] = make(c);
      latinDone_[c] = true;
    }
    return latin_[c];
  }
  auto it = other_.find(c);
  if (it == other_.end()) it = other_.emplace(c, make(c)).first;
  return it->second;
}

// Brings text to the form that all measuring and drawing works on. A broken sequence becomes
// U+FFFD, a tab one space, and control characters other than the line feed vanish, so a CR LF pair
// counts as one line break.
std::u32string decodeText(const std::string& text) {
  std::u32string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    char32_t c = utf8Next(text, i);
    if (c == kUtf8Invalid) c = 0xFFFD;
    // Must come before the control character test, which would drop the tab.
    if (c == '\t') c = ' ';
    if ((c < 0x20 && c != '\n') || c == 0x7F) continue;
    out.push_back(c);
  }
  return out;
}

std::string encodeText(const std::u32string& text) {
  return utf8Encode(text);
}

// Sums the half-open range from..to, cut off at the end of the text. Whole numbers keep the sum of
// the parts equal to the whole, which the line breaking relies on.
long advance1000(Face* face, const std::u32string& text, size_t from, size_t to) {
  long sum = 0;
  for (size_t i = from; i < to && i < text.size(); ++i) sum += face->glyph(text[i]).adv1000;
  return sum;
}

namespace {

// Several numbers can point to one shared face. The style is the one asked for, even if fileFor
// had to fall back to another file.
struct FontEntry {
  Face* face = nullptr;
  int style = 0;
};

// Font faces live as long as the process: Qt's font engines must not be torn down after Qt
// itself at exit.
std::map<std::string, std::unique_ptr<Face>>& faces() {
  static auto* f = new std::map<std::string, std::unique_ptr<Face>>();
  return *f;
}
std::unordered_map<int, FontEntry>& fonts() {
  static auto* f = new std::unordered_map<int, FontEntry>();
  return *f;
}
// Starts at 1 because 0 reports a failed load. Freed numbers are not handed out again.
int nextFont = 1;

// Font files of the families the documents ask for: regular, bold, italic, bold italic.
struct Family {
  // In lower case, as fileFor compares them with a lowered name; unused places are null.
  const char* names[4];
  const char* dir;
  const char* files[4];
};
const Family kFamilies[] = {
    {{"arial", "helvetica", "liberation sans", "sans"},
     "liberation2",
     {"LiberationSans-Regular.ttf", "LiberationSans-Bold.ttf", "LiberationSans-Italic.ttf",
      "LiberationSans-BoldItalic.ttf"}},
    {{"courier new", "courier", "liberation mono", "monospace"},
     "liberation2",
     {"LiberationMono-Regular.ttf", "LiberationMono-Bold.ttf", "LiberationMono-Italic.ttf",
      "LiberationMono-BoldItalic.ttf"}},
    {{"times new roman", "times", "liberation serif", "serif"},
     "liberation2",
     {"LiberationSerif-Regular.ttf", "LiberationSerif-Bold.ttf", "LiberationSerif-Italic.ttf",
      "LiberationSerif-BoldItalic.ttf"}},
    {{"dejavu sans", "verdana", "tahoma", nullptr},
     "dejavu",
     {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSans-Oblique.ttf", "DejaVuSans-BoldOblique.ttf"}},
    {{"dejavu sans mono", "consolas", "lucida console", nullptr},
     "dejavu",
     {"DejaVuSansMono.ttf", "DejaVuSansMono-Bold.ttf", "DejaVuSansMono-Oblique.ttf",
      "DejaVuSansMono-BoldOblique.ttf"}},
    {{"dejavu serif", "georgia", nullptr, nullptr},
     "dejavu",
     {"DejaVuSerif.ttf", "DejaVuSerif-Bold.ttf", "DejaVuSerif-Italic.ttf", "DejaVuSerif-BoldItalic.ttf"}},
};
// An index into kFamilies, to be adjusted when the table is reordered. fileFor also counts on
// entry 0 as its last resort.
const size_t kFallback = 3;  // DejaVu Sans

std::string findFile(const char* dir, const char* file) {
  const std::string roots[] = {"/usr/share/fonts/truetype/", "/usr/local/share/fonts/truetype/"};
  // The Liberation fonts are looked for under both folder names; for other families the two
  // entries are the same.
  const std::string alt[] = {dir, std::string(dir) == "liberation2" ? "liberation" : dir};
  for (const auto& r : roots)
    for (const auto& d : alt) {
      std::string p = r + d + "/" + file;
      if (fsExists(p)) return p;
    }
  return "";
}

std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  while (!s.empty() && s.back() == ' ') s.pop_back();
  while (!s.empty() && s.front() == ' ') s.erase(s.begin());
  return s;
}

std::string fileFor(const std::string& name, int style) {
  // Gives the index into files: bold 1, italic 2, both 3.
  int variant = ((style & DRAW_FONT_BOLD) ? 1 : 0) + ((style & DRAW_FONT_ITALIC) ? 2 : 0);
  std::string key = lower(name);
  size_t fam = kFallback;
  for (size_t i = 0; i < std::size(kFamilies); ++i)
    for (const char* n : kFamilies[i].names)
      if (n && key == n) fam = i;
  std::string path = findFile(kFamilies[fam].dir, kFamilies[fam].files[variant]);
  // Falls back in steps: the family's regular file, then DejaVu Sans and at last Liberation Sans,
  // both in the style asked for. An empty path means that none is installed.
  if (path.empty()) path = findFile(kFamilies[fam].dir, kFamilies[fam].files[0]);
  if (path.empty()) path = findFile(kFamilies[kFallback].dir, kFamilies[kFallback].files[variant]);
  if (path.empty()) path = findFile(kFamilies[0].dir, kFamilies[0].files[variant]);
  return path;
}

// Returns the one face kept for a path. A failure is not remembered, so a later call tries the
// file again.
Face* loadFace(const std::string& path) {
  auto& all = faces();
  auto it = all.find(path);
  if (it != all.end()) return it->second.get();
  drawEnsureApp();
  auto face = std::make_unique<Face>();
  face->file = path;
  // Loaded at an arbitrary size only to learn the units per em; the real font is then loaded at
  // that size, so that one pixel equals one font unit.
  QRawFont probe(QString::fromStdString(path), 100, QFont::PreferNoHinting);
  if (!probe.isValid()) return nullptr;
  face->upem = probe.unitsPerEm() > 0 ? probe.unitsPerEm() : 1000;
  face->raw = QRawFont(QString::fromStdString(path), face->upem, QFont::PreferNoHinting);
  if (!face->raw.isValid()) return nullptr;
  // Vertical metrics from the hhea table, as the font's line spacing.
  QByteArray hhea = face->raw.fontTable("hhea");
  if (hhea.size() >= 10) {
    face->ascent = be16(hhea, 4);
    // The table stores the descent as a negative number below the baseline; here it is a positive
    // distance.
    face->descent = -be16(hhea, 6);
    face->leading = be16(hhea, 8);
  } else {
    face->ascent = face->raw.ascent();
    face->descent = face->raw.descent();
    face->leading = face->raw.leading();
  }
  QByteArray post = face->raw.fontTable("post");
  if (post.size() >= 12) {
    // The sign is turned here too, so a positive position lies below the baseline.
    face->underlinePos = -be16(post, 8);
    face->underlineThick = be16(post, 10);
  }
  if (face->underlineThick <= 0) {
    // Fonts without a usable thickness get a line a tenth of an em below the baseline: 204.8 units
    // at 2048 per em.
    face->underlinePos = face->upem * 0.1;
    face->underlineThick = face->upem * 0.05;
  }
  QByteArray os2 = face->raw.fontTable("OS/2");
  if (os2.size() >= 30) {
    // Thickness at offset 26 and position at 28, hence the 30 bytes asked for. The position counts
    // upwards from the baseline, unlike that of the underline.
    face->strikeThick = be16(os2, 26);
    face->strikePos = be16(os2, 28);
  }
  if (face->strikeThick <= 0) {
    face->strikeThick = face->underlineThick;
    face->strikePos = face->upem * 0.26;
  }
  // The pointer stays valid after the move, as the map takes over the owner and not the object
  // itself.
  Face* out = face.get();
  all.emplace(path, std::move(face));
  return out;
}

}  // namespace

// Gives nullptr for a number never handed out or already freed; the measuring functions then
// return zero or empty results.
Face* fontFace(int font) {
  auto it = fonts().find(font);
  return it == fonts().end() ? nullptr : it->second.face;
}

}  // namespace drawint

using drawint::Face;
using drawint::fontFace;

int drawFontLoad(const std::string& name, int style) {
  std::string path = drawint::fileFor(name, style);
  if (path.empty()) return 0;
  Face* face = drawint::loadFace(path);
  if (!face) return 0;
  int handle = drawint::nextFont++;
  // Each load gets a number of its own, even for the same file and style, and is freed on its own.
  drawint::fonts()[handle] = {face, style};
  return handle;
}

void drawFontFree(int font) {
  // Only the number goes away; the face stays cached for other numbers and later loads.
  drawint::fonts().erase(font);
}

std::string drawFontFile(int font) {
  Face* f = fontFace(font);
  return f ? f->file : "";
}

int drawFontStyle(int font) {
  auto it = drawint::fonts().find(font);
  return it == drawint::fonts().end() ? 0 : it->second.style;
}

double drawTextAdvance(int font, double size, const std::string& text) {
  Face* f = fontFace(font);
  if (!f) return 0;
  std::u32string t = drawint::decodeText(text);
  // The result is in the unit of size: 1500 thousandths at size 12 are 18.
  return drawint::advance1000(f, t, 0, t.size()) * size / 1000.0;
}

// Finds the box around the visible parts of the glyphs, measured from the start of the text and
// from the ascent line, in the unit of size.
DrawInk drawTextInk(int font, double size, const std::string& text) {
  DrawInk ink;
  Face* f = fontFace(font);
  if (!f) return ink;
  std::u32string t = drawint::decodeText(text);
  double pen = 0;  // in font units
  double x0 = 0, x1 = 0, y0 = 0, y1 = 0;
  bool any = false;
  for (char32_t c : t) {
    const auto& g = f->glyph(c);
    if (g.ink) {
      double gx0 = pen + g.x0, gx1 = pen + g.x1;
      // The first glyph with ink sets the box; starting from the zeros would wrongly pull the
      // origin into it.
      if (!any) {
        x0 = gx0, x1 = gx1, y0 = g.y0, y1 = g.y1;
        any = true;
      } else {
        x0 = std::min(x0, gx0), x1 = std::max(x1, gx1);
        y0 = std::min(y0, static_cast<double>(g.y0)), y1 = std::max(y1, static_cast<double>(g.y1));
      }
    }
    // Uses the rounded advance, as drawing does: 556 at 2048 units per em moves the pen 1138.688
    // units, not the font's own 1139.
    pen += g.adv1000 * f->upem / 1000.0;
  }
  if (!any) return ink;
  double k = size / f->upem;
  ink.left = x0 * k;
  ink.width = (x1 - x0) * k;
  // y0 is negative above the baseline: an ascent of 1854 and a y0 of -1466 leave 388 units, about
  // 2.27 at size 12.
  ink.top = (f->ascent + y0) * k;
  ink.height = (y1 - y0) * k;
  return ink;
}

double drawFontAscent(int font, double size) {
  Face* f = fontFace(font);
  return f ? f->ascent * size / f->upem : 0;
}

double drawFontDescent(int font, double size) {
  Face* f = fontFace(font);
  return f ? f->descent * size / f->upem : 0;
}

double drawLineHeight(int font, double size) {
  Face* f = fontFace(font);
  return f ? (f->ascent + f->descent + f->leading) * size / f->upem : 0;
}

// Breaks text at line feeds, then at blanks, and inside a word only when it is wider than the
// line. Empty text gives one empty line, an unknown font none.
std::vector<DrawTextLine> drawWrapText(int font, double size, const std::string& text, double width) {
  std::vector<DrawTextLine> lines;
  Face* f = fontFace(font);
  if (!f) return lines;
  std::u32string t = drawint::decodeText(text);
  // Widths in 1/1000 em; the limit with a little room for rounding.
  const double limit = size > 0 ? width * 1000.0 / size + 1e-6 : 0;
  const int space = f->glyph(U' ').adv1000;
  auto pushLine = [&](const std::u32string& s, long w) {
    lines.push_back({drawint::encodeText(s), w * size / 1000.0});
  };
  size_t pos = 0;
  // The equal sign lets a line feed at the very end open one more, empty line.
  while (pos <= t.size()) {
    size_t end = t.find(U'\n', pos);
    if (end == std::u32string::npos) end = t.size();
    // One paragraph: words between blanks, filled greedily.
    std::u32string line;
    long lineW = 0;
    bool lineOpen = false;
    size_t w0 = pos;
    while (w0 <= end) {
      size_t w1 = t.find(U' ', w0);
      if (w1 == std::u32string::npos || w1 > end) w1 = end;
      // Two blanks in a row give an empty word between them, so joining the words again restores
      // both.
      std::u32string word = t.substr(w0, w1 - w0);
      long ww = drawint::advance1000(f, t, w0, w1);
      if (!lineOpen) {
        // A flag instead of a test for an empty line, so that a leading blank is kept.
        line = word, lineW = ww, lineOpen = true;
      } else if (lineW + space + ww <= limit) {
        line += U' ';
        line += word;
        lineW += space + ww;
      } else {
        pushLine(line, lineW);
        // The blank at which the line breaks belongs to neither line.
        line = word, lineW = ww;
      }
      // A word wider than the line is broken between characters.
      while (lineW > limit && line.size() > 1) {
        size_t take = 0;
        long tw = 0;
        while (take < line.size()) {
          long g = f->glyph(line[take]).adv1000;
          // The first character is taken even if it is too wide, so each round makes progress.
          // With a limit of 1500 and glyphs of 556, five characters split into 2, 2 and 1.
          if (take > 0 && tw + g > limit) break;
          tw += g;
          ++take;
        }
        if (take >= line.size()) break;
        pushLine(line.substr(0, take), tw);
        line.erase(0, take);
        // The rest stays the open line, and following words may still join it.
        lineW -= tw;
      }
      w0 = w1 + 1;
    }
    pushLine(line, lineW);
    pos = end + 1;
  }
  return lines;
}

double drawParagraphHeight(int font, double size, const std::string& text, double width) {
  // Counts full line heights, leading included, so empty text is one line high.
  return static_cast<double>(drawWrapText(font, size, text, width).size()) * drawLineHeight(font, size);
}

}  // namespace rt
