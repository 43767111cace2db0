// Page-layout engine: document, elements, measures and pagination.
#include "print/VecVi.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "rt/draw/draw.h"

namespace {

// First and second comma-separated field of a format text as millimetres; a missing or
// non-numeric field reads as 0.
VECVI_SIZE formatSize(const std::string& format, std::int64_t orientation) {
  // Skips n commas, then reads up to the next one. For "210,297", field(1) starts behind the comma
  // and gives 297. strtod stops at the first character it cannot read, so "210mm" still counts as
  // 210.
  auto field = [&](int n) {
    size_t start = 0;
    for (int i = 0; i < n; ++i) {
      size_t c = format.find(',', start);
      if (c == std::string::npos) return 0.0;
      start = c + 1;
    }
    size_t end = format.find(',', start);
    std::string f = format.substr(start, end == std::string::npos ? std::string::npos : end - start);
    const char* s = f.c_str();
    char* stop = nullptr;
    double v = std::strtod(s, &stop);
    return stop == s || !std::isfinite(v) ? 0.0 : v;
  };
  double a = field(0), b = field(1);
  // Orientation 1 keeps the order and 2 swaps it, so "210,297" becomes 297 wide and 210 high. Any
  // other value gives a page of size 0 by 0.
  if (orientation == 1) return {a, b};
  if (orientation == 2) return {b, a};
  return {0, 0};
}

// iCurrentSection is a zero-based index. The result is null while no section has begun, and the
// measuring helpers then fall back to the document's own page size and margins.
VECVI_SECTION* currentSection(VECVI_DOCUMENT* d) {
  if (d->iCurrentSection < 0 || d->iCurrentSection >= static_cast<std::int64_t>(d->Sections.size()))
    return nullptr;
  return d->Sections[static_cast<size_t>(d->iCurrentSection)].get();
}

// Looks up the one-based number that vecviBeginSection gave out, not the index; null when no
// section carries it.
VECVI_SECTION* sectionByNumber(VECVI_DOCUMENT* d, std::int64_t number) {
  for (auto& s : d->Sections)
    if (s->iNumber == number) return s.get();
  return nullptr;
}

// The page being laid out while pagination runs (areas 11 and 21 belong to it).
struct Pager {
  VECVI_SECTION* sec = nullptr;
  // Index into sec->Pages rather than a pointer, so it stays usable when a page is added.
  size_t page = 0;
  bool active = false;
};
// One instance shared by all documents: vecviPaginate sets it per section and clears it at the
// end, so two paginations must not overlap.
Pager gPager;

VECVI_PAGE* pagerPage() {
  if (!gPager.active || !gPager.sec || gPager.page >= gPager.sec->Pages.size()) return nullptr;
  return &gPager.sec->Pages[gPager.page];
}

// Page header and footer resolve in three stages: the copy on the page being laid out, else the
// current section's, else the document's. Body and repeat areas have no region and give null, so
// callers dereference the result only for header and footer areas.
VECVI_REGION* regionOf(VECVI_DOCUMENT* d, std::int64_t area) {
  VECVI_SECTION* s = currentSection(d);
  switch (area) {
    case VECVI_AREA_HEADER:
      return &d->Header;
    case VECVI_AREA_FOOTER:
      return &d->Footer;
    case VECVI_AREA_PAGE_HEADER:
      if (VECVI_PAGE* p = pagerPage()) return &p->Header;
      return s ? &s->Header : &d->Header;
    case VECVI_AREA_PAGE_FOOTER:
      if (VECVI_PAGE* p = pagerPage()) return &p->Footer;
      return s ? &s->Footer : &d->Footer;
    default:
      return nullptr;
  }
}

// Extent of an area: computed when first asked for while 0, recomputed on request; it only grows.
VECVI_SIZE& areaExtent(VECVI_AREA& a, bool recompute) {
  if (recompute || (a.Extent.dWidth == 0 && a.Extent.dHeight == 0)) {
    double w = 0, h = 0;
    for (const auto& e : a.Elements) {
      // BlockPos counts from the area's DrawOrigin, so an element 10 down with height 5 pushes the
      // extent to 15. Elements of size 0 still count with their position.
      w = std::max(w, e.BlockPos.dX + e.Size.dWidth);
      h = std::max(h, e.BlockPos.dY + e.Size.dHeight);
    }
    a.Extent.dWidth = std::max(a.Extent.dWidth, w);
    a.Extent.dHeight = std::max(a.Extent.dHeight, h);
  }
  return a.Extent;
}

// The page size and margins that the current target area measures against.
struct Frame {
  VECVI_SIZE page;
  VECVI_MARGIN margin;
  VECVI_REGION* header = nullptr;
  VECVI_REGION* footer = nullptr;
  VECVI_REGION* own = nullptr;  // the header or footer region the target is, if any
};

// Picks the measures that belong to the target area: the section's for body, repeat, page header
// and page footer, the document's for its own header and footer or while there is no section.
Frame frameOf(VECVI_DOCUMENT* d, VECVI_SECTION* s) {
  Frame f;
  const std::int64_t area = d->iArea;
  const bool body = area == VECVI_AREA_BODY || area == VECVI_AREA_PAGE_HEADER || area == VECVI_AREA_PAGE_FOOTER ||
                    area == VECVI_AREA_REPEAT;
  if (body && s) {
    f.page = s->PageSize;
    f.margin = s->Margin;
    VECVI_PAGE* p = (gPager.active && gPager.sec == s) ? pagerPage() : nullptr;
    // While pagination runs, page header, page footer and repeat areas measure against the page's
    // own header and footer copies; the body keeps to the section's.
    if (area != VECVI_AREA_BODY && p) {
      f.header = &p->Header;
      f.footer = &p->Footer;
    } else {
      f.header = &s->Header;
      f.footer = &s->Footer;
    }
  } else {
    f.page = d->PageSize;
    f.margin = d->Margin;
    f.header = &d->Header;
    f.footer = &d->Footer;
  }
  if (area == VECVI_AREA_HEADER || area == VECVI_AREA_PAGE_HEADER) f.own = f.header;
  if (area == VECVI_AREA_FOOTER || area == VECVI_AREA_PAGE_FOOTER) f.own = f.footer;
  return f;
}

// Width measure: mode 0 the page width less the flagged margins, mode 1 their sum.
double measureWidth(VECVI_DOCUMENT* d, VECVI_SECTION* s, std::int64_t flags, int mode) {
  // With a page width of 210, margins of 20 left and 10 right and both flags set, mode 0 gives 180
  // and mode 1 gives 30. If the target is a header or footer, that region's side margins are added
  // to the page's.
  Frame f = frameOf(d, s);
  double m = 0;
  if (flags & VECVI_LEFT) m += f.margin.dLeft + (f.own ? f.own->Margin.dLeft : 0);
  if (flags & VECVI_RIGHT) m += f.margin.dRight + (f.own ? f.own->Margin.dRight : 0);
  return mode == 0 ? f.page.dWidth - m : m;
}

// Distance from the paper's top edge to the body: page margin, header top margin, header content,
// header bottom margin. It uses the stored extent, so a header that grew after its first
// measurement counts only once its extent is recomputed.
double topOffset(const Frame& f) {
  VECVI_REGION& h = *f.header;
  return f.margin.dTop + h.Margin.dTop + areaExtent(h.Area, false).dHeight + h.Margin.dBottom;
}

// Mirror of topOffset, from the paper's bottom edge up to the body.
double bottomOffset(const Frame& f) {
  VECVI_REGION& r = *f.footer;
  return f.margin.dBottom + r.Margin.dBottom + areaExtent(r.Area, false).dHeight + r.Margin.dTop;
}

// With a page height of 297, a top margin of 10 and a header 15 high without margins of its own,
// the top flag gives 272 in mode 0 and 25 in mode 1.
double measureHeight(VECVI_DOCUMENT* d, VECVI_SECTION* s, std::int64_t flags, int mode) {
  Frame f = frameOf(d, s);
  double m = 0;
  if (flags & VECVI_TOP) m += topOffset(f);
  if (flags & VECVI_BOTTOM) m += bottomOffset(f);
  return mode == 0 ? f.page.dHeight - m : m;
}

// Left and right edges of the current target area.
double leftEdge(VECVI_DOCUMENT* d) {
  // The x position a next-line cell or a line feed returns to. Header and footer add their
  // region's left margin to the page margin.
  VECVI_SECTION* s = currentSection(d);
  switch (d->iArea) {
    case VECVI_AREA_HEADER:
    case VECVI_AREA_FOOTER:
      return d->Margin.dLeft + regionOf(d, d->iArea)->Margin.dLeft;
    case VECVI_AREA_PAGE_HEADER:
    case VECVI_AREA_PAGE_FOOTER:
      return (s ? s->Margin.dLeft : d->Margin.dLeft) + regionOf(d, d->iArea)->Margin.dLeft;
    default:
      return s ? s->Margin.dLeft : d->Margin.dLeft;
  }
}

// Counterpart of leftEdge; a cell of width 0 is stretched up to this position.
double rightEdge(VECVI_DOCUMENT* d) {
  VECVI_SECTION* s = currentSection(d);
  switch (d->iArea) {
    case VECVI_AREA_HEADER:
    case VECVI_AREA_FOOTER:
      return d->PageSize.dWidth - d->Margin.dRight - regionOf(d, d->iArea)->Margin.dRight;
    case VECVI_AREA_PAGE_HEADER:
    case VECVI_AREA_PAGE_FOOTER:
      return s ? s->PageSize.dWidth - s->Margin.dRight - regionOf(d, d->iArea)->Margin.dRight
               : d->PageSize.dWidth - d->Margin.dRight - regionOf(d, d->iArea)->Margin.dRight;
    default:
      return s ? s->PageSize.dWidth - s->Margin.dRight : d->PageSize.dWidth - d->Margin.dRight;
  }
}

// New elements go to the last block or the last repeated heading of the current section, or to a
// header or footer region. Null means there is none yet, and the element functions then add
// nothing.
VECVI_AREA* targetArea(VECVI_DOCUMENT* d) {
  switch (d->iArea) {
    case VECVI_AREA_BODY: {
      VECVI_SECTION* s = currentSection(d);
      return s && !s->Blocks.empty() ? &s->Blocks.back() : nullptr;
    }
    case VECVI_AREA_REPEAT: {
      VECVI_SECTION* s = currentSection(d);
      return s && !s->Repeats.empty() ? &s->Repeats.back() : nullptr;
    }
    default: {
      VECVI_REGION* r = regionOf(d, d->iArea);
      return r ? &r->Area : nullptr;
    }
  }
}

// Cursor is measured from the corner of the page, DrawCursor in the space shared by all pages.
// Moving both by the same amounts keeps their distance, which during pagination is the page's
// Position.
void moveCursors(VECVI_DOCUMENT* d, double dx, double dy) {
  d->Cursor.dX += dx;
  d->Cursor.dY += dy;
  d->DrawCursor.dX += dx;
  d->DrawCursor.dY += dy;
}

// Takes a position on the page, not a distance: from 50 to 20 both cursors move by -30.
void setCursorX(VECVI_DOCUMENT* d, double x) {
  moveCursors(d, x - d->Cursor.dX, 0);
}

// Records the positions of a new element, fixes its size and cursor advance and moves the cursor.
void placeNew(VECVI_DOCUMENT* d, VECVI_AREA& area, VECVI_ELEMENT& e) {
  e.DrawPos = d->DrawCursor;
  e.PagePos = d->Cursor;
  // The position within the area stays valid when the area lands elsewhere, whereas placeElement
  // overwrites DrawPos and PagePos during pagination.
  e.BlockPos = {e.DrawPos.dX - area.DrawOrigin.dX, e.DrawPos.dY - area.DrawOrigin.dY};
  const double cx = d->Cursor.dX;
  switch (e.iType) {
    case VECVI_TEXT_CELL:
    case VECVI_PARAGRAPH_CELL:
    case VECVI_IMAGE_CELL:
      // Width 0 means up to the right edge. It is resolved here, because Size and the cursor
      // advance below are taken from the final width.
      if (e.dW == 0) e.dW = rightEdge(d) - cx;
      e.Size = {e.dW, e.dH};
      switch (e.iLn) {
        case VECVI_LN_RIGHT:
          e.AddPos = {e.dW, 0};
          break;
        case VECVI_LN_BELOW:
          e.AddPos = {0, e.dH};
          break;
        case VECVI_LN_NEXTLINE:
          // Goes back to the left edge and down by the height: with the edge at 20 and the cursor
          // at 80, the advance is -60 in x.
          e.AddPos = {leftEdge(d) - cx, e.dH};
          break;
        default:
          e.AddPos = {0, 0};
      }
      // Remembered so that a later line feed with a height of -1 can repeat it.
      d->dLastLn = e.dH;
      break;
    case VECVI_HORIZONTAL_LINE:
      e.Size = {e.dW, e.dLineSize};
      e.AddPos = {0, e.dLineSize};
      break;
    case VECVI_LINE_FEED: {
      double h = e.dLn;
      // A height of -1 or less repeats the last line height, whether it came from a cell or from a
      // line feed; any other value becomes the new last height.
      if (h <= -1)
        h = d->dLastLn;
      else
        d->dLastLn = h;
      e.Size = {0, h};
      e.AddPos = {leftEdge(d) - cx, h};
      break;
    }
    case VECVI_SPACE: {
      double w = e.dSp;
      // Same rule as for the line feed, but with its own memory for the last horizontal space.
      if (w <= -1)
        w = d->dLastSp;
      else
        d->dLastSp = w;
      e.Size = {w, 0};
      e.AddPos = {w, 0};
      break;
    }
    case VECVI_SET_X:
      e.Size = {0, 0};
      // iRel 0 takes dX as a position, 1 as a distance; other values do not move. The position is
      // stored as a distance from the present cursor: with the cursor at 50, a target of 20 is
      // kept as -30.
      e.AddPos = e.iRel == 0 ? VECVI_POS{e.dX - cx, 0} : e.iRel == 1 ? VECVI_POS{e.dX, 0} : VECVI_POS{0, 0};
      break;
    case VECVI_SET_Y:
      e.Size = {0, 0};
      // As for x, an absolute y is kept as a distance. Pagination replays that distance from
      // wherever the element lands, so it does not return to the same y on the page.
      e.AddPos = e.iRel == 0   ? VECVI_POS{0, e.dY - d->Cursor.dY}
                 : e.iRel == 1 ? VECVI_POS{0, e.dY}
                               : VECVI_POS{0, 0};
      break;
    case VECVI_SECTOR_CELL:
      e.Size = {e.dW, e.dH};
      // Unlike the cells above, every mode other than "right" moves down here, and x stays where
      // it is.
      e.AddPos = e.iLn == VECVI_LN_RIGHT ? VECVI_POS{e.dW, 0} : VECVI_POS{0, e.dH};
      d->dLastLn = e.dH;
      break;
    default:
      break;
  }
  // The same AddPos is replayed by placeElement, so the layout while building and the one while
  // paginating advance alike.
  moveCursors(d, e.AddPos.dX, e.AddPos.dY);
}

// Appends an element of a kind to the current target area; nullptr when there is no target.
VECVI_ELEMENT* newElement(VECVI_DOCUMENT* d, std::int64_t kind, VECVI_AREA** areaOut) {
  // The caller fills in the fields first and then calls placeNew, which derives size and advance
  // from them. areaOut is set only when an element is returned.
  VECVI_AREA* area = targetArea(d);
  if (!area) return nullptr;
  area->Elements.emplace_back();
  VECVI_ELEMENT& e = area->Elements.back();
  e.iType = kind;
  *areaOut = area;
  return &e;
}

// Freezes the document's current drawing settings in the element, so changing them later affects
// only elements added afterwards.
void copyCellSettings(VECVI_DOCUMENT* d, VECVI_ELEMENT& e, bool text) {
  e.iFillColor = d->iFillColor;
  e.dLineSize = d->dLineSize;
  e.iLineColor = d->iLineColor;
  e.iLineStyle = d->iLineStyle;
  e.dLineLen = d->dLineLen;
  if (text) {
    e.iTextColor = d->iTextColor;
    e.iFont = d->iCurrentFont;
    e.dFontSize = d->dFontSize;
  }
}

// ---- Pagination ---------------------------------------------------------------------------

double bottomLimit(VECVI_SECTION* s) {
  // Lowest y the body may reach, taken from the section's footer and so equal on all its pages. A
  // height of 297 less a margin of 10, footer margins of 2 and 2 and footer content of 8 leaves
  // 275.
  VECVI_REGION& f = s->Footer;
  return s->PageSize.dHeight -
         (s->Margin.dBottom + f.Margin.dBottom + areaExtent(f.Area, false).dHeight + f.Margin.dTop);
}

void placeElement(VECVI_DOCUMENT* d, VECVI_ELEMENT& e, VECVI_PAGE& page, bool body) {
  // Second placing of an element already measured by placeNew: size and advance stay, only page
  // and positions are new.
  e.iPageRef = page.iNumber;
  e.DrawPos = d->DrawCursor;
  e.PagePos = d->Cursor;
  moveCursors(d, e.AddPos.dX, e.AddPos.dY);
  // Content is whatever draws or moves the cursor down; a bare position change leaves the page
  // as fresh as it was.
  if (body && (e.iType == VECVI_TEXT_CELL || e.iType == VECVI_PARAGRAPH_CELL || e.iType == VECVI_IMAGE_CELL ||
               e.iType == VECVI_HORIZONTAL_LINE || e.iType == VECVI_SECTOR_CELL ||
               d->Cursor.dY > page.dBodyTop + 1e-9))
    page.bBody = true;
}

// Declared ahead because of mutual recursion: placing a body may break the page, and closing and
// opening pages place the footer and header. Those run with another kind that cannot break, which
// ends the recursion.
void placeArea(VECVI_DOCUMENT* d, VECVI_AREA& area, std::int64_t kind);

// Starts a page in a fixed order: position, numbering, copies of header and footer, placing of the
// header, and last the start of the body. The argument a is the distance from the left margin at
// which the body goes on.
void openPage(VECVI_DOCUMENT* d, double a) {
  VECVI_SECTION* s = gPager.sec;
  const double g = d->dMultiPageOutputMargin;
  // The gap stands before every page except the first one of the document.
  const bool firstSection = !d->Sections.empty() && d->Sections.front().get() == s;
  if (d->iLayout == VECVI_LAYOUT_SIDE) {
    // With pages 210 wide and a gap of 10, the pages start at x 0, 220 and 440. A section's first
    // page continues from the section's DrawOrigin, later ones from the page before, which has to
    // be read before the new page is appended.
    d->DrawCursor.dX = s->Pages.empty() ? s->DrawOrigin.dX + (firstSection ? 0 : g)
                                        : s->Pages.back().Position.dX + s->PageSize.dWidth + g;
    d->DrawCursor.dY = 0;
  } else if (d->iLayout == VECVI_LAYOUT_STACKED) {
    d->DrawCursor.dY = s->Pages.empty() ? s->DrawOrigin.dY + (firstSection ? 0 : g)
                                        : s->Pages.back().Position.dY + s->PageSize.dHeight + g;
    d->DrawCursor.dX = 0;
  }
  s->Pages.emplace_back();
  gPager.page = s->Pages.size() - 1;
  VECVI_PAGE& p = s->Pages.back();
  ++d->iPages;
  ++s->iPages;
  // Counts through all sections from 1 and matches the entry's place in PageIndex, on which
  // vecviFindPage relies. The printed number iNb is separate.
  p.iNumber = d->iPages;
  if (s->Blocks.empty()) {
    // No output draws the page of a section without blocks, so it takes no number; a start it
    // asked for passes to the pages that follow.
    if (s->iNbStart > 0) d->iNbCurrent = s->iNbFirst - 1;
  } else if (s->iNbStart > 0) {
    // A start value above 0 restarts the printed count: with a start of 5, the section's first
    // page gets 5 + 1 - 1 = 5 and the second 6.
    d->iNbCurrent = s->iNbFirst + s->iPages - 1;
    ++d->iNbTotal;
    p.iNb = d->iNbCurrent;
  } else if (s->iNbStart == 0) {
    // A start of 0 carries on from the section before. A negative start enters no branch, so these
    // pages are neither numbered nor counted in iNbTotal.
    ++d->iNbCurrent;
    ++d->iNbTotal;
    p.iNb = d->iNbCurrent;
  }
  // Set at the first numbered page: if that one carries 5, four numbers lie before it.
  if (p.iNb > 0 && d->iNbTotal == 1) d->iNbBefore = p.iNb - 1;
  p.Position = d->DrawCursor;
  // Each page gets copies of its own, since placing writes page and positions into the elements
  // and would otherwise overwrite those of other pages.
  p.Header = s->Header;
  p.Footer = s->Footer;
  // Both values are zero-based: section index and page index within that section.
  d->PageIndex.emplace_back(static_cast<std::int32_t>(s->iNumber - 1),
                            static_cast<std::int32_t>(gPager.page));
  d->Cursor = {s->Margin.dLeft + p.Header.Margin.dLeft, s->Margin.dTop + p.Header.Margin.dTop};
  // Establishes the fixed distance between the two cursors for this page; from here on moveCursors
  // preserves it.
  d->DrawCursor = {p.Position.dX + d->Cursor.dX, p.Position.dY + d->Cursor.dY};
  placeArea(d, s->Pages[gPager.page].Header.Area, VECVI_AREA_PAGE_HEADER);
  VECVI_PAGE& q = s->Pages[gPager.page];
  moveCursors(d, s->Margin.dLeft + a - d->Cursor.dX, q.Header.Margin.dBottom);
  // placeElement compares the cursor with this value to tell whether the page holds content yet,
  // so it must be taken after the header and its bottom margin.
  q.dBodyTop = d->Cursor.dY;
}

void closePage(VECVI_DOCUMENT* d) {
  VECVI_SECTION* s = gPager.sec;
  VECVI_PAGE& p = s->Pages[gPager.page];
  // The footer starts at a fixed height below the body limit, however little the body has filled.
  moveCursors(d, s->Margin.dLeft + p.Footer.Margin.dLeft - d->Cursor.dX,
              bottomLimit(s) + p.Footer.Margin.dTop - d->Cursor.dY);
  placeArea(d, p.Footer.Area, VECVI_AREA_PAGE_FOOTER);
  VECVI_PAGE& q = s->Pages[gPager.page];
  // Moves on to the right edge and past the bottom margins; the next section takes its DrawOrigin
  // from here.
  moveCursors(d, s->PageSize.dWidth - d->Cursor.dX, s->Margin.dBottom + q.Footer.Margin.dBottom);
}

void breakPage(VECVI_DOCUMENT* d, double a) {
  closePage(d);
  openPage(d, a);
}

// A copy of the block's repeated heading at the cursor of the current page (at the left margin).
void placeRepeat(VECVI_DOCUMENT* d, const VECVI_AREA& area) {
  VECVI_SECTION* s = gPager.sec;
  // A negative index marks a block that was begun without a repeated heading.
  if (area.iRepeat < 0 || area.iRepeat >= static_cast<std::int64_t>(s->Repeats.size())) return;
  VECVI_PAGE& page = s->Pages[gPager.page];
  setCursorX(d, s->Margin.dLeft);
  for (const VECVI_ELEMENT& e : s->Repeats[static_cast<size_t>(area.iRepeat)].Elements) {
    // The definition stays untouched and each page keeps its own copies, because the same heading
    // may be placed on many pages. The copies move the cursor down and so take room from the block
    // that follows.
    VECVI_ELEMENT copy = e;
    placeElement(d, copy, page, true);
    page.Repeated.push_back(std::move(copy));
  }
}

// A left-aligned text may run on into the empty text cells that follow it on its line (a title
// beside empty header fields): there it covers nothing.
void markSpill(VECVI_AREA& area) {
  auto& els = area.Elements;
  for (size_t i = 0; i < els.size(); ++i) {
    VECVI_ELEMENT& e = els[i];
    // Cleared first, because pagination may run again over the same elements with other positions.
    e.dSpill = 0;
    if (e.iType != VECVI_TEXT_CELL || e.iLn != VECVI_LN_RIGHT || e.iHAlign == VECVI_ALIGN_RIGHT ||
        e.iHAlign == VECVI_ALIGN_CENTER || e.zTextRaw.empty())
      continue;
    double right = e.PagePos.dX + e.dW;
    for (size_t j = i + 1; j < els.size(); ++j) {
      const VECVI_ELEMENT& n = els[j];
      // The run goes on only over empty, unfilled cells that lie on the same page and line and
      // join without a gap. A title 40 wide followed by empty cells of 20 and 30 gets a spill of
      // 50.
      if (n.iType != VECVI_TEXT_CELL || !n.zTextRaw.empty() || n.iFill != 0 || n.dW <= 0 ||
          n.iPageRef != e.iPageRef || std::abs(n.PagePos.dY - e.PagePos.dY) > 1e-6 ||
          std::abs(n.PagePos.dX - right) > 1e-6)
        break;
      right += n.dW;
      e.dSpill += n.dW;
      // A cell that does not advance to the right still counts, but it ends the line.
      if (n.iLn != VECVI_LN_RIGHT) break;
    }
  }
}

void placeArea(VECVI_DOCUMENT* d, VECVI_AREA& area, std::int64_t kind) {
  VECVI_SECTION* s = gPager.sec;
  // A page break inside a body places a footer and a header through this same method, so the kind
  // has to be put back at the end.
  const std::int64_t savedArea = d->iArea;
  d->iArea = kind;
  // Measured anew before the test for room, as elements may have been added since the extent was
  // last computed.
  const VECVI_SIZE ext = areaExtent(area, true);
  const bool body = kind == VECVI_AREA_BODY;
  double left = s->Margin.dLeft;
  if (kind == VECVI_AREA_PAGE_HEADER) left += s->Pages[gPager.page].Header.Margin.dLeft;
  if (kind == VECVI_AREA_PAGE_FOOTER) left += s->Pages[gPager.page].Footer.Margin.dLeft;
  setCursorX(d, left);
  // Only a body has a limit; header and footer are placed whole wherever they stand.
  const double limit = body ? bottomLimit(s) : 0;
  // Mode 1 lets a block flow across pages element by element; other modes try to keep it together.
  bool breakable = area.iMode == 1 && body;
  if (body && !breakable && d->Cursor.dY + ext.dHeight > limit) {
    // A block that does not fit below what the page holds starts on a new page; a block that
    // is taller than the whole body of a fresh page is broken instead, so that no empty page
    // is left and nothing runs into the footer.
    if (s->Pages[gPager.page].bBody) {
      // With the cursor at 200, a height of 100 and a limit of 275, the block would end at 300 and
      // so moves to a new page.
      breakPage(d, 0);
      placeRepeat(d, area);
      setCursorX(d, left);
    }
    // Tested again, because the repeated heading has used room on the new page, or because the
    // page was empty and no break took place.
    if (d->Cursor.dY + ext.dHeight > limit) breakable = true;
  }
  if (!breakable) {
    area.FirstPage = area.LastPage = s->Pages[gPager.page].iNumber;
    area.DrawOrigin = d->DrawCursor;
    for (auto& e : area.Elements) placeElement(d, e, s->Pages[gPager.page], body);
  } else {
    area.FirstPage = area.LastPage = s->Pages[gPager.page].iNumber;
    area.DrawOrigin = d->DrawCursor;
    for (size_t i = 0; i < area.Elements.size(); ++i) {
      VECVI_ELEMENT& e = area.Elements[i];
      // An element never breaks away from an empty page: it would only leave that page blank.
      if (d->Cursor.dY + e.Size.dHeight > limit && s->Pages[gPager.page].bBody) {
        // Passes the element's x within the block, so that it keeps its column on the new page
        // instead of starting at the margin.
        breakPage(d, e.BlockPos.dX);
        if (body && area.iRepeat >= 0) {
          placeRepeat(d, area);
          // Placing the heading has moved x, so the column is set once more.
          setCursorX(d, left + e.BlockPos.dX);
        }
      }
      if (i == 0) {
        // If the first element itself caused a break, origin and first page belong to the new page
        // and not to the one noted above.
        area.DrawOrigin = d->DrawCursor;
        area.FirstPage = s->Pages[gPager.page].iNumber;
      }
      // Taken after a possible break, so it names the page the last element really lands on. An
      // empty block keeps the value set before the loop.
      if (i + 1 == area.Elements.size()) area.LastPage = s->Pages[gPager.page].iNumber;
      placeElement(d, e, s->Pages[gPager.page], body);
    }
  }
  // Has to follow the placing, since it compares the new page references and positions.
  markSpill(area);
  d->iArea = savedArea;
}

}  // namespace

