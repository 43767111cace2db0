// Club entries of one meet: the queries behind the entries page (meets, clubs, groups, athletes, the
// meet's events with their rankings and qualifying times, entries, licences, best times), the
// eligibility rules, the save of an athlete's individual entries, the entry summary and the row
// snapshots that tell a changed list. No user interface here; the page "Wettkampfmeldungen" lives in
// vemeldedit_page.cpp.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "exchange/model/entries_fit.h"

// Colours of the page (RGB).
constexpr int VEMELDEDIT_RED = 0xC92424;
constexpr int VEMELDEDIT_GREEN = 0x559042;
constexpr int VEMELDEDIT_GREY = 0x787878;
constexpr int VEMELDEDIT_LIGHTGREY = 0xDCDCDC;
constexpr int VEMELDEDIT_WHITE = 0xFFFFFF;
constexpr int VEMELDEDIT_BLACK = 0x000000;

// Entry kinds of meldung.zeittyp.
constexpr std::int64_t VEMELDEDIT_INDIVIDUAL = -1;
constexpr std::int64_t VEMELDEDIT_RELAY = -4;

// ---------------------------------------------------------------------------------------------
// Meets, clubs, groups

struct VEMELDEDIT_MEET {
  std::int64_t iId = -1;
  std::string zName;
  std::int64_t iDatumVon = 0;
  std::int64_t iMeldeschluss = 0;
  std::int64_t iBahnlaenge = 0;
};
// Meets that end after today, the latest start first. 1, or 0 after a reported failure.
int vemeldeditQueryMeets(std::int64_t today, std::vector<VEMELDEDIT_MEET>& out);
// Why meets and events are not offered: the names of every meet the chooser leaves out (its end
// date is not after today), those without end date first, then the latest end first; and the
// number of events of a meet without a ranking. 1, or 0 after a reported failure.
int vemeldeditQueryHidden(std::int64_t today, std::int64_t meet, std::vector<std::string>& meets,
                          std::int64_t& eventsWithoutRanking);
// The hint the page shows for what it does not offer (the first five meets by name, the others
// counted); empty when it offers everything.
std::string vemeldeditHiddenText(const std::vector<std::string>& meets, std::int64_t eventsWithoutRanking);
// The same in a line the status bar shows whole: the counts and where the names are.
std::string vemeldeditHiddenStatus(std::size_t meets, std::int64_t eventsWithoutRanking);
// "dd.mm.yyyy - name", with " (Meldeschluss: dd.mm.yyyy)" when the meet has a deadline.
std::string vemeldeditMeetText(const VEMELDEDIT_MEET& meet);
// The meet to preselect: the one that starts soonest today or later, else the first; -1 for none.
int vemeldeditPreselectMeet(const std::vector<VEMELDEDIT_MEET>& meets, std::int64_t today);

struct VEMELDEDIT_GROUP {
  std::int64_t iId = -1;
  std::string zName;
};
int vemeldeditQueryGroups(std::vector<VEMELDEDIT_GROUP>& out);

// ---------------------------------------------------------------------------------------------
// Athletes

struct VEMELDEDIT_ATHLETE {
  std::int64_t iId = -1;
  std::string zVorname, zName;
  std::int64_t iGeburtstag = 0;
  std::string zCode;  // licence code as stored
};
// Athletes with an open start right; club -1 = any club, group -2 = also inactive athletes,
// -1 = active ones, else the active ones of that group. Women first unless noGenderSort.
int vemeldeditQueryAthletes(std::int64_t club, std::int64_t group, bool noGenderSort,
                            std::vector<VEMELDEDIT_ATHLETE>& out);
// The licence code as the list shows it: padded with "0" to six characters, longer codes cut.
std::string vemeldeditLicenceCode(const std::string& code);
// Athletes of the list that have individual entries in the meet.
int vemeldeditQueryEnteredAthletes(std::int64_t meet, const std::vector<std::int64_t>& athletes,
                                   std::set<std::int64_t>& out);

// ---------------------------------------------------------------------------------------------
// The meet's events with their rankings and qualifying times

