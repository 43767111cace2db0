// CSV import: a screen describes the columns it wants in a definition, and the reading of CSV files.
// The page on which the user assigns, checks and hands over the values is exchange/csvimp_page.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct CSVIMP_DEFINITION;

// Completion procedure: called once after the hand-over with the page's working copy, which it must
// neither free nor keep references to after returning. Its result is not used.
using CsvimpCompletion = int (*)(CSVIMP_DEFINITION* definition);

// One wanted column, given by the caller.
struct CSVIMP_COLUMN {
  std::string zName;           // key of Assignment and of the result maps
  std::string zDesc;           // description shown in the list
  std::string zType;           // data-type text shown in the lists ("Ganzzahl", "Zeit", ...)
  std::string zPattern;        // validity pattern; a value must match it as a whole, case ignored
  std::int64_t iPosition = 0;  // order on the page (callers number 0, 1, 2, ...)
  std::int64_t iRequired = 0;  // non-zero: must be assigned to a file column
  std::int64_t iRegex = 0;     // compiled pattern (shared by every copy), 0 when it does not compile
};

// One line of the file read.
struct CSVIMP_LINE {
  std::int64_t iNumber = 0;           // line number in the file, from 1
  std::string zText;                  // the line as read, without its line break
  std::int64_t iIncluded = 0;         // 1: inside the chosen line range
  std::int64_t iImport = 0;           // 1: can be imported (set by the check)
  std::int64_t iProblem = 0;          // 1: a field contradicts its column's pattern (set by the check)
  std::vector<std::string> Values;    // the fields, in file-column order
  std::vector<std::string> Problems;  // one problem text per field, empty when none
};

// One import job.
struct CSVIMP_DEFINITION {
  std::string zSubject;                                    // shown after "Importiert wird:"
  CsvimpCompletion Completion = nullptr;                   // set by csvimpOpen
  std::vector<CSVIMP_COLUMN> Columns;                      // wanted columns, in the order added
  std::vector<CSVIMP_LINE> Lines;                          // filled by the page
  std::vector<std::map<std::string, std::string>> Result;  // one map per imported line: column name -> value
  std::map<std::string, std::int64_t> Assignment;          // column name -> file column number (from 1)
};

// Appends a wanted column and compiles its pattern (case ignored). Returns 0.
int csvimpAddColumn(CSVIMP_DEFINITION* definition, std::int64_t position, const std::string& name,
                    const std::string& description, const std::string& type, const std::string& pattern,
                    std::int64_t required);

// Reading of the file.
// The lines of a CSV file, decoded as UTF-8 (a leading byte order mark skipped); a line ends at
// CR LF, a lone CR or a lone LF; a break at the very end adds no line. A file that is not UTF-8 is
// read as Windows-1252, with a German note in `warning`. False with a German message in `error`
// when the file cannot be read.
bool csvimpReadLines(const std::string& path, std::vector<std::string>& lines, std::string* error = nullptr,
                     std::string* warning = nullptr);
// The first character (UTF-8) of a text; empty for an empty text.
std::string csvimpFirstChar(const std::string& text);
// Splits a line at the separator (one character, or empty: the whole line is one field). A field
// that begins with the text delimiter is a quoted field: separators inside stay, a doubled delimiter
// stands for one; an empty delimiter quotes nothing.
std::vector<std::string> csvimpSplitLine(const std::string& line, const std::string& separator,
                                         const std::string& delimiter);