// ---- The document -------------------------------------------------------------------------

VECVI_DOCUMENT* vecviCreate(const std::string& format, std::int64_t orientation) {
  // The caller owns the document and releases it with vecviFree. A font is set right away, so text
  // can be added and measured without a further call.
  auto* d = new VECVI_DOCUMENT();
  d->iOrientation = orientation;
  d->zFormat = format;
  d->PageSize = formatSize(format, orientation);
  vecviSetFont(d, "Arial", 0, 5);
  return d;
}

void vecviFree(VECVI_DOCUMENT* d) {
  if (!d) return;
  // Each font stands in the list once per name and style, so each handle is released once; entries
  // without a handle are skipped.
  for (const auto& f : d->Fonts)
    if (f.iFont) rt::drawFontFree(static_cast<int>(f.iFont));
  for (auto img : d->Images) rt::drawImageFree(img);
  delete d;
}

VECVI_SECTION* vecviBeginSection(VECVI_DOCUMENT* d, const std::string& format, std::int64_t orientation,
                                 std::int64_t nbStart) {
  if (!d) return nullptr;
  auto sec = std::make_unique<VECVI_SECTION>();
  VECVI_SECTION* s = sec.get();
  s->iNumber = static_cast<std::int64_t>(d->Sections.size()) + 1;
  // Margins, header and footer are copied, so later changes to the document's own affect only
  // sections begun afterwards.
  s->Margin = d->Margin;
  s->iNbStart = nbStart;
  s->iNbFirst = nbStart > 0 ? nbStart : 0;
  // Measured before the copy, so that the section's header already carries its extent when the
  // start of the body is computed below.
  areaExtent(d->Header.Area, false);
  areaExtent(d->Footer.Area, false);
  s->Header = d->Header;
  s->Footer = d->Footer;
  // Either value alone is enough to differ: an empty format with orientation 2 in a "210,297"
  // document gives a section of 297 by 210.
  if (!format.empty() || orientation != 0) {
    s->zFormat = format.empty() ? d->zFormat : format;
    s->iOrientation = orientation == 0 ? d->iOrientation : orientation;
    s->PageSize = formatSize(s->zFormat, s->iOrientation);
  } else {
    s->zFormat = d->zFormat;
    s->iOrientation = d->iOrientation;
    s->PageSize = d->PageSize;
  }
  // A heading still being defined is closed first and the cursors return to where its definition
  // began.
  if (d->bRepeatDefining) {
    d->Cursor = d->RepeatCursor;
    d->DrawCursor = d->RepeatDrawCursor;
    d->bRepeatDefining = false;
  }
  d->Sections.push_back(std::move(sec));
  d->iCurrentSection = static_cast<std::int64_t>(d->Sections.size()) - 1;
  setCursorX(d, s->Margin.dLeft);
  d->Cursor.dY =
      s->Margin.dTop + s->Header.Margin.dTop + s->Header.Area.Extent.dHeight + s->Header.Margin.dBottom;
  d->iSections = static_cast<std::int64_t>(d->Sections.size());
  return s;
}