// One ranking of an individual event.
struct VEMELDEDIT_WERTUNG {
  std::int64_t iWettkampf = -1, iNr = 0, iGens = 0, iAbschnittNr = 0, iSchwimmart = 0, iLaenge = 0;
  std::int64_t iTyp = 0, iJgVon = 0, iJgBis = 0;
};
struct VEMELDEDIT_PFLICHTZEIT {
  std::int64_t iWettkampf = -1, iTyp = 0, iWertMin = 0, iWertMax = 0, iZeit = 0;
};
// The values of the meet the caches belong to.
struct VEMELDEDIT_MEETINFO {
  std::int64_t iYear = 0, iCourse = 0, iMaxStarts = 0;
};
// Fills the three for a meet; a meet that is not found leaves info as it was. 1, or 0 after a
// reported failure.
int vemeldeditQueryEventCache(std::int64_t meet, std::vector<VEMELDEDIT_WERTUNG>& events,
                              std::vector<VEMELDEDIT_PFLICHTZEIT>& qualifying, VEMELDEDIT_MEETINFO& info);

// The age-group rule of a ranking or qualifying time (kind, lower and upper bound; 0 = open) for an
// athlete of that birth year and age in the meet's year.
bool vemeldeditAgeFits(std::int64_t typ, std::int64_t von, std::int64_t bis, std::int64_t year, std::int64_t age);
// The gender test and the age-group rule of a ranking together: may the athlete start in it?
bool vemeldeditAthleteFits(const VEMELDEDIT_WERTUNG& w, std::int64_t gender, std::int64_t year, std::int64_t age);
// The largest qualifying time of the event that applies to the athlete; -1 when none does.
std::int64_t vemeldeditQualifyingTime(const std::vector<VEMELDEDIT_PFLICHTZEIT>& qualifying, std::int64_t event,
                                      std::int64_t year, std::int64_t age);

// A listed event of an athlete.
struct VEMELDEDIT_EVENT_ROW {
  std::int64_t iWettkampf = -1, iNr = 0, iLaenge = 0, iSchwimmart = 0, iAbschnittNr = 0;
  std::int64_t iPflichtzeit = -1;  // -1: no qualifying time applies
};
// The events the athlete may start in, in the order of the cache, each once.
std::vector<VEMELDEDIT_EVENT_ROW> vemeldeditEligibleEvents(const std::vector<VEMELDEDIT_WERTUNG>& events,
                                                          const std::vector<VEMELDEDIT_PFLICHTZEIT>& qualifying,
                                                          std::int64_t gender, std::int64_t year, std::int64_t age);

// ---------------------------------------------------------------------------------------------
// One athlete

// Birth date and gender; 0 when the athlete is not found or the query failed.
int vemeldeditQueryAthlete(std::int64_t athlete, std::int64_t& geburtstag, std::int64_t& geschlecht);

struct VEMELDEDIT_ENTRY {
  std::int64_t iWettkampf = -1;
  std::int64_t iZeit = 0;
};
// The athlete's individual entries in the meet.
int vemeldeditQueryEntries(std::int64_t athlete, std::int64_t meet, std::vector<VEMELDEDIT_ENTRY>& out);

struct VEMELDEDIT_LICENCE {
  std::int64_t iTyp = 0;
  std::int64_t iAblauf = 0;
};
// Annual licences (type 0) and sports attests (type 1) of the athlete.
int vemeldeditQueryLicences(std::int64_t athlete, std::vector<VEMELDEDIT_LICENCE>& out);
// The licence line: text and whether it shows red. code is the list's "DSV-ID" cell.
std::string vemeldeditLicenceText(std::int64_t ablauf, const std::string& code);
bool vemeldeditLicenceRed(std::int64_t ablauf, std::int64_t meetYear);
std::string vemeldeditAttestText(std::int64_t ablauf);
bool vemeldeditAttestRed(std::int64_t ablauf, std::int64_t today);

// A value per stroke and distance: a date or a time.
struct VEMELDEDIT_STROKE_VALUE {
  std::int64_t iSchwimmart = 0, iLaenge = 0, iWert = 0;
};
// The first day of the last meet in which the athlete swam each stroke and distance of the gender's
// individual events. course 0 = any, from/to 0 = open.
int vemeldeditQueryLastDates(std::int64_t athlete, std::int64_t gender, std::int64_t course, std::int64_t from,
                             std::int64_t to, std::vector<VEMELDEDIT_STROKE_VALUE>& out);
