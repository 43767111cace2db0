// Seeding: heat sizes and centre-out lanes, the four modes and circle seeding on records alone,
// double lanes, and the database pass (one transaction, untouched competitions named, the re-seed
// warning, a refused insert that leaves everything as it was).
#include <algorithm>
#include <set>

#include "../db/writers_test.h"
#include "meet/wkpick.h"
#include "meet/wksetzen.h"
#include "meet_fixture.h"
#include "meet_generator.h"

namespace {

using Ids = std::vector<std::int64_t>;

// Starts 1..n, start i the i-th fastest.
WKSETZEN_WETTKAMPF competition(std::int64_t n, std::int64_t art = 0, std::int64_t rf = 0, std::int64_t lanes = 8) {
  // Start ids double as the expected ranking: start i enters with 6000 + i, so the times are
  // distinct and an expected heat can be written as a plain list of ids. The lane count also
  // serves as the last lane because the first one is 1.
  WKSETZEN_WETTKAMPF wk;
  wk.iArt = art;
  wk.iSortierungRf = rf;
  wk.iErstebahn = 1;
  wk.iLetztebahn = lanes;
  wk.iBahnen = lanes;
  for (std::int64_t i = 1; i <= n; ++i) wk.starts.push_back({i, 2010, 6000 + i});
  // Shuffled so that the seeding has to sort by itself; with the starts left in ascending order a
  // missing sort would go unnoticed.
  std::shuffle(wk.starts.begin(), wk.starts.end(), wksetzenRandom());
  return wk;
}

// Heat number -> its starts in the order of the lanes from the centre; fails when a heat leaves a
// gap in that order.
std::map<std::int64_t, Ids> heats(const WKSETZEN_WETTKAMPF& wk) {
  std::map<std::int64_t, Ids> out;
  // The order holds positions counted from 1. They can be looked up directly in mBahnen because
  // competition() builds pools whose first lane is 1.
  const Ids order = wksetzenLaneOrder(wk.iBahnen);
  for (const WKSETZEN_LAUF& lauf : wk.laeufe) {
    Ids& ids = out[lauf.iNr];
    // The bound is the size of the heat, not of the pool: a heat of three on eight lanes must sit
    // on 4, 5 and 3, the first three positions of the order. A swimmer on lane 6 instead of 3 is
    // reported as a gap.
    for (std::size_t i = 0; i < lauf.mBahnen.size(); ++i) {
      auto it = lauf.mBahnen.find(order[i]);
      EXPECT_NE(it, lauf.mBahnen.end()) << "heat " << lauf.iNr << " lacks lane position " << order[i];
      if (it != lauf.mBahnen.end()) ids.push_back(it->second);
    }
  }
  return out;
}

// Both ends are included and the step spells out the circle heats: range(3, 18, 3) is 3, 6, 9, 12,
// 15, 18. With from above to the result is empty.
Ids range(std::int64_t from, std::int64_t to, std::int64_t step = 1) {
  Ids ids;
  for (std::int64_t i = from; i <= to; i += step) ids.push_back(i);
  return ids;
}

// An even pool starts on the lower of its two middle lanes (4 of 8) and alternates up and down
// from there; an odd pool starts on the true middle (4 of 7) and ends on lane 1.
TEST(WksetzenLanes, CentreOutAndHeatSizes) {
  EXPECT_EQ(wksetzenLaneOrder(8), (Ids{4, 5, 3, 6, 2, 7, 1, 8}));
  EXPECT_EQ(wksetzenLaneOrder(6), (Ids{3, 4, 2, 5, 1, 6}));
  EXPECT_EQ(wksetzenLaneOrder(7), (Ids{4, 5, 3, 6, 2, 7, 1}));
  EXPECT_EQ(wksetzenLaneOrder(0), Ids{});
  struct Case {
    // Sizes are listed from the fastest heat to the slowest, whatever numbers the heats get later.
    std::int64_t n, lanes;
    Ids sizes;
  } cases[] = {
      {8, 8, {8}},       {9, 8, {6, 3}},   {10, 8, {7, 3}},       {16, 8, {8, 8}},   {17, 8, {8, 6, 3}},
      {18, 8, {8, 7, 3}}, {19, 8, {8, 8, 3}}, {0, 8, {}},          {4, 3, {1, 3}},     {5, 3, {2, 3}},
      {4, 2, {2, 2}},    {5, 2, {2, 2, 1}}, {3, 1, {1, 1, 1}},     {3, 0, {}},
      // One past the two short remainders, and a full narrow pool.
      {11, 8, {8, 3}},   {3, 3, {3}},
  };
  // A last heat of one or two is topped up to three from the heat before it: 17 on 8 would be 8,
  // 8, 1, so two move and it becomes 8, 6, 3. The rule holds even when the donor ends up shorter,
  // as 4 on 3 gives 1 and 3. Pools of one or two lanes cannot reach three and fill plainly; no
  // lanes means no heats, even with starts waiting.
  for (const Case& c : cases) EXPECT_EQ(wksetzenHeatSizes(c.n, c.lanes), c.sizes) << c.n << " on " << c.lanes;
}

// iSortierungRf turns only the numbering round. The same three groups, 1-8, 9-14 and 15-17, become
// heats 3, 2, 1 with 0 and heats 1, 2, 3 with 1.
TEST(WksetzenModes, EntryTimesFastestHeatLastOrFirst) {
  WKSETZEN_WETTKAMPF down = competition(17);
  wksetzenSeedByEntryTime(down);
  EXPECT_EQ(heats(down), (std::map<std::int64_t, Ids>{{3, range(1, 8)}, {2, range(9, 14)}, {1, range(15, 17)}}));
  WKSETZEN_WETTKAMPF up = competition(17, 0, 1);
  wksetzenSeedByEntryTime(up);
  EXPECT_EQ(heats(up), (std::map<std::int64_t, Ids>{{1, range(1, 8)}, {2, range(9, 14)}, {3, range(15, 17)}}));
}

TEST(WksetzenModes, StartsWithoutEntryTimeComeLast) {
  WKSETZEN_WETTKAMPF wk = competition(5);
  wk.starts.push_back({6, 2010, 0});
  wk.starts.push_back({7, 2010, -1});
  // Placed at the very front of the list, ahead of timed starts, so that a zero read as the
  // fastest time or a mere keeping of the input order would show up.
  wk.starts.insert(wk.starts.begin(), {8, 2010, 0});
  wksetzenSeedByEntryTime(wk);
  const Ids seeded = heats(wk)[1];
  ASSERT_EQ(seeded.size(), 8u);
  EXPECT_EQ(Ids(seeded.begin(), seeded.begin() + 5), range(1, 5));
  // Eight starts fill one heat, so the last entry is the outermost lane. A negative time ranks
  // behind a zero one; the order of 6 and 8, both zero, is left open.
  EXPECT_EQ(seeded.back(), 7);
}

// With art 1 the three fastest heats are dealt in turn, with art 2 the two fastest: of 20 starts,
// 1 goes to heat 3, 2 to heat 2, 3 to heat 1, 4 to heat 3 again. The heats come out as 7, 7 and 6
// instead of the plain 8, 8 and 4. Starts beyond those circles fill the slower heats, and a field
// that fits one heat is not split.
TEST(WksetzenModes, CircleSeeding) {
  struct Case {
    std::int64_t n, art;
    std::map<std::int64_t, Ids> expected;
  } cases[] = {
      {20, 1, {{3, range(1, 19, 3)}, {2, range(2, 20, 3)}, {1, range(3, 18, 3)}}},
      {12, 2, {{2, range(1, 11, 2)}, {1, range(2, 12, 2)}}},
      {25, 1, {{4, range(1, 22, 3)}, {3, range(2, 23, 3)}, {2, range(3, 24, 3)}, {1, {25}}}},
      {5, 1, {{1, range(1, 5)}}},
      // A re-swim and a final beside the two circle rounds fill plainly.
      {20, 3, {{3, range(1, 8)}, {2, range(9, 16)}, {1, range(17, 20)}}},
      {9, 5, {{2, range(1, 6)}, {1, range(7, 9)}}},
  };
  for (const Case& c : cases) {
    WKSETZEN_WETTKAMPF wk = competition(c.n, c.art);
    wksetzenSeedByEntryTime(wk);
    EXPECT_EQ(heats(wk), c.expected) << c.n;
  }
  // The slowest of 25 swims alone in the centre.
  WKSETZEN_WETTKAMPF wk = competition(25, 1);
  // Goes through the entry point that picks the mode, where the loop above calls the entry time
  // seeding directly. The top-up to three does not reach into circle heats: 25 starts give 8, 8, 8
  // and 1, not 8, 8, 6 and 3.
  wksetzenSeedCompetition(wk);
  // front() is heat 1 because laeufe is kept in ascending heat number, which with the fastest heat
  // last makes it the slowest.
  ASSERT_EQ(wk.laeufe.front().iNr, 1);
  EXPECT_EQ(wk.laeufe.front().mBahnen, (std::map<std::int64_t, std::int64_t>{{4, 25}}));
}

// On two lanes the short last heat stays as it is. Seven starts in circle mode deal the first six
// over heats 4, 3 and 2, which gives the pairs 1/4, 2/5 and 3/6, and leave start 7 alone in heat
// 1.
TEST(WksetzenModes, NarrowPoolsFillPlainly) {
  WKSETZEN_WETTKAMPF wk = competition(4, 0, 0, 2);
  wksetzenSeedByEntryTime(wk);
  EXPECT_EQ(heats(wk), (std::map<std::int64_t, Ids>{{2, {1, 2}}, {1, {3, 4}}}));
  WKSETZEN_WETTKAMPF circle = competition(7, 1, 0, 2);
  wksetzenSeedByEntryTime(circle);
  EXPECT_EQ(heats(circle), (std::map<std::int64_t, Ids>{{4, {1, 4}}, {3, {2, 5}}, {2, {3, 6}}, {1, {7}}}));
}

// Mode 1 keeps each birth year in heats of its own, so nine of 2013 split into 6 and 3 and five of
// 2012 swim as one heat. Mode 2 puts the years one after the other but fills the heats across the
// border: 14 starts become 8 and 6, with start 9 of 2013 beside 10-14 of 2012.
TEST(WksetzenModes, BirthYears) {
  auto make = [](std::int64_t mode) {
    WKSETZEN_WETTKAMPF wk = competition(0);
    wk.iSortierung = mode;
    // The younger year gets the faster times, so the ids 1 to 14 are at once the order by year and
    // the order by time within a year.
    for (std::int64_t i = 1; i <= 14; ++i) wk.starts.push_back({i, i <= 9 ? 2013 : 2012, 6000 + i});
    std::shuffle(wk.starts.begin(), wk.starts.end(), wksetzenRandom());
    return wk;
  };
  WKSETZEN_WETTKAMPF years = make(1);
  EXPECT_EQ(wksetzenCountBirthYear(years, 2013), 9);
  EXPECT_EQ(wksetzenCountBirthYear(years, 2012), 5);
  EXPECT_EQ(wksetzenCountBirthYear(years, 2000), 0);
  ASSERT_EQ(wksetzenSeedCompetition(years), 1);
  // The youngest take the highest heat numbers, since iSortierungRf keeps its descending setting
  // here.
  EXPECT_EQ(heats(years), (std::map<std::int64_t, Ids>{{3, range(1, 6)}, {2, range(7, 9)}, {1, range(10, 14)}}));
  WKSETZEN_WETTKAMPF filled = make(2);
  ASSERT_EQ(wksetzenSeedCompetition(filled), 1);
  EXPECT_EQ(heats(filled), (std::map<std::int64_t, Ids>{{2, range(1, 8)}, {1, range(9, 14)}}));
}

// iSortierungRf is set to 1 on purpose. If random seeding obeyed it, the larger heat of six would
// be number 1; it stays number 2.
TEST(WksetzenModes, RandomCountsDownWhateverTheOrder) {
  WKSETZEN_WETTKAMPF wk = competition(9, 0, 1);
  wk.iSortierung = 3;
  ASSERT_EQ(wksetzenSeedCompetition(wk), 1);
  std::map<std::int64_t, Ids> h = heats(wk);
  ASSERT_EQ(h.size(), 2u);
  EXPECT_EQ(h[2].size(), 6u);
  EXPECT_EQ(h[1].size(), 3u);
  // Who swims where is left to chance, so only the membership is checked: sizes 6 and 3 with nine
  // different ids mean that nobody is missing and nobody was placed twice.
  std::set<std::int64_t> all(h[1].begin(), h[1].end());
  all.insert(h[2].begin(), h[2].end());
  EXPECT_EQ(all.size(), 9u);
}

// Modes run from 0 to 3. Outside them the return value is 0 and laeufe stays empty, which is what
// lets the database pass tell a competition it must leave alone.
TEST(WksetzenModes, UnknownModeSeedsNothing) {
  WKSETZEN_WETTKAMPF wk = competition(5);
  wk.iSortierung = 4;
  EXPECT_EQ(wksetzenSeedCompetition(wk), 0);
  EXPECT_TRUE(wk.laeufe.empty());
}

// iDoppel is 1 and 2 for the two heats that share the pool and 0 for a heat on its own. With an
// odd count the fastest heat is the one left alone: 20 starts make three heats, so heat 3 stays
// single when it is the fastest and heat 1 when the order is turned.
TEST(WksetzenModes, DoubleLanesPairNeighbours) {
  struct Case {
    std::int64_t n, rf;
    std::vector<std::pair<std::int64_t, std::int64_t>> nrDoppel;
  } cases[] = {
      {20, 0, {{1, 1}, {2, 2}, {3, 0}}},
      {20, 1, {{1, 0}, {2, 1}, {3, 2}}},
      {30, 0, {{1, 1}, {2, 2}, {3, 1}, {4, 2}}},
      {5, 0, {{1, 0}}},
      // An even count with the fastest heat first pairs from heat 1 as well.
      {30, 1, {{1, 1}, {2, 2}, {3, 1}, {4, 2}}},
  };
  for (const Case& c : cases) {
    WKSETZEN_WETTKAMPF wk = competition(c.n, 0, c.rf);
    wk.iDoppelbahn = 1;
    wksetzenSeedCompetition(wk);
    std::vector<std::pair<std::int64_t, std::int64_t>> got;
    // laeufe is read in its stored order, so the comparison also checks that the heats are listed
    // by ascending number.
    for (const WKSETZEN_LAUF& l : wk.laeufe) got.push_back({l.iNr, l.iDoppel});
    EXPECT_EQ(got, c.nrDoppel) << c.n << "/" << c.rf;
  }
}

// Sixteen equal times leave nothing but the random generator to decide the order. Reseeding it
// before the shuffle makes a run repeatable.
TEST(WksetzenModes, SeedDecidesTheOrderOfEqualTimes) {
  auto seed = [](std::uint64_t s) {
    wksetzenRandom().seed(s);
    WKSETZEN_WETTKAMPF wk;
    for (std::int64_t i = 1; i <= 16; ++i) wk.starts.push_back({i, 2010, 6000});
    std::shuffle(wk.starts.begin(), wk.starts.end(), wksetzenRandom());
    wksetzenSeedCompetition(wk);
    return heats(wk);
  };
  EXPECT_EQ(seed(7), seed(7));
  std::set<std::map<std::int64_t, Ids>> seen;
  for (std::uint64_t s = 1; s <= 5; ++s) seen.insert(seed(s));
  // Two given seeds might happen to agree, so it is enough that five of them do not all lead to
  // the same heats.
  EXPECT_GT(seen.size(), 1u);
}

// The result is an index into the list, which runs from the latest meet to the earliest. A meet
// held today still counts, hence index 1 for 10 June.
TEST(WksetzenMeetDefault, NextMeetFromToday) {
  const std::vector<WKPICK_MEET> meets = {{1, "Juli", 20250701, 25}, {2, "Juni", 20250610, 25}, {3, "Mai", 20250501, 25}};
  EXPECT_EQ(wkpickDefaultMeet(meets, 20250610), 1u);
  // One day after the last meet none is ahead, and the choice falls back to index 0, the most
  // recent one.
  EXPECT_EQ(wkpickDefaultMeet(meets, 20250702), 0u);
  EXPECT_EQ(wkpickDefaultMeet(meets, 20250101), 0u);
}

// Any iSortierungRf other than 0 reads as ascending, as the rows with 2 and -1 show, but random
// seeding stays descending because it ignores that setting. Status 2 and 3 count as seeded, 0 and
// 1 do not. Seconds are cut rather than rounded (93059 gives 09:30), and a seeded competition
// without a date falls back to the bare word.
TEST(WksetzenOverview, CellsSayWhatSeedingDid) {
  struct Case {
    std::int64_t sortierung, rf, status, datum, zeit;
    std::string mode, statusText, when;
  } cases[] = {
      {0, 0, 0, 0, 0, "nach Meldezeiten (§ 122/123 WB-FT-SW) absteigend", "nicht gesetzt", "nicht gesetzt"},
      {0, 1, 2, 20250614, 93000, "nach Meldezeiten (§ 122/123 WB-FT-SW) aufsteigend", "gesetzt", "14.06.2025 09:30 Uhr"},
      {1, 2, 3, 20250614, 93059, "nach Jahrgängen aufsteigend", "gesetzt", "14.06.2025 09:30 Uhr"},
      {2, -1, 1, 0, 0, "nach Jahrgängen (aufgefüllt) aufsteigend", "nicht gesetzt", "nicht gesetzt"},
      {3, 1, 2, 0, 0, "zufällig absteigend", "gesetzt", "gesetzt"},
  };
  for (const Case& c : cases) {
    // The leading 7 is the row's id and has no cell of its own: the texts start with the session
    // and the competition number.
    WKSETZEN_UEBERSICHT r{7, 2, 12, "100 m Brust", c.sortierung, c.rf, c.status, c.datum, c.zeit, "Bemerkung"};
    EXPECT_EQ(wksetzenOverviewTexts(r), (std::vector<std::string>{"2", "12", "100 m Brust", c.mode, c.statusText,
                                                                   c.when, "Bemerkung"}))
        << c.sortierung << "/" << c.rf;
  }
}

// ---------------------------------------------------------------------------------------------
// Database

class WksetzenTest : public WritersTest {
 protected:
  // Three competitions with different fates: 1 has status 1, ten live starts and an old heat, 2
  // swims in the ten-lane pool with the fastest heat first, and 3 carries mode 7, which cannot be
  // seeded. The base class has to be set up before the first statement runs.
  void SetUp() override {
    WritersTest::SetUp();
    for (const std::string& s : meetFixture()) wk({s});
    // Session 2 swims in a pool of lanes 0-9.
    wk({"INSERT INTO anlage (id, name, erstebahn, letztebahn) VALUES (2, 'Zehner', 0, 9)",
        "UPDATE abschnitt SET anlage = 2 WHERE id = 2",
        "INSERT INTO wettkampf (id, abschnitt, nr, sortpos, art, sortierung, sortierungrf, doppelbahn, pauselauf,"
        " status, setztext, distanz, schwimmart, gens) VALUES (1, 1, 1, 1, 0, 0, 0, 0, 30, 1, '', 50, 1, 0)",
        "INSERT INTO wettkampf (id, abschnitt, nr, sortpos, art, sortierung, sortierungrf, doppelbahn, pauselauf,"
        " status, setztext, distanz, schwimmart, gens) VALUES (2, 2, 2, 1, 0, 0, 1, 0, 30, 0, '', 50, 1, 0)",
        "INSERT INTO wettkampf (id, abschnitt, nr, sortpos, art, sortierung, sortierungrf, doppelbahn, pauselauf,"
        " status, setztext, distanz, schwimmart, gens) VALUES (3, 1, 3, 2, 0, 7, 0, 0, 30, 0, 'alt', 50, 1, 0)"});
    // Competition 1: 10 starts (ids 1-10, fastest first) and a withdrawn one in an old heat.
    for (int i = 1; i <= 10; ++i) addStart(i, 1, 6000 + i, 0);
    // Its time of 5000 beats everybody else's, so if the withdrawal were overlooked it would take
    // lane 4 of the fastest heat and shift all the others.
    addStart(11, 1, 5000, -3);
    // The old heat is number 9, which ten starts can never reach on eight lanes. A 9 found after a
    // run therefore means that competition 1 was not seeded again.
    wk({"INSERT INTO lauf (id, wettkampf, nr, zeit, doppel, pausenach, pausetext) VALUES (50, 1, 9, 0, 0, 0, '')",
        "UPDATE start SET lauf = 50, bahn = 5 WHERE id = 11"});
    // Competition 2: 10 starts in the pool of lanes 0-9.
    for (int i = 21; i <= 30; ++i) addStart(i, 2, 6000 + i, 0);
    // Competition 3 with an unknown mode and an old heat.
    addStart(31, 3, 7000, 0);
    // Heat 51 has to survive each run, since its competition cannot be seeded; later row counts
    // include it.
    wk({"INSERT INTO lauf (id, wettkampf, nr, zeit, doppel, pausenach, pausetext) VALUES (51, 3, 1, 0, 0, 0, '')",
        "UPDATE start SET lauf = 51, bahn = 4 WHERE id = 31"});
  }
  // A fresh start has -1 for both heat and lane, the same pair that seeding writes back for a
  // withdrawn one.
  static void addStart(int id, int wettkampf, int meldezeit, int status) {
    wk({"INSERT INTO start (id, sportler, staffel, wettkampf, lauf, bahn, meldezeit, status) VALUES (" +
        std::to_string(id) + ", -1, -1, " + std::to_string(wettkampf) + ", -1, -1, " + std::to_string(meldezeit) +
        ", " + std::to_string(status) + ")"});
  }
  // Each row comes back as one string with its columns joined by "|", and a database null reads
  // "NULL".
  static std::vector<std::string> q(const std::string& sql) { return rows(DB_COMPETITION, sql); }
  // An order for the whole meet, as no scope is set; tests that want less set umfang themselves.
  // The apostrophe in the text would end an SQL literal early if it were pasted in unescaped.
  static WKSETZEN_AUFTRAG meet() {
    WKSETZEN_AUFTRAG a;
    a.iVeranstaltung = 1;
    a.iDatum = 20250614;
    a.iZeit = 93000;
    a.zText = "Veranstalter's Wahl";
    return a;
  }
  // Covers heat and lane of the starts, the heat rows and the seeding marks of the competitions.
  // Two equal snapshots mean that a run left none of these changed. A further column written by
  // the seeding has to be added here, or the tests for an untouched database will miss it.
  std::vector<std::string> snapshot() {
    std::vector<std::string> all = q("SELECT id, lauf, bahn FROM start ORDER BY id");
    for (const std::string& r : q("SELECT id, wettkampf, nr, doppel, pausenach FROM lauf ORDER BY id")) all.push_back(r);
    for (const std::string& r : q("SELECT id, setzdatum, setzzeit, setztext, status FROM wettkampf ORDER BY id"))
      all.push_back(r);
    return all;
  }
};

TEST_F(WksetzenTest, SeedsTheMeetInOneGo) {
  // The result is 1 although competition 3 is left out: one competition that cannot be seeded does
  // not fail the others.
  ASSERT_EQ(wksetzenSeed(meet()), 1);
  // Fastest heat last; the withdrawn start is out of every heat, the old heat gone.
  EXPECT_EQ(q("SELECT nr, doppel, pausenach FROM lauf WHERE wettkampf = 1 ORDER BY nr"),
            (std::vector<std::string>{"1|0|0", "2|0|0"}));
  // Ten starts on eight lanes would leave a heat of two, so one moves down and the sizes are 7 and
  // 3. Starts 1 to 7 fill heat 2 from lane 4 outwards up to lane 1, and 8 to 10 take lanes 4, 5
  // and 3 of heat 1.
  EXPECT_EQ(q("SELECT start.id, lauf.nr, start.bahn FROM start, lauf WHERE start.lauf = lauf.id"
              " AND start.wettkampf = 1 ORDER BY start.id"),
            (std::vector<std::string>{"1|2|4", "2|2|5", "3|2|3", "4|2|6", "5|2|2", "6|2|7", "7|2|1", "8|1|4", "9|1|5",
                                      "10|1|3"}));
  EXPECT_EQ(q("SELECT lauf, bahn FROM start WHERE id = 11"), (std::vector<std::string>{"-1|-1"}));
  // Centre-out over ten lanes counted from 0: the middle pair is 4 and 5, and the slowest two end
  // on the outer lanes 0 and 9.
  EXPECT_EQ(q("SELECT bahn FROM start WHERE wettkampf = 2 ORDER BY id"),
            (std::vector<std::string>{"4", "5", "3", "6", "2", "7", "1", "8", "0", "9"}));
  // Seeding adds 2 to the status and keeps what was there: competition 1 goes from 1 to 3,
  // competition 2 from 0 to 2.
  EXPECT_EQ(q("SELECT setzdatum, setzzeit, setztext, status FROM wettkampf WHERE id IN (1, 2) ORDER BY id"),
            (std::vector<std::string>{"20250614|93000|Veranstalter's Wahl|3", "20250614|93000|Veranstalter's Wahl|2"}));
  // The unknown mode is left as it was and named.
  EXPECT_EQ(q("SELECT setzdatum, setztext, status FROM wettkampf WHERE id = 3"), (std::vector<std::string>{"NULL|alt|0"}));
  EXPECT_EQ(q("SELECT lauf, bahn FROM start WHERE id = 31"), (std::vector<std::string>{"51|4"}));
  // Everything to be told about a run is gathered in a single box instead of one box for each
  // competition.
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].heading, "Läufe setzen");
  std::vector<std::string> texts;
  for (const DbCapturedMessage& m : shown[0].messages) texts.push_back(m.text);
  // A competition left out: no success box.
  EXPECT_EQ(texts, (std::vector<std::string>{
                       "Wettkampf Nr. 3: Unbekannte Setzart 7; der Wettkampf wurde nicht gesetzt.",
                       "Die Läufe der übrigen Wettkämpfe wurden gesetzt."}));
  EXPECT_NE(std::find(status.begin(), status.end(), "Übernehme Läufe im Wettkampf Nr. 2"), status.end());
}

