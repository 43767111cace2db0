// Page "#CON_VESPNEU" "Neuen Sportler anlegen" (main-menu item 24): a new athlete in one step.
#pragma once

#include <cstdint>
#include <string>

struct UI_EVENT;

void vespneuHookUiDefinition();
void vespneuHookUiLoaded();
void vespneuUiEvents(UI_EVENT* event);

// The page's procedures; they read and write the controls of the page.
void vespneuFillGruppen();
void vespneuFillVereine();
// The three-letter code chosen in a nation combo box; "" for "< keine >".
std::string vespneuGetNation(std::int64_t combo);
// Creates the athlete from the form (messages under "spneu"); 1 when it was created.
int vespneuCreateSportler();
void vespneuClearForm();
// The button: create, show the messages in one box, empty the form.
void vespneuSave();
