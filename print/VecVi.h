// Page-layout engine: print documents of sections, blocks and cells in millimetres, paginated and drawn to
// canvas, printer or PDF.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// Output kinds of the engine. The export frame numbers its kinds the other way round
// (3 PDF, 5 printer), so the two are kept apart.
enum VecviOutputKind : std::int64_t {
  VECVI_OUTPUT_CANVAS = 0,
  VECVI_OUTPUT_PRINTER = 3,
  VECVI_OUTPUT_PDF = 5,
};

// Drawing layouts of an output.
enum VecviLayout : std::int64_t {
  VECVI_LAYOUT_PAGED = 0,    // printer, PDF
  VECVI_LAYOUT_SINGLE = 1,   // canvas, one page
  VECVI_LAYOUT_SIDE = 2,     // canvas, pages side by side
  VECVI_LAYOUT_STACKED = 3,  // canvas, pages stacked vertically
};

// Target areas of new elements.
enum VecviArea : std::int64_t {
  VECVI_AREA_BODY = 0,
  VECVI_AREA_HEADER = 1,
  VECVI_AREA_FOOTER = 2,
  VECVI_AREA_PAGE_HEADER = 11,
  VECVI_AREA_PAGE_FOOTER = 21,
  VECVI_AREA_REPEAT = 31,  // the heading repeated above continued blocks (vecviBeginRepeat)
};

// Element kinds.
enum VecviElementKind : std::int64_t {
  VECVI_TEXT_CELL = 0,
  VECVI_PARAGRAPH_CELL = 1,
  VECVI_IMAGE_CELL = 2,
  VECVI_HORIZONTAL_LINE = 3,
  VECVI_LINE_FEED = 6,
  VECVI_SPACE = 7,
  VECVI_SET_X = 8,
  VECVI_SET_Y = 9,
  VECVI_SECTOR_CELL = 11,
};

// Cell codes: where the cursor goes (Ln), borders, alignment.
enum VecviCode : std::int64_t {
  VECVI_LN_STAY = 0,
  VECVI_LN_RIGHT = 2,
  VECVI_LN_BELOW = 4,
  VECVI_LN_NEXTLINE = 32,
  VECVI_BORDER_NONE = 0,
  VECVI_BORDER_ALL = -1,
  VECVI_BORDER_TOP = 1,
  VECVI_BORDER_RIGHT = 2,
  VECVI_BORDER_BOTTOM = 4,
  VECVI_BORDER_LEFT = 8,
  VECVI_ALIGN_RIGHT = 2,
  VECVI_ALIGN_LEFT = 8,
  VECVI_ALIGN_CENTER = 16,
  VECVI_VALIGN_TOP = 1,
  VECVI_VALIGN_BOTTOM = 4,
  VECVI_VALIGN_CENTER = 16,
};

// Margin sides (also the side flags of the width and height measures) and margin areas.
enum VecviSide : std::int64_t { VECVI_TOP = 1, VECVI_RIGHT = 2, VECVI_BOTTOM = 4, VECVI_LEFT = 8 };
enum VecviMarginArea : std::int64_t {
  VECVI_MARGIN_HEADER = 0,
  VECVI_MARGIN_FOOTER = 1,
  VECVI_MARGIN_PAGE = 2,
  VECVI_MARGIN_CELL = 3,
};

// Font style flags; they add up.
enum VecviFontStyle : std::int64_t {
  VECVI_FONT_REGULAR = 0,
  VECVI_FONT_UNDERLINE = 4,
  VECVI_FONT_STRIKEOUT = 8,
  VECVI_FONT_BOLD = 256,
  VECVI_FONT_ITALIC = 512,
};

struct VECVI_POS {
  double dX = 0;
  double dY = 0;
};

struct VECVI_SIZE {
  double dWidth = 0;
  double dHeight = 0;
};

struct VECVI_MARGIN {
  double dTop = 0;
  double dRight = 0;
  double dBottom = 0;
  double dLeft = 0;
};

