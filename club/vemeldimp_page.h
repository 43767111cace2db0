// Page "Meldedateien importieren": reads a club's entry file (DSV or LENEX) and takes the chosen
// athletes' entries over into the club database.
#pragma once

#include <cstdint>

struct UI_EVENT;
struct VEMELDIMP_IMPORT;

void vemeldimpHookUiDefinition();
void vemeldimpHookUiLoaded();
void vemeldimpHookAfterListColInit();
void vemeldimpUiEvents(UI_EVENT* event);

// Reads the file named in the file field into the model and shows the protocol; 0 when the field
// is empty (nothing happens), else 1.
int vemeldimpReadFile(VEMELDIMP_IMPORT& model);
// Takes the ticked athletes' entries over; 1 after success (the success box was shown), 0 when
// the user declined or writing failed (nothing was kept).
int vemeldimpImportEntries(VEMELDIMP_IMPORT& model);
// A click at the point (main-window coordinates) into the first row of the athlete list gives
// every other row the first row's tick.
int vemeldimpToggleAllSwimmers(std::int64_t x, std::int64_t y);
// Mode 1 empties the status line, any other mode writes it from the ticks.
void vemeldimpUpdateStatus(const VEMELDIMP_IMPORT& model, int mode);
// 1 disables, 0 enables the take-over button and the three lists.
void vemeldimpDisableLists(int state);
