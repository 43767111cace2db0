// CSV export page ("#CON_CSVEXP"): list modules hand over their columns and values, the user picks
// columns, order and options, and the page writes the CSV file.
#pragma once

#include "exchange/csvexp.h"

struct UI_EVENT;
struct UiPicture;

// Keeps a deep copy of the definition (replacing the one held before; the caller keeps and may
// free its own) and shows the export page. 1, or 0 when no copy could be taken (null definition).
int csvexpOpen(const CSVEXP_DEFINITION* definition);
// The same, taking the caller's definition over without copying its values (large exports).
int csvexpOpen(CSVEXP_DEFINITION&& definition);

// Pictures of the image buttons of both CSV pages: a folder, an up and a down arrow.
extern const UiPicture kCsvPicFolder;
extern const UiPicture kCsvPicUp;
extern const UiPicture kCsvPicDown;

void csvexpHookUiDefinition();
void csvexpHookUiLoaded();
void csvexpUiEvents(UI_EVENT* event);

// The page's working copy (tests); nullptr before the page's first event.
const CSVEXP_DEFINITION* csvexpWorkingCopy();
// Forgets the held and the working copy and the page's remembered options (tests start over).
void csvexpReset();
