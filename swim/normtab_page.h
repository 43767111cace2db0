// Qualifying-time tables: the editor page "Normtabellen" ("#CON_NORMTAB").
#pragma once

struct UI_EVENT;

void normtabHookUiDefinition();
void normtabHookUiLoaded();
void normtabUiEvents(UI_EVENT* event);
// Mode 0 also leaves the chosen table and disables the table fields; both modes empty the value.
void normtabResetFields(int mode);
// Table chooser from the list; withStrokes 1 also fills the stroke chooser with the codes 0 to 8.
void normtabFillTables(int withStrokes);
// 1 disables, 0 enables every editing control.
void normtabDisableFields(int flag);
// Value list from the working copy.
void normtabFillValues();
// Meet chooser: club meets that have required times; 1, or 0 when the query failed.
int normtabFillPflichtzeitMeets();
// A new table from the required times of the meet chosen in the meet chooser; 1 after success.
int normtabFromPflichtzeiten();

// Empties the list and the page state (tests start over).
void normtabReset();