TEST_F(WksetzenTest, PoolsSeedingCannotUseAreNamedAndLeftAsTheyWere) {
  struct Case {
    const char* sql;
    std::string message;  // empty: seeded
    const char* seeded = "10|2";  // starts in heats and the highest lane, when seeded
  };
  // The name follows in brackets after the number when the competition has one; without a name, as
  // for competition 3 in the test above, only the number is given.
  const std::string event = "Wettkampf Nr. 2 (50m Brust weiblich): ";
  const Case cases[] = {
      {"UPDATE abschnitt SET anlage = -1 WHERE id = 2",
       event + "Dem Abschnitt ist keine Anlage zugeordnet; der Wettkampf wurde nicht gesetzt."},
      {"UPDATE abschnitt SET anlage = 77 WHERE id = 2",  // a pool that is gone
       event + "Dem Abschnitt ist keine Anlage zugeordnet; der Wettkampf wurde nicht gesetzt."},
      {"UPDATE anlage SET erstebahn = 0, letztebahn = 0 WHERE id = 2",
       event +
           "Die Anlage Zehner hat die Bahnen 0 bis 0, mit denen keine Läufe gesetzt werden können; der "
           "Wettkampf wurde nicht gesetzt. Bitte die Bahnen der Anlage unter Grunddaten > Wettkampfanlagen "
           "eintragen."},
      {"UPDATE anlage SET erstebahn = 5, letztebahn = 3 WHERE id = 2",
       event +
           "Die Anlage Zehner hat die Bahnen 5 bis 3, mit denen keine Läufe gesetzt werden können; der "
           "Wettkampf wurde nicht gesetzt. Bitte die Bahnen der Anlage unter Grunddaten > Wettkampfanlagen "
           "eintragen."},
      {"UPDATE anlage SET name = '', erstebahn = 4, letztebahn = 4 WHERE id = 2",
       event + "Die Anlage hat die Bahnen 4 bis 4, mit denen keine Läufe gesetzt werden können; der "
               "Wettkampf wurde "
               "nicht gesetzt. Bitte die Bahnen der Anlage unter Grunddaten > Wettkampfanlagen eintragen."},
      {"UPDATE anlage SET erstebahn = 1, letztebahn = 2 WHERE id = 2", ""},
      // The seeding modes on their ends and beside them.
      {"UPDATE wettkampf SET sortierung = 3 WHERE id = 2", "", "10|9"},
      {"UPDATE wettkampf SET sortierung = 4 WHERE id = 2",
       "Wettkampf Nr. 2 (50m Brust weiblich): Unbekannte Setzart 4; der Wettkampf wurde nicht gesetzt."},
      {"UPDATE wettkampf SET sortierung = -1 WHERE id = 2",
       "Wettkampf Nr. 2 (50m Brust weiblich): Unbekannte Setzart -1; der Wettkampf wurde nicht gesetzt."},
  };
  // Named here only, because the fixture enters its competitions without a name.
  wk({"UPDATE wettkampf SET name = '50m Brust weiblich' WHERE id = 2"});
  WKSETZEN_AUFTRAG a = meet();
  a.umfang = WksetzenUmfang::Wettkampf;
  a.iWettkampf = 2;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sql);
    // Each case starts from the same pool, mode and status, and its own statement comes last so
    // that it wins. Status 0 matters because an earlier case may have seeded the competition, and
    // the re-seed question would then add a box. The pool's name is not reset: once blanked it
    // stays so, which the later cases do not mention in their texts.
    wk({"UPDATE abschnitt SET anlage = 2 WHERE id = 2", "UPDATE anlage SET erstebahn = 0, letztebahn = 9",
        "UPDATE wettkampf SET sortierung = 0, status = 0 WHERE id = 2", c.sql});
    shown.clear();
    // Taken after the case's own change, so that a difference can only come from the seeding.
    // Heats of an earlier case may still be there and must stay as well.
    const std::vector<std::string> before = snapshot();
    std::vector<std::string> texts;
    if (c.message.empty()) {
      EXPECT_EQ(wksetzenSeed(a), 1);
      // Lanes 1 to 2 are the smallest pool used here and seat all ten starts in five heats, so the
      // highest lane is 2; random seeding on lanes 0 to 9 reaches lane 9.
      EXPECT_EQ(q("SELECT COUNT(*), MAX(bahn) FROM start WHERE wettkampf = 2 AND lauf >= 0"),
                (std::vector<std::string>{c.seeded}));
      texts = {"Die Läufe wurden erfolgreich gesetzt."};
    } else {
      // The only competition asked for could not be seeded, so the run as a whole reports 0,
      // unlike a meet in which others succeeded.
      EXPECT_EQ(wksetzenSeed(a), 0);
      EXPECT_EQ(snapshot(), before);
      texts = {c.message, "Es wurden keine Läufe gesetzt."};
    }
    ASSERT_EQ(shown.size(), 1u);
    std::vector<std::string> told;
    for (const DbCapturedMessage& m : shown[0].messages) told.push_back(m.text);
    EXPECT_EQ(told, texts);
  }
}