VECVI_AREA* vecviBeginBlock(VECVI_DOCUMENT* d, std::int64_t mode) {
  if (!d) return nullptr;
  VECVI_SECTION* s = currentSection(d);
  if (!s) return nullptr;
  d->iArea = VECVI_AREA_BODY;
  if (d->bRepeatDefining) {
    d->Cursor = d->RepeatCursor;
    d->DrawCursor = d->RepeatDrawCursor;
    d->bRepeatDefining = false;
  }
  s->Blocks.emplace_back();
  VECVI_AREA& b = s->Blocks.back();
  b.iMode = mode;
  // The block remembers the heading open at this moment, so ending the repeat later does not take
  // it away. -1 means none.
  b.iRepeat = s->iRepeatOpen;
  setCursorX(d, s->Margin.dLeft);
  // Taken after x was set to the margin, because the BlockPos of the elements is measured from
  // here.
  b.DrawOrigin = d->DrawCursor;
  return &b;
}

VECVI_AREA* vecviBeginRepeat(VECVI_DOCUMENT* d) {
  if (!d) return nullptr;
  VECVI_SECTION* s = currentSection(d);
  if (!s) return nullptr;
  // The heading takes no room where it is defined: the next block goes on from here.
  if (!d->bRepeatDefining) {
    // Saved only for the first of several definitions in a row; a second one would otherwise store
    // a cursor already moved by the first heading.
    d->RepeatCursor = d->Cursor;
    d->RepeatDrawCursor = d->DrawCursor;
    d->bRepeatDefining = true;
  }
  d->iArea = VECVI_AREA_REPEAT;
  s->Repeats.emplace_back();
  // Applies to the blocks begun from now on, until vecviEndRepeat or a further heading; earlier
  // headings stay in the list for the blocks that refer to them.
  s->iRepeatOpen = static_cast<std::int64_t>(s->Repeats.size()) - 1;
  setCursorX(d, s->Margin.dLeft);
  s->Repeats.back().DrawOrigin = d->DrawCursor;
  return &s->Repeats.back();
}

