// Host entries editor: the queries and writes behind the page "Meldungen bearbeiten". The events an
// athlete or relay team may start in (with the entry import's age-group fit), the starts, their save,
// the entry-time rule, the club's totals and fee, relay teams and their line-ups, officials with
// their sessions, and coaches. No user interface here; the page lives in wkmeldedit_page.cpp.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Colours of the page (0xRRGGBB).
constexpr int WKMELDEDIT_RED = 0xC92424;
constexpr int WKMELDEDIT_LIGHTGREY = 0xDCDCDC;
constexpr int WKMELDEDIT_WHITE = 0xFFFFFF;
constexpr int WKMELDEDIT_BLACK = 0x000000;

// ---------------------------------------------------------------------------------------------
// Athletes

struct WKMELDEDIT_ATHLETE {
  std::int64_t iId = -1;
  std::string zName, zVorname;
  std::int64_t iGens = 0;
  std::int64_t iDatum = 0;  // yyyymmdd
  std::int64_t iDsvId = 0;
};
// The athletes of the club of the meet, women first, then by surname and first name. 1, or 0 after
// a reported failure.
int wkmeldeditQueryAthletes(std::int64_t meet, std::int64_t club, std::vector<WKMELDEDIT_ATHLETE>& out);
// The DSV-ID as the list shows it: six digits with leading zeros.
std::string wkmeldeditDsvId(std::int64_t dsvid);
// Birth date and gender of an athlete; 0 when not found or after a reported failure.
int wkmeldeditQueryAthlete(std::int64_t athlete, std::int64_t& datum, std::int64_t& gens);
// The meet's maximum of starts per athlete (0 none); 0 after a reported failure.
int wkmeldeditQueryMaxStarts(std::int64_t meet, std::int64_t& maxStarts);
// "Meldungen für diesen Sportler: n" and whether it shows white on red (more than maxStarts > 0).
std::string wkmeldeditStartCountText(std::int64_t n);
bool wkmeldeditTooManyStarts(std::int64_t n, std::int64_t maxStarts);

// ---------------------------------------------------------------------------------------------
// Events with their age groups and qualifying times

// One standard age group of an event, with the year of the event's session.
struct WKMELDEDIT_WERTUNG {
  std::int64_t iWettkampf = -1, iNr = 0, iGens = 0, iAbschnittNr = 0, iSchwimmart = 0, iDistanz = 0, iAnz = 1;
  std::int64_t iTyp = 0, iWertMin = 0, iWertMax = 0;
  std::int64_t iJahr = 0;
};
struct WKMELDEDIT_PFLICHTZEIT {
  std::int64_t iWettkampf = -1, iTyp = 0, iWertMin = 0, iWertMax = 0, iZeit = 0;
};
// The meet's individual events (relay false) or relay events (relay true) by session number,
// running order and number, one record per age group, and their qualifying times. 1, or 0 after a
// reported failure.
int wkmeldeditQueryEventCache(std::int64_t meet, bool relay, std::vector<WKMELDEDIT_WERTUNG>& events,
                              std::vector<WKMELDEDIT_PFLICHTZEIT>& qualifying);

// A listed event.
struct WKMELDEDIT_EVENTROW {
  std::int64_t iWettkampf = -1, iNr = 0, iAnz = 1, iDistanz = 0, iSchwimmart = 0, iAbschnittNr = 0;
  std::int64_t iJahr = 0;
  std::int64_t iPflichtzeit = -1;  // the largest qualifying time that applies; -1 none
};
// The events an athlete of the gender and birth year may enter, each once, in cache order: mixed
// events take both genders; ages are taken in the year of the event's session.
std::vector<WKMELDEDIT_EVENTROW> wkmeldeditAthleteEvents(const std::vector<WKMELDEDIT_WERTUNG>& events,
                                                         const std::vector<WKMELDEDIT_PFLICHTZEIT>& qualifying,
                                                         std::int64_t gens, std::int64_t birthYear);
// The relay events of the team's gender whose age group takes the team's age statement; an open
// bound of the statement is judged against the meet's ages (wkmeldimpQueryMeetAges).
struct XM_MEETAGES;
std::vector<WKMELDEDIT_EVENTROW> wkmeldeditRelayEvents(const std::vector<WKMELDEDIT_WERTUNG>& events,
                                                       const std::vector<WKMELDEDIT_PFLICHTZEIT>& qualifying,
                                                       const XM_MEETAGES& meetAges, std::int64_t gens,
                                                       std::int64_t typ, std::int64_t wertmin, std::int64_t wertmax);

// ---------------------------------------------------------------------------------------------
// Starts

