// Certificate templates page "Urkundenvorlagen": the list of the templates, the preview of a sample
// certificate of the selected one, its import and deletion.
#include "meet/wkukdvl_page.h"

#include <algorithm>
#include <vector>

#include "app/ids.h"
#include "app/module.h"
#include "app/prefs.h"
#include "app/sys.h"
#include "meet/wkurkunde.h"
#include "print/VecVi.h"
#include "rt/fs.h"
#include "rt/gui/gui.h"
#include "rt/sys.h"
#include "ui/dlg.h"
#include "ui/pagekit.h"
#include "ui/ui.h"
#include "ui/uiContainer.h"
#include "ui/uiEvent.h"

namespace {

// Lists the certificate templates beside a preview drawn with sample values, and handles their
// import and deletion. Opening the page, a successful import and a successful deletion all end in
// wkukdvlFill, which reloads the rows, picks the selection and calls preview; selection, click and
// canvas redraw events call preview directly. The list gadget's state is the only record of the
// selection and indexes the rows kept in Page, so list and rows must be refilled together and in
// the same order.
#define WKUKDVL_IDS(X)                     \
  X(CON, "#CON_WKUKDVL")                   \
  X(LIV_LISTE, "#LIV_WKUKDVL_LISTE")       \
  X(CNV_VORSCHAU, "#CNV_WKUKDVL_VORSCHAU") \
  X(TXT_HINWEIS, "#TXT_WKUKDVL_HINWEIS")   \
  X(BUT_IMPORT, "#BUT_WKUKDVL_IMPORT")     \
  X(BUT_LOESCHEN, "#BUT_WKUKDVL_LOESCHEN")
QUV_DECLARE_IDS(wkukdvl, WKUKDVL_IDS)

constexpr std::int64_t kMenuPage = 59;

struct Page {
  std::vector<WKURKUNDE_EINTRAG> rows;  // in list order
};

Page& page() {
  static Page p;
  return p;
}

void showError(const std::string& text) {
  uiMessageShow(text, "", kUiMsgError, 0, 1, "OK");
}

// Draws the sample certificate of the selected template into the canvas, scaled to fit; a template
// that cannot be read shows its reason below the list instead.
void preview() {
  const std::int64_t canvas = g(CNV_VORSCHAU);
  const std::string file = wkukdvlSelected();
  rt::guiSetText(g(TXT_HINWEIS), "");
  WKURKUNDE_VORLAGE v;
  std::string error;
  VECVI_DOCUMENT* doc = nullptr;
  // With nothing selected the read is skipped and error stays empty, so the branch below blanks
  // the canvas and leaves the hint empty; a failed read or picture puts its reason there.
  if (!file.empty() && wkurkundeRead(wkurkundeFolder() + file, v, error))
    doc = wkurkundeDocument(v, {wkurkundeSample()}, true, error);
  if (!doc) {
    rt::guiSetText(g(TXT_HINWEIS), error);
    rt::guiCanvasFill(canvas, 0xFFFFFF);
    return;
  }
  const double dpi = vecviGetCanvasResolution(canvas);
  // Pixels to millimetres, 600 px at 96 dpi being 158.75 mm. The fallback of 96 avoids dividing by
  // zero when the canvas reports no resolution.
  const double wMm = rt::guiGadgetWidth(canvas) * 25.4 / (dpi > 0 ? dpi : 96);
  const double hMm = rt::guiGadgetHeight(canvas) * 25.4 / (dpi > 0 ? dpi : 96);
  // The tighter direction decides, with 4 mm to spare: a canvas of 158.75 x 211.67 mm gives an A4
  // portrait page min(0.737, 0.699) = 0.699. The floor of 0.05 keeps the scale positive on a
  // canvas smaller than 4 mm.
  const double scale = std::max(0.05, std::min((wMm - 4) / v.dBreite, (hMm - 4) / v.dHoehe));
  vecviSetMultiPageOutput(doc, 1, 2);
  vecviSetOutputScale(doc, scale, scale);
  vecviOutputCanvas(doc, canvas, 1);
  vecviFree(doc);
}

void importTemplate() {
  const std::string source =
      rt::guiOpenFileRequester("QUV - Urkundenvorlage importieren", prefsStr("Standard-Verzeichnis"),
                               "Urkundenvorlagen (*.xml)|*.xml|Alle Dateien (*.*)|*.*");
  if (source.empty()) return;
  std::string name, error;
  if (!wkurkundeImport(source, name, error)) {
    showError(error);
    return;
  }
  // The import keeps the file's own name, so the bare name finds the new row and selects it.
  wkukdvlFill(rt::fsFileName(source));
}

void deleteTemplate() {
  const int row = static_cast<int>(rt::guiGetState(g(LIV_LISTE)));
  if (row < 0 || row >= static_cast<int>(page().rows.size())) return;
  // Copied, so name and file stay valid even if the rows are refilled while the question is open.
  const WKURKUNDE_EINTRAG e = page().rows[static_cast<std::size_t>(row)];
  if (sysMessageAskDelete("Soll die Urkundenvorlage \"" + e.zName + "\" wirklich gelöscht werden?", "",
                          kUiMsgWarning, 1, "Ja", 0, "Nein") != 1)
    return;
  std::string error;
  if (!wkurkundeDelete(e.zDatei, error)) {
    showError(error);
    return;
  }
  wkukdvlFill();
}

}  // namespace

