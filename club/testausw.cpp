// Evaluation of performance tests: chart points, statistics, references and the two documents.
#include "club/testausw.h"

#include <charconv>
#include <cmath>

#include "app/misc.h"
#include "db/db.h"
#include "print/VecVi.h"
#include "print/exp.h"
#include "rt/date.h"
#include "swim/conv.h"

namespace {

constexpr std::int64_t kGrey = 0xFFDCDCDC;  // 220, 220, 220
// Both documents build on this width: ten cells beside 60 of left columns and 98 of statistics
// make 261, fourteen beside 20 make 262.2. A wider cell therefore widens both tables by ten or
// fourteen times the change.
constexpr double kValueWidth = 10.3;

using misc::num;

std::string germanDate(std::int64_t date) {
  return convDate(num(date), CONV_DB, CONV_GERMAN);
}

std::string twoDecimals(double v) {
  char buf[64];
  // Always a point, whatever the locale.
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 2);
  // to_chars writes no terminating zero, so the string is cut at r.ptr.
  return std::string(buf, r.ptr);
}

// typ 0 marks values that are times in the database form, which go through convTime; every other
// typ is shown as a plain whole number.
std::string timeOrNumber(std::int64_t v, std::int64_t typ) {
  return typ == 0 ? convTime(v, "", CONV_DB, CONV_GERMAN) : num(v);
}

void cell(VECVI_DOCUMENT* doc, double width, double height, const std::string& text, std::int64_t ln,
          std::int64_t align = VECVI_ALIGN_CENTER, std::int64_t fill = 0) {
  vecviTextCell(doc, width, height, text, ln, VECVI_BORDER_ALL, align, VECVI_VALIGN_CENTER, fill);
}

// The column heads of both documents: the first columns, "Werte" of the given width, then the
// statistics and the two change columns with "letzter" and "bester" under each.
void heads(VECVI_DOCUMENT* doc, const std::vector<std::pair<std::string, double>>& first, double values) {
  vecviSetFont(doc, "Arial", VECVI_FONT_BOLD, 2.5);
  vecviSetFillColor(doc, kGrey);
  // Collects the width of everything left of the statistics, so that the second head line can
  // start under the change columns. For the set document this is 103 + 50 + 10 = 163, and the
  // three statistics of 14 bring it to 205.
  double left = values;
  for (const auto& [text, width] : first) {
    cell(doc, width, 10, text, VECVI_LN_RIGHT, text == "Name" ? VECVI_ALIGN_LEFT : VECVI_ALIGN_CENTER, 1);
    left += width;
  }
  cell(doc, values, 10, "Werte", VECVI_LN_RIGHT, VECVI_ALIGN_CENTER, 1);
  for (const char* t : {"Summe", "Schnitt", "Variation"}) cell(doc, 14, 10, t, VECVI_LN_RIGHT, VECVI_ALIGN_CENTER, 1);
  // The change heads are only half as high as the others, because "letzter" and "bester" go into
  // the lower half.
  cell(doc, 28, 5, "Änd. Summe", VECVI_LN_RIGHT, VECVI_ALIGN_CENTER, 1);
  cell(doc, 28, 5, "Änd. Schnitt", VECVI_LN_RIGHT, VECVI_ALIGN_CENTER, 1);
  vecviLn(doc, 5);
  vecviSp(doc, left + 3 * 14);
  for (const char* t : {"letzter", "bester", "letzter", "bester"})
    cell(doc, 14, 5, t, VECVI_LN_RIGHT, VECVI_ALIGN_CENTER, 1);
  // With the 5 moved down before, this makes 12: the 10 of the head and a gap of 2. Each athlete's
  // values end with the same gap.
  vecviLn(doc, 7);
}

