// Relay line-up finder: the queries behind the page (meets with relay events, relay events and their
// legs, candidate lists), the records of a search and the search itself, which tries every valid
// assignment of candidates to legs and keeps the fastest line-ups. No user interface here; the page
// "Staffelaufstellungen finden" lives in vestaffel_page.cpp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

// ---------------------------------------------------------------------------------------------
// Records of a search

// A candidate athlete.
struct VESTAFFEL_SPORTLER {
  std::int64_t iID = -1;  // sportler.id
  std::string zName, zVorname;
  std::int64_t iGens = 0;                    // adresse.geschlecht
  std::int64_t iJG = 0;                      // birth year
  std::map<std::string, std::int64_t> mBZ;  // best time by vestaffelTimeKey
};
// The key of a best time: stroke code, "-", distance ("0-100").
std::string vestaffelTimeKey(std::int64_t stroke, std::int64_t distance);

// One leg of the relay; in a line-up also the athlete who swims it. The athlete record is shared
// with the search's candidate list, never copied.
struct VESTAFFEL_STARTER {
  std::int64_t iDistanz = 0;
  std::int64_t iNrSa = 0;  // stroke code
  std::int64_t iGens = 2;  // 0 female, 1 male, 2 either
  std::int64_t iJGmin = 0, iJGmax = 0;  // 0: no bound
  std::int64_t iZeit = 0;
  int iSpo = -1;  // candidate index
  std::shared_ptr<const VESTAFFEL_SPORTLER> sSpo;
};

// One line-up.
struct VESTAFFEL_STAFFEL {
  std::vector<VESTAFFEL_STARTER> Starter;
  std::int64_t iZeit = 0;        // sum of the leg times
  std::int64_t iGesamtalter = 0;  // sum of (current year - birth year)
};

// The list of line-ups the result pages browse, with the one shown.
struct VESTAFFEL_LINEUPS {
  std::vector<VESTAFFEL_STAFFEL> items;
  int current = -1;
};
// The program-wide list, empty at start; only a search that ran to its end or was cancelled
// replaces it.
VESTAFFEL_LINEUPS& vestaffelLineUps();

// ---------------------------------------------------------------------------------------------
// Queries of the page

struct VESTAFFEL_MEET {
  std::int64_t iId = -1;
  std::string zName;
  std::int64_t iDatumVon = 0, iBahnlaenge = 0;
};
// Meets with at least one relay event, newest first. 1, or 0 after a reported failure.
int vestaffelQueryMeets(std::vector<VESTAFFEL_MEET>& out);
// "dd.mm.yyyy - name".
std::string vestaffelMeetText(const VESTAFFEL_MEET& meet);
// The meet nearest in time that has not begun yet, else the first; -1 for none.
int vestaffelPreselectMeet(const std::vector<VESTAFFEL_MEET>& meets, std::int64_t today);

struct VESTAFFEL_EVENT {
  std::int64_t iId = -1, iNr = 0, iAnz = 0, iLaenge = 0, iSchwimmart = 0, iGens = 0;
};
// Relay events of a meet in session and sort order.
int vestaffelQueryRelayEvents(std::int64_t meet, std::vector<VESTAFFEL_EVENT>& out);
// "12 - 4 x 50m Freistil männlich".
std::string vestaffelEventText(const VESTAFFEL_EVENT& event);
// One relay event; 0 when it is not found or the query failed.
int vestaffelQueryRelayEvent(std::int64_t event, VESTAFFEL_EVENT& out);
// The stroke of each swimmer of a relay event: medley relays cycle backstroke, breaststroke,
// butterfly, freestyle (stroke 9: the legs-only forms), other relays keep their stroke.
std::vector<std::int64_t> vestaffelLegStrokes(std::int64_t stroke, std::int64_t swimmers);

// Filters of the selection list by the filter combo's position.
constexpr int VESTAFFEL_FILTER_ACTIVE = 0;
constexpr int VESTAFFEL_FILTER_ALL = 1;
constexpr int VESTAFFEL_FILTER_ENTERED = 2;
constexpr int VESTAFFEL_FILTER_GROUP = 3;
// Athletes of the selection list ordered by name: filter VESTAFFEL_FILTER_ENTERED needs the meet,
// VESTAFFEL_FILTER_GROUP the group. 0 when that is missing (-1 or negative) or the query failed.
int vestaffelQuerySelection(int filter, std::int64_t meet, std::int64_t group,
                            std::vector<VESTAFFEL_SPORTLER>& out);

// ---------------------------------------------------------------------------------------------
// The search

