// Page "Neue Wassereinheit": one water unit with its attendance and its program.
#include "club/trwasser_page.h"

#include <algorithm>
#include <string>
#include <vector>

#include "app/ids.h"
#include "app/misc.h"
#include "app/module.h"
#include "club/trdoku_page.h"
#include "club/trwasser.h"
#include "rt/gui/gui.h"
#include "ui/dlg.h"
#include "ui/pagekit.h"
#include "ui/ui.h"
#include "ui/uiContainer.h"
#include "ui/uiEvent.h"
#include "ui/uiForm.h"
#include "ui/uiList.h"
#include "ui/uiNumber.h"
#include "ui/uiWindow.h"

// Reads the input line as a task and puts it into the program; 0 when the line was refused (its
// message has been shown).
static int trwasserTakeLine();
// Redraws the program list and its totals.
static void trwasserShowProgram();
// Fills the group chooser and the attendance list of its group.
static void trwasserFillGroups();
static void trwasserFillAttendance();
// Saves attendance and unit after the checks and stays on the page; 1 when saved, 0 when refused or
// failed (its message has been shown).
static int trwasserStoreEdited();
// "Speichern": stores, then leaves the page; 1 when saved.
static int trwasserSaveEdited();

namespace {

// The module's control identifiers, in the order of its block of control numbers.
#define TRWASSER_IDS(X)                                       \
  X(CON, "#CON_TRWASSER")                                     \
  X(DAT_DATUM, "#DAT_TRWASSER_DATUM")                         \
  X(DAT_BEGINN, "#DAT_TRWASSER_BEGINN")                       \
  X(STR_EINHEITDAUER, "#STR_TRWASSER_EINHEITDAUER")           \
  X(STR_ANMERKUNGEN, "#STR_TRWASSER_ANMERKUNGEN")             \
  X(COM_TG, "#COM_TRWASSER_TG")                               \
  X(LII_SCHWIMMER, "#LII_TRWASSER_SCHWIMMER")                 \
  X(LII_PROGRAMM, "#LII_TRWASSER_PROGRAMM")                   \
  X(STR_EINGABE, "#STR_TRWASSER_EINGABE")                     \
  X(BUT_UEBERNEHMEN, "#BUT_TRWASSER_UEBERNEHMEN")             \
  X(BUT_AUF, "#BUT_TRWASSER_AUF")                             \
  X(BUT_AB, "#BUT_TRWASSER_AB")                               \
  X(TXT_GESAMTMETER, "#TXT_TRWASSER_GESAMTMETER")             \
  X(TXT_GESAMTDAUER, "#TXT_TRWASSER_GESAMTDAUER")             \
  X(TXT_GESAMTSCHWIMMER, "#TXT_TRWASSER_GESAMTSCHWIMMER")     \
  X(BUT_SPEICHERN, "#BUT_TRWASSER_SPEICHERN")                 \
  X(BUT_AUSWERTUNG, "#BUT_TRWASSER_AUSWERTUNG")               \
  X(RESERVE1, "#TXT_TRWASSER_RESERVE1")                       \
  X(RESERVE2, "#TXT_TRWASSER_RESERVE2")                       \
  X(RESERVE3, "#TXT_TRWASSER_RESERVE3")
QUV_DECLARE_IDS(trwasser, TRWASSER_IDS)

constexpr std::int64_t kMenuPage = 14;
constexpr std::int64_t kMenuReturn = 69;
constexpr std::int64_t kKeyReturn = 13;
// A unit's duration in minutes: less than a day.
constexpr MiscNumberRule kDurationRule{0, 1439, false, "eine ganze Zahl"};

// A task of the program. Its key is its place in the program as last drawn (the program list's rows
// hold it), so a move shows the form guard, which reads the rows in any order, another list; the
// page's references to tasks follow them when they are drawn at new places.
struct Entry {
  TRWASSER_AUFGABE task;
  std::int64_t key = -1;
};

// A row of the attendance list. The rows hold an index into the page's people, not an id: a group
// id, an athlete's and a coach's address id may be equal, and a header click moves the rows.
struct Person {
  enum Kind { Group, Athlete, Coach } kind;
  std::int64_t id;  // gruppe.id for the group row, else adresse.id
};

struct Page {
  std::vector<Entry> tasks;
  std::int64_t current = -1;  // key of the current element
  std::int64_t edited = -1;   // key of the task the input line stands for
  std::int64_t nextKey = 0;
  std::vector<Person> people;  // the attendance list's rows by the index they hold
  std::int64_t shownUnit = -1;  // the unit the fields were loaded for (or stored as)
  std::string lineShown;        // what the page put into the input line (a chosen task, or nothing)
};

Page& page() {
  static Page p;
  return p;
}

std::ptrdiff_t indexOf(std::int64_t key) {
  const auto& tasks = page().tasks;
  const auto it = std::find_if(tasks.begin(), tasks.end(), [key](const Entry& e) { return e.key == key; });
  return it == tasks.end() ? -1 : it - tasks.begin();
}

std::vector<TRWASSER_AUFGABE> program() {
  std::vector<TRWASSER_AUFGABE> out;
  for (const Entry& e : page().tasks) out.push_back(e.task);
  return out;
}

std::int64_t selectedGroup() {
  const long long entry = rt::guiGetState(g(COM_TG));
  return entry < 0 ? -1 : rt::guiGetItemData(g(COM_TG), static_cast<int>(entry));
}

// The person a row of the attendance list stands for; nullptr for a row without one.
const Person* personOfRow(int row) {
  const std::vector<Person>& people = page().people;
  const std::int64_t i = rt::guiGetItemData(g(LII_SCHWIMMER), row);
  return i >= 0 && i < static_cast<std::int64_t>(people.size()) ? &people[static_cast<std::size_t>(i)] : nullptr;
}

// The ticks of the attendance list as it shows them, wherever a sort has put the rows: the group,
// its athletes; coach rows are never stored.
TRWASSER_ANWESENHEIT shownAttendance() {
  const std::int64_t list = g(LII_SCHWIMMER);
  TRWASSER_ANWESENHEIT a;
  for (int row = 0; row < rt::guiCountItems(list); ++row) {
    const Person* p = personOfRow(row);
    if (!p) continue;
    const bool ticked = pagekit::ticked(LII_SCHWIMMER, row);
    if (p->kind == Person::Group) {
      a.iGruppe = p->id;
      a.bGruppe = ticked;
    } else if (p->kind == Person::Athlete) {
      a.mSportler.emplace_back(p->id, ticked);
    }
  }
  return a;
}

void showAthleteRows(std::int64_t rows) {
  if (rows >= 0) rt::guiSetText(g(TXT_GESAMTSCHWIMMER), "Anzahl Schwimmer: " + std::to_string(rows));
}

// The count follows the ticks as the user sets them, not only as they were read.
void showTickedAthletes() {
  std::int64_t count = 0;
  for (const auto& [adresse, ticked] : shownAttendance().mSportler) count += ticked ? 1 : 0;
  showAthleteRows(count);
}

void saveShownAttendance() {
  if (page().people.empty()) return;
  std::int64_t rows = -1;
  // A duration out of range is refused when the unit is saved; the ticks meanwhile count none.
  trwasserSaveAttendance(trwasserUnitReference(), shownAttendance(),
                         miscIntInRange(rt::guiGetText(g(STR_EINHEITDAUER)), kDurationRule.lo, kDurationRule.hi)
                             .value_or(0),
                         &rows);
  showAthleteRows(rows);
}

void setUnitReference(std::int64_t unit) {
  rt::guiSetData(g(DAT_DATUM), unit);
}

void loadUnit(std::int64_t unit) {
  TRWASSER_EINHEIT e;
  std::vector<TRWASSER_AUFGABE> tasks;
  if (!trwasserLoadUnit(unit, e, tasks)) return;
  uiDateSet(g(DAT_DATUM), e.iDatum);
  rt::guiTimeSet(g(DAT_BEGINN), e.iZeit * 100);
  rt::guiSetText(g(STR_EINHEITDAUER), std::to_string(e.iDauer));
  rt::guiSetText(g(STR_ANMERKUNGEN), e.zAnm);
  for (const TRWASSER_AUFGABE& t : tasks) page().tasks.push_back({t, page().nextKey++});
}

void opened() {
  Page& p = page();
  const std::int64_t unit = trwasserUnitReference();
  // Changes whose save failed as the page was left are shown again, not read over.
  if (unit == p.shownUnit && uiFormChanged(g(BUT_SPEICHERN))) return;
  const UiFormShownOnReturn shown({g(BUT_SPEICHERN)});
  p.shownUnit = unit;
  p.edited = -1;
  p.tasks.clear();
  p.current = -1;
  // The line belonged to the unit shown before.
  rt::guiSetText(g(STR_EINGABE), "");
  p.lineShown.clear();
  trwasserDropPendingAttendance();
  trwasserFillGroups();
  trwasserFillAttendance();
  trwasserShowProgram();
  if (unit >= 0) {
    loadUnit(unit);
    trwasserShowProgram();
  } else {
    // A new unit starts without the duration and remarks of the unit edited before.
    rt::guiSetText(g(STR_EINHEITDAUER), "");
    rt::guiSetText(g(STR_ANMERKUNGEN), "");
  }
}

void closeRequested() {
  // "Ja" with a save that fails keeps the user on the page with everything typed.
  if (!uiFormSettle(g(BUT_SPEICHERN))) return;
  uiContainerBack(0);
  trwasserDropPendingAttendance();
  trdokuFillUnits();
  setUnitReference(-1);
}

// Puts a task (or nothing) into the input line. The line is a field of the unit's form: what the
// page puts there is no change of the user's, so a form without changes stays so.
void showLine(const std::string& line) {
  const bool changed = uiFormChanged(g(BUT_SPEICHERN));
  rt::guiSetText(g(STR_EINGABE), line);
  page().lineShown = line;
  if (!changed) uiFormShown(g(BUT_SPEICHERN));
}

// Moves the chosen task one place earlier (-1) or later (+1) in the program, whatever order a
// header click shows the rows in; the redrawn list shows the program order again.
void move(int step) {
  Page& p = page();
  const std::ptrdiff_t i = indexOf(pagekit::chosenRecord(g(LII_PROGRAMM)));
  if (i < 0) return;
  const std::ptrdiff_t other = i + step;
  if (other < 0 || other >= static_cast<std::ptrdiff_t>(p.tasks.size())) return;
  p.current = p.tasks[static_cast<std::size_t>(i)].key;
  std::swap(p.tasks[static_cast<std::size_t>(i)], p.tasks[static_cast<std::size_t>(other)]);
  trwasserShowProgram();
  showLine("");
}

void programEvent(UiAction action) {
  Page& p = page();
  const std::int64_t chosen = pagekit::chosenRecord(g(LII_PROGRAMM));
  // A change that leaves the same task chosen (a header click) keeps the line as typed.
  if (action == UiAction::Change && chosen >= 0 && chosen == p.edited) return;
  p.edited = chosen;
  const std::ptrdiff_t i = indexOf(p.edited);
  if (i < 0) {
    p.edited = -1;
    showLine("");
    return;
  }
  p.current = p.edited;
  showLine(trwasserFormatTask(p.tasks[static_cast<std::size_t>(i)].task));
}

}  // namespace