// Sum, average, spread and the four changes right of an athlete's first value row. Without a
// reference its date and change stay empty unless always is set (then 0 in black).
void summary(VECVI_DOCUMENT* doc, const TESTAUSW_ATHLETE& a, std::int64_t typ, bool always) {
  vecviSetTextColor(doc, TESTAUSW_BLACK);
  for (const char* key : {"Sum", "Avg", "Dif"}) cell(doc, 14, 10, testauswDisplay(a.stat(key), typ), VECVI_LN_RIGHT);
  // Pairs each change with the date of the reference it was computed from. The order has to match
  // the heads: sum against last and best, then average against last and best.
  const std::pair<std::int64_t, const char*> columns[] = {
      {a.iDatL, "dSumL"}, {a.iDatB, "dSumB"}, {a.iDatL, "dAvgL"}, {a.iDatB, "dAvgB"}};
  for (const auto& [date, key] : columns) {
    const bool show = always || date > 0;
    const float change = a.stat(key);
    // The date fills the upper half of the column and the change goes below it. With always set
    // and no reference the date still stays empty, while the change prints 0 because stat gives 0
    // for a missing key.
    cell(doc, 14, 5, show && date > 0 ? germanDate(date) : "", VECVI_LN_BELOW);
    vecviSetTextColor(doc, testauswDiffColor(change, typ));
    cell(doc, 14, 5, show ? testauswDisplay(change, typ) : "", VECVI_LN_RIGHT);
    vecviSetTextColor(doc, TESTAUSW_BLACK);
    // Moves back up by the 5 of the date cell, so the next column starts at the top of the row
    // again.
    vecviSetYPos(doc, -5, 1);
  }
}

// Rows an athlete's values take, at least one.
std::int64_t rowsUsed(const TESTAUSW_ATHLETE& a, std::int64_t perRow) {
  const std::int64_t n = static_cast<std::int64_t>(a.mWerte.size());
  // Division rounded up: 23 values at 10 to a row give (23 + 9) / 10 = 3 rows. No values still
  // give 1, so the cells to the left keep a height.
  return n <= perRow ? 1 : (n + perRow - 1) / perRow;
}

// The value cells, perRow to a row whatever their numbers; the first row is closed (empty places
// skipped) and followed by the summary once, also when the athlete has fewer values than the
// count. indent is the width of the cells left of the values.
void values(VECVI_DOCUMENT* doc, const TESTAUSW_ATHLETE& a, std::int64_t typ, std::int64_t perRow, double indent,
            bool always) {
  // Counts the cells in the current row and starts again at each new one, while k runs over all
  // values.
  std::int64_t i = 0;
  bool summaryDone = false;
  for (std::size_t k = 0; k < a.mWerte.size(); ++k) {
    const TESTAUSW_VALUE& v = a.mWerte[k];
    const bool last = k + 1 == a.mWerte.size();
    ++i;
    vecviSetTextColor(doc, TESTAUSW_BLACK);
    cell(doc, kValueWidth, 5, num(v.iNr), VECVI_LN_BELOW);
    vecviSetTextColor(doc, testauswValueColor(a, v.iWert, typ));
    cell(doc, kValueWidth, 5, timeOrNumber(v.iWert, typ), VECVI_LN_RIGHT);
    vecviSetTextColor(doc, TESTAUSW_BLACK);
    vecviSetYPos(doc, -5, 1);
    if (i == perRow || last) {
      // Skips the places left empty, so the summary lands under its heads: 7 values of 10 leave 3
      // x 10.3 = 30.9 to skip.
      if (i < perRow) vecviSp(doc, kValueWidth * static_cast<double>(perRow - i));
      if (!summaryDone) summary(doc, a, typ, always);
      summaryDone = true;
      if (!last) {
        // A further row starts one row height lower and past the left cells, which already span
        // all rows of the athlete.
        vecviLn(doc, 10);
        vecviSp(doc, indent);
        i = 0;
      }
    }
  }
  vecviLn(doc, 12);
}

// Reads the test type and date of a set. The result is 0 only when the query fails; an unknown set
// gives 1 and leaves out as it was. The caller selects the club database first and fills iId
// itself.
int typeOfSet(std::int64_t set, TESTAUSW_TEST& out) {
  if (!dbExecute("SELECT testtyp.id, testtyp.name, testtyp.anz, testtyp.typ, testsatz.datum"
                 " FROM testtyp, testsatz"
                 " WHERE testsatz.testtyp = testtyp.id"
                 " AND testsatz.id = " +
                 num(set)))
    return 0;
  if (dbNextRow()) {
    out.iTesttyp = dbGetLong(0);
    out.zName = dbGetString(1);
    out.iAnz = dbGetLong(2);
    out.iTyp = dbGetLong(3);
    out.iDatum = dbGetLong(4);
  }
  dbFinishQuery();
  return 1;
}

}  // namespace

// ---- Chart ----------------------------------------------------------------------------------