void vecviEndRepeat(VECVI_DOCUMENT* d) {
  if (!d) return;
  if (d->bRepeatDefining) {
    d->Cursor = d->RepeatCursor;
    d->DrawCursor = d->RepeatDrawCursor;
    d->bRepeatDefining = false;
  }
  if (VECVI_SECTION* s = currentSection(d)) s->iRepeatOpen = -1;
  // Elements added next go to the last block again, if there is one.
  if (d->iArea == VECVI_AREA_REPEAT) d->iArea = VECVI_AREA_BODY;
}

std::int64_t vecviBeginHeader(VECVI_DOCUMENT* d) {
  if (!d) return 0;
  d->iArea = VECVI_AREA_HEADER;
  // Drops the previous content but keeps the region's margins. Sections that have already begun
  // hold their own copy and do not change.
  d->Header.Area = VECVI_AREA{};
  moveCursors(d, d->Margin.dLeft - d->Cursor.dX, d->Margin.dTop - d->Cursor.dY);
  d->Header.Area.DrawOrigin = d->DrawCursor;
  return 0;
}

std::int64_t vecviBeginFooter(VECVI_DOCUMENT* d) {
  if (!d) return 0;
  d->iArea = VECVI_AREA_FOOTER;
  d->Footer.Area = VECVI_AREA{};
  // Only x is set: y is of no importance here, since closePage puts the footer at its height.
  setCursorX(d, d->Margin.dLeft);
  d->Footer.Area.DrawOrigin = d->DrawCursor;
  return 0;
}

