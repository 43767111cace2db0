// Page "Ergebnisse und Bestzeiten bearbeiten": one athlete's start in one competition of a meet
// (time, status, place, split times) and the athletes' best times.
#pragma once

struct UI_EVENT;

void veergeditHookUiDefinition();
void veergeditHookUiLoaded();
void veergeditUiEvents(UI_EVENT* event);

// Fill procedures: 1, or 0 when a statement failed or the selection does not allow the step.
int veergeditFillClubs();
int veergeditFillMeets();
int veergeditFillResultAthletes();
int veergeditFillCompetitions();
int veergeditLoadStart();
int veergeditFillBestTimeAthletes();
int veergeditSelectSplit();
// Mode 0 adds or changes a split row, mode 1 removes the selected one.
int veergeditEditSplit(int mode);

// 1 saved; 0 nothing chosen or a failure (nothing was saved); -1 the typed time was refused with
// its own message (nothing was saved).
int veergeditSaveStart();
// 1 deleted; 0 no stored start loaded or a failure.
int veergeditDeleteStart();
int veergeditLoadBestTime();
// 1 written; 0 no athlete or distance chosen, or a failure; -1 the typed time was refused with its
// own message.
int veergeditSaveBestTime();