// One element of an area. The property maps of the description are typed fields here; a field
// an element kind does not use stays 0 or empty.
struct VECVI_ELEMENT {
  std::int64_t iID = 0;
  std::int64_t iType = 0;
  std::int64_t iPageRef = 0;  // iNumber of the page it was placed on by pagination (0: none)
  VECVI_POS BlockPos;
  VECVI_POS PagePos;
  VECVI_POS DrawPos;
  VECVI_SIZE Size;
  VECVI_POS AddPos;
  // d
  double dW = 0, dH = 0, dLineSize = 0, dLineLen = 0, dFontSize = 0;
  double dImageW = 0, dImageH = 0, dStart = 0, dEnd = 0;
  double dLn = 0, dSp = 0, dX = 0, dY = 0;
  // s
  std::string zTextRaw, zText;
  // i
  std::int64_t iLn = 0, iBorder = 0, iHAlign = 0, iVAlign = 0, iFill = 0;
  std::int64_t iFillColor = 0, iLineColor = 0, iLineStyle = 0, iTextColor = 0, iFont = 0;
  std::int64_t iImage = 0, iConnect = 0, iRel = 0;
  // Left-aligned text cells: the width of the empty text cells right after it on its line, set by
  // pagination; its text may use it before it is set smaller or shortened.
  double dSpill = 0;
};

struct VECVI_AREA {
  std::vector<VECVI_ELEMENT> Elements;
  VECVI_POS DrawOrigin;
  VECVI_SIZE Extent;
  std::int64_t iMode = 0;      // blocks: 0 keep together, 1 may break
  std::int64_t FirstPage = 0;  // iNumber of the pages where the area begins and ends
  std::int64_t LastPage = 0;
  // Body blocks: the section's repeated heading (index into Repeats) placed above this block
  // where it begins a page or breaks onto the next one; -1 none.
  std::int64_t iRepeat = -1;
};

struct VECVI_REGION {
  VECVI_MARGIN Margin;
  VECVI_AREA Area;
};

struct VECVI_PAGE {
  std::int64_t iNumber = 0;
  std::int64_t iNb = 0;  // 0 on pages of an unnumbered section and of a section without blocks
  VECVI_POS Position;
  VECVI_REGION Header;
  VECVI_REGION Footer;
  bool bBody = false;   // body content has been placed on the page
  double dBodyTop = 0;  // where the body begins on the page
  // Copies of repeated headings placed on this page by pagination (drawn as body content).
  std::vector<VECVI_ELEMENT> Repeated;
};

struct VECVI_SECTION {
  std::vector<VECVI_PAGE> Pages;
  std::vector<VECVI_AREA> Blocks;
  std::vector<VECVI_AREA> Repeats;  // repeated headings, by the blocks' iRepeat
  std::int64_t iRepeatOpen = -1;    // the heading new blocks take; -1 none
  std::int64_t iNumber = 0;
  std::int64_t iNbStart = 0;
  std::int64_t iNbFirst = 0;
  std::int64_t iPages = 0;
  std::int64_t iOrientation = 1;
  std::string zFormat;
  VECVI_SIZE PageSize;
  VECVI_MARGIN Margin;
  VECVI_POS DrawOrigin;
  VECVI_REGION Header;
  VECVI_REGION Footer;
};

struct VECVI_FONT {
  std::int64_t iFont = 0;
  std::string zName;
  std::int64_t iStyle = 0;
};

struct VECVI_DOCUMENT {
  std::vector<std::unique_ptr<VECVI_SECTION>> Sections;
  std::vector<VECVI_FONT> Fonts;
  std::vector<std::int64_t> Images;
  std::int64_t iSections = 0;
  std::int64_t iPages = 0;
  std::int64_t iOutputPage = -1;
  std::int64_t iArea = VECVI_AREA_BODY;
  std::int64_t iOutputKind = VECVI_OUTPUT_CANVAS;
  std::int64_t iLayout = VECVI_LAYOUT_PAGED;
  std::int64_t iNbCurrent = 0;
  std::int64_t iNbTotal = 0;
  // A numbering that starts above 1 continues other documents: their pages (the first number
  // given out minus 1) count into the total that "{NbTotal}" shows.
  std::int64_t iNbBefore = 0;
  VECVI_MARGIN Margin{15, 12, 12, 14};
  VECVI_MARGIN CellMargin{1, 1, 1, 1};
  VECVI_SIZE PageSize;
  VECVI_POS OutputOffset;
  VECVI_POS Cursor;
  VECVI_POS DrawCursor;
  VECVI_REGION Header;
  VECVI_REGION Footer;

