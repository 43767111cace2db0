// Rejections page "Meldungen zurückweisen": the starts and rejected entries of a meet narrowed like
// the withdrawals page; a start is moved into the rejected entries with a remark and back.
#include "meet/wkmeldrueck_page.h"

#include <string>
#include <vector>

#include "app/ids.h"
#include "app/module.h"
#include "meet/wkmeld_page.h"
#include "meet/wkmeldab.h"
#include "meet/wkmeldrueck.h"
#include "meet/wkpick_page.h"
#include "rt/gui/gui.h"
#include "ui/dlg.h"
#include "ui/ui.h"
#include "ui/uiContainer.h"
#include "ui/uiEvent.h"
#include "ui/uiForm.h"
#include "ui/uiWindow.h"

namespace {

// Gadget names are given as text here and again in the page definition below. Both spellings must
// agree, or the code addresses a gadget that the page does not have.
#define WKMELDRUECK_IDS(X)                                  \
  X(CON, "#CON_WKMELDRUECK")                                \
  X(COM_VERANSTALTUNG, "#COM_WKMELDRUECK_VERANSTALTUNG")    \
  X(COM_VEREIN, "#COM_WKMELDRUECK_VEREIN")                  \
  X(COM_WETTKAMPF, "#COM_WKMELDRUECK_WETTKAMPF")            \
  X(COM_STARTER, "#COM_WKMELDRUECK_STARTER")                \
  X(LII_STARTS, "#LII_WKMELDRUECK_STARTS")                  \
  X(STR_BEMERKUNG, "#STR_WKMELDRUECK_BEMERKUNG")            \
  X(BUT_EINZELRUECK, "#BUT_WKMELDRUECK_EINZELRUECK")        \
  X(BUT_BEMERKUNG, "#BUT_WKMELDRUECK_BEMERKUNG")
QUV_DECLARE_IDS(wkmeldrueck, WKMELDRUECK_IDS)

constexpr std::int64_t kMenuPage = 51;

// Page state shared by filling, button update and click handling. It is created on first use and
// set back to defaults when the page is loaded.
WkmeldListState& page() {
  static WkmeldListState p;
  return p;
}

// The same controls serve the list query and the picker events, so both work on one set of
// choosers.
constexpr WkmeldControls kControls{g(COM_VERANSTALTUNG), g(COM_VEREIN), g(COM_WETTKAMPF), g(COM_STARTER),
                                   g(LII_STARTS)};

// Reloads the list through the shared filler, which hands the current filter to the callback. The
// callback returns false as soon as one query fails.
int wkmeldrueckFillEntries() {
  return wkmeldFillList(kControls, page(), true, [](const WKMELD_FILTER& f, std::vector<WKMELD_ROW>& rows) {
    bool ok = true;
    // Rejected entries before the starts, athletes before relays.
    for (const bool relay : {false, true}) {
      // A chosen athlete rules out the relay pass and a chosen relay the athlete pass. With
      // iAthlete = 7 and iRelay = -1 only the athlete pass runs; with both at -1 both run. After a
      // failed query the remaining pass is skipped too.
      if (!ok || (relay ? f.iAthlete >= 0 : f.iRelay >= 0)) continue;
      // The resulting order is rejected athletes, athlete starts, rejected relays, relay starts.
      // If the rejections query fails, the starts are not queried.
      ok = wkmeldrueckQueryRejections(f, relay, rows) && wkmeldabQueryStarts(f, relay, rows);
    }
    return ok;
  });
}

// Derives button states, the first button's label and firstAction from the selected row. It has to
// run after each refill or selection change, because a click acts on the stored firstAction.
int wkmeldrueckUpdateButtons() {
  WkmeldListState& p = page();
  // Everything is first put into the state for no selection, so the early return below leaves the
  // label reset and the controls disabled.
  p.firstAction = 0;
  rt::guiSetText(g(BUT_EINZELRUECK), "Meldung zurückweisen");
  rt::guiDisable(g(BUT_EINZELRUECK), true);
  rt::guiDisable(g(BUT_BEMERKUNG), true);
  rt::guiDisable(g(STR_BEMERKUNG), true);
  const std::int64_t key = wkmeldSelectedKey(g(LII_STARTS));
  if (key < 0) return 1;
  const std::int64_t kind = wkmeldRowKind(key);
  rt::guiDisable(g(BUT_EINZELRUECK), false);
  rt::guiDisable(g(STR_BEMERKUNG), false);
  if (kind == WKMELD_START_ATHLETE || kind == WKMELD_START_RELAY) {
    // 1 means reject and matches the label set above. For a rejected entry the value stays 0,
    // meaning accept.
    p.firstAction = 1;
  } else {
    rt::guiSetText(g(BUT_EINZELRUECK), "Meldung annehmen");
    // Only a rejected entry has a stored remark to change; for a start the text is used when it
    // gets rejected.
    rt::guiDisable(g(BUT_BEMERKUNG), false);
  }
  return 1;
}

// Runs the first button's action on the selected row: 1 rejects a start, 0 accepts a rejected
// entry; other combinations do nothing. 1, or 0 when the move was refused or failed (the host has
// been told).
int wkmeldrueckToggleEntry(std::int64_t action) {
  const std::int64_t key = wkmeldSelectedKey(g(LII_STARTS));
  if (key < 0) return 1;
  const std::int64_t kind = wkmeldRowKind(key);
  const std::int64_t id = wkmeldRowId(key);
  WkmeldrueckMove result = WkmeldrueckMove::Done;
  std::string swum;
  // The row kind must fit the action, so an action left from another selection cannot move the
  // entry the wrong way. The id that does not apply is passed as -1.
  if ((kind == WKMELD_START_ATHLETE || kind == WKMELD_START_RELAY) && action == 1)
    result = wkmeldrueckMoveEntry(id, -1, rt::guiGetText(g(STR_BEMERKUNG)), &swum);
  else if ((kind == WKMELD_REJECTED_ATHLETE || kind == WKMELD_REJECTED_RELAY) && action == 0)
    result = wkmeldrueckMoveEntry(-1, id, "");
  // Only Refused and Swum need a message here, since a failed statement has already been reported.
  if (result == WkmeldrueckMove::Refused)
    uiMessageShow(
        "Die Meldung kann nicht angenommen werden: der Teilnehmer hat in diesem Wettkampf bereits "
        "einen Start oder passt nicht zu diesem Wettkampf. Die Zurückweisung bleibt bestehen.",
        "", kUiMsgError, 0, 1, "OK");
  else if (result == WkmeldrueckMove::Swum)
    uiMessageShow("Die Meldung kann nicht zurückgewiesen werden: der Start " + swum +
                      " hat bereits ein Ergebnis, das eine Zurückweisung löschen würde. Der Start bleibt bestehen.",
                  "", kUiMsgError, 0, 1, "OK");
  return result == WkmeldrueckMove::Done ? 1 : 0;
}

// Stores the remark field into the selected rejected entry; 0 for a start row, 1 otherwise.
int wkmeldrueckSaveRemark() {
  const std::int64_t key = wkmeldSelectedKey(g(LII_STARTS));
  if (key < 0) return 1;
  const std::int64_t kind = wkmeldRowKind(key);
  if (kind != WKMELD_REJECTED_ATHLETE && kind != WKMELD_REJECTED_RELAY) return 0;
  wkmeldrueckStoreRemark(wkmeldRowId(key), rt::guiGetText(g(STR_BEMERKUNG)));
  return 1;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Page definition and events

void wkmeldrueckHookUiDefinition() {
  // Each dlgClose ends the innermost open frame or box, so their number and order must follow the
  // nesting.
  uiContainerBegin("WKMELDRUECK", "Meldungen zurückweisen", 2);
  wkmeldDefinePickers("WKMELDRUECK");
  dlgFrame("", "vorhandene Meldungen");
  dlgGadget("listicon", "#LII_WKMELDRUECK_STARTS", "",
            "#KX_ListIcon_GridLines | #KX_ListIcon_FullRowSelect | #KX_ListIcon_AlwaysShowSelection");
  dlgClose();
  dlgEmpty();
  dlgFrame("", "Meldung zurückweisen/annehmen");
  dlgVBox();
  dlgHBox("item:2");
  dlgGadget("text", "", "Bemerkung:");
  dlgGadget("string", "#STR_WKMELDRUECK_BEMERKUNG");
  dlgClose();
  dlgHBox("no");
  dlgGadget("button", "#BUT_WKMELDRUECK_EINZELRUECK", "Meldung zurückweisen");
  dlgGadget("button", "#BUT_WKMELDRUECK_BEMERKUNG", "Bemerkung speichern");
  dlgClose();
  dlgClose();
  dlgClose();
  uiContainerEnd();
  // The menu items open the page before it is built.
  uiContainerAddMenu("WKMELDRUECK", kMenuPage);
}

void wkmeldrueckHookUiLoaded() {
  wkmeldAddColumns("#LII_WKMELDRUECK_STARTS", 30, true);
  rt::guiDisable(g(BUT_EINZELRUECK), true);
  rt::guiDisable(g(BUT_BEMERKUNG), true);
  rt::guiDisable(g(STR_BEMERKUNG), true);
  // Drops the state of an earlier load, including firstAction.
  page() = WkmeldListState{};
  // Options and choosers of the page: read when it acts, they store nothing by themselves.
  uiFormChoices(g(CON), {g(COM_VERANSTALTUNG), g(COM_VEREIN), g(COM_WETTKAMPF), g(COM_STARTER), g(STR_BEMERKUNG)});
}

// Picker events are handled first by the shared code; only clicks it did not consume reach the two
// buttons.
void wkmeldrueckUiEvents(UI_EVENT* event) {
  static const WkmeldProcs procs{&wkmeldrueckFillEntries, &wkmeldrueckUpdateButtons};
  if (wkmeldPickerEvent(event, g(CON), kControls, procs) || uiEventAction(event) != UiAction::Click) return;
  const std::int64_t gadget = uiEventGetGadget(event);
  if (gadget == g(BUT_EINZELRUECK)) {
    // The list is reloaded even after a refused move. The buttons come last because they depend on
    // the selection in the refilled list.
    wkmeldrueckToggleEntry(page().firstAction);
    wkmeldrueckFillEntries();
    wkmeldrueckUpdateButtons();
  } else if (gadget == g(BUT_BEMERKUNG)) {
    wkmeldrueckSaveRemark();
    wkmeldrueckFillEntries();
    wkmeldrueckUpdateButtons();
  }
}

// ---------------------------------------------------------------------------------------------
// The module

namespace {

const SysModuleHook kHooks[] = {
    {SysEvent::UiDefinition, &wkmeldrueckHookUiDefinition},
    {SysEvent::UiLoaded, &wkmeldrueckHookUiLoaded},
};

}  // namespace

// A const object at namespace scope is otherwise local to its source file; this declaration gives
// the module external linkage so that other sources can refer to it.
extern const SysModule wkmeldrueckModule;
const SysModule wkmeldrueckModule = {kIdNames, kHooks, &wkmeldrueckUiEvents};
