// CSV export page: list modules hand over their columns and values, the user picks columns, order
// and options, and the page writes the CSV file.
#include "exchange/csvexp.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <memory>
#include <utility>

#include "app/ids.h"
#include "app/prefs.h"
#include "app/sys.h"
#include "rt/fs.h"
#include "rt/gui/gui.h"
#include "ui/dlg.h"
#include "ui/ui.h"
#include "ui/uiContainer.h"
#include "ui/uiList.h"
#include "ui/uiRequester.h"

// ---------------------------------------------------------------------------------------------
// Pictures of the image buttons of both CSV pages (32 x 32, shown at 16 x 16).

namespace {

const unsigned char kPngFolder[] = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00,
    0x00, 0x00, 0x20, 0x00, 0x00, 0x00, 0x20, 0x08, 0x06, 0x00, 0x00, 0x00, 0x73, 0x7a, 0x7a, 0xf4, 0x00,
    0x00, 0x00, 0x49, 0x49, 0x44, 0x41, 0x54, 0x78, 0xda, 0x63, 0x60, 0x18, 0x05, 0xa3, 0x60, 0x14, 0x20,
    0x81, 0x0d, 0x55, 0x22, 0xff, 0x89, 0xc5, 0x34, 0x73, 0xc0, 0xbd, 0x05, 0x1a, 0x04, 0xf1, 0xa8, 0x03,
    0x68, 0xea, 0x00, 0x7a, 0x60, 0xbc, 0x0e, 0xf8, 0xb0, 0xc3, 0x81, 0xa6, 0x78, 0xd4, 0x01, 0xa3, 0x0e,
    0x18, 0x75, 0xc0, 0xa8, 0x03, 0x46, 0x1d, 0x30, 0xea, 0x80, 0x51, 0x07, 0x10, 0x74, 0xc0, 0x80, 0xb6,
    0x07, 0x46, 0xc1, 0x28, 0x18, 0x08, 0x00, 0x00, 0x83, 0x68, 0x3a, 0x22, 0xcf, 0x4d, 0xf5, 0xb2, 0x00,
    0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82,
};
const unsigned char kPngArrowUp[] = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52,
    0x00, 0x00, 0x00, 0x20, 0x00, 0x00, 0x00, 0x20, 0x08, 0x06, 0x00, 0x00, 0x00, 0x73, 0x7a, 0x7a,
    0xf4, 0x00, 0x00, 0x00, 0x63, 0x49, 0x44, 0x41, 0x54, 0x78, 0xda, 0xed, 0xd4, 0xb1, 0x09, 0x00,
    0x20, 0x0c, 0x44, 0xd1, 0x8c, 0xe3, 0x60, 0xce, 0xe9, 0x6a, 0x8a, 0xad, 0x20, 0x6a, 0x92, 0x4b,
    0x2c, 0xee, 0xc0, 0xfa, 0xbf, 0x22, 0x28, 0xc2, 0x71, 0x86, 0x95, 0xda, 0xfa, 0x7c, 0xa9, 0xf1,
    0x14, 0xc4, 0x1a, 0x0f, 0x45, 0xec, 0xe2, 0x21, 0x88, 0x53, 0x1c, 0x8a, 0xb8, 0x8d, 0x43, 0x10,
    0xaf, 0x71, 0x57, 0x84, 0x36, 0xee, 0x82, 0xb0, 0xc6, 0x4d, 0x08, 0xaf, 0xb8, 0x0a, 0xe1, 0x1d,
    0x7f, 0x42, 0xa0, 0xe2, 0x57, 0x08, 0x74, 0xdc, 0x7c, 0x98, 0xa9, 0x1f, 0x11, 0x01, 0x04, 0x10,
    0x40, 0x00, 0x01, 0x5f, 0x00, 0x38, 0xc4, 0x06, 0xe7, 0x53, 0xb2, 0x3d, 0x33, 0x21, 0xc0, 0xdf,
    0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82,
};
const unsigned char kPngArrowDown[] = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52,
    0x00, 0x00, 0x00, 0x20, 0x00, 0x00, 0x00, 0x20, 0x08, 0x06, 0x00, 0x00, 0x00, 0x73, 0x7a, 0x7a,
    0xf4, 0x00, 0x00, 0x00, 0x55, 0x49, 0x44, 0x41, 0x54, 0x78, 0xda, 0x63, 0x60, 0x18, 0x05, 0x43,
    0x09, 0x68, 0xa4, 0xec, 0xfb, 0x4f, 0x0c, 0x1e, 0x75, 0xc0, 0xa8, 0x03, 0x46, 0x1d, 0x30, 0xea,
    0x80, 0x51, 0x07, 0x0c, 0x5d, 0x07, 0x10, 0x6b, 0x01, 0xa5, 0x78, 0x40, 0x1d, 0x31, 0xa0, 0x21,
    0x31, 0xa0, 0xd1, 0x31, 0xa0, 0x69, 0x82, 0x2e, 0x29, 0x9f, 0xa6, 0x59, 0x72, 0x40, 0x2d, 0x27,
    0xd7, 0x11, 0xc3, 0xb3, 0x24, 0x24, 0xc6, 0x11, 0x03, 0xda, 0x3a, 0x1e, 0xd0, 0x26, 0xfa, 0x80,
    0xf6, 0x13, 0x46, 0x7b, 0x4c, 0xa3, 0x80, 0x12, 0x00, 0x00, 0x85, 0x85, 0xb2, 0x3d, 0xb0, 0x8a,
    0xdf, 0x48, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82,
};

}  // namespace