std::int64_t vecviSetFont(VECVI_DOCUMENT* d, const std::string& name, std::int64_t style, double size) {
  if (!d) return 0;
  // A size of 0 or less keeps the current one.
  if (size > 0) d->dFontSize = size;
  // Name and style identify a loaded font; the size is held apart from it, so a new size does not
  // load the font again.
  for (const auto& f : d->Fonts)
    if (f.zName == name && f.iStyle == style) {
      d->iCurrentFont = f.iFont;
      return 0;
    }
  VECVI_FONT f;
  f.iFont = rt::drawFontLoad(name, static_cast<int>(style));
  f.zName = name;
  f.iStyle = style;
  d->Fonts.push_back(f);
  d->iCurrentFont = f.iFont;
  return 0;
}

std::int64_t vecviSetFontStyle(VECVI_DOCUMENT* d, std::int64_t style) {
  if (!d) return 0;
  for (const auto& f : d->Fonts)
    if (f.iFont == d->iCurrentFont) {
      std::string name = f.zName;  // the list may grow below
      vecviSetFont(d, name, style, d->dFontSize);
      // Returns 1 when the current font was found in the list and 0 when the style could not be
      // applied.
      return 1;
    }
  return 0;
}

std::int64_t vecviSetFontSize(VECVI_DOCUMENT* d, double size) {
  if (d) d->dFontSize = size;
  return 0;
}