TEST_F(WksetzenTest, ProgressWindowFramesTheRunAndAFailedScheduleIsNoSuccess) {
  // Each frame: operation, title, the status texts shown so far, the boxes shown so far.
  std::vector<std::string> frames;
  // Each call notes how many status texts and boxes existed at that moment, which turns the order
  // of events into numbers that can be compared.
  auto progress = [&](int operation, const std::string& title) {
    frames.push_back(std::to_string(operation) + "|" + title + "|" + std::to_string(status.size()) + "|" +
                     std::to_string(shown.size()));
  };
  // Gives the sessions a start time for the schedule that bZeitplan asks for.
  wk({"UPDATE abschnitt SET beginn = 90000"});
  WKSETZEN_AUFTRAG a = meet();
  a.umfang = WksetzenUmfang::Wettkampf;
  a.iWettkampf = 2;
  a.bZeitplan = true;
  // Texts left from the set-up would otherwise be counted in the first frame, which expects none.
  status.clear();
  ASSERT_EQ(wksetzenSeed(a, progress), 1);
  // Opened before the first status text; closed after seeding and the schedule, before the box.
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(frames[0], "4|Läufe werden gesetzt|0|0");
  auto at = std::find(status.begin(), status.end(), "Übernehme Läufe im Wettkampf Nr. 2");
  ASSERT_NE(at, status.end());
  EXPECT_NE(std::find(at, status.end(), "Übernehme Zeitplan..."), status.end());
  EXPECT_EQ(frames[1], "5||" + std::to_string(status.size() - 1) + "|0");  // the status is cleared after it
  EXPECT_EQ(shown.size(), 1u);
  // Ten starts on ten lanes make a single heat, so one row with a time means that the schedule
  // reached the whole competition.
  EXPECT_EQ(q("SELECT COUNT(*) FROM lauf WHERE wettkampf = 2 AND zeit > 0"), (std::vector<std::string>{"1"}));

  // The schedule cannot be written: the heats stay, the host is told, no success box.
  wk({"CREATE TRIGGER no_schedule BEFORE UPDATE ON abschnitt BEGIN SELECT RAISE(ABORT, 'gesperrt'); END"});
  // The first run marked the competition as seeded, so the second one asks before replacing its
  // heats; 1 is the answer that goes on.
  answers["Läufe setzen"].push_back(1);  // seed again
  shown.clear();
  frames.clear();
  // A result of 0 does not mean here that nothing was written. The heats are stored before the
  // schedule is worked out and are not taken back when it fails.
  EXPECT_EQ(wksetzenSeed(a, progress), 0);
  EXPECT_EQ(frames.size(), 2u);
  EXPECT_EQ(q("SELECT COUNT(*) FROM start WHERE wettkampf = 2 AND lauf >= 0"), (std::vector<std::string>{"10"}));
  std::vector<std::string> told;
  // The re-seed question is captured as a box too, so the texts of every box are collected instead
  // of relying on a fixed position.
  for (const DbCapturedShow& box : shown)
    for (const DbCapturedMessage& m : box.messages) told.push_back(m.text);
  EXPECT_EQ(std::count(told.begin(), told.end(), "Die Läufe wurden erfolgreich gesetzt."), 0);
  EXPECT_NE(std::find(told.begin(), told.end(), "Die Läufe wurden gesetzt, aber der Zeitplan konnte nicht berechnet werden."),
            told.end());
}

