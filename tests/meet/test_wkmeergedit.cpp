// Start-list editor data: row keys of any id size, rows with empty heats, starts without heat and
// conflicts, the enabling table, and the edits of heats and starts in one transaction each, all of
// it with small ids and with ids above 70,000.
#include "../db/writers_test.h"
#include "meet/wkmeergedit.h"
#include "meet_fixture.h"

namespace {

// Each id must survive the round trip through a key for both kinds. The ids straddle the 16-bit
// border (65535, 65536) and go past 32 bits (1LL << 40), so a key built from narrower parts would
// fail here. Keys must also never be negative.
TEST(WkmeergeditKey, KindAndIdOfAnySize) {
  for (std::int64_t id : {0LL, 1LL, 65535LL, 65536LL, 70001LL, 1LL << 40}) {
    for (std::int64_t kind : {WKMEERGEDIT_HEAT, WKMEERGEDIT_START}) {
      const std::int64_t key = wkmeergeditKey(kind, id);
      EXPECT_GE(key, 0);
      EXPECT_EQ(wkmeergeditKeyKind(key), kind) << id;
      EXPECT_EQ(wkmeergeditKeyId(key), id) << id;
    }
  }
  // 70001 - 65536 is 4465, the value 70001 would shrink to in 16 bits; the two heats must still
  // get different keys.
  EXPECT_NE(wkmeergeditKey(WKMEERGEDIT_HEAT, 70001), wkmeergeditKey(WKMEERGEDIT_HEAT, 70001 - 65536));
  // The two special rows carry no id. Kind and id both read -1, so code that tests for heat or
  // start passes over them.
  for (std::int64_t key : {WKMEERGEDIT_KEY_NOHEAT, WKMEERGEDIT_KEY_GAP}) {
    EXPECT_EQ(wkmeergeditKeyKind(key), -1);
    EXPECT_EQ(wkmeergeditKeyId(key), -1);
  }
}

TEST(WkmeergeditEnabling, ByKindHeatAndLane) {
  // Sets just the three fields that the cases vary; everything else keeps what a default
  // WKMEERGEDIT_ROW holds.
  auto row = [](std::int64_t key, std::int64_t heat, std::int64_t lane) {
    WKMEERGEDIT_ROW r;
    r.iKey = key;
    r.iHeat = heat;
    r.iBahn = lane;
    return r;
  };
  // For start rows, insert and delete follow the heat while move follows the lane: heat 5 with
  // lane -1 gives insert and delete but no move, and heat -1 with lane 3 gives the reverse. A heat
  // row can move although its lane is -1. Since -1 means none, 0 has to count as a real heat and a
  // real lane.
  struct Case {
    WKMEERGEDIT_ROW r;
    bool move, insert, del, start;
  } cases[] = {
      {row(wkmeergeditKey(WKMEERGEDIT_HEAT, 5), 5, -1), true, true, true, false},
      {row(WKMEERGEDIT_KEY_NOHEAT, -1, -1), false, false, false, false},
      {row(WKMEERGEDIT_KEY_GAP, -1, -1), false, false, false, false},
      {row(wkmeergeditKey(WKMEERGEDIT_START, 7), 5, 3), true, true, true, true},
      {row(wkmeergeditKey(WKMEERGEDIT_START, 7), 5, -1), false, true, true, true},
      {row(wkmeergeditKey(WKMEERGEDIT_START, 7), -1, 3), true, false, false, true},
      {row(wkmeergeditKey(WKMEERGEDIT_START, 7), -1, -1), false, false, false, true},
      {row(wkmeergeditKey(WKMEERGEDIT_START, 7), 0, 0), true, true, true, true},  // heat and lane 0
  };
  for (const Case& c : cases) {
    const WKMEERGEDIT_ENABLE e = wkmeergeditEnabling(&c.r);
    EXPECT_EQ(e.bMove, c.move) << c.r.iKey << " " << c.r.iHeat << " " << c.r.iBahn;
    EXPECT_EQ(e.bInsert, c.insert) << c.r.iKey;
    EXPECT_EQ(e.bDeleteHeat, c.del) << c.r.iKey;
    EXPECT_EQ(e.bStart, c.start) << c.r.iKey;
  }
  // A null row must be accepted and turns everything off.
  const WKMEERGEDIT_ENABLE none = wkmeergeditEnabling(nullptr);
  EXPECT_FALSE(none.bMove || none.bInsert || none.bDeleteHeat || none.bStart);
}

// A competition of heats 1-4 whose heat 2 is empty, a start without heat, two starts on one lane and
// a relay without lane; every id offset by the parameter.
class WkmeergeditTest : public WritersTest, public testing::WithParamInterface<std::int64_t> {
 protected:
  // The base SetUp has to come first, and the fixture's statements before the inserts below, which
  // build on its athletes 1 to 3 and its clubs 1 and 2.
  void SetUp() override {
    WritersTest::SetUp();
    prefsDefine();
    prefsValidate();
    prefsInt("Namensformat", 1, 0);
    for (const std::string& s : meetFixture()) wk({s});
    // Added to the ids created here but not to the fixture's. With offset 0 the new athletes 5 to
    // 7 must therefore stay clear of the athlete ids the fixture already uses.
    const std::int64_t b = GetParam();
    wk({"INSERT INTO wettkampf (id, abschnitt, nr, sortpos, anz, distanz, schwimmart, gens) VALUES (" + n(b + 1) +
            ", 1, 1, 1, 1, 100, 0, 2)",
        "INSERT INTO sportler (id, name, vorname, gens, datum, verein) VALUES (" + n(b + 5) +
            ", 'Ernst', 'Fritz', 1, 20110101, 2)",
        "INSERT INTO sportler (id, name, vorname, gens, datum, verein) VALUES (" + n(b + 6) +
            ", 'Falk', 'Gina', 0, 20120101, 1)",
        "INSERT INTO sportler (id, name, vorname, gens, datum, verein) VALUES (" + n(b + 7) +
            ", 'Gross', 'Hans', 1, 20130101, 1)",
        "INSERT INTO staffel (id, verein, nr, name, gens) VALUES (" + n(b + 8) + ", 2, 1, 'Süd I', 2)"});
    heat(11, 1);
    heat(12, 2);
    heat(13, 3);
    heat(14, 4);
    // Heat 3 gets values other than the zeros heat() writes, so the insert test can tell copied
    // columns from defaults.
    wk({"UPDATE lauf SET zeit = 100000, doppel = 1, pausenach = 30, pausetext = 'x' WHERE id = " + n(b + 13)});
    // start() offsets its first argument and the competition itself, whereas athlete, relay and
    // heat are stored as given. That is why heats are passed as b + 11, fixture athletes as plain
    // "1", and -1 stays -1.
    start(101, "1", "-1", b + 11, 3, 6000);
    start(102, "2", "-1", b + 11, 4, 6100);
    start(103, "3", "-1", b + 13, 4, 6200);
    start(104, n(b + 5), "-1", -1, -1, 0);
    // Falk and Gross share lane 5 of heat 4, the real double booking of the setup.
    start(105, n(b + 6), "-1", b + 14, 5, 6300);
    start(106, n(b + 7), "-1", b + 14, 5, 6400);
    start(107, "-1", n(b + 8), b + 14, -1, 30000);
  }
  static std::string n(std::int64_t v) { return std::to_string(v); }
  static std::int64_t id(std::int64_t v) { return GetParam() + v; }
  static void heat(std::int64_t i, std::int64_t nr) {
    wk({"INSERT INTO lauf (id, wettkampf, nr, zeit, doppel, pausenach, pausetext) VALUES (" + n(id(i)) + ", " +
        n(id(1)) + ", " + n(nr) + ", 0, 0, 0, '')"});
  }
  static void start(std::int64_t i, const std::string& sportler, const std::string& staffel, std::int64_t lauf,
                    std::int64_t bahn, std::int64_t meldezeit) {
    wk({"INSERT INTO start (id, sportler, staffel, wettkampf, lauf, bahn, meldezeit, status) VALUES (" + n(id(i)) +
        ", " + sportler + ", " + staffel + ", " + n(id(1)) + ", " + n(lauf) + ", " + n(bahn) + ", " + n(meldezeit) +
        ", 0)"});
  }
  static std::vector<std::string> q(const std::string& sql) { return rows(DB_COMPETITION, sql); }
  // The heats as "nr:id-offset" by number.
  static std::vector<std::string> heats() {
    // The offset is subtracted in the query, so one expected list such as "3|13" serves both
    // parameter values.
    std::vector<std::string> out;
    for (const std::string& r : q("SELECT nr, id - " + n(GetParam()) + " FROM lauf ORDER BY nr, id")) out.push_back(r);
    return out;
  }
  // Rows as "name|lane" (heat rows by their name alone) with the conflict mark "!".
  static std::vector<std::string> listed() {
    std::vector<WKMEERGEDIT_ROW> rows;
    EXPECT_EQ(wkmeergeditQueryRows(id(1), rows), 1);
    // The marks run parallel to the rows, heat rows included, so both are read with the same
    // index.
    const std::vector<bool> red = wkmeergeditConflicts(rows);
    std::vector<std::string> out;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      const WKMEERGEDIT_ROW& r = rows[i];
      // Column 0 holds the lane text and column 1 the name. Heat rows and the special rows, whose
      // kind is -1, are shown by name alone.
      out.push_back(wkmeergeditKeyKind(r.iKey) == WKMEERGEDIT_START ? r.zTexts[1] + "|" + r.zTexts[0]
                                                                      : r.zTexts[1]);
      if (red[i]) out.back() += "!";
    }
    return out;
  }
  // Looks for the exact text in each message of each captured box, so the position of the message
  // does not matter.
  bool told(const std::string& text) const {
    for (const DbCapturedShow& s : shown)
      for (const DbCapturedMessage& m : s.messages)
        if (m.text == text) return true;
    return false;
  }
};

