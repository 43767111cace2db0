// Fills the open competition database with a whole meet for tests and benchmarks: a pool, sessions,
// competitions, clubs, athletes, relay teams with their swimmers, and starts with entry times. The
// same seed and sizes give the same meet; ids follow the rows already in the tables, so a meet can
// be added to a database that holds others.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct MeetGenSizes {
  std::string name = "Generiertes Meeting";
  std::int64_t datum = 20250614;  // date of session 1; the sessions after it two to a day
  int sessions = 2;
  int competitions = 8;  // numbered 1.., spread over the sessions in blocks
  int starts = 120;      // of the whole meet, spread evenly over the competitions
  int clubs = 4;
  int athletes = 0;      // 0: enough for the starts, about four starts each
  int relayEvery = 0;    // every n-th competition is a 4 x 50 m relay; 0: none
  int firstLane = 1;
  int lastLane = 8;
  int poolLength = 25;
  int noTimeEvery = 0;     // every n-th start has no entry time; 0: all have one
  int withdrawnEvery = 0;  // every n-th start is withdrawn (status -3); 0: none
  // Competitions cycle through the seeding modes (0-3), heat orders, preliminaries and double
  // lanes; otherwise every one is seeded by entry times, fastest heat last.
  bool mixModes = false;
};

// Ids of what was made, each list in the order of making (competitions by number).
struct MeetGen {
  std::int64_t meet = -1;
  std::int64_t pool = -1;
  std::vector<std::int64_t> sessions, competitions, clubs, athletes, relays, starts;
};

// Writes the meet in one transaction on the competition database and announces the data-change
// keys of its tables. A failing statement is written to standard error, the transaction rolled
// back, and the result has meet id -1.
MeetGen meetGenerate(std::uint64_t seed, const MeetGenSizes& sizes = {});
