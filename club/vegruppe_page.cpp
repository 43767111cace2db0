// Page "Gruppen anlegen und bearbeiten": training groups with their birth-year range, members,
// training weekdays and coach assignments.
#include "club/vegruppe_page.h"

#include <string>
#include <vector>

#include "app/ids.h"
#include "app/misc.h"
#include "app/module.h"
#include "app/sys.h"
#include "club/vegruppe.h"
#include "club/veperson.h"
#include "exchange/csvexp_page.h"
#include "rt/date.h"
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
#include "ui/uiPicture.h"
#include "ui/uiWindow.h"

// The page's procedures; they read and write the controls of the page.
static void vegruppeFillGruppen();
// The definitions further down leave out static; they keep the internal linkage that these
// declarations give them.
static void vegruppeFillTrainer();
static void vegruppeLoadGruppe();
static void vegruppeFillMitglieder();
static void vegruppeFillHinzu();
// Mode 0 adds the selected candidates to the group, mode 1 removes the selected members.
static void vegruppeMoveSportler(int mode);
// False means that nothing counts as saved: a choice is missing, an entry was refused or a write
// failed. The form binding in vegruppeHookUiLoaded passes this result on, as it does for
// vegruppeSaveTrainer.
static bool vegruppeSaveGruppe();
static void vegruppeCalcJahrgangButton();
static void vegruppeDeleteGruppe();
static void vegruppeFillGruppenTrainer();
static void vegruppeLoadTrainer();
static bool vegruppeSaveTrainer();
static void vegruppeDeleteTrainer();

namespace {

// The module's control identifiers, in the order of its block of control numbers.
#define VEGRUPPE_IDS(X)                                         \
  X(CON, "#CON_VEGRUPPE")                                       \
  X(COM_AUSWAHL, "#COM_VEGRUPPE_AUSWAHL")                       \
  X(STR_GRUPPENAME, "#STR_VEGRUPPE_GRUPPENAME")                 \
  X(STR_GRUPPEJGVON, "#STR_VEGRUPPE_GRUPPEJGVON")               \
  X(STR_GRUPPEJGBIS, "#STR_VEGRUPPE_GRUPPEJGBIS")               \
  X(BUT_GRUPPEJGCALC, "#BUT_VEGRUPPE_GRUPPEJGCALC")             \
  X(BUT_SPEICHERN, "#BUT_VEGRUPPE_SPEICHERN")                   \
  X(BUT_LOESCHEN, "#BUT_VEGRUPPE_LOESCHEN")                     \
  X(SPL, "#SPL_VEGRUPPE")                                       \
  X(TXT_MITGLANZAHL, "#TXT_VEGRUPPE_MITGLANZAHL")               \
  X(LII_MITGLIEDER, "#LII_VEGRUPPE_MITGLIEDER")                 \
  X(BIM_HINZU, "#BIM_VEGRUPPE_HINZU")                           \
  X(BIM_ENTF, "#BIM_VEGRUPPE_ENTF")                             \
  X(COM_HINZU, "#COM_VEGRUPPE_HINZU")                           \
  X(LII_HINZU, "#LII_VEGRUPPE_HINZU")                           \
  X(LII_TAGE, "#LII_VEGRUPPE_TAGE")                             \
  X(LII_TRAINER, "#LII_VEGRUPPE_TRAINER")                       \
  X(COM_TRAINER, "#COM_VEGRUPPE_TRAINER")                       \
  X(DAT_TRAINERVON, "#DAT_VEGRUPPE_TRAINERVON")                 \
  X(DAT_TRAINERBIS, "#DAT_VEGRUPPE_TRAINERBIS")                 \
  X(BUT_TRAINERSPEICHERN, "#BUT_VEGRUPPE_TRAINERSPEICHERN")     \
  X(BUT_TRAINERLOESCHEN, "#BUT_VEGRUPPE_TRAINERLOESCHEN")
// Apart from CON, each quoted name above appears again in vegruppeHookUiDefinition, where its
// gadget is created. Renaming a control means changing both places.
QUV_DECLARE_IDS(vegruppe, VEGRUPPE_IDS)

constexpr std::int64_t kMenuGroups = 22;
constexpr std::int64_t kMenuPersons = 21;
constexpr int kGrey = rt::guiRgb(120, 120, 120);

// The groups in the combo boxes carry the same picture as the menu item of this page.
std::int64_t groupPicture() {
  return uiImageGet(uiPictureOfMenuItem(kMenuGroups), 16, 16);
}
std::int64_t coachPicture() {
  return uiImageGet(uiPictureOfMenuItem(kMenuPersons), 16, 16);
}

// The group chosen in the group combo box; -1 for none and for "< neue Gruppe anlegen >".
std::int64_t chosenGroup() {
  // Entry 0 is the fixed line for a new group and a negative entry means no choice, so both end as
  // -1. vegruppeSaveGruppe has to tell the two apart and therefore reads the entry itself.
  const long long entry = rt::guiGetState(g(COM_AUSWAHL));
  if (entry <= 0) return -1;
  return rt::guiGetItemData(g(COM_AUSWAHL), static_cast<int>(entry));
}

// Posts a change event for a list that was just refilled. vegruppeUiEvents then treats it like a
// click by the user and brings the dependent controls, such as the arrow buttons or the coach
// fields, in line with the new rows.
void postChange(Id list) {
  rt::guiPostEvent(rt::kGuiEventGadget, kUiWinMain, g(list), kUiTypeChange);
}

void addAthletes(Id list, const std::vector<VEGRUPPE_ATHLETE>& athletes) {
  for (const VEGRUPPE_ATHLETE& a : athletes) {
    // The line break separates the two columns, name and birth year: a birthday of 20091231 shows
    // 2009.
    const int row = rt::guiAddItem(g(list), -1,
                                   miscFormatName(a.zName, a.zVorname) + "\n" + std::to_string(a.iGeburtstag / 10000),
                                   uiIconGender(a.iGeschlecht));
    // The row carries sportler.id, which selectedData later hands to vegruppeMove. Rows are
    // identified by this value, not by their position, because sorting can move them.
    rt::guiSetItemData(g(list), row, a.iId);
  }
}

// The item data of the selected rows the user sees (a filter leaves hidden rows selected).
std::vector<std::int64_t> selectedData(Id list, bool skipMarked) {
  std::vector<std::int64_t> out;
  for (int row : pagekit::shownSelectedRows(g(list))) {
    const std::int64_t data = rt::guiGetItemData(g(list), row);
    // Candidates who are already members carry -1 instead of their id, see vegruppeFillHinzu. They
    // can still be selected along with others, so they are dropped here.
    if (skipMarked && data < 0) continue;
    out.push_back(data);
  }
  return out;
}

// The coach fields as for a new assignment; the start field keeps its date.
void clearCoachFields() {
  // The value 0 stands for an open end, the same meaning that vegruppeSaveTrainer reads from the
  // field.
  uiDateSet(g(DAT_TRAINERBIS), 0);
  uiSelectReset(g(COM_TRAINER), -1);
}

// Posts the page's opened event, so that vegruppeUiEvents refills the combo boxes whose data
// changed and loads the forms anew.
void postOpened() {
  rt::guiPostEvent(rt::kGuiEventGadget, kUiWinMain, g(CON), kUiTypePageOpened);
}

}  // namespace

