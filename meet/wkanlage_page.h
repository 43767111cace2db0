// Pools page "Wettkampfanlagen erstellen und bearbeiten".
#pragma once

struct UI_EVENT;

void wkanlageHookUiDefinition();
void wkanlageHookUiLoaded();
void wkanlageUiEvents(UI_EVENT* event);
