// Print preview page: shows a print document on a canvas for paging, zooming and scrolling, then prints it
// or saves it as PDF; the page owns the document it shows.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "print/VecVi.h"

struct UI_EVENT;

// Takes the document over (a document still held is freed first), paginates it and shows the
// page "PRINT"; 1, or 0 for no document.
std::int64_t printShowPreview(VECVI_DOCUMENT* document);

// The preview document: operation 0 stores the value, 2 clears it (both return nullptr), 1 returns
// the stored document; other operations return nullptr and change nothing.
VECVI_DOCUMENT* printDocument(int operation, VECVI_DOCUMENT* value = nullptr);

// Draws the document onto the canvas; 0 without a document.
std::int64_t printShowPage();
// Selects a page: page -1 steps with the button ("#BIM_PRINT_PAGEH" back, "#BIM_PRINT_PAGER"
// on), otherwise the page number; unless noScroll is set the view moves to the page's top.
std::int64_t printGotoPage(std::int64_t button, std::int64_t page, std::int64_t noScroll);
// Zoom: direction 1 in by 10 %, -1 out by 10 %, 0 back to 100 %; the scale stays within 10 % and
// 1000 %. 0 without a document or for another direction.
std::int64_t printZoom(std::int64_t direction);
// A mouse event of the canvas (wheel, left button down or up, move): scrolls or drags the view.
std::int64_t printCanvasEvent(std::int64_t type);
// The same with the mouse position (canvas pixels) and wheel notches given.
std::int64_t printCanvasInput(std::int64_t type, int mouseX, int mouseY, int wheelDelta);
// Frees the preview document and forgets it.
void printClosePreview();
// Prints after the printer dialog; 1 printed (the page is left), 0 nothing printed.
std::int64_t printToPrinter();
// Saves as PDF after the file requester; 1 when writing was attempted (the page is left), 0 when
// the user cancelled.
std::int64_t printSavePdf();

// Hooks and the page handler, found by name.
void printHookUiDefinition();
void printHookUiLoaded();
void printUiEvents(UI_EVENT* event);

// The printer behind the page: its dialog and the named print job. Empty members use the real
// printer (tests put their own in).
struct PrintPrinter {
  std::function<bool()> dialog;
  std::function<bool(const std::string& jobName)> start;
  std::function<bool()> end;
};
void printSetPrinter(PrintPrinter printer);

// Frees a held document and forgets the page state (tests start over).
void printReset();
