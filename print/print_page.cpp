// Print preview page: shows a print document on a canvas for paging, zooming and scrolling, then prints it
// or saves it as PDF; the page owns the document it shows.
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "app/ids.h"
#include "app/module.h"
#include "app/prefs.h"
#include "app/sys.h"
#include "print/exp.h"
#include "print/print.h"
#include "rt/draw/draw.h"
#include "rt/gui/gui.h"
#include "ui/dlg.h"
#include "ui/ui.h"
#include "ui/uiContainer.h"
#include "ui/uiEvent.h"
#include "ui/uiForm.h"
#include "ui/uiWindow.h"

namespace {

// The module's control identifiers, in the order of its block of control numbers.
#define PRINT_IDS(X)                          \
  X(kContainer, "#CON_PRINT")                 \
  X(kPageBack, "#BIM_PRINT_PAGEH")            \
  X(kPageCombo, "#COM_PRINT_PAGE")            \
  X(kMaxPage, "#TXT_PRINT_MAXPAGE")           \
  X(kPageOn, "#BIM_PRINT_PAGER")              \
  X(kZoomOut, "#BIM_PRINT_ZOOMO")             \
  X(kZoomText, "#TXT_PRINT_ZOOM")             \
  X(kZoomIn, "#BIM_PRINT_ZOOMI")              \
  X(kZoomOriginal, "#BIM_PRINT_ZOOMORIGINAL") \
  X(kCanvas, "#CNV_PRINT")                    \
  X(kPrint, "#BUT_PRINT_START")               \
  X(kPdf, "#BUT_PRINT_PDF")
QUV_DECLARE_IDS(print, PRINT_IDS)

constexpr double kPageGap = 5;     // mm between stacked pages
constexpr double kWheelStep = 50;  // screen pixels per wheel notch
constexpr double kMinScale = 0.1;
constexpr double kMaxScale = 10;

// The page record.
struct PageState {
  // Owned by the page while it is set; whoever clears it must free the document or hand it on.
  VECVI_DOCUMENT* document = nullptr;
  bool dragging = false;
  // Mouse position at the last button press or drag step, so each move adds only its own distance.
  int lastX = 0, lastY = 0;
  // Canvas pixels per millimetre; 0 means not measured yet, and the first canvas input fills it
  // in.
  double dotsPerMm = 0;
  PrintPrinter printer;
  std::vector<long long> images;  // button images, made once
};

PageState& st() {
  static PageState s;
  return s;
}

std::int64_t pageCount() {
  return vecviGetPageCount(st().document, 0);
}

std::string percent(double scale) {
  return std::to_string(std::llround(scale * 100)) + " %";
}

// Each printer function is chosen on its own, so a caller may replace one and keep the real
// printer for the others.
bool printerDialog() {
  return st().printer.dialog ? st().printer.dialog() : rt::drawPrinterDialog();
}
bool printJobStart(const std::string& name) {
  return st().printer.start ? st().printer.start(name) : rt::drawPrintJobStart(name);
}
bool printJobEnd() {
  return st().printer.end ? st().printer.end() : rt::drawPrintJobEnd();
}

// ---- Button images: simple 16 x 16 shapes in pixel units ---------------------------------

constexpr rt::DrawColor kIconColor = 0xFF505050;

enum class Icon { Up, Down, ZoomOut, ZoomIn, ZoomOriginal };

long long makeIcon(Icon icon) {
  long long image = rt::drawImageCreate(16, 16, 0x00FFFFFF);
  if (image <= 0) return 0;
  std::unique_ptr<rt::DrawOutput> out = rt::drawOpenImage(image);
  if (!out || !out->begin()) return image;
  // Turns the millimetre units of the output into pixels, 25.4 mm being one inch: at 96 dpi one
  // unit becomes about 0.265 mm. The shapes below can then use 0 to 16 as coordinates.
  const double px = 25.4 / out->resolutionX();
  out->setScale(px, px);
  out->setColor(kIconColor);
  auto line = [&](double x1, double y1, double x2, double y2, double w) {
    out->resetPath();
    out->moveTo(x1, y1);
    out->lineTo(x2, y2);
    out->strokePath(w);
  };
  switch (icon) {
    case Icon::Up:
    case Icon::Down: {
      const bool up = icon == Icon::Up;
      out->resetPath();
      out->moveTo(2.5, up ? 11.5 : 4.5);
      out->lineTo(13.5, up ? 11.5 : 4.5);
      out->lineTo(8, up ? 4 : 12);
      out->closePath();
      out->fillPath();
      break;
    }
    // The three zoom icons share a magnifier: a circle around (6.5, 6.5) and a thick handle to the
    // lower right.
    default: {
      out->resetPath();
      out->addArc(6.5, 6.5, 5, 5, 0, 0, false);
      out->strokePath(1.5);
      line(10.2, 10.2, 15, 15, 2.4);
      // Zooming in draws this bar too; the upright one after it makes the plus sign.
      if (icon == Icon::ZoomOut || icon == Icon::ZoomIn) line(4, 6.5, 9, 6.5, 1.4);
      if (icon == Icon::ZoomIn) line(6.5, 4, 6.5, 9, 1.4);
      if (icon == Icon::ZoomOriginal) {
        line(4.6, 4.3, 4.6, 8.9, 1.1);
        line(8.4, 4.3, 8.4, 8.9, 1.1);
        out->resetPath();
        out->addRect(6, 5, 1, 1);
        out->addRect(6, 7.4, 1, 1);
        out->fillPath();
      }
      break;
    }
  }
  out->end();
  return image;
}

// ---- Ending the preview ------------------------------------------------------------------

// The view of the document, kept while a print job runs so a failed job leaves it as it was.
struct View {
  // The defaults mean 100 % without scrolling, which is the view printToPrinter sets for paper.
  double scaleX = 1, scaleY = 1, top = 0, left = 0;
};

View viewOf(VECVI_DOCUMENT* d) {
  return {vecviGetOutputScale(d, 0), vecviGetOutputScale(d, 1), vecviGetOutputOffset(d, VECVI_TOP),
          vecviGetOutputOffset(d, VECVI_LEFT)};
}

void setView(VECVI_DOCUMENT* d, const View& v) {
  vecviSetOutputScale(d, v.scaleX, v.scaleY);
  vecviSetOutputOffset(d, VECVI_TOP, v.top);
  vecviSetOutputOffset(d, VECVI_LEFT, v.left);
}

}  // namespace

