// One rule per kind of typed value, called wherever the value is typed on either side: birth dates
// and years, split distances, end times against their swim's splits, and the distance a time of a
// race is measured by.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// A birth date yyyymmdd (yyyy0000 for a year alone, 0 unknown) against today and, on the host side,
// the last day of the meet (0 none). The empty text when it is taken, else the message.
std::string valuesBirthDateMessage(std::int64_t date, std::int64_t today, std::int64_t meetEnd = 0);

// Metres a time of a race covers: the legs times the distance of one leg (an individual race is
// one leg; a count below one counts as one).
std::int64_t valuesRaceDistance(std::int64_t legs, std::int64_t legDistance);

// Faster than 0:19,00 per 50 m over the race's whole distance: the time is asked about before it is
// stored. False for no time or no distance.
inline constexpr std::int64_t kValuesFastestPer50 = 1900;
bool valuesTimeUnlikelyFast(std::int64_t hundredths, std::int64_t raceDistance);

// A split lies inside its race: more than 0 m and not beyond the race distance (when known, above
// 0). The empty text when it is taken, else the message naming the field "Distanz".
std::string valuesSplitDistanceMessage(std::int64_t distance, std::int64_t raceDistance);

// A time at `distance` metres of a swim (the end time: the race distance) against the splits of the
// same swim (distance, hundredths): the first split at a shorter distance whose time is not below
// it. Such a time is asked about before it is stored.
std::optional<std::pair<std::int64_t, std::int64_t>> valuesSplitNotBelow(
    std::int64_t time, std::int64_t distance, const std::vector<std::pair<std::int64_t, std::int64_t>>& splits);
// The question's first line for a time below such a split; `endTime` names the end time.
std::string valuesSplitNotBelowText(bool endTime, std::int64_t splitDistance, std::int64_t splitTime);

// Two bounds typed as "von" and "bis" of one field (dates yyyymmdd, years, ages, places; 0 leaves a
// bound open): the empty text when the range is taken, else the message naming the field and the
// bounds as the user typed them: "von" after "bis" is refused, never read as an empty range.
std::string valuesRangeMessage(std::int64_t from, std::int64_t to, const std::string& field,
                               const std::string& fromText, const std::string& toText);
// The same for two dates yyyymmdd, named as the date fields show them (dd.mm.yyyy).
std::string valuesDateRangeMessage(std::int64_t from, std::int64_t to, const std::string& field);

// A date that lies after another stored date it belongs before (an entry deadline after the meet's
// first day, a door opening after its session's start): the question's first line, empty when it
// does not. Asked about before it is stored, as a split below an earlier one is.
std::string valuesDeadlineAfterMeetText(std::int64_t deadline, std::int64_t meetBegin);
// Times of day hhmmss (0 none): the door opening after the session's start.
std::string valuesDoorsAfterStartText(std::int64_t doors, std::int64_t start);
