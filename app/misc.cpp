// General text, date and number functions: swim times, decimals, names, weeks, count phrases, age groups.
#include "app/misc.h"

#include <charconv>
#include <cstdlib>

#include "app/prefs.h"
#include "rt/date.h"
#include "swim/conv.h"
#include "swim/wertung.h"

namespace {

std::string removeAll(std::string s, char c) {
  std::string out;
  out.reserve(s.size());
  for (char ch : s)
    if (ch != c) out += ch;
  return out;
}

std::string trimBlanks(const std::string& s) {
  std::size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
  return s.substr(b, e - b);
}

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

bool isBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Value of a text's leading sign and digits; 0 when there are none.
std::int64_t intValue(const std::string& s) {
  std::size_t i = 0;
  while (i < s.size() && isBlank(s[i])) ++i;
  bool neg = false;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) neg = s[i++] == '-';
  std::int64_t v = 0;
  for (; i < s.size() && isDigit(s[i]); ++i) {
    if (v > (INT64_MAX - (s[i] - '0')) / 10) return neg ? -INT64_MAX : INT64_MAX;  // saturates, never wraps
    v = v * 10 + (s[i] - '0');
  }
  return neg ? -v : v;
}

std::string padLeft(const std::string& s, std::size_t width, char c) {
  return s.size() >= width ? s : std::string(width - s.size(), c) + s;
}

int dateFromValue(std::int64_t value) {
  return rt::dateToInt(rt::dateFromEpoch(value));
}

MiscWertungQueryFn& wertungQuery() {
  static MiscWertungQueryFn fn;
  return fn;
}

}  // namespace

// A time of an hour and more is typed with hours ("1:45:00,00", or seven and eight digits alone);
// it is given as minutes ("105:00,00"), since the display form has no hours. Under 24 hours.
std::string miscNormalizeTime(const std::string& input) {
  std::string t = trimBlanks(input);
  // The mask's empty places before the first digit are zeros ("__:_1,05"); one after a digit leaves
  // a place open, and the text is no time.
  bool digit = false;
  for (char& c : t) {
    if (isDigit(c)) {
      digit = true;
    } else if (c == '_') {
      if (digit) return "";
      c = '0';
    }
  }
  std::string hours, minutes, seconds, fraction;
  // Hours before a first of two colons (an open-water time "1:45:00,00"); the rest is read as a
  // time of minutes.
  if (const std::size_t first = t.find(':'); first != std::string::npos && t.find(':', first + 1) != std::string::npos) {
    hours = t.substr(0, first);
    t = t.substr(first + 1);
    if (hours.empty() || !miscIsDigits(hours)) return "";
    const std::size_t colon = t.find(':');
    // Minutes of an hour are two places, as the seconds of a minute.
    if (colon == 0 || colon > 2) return "";
  }
  const std::size_t colon = t.find(':'), comma = t.find(',');
  if (colon == std::string::npos && comma == std::string::npos) {
    // Digits alone fill from the right: hundredths, seconds, minutes, and from the seventh digit
    // hours with two places of minutes ("1450000" is 1:45:00,00).
    if (!miscIsDigits(t)) return "";
    t = padLeft(t, 5, '0');
    if (hours.empty() && t.size() > 6) {
      hours = t.substr(0, t.size() - 6);
      t = t.substr(t.size() - 6);
    }
    minutes = t.substr(0, t.size() - 4);
    seconds = t.substr(t.size() - 4, 2);
    fraction = t.substr(t.size() - 2);
  } else {
    // Where the user put a separator, it says what the digits are: minutes before ":", seconds
    // between ":" and ",", tenths and hundredths after ",".
    if (colon != std::string::npos && t.find(':', colon + 1) != std::string::npos)
      return "";  // a third colon: garbage after the time
    if (comma != std::string::npos && (t.find(',', comma + 1) != std::string::npos ||
                                       (colon != std::string::npos && comma < colon)))
      return "";
    const std::size_t secondsAt = colon == std::string::npos ? 0 : colon + 1;
    minutes = colon == std::string::npos ? "0" : t.substr(0, colon);
    seconds = t.substr(secondsAt, comma == std::string::npos ? std::string::npos : comma - secondsAt);
    fraction = comma == std::string::npos ? "" : t.substr(comma + 1);
    // Without a colon the digits before the comma fill from the right: seconds, then minutes
    // ("105,3" is 1:05,30).
    if (colon == std::string::npos && seconds.size() > 2) {
      minutes = seconds.substr(0, seconds.size() - 2);
      seconds = seconds.substr(seconds.size() - 2);
    }
    if (minutes.empty()) minutes = "0";
    if (!miscIsDigits(minutes) || !miscIsDigits(seconds) || !miscIsDigits(fraction) || seconds.size() > 2 ||
        fraction.size() > 2 || (comma != std::string::npos && fraction.empty()) ||
        (seconds.empty() && fraction.empty()))
      return "";
    seconds = padLeft(seconds, 2, '0');
    while (fraction.size() < 2) fraction += '0';
  }
  // Minutes after hours lie below 60; the whole time under 24 hours (a longer text of digits is no
  // swim time; intValue saturates, never wraps).
  if (!hours.empty() && (minutes.size() > 2 || intValue(minutes) > 59)) return "";
  const std::int64_t h = hours.empty() ? 0 : intValue(hours);
  if (h >= 24) return "";
  const std::int64_t m = h * 60 + intValue(minutes);
  if (m >= 24 * 60 || intValue(seconds) > 59) return "";
  return std::to_string(m) + ":" + seconds + "," + fraction;
}

