// What the generators of the meet documents share: cells, times of day, the alone document with the
// meet's header lines. Internal to meet/wkmeergexp*.cpp.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "meet/wkmeergexp.h"
#include "print/VecVi.h"
#include "print/exp.h"

namespace wkmeergexp {

inline std::string dec(std::int64_t v) {
  return std::to_string(v);
}

// Only these two kinds build a document.
inline bool builds(std::int64_t kind) {
  return kind == kExpPdf || kind == kExpPrinter;
}

// A one-line cell, vertically centred.
inline void cell(VECVI_DOCUMENT* doc, double width, double height, const std::string& text, std::int64_t ln,
                 std::int64_t border = VECVI_BORDER_NONE, std::int64_t align = VECVI_ALIGN_LEFT,
                 std::int64_t fill = 0) {
  vecviTextCell(doc, width, height, text, ln, border, align, VECVI_VALIGN_CENTER, fill);
}

// One hundredth of the printable width.
inline double unit(VECVI_DOCUMENT* doc) {
  return vecviGetPageWidth(doc, 0, 1) / 100;
}

// hh:mm of a time of day hhmmss.
std::string timeOfDay(std::int64_t value);
// dd.mm.yyyy of a date yyyymmdd.
std::string date(std::int64_t value);
// m:ss,hh of an entry time in hundredths; empty for an entry without time (below 1).
std::string entryTime(std::int64_t hundredths);

// Sub-heading of a meet: date range, then pool and town when known.
std::string subHeading(std::map<std::string, std::string>& meetHeader);

// The document of a generator alone: A4 portrait, the header record titled with the document's
// name and carrying the meet's sub-heading and name (pool of the given session, -1 the meet's),
// and the standard page footer.
VECVI_DOCUMENT* aloneDocument(std::int64_t meet, std::int64_t session, EXP_HEADER& header);

}  // namespace wkmeergexp
