// Page "Meldeergebnis bearbeiten": the start list of one competition by heat and lane.
#include "meet/wkmeergedit_page.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "app/ids.h"
#include "app/misc.h"
#include "app/module.h"
#include "app/sys.h"
#include "db/db.h"
#include "exchange/csvexp_page.h"
#include "meet/wkmeergedit.h"
#include "meet/wkpick_page.h"
#include "meet/wkprot.h"
#include "rt/db.h"
#include "rt/gui/gui.h"
#include "swim/conv.h"
#include "ui/dlg.h"
#include "ui/entrykit.h"
#include "ui/pagekit.h"
#include "ui/ui.h"
#include "ui/uiClass.h"
#include "ui/uiContainer.h"
#include "ui/uiEvent.h"
#include "ui/uiFocusKey.h"
#include "ui/uiForm.h"
#include "ui/uiHold.h"
#include "ui/uiList.h"
#include "ui/uiPicture.h"
#include "ui/uiStored.h"
#include "ui/uiWindow.h"

// Rebuilds the list and keeps the chosen row by its key; 1, or 0 without meet or competition or
// after a failed query.
static int wkmeergeditLoadList();
static void wkmeergeditFillHeats();
static void wkmeergeditFillLanes();
static void wkmeergeditShowRow();
static void wkmeergeditEnableControls();
static void wkmeergeditMarkConflicts();
static int wkmeergeditSaveStart();
static int wkmeergeditDeleteStart();
static int wkmeergeditInsertHeat(int after);
static int wkmeergeditDeleteHeat();
static int wkmeergeditMove(int down);