// ---------------------------------------------------------------------------------------------

void vegruppeFillGruppen() {
  // Both combo boxes list the same groups but differ in their fixed entries. Those carry negative
  // item data, so they cannot be mistaken for a group: -1 in the first box, VEGRUPPE_ALLE_AKTIVEN
  // and VEGRUPPE_INAKTIVE in the second.
  const std::int64_t groups = g(COM_AUSWAHL);
  const std::int64_t sources = g(COM_HINZU);
  rt::guiClearItems(groups);
  rt::guiClearItems(sources);
  rt::guiSetItemData(groups, rt::guiAddItem(groups, -1, "< neue Gruppe anlegen >"), -1);
  rt::guiSetItemData(sources, rt::guiAddItem(sources, -1, "< alle aktiven Sportler >"), VEGRUPPE_ALLE_AKTIVEN);
  rt::guiSetItemData(sources, rt::guiAddItem(sources, -1, "< inaktive Sportler >"), VEGRUPPE_INAKTIVE);
  std::vector<VEPERSON_ITEM> items;
  // After a failed read the fixed entries are there, but neither box gets a selection.
  if (!vepersonReadGroups(items)) return;
  const std::int64_t picture = groupPicture();
  for (const VEPERSON_ITEM& item : items)
    for (std::int64_t combo : {groups, sources}) rt::guiSetItemData(combo, rt::guiAddItem(combo, -1, item.zName, picture), item.iId);
  // A refill puts the choice back on the new-group entry and the candidates back on all active
  // athletes. The opened branch of vegruppeUiEvents therefore calls vegruppeLoadGruppe and
  // vegruppeFillHinzu after it.
  rt::guiSetState(groups, 0);
  rt::guiSetState(sources, 0);
}