bool miscPartialTime(const std::string& typed) {
  bool digit = false, open = false;
  for (char c : typed) {
    if (isDigit(c)) {
      digit = true;
      open = false;
    }
    if (c == '_' && digit) return true;
    if ((c == ':' || c == ',') && digit) open = true;
  }
  // "1:" or "1:33," is a time cut off from its end (BackSpace over a stored time), not 0:00,01.
  return open;
}

bool miscReadTime(const std::string& typed, std::string& display, std::int64_t& hundredths) {
  // Read without its empty places, "1:0_,__" would be some other time.
  if (miscPartialTime(typed)) return false;
  bool content = false;
  for (char c : typed)
    if (c != '_' && c != ':' && c != ',' && c != ' ' && c != '\t') content = true;
  const std::string normal = miscNormalizeTime(content ? typed : "");
  if (normal.empty()) return false;
  hundredths = intValue(convTime(0, normal, CONV_GERMAN, CONV_DB));
  // The mask may keep a leading zero of the minutes ("01:05,43").
  display = convTime(hundredths, "", CONV_DB, CONV_GERMAN);
  return true;
}

std::string miscTidyTime(const std::string& typed) {
  std::string display;
  std::int64_t hundredths = 0;
  if (!miscReadTime(typed, display, hundredths)) return typed;
  return display;
}

std::string miscNormalizeDecimal(const std::string& input) {
  std::string t = removeAll(input, '_');
  for (char& c : t)
    if (c == '.') c = ',';
  std::int64_t whole = 0;
  std::string fraction;
  std::size_t comma = t.find(',');
  if (comma != std::string::npos) {
    whole = intValue(t.substr(0, comma));
    std::size_t second = t.find(',', comma + 1);
    std::string raw =
        t.substr(comma + 1, second == std::string::npos ? std::string::npos : second - comma - 1);
    // The fraction's leading digits are tenths and hundredths: "12,5" is 12,50, "12,555" 12,55.
    std::size_t n = 0;
    while (n < raw.size() && isDigit(raw[n])) ++n;
    fraction = raw.substr(0, std::min<std::size_t>(n, 2));
    while (fraction.size() < 2) fraction += '0';
  } else {
    std::string digits;
    if (t.size() > 2) {
      whole = intValue(t.substr(0, t.size() - 2));
      digits = t.substr(t.size() - 2);
    } else {
      digits = t;
    }
    std::int64_t hundredths = intValue(digits);
    if (hundredths < 0) hundredths = 0;
    fraction = padLeft(std::to_string(hundredths), 2, '0');
  }
  return std::to_string(whole) + "," + fraction;
}