TEST_F(WksetzenTest, ScopesChooseTheCompetitions) {
  WKSETZEN_AUFTRAG a = meet();
  a.umfang = WksetzenUmfang::Bereich;
  EXPECT_EQ(wksetzenSeed(a), 0);  // empty range
  a.bereich = {2};
  ASSERT_EQ(wksetzenSeed(a), 1);
  // One row each, but of different origin: competitions 1 and 3 still have the old heat from the
  // set-up, and only competition 2 has a new one.
  EXPECT_EQ(q("SELECT wettkampf, COUNT(*) FROM lauf GROUP BY wettkampf ORDER BY wettkampf"),
            (std::vector<std::string>{"1|1", "2|1", "3|1"}));
  EXPECT_EQ(q("SELECT nr FROM lauf WHERE wettkampf = 1"), (std::vector<std::string>{"9"}));
  a.umfang = WksetzenUmfang::Abschnitt;
  a.iAbschnitt = 1;
  a.iVeranstaltung = 2;  // session 1 is not of meet 2
  // A session that does not belong to the meet selects no competition. That counts as done, with
  // 1, while an empty range or a missing meet is refused with 0.
  ASSERT_EQ(wksetzenSeed(a), 1);
  EXPECT_EQ(q("SELECT nr FROM lauf WHERE wettkampf = 1"), (std::vector<std::string>{"9"}));
  a.iVeranstaltung = -1;
  EXPECT_EQ(wksetzenSeed(a), 0);
}

