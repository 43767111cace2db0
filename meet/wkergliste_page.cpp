// Result list page "Ergebnisliste": meet, competitions from and to, and "Ausgeben" with the output
// menu of the documents.
#include "meet/wkergliste_page.h"

#include <string>
#include <vector>

#include "app/ids.h"
#include "app/module.h"
#include "app/prefs.h"
#include "app/sys.h"
#include "meet/wkergliste.h"
#include "meet/wkpick_page.h"
#include "print/exp.h"
#include "print/print.h"
#include "rt/gui/gui.h"
#include "ui/dlg.h"
#include "ui/pagekit.h"
#include "ui/ui.h"
#include "ui/uiContainer.h"
#include "ui/uiEvent.h"
#include "ui/uiWindow.h"

namespace {

#define WKERGLISTE_IDS(X)                               \
  X(CON, "#CON_WKERGLISTE")                             \
  X(COM_VERANSTALTUNG, "#COM_WKERGLISTE_VERANSTALTUNG") \
  X(COM_WKVON, "#COM_WKERGLISTE_WKVON")                 \
  X(COM_WKBIS, "#COM_WKERGLISTE_WKBIS")                 \
  X(BUT_OK, "#BUT_WKERGLISTE_OK")
QUV_DECLARE_IDS(wkergliste, WKERGLISTE_IDS)

constexpr std::int64_t kMenuPage = 81;

using pagekit::label;

void tell(const std::string& text, std::int64_t kind) {
  uiMessageShow(text, "", kind, 0, 1, "OK");
}

void fillCompetitions() {
  wkpickFillCompetitions({g(COM_WKVON), g(COM_WKBIS)}, g(COM_VERANSTALTUNG));
  const std::int64_t last = rt::guiCountItems(g(COM_WKBIS)) - 1;
  if (last >= 0) rt::guiSetState(g(COM_WKBIS), last);
}

}  // namespace

int wkerglisteExport(std::int64_t kind) {
  if (kind != kExpPdf && kind != kExpPrinter) return 0;
  const std::int64_t meet = wkpickChosen(g(COM_VERANSTALTUNG));
  if (meet < 0) {
    tell("Bitte wählen Sie eine Veranstaltung aus.", kUiMsgInfo);
    return 0;
  }
  const int from = static_cast<int>(rt::guiGetState(g(COM_WKVON)));
  const int to = static_cast<int>(rt::guiGetState(g(COM_WKBIS)));
  if (from < 0 || to < 0) {
    tell("Die Veranstaltung hat keine Wettkämpfe.", kUiMsgInfo);
    return 0;
  }
  if (from > to) {
    tell("Der Wettkampf \"von\" liegt hinter dem Wettkampf \"bis\".", kUiMsgError);
    return 0;
  }
  std::vector<std::int64_t> competitions;
  for (int i = from; i <= to; ++i) competitions.push_back(rt::guiGetItemData(g(COM_WKVON), i));
  std::vector<WKPLATZ_ROUND> rounds;
  sysStatus("Ergebnisliste wird exportiert...", -1);
  if (!wkerglisteRead(meet, competitions, rounds)) return 0;
  if (!wkplatzHasTimes(rounds)) {
    tell("Für die gewählten Wettkämpfe sind noch keine Zeiten erfasst.", kUiMsgInfo);
    return 0;
  }
  const std::string file = expChooseFile("Ergebnisliste speichern", prefsStr("Letzter Pfad"), kind);
  if (file == "#") return 0;
  VECVI_DOCUMENT* doc = wkerglisteLayout(meet, rounds);
  if (kind == kExpPrinter) return printShowPreview(doc) == 1 ? 1 : 0;
  const std::int64_t written = expWritePdf(doc, file);
  expReportPdf(written, file);
  return written == 1 ? 1 : 0;
}

void wkerglisteHookUiDefinition() {
  uiContainerBegin("WKERGLISTE", "Ergebnisliste", 2);
  dlgFrame("", "Datenquelle");
  dlgGridBox(2, "item:2");
  label("Veranstaltung:");
  dlgGadget("combobox", "#COM_WKERGLISTE_VERANSTALTUNG");
  label("Wettkampf: von:");
  dlgHBox("no");
  dlgGadget("combobox", "#COM_WKERGLISTE_WKVON", "", "", 200);
  dlgGadget("text", "", "bis:");
  dlgGadget("combobox", "#COM_WKERGLISTE_WKBIS", "", "", 200);
  dlgClose();
  dlgClose();  // grid
  dlgClose();  // frame
  dlgEmpty();
  dlgHBox("no");
  dlgGadget("button", "#BUT_WKERGLISTE_OK", "Ausgeben", "#KX_Button_Default", -1, 20);
  dlgClose();
  uiContainerEnd();
  uiContainerAddMenu("WKERGLISTE", kMenuPage);
}

void wkerglisteHookUiLoaded() {}

void wkerglisteUiEvents(UI_EVENT* event) {
  const std::int64_t gadget = uiEventGetGadget(event);
  switch (uiEventAction(event)) {
    case UiAction::Opened:
      if (gadget != g(CON)) break;
      {
        // Both are asked every time, so that each remembers this opening.
        const bool meets = uiDataChangeCheck(g(COM_VERANSTALTUNG), "db.wk.veranstaltung") == 1;
        const bool competitions = uiDataChangeCheck(g(COM_WKVON), "db.wk.wettkampf") == 1;
        if (meets) wkpickFillMeets(g(COM_VERANSTALTUNG));
        if (meets || competitions) fillCompetitions();
      }
      break;
    case UiAction::Change:
      if (gadget == g(COM_VERANSTALTUNG)) fillCompetitions();
      break;
    case UiAction::Click:
      if (gadget == g(BUT_OK)) {
        if (expOutputMenu(gadget, 1, 1, 0, 0) != 1) break;
        wkerglisteExport(expOutputMenuChoice());
      }
      break;
    default:
      break;
  }
}

namespace {

const SysModuleHook kHooks[] = {
    {SysEvent::UiDefinition, &wkerglisteHookUiDefinition},
    {SysEvent::UiLoaded, &wkerglisteHookUiLoaded},
};

}  // namespace

extern const SysModule wkerglisteModule;
const SysModule wkerglisteModule = {kIdNames, kHooks, &wkerglisteUiEvents};
