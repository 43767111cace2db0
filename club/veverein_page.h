// Clubs page "Vereinsverwaltung": the club list, the form of one club with its contact person, and the
// club overview export.
#pragma once

#include <cstdint>

struct UI_EVENT;

// Checks and saves the form; after success the page returns to a new club.
int vevereinSave();
// The club overview of the list as shown, in the output kind 3 PDF, 5 printer or 120 CSV; 0 when
// the file choice was cancelled or a query failed.
int vevereinExportOverview(std::int64_t kind);

// Hooks and the page handler, found by name.
void vevereinHookUiDefinition();
void vevereinHookUiLoaded();
void vevereinUiEvents(UI_EVENT* event);
