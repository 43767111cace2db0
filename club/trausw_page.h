// Page "Training auswerten": person or group, range, grouping, parts, title and assessment of a
// training evaluation, given out as PDF or in the print preview.
#pragma once

#include <cstdint>

#include "club/trausw.h"

struct UI_EVENT;

// Refills the person/group chooser; 0.
int trauswFillSelection();
// "Trainingsauswertung für " + choice + " im Zeitraum vom " + from + " bis " + to, into the title.
void trauswMakeTitle();
// Empties the maps, collects the units of the page's choice and range and folds them by the
// page's grouping; returns the grouping.
int trauswCollect();
// The periods of the last evaluation.
const TRAUSW_MAP& trauswPeriods();
// Asks for the file (PDF) and gives the document out as PDF (3) or in the print preview (5); 0.
int trauswWriteDocument(const TRAUSW_MAP& periods, int grouping, std::int64_t kind);
void trauswUiEvents(UI_EVENT* event);
