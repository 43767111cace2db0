// The result list of a hosted meet: per competition, round and ranking the places with name, year,
// club, time, split times, the reason of a disqualification and the swimmers of a relay, laid out
// into a print document with the frame of the meet documents. The places come from wkplatz.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "meet/wkplatz.h"
#include "print/VecVi.h"

// The time as the documents show it (m:ss,hh); empty for 0.
std::string wkerglisteTime(std::int64_t hundredths);
// "Wettkampf 3 - 100m Freistil (Vorlauf)": number, name and round.
std::string wkerglisteTitle(const WKPLATZ_ROUND& round);
// The name a start shows: "Surname, First name" by the name format, the team's name for a relay.
std::string wkerglisteName(const WKPLATZ_START& start);
// The year of birth as text, empty when unknown.
std::string wkerglisteYear(std::int64_t date);
// A ranking's heading: its name, else its kind and bounds.
std::string wkerglisteRanking(const WKPLATZ_RANKING& ranking);

// The rounds of the chosen competitions (ids in running order) with their places; with a club
// (>= 0) the rankings keep only that club's swimmers and teams, with the places they got among
// everyone. 1, or 0 after a reported failure.
int wkerglisteRead(std::int64_t meet, const std::vector<std::int64_t>& competitions,
                   std::vector<WKPLATZ_ROUND>& rounds, std::int64_t club = -1);

// What a line of heats or a semi-final says of a swimmer who has a start in the next round of the
// event: "Finale" when that is the final, "Q" when it is the semi-final; "" otherwise.
std::string wkerglisteMark(const WKPLATZ_ROUND& round, const WKPLATZ_START& start);
// The rounds in the order the list prints them: the programme's order, except that rounds linked
// by qualifying (iKette: heats, semi-final, finals, swim-offs) stand together where the first of
// them stands, the final first, then the semi-final, then the heats. Indexes into rounds.
std::vector<std::size_t> wkerglisteOrder(const std::vector<WKPLATZ_ROUND>& rounds);

// Whether the list prints a start: it has a time or a status, and it was not withdrawn.
bool wkerglistePrinted(const WKPLATZ_START& start);
// The lines of a ranking as the list prints them, in ranking order: the entries whose start it prints.
// Every output that shows a ranking's results (the list, the live pages) takes them from here.
std::vector<WKPLATZ_ENTRY> wkerglisteLines(const WKPLATZ_ROUND& round, const WKPLATZ_RANKING& ranking);
// Whether any ranking of the rounds has a line to print.
bool wkerglisteHasLines(const std::vector<WKPLATZ_ROUND>& rounds);
// The titles of the rounds that are not complete yet: a start that was not withdrawn still has
// neither time nor status (a final's reserves waiting without a lane swim only for a finalist).
std::vector<std::string> wkerglisteIncomplete(const std::vector<WKPLATZ_ROUND>& rounds);

// The result list of the rounds as a print document: A4 portrait with the standard page header
// and footer of the meet documents; the club's name (when the list is one club's) under the
// title. Only printed starts appear, and only rankings and rounds that have one; the head names
// the rounds not complete yet; a ranking continued on the next page repeats its headings there.
VECVI_DOCUMENT* wkerglisteLayout(std::int64_t meet, const std::vector<WKPLATZ_ROUND>& rounds,
                                 const std::string& club = "");
