// CSV import page: the user reads a CSV file, assigns its columns to the ones a screen wants, checks and
// corrects the values, and the ticked lines go to the screen's completion procedure.
#include "exchange/csvimp_page.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "app/ids.h"
#include "app/module.h"
#include "app/prefs.h"
#include "app/sys.h"
#include "exchange/csvexp_page.h"
#include "exchange/csvimp.h"
#include "rt/fs.h"
#include "rt/gui/gui.h"
#include "rt/regex.h"
#include "ui/dlg.h"
#include "ui/ui.h"
#include "ui/uiContainer.h"
#include "ui/uiEvent.h"
#include "ui/uiForm.h"
#include "ui/uiList.h"
#include "ui/uiNumber.h"
#include "ui/uiRequester.h"

namespace {

// Runs the import page as a sequence of steps over one working copy. Opening stores a copy of the
// caller's definition, and the page's opened event turns it into a fresh working copy. Reading a
// file fills the lines, the two column lists are lined up row by row, and checking turns that
// pairing into an assignment and marks each line as importable, faulty or excluded. Hand-over then
// builds the result maps and calls the completion. Ticks live only in the list controls, and rows
// find their records through the item data, so both must stay in step with the working copy.
const char* const kStatusStart = "Status: 0 Probleme für Datenimport gefunden";
// Groups the warnings that one run of _csvimpAssign collects, so that they are shown together at
// its end.
const char* const kAssignKey = "csvimp-assign";
constexpr int kGrey = rt::guiRgb(120, 120, 120);
constexpr int kRed = rt::guiRgb(201, 36, 36);
constexpr int kGreen = rt::guiRgb(85, 144, 66);

// The page record.
struct State {
  // Stays untouched by the page's work, so each opened event can start again from what the caller
  // handed over.
  std::unique_ptr<CSVIMP_DEFINITION> held;  // the copy of the last csvimpOpen
  std::unique_ptr<CSVIMP_DEFINITION> work;  // the page's working copy
};

State& st() {
  static State s;
  return s;
}

// The module's control identifiers, in the order of its block of control numbers.
#define CSVIMP_IDS(X)                                 \
  X(CON, "#CON_CSVIMP")                               \
  X(TXT_SUBJEKT, "#TXT_CSVIMP_SUBJEKT")               \
  X(STR_DATEI, "#STR_CSVIMP_DATEI")                   \
  X(BIM_DATEI, "#BIM_CSVIMP_DATEI")                   \
  X(BUT_LADEN, "#BUT_CSVIMP_LADEN")                   \
  X(PAN, "#PAN_CSVIMP")                               \
  X(LII_DATSPALTEN, "#LII_CSVIMP_DATSPALTEN")         \
  X(LII_IMPSPALTEN, "#LII_CSVIMP_IMPSPALTEN")         \
  X(BIM_IMPSPALTENUP, "#BIM_CSVIMP_IMPSPALTENUP")     \
  X(BIM_IMPSPALTENDOWN, "#BIM_CSVIMP_IMPSPALTENDOWN") \
  X(CHE_OPTHEADLINE, "#CHE_CSVIMP_OPTHEADLINE")       \
  X(STR_OPTSEPCOL, "#STR_CSVIMP_OPTSEPCOL")           \
  X(STR_OPTSEPSTR, "#STR_CSVIMP_OPTSEPSTR")           \
  X(STR_OPTLINEVON, "#STR_CSVIMP_OPTLINEVON")         \
  X(STR_OPTLINEBIS, "#STR_CSVIMP_OPTLINEBIS")         \
  X(TXT_CHECKSTATUS, "#TXT_CSVIMP_CHECKSTATUS")       \
  X(LII_CHECKLINES, "#LII_CSVIMP_CHECKLINES")         \
  X(LII_CHECKCOLS, "#LII_CSVIMP_CHECKCOLS")           \
  X(STR_CHECKCOLSEDIT, "#STR_CSVIMP_CHECKCOLSEDIT")   \
  X(BUT_CHECKCOLSEDIT, "#BUT_CSVIMP_CHECKCOLSEDIT")   \
  X(BUT_VALID, "#BUT_CSVIMP_VALID")                   \
  X(BUT_IMPORT, "#BUT_CSVIMP_IMPORT")
QUV_DECLARE_IDS(csvimp, CSVIMP_IDS)

CSVIMP_DEFINITION& work() {
  // Created on first use, so callers get a valid reference even before a definition has been
  // opened.
  if (!st().work) st().work = std::make_unique<CSVIMP_DEFINITION>();
  return *st().work;
}

bool checked(std::int64_t list, int row) {
  return (rt::guiGetItemState(list, row) & rt::kGuiItemChecked) != 0;
}

void setChecked(std::int64_t list, int row, bool on) {
  // Only the tick bit is replaced; the row's other state bits are read back and written again
  // unchanged.
  unsigned state = rt::guiGetItemState(list, row) & ~static_cast<unsigned>(rt::kGuiItemChecked);
  rt::guiSetItemState(list, row, state | (on ? rt::kGuiItemChecked : 0u));
}

// A decimal number typed into a digits-only field; 0 when empty or unreadable.
std::int64_t fieldNumber(std::int64_t gadget) {
  std::string text = rt::guiGetText(gadget);
  std::int64_t n = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return 0;
    // Stops before the multiplication could overflow; the digits left over are ignored, so a very
    // long input still gives a large positive number.
    if (n > 1000000000000LL) return n;
    n = n * 10 + (c - '0');
  }
  return n;
}

