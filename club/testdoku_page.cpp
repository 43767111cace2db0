// Page "Dokumentation von Trainingstests": the recorded tests by athlete and by date.
#include "club/testdoku_page.h"

#include <string>
#include <vector>

#include "app/ids.h"
#include "app/misc.h"
#include "app/module.h"
#include "app/sys.h"
#include "club/testausw.h"
#include "club/testausw_page.h"
#include "club/testdoku.h"
#include "club/testedit_page.h"
#include "club/testneu.h"
#include "club/testtyp.h"
#include "club/veperson.h"
#include "rt/gui/gui.h"
#include "swim/conv.h"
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

// Refills the filter choosers whose data changed; 0 when a query failed.
static int testdokuFillFilters();
// Refills the list by athlete and test type; 0 when the query failed.
static int testdokuFillByAthlete();
// Refills the list of test sets by date; 0 when the query failed.
static int testdokuFillByDate();
// Enables the row buttons of the lists that have a current row.
static int testdokuUpdateButtons();
// Prepares the evaluation page: mode 0 for the athlete of the current row by athlete, 1 for every
// participant of the current test set. 1 when prepared.
static int testdokuOpenEvaluation(std::int64_t mode);
// Prepares the value entry for the current test set. 1 when prepared.
static int testdokuEditTest();
// Deletes every selected test set with its values after the question. 1 when asked.
static int testdokuDeleteTests();

namespace {

// The module's control identifiers, in the order of its block of control numbers.
#define TESTDOKU_IDS(X)                                  \
  X(CON, "#CON_TESTDOKU")                                \
  X(SPL, "#SPL_TESTDOKU")                                \
  X(COM_SPOTEST, "#COM_TESTDOKU_SPOTEST")                \
  X(COM_SPOGRUPPE, "#COM_TESTDOKU_SPOGRUPPE")            \
  X(COM_SPOSPORTLER, "#COM_TESTDOKU_SPOSPORTLER")        \
  X(LII_SPO, "#LII_TESTDOKU_SPO")                        \
  X(BUT_AUSWSPORTLER, "#BUT_TESTDOKU_AUSWSPORTLER")      \
  X(COM_DATTEST, "#COM_TESTDOKU_DATTEST")                \
  X(DAT_DATVON, "#DAT_TESTDOKU_DATVON")                  \
  X(DAT_DATBIS, "#DAT_TESTDOKU_DATBIS")                  \
  X(LII_DAT, "#LII_TESTDOKU_DAT")                        \
  X(BUT_AUSWTEST, "#BUT_TESTDOKU_AUSWTEST")              \
  X(BUT_EDITTEST, "#BUT_TESTDOKU_EDITTEST")              \
  X(BUT_DELTEST, "#BUT_TESTDOKU_DELTEST")                \
  X(BUT_ADDTEST, "#BUT_TESTDOKU_ADDTEST")
QUV_DECLARE_IDS(testdoku, TESTDOKU_IDS)

constexpr std::int64_t kMenuDocumentation = 17;
constexpr std::int64_t kMenuGroups = 22;

// Item data of the chosen item; -1 (no filter) when none is chosen.
std::int64_t chosen(Id combo) {
  const long long entry = rt::guiGetState(g(combo));
  return entry < 0 ? -1 : rt::guiGetItemData(g(combo), static_cast<int>(entry));
}

std::int64_t currentRow(Id list) {
  const long long row = rt::guiGetState(g(list));
  return row < 0 ? -1 : rt::guiGetItemData(g(list), static_cast<int>(row));
}

// Empties the chooser and puts in its first item, "all" with data -1, chosen.
void resetChooser(Id combo, const std::string& all) {
  rt::guiClearItems(g(combo));
  rt::guiSetItemData(g(combo), rt::guiAddItem(g(combo), -1, all), -1);
  rt::guiSetState(g(combo), 0);
}

void showPage(const char* container) {
  uiContainerShow(sysLookup(container), 0, -1);
}

}  // namespace

// ---------------------------------------------------------------------------------------------