namespace {

#define WKMEERGEDIT_IDS(X)                                   \
  X(CON, "#CON_WKMEERGEDIT")                                 \
  X(COM_VERANSTALTUNG, "#COM_WKMEERGEDIT_VERANSTALTUNG")     \
  X(COM_WETTKAMPF, "#COM_WKMEERGEDIT_WETTKAMPF")             \
  X(LII, "#LII_WKMEERGEDIT_WETTKAMPF")                       \
  X(BIM_UP, "#BIM_WKMEERGEDIT_UP")                           \
  X(BIM_DOWN, "#BIM_WKMEERGEDIT_DOWN")                       \
  X(BUT_LAUFADDV, "#BUT_WKMEERGEDIT_LAUFADDV")               \
  X(BUT_LAUFADDN, "#BUT_WKMEERGEDIT_LAUFADDN")               \
  X(BUT_LAUFDELETE, "#BUT_WKMEERGEDIT_LAUFDELETE")           \
  X(COM_STARTLAUF, "#COM_WKMEERGEDIT_STARTLAUF")             \
  X(COM_STARTBAHN, "#COM_WKMEERGEDIT_STARTBAHN")             \
  X(STR_STARTMELDEZEIT, "#STR_WKMEERGEDIT_STARTMELDEZEIT")   \
  X(BUT_STARTSPEICHERN, "#BUT_WKMEERGEDIT_STARTSPEICHERN")   \
  X(BUT_STARTLOESCHEN, "#BUT_WKMEERGEDIT_STARTLOESCHEN")
QUV_DECLARE_IDS(wkmeergedit, WKMEERGEDIT_IDS)

constexpr int kBlue = rt::guiRgb(150, 210, 255);
constexpr int kRed = rt::guiRgb(201, 36, 36);
const char* const kDeleteKey = "wkmeergedit-delete";

constexpr std::int64_t kNoRowShown = INT64_MIN;
// Enter in the entry-time field: the entries editors' item for it.
constexpr std::int64_t kMenuReturn = kEntrykitMenuReturn;

// The start the fields show, as it was read, with heat, lane and entry time as the page showed them
// (renewed by a refresh for the values the user did not change), and the question's line for it.
struct Held {
  WKMEERGEDIT_STARTROW row;
  std::string heat, lane, time;
  std::string record;
  std::int64_t meet = -1;
};

// The page record: the rows of the last build, found by the key of a list row.
struct Page {
  Held held;
  std::vector<WKMEERGEDIT_ROW> rows;
  // The key of the row whose start the fields show; kNoRowShown after a build, whose change event
  // shows the chosen row anew.
  std::int64_t shownKey = kNoRowShown;
  bool writing = false;  // the held start is being written: a commit from inside runs nothing
  int reading = 0;       // a step that reads the list itself runs: the held start's write leaves it
};

Page& page() {
  static Page p;
  return p;
}

std::int64_t competition() {
  return wkpickChosen(g(COM_WETTKAMPF));
}

using pagekit::addItem;

// The key of a list row (-1: the chosen one); no row gives the key of the row without heat, which
// counts as neither kind either.
bool rowKey(std::int64_t row, std::int64_t& key) {
  const std::int64_t list = g(LII);
  if (row < 0) row = rt::guiGetState(list);
  if (row < 0 || row >= rt::guiCountItems(list)) return false;
  key = rt::guiGetItemData(list, static_cast<int>(row));
  return true;
}

// The built row of a list row; nullptr for none, the row without heat and empty rows of a missing
// heat number.
const WKMEERGEDIT_ROW* rowOf(std::int64_t row) {
  std::int64_t key = WKMEERGEDIT_KEY_NOHEAT;
  if (!rowKey(row, key) || key < 0) return nullptr;
  for (const WKMEERGEDIT_ROW& r : page().rows)
    if (r.iKey == key) return &r;
  return nullptr;
}

void enable(std::initializer_list<Id> ids, bool on) {
  for (Id id : ids) rt::guiDisable(g(id), !on);
}

void postListChange() {
  uiEventPost(kUiEventGadget, kUiWinMain, g(LII), kUiTypeChange);
}

// Runs the hold of the held start, if due, for a step that reads the list itself afterwards: the
// write then does not read it too. True when the write was cancelled (the step does not go on).
bool commitBeforeReading() {
  ++page().reading;
  const bool ran = uiHoldCommit(g(STR_STARTMELDEZEIT)) != 0;
  --page().reading;
  return ran && uiHoldKeptNow();
}

void competitionChosen() {
  // The held start is written before its heat and lane choosers are filled for another competition.
  if (commitBeforeReading()) return;
  wkmeergeditFillHeats();
  wkmeergeditFillLanes();
  wkmeergeditLoadList();
}

void meetChosen() {
  WkpickCompetitions variant;
  variant.bPostChange = true;
  // Without a meet nothing follows by itself: the boxes and the list are emptied here.
  if (!wkpickFillCompetitions({g(COM_WETTKAMPF)}, g(COM_VERANSTALTUNG), variant)) competitionChosen();
}

// Heat, lane and entry time in the form the page shows them, the texts the compare with another
// desk's work uses: "Lauf 3", "Bahn 4", "1:02,34"; none is empty.
std::string heatText(std::int64_t nr) {
  return nr < 0 ? "" : "Lauf " + std::to_string(nr);
}

std::string laneText(std::int64_t lane) {
  return lane < 0 ? "" : "Bahn " + std::to_string(lane);
}

std::string timeText(std::int64_t hundredths) {
  return convTime(hundredths, "", CONV_DB, CONV_GERMAN);
}

// The heat's text as the heat chooser shows it: the held heat by the text it was shown with.
std::string chosenHeatText() {
  const std::int64_t heat = wkpickChosen(g(COM_STARTLAUF));
  if (heat < 0) return "";
  if (heat == page().held.row.iLauf) return page().held.heat;
  return rt::guiGetText(g(COM_STARTLAUF));
}

// Heat, lane and/or entry time of the held start into their fields. A heat or lane the lists do not
// have (a lane beyond the pool's) is shown as stored and kept.
void showHeld(bool heat, bool lane, bool time) {
  const Held& held = page().held;
  if (heat) uiSelectByData(g(COM_STARTLAUF), held.row.iLauf, kUiSelectAsStored, held.heat);
  if (lane)
    uiSelectByData(g(COM_STARTBAHN), held.row.iBahn, kUiSelectAsStored, held.row.iBahn > 0 ? held.lane : "");
  if (time) rt::guiSetText(g(STR_STARTMELDEZEIT), held.time);
}

// Another desk's change of a value the user did not change shows in its field and is what the write
// compares with from now on; a value the user changed, or a field he is in, keeps both.
void renewHeld() {
  Held& held = page().held;
  WKMEERGEDIT_STARTROW now;
  if (held.row.iId < 0 || !wkmeergeditQueryStartRow(held.row.iId, now)) return;
  const std::int64_t focus = rt::guiGetFocus();
  const bool heat = focus != g(COM_STARTLAUF) && chosenHeatText() == held.heat;
  const bool lane = focus != g(COM_STARTBAHN) && laneText(wkpickChosen(g(COM_STARTBAHN))) == held.lane;
  const bool time = focus != g(STR_STARTMELDEZEIT) && rt::guiGetText(g(STR_STARTMELDEZEIT)) == held.time;
  const WKMEERGEDIT_STARTROW before = held.row;
  held.row = now;
  if (heat) {
    held.heat = heatText(now.iLaufNr);
  } else {
    held.row.iLauf = before.iLauf;
    held.row.iLaufNr = before.iLaufNr;
  }
  if (lane)
    held.lane = laneText(now.iBahn);
  else
    held.row.iBahn = before.iBahn;
  if (time)
    held.time = timeText(now.iMeldezeit);
  else
    held.row.iMeldezeit = before.iMeldezeit;
  showHeld(heat, lane, time);
}

// The hold's write for the start shown; what it showed is compared with what is stored now (another
// desk may have moved the start, changed its entry time or deleted it), and the user chooses when
// the two differ. A write cancelled there keeps the value (uiHoldKept): the step that led to it does
// not go on.
// Writes heat, lane and entry time as the fields show them for the start they were filled for.
int saveStartFor(std::int64_t start) {
  const std::int64_t field = g(STR_STARTMELDEZEIT);
  uiHoldDone(field);
  Held& held = page().held;
  // Asked and cancelled already in this step: not asked again.
  if (uiHoldKeptNow()) {
    uiHoldTyped(field);
    return 0;
  }
  if (held.row.iId != start) return 0;
  // The page was left after a cancel: what it holds waits for it, no other page asks about it. The
  // page being left (the back arrow took it off the stack already) is still shown and writes.
  if (rt::guiHidden(g(CON))) {
    uiHoldTyped(field);
    return 0;
  }
  std::int64_t meldezeit = 0;
  if (!uiClassReadTime(field, meldezeit)) return 0;
  // A read of the save that fails (the server away) fails the save: its box said so, and the save does
  // not go on once the server is back meanwhile. It stays unsaved, as a cancelled save does.
  rt::DbConnection* db = dbConnection(dbDatabaseWk().iHandle);
  const std::uint64_t failuresBefore = db ? rt::dbFailureCount(*db) : 0;
  const auto keepUnsaved = [&] {
    uiHoldKept(field);
    if (!pagekit::chooseRecord(g(LII), wkmeergeditKey(WKMEERGEDIT_START, start))) rt::guiSetState(g(LII), -1);
    wkmeergeditEnableControls();
    return 0;
  };
  const std::int64_t heat = wkpickChosen(g(COM_STARTLAUF)), lane = wkpickChosen(g(COM_STARTBAHN));
  std::vector<UiStoredValue> values = {{"Lauf", held.heat, chosenHeatText(), ""},
                                       {"Bahn", held.lane, laneText(lane), ""},
                                       {"Meldezeit", held.time, timeText(meldezeit), ""}};
  if (values[2].mine != values[2].shown &&
      !entrykitFastTimeConfirmed(meldezeit, wkprotRaceDistance(held.row.iWettkampf))) {
    // "Nein" keeps the time shown; a heat or lane chosen with it is still written.
    meldezeit = held.row.iMeldezeit;
    values[2].mine = held.time;
    rt::guiSetText(field, held.time);
  }
  if (db && rt::dbFailureCount(*db) != failuresBefore) return keepUnsaved();
  bool changed = false;
  for (const UiStoredValue& v : values) changed = changed || v.mine != v.shown;
  if (!changed) return 0;
  const std::vector<std::string> mine = {values[0].mine, values[1].mine, values[2].mine};
  WKMEERGEDIT_STARTROW now;
  // What is written: a value the answer took from the stored start takes the stored one.
  std::int64_t lauf = heat, bahn = lane, zeit = meldezeit, holder = -1;
  int placed = 0;
  bool refused = false;
  std::string refusal;  // a place the start may not take (it has swum): said once the write is closed
  // The question disables the main window, which drops its keyboard focus: the control the user was
  // at (the entry time after Enter) gets it back, else the page's first control would have it.
  const std::int64_t focus = rt::guiGetFocus();
  const std::int64_t boxes = uiWindowMessageBoxCount();
  const UiStoredResult result = uiStoredWrite(
      held.record, values,
      [&](std::vector<std::string>& stored) {
        if (!wkmeergeditQueryStartRow(start, now)) return false;
        stored = {heatText(now.iLaufNr), laneText(now.iBahn), timeText(now.iMeldezeit)};
        return true;
      },
      [&](bool gone) {
        lauf = values[0].mine == mine[0] ? heat : now.iLauf;
        bahn = values[1].mine == mine[1] ? lane : now.iBahn;
        zeit = values[2].mine == mine[2] ? meldezeit : now.iMeldezeit;
        // Deleted meanwhile and "Meine Werte": entered again, then placed where the user put it.
        if (gone && !wkmeergeditEnterStart(held.row, zeit)) {
          refused = true;
          return false;
        }
        placed = wkmeergeditWriteStart(start, lauf, bahn, zeit, WkcoreTaken::Refuse, &holder, &refusal);
        return placed != 0;
      });
  if (uiWindowMessageBoxCount() != boxes && focus >= 0 && !rt::guiHidden(focus) && !rt::guiDisabled(focus))
    rt::guiSetFocus(focus);
  // What the question showed as stored is what a further write is compared with.
  held.heat = values[0].shown;
  held.lane = values[1].shown;
  held.time = values[2].shown;
  // A save that failed (the server away) stays unsaved as a cancelled one: the step that saved does
  // not go on (no list read anew, whose row would commit the hold), so nothing writes it by itself once
  // the server is back; the user saves again.
  // Nothing written; the fields keep what the user has, for the start they hold, shown again.
  if (result == UiStoredResult::Cancelled || (result == UiStoredResult::Failed && !refused)) return keepUnsaved();
  if (result == UiStoredResult::Failed) {
    sysMessageShow(
        "Der Start konnte nicht wieder eingetragen werden: der Schwimmer oder die Staffel ist in diesem "
        "Wettkampf inzwischen wieder gemeldet, oder der Wettkampf oder der Meldende ist gelöscht. Es wurde "
        "nichts gespeichert.",
        "", kUiMsgError, 0, 1, "OK");
    return 0;
  }
  if (placed == -2) {
    // Nothing written; the step goes on, and the fields show the start as stored.
    sysMessageShow(refusal, "", kUiMsgError, 0, 1, "OK");
    return 0;
  }
  if (placed != -1) return placed;
  // The lane of that heat was taken as stored at the write: the two starts swap their places, or the
  // start stays where it is.
  std::string who = "ein anderer Start";
  for (const WKMEERGEDIT_ROW& r : page().rows)
    if (r.iKey == wkmeergeditKey(WKMEERGEDIT_START, holder) && !r.zTexts[1].empty()) who = r.zTexts[1];
  // A reserve's place is its mark: the holder takes it (a withdrawn one stays withdrawn), and the
  // question says so; a mark that would leave its ranking is refused before anything is asked.
  WKMEERGEDIT_SWAP swap;
  if (!wkmeergeditQuerySwap(start, holder, swap)) return 0;
  if (!swap.zRefusal.empty()) {
    sysMessageShow(swap.zRefusal, "", kUiMsgError, 0, 1, "OK");
    return 0;
  }
  const std::string text =
      "Auf Bahn " + std::to_string(bahn) + " von " + values[0].mine + " startet schon " + who +
      ". Sollen die beiden Starts ihre Plätze tauschen?" +
      (swap.zHolder.empty() ? "" : " " + who + " " + swap.zHolder + ".") + " Sonst bleibt der Start, wo er ist.";
  if (sysMessageShow(text, "", kUiMsgQuestion, 0, 1, "Tauschen", 0, "Abbrechen") != 1) return 0;
  return wkmeergeditWriteStart(start, lauf, bahn, zeit, WkcoreTaken::Swap) == 1 ? 1 : 0;
}

int fillList(bool fresh);

// The write of the start held, then the list read anew; nothing more after a cancel, which keeps
// the fields and shows their start again. Written once and read once, whatever commits it: the
// write's own question or the list's build commits nothing, and a step that reads the list itself
// is left to read it.
void saveHeld(std::int64_t start) {
  Page& p = page();
  if (p.writing) return;
  p.writing = true;
  saveStartFor(start);
  p.writing = false;
  if (!uiHoldKeptNow() && p.reading == 0 && !rt::guiHidden(g(CON)) && fillList(true)) {
    // The fields show the start as stored now, not by the list's change event: a box that follows in
    // the same step (the quit's question answered "Nein") drops that event, and the fields kept what
    // the write had taken (a lane the rule of the lanes did not give).
    wkmeergeditEnableControls();
    wkmeergeditShowRow();
  }
}

// "Änderungen speichern" and Enter: the start shown is written and the list read anew; a cancel
// keeps the fields as they are.
void saveShown() {
  Page& p = page();
  if (p.writing) return;
  p.writing = true;
  wkmeergeditSaveStart();
  p.writing = false;
  if (!uiHoldKeptNow()) wkmeergeditLoadList();
}

// A click on a row: a start edited and not saved is saved for the start it was edited for first.
// The row shown already (a click on a column header moved it) keeps what the fields hold.
void rowChosen() {
  std::int64_t key = kNoRowShown;
  rowKey(-1, key);
  if (key != kNoRowShown && key == page().shownKey) {
    wkmeergeditEnableControls();
    return;
  }
  uiHoldCommit(g(STR_STARTMELDEZEIT));
  wkmeergeditEnableControls();
  // A cancelled write chose the held row again and kept what the fields hold.
  if (uiHoldKeptNow()) return;
  wkmeergeditShowRow();
}

}  // namespace

