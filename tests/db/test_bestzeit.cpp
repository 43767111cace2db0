// Best-time rebuild: fastest result per stroke, distance and pool length, with its meet.
#include "db/bestzeit.h"
#include "writers_test.h"

namespace {

// Builds a small club database on which the rebuild is run. Each test adds stored best times or
// results, calls dbRebuildBestTimes() and compares the rows of bestzeit as text, columns joined by
// "|".
class BestzeitTest : public WritersTest {
 protected:
  void SetUp() override {
    WritersTest::SetUp();
    // Athlete 3 is active and athlete 4 is not. Events 10, 20 and 30 differ in meet and partly in
    // pool length, so the event passed to result() decides which best time a result competes for.
    // Event 21 has anz 4, event 22 has bestenliste 5.
    ve({"INSERT INTO sportler (id, adresse, aktiv) VALUES (3, 1, 1)",
        "INSERT INTO sportler (id, adresse, aktiv) VALUES (4, 2, 0)",
        "INSERT INTO veranstaltung (id, datumvon, datumbis, name, bahnlaenge) VALUES (1, 20240301, 20240301, "
        "'A', 25)",
        "INSERT INTO veranstaltung (id, datumvon, datumbis, name, bahnlaenge) VALUES (2, 20240401, 20240401, "
        "'B', 25)",
        "INSERT INTO veranstaltung (id, datumvon, datumbis, name, bahnlaenge) VALUES (3, 20240501, 20240501, "
        "'C', 50)",
        // 100 m Brust in meets 1 and 2 (25 m) and 3 (50 m); a relay; an event left out of best times.
        "INSERT INTO wettkampf (id, veranstaltung, abschnitt, nr, anz, gens, laenge, schwimmart, "
        "bestenliste) "
        "VALUES (10, 1, 0, 1, 1, 0, 100, 1, 0)",
        "INSERT INTO wettkampf (id, veranstaltung, abschnitt, nr, anz, gens, laenge, schwimmart, "
        "bestenliste) "
        "VALUES (20, 2, 0, 1, 1, 0, 100, 1, 0)",
        "INSERT INTO wettkampf (id, veranstaltung, abschnitt, nr, anz, gens, laenge, schwimmart, "
        "bestenliste) "
        "VALUES (30, 3, 0, 1, 1, 0, 100, 1, 0)",
        "INSERT INTO wettkampf (id, veranstaltung, abschnitt, nr, anz, gens, laenge, schwimmart, "
        "bestenliste) "
        "VALUES (21, 2, 0, 2, 4, 0, 400, 0, 0)",
        "INSERT INTO wettkampf (id, veranstaltung, abschnitt, nr, anz, gens, laenge, schwimmart, "
        "bestenliste) "
        "VALUES (22, 2, 0, 3, 1, 0, 50, 2, 5)"});
  }
  // The default zeittyp -2 marks a result that counts; a test passes another value to get a row
  // the rebuild must skip.
  void result(int id, int athlete, int event, int zeit, int zeittyp = -2) {
    ve({"INSERT INTO einzelergebnis (id, sportler, wettkampf, zeittyp, zeit) VALUES (" + std::to_string(id) +
        ", " + std::to_string(athlete) + ", " + std::to_string(event) + ", " + std::to_string(zeittyp) +
        ", " + std::to_string(zeit) + ")"});
  }
  // Sorting by id makes the expected lists also check which id a new row received.
  static std::vector<std::string> best() {
    return rows(
        DB_CLUB,
        "SELECT sportler, schwimmart, distanz, bahnlaenge, zeit, veranstaltung FROM bestzeit ORDER BY id");
  }
};

TEST_F(BestzeitTest, FastestResultBecomesTheBestTimeWithItsMeet) {
  result(0, 3, 10, 6543);
  result(1, 3, 20, 6490);
  ASSERT_EQ(dbRebuildBestTimes(), 1);
  EXPECT_EQ(best(), std::vector<std::string>{"3|1|100|25|6490|2"});
  // After the rebuild the club database must be the current connection.
  EXPECT_EQ(dbCurrentConnection(), dbDatabaseVe().iHandle);
}

TEST_F(BestzeitTest, StoredTimesAreLoweredNeverRaised) {
  // With 6490 as the fastest result, 6400 stays because it is faster and 6490 stays with its meet
  // 7 because a tie changes nothing. A stored 0 counts as no time and gives way, and 7000 is
  // lowered, its meet going from -1 to 2.
  struct Case {
    int stored;
    int meet;
    std::string expected;
  };
  for (const Case& c :
       {Case{6400, 7, "6400|7"}, Case{6490, 7, "6490|7"}, Case{0, 7, "6490|2"}, Case{7000, -1, "6490|2"}}) {
    // Each pass reuses the same ids, so both tables are emptied first.
    ve({"DELETE FROM bestzeit", "DELETE FROM einzelergebnis",
        "INSERT INTO bestzeit (id, sportler, distanz, schwimmart, bahnlaenge, zeit, veranstaltung) VALUES "
        "(4, 3, 100, 1, "
        "25, " +
            std::to_string(c.stored) + ", " + std::to_string(c.meet) + ")"});
    result(0, 3, 10, 6543);
    result(1, 3, 20, 6490);
    ASSERT_EQ(dbRebuildBestTimes(), 1);
    // The single expected row also shows that the stored row was updated and no second one added.
    EXPECT_EQ(rows(DB_CLUB, "SELECT zeit, veranstaltung FROM bestzeit"), std::vector<std::string>{c.expected})
        << c.stored;
  }
}

TEST_F(BestzeitTest, OnlyValidIndividualResultsOfActiveAthletesCount) {
  result(0, 3, 10, 6000, -1);  // an entry time, not a result
  result(1, 3, 10, 0);         // no time
  // Taken as plain numbers, 0 and negative values would beat every real time.
  result(2, 3, 10, -5);
  result(3, 3, 21, 25000);  // relay
  result(4, 3, 22, 3100);   // left out of best times
  result(5, 4, 10, 6100);   // inactive athlete
  // The inactive athlete's stored row must survive as it is, although his result 6100 is faster
  // than 7000.
  ve({"INSERT INTO bestzeit (id, sportler, distanz, schwimmart, bahnlaenge, zeit, veranstaltung) "
      "VALUES (0, 4, 100, 1, 25, 7000, -1)"});
  ASSERT_EQ(dbRebuildBestTimes(), 1);
  EXPECT_EQ(best(), std::vector<std::string>{"4|1|100|25|7000|-1"});
  // One hundredth beside the time 0 is a time.
  result(6, 3, 10, 1);
  ASSERT_EQ(dbRebuildBestTimes(), 1);
  EXPECT_EQ(best(), (std::vector<std::string>{"4|1|100|25|7000|-1", "3|1|100|25|1|1"}));
}

// New best times take the free ids from 0 upwards, around the stored ones; negative ids take none.
TEST_F(BestzeitTest, NewRowsTakeTheFreeIdsInOrder) {
  // Example {0, 2}: 0 is taken, 1 is free, 2 is taken, 3 is free, so the two new rows get 1 and 3.
  struct Case {
    std::vector<int> stored;
    std::vector<std::string> ids;  // of the new 25 m and 50 m best times
  } cases[] = {
      {{}, {"0", "1"}},     {{0}, {"1", "2"}},     {{1}, {"0", "2"}},  {{0, 2}, {"1", "3"}},
      {{-1, 0}, {"1", "2"}}, {{2, 3}, {"0", "1"}}, {{0, 1}, {"2", "3"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.stored));
    ve({"DELETE FROM bestzeit", "DELETE FROM einzelergebnis"});
    int k = 0;
    // The stored rows belong to inactive athlete 4 and differ in distance (50, 51, ...), so the
    // rebuild neither changes them nor matches them to athlete 3's results.
    for (int id : c.stored)
      ve({"INSERT INTO bestzeit (id, sportler, distanz, schwimmart, bahnlaenge, zeit, veranstaltung) VALUES (" +
          std::to_string(id) + ", 4, " + std::to_string(50 + k++) + ", 0, 25, 3000, -1)"});
    result(0, 3, 10, 6543);
    result(1, 3, 30, 6700);
    ASSERT_EQ(dbRebuildBestTimes(), 1);
    EXPECT_EQ(rows(DB_CLUB, "SELECT id FROM bestzeit WHERE sportler = 3 ORDER BY bahnlaenge"), c.ids);
    EXPECT_EQ(count(DB_CLUB, "bestzeit", "sportler = 4"), static_cast<std::int64_t>(c.stored.size()));
  }
}

TEST_F(BestzeitTest, EachPoolLengthHasItsOwnBestTime) {
  result(0, 3, 10, 6543);
  result(1, 3, 30, 6700);
  ASSERT_EQ(dbRebuildBestTimes(), 1);
  EXPECT_EQ(best(), (std::vector<std::string>{"3|1|100|25|6543|1", "3|1|100|50|6700|3"}));
}

TEST_F(BestzeitTest, EqualTimesKeepTheEarlierMeet) {
  // The later meet gets the lower result id, so the order of the results cannot explain why meet 1
  // wins.
  result(0, 3, 20, 6490);
  result(1, 3, 10, 6490);
  ASSERT_EQ(dbRebuildBestTimes(), 1);
  EXPECT_EQ(best(), std::vector<std::string>{"3|1|100|25|6490|1"});
}

TEST_F(BestzeitTest, AFailureChangesNothing) {
  result(0, 3, 10, 6543);
  result(1, 3, 30, 6700);
  // The stored row has to go in before the trigger exists. The rebuild can then update 7000 to
  // 6543 for 25 m, but fails when it inserts the new 50 m row.
  ve({"INSERT INTO bestzeit (id, sportler, distanz, schwimmart, bahnlaenge, zeit, veranstaltung) "
      "VALUES (0, 3, 100, 1, 25, 7000, -1)",
      "CREATE TRIGGER sperre BEFORE INSERT ON bestzeit BEGIN SELECT RAISE(ABORT, 'gesperrt'); END"});
  EXPECT_EQ(dbRebuildBestTimes(), 0);
  EXPECT_EQ(best(), std::vector<std::string>{"3|1|100|25|7000|-1"});  // the update before was undone
  EXPECT_EQ(dbBoxes(), 1u);
}

}  // namespace
