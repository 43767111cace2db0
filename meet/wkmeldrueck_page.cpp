// Rejections page "Meldungen zurückweisen": the starts and rejected entries of a meet narrowed like
// the withdrawals page; a start is moved into the rejected entries with a remark and back.
#include "meet/wkmeldrueck_page.h"

#include <string>
#include <vector>

#include "app/ids.h"
#include "app/module.h"
#include "meet/wkmeldab.h"
#include "meet/wkmeldab_page.h"
#include "meet/wkmeldrueck.h"
#include "meet/wkpick_page.h"
#include "rt/gui/gui.h"
#include "ui/dlg.h"
#include "ui/ui.h"
#include "ui/uiContainer.h"
#include "ui/uiEvent.h"
#include "ui/uiList.h"
#include "ui/uiWindow.h"

namespace {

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

// The page record: the filters of the last complete filling of the list and the first button's
// action (1 reject, 0 accept).
struct Page {
  bool filled = false;
  WKMELD_FILTER last;
  std::int64_t firstAction = 0;
};

Page& page() {
  static Page p;
  return p;
}

}  // namespace

int wkmeldrueckFillMeets() {
  return wkpickFillMeets(g(COM_VERANSTALTUNG), true);
}

int wkmeldrueckFillClubs() {
  return wkpickFillClubs(g(COM_VEREIN), g(COM_VERANSTALTUNG), WkpickAll::WithMeet);
}

int wkmeldrueckFillCompetitions() {
  WkpickCompetitions all;
  all.bAll = true;
  return wkpickFillCompetitions({g(COM_WETTKAMPF)}, g(COM_VERANSTALTUNG), all);
}

int wkmeldrueckFillStarters() {
  return wkmeldFillStarters(g(COM_STARTER), g(COM_VERANSTALTUNG), g(COM_VEREIN), g(COM_WETTKAMPF));
}

int wkmeldrueckFillEntries() {
  const WKMELD_FILTER f = wkmeldReadFilter(g(COM_VERANSTALTUNG), g(COM_VEREIN), g(COM_WETTKAMPF), g(COM_STARTER));
  if (f.iMeet < 0) return 0;
  const std::int64_t list = g(LII_STARTS);
  const long long selected = rt::guiGetState(list);
  uiListClear(list, 0);
  std::vector<WKMELD_ROW> rows;
  bool ok = true;
  // Rejected entries before the starts, athletes before relays.
  for (const bool relay : {false, true}) {
    if (!ok || (relay ? f.iAthlete >= 0 : f.iRelay >= 0)) continue;
    ok = wkmeldrueckQueryRejections(f, relay, rows) && wkmeldabQueryStarts(f, relay, rows);
  }
  wkmeldAddRows(list, rows, true);
  if (!ok) return 0;
  Page& p = page();
  const bool same = p.filled && p.last == f;
  rt::guiSetState(list, same && selected < rt::guiCountItems(list) ? selected : -1);
  p.filled = true;
  p.last = f;
  return 1;
}

int wkmeldrueckUpdateButtons() {
  Page& p = page();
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
    p.firstAction = 1;
  } else {
    rt::guiSetText(g(BUT_EINZELRUECK), "Meldung annehmen");
    rt::guiDisable(g(BUT_BEMERKUNG), false);
  }
  return 1;
}

int wkmeldrueckToggleEntry(std::int64_t action) {
  const std::int64_t key = wkmeldSelectedKey(g(LII_STARTS));
  if (key < 0) return 1;
  const std::int64_t kind = wkmeldRowKind(key);
  const std::int64_t id = wkmeldRowId(key);
  WkmeldrueckMove result = WkmeldrueckMove::Done;
  if ((kind == WKMELD_START_ATHLETE || kind == WKMELD_START_RELAY) && action == 1)
    result = wkmeldrueckMoveEntry(id, -1, rt::guiGetText(g(STR_BEMERKUNG)));
  else if ((kind == WKMELD_REJECTED_ATHLETE || kind == WKMELD_REJECTED_RELAY) && action == 0)
    result = wkmeldrueckMoveEntry(-1, id, "");
  if (result == WkmeldrueckMove::Refused)
    uiMessageShow("Die Meldung kann nicht angenommen werden: der Teilnehmer hat in diesem Wettkampf bereits "
                  "einen Start oder passt nicht zu diesem Wettkampf. Die Zurückweisung bleibt bestehen.",
                  "", kUiMsgError, 0, 1, "OK");
  return result == WkmeldrueckMove::Done ? 1 : 0;
}

