// Drawing print documents: PDF files, the preview canvas, the printer, view settings.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QImage>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "../common/pdf_pages.h"
#include "print/VecVi.h"
#include "rt/draw/draw.h"
#include "rt/draw/drawqt.h"

namespace {

namespace fs = std::filesystem;

// The deleter lets the smart pointer free the document on every way out of a test, including the
// early return that a failed ASSERT makes.
struct DocDeleter {
  void operator()(VECVI_DOCUMENT* d) const { vecviFree(d); }
};
using Doc = std::unique_ptr<VECVI_DOCUMENT, DocDeleter>;

// Callers append a bare file name to the result, so the value of QUV_DATA_DIR has to end in a
// slash, as the fallback "/tmp/" does.
std::string tempDir() {
  const char* data = std::getenv("QUV_DATA_DIR");
  return data ? std::string(data) : std::string("/tmp/");
}

// Returns what the command wrote to standard output. Error output is discarded and the exit status
// is not looked at, so a command that fails or cannot be started shows up as an empty or short
// string, and the caller's own checks on the text or file must catch it.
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

bool havePoppler() {
  return !run("command -v pdfinfo pdftotext pdftoppm").empty();
}

// A field of pdfinfo's report, such as "Pages" or "Page size".
std::string pdfInfo(const std::string& report, const std::string& key) {
  // The leading newline ties the key to the start of a line, so a key that also occurs inside
  // another value is not taken. The very first line has no newline before it; for that case the
  // reverse search from position 0 matches only at the start of the report.
  size_t at = report.find("\n" + key + ":");
  if (at == std::string::npos)
    at = report.rfind(key + ":", 0);
  else
    ++at;
  if (at == std::string::npos) return "";
  // Skips the colon and the padding: for "Pages:   5" the search starts 6 characters after the
  // key's first letter and stops at the 5. The value then runs to the end of the line or of the
  // report.
  size_t v = report.find_first_not_of(' ', at + key.size() + 1);
  size_t e = report.find('\n', v);
  return report.substr(v, e == std::string::npos ? std::string::npos : e - v);
}

// A canvas control number served by an image of the drawing layer.
long long gCanvasImage = 0;
constexpr int kCanvas = 4711;
// The lookup captures nothing and reads the global at the time of each call, so calling this again
// redirects kCanvas to another image. Any other control number is refused, which a later test uses
// to see how output to an unknown canvas is reported. The image has to stay alive while output to
// it runs.
void useCanvas(long long image) {
  gCanvasImage = image;
  rt::drawSetCanvasLookup([](long long control, rt::DrawCanvasTarget& t) {
    if (control != kCanvas || !rt::drawImageQt(gCanvasImage)) return false;
    t.device = rt::drawImageQt(gCanvasImage);
    return true;
  });
}

// Converts millimetres to pixels with 25.4 mm to the inch: 210 x 297 mm at 100 dpi become 827 x
// 1169 pixels. The resolution is stored with the image as well, so that drawing in millimetres
// fills it. The caller owns the image and frees it with drawImageFree.
long long canvasImage(double wMm, double hMm, double dpi) {
  auto img = rt::drawImageCreate(static_cast<int>(std::lround(wMm * dpi / 25.4)),
                                 static_cast<int>(std::lround(hMm * dpi / 25.4)));
  rt::drawImageSetResolution(img, dpi);
  return img;
}

// The sample document: a standard-like header and footer with page numbers, several sections,
// a table of 120 rows kept together row by row, an image and a pie chart.
Doc sampleDocument() {
  Doc d(vecviCreate("210,297", 1));
  VECVI_DOCUMENT* doc = d.get();
  // No section exists yet, so this measures the document's own format: 210 mm less the margins of
  // 14 and 12 gives 184 mm. Header and footer cells are each a third of that.
  const double w = vecviGetPageWidth(doc, 0, 1);
  // Header and footer have to be defined before the first section begins, because a section takes
  // over the definitions that exist at that moment and a later one would not reach it.
  vecviBeginHeader(doc);
  vecviSetFont(doc, "Arial", VECVI_FONT_BOLD, 4);
  vecviSetLineSize(doc, 0.4);
  vecviTextCell(doc, w / 3, 6, "Meldeergebnis Bezirksmeisterschaften", VECVI_LN_RIGHT, VECVI_BORDER_BOTTOM, 8,
                16, 0);
  vecviSetFont(doc, "Arial", 0, 3);
  vecviTextCell(doc, w / 3, 6, "SV Wasserfreunde Köln", VECVI_LN_RIGHT, VECVI_BORDER_BOTTOM, 16, 4, 0);
  vecviTextCell(doc, w / 3, 6, "Saison 2024/25", VECVI_LN_NEXTLINE, VECVI_BORDER_BOTTOM, 2, 4, 0);
  vecviLn(doc, 2);
  // The value -1 restores the default of 0.2 mm. The header cells keep their 0.4 mm because
  // settings are copied into an element when it is added.
  vecviSetLineSize(doc, -1);
  vecviBeginFooter(doc);
  vecviSetFont(doc, "Arial", VECVI_FONT_ITALIC, 2.5);
  vecviSetLineSize(doc, 0.4);
  vecviTextCell(doc, w / 3, 6, "QUV 0.1", VECVI_LN_RIGHT, VECVI_BORDER_TOP, 8, 16, 0);
  vecviTextCell(doc, w / 3, 6, "Druckdatum: 01.06.2024", VECVI_LN_RIGHT, VECVI_BORDER_TOP, 16, 16, 0);
  // The tokens stay in the definition and are replaced for each numbered page, since neither the
  // page's number nor the total is known before pagination.
  vecviTextCell(doc, w / 3, 6, "Seite {Nb}/{NbTotal}", VECVI_LN_NEXTLINE, VECVI_BORDER_TOP, 2, 16, 0);
  vecviSetLineSize(doc, -1);

  // Section 1: introduction, the table.
  vecviBeginSection(doc, "", 0, 0);
  vecviBeginBlock(doc, 0);
  vecviSetFont(doc, "Arial", VECVI_FONT_BOLD, 5);
  vecviTextCell(doc, 0, 9, "Grüße an alle Aktiven – Straße der Meister", VECVI_LN_NEXTLINE, 0, 8, 16, 0);
  vecviSetFont(doc, "Arial", 0, 3.5);
  // Width 0 takes the rest of the line, here the full 184 mm, and height 0 lets the height be
  // measured from the wrapped text. The elements that follow therefore move down with the number
  // of lines.
  vecviParagraphCell(doc, 0, 0,
                     "Die Ergebnisse der Bezirksmeisterschaften über 50 m, 100 m und 200 m sind vollständig. "
                     "Äußerst knappe Entscheidungen gab es über 100 m Rücken; die Zeiten sind in Minuten, "
                     "Sekunden und Hundertstel angegeben. Übergröße Maße und Spaß am Schwimmen gehören dazu.",
                     VECVI_LN_NEXTLINE, 0, 8, 0);
  vecviLn(doc, 2);
  auto logo = rt::drawImageLoad(std::string(QUV_TEST_DATA) + "/print/logo.png");
  vecviImageCell(doc, 0, 32, 60, 30, logo, VECVI_LN_NEXTLINE, 0, 16, 16, 0);
  // The image cell holds its own copy of the picture, so the loaded one can be released before the
  // document is drawn.
  rt::drawImageFree(logo);
  vecviLn(doc, 3);
  vecviSetFont(doc, "Arial", VECVI_FONT_BOLD, 3.2);
  vecviSetFillColor(doc, 0xFFE0E0E0);
  // The widths add up to 184 mm, exactly the space between the margins. A change to one column
  // needs a matching change in another, or the table no longer ends at the right margin.
  const double cols[] = {12, 70, 50, 22, 30};
  const char* heads[] = {"Pl.", "Name", "Verein", "Jg.", "Zeit"};
  for (int c = 0; c < 5; ++c)
    vecviTextCell(doc, cols[c], 6, heads[c], c == 4 ? VECVI_LN_NEXTLINE : VECVI_LN_RIGHT, VECVI_BORDER_ALL,
                  c == 4 ? 2 : 8, 16, 1);
  vecviSetFillColor(doc, -1);
  vecviSetFont(doc, "Arial", 0, 3.2);
  const char* names[] = {"Müller, Jörg", "Özdemir, Ayşe", "Weiß, Käthe", "Groß, Ändrea", "Łukasz, Paweł"};
  const char* clubs[] = {"SV Düsseldorf", "SG Köln-Süd", "TuS Öhringen", "Wasserfreunde Fürth",
                         "SC Großgmain"};
  for (int r = 0; r < 120; ++r) {
    // A block per row, started with 0 for keeping together, lets a page break fall between two
    // rows but not between the cells of one row.
    vecviBeginBlock(doc, 0);
    // Builds a time from the row index with the seconds padded to two digits: r = 5 gives
    // "1:05,12" and r = 75 gives "2:15,12".
    std::string t =
        std::to_string(1 + r / 60) + ":" + (r % 60 < 10 ? "0" : "") + std::to_string(r % 60) + ",12";
    std::string cells[] = {std::to_string(r + 1) + ".", names[r % 5], clubs[r % 5],
                           std::to_string(2000 + r % 12), t};
    // The last column moves the cursor to the next line, the others to the right. Rows draw no top
    // border because the bottom border of the row above already forms that line.
    for (int c = 0; c < 5; ++c)
      vecviTextCell(doc, cols[c], 5, cells[c], c == 4 ? VECVI_LN_NEXTLINE : VECVI_LN_RIGHT,
                    VECVI_BORDER_LEFT | VECVI_BORDER_RIGHT | VECVI_BORDER_BOTTOM, c == 4 ? 2 : 8, 16, 0);
  }

  // Section 2: continues the numbering with a pie chart and its legend.
  vecviBeginSection(doc, "", 0, 0);
  vecviBeginBlock(doc, 0);
  vecviSetFont(doc, "Arial", VECVI_FONT_BOLD, 5);
  vecviTextCell(doc, 0, 10, "Starts nach Schwimmart", VECVI_LN_NEXTLINE, 0, 8, 16, 0);
  struct Slice {
    const char* name;
    double share;
    std::int64_t color;
  } slices[] = {{"Freistil", 40, 0xFFD08020},
                {"Brust", 25, 0xFF2080D0},
                {"Rücken", 20, 0xFF20A040},
                {"Schmetterling", 15, 0xFF3030C0}};
  vecviSetXPos(doc, 60, 0);
  // Angles grow clockwise from the right-hand side, so -90 starts the pie at the top. One percent
  // is 3.6 degrees: the slices run from -90 to 54, 54 to 144, 144 to 216 and 216 to 270, which
  // closes the circle because the shares add up to 100.
  double a = -90;
  for (const auto& s : slices) {
    vecviSetFillColor(doc, s.color);
    vecviSectorCell(doc, 90, 90, a, a + s.share * 3.6, VECVI_LN_BELOW, 1, 1, 1);
    // Each slice leaves the cursor 90 mm lower with its x position unchanged; going back by the
    // same 90 mm gives all slices the same centre. Without this step they would form a column.
    vecviSetYPos(doc, -90, 1);  // the slices lie on one another
    a += s.share * 3.6;
  }
  // After the loop the cursor is back at the top of the pie, so the feed has to cover its 90 mm,
  // and 5 mm more separate it from the legend.
  vecviLn(doc, 95);
  vecviSetFont(doc, "Arial", 0, 3.5);
  for (const auto& s : slices) {
    // The swatch takes the colour of its slice; the fill colour goes back to the default right
    // after it so that the setting does not carry over to later cells.
    vecviSetFillColor(doc, s.color);
    vecviTextCell(doc, 6, 6, "", VECVI_LN_RIGHT, VECVI_BORDER_ALL, 8, 16, 1);
    vecviSetFillColor(doc, -1);
    vecviTextCell(doc, 60, 6, std::string(s.name) + " – " + std::to_string(static_cast<int>(s.share)) + " %",
                  VECVI_LN_NEXTLINE, 0, 8, 16, 0);
  }
  vecviSetFont(doc, "Courier New", VECVI_FONT_UNDERLINE, 3.5);
  vecviTextCell(doc, 0, 8, "Unterstrichen in Courier", VECVI_LN_NEXTLINE, 0, 8, 16, 0);
  vecviSetFont(doc, "Arial", VECVI_FONT_STRIKEOUT, 3.5);
  vecviTextCell(doc, 0, 8, "Durchgestrichen: gestrichener Lauf", VECVI_LN_NEXTLINE, 0, 8, 16, 0);

  // Section 3: landscape, unnumbered appendix.
  vecviBeginSection(doc, "", 2, -1);
  vecviBeginBlock(doc, 1);
  vecviSetFont(doc, "Arial", 0, 4);
  vecviTextCell(doc, 0, 8, "Anhang ohne Seitenzahl – Seite {Nb}", VECVI_LN_NEXTLINE, VECVI_BORDER_ALL, 16, 16,
                0);
  return d;
}

// Mean difference of the grey values (0..255) of two images over blocks of n x n pixels, so that
// the anti-aliasing of two rasterisers does not count, but a misplaced word or line does.
double meanDifference(const QImage& a, const QImage& b, int n = 4) {
  // Integer division drops the pixels at the right and lower edge that do not fill a block: 827
  // pixels give 206 blocks of 4 and leave 3 columns out. Taking the smaller size lets images that
  // differ by a rounded pixel be compared.
  const int w = std::min(a.width(), b.width()) / n, h = std::min(a.height(), b.height()) / n;
  // Reports the greatest possible difference when there is nothing to compare, so an image that
  // failed to load or is too small cannot pass a "less than" check.
  if (w == 0 || h == 0) return 255;
  double sum = 0;
  for (int by = 0; by < h; ++by)
    for (int bx = 0; bx < w; ++bx) {
      int ga = 0, gb = 0;
      for (int y = by * n; y < by * n + n; ++y)
        for (int x = bx * n; x < bx * n + n; ++x) {
          ga += qGray(a.pixel(x, y));
          gb += qGray(b.pixel(x, y));
        }
      // The absolute value is taken of the block's sum and not of single pixels. A dark pixel that
      // moves within its block leaves the sum unchanged and adds 0, while a black block against a
      // white one adds the full 255.
      sum += std::abs(ga - gb) / double(n * n);
    }
  return sum / (w * h);
}

// The box of pixels darker than a threshold: left, top, right, bottom (-1 when none).
std::array<int, 4> inkBox(const QImage& img, int threshold = 128) {
  std::array<int, 4> box{-1, -1, -1, -1};
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if (qGray(img.pixel(x, y)) < threshold) {
        // Left and right need a comparison for every pixel because each row starts again at x = 0.
        // Rows are visited from top to bottom, so the first hit fixes the top and the latest one
        // is the bottom.
        if (box[0] < 0 || x < box[0]) box[0] = x;
        if (box[1] < 0) box[1] = y;
        if (x > box[2]) box[2] = x;
        box[3] = y;
      }
  return box;
}

}  // namespace

