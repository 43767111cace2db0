// Protocol data: split points by code and per competition with their cache, the heat rows, end
// times and splits, the arrival order and the adjustment of swapped arrivals.
#include "../db/writers_test.h"
#include "app/misc.h"
#include "app/sys.h"
#include "db/wkcore.h"
#include "meet/wkprot.h"
#include "meet/wkprot_lane.h"
#include "meet_fixture.h"

namespace {

TEST(WkprotSplits, PointsByCode) {
  struct Case {
    std::int64_t code, total;
    std::vector<std::int64_t> distances;
  } cases[] = {
      {0, 100, {25, 50, 75}},
      {1, 200, {50, 100, 150}},
      {2, 400, {50, 150, 250, 350}},
      {3, 400, {100, 200, 300}},  // 4 x 100 m relay
      {3, 50, {}},
      {7, 50, {}},
      {1, 25, {}},
      {2, 100, {50}},
      {2, 50, {}},
      {4, 0, {}},
      {7, 1500, {}},
  };
  for (const Case& c : cases) {
    const std::int64_t n = wkprotSplitCountByCode(c.code, c.total);
    std::vector<std::int64_t> got;
    for (std::int64_t k = 1; k <= n; ++k) got.push_back(wkprotSplitDistanceByCode(c.code, k));
    EXPECT_EQ(got, c.distances) << c.code << " " << c.total;
  }
  EXPECT_EQ(wkprotSplitCountByCode(2, 1500), 15);
  EXPECT_EQ(wkprotSplitDistanceByCode(2, 15), 1450);
  EXPECT_EQ(wkprotSplitDistanceByCode(7, 3), 0);
  EXPECT_EQ(wkprotSplitDistanceByCode(2, 0), 0);
}

class WkprotTest : public WritersTest {
 protected:
  void SetUp() override {
    WritersTest::SetUp();
    wkprotReset();
    for (const std::string& s : meetFixture()) wk({s});
    wk({"INSERT INTO wettkampf (id, abschnitt, nr, sortpos, name, anz, distanz, schwimmart, gens, zwischenzeiten)"
        " VALUES (1, 1, 1, 1, '200 m Freistil', 1, 200, 0, 2, 1)",
        "INSERT INTO wettkampf (id, abschnitt, nr, sortpos, name, anz, distanz, schwimmart, gens, zwischenzeiten)"
        " VALUES (2, 1, 2, 2, '4 x 100 m Freistil', 4, 100, 0, 2, 3)",
        "INSERT INTO lauf (id, wettkampf, nr, zeit) VALUES (1, 1, 1, 102500)",
        "INSERT INTO staffel (id, verein, nr, name, gens) VALUES (0, 2, 1, 'Süd I', 2)"});
  }
  void TearDown() override {
    wkprotReset();
    WritersTest::TearDown();
  }
  static void start(std::int64_t id, std::int64_t sportler, std::int64_t staffel, std::int64_t bahn,
                    std::int64_t endzeit = 0, std::int64_t einlauf = 0) {
    wk({"INSERT INTO start (id, sportler, staffel, wettkampf, lauf, bahn, meldezeit, endzeit, einlauf, status)"
        " VALUES (" +
        std::to_string(id) + ", " + std::to_string(sportler) + ", " + std::to_string(staffel) + ", 1, 1, " +
        std::to_string(bahn) + ", 6000, " + std::to_string(endzeit) + ", " + std::to_string(einlauf) + ", 0)"});
  }
};

TEST_F(WkprotTest, SplitsPerCompetitionAreCachedUntilACompetitionIsWritten) {
  EXPECT_EQ(wkprotSplitCount(1), 3);
  EXPECT_EQ(wkprotSplitDistance(1, 2), 100);
  EXPECT_EQ(wkprotSplitCount(2), 3);
  EXPECT_EQ(wkprotSplitDistance(2, 3), 300);
  // A missing row: no splits, the distances of code 0.
  EXPECT_EQ(wkprotSplitCount(99), 0);
  EXPECT_EQ(wkprotSplitDistance(99, 2), 50);
  // Changed behind the cache's back: the old answer stays until the key is announced.
  wk({"UPDATE wettkampf SET zwischenzeiten = 3 WHERE id = 1"});
  EXPECT_EQ(wkprotSplitCount(1), 3);
  EXPECT_EQ(wkprotSplitDistance(1, 1), 50);
  sysDataChanged("db.wk.wettkampf");
  EXPECT_EQ(wkprotSplitCount(1), 1);
  EXPECT_EQ(wkprotSplitDistance(1, 1), 100);
  // The writer announces the key itself.
  ASSERT_EQ(wkcoreWriteWettkampf(1, 1, -65535, -65535, -65535, -65535, "#quvIgnore#", "#quvIgnore#", -65535, -65535,
                                 -65535, -65535, -65535, -65535, 4, -65535, -65535, -65535, -65535, -65535, -65535,
                                 -65535, -65535, -65535, -65535, -65535, "#quvIgnore#", -65535, -65535, "#quvIgnore#",
                                 -65535),
            1);
  EXPECT_EQ(wkprotSplitCount(1), 0);
}

TEST_F(WkprotTest, StepFollowsTheFurthestRecordedSplit) {
  EXPECT_EQ(wkprotStepAfterDistance(1, 0), 1);
  EXPECT_EQ(wkprotStepAfterDistance(1, 50), 2);
  EXPECT_EQ(wkprotStepAfterDistance(1, 100), 3);  // 50 m skipped: the next is 150 m, not 100 m again
  EXPECT_EQ(wkprotStepAfterDistance(1, 150), 4);
  EXPECT_EQ(wkprotStepAfterDistance(1, 120), 3);  // a distance that is not planned
  EXPECT_EQ(wkprotStepAfterDistance(1, 49), 1);   // beside the first split
  EXPECT_EQ(wkprotStepAfterDistance(1, 200), 4);  // the finish is no split: the step stays after the last
}

TEST_F(WkprotTest, HeatRowsAthletesRelaysAndIdZero) {
  start(0, 0, -1, 4);  // athlete id 0 does not exist: still an athlete start
  start(1, 1, -1, 2);
  start(2, -1, 0, 5);  // relay id 0
  wk({"INSERT INTO zwischenzeit (id, start, distanz, zeit) VALUES (1, 1, 100, 6533), (2, 1, 50, 3120)"});
  std::vector<WKPROT_LANE> lanes;
  ASSERT_EQ(wkprotQueryHeat(1, lanes), 1);
  ASSERT_EQ(lanes.size(), 3u);
  EXPECT_EQ(lanes[0].iBahn, 2);
  EXPECT_EQ(lanes[0].zName, "Adler, Bea");
  EXPECT_EQ(lanes[0].zJahr, "2010");
  EXPECT_EQ(lanes[0].iVerein, 1);
  EXPECT_EQ(lanes[0].iFurthest, 100);
  EXPECT_FALSE(lanes[1].bRelay);
  EXPECT_EQ(lanes[1].iEntrant, 0);
  EXPECT_TRUE(lanes[2].bRelay);
  EXPECT_EQ(lanes[2].zName, "Süd I");
  EXPECT_EQ(lanes[2].zJahr, "");
  EXPECT_EQ(lanes[2].iVerein, 2);
  std::string club;
  ASSERT_EQ(wkprotClubName(2, club), 1);
  EXPECT_EQ(club, "TSV Süd");
  std::vector<WKPROT_HEAT> heats;
  ASSERT_EQ(wkprotQueryHeats(1, heats), 1);
  ASSERT_EQ(heats.size(), 1u);
  EXPECT_EQ(wkprotHeatText(heats[0]), "1 (ca. 10:25 Uhr)");
  heats[0].iZeit = 0;
  EXPECT_EQ(wkprotHeatText(heats[0]), "1");
  std::vector<std::pair<std::int64_t, std::int64_t>> splits;
  ASSERT_EQ(wkprotQuerySplits(1, splits), 1);
  EXPECT_EQ(wkprotSplitLine(splits), "50m: 0:31,20 | 100m: 1:05,33");
}

TEST_F(WkprotTest, SplitWriterKeepsOneRowPerDistanceAndEndTimeSkipsEntryChecks) {
  start(1, 3, -1, 2);
  ASSERT_EQ(wkprotWriteSplit(1, 50, 3120), 1);
  ASSERT_EQ(wkprotWriteSplit(1, 50, 3100), 1);
  EXPECT_EQ(rows(DB_COMPETITION, "SELECT distanz, zeit FROM zwischenzeit WHERE start = 1"),
            (std::vector<std::string>{"50|3100"}));
  bool found = false;
  std::int64_t distance = 0, zeit = 0;
  ASSERT_EQ(wkprotSplitNotBelow(1, 3100, found, distance, zeit), 1);
  EXPECT_TRUE(found);
  EXPECT_EQ(distance, 50);
  ASSERT_EQ(wkprotSplitNotBelow(1, 3101, found, distance, zeit), 1);
  EXPECT_FALSE(found);
  // A relay in an individual event would fail the entry checks; a time is written all the same.
  wk({"UPDATE start SET sportler = -1, staffel = 0 WHERE id = 1"});
  ASSERT_EQ(wkprotWriteEndTime(1, 13544), 1);
  std::int64_t end = 0;
  ASSERT_EQ(wkprotReadEndTime(1, end), 1);
  EXPECT_EQ(end, 13544);
  ASSERT_EQ(wkprotDeleteSplits(1), 1);
  EXPECT_EQ(count(DB_COMPETITION, "zwischenzeit"), 0);
}

TEST_F(WkprotTest, ArrivalOrderSharesPlacesOnlyWithEqualTimeAndPosition) {
  start(1, 1, -1, 3, 5830);
  start(2, 2, -1, 5, 5830);
  start(3, 3, -1, 4, 5810);
  start(4, 0, -1, 2, 0);
  std::vector<std::string> order;
  ASSERT_EQ(wkprotArrivalOrder(1, order), 1);
  EXPECT_EQ(wkprotArrivalText(order), "4 -- 3/5");
  std::vector<WKPROT_ARRIVAL_ROW> rows;
  ASSERT_EQ(wkprotArrivalRows(1, rows), 1);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[1].zLanes, "3/5");
  EXPECT_EQ(rows[1].iZeit, 5830);
  EXPECT_EQ(rows[2].zLanes, "");
  EXPECT_EQ(rows[2].iZeit, 0);
  wk({"UPDATE start SET einlauf = 1 WHERE id = 2", "UPDATE start SET einlauf = 2 WHERE id = 1"});
  ASSERT_EQ(wkprotArrivalOrder(1, order), 1);
  EXPECT_EQ(wkprotArrivalText(order), "4 -- 5 -- 3");
}