void vegruppeFillTrainer() {
  const std::int64_t combo = g(COM_TRAINER);
  // The old coaches go before the query, so a failure leaves the chooser empty. The item data is
  // trainer.id, the value stored as the trainer of an assignment.
  rt::guiClearItems(combo);
  std::vector<VEGRUPPE_COACH> coaches;
  if (!vegruppeQueryTrainer(coaches)) return;
  const std::int64_t picture = coachPicture();
  for (const VEGRUPPE_COACH& c : coaches)
    rt::guiSetItemData(combo, rt::guiAddItem(combo, -1, miscFormatName(c.zName, c.zVorname), picture), c.iId);
}

void vegruppeLoadGruppe() {
  // However far the load gets, the forms show what is stored from here on.
  const UiFormShownOnReturn shown({g(BUT_SPEICHERN), g(BUT_TRAINERSPEICHERN)});
  for (Id id : {STR_GRUPPENAME, STR_GRUPPEJGVON, STR_GRUPPEJGBIS}) rt::guiSetText(g(id), "");
  clearCoachFields();
  // Everything that needs a stored group is locked first, and each part is released below once its
  // data has been read. If a query fails on the way, the controls after it stay locked instead of
  // offering the previous group's data for editing.
  for (Id id : {LII_HINZU, LII_TAGE, LII_TRAINER, LII_MITGLIEDER, BIM_HINZU, BIM_ENTF, BUT_LOESCHEN,
                BUT_TRAINERLOESCHEN, BUT_TRAINERSPEICHERN, BUT_GRUPPEJGCALC, COM_HINZU, COM_TRAINER,
                DAT_TRAINERVON, DAT_TRAINERBIS})
    rt::guiDisable(g(id), true);
  // The weekday rows are created once by vegruppeHookAfterListColInit and stay in the list, so
  // they are only unticked here.
  for (int row = 0; row < rt::guiCountItems(g(LII_TAGE)); ++row) rt::guiSetItemState(g(LII_TAGE), row, 0);
  const std::int64_t group = chosenGroup();
  if (group < 0) {
    // Nothing chosen, or a new group: its lists stay empty.
    uiListClear(g(LII_MITGLIEDER), 0);
    uiListClear(g(LII_TRAINER), 0);
    rt::guiSetText(g(TXT_MITGLANZAHL), "Anzahl: 0");
    return;
  }
  VEGRUPPE_GROUP data;
  if (!vegruppeQueryGroup(group, data)) return;
  rt::guiSetText(g(STR_GRUPPENAME), data.zName);
  rt::guiSetText(g(STR_GRUPPEJGVON), std::to_string(data.iJgVon));
  rt::guiSetText(g(STR_GRUPPEJGBIS), std::to_string(data.iJgBis));
  rt::guiDisable(g(BUT_LOESCHEN), false);
  rt::guiDisable(g(BUT_GRUPPEJGCALC), false);
  // The members have to be in their list before vegruppeFillHinzu runs, because it compares the
  // candidates with these rows. The event handler calls it after this procedure.
  vegruppeFillMitglieder();
  for (Id id : {LII_MITGLIEDER, COM_HINZU, LII_HINZU}) rt::guiDisable(g(id), false);
  VEGRUPPE_DAYS days{};
  int found = 0;
  if (!vegruppeQueryDays(group, days, found)) return;
  for (std::size_t day = 0; day < days.size(); ++day) {
    // The row is looked up by the weekday it carries, since sorting the list changes the
    // positions. A negative result means that no row has that day.
    const int row = pagekit::rowOfRecord(g(LII_TAGE), static_cast<std::int64_t>(day));
    if (row >= 0 && days[day] == 1) rt::guiSetItemState(g(LII_TAGE), row, rt::kGuiItemChecked);
  }
  rt::guiDisable(g(LII_TAGE), false);
  // The coach buttons and date fields are not released here. Filling the list posts a change
  // event, and vegruppeLoadTrainer, which answers it, releases the save button and the dates.
  vegruppeFillGruppenTrainer();
  rt::guiDisable(g(LII_TRAINER), false);
  rt::guiDisable(g(COM_TRAINER), false);
}

void vegruppeFillMitglieder() {
  uiListClear(g(LII_MITGLIEDER), 0);
  const std::int64_t group = chosenGroup();
  if (group < 0) return;
  std::vector<VEGRUPPE_ATHLETE> members;
  if (!vegruppeQueryMembers(group, members)) return;
  addAthletes(LII_MITGLIEDER, members);
  rt::guiSetText(g(TXT_MITGLANZAHL), "Anzahl: " + std::to_string(members.size()));
  // The new rows have replaced the old selection, so the remove arrow has to be set again.
  postChange(LII_MITGLIEDER);
}