// ---------------------------------------------------------------------------------------------

void trwasserOpenUnit(std::int64_t unit) {
  // Changes kept for another unit (their save failed as the page was left) ask again; failing
  // again, the editor shows them instead of the unit asked for.
  if (unit != page().shownUnit && !uiFormSettle(g(BUT_SPEICHERN))) unit = page().shownUnit;
  setUnitReference(unit);
  uiContainerShow(g(CON), 0, -1);
}

std::int64_t trwasserUnitReference() {
  return rt::guiGetData(g(DAT_DATUM));
}

int trwasserTakeLine() {
  TRWASSER_AUFGABE read;
  std::string message;
  if (!trwasserParseLine(rt::guiGetText(g(STR_EINGABE)), read, &message)) {
    uiMessageShow(message, "", kUiMsgError, 0, 1, "OK");
    return 0;
  }
  Page& p = page();
  std::ptrdiff_t i = indexOf(p.edited);
  if (i >= 0) {
    p.current = p.edited;
  } else {
    const std::ptrdiff_t after = indexOf(p.current);
    i = after + 1;
    p.tasks.insert(p.tasks.begin() + i, Entry{TRWASSER_AUFGABE{}, p.nextKey++});
    p.current = p.tasks[static_cast<std::size_t>(i)].key;
  }
  TRWASSER_AUFGABE& target = p.tasks[static_cast<std::size_t>(i)].task;
  read.iId = target.iId;  // an edited task keeps its id
  target = read;
  trwasserShowProgram();
  rt::guiSetText(g(STR_EINGABE), "");
  p.lineShown.clear();
  return 1;
}

