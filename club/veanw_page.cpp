// Page "Anwesenheit": group, month and athletes of the attendance sheet, its title, orientation,
// column mode and width, and the print button.
#include "club/veanw_page.h"

#include <string>
#include <vector>

#include "app/ids.h"
#include "app/misc.h"
#include "app/module.h"
#include "app/prefs.h"
#include "club/veanw.h"
#include "club/veperson.h"
#include "db/db.h"
#include "print/exp.h"
#include "print/print.h"
#include "rt/date.h"
#include "rt/gui/gui.h"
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
// The active athletes of the chosen group, all ticked; 0 when the query failed.
static int veanwLoadAthletes();
// The list's columns preview the days of the chosen month.
static int veanwMonthColumns();

namespace {

// The module's control identifiers, in the order of its block of control numbers.
#define VEANW_IDS(X)                             \
  X(CON, "#CON_VEANW")                           \
  X(COM_TG, "#COM_VEANW_TG")                     \
  X(COM_JAHR, "#COM_VEANW_JAHR")                 \
  X(COM_MONAT, "#COM_VEANW_MONAT")               \
  X(LII_LISTE, "#LII_VEANW_LISTE")               \
  X(BUT_MARKALL, "#BUT_VEANW_MARKALL")           \
  X(BUT_MARKNO, "#BUT_VEANW_MARKNO")             \
  X(BUT_MARKINV, "#BUT_VEANW_MARKINV")           \
  X(STR_TITEL, "#STR_VEANW_TITEL")               \
  X(OPT_DRUCKQUER, "#OPT_VEANW_DRUCKQUER")       \
  X(OPT_DRUCKHOCH, "#OPT_VEANW_DRUCKHOCH")       \
  X(OPT_DRUCKLANG, "#OPT_VEANW_DRUCKLANG")       \
  X(OPT_DRUCKKURZ, "#OPT_VEANW_DRUCKKURZ")       \
  X(OPT_DRUCKFREI, "#OPT_VEANW_DRUCKFREI")       \
  X(STR_SPALTBREIT, "#STR_VEANW_SPALTBREIT")     \
  X(STR_SPALTANZ, "#STR_VEANW_SPALTANZ")         \
  X(BUT_DRUCK, "#BUT_VEANW_DRUCK")
QUV_DECLARE_IDS(veanw, VEANW_IDS)

constexpr std::int64_t kMenuGroups = 22;
constexpr std::int64_t kMenuAttendance = 16;

// The year comes from the text of the box, not from item data. The box gets its one entry when the
// page is first opened, so the callers here rely on that step having run.
int year() {
  return static_cast<int>(miscTextToInt(rt::guiGetText(g(COM_JAHR))));
}

// The free columns are tested first, then the training days. The whole month is the fallback, so a
// page on which no option of the row is set still yields a valid mode.
int chosenMode() {
  if (rt::guiGetState(g(OPT_DRUCKFREI)) == 1) return VEANW_FREI;
  if (rt::guiGetState(g(OPT_DRUCKKURZ)) == 1) return VEANW_TRAINING;
  return VEANW_MONAT;
}

// The column mode chosen: only "Spalten freilassen" asks for a number of columns.
void modeChanged() {
  // veanwLoadAthletes calls this too, after it has switched the options itself, so that the count
  // field follows the new choice.
  rt::guiDisable(g(STR_SPALTANZ), rt::guiGetState(g(OPT_DRUCKFREI)) != 1);
}

// Refills the group combo box; false when the query failed.
bool fillGroups() {
  const std::int64_t combo = g(COM_TG);
  rt::guiClearItems(combo);
  // This entry must stay at index 0 with the data -1: veanwLoadAthletes and veanwExport take an
  // index of 0 or below as "no group". It is selected on each refill, so a group chosen before is
  // dropped.
  rt::guiSetItemData(combo, rt::guiAddItem(combo, -1, "< alle Trainingsgruppen >"), -1);
  rt::guiSetState(combo, 0);
  std::vector<VEPERSON_ITEM> groups;
  // On a failure the box keeps the entry for all groups, already selected, and the page still has
  // a usable choice.
  if (!vepersonReadGroups(groups)) return false;
  const std::int64_t picture = uiImageGet(uiPictureOfMenuItem(kMenuGroups), 16, 16);
  for (const VEPERSON_ITEM& group : groups)
    rt::guiSetItemData(combo, rt::guiAddItem(combo, -1, group.zName, picture), group.iId);
  return true;
}

}  // namespace