void vegruppeFillHinzu() {
  const std::int64_t list = g(LII_HINZU);
  uiListClear(list, 0);
  const long long entry = rt::guiGetState(g(COM_HINZU));
  if (entry < 0) return;
  // The item data is a group id or one of the two negative source constants, which
  // vegruppeQueryCandidates tells apart.
  const std::int64_t source = rt::guiGetItemData(g(COM_HINZU), static_cast<int>(entry));
  std::vector<VEGRUPPE_ATHLETE> candidates;
  if (!vegruppeQueryCandidates(source, candidates)) return;
  addAthletes(LII_HINZU, candidates);
  // Members of the chosen group are shown grey and cannot be added.
  const std::int64_t members = g(LII_MITGLIEDER);
  for (int row = 0; row < rt::guiCountItems(list); ++row) {
    const std::int64_t athlete = rt::guiGetItemData(list, row);
    // Each candidate is compared with the member rows on the page, not with the database, so the
    // member list has to be current. When the source is the chosen group itself, all its members
    // turn grey.
    for (int m = 0; m < rt::guiCountItems(members); ++m) {
      if (rt::guiGetItemData(members, m) != athlete) continue;
      rt::guiSetItemColor(list, row, rt::kGuiColorFront, kGrey);
      // Overwriting the id with -1 is what keeps the athlete from being added: selectedData skips
      // the row, and the event handler keeps the add arrow locked while it is the current one.
      rt::guiSetItemData(list, row, -1);
      break;
    }
  }
  postChange(LII_HINZU);
}

void vegruppeMoveSportler(int mode) {
  const std::int64_t group = chosenGroup();
  if (group < 0) return;
  const long long entry = rt::guiGetState(g(COM_HINZU));
  if (entry < 0) return;
  // The source counts in both directions. On adding, it decides whether the athletes are made
  // active; on removing, it is where they go: with group 7 chosen below, removed members become
  // members of group 7.
  const std::int64_t source = rt::guiGetItemData(g(COM_HINZU), static_cast<int>(entry));
  const std::vector<std::int64_t> athletes =
      mode == VEGRUPPE_ADD ? selectedData(LII_HINZU, true) : selectedData(LII_MITGLIEDER, false);
  // With nothing selected, or after a failed update, both lists stay as they are, selection
  // included.
  if (!vegruppeMove(mode, group, source, athletes)) return;
  // Members come first, because the candidates are then marked against the refreshed member list.
  vegruppeFillMitglieder();
  vegruppeFillHinzu();
}

bool vegruppeSaveGruppe() {
  const long long entry = rt::guiGetState(g(COM_AUSWAHL));
  // Only a missing choice ends here. Entry 0 is valid and carries -1, with which vegruppeSave
  // creates a group.
  if (entry < 0) return false;
  const std::int64_t id = rt::guiGetItemData(g(COM_AUSWAHL), static_cast<int>(entry));
  VEGRUPPE_DAYS days{};
  // Each row holds its weekday (0 Monday .. 6 Sunday), wherever a sort has put it.
  for (const std::int64_t day : pagekit::tickedRecords(g(LII_TAGE)))
    if (day >= 0 && day < static_cast<std::int64_t>(days.size())) days[static_cast<std::size_t>(day)] = 1;
  // A year out of range is refused with a word before anything is written.
  std::int64_t jgvon = 0, jgbis = 0;
  // The second year is read only if the first was accepted, so the user deals with one refusal at
  // a time.
  if (!uiNumberRead(g(STR_GRUPPEJGVON), kMiscNumberYear, "ältester Jahrgang", jgvon) ||
      !uiNumberRead(g(STR_GRUPPEJGBIS), kMiscNumberYear, "jüngster Jahrgang", jgbis))
    return false;
  // An empty message means that the two years are accepted as a range. A refusal is shown at the
  // first year field and nothing is written.
  if (const std::string refused =
          valuesRangeMessage(jgvon, jgbis, "Jahrgänge", std::to_string(jgvon), std::to_string(jgbis));
      !refused.empty()) {
    uiNumberRefuse(g(STR_GRUPPEJGVON), refused);
    return false;
  }
  if (vegruppeSave(id, rt::guiGetText(g(STR_GRUPPENAME)), jgvon, jgbis, days) < 0) return false;
  // The form counts as saved only after the write succeeded; on the earlier exits it still counts
  // as changed.
  uiFormShown(g(BUT_SPEICHERN));
  return true;
}

