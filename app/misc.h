// General text, date and number functions: swim times, decimals, names, weeks, count phrases, age groups.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// Swim time text m:ss,hh from what a user typed; empty when it is no valid swim time. Digits alone
// fill from the right ("10530" is 1:05,30); where separators were typed, the digits before ":" are
// minutes, between ":" and "," seconds, after "," tenths and hundredths ("1:05,3" is 1:05,30, "33,5"
// 0:33,50); without a colon the digits before "," fill from the right ("105,3" is 1:05,30). The mask's empty places before the first digit count as zeros.
std::string miscNormalizeTime(const std::string& text);
// The message for a typed time that forms no time.
inline constexpr const char* kMiscTimeInvalid = "Die eingegebene Zeit ist ungültig.";
// A time typed only partly: an empty place ("_") after a digit, as in "1:0_,__", or a separator
// with no digit after it, as in "1:".
bool miscPartialTime(const std::string& typed);
// A typed swim time to be stored: true with its display form m:ss,hh and its hundredths (a text of
// blanks and mask characters only is 0:00,00); false when the text forms no time or only part of
// one.
bool miscReadTime(const std::string& typed, std::string& display, std::int64_t& hundredths);
// A time field's text once left: its display form, or the text as typed when it forms no time, so
// that saving refuses it instead of storing 0.
std::string miscTidyTime(const std::string& typed);
// Decimal text: integer, comma, two digits of hundredths ("12.5" gives "12,50").
std::string miscNormalizeDecimal(const std::string& text);
// Amounts of money (fees) in cents: 0 to 999999,99.
inline constexpr std::int64_t kMiscAmountMaxCents = 99999999;
// A typed amount in cents: digits alone fill from the right as the mask shows them ("550" is 5,50);
// a typed comma (or point) ends the euros ("5,5" is 5,50). The mask's empty places before the first
// digit are zeros. False for anything else, more than two decimals or beyond the largest amount.
bool miscAmountCents(const std::string& typed, std::int64_t& cents);
// A stored amount as sums and products take it: within the largest amount either way (a value
// written before amounts were checked, or read from a file, cannot make a total overflow).
inline std::int64_t miscAmountStored(std::int64_t cents) {
  return cents < -kMiscAmountMaxCents ? -kMiscAmountMaxCents : cents > kMiscAmountMaxCents ? kMiscAmountMaxCents : cents;
}
// The message for a refused amount, naming the field by its caption.
std::string miscAmountMessage(const std::string& text, const std::string& label);
// miscAmountCents with the message of a refusal.
bool miscReadAmount(const std::string& text, const std::string& label, std::int64_t& cents, std::string& message);
// An amount field's text once left: "5,50", or the text as typed when it is no amount, so that
// saving refuses it instead of storing another amount.
std::string miscTidyAmount(const std::string& typed);
// Integer value of the seconds of a swim time text.
std::int64_t miscSeconds(const std::string& swimTime);
// Whole number of a text: leading blanks, tabs and line ends, an optional sign, the digits up to the
// first other character; 0 without digits, the largest value instead of an overflow. The one reader
// of whole numbers typed or stored as text.
std::int64_t miscTextToInt(const std::string& text);
// Decimal number (a point as separator) after leading blanks and an optional sign; 0 without one.
double miscTextToDouble(const std::string& text);
// 1 when every character is a digit (also for the empty text), else 0.
int miscIsDigits(const std::string& text);
// Surname and first name joined by the setting "Namensformat" (0 to 4; other values: empty). A person
// without either name gives the empty text, not a lone separator.
std::string miscFormatName(const std::string& surname, const std::string& firstName);
// "Meldeschluss: dd.mm.yyyy, hh:mm Uhr" of a deadline (date yyyymmdd, time hhmmss); the empty text
// when there is no deadline date.
std::string miscDeadlineText(std::int64_t date, std::int64_t time);
// Part 0 surname, other parts first name of "Berg, Hans" or "Hans von Berg", trimmed.
std::string miscSplitName(const std::string& fullName, int part);
// "100m Brust": part 1 the distance, part 2 the stroke code, other parts 0.
std::int64_t miscSplitStrecke(const std::string& eventText, int part);
// ISO 8601 week number of a date value (seconds since 1970, local time).
int miscWeekNumber(std::int64_t dateValue);
// German weekday name ("Montag", short "Mo"); empty for an invalid date value.
std::string miscWeekdayName(std::int64_t dateValue, int shortName);
// A count phrase such as "5 Ergebnisse" or "kein(e) Verein".
std::string miscCountText(std::int64_t count, const std::string& singular, const std::string& plural,
                          int showNumber, int asWord, const std::string& separator);
