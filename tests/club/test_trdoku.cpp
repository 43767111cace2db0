// Training documentation's data without the page: the units of a month, for a group and for a person.
#include "club/trdoku.h"
#include "verein_test.h"

namespace {

class TrdokuTest : public VereinTest {};

// The first and last day belong to the month, the days beside it do not; the group's units and,
// the twin, the person's are both bounded so. Each unit counts the persons attending it.
TEST_F(TrdokuTest, UnitsOfAMonthFromItsFirstToItsLastDay) {
  clubs();  // Anna: address 2
  ve({"INSERT INTO gruppe (id, name, jgvon, jgbis) VALUES (5, 'A', 0, 0)"});
  const std::int64_t dates[] = {20240430, 20240501, 20240531, 20240601};
  for (int k = 0; k < 4; ++k) {
    const std::string unit = std::to_string(k);
    ve({"INSERT INTO einheit (id, datum, zeit, dauer, anm, typ) VALUES (" + unit + ", " + std::to_string(dates[k]) +
            ", 1800, 90, '', 0)",
        "INSERT INTO anwesenheit (id, einheit, adresse, gruppe, stunden) VALUES (" + std::to_string(2 * k) + ", " +
            unit + ", -1, 5, 90)",
        "INSERT INTO anwesenheit (id, einheit, adresse, gruppe, stunden) VALUES (" + std::to_string(2 * k + 1) + ", " +
            unit + ", 2, -1, 90)"});
  }
  struct Case {
    bool group;
    std::int64_t id;
    int year, month;
    std::vector<std::int64_t> dates;
  } cases[] = {
      {true, 5, 2024, 5, {20240501, 20240531}}, {false, 2, 2024, 5, {20240501, 20240531}},
      {true, 5, 2024, 4, {20240430}},           {false, 2, 2024, 6, {20240601}},
      {false, 3, 2024, 5, {}},
  };
  for (const Case& c : cases) {
    std::vector<TRDOKU_UNIT> units;
    ASSERT_EQ(trdokuQueryUnits(c.group, c.id, c.year, c.month, units), 1);
    std::vector<std::int64_t> got;
    for (const TRDOKU_UNIT& u : units) {
      got.push_back(u.iDatum);
      EXPECT_EQ(u.iSportler, 1) << u.iDatum;
    }
    EXPECT_EQ(got, c.dates) << c.group << " " << c.month;
  }
}

// A unit's time of day: 0 is none; the first minute of the day is one.
TEST(TrdokuTexts, TimeOfDay) {
  const std::pair<std::int64_t, const char*> cases[] = {{0, ""}, {1, "00:01"}, {1800, "18:00"}, {2359, "23:59"}};
  for (const auto& [time, text] : cases) EXPECT_EQ(trdokuTimeText(time), text) << time;
}

}  // namespace
