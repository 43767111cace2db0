// Meet definition page "Veranstaltung definieren": one editor for the meets of the club database and of
// the competition database, with the general data of a meet and its sessions.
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

// The meet combo for the database of the option control (-1: the option selected); also sets the
// editor database.
void verdefFillMeetList(std::int64_t option);
// General data of the current meet into tab 0; true when read.
bool verdefLoadMeetVe();
bool verdefLoadMeetWk();
// Saves tab 0 for the editor database: the meet id, -1 after a failure.
std::int64_t verdefSaveMeet();
std::int64_t verdefSaveMeetVe();
std::int64_t verdefSaveMeetWk();
// Asks, then deletes the selected meet; 0 when none is selected, else 1.
int verdefDeleteMeet();
// Copies the selected meet (club database only); 0 when none is selected, else 1.
int verdefDuplicateMeet();

// Sessions of the current meet into the session list; true when read.
bool verdefLoadSessionsVe();
bool verdefLoadSessionsWk();
// Resets the session form; -1 refills the list, a session id shows that session.
bool verdefShowSessions(std::int64_t session);
// Operation 0 changes the selected session, 1 adds the form, 2 deletes the selected session.
bool verdefSaveSession(int operation);
bool verdefSaveSessionVe(std::int64_t session, int operation);
bool verdefSaveSessionWk(std::int64_t session, int operation);
// Checks the whole session list (a fault is shown); true when it passes.
bool verdefCheckSessions();
// The pools of the competition database into the session form.
bool verdefFillPoolCombo();
// The sessions into the session combo of the events tab.
bool verdefFillSessionCombo();

// Opens the current meet (creating it from "< neue Veranstaltung >"): 1, or 0 when it could not be
// created (nothing loaded).
int verdefOpenMeet();

// Hooks and the page handler, found by name.
void verdefHookUiDefinition();
void verdefHookUiLoaded();
void verdefUiEvents(UI_EVENT* event);