std::vector<WKPROT_ARRIVAL_INPUT> panel(std::initializer_list<WKPROT_ARRIVAL_INPUT> rows) {
  return rows;
}

std::string adjusted(const std::vector<WKPROT_ARRIVAL_INPUT>& rows) {
  std::vector<WKPROT_ARRIVAL_ENTRY> entries;
  std::string error;
  if (!wkprotAdjustArrival(rows, entries, error)) return "! " + error;
  std::string out;
  for (const WKPROT_ARRIVAL_ENTRY& e : entries)
    out += (out.empty() ? "" : " ") + std::string(e.bTied ? "=" : "") + std::to_string(e.iLane) + ":" +
           std::to_string(e.iZeit) + (e.bChanged ? "*" : "");
  return out;
}

TEST(WkprotArrival, AdjustsSwappedLanesToTheirRoundedUpMean) {
  struct Case {
    std::vector<WKPROT_ARRIVAL_INPUT> rows;
    std::string expected;
  } cases[] = {
      {panel({{"4", "5", 5830}, {"5", "4", 5834}, {"3", "", 5910}}), "5:5832* 4:5832* 3:5910"},
      {panel({{"4", "", 5830}, {"5", "", 5834}, {"3", "", 5910}}), "4:5830 5:5834 3:5910"},
      {panel({{"4", "5", 5835}, {"5", "4", 5830}}), "5:5833* 4:5833*"},
      // A tie: both listed in one row, no swap.
      {panel({{"3/5", "5", 5830}, {"", "3", 0}}), "5:5830 3:5830"},
      {panel({{"3/5", "", 5830}, {"", "5", 0}}), "3:5830 5:5830"},
      // A tie nobody ordered stays a tie (its lanes share a place), before or after other lanes.
      {panel({{"3/5", "", 5830}, {"4", "", 5910}, {"", "", 0}}), "3:5830 =5:5830 4:5910"},
      {panel({{"4", "", 5810}, {"3/5/6", "", 5830}, {"", "", 0}, {"", "", 0}}), "4:5810 3:5830 =5:5830 =6:5830"},
      {panel({{"3/5/6", "", 5830}, {"", "", 0}, {"", "6", 0}}), "3:5830 =5:5830 6:5830"},
      // Three lanes in reverse: one group, one mean.
      {panel({{"1", "3", 100}, {"2", "2", 200}, {"3", "1", 301}}), "3:201* 2:201* 1:201*"},
      // Lane 0 is a lane like any other.
      {panel({{"0", "6", 5830}, {"6", "0", 5834}}), "6:5832* 0:5832*"},
      {panel({{"4", "7", 5830}, {"5", "", 5834}}), "! Die Bahn 7 ist in diesem Lauf nicht mit einer Zeit aufgeführt."},
      {panel({{"4", "5", 5830}, {"5", "", 5834}}), "! Die Bahn 5 wurde mehrfach angegeben."},
  };
  for (const Case& c : cases) EXPECT_EQ(adjusted(c.rows), c.expected);
  std::int64_t lane = -1;
  EXPECT_FALSE(wkprotLaneOf("", lane));
  EXPECT_TRUE(wkprotLaneOf("0", lane));
  EXPECT_EQ(lane, 0);
  EXPECT_TRUE(wkprotLaneOf("3/5", lane));
  EXPECT_EQ(lane, 3);
  // Leading blanks, a text without digits, and nine digits on their limit and one past it.
  struct Lane {
    const char* text;
    bool ok;
    std::int64_t lane;
  } lanes[] = {{" 7", true, 7}, {"x", false, -1}, {"123456789", true, 123456789}, {"1234567890", true, 123456789}};
  for (const Lane& l : lanes) {
    lane = -1;
    EXPECT_EQ(wkprotLaneOf(l.text, lane), l.ok) << l.text;
    EXPECT_EQ(lane, l.lane) << l.text;
  }
}

