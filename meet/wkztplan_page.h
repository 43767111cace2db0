// Page "Zeitplan bearbeiten": the computed schedule of a meet as one list, the hand-entered parts
// of one entry in an element list with two value fields and a text field, recalculating and
// clearing.
#pragma once

struct UI_EVENT;

// Replaces the working schedule by the one of the chosen meet; nothing without a meet.
void wkztplanReload();
// Fills the complete list from the working schedule.
void wkztplanFillComplete();
// Fills the element list for the chosen row of the complete list.
void wkztplanFillElements();
// Shows the chosen element in the edit fields and enables what may be edited.
void wkztplanShowElement();
// Stores the edit into the working schedule; 0 when no element is chosen or a value is refused
// (told; the working schedule keeps its value).
int wkztplanStoreElement();
// Recalculates and writes the schedule of the chosen meet; 0 without a meet.
int wkztplanRecalculate();

void wkztplanHookUiDefinition();
void wkztplanHookUiLoaded();
void wkztplanUiEvents(UI_EVENT* event);