// 0: takes a deep copy as the held copy; 1: copies the held copy into the working copy.
int _csvimpHold(int operation, const CSVIMP_DEFINITION* definition, CSVIMP_DEFINITION* working) {
  if (operation == 0) {
    // A null definition leaves the copy held so far in place.
    if (!definition) return 0;
    st().held = std::make_unique<CSVIMP_DEFINITION>(*definition);
    return 1;
  }
  if (operation == 1) {
    if (!working) return 0;
    *working = st().held ? *st().held : CSVIMP_DEFINITION{};
    // Only the subject, the completion and the wanted columns are taken from the caller. Lines,
    // results and assignment belong to one run of the page and start empty.
    working->Lines.clear();
    working->Result.clear();
    working->Assignment.clear();
    return 1;
  }
  return 0;
}

// ---------------------------------------------------------------------------------------------
// Tab "Zuordnung": reading and lining up

void _csvimpResetPage() {
  // The list in the loop head still calls the function g; the loop variable of the same name hides
  // it only inside the body.
  for (std::int64_t g : {g(BUT_VALID), g(BUT_LADEN), g(BUT_IMPORT), g(BIM_IMPSPALTENUP),
                         g(BIM_IMPSPALTENDOWN), g(LII_CHECKCOLS), g(STR_CHECKCOLSEDIT), g(BUT_CHECKCOLSEDIT)})
    rt::guiDisable(g, true);
  for (std::int64_t l : {g(LII_DATSPALTEN), g(LII_IMPSPALTEN), g(LII_CHECKLINES), g(LII_CHECKCOLS)})
    uiListClear(l, 0);
  // The separators and the header tick are not reset here, so they carry over from one import to
  // the next.
  for (std::int64_t s : {g(STR_DATEI), g(STR_CHECKCOLSEDIT), g(STR_OPTLINEVON), g(STR_OPTLINEBIS)})
    rt::guiSetText(s, "");
  rt::guiSetText(g(TXT_CHECKSTATUS), kStatusStart);
  rt::guiSetState(g(PAN), 0);
}

void _csvimpChooseFile() {
  std::string path = uiRequesterOpenFile("CSV-Datei importieren", prefsStr("Letzter Pfad"),
                                         "CSV-Dateien (*.csv)|*.csv|Alle Dateien|*.*", 0);
  if (path.empty()) return;
  rt::guiSetText(g(STR_DATEI), path);
  // The event leads to the change branch of csvimpUiEvents, which enables the load button once a
  // path is present.
  uiEventPost(kUiEventGadget, 0, g(STR_DATEI), kUiTypeChange);
}

void _csvimpReadFile() {
  // The line fields take digits: anything else typed is refused with a word, not read as 0.
  constexpr MiscNumberRule kLine{0, 999999999, true, "eine Zeilennummer"};
  // This check comes before anything is cleared, so a refused line number leaves the lines read
  // earlier as they were.
  if (!uiNumbersValid({{g(STR_OPTLINEVON), kLine, "von Zeile"}, {g(STR_OPTLINEBIS), kLine, "bis Zeile"}})) return;
  CSVIMP_DEFINITION& w = work();
  // Cleared before reading, so that after a failed read the page does not go on with the lines of
  // the previous file.
  w.Lines.clear();
  // New lines have not been checked yet; only _csvimpCheck unlocks the import again.
  rt::guiDisable(g(BUT_IMPORT), true);
  const std::string path = rt::guiGetText(g(STR_DATEI));
  std::vector<std::string> texts;
  std::string error, warning;
  if (!csvimpReadLines(path, texts, &error, &warning)) {
    uiMessageShow(error, "", kUiMsgError, 0, 1, "OK");
    return;
  }
  const bool header = rt::guiGetState(g(CHE_OPTHEADLINE)) == 1;
  // Line numbers as the user counts them: "von Zeile 3" starts at line 3, "bis Zeile 10" ends at
  // line 10; the header line is never data.
  const std::int64_t first = std::max<std::int64_t>(fieldNumber(g(STR_OPTLINEVON)), header ? 2 : 1);
  const std::int64_t last = fieldNumber(g(STR_OPTLINEBIS));
  const std::string sep = csvimpFirstChar(rt::guiGetText(g(STR_OPTSEPCOL)));
  const std::string delim = csvimpFirstChar(rt::guiGetText(g(STR_OPTSEPSTR)));
  w.Lines.reserve(texts.size());
  for (std::size_t i = 0; i < texts.size(); ++i) {
    // Lines outside the range are stored too, so that a line's index is always its number minus 1
    // and the header stays at index 0.
    CSVIMP_LINE line;
    line.iNumber = static_cast<std::int64_t>(i) + 1;
    line.iIncluded = (line.iNumber >= first && (last <= 0 || line.iNumber <= last)) ? 1 : 0;
    // The split has to come before the text is moved into the line, because the move leaves
    // texts[i] without its content.
    line.Values = csvimpSplitLine(texts[i], sep, delim);
    line.Problems.assign(line.Values.size(), std::string());
    line.zText = std::move(texts[i]);
    w.Lines.push_back(std::move(line));
  }
  rt::guiDisable(g(BUT_VALID), false);
  if (!warning.empty()) uiMessageShow(warning, "", kUiMsgWarning, 0, 1, "OK");
}

