// Value converters: dates, swim times, times of day, amounts, and the German letter case.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "swim/conv.h"

namespace {

struct TextCase {
  const char* value;
  int from, to;
  const char* expected;
};

}  // namespace

TEST(ConvDate, Table) {
  const TextCase cases[] = {
      // the four forms of one date
      {"20000201", 4, 100, "01.02.2000"},
      {"20000201", 4, 110, "01.02.2000"},
      {"20000201", 4, 210, "2000-02-01"},
      {"20000201", 4, 4, "20000201"},
      {"01.02.2000", 100, 4, "20000201"},
      {"01.02.2000", 110, 4, "20000201"},
      {"2000-02-01", 210, 4, "20000201"},
      {"2000-02-01", 210, 100, "01.02.2000"},
      {"01.02.2000", 110, 210, "2000-02-01"},
      // no date
      {"", 100, 100, ""},
      {"", 100, 4, "0"},
      {"-1", 100, 100, ""},
      {"-1", 100, 4, "0"},
      {"0", 4, 210, ""},
      {"0", 4, 100, ""},
      {"0", 4, 4, "0"},
      {"  ", 110, 4, "0"},
      {"kein Datum", 100, 4, "0"},
      // partial dates
      {"00.00.2000", 110, 4, "20000000"},
      {"20000000", 4, 100, "2000"},
      {"20000000", 4, 110, "2000"},
      {"20000000", 4, 210, "2000-00-00"},
      {"20000500", 4, 100, "00.05.2000"},
      {"00.05.2000", 100, 4, "20000500"},
      // the year alone, as it is written, reads back as that year
      {"2000", 100, 4, "20000000"},
      {"2000", 110, 100, "2000"},
      {"2000-00-00", 210, 100, "2000"},
      // day and month without leading zeros
      {"1.2.2000", 100, 4, "20000201"},
      {"1.2.2000", 110, 4, "20000201"},
      {"1.2.2000", 100, 210, "2000-02-01"},
      {"9.12.1987", 100, 100, "09.12.1987"},
      // blanks and what follows the year
      {" 01.02.2000 ", 100, 4, "20000201"},
      {"01.02.2000 10:30", 100, 4, "20000201"},
      {"20000201", 100, 4, "20000201"},
      // forms the converter does not handle
      {"20000201", 4, 1000, ""},
      {"01.02.2000", 1000, 4, "0"},
  };
  for (const TextCase& c : cases)
    EXPECT_EQ(convDate(c.value, c.from, c.to), c.expected) << c.value << " " << c.from << "->" << c.to;
}

// A part beyond its range would spill into the others or overflow: no date at all.
TEST(ConvDate, OutOfRangePartsGiveNoDate) {
  const TextCase cases[] = {
      {"1-99999999999999999999-1", 210, 4, "0"},
      {"99999999999999999999-01-01", 210, 4, "0"},
      {"2000-01-99999999999999999999", 210, 4, "0"},
      {"2000-13-01", 210, 4, "0"},
      {"2000-12-32", 210, 4, "0"},
      {"10000-01-01", 210, 4, "0"},
      {"32.01.2000", 100, 4, "0"},
      {"01.13.2000", 110, 4, "0"},
      {"13.2000", 100, 4, "0"},
      {"99999999999999999999", 100, 4, "0"},
      {"20001301", 100, 4, "0"},
      {"1-99999999999999999999-1", 210, 210, ""},
      // the edges themselves are dates
      {"9999-12-31", 210, 4, "99991231"},
      {"31.12.2000", 100, 4, "20001231"},
      {"12.2000", 100, 4, "20001200"},
      // a single field: up to 9999 a year, beyond it yyyymmdd with its month and day checked
      {"1", 100, 4, "10000"},
      {"9999", 100, 4, "99990000"},
      {"10000", 100, 4, "10000"},
      {"20001231", 100, 4, "20001231"},
      {"20001232", 100, 4, "0"},
      // year first with two fields: no day
      {"2000-05", 210, 4, "20000500"},
  };
  for (const TextCase& c : cases)
    EXPECT_EQ(convDate(c.value, c.from, c.to), c.expected) << c.value << " " << c.from << "->" << c.to;
}

