// Page "Wettkampfmeldungen": the club's entries of one meet. The steps the page handler runs, for
// the pages and tests that drive them.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "club/vemeldedit.h"

struct UI_EVENT;
struct WEB_API_RESPONSE;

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

// Relay teams, their relay entries and line-ups.
int vemeldeditLoadRelayTeams();
int vemeldeditMarkEnteredRelayTeams();
// 0 empties the team form for a new team, 1 shows the selected team.
int vemeldeditShowRelayTeam(int mode);
// 0 stores the team form, 1 deletes the team in the form.
int vemeldeditSaveRelayTeam(int mode);
// 1 forgets the cached relay events; 0 fills the relay entries of the selected team.
int vemeldeditLoadRelayEvents(int mode);
void vemeldeditColourRelayEntries();
void vemeldeditShowRelayEntryTime();
// Takes the time field into the row; mode 1 is the call when the row is left.
int vemeldeditTakeRelayEntryTime(int mode, std::int64_t row);
int vemeldeditSaveRelayEntries();
std::vector<VEMELDEDIT_STAFFELSCHWIMMER>& vemeldeditRelaySwimmers();
int vemeldeditLoadRelayLineUp();
int vemeldeditShowRelayLineUp();
int vemeldeditSetRelayPosition();
int vemeldeditSaveLineUp(std::int64_t row);
void vemeldeditShowSwimmerPosition();
// "Aufstellung finden": the line-up finder for the selected relay entry.
void vemeldeditFindLineUp();

// Officials and coaches.
int vemeldeditLoadOfficials();
int vemeldeditMarkEnteredOfficials();
int vemeldeditLoadOfficialSessions();
int vemeldeditSaveOfficialEntry();
int vemeldeditSaveOfficialSessions();
int vemeldeditSetSessionRole();
int vemeldeditLoadCoaches();
int vemeldeditSaveCoachEntries();

// Portal: participation answers and coach entries of the chosen meet.
int vemeldeditFetchParticipation();
int vemeldeditImportCoachEntries();
// The portal client the page talks to; empty members use the program's client (tests put a fake in).
struct VEMELDEDIT_PORTAL {
  std::function<int()> ensureLogin;
  std::function<void(WEB_API_RESPONSE& response, const std::string& request)> request;
};
void vemeldeditSetPortal(VEMELDEDIT_PORTAL portal);

// Qualifying-time overview of the chosen meet: kind 3 PDF file, 5 print preview.
int vemeldeditQualifyingOverview(std::int64_t kind);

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