TEST(VecViOutput, SampleDocumentAsPdf) {
  if (!havePoppler()) GTEST_SKIP() << "poppler-utils missing";
  Doc d = sampleDocument();
  const std::string pdf = tempDir() + "muster.pdf";
  ASSERT_EQ(vecviOutputPdf(d.get(), pdf), 1);
  // Asked for after the output because writing the PDF is what paginates the document; before that
  // there are no pages to count.
  const std::int64_t pages = vecviGetPageCount(d.get(), 0);
  EXPECT_EQ(pages, 5);

  std::string info = run("pdfinfo '" + pdf + "'");
  EXPECT_EQ(pdfInfo(info, "Pages"), std::to_string(pages)) << info;
  // Points are 1/72 inch: 210 * 72 / 25.4 = 595.276 and 297 * 72 / 25.4 = 841.89. Without a page
  // range pdfinfo gives the size of the first page, so the landscape page is asked for separately.
  EXPECT_EQ(pdfInfo(info, "Page size"), "595.276 x 841.89 pts (A4)") << info;
  // The landscape appendix keeps its own page size.
  std::string last =
      run("pdfinfo -f " + std::to_string(pages) + " -l " + std::to_string(pages) + " '" + pdf + "'");
  // Searches the whole report instead of using pdfInfo, because pdfinfo puts the page number into
  // the label when it is given a page range.
  EXPECT_NE(last.find("841.89 x 595.276"), std::string::npos) << last;

  std::string text = run("pdftotext -layout '" + pdf + "' -");
  for (const char* want : {"Grüße an alle Aktiven – Straße der Meister", "Äußerst knappe", "Müller, Jörg",
                           "Özdemir, Ayşe", "Wasserfreunde Fürth", "Łukasz, Paweł", "Seite 1/",
                           "Rücken – 20 %", "Anhang ohne Seitenzahl – Seite {Nb}", "SV Wasserfreunde Köln"})
    EXPECT_NE(text.find(want), std::string::npos) << want;
  // The unnumbered appendix page does not count: the total is pages - 1 on every numbered page.
  const std::string total = "/" + std::to_string(pages - 1);
  EXPECT_NE(text.find("Seite 1" + total), std::string::npos);
  EXPECT_NE(text.find("Seite " + std::to_string(pages - 1) + total), std::string::npos);
  // The fifth page is the unnumbered appendix, so "Seite 5/" must appear nowhere; finding it would
  // mean that the appendix had been counted.
  EXPECT_EQ(text.find("Seite " + std::to_string(pages) + "/"), std::string::npos);
  // 120 rows, each kept whole on a page.
  EXPECT_NE(text.find("120."), std::string::npos);

  // A rendered page for looking at.
  const std::string png = tempDir() + "seite";
  run("pdftoppm -png -r 60 -f 1 -l 1 '" + pdf + "' '" + png + "'");
  QImage page1(QString::fromStdString(png + "-1.png"));
  ASSERT_FALSE(page1.isNull());
  // At 60 dpi a width of 210 mm is 496.06 pixels; the tolerance allows for rounding by the
  // renderer.
  EXPECT_NEAR(page1.width(), 496, 2);
  // When this variable is set, its value is the path prefix under which the results are kept for
  // viewing. Copy errors go into ec and are ignored, since the copies are no part of the test.
  if (const char* keep = std::getenv("QUV_KEEP_PRINT_SAMPLE")) {
    std::error_code ec;
    fs::copy_file(pdf, std::string(keep) + ".pdf", fs::copy_options::overwrite_existing, ec);
    fs::copy_file(png + "-1.png", std::string(keep) + "-1.png", fs::copy_options::overwrite_existing, ec);
  }
}

