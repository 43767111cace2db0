// Start cards page "Startkarten exportieren": scope, filters, order and the run that writes the
// cards as a PDF file.
#pragma once

#include <cstdint>
#include <string>

struct UI_EVENT;

// Builds the cards of the choice (-1: no restriction) and hands the document to the PDF output
// under the progress window. 1 when handed over or when the choice gives no card (the user is
// told that there is nothing to print; no file), 0 after a reported query failure (nothing
// written).
int wkcoreCreateStartCards(std::int64_t meet, std::int64_t session, std::int64_t first, std::int64_t second,
                           std::int64_t club, std::int64_t athlete, std::int64_t relay, std::int64_t lane,
                           std::int64_t emptyLanes, std::int64_t order, const std::string& file);

void wkstartkHookUiDefinition();
void wkstartkHookUiLoaded();
void wkstartkUiEvents(UI_EVENT* event);
