// Withdrawals page "Abmeldungen bearbeiten".
#pragma once

struct UI_EVENT;

void wkmeldabHookUiDefinition();
void wkmeldabHookUiLoaded();
void wkmeldabUiEvents(UI_EVENT* event);
