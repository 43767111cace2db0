// Page "#CON_VELIZENZ" "Lizenzen und Atteste verwalten" (main-menu item 23).
#pragma once

#include <cstdint>

struct UI_EVENT;

void velizenzHookUiDefinition();
void velizenzHookUiLoaded();
void velizenzUiEvents(UI_EVENT* event);

// Export of the checked rows: kind 3 PDF, 5 printer, 120 CSV. 0 when the file requester was
// cancelled, else 1.
std::int64_t velizenzExport(std::int64_t kind);

