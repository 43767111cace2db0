// The competition pickers: meet and club combo boxes of the host pages.
#include "meet/wkpick_page.h"

#include <vector>

#include "meet/wkpick.h"
#include "rt/date.h"
#include "rt/gui/gui.h"
#include "ui/pagekit.h"
#include "ui/start.h"
#include "ui/ui.h"
#include "ui/uiEvent.h"
#include "ui/uiWindow.h"

namespace {

// Fills the combo boxes of the host pages with the rows of the wkpick queries and reads the chosen
// id back from them. Every item carries its database id as item data, so a dependent picker asks
// wkpickChosen for the id in its parent box and queries with it: the meet box has to be filled and
// selected before clubs, sessions or competitions. The query runs inside refill ahead of the
// filling step, so a failed one leaves the old items in place. The id -1 stands both for no
// selection and for an "all" item.
constexpr const char* kAllClubs = "< alle Vereine >";

using pagekit::addItem;
using pagekit::refill;

}  // namespace

std::int64_t wkpickChosen(std::int64_t combo) {
  const int item = static_cast<int>(rt::guiGetState(combo));
  // The state is a position and is checked against the item count, so an empty box gives -1
  // whatever its state says.
  if (item < 0 || item >= rt::guiCountItems(combo)) return -1;
  return rt::guiGetItemData(combo, item);
}

std::int64_t wkpickClubForNew(std::int64_t combo, const std::string& what) {
  const std::int64_t club = wkpickChosen(combo);
  if (club >= 0) return club;
  // The item count tells the two causes apart, so this needs a chooser without an "all" item; in a
  // filter box that item would make the count 1 even for a meet without clubs.
  uiMessageShow(
      what + " kann nicht angelegt werden: " +
          (rt::guiCountItems(combo) == 0
               ? "Für diese Veranstaltung ist noch kein Verein angelegt. Bitte legen Sie zuerst unter "
                 "\"Teilnehmer bearbeiten\" auf der Registerkarte \"Vereine\" den Verein an."
               : "Bitte wählen Sie zuerst den Verein aus."),
      "", kUiMsgWarning, 0, 1, "OK");
  return -1;
}

std::int64_t wkpickClubIcon() {
  return uiImageGet(uiPictureOfMenuItem(20), 16, 16);
}

int wkpickFillMeets(std::int64_t combo, bool postChange) {
  std::vector<WKPICK_MEET> meets;
  if (!refill(combo, [&] { return wkpickQueryMeets(meets) != 0; },
              [&] {
                for (const WKPICK_MEET& m : meets)
                  addItem(combo, wkpickMeetText(m), m.iId, uiIconCourse(m.iBahnlaenge));
              }))
    return 0;
  // Worked out only after a successful query, as it is a position in the new list and matches the
  // items only when they were added in the same order.
  const std::size_t fallback = wkpickDefaultMeet(meets, rt::dateToday());
  // Without meets there is nothing to select; a current meet missing from the list selects nothing.
  startCurrentMeet(combo, meets.empty() ? -1 : static_cast<std::int64_t>(fallback), -1);
  // Posted after the selection is set, so a page that handles the change reads the new meet from
  // the box.
  if (postChange) uiEventPost(kUiEventGadget, kUiWinMain, combo, kUiTypeChange);
  return 1;
}

int wkpickFillClubs(std::int64_t combo, std::int64_t meetCombo, WkpickAll all) {
  const std::int64_t meet = wkpickChosen(meetCombo);
  // This variant leaves the box untouched without a meet, while the other two clear it below.
  if (all == WkpickAll::WithMeet && meet < 0) return 0;
  if (meet < 0) {
    rt::guiClearItems(combo);
    if (all != WkpickAll::None) addItem(combo, kAllClubs, -1);
    // The result 0 here means that no clubs were listed, not that something failed; the box may
    // still hold its "all" item.
    return 0;
  }
  std::vector<WKPICK_CLUB> clubs;
  if (!refill(combo, [&] { return wkpickQueryClubs(meet, clubs) != 0; },
              [&] {
                if (all != WkpickAll::None) addItem(combo, kAllClubs, -1);
                // The "all" variant with a meet shows the icon at the picture's own size.
                const std::int64_t icon =
                    all == WkpickAll::WithMeet ? uiImageGet(uiPictureOfMenuItem(20)) : wkpickClubIcon();
                for (const WKPICK_CLUB& c : clubs) addItem(combo, wkpickClubText(c), c.iId, icon);
              }))
    return 0;
  // Position 0 is the "all" item, or the first club with WkpickAll::None.
  rt::guiSetState(combo, 0);
  return 1;
}

