// Places of a hosted meet: for every event round and every ranking of it the starts in the order of
// their recorded times, with places, statuses and everything a result list, a certificate or a
// result file shows of them. One query set, one ordering rule, shared by every output of results.
// No user interface here.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "exchange/model/entries_fit.h"

// Times in hundredths (0 = none), dates yyyymmdd (a year alone yyyy0000), ids -1 = none.

// A split time: distance in metres from the start of the race (for relays from the first
// swimmer's start), time in hundredths.
struct WKPLATZ_SPLIT {
  std::int64_t iDistanz = 0;
  std::int64_t iZeit = 0;
  bool operator==(const WKPLATZ_SPLIT&) const = default;
};

// A person as the outputs name them: an individual swimmer or a relay's swimmer.
struct WKPLATZ_PERSON {
  std::int64_t iSportler = -1;  // sportler.id
  std::string zName, zVorname;
  std::int64_t iGens = 0;     // CONV_GENDER code
  std::int64_t iDatum = 0;    // birth date; iDatum / 10000 is the year
  std::int64_t iDsvId = 0;    // registration number, 0 none
  std::string zNation1, zNation2, zNation3;
  std::int64_t iPosition = 0;  // relay swimmers: 1 = first; 0 for an individual swimmer
};

// One start of an event round with its recorded result. Individual starts carry Person, relay
// starts the team and its Swimmers (ordered by position).
struct WKPLATZ_START {
  std::int64_t iStart = -1;  // start.id
  bool bRelay = false;
  WKPLATZ_PERSON Person;  // individual starts
  // Relay starts: staffel.id, the club's team number, the stored name and the name outputs show
  // (the stored one, else club and number).
  std::int64_t iStaffel = -1, iStaffelNr = 0;
  std::string zStaffelName, zStaffelAnzeige;
  std::int64_t iStaffelGens = 0;
  std::int64_t iStaffelTyp = 0, iStaffelWertMin = 0, iStaffelWertMax = 0;  // the team's age statement
  std::vector<WKPLATZ_PERSON> Swimmers;
  // The club of the swimmer or team.
  std::int64_t iVerein = -1;
  std::string zVerein;
  std::int64_t iKennzahl = 0, iLsv = 0;  // verein.dsv (the club number) and verein.lsv
  std::string zLand;
  // Heat, lane and times.
  std::int64_t iLauf = 0, iBahn = 0;  // heat number (0 not seeded), lane
  std::int64_t iMeldezeit = 0;
  std::int64_t iZeit = 0;       // start.endzeit; 0 when none is recorded
  std::int64_t iEinlauf = 0;    // start.einlauf: the finish judges' arrival position in the heat, 0 none
  std::int64_t iReaktion = 0;   // reaction time, 0 none stored
  bool bReaktion = false;       // a reaction time is stored (it may be 0 or negative)
  std::vector<WKPLATZ_SPLIT> Splits;  // by distance, ascending
  // start.status: 0 counts, -1 disqualified, -2 not started, -3 withdrawn, -4 gave up,
  // -5 time limit exceeded.
  std::int64_t iStatus = 0;
  std::string zNichtwertung;  // DSV code of the status: "DS", "NA", "AB", "AU", "ZU"; "" counts
  std::string zDisqBem;       // reason of a disqualification
  std::int64_t iDisqZeit = -1;  // hhmmss of its announcement, -1 none
  // A result is recorded: a time, or a status other than "counts". Starts without either are
  // listed last in every ranking and written to no file.
  bool bErgebnis = false;
  // A final's reserve (start.ersatz 1, 2): no finalist, waiting without heat and lane for a
  // finalist who withdraws; 0 for every other start.
  std::int64_t iErsatz = 0;
  bool reserve() const { return iErsatz > 0 && iLauf <= 0; }
  // Heats and semi-finals: the swimmer (or team) holds a lane in the round's next round and is
  // not withdrawn there, so qualified for it.
  bool bWeiter = false;
};

// A start in a ranking: the start (index into the round's Starts) and its place, 0 for none (a
// status, no time, or a ranking that gives no places).
struct WKPLATZ_ENTRY {
  std::size_t iStart = 0;
  std::int64_t iPlatz = 0;
};

// Output suppression bits of a ranking ("Ausgabe unterdrücken in:").
constexpr std::int64_t kWkplatzNoDefinition = 1;   // "Definitionsdatei"
constexpr std::int64_t kWkplatzNoCertificate = 2;  // "Urkundendruck"
constexpr std::int64_t kWkplatzNoFiles = 4;        // "Dateiausgaben"

// A ranking (standardwertung) of a round with its entries in ranking order: placed starts by time
// (equal times share a place, the next place is skipped, ties by name; within one heat an arrival
// order recorded for both parts equal times), then the starts with a
// status (disqualified, gave up, time limit, not started, withdrawn), then starts without a result.
struct WKPLATZ_RANKING {
  std::int64_t iId = -1;  // standardwertung.id; -1: the open ranking of a round that has none stored
  std::int64_t iSortPos = 0;
  std::int64_t iTyp = 0, iWertMin = 0, iWertMax = 0;  // WERTUNG_TYP and bounds
  std::string zName;    // stored name; the open ranking of a round without rankings: "offen"
  std::string zSieger;  // "Siegertitel"
  std::int64_t iUnterdruecken = 0;  // kWkplatzNo... bits
  bool bKeinPlatz = false;          // "keine Platzierungen vergeben": nobody is placed
  std::vector<WKPLATZ_ENTRY> Entries;
  bool certificates() const { return (iUnterdruecken & kWkplatzNoCertificate) == 0; }
  bool files() const { return (iUnterdruecken & kWkplatzNoFiles) == 0; }
};

