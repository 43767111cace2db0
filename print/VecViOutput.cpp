// Page-layout engine: drawing a paginated document onto the canvas, the printer or a PDF file.
#include <cmath>
#include <memory>

#include "print/VecVi.h"
#include "rt/draw/draw.h"

namespace {

// Keeps the low 32 bits, so a color that arrives sign-extended as a negative number still maps to
// its plain value: -1 becomes 0xFFFFFFFF.
rt::DrawColor color(std::int64_t c) {
  return static_cast<rt::DrawColor>(static_cast<std::uint64_t>(c) & 0xFFFFFFFFu);
}

std::string replaceAll(std::string text, const std::string& token, const std::string& by) {
  // An empty token would match at each position and, with a non-empty replacement, the loop would
  // never end.
  if (token.empty()) return text;
  size_t at = 0;
  while ((at = text.find(token, at)) != std::string::npos) {
    text.replace(at, token.size(), by);
    // Continues behind the inserted text, so a replacement that contains the token itself is not
    // replaced again.
    at += by.size();
  }
  return text;
}

// The drawn text of a cell on a page: the page-number tokens replaced on numbered pages.
std::string pageText(const VECVI_DOCUMENT* d, const VECVI_PAGE& page, const std::string& raw) {
  // On unnumbered pages the tokens stay in the text as written. Text without a brace skips the
  // search.
  if (page.iNb <= 0 || raw.find('{') == std::string::npos) return raw;
  // With the default tokens the order does no harm: "{Nb}" includes its closing brace and so never
  // matches inside "{NbTotal}".
  std::string t = replaceAll(raw, d->zNbCurrent, std::to_string(page.iNb));
  // If numbering starts at 5, iNbBefore is 4, and three numbered pages give a total of 7.
  return replaceAll(t, d->zNbTotal, std::to_string(d->iNbBefore + d->iNbTotal));
}

// State of one output run, shared by the functions below. It borrows the document and the drawing
// target, which run owns, so it must not outlive that call. run fills the first three fields by
// position, so their order matters.
struct Output {
  VECVI_DOCUMENT* d = nullptr;
  rt::DrawOutput* out = nullptr;
  std::int64_t layout = 0;
  std::int64_t lastDrawn = 0;  // iNumber of the page last started
  bool drawnAny = false;
  bool cancelled = false;  // the document's OnPage said stop
};

VECVI_SECTION* sectionOfPage(VECVI_DOCUMENT* d, std::int64_t number) {
  // Page numbers count from 1 while PageIndex counts from 0. The 0 of an element that was never
  // placed gives nullptr.
  if (number < 1 || number > static_cast<std::int64_t>(d->PageIndex.size())) return nullptr;
  return d->Sections[static_cast<size_t>(d->PageIndex[static_cast<size_t>(number - 1)].first)].get();
}

// Side-by-side and stacked layouts use the position within the whole row or column of pages, the
// others the position on the page itself. The scroll offset is added to both; run sets it to zero
// for paper and files.
VECVI_POS outPos(const Output& o, const VECVI_ELEMENT& e) {
  const VECVI_POS& p =
      (o.layout == VECVI_LAYOUT_SIDE || o.layout == VECVI_LAYOUT_STACKED) ? e.DrawPos : e.PagePos;
  return {p.dX + o.d->OutputOffset.dX, p.dY + o.d->OutputOffset.dY};
}

void fillAndBorder(const Output& o, const VECVI_ELEMENT& e, VECVI_POS p) {
  rt::DrawOutput& out = *o.out;
  const double w = e.dW, h = e.dH;
  // A cell whose width came out negative (cursor beyond the right margin) gets neither.
  if (w <= 0 || h <= 0) return;
  // The fill goes first so that the border is drawn on top of it.
  if (e.iFill != 0) {
    out.setColor(color(e.iFillColor));
    out.addRect(p.dX, p.dY, w, h);
    out.fillPath();
  }
  if (e.iBorder == 0) return;
  out.setColor(color(e.iLineColor));
  // Must be tested before the single sides: -1 has all bits set and would pass each of the flag
  // tests below. The four sides are drawn as one rectangle instead.
  if (e.iBorder == VECVI_BORDER_ALL) {
    out.addRect(p.dX, p.dY, w, h);
    out.strokePath(e.dLineSize);
    return;
  }
  if (e.iBorder & VECVI_BORDER_TOP) {
    out.moveTo(p.dX, p.dY);
    out.lineRel(w, 0);
  }
  if (e.iBorder & VECVI_BORDER_BOTTOM) {
    out.moveTo(p.dX, p.dY + h);
    out.lineRel(w, 0);
  }
  if (e.iBorder & VECVI_BORDER_LEFT) {
    out.moveTo(p.dX, p.dY);
    out.lineRel(0, h);
  }
  if (e.iBorder & VECVI_BORDER_RIGHT) {
    out.moveTo(p.dX + w, p.dY);
    out.lineRel(0, h);
  }
  // The sides are separate strokes that only touch at their ends. Square caps lengthen each by
  // half the line width, which closes the corners, for example with top and left (1 + 8 = 9).
  out.strokePath(e.dLineSize, false, rt::DRAW_CAP_SQUARE);
}

// Left and right page margins of the area an element belongs to (body or a page's region).
void areaMargins(const Output& o, const VECVI_PAGE& page, std::int64_t area, double& left, double& right,
                 double& pageWidth) {
  VECVI_SECTION* s = sectionOfPage(o.d, page.iNumber);
  left = s ? s->Margin.dLeft : o.d->Margin.dLeft;
  right = s ? s->Margin.dRight : o.d->Margin.dRight;
  pageWidth = s ? s->PageSize.dWidth : o.d->PageSize.dWidth;
  // The margins of a page header or footer are added to those of the section, not used in their
  // place.
  if (area == VECVI_AREA_PAGE_HEADER) {
    left += page.Header.Margin.dLeft;
    right += page.Header.Margin.dRight;
  } else if (area == VECVI_AREA_PAGE_FOOTER) {
    left += page.Footer.Margin.dLeft;
    right += page.Footer.Margin.dRight;
  }
}

// Draws one element at its paginated position. The shown text is rebuilt from zTextRaw on each
// call and stored in zText, so page numbers and shortening from an earlier drawing never carry
// over. Elements that only move the cursor fall through to the default and draw nothing.
void drawElement(const Output& o, VECVI_ELEMENT& e, const VECVI_PAGE& page, std::int64_t area) {
  rt::DrawOutput& out = *o.out;
  const VECVI_MARGIN& cm = o.d->CellMargin;
  VECVI_POS p = outPos(o, e);
  switch (e.iType) {
    case VECVI_TEXT_CELL: {
      fillAndBorder(o, e, p);
      e.zText = pageText(o.d, page, e.zTextRaw);
      if (e.zText.empty() || !e.iFont) break;
      const int font = static_cast<int>(e.iFont);
      double innerW = e.dW - cm.dLeft - cm.dRight;
      // A text wider than its cell is set smaller or shortened visibly, never run into the next cell or
      // off the paper. (A cell without width, begun beyond the right margin, keeps its text ending at
      // the margin.)
      double size = e.dFontSize;
      if (innerW > 0) {
        // The fit may use the empty cells to the right: a 20 mm cell with 1 mm margins and a spill
        // of 10 offers 28 mm. Alignment below still counts with the cell's own 18 mm.
        const VECVI_FIT fit = vecviFitCell(e.iFont, e.dFontSize, e.zText, innerW + e.dSpill);
        e.zText = fit.zText;
        size = fit.dSize;
      }
      if (e.zText.empty()) break;
      // Aligned by the visible extent of the text, so side bearings never shift it.
      rt::DrawInk ink = rt::drawTextInk(font, size, e.zText);
      // Subtracting ink.left puts the first visible stroke on the cell margin. Right-aligned in a
      // 20 mm cell at x 10 with 1 mm margins, ink 8 wide with left 0.5 gives 10 + 1 - 0.5 + 18 - 8
      // = 20.5; the ink then runs from 21 to 29.
      double x = p.dX + cm.dLeft - ink.left;
      if (e.iHAlign == VECVI_ALIGN_RIGHT)
        x += innerW - ink.width;
      else if (e.iHAlign == VECVI_ALIGN_CENTER)
        x += (innerW - ink.width) / 2;
      // Vertically by the visible band of the capitals, the same for every text of a font and
      // size: cells of one table row keep one baseline whatever accents or descenders they hold.
      rt::DrawInk band = rt::drawTextInk(font, size, "H");
      // Same idea vertically: a 7 mm cell with 1 mm margins leaves 5 mm, so a centred band of 3 mm
      // begins 1 mm below the top margin.
      double y = p.dY + cm.dTop - band.top;
      double innerH = e.dH - cm.dTop - cm.dBottom;
      if (e.iVAlign == VECVI_VALIGN_BOTTOM)
        y += innerH - band.height;
      else if (e.iVAlign == VECVI_VALIGN_CENTER)
        y += (innerH - band.height) / 2;
      out.setColor(color(e.iTextColor));
      // Must be the fitted size, since the ink and the band above were measured with it.
      out.setFont(font, size);
      out.drawText(x, y, e.zText);
      break;
    }
    case VECVI_PARAGRAPH_CELL: {
      fillAndBorder(o, e, p);
      e.zText = pageText(o.d, page, e.zTextRaw);
      if (e.zText.empty() || !e.iFont) break;
      // Any other alignment code falls back to left. Paragraphs have no vertical alignment; they
      // begin at the top margin.
      int align = e.iHAlign == VECVI_ALIGN_RIGHT    ? rt::DRAW_ALIGN_RIGHT
                  : e.iHAlign == VECVI_ALIGN_CENTER ? rt::DRAW_ALIGN_CENTER
                                                    : rt::DRAW_ALIGN_LEFT;
      out.setColor(color(e.iTextColor));
      out.setFont(static_cast<int>(e.iFont), e.dFontSize);
      out.drawParagraph(p.dX + cm.dLeft, p.dY + cm.dTop, e.dW - cm.dLeft - cm.dRight,
                        e.dH - cm.dTop - cm.dBottom, e.zText, align);
      break;
    }
    case VECVI_IMAGE_CELL: {
      fillAndBorder(o, e, p);
      double x = p.dX + cm.dLeft, y = p.dY + cm.dTop;
      // The room left beside the image inside the margins: a 50 mm cell with 1 mm margins and a 30
      // mm image leaves 18, so centring shifts it by 9. If the image is larger than that box the
      // rest is negative, and right, bottom or centre alignment moves it left or up.
      double freeW = e.dW - cm.dLeft - cm.dRight - e.dImageW;
      double freeH = e.dH - cm.dTop - cm.dBottom - e.dImageH;
      if (e.iHAlign == VECVI_ALIGN_RIGHT)
        x += freeW;
      else if (e.iHAlign == VECVI_ALIGN_CENTER)
        x += freeW / 2;
      if (e.iVAlign == VECVI_VALIGN_BOTTOM)
        y += freeH;
      else if (e.iVAlign == VECVI_VALIGN_CENTER)
        y += freeH / 2;
      out.drawImage(e.iImage, x, y, e.dImageW, e.dImageH, 255);
      break;
    }
    case VECVI_HORIZONTAL_LINE: {
      double left, right, pageWidth;
      areaMargins(o, page, area, left, right, pageWidth);
      double w = e.dW;
      // Width 0 means up to the right margin. PagePos is used rather than p, because p also holds
      // the scroll offset and, in multi-page layouts, the position of the page.
      if (w == 0) w = pageWidth - right - e.PagePos.dX;
      // Alignment works over the width between the margins, counted from the element's own x. On a
      // 210 mm page with margins 14 and 12 that is 184, so a 60 mm line at x 14 aligned right
      // begins at 138 and ends at 198.
      double u = pageWidth - left - right;
      double x = p.dX;
      if (e.iHAlign == VECVI_ALIGN_RIGHT)
        x = p.dX + u - w;
      else if (e.iHAlign == VECVI_ALIGN_CENTER)
        x = p.dX + u / 2 - w / 2;
      out.setColor(color(e.iLineColor));
      out.moveTo(x, p.dY);
      out.lineRel(w, 0);
      out.strokePath(e.dLineSize);
      break;
    }
    // One path serves both fill and outline, and it is reset before and after so it cannot mix
    // with that of other elements. With iConnect 1 it starts at the centre and is closed into a
    // pie slice; otherwise it is the bare arc. Fill and border count only when exactly 1 here, so
    // VECVI_BORDER_ALL draws no outline.
    case VECVI_SECTOR_CELL: {
      double cx = p.dX + e.dW / 2, cy = p.dY + e.dH / 2;
      out.resetPath();
      if (e.iConnect == 1) out.moveTo(cx, cy);
      out.addArc(cx, cy, e.dW / 2, e.dH / 2, e.dStart, e.dEnd, e.iConnect == 1);
      if (e.iConnect == 1) out.closePath();
      if (e.iFill == 1) {
        out.setColor(color(e.iFillColor));
        out.fillPath(true);
      }
      if (e.iBorder == 1) {
        out.setColor(color(e.iLineColor));
        out.strokePath(e.dLineSize, true);
      }
      out.resetPath();
      break;
    }
    default:
      break;
  }
}

// Begins a page: new sheet or painted paper, then header, footer and repeated headings, so body
// elements come on top of them. For an unknown number it returns without touching lastDrawn.
void startPage(Output& o, std::int64_t number) {
  VECVI_PAGE* page = vecviFindPage(o.d, number);
  VECVI_SECTION* s = sectionOfPage(o.d, number);
  if (!page || !s) return;
  // A stop is only noted here. The rest of this page start still runs, and run gives up at its
  // next check.
  if (o.d->iOutputKind == VECVI_OUTPUT_PDF && o.d->OnPage && !o.d->OnPage(number, o.d->iPages))
    o.cancelled = true;
  if (o.layout == VECVI_LAYOUT_PAGED) {
    // Every page but the first one drawn begins a new sheet; each takes its section's size.
    if (o.drawnAny)
      o.out->newPage(s->PageSize.dWidth, s->PageSize.dHeight);
    else
      o.out->setPageSize(s->PageSize.dWidth, s->PageSize.dHeight);
  } else {
    // A single page sits at the origin wherever it lies in the document; only the multi-page
    // layouts use its Position.
    VECVI_POS at = o.layout == VECVI_LAYOUT_SINGLE ? VECVI_POS{} : page->Position;
    o.out->setColor(color(o.d->iBackColor));
    o.out->addRect(at.dX + o.d->OutputOffset.dX, at.dY + o.d->OutputOffset.dY, s->PageSize.dWidth,
                   s->PageSize.dHeight);
    o.out->fillPath();
  }
  for (auto& e : page->Header.Area.Elements) drawElement(o, e, *page, VECVI_AREA_PAGE_HEADER);
  for (auto& e : page->Footer.Area.Elements) drawElement(o, e, *page, VECVI_AREA_PAGE_FOOTER);
  for (auto& e : page->Repeated) drawElement(o, e, *page, VECVI_AREA_BODY);
  o.lastDrawn = number;
  o.drawnAny = true;
}

// Starts the pages after the one last drawn up to the given one. A later section begins with
// its own page: the pages of sections without blocks in between are not drawn.
void advanceTo(Output& o, std::int64_t number) {
  // Within a section no page is left out: if page 3 was last and the next content is on page 6,
  // pages 4 and 5 are started too and get their header and footer.
  if (!o.drawnAny || sectionOfPage(o.d, number) != sectionOfPage(o.d, o.lastDrawn)) {
    startPage(o, number);
    return;
  }
  while (o.lastDrawn < number) startPage(o, o.lastDrawn + 1);
}

// Whether a page begins beyond the visible part of a screen layout.
bool beyondView(const Output& o, const VECVI_POS& pos) {
  const VECVI_DOCUMENT* d = o.d;
  // Equivalent to scale * (position + offset) > view height. With scale 2, offset -50 and height
  // 400, a page at 260 is beyond the view, as 2 * 210 = 420.
  if (o.layout == VECVI_LAYOUT_STACKED)
    return d->dScaleY * pos.dY > o.out->height() - d->dScaleY * d->dOutputOffsetTop;
  if (o.layout == VECVI_LAYOUT_SIDE)
    return d->dScaleX * pos.dX > o.out->width() - d->dScaleX * d->dOutputOffsetLeft;
  return false;
}

// Finds where drawing has to start: true for an element that lies less than 10 mm above the view's
// edge or further in. In the multi-page layouts it is also true for any element whose page still
// reaches into the view, so a partly visible page is drawn from its first element.
bool visible(const Output& o, const VECVI_ELEMENT& e) {
  const VECVI_DOCUMENT* d = o.d;
  if (o.layout == VECVI_LAYOUT_SINGLE) return d->dOutputOffsetTop + e.PagePos.dY + 10 > 0;
  VECVI_PAGE* page = vecviFindPage(const_cast<VECVI_DOCUMENT*>(d), e.iPageRef);
  VECVI_SECTION* s = sectionOfPage(const_cast<VECVI_DOCUMENT*>(d), e.iPageRef);
  if (o.layout == VECVI_LAYOUT_SIDE)
    return d->dOutputOffsetLeft + e.DrawPos.dX + 10 > 0 ||
           (page && s && s->PageSize.dWidth + d->dOutputOffsetLeft + page->Position.dX > 0);
  return d->dOutputOffsetTop + e.DrawPos.dY + 10 > 0 ||
         (page && s && s->PageSize.dHeight + d->dOutputOffsetTop + page->Position.dY > 0);
}

// Common path of the three outputs: choose the layout, paginate if needed, find the first element
// to draw, then walk the blocks in document order and start pages as their elements call for them.
// Returns 1 only when the output was finished; a missing document or target, a failed begin or
// end, a document without blocks and a cancelled run give 0.
std::int64_t run(VECVI_DOCUMENT* d, std::int64_t kind, std::unique_ptr<rt::DrawOutput> out,
                 std::int64_t requested) {
  if (!d || !out) return 0;
  d->iOutputKind = kind;
  d->iOutputPage = requested;
  std::int64_t layout = VECVI_LAYOUT_PAGED;
  // The setting and the layout constants are numbered differently: setting 1 is stacked (layout
  // 3), setting 2 is side by side (layout 2).
  if (kind == VECVI_OUTPUT_CANVAS)
    layout = d->iMultiPageOutput == 2   ? VECVI_LAYOUT_SIDE
             : d->iMultiPageOutput == 1 ? VECVI_LAYOUT_STACKED
                                        : VECVI_LAYOUT_SINGLE;
  d->iLayout = layout;
  // Redraws while scrolling or zooming reuse the last pagination. Changed content shows up only
  // after the flag has been set back to 0.
  if (d->iNoReprocessing == 0) {
    vecviPaginate(d);
    d->iNoReprocessing = 1;
  }
  if (layout == VECVI_LAYOUT_PAGED) {
    // Paper and files come out unzoomed and unscrolled, and the preview returns so.
    d->dScaleX = d->dScaleY = 1;
    d->dOutputOffsetLeft = d->dOutputOffsetTop = 0;
    d->OutputOffset = {0, 0};
  } else {
    d->OutputOffset = {d->dOutputOffsetLeft, d->dOutputOffsetTop};
  }
  if (!out->begin()) return 0;
  out->setScale(d->dScaleX, d->dScaleY);
  if (layout != VECVI_LAYOUT_PAGED) {
    out->setColor(color(d->iDeskColor));
    out->fillAll();
  }
  Output o{d, out.get(), layout};

  size_t s0 = 0;
  while (s0 < d->Sections.size() && d->Sections[s0]->Blocks.empty()) ++s0;
  if (s0 == d->Sections.size()) {
    // Nothing to draw: a file or a print job is not produced; a canvas shows its desk.
    if (kind == VECVI_OUTPUT_CANVAS) out->end();
    return 0;
  }
  size_t b0 = 0, e0 = 0;
  std::int64_t reqPage = requested;
  bool found = false;
  if (layout != VECVI_LAYOUT_PAGED) {
    for (size_t si = s0; si < d->Sections.size() && !found; ++si)
      for (size_t bi = 0; bi < d->Sections[si]->Blocks.size() && !found; ++bi) {
        auto& els = d->Sections[si]->Blocks[bi].Elements;
        // The first match in document order wins. In the single layout with a request below 1 the
        // scroll offset decides, and the page of the first visible element becomes the page shown.
        for (size_t ei = 0; ei < els.size(); ++ei) {
          bool hit = (layout == VECVI_LAYOUT_SINGLE && requested >= 1) ? els[ei].iPageRef == requested
                                                                       : visible(o, els[ei]);
          if (hit) {
            s0 = si, b0 = bi, e0 = ei, found = true;
            if (layout == VECVI_LAYOUT_SINGLE) reqPage = els[ei].iPageRef;
            break;
          }
        }
      }
  }
  if (layout == VECVI_LAYOUT_SINGLE && !found) {
    if (requested >= 1) {
      // No page with that number: only the desk is drawn.
      return out->end() ? 1 : 0;
    }
    reqPage = 1;
  }

  bool stop = false;
  for (size_t si = s0; si < d->Sections.size() && !stop; ++si) {
    VECVI_SECTION* s = d->Sections[si].get();
    for (size_t bi = (si == s0 ? b0 : 0); bi < s->Blocks.size() && !stop; ++bi) {
      VECVI_AREA& b = s->Blocks[bi];
      // Later blocks lie further along the layout, so the whole walk can end here.
      if ((layout == VECVI_LAYOUT_STACKED || layout == VECVI_LAYOUT_SIDE) && beyondView(o, b.DrawOrigin)) {
        stop = true;
        break;
      }
      const bool firstBlock = si == s0 && bi == b0;
      size_t from = (firstBlock && found) ? e0 : 0;
      if (layout == VECVI_LAYOUT_SINGLE) {
        // A block that does not touch the shown page ends the walk, as the blocks of a page follow
        // one another.
        if (reqPage < b.FirstPage || reqPage > b.LastPage) {
          stop = true;
          break;
        }
        if (!o.drawnAny) startPage(o, reqPage);
      } else if (!o.drawnAny) {
        // A block without elements has no page reference to take, so its own first page is used.
        std::int64_t first = from < b.Elements.size() ? b.Elements[from].iPageRef : b.FirstPage;
        startPage(o, first);
      } else if (b.FirstPage != o.lastDrawn) {
        advanceTo(o, b.FirstPage);
      }
      for (size_t ei = from; ei < b.Elements.size(); ++ei) {
        VECVI_ELEMENT& e = b.Elements[ei];
        if (e.iPageRef != o.lastDrawn) {
          if (layout == VECVI_LAYOUT_SINGLE) {
            stop = true;
            break;
          }
          // Pages only move forward; a lower reference never starts a page again.
          if (e.iPageRef > o.lastDrawn) {
            VECVI_PAGE* next = vecviFindPage(d, e.iPageRef);
            if (next && beyondView(o, next->Position)) {
              stop = true;
              break;
            }
            advanceTo(o, e.iPageRef);
          }
        }
        // A cancelled file is dropped unfinished: nothing is written.
        if (o.cancelled) return 0;
        VECVI_PAGE* page = vecviFindPage(d, e.iPageRef);
        if (page) drawElement(o, e, *page, VECVI_AREA_BODY);
      }
    }
  }
  // Catches a stop requested while starting a page for a block without elements, where the check
  // inside the loop is not reached.
  if (o.cancelled) return 0;
  return out->end() ? 1 : 0;
}

}  // namespace

std::int64_t vecviOutputCanvas(VECVI_DOCUMENT* d, std::int64_t canvas, std::int64_t page) {
  return run(d, VECVI_OUTPUT_CANVAS, rt::drawOpenCanvas(canvas), page);
}

std::int64_t vecviOutputPrinter(VECVI_DOCUMENT* d) {
  return run(d, VECVI_OUTPUT_PRINTER, rt::drawOpenPrinter(), -1);
}

std::int64_t vecviOutputPdf(VECVI_DOCUMENT* d, const std::string& path) {
  // Needed before run's own check, because the page size is read from the document here. That size
  // only opens the file; the first page started sets its section's size.
  if (!d) return 0;
  return run(d, VECVI_OUTPUT_PDF, rt::drawOpenPdf(path, d->PageSize.dWidth, d->PageSize.dHeight), -1);
}

double vecviGetCanvasResolution(std::int64_t canvas) {
  return rt::drawCanvasResolution(canvas);
}