void vegruppeCalcJahrgangButton() {
  const std::int64_t group = chosenGroup();
  if (group < 0) return;
  // The range goes straight into the database without the save button. The reload then shows it,
  // and it also replaces a name, years or ticks typed but not yet saved with the stored ones.
  if (vegruppeCalcJahrgang(group)) vegruppeLoadGruppe();
}

void vegruppeDeleteGruppe() {
  const std::int64_t group = chosenGroup();
  if (group < 0) return;
  // The text is registered under the key that the question below refers to, so this call has to
  // come first.
  uiMessageAdd("vegruppe-delete",
               "Soll die gewählte Gruppe wirklich gelöscht werden? Es werden auch alle verknüpften Daten gelöscht.", 4);
  // 9 is the value given to the "Ja" button; any other answer leaves the group untouched.
  if (sysMessageAskDelete("Gruppe löschen", "vegruppe-delete", 4, 9, "Ja", 8, "Nein") != 9) return;
  uiProgressWindow(4, "Gruppe wird gelöscht", 0);
  vegruppeDelete(group);
  uiProgressWindow(5);
}

void vegruppeFillGruppenTrainer() {
  const std::int64_t list = g(LII_TRAINER);
  uiListClear(list, 0);
  const std::int64_t group = chosenGroup();
  if (group < 0) return;
  std::vector<VEGRUPPE_COACH> coaches;
  if (!vegruppeQueryCoaches(group, coaches)) return;
  const std::int64_t picture = coachPicture();
  for (const VEGRUPPE_COACH& c : coaches) {
    const int row = rt::guiAddItem(
        list, -1, miscFormatName(c.zName, c.zVorname) + "\n" + vegruppePeriodText(c.iVon, c.iBis), picture);
    // The row carries the id of the assignment, not of the coach. Loading, changing and deleting
    // in this list all work with that id.
    rt::guiSetItemData(list, row, c.iId);
  }
  // The change event leads to vegruppeLoadTrainer, which sets the coach fields and the save button
  // to match the refilled list.
  postChange(LII_TRAINER);
}

void vegruppeLoadTrainer() {
  const std::int64_t button = g(BUT_TRAINERSPEICHERN);
  // The form is first set up for a new assignment. Without a selected row, or when the assignment
  // cannot be read, the procedure returns and leaves it that way.
  clearCoachFields();
  rt::guiDisable(g(BUT_TRAINERLOESCHEN), true);
  for (Id id : {BUT_TRAINERSPEICHERN, DAT_TRAINERVON, DAT_TRAINERBIS}) rt::guiDisable(g(id), false);
  rt::guiSetText(button, "neuen Trainer anlegen");
  // The save button holds the id of the assignment being edited. vegruppeSaveTrainer passes it on:
  // -1 inserts a new assignment, any other stored id updates that one.
  rt::guiSetData(button, -1);
  const long long row = rt::guiGetState(g(LII_TRAINER));
  if (row < 0) return;
  const std::int64_t id = rt::guiGetItemData(g(LII_TRAINER), static_cast<int>(row));
  VEGRUPPE_ASSIGNMENT a;
  if (!vegruppeQueryAssignment(id, a)) return;
  // A coach no longer active is not offered for new assignments but shown, by name, for this one.
  uiSelectByData(g(COM_TRAINER), a.iTrainer, kUiSelectAsStored,
                 rt::guiGetItemText(g(LII_TRAINER), static_cast<int>(row), 0));
  // A value that is no date (0) leaves its field as it is.
  if (rt::dateValid(static_cast<int>(a.iVon))) uiDateSet(g(DAT_TRAINERVON), a.iVon);
  if (rt::dateValid(static_cast<int>(a.iBis))) uiDateSet(g(DAT_TRAINERBIS), a.iBis);
  rt::guiSetText(button, "Änderungen speichern");
  // Set only after the assignment was read, so a failed query cannot turn the next save into a
  // change of a row whose values were never shown.
  rt::guiSetData(button, id);
  rt::guiDisable(g(BUT_TRAINERLOESCHEN), false);
  // Called last, so that the values just filled in count as the stored state and not as changes by
  // the user.
  uiFormShown(button);
}

