// Evaluation of performance tests in the club database: the points of the test value chart, the
// values of a set with their last and best earlier references, and the two documents (a test set
// for all its participants, one athlete's history in a test type). No user interface here; the page
// "Testdatensatz auswerten" and the chart drawing live in testausw_page.cpp.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct VECVI_DOCUMENT;

// One test date of an athlete in the chart: the date as a fractional year, the average of his
// values on that date and the smallest and largest value as offsets from it.
struct TEST_CHART_POINT {
  std::int64_t iDatum = 0;
  float fX = 0;
  float fY = 0;
  float fMinus = 0;  // zero or negative
  float fPlus = 0;   // zero or positive
};

// The date yyyymmdd as a year with twelve months of 31 days.
float testauswDateX(std::int64_t date);
// The point of one date from the athlete's values on it (no values: a point at 0 without a bar).
TEST_CHART_POINT testauswChartPoint(std::int64_t date, const std::vector<std::int64_t>& values);
// The athlete's points in the test type, one per test set with his value numbered 1, in date order;
// bounds yyyymmdd, -1 open. 1, or 0 after a failed query with count 0 and no points.
int testauswChartPoints(std::int64_t athlete, std::int64_t type, std::int64_t from, std::int64_t to,
                        std::int64_t& count, std::vector<TEST_CHART_POINT>& points);

// Where and over which ranges the chart is drawn on an output of width x height pixels; the
// points are scaled to seconds in time mode.
struct TESTAUSW_CHART_FRAME {
  std::int64_t iFlags = 0;  // 16: time labels
  double dX0 = 0, dY0 = 0, dWidth = 0, dHeight = 0;
  double dXMin = 0, dXMax = 0, dYMin = 0, dYMax = 0;
};
// Scales both series for time mode and returns the axes. Without any point the axes span the
// current year around a value of 0.
TESTAUSW_CHART_FRAME testauswChartFrame(bool timeMode, std::vector<TEST_CHART_POINT>& main,
                                        std::vector<TEST_CHART_POINT>& comparison, int width, int height);
// Athlete, test type and test set of a value (testeintrag.id): found 0 when there is none. 1, or 0
// after a failed query.
int testauswQueryEntry(std::int64_t entry, std::int64_t& athlete, std::int64_t& type, std::int64_t& set, int& found);

// ---- Records of an evaluation -------------------------------------------------------------

struct TESTAUSW_VALUE {
  std::int64_t iNr = 0;
  std::int64_t iWert = 0;
};

struct TESTAUSW_ATHLETE {
  std::int64_t iSportler = -1;
  std::string zName;
  std::string zVorname;
  std::int64_t iJahrgang = 0;
  std::vector<TESTAUSW_VALUE> mWerte;
  // "Sum", "Min", "Max", "Avg", "Dif", "SumL", "AnzL", "dSumL", "dAvgL", "SumB", "AnzB", "dSumB",
  // "dAvgB"; a name not set reads 0.
  std::map<std::string, float> mStat;
  bool bMin = false;  // "Min" holds a value (0 is a value)
  std::int64_t iDatL = 0;
  std::int64_t iDatB = 0;
  float stat(const std::string& name) const;
};

struct TESTAUSW_TEST {
  std::int64_t iId = -1;
  std::int64_t iTesttyp = -1;
  std::int64_t iDatum = 0;
  std::int64_t iTyp = 0;
  std::int64_t iAnz = 0;
  std::string zName;
  std::vector<TESTAUSW_ATHLETE> mSportler;
};

// Adds a value to the athlete and updates "Sum", "Min" and "Max".
void testauswAddValue(TESTAUSW_ATHLETE& athlete, std::int64_t nr, std::int64_t wert);
// "Avg" (the sum over the type's count) and "Dif".
void testauswFinishStats(TESTAUSW_ATHLETE& athlete, std::int64_t anz);