float testauswDateX(std::int64_t date) {
  // Takes the yyyymmdd number apart and turns it into a year with a fraction. A day counts 1/372,
  // that is 1/(12 x 31), so the 31st adds 30/372 and stays below the next month at 31/372.
  // Example: 20250614 becomes 2025 + 5/12 + 13/372, about 2025.45.
  const std::int64_t year = date / 10000, month = (date / 100) % 100, day = date % 100;
  return static_cast<float>(static_cast<double>(year) + static_cast<double>(month - 1) / 12.0 +
                            static_cast<double>(day - 1) / 372.0);
}

// Makes one point from the values of a day: fY is their average, fMinus and fPlus are the
// distances from it to the smallest and largest value. 3000, 3100 and 3200 give 3100, -100 and
// 100. Without values only the date and fX are set.
TEST_CHART_POINT testauswChartPoint(std::int64_t date, const std::vector<std::int64_t>& values) {
  TEST_CHART_POINT p;
  p.iDatum = date;
  p.fX = testauswDateX(date);
  if (values.empty()) return p;
  float sum = 0;
  std::int64_t largest = 0, smallest = 10000000;
  for (std::int64_t v : values) {
    sum += static_cast<float>(v);
    largest = std::max(largest, v);
    smallest = std::min(smallest, v);
  }
  p.fY = sum / static_cast<float>(values.size());
  p.fMinus = static_cast<float>(smallest) - p.fY;
  p.fPlus = static_cast<float>(largest) - p.fY;
  return p;
}

// Gives one point per date, in ascending order, which testauswChartFrame relies on. A negative
// from or to means no limit on that side; both limits are inclusive. When a query fails, count is
// 0 and points is empty, since the result is handed over only at the end.
int testauswChartPoints(std::int64_t athlete, std::int64_t type, std::int64_t from, std::int64_t to,
                        std::int64_t& count, std::vector<TEST_CHART_POINT>& points) {
  count = 0;
  points.clear();
  dbSelect(DB_CLUB);
  std::string filter;
  if (from >= 0) filter += " AND testsatz.datum >= " + num(from);
  if (to >= 0) filter += " AND testsatz.datum <= " + num(to);
  // Asking for the entry with nr 1 yields one row per set instead of one per value.
  if (!dbExecute("SELECT testsatz.datum"
                 " FROM testsatz, testeintrag"
                 " WHERE testeintrag.testsatz = testsatz.id"
                 " AND testsatz.testtyp = " +
                 num(type) + " AND testeintrag.sportler = " + num(athlete) + " AND testeintrag.nr = 1" + filter +
                 " ORDER BY testsatz.datum"))
    return 0;
  // All dates are read and their query is finished before the queries for the single dates start,
  // as dbNextRow takes no handle that could tell two running queries apart.
  std::vector<std::int64_t> dates;
  while (dbNextRow()) dates.push_back(dbGetLong(0));
  dbFinishQuery();
  std::vector<TEST_CHART_POINT> out;
  for (std::int64_t date : dates) {
    if (!dbExecute("SELECT testeintrag.wert"
                   " FROM testeintrag, testsatz"
                   " WHERE testeintrag.testsatz = testsatz.id"
                   " AND testsatz.testtyp = " +
                   num(type) + " AND testeintrag.sportler = " + num(athlete) + " AND testsatz.datum = " + num(date) +
                   " ORDER BY testeintrag.nr"))
      return 0;
    std::vector<std::int64_t> values;
    while (dbNextRow()) values.push_back(dbGetLong(0));
    dbFinishQuery();
    out.push_back(testauswChartPoint(date, values));
  }
  points = std::move(out);
  count = static_cast<std::int64_t>(points.size());
  return 1;
}