bool vegruppeSaveTrainer() {
  const long long entry = rt::guiGetState(g(COM_TRAINER));
  // A coach must be chosen for a new assignment as well as for a changed one. The refusal names
  // the reason and points to the chooser.
  if (entry < 0) return uiFormRefuse("Es ist kein Trainer gewählt. Die Zuordnung wurde nicht gespeichert.", g(COM_TRAINER));
  const std::int64_t group = chosenGroup();
  if (group < 0) return uiFormRefuse("Es ist keine Gruppe gewählt. Die Zuordnung wurde nicht gespeichert.");
  const std::int64_t trainer = rt::guiGetItemData(g(COM_TRAINER), static_cast<int>(entry));
  // An unticked end field reads 0: the assignment is open-ended.
  if (const std::string refused =
          valuesDateRangeMessage(uiDateGet(g(DAT_TRAINERVON)), uiDateGet(g(DAT_TRAINERBIS)), "Zeitraum");
      !refused.empty()) {
    // The refusal is shown at the start field, although either date may be the one to correct.
    uiNumberRefuse(g(DAT_TRAINERVON), refused);
    return false;
  }
  if (!vegruppeSaveAssignment(rt::guiGetData(g(BUT_TRAINERSPEICHERN)), group, trainer, uiDateGet(g(DAT_TRAINERVON)),
                              uiDateGet(g(DAT_TRAINERBIS))))
    return false;
  uiFormShown(g(BUT_TRAINERSPEICHERN));
  // The refilled list shows the new name or period in its sorted place, and its change event sets
  // the coach fields again.
  vegruppeFillGruppenTrainer();
  return true;
}

void vegruppeDeleteTrainer() {
  // Without a selection no question is asked, the delete below gets an empty list, and the coaches
  // are merely read again. The ids are those of assignments, so the coaches themselves stay in the
  // database.
  if (!selectedData(LII_TRAINER, false).empty() &&
      !uiMessageAskDelete("Sollen die gewählten Trainer wirklich aus der Gruppe gelöscht werden?"))
    return;
  vegruppeDeleteAssignments(selectedData(LII_TRAINER, false));
  vegruppeFillGruppenTrainer();
}

// ---------------------------------------------------------------------------------------------
// Page definition and events

void vegruppeHookUiDefinition() {
  using pagekit::label;
  const std::string listFlags =
      "#KX_ListIcon_GridLines | #KX_ListIcon_FullRowSelect | #KX_ListIcon_AlwaysShowSelection | "
      "#KX_ListIcon_MultiSelect";
  // The boxes nest, and each dlgClose ends the innermost one still open. A gadget belongs to the
  // box open at that moment, so moving a line across a dlgClose moves the gadget to another part
  // of the page.
  uiContainerBegin("VEGRUPPE", "Gruppen anlegen und bearbeiten", 2);

  dlgFrame("", "Gruppen verwalten");
  dlgGridBox(2, "item:2");
  label("Gruppe:");
  dlgGadget("combobox", "#COM_VEGRUPPE_AUSWAHL", "", "#KX_ComboBox_Image");
  label("Gruppenname:");
  dlgGadget("string", "#STR_VEGRUPPE_GRUPPENAME");
  label("Jahrgangsspanne:");
  dlgHBox("no");
  label("ältester Jahrgang:");
  dlgGadget("string", "#STR_VEGRUPPE_GRUPPEJGVON", "", "#KX_String_Numeric", 70);
  label("jüngster Jahrgang:");
  dlgGadget("string", "#STR_VEGRUPPE_GRUPPEJGBIS", "", "#KX_String_Numeric", 70);
  dlgGadget("button", "#BUT_VEGRUPPE_GRUPPEJGCALC", "aus Mitgliedern bestimmen");
  dlgClose();
  dlgEmpty();
  dlgHBox("no");
  dlgGadget("button", "#BUT_VEGRUPPE_SPEICHERN", "Änderungen speichern");
  dlgGadget("button", "#BUT_VEGRUPPE_LOESCHEN", "Gruppe löschen");
  dlgClose();
  dlgClose();  // grid
  dlgClose();  // frame

  dlgFrame("", "Gruppeneigenschaften bearbeiten");
  dlgHBox("equal");
  dlgSplitter("#SPL_VEGRUPPE", 200, 200);
  dlgVBox("item:2");
  dlgHBox("item:1");
  dlgGadget("text", "", "Aktuelle Gruppenmitglieder:");
  dlgGadget("text", "#TXT_VEGRUPPE_MITGLANZAHL", "Anzahl: 0", "#KX_Text_Right");
  dlgClose();
  dlgGadget("listicon", "#LII_VEGRUPPE_MITGLIEDER", "", listFlags);
  dlgHBox("no", -1, -1, "center");
  dlgGadget("buttonimage", "#BIM_VEGRUPPE_HINZU");
  dlgGadget("buttonimage", "#BIM_VEGRUPPE_ENTF");
  dlgClose();
  dlgClose();  // upper part
  dlgVBox("item:2");
  dlgGadget("combobox", "#COM_VEGRUPPE_HINZU", "", "#KX_ComboBox_Image");
  dlgGadget("listicon", "#LII_VEGRUPPE_HINZU", "", listFlags);
  dlgClose();  // lower part
  dlgClose();  // splitter

  dlgVBox("equal");
  dlgVBox("item:2");
  dlgGadget("text", "", "Trainingstage:");
  // The check boxes are the stored value of this list: vegruppeSaveGruppe reads the ticks, not the
  // selection.
  dlgGadget("listicon", "#LII_VEGRUPPE_TAGE", "", "#KX_ListIcon_CheckBoxes | #KX_ListIcon_FullRowSelect");
  dlgClose();
  dlgFrame("", "Trainer");
  dlgGridBox(2, "item:2", "item:1");
  dlgGadget("listicon", "#LII_VEGRUPPE_TRAINER", "",
            "#KX_ListIcon_GridLines | #KX_ListIcon_FullRowSelect | #KX_ListIcon_MultiSelect | "
            "#KX_ListIcon_AlwaysShowSelection",
            -1, -1, 2);
  label("Trainer:");
  dlgGadget("combobox", "#COM_VEGRUPPE_TRAINER", "", "#KX_ComboBox_Image");
  label("Zeitraum:");
  dlgHBox("no");
  dlgGadget("date", "#DAT_VEGRUPPE_TRAINERVON");
  dlgGadget("text", "", " bis ");
  // Only the end date has a check box, because an assignment may lack an end but not a start.
  dlgGadget("date", "#DAT_VEGRUPPE_TRAINERBIS", "", "#KX_Date_CheckBox");
  dlgClose();
  dlgEmpty();
  dlgHBox("no");
  // This caption lasts until vegruppeLoadTrainer first runs; from then on it names what a click
  // will do, create or change.
  dlgGadget("button", "#BUT_VEGRUPPE_TRAINERSPEICHERN", "Neuen Trainer hinzufügen");
  dlgGadget("button", "#BUT_VEGRUPPE_TRAINERLOESCHEN", "Trainer löschen");
  dlgClose();
  dlgClose();  // grid
  dlgClose();  // frame "Trainer"
  dlgClose();  // right column
  dlgClose();  // halves
  dlgClose();  // frame

  uiContainerEnd();
  // The menu items open the page before it is built.
  uiContainerAddMenu("VEGRUPPE", kMenuGroups);
}

