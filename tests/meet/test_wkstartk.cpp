// Start cards: the competitions of a range, the five orders with the stack-wise pages, empty lanes
// and the filters, and starts that find no card of their own.
#include "../db/writers_test.h"
#include "meet/wkstartk.h"
#include "meet_fixture.h"

namespace {

using Ids = std::vector<std::int64_t>;

START_CARD make(std::int64_t start, std::int64_t lane, const std::string& club = "") {
  START_CARD c;
  c.iStart = start;
  c.iBahn = lane;
  c.zVerein = club;
  return c;
}

Ids starts(const std::vector<START_CARD>& cards) {
  Ids out;
  for (const START_CARD& c : cards) out.push_back(c.iStart);
  return out;
}

TEST(WkstartkSort, StackWiseFillsEachLanesPages) {
  // One lane, c1..c7: tops c1 c4 c6, middles c2 c5 c7, bottoms c3 and two blank slots.
  std::vector<START_CARD> cards;
  for (int i = 1; i <= 7; ++i) cards.push_back(make(i, 3));
  wkstartkSort(cards, 1);
  EXPECT_EQ(starts(cards), (Ids{1, 4, 6, 2, 5, 7, 3, kStartCardFiller, kStartCardFiller}));
  Ids keys;
  for (const START_CARD& c : cards) keys.push_back(c.iStapel);
  EXPECT_EQ(keys, (Ids{1, 2, 3, 4, 5, 6, 7, 8, 9}));

  // Lane 1 with four cards, lane 2 with two, given lane 2 first: each lane begins a page.
  cards = {make(21, 2), make(11, 1), make(12, 1), make(22, 2), make(13, 1), make(14, 1)};
  wkstartkSort(cards, 1);
  EXPECT_EQ(starts(cards), (Ids{11, 13, 14, 12, -2, -2, 21, 22, -2}));

  // Six cards fill two pages exactly: no blank slot.
  cards.clear();
  for (int i = 1; i <= 6; ++i) cards.push_back(make(i, 4));
  wkstartkSort(cards, 1);
  EXPECT_EQ(starts(cards), (Ids{1, 3, 5, 2, 4, 6}));

  // A single card and its two blank slots; nothing for no cards.
  cards = {make(5, 1), make(6, 2)};
  wkstartkSort(cards, 1);
  EXPECT_EQ(starts(cards), (Ids{5, -2, -2, 6, -2, -2}));
  cards.clear();
  wkstartkSort(cards, 1);
  EXPECT_TRUE(cards.empty());
}

TEST(WkstartkSort, LaneAndClubOrdersAreStable) {
  const std::vector<START_CARD> base = {make(1, 2, "aachen"), make(2, 1, "Zwickau"), make(3, 2, "Zwickau"),
                                        make(4, 1, "Öhringen"), make(5, 1, "aachen")};
  struct Case {
    std::int64_t order;
    Ids expected;
  } cases[] = {
      {0, {2, 4, 5, 1, 3}},  // lane, then base order
      {2, {1, 2, 3, 4, 5}},  // base order
      {3, {2, 3, 1, 5, 4}},  // club by character code: upper case first, umlauts last
      {4, {2, 3, 5, 1, 4}},  // club, within it lane
      {9, {1, 2, 3, 4, 5}},  // unknown order keeps the base order
  };
  for (const Case& c : cases) {
    std::vector<START_CARD> cards = base;
    wkstartkSort(cards, c.order);
    EXPECT_EQ(starts(cards), c.expected) << "order " << c.order;
  }
}

class WkstartkTest : public WritersTest {
 protected:
  // Meet 1: session 1 (pool of lanes 1-3) with competitions 10 (two heats) and 11 (one heat),
  // session 2 (no pool row) with competition 12 (one heat). Starts: Bea (SV Nord) in 10/1 lane 2
  // and 11/1 lane 1, Dan (TSV Süd) in 10/2 lane 3, a relay of TSV Süd in 12/1 lane 0, a start
  // without a heat.
  void SetUp() override {
    WritersTest::SetUp();
    for (const std::string& s : meetFixture()) wk({s});
    wk({"UPDATE anlage SET letztebahn = 3 WHERE id = 1", "UPDATE abschnitt SET anlage = 9 WHERE id = 2",
        "INSERT INTO wettkampf (id, abschnitt, nr, sortpos, name, distanz, schwimmart, gens) VALUES (10, 1, 1, 1, '50m Brust', 50, 0, 0)",
        "INSERT INTO wettkampf (id, abschnitt, nr, sortpos, name, distanz, schwimmart, gens) VALUES (11, 1, 2, 2, '100m Freistil', 50, 0, 0)",
        "INSERT INTO wettkampf (id, abschnitt, nr, sortpos, name, distanz, schwimmart, gens) VALUES (12, 2, 3, 1, '4x50m Lagen', 50, 0, 0)",
        "INSERT INTO wettkampf (id, abschnitt, nr, sortpos, name, distanz, schwimmart, gens) VALUES (13, 4, 1, 1, 'fremd', 50, 0, 0)",
        "INSERT INTO lauf (id, wettkampf, nr) VALUES (100, 10, 1)", "INSERT INTO lauf (id, wettkampf, nr) VALUES (101, 10, 2)",
        "INSERT INTO lauf (id, wettkampf, nr) VALUES (102, 11, 1)", "INSERT INTO lauf (id, wettkampf, nr) VALUES (103, 12, 1)",
        "INSERT INTO staffel (id, nr, name, verein, gens) VALUES (1, 1, 'TSV Süd I', 2, 2)"});
    addStart(1, 1, -1, 10, 100, 2, 3112);
    addStart(2, 1, -1, 11, 102, 1, 0);
    addStart(3, 3, -1, 10, 101, 3, 4000);
    addStart(4, -1, 1, 12, 103, 0, 15000);
    addStart(5, 2, -1, 11, -1, -1, 5000);
  }
  static void addStart(int id, int sportler, int staffel, int wettkampf, int lauf, int bahn, int meldezeit) {
    auto s = [](int v) { return std::to_string(v); };
    wk({"INSERT INTO start (id, sportler, staffel, wettkampf, lauf, bahn, meldezeit, status) VALUES (" + s(id) + ", " +
        s(sportler) + ", " + s(staffel) + ", " + s(wettkampf) + ", " + s(lauf) + ", " + s(bahn) + ", " + s(meldezeit) +
        ", 0)"});
  }
  static WKSTARTK_CHOICE meet(std::int64_t order = 2, bool empty = false) {
    WKSTARTK_CHOICE c;
    c.iMeet = 1;
    c.iOrder = order;
    c.bEmptyLanes = empty;
    return c;
  }
  // "competition/heat/lane:start" of every card.
  static std::vector<std::string> layout(const WKSTARTK_CHOICE& choice) {
    std::vector<START_CARD> cards;
    EXPECT_EQ(wkstartkCollect(choice, cards), 1);
    std::vector<std::string> out;
    for (const START_CARD& c : cards)
      out.push_back(std::to_string(c.iWkNr) + "/" + std::to_string(c.iLaufNr) + "/" + std::to_string(c.iBahn) + ":" +
                    std::to_string(c.iStart));
    return out;
  }
  using Lines = std::vector<std::string>;
};

TEST_F(WkstartkTest, CompetitionRangeEitherWayRound) {
  wk({"INSERT INTO wettkampf (id, abschnitt, nr, sortpos, name, distanz, schwimmart, gens) VALUES (14, 1, 4, 3, 'Rücken', 50, 0, 0)"});
  EXPECT_EQ(wkcoreCompetitionIdsBetween(1, 10, 14), "10,11,14");
  EXPECT_EQ(wkcoreCompetitionIdsBetween(1, 14, 10), "10,11,14");
  EXPECT_EQ(wkcoreCompetitionIdsBetween(1, 11, 11), "11");
  EXPECT_EQ(wkcoreCompetitionIdsBetween(1, 11, 13), "11,14,12");  // 13 belongs to another meet
  EXPECT_EQ(wkcoreCompetitionIdsBetween(1, 77, 13), "");
}

TEST_F(WkstartkTest, CardsCarryTheStarters) {
  std::vector<START_CARD> cards;
  ASSERT_EQ(wkstartkCollect(meet(), cards), 1);
  ASSERT_EQ(cards.size(), 4u);
  EXPECT_EQ(cards[0].iStart, 1);
  EXPECT_EQ(cards[0].zStarter, "Adler, Bea");
  EXPECT_EQ(cards[0].iJahrgang, 2010);
  EXPECT_EQ(cards[0].zVerein, "SV Nord");
  EXPECT_EQ(cards[0].zWkName, "50m Brust");
  EXPECT_EQ(cards[0].iMeldezeit, 3112);
  EXPECT_EQ(cards[3].iStart, 4);
  EXPECT_EQ(cards[3].zStarter, "TSV Süd I");
  EXPECT_EQ(cards[3].iJahrgang, 0);
  EXPECT_EQ(cards[3].zVerein, "TSV Süd");
  EXPECT_EQ(cards[3].iBahn, 0);  // a session without pool row has lane 0 alone
}

// Heats and final share a number: a card names its round as the start list does; a timed final
// names none.
TEST_F(WkstartkTest, ACardOfHeatsOrAFinalNamesItsRound) {
  wk({"UPDATE wettkampf SET art = 1 WHERE id = 10", "UPDATE wettkampf SET art = 5, nr = 1 WHERE id = 11"});
  std::vector<START_CARD> cards;
  ASSERT_EQ(wkstartkCollect(meet(), cards), 1);
  std::vector<std::string> names;
  for (const START_CARD& c : cards) names.push_back(std::to_string(c.iStart) + ":" + c.zWkName);
  EXPECT_EQ(names, (std::vector<std::string>{"1:50m Brust (Vorlauf)", "3:50m Brust (Vorlauf)",
                                             "2:100m Freistil (Finale)", "4:4x50m Lagen"}));
}

// A team the entry file gave no name is named by its club and team number, as in the start list,
// on its card and in the starter picker.
TEST_F(WkstartkTest, AnUnnamedTeamShowsItsClubAndNumber) {
  wk({"UPDATE staffel SET name = '', nr = 2 WHERE id = 1"});
  std::vector<START_CARD> cards;
  ASSERT_EQ(wkstartkCollect(meet(), cards), 1);
  ASSERT_EQ(cards.size(), 4u);
  EXPECT_EQ(cards[3].zStarter, "TSV Süd 2");
  EXPECT_EQ(cards[0].zStarter, "Adler, Bea");
  // The starter picker names it the same way.
  std::vector<WKSTARTK_STARTER> athletes, relays;
  ASSERT_EQ(wkstartkQueryStarters(1, -1, athletes, relays), 1);
  ASSERT_EQ(relays.size(), 1u);
  EXPECT_EQ(relays[0].zName, "TSV Süd 2");
}

TEST_F(WkstartkTest, EmptyLanesAndFilters) {
  const Lines all = {"1/1/1:-1", "1/1/2:1", "1/1/3:-1", "1/2/1:-1", "1/2/2:-1", "1/2/3:3",
                     "2/1/1:2",  "2/1/2:-1", "2/1/3:-1", "3/1/0:4"};
  EXPECT_EQ(layout(meet(2, true)), all);
  EXPECT_EQ(layout(meet(0, true)), (Lines{"3/1/0:4", "1/1/1:-1", "1/2/1:-1", "2/1/1:2", "1/1/2:1", "1/2/2:-1",
                                          "2/1/2:-1", "1/1/3:-1", "1/2/3:3", "2/1/3:-1"}));
  EXPECT_EQ(layout(meet(1, true)).size(), 12u);  // lanes 0, 1, 2, 3 with 1, 3, 3, 3 cards and fillers
  EXPECT_EQ(layout(meet(3, true)), (Lines{"1/1/2:1", "2/1/1:2", "1/2/3:3", "3/1/0:4"}));
  WKSTARTK_CHOICE club = meet(2, true);
  club.iClub = 2;
  EXPECT_EQ(layout(club), (Lines{"1/2/3:3", "3/1/0:4"}));
  WKSTARTK_CHOICE lane = meet(2, true);
  lane.iLane = 2;
  EXPECT_EQ(layout(lane), (Lines{"1/1/2:1", "1/2/2:-1", "2/1/2:-1"}));
  lane.iLane = 0;  // lane 0 is a lane like any other
  EXPECT_EQ(layout(lane), (Lines{"3/1/0:4"}));
  WKSTARTK_CHOICE athlete = meet();
  athlete.iAthlete = 1;
  EXPECT_EQ(layout(athlete), (Lines{"1/1/2:1", "2/1/1:2"}));
  WKSTARTK_CHOICE relay = meet(2, true);
  relay.iRelay = 1;
  EXPECT_EQ(layout(relay), (Lines{"3/1/0:4"}));
  WKSTARTK_CHOICE session = meet(2, true);
  session.iSession = 2;
  EXPECT_EQ(layout(session), (Lines{"3/1/0:4"}));
  session.iSession = 0;  // an id like any other, and no session of the meet has it
  EXPECT_EQ(layout(session), Lines{});
  WKSTARTK_CHOICE one = meet(2, true);
  one.iFirst = 11;
  EXPECT_EQ(layout(one), (Lines{"2/1/1:2", "2/1/2:-1", "2/1/3:-1"}));
  WKSTARTK_CHOICE range = meet();
  range.iFirst = 12;
  range.iSecond = 11;
  EXPECT_EQ(layout(range), (Lines{"2/1/1:2", "3/1/0:4"}));
  // The first event a meet stores has id 0; chosen alone, it gives its own cards.
  wk({"INSERT INTO wettkampf (id, abschnitt, nr, sortpos, name, distanz, schwimmart, gens) VALUES (0, 1, 4, 3, 'Rücken', 50, 0, 0)",
      "INSERT INTO lauf (id, wettkampf, nr) VALUES (104, 0, 1)"});
  addStart(9, 3, -1, 0, 104, 1, 2000);
  one.iFirst = 0;
  EXPECT_EQ(layout(one), (Lines{"4/1/1:9", "4/1/2:-1", "4/1/3:-1"}));
  // Club 0, its athlete 0 and its team 0 are chosen as any other.
  wk({"INSERT INTO verein (id, veranstaltung, name, kontakt, land, lsv, dsv) VALUES (0, 1, 'SC Null', -1, 'GER', 0, 0)",
      "INSERT INTO sportler (id, name, vorname, gens, datum, dsvid, verein) VALUES (0, 'Null', 'Ida', 0, 20100101, 0, 0)",
      "INSERT INTO staffel (id, nr, name, verein, gens) VALUES (0, 1, 'SC Null I', 0, 2)"});
  addStart(10, 0, -1, 0, 104, 2, 2100);
  addStart(11, -1, 0, 12, 103, 1, 16000);
  WKSTARTK_CHOICE zero = meet();
  zero.iClub = 0;
  EXPECT_EQ(layout(zero), (Lines{"4/1/2:10", "3/1/1:11"}));
  zero = meet();
  zero.iAthlete = 0;
  EXPECT_EQ(layout(zero), (Lines{"4/1/2:10"}));
  zero = meet();
  zero.iRelay = 0;
  EXPECT_EQ(layout(zero), (Lines{"3/1/1:11"}));
}

TEST_F(WkstartkTest, StartsWithoutACardOfTheirOwnKeepTheirs) {
  // Two starts on lane 3 and one on lane 9 of heat 1 (a 3-lane pool here), later heats after it.
  addStart(6, 2, -1, 10, 100, 3, 1000);
  addStart(7, 3, -1, 10, 100, 3, 2000);
  addStart(8, 2, -1, 10, 100, 9, 3000);
  EXPECT_EQ(layout(meet(2, true)), (Lines{"1/1/1:-1", "1/1/2:1", "1/1/3:6", "1/1/3:7", "1/1/9:8", "1/2/1:-1",
                                          "1/2/2:-1", "1/2/3:3", "2/1/1:2", "2/1/2:-1", "2/1/3:-1", "3/1/0:4"}));
}

TEST_F(WkstartkTest, FailedQueryGivesNoCards) {
  wk({"DROP TABLE verein"});
  std::vector<START_CARD> cards;
  EXPECT_EQ(wkstartkCollect(meet(), cards), 0);
  EXPECT_TRUE(cards.empty());
}

}  // namespace
