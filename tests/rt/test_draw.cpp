// The drawing layer: fonts and the text engine, line breaking, images, vector and raster outputs, PDF files.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "rt/draw/draw.h"

namespace {

// Callers append a bare file name to the result, so a value in QUV_DATA_DIR has to end with a
// slash: "/data/" gives "/data/bild.png", while "/data" would give "/databild.png".
std::string tempDir() {
  const char* data = std::getenv("QUV_DATA_DIR");
  return data ? std::string(data) : std::string("/tmp/");
}

// Runs a shell command through popen and collects its standard output until end of file. The exit
// status is dropped, and a failed popen gives an empty string too, so callers can judge by the
// text alone. The stderr redirect is appended at the very end, so in a command list it applies to
// the last command.
std::string run(const std::string& cmd) {
  std::string out;
  if (FILE* p = popen((cmd + " 2>/dev/null").c_str(), "r")) {
    std::array<char, 4096> buf{};
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
    pclose(p);
  }
  return out;
}

// Ties a font handle to a scope, so the font is freed even when an ASSERT leaves the test early.
struct Font {
  int h;
  Font(const char* name, int style) : h(rt::drawFontLoad(name, style)) {}
  ~Font() { rt::drawFontFree(h); }
};

// Keeps the last path component, which makes the comparisons independent of the folder the fonts
// are installed in.
std::string fileName(int font) {
  return std::filesystem::path(rt::drawFontFile(font)).filename().string();
}

}  // namespace

// Bold and italic select the font file; underline and strikeout leave it unchanged. The family
// name is matched without regard to case, and an unknown family falls back to DejaVu Sans in the
// matching weight.
TEST(DrawFonts, FamiliesMapToMetricCompatibleFiles) {
  struct Case {
    const char* name;
    int style;
    const char* file;
  } cases[] = {
      {"Arial", 0, "LiberationSans-Regular.ttf"},
      {"arial", rt::DRAW_FONT_BOLD, "LiberationSans-Bold.ttf"},
      {"Arial", rt::DRAW_FONT_ITALIC, "LiberationSans-Italic.ttf"},
      {"Arial", rt::DRAW_FONT_BOLD | rt::DRAW_FONT_ITALIC | rt::DRAW_FONT_UNDERLINE,
       "LiberationSans-BoldItalic.ttf"},
      {"Courier New", 0, "LiberationMono-Regular.ttf"},
      {"Courier New", rt::DRAW_FONT_STRIKEOUT, "LiberationMono-Regular.ttf"},
      {"Times New Roman", rt::DRAW_FONT_BOLD, "LiberationSerif-Bold.ttf"},
      {"Gibt es nicht", 0, "DejaVuSans.ttf"},
      {"Gibt es nicht", rt::DRAW_FONT_BOLD, "DejaVuSans-Bold.ttf"},
  };
  for (const auto& c : cases) {
    Font f(c.name, c.style);
    ASSERT_GT(f.h, 0) << c.name;
    EXPECT_EQ(fileName(f.h), c.file) << c.name << " " << c.style;
    // The style reads back as requested, including the underline and strikeout bits that had no
    // influence on the choice of file.
    EXPECT_EQ(rt::drawFontStyle(f.h), c.style);
  }
  // An unknown handle yields an empty path, not an error.
  EXPECT_EQ(rt::drawFontFile(999999), "");
}

// Widths are the advances of the font file in 1/1000 em, truncated as a PDF's width table
// holds them, so measuring and every output agree to the last digit.
TEST(DrawText, AdvanceIsTheFontsWidthTable) {
  // At size 1000 an advance equals the sum of the table's units, here 3388 for "Wasser".
  Font arial("Arial", 0);
  // W 943, a 556, s 500, e 556, r 333 (Arial metrics).
  EXPECT_DOUBLE_EQ(rt::drawTextAdvance(arial.h, 1000, "Wasser"), 943 + 556 + 500 + 500 + 556 + 333);
  // The letter is two bytes in UTF-8 but is measured as one character: 556 units * 10 / 1000 =
  // 5.56.
  EXPECT_DOUBLE_EQ(rt::drawTextAdvance(arial.h, 10, "ä"), 5.56);
  Font mono("Courier New", 0);
  // In a monospaced font the narrowest and widest letters advance equally.
  EXPECT_DOUBLE_EQ(rt::drawTextAdvance(mono.h, 1000, "iiii"), rt::drawTextAdvance(mono.h, 1000, "WWWW"));
  EXPECT_DOUBLE_EQ(rt::drawTextAdvance(0, 10, "x"), 0);
}

