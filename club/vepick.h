// Rows of the club pickers: the clubs of the club database with the home club, and the meets.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A club as the club pickers list it.
struct VEPICK_CLUB {
  std::int64_t iId = -1;
  std::string zName;
  std::int64_t iHome = 0;  // 1 for the home club
};

// Every club by name. 1, or 0 after a reported failure (rows then empty).
int vepickQueryClubs(std::vector<VEPICK_CLUB>& rows);
// The item a club picker chooses: the home club (the last one marked, behind `firsts` items
// before the clubs) when home is set and there is one, else withoutHome (-1: nothing).
int vepickClubChoice(const std::vector<VEPICK_CLUB>& rows, int firsts, bool home, int withoutHome);

// A meet as the meet pickers list it.
struct VEPICK_MEET {
  std::int64_t iId = -1;
  std::string zName;
  std::int64_t iDatumvon = 0;  // yyyymmdd
  std::int64_t iBahnlaenge = 0;
  std::int64_t iStatus = 0;  // bits of what the club did with the meet
};

// Every meet, the latest start first. 1, or 0 after a reported failure (rows then empty).
int vepickQueryMeets(std::vector<VEPICK_MEET>& rows);
// "dd.mm.yyyy - name", the date empty without one.
std::string vepickMeetText(const VEPICK_MEET& meet);
