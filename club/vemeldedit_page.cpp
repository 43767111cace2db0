// Page "Wettkampfmeldungen": one meet of the club database, its individual entries athlete by
// athlete, the relay, official and coach tabs, and the summary line. There is no save button: every
// change of a list is written as soon as the page notices it (row snapshots).
#include "club/vemeldedit_page.h"

#include <algorithm>
#include <vector>

#include "app/ids.h"
#include "app/misc.h"
#include "app/module.h"
#include "app/prefs.h"
#include "app/sys.h"
#include "club/vemeldedit.h"
#include "club/vepick.h"
#include "club/vepick_page.h"
#include "club/vestaffel_page.h"
#include "online/web.h"
#include "print/exp.h"
#include "print/print.h"
#include "rt/date.h"
#include "rt/gui/gui.h"
#include "swim/conv.h"
#include "swim/values.h"
#include "ui/dlg.h"
#include "ui/entrykit.h"
#include "ui/pagekit.h"
#include "ui/ui.h"
#include "ui/uiNumber.h"
#include "ui/uiClass.h"
#include "ui/uiContainer.h"
#include "ui/uiEvent.h"
#include "ui/uiForm.h"
#include "ui/uiHold.h"
#include "ui/uiList.h"
#include "ui/uiPicture.h"
#include "ui/uiWindow.h"

// Combos of the page.
static int vemeldeditFillMeets();
static int vemeldeditFillClubs();
static int vemeldeditFillGroups();
// Athletes list and its marks.
static int vemeldeditLoadAthletes();
static int vemeldeditMarkEnteredAthletes();
// Individual entries of the chosen athlete.
static int vemeldeditLoadEvents(int mode);
static void vemeldeditColourEntryRows();
static void vemeldeditShowEntryTime();
// Takes the time field into the row of the event; mode as `Take` below.
static int vemeldeditApplyEntryTime(int mode, std::int64_t event);
static int vemeldeditSaveEntries();
// Summary line.
static int vemeldeditShowEntrySummary();
// Relay teams, their relay entries and line-ups.
static int vemeldeditLoadRelayTeams();
static int vemeldeditMarkEnteredRelayTeams();
// 0 empties the team form for a new team, 1 shows the selected team.
static int vemeldeditShowRelayTeam(int mode);
// 0 stores the team form, 1 deletes the team in the form.
static int vemeldeditSaveRelayTeam(int mode);
// 1 forgets the cached relay events; 0 fills the relay entries of the selected team.
static int vemeldeditLoadRelayEvents(int mode);
static void vemeldeditColourRelayEntries();
static void vemeldeditShowRelayEntryTime();
// Takes the relay time field into the row of the event; mode as `Take` below.
static int vemeldeditTakeRelayEntryTime(int mode, std::int64_t event);
static int vemeldeditSaveRelayEntries();
static int vemeldeditLoadRelayLineUp();
static int vemeldeditShowRelayLineUp();
static int vemeldeditSetRelayPosition();
// Stores the line-up of the relay entry it was loaded for.
static int vemeldeditSaveLineUp();
static void vemeldeditShowSwimmerPosition();
// "Aufstellung finden": the line-up finder for the selected relay entry.
static void vemeldeditFindLineUp();
// Officials and coaches.
static int vemeldeditLoadOfficials();
static int vemeldeditMarkEnteredOfficials();
static int vemeldeditLoadOfficialSessions();
static int vemeldeditSaveOfficialEntry();
static int vemeldeditSaveOfficialSessions();
static int vemeldeditSetSessionRole();
static int vemeldeditLoadCoaches();
static int vemeldeditSaveCoachEntries();
// Portal: participation answers and coach entries of the chosen meet.
static int vemeldeditFetchParticipation();
static int vemeldeditImportCoachEntries();
// Snapshot comparisons of the lists: 1 when the list changed since the last call.
static int vemeldeditEntriesChanged();
static int vemeldeditRelayEntriesChanged();
static int vemeldeditSessionsChanged();
static int vemeldeditCoachesChanged();

