// Page "Testtypen verwalten": create, list and delete test types.
#pragma once

#include <cstdint>

struct UI_EVENT;

void testtypUiEvents(UI_EVENT* event);
