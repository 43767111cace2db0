// Page "Urkundendruck": the certificate page of a meet. Its controls collect meet, competitions,
// template, places and target folder; there is no certificate output yet, so nothing acts on them.
#pragma once

struct UI_EVENT;

void wkukdexpHookUiDefinition();
void wkukdexpHookUiLoaded();
void wkukdexpUiEvents(UI_EVENT* event);
