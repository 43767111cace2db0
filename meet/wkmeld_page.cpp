#include "meet/wkmeld_page.h"

#include "meet/wkpick_page.h"
#include "rt/gui/gui.h"
#include "ui/dlg.h"
#include "ui/pagekit.h"
#include "ui/ui.h"
#include "ui/uiEvent.h"
#include "ui/uiList.h"
#include "ui/uiPicture.h"
#include "ui/uiWindow.h"

namespace {

std::int64_t relayIcon() {
  return uiImageGet(uiPictureOfMenuItem(29), 16, 16);
}

// Appends the rows with gender or relay icon and the row key as item data.
void addRows(std::int64_t list, const std::vector<WKMELD_ROW>& rows, bool withRemark) {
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

// The filters the four pickers stand for.
WKMELD_FILTER readFilter(const WkmeldControls& c) {
  WKMELD_FILTER f;
  f.iMeet = wkpickChosen(c.meet);
  // Item 0 of the narrowing pickers stands for "all".
  auto narrowed = [](std::int64_t combo) { return rt::guiGetState(combo) > 0 ? wkpickChosen(combo) : -1; };
  f.iClub = narrowed(c.club);
  f.iCompetition = narrowed(c.competition);
  if (c.starter >= 0) {
    const long long i = rt::guiGetState(c.starter);
    const long long firstRelay = rt::guiGetData(c.starter);
    if (i > 0 && i < firstRelay)
      f.iAthlete = wkpickChosen(c.starter);
    else if (i > 0 && i >= firstRelay)
      f.iRelay = wkpickChosen(c.starter);
  }
  return f;
}

int fillMeets(const WkmeldControls& c) {
  return wkpickFillMeets(c.meet, true);
}

int fillClubs(const WkmeldControls& c) {
  return wkpickFillClubs(c.club, c.meet, WkpickAll::WithMeet);
}

int fillCompetitions(const WkmeldControls& c) {
  WkpickCompetitions all;
  all.bAll = true;
  return wkpickFillCompetitions({c.competition}, c.meet, all);
}

// Fills the participant picker: "< alle Teilnehmer >", the athletes, then the relays of the meet's
// clubs narrowed by the club and competition pickers; the combo box's own data is the position of
// the first relay. 1, or 0 without a meet or after a reported failure.
int fillStarters(const WkmeldControls& c) {
  const std::int64_t meet = wkpickChosen(c.meet);
  if (meet < 0) return 0;
  WkmeldControls withoutStarter = c;
  withoutStarter.starter = -1;
  const WKMELD_FILTER f = readFilter(withoutStarter);
  const std::int64_t combo = c.starter;
  rt::guiClearItems(combo);
  rt::guiSetItemData(combo, rt::guiAddItem(combo, -1, "< alle Teilnehmer >"), -1);
  std::vector<WKMELD_PARTICIPANT> athletes, relays;
  const int ok = wkmeldQueryParticipants(meet, f.iClub, f.iCompetition, athletes, relays);
  for (const WKMELD_PARTICIPANT& a : athletes)
    rt::guiSetItemData(combo, rt::guiAddItem(combo, -1, a.zText, uiIconGender(a.iGens)), a.iId);
  rt::guiSetData(combo, 1 + static_cast<long long>(athletes.size()));
  const std::int64_t icon = relayIcon();
  for (const WKMELD_PARTICIPANT& r : relays)
    rt::guiSetItemData(combo, rt::guiAddItem(combo, -1, r.zText, icon), r.iId);
  rt::guiSetState(combo, 0);
  return ok;
}

// Shows the rows read for the filter in the list, keeping its selected record when the filter is the
// one of the last complete filling (by its key: a header click may have moved it, and the refilled
// list has the order read). 1, or 0 when reading failed (ok false; the rows read are shown).
int showRows(const WkmeldControls& c, const WKMELD_FILTER& f, const std::vector<WKMELD_ROW>& rows, bool ok,
             bool withRemark, WkmeldListState& state) {
  const std::int64_t selected = pagekit::chosenRecord(c.list);
  uiListClear(c.list, 0);
  addRows(c.list, rows, withRemark);
  if (!ok) return 0;
  const bool same = state.filled && state.last == f;
  pagekit::chooseRecord(c.list, same ? selected : -1);
  state.filled = true;
  state.last = f;
  return 1;
}

}  // namespace

int wkmeldFillList(const WkmeldControls& c, WkmeldListState& state, bool withRemark, WkmeldQuery query) {
  const WKMELD_FILTER f = readFilter(c);
  if (f.iMeet < 0) return 0;
  std::vector<WKMELD_ROW> rows;
  const bool ok = query(f, rows);
  return showRows(c, f, rows, ok, withRemark, state);
}

std::int64_t wkmeldSelectedKey(std::int64_t list) {
  const long long row = rt::guiGetState(list);
  // A row the type-ahead filter hides is out of the user's sight: the buttons do not act on it.
  if (row < 0 || row >= rt::guiCountItems(list) || !rt::guiListRowShown(list, static_cast<int>(row)))
    return -1;
  return rt::guiGetItemData(list, static_cast<int>(row));
}

bool wkmeldPickerEvent(UI_EVENT* event, std::int64_t container, const WkmeldControls& c,
                       const WkmeldProcs& procs) {
  const std::int64_t gadget = uiEventGetGadget(event);
  const UiAction action = uiEventAction(event);
  if (action == UiAction::Opened) {
    if (gadget == container && uiDataChangeCheck(c.meet, "db.wk.veranstaltung") == 1) fillMeets(c);
    return true;
  }
  if (gadget == c.list && (action == UiAction::Change || action == UiAction::Click)) {
    procs.updateButtons();
    return true;
  }
  if (action != UiAction::Change) return false;
  // How far a change reaches: the meet refills everything below it, club and competition the
  // participants and the list, the participant the list.
  const int depth = gadget == c.meet                              ? 3
                    : gadget == c.club || gadget == c.competition ? 2
                    : gadget == c.starter                         ? 1
                                                                  : 0;
  if (depth == 3) {
    fillClubs(c);
    fillCompetitions(c);
  }
  if (depth >= 2) fillStarters(c);
  if (depth >= 1) {
    procs.fillList();
    // The refilled list may have no row chosen: the buttons follow what it shows now.
    procs.updateButtons();
  }
  return depth > 0;
}

void wkmeldDefinePickers(const std::string& module) {
  dlgGridBox(2, "item:2");
  for (const auto& [label, word] : {std::pair<const char*, const char*>{"Veranstaltung:", "VERANSTALTUNG"},
                                    {"Verein:", "VEREIN"},
                                    {"Wettkampf:", "WETTKAMPF"},
                                    {"Starter:", "STARTER"}}) {
    pagekit::label(label);
    dlgGadget("combobox", "#COM_" + module + "_" + word, "", "#KX_ComboBox_Image");
  }
  dlgClose();
}

void wkmeldAddColumns(const std::string& list, int nameWidth, bool withRemark) {
  uiListAddColumn(list, 0, "Name", nameWidth, ".*", -1);
  uiListAddColumn(list, 1, "Wk-Nr.", 10, "\\d+", -1);
  uiListAddColumn(list, 2, "Strecke", 25, ".*", -1);
  uiListAddColumn(list, 3, "Meldezeit", 15, "\\d{0,2}:?\\d{1,2}:\\d{2},\\d{2}", -1);
  uiListAddColumn(list, 4, "Status", 10, ".*", -1);
  if (withRemark) uiListAddColumn(list, 5, "Bemerkung", 10, ".*", -1);
}
