// Print documents: defaults, fonts, margins, element placement, measures and pagination.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "print/VecVi.h"
#include "rt/draw/draw.h"

namespace {

struct DocDeleter {
  void operator()(VECVI_DOCUMENT* d) const { vecviFree(d); }
};
using Doc = std::unique_ptr<VECVI_DOCUMENT, DocDeleter>;

Doc a4() {
  return Doc(vecviCreate("210,297", 1));
}

const VECVI_ELEMENT& lastElement(VECVI_DOCUMENT* d) {
  return d->Sections.back()->Blocks.back().Elements.back();
}

// A header of the given extent height: one empty cell.
void header(VECVI_DOCUMENT* d, double h) {
  vecviBeginHeader(d);
  vecviTextCell(d, 10, h, "", VECVI_LN_NEXTLINE, 0, 8, 1, 0);
}
void footer(VECVI_DOCUMENT* d, double h) {
  vecviBeginFooter(d);
  vecviTextCell(d, 10, h, "", VECVI_LN_NEXTLINE, 0, 8, 1, 0);
}

// n body rows of height h in one breakable block.
void rows(VECVI_DOCUMENT* d, int n, double h) {
  vecviBeginBlock(d, 1);
  for (int i = 0; i < n; ++i) vecviTextCell(d, 0, h, "Zeile", VECVI_LN_NEXTLINE, 0, 8, 1, 0);
}

}  // namespace

TEST(VecViDocument, FormatAndOrientationGivePageSize) {
  struct Case {
    const char* format;
    std::int64_t orientation;
    double w, h;
  } cases[] = {{"210,297", 1, 210, 297}, {"210,297", 2, 297, 210}, {"210,297", 0, 0, 0},
               {"148,210", 1, 148, 210}, {"abc,297", 1, 0, 297},   {"210", 1, 210, 0}};
  for (const auto& c : cases) {
    Doc d(vecviCreate(c.format, c.orientation));
    EXPECT_DOUBLE_EQ(d->PageSize.dWidth, c.w) << c.format << " " << c.orientation;
    EXPECT_DOUBLE_EQ(d->PageSize.dHeight, c.h) << c.format << " " << c.orientation;
  }
}

TEST(VecViDocument, DefaultsAfterCreate) {
  Doc d = a4();
  EXPECT_DOUBLE_EQ(d->Margin.dTop, 15);
  EXPECT_DOUBLE_EQ(d->Margin.dRight, 12);
  EXPECT_DOUBLE_EQ(d->Margin.dBottom, 12);
  EXPECT_DOUBLE_EQ(d->Margin.dLeft, 14);
  EXPECT_DOUBLE_EQ(d->CellMargin.dLeft, 1);
  EXPECT_DOUBLE_EQ(d->dFontSize, 5);
  EXPECT_DOUBLE_EQ(d->dLineSize, 0.2);
  EXPECT_EQ(d->iFillColor, 0xFFFFFFFF);
  EXPECT_EQ(d->iTextColor, 0xFF000000);
  EXPECT_EQ(d->zNbCurrent, "{Nb}");
  EXPECT_EQ(d->zNbTotal, "{NbTotal}");
  ASSERT_EQ(d->Fonts.size(), 1u);
  EXPECT_EQ(d->Fonts[0].zName, "Arial");
  EXPECT_NE(d->iCurrentFont, 0) << "Arial must resolve to an installed font";
  EXPECT_EQ(vecviGetPageCount(d.get(), 0), 0);
}

TEST(VecViDocument, FontsLoadOncePerNameAndStyle) {
  Doc d = a4();
  const auto regular = d->iCurrentFont;
  vecviSetFont(d.get(), "Arial", VECVI_FONT_BOLD, 0);
  const auto bold = d->iCurrentFont;
  vecviSetFont(d.get(), "Arial", VECVI_FONT_BOLD, 0);
  EXPECT_EQ(d->iCurrentFont, bold);
  vecviSetFont(d.get(), "Arial", 0, 0);
  EXPECT_EQ(d->iCurrentFont, regular);
  EXPECT_EQ(d->Fonts.size(), 2u);
  vecviSetFont(d.get(), "Courier New", 0, 0);
  EXPECT_EQ(d->Fonts.size(), 3u);
  EXPECT_NE(rt::drawFontFile(static_cast<int>(d->iCurrentFont)).find("LiberationMono"), std::string::npos);
  EXPECT_NE(rt::drawFontFile(static_cast<int>(bold)).find("LiberationSans-Bold"), std::string::npos);
}

TEST(VecViDocument, SetFontStyleKeepsNameAndSize) {
  Doc d = a4();
  vecviSetFont(d.get(), "Courier New", 0, 3);
  EXPECT_EQ(vecviSetFontStyle(d.get(), VECVI_FONT_BOLD), 1);
  EXPECT_DOUBLE_EQ(d->dFontSize, 3);
  EXPECT_NE(rt::drawFontFile(static_cast<int>(d->iCurrentFont)).find("LiberationMono-Bold"),
            std::string::npos);
  d->iCurrentFont = 987654;  // not among the loaded fonts
  EXPECT_EQ(vecviSetFontStyle(d.get(), 0), 0);
}