TESTAUSW_CHART_FRAME testauswChartFrame(bool timeMode, std::vector<TEST_CHART_POINT>& main,
                                        std::vector<TEST_CHART_POINT>& comparison, int width, int height) {
  TESTAUSW_CHART_FRAME f;
  f.iFlags = timeMode ? 16 : 0;
  // Scales the caller's points in place, so the same series must not be passed twice in time mode
  // without being read again. All three figures have to shrink together, because fMinus and fPlus
  // are distances from fY.
  if (timeMode)
    for (auto* series : {&main, &comparison})
      for (TEST_CHART_POINT& p : *series) {
        p.fY *= 0.01f;
        p.fMinus *= 0.01f;
        p.fPlus *= 0.01f;
      }
  // Without a point of its own the main series takes the comparison's extent, without any point
  // the current year's.
  const float thisYear = static_cast<float>(rt::dateToday() / 10000);
  float firstX = thisYear, lastX = thisYear;
  bool any = false;
  // Only the ends of each series are looked at, so both must be sorted by date.
  for (const auto* series : {&main, &comparison}) {
    if (series->empty()) continue;
    firstX = any ? std::min(firstX, series->front().fX) : series->front().fX;
    lastX = any ? std::max(lastX, series->back().fX) : series->back().fX;
    any = true;
  }
  float largest = 0, smallest = 1000000;
  for (const auto* series : {&main, &comparison})
    for (const TEST_CHART_POINT& p : *series) {
      // fY plus its distance gives back the largest value of the day, so the vertical range covers
      // the spread of each point and not just the averages.
      largest = std::max(largest, p.fY + p.fPlus);
      smallest = std::min(smallest, p.fY + p.fMinus);
    }
  // Without any point smallest would still hold its start figure of 1000000; zeros give a range of
  // -0.5 to 0.5 instead.
  if (!any) smallest = largest = 0;
  // The horizontal range covers whole years with a margin of 0.1: points from 2023.4 to 2025.45
  // give 2022.9 to 2026.1.
  f.dXMin = std::trunc(static_cast<double>(firstX)) - 0.1;
  f.dXMax = std::trunc(static_cast<double>(lastX)) + 1 + 0.1;
  f.dYMin = static_cast<double>(smallest) - 0.5;
  f.dYMax = static_cast<double>(largest) + 0.5;
  f.dX0 = 70;
  // The origin is at the bottom left and the height is negative, so the values grow upwards. With
  // a height of 400 the axis starts at 370 and runs by -360 up to 10; with a width of 600 it goes
  // from 70 to 590.
  f.dY0 = height - 30;
  f.dWidth = width - 80;
  f.dHeight = 40 - height;
  return f;
}

// The return value tells only whether the query ran; found tells whether the entry exists. Without
// it athlete, type and set keep their old contents.
int testauswQueryEntry(std::int64_t entry, std::int64_t& athlete, std::int64_t& type, std::int64_t& set, int& found) {
  found = 0;
  dbSelect(DB_CLUB);
  if (!dbExecute("SELECT testeintrag.sportler, testsatz.testtyp, testsatz.id"
                 " FROM testeintrag, testsatz"
                 " WHERE testeintrag.testsatz = testsatz.id"
                 " AND testeintrag.id = " +
                 num(entry)))
    return 0;
  if (dbNextRow()) {
    athlete = dbGetLong(0);
    type = dbGetLong(1);
    set = dbGetLong(2);
    found = 1;
  }
  dbFinishQuery();
  return 1;
}

// ---- Statistics and references ---------------------------------------------------------------

float TESTAUSW_ATHLETE::stat(const std::string& name) const {
  // Looks the name up without adding it. A missing reference or change therefore reads as 0, which
  // the summary and the colors build on.
  const auto it = mStat.find(name);
  return it == mStat.end() ? 0.0f : it->second;
}

void testauswAddValue(TESTAUSW_ATHLETE& a, std::int64_t nr, std::int64_t wert) {
  a.mWerte.push_back({nr, wert});
  const float v = static_cast<float>(wert);
  a.mStat["Sum"] += v;
  // mStat gives 0 for a new key, which no positive value would fall below, so bMin marks whether a
  // first value has been taken. Adding 3100 and then 2950 sets Min to 3100 and then to 2950, while
  // Max stays 3100.
  if (!a.bMin || a.mStat["Min"] > v) a.mStat["Min"] = v;
  a.bMin = true;
  if (v > a.mStat["Max"]) a.mStat["Max"] = v;
}

// Call this once all values are added. The average divides by the count of the test type, not by
// the number of values entered: a sum of 9000 with a count of 4 gives 2250 even when only three
// values are there.
void testauswFinishStats(TESTAUSW_ATHLETE& a, std::int64_t anz) {
  // A count below 1 never comes from the test types page; it must not divide by zero.
  a.mStat["Avg"] = a.stat("Sum") / static_cast<float>(anz > 0 ? anz : 1);
  a.mStat["Dif"] = a.stat("Max") - a.stat("Min");
}

