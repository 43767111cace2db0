// Page "Testwerte eingeben": the values of one test set, a header row per participant and a row
// per value number, with the editor below the list.
#pragma once

#include <cstdint>
#include <vector>

struct UI_EVENT;

// Fills the page with the set's participants in the given order; does not show it. 1 when every
// participant was listed; 0 without a test type (nothing changes) or after a failed query.
int testeditFillValues(std::int64_t set, const std::vector<std::int64_t>& participants);
// Removes the values of the selected header row's participant and his rows. 1 when done.
int testeditDeleteParticipant();
void testeditUiEvents(UI_EVENT* event);
