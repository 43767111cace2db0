// Master data page "Vereinsstammdaten verwalten": the clubs, athletes and officials of a hosted meet.
#pragma once

#include <cstdint>
#include <string>

struct UI_EVENT;

// The overview of the tab's list as shown, in the output kind 3 PDF, 5 printer or 120 CSV; 1 after
// the output was started, 0 when nothing was produced.
int wkstammExportClubs(std::int64_t kind);
int wkstammExportAthletes(std::int64_t kind);
int wkstammExportOfficials(std::int64_t kind);

void wkstammHookUiDefinition();
void wkstammHookUiLoaded();
void wkstammUiEvents(UI_EVENT* event);
