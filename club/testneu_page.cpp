// Page "Test hinzufügen": date, test type and participants of a new test set, and the blank form.
#include "club/testneu_page.h"

#include <string>
#include <vector>

#include "app/ids.h"
#include "app/misc.h"
#include "app/module.h"
#include "app/prefs.h"
#include "club/testedit_page.h"
#include "club/testneu.h"
#include "club/testtyp.h"
#include "club/veperson.h"
#include "print/VecVi.h"
#include "print/exp.h"
#include "print/print.h"
#include "rt/gui/gui.h"
#include "ui/dlg.h"
#include "ui/pagekit.h"
#include "ui/ui.h"
#include "ui/uiContainer.h"
#include "ui/uiEvent.h"
#include "ui/uiForm.h"
#include "ui/uiList.h"
#include "ui/uiPicture.h"
#include "ui/uiWindow.h"

// Refreshes the test type and group choosers whose data changed; 0 when a query failed.
static int testneuFillCombos();
// Refills the participants of the chosen group, none ticked; 0 when the query failed.
static int testneuFillParticipants();
// Creates the set for the ticked participants and fills the value entry with them; 0 without a
// test type.
static int testneuCreate();

namespace {

// The module's control identifiers, in the order of its block of control numbers.
#define TESTNEU_IDS(X)                               \
  X(CON, "#CON_TESTNEU")                             \
  X(DAT_DATUM, "#DAT_TESTNEU_DATUM")                 \
  X(COM_TEST, "#COM_TESTNEU_TEST")                   \
  X(COM_GRUPPE, "#COM_TESTNEU_GRUPPE")               \
  X(LII_TEILNEHMER, "#LII_TESTNEU_TEILNEHMER")       \
  X(BUT_NEU, "#BUT_TESTNEU_NEU")                     \
  X(BUT_VORDRUCK, "#BUT_TESTNEU_VORDRUCK")           \
  X(BUT_MARKALL, "#BUT_TESTNEU_MARKALL")             \
  X(BUT_MARKNO, "#BUT_TESTNEU_MARKNO")               \
  X(BUT_MARKINV, "#BUT_TESTNEU_MARKINV")
// The texts in the list must match the identifiers given to dlgGadget in testneuHookUiDefinition,
// since the code below reaches the controls through g() with these entries.
QUV_DECLARE_IDS(testneu, TESTNEU_IDS)

constexpr std::int64_t kMenuNewTest = 18;
// Used here only to find the picture for the entries of the group chooser.
constexpr std::int64_t kMenuGroups = 22;

// The chosen test type; -1 when none.
std::int64_t chosenType() {
  // The state is the position of the entry; the testtyp id sits in its item data, put there by
  // testneuFillCombos.
  const long long entry = rt::guiGetState(g(COM_TEST));
  if (entry < 0) return -1;
  return rt::guiGetItemData(g(COM_TEST), static_cast<int>(entry));
}

}  // namespace

// ---------------------------------------------------------------------------------------------

int testneuFillCombos() {
  // Each chooser is rebuilt only when its own data changed, so an unchanged one keeps the user's
  // choice between visits. A rebuild selects the first entry. The chooser is cleared before the
  // query, so a failed query leaves it without types.
  if (uiDataChangeCheck(g(COM_TEST), "db.ve.testtyp") == 1) {
    const std::int64_t combo = g(COM_TEST);
    rt::guiClearItems(combo);
    std::vector<TESTTYP_ROW> types;
    if (!testtypQuery(types)) return 0;
    const std::int64_t picture = uiImageGet(&kUiPicMenuTests, 16, 16);
    for (const TESTTYP_ROW& t : types) rt::guiSetItemData(combo, rt::guiAddItem(combo, -1, t.zName, picture), t.iId);
    rt::guiSetState(combo, 0);
  }
  if (uiDataChangeCheck(g(COM_GRUPPE), "db.ve.gruppe") == 1) {
    const std::int64_t combo = g(COM_GRUPPE);
    rt::guiClearItems(combo);
    // This entry carries -1, which testneuQueryAthletes takes as no group filter. It is added
    // before the query, so it is there even when reading the groups fails.
    rt::guiSetItemData(combo, rt::guiAddItem(combo, -1, "< alle aktiven Sportler >"), -1);
    std::vector<VEPERSON_ITEM> groups;
    if (!vepersonReadGroups(groups)) return 0;
    const std::int64_t picture = uiImageGet(uiPictureOfMenuItem(kMenuGroups), 16, 16);
    for (const VEPERSON_ITEM& group : groups)
      rt::guiSetItemData(combo, rt::guiAddItem(combo, -1, group.zName, picture), group.iId);
    rt::guiSetState(combo, 0);
  }
  return 1;
}

