// Time schedule of a meet. Only the entry point that seeding calls exists so far; it computes nothing
// yet.
#pragma once

#include <cstdint>

struct WKZTPLAN_ZEITPLAN;

// Computes the schedule of the meet from the start competition (-1 the first of the meet) and, with
// write flag 1, writes it back. plan nullptr loads a private one. 1 when done, 0 when no start
// competition could be found.
int wkztplanCalcSchedule(std::int64_t meet, std::int64_t start, std::int64_t write, WKZTPLAN_ZEITPLAN* plan);
