// One rule per kind of typed value.
#include "swim/values.h"

#include "swim/conv.h"

std::string valuesBirthDateMessage(std::int64_t date, std::int64_t today, std::int64_t meetEnd) {
  if (date <= 0) return {};
  // A year alone (yyyy0000) lies before every day of its year.
  if (today > 0 && date > today) return "Das angegebene Geburtsdatum liegt in der Zukunft.";
  if (meetEnd > 0 && date > meetEnd) return "Das angegebene Geburtsdatum liegt nach der Veranstaltung.";
  return {};
}

std::int64_t valuesRaceDistance(std::int64_t legs, std::int64_t legDistance) {
  if (legDistance <= 0) return 0;
  return (legs < 1 ? 1 : legs) * legDistance;
}

bool valuesTimeUnlikelyFast(std::int64_t hundredths, std::int64_t raceDistance) {
  if (hundredths <= 0 || raceDistance <= 0) return false;
  return hundredths * 50 < kValuesFastestPer50 * raceDistance;
}

std::string valuesSplitDistanceMessage(std::int64_t distance, std::int64_t raceDistance) {
  if (distance > 0 && (raceDistance <= 0 || distance <= raceDistance)) return {};
  return "Der Wert „" + std::to_string(distance) +
         "“ für „Distanz“ wird nicht übernommen: erlaubt ist eine Strecke in Metern von 1 bis " +
         (raceDistance > 0 ? std::to_string(raceDistance) + " (die Streckenlänge des Wettkampfs)." : "99999.");
}

std::optional<std::pair<std::int64_t, std::int64_t>> valuesSplitNotBelow(
    std::int64_t time, std::int64_t distance, const std::vector<std::pair<std::int64_t, std::int64_t>>& splits) {
  if (time <= 0) return std::nullopt;
  std::optional<std::pair<std::int64_t, std::int64_t>> first;
  for (const auto& [d, t] : splits)
    if (d < distance && t > 0 && t >= time && (!first || d < first->first)) first = std::make_pair(d, t);
  return first;
}

std::string valuesSplitNotBelowText(bool endTime, std::int64_t splitDistance, std::int64_t splitTime) {
  return std::string(endTime ? "Die Endzeit" : "Die aktuelle Zwischenzeit") +
         " ist kleiner als die Zwischenzeit bei " + std::to_string(splitDistance) +
         " m: " + convTime(splitTime, "", CONV_DB, CONV_GERMAN) + ".";
}
