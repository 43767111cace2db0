// Start-rights page "Startrechte anzeigen und verwalten": the start rights of one athlete with a form to add
// or change one, and the start rights for one club with ending at the year end and deleting.
#pragma once

#include <cstdint>

struct UI_EVENT;

// Hooks and the page handler, found by name.
void vestartrHookUiDefinition();
void vestartrHookUiLoaded();
void vestartrUiEvents(UI_EVENT* event);
