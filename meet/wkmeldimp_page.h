// Page "Meldungen importieren": the meet, the source of entry files and their reading, the clubs
// found with their data and entry lists, the corrections, and the import of the selected club.
#pragma once

struct UI_EVENT;

void wkmeldimpHookUiDefinition();
void wkmeldimpHookUiLoaded();
void wkmeldimpUiEvents(UI_EVENT* event);