// ---------------------------------------------------------------------------------------------

int veanwLoadAthletes() {
  // The chosen group decides two things here: whether the option for training days is offered, and
  // which athletes are listed. The index is that of fillGroups, where 0 stands for all groups and
  // real groups begin at 1.
  const long long entry = rt::guiGetState(g(COM_TG));
  std::int64_t group = -1;
  if (entry <= 0) {
    // Without a group there are no training days: the whole month is the choice left.
    rt::guiDisable(g(OPT_DRUCKKURZ), true);
    // A disabled option could still be the chosen one, and chosenMode would go on returning the
    // training mode. The choice therefore moves to the whole month, and modeChanged brings the
    // count field in line.
    if (rt::guiGetState(g(OPT_DRUCKKURZ)) == 1) {
      rt::guiSetState(g(OPT_DRUCKLANG), 1);
      rt::guiSetState(g(OPT_DRUCKKURZ), 0);
      modeChanged();
    }
  } else {
    rt::guiDisable(g(OPT_DRUCKKURZ), false);
    group = rt::guiGetItemData(g(COM_TG), static_cast<int>(entry));
  }
  std::vector<VEANW_ATHLETE> rows;
  // The query runs before the list is cleared, so a failure leaves the rows and ticks of the
  // previous load in place.
  if (!veanwQueryAthletes(group, rows)) return 0;
  const std::int64_t list = g(LII_LISTE);
  uiListClear(list, 0);
  for (const VEANW_ATHLETE& r : rows) {
    const int item = rt::guiAddItem(list, -1, r.zName, uiIconGender(r.iGender));
    // The row carries the athlete's id as item data; veanwExport collects the ticked records from
    // this list for the sheet.
    rt::guiSetItemData(list, item, r.iId);
    // Ticks set or removed by hand do not survive a reload: choosing another group or opening the
    // page again ticks the whole list.
    rt::guiSetItemState(list, item, rt::kGuiItemChecked);
  }
  return 1;
}

int veanwMonthColumns() {
  const std::int64_t list = g(LII_LISTE);
  // The name column stays: removing it would take the athletes' names with it.
  while (rt::guiCountColumns(list) > 1) rt::guiRemoveColumn(list, rt::guiCountColumns(list) - 1);
  // After the removal from the right at most one column is left. A list without columns gets its
  // name column here, and the next two lines give an existing one the same title and width.
  if (rt::guiCountColumns(list) == 0) rt::guiAddColumn(list, -1, "Name", 100);
  rt::guiSetColumnTitle(list, 0, "Name");
  rt::guiSetColumnWidth(list, 0, 100);
  // The month box counts from 0 and the calendar functions from 1. February is item 1, so it
  // becomes month 2, and in 2023 the preview gets the columns "1" to "28".
  const int days = veanwDaysInMonth(year(), static_cast<int>(rt::guiGetState(g(COM_MONAT))) + 1);
  for (int d = 1; d <= days; ++d) rt::guiAddColumn(list, -1, std::to_string(d), 24);
  return 0;
}

// The steps run from input to output: read the numbers, choose the path, collect the sheet, build
// the document, hand it on. Each step can end the export with 0, and nothing has to be undone
// before the document exists.
int veanwExport(int mode, std::int64_t kind) {
  // The count is read only where the page asks for it (the field is disabled otherwise).
  std::int64_t width = 0, columns = 0;
  // The second read is skipped by the short circuit unless the free columns are chosen; the count
  // then stays 0.
  if (!uiNumberRead(g(STR_SPALTBREIT), kMiscNumberMillimetres, "Spaltenbreite (mm)", width) ||
      (mode == VEANW_FREI && !uiNumberRead(g(STR_SPALTANZ), kMiscNumberCount, "Anzahl Spalten", columns)))
    return 0;
  const std::string path = expChooseFile("Exportpfad auswählen", prefsStr("Letzter Pfad") + "Anwesenheitsliste", kind);
  // The path "#" ends the export before any document is built.
  if (path == "#") return 0;
  VEANW_SHEET sheet;
  sheet.iMode = mode;
  sheet.iYear = year();
  sheet.iMonth = static_cast<int>(rt::guiGetState(g(COM_MONAT))) + 1;
  const long long entry = rt::guiGetState(g(COM_TG));
  // For index 0 the sheet keeps its defaults, group -1 and an empty group name, which stand for
  // all groups.
  if (entry >= 1) {
    sheet.iGroup = rt::guiGetItemData(g(COM_TG), static_cast<int>(entry));
    sheet.zGroupName = rt::guiGetItemText(g(COM_TG), static_cast<int>(entry));
  }
  sheet.zTitle = rt::guiGetText(g(STR_TITEL));
  // Landscape is the fallback: portrait needs its option to be set.
  sheet.iOrientation = rt::guiGetState(g(OPT_DRUCKHOCH)) == 1 ? 1 : 2;
  sheet.dColumnWidth = static_cast<double>(width);
  sheet.iFreeColumns = static_cast<int>(columns);
  const std::int64_t list = g(LII_LISTE);
  sheet.Athletes = pagekit::tickedRecords(list, true);  // a filter's hidden rows stay out
  VECVI_DOCUMENT* doc = veanwSheetDocument(sheet, rt::dateToday());
  // An empty selection ends here as well, since no document is made without athletes.
  if (!doc) return 0;
  // The document belongs to this function until it is handed on. The preview and the PDF output
  // take it over; for another kind it is freed here, or it would leak. The path matters for the
  // PDF alone.
  if (kind == kExpPrinter) {
    printShowPreview(doc);
  } else if (kind == kExpPdf) {
    expFinishPdf(doc, path, 0);
  } else {
    vecviFree(doc);
    return 0;
  }
  return 1;
}

