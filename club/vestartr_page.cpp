// Start-rights page "Startrechte anzeigen und verwalten": the start rights of one athlete with a form to add
// or change one, and the start rights for one club with ending at the year end and deleting.
#include "club/vestartr_page.h"

#include <string>
#include <vector>

#include "app/ids.h"
#include "app/misc.h"
#include "app/module.h"
#include "app/sys.h"
#include "club/vepick_page.h"
#include "club/vestartr.h"
#include "rt/gui/gui.h"
#include "swim/values.h"
#include "ui/dlg.h"
#include "ui/pagekit.h"
#include "ui/ui.h"
#include "ui/uiContainer.h"
#include "ui/uiEvent.h"
#include "ui/uiForm.h"
#include "ui/uiList.h"
#include "ui/uiNumber.h"
#include "ui/uiWindow.h"

// Procedures of the page; status 1 or 0.
static int vestartrLoadAthletes();
// Both club choosers; the home club becomes their choice.
static int vestartrLoadClubs();
static int vestartrLoadAthleteRights();
static int vestartrLoadClubRights();
// From the selected row of the athlete's list, or empty for a new start right.
static int vestartrLoadForm();
// The delete and year-end buttons follow the selections of the two lists.
static void vestartrUpdateButtons();
// Saves the form: a new start right, or the one selected in the athlete's list.
static int vestartrSave();
// The selected rows of the given list: deleted, or ended at the last year end.
static int vestartrDeleteSelected(std::int64_t list);
static int vestartrEndAtYearEnd(std::int64_t list);

namespace {

// The module's control identifiers, in the order of its block of control numbers.
#define VESTARTR_IDS(X)                                    \
  X(CON, "#CON_VESTARTR")                                  \
  X(SPL, "#SPL_VESTARTR")                                  \
  X(COM_SPORTLER, "#COM_VESTARTR_SPORTLER")                \
  X(CHE_SPORTLERAKTIV, "#CHE_VESTARTR_SPORTLERAKTIV")      \
  X(LII_SPORTLER, "#LII_VESTARTR_SPORTLER")                \
  X(COM_SPORTLERVEREIN, "#COM_VESTARTR_SPORTLERVEREIN")    \
  X(DAT_VON, "#DAT_VESTARTR_VON")                          \
  X(DAT_BIS, "#DAT_VESTARTR_BIS")                          \
  X(BUT_SPOSPEICHERN, "#BUT_VESTARTR_SPOSPEICHERN")        \
  X(BUT_SPOLOESCHEN, "#BUT_VESTARTR_SPOLOESCHEN")          \
  X(COM_VEREIN, "#COM_VESTARTR_VEREIN")                    \
  X(LII_VEREIN, "#LII_VESTARTR_VEREIN")                    \
  X(BUT_VEREINENDE, "#BUT_VESTARTR_VEREINENDE")            \
  X(BUT_VEREINLOESCHEN, "#BUT_VESTARTR_VEREINLOESCHEN")
QUV_DECLARE_IDS(vestartr, VESTARTR_IDS)

// The item data of the chosen entry of a combo box or list, -1 when none is chosen.
std::int64_t chosen(Id id) {
  const int entry = static_cast<int>(rt::guiGetState(g(id)));
  return entry >= 0 ? rt::guiGetItemData(g(id), entry) : -1;
}

std::int64_t clubPicture() {
  return uiImageGet(uiPictureOfMenuItem(20), 0, 0);
}

// The start rights of the selected rows of a list that the user sees.
std::vector<std::int64_t> selectedRights(std::int64_t list) {
  std::vector<std::int64_t> ids;
  for (int row : pagekit::shownSelectedRows(list)) ids.push_back(rt::guiGetItemData(list, row));
  return ids;
}

void reloadAfterChange() {
  uiDataChangeAnnounce("db.ve.startrecht");
  vestartrLoadAthleteRights();
  vestartrLoadClubRights();
  vestartrLoadForm();
}

}  // namespace

// ---------------------------------------------------------------------------------------------

