// Page "Meldungen bearbeiten": a club's entries in a meet of the competition database. Every change
// is written at once; the check-box lists are written when their row snapshot changed.
#include "meet/wkmeldedit_page.h"

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/ids.h"
#include "app/misc.h"
#include "app/module.h"
#include "db/db.h"
#include "exchange/model/entries_fit.h"
#include "meet/wkmeldedit.h"
#include "meet/wkmeldimp.h"
#include "meet/wkpick_page.h"
#include "rt/gui/focus.h"
#include "rt/gui/gui.h"
#include "swim/conv.h"
#include "swim/values.h"
#include "ui/dlg.h"
#include "ui/entrykit.h"
#include "ui/pagekit.h"
#include "ui/ui.h"
#include "ui/uiContainer.h"
#include "ui/uiEvent.h"
#include "ui/uiForm.h"
#include "ui/uiHold.h"
#include "ui/uiList.h"
#include "ui/uiNumber.h"
#include "ui/uiPicture.h"
#include "ui/uiStored.h"
#include "ui/uiTypeAhead.h"
#include "ui/uiWindow.h"

// Pickers.
static int wkmeldeditFillMeets();
static int wkmeldeditFillClubs();
// Individual entries.
static int wkmeldeditLoadAthletes();
static int wkmeldeditLoadAthleteEvents(int mode);
static int wkmeldeditShowEntryDetails();
static int wkmeldeditApplyEntryDetails(int mode, std::int64_t event);
static int wkmeldeditSaveEntries();
static int wkmeldeditEntriesChanged();
static void wkmeldeditMarkEntryTimes();
// Relay teams, relay entries and line-ups.
static int wkmeldeditLoadRelays();
static int wkmeldeditShowRelay(int mode);
static int wkmeldeditSaveRelay(int mode);
static int wkmeldeditSetRelayRating(std::int64_t kind);
static int wkmeldeditLoadRelayEntries(int mode);
static int wkmeldeditSaveRelayEntries();
static int wkmeldeditRelayEntriesChanged();
static int wkmeldeditShowRelayEntry();
static int wkmeldeditApplyRelayEntryDetails(int mode, std::int64_t event);
static void wkmeldeditMarkRelayTimes();
static int wkmeldeditLoadRelaySwimmers();
static int wkmeldeditShowRelaySwimmers();
static int wkmeldeditSaveRelaySwimmers(std::int64_t event);
static int wkmeldeditSetSwimmerPosition();
static int wkmeldeditShowSwimmerPosition();
// Officials and coaches.
static int wkmeldeditLoadOfficials();
static int wkmeldeditLoadOfficialSessions();
static int wkmeldeditApplyPositionWish();
static int wkmeldeditOfficialSessionsChanged();
static int wkmeldeditToggleOfficialEntry();
static int wkmeldeditLoadCoaches();
static int wkmeldeditCoachesChanged();
static int wkmeldeditSaveCoachEntries();
// Totals line.
static int wkmeldeditShowFeeSummary();

