// Entry confirmations of a meet: the club list with its counts, one club's confirmed and rejected
// entries, and the print document of the confirmations.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "print/VecVi.h"

// A club of the club list.
struct WKMELDBEST_CLUB {
  std::int64_t iId = -1;
  std::string zName;
  std::int64_t iSportler = 0;      // athletes, with or without starts
  std::int64_t iEinzel = 0;        // athlete starts
  std::int64_t iStaffel = 0;       // relay starts
  std::int64_t iRueckweisung = 0;  // rejected entries
};
// The clubs of the meet by name with their counts. 1, or 0 after a reported failure (the clubs
// counted so far stay).
int wkmeldbestQueryClubs(std::int64_t meet, std::vector<WKMELDBEST_CLUB>& clubs);

// The name of a club; false after a reported failure or when the club is gone.
bool wkmeldbestClubName(std::int64_t club, std::string& name);

struct CONFIRMATION_ENTRY {
  std::int64_t iNr = 0;
  std::string zName;
  std::int64_t iMeldezeit = 0;  // hundredths
  std::int64_t iMeldegeld = 0;  // cents
  bool bRejected = false;
  std::string zBemerkung;
  bool bAbgemeldet = false;  // a withdrawn start: listed and charged, but marked
};

struct CONFIRMATION_PARTICIPANT {
  std::int64_t iSportler = -1;
  std::int64_t iStaffel = -1;
  std::string zName;  // a relay team without a name of its own: its club and number
  std::int64_t iJahrgang = -1;
  std::int64_t iGens = 0;
  std::string zDsvId;
  std::vector<CONFIRMATION_ENTRY> Entries;
};

// One club's participants: athletes with starts, athletes with only rejected entries, relays with
// starts, relays with only rejected entries; within each the accepted entries before the rejected
// ones (rejected ones only with withRejected). 1, or 0 after a reported failure.
int wkmeldbestCollect(std::int64_t club, bool withRejected, std::vector<CONFIRMATION_PARTICIPANT>& participants);

// What a confirmation shows.
struct WKMELDBEST_OPTIONS {
  bool bSparen = false;        // no page break between clubs
  bool bKontakt = true;        // the club's contact block (left out for a club without one)
  bool bMeldegeld = true;      // the fee line
  bool bBank = true;           // the meet's bank block (left out when the meet has no bank data)
  bool bRueckweisung = false;  // rejected entries and their counts
};

// The confirmations of the clubs in list order as one A4 document; nullptr after a reported
// failure (nothing half built is handed out).
VECVI_DOCUMENT* wkmeldbestCreateDocument(std::int64_t meet, const std::string& title,
                                         const std::vector<std::int64_t>& clubs, const WKMELDBEST_OPTIONS& options);