// The ink box is measured downwards from the top of the line. A smaller top therefore means higher
// ink, and the baseline lies at the font's ascent, which is where the bottom edge of "H" is
// expected.
TEST(DrawText, InkAndVerticalMetrics) {
  Font f("Arial", 0);
  rt::DrawInk u = rt::drawTextInk(f.h, 10, "H");
  rt::DrawInk uu = rt::drawTextInk(f.h, 10, "Ä");
  EXPECT_GT(u.width, 0);
  EXPECT_LT(uu.top, u.top);                                          // the dots reach higher
  EXPECT_NEAR(u.top + u.height, rt::drawFontAscent(f.h, 10), 0.05);  // sits on the baseline
  // Blanks advance the pen but leave no ink, so the box is empty in both directions.
  rt::DrawInk blank = rt::drawTextInk(f.h, 10, "   ");
  EXPECT_EQ(blank.width, 0);
  EXPECT_EQ(blank.height, 0);
  rt::DrawInk g = rt::drawTextInk(f.h, 10, "g");
  EXPECT_GT(g.top + g.height, rt::drawFontAscent(f.h, 10));  // descender
  EXPECT_NEAR(rt::drawLineHeight(f.h, 10), 11.5, 0.05);      // ascent, descent and gap of Arial
}

TEST(DrawText, LineBreaking) {
  Font f("Arial", 0);
  const double size = 5;
  // Reduces the wrapped lines to their texts, so that each expectation can be written as a plain
  // list.
  auto texts = [&](const std::string& t, double w) {
    std::vector<std::string> out;
    for (const auto& l : rt::drawWrapText(f.h, size, t, w)) out.push_back(l.text);
    return out;
  };
  using V = std::vector<std::string>;
  const double wide = 500;
  EXPECT_EQ(texts("eins zwei drei", wide), (V{"eins zwei drei"}));
  EXPECT_EQ(texts("eins\nzwei", wide), (V{"eins", "zwei"}));
  // A carriage return with its line feed counts as one break, and the empty line between two
  // breaks is kept.
  EXPECT_EQ(texts("eins\r\n\r\nzwei", wide), (V{"eins", "", "zwei"}));
  // Empty text still gives one empty line, not an empty list.
  EXPECT_EQ(texts("", wide), (V{""}));
  // Exactly as wide as "eins zwei": fits; a hair narrower: breaks.
  const double w2 = rt::drawTextAdvance(f.h, size, "eins zwei");
  EXPECT_EQ(texts("eins zwei drei", w2), (V{"eins zwei", "drei"}));
  // "eins zwei" no longer fits, so the break moves forward to the first blank. "zwei drei" does
  // fit: its r (333) stands against the s (500) of the other pair, which makes it 167 units, or
  // 0.835 at size 5, narrower.
  EXPECT_EQ(texts("eins zwei drei", w2 - 0.01), (V{"eins", "zwei drei"}));
  // "zwei" is the widest of the three words, 10 at size 5, so each word fits alone but no two fit
  // together.
  EXPECT_EQ(texts("zwei eins drei", rt::drawTextAdvance(f.h, size, "zwei")), (V{"zwei", "eins", "drei"}));
  // A word wider than the line is broken between characters, nothing is lost.
  const std::string word = "Donaudampfschifffahrtsgesellschaft";
  auto lines = rt::drawWrapText(f.h, size, word, 30);
  ASSERT_GT(lines.size(), 2u);
  std::string joined;
  for (const auto& l : lines) {
    EXPECT_LE(l.width, 30 + 1e-9);
    // Wrapping and measuring must agree on the width, because alignment and line fitting would
    // otherwise work with different numbers.
    EXPECT_NEAR(l.width, rt::drawTextAdvance(f.h, size, l.text), 1e-9);
    joined += l.text;
  }
  EXPECT_EQ(joined, word);
  // Narrower than one character: one character per line.
  EXPECT_EQ(texts("Wä", 0.5), (V{"W", "ä"}));
  // Tabs are blanks, control characters and broken bytes do no harm.
  EXPECT_EQ(texts("a\tb", wide), (V{"a b"}));
  // The literal is split because "\x01b" would be read as a single hex escape.
  EXPECT_EQ(texts(std::string("a\x01") + "b", wide), (V{"ab"}));
  // The byte C3 opens a two-byte sequence, but "(" cannot continue it. That one byte becomes the
  // replacement character U+FFFD (EF BF BD), and "(" is kept.
  EXPECT_EQ(texts("x\xC3(y", wide), (V{"x\xEF\xBF\xBD(y"}));
  // The paragraph height counts the lines.
  EXPECT_DOUBLE_EQ(rt::drawParagraphHeight(f.h, size, "eins zwei drei", w2 - 0.01),
                   2 * rt::drawLineHeight(f.h, size));
}

