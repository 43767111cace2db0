// Page "#CON_VEGRUPPE" "Gruppen anlegen und bearbeiten" (main-menu item 22): training groups with
// their members, training weekdays and coaches.
#pragma once

struct UI_EVENT;

void vegruppeHookUiDefinition();
void vegruppeHookUiLoaded();
void vegruppeHookAfterListColInit();
void vegruppeUiEvents(UI_EVENT* event);

