// Master data page "Vereinsstammdaten verwalten": the clubs, athletes and officials of a hosted meet.
#pragma once

#include <cstdint>
#include <string>

struct UI_EVENT;

// Meet chooser and the club filter and chooser of the athletes and officials tabs (the shared
// competition pickers); 1, or 0 without a meet or after a failed query.
int wkstammLoadMeets();
int wkstammLoadAthleteClubs();
int wkstammLoadOfficialClubs();

// Tab "Vereine".
int wkstammLoadClubList();
int wkstammShowClub();
// 3 saves the form, 2 deletes the shown club after asking. 1 when done or declined; 0 when
// nothing was done (no meet, a refused form, a failed write: the form then keeps what was typed).
int wkstammWriteClub(int operation);

// Tab "Sportler".
int wkstammLoadAthleteList();
int wkstammShowAthlete();
int wkstammWriteAthlete(int operation);
// Selects the first item, then the first whose first three characters are the code in upper case.
void wkstammSelectNation(std::int64_t combo, const std::string& code);
// The first three characters of the chosen item; empty for "< keine >" or an empty combo.
std::string wkstammNationCode(std::int64_t combo);

// Tab "Kampfrichter".
int wkstammLoadOfficialList();
int wkstammShowOfficial();
int wkstammWriteOfficial(int operation);

// The overview of the tab's list as shown, in the output kind 3 PDF, 5 printer or 120 CSV; 1 after
// the output was started, 0 when nothing was produced.
int wkstammExportClubs(std::int64_t kind);
int wkstammExportAthletes(std::int64_t kind);
int wkstammExportOfficials(std::int64_t kind);

void wkstammHookUiDefinition();
void wkstammHookUiLoaded();
void wkstammUiEvents(UI_EVENT* event);
