// Swim times, decimals, names, weeks, count phrases, time parts and the age-group test.
#include "app/misc.h"
#include "app/prefs.h"
#include "app_test.h"
#include "../common/typed_forms.h"
#include "rt/date.h"

namespace {

using MiscTest = AppTest;

// Noon keeps the value far from both ends of the day, so the calendar day that the week and
// weekday tests rest on is not at a boundary.
std::int64_t dateValue(int y, int m, int d) {
  return rt::dateToEpoch(rt::DateTime{y, m, d, 12, 0, 0});
}

// Bare digits are read from the right: two for hundredths, two for seconds, two for minutes, and
// what is left as hours. "1234567" is 1 hour, 23 minutes and 45,67 seconds and is given as
// 83:45,67. With a comma typed, a single digit after it means tenths, so "1:05,3" becomes 1:05,30,
// while the lone "5" is five hundredths. A refused text gives the empty string.
TEST_F(MiscTest, NormalizeTime) {
  const std::pair<const char*, const char*> cases[] = {
      {"1234", "0:12,34"},    {"5", "0:00,05"},          {"12345", "1:23,45"},     {"1:05,3", "1:05,30"},
      {"1:75,00", ""},        {"1:2_,34", ""},           {",1234", ""},
      // An hour and more: typed with hours, or seven and eight digits; given as minutes.
      {"1:02:03,45", "62:03,45"}, {"_1:45:00,00", "105:00,00"}, {"1234567", "83:45,67"},
      {"23:59:59,99", "1439:59,99"}, {"24:00:00,00", ""},   {"1:60:00,00", ""},       {"1:123:00,00", ""},
      {"1:02:03:04", ""},     {":02:03,45", ""},         {"123456789", ""},
      {"1a:23,45", ""},       {"1:23,45", "1:23,45"},    {"12:34,56", "12:34,56"}, {"0:59,99", "0:59,99"},
      {"1:60,00", ""},        {"__1:02,03_", ""},        {"1:23,45:", ""},  {"1:23,45:6", ""},
      {"123456", "12:34,56"}, {"1:2a,45", ""},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(miscNormalizeTime(in), out) << in;
  // This is the seconds part alone, not the whole time in seconds: the minute of 1:23,45 is left
  // out.
  EXPECT_EQ(miscSeconds("1:23,45"), 23);
  EXPECT_EQ(miscSeconds("0:05,00"), 5);
}

// The one rule of every time field: a text forms a time (an empty field and the bare mask are 0) or
// is refused; a refused text stays as typed when the field is left.
TEST_F(MiscTest, ReadTimeRefusesWhatFormsNoTime) {
  // The value is minutes * 6000 + seconds * 100 + hundredths, so 1:15,30 is 6000 + 1500 + 30 =
  // 7530, and 1:02:03,45 is 62 * 6000 + 345 = 372345. For refused texts the last two columns are
  // placeholders.
  struct Case {
    const char* typed;
    bool ok;
    const char* display;
    std::int64_t hundredths;
  } cases[] = {
      {"1:15,30", true, "1:15,30", 7530}, {"01:05,43", true, "1:05,43", 6543}, {"_1:05,32", true, "1:05,32", 6532},
      {"", true, "0:00,00", 0},           {"__:__,__", true, "0:00,00", 0},     {"  ", true, "0:00,00", 0},
      {"abc", false, "", -1},             {"9:99,9x", false, "", -1},           {"33,5", true, "0:33,50", 3350},
      {"1:75,00", false, "", -1},         {"__:_a,bc", false, "", -1},          {"1:02:03,45", true, "62:03,45", 372345},
      // Typed only partly into the mask: the digits alone would form another time.
      {"1:0_,__", false, "", -1},         {"__:12,__", false, "", -1},          {"__:__,5_", false, "", -1},
      // Cut off from its end by BackSpace: no digit after the last separator.
      {"1:", false, "", -1},              {"1:33,", false, "", -1},             {"1:33, ", false, "", -1},
      {":33,00", true, "0:33,00", 3300},  {"1:33,00", true, "1:33,00", 9300},
  };
  for (const Case& c : cases) {
    std::string display = "x";
    std::int64_t hundredths = -1;
    EXPECT_EQ(miscReadTime(c.typed, display, hundredths), c.ok) << c.typed;
    // After a refusal the display text and the value are not looked at, so this test makes no
    // promise about them.
    if (!c.ok) continue;
    EXPECT_EQ(display, c.display) << c.typed;
    EXPECT_EQ(hundredths, c.hundredths) << c.typed;
  }
  EXPECT_EQ(miscTidyTime("10532"), "1:05,32");
  EXPECT_EQ(miscTidyTime(""), "0:00,00");
  // Tidying returns a refused text unchanged, where miscNormalizeTime gives an empty one. The user
  // then still sees what was typed and can correct it.
  EXPECT_EQ(miscTidyTime("abc"), "abc");
  EXPECT_EQ(miscTidyTime("1:75,00"), "1:75,00");
}

// The forms people type into a time, an amount or a whole-number field, read by each kind's rule:
// the value, or a refusal (a number's with the field's message).
TEST_F(MiscTest, TypedFormsOfEveryKindReadByTheirRule) {
  for (const typedforms::Form& f : typedforms::swimTimes()) {
    std::string display;
    std::int64_t hundredths = -1;
    const bool ok = miscReadTime(f.typed, display, hundredths);
    // A refusal is mapped to one marker value, so the shared table needs a single column for both
    // outcomes.
    EXPECT_EQ(ok ? hundredths : typedforms::kRefused, f.value) << f.typed;
  }
  for (const typedforms::Form& f : typedforms::amounts()) {
    std::int64_t cents = -1;
    std::string message;
    const bool ok = miscReadAmount(f.typed, "Meldegeld", cents, message);
    EXPECT_EQ(ok ? cents : typedforms::kRefused, f.value) << f.typed;
    // An accepted amount leaves the message empty. A refused one gives the same text as
    // miscAmountMessage, so the wording is kept in one place.
    EXPECT_EQ(message, ok ? "" : miscAmountMessage(f.typed, "Meldegeld")) << f.typed;
    // Builds the expected display from the cents, with a zero in front of a single digit: 5 gives
    // "0,05" and 550 gives "5,50". After a refusal the text is built too, but not used.
    const std::string shown = std::to_string(cents / 100) + (cents % 100 < 10 ? ",0" : ",") + std::to_string(cents % 100);
    EXPECT_EQ(miscTidyAmount(f.typed), ok ? shown : std::string(f.typed)) << f.typed;
  }
  for (const typedforms::Form& f : typedforms::wholeNumbers()) {
    std::int64_t value = -1;
    std::string message;
    const bool ok = miscReadNumber(f.typed, kMiscNumberCount, "Anzahl", value, message);
    // Again one column serves for value and refusal; the wording of number messages is checked in
    // ReadNumberByRule.
    EXPECT_EQ(ok ? value : typedforms::kRefused, f.value) << f.typed;
  }
  EXPECT_EQ(miscAmountMessage("5,555", "Einzelbetrag"),
            "Der Wert „5,555“ für „Einzelbetrag“ wird nicht übernommen: erlaubt ist ein Betrag von 0,00 bis "
            "999999,99 (Euro und Cent, etwa 5,50).");
  // The mask's empty places, the bounds of an amount, a stored amount beyond them.
  std::int64_t cents = -1;
  // An untouched mask counts as 0, and digits at its right end keep their place, so "_,_5" is five
  // cents. "5_,__" below is refused, because the cents after the typed digit are still open.
  EXPECT_TRUE(miscAmountCents("_,__", cents));
  EXPECT_EQ(cents, 0);
  EXPECT_TRUE(miscAmountCents("_,_5", cents));
  EXPECT_EQ(cents, 5);
  EXPECT_TRUE(miscAmountCents("999999,99", cents));
  EXPECT_EQ(cents, kMiscAmountMaxCents);
  // One cent above the largest amount, which is still accepted two lines earlier.
  EXPECT_FALSE(miscAmountCents("1000000,00", cents));
  EXPECT_FALSE(miscAmountCents("5_,__", cents));
  // Stored amounts are held to the bounds instead of refused, and on the negative side as well,
  // although a typed amount starts at 0,00.
  EXPECT_EQ(miscAmountStored(INT64_MAX), kMiscAmountMaxCents);
  EXPECT_EQ(miscAmountStored(-INT64_MAX), -kMiscAmountMaxCents);
  EXPECT_EQ(miscAmountStored(550), 550);
}

// Times stop short of 24 hours: a longer text of digits is refused instead of being read as years.
TEST_F(MiscTest, TimesUnderADay) {
  // A day has 1440 minutes, so 1439:59,99 is the last time that passes. Six digits are minutes,
  // seconds and hundredths: "143959" is 14:39,59 and not a time of day.
  const std::pair<const char*, const char*> cases[] = {
      {"1439:59,99", "1439:59,99"}, {"1440:00,00", ""}, {"143959", "14:39,59"},
      {"1234567890123456", ""},     {"99999:00,00", ""},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(miscNormalizeTime(in), out) << in;
  std::string display;
  std::int64_t hundredths = 0;
  EXPECT_TRUE(miscReadTime("1439:59,99", display, hundredths));
  // 1439 * 6000 + 5999 = 8639999, one hundredth short of 24 hours.
  EXPECT_EQ(hundredths, kMiscTimeMaxHundredths);
  EXPECT_FALSE(miscReadTime("1234567890123456", display, hundredths));
}

// Every typed whole number reads by its field's rule: in range, the bounds, one beyond, 16 and 30
// digits, signs and garbage; a refusal names the field and what it allows.
TEST_F(MiscTest, ReadNumberByRule) {
  // The rule holds the lowest and highest value, whether an empty field is allowed, and the phrase
  // for the message. This one refuses an empty text, unlike the year and code rules below.
  const MiscNumberRule count{1, 100, false, "eine ganze Zahl"};
  struct Case {
    const MiscNumberRule* rule;
    const char* text;
    bool ok;
    std::int64_t value;
  } cases[] = {
      {&count, "5", true, 5},
      {&count, " 100 ", true, 100},
      {&count, "+7", true, 7},
      {&count, "1", true, 1},
      {&count, "0", false, 0},
      {&count, "101", false, 0},
      {&count, "-5", false, 0},
      {&count, "", false, 0},
      {&count, "1234567890123456", false, 0},
      {&count, "999999999999999999999999999999", false, 0},
      {&count, "12x4", false, 0},
      {&count, "1 2", false, 0},
      {&kMiscNumberYear, "", true, 0},
      {&kMiscNumberYear, "0", true, 0},
      {&kMiscNumberYear, "2010", true, 2010},
      {&kMiscNumberYear, "2100", true, 2100},
      {&kMiscNumberYear, "1900", true, 1900},
      {&kMiscNumberYear, "2101", false, 0},
      {&kMiscNumberYear, "1899", false, 0},
      {&kMiscNumberYear, "99999", false, 0},
      {&kMiscNumberYear, "31.02.2026", false, 0},
      {&kMiscNumberCode, "999999999", true, 999999999},
      {&kMiscNumberCode, "1000000000", false, 0},
      {&kMiscNumberCode, "", true, 0},
  };
  for (const Case& c : cases) {
    // The -1 is a marker: a refused text must leave the caller's value untouched, which is checked
    // further down.
    std::int64_t value = -1;
    std::string message;
    EXPECT_EQ(miscReadNumber(c.text, *c.rule, "Feld", value, message), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(value, c.value) << c.text;
      EXPECT_EQ(message, "") << c.text;
    } else {
      EXPECT_EQ(value, -1) << c.text;
      EXPECT_EQ(message, miscNumberMessage(c.text, *c.rule, "Feld")) << c.text;
    }
  }
  // The part about the empty field appears because this rule allows one; the message for the count
  // rule, below, ends after its range.
  EXPECT_EQ(miscNumberMessage("99999", kMiscNumberYear, "jüngster Jahrgang"),
            "Der Wert „99999“ für „jüngster Jahrgang“ wird nicht übernommen: erlaubt ist ein Jahr von 1900 bis "
            "2100 oder ein leeres Feld.");
  EXPECT_EQ(miscNumberMessage("0", count, "Anzahl Werte"),
            "Der Wert „0“ für „Anzahl Werte“ wird nicht übernommen: erlaubt ist eine ganze Zahl von 1 bis 100.");
}

// Without a separator the digits are hundredths, so "1234" is 12,34 and "5" is 0,05. The first
// comma or dot is the decimal separator, even one meant for thousands: "1.234,50" is read as 1,234
// and cut to 1,23. Garbage gives 0,00 instead of a refusal, so this function cannot be used to
// check input.
TEST_F(MiscTest, NormalizeDecimal) {
  const std::pair<const char*, const char*> cases[] = {
      {"1234", "12,34"},
      {"5", "0,05"},
      {"05", "0,05"},
      {"", "0,00"},
      {"abc", "0,00"},
      {"12,05", "12,05"},
      {"12,50", "12,50"},
      {"12.50", "12,50"},
      {"0012,50", "12,50"},
      {"1.234,50", "1,23"},
      // A fraction of one digit is tenths, of more digits cut after the hundredths.
      {"12,5", "12,50"},
      {"12,555", "12,55"},
      {"12,055", "12,05"},
      {"12,", "12,00"},
      {"1_2,3_4", "12,34"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(miscNormalizeDecimal(in), out) << in;
}

TEST_F(MiscTest, IsDigits) {
  // An empty text passes, because it holds no character that is not a digit. A caller that needs a
  // number must test for empty text separately.
  EXPECT_EQ(miscIsDigits(""), 1);
  EXPECT_EQ(miscIsDigits("0123456789"), 1);
  EXPECT_EQ(miscIsDigits("12a"), 0);
  EXPECT_EQ(miscIsDigits("-1"), 0);
}

// The capitals include the umlaut, so the conversion has to handle more than ASCII. A setting
// outside 0 to 4 gives an empty name, not a default form.
TEST_F(MiscTest, FormatNameFollowsTheSetting) {
  const std::pair<int, const char*> cases[] = {
      {0, "Müller, Hans"}, {1, "Hans Müller"}, {2, "MÜLLER Hans"},
      {3, "MÜLLER, Hans"}, {4, "Hans MÜLLER"}, {5, ""},
  };
  for (const auto& [format, out] : cases) {
    // The setting is changed between calls and takes effect at once, so the format is read anew
    // for each name.
    prefsInt("Namensformat", 1, format);
    EXPECT_EQ(miscFormatName("Müller", "Hans"), out) << format;
  }
}

// A person without either name is no lone separator; a deadline without a date is no text.
TEST_F(MiscTest, EmptyNameAndMissingDeadlineGiveEmptyTexts) {
  for (std::int64_t format = 0; format <= 4; ++format) {
    prefsInt("Namensformat", 1, format);
    EXPECT_EQ(miscFormatName("", ""), "") << format;
  }
  prefsInt("Namensformat", 1, 0);
  // The separator is dropped only when both names are missing; with one name it stays, trailing
  // blank included.
  EXPECT_EQ(miscFormatName("Müller", ""), "Müller, ");
  EXPECT_EQ(miscDeadlineText(20240520, 180000), "Meldeschluss: 20.05.2024, 18:00 Uhr");
  // A time of 0 is midnight and is printed. Only the date decides whether there is a deadline, so
  // a date of 0 gives no text whatever the time.
  EXPECT_EQ(miscDeadlineText(20240520, 0), "Meldeschluss: 20.05.2024, 00:00 Uhr");
  EXPECT_EQ(miscDeadlineText(0, 0), "");
  EXPECT_EQ(miscDeadlineText(0, 180000), "");
}

// Part 0 is the family name and part 1 the first name. A single comma divides the text; without
// one, a particle such as "von" marks where the family name begins. "Hans Berg" has neither, so
// the whole text is returned as the family name instead of a guess.
TEST_F(MiscTest, SplitName) {
  EXPECT_EQ(miscSplitName("Berg, Hans", 0), "Berg");
  EXPECT_EQ(miscSplitName("Berg, Hans", 1), "Hans");
  EXPECT_EQ(miscSplitName("Hans von Berg", 0), "von Berg");
  EXPECT_EQ(miscSplitName("Hans von Berg", 1), "Hans");
  EXPECT_EQ(miscSplitName("a, b, c", 0), "a, b, c");  // two commas: no split
  EXPECT_EQ(miscSplitName("a, b, c", 1), "");
  EXPECT_EQ(miscSplitName("Hans Berg", 0), "Hans Berg");
}

// Part 1 is the distance in metres and part 2 the number of the stroke, with 1 for Brust, 2 for
// Rücken and 4 for Lagen.
TEST_F(MiscTest, SplitStrecke) {
  EXPECT_EQ(miscSplitStrecke("100m Brust", 1), 100);
  EXPECT_EQ(miscSplitStrecke("100m Brust", 2), 1);
  EXPECT_EQ(miscSplitStrecke("200m Lagen", 2), 4);
  EXPECT_EQ(miscSplitStrecke("50m Rücken", 2), 2);
  EXPECT_EQ(miscSplitStrecke("400m Freistil", 3), 0);
}

// An ISO week belongs to the year that holds its Thursday. 31 December 2025 is a Wednesday, so it
// already lies in week 1 of 2026, while Sunday 3 January 2021 still ends week 53 of 2020.
TEST_F(MiscTest, WeekNumbersAreIso8601) {
  struct Case {
    int y, m, d, week;
  };
  const Case cases[] = {
      {2026, 1, 1, 1},  {2025, 12, 31, 1},  {2020, 1, 6, 2},
      {2021, 1, 3, 53}, {2020, 12, 31, 53}, {2024, 7, 27, 30},
  };
  for (const Case& c : cases)
    EXPECT_EQ(miscWeekNumber(dateValue(c.y, c.m, c.d)), c.week) << c.y << c.m << c.d;
}

TEST_F(MiscTest, WeekdayNames) {
  EXPECT_EQ(miscWeekdayName(dateValue(2024, 7, 27), 0), "Sonnabend");
  EXPECT_EQ(miscWeekdayName(dateValue(2024, 7, 28), 0), "Sonntag");
  EXPECT_EQ(miscWeekdayName(dateValue(2024, 7, 29), 1), "Mo");
  // A negative date gives an empty name, not the weekday of a day before 1970.
  EXPECT_EQ(miscWeekdayName(-1, 0), "");
}

// A plural form with a leading dash is appended to the singular, and one without replaces it. The
// first flag puts the count in front; the second writes it as a word, which ends at twelve, so 13
// stays in digits. With that flag 0 becomes "kein(e)" and keeps the singular, while -2 takes the
// plural.
TEST_F(MiscTest, CountText) {
  EXPECT_EQ(miscCountText(5, "Ergebnis", "-se", 1, 0, " "), "5 Ergebnisse");
  EXPECT_EQ(miscCountText(1, "Sportler", "-n", 1, 0, " "), "1 Sportler");
  EXPECT_EQ(miscCountText(3, "wird", "werden", 0, 0, " "), "werden");
  EXPECT_EQ(miscCountText(0, "Verein", "-en", 1, 1, " "), "kein(e) Verein");
  EXPECT_EQ(miscCountText(12, "Lauf", "Läufe", 1, 1, " "), "zwölf Läufe");
  EXPECT_EQ(miscCountText(13, "Lauf", "Läufe", 1, 1, " "), "13 Läufe");
  EXPECT_EQ(miscCountText(-2, "Lauf", "Läufe", 1, 1, " "), "-2 Läufe");
}

TEST_F(MiscTest, FactorialTimePartsAndDifference) {
  EXPECT_EQ(miscFactorial(0), 1);
  EXPECT_EQ(miscFactorial(1), 1);
  EXPECT_EQ(miscFactorial(5), 120);
  // 20! is the largest factorial that fits into 64 signed bits.
  EXPECT_EQ(miscFactorial(20), 2432902008176640000LL);
  EXPECT_EQ(miscTimePart(143059, 0), 14);
  EXPECT_EQ(miscTimePart(143059, 1), 30);
  EXPECT_EQ(miscTimePart(143059, 2), 59);
  // The number is cut after its last four digits, so a date in the form yyyymmdd gives its year
  // where a time gives its hour.
  EXPECT_EQ(miscTimePart(20240727, 0), 2024);
  EXPECT_EQ(miscTimePart(143059, 3), 0);
  // Times are hhmmss, so plain subtraction would be wrong: 11:05:00 less 9:30:00 is 1:35:00, or
  // 13500, where the bare numbers differ by 17500. The order of the two does not matter.
  EXPECT_EQ(miscTimeDiff(93000, 110500), 13500);
  EXPECT_EQ(miscTimeDiff(110500, 93000), 13500);
  // 0:59:59 to 1:00:00 is one second, with a borrow across both the seconds and the minutes.
  EXPECT_EQ(miscTimeDiff(5959, 10000), 1);
  EXPECT_EQ(miscTimeDiff(0, 235959), 235959);
}

TEST_F(MiscTest, WertungFits) {
  struct Case {
    MiscWertungRow row;
    std::int64_t birth;
    bool fits;
  };
  // A row holds the event date, the lower and upper bound, and the typ that says how to read them.
  // With typ 0 the bounds are dates whose years are compared with the birth year; with typ 1 they
  // are ages, counted as event year minus birth year, so 2014 gives 10. An upper bound of 0 is
  // open.
  const Case cases[] = {
      {{20240601, 20100101, 20121231, 0}, 2011, true},
      {{20240601, 20100101, 20121231, 0}, 2013, false},
      {{20240601, 20100101, 0, 0}, 1990, false},
      {{20240601, 20100101, 0, 0}, 2015, true},
      {{20240601, 10, 0, 1}, 2014, true},  // age 10, open upper bound
      {{20240601, 10, 0, 1}, 2015, false},
      {{20240601, 10, 12, 1}, 2011, false},  // age 13
      {{20240601, 3, 3, 2}, 2012, true},     // C-Jugend 12/13
      {{20240601, 3, 3, 2}, 2011, true},
      {{20240601, 3, 3, 2}, 2010, false},
      // Masters class 25 covers the ages 25 to 29, both included.
      {{20240601, 25, 25, 3}, 1999, true},
      {{20240601, 25, 25, 3}, 1995, true},
      {{20240601, 25, 25, 3}, 1994, false},
      {{20240601, 25, 25, 3}, 2000, false},
      {{20240601, 25, 0, 3}, 1950, true},
      {{20240601, 100, 0, 4}, 2015, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(miscWertungFits(c.row, c.birth), c.fits) << c.row.typ << " " << c.row.jgvon << " " << c.birth;
}

// The database is replaced by a function that the test sets, so the selection can be tested with
// rows made up here.
TEST_F(MiscTest, JahrgangInWertungRunsTheQueryAndTakesTheFirstFit) {
  EXPECT_EQ(miscJahrgangInWertung(3, 1, 2010), 0);  // no database: the query fails
  // Static, so the lambda can write to it without a capture.
  static std::string lastSql;
  miscSetWertungQuery([](const std::string& sql, std::vector<MiscWertungRow>& rows) {
    lastSql = sql;
    rows = {{20240601, 25, 25, 3}, {20240601, 10, 0, 1}};
    return true;
  });
  // Born 2010 is age 14 in 2024: the first row, ages 25 to 29, does not fit, but the second, from
  // 10 upwards, does. Born 2020 is age 4 and fits neither.
  EXPECT_EQ(miscJahrgangInWertung(3, 1, 2010), 1);
  EXPECT_EQ(miscJahrgangInWertung(3, 1, 2020), 0);
  // Competition and gender are written into the query, but the birth year is not: it is compared
  // with the returned rows afterwards.
  EXPECT_EQ(lastSql,
            "SELECT veranstaltung.datumvon, wertung.jgvon, wertung.jgbis, wertung.typ"
            " FROM veranstaltung, wettkampf, wertung WHERE wettkampf.veranstaltung = veranstaltung.id"
            " AND wertung.wettkampf = wettkampf.id AND wettkampf.id = 3 AND wettkampf.gens = 1");
  miscSetWertungQuery([](const std::string&, std::vector<MiscWertungRow>&) { return false; });
  EXPECT_EQ(miscJahrgangInWertung(3, 1, 2010), 0);
  // The query function is global and outlives the test. Left in place it would answer the queries
  // of later tests.
  miscSetWertungQuery({});
}

}  // namespace