void _csvimpFillFileColumns() {
  const CSVIMP_DEFINITION& w = work();
  const std::int64_t list = g(LII_DATSPALTEN);
  uiListClear(list, 0);
  const bool header = rt::guiGetState(g(CHE_OPTHEADLINE)) == 1;
  // With a header the names come from the first line and the example values from the second;
  // without one the first line gives the examples and the names stay empty.
  const std::size_t exampleIndex = header ? 1 : 0;
  if (w.Lines.size() <= exampleIndex) return;
  const std::vector<std::string>& example = w.Lines[exampleIndex].Values;
  const std::vector<std::string>* names = header ? &w.Lines[0].Values : nullptr;
  // The example line decides how many file columns are listed; a header shorter than it leaves the
  // remaining names empty.
  for (std::size_t k = 0; k < example.size(); ++k) {
    std::string name = names && k < names->size() ? (*names)[k] : std::string();
    int row = rt::guiAddItem(list, -1, std::to_string(k + 1) + "\n" + name + "\n" + example[k]);
    // The item data holds the file column number counted from 1, the same number _csvimpAssign
    // stores in the assignment. It stays right when the rows are sorted.
    rt::guiSetItemData(list, row, static_cast<long long>(k + 1));
    setChecked(list, row, true);
  }
}

// Ticked file columns first, then the unticked ones, each group in column-number order.
void _csvimpSortFileColumns() {
  const std::int64_t list = g(LII_DATSPALTEN);
  struct Row {
    long long number;
    bool ticked;
    std::string text;
  };
  // The rows are copied out completely before the list is cleared, since their ticks are kept
  // nowhere else.
  std::vector<Row> rows;
  const int n = rt::guiCountItems(list);
  for (int r = 0; r < n; ++r)
    rows.push_back({rt::guiGetItemData(list, r), checked(list, r),
                    rt::guiGetItemText(list, r, 0) + "\n" + rt::guiGetItemText(list, r, 1) + "\n" +
                        rt::guiGetItemText(list, r, 2)});
  // Unticked rows move to the end so that the ticked ones close up and line up with the import
  // rows. If column 2 of 4 is unticked, the order becomes 1, 3, 4, 2.
  std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
    if (a.ticked != b.ticked) return a.ticked;
    return a.number < b.number;
  });
  long long selected = rt::guiGetState(list);
  rt::guiClearItems(list);
  for (const Row& row : rows) {
    int r = rt::guiAddItem(list, -1, row.text);
    rt::guiSetItemData(list, r, row.number);
    setChecked(list, r, row.ticked);
    if (!row.ticked) rt::guiSetItemColor(list, r, rt::kGuiColorFront, kGrey, -1);
  }
  if (selected >= 0 && selected < n) rt::guiSetState(list, selected);
}

// keepTicks: the rows keep the ticks the user set; otherwise a row is ticked exactly when its
// column is required.
void _csvimpFillImportColumns(bool keepTicks) {
  CSVIMP_DEFINITION& w = work();
  const std::int64_t list = g(LII_IMPSPALTEN);
  // Indexed by the row's item data, which the previous fill set to the column's index in
  // w.Columns.
  std::vector<char> ticks(w.Columns.size(), 0);
  // Stays false when the list had no usable rows; the ticks then follow the required flag even if
  // keepTicks was asked for.
  bool haveTicks = false;
  if (keepTicks) {
    for (int r = 0; r < rt::guiCountItems(list); ++r) {
      long long c = rt::guiGetItemData(list, r);
      if (c >= 0 && c < static_cast<long long>(ticks.size())) {
        ticks[static_cast<std::size_t>(c)] = checked(list, r) ? 1 : 0;
        haveTicks = true;
      }
    }
  }
  // Read before the list is cleared, because clearing takes the selection with it; it is set again
  // by row number at the end.
  const long long selected = rt::guiGetState(list);
  uiListClear(list, 0);
  // The ticks were read by record index; keep them with their records through the sort.
  std::vector<std::pair<CSVIMP_COLUMN, char>> sorted;
  // std::move is only a cast here: the tick argument reads iRequired before the pair is
  // constructed and the record is really moved.
  for (std::size_t i = 0; i < w.Columns.size(); ++i)
    sorted.emplace_back(std::move(w.Columns[i]), haveTicks ? ticks[i] : (w.Columns[i].iRequired ? 1 : 0));
  // Equal positions keep the order they had, so the result does not depend on how the sort works
  // inside.
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const auto& a, const auto& b) { return a.first.iPosition < b.first.iPosition; });
  w.Columns.clear();
  for (std::size_t i = 0; i < sorted.size(); ++i) {
    CSVIMP_COLUMN& c = sorted[i].first;
    // Position, vector index and item data become the same number, which moving and assigning rely
    // on. Caller positions 5, 5, 9 turn into 0, 1, 2.
    c.iPosition = static_cast<std::int64_t>(i);
    int row = rt::guiAddItem(
        list, -1,
        c.zName + "\n" + (c.iRequired ? "ja" : "nein") + "\n" + c.zDesc + "\n" + c.zType + "\n" + c.zPattern);
    rt::guiSetItemData(list, row, static_cast<long long>(i));
    setChecked(list, row, sorted[i].second != 0);
    // The record is moved back last, because the row text above still needs its strings.
    w.Columns.push_back(std::move(c));
  }
  if (selected >= 0 && selected < rt::guiCountItems(list)) rt::guiSetState(list, selected);
}

// Each arrow is enabled only when the selected row has a neighbour on that side. In a list of 3
// rows, row 0 disables up and row 2 disables down; without a selection both are disabled.
void updateArrows() {
  const std::int64_t list = g(LII_IMPSPALTEN);
  const long long selected = rt::guiGetState(list);
  const int n = rt::guiCountItems(list);
  rt::guiDisable(g(BIM_IMPSPALTENUP), selected <= 0 || selected >= n);
  rt::guiDisable(g(BIM_IMPSPALTENDOWN), selected < 0 || selected >= n - 1);
}

