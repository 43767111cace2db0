// Withdrawals page "Abmeldungen bearbeiten": the starts of a meet narrowed by club, competition and
// participant; withdrawing a start or all starts of an athlete, and entering a start again.
#include "meet/wkmeldab_page.h"

#include <string>
#include <vector>

#include "app/ids.h"
#include "app/module.h"
#include "meet/wkmeld_page.h"
#include "meet/wkpick_page.h"
#include "rt/gui/gui.h"
#include "swim/conv.h"
#include "ui/dlg.h"
#include "ui/ui.h"
#include "ui/uiContainer.h"
#include "ui/uiEvent.h"
#include "ui/uiForm.h"

namespace {

// Each row pairs the short name used with g() below with the control's full identifier. The page
// definition spells that identifier out again as a string, so a renamed control has to change in
// both places.
#define WKMELDAB_IDS(X)                                  \
  X(CON, "#CON_WKMELDAB")                                \
  X(COM_VERANSTALTUNG, "#COM_WKMELDAB_VERANSTALTUNG")    \
  X(COM_VEREIN, "#COM_WKMELDAB_VEREIN")                  \
  X(COM_WETTKAMPF, "#COM_WKMELDAB_WETTKAMPF")            \
  X(COM_STARTER, "#COM_WKMELDAB_STARTER")                \
  X(LII_STARTS, "#LII_WKMELDAB_STARTS")                  \
  X(BUT_EINZELAB, "#BUT_WKMELDAB_EINZELAB")              \
  X(BUT_GESAMTAB, "#BUT_WKMELDAB_GESAMTAB")
QUV_DECLARE_IDS(wkmeldab, WKMELDAB_IDS)

constexpr std::int64_t kMenuPage = 52;

// One state for the whole page, created on first use and shared by the filling, the buttons and
// the reset after loading.
WkmeldListState& page() {
  static WkmeldListState p;
  return p;
}

// The values follow the field order of WkmeldControls. All fields have the same integer type, so
// swapping two pickers would still compile.
constexpr WkmeldControls kControls{g(COM_VERANSTALTUNG), g(COM_VEREIN), g(COM_WETTKAMPF), g(COM_STARTER),
                                   g(LII_STARTS)};

// A chosen relay leaves out the athletes' starts and a chosen athlete the relays'; with neither
// chosen both are read, athletes first. When the athlete query fails, the relay query is not run.
int wkmeldabFillStarts() {
  return wkmeldFillList(kControls, page(), false, [](const WKMELD_FILTER& f, std::vector<WKMELD_ROW>& rows) {
    const bool athletes = f.iRelay < 0;
    const bool relays = f.iAthlete < 0;
    bool ok = !athletes || wkmeldabQueryStarts(f, false, rows);
    if (ok && relays) ok = wkmeldabQueryStarts(f, true, rows);
    return ok;
  });
}

// Begins with the state for no selection: both buttons off and the first one set to withdraw. The
// early returns below rely on this, and nothing of the previously selected row remains.
int wkmeldabUpdateButtons() {
  WkmeldListState& p = page();
  rt::guiDisable(g(BUT_EINZELAB), true);
  rt::guiDisable(g(BUT_GESAMTAB), true);
  p.firstAction = 0;
  rt::guiSetText(g(BUT_EINZELAB), "Start abmelden");
  const std::int64_t list = g(LII_STARTS);
  const std::int64_t key = wkmeldSelectedKey(list);
  if (key < 0) return 1;
  const std::int64_t kind = wkmeldRowKind(key);
  // The row key carries only id and kind, so the status is read back from the text of column 4
  // (name is 0, entry time 3). A withdrawn reserve is recognised too, because wkmeldRowCells shows
  // the reserve text only for status 0.
  const std::string statusText = rt::guiGetItemText(list, static_cast<int>(rt::guiGetState(list)), 4);
  const bool withdrawn = convResultStatus(statusText, CONV_GERMAN, CONV_DB) == "-3";
  if (kind != WKMELD_START_ATHLETE && kind != WKMELD_START_RELAY) return 1;
  rt::guiDisable(g(BUT_EINZELAB), false);
  // A relay start has no athlete whose other starts could follow, and wkmeldabWriteStatus refuses
  // scope 1 for it.
  if (kind == WKMELD_START_ATHLETE) rt::guiDisable(g(BUT_GESAMTAB), false);
  if (withdrawn) {
    rt::guiSetText(g(BUT_EINZELAB), "Start anmelden");
    // This is the mode handed to wkmeldabWriteStatus on the next click: 1 enters the start again,
    // 0 withdraws it.
    p.firstAction = 1;
  }
  return 1;
}

// Withdraws or re-enters the selected start (mode 0 / 1); scope 1: all starts of its athlete.
// 1 without a selected row or when written, 0 when not.
int wkmeldabSetStatus(std::int64_t mode, std::int64_t scope) {
  const std::int64_t key = wkmeldSelectedKey(g(LII_STARTS));
  if (key < 0) return 1;
  // The meet limits the change only for scope 1; for a single start the id from the row key is
  // enough.
  return wkmeldabWriteStatus(key, mode, scope, wkpickChosen(g(COM_VERANSTALTUNG)));
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Page definition and events

void wkmeldabHookUiDefinition() {
  uiContainerBegin("WKMELDAB", "Abmeldungen bearbeiten", 2);
  wkmeldDefinePickers("WKMELDAB");
  dlgFrame("", "vorhandene Starts");
  dlgVBox("item:1");
  dlgGadget("listicon", "#LII_WKMELDAB_STARTS", "",
            "#KX_ListIcon_GridLines | #KX_ListIcon_FullRowSelect | #KX_ListIcon_AlwaysShowSelection");
  dlgHBox("no");
  dlgGadget("button", "#BUT_WKMELDAB_EINZELAB", "Start abmelden");
  dlgGadget("button", "#BUT_WKMELDAB_GESAMTAB", "Sportler abmelden");
  dlgClose();
  dlgClose();
  dlgClose();
  uiContainerEnd();
  // The menu items open the page before it is built.
  uiContainerAddMenu("WKMELDAB", kMenuPage);
}

void wkmeldabHookUiLoaded() {
  wkmeldAddColumns("#LII_WKMELDAB_STARTS", 40, false);
  rt::guiDisable(g(BUT_EINZELAB), true);
  rt::guiDisable(g(BUT_GESAMTAB), true);
  // Forgets the filters of the last filling, so the next one counts as the first.
  page() = WkmeldListState{};
  // Options and choosers of the page: read when it acts, they store nothing by themselves.
  uiFormChoices(g(CON), {g(COM_VERANSTALTUNG), g(COM_VEREIN), g(COM_WETTKAMPF), g(COM_STARTER)});
}

void wkmeldabUiEvents(UI_EVENT* event) {
  // The shared picker and list events come first; only a click they did not take reaches the two
  // buttons.
  static const WkmeldProcs procs{&wkmeldabFillStarts, &wkmeldabUpdateButtons};
  if (wkmeldPickerEvent(event, g(CON), kControls, procs) || uiEventAction(event) != UiAction::Click) return;
  const std::int64_t gadget = uiEventGetGadget(event);
  if (gadget == g(BUT_EINZELAB) || gadget == g(BUT_GESAMTAB)) {
    const bool single = gadget == g(BUT_EINZELAB);
    // The second button always withdraws.
    wkmeldabSetStatus(single ? page().firstAction : 0, single ? 0 : 1);
    // Refills whatever the write returned, so the list shows what the database holds. The buttons
    // come after it because they read the status text of the refilled row.
    wkmeldabFillStarts();
    wkmeldabUpdateButtons();
  }
}

// ---------------------------------------------------------------------------------------------
// The module

namespace {

const SysModuleHook kHooks[] = {
    {SysEvent::UiDefinition, &wkmeldabHookUiDefinition},
    {SysEvent::UiLoaded, &wkmeldabHookUiLoaded},
};

}  // namespace

// A const object at namespace scope is local to its file in C++; this declaration gives the module
// external linkage.
extern const SysModule wkmeldabModule;
const SysModule wkmeldabModule = {kIdNames, kHooks, &wkmeldabUiEvents};
