// Page "Ergebnisse exportieren": laid out as the certificate page, it writes the chosen result files
// of a meet into a folder.
#include "meet/wkergexp_page.h"

#include <string>

#include "app/ids.h"
#include "app/module.h"
#include "app/prefs.h"
#include "app/sys.h"
#include "meet/wkergexp.h"
#include "meet/wkpick_page.h"
#include "rt/gui/gui.h"
#include "ui/dlg.h"
#include "ui/pagekit.h"
#include "ui/ui.h"
#include "ui/uiContainer.h"
#include "ui/uiEvent.h"
#include "ui/uiForm.h"
#include "ui/uiRequester.h"

namespace {

#define WKERGEXP_IDS(X)                               \
  X(CON, "#CON_WKERGEXP")                             \
  X(COM_VERANSTALTUNG, "#COM_WKERGEXP_VERANSTALTUNG") \
  X(STR_ORT, "#STR_WKERGEXP_ORT")                     \
  X(BUT_ORT, "#BUT_WKERGEXP_ORT")                     \
  X(CHE_DSV, "#CHE_WKERGEXP_DSV")                     \
  X(CHE_VEREIN, "#CHE_WKERGEXP_VEREIN")               \
  X(CHE_LENEX, "#CHE_WKERGEXP_LENEX")                 \
  X(BUT_EXPORT, "#BUT_WKERGEXP_EXPORT")
QUV_DECLARE_IDS(wkergexp, WKERGEXP_IDS)

// Below "Zentrale Protokollsteuerung" (62) and the result list in the menu "&Protokoll".
constexpr std::int64_t kMenuPage = 85;

using pagekit::label;

bool ticked(std::int64_t box) {
  return rt::guiGetState(box) != 0;
}

// Writes the ticked kinds of file of the chosen meet into the folder of the field.
void exportFiles() {
  const std::int64_t meet = wkpickChosen(g(COM_VERANSTALTUNG));
  if (meet < 0) {
    sysMessageShow("Bitte eine Veranstaltung wählen.", "", 2, 0, 1, "OK");
    return;
  }
  unsigned kinds = 0;
  if (ticked(g(CHE_DSV))) kinds |= kWkergexpMeetList;
  if (ticked(g(CHE_VEREIN))) kinds |= kWkergexpClubLists;
  if (ticked(g(CHE_LENEX))) kinds |= kWkergexpLenex;
  wkergexpWriteFiles(meet, rt::guiGetText(g(STR_ORT)), kinds);
}

}  // namespace

void wkergexpHookUiDefinition() {
  uiContainerBegin("WKERGEXP", "Ergebnisse exportieren", 2);
  dlgFrame("", "Datenquelle");
  dlgGridBox(2, "item:2");
  label("Veranstaltung:");
  dlgGadget("combobox", "#COM_WKERGEXP_VERANSTALTUNG", "", "#KX_ComboBox_Image");
  dlgClose();  // grid
  dlgClose();  // frame
  dlgFrame("", "Optionen");
  dlgGridBox(2, "item:2");
  label("Speicherort:");
  dlgHBox("item:1");
  dlgGadget("string", "#STR_WKERGEXP_ORT");
  dlgGadget("button", "#BUT_WKERGEXP_ORT", "...");
  dlgClose();
  label("Dateien:");
  dlgGadget("checkbox", "#CHE_WKERGEXP_DSV", "DSV7-Wettkampfergebnisliste");
  dlgEmpty();
  dlgGadget("checkbox", "#CHE_WKERGEXP_VEREIN", "DSV7-Vereinsergebnisliste je Verein");
  dlgEmpty();
  dlgGadget("checkbox", "#CHE_WKERGEXP_LENEX", "LENEX-Ergebnisdatei");
  dlgClose();  // grid
  dlgClose();  // frame
  dlgEmpty();
  dlgHBox("no");
  dlgGadget("button", "#BUT_WKERGEXP_EXPORT", "Export", "#KX_Button_Default");
  dlgClose();
  uiContainerEnd();
  // The menu items open the page before it is built.
  uiContainerAddMenu("WKERGEXP", kMenuPage);
}

void wkergexpHookUiLoaded() {
  for (std::int64_t box : {g(CHE_DSV), g(CHE_VEREIN), g(CHE_LENEX)}) rt::guiSetState(box, 1);
  // Options and choosers of the page: read when it acts, they store nothing by themselves.
  uiFormChoices(g(CON), {g(COM_VERANSTALTUNG), g(STR_ORT), g(CHE_DSV), g(CHE_VEREIN), g(CHE_LENEX)});
}

void wkergexpUiEvents(UI_EVENT* event) {
  const std::int64_t gadget = uiEventGetGadget(event);
  switch (uiEventAction(event)) {
    case UiAction::Opened:
      if (uiDataChangeCheck(g(COM_VERANSTALTUNG), "db.wk.veranstaltung") == 1) wkpickFillMeets(g(COM_VERANSTALTUNG));
      // The folder starts where the last file was chosen.
      if (rt::guiGetText(g(STR_ORT)).empty()) rt::guiSetText(g(STR_ORT), prefsStr("Letzter Pfad"));
      break;
    case UiAction::Click:
      if (gadget == g(BUT_ORT))
        uiRequesterPathToGadget(g(STR_ORT), rt::guiGetText(g(STR_ORT)));
      else if (gadget == g(BUT_EXPORT))
        exportFiles();
      break;
    default:
      break;
  }
}

namespace {

const SysModuleHook kHooks[] = {
    {SysEvent::UiDefinition, &wkergexpHookUiDefinition},
    {SysEvent::UiLoaded, &wkergexpHookUiLoaded},
};

}  // namespace

extern const SysModule wkergexpModule;
const SysModule wkergexpModule = {kIdNames, kHooks, &wkergexpUiEvents};