TEST(VecViDocument, DefaultsComeBackWithMinusOne) {
  Doc d = a4();
  vecviSetTextColor(d.get(), 0xFF0000FF);
  vecviSetFillColor(d.get(), 0xFF00FF00);
  vecviSetLineSize(d.get(), 0.7);
  vecviSetTextColor(d.get(), -1);
  vecviSetFillColor(d.get(), -1);
  vecviSetLineSize(d.get(), -1);
  EXPECT_EQ(d->iTextColor, 0xFF000000);
  EXPECT_EQ(d->iFillColor, 0xFFFFFFFF);
  EXPECT_DOUBLE_EQ(d->dLineSize, 0.2);
}

TEST(VecViDocument, SectionFormatDefaults) {
  Doc d = a4();
  VECVI_SECTION* s1 = vecviBeginSection(d.get(), "", 0, 0);
  EXPECT_EQ(s1->zFormat, "210,297");
  EXPECT_DOUBLE_EQ(s1->PageSize.dWidth, 210);
  VECVI_SECTION* s2 = vecviBeginSection(d.get(), "148,210", 0, 0);
  EXPECT_EQ(s2->iOrientation, 1);
  EXPECT_DOUBLE_EQ(s2->PageSize.dWidth, 148);
  EXPECT_DOUBLE_EQ(s2->PageSize.dHeight, 210);
  VECVI_SECTION* s3 = vecviBeginSection(d.get(), "", 2, 0);
  EXPECT_DOUBLE_EQ(s3->PageSize.dWidth, 297);
  EXPECT_EQ(s3->iNumber, 3);
  EXPECT_EQ(d->iSections, 3);
}

TEST(VecViDocument, DocumentMarginReachesLaterSections) {
  Doc d = a4();
  vecviSetMargin(d.get(), VECVI_LEFT, 7, VECVI_MARGIN_PAGE, 1);
  vecviSetMargin(d.get(), 3, 99, VECVI_MARGIN_PAGE, 1);  // a sum of sides sets nothing
  VECVI_SECTION* s = vecviBeginSection(d.get(), "", 0, 0);
  EXPECT_DOUBLE_EQ(s->Margin.dLeft, 7);
  EXPECT_DOUBLE_EQ(s->Margin.dTop, 15);
  vecviSetMargin(d.get(), VECVI_RIGHT, 5, VECVI_MARGIN_PAGE, 0);
  EXPECT_DOUBLE_EQ(s->Margin.dRight, 5);
  EXPECT_DOUBLE_EQ(d->Margin.dRight, 12);
  vecviSetMargin(d.get(), VECVI_TOP, 2, VECVI_MARGIN_CELL, 0);
  EXPECT_DOUBLE_EQ(d->CellMargin.dTop, 2);
}

TEST(VecViDocument, HeaderDefinedLaterIsNotInEarlierSection) {
  Doc d = a4();
  vecviBeginSection(d.get(), "", 0, 0);
  vecviBeginBlock(d.get(), 0);
  vecviTextCell(d.get(), 0, 5, "Körper", VECVI_LN_NEXTLINE, 0, 8, 1, 0);
  header(d.get(), 20);
  vecviBeginSection(d.get(), "", 0, 0);
  vecviBeginBlock(d.get(), 0);
  vecviTextCell(d.get(), 0, 5, "Körper", VECVI_LN_NEXTLINE, 0, 8, 1, 0);
  vecviProcess(d.get());
  EXPECT_TRUE(d->Sections[0]->Header.Area.Elements.empty());
  EXPECT_EQ(d->Sections[1]->Header.Area.Elements.size(), 1u);
  EXPECT_TRUE(d->Sections[0]->Pages[0].Header.Area.Elements.empty());
  // Body of the second section starts below the header.
  EXPECT_DOUBLE_EQ(d->Sections[1]->Blocks[0].Elements[0].PagePos.dY, 35);
  EXPECT_DOUBLE_EQ(d->Sections[0]->Blocks[0].Elements[0].PagePos.dY, 15);
}