TEST_P(WkmeergeditTest, RowsWithEmptyHeatsStartsWithoutHeatAndConflicts) {
  std::vector<WKMEERGEDIT_ROW> rows;
  ASSERT_EQ(wkmeergeditQueryRows(id(1), rows), 1);
  // Starts without heat come first, then the heats by number, and within a heat the start without
  // lane stands before those with one. Cox has lane 4 of heat 3 to himself and is still marked: he
  // is the last start before Süd I, which has no lane.
  EXPECT_EQ(listed(), (std::vector<std::string>{"keinem Lauf zugeordnet", "Ernst, Fritz|keine!", "Lauf 1",
                                               "Adler, Bea|3", "Berg, Carl|4", "Lauf 2", "Lauf 3", "Cox, Dan|4!",
                                               "Lauf 4", "Süd I|keine!", "Falk, Gina|5!", "Gross, Hans|5!"}));
  // Twelve rows are five headings (no heat, heats 1 to 4) and seven starts. The assertion also
  // guards the fixed indexes used below.
  ASSERT_EQ(rows.size(), 12u);
  EXPECT_EQ(rows[0].iKey, WKMEERGEDIT_KEY_NOHEAT);
  EXPECT_EQ(rows[5].iKey, wkmeergeditKey(WKMEERGEDIT_HEAT, id(12)));
  EXPECT_EQ(rows[5].iHeat, id(12));
  EXPECT_EQ(rows[7].iKey, wkmeergeditKey(WKMEERGEDIT_START, id(103)));
  EXPECT_EQ(rows[7].iHeat, id(13));
  // Birth year, club and entry time; a relay shows its name and club only.
  EXPECT_EQ(rows[3].zTexts[2], "2010");
  EXPECT_EQ(rows[3].zTexts[3], "SV Nord");
  // Entry times are stored in hundredths of a second: 6000 is 60 seconds, shown as 1:00,00.
  EXPECT_EQ(rows[3].zTexts[4], "1:00,00");
  EXPECT_EQ(rows[9].zTexts[2], "");
  EXPECT_EQ(rows[9].zTexts[3], "TSV Süd");
  // Lane 0 is a lane: Ernst on lane 0 of the empty heat 2 is no conflict.
  wk({"UPDATE start SET lauf = " + n(id(12)) + ", bahn = 0 WHERE id = " + n(id(104))});
  // Ernst was the one start without heat, so its heading disappears with the move and the list
  // shrinks from twelve rows to eleven.
  EXPECT_EQ(listed(), (std::vector<std::string>{"Lauf 1", "Adler, Bea|3", "Berg, Carl|4", "Lauf 2", "Ernst, Fritz|0",
                                               "Lauf 3", "Cox, Dan|4!", "Lauf 4", "Süd I|keine!", "Falk, Gina|5!",
                                               "Gross, Hans|5!"}));
}

