// Export frame, the document part: the standard page header and footer of an export and the text
// helpers of document builders. The output-kind menu, the target file and the PDF finish are in
// print/exp_page.
#include "print/exp.h"

#include <atomic>

#include "app/prefs.h"
#include "rt/fs.h"
#include "rt/utf8.h"

namespace {

// Drops the last UTF-8 character (with its continuation bytes).
void popCharacter(std::string& text) {
  rt::utf8PopBack(text);
}

}  // namespace

// ---- Standard header and footer -----------------------------------------------------------

void expHeaderAddLine(EXP_HEADER& header, std::int64_t kind, const std::string& text,
                      const std::string& value) {
  // Lines of one kind keep the order they were added in, but expPageHeader prints headings first,
  // then sub-headings, then labels. The kind is not checked here: a line of an unknown kind is
  // stored and never printed.
  header.mLines.push_back(EXP_HEADER_LINE{kind, text, value});
}

std::int64_t expPageHeader(VECVI_DOCUMENT* doc, const EXP_HEADER& header) {
  if (!doc) return 0;
  const double w = vecviGetPageWidth(doc, 0, 1);
  vecviBeginHeader(doc);
  vecviSetFont(doc, "Arial", VECVI_FONT_BOLD, 4);
  vecviSetLineSize(doc, 0.4);
  // Three cells of a third of the width form one row: the first two leave the next cell beside
  // them, the third ends the row. Their bottom borders join into a single rule, so the widths must
  // keep adding up to w.
  vecviTextCell(doc, w / 3, 6, header.zTitle, VECVI_LN_RIGHT, VECVI_BORDER_BOTTOM, VECVI_ALIGN_LEFT,
                VECVI_VALIGN_CENTER, 0);
  vecviSetFont(doc, "Arial", VECVI_FONT_REGULAR, 3);
  vecviTextCell(doc, w / 3, 6, prefsStr("Druck-Header-Mitte"), VECVI_LN_RIGHT, VECVI_BORDER_BOTTOM,
                VECVI_ALIGN_CENTER, VECVI_VALIGN_BOTTOM, 0);
  vecviTextCell(doc, w / 3, 6, prefsStr("Druck-Header-Rechts"), VECVI_LN_NEXTLINE, VECVI_BORDER_BOTTOM,
                VECVI_ALIGN_RIGHT, VECVI_VALIGN_BOTTOM, 0);

  // Headings first, then sub-headings, whatever their order in the list.
  bool headings = false;
  for (const EXP_HEADER_LINE& line : header.mLines) {
    if (line.iKind != kExpLineHeading) continue;
    vecviSetFont(doc, "Arial", VECVI_FONT_REGULAR, 4);
    vecviTextCell(doc, w - 8, 7, line.zText, VECVI_LN_NEXTLINE, VECVI_BORDER_NONE, VECVI_ALIGN_CENTER,
                  VECVI_VALIGN_CENTER, 0);
    vecviSetFont(doc, "Arial", VECVI_FONT_REGULAR, 3);
    headings = true;
  }
  for (const EXP_HEADER_LINE& line : header.mLines) {
    if (line.iKind != kExpLineSubHeading) continue;
    vecviSetFont(doc, "Arial", VECVI_FONT_REGULAR, 3);
    vecviTextCell(doc, w - 8, 5, line.zText, VECVI_LN_NEXTLINE, VECVI_BORDER_NONE, VECVI_ALIGN_CENTER,
                  VECVI_VALIGN_CENTER, 0);
    headings = true;
  }
  if (headings) vecviHorizontalLine(doc, 0, VECVI_ALIGN_LEFT);
  vecviLn(doc, 1.5);

  bool labels = false;
  for (const EXP_HEADER_LINE& line : header.mLines) {
    // A label without a value is dropped, so an exporter can add optional lines without testing
    // them first. If no label remains, the closing rule is left out too.
    if (line.iKind != kExpLineLabel || line.zValue.empty()) continue;
    vecviSetFont(doc, "Arial", VECVI_FONT_BOLD, 3);
    vecviParagraphCell(doc, 0.2 * w, 0, line.zText + ":", VECVI_LN_RIGHT, VECVI_BORDER_NONE,
                       VECVI_ALIGN_RIGHT, 0);
    vecviSetFont(doc, "Arial", VECVI_FONT_REGULAR, 0);
    vecviParagraphCell(doc, 0.8 * w, 0, line.zValue, VECVI_LN_NEXTLINE, VECVI_BORDER_NONE, VECVI_ALIGN_LEFT,
                       0);
    labels = true;
  }
  if (labels) vecviHorizontalLine(doc, 0, VECVI_ALIGN_LEFT);
  vecviLn(doc, 2);
  // Cells added after this get the thinner line, not the 0.4 of the title rule.
  vecviSetLineSize(doc, 0.2);
  return 0;
}

