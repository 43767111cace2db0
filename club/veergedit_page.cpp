// Page "Ergebnisse und Bestzeiten bearbeiten": the cascade meet, athlete, competition with the
// start form and its split list, and the best-times tab.
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "app/ids.h"
#include "app/misc.h"
#include "app/module.h"
#include "club/veergedit.h"
#include "club/veergedit_page.h"
#include "club/vepick_page.h"
#include "db/bestzeit.h"
#include "rt/gui/gui.h"
#include "swim/conv.h"
#include "swim/values.h"
#include "ui/dlg.h"
#include "ui/entrykit.h"
#include "ui/pagekit.h"
#include "ui/ui.h"
#include "ui/uiClass.h"
#include "ui/uiContainer.h"
#include "ui/uiEvent.h"
#include "ui/uiForm.h"
#include "ui/uiList.h"
#include "ui/uiNumber.h"
#include "ui/uiPicture.h"

// Fill procedures: 1, or 0 when a statement failed or the selection does not allow the step.
static int veergeditFillClubs();
static int veergeditFillMeets();
static int veergeditFillResultAthletes();
static int veergeditFillCompetitions();
static int veergeditLoadStart();
static int veergeditFillBestTimeAthletes();
static int veergeditSelectSplit();
// Mode 0 adds or changes a split row, mode 1 removes the selected one.
static int veergeditEditSplit(int mode);
// 1 saved; 0 nothing chosen or a failure (nothing was saved); -1 the typed time was refused with
// its own message (nothing was saved).
static int veergeditSaveStart();
// 1 deleted; 0 no stored start loaded or a failure.
static int veergeditDeleteStart();
static int veergeditLoadBestTime();
// 1 written; 0 no athlete or distance chosen, or a failure; -1 the typed time was refused with its
// own message.
static int veergeditSaveBestTime();