TEST_P(WkmeergeditTest, RelayTeamsWithoutNameReadAsClubAndNumber) {
  // Two unnamed teams of one club in one heat, and an unnamed team whose club row is gone.
  const std::int64_t b = GetParam();
  wk({"INSERT INTO staffel (id, verein, nr, name, gens) VALUES (" + n(b + 9) + ", 2, 2, '', 2)",
      "INSERT INTO staffel (id, verein, nr, name, gens) VALUES (" + n(b + 10) + ", 2, 3, '', 2)",
      "INSERT INTO staffel (id, verein, nr, name, gens) VALUES (" + n(b + 11) + ", 99, 4, '', 2)"});
  start(108, "-1", n(b + 9), b + 13, 5, 30100);
  start(109, "-1", n(b + 10), b + 13, 6, 30200);
  start(110, "-1", n(b + 11), b + 13, 7, 30300);
  std::vector<WKMEERGEDIT_ROW> rows;
  ASSERT_EQ(wkmeergeditQueryRows(id(1), rows), 1);
  std::vector<std::string> heat3;
  for (const WKMEERGEDIT_ROW& r : rows)
    if (r.iHeat == id(13) && wkmeergeditKeyKind(r.iKey) == WKMEERGEDIT_START)
      heat3.push_back(r.zTexts[1] + "|" + r.zTexts[2] + "|" + r.zTexts[3]);
  // An empty team name is replaced by club and team number, which keeps teams 2 and 3 of one club
  // apart. Without a club row the word "Staffel" stands in for the club, and the club column stays
  // empty.
  EXPECT_EQ(heat3, (std::vector<std::string>{"Cox, Dan|0|TSV Süd", "TSV Süd 2||TSV Süd", "TSV Süd 3||TSV Süd",
                                             "Staffel 4||"}));
  // A team with a name keeps it.
  ASSERT_EQ(rows.size(), 15u);
  EXPECT_EQ(rows[12].iKey, wkmeergeditKey(WKMEERGEDIT_START, id(107)));
  EXPECT_EQ(rows[12].zTexts[1], "Süd I");
}

