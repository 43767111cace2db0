// Page "Meldeergebnis ausgeben": the document list with its nine option pages, the competition tree
// of the start-list booklet, and the output of a single document or of the whole run.
#pragma once

#include <cstdint>

struct UI_EVENT;

// Outputs the document of the page (the item data of the chosen document entry) as PDF (3) or in
// the print preview (5); the start-list page runs the booklet. Nothing without a chosen meet.
void wkmeergexpExport(std::int64_t page, std::int64_t kind);

void wkmeergexpHookUiDefinition();
void wkmeergexpHookUiLoaded();
void wkmeergexpUiEvents(UI_EVENT* event);
