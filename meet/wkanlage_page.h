// Pools page "Wettkampfanlagen erstellen und bearbeiten".
#pragma once

struct UI_EVENT;

// Fills the pool list; 1, or 0 after a failed query (list then empty).
int wkanlageLoadList();
// Empties the form into the new-pool state, then fills it with the selected pool; 1, or 0 when
// the selected pool could not be read.
int wkanlageShowPool();
// Checks and writes the form; a refused or failed save keeps the form as typed. 1 or 0.
int wkanlageSavePool();
// Asks, then deletes the shown pool; 1 when deleted.
int wkanlageDeletePool();

void wkanlageHookUiDefinition();
void wkanlageHookUiLoaded();
void wkanlageUiEvents(UI_EVENT* event);
