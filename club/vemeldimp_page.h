// Page "Meldedateien importieren": reads a club's entry file (DSV or LENEX) and takes the chosen
// athletes' entries over into the club database.
#pragma once

#include <cstdint>

struct UI_EVENT;

void vemeldimpHookUiDefinition();
void vemeldimpHookUiLoaded();
void vemeldimpHookAfterListColInit();
void vemeldimpUiEvents(UI_EVENT* event);

// A click at the point (main-window coordinates) into the first row of the athlete list gives
// every other row the first row's tick.
int vemeldimpToggleAllSwimmers(std::int64_t x, std::int64_t y);
