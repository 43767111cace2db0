#include "ui/pagekit.h"

#include "ui/dlg.h"

namespace pagekit {

void label(const std::string& text) {
  dlgGadget("text", "", text, "#KX_Text_Right");
}

int addItem(std::int64_t combo, const std::string& text, std::int64_t data, std::int64_t image) {
  const int item = rt::guiAddItem(combo, -1, text, image);
  rt::guiSetItemData(combo, item, data);
  return item;
}

std::vector<int> shownSelectedRows(std::int64_t list) {
  std::vector<int> rows;
  for (int row = 0; row < rt::guiCountItems(list); ++row)
    if ((rt::guiGetItemState(list, row) & rt::kGuiItemSelected) && rt::guiListRowShown(list, row)) rows.push_back(row);
  return rows;
}

int nextShownRow(std::int64_t list, int row, int step) {
  const int count = rt::guiCountItems(list);
  for (int next = row + step; step != 0 && next >= 0 && next < count; next += step)
    if (rt::guiListRowShown(list, next)) return next;
  return -1;
}

}  // namespace pagekit