std::int64_t expPageFooter(VECVI_DOCUMENT* doc, const EXP_HEADER& /*header*/) {
  if (!doc) return 0;
  const double w = vecviGetPageWidth(doc, 0, 1);
  vecviBeginFooter(doc);
  vecviSetFont(doc, "Arial", VECVI_FONT_ITALIC, 2.5);
  vecviSetLineSize(doc, 0.4);
  vecviTextCell(doc, w / 3, 6, prefsExpandPath("%PROGRAMM%"), VECVI_LN_RIGHT, VECVI_BORDER_TOP,
                VECVI_ALIGN_LEFT, VECVI_VALIGN_CENTER, 0);
  vecviTextCell(doc, w / 3, 6, prefsStr("Druck-Footer-Mitte"), VECVI_LN_RIGHT, VECVI_BORDER_TOP,
                VECVI_ALIGN_CENTER, VECVI_VALIGN_CENTER, 0);
  vecviTextCell(doc, w / 3, 6, "Seite {Nb}/{NbTotal}", VECVI_LN_NEXTLINE, VECVI_BORDER_TOP, VECVI_ALIGN_RIGHT,
                VECVI_VALIGN_CENTER, 0);
  vecviSetLineSize(doc, 0.2);
  return 0;
}

// ---- Text helpers -------------------------------------------------------------------------

std::string expDateRange(const std::string& from, const std::string& to) {
  if (from.empty() && !to.empty()) return "bis zum " + to;
  if (!from.empty() && to.empty()) return "ab dem " + from;
  // Cases with just one date have returned by now. The dates are compared as text, so one day
  // written in two ways gives a range instead of "am".
  if (from != to) return "vom " + from + " bis zum " + to;
  return "am " + from;
}

std::string expPlaceText(const std::string& pool, const std::string& town) {
  std::string text;
  // Each part brings its own leading comma, so the result can be appended straight to a date
  // phrase. Pool "Nordbad" and town "Kiel" give ", Nordbad, Kiel"; "Kiel" for both gives ", Kiel".
  if (!pool.empty()) text += ", " + pool;
  if (!town.empty() && town != pool) text += ", " + town;
  return text;
}

std::string expShortenText(VECVI_DOCUMENT* doc, double width, const std::string& text) {
  if (!doc || vecviGetTextWidth(doc, text) <= width) return text;
  std::string base = text;
  // Four characters make room for the dots before the first measurement; the loop then removes one
  // more at a time. It stops at an empty base, so a very narrow width still yields "...", which
  // may be wider than asked.
  for (int i = 0; i < 4; ++i) popCharacter(base);
  while (vecviGetTextWidth(doc, base + "...") > width && !base.empty()) popCharacter(base);
  return base + "...";
}

std::string expSafeFileName(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    // Working byte by byte is correct for UTF-8, because the bytes of a multi-byte character never
    // equal these ASCII characters. Separators are replaced too, so pass a bare name and not a
    // path: "a/b:c" becomes "a-b-c".
    switch (c) {
      case '<':
      case '>':
      case ':':
      case '"':
      case '/':
      case '\\':
      case '|':
      case '?':
      case '*':
      case '\0':  // this platform's other forbidden character
        out += '-';
        break;
      default:
        out += c;
    }
  }
  // An empty name or one with a leading dot would make a hidden file (".xml") or name the folder
  // itself ("." or "..").
  if (out.empty()) return "-";
  // Must follow the empty check, since front() needs at least one character. ".." becomes "-.".
  if (out.front() == '.') out.front() = '-';
  return out;
}

std::int64_t expIsValidFileName(const std::string& text) {
  if (text.empty() || !rt::fsIsDir(text)) return 0;
  // Writable when a probe file can be made there and removed again.
  static std::atomic<int> counter{0};
  std::string probe;
  // The counter gives each attempt a new number, also across threads, and names already present
  // are skipped. Otherwise the write and delete below could hit a file that belongs to someone
  // else.
  do probe = rt::fsWithSlash(text) + ".quv-schreibprobe-" + std::to_string(++counter);
  while (rt::fsExists(probe));
  if (!rt::fsWriteFileAtomic(probe, "")) return 0;
  rt::fsDelete(probe);
  return 1;
}
