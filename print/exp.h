// Export frame shared by every exporter: output-kind menu, target file, standard page header and footer, PDF
// finish with its messages, and text helpers for document builders. The header, the footer and the
// text helpers are data code (print/exp.cpp); the menu, the file and the PDF finish need the user
// interface (print/exp_page.cpp).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "print/VecVi.h"

// Export output kinds.
constexpr std::int64_t kExpNone = -1;
constexpr std::int64_t kExpPdf = 3;
constexpr std::int64_t kExpPrinter = 5;
constexpr std::int64_t kExpText = 100;
constexpr std::int64_t kExpCsv = 120;
constexpr std::int64_t kExpHtml = 130;
constexpr std::int64_t kExpXml = 200;

// Kinds of header lines.
constexpr std::int64_t kExpLineLabel = 0;
constexpr std::int64_t kExpLineHeading = 1;
constexpr std::int64_t kExpLineSubHeading = 2;

struct EXP_HEADER_LINE {
  std::int64_t iKind = kExpLineLabel;
  std::string zText;
  std::string zValue;
};

// The page header of an export; the exporter owns it.
struct EXP_HEADER {
  std::string zTitle;
  std::vector<EXP_HEADER_LINE> mLines;
};

// ---- Output-kind menu ---------------------------------------------------------------------
// State accessors: operation 1 stores the value and returns 0, any other returns the stored value.
std::int64_t expOutputKind(int operation, std::int64_t value = 0);
std::int64_t expOutputMenuPending(int operation, std::int64_t value = 0);
std::int64_t expOutputMenuButton(int operation, std::int64_t value = 0);

// Called on every event of an export button: 1 when a kind chosen in the menu opened from this
// button is waiting (collect it with expOutputMenuChoice); otherwise opens the menu with the
// items the flags enable and returns 0.
std::int64_t expOutputMenu(std::int64_t button, std::int64_t pdf, std::int64_t printer, std::int64_t csv,
                           std::int64_t html);
// As the handler of menu items 63-66: stores the kind, marks it pending, sends the button's event
// again and returns -1. Called at any other time: the stored kind.
std::int64_t expOutputMenuChoice();

// ---- Target file --------------------------------------------------------------------------
// The chosen full path; "#" when the user cancelled or declined to replace a file; "" at once for
// a kind without a file (the printer).
std::string expChooseFile(const std::string& title, const std::string& defaultPath, std::int64_t kind);

// ---- Standard header and footer -----------------------------------------------------------
void expHeaderAddLine(EXP_HEADER& header, std::int64_t kind, const std::string& text,
                      const std::string& value);
// Fills the document's page header; the header stays the target of the cells added next.
std::int64_t expPageHeader(VECVI_DOCUMENT* document, const EXP_HEADER& header);
// Fills the document's page footer (program, "Druck-Footer-Mitte", page k/N).
std::int64_t expPageFooter(VECVI_DOCUMENT* document, const EXP_HEADER& header);

// ---- PDF finish ---------------------------------------------------------------------------
// Writes the document as PDF, frees it and, unless quiet is 1, tells the user the outcome as
// "Export-Verhalten" says; 0.
std::int64_t expFinishPdf(VECVI_DOCUMENT* document, const std::string& path, std::int64_t quiet);
// The two halves of expFinishPdf, for the print preview which leaves its page in between:
// writes and frees the document, 1 when a new file is at the path;
std::int64_t expWritePdf(VECVI_DOCUMENT* document, const std::string& path);
// and tells the user the outcome.
void expReportPdf(std::int64_t written, const std::string& path);
// After a file was written: what "Export-Verhalten" says, 0 open it with the program the desktop
// associates with it (when none opens it, a box names where the file is), 1 tell the user that the
// export is done, any other value nothing.
void expAfterExport(const std::string& path);
// Replaces how a written file is opened with the desktop's handler (tests); empty restores it.
void expSetFileOpener(std::function<bool(const std::string& path)> opener);

// ---- Text helpers -------------------------------------------------------------------------
// German date-range phrase of two display dates.
std::string expDateRange(const std::string& from, const std::string& to);
// What a document head adds after the dates: ", " + pool and ", " + town, each only when given; a
// town the pool is named after is named once.
std::string expPlaceText(const std::string& pool, const std::string& town);
// The text shortened with "..." until it fits the width (mm) in the document's current font.
std::string expShortenText(VECVI_DOCUMENT* document, double width, const std::string& text);
// A file name from a user's text: characters not allowed in file names become "-".
std::string expSafeFileName(const std::string& text);
// 1 when the text names an existing folder that files can be written to, else 0.
std::int64_t expIsValidFileName(const std::string& text);

// Registers the procedures the main window calls by name.
void expRegister();
// Forgets the menu state and the file opener (tests start over).
void expReset();
