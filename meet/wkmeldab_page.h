// Withdrawals page "Abmeldungen bearbeiten", and the pickers and list rows it shares with the
// rejections page.
#pragma once

#include <cstdint>
#include <vector>

#include "meet/wkmeldab.h"

struct UI_EVENT;

// ---- Shared with the rejections page ----------------------------------------------------
// Fills a participant picker: "< alle Teilnehmer >", the athletes, then the relays of the meet's
// clubs narrowed by the club and competition pickers; the combo box's own data is the position of
// the first relay. 1, or 0 without a meet or after a reported failure.
int wkmeldFillStarters(std::int64_t combo, std::int64_t meetCombo, std::int64_t clubCombo,
                       std::int64_t competitionCombo);
// The filters the four pickers stand for.
WKMELD_FILTER wkmeldReadFilter(std::int64_t meetCombo, std::int64_t clubCombo, std::int64_t competitionCombo,
                               std::int64_t starterCombo);
// Appends the rows to the list with gender or relay icon and the row key as item data.
void wkmeldAddRows(std::int64_t list, const std::vector<WKMELD_ROW>& rows, bool withRemark);
// The row key of the list's selected row; -1 when none is selected.
std::int64_t wkmeldSelectedKey(std::int64_t list);

// ---- The withdrawals page ---------------------------------------------------------------
int wkmeldabFillMeets();
int wkmeldabFillClubs();
int wkmeldabFillCompetitions();
int wkmeldabFillStarters();
int wkmeldabFillStarts();
int wkmeldabUpdateButtons();
// Withdraws or re-enters the selected start (mode 0 / 1); scope 1: all starts of its athlete.
// 1 without a selected row or when written, 0 when not.
int wkmeldabSetStatus(std::int64_t mode, std::int64_t scope);

void wkmeldabHookUiDefinition();
void wkmeldabHookUiLoaded();
void wkmeldabUiEvents(UI_EVENT* event);
