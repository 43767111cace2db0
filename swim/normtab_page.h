// Qualifying-time tables: the editor page "Normtabellen" ("#CON_NORMTAB").
#pragma once

struct UI_EVENT;

void normtabHookUiDefinition();
void normtabHookUiLoaded();
void normtabUiEvents(UI_EVENT* event);
// A new table from the required times of the meet chosen in the meet chooser; 1 after success.
int normtabFromPflichtzeiten();

// Empties the list and the page state (tests start over).
void normtabReset();
