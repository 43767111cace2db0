// One rule per kind of typed value.
#include "swim/values.h"

#include "swim/conv.h"

std::string valuesBirthDateMessage(std::int64_t date, std::int64_t today, std::int64_t meetEnd) {
  // An unknown date passes before any comparison. The future check comes first, so a date beyond
  // both today and the meet gets the "Zukunft" message. With today 20240315, the bare year
  // 20240000 is taken and 20250000 is refused.
  if (date <= 0) return {};
  // A year alone (yyyy0000) lies before every day of its year.
  if (today > 0 && date > today) return "Das angegebene Geburtsdatum liegt in der Zukunft.";
  if (meetEnd > 0 && date > meetEnd) return "Das angegebene Geburtsdatum liegt nach der Veranstaltung.";
  return {};
}

std::int64_t valuesRaceDistance(std::int64_t legs, std::int64_t legDistance) {
  if (legDistance <= 0) return 0;
  // Four legs of 100 m give 400; a leg count of 0 with 100 m still gives 100, so a missing count
  // does not wipe out the distance.
  return (legs < 1 ? 1 : legs) * legDistance;
}

bool valuesTimeUnlikelyFast(std::int64_t hundredths, std::int64_t raceDistance) {
  if (hundredths <= 0 || raceDistance <= 0) return false;
  // Both sides are multiplied out instead of dividing, so no rounding shifts the limit. For 100 m
  // the limit is 3800 hundredths: 3799 * 50 = 189950 is below 1900 * 100 = 190000 and is flagged,
  // while exactly 3800 is not.
  return hundredths * 50 < kValuesFastestPer50 * raceDistance;
}

std::string valuesSplitDistanceMessage(std::int64_t distance, std::int64_t raceDistance) {
  // With an unknown race distance (0 or less) a positive split passes without an upper limit.
  if (distance > 0 && (raceDistance <= 0 || distance <= raceDistance)) return {};
  return "Der Wert „" + std::to_string(distance) +
         "“ für „Distanz“ wird nicht übernommen: erlaubt ist eine Strecke in Metern von 1 bis " +
         (raceDistance > 0 ? std::to_string(raceDistance) + " (die Streckenlänge des Wettkampfs)." : "99999.");
}

std::optional<std::pair<std::int64_t, std::int64_t>> valuesSplitNotBelow(
    std::int64_t time, std::int64_t distance, const std::vector<std::pair<std::int64_t, std::int64_t>>& splits) {
  if (time <= 0) return std::nullopt;
  std::optional<std::pair<std::int64_t, std::int64_t>> first;
  // The splits may come in any order, since the shortest offending distance is kept. An equal time
  // counts as a conflict. For 6000 at 100 m, the splits (75, 6100), (50, 6000), (25, 2900) give
  // (50, 6000).
  for (const auto& [d, t] : splits)
    if (d < distance && t > 0 && t >= time && (!first || d < first->first)) first = std::make_pair(d, t);
  return first;
}

std::string valuesSplitNotBelowText(bool endTime, std::int64_t splitDistance, std::int64_t splitTime) {
  return std::string(endTime ? "Die Endzeit" : "Die aktuelle Zwischenzeit") +
         " ist kleiner als die Zwischenzeit bei " + std::to_string(splitDistance) +
         " m: " + convTime(splitTime, "", CONV_DB, CONV_GERMAN) + ".";
}

std::string valuesRangeMessage(std::int64_t from, std::int64_t to, const std::string& field,
                               const std::string& fromText, const std::string& toText) {
  // Equal bounds form a valid range of one value.
  if (from <= 0 || to <= 0 || from <= to) return {};
  return "Der Bereich „von " + fromText + " bis " + toText + "“ für „" + field +
         "“ wird nicht übernommen: „von“ liegt nach „bis“.";
}

namespace {

std::string germanDate(std::int64_t date) {
  return convDate(std::to_string(date), CONV_DB, CONV_GERMAN);
}

// hhmmss as hh:mm.
std::string clock(std::int64_t hhmmss) {
  // 93000 gives hour 9 and minute 930 % 100 = 30, shown as "09:30"; the seconds are dropped.
  const std::string h = std::to_string(hhmmss / 10000), m = std::to_string(hhmmss / 100 % 100);
  return (h.size() < 2 ? "0" + h : h) + ":" + (m.size() < 2 ? "0" + m : m);
}

}  // namespace

std::string valuesDateRangeMessage(std::int64_t from, std::int64_t to, const std::string& field) {
  // An open bound is passed as empty text instead of being converted; that text never reaches a
  // message, because an open bound ends the check first.
  return valuesRangeMessage(from, to, field, from > 0 ? germanDate(from) : "", to > 0 ? germanDate(to) : "");
}

std::string valuesDeadlineAfterMeetText(std::int64_t deadline, std::int64_t meetBegin) {
  // Dates as yyyymmdd numbers sort in calendar order, so a plain comparison is enough. A deadline
  // on the first day itself raises no question.
  if (deadline <= 0 || meetBegin <= 0 || deadline <= meetBegin) return {};
  return "Der Meldeschluss " + germanDate(deadline) + " liegt nach dem Beginn der Veranstaltung am " +
         germanDate(meetBegin) + ".";
}

std::string valuesDoorsAfterStartText(std::int64_t doors, std::int64_t start) {
  if (doors <= 0 || start <= 0 || doors <= start) return {};
  return "Der Einlass um " + clock(doors) + " Uhr liegt nach dem Beginn des Abschnitts um " + clock(start) + " Uhr.";
}