TEST_F(WksetzenTest, ReseedWarningCancelChangesNothing) {
  wk({"UPDATE wettkampf SET status = 2 WHERE id = 2"});
  const std::vector<std::string> before = snapshot();
  // Answers are queued under the heading of the box that asks; 0 cancels and 1 goes on.
  answers["Läufe setzen"].push_back(0);
  // Cancelling is the user's choice and not a failure, so the result is 1 as after a real run.
  // Callers cannot tell from it whether heats were written; the snapshot does that here.
  EXPECT_EQ(wksetzenSeed(meet()), 1);
  EXPECT_EQ(snapshot(), before);
  ASSERT_EQ(shown.size(), 1u);
  ASSERT_FALSE(shown[0].messages.empty());
  // rfind with position 0 tests only how the text begins, which leaves the rest of the warning
  // free to change.
  EXPECT_EQ(shown[0].messages[0].text.rfind("In einigen der ausgewählten Wettkämpfe sind bereits Läufe gesetzt.", 0),
            0u);
  shown.clear();
  answers["Läufe setzen"].push_back(1);
  EXPECT_EQ(wksetzenSeed(meet()), 1);
  EXPECT_NE(snapshot(), before);
}

TEST_F(WksetzenTest, RefusedInsertLeavesTheDatabaseAsItWas) {
  // A finished run would leave four heat rows: the old one of competition 3, two for competition 1
  // and one for competition 2. Some insert must therefore meet three rows and be refused, and as
  // the test starts with two, at least one new heat has been written by then. That is what makes
  // the rollback visible.
  wk({"CREATE TRIGGER third_heat BEFORE INSERT ON lauf WHEN (SELECT COUNT(*) FROM lauf) >= 3"
      " BEGIN SELECT RAISE(ABORT, 'gesperrt'); END"});
  const std::vector<std::string> before = snapshot();
  EXPECT_EQ(wksetzenSeed(meet()), 0);
  EXPECT_EQ(snapshot(), before);
  for (const DbCapturedShow& s : shown)
    for (const DbCapturedMessage& m : s.messages) EXPECT_NE(m.text, "Die Läufe wurden erfolgreich gesetzt.");
  bool told = false;
  for (const DbCapturedShow& s : shown)
    for (const DbCapturedMessage& m : s.messages)
      told = told || m.text == "Die Läufe konnten nicht gesetzt werden. Die Datenbank bleibt unverändert.";
  EXPECT_TRUE(told);
}

