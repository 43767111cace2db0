// Results editor, data side: the selection queries, saving a start with its best-time question,
// deleting a start and the best times of the second tab.
#include "club/veergedit.h"
#include "club_test.h"
#include "veergimp_test.h"
#include "verein_fixture.h"

namespace {

class VeergeditTest : public ClubDataTest {
 protected:
  void SetUp() override {
    ClubDataTest::SetUp();
    for (const std::string& s : veergimpAthletes()) ve({s});
    // Meet 0 (25 m): competition 0 100 m stroke 3, competition 1 the same of a simplified meet,
    // competition 2 a relay. Anna (10) has a result in competition 0 with splits at 100 and 50 m.
    ve({"INSERT INTO veranstaltung (id, name, ortname, datumvon, datumbis, status, bahnlaenge) VALUES (0, 'Pokal', "
        "'Kiel', 20240601, 20240601, 4, 25)",
        "INSERT INTO wettkampf (id, veranstaltung, abschnitt, nr, sortpos, anz, art, gens, laenge, schwimmart, "
        "meldegeld, bestenliste) VALUES (0, 0, 0, 1, 1, 1, 0, 0, 100, 3, 0, 0)",
        "INSERT INTO wettkampf (id, veranstaltung, abschnitt, nr, sortpos, anz, art, gens, laenge, schwimmart, "
        "meldegeld, bestenliste) VALUES (1, 0, 0, 2, 2, 1, 0, 0, 100, 3, 0, 5)",
        "INSERT INTO wettkampf (id, veranstaltung, abschnitt, nr, sortpos, anz, art, gens, laenge, schwimmart, "
        "meldegeld, bestenliste) VALUES (2, 0, 0, 3, 3, 4, 0, 2, 50, 3, 0, 0)",
        "INSERT INTO einzelergebnis (id, sportler, wettkampf, zeittyp, zeit, platz) VALUES (0, 10, 0, -2, 7000, 2)",
        "INSERT INTO zwischenergebnis (id, ergebnis, distanz, zeit) VALUES (0, 0, 100, 7000)",
        "INSERT INTO zwischenergebnis (id, ergebnis, distanz, zeit) VALUES (1, 0, 50, 3400)"});
  }

  // Saves with the question answered `answer`; the number of questions in `asked`.
  int save(std::int64_t result, std::int64_t athlete, std::int64_t competition, std::int64_t time, std::int64_t place,
           bool answer = true, const std::vector<VEERGEDIT_SPLIT>& splits = {}) {
    return veergeditSaveStartData(result, athlete, competition, time, place, splits, [this, answer] {
      ++asked;
      return answer;
    });
  }
  static std::vector<std::string> rows(const std::string& sql) {
    std::vector<std::string> out;
    std::string error;
    rt::DbQuery query = rt::dbQuery(*dbConnection(dbDatabaseVe().iHandle), sql, {}, &error);
    EXPECT_TRUE(query) << error;
    while (query && rt::dbNext(query)) out.push_back(rt::dbGetText(query, 0));
    return out;
  }
  static std::vector<std::string> bestTimes() {
    return rows("SELECT sportler || ':' || distanz || ':' || schwimmart || ':' || bahnlaenge || ':' || zeit || ':' || "
                "veranstaltung FROM bestzeit ORDER BY id");
  }
  static std::vector<std::int64_t> ids(const std::vector<VEERGEDIT_ROW>& rows) {
    std::vector<std::int64_t> out;
    for (const VEERGEDIT_ROW& r : rows) out.push_back(r.iId);
    return out;
  }