void wkukdvlFill(const std::string& file) {
  Page& p = page();
  const std::int64_t list = g(LIV_LISTE);
  p.rows = wkurkundeList();
  rt::guiClearItems(list);
  // The first row is the fallback, without a file as well as when the file is gone; -1 stands for
  // an empty list and disables deletion.
  int chosen = p.rows.empty() ? -1 : 0;
  for (std::size_t i = 0; i < p.rows.size(); ++i) {
    const WKURKUNDE_EINTRAG& e = p.rows[i];
    rt::guiAddItem(list, -1, e.bLesbar ? e.zName : e.zDatei + " (nicht lesbar)");
    if (!file.empty() && e.zDatei == file) chosen = static_cast<int>(i);
  }
  rt::guiSetState(list, chosen);
  rt::guiDisable(g(BUT_LOESCHEN), chosen < 0);
  preview();
}

std::string wkukdvlSelected() {
  const int row = static_cast<int>(rt::guiGetState(g(LIV_LISTE)));
  if (row < 0 || row >= static_cast<int>(page().rows.size())) return "";
  return page().rows[static_cast<std::size_t>(row)].zDatei;
}

void wkukdvlHookUiDefinition() {
  // The list and the preview take the page's height: a sample certificate must be readable.
  uiContainerBegin("WKUKDVL", "Urkundenvorlagen", 1);
  dlgHBox("item:2");
  dlgVBox("item:1");
  dlgGadget("listview", "#LIV_WKUKDVL_LISTE", "", "", 250);
  dlgGadget("text", "#TXT_WKUKDVL_HINWEIS", "", "", 250, 60);
  dlgClose();
  dlgFrame("", "Vorschau");
  dlgGadget("canvas", "#CNV_WKUKDVL_VORSCHAU", "", "#KX_Canvas_Border");
  dlgClose();
  dlgClose();
  dlgHBox("no");
  dlgGadget("button", "#BUT_WKUKDVL_IMPORT", "Vorlage importieren...");
  dlgGadget("button", "#BUT_WKUKDVL_LOESCHEN", "Vorlage löschen");
  dlgClose();
  uiContainerEnd();
  uiContainerAddMenu("WKUKDVL", kMenuPage);
}

void wkukdvlHookUiLoaded() {
  // Comes before the first listing, so a new installation already shows the standard template when
  // the page opens.
  wkurkundeInstallStandard(rt::sysProgramDir());
  page() = Page{};
  // Drawn again when its size changes.
  uiEventWantInput(g(CNV_VORSCHAU));
}

void wkukdvlUiEvents(UI_EVENT* event) {
  const std::int64_t gadget = uiEventGetGadget(event);
  switch (uiEventAction(event)) {
    case UiAction::Opened:
      // The selected file is looked up before the rows are replaced, so reopening the page keeps
      // the selection and picks up files added or removed meanwhile.
      if (gadget == g(CON)) wkukdvlFill(wkukdvlSelected());
      break;
    case UiAction::Change:
      if (gadget == g(LIV_LISTE)) {
        rt::guiDisable(g(BUT_LOESCHEN), wkukdvlSelected().empty());
        preview();
      }
      break;
    case UiAction::Click:
      if (gadget == g(BUT_IMPORT))
        importTemplate();
      else if (gadget == g(BUT_LOESCHEN))
        deleteTemplate();
      else if (gadget == g(LIV_LISTE))
        preview();
      break;
    case UiAction::Redraw:
      if (gadget == g(CNV_VORSCHAU)) preview();
      break;
    default:
      break;
  }
}

namespace {

const SysModuleHook kHooks[] = {
    {SysEvent::UiDefinition, &wkukdvlHookUiDefinition},
    {SysEvent::UiLoaded, &wkukdvlHookUiLoaded},
};

}  // namespace

// A const object at namespace scope is local to its file by default; this declaration gives it
// external linkage.
extern const SysModule wkukdvlModule;
const SysModule wkukdvlModule = {kIdNames, kHooks, &wkukdvlUiEvents};