namespace {

// Identifiers of the module's block, in declaration order; the last two numbers are reserved.
#define VEMELDEDIT_IDS(X)                                                 \
  X(CON, "#CON_VEMELDEDIT")                                               \
  X(COM_VERANSTALTUNG, "#COM_VEMELDEDIT_VERANSTALTUNG")                   \
  X(PAN, "#PAN_VEMELDEDIT")                                               \
  X(COM_VEREIN, "#COM_VEMELDEDIT_VEREIN")                                 \
  X(COM_TG, "#COM_VEMELDEDIT_TG")                                         \
  X(CHE_EINZELNOSORT, "#CHE_VEMELDEDIT_EINZELNOSORT")                     \
  X(LII_SCHWIMMER, "#LII_VEMELDEDIT_SCHWIMMER")                           \
  X(TXT_SCHWIMMERANZ, "#TXT_VEMELDEDIT_SCHWIMMERANZ")                     \
  X(BUT_TRAINERMELDUNG, "#BUT_VEMELDEDIT_TRAINERMELDUNG")                 \
  X(BUT_RM, "#BUT_VEMELDEDIT_RM")                                         \
  X(BUT_PFLICHTZEIT, "#BUT_VEMELDEDIT_PFLICHTZEIT")                       \
  X(TXT_SCHWIMMER, "#TXT_VEMELDEDIT_SCHWIMMER")                           \
  X(TXT_STATUS, "#TXT_VEMELDEDIT_STATUS")                                 \
  X(TXT_JAHRESLIZENZ, "#TXT_VEMELDEDIT_JAHRESLIZENZ")                     \
  X(TXT_SPORTATTEST, "#TXT_VEMELDEDIT_SPORTATTEST")                       \
  X(LII_EINZELMELDUNG, "#LII_VEMELDEDIT_EINZELMELDUNG")                   \
  X(STR_EINZELMELDEZEIT, "#STR_VEMELDEDIT_EINZELMELDEZEIT")               \
  X(BUT_EINZELMELDEZEIT, "#BUT_VEMELDEDIT_EINZELMELDEZEIT")               \
  X(HYL_EINZELMELDEZEIT, "#HYL_VEMELDEDIT_EINZELMELDEZEIT")               \
  X(BUT_EINZELMELDEN, "#BUT_VEMELDEDIT_EINZELMELDEN")                     \
  X(BUT_EINZELLOESCHEN, "#BUT_VEMELDEDIT_EINZELLOESCHEN")                 \
  X(BUT_EINZELBESTZEIT, "#BUT_VEMELDEDIT_EINZELBESTZEIT")                 \
  X(COM_BAHN, "#COM_VEMELDEDIT_BAHN")                                     \
  X(DAT_ZEITRAUMVON, "#DAT_VEMELDEDIT_ZEITRAUMVON")                       \
  X(DAT_ZEITRAUMBIS, "#DAT_VEMELDEDIT_ZEITRAUMBIS")                       \
  X(STR_PROZENT, "#STR_VEMELDEDIT_PROZENT")                               \
  X(COM_STAFFELVEREIN, "#COM_VEMELDEDIT_STAFFELVEREIN")                   \
  X(LII_STAFFEL, "#LII_VEMELDEDIT_STAFFEL")                               \
  X(STR_STAFFELNUMMER, "#STR_VEMELDEDIT_STAFFELNUMMER")                   \
  X(STR_STAFFELNAME, "#STR_VEMELDEDIT_STAFFELNAME")                       \
  X(STR_STAFFELMINJG, "#STR_VEMELDEDIT_STAFFELMINJG")                     \
  X(STR_STAFFELMAXJG, "#STR_VEMELDEDIT_STAFFELMAXJG")                     \
  X(COM_STAFFELGENS, "#COM_VEMELDEDIT_STAFFELGENS")                       \
  X(BUT_STAFFELNEU, "#BUT_VEMELDEDIT_STAFFELNEU")                         \
  X(BUT_STAFFELDEL, "#BUT_VEMELDEDIT_STAFFELDEL")                         \
  X(SPL_STAFFEL, "#SPL_VEMELDEDIT_STAFFEL")                               \
  X(LII_STAFFELMELDUNG, "#LII_VEMELDEDIT_STAFFELMELDUNG")                 \
  X(STR_STAFFELMELDEZEIT, "#STR_VEMELDEDIT_STAFFELMELDEZEIT")             \
  X(BUT_STAFFELMELDEZEIT, "#BUT_VEMELDEDIT_STAFFELMELDEZEIT")             \
  X(BUT_STAFFELSCHWIMMERFINDEN, "#BUT_VEMELDEDIT_STAFFELSCHWIMMERFINDEN") \
  X(STR_STAFFELSUCHE, "#STR_VEMELDEDIT_STAFFELSUCHE")                     \
  X(LII_STAFFELSCHWIMMER, "#LII_VEMELDEDIT_STAFFELSCHWIMMER")             \
  X(COM_STAFFELPOSITION, "#COM_VEMELDEDIT_STAFFELPOSITION")               \
  X(COM_KARIVEREIN, "#COM_VEMELDEDIT_KARIVEREIN")                         \
  X(LII_KARI, "#LII_VEMELDEDIT_KARI")                                     \
  X(TXT_KARI, "#TXT_VEMELDEDIT_KARI")                                     \
  X(TXT_KARILIZENZ, "#TXT_VEMELDEDIT_KARILIZENZ")                         \
  X(CHE_KARIMELDUNG, "#CHE_VEMELDEDIT_KARIMELDUNG")                       \
  X(LII_KARIMELDUNG, "#LII_VEMELDEDIT_KARIMELDUNG")                       \
  X(COM_KARIEINSATZ, "#COM_VEMELDEDIT_KARIEINSATZ")                       \
  X(BUT_KARIEINSATZ, "#BUT_VEMELDEDIT_KARIEINSATZ")                       \
  X(COM_TRAINERVEREIN, "#COM_VEMELDEDIT_TRAINERVEREIN")                   \
  X(LII_TRAINER, "#LII_VEMELDEDIT_TRAINER")                               \
  X(TXT_EINZEL, "#TXT_VEMELDEDIT_EINZEL")                                 \
  X(TXT_STAFFEL, "#TXT_VEMELDEDIT_STAFFEL")                               \
  X(TXT_KARIMG, "#TXT_VEMELDEDIT_KARIMG")                                 \
  X(TXT_GELD, "#TXT_VEMELDEDIT_GELD")                                     \
  X(RESERVE1, "#TXT_VEMELDEDIT_RESERVE1")                                 \
  X(RESERVE2, "#TXT_VEMELDEDIT_RESERVE2")
QUV_DECLARE_IDS(vemeldedit, VEMELDEDIT_IDS)

constexpr std::int64_t kMenuPage = 26;
constexpr std::int64_t kMenuInsert = kEntrykitMenuInsert, kMenuDelete = kEntrykitMenuDelete;
constexpr std::int64_t kMenuUp = kEntrykitMenuUp, kMenuDown = kEntrykitMenuDown, kMenuReturn = kEntrykitMenuReturn;

// Cells of the individual-entries list.
constexpr int kCellPflicht = 4, kCellMelde = 5,
              kCellBest = 6, kCellZuletzt = 7, kEntryCells = 8;
// Cells of the relay-entries list.
constexpr int kRelayAnzahl = 1, kRelayPflicht = 5, kRelayMelde = 6, kRelayCells = 7;

// Which entry-time field has the focus: Up, Down, Insert and Delete act on its list.
enum TimeField { kNoField, kEntryField, kRelayField };

// How a time field is taken into its row: asked for (the take-over button, Insert), the row left
// (another row, Tab, another athlete, team, meet, tab or page), or Enter, which takes it as leaving
// the row does and an emptied field as well.
enum Take { kAsked = 0, kLeft = 1, kEnter = 2 };

// The check marks of an entries list by event (the rows' item data).
using Ticks = std::map<std::int64_t, bool>;

struct Page {
  // The event (item data of its row) the user last chose in each entries list; the time field
  // shows it while its row is in sight. A sort or a filter leaves it chosen. -1: none.
  std::int64_t entryRecord = -1, relayEntryRecord = -1;
  // What each time field showed when its row was shown; a field left with another text holds input.
  std::string entryShown, relayShown;
  // A held time was refused when it was written.
  bool entryRefused = false, relayRefused = false;
  std::map<std::string, std::int64_t> portalReturns;
  // Row texts of the four check-box lists at their last comparison.
  std::vector<std::string> vemeldeditEntriesSnapshot, vemeldeditRelayEntriesSnapshot;
  std::vector<std::string> vemeldeditSessionsSnapshot, vemeldeditCoachesSnapshot;
  // The cached meet: its individual events by ranking, its qualifying times and values.
  std::vector<VEMELDEDIT_WERTUNG> eventCache;
  std::vector<VEMELDEDIT_PFLICHTZEIT> qualifyingCache;
  std::int64_t lastMeet = -1, lastAthlete = -1;
  VEMELDEDIT_MEETINFO meet;
  // Stroke and distance of the listed events, by event id.
  std::map<std::int64_t, std::pair<std::int64_t, std::int64_t>> listedStroke;
  std::map<std::int64_t, std::int64_t> relayDistance;  // metres of the listed relay events (all legs), by id
  TimeField timeField = kNoField;
  // The cached meet of the relay entries: its relay events by ranking, their qualifying times, its
  // year, what its swimmers could have, and the team of the last fill.
  std::vector<VEMELDEDIT_RELAY_WERTUNG> relayCache;
  std::vector<VEMELDEDIT_PFLICHTZEIT> relayQualifying;
  XM_MEETAGES relayAges;
  std::int64_t relayMeet = -1, relayTeam = -1, relayYear = 0;
  // The line-up of the selected relay entry being edited.
  std::vector<VEMELDEDIT_STAFFELSCHWIMMER> relaySwimmers;
  // Whose entries the two entry lists show (-1: none): their saves go there, whatever is selected
  // in the athletes or relay teams list by the time a change is taken.
  std::int64_t listAthlete = -1, listMeet = -1, listTeam = -1, listRelayMeet = -1;
  // The relay entry the line-up belongs to: its team and event (-1: none loaded).
  std::int64_t lineUpTeam = -1, lineUpEvent = -1;
  // The check marks of the two entry lists as the page last knew them, to tell the row the user
  // ticked or cleared.
  Ticks entryTicks, relayTicks;
  VEMELDEDIT_PORTAL portal;
};

Page& page() {
  static Page p;
  return p;
}

using misc::num;

using pagekit::disable;

// Item data of the chosen entry of a combo; fallback when none is chosen.
std::int64_t selectedData(Id id, std::int64_t fallback) {
  const int entry = static_cast<int>(rt::guiGetState(g(id)));
  return entry >= 0 && entry < rt::guiCountItems(g(id)) ? rt::guiGetItemData(g(id), entry) : fallback;
}

using pagekit::selectedRow;

using pagekit::cell;

using pagekit::ticked;

// A swim time cell in hundredths; an empty cell counts 0.
std::int64_t hundredths(const std::string& text) {
  if (text.empty()) return 0;
  return miscTextToInt(convTime(0, text, CONV_GERMAN, CONV_DB));
}

std::string swimTime(std::int64_t time) {
  return convTime(time, "", CONV_DB, CONV_GERMAN);
}

std::string dsvDate(std::int64_t date) {
  return convDate(num(date), CONV_DB, CONV_DSV);
}

// Row texts of a list over its first cells, for the snapshots. In their own order: a click on a
// column header only reorders the rows, which changes nothing to store.
std::vector<std::string> rowTexts(Id list, int cells) {
  std::vector<std::string> rows;
  for (int row = 0; row < rt::guiCountItems(g(list)); ++row) {
    std::vector<std::string> texts;
    for (int c = 0; c < cells; ++c) texts.push_back(cell(list, row, c));
    rows.push_back(vemeldeditRowText(ticked(list, row), texts));
  }
  std::sort(rows.begin(), rows.end());
  return rows;
}

// The selected row of a list while the type-ahead filter shows it; -1 otherwise. A row the filter
// hides is no row the user can see to edit.
int shownSelectedRow(Id list) {
  const int row = selectedRow(list);
  return row >= 0 && rt::guiListRowShown(g(list), row) ? row : -1;
}

// The row of a list under the mouse at the event, when it is the selected row shown; else -1.
int clickedSelectedRow(Id list, UI_EVENT* event) {
  std::int64_t column = -1, row = -1;
  uiListHitTest(g(list), uiEventGetMouseX(event), uiEventGetMouseY(event), column, row);
  return row >= 0 && row == shownSelectedRow(list) ? static_cast<int>(row) : -1;
}

// The event of the chosen row of an entries list, also while the type-ahead filter hides that row
// (the list's chosen row leaves hidden rows out); -1 when none is chosen. A filter that hides the
// chosen row and shows it again so leaves the same event chosen.
std::int64_t chosenEvent(Id list) {
  const std::int64_t gadget = g(list);
  const std::int64_t shown = pagekit::chosenRecord(gadget);
  if (shown >= 0) return shown;
  for (int row = 0; row < rt::guiCountItems(gadget); ++row)
    if (rt::guiGetItemState(gadget, row) & rt::kGuiItemSelected) return rt::guiGetItemData(gadget, row);
  return -1;
}

void noteTicks(Id list, Ticks& ticks) {
  ticks.clear();
  for (int row = 0; row < rt::guiCountItems(g(list)); ++row)
    ticks[rt::guiGetItemData(g(list), row)] = ticked(list, row);
}

void noteTick(Ticks& ticks, std::int64_t event, bool on) {
  const auto it = ticks.find(event);
  if (it != ticks.end()) it->second = on;
}

// A check box ticked or cleared by the user makes its row the chosen one (a click on the box alone
// leaves the selection where it was), so the time field edits the row just ticked. The ticks are
// told apart by event, so rows that a sort moved count as unchanged. Notes the ticks.
void selectTickedRow(Id list, Ticks& ticks) {
  const std::int64_t gadget = g(list);
  for (int row = 0; row < rt::guiCountItems(gadget); ++row) {
    const auto it = ticks.find(rt::guiGetItemData(gadget, row));
    if (it == ticks.end() || it->second == ticked(list, row)) continue;
    if (row != selectedRow(list) && rt::guiListRowShown(gadget, row)) rt::guiSetState(gadget, row);
    break;
  }
  noteTicks(list, ticks);
}

using pagekit::rowOfRecord;

// Ticks the row of each stored entry's event and shows its time; the number of entries shown.
std::int64_t showEntryRows(Id listId, int timeCell, const std::vector<VEMELDEDIT_ENTRY>& entries) {
  const std::int64_t list = g(listId);
  const int rows = rt::guiCountItems(list);
  std::int64_t shown = 0;
  for (const VEMELDEDIT_ENTRY& e : entries) {
    for (int row = 0; row < rows; ++row) {
      if (rt::guiGetItemData(list, row) != e.iWettkampf) continue;
      rt::guiSetItemText(list, row, swimTime(e.iZeit), timeCell);
      rt::guiSetItemState(list, row, rt::kGuiItemChecked);
      ++shown;
      break;
    }
  }
  return shown;
}

// The entries a list of events stands for: every row's event in `listed`, the ticked ones with
// their times in `entries`. A ticked row without a time shows "0:00,00"; an unticked row loses its
// time, and the time field with it.
void readEntryRows(Id list, int timeCell, Id timeField, std::vector<std::int64_t>& listed,
                   std::vector<VEMELDEDIT_ENTRY>& entries) {
  const std::int64_t gadget = g(list);
  for (int row = 0; row < rt::guiCountItems(gadget); ++row) {
    listed.push_back(rt::guiGetItemData(gadget, row));
    const std::string time = cell(list, row, timeCell);
    if (ticked(list, row)) {
      if (time.empty()) rt::guiSetItemText(gadget, row, "0:00,00", timeCell);
      entries.push_back({listed.back(), hundredths(time)});
    } else if (!time.empty()) {
      rt::guiSetItemText(gadget, row, "", timeCell);
      rt::guiSetText(g(timeField), "");
    }
  }
}

// Gives every row of a list of athletes or teams the icon of whether the query finds entries of its
// key in the selected meet. 1, or 0 for an empty list or a failed query.
int markEntered(Id listId,
                int (*query)(std::int64_t, const std::vector<std::int64_t>&, std::set<std::int64_t>&)) {
  const std::int64_t list = g(listId);
  std::vector<std::int64_t> ids;
  for (int row = 0; row < rt::guiCountItems(list); ++row) {
    rt::guiSetItemImage(list, row, vemeldeditEntryIcon(false));
    ids.push_back(rt::guiGetItemData(list, row));
  }
  if (ids.empty()) return 0;
  std::set<std::int64_t> entered;
  if (!query(vemeldeditSelectedMeet(), ids, entered)) return 0;
  for (int row = 0; row < rt::guiCountItems(list); ++row)
    if (entered.count(rt::guiGetItemData(list, row)))
      rt::guiSetItemImage(list, row, vemeldeditEntryIcon(true));
  return 1;
}

void setTextColours(Id id, int back, int front) {
  rt::guiSetColor(g(id), rt::kGuiColorBack, back);
  rt::guiSetColor(g(id), rt::kGuiColorFront, front);
}

void emptyAthleteTexts() {
  for (Id id : {TXT_SCHWIMMER, TXT_STATUS, TXT_SPORTATTEST, TXT_JAHRESLIZENZ}) rt::guiSetText(g(id), "");
  for (Id id : {TXT_STATUS, TXT_SPORTATTEST, TXT_JAHRESLIZENZ}) rt::guiSetColor(g(id), rt::kGuiColorBack, -1);
}

void showStartCount(std::int64_t n, std::int64_t maxStarts) {
  rt::guiSetText(g(TXT_STATUS), "Meldungen für diesen Sportler: " + num(n));
  if (maxStarts > 0 && n > maxStarts)
    setTextColours(TXT_STATUS, VEMELDEDIT_RED, VEMELDEDIT_WHITE);
  else
    setTextColours(TXT_STATUS, -1, VEMELDEDIT_BLACK);
}

void disableEntryTimeEditor() {
  for (Id id : {STR_EINZELMELDEZEIT, BUT_EINZELMELDEZEIT, HYL_EINZELMELDEZEIT}) disable(id, true);
  rt::guiSetText(g(HYL_EINZELMELDEZEIT), "");
}

// While an entry-time field has the focus, Up and Down move through its list's rows.
void timeFieldFocus(TimeField field) {
  page().timeField = field;
  entrykitTimeFieldKeys(field != kNoField);
}

void selectEntryRowAgain(Id id, std::int64_t event) {
  const std::int64_t list = g(id);
  if (rowOfRecord(list, event) >= 0) pagekit::chooseRecord(list, event);
  timeFieldFocus(kNoField);
  rt::guiSetFocus(list);
}

// The field shows the event's entry time: what is typed there is held for that event and written
// as leaving its row does, before the page shows another athlete, team, meet or tab, or is left.
void holdTime(bool relay, std::int64_t event) {
  Page& p = page();
  const std::int64_t field = g(relay ? STR_STAFFELMELDEZEIT : STR_EINZELMELDEZEIT);
  if (event < 0) {
    uiHoldRelease(field);
    return;
  }
  (relay ? p.relayShown : p.entryShown) = rt::guiGetText(field);
  uiHoldBind(field, [relay, event] {
    const int taken = relay ? vemeldeditTakeRelayEntryTime(kLeft, event) : vemeldeditApplyEntryTime(kLeft, event);
    if (!taken) (relay ? page().relayRefused : page().entryRefused) = true;
  });
}

// Writes what the time field holds for its event: what was typed, or a text other than the one it
// showed (the best time the link put there). True when the time was refused.
bool commitTime(bool relay) {
  Page& p = page();
  const std::int64_t field = g(relay ? STR_STAFFELMELDEZEIT : STR_EINZELMELDEZEIT);
  bool& refused = relay ? p.relayRefused : p.entryRefused;
  refused = false;
  if (!rt::guiDisabled(field) && rt::guiGetText(field) != (relay ? p.relayShown : p.entryShown)) uiHoldTyped(field);
  uiHoldCommit(field);
  return refused;
}

// Every time typed and not yet taken is written for its event.
void commitTimes() {
  commitTime(false);
  commitTime(true);
}

// The user chose another row of the individual entries: the time typed for the event left is
// taken for it, and the field shows the event chosen.
void enterEntryRow() {
  Page& p = page();
  commitTime(false);
  p.entryRecord = chosenEvent(LII_EINZELMELDUNG);
  vemeldeditShowEntryTime();
}

// A change of the individual entries: a row whose box the user ticked becomes the chosen one; a
// changed list is saved. Only another chosen event is a row change: a sort or the type-ahead
// filter (its keys, Space, Backspace) leaves the chosen event, and the keys stay with the list.
void entryRowChanged() {
  Page& p = page();
  selectTickedRow(LII_EINZELMELDUNG, p.entryTicks);
  if (vemeldeditEntriesChanged()) vemeldeditSaveEntries();
  if (chosenEvent(LII_EINZELMELDUNG) != p.entryRecord) enterEntryRow();
}

// The box of a refused time swallows the choice the user made meanwhile (another meet, athlete,
// relay team or row): the page follows what the user sees chosen.
void followTheChoice(bool relay) {
  const Page& p = page();
  const auto post = [](Id id) { uiEventPost(kUiEventGadget, kUiWinMain, g(id), kUiTypeChange); };
  const auto moved = [](Id list, std::int64_t shown) {
    const int row = shownSelectedRow(list);
    return shown >= 0 && row >= 0 && rt::guiGetItemData(g(list), row) != shown;
  };
  if (p.listMeet >= 0 && vemeldeditSelectedMeet() != p.listMeet)
    post(COM_VERANSTALTUNG);
  else if (!relay && moved(LII_SCHWIMMER, p.listAthlete))
    post(LII_SCHWIMMER);
  else if (!relay && chosenEvent(LII_EINZELMELDUNG) != p.entryRecord)
    post(LII_EINZELMELDUNG);
  else if (relay && moved(LII_STAFFEL, p.listTeam))
    post(LII_STAFFEL);
  else if (relay && chosenEvent(LII_STAFFELMELDUNG) != p.relayEntryRecord)
    post(LII_STAFFELMELDUNG);
}

void relayEntryRowChanged();
void vemeldeditShowEntryTimeAgain(bool relay);

void moveEntryRow(Id id, int step) {
  const std::int64_t list = g(id);
  const int row = selectedRow(id);
  // Rows the type-ahead filter hides are passed over.
  const int target = pagekit::nextShownRow(list, row, step);
  if (row >= 0 && target >= 0) {
    rt::guiSetState(list, target);
    uiEventPost(kUiEventGadget, kUiWinMain, list, kUiTypeChange);
    return;
  }
  // The first and the last row stay chosen when the move would leave the list; the typed time
  // is taken as leaving the row does, and the field shows the row again.
  vemeldeditShowEntryTimeAgain(id == LII_STAFFELMELDUNG);
}

// "alle melden", "alle löschen": the rows in sight; a filter on means these rows, and the rows it
// hides keep their ticks.
void setAllEntries(bool on) {
  Page& p = page();
  rt::guiSetText(g(STR_EINZELMELDEZEIT), "");
  const std::int64_t list = g(LII_EINZELMELDUNG);
  for (int row = 0; row < rt::guiCountItems(list); ++row)
    if (rt::guiListRowShown(list, row)) rt::guiSetItemState(list, row, on ? rt::kGuiItemChecked : 0);
  noteTicks(LII_EINZELMELDUNG, p.entryTicks);
  vemeldeditSaveEntries();
  disableEntryTimeEditor();
  p.entryRecord = chosenEvent(LII_EINZELMELDUNG);
}

// "Bestzeiten übernehmen": the ticked rows in sight.
// The best times' period "von" after "bis": refused with its reason; true when refused.
bool periodReversed() {
  const std::string refused =
      valuesDateRangeMessage(uiDateGet(g(DAT_ZEITRAUMVON)), uiDateGet(g(DAT_ZEITRAUMBIS)), "Zeitraum");
  if (!refused.empty()) uiNumberRefuse(g(DAT_ZEITRAUMVON), refused);
  return !refused.empty();
}

void takeBestTimes() {
  if (periodReversed()) return;
  rt::guiSetText(g(STR_EINZELMELDEZEIT), "");
  const std::int64_t list = g(LII_EINZELMELDUNG);
  for (int row = 0; row < rt::guiCountItems(list); ++row)
    if (rt::guiListRowShown(list, row) && ticked(LII_EINZELMELDUNG, row))
      rt::guiSetItemText(list, row, cell(LII_EINZELMELDUNG, row, kCellBest), kCellMelde);
  vemeldeditSaveEntries();
  disableEntryTimeEditor();
}

// Takes the field's time into the row of the event it shows (Insert: asked for; Enter: as leaving
// the row); the row stays chosen for Up and Down, and the list gets the keys.
void takeFieldTime(int mode) {
  if (page().timeField == kEntryField) {
    const std::int64_t event = page().entryRecord;
    vemeldeditApplyEntryTime(mode, event);
    selectEntryRowAgain(LII_EINZELMELDUNG, event);
  } else if (page().timeField == kRelayField) {
    const std::int64_t event = page().relayEntryRecord;
    vemeldeditTakeRelayEntryTime(mode, event);
    selectEntryRowAgain(LII_STAFFELMELDUNG, event);
  }
}

// Insert takes the best time the link shows (individual entries) or the typed time.
void insertKey() {
  if (page().timeField == kEntryField)
    rt::guiSetText(g(STR_EINZELMELDEZEIT), rt::guiGetText(g(HYL_EINZELMELDEZEIT)));
  takeFieldTime(kAsked);
}

void deleteKey() {
  const bool relay = page().timeField == kRelayField;
  if (page().timeField == kNoField) return;
  const Id id = relay ? LII_STAFFELMELDUNG : LII_EINZELMELDUNG;
  const std::int64_t event = relay ? page().relayEntryRecord : page().entryRecord;
  const std::int64_t list = g(id);
  const int row = rowOfRecord(list, event);
  if (event < 0 || row < 0) return;
  rt::guiSetItemText(list, row, "", relay ? kRelayMelde : kCellMelde);
  rt::guiSetItemState(list, row, rt::kGuiItemSelected);
  noteTick(relay ? page().relayTicks : page().entryTicks, event, false);
  if (relay) {
    rt::guiSetText(g(STR_STAFFELMELDEZEIT), "");
    uiHoldDone(g(STR_STAFFELMELDEZEIT));
    vemeldeditSaveRelayEntries();
  } else {
    rt::guiSetText(g(STR_EINZELMELDEZEIT), "");
    uiHoldDone(g(STR_EINZELMELDEZEIT));
    vemeldeditSaveEntries();
  }
  selectEntryRowAgain(id, event);
}

// The user chose another relay entry: the time typed for the entry left is taken for it, the
// line-up of the entry chosen opens and the field shows it.
void enterRelayEntryRow() {
  Page& p = page();
  commitTime(true);
  vemeldeditLoadRelayLineUp();
  p.relayEntryRecord = chosenEvent(LII_STAFFELMELDUNG);
  vemeldeditShowRelayEntryTime();
}

// A change of the relay entries: as for the individual entries.
void relayEntryRowChanged() {
  Page& p = page();
  selectTickedRow(LII_STAFFELMELDUNG, p.relayTicks);
  if (vemeldeditRelayEntriesChanged()) vemeldeditSaveRelayEntries();
  if (chosenEvent(LII_STAFFELMELDUNG) != p.relayEntryRecord) enterRelayEntryRow();
}

// The chosen row stays: its typed time is taken as leaving it does, and the field shows it again.
void vemeldeditShowEntryTimeAgain(bool relay) {
  commitTime(relay);
  if (relay) {
    if (page().lineUpEvent != page().relayEntryRecord) vemeldeditLoadRelayLineUp();
    vemeldeditShowRelayEntryTime();
  } else {
    vemeldeditShowEntryTime();
  }
}

// A click on the chosen row takes its time field up again, as the click on another row does (a
// click that changes no selection sends no row change).
void entryListClicked(UI_EVENT* event) {
  const int row = clickedSelectedRow(LII_EINZELMELDUNG, event);
  if (row < 0) return;
  if (rt::guiGetItemData(g(LII_EINZELMELDUNG), row) != page().entryRecord)
    entryRowChanged();
  else
    vemeldeditShowEntryTimeAgain(false);
}

void relayListClicked(UI_EVENT* event) {
  const int row = clickedSelectedRow(LII_STAFFELMELDUNG, event);
  if (row < 0) return;
  if (rt::guiGetItemData(g(LII_STAFFELMELDUNG), row) != page().relayEntryRecord)
    relayEntryRowChanged();
  else
    vemeldeditShowEntryTimeAgain(true);
}

// The athlete chosen is the one whose entries the list shows, for the meet chosen.
bool sameAthleteShown() {
  const Page& p = page();
  const int row = selectedRow(LII_SCHWIMMER);
  return row >= 0 && p.listAthlete >= 0 && rt::guiGetItemData(g(LII_SCHWIMMER), row) == p.listAthlete &&
         vemeldeditSelectedMeet() == p.listMeet;
}

// The relay team chosen is the one whose entries the relay list shows, for the meet chosen.
bool sameTeamShown() {
  const Page& p = page();
  const int row = selectedRow(LII_STAFFEL);
  return row >= 0 && p.listTeam >= 0 && rt::guiGetItemData(g(LII_STAFFEL), row) == p.listTeam &&
         vemeldeditSelectedMeet() == p.listRelayMeet;
}

void relayTeamChanged() {
  vemeldeditShowRelayTeam(selectedRow(LII_STAFFEL) < 0 ? 0 : 1);
  vemeldeditLoadRelayEvents(0);
  vemeldeditLoadRelayLineUp();
  vemeldeditShowRelayLineUp();
}

// The relay team form's save ("neue Staffel" / "ändern"), also behind "Ja" to the form question.
// The teams list shows the team as stored at once: leaving the form for another team, club or meet
// reads no list again.
bool relayTeamStored() {
  if (!entrykitRelayNameGiven(g(STR_STAFFELNAME))) return false;
  if (vemeldeditSaveRelayTeam(0) != 1) return false;
  vemeldeditLoadRelayTeams();
  return true;
}

void relayTeamSaved(int mode) {
  if (mode == 0) {
    if (!uiFormSaveButton(g(BUT_STAFFELNEU))) return;
  } else {
    vemeldeditSaveRelayTeam(mode);
    vemeldeditLoadRelayTeams();
  }
  vemeldeditLoadRelayEvents(0);
}

// The position goes to the swimmer the user chose, and the line-up keeps its order while it is
// edited: the next click hits the swimmer the user sees there.
void relayPositionChosen() {
  const int row = shownSelectedRow(LII_STAFFELSCHWIMMER);
  const std::int64_t athlete = row < 0 ? -1 : rt::guiGetItemData(g(LII_STAFFELSCHWIMMER), row);
  if (!vemeldeditSetRelayPosition()) return;
  vemeldeditShowRelayLineUp();
  const int again = rowOfRecord(g(LII_STAFFELSCHWIMMER), athlete);
  if (again >= 0) rt::guiSetState(g(LII_STAFFELSCHWIMMER), again);
  vemeldeditShowSwimmerPosition();
  vemeldeditSaveLineUp();
}

// A typed number proposes the team's name while none is given.
void relayNumberChanged() {
  const std::string number = rt::guiGetText(g(STR_STAFFELNUMMER));
  if (!number.empty() && rt::guiGetText(g(STR_STAFFELNAME)).empty())
    rt::guiSetText(g(STR_STAFFELNAME), number + ". Mannschaft");
}

void sessionRowChanged() {
  const bool none = selectedRow(LII_KARIMELDUNG) < 0;
  disable(COM_KARIEINSATZ, none);
  disable(BUT_KARIEINSATZ, none);
  if (!none) rt::guiSetText(g(COM_KARIEINSATZ), cell(LII_KARIMELDUNG, selectedRow(LII_KARIMELDUNG), 1));
  if (vemeldeditSessionsChanged()) vemeldeditSaveOfficialSessions();
}

// A relay team form with nothing typed shows what the page lists now as stored: "Nein" to a team
// typed next brings these values back, not those of the form's last showing (none, before the
// page was first opened).
void teamFormWithChoosers() {
  if (!uiFormChanged(g(BUT_STAFFELNEU))) uiFormShown(g(BUT_STAFFELNEU));
}

// The steps of the page's opening that belong to this tab and the summary.
void pageOpened() {
  // A time typed before the page was opened again belongs to the event it was typed for.
  commitTimes();
  uiHoldRelease(g(STR_EINZELMELDEZEIT));
  uiHoldRelease(g(STR_STAFFELMELDEZEIT));
  if (uiDataChangeCheck(g(COM_VERANSTALTUNG), "db.ve.veranstaltung") == 1) vemeldeditFillMeets();
  if (uiDataChangeCheck(g(COM_VEREIN), "db.ve.verein") == 1) vemeldeditFillClubs();
  if (uiDataChangeCheck(g(COM_TG), "db.ve.gruppe") == 1) vemeldeditFillGroups();
  vemeldeditLoadAthletes();
  vemeldeditLoadRelayTeams();
  vemeldeditLoadOfficials();
  vemeldeditLoadCoaches();
  vemeldeditLoadEvents(1);
  vemeldeditLoadRelayEvents(1);
  vemeldeditShowEntrySummary();
  for (Id id : {LII_EINZELMELDUNG, LII_STAFFELMELDUNG, LII_STAFFELSCHWIMMER, LII_KARIMELDUNG, STR_EINZELMELDEZEIT,
                BUT_EINZELMELDEZEIT, HYL_EINZELMELDEZEIT, STR_STAFFELMELDEZEIT, BUT_STAFFELMELDEZEIT,
                BUT_STAFFELSCHWIMMERFINDEN})
    disable(id, true);
  rt::guiSetText(g(HYL_EINZELMELDEZEIT), "");
  page().entryRecord = -1;
  page().relayEntryRecord = -1;
  // The lists wait for a choice: choosing the athlete or team shown before fills them again.
  page().listAthlete = page().listMeet = -1;
  page().listTeam = page().listRelayMeet = -1;
  teamFormWithChoosers();
}

// What the page does not offer and why, shown where the user looks for it: beside the meet chooser
// (its tooltip) and in the status line.
void showHidden() {
  std::vector<std::string> meets;
  std::int64_t withoutRanking = 0;
  if (!vemeldeditQueryHidden(rt::dateToday(), vemeldeditSelectedMeet(), meets, withoutRanking)) return;
  const std::string hint = vemeldeditHiddenText(meets, withoutRanking);
  rt::guiSetTooltip(g(COM_VERANSTALTUNG), hint);
  // The status bar cuts what it cannot show: it gets the counts, the chooser's hint the names.
  if (!hint.empty()) uiStatusSet(vemeldeditHiddenStatus(meets.size(), withoutRanking));
}

void meetChanged() {
  showHidden();
  if (rt::guiCountItems(g(LII_SCHWIMMER)) == 0) vemeldeditLoadAthletes();
  vemeldeditMarkEnteredAthletes();
  vemeldeditLoadEvents(0);
  vemeldeditShowPortalAnswers(page().portalReturns);
  vemeldeditLoadRelayTeams();
  vemeldeditLoadRelayEvents(0);
  vemeldeditMarkEnteredOfficials();
  vemeldeditLoadOfficialSessions();
  vemeldeditLoadCoaches();
  vemeldeditShowEntrySummary();
  teamFormWithChoosers();
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Combos

std::int64_t vemeldeditSelectedMeet() {
  return selectedData(COM_VERANSTALTUNG, -1);
}

int vemeldeditFillMeets() {
  const std::int64_t today = rt::dateToday();
  std::vector<VEMELDEDIT_MEET> meets;
  if (!vemeldeditQueryMeets(today, meets)) return 0;
  const std::int64_t combo = g(COM_VERANSTALTUNG);
  rt::guiClearItems(combo);
  for (const VEMELDEDIT_MEET& m : meets)
    rt::guiSetItemData(combo, rt::guiAddItem(combo, -1, vemeldeditMeetText(m), uiIconCourse(m.iBahnlaenge)), m.iId);
  rt::guiSetState(combo, vemeldeditPreselectMeet(meets, today));
  if (meets.empty()) showHidden();
  // The chosen meet loads as if the user had chosen it, after the current event.
  uiEventPost(kUiEventGadget, kUiWinMain, combo, kUiTypeChange);
  return 1;
}

int vemeldeditFillClubs() {
  std::vector<VEPICK_CLUB> clubs;
  const int ok = vepickQueryClubs(clubs);
  vepickPutClubs({g(COM_VEREIN), g(COM_KARIVEREIN), g(COM_TRAINERVEREIN)}, clubs, {kVepickAllClubs, true, -1});
  vepickPutClubs({g(COM_STAFFELVEREIN)}, clubs);
  return ok;
}

int vemeldeditFillGroups() {
  const std::int64_t combo = g(COM_TG);
  rt::guiClearItems(combo);
  rt::guiSetItemData(combo, rt::guiAddItem(combo, -1, "< alle Sportler >"), -2);
  rt::guiSetItemData(combo, rt::guiAddItem(combo, -1, "< alle aktiven Sportler >"), -1);
  rt::guiSetState(combo, -1);
  std::vector<VEMELDEDIT_GROUP> groups;
  if (!vemeldeditQueryGroups(groups)) return 0;
  const std::int64_t icon = uiImageGet(uiPictureOfMenuItem(22), 16, 16);
  for (const VEMELDEDIT_GROUP& gr : groups) rt::guiSetItemData(combo, rt::guiAddItem(combo, -1, gr.zName, icon), gr.iId);
  rt::guiSetState(combo, 1);
  return 1;
}

// ---------------------------------------------------------------------------------------------
// Athletes

std::map<std::string, std::int64_t>& vemeldeditPortalReturns() {
  return page().portalReturns;
}

std::int64_t vemeldeditEntryIcon(bool entered) {
  if (entered) return uiImageGet(&kUiPicMsgSuccess, 16, 16);
  static std::int64_t blank = 0;
  if (!blank || !rt::guiImageExists(blank)) blank = rt::guiImageCreate(16, 16, 0xFFFFFF);
  return blank;
}

int vemeldeditLoadAthletes() {
  const std::int64_t list = g(LII_SCHWIMMER);
  uiListClear(list, 0);
  const std::int64_t club = selectedData(COM_VEREIN, -1);
  const std::int64_t group = selectedData(COM_TG, -1);
  if (vemeldeditSelectedMeet() < 0) return 0;
  std::vector<VEMELDEDIT_ATHLETE> athletes;
  if (!vemeldeditQueryAthletes(club, group, rt::guiGetState(g(CHE_EINZELNOSORT)) == 1, athletes)) return 0;
  for (const VEMELDEDIT_ATHLETE& a : athletes) {
    const std::string text = "\n" + a.zName + "\n" + a.zVorname + "\n" + num(a.iGeburtstag / 10000) + "\n" +
                             vemeldeditLicenceCode(a.zCode);
    rt::guiSetItemData(list, rt::guiAddItem(list, -1, text), a.iId);
  }
  rt::guiSetState(list, -1);
  rt::guiSetText(g(TXT_SCHWIMMERANZ), "Anzahl Einträge: " + num(rt::guiCountItems(list)));
  vemeldeditMarkEnteredAthletes();
  vemeldeditShowPortalAnswers(page().portalReturns);
  return 1;
}

int vemeldeditShowPortalAnswers(const std::map<std::string, std::int64_t>& answers) {
  const std::int64_t meet = vemeldeditSelectedMeet();
  if (meet < 0) return 0;
  const auto forMeet = answers.find("_veranst");
  const bool sameMeet = forMeet != answers.end() && forMeet->second == meet;
  const std::int64_t list = g(LII_SCHWIMMER);
  for (int row = 0; row < rt::guiCountItems(list); ++row) {
    const auto it = answers.find(num(rt::guiGetItemData(list, row)));
    if (!sameMeet || it == answers.end()) {
      rt::guiSetItemColor(list, row, rt::kGuiColorBack, -1, -1);
      continue;
    }
    switch (it->second) {
      case 0: rt::guiSetItemColor(list, row, rt::kGuiColorBack, 0xFF8B00, -1); break;
      case -1: rt::guiSetItemColor(list, row, rt::kGuiColorBack, 0xC92424, -1); break;
      case 1: rt::guiSetItemColor(list, row, rt::kGuiColorBack, 0x559042, -1); break;
      default: break;
    }
  }
  return 1;
}

int vemeldeditMarkEnteredAthletes() {
  return markEntered(LII_SCHWIMMER, &vemeldeditQueryEnteredAthletes);
}

// ---------------------------------------------------------------------------------------------
// Individual entries

int vemeldeditLoadEvents(int mode) {
  Page& p = page();
  if (mode == 1) {
    p.eventCache.clear();
    p.qualifyingCache.clear();
    return 1;
  }
  // However the load ends, the rows as built are what is stored: a click that only chooses a row
  // finds nothing to write.
  struct Renew {
    ~Renew() { vemeldeditEntriesChanged(); }
  } renew;
  const std::int64_t list = g(LII_EINZELMELDUNG);
  disable(LII_EINZELMELDUNG, true);
  uiListClear(list, 0);
  p.listAthlete = p.listMeet = -1;
  p.entryTicks.clear();
  p.entryRecord = -1;
  p.listedStroke.clear();
  vemeldeditShowEntryTime();
  // The bulk buttons act on the events of an athlete: none listed, nothing to act on.
  for (Id id : {BUT_EINZELMELDEN, BUT_EINZELLOESCHEN, BUT_EINZELBESTZEIT}) disable(id, true);

  const int athleteRow = selectedRow(LII_SCHWIMMER);
  const std::int64_t meet = vemeldeditSelectedMeet();
  if (athleteRow < 0 || meet < 0) {
    emptyAthleteTexts();
    return 0;
  }
  const std::int64_t athlete = rt::guiGetItemData(g(LII_SCHWIMMER), athleteRow);
  if (athlete != p.lastAthlete) emptyAthleteTexts();
  if (meet != p.lastMeet || p.eventCache.empty()) {
    if (!vemeldeditQueryEventCache(meet, p.eventCache, p.qualifyingCache, p.meet)) return 0;
  }
  p.lastAthlete = athlete;
  p.lastMeet = meet;

  std::int64_t geburtstag = 0, gender = 0;
  if (!vemeldeditQueryAthlete(athlete, geburtstag, gender)) return 0;
  const std::int64_t year = geburtstag / 10000;
  const std::int64_t age = p.meet.iYear - year;

  for (const VEMELDEDIT_EVENT_ROW& r : vemeldeditEligibleEvents(p.eventCache, p.qualifyingCache, gender, year, age)) {
    const std::string text = num(r.iNr) + "\n" + num(r.iLaenge) + "\n" +
                             convStrokeTechnique(num(r.iSchwimmart), "", CONV_DB, CONV_GERMAN, 0) + "\n" +
                             num(r.iAbschnittNr) + "\n" + (r.iPflichtzeit >= 0 ? swimTime(r.iPflichtzeit) : "") +
                             "\n\n\n";
    rt::guiSetItemData(list, rt::guiAddItem(list, -1, text), r.iWettkampf);
    p.listedStroke[r.iWettkampf] = {r.iSchwimmart, r.iLaenge};
  }
  const int rows = rt::guiCountItems(list);

  std::vector<VEMELDEDIT_ENTRY> entries;
  if (!vemeldeditQueryEntries(athlete, meet, entries)) return 0;
  const std::int64_t n = showEntryRows(LII_EINZELMELDUNG, kCellMelde, entries);
  // From here the list shows this athlete's stored entries of the meet.
  p.listAthlete = athlete;
  p.listMeet = meet;
  noteTicks(LII_EINZELMELDUNG, p.entryTicks);
  for (Id id : {BUT_EINZELMELDEN, BUT_EINZELLOESCHEN, BUT_EINZELBESTZEIT}) disable(id, rows == 0);

  const std::int64_t athletes = g(LII_SCHWIMMER);
  rt::guiSetText(g(TXT_SCHWIMMER), rt::guiGetItemText(athletes, athleteRow, 1) + ", " +
                                       rt::guiGetItemText(athletes, athleteRow, 2) + " (" +
                                       rt::guiGetItemText(athletes, athleteRow, 3) + ")");
  showStartCount(n, p.meet.iMaxStarts);

  std::vector<VEMELDEDIT_LICENCE> licences;
  if (!vemeldeditQueryLicences(athlete, licences)) return 0;
  bool licence = false, attest = false;
  const std::int64_t today = rt::dateToday();
  for (const VEMELDEDIT_LICENCE& l : licences) {
    if (l.iTyp == 0) {
      licence = true;
      rt::guiSetText(g(TXT_JAHRESLIZENZ),
                     vemeldeditLicenceText(l.iAblauf, rt::guiGetItemText(athletes, athleteRow, 4)));
      rt::guiSetColor(g(TXT_JAHRESLIZENZ), rt::kGuiColorBack,
                      vemeldeditLicenceRed(l.iAblauf, p.meet.iYear) ? VEMELDEDIT_RED : VEMELDEDIT_GREEN);
    } else {
      attest = true;
      rt::guiSetText(g(TXT_SPORTATTEST), vemeldeditAttestText(l.iAblauf));
      rt::guiSetColor(g(TXT_SPORTATTEST), rt::kGuiColorBack,
                      vemeldeditAttestRed(l.iAblauf, today) ? VEMELDEDIT_RED : VEMELDEDIT_GREEN);
    }
  }
  if (!licence) {
    rt::guiSetText(g(TXT_JAHRESLIZENZ), " keine Jahreslizenz gefunden");
    rt::guiSetColor(g(TXT_JAHRESLIZENZ), rt::kGuiColorBack, VEMELDEDIT_RED);
  }
  if (!attest) {
    rt::guiSetText(g(TXT_SPORTATTEST), " kein Sportattest gefunden");
    rt::guiSetColor(g(TXT_SPORTATTEST), rt::kGuiColorBack, VEMELDEDIT_RED);
  }

  if (rows == 0) return 1;
  disable(LII_EINZELMELDUNG, false);
  rt::guiSetState(list, -1);

  std::int64_t course = selectedData(COM_BAHN, -1);
  if (course == -1) course = p.meet.iCourse;
  const std::int64_t from = uiDateGet(g(DAT_ZEITRAUMVON)), to = uiDateGet(g(DAT_ZEITRAUMBIS));
  // Each value goes into the first row, from the top, of the same stroke and distance.
  auto firstRow = [&](const VEMELDEDIT_STROKE_VALUE& v) {
    for (int row = 0; row < rows; ++row) {
      const auto it = p.listedStroke.find(rt::guiGetItemData(list, row));
      if (it != p.listedStroke.end() && it->second.first == v.iSchwimmart && it->second.second == v.iLaenge)
        return row;
    }
    return -1;
  };
  std::vector<VEMELDEDIT_STROKE_VALUE> values;
  if (!vemeldeditQueryLastDates(athlete, gender, course, from, to, values)) return 0;
  for (const VEMELDEDIT_STROKE_VALUE& v : values) {
    const int row = firstRow(v);
    if (row >= 0) rt::guiSetItemText(list, row, dsvDate(v.iWert), kCellZuletzt);
  }
  if (!vemeldeditQueryBestTimes(athlete, gender, course, from, to, values)) return 0;
  // Read at every change of the field: a text outside the rule scales nothing, as one without digits.
  std::int64_t percent = 0;
  std::string refused;
  if (!miscReadNumber(rt::guiGetText(g(STR_PROZENT)), kMiscNumberTimePercent, "Prozent der Bestzeit", percent,
                      refused))
    percent = 0;
  for (const VEMELDEDIT_STROKE_VALUE& v : values) {
    const int row = firstRow(v);
    if (row >= 0) rt::guiSetItemText(list, row, swimTime(vemeldeditScaleBestTime(v.iWert, percent)), kCellBest);
  }

  vemeldeditColourEntryRows();
  disableEntryTimeEditor();
  return 1;
}

void vemeldeditColourEntryRows() {
  const std::int64_t list = g(LII_EINZELMELDUNG);
  for (int row = 0; row < rt::guiCountItems(list); ++row) {
    const std::string entry = cell(LII_EINZELMELDUNG, row, kCellMelde);
    const std::int64_t q = hundredths(cell(LII_EINZELMELDUNG, row, kCellPflicht));
    const std::int64_t e = hundredths(entry);
    const std::int64_t b = hundredths(cell(LII_EINZELMELDUNG, row, kCellBest));
    rt::guiSetItemColor(list, row, rt::kGuiColorBack, VEMELDEDIT_LIGHTGREY, kCellMelde);
    rt::guiSetItemColor(list, row, rt::kGuiColorFront, VEMELDEDIT_BLACK, kCellMelde);
    if (q >= 1 && !entry.empty() && (e > q || e == 0)) {
      // The entry time misses the qualifying time.
      rt::guiSetItemColor(list, row, rt::kGuiColorFront, VEMELDEDIT_RED, -1);
      rt::guiSetItemColor(list, row, rt::kGuiColorBack, VEMELDEDIT_RED, kCellMelde);
      rt::guiSetItemColor(list, row, rt::kGuiColorFront, VEMELDEDIT_WHITE, kCellMelde);
    } else if (q >= 1 && (b > q || b == 0)) {
      // The best time misses it.
      rt::guiSetItemColor(list, row, rt::kGuiColorFront, VEMELDEDIT_GREY, -1);
      rt::guiSetItemColor(list, row, rt::kGuiColorFront, VEMELDEDIT_RED, kCellPflicht);
      rt::guiSetItemColor(list, row, rt::kGuiColorFront, VEMELDEDIT_RED, kCellBest);
    } else {
      rt::guiSetItemColor(list, row, rt::kGuiColorFront, VEMELDEDIT_BLACK, -1);
    }
  }
}

void vemeldeditShowEntryTime() {
  disableEntryTimeEditor();
  rt::guiSetText(g(STR_EINZELMELDEZEIT), "");
  const int row = shownSelectedRow(LII_EINZELMELDUNG);
  if (row < 0) {
    holdTime(false, -1);
    return;
  }
  const std::string best = cell(LII_EINZELMELDUNG, row, kCellBest);
  const std::int64_t b = hundredths(best);
  const std::int64_t q = hundredths(cell(LII_EINZELMELDUNG, row, kCellPflicht));
  rt::guiSetText(g(HYL_EINZELMELDEZEIT), swimTime(b));
  rt::guiSetColor(g(HYL_EINZELMELDEZEIT), rt::kGuiColorFront, q > 0 && (b == 0 || b > q) ? VEMELDEDIT_RED : -1);
  const std::string entry = cell(LII_EINZELMELDUNG, row, kCellMelde);
  rt::guiSetText(g(STR_EINZELMELDEZEIT), entry.empty() ? "0:00,00" : entry);
  entrykitTimeFieldShown(g(STR_EINZELMELDEZEIT));
  for (Id id : {STR_EINZELMELDEZEIT, BUT_EINZELMELDEZEIT, HYL_EINZELMELDEZEIT}) disable(id, false);
  rt::guiSetFocus(g(STR_EINZELMELDEZEIT));
  timeFieldFocus(kEntryField);
  uiEditSetSelection(g(STR_EINZELMELDEZEIT), 0, -1);
  holdTime(false, rt::guiGetItemData(g(LII_EINZELMELDUNG), row));
}

int vemeldeditApplyEntryTime(int mode, std::int64_t event) {
  const std::int64_t list = g(LII_EINZELMELDUNG), field = g(STR_EINZELMELDEZEIT);
  uiHoldDone(field);
  const int r = event < 0 ? -1 : rowOfRecord(list, event);
  // Only a field that shows its row holds a time to take: once taken, refused or emptied it is
  // disabled, and what it still reads is no input for the row.
  if (r >= 0 && !rt::guiDisabled(field)) {
    std::string t;
    std::int64_t value = 0;
    const std::string current = cell(LII_EINZELMELDUNG, r, kCellMelde);
    // A field the user emptied and left keeps the stored time (whatever the mask made of its text as
    // the focus left); the field shows it again.
    if (mode == kLeft && entrykitTimeFieldEmptied(field)) {
      rt::guiSetText(field, current.empty() ? "0:00,00" : current);
      disableEntryTimeEditor();
      return 1;
    }
    if (!uiClassReadTime(field, t, value)) {
      rt::guiSetText(field, current.empty() ? "0:00,00" : current);
      disableEntryTimeEditor();
      return 0;
    }
    // Leaving a row without typing does not enter the athlete.
    if (mode != kAsked && t == "0:00,00" && current.empty()) return 1;
    const auto stroke = page().listedStroke.find(event);
    if (current != t &&
        !entrykitFastTimeConfirmed(value, stroke == page().listedStroke.end() ? 0 : stroke->second.second)) {
      rt::guiSetText(field, current.empty() ? "0:00,00" : current);
      disableEntryTimeEditor();
      return 0;
    }
    if (current != t) {
      rt::guiSetText(field, t);
      rt::guiSetItemText(list, r, t, kCellMelde);
      rt::guiSetItemState(list, r,
                          (rt::guiGetItemState(list, r) & rt::kGuiItemSelected) | rt::kGuiItemChecked);
      noteTick(page().entryTicks, event, true);
      vemeldeditSaveEntries();
    }
  }
  disableEntryTimeEditor();
  return 1;
}

int vemeldeditSaveEntries() {
  // The entries belong to the athlete and meet the list shows, even when the user has chosen
  // another athlete in the meantime and the list is about to follow.
  const std::int64_t athlete = page().listAthlete, meet = page().listMeet;
  if (athlete < 0 || meet < 0) return 0;
  std::vector<std::int64_t> listed;
  std::vector<VEMELDEDIT_ENTRY> entries;
  readEntryRows(LII_EINZELMELDUNG, kCellMelde, STR_EINZELMELDEZEIT, listed, entries);
  if (!vemeldeditWriteEntries(athlete, meet, listed, entries)) {
    // Nothing was written: the list shows again what is stored.
    vemeldeditLoadEvents(0);
    vemeldeditEntriesChanged();
    return 0;
  }
  const std::int64_t n = static_cast<std::int64_t>(entries.size());
  std::int64_t maxStarts = 0;
  rt::guiSetText(g(TXT_STATUS), "Meldungen für diesen Sportler: " + num(n));
  if (!vemeldeditQueryMaxStarts(meet, maxStarts)) return 0;
  showStartCount(n, maxStarts);
  vemeldeditShowEntrySummary();
  vemeldeditColourEntryRows();
  vemeldeditEntriesChanged();
  const int athleteRow = rowOfRecord(g(LII_SCHWIMMER), athlete);
  if (athleteRow >= 0) rt::guiSetItemImage(g(LII_SCHWIMMER), athleteRow, vemeldeditEntryIcon(n > 0));
  if (n == 0) return 1;
  return vemeldeditMarkMeetEntered(meet);
}

// ---------------------------------------------------------------------------------------------
// Summary

int vemeldeditShowEntrySummary() {
  VEMELDEDIT_SUMMARY s;
  if (!vemeldeditQuerySummary(vemeldeditSelectedMeet(), s)) return 0;
  const std::vector<std::string> texts = vemeldeditSummaryTexts(s);
  rt::guiSetText(g(TXT_GELD), texts[0]);
  rt::guiSetText(g(TXT_EINZEL), texts[1]);
  rt::guiSetText(g(TXT_STAFFEL), texts[2]);
  rt::guiSetText(g(TXT_KARIMG), texts[3]);
  return 1;
}

// ---------------------------------------------------------------------------------------------
// Snapshots

int vemeldeditEntriesChanged() {
  return vemeldeditSnapshotChanged(page().vemeldeditEntriesSnapshot,
                                   rowTexts(LII_EINZELMELDUNG, kEntryCells));
}

int vemeldeditRelayEntriesChanged() {
  return vemeldeditSnapshotChanged(page().vemeldeditRelayEntriesSnapshot, rowTexts(LII_STAFFELMELDUNG, 7));
}

int vemeldeditSessionsChanged() {
  return vemeldeditSnapshotChanged(page().vemeldeditSessionsSnapshot, rowTexts(LII_KARIMELDUNG, 2));
}

int vemeldeditCoachesChanged() {
  return vemeldeditSnapshotRowsChanged(page().vemeldeditCoachesSnapshot, rowTexts(LII_TRAINER, 3));
}

// ---------------------------------------------------------------------------------------------
// Relay teams and relay entries

int vemeldeditLoadRelayTeams() {
  const std::int64_t list = g(LII_STAFFEL);
  uiListClear(list, 0);
  const std::int64_t meet = vemeldeditSelectedMeet(), club = selectedData(COM_STAFFELVEREIN, -1);
  if (meet < 0 || club < 0) return 0;
  std::vector<VEMELDEDIT_RELAY_TEAM> teams;
  if (!vemeldeditQueryRelayTeams(meet, club, teams)) return 0;
  for (const VEMELDEDIT_RELAY_TEAM& t : teams) {
    const std::string text = num(t.iNr) + "\n" + t.zName + "\n" + convGender(num(t.iGens), CONV_DB, CONV_GERMAN);
    rt::guiSetItemData(list, rt::guiAddItem(list, -1, text), t.iId);
  }
  vemeldeditMarkEnteredRelayTeams();
  return 1;
}

int vemeldeditMarkEnteredRelayTeams() {
  return markEntered(LII_STAFFEL, &vemeldeditQueryEnteredRelayTeams);
}

int vemeldeditShowRelayTeam(int mode) {
  const UiFormShownOnReturn shown({g(BUT_STAFFELNEU)});
  if (mode == 0) {
    rt::guiSetText(g(BUT_STAFFELNEU), "neue Staffel");
    disable(BUT_STAFFELDEL, true);
    for (Id id : {STR_STAFFELNUMMER, STR_STAFFELNAME, STR_STAFFELMINJG, STR_STAFFELMAXJG}) rt::guiSetText(g(id), "");
    uiSelectKeep(g(COM_STAFFELGENS), 0);
    rt::guiSetData(g(STR_STAFFELNAME), -1);
    return 1;
  }
  if (mode != 1) return 1;
  const int row = selectedRow(LII_STAFFEL);
  if (row < 0) return 0;
  rt::guiSetText(g(BUT_STAFFELNEU), "ändern");
  disable(BUT_STAFFELDEL, false);
  VEMELDEDIT_RELAY_TEAM t;
  bool found = false;
  if (!vemeldeditQueryRelayTeam(rt::guiGetItemData(g(LII_STAFFEL), row), t, found)) return 0;
  if (found) {
    rt::guiSetText(g(STR_STAFFELMINJG), num(t.iJgVon / 10000));
    rt::guiSetText(g(STR_STAFFELMAXJG), num(t.iJgBis / 10000));
    rt::guiSetText(g(STR_STAFFELNAME), t.zName);
    rt::guiSetText(g(STR_STAFFELNUMMER), num(t.iNr));
    uiSelectByIndex(g(COM_STAFFELGENS), t.iGens);
    rt::guiSetData(g(STR_STAFFELNAME), t.iId);
  }
  return 1;
}

int vemeldeditSaveRelayTeam(int mode) {
  if (mode == 1) {
    const std::int64_t team = rt::guiGetData(g(STR_STAFFELNAME));
    if (team < 0 || !uiMessageAskDelete(kEntrykitDeleteRelayQuestion) || !vemeldeditDeleteRelayTeam(team))
      return 0;
    vemeldeditShowRelayTeam(0);
    return 1;
  }
  const std::int64_t meet = vemeldeditSelectedMeet(), club = selectedData(COM_STAFFELVEREIN, -1);
  if (meet < 0 || club < 0 || rt::guiGetText(g(STR_STAFFELNAME)).find_first_not_of(" \t") == std::string::npos)
    return 0;
  VEMELDEDIT_RELAY_TEAM t;
  t.iId = rt::guiGetData(g(STR_STAFFELNAME));
  std::int64_t nr = 0;
  if (!uiNumberRead(g(STR_STAFFELNUMMER), kMiscNumberOrdinal, "Nummer", nr)) return 0;
  t.iNr = nr;
  t.zName = rt::guiGetText(g(STR_STAFFELNAME));
  t.iGens = uiChosenIndex(g(COM_STAFFELGENS));
  // Years by the rule of every year field, so that "year x 10000" cannot overflow.
  std::int64_t minJg = 0, maxJg = 0;
  if (!uiNumberRead(g(STR_STAFFELMINJG), kMiscNumberYear, "Mindestjahrgang", minJg) ||
      !uiNumberRead(g(STR_STAFFELMAXJG), kMiscNumberYear, "Maximaljahrgang", maxJg))
    return 0;
  t.iJgVon = 10000 * minJg;
  t.iJgBis = 10000 * maxJg;
  // A write that failed keeps the form as typed.
  if (!vemeldeditWriteRelayTeam(t, meet, club)) return 0;
  vemeldeditShowRelayTeam(0);
  return 1;
}

int vemeldeditLoadRelayEvents(int mode) {
  Page& p = page();
  if (mode == 1) {
    p.relayCache.clear();
    p.relayQualifying.clear();
    return 1;
  }
  const std::int64_t list = g(LII_STAFFELMELDUNG);
  uiListClear(list, 0);
  p.listTeam = p.listRelayMeet = -1;
  p.relayTicks.clear();
  p.relayDistance.clear();
  p.relayEntryRecord = -1;
  disable(LII_STAFFELMELDUNG, true);
  vemeldeditShowRelayEntryTime();
  const int teamRow = selectedRow(LII_STAFFEL);
  const std::int64_t meet = vemeldeditSelectedMeet();
  if (teamRow < 0 || meet < 0) return 0;
  const std::int64_t team = rt::guiGetItemData(g(LII_STAFFEL), teamRow);
  if (meet != p.relayMeet || p.relayCache.empty()) {
    if (!vemeldeditQueryRelayEventCache(meet, p.relayCache, p.relayQualifying, p.relayYear, p.relayAges)) return 0;
  }
  p.relayTeam = team;
  p.relayMeet = meet;
  VEMELDEDIT_RELAY_TEAM t;
  bool found = false;
  if (!vemeldeditQueryRelayTeam(team, t, found)) return 0;
  if (!found) t = VEMELDEDIT_RELAY_TEAM();
  for (const VEMELDEDIT_RELAY_ROW& r :
       vemeldeditRelayEvents(p.relayCache, p.relayQualifying, p.relayAges, t.iGens, t.iJgVon / 10000,
                             t.iJgBis / 10000, p.relayYear)) {
    const std::string text = num(r.iNr) + "\n" + num(r.iAnz) + "\n" + num(r.iLaenge) + "\n" +
                             convStrokeTechnique(num(r.iSchwimmart), "", CONV_DB, CONV_GERMAN, 0) + "\n" +
                             num(r.iAbschnittNr) + "\n" + (r.iPflichtzeit >= 0 ? swimTime(r.iPflichtzeit) : "") + "\n";
    rt::guiSetItemData(list, rt::guiAddItem(list, -1, text), r.iWettkampf);
    p.relayDistance[r.iWettkampf] = valuesRaceDistance(r.iAnz, r.iLaenge);
  }
  const int rows = rt::guiCountItems(list);
  std::vector<VEMELDEDIT_ENTRY> entries;
  if (!vemeldeditQueryRelayEntries(team, meet, entries)) return 0;
  showEntryRows(LII_STAFFELMELDUNG, kRelayMelde, entries);
  // From here the list shows this team's stored relay entries of the meet.
  p.listTeam = team;
  p.listRelayMeet = meet;
  vemeldeditColourRelayEntries();
  // What the list shows now is what is stored.
  vemeldeditRelayEntriesChanged();
  if (rows > 0) {
    disable(LII_STAFFELMELDUNG, false);
    for (Id id : {STR_STAFFELMELDEZEIT, BUT_STAFFELMELDEZEIT}) disable(id, true);
  }
  noteTicks(LII_STAFFELMELDUNG, p.relayTicks);
  return 1;
}

void vemeldeditColourRelayEntries() {
  const std::int64_t list = g(LII_STAFFELMELDUNG);
  for (int row = 0; row < rt::guiCountItems(list); ++row) {
    const std::string qualifying = cell(LII_STAFFELMELDUNG, row, kRelayPflicht);
    const std::int64_t q = hundredths(qualifying);
    const std::int64_t e = hundredths(cell(LII_STAFFELMELDUNG, row, kRelayMelde));
    const bool missed = q >= 1 && !qualifying.empty() && (e == 0 || e > q);
    rt::guiSetItemColor(list, row, rt::kGuiColorFront, missed ? VEMELDEDIT_RED : VEMELDEDIT_BLACK, -1);
    rt::guiSetItemColor(list, row, rt::kGuiColorBack, missed ? VEMELDEDIT_RED : VEMELDEDIT_LIGHTGREY, kRelayMelde);
    rt::guiSetItemColor(list, row, rt::kGuiColorFront, missed ? VEMELDEDIT_WHITE : VEMELDEDIT_BLACK, kRelayMelde);
  }
}

void vemeldeditShowRelayEntryTime() {
  for (Id id : {STR_STAFFELMELDEZEIT, BUT_STAFFELMELDEZEIT, BUT_STAFFELSCHWIMMERFINDEN}) disable(id, true);
  rt::guiSetText(g(STR_STAFFELMELDEZEIT), "");
  const int row = shownSelectedRow(LII_STAFFELMELDUNG);
  if (row < 0) {
    holdTime(true, -1);
    return;
  }
  const std::string entry = cell(LII_STAFFELMELDUNG, row, kRelayMelde);
  rt::guiSetText(g(STR_STAFFELMELDEZEIT), entry.empty() ? "0:00,00" : entry);
  entrykitTimeFieldShown(g(STR_STAFFELMELDEZEIT));
  // The line-up finder starts from the event of the selected row.
  for (Id id : {STR_STAFFELMELDEZEIT, BUT_STAFFELMELDEZEIT, BUT_STAFFELSCHWIMMERFINDEN}) disable(id, false);
  rt::guiSetFocus(g(STR_STAFFELMELDEZEIT));
  timeFieldFocus(kRelayField);
  uiEditSetSelection(g(STR_STAFFELMELDEZEIT), 0, -1);
  holdTime(true, rt::guiGetItemData(g(LII_STAFFELMELDUNG), row));
}

int vemeldeditTakeRelayEntryTime(int mode, std::int64_t event) {
  const std::int64_t list = g(LII_STAFFELMELDUNG), field = g(STR_STAFFELMELDEZEIT);
  uiHoldDone(field);
  const int r = event < 0 ? -1 : rowOfRecord(list, event);
  // As for the individual entries: only a field that shows its row holds a time to take.
  if (r >= 0 && !rt::guiDisabled(field)) {
    std::string t;
    std::int64_t value = 0;
    const std::string current = cell(LII_STAFFELMELDUNG, r, kRelayMelde);
    const bool emptied = mode == kLeft && entrykitTimeFieldEmptied(field);
    if (emptied || !uiClassReadTime(field, t, value)) {
      rt::guiSetText(field, current.empty() ? "0:00,00" : current);
      disable(STR_STAFFELMELDEZEIT, true);
      disable(BUT_STAFFELMELDEZEIT, true);
      return emptied ? 1 : 0;
    }
    // Leaving a row without typing does not enter the team.
    if (mode != kAsked && t == "0:00,00" && current.empty()) return 1;
    const auto distance = page().relayDistance.find(event);
    if (current != t &&
        !entrykitFastTimeConfirmed(value, distance == page().relayDistance.end() ? 0 : distance->second)) {
      rt::guiSetText(field, current.empty() ? "0:00,00" : current);
      disable(STR_STAFFELMELDEZEIT, true);
      disable(BUT_STAFFELMELDEZEIT, true);
      return 0;
    }
    if (current != t) {
      rt::guiSetText(field, t);
      rt::guiSetItemText(list, r, t, kRelayMelde);
      rt::guiSetItemState(list, r, (rt::guiGetItemState(list, r) & rt::kGuiItemSelected) | rt::kGuiItemChecked);
      noteTick(page().relayTicks, event, true);
      vemeldeditSaveRelayEntries();
    }
  }
  disable(STR_STAFFELMELDEZEIT, true);
  disable(BUT_STAFFELMELDEZEIT, true);
  return 1;
}

int vemeldeditSaveRelayEntries() {
  // The entries belong to the team and meet the list shows.
  const std::int64_t team = page().listTeam, meet = page().listRelayMeet;
  if (team < 0 || meet < 0) return 0;
  std::vector<std::int64_t> listed;
  std::vector<VEMELDEDIT_ENTRY> entries;
  readEntryRows(LII_STAFFELMELDUNG, kRelayMelde, STR_STAFFELMELDEZEIT, listed, entries);
  if (!vemeldeditWriteRelayEntries(team, meet, listed, entries)) {
    // Nothing was written: the list shows again what is stored.
    vemeldeditLoadRelayEvents(0);
    return 0;
  }
  vemeldeditShowEntrySummary();
  vemeldeditColourRelayEntries();
  vemeldeditRelayEntriesChanged();
  const int teamRow = rowOfRecord(g(LII_STAFFEL), team);
  if (teamRow >= 0) rt::guiSetItemImage(g(LII_STAFFEL), teamRow, vemeldeditEntryIcon(!entries.empty()));
  // An entry just made or withdrawn opens or closes the line-up of the chosen row at once.
  vemeldeditLoadRelayLineUp();
  if (entries.empty()) return 1;
  return vemeldeditMarkMeetEntered(meet);
}

int vemeldeditLoadRelayLineUp() {
  const std::int64_t club = selectedData(COM_STAFFELVEREIN, -1);
  if (club < 0) return 0;
  Page& p = page();
  uiListClear(g(LII_STAFFELSCHWIMMER), 0);
  rt::guiClearItems(g(COM_STAFFELPOSITION));
  for (Id id : {LII_STAFFELSCHWIMMER, STR_STAFFELSUCHE, COM_STAFFELPOSITION}) disable(id, true);
  p.relaySwimmers.clear();
  p.lineUpTeam = p.lineUpEvent = -1;
  // The line-up of the entry the user sees chosen, of the team whose entries the list shows.
  const std::int64_t team = p.listTeam;
  const int entryRow = shownSelectedRow(LII_STAFFELMELDUNG);
  if (team < 0 || entryRow < 0 || !ticked(LII_STAFFELMELDUNG, entryRow)) return 0;
  const std::int64_t event = rt::guiGetItemData(g(LII_STAFFELMELDUNG), entryRow);
  if (!vemeldeditQueryPlacedSwimmers(team, event, club, p.relaySwimmers)) return 0;
  // The form's values, not the stored ones, choose the candidates.
  if (!vemeldeditQueryRelayCandidates(team, event, club, miscTextToInt(rt::guiGetText(g(STR_STAFFELMINJG))),
                                      miscTextToInt(rt::guiGetText(g(STR_STAFFELMAXJG))),
                                      uiChosenIndex(g(COM_STAFFELGENS)), p.relaySwimmers))
    return 0;
  p.lineUpTeam = team;
  p.lineUpEvent = event;
  // Ordered once here: while the user places swimmers the rows stay where they are.
  vemeldeditOrderLineUp(p.relaySwimmers);
  vemeldeditShowRelayLineUp();
  for (Id id : {LII_STAFFELSCHWIMMER, STR_STAFFELSUCHE, COM_STAFFELPOSITION}) disable(id, false);
  return 1;
}

int vemeldeditShowRelayLineUp() {
  const std::int64_t list = g(LII_STAFFELSCHWIMMER), combo = g(COM_STAFFELPOSITION);
  uiListClear(list, 0);
  rt::guiClearItems(combo);
  rt::guiAddItem(combo, -1, "< kein Staffelteilnehmer >");
  const int row = page().lineUpEvent < 0 ? -1 : rowOfRecord(g(LII_STAFFELMELDUNG), page().lineUpEvent);
  if (row < 0) return 0;
  const std::int64_t legs = miscTextToInt(cell(LII_STAFFELMELDUNG, row, kRelayAnzahl));
  const std::vector<VEMELDEDIT_STAFFELSCHWIMMER>& swimmers = page().relaySwimmers;
  const std::string search = rt::guiGetText(g(STR_STAFFELSUCHE));
  for (const VEMELDEDIT_STAFFELSCHWIMMER& s : swimmers) {
    const std::string name = miscFormatName(s.zName, s.zVorname);
    if (!vemeldeditNameMatches(name, search)) continue;
    const std::string text = (s.iPosition != -1 ? num(s.iPosition) : "") + "\n" + name + "\n" + num(s.iJG);
    rt::guiSetItemData(list, rt::guiAddItem(list, -1, text), s.iID);
  }
  // Every placed swimmer holds its position, shown or hidden by the search.
  for (std::int64_t k : vemeldeditFreePositions(swimmers, legs)) rt::guiAddItem(combo, -1, num(k));
  rt::guiSetState(combo, 0);
  return 1;
}

int vemeldeditSetRelayPosition() {
  const int row = shownSelectedRow(LII_STAFFELSCHWIMMER);
  const int item = selectedRow(COM_STAFFELPOSITION);
  if (row < 0 || item < 0) return 0;
  const std::string chosen = rt::guiGetItemText(g(COM_STAFFELPOSITION), item);
  if (cell(LII_STAFFELSCHWIMMER, row, 0) == chosen) return 0;
  const std::int64_t athlete = rt::guiGetItemData(g(LII_STAFFELSCHWIMMER), row);
  for (VEMELDEDIT_STAFFELSCHWIMMER& s : page().relaySwimmers) {
    if (s.iID != athlete) continue;
    s.iPosition = item == 0 ? -1 : miscTextToInt(chosen);
    rt::guiSetItemText(g(LII_STAFFELSCHWIMMER), row, item == 0 ? "" : chosen, 0);
    return 1;
  }
  return 0;
}

int vemeldeditSaveLineUp() {
  const Page& p = page();
  if (p.lineUpTeam < 0 || p.lineUpEvent < 0) return 0;
  return vemeldeditWriteLineUp(p.lineUpTeam, p.lineUpEvent, p.relaySwimmers);
}

void vemeldeditShowSwimmerPosition() {
  const std::int64_t combo = g(COM_STAFFELPOSITION);
  const int row = shownSelectedRow(LII_STAFFELSCHWIMMER);
  const std::string position = row < 0 ? "" : cell(LII_STAFFELSCHWIMMER, row, 0);
  if (position.empty()) {
    rt::guiSetState(combo, 0);
    return;
  }
  for (int item = 0; item < rt::guiCountItems(combo); ++item) {
    if (rt::guiGetItemText(combo, item) == position) {
      rt::guiSetState(combo, item);
      return;
    }
  }
  rt::guiSetState(combo, -1);
}

void vemeldeditFindLineUp() {
  // The finder reads the chosen meet and the event of the selected relay entry row itself.
  vestaffelOpenForRelayEntry();
}

// ---------------------------------------------------------------------------------------------
// Officials and coaches

int vemeldeditLoadOfficials() {
  const std::int64_t list = g(LII_KARI);
  uiListClear(list, 0);
  std::vector<VEMELDEDIT_OFFICIAL> officials;
  if (!vemeldeditQueryOfficials(selectedData(COM_KARIVEREIN, -1), officials)) return 0;
  for (const VEMELDEDIT_OFFICIAL& o : officials) {
    const std::string text =
        "\n" + o.zName + "\n" + o.zVorname + "\n" + convOfficialGroup(o.zStufe, CONV_DB, CONV_DSV);
    rt::guiSetItemData(list, rt::guiAddItem(list, -1, text), o.iId);
  }
  vemeldeditMarkEnteredOfficials();
  rt::guiSetState(list, -1);
  return 1;
}

int vemeldeditMarkEnteredOfficials() {
  const std::int64_t list = g(LII_KARI);
  std::set<std::int64_t> entered;
  if (!vemeldeditQueryEnteredOfficials(vemeldeditSelectedMeet(), selectedData(COM_KARIVEREIN, -1), entered)) return 0;
  for (int row = 0; row < rt::guiCountItems(list); ++row)
    rt::guiSetItemImage(list, row, vemeldeditEntryIcon(entered.count(rt::guiGetItemData(list, row)) > 0));
  return 1;
}

int vemeldeditLoadOfficialSessions() {
  const std::int64_t sessions = g(LII_KARIMELDUNG), box = g(CHE_KARIMELDUNG);
  uiListClear(sessions, 0);
  for (Id id : {COM_KARIEINSATZ, BUT_KARIEINSATZ, CHE_KARIMELDUNG}) disable(id, true);
  const std::int64_t meet = vemeldeditSelectedMeet();
  const int row = selectedRow(LII_KARI);
  if (meet < 0 || row < 0) {
    rt::guiSetText(g(TXT_KARI), "");
    rt::guiSetText(g(TXT_KARILIZENZ), "");
    rt::guiSetColor(g(TXT_KARILIZENZ), rt::kGuiColorBack, -1);
    return 0;
  }
  const std::int64_t official = rt::guiGetItemData(g(LII_KARI), row);
  std::vector<VEMELDEDIT_SESSION> list;
  if (!vemeldeditQuerySessions(meet, list)) return 0;
  for (const VEMELDEDIT_SESSION& s : list)
    rt::guiSetItemData(sessions, rt::guiAddItem(sessions, -1, num(s.iNr) + " (" + dsvDate(s.iDatum) + ")\n"), s.iId);
  std::int64_t entry = -1;
  if (!vemeldeditQueryOfficialEntry(meet, official, entry)) return 0;
  disable(LII_KARIMELDUNG, entry < 0);
  disable(CHE_KARIMELDUNG, false);
  rt::guiSetState(box, entry >= 0 ? 1 : 0);
  rt::guiSetData(box, entry);
  if (!list.empty()) {
    std::vector<VEMELDEDIT_DUTY> duties;
    if (!vemeldeditQueryOfficialDuties(meet, official, duties)) return 0;
    for (const VEMELDEDIT_DUTY& d : duties) {
      for (int r = 0; r < rt::guiCountItems(sessions); ++r) {
        if (rt::guiGetItemData(sessions, r) != d.iAbschnitt) continue;
        rt::guiSetItemText(sessions, r, d.zEinsatz, 1);
        rt::guiSetItemState(sessions, r, rt::kGuiItemChecked);
        break;
      }
    }
  }
  bool found = false;
  std::int64_t ablauf = 0;
  if (!vemeldeditQueryOfficialLicence(official, found, ablauf)) return 0;
  rt::guiSetText(g(TXT_KARILIZENZ), vemeldeditOfficialLicenceText(found, ablauf));
  rt::guiSetColor(g(TXT_KARILIZENZ), rt::kGuiColorBack,
                  vemeldeditOfficialLicenceRed(found, ablauf, rt::dateToday()) ? VEMELDEDIT_RED : VEMELDEDIT_GREEN);
  rt::guiSetText(g(TXT_KARI), cell(LII_KARI, row, 1) + ", " + cell(LII_KARI, row, 2));
  // What the list shows now is what is stored.
  vemeldeditSessionsChanged();
  return 1;
}

int vemeldeditSaveOfficialEntry() {
  const std::int64_t meet = vemeldeditSelectedMeet();
  const int row = selectedRow(LII_KARI);
  if (meet < 0 || row < 0) return 0;
  const std::int64_t official = rt::guiGetItemData(g(LII_KARI), row);
  const std::int64_t box = g(CHE_KARIMELDUNG);
  if (rt::guiGetState(box) == 1) {
    std::int64_t entry = -1;
    if (!vemeldeditEnterOfficial(meet, official, entry)) return 0;
    rt::guiSetData(box, entry);
  } else {
    if (!vemeldeditWithdrawOfficial(meet, official)) return 0;
    rt::guiSetData(box, -1);
  }
  vemeldeditLoadOfficialSessions();
  vemeldeditMarkEnteredOfficials();
  vemeldeditShowEntrySummary();
  return 1;
}

int vemeldeditSaveOfficialSessions() {
  const std::int64_t entry = rt::guiGetData(g(CHE_KARIMELDUNG));
  if (entry < 0) return 0;
  std::vector<VEMELDEDIT_DUTY> duties;
  const std::int64_t sessions = g(LII_KARIMELDUNG);
  for (int row = 0; row < rt::guiCountItems(sessions); ++row)
    if (ticked(LII_KARIMELDUNG, row)) duties.push_back({rt::guiGetItemData(sessions, row), cell(LII_KARIMELDUNG, row, 1)});
  return vemeldeditWriteOfficialSessions(entry, duties);
}

int vemeldeditSetSessionRole() {
  const std::int64_t sessions = g(LII_KARIMELDUNG);
  const int row = selectedRow(LII_KARIMELDUNG);
  if (row < 0) return 0;
  rt::guiSetItemText(sessions, row, rt::guiGetText(g(COM_KARIEINSATZ)), 1);
  rt::guiSetItemState(sessions, row, rt::kGuiItemSelected | rt::kGuiItemChecked);
  rt::guiSetText(g(COM_KARIEINSATZ), "");
  disable(LII_KARIMELDUNG, false);
  // The change of the list compares it with its snapshot and so stores the role at once.
  uiEventPost(kUiEventGadget, kUiWinMain, sessions, kUiTypeChange);
  return 0;
}

int vemeldeditLoadCoaches() {
  const std::int64_t list = g(LII_TRAINER);
  uiListClear(list, 0);
  disable(LII_TRAINER, true);
  const std::int64_t meet = vemeldeditSelectedMeet();
  if (meet < 0) return 0;
  const std::int64_t club = selectedData(COM_TRAINERVEREIN, -1);
  std::vector<VEMELDEDIT_COACH> coaches;
  if (!vemeldeditQueryCoaches(club, coaches)) return 0;
  for (const VEMELDEDIT_COACH& c : coaches)
    rt::guiSetItemData(list, rt::guiAddItem(list, -1, miscFormatName(c.zName, c.zVorname) + "\n" + c.zCode + "\n" + c.zStufe),
                       c.iId);
  if (coaches.empty()) return 1;
  disable(LII_TRAINER, false);
  std::set<std::int64_t> entered;
  if (!vemeldeditQueryEnteredCoaches(meet, club, entered)) return 0;
  for (int row = 0; row < rt::guiCountItems(list); ++row)
    if (entered.count(rt::guiGetItemData(list, row))) rt::guiSetItemState(list, row, rt::kGuiItemChecked);
  return 1;
}

int vemeldeditSaveCoachEntries() {
  const std::int64_t meet = vemeldeditSelectedMeet();
  if (meet < 0) return 0;
  const std::int64_t list = g(LII_TRAINER);
  std::vector<std::int64_t> listed, chosen;
  for (int row = 0; row < rt::guiCountItems(list); ++row) {
    listed.push_back(rt::guiGetItemData(list, row));
    if (ticked(LII_TRAINER, row)) chosen.push_back(listed.back());
  }
  return vemeldeditWriteCoachEntries(meet, listed, chosen);
}

// ---------------------------------------------------------------------------------------------
// Portal

namespace {

// The portal client, or the one a test put in.
int portalLogin() {
  const VEMELDEDIT_PORTAL& portal = page().portal;
  return portal.ensureLogin ? portal.ensureLogin() : webEnsureLogin();
}
void portalRequest(WEB_API_RESPONSE& response, const std::string& data) {
  const VEMELDEDIT_PORTAL& portal = page().portal;
  if (portal.request)
    portal.request(response, data);
  else
    webApiRequest(&response, "api", data, 1);
}

// An id member of a portal record: a number, or a text of digits; -1 for anything else.
std::int64_t portalId(const WEB_API_RESPONSE_LISTED& record, const std::string& name) {
  const auto i = record.i.find(name);
  if (i != record.i.end()) return i->second;
  const auto s = record.s.find(name);
  if (s == record.s.end() || s->second.empty() || s->second.size() > 18 ||
      s->second.find_first_not_of("0123456789") != std::string::npos)
    return -1;
  return std::stoll(s->second);
}

bool portalLoginOrTell() {
  if (portalLogin()) return true;
  uiMessageShow("Verbindung zu DORoze fehlgeschlagen", "doroze-init", kUiMsgError, 1, 1, "OK");
  return false;
}

}  // namespace

void vemeldeditSetPortal(VEMELDEDIT_PORTAL portal) {
  page().portal = std::move(portal);
}

int vemeldeditFetchParticipation() {
  if (!portalLoginOrTell()) return 0;
  const std::int64_t meet = vemeldeditSelectedMeet();
  if (meet < 0) {
    uiMessageShow("Bitte wählen Sie zunächst eine Veranstaltung aus, für die Rückmeldungen bezogen werden sollen.",
                  "", kUiMsgInfo, 0, 1, "OK");
    return 0;
  }
  sysStatus("Teilnahmeinformationen zur Veranstaltung werden bezogen...");
  WEB_API_RESPONSE response;
  portalRequest(response, "action=listteilnahme&haupt=1&prop=idls|wertint&idlv=" + num(meet));
  if (response.state != "success") return 0;
  std::map<std::string, std::int64_t>& returns = page().portalReturns;
  returns.clear();
  returns["_veranst"] = meet;
  for (const WEB_API_RESPONSE_LISTED& l : response.listed) {
    const auto id = l.i.find("idls");
    const auto value = l.i.find("wertint");
    returns[num(id == l.i.end() ? 0 : id->second)] = value == l.i.end() ? 0 : value->second;
  }
  sysStatus(" ");
  return 1;
}

int vemeldeditImportCoachEntries() {
  if (!portalLoginOrTell()) return 0;
  const std::int64_t meet = vemeldeditSelectedMeet();
  if (meet < 0) {
    uiMessageShow("Bitte wählen Sie zunächst eine Veranstaltung aus, für die Trainermeldungen bezogen werden sollen.",
                  "", kUiMsgInfo, 0, 1, "OK");
    return 0;
  }
  // The portal's answer may be left with "Abbrechen"; the entries it brought are then taken whole,
  // so the window offers no cancel from there on.
  uiProgressWindow(4, "Trainermeldungen werden importiert", 1);
  sysStatus("Trainermeldungen werden aus DORoze bezogen...", -1);
  WEB_API_RESPONSE response;
  portalRequest(response, "action=listtrmeld&prop=idls|wk&idlv=" + num(meet));
  if (response.state != "success") {
    uiProgressWindow(5);
    sysMessageAdd("doroze-trm", "Beim Beziehen der Trainermeldung aus DORoze trat ein Fehler auf.", kUiMsgError);
    if (!response.state.empty()) sysMessageAdd("doroze-trm", "Rückgabe des Servers: " + response.state, kUiMsgInfo);
    uiMessageShow("Beziehen der Trainermeldungen fehlgeschlagen", "doroze-trm", kUiMsgError, 0, 1, "OK");
    return 0;
  }
  uiProgressWindow(4, "Trainermeldungen werden importiert", 0);
  sysStatus("Dopplungen werden geprüft...", -1);
  std::vector<VEMELDEDIT_PORTAL_ENTRY> entries;
  for (const WEB_API_RESPONSE_LISTED& l : response.listed) entries.push_back({portalId(l, "idls"), portalId(l, "wk")});
  std::vector<std::string> skipped;
  const int inserted = vemeldeditTakePortalEntries(meet, entries, skipped);
  if (inserted < 0) {
    uiProgressWindow(5);
    return 0;
  }
  vemeldeditShowEntrySummary();
  uiProgressWindow(5);
  if (!skipped.empty()) {
    for (const std::string& text : skipped) sysMessageAdd("doroze-trm", text, kUiMsgInfo);
    uiMessageShow("Trainermeldungen beziehen", "doroze-trm", kUiMsgInfo, 0, 1, "OK");
  }
  return 1;
}

// ---------------------------------------------------------------------------------------------
// Qualifying-time overview

int vemeldeditQualifyingOverview(std::int64_t kind) {
  const std::int64_t meet = vemeldeditSelectedMeet();
  if (meet < 0) return 0;
  std::int64_t count = 0;
  if (!vemeldeditQueryQualifyingCount(meet, count)) return 0;
  if (count == 0) {
    uiMessageShow("Für diese Veranstaltung sind keine Pflichtzeiten definiert.", "", kUiMsgError, 0, 1, "OK");
    return 0;
  }
  const std::string path =
      expChooseFile("Pflichtzeitübersicht speichern", prefsStr("Letzter Pfad") + "Pflichtzeiten.pdf", kind);
  if (path == "#") return 0;
  uiProgressWindow(4, "Pflichtzeitübersicht wird erstellt", 0);
  VEMELDEDIT_OVERVIEW o;
  o.iMeet = meet;
  o.iCourse = selectedData(COM_BAHN, -1);
  o.iFrom = uiDateGet(g(DAT_ZEITRAUMVON));
  o.iTo = uiDateGet(g(DAT_ZEITRAUMBIS));
  const std::int64_t list = g(LII_SCHWIMMER);
  for (int row = 0; row < rt::guiCountItems(list); ++row) {
    VEMELDEDIT_ATHLETE a;
    a.iId = rt::guiGetItemData(list, row);
    a.zName = cell(LII_SCHWIMMER, row, 1);
    a.zVorname = cell(LII_SCHWIMMER, row, 2);
    a.iGeburtstag = miscTextToInt(cell(LII_SCHWIMMER, row, 3));
    o.Athletes.push_back(a);
  }
  VECVI_DOCUMENT* doc = vemeldeditQualifyingDocument(o);
  uiProgressWindow(5);
  if (!doc) return 0;
  if (kind == kExpPdf) {
    expFinishPdf(doc, path, 0);
  } else if (kind == kExpPrinter) {
    printShowPreview(doc);
  } else {
    vecviFree(doc);
    return 0;
  }
  return 1;
}

// ---------------------------------------------------------------------------------------------
// Page definition and events

void vemeldeditHookUiDefinition() {
  const std::string right = "#KX_Text_Right";
  const std::string list = "#KX_ListIcon_GridLines | #KX_ListIcon_FullRowSelect | #KX_ListIcon_AlwaysShowSelection";
  const std::string checkList = list + " | #KX_ListIcon_CheckBoxes";
  const std::string images = "#KX_ComboBox_Image";
  using pagekit::label;

  uiContainerBegin("VEMELDEDIT", "Wettkampfmeldungen", 2);

  dlgHBox("item:2");
  label("zu Veranstaltung melden:");
  dlgGadget("combobox", "#COM_VEMELDEDIT_VERANSTALTUNG", "", images);
  dlgClose();

  dlgPanel("#PAN_VEMELDEDIT");

  // Individual entries
  dlgTab("Einzelmeldungen");
  dlgHBox("item:2");
  dlgFrame("", "Sportler melden");
  dlgVBox("item:3");
  dlgGridBox(2, "item:2");
  label("Startrecht:");
  dlgGadget("combobox", "#COM_VEMELDEDIT_VEREIN", "", images);
  label("Gruppe:");
  dlgGadget("combobox", "#COM_VEMELDEDIT_TG", "", images);
  dlgEmpty();
  dlgGadget("checkbox", "#CHE_VEMELDEDIT_EINZELNOSORT", "nicht nach Geschlecht sortieren");
  dlgClose();
  dlgGadget("listicon", "#LII_VEMELDEDIT_SCHWIMMER", "", list, 370);
  dlgGadget("text", "#TXT_VEMELDEDIT_SCHWIMMERANZ", "Anzahl Einträge:");
  dlgGridBox(2, "equal");
  dlgGadget("button", "#BUT_VEMELDEDIT_TRAINERMELDUNG", "Trainermeldungen beziehen");
  dlgGadget("button", "#BUT_VEMELDEDIT_RM", "Rückmeldungen beziehen");
  dlgGadget("button", "#BUT_VEMELDEDIT_PFLICHTZEIT", "Pflichtzeitübersicht");
  dlgClose();
  dlgClose();  // vbox
  dlgClose();  // frame

  dlgFrame("", "Meldungsdetails");
  dlgVBox("item:3");
  dlgGadget("text", "#TXT_VEMELDEDIT_SCHWIMMER", "", "", -1, -1, -1, -1, "class='style-big'");
  dlgHBox("equal");
  dlgGadget("text", "#TXT_VEMELDEDIT_STATUS");
  dlgGadget("text", "#TXT_VEMELDEDIT_JAHRESLIZENZ");
  dlgGadget("text", "#TXT_VEMELDEDIT_SPORTATTEST");
  dlgClose();
  dlgGadget("listicon", "#LII_VEMELDEDIT_EINZELMELDUNG", "", checkList);
  dlgHBox("item:2");
  dlgFrame("", "Meldezeit ändern");
  dlgGridBox(2);
  dlgGadget("string", "#STR_VEMELDEDIT_EINZELMELDEZEIT", "", "", 80, -1, -1, -1, "class='pattern-time'");
  dlgGadget("button", "#BUT_VEMELDEDIT_EINZELMELDEZEIT", "übernehmen");
  label("Bestzeit:");
  dlgGadget("hyperlink", "#HYL_VEMELDEDIT_EINZELMELDEZEIT", "", "#KX_Hyperlink_Underline", 70);
  dlgClose();
  dlgClose();  // frame
  dlgEmpty();
  dlgFrame("", "Meldungsoptionen");
  dlgVBox();
  dlgGadget("button", "#BUT_VEMELDEDIT_EINZELMELDEN", "alle melden");
  dlgGadget("button", "#BUT_VEMELDEDIT_EINZELLOESCHEN", "alle löschen");
  dlgGadget("button", "#BUT_VEMELDEDIT_EINZELBESTZEIT", "Bestzeiten übernehmen");
  dlgClose();
  dlgClose();  // frame
  dlgFrame("", "Bestzeitoptionen");
  dlgGridBox(2, "item:2");
  label("Bestzeiten von:");
  dlgGadget("combobox", "#COM_VEMELDEDIT_BAHN");
  label("Zeitraum:");
  dlgHBox("no");
  dlgGadget("date", "#DAT_VEMELDEDIT_ZEITRAUMVON", "", "#KX_Date_CheckBox", 100);
  dlgGadget("text", "", "bis:", right);
  dlgGadget("date", "#DAT_VEMELDEDIT_ZEITRAUMBIS", "", "#KX_Date_CheckBox", 100);
  dlgClose();
  label("Prozent der Bestzeit:");
  dlgGadget("string", "#STR_VEMELDEDIT_PROZENT", "", "#KX_String_Numeric");
  dlgClose();
  dlgClose();  // frame
  dlgClose();  // hbox
  dlgClose();  // vbox
  dlgClose();  // frame
  dlgClose();  // hbox
  dlgClose();  // tab

  // Relay entries
  dlgTab("Staffelmeldungen");
  dlgHBox("item:2");
  dlgFrame("", "Staffeln melden");
  dlgVBox("item:2");
  dlgGridBox(2, "item:2");
  label("Startrecht:");
  dlgGadget("combobox", "#COM_VEMELDEDIT_STAFFELVEREIN", "", images);
  dlgClose();
  dlgGadget("listicon", "#LII_VEMELDEDIT_STAFFEL", "", list, 370);
  dlgGridBox(2, "item:2");
  label("Nummer:");
  dlgGadget("string", "#STR_VEMELDEDIT_STAFFELNUMMER", "", "#KX_String_Numeric");
  label("Name:");
  dlgGadget("string", "#STR_VEMELDEDIT_STAFFELNAME");
  label("Mindestjahrgang:");
  dlgGadget("string", "#STR_VEMELDEDIT_STAFFELMINJG", "", "#KX_String_Numeric");
  label("Maximaljahrgang:");
  dlgGadget("string", "#STR_VEMELDEDIT_STAFFELMAXJG", "", "#KX_String_Numeric");
  label("Geschlecht:");
  dlgGadget("combobox", "#COM_VEMELDEDIT_STAFFELGENS");
  dlgClose();
  dlgHBox("no");
  dlgGadget("button", "#BUT_VEMELDEDIT_STAFFELNEU", "neue Staffel");
  dlgGadget("button", "#BUT_VEMELDEDIT_STAFFELDEL", "Staffel löschen");
  dlgClose();
  dlgClose();  // vbox
  dlgClose();  // frame
  dlgFrame("", "Meldungsdetails");
  dlgSplitter("#SPL_VEMELDEDIT_STAFFEL", 200, -1);
  dlgGadget("listicon", "#LII_VEMELDEDIT_STAFFELMELDUNG", "", checkList);
  dlgHBox("item:2");
  dlgVBox("no");
  dlgFrame("", "Meldezeit ändern");
  dlgHBox("no");
  dlgGadget("string", "#STR_VEMELDEDIT_STAFFELMELDEZEIT", "", "", 80, -1, -1, -1, "class='pattern-time'");
  dlgGadget("button", "#BUT_VEMELDEDIT_STAFFELMELDEZEIT", "übernehmen");
  dlgClose();
  dlgClose();  // frame
  dlgFrame("", "Meldungsoptionen");
  dlgVBox();
  dlgGadget("button", "#BUT_VEMELDEDIT_STAFFELSCHWIMMERFINDEN", "Aufstellung finden");
  dlgClose();
  dlgClose();  // frame
  dlgClose();  // vbox
  entrykitDefineSwimmerFrame("VEMELDEDIT", list);
  dlgClose();  // hbox
  dlgClose();  // splitter
  dlgClose();  // frame
  dlgClose();  // hbox
  dlgClose();  // tab

  // Officials
  dlgTab("Kampfrichtermeldungen");
  dlgHBox("item:2");
  dlgFrame("", "Kampfrichter melden");
  dlgVBox("item:2");
  dlgGridBox(2, "item:2");
  label("Verein:");
  dlgGadget("combobox", "#COM_VEMELDEDIT_KARIVEREIN", "", images);
  dlgClose();
  dlgGadget("listicon", "#LII_VEMELDEDIT_KARI", "", list, 370);
  dlgClose();
  dlgClose();  // frame
  dlgFrame("", "Meldungsdetails");
  dlgGridBox(2, "item:2", "item:4");
  dlgGadget("text", "#TXT_VEMELDEDIT_KARI", "", "", -1, -1, 2, -1, "class='style-big'");
  dlgGadget("text", "#TXT_VEMELDEDIT_KARILIZENZ", "", "", -1, -1, 2);
  dlgEmpty();
  dlgGadget("checkbox", "#CHE_VEMELDEDIT_KARIMELDUNG", "diesen Kampfrichter melden");
  label("Abschnitte:");
  dlgGadget("listicon", "#LII_VEMELDEDIT_KARIMELDUNG", "", checkList);
  label("Einsatzwunsch:");
  dlgHBox("item:1");
  dlgGadget("combobox", "#COM_VEMELDEDIT_KARIEINSATZ", "", "#KX_ComboBox_Editable");
  dlgGadget("button", "#BUT_VEMELDEDIT_KARIEINSATZ", "übernehmen");
  dlgClose();
  dlgClose();  // grid
  dlgClose();  // frame
  dlgClose();  // hbox
  dlgClose();  // tab

  // Coaches
  dlgTab("Trainermeldungen");
  dlgVBox("item:2");
  dlgHBox("item:2");
  label("Verein:");
  dlgGadget("combobox", "#COM_VEMELDEDIT_TRAINERVEREIN", "", images);
  dlgClose();
  dlgGadget("listicon", "#LII_VEMELDEDIT_TRAINER", "", checkList);
  dlgClose();
  dlgClose();  // tab

  dlgClose();  // panel

  entrykitDefineSummary("VEMELDEDIT", "KARIMG");

  uiContainerEnd();
  // The menu item opens the page before it is built.
  uiContainerAddMenu("VEMELDEDIT", kMenuPage);
}

void vemeldeditHookUiLoaded() {
  const std::int64_t tg = g(COM_TG);
  rt::guiClearItems(tg);
  rt::guiSetItemData(tg, rt::guiAddItem(tg, -1, "< alle Sportler >"), -1);

  const std::string text = ".*", integer = "\\d+", time = "\\d{0,2}:?\\d{1,2}:\\d{2},\\d{2}",
                    date = "\\d{1,2}\\.\\d{1,2}\\.\\d{4}";
  struct Column {
    const char* list;
    const char* title;
    int width;
    std::string pattern;
  };
  const Column columns[] = {
      {"#LII_VEMELDEDIT_EINZELMELDUNG", "Nr.", 10, integer},
      {"#LII_VEMELDEDIT_EINZELMELDUNG", "Distanz", 10, integer},
      {"#LII_VEMELDEDIT_EINZELMELDUNG", "Schwimmart", 24, text},
      {"#LII_VEMELDEDIT_EINZELMELDUNG", "Abs.", 8, integer},
      {"#LII_VEMELDEDIT_EINZELMELDUNG", "Pflichtzeit", 12, time},
      {"#LII_VEMELDEDIT_EINZELMELDUNG", "Meldezeit", 12, time},
      {"#LII_VEMELDEDIT_EINZELMELDUNG", "Bestzeit", 12, time},
      {"#LII_VEMELDEDIT_EINZELMELDUNG", "zuletzt", 12, date},
      {"#LII_VEMELDEDIT_STAFFELMELDUNG", "Nr.", 10, integer},
      {"#LII_VEMELDEDIT_STAFFELMELDUNG", "Anzahl", 10, integer},
      {"#LII_VEMELDEDIT_STAFFELMELDUNG", "Distanz", 10, integer},
      {"#LII_VEMELDEDIT_STAFFELMELDUNG", "Schwimmart", 15, text},
      {"#LII_VEMELDEDIT_STAFFELMELDUNG", "Abs.", 15, integer},
      {"#LII_VEMELDEDIT_STAFFELMELDUNG", "Pflichtzeit", 20, time},
      {"#LII_VEMELDEDIT_STAFFELMELDUNG", "Meldezeit", 20, time},
  };
  std::map<std::string, int> next;
  for (const Column& c : columns) uiListAddColumn(c.list, next[c.list]++, c.title, c.width, c.pattern, -1);
  entrykitAddColumns("VEMELDEDIT", "SCHWIMMER");

  // The relay splitter keeps the divider the layout gives it: moved to the bottom it would close
  // the lower part, and the line-up controls in it, completely.

  const std::int64_t bahn = g(COM_BAHN);
  rt::guiClearItems(bahn);
  const std::pair<const char*, std::int64_t> courses[] = {{"< Bahnlänge der Veranstaltung >", -1},
                                                          {"< alle Bahnlängen >", 0},
                                                          {"25-Meter-Bahn", 25},
                                                          {"50-Meter-Bahn", 50},
                                                          {"Freiwasser", 100}};
  for (const auto& [name, length] : courses) rt::guiSetItemData(bahn, rt::guiAddItem(bahn, -1, name), length);
  rt::guiSetState(bahn, 0);
  entrykitFillRelayGenders(g(COM_STAFFELGENS));
  rt::guiSetData(g(STR_STAFFELNAME), -1);

  entrykitFillOfficialRoles(g(COM_KARIEINSATZ));
  // No team loaded, no athlete's events listed: nothing to delete, enter or take yet.
  for (Id id : {COM_KARIEINSATZ, BUT_KARIEINSATZ, CHE_KARIMELDUNG, BUT_STAFFELSCHWIMMERFINDEN, BUT_STAFFELDEL,
                BUT_EINZELMELDEN, BUT_EINZELLOESCHEN, BUT_EINZELBESTZEIT})
    disable(id, true);
  rt::guiSetData(g(CHE_KARIMELDUNG), -1);

  uiDateSet(g(DAT_ZEITRAUMVON), 0);
  uiDateSet(g(DAT_ZEITRAUMBIS), 0);
  rt::guiSetText(g(STR_PROZENT), "100");

  for (Id id : {TXT_JAHRESLIZENZ, TXT_SPORTATTEST, TXT_KARILIZENZ})
    rt::guiSetColor(g(id), rt::kGuiColorFront, VEMELDEDIT_WHITE);

  entrykitSetTabIcons(g(PAN));

  entrykitAddShortcuts("VEMELDEDIT");
  uiEventWantFocus(g(STR_EINZELMELDEZEIT));
  uiEventWantFocus(g(STR_STAFFELMELDEZEIT));
  uiEventWantFocus(g(STR_STAFFELNAME));
  uiEventWantLostFocus(g(STR_EINZELMELDEZEIT));
  uiEventWantLostFocus(g(STR_STAFFELMELDEZEIT));
  // What makes the page show other entries: a typed entry time is taken for its event first.
  for (Id id : {COM_VERANSTALTUNG, COM_VEREIN, COM_TG, CHE_EINZELNOSORT, LII_SCHWIMMER, COM_BAHN, DAT_ZEITRAUMVON,
                DAT_ZEITRAUMBIS, STR_PROZENT, PAN, BUT_EINZELMELDEN, BUT_EINZELLOESCHEN, BUT_EINZELBESTZEIT,
                COM_STAFFELVEREIN, LII_STAFFEL, BUT_STAFFELNEU, BUT_STAFFELDEL})
    uiHoldContext(g(id));

  // The relay team's own data are a form saved by "neue Staffel" / "ändern"; another team, club or
  // meet leaves it. Coming back to the page keeps what was typed (the lists are read anew only).
  uiFormBind({g(CON),
              g(BUT_STAFFELNEU),
              {g(STR_STAFFELNUMMER), g(STR_STAFFELNAME), g(STR_STAFFELMINJG), g(STR_STAFFELMAXJG), g(COM_STAFFELGENS)},
              {g(LII_STAFFEL), g(COM_STAFFELVEREIN), g(COM_VERANSTALTUNG)},
              [] { return relayTeamStored(); },
              true});
  // What chooses the athletes, events, teams, officials and coaches shown, and the best-time
  // filter read when the times are taken: nothing of it is stored.
  uiFormChoices(g(CON), {g(COM_VEREIN), g(COM_TG), g(CHE_EINZELNOSORT), g(LII_SCHWIMMER), g(COM_BAHN),
                         g(DAT_ZEITRAUMVON), g(DAT_ZEITRAUMBIS), g(STR_PROZENT), g(STR_STAFFELSUCHE),
                         g(LII_STAFFELSCHWIMMER), g(COM_KARIVEREIN), g(LII_KARI), g(COM_TRAINERVEREIN)});
  // Entry times are held per row and written when the row or field is left; ticked entries, the
  // line-up, the officials' sessions and roles and the coaches are written as they change.
  uiFormAtOnce(g(CON), {g(STR_EINZELMELDEZEIT), g(STR_STAFFELMELDEZEIT), g(LII_EINZELMELDUNG),
                        g(LII_STAFFELMELDUNG), g(COM_STAFFELPOSITION), g(CHE_KARIMELDUNG), g(LII_KARIMELDUNG),
                        g(COM_KARIEINSATZ), g(LII_TRAINER)});
  uiFormKind(UiFormKind::EntryTime, {g(STR_EINZELMELDEZEIT), g(STR_STAFFELMELDEZEIT)});
}

void vemeldeditUiEvents(UI_EVENT* event) {
  const std::int64_t gadget = uiEventGetGadget(event);
  const auto is = [gadget](Id id) { return gadget == g(id); };
  Page& p = page();
  switch (uiEventAction(event)) {
    case UiAction::Opened:
      pageOpened();
      break;
    case UiAction::Focus:
      if (is(STR_EINZELMELDEZEIT) || is(STR_STAFFELMELDEZEIT)) {
        timeFieldFocus(is(STR_EINZELMELDEZEIT) ? kEntryField : kRelayField);
        uiEditSetSelection(gadget, 0, -1);
      } else if (is(STR_STAFFELNAME) && miscTextToInt(rt::guiGetText(gadget)) > 0 &&
                 rt::guiGetText(gadget) == std::to_string(miscTextToInt(rt::guiGetText(gadget))) + ". Mannschaft") {
        // The proposed name is selected: what the user types replaces it.
        uiEditSetSelection(gadget, 0, -1);
      }
      break;
    case UiAction::LostFocus:
      // Leaving the field by any way takes its time as leaving the row does. The focus that only
      // passed by (the page moving it) or went to another program leaves the time where it is.
      if ((is(STR_EINZELMELDEZEIT) || is(STR_STAFFELMELDEZEIT)) && rt::guiGetFocus() != gadget &&
          rt::guiActiveWindow() == kUiWinMain) {
        timeFieldFocus(kNoField);
        const bool relay = is(STR_STAFFELMELDEZEIT);
        // An emptied field waits for its own take-over button, which stores it on purpose; left
        // any other way it keeps the stored time.
        const std::int64_t takeOver = g(relay ? BUT_STAFFELMELDEZEIT : BUT_EINZELMELDEZEIT);
        if (entrykitTimeFieldEmptied(gadget) && rt::guiGetFocus() == takeOver) break;
        if (commitTime(relay)) followTheChoice(relay);
      }
      break;
    case UiAction::Click:
      if (is(CHE_EINZELNOSORT)) {
        vemeldeditLoadAthletes();
      } else if (is(HYL_EINZELMELDEZEIT)) {
        const std::string best = rt::guiGetText(gadget);
        if (!best.empty()) {
          // Not yet taken: it waits in the field as a typed time does.
          rt::guiSetText(g(STR_EINZELMELDEZEIT), best);
          entrykitTimeFieldShown(g(STR_EINZELMELDEZEIT));
          uiHoldTyped(g(STR_EINZELMELDEZEIT));
        }
      } else if (is(BUT_EINZELMELDEZEIT)) {
        vemeldeditApplyEntryTime(kAsked, p.entryRecord);
        // The keyboard goes to the entries list, as after Return, before the button is disabled
        // (that would hand it to the next control: the meet chooser or "alle melden").
        selectEntryRowAgain(LII_EINZELMELDUNG, p.entryRecord);
        disable(BUT_EINZELMELDEZEIT, true);
      } else if (is(BUT_EINZELMELDEN)) {
        setAllEntries(true);
      } else if (is(BUT_EINZELLOESCHEN)) {
        setAllEntries(false);
      } else if (is(BUT_EINZELBESTZEIT)) {
        takeBestTimes();
      } else if (is(BUT_RM)) {
        vemeldeditFetchParticipation();
        vemeldeditShowPortalAnswers(p.portalReturns);
      } else if (is(BUT_TRAINERMELDUNG)) {
        vemeldeditImportCoachEntries();
        vemeldeditMarkEnteredAthletes();
      } else if (is(BUT_PFLICHTZEIT)) {
        if (!periodReversed() && expOutputMenu(gadget, 1, 1, 0, 0) == 1)
          vemeldeditQualifyingOverview(expOutputMenuChoice());
      } else if (is(BUT_STAFFELMELDEZEIT)) {
        vemeldeditTakeRelayEntryTime(kAsked, p.relayEntryRecord);
        selectEntryRowAgain(LII_STAFFELMELDUNG, p.relayEntryRecord);
        disable(BUT_STAFFELMELDEZEIT, true);
      } else if (is(BUT_STAFFELNEU)) {
        relayTeamSaved(0);
      } else if (is(BUT_STAFFELDEL)) {
        relayTeamSaved(1);
      } else if (is(BUT_STAFFELSCHWIMMERFINDEN)) {
        vemeldeditFindLineUp();
      } else if (is(CHE_KARIMELDUNG)) {
        vemeldeditSaveOfficialEntry();
      } else if (is(LII_TRAINER)) {
        if (vemeldeditCoachesChanged()) vemeldeditSaveCoachEntries();
      } else if (is(LII_EINZELMELDUNG)) {
        entryListClicked(event);
      } else if (is(LII_STAFFELMELDUNG)) {
        relayListClicked(event);
      }
      break;
    case UiAction::Change:
      if (is(STR_EINZELMELDEZEIT) || is(STR_STAFFELMELDEZEIT)) {
        entrykitTimeFieldEdited(gadget);
      } else if (is(COM_VERANSTALTUNG)) {
        meetChanged();
      } else if (is(COM_VEREIN) || is(COM_TG) || is(CHE_EINZELNOSORT)) {
        vemeldeditLoadAthletes();
      } else if (is(LII_SCHWIMMER) && sameAthleteShown()) {
        // A sort or the filter of the athletes left the athlete chosen whose entries the list shows.
      } else if (is(LII_SCHWIMMER) || is(COM_BAHN) || is(DAT_ZEITRAUMVON) || is(DAT_ZEITRAUMBIS) ||
                 is(STR_PROZENT)) {
        vemeldeditLoadEvents(0);
      } else if (is(LII_EINZELMELDUNG)) {
        entryRowChanged();
      } else if (is(COM_STAFFELVEREIN)) {
        vemeldeditLoadRelayTeams();
        teamFormWithChoosers();
      } else if (is(LII_STAFFEL)) {
        // A sort or the filter of the teams that leaves the team chosen whose entries the list
        // shows changes nothing.
        if (!sameTeamShown()) relayTeamChanged();
      } else if (is(LII_STAFFELMELDUNG)) {
        relayEntryRowChanged();
      } else if (is(STR_STAFFELSUCHE)) {
        vemeldeditShowRelayLineUp();
      } else if (is(LII_STAFFELSCHWIMMER)) {
        vemeldeditShowSwimmerPosition();
      } else if (is(COM_STAFFELPOSITION)) {
        relayPositionChosen();
      } else if (is(STR_STAFFELNUMMER)) {
        relayNumberChanged();
      } else if (is(COM_KARIVEREIN)) {
        vemeldeditLoadOfficials();
        vemeldeditMarkEnteredOfficials();
        vemeldeditLoadOfficialSessions();
      } else if (is(COM_TRAINERVEREIN)) {
        vemeldeditLoadCoaches();
      } else if (is(LII_KARI)) {
        vemeldeditLoadOfficialSessions();
      } else if (is(LII_KARIMELDUNG)) {
        sessionRowChanged();
      } else if (is(COM_KARIEINSATZ)) {
        vemeldeditSetSessionRole();
      } else if (is(LII_TRAINER)) {
        if (vemeldeditCoachesChanged()) vemeldeditSaveCoachEntries();
      }
      break;
    case UiAction::Menu:
      switch (uiEventGetMenu(event)) {
        case kMenuInsert: insertKey(); break;
        case kMenuDelete: deleteKey(); break;
        case kMenuReturn: takeFieldTime(kEnter); break;
        case kMenuUp:
        case kMenuDown:
          if (p.timeField != kNoField)
            moveEntryRow(p.timeField == kRelayField ? LII_STAFFELMELDUNG : LII_EINZELMELDUNG,
                         uiEventGetMenu(event) == kMenuUp ? -1 : 1);
          break;
        // Any other menu item may open another page, whose handler would get the field's leaving.
        default:
          commitTimes();
          break;
      }
      break;
    default:
      break;
  }
}

void vemeldeditReset() {
  page() = Page();
  entrykitTimeFieldsReset();
}

// ---------------------------------------------------------------------------------------------

namespace {

const SysModuleHook kHooks[] = {
    {SysEvent::UiDefinition, &vemeldeditHookUiDefinition},
    {SysEvent::UiLoaded, &vemeldeditHookUiLoaded},
};

}  // namespace

extern const SysModule vemeldeditModule;
const SysModule vemeldeditModule = {kIdNames, kHooks, &vemeldeditUiEvents};
