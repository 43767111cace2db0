// Entry confirmations page "Meldebestätigungen erzeugen": the clubs of a meet with their counts, the
// contents chosen for the confirmations, and their output as one document or one per club.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct UI_EVENT;

// Outputs the confirmations of the checked clubs: mode 0 one document, mode 1 one per club; kind
// 3 PDF file, 5 print preview. 1 when done, 0 when nothing was chosen, a file choice was cancelled
// or a document failed (the host has been told).
int wkmeldbestExport(std::int64_t mode, std::int64_t kind);

void wkmeldbestHookUiDefinition();
void wkmeldbestHookUiLoaded();
void wkmeldbestUiEvents(UI_EVENT* event);
