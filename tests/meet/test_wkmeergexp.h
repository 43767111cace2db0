// Reading a meet document back from its print document: the texts of its cells row by row, the
// filled cells and the style of a cell.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "print/VecVi.h"

namespace wkmeergexptest {

using Lines = std::vector<std::string>;

// The texts of one area's cells, a row joined by "|" and ended by a cell that moves to the next
// line or by a line feed; empty cells are left out.
inline void rowsOf(const VECVI_AREA& area, Lines& out, std::string& row) {
  auto flush = [&] {
    if (!row.empty()) out.push_back(row);
    row.clear();
  };
  for (const VECVI_ELEMENT& e : area.Elements) {
    if (e.iType == VECVI_LINE_FEED) flush();
    if (e.iType != VECVI_TEXT_CELL && e.iType != VECVI_PARAGRAPH_CELL) continue;
    if (!e.zTextRaw.empty()) row += (row.empty() ? "" : "|") + e.zTextRaw;
    if (e.iLn == VECVI_LN_NEXTLINE || e.iLn == VECVI_LN_BELOW) flush();
  }
  flush();
}

inline Lines body(const VECVI_DOCUMENT* doc, std::size_t section) {
  Lines out;
  std::string row;
  if (!doc || section >= doc->Sections.size()) return out;
  for (const VECVI_AREA& b : doc->Sections[section]->Blocks) rowsOf(b, out, row);
  return out;
}

inline Lines header(const VECVI_DOCUMENT* doc, std::size_t section) {
  Lines out;
  std::string row;
  if (doc && section < doc->Sections.size()) rowsOf(doc->Sections[section]->Header.Area, out, row);
  return out;
}

inline bool has(const Lines& lines, const std::string& text) {
  return std::find(lines.begin(), lines.end(), text) != lines.end();
}

// Which body cells of a section are filled, by their text.
inline Lines filled(const VECVI_DOCUMENT* doc, std::size_t section) {
  Lines out;
  for (const VECVI_AREA& b : doc->Sections[section]->Blocks)
    for (const VECVI_ELEMENT& e : b.Elements)
      if (e.iType == VECVI_TEXT_CELL && e.iFill == 1 && !e.zTextRaw.empty()) out.push_back(e.zTextRaw);
  return out;
}

// The first cell with the text; nullptr when there is none.
inline const VECVI_ELEMENT* cellOf(const VECVI_DOCUMENT* doc, const std::string& text) {
  for (const auto& s : doc->Sections) {
    for (const VECVI_ELEMENT& e : s->Header.Area.Elements)
      if (e.iType == VECVI_TEXT_CELL && e.zTextRaw == text) return &e;
    for (const VECVI_AREA& b : s->Blocks)
      for (const VECVI_ELEMENT& e : b.Elements)
        if ((e.iType == VECVI_TEXT_CELL || e.iType == VECVI_PARAGRAPH_CELL) && e.zTextRaw == text) return &e;
  }
  return nullptr;
}

// The style flags of the font of the first cell with the text; -1 when there is none.
inline std::int64_t styleOf(const VECVI_DOCUMENT* doc, const std::string& text) {
  const VECVI_ELEMENT* e = cellOf(doc, text);
  if (!e) return -1;
  for (const VECVI_FONT& f : doc->Fonts)
    if (f.iFont == e->iFont) return f.iStyle;
  return -1;
}

}  // namespace wkmeergexptest