// Finds the test to compare with: the latest one before date, or with best the one with the
// highest sum for typ 1 and the lowest sum otherwise. The date itself is excluded, so a test is
// never its own reference. Finding none is no error: the result is 1 and out stays at its
// defaults.
int testauswReference(std::int64_t athlete, std::int64_t date, std::int64_t type, std::int64_t typ, bool best,
                      TESTAUSW_REFERENCE& out) {
  out = {};
  dbSelect(DB_CLUB);
  // Equal best sums: the latest of them.
  const std::string order = !best     ? "testsatz.datum DESC"
                            : typ == 1 ? "SUM(testeintrag.wert) DESC, testsatz.datum DESC"
                                       : "SUM(testeintrag.wert), testsatz.datum DESC";
  if (!dbExecute("SELECT TOP 1 testsatz.datum, SUM(testeintrag.wert), COUNT(testeintrag.id)"
                 " FROM testeintrag, testsatz"
                 " WHERE testeintrag.sportler = " +
                 num(athlete) +
                 " AND testeintrag.testsatz = testsatz.id"
                 " AND testsatz.datum < " +
                 num(date) + " AND testsatz.testtyp = " + num(type) +
                 " GROUP BY testsatz.datum"
                 " ORDER BY " +
                 order))
    return 0;
  if (dbNextRow()) {
    out.iFound = 1;
    out.iDatum = dbGetLong(0);
    out.iSumme = dbGetLong(1);
    out.iAnzahl = dbGetLong(2);
  }
  dbFinishQuery();
  return 1;
}

// Stores the last test under keys ending in L and the best under B. The athlete's own sum must be
// complete before this. With a sum of 12400 against 12000 from 4 values, dSum is 400 and dAvg is
// 100. Without a reference the keys stay missing and the date is left alone.
int testauswReferences(TESTAUSW_ATHLETE& a, std::int64_t date, std::int64_t type, std::int64_t typ) {
  for (const bool best : {false, true}) {
    TESTAUSW_REFERENCE r;
    if (!testauswReference(a.iSportler, date, type, typ, best, r)) return 0;
    if (!r.iFound) continue;
    const std::string s = best ? "B" : "L";
    (best ? a.iDatB : a.iDatL) = r.iDatum;
    a.mStat["Sum" + s] = static_cast<float>(r.iSumme);
    a.mStat["Anz" + s] = static_cast<float>(r.iAnzahl);
    a.mStat["dSum" + s] = a.stat("Sum") - a.stat("Sum" + s);
    if (r.iAnzahl > 0) a.mStat["dAvg" + s] = a.stat("dSum" + s) / a.stat("Anz" + s);
  }
  return 1;
}

std::string testauswDisplay(float value, std::int64_t typ) {
  // The current rounding mode rounds a half to the even neighbour.
  return timeOrNumber(static_cast<std::int64_t>(std::nearbyint(static_cast<double>(value))), typ);
}

// Comparing floats for equality works here because Min and Max came from the same conversion of
// the same whole numbers. When all values are equal, the test for Min comes first and decides the
// color. For times the smallest is green, for other values the largest.
std::int64_t testauswValueColor(const TESTAUSW_ATHLETE& a, std::int64_t wert, std::int64_t typ) {
  const float v = static_cast<float>(wert);
  if (v == a.stat("Min")) return typ == 0 ? TESTAUSW_GREEN : TESTAUSW_RED;
  if (v == a.stat("Max")) return typ == 0 ? TESTAUSW_RED : TESTAUSW_GREEN;
  return TESTAUSW_BLACK;
}

std::int64_t testauswDiffColor(float change, std::int64_t typ) {
  // Turns the sign so that a positive figure means worse: a time 50 higher is red, a number 50
  // higher is green, and no change is black.
  const float s = typ == 0 ? change : -change;
  return s > 0 ? TESTAUSW_RED : s < 0 ? TESTAUSW_GREEN : TESTAUSW_BLACK;
}

// ---- Reading sets and histories ----------------------------------------------------------------

