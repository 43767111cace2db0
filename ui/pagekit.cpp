/*
 * Lets pages work with list and combo box rows by the record number stored in each row, which
 * stays right when sorting moves rows or a filter hides them. addItem() stores that number, the
 * lookups scan the rows for it or read it back, and refill() replaces the rows only once their
 * data has been read. A read function can use readWithoutFailure() to tell an empty result from a
 * failed statement. Nothing is kept here between calls; the caller owns what lasts, such as the
 * last good text of a field.
 */
#include "ui/pagekit.h"

#include "db/db.h"
#include "rt/db.h"
#include "ui/dlg.h"
#include "ui/ui.h"
#include "ui/uiList.h"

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

// A step of 0 ends at once with -1 instead of looping forever. With five rows and row 3 hidden,
// going from row 2 by step 1 gives row 4; starting at -1 with step 1 finds the first shown row.
int nextShownRow(std::int64_t list, int row, int step) {
  const int count = rt::guiCountItems(list);
  for (int next = row + step; step != 0 && next >= 0 && next < count; next += step)
    if (rt::guiListRowShown(list, next)) return next;
  return -1;
}

std::int64_t chosenRecord(std::int64_t list, std::int64_t none) {
  const std::int64_t row = rt::guiGetState(list);
  if (row < 0 || row >= rt::guiCountItems(list)) return none;
  return rt::guiGetItemData(list, static_cast<int>(row));
}

std::vector<std::int64_t> tickedRecords(std::int64_t list, bool inSightOnly) {
  std::vector<std::int64_t> records;
  const int count = rt::guiCountItems(list);
  for (int row = 0; row < count; ++row)
    if ((rt::guiGetItemState(list, row) & rt::kGuiItemChecked) && (!inSightOnly || rt::guiListRowShown(list, row)))
      records.push_back(rt::guiGetItemData(list, row));
  return records;
}

std::vector<std::int64_t> recordsInSight(std::int64_t list) {
  std::vector<std::int64_t> records;
  const int count = rt::guiCountItems(list);
  for (int row = 0; row < count; ++row)
    if (rt::guiListRowShown(list, row)) records.push_back(rt::guiGetItemData(list, row));
  return records;
}

int rowOfRecord(std::int64_t list, std::int64_t record) {
  const int count = rt::guiCountItems(list);
  for (int row = 0; row < count; ++row)
    if (rt::guiGetItemData(list, row) == record) return row;
  return -1;
}

bool chooseRecord(std::int64_t list, std::int64_t record) {
  const int row = rowOfRecord(list, record);
  // A missing record gives -1 here, which takes away the present choice rather than keeping it.
  rt::guiSetState(list, row);
  return row >= 0;
}

int refill(const std::vector<std::int64_t>& controls, const std::function<bool()>& read,
           const std::function<void()>& fill) {
  if (!read()) return 0;
  // A list also loses its filter and sort marks, which belonged to the rows read before.
  for (std::int64_t control : controls)
    if (rt::guiGadgetKind(control) == rt::GuiKind::ListIcon)
      uiListClear(control, 0);
    else
      rt::guiClearItems(control);
  fill();
  return 1;
}

int refill(std::int64_t control, const std::function<bool()>& read, const std::function<void()>& fill) {
  return refill(std::vector<std::int64_t>{control}, read, fill);
}

bool readWithoutFailure(const std::function<void()>& read) {
  rt::DbConnection* db = dbConnection(dbDatabaseWk().iHandle);
  // The count is taken before the read and compared after it, so failures of earlier statements do
  // not matter: 3 before and 3 after is a success. Without a connection nothing can be compared
  // and the result is true.
  const std::uint64_t failures = db ? rt::dbFailureCount(*db) : 0;
  read();
  return !db || rt::dbFailureCount(*db) == failures;
}

void keepOrTakeBack(std::int64_t field, std::string& lastGood, const std::string& fault) {
  if (fault.empty()) {
    lastGood = rt::guiGetText(field);
    return;
  }
  // Back first: the box lets further events of the field through.
  rt::guiSetText(field, lastGood);
  uiMessageShow(fault + " Die Eingabe wurde zurückgenommen.", "", kUiMsgError, 0, 1, "OK");
}

}  // namespace pagekit