TEST(DrawImages, CreateCopyPixelsAndPng) {
  // Colours carry alpha in the top byte, then blue, green and red, so 0xFF0000FF is opaque red.
  long long a = rt::drawImageCreate(3, 2, 0xFF0000FF);
  ASSERT_GT(a, 0);
  EXPECT_EQ(rt::drawImageWidth(a), 3);
  EXPECT_EQ(rt::drawImageHeight(a), 2);
  EXPECT_EQ(rt::drawImagePixel(a, 2, 1), 0xFF0000FFu);
  // Valid columns are 0 to 2. Reading outside the image gives 0, which differs from the opaque
  // pixels inside.
  EXPECT_EQ(rt::drawImagePixel(a, 3, 1), 0u);
  long long b = rt::drawImageCopy(a);
  // The source is freed before the copy is used, which shows that the copy does not depend on it.
  rt::drawImageFree(a);
  EXPECT_FALSE(rt::drawImageValid(a));
  ASSERT_TRUE(rt::drawImageValid(b));
  const std::string png = tempDir() + "bild.png";
  ASSERT_TRUE(rt::drawImageSavePng(b, png));
  long long c = rt::drawImageLoad(png);
  EXPECT_EQ(rt::drawImagePixel(c, 0, 0), 0xFF0000FFu);
  // 0 is the handle for "no image"; a missing file and a copy of an unknown handle both return it.
  EXPECT_EQ(rt::drawImageLoad(tempDir() + "fehlt.png"), 0);
  std::string err;
  EXPECT_FALSE(rt::drawImageSavePng(987654, png, &err));
  EXPECT_FALSE(err.empty());
  EXPECT_EQ(rt::drawImageCopy(987654), 0);
  rt::drawImageFree(b);
  rt::drawImageFree(c);
}

TEST(DrawOutputs, ImageOutputDrawsInMillimetres) {
  long long img = rt::drawImageCreate(100, 100);
  // 254 dots per inch are 10 per millimetre, so the 100 pixels make an output 10 mm wide.
  rt::drawImageSetResolution(img, 254);  // 10 pixels per millimetre
  auto out = rt::drawOpenImage(img);
  ASSERT_TRUE(out);
  ASSERT_TRUE(out->begin());
  EXPECT_NEAR(out->width(), 10, 1e-6);
  EXPECT_NEAR(out->resolutionX(), 254, 0.5);
  out->setColor(0xFF00FF00);
  // The square from 2 to 5 mm covers pixels 20 to 50: (35, 35) is its middle, and (15, 15) stays
  // white like the rest of a new image.
  out->addRect(2, 2, 3, 3);
  out->fillPath();
  // A quarter pie from 0 to 90 degrees lies below and right of its centre.
  out->setColor(0xFFFF0000);
  // The path starts at the centre so that closing it gives a wedge. In pixels the centre is (70,
  // 70) and the radius 25. (80, 80) lies 14.1 from the centre and is filled; a segment cut off by
  // the chord would begin 17.7 away and miss it.
  out->moveTo(7, 7);
  out->addArc(7, 7, 2.5, 2.5, 0, 90, true);
  out->closePath();
  out->fillPath();
  ASSERT_TRUE(out->end());
  EXPECT_EQ(rt::drawImagePixel(img, 35, 35), 0xFF00FF00u);
  EXPECT_EQ(rt::drawImagePixel(img, 15, 15), 0xFFFFFFFFu);
  EXPECT_EQ(rt::drawImagePixel(img, 80, 80), 0xFFFF0000u);
  EXPECT_EQ(rt::drawImagePixel(img, 60, 60), 0xFFFFFFFFu);
  EXPECT_EQ(rt::drawImagePixel(img, 80, 60), 0xFFFFFFFFu);
  rt::drawImageFree(img);
  // Opening reports failure with a null output: for an unknown image, an empty path, or a page
  // with no width.
  EXPECT_FALSE(rt::drawOpenImage(987654));
  EXPECT_FALSE(rt::drawOpenPdf("", 210, 297));
  EXPECT_FALSE(rt::drawOpenPdf(tempDir() + "x.pdf", 0, 297));
}