bool miscAmountCents(const std::string& typed, std::int64_t& cents) {
  std::string t = trimBlanks(typed);
  bool digit = false;
  for (char& c : t) {
    if (isDigit(c)) {
      digit = true;
    } else if (c == '_') {
      if (digit) return false;  // a place of the mask left open
      c = '0';
    } else if (c == '.') {
      c = ',';
    }
  }
  std::string whole, fraction;
  const std::size_t comma = t.find(',');
  if (comma == std::string::npos) {
    // Digits alone fill from the right, as the mask shows them: the last two are the cents.
    if (!miscIsDigits(t)) return false;
    t = padLeft(t, 3, '0');
    whole = t.substr(0, t.size() - 2);
    fraction = t.substr(t.size() - 2);
  } else {
    // A typed comma says where the euros end: "5,5" is 5,50.
    whole = t.substr(0, comma);
    fraction = t.substr(comma + 1);
    if (!miscIsDigits(whole) || !miscIsDigits(fraction) || fraction.size() > 2) return false;
    while (fraction.size() < 2) fraction += '0';
  }
  // Leading zeros aside, more digits than the largest amount has are beyond it (no overflow).
  std::size_t lead = 0;
  while (lead + 1 < whole.size() && whole[lead] == '0') ++lead;
  if (whole.size() - lead > 12) return false;
  cents = intValue(whole) * 100 + intValue(fraction);
  return cents <= kMiscAmountMaxCents;
}

std::string miscAmountMessage(const std::string& text, const std::string& label) {
  return "Der Wert „" + text + "“ für „" + label +
         "“ wird nicht übernommen: erlaubt ist ein Betrag von 0,00 bis 999999,99 (Euro und Cent, etwa 5,50).";
}

bool miscReadAmount(const std::string& text, const std::string& label, std::int64_t& cents, std::string& message) {
  message.clear();
  std::int64_t v = 0;
  if (miscAmountCents(text, v)) {
    cents = v;
    return true;
  }
  message = miscAmountMessage(text, label);
  return false;
}

std::string miscTidyAmount(const std::string& typed) {
  std::int64_t cents = 0;
  if (!miscAmountCents(typed, cents)) return typed;
  return std::to_string(cents / 100) + "," + padLeft(std::to_string(cents % 100), 2, '0');
}

std::int64_t miscSeconds(const std::string& swimTime) {
  std::size_t colon = swimTime.find(':');
  std::string rest = colon == std::string::npos ? swimTime : swimTime.substr(colon + 1);
  return intValue(rest.substr(0, rest.find(',')));
}

std::int64_t miscTextToInt(const std::string& text) {
  return intValue(text);
}

std::optional<std::int64_t> miscIntInRange(const std::string& text, std::int64_t lo, std::int64_t hi) {
  const std::int64_t v = intValue(text);  // saturates far above any range a reader asks for
  if (v < lo || v > hi) return std::nullopt;
  return v;
}

std::string miscNumberMessage(const std::string& text, const MiscNumberRule& rule, const std::string& label) {
  std::string m = "Der Wert „" + text + "“ für „" + label + "“ wird nicht übernommen: erlaubt ist " +
                  rule.what + " von " + std::to_string(rule.lo) + " bis " + std::to_string(rule.hi);
  if (rule.emptyIsNone) m += " oder ein leeres Feld";
  return m + ".";
}