const UiPicture kCsvPicFolder = {"csv-folder", kPngFolder, sizeof kPngFolder};
const UiPicture kCsvPicUp = {"csv-up", kPngArrowUp, sizeof kPngArrowUp};
const UiPicture kCsvPicDown = {"csv-down", kPngArrowDown, sizeof kPngArrowDown};

// ---------------------------------------------------------------------------------------------
// Module state

namespace {

const char* const kPatternText = ".*";
const char* const kCrLf = "\r\n";
const char* const kModule = "CSVEXP";

struct State {
  std::unique_ptr<CSVEXP_DEFINITION> held;  // the copy of the last csvexpOpen
  std::unique_ptr<CSVEXP_DEFINITION> work;  // the page's working copy
};

State& st() {
  static State s;
  return s;
}

std::int64_t id(const char* name) {
  return sysLookup(name);
}

std::int64_t conPage() {
  return id("#CON_CSVEXP");
}
std::int64_t txtSubject() {
  return id("#TXT_CSVEXP_SUBJEKT");
}
std::int64_t strFile() {
  return id("#STR_CSVEXP_DATEI");
}
std::int64_t bimFile() {
  return id("#BIM_CSVEXP_DATEI");
}
std::int64_t liiFields() {
  return id("#LII_CSVEXP_FELDER");
}
std::int64_t bimUp() {
  return id("#BIM_CSVEXP_UP");
}
std::int64_t bimDown() {
  return id("#BIM_CSVEXP_DOWN");
}
std::int64_t strSeparator() {
  return id("#STR_CSVEXP_TRENNZEICHEN");
}
std::int64_t cheString() {
  return id("#CHE_CSVEXP_STRING");
}
std::int64_t cheHeadline() {
  return id("#CHE_CSVEXP_HEADLINE");
}
std::int64_t cheAppend() {
  return id("#CHE_CSVEXP_APPEND");
}
std::int64_t butExport() {
  return id("#BUT_CSVEXP_EXPORT");
}

// Columns in position order; equal positions keep the order in which they were added.
void sortByPosition(std::vector<CSVEXP_COLUMN>& columns) {
  std::stable_sort(columns.begin(), columns.end(),
                   [](const CSVEXP_COLUMN& a, const CSVEXP_COLUMN& b) { return a.iPosition < b.iPosition; });
}

// A field of the file. Quoted as RFC 4180 wants when asked for, and always when the value holds
// the separator, a quotation mark or a line break, so that no value can shift the columns.
void putField(std::ostream& out, const std::string& value, bool quote, const std::string& separator) {
  if (!quote)
    quote = value.find_first_of("\"\r\n") != std::string::npos || value.find(separator) != std::string::npos;
  if (!quote) {
    out << value;
    return;
  }
  out << '"';
  for (char c : value) {
    if (c == '"') out << '"';
    out << c;
  }
  out << '"';
}

// The writer behind csvexpWriteCsv; `onRow` runs before each data row.
int writeCsv(const CSVEXP_DEFINITION& definition, const CSVEXP_OPTIONS& options, const std::string& path,
             std::string* error, const std::function<void(std::size_t row)>& onRow) {
  auto fail = [error](const std::string& text) {
    if (error) *error = text;
    return 0;
  };
  if (options.zSeparator.empty())
    return fail(
        "Es ist kein Trennzeichen angegeben. Bitte geben Sie ein Trennzeichen ein, zum Beispiel \";\".");

  std::vector<const CSVEXP_COLUMN*> columns;
  for (const CSVEXP_COLUMN& c : definition.Columns)
    if (c.iSelected == 1) columns.push_back(&c);
  std::stable_sort(columns.begin(), columns.end(), [](const CSVEXP_COLUMN* a, const CSVEXP_COLUMN* b) {
    return a->iPosition < b->iPosition;
  });

  std::ofstream out;
  if (!path.empty() && !rt::fsIsDir(path))
    out.open(path, std::ios::binary | (options.iAppend ? std::ios::app : std::ios::trunc));
  if (!out.is_open()) return fail("Die Datei konnte nicht geöffnet bzw. erzeugt werden.");

  if (options.iAppend)
    out << kCrLf;
  else
    out << "\xEF\xBB\xBF";

  const std::string& sep = options.zSeparator;
  bool firstLine = true;
  auto lineBreak = [&] {
    if (!firstLine) out << kCrLf;
    firstLine = false;
  };
  if (options.iHeadline) {
    lineBreak();
    for (std::size_t i = 0; i < columns.size(); ++i) {
      if (i) out << sep;
      putField(out, columns[i]->zName, options.iQuoteStrings != 0, sep);
    }
  }
  std::size_t rows = 0;
  for (const CSVEXP_COLUMN* c : columns) rows = std::max(rows, c->Values.size());
  for (std::size_t r = 0; r < rows && out; ++r) {
    if (onRow) onRow(r);
    lineBreak();
    for (std::size_t i = 0; i < columns.size(); ++i) {
      if (i) out << sep;
      const CSVEXP_COLUMN& c = *columns[i];
      // A column shorter than the others gives an empty field, never quoted.
      if (r < c.Values.size())
        putField(out, c.Values[r], options.iQuoteStrings && c.zPattern == kPatternText, sep);
    }
  }
  out.flush();
  if (!out) return fail("Die Datei \"" + path + "\" konnte nicht vollständig geschrieben werden.");
  return 1;
}

// ---------------------------------------------------------------------------------------------
// Page operations

// 0: takes a deep copy of the definition as the held copy; 1: copies the held copy into the
// working copy. Other operations return 0.
int hold(int operation, const CSVEXP_DEFINITION* definition, CSVEXP_DEFINITION* working) {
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

void fillPage() {
  CSVEXP_DEFINITION& w = work();
  rt::guiSetText(txtSubject(), w.zSubject);
  rt::guiSetText(strFile(), w.zFile);
  rt::guiDisable(butExport(), w.zFile.empty());
  const std::int64_t list = liiFields();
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
  rt::guiDisable(bimUp(), false);
  rt::guiDisable(bimDown(), false);
}

// Every row's tick goes into its column: the export takes exactly the ticked rows, however the
// ticks were set (a click on a check box need not select its row).
void takeCheck() {
  CSVEXP_DEFINITION& w = work();
  const std::int64_t list = liiFields();
  int n = rt::guiCountItems(list);
  for (int row = 0; row < n; ++row) {
    long long index = rt::guiGetItemData(list, row);
    if (index < 0 || index >= static_cast<long long>(w.Columns.size())) continue;
    w.Columns[static_cast<std::size_t>(index)].iSelected =
        (rt::guiGetItemState(list, row) & rt::kGuiItemChecked) ? 1 : 0;
  }
}

void moveColumn(int direction) {
  CSVEXP_DEFINITION& w = work();
  const std::int64_t list = liiFields();
  takeCheck();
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
  fillPage();
  rt::guiSetState(list, static_cast<long long>(other));
}

void chooseFile() {
  std::string path = uiRequesterSaveFile("CSV-Datei exportieren", prefsStr("Letzter Pfad"),
                                         "CSV-Dateien (*.csv)|*.csv|Alle Dateien|*.*", ".csv");
  if (path.empty()) return;
  rt::guiSetText(strFile(), path);
  rt::guiDisable(butExport(), false);
}

// Writes the file; 1 when it was written.
int writeFile() {
  takeCheck();
  CSVEXP_OPTIONS options;
  options.zSeparator = rt::guiGetText(strSeparator());
  options.iQuoteStrings = rt::guiGetState(cheString()) == 1 ? 1 : 0;
  options.iHeadline = rt::guiGetState(cheHeadline()) == 1 ? 1 : 0;
  options.iAppend = rt::guiGetState(cheAppend()) == 1 ? 1 : 0;
  std::string path = rt::guiGetText(strFile());
  std::string error;
  int ok = 0;
  if (options.zSeparator.empty()) {
    error = "Es ist kein Trennzeichen angegeben. Bitte geben Sie ein Trennzeichen ein, zum Beispiel \";\".";
  } else {
    uiProgressWindow(4, "CSV-Datei wird erzeugt", 0);
    ok = writeCsv(work(), options, path, &error, [](std::size_t row) {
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

// ---------------------------------------------------------------------------------------------
// Offered to list modules

int csvexpAddColumn(CSVEXP_DEFINITION* definition, const std::string& name, const std::string& description,
                    const std::string& pattern, std::int64_t position, std::int64_t selected) {
  if (!definition) return 0;
  CSVEXP_COLUMN c;
  c.zName = name;
  c.zDesc = description;
  c.zPattern = pattern;
  c.iPosition = position;
  c.iSelected = selected;
  definition->Columns.push_back(std::move(c));
  return 1;
}

int csvexpAddValue(CSVEXP_DEFINITION* definition, const std::string& name, const std::string& value) {
  if (!definition) return 0;
  for (CSVEXP_COLUMN& c : definition->Columns)
    if (c.zName == name) c.Values.push_back(value);
  return 1;
}

int csvexpOpen(const CSVEXP_DEFINITION* definition) {
  if (!hold(0, definition, nullptr)) return 0;
  uiContainerShow(conPage(), 0, -1);
  return 1;
}

int csvexpOpen(CSVEXP_DEFINITION&& definition) {
  st().held = std::make_unique<CSVEXP_DEFINITION>(std::move(definition));
  uiContainerShow(conPage(), 0, -1);
  return 1;
}

std::string csvexpTypeText(const std::string& pattern) {
  static const std::pair<const char*, const char*> kTypes[] = {
      {".*", "Zeichenkette"},          {R"(\d+)", "Ganzzahl"},
      {R"(\d+\.?\d*)", "Kommazahl"},   {R"(\d{1,2}\.\d{1,2}\.\d{4})", "Datum"},
      {R"(\d{1,2}:\d{2})", "Uhrzeit"}, {R"(\d{0,2}:?\d{1,2}:\d{2},\d{2})", "Zeit"},
  };
  for (const auto& [p, text] : kTypes)
    if (pattern == p) return text;
  return {};
}

int csvexpWriteCsv(const CSVEXP_DEFINITION& definition, const CSVEXP_OPTIONS& options,
                   const std::string& path, std::string* error) {
  return writeCsv(definition, options, path, error, nullptr);
}

// ---------------------------------------------------------------------------------------------
// Screen module

void csvexpHookUiDefinition() {
  uiContainerBegin(kModule, "CSV-Daten exportieren", 3);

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
  rt::guiSetImage(bimFile(), uiImageGet(&kCsvPicFolder, 16, 16));
  rt::guiSetImage(bimUp(), uiImageGet(&kCsvPicUp, 16, 16));
  rt::guiSetImage(bimDown(), uiImageGet(&kCsvPicDown, 16, 16));
  uiListAddColumn("#LII_CSVEXP_FELDER", 0, "Name", 30, ".*", -1);
  uiListAddColumn("#LII_CSVEXP_FELDER", 1, "Beschreibung", 50, ".*", -1);
  uiListAddColumn("#LII_CSVEXP_FELDER", 2, "Typ", 20, ".*", -1);
  rt::guiSetText(strSeparator(), ";");
}

void csvexpUiEvents(UI_EVENT* event) {
  if (!event || event->ev != kUiEventGadget) return;
  work();  // the working copy lives from the page's first event on
  const std::int64_t g = event->ga;
  const bool click = event->ty == rt::kGuiTypeLeftClick;
  if (g == conPage()) {
    if (event->ty == kUiTypePageOpened) {
      hold(1, nullptr, &work());
      fillPage();
      uiListRelayout();  // the page is laid out now that it is shown
    }
  } else if (g == liiFields()) {
    takeCheck();
  } else if (g == strFile()) {
    if (event->ty == kUiTypeChange) rt::guiDisable(butExport(), rt::guiGetText(strFile()).empty());
  } else if (g == bimFile()) {
    if (click) chooseFile();
  } else if (g == bimUp()) {
    if (click) moveColumn(-1);
  } else if (g == bimDown()) {
    if (click) moveColumn(1);
  } else if (g == butExport()) {
    // A refused export stays on the page, so that the user can mend the path or separator
    // without losing the column choice.
    if (click && writeFile()) uiContainerBack(0);
  }
}

void csvexpRegister() {
  idsRegisterBlock(
      "csvexp", {"#CON_CSVEXP", "#TXT_CSVEXP_SUBJEKT", "#STR_CSVEXP_DATEI", "#BIM_CSVEXP_DATEI",
                 "#LII_CSVEXP_FELDER", "#BIM_CSVEXP_UP", "#BIM_CSVEXP_DOWN", "#STR_CSVEXP_TRENNZEICHEN",
                 "#CHE_CSVEXP_STRING", "#CHE_CSVEXP_HEADLINE", "#CHE_CSVEXP_APPEND", "#BUT_CSVEXP_EXPORT"});
  sysRegisterProc("csvexpHookUiDefinition()", &csvexpHookUiDefinition);
  sysRegisterProc("csvexpHookUiLoaded()", &csvexpHookUiLoaded);
  sysRegisterProc("csvexpUiEvents()", &csvexpUiEvents);
}

const CSVEXP_DEFINITION* csvexpWorkingCopy() {
  return st().work.get();
}

void csvexpReset() {
  st().held.reset();
  st().work.reset();
}