TEST(DrawOutputs, PdfTextIsUtf8InEmbeddedFonts) {
  // No output from the shell's lookup means the tools were not found, and the test is skipped
  // instead of failing.
  if (run("command -v pdftotext pdffonts").empty()) GTEST_SKIP() << "poppler-utils missing";
  const std::string pdf = tempDir() + "text.pdf";
  // The fonts are declared before the output, so they are destroyed after it.
  Font sans("Arial", 0), mono("Courier New", rt::DRAW_FONT_UNDERLINE);
  auto out = rt::drawOpenPdf(pdf, 210, 297);
  ASSERT_TRUE(out && out->begin());
  out->setFont(sans.h, 5);
  out->drawText(20, 20, "Grüße – Straße, Äpfel, Öl, Übung, 25 €");
  out->setFont(mono.h, 4);
  out->drawText(20, 30, "Courier unterstrichen");
  ASSERT_TRUE(out->newPage(297, 210));
  out->setFont(sans.h, 4);
  out->drawParagraph(20, 20, 60, 50, "Ein Absatz, der in mehrere Zeilen umbrochen wird, mit ä ö ü.",
                     rt::DRAW_ALIGN_LEFT);
  ASSERT_TRUE(out->end());
  std::string text = run("pdftotext '" + pdf + "' -");
  EXPECT_NE(text.find("Grüße – Straße, Äpfel, Öl, Übung, 25 €"), std::string::npos) << text;
  EXPECT_NE(text.find("Courier unterstrichen"), std::string::npos);
  // These words must stay on one line of the paragraph to be found as one string; another width or
  // size could move a break into them.
  EXPECT_NE(text.find("mit ä ö ü."), std::string::npos);
  std::string fonts = run("pdffonts '" + pdf + "'");
  EXPECT_NE(fonts.find("LiberationSans"), std::string::npos) << fonts;
  EXPECT_NE(fonts.find("LiberationMono"), std::string::npos) << fonts;
  // pdffonts pads "no" to the width of "yes", so a "no" in its columns is followed by two blanks.
  EXPECT_EQ(fonts.find(" no  "), std::string::npos) << "every font embedded: " << fonts;
  // The second page is landscape. In points, 297 mm * 72 / 25.4 = 841.89 and 210 mm gives 595.276.
  EXPECT_NE(run("pdfinfo -f 2 -l 2 '" + pdf + "'").find("841.89 x 595.276"), std::string::npos);
}

