// Start rights, without the page: queries, texts, saving, deleting, ending at the year end and the entry
// points that add and delete a start right.
#include "club/vepick.h"
#include "club/vestartr.h"
#include "verein_test.h"

namespace {

class VestartrTest : public VereinTest {
 protected:
  static std::string rightRow(int id) {
    return value(DB_CLUB, "SELECT sportler || '|' || verein || '|' || datumvon || '|' || datumbis FROM startrecht "
                          "WHERE id = " +
                              std::to_string(id));
  }
};

TEST_F(VestartrTest, DateAndPeriodTexts) {
  struct Case {
    std::int64_t von, bis;
    const char* period;
  } cases[] = {
      {20230101, 20241231, "01.01.2023 - 31.12.2024"},
      {20230101, 0, "01.01.2023 -"},
      {0, 20241231, "- 31.12.2024"},
      {0, 0, "-"},
  };
  for (const Case& c : cases) EXPECT_EQ(vestartrPeriodText(c.von, c.bis), c.period) << c.von << " " << c.bis;
  EXPECT_EQ(vestartrDateText(0), "-");
  EXPECT_EQ(vestartrDateText(20230101), "01.01.2023");
}

TEST_F(VestartrTest, AthletesClubsAndTheirRights) {
  clubs();
  right(0, 0, 1, 20200101, 20211231);
  right(1, 0, 0, 20230101, 0);
  right(2, 0, 1, 20190101, 20191231);
  right(3, 1, 0, 0, 0);

  std::vector<VESTARTR_ATHLETE> athletes;
  ASSERT_EQ(vestartrQueryAthletes(0, athletes), 1);
  ASSERT_EQ(athletes.size(), 2u);
  EXPECT_EQ(athletes[0].zName, "Albers");  // by name
  EXPECT_EQ(athletes[0].iId, 1);
  ASSERT_EQ(vestartrQueryAthletes(1, athletes), 1);
  ASSERT_EQ(athletes.size(), 1u);
  EXPECT_EQ(athletes[0].zName, "Meier");

  std::vector<VEPICK_CLUB> clubs;
  ASSERT_EQ(vepickQueryClubs(clubs), 1);
  ASSERT_EQ(clubs.size(), 2u);
  EXPECT_EQ(clubs[0].zName, "SV Nord");
  EXPECT_EQ(clubs[0].iHome, 1);

  // Open rights first, then the ended ones from the earliest end.
  std::vector<VESTARTR_ATHLETE_RIGHT> mine;
  ASSERT_EQ(vestartrQueryAthleteRights(0, mine), 1);
  ASSERT_EQ(mine.size(), 3u);
  EXPECT_EQ(mine[0].iId, 1);
  EXPECT_EQ(mine[0].zVerein, "SV Nord");
  EXPECT_EQ(mine[1].iId, 2);
  EXPECT_EQ(mine[2].iId, 0);
  EXPECT_EQ(mine[2].zVerein, "TSV Süd");

  std::vector<VESTARTR_CLUB_RIGHT> theirs;
  ASSERT_EQ(vestartrQueryClubRights(0, theirs), 1);
  ASSERT_EQ(theirs.size(), 2u);
  EXPECT_EQ(theirs[0].iId, 3);  // no start before a start
  EXPECT_EQ(theirs[1].iId, 1);
  EXPECT_EQ(theirs[1].iGeburtstag, 20100505);
  EXPECT_EQ(theirs[1].zVorname, "Anna");

  VESTARTR_RIGHT r;
  ASSERT_EQ(vestartrQueryRight(0, r), 1);
  EXPECT_EQ(r.iVerein, 1);
  EXPECT_EQ(r.iVon, 20200101);
  EXPECT_EQ(r.iBis, 20211231);
  EXPECT_EQ(vestartrQueryRight(42, r), 0);
}

TEST_F(VestartrTest, SavingInsertsOrUpdatesAndEndsNothing) {
  clubs();
  right(0, 0, 0, 20230101, 0);
  ASSERT_EQ(vestartrWrite(-1, 1, 1, 20240101, 0), 1);
  EXPECT_EQ(rightRow(1), "1|1|20240101|0");
  // An update keeps the athlete.
  ASSERT_EQ(vestartrWrite(1, 0, 0, 0, 20241231), 1);
  EXPECT_EQ(rightRow(1), "1|0|0|20241231");
  ASSERT_EQ(vestartrWrite(-1, 0, 1, 20250101, 0), 1);
  EXPECT_EQ(rightRow(0), "0|0|20230101|0");  // still open
  EXPECT_EQ(rightRow(2), "0|1|20250101|0");
}

TEST_F(VestartrTest, AddingEndsTheOpenRightTheDayBefore) {
  clubs();
  right(0, 0, 0, 20230101, 0);
  right(1, 1, 0, 20230101, 0);  // another athlete's open right
  const std::int64_t id = _vestartrAddStartrecht(0, 1, 20240301, 0);
  EXPECT_EQ(id, 2);
  EXPECT_EQ(rightRow(0), "0|0|20230101|20240229");  // leap year
  EXPECT_EQ(rightRow(2), "0|1|20240301|0");          // the new right stays open
  EXPECT_EQ(rightRow(1), "1|0|20230101|0");

  // Only one other open right ends, never the new one.
  right(3, 1, 1, 20200101, 0);
  EXPECT_EQ(_vestartrAddStartrecht(1, 1, 20240101, 0), 4);
  EXPECT_EQ(count(DB_CLUB, "startrecht", "sportler = 1 AND datumbis = 20231231"), 1);
  EXPECT_EQ(count(DB_CLUB, "startrecht", "sportler = 1 AND datumbis = 0"), 2);
  EXPECT_EQ(rightRow(4), "1|1|20240101|0");
}

TEST_F(VestartrTest, AddingWithoutStartEndsNothing) {
  clubs();
  right(0, 0, 0, 20230101, 0);
  EXPECT_EQ(_vestartrAddStartrecht(0, 1, 0, 0), 1);
  EXPECT_EQ(rightRow(0), "0|0|20230101|0");
  EXPECT_EQ(rightRow(1), "0|1|0|0");
}

TEST_F(VestartrTest, AddingIsAllOrNothing) {
  clubs();
  right(0, 0, 0, 20230101, 0);
  // The insert fails: -1, nothing ended.
  failOn("INSERT", "startrecht");
  EXPECT_EQ(_vestartrAddStartrecht(0, 1, 20240301, 0), -1);
  EXPECT_EQ(rightRow(0), "0|0|20230101|0");
  ve({"DROP TRIGGER fail_INSERT_startrecht"});
  // Ending the open right fails: the new right goes as well.
  failOn("UPDATE", "startrecht");
  EXPECT_EQ(_vestartrAddStartrecht(0, 1, 20240301, 0), -1);
  EXPECT_EQ(count(DB_CLUB, "startrecht"), 1);
  EXPECT_EQ(rightRow(0), "0|0|20230101|0");
}

TEST_F(VestartrTest, DeletingIsAllOrNothing) {
  clubs();
  right(0, 0, 0, 20230101, 0);
  right(1, 1, 0, 20230101, 0);
  right(2, 1, 1, 20230101, 0);
  failOn("DELETE", "startrecht", "OLD.id = 2");
  EXPECT_EQ(vestartrDeleteRights({0, 2}), 0);
  EXPECT_EQ(count(DB_CLUB, "startrecht"), 3);
  EXPECT_EQ(vestartrDeleteRights({0, 1}), 1);
  EXPECT_EQ(q("SELECT id FROM startrecht"), (std::vector<std::string>{"2"}));
  EXPECT_EQ(vestartrDeleteRights({}), 1);
}

TEST_F(VestartrTest, YearEndNeverEndsBeforeTheStartNorLater) {
  clubs();
  right(0, 0, 0, 20200101, 0);         // open: ends
  right(1, 1, 0, 20250301, 0);         // starts after the year end: stays
  right(2, 0, 1, 20220101, 20230630);  // ended earlier: stays
  right(3, 1, 1, 20240101, 20250630);  // ended later: comes back to the year end
  right(4, 0, 1, 0, 0);                // no start: ends
  right(5, 1, 0, 20241231, 0);         // starts on the year end itself: ends that day
  EXPECT_EQ(vestartrYearEnd(), 20241231);
  ASSERT_EQ(vestartrEndRights({0, 1, 2, 3, 4, 5, 42}), 1);
  EXPECT_EQ(rightRow(0), "0|0|20200101|20241231");
  EXPECT_EQ(rightRow(1), "1|0|20250301|0");
  EXPECT_EQ(rightRow(2), "0|1|20220101|20230630");
  EXPECT_EQ(rightRow(3), "1|1|20240101|20241231");
  EXPECT_EQ(rightRow(4), "0|1|0|20241231");
  EXPECT_EQ(rightRow(5), "1|0|20241231|20241231");

  rt::dateSetToday(20260101);
  EXPECT_EQ(vestartrYearEnd(), 20251231);
}

TEST_F(VestartrTest, YearEndIsAllOrNothing) {
  clubs();
  right(0, 0, 0, 20200101, 0);
  right(1, 1, 0, 20210101, 0);
  failOn("UPDATE", "startrecht", "OLD.id = 1");
  EXPECT_EQ(vestartrEndRights({0, 1}), 0);
  EXPECT_EQ(rightRow(0), "0|0|20200101|0");
  EXPECT_EQ(rightRow(1), "1|0|20210101|0");
}

}  // namespace
