// Page "Test hinzufügen": date, test type and participants of a new test set, and the blank form.
#pragma once

#include <cstdint>

struct UI_EVENT;

// Refreshes the test type and group choosers whose data changed; 0 when a query failed.
int testneuFillCombos();
// Refills the participants of the chosen group, none ticked; 0 when the query failed.
int testneuFillParticipants();
// Creates the set for the ticked participants and fills the value entry with them; 0 without a
// test type.
int testneuCreate();
// The blank test form as PDF (3) or in the print preview (5); 0 when cancelled, without a test type
// or after a failed query.
int testneuBlankForm(std::int64_t kind);
void testneuUiEvents(UI_EVENT* event);
