// Page "Ergebnisliste": the result list of a meet's competitions from and to, put out as PDF or to
// the printer with the frame of the meet documents.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct UI_EVENT;

void wkerglisteHookUiDefinition();
void wkerglisteHookUiLoaded();
void wkerglisteUiEvents(UI_EVENT* event);

// Puts the result list out as the kind says (PDF asks for the file, the printer opens the print
// preview). 1 when a document went out; 0 after a message, a cancel or a failure. The busy line
// of the status bar is cleared again in every case.
int wkerglisteExport(std::int64_t kind);

// The frame "Datenquelle" of the pages that put out the results of a range of competitions (the
// result list, the certificates): the meet, the competitions "von" and "bis" (each round of an
// event on its own) and the club ("< alle Vereine >" or one club, whose envelope it fills), combo
// boxes under the page's own gadget names.
struct WKERGLISTE_SOURCE {
  std::int64_t iMeet = -1, iFrom = -1, iTo = -1;  // the page's combo boxes
  std::int64_t iClub = -1;
};
// Builds the frame into the page being defined.
void wkerglisteSourceFrame(const std::string& meet, const std::string& from, const std::string& to,
                           const std::string& club);
// The club chosen in the frame; -1 for all clubs.
std::int64_t wkerglisteSourceClub(const WKERGLISTE_SOURCE& source);
// On the page's opening: meets and competitions filled again where they changed meanwhile.
void wkerglisteSourceOpened(const WKERGLISTE_SOURCE& source);
// The competitions of the chosen meet, "bis" at the last; on a change of the meet.
void wkerglisteSourceFill(const WKERGLISTE_SOURCE& source);
// The chosen meet and its competitions from "von" to "bis" in running order; false after a box
// says what is missing or wrong.
bool wkerglisteSourceChosen(const WKERGLISTE_SOURCE& source, std::int64_t& meet,
                            std::vector<std::int64_t>& competitions);
