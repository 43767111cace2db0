/*
 * Checks the date functions, which take a day as one YYYYMMDD integer (20240229 is 29 February
 * 2024) and a moment as a DateTime. The cases sit on calendar edges: leap days, year ends and ISO
 * weeks that belong to the neighbouring year. The tests share one piece of state, the fixed
 * "today", which the first test sets and releases again.
 */
#include <gtest/gtest.h>

#include "rt/date.h"

using namespace rt;

TEST(Date, TodayCanBeFixedAndReleased) {
  dateSetToday(20240229);
  EXPECT_EQ(dateToday(), 20240229);
  EXPECT_EQ(dateNow().day, 29);
  // Zero releases the fixed day; otherwise later tests in the same process would still get 29
  // February 2024 as today.
  dateSetToday(0);
  EXPECT_TRUE(dateValid(dateToday()));
}

TEST(Date, Validity) {
  struct Case { int v; bool ok; } cases[] = {
      {20240229, true}, {20230229, false}, {19000229, false}, {20000229, true},
      {20241301, false}, {20240100, false}, {0, false}, {-20240101, false}, {20241231, true},
  };
  for (auto c : cases) EXPECT_EQ(dateValid(c.v), c.ok) << c.v;
}

TEST(Date, Arithmetic) {
  EXPECT_EQ(dateAddDays(20231231, 1), 20240101);
  EXPECT_EQ(dateAddDays(20240301, -1), 20240229);
  EXPECT_EQ(dateAddDays(20240101, 366), 20250101);
  // There is no 30 February, so the result is 0, itself an invalid date, and not a day rolled over
  // into March.
  EXPECT_EQ(dateAddDays(20230230, 1), 0);
  EXPECT_EQ(dateDaysBetween(20240101, 20241231), 365);
  EXPECT_EQ(dateDaysBetween(20241231, 20240101), -365);
  EXPECT_EQ(dateDaysBetween(19691231, 19700101), 1);
}

TEST(Date, WeekdayAndIsoWeek) {
  EXPECT_EQ(dateWeekday(20261213), 7);  // a Sunday
  EXPECT_EQ(dateWeekday(19700101), 4);  // a Thursday
  // An ISO week belongs to the year that holds its Thursday: 31 December 2025 is a Wednesday, the
  // next day is in 2026, so it counts as week 1 of 2026.
  struct Case { int day, week, year; } cases[] = {
      {20260101, 1, 2026}, {20251231, 1, 2026}, {20200106, 2, 2020},
      {20210103, 53, 2020}, {20041231, 53, 2004}, {20240101, 1, 2024},
  };
  for (auto c : cases) {
    int y = 0;
    EXPECT_EQ(dateIsoWeek(c.day, &y), c.week) << c.day;
    EXPECT_EQ(y, c.year) << c.day;
  }
}

TEST(Date, Age) {
  EXPECT_EQ(dateAge(20000615, 20240614), 23);
  EXPECT_EQ(dateAge(20000615, 20240615), 24);
  // Born on 29 February: by 1 March 2023 the 23rd birthday has passed, although 2023 has no such
  // day.
  EXPECT_EQ(dateAge(20000229, 20230301), 23);
}

TEST(Date, FormatMasks) {
  DateTime dt{2024, 3, 7, 9, 5, 2};
  EXPECT_EQ(dateFormat("%dd.%mm.%yyyy", dt), "07.03.2024");
  EXPECT_EQ(dateFormat("%hh:%ii:%ss", dt), "09:05:02");
  EXPECT_EQ(dateFormat("(%dd.%mm.%yyyy-%hh:%ii:%ss)", dt), "(07.03.2024-09:05:02)");
  EXPECT_EQ(dateFormat("%yyyy-%mm-%dd;%hh:%ii:%ss", dt), "2024-03-07;09:05:02");
  EXPECT_EQ(dateFormat("%yy%mm%dd", dt), "240307");
  EXPECT_EQ(dateFormat("%dd.%mm.%yyyy", 20001224), "24.12.2000");
}

TEST(Date, ParseMasks) {
  DateTime dt;
  ASSERT_TRUE(dateParse("%dd.%mm.%yyyy", "1.2.2000", dt));
  EXPECT_EQ(dateToInt(dt), 20000201);
  ASSERT_TRUE(dateParse("%hh:%ii:%ss", "14:30:05", dt));
  EXPECT_EQ(dt.hour * 10000 + dt.minute * 100 + dt.second, 143005);
  EXPECT_FALSE(dateParse("%dd.%mm.%yyyy", "31.02.2000", dt));
  // %yyyy refuses a two-digit year, while day and month may have a single digit, as in "1.2.2000"
  // above.
  EXPECT_FALSE(dateParse("%dd.%mm.%yyyy", "01.02.20", dt));
  EXPECT_FALSE(dateParse("%dd.%mm.%yyyy", "01.02.2000x", dt));
  EXPECT_FALSE(dateParse("%hh:%ii", "25:00", dt));
  EXPECT_FALSE(dateParse("%dd.%mm.%yyyy", "", dt));
}

TEST(Date, EpochRoundTrip) {
  DateTime dt{2024, 7, 1, 12, 34, 56};
  DateTime back = dateFromEpoch(dateToEpoch(dt));
  EXPECT_EQ(dateFormat("%yyyy%mm%dd%hh%ii%ss", back), "20240701123456");
}
