/*
 * Fills HTML templates line by line and writes them to a file. The athlete and form writers look
 * for marker lines, cut the template into half-open line ranges and pass nearly all of them to
 * writeFilled, which fills each line from one value table; a repeated range is written once per
 * item with that item's table. The output must have been created before a writer runs. A failed
 * write makes the writer return false at once, and closing the file is left to the caller.
 */
#include "print/htmltpl.h"

#include "app/prefs.h"
#include "app/sys.h"
#include "rt/fs.h"
#include "swim/conv.h"

namespace {

// A value may bring a placeholder of its own, which is filled in turn; a value that brings back
// its own placeholder would never end, so filling stops after these many steps or this length.
constexpr int kMaxFillSteps = 256;
constexpr std::size_t kMaxLineLength = 1 << 20;

// The searched text must not be empty, or the loop would find the same position for ever. Inserted
// text is not searched again in this pass.
void replaceAll(std::string& line, const std::string& what, const std::string& with) {
  std::string result;
  std::size_t from = 0;
  for (std::size_t at = line.find(what); at != std::string::npos; at = line.find(what, from)) {
    result.append(line, from, at - from);
    result += with;
    from = at + what.size();
  }
  result.append(line, from, std::string::npos);
  line.swap(result);
}

bool has(const std::string& line, const char* marker) { return line.find(marker) != std::string::npos; }

// The first line at or after from that holds the marker, or the line count.
std::size_t findMarker(const std::vector<std::string>& lines, std::size_t from, const char* marker) {
  for (std::size_t i = from; i < lines.size(); ++i)
    if (has(lines[i], marker)) return i;
  return lines.size();
}

// Writes lines from up to, but without, to. An end past the last line is cut off, so callers may
// pass marker + 1 even when the marker was not found. Null values sends the lines out unfilled.
bool writeFilled(HtmlOutput& out, const std::vector<std::string>& lines, std::size_t from, std::size_t to,
                 const HtmlValues* values) {
  for (std::size_t i = from; i < to && i < lines.size(); ++i)
    if (!out.writeLine(values ? htmlFillLine(lines[i], *values) : lines[i])) return false;
  return true;
}

}  // namespace

std::string htmlFillLine(std::string line, const HtmlValues& values) {
  for (int step = 0; step < kMaxFillSteps && line.size() <= kMaxLineLength; ++step) {
    const std::size_t open = line.find("{{");
    const std::size_t close = line.find("}}");
    if (open == std::string::npos || close == std::string::npos || close < open) break;
    // The spelling in the line is kept for the replacement, while the lookup uses capitals:
    // "{{Datum}}" is looked up as "DATUM". Every equal spelling in the line goes in the same step;
    // another spelling takes its own.
    const std::string written = line.substr(open, close + 2 - open);
    const std::string name = convToUpper(std::string_view(written).substr(2, written.size() - 4));
    const auto it = values.find(name);
    replaceAll(line, written, it != values.end() ? it->second : std::string());
  }
  return line;
}

std::string htmlProgramNote() { return "erstellt mit QUV Version " + sysVersion(); }

std::string htmlTemplateFolder(const std::string& sub) { return prefsStr("Vorlagen-Pfad") + sub; }

std::vector<std::string> htmlTemplateNames(const std::string& folder, bool* listed) {
  std::vector<std::string> names;
  const bool ok = rt::fsIsDir(folder);
  if (listed) *listed = ok;
  if (!ok) return names;
  for (const rt::FsEntry& e : rt::fsList(folder, "*.html"))
    if (!e.isDir) names.push_back(e.name);
  return names;
}

bool HtmlTemplate::open(const std::string& path) {
  lines.clear();
  std::string data;
  if (rt::fsIsDir(path) || !rt::fsReadFile(path, data)) return false;
  std::size_t start = 0;
  if (data.compare(0, 3, "\xEF\xBB\xBF") == 0)
    start = 3;
  else if (data.compare(0, 2, "\xFF\xFE") == 0 || data.compare(0, 2, "\xFE\xFF") == 0)
    start = 2;
  // A line break at the end of the file adds no empty line: "a\nb" and "a\nb\n" both give two
  // lines. An empty file gives none and still counts as opened.
  while (start < data.size()) {
    std::size_t end = data.find('\n', start);
    if (end == std::string::npos) end = data.size();
    std::size_t stop = end;
    if (stop > start && data[stop - 1] == '\r') --stop;
    lines.emplace_back(data, start, stop - start);
    start = end + 1;
  }
  return true;
}

bool HtmlOutput::create(const std::string& path, bool bom) {
  if (out_.is_open()) out_.close();
  ok_ = false;
  if (path.empty() || rt::fsIsDir(path)) return false;
  out_.open(path, std::ios::binary | std::ios::trunc);
  if (!out_.is_open()) return false;
  ok_ = true;
  if (bom) out_ << "\xEF\xBB\xBF";
  return ok_ = static_cast<bool>(out_);
}

bool HtmlOutput::writeLine(std::string_view line) {
  if (!ok_) return false;
  out_ << line << "\r\n";
  return ok_ = static_cast<bool>(out_);
}