  int asked = 0;
};

TEST_F(VeergeditTest, SelectionQueriesSplitAthletesAndCompetitionsByResult) {
  std::vector<VEERGEDIT_ROW> with, others;
  ASSERT_EQ(veergeditQueryResultAthletes(0, -1, with, others), 1);
  EXPECT_EQ(ids(with), std::vector<std::int64_t>{10});
  EXPECT_EQ(ids(others), (std::vector<std::int64_t>{14, 12, 11}));  // D'Angelo, O'Brien, Schulz; Nina has no start right
  ASSERT_EQ(veergeditQueryResultAthletes(0, 2, with, others), 1);
  EXPECT_TRUE(with.empty());
  EXPECT_EQ(ids(others), std::vector<std::int64_t>{14});
  ASSERT_EQ(veergeditQueryCompetitions(0, 10, with, others), 1);
  EXPECT_EQ(ids(with), std::vector<std::int64_t>{0});
  EXPECT_EQ(ids(others), (std::vector<std::int64_t>{1, 2}));
  EXPECT_EQ(others[1].iWert2, 4);
  ASSERT_EQ(veergeditQueryBestTimeAthletes(0, others), 1);
  EXPECT_EQ(ids(others), (std::vector<std::int64_t>{10, 12, 11}));

  VEERGEDIT_START start;
  ASSERT_EQ(veergeditLoadStartData(0, 0, 10, start), 1);
  EXPECT_EQ(start.iId, 0);
  EXPECT_EQ(start.iZeit, 7000);
  ASSERT_EQ(start.mSplits.size(), 2u);
  EXPECT_EQ(start.mSplits[0].iDistanz, 50);  // by distance
  ASSERT_EQ(veergeditLoadStartData(0, 1, 10, start), 1);
  EXPECT_EQ(start.iId, -1);
}

TEST_F(VeergeditTest, AFasterCountingStartAsksAndYesWritesTheBestTime) {
  // No best time stored: asked; "Ja" inserts one with the meet; the splits replace the old ones.
  ASSERT_EQ(save(0, 10, 0, 6900, 1, true, {{-1, 50, 3300}}), 1);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(bestTimes(), std::vector<std::string>{"10:100:3:25:6900:0"});
  EXPECT_EQ(rows("SELECT zeit || ':' || platz FROM einzelergebnis WHERE id = 0"), std::vector<std::string>{"6900:1"});
  EXPECT_EQ(rows("SELECT distanz || ':' || zeit FROM zwischenergebnis"), std::vector<std::string>{"50:3300"});

  // Equal and slower ask nothing; faster asks, and "Nein" saves the start alone.
  ve({"UPDATE bestzeit SET veranstaltung = 9"});
  ASSERT_EQ(save(0, 10, 0, 6900, 1), 1);
  ASSERT_EQ(save(0, 10, 0, 7100, 1), 1);
  EXPECT_EQ(asked, 1);
  ASSERT_EQ(save(0, 10, 0, 6800, 1, false), 1);
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(bestTimes(), std::vector<std::string>{"10:100:3:25:6900:9"});
  // "Ja" updates the stored row and keeps the meet it refers to.
  ASSERT_EQ(save(0, 10, 0, 6700, 1), 1);
  EXPECT_EQ(bestTimes(), std::vector<std::string>{"10:100:3:25:6700:9"});
  EXPECT_EQ(count(DB_CLUB, "zwischenergebnis"), 0);  // the list was empty
}

TEST_F(VeergeditTest, NoQuestionWithoutATimeForAStatusOrInASimplifiedMeet) {
  struct Case {
    std::int64_t competition, time, place;
  };
  for (const Case& c : {Case{0, 0, 0}, Case{0, 0, -1}, Case{0, 6000, -3}, Case{1, 6000, 1}}) {
    SCOPED_TRACE(std::to_string(c.competition) + "/" + std::to_string(c.time) + "/" + std::to_string(c.place));
    ASSERT_EQ(save(-1, 11, c.competition, c.time, c.place), 1);
  }
  EXPECT_EQ(asked, 0);
  EXPECT_TRUE(bestTimes().empty());
  EXPECT_EQ(rows("SELECT COUNT(*) FROM einzelergebnis WHERE sportler = 11"), std::vector<std::string>{"4"});
}

TEST_F(VeergeditTest, DeletingAStartTakesItsSplitsAndAFailedWriteKeepsEverything) {
  ASSERT_EQ(veergeditDeleteStartData(0), 1);
  EXPECT_EQ(count(DB_CLUB, "einzelergebnis"), 0);
  EXPECT_EQ(count(DB_CLUB, "zwischenergebnis"), 0);
  EXPECT_EQ(veergeditDeleteStartData(-1), 0);

  // A failing split insert undoes the new result and the best time of the same save.
  ve({vereinFailTrigger("INSERT", "zwischenergebnis", "")});
  EXPECT_EQ(save(-1, 10, 0, 6500, 1, true, {{-1, 50, 3000}}), 0);
  EXPECT_FALSE(takeBoxes().empty());
  EXPECT_EQ(count(DB_CLUB, "einzelergebnis"), 0);
  EXPECT_TRUE(bestTimes().empty());
}

TEST_F(VeergeditTest, BestTimesOfTheSecondTabAlwaysLoseTheirMeet) {
  std::int64_t id = 0, time = 1;
  ASSERT_EQ(veergeditLoadBestTimeData(10, 100, 3, 25, id, time), 1);
  EXPECT_EQ(id, -1);
  ASSERT_EQ(veergeditSaveBestTimeData(-1, 10, 100, 3, 50, 6500), 1);
  ASSERT_EQ(veergeditLoadBestTimeData(10, 100, 3, 50, id, time), 1);
  EXPECT_EQ(time, 6500);
  ve({"UPDATE bestzeit SET veranstaltung = 0"});
  ASSERT_EQ(veergeditSaveBestTimeData(id, 10, 100, 3, 50, 6400), 1);
  EXPECT_EQ(bestTimes(), std::vector<std::string>{"10:100:3:50:6400:-1"});
}

}  // namespace