// ---- The document ------------------------------------------------------------------------

VECVI_DOCUMENT* printDocument(int operation, VECVI_DOCUMENT* value) {
  // Nothing is freed here: storing overwrites the old pointer and clearing only forgets it, so the
  // caller must free the document or pass it on.
  switch (operation) {
    case 0:
      st().document = value;
      return nullptr;
    case 1:
      return st().document;
    case 2:
      st().document = nullptr;
      return nullptr;
    default:
      return nullptr;
  }
}

std::int64_t printShowPreview(VECVI_DOCUMENT* document) {
  if (!document) return 0;
  // A preview left through the menu still holds its document; the new one replaces it.
  VECVI_DOCUMENT* held = printDocument(1);
  // The comparison keeps a document that is shown a second time from being freed just before its
  // use.
  if (held && held != document) vecviFree(held);
  printDocument(0, document);
  // Stacked pages from the start, so page positions are known before the first drawing.
  vecviSetMultiPageOutput(document, 1, kPageGap);
  vecviProcess(document);
  const std::int64_t pages = pageCount();
  rt::guiClearItems(g(kPageCombo));
  for (std::int64_t p = 1; p <= pages; ++p) rt::guiAddItem(g(kPageCombo), -1, std::to_string(p));
  // The selection must be set before the page is shown, because printShowPage takes the page
  // number from this combo box when the Opened event draws.
  rt::guiSetState(g(kPageCombo), 0);
  rt::guiSetText(g(kMaxPage), "/ " + std::to_string(pages));
  rt::guiSetText(g(kZoomText), "100 %");
  uiContainerShow(g(kContainer), 0, -1);
  return 1;
}

std::int64_t printShowPage() {
  VECVI_DOCUMENT* d = printDocument(1);
  if (!d) return 0;
  // Setting the layout makes the engine paginate again; only when it is not in place yet.
  if (d->iMultiPageOutput != 1 || d->dMultiPageOutputMargin != kPageGap)
    vecviSetMultiPageOutput(d, 1, kPageGap);
  // The combo box counts from 0 and the pages from 1.
  vecviOutputCanvas(d, g(kCanvas), rt::guiGetState(g(kPageCombo)) + 1);
  return 1;
}

