// Protocol data: the split points of a competition, the starts of a heat with their lanes, end
// times and splits, the arrival order and its adjustment.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// Split code of a competition (wettkampf.zwischenzeiten); any other value means no splits.
enum DBWK_CODE_ZWISCHENZEITEN : std::int64_t {
  DBWK_ZWISCHENZEITEN_25 = 0,      // every 25 m
  DBWK_ZWISCHENZEITEN_50 = 1,      // every 50 m
  DBWK_ZWISCHENZEITEN_50_100 = 2,  // at 50 m, then every 100 m
  DBWK_ZWISCHENZEITEN_100 = 3,     // every 100 m
  DBWK_ZWISCHENZEITEN_KEINE = 4,
};

// Number of split points strictly inside a race of `total` metres; never below 0.
std::int64_t wkprotSplitCountByCode(std::int64_t code, std::int64_t total);
// Distance in metres of split point k (from 1); 0 for a code without splits.
std::int64_t wkprotSplitDistanceByCode(std::int64_t code, std::int64_t k);
// The same for a competition, read once and kept until "db.wk.wettkampf" is announced; 0 when its
// row cannot be read (a missing row counts as total 0, code 0).
std::int64_t wkprotSplitCount(std::int64_t competition);
std::int64_t wkprotSplitDistance(std::int64_t competition, std::int64_t k);
// Metres of the competition's whole race (all legs of a relay), from the same cache; 0 when unknown.
std::int64_t wkprotRaceDistance(std::int64_t competition);
// The entry step after the furthest recorded split distance: 1 + the number of planned split points
// at or before it (so 1 without any).
std::int64_t wkprotStepAfterDistance(std::int64_t competition, std::int64_t distance);
// Forgets the split and club-name caches (tests).
void wkprotReset();

// First and last lane of the pool of a session. 1 when the query ran (found tells whether a pool
// row came back), 0 after a reported failure.
int wkprotQueryLaneRange(std::int64_t session, std::int64_t& first, std::int64_t& last, bool& found);

// A heat of a competition as the heat picker lists it.
struct WKPROT_HEAT {
  std::int64_t iId = -1;
  std::int64_t iNr = 0;
  std::int64_t iZeit = 0;  // planned start hhmmss, 0 none
};
// The heats of a competition by number. 1, or 0 after a reported failure.
int wkprotQueryHeats(std::int64_t competition, std::vector<WKPROT_HEAT>& heats);
// "3 (ca. 10:25 Uhr)", the number alone without a planned start.
std::string wkprotHeatText(const WKPROT_HEAT& heat);

// A start of a heat as its lane panel shows it.
struct WKPROT_LANE {
  std::int64_t iStart = -1;
  std::int64_t iBahn = -1;
  bool bRelay = false;
  std::int64_t iEntrant = -1;  // athlete or relay id
  std::int64_t iVerein = -1;
  std::string zName;
  std::string zJahr;  // birth year, empty for a relay
  std::int64_t iMeldezeit = 0;
  std::int64_t iEndzeit = 0;
  std::int64_t iStatus = 0;
  std::int64_t iFurthest = 0;  // furthest recorded split distance, 0 none
};
// The starts of a heat by lane. 1, or 0 after a reported failure.
int wkprotQueryHeat(std::int64_t heat, std::vector<WKPROT_LANE>& lanes);
// Name of a club, cached for the run ("" for a club without row). 1, or 0 after a reported failure.
int wkprotClubName(std::int64_t club, std::string& name);

// Recorded splits of a start as (distance, time) by distance. 1, or 0 after a reported failure.
int wkprotQuerySplits(std::int64_t start, std::vector<std::pair<std::int64_t, std::int64_t>>& splits);
// "50m: 0:31,20 | 100m: 1:05,33".
std::string wkprotSplitLine(const std::vector<std::pair<std::int64_t, std::int64_t>>& splits);