// The preview draws the same pages as the PDF: one text engine places every glyph alike.
TEST(VecViOutput, PreviewImageShowsTheSamePagesAsThePdf) {
  if (!havePoppler()) GTEST_SKIP() << "poppler-utils missing";
  Doc d = sampleDocument();
  const std::string pdf = tempDir() + "vergleich.pdf";
  ASSERT_EQ(vecviOutputPdf(d.get(), pdf), 1);
  // Has to agree with the -r 100 given to pdftoppm, otherwise the two images differ in scale and
  // no comparison holds.
  const double dpi = 100;
  ASSERT_EQ(vecviGetPageCount(d.get(), 0), 5);
  for (int page : {1, 2, 4, 5}) {
    run("pdftoppm -png -r 100 -f " + std::to_string(page) + " -l " + std::to_string(page) + " '" + pdf +
        "' '" + tempDir() + "ref'");
    char name[64];
    std::snprintf(name, sizeof name, "ref-%d.png", page);
    QImage ref(QString::fromStdString(tempDir() + name));
    // pdftoppm pads the page number in the file name to the number of digits of the last page, so
    // a document of ten or more pages gives "ref-01.png" where a shorter one gives "ref-1.png".
    if (ref.isNull()) {
      std::snprintf(name, sizeof name, "ref-%02d.png", page);
      ref = QImage(QString::fromStdString(tempDir() + name));
    }
    ASSERT_FALSE(ref.isNull()) << page;

    const bool landscape = page == 5;
    auto img = canvasImage(landscape ? 297 : 210, landscape ? 210 : 297, dpi);
    useCanvas(img);
    vecviSetMultiPageOutput(d.get(), 0, 5);
    // The area around the sheet is grey by default and would count as ink in inkBox if rounding
    // left a strip of it visible. White makes it equal to the paper.
    d->iBackColor = 0xFFFFFFFF;
    ASSERT_EQ(vecviOutputCanvas(d.get(), kCanvas, page), 1);
    // Both images are brought to the same pixel format without transparency. The canvas is drawn
    // anew for every page of the loop, and the conversion gives an image of its own to compare.
    QImage shown = rt::drawImageQt(img)->convertToFormat(QImage::Format_RGB32);
    QImage reference = ref.convertToFormat(QImage::Format_RGB32);
    if (const char* keep = std::getenv("QUV_KEEP_PRINT_SAMPLE")) {
      shown.save(QString::fromStdString(std::string(keep) + "-shown-" + std::to_string(page) + ".png"));
      reference.save(QString::fromStdString(std::string(keep) + "-ref-" + std::to_string(page) + ".png"));
    }
    // Thin rules come out a little darker or lighter from the two rasterisers; text and images
    // must sit in the same places.
    EXPECT_LT(meanDifference(shown, reference), 8.0) << "page " << page;
    // The mean over the page can hide a small shift of everything together; the outer edges of the
    // ink reveal it. Two pixels at 100 dpi are about half a millimetre.
    auto a = inkBox(shown), b = inkBox(reference);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(a[i], b[i], 2) << "page " << page << " side " << i;
    rt::drawImageFree(img);
  }
}