void _csvimpMoveColumn(int direction) {
  CSVIMP_DEFINITION& w = work();
  const std::int64_t list = g(LII_IMPSPALTEN);
  const long long row = rt::guiGetState(list);
  if (row < 0) return;
  const long long index = rt::guiGetItemData(list, static_cast<int>(row));
  // Moving row 2 up gives other = 1: the two positions are swapped, and the refill sorts the
  // column into row 1. At either end of the list the move is dropped.
  const long long other = index + direction;
  if (index < 0 || other < 0 || other >= static_cast<long long>(w.Columns.size())) return;
  // Positions are renumbered by every fill, so moving swaps with the neighbour; the ticks are kept
  // by column and move along.
  std::swap(w.Columns[static_cast<std::size_t>(index)].iPosition,
            w.Columns[static_cast<std::size_t>(other)].iPosition);
  // Set before the refill, which reads the selection and restores it, so that the moved column
  // stays selected.
  rt::guiSetState(list, other);
  _csvimpFillImportColumns(true);
  // Brings the arrows up to date for the new row through the import list branch of csvimpUiEvents.
  uiEventPost(kUiEventGadget, 0, list, 0);
}

// Pairs file-column row i with import-column row i; 1 when every required column is assigned.
int _csvimpAssign() {
  CSVIMP_DEFINITION& w = work();
  const std::int64_t fileList = g(LII_DATSPALTEN), importList = g(LII_IMPSPALTEN);
  const int files = rt::guiCountItems(fileList), imports = rt::guiCountItems(importList);
  // Import rows beyond the last file row have no partner. Unticking them first keeps them from
  // being reported below as mismatched ticks.
  for (int i = files; i < imports; ++i) setChecked(importList, i, false);
  const int n = std::max(files, imports);
  // Rebuilt from the ticks on each run, so pairs from an earlier check do not linger.
  w.Assignment.clear();
  int ok = 1;
  for (int i = 0; i < n; ++i) {
    bool importTicked = i < imports && checked(importList, i);
    bool fileTicked = i < files && checked(fileList, i);
    // A pair counts only when both sides are ticked. If just one is, both are switched off, and a
    // required import column then runs into the warning below.
    if (importTicked != fileTicked) {
      if (i < imports) setChecked(importList, i, false);
      if (i < files) setChecked(fileList, i, false);
      importTicked = false;
      // When this event is handled, the file list is sorted again and the row unticked here moves
      // behind the ticked ones.
      uiEventPost(kUiEventGadget, 0, fileList, kUiTypeChange);
      uiMessageAdd(kAssignKey,
                   "Zeile " + std::to_string(i) +
                       ": Spaltenimportstatus nicht übereinstimmend, beide wurden deaktiviert.",
                   kUiMsgWarning);
    }
    if (importTicked) {
      // Reaching this point means both rows are ticked, so i is also a valid row of the file list.
      long long column = rt::guiGetItemData(importList, i);
      if (column >= 0 && column < static_cast<long long>(w.Columns.size()))
        w.Assignment[w.Columns[static_cast<std::size_t>(column)].zName] = rt::guiGetItemData(fileList, i);
    } else if (i < imports && rt::guiGetItemText(importList, i, 1) == "ja") {
      // Whether a column is required is read from the "ja" that _csvimpFillImportColumns writes
      // into the second list column; the two texts have to stay the same.
      uiMessageAdd(
          kAssignKey,
          "Nicht alle zum Import erforderlichen Felder sind einer Spalte aus der zu importierenden Datei "
          "zugeordnet.",
          kUiMsgWarning);
      // The first missing required column settles the result, and stopping here keeps the warning
      // from being added again for further ones.
      ok = 0;
      break;
    }
  }
  uiMessageShow("DSV-Datenimport", kAssignKey, -1, 1, 1, "OK");
  return ok;
}

// ---------------------------------------------------------------------------------------------
// Tab "Kontrolle": checks, corrections and hand-over

// The file column (from 1) assigned to each field position, 0 for none.
std::vector<std::int64_t> columnOfField(const CSVIMP_DEFINITION& w, std::size_t* highest) {
  // Entry k is the index in w.Columns of the column that takes field k, or -1 when the field is
  // not used. If "Name" is at index 0 and assigned to file column 3, the result is {-1, -1, 0} and
  // highest is 3.
  std::vector<std::int64_t> columnAt;
  *highest = 0;
  for (const auto& [name, number] : w.Assignment) {
    if (number < 1) continue;
    std::size_t k = static_cast<std::size_t>(number - 1);
    if (columnAt.size() <= k) columnAt.resize(k + 1, -1);
    *highest = std::max(*highest, k + 1);
    for (std::size_t c = 0; c < w.Columns.size(); ++c)
      if (w.Columns[c].zName == name) {
        columnAt[k] = static_cast<std::int64_t>(c);
        break;
      }
  }
  return columnAt;
}