// Stored end time of a start (0 without row). 1, or 0 after a reported failure.
int wkprotReadEndTime(std::int64_t start, std::int64_t& endzeit);
// End time and status of a start as stored now; found false when the start is gone. 1, or 0 after a
// reported failure.
int wkprotReadResult(std::int64_t start, bool& found, std::int64_t& endzeit, std::int64_t& status);
// Writes only the end time (no entry checks). 1, or 0 when refused or failed.
int wkprotWriteEndTime(std::int64_t start, std::int64_t endzeit);
// Deletes the splits of a start. 1, or 0 after a reported failure.
int wkprotDeleteSplits(std::int64_t start);
// The first recorded split of the start whose time is the value or more. 1 when the query ran.
int wkprotSplitNotBelow(std::int64_t start, std::int64_t value, bool& found, std::int64_t& distance,
                        std::int64_t& zeit);
// Stores a split time: the row of that distance is replaced, else one is inserted, so a start keeps
// one row per distance. 1, or 0 when refused or failed.
int wkprotWriteSplit(std::int64_t start, std::int64_t distance, std::int64_t zeit);

// Arrival order of a heat: one entry per place, lanes sharing a place joined by "/". 1, or 0 after a
// reported failure (list empty).
int wkprotArrivalOrder(std::int64_t heat, std::vector<std::string>& order);
// Entries joined by " -- ".
std::string wkprotArrivalText(const std::vector<std::string>& order);

// One row of the arrival panel: the listed lanes ("" for an extra row of a shared place) and the
// place's end time (0 for an extra row).
struct WKPROT_ARRIVAL_ROW {
  std::string zLanes;
  std::int64_t iZeit = 0;
};
// Rows of the places, then one empty row for each further lane of a shared place. 1, or 0 after a
// reported failure.
int wkprotArrivalRows(std::int64_t heat, std::vector<WKPROT_ARRIVAL_ROW>& rows);

// A row of the panel as the host left it: listed lanes, typed lane, time shown (hundredths).
struct WKPROT_ARRIVAL_INPUT {
  std::string zLanes;
  std::string zTyped;
  std::int64_t iZeit = 0;
};
// An entry of the adjusted order, in typed order.
struct WKPROT_ARRIVAL_ENTRY {
  std::int64_t iLane = -1;
  std::int64_t iZeit = 0;  // the new time when changed, else the listed time
  bool bChanged = false;
  bool bTied = false;  // shares its place with the entry before (a tie the user did not order)
};
// Applies the typed order: lanes whose listed order was swapped share the rounded-up mean of their
// times. A row not typed into keeps its lanes; the lanes of a tie it lists that no row names stay
// tied. A typed lane that no row lists, or a lane given twice, is refused with the German message
// in `error` (result 0, entries empty).
int wkprotAdjustArrival(const std::vector<WKPROT_ARRIVAL_INPUT>& rows, std::vector<WKPROT_ARRIVAL_ENTRY>& entries,
                        std::string& error);
// Writes end time and arrival position (counted from 1 in the given order) of each lane of the heat
// whose values differ. 1, or 0 after a reported failure.
int wkprotApplyArrival(std::int64_t heat, const std::vector<std::pair<std::int64_t, std::int64_t>>& laneTimes);
// A place of the arrival: its lanes (more than one: a tie) and their time.
struct WKPROT_ARRIVAL_PLACE {
  std::vector<std::int64_t> lanes;
  std::int64_t iZeit = 0;
};
// As above by places: the lanes of a tie share the place's position.
int wkprotApplyArrivalPlaces(std::int64_t heat, const std::vector<WKPROT_ARRIVAL_PLACE>& places);
// The lanes a panel row lists ("3/5": 3 and 5).
std::vector<std::int64_t> wkprotLanesOf(const std::string& text);

// Lane text of a panel row read as a lane: the leading number; false for a text without one.
bool wkprotLaneOf(const std::string& text, std::int64_t& lane);