// Best times per stroke and distance: from the results of the period when one bound is set, else from
// the best-time table.
int vemeldeditQueryBestTimes(std::int64_t athlete, std::int64_t gender, std::int64_t course, std::int64_t from,
                             std::int64_t to, std::vector<VEMELDEDIT_STROKE_VALUE>& out);
// The best time as the page offers it: scaled by the percentage unless that is 0 or 100.
std::int64_t vemeldeditScaleBestTime(std::int64_t best, std::int64_t percent);

// ---------------------------------------------------------------------------------------------
// Saving

// Replaces the athlete's individual entries in the listed events of the meet by the given ones, as
// one unit: after a failure nothing is changed (reported) and the result is 0. Entries in events
// that are not listed stay.
int vemeldeditWriteEntries(std::int64_t athlete, std::int64_t meet, const std::vector<std::int64_t>& listed,
                           const std::vector<VEMELDEDIT_ENTRY>& entries);
// Marks the meet as one with entries of the club (flag 2 of its status); written only when the
// flag is missing. 1, or 0 after a reported failure.
int vemeldeditMarkMeetEntered(std::int64_t meet);
// The meet's maximum of individual starts (0 = none); 0 after a failure.
int vemeldeditQueryMaxStarts(std::int64_t meet, std::int64_t& maxStarts);

// ---------------------------------------------------------------------------------------------
// Summary

struct VEMELDEDIT_SUMMARY {
  std::int64_t iFee = 0;  // cents
  std::int64_t iIndividual = 0, iRelay = 0, iOfficials = 0;
};
// Counts and fee of the meet; meet -1 gives zeros. 1, or 0 after a reported failure.
int vemeldeditQuerySummary(std::int64_t meet, VEMELDEDIT_SUMMARY& out);
// The four texts of the summary line: fee, individual, relay, officials.
std::vector<std::string> vemeldeditSummaryTexts(const VEMELDEDIT_SUMMARY& s);

// ---------------------------------------------------------------------------------------------
// Row snapshots

// "1#" or "0#" for the check mark, then the cells joined by "#".
std::string vemeldeditRowText(bool ticked, const std::vector<std::string>& cells);
// Whole-list comparison: 1 when the rows differ from the store (count or any text); the store takes
// the rows in every case.
int vemeldeditSnapshotChanged(std::vector<std::string>& store, std::vector<std::string> rows);
// Row-by-row comparison: 1 when a row is missing in the store or differs; extra stored rows are no
// change. The store takes the rows in every case.
int vemeldeditSnapshotRowsChanged(std::vector<std::string>& store, std::vector<std::string> rows);

// ---------------------------------------------------------------------------------------------
// Relay teams

struct VEMELDEDIT_RELAY_TEAM {
  std::int64_t iId = -1, iNr = 0;
  std::string zName;
  std::int64_t iGens = 0, iJgVon = 0, iJgBis = 0;  // birth years stored as year x 10000
};
// The club's relay teams of the meet by number.
int vemeldeditQueryRelayTeams(std::int64_t meet, std::int64_t club, std::vector<VEMELDEDIT_RELAY_TEAM>& out);
// One relay team; found tells whether it exists. 0 after a reported failure.
int vemeldeditQueryRelayTeam(std::int64_t team, VEMELDEDIT_RELAY_TEAM& out, bool& found);
// Inserts (id -1) or updates a relay team; an existing team keeps its meet and club. The writer's result.
int vemeldeditWriteRelayTeam(const VEMELDEDIT_RELAY_TEAM& team, std::int64_t meet, std::int64_t club);
// Removes the team with its relay entries and their line-ups, as one unit.
int vemeldeditDeleteRelayTeam(std::int64_t team);
// Teams of the list that have relay entries in the meet.
int vemeldeditQueryEnteredRelayTeams(std::int64_t meet, const std::vector<std::int64_t>& teams,
                                     std::set<std::int64_t>& out);

// One ranking of a relay event.
struct VEMELDEDIT_RELAY_WERTUNG {
  std::int64_t iWettkampf = -1, iNr = 0, iGens = 0, iAbschnittNr = 0, iSchwimmart = 0, iLaenge = 0, iAnz = 0;
  std::int64_t iTyp = 0, iJgVon = 0, iJgBis = 0;
};
// The meet's relay events by ranking, their qualifying times, the meet's year (unchanged when the
// meet is not found) and the birth years its swimmers could have, from the rankings of all its
// events (XM_MEETAGES).
int vemeldeditQueryRelayEventCache(std::int64_t meet, std::vector<VEMELDEDIT_RELAY_WERTUNG>& events,
                                   std::vector<VEMELDEDIT_PFLICHTZEIT>& qualifying, std::int64_t& year,
                                   XM_MEETAGES& meetAges);