  // Properties (the maps i, s and d of the description), with their defaults.
  std::int64_t iOrientation = 1;
  std::string zFormat;
  std::int64_t iFillColor = 0xFFFFFFFF;
  std::int64_t iLineColor = 0xFF000000;
  std::int64_t iTextColor = 0xFF000000;
  std::int64_t iBackColor = 0xFFFFFFFF;
  std::int64_t iDeskColor = 0xFF7D7D7D;
  double dLineSize = 0.2;
  std::int64_t iLineStyle = 1;
  double dLineLen = 1;
  std::int64_t iCurrentFont = 0;
  double dFontSize = 5;
  std::string zNbCurrent = "{Nb}";
  std::string zNbTotal = "{NbTotal}";
  double dScaleX = 1, dScaleY = 1;
  double dOutputOffsetLeft = 0, dOutputOffsetTop = 0;
  std::int64_t iMultiPageOutput = 0;
  double dMultiPageOutputMargin = 10;
  std::int64_t iNoReprocessing = 0;
  double dLastLn = 0;
  double dLastSp = 0;
  // The build cursors while a repeated heading is being defined; restored by the next block.
  VECVI_POS RepeatCursor, RepeatDrawCursor;
  bool bRepeatDefining = false;

  // Called before each page of a PDF file is drawn (page number, pages in all); false
  // stops the output and nothing is written. Long outputs show their progress through it.
  std::function<bool(std::int64_t page, std::int64_t pages)> OnPage;

  // Bookkeeping: the current section, and every page of the last pagination by iNumber.
  std::int64_t iCurrentSection = -1;
  std::vector<std::pair<std::int32_t, std::int32_t>> PageIndex;
};

// ---- The document -------------------------------------------------------------------------
VECVI_DOCUMENT* vecviCreate(const std::string& format, std::int64_t orientation);
void vecviFree(VECVI_DOCUMENT* doc);
VECVI_SECTION* vecviBeginSection(VECVI_DOCUMENT* doc, const std::string& format, std::int64_t orientation,
                                 std::int64_t nbStart);
VECVI_AREA* vecviBeginBlock(VECVI_DOCUMENT* doc, std::int64_t mode);
// Begins a heading that is repeated above the blocks begun after it (until vecviEndRepeat or the
// next vecviBeginRepeat) wherever one of them begins a new page or breaks onto one: the heading
// of a table continued on the next page. The elements up to the next vecviBeginBlock form it; it
// takes no room where it is defined.
VECVI_AREA* vecviBeginRepeat(VECVI_DOCUMENT* doc);
// Blocks begun from here on repeat no heading.
void vecviEndRepeat(VECVI_DOCUMENT* doc);
std::int64_t vecviBeginHeader(VECVI_DOCUMENT* doc);
std::int64_t vecviBeginFooter(VECVI_DOCUMENT* doc);
std::int64_t vecviSetFont(VECVI_DOCUMENT* doc, const std::string& name, std::int64_t style, double size);
std::int64_t vecviSetFontStyle(VECVI_DOCUMENT* doc, std::int64_t style);
std::int64_t vecviSetFontSize(VECVI_DOCUMENT* doc, double size);
std::int64_t vecviSetLineSize(VECVI_DOCUMENT* doc, double size);
std::int64_t vecviSetTextColor(VECVI_DOCUMENT* doc, std::int64_t color);
std::int64_t vecviSetFillColor(VECVI_DOCUMENT* doc, std::int64_t color);
std::int64_t vecviSetMargin(VECVI_DOCUMENT* doc, std::int64_t side, double value, std::int64_t area,
                            std::int64_t target);

// ---- Elements -----------------------------------------------------------------------------
std::int64_t vecviTextCell(VECVI_DOCUMENT* doc, double width, double height, const std::string& text,
                           std::int64_t ln, std::int64_t border, std::int64_t hAlign, std::int64_t vAlign,
                           std::int64_t fill);
