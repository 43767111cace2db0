// Page "Neue Wassereinheit": date, start, duration and remarks of a water unit, the attendance of
// one group at a time and the program typed line by line.
#pragma once

#include <cstdint>

struct UI_EVENT;

// Shows the editor on a unit (-1: a new one).
void trwasserOpenUnit(std::int64_t unit);
// The unit the editor works on (-1: a new one).
std::int64_t trwasserUnitReference();
void trwasserUiEvents(UI_EVENT* event);