bool miscReadNumber(const std::string& text, const MiscNumberRule& rule, const std::string& label,
                    std::int64_t& value, std::string& message) {
  message.clear();
  const std::string t = trimBlanks(text);
  if (t.empty() && rule.emptyIsNone) {
    value = 0;
    return true;
  }
  std::size_t i = 0;
  bool neg = false;
  if (!t.empty() && (t[0] == '+' || (t[0] == '-' && rule.lo < 0))) neg = t[i++] == '-';
  bool ok = i < t.size();
  for (std::size_t k = i; k < t.size(); ++k)
    if (!isDigit(t[k])) ok = false;
  if (ok) {
    // intValue saturates; 18 digits and more lie outside every range a field has.
    const std::int64_t v = t.size() - i > 18 ? INT64_MAX : intValue(t.substr(i));
    const std::int64_t signedValue = neg ? -v : v;
    if ((signedValue == 0 && rule.emptyIsNone) || (signedValue >= rule.lo && signedValue <= rule.hi)) {
      value = signedValue;
      return true;
    }
  }
  message = miscNumberMessage(text, rule, label);
  return false;
}

std::optional<std::int64_t> miscYearDate(const std::string& text) {
  const std::optional<std::int64_t> year = miscIntInRange(text, 0, 9999);
  if (!year) return std::nullopt;
  return *year * 10000;
}

double miscTextToDouble(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size() && isBlank(text[i])) ++i;
  if (i < text.size() && text[i] == '+') ++i;
  double v = 0.0;
  const auto r = std::from_chars(text.data() + i, text.data() + text.size(), v);
  return r.ec == std::errc() ? v : 0.0;
}

int miscIsDigits(const std::string& text) {
  for (char c : text)
    if (!isDigit(c)) return 0;
  return 1;
}

std::string miscFormatName(const std::string& surname, const std::string& firstName) {
  if (surname.empty() && firstName.empty()) return "";
  switch (prefsInt("Namensformat")) {
    case 0:
      return surname + ", " + firstName;
    case 1:
      return firstName + " " + surname;
    case 2:
      return convToUpper(surname) + " " + firstName;
    case 3:
      return convToUpper(surname) + ", " + firstName;
    case 4:
      return firstName + " " + convToUpper(surname);
    default:
      return "";
  }
}

std::string miscDeadlineText(std::int64_t date, std::int64_t time) {
  if (date < 1) return "";
  return "Meldeschluss: " + convDate(std::to_string(date), CONV_DB, CONV_GERMAN) + ", " +
         convTimeOfDay(std::to_string(time), CONV_DB, CONV_GERMAN, 0) + " Uhr";
}

std::string miscSplitName(const std::string& fullName, int part) {
  std::string surname = fullName, firstName;
  std::size_t comma = fullName.find(',');
  if (comma != std::string::npos && fullName.find(',', comma + 1) == std::string::npos) {
    surname = fullName.substr(0, comma);
    firstName = fullName.substr(comma + 1);
  } else if (std::size_t von = fullName.find(" von "); von != std::string::npos) {
    firstName = fullName.substr(0, von);
    surname = fullName.substr(von);
  }
  return trimBlanks(part == 0 ? surname : firstName);
}

std::int64_t miscSplitStrecke(const std::string& eventText, int part) {
  if (part == 1) return intValue(eventText.substr(0, eventText.find('m')));
  if (part == 2) {
    std::size_t b1 = eventText.find(' ');
    if (b1 == std::string::npos) return 0;
    std::size_t b2 = eventText.find(' ', b1 + 1);
    std::string stroke =
        trimBlanks(eventText.substr(b1 + 1, b2 == std::string::npos ? std::string::npos : b2 - b1 - 1));
    return intValue(convStrokeTechnique(stroke, "", CONV_GERMAN, CONV_DB, 0));
  }
  return 0;
}

int miscWeekNumber(std::int64_t dateValue) {
  return rt::dateIsoWeek(dateFromValue(dateValue));
}

std::string miscWeekdayName(std::int64_t dateValue, int shortName) {
  static const char* const kShort[] = {"So", "Mo", "Di", "Mi", "Do", "Fr", "Sa"};
  static const char* const kLong[] = {"Sonntag",    "Montag",  "Dienstag", "Mittwoch",
                                      "Donnerstag", "Freitag", "Sonnabend"};
  if (dateValue < 0) return "";
  int wd = rt::dateWeekday(dateFromValue(dateValue));  // 1 Monday .. 7 Sunday
  if (wd == 0) return "";
  int index = wd % 7;  // 0 Sunday
  return shortName ? kShort[index] : kLong[index];
}