TEST_F(WkprotTest, RelayTeamsWithoutNameByClubAndNumberWithGenderWord) {
  // Two unnamed teams of TSV Süd (as a LENEX file leaves them) beside its named team.
  wk({"INSERT INTO staffel (id, verein, nr, name, gens) VALUES (5, 2, 2, '', 2)",
      "INSERT INTO staffel (id, verein, nr, name, gens) VALUES (6, 2, 3, '', 1)"});
  start(1, -1, 5, 3);
  start(2, -1, 6, 4);
  start(3, -1, 0, 5);
  std::vector<WKPROT_LANE> lanes;
  ASSERT_EQ(wkprotQueryHeat(1, lanes), 1);
  std::vector<std::string> names;
  for (const WKPROT_LANE& l : lanes) names.push_back(l.zName + "|" + std::to_string(l.iVerein));
  EXPECT_EQ(names, (std::vector<std::string>{"TSV Süd 2|2", "TSV Süd 3|2", "Süd I|2"}));

  std::vector<WKPROT_LANE_ITEM> items;
  ASSERT_EQ(wkprotQueryLaneItems(1, 1, items), 1);
  ASSERT_EQ(items.size(), 8u);
  EXPECT_EQ(items[2].zText, "Bahn 3: TSV Süd 2 mixed");
  EXPECT_EQ(items[3].zText, "Bahn 4: TSV Süd 3 männlich");
  EXPECT_EQ(items[4].zText, "Bahn 5: Süd I mixed");

  // The entry choice of a mixed relay event offers every team of the club by number.
  std::vector<WKPROT_ENTRANT> athletes, relays;
  ASSERT_EQ(wkprotQueryEntrants(2, 2, athletes, relays), 1);
  std::vector<std::string> offered;
  for (const WKPROT_ENTRANT& r : relays) offered.push_back(r.zText);
  EXPECT_EQ(offered, (std::vector<std::string>{"Süd I mixed", "TSV Süd 2 mixed", "TSV Süd 3 männlich"}));

  // The event's gender picks the athletes (SV Nord) and the teams (TSV Süd) of its own, a mixed event every one.
  struct Gender {
    int gens;
    std::vector<std::string> athletes, teams;
  } genders[] = {
      {0, {"Adler, Bea (2010)"}, {}},
      {1, {"Berg, Carl (2010)"}, {"TSV Süd 3 männlich"}},
      {2, {"Adler, Bea (2010)", "Berg, Carl (2010)"}, {"Süd I mixed", "TSV Süd 2 mixed", "TSV Süd 3 männlich"}},
  };
  for (const Gender& g : genders) {
    SCOPED_TRACE(g.gens);
    wk({"UPDATE wettkampf SET gens = " + std::to_string(g.gens) + " WHERE id = 2"});
    std::vector<WKPROT_ENTRANT> none;
    ASSERT_EQ(wkprotQueryEntrants(2, 1, athletes, none), 1);
    ASSERT_EQ(wkprotQueryEntrants(2, 2, none, relays), 1);
    std::vector<std::string> a, t;
    for (const WKPROT_ENTRANT& e : athletes) a.push_back(e.zText);
    for (const WKPROT_ENTRANT& e : relays) t.push_back(e.zText);
    EXPECT_EQ(a, g.athletes);
    EXPECT_EQ(t, g.teams);
  }
}

