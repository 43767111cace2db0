// Start page: links to the main screens of the program mode, the upcoming dates of the club database
// and the current competition meet shared by every competition page.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct UI_EVENT;

void startHookUiDefinition();
void startHookUiLoaded();
void startUiEvents(UI_EVENT* event);
// Fills "Nächste Termine" with the first 15 notices; 1, or 0 when a query failed (the list keeps
// its content then).
int startNotices();
// Fills the meet combo box from the competition database; false when the query failed.
bool startMeetCombo();
// The current competition meet: a new id (0 or above) becomes current; the combo (-1: none) shows
// it, or its default index while none is current. Returns the current meet id, -1 when none.
std::int64_t startCurrentMeet(std::int64_t combo, std::int64_t defaultIndex, std::int64_t newMeet);
// Forgets the current meet (tests start over).
void startReset();
