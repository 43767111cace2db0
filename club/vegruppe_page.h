// Page "#CON_VEGRUPPE" "Gruppen anlegen und bearbeiten" (main-menu item 22): training groups with
// their members, training weekdays and coaches.
#pragma once

struct UI_EVENT;

void vegruppeHookUiDefinition();
void vegruppeHookUiLoaded();
void vegruppeHookAfterListColInit();
void vegruppeUiEvents(UI_EVENT* event);

// The page's procedures; they read and write the controls of the page.
void vegruppeFillGruppen();
void vegruppeFillTrainer();
void vegruppeLoadGruppe();
void vegruppeFillMitglieder();
void vegruppeFillHinzu();
// Mode 0 adds the selected candidates to the group, mode 1 removes the selected members.
void vegruppeMoveSportler(int mode);
void vegruppeSaveGruppe();
void vegruppeCalcJahrgangButton();
void vegruppeDeleteGruppe();
void vegruppeFillGruppenTrainer();
void vegruppeLoadTrainer();
void vegruppeSaveTrainer();
void vegruppeDeleteTrainer();
