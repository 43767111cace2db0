// Page "Personen in DORoze": the portal's athletes compared with the local ones.
#pragma once

#include <cstdint>

struct UI_EVENT;

// The local id of the athlete the editors show, -1 for none.
std::int64_t webpersCurrent();

void webpersHookUiDefinition();
void webpersHookUiLoaded();
void webpersUiEvents(UI_EVENT* event);
