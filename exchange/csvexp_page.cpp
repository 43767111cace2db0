// CSV export page: list modules hand over their columns and values, the user picks columns, order
// and options, and the page writes the CSV file.
#include "exchange/csvexp_page.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "app/ids.h"
#include "app/module.h"
#include "app/prefs.h"
#include "app/sys.h"
#include "exchange/csvexp.h"
#include "rt/gui/gui.h"
#include "ui/dlg.h"
#include "ui/ui.h"
#include "ui/uiContainer.h"
#include "ui/uiEvent.h"
#include "ui/uiForm.h"
#include "ui/uiList.h"
#include "ui/uiPicture.h"
#include "ui/uiPictureData.h"
#include "ui/uiRequester.h"

// ---------------------------------------------------------------------------------------------
// Pictures of the image buttons of both CSV pages (32 x 32, shown at 16 x 16).

const UiPicture kCsvPicFolder = {"csv-folder", kPng_csv_folder, kPngSize_csv_folder};
const UiPicture kCsvPicUp = {"csv-up", kPng_csv_up, kPngSize_csv_up};
const UiPicture kCsvPicDown = {"csv-down", kPng_csv_down, kPngSize_csv_down};

// ---------------------------------------------------------------------------------------------
// Module state

namespace {

// The module's control identifiers, in the order of its block of control numbers.
#define CSVEXP_IDS(X)                             \
  X(CON, "#CON_CSVEXP")                           \
  X(TXT_SUBJEKT, "#TXT_CSVEXP_SUBJEKT")           \
  X(STR_DATEI, "#STR_CSVEXP_DATEI")               \
  X(BIM_DATEI, "#BIM_CSVEXP_DATEI")               \
  X(LII_FELDER, "#LII_CSVEXP_FELDER")             \
  X(BIM_UP, "#BIM_CSVEXP_UP")                     \
  X(BIM_DOWN, "#BIM_CSVEXP_DOWN")                 \
  X(STR_TRENNZEICHEN, "#STR_CSVEXP_TRENNZEICHEN") \
  X(CHE_STRING, "#CHE_CSVEXP_STRING")             \
  X(CHE_HEADLINE, "#CHE_CSVEXP_HEADLINE")         \
  X(CHE_APPEND, "#CHE_CSVEXP_APPEND")             \
  X(BUT_EXPORT, "#BUT_CSVEXP_EXPORT")
QUV_DECLARE_IDS(csvexp, CSVEXP_IDS)

// The page record.
struct State {
  std::unique_ptr<CSVEXP_DEFINITION> held;  // the copy of the last csvexpOpen
  std::unique_ptr<CSVEXP_DEFINITION> work;  // the page's working copy
};

State& st() {
  static State s;
  return s;
}

// Columns in position order; equal positions keep the order in which they were added.
void sortByPosition(std::vector<CSVEXP_COLUMN>& columns) {
  std::stable_sort(columns.begin(), columns.end(),
                   [](const CSVEXP_COLUMN& a, const CSVEXP_COLUMN& b) { return a.iPosition < b.iPosition; });
}

// ---------------------------------------------------------------------------------------------
// Page operations

// 0: takes a deep copy of the definition as the held copy; 1: copies the held copy into the
// working copy. Other operations return 0.
int _csvexpHold(int operation, const CSVEXP_DEFINITION* definition, CSVEXP_DEFINITION* working) {
  if (operation == 0) {
    if (!definition) return 0;
    st().held = std::make_unique<CSVEXP_DEFINITION>(*definition);
    return 1;
  }
  if (operation == 1) {
    if (!working) return 0;
    *working = st().held ? *st().held : CSVEXP_DEFINITION{};
    return 1;
  }
  return 0;
}

CSVEXP_DEFINITION& work() {
  if (!st().work) st().work = std::make_unique<CSVEXP_DEFINITION>();
  return *st().work;
}

void _csvexpFillPage() {
  CSVEXP_DEFINITION& w = work();
  rt::guiSetText(g(TXT_SUBJEKT), w.zSubject);
  rt::guiSetText(g(STR_DATEI), w.zFile);
  rt::guiDisable(g(BUT_EXPORT), w.zFile.empty());
  const std::int64_t list = g(LII_FELDER);
  uiListClear(list, 0);
  // Renumbered after sorting, so that moving a column always swaps it with its neighbour, also
  // when the caller's positions have gaps or repeat.
  sortByPosition(w.Columns);
  for (std::size_t i = 0; i < w.Columns.size(); ++i) {
    CSVEXP_COLUMN& c = w.Columns[i];
    c.iPosition = static_cast<std::int64_t>(i);
    int row = rt::guiAddItem(list, -1, c.zName + "\n" + c.zDesc + "\n" + csvexpTypeText(c.zPattern));
    rt::guiSetItemData(list, row, static_cast<long long>(i));
    if (c.iSelected == 1) rt::guiSetItemState(list, row, rt::kGuiItemChecked);
  }
  rt::guiDisable(g(BIM_UP), false);
  rt::guiDisable(g(BIM_DOWN), false);
}

// Every row's tick goes into its column: the export takes exactly the ticked rows, however the
// ticks were set (a click on a check box need not select its row).
void _csvexpTakeCheck() {
  CSVEXP_DEFINITION& w = work();
  const std::int64_t list = g(LII_FELDER);
  int n = rt::guiCountItems(list);
  for (int row = 0; row < n; ++row) {
    long long index = rt::guiGetItemData(list, row);
    if (index < 0 || index >= static_cast<long long>(w.Columns.size())) continue;
    w.Columns[static_cast<std::size_t>(index)].iSelected =
        (rt::guiGetItemState(list, row) & rt::kGuiItemChecked) ? 1 : 0;
  }
}

void _csvexpMoveColumn(int direction) {
  CSVEXP_DEFINITION& w = work();
  const std::int64_t list = g(LII_FELDER);
  _csvexpTakeCheck();
  int row = static_cast<int>(rt::guiGetState(list));
  if (row < 0) return;
  long long index = rt::guiGetItemData(list, row);
  if (index < 0 || index >= static_cast<long long>(w.Columns.size())) return;
  // The list may have been sorted by a column header; the order of the file is the position order.
  long long other = index + direction;
  if (other < 0 || other >= static_cast<long long>(w.Columns.size())) return;
  CSVEXP_COLUMN& a = w.Columns[static_cast<std::size_t>(index)];
  CSVEXP_COLUMN& b = w.Columns[static_cast<std::size_t>(other)];
  std::swap(a.iPosition, b.iPosition);
  std::swap(a, b);
  _csvexpFillPage();
  rt::guiSetState(list, static_cast<long long>(other));
}

void _csvexpChooseFile() {
  std::string path = uiRequesterSaveFile("CSV-Datei exportieren", prefsStr("Letzter Pfad"),
                                         "CSV-Dateien (*.csv)|*.csv|Alle Dateien|*.*", ".csv");
  if (path.empty()) return;
  rt::guiSetText(g(STR_DATEI), path);
  rt::guiDisable(g(BUT_EXPORT), false);
}

// Writes the file; 1 when it was written.
int _csvexpWriteFile() {
  _csvexpTakeCheck();
  CSVEXP_OPTIONS options;
  options.zSeparator = rt::guiGetText(g(STR_TRENNZEICHEN));
  options.iQuoteStrings = rt::guiGetState(g(CHE_STRING)) == 1 ? 1 : 0;
  options.iHeadline = rt::guiGetState(g(CHE_HEADLINE)) == 1 ? 1 : 0;
  options.iAppend = rt::guiGetState(g(CHE_APPEND)) == 1 ? 1 : 0;
  std::string path = rt::guiGetText(g(STR_DATEI));
  std::string error;
  int ok = 0;
  if (options.zSeparator.empty()) {
    error = "Es ist kein Trennzeichen angegeben. Bitte geben Sie ein Trennzeichen ein, zum Beispiel \";\".";
  } else {
    uiProgressWindow(4, "CSV-Datei wird erzeugt", 0);
    ok = csvexpWriteCsv(work(), options, path, &error, [](std::size_t row) {
      // The window stays responsive without paying for an event round per row.
      if (row % 64 != 0) return;
      uiStatusSet("Daten werden zusammengestellt...", -1, 0);
      uiProgressCancelled(0);
    });
    if (ok) uiStatusSet("Datei wird gespeichert...", -2, 0);
    uiProgressWindow(5);
  }
  if (!ok) {
    uiMessageShow(error, "", kUiMsgError, 0, 1, "OK");
    return 0;
  }
  uiMessageShow("Der Dateiexport ist abgeschlossen.", "", kUiMsgSuccess, 0, 1, "OK");
  return 1;
}

}  // namespace