int testauswReadSet(std::int64_t set, TESTAUSW_TEST& out) {
  out = {};
  // Set here because typeOfSet does not fill the id.
  out.iId = set;
  dbSelect(DB_CLUB);
  if (!typeOfSet(set, out)) return 0;
  // Namesakes stay apart by their address and athlete ids.
  if (!dbExecute("SELECT adresse.id, sportler.id, adresse.name, adresse.vorname, adresse.geschlecht, "
                 "adresse.geburtstag, testeintrag.nr, testeintrag.wert"
                 " FROM adresse, sportler, testeintrag"
                 " WHERE sportler.adresse = adresse.id"
                 " AND testeintrag.sportler = sportler.id"
                 " AND testeintrag.testsatz = " +
                 num(set) + " ORDER BY adresse.name, adresse.vorname, adresse.id, sportler.id, testeintrag.nr"))
    return 0;
  // A new athlete starts whenever one of the two ids differs from the row before. This needs the
  // rows of an athlete next to each other, as the ORDER BY over both ids ensures.
  std::int64_t address = -1, athlete = -1;
  while (dbNextRow()) {
    if (out.mSportler.empty() || dbGetLong(0) != address || dbGetLong(1) != athlete) {
      address = dbGetLong(0);
      athlete = dbGetLong(1);
      TESTAUSW_ATHLETE a;
      a.iSportler = athlete;
      a.zName = dbGetString(2);
      a.zVorname = dbGetString(3);
      // The birthday is a yyyymmdd number, so dividing by 10000 leaves the year: 20080412 gives
      // 2008.
      a.iJahrgang = dbGetLong(5) / 10000;
      out.mSportler.push_back(std::move(a));
    }
    testauswAddValue(out.mSportler.back(), dbGetLong(6), dbGetLong(7));
  }
  dbFinishQuery();
  // Runs after the rows are finished, for two reasons: the statistics need all values, and the
  // references start queries of their own.
  for (TESTAUSW_ATHLETE& a : out.mSportler) {
    testauswFinishStats(a, out.iAnz);
    if (!testauswReferences(a, out.iDatum, out.iTesttyp, out.iTyp)) return 0;
  }
  return 1;
}

// Reads all tests of the athlete that have the same type as the given set, oldest first, that set
// included. type receives the type's data with the date of the given set. Each element of out
// holds exactly one athlete, which testauswHistoryDocument relies on.
int testauswReadHistory(std::int64_t set, std::int64_t athlete, TESTAUSW_TEST& type, std::vector<TESTAUSW_TEST>& out) {
  out.clear();
  type = {};
  dbSelect(DB_CLUB);
  if (!typeOfSet(set, type)) return 0;
  // Two sets on one date stay apart by their ids.
  if (!dbExecute("SELECT testsatz.id, sportler.id, adresse.name, adresse.vorname, adresse.geschlecht, "
                 "adresse.geburtstag, testeintrag.nr, testeintrag.wert, testsatz.datum"
                 " FROM adresse, sportler, testeintrag, testsatz"
                 " WHERE sportler.adresse = adresse.id"
                 " AND testeintrag.sportler = sportler.id"
                 " AND testeintrag.testsatz = testsatz.id"
                 " AND testsatz.testtyp = " +
                 num(type.iTesttyp) + " AND sportler.id = " + num(athlete) +
                 " ORDER BY testsatz.datum, testsatz.id, testeintrag.nr"))
    return 0;
  while (dbNextRow()) {
    if (out.empty() || dbGetLong(0) != out.back().iId) {
      TESTAUSW_TEST t;
      t.iId = dbGetLong(0);
      // The date comes from the row, since type carries only that of the set asked for.
      t.iDatum = dbGetLong(8);
      t.iTesttyp = type.iTesttyp;
      t.zName = type.zName;
      t.iAnz = type.iAnz;
      t.iTyp = type.iTyp;
      TESTAUSW_ATHLETE a;
      a.iSportler = dbGetLong(1);
      a.zName = dbGetString(2);
      a.zVorname = dbGetString(3);
      a.iJahrgang = dbGetLong(5) / 10000;
      t.mSportler.push_back(std::move(a));
      out.push_back(std::move(t));
    }
    testauswAddValue(out.back().mSportler.back(), dbGetLong(6), dbGetLong(7));
  }
  dbFinishQuery();
  // Each test is compared with those before its own date, so the last test of one entry is
  // normally the entry before it, and the first entry has no reference.
  for (TESTAUSW_TEST& t : out) {
    TESTAUSW_ATHLETE& a = t.mSportler.back();
    testauswFinishStats(a, t.iAnz);
    if (!testauswReferences(a, t.iDatum, t.iTesttyp, t.iTyp)) return 0;
  }
  return 1;
}

// Tells a failed query (result 0) from an unknown type (result 1 with found 0); in both cases typ
// is left untouched.
int testauswQueryKind(std::int64_t type, std::int64_t& typ, int& found) {
  found = 0;
  dbSelect(DB_CLUB);
  if (!dbExecute("SELECT typ FROM testtyp WHERE id = " + num(type))) return 0;
  if (dbNextRow()) {
    typ = dbGetLong(0);
    found = 1;
  }
  dbFinishQuery();
  return 1;
}