// Closing flushes what the stream still holds, so a full disk may show only here. A second call
// returns the result of the first.
bool HtmlOutput::close() {
  if (!out_.is_open()) return ok_;
  out_.close();
  if (out_.fail()) ok_ = false;
  return ok_;
}

bool htmlWriteAthletes(const HtmlTemplate& tpl, HtmlOutput& out, const HtmlValues& head,
                       const HtmlAthleteItems& items, const HtmlValues& tail) {
  const std::vector<std::string>& lines = tpl.lines;
  const std::size_t n = lines.size();

  // Head through the opening athlete marker.
  const std::size_t athleteOpen = findMarker(lines, 0, kHtmlMarkAthlete);
  if (!writeFilled(out, lines, 0, athleteOpen + 1, &head)) return false;
  const std::size_t p1 = std::min(athleteOpen + 1, n);

  // Positions of the regions, read on without writing.
  const std::size_t entryOpen = findMarker(lines, p1, kHtmlMarkEntry);
  const std::size_t p2 = std::min(entryOpen + 1, n);
  const std::size_t athleteClose = findMarker(lines, p2, kHtmlMarkAthlete);
  const std::size_t p4 = std::min(athleteClose + 1, n);
  // The last entry marker before the closing athlete marker ends the entry region. With athlete
  // markers at indexes 1 and 7 and entry markers at 3 and 5, p1 is 2, p2 is 4, p3 is 6 and p4 is
  // 8: each item writes 4 and 5, and 6 and 7 close an athlete.
  std::size_t p3 = p2;
  for (std::size_t i = p2; i < athleteClose; ++i)
    if (has(lines[i], kHtmlMarkEntry)) p3 = i + 1;

  if (items.count == 0) return writeFilled(out, lines, p4, n, &tail);

  int athleteNo = 1;
  std::string previousKey;
  for (std::size_t item = 0; item < items.count; ++item) {
    std::string key = items.key(item);
    // The first item is tested by its index, because its key may be empty and so equal the initial
    // previousKey.
    const bool newAthlete = item == 0 || key != previousKey;
    if (newAthlete) {
      // The closing region of the athlete before goes out as it stands.
      if (item > 0 && !writeFilled(out, lines, p3, p4, nullptr)) return false;
      const HtmlValues athlete = items.athlete(item, athleteNo);
      if (!writeFilled(out, lines, p1, entryOpen, &athlete)) return false;
      ++athleteNo;
    }
    const HtmlValues entry = items.entry(item);
    if (!writeFilled(out, lines, p2, p3, &entry)) return false;
    previousKey = std::move(key);
  }
  // The closing region of the last athlete goes out together with the tail, so unlike the earlier
  // ones it is filled from the tail table.
  return writeFilled(out, lines, p3, n, &tail);
}

bool htmlWriteForm(const HtmlTemplate& tpl, HtmlOutput& out, const HtmlValues& head,
                   const std::vector<HtmlValues>& fees, const HtmlValues& middle,
                   const std::vector<HtmlValues>& officials, bool declaration) {
  const std::vector<std::string>& lines = tpl.lines;
  const std::size_t n = lines.size();

  // A repeated region: the lines after its opening marker up to the next marker, which is not
  // written; with no item the region is passed over.
  auto region = [&](std::size_t from, const char* marker, const std::vector<HtmlValues>& rows,
                    std::size_t& next) {
    // The start is a copy, since the callers pass i both as the start and as next. Without a
    // closing marker the region runs to the last line.
    const std::size_t close = findMarker(lines, from, marker);
    for (const HtmlValues& row : rows)
      if (!writeFilled(out, lines, from, close, &row)) return false;
    next = std::min(close + 1, n);
    return true;
  };

  const std::size_t feeOpen = findMarker(lines, 0, kHtmlMarkFee);
  if (!writeFilled(out, lines, 0, feeOpen + 1, &head)) return false;
  std::size_t i = std::min(feeOpen + 1, n);
  if (!region(i, kHtmlMarkFee, fees, i)) return false;

  const std::size_t officialOpen = findMarker(lines, i, kHtmlMarkOfficial);
  if (!writeFilled(out, lines, i, officialOpen + 1, &middle)) return false;
  i = std::min(officialOpen + 1, n);
  if (!region(i, kHtmlMarkOfficial, officials, i)) return false;

  // Tail: only the program note is filled; the first declaration block needs a declaration.
  const std::string note = htmlProgramNote();
  int declarationMarks = 0;
  for (; i < n; ++i) {
    if (has(lines[i], kHtmlMarkDeclaration)) ++declarationMarks;
    if (declarationMarks == 1 && !declaration) continue;
    std::string line = lines[i];
    // Only this exact spelling is replaced; other placeholders in the tail reach the output as
    // they stand.
    replaceAll(line, "{{PROGRAMMHINWEISE}}", note);
    if (!out.writeLine(line)) return false;
  }
  return true;
}

bool htmlWriteSimple(const HtmlTemplate& tpl, HtmlOutput& out, const HtmlValues& values) {
  return writeFilled(out, tpl.lines, 0, tpl.lines.size(), &values);
}
