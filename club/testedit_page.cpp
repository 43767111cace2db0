// Page "Testwerte eingeben": the values of one test set, typed row by row.
#include "club/testedit_page.h"

#include <algorithm>
#include <string>
#include <vector>

#include "app/ids.h"
#include "app/misc.h"
#include "app/module.h"
#include "app/sys.h"
#include "club/testedit.h"
#include "club/testtyp.h"
#include "rt/gui/gui.h"
#include "ui/dlg.h"
#include "ui/entrykit.h"
#include "ui/pagekit.h"
#include "ui/ui.h"
#include "ui/uiContainer.h"
#include "ui/uiEvent.h"
#include "ui/uiForm.h"
#include "ui/uiHold.h"
#include "ui/uiList.h"
#include "ui/uiWindow.h"

// Loads the selected row into the editor. 1.
static int testeditSelectRow();
// Stores the typed value of the row in the editor and selects the next value row; an empty text
// removes the value. 1 when the database was changed, 0 otherwise (an invalid value is reported).
static int testeditSaveValue();
// A value typed and not taken, written for the row it was typed for before another row is shown.
static void testeditHoldValue(std::int64_t set, std::int64_t kind, std::int64_t athlete, std::int64_t nr);

namespace {

// The module's control identifiers, in the order of its block of control numbers.
#define TESTEDIT_IDS(X)                                 \
  X(CON, "#CON_TESTEDIT")                               \
  X(LII_DATEN, "#LII_TESTEDIT_DATEN")                   \
  X(STR_WERT, "#STR_TESTEDIT_WERT")                     \
  X(BUT_WEITER, "#BUT_TESTEDIT_WEITER")                 \
  X(BUT_DELTEILNEHMER, "#BUT_TESTEDIT_DELTEILNEHMER")   \
  X(BUT_BEENDEN, "#BUT_TESTEDIT_BEENDEN")
QUV_DECLARE_IDS(testedit, TESTEDIT_IDS)

// The keys of the value field are those of the entry-time fields: Up, Down and Enter.
constexpr std::int64_t kMenuUp = kEntrykitMenuUp;
constexpr std::int64_t kMenuDown = kEntrykitMenuDown;
constexpr std::int64_t kMenuReturn = kEntrykitMenuReturn;
constexpr int kCellSportler = 0, kCellNr = 2, kCellWert = 3;

struct Page {
  std::int64_t set = -1;      // the test set on the page
  std::int64_t kind = 0;      // kind of its test type
  std::int64_t athlete = -1;  // athlete of the row in the editor; -1 none
  std::int64_t nr = -1;       // value number of the row in the editor; -1 none
  bool valueFocus = false;    // the value field has the focus: Up and Down move the row
};

Page& page() {
  static Page p;
  return p;
}

std::int64_t list() {
  return g(LII_DATEN);
}

int selectedRow() {
  return static_cast<int>(rt::guiGetState(list()));
}

std::int64_t rowNumber(int row) {
  return miscTextToInt(rt::guiGetItemText(list(), row, kCellNr));
}

// The row that holds the value number of the athlete, wherever a sort or a deletion has put it; -1
// when there is none.
int rowOfValue(std::int64_t athlete, std::int64_t nr) {
  for (int row = 0; row < rt::guiCountItems(list()); ++row)
    if (rt::guiGetItemData(list(), row) == athlete && rowNumber(row) == nr) return row;
  return -1;
}

void idle() {
  uiHoldRelease(g(STR_WERT));
  for (Id id : {BUT_WEITER, STR_WERT, BUT_DELTEILNEHMER}) rt::guiDisable(g(id), true);
  rt::guiSetText(g(STR_WERT), "");
  page().athlete = -1;
  page().nr = -1;
}

void valueFieldFocus(bool on) {
  page().valueFocus = on;
  entrykitTimeFieldKeys(on);
}

// Moves to the row above or below among those the user sees (a filter hides the others).
void moveRow(int step) {
  const int row = selectedRow();
  const int target = row >= 0 ? pagekit::nextShownRow(list(), row, step) : -1;
  // Without a selection, and past the first or the last row, the selection stays.
  if (target >= 0) rt::guiSetState(list(), target);
  uiEventPost(kUiEventGadget, kUiWinMain, list(), kUiTypeChange);
}

// After a save: the next value row of the same participant, else row 1 of the next one; only
// rows the user sees count, so the next value never goes to a row out of sight.
void selectNext(int row) {
  int next = pagekit::nextShownRow(list(), row, 1);
  if (next >= 0 && !rt::guiGetItemText(list(), next, kCellSportler).empty())
    next = pagekit::nextShownRow(list(), next, 1);
  if (next >= 0) rt::guiSetState(list(), next);
}

}  // namespace

// ---------------------------------------------------------------------------------------------

