// Page "Staffelaufstellungen finden": the tab "Vorgaben" describes the relay leg by leg and chooses
// the candidates, "beste Staffelaufstellung berechnen" searches, the tab "Ergebnis" pages through the
// line-ups found, fastest first.
#include "club/vestaffel_page.h"

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/ids.h"
#include "app/misc.h"
#include "app/module.h"
#include "app/sys.h"
#include "club/vemeldedit.h"
#include "club/vemeldedit_page.h"
#include "club/vestaffel.h"
#include "rt/date.h"
#include "rt/draw/draw.h"
#include "rt/gui/gui.h"
#include "swim/conv.h"
#include "swim/values.h"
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

// Combos of the tab "Vorgaben": 1, or 0 when their query failed or the meet is missing.
static int vestaffelLoadMeets();
static int vestaffelLoadGroups();
static int vestaffelLoadRelayEvents();
// The selection list by its filter; 0 when the filter's meet or group is missing or the query failed.
static int vestaffelFillCandidates();
// Legs: taken over from the chosen relay event (0 when none is chosen or found; the list is empty
// then), saved from the leg editor, loaded into it from the selected row.
static int vestaffelApplyRelayEvent();
static int vestaffelSaveLeg();
static int vestaffelEditLeg();
// Shows the first (direction 0, on the tab "Ergebnis"), next (1) or previous (-1) line-up; 0 and
// nothing changes when there is none.
static int vestaffelShowLineUp(VESTAFFEL_LINEUPS& lineUps, int direction);

