// Page "Ergebnisse und Bestzeiten bearbeiten": one athlete's start in one competition of a meet
// (time, status, place, split times) and the athletes' best times.
#pragma once

struct UI_EVENT;

void veergeditHookUiDefinition();
void veergeditHookUiLoaded();
void veergeditUiEvents(UI_EVENT* event);