namespace {

#define WKMELDEDIT_IDS(X)                                      \
  X(CON, "#CON_WKMELDEDIT")                                    \
  X(COM_VERANSTALTUNG, "#COM_WKMELDEDIT_VERANSTALTUNG")        \
  X(COM_VEREIN, "#COM_WKMELDEDIT_VEREIN")                      \
  X(PAN, "#PAN_WKMELDEDIT")                                    \
  X(LII_SPORTLER, "#LII_WKMELDEDIT_SPORTLER")                  \
  X(TXT_SPORTLERANZ, "#TXT_WKMELDEDIT_SPORTLERANZ")            \
  X(TXT_SPORTLER, "#TXT_WKMELDEDIT_SPORTLER")                  \
  X(TXT_SPORTLERSTATUS, "#TXT_WKMELDEDIT_SPORTLERSTATUS")      \
  X(LII_EINZELMELDUNG, "#LII_WKMELDEDIT_EINZELMELDUNG")        \
  X(STR_EINZELZEIT, "#STR_WKMELDEDIT_EINZELZEIT")              \
  X(COM_EINZELSTATUS, "#COM_WKMELDEDIT_EINZELSTATUS")          \
  X(BUT_EINZELOK, "#BUT_WKMELDEDIT_EINZELOK")                  \
  X(BUT_EINZELMELDEN, "#BUT_WKMELDEDIT_EINZELMELDEN")          \
  X(BUT_EINZELLOESCHEN, "#BUT_WKMELDEDIT_EINZELLOESCHEN")      \
  X(LII_STAFFEL, "#LII_WKMELDEDIT_STAFFEL")                    \
  X(STR_STAFFELNUMMER, "#STR_WKMELDEDIT_STAFFELNUMMER")        \
  X(STR_STAFFELNAME, "#STR_WKMELDEDIT_STAFFELNAME")            \
  X(OPT_STAFFELWJG, "#OPT_WKMELDEDIT_STAFFELWJG")              \
  X(OPT_STAFFELWAL, "#OPT_WKMELDEDIT_STAFFELWAL")              \
  X(OPT_STAFFELWAK, "#OPT_WKMELDEDIT_STAFFELWAK")              \
  X(OPT_STAFFELWAM, "#OPT_WKMELDEDIT_STAFFELWAM")              \
  X(COM_STAFFELWERTMIN, "#COM_WKMELDEDIT_STAFFELWERTMIN")      \
  X(COM_STAFFELWERTMAX, "#COM_WKMELDEDIT_STAFFELWERTMAX")      \
  X(COM_STAFFELGENS, "#COM_WKMELDEDIT_STAFFELGENS")            \
  X(BUT_STAFFELNEU, "#BUT_WKMELDEDIT_STAFFELNEU")              \
  X(BUT_STAFFELDEL, "#BUT_WKMELDEDIT_STAFFELDEL")              \
  X(SPL_STAFFEL, "#SPL_WKMELDEDIT_STAFFEL")                    \
  X(LII_STAFFELMELDUNG, "#LII_WKMELDEDIT_STAFFELMELDUNG")      \
  X(STR_STAFFELZEIT, "#STR_WKMELDEDIT_STAFFELZEIT")            \
  X(COM_STAFFELSTATUS, "#COM_WKMELDEDIT_STAFFELSTATUS")        \
  X(BUT_STAFFELOK, "#BUT_WKMELDEDIT_STAFFELOK")                \
  X(STR_STAFFELSUCHE, "#STR_WKMELDEDIT_STAFFELSUCHE")          \
  X(LII_STAFFELSCHWIMMER, "#LII_WKMELDEDIT_STAFFELSCHWIMMER")  \
  X(COM_STAFFELPOSITION, "#COM_WKMELDEDIT_STAFFELPOSITION")    \
  X(LII_KARI, "#LII_WKMELDEDIT_KARI")                          \
  X(TXT_KARISTATUS, "#TXT_WKMELDEDIT_KARISTATUS")              \
  X(CHE_KARIMELDUNG, "#CHE_WKMELDEDIT_KARIMELDUNG")            \
  X(LII_KARIMELDUNG, "#LII_WKMELDEDIT_KARIMELDUNG")            \
  X(COM_KARIEINSATZ, "#COM_WKMELDEDIT_KARIEINSATZ")            \
  X(BUT_KARIEINSATZ, "#BUT_WKMELDEDIT_KARIEINSATZ")            \
  X(LII_TRAINER, "#LII_WKMELDEDIT_TRAINER")                    \
  X(TXT_EINZEL, "#TXT_WKMELDEDIT_EINZEL")                      \
  X(TXT_STAFFEL, "#TXT_WKMELDEDIT_STAFFEL")                    \
  X(TXT_KARI, "#TXT_WKMELDEDIT_KARI")                          \
  X(TXT_GELD, "#TXT_WKMELDEDIT_GELD")
QUV_DECLARE_IDS(wkmeldedit, WKMELDEDIT_IDS)

constexpr std::int64_t kMenuPage = 49;
constexpr std::int64_t kMenuInsert = kEntrykitMenuInsert, kMenuDelete = kEntrykitMenuDelete;
constexpr std::int64_t kMenuUp = kEntrykitMenuUp, kMenuDown = kEntrykitMenuDown, kMenuReturn = kEntrykitMenuReturn;

constexpr const char* kNotCounted = "< wird gewertet >";
constexpr const char* kNoSwimmer = "< kein Staffelteilnehmer >";

// The two entries lists share their rules; only the cells and the controls differ.
struct EntryList {
  Id list, timeField, statusCombo, okButton;
  int nrCell, timeCell, qualCell, statusCell, heatCell, laneCell, cells;
};
const EntryList kIndividual{LII_EINZELMELDUNG, STR_EINZELZEIT, COM_EINZELSTATUS, BUT_EINZELOK, 0, 4, 5, 6, 7, 8, 9};
const EntryList kRelay{LII_STAFFELMELDUNG, STR_STAFFELZEIT, COM_STAFFELSTATUS, BUT_STAFFELOK, 0, 5, 6, 7, 8, 9, 10};
constexpr int kRelaySizeCell = 1;

// What a row of an entries list showed as stored: the entry time ("" not entered) and the status.
// A save compares with it (another desk may have changed the start meanwhile).
struct Shown {
  std::string time, status;
  bool operator==(const Shown&) const = default;
};

// Rows of the entries lists hold the id of their event: heats and final may share a number, and a
// header click or the filter moves rows. The starts the rows show are kept by event id.
struct Page {
  std::int64_t entryEvent = -1;       // event of the individual entry row the detail last showed
  std::int64_t relayEntryEvent = -1;  // the same for the relay entries
  std::map<std::int64_t, std::int64_t> entryStarts, relayStarts;  // event id -> start id
  std::map<std::int64_t, Shown> entryShown, relayShown;           // event id -> as shown
  // The events whose rows the last save of a list left unwritten ("Abbrechen" to the question, or a
  // failure of the database).
  std::set<std::int64_t> saveCancelled;
  // The meet and club the athletes and relay teams were read for; after "Abbrechen" the meet or
  // club chosen back, whose change then shows nothing new (-1 none).
  std::int64_t listsMeet = -1, listsClub = -1, keptMeet = -1, keptClub = -1;
  int timeFieldFocus = 0;             // 1 the individual, 2 the relay entry-time field has the focus
  std::vector<WKMELDEDIT_WERTUNG> events, relayEvents;
  std::vector<WKMELDEDIT_PFLICHTZEIT> qualifying, relayQualifying;
  XM_MEETAGES relayAges;  // of relayEventsMeet
  std::int64_t eventsMeet = -1, relayEventsMeet = -1, lastAthlete = -1;
  // Whose rows the entries lists hold: saving writes them for these, whatever the choosers show
  // by then. -1 while a list holds no rows.
  std::int64_t entriesMeet = -1, entriesAthlete = -1, relayEntriesMeet = -1, relayEntriesTeam = -1;
  // The athlete and relay team whose entries were loaded from the rows of the lists as they stand:
  // a change of those lists that keeps the row chosen (a header click, the filter) loads nothing.
  // -1 once a list is built anew.
  std::int64_t athleteLoaded = -1, teamLoaded = -1;
  std::map<std::int64_t, std::int64_t> relayEventYears;  // session year of each relay event listed
  std::vector<WKMELDEDIT_STAFFELSCHWIMMER> swimmers;
  std::vector<std::string> entriesSnapshot, relayEntriesSnapshot, sessionsSnapshot, coachesSnapshot;
};

Page& page() {
  static Page p;
  return p;
}

using misc::num;

using pagekit::disable;
using pagekit::refill;

std::int64_t chosenMeet() {
  return wkpickChosen(g(COM_VERANSTALTUNG));
}

std::int64_t chosenClub() {
  return wkpickChosen(g(COM_VEREIN));
}

using pagekit::selectedRow;

std::int64_t selectedData(Id list) {
  const int row = selectedRow(list);
  return row < 0 ? -1 : rt::guiGetItemData(g(list), row);
}

using pagekit::cell;

using pagekit::ticked;

using pagekit::tick;

std::string join(const std::vector<std::string>& cells) {
  std::string text;
  for (std::size_t i = 0; i < cells.size(); ++i) text += (i ? "\n" : "") + cells[i];
  return text;
}

// Per row its record, "1#" or "0#", then every cell followed by "#"; in the order of the records,
// so that a header click, which only reorders the rows, changes nothing.
std::vector<std::string> snapshot(Id list, int cells) {
  std::vector<std::pair<std::int64_t, std::string>> keyed;
  for (int row = 0; row < rt::guiCountItems(g(list)); ++row) {
    std::string text = ticked(list, row) ? "1#" : "0#";
    for (int c = 0; c < cells; ++c) text += cell(list, row, c) + "#";
    keyed.emplace_back(rt::guiGetItemData(g(list), row), std::move(text));
  }
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<std::string> rows;
  for (auto& [record, text] : keyed) rows.push_back(num(record) + "#" + text);
  return rows;
}

int compareSnapshot(std::vector<std::string>& store, std::vector<std::string> rows) {
  const bool changed = store != rows;
  store = std::move(rows);
  return changed ? 1 : 0;
}

std::string statusText(std::int64_t status) {
  return status < 0 ? convResultStatus(num(status), CONV_DB, CONV_GERMAN) : "";
}

std::int64_t statusValue(const std::string& text) {
  return text.empty() ? 0 : miscTextToInt(convResultStatus(text, CONV_GERMAN, CONV_DB));
}

void fillStatusCombo(Id combo) {
  const std::int64_t c = g(combo);
  rt::guiClearItems(c);
  rt::guiSetItemData(c, rt::guiAddItem(c, -1, kNotCounted), 0);
  for (std::int64_t status = -1; status >= -5; --status) rt::guiSetItemData(c, rt::guiAddItem(c, -1, statusText(status)), status);
  rt::guiSetState(c, 0);
}

// ---------------------------------------------------------------------------------------------
// The rules both entries lists share

void markTimes(const EntryList& e) {
  const std::int64_t list = g(e.list);
  for (int row = 0; row < rt::guiCountItems(list); ++row) {
    rt::guiSetItemColor(list, row, rt::kGuiColorBack, WKMELDEDIT_LIGHTGREY, e.timeCell);
    rt::guiSetItemColor(list, row, rt::kGuiColorFront, WKMELDEDIT_BLACK, e.timeCell);
    if (wkmeldeditMissesQualifying(cell(e.list, row, e.timeCell), cell(e.list, row, e.qualCell))) {
      rt::guiSetItemColor(list, row, rt::kGuiColorFront, WKMELDEDIT_RED, -1);
      rt::guiSetItemColor(list, row, rt::kGuiColorBack, WKMELDEDIT_RED, e.timeCell);
      rt::guiSetItemColor(list, row, rt::kGuiColorFront, WKMELDEDIT_WHITE, e.timeCell);
    } else {
      rt::guiSetItemColor(list, row, rt::kGuiColorFront, WKMELDEDIT_BLACK, -1);
    }
  }
}

void disableDetail(const EntryList& e) {
  for (Id id : {e.timeField, e.statusCombo, e.okButton}) disable(id, true);
}

void showDetail(const EntryList& e) {
  entrykitTimeFieldShown(g(e.timeField));
  disableDetail(e);
  rt::guiSetText(g(e.timeField), "");
  const int row = selectedRow(e.list);
  if (row < 0) return;
  const std::string time = cell(e.list, row, e.timeCell);
  rt::guiSetText(g(e.timeField), time.empty() ? "0:00,00" : time);
  std::string status = cell(e.list, row, e.statusCell);
  if (status.empty()) status = kNotCounted;
  const std::int64_t combo = g(e.statusCombo);
  for (int i = 0; i < rt::guiCountItems(combo) && i < 6; ++i)
    if (rt::guiGetItemText(combo, i, 0) == status) {
      rt::guiSetState(combo, i);
      break;
    }
  for (Id id : {e.timeField, e.statusCombo, e.okButton}) disable(id, false);
  rt::guiSetFocus(g(e.timeField));
  uiEditSetSelection(g(e.timeField), 0, -1);
}

// The starts the rows of the list show, by event id.
std::map<std::int64_t, std::int64_t>& startsOf(const EntryList& e) {
  return e.list == kRelay.list ? page().relayStarts : page().entryStarts;
}

std::map<std::int64_t, Shown>& shownOf(const EntryList& e) {
  return e.list == kRelay.list ? page().relayShown : page().entryShown;
}

// The list shows no rows as stored any more.
void forgetRows(const EntryList& e) {
  startsOf(e).clear();
  shownOf(e).clear();
}

std::int64_t startOf(const EntryList& e, std::int64_t event) {
  const auto& starts = startsOf(e);
  const auto it = starts.find(event);
  return it == starts.end() ? -1 : it->second;
}

// What the row has now, as its shown values are kept: a row not ticked is no entry.
Shown rowValues(const EntryList& e, int row) {
  if (!ticked(e.list, row)) return {};
  const std::string time = cell(e.list, row, e.timeCell);
  return {time.empty() ? "0:00,00" : time, cell(e.list, row, e.statusCell)};
}

// The row in the question: "Wettkampf 3: Adler, Bea (2011)".
std::string recordText(const EntryList& e, int row) {
  std::string who;
  if (&e == &kRelay) {
    const int team = pagekit::rowOfRecord(g(LII_STAFFEL), page().relayEntriesTeam);
    if (team >= 0) who = cell(LII_STAFFEL, team, 1);
  } else {
    who = rt::guiGetText(g(TXT_SPORTLER));
  }
  return "Wettkampf " + cell(e.list, row, e.nrCell) + (who.empty() ? "" : ": " + who);
}

// Starts swum already lose their times with their entries: the user is asked first, told how many
// times go. "Abbrechen" ticks the rows again and deletes none of them; a row ticked on is written.
void askBeforeTimesGo(const EntryList& e) {
  std::vector<std::int64_t> starts;
  std::vector<int> rows;
  for (int row = 0; row < rt::guiCountItems(g(e.list)); ++row) {
    const std::int64_t start = startOf(e, rt::guiGetItemData(g(e.list), row));
    if (start < 0 || ticked(e.list, row)) continue;
    starts.push_back(start);
    rows.push_back(row);
  }
  std::int64_t endTimes = 0, splits = 0;
  if (!wkmeldeditCountTimes(starts, endTimes, splits) || endTimes + splits == 0) return;
  auto count = [](std::int64_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
  };
  std::string parts;
  if (endTimes > 0) parts = count(endTimes, "Endzeit", "Endzeiten");
  if (splits > 0) parts += (parts.empty() ? "" : " und ") + count(splits, "Zwischenzeit", "Zwischenzeiten");
  const bool one = rows.size() == 1;
  const std::string text = "Mit " + (one ? std::string("der Meldung") : "den " + std::to_string(rows.size()) + " Meldungen") +
                           (endTimes + splits == 1 ? " geht " : " gehen ") +
                           count(endTimes + splits, "Zeit", "Zeiten") + " verloren (" + parts + "). " +
                           (one ? "Soll sie" : "Sollen sie") + " trotzdem gelöscht werden?";
  if (sysMessageAskDelete(text, "", kUiMsgWarning, 1, "Löschen", 0, "Abbrechen") == 1) return;
  for (int row : rows) tick(e.list, row, true);
}

// The row shows the entry as it is stored now (a time "" for none) and keeps that as shown.
void showRow(const EntryList& e, int row, std::int64_t start, const Shown& stored) {
  const std::int64_t list = g(e.list), event = rt::guiGetItemData(list, row);
  tick(e.list, row, !stored.time.empty());
  if (start >= 0)
    startsOf(e)[event] = start;
  else
    startsOf(e).erase(event);
  rt::guiSetItemText(list, row, stored.time, e.timeCell);
  rt::guiSetItemText(list, row, stored.status, e.statusCell);
  shownOf(e)[event] = stored;
}

// The row shows its entry as stored now: its detail is done with and wrote nothing, so what the
// last refresh kept for its compare (the row being typed in) is no longer shown. A read that fails
// leaves the row as it is.
void showStored(const EntryList& e, std::int64_t event) {
  const int row = event < 0 ? -1 : pagekit::rowOfRecord(g(e.list), event);
  const bool relay = &e == &kRelay;
  const std::int64_t athlete = relay ? -1 : page().entriesAthlete, team = relay ? page().relayEntriesTeam : -1;
  rt::DbConnection* db = dbConnection(dbDatabaseWk().iHandle);
  if (row < 0 || (athlete < 0 && team < 0) || !db) return;
  const std::uint64_t failures = rt::dbFailureCount(*db);
  WKMELDEDIT_START now;
  const bool found = wkmeldeditQueryEntryStart(athlete, team, event, now);
  if (rt::dbFailureCount(*db) != failures) return;
  if (found)
    showRow(e, row, now.iId, {wkmeldeditTimeText(now.iMeldezeit), statusText(now.iStatus)});
  else
    showRow(e, row, -1, {});
}

// Writes the rows of the list the user changed (ticked, unticked, another time or status) as starts
// of the athlete or relay team, each compared with what its row showed: a start another desk
// changed or deleted meanwhile asks (uiStoredWrite). Rows not changed here are not written, so
// another desk's change to them stays. "Abbrechen" leaves its row as shown before
// (page().saveCancelled names it). A failure of the database (the server away) writes nothing
// more: its row and the rows after it show what they showed, and the detail keeps what was typed,
// as after "Abbrechen". 1 when every changed row was written, 0 when one was refused, -1 after a
// failure of the database.
int saveList(const EntryList& e, std::int64_t meet, std::int64_t athlete, std::int64_t relay) {
  Page& p = page();
  p.saveCancelled.clear();
  askBeforeTimesGo(e);
  const std::int64_t list = g(e.list);
  std::vector<std::string> problems;
  bool failed = false, away = false;
  for (int row = 0; row < rt::guiCountItems(list); ++row) {
    const std::int64_t event = rt::guiGetItemData(list, row);
    const auto known = shownOf(e).find(event);
    const Shown shown = known == shownOf(e).end() ? Shown{} : known->second;
    const Shown mine = rowValues(e, row);
    if (mine == shown) continue;
    if (away) {
      // Not tried: it would fail and say so once more.
      p.saveCancelled.insert(event);
      showRow(e, row, startOf(e, event), shown);
      continue;
    }
    const bool entered = !mine.time.empty();
    std::vector<UiStoredValue> values = {{"Meldezeit", shown.time, mine.time, ""},
                                         {"Status", shown.status, mine.status, ""}};
    WKMELDEDIT_ENTRY r{entered, startOf(e, event), miscTextToInt(cell(e.list, row, e.nrCell)), 0, 0, event};
    std::string problem;
    bool wrote = false, kept = false;
    const UiStoredResult result = uiStoredWrite(
        recordText(e, row), values,
        [&](std::vector<std::string>& stored) {
          WKMELDEDIT_START now;
          if (!wkmeldeditQueryEntryStart(athlete, relay, event, now)) {
            r.iStart = -1;
            // A row shown without entry finds none: nothing was deleted.
            return shown.time.empty();
          }
          r.iStart = now.iId;
          stored = {wkmeldeditTimeText(now.iMeldezeit), statusText(now.iStatus)};
          return true;
        },
        [&](bool) {
          wrote = true;
          problem.clear();
          // A deletion answered with the stored values keeps the entry as the other desk left it.
          kept = !entered && (!values[0].mine.empty() || !values[1].mine.empty());
          if (kept) return true;
          r.bChecked = !values[0].mine.empty();
          r.iZeit = wkmeldeditTimeValue(values[0].mine);
          r.iStatus = statusValue(values[1].mine);
          // A row the writer refuses writes nothing and is said below; a failure of the database ends
          // the transaction (another desk's commit overtaking it runs the compare again).
          return wkmeldeditSaveStart(meet, athlete, relay, r, problem) || dbHeldError().empty();
        });
    away = result == UiStoredResult::Failed;
    if (result == UiStoredResult::Cancelled || away) {
      // Nothing written: the row shows what it showed, the detail keeps what was typed.
      p.saveCancelled.insert(event);
      const std::string field = rt::guiGetText(g(e.timeField));
      showRow(e, row, startOf(e, event), shown);
      rt::guiSetText(g(e.timeField), field);
      continue;
    }
    if (!problem.empty()) {
      failed = true;
      if (!problem.empty()) problems.push_back(problem);
      // As the writer left it: a refused entry unticked, a failed deletion ticked as shown.
      if (!r.bChecked)
        showRow(e, row, -1, {});
      else if (!entered)
        showRow(e, row, startOf(e, event), shown);
      continue;
    }
    if (!wrote)  // deleted meanwhile, and so it stays
      showRow(e, row, -1, {});
    else if (kept)
      showRow(e, row, r.iStart, {values[0].stored, values[1].stored});
    else
      showRow(e, row, r.bChecked ? r.iStart : -1,
              r.bChecked ? Shown{values[0].mine, values[1].mine} : Shown{});
    if (!ticked(e.list, row)) rt::guiSetText(g(e.timeField), "");
  }
  wkmeldeditShowProblems(problems);
  return away ? -1 : failed ? 0 : 1;
}

// The user changed the text of an entry-time field.
void timeFieldEdited(const EntryList& e) {
  entrykitTimeFieldEdited(g(e.timeField));
}

// How the detail is taken into its row: by "übernehmen" or Insert, by Enter, or by leaving the row
// (another row, Up, Down, another athlete, team, club, tab or page).
enum ApplyMode { kApplyTake = 0, kApplyLeave = 1, kApplyEnter = 2 };

// Metres of the listed event (of a leg of a relay); 0 when unknown.
std::int64_t distanceOf(const EntryList& e, std::int64_t event) {
  for (const WKMELDEDIT_WERTUNG& w : e.list == kRelay.list ? page().relayEvents : page().events)
    if (w.iWettkampf == event) return valuesRaceDistance(w.iAnz, w.iDistanz);
  return 0;
}

void holdDetail(const EntryList& e, std::int64_t event, int (*apply)(int, std::int64_t));
void timeFieldFocus(int field);
int backToDetail(const EntryList& e, std::int64_t event);

// "Abbrechen" to the question of a row's write: the row the detail belongs to is chosen again (with
// its athlete or relay team, meet, club and tab, when the user was leaving for another), its detail
// keeps what was typed and stays held, so that leaving it again writes and asks again.
void keepDetail(const EntryList& e, std::int64_t event) {
  Page& p = page();
  const bool relay = &e == &kRelay;
  (relay ? p.relayEntryEvent : p.entryEvent) = event;
  const Id owners = relay ? LII_STAFFEL : LII_SPORTLER;
  const std::int64_t owner = relay ? p.relayEntriesTeam : p.entriesAthlete;
  if (owner >= 0 && pagekit::chosenRecord(g(owners)) != owner && pagekit::chooseRecord(g(owners), owner))
    (relay ? p.teamLoaded : p.athleteLoaded) = owner;
  if (chosenMeet() != p.listsMeet && pagekit::chooseRecord(g(COM_VERANSTALTUNG), p.listsMeet))
    p.keptMeet = p.listsMeet;
  if (chosenClub() != p.listsClub && pagekit::chooseRecord(g(COM_VEREIN), p.listsClub))
    p.keptClub = p.listsClub;
  if (rt::guiGetState(g(PAN)) != (relay ? 1 : 0)) rt::guiSetState(g(PAN), relay ? 1 : 0);
  pagekit::chooseRecord(g(e.list), event);
  for (Id id : {e.timeField, e.statusCombo, e.okButton}) disable(id, false);
  holdDetail(e, event, relay ? &wkmeldeditApplyRelayEntryDetails : &wkmeldeditApplyEntryDetails);
  // Due again, and the step that asked (leaving the page, the program's end) does not go on.
  uiHoldKept(g(e.timeField));
  timeFieldFocus(relay ? 2 : 1);
  rt::guiSetFocus(g(e.timeField));
}

// Takes the detail into the row of the event and writes the list when it differs; 0 when the user
// answered "Abbrechen" to the question of its write (the row stays chosen, see keepDetail).
int applyDetail(const EntryList& e, int mode, std::int64_t event, int (*save)()) {
  uiHoldDone(g(e.timeField));
  // A detail not open to the user (taken already, or never shown) holds nothing he typed: its text is
  // no change to write, however it differs from the row another desk's save renewed.
  if (rt::guiDisabled(g(e.timeField))) return 1;
  const int r = event < 0 ? -1 : pagekit::rowOfRecord(g(e.list), event);
  if (r >= 0) {
    std::string time;
    const std::string current = cell(e.list, r, e.timeCell);
    const std::string typed = rt::guiGetText(g(e.timeField));
    const bool emptied = entrykitTimeFieldEmptied(g(e.timeField));
    entrykitTimeFieldShown(g(e.timeField));
    // A field merely emptied and left keeps the stored time: only Enter, Insert or "übernehmen"
    // remove it (a BackSpace meant for the list must not cost a stored time).
    if (mode == kApplyLeave && !current.empty() && emptied) {
      time = current;
      rt::guiSetText(g(e.timeField), current);
    } else if (!wkmeldeditNormalizeEntryTime(typed, time)) {
      // A time that is none keeps what is stored (the function has said so), and the field shows it
      // again.
      rt::guiSetText(g(e.timeField), current.empty() ? "0:00,00" : current);
      time.clear();
    }
    if (!time.empty()) {
      if (mode == kApplyEnter) mode = kApplyLeave;
      // Leaving an untouched row without time does not enter it; the row and its field show what
      // another desk may have stored meanwhile.
      if (mode == kApplyLeave && time == "0:00,00" && current.empty()) {
        showStored(e, event);
        const std::string now = cell(e.list, r, e.timeCell);
        rt::guiSetText(g(e.timeField), now.empty() ? "0:00,00" : now);
        entrykitTimeFieldShown(g(e.timeField));
        return 1;
      }
      if (time != current && !entrykitFastTimeConfirmed(wkmeldeditTimeValue(time), distanceOf(e, event))) {
        // Not stored: as a time that is none, the field shows what is stored again.
        rt::guiSetText(g(e.timeField), current.empty() ? "0:00,00" : current);
        return backToDetail(e, event);
      }
      const std::int64_t index = rt::guiGetState(g(e.statusCombo));
      const std::string status = index > 0 ? rt::guiGetItemText(g(e.statusCombo), static_cast<int>(index), 0) : "";
      if (time != current || status != cell(e.list, r, e.statusCell)) {
        rt::guiSetText(g(e.timeField), time);
        rt::guiSetItemText(g(e.list), r, time, e.timeCell);
        rt::guiSetItemText(g(e.list), r, status, e.statusCell);
        tick(e.list, r, true);
        save();
        if (page().saveCancelled.count(event)) {
          keepDetail(e, event);
          return 0;
        }
        // What was written: "Gespeicherte Werte" may have taken the other desk's time.
        rt::guiSetText(g(e.timeField), cell(e.list, r, e.timeCell));
        disableDetail(e);
        return 1;
      }
    }
    // Nothing written: the row, and the closed detail with it, show what is stored now.
    showStored(e, event);
    const std::string now = cell(e.list, r, e.timeCell);
    rt::guiSetText(g(e.timeField), now.empty() ? "0:00,00" : now);
    entrykitTimeFieldShown(g(e.timeField));
  }
  disableDetail(e);
  return 1;
}

// The user answered "Nein" to the question about the detail's time: the row stays
// chosen with its detail open and the time field takes the keys again, its text selected, instead
// of a disabled detail passing them to the page's first control. 0, as after "Abbrechen": the step
// does not go on to another row or to the list.
int backToDetail(const EntryList& e, std::int64_t event) {
  if (uiContainerStack(3) != g(CON)) {
    disableDetail(e);
    return 1;
  }
  pagekit::chooseRecord(g(e.list), event);
  for (Id id : {e.timeField, e.statusCombo, e.okButton}) disable(id, false);
  timeFieldFocus(&e == &kRelay ? 2 : 1);
  rt::guiFocusBack(g(e.timeField));
  return 0;
}

// The detail shows the row: a time typed or a status chosen there is taken into that row when the
// athlete, the relay team, the club, the meet, the tab or the page changes, as leaving the row does.
void holdDetail(const EntryList& e, std::int64_t event, int (*apply)(int, std::int64_t)) {
  if (event < 0) {
    uiHoldRelease(g(e.timeField));
    return;
  }
  // The page is not left while its hold is kept; should another page's step run it all the same,
  // it is not written from there.
  uiHoldBind(g(e.timeField), [apply, event] {
    if (uiContainerStack(3) == g(CON)) apply(kApplyLeave, event);
  });
}

// Each start on the row of its own event; a start whose event has no row is not shown.
void fillRowsFromStarts(const EntryList& e, const std::vector<WKMELDEDIT_START>& starts, std::int64_t& count) {
  const std::int64_t list = g(e.list);
  for (const WKMELDEDIT_START& s : starts) {
    const int row = pagekit::rowOfRecord(list, s.iWettkampf);
    if (row < 0 || startOf(e, s.iWettkampf) >= 0) continue;
    rt::guiSetItemText(list, row, wkmeldeditTimeText(s.iMeldezeit), e.timeCell);
    if (s.iStatus < 0) rt::guiSetItemText(list, row, statusText(s.iStatus), e.statusCell);
    if (s.iLauf > 0) rt::guiSetItemText(list, row, num(s.iLauf), e.heatCell);
    if (s.iBahn > 0) rt::guiSetItemText(list, row, num(s.iBahn), e.laneCell);
    tick(e.list, row, true);
    startsOf(e)[s.iWettkampf] = s.iId;
    shownOf(e)[s.iWettkampf] = {wkmeldeditTimeText(s.iMeldezeit), statusText(s.iStatus)};
    if (s.counts()) ++count;
  }
}

// ---------------------------------------------------------------------------------------------
// Focus, keys and rows

void timeFieldFocus(int field) {
  page().timeFieldFocus = field;
  entrykitTimeFieldKeys(field != 0);
}

// The row of the event chosen again; the keys go to the list (and its filter) until the user
// chooses a row.
void selectRowAgain(const EntryList& e, std::int64_t event) {
  const std::int64_t list = g(e.list);
  if (event >= 0) pagekit::chooseRecord(list, event);
  timeFieldFocus(0);
  rt::guiSetFocus(list);
}

void moveRow(const EntryList& e, int step) {
  const std::int64_t list = g(e.list);
  const int row = selectedRow(e.list);
  const int target = row < 0 ? -1 : pagekit::nextShownRow(list, row, step);
  if (target >= 0) {
    rt::guiSetState(list, target);
    uiEventPost(kUiEventGadget, kUiWinMain, list, kUiTypeChange);
    return;
  }
  // The first and the last row stay chosen when the move would leave the rows in sight; the detail
  // is taken into the row and shown again, as leaving it does.
  Page& p = page();
  if (&e == &kRelay) {
    if (wkmeldeditApplyRelayEntryDetails(kApplyLeave, p.relayEntryEvent)) wkmeldeditShowRelayEntry();
  } else {
    if (wkmeldeditApplyEntryDetails(kApplyLeave, p.entryEvent)) wkmeldeditShowEntryDetails();
  }
}

// A change of an entries list: ticks changed are written; another chosen row takes the detail of
// the row left and shows its own. A header click or the filter leaves the chosen row chosen: that
// stores nothing and leaves the keys where they are.
void entryRowChanged() {
  Page& p = page();
  if (wkmeldeditEntriesChanged()) wkmeldeditSaveEntries();
  const std::int64_t chosen = pagekit::chosenRecord(g(LII_EINZELMELDUNG));
  if (chosen == p.entryEvent) return;
  if (!wkmeldeditApplyEntryDetails(kApplyLeave, p.entryEvent)) return;
  p.entryEvent = chosen;
  wkmeldeditShowEntryDetails();
}

void relayEntryRowChanged() {
  Page& p = page();
  const bool saved = wkmeldeditRelayEntriesChanged() == 1;
  if (saved) wkmeldeditSaveRelayEntries();
  const std::int64_t chosen = pagekit::chosenRecord(g(LII_STAFFELMELDUNG));
  if (chosen == p.relayEntryEvent) {
    // The line-up follows a tick of the chosen row.
    if (saved) wkmeldeditLoadRelaySwimmers();
    return;
  }
  wkmeldeditLoadRelaySwimmers();
  if (!wkmeldeditApplyRelayEntryDetails(kApplyLeave, p.relayEntryEvent)) {
    wkmeldeditLoadRelaySwimmers();
    return;
  }
  p.relayEntryEvent = chosen;
  wkmeldeditShowRelayEntry();
}

// A click on the row the detail belongs to chooses it again: the time field takes the keys (shown
// anew once its time was taken); a click that changes no selection sends no row change.
void entryListClicked(const EntryList& e, UI_EVENT* event) {
  std::int64_t column = -1, row = -1;
  uiListHitTest(g(e.list), uiEventGetMouseX(event), uiEventGetMouseY(event), column, row);
  const std::int64_t shown = &e == &kRelay ? page().relayEntryEvent : page().entryEvent;
  if (row < 0 || shown < 0 || pagekit::rowOfRecord(g(e.list), shown) != row ||
      pagekit::chosenRecord(g(e.list)) != shown)
    return;
  if (!rt::guiDisabled(g(e.timeField))) {
    rt::guiSetFocus(g(e.timeField));
  } else if (&e == &kRelay) {
    wkmeldeditShowRelayEntry();
  } else {
    wkmeldeditShowEntryDetails();
  }
}

// "alle melden" and "alle löschen": the rows in sight; a filter on means these rows.
void setAllEntries(bool on) {
  rt::guiSetText(g(STR_EINZELZEIT), "");
  const std::int64_t list = g(LII_EINZELMELDUNG);
  for (int row = 0; row < rt::guiCountItems(list); ++row)
    if (rt::guiListRowShown(list, row)) tick(LII_EINZELMELDUNG, row, on);
  wkmeldeditSaveEntries();
}

// Insert and Enter take the typed time into the row the field shows; the row stays chosen for Up
// and Down.
void takeFieldTime(int mode) {
  Page& p = page();
  if (p.timeFieldFocus == 1) {
    const std::int64_t event = p.entryEvent;
    if (wkmeldeditApplyEntryDetails(mode, event)) selectRowAgain(kIndividual, event);
  } else if (p.timeFieldFocus == 2) {
    const std::int64_t event = p.relayEntryEvent;
    if (wkmeldeditApplyRelayEntryDetails(mode, event)) selectRowAgain(kRelay, event);
  }
}

void deleteKey() {
  Page& p = page();
  const bool relay = p.timeFieldFocus == 2;
  if (p.timeFieldFocus == 0) return;
  const EntryList& e = relay ? kRelay : kIndividual;
  const std::int64_t event = relay ? p.relayEntryEvent : p.entryEvent;
  const int r = event < 0 ? -1 : pagekit::rowOfRecord(g(e.list), event);
  if (r < 0) return;
  rt::guiSetItemText(g(e.list), r, "", e.timeCell);
  rt::guiSetItemState(g(e.list), r, rt::kGuiItemSelected);
  rt::guiSetText(g(e.timeField), "");
  if (relay)
    wkmeldeditSaveRelayEntries();
  else
    wkmeldeditSaveEntries();
  // The detail is done with, as after Insert: its emptied field is no time to take later (Insert
  // would enter the deleted entry again as "0:00,00", leaving the row would call it invalid). It
  // shows the row as it stands: deleted, or kept by the answer to another desk's change.
  uiHoldDone(g(e.timeField));
  showStored(e, event);
  const int now = pagekit::rowOfRecord(g(e.list), event);
  const std::string time = now >= 0 ? cell(e.list, now, e.timeCell) : "";
  rt::guiSetText(g(e.timeField), time.empty() ? "0:00,00" : time);
  entrykitTimeFieldShown(g(e.timeField));
  disableDetail(e);
  selectRowAgain(e, event);
}

// Lists whose edits belong to the club shown before: emptied, so that nothing typed there is lost
// unseen.
void emptyClubDetails() {
  Page& p = page();
  for (Id list : {LII_EINZELMELDUNG, LII_STAFFELMELDUNG, LII_STAFFELSCHWIMMER, LII_KARIMELDUNG}) {
    uiListClear(g(list), 0);
    disable(list, true);
  }
  p.entriesMeet = p.entriesAthlete = p.relayEntriesMeet = p.relayEntriesTeam = -1;
  uiHoldRelease(g(STR_EINZELZEIT));
  uiHoldRelease(g(STR_STAFFELZEIT));
  disableDetail(kIndividual);
  disableDetail(kRelay);
  rt::guiSetText(g(STR_EINZELZEIT), "");
  rt::guiSetText(g(STR_STAFFELZEIT), "");
  for (Id id : {TXT_SPORTLER, TXT_SPORTLERSTATUS, TXT_KARISTATUS}) rt::guiSetText(g(id), "");
  rt::guiSetColor(g(TXT_SPORTLERSTATUS), rt::kGuiColorBack, -1);
  rt::guiClearItems(g(COM_STAFFELPOSITION));
  for (Id id : {STR_STAFFELSUCHE, COM_STAFFELPOSITION, COM_KARIEINSATZ, BUT_KARIEINSATZ, CHE_KARIMELDUNG})
    disable(id, true);
  rt::guiSetState(g(CHE_KARIMELDUNG), 0);
  rt::guiSetData(g(CHE_KARIMELDUNG), -1);
  p.swimmers.clear();
  p.relayEventYears.clear();
  forgetRows(kIndividual);
  forgetRows(kRelay);
  p.lastAthlete = -1;
  wkmeldeditShowRelay(0);
}

void pageOpened() {
  Page& p = page();
  if (uiDataChangeCheck(g(COM_VERANSTALTUNG), "db.wk.veranstaltung") == 1) wkmeldeditFillMeets();
  wkmeldeditFillClubs();
  wkmeldeditLoadAthletes();
  wkmeldeditLoadRelays();
  wkmeldeditLoadOfficials();
  wkmeldeditLoadCoaches();
  wkmeldeditLoadAthleteEvents(1);
  wkmeldeditLoadRelayEntries(1);
  wkmeldeditShowFeeSummary();
  for (Id id : {LII_EINZELMELDUNG, LII_STAFFELMELDUNG, LII_STAFFELSCHWIMMER, LII_KARIMELDUNG}) disable(id, true);
  disableDetail(kIndividual);
  disableDetail(kRelay);
  uiHoldRelease(g(STR_EINZELZEIT));
  uiHoldRelease(g(STR_STAFFELZEIT));
  p.entryEvent = -1;
  p.relayEntryEvent = -1;
  // A relay team form with nothing typed shows what the page lists now as stored: "Nein" to a team
  // typed next brings these values back, not those of the form's last showing (none, before the
  // page was first opened).
  if (!uiFormChanged(g(BUT_STAFFELNEU))) uiFormShown(g(BUT_STAFFELNEU));
}

void meetChanged() {
  Page& p = page();
  wkmeldeditFillClubs();
  wkmeldeditLoadAthletes();
  wkmeldeditLoadAthleteEvents(0);
  wkmeldeditLoadRelays();
  wkmeldeditLoadRelayEntries(0);
  wkmeldeditLoadOfficials();
  wkmeldeditLoadOfficialSessions();
  wkmeldeditLoadCoaches();
  wkmeldeditShowFeeSummary();
  emptyClubDetails();
  p.entryEvent = -1;
  p.relayEntryEvent = -1;
}

void clubChanged() {
  Page& p = page();
  wkmeldeditLoadAthletes();
  wkmeldeditLoadRelays();
  wkmeldeditLoadOfficials();
  wkmeldeditLoadCoaches();
  wkmeldeditShowFeeSummary();
  emptyClubDetails();
  p.entryEvent = -1;
  p.relayEntryEvent = -1;
}

// The relay form's kind: the value both bound combos carry.
std::int64_t formKind() {
  return rt::guiGetData(g(COM_STAFFELWERTMAX));
}

std::string comboText(Id combo) {
  return rt::guiGetText(g(combo));
}

// A bound of the relay form as it is saved; a refused text stays in the field.
bool relayBoundRead(Id combo, std::int64_t kind, bool upper, const char* label, std::int64_t& value) {
  std::string message;
  if (wkmeldeditRelayBoundRead(kind, comboText(combo), upper, label, value, message)) return true;
  uiNumberRefuse(g(combo), message);
  return false;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Pickers

int wkmeldeditFillMeets() {
  return wkpickFillMeets(g(COM_VERANSTALTUNG));
}

int wkmeldeditFillClubs() {
  return wkpickFillClubs(g(COM_VEREIN), g(COM_VERANSTALTUNG), WkpickAll::None);
}

// ---------------------------------------------------------------------------------------------
// Individual entries

int wkmeldeditLoadAthletes() {
  Page& p = page();
  const std::int64_t list = g(LII_SPORTLER), meet = chosenMeet(), club = chosenClub();
  std::vector<WKMELDEDIT_ATHLETE> athletes;
  // Without a meet and club there is nothing to read: the list empties.
  if (!refill(list, [&] { return meet < 0 || club < 0 || wkmeldeditQueryAthletes(meet, club, athletes); },
              [&] {
                for (const WKMELDEDIT_ATHLETE& a : athletes) {
                  const int row = rt::guiAddItem(list, -1,
                                                 join({"", a.zName, a.zVorname, num(a.iDatum / 10000),
                                                       wkmeldeditDsvId(a.iDsvId)}),
                                                 uiIconGender(a.iGens));
                  rt::guiSetItemData(list, row, a.iId);
                }
              }))
    return 0;
  p.athleteLoaded = -1;
  p.listsMeet = meet;
  p.listsClub = club;
  rt::guiSetState(list, -1);
  rt::guiSetText(g(TXT_SPORTLERANZ), "Anzahl Einträge: " + num(rt::guiCountItems(list)));
  return meet >= 0 && club >= 0 ? 1 : 0;
}

namespace {

void showStartCount(std::int64_t n, std::int64_t maxStarts) {
  rt::guiSetText(g(TXT_SPORTLERSTATUS), wkmeldeditStartCountText(n));
  const bool red = wkmeldeditTooManyStarts(n, maxStarts);
  rt::guiSetColor(g(TXT_SPORTLERSTATUS), rt::kGuiColorBack, red ? WKMELDEDIT_RED : -1);
  rt::guiSetColor(g(TXT_SPORTLERSTATUS), rt::kGuiColorFront, red ? WKMELDEDIT_WHITE : WKMELDEDIT_BLACK);
}

std::string strokeText(std::int64_t stroke) {
  return convStrokeTechnique(num(stroke), "", CONV_DB, CONV_GERMAN, 0);
}

// What an entries list shows of an athlete or relay team, read before the list is touched.
struct EntriesRead {
  std::vector<WKMELDEDIT_EVENTROW> rows;
  std::vector<WKMELDEDIT_START> starts;
};

// The athlete's entries as stored, read first: a read that fails leaves the list, the detail and
// what was typed there as they were (0). Otherwise the list shows the rows as read; the detail is
// left as it is.
int fillAthleteEvents(std::int64_t meet, std::int64_t athlete) {
  Page& p = page();
  const std::int64_t list = g(LII_EINZELMELDUNG);
  EntriesRead read;
  const auto readAll = [&] {
    if (meet != p.eventsMeet || p.events.empty()) {
      std::vector<WKMELDEDIT_WERTUNG> events;
      std::vector<WKMELDEDIT_PFLICHTZEIT> qualifying;
      if (!wkmeldeditQueryEventCache(meet, false, events, qualifying)) return false;
      p.events = std::move(events);
      p.qualifying = std::move(qualifying);
      p.eventsMeet = meet;
    }
    std::int64_t datum = 0, gens = 0;
    if (!wkmeldeditQueryAthlete(athlete, datum, gens)) return false;
    read.rows = wkmeldeditAthleteEvents(p.events, p.qualifying, gens, datum / 10000);
    return wkmeldeditQueryStarts(meet, athlete, -1, read.starts) != 0;
  };
  if (!refill(list, readAll, [&] {
        for (const WKMELDEDIT_EVENTROW& r : read.rows) {
          const std::string q = r.iPflichtzeit >= 0 ? wkmeldeditTimeText(r.iPflichtzeit) : "";
          const int row = rt::guiAddItem(
              list, -1, join({num(r.iNr), num(r.iDistanz), strokeText(r.iSchwimmart), num(r.iAbschnittNr), "", q, "", "", ""}));
          rt::guiSetItemData(list, row, r.iWettkampf);
        }
      }))
    return 0;
  p.lastAthlete = athlete;
  forgetRows(kIndividual);
  std::int64_t count = 0;
  fillRowsFromStarts(kIndividual, read.starts, count);
  p.entriesMeet = meet;
  p.entriesAthlete = athlete;
  const int athleteRow = selectedRow(LII_SPORTLER);
  rt::guiSetText(g(TXT_SPORTLER), cell(LII_SPORTLER, athleteRow, 1) + ", " + cell(LII_SPORTLER, athleteRow, 2) + " (" +
                                      cell(LII_SPORTLER, athleteRow, 3) + ")");
  std::int64_t maxStarts = 0;
  wkmeldeditQueryMaxStarts(meet, maxStarts);
  showStartCount(count, maxStarts);
  // The bulk buttons act on the events of an athlete: none listed, nothing to act on.
  const bool none = rt::guiCountItems(list) == 0;
  for (Id id : {LII_EINZELMELDUNG, BUT_EINZELMELDEN, BUT_EINZELLOESCHEN}) disable(id, none);
  wkmeldeditMarkEntryTimes();
  return 1;
}

}  // namespace

int wkmeldeditLoadAthleteEvents(int mode) {
  Page& p = page();
  if (mode == 1) {
    p.events.clear();
    p.qualifying.clear();
    return 1;
  }
  const std::int64_t list = g(LII_EINZELMELDUNG);
  const std::int64_t athlete = selectedData(LII_SPORTLER);
  const std::int64_t meet = chosenMeet();
  if (athlete < 0 || meet < 0) {
    for (Id id : {LII_EINZELMELDUNG, BUT_EINZELMELDEN, BUT_EINZELLOESCHEN}) disable(id, true);
    uiListClear(list, 0);
    forgetRows(kIndividual);
    p.entriesMeet = p.entriesAthlete = -1;
    p.entryEvent = -1;
    wkmeldeditShowEntryDetails();
    rt::guiSetText(g(TXT_SPORTLER), "");
    rt::guiSetText(g(TXT_SPORTLERSTATUS), "");
    rt::guiSetColor(g(TXT_SPORTLERSTATUS), rt::kGuiColorBack, -1);
    wkmeldeditEntriesChanged();
    return 0;
  }
  if (!fillAthleteEvents(meet, athlete)) return -1;
  // No row chosen: the detail empty and closed.
  rt::guiSetState(list, -1);
  p.entryEvent = -1;
  wkmeldeditShowEntryDetails();
  // The rows as built are what is stored: a header click or the filter finds nothing to write.
  wkmeldeditEntriesChanged();
  return 1;
}

int wkmeldeditShowEntryDetails() {
  showDetail(kIndividual);
  const std::int64_t event = pagekit::chosenRecord(g(LII_EINZELMELDUNG));
  if (event >= 0) timeFieldFocus(1);
  holdDetail(kIndividual, event, &wkmeldeditApplyEntryDetails);
  return 1;
}

int wkmeldeditApplyEntryDetails(int mode, std::int64_t event) {
  return applyDetail(kIndividual, mode, event, &wkmeldeditSaveEntries);
}

int wkmeldeditSaveEntries() {
  const std::int64_t athlete = page().entriesAthlete;
  const std::int64_t meet = page().entriesMeet;
  if (athlete < 0 || meet < 0) return 0;
  const int result = saveList(kIndividual, meet, athlete, -1);
  // After a failure of the database the rows show what they showed; nothing more is read (each
  // read would fail and say so again).
  if (result >= 0) {
    std::int64_t count = 0;
    for (int row = 0; row < rt::guiCountItems(g(LII_EINZELMELDUNG)); ++row) count += ticked(LII_EINZELMELDUNG, row);
    std::int64_t maxStarts = 0;
    wkmeldeditQueryMaxStarts(meet, maxStarts);
    showStartCount(count, maxStarts);
    wkmeldeditShowFeeSummary();
  }
  wkmeldeditMarkEntryTimes();
  wkmeldeditEntriesChanged();
  return result;
}

int wkmeldeditEntriesChanged() {
  return compareSnapshot(page().entriesSnapshot, snapshot(LII_EINZELMELDUNG, kIndividual.cells));
}

void wkmeldeditMarkEntryTimes() {
  markTimes(kIndividual);
}

// ---------------------------------------------------------------------------------------------
// Totals

int wkmeldeditShowFeeSummary() {
  const Id labels[] = {TXT_EINZEL, TXT_STAFFEL, TXT_KARI, TXT_GELD};
  // Without a club no totals: those shown belong to another meet or club. A query that fails
  // leaves those shown, as it leaves the lists.
  WKMELDEDIT_SUMMARY s;
  if (chosenMeet() < 0 || chosenClub() < 0) {
    for (Id id : labels) rt::guiSetText(g(id), "");
    return 0;
  }
  if (!wkmeldeditQuerySummary(chosenMeet(), chosenClub(), s)) return 0;
  const std::vector<std::string> texts = wkmeldeditSummaryTexts(s);
  for (int i = 0; i < 4; ++i) rt::guiSetText(g(labels[i]), texts[i]);
  return 1;
}

// ---------------------------------------------------------------------------------------------
// Relay teams

int wkmeldeditLoadRelays() {
  const std::int64_t list = g(LII_STAFFEL), meet = chosenMeet(), club = chosenClub();
  std::vector<WKMELDEDIT_RELAY> relays;
  if (!refill(list, [&] { return meet < 0 || club < 0 || wkmeldeditQueryRelays(meet, club, relays); },
              [&] {
                for (const WKMELDEDIT_RELAY& r : relays)
                  rt::guiSetItemData(
                      list,
                      rt::guiAddItem(list, -1, join({num(r.iNr), r.zName, convGender(num(r.iGens), CONV_DB, CONV_GERMAN)})),
                      r.iId);
              }))
    return 0;
  page().teamLoaded = -1;
  rt::guiSetState(list, -1);
  return meet >= 0 && club >= 0 ? 1 : 0;
}

int wkmeldeditSetRelayRating(std::int64_t kind) {
  const Id options[] = {OPT_STAFFELWJG, OPT_STAFFELWAL, OPT_STAFFELWAK, OPT_STAFFELWAM};
  const std::int64_t kinds[] = {0, 1, 2, 4};
  for (Id combo : {COM_STAFFELWERTMIN, COM_STAFFELWERTMAX}) {
    rt::guiClearItems(g(combo));
    rt::guiSetText(g(combo), "");
    // The kind stays with the combos even when the form does not offer it, so that a save refuses it.
    rt::guiSetData(g(combo), kind);
  }
  disable(COM_STAFFELWERTMAX, false);
  for (int i = 0; i < 4; ++i) rt::guiSetState(g(options[i]), kinds[i] == kind ? 1 : 0);
  if (!wkmeldeditRelayKindOffered(kind)) return 1;
  const std::vector<std::string> items = wkmeldeditRelayBoundItems(kind);
  for (const std::string& item : items) rt::guiAddItem(g(COM_STAFFELWERTMIN), -1, item);
  if (kind == 2)
    for (const std::string& item : items) rt::guiAddItem(g(COM_STAFFELWERTMAX), -1, item);
  if (kind == 4) {
    rt::guiSetText(g(COM_STAFFELWERTMAX), wkmeldeditRelayBoundText(4, 0, true));
    disable(COM_STAFFELWERTMAX, true);
  }
  return 1;
}

int wkmeldeditShowRelay(int mode) {
  const UiFormShownOnReturn shown({g(BUT_STAFFELNEU)});
  if (mode == 0) {
    rt::guiSetText(g(BUT_STAFFELNEU), "neue Staffel");
    disable(BUT_STAFFELDEL, true);
    wkmeldeditSetRelayRating(0);
    rt::guiSetText(g(STR_STAFFELNAME), "");
    rt::guiSetText(g(STR_STAFFELNUMMER), "");
    uiSelectKeep(g(COM_STAFFELGENS), 0);
    rt::guiSetData(g(STR_STAFFELNAME), -1);
    return 1;
  }
  const std::int64_t id = selectedData(LII_STAFFEL);
  WKMELDEDIT_RELAY r;
  if (id < 0 || !wkmeldeditQueryRelay(id, r)) return 0;
  rt::guiSetText(g(BUT_STAFFELNEU), "ändern");
  disable(BUT_STAFFELDEL, false);
  wkmeldeditSetRelayRating(r.iTyp);
  if (wkmeldeditRelayKindOffered(r.iTyp)) {
    rt::guiSetText(g(COM_STAFFELWERTMIN), wkmeldeditRelayBoundText(r.iTyp, r.iWertMin, false));
    rt::guiSetText(g(COM_STAFFELWERTMAX), wkmeldeditRelayBoundText(r.iTyp, r.iWertMax, true));
  }
  rt::guiSetText(g(STR_STAFFELNAME), r.zName);
  rt::guiSetText(g(STR_STAFFELNUMMER), num(r.iNr));
  uiSelectByIndex(g(COM_STAFFELGENS), r.iGens);
  rt::guiSetData(g(STR_STAFFELNAME), r.iId);
  return 1;
}

int wkmeldeditSaveRelay(int mode) {
  if (chosenMeet() < 0 || chosenClub() < 0) return 0;
  if (mode == 1) {
    const std::int64_t team = rt::guiGetData(g(STR_STAFFELNAME));
    if (team < 0 || !uiMessageAskDelete(kEntrykitDeleteRelayQuestion) || !wkmeldeditDeleteRelay(team))
      return 0;
  } else {
    if (rt::guiGetText(g(STR_STAFFELNAME)).find_first_not_of(" \t") == std::string::npos) return 0;
    WKMELDEDIT_RELAY r;
    r.iId = rt::guiGetData(g(STR_STAFFELNAME));
    r.iTyp = formKind();
    if (!relayBoundRead(COM_STAFFELWERTMIN, r.iTyp, false, "ältester JG/Alter", r.iWertMin) ||
        !relayBoundRead(COM_STAFFELWERTMAX, r.iTyp, true, "jüngster JG/Alter", r.iWertMax))
      return 0;
    if (!uiNumberRead(g(STR_STAFFELNUMMER), kMiscNumberOrdinal, "Nummer", r.iNr)) return 0;
    r.zName = rt::guiGetText(g(STR_STAFFELNAME));
    r.iGens = uiChosenIndex(g(COM_STAFFELGENS));
    if (!wkmeldeditWriteRelay(chosenClub(), r)) return 0;
  }
  wkmeldeditShowRelay(0);
  return 1;
}

namespace {

// The relay team's entries as stored, read first as an athlete's are (fillAthleteEvents).
int fillRelayEntries(std::int64_t meet, std::int64_t relay) {
  Page& p = page();
  const std::int64_t list = g(LII_STAFFELMELDUNG);
  EntriesRead read;
  const auto readAll = [&] {
    if (meet != p.relayEventsMeet || p.relayEvents.empty()) {
      std::vector<WKMELDEDIT_WERTUNG> events;
      std::vector<WKMELDEDIT_PFLICHTZEIT> qualifying;
      XM_MEETAGES ages;
      if (!wkmeldeditQueryEventCache(meet, true, events, qualifying) || !wkmeldimpQueryMeetAges(meet, ages))
        return false;
      p.relayEvents = std::move(events);
      p.relayQualifying = std::move(qualifying);
      p.relayAges = ages;
      p.relayEventsMeet = meet;
    }
    WKMELDEDIT_RELAY r;
    if (!wkmeldeditQueryRelay(relay, r)) return false;
    read.rows = wkmeldeditRelayEvents(p.relayEvents, p.relayQualifying, p.relayAges, r.iGens, r.iTyp, r.iWertMin,
                                      r.iWertMax);
    return wkmeldeditQueryStarts(meet, -1, relay, read.starts) != 0;
  };
  if (!refill(list, readAll, [&] {
        p.relayEventYears.clear();
        for (const WKMELDEDIT_EVENTROW& e : read.rows) {
          const std::string q = e.iPflichtzeit >= 0 ? wkmeldeditTimeText(e.iPflichtzeit) : "";
          const int row = rt::guiAddItem(list, -1,
                                         join({num(e.iNr), num(e.iAnz), num(e.iDistanz), strokeText(e.iSchwimmart),
                                               num(e.iAbschnittNr), "", q, "", "", ""}));
          rt::guiSetItemData(list, row, e.iWettkampf);
          p.relayEventYears[e.iWettkampf] = e.iJahr;
        }
      }))
    return 0;
  forgetRows(kRelay);
  std::int64_t count = 0;
  fillRowsFromStarts(kRelay, read.starts, count);
  p.relayEntriesMeet = meet;
  p.relayEntriesTeam = relay;
  disable(LII_STAFFELMELDUNG, rt::guiCountItems(list) == 0);
  wkmeldeditMarkRelayTimes();
  return 1;
}

}  // namespace

int wkmeldeditLoadRelayEntries(int mode) {
  Page& p = page();
  if (mode == 1) {
    p.relayEvents.clear();
    p.relayQualifying.clear();
    return 1;
  }
  const std::int64_t list = g(LII_STAFFELMELDUNG);
  const std::int64_t relay = selectedData(LII_STAFFEL);
  const std::int64_t meet = chosenMeet();
  if (relay < 0 || meet < 0) {
    disable(LII_STAFFELMELDUNG, true);
    uiListClear(list, 0);
    p.relayEntriesMeet = p.relayEntriesTeam = -1;
    p.relayEventYears.clear();
    forgetRows(kRelay);
    p.relayEntryEvent = -1;
    wkmeldeditShowRelayEntry();
    wkmeldeditRelayEntriesChanged();
    return 0;
  }
  if (!fillRelayEntries(meet, relay)) return -1;
  rt::guiSetState(list, -1);
  p.relayEntryEvent = -1;
  wkmeldeditShowRelayEntry();
  wkmeldeditRelayEntriesChanged();
  return 1;
}

int wkmeldeditSaveRelayEntries() {
  const std::int64_t relay = page().relayEntriesTeam;
  const std::int64_t meet = page().relayEntriesMeet;
  if (relay < 0 || meet < 0) return 0;
  const int result = saveList(kRelay, meet, -1, relay);
  if (result >= 0) wkmeldeditShowFeeSummary();
  wkmeldeditMarkRelayTimes();
  wkmeldeditRelayEntriesChanged();
  return result;
}

int wkmeldeditRelayEntriesChanged() {
  return compareSnapshot(page().relayEntriesSnapshot, snapshot(LII_STAFFELMELDUNG, kRelay.cells));
}

int wkmeldeditShowRelayEntry() {
  showDetail(kRelay);
  const std::int64_t event = pagekit::chosenRecord(g(LII_STAFFELMELDUNG));
  if (event >= 0) timeFieldFocus(2);
  holdDetail(kRelay, event, &wkmeldeditApplyRelayEntryDetails);
  return 0;
}

int wkmeldeditApplyRelayEntryDetails(int mode, std::int64_t event) {
  return applyDetail(kRelay, mode, event, &wkmeldeditSaveRelayEntries);
}

void wkmeldeditMarkRelayTimes() {
  markTimes(kRelay);
}

int wkmeldeditLoadRelaySwimmers() {
  Page& p = page();
  const std::int64_t club = chosenClub();
  if (club < 0) return 0;
  const std::int64_t relay = selectedData(LII_STAFFEL);
  const int row = selectedRow(LII_STAFFELMELDUNG);
  if (relay < 0 || row < 0 || !ticked(LII_STAFFELMELDUNG, row)) {
    uiListClear(g(LII_STAFFELSCHWIMMER), 0);
    rt::guiClearItems(g(COM_STAFFELPOSITION));
    for (Id id : {LII_STAFFELSCHWIMMER, STR_STAFFELSUCHE, COM_STAFFELPOSITION}) disable(id, true);
    p.swimmers.clear();
    return 0;
  }
  const std::int64_t event = rt::guiGetItemData(g(LII_STAFFELMELDUNG), row);
  const std::int64_t start = startOf(kRelay, event);
  const std::int64_t kind = formKind();
  const auto year = p.relayEventYears.count(event) ? p.relayEventYears.at(event) : 0;
  // Read first: a line-up that cannot be read leaves the one shown.
  std::vector<WKMELDEDIT_STAFFELSCHWIMMER> swimmers;
  if (!wkmeldeditQuerySwimmers(start, relay, club, uiChosenIndex(g(COM_STAFFELGENS)), kind,
                               wkmeldeditRelayBoundValue(kind, comboText(COM_STAFFELWERTMIN), false),
                               wkmeldeditRelayBoundValue(kind, comboText(COM_STAFFELWERTMAX), true), year, swimmers))
    return 0;
  p.swimmers = std::move(swimmers);
  wkmeldeditShowRelaySwimmers();
  for (Id id : {LII_STAFFELSCHWIMMER, STR_STAFFELSUCHE, COM_STAFFELPOSITION}) disable(id, false);
  return 1;
}

int wkmeldeditShowRelaySwimmers() {
  Page& p = page();
  const std::int64_t list = g(LII_STAFFELSCHWIMMER), combo = g(COM_STAFFELPOSITION);
  uiListClear(list, 0);
  rt::guiClearItems(combo);
  rt::guiAddItem(combo, -1, kNoSwimmer);
  const int row = selectedRow(LII_STAFFELMELDUNG);
  if (row < 0) return 0;
  const std::int64_t size = miscTextToInt(cell(LII_STAFFELMELDUNG, row, kRelaySizeCell));
  wkmeldeditSortSwimmers(p.swimmers);
  const std::string search = convToLower(rt::guiGetText(g(STR_STAFFELSUCHE)));
  for (const WKMELDEDIT_STAFFELSCHWIMMER& s : p.swimmers) {
    const std::string name = miscFormatName(s.zName, s.zVorname);
    if (!search.empty() && convToLower(name).find(search) == std::string::npos) continue;
    const int item =
        rt::guiAddItem(list, -1, join({s.iPosition == -1 ? "" : num(s.iPosition), name, num(s.iJahrgang)}));
    rt::guiSetItemData(list, item, s.iSportler);
  }
  for (std::int64_t position : wkmeldeditFreePositions(p.swimmers, size)) rt::guiAddItem(combo, -1, num(position));
  rt::guiSetState(combo, 0);
  return 1;
}

int wkmeldeditSetSwimmerPosition() {
  const int row = selectedRow(LII_STAFFELSCHWIMMER);
  const std::int64_t combo = g(COM_STAFFELPOSITION);
  const int item = static_cast<int>(rt::guiGetState(combo));
  if (row < 0 || item < 0) return 0;
  const std::string text = rt::guiGetItemText(combo, item, 0);
  if (cell(LII_STAFFELSCHWIMMER, row, 0) == text) return 0;
  const std::int64_t athlete = rt::guiGetItemData(g(LII_STAFFELSCHWIMMER), row);
  for (WKMELDEDIT_STAFFELSCHWIMMER& s : page().swimmers) {
    if (s.iSportler != athlete) continue;
    s.iPosition = item == 0 ? -1 : miscTextToInt(text);
    rt::guiSetItemText(g(LII_STAFFELSCHWIMMER), row, item == 0 ? "" : text, 0);
  }
  return 0;
}

int wkmeldeditShowSwimmerPosition() {
  const int row = selectedRow(LII_STAFFELSCHWIMMER);
  if (row < 0) return 0;
  const std::string position = cell(LII_STAFFELSCHWIMMER, row, 0);
  const std::int64_t combo = g(COM_STAFFELPOSITION);
  if (position.empty()) {
    rt::guiSetState(combo, 0);
    return 0;
  }
  rt::guiSetState(combo, -1);
  for (int i = 0; i < rt::guiCountItems(combo); ++i)
    if (rt::guiGetItemText(combo, i, 0) == position) {
      rt::guiSetState(combo, i);
      break;
    }
  return 0;
}

int wkmeldeditSaveRelaySwimmers(std::int64_t event) {
  if (event < 0 || pagekit::rowOfRecord(g(LII_STAFFELMELDUNG), event) < 0 || page().relayEntriesTeam < 0) return 0;
  return wkmeldeditSaveLineUp(startOf(kRelay, event), page().swimmers);
}

// ---------------------------------------------------------------------------------------------
// Officials and coaches

int wkmeldeditLoadOfficials() {
  const std::int64_t club = chosenClub();
  const std::int64_t list = g(LII_KARI);
  std::vector<WKMELDEDIT_OFFICIAL> officials;
  if (!refill(list, [&] { return club < 0 || wkmeldeditQueryOfficials(club, officials); },
              [&] {
                for (const WKMELDEDIT_OFFICIAL& o : officials)
                  rt::guiSetItemData(list,
                                     rt::guiAddItem(list, -1,
                                                    join({"", o.zName, o.zVorname,
                                                          convOfficialGroup(num(o.iGruppe), CONV_DB, CONV_DSV)})),
                                     o.iId);
              }))
    return 0;
  rt::guiSetState(list, -1);
  return club >= 0 ? 1 : 0;
}

int wkmeldeditLoadOfficialSessions() {
  const std::int64_t list = g(LII_KARIMELDUNG);
  const std::int64_t meet = chosenMeet(), official = selectedData(LII_KARI);
  if (meet < 0 || official < 0) {
    uiListClear(list, 0);
    for (Id id : {COM_KARIEINSATZ, BUT_KARIEINSATZ, CHE_KARIMELDUNG}) disable(id, true);
    rt::guiSetText(g(TXT_KARISTATUS), "");
    return 0;
  }
  std::vector<WKMELDEDIT_SESSION> sessions;
  std::int64_t entry = -1;
  if (!refill(list, [&] { return wkmeldeditQueryOfficialSessions(meet, official, sessions, entry) != 0; },
              [&] {
                for (const WKMELDEDIT_SESSION& s : sessions) {
                  const int row = rt::guiAddItem(list, -1, join({wkmeldeditSessionText(s.iNr, s.iDatum), s.zEinsatz}));
                  rt::guiSetItemData(list, row, s.iId);
                  tick(LII_KARIMELDUNG, row, s.bChecked);
                }
              }))
    return 0;
  for (Id id : {COM_KARIEINSATZ, BUT_KARIEINSATZ}) disable(id, true);
  disable(LII_KARIMELDUNG, entry < 0);
  disable(CHE_KARIMELDUNG, false);
  rt::guiSetState(g(CHE_KARIMELDUNG), entry >= 0 ? 1 : 0);
  rt::guiSetData(g(CHE_KARIMELDUNG), entry);
  const int row = selectedRow(LII_KARI);
  rt::guiSetText(g(TXT_KARISTATUS), cell(LII_KARI, row, 1) + ", " + cell(LII_KARI, row, 2));
  wkmeldeditOfficialSessionsChanged();
  return 1;
}

int wkmeldeditApplyPositionWish() {
  const int row = selectedRow(LII_KARIMELDUNG);
  if (row < 0) return 0;
  rt::guiSetItemText(g(LII_KARIMELDUNG), row, rt::guiGetText(g(COM_KARIEINSATZ)), 1);
  tick(LII_KARIMELDUNG, row, true);
  rt::guiSetText(g(COM_KARIEINSATZ), "");
  rt::guiSetState(g(COM_KARIEINSATZ), -1);
  disable(LII_KARIMELDUNG, false);
  uiEventPost(kUiEventGadget, kUiWinMain, g(LII_KARIMELDUNG), kUiTypeChange);
  return 0;
}

int wkmeldeditOfficialSessionsChanged() {
  return compareSnapshot(page().sessionsSnapshot, snapshot(LII_KARIMELDUNG, 2));
}

int wkmeldeditSaveOfficialSessions() {
  const std::int64_t entry = rt::guiGetData(g(CHE_KARIMELDUNG));
  std::vector<WKMELDEDIT_SESSION> sessions;
  for (int row = 0; row < rt::guiCountItems(g(LII_KARIMELDUNG)); ++row)
    sessions.push_back({rt::guiGetItemData(g(LII_KARIMELDUNG), row), 0, 0, ticked(LII_KARIMELDUNG, row),
                        cell(LII_KARIMELDUNG, row, 1)});
  return wkmeldeditSaveOfficialSessions(entry, sessions);
}

int wkmeldeditToggleOfficialEntry() {
  const std::int64_t meet = chosenMeet(), official = selectedData(LII_KARI);
  if (meet < 0 || official < 0) return 0;
  std::int64_t entry = rt::guiGetData(g(CHE_KARIMELDUNG));
  if (!wkmeldeditSetOfficialEntry(meet, official, rt::guiGetState(g(CHE_KARIMELDUNG)) == 1, entry)) {
    wkmeldeditLoadOfficialSessions();
    return 0;
  }
  wkmeldeditLoadOfficialSessions();
  // The list as shown is what is stored now.
  wkmeldeditOfficialSessionsChanged();
  wkmeldeditShowFeeSummary();
  return 1;
}

int wkmeldeditLoadCoaches() {
  const std::int64_t list = g(LII_TRAINER);
  std::vector<WKMELDEDIT_COACH> coaches;
  if (!refill(list, [&] { return chosenMeet() < 0 || wkmeldeditQueryCoaches(chosenMeet(), chosenClub(), coaches); },
              [&] {
                for (const WKMELDEDIT_COACH& c : coaches) {
                  const int row = rt::guiAddItem(list, -1, join({miscFormatName(c.zName, c.zVorname), "", ""}));
                  rt::guiSetItemData(list, row, c.iId);
                  tick(LII_TRAINER, row, c.bEntered);
                }
              }))
    return 0;
  disable(LII_TRAINER, coaches.empty());
  // The list as shown is what is stored: a header click finds nothing to write.
  wkmeldeditCoachesChanged();
  return chosenMeet() >= 0 ? 1 : 0;
}

int wkmeldeditCoachesChanged() {
  return compareSnapshot(page().coachesSnapshot, snapshot(LII_TRAINER, 3));
}

int wkmeldeditSaveCoachEntries() {
  std::vector<std::int64_t> coaches;
  for (int row = 0; row < rt::guiCountItems(g(LII_TRAINER)); ++row)
    if (ticked(LII_TRAINER, row)) coaches.push_back(rt::guiGetItemData(g(LII_TRAINER), row));
  return wkmeldeditSaveCoaches(chosenMeet(), chosenClub(), coaches);
}

// ---------------------------------------------------------------------------------------------
// Page definition and events

void wkmeldeditHookUiDefinition() {
  const std::string list = "#KX_ListIcon_GridLines | #KX_ListIcon_FullRowSelect | #KX_ListIcon_AlwaysShowSelection";
  const std::string checkList = list + " | #KX_ListIcon_CheckBoxes";
  const std::string images = "#KX_ComboBox_Image";
  using pagekit::label;
  auto time = [](const std::string& id) { dlgGadget("string", id, "", "", 120, -1, -1, -1, "class='pattern-time'"); };

  uiContainerBegin("WKMELDEDIT", "Meldungen bearbeiten", 2);
  dlgGridBox(2, "item:2");
  label("Veranstaltung:");
  dlgGadget("combobox", "#COM_WKMELDEDIT_VERANSTALTUNG", "", images);
  label("Verein:");
  dlgGadget("combobox", "#COM_WKMELDEDIT_VEREIN", "", images);
  dlgClose();

  dlgPanel("#PAN_WKMELDEDIT");

  dlgTab("Einzelmeldungen");
  dlgHBox("item:2");
  dlgFrame("", "Sportler melden");
  dlgVBox("item:1");
  dlgGadget("listicon", "#LII_WKMELDEDIT_SPORTLER", "", list, 370);
  dlgGadget("text", "#TXT_WKMELDEDIT_SPORTLERANZ", "Anzahl Einträge:");
  dlgClose();
  dlgClose();  // frame
  dlgFrame("", "Meldungsdetails");
  dlgVBox("item:3");
  dlgGadget("text", "#TXT_WKMELDEDIT_SPORTLER", "", "", -1, -1, -1, -1, "class='style-big'");
  dlgGadget("text", "#TXT_WKMELDEDIT_SPORTLERSTATUS");
  dlgGadget("listicon", "#LII_WKMELDEDIT_EINZELMELDUNG", "", checkList);
  dlgHBox("item:2");
  dlgFrame("", "Meldung ändern");
  dlgGridBox(2);
  label("Meldezeit:");
  time("#STR_WKMELDEDIT_EINZELZEIT");
  label("Status:");
  dlgGadget("combobox", "#COM_WKMELDEDIT_EINZELSTATUS", "", "", 150);
  dlgGadget("button", "#BUT_WKMELDEDIT_EINZELOK", "übernehmen", "", -1, -1, 2);
  dlgClose();
  dlgClose();  // frame
  dlgEmpty();
  dlgFrame("", "Meldungsoptionen");
  dlgVBox();
  dlgGadget("button", "#BUT_WKMELDEDIT_EINZELMELDEN", "alle melden");
  dlgGadget("button", "#BUT_WKMELDEDIT_EINZELLOESCHEN", "alle löschen");
  dlgClose();
  dlgClose();  // frame
  dlgClose();  // hbox
  dlgClose();  // vbox
  dlgClose();  // frame
  dlgClose();  // hbox
  dlgClose();  // tab

  dlgTab("Staffelmeldungen");
  dlgHBox("item:2");
  dlgFrame("", "Staffeln melden");
  dlgVBox("item:1");
  dlgGadget("listicon", "#LII_WKMELDEDIT_STAFFEL", "", list, 370);
  dlgGridBox(2, "item:2");
  label("Nummer:");
  dlgGadget("string", "#STR_WKMELDEDIT_STAFFELNUMMER", "", "#KX_String_Numeric");
  label("Name:");
  dlgGadget("string", "#STR_WKMELDEDIT_STAFFELNAME");
  label("Wertung nach:");
  dlgHBox("no");
  for (const auto& [id, text] : {std::pair<const char*, const char*>{"#OPT_WKMELDEDIT_STAFFELWJG", "Jahrgang"},
                                 {"#OPT_WKMELDEDIT_STAFFELWAL", "Alter"},
                                 {"#OPT_WKMELDEDIT_STAFFELWAK", "Altersklasse"},
                                 {"#OPT_WKMELDEDIT_STAFFELWAM", "AK Masters"}})
    dlgGadget("option", id, text, "", -1, -1, -1, -1, "group='wkmeldedit'");
  dlgClose();
  label("ältester JG/Alter:");
  dlgGadget("combobox", "#COM_WKMELDEDIT_STAFFELWERTMIN", "", "#KX_ComboBox_Editable");
  label("jüngster JG/Alter:");
  dlgGadget("combobox", "#COM_WKMELDEDIT_STAFFELWERTMAX", "", "#KX_ComboBox_Editable");
  label("Geschlecht:");
  dlgGadget("combobox", "#COM_WKMELDEDIT_STAFFELGENS");
  dlgClose();
  dlgHBox("no");
  dlgGadget("button", "#BUT_WKMELDEDIT_STAFFELNEU", "neue Staffel");
  dlgGadget("button", "#BUT_WKMELDEDIT_STAFFELDEL", "Staffel löschen");
  dlgClose();
  dlgClose();  // vbox
  dlgClose();  // frame
  dlgFrame("", "Meldungsdetails");
  dlgSplitter("#SPL_WKMELDEDIT_STAFFEL", 200, -1);
  dlgGadget("listicon", "#LII_WKMELDEDIT_STAFFELMELDUNG", "", checkList);
  dlgHBox("item:2");
  dlgFrame("", "Meldung ändern");
  dlgGridBox(2);
  label("Meldezeit:");
  time("#STR_WKMELDEDIT_STAFFELZEIT");
  label("Status:");
  dlgGadget("combobox", "#COM_WKMELDEDIT_STAFFELSTATUS", "", "", 150);
  dlgGadget("button", "#BUT_WKMELDEDIT_STAFFELOK", "übernehmen", "", -1, -1, 2);
  dlgClose();
  dlgClose();  // frame
  entrykitDefineSwimmerFrame("WKMELDEDIT", list);
  dlgClose();  // hbox
  dlgClose();  // splitter
  dlgClose();  // frame
  dlgClose();  // hbox
  dlgClose();  // tab

  dlgTab("Kampfrichtermeldungen");
  dlgHBox("item:2");
  dlgFrame("", "Kampfrichter melden");
  dlgGadget("listicon", "#LII_WKMELDEDIT_KARI", "", list, 370);
  dlgClose();  // frame
  dlgFrame("", "Meldungsdetails");
  dlgGridBox(2, "item:2", "item:3");
  dlgGadget("text", "#TXT_WKMELDEDIT_KARISTATUS", "", "", -1, -1, 2, -1, "class='style-big'");
  dlgGadget("checkbox", "#CHE_WKMELDEDIT_KARIMELDUNG", "diesen Kampfrichter melden", "", -1, -1, 2);
  label("Abschnitte:");
  dlgGadget("listicon", "#LII_WKMELDEDIT_KARIMELDUNG", "", checkList);
  label("Einsatzwunsch:");
  dlgHBox("item:1");
  dlgGadget("combobox", "#COM_WKMELDEDIT_KARIEINSATZ");
  dlgGadget("button", "#BUT_WKMELDEDIT_KARIEINSATZ", "übernehmen");
  dlgClose();
  dlgClose();  // grid
  dlgClose();  // frame
  dlgClose();  // hbox
  dlgClose();  // tab

  dlgTab("Trainermeldungen");
  dlgGadget("listicon", "#LII_WKMELDEDIT_TRAINER", "", checkList);
  dlgClose();  // tab

  dlgClose();  // panel

  entrykitDefineSummary("WKMELDEDIT", "KARI");
  uiContainerEnd();
  // The menu item opens the page before it is built.
  uiContainerAddMenu("WKMELDEDIT", kMenuPage);
}

namespace {

// Reads an entries list anew as stored, keeping its chosen row. The row the detail shows keeps its
// time and status while the user is at the detail or has typed there: field and row agree, so
// leaving the row writes what was typed and nothing else. Otherwise the detail shows the row as
// stored now.
void rereadEntryList(const EntryList& e, std::int64_t event, const std::function<int()>& fill,
                     int (*apply)(int, std::int64_t), int (*shownIsStored)()) {
  const std::int64_t list = g(e.list), field = g(e.timeField), focus = rt::guiGetFocus();
  const bool detail = event >= 0 && !rt::guiDisabled(field);
  const bool atDetail = detail && (uiHoldDue(field) || focus == field || focus == g(e.statusCombo) ||
                                   focus == g(e.okButton));
  const int was = event >= 0 ? pagekit::rowOfRecord(list, event) : -1;
  const std::string time = was >= 0 ? cell(e.list, was, e.timeCell) : "";
  const std::string status = was >= 0 ? cell(e.list, was, e.statusCell) : "";
  const auto known = shownOf(e).find(event);
  const Shown shown = known == shownOf(e).end() ? Shown{} : known->second;
  // A read that fails leaves the rows, the detail and what was typed there.
  if (!fill()) return;
  const int row = event >= 0 && pagekit::chooseRecord(list, event) ? pagekit::rowOfRecord(list, event) : -1;
  if (row >= 0 && atDetail) {
    // Its write compares with what it showed, not with what the refresh read.
    rt::guiSetItemText(list, row, time, e.timeCell);
    rt::guiSetItemText(list, row, status, e.statusCell);
    tick(e.list, row, !shown.time.empty());
    shownOf(e)[event] = shown;
  }
  markTimes(e);
  shownIsStored();
  if (!detail) {
    // The closed detail of the row shows the row as read now, not the value it last took.
    if (row >= 0) {
      const std::string now = cell(e.list, row, e.timeCell);
      rt::guiSetText(field, now.empty() ? "0:00,00" : now);
      entrykitTimeFieldShown(field);
    }
    return;
  }
  if (atDetail) return;
  if (row < 0) {
    disableDetail(e);
    uiHoldRelease(field);
    return;
  }
  showDetail(e);
  holdDetail(e, event, apply);
}

// The chooser's change that "Abbrechen" chose back shows nothing new; any other change does.
bool keptChoice(std::int64_t& kept, std::int64_t chosen) {
  const bool back = kept >= 0 && kept == chosen;
  kept = -1;
  return back;
}

// Another desk stored something: the choosers and lists are read anew keeping what is chosen; a
// typed entry time stays with its row, and the relay team's form keeps what was typed.
void refreshFromElsewhere() {
  Page& p = page();
  const std::int64_t meet = chosenMeet(), club = chosenClub();
  wkmeldeditFillMeets();
  if (pagekit::rowOfRecord(g(COM_VERANSTALTUNG), meet) >= 0) pagekit::chooseRecord(g(COM_VERANSTALTUNG), meet);
  if (chosenMeet() != meet) {
    meetChanged();
    return;
  }
  wkmeldeditFillClubs();
  if (pagekit::rowOfRecord(g(COM_VEREIN), club) >= 0) pagekit::chooseRecord(g(COM_VEREIN), club);
  if (chosenClub() != club) {
    clubChanged();
    return;
  }
  const std::int64_t focus = rt::guiGetFocus();
  const auto focusIn = [focus](std::initializer_list<Id> ids) {
    for (Id id : ids)
      if (focus == g(id)) return true;
    return false;
  };
  const auto keep = [](Id id, const std::function<void()>& fill) {
    const std::int64_t record = pagekit::chosenRecord(g(id));
    fill();
    if (pagekit::rowOfRecord(g(id), record) >= 0) pagekit::chooseRecord(g(id), record);
    return pagekit::chosenRecord(g(id));
  };
  // Events may have been added or changed too.
  p.events.clear();
  p.relayEvents.clear();

  const std::int64_t athleteLoaded = p.athleteLoaded;
  const std::int64_t athlete = keep(LII_SPORTLER, [] { wkmeldeditLoadAthletes(); });
  if (athlete >= 0 && athlete == athleteLoaded) p.athleteLoaded = athlete;
  if (p.entriesAthlete >= 0 && athlete == p.entriesAthlete) {
    rereadEntryList(kIndividual, p.entryEvent, [athlete, meet] { return fillAthleteEvents(meet, athlete); },
                    &wkmeldeditApplyEntryDetails, &wkmeldeditEntriesChanged);
  } else if (p.entriesAthlete >= 0 || athlete >= 0) {
    // Another athlete, or the chosen one's entries not read before (the server was away).
    wkmeldeditLoadAthleteEvents(0);
  }

  const std::int64_t teamLoaded = p.teamLoaded;
  const std::int64_t team = keep(LII_STAFFEL, [] { wkmeldeditLoadRelays(); });
  if (team >= 0 && team == teamLoaded) p.teamLoaded = team;
  wkmeldeditShowRelay(team >= 0 ? 1 : 0);
  if (p.relayEntriesTeam >= 0 && team == p.relayEntriesTeam) {
    rereadEntryList(kRelay, p.relayEntryEvent, [team, meet] { return fillRelayEntries(meet, team); },
                    &wkmeldeditApplyRelayEntryDetails, &wkmeldeditRelayEntriesChanged);
    // The line-up's controls are left alone while the user works in them.
    if (!focusIn({LII_STAFFELSCHWIMMER, STR_STAFFELSUCHE, COM_STAFFELPOSITION}))
      keep(LII_STAFFELSCHWIMMER, [] { wkmeldeditLoadRelaySwimmers(); });
  } else if (p.relayEntriesTeam >= 0 || team >= 0) {
    wkmeldeditLoadRelayEntries(0);
    wkmeldeditLoadRelaySwimmers();
  }

  const std::int64_t official = keep(LII_KARI, [] { wkmeldeditLoadOfficials(); });
  if (official < 0) {
    wkmeldeditLoadOfficialSessions();
  } else if (!focusIn({LII_KARIMELDUNG, COM_KARIEINSATZ, BUT_KARIEINSATZ, CHE_KARIMELDUNG})) {
    if (keep(LII_KARIMELDUNG, [] { wkmeldeditLoadOfficialSessions(); }) >= 0) {
      disable(COM_KARIEINSATZ, false);
      disable(BUT_KARIEINSATZ, false);
    }
  }
  keep(LII_TRAINER, [] { wkmeldeditLoadCoaches(); });
  wkmeldeditShowFeeSummary();
}

}  // namespace

void wkmeldeditHookUiLoaded() {
  const std::string text = ".*", integer = "\\d+", time = "\\d{0,2}:?\\d{1,2}:\\d{2},\\d{2}";
  struct Column {
    const char* list;
    const char* title;
    int width;
    std::string pattern;
  };
  const Column columns[] = {
      {"#LII_WKMELDEDIT_EINZELMELDUNG", "Nr.", 8, integer},
      {"#LII_WKMELDEDIT_EINZELMELDUNG", "Distanz", 10, integer},
      {"#LII_WKMELDEDIT_EINZELMELDUNG", "Schwimmart", 20, text},
      {"#LII_WKMELDEDIT_EINZELMELDUNG", "Abs.", 6, integer},
      {"#LII_WKMELDEDIT_EINZELMELDUNG", "Meldezeit", 12, time},
      {"#LII_WKMELDEDIT_EINZELMELDUNG", "Pflichtzeit", 12, time},
      {"#LII_WKMELDEDIT_EINZELMELDUNG", "Status", 16, text},
      {"#LII_WKMELDEDIT_EINZELMELDUNG", "Lauf", 8, integer},
      {"#LII_WKMELDEDIT_EINZELMELDUNG", "Bahn", 8, integer},
      {"#LII_WKMELDEDIT_STAFFELMELDUNG", "Nr.", 8, integer},
      {"#LII_WKMELDEDIT_STAFFELMELDUNG", "Anzahl", 8, integer},
      {"#LII_WKMELDEDIT_STAFFELMELDUNG", "Distanz", 10, integer},
      {"#LII_WKMELDEDIT_STAFFELMELDUNG", "Schwimmart", 18, text},
      {"#LII_WKMELDEDIT_STAFFELMELDUNG", "Abs.", 6, integer},
      {"#LII_WKMELDEDIT_STAFFELMELDUNG", "Meldezeit", 10, time},
      {"#LII_WKMELDEDIT_STAFFELMELDUNG", "Pflichtzeit", 10, time},
      {"#LII_WKMELDEDIT_STAFFELMELDUNG", "Status", 14, text},
      {"#LII_WKMELDEDIT_STAFFELMELDUNG", "Lauf", 8, integer},
      {"#LII_WKMELDEDIT_STAFFELMELDUNG", "Bahn", 8, integer},
  };
  std::map<std::string, int> next;
  for (const Column& c : columns) uiListAddColumn(c.list, next[c.list]++, c.title, c.width, c.pattern, -1);
  entrykitAddColumns("WKMELDEDIT", "SPORTLER");

  // The relay splitter keeps the divider the layout gives it: moved to the bottom it would close the
  // lower part, and the line-up controls in it, completely.

  entrykitFillRelayGenders(g(COM_STAFFELGENS));
  fillStatusCombo(COM_EINZELSTATUS);
  fillStatusCombo(COM_STAFFELSTATUS);
  entrykitFillOfficialRoles(g(COM_KARIEINSATZ));
  rt::guiSetData(g(STR_STAFFELNAME), -1);
  rt::guiSetData(g(CHE_KARIMELDUNG), -1);
  for (Id id : {COM_KARIEINSATZ, BUT_KARIEINSATZ, CHE_KARIMELDUNG}) disable(id, true);
  entrykitSetTabIcons(g(PAN));
  wkmeldeditSetRelayRating(0);
  for (Id id : {BUT_STAFFELDEL, BUT_EINZELMELDEN, BUT_EINZELLOESCHEN}) disable(id, true);
  entrykitAddShortcuts("WKMELDEDIT");
  uiTypeAheadExclude(g(COM_STAFFELWERTMIN));
  uiTypeAheadExclude(g(COM_STAFFELWERTMAX));
  for (Id id : {STR_EINZELZEIT, STR_STAFFELZEIT}) {
    uiEventWantFocus(g(id));
    uiEventWantLostFocus(g(id));
  }
  uiEventWantFocus(g(STR_STAFFELNAME));
  // What makes the page show other entries: a typed entry time is taken into its row first.
  for (Id id : {COM_VERANSTALTUNG, COM_VEREIN, PAN, LII_SPORTLER, LII_STAFFEL, BUT_EINZELMELDEN, BUT_EINZELLOESCHEN,
                BUT_STAFFELNEU, BUT_STAFFELDEL})
    uiHoldContext(g(id));

  // The relay team's own data are a form saved by "neue Staffel" / "ändern"; another team, club or
  // meet leaves it. Coming back to the page keeps what was typed (the lists are read anew only).
  uiFormBind({g(CON),
              g(BUT_STAFFELNEU),
              {g(STR_STAFFELNUMMER), g(STR_STAFFELNAME), g(OPT_STAFFELWJG), g(OPT_STAFFELWAL), g(OPT_STAFFELWAK),
               g(OPT_STAFFELWAM), g(COM_STAFFELWERTMIN), g(COM_STAFFELWERTMAX), g(COM_STAFFELGENS)},
              {g(LII_STAFFEL), g(COM_VEREIN), g(COM_VERANSTALTUNG)},
              [] {
                if (wkpickClubForNew(g(COM_VEREIN), "Die Staffel") < 0 || !entrykitRelayNameGiven(g(STR_STAFFELNAME)) ||
                    wkmeldeditSaveRelay(0) != 1)
                  return false;
                // The teams list shows the team as stored at once: leaving the form for another
                // team, club or meet reads no list again.
                wkmeldeditLoadRelays();
                return true;
              },
              true});
  // What chooses the athletes, teams and swimmers shown: nothing of it is stored.
  uiFormChoices(g(CON), {g(LII_SPORTLER), g(STR_STAFFELSUCHE), g(LII_STAFFELSCHWIMMER), g(LII_KARI)});
  // Entry times and their status are held per row and written when the row or field is left;
  // ticked entries, the line-up, the officials' sessions and roles and the coaches are written as
  // they change.
  uiFormAtOnce(g(CON), {g(STR_EINZELZEIT), g(COM_EINZELSTATUS), g(STR_STAFFELZEIT), g(COM_STAFFELSTATUS),
                        g(LII_EINZELMELDUNG), g(LII_STAFFELMELDUNG), g(COM_STAFFELPOSITION), g(CHE_KARIMELDUNG),
                        g(LII_KARIMELDUNG), g(COM_KARIEINSATZ), g(LII_TRAINER)});
  uiFormKind(UiFormKind::EntryTime, {g(STR_EINZELZEIT), g(STR_STAFFELZEIT)});
  uiContainerOnChangeElsewhere(g(CON), [] { refreshFromElsewhere(); });
}

void wkmeldeditUiEvents(UI_EVENT* event) {
  Page& p = page();
  const std::int64_t gadget = uiEventGetGadget(event);
  switch (uiEventAction(event)) {
    case UiAction::Opened:
      pageOpened();
      break;
    case UiAction::Focus:
      if (gadget == g(STR_EINZELZEIT) || gadget == g(STR_STAFFELZEIT)) {
        timeFieldFocus(gadget == g(STR_EINZELZEIT) ? 1 : 2);
        uiEditSetSelection(gadget, 0, -1);
      } else if (gadget == g(STR_STAFFELNAME) && miscTextToInt(rt::guiGetText(gadget)) > 0 &&
                 rt::guiGetText(gadget) ==
                     wkmeldeditRelayDefaultName(std::to_string(miscTextToInt(rt::guiGetText(gadget))))) {
        // The proposed name is selected: what the user types replaces it.
        uiEditSetSelection(gadget, 0, -1);
      }
      break;
    case UiAction::LostFocus:
      if (gadget == g(STR_EINZELZEIT) || gadget == g(STR_STAFFELZEIT)) timeFieldFocus(0);
      break;
    case UiAction::Click:
      if (gadget == g(BUT_EINZELOK)) {
        if (wkmeldeditApplyEntryDetails(kApplyTake, p.entryEvent)) disable(BUT_EINZELOK, true);
      } else if (gadget == g(BUT_EINZELMELDEN)) {
        setAllEntries(true);
      } else if (gadget == g(BUT_EINZELLOESCHEN)) {
        setAllEntries(false);
      } else if (gadget == g(OPT_STAFFELWJG)) {
        wkmeldeditSetRelayRating(0);
      } else if (gadget == g(OPT_STAFFELWAL)) {
        wkmeldeditSetRelayRating(1);
      } else if (gadget == g(OPT_STAFFELWAK)) {
        wkmeldeditSetRelayRating(2);
      } else if (gadget == g(OPT_STAFFELWAM)) {
        wkmeldeditSetRelayRating(4);
      } else if (gadget == g(BUT_STAFFELOK)) {
        if (wkmeldeditApplyRelayEntryDetails(kApplyTake, p.relayEntryEvent)) disable(BUT_STAFFELOK, true);
      } else if ((gadget == g(BUT_STAFFELNEU) && uiFormSaveButton(g(BUT_STAFFELNEU))) ||
                 (gadget == g(BUT_STAFFELDEL) && wkmeldeditSaveRelay(1))) {
        wkmeldeditLoadRelays();
        wkmeldeditLoadRelayEntries(0);
        p.relayEntryEvent = -1;
      } else if (gadget == g(CHE_KARIMELDUNG)) {
        wkmeldeditToggleOfficialEntry();
      } else if (gadget == g(LII_TRAINER)) {
        if (wkmeldeditCoachesChanged()) wkmeldeditSaveCoachEntries();
      } else if (gadget == g(LII_EINZELMELDUNG)) {
        entryListClicked(kIndividual, event);
      } else if (gadget == g(LII_STAFFELMELDUNG)) {
        entryListClicked(kRelay, event);
      }
      break;
    case UiAction::Change:
      if (gadget == g(STR_EINZELZEIT) || gadget == g(STR_STAFFELZEIT)) {
        timeFieldEdited(gadget == g(STR_EINZELZEIT) ? kIndividual : kRelay);
      } else if (gadget == g(COM_EINZELSTATUS) || gadget == g(COM_STAFFELSTATUS)) {
        // The chosen status waits with the typed time for "übernehmen", Insert or leaving the row.
        uiHoldTyped(g(gadget == g(COM_EINZELSTATUS) ? STR_EINZELZEIT : STR_STAFFELZEIT));
      } else if (gadget == g(COM_VERANSTALTUNG)) {
        if (!keptChoice(p.keptMeet, chosenMeet())) meetChanged();
      } else if (gadget == g(COM_VEREIN)) {
        if (!keptChoice(p.keptClub, chosenClub())) clubChanged();
      } else if (gadget == g(LII_SPORTLER)) {
        // A header click or the filter keeps the athlete whose entries are shown.
        const std::int64_t athlete = pagekit::chosenRecord(gadget);
        if (athlete >= 0 && athlete == p.athleteLoaded) break;
        p.athleteLoaded = athlete;
        // Entries that cannot be read (the server away): the athlete whose entries the page still
        // shows is chosen again.
        if (wkmeldeditLoadAthleteEvents(0) < 0 && p.entriesAthlete >= 0 && pagekit::chooseRecord(gadget, p.entriesAthlete))
          p.athleteLoaded = p.entriesAthlete;
      } else if (gadget == g(LII_EINZELMELDUNG)) {
        entryRowChanged();
      } else if (gadget == g(LII_STAFFEL)) {
        const std::int64_t team = pagekit::chosenRecord(gadget);
        if (team >= 0 && team == p.teamLoaded) break;
        p.teamLoaded = team;
        if (wkmeldeditLoadRelayEntries(0) < 0) {
          // Not read: the team whose entries the page still shows is chosen again.
          if (p.relayEntriesTeam >= 0 && pagekit::chooseRecord(gadget, p.relayEntriesTeam))
            p.teamLoaded = p.relayEntriesTeam;
          break;
        }
        wkmeldeditShowRelay(selectedRow(LII_STAFFEL) < 0 ? 0 : 1);
        wkmeldeditLoadRelaySwimmers();
        wkmeldeditShowRelaySwimmers();
      } else if (gadget == g(LII_STAFFELMELDUNG)) {
        relayEntryRowChanged();
      } else if (gadget == g(STR_STAFFELSUCHE)) {
        wkmeldeditShowRelaySwimmers();
      } else if (gadget == g(LII_STAFFELSCHWIMMER)) {
        wkmeldeditShowSwimmerPosition();
      } else if (gadget == g(COM_STAFFELPOSITION)) {
        wkmeldeditSetSwimmerPosition();
        wkmeldeditShowRelaySwimmers();
        wkmeldeditSaveRelaySwimmers(p.relayEntryEvent);
      } else if (gadget == g(STR_STAFFELNUMMER)) {
        if (rt::guiGetText(g(STR_STAFFELNAME)).empty())
          rt::guiSetText(g(STR_STAFFELNAME), wkmeldeditRelayDefaultName(rt::guiGetText(gadget)));
      } else if (gadget == g(LII_KARI)) {
        wkmeldeditLoadOfficialSessions();
      } else if (gadget == g(LII_KARIMELDUNG)) {
        const int row = selectedRow(LII_KARIMELDUNG);
        disable(COM_KARIEINSATZ, row < 0);
        disable(BUT_KARIEINSATZ, row < 0);
        if (row >= 0) rt::guiSetText(g(COM_KARIEINSATZ), cell(LII_KARIMELDUNG, row, 1));
        if (wkmeldeditOfficialSessionsChanged()) wkmeldeditSaveOfficialSessions();
      } else if (gadget == g(COM_KARIEINSATZ)) {
        if (rt::guiGetState(gadget) >= 0) wkmeldeditApplyPositionWish();
      } else if (gadget == g(LII_TRAINER)) {
        if (wkmeldeditCoachesChanged()) wkmeldeditSaveCoachEntries();
      }
      break;
    case UiAction::Menu:
      switch (uiEventGetMenu(event)) {
        case kMenuInsert: takeFieldTime(kApplyTake); break;
        case kMenuDelete: deleteKey(); break;
        case kMenuReturn: takeFieldTime(kApplyEnter); break;
        case kMenuUp:
          if (p.timeFieldFocus) moveRow(p.timeFieldFocus == 2 ? kRelay : kIndividual, -1);
          break;
        case kMenuDown:
          if (p.timeFieldFocus) moveRow(p.timeFieldFocus == 2 ? kRelay : kIndividual, 1);
          break;
        default: break;
      }
      break;
    default:
      break;
  }
}

void wkmeldeditReset() {
  page() = Page();
  entrykitTimeFieldsReset();
}

// ---------------------------------------------------------------------------------------------

namespace {

const SysModuleHook kHooks[] = {
    {SysEvent::UiDefinition, &wkmeldeditHookUiDefinition},
    {SysEvent::UiLoaded, &wkmeldeditHookUiLoaded},
};

}  // namespace

extern const SysModule wkmeldeditModule;
const SysModule wkmeldeditModule = {kIdNames, kHooks, &wkmeldeditUiEvents};
