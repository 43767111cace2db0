// Page "Trainingsdokumentation": units of a group or an athlete in one month.
#include "club/trdoku_page.h"

#include <string>
#include <vector>

#include "app/ids.h"
#include "app/misc.h"
#include "app/module.h"
#include "club/trdoku.h"
#include "club/trwasser_page.h"
#include "club/veanw.h"
#include "rt/date.h"
#include "rt/gui/gui.h"
#include "ui/dlg.h"
#include "ui/pagekit.h"
#include "ui/ui.h"
#include "ui/uiContainer.h"
#include "ui/uiEvent.h"
#include "ui/uiForm.h"
#include "ui/uiList.h"
#include "ui/uiWindow.h"

// Refills the group-or-person and year choosers.
static void trdokuFillSelections();
// "Neu" or "Bearbeiten": opens the editor on the selected unit, or on a new one.
static void trdokuEdit();

namespace {

// The module's control identifiers, in the order of its block of control numbers.
#define TRDOKU_IDS(X)                          \
  X(CON, "#CON_TRDOKU")                        \
  X(COM_AUSWAHL, "#COM_TRDOKU_AUSWAHL")        \
  X(COM_JAHR, "#COM_TRDOKU_JAHR")              \
  X(COM_MONAT, "#COM_TRDOKU_MONAT")            \
  X(LII_EINHEITEN, "#LII_TRDOKU_EINHEITEN")    \
  X(BUT_BEARBEITEN, "#BUT_TRDOKU_BEARBEITEN")  \
  X(BUT_AUSWERTUNG, "#BUT_TRDOKU_AUSWERTUNG")
// Shows the training units of a chosen group or athlete in one month and leads from a row into the
// unit editor. The definition hook describes the controls, and the loaded hook fills what stays
// the same, the columns and the month names. Opening the page refills the group-or-person and year
// choosers, a change in a chooser runs trdokuFillUnits, and the list selection decides what the
// edit button does. Rows and group-or-person entries carry their database id as item data, which
// is what the query and the editor get.
QUV_DECLARE_IDS(trdoku, TRDOKU_IDS)

constexpr std::int64_t kMenuPage = 13;

// The chooser holds group ids and person ids in one list, and the numbers alone do not tell them
// apart. trdokuFillChoices sets lastGroup, and trdokuFillUnits takes an entry up to that index as
// a group and a later one as a person; with -1 every entry is a person.
struct Page {
  std::int64_t lastGroup = -1;  // index of the last group entry of the chooser
};

Page& page() {
  static Page p;
  return p;
}

std::int64_t selectedUnit() {
  const long long row = rt::guiGetState(g(LII_EINHEITEN));
  return row >= 0 ? rt::guiGetItemData(g(LII_EINHEITEN), static_cast<int>(row)) : -1;
}

// trdokuEdit reads this text back to choose between the selected unit and a new one, so the word
// "Bearbeiten" must stay the same in both places.
void setButtonText() {
  rt::guiSetText(g(BUT_BEARBEITEN), rt::guiGetState(g(LII_EINHEITEN)) >= 0 ? "Bearbeiten" : "Neu");
}

// Refilling selects the first entry, so the position chosen before is noted first and set again
// afterwards. The posted change event reaches the list branch of trdokuUiEvents, which brings the
// button text in line with the list selection.
void opened() {
  const long long chosen = rt::guiGetState(g(COM_AUSWAHL));
  trdokuFillSelections();
  rt::guiSetState(g(COM_AUSWAHL), chosen);
  uiEventPost(kUiEventGadget, kUiWinMain, g(LII_EINHEITEN), kUiTypeChange);
}

}  // namespace

// ---------------------------------------------------------------------------------------------

int trdokuFillChoices(std::int64_t combo, std::int64_t& lastGroup) {
  rt::guiClearItems(combo);
  std::vector<TRDOKU_CHOICE> choices;
  const int complete = trdokuQueryChoices(choices, lastGroup);
  for (const TRDOKU_CHOICE& c : choices) rt::guiSetItemData(combo, rt::guiAddItem(combo, -1, c.zText), c.iId);
  // After a failed query the entries read so far are shown, but none is selected here.
  if (complete && !choices.empty()) rt::guiSetState(combo, 0);
  return complete;
}

void trdokuFillSelections() {
  trdokuFillChoices(g(COM_AUSWAHL), page().lastGroup);

  const std::int64_t years = g(COM_JAHR);
  rt::guiClearItems(years);
  std::vector<int> found;
  if (!trdokuQueryYears(found)) return;
  // For 20240512 the division gives 2024. If no unit exists in the current year, no entry is
  // selected here.
  const int today = rt::dateToday() / 10000;
  for (int year : found) {
    const int item = rt::guiAddItem(years, -1, std::to_string(year));
    if (year == today) rt::guiSetState(years, item);
  }
}