std::int64_t wkmeergeditRowKind(std::int64_t row) {
  std::int64_t key = -1;
  return rowKey(row, key) ? wkmeergeditKeyKind(key) : -1;
}

std::int64_t wkmeergeditRowId(std::int64_t row) {
  std::int64_t key = -1;
  return rowKey(row, key) ? wkmeergeditKeyId(key) : -1;
}

std::int64_t wkmeergeditRowHeat(std::int64_t row) {
  const WKMEERGEDIT_ROW* r = rowOf(row);
  return r ? r->iHeat : -1;
}

void wkmeergeditFillHeats() {
  const std::int64_t combo = g(COM_STARTLAUF);
  const std::int64_t wk = competition();
  if (wk < 0) {
    rt::guiClearItems(combo);
    return;
  }
  std::vector<std::pair<std::int64_t, std::int64_t>> heats;
  // A read that fails leaves the heats shown.
  if (!pagekit::refill(combo, [&] { return wkmeergeditQueryHeats(wk, heats) != 0; },
                       [&] {
                         addItem(combo, "< keinem Lauf zugeordnet >", -1);
                         for (const auto& [id, nr] : heats) addItem(combo, "Lauf " + std::to_string(nr), id);
                       }))
    return;
  rt::guiSetState(combo, 0);
}