// The age-group rule for a relay team of the birth years first..last (0 = not given) in the meet's year;
// anz swimmers for the total-age kind. The host's rule (xmRelayFit): an open year fits where the
// ranking's bound on that side reaches what the meet's swimmers could have (meetAges).
bool vemeldeditRelayFits(std::int64_t typ, std::int64_t lo, std::int64_t hi, std::int64_t anz, std::int64_t year,
                         std::int64_t first, std::int64_t last, const XM_MEETAGES& meetAges = {});
struct VEMELDEDIT_RELAY_ROW {
  std::int64_t iWettkampf = -1, iNr = 0, iAnz = 0, iLaenge = 0, iSchwimmart = 0, iAbschnittNr = 0;
  std::int64_t iPflichtzeit = -1;  // -1: no qualifying time applies
};
// The relay events open to a team of that gender and birth years, each once.
std::vector<VEMELDEDIT_RELAY_ROW> vemeldeditRelayEvents(const std::vector<VEMELDEDIT_RELAY_WERTUNG>& events,
                                                        const std::vector<VEMELDEDIT_PFLICHTZEIT>& qualifying,
                                                        const XM_MEETAGES& meetAges, std::int64_t gens,
                                                        std::int64_t first, std::int64_t last, std::int64_t year);
// The team's relay entries in the meet.
int vemeldeditQueryRelayEntries(std::int64_t team, std::int64_t meet, std::vector<VEMELDEDIT_ENTRY>& out);
// Brings the team's relay entries in the listed events of the meet to the given ones, as one unit: an
// entry that stays keeps its id (and so its line-up), a new one is inserted, a dropped one goes with
// its line-up. Entries in events that are not listed stay.
int vemeldeditWriteRelayEntries(std::int64_t team, std::int64_t meet, const std::vector<std::int64_t>& listed,
                                const std::vector<VEMELDEDIT_ENTRY>& entries);

// A swimmer placed in or offered for a relay entry's line-up.
struct VEMELDEDIT_STAFFELSCHWIMMER {
  std::int64_t iWettkampf = -1, iStaffel = -1;
  std::string zName, zVorname;
  std::int64_t iID = -1;
  std::int64_t iPosition = -1;  // leg 1..n, -1 = not placed
  std::int64_t iJG = 0;
};
// The line-up of the team's entry in the event, of swimmers with an open start right for the club.
int vemeldeditQueryPlacedSwimmers(std::int64_t team, std::int64_t event, std::int64_t club,
                                  std::vector<VEMELDEDIT_STAFFELSCHWIMMER>& out);
// Active athletes of the club that fit the form's birth years (0 = open) and gender (2 = both), except
// the placed ones; appended with position -1.
int vemeldeditQueryRelayCandidates(std::int64_t team, std::int64_t event, std::int64_t club, std::int64_t minYear,
                                   std::int64_t maxYear, std::int64_t gens, std::vector<VEMELDEDIT_STAFFELSCHWIMMER>& io);
// Placed swimmers by position, then the others by surname.
void vemeldeditOrderLineUp(std::vector<VEMELDEDIT_STAFFELSCHWIMMER>& swimmers);
// Does the display name contain the search text (both lower-cased; an empty search matches)?
bool vemeldeditNameMatches(const std::string& name, const std::string& search);
// The positions 1..legs that no swimmer of the line-up holds.
std::vector<std::int64_t> vemeldeditFreePositions(const std::vector<VEMELDEDIT_STAFFELSCHWIMMER>& swimmers,
                                                  std::int64_t legs);
// Replaces the line-up of the team's entry in the event by the placed swimmers, as one unit; 0 when
// there is no such entry or after a reported failure.
int vemeldeditWriteLineUp(std::int64_t team, std::int64_t event, const std::vector<VEMELDEDIT_STAFFELSCHWIMMER>& swimmers);

// ---------------------------------------------------------------------------------------------
// Officials and coaches