TEST_P(WkmeergeditTest, TrailingAndMissingHeatNumbers) {
  // Heat 4 loses its starts, heat 3 becomes 6: trailing empties up to the largest number, and the
  // missing numbers 4 and 5 get rows without a heat key.
  wk({"UPDATE start SET lauf = -1 WHERE lauf = " + n(id(14)), "UPDATE lauf SET nr = 6 WHERE id = " + n(id(13)),
      "UPDATE start SET lauf = 999999 WHERE id = " + n(id(107))});
  std::vector<WKMEERGEDIT_ROW> rows;
  ASSERT_EQ(wkmeergeditQueryRows(id(1), rows), 1);
  std::vector<std::string> names;
  std::vector<std::int64_t> keys;
  // Everything that is not a start is collected, so the rows without an id are kept as well.
  for (const WKMEERGEDIT_ROW& r : rows)
    if (wkmeergeditKeyKind(r.iKey) != WKMEERGEDIT_START) {
      names.push_back(r.zTexts[1]);
      keys.push_back(r.iKey);
    }
  EXPECT_EQ(names, (std::vector<std::string>{"keinem Lauf zugeordnet", "Lauf 1", "Lauf 2", "Lauf 3", "Lauf 4",
                                             "Lauf 5", "Lauf 6"}));
  // Both missing numbers share one key, so a key does not identify a row uniquely. The heats
  // follow their numbers, not their ids: 14 stands before 13.
  const std::vector<std::int64_t> expected = {WKMEERGEDIT_KEY_NOHEAT,
                                              wkmeergeditKey(WKMEERGEDIT_HEAT, id(11)),
                                              wkmeergeditKey(WKMEERGEDIT_HEAT, id(12)),
                                              WKMEERGEDIT_KEY_GAP,
                                              wkmeergeditKey(WKMEERGEDIT_HEAT, id(14)),
                                              WKMEERGEDIT_KEY_GAP,
                                              wkmeergeditKey(WKMEERGEDIT_HEAT, id(13))};
  EXPECT_EQ(keys, expected);
  // The last heat loses its starts too: the same rows follow the last heat with starts.
  wk({"UPDATE start SET lauf = -1 WHERE lauf = " + n(id(13))});
  // The vector still holds the rows of the first query. The query must replace them, or the keys
  // compared below would appear twice.
  ASSERT_EQ(wkmeergeditQueryRows(id(1), rows), 1);
  keys.clear();
  for (const WKMEERGEDIT_ROW& r : rows)
    if (wkmeergeditKeyKind(r.iKey) != WKMEERGEDIT_START) keys.push_back(r.iKey);
  EXPECT_EQ(keys, expected);
  // The start whose heat is gone stands under the row without heat.
  EXPECT_EQ(rows[1].iHeat, -1);
}