void trdokuFillUnits() {
  const std::int64_t list = g(LII_EINHEITEN);
  // Cleared before the checks, so that a missing choice leaves an empty list and not the units of
  // the choice before.
  uiListClear(list, 0);
  const long long k = rt::guiGetState(g(COM_AUSWAHL));
  if (k < 0) return;
  const std::string yearText = rt::guiGetText(g(COM_JAHR));
  if (yearText.empty()) return;
  const std::int64_t q = rt::guiGetItemData(g(COM_AUSWAHL), static_cast<int>(k));
  // The month entries start at index 0 for January, while the query counts from 1.
  const int month = static_cast<int>(rt::guiGetState(g(COM_MONAT))) + 1;
  std::vector<TRDOKU_UNIT> units;
  trdokuQueryUnits(k <= page().lastGroup, q, static_cast<int>(miscTextToInt(yearText)), month, units);
  for (const TRDOKU_UNIT& u : units) {
    // The newlines part the columns in the order set up in trdokuHookUiLoaded; the double one
    // leaves the Trainer column empty.
    const int row = rt::guiAddItem(list, -1,
                                   trdokuDateText(u.iDatum) + "\n" + trdokuTimeText(u.iZeit) + "\n" +
                                       std::to_string(u.iDauer) + "\n" + (u.iTyp == 0 ? "Wasser" : "") + "\n" +
                                       std::to_string(u.iSportler) + "\n\n" + u.zAnm);
    rt::guiSetItemData(list, row, u.iId);
  }
}

void trdokuEdit() {
  // Without a selected row "Bearbeiten" opens a new unit as "Neu" does.
  const std::int64_t unit = rt::guiGetText(g(BUT_BEARBEITEN)) == "Bearbeiten" ? selectedUnit() : -1;
  trwasserOpenUnit(unit);
}

// ---------------------------------------------------------------------------------------------
// Page definition and events

void trdokuHookUiDefinition() {
  using pagekit::label;
  uiContainerBegin("TRDOKU", "Trainingsdokumentation", 2);
  dlgHBox();
  label("Gruppe oder Person:");
  dlgGadget("combobox", "#COM_TRDOKU_AUSWAHL");
  label("Jahr:");
  dlgGadget("combobox", "#COM_TRDOKU_JAHR");
  label("Monat:");
  dlgGadget("combobox", "#COM_TRDOKU_MONAT");
  dlgClose();
  dlgGadget("listicon", "#LII_TRDOKU_EINHEITEN", "",
            "#KX_ListIcon_GridLines | #KX_ListIcon_FullRowSelect | #KX_ListIcon_AlwaysShowSelection");
  dlgHBox("no");
  dlgGadget("button", "#BUT_TRDOKU_BEARBEITEN", "Bearbeiten");
  dlgGadget("button", "#BUT_TRDOKU_AUSWERTUNG", "Auswertung...");
  dlgClose();
  uiContainerEnd();
  // The menu items open the page before it is built.
  uiContainerAddMenu("TRDOKU", kMenuPage);
}

void trdokuHookUiLoaded() {
  const struct {
    const char* title;
    std::int64_t width;
    const char* pattern;
  } columns[] = {{"Datum", 17, "\\d{1,2}\\.\\d{1,2}\\.\\d{4}"},
                 {"Beginn", 8, "\\d{1,2}:\\d{2}"},
                 {"Dauer", 8, "\\d+"},
                 {"Typ", 10, ".*"},
                 {"Sportler", 10, ".*"},
                 {"Trainer", 17, ".*"},
                 {"Anmerkungen", 30, ".*"}};
  // The count must match the array above and the fields that trdokuFillUnits writes per row.
  for (std::int64_t c = 0; c < 7; ++c)
    uiListAddColumn("#LII_TRDOKU_EINHEITEN", c, columns[c].title, columns[c].width, columns[c].pattern, -1);
  const std::int64_t months = g(COM_MONAT);
  for (int m = 1; m <= 12; ++m) rt::guiAddItem(months, -1, veanwMonthName(m));
  // For 20240512 this is 202405, then 5, then index 4, the entry of May.
  rt::guiSetState(months, rt::dateToday() / 100 % 100 - 1);
  // No evaluation is bound to it: shown disabled, not left silent.
  rt::guiDisable(g(BUT_AUSWERTUNG), true);
  // Options and choosers of the page: read when it acts, they store nothing by themselves.
  uiFormChoices(g(CON), {g(COM_AUSWAHL), g(COM_JAHR), g(COM_MONAT)});
}

void trdokuUiEvents(UI_EVENT* event) {
  const std::int64_t gadget = uiEventGetGadget(event);
  const UiAction action = uiEventAction(event);
  if (action == UiAction::Opened) {
    opened();
    return;
  }
  if (gadget == g(COM_AUSWAHL) || gadget == g(COM_JAHR) || gadget == g(COM_MONAT)) {
    if (action == UiAction::Change) trdokuFillUnits();
  } else if (gadget == g(BUT_BEARBEITEN)) {
    if (action == UiAction::Click) trdokuEdit();
  } else if (gadget == g(LII_EINHEITEN)) {
    // Other list events, the one posted by opened included, and a double click without a selected
    // row only renew the button text.
    if (action == UiAction::DoubleClick && selectedUnit() >= 0)
      trwasserOpenUnit(selectedUnit());
    else
      setButtonText();
  }
}

// ---------------------------------------------------------------------------------------------
// The module

namespace {

const SysModuleHook kHooks[] = {
    {SysEvent::UiDefinition, &trdokuHookUiDefinition},
    {SysEvent::UiLoaded, &trdokuHookUiLoaded},
};

}  // namespace

// A const object at namespace scope has internal linkage by default; this declaration makes it
// visible to other translation units.
extern const SysModule trdokuModule;
const SysModule trdokuModule = {kIdNames, kHooks, &trdokuUiEvents};