struct WKMELDEDIT_START {
  std::int64_t iId = -1, iNr = 0, iMeldezeit = 0, iStatus = 0, iBahn = -1, iLauf = 0;  // iLauf: heat number
  std::int64_t iWettkampf = -1;  // the event itself: heats and final may share a number
  std::int64_t iErsatz = 0;      // a final's reserve (1, 2): no entry, not counted (wkfinaleEntryCondition)
  bool counts() const { return iErsatz <= 0; }
};
// The starts of the athlete (relay -1) in the meet's individual events, or of the relay team
// (athlete -1) in its relay events. 1, or 0 after a reported failure.
int wkmeldeditQueryStarts(std::int64_t meet, std::int64_t athlete, std::int64_t relay,
                          std::vector<WKMELDEDIT_START>& out);

// A row of an entries list as the save sees it.
struct WKMELDEDIT_ENTRY {
  bool bChecked = false;
  std::int64_t iStart = -1;  // the start the row shows, -1 none
  std::int64_t iNr = 0;      // event number
  std::int64_t iZeit = 0;    // entry time in hundredths
  std::int64_t iStatus = 0;
  std::int64_t iWettkampf = -1;  // the event's id; -1: found by its number alone
};
// Writes the rows as starts of the athlete (relay -1) or the relay team (athlete -1): a checked row
// without start is inserted (iStart becomes its id), one with a start updated (event, time, status),
// an unchecked row with a start deleted (iStart -1). A row names its event by id (heats and final
// may share a number); a row whose event the meet no longer has, or whose insert the writer refuses,
// is named in one message box and comes back unchecked; the other rows are written. 1 when every
// row was written, 0 otherwise (also without meet or person).
int wkmeldeditSaveStarts(std::int64_t meet, std::int64_t athlete, std::int64_t relay,
                         std::vector<WKMELDEDIT_ENTRY>& rows);

// One row written as wkmeldeditSaveStarts writes it; false when it was not, `problem` then names
// the event and why (shown by wkmeldeditShowProblems), and the row comes back as there.
bool wkmeldeditSaveStart(std::int64_t meet, std::int64_t athlete, std::int64_t relay, WKMELDEDIT_ENTRY& row,
                         std::string& problem);
// The rows' problems in one message box "Meldungen speichern"; nothing for none.
void wkmeldeditShowProblems(const std::vector<std::string>& problems);
// The start of the athlete (relay -1) or the relay team (athlete -1) in the event as stored now;
// false when there is none (out untouched) or after a reported failure.
bool wkmeldeditQueryEntryStart(std::int64_t athlete, std::int64_t relay, std::int64_t event,
                               WKMELDEDIT_START& out);

// What deleting the starts would lose: their end times and the split times of their swims. 1, or 0.
int wkmeldeditCountTimes(const std::vector<std::int64_t>& starts, std::int64_t& endTimes, std::int64_t& splits);

// The entry time as typed, normalised to m:ss,hh: an empty field or the empty mask is "0:00,00".
// False (and a message) when the text is no swim time; out is then untouched.
bool wkmeldeditNormalizeEntryTime(const std::string& typed, std::string& out);
// Swim time text of hundredths and back (an empty text is 0).
std::string wkmeldeditTimeText(std::int64_t hundredths);
std::int64_t wkmeldeditTimeValue(const std::string& text);
// The entry time misses the qualifying time: there is one (q >= 1) and the entry is none or slower.
bool wkmeldeditMissesQualifying(const std::string& entry, const std::string& qualifying);

// ---------------------------------------------------------------------------------------------
// Totals of the club

struct WKMELDEDIT_SUMMARY {
  std::int64_t iEinzel = 0, iStaffel = 0, iKari = 0;
  std::int64_t iGeld = 0;         // cents
  std::string zWaehrung = "EUR";  // the meet's fee currency
};
// Starts of the club's athletes and relay teams in the meet (every status) with their events' fees,
// and its entered officials. 1, or 0 without meet or club or after a reported failure.
int wkmeldeditQuerySummary(std::int64_t meet, std::int64_t club, WKMELDEDIT_SUMMARY& out);
// "Einzelmeldungen: n", "Staffelmeldungen: n", "Kampfrichtermeldungen: n", "Meldegeld: x,yy EUR"
// (with the meet's currency).
std::vector<std::string> wkmeldeditSummaryTexts(const WKMELDEDIT_SUMMARY& s);
// The currency the meet's fees are in, as stored with the meet; "EUR" for a meet that stores none
// (older databases, DSV definitions), as the exports write it. False after a reported failure.
bool wkmeldeditMeetCurrency(std::int64_t meet, std::string& currency);

// ---------------------------------------------------------------------------------------------
// Relay teams