int testdokuFillFilters() {
  // Test types with their sets, and also new or deleted types without any set. Both choosers are
  // asked every time, so neither keeps a change that the other already showed.
  int types = 0;
  for (const char* key : {"db.ve.testsatz", "db.ve.testtyp"})
    for (Id combo : {COM_SPOTEST, COM_DATTEST}) types |= uiDataChangeCheck(g(combo), key) == 1;
  if (types) {
    resetChooser(COM_SPOTEST, "< alle Tests >");
    resetChooser(COM_DATTEST, "< alle Tests >");
    std::vector<TESTTYP_ROW> rows;
    if (!testtypQuery(rows)) return 0;
    const std::int64_t picture = uiImageGet(&kUiPicMenuTests, 16, 16);
    for (const TESTTYP_ROW& t : rows)
      for (Id combo : {COM_SPOTEST, COM_DATTEST})
        rt::guiSetItemData(g(combo), rt::guiAddItem(g(combo), -1, t.zName, picture), t.iId);
  }
  if (uiDataChangeCheck(g(COM_SPOSPORTLER), "db.ve.sportler") == 1) {
    resetChooser(COM_SPOSPORTLER, "< alle aktiven Sportler >");
    std::vector<TESTNEU_ATHLETE> athletes;
    if (!testneuQueryAthletes(-1, athletes)) return 0;
    for (const TESTNEU_ATHLETE& a : athletes)
      rt::guiSetItemData(g(COM_SPOSPORTLER),
                         rt::guiAddItem(g(COM_SPOSPORTLER), -1, miscFormatName(a.zName, a.zVorname),
                                        uiIconGender(a.iGeschlecht)),
                         a.iId);
  }
  if (uiDataChangeCheck(g(COM_SPOGRUPPE), "db.ve.gruppe") == 1) {
    resetChooser(COM_SPOGRUPPE, "< alle Gruppen >");
    std::vector<VEPERSON_ITEM> groups;
    if (!vepersonReadGroups(groups)) return 0;
    const std::int64_t picture = uiImageGet(uiPictureOfMenuItem(kMenuGroups), 16, 16);
    for (const VEPERSON_ITEM& group : groups)
      rt::guiSetItemData(g(COM_SPOGRUPPE), rt::guiAddItem(g(COM_SPOGRUPPE), -1, group.zName, picture), group.iId);
  }
  return 1;
}

int testdokuFillByAthlete() {
  const std::int64_t list = g(LII_SPO);
  uiListClear(list, 0);
  std::vector<TESTDOKU_ATHLETE_ROW> rows;
  if (!testdokuQueryByAthlete(chosen(COM_SPOSPORTLER), chosen(COM_SPOTEST), chosen(COM_SPOGRUPPE), rows)) return 0;
  for (const TESTDOKU_ATHLETE_ROW& r : rows) {
    const int row = rt::guiAddItem(list, -1,
                                   miscFormatName(r.zName, r.zVorname) + "\n" + std::to_string(r.iGeburtstag / 10000) +
                                       "\n" + r.zTest,
                                   uiIconGender(r.iGeschlecht));
    rt::guiSetItemData(list, row, r.iEintrag);
  }
  return 1;
}

int testdokuFillByDate() {
  const std::int64_t list = g(LII_DAT);
  uiListClear(list, 0);
  std::vector<TESTDOKU_SET_ROW> rows;
  // A date field without its tick gives 0: no bound. A reversed period lists nothing and says why in
  // the status line: the list follows every date typed, so a box would break into the typing.
  if (const std::string refused = valuesDateRangeMessage(uiDateGet(g(DAT_DATVON)), uiDateGet(g(DAT_DATBIS)), "Zeitraum");
      !refused.empty()) {
    sysStatus(refused);
    return 0;
  }
  if (!testdokuQueryByDate(chosen(COM_DATTEST), uiDateGet(g(DAT_DATVON)), uiDateGet(g(DAT_DATBIS)), rows)) return 0;
  for (const TESTDOKU_SET_ROW& r : rows)
    rt::guiSetItemData(list, rt::guiAddItem(list, -1, r.zTest + "\n" + convDate(std::to_string(r.iDatum), CONV_DB, CONV_GERMAN)), r.iId);
  return 1;
}

int testdokuUpdateButtons() {
  rt::guiDisable(g(BUT_AUSWSPORTLER), rt::guiGetState(g(LII_SPO)) < 0);
  const bool noSet = rt::guiGetState(g(LII_DAT)) < 0;
  for (Id id : {BUT_AUSWTEST, BUT_EDITTEST, BUT_DELTEST}) rt::guiDisable(g(id), noSet);
  return 1;
}

