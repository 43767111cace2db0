// The club pickers: the club and meet combo boxes of the club pages. A page passes its own combo
// boxes and says how the list begins and what it chooses.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct VEPICK_CLUB;

// The id carried by the selected item of a picker's combo box; -1 when nothing is selected (an
// item before the clubs or meets carries -1 too).
std::int64_t vepickChosen(std::int64_t combo);

// How a club picker begins its list and what it chooses.
struct VepickClubs {
  std::string zFirst;     // an item before the clubs carrying -1 ("< alle Vereine >"); none when empty
  bool bHome = true;      // the home club becomes the choice
  int iWithoutHome = -1;  // the item chosen without a home club: -1 nothing, 0 the first
  int iMenuIcon = 20;     // the menu item whose picture marks the clubs
};
inline constexpr const char* kVepickAllClubs = "< alle Vereine >";

// Fills the combo boxes with every club by name (the variant's icon) and chooses as the variant says. 1, or
// 0 when the query failed (the boxes then hold only the first item, nothing chosen).
int vepickFillClubs(const std::vector<std::int64_t>& combos, const VepickClubs& variant = {});
// The same from clubs already read, for a page that fills boxes of several variants at once.
void vepickPutClubs(const std::vector<std::int64_t>& combos, const std::vector<VEPICK_CLUB>& clubs,
                    const VepickClubs& variant = {});

// Fills the meet combo box with every meet, latest first ("dd.mm.yyyy - name", pool icon), after
// an item first carrying -1 unless first is empty, and chooses item 0. 1, or 0 when the query
// failed (the box then holds only the first item).
int vepickFillMeets(std::int64_t combo, const std::string& first = {});
