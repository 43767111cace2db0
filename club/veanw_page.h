// Page "#CON_VEANW" "Anwesenheit" (main-menu item 16): the monthly attendance sheet of a group.
#pragma once

#include <cstdint>

struct UI_EVENT;

void veanwHookUiDefinition();
void veanwHookUiLoaded();
void veanwUiEvents(UI_EVENT* event);

// The sheet of the ticked athletes in the column mode (0, 1, 2) to the output kind (3 PDF, 5
// printer); 1 when a document was handed on.
int veanwExport(int mode, std::int64_t kind);