// Every line of text starts and ends in the same place on the canvas and in the PDF: the same
// words on the same lines, the same widths for right-aligned and centred text.
TEST(VecViOutput, TextLinesMatchBetweenCanvasAndPdf) {
  if (!havePoppler()) GTEST_SKIP() << "poppler-utils missing";
  Doc d(vecviCreate("210,297", 1));
  vecviBeginSection(d.get(), "", 0, 0);
  vecviBeginBlock(d.get(), 1);
  const std::string text =
      "Über die Straße schwimmen? Die Wasserfreunde Köln–Süd grüßen alle Aktiven, Kampfrichter und "
      "Übungsleiter: Äußerst pünktlich um 9:00 Uhr beginnt das Einschwimmen, die Staffeln folgen.";
  struct {
    const char* font;
    std::int64_t style;
    double size;
    std::int64_t align;
    double width;
  } cases[] = {{"Arial", 0, 4, 8, 120},
               {"Arial", 256, 3.5, 2, 150},
               {"Courier New", 0, 3, 16, 100},
               {"Arial", 512, 4.5, 2, 184},
               {"Times New Roman", 0, 4, 8, 90}};
  // The cases vary font, style, size, alignment and width, so that different line breaks are
  // compared. Everything has to fit on page 1, because the comparison below renders that page
  // alone.
  for (const auto& c : cases) {
    vecviSetFont(d.get(), c.font, c.style, c.size);
    vecviParagraphCell(d.get(), c.width, 0, text, VECVI_LN_NEXTLINE, 0, c.align, 0);
    vecviTextCell(d.get(), 0, 8, "Seite {Nb} – rechtsbündig", VECVI_LN_NEXTLINE, 0, 2, 16, 0);
    vecviLn(d.get(), 3);
  }
  const std::string pdf = tempDir() + "zeilen.pdf";
  ASSERT_EQ(vecviOutputPdf(d.get(), pdf), 1);
  run("pdftoppm -png -r 100 -f 1 -l 1 '" + pdf + "' '" + tempDir() + "zeilen'");
  QImage ref(QString::fromStdString(tempDir() + "zeilen-1.png"));
  ASSERT_FALSE(ref.isNull());
  auto img = canvasImage(210, 297, 100);
  useCanvas(img);
  ASSERT_EQ(vecviOutputCanvas(d.get(), kCanvas, 1), 1);
  // A reference to the canvas image itself and not a copy, so the image may be freed only after
  // the last comparison.
  const QImage& shown = *rt::drawImageQt(img);
  // Bands of rows holding ink in the canvas image; within each, the ink's left and right ends.
  auto rowInk = [](const QImage& im, int y) {
    // Returns the first and last inked column of a row, or -1 for both when the row is blank. The
    // scan over the bands takes a negative first value as the gap between two lines.
    int l = -1, r = -1;
    for (int x = 0; x < im.width(); ++x)
      if (qGray(im.pixel(x, y)) < 140) {
        if (l < 0) l = x;
        r = x;
      }
    return std::pair<int, int>(l, r);
  };
  int bands = 0;
  // Each pass handles one band, a run of neighbouring inked rows, which is normally one line of
  // text. If rows 40 to 49 hold ink, they are compared together, y is set to 50, which is known to
  // be blank, and the loop goes on at 51.
  for (int y = 0; y < shown.height() && y < ref.height(); ++y) {
    if (rowInk(shown, y).first < 0) continue;
    int y1 = y;
    while (y1 + 1 < shown.height() && rowInk(shown, y1 + 1).first >= 0) ++y1;
    // The start values lie outside any image. If the PDF shows no ink where the canvas has a line,
    // rl stays at 1 << 30 and the comparison fails instead of being passed over.
    int sl = 1 << 30, sr = -1, rl = 1 << 30, rr = -1;
    // One extra row above and below is included because the two rasterisers may place the upper or
    // lower edge of a letter one pixel apart.
    for (int k = std::max(0, y - 1); k <= y1 + 1 && k < ref.height(); ++k) {
      auto a = rowInk(shown, k), b = rowInk(ref, k);
      if (a.first >= 0) sl = std::min(sl, a.first), sr = std::max(sr, a.second);
      if (b.first >= 0) rl = std::min(rl, b.first), rr = std::max(rr, b.second);
    }
    EXPECT_NEAR(sl, rl, 2) << "band at " << y;
    EXPECT_NEAR(sr, rr, 2) << "band at " << y;
    ++bands;
    y = y1 + 1;
  }
  // Guards against an empty canvas: without bands the loop would compare nothing and the test
  // would pass.
  EXPECT_GT(bands, 15);
  rt::drawImageFree(img);
}