// Readers warned "Invalid 'begincidrange' operator in ToUnicode CMap" for every font use: the
// fonts' ToUnicode maps must be real ones, so the text reads back without a guess.
TEST(DrawOutputs, PdfFontsCarryAToUnicodeMapReadersAccept) {
  if (run("command -v pdftotext pdffonts").empty()) GTEST_SKIP() << "poppler-utils missing";
  const std::string pdf = tempDir() + "unicode.pdf";
  Font sans("Arial", 0), bold("Arial", rt::DRAW_FONT_BOLD);
  auto out = rt::drawOpenPdf(pdf, 210, 297);
  ASSERT_TRUE(out && out->begin());
  out->setFont(sans.h, 5);
  out->drawText(20, 20, "Größte Übung: Ärger über Öl, Fuß – 12,50 €");
  out->setFont(bold.h, 5);
  out->drawText(20, 30, "Staffel 4×50 m Lagen");
  ASSERT_TRUE(out->end());
  // stderr alone: the warnings.
  for (const char* tool : {"pdftotext '%s' /dev/null", "pdffonts '%s'"}) {
    char cmd[512];
    std::snprintf(cmd, sizeof cmd, tool, pdf.c_str());
    SCOPED_TRACE(cmd);
    // The order of the redirects matters: stderr is sent to the pipe first, then stdout alone is
    // discarded. The closing "true" takes the redirect that run() appends, which would otherwise
    // silence the very warnings looked for.
    EXPECT_EQ(run(std::string(cmd) + " 2>&1 1>/dev/null; true"), "");
  }
  const std::string text = run("pdftotext '" + pdf + "' -");
  EXPECT_NE(text.find("Größte Übung: Ärger über Öl, Fuß – 12,50 €"), std::string::npos) << text;
  EXPECT_NE(text.find("Staffel 4×50 m Lagen"), std::string::npos) << text;
  // Every font has its ToUnicode map ("uni" yes).
  const std::string fonts = run("pdffonts '" + pdf + "'");
  // The three columns are embedded, subset and Unicode map, so this pattern is an embedded subset
  // without a map.
  EXPECT_EQ(fonts.find("yes yes no"), std::string::npos) << fonts;
}

TEST(DrawOutputs, PdfIsOnlyWrittenWhenSavedWhole) {
  auto out = rt::drawOpenPdf(tempDir() + "nicht/da/x.pdf", 100, 100);
  // A missing folder does not stop begin(); the failure shows at end(), when the file is written.
  ASSERT_TRUE(out && out->begin());
  EXPECT_FALSE(out->end());
  // An output dropped without end() writes nothing.
  const std::string pdf = tempDir() + "abgebrochen.pdf";
  {
    // The inner scope destroys the output before the file is looked for.
    auto o = rt::drawOpenPdf(pdf, 100, 100);
    ASSERT_TRUE(o->begin());
  }
  EXPECT_FALSE(std::filesystem::exists(pdf));
}

TEST(DrawRaster, LinesAndTextInPixels) {
  long long img = rt::drawImageCreate(200, 60);
  // The raster calls take no image: they draw on the one given here until drawRasterStop().
  ASSERT_TRUE(rt::drawRasterStart(img));
  // Raster colours have the same byte order without alpha; the pixels read back opaque, 0x0000FF
  // as 0xFF0000FF.
  rt::drawRasterFrontColor(0x0000FF);  // red
  rt::drawRasterLine(10, 5, 190, 5);
  rt::drawRasterLine(10, 5, 10, 50);
  rt::drawRasterFrontColor(0xFF0000);  // blue
  rt::drawRasterTextTransparent(true);
  rt::drawRasterText(20, 20, "Zeit 1:05.00");
  // "Äj" has both dots above and a descender, so its height covers the full line.
  const int w = rt::drawRasterTextWidth("Zeit 1:05.00"), h = rt::drawRasterTextHeight("Äj");
  rt::drawRasterStop();
  EXPECT_EQ(rt::drawImagePixel(img, 100, 5), 0xFF0000FFu);
  EXPECT_EQ(rt::drawImagePixel(img, 10, 30), 0xFF0000FFu);
  // The row below the line is still pure white, so the line is one pixel thick with no soft edge.
  EXPECT_EQ(rt::drawImagePixel(img, 100, 6), 0xFFFFFFFFu);
  EXPECT_GT(w, 40);
  EXPECT_LT(w, 120);
  EXPECT_GE(h, 13);
  EXPECT_LE(h, 17);
  int blue = 0;
  // Counts pixels with strong blue and little red inside the measured text box. White has full red
  // and is left out, as are paler pixels at the letters' edges.
  for (int y = 20; y < 20 + h; ++y)
    for (int x = 20; x < 20 + w; ++x)
      if (((rt::drawImagePixel(img, x, y) >> 16) & 0xFF) > 200 &&
          (rt::drawImagePixel(img, x, y) & 0xFF) < 100)
        ++blue;
  EXPECT_GT(blue, 30);
  rt::drawImageFree(img);
  EXPECT_FALSE(rt::drawRasterStart(987654));
}