// Where the candidates come from.
constexpr int VESTAFFEL_SOURCE_NONE = -1;
constexpr int VESTAFFEL_SOURCE_ACTIVE = 0;
constexpr int VESTAFFEL_SOURCE_ENTERED = 1;
constexpr int VESTAFFEL_SOURCE_OWN = 2;

// What the search reads from the page.
struct VESTAFFEL_INPUT {
  int iSource = VESTAFFEL_SOURCE_NONE;
  std::int64_t iMeet = -1;               // VESTAFFEL_SOURCE_ENTERED
  std::vector<std::int64_t> athletes;    // VESTAFFEL_SOURCE_OWN: the ticked ids in row order
  std::vector<VESTAFFEL_STARTER> legs;   // in swimming order
  std::int64_t iCourse = 0;              // 25, 50, 0 both
  std::int64_t iAgeMin = 0, iAgeMax = 0;  // total age; 0 = no bound
};
// A leg from the texts of a legs-list row: distance, German stroke name, German gender name and
// birth years "from - to" (either may be empty).
VESTAFFEL_STARTER vestaffelLegFromTexts(const std::string& distance, const std::string& stroke,
                                        const std::string& gender, const std::string& years);

// The window of a running search.
struct VESTAFFEL_PROGRESS {
  std::function<void(bool open)> window;  // the progress window with a cancel button
  std::function<void(const std::string& text, std::int64_t percent)> status;
  std::function<bool()> cancelled;  // the user confirmed cancelling; also lets events through
  std::int64_t intervalMs = 50;     // least time between two looks at cancel and progress
};

// Above this many vectors to try the user is asked first.
constexpr double VESTAFFEL_ASK_ABOVE = 20000000.0;
// The fastest line-ups kept.
constexpr std::size_t VESTAFFEL_KEEP = 10000;

// Runs one search into the list: 1 when it ran to its end or was cancelled (the list holds the new
// result, possibly empty, with a message then), 0 when it refused or stopped early (the list keeps
// its content): no legs, no meet or no ticked athlete for the source, too few candidates, a failed
// query, or "Nein" to the question about a very long search.
int vestaffelSearchLineUps(const VESTAFFEL_INPUT& in, VESTAFFEL_LINEUPS& lineUps, const VESTAFFEL_PROGRESS& ui);

// Steps of the search, for the tests.
// Candidates of the source in the order the database delivers them; 0 after a failure.
int vestaffelQueryCandidates(const VESTAFFEL_INPUT& in, std::vector<VESTAFFEL_SPORTLER>& out);
// Drops the candidates no leg can take by gender or birth year.
void vestaffelNarrow(const std::vector<VESTAFFEL_STARTER>& legs, std::vector<VESTAFFEL_SPORTLER>& candidates);
// Reads the candidates' best times for the legs' strokes and distances (course 0: the faster of both).
int vestaffelQueryBestTimes(const std::vector<VESTAFFEL_STARTER>& legs, std::int64_t course,
                            std::vector<VESTAFFEL_SPORTLER>& candidates);
// Every leg equals the first one: the order within a line-up does not matter then.
bool vestaffelLegsIdentical(const std::vector<VESTAFFEL_STARTER>& legs);
// The count of index vectors the exhaustive loop announces: C(n+k-1, k) or n^k.
double vestaffelLineUpCount(std::int64_t n, std::int64_t k, bool identical);
// The pass number (1-based) the exhaustive loop gives the index vector, which it visits from
// (0, 1, ..., k-1) on in increasing order: non-decreasing vectors for identical legs, for other legs
// every vector whose each tail is not below (0, 1, 2, ...).
double vestaffelPassNumber(const std::vector<int>& vector, int n, bool identical);

// What one enumeration gives.
struct VESTAFFEL_RUN {
  double count = 0;                       // the announced count
  std::int64_t lastPercent = 0;           // the percentage shown last
  bool cancelled = false;
  std::vector<VESTAFFEL_STAFFEL> lineUps;  // sorted by total time, ties in the order found
};
// Tries the legs with the candidates (best times read): on each leg only candidates it accepts, in
// index order, no one twice; keeps at most `keep` line-ups within the total-age bounds.
void vestaffelEnumerate(const std::vector<std::shared_ptr<const VESTAFFEL_SPORTLER>>& candidates,
                        const std::vector<VESTAFFEL_STARTER>& legs, std::int64_t ageMin, std::int64_t ageMax,
                        std::int64_t year, std::size_t keep, const VESTAFFEL_PROGRESS& ui, VESTAFFEL_RUN& out);
// Whole number as text ("126", "4096000000").
std::string vestaffelCountText(double count);
