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

// Events of the current meet into the event list; true when read.
bool verdefLoadEventsVe();
bool verdefLoadEventsWk();
// -1 refills the list and resets the form, an event id shows that event; keep 1 prepares the form
// for the next new event (same session, number + 1, the other gender, same distance and stroke).
int verdefShowEvents(std::int64_t event, int keep);
// Checks all events of the meet (a fault is shown): 1 when all pass.
int verdefCheckEvents();
// Mode 0 changes the selected event, 1 adds the form, 2 deletes the selected event.
int verdefSaveEvent(int mode);
int verdefSaveEventVe(std::int64_t event, int mode);
int verdefSaveEventWk(std::int64_t event, int mode);
// Moves the selected event one place up (-1) or down (1) within its session.
int verdefMoveEvent(int direction);
int verdefMoveEventVe(std::int64_t event, int direction);
int verdefMoveEventWk(std::int64_t event, int direction);
// Writes the automatic event name unless it was typed (then 1).
int verdefMakeEventName();
// The event choosers of the rankings tab (with its copy list) and of the qualifying-times tab.
int verdefFillRankingEvents();
int verdefFillQualifyingEvents();
int verdefUpdateRankingCopyButtons();

// Rankings of the current meet; true when read.
bool verdefLoadRankingsVe();
bool verdefLoadRankingsWk();
// Resets the ranking form; ranking -1 lists the event's rankings, a ranking id shows it.
int verdefShowRankings(std::int64_t event, std::int64_t ranking);
// The class lists of the bound fields: kind 2, 3, 4, or -1 by the event.
int verdefFillRankingClasses(std::int64_t event, std::int64_t kind);
// The ranking form into the record: 1, or 0 when no kind can be read.
int verdefReadRankingForm(VERDEF_WERTUNG& ranking);
// Operation 0 changes the selected ranking, 1 adds the form, 2 deletes the selected ranking.
int verdefSaveRanking(int operation);
int verdefSaveRankingVe(std::int64_t ranking, std::int64_t event, int operation);
int verdefSaveRankingWk(std::int64_t ranking, std::int64_t event, int operation);
// Asks, then copies the rankings: 0 from the one selected event of the copy list into the chosen
// event, 1 from the chosen event to every selected event.
int verdefCopyRankings(int direction);
int verdefCopyRankingsVe(std::int64_t source, const std::vector<std::int64_t>& targets);
int verdefCopyRankingsWk(std::int64_t source, const std::vector<std::int64_t>& targets);

// Qualifying times of the current meet; true when read.
bool verdefLoadQualifyingTimesVe();
bool verdefLoadQualifyingTimesWk();
int verdefShowQualifyingTimes(std::int64_t event, std::int64_t time);
int verdefFillQualifyingClasses(std::int64_t event, std::int64_t kind);
int verdefReadQualifyingTimeForm(VERDEF_PFLICHTZEIT& time);
int verdefSaveQualifyingTime(int mode);
int verdefSaveQualifyingTimeVe(std::int64_t time, std::int64_t event, int mode);
int verdefSaveQualifyingTimeWk(std::int64_t time, std::int64_t event, int mode);

// Opens the current meet (creating it from "< neue Veranstaltung >"): 1, or 0 when it could not be
// created (nothing loaded).
int verdefOpenMeet();

// Hooks and the page handler, found by name.
void verdefHookUiDefinition();
void verdefHookUiLoaded();
void verdefUiEvents(UI_EVENT* event);
