// Page "Ergebnisse exportieren": the meet, the folder and the kinds of result file, and the export
// behind its default button.
#pragma once

struct UI_EVENT;

void wkergexpHookUiDefinition();
void wkergexpHookUiLoaded();
void wkergexpUiEvents(UI_EVENT* event);
