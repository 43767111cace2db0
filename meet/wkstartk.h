// Start cards of a meet: one card per lane of every chosen heat with the start placed on it, the
// filters and orders of the cards, and their print document (three cards to an A4 page).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "print/VecVi.h"

// One card. A start id of -1 marks an empty lane, -2 a blank slot of the stack-wise order.
struct START_CARD {
  std::int64_t iStart = -1;
  std::int64_t iWettkampf = -1;  // wettkampf.id, the placing key together with heat and lane
  std::int64_t iWkNr = 0;
  std::string zWkName;  // only on a card with a start
  std::int64_t iLaufNr = 0;
  std::int64_t iBahn = 0;
  std::string zStarter;  // a relay team without name: its club and team number, once the club is known
  std::int64_t iStaffelNr = -1;  // team number of a relay start
  std::string zVerein;  // the club id as text until the names are looked up
  std::int64_t iJahrgang = 0;  // 0 for a relay team
  std::int64_t iMeldezeit = 0;
  std::int64_t iStapel = 0;  // place in the stack-wise order
};

constexpr std::int64_t kStartCardEmpty = -1;
constexpr std::int64_t kStartCardFiller = -2;

// What the cards are built for; -1 means no restriction.
struct WKSTARTK_CHOICE {
  std::int64_t iMeet = -1;
  std::int64_t iSession = -1;
  std::int64_t iFirst = -1;   // alone: this competition; with iSecond: the range between both
  std::int64_t iSecond = -1;
  std::int64_t iClub = -1;
  std::int64_t iAthlete = -1;
  std::int64_t iRelay = -1;
  std::int64_t iLane = -1;
  bool bEmptyLanes = false;  // kept only for orders 0-2 without club, athlete or relay
  std::int64_t iOrder = 0;   // 0-4, anything else keeps the base order
};

// The ids of the meet's competitions from A to B in running order (either order of A and B),
// joined by ","; from the one found to the meet's last when only one belongs to the meet; "" when
// neither does or the query failed.
std::string wkcoreCompetitionIdsBetween(std::int64_t meet, std::int64_t a, std::int64_t b);

// The cards of the choice in their final order, club names looked up. A start whose lane has no
// card of its own (outside the pool's lanes, or a second start on a lane) gets an extra card right
// after its heat's lane cards. 1, or 0 after a reported failure (cards then empty).
int wkstartkCollect(const WKSTARTK_CHOICE& choice, std::vector<START_CARD>& cards);

// Puts the cards in one of the five orders (stable; club names by character code). Order 1 adds
// the blank slots that fill each lane's last page.
void wkstartkSort(std::vector<START_CARD>& cards, std::int64_t order);

// The document of the cards: A4 portrait, top margin 12 mm, one block per card (a third of the
// usable height), no header or footer.
VECVI_DOCUMENT* wkstartkDocument(const std::vector<START_CARD>& cards);

// An athlete or relay team of the starter picker.
struct WKSTARTK_STARTER {
  std::int64_t iId = -1;
  std::string zName;
  std::int64_t iGens = 2;
};
// The athletes of the meet (or of one club) by name, and its relay teams by number. 1, or 0 after
// a reported failure (what was read stays).
int wkstartkQueryStarters(std::int64_t meet, std::int64_t club, std::vector<WKSTARTK_STARTER>& athletes,
                          std::vector<WKSTARTK_STARTER>& relays);
// The lanes used by the meet's starts (lanes of 0 or more only); empty without seeded starts.
// 1, or 0 after a reported failure.
int wkstartkQueryLanes(std::int64_t meet, std::vector<std::int64_t>& lanes);