TEST(VecViOutput, StackedLayoutScrolledToPageTwoShowsPageTwo) {
  Doc d = sampleDocument();
  const double dpi = 40;
  auto single = canvasImage(210, 297, dpi);
  useCanvas(single);
  vecviSetMultiPageOutput(d.get(), 0, 5);
  ASSERT_EQ(vecviOutputCanvas(d.get(), kCanvas, 2), 1);
  // A copy with its own pixels, so the result stays valid when the canvas is switched and the
  // image is freed.
  QImage one = rt::drawImageQt(single)->copy();

  auto stacked = canvasImage(210, 297, dpi);
  useCanvas(stacked);
  vecviSetMultiPageOutput(d.get(), 1, 5);
  // Page positions come from pagination, so after the switch to the stacked layout it has to run
  // before the position of page 2 is read. That position is -(297 + 5) = -302, the page height
  // plus the gap.
  vecviProcess(d.get());
  EXPECT_DOUBLE_EQ(vecviGetPagePosition(d.get(), 2), -302);
  vecviSetOutputOffset(d.get(), VECVI_TOP, vecviGetPagePosition(d.get(), 2));
  // Page 1 is passed although page 2 is expected: in the stacked layout the offset decides what is
  // seen, and -302 mm brings the top of page 2 to the top of the canvas.
  ASSERT_EQ(vecviOutputCanvas(d.get(), kCanvas, 1), 1);
  QImage two = rt::drawImageQt(stacked)->copy();
  // Both images come from the same engine, so the limit is much tighter than against the PDF. It
  // is not zero because 302 mm at 40 dpi are 475.59 pixels, and the scrolled page may fall between
  // pixels.
  EXPECT_LT(meanDifference(one, two), 1.0);
  rt::drawImageFree(single);
  rt::drawImageFree(stacked);
}

TEST(VecViOutput, PrintingResetsZoomAndOffsetsAndPrintsAllPages) {
  Doc d = sampleDocument();
  vecviSetMultiPageOutput(d.get(), 1, 5);
  // The preview settings are given values that would spoil a printout if they were applied to it.
  // The checks after the job show that printing sets them back for good and does not restore them
  // afterwards.
  vecviSetOutputScale(d.get(), 1.5, 1.5);
  vecviSetOutputOffset(d.get(), VECVI_TOP, -300);
  const std::string file = tempDir() + "druck.pdf";
  ASSERT_TRUE(rt::drawPrintJobStart("QUV_Print", file));
  EXPECT_EQ(vecviOutputPrinter(d.get()), 1);
  // The job is closed before the file is examined, since only then is the document complete.
  ASSERT_TRUE(rt::drawPrintJobEnd());
  EXPECT_DOUBLE_EQ(vecviGetOutputScale(d.get(), 0), 1);
  EXPECT_DOUBLE_EQ(vecviGetOutputScale(d.get(), 1), 1);
  EXPECT_DOUBLE_EQ(vecviGetOutputOffset(d.get(), VECVI_TOP), 0);
  EXPECT_DOUBLE_EQ(vecviGetOutputOffset(d.get(), VECVI_LEFT), 0);
  ASSERT_TRUE(fs::exists(file));
  if (havePoppler()) {
    std::string info = run("pdfinfo '" + file + "'");
    EXPECT_EQ(pdfInfo(info, "Pages"), std::to_string(vecviGetPageCount(d.get(), 0))) << info;
    if (const char* keep = std::getenv("QUV_KEEP_PRINT_SAMPLE")) {
      std::error_code ec;
      fs::copy_file(file, std::string(keep) + "-druck.pdf", fs::copy_options::overwrite_existing, ec);
    }
  }
  // Without a running job there is no printer output.
  EXPECT_EQ(vecviOutputPrinter(d.get()), 0);
}

TEST(VecViOutput, RightAlignedTextEndsOneMillimetreInsideTheCell) {
  const double dpi = 600;
  for (std::int64_t style : {std::int64_t{0}, std::int64_t{VECVI_FONT_ITALIC}}) {
    Doc d(vecviCreate("60,20", 1));
    vecviSetMargin(d.get(), VECVI_LEFT, 10, VECVI_MARGIN_PAGE, 1);
    vecviSetMargin(d.get(), VECVI_TOP, 5, VECVI_MARGIN_PAGE, 1);
    vecviBeginSection(d.get(), "", 0, 0);
    vecviBeginBlock(d.get(), 0);
    vecviSetFont(d.get(), "Arial", style, 5);
    vecviTextCell(d.get(), 40, 10, "Staffel", VECVI_LN_NEXTLINE, 0, VECVI_ALIGN_RIGHT, VECVI_VALIGN_BOTTOM,
                  0);
    auto img = canvasImage(60, 20, dpi);
    useCanvas(img);
    ASSERT_EQ(vecviOutputCanvas(d.get(), kCanvas, 1), 1);
    auto box = inkBox(*rt::drawImageQt(img));
    const double px = dpi / 25.4;
    // The cell starts at the left margin of 10 and is 40 mm wide, which puts its right border at
    // 50; the cell margin of 1 leaves 49. One is added to the pixel index because the ink ends at
    // the far edge of the last pixel. The italic pass checks that slanted letters keep to the same
    // limit.
    EXPECT_NEAR((box[2] + 1) / px, 49.0, 0.08) << "style " << style;  // right border at 50
    // The top margin of 5 plus the cell height of 10 gives 15, less the cell margin of 1.
    // "Staffel" has no descender, so its lowest ink lies at the baseline.
    EXPECT_NEAR((box[3] + 1) / px, 14.0, 0.08) << "style " << style;  // bottom border at 15
    rt::drawImageFree(img);
  }
}

// A cell that starts beyond the right margin gets a negative width: no fill and no border are
// drawn, and right-aligned text still ends at the right margin less the cell margin.
TEST(VecViOutput, CellBeyondTheRightMarginDrawsOnlyItsText) {
  const double dpi = 300;
  Doc d(vecviCreate("60,20", 1));
  vecviSetMargin(d.get(), VECVI_RIGHT, 10, VECVI_MARGIN_PAGE, 1);
  vecviSetMargin(d.get(), VECVI_TOP, 5, VECVI_MARGIN_PAGE, 1);
  // Margins of 5 mm at top and bottom leave 10 mm of the 20 mm page, exactly the height of the
  // cell.
  vecviSetMargin(d.get(), VECVI_BOTTOM, 5, VECVI_MARGIN_PAGE, 1);
  vecviBeginSection(d.get(), "", 0, 0);
  vecviBeginBlock(d.get(), 0);
  vecviSetFillColor(d.get(), 0xFF0000FF);
  // The right margin lies at 60 - 10 = 50, so a cell of width 0 starting at 55 becomes 50 - 55 =
  // -5 mm wide. Its text is to end at 55 - 5 - 1 = 49.
  vecviSetXPos(d.get(), 55, 0);
  vecviTextCell(d.get(), 0, 10, "12,34", VECVI_LN_NEXTLINE, VECVI_BORDER_ALL, VECVI_ALIGN_RIGHT, 16, 1);
  auto img = canvasImage(60, 20, dpi);
  useCanvas(img);
  ASSERT_EQ(vecviOutputCanvas(d.get(), kCanvas, 1), 1);
  const QImage& shown = *rt::drawImageQt(img);
  int red = 0;
  for (int y = 0; y < shown.height(); ++y)
    for (int x = 0; x < shown.width(); ++x)
      if (qRed(shown.pixel(x, y)) > 200 && qGreen(shown.pixel(x, y)) < 80) ++red;
  EXPECT_EQ(red, 0);
  auto box = inkBox(shown);
  EXPECT_NEAR((box[2] + 1) / (dpi / 25.4), 49.0, 0.1);
  // A top border would lie at 5 mm, which is pixel 59 at 300 dpi. The first ink has to come more
  // than 5 pixels below that, where the text begins.
  EXPECT_GT(box[1], 5 * dpi / 25.4 + 5);  // no top border
  rt::drawImageFree(img);
}

