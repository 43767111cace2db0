// Page "Staffelaufstellungen finden": the relay and its legs, the candidate athletes, and the
// line-ups the search found. The steps the page handler runs, for the club entries page and tests.
#pragma once

#include <cstdint>

struct UI_EVENT;
struct VESTAFFEL_LINEUPS;

// Opens the finder for the relay entry selected on the club entries page: its meet, the relay
// event and its legs preset, the page shown without its opening refill. 1, or 0 when the entries
// page has no meet chosen (nothing happens then).
int vestaffelOpenForRelayEntry();

void vestaffelHookUiDefinition();
void vestaffelHookUiLoaded();
void vestaffelUiEvents(UI_EVENT* event);
