// Points tables: the editor page "Zeitpunkte verwalten" ("#CON_ZPUNKTE") and the import of base times
// from CSV files.
#pragma once

struct CSVIMP_DEFINITION;
struct UI_EVENT;

void zpunkteHookUiDefinition();
void zpunkteHookUiLoaded();
void zpunkteUiEvents(UI_EVENT* event);
// Completion of the import: appends the imported base times to the chosen table; 1, or 0 when
// no table is chosen.
int zpunkteImportDone(CSVIMP_DEFINITION* definition);

// Empties the list and the page state (tests start over).
void zpunkteReset();
