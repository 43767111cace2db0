// Page "Trainingsdokumentation": the units of a group or an athlete in one month, and the way into
// the unit editor.
#pragma once

#include <cstdint>

struct UI_EVENT;

// Fills a group-or-person chooser: the groups as "[name]", then the active athletes, the first
// entry selected; lastGroup gets the index of the last group entry. 0 after a failed query.
int trdokuFillChoices(std::int64_t combo, std::int64_t& lastGroup);
// Refills the units list for the chosen group or person, year and month.
void trdokuFillUnits();
void trdokuUiEvents(UI_EVENT* event);