std::int64_t vecviSetLineSize(VECVI_DOCUMENT* d, double size) {
  // -1 restores the default; the two colour setters below follow the same convention.
  if (d) d->dLineSize = size == -1 ? 0.2 : size;
  return 0;
}

std::int64_t vecviSetTextColor(VECVI_DOCUMENT* d, std::int64_t color) {
  if (d) d->iTextColor = color == -1 ? 0xFF000000 : color;
  return 0;
}

std::int64_t vecviSetFillColor(VECVI_DOCUMENT* d, std::int64_t color) {
  if (d) d->iFillColor = color == -1 ? 0xFFFFFFFF : color;
  return 0;
}

// A target other than 0 changes the document's margin, which later sections inherit; 0 changes the
// current section's. Cell margins exist only on the document and ignore the target. The side is a
// single value, not a combination of flags.
std::int64_t vecviSetMargin(VECVI_DOCUMENT* d, std::int64_t side, double value, std::int64_t area,
                            std::int64_t target) {
  if (!d) return 0;
  VECVI_MARGIN* m = nullptr;
  VECVI_SECTION* s = currentSection(d);
  switch (area) {
    case VECVI_MARGIN_HEADER:
      m = target ? &d->Header.Margin : (s ? &s->Header.Margin : nullptr);
      break;
    case VECVI_MARGIN_FOOTER:
      m = target ? &d->Footer.Margin : (s ? &s->Footer.Margin : nullptr);
      break;
    case VECVI_MARGIN_PAGE:
      m = target ? &d->Margin : (s ? &s->Margin : nullptr);
      break;
    case VECVI_MARGIN_CELL:
      m = &d->CellMargin;
      break;
    default:
      break;
  }
  // Reached with an unknown area, or with target 0 while there is no section; the call then has no
  // effect.
  if (!m) return 0;
  switch (side) {
    case VECVI_TOP:
      m->dTop = value;
      break;
    case VECVI_RIGHT:
      m->dRight = value;
      break;
    case VECVI_BOTTOM:
      m->dBottom = value;
      break;
    case VECVI_LEFT:
      m->dLeft = value;
      break;
    default:
      break;
  }
  return 0;
}

// ---- Elements -----------------------------------------------------------------------------

std::int64_t vecviTextCell(VECVI_DOCUMENT* d, double width, double height, const std::string& text,
                           std::int64_t ln, std::int64_t border, std::int64_t hAlign, std::int64_t vAlign,
                           std::int64_t fill) {
  VECVI_AREA* area = nullptr;
  VECVI_ELEMENT* e = d ? newElement(d, VECVI_TEXT_CELL, &area) : nullptr;
  if (!e) return 0;
  e->dW = width;
  e->dH = height;
  e->zTextRaw = text;
  e->iLn = ln;
  e->iBorder = border;
  e->iHAlign = hAlign;
  e->iVAlign = vAlign;
  e->iFill = fill;
  // Settings are copied before placeNew, which fixes the geometry last. The other element
  // functions keep this order too.
  copyCellSettings(d, *e, true);
  placeNew(d, *area, *e);
  return 0;
}

std::int64_t vecviParagraphCell(VECVI_DOCUMENT* d, double width, double height, const std::string& text,
                                std::int64_t ln, std::int64_t border, std::int64_t hAlign,
                                std::int64_t fill) {
  VECVI_AREA* area = nullptr;
  VECVI_ELEMENT* e = d ? newElement(d, VECVI_PARAGRAPH_CELL, &area) : nullptr;
  if (!e) return 0;
  e->dW = width;
  e->dH = height;
  e->zTextRaw = text;
  e->iLn = ln;
  e->iBorder = border;
  e->iHAlign = hAlign;
  e->iFill = fill;
  copyCellSettings(d, *e, true);
  // Height 0 means as high as the wrapped text. The width must be known for that, so it is
  // resolved here and not left to placeNew: with the cursor at 50 and the right edge at 200 it is
  // 150, and cell margins of 1 leave 148 for the text.
  if (height == 0) {
    if (e->dW == 0) e->dW = rightEdge(d) - d->Cursor.dX;
    const VECVI_MARGIN& cm = d->CellMargin;
    double inner = e->dW - cm.dLeft - cm.dRight;
    e->dH =
        rt::drawParagraphHeight(static_cast<int>(e->iFont), e->dFontSize, text, inner) + cm.dTop + cm.dBottom;
  }
  placeNew(d, *area, *e);
  return 0;
}