int testeditFillValues(std::int64_t set, const std::vector<std::int64_t>& participants) {
  std::int64_t anz = 0;
  std::int64_t kind = 0;
  if (!testeditQueryType(set, anz, kind)) return 0;
  page().set = set;
  page().kind = kind;
  uiListClear(list(), 0);
  idle();
  const int header = rt::guiRgb(150, 210, 255);
  for (std::int64_t athlete : participants) {
    TESTEDIT_PARTICIPANT p;
    int found = 0;
    if (!testeditQueryParticipant(set, athlete, p, found)) return 0;
    // An id without athlete or address has no name to show: it is left out whole.
    if (!found) continue;
    const int row = rt::guiAddItem(list(), -1,
                                   miscFormatName(p.zName, p.zVorname) + "\n" + std::to_string(p.iGeburtstag / 10000) +
                                       "\n\n");
    rt::guiSetItemData(list(), row, athlete);
    rt::guiSetItemColor(list(), row, rt::kGuiColorBack, header);
    // Both the count and the numbers come from the database: neither may make rows without end.
    std::int64_t last = testtypBoundedAnz(anz);
    if (!p.Values.empty() && p.Values.rbegin()->first > last)
      last = std::min(p.Values.rbegin()->first, TESTTYP_MAX_ANZ);
    for (std::int64_t n = 1; n <= last; ++n) {
      const auto it = p.Values.find(n);
      const std::string value = it == p.Values.end() ? "" : testeditValueText(it->second, kind);
      rt::guiSetItemData(list(), rt::guiAddItem(list(), -1, "\n\n" + std::to_string(n) + "\n" + value), athlete);
    }
  }
  return 1;
}

int testeditSelectRow() {
  const int row = selectedRow();
  const std::int64_t nr = row >= 0 ? rowNumber(row) : 0;
  if (nr != 0) {
    rt::guiDisable(g(BUT_WEITER), false);
    rt::guiDisable(g(STR_WERT), false);
    rt::guiDisable(g(BUT_DELTEILNEHMER), true);
    rt::guiSetText(g(STR_WERT), rt::guiGetItemText(list(), row, kCellWert));
    page().nr = nr;
    page().athlete = rt::guiGetItemData(list(), row);
    const Page& p = page();
    uiHoldBind(g(STR_WERT), [set = p.set, kind = p.kind, athlete = p.athlete, nr] {
      testeditHoldValue(set, kind, athlete, nr);
    });
    rt::guiSetFocus(g(STR_WERT));
    uiEditSetSelection(g(STR_WERT), 0, -1);
    return 1;
  }
  idle();
  rt::guiDisable(g(BUT_DELTEILNEHMER), row < 0);
  return 1;
}

int testeditSaveValue() {
  Page& p = page();
  if (p.athlete == -1 || p.nr == -1) return 0;
  // Taken here, or refused with a word: nothing left to write when the row changes.
  uiHoldDone(g(STR_WERT));
  const std::string typed = rt::guiGetText(g(STR_WERT));
  std::string shown;
  int ok = 0;
  if (typed.find_first_not_of(" \t") == std::string::npos) {
    // An empty entry takes the value away.
    ok = testeditRemoveValue(p.set, p.athlete, p.nr);
  } else {
    std::int64_t value = 0;
    if (!testeditParseValue(typed, p.kind, value, shown)) {
      // The stored value stays; the row shows it again when it is reloaded into the editor.
      uiMessageShow("Der eingegebene Wert ist ungültig. " + testeditValueRange(p.kind), "", kUiMsgError, 0, 1, "OK");
      return 0;
    }
    rt::guiSetText(g(STR_WERT), shown);
    ok = testeditStoreValue(p.set, p.athlete, p.nr, value);
  }
  if (!ok) return 0;
  const int row = rowOfValue(p.athlete, p.nr);
  if (row >= 0) {
    rt::guiSetItemText(list(), row, shown, kCellWert);
    selectNext(row);
  }
  sysDataChanged("db.ve.testsatz");
  return 1;
}

void testeditHoldValue(std::int64_t set, std::int64_t kind, std::int64_t athlete, std::int64_t nr) {
  const std::string typed = rt::guiGetText(g(STR_WERT));
  // A field merely emptied and left keeps the stored value: a value goes only with "übernehmen".
  if (typed.find_first_not_of(" \t") == std::string::npos) return;
  const int row = rowOfValue(athlete, nr);
  std::int64_t value = 0;
  std::string shown;
  if (!testeditParseValue(typed, kind, value, shown)) {
    // The athlete's heading is found by the record it names, wherever a sort put it.
    std::string whose = "Nr. " + std::to_string(nr);
    for (int header = 0; header < rt::guiCountItems(list()); ++header)
      if (rowNumber(header) == 0 && rt::guiGetItemData(list(), header) == athlete) {
        whose = rt::guiGetItemText(list(), header, kCellSportler) + ", " + whose;
        break;
      }
    uiMessageShow("Der eingegebene Wert \xE2\x80\x9E" + typed + "\xE2\x80\x9C (" + whose +
                      ") ist ung\xC3\xBCltig und wurde nicht gespeichert. " + testeditValueRange(kind),
                  "", kUiMsgError, 0, 1, "OK");
    return;
  }
  if (!testeditStoreValue(set, athlete, nr, value)) return;
  if (row >= 0) rt::guiSetItemText(list(), row, shown, kCellWert);
  sysDataChanged("db.ve.testsatz");
}