std::int64_t printGotoPage(std::int64_t button, std::int64_t page, std::int64_t noScroll) {
  VECVI_DOCUMENT* d = printDocument(1);
  if (!d) return 0;
  const std::int64_t combo = g(kPageCombo);
  const std::int64_t count = pageCount();
  const std::int64_t c = rt::guiGetState(combo);
  // A step past either end and a page number out of range leave the selection alone: with 3 pages
  // and index 2 selected, c + 1 < count is 3 < 3, so nothing moves. Unless noScroll is set, the
  // view still returns to the top of the selected page. Drawing is left to the caller.
  if (page == -1) {
    if (button == g(kPageBack) && c + 1 > 1) rt::guiSetState(combo, c - 1);
    if (button == g(kPageOn) && c + 1 < count) rt::guiSetState(combo, c + 1);
  } else if (page >= 1 && page <= count) {
    rt::guiSetState(combo, page - 1);
  }
  if (noScroll == 0) vecviSetOutputOffset(d, VECVI_TOP, vecviGetPagePosition(d, rt::guiGetState(combo) + 1));
  return 1;
}

std::int64_t printZoom(std::int64_t direction) {
  VECVI_DOCUMENT* d = printDocument(1);
  if (!d) return 0;
  const double s = vecviGetOutputScale(d, 0);
  double scale;
  switch (direction) {
    case 1:
      // The step is a tenth of the current scale, not of the original size, so in and out do not
      // cancel: 100 % goes to 110 % and then back to 99 %.
      scale = s + 0.1 * s;
      break;
    case -1:
      scale = s - 0.1 * s;
      break;
    case 0:
      scale = 1;
      break;
    default:
      return 0;
  }
  // Limited before both the text and the document get it, so they agree: 950 % zoomed in would be
  // 1045 % and becomes 1000 %.
  scale = std::clamp(scale, kMinScale, kMaxScale);
  rt::guiSetText(g(kZoomText), percent(scale));
  vecviSetOutputScale(d, scale, scale);
  return 1;
}

std::int64_t printCanvasInput(std::int64_t type, int mouseX, int mouseY, int wheelDelta) {
  VECVI_DOCUMENT* d = printDocument(1);
  if (!d) return 0;
  PageState& s = st();
  // Measured once and then kept until printReset; a canvas that reports no resolution counts as 96
  // dpi, which also keeps the divisions below away from zero.
  if (s.dotsPerMm == 0) {
    const double dpi = vecviGetCanvasResolution(g(kCanvas));
    s.dotsPerMm = (dpi > 0 ? dpi : 96.0) / 25.4;
  }
  double scale = vecviGetOutputScale(d, 0);
  if (scale <= 0) scale = 1;
  double top = vecviGetOutputOffset(d, VECVI_TOP);
  double left = vecviGetOutputOffset(d, VECVI_LEFT);
  bool moved = false;
  switch (type) {
    case rt::kGuiTypeMouseWheel:
      // Offsets are document millimetres, so screen pixels are divided by the resolution and by
      // the zoom. One notch at 96 dpi is 50 / 3.78, about 13.2 mm at 100 % and 6.6 mm at 200 %,
      // the same distance on screen.
      top += kWheelStep * wheelDelta / s.dotsPerMm / scale;
      moved = true;
      break;
    case rt::kGuiTypeLeftButtonDown:
      s.dragging = true;
      rt::guiSetCursor(g(kCanvas), rt::kGuiCursorMove);
      // The drag starts from here; without this the first move would jump by the distance from an
      // older position.
      s.lastX = mouseX;
      s.lastY = mouseY;
      break;
    case rt::kGuiTypeLeftButtonUp:
      s.dragging = false;
      rt::guiSetCursor(g(kCanvas), rt::kGuiCursorDefault);
      break;
    case rt::kGuiTypeMouseMove:
      if (s.dragging) {
        const int dx = mouseX - s.lastX, dy = mouseY - s.lastY;
        s.lastX = mouseX;
        s.lastY = mouseY;
        // The same conversion as for the wheel, so the paper stays under the mouse: 96 pixels at
        // 96 dpi are 25.4 mm at 100 % and 12.7 mm at 200 %.
        left += dx / s.dotsPerMm / scale;
        top += dy / s.dotsPerMm / scale;
        moved = true;
      }
      break;
    default:
      break;
  }
  if (moved) {
    vecviSetOutputOffset(d, VECVI_TOP, top);
    vecviSetOutputOffset(d, VECVI_LEFT, left);
    // Keep the page combo box in step with the view, without scrolling.
    const std::int64_t c = rt::guiGetState(g(kPageCombo)) + 1;
    const std::int64_t n = pageCount();
    // Page positions are in the same measure as the top offset, as printGotoPage stores one as the
    // other. The offset falls as the view goes down, so the next page is selected once the offset
    // drops below that page's position. The last argument 1 keeps the view where the user moved
    // it; otherwise it would snap to the top of the page.
    if (top < vecviGetPagePosition(d, c + 1) && c < n) printGotoPage(0, c + 1, 1);
    if (top > vecviGetPagePosition(d, c - 1) && c > 1) printGotoPage(0, c - 1, 1);
  }
  return 1;
}