std::int64_t vecviImageCell(VECVI_DOCUMENT* d, double width, double height, double imageWidth,
                            double imageHeight, std::int64_t image, std::int64_t ln, std::int64_t border,
                            std::int64_t hAlign, std::int64_t vAlign, std::int64_t fill) {
  VECVI_AREA* area = nullptr;
  VECVI_ELEMENT* e = d ? newElement(d, VECVI_IMAGE_CELL, &area) : nullptr;
  if (!e) return 0;
  e->dW = width;
  e->dH = height;
  e->dImageW = imageWidth;
  e->dImageH = imageHeight;
  e->iImage = rt::drawImageCopy(image);
  // The document owns the copy and releases it in vecviFree; a handle of 0 is not recorded.
  if (e->iImage) d->Images.push_back(e->iImage);
  e->iLn = ln;
  e->iBorder = border;
  e->iHAlign = hAlign;
  e->iVAlign = vAlign;
  e->iFill = fill;
  copyCellSettings(d, *e, false);
  placeNew(d, *area, *e);
  return 0;
}

std::int64_t vecviHorizontalLine(VECVI_DOCUMENT* d, double width, std::int64_t hAlign) {
  VECVI_AREA* area = nullptr;
  VECVI_ELEMENT* e = d ? newElement(d, VECVI_HORIZONTAL_LINE, &area) : nullptr;
  if (!e) return 0;
  e->dW = width;
  e->iHAlign = hAlign;
  e->dLineSize = d->dLineSize;
  e->iLineColor = d->iLineColor;
  e->iLineStyle = d->iLineStyle;
  e->dLineLen = d->dLineLen;
  placeNew(d, *area, *e);
  return 0;
}

std::int64_t vecviLn(VECVI_DOCUMENT* d, double height) {
  VECVI_AREA* area = nullptr;
  VECVI_ELEMENT* e = d ? newElement(d, VECVI_LINE_FEED, &area) : nullptr;
  if (!e) return 0;
  e->dLn = height;
  placeNew(d, *area, *e);
  return 0;
}

std::int64_t vecviSp(VECVI_DOCUMENT* d, double width) {
  VECVI_AREA* area = nullptr;
  VECVI_ELEMENT* e = d ? newElement(d, VECVI_SPACE, &area) : nullptr;
  if (!e) return 0;
  e->dSp = width;
  placeNew(d, *area, *e);
  return 0;
}

std::int64_t vecviSetXPos(VECVI_DOCUMENT* d, double x, std::int64_t rel) {
  VECVI_AREA* area = nullptr;
  VECVI_ELEMENT* e = d ? newElement(d, VECVI_SET_X, &area) : nullptr;
  if (!e) return 0;
  e->dX = x;
  e->iRel = rel;
  placeNew(d, *area, *e);
  return 0;
}

std::int64_t vecviSetYPos(VECVI_DOCUMENT* d, double y, std::int64_t rel) {
  VECVI_AREA* area = nullptr;
  VECVI_ELEMENT* e = d ? newElement(d, VECVI_SET_Y, &area) : nullptr;
  if (!e) return 0;
  e->dY = y;
  e->iRel = rel;
  placeNew(d, *area, *e);
  return 0;
}

std::int64_t vecviSectorCell(VECVI_DOCUMENT* d, double width, double height, double start, double end,
                             std::int64_t ln, std::int64_t border, std::int64_t connect, std::int64_t fill) {
  VECVI_AREA* area = nullptr;
  VECVI_ELEMENT* e = d ? newElement(d, VECVI_SECTOR_CELL, &area) : nullptr;
  if (!e) return 0;
  e->dW = width;
  e->dH = height;
  e->dStart = start;
  e->dEnd = end;
  e->iLn = ln;
  e->iBorder = border;
  e->iConnect = connect;
  e->iFill = fill;
  copyCellSettings(d, *e, false);
  placeNew(d, *area, *e);
  return 0;
}

// ---- Measures and pagination --------------------------------------------------------------

double vecviGetPageWidth(VECVI_DOCUMENT* d, std::int64_t section, std::int64_t mode) {
  if (!d) return 0;
  // Section 0 means the current one and falls back to the document's measures when there is none;
  // an unknown number gives 0.
  VECVI_SECTION* s = section == 0 ? currentSection(d) : sectionByNumber(d, section);
  if (section != 0 && !s) return 0;
  if (mode == 0) return measureWidth(d, s, 0, 0);
  // Mode 0 is the full width and 1 the width between both margins; any other value is itself taken
  // as the side flags.
  if (mode == 1) return measureWidth(d, s, VECVI_LEFT | VECVI_RIGHT, 0);
  return measureWidth(d, s, mode, 0);
}

double vecviGetPageHeight(VECVI_DOCUMENT* d, std::int64_t section, std::int64_t mode) {
  if (!d) return 0;
  VECVI_SECTION* s = section == 0 ? currentSection(d) : sectionByNumber(d, section);
  if (section != 0 && !s) return 0;
  if (mode == 0) return measureHeight(d, s, 0, 0);
  // Unlike the width, this also takes off the header's and footer's content and margins, leaving
  // the height of the body.
  if (mode == 1) return measureHeight(d, s, VECVI_TOP | VECVI_BOTTOM, 0);
  return measureHeight(d, s, mode, 0);
}

double vecviGetTextWidth(VECVI_DOCUMENT* d, const std::string& text) {
  if (!d || !d->iCurrentFont) return 0;
  return rt::drawTextInk(static_cast<int>(d->iCurrentFont), d->dFontSize, text).width;
}

double vecviGetParagraphHeight(VECVI_DOCUMENT* d, const std::string& text, double width) {
  if (!d || !d->iCurrentFont) return 0;
  const VECVI_MARGIN& cm = d->CellMargin;
  // Same formula as the automatic height in vecviParagraphCell, so a caller can test for room
  // beforehand. The width must be given, as 0 is not stretched to the right edge here.
  return rt::drawParagraphHeight(static_cast<int>(d->iCurrentFont), d->dFontSize, text,
                                 width - cm.dLeft - cm.dRight) +
         cm.dTop + cm.dBottom;
}

std::string vecviFitText(std::int64_t font, double size, const std::string& text, double width) {
  if (text.empty() || !font) return text;
  const int f = static_cast<int>(font);
  // The small tolerance keeps a text that is exactly as wide as the cell from being shortened by
  // rounding.
  auto fits = [&](const std::string& t) { return rt::drawTextInk(f, size, t).width <= width + 1e-6; };
  if (fits(text)) return text;
  static const std::string kEllipsis = "\u2026";
  // The longest beginning (whole characters, trailing blanks dropped) that fits with the ellipsis.
  std::vector<size_t> cuts;
  // In UTF-8 the bytes inside a character have the form 10xxxxxx, so cuts fall only where a
  // character starts. For "aéb" with its four bytes the cuts are 1 and 3, never 2.
  for (size_t i = 1; i < text.size(); ++i)
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) cuts.push_back(i);
  auto shortened = [&](size_t cut) {
    std::string t = text.substr(0, cut);
    while (!t.empty() && t.back() == ' ') t.pop_back();
    return t + kEllipsis;
  };
  // Binary search, which relies on longer beginnings being wider. With five cuts of which three
  // fit, it tests 2, 4 and 3, ends with lo at 3 and uses cuts[2].
  size_t lo = 0, hi = cuts.size();  // cuts[0 .. lo) fit
  while (lo < hi) {
    const size_t mid = (lo + hi) / 2;
    if (fits(shortened(cuts[mid])))
      lo = mid + 1;
    else
      hi = mid;
  }
  if (lo > 0) return shortened(cuts[lo - 1]);
  // Not even one character fits beside the ellipsis: it stands alone, or the result is empty if it
  // is too wide as well.
  return fits(kEllipsis) ? kEllipsis : std::string();
}