// Judges the lines again from their current values and assignment, and sets the flags that the
// line list and the hand-over read. It can be repeated after a correction, because the marks of
// the last run are reset first.
void _csvimpCheck() {
  CSVIMP_DEFINITION& w = work();
  const bool header = rt::guiGetState(g(CHE_OPTHEADLINE)) == 1;
  std::size_t highest = 0;
  const std::vector<std::int64_t> columnAt = columnOfField(w, &highest);
  bool problem = false;
  for (std::size_t i = 0; i < w.Lines.size(); ++i) {
    CSVIMP_LINE& line = w.Lines[i];
    line.iProblem = 0;
    std::fill(line.Problems.begin(), line.Problems.end(), std::string());
    if (i == 0 && header) {
      line.iImport = 0;  // the names of the columns are no data
      continue;
    }
    if (!line.iIncluded) {
      line.iImport = 0;
      continue;
    }
    // Assumed importable until one of the assigned fields fails below.
    line.iImport = 1;
    // A line shorter than an assigned column has an empty text there; it is checked and can be
    // corrected like any other field.
    if (line.Values.size() < highest) line.Values.resize(highest);
    // Problems runs parallel to Values, so it has to grow with it before texts are stored by field
    // index.
    line.Problems.resize(line.Values.size());
    // Fields behind the highest assigned one have no entry in columnAt and are not checked.
    for (std::size_t k = 0; k < line.Values.size() && k < columnAt.size(); ++k) {
      if (columnAt[k] < 0) continue;
      const CSVIMP_COLUMN& c = w.Columns[static_cast<std::size_t>(columnAt[k])];
      // A column that need not be filled may stay empty (callers read an empty date as none).
      if (!c.iRequired && line.Values[k].empty()) continue;
      // The whole value must match, as the column's description means it: "(0|25|50)" refuses "250".
      if (c.iRegex != 0 && rt::regexMatchWhole(static_cast<int>(c.iRegex), line.Values[k])) continue;
      // A column whose pattern did not compile (iRegex 0) also ends up here, so a filled field in
      // it stops its line. The loop goes on, so that further problems of the same line are marked
      // too.
      line.iProblem = 1;
      line.iImport = 0;
      line.Problems[k] = "Widerspruch zum Gültigkeitspattern";
    }
    if (line.iProblem) problem = true;
  }
  // One faulty line locks the import of the whole file until it is corrected or left out by the
  // line range. Excluded lines and the header do not count.
  rt::guiDisable(g(BUT_IMPORT), problem);
}

// The field list and the edit box belong to the selected line. They are emptied and locked
// together whenever that selection is lost or changes.
void clearFieldEditing() {
  uiListClear(g(LII_CHECKCOLS), 0);
  rt::guiSetText(g(STR_CHECKCOLSEDIT), "");
  rt::guiDisable(g(LII_CHECKCOLS), true);
  rt::guiDisable(g(STR_CHECKCOLSEDIT), true);
  rt::guiDisable(g(BUT_CHECKCOLSEDIT), true);
}

void _csvimpFillCheckLists() {
  const CSVIMP_DEFINITION& w = work();
  const std::int64_t list = g(LII_CHECKLINES);
  uiListClear(list, 0);
  clearFieldEditing();
  // Counts lines, not fields: a line with two bad fields adds 1.
  std::int64_t problems = 0;
  for (std::size_t i = 0; i < w.Lines.size(); ++i) {
    const CSVIMP_LINE& line = w.Lines[i];
    const char* result;
    int colour;
    bool tick = false;
    // The problem flag is tested first, because a faulty line has iImport 0 as well and would
    // otherwise be shown as excluded.
    if (line.iProblem == 1) {
      result = "Fehler verhindert Import";
      colour = kRed;
      ++problems;
    } else if (line.iImport != 0) {
      result = "Import möglich";
      colour = kGreen;
      tick = true;
    } else {
      result = "vom Import ausgeschlossen";
      colour = kGrey;
    }
    int row = rt::guiAddItem(list, -1, std::to_string(line.iNumber) + "\n" + result);
    rt::guiSetItemData(list, row, static_cast<long long>(i));
    rt::guiSetItemColor(list, row, rt::kGuiColorFront, colour, -1);
    // Importable lines start ticked. The user can untick one to leave it out, and the hand-over
    // reads the ticks from this list.
    setChecked(list, row, tick);
  }
  rt::guiSetText(g(TXT_CHECKSTATUS),
                 "Status: " + std::to_string(problems) + " Probleme für Datenimport gefunden");
}

// The line of the selected row of the line list, nullptr when none.
CSVIMP_LINE* selectedLine() {
  CSVIMP_DEFINITION& w = work();
  const std::int64_t list = g(LII_CHECKLINES);
  long long row = rt::guiGetState(list);
  if (row < 0 || row >= rt::guiCountItems(list)) return nullptr;
  // The item data gives the line's index whatever order the rows are in. The pointer returned
  // below goes into w.Lines and is valid only until that vector is changed.
  long long index = rt::guiGetItemData(list, static_cast<int>(row));
  if (index < 0 || index >= static_cast<long long>(w.Lines.size())) return nullptr;
  return &w.Lines[static_cast<std::size_t>(index)];
}

// The field index of the selected row of the field list, -1 when none.
long long selectedField(const CSVIMP_LINE& line) {
  const std::int64_t list = g(LII_CHECKCOLS);
  long long row = rt::guiGetState(list);
  if (row < 0 || row >= rt::guiCountItems(list)) return -1;
  // Row number and field index can differ, because unassigned fields are not listed: if only file
  // column 3 is assigned, row 0 stands for field 2.
  long long k = rt::guiGetItemData(list, static_cast<int>(row));
  return k >= 0 && k < static_cast<long long>(line.Values.size()) ? k : -1;
}

void _csvimpShowLine() {
  clearFieldEditing();
  const CSVIMP_LINE* line = selectedLine();
  if (!line) return;
  const CSVIMP_DEFINITION& w = work();
  const std::int64_t list = g(LII_CHECKCOLS);
  rt::guiDisable(list, false);
  std::size_t highest = 0;
  const std::vector<std::int64_t> columnAt = columnOfField(w, &highest);
  int shown = 0;
  for (std::size_t k = 0; k < line->Values.size() && k < columnAt.size(); ++k) {
    if (columnAt[k] < 0) continue;
    const CSVIMP_COLUMN& c = w.Columns[static_cast<std::size_t>(columnAt[k])];
    // The conditional gives a temporary string, and binding it to the const reference keeps it
    // alive to the end of this pass.
    const std::string& problemText = k < line->Problems.size() ? line->Problems[k] : std::string();
    // The visible number counts the rows shown, while the item data below keeps the real field
    // index for editing.
    int row = rt::guiAddItem(list, -1,
                             std::to_string(++shown) + "\n" + line->Values[k] + "\n" + c.zName + "\n" +
                                 c.zType + "\n" + c.zPattern + "\n" + problemText);
    rt::guiSetItemData(list, row, static_cast<long long>(k));
    if (!problemText.empty()) rt::guiSetItemColor(list, row, rt::kGuiColorFront, kRed, -1);
  }
}

