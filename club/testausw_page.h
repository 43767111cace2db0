// Page "Testdatensatz auswerten": an athlete's tests of one type with their values against his last
// and best earlier test, his test value chart, and the two test documents.
#pragma once

#include <cstdint>
#include <vector>

struct UI_EVENT;

// Opens the evaluation for the athletes (in that order), the test set and its type; does not show
// the page. 1, or 0 when a query failed (the athletes listed so far stay).
int testauswOpenAthlete(const std::vector<std::int64_t>& athletes, std::int64_t set, std::int64_t type);
// The test value chart on the current raster output of width x height pixels: the athlete's
// points (a comparison athlete's in grey over them, -1 none) in the type; an entry (-1 none) gives
// athlete and type instead; date bounds yyyymmdd, -1 open. 1, or 0 when a query failed.
int testauswDrawChart(std::int64_t athlete, std::int64_t comparison, std::int64_t type, std::int64_t entry,
                      std::int64_t from, std::int64_t to, int width, int height);
// The test set document of the opened set as PDF (3) or in the print preview (5). 1 when the run
// completed; 0 without a set, when the file choice was cancelled or a query failed.
int testauswExportTest(std::int64_t kind);
// The selected athlete's history in the opened set's type, with his chart; as testauswExportTest,
// and 0 without a selected athlete.
int testauswExportAthlete(std::int64_t kind);
// The chart image shown (tests); 0 when none.
long long testauswChartImage();
void testauswUiEvents(UI_EVENT* event);
