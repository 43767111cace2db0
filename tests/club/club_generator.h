// Fills the open club database with athletes, meets of every distance and their results, for
// evaluation tests and benchmarks. The same seed and sizes give the same rows; ids start at the
// given base so the rows sit beside a fixture's.
#pragma once

#include <cstdint>

struct ClubGenSizes {
  int athletes = 100;         // half female, half male (even ids female)
  int meets = 10;             // two a month from 1 January 2015, alternating 25 m and 50 m
  int results = 2000;         // spread over the meets and the 30 distances
  int groupSize = 50;         // athletes per training group (groups numbered from the base)
  int secondRightEvery = 10;  // every n-th athlete holds an open start right for a second club too
  std::int64_t club = 0;      // club of the open start rights (must exist)
  std::int64_t otherClub = 1;
  std::int64_t base = 1000;   // first id of every table
  bool bestTimes = true;      // best times per athlete, distance and course
};

// Writes everything in one transaction; false (rolled back, reason on standard error) on failure.
bool clubGenerate(std::uint64_t seed, const ClubGenSizes& sizes = {});
