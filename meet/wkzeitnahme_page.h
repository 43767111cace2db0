// The timing part of the protocol page (tab "Zeitmessanlage"): the folder of the heat files, the
// switch that watches it during a session, the heats that came in, the conflicts the desk chooses
// and the messages about what was not taken.
#pragma once

#include <cstdint>
#include <functional>

struct UI_EVENT;

// The controls, built inside the protocol page's tab.
void wkzeitnahmePageDefinition();
// Columns and the stored folder; the protocol page tells which session the files are for, how it
// shows changed lanes again and which start's lane the desk is typing in (-1 none).
void wkzeitnahmePageLoaded(std::function<std::int64_t()> session, std::function<void()> refresh,
                           std::function<std::int64_t()> typing = {});
// Handles the event when it belongs to the timing controls; true then.
bool wkzeitnahmePageEvent(UI_EVENT* event);
// One look at the watched folder (the watch timer's tick; tests call it).
void wkzeitnahmePageTick();
// The tab is shown: the lists show what is kept with the chosen meet.
void wkzeitnahmePageShow();
// The desk left the lane of the start: a file stored while it typed there becomes a conflict when the
// lane holds other values now. True when a file stored the lane meanwhile (the lane shows it anew).
bool wkzeitnahmePageLaneLeft(std::int64_t start);
// While the page's refresh runs after the watch took files (or the desk settled a conflict): the
// start is one they stored or made a conflict of. A lane typed in shows that as stored, so that its
// write asks nothing the watch's conflicts ask; another desk's change of another start still asks.
bool wkzeitnahmePageStoredNow(std::int64_t start);
// Whether the watch is on.
bool wkzeitnahmePageWatching();