std::int64_t vecviParagraphCell(VECVI_DOCUMENT* doc, double width, double height, const std::string& text,
                                std::int64_t ln, std::int64_t border, std::int64_t hAlign, std::int64_t fill);
// image is an image handle of the drawing layer; the cell keeps a copy of it.
std::int64_t vecviImageCell(VECVI_DOCUMENT* doc, double width, double height, double imageWidth,
                            double imageHeight, std::int64_t image, std::int64_t ln, std::int64_t border,
                            std::int64_t hAlign, std::int64_t vAlign, std::int64_t fill);
std::int64_t vecviHorizontalLine(VECVI_DOCUMENT* doc, double width, std::int64_t hAlign);
std::int64_t vecviLn(VECVI_DOCUMENT* doc, double height);
std::int64_t vecviSp(VECVI_DOCUMENT* doc, double width);
std::int64_t vecviSetXPos(VECVI_DOCUMENT* doc, double x, std::int64_t rel);
std::int64_t vecviSetYPos(VECVI_DOCUMENT* doc, double y, std::int64_t rel);
std::int64_t vecviSectorCell(VECVI_DOCUMENT* doc, double width, double height, double start, double end,
                             std::int64_t ln, std::int64_t border, std::int64_t connect, std::int64_t fill);

// ---- Measures and pagination --------------------------------------------------------------
double vecviGetPageWidth(VECVI_DOCUMENT* doc, std::int64_t section, std::int64_t mode);
double vecviGetPageHeight(VECVI_DOCUMENT* doc, std::int64_t section, std::int64_t mode);
double vecviGetTextWidth(VECVI_DOCUMENT* doc, const std::string& text);
// Height of a paragraph cell of that width holding the text in the current font, cell margins
// included.
double vecviGetParagraphHeight(VECVI_DOCUMENT* doc, const std::string& text, double width);
// The text shortened to that width: whole when it fits, else cut at the end to whole characters
// and "…" (empty when not even that fits).
std::string vecviFitText(std::int64_t font, double size, const std::string& text, double width);
// How a one-line text cell of that inner width shows its text, so that it never runs beyond the
// cell: whole at its size when it fits; whole in smaller type when that needs no less than
// kVecviFitShrink of the size (a number, a code or a time a little too wide for its column);
// else at its size, shortened with "…".
constexpr double kVecviFitShrink = 0.75;
struct VECVI_FIT {
  std::string zText;
  double dSize = 0;
};
VECVI_FIT vecviFitCell(std::int64_t font, double size, const std::string& text, double width);
std::int64_t vecviProcess(VECVI_DOCUMENT* doc);
std::int64_t vecviGetPageCount(VECVI_DOCUMENT* doc, std::int64_t section);
void vecviPaginate(VECVI_DOCUMENT* doc);
// The page with that iNumber after the last pagination (nullptr when there is none).
VECVI_PAGE* vecviFindPage(VECVI_DOCUMENT* doc, std::int64_t number);

// ---- Output and view ----------------------------------------------------------------------
std::int64_t vecviOutputCanvas(VECVI_DOCUMENT* doc, std::int64_t canvas, std::int64_t page);
std::int64_t vecviOutputPrinter(VECVI_DOCUMENT* doc);
std::int64_t vecviOutputPdf(VECVI_DOCUMENT* doc, const std::string& path);
std::int64_t vecviSetMultiPageOutput(VECVI_DOCUMENT* doc, std::int64_t layout, double gap);
double vecviGetPagePosition(VECVI_DOCUMENT* doc, std::int64_t page);
std::int64_t vecviSetOutputScale(VECVI_DOCUMENT* doc, double x, double y);
double vecviGetOutputScale(VECVI_DOCUMENT* doc, std::int64_t axis);
std::int64_t vecviSetOutputOffset(VECVI_DOCUMENT* doc, std::int64_t side, double value);
double vecviGetOutputOffset(VECVI_DOCUMENT* doc, std::int64_t side);
double vecviGetCanvasResolution(std::int64_t canvas);