std::int64_t printCanvasEvent(std::int64_t type) {
  const std::int64_t canvas = g(kCanvas);
  return printCanvasInput(type, rt::guiCanvasMouseX(canvas), rt::guiCanvasMouseY(canvas),
                          rt::guiCanvasWheelDelta(canvas));
}

void printClosePreview() {
  // Freed first, since operation 2 drops the only pointer the page holds.
  vecviFree(printDocument(1));
  printDocument(2);
  // The page without a document shows no pages.
  rt::guiClearItems(g(kPageCombo));
  rt::guiSetText(g(kMaxPage), "");
}

std::int64_t printToPrinter() {
  VECVI_DOCUMENT* d = printDocument(1);
  if (!d) return 0;
  if (!printerDialog()) return 0;
  // The view is saved before the job changes it. On success the document is freed by
  // printClosePreview, so d must not be used after that; on failure the saved view is put back and
  // the user stays on the page.
  const View view = viewOf(d);
  bool printed = false;
  if (printJobStart("QUV_Print")) {
    // Paper does not depend on the zoom or the scroll position on screen.
    setView(d, View{});
    printed = vecviOutputPrinter(d) == 1;
    // printJobEnd stands first in the condition so that a started job is ended even when the
    // output failed; the other way round the && would skip it.
    printed = printJobEnd() && printed;
  }
  if (!printed) {
    // Nothing or not everything reached the printer: the preview stays as it was.
    setView(d, view);
    uiMessageShow("Beim Drucken trat ein Fehler auf.", "", kUiMsgError, 0, 1, "OK");
    printShowPage();
    return 0;
  }
  printClosePreview();
  uiContainerBack(1);
  return 1;
}

std::int64_t printSavePdf() {
  VECVI_DOCUMENT* d = printDocument(1);
  if (!d) return 0;
  const std::string path = expChooseFile("PDF-Datei speichern...", prefsStr("Letzter Pfad"), kExpPdf);
  if (path == "#") return 0;
  // The page lets go of the document before expWritePdf frees it; otherwise the state would keep a
  // dangling pointer that a later redraw or printShowPreview would use.
  printDocument(2);
  const std::int64_t written = expWritePdf(d, path);  // frees the document
  uiContainerBack(1);
  expReportPdf(written, path);
  return 1;
}

// ---- Page definition and events ------------------------------------------------------------

void printHookUiDefinition() {
  // The control names here must match those in PRINT_IDS, since the rest of the module reaches the
  // controls through these identifiers. Each dlgHBox needs its dlgClose.
  uiContainerBegin("PRINT", "Dokument auf Drucker ausgeben", 2);
  dlgHBox("no");
  dlgGadget("buttonimage", "#BIM_PRINT_PAGEH");
  dlgGadget("combobox", "#COM_PRINT_PAGE", "", "", 50, -1, -1, -1, "class='style-big'");
  // No page count until a document is shown.
  dlgGadget("text", "#TXT_PRINT_MAXPAGE", "", "", -1, -1, -1, -1, "class='style-big'");
  dlgGadget("buttonimage", "#BIM_PRINT_PAGER");
  dlgEmpty(-1, -1, 50);
  dlgGadget("buttonimage", "#BIM_PRINT_ZOOMO");
  dlgGadget("text", "#TXT_PRINT_ZOOM", "   100 %   ", "#KX_Text_Center", -1, -1, -1, -1, "class='style-big'");
  dlgGadget("buttonimage", "#BIM_PRINT_ZOOMI");
  dlgGadget("buttonimage", "#BIM_PRINT_ZOOMORIGINAL");
  dlgClose();
  dlgGadget("canvas", "#CNV_PRINT", "", "#KX_Canvas_Keyboard | #KX_Canvas_ClipMouse | #KX_Canvas_Border");
  dlgHBox("no");
  dlgGadget("button", "#BUT_PRINT_START", "Dokument drucken", "#KX_Button_Default");
  dlgGadget("button", "#BUT_PRINT_PDF", "als PDF speichern");
  dlgClose();
  uiContainerEnd();
  // A close request reaches the page, which frees its document before going back.
  if (UI_CONTAINER* rec = uiContainerRecord("PRINT")) rec->closesItself = 1;
}