TEST(VecViElements, CellWidthsAndCursorMoves) {
  Doc d = a4();
  vecviBeginSection(d.get(), "", 0, 0);
  vecviBeginBlock(d.get(), 0);
  const double y0 = d->Cursor.dY;
  vecviTextCell(d.get(), 0, 6, "a", VECVI_LN_STAY, 0, 8, 1, 0);
  EXPECT_DOUBLE_EQ(lastElement(d.get()).dW, 184);
  EXPECT_DOUBLE_EQ(d->Cursor.dX, 14);
  vecviTextCell(d.get(), 50, 6, "b", VECVI_LN_RIGHT, 0, 8, 1, 0);
  EXPECT_DOUBLE_EQ(d->Cursor.dX, 64);
  vecviTextCell(d.get(), 0, 6, "c", VECVI_LN_BELOW, 0, 8, 1, 0);
  EXPECT_DOUBLE_EQ(lastElement(d.get()).dW, 134);
  EXPECT_DOUBLE_EQ(d->Cursor.dX, 64);
  EXPECT_DOUBLE_EQ(d->Cursor.dY, y0 + 6);
  vecviTextCell(d.get(), 20, 6, "d", VECVI_LN_NEXTLINE, 0, 8, 1, 0);
  EXPECT_DOUBLE_EQ(d->Cursor.dX, 14);
  EXPECT_DOUBLE_EQ(d->Cursor.dY, y0 + 12);
  // A cell past the right margin gets a negative width.
  vecviSetXPos(d.get(), 200, 0);
  vecviTextCell(d.get(), 0, 6, "e", VECVI_LN_STAY, 0, 2, 1, 0);
  EXPECT_DOUBLE_EQ(lastElement(d.get()).dW, -2);
}

TEST(VecViElements, LineFeedsSpacesAndPositions) {
  Doc d = a4();
  vecviBeginSection(d.get(), "", 0, 0);
  vecviBeginBlock(d.get(), 0);
  double y = d->Cursor.dY;
  vecviTextCell(d.get(), 30, 5, "x", VECVI_LN_RIGHT, 0, 8, 1, 0);
  vecviLn(d.get(), -1);
  EXPECT_DOUBLE_EQ(d->Cursor.dY, y + 5);
  EXPECT_DOUBLE_EQ(d->Cursor.dX, 14);
  vecviLn(d.get(), 3);
  vecviLn(d.get(), -1);
  EXPECT_DOUBLE_EQ(d->Cursor.dY, y + 11);
  vecviSp(d.get(), 4);
  vecviSp(d.get(), -1);
  EXPECT_DOUBLE_EQ(d->Cursor.dX, 22);
  vecviSetXPos(d.get(), 30, 0);
  vecviSetXPos(d.get(), 100, 0);
  EXPECT_DOUBLE_EQ(lastElement(d.get()).AddPos.dX, 70);
  vecviSetXPos(d.get(), 10, 1);
  EXPECT_DOUBLE_EQ(lastElement(d.get()).AddPos.dX, 10);
  EXPECT_DOUBLE_EQ(d->Cursor.dX, 110);
  vecviSetYPos(d.get(), -4, 1);
  EXPECT_DOUBLE_EQ(d->Cursor.dY, y + 7);
  vecviSectorCell(d.get(), 10, 8, 0, 90, VECVI_LN_NEXTLINE, 1, 1, 1);
  EXPECT_DOUBLE_EQ(lastElement(d.get()).AddPos.dX, 0);
  EXPECT_DOUBLE_EQ(lastElement(d.get()).AddPos.dY, 8);
  vecviHorizontalLine(d.get(), 0, 8);
  EXPECT_DOUBLE_EQ(lastElement(d.get()).AddPos.dY, 0.2);
}

TEST(VecViElements, ParagraphHeightIsMeasuredWithTheDrawingEngine) {
  Doc d = a4();
  vecviBeginSection(d.get(), "", 0, 0);
  vecviBeginBlock(d.get(), 0);
  vecviSetFont(d.get(), "Arial", 0, 4);
  // Three words that each fill most of a 40 mm line wrap to three lines.
  const std::string text = "Schwimmverein Wasserfreunde Straßenbahn";
  const int font = static_cast<int>(d->iCurrentFont);
  auto lines = rt::drawWrapText(font, 4, text, 38);
  ASSERT_EQ(lines.size(), 3u);
  vecviParagraphCell(d.get(), 40, 0, text, VECVI_LN_NEXTLINE, 0, 8, 0);
  EXPECT_NEAR(lastElement(d.get()).dH, 3 * rt::drawLineHeight(font, 4) + 2, 1e-9);
  // Width 0 first takes the rest of the line.
  vecviParagraphCell(d.get(), 0, 0, "kurz", VECVI_LN_NEXTLINE, 0, 8, 0);
  EXPECT_DOUBLE_EQ(lastElement(d.get()).dW, 184);
  EXPECT_NEAR(lastElement(d.get()).dH, rt::drawLineHeight(font, 4) + 2, 1e-9);
}

TEST(VecViElements, SettingsAreCopiedWhenAdded) {
  Doc d = a4();
  vecviBeginSection(d.get(), "", 0, 0);
  vecviBeginBlock(d.get(), 0);
  vecviSetFillColor(d.get(), 0xFF112233);
  vecviTextCell(d.get(), 10, 5, "a", VECVI_LN_RIGHT, 0, 8, 1, 1);
  vecviSetFillColor(d.get(), -1);
  vecviSetFont(d.get(), "Arial", VECVI_FONT_ITALIC, 3);
  EXPECT_EQ(d->Sections[0]->Blocks[0].Elements[0].iFillColor, 0xFF112233);
  EXPECT_DOUBLE_EQ(d->Sections[0]->Blocks[0].Elements[0].dFontSize, 5);
}