int testdokuOpenEvaluation(std::int64_t mode) {
  if (mode == 0) {
    const std::int64_t entry = currentRow(LII_SPO);
    if (entry < 0) return 0;
    std::int64_t athlete = -1, type = -1, set = -1;
    int found = 0;
    if (!testauswQueryEntry(entry, athlete, type, set, found) || !found) return 0;
    testauswOpenAthlete({athlete}, set, type);
    return 1;
  }
  const std::int64_t set = currentRow(LII_DAT);
  if (set < 0) return 0;
  std::int64_t type = -1;
  int found = 0;
  if (!testdokuQuerySetType(set, type, found) || !found) return 0;
  std::vector<std::int64_t> participants;
  if (!testdokuQueryParticipants(set, participants)) return 0;
  testauswOpenAthlete(participants, set, type);
  return 1;
}

int testdokuEditTest() {
  const std::int64_t set = currentRow(LII_DAT);
  if (set < 0) return 0;
  std::vector<std::int64_t> participants;
  if (!testdokuQueryParticipants(set, participants)) return 0;
  testeditFillValues(set, participants);
  return 1;
}

int testdokuDeleteTests() {
  uiMessageAdd("testdoku-delete",
               "Sollen die gewählten Tests wirklich gelöscht werden? Es werden auch alle verknüpften Daten gelöscht.",
               kUiMsgWarning);
  if (sysMessageAskDelete("Test löschen", "testdoku-delete", kUiMsgWarning, 9, "Ja", 8, "Nein") != 9) return 0;
  const std::int64_t list = g(LII_DAT);
  std::vector<std::int64_t> sets;
  // Only the sets the user sees: a filter leaves hidden rows selected.
  for (int row : pagekit::shownSelectedRows(list)) sets.push_back(rt::guiGetItemData(list, row));
  uiProgressWindow(4, "Testsatz wird gelöscht", 0);
  for (std::int64_t set : sets) testdokuDeleteSet(set);
  uiProgressWindow(5);
  testdokuFillByDate();
  testdokuFillByAthlete();
  return 1;
}

// ---------------------------------------------------------------------------------------------
// Page definition and events

void testdokuHookUiDefinition() {
  using pagekit::label;
  const std::string listFlags = "#KX_ListIcon_FullRowSelect | #KX_ListIcon_GridLines | #KX_ListIcon_AlwaysShowSelection";
  uiContainerBegin("TESTDOKU", "Dokumentation von Trainingstests", 1);
  dlgSplitter("#SPL_TESTDOKU", 200, 200);

  dlgFrame("", "Auswertung nach Sportler und Test");
  dlgVBox("item:2");
  dlgGridBox(2, "item:2");
  label("Test:");
  dlgGadget("combobox", "#COM_TESTDOKU_SPOTEST", "", "#KX_ComboBox_Image");
  label("Gruppe:");
  dlgGadget("combobox", "#COM_TESTDOKU_SPOGRUPPE", "", "#KX_ComboBox_Image");
  label("Sportler:");
  dlgGadget("combobox", "#COM_TESTDOKU_SPOSPORTLER", "", "#KX_ComboBox_Image");
  dlgClose();  // grid
  dlgGadget("listicon", "#LII_TESTDOKU_SPO", "", listFlags);
  dlgHBox("no");
  dlgGadget("button", "#BUT_TESTDOKU_AUSWSPORTLER", "Leistungsentwicklung");
  dlgClose();
  dlgClose();  // vbox
  dlgClose();  // frame

  dlgFrame("", "Auswertung nach Datum");
  dlgVBox("item:2");
  dlgGridBox(2, "item:2");
  label("Test:");
  dlgGadget("combobox", "#COM_TESTDOKU_DATTEST", "", "#KX_ComboBox_Image");
  label("Zeitraum:");
  dlgHBox("no");
  dlgGadget("date", "#DAT_TESTDOKU_DATVON", "", "#KX_Date_CheckBox");
  dlgGadget("text", "", "bis:");
  dlgGadget("date", "#DAT_TESTDOKU_DATBIS", "", "#KX_Date_CheckBox");
  dlgClose();
  dlgClose();  // grid
  dlgGadget("listicon", "#LII_TESTDOKU_DAT", "", listFlags + " | #KX_ListIcon_MultiSelect");
  dlgHBox("no");
  dlgGadget("button", "#BUT_TESTDOKU_AUSWTEST", "Test auswerten");
  dlgGadget("button", "#BUT_TESTDOKU_EDITTEST", "Test bearbeiten");
  dlgGadget("button", "#BUT_TESTDOKU_DELTEST", "Test löschen");
  dlgClose();
  dlgClose();  // vbox
  dlgClose();  // frame
  dlgClose();  // splitter

  dlgHBox("item:1");
  dlgEmpty();
  dlgGadget("button", "#BUT_TESTDOKU_ADDTEST", "Test hinzufügen", "#KX_Button_Default");
  dlgClose();
  uiContainerEnd();
  // The menu items open the page before it is built.
  uiContainerAddMenu("TESTDOKU", kMenuDocumentation);
}

