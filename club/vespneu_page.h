// Page "#CON_VESPNEU" "Neuen Sportler anlegen" (main-menu item 24): a new athlete in one step.
#pragma once

#include <cstdint>
#include <string>

struct UI_EVENT;

void vespneuHookUiDefinition();
void vespneuHookUiLoaded();
void vespneuUiEvents(UI_EVENT* event);