TEST(ConvTime, Table) {
  struct Case {
    std::int64_t time;
    const char* text;
    int from, to;
    const char* expected;
  };
  const Case cases[] = {
      // the four forms of 1:05,32
      {6532, "", 4, 100, "1:05,32"},
      {6532, "", 4, 110, "00:01:05,32"},
      {6532, "", 4, 210, "00:01:05.32"},
      {6532, "", 4, 4, "6532"},
      {0, "1:05,32", 100, 4, "6532"},
      {0, "0:01:05,32", 100, 4, "6532"},
      {0, "00:01:05,32", 110, 4, "6532"},
      {0, "00:01:05.32", 210, 4, "6532"},
      {0, "1:05,32", 100, 110, "00:01:05,32"},
      {0, "00:01:05.32", 210, 100, "1:05,32"},
      // from 4 the text is not read
      {12345, "1:05,32", 4, 4, "12345"},
      // without a comma the text is hours and minutes
      {0, "1:05", 100, 4, "390000"},
      // seconds and hundredths alone
      {0, "58,21", 100, 4, "5821"},
      {0, "58,21", 110, 100, "0:58,21"},
      // one fraction digit is tenths; a third digit is cut off, never rounded up
      {0, "1:05,3", 100, 4, "6530"},
      {0, "00:01:05,3", 110, 4, "6530"},
      {0, "00:01:05.3", 210, 4, "6530"},
      {0, "1:05,329", 100, 4, "6532"},
      // no time
      {0, "NT", 210, 4, "0"},
      {0, "nt", 210, 100, "0:00,00"},
      {0, "", 100, 4, "0"},
      {0, "", 4, 100, "0:00,00"},
      {0, "", 4, 110, "00:00:00,00"},
      // minutes are not limited to 59 in the display form
      {390000, "", 4, 100, "65:00,00"},
      {7500000, "", 4, 100, "1250:00,00"},
      {36000000, "", 4, 110, "100:00:00,00"},
      // negative times (differences) keep their sign, read apart from the fields
      {-6532, "", 4, 100, "-1:05,32"},
      {-6532, "", 4, 110, "-00:01:05,32"},
      {-6532, "", 4, 210, "-00:01:05.32"},
      {-5, "", 4, 100, "-0:00,05"},
      {0, "-1:05,32", 100, 4, "-6532"},
      {0, "-0:00,50", 100, 4, "-50"},
      {0, "-00:01:05,32", 110, 4, "-6532"},
      {0, "-00:01:05.32", 210, 4, "-6532"},
      {0, "-1:05,32", 100, 100, "-1:05,32"},
      // blanks around the text
      {0, "  1:05,32  ", 100, 4, "6532"},
      // forms the converter does not handle
      {6532, "", 4, 1000, ""},
      {0, "1:05,32", 1000, 4, "0"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(convTime(c.time, c.text, c.from, c.to), c.expected)
        << c.time << " '" << c.text << "' " << c.from << "->" << c.to;
}

TEST(ConvTime, ExtremesFormatWithoutOverflow) {
  const std::int64_t lowest = std::numeric_limits<std::int64_t>::min();
  EXPECT_EQ(convTime(lowest, "", 4, 4), std::to_string(lowest));
  EXPECT_EQ(convTime(lowest, "", 4, 100).substr(0, 1), "-");
  // garbage digits never overflow into a negative time
  EXPECT_EQ(convTime(0, "99999999999999999999999:00:00,00", 100, 4).substr(0, 1), "3");
}

TEST(ConvTimeOfDay, Table) {
  struct Case {
    const char* value;
    int from, to, minutesSeconds;
    const char* expected;
  };
  const Case cases[] = {
      {"93000", 4, 100, 0, "09:30"},
      {"93000", 4, 110, 0, "09:30"},
      {"93000", 4, 210, 0, "09:30"},
      {"93000", 4, 4, 0, "93000"},
      {"09:30", 100, 4, 0, "93000"},
      {"9:30", 100, 4, 0, "93000"},
      {"9:30", 110, 4, 0, "93000"},
      {"09:30", 210, 4, 0, "93000"},
      {"0", 4, 100, 0, "00:00"},
      {"", 4, 100, 0, "00:00"},
      {"", 100, 4, 0, "0"},
      // seconds are kept in the number but never shown
      {"143015", 4, 100, 0, "14:30"},
      {"235959", 4, 210, 0, "23:59"},
      // durations: minutes and seconds in the last four digits
      {"3000", 4, 100, 1, "30:00"},
      {"530", 4, 100, 1, "05:30"},
      {"30:00", 100, 4, 1, "3000"},
      {"05:30", 100, 4, 1, "530"},
      // blanks around the text
      {" 09:30 ", 100, 4, 0, "93000"},
      // forms the converter does not handle
      {"93000", 4, 1000, 0, ""},
      {"09:30", 1000, 4, 0, "0"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(convTimeOfDay(c.value, c.from, c.to, c.minutesSeconds), c.expected)
        << c.value << " " << c.from << "->" << c.to << " flag " << c.minutesSeconds;
}

TEST(ConvAmount, Table) {
  const TextCase cases[] = {
      {"1250", 4, 100, "12,50"},
      {"1250", 4, 110, "12,50"},
      {"1250", 4, 210, "1250"},
      {"1250", 210, 110, "12,50"},
      {"12,50", 100, 4, "1250"},
      {"12,50", 110, 210, "1250"},
      {"5", 4, 100, "0,05"},
      {"0", 4, 100, "0,00"},
      {"", 100, 4, "0"},
      {"3", 100, 4, "300"},
      // the fraction is scaled to cents and rounded half away from zero
      {"12,5", 100, 4, "1250"},
      {"12,505", 100, 4, "1251"},
      {"12,504", 100, 4, "1250"},
      {"12,5049", 100, 4, "1250"},
      {"12.50", 100, 4, "1250"},
      {"12,50 €", 100, 4, "1250"},
      // negative amounts: the sign is read apart from euros and cents
      {"-150", 4, 100, "-1,50"},
      {"-5", 4, 100, "-0,05"},
      {"-150", 4, 210, "-150"},
      {"-1,50", 100, 4, "-150"},
      {"-0,50", 100, 4, "-50"},
      {" -1,50 ", 110, 4, "-150"},
      {"-12,505", 100, 4, "-1251"},
      {"-1,50", 100, 100, "-1,50"},
      // no thousands separators: the first separator ends the euros
      {"1.234,56", 100, 4, "123"},
      {"12345678901", 4, 100, "123456789,01"},
      // forms the converter does not handle
      {"1250", 4, 1000, ""},
      {"12,50", 1000, 4, "0"},
  };
  for (const TextCase& c : cases)
    EXPECT_EQ(convAmount(c.value, c.from, c.to), c.expected) << c.value << " " << c.from << "->" << c.to;
}

TEST(ConvAmount, HugeAmountsSaturateInsteadOfWrapping) {
  const std::string largest = std::to_string(std::numeric_limits<std::int64_t>::max());
  // The largest euros that still fit whole, with and without cents, and one euro more.
  const std::pair<const char*, std::string> cases[] = {{"99999999999999999999,99", largest},
                                                       {"92233720368547758", "9223372036854775800"},
                                                       {"92233720368547758,07", largest},
                                                       {"92233720368547759", largest}};
  for (const auto& [text, cents] : cases) EXPECT_EQ(convAmount(text, 100, 4), cents) << text;
  EXPECT_EQ(convAmount("-99999999999999999999", 100, 4).substr(0, 1), "-");
}

TEST(ConvCase, GermanLettersBothWays) {
  const struct {
    const char *text, *upper, *lower;
  } cases[] = {
      {"Protokollführer", "PROTOKOLLFÜHRER", "protokollführer"},
      {"Ärger Öl Übel", "ÄRGER ÖL ÜBEL", "ärger öl übel"},
      {"Straße", "STRASSE", "straße"},
      {"\xE1\xBA\x9E", "\xE1\xBA\x9E", "ß"},  // capital sharp s
      {"Élan ×÷ 12 €", "ÉLAN ×÷ 12 €", "élan ×÷ 12 €"},
      {"", "", ""},
      {"A\xC3", "A\xC3", "a\xC3"},  // a cut sequence at the end stays as it is
      // the first and last letter of each range, and the letter after the last
      {"Zaz", "ZAZ", "zaz"},
      {"àþÿ", "ÀÞÿ", "àþÿ"},
      {"ÀÞ", "ÀÞ", "àþ"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(convToUpper(c.text), c.upper) << c.text;
    EXPECT_EQ(convToLower(c.text), c.lower) << c.text;
  }
}

// What each form loses when a value goes there and back.
TEST(ConvValues, RoundTrips) {
  // dates keep everything in every form
  for (const char* d : {"20000201", "20000000", "20000500", "19991231"}) {
    for (int form : {100, 110, 210})
      EXPECT_EQ(convDate(convDate(d, 4, form), form, 4), d) << d << " " << form;
  }
  // swim times keep everything below 100 hours in every form
  for (std::int64_t t : {0LL, 1LL, 6532LL, 390000LL, -6532LL, 35999999LL}) {
    for (int form : {100, 110, 210})
      EXPECT_EQ(convTime(0, convTime(t, "", 4, form), form, 4), std::to_string(t)) << t << " " << form;
  }
  // times of day lose their seconds
  EXPECT_EQ(convTimeOfDay(convTimeOfDay("143015", 4, 100, 0), 100, 4, 0), "143000");
  EXPECT_EQ(convTimeOfDay(convTimeOfDay("1530", 4, 100, 1), 100, 4, 1), "1530");
  // amounts keep everything
  for (const char* a : {"0", "5", "1250", "-150", "12345678901"}) {
    EXPECT_EQ(convAmount(convAmount(a, 4, 100), 100, 4), a);
    EXPECT_EQ(convAmount(convAmount(a, 4, 210), 210, 4), a);
  }
}
