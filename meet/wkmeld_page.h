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

int wkmeldFillMeets(const WkmeldControls& c);
int wkmeldFillClubs(const WkmeldControls& c);
int wkmeldFillCompetitions(const WkmeldControls& c);
// Fills the participant picker: "< alle Teilnehmer >", the athletes, then the relays of the meet's
// clubs narrowed by the club and competition pickers; the combo box's own data is the position of
// the first relay. 1, or 0 without a meet or after a reported failure.
int wkmeldFillStarters(const WkmeldControls& c);
// The filters the four pickers stand for.
WKMELD_FILTER wkmeldReadFilter(const WkmeldControls& c);
// Shows the rows read for the filter in the list, keeping its selected row when the filter is the one
// of the last complete filling. 1, or 0 when reading failed (ok false; the rows read are shown).
int wkmeldShowRows(const WkmeldControls& c, const WKMELD_FILTER& f, const std::vector<WKMELD_ROW>& rows,
                   bool ok, bool withRemark, WkmeldListState& state);
// The row key of the list's selected row; -1 when none is selected.
std::int64_t wkmeldSelectedKey(std::int64_t list);

// The page procedures the shared events run.
struct WkmeldProcs {
  int (*fillMeets)();
  int (*fillClubs)();
  int (*fillCompetitions)();
  int (*fillStarters)();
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