void trwasserShowProgram() {
  Page& p = page();
  auto place = [](std::int64_t key) { return static_cast<std::int64_t>(indexOf(key)); };
  p.current = place(p.current);
  p.edited = place(p.edited);
  for (std::size_t i = 0; i < p.tasks.size(); ++i) p.tasks[i].key = static_cast<std::int64_t>(i);
  p.nextKey = static_cast<std::int64_t>(p.tasks.size());
  const std::int64_t list = g(LII_PROGRAMM);
  uiListClear(list, 0);
  for (const Entry& e : p.tasks) {
    const TRWASSER_AUFGABE& t = e.task;
    const int row = rt::guiAddItem(list, -1,
                                   std::to_string(t.iWiederholung) + " x\n" + std::to_string(t.iMeter) + " m\n" +
                                       trwasserPartsText(t, false) + "\n" + trwasserPartsText(t, true) + "\n" +
                                       std::to_string(t.iBz) + "\n" + t.zAnm + "\n" + std::to_string(t.iDauer) +
                                       " min");
    rt::guiSetItemData(list, row, e.key);
    const int colour = trwasserZoneColour(t.iBz);
    if (colour >= 0) rt::guiSetItemColor(list, row, rt::kGuiColorBack, colour, -1);
    p.current = e.key;
  }
  const std::vector<TRWASSER_AUFGABE> tasks = program();
  rt::guiSetText(g(TXT_GESAMTMETER), trwasserTotalMetresText(tasks));
  rt::guiSetText(g(TXT_GESAMTDAUER), trwasserTotalMinutesText(tasks));
}

