// Page "Personen in DORoze": the portal's athletes compared with the local ones.
#pragma once

#include <cstdint>

struct UI_EVENT;

// Refills the portal list and the combo box of local athletes without a portal record; 0 when the
// portal answer or a statement failed.
int webpersListSportler();
// Shows the selected row's data in both editors and makes it the current portal athlete.
int webpersShowSportler();
// Uploads the athlete chosen in the combo box with its contact data; 1 when accepted.
int webpersUploadNew();
// The local id of the athlete the editors show, -1 for none.
std::int64_t webpersCurrent();

void webpersHookUiDefinition();
void webpersHookUiLoaded();
void webpersUiEvents(UI_EVENT* event);