namespace {

// Each row pairs an identifier used in this code with the gadget's name. The dialog definition in
// vestaffelHookUiDefinition repeats these names as plain strings, so renaming a gadget means
// changing both places.
#define VESTAFFEL_IDS(X)                                          \
  X(CON, "#CON_VESTAFFEL")                                        \
  X(PAN, "#PAN_VESTAFFEL")                                        \
  X(COM_VORVERANSTALTUNG, "#COM_VESTAFFEL_VORVERANSTALTUNG")      \
  X(COM_VORWETTKAMPF, "#COM_VESTAFFEL_VORWETTKAMPF")              \
  X(BUT_VORUEBERNEHMEN, "#BUT_VESTAFFEL_VORUEBERNEHMEN")          \
  X(STR_VORGESAMTALTERVON, "#STR_VESTAFFEL_VORGESAMTALTERVON")    \
  X(STR_VORGESAMTALTERBIS, "#STR_VESTAFFEL_VORGESAMTALTERBIS")    \
  X(COM_VORBAHNLAENGE, "#COM_VESTAFFEL_VORBAHNLAENGE")            \
  X(LII_VORSCHW, "#LII_VESTAFFEL_VORSCHW")                        \
  X(COM_VORSCHWIMMART, "#COM_VESTAFFEL_VORSCHWIMMART")            \
  X(COM_VORGENS, "#COM_VESTAFFEL_VORGENS")                        \
  X(STR_VORDISTANZ, "#STR_VESTAFFEL_VORDISTANZ")                  \
  X(STR_VORSCHWJGVON, "#STR_VESTAFFEL_VORSCHWJGVON")              \
  X(STR_VORSCHWJGBIS, "#STR_VESTAFFEL_VORSCHWJGBIS")              \
  X(BUT_VORSCHW, "#BUT_VESTAFFEL_VORSCHW")                        \
  X(BUT_VORSCHWDEL, "#BUT_VESTAFFEL_VORSCHWDEL")                  \
  X(OPT_SPOALLE, "#OPT_VESTAFFEL_SPOALLE")                        \
  X(OPT_SPOMELD, "#OPT_VESTAFFEL_SPOMELD")                        \
  X(COM_SPOMELDVERANST, "#COM_VESTAFFEL_SPOMELDVERANST")          \
  X(OPT_SPOAUSW, "#OPT_VESTAFFEL_SPOAUSW")                        \
  X(COM_SPOFILTER, "#COM_VESTAFFEL_SPOFILTER")                    \
  X(LII_SPOAUSW, "#LII_VESTAFFEL_SPOAUSW")                        \
  X(TXT_ERGEBNISNAVI, "#TXT_VESTAFFEL_ERGEBNISNAVI")              \
  X(BIM_ERGEBNISZUR, "#BIM_VESTAFFEL_ERGEBNISZUR")                \
  X(BIM_ERGEBNISVOR, "#BIM_VESTAFFEL_ERGEBNISVOR")                \
  X(LII_ERGEBNIS, "#LII_VESTAFFEL_ERGEBNIS")                      \
  X(BUT_BERECHNEN, "#BUT_VESTAFFEL_BERECHNEN")
QUV_DECLARE_IDS(vestaffel, VESTAFFEL_IDS)

constexpr std::int64_t kMenuPage = 29;
constexpr int kLightGrey = 0xDCDCDC, kGreen = 0x559042, kWhite = 0xFFFFFF;
// The first three entries of the filter combo are fixed and carry item data -1; athlete groups
// follow from index 3 with their id as item data. vestaffelLoadGroups keeps everything below this
// index, and vestaffelFillCandidates treats everything from it on as a group.
constexpr int kFixedFilters = 3;

using misc::num;

using pagekit::disable;

// Item data of the chosen entry of a combo or list; fallback when none is chosen.
std::int64_t selectedData(std::int64_t gadget, std::int64_t fallback) {
  // The state of a combo or list is the index of the chosen entry, negative when nothing is
  // chosen. The upper bound guards against asking for the data of an entry beyond the current
  // count.
  const long long entry = rt::guiGetState(gadget);
  return entry >= 0 && entry < rt::guiCountItems(gadget) ? rt::guiGetItemData(gadget, static_cast<int>(entry))
                                                         : fallback;
}

using pagekit::selectedRow;

// The leg list stores this German text, not the code, and vestaffelEditLeg converts it back. Both
// directions of the conversion have to agree, otherwise an edited leg opens with stroke 0.
std::string strokeName(std::int64_t code) {
  return convStrokeTechnique(num(code), "", CONV_DB, CONV_GERMAN, 0);
}

std::string genderName(std::int64_t code) {
  return convGender(num(code), CONV_DB, CONV_GERMAN);
}

std::string swimTime(std::int64_t time) {
  return convTime(time, "", CONV_DB, CONV_GERMAN);
}

// Options of the candidate frame: only the controls of the chosen option are enabled.
void sourceOptions() {
  // The handler calls this after a click on one of the three options. Choosing the own selection
  // also rebuilds the candidate list, so ticks set before do not carry over.
  const bool meld = rt::guiGetState(g(OPT_SPOMELD)) == 1;
  const bool own = rt::guiGetState(g(OPT_SPOAUSW)) == 1;
  disable(COM_SPOMELDVERANST, !meld);
  disable(COM_SPOFILTER, !own);
  disable(LII_SPOAUSW, !own);
  if (own) vestaffelFillCandidates();
}

void deleteLeg() {
  const int row = selectedRow(LII_VORSCHW);
  if (row >= 0) rt::guiRemoveItem(g(LII_VORSCHW), row);
  // The editor goes back to a new leg, numbered by the row count.
  rt::guiSetState(g(LII_VORSCHW), -1);
  // vestaffelEditLeg reads the selection that was just cleared, so it takes its path without a
  // row: empty fields, -1 as the button's data and a disabled delete button.
  vestaffelEditLeg();
}

// What the search reads from the page.
VESTAFFEL_INPUT searchInput() {
  // Takes a snapshot of the gadgets, without checking anything itself; search() validates the
  // total age before calling it. The meet and the ticked athletes are filled in whatever source is
  // chosen, and iSource tells which of them applies.
  VESTAFFEL_INPUT in;
  if (rt::guiGetState(g(OPT_SPOALLE)) == 1)
    in.iSource = VESTAFFEL_SOURCE_ACTIVE;
  else if (rt::guiGetState(g(OPT_SPOMELD)) == 1)
    in.iSource = VESTAFFEL_SOURCE_ENTERED;
  else if (rt::guiGetState(g(OPT_SPOAUSW)) == 1)
    in.iSource = VESTAFFEL_SOURCE_OWN;
  in.iMeet = selectedData(g(COM_SPOMELDVERANST), -1);
  const std::int64_t athletes = g(LII_SPOAUSW);
  for (int row = 0; row < rt::guiCountItems(athletes); ++row)
    if (rt::guiGetItemState(athletes, row) & rt::kGuiItemChecked) in.athletes.push_back(rt::guiGetItemData(athletes, row));
  // The legs in the order they were made, whatever column the list is sorted by: that is the order
  // they are swum in.
  const std::int64_t legs = g(LII_VORSCHW);
  // Pairs of leg number and row, sorted by leg number. If a column sort left the rows with the leg
  // numbers 3, 1, 2, the pairs (3,0), (1,1), (2,2) become (1,1), (2,2), (3,0), and the rows are
  // read as 1, 2, 0.
  std::vector<std::pair<std::int64_t, int>> order;
  for (int row = 0; row < rt::guiCountItems(legs); ++row)
    order.emplace_back(rt::guiGetItemData(legs, row), row);
  std::sort(order.begin(), order.end());
  // Columns 1 to 4 hold distance, stroke, gender and birth years as display text. The position in
  // column 0 is not passed on; the order of the vector carries it.
  for (const auto& [leg, row] : order)
    in.legs.push_back(vestaffelLegFromTexts(rt::guiGetItemText(legs, row, 1), rt::guiGetItemText(legs, row, 2),
                                            rt::guiGetItemText(legs, row, 3), rt::guiGetItemText(legs, row, 4)));
  // The item data is the pool length, 25 or 50, and 0 stands for both; 0 is also the result when
  // no entry is chosen.
  in.iCourse = selectedData(g(COM_VORBAHNLAENGE), 0);
  in.iAgeMin = miscTextToInt(rt::guiGetText(g(STR_VORGESAMTALTERVON)));
  in.iAgeMax = miscTextToInt(rt::guiGetText(g(STR_VORGESAMTALTERBIS)));
  return in;
}

// A pair of whole numbers "von" after "bis": refused with its reason; true when refused.
bool rangeReversed(Id from, Id to, const std::string& field) {
  const std::string fromText = rt::guiGetText(g(from)), toText = rt::guiGetText(g(to));
  // An empty message means the range is accepted. The typed texts go along with the parsed numbers
  // so that the message can quote what the user entered. A refusal is attached to the "von" field
  // even if "bis" was the one mistyped.
  const std::string refused =
      valuesRangeMessage(miscTextToInt(fromText), miscTextToInt(toText), field, fromText, toText);
  if (!refused.empty()) uiNumberRefuse(g(from), refused);
  return !refused.empty();
}

void search() {
  // The search reports through these callbacks instead of calling the window functions by itself:
  // one opens and closes the progress window, one passes on text and percentage, one asks whether
  // the user cancelled.
  VESTAFFEL_PROGRESS ui;
  ui.window = [](bool open) {
    if (open)
      uiProgressWindow(4, "Staffelaufstellung wird gesucht", 1);
    else
      uiProgressWindow(5);
  };
  ui.status = [](const std::string& text, std::int64_t percent) { uiStatusSet(text, percent); };
  ui.cancelled = [] { return uiProgressCancelled() == 1; };
  // The range is compared after both fields have passed as numbers, since || stops at the first
  // refusal. The user therefore gets one message at a time, and nothing has been changed when it
  // appears.
  if (!uiNumbersValid({{g(STR_VORGESAMTALTERVON), kMiscNumberTotalAge, "Gesamtalter"},
                       {g(STR_VORGESAMTALTERBIS), kMiscNumberTotalAge, "Gesamtalter"}}) ||
      rangeReversed(STR_VORGESAMTALTERVON, STR_VORGESAMTALTERBIS, "Gesamtalter"))
    return;
  // This is the same object the two arrow buttons page through in vestaffelUiEvents, so a
  // completed search replaces what they show.
  VESTAFFEL_LINEUPS& lineUps = vestaffelLineUps();
  // A refused search leaves the tab "Vorgaben" and the earlier result as they are.
  if (!vestaffelSearchLineUps(searchInput(), lineUps, ui)) return;
  // Reaching the lines below means the search ran but there is no line-up to show. The result tab
  // is then emptied by hand, because vestaffelShowLineUp returns before touching any gadget, and
  // rows of an earlier search would otherwise stay visible.
  if (vestaffelShowLineUp(lineUps, 0)) return;
  uiListClear(g(LII_ERGEBNIS), 0);
  rt::guiSetText(g(TXT_ERGEBNISNAVI), "Navigation:  ");
  for (Id id : {BIM_ERGEBNISZUR, BIM_ERGEBNISVOR}) rt::guiDisable(g(id), true);
}

// A blue double arrow, 16 x 16, pointing right or left.
std::int64_t doubleArrow(bool right) {
  // One image per direction is kept for the life of the program, index 1 for right and 0 for left.
  // The handle is checked before reuse, so an image freed elsewhere is drawn again.
  static std::int64_t images[2] = {0, 0};
  std::int64_t& image = images[right ? 1 : 0];
  if (image > 0 && rt::guiImageExists(image)) return image;
  image = rt::drawImageCreate(16, 16, 0x00FFFFFF);
  // Without an image the result is 0. If only the drawing cannot begin, the still empty image is
  // returned and stays cached.
  if (image <= 0) return 0;
  std::unique_ptr<rt::DrawOutput> out = rt::drawOpenImage(image);
  if (!out || !out->begin()) return image;
  // The width of one pixel in millimetres, about 0.265 at 96 dpi. Scaling by it lets the
  // coordinates below count in pixels of the 16 x 16 image.
  const double px = 25.4 / out->resolutionX();
  out->setScale(px, px);
  out->setColor(0xFFD0701E);  // RGB 1E 70 D0
  // Two triangles side by side. Pointing right, they start at 1.5 and 8 and have their tips at 8
  // and 14.5; pointing left, each x is mirrored as 16 - x, which puts the tips at 8 and 1.5.
  for (double x : {1.5, 8.0}) {
    out->resetPath();
    out->moveTo(right ? x : 16 - x, 2.5);
    out->lineTo(right ? x + 6.5 : 16 - x - 6.5, 8);
    out->lineTo(right ? x : 16 - x, 13.5);
    out->closePath();
    out->fillPath();
  }
  out->end();
  return image;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Combos

int vestaffelLoadMeets() {
  // Both meet combos show the same meets in the same order, which is why one preselected index
  // fits both. They are cleared before the query, so a failure leaves them empty instead of
  // outdated.
  const Id combos[] = {COM_VORVERANSTALTUNG, COM_SPOMELDVERANST};
  for (Id id : combos) rt::guiClearItems(g(id));
  std::vector<VESTAFFEL_MEET> meets;
  if (!vestaffelQueryMeets(meets)) return 0;
  // The preselection is based on today's date. It may change the chosen meet, so callers reload
  // the relay events and the candidates afterwards; both read the meet from the combo.
  const int chosen = vestaffelPreselectMeet(meets, rt::dateToday());
  for (Id id : combos) {
    for (const VESTAFFEL_MEET& m : meets)
      rt::guiSetItemData(g(id), rt::guiAddItem(g(id), -1, vestaffelMeetText(m), uiIconCourse(m.iBahnlaenge)), m.iId);
    rt::guiSetState(g(id), chosen);
  }
  return 1;
}

int vestaffelLoadGroups() {
  const std::int64_t combo = g(COM_SPOFILTER);
  // Removes from the end so that the indices still to be visited do not shift: with five entries,
  // 4 goes first, then 3, and the fixed filters 0 to 2 stay.
  for (int i = rt::guiCountItems(combo) - 1; i >= kFixedFilters; --i) rt::guiRemoveItem(combo, i);
  std::vector<VEMELDEDIT_GROUP> groups;
  if (!vemeldeditQueryGroups(groups)) return 0;
  const std::int64_t icon = uiImageGet(uiPictureOfMenuItem(22), 16, 16);
  for (const VEMELDEDIT_GROUP& gr : groups) rt::guiSetItemData(combo, rt::guiAddItem(combo, -1, gr.zName, icon), gr.iId);
  return 1;
}

int vestaffelLoadRelayEvents() {
  const std::int64_t combo = g(COM_VORWETTKAMPF);
  rt::guiClearItems(combo);
  // The events belong to the meet chosen in the first combo, so that combo must be filled and set
  // before this call. Without a meet the event combo stays empty.
  const std::int64_t meet = selectedData(g(COM_VORVERANSTALTUNG), -1);
  if (meet < 0) return 0;
  std::vector<VESTAFFEL_EVENT> events;
  if (!vestaffelQueryRelayEvents(meet, events)) return 0;
  for (const VESTAFFEL_EVENT& e : events) rt::guiSetItemData(combo, rt::guiAddItem(combo, -1, vestaffelEventText(e)), e.iId);
  // Preselecting the first event does not touch the legs. They are taken over by
  // vestaffelApplyRelayEvent, on the button click or when the page is opened for a relay entry.
  rt::guiSetState(combo, events.empty() ? -1 : 0);
  return 1;
}

int vestaffelFillCandidates() {
  const std::int64_t list = g(LII_SPOAUSW);
  uiListClear(list, 0);
  const long long filter = rt::guiGetState(g(COM_SPOFILTER));
  // The meet comes from the relay's combo, not from the one beside the option for entered
  // athletes. That is why a change of the relay's meet refills this list.
  const std::int64_t meet = selectedData(g(COM_VORVERANSTALTUNG), -1);
  // The fixed filters have no group, so -1 is passed for them; from index 3 on the item data is
  // the group id.
  const std::int64_t group = filter >= kFixedFilters ? selectedData(g(COM_SPOFILTER), -1) : -1;
  std::vector<VESTAFFEL_SPORTLER> athletes;
  // The combo index doubles as the filter code: 0, 1 and 2 pass unchanged, and every group
  // collapses to 3. The third group, index 5, becomes filter 3 with its own id in group. With
  // nothing chosen the active athletes are listed.
  if (!vestaffelQuerySelection(filter < 0 ? VESTAFFEL_FILTER_ACTIVE : static_cast<int>(std::min<long long>(filter, 3)),
                               meet, group, athletes))
    return 0;
  for (const VESTAFFEL_SPORTLER& a : athletes) {
    // A line break in the item text starts the next column, here name and birth year. The
    // athlete's id goes into the item data, where searchInput picks it up for ticked rows.
    const int row = rt::guiAddItem(list, -1, miscFormatName(a.zName, a.zVorname) + "\n" + num(a.iJG), uiIconGender(a.iGens));
    rt::guiSetItemData(list, row, a.iID);
  }
  return 1;
}

// ---------------------------------------------------------------------------------------------
// Legs

int vestaffelApplyRelayEvent() {
  // The legs of the event replace the whole list, including legs made by hand. The list is emptied
  // first, so it is also empty when no event is chosen or the query fails.
  const std::int64_t list = g(LII_VORSCHW);
  uiListClear(list, 0);
  const std::int64_t event = selectedData(g(COM_VORWETTKAMPF), -1);
  if (event < 0) return 0;
  VESTAFFEL_EVENT e;
  if (!vestaffelQueryRelayEvent(event, e)) return 0;
  // The result has one stroke per leg, so its size decides how many rows are made. Distance and
  // gender are the same for each leg, taken from the event.
  const std::vector<std::int64_t> strokes = vestaffelLegStrokes(e.iSchwimmart, e.iAnz);
  for (std::size_t i = 0; i < strokes.size(); ++i) {
    // The text ends with a line break because the fifth column, the birth years, stays empty: the
    // event sets no years per leg. A second leg over 50 m begins with "2", then "50", stroke and
    // gender.
    const int row = rt::guiAddItem(list, -1,
                                   num(static_cast<std::int64_t>(i) + 1) + "\n" + num(e.iLaenge) + "\n" +
                                       strokeName(strokes[i]) + "\n" + genderName(e.iGens) + "\n");
    // Leg numbers start at 1, so that a number of 0 or below on the save button can mean that no
    // existing leg is being edited.
    rt::guiSetItemData(list, row, static_cast<std::int64_t>(i) + 1);
  }
  return 1;
}

int vestaffelSaveLeg() {
  // All checks run before the list is touched, so a refused input leaves the legs as they were.
  if (!uiNumbersValid({{g(STR_VORDISTANZ), kMiscNumberDistance, "Distanz"},
                       {g(STR_VORSCHWJGVON), kMiscNumberYear, "Jahrgänge"},
                       {g(STR_VORSCHWJGBIS), kMiscNumberYear, "Jahrgänge"}}) ||
      rangeReversed(STR_VORSCHWJGVON, STR_VORSCHWJGBIS, "Jahrgänge"))
    return 0;
  const std::int64_t list = g(LII_VORSCHW);
  const std::int64_t button = g(BUT_VORSCHW);
  // The leg the editor shows, wherever a sort has moved its row; else a new leg, numbered after the
  // others.
  const std::int64_t leg = rt::guiGetData(button);
  // The save button's data is the editor's memory: the number of the loaded leg, or -1 for a new
  // one. Searching by that number instead of using the selected row finds the right leg after a
  // sort. If the leg has gone from the list, the input becomes a new leg.
  int r = leg > 0 ? pagekit::rowOfRecord(list, leg) : -1;
  if (r < 0) {
    // A new leg gets the highest number plus one, not the row count plus one. With the legs 1, 2
    // and 4 left after a deletion, the count would give 4 a second time; the maximum gives 5,
    // which keeps numbers unique and places the leg last in the swimming order.
    std::int64_t last = 0;
    for (int row = 0; row < rt::guiCountItems(list); ++row)
      last = std::max<std::int64_t>(last, rt::guiGetItemData(list, row));
    r = rt::guiAddItem(list, -1, num(rt::guiCountItems(list) + 1));
    rt::guiSetItemData(list, r, last + 1);
  }
  // From here on new and edited legs are treated alike: columns 1 to 4 are written one by one, and
  // the row keeps its leg number and position.
  rt::guiSetItemText(list, r, num(miscTextToInt(rt::guiGetText(g(STR_VORDISTANZ)))), 1);
  // The combo's index is the stroke code itself, because vestaffelHookUiLoaded adds the entries in
  // code order from 0. The same holds for the gender below.
  rt::guiSetItemText(list, r, strokeName(rt::guiGetState(g(COM_VORSCHWIMMART))), 2);
  rt::guiSetItemText(list, r, genderName(rt::guiGetState(g(COM_VORGENS))), 3);
  // The separator " - " is what vestaffelEditLeg looks for when it splits the text again, so both
  // must use the same one. 2005 and 2008 become "2005 - 2008"; empty fields leave just the
  // separator.
  rt::guiSetItemText(list, r, rt::guiGetText(g(STR_VORSCHWJGVON)) + " - " + rt::guiGetText(g(STR_VORSCHWJGBIS)), 4);
  return 1;
}

// Puts the editor into the state for a new leg first and then, if a row is selected, fills it from
// that row. The early return for no selection therefore leaves a complete, empty editor, which
// deleteLeg relies on. Input not yet saved is lost.
int vestaffelEditLeg() {
  const std::int64_t button = g(BUT_VORSCHW);
  for (Id id : {STR_VORDISTANZ, STR_VORSCHWJGVON, STR_VORSCHWJGBIS}) rt::guiSetText(g(id), "");
  rt::guiSetState(g(COM_VORSCHWIMMART), 0);
  rt::guiSetState(g(COM_VORGENS), 0);
  rt::guiSetData(button, -1);
  rt::guiSetText(button, "neuen Staffelschwimmer anlegen");
  disable(BUT_VORSCHWDEL, true);
  const int row = selectedRow(LII_VORSCHW);
  if (row < 0) return 1;
  const std::int64_t list = g(LII_VORSCHW);
  // The list holds German text, so gender and stroke are turned back into codes. A code outside
  // the combo's range falls back to entry 0 below, so the combo always has a valid choice.
  const std::int64_t gender = miscTextToInt(convGender(rt::guiGetItemText(list, row, 3), CONV_GERMAN, CONV_DB));
  const std::int64_t stroke =
      miscTextToInt(convStrokeTechnique(rt::guiGetItemText(list, row, 2), "", CONV_GERMAN, CONV_DB, 0));
  rt::guiSetState(g(COM_VORGENS), gender >= 0 && gender <= 2 ? gender : 0);
  rt::guiSetState(g(COM_VORSCHWIMMART), stroke >= 0 && stroke <= 8 ? stroke : 0);
  rt::guiSetText(g(STR_VORDISTANZ), num(miscTextToInt(rt::guiGetItemText(list, row, 1))));
  const std::string years = rt::guiGetItemText(list, row, 4);
  // For "2005 - 2008" the separator is found at 4, the first year is the text before it and the
  // second starts at 7. Legs taken from an event have no years: nothing is found, the whole text
  // is parsed as the first year and the second becomes 0.
  const std::size_t dash = years.find(" - ");
  rt::guiSetText(g(STR_VORSCHWJGVON), num(miscTextToInt(years.substr(0, dash))));
  rt::guiSetText(g(STR_VORSCHWJGBIS), num(dash == std::string::npos ? 0 : miscTextToInt(years.substr(dash + 3))));
  // From now on vestaffelSaveLeg overwrites this leg instead of adding one.
  rt::guiSetData(button, rt::guiGetItemData(list, row));
  rt::guiSetText(button, "Änderungen speichern");
  disable(BUT_VORSCHWDEL, false);
  return 1;
}

// ---------------------------------------------------------------------------------------------
// Result

int vestaffelShowLineUp(VESTAFFEL_LINEUPS& lineUps, int direction) {
  const int count = static_cast<int>(lineUps.items.size());
  // Direction 0 restarts at the first line-up whatever was shown before; otherwise the index moves
  // by one. With current at 2, direction 1 leads to 3 and -1 to 1.
  const int target = direction == 0 ? 0 : lineUps.current + direction;
  // The last condition matters while nothing has been shown: a current of -1 plus direction 1
  // would give 0 and pass the range check. All checks come before the first change, so paging past
  // either end has no effect.
  if (count == 0 || target < 0 || target >= count || (direction != 0 && lineUps.current < 0)) return 0;
  lineUps.current = target;
  // The arrows lead only where there is a line-up to show.
  rt::guiDisable(g(BIM_ERGEBNISZUR), target <= 0);
  // With three line-ups, only "next" is enabled at index 0, both arrows at 1 and only "back" at 2.
  // A single line-up disables both.
  rt::guiDisable(g(BIM_ERGEBNISVOR), target >= count - 1);
  if (direction == 0) {
    // Index 1 is the second tab, "Ergebnis", in the order the tabs are defined. Paging skips this,
    // since the arrows are on that tab already.
    rt::guiSetState(g(PAN), 1);
    // The result list was laid out while its tab was hidden.
    uiListRelayout();
  }
  const std::int64_t list = g(LII_ERGEBNIS);
  uiListClear(list, 0);
  rt::guiSetText(g(TXT_ERGEBNISNAVI), "(" + num(target + 1) + "/" + num(count) + ") Navigation:  ");
  const VESTAFFEL_STAFFEL& s = lineUps.items[target];
  // The line breaks count columns: two of them put the label into column 2, under the name. The
  // list has six columns, and column 5 takes the time.
  rt::guiSetItemColor(list, rt::guiAddItem(list, -1, "\n\nAufstellung:\n\n\n"), rt::kGuiColorBack, kLightGrey, -1);
  int leg = 0;
  for (const VESTAFFEL_STARTER& st : s.Starter) {
    const VESTAFFEL_SPORTLER* a = st.sSpo.get();
    // A starter may have no athlete. The two line breaks then stand in for name, gender and birth
    // year, so the time still lands in column 5.
    rt::guiAddItem(list, -1,
                   num(++leg) + "\n" + num(st.iDistanz) + "m " + strokeName(st.iNrSa) + "\n" +
                       (a ? miscFormatName(a->zName, a->zVorname) + "\n" + genderName(a->iGens) + "\n" + num(a->iJG)
                          : "\n\n") +
                       "\n" + swimTime(st.iZeit));
  }
  const int last = rt::guiAddItem(list, -1, "\n\nGesamtzeit:\n\n\n" + swimTime(s.iZeit));
  rt::guiSetItemColor(list, last, rt::kGuiColorBack, kLightGrey, -1);
  // The whole row is grey first; these calls then give the cell with the total time its own
  // colours.
  rt::guiSetItemColor(list, last, rt::kGuiColorBack, kGreen, 5);
  rt::guiSetItemColor(list, last, rt::kGuiColorFront, kWhite, 5);
  return 1;
}

// ---------------------------------------------------------------------------------------------
// Entry from the club entries page

int vestaffelOpenForRelayEntry() {
  const std::int64_t meet = vemeldeditSelectedMeet();
  if (meet < 0) return 0;
  // The list belongs to the club entries page, so it is looked up by name. If it is not there or
  // has no entry chosen, the event is -1 and just the meet is preset.
  const std::int64_t entries = sysLookup("#LII_VEMELDEDIT_STAFFELMELDUNG");
  const std::int64_t event = entries > 0 ? selectedData(entries, -1) : -1;
  vestaffelLoadGroups();
  // The order matters from here: the meets must be loaded before one can be selected, and the
  // relay events and candidates are read for the meet that is then selected.
  vestaffelLoadMeets();
  const std::int64_t meets = g(COM_VORVERANSTALTUNG);
  uiSelectByData(meets, meet, rt::guiGetState(meets));
  vestaffelLoadRelayEvents();
  vestaffelFillCandidates();
  const std::int64_t events = g(COM_VORWETTKAMPF);
  // The legs are taken over when the entry's event was found among the relay events of the meet.
  // Otherwise the leg list stays as it was.
  if (event >= 0 && uiSelectByData(events, event, rt::guiGetState(events)) == 1) vestaffelApplyRelayEvent();
  const std::int64_t entered = g(COM_SPOMELDVERANST);
  uiSelectByData(entered, meet, rt::guiGetState(entered));
  uiContainerShow(g(CON), 1, -1);
  return 1;
}

// ---------------------------------------------------------------------------------------------
// Hooks and handler

void vestaffelHookUiDefinition() {
  const std::string right = "#KX_Text_Right";
  const std::string list = "#KX_ListIcon_GridLines | #KX_ListIcon_FullRowSelect | #KX_ListIcon_AlwaysShowSelection";
  const std::string images = "#KX_ComboBox_Image";
  using pagekit::label;

  // The dialog is built by nested calls: each box, frame, tab and panel stays open until its
  // dlgClose, so an added box needs its own close at the right depth. Combos and list columns are
  // defined empty here and filled in vestaffelHookUiLoaded.
  uiContainerBegin("VESTAFFEL", "Staffelaufstellungen finden", 1);
  dlgPanel("#PAN_VESTAFFEL");

  // The order of the two tabs is used elsewhere: vestaffelShowLineUp switches to the result by
  // index 1.
  dlgTab("Vorgaben");
  dlgHBox("equal");
  dlgFrame("", "Staffel");
  dlgVBox("item:4");
  dlgGadget("text", "", "Staffelaufstellung für Wettkampf:");
  dlgGridBox(2, "item:2");
  label("Veranstaltung:");
  dlgGadget("combobox", "#COM_VESTAFFEL_VORVERANSTALTUNG", "", images);
  label("Wettkampf:");
  dlgGadget("combobox", "#COM_VESTAFFEL_VORWETTKAMPF");
  dlgEmpty();
  dlgSingleBox("0", "no");
  dlgGadget("button", "#BUT_VESTAFFEL_VORUEBERNEHMEN", "übernehmen");
  dlgClose();
  label("Gesamtalter:");
  dlgHBox("no");
  dlgGadget("string", "#STR_VESTAFFEL_VORGESAMTALTERVON", "", "#KX_String_Numeric", 60);
  dlgGadget("text", "", "bis:", right);
  dlgGadget("string", "#STR_VESTAFFEL_VORGESAMTALTERBIS", "", "#KX_String_Numeric", 60);
  dlgClose();
  label("Bahnlänge:");
  dlgGadget("combobox", "#COM_VESTAFFEL_VORBAHNLAENGE");
  dlgClose();  // grid
  dlgGadget("text", "", "Staffelschwimmer:");
  dlgGadget("listicon", "#LII_VESTAFFEL_VORSCHW", "", list);
  dlgGridBox(2, "item:2");
  label("Schwimmart:");
  dlgGadget("combobox", "#COM_VESTAFFEL_VORSCHWIMMART");
  label("Geschlecht:");
  dlgGadget("combobox", "#COM_VESTAFFEL_VORGENS");
  label("Distanz:");
  dlgGadget("string", "#STR_VESTAFFEL_VORDISTANZ", "", "#KX_String_Numeric");
  label("Jahrgang:");
  dlgHBox("no");
  dlgGadget("string", "#STR_VESTAFFEL_VORSCHWJGVON", "", "#KX_String_Numeric", 60);
  dlgGadget("text", "", "bis:", right);
  dlgGadget("string", "#STR_VESTAFFEL_VORSCHWJGBIS", "", "#KX_String_Numeric", 60);
  dlgClose();
  dlgEmpty();
  dlgHBox("no");
  dlgGadget("button", "#BUT_VESTAFFEL_VORSCHW", "neuen Staffelschwimmer anlegen");
  dlgGadget("button", "#BUT_VESTAFFEL_VORSCHWDEL", "Staffelschwimmer löschen");
  dlgClose();
  dlgClose();  // grid
  dlgClose();  // vbox
  dlgClose();  // frame

  dlgFrame("", "Sportler");
  dlgVBox("item:5");
  // The three options share one group name, which makes them exclude each other. searchInput and
  // sourceOptions depend on at most one of them being set.
  dlgGadget("option", "#OPT_VESTAFFEL_SPOALLE", "alle aktiven Sportler", "", -1, -1, -1, -1, "group='vestaffel'");
  dlgGadget("option", "#OPT_VESTAFFEL_SPOMELD", "alle gemeldeten Sportler der Veranstaltung", "", -1, -1, -1, -1,
            "group='vestaffel'");
  dlgGridBox(2, "item:2");
  dlgEmpty(-1, -1, 20);
  dlgGadget("combobox", "#COM_VESTAFFEL_SPOMELDVERANST", "", images);
  dlgClose();
  dlgGadget("option", "#OPT_VESTAFFEL_SPOAUSW", "eigene Auswahl", "", -1, -1, -1, -1, "group='vestaffel'");
  dlgGridBox(3, "item:3", "item:2");
  dlgEmpty(-1, -1, 20);
  label("Filter:");
  dlgGadget("combobox", "#COM_VESTAFFEL_SPOFILTER", "", images);
  dlgEmpty(-1, -1, 20);
  // The check boxes are the actual selection: searchInput collects the ticked rows, while the
  // highlighted row has no meaning for the search.
  dlgGadget("listicon", "#LII_VESTAFFEL_SPOAUSW", "", list + " | #KX_ListIcon_CheckBoxes", -1, -1, 2);
  dlgClose();  // grid
  dlgClose();  // vbox
  dlgClose();  // frame
  dlgClose();  // hbox
  dlgClose();  // tab

  dlgTab("Ergebnis");
  dlgVBox("item:2");
  dlgHBox("item:1");
  dlgGadget("text", "#TXT_VESTAFFEL_ERGEBNISNAVI", "Navigation:  ", right);
  dlgGadget("buttonimage", "#BIM_VESTAFFEL_ERGEBNISZUR");
  dlgGadget("buttonimage", "#BIM_VESTAFFEL_ERGEBNISVOR");
  dlgClose();
  dlgGadget("listicon", "#LII_VESTAFFEL_ERGEBNIS", "", list, -1, 150);
  dlgClose();  // vbox
  dlgClose();  // tab
  dlgClose();  // panel

  dlgSingleBox("0", "no");
  dlgGadget("button", "#BUT_VESTAFFEL_BERECHNEN", "beste Staffelaufstellung berechnen", "#KX_Button_Default");
  dlgClose();

  uiContainerEnd();
  // The menu items open the page before it is built.
  uiContainerAddMenu("VESTAFFEL", kMenuPage);
}

void vestaffelHookUiLoaded() {
  // The page starts with all active athletes as candidates. The next line sets by hand what
  // sourceOptions would set for this option, and also disables the delete button, as no leg is
  // loaded.
  rt::guiSetState(g(OPT_SPOALLE), 1);
  for (Id id : {COM_SPOMELDVERANST, LII_SPOAUSW, COM_SPOFILTER, BUT_VORSCHWDEL}) disable(id, true);
  rt::guiSetData(g(BUT_VORSCHW), -1);

  // In the time pattern the leading part and its colon are optional, so both "1:02,34" and
  // "01:02:03,45" match.
  const std::string text = ".*", integer = "\\d+", time = "\\d{0,2}:?\\d{1,2}:\\d{2},\\d{2}";
  struct Column {
    const char* list;
    const char* title;
    int width;
    std::string pattern;
  };
  // Within one list the order here fixes the column numbers. Other functions use them as plain
  // numbers, such as 1 to 4 for the legs and 5 for the time in the result, so an inserted column
  // shifts those too.
  const Column columns[] = {
      {"#LII_VESTAFFEL_VORSCHW", "Pos.", 8, integer},      {"#LII_VESTAFFEL_VORSCHW", "Distanz", 23, integer},
      {"#LII_VESTAFFEL_VORSCHW", "Schwimmart", 23, text},  {"#LII_VESTAFFEL_VORSCHW", "Geschlecht", 23, text},
      {"#LII_VESTAFFEL_VORSCHW", "Jahrgänge", 23, integer}, {"#LII_VESTAFFEL_SPOAUSW", "Name", 70, text},
      {"#LII_VESTAFFEL_SPOAUSW", "Jahrgang", 30, integer},  {"#LII_VESTAFFEL_ERGEBNIS", "Pos.", 5, integer},
      {"#LII_VESTAFFEL_ERGEBNIS", "Strecke", 30, text},    {"#LII_VESTAFFEL_ERGEBNIS", "Name", 30, text},
      {"#LII_VESTAFFEL_ERGEBNIS", "Geschlecht", 10, text}, {"#LII_VESTAFFEL_ERGEBNIS", "Jahrgang", 10, integer},
      {"#LII_VESTAFFEL_ERGEBNIS", "Bestzeit", 15, time},
  };
  // Counts the columns per list; a list seen for the first time starts at 0. "Name" of the
  // candidate list thus gets 0 and "Jahrgang" 1, although five columns of another list come before
  // them.
  std::map<std::string, int> next;
  for (const Column& c : columns) uiListAddColumn(c.list, next[c.list]++, c.title, c.width, c.pattern, -1);

  const std::int64_t gens = g(COM_VORGENS);
  rt::guiClearItems(gens);
  // The position in the combo is the gender code, 0 to 2, read and set directly by the leg editor.
  // Reordering the names would change what is saved.
  for (const char* name : {"weiblich", "männlich", "mixed/egal"}) rt::guiAddItem(gens, -1, name);
  rt::guiSetState(gens, 0);

  const std::int64_t strokes = g(COM_VORSCHWIMMART);
  rt::guiClearItems(strokes);
  // Nine entries whose index equals the stroke code. The upper limit 8 appears again in the range
  // check of vestaffelEditLeg.
  for (std::int64_t code = 0; code <= 8; ++code) rt::guiAddItem(strokes, -1, strokeName(code));
  rt::guiSetState(strokes, 0);

  const std::int64_t course = g(COM_VORBAHNLAENGE);
  rt::guiClearItems(course);
  const std::pair<const char*, std::int64_t> courses[] = {{"25-Meter-Bahn", 25}, {"50-Meter-Bahn", 50}, {"beide", 0}};
  for (const auto& [name, length] : courses) rt::guiSetItemData(course, rt::guiAddItem(course, -1, name), length);
  rt::guiSetState(course, 0);

  const std::int64_t filter = g(COM_SPOFILTER);
  rt::guiClearItems(filter);
  // These must stay as many as kFixedFilters says, and in this order, because their index is
  // passed on as the filter code.
  for (const char* name : {"< alle aktiven Sportler >", "< alle Sportler >", "< alle gemeldeten Sportler >"})
    rt::guiSetItemData(filter, rt::guiAddItem(filter, -1, name), -1);
  rt::guiSetState(filter, 0);

  rt::guiSetImage(g(BIM_ERGEBNISVOR), doubleArrow(true));
  rt::guiSetImage(g(BIM_ERGEBNISZUR), doubleArrow(false));
  for (Id id : {BIM_ERGEBNISZUR, BIM_ERGEBNISVOR}) rt::guiDisable(g(id), true);  // no line-up found yet

  // Options and choosers of the page: read when it acts, they store nothing by themselves.
  uiFormChoices(g(CON), {g(COM_VORVERANSTALTUNG), g(COM_VORWETTKAMPF), g(STR_VORGESAMTALTERVON),
                         g(STR_VORGESAMTALTERBIS), g(COM_VORBAHNLAENGE), g(COM_VORSCHWIMMART), g(COM_VORGENS),
                         g(STR_VORDISTANZ), g(STR_VORSCHWJGVON), g(STR_VORSCHWJGBIS), g(OPT_SPOALLE),
                         g(OPT_SPOMELD), g(COM_SPOMELDVERANST), g(OPT_SPOAUSW), g(COM_SPOFILTER), g(LII_SPOAUSW)});
}

void vestaffelUiEvents(UI_EVENT* event) {
  const std::int64_t gadget = uiEventGetGadget(event);
  auto is = [&](Id id) { return gadget == g(id); };
  switch (uiEventAction(event)) {
    case UiAction::Opened:
      // Groups and meets are read again when their table is reported as changed, which otherwise
      // keeps the user's choice in these combos on reopening.
      if (uiDataChangeCheck(g(COM_SPOFILTER), "db.ve.gruppe") == 1) vestaffelLoadGroups();
      if (uiDataChangeCheck(g(COM_VORVERANSTALTUNG), "db.ve.veranstaltung") == 1) vestaffelLoadMeets();
      // Relay events and candidates are refreshed on each opening. They come after the meets
      // because both depend on the meet chosen there.
      vestaffelLoadRelayEvents();
      vestaffelFillCandidates();
      break;
    case UiAction::Click:
      if (is(BUT_VORUEBERNEHMEN)) {
        vestaffelApplyRelayEvent();
      } else if (is(BUT_VORSCHW)) {
        vestaffelSaveLeg();
      } else if (is(BUT_VORSCHWDEL)) {
        deleteLeg();
      } else if (is(OPT_SPOALLE) || is(OPT_SPOMELD) || is(OPT_SPOAUSW)) {
        sourceOptions();
      } else if (is(BUT_BERECHNEN)) {
        search();
      } else if (is(BIM_ERGEBNISVOR)) {
        vestaffelShowLineUp(vestaffelLineUps(), 1);
      } else if (is(BIM_ERGEBNISZUR)) {
        vestaffelShowLineUp(vestaffelLineUps(), -1);
      }
      break;
    case UiAction::Change:
      if (is(COM_VORVERANSTALTUNG)) {
        // Both depend on the relay's meet: the events belong to it, and the candidate query
        // receives it too. The legs stay until the user takes over an event.
        vestaffelLoadRelayEvents();
        vestaffelFillCandidates();
      } else if (is(LII_VORSCHW)) {
        // Selecting another row loads that leg into the editor and drops input that was not saved.
        vestaffelEditLeg();
      } else if (is(COM_SPOFILTER)) {
        vestaffelFillCandidates();
      }
      break;
    default:
      break;
  }
}

namespace {

const SysModuleHook kHooks[] = {
    {SysEvent::UiDefinition, &vestaffelHookUiDefinition},
    {SysEvent::UiLoaded, &vestaffelHookUiLoaded},
};

}  // namespace

// A const object at namespace scope has internal linkage in C++. This declaration gives it
// external linkage, so that other source files can refer to the module.
extern const SysModule vestaffelModule;
const SysModule vestaffelModule = {kIdNames, kHooks, &vestaffelUiEvents};