// ---------------------------------------------------------------------------------------------
// Generated meets

class WksetzenGeneratedTest : public WritersTest {
 protected:
  static std::vector<std::string> q(const std::string& sql) { return rows(DB_COMPETITION, sql); }
  // Reads whole rows, ids included, so two dumps agree only if the ids were handed out alike as
  // well.
  static std::vector<std::string> dump() {
    std::vector<std::string> all;
    for (const char* sql : {"SELECT * FROM anlage ORDER BY id", "SELECT * FROM abschnitt ORDER BY id",
                            "SELECT * FROM wettkampf ORDER BY id", "SELECT * FROM verein ORDER BY id",
                            "SELECT * FROM sportler ORDER BY id", "SELECT * FROM staffel ORDER BY id",
                            "SELECT * FROM start ORDER BY id", "SELECT * FROM staffelsportler ORDER BY id"})
      for (const std::string& r : q(sql)) all.push_back(r);
    return all;
  }
};

// The sizes are chosen so that nothing divides evenly: 203 starts over ten competitions leave
// three over, and the counts below show how the remainders are dealt with.
TEST_F(WksetzenGeneratedTest, SameSeedSameMeetAndTheSizesAsAsked) {
  MeetGenSizes z;
  z.competitions = 10;
  z.starts = 203;
  z.relayEvery = 5;
  z.clubs = 3;
  z.withdrawnEvery = 10;
  z.noTimeEvery = 7;
  const MeetGen a = meetGenerate(11, z);
  ASSERT_GE(a.meet, 0);
  const std::vector<std::string> first = dump();
  EXPECT_EQ(a.competitions.size(), 10u);
  EXPECT_EQ(a.starts.size(), 203u);
  EXPECT_EQ(a.clubs.size(), 3u);
  // Every tenth of 203 starts is withdrawn, which gives 20; every seventh has no time, which gives
  // 29. Both are rounded down.
  EXPECT_EQ(q("SELECT COUNT(*) FROM start WHERE status = -3"), (std::vector<std::string>{"20"}));
  EXPECT_EQ(q("SELECT COUNT(*) FROM start WHERE meldezeit = 0"), (std::vector<std::string>{"29"}));
  // Relays are entered as teams with four swimmers of their club; no athlete twice in an event.
  EXPECT_EQ(q("SELECT COUNT(*) FROM start WHERE staffel >= 0"), (std::vector<std::string>{"40"}));
  // Two of the ten competitions are relays with 20 teams each, so 40 teams with four swimmers make
  // 160 rows.
  EXPECT_EQ(q("SELECT COUNT(*) FROM staffelsportler"), (std::vector<std::string>{"160"}));
  // The join drops a swimmer whose club or gens differs from the team's, so reaching the full 160
  // means that all of them match.
  EXPECT_EQ(q("SELECT COUNT(*) FROM staffelsportler, start, staffel, sportler WHERE staffelsportler.start = start.id"
              " AND start.staffel = staffel.id AND staffelsportler.sportler = sportler.id"
              " AND sportler.verein = staffel.verein AND sportler.gens = staffel.gens"),
            (std::vector<std::string>{"160"}));
  EXPECT_EQ(q("SELECT COUNT(*) FROM (SELECT wettkampf, sportler FROM start WHERE sportler >= 0"
              " GROUP BY wettkampf, sportler HAVING COUNT(*) > 1)"),
            (std::vector<std::string>{"0"}));
  // Counts the mismatches this time, hence 0: each single start is in a competition of the
  // athlete's own gens.
  EXPECT_EQ(q("SELECT COUNT(*) FROM start, sportler, wettkampf WHERE start.sportler = sportler.id"
              " AND start.wettkampf = wettkampf.id AND sportler.gens <> wettkampf.gens"),
            (std::vector<std::string>{"0"}));

  // A second meet with the same seed is the same meet under new ids; another seed differs.
  const MeetGen b = meetGenerate(11, z);
  ASSERT_GT(b.meet, a.meet);
  // Leaves the ids out and compares only times and status in the order of entry, because the
  // second meet stands beside the first and has other ids.
  EXPECT_EQ(q("SELECT meldezeit, status FROM start WHERE wettkampf IN (SELECT id FROM wettkampf WHERE abschnitt IN"
              " (SELECT id FROM abschnitt WHERE veranstaltung = " + std::to_string(a.meet) + ")) ORDER BY id"),
            q("SELECT meldezeit, status FROM start WHERE wettkampf IN (SELECT id FROM wettkampf WHERE abschnitt IN"
              " (SELECT id FROM abschnitt WHERE veranstaltung = " + std::to_string(b.meet) + ")) ORDER BY id"));
  // Emptying the tables lets the ids begin again, without which the full dump could not equal the
  // first one; it would also hold two meets.
  exec(DB_COMPETITION, {"DELETE FROM start", "DELETE FROM staffelsportler", "DELETE FROM staffel",
                        "DELETE FROM sportler", "DELETE FROM verein", "DELETE FROM wettkampf", "DELETE FROM abschnitt",
                        "DELETE FROM anlage", "DELETE FROM veranstaltung"});
  ASSERT_GE(meetGenerate(11, z).meet, 0);
  EXPECT_EQ(dump(), first);
  exec(DB_COMPETITION, {"DELETE FROM start", "DELETE FROM staffelsportler", "DELETE FROM staffel",
                        "DELETE FROM sportler", "DELETE FROM verein", "DELETE FROM wettkampf", "DELETE FROM abschnitt",
                        "DELETE FROM anlage", "DELETE FROM veranstaltung"});
  ASSERT_GE(meetGenerate(12, z).meet, 0);
  EXPECT_NE(dump(), first);
}