// Without a chosen entry the group is -1 and all active athletes are listed. The list is cleared
// before the query, so old rows and their ticks are gone even when the query fails.
int testneuFillParticipants() {
  const long long entry = rt::guiGetState(g(COM_GRUPPE));
  const std::int64_t group = entry < 0 ? -1 : rt::guiGetItemData(g(COM_GRUPPE), static_cast<int>(entry));
  const std::int64_t list = g(LII_TEILNEHMER);
  uiListClear(list, 0);
  std::vector<TESTNEU_ATHLETE> athletes;
  if (!testneuQueryAthletes(group, athletes)) return 0;
  for (const TESTNEU_ATHLETE& a : athletes) {
    // The line break separates the two columns of the row. The birthday is a yyyymmdd number, so
    // dividing by 10000 leaves the year: 20080315 gives 2008.
    const int row = rt::guiAddItem(list, -1,
                                   miscFormatName(a.zName, a.zVorname) + "\n" + std::to_string(a.iGeburtstag / 10000),
                                   uiIconGender(a.iGeschlecht));
    // testneuBlankForm reads the athlete's id back from here.
    rt::guiSetItemData(list, row, a.iId);
  }
  return 1;
}

// Checks the type before anything is written, then creates the set, and last hands the set's id
// and the athletes to the value entry page. The set must exist first, because testeditFillValues
// needs its id. Showing that page is left to testneuUiEvents.
int testneuCreate() {
  const std::int64_t type = chosenType();
  if (type < 0) {
    uiMessageShow(rt::guiCountItems(g(COM_TEST)) == 0
                      ? "Es gibt noch keinen Testtyp. Bitte legen Sie zuerst unter \"Testtypen verwalten\" einen an."
                      : "Bitte wählen Sie einen Testtyp.",
                  "", kUiMsgError, 0, 1, "OK");
    return 0;
  }
  const std::int64_t list = g(LII_TEILNEHMER);
  // The ticked athletes the user sees: a filter's hidden rows stay out.
  const std::vector<std::int64_t> athletes = pagekit::tickedRecords(list, true);
  const std::int64_t set = testneuCreateSet(type, uiDateGet(g(DAT_DATUM)));
  if (set < 0) return 0;
  testeditFillValues(set, athletes);
  return 1;
}

// Works from the same date, type and list as testneuCreate but writes no test set. The file is
// asked for first, so cancelling there ends the call before any query.
int testneuBlankForm(std::int64_t kind) {
  const std::string path = expChooseFile("Testauswertung speichern", prefsStr("Letzter Pfad"), kind);
  if (path == "#") return 0;
  const std::int64_t type = chosenType();
  if (type < 0) return 0;
  TESTTYP_ROW info;
  if (!testtypQueryOne(type, info)) return 0;
  const std::int64_t date = uiDateGet(g(DAT_DATUM));
  // The ticked athletes in sight; all in sight when none of them is ticked.
  const std::int64_t list = g(LII_TEILNEHMER);
  // Counts hidden rows too. This number goes to testneuFormDocument, where it adds empty grid rows
  // beyond those for the printed athletes.
  const int rows = rt::guiCountItems(list);
  std::vector<TESTNEU_VORDRUCK_SPORTLER> records;
  // The first pass takes rows that are shown and ticked. The second runs only if that found none
  // and takes every shown row: with 20 rows in sight, 3 ticks give 3 records and no tick gives 20.
  for (int pass = 0; pass < 2 && records.empty(); ++pass)
    for (int row = 0; row < rows; ++row)
      if (rt::guiListRowShown(list, row) && (pass == 1 || (rt::guiGetItemState(list, row) & rt::kGuiItemChecked))) {
        TESTNEU_VORDRUCK_SPORTLER r;
        r.iSportler = rt::guiGetItemData(list, row);
        r.zName = rt::guiGetItemText(list, row, 0);
        records.push_back(r);
      }
  // Must come before the sort, which compares the sums filled in here.
  if (!testneuEarlierTests(type, date, info.iAnz, info.iTyp, records)) return 0;
  testneuSortRecords(info.iTyp, records);
  if (kind != kExpPdf && kind != kExpPrinter) return 1;
  VECVI_DOCUMENT* doc = testneuFormDocument(info.zName, info.iAnz, info.iTyp, date, rows, records);
  if (kind == kExpPrinter)
    printShowPreview(doc);
  else
    expFinishPdf(doc, path, 0);
  return 1;
}

// ---------------------------------------------------------------------------------------------
// Page definition and events