int vestartrLoadAthletes() {
  const std::int64_t combo = g(COM_SPORTLER);
  rt::guiClearItems(combo);
  std::vector<VESTARTR_ATHLETE> athletes;
  if (!vestartrQueryAthletes(rt::guiGetState(g(CHE_SPORTLERAKTIV)) == 1 ? 1 : 0, athletes)) return 0;
  for (const VESTARTR_ATHLETE& a : athletes) {
    const int item = rt::guiAddItem(combo, -1, miscFormatName(a.zName, a.zVorname), uiIconGender(a.iGeschlecht));
    rt::guiSetItemData(combo, item, a.iId);
  }
  rt::guiSetState(combo, 0);
  return 1;
}

int vestartrLoadClubs() {
  return vepickFillClubs({g(COM_SPORTLERVEREIN), g(COM_VEREIN)});
}

int vestartrLoadAthleteRights() {
  const std::int64_t list = g(LII_SPORTLER);
  uiListClear(list, 0);
  const std::int64_t athlete = chosen(COM_SPORTLER);
  if (athlete < 0) return 0;
  std::vector<VESTARTR_ATHLETE_RIGHT> rights;
  if (!vestartrQueryAthleteRights(athlete, rights)) return 0;
  const std::int64_t picture = clubPicture();
  for (const VESTARTR_ATHLETE_RIGHT& r : rights) {
    const int item = rt::guiAddItem(
        list, -1, r.zVerein + "\n" + vestartrDateText(r.iVon) + "\n" + vestartrDateText(r.iBis), picture);
    rt::guiSetItemData(list, item, r.iId);
  }
  return 1;
}

int vestartrLoadClubRights() {
  const std::int64_t list = g(LII_VEREIN);
  uiListClear(list, 0);
  const std::int64_t club = chosen(COM_VEREIN);
  if (club < 0) return 0;
  std::vector<VESTARTR_CLUB_RIGHT> rights;
  if (!vestartrQueryClubRights(club, rights)) return 0;
  for (const VESTARTR_CLUB_RIGHT& r : rights) {
    const int item = rt::guiAddItem(list, -1,
                                    miscFormatName(r.zName, r.zVorname) + "\n" +
                                        std::to_string(r.iGeburtstag / 10000) + "\n" +
                                        vestartrPeriodText(r.iVon, r.iBis),
                                    uiIconGender(r.iGeschlecht));
    rt::guiSetItemData(list, item, r.iId);
  }
  return 1;
}

int vestartrLoadForm() {
  const UiFormShownOnReturn shown({g(BUT_SPOSPEICHERN)});
  uiSelectReset(g(COM_SPORTLERVEREIN), -1);
  uiDateSet(g(DAT_VON), 0);
  uiDateSet(g(DAT_BIS), 0);
  rt::guiSetText(g(BUT_SPOSPEICHERN), "Neues Startrecht anlegen");
  const std::int64_t id = chosen(LII_SPORTLER);
  if (id < 0) return 1;
  VESTARTR_RIGHT right;
  if (!vestartrQueryRight(id, right)) return 0;
  uiDateSet(g(DAT_VON), right.iVon);
  uiDateSet(g(DAT_BIS), right.iBis);
  uiSelectByData(g(COM_SPORTLERVEREIN), right.iVerein, kUiSelectAsStored);
  rt::guiSetText(g(BUT_SPOSPEICHERN), "Änderungen speichern");
  return 1;
}

void vestartrUpdateButtons() {
  rt::guiDisable(g(BUT_SPOLOESCHEN), rt::guiGetState(g(LII_SPORTLER)) < 0);
  const bool none = rt::guiGetState(g(LII_VEREIN)) < 0;
  rt::guiDisable(g(BUT_VEREINENDE), none);
  rt::guiDisable(g(BUT_VEREINLOESCHEN), none);
}