TEST(VecViElements, ImageCellKeepsItsOwnCopy) {
  Doc d = a4();
  vecviBeginSection(d.get(), "", 0, 0);
  vecviBeginBlock(d.get(), 0);
  auto img = rt::drawImageCreate(4, 4, 0xFF0000FF);
  vecviImageCell(d.get(), 20, 20, 10, 10, img, VECVI_LN_NEXTLINE, 0, 8, 1, 0);
  rt::drawImageFree(img);
  const auto& e = lastElement(d.get());
  EXPECT_NE(e.iImage, img);
  EXPECT_TRUE(rt::drawImageValid(e.iImage));
  EXPECT_EQ(rt::drawImagePixel(e.iImage, 1, 1), 0xFF0000FFu);
}

TEST(VecViMeasures, UsableHeightAndWidth) {
  Doc d = a4();
  // Before any section the document's format and margins are measured.
  EXPECT_DOUBLE_EQ(vecviGetPageWidth(d.get(), 0, 1), 184);
  EXPECT_DOUBLE_EQ(vecviGetPageWidth(d.get(), 0, 0), 210);
  header(d.get(), 20);
  footer(d.get(), 6);
  vecviBeginSection(d.get(), "", 0, 0);
  vecviBeginBlock(d.get(), 0);
  EXPECT_DOUBLE_EQ(vecviGetPageHeight(d.get(), 0, 1), 244);
  EXPECT_DOUBLE_EQ(vecviGetPageWidth(d.get(), 0, 1), 184);
  EXPECT_DOUBLE_EQ(vecviGetPageHeight(d.get(), 0, VECVI_BOTTOM), 297 - 18);
  EXPECT_DOUBLE_EQ(vecviGetPageWidth(d.get(), 0, VECVI_RIGHT), 198);
  EXPECT_DOUBLE_EQ(vecviGetPageWidth(d.get(), 1, 0), 210);
  EXPECT_DOUBLE_EQ(vecviGetPageWidth(d.get(), 5, 1), 0);
  EXPECT_DOUBLE_EQ(vecviGetPageHeight(d.get(), 5, 1), 0);
}

TEST(VecViMeasures, TextWidthIsTheInk) {
  Doc d = a4();
  double w = vecviGetTextWidth(d.get(), "Ü");
  EXPECT_GT(w, 0);
  EXPECT_LT(w, rt::drawTextAdvance(static_cast<int>(d->iCurrentFont), 5, "Ü"));
  EXPECT_DOUBLE_EQ(vecviGetTextWidth(d.get(), "   "), 0);
}

TEST(VecViPagination, KeepTogetherAndBreakableBlocks) {
  Doc d = a4();  // body from 15 to 285: 270 mm
  vecviBeginSection(d.get(), "", 0, 0);
  rows(d.get(), 50, 5);  // 250 mm
  vecviBeginBlock(d.get(), 0);
  for (int i = 0; i < 6; ++i) vecviTextCell(d.get(), 0, 5, "zusammen", VECVI_LN_NEXTLINE, 0, 8, 1, 0);
  rows(d.get(), 60, 5);
  vecviProcess(d.get());
  auto& s = *d->Sections[0];
  // The 30 mm block does not fit below 265 and starts page 2 at the top.
  EXPECT_EQ(s.Blocks[1].FirstPage, 2);
  EXPECT_DOUBLE_EQ(s.Blocks[1].Elements[0].PagePos.dY, 15);
  // The breakable block fills page 2 (from 45 to 285: 48 rows) and continues on page 3.
  EXPECT_EQ(s.Blocks[2].FirstPage, 2);
  EXPECT_EQ(s.Blocks[2].LastPage, 3);
  EXPECT_EQ(s.Blocks[2].Elements[47].iPageRef, 2);
  EXPECT_EQ(s.Blocks[2].Elements[48].iPageRef, 3);
  EXPECT_DOUBLE_EQ(s.Blocks[2].Elements[48].PagePos.dY, 15);
  EXPECT_EQ(vecviGetPageCount(d.get(), 0), 3);
  EXPECT_EQ(vecviGetPageCount(d.get(), 1), 3);
  EXPECT_EQ(vecviGetPageCount(d.get(), 2), 0);
}