TEST_F(WkprotTest, RelaySwimmerRowsAreThePositionsFromOne) {
  wk({"INSERT INTO sportler (id, name, vorname, gens, datum, verein) VALUES"
      " (21, 'Alt', 'A', 1, 19940101, 2), (22, 'Alt', 'B', 1, 19890101, 2), (23, 'Alt', 'C', 1, 19840101, 2)",
      "INSERT INTO start (id, sportler, staffel, wettkampf, lauf, bahn, meldezeit, endzeit, status)"
      " VALUES (30, -1, 0, 2, -1, 1, 0, 0, 0)",
      "INSERT INTO staffelsportler (id, sportler, start, position) VALUES (1, 21, 30, 1), (2, 22, 30, 3)"});
  auto listed = [](std::int64_t start) {
    std::vector<WKPROT_SWIMMER_ROW> rows;
    std::int64_t total = -1;
    EXPECT_EQ(wkprotQueryRelaySwimmers(2, start, rows, total), 1);
    std::vector<std::string> out;
    for (const WKPROT_SWIMMER_ROW& r : rows) out.push_back(std::to_string(r.iPosition) + ":" + r.zName);
    out.push_back("age " + std::to_string(total));
    return out;
  };
  // Four legs, four rows: no empty row 0 above them.
  EXPECT_EQ(listed(30), (std::vector<std::string>{"1:Alt, A", "2:", "3:Alt, B", "4:", "age 65"}));
  // A swimmer stored on position 0 (by hand or another program) is still shown, on a row of its own;
  // one beyond the legs as well.
  wk({"INSERT INTO staffelsportler (id, sportler, start, position) VALUES (3, 23, 30, 0), (4, 23, 30, 6)"});
  EXPECT_EQ(listed(30),
            (std::vector<std::string>{"0:Alt, C", "1:Alt, A", "2:", "3:Alt, B", "4:", "5:", "6:Alt, C", "age 145"}));
  // A start without swimmers lists its empty legs.
  EXPECT_EQ(listed(31), (std::vector<std::string>{"1:", "2:", "3:", "4:", "age 0"}));
  // A broken position: 1000 is still listed, 1001 is not.
  wk({"INSERT INTO staffelsportler (id, sportler, start, position) VALUES (5, 21, 32, 1000), (6, 22, 32, 1001)"});
  std::vector<WKPROT_SWIMMER_ROW> rows;
  std::int64_t total = -1;
  ASSERT_EQ(wkprotQueryRelaySwimmers(2, 32, rows, total), 1);
  ASSERT_EQ(rows.size(), 1000u);
  EXPECT_EQ(rows.back().iPosition, 1000);
  EXPECT_EQ(rows.back().zName, "Alt, A");
  EXPECT_EQ(total, 30);
  // Athlete 0 is placed on a leg like any other, and taken off it again.
  wk({"INSERT INTO sportler (id, name, vorname, gens, datum, verein) VALUES (0, 'Null', 'Ida', 0, 20100101, 2)"});
  ASSERT_EQ(wkprotSetSwimmer(31, 2, 0), 1);
  EXPECT_EQ(listed(31), (std::vector<std::string>{"1:", "2:Null, Ida", "3:", "4:", "age 14"}));
  ASSERT_EQ(wkprotSetSwimmer(31, 2, -1), 1);
  EXPECT_EQ(listed(31), (std::vector<std::string>{"1:", "2:", "3:", "4:", "age 0"}));
}

