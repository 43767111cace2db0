// Page "Zeitplan bearbeiten": the computed schedule of a meet as one list, the hand-entered parts
// of one entry in an element list with two value fields and a text field, recalculating and
// clearing.
#pragma once

struct UI_EVENT;

void wkztplanHookUiDefinition();
void wkztplanHookUiLoaded();
void wkztplanUiEvents(UI_EVENT* event);