struct WKMELDEDIT_RELAY {
  std::int64_t iId = -1, iNr = 0;
  std::string zName;
  std::int64_t iGens = 0, iTyp = 0, iWertMin = 0, iWertMax = 0;
};
// The club's relay teams by number. 1, or 0 after a reported failure.
int wkmeldeditQueryRelays(std::int64_t meet, std::int64_t club, std::vector<WKMELDEDIT_RELAY>& out);
// One relay team; 0 when not found or after a reported failure.
int wkmeldeditQueryRelay(std::int64_t id, WKMELDEDIT_RELAY& out);
// The kinds of age group the form offers: 0 birth years, 1 ages, 2 youth classes, 4 total ages.
bool wkmeldeditRelayKindOffered(std::int64_t typ);
// Items of the bound combos: kind 2 the six youth classes, kind 4 (lower bound) "80+" to "800+".
std::vector<std::string> wkmeldeditRelayBoundItems(std::int64_t typ);
// A stored bound as the form shows it, and the form's text as stored (empty or unreadable: 0).
std::string wkmeldeditRelayBoundText(std::int64_t typ, std::int64_t value, bool upper);
std::int64_t wkmeldeditRelayBoundValue(std::int64_t typ, const std::string& text, bool upper);
// The form's text as stored when it is saved: a year, an age or a total age by the rule of its kind
// (empty is open); false with the message naming the field (label) for a text outside the rule.
bool wkmeldeditRelayBoundRead(std::int64_t typ, const std::string& text, bool upper, const std::string& label,
                              std::int64_t& value, std::string& message);
// "3. Mannschaft".
std::string wkmeldeditRelayDefaultName(const std::string& number);
// Inserts (iId -1, iId becomes the new id) or updates the team of the club. A kind the form does not
// offer is refused with a message and nothing is written. 1, or 0.
int wkmeldeditWriteRelay(std::int64_t club, WKMELDEDIT_RELAY& relay);
// Deletes the team with its starts and line-ups. 1, or 0.
int wkmeldeditDeleteRelay(std::int64_t id);

// One swimmer of the line-up list: a member (position 1..) or a candidate (-1).
struct WKMELDEDIT_STAFFELSCHWIMMER {
  std::int64_t iStart = -1, iStaffel = -1;
  std::string zName, zVorname;
  std::int64_t iSportler = -1, iPosition = -1, iJahrgang = 0;
};
// The line-up of the relay start (members of the club) and the club's other athletes the team's
// gender (2 mixed: all) and age statement take, ages in the year given. 1, or 0 after a reported
// failure.
int wkmeldeditQuerySwimmers(std::int64_t start, std::int64_t relay, std::int64_t club, std::int64_t gens,
                            std::int64_t typ, std::int64_t wertmin, std::int64_t wertmax, std::int64_t year,
                            std::vector<WKMELDEDIT_STAFFELSCHWIMMER>& out);
// Members by position first, then the candidates by surname.
void wkmeldeditSortSwimmers(std::vector<WKMELDEDIT_STAFFELSCHWIMMER>& swimmers);
// The positions 1..size no member holds.
std::vector<std::int64_t> wkmeldeditFreePositions(const std::vector<WKMELDEDIT_STAFFELSCHWIMMER>& swimmers,
                                                  std::int64_t size);
// Replaces the line-up of the start by the members, as one unit. 1, or 0 (nothing changed).
int wkmeldeditSaveLineUp(std::int64_t start, const std::vector<WKMELDEDIT_STAFFELSCHWIMMER>& swimmers);

// ---------------------------------------------------------------------------------------------
// Officials and coaches

struct WKMELDEDIT_OFFICIAL {
  std::int64_t iId = -1;
  std::string zName, zVorname;
  std::int64_t iGruppe = 0;
};
int wkmeldeditQueryOfficials(std::int64_t club, std::vector<WKMELDEDIT_OFFICIAL>& out);

struct WKMELDEDIT_SESSION {
  std::int64_t iId = -1, iNr = 0, iDatum = 0;
  bool bChecked = false;
  std::string zEinsatz;
};
// The meet's sessions with the official's session rows; entry becomes the official's entry id for
// the meet, -1 without one. 1, or 0 after a reported failure.
int wkmeldeditQueryOfficialSessions(std::int64_t meet, std::int64_t official, std::vector<WKMELDEDIT_SESSION>& out,
                                    std::int64_t& entry);
// "1 (01.06.2024)".
std::string wkmeldeditSessionText(std::int64_t nr, std::int64_t datum);
// Enters the official for the meet (an existing entry is kept) or removes the entries with their
// session rows as one unit. entry becomes the entry id, or -1. 1, or 0 (nothing changed).
int wkmeldeditSetOfficialEntry(std::int64_t meet, std::int64_t official, bool entered, std::int64_t& entry);
// Replaces the session rows of the entry by the checked sessions, as one unit. 1, or 0.
int wkmeldeditSaveOfficialSessions(std::int64_t entry, const std::vector<WKMELDEDIT_SESSION>& sessions);

struct WKMELDEDIT_COACH {
  std::int64_t iId = -1;
  std::string zName, zVorname;
  bool bEntered = false;
};
int wkmeldeditQueryCoaches(std::int64_t meet, std::int64_t club, std::vector<WKMELDEDIT_COACH>& out);
// Replaces the meet's entries of the club's coaches by the given coaches, as one unit. 1, or 0.
int wkmeldeditSaveCoaches(std::int64_t meet, std::int64_t club, const std::vector<std::int64_t>& coaches);