std::string miscCountText(std::int64_t count, const std::string& singular, const std::string& plural,
                          int showNumber, int asWord, const std::string& separator) {
  static const char* const kWords[] = {"kein(e)", "ein(e)", "zwei", "drei", "vier", "fünf", "sechs",
                                       "sieben",  "acht",   "neun", "zehn", "elf",  "zwölf"};
  std::string out;
  if (showNumber == 1) {
    if (asWord == 1 && count >= 0 && count <= 12)
      out += kWords[count];
    else
      out += std::to_string(count);
    out += separator;
  }
  if (count == 1 || (count == 0 && asWord == 1))
    out += singular;
  else if (!plural.empty() && plural[0] == '-')
    out += singular + plural.substr(1);
  else
    out += plural;
  return out;
}

std::int64_t miscFactorial(std::int64_t n) {
  std::uint64_t f = 1;
  for (std::int64_t i = 2; i <= n; ++i) f *= static_cast<std::uint64_t>(i);
  return static_cast<std::int64_t>(f);
}

std::int64_t miscTimePart(std::int64_t number, int part) {
  switch (part) {
    case 0:
      return number / 10000;
    case 1:
      return (number % 10000) / 100;
    case 2:
      return number % 100;
    default:
      return 0;
  }
}

std::int64_t miscTimeDiff(std::int64_t a, std::int64_t b) {
  auto seconds = [](std::int64_t t) {
    std::string s = padLeft(std::to_string(t), 6, '0');
    return intValue(s.substr(0, s.size() - 4)) * 3600 + intValue(s.substr(s.size() - 4, 2)) * 60 +
           intValue(s.substr(s.size() - 2));
  };
  std::int64_t d = seconds(a) - seconds(b);
  if (d < 0) d = -d;
  return (d / 3600) * 10000 + ((d % 3600) / 60) * 100 + d % 60;
}

bool miscWertungFits(const MiscWertungRow& r, std::int64_t birthYear) {
  std::int64_t age = r.datumvon / 10000 - birthYear;
  switch (r.typ) {
    case 0:
      return r.jgvon / 10000 <= birthYear && (r.jgbis == 0 || birthYear <= r.jgbis / 10000);
    case 1:
      return r.jgvon <= age && (r.jgbis == 0 || age <= r.jgbis);
    case 2:
      return intValue(convYouthClass(std::to_string(r.jgvon), CONV_DB, CONV_AGE_MIN)) <= age &&
             (r.jgbis == 0 ||
              age <= intValue(convYouthClass(std::to_string(r.jgbis), CONV_DB, CONV_AGE_MAX)));
    // Masters class n covers the ages n to n+4, both inclusive.
    case 3:
      return r.jgvon <= age && (r.jgbis == 0 || age <= wertungMastersTop(r.jgbis));
    default:
      return true;
  }
}

void miscSetWertungQuery(MiscWertungQueryFn query) {
  wertungQuery() = std::move(query);
}

std::string miscWertungSql(std::int64_t eventId, std::int64_t gender) {
  return "SELECT veranstaltung.datumvon, wertung.jgvon, wertung.jgbis, wertung.typ"
         " FROM veranstaltung, wettkampf, wertung"
         " WHERE wettkampf.veranstaltung = veranstaltung.id"
         " AND wertung.wettkampf = wettkampf.id"
         " AND wettkampf.id = " +
         std::to_string(eventId) + " AND wettkampf.gens = " + std::to_string(gender);
}

int miscJahrgangInWertung(std::int64_t eventId, std::int64_t gender, std::int64_t birthYear) {
  std::vector<MiscWertungRow> rows;
  if (!wertungQuery() || !wertungQuery()(miscWertungSql(eventId, gender), rows)) return 0;
  for (const MiscWertungRow& r : rows)
    if (miscWertungFits(r, birthYear)) return 1;
  return 0;
}
