// Page "Training auswerten": person or group, range, grouping, parts, title and assessment of a
// training evaluation, given out as PDF or in the print preview.
#pragma once

#include <cstdint>

#include "club/trausw.h"

struct UI_EVENT;

// The periods of the last evaluation.
const TRAUSW_MAP& trauswPeriods();
void trauswUiEvents(UI_EVENT* event);
