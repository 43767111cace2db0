// Calendar arithmetic on civil dates (proleptic Gregorian), independent of the C library's range limits.
#include "rt/date.h"

#include <cctype>
#include <ctime>

namespace rt {

namespace {

// Computes with dates packed as yyyymmdd by turning them into a running day number and back, so
// day steps, differences, weekdays and ISO weeks need no month or leap-year cases of their own.
// This variable, when above 0, replaces the date that dateToday and dateNow report for the whole
// process. The clock and epoch conversions use the C library's local time instead. Formatting and
// parsing walk a mask with the same token table, so both understand the same masks.
int gTodayOverride = 0;

// Days since 1970-01-01 for a civil date (H. Hinnant's algorithm).
long long daysFromCivil(int y, int m, int d) {
  // January and February count to the year before, which puts the leap day at the end of the
  // shifted year.
  y -= m <= 2;
  // Rounds down for negative years too; plain division would round towards zero and make yoe
  // negative.
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  // Days since 1 March, with March as month 0: for 1 May, (153 * 2 + 2) / 5 = 61, the 31 and 30
  // days of March and April.
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // 146097 is the number of days in 400 years; 719468 moves the zero point from 1 March of year 0
  // to 1970-01-01.
  return era * 146097 + static_cast<long long>(doe) - 719468;
}

// The inverse of daysFromCivil. For day 0: era 4, doe 135080, yoe 369, doy 306, mp 10, which gives
// day 1, month 1 and, with the January correction, 1970.
void civilFromDays(long long z, int& y, int& m, int& d) {
  z += 719468;
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long long yy = static_cast<long long>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(yy + (m <= 2));
}

DateTime realNow() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  DateTime dt;
  dt.year = tm.tm_year + 1900;
  dt.month = tm.tm_mon + 1;
  dt.day = tm.tm_mday;
  dt.hour = tm.tm_hour;
  dt.minute = tm.tm_min;
  dt.second = tm.tm_sec;
  return dt;
}

}  // namespace

void dateSetToday(int yyyymmdd) { gTodayOverride = yyyymmdd; }

int dateToday() {
  if (gTodayOverride > 0) return gTodayOverride;
  return dateToInt(realNow());
}

DateTime dateNow() {
  DateTime dt = realNow();
  if (gTodayOverride > 0) {
    // Only the date is replaced; the time of day still comes from the real clock.
    DateTime d = dateFromInt(gTodayOverride);
    dt.year = d.year;
    dt.month = d.month;
    dt.day = d.day;
  }
  return dt;
}

int dateToInt(const DateTime& dt) { return dt.year * 10000 + dt.month * 100 + dt.day; }

// Splits without checking: 20240315 gives 2024, 3, 15, and an impossible date gives impossible
// fields. dateValid relies on that to test them.
DateTime dateFromInt(int v) {
  DateTime dt;
  dt.year = v / 10000;
  dt.month = (v / 100) % 100;
  dt.day = v % 100;
  return dt;
}

bool dateLeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int dateDaysInMonth(int y, int m) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (m < 1 || m > 12) return 0;
  return m == 2 && dateLeapYear(y) ? 29 : days[m - 1];
}

bool dateValid(int v) {
  if (v <= 0) return false;
  DateTime d = dateFromInt(v);
  return d.year >= 1 && d.year <= 9999 && d.month >= 1 && d.month <= 12 && d.day >= 1 &&
         d.day <= dateDaysInMonth(d.year, d.month);
}

int dateAddDays(int v, int days) {
  if (!dateValid(v)) return 0;
  DateTime d = dateFromInt(v);
  int y, m, dd;
  civilFromDays(daysFromCivil(d.year, d.month, d.day) + days, y, m, dd);
  // Outside years 1 to 9999 the result would not be a valid packed date, so it becomes 0, as for
  // invalid input.
  if (y < 1 || y > 9999) return 0;
  return y * 10000 + m * 100 + dd;
}

int dateDaysBetween(int a, int b) {
  if (!dateValid(a) || !dateValid(b)) return 0;
  DateTime x = dateFromInt(a), y = dateFromInt(b);
  return static_cast<int>(daysFromCivil(y.year, y.month, y.day) - daysFromCivil(x.year, x.month, x.day));
}

int dateWeekday(int v) {
  if (!dateValid(v)) return 0;
  DateTime d = dateFromInt(v);
  long long z = daysFromCivil(d.year, d.month, d.day);  // 1970-01-01 was a Thursday
  // The remainder is negative before 1970, hence the + 7; the + 3 makes day 0 a Thursday. Day -1
  // gives (-1 + 7 + 3) % 7 = 2, a Wednesday.
  int wd = static_cast<int>(((z % 7) + 7 + 3) % 7);     // 0 Monday
  return wd + 1;
}

int dateIsoWeek(int v, int* isoYear) {
  if (!dateValid(v)) return 0;
  // The week belongs to the year of its Thursday.
  int thursday = dateAddDays(v, 4 - dateWeekday(v));
  int year = thursday / 10000;
  int jan1 = year * 10000 + 101;
  // For 20210101, a Friday, the Thursday is 20201231: 365 days after 1 January 2020, so 365 / 7 +
  // 1 = week 53 of 2020.
  int week = dateDaysBetween(jan1, thursday) / 7 + 1;
  if (isoYear) *isoYear = year;
  return week;
}