int vestartrSave() {
  const std::int64_t athlete = chosen(COM_SPORTLER);
  const std::int64_t club = chosen(COM_SPORTLERVEREIN);
  if (athlete < 0 || club < 0) return 0;
  if (const std::string refused = valuesDateRangeMessage(uiDateGet(g(DAT_VON)), uiDateGet(g(DAT_BIS)), "Zeitraum");
      !refused.empty()) {
    uiNumberRefuse(g(DAT_VON), refused);
    return 0;
  }
  // Insert or update is decided by the list selection alone, not by the button's label.
  vestartrWrite(chosen(LII_SPORTLER), athlete, club, uiDateGet(g(DAT_VON)), uiDateGet(g(DAT_BIS)));
  reloadAfterChange();
  return 1;
}

int vestartrDeleteSelected(std::int64_t list) {
  if (!selectedRights(list).empty() &&
      !uiMessageAskDelete("Sollen die gewählten Startrechte wirklich gelöscht werden?"))
    return 0;
  uiProgressWindow(4, "Startrecht wird gelöscht", 0);
  vestartrDeleteRights(selectedRights(list));
  uiProgressWindow(5);
  reloadAfterChange();
  return 1;
}

int vestartrEndAtYearEnd(std::int64_t list) {
  vestartrEndRights(selectedRights(list));
  reloadAfterChange();
  return 1;
}

// ---------------------------------------------------------------------------------------------
// Page definition and events

void vestartrHookUiDefinition() {
  using pagekit::label;
  const std::string listFlags = "#KX_ListIcon_GridLines | #KX_ListIcon_FullRowSelect";
  uiContainerBegin("VESTARTR", "Startrechte anzeigen und verwalten", 1);
  dlgSplitter("#SPL_VESTARTR", 250, 200);

  dlgFrame("", "Startrechte nach Sportler");
  dlgVBox("item:3");
  dlgGridBox(3, "item:2");
  label("Sportler:");
  dlgGadget("combobox", "#COM_VESTARTR_SPORTLER", "", "#KX_ComboBox_Image");
  dlgGadget("checkbox", "#CHE_VESTARTR_SPORTLERAKTIV", "nur aktive Sportler");
  dlgClose();
  dlgGadget("text", "", "Vorhandene Startrechte:");
  dlgGadget("listicon", "#LII_VESTARTR_SPORTLER", "", listFlags + " | #KX_ListIcon_AlwaysShowSelection");
  dlgFrame("", "Startrechte bearbeiten");
  dlgGridBox(2, "item:2");
  label("Startrecht für:");
  dlgGadget("combobox", "#COM_VESTARTR_SPORTLERVEREIN", "", "#KX_ComboBox_Image");
  label("Zeitraum von:");
  dlgHBox("no");
  dlgGadget("date", "#DAT_VESTARTR_VON", "", "#KX_Date_CheckBox", 80);
  dlgGadget("text", "", "bis:");
  dlgGadget("date", "#DAT_VESTARTR_BIS", "", "#KX_Date_CheckBox", 80);
  dlgClose();
  dlgHBox("no", 2);
  dlgGadget("button", "#BUT_VESTARTR_SPOSPEICHERN", "Neues Startrecht anlegen", "#KX_Button_Default");
  dlgGadget("button", "#BUT_VESTARTR_SPOLOESCHEN", "Startrecht löschen");
  dlgClose();
  dlgClose();  // grid
  dlgClose();  // frame
  dlgClose();  // vbox
  dlgClose();  // frame

  dlgFrame("", "Startrechte nach Verein");
  dlgVBox("item:3");
  dlgHBox("item:2");
  label("Verein:");
  dlgGadget("combobox", "#COM_VESTARTR_VEREIN", "", "#KX_ComboBox_Image");
  dlgClose();
  dlgGadget("text", "", "Vorhandene Startrechte:");
  dlgGadget("listicon", "#LII_VESTARTR_VEREIN", "",
            listFlags + " | #KX_ListIcon_MultiSelect | #KX_ListIcon_AlwaysShowSelection");
  dlgHBox("no");
  dlgGadget("button", "#BUT_VESTARTR_VEREINENDE", "Startrecht zum Jahresende beenden");
  dlgGadget("button", "#BUT_VESTARTR_VEREINLOESCHEN", "Startrecht löschen");
  dlgClose();
  dlgClose();  // vbox
  dlgClose();  // frame

  dlgClose();  // splitter
  uiContainerEnd();
  // The menu items open the page before it is built.
  uiContainerAddMenu("VESTARTR", 25);
}

