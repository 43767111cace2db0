// Certificates of a meet: which placed swimmers and relays of a range of competitions get one, with
// the values of their certificate.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "meet/wkurkunde.h"

struct WKUKDEXP_AUFTRAG {
  std::int64_t iMeet = -1;
  std::vector<std::int64_t> Wettkaempfe;  // competition ids, in running order
  std::int64_t iPlatzVon = 1;
  std::int64_t iPlatzBis = 0;  // 0: no upper bound
  std::int64_t iVerein = -1;   // one club's certificates (places among everyone); -1 all clubs
};

// The certificates of the placed swimmers and relays whose place lies in the range, competition by
// competition, ranking by ranking (rankings whose output is suppressed for certificates left out),
// place by place. 1 with at least one certificate; 0 with a German message otherwise (no times,
// nothing placed in the range, a failed query).
int wkukdexpCollect(const WKUKDEXP_AUFTRAG& auftrag, std::vector<WKURKUNDE_WERTE>& urkunden,
                    std::string& meetName, std::string& error);