TEST(VecViOutput, PageNumberTokensOnEveryPage) {
  Doc d(vecviCreate("210,297", 1));
  vecviBeginFooter(d.get());
  vecviTextCell(d.get(), 0, 6, "Seite {Nb}/{NbTotal}", VECVI_LN_NEXTLINE, 0, 2, 16, 0);
  vecviBeginSection(d.get(), "", 0, 0);
  vecviBeginBlock(d.get(), 1);
  // The footer leaves 297 - 15 - 12 - 6 = 264 mm, which hold 53 rows of 4.9 mm. The 358 rows fill
  // six pages with 318 of them and put the last 40 on page 7.
  for (int i = 0; i < 54 * 7 - 20; ++i)
    vecviTextCell(d.get(), 0, 4.9, "Zeile {Nb}", VECVI_LN_NEXTLINE, 0, 8, 16, 0);
  ASSERT_EQ(vecviOutputPdf(d.get(), tempDir() + "nummern.pdf"), 1);
  ASSERT_EQ(vecviGetPageCount(d.get(), 0), 7);
  // After output zText holds the text with its tokens replaced. Each page has its own copy of the
  // footer elements, so the numbers of different pages do not overwrite one another.
  EXPECT_EQ(d->Sections[0]->Pages[2].Footer.Area.Elements[0].zText, "Seite 3/7");
  EXPECT_EQ(d->Sections[0]->Blocks[0].Elements.back().zText, "Zeile 7");
  if (havePoppler()) {
    std::string text = run("pdftotext '" + tempDir() + "nummern.pdf' -");
    for (int p = 1; p <= 7; ++p)
      EXPECT_NE(text.find("Seite " + std::to_string(p) + "/7"), std::string::npos) << p;
  }
}

// A numbering that starts above 1 continues other documents: the total counts their pages too,
// so the last page's number is the total.
TEST(VecViOutput, TotalOfANumberingThatStartsLater) {
  struct Case {
    std::int64_t start;
    int pages;
    std::vector<std::string> footers;
  };
  // With a start of 5 and three pages the numbers are 5, 6 and 7, and the printed total is 5 + 3 -
  // 1 = 7. A start of 0 and a start of 1 give the same result in a first section.
  const Case cases[] = {
      {5, 1, {"Seite 5/5"}},
      {5, 3, {"Seite 5/7", "Seite 6/7", "Seite 7/7"}},
      {1, 2, {"Seite 1/2", "Seite 2/2"}},
      {0, 2, {"Seite 1/2", "Seite 2/2"}},
  };
  for (const Case& c : cases) {
    Doc d(vecviCreate("210,297", 1));
    vecviBeginFooter(d.get());
    vecviTextCell(d.get(), 0, 6, "Seite {Nb}/{NbTotal}", VECVI_LN_NEXTLINE, 0, 2, 16, 0);
    vecviBeginSection(d.get(), "", 0, c.start);
    vecviBeginBlock(d.get(), 1);
    // With 53 rows to a page, 34, 88 and 142 rows give one, two and three pages.
    for (int i = 0; i < 54 * c.pages - 20; ++i) vecviTextCell(d.get(), 0, 4.9, "Zeile", VECVI_LN_NEXTLINE, 0, 8, 16, 0);
    ASSERT_EQ(vecviOutputPdf(d.get(), tempDir() + "start.pdf"), 1);
    std::vector<std::string> footers;
    for (const VECVI_PAGE& p : d->Sections[0]->Pages) footers.push_back(p.Footer.Area.Elements[0].zText);
    EXPECT_EQ(footers, c.footers) << c.start << "/" << c.pages;
  }
}

// Sections without blocks (a list with nothing to show) are not drawn and leave no gap in the
// numbers of the written pages.
TEST(VecViOutput, PageNumbersOfAFileWithSectionsLeftEmpty) {
  if (!havePoppler()) GTEST_SKIP() << "poppler-utils missing";
  struct Case {
    std::int64_t firstStart;
    std::vector<int> sections;  // pages of each section, 0 for one without blocks
    std::vector<std::string> footers;
  };
  const Case cases[] = {
      {0, {0, 1, 0, 0, 2, 0, 1}, {"Seite 1/4", "Seite 2/4", "Seite 3/4", "Seite 4/4"}},
      {3, {0, 2, 0}, {"Seite 3/4", "Seite 4/4"}},
  };
  for (const Case& c : cases) {
    Doc d(vecviCreate("210,297", 1));
    vecviBeginFooter(d.get());
    vecviTextCell(d.get(), 0, 6, "Seite {Nb}/{NbTotal}", VECVI_LN_NEXTLINE, 0, 2, 16, 0);
    bool first = true;
    for (int pages : c.sections) {
      // The start is given to the first section alone, which in these cases has no blocks. It has
      // to pass on to the next drawn page: a start of 3 followed by two pages gives 3/4 and 4/4.
      vecviBeginSection(d.get(), "", 0, first ? c.firstStart : 0);
      first = false;
      if (pages == 0) continue;
      vecviBeginBlock(d.get(), 1);
      for (int i = 0; i < 54 * pages - 20; ++i)
        vecviTextCell(d.get(), 0, 4.9, "Zeile", VECVI_LN_NEXTLINE, 0, 8, 16, 0);
    }
    const std::string pdf = tempDir() + "leer.pdf";
    ASSERT_EQ(vecviOutputPdf(d.get(), pdf), 1);
    std::vector<std::string> footers;
    for (const std::string& page : testpdf::pageTexts(pdf)) {
      const std::size_t at = page.find("Seite ");
      // A page without a footer adds an empty string, so it shows up at its own place in the
      // comparison instead of shortening the list.
      footers.push_back(at == std::string::npos ? "" : page.substr(at, page.find('\n', at) - at));
    }
    EXPECT_EQ(footers, c.footers) << c.firstStart;
    EXPECT_TRUE(testpdf::pageNumbersRight(pdf));
  }
}