int dateAge(int birth, int on) {
  if (birth <= 0 || on <= 0) return 0;
  int age = on / 10000 - birth / 10000;
  // Compares month and day as one number: born 20000315, on 20240314, 314 < 315 turns 24 into 23.
  // Someone born on 29 February gains the year on 1 March in common years.
  if (on % 10000 < birth % 10000) --age;
  return age;
}

std::int64_t dateToEpoch(const DateTime& dt) {
  std::tm tm{};
  tm.tm_year = dt.year - 1900;
  tm.tm_mon = dt.month - 1;
  tm.tm_mday = dt.day;
  tm.tm_hour = dt.hour;
  tm.tm_min = dt.minute;
  tm.tm_sec = dt.second;
  // Lets mktime work out whether daylight saving time applies on that date.
  tm.tm_isdst = -1;
  return static_cast<std::int64_t>(std::mktime(&tm));
}

DateTime dateFromEpoch(std::int64_t seconds) {
  std::time_t t = static_cast<std::time_t>(seconds);
  std::tm tm{};
  localtime_r(&t, &tm);
  DateTime dt;
  dt.year = tm.tm_year + 1900;
  dt.month = tm.tm_mon + 1;
  dt.day = tm.tm_mday;
  dt.hour = tm.tm_hour;
  dt.minute = tm.tm_min;
  dt.second = tm.tm_sec;
  return dt;
}

namespace {

struct Token {
  const char* text;
  int width;
  int DateTime::*field;
};

// "%yyyy" must stand before "%yy": tokenAt takes the first match, and the shorter token is a
// prefix of the longer.
const Token kTokens[] = {
    {"%yyyy", 4, &DateTime::year}, {"%yy", 2, &DateTime::year},   {"%mm", 2, &DateTime::month},
    {"%dd", 2, &DateTime::day},    {"%hh", 2, &DateTime::hour},   {"%ii", 2, &DateTime::minute},
    {"%ss", 2, &DateTime::second},
};

const Token* tokenAt(const std::string& mask, size_t i) {
  for (const Token& t : kTokens) {
    if (mask.compare(i, std::char_traits<char>::length(t.text), t.text) == 0) return &t;
  }
  return nullptr;
}

std::string pad(int value, int width) {
  // The sign is dropped, and a number wider than the width is kept whole.
  std::string s = std::to_string(value < 0 ? -value : value);
  while (static_cast<int>(s.size()) < width) s.insert(s.begin(), '0');
  return s;
}

}  // namespace

std::string dateFormat(const std::string& mask, const DateTime& dt) {
  std::string out;
  for (size_t i = 0; i < mask.size();) {
    if (const Token* t = tokenAt(mask, i)) {
      int value = dt.*(t->field);
      if (t->field == &DateTime::year && t->width == 2) value %= 100;
      out += pad(value, t->width);
      i += std::char_traits<char>::length(t->text);
    } else {
      // A % that starts no known token is copied like any other character.
      out += mask[i++];
    }
  }
  return out;
}

std::string dateFormat(const std::string& mask, int yyyymmdd) { return dateFormat(mask, dateFromInt(yyyymmdd)); }

bool dateParse(const std::string& mask, const std::string& text, DateTime& out) {
  DateTime dt;
  bool haveYear = false, haveMonth = false, haveDay = false;
  size_t p = 0;
  for (size_t i = 0; i < mask.size();) {
    if (const Token* t = tokenAt(mask, i)) {
      // Digits: exactly the width for years, 1 or 2 digits for the rest.
      int maxDigits = t->width;
      int minDigits = t->width == 4 ? 4 : (t->field == &DateTime::year ? 2 : 1);
      int n = 0, value = 0;
      // Takes as many digits as the width allows, so one-digit days work only before a separator
      // or at the end: "%dd%mm" reads "123" as day 12, month 3.
      while (n < maxDigits && p < text.size() && std::isdigit(static_cast<unsigned char>(text[p]))) {
        value = value * 10 + (text[p] - '0');
        ++p;
        ++n;
      }
      if (n < minDigits) return false;
      // Two-digit years always fall in 2000 to 2099: "99" is 2099.
      if (t->field == &DateTime::year && t->width == 2) value += 2000;
      dt.*(t->field) = value;
      if (t->field == &DateTime::year) haveYear = true;
      if (t->field == &DateTime::month) haveMonth = true;
      if (t->field == &DateTime::day) haveDay = true;
      i += std::char_traits<char>::length(t->text);
    } else {
      if (p >= text.size() || text[p] != mask[i]) return false;
      ++p;
      ++i;
    }
  }
  // Text left over after the mask is a mismatch.
  if (p != text.size()) return false;
  if (haveYear) {
    if (!haveMonth) dt.month = 1;
    if (!haveDay) dt.day = 1;
    // Uses the real month length, so 29.02.2023 is refused.
    if (!dateValid(dateToInt(dt))) return false;
  } else if (haveMonth || haveDay) {
    // Without a year the month's length is not looked up; any day up to 31 passes.
    if (dt.month < 1 || dt.month > 12 || dt.day < 1 || dt.day > 31) return false;
  }
  if (dt.hour > 23 || dt.minute > 59 || dt.second > 59) return false;
  // Assigned only here, so a failed parse leaves the caller's value untouched.
  out = dt;
  return true;
}

}  // namespace rt