int testeditDeleteParticipant() {
  const int row = selectedRow();
  if (row < 0 || rowNumber(row) != 0) return 0;
  if (!uiMessageAskDelete(
          "Soll der gewählte Teilnehmer mit seinen Werten wirklich aus dem Test gelöscht werden?"))
    return 0;
  const std::int64_t athlete = rt::guiGetItemData(list(), row);
  if (!testeditRemoveParticipant(page().set, athlete)) return 0;
  rt::guiRemoveItem(list(), row);
  while (row < rt::guiCountItems(list()) && rowNumber(row) != 0) rt::guiRemoveItem(list(), row);
  idle();
  return 1;
}

// ---------------------------------------------------------------------------------------------
// Page definition and events

void testeditHookUiDefinition() {
  uiContainerBegin("TESTEDIT", "Testwerte eingeben", 1);
  dlgFrame("", "Teilnehmer");
  dlgGadget("listicon", "#LII_TESTEDIT_DATEN", "",
            "#KX_ListIcon_GridLines | #KX_ListIcon_FullRowSelect | #KX_ListIcon_AlwaysShowSelection");
  dlgClose();
  dlgFrame("", "Bearbeiten");
  dlgGridBox(4, "item:4");
  dlgGadget("text", "", "Wert eingeben:", "#KX_Text_Right");
  dlgGadget("string", "#STR_TESTEDIT_WERT", "", "", 80);
  dlgGadget("button", "#BUT_TESTEDIT_WEITER", "übernehmen");
  dlgEmpty();
  dlgEmpty(4);
  dlgEmpty();
  dlgGadget("button", "#BUT_TESTEDIT_DELTEILNEHMER", "Teilnehmer löschen", "", -1, -1, 2);
  dlgClose();  // grid
  dlgClose();  // frame
  dlgHBox("item:1");
  dlgEmpty();
  dlgGadget("button", "#BUT_TESTEDIT_BEENDEN", "Eingabe beenden", "#KX_Button_Default");
  dlgClose();
  uiContainerEnd();
}

void testeditHookUiLoaded() {
  uiListAddColumn("#LII_TESTEDIT_DATEN", 0, "Sportler", 45, ".*", -1);
  uiListAddColumn("#LII_TESTEDIT_DATEN", 1, "Jahrgang", 15, ".*", -1);
  uiListAddColumn("#LII_TESTEDIT_DATEN", 2, "Nr.", 10, ".*", -1);
  uiListAddColumn("#LII_TESTEDIT_DATEN", 3, "Wert", 30, ".*", -1);
  // An athlete's heading keeps the athlete's values below it: a header click sorts within each.
  uiListHeadingRows("#LII_TESTEDIT_DATEN", [](std::int64_t l, int row) {
    return rt::guiGetItemText(l, row, kCellNr).empty();
  });
  uiEventWantFocus(g(STR_WERT));
  uiEventWantLostFocus(g(STR_WERT));
  // A click on or a move in the list settles what was typed for the row shown before.
  uiHoldContext(g(LII_DATEN));
  idle();
  // A value is written by the hold of its field when the field is left.
  uiFormAtOnce(g(CON), {g(STR_WERT)});
}

void testeditUiEvents(UI_EVENT* event) {
  const std::int64_t gadget = uiEventGetGadget(event);
  switch (uiEventAction(event)) {
    case UiAction::Focus:
      if (gadget == g(STR_WERT)) {
        valueFieldFocus(true);
        uiEditSetSelection(gadget, 0, -1);
      }
      break;
    case UiAction::LostFocus:
      if (gadget == g(STR_WERT)) valueFieldFocus(false);
      break;
    case UiAction::Click:
      // A click on the row already chosen puts the focus back into the value field too, so the
      // next keys go there and not into the list's type-ahead filter.
      if (gadget == g(LII_DATEN)) testeditSelectRow();
      if (gadget == g(BUT_WEITER)) {
        testeditSaveValue();
        testeditSelectRow();
      } else if (gadget == g(BUT_DELTEILNEHMER)) {
        testeditDeleteParticipant();
      } else if (gadget == g(BUT_BEENDEN)) {
        valueFieldFocus(false);
        uiContainerClose();
      }
      break;
    case UiAction::Change:
      if (gadget == g(LII_DATEN)) testeditSelectRow();
      break;
    case UiAction::Menu:
      if (!page().valueFocus) break;
      if (uiEventGetMenu(event) == kMenuUp) moveRow(-1);
      if (uiEventGetMenu(event) == kMenuDown) moveRow(1);
      // Enter takes the value as "übernehmen" does and moves on.
      if (uiEventGetMenu(event) == kMenuReturn && page().athlete != -1) {
        testeditSaveValue();
        testeditSelectRow();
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
    {SysEvent::UiDefinition, &testeditHookUiDefinition},
    {SysEvent::UiLoaded, &testeditHookUiLoaded},
};

}  // namespace

extern const SysModule testeditModule;
const SysModule testeditModule = {kIdNames, kHooks, &testeditUiEvents};