// Cells of one row keep one baseline, whatever accents and descenders their texts have.
TEST(VecViOutput, CellsOfARowShareTheBaseline) {
  const double dpi = 600, px = dpi / 25.4;
  for (std::int64_t valign : {std::int64_t{VECVI_VALIGN_TOP}, std::int64_t{VECVI_VALIGN_CENTER},
                              std::int64_t{VECVI_VALIGN_BOTTOM}}) {
    Doc d(vecviCreate("60,20", 1));
    vecviSetMargin(d.get(), VECVI_LEFT, 0, VECVI_MARGIN_PAGE, 1);
    vecviSetMargin(d.get(), VECVI_TOP, 5, VECVI_MARGIN_PAGE, 1);
    vecviSetMargin(d.get(), VECVI_BOTTOM, 5, VECVI_MARGIN_PAGE, 1);
    vecviBeginSection(d.get(), "", 0, 0);
    vecviBeginBlock(d.get(), 0);
    vecviTextCell(d.get(), 30, 10, "H", VECVI_LN_RIGHT, 0, 8, valign, 0);
    vecviTextCell(d.get(), 30, 10, "Hgj", VECVI_LN_NEXTLINE, 0, 8, valign, 0);
    auto img = canvasImage(60, 20, dpi);
    useCanvas(img);
    ASSERT_EQ(vecviOutputCanvas(d.get(), kCanvas, 1), 1);
    const QImage& im = *rt::drawImageQt(img);
    // Bottom of the "H" in each cell: the lowest dark pixel in the first 2 mm of the cell.
    auto bottomOfH = [&](double cellX) {
      // Rows run downwards, so the last assignment is the lowest dark pixel; -1 remains when the
      // strip is blank.
      int bottom = -1;
      for (int y = 0; y < im.height(); ++y)
        for (int x = static_cast<int>(cellX * px); x < static_cast<int>((cellX + 2) * px); ++x)
          if (qGray(im.pixel(x, y)) < 128) bottom = y;
      return bottom;
    };
    // Text starts 1 mm inside its cell, at 1 mm and at 31 mm. The strip of 2 mm covers just part
    // of the "H", so the descenders of "g" and "j" in the second cell do not take part.
    int a = bottomOfH(1), b = bottomOfH(31);
    // Two blank strips would both give -1 and count as equal, so the first one must have found
    // ink.
    ASSERT_GT(a, 0);
    EXPECT_NEAR(a, b, 1) << "valign " << valign;
    rt::drawImageFree(img);
  }
}

TEST(VecViOutput, QuarterPieIsTheLowerRightQuarter) {
  Doc d(vecviCreate("40,40", 1));
  // The sides are set one at a time because a sum of sides sets nothing. With all margins at 0 the
  // circle fills the page and its centre is at 20, 20.
  for (std::int64_t side : {1, 2, 4, 8}) vecviSetMargin(d.get(), side, 0, VECVI_MARGIN_PAGE, 1);
  vecviBeginSection(d.get(), "", 0, 0);
  vecviBeginBlock(d.get(), 0);
  vecviSetFillColor(d.get(), 0xFF0000FF);  // red
  vecviSectorCell(d.get(), 40, 40, 0, 90, VECVI_LN_NEXTLINE, 0, 1, 1);
  auto img = canvasImage(40, 40, 50);
  useCanvas(img);
  ASSERT_EQ(vecviOutputCanvas(d.get(), kCanvas, 1), 1);
  auto isRed = [&](double xMm, double yMm) {
    rt::DrawColor c =
        rt::drawImagePixel(img, static_cast<int>(xMm * 50 / 25.4), static_cast<int>(yMm * 50 / 25.4));
    // Drawing colours keep red in the lowest byte and green in the next, so 0xFF0000FF is red.
    return (c & 0xFF) > 200 && ((c >> 8) & 0xFF) < 60;
  };
  // The four points lie 8 mm from the centre in both directions, about 11.3 mm away and well
  // inside the radius of 20, one in each quarter. Just the one to the right and below may be
  // coloured.
  EXPECT_TRUE(isRed(28, 28));
  EXPECT_FALSE(isRed(28, 12));
  EXPECT_FALSE(isRed(12, 28));
  EXPECT_FALSE(isRed(12, 12));
  rt::drawImageFree(img);
}

TEST(VecViOutput, UnknownPageShowsOnlyTheDesk) {
  Doc d = sampleDocument();
  auto img = canvasImage(50, 50, 20);
  useCanvas(img);
  // Output counts as done once the canvas is found, even when the page number matches nothing; the
  // grey background is then all that is drawn.
  EXPECT_EQ(vecviOutputCanvas(d.get(), kCanvas, 999), 1);
  EXPECT_EQ(rt::drawImagePixel(img, 10, 10), 0xFF7D7D7Du);
  rt::drawImageFree(img);
  EXPECT_EQ(vecviOutputCanvas(d.get(), 1234, 1), 0);  // no such canvas
}

TEST(VecViOutput, DocumentWithoutBlocksWritesNoPdf) {
  Doc d(vecviCreate("210,297", 1));
  // Pagination gives this section a page, but without a block there is nothing to draw, and the
  // output reports 0.
  vecviBeginSection(d.get(), "", 0, 0);
  const std::string pdf = tempDir() + "leer.pdf";
  EXPECT_EQ(vecviOutputPdf(d.get(), pdf), 0);
  EXPECT_FALSE(fs::exists(pdf));
}

// The PDF counts as written only when it was saved completely; the target is replaced by a
// rename, so a failure leaves neither a partial file nor a temporary one behind.
TEST(VecViOutput, FailedPdfWriteReportsFailureAndLeavesNothing) {
  Doc d = sampleDocument();
  EXPECT_EQ(vecviOutputPdf(d.get(), tempDir() + "fehlt/unter/datei.pdf"), 0);

  const std::string dir = tempDir() + "ziel/";
  // A file cannot be renamed onto a folder, so this makes the last step of writing fail after the
  // PDF itself could be produced.
  fs::create_directories(dir + "datei.pdf");  // a folder where the file should go
  EXPECT_EQ(vecviOutputPdf(d.get(), dir + "datei.pdf"), 0);
  int entries = 0;
  for (const auto& e : fs::directory_iterator(dir)) {
    (void)e;
    ++entries;
  }
  // The one entry is the folder made above; a temporary file left beside it would raise the count.
  EXPECT_EQ(entries, 1);

  // A good write replaces an old file whole.
  const std::string target = dir + "alt.pdf";
  {
    FILE* f = std::fopen(target.c_str(), "w");
    std::fputs("alter Inhalt", f);
    std::fclose(f);
  }
  ASSERT_EQ(vecviOutputPdf(d.get(), target), 1);
  std::string head = run("head -c 5 '" + target + "'");
  EXPECT_EQ(head, "%PDF-");
  struct stat st {};
  ASSERT_EQ(stat(target.c_str(), &st), 0);
  // The mask holds the read bits of group and others, and one of them is enough to pass. A rename
  // keeps the mode of the temporary file, so a file created for its owner alone would stay that
  // way under the final name.
  EXPECT_NE(st.st_mode & 0044, 0u) << "a written PDF is readable like any other document";
}

