// CSV import page ("#CON_CSVIMP"): the user reads a CSV file, assigns its columns to the ones a screen
// wants, checks and corrects the values, and the ticked lines go to the screen's completion procedure.
#pragma once

#include "exchange/csvimp.h"

struct UI_EVENT;

// Stores the completion procedure in the definition, keeps a deep copy of it (replacing the one held
// before; the caller may free its own afterwards) and shows the import page. 1, or 0 when no copy
// could be taken (null definition).
int csvimpOpen(CSVIMP_DEFINITION* definition, CsvimpCompletion completion);

void csvimpHookUiDefinition();
void csvimpHookUiLoaded();
void csvimpUiEvents(UI_EVENT* event);

// The page's working copy (tests); nullptr before the page's first event.
CSVIMP_DEFINITION* csvimpWorkingCopy();
// Forgets the held and the working copy and the page's remembered options (tests start over).
void csvimpReset();
