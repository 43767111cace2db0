// Page "Wettkampfdefinition importieren" of the club database: file choice, reading with the
// protocol panel, preview, stroke assignment and the take-over.
#pragma once

struct UI_EVENT;

void veverimpHookUiDefinition();
void veverimpHookUiLoaded();
void veverimpUiEvents(UI_EVENT* event);