void vegruppeHookUiLoaded() {
  // The column order has to match the texts that addAthletes and vegruppeFillGruppenTrainer join
  // with line breaks.
  uiListAddColumn("#LII_VEGRUPPE_MITGLIEDER", 0, "Name", 85, ".*", -1);
  uiListAddColumn("#LII_VEGRUPPE_MITGLIEDER", 1, "Jahrgang", 15, "\\d+", -1);
  uiListAddColumn("#LII_VEGRUPPE_HINZU", 0, "Name", 85, ".*", -1);
  uiListAddColumn("#LII_VEGRUPPE_HINZU", 1, "Jahrgang", 15, "\\d+", -1);
  uiListAddColumn("#LII_VEGRUPPE_TAGE", 0, "Name", 100, ".*", -1);
  uiListAddColumn("#LII_VEGRUPPE_TRAINER", 0, "Name", 60, ".*", -1);
  uiListAddColumn("#LII_VEGRUPPE_TRAINER", 1, "Zeitraum", 40, "\\d{1,2}\\.\\d{1,2}\\.\\d{4}", -1);
  // The arrows follow the layout: members are listed above the candidates, so removing points down
  // and adding points up.
  rt::guiSetImage(g(BIM_ENTF), uiImageGet(&kCsvPicDown, 16, 16));
  rt::guiSetImage(g(BIM_HINZU), uiImageGet(&kCsvPicUp, 16, 16));
  // Until a coach row is loaded, a save has to create an assignment, which is what -1 means to
  // vegruppeSaveAssignment.
  rt::guiSetData(g(BUT_TRAINERSPEICHERN), -1);
  // Name, birth years and training days of a group, and a coach's assignment, are saved by their
  // buttons: leaving them changed asks.
  uiFormBind({g(CON), g(BUT_SPEICHERN), {g(STR_GRUPPENAME), g(STR_GRUPPEJGVON), g(STR_GRUPPEJGBIS), g(LII_TAGE)},
              {g(COM_AUSWAHL)}, [] { return vegruppeSaveGruppe(); }});
  // The group chooser is listed for this form too, because another group replaces the coach list
  // and its fields just as another coach row does.
  uiFormBind({g(CON), g(BUT_TRAINERSPEICHERN), {g(COM_TRAINER), g(DAT_TRAINERVON), g(DAT_TRAINERBIS)},
              {g(LII_TRAINER), g(COM_AUSWAHL)}, [] { return vegruppeSaveTrainer(); }});
  // The members move by their arrows at once; the lists and the source only choose the rows.
  uiFormChoices(g(CON), {g(LII_MITGLIEDER), g(LII_HINZU), g(COM_HINZU)});
}

