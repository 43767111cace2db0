// Page "Meldungen bearbeiten": the host's editor of a club's entries in a meet (individual, relay,
// official and coach entries) with the club's totals. The steps the handler runs, for tests.
#pragma once

#include <cstdint>

struct UI_EVENT;

// Pickers.
int wkmeldeditFillMeets();
int wkmeldeditFillClubs();

// Individual entries.
int wkmeldeditLoadAthletes();
int wkmeldeditLoadAthleteEvents(int mode);
int wkmeldeditShowEntryDetails();
int wkmeldeditApplyEntryDetails(int mode, std::int64_t row);
int wkmeldeditSaveEntries();
int wkmeldeditEntriesChanged();
void wkmeldeditMarkEntryTimes();

// Relay teams, relay entries and line-ups.
int wkmeldeditLoadRelays();
int wkmeldeditShowRelay(int mode);
int wkmeldeditSaveRelay(int mode);
int wkmeldeditSetRelayRating(std::int64_t kind);
int wkmeldeditLoadRelayEntries(int mode);
int wkmeldeditSaveRelayEntries();
int wkmeldeditRelayEntriesChanged();
int wkmeldeditShowRelayEntry();
int wkmeldeditApplyRelayEntryDetails(int mode, std::int64_t row);
void wkmeldeditMarkRelayTimes();
int wkmeldeditLoadRelaySwimmers();
int wkmeldeditShowRelaySwimmers();
int wkmeldeditSaveRelaySwimmers(std::int64_t row);
int wkmeldeditSetSwimmerPosition();
int wkmeldeditShowSwimmerPosition();

// Officials and coaches.
int wkmeldeditLoadOfficials();
int wkmeldeditLoadOfficialSessions();
int wkmeldeditApplyPositionWish();
int wkmeldeditOfficialSessionsChanged();
int wkmeldeditSaveOfficialSessions();
int wkmeldeditToggleOfficialEntry();
int wkmeldeditLoadCoaches();
int wkmeldeditCoachesChanged();
int wkmeldeditSaveCoachEntries();

// Totals line.
int wkmeldeditShowFeeSummary();

void wkmeldeditHookUiDefinition();
void wkmeldeditHookUiLoaded();
void wkmeldeditUiEvents(UI_EVENT* event);

// Forgets the page's state (tests start over).
void wkmeldeditReset();
