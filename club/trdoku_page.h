// Page "Trainingsdokumentation": the units of a group or an athlete in one month, and the way into
// the unit editor.
#pragma once

struct UI_EVENT;

// Refills the group-or-person and year choosers.
void trdokuFillSelections();
// Refills the units list for the chosen group or person, year and month.
void trdokuFillUnits();
// "Neu" or "Bearbeiten": opens the editor on the selected unit, or on a new one.
void trdokuEdit();
void trdokuUiEvents(UI_EVENT* event);
