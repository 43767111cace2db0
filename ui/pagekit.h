// Small pieces every page writes again and again: a field label, enabling, texts and the chosen row
// of a control. The templates take the page's own identifier; its control number comes from the
// page's g(), which the call finds beside the identifier. A page brings in what it uses with
// `using pagekit::label;` in its anonymous namespace, so its calls read as before.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/misc.h"
#include "rt/gui/gui.h"

namespace pagekit {

using misc::num;

// The right-aligned text before a field of a form.
void label(const std::string& text);

// Adds an item with its datum to a combo box or list; the new item's index.
int addItem(std::int64_t combo, const std::string& text, std::int64_t data, std::int64_t image = 0);

template <class Id>
void disable(Id id, bool off) {
  rt::guiDisable(g(id), off);
}

template <class Id>
std::string text(Id id) {
  return rt::guiGetText(g(id));
}

template <class Id>
void setText(Id id, const std::string& value) {
  rt::guiSetText(g(id), value);
}

// The selected row of a list; -1 when none is selected or the state points past the rows.
template <class Id>
int selectedRow(Id list) {
  const std::int64_t row = rt::guiGetState(g(list));
  return row >= 0 && row < rt::guiCountItems(g(list)) ? static_cast<int>(row) : -1;
}

// Text of a cell of a list row.
template <class Id>
std::string cell(Id list, int row, int column) {
  return rt::guiGetItemText(g(list), row, column);
}

// The check mark of a row of a check-box list.
template <class Id>
bool ticked(Id list, int row) {
  return (rt::guiGetItemState(g(list), row) & rt::kGuiItemChecked) != 0;
}

template <class Id>
void tick(Id list, int row, bool on) {
  const unsigned state = rt::guiGetItemState(g(list), row);
  rt::guiSetItemState(g(list), row, on ? (state | rt::kGuiItemChecked) : (state & ~rt::kGuiItemChecked));
}

// The selected rows of a list that the user sees, in list order. A type-ahead filter hides rows
// and leaves them selected; an action on "the selected rows" must not reach rows out of sight.
std::vector<int> shownSelectedRows(std::int64_t list);
// The first row the user sees after `row` (step 1) or before it (step -1); -1 when there is none.
int nextShownRow(std::int64_t list, int row, int step);

// Records of a list, read from what its rows hold (the item data), never from a row's place: a
// click on a column header reorders the rows and a filter hides some, the records stay the same.
// The record of the chosen row; `none` when no row is chosen.
std::int64_t chosenRecord(std::int64_t list, std::int64_t none = -1);
// The records of the ticked rows, in list order; inSightOnly leaves out rows a filter hides.
std::vector<std::int64_t> tickedRecords(std::int64_t list, bool inSightOnly = false);
// The records of the rows the user sees, in list order.
std::vector<std::int64_t> recordsInSight(std::int64_t list);
// The row that holds the record, -1 when none does.
int rowOfRecord(std::int64_t list, std::int64_t record);
// Chooses the row that holds the record; false (and nothing chosen) when none does.
bool chooseRecord(std::int64_t list, std::int64_t record);

// Lists and combo boxes filled from the database: the rows are read first (`read`, false when the
// read failed; it has said why), and only a read that succeeded empties the controls and fills
// them (`fill`). A read that failed (a server away, a locked database) leaves the rows, the chosen
// one and what the page shows beside them as they were. 1 when filled, 0 after a failed read.
int refill(const std::vector<std::int64_t>& controls, const std::function<bool()>& read,
           const std::function<void()>& fill);
int refill(std::int64_t control, const std::function<bool()>& read, const std::function<void()>& fill);
// For a read whose "nothing found" looks like a failure: true unless one of its statements on the
// competition database failed.
bool readWithoutFailure(const std::function<void()>& read);

// A field changed by the user: with a fault (why its text cannot be stored) the field goes back to
// its last good text and the fault shows in an error box; without one its text becomes the last
// good text.
void keepOrTakeBack(std::int64_t field, std::string& lastGood, const std::string& fault);

}  // namespace pagekit