int wkpickFillClubPair(std::int64_t filter, std::int64_t chooser, std::int64_t meetCombo) {
  const std::int64_t meet = wkpickChosen(meetCombo);
  if (meet < 0) {
    rt::guiClearItems(chooser);
    rt::guiClearItems(filter);
    addItem(filter, kAllClubs, -1);
    return 0;
  }
  std::vector<WKPICK_CLUB> clubs;
  // One query serves both boxes, so they list the same clubs. The filter's leading item shifts it
  // by one: the club at position 0 of the chooser is at 1 in the filter, so match them by id and
  // not by position.
  if (!refill({chooser, filter}, [&] { return wkpickQueryClubs(meet, clubs) != 0; },
              [&] {
                addItem(filter, kAllClubs, -1);
                const std::int64_t icon = wkpickClubIcon();
                for (const WKPICK_CLUB& c : clubs) {
                  addItem(filter, wkpickClubText(c), c.iId, icon);
                  addItem(chooser, wkpickClubText(c), c.iId, icon);
                }
              }))
    return 0;
  rt::guiSetState(filter, 0);
  rt::guiSetState(chooser, 0);
  return 1;
}

int wkpickFillSessions(std::int64_t combo, std::int64_t meetCombo) {
  const std::int64_t meet = wkpickChosen(meetCombo);
  if (meet < 0) {
    rt::guiClearItems(combo);
    return 0;
  }
  std::vector<WKPICK_SESSION> sessions;
  if (!refill(combo, [&] { return wkpickQuerySessions(meet, sessions) != 0; },
              [&] {
                for (const WKPICK_SESSION& s : sessions) addItem(combo, wkpickSessionText(s), s.iId);
              }))
    return 0;
  rt::guiSetState(combo, 0);
  return 1;
}

int wkpickFillCompetitions(const std::vector<std::int64_t>& combos, std::int64_t meetCombo,
                           const WkpickCompetitions& variant) {
  const bool bySession = variant.iSessionCombo >= 0;
  // With a session box given, the meet box is not read at all.
  const std::int64_t parent = wkpickChosen(bySession ? variant.iSessionCombo : meetCombo);
  // The "all" and by-session variants keep their items while nothing is chosen above them.
  if (parent < 0 && (variant.bAll || bySession)) return 0;
  // Reached only by the plain variant that hangs on the meet: its boxes are emptied so that they
  // don't keep competitions of an earlier choice.
  if (parent < 0) {
    for (std::int64_t combo : combos) rt::guiClearItems(combo);
    return 0;
  }
  std::vector<WKPICK_COMPETITION> rows;
  // The unused parent is passed as -1, which is how wkpickQueryCompetitions picks its statement.
  if (!refill(combos,
              [&] { return wkpickQueryCompetitions(bySession ? -1 : parent, bySession ? parent : -1, rows) != 0; },
              [&] {
                for (std::int64_t combo : combos)
                  if (variant.bAll) addItem(combo, "< alle Wettkämpfe >", -1);
                // Where the meet has rounds every item names its round, a timed final included.
                const bool rounds = wkpickHasRounds(rows);
                // Each row goes into all boxes before the next one, so a position means the same
                // competition in every box of a range.
                for (const WKPICK_COMPETITION& c : rows)
                  for (std::int64_t combo : combos) addItem(combo, wkpickCompetitionText(c, rounds), c.iId);
              }))
    return 0;
  for (std::int64_t combo : combos) rt::guiSetState(combo, 0);
  // One event from the first box stands for the whole group. The test for an empty list has to
  // come first, as front() needs an element.
  if (variant.bPostChange && !combos.empty())
    uiEventPost(kUiEventGadget, kUiWinMain, combos.front(), kUiTypeChange);
  return 1;
}