// n! (1 for n below 2).
std::int64_t miscFactorial(std::int64_t n);
// Part 0: number div 10000; 1: (number mod 10000) div 100; 2: number mod 100; other parts 0.
std::int64_t miscTimePart(std::int64_t number, int part);
// Absolute difference of two times of day hhmmss, as hhmmss.
std::int64_t miscTimeDiff(std::int64_t a, std::int64_t b);
// The whole number of a text (read as miscTextToInt reads it) when it lies in [lo, hi], else
// nothing, however many digits it has. Readers check a number here before they multiply or add
// with it, so no text of a file can overflow what they compute.
std::optional<std::int64_t> miscIntInRange(const std::string& text, std::int64_t lo, std::int64_t hi);
// A birth-year bound "yyyy" as the date yyyy0000 (an empty text or 0 stays 0, the open bound);
// nothing when the text is no year 0-9999.
std::optional<std::int64_t> miscYearDate(const std::string& text);

// The rule of a kind of typed whole-number field: its range, whether an empty field (or 0) stands
// for "none" (0), and what the message calls an allowed value.
struct MiscNumberRule {
  std::int64_t lo = 0;
  std::int64_t hi = 0;
  bool emptyIsNone = false;
  const char* what = "eine ganze Zahl";
};
// Birth years and other years typed as yyyy.
inline constexpr std::int64_t kMiscYearMin = 1900;
inline constexpr std::int64_t kMiscYearMax = 2100;
inline constexpr MiscNumberRule kMiscNumberYear{kMiscYearMin, kMiscYearMax, true, "ein Jahr"};
// Club numbers, membership numbers and federation ids: at most nine digits.
inline constexpr MiscNumberRule kMiscNumberCode{0, 999999999, true, "eine ganze Zahl"};
// Counts a page makes rows, columns, heats or starts of (starts per athlete, heats, free columns,
// fee items): 0 to 999.
inline constexpr MiscNumberRule kMiscNumberCount{0, 999, true, "eine Anzahl"};
// Swimmers of one start (the "4" of "4 x 100m"): 1 to 99.
inline constexpr MiscNumberRule kMiscNumberLegs{1, 99, true, "eine Anzahl"};
// Numbers of sessions, events and relay teams: 1 to 999.
inline constexpr MiscNumberRule kMiscNumberOrdinal{1, 999, true, "eine Nummer"};
// Places of a result and of a range of places: 1 to 9999.
inline constexpr MiscNumberRule kMiscNumberPlace{1, 9999, true, "ein Platz"};
// Lanes of a pool: 0 to 99.
inline constexpr MiscNumberRule kMiscNumberLane{0, 99, true, "eine Bahn"};
// Course lengths in metres: 1 to 100.
inline constexpr MiscNumberRule kMiscNumberCourse{1, 100, true, "eine Bahnlänge in Metern"};
// Distances in metres (a leg, a split, an event): 1 to 99999.
inline constexpr MiscNumberRule kMiscNumberDistance{1, 99999, true, "eine Strecke in Metern"};
// Percentages of an improvement target: 0 to 1000.
inline constexpr MiscNumberRule kMiscNumberPercent{0, 1000, true, "ein Prozentwert"};
// The percentage a best time is scaled by ((200 - P) times its seconds): 1 to 199.
inline constexpr MiscNumberRule kMiscNumberTimePercent{1, 199, true, "ein Prozentwert"};
// An athlete's age (a competition age): 0 to 150.
inline constexpr MiscNumberRule kMiscNumberAge{0, 150, true, "ein Alter"};
// A relay's total age: 0 to 9999, as a file's "n+".
inline constexpr MiscNumberRule kMiscNumberTotalAge{0, 9999, true, "ein Alter"};
// Measures on a printed page in millimetres (column width, row height): 1 to 200, within the short
// side of a sheet, so that a row always fits a page.
inline constexpr MiscNumberRule kMiscNumberMillimetres{1, 200, true, "ein Maß in Millimetern"};
// The first page number of a document: 1 to 99999.
inline constexpr MiscNumberRule kMiscNumberPage{1, 99999, true, "eine Seitenzahl"};
// Minutes and seconds of a pause or a time of the schedule (two digits).
inline constexpr MiscNumberRule kMiscNumberMinutes{0, 99, true, "eine Minutenzahl"};
inline constexpr MiscNumberRule kMiscNumberSeconds{0, 59, true, "eine Sekundenzahl"};
inline constexpr MiscNumberRule kMiscNumberHours{0, 23, true, "eine Stundenzahl"};
// Minutes between two backups: up to a year.
inline constexpr MiscNumberRule kMiscNumberInterval{0, 525600, true, "eine Zahl von Minuten"};
// Network ports: 1 to 65535.
inline constexpr MiscNumberRule kMiscNumberPort{1, 65535, true, "ein Port"};
// A count clamped to the rule's range where a value read back from the database is used as a count
// of rows or columns, so that no stored value makes a page loop or allocate without bound.
inline std::int64_t miscClampCount(std::int64_t value, const MiscNumberRule& rule) {
  return value < rule.lo ? rule.lo : value > rule.hi ? rule.hi : value;
}
// Reads a typed whole number by its rule: blanks around it, a "+" (a "-" only where the range has
// negative values) and digits, nothing else. True with the value; false with the German message
// naming the field (its caption as the page shows it) when the text is no whole number or lies
// outside the range. Never overflows, however many digits are typed.
bool miscReadNumber(const std::string& text, const MiscNumberRule& rule, const std::string& label,
                    std::int64_t& value, std::string& message);
