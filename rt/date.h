// Dates as the program uses them: yyyymmdd integers, times of day, "today", masks such as "%dd.%mm.%yyyy".
#pragma once

#include <cstdint>
#include <string>

namespace rt {

// A local calendar date and time of day.
struct DateTime {
  int year = 0, month = 0, day = 0;
  int hour = 0, minute = 0, second = 0;
};

// Today as yyyymmdd. Tests fix it with dateSetToday; 0 returns to the real clock.
int dateToday();
void dateSetToday(int yyyymmdd);
// Now, local time; the date part follows dateSetToday when set.
DateTime dateNow();

// yyyymmdd <-> DateTime (time part zero).
int dateToInt(const DateTime& dt);
DateTime dateFromInt(int yyyymmdd);
bool dateValid(int yyyymmdd);
bool dateLeapYear(int year);
int dateDaysInMonth(int year, int month);

// Day arithmetic on yyyymmdd values; invalid input gives 0.
int dateAddDays(int yyyymmdd, int days);
// Days from a to b (b - a); 0 when either is invalid.
int dateDaysBetween(int a, int b);
// ISO weekday: 1 Monday ... 7 Sunday; 0 when invalid.
int dateWeekday(int yyyymmdd);
// ISO 8601 week number (1..53) and its year.
int dateIsoWeek(int yyyymmdd, int* isoYear = nullptr);
// Full years of age at the day `on`.
int dateAge(int birth, int on);

// Seconds since the epoch <-> local DateTime.
std::int64_t dateToEpoch(const DateTime& dt);
DateTime dateFromEpoch(std::int64_t seconds);

// Formats with the tokens %yyyy %yy %mm %dd %hh %ii %ss; other text is copied.
std::string dateFormat(const std::string& mask, const DateTime& dt);
std::string dateFormat(const std::string& mask, int yyyymmdd);
// Parses text laid out as the mask; false when it does not fit or the date is impossible.
// Tokens absent from the mask stay 0 (a missing day or month is 1 when the year is given).
bool dateParse(const std::string& mask, const std::string& text, DateTime& out);

}  // namespace rt
