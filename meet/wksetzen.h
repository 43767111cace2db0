// Seeding: turns the entries of competitions into heats with lanes counted out from the centre of
// the pool, and writes heats, lanes and the seeded mark in one transaction.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

// Seeding mode of a competition (wettkampf.sortierung), heat order (sortierungrf) and double lanes.
enum DBWK_CODE_SORTIERUNG : std::int64_t {
  DBWK_SORTIERUNG_MELDEZEIT = 0,
  DBWK_SORTIERUNG_JAHRGANG = 1,
  DBWK_SORTIERUNG_JAHRGANG_AUFGEFUELLT = 2,
  DBWK_SORTIERUNG_ZUFALL = 3,
};
// lauf.doppel: 0 alone, 1 with heat nr + 1 on the left side, 2 with heat nr - 1 on the right side.
enum DBWK_CODE_LAUFDOPPEL : std::int64_t {
  DBWK_LAUFDOPPEL_NEIN = 0,
  DBWK_LAUFDOPPEL_LINKS = 1,
  DBWK_LAUFDOPPEL_RECHTS = 2,
};
// wettkampf.status bits.
enum DBWK_FLAG_WKSTATUS : std::int64_t {
  DBWK_WKSTATUS_GESETZT = 2,
};

struct WKSETZEN_START {
  std::int64_t iId = -1;
  std::int64_t iJahrgang = 0;   // birth year, 0 without athlete (relays)
  std::int64_t iMeldezeit = 0;  // hundredths, 0 or less: none
};

struct WKSETZEN_LAUF {
  std::int64_t iNr = 0;
  std::int64_t iZeit = 0;
  std::int64_t iDoppel = DBWK_LAUFDOPPEL_NEIN;
  std::map<std::int64_t, std::int64_t> mBahnen;  // lane position (1..bahnen) -> start id
};

struct WKSETZEN_WETTKAMPF {
  std::int64_t iId = -1;
  std::int64_t iNr = 0;
  std::string zName;
  std::int64_t iArt = 0;
  std::int64_t iSortierung = 0;
  std::int64_t iSortierungRf = 0;
  std::int64_t iDoppelbahn = 0;
  std::int64_t iPausenach = 0;
  std::int64_t iPauselauf = 0;
  std::int64_t iErstebahn = 1;
  std::int64_t iLetztebahn = 8;
  std::int64_t iBahnen = 8;
  std::int64_t iDistanz = 0;
  std::int64_t iStatus = 0;
  std::int64_t iAnlage = -1;  // pool of the session; -1 when the session has none
  std::string zAnlage;
  std::int64_t iErgebnisse = 0;  // starts holding a result: the competition is never seeded again
  std::vector<WKSETZEN_START> starts;
  std::vector<WKSETZEN_LAUF> laeufe;
};

// What the seeding window chose.
enum class WksetzenUmfang { Veranstaltung, Abschnitt, Wettkampf, Bereich };
struct WKSETZEN_AUFTRAG {
  std::int64_t iVeranstaltung = -1;
  WksetzenUmfang umfang = WksetzenUmfang::Veranstaltung;
  std::int64_t iAbschnitt = -1;
  std::int64_t iWettkampf = -1;
  std::vector<std::int64_t> bereich;  // competition ids of a range
  bool bZeitplan = false;
  std::int64_t iDatum = 0;  // yyyymmdd
  std::int64_t iZeit = 0;   // hhmmss
  std::string zText;
};

// The one generator of seeding; tests seed it to get repeatable heats.
std::mt19937_64& wksetzenRandom();

// Lane positions 1..bahnen in the order swimmers of a heat take them: centre first, then
// alternately right and left.
std::vector<std::int64_t> wksetzenLaneOrder(std::int64_t bahnen);
// Sizes of the heats for n starts on the lanes, in filling order.
std::vector<std::int64_t> wksetzenHeatSizes(std::int64_t n, std::int64_t bahnen);

// The four modes: reorder the starts and append the heats; 1.
int wksetzenSeedByEntryTime(WKSETZEN_WETTKAMPF& wk);
int wksetzenSeedByBirthYear(WKSETZEN_WETTKAMPF& wk);
int wksetzenSeedByBirthYearFilled(WKSETZEN_WETTKAMPF& wk);
int wksetzenSeedRandom(WKSETZEN_WETTKAMPF& wk);
int wksetzenCountBirthYear(const WKSETZEN_WETTKAMPF& wk, std::int64_t jahrgang);
// The mode of the competition, then heats by number and the double-lane marks. 1, or 0 for an
// unknown mode (nothing seeded).
int wksetzenSeedCompetition(WKSETZEN_WETTKAMPF& wk);

// Opens (4, title) and closes (5) the progress window while seeding runs. May be empty.
using WKSETZEN_PROGRESS = std::function<void(int operation, const std::string& title)>;

// Seeds the chosen competitions. A competition whose session has no pool, or a pool of fewer than
// two lanes, or whose mode is unknown, or that holds a start with a result (swum heats keep their
// heats and lanes) is named and left as it was; the success box follows only
// when none was left out. 1 when done or cancelled at the re-seed warning, 0 when there was nothing
// to seed (also when every chosen competition was left out), writing failed (everything undone) or
// the schedule asked for could not be computed (the heats stay).
int wksetzenSeed(const WKSETZEN_AUFTRAG& auftrag, const WKSETZEN_PROGRESS& progress = {});

// A row of the seeding window's overview.
struct WKSETZEN_UEBERSICHT {
  std::int64_t iId = -1;
  std::int64_t iAbschnitt = 0;  // session number
  std::int64_t iNr = 0;
  std::string zName;
  std::int64_t iSortierung = 0;
  std::int64_t iSortierungRf = 0;
  std::int64_t iStatus = 0;
  std::int64_t iSetzdatum = 0;
  std::int64_t iSetzzeit = 0;
  std::string zSetztext;
};
// The competitions of a meet in session and running order, pools or not. 1, or 0 after a reported
// failure (rows then empty).
int wksetzenQueryOverview(std::int64_t meet, std::vector<WKSETZEN_UEBERSICHT>& rows);
// The seven cells of the overview: session, number, name, mode with the heat order as seeding
// applies it, status, when seeded ("dd.mm.yyyy hh:mm Uhr", else the status), remark.
std::vector<std::string> wksetzenOverviewTexts(const WKSETZEN_UEBERSICHT& row);
bool wksetzenIsSeeded(std::int64_t status);
