// Page "Meldungen bearbeiten": the host's editor of a club's entries in a meet (individual, relay,
// official and coach entries) with the club's totals. The steps the handler runs, for tests.
#pragma once

#include <cstdint>

struct UI_EVENT;

int wkmeldeditSaveOfficialSessions();

void wkmeldeditHookUiDefinition();
void wkmeldeditHookUiLoaded();
void wkmeldeditUiEvents(UI_EVENT* event);

// Forgets the page's state (tests start over).
void wkmeldeditReset();
