// Page "Wettkampfmeldungen": the club's entries of one meet. The steps the page handler runs, for
// the pages and tests that drive them.
#pragma once

#include <cstdint>
#include <map>
#include <string>

struct UI_EVENT;

// Combos of the page.
int vemeldeditFillMeets();
int vemeldeditFillClubs();
int vemeldeditFillGroups();
// Id of the meet chosen at the top, -1 when none is chosen.
std::int64_t vemeldeditSelectedMeet();

// Athletes list and its marks.
int vemeldeditLoadAthletes();
int vemeldeditShowPortalAnswers(const std::map<std::string, std::int64_t>& answers);
int vemeldeditMarkEnteredAthletes();
// The portal's participation answers of one meet (key "_veranst" = that meet's id).
std::map<std::string, std::int64_t>& vemeldeditPortalReturns();
// The 16 x 16 row image for rows with entries (true) or without (false), shared by the lists that
// mark entries.
std::int64_t vemeldeditEntryIcon(bool entered);

// Individual entries of the chosen athlete.
int vemeldeditLoadEvents(int mode);
void vemeldeditColourEntryRows();
void vemeldeditShowEntryTime();
int vemeldeditApplyEntryTime(int mode, std::int64_t row);
int vemeldeditSaveEntries();

// Summary line.
int vemeldeditShowEntrySummary();

// Snapshot comparisons of the lists: 1 when the list changed since the last call.
int vemeldeditEntriesChanged();
int vemeldeditRelayEntriesChanged();
int vemeldeditSessionsChanged();
int vemeldeditCoachesChanged();

void vemeldeditHookUiDefinition();
void vemeldeditHookUiLoaded();
void vemeldeditUiEvents(UI_EVENT* event);

// Forgets the page's state (tests start over).
void vemeldeditReset();