// A keep-together block taller than the body: no empty page in front of it, and it is broken
// between its elements so that nothing runs into the footer or off the page.
TEST(VecViPagination, TallKeepTogetherBlockIsBrokenNotMovedToEmptyPage) {
  Doc d = a4();
  footer(d.get(), 6);
  vecviBeginSection(d.get(), "", 0, 0);
  vecviBeginBlock(d.get(), 0);
  for (int i = 0; i < 70; ++i)
    vecviTextCell(d.get(), 0, 5, "Zeile", VECVI_LN_NEXTLINE, 0, 8, 1, 0);  // 350 mm
  vecviProcess(d.get());
  auto& s = *d->Sections[0];
  const double limit = 297 - 12 - 6;
  EXPECT_EQ(s.Blocks[0].FirstPage, 1);
  EXPECT_EQ(s.Blocks[0].LastPage, 2);
  EXPECT_EQ(vecviGetPageCount(d.get(), 0), 2);
  for (const auto& e : s.Blocks[0].Elements) EXPECT_LE(e.PagePos.dY + e.Size.dHeight, limit + 1e-9);

  // After other content the tall block starts on a fresh page, and is broken there.
  Doc d2 = a4();
  vecviBeginSection(d2.get(), "", 0, 0);
  vecviBeginBlock(d2.get(), 0);
  vecviTextCell(d2.get(), 0, 5, "davor", VECVI_LN_NEXTLINE, 0, 8, 1, 0);
  vecviBeginBlock(d2.get(), 0);
  for (int i = 0; i < 70; ++i) vecviTextCell(d2.get(), 0, 5, "Zeile", VECVI_LN_NEXTLINE, 0, 8, 1, 0);
  vecviProcess(d2.get());
  auto& s2 = *d2->Sections[0];
  EXPECT_EQ(s2.Blocks[1].FirstPage, 2);
  EXPECT_DOUBLE_EQ(s2.Blocks[1].Elements[0].PagePos.dY, 15);
  EXPECT_EQ(s2.Blocks[1].LastPage, 3);
  for (const auto& e : s2.Blocks[1].Elements) EXPECT_LE(e.PagePos.dY + e.Size.dHeight, 285 + 1e-9);
}

// Only content makes a page "used": a position change at the top of a page does not send the
// next too-tall block to an empty page.
TEST(VecViPagination, PositionChangeAtTheTopDoesNotCountAsContent) {
  Doc d = a4();
  vecviBeginSection(d.get(), "", 0, 0);
  vecviBeginBlock(d.get(), 0);
  vecviSetXPos(d.get(), 50, 0);
  vecviSp(d.get(), 5);
  for (int i = 0; i < 60; ++i) vecviTextCell(d.get(), 0, 5, "Zeile", VECVI_LN_NEXTLINE, 0, 8, 1, 0);
  vecviProcess(d.get());
  auto& b = d->Sections[0]->Blocks[0];
  EXPECT_EQ(b.FirstPage, 1);
  EXPECT_EQ(b.Elements[2].iPageRef, 1);
  EXPECT_DOUBLE_EQ(b.Elements[2].PagePos.dY, 15);
  EXPECT_EQ(vecviGetPageCount(d.get(), 0), 2);

  // The same with the position change in a block of its own before the tall one.
  Doc d2 = a4();
  vecviBeginSection(d2.get(), "", 0, 0);
  vecviBeginBlock(d2.get(), 0);
  vecviSetXPos(d2.get(), 50, 0);
  vecviBeginBlock(d2.get(), 0);
  for (int i = 0; i < 70; ++i) vecviTextCell(d2.get(), 0, 5, "Zeile", VECVI_LN_NEXTLINE, 0, 8, 1, 0);
  vecviProcess(d2.get());
  EXPECT_EQ(d2->Sections[0]->Blocks[1].FirstPage, 1);
  EXPECT_EQ(vecviGetPageCount(d2.get(), 0), 2);
}

TEST(VecViPagination, NumberingAcrossSections) {
  Doc d = a4();
  struct {
    std::int64_t start;
    int pages;
  } sections[] = {{0, 2}, {1, 3}, {0, 2}};
  for (const auto& s : sections) {
    vecviBeginSection(d.get(), "", 0, s.start);
    rows(d.get(), 54 * s.pages - 1, 5);  // 54 rows of 5 mm fill one page
  }
  vecviProcess(d.get());
  std::vector<std::int64_t> nb;
  for (auto& s : d->Sections)
    for (auto& p : s->Pages) nb.push_back(p.iNb);
  EXPECT_EQ(nb, (std::vector<std::int64_t>{1, 2, 1, 2, 3, 4, 5}));
  EXPECT_EQ(d->iNbTotal, 7);
  EXPECT_EQ(d->iPages, 7);
}

TEST(VecViPagination, UnnumberedSectionIsSkippedByTheNumbers) {
  Doc d = a4();
  for (std::int64_t start : {0, -1, 0}) {
    vecviBeginSection(d.get(), "", 0, start);
    rows(d.get(), 60, 5);  // two pages each
  }
  vecviProcess(d.get());
  EXPECT_EQ(d->Sections[1]->Pages[0].iNb, 0);
  EXPECT_EQ(d->Sections[2]->Pages[0].iNb, 3);
  EXPECT_EQ(d->iNbTotal, 4);
}