// ---------------------------------------------------------------------------------------------
// Page definition and events

void veanwHookUiDefinition() {
  using pagekit::label;
  // Two choices in one frame: each row is a group of its own.
  auto option = [](const std::string& id, const std::string& t, const std::string& group) {
    // The suffix keeps the rows apart: "format" gives the group 'veanwformat' and "tage" gives
    // 'veanwtage'. With one shared name, choosing an orientation would clear the choice of days.
    dlgGadget("option", id, t, "", -1, -1, -1, -1, "group='veanw" + group + "'");
  };
  uiContainerBegin("VEANW", "Anwesenheit", 2);
  dlgHBox("no");
  label("Gruppe:");
  dlgGadget("combobox", "#COM_VEANW_TG", "", "#KX_ComboBox_Image", 200);
  label("Jahr:");
  dlgGadget("combobox", "#COM_VEANW_JAHR", "", "", 100);
  label("Monat:");
  dlgGadget("combobox", "#COM_VEANW_MONAT", "", "", 100);
  dlgClose();
  dlgGadget("listicon", "#LII_VEANW_LISTE", "",
            "#KX_ListIcon_FullRowSelect | #KX_ListIcon_GridLines | #KX_ListIcon_CheckBoxes");
  dlgHBox("item:1");
  label("markieren:");
  dlgGadget("button", "#BUT_VEANW_MARKALL", "alle");
  dlgGadget("button", "#BUT_VEANW_MARKNO", "keine");
  dlgGadget("button", "#BUT_VEANW_MARKINV", "umkehren");
  dlgClose();
  dlgFrame("", "Export");
  dlgVBox("no");
  dlgGridBox(2, "item:2");
  label("Titel:");
  dlgGadget("string", "#STR_VEANW_TITEL");
  label("Orientierung:");
  // The options sit in a box of their own so that they fill one cell of the two-column grid, next
  // to their label.
  dlgHBox("no");
  option("#OPT_VEANW_DRUCKQUER", "Querformat", "format");
  option("#OPT_VEANW_DRUCKHOCH", "Hochformat", "format");
  dlgClose();
  label("Tage anzeigen:");
  dlgHBox("no");
  option("#OPT_VEANW_DRUCKLANG", "kompletter Monat", "tage");
  option("#OPT_VEANW_DRUCKKURZ", "nur Tage mit Training für diese Gruppe", "tage");
  option("#OPT_VEANW_DRUCKFREI", "Spalten freilassen", "tage");
  dlgClose();
  label("Spaltenbreite (mm):");
  dlgGadget("string", "#STR_VEANW_SPALTBREIT", "", "#KX_String_Numeric");
  label("Anzahl Spalten:");
  dlgGadget("string", "#STR_VEANW_SPALTANZ", "", "#KX_String_Numeric");
  dlgClose();  // grid
  dlgSingleBox("0", "no");
  dlgGadget("button", "#BUT_VEANW_DRUCK", "Liste drucken", "#KX_Button_Default");
  dlgClose();
  dlgClose();  // vbox
  dlgClose();  // frame
  uiContainerEnd();
  // The menu items open the page before it is built.
  uiContainerAddMenu("VEANW", kMenuAttendance);
}