// geburtstag is handed out as the stored number, not as text. The three values are only set when
// found is 1.
int testauswQueryAthlete(std::int64_t athlete, std::string& name, std::string& vorname, std::int64_t& geburtstag,
                         int& found) {
  found = 0;
  dbSelect(DB_CLUB);
  if (!dbExecute("SELECT adresse.name, adresse.vorname, adresse.geburtstag"
                 " FROM sportler, adresse"
                 " WHERE sportler.adresse = adresse.id"
                 " AND sportler.id = " +
                 num(athlete)))
    return 0;
  if (dbNextRow()) {
    name = dbGetString(0);
    vorname = dbGetString(1);
    geburtstag = dbGetLong(2);
    found = 1;
  }
  dbFinishQuery();
  return 1;
}

// ---- Documents -------------------------------------------------------------------------------

VECVI_DOCUMENT* testauswSetDocument(const TESTAUSW_TEST& test) {
  VECVI_DOCUMENT* doc = vecviCreate("210,297", 2);
  EXP_HEADER header;
  header.zTitle = "Testauswertung";
  expHeaderAddLine(header, kExpLineLabel, "Testtyp", test.zName);
  expHeaderAddLine(header, kExpLineLabel, "Datum", germanDate(test.iDatum));
  expPageHeader(doc, header);
  // The heads are drawn between the page header and the footer, so they belong to the header and
  // not to the text of the section. The widths 50 and 10 must equal those of the cells below.
  heads(doc, {{"Name", 50}, {"Jg.", 10}}, 10 * kValueWidth);
  expPageFooter(doc, header);
  vecviBeginSection(doc, "", 0, 0);
  vecviSetFont(doc, "Arial", VECVI_FONT_REGULAR, 2.5);
  for (const TESTAUSW_ATHLETE& a : test.mSportler) {
    vecviBeginBlock(doc, 0);
    // The name and year cells are as high as all value rows of the athlete together: 23 values
    // take three rows, so 30.
    const double height = 10.0 * static_cast<double>(rowsUsed(a, 10));
    vecviTextCell(doc, 50, height, miscFormatName(a.zName, a.zVorname), VECVI_LN_RIGHT, VECVI_BORDER_ALL,
                  VECVI_ALIGN_LEFT, VECVI_VALIGN_CENTER, 0);
    cell(doc, 10, height, num(a.iJahrgang), VECVI_LN_RIGHT);
    // The 60 is the width of the name and year cells, to which further value rows are indented;
    // the 10 must agree with the width given to heads and with rowsUsed.
    values(doc, a, test.iTyp, 10, 60, false);
  }
  return doc;
}

VECVI_DOCUMENT* testauswHistoryDocument(const std::vector<TESTAUSW_TEST>& tests, const std::string& typeName,
                                        const std::string& athleteText, long long chartImage) {
  VECVI_DOCUMENT* doc = vecviCreate("210,297", 2);
  EXP_HEADER header;
  header.zTitle = "Testauswertung";
  expHeaderAddLine(header, kExpLineLabel, "Testtyp", typeName);
  expHeaderAddLine(header, kExpLineLabel, "Sportler", athleteText);
  expPageHeader(doc, header);
  heads(doc, {{"Datum", 20}}, 14 * kValueWidth);
  expPageFooter(doc, header);
  vecviBeginSection(doc, "", 0, 0);
  vecviSetFont(doc, "Arial", VECVI_FONT_REGULAR, 2.5);
  // Without tests the document ends with its header and an empty section, and no chart page is
  // added.
  if (tests.empty()) return doc;
  for (const TESTAUSW_TEST& t : tests) {
    // Needs at least one athlete in every test, as testauswReadHistory delivers them.
    const TESTAUSW_ATHLETE& a = t.mSportler.front();
    vecviBeginBlock(doc, 0);
    cell(doc, 20, 10.0 * static_cast<double>(rowsUsed(a, 14)), germanDate(t.iDatum), VECVI_LN_RIGHT);
    // Unlike the set document, this one prints the changes of a test without a reference as 0.
    values(doc, a, t.iTyp, 14, 20, true);
  }
  // The chart on a page of its own, under the page header without the column heads.
  expPageHeader(doc, header);
  vecviBeginSection(doc, "", 0, 0);
  vecviBeginBlock(doc, 1);
  const double w = vecviGetPageWidth(doc, 0, 1) - 20, h = vecviGetPageHeight(doc, 0, 1) - 20;
  vecviImageCell(doc, w, h, w, h, chartImage, VECVI_LN_NEXTLINE, VECVI_BORDER_NONE, VECVI_ALIGN_LEFT,
                 VECVI_VALIGN_CENTER, 0);
  return doc;
}