// No output draws the page of a section without blocks: it takes no number, so the numbers of the
// drawn pages run on without a gap and the total is theirs.
TEST(VecViPagination, SectionWithoutBlockStillGetsAPage) {
  Doc d = a4();
  vecviBeginSection(d.get(), "", 0, 0);
  vecviBeginSection(d.get(), "", 0, 0);
  rows(d.get(), 1, 5);
  vecviProcess(d.get());
  EXPECT_EQ(vecviGetPageCount(d.get(), 0), 2);
  EXPECT_EQ(d->Sections[0]->Pages[0].iNb, 0);
  EXPECT_EQ(d->Sections[1]->Pages[0].iNb, 1);
  EXPECT_EQ(d->iNbTotal, 1);
}

TEST(VecViPagination, SectionsWithoutBlocksTakeNoNumber) {
  struct Section {
    std::int64_t start;
    int pages;  // 0: no block at all
  };
  struct Case {
    std::vector<Section> sections;
    std::vector<std::int64_t> numbers;  // iNb of every page, in order
    std::int64_t total;
  };
  const Case cases[] = {
      {{{0, 1}, {0, 0}, {0, 2}, {0, 0}}, {1, 0, 2, 3, 0}, 3},
      {{{0, 0}, {0, 0}, {0, 1}}, {0, 0, 1}, 1},
      // A start asked for by a section without blocks passes to the next drawn page.
      {{{5, 0}, {0, 2}}, {0, 5, 6}, 2},
      {{{0, 2}, {3, 0}, {0, 1}}, {1, 2, 0, 3}, 3},
      {{{0, 1}, {-1, 0}, {0, 1}}, {1, 0, 2}, 2},
  };
  for (const Case& c : cases) {
    Doc d = a4();
    for (const Section& s : c.sections) {
      vecviBeginSection(d.get(), "", 0, s.start);
      if (s.pages > 0) rows(d.get(), 54 * s.pages - 1, 5);
    }
    vecviProcess(d.get());
    std::vector<std::int64_t> nb;
    for (auto& s : d->Sections)
      for (auto& p : s->Pages) nb.push_back(p.iNb);
    EXPECT_EQ(nb, c.numbers) << testing::PrintToString(nb);
    EXPECT_EQ(d->iNbTotal, c.total);
  }
}

TEST(VecViPagination, StackedPagePositions) {
  Doc d = a4();
  vecviBeginSection(d.get(), "", 0, 0);
  rows(d.get(), 150, 5);
  vecviSetMultiPageOutput(d.get(), 1, 5);
  vecviProcess(d.get());
  ASSERT_GE(d->Sections[0]->Pages.size(), 3u);
  EXPECT_DOUBLE_EQ(d->Sections[0]->Pages[1].Position.dY, 302);
  EXPECT_DOUBLE_EQ(d->Sections[0]->Pages[2].Position.dY, 604);
  EXPECT_DOUBLE_EQ(vecviGetPagePosition(d.get(), 2), -302);
  EXPECT_DOUBLE_EQ(vecviGetPagePosition(d.get(), 99), 0);
  // Side by side in x.
  vecviSetMultiPageOutput(d.get(), 2, 5);
  vecviProcess(d.get());
  EXPECT_DOUBLE_EQ(d->Sections[0]->Pages[1].Position.dX, 215);
  EXPECT_DOUBLE_EQ(vecviGetPagePosition(d.get(), 3), -430);
}

TEST(VecViPagination, HeaderAndFooterArePlacedOnEveryPage) {
  Doc d = a4();
  header(d.get(), 20);
  footer(d.get(), 6);
  vecviBeginSection(d.get(), "", 0, 0);
  rows(d.get(), 60, 5);
  vecviProcess(d.get());
  auto& s = *d->Sections[0];
  ASSERT_EQ(s.Pages.size(), 2u);
  for (auto& p : s.Pages) {
    EXPECT_DOUBLE_EQ(p.Header.Area.Elements[0].PagePos.dY, 15);
    EXPECT_DOUBLE_EQ(p.Footer.Area.Elements[0].PagePos.dY, 297 - 12 - 6);
    EXPECT_EQ(p.Footer.Area.Elements[0].iPageRef, p.iNumber);
  }
  // 244 mm of body hold 48 rows of 5 mm.
  EXPECT_EQ(s.Blocks[0].Elements[47].iPageRef, 1);
  EXPECT_EQ(s.Blocks[0].Elements[48].iPageRef, 2);
  EXPECT_DOUBLE_EQ(s.Blocks[0].Elements[48].PagePos.dY, 35);
}

