// Page "#CON_VELIZENZ" "Lizenzen und Atteste verwalten" (main-menu item 23).
#pragma once

#include <cstdint>

#include "ui/uiEvent.h"

void velizenzHookUiDefinition();
void velizenzHookUiLoaded();
void velizenzUiEvents(UI_EVENT* event);

// The page's procedures; they read and write the controls of the page.
void velizenzFillLizenztypen();
void velizenzLoadLizenztyp();
void velizenzSaveLizenztyp();
void velizenzDeleteLizenztyp();
void velizenzFillStufen();
void velizenzFillGruppen();
void velizenzFillPersonen();
void velizenzFillLizenzen();
void velizenzLoadLizenz();
void velizenzSaveLizenz();
// Mode 0 the licence of the selected row, mode 1 the checked rows (after a question).
void velizenzDeleteLizenzen(int mode);
void velizenzExtendLizenzen();
void velizenzUpdateButtons();
void velizenzFillAblaufend();
// Export of the checked rows: kind 3 PDF, 5 printer, 120 CSV. 0 when the file requester was
// cancelled, else 1.
std::int64_t velizenzExport(std::int64_t kind);