void printHookUiLoaded() {
  PageState& s = st();
  // The images outlive the window definition, so a second load sets the same ones again instead of
  // drawing new ones.
  if (s.images.empty())
    for (Icon icon : {Icon::Up, Icon::Down, Icon::ZoomOut, Icon::ZoomIn, Icon::ZoomOriginal})
      s.images.push_back(makeIcon(icon));
  // The order must match the icon list above, because image i goes to button i: the Up icon to
  // page back, the Down icon to page on.
  const Id buttons[] = {kPageBack, kPageOn, kZoomOut, kZoomIn, kZoomOriginal};
  for (std::size_t i = 0; i < s.images.size(); ++i) rt::guiSetImage(g(buttons[i]), s.images[i]);
  // The canvas pages, scrolls and drags with the mouse and is drawn again when its size changes.
  uiEventWantInput(g(kCanvas));
  // The page shown in the preview.
  uiFormChoices(g(kContainer), {g(kPageCombo)});
}

void printUiEvents(UI_EVENT* event) {
  const std::int64_t gadget = uiEventGetGadget(event);
  switch (uiEventAction(event)) {
    case UiAction::Opened:
      printShowPage();
      break;
    case UiAction::CloseRequest:
      printClosePreview();
      uiContainerBack(0);
      break;
    case UiAction::Click:
      if (gadget == g(kPageBack) || gadget == g(kPageOn)) {
        // The functions for paging and zooming only change the state; each call is followed by
        // printShowPage to make it visible.
        printGotoPage(gadget, -1, 0);
        printShowPage();
      } else if (gadget == g(kZoomIn)) {
        printZoom(1);
        printShowPage();
      } else if (gadget == g(kZoomOut)) {
        printZoom(-1);
        printShowPage();
      } else if (gadget == g(kZoomOriginal)) {
        printZoom(0);
        printShowPage();
      } else if (gadget == g(kPrint)) {
        printToPrinter();
      } else if (gadget == g(kPdf)) {
        printSavePdf();
      }
      break;
    case UiAction::Change:
      if (gadget == g(kPageCombo)) {
        const std::string text = rt::guiGetText(gadget);
        std::int64_t page = 0;
        // Reads the leading digits only: "12 x" gives 12, while "x" and "-1" give 0, so typed text
        // cannot reach the special step value -1. printGotoPage finds 0 out of range and keeps the
        // selection. The limit stops long input before it overflows; the largest result is
        // 10000009.
        for (char c : text) {
          if (c < '0' || c > '9' || page > 1000000) break;
          page = page * 10 + (c - '0');
        }
        printGotoPage(0, page, 0);
        printShowPage();
      }
      break;
    case UiAction::Input: {
      if (gadget != g(kCanvas)) break;
      const std::int64_t type = uiEventGetType(event);
      if (type != rt::kGuiTypeMouseWheel && type != rt::kGuiTypeLeftButtonDown &&
          type != rt::kGuiTypeLeftButtonUp && type != rt::kGuiTypeMouseMove)
        break;
      // Copied before the input is handled, to be compared afterwards. Canvas input does not
      // change the scale, so comparing the two offsets is enough.
      const View before = st().document ? viewOf(st().document) : View{};
      printCanvasEvent(type);
      // Hovering changes nothing; the canvas is drawn again only when the view moved.
      if (st().document) {
        const View after = viewOf(st().document);
        if (after.top != before.top || after.left != before.left) printShowPage();
      }
      break;
    }
    case UiAction::Redraw:
      if (gadget == g(kCanvas)) printShowPage();
      break;
    default:
      break;
  }
}

void printSetPrinter(PrintPrinter printer) {
  st().printer = std::move(printer);
}

void printReset() {
  PageState& s = st();
  vecviFree(s.document);
  s.document = nullptr;
  s.dragging = false;
  s.lastX = s.lastY = 0;
  s.dotsPerMm = 0;
  s.printer = PrintPrinter{};
  // Only images the drawing library still reports as valid are freed. The emptied list makes the
  // next printHookUiLoaded draw new ones.
  for (long long image : s.images)
    if (rt::drawImageValid(image)) rt::drawImageFree(image);
  s.images.clear();
}

// ---------------------------------------------------------------------------------------------
// The module

namespace {

// The first hook creates the controls; the second needs them to exist, as it sets their images and
// asks for canvas input.
const SysModuleHook kHooks[] = {
    {SysEvent::UiDefinition, &printHookUiDefinition},
    {SysEvent::UiLoaded, &printHookUiLoaded},
};

}  // namespace

// A const object at namespace level is local to its source file in C++; this declaration gives it
// external linkage, so other files can refer to the module.
extern const SysModule printModule;
const SysModule printModule = {kIdNames, kHooks, &printUiEvents, &expRegister};
