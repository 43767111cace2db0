// Seeding window "Läufe setzen und Meldeergebnis vorbereiten": the overview of the meet's
// competitions, what to seed, the date, time and remark to record, and the button that seeds.
#pragma once

#include <cstdint>

#include "meet/wksetzen.h"

struct UI_EVENT;

// The pickers of the page: meets, the sessions and the three competition boxes of the chosen meet.
int wksetzenFillMeets();

void wksetzenHookUiDefinition();
void wksetzenHookUiLoaded();
void wksetzenUiEvents(UI_EVENT* event);