struct VEMELDEDIT_OFFICIAL {
  std::int64_t iId = -1;
  std::string zName, zVorname, zStufe;
};
// Active officials with a licence row, of the club (-1 = every club), by name.
int vemeldeditQueryOfficials(std::int64_t club, std::vector<VEMELDEDIT_OFFICIAL>& out);
// Officials entered in the meet, of the club (-1 = every club).
int vemeldeditQueryEnteredOfficials(std::int64_t meet, std::int64_t club, std::set<std::int64_t>& out);
struct VEMELDEDIT_SESSION {
  std::int64_t iId = -1, iNr = 0, iDatum = 0;
};
int vemeldeditQuerySessions(std::int64_t meet, std::vector<VEMELDEDIT_SESSION>& out);
// The official's entry in the meet; -1 when there is none.
int vemeldeditQueryOfficialEntry(std::int64_t meet, std::int64_t official, std::int64_t& entry);
struct VEMELDEDIT_DUTY {
  std::int64_t iAbschnitt = -1;
  std::string zEinsatz;
};
int vemeldeditQueryOfficialDuties(std::int64_t meet, std::int64_t official, std::vector<VEMELDEDIT_DUTY>& out);
// Expiry of the official's official licence; found false when there is none.
int vemeldeditQueryOfficialLicence(std::int64_t official, bool& found, std::int64_t& ablauf);
std::string vemeldeditOfficialLicenceText(bool found, std::int64_t ablauf);
bool vemeldeditOfficialLicenceRed(bool found, std::int64_t ablauf, std::int64_t today);
// Enters the official (an existing entry is kept); entry = its id.
int vemeldeditEnterOfficial(std::int64_t meet, std::int64_t official, std::int64_t& entry);
// Removes the official's entry in the meet with its sessions, as one unit.
int vemeldeditWithdrawOfficial(std::int64_t meet, std::int64_t official);
// Replaces the sessions of an official entry, as one unit.
int vemeldeditWriteOfficialSessions(std::int64_t entry, const std::vector<VEMELDEDIT_DUTY>& duties);

struct VEMELDEDIT_COACH {
  std::int64_t iId = -1;
  std::string zName, zVorname, zCode, zStufe;
};
// Active coaches with a licence row, of the club (-1 = every club), by name.
int vemeldeditQueryCoaches(std::int64_t club, std::vector<VEMELDEDIT_COACH>& out);
int vemeldeditQueryEnteredCoaches(std::int64_t meet, std::int64_t club, std::set<std::int64_t>& out);
// Replaces the meet's entries of the listed coaches by the ticked ones, as one unit; other coaches'
// entries stay.
int vemeldeditWriteCoachEntries(std::int64_t meet, const std::vector<std::int64_t>& listed,
                                const std::vector<std::int64_t>& ticked);

// ---------------------------------------------------------------------------------------------
// Coach entries from the portal

// One entry the portal sent: athlete and event ids, -1 when the member could not be read.
struct VEMELDEDIT_PORTAL_ENTRY {
  std::int64_t iSportler = -1, iWettkampf = -1;
};
// Inserts the entries that name an existing athlete and an individual event of the meet and have no
// individual entry yet (zeittyp -1, zeit 0), as one unit. Those refused for another reason than an
// existing entry are named in skipped. The number inserted, -1 after a reported failure.
int vemeldeditTakePortalEntries(std::int64_t meet, const std::vector<VEMELDEDIT_PORTAL_ENTRY>& entries,
                                std::vector<std::string>& skipped);

// ---------------------------------------------------------------------------------------------
// Qualifying-time overview

struct VECVI_DOCUMENT;
struct VEMELDEDIT_OVERVIEW {
  std::int64_t iMeet = -1;
  std::int64_t iCourse = -1;  // -1 the meet's course, 0 every course
  std::int64_t iFrom = 0, iTo = 0;
  std::vector<VEMELDEDIT_ATHLETE> Athletes;  // the list's athletes in its order (birth year in iGeburtstag)
};
// Number of qualifying times of the meet; 0 after a reported failure.
int vemeldeditQueryQualifyingCount(std::int64_t meet, std::int64_t& count);
// The overview as a print document (A4 landscape, "Frauen" then "Männer"); nullptr after a failure.
VECVI_DOCUMENT* vemeldeditQualifyingDocument(const VEMELDEDIT_OVERVIEW& o);
