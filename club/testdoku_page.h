// Page "Dokumentation von Trainingstests": who took which test type, the test sets by date, and the
// way into the evaluation, the value entry and a new test set.
#pragma once

#include <cstdint>

struct UI_EVENT;

void testdokuUiEvents(UI_EVENT* event);