void wkmeergeditFillLanes() {
  const std::int64_t combo = g(COM_STARTBAHN);
  const std::int64_t wk = competition();
  if (wk < 0) {
    rt::guiClearItems(combo);
    return;
  }
  std::int64_t first = 0, last = -1;
  bool pool = false;
  // A competition without a pool has no lanes; a read that fails leaves the lanes shown.
  if (!pagekit::refill(combo,
                       [&] {
                         return pagekit::readWithoutFailure(
                             [&] { pool = wkmeergeditQueryLanes(wk, first, last) != 0; });
                       },
                       [&] {
                         if (!pool) return;
                         addItem(combo, "< keiner Bahn zugeordnet >", -1);
                         for (std::int64_t n = first; n <= last; ++n) addItem(combo, "Bahn " + std::to_string(n), n);
                       }) ||
      !pool)
    return;
  rt::guiSetState(combo, 0);
}

int wkmeergeditLoadList() {
  // What was edited for the start shown is written before the list is built anew; a cancelled write
  // keeps the list and the fields as they are.
  if (commitBeforeReading()) return 0;
  return fillList(true);
}

namespace {

// Builds the list of the chosen competition keeping its chosen row. A fresh build shows the chosen
// row anew by the list's change; otherwise the fields are left to the caller.
int fillList(bool fresh) {
  const std::int64_t list = g(LII);
  std::int64_t remembered = 0;
  const bool hadRow = rowKey(-1, remembered);
  const std::int64_t wk = competition();
  const bool none = wkpickChosen(g(COM_VERANSTALTUNG)) < 0 || wk < 0;
  std::vector<WKMEERGEDIT_ROW> rows;
  // Without a competition the list empties; a read that fails leaves the rows shown, the chosen one
  // with the fields that show its start.
  if (!pagekit::refill(list, [&] { return none || wkmeergeditQueryRows(wk, rows) != 0; },
                       [&] {
                         for (const WKMEERGEDIT_ROW& r : rows) {
                           std::string line;
                           for (int c = 0; c < 5; ++c) line += (c ? "\n" : "") + r.zTexts[c];
                           const int item = rt::guiAddItem(list, -1, line);
                           rt::guiSetItemData(list, item, r.iKey);
                           if (wkmeergeditKeyKind(r.iKey) != WKMEERGEDIT_START)
                             rt::guiSetItemColor(list, item, rt::kGuiColorBack, kBlue);
                         }
                       }))
    return 0;
  page().rows = std::move(rows);
  if (fresh) page().shownKey = kNoRowShown;
  if (none) {
    // Nothing chosen any more: the controls follow.
    wkmeergeditEnableControls();
    return 0;
  }
  if (hadRow) uiSelectByData(list, remembered, -1);
  wkmeergeditMarkConflicts();
  if (fresh) postListChange();
  return 1;
}

}  // namespace

