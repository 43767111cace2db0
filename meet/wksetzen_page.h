// Seeding window "Läufe setzen und Meldeergebnis vorbereiten": the overview of the meet's
// competitions, what to seed, the date, time and remark to record, and the button that seeds.
#pragma once

#include <cstdint>

#include "meet/wksetzen.h"

struct UI_EVENT;

// The pickers of the page: meets, the sessions and the three competition boxes of the chosen meet.
int wksetzenFillMeets();
int wksetzenFillSessions();
int wksetzenFillCompetitions();
// The overview of the chosen meet; 1, or 0 without a meet or after a failed query (list empty).
int wksetzenFillOverview();
// Enables the pickers of the scope option that sent an event and disables the others.
void wksetzenUpdateControls(std::int64_t gadget);
// What the controls ask to seed, as the button hands it to the engine.
WKSETZEN_AUFTRAG wksetzenOrder();

void wksetzenHookUiDefinition();
void wksetzenHookUiLoaded();
void wksetzenUiEvents(UI_EVENT* event);
