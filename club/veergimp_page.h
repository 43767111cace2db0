// Page "Wettkampfergebnisse importieren": reads a result file (DSV or LENEX) into the import model
// and writes the chosen athletes' results into the club database.
#pragma once

#include <cstdint>

struct UI_EVENT;

void veergimpHookUiDefinition();
void veergimpHookUiLoaded();
void veergimpUiEvents(UI_EVENT* event);

// A click at the point (main-window coordinates) into row 0 of the athlete list gives every other
// row row 0's tick.
void veergimpSwimmerListClick(std::int64_t x, std::int64_t y);
// Clear flag 1 empties the summary, 0 writes it from the ticks.
void veergimpSummaryText(int clear);
// Reads the file of the file field into the model and shows the protocol; 0 when the field is
// empty (nothing happens), else 1. The button's data word holds -1 after a failed read, else 0.
int veergimpReadFile();
