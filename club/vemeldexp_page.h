// Page "Meldedokumente ausgeben": the documents a club sends to a meet's host, made singly from
// their tabs or all at once into one folder, and the mail that sends them.
#pragma once

#include <cstdint>
#include <string>

#include "club/vemeldexp.h"

struct UI_EVENT;

void vemeldexpHookUiDefinition();
void vemeldexpHookUiLoaded();
void vemeldexpUiEvents(UI_EVENT* event);

// The meet and club in force: item data of the chosen items, -1 when none.
std::int64_t vemeldexpChosenMeet();
std::int64_t vemeldexpChosenClub();
// The facts of the chosen meet and club with the contact fields (see vemeldexpMeetInfo).
std::int64_t vemeldexpGetMeetInfo(int kind, VEMELDEXP_INFO& info);

// Sum of the Gesamtbetrag column in cents.
std::int64_t vemeldexpFeeTotal();