void trwasserFillGroups() {
  const std::int64_t combo = g(COM_TG);
  rt::guiClearItems(combo);
  std::vector<std::pair<std::int64_t, std::string>> groups;
  if (!trwasserQueryGroups(groups)) return;
  for (const auto& [id, name] : groups) rt::guiSetItemData(combo, rt::guiAddItem(combo, -1, name), id);
  if (!groups.empty()) rt::guiSetState(combo, 0);
}

void trwasserFillAttendance() {
  const std::int64_t list = g(LII_SCHWIMMER);
  const std::int64_t group = selectedGroup();
  uiListClear(list, 0);
  std::vector<Person>& rows = page().people;
  rows.clear();
  // Each row holds the index of its person; ticks are set by that index.
  auto add = [&](const std::string& text, Person::Kind kind, std::int64_t id, bool on) {
    const int row = rt::guiAddItem(list, -1, text);
    rt::guiSetItemData(list, row, static_cast<std::int64_t>(rows.size()));
    rows.push_back({kind, id});
    if (on) rt::guiSetItemState(list, row, rt::kGuiItemChecked);
  };
  TRWASSER_LISTE people;
  const int complete = trwasserQueryAttendance(group, trwasserUnitReference(), people);
  add("[Training f\xC3\xBCr Gruppe " + rt::guiGetText(g(COM_TG)) + "]", Person::Group, group,
      complete && people.bGruppe);
  for (const TRWASSER_PERSON& a : people.mSportler)
    add(miscFormatName(a.zName, a.zVorname), Person::Athlete, a.iAdresse, complete && a.bAnwesend);
  for (const TRWASSER_PERSON& c : people.mTrainer)
    add("[Trainer " + miscFormatName(c.zName, c.zVorname) + "]", Person::Coach, c.iAdresse, false);
  if (!complete) return;
  showTickedAthletes();
}