int csvexpOpen(const CSVEXP_DEFINITION* definition) {
  if (!_csvexpHold(0, definition, nullptr)) return 0;
  uiContainerShow(g(CON), 0, -1);
  return 1;
}

int csvexpOpen(CSVEXP_DEFINITION&& definition) {
  st().held = std::make_unique<CSVEXP_DEFINITION>(std::move(definition));
  uiContainerShow(g(CON), 0, -1);
  return 1;
}

// ---------------------------------------------------------------------------------------------
// Screen module

void csvexpHookUiDefinition() {
  uiContainerBegin("CSVEXP", "CSV-Daten exportieren", 3);

  dlgGridBox(3, "item:2");
  dlgGadget("text", "", "Exportiert wird:", "#KX_Text_Right");
  dlgGadget("text", "#TXT_CSVEXP_SUBJEKT", "...", "", -1, -1, 2);
  dlgGadget("text", "", "Datei:", "#KX_Text_Right");
  dlgGadget("string", "#STR_CSVEXP_DATEI");
  dlgGadget("buttonimage", "#BIM_CSVEXP_DATEI", "", "", 24, 24);
  dlgClose();

  dlgEmpty();

  dlgFrame("", "Optionen");
  dlgGridBox(2, "item:2", "item:2");
  dlgGadget("text", "", "zum Exportieren verfügbare Felder:", "", -1, -1, 2);
  dlgHBox("item:1", 2);
  dlgGadget("listicon", "#LII_CSVEXP_FELDER", "",
            "#KX_ListIcon_GridLines | #KX_ListIcon_FullRowSelect | #KX_ListIcon_AlwaysShowSelection | "
            "#KX_ListIcon_CheckBoxes",
            -1, 150);
  dlgVBox("no");
  dlgGadget("buttonimage", "#BIM_CSVEXP_UP", "", "", 24, 24);
  dlgGadget("buttonimage", "#BIM_CSVEXP_DOWN", "", "", 24, 24);
  dlgClose();
  dlgClose();
  dlgGadget("text", "", "Trennzeichen:", "#KX_Text_Right");
  dlgGadget("string", "#STR_CSVEXP_TRENNZEICHEN", "", "", 100);
  dlgGadget("text", "", "Optionen:", "#KX_Text_Right");
  dlgGadget("checkbox", "#CHE_CSVEXP_STRING", "Zeichenketten in Anführungszeichen einschließen");
  dlgEmpty();
  dlgGadget("checkbox", "#CHE_CSVEXP_HEADLINE", "Kopfzeile ausgeben");
  dlgEmpty();
  dlgGadget("checkbox", "#CHE_CSVEXP_APPEND", "Daten an vorhandene Datei anhängen");
  dlgClose();
  dlgClose();

  dlgHBox("no");
  dlgGadget("button", "#BUT_CSVEXP_EXPORT", "Daten exportieren", "#KX_Button_Default");
  dlgClose();

  uiContainerEnd();
}