// ---- The evaluation window's values ---------------------------------------------------------------

int testauswPanel(std::int64_t type, std::int64_t set, std::int64_t athlete, TESTAUSW_PANEL& out) {
  out = {};
  std::int64_t typ = 0;
  int found = 0;
  // An unknown type counts as a failure here, although testauswQueryKind itself reports it as a
  // successful query.
  if (!testauswQueryKind(type, typ, found) || !found) return 0;
  if (!dbExecute("SELECT testeintrag.id, testeintrag.nr, testeintrag.wert, testsatz.datum"
                 " FROM testeintrag, testsatz"
                 " WHERE testeintrag.testsatz = testsatz.id"
                 " AND testsatz.id = " +
                 num(set) + " AND testeintrag.sportler = " + num(athlete) + " ORDER BY testeintrag.nr"))
    return 0;
  std::int64_t sum = 0, n = 0, largest = 0, smallest = 1000000, date = 0;
  while (dbNextRow()) {
    const std::int64_t v = dbGetLong(2);
    out.mValues.push_back({dbGetLong(1), timeOrNumber(v, typ)});
    sum += v;
    ++n;
    largest = std::max(largest, v);
    smallest = std::min(smallest, v);
    // All rows belong to one set, so each brings the same date; it is the limit for the references
    // below.
    date = dbGetLong(3);
  }
  dbFinishQuery();
  // Without values there is no count to divide by: the panel stays empty.
  if (n == 0) return 1;
  // Times are divided as whole numbers, and the rest is dropped towards zero: 12399 / 4 gives 3099
  // and -50 / 4 gives -12. Other values keep two decimals, so 50 / 4 gives 12.50.
  auto average = [typ, n](std::int64_t total) {
    return typ == 0 ? convTime(total / n, "", CONV_DB, CONV_GERMAN)
                    : twoDecimals(static_cast<double>(total) / static_cast<double>(n));
  };
  out.zGesamt = timeOrNumber(sum, typ);
  out.zDurch = average(sum);
  out.zDiff = timeOrNumber(largest - smallest, typ);
  for (const bool best : {false, true}) {
    TESTAUSW_REFERENCE r;
    if (!testauswReference(athlete, date, type, typ, best, r)) return 0;
    // A reference of another number of values is not comparable and is not shown.
    if (!r.iFound || r.iAnzahl != n) continue;
    // Own sum minus that of the reference. As both have n values, dividing this difference by n
    // gives the difference of the averages.
    const std::int64_t d = sum - r.iSumme;
    (best ? out.zGesamtB : out.zGesamtL) = timeOrNumber(d, typ);
    (best ? out.zDurchB : out.zDurchL) = average(d);
    (best ? out.zBezugB : out.zBezugL) =
        std::string(best ? "Bezug: bester Test (" : "Bezug: letzter Test (") + germanDate(r.iDatum) + ")";
    // 1 means better than the reference, -1 worse and 0 equal. A difference of -50 gives 1 for
    // times, where less is better, and -1 for other values.
    const int better = typ == 0 ? (d < 0) - (d > 0) : (d > 0) - (d < 0);
    (best ? out.iSignB : out.iSignL) = better;
  }
  return 1;
}

int testauswAthleteTests(std::int64_t type, std::int64_t athlete,
                         std::vector<std::pair<std::int64_t, std::string>>& out) {
  out.clear();
  dbSelect(DB_CLUB);
  // The join brings one row for each value of the athlete, and DISTINCT reduces them to one per
  // set. Sets of the same date are ordered by id, which keeps the list stable.
  if (!dbExecute("SELECT DISTINCT testsatz.id, testsatz.datum, testtyp.name"
                 " FROM testsatz, testeintrag, testtyp"
                 " WHERE testeintrag.testsatz = testsatz.id"
                 " AND testsatz.testtyp = testtyp.id"
                 " AND testtyp.id = " +
                 num(type) + " AND testeintrag.sportler = " + num(athlete) + " ORDER BY testsatz.datum, testsatz.id"))
    return 0;
  while (dbNextRow()) out.push_back({dbGetLong(0), germanDate(dbGetLong(1)) + " - " + dbGetString(2)});
  dbFinishQuery();
  return 1;
}