void wkmeergeditMarkConflicts() {
  const std::int64_t list = g(LII);
  const std::vector<bool> red = wkmeergeditConflicts(page().rows);
  for (int i = 0; i < rt::guiCountItems(list) && static_cast<std::size_t>(i) < red.size(); ++i)
    if (red[static_cast<std::size_t>(i)]) rt::guiSetItemColor(list, i, rt::kGuiColorFront, kRed);
}

void wkmeergeditEnableControls() {
  const WKMEERGEDIT_ENABLE e = wkmeergeditEnabling(rowOf(-1));
  enable({BIM_UP, BIM_DOWN}, e.bMove);
  enable({BUT_LAUFADDV, BUT_LAUFADDN}, e.bInsert);
  enable({BUT_LAUFDELETE}, e.bDeleteHeat);
  // Fields holding what the user changed for their start stay open also when its row is gone (another
  // desk deleted the start), so that their write can ask.
  const bool held = uiHoldDue(g(STR_STARTMELDEZEIT)) && page().held.row.iId >= 0;
  enable({COM_STARTLAUF, COM_STARTBAHN, STR_STARTMELDEZEIT, BUT_STARTSPEICHERN}, e.bStart || held);
  enable({BUT_STARTLOESCHEN}, e.bStart);
}

void wkmeergeditShowRow() {
  const std::int64_t field = g(STR_STARTMELDEZEIT);
  std::int64_t key = kNoRowShown;
  rowKey(-1, key);
  page().shownKey = key;
  uiHoldRelease(field);
  if (wkmeergeditRowKind(-1) != WKMEERGEDIT_START) return;
  const std::int64_t start = wkmeergeditRowId(-1);
  WKMEERGEDIT_STARTROW row;
  if (!wkmeergeditQueryStartRow(start, row)) return;
  Held& held = page().held;
  held.row = row;
  held.heat = heatText(row.iLaufNr);
  held.lane = laneText(row.iBahn);
  held.time = timeText(row.iMeldezeit);
  const WKMEERGEDIT_ROW* shown = rowOf(-1);
  held.record = rt::guiGetText(g(COM_WETTKAMPF)) + (shown ? ": " + shown->zTexts[1] : "");
  held.meet = wkpickChosen(g(COM_VERANSTALTUNG));
  showHeld(true, true, true);
  // A time typed, or a heat or lane chosen, and not saved is saved for this start before another row,
  // competition or meet is shown, a heat or start is moved, inserted or deleted, or the page is left.
  uiHoldBind(field, [start] { saveHeld(start); });
}

