// The live-results part of the protocol page (tab "Livetiming"): the switch, the local folder, the
// FTP target and what was written and uploaded last.
#pragma once

#include <cstdint>
#include <functional>

struct UI_EVENT;

// The controls, built inside the protocol page's tab.
void wklivePageDefinition();
// The stored settings; the protocol page tells which meet the pages are of.
void wklivePageLoaded(std::function<std::int64_t()> meet);
// Handles the event when it belongs to the live controls; true then.
bool wklivePageEvent(UI_EVENT* event);
// Writes the changed pages and hands them to the upload when the meet's data changed since the
// last time (the timer's tick; tests call it).
void wklivePageTick();
// Hook BeforeDbFree: stops the tick and joins the upload before the databases close.
void wkliveHookBeforeDbFree();
