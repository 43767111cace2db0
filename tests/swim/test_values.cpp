// The rules of the kinds of typed values: birth dates and years, the distance a race time is
// measured by, split distances, and times against the splits of their own swim.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "swim/values.h"

namespace {

constexpr const char* kFuture = "Das angegebene Geburtsdatum liegt in der Zukunft.";
constexpr const char* kAfterMeet = "Das angegebene Geburtsdatum liegt nach der Veranstaltung.";

TEST(Values, BirthDatesAndYearsByOneRule) {
  struct Case {
    std::int64_t date, today, meetEnd;
    const char* message;
  };
  const Case cases[] = {
      {20100201, 20261216, 0, ""},
      {20261216, 20261216, 0, ""},          // born today
      {20261217, 20261216, 0, kFuture},     // tomorrow
      {98980201, 20261216, 0, kFuture},     // 01.02.9898
      {20260000, 20261216, 0, ""},          // a year alone: this year
      {20270000, 20261216, 0, kFuture},     // next year
      {0, 20261216, 0, ""},                 // no birth date
      {20200000, 20261216, 20190615, kAfterMeet},  // a year after a past meet
      {20190000, 20261216, 20190615, ""},   // the meet's year
      {20270000, 20261216, 20270615, kFuture},     // a future meet: still not after today
  };
  for (const Case& c : cases)
    EXPECT_EQ(valuesBirthDateMessage(c.date, c.today, c.meetEnd), c.message) << c.date << " " << c.meetEnd;
}

// A relay's time is measured by all its legs: 4 x 100 m in 1:00,00 is questioned, 4 x 100 m in
// 3:20,00 is not, though one leg of 100 m in 3:20,00 would not be either.
TEST(Values, TimesAreMeasuredByTheWholeRace) {
  EXPECT_EQ(valuesRaceDistance(4, 100), 400);
  EXPECT_EQ(valuesRaceDistance(1, 50), 50);
  EXPECT_EQ(valuesRaceDistance(0, 50), 50);  // an individual race stored without a count
  EXPECT_EQ(valuesRaceDistance(4, 0), 0);
  struct Case {
    std::int64_t time, legs, leg;
    bool fast;
  };
  const Case cases[] = {
      {6000, 4, 100, true},   {6000, 1, 100, false}, {20000, 4, 100, false}, {15199, 4, 100, true},
      {15200, 4, 100, false}, {1899, 1, 50, true},   {1900, 1, 50, false},   {0, 4, 100, false},
      {6000, 4, 0, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(valuesTimeUnlikelyFast(c.time, valuesRaceDistance(c.legs, c.leg)), c.fast)
        << c.time << " " << c.legs << "x" << c.leg;
}

TEST(Values, ASplitLiesInsideItsRace) {
  EXPECT_EQ(valuesSplitDistanceMessage(25, 50), "");
  EXPECT_EQ(valuesSplitDistanceMessage(50, 50), "");  // at the finish, as stored splits may be
  EXPECT_EQ(valuesSplitDistanceMessage(350, 400), "");
  EXPECT_EQ(valuesSplitDistanceMessage(200, 0), "");  // race unknown: any distance above 0
  for (const auto& [distance, race] : std::vector<std::pair<std::int64_t, std::int64_t>>{{75, 50}, {51, 50}, {0, 50}, {0, 0}}) {
    const std::string m = valuesSplitDistanceMessage(distance, race);
    // The refusal names the field the distance was typed into.
    EXPECT_NE(m.find("„Distanz“"), std::string::npos) << distance << " " << race << ": " << m;
    EXPECT_NE(m.find("„" + std::to_string(distance) + "“"), std::string::npos) << m;
  }
  EXPECT_EQ(valuesSplitDistanceMessage(75, 50),
            "Der Wert „75“ für „Distanz“ wird nicht übernommen: erlaubt ist eine Strecke in Metern von 1 bis 50 (die "
            "Streckenlänge des Wettkampfs).");
}

// An end time faster than (or equal to) a split of the same swim, or a split not below an earlier
// one: the first such split is named.
TEST(Values, ATimeIsFoundBelowASplitOfItsOwnSwim) {
  const std::vector<std::pair<std::int64_t, std::int64_t>> splits = {{50, 3000}, {100, 6300}, {150, 9900}};
  struct Case {
    std::int64_t time, distance;
    std::int64_t splitDistance;  // 0: none
  };
  const Case cases[] = {
      {13000, 200, 0},    // slower than every split
      {9000, 200, 150},   // faster than the last
      {6000, 200, 100},   // faster than two: the first named
      {9900, 200, 150},   // equal to the last
      {6000, 100, 0},     // a split at 100 m is measured by the splits before it only
      {2900, 100, 50},
      {0, 200, 0},        // no time
  };
  for (const Case& c : cases) {
    const auto found = valuesSplitNotBelow(c.time, c.distance, splits);
    EXPECT_EQ(found ? found->first : 0, c.splitDistance) << c.time << " at " << c.distance;
  }
  EXPECT_EQ(valuesSplitNotBelowText(true, 150, 9900), "Die Endzeit ist kleiner als die Zwischenzeit bei 150 m: 1:39,00.");
  EXPECT_EQ(valuesSplitNotBelowText(false, 50, 3000),
            "Die aktuelle Zwischenzeit ist kleiner als die Zwischenzeit bei 50 m: 0:30,00.");
}

// A range "von"/"bis": reversed is refused, an open bound (0) and equal bounds are taken.
TEST(Values, ARangeIsRefusedOnlyWhenReversed) {
  struct Case {
    std::int64_t from, to;
    bool refused;
  };
  const Case cases[] = {
      {20261201, 20261231, false}, {20261231, 20261231, false}, {20261231, 20261230, true},
      {0, 20261201, false},        {20261231, 0, false},        {0, 0, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(!valuesDateRangeMessage(c.from, c.to, "Zeitraum").empty(), c.refused) << c.from << " " << c.to;
  EXPECT_EQ(valuesDateRangeMessage(20261231, 20261201, "Zeitraum"),
            "Der Bereich „von 31.12.2026 bis 01.12.2026“ für „Zeitraum“ wird nicht übernommen: „von“ liegt nach "
            "„bis“.");
  EXPECT_EQ(valuesRangeMessage(3, 2, "Platzierungen", "3", "2"),
            "Der Bereich „von 3 bis 2“ für „Platzierungen“ wird nicht übernommen: „von“ liegt nach „bis“.");
  EXPECT_EQ(valuesRangeMessage(2, 3, "Platzierungen", "2", "3"), "");
}

// A date or time of day that contradicts another stored one is named for the question; on the
// same day or minute, or with either unknown, nothing is asked.
TEST(Values, ADeadlineAfterTheMeetAndDoorsAfterTheStartAreAskedAbout) {
  EXPECT_EQ(valuesDeadlineAfterMeetText(20270601, 20260601),
            "Der Meldeschluss 01.06.2027 liegt nach dem Beginn der Veranstaltung am 01.06.2026.");
  EXPECT_NE(valuesDeadlineAfterMeetText(20260602, 20260601), "");
  for (const auto& [deadline, begin] : std::vector<std::pair<std::int64_t, std::int64_t>>{
           {20260601, 20260601}, {20260531, 20260601}, {0, 20260601}, {20270601, 0}})
    EXPECT_EQ(valuesDeadlineAfterMeetText(deadline, begin), "") << deadline << " " << begin;
  EXPECT_EQ(valuesDoorsAfterStartText(91500, 90000),
            "Der Einlass um 09:15 Uhr liegt nach dem Beginn des Abschnitts um 09:00 Uhr.");
  EXPECT_NE(valuesDoorsAfterStartText(90001, 90000), "");
  for (const auto& [doors, start] : std::vector<std::pair<std::int64_t, std::int64_t>>{
           {90000, 90000}, {83000, 90000}, {0, 90000}, {91500, 0}})
    EXPECT_EQ(valuesDoorsAfterStartText(doors, start), "") << doors << " " << start;
}

}  // namespace