VECVI_FIT vecviFitCell(std::int64_t font, double size, const std::string& text, double width) {
  if (text.empty() || !font || size <= 0) return {text, size};
  const double w = rt::drawTextInk(static_cast<int>(font), size, text).width;
  if (w <= width + 1e-6) return {text, size};
  // The ink scales with the size; a little below the exact scale keeps rounding on the safe side.
  const double scale = width / w * 0.999;
  // Shrinking is preferred as long as the scale stays at or above the limit. A text 100 wide in a
  // cell of 95 gets 0.95 * 0.999, about 0.949 of its size. Below the limit the size stays and the
  // text is shortened.
  if (scale >= kVecviFitShrink) return {text, size * scale};
  return {vecviFitText(font, size, text, width), size};
}

void vecviPaginate(VECVI_DOCUMENT* d) {
  if (!d) return;
  // What the exporter is building stays untouched: its cursors and target come back afterwards.
  const VECVI_POS cursor = d->Cursor, drawCursor = d->DrawCursor;
  const std::int64_t area = d->iArea, current = d->iCurrentSection;
  d->iSections = static_cast<std::int64_t>(d->Sections.size());
  // Cursors, counters and index start from zero and the pages are discarded, so a repeated run
  // does not add to an earlier one.
  d->Cursor = d->DrawCursor = {0, 0};
  d->iPages = d->iNbCurrent = d->iNbTotal = d->iNbBefore = 0;
  d->PageIndex.clear();
  for (size_t i = 0; i < d->Sections.size(); ++i) {
    VECVI_SECTION* s = d->Sections[i].get();
    d->iCurrentSection = static_cast<std::int64_t>(i);
    gPager = Pager{s, 0, true};
    // The draw cursor still stands where closePage left it after the previous section.
    s->DrawOrigin = d->DrawCursor;
    s->Pages.clear();
    s->iPages = 0;
    // Opened before looking at the blocks, so a section without any still gets one page.
    openPage(d, 0);
    for (auto& b : s->Blocks) placeArea(d, b, VECVI_AREA_BODY);
    closePage(d);
  }
  // From here on regionOf and frameOf use the section's or the document's regions again instead of
  // a page's copies.
  gPager = Pager{};
  d->Cursor = cursor;
  d->DrawCursor = drawCursor;
  d->iArea = area;
  d->iCurrentSection = current;
}

VECVI_PAGE* vecviFindPage(VECVI_DOCUMENT* d, std::int64_t number) {
  // Page numbers start at 1 and cover the whole document. The pointer found is valid only until
  // the next pagination, which clears the pages.
  if (!d || number < 1 || number > static_cast<std::int64_t>(d->PageIndex.size())) return nullptr;
  auto [si, pi] = d->PageIndex[static_cast<size_t>(number - 1)];
  if (si < 0 || static_cast<size_t>(si) >= d->Sections.size()) return nullptr;
  auto& pages = d->Sections[static_cast<size_t>(si)]->Pages;
  return static_cast<size_t>(pi) < pages.size() ? &pages[static_cast<size_t>(pi)] : nullptr;
}

std::int64_t vecviProcess(VECVI_DOCUMENT* d) {
  if (!d) return 0;
  vecviPaginate(d);
  d->iNoReprocessing = 1;
  return 0;
}

std::int64_t vecviGetPageCount(VECVI_DOCUMENT* d, std::int64_t section) {
  if (!d) return 0;
  // Both counts come from the last pagination; elements added since then are not reflected.
  if (section == 0) return d->iPages;
  VECVI_SECTION* s = sectionByNumber(d, section);
  return s ? s->iPages : 0;
}

// ---- View of the outputs: layout of several pages, scale and offsets ----------------------------

std::int64_t vecviSetMultiPageOutput(VECVI_DOCUMENT* d, std::int64_t layout, double gap) {
  if (!d) return 0;
  const std::int64_t previous = d->iMultiPageOutput;
  d->iMultiPageOutput = layout;
  d->dMultiPageOutputMargin = gap;
  d->iLayout = layout == 1 ? VECVI_LAYOUT_STACKED : layout == 2 ? VECVI_LAYOUT_SIDE : VECVI_LAYOUT_SINGLE;
  // Layout and gap enter the page positions computed by openPage, so the pagination done before no
  // longer applies.
  d->iNoReprocessing = 0;
  // Returning to single pages drops the offset along the axis on which the pages were lined up;
  // the other offset stays.
  if (layout == 0) {
    if (previous == 1) d->dOutputOffsetTop = 0;
    if (previous == 2) d->dOutputOffsetLeft = 0;
  }
  return 0;
}

double vecviGetPagePosition(VECVI_DOCUMENT* d, std::int64_t page) {
  VECVI_PAGE* p = vecviFindPage(d, page);
  if (!p) return 0;
  // Negative, because it is the offset that brings the page to the origin: a second page stacked
  // at 297 + 10 gives -307.
  if (d->iMultiPageOutput == 1) return -p->Position.dY;
  if (d->iMultiPageOutput == 2) return -p->Position.dX;
  return 0;
}

std::int64_t vecviSetOutputScale(VECVI_DOCUMENT* d, double x, double y) {
  if (!d) return 0;
  d->dScaleX = x;
  d->dScaleY = y;
  return 0;
}

double vecviGetOutputScale(VECVI_DOCUMENT* d, std::int64_t axis) {
  if (!d) return 0;
  return axis == 0 ? d->dScaleX : axis == 1 ? d->dScaleY : 0;
}

std::int64_t vecviSetOutputOffset(VECVI_DOCUMENT* d, std::int64_t side, double value) {
  if (!d) return 0;
  // A NaN would spread through every position calculated with the offset.
  if (std::isnan(value)) value = 0;
  if (side == VECVI_TOP)
    d->dOutputOffsetTop = value;
  else if (side == VECVI_LEFT)
    d->dOutputOffsetLeft = value;
  return 0;
}

double vecviGetOutputOffset(VECVI_DOCUMENT* d, std::int64_t side) {
  if (!d) return 0;
  return side == VECVI_TOP ? d->dOutputOffsetTop : side == VECVI_LEFT ? d->dOutputOffsetLeft : 0;
}
