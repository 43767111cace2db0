// Page "Wettkampfdefinition exportieren": meet chooser, export tree and the export driver.
#pragma once

struct UI_EVENT;

void wkverexpHookUiDefinition();
void wkverexpHookUiLoaded();
void wkverexpUiEvents(UI_EVENT* event);