int trwasserStoreEdited() {
  // A task typed into the line but not taken yet belongs to the program that is stored; a line
  // that cannot be read refuses the save with its message and keeps everything.
  const std::string line = rt::guiGetText(g(STR_EINGABE));
  if (line != page().lineShown && line.find_first_not_of(" \t") != std::string::npos && !trwasserTakeLine()) return 0;
  const std::string minutes = rt::guiGetText(g(STR_EINHEITDAUER));
  if (minutes.empty()) {
    uiMessageShow("Es ist keine Dauer f\xC3\xBCr die Einheit angegeben.", "", kUiMsgError, 0, 1, "OK");
    return 0;
  }
  if (page().tasks.empty()) {
    uiMessageShow("Es sind keine Aufgaben f\xC3\xBCr diese Einheit definiert.", "", kUiMsgError, 0, 1, "OK");
    return 0;
  }
  std::int64_t dauer = 0;
  if (!uiNumberRead(g(STR_EINHEITDAUER), kDurationRule, "Dauer (min)", dauer)) return 0;
  TRWASSER_EINHEIT unit;
  unit.iId = trwasserUnitReference();
  unit.iDatum = uiDateGet(g(DAT_DATUM));
  unit.iZeit = rt::guiTimeGet(g(DAT_BEGINN)) / 100;
  unit.iDauer = dauer;
  unit.zAnm = rt::guiGetText(g(STR_ANMERKUNGEN));
  std::vector<TRWASSER_AUFGABE> tasks = program();
  std::int64_t rows = -1;
  // A failed save has been reported and changed nothing; the page stays with the edit.
  if (!trwasserSave(unit, shownAttendance(), tasks, &rows)) return 0;
  showAthleteRows(rows);
  // The page shows the stored unit now: a second save updates it.
  setUnitReference(unit.iId);
  page().shownUnit = unit.iId;
  trdokuFillUnits();
  uiFormShown(g(BUT_SPEICHERN));
  return 1;
}

int trwasserSaveEdited() {
  if (!trwasserStoreEdited()) return 0;
  uiContainerBack(0);
  // Menu item 14 must not reopen the unit just saved.
  setUnitReference(-1);
  return 1;
}

// ---------------------------------------------------------------------------------------------
// Page definition and events

void trwasserHookUiDefinition() {
  using pagekit::label;
  uiContainerBegin("TRWASSER", "Neue Wassereinheit", 3);
  dlgGridBox(2, "item:2");
  dlgGridBox(2, "item:2");
  label("Datum:");
  dlgGadget("date", "#DAT_TRWASSER_DATUM", "", "", 300, -1, -1, -1, "mask='%dd.%mm.%yyyy'");
  label("Beginn:");
  dlgGadget("date", "#DAT_TRWASSER_BEGINN", "", "", 300, -1, -1, -1, "mask='%hh:%ii'");
  label("Dauer (min):");
  dlgGadget("string", "#STR_TRWASSER_EINHEITDAUER", "", "#KX_String_Numeric");
  label("Anmerkungen:");
  dlgGadget("string", "#STR_TRWASSER_ANMERKUNGEN");
  dlgClose();
  dlgVBox("item:2");
  dlgHBox("item:2");
  label("Trainingsgruppe:");
  dlgGadget("combobox", "#COM_TRWASSER_TG");
  dlgClose();
  dlgGadget("listicon", "#LII_TRWASSER_SCHWIMMER", "",
            "#KX_ListIcon_GridLines | #KX_ListIcon_CheckBoxes | #KX_ListIcon_FullRowSelect", -1, 125);
  dlgClose();
  dlgClose();  // grid
  dlgEmpty();
  dlgFrame("", "Programmeingabe");
  dlgVBox("item:1");
  dlgGadget("listicon", "#LII_TRWASSER_PROGRAMM", "",
            "#KX_ListIcon_GridLines | #KX_ListIcon_FullRowSelect | #KX_ListIcon_AlwaysShowSelection");
  dlgHBox("item:2");
  dlgGadget("text", "", "Eingabe:");
  dlgGadget("string", "#STR_TRWASSER_EINGABE");
  dlgGadget("button", "#BUT_TRWASSER_UEBERNEHMEN", "\xC3\x9C" "bernehmen");
  dlgGadget("button", "#BUT_TRWASSER_AUF", "auf");
  dlgGadget("button", "#BUT_TRWASSER_AB", "ab");
  dlgClose();
  dlgHBox();
  dlgGadget("text", "#TXT_TRWASSER_GESAMTMETER", "Gesamtmeter:");
  dlgGadget("text", "#TXT_TRWASSER_GESAMTDAUER", "Gesamtdauer:");
  dlgGadget("text", "#TXT_TRWASSER_GESAMTSCHWIMMER", "Anzahl Sportler:");
  dlgClose();
  dlgClose();  // vbox
  dlgClose();  // frame
  dlgEmpty();
  dlgHBox("no");
  dlgGadget("button", "#BUT_TRWASSER_SPEICHERN", "Speichern", "#KX_Button_Default");
  dlgGadget("button", "#BUT_TRWASSER_AUSWERTUNG", "Auswertung");
  dlgClose();
  uiContainerEnd();
  if (UI_CONTAINER* rec = uiContainerRecord("TRWASSER")) rec->closesItself = 1;
  // The menu items open the page before it is built.
  uiContainerAddMenu("TRWASSER", kMenuPage);
}