void csvexpHookUiLoaded() {
  rt::guiSetImage(g(BIM_DATEI), uiImageGet(&kCsvPicFolder, 16, 16));
  rt::guiSetImage(g(BIM_UP), uiImageGet(&kCsvPicUp, 16, 16));
  rt::guiSetImage(g(BIM_DOWN), uiImageGet(&kCsvPicDown, 16, 16));
  uiListAddColumn("#LII_CSVEXP_FELDER", 0, "Name", 30, ".*", -1);
  uiListAddColumn("#LII_CSVEXP_FELDER", 1, "Beschreibung", 50, ".*", -1);
  uiListAddColumn("#LII_CSVEXP_FELDER", 2, "Typ", 20, ".*", -1);
  rt::guiSetText(g(STR_TRENNZEICHEN), ";");
  // Options and choosers of the page: read when it acts, they store nothing by themselves.
  uiFormChoices(g(CON), {g(STR_DATEI), g(LII_FELDER), g(STR_TRENNZEICHEN), g(CHE_STRING), g(CHE_HEADLINE),
                         g(CHE_APPEND)});
}

void csvexpUiEvents(UI_EVENT* event) {
  work();  // the working copy lives from the page's first event on
  const std::int64_t gadget = uiEventGetGadget(event);
  const UiAction action = uiEventAction(event);
  // Every action on the column list may have changed a tick.
  if (gadget == g(LII_FELDER)) {
    _csvexpTakeCheck();
    return;
  }
  switch (action) {
    case UiAction::Opened:
      _csvexpHold(1, nullptr, &work());
      _csvexpFillPage();
      uiListRelayout();  // the page is laid out now that it is shown
      break;
    case UiAction::Click:
      if (gadget == g(BIM_DATEI)) {
        _csvexpChooseFile();
      } else if (gadget == g(BIM_UP)) {
        _csvexpMoveColumn(-1);
      } else if (gadget == g(BIM_DOWN)) {
        _csvexpMoveColumn(1);
      } else if (gadget == g(BUT_EXPORT)) {
        // A refused export stays on the page, so that the user can mend the path or separator
        // without losing the column choice.
        if (_csvexpWriteFile()) uiContainerBack(0);
      }
      break;
    case UiAction::Change:
      if (gadget == g(STR_DATEI)) rt::guiDisable(g(BUT_EXPORT), rt::guiGetText(g(STR_DATEI)).empty());
      break;
    default:
      break;
  }
}

const CSVEXP_DEFINITION* csvexpWorkingCopy() {
  return st().work.get();
}

void csvexpReset() {
  st().held.reset();
  st().work.reset();
}

// ---------------------------------------------------------------------------------------------
// The module

namespace {

const SysModuleHook kHooks[] = {
    {SysEvent::UiDefinition, &csvexpHookUiDefinition},
    {SysEvent::UiLoaded, &csvexpHookUiLoaded},
};

}  // namespace

extern const SysModule csvexpModule;
const SysModule csvexpModule = {kIdNames, kHooks, &csvexpUiEvents};
