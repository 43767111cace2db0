// Page "Meldungen importieren": the meet, the source of entry files and their reading, the clubs
// found with their data and entry lists, the corrections, and the import of the selected club.
#pragma once

#include <cstdint>

struct UI_EVENT;

void wkmeldimpHookUiDefinition();
void wkmeldimpHookUiLoaded();
void wkmeldimpUiEvents(UI_EVENT* event);

// Enables and disables the controls that depend on the given control (meet combo, club list,
// club options, the three entry lists); the meet combo and the club list then post focus events
// (type 14000) for the controls that depend on them. 0.
int wkmeldimpUpdateControls(std::int64_t gadget);
// The file or folder requester for the source field; 1 when a path was chosen.
int wkmeldimpChooseSource();
// The meet combo with the current meet selected, followed by a change event for it. 1, or 0
// when the query failed.
int wkmeldimpFillMeets();
// The chooser "Verein:" with the clubs of the chosen meet, item 0 selected. 1, or 0 without a
// meet or when the query failed.
int wkmeldimpFillClubCombo();
// The list "gefundene Vereine" from the model, no row selected, followed by a change event.
void wkmeldimpFillClubList();
// The data, status and entry lists of the club selected in the club list.
void wkmeldimpShowClub();

// Reads the source into the model and shows the protocol; 0 when nothing was read.
int wkmeldimpReadSource();
// Imports the selected club with the page's options; the result of the import.
int wkmeldimpImportSelectedClub();

// The entry lists of the selected club.
void wkmeldimpFillEinzel();
void wkmeldimpFillStaffel();
void wkmeldimpFillKari();
// The edit fields and reject toggle of the selected row.
void wkmeldimpSelectEinzel();
void wkmeldimpSelectStaffel();
void wkmeldimpSelectKari();
// Action 0 save, 1 delete, 2 reject or take back the rejection (officials: 1 and 2). 0 after
// acting, 1 when nothing was done.
int wkmeldimpEditEinzel(int action);
int wkmeldimpEditStaffel(int action);
int wkmeldimpEditKari(int action);
