// Page "Ergebnisliste": the result list of a meet's competitions from and to, put out as PDF or to
// the printer with the frame of the meet documents.
#pragma once

#include <cstdint>

struct UI_EVENT;

void wkerglisteHookUiDefinition();
void wkerglisteHookUiLoaded();
void wkerglisteUiEvents(UI_EVENT* event);

// Puts the result list out as the kind says (PDF asks for the file, the printer opens the print
// preview). 1 when a document went out; 0 after a message, a cancel or a failure.
int wkerglisteExport(std::int64_t kind);