TEST(VecViPagination, RepaginationKeepsTheBuildingCursor) {
  Doc d = a4();
  vecviBeginSection(d.get(), "", 0, 0);
  rows(d.get(), 3, 5);
  VECVI_POS before = d->Cursor;
  vecviProcess(d.get());
  EXPECT_DOUBLE_EQ(d->Cursor.dY, before.dY);
  vecviTextCell(d.get(), 0, 5, "weiter", VECVI_LN_NEXTLINE, 0, 8, 1, 0);
  EXPECT_DOUBLE_EQ(lastElement(d.get()).PagePos.dY, before.dY);
}

// A text too wide for its cell is cut at a character boundary and ends in "…"; one that fits, or a
// cell too narrow even for "…", is handled without a partial character.
TEST(VecViMeasures, FitTextShortensVisiblyAtCharacterBoundaries) {
  Doc d = a4();
  vecviSetFont(d.get(), "Arial", VECVI_FONT_REGULAR, 3);
  const std::int64_t font = d->iCurrentFont;
  ASSERT_NE(font, 0);
  const std::string club = "Schwimmklub Thérèse-Größenwahn und Umgebung – Société de Natation Régionale Masters";
  const double full = rt::drawTextInk(static_cast<int>(font), 3, club).width;
  struct Case {
    double width;
    bool whole, empty;
  } cases[] = {{full + 1, true, false}, {full - 0.5, false, false}, {40, false, false},
               {5, false, false},        {0.3, false, true}};
  for (const Case& c : cases) {
    const std::string t = vecviFitText(font, 3, club, c.width);
    SCOPED_TRACE(c.width);
    EXPECT_LE(rt::drawTextInk(static_cast<int>(font), 3, t).width, c.width + 1e-6);
    if (c.whole) {
      EXPECT_EQ(t, club);
    }
    if (c.empty) {
      EXPECT_EQ(t, "");
    }
    if (!c.whole && !c.empty) {
      ASSERT_GE(t.size(), 3u);
      EXPECT_EQ(t.substr(t.size() - 3), "\u2026");
      const std::string kept = t.substr(0, t.size() - 3);
      EXPECT_EQ(club.compare(0, kept.size(), kept), 0);
      // No partial UTF-8 sequence and no blank before the ellipsis.
      EXPECT_TRUE(kept.empty() || (static_cast<unsigned char>(club[kept.size()]) & 0xC0) != 0x80);
      EXPECT_TRUE(kept.empty() || kept.back() != ' ');
    }
  }
}

// A table continued on the next page repeats its heading there, above the first block of the new
// page; the page where the table begins shows only its own heading, and blocks after the end of
// the repeat carry none.
TEST(VecViPagination, RepeatedHeadingAboveContinuedBlocks) {
  Doc d = a4();  // body from 15 to 285: 270 mm
  vecviBeginSection(d.get(), "", 0, 0);
  vecviBeginBlock(d.get(), 0);
  vecviTextCell(d.get(), 0, 8, "Tabelle", VECVI_LN_NEXTLINE, 0, 8, 1, 0);
  vecviTextCell(d.get(), 0, 5, "Zeile 1", VECVI_LN_NEXTLINE, 0, 8, 1, 0);
  vecviBeginRepeat(d.get());
  vecviTextCell(d.get(), 0, 8, "Tabelle (Fortsetzung)", VECVI_LN_NEXTLINE, 0, 8, 1, 0);
  for (int i = 2; i <= 70; ++i) {
    vecviBeginBlock(d.get(), 0);
    vecviTextCell(d.get(), 0, 5, "Zeile " + std::to_string(i), VECVI_LN_NEXTLINE, 0, 8, 1, 0);
  }
  vecviEndRepeat(d.get());
  rows(d.get(), 60, 5);  // a later breakable table without a repeated heading
  auto& s = *d->Sections[0];
  // Defining the heading took no room: row 2 follows row 1 directly.
  EXPECT_DOUBLE_EQ(s.Blocks[1].Elements[0].PagePos.dY, 15 + 8 + 5);
  vecviProcess(d.get());
  // Page 1 holds 8 + 52 rows of 5 mm (up to 283); row 53 begins page 2 below the heading.
  const VECVI_PAGE* p1 = vecviFindPage(d.get(), 1);
  const VECVI_PAGE* p2 = vecviFindPage(d.get(), 2);
  ASSERT_TRUE(p1 && p2);
  EXPECT_TRUE(p1->Repeated.empty());
  ASSERT_EQ(p2->Repeated.size(), 1u);
  EXPECT_EQ(p2->Repeated[0].zTextRaw, "Tabelle (Fortsetzung)");
  EXPECT_DOUBLE_EQ(p2->Repeated[0].PagePos.dY, 15);
  EXPECT_EQ(s.Blocks[52].FirstPage, 2);
  EXPECT_DOUBLE_EQ(s.Blocks[52].Elements[0].PagePos.dY, 15 + 8);
  // The later table breaks onto page 3 without the heading.
  const VECVI_PAGE* p3 = vecviFindPage(d.get(), 3);
  ASSERT_TRUE(p3);
  EXPECT_TRUE(p3->Repeated.empty());
  // A second pagination places the heading once again, not twice.
  vecviPaginate(d.get());
  EXPECT_EQ(vecviFindPage(d.get(), 2)->Repeated.size(), 1u);
}