int wkmeldrueckSaveRemark() {
  const std::int64_t key = wkmeldSelectedKey(g(LII_STARTS));
  if (key < 0) return 1;
  const std::int64_t kind = wkmeldRowKind(key);
  if (kind != WKMELD_REJECTED_ATHLETE && kind != WKMELD_REJECTED_RELAY) return 0;
  wkmeldrueckStoreRemark(wkmeldRowId(key), rt::guiGetText(g(STR_BEMERKUNG)));
  return 1;
}

// ---------------------------------------------------------------------------------------------
// Page definition and events

void wkmeldrueckHookUiDefinition() {
  auto picker = [](const std::string& label, const std::string& id) {
    dlgGadget("text", "", label, "#KX_Text_Right");
    dlgGadget("combobox", id, "", "#KX_ComboBox_Image");
  };
  uiContainerBegin("WKMELDRUECK", "Meldungen zurückweisen", 2);
  dlgGridBox(2, "item:2");
  picker("Veranstaltung:", "#COM_WKMELDRUECK_VERANSTALTUNG");
  picker("Verein:", "#COM_WKMELDRUECK_VEREIN");
  picker("Wettkampf:", "#COM_WKMELDRUECK_WETTKAMPF");
  picker("Starter:", "#COM_WKMELDRUECK_STARTER");
  dlgClose();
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
}

void wkmeldrueckHookUiLoaded() {
  const char* list = "#LII_WKMELDRUECK_STARTS";
  uiListAddColumn(list, 0, "Name", 30, ".*", -1);
  uiListAddColumn(list, 1, "Wk-Nr.", 10, "\\d+", -1);
  uiListAddColumn(list, 2, "Strecke", 25, ".*", -1);
  uiListAddColumn(list, 3, "Meldezeit", 15, "\\d{0,2}:?\\d{1,2}:\\d{2},\\d{2}", -1);
  uiListAddColumn(list, 4, "Status", 10, ".*", -1);
  uiListAddColumn(list, 5, "Bemerkung", 10, ".*", -1);
  rt::guiDisable(g(BUT_EINZELRUECK), true);
  rt::guiDisable(g(BUT_BEMERKUNG), true);
  rt::guiDisable(g(STR_BEMERKUNG), true);
  page() = Page{};
  uiContainerAddMenu("WKMELDRUECK", kMenuPage);
}

void wkmeldrueckUiEvents(UI_EVENT* event) {
  const std::int64_t gadget = uiEventGetGadget(event);
  switch (uiEventAction(event)) {
    case UiAction::Opened:
      if (gadget == g(CON) && uiDataChangeCheck(g(COM_VERANSTALTUNG), "db.wk.veranstaltung") == 1)
        wkmeldrueckFillMeets();
      break;
    case UiAction::Change:
      if (gadget == g(COM_VERANSTALTUNG)) {
        wkmeldrueckFillClubs();
        wkmeldrueckFillCompetitions();
        wkmeldrueckFillStarters();
        wkmeldrueckFillEntries();
      } else if (gadget == g(COM_VEREIN) || gadget == g(COM_WETTKAMPF)) {
        wkmeldrueckFillStarters();
        wkmeldrueckFillEntries();
      } else if (gadget == g(COM_STARTER)) {
        wkmeldrueckFillEntries();
      } else if (gadget == g(LII_STARTS)) {
        wkmeldrueckUpdateButtons();
      }
      break;
    case UiAction::Click:
      if (gadget == g(LII_STARTS)) {
        wkmeldrueckUpdateButtons();
      } else if (gadget == g(BUT_EINZELRUECK)) {
        wkmeldrueckToggleEntry(page().firstAction);
        wkmeldrueckFillEntries();
        wkmeldrueckUpdateButtons();
      } else if (gadget == g(BUT_BEMERKUNG)) {
        wkmeldrueckSaveRemark();
        wkmeldrueckFillEntries();
        wkmeldrueckUpdateButtons();
      }
      break;
    default:
      break;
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

extern const SysModule wkmeldrueckModule;
const SysModule wkmeldrueckModule = {kIdNames, kHooks, &wkmeldrueckUiEvents};