int wkmeergeditSaveStart() {
  // The start the fields show, also when another desk's deletion took its row.
  if (wkmeergeditKeyKind(page().shownKey) != WKMEERGEDIT_START) return 0;
  return saveStartFor(wkmeergeditKeyId(page().shownKey));
}

int wkmeergeditDeleteStart() {
  if (wkmeergeditRowKind(-1) != WKMEERGEDIT_START) return 0;
  uiMessageAdd(kDeleteKey, "Soll der aktuelle Start wirklich gelöscht werden?", kUiMsgWarning);
  if (sysMessageAskDelete("Start löschen", kDeleteKey, kUiMsgWarning, 1, "Löschen", 0, "Abbrechen") != 1) return 0;
  return wkmeergeditRemoveStart(wkmeergeditRowId(-1));
}

int wkmeergeditInsertHeat(int after) {
  const std::int64_t heat = wkmeergeditRowHeat(-1);
  if (competition() < 0 || heat < 0) return 0;
  return wkmeergeditAddHeat(competition(), heat, after == 1);
}

int wkmeergeditDeleteHeat() {
  const std::int64_t heat = wkmeergeditRowHeat(-1);
  if (competition() < 0 || heat < 0) return 0;
  uiMessageAdd(kDeleteKey,
               "Soll der aktuelle Lauf wirklich gelöscht werden? Die ihm zugeordneten Starts bleiben erhalten.",
               kUiMsgWarning);
  if (sysMessageAskDelete("Lauf löschen", kDeleteKey, kUiMsgWarning, 1, "Löschen", 0, "Abbrechen") != 1) return 0;
  return wkmeergeditRemoveHeat(competition(), heat);
}

int wkmeergeditMove(int down) {
  const std::int64_t kind = wkmeergeditRowKind(-1);
  if (kind == WKMEERGEDIT_HEAT) return wkmeergeditMoveHeat(competition(), wkmeergeditRowId(-1), down == 1);
  if (kind == WKMEERGEDIT_START) return wkmeergeditMoveStart(wkmeergeditRowId(-1), down == 1);
  return 0;
}