// A breakable block under a repeated heading gets it where it breaks onto the next page.
TEST(VecViPagination, RepeatedHeadingWhereABreakableBlockBreaks) {
  Doc d = a4();
  vecviBeginSection(d.get(), "", 0, 0);
  vecviBeginBlock(d.get(), 0);
  vecviTextCell(d.get(), 0, 10, "Kopf", VECVI_LN_NEXTLINE, 0, 8, 1, 0);
  vecviBeginRepeat(d.get());
  vecviTextCell(d.get(), 0, 10, "Kopf (Fortsetzung)", VECVI_LN_NEXTLINE, 0, 8, 1, 0);
  rows(d.get(), 60, 5);  // 260 fit below the 10 mm heading: 52 rows on page 1
  vecviProcess(d.get());
  auto& s = *d->Sections[0];
  EXPECT_EQ(s.Blocks[1].Elements[51].iPageRef, 1);
  EXPECT_EQ(s.Blocks[1].Elements[52].iPageRef, 2);
  EXPECT_DOUBLE_EQ(s.Blocks[1].Elements[52].PagePos.dY, 15 + 10);
  ASSERT_EQ(vecviFindPage(d.get(), 2)->Repeated.size(), 1u);
}

// A text a little too wide for its cell is set smaller and stays whole; a much wider one keeps its
// size and is shortened.
TEST(VecViMeasures, FitCellShrinksALittleAndShortensMuch) {
  Doc d = a4();
  vecviSetFont(d.get(), "Arial", VECVI_FONT_REGULAR, 3);
  const std::int64_t font = d->iCurrentFont;
  const auto width = [&](const std::string& t, double size) {
    return rt::drawTextInk(static_cast<int>(font), size, t).width;
  };
  struct Case {
    const char* text;
    double ratio;  // inner width of the cell to the text's width at its size
    bool whole, smaller;
  } cases[] = {{"20:34,56", 1.2, true, false},
               {"20:34,56", 0.9, true, true},
               {"GER", 0.8, true, true},
               {"1985", 0.76, true, true},
               {"Müller-Lüdenscheidt-Großkopf, Anna-Maria", 0.5, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const double inner = width(c.text, 3) * c.ratio;
    const VECVI_FIT fit = vecviFitCell(font, 3, c.text, inner);
    EXPECT_LE(width(fit.zText, fit.dSize), inner + 1e-6);
    EXPECT_EQ(fit.zText == c.text, c.whole) << fit.zText;
    EXPECT_EQ(fit.dSize < 3, c.smaller) << fit.dSize;
    EXPECT_GE(fit.dSize, 3 * kVecviFitShrink);
  }
}

// A left-aligned text may use the empty text cells that follow it on its line (a long title beside
// empty header fields); a filled or non-empty neighbour, a right-aligned text or the next line do
// not give room.
TEST(VecViPagination, LeftTextMayUseTheEmptyCellsBesideIt) {
  Doc d = a4();
  vecviBeginSection(d.get(), "", 0, 0);
  vecviBeginBlock(d.get(), 0);
  auto text = [&](double w, const std::string& t, std::int64_t ln, std::int64_t align = VECVI_ALIGN_LEFT,
                  std::int64_t fill = 0) { vecviTextCell(d.get(), w, 5, t, ln, 0, align, VECVI_VALIGN_CENTER, fill); };
  text(60, "Titel", VECVI_LN_RIGHT);  // 0: two empty cells follow
  text(50, "", VECVI_LN_RIGHT);
  text(40, "", VECVI_LN_NEXTLINE);
  text(60, "Name", VECVI_LN_RIGHT);  // 3: the next cell holds text
  text(50, "Zeit", VECVI_LN_NEXTLINE);
  text(60, "rechts", VECVI_LN_RIGHT, VECVI_ALIGN_RIGHT);  // 5: right-aligned
  text(50, "", VECVI_LN_NEXTLINE);
  text(60, "Zelle", VECVI_LN_RIGHT);  // 7: the empty neighbour is filled
  text(50, "", VECVI_LN_NEXTLINE, VECVI_ALIGN_LEFT, 1);
  text(60, "Ende", VECVI_LN_NEXTLINE);  // 9: ends its line
  text(50, "", VECVI_LN_NEXTLINE);
  vecviProcess(d.get());
  const auto& els = d->Sections[0]->Blocks[0].Elements;
  EXPECT_DOUBLE_EQ(els[0].dSpill, 90);
  EXPECT_DOUBLE_EQ(els[3].dSpill, 0);
  EXPECT_DOUBLE_EQ(els[5].dSpill, 0);
  EXPECT_DOUBLE_EQ(els[7].dSpill, 0);
  EXPECT_DOUBLE_EQ(els[9].dSpill, 0);
}