// An event round: one wettkampf row (a heat and its final are two rows sharing the number).
struct WKPLATZ_ROUND {
  std::int64_t iWettkampf = -1;  // wettkampf.id
  std::int64_t iNr = 0;
  std::int64_t iArt = 0;  // CONV_ROUND code: 0 E, 1 V, 2 Z, 3 N, 4 A, 5 F
  std::string zWkArt;     // the DSV letter of the round
  std::int64_t iAnz = 1;  // swimmers per start; above 1 a relay
  std::int64_t iDistanz = 0;  // per swimmer
  std::int64_t iSchwimmart = 0, iGens = 0, iBestenliste = 0;
  std::string zName;  // wettkampf.name
  std::int64_t iAbschnitt = -1, iAbsNr = 0, iDatum = 0;  // session id, number and date
  std::int64_t iJahr = 0;  // the year ages count in: the session's, else the meet's first
  // Heats and semi-finals: the art (CONV_ROUND) of the next round linked to them by qualifying
  // (wkfinaleLinks), the semi-final after heats, else the final; 0 when there is none.
  std::int64_t iWeiterArt = 0;
  // The wettkampf.id of the first round (heats) of the rounds linked by qualifying with this one
  // (its semi-final, finals, swim-offs); -1 for a round that goes on to none and follows none.
  std::int64_t iKette = -1;
  // Heats and semi-finals with a next round: the rankings of that round (every round of that art
  // linked to this one; an open one for a round without stored rankings), bounds only.
  std::vector<WKPLATZ_RANKING> Weiter;
  std::vector<WKPLATZ_START> Starts;     // by heat, lane, start id
  std::vector<WKPLATZ_RANKING> Rankings;  // by position; at least one
  XM_MEETAGES MeetAges;  // the meet's, for an open bound of a relay team (wkmeldimpQueryMeetAges)
  bool relay() const { return iAnz > 1; }
  const WKPLATZ_START& start(const WKPLATZ_ENTRY& e) const { return Starts[e.iStart]; }
};

// Which rounds: all of the meet, or those whose event number lies in [iNrVon, iNrBis] (0 open)
// and, when Wettkaempfe is not empty, whose wettkampf.id it lists.
struct WKPLATZ_FILTER {
  std::int64_t iNrVon = 0, iNrBis = 0;
  std::vector<std::int64_t> Wettkaempfe;
  // Rounds (wettkampf.id) of which only the starts with a counted result (a time and no status)
  // are read: their places are the same, as every other start is listed after them unplaced.
  std::vector<std::int64_t> NurGewertet;
};

// The rounds of the meet in the order of the programme (session number, position), each with its
// starts and rankings placed. A swimmer counts in every ranking whose bounds and the event's gender
// fit; a relay team by its declared age statement; a ranking without bounds takes everyone.
// 1, or 0 after a failed statement (reported by the database layer; rounds then empty).
int wkplatzQuery(std::int64_t meet, std::vector<WKPLATZ_ROUND>& rounds, const WKPLATZ_FILTER& filter = {});

// What placing needs and no more, for callers that act on the places (filling a final from its
// qualifying round): the rounds of the filter with their rankings placed as wkplatzQuery places
// them, their starts with person or team (a relay's swimmers), heat, lane, times, status and
// arrival order; no splits, reaction times or marks of who went on (bWeiter, iWeiterArt, iKette
// stay unset). Reads only the filter's rounds. 1, or 0 after a failed statement (rounds empty).
int wkplatzQueryPlaces(std::int64_t meet, std::vector<WKPLATZ_ROUND>& rounds, const WKPLATZ_FILTER& filter);

// Places the entries of a ranking whose Entries name the starts that fit (any order): sorts them
// and sets iPlatz. A start's place is one more than the number of starts that beat it: a shorter
// time, or the same time in the same heat with an earlier recorded arrival position (both
// recorded). Equal times of other heats, or without a recorded order, share a place. Used by wkplatzQuery; open for tests and for rankings built elsewhere.
void wkplatzRank(const WKPLATZ_ROUND& round, WKPLATZ_RANKING& ranking);

// Whether the start fits the ranking of the round (bounds, gender). Starts without a person or team
// record fit only open rankings.
bool wkplatzFits(const WKPLATZ_ROUND& round, const WKPLATZ_RANKING& ranking, const WKPLATZ_START& start);

// The DSV code of a status ("DS", "NA", "AB", "AU", "ZU"), "" for 0 and unknown codes.
std::string wkplatzStatusCode(std::int64_t status);

// Keeps in every ranking only the entries of one club's swimmers and teams, with the places they
// got among everyone (club -1: all are kept). The rounds' Starts stay whole.
void wkplatzKeepClub(std::vector<WKPLATZ_ROUND>& rounds, std::int64_t club);

// Whether the ranking of heats or a semi-final is replaced by the next round: that round has a
// ranking of the same kind and bounds (open ones alike whatever their kind), whose places count
// instead (certificates). False for rounds without a next round.
bool wkplatzReplaced(const WKPLATZ_ROUND& round, const WKPLATZ_RANKING& ranking);

// Whether any round has a start with a recorded time.
bool wkplatzHasTimes(const std::vector<WKPLATZ_ROUND>& rounds);
