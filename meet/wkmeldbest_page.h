// Entry confirmations page "Meldebestätigungen erzeugen": the clubs of a meet with their counts, the
// contents chosen for the confirmations, and their output as one document or one per club.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct UI_EVENT;

int wkmeldbestFillMeets();
// Rebuilds the club list; checks "zurückgewiesene Meldungen" exactly when a club has a rejected
// entry. 1, or 0 without a meet or after a reported failure (the check box then keeps its state).
int wkmeldbestFillClubs();
// Outputs the confirmations of the checked clubs: mode 0 one document, mode 1 one per club; kind
// 3 PDF file, 5 print preview. 1 when done, 0 when nothing was chosen, a file choice was cancelled
// or a document failed (the host has been told).
int wkmeldbestExport(std::int64_t mode, std::int64_t kind);
// Builds the confirmations of the clubs and outputs them (kind 3 into the target file, 5 to the
// preview). 1 when output, 0 when the build or the output failed (the host has been told).
int wkmeldbestBuildDocument(std::int64_t meet, const std::string& title, const std::vector<std::int64_t>& clubs,
                            bool sparen, bool kontakt, bool meldegeld, bool bank, bool rueckweisung,
                            std::int64_t kind, const std::string& target);

void wkmeldbestHookUiDefinition();
void wkmeldbestHookUiLoaded();
void wkmeldbestUiEvents(UI_EVENT* event);