namespace {

// Opens in binary mode so that the bytes compare exactly; a file that cannot be opened gives an
// empty string.
std::string fileBytes(const std::string& path) {
  std::string data;
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    std::array<char, 65536> buf{};
    size_t n;
    while ((n = std::fread(buf.data(), 1, buf.size(), f)) > 0) data.append(buf.data(), n);
    std::fclose(f);
  }
  return data;
}

// The search resumes one character after each hit, so overlapping matches count: "aa" occurs twice
// in "aaa".
std::size_t count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// A picture saved by Qt in the format (file name "bild.jpg" or "bild.png" in the temp folder).
std::string savedPicture(const QImage& image, const char* name, const char* format) {
  const std::string path = tempDir() + name;
  EXPECT_TRUE(image.save(QString::fromStdString(path), format));
  return path;
}

// The pixels depend on the position alone, so equal sizes give equal pictures whatever format they
// are saved in. Pixel (40, 10), for example, has red 280 % 256 = 24 and green 30.
QImage scanned(int w, int h) {
  QImage img(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) img.setPixel(x, y, qRgb((x * 7) % 256, (y * 3) % 256, 200));
  return img;
}

// Writes pages, each showing a copy of the picture on the whole page (as every certificate
// copies its background); the PDF's bytes.
std::string pdfOfCopies(long long picture, int pages, const std::string& name) {
  const std::string pdf = tempDir() + name;
  auto out = rt::drawOpenPdf(pdf, 100, 140);
  EXPECT_TRUE(out && out->begin());
  std::vector<long long> copies;
  for (int p = 0; p < pages; ++p) {
    // begin() already provides the first page, so 40 pages need 39 calls.
    if (p > 0) out->newPage(100, 140);
    // Each page gets a handle of its own, so sharing one image object cannot rest on equal
    // handles. The copies are freed after end() has written the file.
    copies.push_back(rt::drawImageCopy(picture));
    out->drawImage(copies.back(), 0, 0, 100, 140);
  }
  EXPECT_TRUE(out->end());
  for (long long c : copies) rt::drawImageFree(c);
  return fileBytes(pdf);
}

}  // namespace

