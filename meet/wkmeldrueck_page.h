// Rejections page "Meldungen zurückweisen": starts and rejected entries of a meet, rejecting a start
// with a remark, accepting a rejected entry again, and changing the remark.
#pragma once

#include <cstdint>

struct UI_EVENT;

int wkmeldrueckFillMeets();
int wkmeldrueckFillClubs();
int wkmeldrueckFillCompetitions();
int wkmeldrueckFillStarters();
int wkmeldrueckFillEntries();
int wkmeldrueckUpdateButtons();
// Runs the first button's action on the selected row: 1 rejects a start, 0 accepts a rejected
// entry; other combinations do nothing. 1, or 0 when the move was refused or failed (the host has
// been told).
int wkmeldrueckToggleEntry(std::int64_t action);
// Stores the remark field into the selected rejected entry; 0 for a start row, 1 otherwise.
int wkmeldrueckSaveRemark();

void wkmeldrueckHookUiDefinition();
void wkmeldrueckHookUiLoaded();
void wkmeldrueckUiEvents(UI_EVENT* event);