namespace {

#define VEERGEDIT_IDS(X)                                  \
  X(CON, "#CON_VEERGEDIT")                                \
  X(PAN, "#PAN_VEERGEDIT")                                \
  X(COM_WKVERANST, "#COM_VEERGEDIT_WKVERANST")            \
  X(COM_WKVEREIN, "#COM_VEERGEDIT_WKVEREIN")              \
  X(COM_WKSPORTLER, "#COM_VEERGEDIT_WKSPORTLER")          \
  X(COM_WKWETTKAMPF, "#COM_VEERGEDIT_WKWETTKAMPF")        \
  X(STR_WKENDZEIT, "#STR_VEERGEDIT_WKENDZEIT")            \
  X(COM_WKSTATUS, "#COM_VEERGEDIT_WKSTATUS")              \
  X(STR_WKPLATZIERUNG, "#STR_VEERGEDIT_WKPLATZIERUNG")    \
  X(LII_WKZWISCHEN, "#LII_VEERGEDIT_WKZWISCHEN")          \
  X(STR_WKZWISCHENDIST, "#STR_VEERGEDIT_WKZWISCHENDIST")  \
  X(STR_WKZWISCHENZEIT, "#STR_VEERGEDIT_WKZWISCHENZEIT")  \
  X(BUT_WKZWISCHENOK, "#BUT_VEERGEDIT_WKZWISCHENOK")      \
  X(BUT_WKZWISCHENDEL, "#BUT_VEERGEDIT_WKZWISCHENDEL")    \
  X(BUT_WKOK, "#BUT_VEERGEDIT_WKOK")                      \
  X(BUT_WKDEL, "#BUT_VEERGEDIT_WKDEL")                    \
  X(COM_BZVEREIN, "#COM_VEERGEDIT_BZVEREIN")              \
  X(COM_BZSPORTLER, "#COM_VEERGEDIT_BZSPORTLER")          \
  X(COM_BZSTRECKE, "#COM_VEERGEDIT_BZSTRECKE")            \
  X(OPT_BZ25, "#OPT_VEERGEDIT_BZ25")                      \
  X(OPT_BZ50, "#OPT_VEERGEDIT_BZ50")                      \
  X(OPT_BZFW, "#OPT_VEERGEDIT_BZFW")                      \
  X(STR_BZZEIT, "#STR_VEERGEDIT_BZZEIT")                  \
  X(BUT_BZOK, "#BUT_VEERGEDIT_BZOK")                      \
  X(BUT_BZNEU, "#BUT_VEERGEDIT_BZNEU")
QUV_DECLARE_IDS(veergedit, VEERGEDIT_IDS)

constexpr const char* kModule = "VEERGEDIT";
constexpr std::int64_t kMenuItem = 31;
// Divides the two parts of a box. Its entry carries the data -1, which the checks for a chosen id
// refuse.
constexpr const char* kSeparator = "---------------";

// The position is the stored value: index 0 is a counting start, and the indexes 1 to 5 are saved
// as the places -1 to -5. Reordering the texts would change the meaning of stored results.
const char* const kStatus[] = {"< Start wird gewertet >", "disqualifiziert", "nicht am Start",
                               "abgemeldet",              "aufgegeben",      "Zeit überschritten"};
// The texts are data as well as labels: veergeditLoadBestTime and veergeditSaveBestTime take
// distance and stroke from them through miscSplitStrecke. A changed wording must still be readable
// for that function.
const char* const kDistances[] = {
    "25m Schmetterling", "50m Schmetterling", "100m Schmetterling", "200m Schmetterling", "25m Rücken",
    "50m Rücken",        "100m Rücken",       "200m Rücken",        "25m Brust",         "50m Brust",
    "100m Brust",        "200m Brust",        "25m Freistil",       "50m Freistil",      "100m Freistil",
    "200m Freistil",     "400m Freistil",     "800m Freistil",      "1500m Freistil",    "100m Lagen",
    "200m Lagen",        "400m Lagen",        "25m Delphinbeine",   "50m Delphinbeine",  "25m Rückenbeine",
    "50m Rückenbeine",   "25m Brustbeine",    "50m Brustbeine",     "25m Kraulbeine",    "50m Kraulbeine"};

using pagekit::disable;

// Item data of the chosen item of a box; -2 when none is chosen (separators carry -1).
std::int64_t chosen(Id id) {
  // Both "nothing chosen" (-2) and a separator (-1) are negative, so one test for below 0 in the
  // callers covers them. The index is checked against the number of items before it is used.
  const std::int64_t box = g(id);
  const int item = static_cast<int>(rt::guiGetState(box));
  return item >= 0 && item < rt::guiCountItems(box) ? rt::guiGetItemData(box, item) : -2;
}

// The club of the results tab's box: none for "< alle Vereine >".
std::int64_t club() {
  // Index 0 is the entry for all clubs and yields -1, which the queries take as no restriction.
  return rt::guiGetState(g(COM_WKVEREIN)) > 0 ? chosen(COM_WKVEREIN) : -1;
}

void addItem(Id box, const std::string& text, std::int64_t data, std::int64_t image = 0) {
  rt::guiSetItemData(g(box), rt::guiAddItem(g(box), -1, text, image), data);
}

// The year of birth tells athletes of the same name apart. The birthday is a number of the form
// yyyymmdd: 20080517 / 10000 gives 2008, shown as "(2008)".
void addAthletes(Id box, const std::vector<VEERGEDIT_ROW>& rows) {
  for (const VEERGEDIT_ROW& r : rows)
    addItem(box, miscFormatName(r.zName, r.zVorname) + " (" + std::to_string(r.iWert1 / 10000) + ")", r.iId,
            uiIconGender(r.iWert2));
}

// Metres of the listed competitions (all legs of a relay), by id.
std::map<std::int64_t, std::int64_t>& competitionDistance() {
  // Filled by addCompetitions and read when a split is checked and when a start is saved. Entries
  // are added or overwritten by competition id and not removed, so the map may know more
  // competitions than the box shows.
  static std::map<std::int64_t, std::int64_t> m;
  return m;
}

void addCompetitions(const std::vector<VEERGEDIT_ROW>& rows) {
  for (const VEERGEDIT_ROW& r : rows) {
    competitionDistance()[r.iId] = valuesRaceDistance(r.iWert2, r.iWert3);
    // Number 7 with iWert2 4 and iWert3 50 begins "7 - 4x50m "; with iWert2 1 the leg count is
    // left out and it begins "7 - 50m ".
    std::string text = std::to_string(r.iWert1) + " - ";
    if (r.iWert2 > 1) text += std::to_string(r.iWert2) + "x";
    text += std::to_string(r.iWert3) + "m " +
            convStrokeTechnique(std::to_string(r.iWert4), "", CONV_DB, CONV_GERMAN, 0) + " " +
            convGender(std::to_string(r.iWert5), CONV_DB, CONV_GERMAN);
    addItem(COM_WKWETTKAMPF, text, r.iId);
  }
}

// Place, time and split fields, by whether the start counts.
void enableCounting(bool on) {
  for (Id id : {STR_WKPLATZIERUNG, STR_WKENDZEIT, LII_WKZWISCHEN, STR_WKZWISCHENDIST, STR_WKZWISCHENZEIT,
                BUT_WKZWISCHENOK})
    disable(id, !on);
  // The delete button is switched off here but not on: it depends on a selected split, which
  // veergeditSelectSplit handles.
  if (!on) disable(BUT_WKZWISCHENDEL, true);
}

// The base state of the form. The fill procedures set it first and veergeditLoadStart then enables
// what the loaded start allows, so an early return leaves nothing editable.
void disableStartForm() {
  enableCounting(false);
  for (Id id : {COM_WKSTATUS, BUT_WKOK, BUT_WKDEL}) disable(id, true);
}

std::string timeText(std::int64_t time) {
  return convTime(time, "", CONV_DB, CONV_GERMAN);
}

// The counterpart of timeText. An empty text becomes 0 without a conversion, and 0 is what the
// best-time check treats as no time.
std::int64_t timeValue(const std::string& text) {
  return text.empty() ? 0 : miscTextToInt(convTime(0, text, CONV_GERMAN, CONV_DB));
}

// The values are those compared with bahnlaenge in the best-time query; open water is stored as
// 100. 0 is returned when no option is set.
std::int64_t course() {
  if (rt::guiGetState(g(OPT_BZ25)) == 1) return 25;
  if (rt::guiGetState(g(OPT_BZ50)) == 1) return 50;
  if (rt::guiGetState(g(OPT_BZFW)) == 1) return 100;
  return 0;
}

void showError(const std::string& text) {
  uiMessageShow(text, "", kUiMsgError, 0, 1, "OK");
}

// Puts the split fields back to "new split". The selection in the list is not touched, and
// veergeditEditSplit goes by that selection.
void splitButtonsIdle() {
  rt::guiSetText(g(STR_WKZWISCHENDIST), "");
  rt::guiSetText(g(STR_WKZWISCHENZEIT), "");
  disable(BUT_WKZWISCHENDEL, true);
  rt::guiSetText(g(BUT_WKZWISCHENOK), "neue Zwischenzeit anlegen");
}

// Rows by distance, ascending; equal distances keep their order. Whole rows move, so the
// selection stays on the split the fields show (a next change must not land on another split).
void sortSplits() {
  const std::int64_t list = g(LII_WKZWISCHEN);
  std::vector<int> order(static_cast<std::size_t>(rt::guiCountItems(list)));
  std::vector<std::int64_t> distance;
  // order[i] names the old row that is to stand at position i. The distances 100, 50, 200 give the
  // order 1, 0, 2.
  for (std::size_t row = 0; row < order.size(); ++row) {
    order[row] = static_cast<int>(row);
    distance.push_back(miscTextToInt(rt::guiGetItemText(list, static_cast<int>(row), 0)));
  }
  // The comparison uses the numbers, since as text "100" would come before "50". The stable sort
  // is what keeps equal distances in their order.
  std::stable_sort(order.begin(), order.end(), [&distance](int a, int b) {
    return distance[static_cast<std::size_t>(a)] < distance[static_cast<std::size_t>(b)];
  });
  rt::guiListReorder(list, order);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Selection chain

int veergeditFillClubs() {
  // One call fills the club boxes of both tabs. Afterwards both chains start again from the top; a
  // failure further down does not change the result of this function.
  if (!vepickFillClubs({g(COM_WKVEREIN), g(COM_BZVEREIN)}, {kVepickAllClubs, true, 0})) return 0;
  veergeditFillMeets();
  veergeditFillBestTimeAthletes();
  return 1;
}

int veergeditFillMeets() {
  if (!vepickFillMeets(g(COM_WKVERANST))) return 0;
  // Each fill procedure calls the one for the next box, so a change anywhere in the chain renews
  // everything below it.
  veergeditFillResultAthletes();
  return 1;
}

int veergeditFillResultAthletes() {
  rt::guiClearItems(g(COM_WKSPORTLER));
  const std::int64_t meet = chosen(COM_WKVERANST);
  // Without a meet the chain ends here: the fields are emptied and the boxes below are disabled.
  if (meet < 0) {
    rt::guiSetText(g(STR_WKENDZEIT), "");
    rt::guiSetText(g(STR_WKPLATZIERUNG), "");
    disableStartForm();
    disable(COM_WKSPORTLER, true);
    disable(COM_WKWETTKAMPF, true);
    return 0;
  }
  std::vector<VEERGEDIT_ROW> with, others;
  const int ok = veergeditQueryResultAthletes(meet, club(), with, others);
  addAthletes(COM_WKSPORTLER, with);
  // The separator is added only after a first part, so a list without results does not begin with
  // a line.
  if (!with.empty()) addItem(COM_WKSPORTLER, kSeparator, -1);
  addAthletes(COM_WKSPORTLER, others);
  // If the second query fails, the athletes with a result are already listed, but the chain stops
  // before a competition can be chosen.
  if (!ok) return 0;
  const bool any = rt::guiCountItems(g(COM_WKSPORTLER)) > 0;
  disable(COM_WKSPORTLER, !any);
  // No athlete is preselected. The call below therefore finds none, empties the competition box
  // and leaves the form disabled until the user chooses.
  rt::guiSetState(g(COM_WKSPORTLER), -1);
  veergeditFillCompetitions();
  return 1;
}

int veergeditFillCompetitions() {
  // Everything that depends on the athlete is reset before the selection is checked, so the early
  // return does not leave the start of another athlete on show.
  rt::guiClearItems(g(COM_WKWETTKAMPF));
  rt::guiSetText(g(STR_WKENDZEIT), "");
  rt::guiSetText(g(STR_WKPLATZIERUNG), "");
  disableStartForm();
  disable(COM_WKWETTKAMPF, true);
  const std::int64_t meet = chosen(COM_WKVERANST), athlete = chosen(COM_WKSPORTLER);
  if (meet < 0 || athlete < 0) return 0;
  std::vector<VEERGEDIT_ROW> with, others;
  const int ok = veergeditQueryCompetitions(meet, athlete, with, others);
  addCompetitions(with);
  if (!with.empty()) addItem(COM_WKWETTKAMPF, kSeparator, -1);
  addCompetitions(others);
  if (!ok) return 0;
  disable(COM_WKWETTKAMPF, rt::guiCountItems(g(COM_WKWETTKAMPF)) == 0);
  // The competition has to be chosen again after each refill, also after a save or a delete.
  // veergeditLoadStart then finds no competition and clears the form.
  rt::guiSetState(g(COM_WKWETTKAMPF), -1);
  veergeditLoadStart();
  return 1;
}

int veergeditLoadStart() {
  // The guard lives until the function returns and so covers the early returns too. What was
  // filled in by the program is then taken as shown and not as typed by the user.
  const UiFormShownOnReturn shown({g(BUT_WKZWISCHENOK), g(BUT_WKOK)});
  for (Id id : {STR_WKENDZEIT, STR_WKPLATZIERUNG, STR_WKZWISCHENDIST, STR_WKZWISCHENZEIT}) rt::guiSetText(g(id), "");
  rt::guiSetState(g(COM_WKSTATUS), 0);
  // The form is opened again below only once the start was loaded, in line with whether it exists
  // and counts.
  disableStartForm();
  const std::int64_t meet = chosen(COM_WKVERANST), athlete = chosen(COM_WKSPORTLER),
                     competition = chosen(COM_WKWETTKAMPF);
  if (meet < 0 || athlete < 0 || competition < 0) return 0;
  VEERGEDIT_START start;
  if (!veergeditLoadStartData(meet, competition, athlete, start)) return 0;
  // The result id travels with the end time field. veergeditSaveStart and veergeditDeleteStart
  // read it from there; -1 makes the next save insert a new start.
  rt::guiSetData(g(STR_WKENDZEIT), start.iId);
  if (start.iId >= 0) {
    rt::guiSetText(g(STR_WKENDZEIT), timeText(start.iZeit));
    if (start.iPlatz < 0) {
      // The stored place is turned back into the index of kStatus: -2 selects "nicht am Start". A
      // value below -5, such as -9, is held at the last entry, 5. The place field stays empty and
      // the counting fields stay disabled.
      rt::guiSetState(g(COM_WKSTATUS), std::min<std::int64_t>(-start.iPlatz, 5));
    } else {
      rt::guiSetText(g(STR_WKPLATZIERUNG), std::to_string(start.iPlatz));
      enableCounting(true);
    }
    for (Id id : {COM_WKSTATUS, BUT_WKOK, BUT_WKDEL}) disable(id, false);
    rt::guiSetText(g(BUT_WKOK), "Änderungen speichern");
  } else {
    // A new start is taken as counting. The delete button keeps the disabled state from above, as
    // there is nothing stored to delete.
    enableCounting(true);
    disable(COM_WKSTATUS, false);
    disable(BUT_WKOK, false);
    rt::guiSetText(g(BUT_WKOK), "neuen Start anlegen");
  }
  // The rows arrive sorted by distance from the query. The line feed separates the two columns of
  // a row.
  const std::int64_t list = g(LII_WKZWISCHEN);
  uiListClear(list, 0);
  for (const VEERGEDIT_SPLIT& s : start.mSplits)
    rt::guiSetItemData(list, rt::guiAddItem(list, -1, std::to_string(s.iDistanz) + "\n" + timeText(s.iZeit)), s.iId);
  return 1;
}

int veergeditFillBestTimeAthletes() {
  // As in veergeditLoadStart, the guard marks the emptied form as shown on return.
  const UiFormShownOnReturn shown({g(BUT_BZOK)});
  disable(STR_BZZEIT, true);
  disable(BUT_BZOK, true);
  rt::guiClearItems(g(COM_BZSPORTLER));
  // The tab's own club box decides.
  const std::int64_t clubId = rt::guiGetState(g(COM_BZVEREIN)) > 0 ? chosen(COM_BZVEREIN) : -1;
  std::vector<VEERGEDIT_ROW> athletes;
  const int ok = veergeditQueryBestTimeAthletes(clubId, athletes);
  addAthletes(COM_BZSPORTLER, athletes);
  // The time field stays disabled until athlete and distance are both chosen;
  // veergeditLoadBestTime enables it.
  rt::guiSetState(g(COM_BZSPORTLER), -1);
  return ok;
}

// ---------------------------------------------------------------------------------------------
// Split list

int veergeditSelectSplit() {
  const UiFormShownOnReturn shown({g(BUT_WKZWISCHENOK)});
  // The fields are cleared first, so a click that leaves no row selected ends in the state for a
  // new split.
  splitButtonsIdle();
  const std::int64_t list = g(LII_WKZWISCHEN);
  const int row = static_cast<int>(rt::guiGetState(list));
  if (row < 0 || row >= rt::guiCountItems(list)) return 1;
  rt::guiSetText(g(STR_WKZWISCHENDIST), rt::guiGetItemText(list, row, 0));
  rt::guiSetText(g(STR_WKZWISCHENZEIT), rt::guiGetItemText(list, row, 1));
  // The delete button is enabled here alone, when a valid row is selected.
  disable(BUT_WKZWISCHENDEL, false);
  rt::guiSetText(g(BUT_WKZWISCHENOK), "Änderungen speichern");
  return 1;
}

// Works on the list only; the database is written when the whole start is saved. A selected row is
// changed, and without one a new row is added. 0 means the input was refused.
int veergeditEditSplit(int mode) {
  const std::int64_t list = g(LII_WKZWISCHEN);
  int row = static_cast<int>(rt::guiGetState(list));
  // A position outside the list counts as no selection, so mode 0 adds a row and mode 1 removes
  // nothing.
  if (row >= rt::guiCountItems(list)) row = -1;
  if (mode == 0) {
    std::string time;
    std::int64_t hundredths = 0, distance = 0;
    // Distance and time are both checked before the list is touched, so a refused split leaves the
    // rows as they were.
    if (!uiNumberRead(g(STR_WKZWISCHENDIST), kMiscNumberDistance, "Distanz", distance)) return 0;
    // The race distance limits which split distances are accepted. A competition that is not in
    // the map is passed as 0.
    const auto race = competitionDistance().find(chosen(COM_WKWETTKAMPF));
    if (const std::string refused =
            valuesSplitDistanceMessage(distance, race == competitionDistance().end() ? 0 : race->second);
        !refused.empty()) {
      uiMessageShow(refused, "", kUiMsgError, 0, 1, "OK");
      return 0;
    }
    if (!uiClassReadTime(g(STR_WKZWISCHENZEIT), time, hundredths)) return 0;
    // The new row is created with two empty columns, so the code below can fill new and existing
    // rows alike. Its place at the end is corrected by sortSplits.
    if (row < 0) row = rt::guiAddItem(list, -1, "\n");
    // The time goes back into the field in the form the reader returned, so field and list show
    // the same text.
    rt::guiSetText(g(STR_WKZWISCHENZEIT), time);
    rt::guiSetItemText(list, row, rt::guiGetText(g(STR_WKZWISCHENDIST)), 0);
    rt::guiSetItemText(list, row, time, 1);
  } else if (mode == 1) {
    if (row >= 0) rt::guiRemoveItem(list, row);
    // The fields still show the removed split; clearing them keeps the next save from bringing it
    // back.
    splitButtonsIdle();
  } else {
    return 0;
  }
  sortSplits();
  // The split fields have been taken over and no longer count as changed. Otherwise
  // veergeditSaveStart would put the same split into the list a second time.
  uiFormShown(g(BUT_WKZWISCHENOK));
  // The start's splits now differ from the stored ones by the user's split.
  uiFormTouched(g(BUT_WKOK));
  return 1;
}

// ---------------------------------------------------------------------------------------------
// Saving

int veergeditSaveStart() {
  const std::int64_t meet = chosen(COM_WKVERANST), athlete = chosen(COM_WKSPORTLER),
                     competition = chosen(COM_WKWETTKAMPF);
  if (meet < 0 || athlete < 0 || competition < 0) return 0;
  const std::int64_t status = rt::guiGetState(g(COM_WKSTATUS));
  std::string timeField = "0:00,00";
  std::int64_t hundredths = 0;
  // A start with a status from 1 to 5 has no time, so its field is not read and the preset zero
  // time stands. The input checks in this function end with -1, before anything is written.
  if (!(status >= 1 && status <= 5) && !uiClassReadTime(g(STR_WKENDZEIT), timeField, hundredths)) return -1;
  // A split typed into its fields but not yet put into the list belongs to what is saved.
  if (uiFormChanged(g(BUT_WKZWISCHENOK)) && !veergeditEditSplit(0)) return -1;
  // The field is rewritten only after a pending split was accepted; with a status it shows the
  // zero time.
  rt::guiSetText(g(STR_WKENDZEIT), timeField);
  std::int64_t place = 0;
  if (!(status >= 1 && status <= 5) && !uiNumberRead(g(STR_WKPLATZIERUNG), kMiscNumberPlace, "Platzierung", place))
    return -1;
  if (status >= 1 && status <= 5) {
    // The index of the status becomes the negative place: "abgemeldet" at index 3 is stored as -3.
    // veergeditLoadStart reverses this.
    place = -status;
    timeField = "0:00,00";
  }
  const std::int64_t time = timeValue(timeField);
  const auto distance = competitionDistance().find(competition);
  // The distance is 0 when the competition is not in the map; the split check below replaces it by
  // the largest value.
  const std::int64_t race = distance == competitionDistance().end() ? 0 : distance->second;
  std::vector<VEERGEDIT_SPLIT> splits;
  std::vector<std::pair<std::int64_t, std::int64_t>> swim;
  const std::int64_t list = g(LII_WKZWISCHEN);
  for (int row = 0; row < rt::guiCountItems(list); ++row) {
    // The list is the source of the splits. The stored ids are not passed on, because
    // veergeditSaveStartData replaces the stored rows by new ones.
    splits.push_back({-1, miscTextToInt(rt::guiGetItemText(list, row, 0)), timeValue(rt::guiGetItemText(list, row, 1))});
    swim.emplace_back(splits.back().iDistanz, splits.back().iZeit);
  }
  // The end time against the splits of its own swim, as the protocol asks.
  if (const auto below = valuesSplitNotBelow(time, race > 0 ? race : INT64_MAX, swim)) {
    uiMessageAdd("veergedit-split", valuesSplitNotBelowText(true, below->first, below->second), kUiMsgWarning);
    uiMessageAdd("veergedit-split", "Soll sie trotzdem eingetragen werden?", kUiMsgWarning);
    // Button 9 is "Ja". Any other answer returns -1, so the form stays as typed and no error is
    // shown.
    if (uiMessageShow("Zeiten eintragen", "veergedit-split", kUiMsgWarning, 0, 9, "Ja", 8, "Nein") != 9) return -1;
  }
  if (!entrykitFastTimeConfirmed(time, race)) return -1;
  // The function passed at the end is called only when the time would be a new best time. It runs
  // before the first write, and "Nein" still saves the start.
  return veergeditSaveStartData(rt::guiGetData(g(STR_WKENDZEIT)), athlete, competition, time, place, splits, [] {
    uiMessageAdd("veergedit-update",
                 "Die angegebene Zeit ist schneller als die bisherige Bestzeit dieses Sportlers. Soll die Bestzeit "
                 "aktualisiert werden?",
                 kUiMsgQuestion);
    return uiMessageShow("Bestzeit aktualisieren", "veergedit-update", kUiMsgQuestion, 0, 9, "Ja", 8, "Nein") == 9;
  });
}

int veergeditDeleteStart() {
  // With the id -1 the call below returns 0 without touching the database.
  return veergeditDeleteStartData(rt::guiGetData(g(STR_WKENDZEIT)));
}

int veergeditLoadBestTime() {
  const std::int64_t athlete = chosen(COM_BZSPORTLER);
  const int item = static_cast<int>(rt::guiGetState(g(COM_BZSTRECKE)));
  if (athlete < 0 || item < 0) return 0;
  // The text of the entry holds the key: for "100m Rücken" part 1 is the distance 100 and part 2
  // the stroke.
  const std::string distanceText = rt::guiGetItemText(g(COM_BZSTRECKE), item);
  std::int64_t id = -1, time = 0;
  if (!veergeditLoadBestTimeData(athlete, miscSplitStrecke(distanceText, 1), miscSplitStrecke(distanceText, 2),
                                 course(), id, time))
    return 0;
  // The id of the best time is kept with the field, as the result id is for a start. -1 makes
  // veergeditSaveBestTime insert a row.
  rt::guiSetData(g(STR_BZZEIT), id);
  // An empty field says that no best time is stored; a zero time would look like a value.
  rt::guiSetText(g(STR_BZZEIT), id >= 0 ? timeText(time) : "");
  disable(STR_BZZEIT, false);
  disable(BUT_BZOK, false);
  // The loaded text becomes the state against which later typing is seen as a change.
  uiFormShown(g(BUT_BZOK));
  return 0;
}

int veergeditSaveBestTime() {
  const std::int64_t athlete = chosen(COM_BZSPORTLER);
  const int item = static_cast<int>(rt::guiGetState(g(COM_BZSTRECKE)));
  // Checked before the time is read, so a missing choice returns 0 and not the -1 of a refused
  // time.
  if (athlete < 0 || item < 0) return 0;
  const std::string distanceText = rt::guiGetItemText(g(COM_BZSTRECKE), item);
  std::string timeField;
  std::int64_t hundredths = 0;
  if (!uiClassReadTime(g(STR_BZZEIT), timeField, hundredths)) return -1;
  rt::guiSetText(g(STR_BZZEIT), timeField);
  // The row is addressed by the id from veergeditLoadBestTime. Athlete, distance, stroke and
  // course come from the controls and are needed when the id is -1.
  return veergeditSaveBestTimeData(rt::guiGetData(g(STR_BZZEIT)), athlete, miscSplitStrecke(distanceText, 1),
                                   miscSplitStrecke(distanceText, 2), course(), timeValue(timeField));
}

// ---------------------------------------------------------------------------------------------
// Definition, hooks and events

void veergeditHookUiDefinition() {
  using pagekit::label;
  uiContainerBegin(kModule, "Ergebnisse und Bestzeiten bearbeiten", 1);
  dlgPanel("#PAN_VEERGEDIT");

  // This tab must stay the first: veergeditUiEvents takes panel state 0 as the results tab and any
  // other state as the best times.
  dlgTab("Veranstaltungsergebnisse");
  dlgVBox("item:4");
  dlgGridBox(2, "item:2");
  label("Veranstaltung:");
  dlgGadget("combobox", "#COM_VEERGEDIT_WKVERANST", "", "#KX_ComboBox_Image");
  label("Startrecht:");
  dlgGadget("combobox", "#COM_VEERGEDIT_WKVEREIN", "", "#KX_ComboBox_Image");
  label("Sportler:");
  dlgGadget("combobox", "#COM_VEERGEDIT_WKSPORTLER", "", "#KX_ComboBox_Image");
  label("Wettkampf:");
  dlgGadget("combobox", "#COM_VEERGEDIT_WKWETTKAMPF");
  dlgClose();
  dlgEmpty();
  dlgFrame("", "Wettkampfstart bearbeiten");
  dlgGridBox(2, "item:2");
  label("Endzeit:");
  dlgGadget("string", "#STR_VEERGEDIT_WKENDZEIT", "", "", -1, -1, -1, -1, "class='pattern-time'");
  label("Status:");
  dlgGadget("combobox", "#COM_VEERGEDIT_WKSTATUS");
  label("Platzierung:");
  dlgGadget("string", "#STR_VEERGEDIT_WKPLATZIERUNG", "", "#KX_String_Numeric");
  label("Zwischenzeiten:");
  // The list and the fields below it share one cell of the two-column grid, so they are wrapped in
  // a box.
  dlgVBox("item:1");
  dlgGadget("listicon", "#LII_VEERGEDIT_WKZWISCHEN", "",
            "#KX_ListIcon_GridLines | #KX_ListIcon_FullRowSelect | #KX_ListIcon_AlwaysShowSelection", -1, 150);
  dlgGridBox(2, "item:2");
  label("Distanz:");
  dlgGadget("string", "#STR_VEERGEDIT_WKZWISCHENDIST", "", "#KX_String_Numeric");
  label("Zwischenzeit:");
  dlgGadget("string", "#STR_VEERGEDIT_WKZWISCHENZEIT", "", "", -1, -1, -1, -1, "class='pattern-time'");
  // Fills the label column, so that the buttons stand under the input fields.
  dlgEmpty();
  dlgHBox("no");
  dlgGadget("button", "#BUT_VEERGEDIT_WKZWISCHENOK", "neue Zwischenzeit anlegen");
  dlgGadget("button", "#BUT_VEERGEDIT_WKZWISCHENDEL", "Zwischenzeit löschen");
  dlgClose();
  dlgClose();  // grid
  dlgClose();  // vbox
  dlgHBox("no", 2);
  dlgGadget("button", "#BUT_VEERGEDIT_WKOK", "   neuen Start anlegen   ", "#KX_Button_Default");
  dlgGadget("button", "#BUT_VEERGEDIT_WKDEL", "Start löschen");
  dlgClose();
  dlgClose();  // grid
  dlgClose();  // frame
  dlgEmpty();
  dlgClose();  // vbox
  dlgClose();  // tab

  dlgTab("Bestzeiten");
  dlgVBox("item:5");
  dlgGridBox(2, "item:2");
  label("Startrecht:");
  dlgGadget("combobox", "#COM_VEERGEDIT_BZVEREIN", "", "#KX_ComboBox_Image");
  label("Sportler:");
  dlgGadget("combobox", "#COM_VEERGEDIT_BZSPORTLER", "", "#KX_ComboBox_Image");
  label("Strecke:");
  dlgGadget("combobox", "#COM_VEERGEDIT_BZSTRECKE");
  label("Bahnlänge:");
  dlgHBox("no");
  // The shared group 'bahn' makes the three options exclude one another, and course() reads
  // whichever is set.
  dlgGadget("option", "#OPT_VEERGEDIT_BZ25", "25-Meter-Bahn", "", -1, -1, -1, -1, "group='bahn'");
  dlgGadget("option", "#OPT_VEERGEDIT_BZ50", "50-Meter-Bahn", "", -1, -1, -1, -1, "group='bahn'");
  dlgGadget("option", "#OPT_VEERGEDIT_BZFW", "Freiwasser", "", -1, -1, -1, -1, "group='bahn'");
  dlgClose();
  dlgClose();
  dlgEmpty();
  dlgFrame("", "Bestzeit bearbeiten");
  dlgGridBox(2, "item:2");
  label("Bestzeit:");
  dlgGadget("string", "#STR_VEERGEDIT_BZZEIT", "", "", -1, -1, -1, -1, "class='pattern-time'");
  dlgGadget("button", "#BUT_VEERGEDIT_BZOK", "Bestzeit ändern", "#KX_Button_Default");
  dlgEmpty();
  dlgClose();
  dlgClose();  // frame
  dlgHBox("item:1");
  dlgEmpty();
  dlgGadget("button", "#BUT_VEERGEDIT_BZNEU", "alle Bestzeiten neu berechnen");
  dlgClose();
  dlgEmpty();
  dlgClose();  // vbox
  dlgClose();  // tab

  dlgClose();  // panel
  uiContainerEnd();
  // The menu items open the page before it is built.
  uiContainerAddMenu(kModule, kMenuItem);
}

void veergeditHookUiLoaded() {
  // A split is taken by its own button, never with the whole start.
  for (Id id : {STR_WKZWISCHENDIST, STR_WKZWISCHENZEIT}) uiContainerReturnKeep(g(id));
  for (const char* d : kDistances) rt::guiAddItem(g(COM_BZSTRECKE), -1, d);
  // No distance is preselected, so veergeditLoadBestTime does nothing until one is chosen.
  rt::guiSetState(g(COM_BZSTRECKE), -1);
  // With a course preset, course() returns 25 and not 0 from the start.
  rt::guiSetState(g(OPT_BZ25), 1);
  disable(STR_BZZEIT, true);
  disable(BUT_BZOK, true);
  // The order of insertion makes the item index equal to the index in kStatus, on which loading
  // and saving rely.
  for (const char* s : kStatus) rt::guiAddItem(g(COM_WKSTATUS), -1, s);
  for (Id id : {COM_WKSPORTLER, COM_WKWETTKAMPF, BUT_WKZWISCHENOK, BUT_WKZWISCHENDEL}) disable(id, true);
  uiListAddColumn("#LII_VEERGEDIT_WKZWISCHEN", 0, "Distanz", 50, "\\d+", -1);
  // The pattern accepts "1:05,32" and, with hours, "1:02:05,32". A time without a colon, such as
  // "59,32", does not match it.
  uiListAddColumn("#LII_VEERGEDIT_WKZWISCHEN", 1, "Zwischenzeit", 50, "\\d{0,2}:?\\d{1,2}:\\d{2},\\d{2}", -1);
  // A split typed into its fields, a start's form and a best time are saved by their buttons:
  // leaving them changed asks. The split comes first: it belongs to the start.
  const std::vector<std::int64_t> start = {g(COM_WKVERANST), g(COM_WKVEREIN), g(COM_WKSPORTLER), g(COM_WKWETTKAMPF),
                                           g(PAN)};
  std::vector<std::int64_t> splitContexts = start;
  // The split list is a context for the split fields alone: choosing another row replaces their
  // content, while the start as a whole stays the same.
  splitContexts.push_back(g(LII_WKZWISCHEN));
  // The save functions are compared with 1 on purpose. veergeditSaveStart and
  // veergeditSaveBestTime return -1 for refused input, which as a plain bool would pass for saved.
  uiFormBind({g(CON), g(BUT_WKZWISCHENOK), {g(STR_WKZWISCHENDIST), g(STR_WKZWISCHENZEIT)}, splitContexts,
              [] { return veergeditEditSplit(0) == 1; }});
  // The split list is one of the fields of the start, so a changed split makes the start unsaved
  // as well.
  uiFormBind({g(CON), g(BUT_WKOK), {g(STR_WKENDZEIT), g(COM_WKSTATUS), g(STR_WKPLATZIERUNG), g(LII_WKZWISCHEN)}, start,
              [] { return veergeditSaveStart() == 1; }});
  uiFormBind({g(CON), g(BUT_BZOK), {g(STR_BZZEIT)},
              {g(COM_BZVEREIN), g(COM_BZSPORTLER), g(COM_BZSTRECKE), g(OPT_BZ25), g(OPT_BZ50), g(OPT_BZFW), g(PAN)},
              [] { return veergeditSaveBestTime() == 1; }});
}

void veergeditUiEvents(UI_EVENT* event) {
  const std::int64_t gadget = uiEventGetGadget(event);
  const UiAction action = uiEventAction(event);
  if (action == UiAction::Opened || action == UiAction::Returned) {
    // A change reported for either box is enough, since veergeditFillClubs fills both.
    if (uiDataChangeCheck(g(COM_BZVEREIN), "db.ve.verein") == 1 ||
        uiDataChangeCheck(g(COM_WKVEREIN), "db.ve.verein") == 1)
      veergeditFillClubs();
    return;
  }
  if (action != UiAction::Click && action != UiAction::Change) return;
  if (gadget == g(PAN)) {
    // A change of tab rebuilds the chain of the tab now shown, which clears its earlier selection.
    if (rt::guiGetState(g(PAN)) == 0)
      veergeditFillMeets();
    else
      veergeditFillBestTimeAthletes();
  } else if (gadget == g(COM_WKVERANST)) {
    veergeditFillResultAthletes();
  } else if (gadget == g(COM_WKSPORTLER)) {
    veergeditFillCompetitions();
  } else if (gadget == g(COM_WKWETTKAMPF)) {
    veergeditLoadStart();
  } else if (gadget == g(BUT_WKOK)) {
    // A refused time has said so itself; a second box would report a failure that did not happen,
    // and the form keeps what was typed, so that the one field can be corrected.
    const int saved = veergeditSaveStart();
    if (saved == 0) showError("Beim Aktualisieren der Zeit ist ein Fehler aufgetreten.");
    // After a save or a failure the chain is read again, so the competition moves to the part with
    // results and the form is cleared. A refusal (-1) skips this.
    if (saved != -1) veergeditFillCompetitions();
  } else if (gadget == g(BUT_WKDEL)) {
    // Without a stored start the user is not asked at all; without consent nothing is deleted.
    if (rt::guiGetData(g(STR_WKENDZEIT)) < 0 ||
        !uiMessageAskDelete("Soll der gewählte Start wirklich gelöscht werden?"))
      return;
    if (!veergeditDeleteStart()) showError("Beim Löschen der Zeit ist ein Fehler aufgetreten.");
    // The boxes are read again after a failure too, so they show what is stored.
    veergeditFillCompetitions();
  } else if (gadget == g(COM_WKSTATUS)) {
    const std::int64_t status = rt::guiGetState(g(COM_WKSTATUS));
    // Index 0, and no selection, count as a valid start. Any other status locks place, time and
    // splits, which veergeditSaveStart then leaves unread.
    enableCounting(status <= 0);
  } else if (gadget == g(LII_WKZWISCHEN)) {
    veergeditSelectSplit();
  } else if (gadget == g(BUT_WKZWISCHENOK)) {
    // The result is not needed here: a refused split leaves the list and the typed text as they
    // are.
    veergeditEditSplit(0);
  } else if (gadget == g(BUT_WKZWISCHENDEL)) {
    veergeditEditSplit(1);
  } else if (gadget == g(COM_BZVEREIN)) {
    veergeditFillBestTimeAthletes();
  } else if (gadget == g(COM_BZSPORTLER) || gadget == g(COM_BZSTRECKE) || gadget == g(OPT_BZ25) ||
             gadget == g(OPT_BZ50) || gadget == g(OPT_BZFW)) {
    // Athlete, distance and course together form the key of a best time, so a change of any of
    // them loads anew.
    veergeditLoadBestTime();
  } else if (gadget == g(BUT_BZOK)) {
    if (veergeditSaveBestTime() == 0) showError("Beim Aktualisieren der Bestzeit ist ein Fehler aufgetreten.");
    // After an insert this fetches the id of the new row, so that a second save updates it and
    // does not add another.
    veergeditLoadBestTime();
  } else if (gadget == g(BUT_BZNEU)) {
    uiProgressWindow(4, "Bestzeiten werden neu berechnet", 0);
    dbRebuildBestTimes();
    uiProgressWindow(5);
  }
}

// ---------------------------------------------------------------------------------------------

namespace {

const SysModuleHook kHooks[] = {
    {SysEvent::UiDefinition, &veergeditHookUiDefinition},
    {SysEvent::UiLoaded, &veergeditHookUiLoaded},
};

}  // namespace

// As a const object the module would be visible in this source file alone; the extern declaration
// gives it external linkage.
extern const SysModule veergeditModule;
const SysModule veergeditModule = {kIdNames, kHooks, &veergeditUiEvents};
