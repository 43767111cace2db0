// Rejections page "Meldungen zurückweisen".
#pragma once

struct UI_EVENT;

void wkmeldrueckHookUiDefinition();
void wkmeldrueckHookUiLoaded();
void wkmeldrueckUiEvents(UI_EVENT* event);