TEST(VecViView, OffsetsScalesAndLayoutSwitch) {
  Doc d(vecviCreate("210,297", 1));
  // A value that is not a number would spoil every position computed from it, so the offset stays
  // at 0.
  vecviSetOutputOffset(d.get(), VECVI_TOP, std::nan(""));
  EXPECT_DOUBLE_EQ(vecviGetOutputOffset(d.get(), VECVI_TOP), 0);
  vecviSetOutputOffset(d.get(), 2, 5);  // no such side
  EXPECT_DOUBLE_EQ(vecviGetOutputOffset(d.get(), 2), 0);
  vecviSetOutputScale(d.get(), 1.21, 1.5);
  EXPECT_DOUBLE_EQ(vecviGetOutputScale(d.get(), 0), 1.21);
  EXPECT_DOUBLE_EQ(vecviGetOutputScale(d.get(), 1), 1.5);
  // Index 0 is the horizontal scale and 1 the vertical one; another index gives 0, which is no
  // usable scale.
  EXPECT_DOUBLE_EQ(vecviGetOutputScale(d.get(), 2), 0);

  vecviSetMultiPageOutput(d.get(), 1, 5);
  EXPECT_EQ(d->iLayout, VECVI_LAYOUT_STACKED);
  // Set by hand to stand for a document that canvas output has already paginated, so that the
  // layout switch can be seen to clear it.
  d->iNoReprocessing = 1;
  vecviSetOutputOffset(d.get(), VECVI_TOP, -100);
  vecviSetOutputOffset(d.get(), VECVI_LEFT, -7);
  vecviSetMultiPageOutput(d.get(), 0, 5);
  EXPECT_EQ(d->iNoReprocessing, 0);
  EXPECT_EQ(d->iLayout, VECVI_LAYOUT_SINGLE);
  // Leaving the stack drops the offset along it, since a scroll position of -100 has no meaning
  // for a single page. The offset across the stack is kept.
  EXPECT_DOUBLE_EQ(vecviGetOutputOffset(d.get(), VECVI_TOP), 0);
  EXPECT_DOUBLE_EQ(vecviGetOutputOffset(d.get(), VECVI_LEFT), -7);
}

TEST(VecViOutput, CanvasOutputPaginatesOnceUntilTheLayoutChanges) {
  Doc d = sampleDocument();
  auto img = canvasImage(100, 100, 20);
  useCanvas(img);
  vecviSetMultiPageOutput(d.get(), 1, 5);
  ASSERT_EQ(vecviOutputCanvas(d.get(), kCanvas, 1), 1);
  EXPECT_EQ(d->iNoReprocessing, 1);
  EXPECT_EQ(d->iOutputKind, VECVI_OUTPUT_CANVAS);
  // Pages are rebuilt only when asked: a changed gap shows after the next layout call.
  d->dMultiPageOutputMargin = 50;
  // Writing the field directly leaves iNoReprocessing at 1, so the pages keep the positions
  // computed with the gap of 5: 297 + 5 = 302.
  ASSERT_EQ(vecviOutputCanvas(d.get(), kCanvas, 1), 1);
  EXPECT_DOUBLE_EQ(vecviGetPagePosition(d.get(), 2), -302);
  vecviSetMultiPageOutput(d.get(), 1, 50);
  ASSERT_EQ(vecviOutputCanvas(d.get(), kCanvas, 1), 1);
  // The layout call cleared the flag, the next output paginated again, and the distance is now 297
  // + 50 = 347.
  EXPECT_DOUBLE_EQ(vecviGetPagePosition(d.get(), 2), -347);
  rt::drawImageFree(img);
}

// In the PDF a club name too wide for its column ends in "…" inside the column and leaves the time
// of the next column readable; a table continued on page 2 shows its repeated heading there.
TEST(VecViOutput, LongTextShortenedInItsCellAndHeadingRepeatedInThePdf) {
  if (!havePoppler()) GTEST_SKIP() << "poppler-utils missing";
  Doc d(vecviCreate("210,297", 1));
  vecviBeginSection(d.get(), "", 0, 0);
  vecviSetFont(d.get(), "Arial", VECVI_FONT_REGULAR, 3);
  vecviBeginBlock(d.get(), 0);
  vecviTextCell(d.get(), 0, 8, "Tabelle", VECVI_LN_NEXTLINE, 0, VECVI_ALIGN_LEFT, VECVI_VALIGN_CENTER, 0);
  // Cells added from here belong to the repeated heading until the next block begins; they take no
  // room at this place.
  vecviBeginRepeat(d.get());
  vecviTextCell(d.get(), 0, 8, "Tabelle (Fortsetzung)", VECVI_LN_NEXTLINE, 0, VECVI_ALIGN_LEFT, VECVI_VALIGN_CENTER, 0);
  for (int i = 1; i <= 60; ++i) {
    vecviBeginBlock(d.get(), 0);
    vecviTextCell(d.get(), 60, 5, "Schwimmklub Großostheim-Pflaumheim und Umgebung – Société de Natation Régionale",
                  VECVI_LN_RIGHT, 0, VECVI_ALIGN_LEFT, VECVI_VALIGN_CENTER, 0);
    vecviTextCell(d.get(), 20, 5, "1:0" + std::to_string(i % 10) + ",00", VECVI_LN_NEXTLINE, 0, VECVI_ALIGN_RIGHT,
                  VECVI_VALIGN_CENTER, 0);
  }
  vecviEndRepeat(d.get());
  const std::string pdf = tempDir() + "gekuerzt.pdf";
  ASSERT_EQ(vecviOutputPdf(d.get(), pdf), 1);
  // The body is 270 mm high. The 8 mm heading and 52 rows of 5 mm reach 268, so rows 53 to 60 go
  // to page 2 below the repeated heading.
  ASSERT_EQ(vecviGetPageCount(d.get(), 0), 2);
  const std::string page1 = run("pdftotext -f 1 -l 1 -layout '" + pdf + "' -");
  const std::string page2 = run("pdftotext -f 2 -l 2 -layout '" + pdf + "' -");
  EXPECT_NE(page1.find("Schwimmklub Großostheim"), std::string::npos) << page1;
  EXPECT_NE(page1.find("\u2026"), std::string::npos) << page1;
  // "Régionale" is the last word of the club name, so its absence shows that the text was cut and
  // did not run into the time column.
  EXPECT_EQ(page1.find("Régionale"), std::string::npos) << page1;
  EXPECT_NE(page1.find("1:01,00"), std::string::npos) << page1;
  EXPECT_EQ(page1.find("Fortsetzung"), std::string::npos) << page1;
  EXPECT_NE(page2.find("Tabelle (Fortsetzung)"), std::string::npos) << page2;
  // Compares positions in the extracted text: the heading has to come before the first row of the
  // page.
  EXPECT_LT(page2.find("Tabelle (Fortsetzung)"), page2.find("Schwimmklub"));
}