namespace {

// Another desk stored something: the choosers and the list are read anew keeping what is chosen,
// without writing what the user holds. The fields show the start as stored, unless the user is at
// them or changed them: then they keep what they hold for the start they were filled for.
void refreshFromElsewhere() {
  const std::int64_t meet = wkpickChosen(g(COM_VERANSTALTUNG)), wk = competition();
  wkpickFillMeets(g(COM_VERANSTALTUNG));
  if (pagekit::rowOfRecord(g(COM_VERANSTALTUNG), meet) >= 0) pagekit::chooseRecord(g(COM_VERANSTALTUNG), meet);
  if (wkpickChosen(g(COM_VERANSTALTUNG)) != meet) {
    meetChosen();
    return;
  }
  wkpickFillCompetitions({g(COM_WETTKAMPF)}, g(COM_VERANSTALTUNG));
  if (pagekit::rowOfRecord(g(COM_WETTKAMPF), wk) >= 0) pagekit::chooseRecord(g(COM_WETTKAMPF), wk);
  if (competition() != wk) {
    competitionChosen();
    return;
  }
  const std::int64_t field = g(STR_STARTMELDEZEIT), focus = rt::guiGetFocus();
  const bool atStart = uiHoldDue(field) || focus == field || focus == g(COM_STARTLAUF) || focus == g(COM_STARTBAHN);
  if (!atStart) {
    wkmeergeditFillHeats();
    wkmeergeditFillLanes();
  }
  fillList(false);
  wkmeergeditEnableControls();
  if (atStart)
    renewHeld();
  else
    wkmeergeditShowRow();
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Page definition and events

void wkmeergeditHookUiDefinition() {
  using pagekit::label;
  uiContainerBegin("WKMEERGEDIT", "Meldeergebnis bearbeiten", 2);
  dlgGridBox(2, "item:2");
  label("Veranstaltung:");
  dlgGadget("combobox", "#COM_WKMEERGEDIT_VERANSTALTUNG", "", "#KX_ComboBox_Image");
  label("Wettkampf:");
  dlgGadget("combobox", "#COM_WKMEERGEDIT_WETTKAMPF");
  dlgClose();
  dlgFrame("", "Aktueller Wettkampf");
  dlgHBox("item:1");
  dlgGadget("listicon", "#LII_WKMEERGEDIT_WETTKAMPF", "",
            "#KX_ListIcon_FullRowSelect | #KX_ListIcon_AlwaysShowSelection | #KX_ListIcon_GridLines");
  dlgVBox("no");
  dlgGadget("buttonimage", "#BIM_WKMEERGEDIT_UP", "", "", 24, 24);
  dlgGadget("buttonimage", "#BIM_WKMEERGEDIT_DOWN", "", "", 24, 24);
  dlgClose();
  dlgClose();  // hbox
  dlgClose();  // frame
  dlgHBox("item:2");
  dlgFrame("", "Aktueller Lauf");
  dlgVBox("no");
  dlgGadget("button", "#BUT_WKMEERGEDIT_LAUFADDV", "neuer Lauf davor");
  dlgGadget("button", "#BUT_WKMEERGEDIT_LAUFADDN", "neuer Lauf danach");
  dlgGadget("button", "#BUT_WKMEERGEDIT_LAUFDELETE", "Lauf löschen");
  dlgClose();
  dlgClose();  // frame
  dlgFrame("", "Aktueller Start");
  dlgVBox("no");
  dlgGridBox(2, "item:2");
  label("Lauf:");
  dlgGadget("combobox", "#COM_WKMEERGEDIT_STARTLAUF");
  label("Bahn:");
  dlgGadget("combobox", "#COM_WKMEERGEDIT_STARTBAHN");
  label("Meldezeit:");
  dlgGadget("string", "#STR_WKMEERGEDIT_STARTMELDEZEIT", "", "", 120, -1, -1, -1, "class='pattern-time'");
  dlgClose();  // grid
  dlgHBox("no");
  dlgGadget("button", "#BUT_WKMEERGEDIT_STARTSPEICHERN", "Änderungen speichern");
  dlgGadget("button", "#BUT_WKMEERGEDIT_STARTLOESCHEN", "Start löschen");
  dlgClose();
  dlgClose();  // vbox
  dlgClose();  // frame
  dlgClose();  // hbox
  uiContainerEnd();
  // The menu items open the page before it is built.
  uiContainerAddMenu("WKMEERGEDIT", 55);
}

void wkmeergeditHookUiLoaded() {
  const char* list = "#LII_WKMEERGEDIT_WETTKAMPF";
  uiListAddColumn(list, 0, "Bahn", 10, "\\d+", -1);
  uiListAddColumn(list, 1, "Name", 35, ".*", -1);
  uiListAddColumn(list, 2, "Jahrgang", 15, "\\d+", -1);
  uiListAddColumn(list, 3, "Verein", 30, ".*", -1);
  uiListAddColumn(list, 4, "Meldezeit", 10, "\\d{0,2}:?\\d{1,2}:\\d{2},\\d{2}", -1);
  // A heat's heading keeps its starts below it: a header click sorts the starts within each heat.
  uiListHeadingRows(list, [](std::int64_t l, int row) {
    return wkmeergeditKeyKind(rt::guiGetItemData(l, row)) != WKMEERGEDIT_START;
  });
  rt::guiSetImage(g(BIM_UP), uiImageGet(&kCsvPicUp, 16, 16));
  rt::guiSetImage(g(BIM_DOWN), uiImageGet(&kCsvPicDown, 16, 16));
  page() = Page{};
  wkmeergeditEnableControls();
  uiEventWantFocus(g(STR_STARTMELDEZEIT));
  uiEventWantLostFocus(g(STR_STARTMELDEZEIT));
  // What makes the page show another start or change the list: an edited start is saved first. The
  // list itself is left to the page, so that a click on a column header saves nothing.
  for (Id id : {COM_VERANSTALTUNG, COM_WETTKAMPF, BIM_UP, BIM_DOWN, BUT_LAUFADDV, BUT_LAUFADDN, BUT_LAUFDELETE,
                BUT_STARTLOESCHEN})
    uiHoldContext(g(id));
  // A start's heat, lane and entry time are written by the hold of the time field for the start they
  // were chosen for; the meet and the event only choose the list.
  uiFormAtOnce(g(CON), {g(COM_STARTLAUF), g(COM_STARTBAHN), g(STR_STARTMELDEZEIT)});
  uiFormChoices(g(CON), {g(COM_VERANSTALTUNG), g(COM_WETTKAMPF)});
  uiFormKind(UiFormKind::EntryTime, {g(STR_STARTMELDEZEIT)});
  uiContainerOnChangeElsewhere(g(CON), [] { refreshFromElsewhere(); });
}

void wkmeergeditUiEvents(UI_EVENT* event) {
  const std::int64_t gadget = uiEventGetGadget(event);
  auto is = [&](Id id) { return gadget == g(id); };
  // The held start's write, run before this event reached the page, was cancelled: the step the
  // event asks for does not happen, the page stays at that start.
  const bool cancelled = uiHoldKeptNow();
  if (cancelled && (is(COM_VERANSTALTUNG) || is(COM_WETTKAMPF))) {
    pagekit::chooseRecord(g(COM_VERANSTALTUNG), page().held.meet);
    pagekit::chooseRecord(g(COM_WETTKAMPF), page().held.row.iWettkampf);
    return;
  }
  if (cancelled && uiEventAction(event) == UiAction::Click) return;
  switch (uiEventAction(event)) {
    case UiAction::Focus:
    case UiAction::LostFocus:
      if (is(STR_STARTMELDEZEIT)) {
        // Enter in the entry-time field saves as "Änderungen speichern" does.
        // The key is the page's: it goes with the page however it is left.
        // It follows where the focus is now: a loss reported after the field has the focus back (the
        // window's close routed in between) left the field without its Enter.
        uiFocusKey(rt::kGuiKeyReturn, kMenuReturn, rt::guiGetFocus() == gadget);
      }
      break;
    case UiAction::Menu:
      if (uiEventGetMenu(event) == kMenuReturn && rt::guiGetFocus() == g(STR_STARTMELDEZEIT)) {
        saveShown();
      }
      break;
    case UiAction::Returned:
    case UiAction::Opened: {
      // The page's keys went when it was left; the field that has the focus again on its return gets
      // its Enter back (it has no focus event then).
      uiFocusKey(rt::kGuiKeyReturn, kMenuReturn, rt::guiGetFocus() == g(STR_STARTMELDEZEIT));
      if (uiEventAction(event) == UiAction::Returned) break;
      const bool meets = uiDataChangeCheck(g(COM_VERANSTALTUNG), "db.wk.veranstaltung") == 1;
      const bool competitions = uiDataChangeCheck(g(COM_WETTKAMPF), "db.wk.wettkampf") == 1;
      if (meets || competitions) wkpickFillMeets(g(COM_VERANSTALTUNG), true);
      break;
    }
    case UiAction::Change:
      if (is(LII)) {
        rowChosen();
      } else if (is(COM_STARTLAUF) || is(COM_STARTBAHN)) {
        // The heat or lane chosen waits with the entry time for "Änderungen speichern".
        uiHoldTyped(g(STR_STARTMELDEZEIT));
      } else if (is(COM_VERANSTALTUNG)) {
        meetChosen();
      } else if (is(COM_WETTKAMPF)) {
        competitionChosen();
      }
      break;
    case UiAction::Click:
      if (is(BUT_STARTSPEICHERN)) {
        saveShown();
      } else if (is(BUT_STARTLOESCHEN)) {
        wkmeergeditDeleteStart();
        wkmeergeditLoadList();
      } else if (is(BUT_LAUFADDV) || is(BUT_LAUFADDN) || is(BUT_LAUFDELETE) || is(BIM_UP) || is(BIM_DOWN)) {
        if (is(BUT_LAUFADDV)) wkmeergeditInsertHeat(0);
        if (is(BUT_LAUFADDN)) wkmeergeditInsertHeat(1);
        if (is(BUT_LAUFDELETE)) wkmeergeditDeleteHeat();
        if (is(BIM_UP)) wkmeergeditMove(0);
        if (is(BIM_DOWN)) wkmeergeditMove(1);
        wkmeergeditFillHeats();
        wkmeergeditLoadList();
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
    {SysEvent::UiDefinition, &wkmeergeditHookUiDefinition},
    {SysEvent::UiLoaded, &wkmeergeditHookUiLoaded},
};

}  // namespace

extern const SysModule wkmeergeditModule;
const SysModule wkmeergeditModule = {kIdNames, kHooks, &wkmeergeditUiEvents};
