// Meet definition page "Veranstaltung definieren": one editor for the meets of the club database and of
// the competition database: the general data of a meet, its sessions, events, age-group rankings and
// qualifying times.
#pragma once

#include <cstdint>
#include <vector>

#include "club/verdef.h"

struct UI_EVENT;

// The module state: the four lists of the opened meet, refilled each time a meet is opened.
std::vector<VERDEF_ABSCHNITT>& verdefSessionList();
std::vector<VERDEF_WETTKAMPF>& verdefEventList();
std::vector<VERDEF_WERTUNG>& verdefRankingList();
std::vector<VERDEF_PFLICHTZEIT>& verdefQualifyingTimeList();

// Brings the enabled, shown, selected and ticked states in line with the control's new state
// (-1: nothing changes).
void verdefUpdateFormState(std::int64_t gadget);

// Check the whole session list / all events of the meet (a fault is shown); true / 1 when they pass.
bool verdefCheckSessions();
int verdefCheckEvents();

// Hooks and the page handler, found by name.
void verdefHookUiDefinition();
void verdefHookUiLoaded();
void verdefUiEvents(UI_EVENT* event);
