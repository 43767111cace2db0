// Page "Zentrale Protokollsteuerung": heat view with ten lane panels, time entry, arrival panel and
// the lane details of one start.
#pragma once

#include <cstdint>

struct UI_EVENT;

// The lane whose time field has the focus, -1 none.
std::int64_t wkprotCurrentLane();
// The entry step of a lane (1 .. split count + 1).
std::int64_t wkprotEntryStep(std::int64_t lane);

int wkprotAdjustArrival();
int wkprotApplyArrival();

void wkprotHookUiDefinition();
void wkprotHookUiLoaded();
void wkprotUiEvents(UI_EVENT* event);
