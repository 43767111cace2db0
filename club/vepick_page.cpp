// The club pickers: club and meet combo boxes of the club pages.
#include "club/vepick_page.h"

#include "club/vepick.h"
#include "rt/gui/gui.h"
#include "ui/pagekit.h"
#include "ui/ui.h"
#include "ui/uiPicture.h"

namespace {

using pagekit::addItem;

// Old items go first, so a box can be filled again; the leading item carries -1, which
// vepickChosen also returns for no selection.
void begin(const std::vector<std::int64_t>& combos, const std::string& first) {
  for (std::int64_t combo : combos) {
    rt::guiClearItems(combo);
    if (!first.empty()) addItem(combo, first, -1);
  }
}

}  // namespace

std::int64_t vepickChosen(std::int64_t combo) {
  const int item = static_cast<int>(rt::guiGetState(combo));
  // The item number is checked against the count, so item data is asked only for an item that
  // exists.
  if (item < 0 || item >= rt::guiCountItems(combo)) return -1;
  return rt::guiGetItemData(combo, item);
}

void vepickPutClubs(const std::vector<std::int64_t>& combos, const std::vector<VEPICK_CLUB>& clubs,
                    const VepickClubs& variant) {
  begin(combos, variant.zFirst);
  const std::int64_t icon = uiImageGet(uiPictureOfMenuItem(variant.iMenuIcon), 16, 16);
  for (const VEPICK_CLUB& c : clubs)
    for (std::int64_t combo : combos) addItem(combo, c.zName, c.iId, icon);
  // A leading item shifts the clubs by one: a home club in row 0 is item 1 with zFirst set and
  // item 0 without.
  const int chosen = vepickClubChoice(clubs, variant.zFirst.empty() ? 0 : 1, variant.bHome, variant.iWithoutHome);
  for (std::int64_t combo : combos) rt::guiSetState(combo, chosen);
}

int vepickFillClubs(const std::vector<std::int64_t>& combos, const VepickClubs& variant) {
  std::vector<VEPICK_CLUB> clubs;
  if (!vepickQueryClubs(clubs)) {
    // After a failed query the boxes are emptied too, so no clubs of an earlier filling remain to
    // be chosen.
    begin(combos, variant.zFirst);
    for (std::int64_t combo : combos) rt::guiSetState(combo, -1);
    return 0;
  }
  vepickPutClubs(combos, clubs, variant);
  return 1;
}

int vepickFillMeets(std::int64_t combo, const std::string& first) {
  begin({combo}, first);
  std::vector<VEPICK_MEET> meets;
  const int ok = vepickQueryMeets(meets);
  for (const VEPICK_MEET& m : meets) addItem(combo, vepickMeetText(m), m.iId, uiIconCourse(m.iBahnlaenge));
  // Item 0 is the leading item when first is given, otherwise the latest meet.
  rt::guiSetState(combo, rt::guiCountItems(combo) > 0 ? 0 : -1);
  return ok;
}