void trwasserHookUiLoaded() {
  rt::guiDisable(g(BUT_AUSWERTUNG), true);  // no evaluation is bound to it: disabled, not silent
  rt::guiDateSetMask(g(DAT_DATUM), "dddd',' dd.MM.yyyy");
  rt::guiDateSetMask(g(DAT_BEGINN), "HH:mm");
  setUnitReference(-1);
  page().shownUnit = -1;
  uiListAddColumn("#LII_TRWASSER_SCHWIMMER", 0, "Anwesenheit", 100, ".*", -1);
  const struct {
    const char* title;
    std::int64_t width;
    const char* pattern;
  } columns[] = {{"Anz.", 6, "\\d+"},       {"L\xC3\xA4nge", 8, "\\d+"}, {"Schwimmart", 27, ".*"},
                 {"Teilbewegungen", 27, ".*"}, {"BZ", 6, "\\d+"},        {"Kommentare", 17, ".*"},
                 {"Dauer", 9, "\\d+"}};
  for (std::int64_t c = 0; c < 7; ++c)
    uiListAddColumn("#LII_TRWASSER_PROGRAMM", c, columns[c].title, columns[c].width, columns[c].pattern, -1);
  uiContainerAddShortcut("TRWASSER", kKeyReturn, kMenuReturn);
  // The program changes by the buttons beside the input line: their values never change, their
  // clicks are the user's work on the program. A task typed into the line and not taken yet is
  // asked about and taken by the save.
  uiFormBind({g(CON),
              g(BUT_SPEICHERN),
              {g(DAT_DATUM), g(DAT_BEGINN), g(STR_EINHEITDAUER), g(STR_ANMERKUNGEN), g(LII_PROGRAMM), g(LII_SCHWIMMER),
               g(STR_EINGABE), g(BUT_UEBERNEHMEN), g(BUT_AUF), g(BUT_AB)},
              {},
              [] { return trwasserStoreEdited() == 1; }});
  // Another group is only another view of the unit's attendance.
  uiFormChoices(g(CON), {g(COM_TG)});
}

void trwasserUiEvents(UI_EVENT* event) {
  const std::int64_t gadget = uiEventGetGadget(event);
  switch (uiEventAction(event)) {
    case UiAction::Opened:
      opened();
      break;
    case UiAction::CloseRequest:
      closeRequested();
      break;
    case UiAction::Menu:
      if (uiEventGetMenu(event) == kMenuReturn) uiEventPost(kUiEventGadget, kUiWinMain, g(BUT_UEBERNEHMEN));
      break;
    case UiAction::Click:
    case UiAction::DoubleClick:
    case UiAction::RightClick:
    case UiAction::Change:
      if (gadget == g(LII_PROGRAMM)) {
        programEvent(uiEventAction(event));
      } else if (gadget == g(LII_SCHWIMMER)) {
        showTickedAthletes();
      } else if (gadget == g(COM_TG)) {
        // Another group is only another view of the unit: a form without changes stays so.
        const bool changed = uiFormChanged(g(BUT_SPEICHERN));
        saveShownAttendance();
        trwasserFillAttendance();
        if (!changed) uiFormShown(g(BUT_SPEICHERN));
      } else if (gadget == g(BUT_UEBERNEHMEN)) {
        trwasserTakeLine();
      } else if (gadget == g(BUT_AUF)) {
        move(-1);
      } else if (gadget == g(BUT_AB)) {
        move(1);
      } else if (gadget == g(BUT_SPEICHERN)) {
        trwasserSaveEdited();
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
    {SysEvent::UiDefinition, &trwasserHookUiDefinition},
    {SysEvent::UiLoaded, &trwasserHookUiLoaded},
};

}  // namespace

extern const SysModule trwasserModule;
const SysModule trwasserModule = {kIdNames, kHooks, &trwasserUiEvents};
