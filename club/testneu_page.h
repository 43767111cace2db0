// Page "Test hinzufügen": date, test type and participants of a new test set, and the blank form.
#pragma once

#include <cstdint>

struct UI_EVENT;

// The blank test form as PDF (3) or in the print preview (5); 0 when cancelled, without a test type
// or after a failed query.
int testneuBlankForm(std::int64_t kind);
void testneuUiEvents(UI_EVENT* event);