void testdokuHookUiLoaded() {
  resetChooser(COM_SPOSPORTLER, "< alle Sportler >");
  resetChooser(COM_SPOGRUPPE, "< alle Gruppen >");
  resetChooser(COM_SPOTEST, "< alle Tests >");
  resetChooser(COM_DATTEST, "< alle Tests >");
  uiListAddColumn("#LII_TESTDOKU_SPO", 0, "Name", 45, ".*", -1);
  uiListAddColumn("#LII_TESTDOKU_SPO", 1, "Jahrgang", 15, "\\d+", -1);
  uiListAddColumn("#LII_TESTDOKU_SPO", 2, "Test", 40, ".*", -1);
  uiListAddColumn("#LII_TESTDOKU_DAT", 0, "Name", 65, ".*", -1);
  uiListAddColumn("#LII_TESTDOKU_DAT", 1, "Datum", 35, "\\d{1,2}\\.\\d{1,2}\\.\\d{4}", -1);
  for (Id id : {BUT_AUSWTEST, BUT_EDITTEST, BUT_DELTEST, BUT_AUSWSPORTLER}) rt::guiDisable(g(id), true);
  // The period starts open: both check boxes without their tick.
  uiDateSet(g(DAT_DATVON), 0);
  uiDateSet(g(DAT_DATBIS), 0);
  // Options and choosers of the page: read when it acts, they store nothing by themselves.
  uiFormChoices(g(CON), {g(COM_SPOTEST), g(COM_SPOGRUPPE), g(COM_SPOSPORTLER), g(COM_DATTEST), g(DAT_DATVON),
                         g(DAT_DATBIS)});
}

void testdokuUiEvents(UI_EVENT* event) {
  const std::int64_t gadget = uiEventGetGadget(event);
  const UiAction action = uiEventAction(event);
  if (action == UiAction::Opened) {
    testdokuFillFilters();
    testdokuFillByAthlete();
    testdokuFillByDate();
    return;
  }
  if (action != UiAction::Click && action != UiAction::Change) return;
  auto is = [gadget](Id id) { return gadget == g(id); };
  if (is(LII_SPO) || is(LII_DAT)) {
    testdokuUpdateButtons();
  } else if (is(BUT_ADDTEST)) {
    showPage("#CON_TESTNEU");
  } else if (is(BUT_AUSWSPORTLER) || is(BUT_AUSWTEST)) {
    if (testdokuOpenEvaluation(is(BUT_AUSWTEST) ? 1 : 0) == 1) showPage("#CON_TESTAUSW");
  } else if (is(BUT_EDITTEST)) {
    if (testdokuEditTest() == 1) showPage("#CON_TESTEDIT");
  } else if (is(BUT_DELTEST)) {
    testdokuDeleteTests();
  } else if (is(COM_SPOSPORTLER) || is(COM_SPOTEST) || is(COM_SPOGRUPPE)) {
    testdokuFillByAthlete();
  } else if (is(COM_DATTEST) || is(DAT_DATVON) || is(DAT_DATBIS)) {
    testdokuFillByDate();
  }
}

// ---------------------------------------------------------------------------------------------
// The module

namespace {

const SysModuleHook kHooks[] = {
    {SysEvent::UiDefinition, &testdokuHookUiDefinition},
    {SysEvent::UiLoaded, &testdokuHookUiLoaded},
};

}  // namespace

extern const SysModule testdokuModule;
const SysModule testdokuModule = {kIdNames, kHooks, &testdokuUiEvents};