void vestartrHookUiLoaded() {
  const std::string date = "\\d{1,2}\\.\\d{1,2}\\.\\d{4}";
  uiListAddColumn("#LII_VESTARTR_SPORTLER", 0, "Verein", 70, ".*", -1);
  uiListAddColumn("#LII_VESTARTR_SPORTLER", 1, "von", 15, date, -1);
  uiListAddColumn("#LII_VESTARTR_SPORTLER", 2, "bis", 15, date, -1);
  uiListAddColumn("#LII_VESTARTR_VEREIN", 0, "Name", 60, ".*", -1);
  uiListAddColumn("#LII_VESTARTR_VEREIN", 1, "Jahrgang", 15, "\\d+", -1);
  uiListAddColumn("#LII_VESTARTR_VEREIN", 2, "Zeitraum", 25, date, -1);
  for (Id id : {BUT_SPOLOESCHEN, BUT_VEREINENDE, BUT_VEREINLOESCHEN}) rt::guiDisable(g(id), true);
  // A start right's club and period are saved by the button: leaving them changed asks.
  uiFormBind({g(CON), g(BUT_SPOSPEICHERN), {g(COM_SPORTLERVEREIN), g(DAT_VON), g(DAT_BIS)},
              {g(LII_SPORTLER), g(CHE_SPORTLERAKTIV)}, [] { return vestartrSave() == 1; }});
  // Options and choosers of the page: read when it acts, they store nothing by themselves.
  uiFormChoices(g(CON), {g(COM_SPORTLER), g(COM_VEREIN)});
}

void vestartrUiEvents(UI_EVENT* event) {
  const std::int64_t gadget = uiEventGetGadget(event);
  switch (uiEventAction(event)) {
    case UiAction::Opened:
      if (uiDataChangeCheck(g(COM_SPORTLER), "db.ve.sportler") == 1) vestartrLoadAthletes();
      if (uiDataChangeCheck(g(COM_VEREIN), "db.ve.verein") == 1) vestartrLoadClubs();
      vestartrLoadAthleteRights();
      vestartrLoadClubRights();
      vestartrLoadForm();
      break;
    case UiAction::Click:
      if (gadget == g(CHE_SPORTLERAKTIV)) {
        vestartrLoadAthletes();
        vestartrLoadAthleteRights();
        vestartrLoadForm();
      } else if (gadget == g(BUT_SPOSPEICHERN)) {
        vestartrSave();
      } else if (gadget == g(BUT_SPOLOESCHEN)) {
        vestartrDeleteSelected(g(LII_SPORTLER));
      } else if (gadget == g(BUT_VEREINLOESCHEN)) {
        vestartrDeleteSelected(g(LII_VEREIN));
      } else if (gadget == g(BUT_VEREINENDE)) {
        vestartrEndAtYearEnd(g(LII_VEREIN));
      }
      break;
    case UiAction::Change:
      if (gadget == g(COM_SPORTLER)) {
        vestartrLoadAthleteRights();  // the form is not reset
      } else if (gadget == g(COM_VEREIN)) {
        vestartrLoadClubRights();
      } else if (gadget == g(LII_SPORTLER)) {
        vestartrLoadForm();
        vestartrUpdateButtons();
      } else if (gadget == g(LII_VEREIN)) {
        vestartrUpdateButtons();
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
    {SysEvent::UiDefinition, &vestartrHookUiDefinition},
    {SysEvent::UiLoaded, &vestartrHookUiLoaded},
};

// The entry points of the quick new-athlete form, also known by name.
void registerProcs() {
  sysRegisterProc("_vestartrAddStartrecht()", &_vestartrAddStartrecht);
  sysRegisterProc("_vestartrDeleteStartrecht()", &_vestartrDeleteStartrecht);
}

}  // namespace

extern const SysModule vestartrModule;
const SysModule vestartrModule = {kIdNames, kHooks, &vestartrUiEvents, &registerProcs};
