// Page "Zentrale Protokollsteuerung": heat view with ten lane panels, time entry, arrival panel and
// the lane details of one start.
#pragma once

#include <cstdint>

struct UI_EVENT;

// Heat view.
int wkprotLoadMeets();
int wkprotLoadSessions();
int wkprotLoadClubs();
int wkprotLoadCompetitions();
int wkprotLoadHeats();
// button: one of the six arrows, or -1 to refresh only.
int wkprotNavigate(std::int64_t button);
void wkprotClearLanes();
void wkprotShowLanes(std::int64_t first, std::int64_t last);
int wkprotLoadHeat();
void wkprotMarkCurrentLane();
int wkprotShowArrival();
int wkprotShowSplits();
// The lane whose time field has the focus, -1 none.
std::int64_t wkprotCurrentLane();
// The entry step of a lane (1 .. split count + 1).
std::int64_t wkprotEntryStep(std::int64_t lane);

// Time entry: mode 0 Tab in the lane's field, mode 1 the field was left.
int wkprotEnterTime(int mode, std::int64_t lane);

// Arrival panel.
int wkprotLoadArrivalPanel();
int wkprotAdjustArrival();
int wkprotApplyArrival();
int wkprotShowArrivalTab();

// Lane details: lane choice (lane -1 keeps the chosen item index), the start's entry, relay
// swimmers, status and disqualification, split list.
int wkprotFillLaneChoice(std::int64_t lane);
int wkprotShowLaneDetails();
int wkprotLoadLaneStart();
int wkprotFillEntryChoices();
int wkprotSaveEntry();
int wkprotDeleteStart();
int wkprotFillRelaySwimmers();
void wkprotRelayRowSelected();
int wkprotAssignRelaySwimmer();
int wkprotFillDisqReasons();
int wkprotApplyDisqReason();
int wkprotChangeStatus();
int wkprotSaveDisqualification();
int wkprotFillSplitList();
void wkprotSplitSelected();
int wkprotSaveSplit();

void wkprotHookUiDefinition();
void wkprotHookUiLoaded();
void wkprotUiEvents(UI_EVENT* event);
