// CSV export: list modules describe their columns and values in a definition; the writer of the CSV
// file. The page on which the user picks columns, order and options is exchange/csvexp_page.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// One column of an export job.
struct CSVEXP_COLUMN {
  std::string zName;                // header text and the key under which values are added
  std::string zDesc;                // description shown in the column list
  std::string zPattern;             // value pattern: ".*", "\d+", "\d+\.?\d*", date, time of day, swim time
  std::int64_t iPosition = 0;       // sort key of the column order (callers number 0, 1, 2, ...)
  std::int64_t iSelected = 0;       // 1: exported
  std::vector<std::string> Values;  // one per data row, in row order
};

// One export job, built and owned by the caller.
struct CSVEXP_DEFINITION {
  std::string zSubject;                // shown after "Exportiert wird:"
  std::string zFile;                   // proposed file path; may be empty
  std::vector<CSVEXP_COLUMN> Columns;  // in the order added
};

// Appends a column with an empty value list. Returns 1 (0 for a null definition).
int csvexpAddColumn(CSVEXP_DEFINITION* definition, const std::string& name, const std::string& description,
                    const std::string& pattern, std::int64_t position, std::int64_t selected);
// Appends the value to every column whose name equals `name` exactly. Returns 1 (0 for a null
// definition).
int csvexpAddValue(CSVEXP_DEFINITION* definition, const std::string& name, const std::string& value);
// Type text of a value pattern in the column list ("Zeichenkette", "Ganzzahl", ...); empty for a
// pattern that is none of the six.
std::string csvexpTypeText(const std::string& pattern);

// Options of one file write.
struct CSVEXP_OPTIONS {
  std::string zSeparator = ";";  // must not be empty
  int iQuoteStrings = 0;         // 1: values of ".*" columns and the header names in quotation marks
  int iHeadline = 0;             // 1: header line with the column names
  int iAppend = 0;               // 1: append to the file (no byte order mark, CR LF first)
};
// Writes the selected columns of the definition, in position order, to the file, streaming row by
// row; `onRow` runs before each data row. Returns 1, or 0 with a German message in `error` (nothing
// is written when the separator is empty or the file cannot be opened).
int csvexpWriteCsv(const CSVEXP_DEFINITION& definition, const CSVEXP_OPTIONS& options,
                   const std::string& path, std::string* error = nullptr,
                   const std::function<void(std::size_t row)>& onRow = {});
