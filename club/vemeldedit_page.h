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

// Id of the meet chosen at the top, -1 when none is chosen.
std::int64_t vemeldeditSelectedMeet();

int vemeldeditShowPortalAnswers(const std::map<std::string, std::int64_t>& answers);
// The portal's participation answers of one meet (key "_veranst" = that meet's id).
std::map<std::string, std::int64_t>& vemeldeditPortalReturns();
// The 16 x 16 row image for rows with entries (true) or without (false), shared by the lists that
// mark entries.
std::int64_t vemeldeditEntryIcon(bool entered);

// The portal client the page talks to; empty members use the program's client (tests put a fake in).
struct VEMELDEDIT_PORTAL {
  std::function<int()> ensureLogin;
  std::function<void(WEB_API_RESPONSE& response, const std::string& request)> request;
};
void vemeldeditSetPortal(VEMELDEDIT_PORTAL portal);

// Qualifying-time overview of the chosen meet: kind 3 PDF file, 5 print preview.
int vemeldeditQualifyingOverview(std::int64_t kind);

void vemeldeditHookUiDefinition();
void vemeldeditHookUiLoaded();
void vemeldeditUiEvents(UI_EVENT* event);

// Forgets the page's state (tests start over).
void vemeldeditReset();