void testneuHookUiDefinition() {
  using pagekit::label;
  uiContainerBegin("TESTNEU", "Test hinzufügen", 1);
  dlgGridBox(2, "item:2", "item:3");
  label("Datum:");
  dlgGadget("date", "#DAT_TESTNEU_DATUM");
  label("Test:");
  dlgGadget("combobox", "#COM_TESTNEU_TEST", "", "#KX_ComboBox_Image");
  label("Teilnehmer:");
  // This box puts the group chooser and the list together into one cell of the two-column grid,
  // beside the label.
  dlgVBox("item:2");
  dlgGadget("combobox", "#COM_TESTNEU_GRUPPE", "", "#KX_ComboBox_Image");
  dlgGadget("listicon", "#LII_TESTNEU_TEILNEHMER", "",
            "#KX_ListIcon_GridLines | #KX_ListIcon_CheckBoxes | #KX_ListIcon_FullRowSelect | "
            "#KX_ListIcon_AlwaysShowSelection");
  dlgClose();
  dlgClose();  // grid
  dlgHBox("item:3");
  dlgGadget("button", "#BUT_TESTNEU_NEU", "Test hinzufügen", "#KX_Button_Default");
  dlgGadget("button", "#BUT_TESTNEU_VORDRUCK", "Vordruck erzeugen");
  dlgEmpty();
  label("markieren:");
  dlgGadget("button", "#BUT_TESTNEU_MARKALL", "alle");
  dlgGadget("button", "#BUT_TESTNEU_MARKNO", "keine");
  dlgGadget("button", "#BUT_TESTNEU_MARKINV", "umkehren");
  dlgClose();
  uiContainerEnd();
  // The menu items open the page before it is built.
  uiContainerAddMenu("TESTNEU", kMenuNewTest);
}

void testneuHookUiLoaded() {
  // The column order must match the order in which testneuFillParticipants joins the texts: name
  // first, then year.
  uiListAddColumn("#LII_TESTNEU_TEILNEHMER", 0, "Name", 75, ".*", -1);
  uiListAddColumn("#LII_TESTNEU_TEILNEHMER", 1, "Jahrgang", 25, "\\d+", -1);
  // A new test is created by its button from the date, the type and the ticked participants; another
  // group asks first.
  uiFormBind({g(CON), g(BUT_NEU), {g(DAT_DATUM), g(COM_TEST), g(LII_TEILNEHMER)}, {g(COM_GRUPPE)},
              [] { return testneuCreate() == 1; }});
}

// Opening the page refills the controls; after that, clicks and changes are told apart by their
// control. Creating a set goes through the form bound in testneuHookUiLoaded, while the blank form
// and the marking buttons act directly.
void testneuUiEvents(UI_EVENT* event) {
  const std::int64_t gadget = uiEventGetGadget(event);
  const UiAction action = uiEventAction(event);
  if (action == UiAction::Opened) {
    // The choosers come first because testneuFillParticipants reads the chosen group. uiFormShown
    // follows once the controls hold their new contents, here and after a change of group.
    testneuFillCombos();
    testneuFillParticipants();
    uiFormShown(g(BUT_NEU));
    return;
  }
  if (action != UiAction::Click && action != UiAction::Change) return;
  if (gadget == g(COM_GRUPPE)) {
    testneuFillParticipants();
    uiFormShown(g(BUT_NEU));
  } else if (gadget == g(BUT_NEU)) {
    // The function passed here opens the value entry, which testneuCreate has already filled but
    // not shown.
    uiFormSaveButton(g(BUT_NEU), [] { uiContainerShow(sysLookup("#CON_TESTEDIT"), 0, -1); });
  } else if (gadget == g(BUT_VORDRUCK)) {
    // An event other than a click goes on only while an output menu is pending. The form is then
    // made when expOutputMenu returns 1, with the kind that was chosen in the menu.
    if (action != UiAction::Click && expOutputMenuPending(0) == 0) return;
    if (expOutputMenu(gadget, 1, 1, 0, 0) == 1) testneuBlankForm(expOutputMenuChoice());
  } else if (gadget == g(BUT_MARKALL) || gadget == g(BUT_MARKNO) || gadget == g(BUT_MARKINV)) {
    // 1 ticks all rows, 0 clears them and 2 inverts them.
    uiListCheckAll(g(LII_TEILNEHMER), gadget == g(BUT_MARKALL) ? 1 : gadget == g(BUT_MARKNO) ? 0 : 2);
  }
}

// ---------------------------------------------------------------------------------------------
// The module

namespace {

const SysModuleHook kHooks[] = {
    {SysEvent::UiDefinition, &testneuHookUiDefinition},
    {SysEvent::UiLoaded, &testneuHookUiLoaded},
};

}  // namespace

// A const object at namespace scope has internal linkage by default; this declaration lets other
// source files refer to the module.
extern const SysModule testneuModule;
const SysModule testneuModule = {kIdNames, kHooks, &testneuUiEvents};