TEST_P(WkmeergeditTest, InsertBeforeHeatThreeCopiesItsTimeDoubleAndPause) {
  // The last argument picks the side: false inserts before the given heat, true after it.
  ASSERT_EQ(wkmeergeditAddHeat(id(1), id(13), false), 1);
  // The new heat's id is not known here, so it is found by excluding the four from the setup.
  // Time, double and pause length come from heat 3, but its pause text 'x' is not copied.
  EXPECT_EQ(q("SELECT nr, zeit, doppel, pausenach, pausetext FROM lauf WHERE wettkampf = " + n(id(1)) +
              " AND id NOT IN (" + n(id(11)) + ", " + n(id(12)) + ", " + n(id(13)) + ", " + n(id(14)) + ")"),
            (std::vector<std::string>{"3|100000|1|30|"}));
  // Heats 3 and 4 each move up by one to free number 3 for the new heat.
  EXPECT_EQ(q("SELECT id - " + n(GetParam()) + ", nr FROM lauf WHERE id IN (" + n(id(13)) + ", " + n(id(14)) +
              ") ORDER BY id"),
            (std::vector<std::string>{"13|4", "14|5"}));
  // No start may end up in the new heat; those of heat 3 stay with their heat's id, whatever its
  // number is.
  EXPECT_EQ(q("SELECT COUNT(*) FROM start WHERE lauf NOT IN (" + n(id(11)) + ", " + n(id(13)) + ", " + n(id(14)) +
              ", -1)"),
            (std::vector<std::string>{"0"}));
  // After heat 1: the new heat is 2.
  ASSERT_EQ(wkmeergeditAddHeat(id(1), id(11), true), 1);
  EXPECT_EQ(q("SELECT nr FROM lauf ORDER BY nr"), (std::vector<std::string>{"1", "2", "3", "4", "5", "6"}));
}

TEST_P(WkmeergeditTest, DeletingHeatTwoOfFourClosesTheGap) {
  // Heat 2 is empty in the setup. Berg is put there so that the deletion has a start to release.
  wk({"UPDATE start SET lauf = " + n(id(12)) + " WHERE id = " + n(id(102))});
  ASSERT_EQ(wkmeergeditRemoveHeat(id(1), id(12)), 1);
  EXPECT_EQ(heats(), (std::vector<std::string>{"1|11", "2|13", "3|14"}));
  // The released start loses its heat but keeps lane 4.
  EXPECT_EQ(q("SELECT lauf, bahn FROM start WHERE id = " + n(id(102))), (std::vector<std::string>{"-1|4"}));
  EXPECT_EQ(listed()[2], "Berg, Carl|4!");
}

