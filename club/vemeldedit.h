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
// "dd.mm.yyyy - name", with " (Meldeschluss: dd.mm.yyyy)" when the meet has a deadline.
std::string vemeldeditMeetText(const VEMELDEDIT_MEET& meet);
// The meet to preselect: the one that starts soonest today or later, else the first; -1 for none.
int vemeldeditPreselectMeet(const std::vector<VEMELDEDIT_MEET>& meets, std::int64_t today);

struct VEMELDEDIT_CLUB {
  std::int64_t iId = -1;
  std::string zName;
  std::int64_t iHome = 0;
};
int vemeldeditQueryClubs(std::vector<VEMELDEDIT_CLUB>& out);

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