TEST_F(WksetzenGeneratedTest, EveryModeSeedsAWholeMeet) {
  MeetGenSizes z;
  z.competitions = 12;
  z.starts = 300;
  z.relayEvery = 6;
  z.withdrawnEvery = 13;
  z.noTimeEvery = 9;
  z.mixModes = true;
  const MeetGen m = meetGenerate(5, z);
  ASSERT_GE(m.meet, 0);
  WKSETZEN_AUFTRAG a;
  a.iVeranstaltung = m.meet;
  a.iDatum = 20250614;
  a.iZeit = 93000;
  ASSERT_EQ(wksetzenSeed(a), 1);
  // Every start that is not withdrawn swims in a heat of its own competition on a lane of the
  // pool, no lane twice in a heat, at most eight to a heat; every competition is marked seeded.
  EXPECT_EQ(q("SELECT COUNT(*) FROM start WHERE status <> -3 AND (lauf < 0 OR bahn < 1 OR bahn > 8)"),
            (std::vector<std::string>{"0"}));
  // Either field left at something other than -1 counts as an error, so a withdrawn start may not
  // keep a lane without a heat.
  EXPECT_EQ(q("SELECT COUNT(*) FROM start WHERE status = -3 AND (lauf <> -1 OR bahn <> -1)"),
            (std::vector<std::string>{"0"}));
  // Looks for starts that point at a heat row of another competition, which could happen if heat
  // ids were mixed up while a whole meet is written in one pass.
  EXPECT_EQ(q("SELECT COUNT(*) FROM start, lauf WHERE start.lauf = lauf.id AND lauf.wettkampf <> start.wettkampf"),
            (std::vector<std::string>{"0"}));
  EXPECT_EQ(q("SELECT COUNT(*) FROM (SELECT lauf, bahn FROM start WHERE lauf >= 0 GROUP BY lauf, bahn"
              " HAVING COUNT(*) > 1)"),
            (std::vector<std::string>{"0"}));
  EXPECT_EQ(q("SELECT COUNT(*) FROM (SELECT lauf FROM start WHERE lauf >= 0 GROUP BY lauf HAVING COUNT(*) > 8)"),
            (std::vector<std::string>{"0"}));
  // Exactly 2 is expected, because the generated competitions start with status 0 and seeding adds
  // only its own mark.
  EXPECT_EQ(q("SELECT COUNT(*) FROM wettkampf WHERE status <> 2"), (std::vector<std::string>{"0"}));
  // Heats of a competition are numbered 1..m without gaps.
  EXPECT_EQ(q("SELECT COUNT(*) FROM (SELECT wettkampf FROM lauf GROUP BY wettkampf"
              " HAVING MIN(nr) <> 1 OR MAX(nr) <> COUNT(*))"),
            (std::vector<std::string>{"0"}));
}