void vegruppeHookAfterListColInit() {
  // The counter becomes the item data, 0 for Montag to 6 for Sonntag. These are the indexes of
  // VEGRUPPE_DAYS, so the names must stay in this order.
  std::int64_t day = 0;
  for (const char* name : {"Montag", "Dienstag", "Mittwoch", "Donnerstag", "Freitag", "Sonnabend", "Sonntag"})
    pagekit::addItem(g(LII_TAGE), name, day++);
}

void vegruppeUiEvents(UI_EVENT* event) {
  const std::int64_t gadget = uiEventGetGadget(event);
  const UiAction action = uiEventAction(event);
  if (action == UiAction::Opened) {
    // The combo boxes are refilled only when their data is reported as changed. Otherwise the
    // chosen group survives a return to the page, and just its contents are read again.
    if (uiDataChangeCheck(g(COM_AUSWAHL), "db.ve.gruppe") == 1) vegruppeFillGruppen();
    if (uiDataChangeCheck(g(COM_TRAINER), "db.ve.trainer") == 1) vegruppeFillTrainer();
    vegruppeLoadGruppe();
    vegruppeFillHinzu();
    return;
  }
  if (action != UiAction::Click && action != UiAction::Change && action != UiAction::DoubleClick) return;
  if (gadget == g(COM_AUSWAHL)) {
    // The order matters: loading the group fills the member list that vegruppeFillHinzu marks the
    // candidates against.
    vegruppeLoadGruppe();
    vegruppeFillHinzu();
  } else if (gadget == g(COM_HINZU)) {
    vegruppeFillHinzu();
  } else if (gadget == g(LII_MITGLIEDER)) {
    rt::guiDisable(g(BIM_ENTF), rt::guiGetState(g(LII_MITGLIEDER)) < 0);
  } else if (gadget == g(LII_HINZU)) {
    const long long row = rt::guiGetState(g(LII_HINZU));
    // A negative row is tested first, so no item data is asked for a row that does not exist. The
    // value -1 marks a candidate who is already a member.
    rt::guiDisable(g(BIM_HINZU), row < 0 || rt::guiGetItemData(g(LII_HINZU), static_cast<int>(row)) == -1);
  } else if (gadget == g(BUT_GRUPPEJGCALC)) {
    vegruppeCalcJahrgangButton();
  } else if (gadget == g(BIM_HINZU)) {
    vegruppeMoveSportler(VEGRUPPE_ADD);
  } else if (gadget == g(BIM_ENTF)) {
    vegruppeMoveSportler(VEGRUPPE_REMOVE);
  } else if (gadget == g(LII_TRAINER)) {
    vegruppeLoadTrainer();
  } else if (gadget == g(BUT_TRAINERSPEICHERN)) {
    // The click goes through the form binding, which holds vegruppeSaveTrainer as its save
    // procedure.
    uiFormSaveButton(g(BUT_TRAINERSPEICHERN));
  } else if (gadget == g(BUT_TRAINERLOESCHEN)) {
    vegruppeDeleteTrainer();
  } else if (gadget == g(BUT_SPEICHERN)) {
    // A refused save has said why and keeps everything typed: only a stored group is shown anew.
    uiFormSaveButton(g(BUT_SPEICHERN), postOpened);
  } else if (gadget == g(BUT_LOESCHEN)) {
    vegruppeDeleteGruppe();
    postOpened();
  }
}

// ---------------------------------------------------------------------------------------------
// The module

namespace {

// Gadgets are created in the first hook, columns and pictures are added once they exist, and the
// weekday rows come after the columns.
const SysModuleHook kHooks[] = {
    {SysEvent::UiDefinition, &vegruppeHookUiDefinition},
    {SysEvent::UiLoaded, &vegruppeHookUiLoaded},
    {SysEvent::AfterListColInit, &vegruppeHookAfterListColInit},
};

}  // namespace

// A const object at namespace scope has internal linkage by default; this declaration gives it
// external linkage, so other source files can refer to the module.
extern const SysModule vegruppeModule;
const SysModule vegruppeModule = {kIdNames, kHooks, &vegruppeUiEvents};
