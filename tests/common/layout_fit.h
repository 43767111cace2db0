// Whether a print document fits: after pagination every text the engine places lies within its
// cell and the cell within the paper. For the tests that render documents from long values.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "print/VecVi.h"
#include "rt/draw/draw.h"

namespace layoutfit {

// What is wrong with one placed element, "" when nothing is. `whole`: the document promises to wrap
// what is too wide (the result list), so a text shortened at any length is cut.
inline std::string elementFault(const VECVI_DOCUMENT* d, const VECVI_ELEMENT& e, const VECVI_SIZE& paper,
                                bool whole = false) {
  if (e.iType != VECVI_TEXT_CELL && e.iType != VECVI_PARAGRAPH_CELL) return "";
  if (e.zTextRaw.find_first_not_of(' ') == std::string::npos || !e.iFont) return "";
  const VECVI_MARGIN& cm = d->CellMargin;
  const double eps = 0.01, x = e.PagePos.dX, y = e.PagePos.dY;
  const double innerW = e.dW - cm.dLeft - cm.dRight, innerH = e.dH - cm.dTop - cm.dBottom;
  const int font = static_cast<int>(e.iFont);
  const std::string where = " [Seite " + std::to_string(e.iPageRef) + ", x " + std::to_string(x) + ", y " +
                            std::to_string(y) + ", w " + std::to_string(e.dW) + ", h " + std::to_string(e.dH) +
                            "]: " + e.zTextRaw;
  if (innerW <= 0) return "Zelle ohne Breite" + where;
  if (x < -eps || y < -eps || x + e.dW > paper.dWidth + eps || y + e.dH > paper.dHeight + eps)
    return "Zelle über den Papierrand" + where;
  if (e.iType == VECVI_TEXT_CELL) {
    // The engine sets a text too wide for its cell smaller or shortens it. Shortened to nothing it is
    // lost; a short value (a number, a code, a time, a year) must not lose characters at all.
    const VECVI_FIT fit = vecviFitCell(e.iFont, e.dFontSize, e.zTextRaw, innerW + e.dSpill);
    const std::string& shown = fit.zText;
    if (shown.empty() || shown == "\u2026") return "Text bis auf nichts gekürzt" + where;
    std::size_t characters = 0;
    for (unsigned char c : e.zTextRaw) characters += (c & 0xC0) != 0x80;
    if (shown != e.zTextRaw && characters <= 12) return "Kurzer Wert gekürzt" + where;
    if (shown != e.zTextRaw && whole) return "Text gekürzt statt umbrochen" + where;
    if (rt::drawTextInk(font, fit.dSize, shown).width > innerW + e.dSpill + eps)
      return "Text breiter als die Zelle" + where;
    // Centred by its capitals, the text stays within the cell while they are not taller than it.
    if (rt::drawTextInk(font, e.dFontSize, "H").height > e.dH + eps) return "Text höher als die Zelle" + where;
    return "";
  }
  // A paragraph is wrapped within its width; lines below its height would be cut off.
  if (rt::drawParagraphHeight(font, e.dFontSize, e.zTextRaw, innerW) > innerH + eps)
    return "Absatz höher als die Zelle" + where;
  return "";
}

// Every fault of the document, paginated first; empty when everything fits.
inline std::vector<std::string> faults(VECVI_DOCUMENT* d, bool whole = false) {
  std::vector<std::string> out;
  if (!d) return {"kein Dokument"};
  vecviProcess(d);
  auto check = [&](const VECVI_ELEMENT& e, const VECVI_SIZE& paper, bool body = false) {
    const std::string f = elementFault(d, e, paper, whole && body);
    if (!f.empty()) out.push_back(f);
  };
  for (const auto& s : d->Sections) {
    for (const VECVI_AREA& b : s->Blocks)
      for (const VECVI_ELEMENT& e : b.Elements) check(e, s->PageSize, true);
    for (const VECVI_PAGE& p : s->Pages) {
      for (const VECVI_ELEMENT& e : p.Header.Area.Elements) check(e, s->PageSize);
      for (const VECVI_ELEMENT& e : p.Footer.Area.Elements) check(e, s->PageSize);
      for (const VECVI_ELEMENT& e : p.Repeated) check(e, s->PageSize);
    }
  }
  return out;
}

// Whether a cell of the (paginated) document shows the text whole: a paragraph holding it, which
// wraps, or a text cell holding it that is neither shortened nor set smaller than its font.
inline bool shownWhole(const VECVI_DOCUMENT* d, const std::string& text) {
  auto whole = [&](const VECVI_ELEMENT& e) {
    if (e.zTextRaw.find(text) == std::string::npos) return false;
    if (e.iType == VECVI_PARAGRAPH_CELL) return true;
    if (e.iType != VECVI_TEXT_CELL) return false;
    const double innerW = e.dW - d->CellMargin.dLeft - d->CellMargin.dRight;
    const VECVI_FIT fit = vecviFitCell(e.iFont, e.dFontSize, e.zTextRaw, innerW + e.dSpill);
    return fit.zText == e.zTextRaw && fit.dSize >= e.dFontSize - 0.01;
  };
  for (const auto& s : d->Sections) {
    for (const VECVI_AREA& b : s->Blocks)
      for (const VECVI_ELEMENT& e : b.Elements)
        if (whole(e)) return true;
    for (const VECVI_PAGE& p : s->Pages)
      for (const VECVI_ELEMENT& e : p.Repeated)
        if (whole(e)) return true;
  }
  return false;
}

}  // namespace layoutfit