// The message of miscReadNumber for a refused text.
std::string miscNumberMessage(const std::string& text, const MiscNumberRule& rule, const std::string& label);
// A swim time or test time is under 24 hours: the largest time in hundredths.
inline constexpr std::int64_t kMiscTimeMaxHundredths = 24LL * 360000 - 1;

// One rating of a club meet event, as the age-group test reads it.
struct MiscWertungRow {
  std::int64_t datumvon = 0;  // first day of the meet, yyyymmdd
  std::int64_t jgvon = 0;
  std::int64_t jgbis = 0;
  std::int64_t typ = 0;  // 0 birth year, 1 age, 2 youth class, 3 Masters, 4 Masters relay
};
// Whether an athlete of the birth year fits one rating (Masters class n covers ages n to n+4).
bool miscWertungFits(const MiscWertungRow& row, std::int64_t birthYear);
// Runs the age-group query on the club database; installed by the database layer. Returns false
// when the query fails.
using MiscWertungQueryFn = std::function<bool(const std::string& sql, std::vector<MiscWertungRow>& rows)>;
void miscSetWertungQuery(MiscWertungQueryFn query);
// The query of the ratings of an event and gender.
std::string miscWertungSql(std::int64_t eventId, std::int64_t gender);
// 1 when the birth year fits at least one rating of the event for the gender, else 0.
int miscJahrgangInWertung(std::int64_t eventId, std::int64_t gender, std::int64_t birthYear);

namespace misc {
// Decimal text of a whole number, as statements and list cells write it.
inline std::string num(std::int64_t v) {
  return std::to_string(v);
}
}  // namespace misc