void veanwHookUiLoaded() {
  uiListAddColumn("#LII_VEANW_LISTE", 0, "Name", 20, ".*", -1);
  const std::int64_t months = g(COM_MONAT);
  for (int m = 1; m <= 12; ++m) rt::guiAddItem(months, -1, veanwMonthName(m));
  // The date is a number of the form yyyymmdd. 20240315 / 100 is 202403, % 100 is 3, and minus 1
  // gives item 2, March.
  rt::guiSetState(months, rt::dateToday() / 100 % 100 - 1);
  rt::guiSetState(g(OPT_DRUCKLANG), 1);
  rt::guiSetState(g(OPT_DRUCKQUER), 1);
  rt::guiSetText(g(STR_TITEL), "Anwesenheitsliste");
  rt::guiSetText(g(STR_SPALTBREIT), "6");
  rt::guiSetText(g(STR_SPALTANZ), "30");
  // This matches the preset of the whole month, for which modeChanged disables the count as well.
  rt::guiDisable(g(STR_SPALTANZ), true);
  // Options and choosers of the page: read when it acts, they store nothing by themselves.
  uiFormChoices(g(CON), {g(COM_TG), g(COM_JAHR), g(COM_MONAT), g(LII_LISTE), g(STR_TITEL), g(OPT_DRUCKQUER),
                         g(OPT_DRUCKHOCH), g(OPT_DRUCKLANG), g(OPT_DRUCKKURZ), g(OPT_DRUCKFREI), g(STR_SPALTBREIT),
                         g(STR_SPALTANZ)});
}

void veanwUiEvents(UI_EVENT* event) {
  // The club database is selected before any branch runs, because the handlers below query groups
  // and athletes.
  dbSelect(DB_CLUB);
  const std::int64_t gadget = uiEventGetGadget(event);
  const UiAction action = uiEventAction(event);
  if (action == UiAction::Opened) {
    // Without a reported change of the groups the box keeps its entries and its selection. A
    // failed refill ends the opening before athletes and columns are loaded.
    if (uiDataChangeCheck(g(COM_TG), "db.ve.gruppe") == 1 && !fillGroups()) return;
    if (rt::guiCountItems(g(COM_JAHR)) == 0) {
      // 20240315 / 10000 gives 2024. The test for an empty box keeps later openings from adding
      // the year again.
      rt::guiAddItem(g(COM_JAHR), -1, std::to_string(rt::dateToday() / 10000));
      rt::guiSetState(g(COM_JAHR), 0);
    }
    veanwLoadAthletes();
    // This has to follow the filling of the year box, since the number of days depends on the
    // year.
    veanwMonthColumns();
    return;
  }
  if (action != UiAction::Click && action != UiAction::Change) return;
  if (gadget == g(COM_TG)) {
    veanwLoadAthletes();
  } else if (gadget == g(COM_MONAT)) {
    veanwMonthColumns();
  } else if (gadget == g(BUT_MARKALL) || gadget == g(BUT_MARKNO) || gadget == g(BUT_MARKINV)) {
    // The last argument is the action on the ticks: 1 sets them, 0 removes them, 2 inverts them.
    uiListCheckAll(g(LII_LISTE), gadget == g(BUT_MARKALL) ? 1 : gadget == g(BUT_MARKNO) ? 0 : 2);
  } else if (gadget == g(OPT_DRUCKLANG) || gadget == g(OPT_DRUCKKURZ) || gadget == g(OPT_DRUCKFREI)) {
    modeChanged();
  } else if (gadget == g(BUT_DRUCK)) {
    // A change event of the button goes on only while an output menu is pending; a click always
    // does.
    if (action != UiAction::Click && expOutputMenuPending(0) == 0) return;
    // The mode is read at the moment of output, so it reflects the options as they stand then.
    if (expOutputMenu(gadget, 1, 1, 0, 0) == 1) veanwExport(chosenMode(), expOutputMenuChoice());
  }
}

// ---------------------------------------------------------------------------------------------
// The module

namespace {

const SysModuleHook kHooks[] = {
    {SysEvent::UiDefinition, &veanwHookUiDefinition},
    {SysEvent::UiLoaded, &veanwHookUiLoaded},
};

}  // namespace

// A const object at namespace scope has internal linkage in C++. This declaration gives the module
// external linkage, so that other source files can refer to it.
extern const SysModule veanwModule;
const SysModule veanwModule = {kIdNames, kHooks, &veanwUiEvents};
