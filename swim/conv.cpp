// Value converters (dates, swim times, times of day, amounts), letter case and the shared helpers.
#include "swim/conv.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <vector>

#include "swim/conv_internal.h"

namespace conv_detail {

namespace {

// Converts dates, swim times, times of day, amounts and coded words between a database form and
// the German, DSV and LENEX forms. Each converter works in two steps: the input is read into one
// integer as from says, and that integer is written as to asks, so no format has to know another.
// An unknown source format gives zero or the table's fallback, an unknown target format an empty
// string. The number readers are lenient: they take the leading digits, stop at the first other
// character and cap at the largest int64 instead of overflowing. Nothing is kept between calls.
std::string_view skipBlanks(std::string_view t) {
  std::size_t i = 0;
  while (i < t.size() && (t[i] == ' ' || t[i] == '\t')) ++i;
  return t.substr(i);
}

// Text without a leading digit gives 0, and "12a3" gives 12.
std::uint64_t readDigits(std::string_view t) {
  constexpr std::uint64_t kMax = std::numeric_limits<std::int64_t>::max();
  std::uint64_t v = 0;
  for (char c : t) {
    if (c < '0' || c > '9') break;
    const unsigned d = static_cast<unsigned>(c - '0');
    // The test runs before the multiplication, so v never passes kMax. At 922337203685477580 a
    // further 7 still fits exactly, while an 8 gives kMax. Once there, further digits leave it at
    // kMax.
    v = (v > (kMax - d) / 10) ? kMax : v * 10 + d;
  }
  return v;
}

}  // namespace

// The sign must stand directly before the digits: "-5" gives -5, but "- 5" gives 0.
std::int64_t readInt(std::string_view text) {
  std::string_view t = skipBlanks(text);
  bool neg = false;
  if (!t.empty() && (t[0] == '+' || t[0] == '-')) {
    neg = t[0] == '-';
    t.remove_prefix(1);
  }
  const auto v = static_cast<std::int64_t>(readDigits(t));
  // The magnitude is at most the largest int64, so the negation cannot overflow.
  return neg ? -v : v;
}

// A sign is not a digit here, so "-5" gives 0, not 5.
std::int64_t readUnsigned(std::string_view text) {
  return static_cast<std::int64_t>(readDigits(skipBlanks(text)));
}

// Also strips line ends, which skipBlanks does not. The result is a view into text and lives only
// as long as its characters.
std::string_view trim(std::string_view text) {
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

std::string decimal(std::int64_t value) {
  return std::to_string(value);
}

// Compares byte for byte and takes the first match, so the order of the table decides between
// equal words.
int codeOf(std::span<const Word> table, std::string_view word, int fallback) {
  for (const Word& w : table)
    if (w.word == word) return w.code;
  return fallback;
}

// Where several words share a code, the first one in the table is written; a code without a word
// gives an empty string.
std::string wordOf(std::span<const Word> table, std::int64_t code) {
  for (const Word& w : table)
    if (w.code == code) return std::string(w.word);
  return {};
}

namespace {

// CONV_DB has no entry here and gives null, so both callers handle it before asking.
const CodeFormat* formatOf(const CodeTable& table, int format) {
  switch (format) {
    case CONV_DSV:
      return &table.dsv;
    case CONV_LENEX:
      return &table.lenex;
    case CONV_GERMAN:
      return &table.german;
    default:
      return nullptr;
  }
}

}  // namespace

// The fallback stands for an unknown word or format. Codes written as numbers are passed on
// without a look at the table, and text that is no number gives 0 there.
std::int64_t tableCode(const CodeTable& table, std::string_view value, int from) {
  if (from == CONV_DB) return readInt(value);
  const CodeFormat* f = formatOf(table, from);
  if (!f) return table.fallback;
  if (f->number) return readInt(value);
  // Only the value is folded, so the words in the read table must already be in the case that fold
  // names, or they never match.
  switch (f->fold) {
    case Fold::kLower:
      return codeOf(f->read, convToLower(value), static_cast<int>(table.fallback));
    case Fold::kUpper:
      return codeOf(f->read, convToUpper(value), static_cast<int>(table.fallback));
    default:
      return codeOf(f->read, value, static_cast<int>(table.fallback));
  }
}

// A code missing from the write table gives an empty string; the fallback plays no part in this
// direction.
std::string tableWord(const CodeTable& table, std::int64_t code, int to) {
  if (to == CONV_DB) return decimal(code);
  const CodeFormat* f = formatOf(table, to);
  if (!f) return {};
  return f->number ? decimal(code) : wordOf(f->write, code);
}

}  // namespace conv_detail

using namespace conv_detail;

// ---------------------------------------------------------------------------------------------
// Letter case

namespace {

// Capital ẞ (U+1E9E) in UTF-8.
constexpr std::string_view kCapitalSharpS = "\xE1\xBA\x9E";

}  // namespace

// Works on UTF-8 bytes and covers a to z and the letters whose first byte is 0xC3, such as ä, ö
// and ü; other bytes are copied as they are. ß and SS both take two bytes, so the length does not
// change.
std::string convToUpper(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 'a' && c <= 'z') {
      out += static_cast<char>(c - 32);
    } else if (c == 0xC3 && i + 1 < text.size()) {
      const auto b = static_cast<unsigned char>(text[i + 1]);
      // Both bytes of the pair are consumed here. A lone 0xC3 at the end of the text does not get
      // this far and is copied.
      ++i;
      if (b == 0x9F) {  // ß
        out += "SS";
      } else if (b >= 0xA0 && b <= 0xBE && b != 0xB7) {  // à..þ without ÷
        out += static_cast<char>(0xC3);
        out += static_cast<char>(b - 0x20);
      } else {
        out += static_cast<char>(c);
        out += static_cast<char>(b);
      }
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

// The counterpart of convToUpper, but not its exact inverse: "ß" becomes "SS" there, and that
// comes back as "ss".
std::string convToLower(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 'A' && c <= 'Z') {
      out += static_cast<char>(c + 32);
    } else if (c == 0xC3 && i + 1 < text.size()) {
      const auto b = static_cast<unsigned char>(text[i + 1]);
      ++i;
      // The first byte is the same for both cases; only the second moves, so Ä (C3 84) becomes ä
      // (C3 A4). The range stops at 9E because 9F is ß, already a small letter.
      out += static_cast<char>(c);
      // À..Þ without ×
      out += static_cast<char>((b >= 0x80 && b <= 0x9E && b != 0x97) ? b + 0x20 : b);
    } else if (text.substr(i, kCapitalSharpS.size()) == kCapitalSharpS) {
      out += "\xC3\x9F";
      // Skips two of the three bytes; the loop's own step takes the third.
      i += kCapitalSharpS.size() - 1;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

// ---------------------------------------------------------------------------------------------
// Dates: yyyymmdd; German and DSV dd.mm.yyyy; LENEX yyyy-mm-dd.

namespace {

// Empty fields are kept, and even an empty text gives one field, so callers may use the first
// without checking. The fields are views into text.
std::vector<std::string_view> split(std::string_view text, char sep) {
  std::vector<std::string_view> fields;
  std::size_t start = 0;
  for (;;) {
    const std::size_t at = text.find(sep, start);
    if (at == std::string_view::npos) {
      fields.push_back(text.substr(start));
      return fields;
    }
    fields.push_back(text.substr(start, at - start));
    start = at + 1;
  }
}

// Each field is read as a number, so "1.2.2000" is the 1 February 2000. A single field up to
// 9999 is a year alone (the written form of a date with day and month 00); a longer one is
// taken as yyyymmdd written without separators. A year above 9999, a month above 12 or a day
// above 31 would spill into the other parts (or overflow): such a text gives no date (0).
std::int64_t dateFromFields(std::string_view text, char sep, bool yearFirst) {
  const std::vector<std::string_view> f = split(text, sep);
  if (f.size() == 1) {
    const std::int64_t v = readUnsigned(f[0]);
    // "2000" gives 20000000, a year with month and day 00.
    if (v >= 1 && v <= 9999) return v * 10000;
    // Splits the number the way formatDate does: 20001301 has month 13 and gives 0.
    if (v > 99999999 || v / 100 % 100 > 12 || v % 100 > 31) return 0;
    return v;
  }
  std::int64_t year = 0, month = 0, day = 0;
  if (yearFirst) {
    year = readUnsigned(f[0]);
    month = readUnsigned(f[1]);
    // "2000-02" leaves the day at 0 and gives 20000200. Fields after the third are ignored.
    day = f.size() > 2 ? readUnsigned(f[2]) : 0;
  } else if (f.size() == 2) {
    // Two fields are month and year: "2.2000" gives 20000200.
    month = readUnsigned(f[0]);
    year = readUnsigned(f[1]);
  } else {
    day = readUnsigned(f[0]);
    month = readUnsigned(f[1]);
    year = readUnsigned(f[2]);
  }
  // A part beyond its range would spill into the others (or overflow): no date.
  if (year > 9999 || month > 12 || day > 31) return 0;
  return year * 10000 + month * 100 + day;
}

// Without LENEX, 20000000 is written as "2000" and 20000200 as "00.02.2000"; dateFromFields reads
// both back to the same number. LENEX writes all three parts, zeros included.
std::string formatDate(std::int64_t date, bool lenex) {
  const long long year = date / 10000, month = date / 100 % 100, day = date % 100;
  char buf[64];
  if (lenex) {
    std::snprintf(buf, sizeof buf, "%04lld-%02lld-%02lld", year, month, day);
  } else if (day == 0 && month == 0) {
    std::snprintf(buf, sizeof buf, "%04lld", year);
  } else {
    std::snprintf(buf, sizeof buf, "%02lld.%02lld.%04lld", day, month, year);
  }
  return buf;
}

}  // namespace

std::string convDate(std::string_view value, int from, int to) {
  const std::string_view t = trim(value);
  std::int64_t date = 0;
  // Empty text, "0" and "-1" all stand for no date.
  if (!(t.empty() || t == "0" || t == "-1")) {
    switch (from) {
      case CONV_DB:
        date = readInt(t);
        break;
      case CONV_GERMAN:
      case CONV_DSV:
        date = dateFromFields(t, '.', false);
        break;
      case CONV_LENEX:
        date = dateFromFields(t, '-', true);
        break;
      default:
        break;
    }
  }
  switch (to) {
    case CONV_DB:
      return decimal(date);
    case CONV_GERMAN:
    case CONV_DSV:
      // No date, or a negative number from the database, becomes empty text.
      return date > 0 ? formatDate(date, false) : std::string();
    case CONV_LENEX:
      return date > 0 ? formatDate(date, true) : std::string();
    default:
      return {};
  }
}

// ---------------------------------------------------------------------------------------------
// Swim times: hundredths; German m:ss,hh; DSV hh:mm:ss,hh; LENEX hh:mm:ss.hh.

namespace {

// Hundredths written after `sep`: one digit is tenths, digits beyond the second are cut off
// (times are never rounded up).
std::int64_t fraction(std::string_view text, char sep) {
  const std::size_t at = text.find(sep);
  if (at == std::string_view::npos) return 0;
  std::string_view f = text.substr(at + 1);
  while (!f.empty() && (f.front() == ' ' || f.front() == '\t')) f.remove_prefix(1);
  std::size_t n = 0;
  while (n < f.size() && n < 2 && f[n] >= '0' && f[n] <= '9') ++n;
  if (n == 0) return 0;
  if (n == 1) return (f[0] - '0') * 10;
  return (f[0] - '0') * 10 + (f[1] - '0');
}

// Takes a leading sign off `t`; true for "-".
bool takeSign(std::string_view& t) {
  if (t.empty() || (t[0] != '-' && t[0] != '+')) return false;
  const bool neg = t[0] == '-';
  t = trim(t.substr(1));
  return neg;
}

// Capped so that no garbage number can overflow the sum of hours, minutes and seconds.
std::int64_t field(const std::vector<std::string_view>& f, std::size_t i) {
  constexpr std::int64_t kCap = 1'000'000'000'000;
  return i < f.size() ? std::min(readUnsigned(f[i]), kCap) : 0;
}

// Outside LENEX, the place of the comma tells the layout: in the first field it makes the text
// ss,hh, in the second m:ss,hh, otherwise the fields count from the hours. So "1:02,34" and
// "00:01:02,34" both give 6234.
std::int64_t readSwimTime(std::string_view text, int from) {
  std::string_view t = trim(text);
  const bool neg = takeSign(t);
  const std::vector<std::string_view> f = split(t, ':');
  std::int64_t v = 0;
  if (from == CONV_LENEX) {
    v = field(f, 0) * 360000 + field(f, 1) * 6000 + field(f, 2) * 100 + fraction(t, '.');
  } else if (f.size() == 1 && t.find(',') != std::string_view::npos) {
    v = field(f, 0) * 100 + fraction(t, ',');  // ss,hh
  } else if (f.size() > 1 && f[1].find(',') != std::string_view::npos) {
    v = field(f, 0) * 6000 + field(f, 1) * 100 + fraction(t, ',');  // m:ss,hh
  } else {
    v = field(f, 0) * 360000 + field(f, 1) * 6000 + field(f, 2) * 100 + fraction(t, ',');
  }
  return neg ? -v : v;
}

}  // namespace

// Only CONV_DB takes its input from time; the text formats take it from text and ignore time.
std::string convTime(std::int64_t time, std::string_view text, int from, int to) {
  std::int64_t v = 0;
  switch (from) {
    case CONV_DB:
      v = time;
      break;
    case CONV_GERMAN:
    case CONV_DSV:
    case CONV_LENEX:
      v = readSwimTime(text, from);
      break;
    default:
      break;
  }
  if (to == CONV_DB) return decimal(v);
  if (to != CONV_GERMAN && to != CONV_DSV && to != CONV_LENEX) return {};

  // The magnitude as unsigned, so that even the smallest int64 formats without overflow.
  const std::uint64_t m = v < 0 ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
  // For 6234 this gives 34 hundredths and 234 / 100 = 2 seconds; the minutes and hours are split
  // off below.
  const unsigned long long hundredths = m % 100, seconds = m % 6000 / 100;
  char buf[64];
  if (to == CONV_GERMAN) {
    // Minutes are not carried into hours here: 372000 is written as "62:00,00", which readSwimTime
    // reads back unchanged.
    std::snprintf(buf, sizeof buf, "%s%llu:%02llu,%02llu", v < 0 ? "-" : "",
                  static_cast<unsigned long long>(m / 6000), seconds, hundredths);
  } else {
    std::snprintf(buf, sizeof buf, "%s%02llu:%02llu:%02llu%c%02llu", v < 0 ? "-" : "",
                  static_cast<unsigned long long>(m / 360000),
                  static_cast<unsigned long long>(m % 360000 / 6000), seconds, to == CONV_DSV ? ',' : '.',
                  hundredths);
  }
  return buf;
}

// ---------------------------------------------------------------------------------------------
// Times of day: hhmmss; every text form hh:mm (mm:ss for durations).

std::string convTimeOfDay(std::string_view value, int from, int to, int minutesSeconds) {
  const std::string_view t = trim(value);
  std::int64_t v = 0;
  switch (from) {
    case CONV_DB:
      v = readInt(t);
      break;
    case CONV_GERMAN:
    case CONV_DSV:
    case CONV_LENEX: {
      // hh:mm gains the seconds 00; a duration mm:ss already ends in its seconds.
      std::string digits;
      for (char c : t)
        if (c != ':') digits += c;
      v = readInt(minutesSeconds ? digits : digits + "00");
      break;
    }
    default:
      break;
  }
  switch (to) {
    case CONV_DB:
      return decimal(v);
    case CONV_GERMAN:
    case CONV_DSV:
    case CONV_LENEX: {
      std::string s = decimal(v);
      // Leading zeros are lost in the number: 90500 has to become "090500" again before its first
      // four digits give "09:05". The padding also keeps the cuts below inside the string.
      if (s.size() < 6) s.insert(0, 6 - s.size(), '0');
      // A time of day drops its seconds; a duration keeps the last four digits, so 530 becomes
      // "000530" and then "05:30".
      s = minutesSeconds ? s.substr(s.size() - 4) : s.substr(0, 4);
      return s.substr(0, 2) + ":" + s.substr(2);
    }
    default:
      return {};
  }
}

// ---------------------------------------------------------------------------------------------
// Amounts: whole cents (database and LENEX); German and DSV euros,cents.

namespace {

// Euros and fraction as written; the fraction is scaled to cents and rounded half away from
// zero (the sign is applied afterwards, so rounding works on the magnitude).
std::int64_t readEuros(std::string_view text) {
  std::string_view t = trim(text);
  const bool neg = takeSign(t);
  const std::int64_t euros = readUnsigned(t);
  std::int64_t cents = 0;
  const std::size_t dot = t.find('.');
  if (dot != std::string_view::npos) {
    std::string_view f = t.substr(dot + 1);
    while (!f.empty() && (f.front() == ' ' || f.front() == '\t')) f.remove_prefix(1);
    int digit[3] = {0, 0, 0};
    for (std::size_t i = 0; i < 3 && i < f.size() && f[i] >= '0' && f[i] <= '9'; ++i) digit[i] = f[i] - '0';
    // Only the third digit decides the rounding: "12.345" gives 45 cents... and "12.344" gives 34.
    // The result may be 100, as for "0.995", and then carries into the euros in the sum.
    cents = digit[0] * 10 + digit[1] + (digit[2] >= 5 ? 1 : 0);
  }
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  // Tested before multiplying, so an oversized amount stops at the largest int64.
  const std::int64_t v = euros > (kMax - cents) / 100 ? kMax : euros * 100 + cents;
  return neg ? -v : v;
}

}  // namespace

std::string convAmount(std::string_view value, int from, int to) {
  std::string text(value);
  for (char& c : text)
    if (c == ',') c = '.';
  std::int64_t v = 0;
  switch (from) {
    case CONV_DB:
    case CONV_LENEX:
      // Here the number is already in cents, and readInt ignores anything from a point on.
      v = readInt(text);
      break;
    case CONV_GERMAN:
    case CONV_DSV:
      v = readEuros(text);
      break;
    default:
      break;
  }
  switch (to) {
    case CONV_DB:
    case CONV_LENEX:
      return decimal(v);
    case CONV_GERMAN:
    case CONV_DSV: {
      // Sign and magnitude are written apart, because -5 cents has 0 whole euros and would lose
      // its minus: it becomes "-0,05". Working unsigned also covers the smallest int64.
      const std::uint64_t m = v < 0 ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
      char buf[64];
      std::snprintf(buf, sizeof buf, "%s%llu,%02llu", v < 0 ? "-" : "",
                    static_cast<unsigned long long>(m / 100), static_cast<unsigned long long>(m % 100));
      return buf;
    }
    default:
      return {};
  }
}
