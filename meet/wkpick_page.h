// The competition pickers every host page fills its combo boxes with: the meet picker and the club
// picker with their variants. A page passes its own combo boxes; a dependent picker reads the
// meet from the page's meet combo box.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The id carried by the selected item of a picker's combo box; -1 when nothing is selected (an
// "all" item carries -1 too).
std::int64_t wkpickChosen(std::int64_t combo);

// Fills the meet combo box: every meet, latest session 1 first, with the pool icon; selects the
// current meet of the competition pages, else the default for today. With postChange set, a change
// event for the combo box follows, so that the page reloads what depends on the meet. 1, or 0
// when the query failed (the combo box then keeps its items and choice).
int wkpickFillMeets(std::int64_t combo, bool postChange = false);

// How a club picker begins its list.
enum class WkpickAll {
  None,      // the clubs alone, from position 0
  Always,    // "< alle Vereine >" always, the clubs after it when a meet is chosen
  WithMeet,  // only with a chosen meet: refilled with "< alle Vereine >" and the clubs; else kept
};

// Fills the club combo box with the clubs of the meet chosen in meetCombo ("name (dsv)", club
// icon) and selects item 0. 1, or 0 when no meet is chosen or the query failed. Every picker
// reads first: a failed query leaves its boxes as they were.
int wkpickFillClubs(std::int64_t combo, std::int64_t meetCombo, WkpickAll all);
// The same list into a club filter (with "< alle Vereine >") and a club chooser (without) at once,
// as the master data page's tabs have them.
int wkpickFillClubPair(std::int64_t filter, std::int64_t chooser, std::int64_t meetCombo);

// The club chosen in a club chooser for a record about to be made. Without one a box says why
// nothing is made ("Der Sportler kann nicht angelegt werden: ..."; what: "Der Sportler") and the
// result is -1: the meet has no club yet, or none is chosen.
std::int64_t wkpickClubForNew(std::int64_t combo, const std::string& what);

// 16 x 16 club icon of the club pickers and the master data page.
std::int64_t wkpickClubIcon();

// Fills the session combo box with the sessions of the meet chosen in meetCombo and selects item
// 0. 1, or 0 when no meet is chosen or the query failed.
int wkpickFillSessions(std::int64_t combo, std::int64_t meetCombo);

// How a competition picker fills its boxes.
struct WkpickCompetitions {
  bool bAll = false;                // "< alle Wettkämpfe >" first; without a parent choice the box is kept
  std::int64_t iSessionCombo = -1;  // the parent is this session combo box instead of the meet
  bool bPostChange = false;         // a change event for the first box follows
};
// Fills the competition combo boxes (one, or the three of a single competition and a range, which
// then hold identical items; each names its round where the meet has rounds, wkpickCompetitionText) with the competitions of the meet chosen in meetCombo and selects
// item 0 in each. 1, or 0 when the parent choice is missing or the query failed.
int wkpickFillCompetitions(const std::vector<std::int64_t>& combos, std::int64_t meetCombo,
                           const WkpickCompetitions& variant = {});