TEST_F(WksetzenGeneratedTest, DoubleLanesKeepAHeatRowForEveryHeat) {
  MeetGenSizes z;
  z.competitions = 1;
  z.starts = 20;
  const MeetGen m = meetGenerate(8, z);
  ASSERT_GE(m.meet, 0);
  // Set after the meet has been generated and before it is seeded, since the pairing is decided
  // while the heats are made.
  exec(DB_COMPETITION, {"UPDATE wettkampf SET doppelbahn = 1"});
  WKSETZEN_AUFTRAG a;
  a.iVeranstaltung = m.meet;
  ASSERT_EQ(wksetzenSeed(a), 1);
  // Heats 1 and 2 share the pool (left and right side), heat 3 swims alone; each start points at
  // the row of its own heat, the fastest eight in heat 3.
  const std::vector<std::string> heats =
      q("SELECT lauf.nr, lauf.doppel, COUNT(start.id) FROM lauf, start WHERE start.lauf = lauf.id"
        " GROUP BY lauf.id ORDER BY lauf.nr");
  // Twenty starts make heats of 8, 8 and 4, the fastest last. Three is odd, so heat 3 carries 0
  // and the slower two form the pair 1 and 2.
  EXPECT_EQ(heats, (std::vector<std::string>{"1|1|4", "2|2|8", "3|0|8"}));
  // Counts swimmers in heat 3 who are slower than the best of heat 2. Equal times are allowed, as
  // chance decides between them.
  EXPECT_EQ(q("SELECT COUNT(*) FROM start WHERE lauf = (SELECT id FROM lauf WHERE nr = 3) AND meldezeit >"
              " (SELECT MIN(meldezeit) FROM start WHERE lauf = (SELECT id FROM lauf WHERE nr = 2))"),
            (std::vector<std::string>{"0"}));
}

}  // namespace
