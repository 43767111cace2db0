// CSV export page: list modules hand over their columns and values, the user picks columns, order
// and options, and the page writes the CSV file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ui/uiEvent.h"
#include "ui/uiPicture.h"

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
// Keeps a deep copy of the definition (replacing the one held before; the caller keeps and may
// free its own) and shows the export page. 1, or 0 when no copy could be taken (null definition).
int csvexpOpen(const CSVEXP_DEFINITION* definition);
// The same, taking the caller's definition over without copying its values (large exports).
int csvexpOpen(CSVEXP_DEFINITION&& definition);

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
// row. Returns 1, or 0 with a German message in `error` (nothing is written when the separator is
// empty or the file cannot be opened).
int csvexpWriteCsv(const CSVEXP_DEFINITION& definition, const CSVEXP_OPTIONS& options,
                   const std::string& path, std::string* error = nullptr);

// Pictures of the image buttons of both CSV pages: a folder, an up and a down arrow.
extern const UiPicture kCsvPicFolder;
extern const UiPicture kCsvPicUp;
extern const UiPicture kCsvPicDown;

// Screen-module procedures, found by name.
void csvexpHookUiDefinition();
void csvexpHookUiLoaded();
void csvexpUiEvents(UI_EVENT* event);
// Registers the module's identifiers, hooks and page handler.
void csvexpRegister();

// The page's working copy (tests); nullptr before the page's first event.
const CSVEXP_DEFINITION* csvexpWorkingCopy();
// Forgets the held and the working copy and the page's remembered options (tests start over).
void csvexpReset();
