// Page "#CON_VEANW" "Anwesenheit" (main-menu item 16): the monthly attendance sheet of a group.
#pragma once

#include <cstdint>

struct UI_EVENT;

void veanwHookUiDefinition();
void veanwHookUiLoaded();
void veanwUiEvents(UI_EVENT* event);

// The page's procedures; they read and write the controls of the page.
// The active athletes of the chosen group, all ticked; 0 when the query failed.
int veanwLoadAthletes();
// The list's columns preview the days of the chosen month.
int veanwMonthColumns();
// The sheet of the ticked athletes in the column mode (0, 1, 2) to the output kind (3 PDF, 5
// printer); 1 when a document was handed on.
int veanwExport(int mode, std::int64_t kind);