void _csvimpShowValue() {
  // Emptied and locked first, so that each early return below leaves no value open for editing.
  rt::guiSetText(g(STR_CHECKCOLSEDIT), "");
  rt::guiDisable(g(STR_CHECKCOLSEDIT), true);
  rt::guiDisable(g(BUT_CHECKCOLSEDIT), true);
  const CSVIMP_LINE* line = selectedLine();
  if (!line) return;
  long long k = selectedField(*line);
  if (k < 0) return;
  rt::guiSetText(g(STR_CHECKCOLSEDIT), line->Values[static_cast<std::size_t>(k)]);
  rt::guiDisable(g(STR_CHECKCOLSEDIT), false);
  rt::guiDisable(g(BUT_CHECKCOLSEDIT), false);
}

void _csvimpTakeValue() {
  CSVIMP_LINE* line = selectedLine();
  if (!line) return;
  long long k = selectedField(*line);
  if (k < 0) return;
  // Only the field value changes; the line's text stays as read, and its flags are out of date
  // until the caller runs the check again.
  line->Values[static_cast<std::size_t>(k)] = rt::guiGetText(g(STR_CHECKCOLSEDIT));
}

void _csvimpHandOver() {
  CSVIMP_DEFINITION& w = work();
  const std::int64_t list = g(LII_CHECKLINES);
  const int rows = rt::guiCountItems(list);
  for (int row = 0; row < rows; ++row) {
    if (!checked(list, row)) continue;
    long long index = rt::guiGetItemData(list, row);
    if (index < 0 || index >= static_cast<long long>(w.Lines.size())) continue;
    const CSVIMP_LINE& line = w.Lines[static_cast<std::size_t>(index)];
    // A tick alone is not enough. A line the check excluded or found faulty is passed over even if
    // the user ticked it.
    if (line.iImport == 0 || line.iProblem == 1) continue;
    std::map<std::string, std::string> values;
    for (const auto& [name, number] : w.Assignment) {
      // A column number below 1 is turned into an index just past the end, so that the next line
      // gives an empty text for it.
      std::size_t k = number >= 1 ? static_cast<std::size_t>(number - 1) : line.Values.size();
      values[name] = k < line.Values.size() ? line.Values[k] : std::string();
    }
    w.Result.push_back(std::move(values));
  }
  // The step back comes before the completion, so it cannot undo a screen that the completion
  // opens itself. The working copy passed on remains owned by the page.
  uiContainerBack(1);
  if (w.Completion) w.Completion(&w);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Module procedures

int csvimpOpen(CSVIMP_DEFINITION* definition, CsvimpCompletion completion) {
  if (!definition) return 0;
  // Written into the caller's definition before the copy is taken; that way it reaches the held
  // copy and later the working copy whose completion is called.
  definition->Completion = completion;
  if (!_csvimpHold(0, definition, nullptr)) return 0;
  uiContainerShow(g(CON), 0, -1);
  rt::guiSetText(g(TXT_SUBJEKT), definition->zSubject);
  return 1;
}

// Builds the page from nested boxes, each ended by its own dlgClose in reverse order of opening.
// The control names have to match those in CSVIMP_IDS, through which the rest of the code reaches
// them.
void csvimpHookUiDefinition() {
  uiContainerBegin("CSVIMP", "CSV-Daten importieren", 3);

  dlgGridBox(3, "item:2");
  dlgGadget("text", "", "Importiert wird:", "#KX_Text_Right");
  dlgGadget("text", "#TXT_CSVIMP_SUBJEKT", "...", "", -1, -1, 2);
  dlgGadget("text", "", "Datei:", "#KX_Text_Right");
  dlgGadget("string", "#STR_CSVIMP_DATEI");
  dlgGadget("buttonimage", "#BIM_CSVIMP_DATEI", "", "", 24, 24);
  // Fills the label cell, so that the load button stands under the file field.
  dlgEmpty();
  dlgSingleBox("0", "no");
  dlgGadget("button", "#BUT_CSVIMP_LADEN", "Datei einlesen");
  dlgClose();
  dlgClose();

  dlgEmpty();

  const std::string listFlags =
      "#KX_ListIcon_GridLines | #KX_ListIcon_FullRowSelect | #KX_ListIcon_AlwaysShowSelection";
  // The order of the tabs is fixed by use: _csvimpResetPage selects tab 0 and the check button tab
  // 2, "Kontrolle".
  dlgPanel("#PAN_CSVIMP");

  dlgTab("Zuordnung");
  dlgHBox("equal");
  dlgHBox("item:1");
  dlgFrame("", "Dateispalten");
  dlgGadget("listicon", "#LII_CSVIMP_DATSPALTEN", "", listFlags + " | #KX_ListIcon_CheckBoxes", -1, 150);
  dlgClose();
  dlgSingleBox("0", "no", "center,center");
  dlgGadget("text", "", "=");
  dlgClose();
  dlgClose();
  dlgFrame("", "Importspalten");
  dlgHBox("item:1");
  dlgGadget("listicon", "#LII_CSVIMP_IMPSPALTEN", "", listFlags + " | #KX_ListIcon_CheckBoxes", -1, 150);
  dlgVBox("no");
  dlgGadget("buttonimage", "#BIM_CSVIMP_IMPSPALTENUP", "", "", 24, 24);
  dlgGadget("buttonimage", "#BIM_CSVIMP_IMPSPALTENDOWN", "", "", 24, 24);
  // These five closes end the arrow column, the box around list and arrows, the "Importspalten"
  // frame, the box with both halves and the tab.
  dlgClose();
  dlgClose();
  dlgClose();
  dlgClose();
  dlgClose();

  dlgTab("Optionen");
  dlgGridBox(2, "item:2");
  dlgGadget("text", "", "Überschriften:", "#KX_Text_Right");
  dlgGadget("checkbox", "#CHE_CSVIMP_OPTHEADLINE", "Spalten haben Überschriften");
  dlgGadget("text", "", "Trennzeichen:", "#KX_Text_Right");
  dlgGridBox(2, "no");
  dlgGadget("text", "", "Spalten:", "#KX_Text_Right", 80);
  dlgGadget("string", "#STR_CSVIMP_OPTSEPCOL", "", "", 100);
  dlgGadget("text", "", "Text:", "#KX_Text_Right");
  dlgGadget("string", "#STR_CSVIMP_OPTSEPSTR");
  dlgClose();
  dlgGadget("text", "", "Zeilenauswahl:", "#KX_Text_Right");
  dlgGridBox(2, "no");
  dlgGadget("text", "", "von Zeile:", "#KX_Text_Right", 80);
  dlgGadget("string", "#STR_CSVIMP_OPTLINEVON", "", "#KX_String_Numeric", 100);
  dlgGadget("text", "", "bis Zeile:", "#KX_Text_Right");
  dlgGadget("string", "#STR_CSVIMP_OPTLINEBIS", "", "#KX_String_Numeric");
  dlgClose();
  dlgClose();
  dlgClose();

  dlgTab("Kontrolle");
  dlgVBox("item:2");
  dlgGadget("text", "#TXT_CSVIMP_CHECKSTATUS", kStatusStart);
  dlgVBox("equal");
  dlgFrame("", "Zeilen");
  dlgGadget("listicon", "#LII_CSVIMP_CHECKLINES", "", listFlags + " | #KX_ListIcon_CheckBoxes", -1, 100);
  dlgClose();
  dlgFrame("", "Spalten");
  dlgVBox("item:1");
  dlgGadget("listicon", "#LII_CSVIMP_CHECKCOLS", "", listFlags, -1, 100);
  dlgHBox("item:2");
  dlgGadget("text", "", "Spalteninhalt bearbeiten:");
  dlgGadget("string", "#STR_CSVIMP_CHECKCOLSEDIT");
  dlgGadget("button", "#BUT_CSVIMP_CHECKCOLSEDIT", "übernehmen");
  // From here the edit row, the box and frame for the fields, the two outer boxes and the tab are
  // closed.
  dlgClose();
  dlgClose();
  dlgClose();
  dlgClose();
  dlgClose();
  dlgClose();

  dlgClose();  // panel

  dlgHBox("no");
  dlgGadget("button", "#BUT_CSVIMP_VALID", "Daten prüfen");
  dlgGadget("button", "#BUT_CSVIMP_IMPORT", "Daten importieren", "#KX_Button_Default");
  dlgClose();

  uiContainerEnd();
}

void csvimpHookUiLoaded() {
  rt::guiSetImage(g(BIM_DATEI), uiImageGet(&kCsvPicFolder, 16, 16));
  rt::guiSetImage(g(BIM_IMPSPALTENDOWN), uiImageGet(&kCsvPicDown, 16, 16));
  rt::guiSetImage(g(BIM_IMPSPALTENUP), uiImageGet(&kCsvPicUp, 16, 16));
  // Defaults set once when the interface is loaded; later changes by the user stay for following
  // imports.
  rt::guiSetText(g(STR_OPTSEPCOL), ";");
  rt::guiSetText(g(STR_OPTSEPSTR), "\"");
  for (std::int64_t g : {g(BUT_VALID), g(BUT_LADEN), g(BUT_IMPORT), g(BIM_IMPSPALTENUP),
                         g(BIM_IMPSPALTENDOWN), g(LII_CHECKCOLS), g(STR_CHECKCOLSEDIT), g(BUT_CHECKCOLSEDIT)})
    rt::guiDisable(g, true);
  const char* const number = R"(\d+)";
  // The column order has to follow the parts that the fill functions join with line breaks. Column
  // 1 is also read back by _csvimpAssign to tell required columns.
  uiListAddColumn("#LII_CSVIMP_IMPSPALTEN", 0, "Bezeichnung", 20, ".*", -1);
  uiListAddColumn("#LII_CSVIMP_IMPSPALTEN", 1, "erforderlich", 5, ".*", -1);
  uiListAddColumn("#LII_CSVIMP_IMPSPALTEN", 2, "Beschreibung", 35, ".*", -1);
  uiListAddColumn("#LII_CSVIMP_IMPSPALTEN", 3, "Datentyp", 15, ".*", -1);
  uiListAddColumn("#LII_CSVIMP_IMPSPALTEN", 4, "Pattern", 25, ".*", -1);
  uiListAddColumn("#LII_CSVIMP_DATSPALTEN", 0, "Nr.", 5, number, -1);
  uiListAddColumn("#LII_CSVIMP_DATSPALTEN", 1, "Bezeichnung", 35, ".*", -1);
  uiListAddColumn("#LII_CSVIMP_DATSPALTEN", 2, "Beispiel", 60, ".*", -1);
  uiListAddColumn("#LII_CSVIMP_CHECKLINES", 0, "Nr.", 10, number, -1);
  uiListAddColumn("#LII_CSVIMP_CHECKLINES", 1, "Ergebnis", 90, ".*", -1);
  // Six columns for the six parts that _csvimpShowLine puts into a row, with the problem text
  // last.
  uiListAddColumn("#LII_CSVIMP_CHECKCOLS", 0, "Nr.", 5, number, -1);
  uiListAddColumn("#LII_CSVIMP_CHECKCOLS", 1, "Inhalt", 30, ".*", -1);
  uiListAddColumn("#LII_CSVIMP_CHECKCOLS", 2, "Bezeichnung", 15, ".*", -1);
  uiListAddColumn("#LII_CSVIMP_CHECKCOLS", 3, "Datentyp", 15, ".*", -1);
  uiListAddColumn("#LII_CSVIMP_CHECKCOLS", 4, "Pattern", 15, ".*", -1);
  uiListAddColumn("#LII_CSVIMP_CHECKCOLS", 5, "Problem", 20, ".*", -1);
  // Options and choosers of the page: read when it acts, they store nothing by themselves.
  uiFormChoices(g(CON), {g(STR_DATEI), g(LII_DATSPALTEN), g(LII_IMPSPALTEN), g(CHE_OPTHEADLINE), g(STR_OPTSEPCOL),
                         g(STR_OPTSEPSTR), g(STR_OPTLINEVON), g(STR_OPTLINEBIS), g(LII_CHECKLINES),
                         g(STR_CHECKCOLSEDIT)});
}

namespace {

// The separator fields take one character; a longer text keeps its first.
void limitToOneCharacter(std::int64_t gadget) {
  std::string text = rt::guiGetText(gadget);
  std::string first = csvimpFirstChar(text);
  // Writing only when something was cut means that a change event caused by this write would find
  // nothing more to do. An input of ";," becomes ";".
  if (first != text) rt::guiSetText(gadget, first);
}

}  // namespace

void csvimpUiEvents(UI_EVENT* event) {
  work();  // the working copy lives from the page's first event on
  const std::int64_t gadget = uiEventGetGadget(event);
  const UiAction action = uiEventAction(event);
  // The arrows follow the import list's selection, whatever happened to the list.
  if (gadget == g(LII_IMPSPALTEN)) {
    updateArrows();
    return;
  }
  switch (action) {
    case UiAction::Opened:
      // The order matters: the lists are emptied, then the working copy is renewed, and only then
      // are the import columns filled from it.
      _csvimpResetPage();
      _csvimpHold(1, nullptr, &work());
      // Ticks are not kept, so that a new job starts with exactly its required columns ticked.
      _csvimpFillImportColumns(false);
      // The page is laid out now that it is shown: its lists take their column widths.
      uiListRelayout();
      break;
    case UiAction::Click:
      if (gadget == g(BIM_DATEI)) {
        _csvimpChooseFile();
      } else if (gadget == g(BUT_LADEN)) {
        _csvimpReadFile();
        // Runs after a failed read as well; the lines are empty by then, and so the list of file
        // columns is emptied too.
        _csvimpFillFileColumns();
      } else if (gadget == g(BIM_IMPSPALTENUP)) {
        _csvimpMoveColumn(-1);
      } else if (gadget == g(BIM_IMPSPALTENDOWN)) {
        _csvimpMoveColumn(1);
      } else if (gadget == g(BUT_VALID)) {
        // Each step feeds the next: the assignment decides which fields are checked, and the
        // check's flags decide what the line list shows.
        _csvimpAssign();
        _csvimpCheck();
        _csvimpFillCheckLists();
        rt::guiSetState(g(PAN), 2);
        // Lets the change branch lay out the lists of the tab that has just come to the front.
        uiEventPost(kUiEventGadget, 0, g(PAN), kUiTypeChange);
      } else if (gadget == g(BUT_CHECKCOLSEDIT)) {
        // The typed value has to be stored first, because refilling the lists at the end clears
        // the selection and the edit box it is read from.
        _csvimpTakeValue();
        _csvimpAssign();
        _csvimpCheck();
        _csvimpFillCheckLists();
      } else if (gadget == g(BUT_IMPORT)) {
        _csvimpHandOver();
      }
      break;
    case UiAction::Change:
      if (gadget == g(PAN))
        uiListRelayout();
      else if (gadget == g(STR_DATEI))
        rt::guiDisable(g(BUT_LADEN), rt::guiGetText(g(STR_DATEI)).empty());
      else if (gadget == g(LII_DATSPALTEN))
        _csvimpSortFileColumns();
      else if (gadget == g(LII_CHECKLINES))
        _csvimpShowLine();
      else if (gadget == g(LII_CHECKCOLS))
        _csvimpShowValue();
      else if (gadget == g(STR_OPTSEPCOL) || gadget == g(STR_OPTSEPSTR))
        limitToOneCharacter(gadget);
      break;
    default:
      break;
  }
}

// The pointer stays owned by the page and becomes invalid with csvimpReset.
CSVIMP_DEFINITION* csvimpWorkingCopy() {
  return st().work.get();
}

void csvimpReset() {
  st().held.reset();
  st().work.reset();
}

// ---------------------------------------------------------------------------------------------
// The module

namespace {

const SysModuleHook kHooks[] = {
    {SysEvent::UiDefinition, &csvimpHookUiDefinition},
    {SysEvent::UiLoaded, &csvimpHookUiLoaded},
};

}  // namespace

// A const object at namespace scope has internal linkage by default; this declaration makes the
// module visible to other source files.
extern const SysModule csvimpModule;
const SysModule csvimpModule = {kIdNames, kHooks, &csvimpUiEvents};