// An athlete's earlier test of the type: every set of the type on the latest date (last) or on
// the date with the best sum (best; ties go to the latest date) strictly before the date.
struct TESTAUSW_REFERENCE {
  int iFound = 0;
  std::int64_t iDatum = 0;
  std::int64_t iSumme = 0;
  std::int64_t iAnzahl = 0;
};
// 1, or 0 after a failed query (reported).
int testauswReference(std::int64_t athlete, std::int64_t date, std::int64_t type, std::int64_t typ, bool best,
                      TESTAUSW_REFERENCE& out);
// Both references of the athlete with their changes ("SumL", "dSumL", ... and the dates). 1 or 0.
int testauswReferences(TESTAUSW_ATHLETE& athlete, std::int64_t date, std::int64_t type, std::int64_t typ);

// A value or statistic as the documents show it: rounded half to even, a swim time for kind 0, a
// whole number for kind 1.
std::string testauswDisplay(float value, std::int64_t typ);
// Colours as 32-bit document colours (red in the lowest byte, opaque).
constexpr std::int64_t TESTAUSW_BLACK = 0xFF000000;
constexpr std::int64_t TESTAUSW_GREEN = 0xFF429055;  // 85, 144, 66
constexpr std::int64_t TESTAUSW_RED = 0xFF2424C9;    // 201, 36, 36
// Colour of a value cell against the athlete's "Min" and "Max".
std::int64_t testauswValueColor(const TESTAUSW_ATHLETE& athlete, std::int64_t wert, std::int64_t typ);
// Colour of a change: slower times and fewer lengths are red, the opposite green, none black.
std::int64_t testauswDiffColor(float change, std::int64_t typ);

// The set with its type and every participant's values and references. found 0 without a type
// row. 1, or 0 after a failed query.
int testauswReadSet(std::int64_t set, TESTAUSW_TEST& out);
// The athlete's tests of the set's type in date order, each holding him alone with its values
// and references; the type's fields also in type. 1, or 0 after a failed query.
int testauswReadHistory(std::int64_t set, std::int64_t athlete, TESTAUSW_TEST& type, std::vector<TESTAUSW_TEST>& out);
// Kind of a test type; found 0 when there is none. 1, or 0 after a failed query.
int testauswQueryKind(std::int64_t type, std::int64_t& typ, int& found);
// Name, first name and birth date of an athlete; found 0 when he or his address is missing.
int testauswQueryAthlete(std::int64_t athlete, std::string& name, std::string& vorname, std::int64_t& geburtstag,
                         int& found);

// The test set document (A4 landscape); the caller owns it.
VECVI_DOCUMENT* testauswSetDocument(const TESTAUSW_TEST& test);
// The athlete history document: the tests, then the chart image (0: an empty cell) on a page of its
// own; without a test the page header alone. The caller owns it; the image stays the caller's.
VECVI_DOCUMENT* testauswHistoryDocument(const std::vector<TESTAUSW_TEST>& tests, const std::string& typeName,
                                        const std::string& athleteText, long long chartImage);

// ---- The evaluation window's values -------------------------------------------------------

// What the value panel shows for an athlete in a set: the values and the texts of total, average,
// spread and both references with their judgement (1 better, -1 worse, 0 unchanged).
struct TESTAUSW_PANEL {
  std::vector<std::pair<std::int64_t, std::string>> mValues;  // number, shown value
  std::string zGesamt, zDurch, zDiff;
  std::string zGesamtL, zDurchL, zBezugL;
  std::string zGesamtB, zDurchB, zBezugB;
  int iSignL = 0, iSignB = 0;
};
// Fills the panel; 1, or 0 without a type row or after a failed query.
int testauswPanel(std::int64_t type, std::int64_t set, std::int64_t athlete, TESTAUSW_PANEL& out);
// Tests of the athlete in the type by date: set id and "dd.mm.yyyy - name". 1 or 0.
int testauswAthleteTests(std::int64_t type, std::int64_t athlete,
                         std::vector<std::pair<std::int64_t, std::string>>& out);
