// Withdrawals page "Abmeldungen bearbeiten": the starts of a meet narrowed by club, competition and
// participant; withdrawing a start or all starts of an athlete, and entering a start again.
#include "meet/wkmeldab_page.h"

#include <string>
#include <vector>

#include "app/ids.h"
#include "app/module.h"
#include "meet/wkpick_page.h"
#include "rt/gui/gui.h"
#include "swim/conv.h"
#include "ui/dlg.h"
#include "ui/ui.h"
#include "ui/uiContainer.h"
#include "ui/uiEvent.h"
#include "ui/uiList.h"
#include "ui/uiPicture.h"
#include "ui/uiWindow.h"

namespace {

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

// The page record: the filters of the last filling of the list (kept only after a complete one)
// and what the first button does (0 withdraw, 1 enter again).
struct Page {
  bool filled = false;
  WKMELD_FILTER last;
  std::int64_t firstAction = 0;
};

Page& page() {
  static Page p;
  return p;
}

std::int64_t relayIcon() {
  return uiImageGet(uiPictureOfMenuItem(29), 16, 16);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Shared with the rejections page

int wkmeldFillStarters(std::int64_t combo, std::int64_t meetCombo, std::int64_t clubCombo,
                       std::int64_t competitionCombo) {
  const std::int64_t meet = wkpickChosen(meetCombo);
  if (meet < 0) return 0;
  const WKMELD_FILTER f = wkmeldReadFilter(meetCombo, clubCombo, competitionCombo, -1);
  rt::guiClearItems(combo);
  rt::guiSetItemData(combo, rt::guiAddItem(combo, -1, "< alle Teilnehmer >"), -1);
  std::vector<WKMELD_PARTICIPANT> athletes, relays;
  const int ok = wkmeldQueryParticipants(meet, f.iClub, f.iCompetition, athletes, relays);
  for (const WKMELD_PARTICIPANT& a : athletes)
    rt::guiSetItemData(combo, rt::guiAddItem(combo, -1, a.zText, uiIconGender(a.iGens)), a.iId);
  rt::guiSetData(combo, 1 + static_cast<long long>(athletes.size()));
  const std::int64_t icon = relayIcon();
  for (const WKMELD_PARTICIPANT& r : relays) rt::guiSetItemData(combo, rt::guiAddItem(combo, -1, r.zText, icon), r.iId);
  rt::guiSetState(combo, 0);
  return ok;
}

WKMELD_FILTER wkmeldReadFilter(std::int64_t meetCombo, std::int64_t clubCombo, std::int64_t competitionCombo,
                               std::int64_t starterCombo) {
  WKMELD_FILTER f;
  f.iMeet = wkpickChosen(meetCombo);
  // Item 0 of the narrowing pickers stands for "all".
  auto narrowed = [](std::int64_t combo) { return rt::guiGetState(combo) > 0 ? wkpickChosen(combo) : -1; };
  f.iClub = narrowed(clubCombo);
  f.iCompetition = narrowed(competitionCombo);
  if (starterCombo >= 0) {
    const long long i = rt::guiGetState(starterCombo);
    const long long firstRelay = rt::guiGetData(starterCombo);
    if (i > 0 && i < firstRelay)
      f.iAthlete = wkpickChosen(starterCombo);
    else if (i > 0 && i >= firstRelay)
      f.iRelay = wkpickChosen(starterCombo);
  }
  return f;
}

void wkmeldAddRows(std::int64_t list, const std::vector<WKMELD_ROW>& rows, bool withRemark) {
  const std::int64_t relay = relayIcon();
  for (const WKMELD_ROW& r : rows) {
    const std::int64_t kind = wkmeldRowKind(r.iKey);
    const bool isRelay = kind == WKMELD_START_RELAY || kind == WKMELD_REJECTED_RELAY;
    const std::vector<std::string> cells = wkmeldRowCells(r, withRemark);
    std::string line;
    for (std::size_t i = 0; i < cells.size(); ++i) line += (i ? "\n" : "") + cells[i];
    const int item = rt::guiAddItem(list, -1, line, isRelay ? relay : uiIconGender(r.iGens));
    rt::guiSetItemData(list, item, r.iKey);
  }
}

std::int64_t wkmeldSelectedKey(std::int64_t list) {
  const long long row = rt::guiGetState(list);
  if (row < 0 || row >= rt::guiCountItems(list)) return -1;
  return rt::guiGetItemData(list, static_cast<int>(row));
}

// ---------------------------------------------------------------------------------------------
// The withdrawals page

int wkmeldabFillMeets() {
  return wkpickFillMeets(g(COM_VERANSTALTUNG), true);
}

int wkmeldabFillClubs() {
  return wkpickFillClubs(g(COM_VEREIN), g(COM_VERANSTALTUNG), WkpickAll::WithMeet);
}

int wkmeldabFillCompetitions() {
  WkpickCompetitions all;
  all.bAll = true;
  return wkpickFillCompetitions({g(COM_WETTKAMPF)}, g(COM_VERANSTALTUNG), all);
}

int wkmeldabFillStarters() {
  return wkmeldFillStarters(g(COM_STARTER), g(COM_VERANSTALTUNG), g(COM_VEREIN), g(COM_WETTKAMPF));
}

int wkmeldabFillStarts() {
  const WKMELD_FILTER f = wkmeldReadFilter(g(COM_VERANSTALTUNG), g(COM_VEREIN), g(COM_WETTKAMPF), g(COM_STARTER));
  if (f.iMeet < 0) return 0;
  const std::int64_t list = g(LII_STARTS);
  const long long selected = rt::guiGetState(list);
  uiListClear(list, 0);
  const bool athletes = f.iRelay < 0;
  const bool relays = f.iAthlete < 0;
  std::vector<WKMELD_ROW> rows;
  bool ok = !athletes || wkmeldabQueryStarts(f, false, rows);
  if (ok && relays) ok = wkmeldabQueryStarts(f, true, rows);
  wkmeldAddRows(list, rows, false);
  if (!ok) return 0;
  Page& p = page();
  const bool same = p.filled && p.last == f;
  rt::guiSetState(list, same && selected < rt::guiCountItems(list) ? selected : -1);
  p.filled = true;
  p.last = f;
  return 1;
}

int wkmeldabUpdateButtons() {
  Page& p = page();
  rt::guiDisable(g(BUT_EINZELAB), true);
  rt::guiDisable(g(BUT_GESAMTAB), true);
  p.firstAction = 0;
  rt::guiSetText(g(BUT_EINZELAB), "Start abmelden");
  const std::int64_t list = g(LII_STARTS);
  const std::int64_t key = wkmeldSelectedKey(list);
  if (key < 0) return 1;
  const std::int64_t kind = wkmeldRowKind(key);
  const std::string statusText = rt::guiGetItemText(list, static_cast<int>(rt::guiGetState(list)), 4);
  const bool withdrawn = convResultStatus(statusText, CONV_GERMAN, CONV_DB) == "-3";
  if (kind != WKMELD_START_ATHLETE && kind != WKMELD_START_RELAY) return 1;
  rt::guiDisable(g(BUT_EINZELAB), false);
  if (kind == WKMELD_START_ATHLETE) rt::guiDisable(g(BUT_GESAMTAB), false);
  if (withdrawn) {
    rt::guiSetText(g(BUT_EINZELAB), "Start anmelden");
    p.firstAction = 1;
  }
  return 1;
}

int wkmeldabSetStatus(std::int64_t mode, std::int64_t scope) {
  const std::int64_t key = wkmeldSelectedKey(g(LII_STARTS));
  if (key < 0) return 1;
  return wkmeldabWriteStatus(key, mode, scope, wkpickChosen(g(COM_VERANSTALTUNG)));
}

// ---------------------------------------------------------------------------------------------
// Page definition and events

void wkmeldabHookUiDefinition() {
  auto picker = [](const std::string& label, const std::string& id) {
    dlgGadget("text", "", label, "#KX_Text_Right");
    dlgGadget("combobox", id, "", "#KX_ComboBox_Image");
  };
  uiContainerBegin("WKMELDAB", "Abmeldungen bearbeiten", 2);
  dlgGridBox(2, "item:2");
  picker("Veranstaltung:", "#COM_WKMELDAB_VERANSTALTUNG");
  picker("Verein:", "#COM_WKMELDAB_VEREIN");
  picker("Wettkampf:", "#COM_WKMELDAB_WETTKAMPF");
  picker("Starter:", "#COM_WKMELDAB_STARTER");
  dlgClose();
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
}

void wkmeldabHookUiLoaded() {
  const char* list = "#LII_WKMELDAB_STARTS";
  uiListAddColumn(list, 0, "Name", 40, ".*", -1);
  uiListAddColumn(list, 1, "Wk-Nr.", 10, "\\d+", -1);
  uiListAddColumn(list, 2, "Strecke", 25, ".*", -1);
  uiListAddColumn(list, 3, "Meldezeit", 15, "\\d{0,2}:?\\d{1,2}:\\d{2},\\d{2}", -1);
  uiListAddColumn(list, 4, "Status", 10, ".*", -1);
  rt::guiDisable(g(BUT_EINZELAB), true);
  rt::guiDisable(g(BUT_GESAMTAB), true);
  page() = Page{};
  uiContainerAddMenu("WKMELDAB", kMenuPage);
}

void wkmeldabUiEvents(UI_EVENT* event) {
  const std::int64_t gadget = uiEventGetGadget(event);
  switch (uiEventAction(event)) {
    case UiAction::Opened:
      if (gadget == g(CON) && uiDataChangeCheck(g(COM_VERANSTALTUNG), "db.wk.veranstaltung") == 1)
        wkmeldabFillMeets();
      break;
    case UiAction::Change:
      if (gadget == g(COM_VERANSTALTUNG)) {
        wkmeldabFillClubs();
        wkmeldabFillCompetitions();
        wkmeldabFillStarters();
        wkmeldabFillStarts();
      } else if (gadget == g(COM_VEREIN) || gadget == g(COM_WETTKAMPF)) {
        wkmeldabFillStarters();
        wkmeldabFillStarts();
      } else if (gadget == g(COM_STARTER)) {
        wkmeldabFillStarts();
      } else if (gadget == g(LII_STARTS)) {
        wkmeldabUpdateButtons();
      }
      break;
    case UiAction::Click:
      if (gadget == g(LII_STARTS)) {
        wkmeldabUpdateButtons();
      } else if (gadget == g(BUT_EINZELAB) || gadget == g(BUT_GESAMTAB)) {
        const bool single = gadget == g(BUT_EINZELAB);
        // The second button always withdraws.
        wkmeldabSetStatus(single ? page().firstAction : 0, single ? 0 : 1);
        wkmeldabFillStarts();
        wkmeldabUpdateButtons();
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
    {SysEvent::UiDefinition, &wkmeldabHookUiDefinition},
    {SysEvent::UiLoaded, &wkmeldabHookUiLoaded},
};

}  // namespace

extern const SysModule wkmeldabModule;
const SysModule wkmeldabModule = {kIdNames, kHooks, &wkmeldabUiEvents};
