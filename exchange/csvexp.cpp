// CSV export: the columns and values list modules hand over, and the writer of the CSV file.
#include "exchange/csvexp.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <utility>

#include "rt/fs.h"

namespace {

// Builds export columns and writes them out as a CSV file. Callers first add columns to a
// definition and then append values to them by column name, so a value added before its column
// finds no place. The writer takes the ticked columns, sorts pointers to them by position without
// touching the definition, and streams one line per row index across them. Its stream state
// carries write errors to a single check at the end, and a failure returns 0 with a German message
// for the user.
const char* const kPatternText = ".*";
const char* const kCrLf = "\r\n";

// A field of the file. Quoted as RFC 4180 wants when asked for, and always when the value holds
// the separator, a quotation mark or a line break, so that no value can shift the columns.
void putField(std::ostream& out, const std::string& value, bool quote, const std::string& separator) {
  if (!quote)
    quote = value.find_first_of("\"\r\n") != std::string::npos || value.find(separator) != std::string::npos;
  if (!quote) {
    out << value;
    return;
  }
  out << '"';
  for (char c : value) {
    // An inner quotation mark is doubled, so the value a"b is written as "a""b".
    if (c == '"') out << '"';
    out << c;
  }
  out << '"';
}

}  // namespace

int csvexpWriteCsv(const CSVEXP_DEFINITION& definition, const CSVEXP_OPTIONS& options,
                   const std::string& path, std::string* error,
                   const std::function<void(std::size_t row)>& onRow) {
  auto fail = [error](const std::string& text) {
    if (error) *error = text;
    return 0;
  };
  if (options.zSeparator.empty())
    return fail(
        "Es ist kein Trennzeichen angegeben. Bitte geben Sie ein Trennzeichen ein, zum Beispiel \";\".");

  std::vector<const CSVEXP_COLUMN*> columns;
  for (const CSVEXP_COLUMN& c : definition.Columns)
    if (c.iSelected == 1) columns.push_back(&c);
  std::stable_sort(columns.begin(), columns.end(), [](const CSVEXP_COLUMN* a, const CSVEXP_COLUMN* b) {
    return a->iPosition < b->iPosition;
  });

  std::ofstream out;
  if (!path.empty() && !rt::fsIsDir(path))
    out.open(path, std::ios::binary | (options.iAppend ? std::ios::app : std::ios::trunc));
  if (!out.is_open()) return fail("Die Datei konnte nicht geöffnet bzw. erzeugt werden.");

  // The writer ends no line with a break, so an appended block first has to finish the last line
  // already there. A new file starts with the UTF-8 byte order mark instead.
  if (options.iAppend)
    out << kCrLf;
  else
    out << "\xEF\xBB\xBF";

  const std::string& sep = options.zSeparator;
  bool firstLine = true;
  // Breaks go before a line, not after it, and the first line gets none; the file therefore ends
  // without a break.
  auto lineBreak = [&] {
    if (!firstLine) out << kCrLf;
    firstLine = false;
  };
  if (options.iHeadline) {
    lineBreak();
    for (std::size_t i = 0; i < columns.size(); ++i) {
      if (i) out << sep;
      putField(out, columns[i]->zName, options.iQuoteStrings != 0, sep);
    }
  }
  // The longest selected column sets the row count: with 3 and 5 values there are 5 rows, and the
  // first column's field is empty in the last two.
  std::size_t rows = 0;
  for (const CSVEXP_COLUMN* c : columns) rows = std::max(rows, c->Values.size());
  for (std::size_t r = 0; r < rows && out; ++r) {
    if (onRow) onRow(r);
    lineBreak();
    for (std::size_t i = 0; i < columns.size(); ++i) {
      if (i) out << sep;
      const CSVEXP_COLUMN& c = *columns[i];
      // A column shorter than the others gives an empty field, never quoted.
      if (r < c.Values.size())
        putField(out, c.Values[r], options.iQuoteStrings && c.zPattern == kPatternText, sep);
    }
  }
  // Buffered data may fail only when it reaches the file, so the flush has to come before the
  // final check.
  out.flush();
  if (!out) return fail("Die Datei \"" + path + "\" konnte nicht vollständig geschrieben werden.");
  return 1;
}

// ---------------------------------------------------------------------------------------------
// Offered to list modules

int csvexpAddColumn(CSVEXP_DEFINITION* definition, const std::string& name, const std::string& description,
                    const std::string& pattern, std::int64_t position, std::int64_t selected) {
  if (!definition) return 0;
  CSVEXP_COLUMN c;
  c.zName = name;
  c.zDesc = description;
  c.zPattern = pattern;
  c.iPosition = position;
  c.iSelected = selected;
  definition->Columns.push_back(std::move(c));
  return 1;
}

int csvexpAddValue(CSVEXP_DEFINITION* definition, const std::string& name, const std::string& value) {
  if (!definition) return 0;
  // The loop runs on after a match, so columns sharing a name each get the value; a name without a
  // match still returns 1.
  for (CSVEXP_COLUMN& c : definition->Columns)
    if (c.zName == name) c.Values.push_back(value);
  return 1;
}

std::string csvexpTypeText(const std::string& pattern) {
  static const std::pair<const char*, const char*> kTypes[] = {
      {".*", "Zeichenkette"},          {R"(\d+)", "Ganzzahl"},
      {R"(\d+\.?\d*)", "Kommazahl"},   {R"(\d{1,2}\.\d{1,2}\.\d{4})", "Datum"},
      {R"(\d{1,2}:\d{2})", "Uhrzeit"}, {R"(\d{0,2}:?\d{1,2}:\d{2},\d{2})", "Zeit"},
  };
  for (const auto& [p, text] : kTypes)
    if (pattern == p) return text;
  return {};
}
