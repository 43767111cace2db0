// Page "Meldeergebnis bearbeiten": the heats and starts of one competition, conflicts in red, and
// the hand edits of starts and heats.
#pragma once

#include <cstdint>

struct UI_EVENT;

// Kind (0 heat, 1 start), id and heat of a row (-1: the chosen row); -1 where there is none.
std::int64_t wkmeergeditRowKind(std::int64_t row);
std::int64_t wkmeergeditRowId(std::int64_t row);
std::int64_t wkmeergeditRowHeat(std::int64_t row);

void wkmeergeditHookUiDefinition();
void wkmeergeditHookUiLoaded();
void wkmeergeditUiEvents(UI_EVENT* event);
