// Training evaluation without the page: units of a group or a person in a range, their metres per
// zone, stroke and body part, the periods they fold into and the order and labels of the rows.
#include "club/trausw.h"
#include "test_trwasser_units.h"
#include "verein_test.h"

namespace {

// Stores units through a shared helper or plain SQL, collects them into a map keyed by unit id and
// folds that map into periods. Collecting reads the database; the period test needs no stored
// units and fills its map by hand. Folding adds a "Gesamt" entry over all units, which the row
// order puts last. The same key text can mean different periods, so a label needs the grouping
// that made the key.
class TrauswTest : public VereinTest {
 protected:
  void SetUp() override {
    VereinTest::SetUp();
    ve({"INSERT INTO gruppe (id, name, jgvon, jgbis) VALUES (5, 'Masters', 1950, 1990)",
        "INSERT INTO gruppe (id, name, jgvon, jgbis) VALUES (6, 'Jugend', 2008, 2012)"});
  }
  static std::int64_t unit(std::int64_t datum, std::initializer_list<const char*> lines, std::int64_t group,
                           const std::vector<std::int64_t>& athletes) {
    return trwasserTestUnit(datum, lines, group, athletes);
  }
  static TRAUSW_MAP collect(bool group, std::int64_t id, std::int64_t from, std::int64_t to) {
    TRAUSW_MAP units;
    trauswCollectUnits(group, id, from, to, units);
    return units;
  }
  // Gives the keys in the map's own iteration order; checks of the displayed order go through
  // trauswRowOrder instead.
  static std::vector<std::string> keys(const TRAUSW_MAP& m) {
    std::vector<std::string> out;
    for (const auto& [k, v] : m) out.push_back(k);
    return out;
  }
};

TEST_F(TrauswTest, AGroupUnitCountsOnceAndAPersonFindsEveryUnitOfHis) {
  // Ids 100 to 119 include 105, so the person looked up below attends this unit as well.
  std::vector<std::int64_t> twenty;
  for (int i = 0; i < 20; ++i) twenty.push_back(100 + i);
  const std::int64_t a = unit(20240503, {"BZ2 4x100m 50%Fr 50%Br"}, 5, twenty);
  const std::int64_t b = unit(20240510, {"BZ1 400m Lg"}, 6, {105});
  const std::int64_t c = unit(20240531, {"BZ3 200m"}, -1, {105});  // no group row
  unit(20240601, {"BZ3 200m"}, 5, {105});                           // after the range

  TRAUSW_MAP m = collect(true, 5, 20240503, 20240531);
  // Of the four units only the first fits: the second belongs to group 6, the third has no group
  // and the fourth lies one day after the range.
  ASSERT_EQ(keys(m), (std::vector<std::string>{std::to_string(a)}));
  const TRAUSWERTUNG& r = m.at(std::to_string(a));
  EXPECT_EQ(r.iDatum, 20240503);
  // 4 x 100 m is 400 m, counted once for the group; adding it per athlete would give 8000.
  EXPECT_FLOAT_EQ(r.fGesamt, 400);
  EXPECT_FLOAT_EQ(r.mfTeilBZ.at("2"), 400);
  EXPECT_EQ(r.mfTeilBZ.size(), 1u);
  EXPECT_FLOAT_EQ(r.fTeilFr, 200);
  EXPECT_FLOAT_EQ(r.fTeilBr, 200);
  EXPECT_FLOAT_EQ(r.fTeilGes, 400);
  EXPECT_FLOAT_EQ(r.fTeilDe + r.fTeilRu + r.fTeilHS + r.fTeilNS + r.fTeilSko + r.fTeilAr + r.fTeilBe + r.fTeilStr, 0);

  // The person: every unit he is ticked in, whatever the group; both bounds included.
  m = collect(false, 105, 20240503, 20240531);
  EXPECT_EQ(keys(m).size(), 3u);
  EXPECT_EQ(m.count(std::to_string(b)) + m.count(std::to_string(c)), 2u);
  // Of the 400 m marked Lg a quarter, 100 m, falls to fTeilDe.
  EXPECT_FLOAT_EQ(m.at(std::to_string(b)).fTeilDe, 100);
  // Moving both bounds inwards by one day drops the units of 3 and 31 May and leaves only the one
  // of 10 May.
  m = collect(false, 105, 20240504, 20240530);
  EXPECT_EQ(keys(m), (std::vector<std::string>{std::to_string(b)}));
  // Nobody, no range: nothing.
  EXPECT_TRUE(collect(false, 999, 20240101, 20241231).empty());
  EXPECT_TRUE(collect(true, 5, 20240601, 20240501).empty());
}

TEST_F(TrauswTest, TasksWithoutSharesUnitsWithoutTasksAndOtherKinds) {
  // Both tasks together are 400 + 100 = 500 m; the task added by SQL below brings another 3 x 25 =
  // 75 m in zone 8.
  const std::int64_t a = unit(20240503, {"BZ2 4x100m 50%Fr 50%Br", "BZ4 2x50m"}, 5, {});
  // A task without share row, a unit without tasks and a unit of another kind.
  ve({"INSERT INTO wasseraufgabe (id, einheit, nr, bz, dauer, wiederholung, gesamt, anm) VALUES (50, " +
          std::to_string(a) + ", 2, 8, 0, 3, 25, '')",
      "INSERT INTO einheit (id, datum, zeit, dauer, anm, typ) VALUES (40, 20240504, 0, 30, '', 0)",
      "INSERT INTO anwesenheit (id, einheit, gruppe, stunden) VALUES (40, 40, 5, 30)",
      "INSERT INTO einheit (id, datum, zeit, dauer, anm, typ) VALUES (41, 20240505, 0, 30, '', 1)",
      "INSERT INTO anwesenheit (id, einheit, gruppe, stunden) VALUES (41, 41, 5, 30)",
      "INSERT INTO wasseraufgabe (id, einheit, nr, bz, dauer, wiederholung, gesamt, anm) VALUES (51, 41, 0, 1, 0, 1, "
      "100, '')"});
  TRAUSW_MAP m = collect(true, 5, 20240501, 20240531);
  ASSERT_EQ(m.size(), 3u);
  const TRAUSWERTUNG& r = m.at(std::to_string(a));
  EXPECT_FLOAT_EQ(r.fGesamt, 575);
  EXPECT_FLOAT_EQ(r.mfTeilBZ.at("8"), 75);
  EXPECT_FLOAT_EQ(r.mfTeilBZ.at("4"), 100);
  EXPECT_FLOAT_EQ(r.fTeilGes, 500);  // the task without shares counts in no class
  // The remaining 100 m of the 500 are the 2x50m line, which names no stroke: it counts in
  // fTeilGes but not as Fr or Br.
  EXPECT_FLOAT_EQ(r.fTeilFr + r.fTeilBr, 400);
  // A unit without tasks still gets its entry, with its date and 0 m, so it keeps a row in the
  // evaluation.
  EXPECT_EQ(m.at("40").iDatum, 20240504);
  EXPECT_FLOAT_EQ(m.at("40").fGesamt, 0);
  EXPECT_FLOAT_EQ(m.at("41").fGesamt, 100);

  TRAUSW_MAP periods;
  EXPECT_EQ(trauswFoldPeriods(m, TRAUSW_EINHEIT, periods), TRAUSW_EINHEIT);
  EXPECT_EQ(periods.size(), 4u);  // three units and "Gesamt"
  // 575 + 0 + 100 m. The 100 m in zone 1 come from unit 41 alone, although its typ differs.
  EXPECT_FLOAT_EQ(periods.at("Gesamt").fGesamt, 675);
  EXPECT_FLOAT_EQ(periods.at("Gesamt").mfTeilBZ.at("1"), 100);
  EXPECT_EQ(periods.at("Gesamt").iDatum, 0);
  EXPECT_EQ(trauswRowOrder(periods), (std::vector<std::string>{std::to_string(a), "40", "41", "Gesamt"}));
}

TEST_F(TrauswTest, PeriodKeysAndFolding) {
  struct {
    std::int64_t date;
    int grouping;
    const char* key;
  } cases[] = {
      {20240205, TRAUSW_TAG, "2024-36"},   {20240205, TRAUSW_WOCHE, "2024-6"}, {20240205, TRAUSW_MONAT, "2024-2"},
      {20240205, TRAUSW_JAHR, "2024"},     {20240205, TRAUSW_EINHEIT, ""},     {20240205, 7, ""},
      {20241231, TRAUSW_TAG, "2024-366"},  {20220101, TRAUSW_WOCHE, "2021-52"}, {20221226, TRAUSW_WOCHE, "2022-52"},
      {20241231, TRAUSW_WOCHE, "2025-1"},  {20250101, TRAUSW_WOCHE, "2025-1"}, {20210103, TRAUSW_WOCHE, "2020-53"},
  };
  // Day keys count within the year: 5 February is 31 + 5 = 36, and 31 December 2024 is 366 in a
  // leap year. Week keys follow ISO weeks and carry the week's year, not the date's: Saturday 1
  // January 2022 is still week 52 of 2021, while Tuesday 31 December 2024 is already week 1 of
  // 2025. Grouping by unit and the unknown grouping 7 give an empty key.
  for (const auto& c : cases) EXPECT_EQ(trauswPeriodKey(c.date, c.grouping), c.key) << c.date << " " << c.grouping;

  // Units 1 and 2 share a calendar year but not a week's year; units 3 and 4 share a week but not
  // a year. A key built from the date's year would merge or split them wrongly.
  TRAUSW_MAP units;
  units["1"].iDatum = 20220101;
  units["1"].fGesamt = 100;
  units["1"].mfTeilBZ["2"] = 100;
  units["2"].iDatum = 20221226;
  units["2"].fGesamt = 50;
  units["3"].iDatum = 20241231;
  units["3"].fGesamt = 10;
  units["3"].fTeilFr = 10;
  units["4"].iDatum = 20250101;
  units["4"].fGesamt = 20;
  units["4"].fTeilFr = 5;
  units["4"].mfTeilBZ["2"] = 20;
  TRAUSW_MAP weeks;
  trauswFoldPeriods(units, TRAUSW_WOCHE, weeks);
  EXPECT_EQ(trauswRowOrder(weeks), (std::vector<std::string>{"2021-52", "2022-52", "2025-1", "Gesamt"}));
  // Units 3 and 4 fall into one week: 10 + 20 m in total and 10 + 5 m Fr.
  EXPECT_FLOAT_EQ(weeks.at("2025-1").fGesamt, 30);
  EXPECT_FLOAT_EQ(weeks.at("2025-1").fTeilFr, 15);
  // The label shows only the week number, so two rows read "52"; the year in the key keeps them
  // apart.
  EXPECT_EQ(trauswRowLabel("2021-52", weeks.at("2021-52"), TRAUSW_WOCHE), "52");
  EXPECT_EQ(trauswRowLabel("2022-52", weeks.at("2022-52"), TRAUSW_WOCHE), "52");
  EXPECT_EQ(trauswRowLabel("2025-1", weeks.at("2025-1"), TRAUSW_WOCHE), "1");
  EXPECT_FLOAT_EQ(weeks.at("Gesamt").fGesamt, 180);
  // 100 + 20 m; units 2 and 3 have no entry for zone 2 and add nothing.
  EXPECT_FLOAT_EQ(weeks.at("Gesamt").mfTeilBZ.at("2"), 120);

  // Each grouping folds into its own map, because "2025-1" is a week, a month or a day depending
  // on the grouping.
  TRAUSW_MAP months, years, days;
  trauswFoldPeriods(units, TRAUSW_MONAT, months);
  // Months are ordered by number within the year, and December 2024 stands apart from January 2025
  // although both dates share a week.
  EXPECT_EQ(trauswRowOrder(months), (std::vector<std::string>{"2022-1", "2022-12", "2024-12", "2025-1", "Gesamt"}));
  EXPECT_EQ(trauswRowLabel("2022-12", months.at("2022-12"), TRAUSW_MONAT), "12/2022");
  trauswFoldPeriods(units, TRAUSW_JAHR, years);
  EXPECT_EQ(trauswRowOrder(years), (std::vector<std::string>{"2022", "2024", "2025", "Gesamt"}));
  EXPECT_FLOAT_EQ(years.at("2022").fGesamt, 150);
  EXPECT_EQ(trauswRowLabel("2024", years.at("2024"), TRAUSW_JAHR), "2024");
  EXPECT_EQ(trauswRowLabel("Gesamt", years.at("Gesamt"), TRAUSW_JAHR), "Gesamt");
  // Two units of one day are one day period, and two rows by unit.
  units["5"].iDatum = 20250101;
  trauswFoldPeriods(units, TRAUSW_TAG, days);
  // Four different dates among the five units, plus "Gesamt".
  EXPECT_EQ(days.size(), 5u);
  EXPECT_EQ(trauswRowLabel("2025-1", days.at("2025-1"), TRAUSW_TAG), "01.01.2025");

  // Without units only the zero total.
  TRAUSW_MAP none;
  trauswFoldPeriods({}, TRAUSW_MONAT, none);
  EXPECT_EQ(keys(none), (std::vector<std::string>{"Gesamt"}));
  EXPECT_FLOAT_EQ(none.at("Gesamt").fGesamt, 0);
}

TEST_F(TrauswTest, AFailingShareReadKeepsTheMetresReadBefore) {
  // The unit is stored while the share table still exists; only the later reading meets the
  // missing table.
  const std::int64_t a = unit(20240503, {"BZ2 4x100m 50%Fr 50%Br"}, 5, {});
  // The share table is gone: the reads fail (reported) and the unit keeps its metres and zones.
  ve({"DROP TABLE wasserteilarbeit"});
  TRAUSW_MAP m = collect(true, 5, 20240501, 20240531);
  ASSERT_EQ(m.size(), 1u);
  EXPECT_FLOAT_EQ(m.at(std::to_string(a)).fGesamt, 400);
  EXPECT_FLOAT_EQ(m.at(std::to_string(a)).mfTeilBZ.at("2"), 400);
  // The strokes come from the share table, so they stay 0 while metres and zones, taken from the
  // tasks, survive.
  EXPECT_FLOAT_EQ(m.at(std::to_string(a)).fTeilFr, 0);
  EXPECT_FALSE(dbErrorReport("", 0).empty());
}

}  // namespace
