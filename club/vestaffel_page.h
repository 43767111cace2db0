// Page "Staffelaufstellungen finden": the relay and its legs, the candidate athletes, and the
// line-ups the search found. The steps the page handler runs, for the club entries page and tests.
#pragma once

#include <cstdint>

struct UI_EVENT;
struct VESTAFFEL_LINEUPS;

// Combos of the tab "Vorgaben": 1, or 0 when their query failed or the meet is missing.
int vestaffelLoadMeets();
int vestaffelLoadGroups();
int vestaffelLoadRelayEvents();
// The selection list by its filter; 0 when the filter's meet or group is missing or the query failed.
int vestaffelFillCandidates();

// Legs: taken over from the chosen relay event (0 when none is chosen or found; the list is empty
// then), saved from the leg editor, loaded into it from the selected row.
int vestaffelApplyRelayEvent();
int vestaffelSaveLeg();
int vestaffelEditLeg();

// Shows the first (direction 0, on the tab "Ergebnis"), next (1) or previous (-1) line-up; 0 and
// nothing changes when there is none.
int vestaffelShowLineUp(VESTAFFEL_LINEUPS& lineUps, int direction);

// Opens the finder for the relay entry selected on the club entries page: its meet, the relay
// event and its legs preset, the page shown without its opening refill. 1, or 0 when the entries
// page has no meet chosen (nothing happens then).
int vestaffelOpenForRelayEntry();

void vestaffelHookUiDefinition();
void vestaffelHookUiLoaded();
void vestaffelUiEvents(UI_EVENT* event);
