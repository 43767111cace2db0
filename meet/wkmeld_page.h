// The pieces the withdrawals and the rejections page share: four pickers narrowing a meet's starts
// (meet, club, competition, participant) above one list of rows.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "meet/wkmeldab.h"

struct UI_EVENT;

// The controls of such a page.
struct WkmeldControls {
  std::int64_t meet, club, competition, starter, list;
};

// What the list remembers between fillings: the filters of its last complete filling (the selected
// row is kept while they stay the same) and what the first button does.
struct WkmeldListState {
  bool filled = false;
  WKMELD_FILTER last;
  std::int64_t firstAction = 0;
};

// Appends the rows of the filter to `rows`; false when reading failed.
using WkmeldQuery = bool (*)(const WKMELD_FILTER& f, std::vector<WKMELD_ROW>& rows);
// Fills the list with the rows the query reads for the filters of the four pickers, keeping its
// selected row when the filters are those of the last complete filling. 1, 0 without a meet or
// when reading failed (the rows read are shown).
int wkmeldFillList(const WkmeldControls& c, WkmeldListState& state, bool withRemark, WkmeldQuery query);
// The row key of the list's selected row; -1 when none is selected.
std::int64_t wkmeldSelectedKey(std::int64_t list);

// The page procedures the shared events run.
struct WkmeldProcs {
  int (*fillList)();
  int (*updateButtons)();
};
// The events both pages answer alike: opening (the meets when they changed), the pickers (each
// refills what depends on it, down to the list) and the list (its buttons). True when the event was
// one of them.
bool wkmeldPickerEvent(UI_EVENT* event, std::int64_t container, const WkmeldControls& c,
                       const WkmeldProcs& procs);

// The grid of the four pickers of the page whose identifiers carry the module word ("WKMELDAB").
void wkmeldDefinePickers(const std::string& module);
// The list's columns: name, competition number, distance, entry time, status and, with a remark
// column, "Bemerkung".
void wkmeldAddColumns(const std::string& list, int nameWidth, bool withRemark);
