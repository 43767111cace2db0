// Points tables: the editor page "Zeitpunkte verwalten" ("#CON_ZPUNKTE") and the import of base times
// from CSV files.
#pragma once

struct CSVIMP_DEFINITION;
struct UI_EVENT;

void zpunkteHookUiDefinition();
void zpunkteHookUiLoaded();
void zpunkteUiEvents(UI_EVENT* event);
// Table chooser: the new-table entry, then one entry per table; the new-table entry chosen.
void zpunkteFillTables();
// Edit fields of the chosen table.
void zpunkteShowTable();
// Enables what the chosen entry allows.
void zpunkteUpdateControls();
// Mode 3 saves the table fields into the chosen (or a new) table; mode 2 deletes the chosen table
// after asking. 1.
int zpunkteStoreTable(int mode);
// Value list of the chosen table; 0 when the new-table entry is chosen.
int zpunkteFillValues();
// Edit fields of the selected base time.
void zpunkteShowValue();
// Mode 3 saves the edit fields into the selected (or a new) base time; mode 2 deletes the selected
// base time. 1, or 0 when no table is chosen.
int zpunkteStoreValue(int mode);
// Opens the CSV import page for base times of the chosen table.
int zpunkteImportValues();
// Completion of the import: appends the imported base times to the chosen table; 1, or 0 when
// no table is chosen.
int zpunkteImportDone(CSVIMP_DEFINITION* definition);

// Empties the list and the page state (tests start over).
void zpunkteReset();