TEST_P(WkmeergeditTest, MovingHeatsSwapsNumbersWithTheirStarts) {
  ASSERT_EQ(wkmeergeditMoveHeat(id(1), id(13), false), 1);  // heat 3 up
  EXPECT_EQ(heats(), (std::vector<std::string>{"1|11", "2|13", "3|12", "4|14"}));
  ASSERT_EQ(wkmeergeditMoveHeat(id(1), id(13), true), 1);  // and down again
  EXPECT_EQ(heats(), (std::vector<std::string>{"1|11", "2|12", "3|13", "4|14"}));
  // At either end there is no neighbour to swap with: the call returns 0 and the numbers stay as
  // they are.
  EXPECT_EQ(wkmeergeditMoveHeat(id(1), id(11), false), 0);  // heat 1 up
  EXPECT_EQ(wkmeergeditMoveHeat(id(1), id(14), true), 0);   // the last heat down
  EXPECT_EQ(heats(), (std::vector<std::string>{"1|11", "2|12", "3|13", "4|14"}));
  // Starts refer to the heat's id, so a swap of numbers takes them along without touching their
  // rows.
  EXPECT_EQ(q("SELECT lauf FROM start WHERE id = " + n(id(103))), (std::vector<std::string>{n(id(13))}));
  // Beside the ends: heat 2 up becomes the first, heat 3 down the last.
  ASSERT_EQ(wkmeergeditMoveHeat(id(1), id(12), false), 1);
  EXPECT_EQ(heats(), (std::vector<std::string>{"1|12", "2|11", "3|13", "4|14"}));
  ASSERT_EQ(wkmeergeditMoveHeat(id(1), id(13), true), 1);
  EXPECT_EQ(heats(), (std::vector<std::string>{"1|12", "2|11", "3|14", "4|13"}));
}

TEST_P(WkmeergeditTest, MovingStartsSwapsOrTakesAnEmptyLane) {
  // Lane 3 down: lane 4 is taken in heat 1, the two swap.
  ASSERT_EQ(wkmeergeditMoveStart(id(101), true), 1);
  EXPECT_EQ(q("SELECT id - " + n(GetParam()) + ", bahn FROM start WHERE lauf = " + n(id(11)) + " ORDER BY id"),
            (std::vector<std::string>{"101|4", "102|3"}));
  // Lane 4 down in heat 3: lane 5 is free there (taken only in heat 4).
  ASSERT_EQ(wkmeergeditMoveStart(id(103), true), 1);
  EXPECT_EQ(q("SELECT bahn FROM start WHERE id = " + n(id(103))), (std::vector<std::string>{"5"}));
  EXPECT_EQ(q("SELECT bahn FROM start WHERE id IN (" + n(id(105)) + ", " + n(id(106)) + ")"),
            (std::vector<std::string>{"5", "5"}));
  // The first lane up, the last lane down, and starts without lane or heat stay where they are.
  wk({"UPDATE start SET bahn = 1 WHERE id = " + n(id(102)), "UPDATE start SET bahn = 8 WHERE id = " + n(id(101))});
  // The lanes run from 1 to 8, so up from 1 and down from 8 have no target. The query after these
  // calls confirms that 0 also means nothing was written.
  EXPECT_EQ(wkmeergeditMoveStart(id(102), false), 0);
  EXPECT_EQ(wkmeergeditMoveStart(id(101), true), 0);
  EXPECT_EQ(wkmeergeditMoveStart(id(107), true), 0);
  EXPECT_EQ(wkmeergeditMoveStart(id(104), true), 0);
  // A lane alone is not enough: without a heat there is no neighbouring place to move to.
  wk({"UPDATE start SET bahn = 2 WHERE id = " + n(id(104))});
  EXPECT_EQ(wkmeergeditMoveStart(id(104), true), 0);
  EXPECT_EQ(q("SELECT bahn FROM start WHERE id IN (" + n(id(101)) + ", " + n(id(102)) + ", " + n(id(104)) +
              ") ORDER BY id"),
            (std::vector<std::string>{"8", "1", "2"}));
  // Beside the ends: lane 2 up takes the first lane, lane 7 down the last.
  wk({"UPDATE start SET bahn = 2 WHERE id = " + n(id(102)), "UPDATE start SET bahn = 7 WHERE id = " + n(id(101))});
  ASSERT_EQ(wkmeergeditMoveStart(id(102), false), 1);
  ASSERT_EQ(wkmeergeditMoveStart(id(101), true), 1);
  EXPECT_EQ(q("SELECT bahn FROM start WHERE id IN (" + n(id(101)) + ", " + n(id(102)) + ") ORDER BY id"),
            (std::vector<std::string>{"8", "1"}));
}

