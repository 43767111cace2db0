// Certificates of a meet: which placed swimmers and relays of a range of competitions get one, with
// the values of their certificate.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "meet/wkurkunde.h"

// Which rankings of a round give certificates (the page's "Wertungen:" choice, in its order).
enum WKUKDEXP_WERTUNGEN : int {
  WKUKDEXP_ALLE = 0,     // every ranking (not kept out of certificates)
  WKUKDEXP_OFFEN = 1,    // only the open rankings (no bounds)
  WKUKDEXP_KLASSEN = 2,  // only the rankings by age, year or class (with a bound)
  WKUKDEXP_ERSTE = 3,    // one per start: the first ranking (by position) that places it in the range
};
// The items of the choice, in the order of the codes.
const std::vector<std::string>& wkukdexpWertungenTexts();

struct WKUKDEXP_AUFTRAG {
  std::int64_t iMeet = -1;
  std::vector<std::int64_t> Wettkaempfe;  // competition ids, in running order
  std::int64_t iPlatzVon = 1;
  std::int64_t iPlatzBis = 0;  // 0: no upper bound
  int iWertungen = WKUKDEXP_ALLE;
  bool bJeSchwimmer = false;  // relays: one certificate per swimmer instead of one per team
  std::int64_t iVerein = -1;  // only the starts of this club (verein.id); -1 every club
};

// The certificates of the placed swimmers and relays whose place lies in the range, competition by
// competition, ranking by ranking (rankings whose output is suppressed for certificates left out),
// place by place; a relay's certificate names its swimmers ({schwimmer}), and with bJeSchwimmer each
// swimmer gets one of their own (name and year of the swimmer). 1 with at least one certificate; 0 with a
// German message otherwise (no times, nothing placed in the range, a failed query). A ranking of
// heats or a semi-final gives none where the next round has a ranking of the same kind and bounds:
// that round's places do (a heat event ranked per birth year before an open final keeps its year
// certificates, its open ranking gives way to the final's).
int wkukdexpCollect(const WKUKDEXP_AUFTRAG& auftrag, std::vector<WKURKUNDE_WERTE>& urkunden,
                    std::string& meetName, std::string& error);