// A picture on every page is one image object of the PDF; a JPEG goes in as the file's own bytes.
TEST(DrawPictures, OneImageObjectPerPictureAndAJpegAsItIs) {
  const std::string jpegPath = savedPicture(scanned(300, 420), "bild.jpg", "JPEG");
  const std::string jpeg = fileBytes(jpegPath);
  // Also guards the search further down, since an empty string would be found in any PDF.
  ASSERT_GT(jpeg.size(), 1000u);
  struct Case {
    std::string file;
    bool dct;
  };
  const Case cases[] = {{jpegPath, true}, {savedPicture(scanned(300, 420), "bild.png", "PNG"), false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const long long picture = rt::drawImageLoad(c.file);
    ASSERT_GT(picture, 0);
    const std::string one = pdfOfCopies(picture, 1, "eins.pdf");
    const std::string many = pdfOfCopies(picture, 40, "viele.pdf");
    EXPECT_EQ(count(many, "/Subtype /Image"), 1u);
    // Compares two truth values: the JPEG must appear with exactly one DCT filter, and the PNG
    // must not.
    EXPECT_EQ(count(many, "/DCTDecode") == 1, c.dct);
    // 39 more pages add their few drawing operators, not 39 more pictures.
    EXPECT_LT(many.size(), one.size() + 39 * 1024) << one.size() << " " << many.size();
    if (c.dct) {
      EXPECT_NE(many.find(jpeg), std::string::npos) << "the JPEG file's bytes as they are";
    }
    rt::drawImageFree(picture);
  }
}

// A copy drawn on is a picture of its own, and no longer the file's JPEG.
TEST(DrawPictures, ADrawnOnCopyIsAPictureOfItsOwn) {
  const long long picture = rt::drawImageLoad(savedPicture(scanned(60, 80), "bild.jpg", "JPEG"));
  ASSERT_GT(picture, 0);
  const long long copy = rt::drawImageCopy(picture);
  {
    // Painting is confined to this block, so the output is gone before the copy's pixels are read.
    auto paint = rt::drawOpenImage(copy);
    ASSERT_TRUE(paint && paint->begin());
    paint->setColor(0xFF0000FF);
    paint->fillAll();
    paint->end();
  }
  EXPECT_EQ(rt::drawImagePixel(copy, 5, 5), 0xFF0000FFu);
  EXPECT_NE(rt::drawImagePixel(picture, 5, 5), 0xFF0000FFu) << "the original keeps its pixels";
  const std::string pdf = tempDir() + "zwei.pdf";
  auto out = rt::drawOpenPdf(pdf, 100, 100);
  ASSERT_TRUE(out && out->begin());
  out->drawImage(picture, 0, 0, 50, 50);
  out->drawImage(copy, 50, 50, 50, 50);
  ASSERT_TRUE(out->end());
  const std::string bytes = fileBytes(pdf);
  EXPECT_EQ(count(bytes, "/Subtype /Image"), 2u);
  // Of the two image objects one still uses the JPEG filter: the untouched original. The painted
  // copy is stored another way.
  EXPECT_EQ(count(bytes, "/DCTDecode"), 1u);
  rt::drawImageFree(picture);
  rt::drawImageFree(copy);
}

// 16 bits per channel: the PDF shows the picture in its colours and whole, as the preview does.
TEST(DrawPictures, SixteenBitPngPrintsAsShown) {
  if (run("command -v pdftoppm").empty()) GTEST_SKIP() << "poppler-utils missing";
  for (QImage::Format format : {QImage::Format_RGBA64, QImage::Format_RGBX64, QImage::Format_Grayscale16}) {
    SCOPED_TRACE(static_cast<int>(format));
    const bool grey = format == QImage::Format_Grayscale16;
    QImage img(80, 60, format);
    img.fill(grey ? QColor(90, 90, 90) : QColor(20, 40, 230));
    const long long picture = rt::drawImageLoad(savedPicture(img, "tief.png", "PNG"));
    ASSERT_GT(picture, 0);
    const std::string pdf = tempDir() + "tief.pdf";
    auto out = rt::drawOpenPdf(pdf, 80, 60);
    ASSERT_TRUE(out && out->begin());
    out->drawImage(picture, 0, 0, 80, 60);
    ASSERT_TRUE(out->end());
    rt::drawImageFree(picture);
    // With -singlefile the tool adds ".png" to the prefix, so the page takes the name of the
    // source picture, which by now has been loaded and drawn. At 30 dpi the 80 by 60 mm page is
    // about 94 by 71 pixels.
    run("pdftoppm -png -r 30 -singlefile '" + pdf + "' '" + tempDir() + "tief'");
    const QImage page(QString::fromStdString(tempDir() + "tief.png"));
    ASSERT_FALSE(page.isNull());
    // Every corner region of the page, the lower half included, shows the picture's colour.
    for (auto [x, y] :
         {std::pair{2, 2}, std::pair{page.width() - 3, 2}, std::pair{2, page.height() - 3},
          std::pair{page.width() - 3, page.height() - 3}, std::pair{page.width() / 2, page.height() / 2}}) {
      // The samples lie two pixels inside the edges, away from blending at the border; the
      // tolerance of 12 leaves room for rounding in the conversion.
      const QColor c = page.pixelColor(x, y);
      if (grey) {
        EXPECT_NEAR(c.red(), 90, 12) << x << "," << y;
        EXPECT_NEAR(c.blue(), 90, 12) << x << "," << y;
      } else {
        EXPECT_NEAR(c.red(), 20, 12) << x << "," << y;
        EXPECT_NEAR(c.green(), 40, 12) << x << "," << y;
        EXPECT_NEAR(c.blue(), 230, 12) << x << "," << y;
      }
    }
  }
}