TEST_P(WkmeergeditTest, SavingAndDeletingAStart) {
  // Only heat, lane and entry time are written; athlete and status must come through unchanged.
  ASSERT_EQ(wkmeergeditWriteStart(id(104), id(12), 6, 5999), 1);
  EXPECT_EQ(q("SELECT lauf, bahn, meldezeit, sportler, status FROM start WHERE id = " + n(id(104))),
            (std::vector<std::string>{n(id(12)) + "|6|5999|" + n(id(5)) + "|0"}));
  std::int64_t lauf = 0, bahn = 0, zeit = 0;
  ASSERT_EQ(wkmeergeditQueryStart(id(104), lauf, bahn, zeit), 1);
  EXPECT_EQ(lauf, id(12));
  // A split time is attached so that deleting the start can be seen to remove its dependent rows
  // too.
  wk({"INSERT INTO zwischenzeit (id, start, distanz, zeit) VALUES (1, " + n(id(104)) + ", 50, 3000)"});
  ASSERT_EQ(wkmeergeditRemoveStart(id(104)), 1);
  EXPECT_EQ(q("SELECT COUNT(*) FROM start WHERE id = " + n(id(104))), (std::vector<std::string>{"0"}));
  EXPECT_EQ(q("SELECT COUNT(*) FROM zwischenzeit"), (std::vector<std::string>{"0"}));
  std::int64_t first = 0, last = 0;
  ASSERT_EQ(wkmeergeditQueryLanes(id(1), first, last), 1);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(last, 8);
}

TEST_P(WkmeergeditTest, FailingHeatInsertAfterTheRenumberingLeavesTheNumbers) {
  // From here on each insert into lauf fails. The heats after the new one have already been
  // renumbered by then, so unchanged numbers show that the whole transaction was undone.
  wk({meetFailTrigger("INSERT", "lauf")});
  const std::vector<std::string> before = heats();
  EXPECT_EQ(wkmeergeditAddHeat(id(1), id(13), false), 0);
  EXPECT_EQ(heats(), before);
  EXPECT_TRUE(told("Die Änderung konnte nicht gespeichert werden. Die Datenbank bleibt unverändert."));
  // A failing renumbering after the delete keeps the heat.
  wk({meetFailTrigger("UPDATE", "lauf")});
  // Deleting heat 2 forces heats 3 and 4 to be renumbered, which the trigger makes fail; the heat
  // already deleted must come back.
  EXPECT_EQ(wkmeergeditRemoveHeat(id(1), id(12)), 0);
  EXPECT_EQ(heats(), before);
  EXPECT_EQ(wkmeergeditMoveHeat(id(1), id(13), false), 0);
  EXPECT_EQ(heats(), before);
}

// Runs each test twice, with ids as small as the fixture's and with ids that no longer fit into 16
// bits.
INSTANTIATE_TEST_SUITE_P(Ids, WkmeergeditTest, testing::Values(0, 70000),
                         [](const testing::TestParamInfo<std::int64_t>& info) {
                           // Test names must be unique and may hold just letters, digits and
                           // underscores. Any value other than 0 is named Above70000, so a third
                           // value needs a name of its own.
                           return info.param == 0 ? std::string("Small") : std::string("Above70000");
                         });

}  // namespace