TEST_F(WkprotTest, ApplyGivesTheLanesOfATieOnePlace) {
  start(1, 1, -1, 3, 5830);
  start(2, 2, -1, 5, 5830);
  start(3, 3, -1, 4, 5910);
  ASSERT_EQ(wkprotApplyArrivalPlaces(1, {{{3, 5}, 5830}, {{4}, 5910}}), 1);
  EXPECT_EQ(rows(DB_COMPETITION, "SELECT bahn, endzeit, einlauf FROM start ORDER BY einlauf, bahn"),
            (std::vector<std::string>{"3|5830|1", "5|5830|1", "4|5910|2"}));
  std::vector<std::string> order;
  ASSERT_EQ(wkprotArrivalOrder(1, order), 1);
  EXPECT_EQ(wkprotArrivalText(order), "3/5 -- 4");
  EXPECT_EQ(wkprotLanesOf("3/5"), (std::vector<std::int64_t>{3, 5}));
  EXPECT_EQ(wkprotLanesOf(""), (std::vector<std::int64_t>{}));
}

TEST_F(WkprotTest, ApplyWritesChangedLanesWithPositionsOnly) {
  start(1, 1, -1, 4, 5830);
  start(2, 2, -1, 5, 5834);
  start(3, 3, -1, 3, 5910);
  start(4, 0, -1, 0, 5000);
  ASSERT_EQ(wkprotApplyArrival(1, {{0, 5000}, {5, 5832}, {4, 5832}, {3, 5910}}), 1);
  EXPECT_EQ(rows(DB_COMPETITION, "SELECT bahn, endzeit, einlauf FROM start ORDER BY einlauf"),
            (std::vector<std::string>{"0|5000|1", "5|5832|2", "4|5832|3", "3|5910|4"}));
  const std::vector<std::string> again = traced([] { wkprotApplyArrival(1, {{0, 5000}, {5, 5832}}); });
  for (const std::string& s : again) EXPECT_EQ(s.find("UPDATE"), std::string::npos) << s;
}

}  // namespace

// Lane details data: the reasons of the templates and their wording.
namespace {

PG_TEXT_ITEM reason(const std::string& name, const std::string& content) {
  PG_TEXT_ITEM t;
  t.zName = name;
  t.zContent = content;
  return t;
}

TEST(WkprotReasons, TemplatesByStrokeRelayAndPoolLength) {
  const std::vector<PG_TEXT_ITEM> templates = {
      reason("Disq-1000-000100 Frei", "a"), reason("Disq-1000-000101", "b"), reason("Disq-0110-010000", "c"),
      reason("Disq-0010-010000", "d"),      reason("Anderes", "e"),         reason("Disq-1000-000010", "f"),
      reason("Disq-1000x000100", "g")};  // another separator: no reason
  WKPROT_REASON_WK freestyle{1, 5, 0, 100, 50};  // technique part 1: still freestyle
  auto names = [&](const WKPROT_REASON_WK& wk) {
    std::vector<std::string> out;
    const auto r = wkprotDisqReasons(templates, wk);
    for (std::size_t h = 0; h < r.size(); ++h)
      for (std::size_t t : r[h]) out.push_back(wkprotReasonHeadings()[h] + ":" + templates[t].zContent);
    return out;
  };
  EXPECT_EQ(names(freestyle), (std::vector<std::string>{"Start:b", "Start:a"}));
  WKPROT_REASON_WK relay{4, 1, 0, 100, 50};
  EXPECT_EQ(names(relay), (std::vector<std::string>{"Start:b"}));
  WKPROT_REASON_WK back{1, 2, 0, 100, 50};
  EXPECT_EQ(names(back), (std::vector<std::string>{"Wende:c", "Zielanschlag:d", "Zielanschlag:c"}));
  back.iDistanz = 50;  // one pool length: no turn, and B set drops the template further down too
  EXPECT_EQ(names(back), (std::vector<std::string>{"Zielanschlag:d"}));
  WKPROT_REASON_WK medley{1, 4, 0, 200, 50};
  EXPECT_EQ(names(medley), (std::vector<std::string>{"Start:f"}));
}

TEST(WkprotReasons, WordingByGenderAndAnswers) {
  EXPECT_EQ(wkprotDisqText("{{SG}} hat {{METER}} die Wende {{WENDE}} verpasst.", 0, 1),
            "Die Schwimmerin hat [nach X m] die Wende [Nr.] verpasst.");
  EXPECT_EQ(wkprotDisqText("{{SG}} und {{SKG}}", 1, 1), "Der Schwimmer und des Schwimmers");
  EXPECT_EQ(wkprotDisqText("{{SG}} {{Sg}}x{{", 2, 1), "Der Schwimmer x{{");  // an unclosed head stays
  std::vector<std::string> asked;
  auto answer = [&](std::vector<std::string> answers) {
    return [&asked, answers, i = std::size_t(0)](const std::string& q) mutable {
      asked.push_back(q);
      return i < answers.size() ? answers[i++] : std::string();
    };
  };
  EXPECT_EQ(wkprotDisqText("{{SG}} hat {{METER}} ... {{METER}}", 0, 0, answer({"25"})),
            "Die Schwimmerin hat nach 25 m ... nach 25 m");
  EXPECT_EQ(asked.size(), 1u);
  EXPECT_EQ(wkprotDisqText("bei der {{WENDE}} Wende", 1, 0, answer({"3"})), "bei der dritten Wende");
  EXPECT_EQ(wkprotDisqText("bei der {{WENDE}} Wende", 1, 0, answer({"13"})), "bei der 13. Wende");
  // The first and the last turn that have a word.
  EXPECT_EQ(wkprotDisqText("bei der {{WENDE}} Wende", 1, 0, answer({"1"})), "bei der ersten Wende");
  EXPECT_EQ(wkprotDisqText("bei der {{WENDE}} Wende", 1, 0, answer({"12"})), "bei der zwölften Wende");
  EXPECT_EQ(wkprotDisqText("{{METER}}!", 1, 0, answer({""})), "!");
  // An answer beyond its rule is asked again with the rule's message; the saturated number never
  // reaches the reason.
  asked.clear();
  EXPECT_EQ(wkprotDisqText("{{METER}}!", 1, 0, answer({"99999999999999999999", "12,5", "50"})), "nach 50 m!");
  ASSERT_EQ(asked.size(), 3u);
  EXPECT_EQ(asked[1], miscNumberMessage("99999999999999999999", kMiscNumberDistance, "Meter") + "\n\n" + asked[0]);
  EXPECT_EQ(asked[2], miscNumberMessage("12,5", kMiscNumberDistance, "Meter") + "\n\n" + asked[0]);
  EXPECT_EQ(wkprotDisqText("bei der {{WENDE}} Wende", 1, 0, answer({"-1", ""})), "bei der  Wende");
}

}  // namespace
