// The data side of the club entries page: eligibility, qualifying times, best-time scaling, the save
// of an athlete's entries, the meet's entry flag, the summary and the row snapshots.
#include <gtest/gtest.h>

#include "club/vemeldedit.h"
#include "club_test.h"
#include "db/db.h"
#include "vemeldedit_fixture.h"
#include "verein_fixture.h"

namespace {

class VemeldeditData : public WritersTest {
 protected:
  void SetUp() override {
    WritersTest::SetUp();
    for (const std::string& s : meldeditFixture()) ve({s});
  }
  static std::vector<std::string> entriesOf(int athlete) {
    return rows(DB_CLUB, "SELECT wettkampf, zeit FROM meldung WHERE zeittyp = -1 AND sportler = " +
                             std::to_string(athlete) + " ORDER BY wettkampf");
  }
};

TEST(VemeldeditRules, AgeGroupsOfEveryKind) {
  struct Case {
    std::int64_t typ, von, bis, year, age;
    bool fits;
  };
  const Case cases[] = {
      {1, 20, 20, 2004, 20, true},          // age ranking 20 to 20
      {1, 20, 20, 2003, 21, false},
      {3, 20, 20, 2004, 20, true},          // Masters class 20 covers 20 to 24
      {3, 20, 20, 2000, 24, true},
      {3, 20, 20, 1999, 25, false},
      {3, 25, 0, 2004, 20, false},          // Masters from 25
      {3, 25, 0, 1960, 64, true},
      {0, 20100101, 0, 2010, 14, true},     // born 2010 or later
      {0, 20100615, 0, 2012, 12, true},
      {0, 20100101, 0, 2009, 15, false},
      {0, 0, 0, 1950, 74, true},            // open
      {0, 20080101, 20091231, 2010, 14, false},
      {2, 5, 4, 2016, 8, true},             // youth classes E to D: ages 8 to 11
      {2, 5, 4, 2013, 11, true},
      {2, 5, 4, 2017, 7, false},
      {2, 5, 4, 2012, 12, false},
      {4, 100, 119, 2004, 20, true},        // Masters relay: always
  };
  for (const Case& c : cases)
    EXPECT_EQ(vemeldeditAgeFits(c.typ, c.von, c.bis, c.year, c.age), c.fits)
        << c.typ << " " << c.von << "-" << c.bis << " age " << c.age;
}

TEST(VemeldeditRules, GenderOfTheEvent) {
  VEMELDEDIT_WERTUNG mixed{0, 1, 2, 1, 0, 100, 0, 0, 0};
  VEMELDEDIT_WERTUNG male{1, 2, 1, 1, 0, 100, 0, 0, 0};
  EXPECT_TRUE(vemeldeditAthleteFits(mixed, 0, 2004, 20));
  EXPECT_TRUE(vemeldeditAthleteFits(mixed, 1, 2004, 20));
  EXPECT_FALSE(vemeldeditAthleteFits(male, 0, 2004, 20));
  EXPECT_TRUE(vemeldeditAthleteFits(male, 1, 2004, 20));
}

TEST(VemeldeditRules, EventWithTwoFittingRankingsIsListedOnceWithTheLargerQualifyingTime) {
  const std::vector<VEMELDEDIT_WERTUNG> events = {
      {7, 5, 0, 2, 4, 100, 0, 0, 0}, {7, 5, 0, 2, 4, 100, 1, 20, 20}, {8, 6, 0, 2, 0, 50, 1, 30, 0}};
  const std::vector<VEMELDEDIT_PFLICHTZEIT> qualifying = {{7, 0, 0, 0, 7000}, {7, 1, 20, 20, 6500}, {7, 1, 30, 0, 9000}};
  const auto rows = vemeldeditEligibleEvents(events, qualifying, 0, 2004, 20);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].iWettkampf, 7);
  EXPECT_EQ(rows[0].iPflichtzeit, 7000);
  EXPECT_EQ(vemeldeditQualifyingTime(qualifying, 8, 2004, 20), -1);
}

TEST(VemeldeditRules, BestTimeScaling) {
  struct Case {
    std::int64_t best, percent, shown;
  };
  for (const Case& c : {Case{6543, 95, 6825}, Case{6543, 110, 5850}, Case{6543, 100, 6543}, Case{6543, 0, 6543},
                        Case{2999, 90, 3190}})
    EXPECT_EQ(vemeldeditScaleBestTime(c.best, c.percent), c.shown) << c.best << " " << c.percent;
}

TEST(VemeldeditRules, LicenceCodeHasSixCharacters) {
  for (const auto& [code, shown] : std::vector<std::pair<std::string, std::string>>{
           {"123", "000123"}, {"1234567", "123456"}, {"654321", "654321"}, {"", ""}})
    EXPECT_EQ(vemeldeditLicenceCode(code), shown) << code;
}

TEST(VemeldeditRules, LicenceAndAttestLines) {
  EXPECT_EQ(vemeldeditLicenceText(20240101, "000123"), " Jahreslizenz gültig bis 01.01.2024 | DSV-ID: 000123");
  EXPECT_EQ(vemeldeditLicenceText(0, ""), " keine Jahreslizenz | keine DSV-ID hinterlegt");
  EXPECT_FALSE(vemeldeditLicenceRed(20240101, 2024));  // any day of the meet's year is valid
  EXPECT_TRUE(vemeldeditLicenceRed(20231231, 2024));
  EXPECT_EQ(vemeldeditAttestText(19700101), " kein Sportattest");
  EXPECT_EQ(vemeldeditAttestText(20250101), " Sportattest gültig bis 01.01.2025");
  EXPECT_TRUE(vemeldeditAttestRed(20240614, 20240615));
  EXPECT_FALSE(vemeldeditAttestRed(20240615, 20240615));
}

TEST(VemeldeditRules, PreselectedMeet) {
  auto meets = [](std::initializer_list<std::int64_t> starts) {
    std::vector<VEMELDEDIT_MEET> out;
    for (std::int64_t s : starts) out.push_back({0, "", s, 0, 25});
    return out;
  };
  EXPECT_EQ(vemeldeditPreselectMeet(meets({20240701, 20240620, 20240601}), 20240615), 1);
  EXPECT_EQ(vemeldeditPreselectMeet(meets({20240701, 20240601}), 20240615), 0);
  EXPECT_EQ(vemeldeditPreselectMeet(meets({20240601}), 20240615), 0);
  EXPECT_EQ(vemeldeditPreselectMeet(meets({20240801, 20240701}), 20240615), 0);
  EXPECT_EQ(vemeldeditPreselectMeet(meets({20240801, 20240615}), 20240615), 0);  // today has not begun
  EXPECT_EQ(vemeldeditPreselectMeet({}, 20240615), -1);
}

TEST(VemeldeditRules, Snapshots) {
  std::vector<std::string> store;
  EXPECT_EQ(vemeldeditRowText(true, {"1", "100", "Freistil"}), "1#1#100#Freistil");
  EXPECT_EQ(vemeldeditRowText(false, {"3", ""}), "0#3#");
  EXPECT_EQ(vemeldeditSnapshotChanged(store, {}), 0);
  EXPECT_EQ(vemeldeditSnapshotChanged(store, {"0#1", "1#2"}), 1);
  EXPECT_EQ(vemeldeditSnapshotChanged(store, {"0#1", "1#2"}), 0);
  EXPECT_EQ(vemeldeditSnapshotChanged(store, {"0#1"}), 1);
  // The coaches compare row by row: fewer equal rows are no change, one more row is.
  std::vector<std::string> coaches = {"1#a", "0#b"};
  EXPECT_EQ(vemeldeditSnapshotRowsChanged(coaches, {"1#a"}), 0);
  EXPECT_EQ(vemeldeditSnapshotRowsChanged(coaches, {"1#a", "0#b"}), 1);
  EXPECT_EQ(vemeldeditSnapshotRowsChanged(coaches, {"1#a", "1#b"}), 1);
  EXPECT_EQ(coaches, (std::vector<std::string>{"1#a", "1#b"}));
}

TEST_F(VemeldeditData, EventCacheOfTheMeet) {
  std::vector<VEMELDEDIT_WERTUNG> events;
  std::vector<VEMELDEDIT_PFLICHTZEIT> qualifying;
  VEMELDEDIT_MEETINFO info;
  ASSERT_EQ(vemeldeditQueryEventCache(0, events, qualifying, info), 1);
  EXPECT_EQ(info.iYear, 2024);
  EXPECT_EQ(info.iCourse, 25);
  EXPECT_EQ(info.iMaxStarts, 3);
  // The relay is no individual event; event 4 has two rankings.
  std::vector<std::int64_t> ids;
  for (const auto& w : events) ids.push_back(w.iWettkampf);
  EXPECT_EQ(ids, (std::vector<std::int64_t>{0, 1, 2, 3, 4, 4, 6}));
  EXPECT_EQ(qualifying.size(), 2u);
  std::vector<std::int64_t> listed;
  for (const auto& r : vemeldeditEligibleEvents(events, qualifying, 0, 2004, 20)) listed.push_back(r.iWettkampf);
  EXPECT_EQ(listed, (std::vector<std::int64_t>{0, 1, 4, 6}));
}

TEST_F(VemeldeditData, SaveReplacesOnlyTheListedEvents) {
  ve({"INSERT INTO meldung (id, sportler, wettkampf, zeittyp, zeit) VALUES (1, 0, 0, -1, 7000)",
      "INSERT INTO meldung (id, sportler, wettkampf, zeittyp, zeit) VALUES (2, 0, 5, -4, 0)"});
  ASSERT_EQ(vemeldeditWriteEntries(0, 0, {0, 1, 4, 6}, {{1, 3500}, {4, 0}}), 1);
  EXPECT_EQ(entriesOf(0), (std::vector<std::string>{"1|3500", "2|15000", "4|0"}));
  EXPECT_EQ(count(DB_CLUB, "meldung", "zeittyp = -4"), 1);
}

TEST_F(VemeldeditData, FailedSaveKeepsTheStoredEntries) {
  ve({"INSERT INTO meldung (id, sportler, wettkampf, zeittyp, zeit) VALUES (1, 0, 0, -1, 7000)",
      vereinFailTrigger("INSERT", "meldung", "NEW.wettkampf = 6")});
  EXPECT_EQ(vemeldeditWriteEntries(0, 0, {0, 1, 4, 6}, {{1, 3500}, {6, 2900}}), 0);
  EXPECT_EQ(entriesOf(0), (std::vector<std::string>{"0|7000", "2|15000"}));
}

TEST_F(VemeldeditData, MeetStatusGetsFlagTwo) {
  struct Case {
    std::int64_t before, after;
  };
  for (const Case& c : {Case{0, 2}, Case{1, 3}, Case{3, 3}, Case{2, 2}, Case{4, 6}}) {
    ve({"UPDATE veranstaltung SET status = " + std::to_string(c.before) + " WHERE id = 0"});
    EXPECT_EQ(vemeldeditMarkMeetEntered(0), 1);
    EXPECT_EQ(value(DB_CLUB, "SELECT status FROM veranstaltung WHERE id = 0"), std::to_string(c.after)) << c.before;
  }
  EXPECT_EQ(value(DB_CLUB, "SELECT name || '|' || maxstarts || '|' || bahnlaenge FROM veranstaltung WHERE id = 0"),
            "Sommerpokal|3|25");
}

TEST_F(VemeldeditData, SummaryCountsFeesAndEntries) {
  ve({"DELETE FROM meldung",
      "INSERT INTO meldung (id, sportler, wettkampf, zeittyp, zeit) VALUES (0, 0, 0, -1, 0)",
      "INSERT INTO meldung (id, sportler, wettkampf, zeittyp, zeit) VALUES (1, 1, 0, -1, 0)",
      "INSERT INTO meldung (id, sportler, wettkampf, zeittyp, zeit) VALUES (2, 2, 0, -1, 0)",
      "INSERT INTO meldung (id, sportler, wettkampf, zeittyp, zeit) VALUES (3, 0, 1, -1, 0)",
      "INSERT INTO meldung (id, sportler, wettkampf, zeittyp, zeit) VALUES (4, 1, 1, -1, 0)",
      "INSERT INTO meldung (id, sportler, wettkampf, zeittyp, zeit) VALUES (5, 0, 5, -4, 0)",
      "INSERT INTO meldung (id, sportler, wettkampf, zeittyp, zeit) VALUES (6, 0, 3, -2, 0)",
      "INSERT INTO kampfrichtermeldung (id, kampfrichter, veranstaltung) VALUES (0, 0, 0)"});
  VEMELDEDIT_SUMMARY s;
  ASSERT_EQ(vemeldeditQuerySummary(0, s), 1);
  EXPECT_EQ(vemeldeditSummaryTexts(s), (std::vector<std::string>{"Meldegeld: 39,50 EUR", "Einzelmeldungen: 5",
                                                                 "Staffelmeldungen: 1", "Kampfrichtermeldungen: 1"}));
  ASSERT_EQ(vemeldeditQuerySummary(-1, s), 1);
  EXPECT_EQ(vemeldeditSummaryTexts(s),
            (std::vector<std::string>{"Meldegeld: 0,00 EUR", "Einzelmeldungen: keine", "Staffelmeldungen: keine",
                                      "Kampfrichtermeldungen: keine"}));
}

TEST_F(VemeldeditData, AthletesByClubGroupAndActivity) {
  auto names = [](std::int64_t club, std::int64_t group, bool noSort) {
    std::vector<VEMELDEDIT_ATHLETE> out;
    EXPECT_EQ(vemeldeditQueryAthletes(club, group, noSort, out), 1);
    std::vector<std::string> n;
    for (const auto& a : out) n.push_back(a.zName);
    return n;
  };
  EXPECT_EQ(names(-1, -1, false), (std::vector<std::string>{"Berg", "Adler"}));
  EXPECT_EQ(names(-1, -1, true), (std::vector<std::string>{"Adler", "Berg"}));
  EXPECT_EQ(names(0, -2, false), (std::vector<std::string>{"Berg", "Zorn", "Adler"}));
  EXPECT_EQ(names(0, 0, false), (std::vector<std::string>{"Berg"}));
  EXPECT_TRUE(names(1, -2, false).empty());
  // A second open start right lists the athlete once per club while all clubs are shown.
  ve({vereinRight(3, 0, 1, 20230101, 0)});
  EXPECT_EQ(names(-1, -1, false), (std::vector<std::string>{"Berg", "Berg", "Adler"}));
}

TEST_F(VemeldeditData, BestTimesFromTheTableOrFromResultsOfThePeriod) {
  ve({"INSERT INTO veranstaltung (id, name, datumvon, datumbis, bahnlaenge) VALUES (1, 'Alt', 20230301, 20230302, 25)",
      "INSERT INTO veranstaltung (id, name, datumvon, datumbis, bahnlaenge) VALUES (2, 'Lang', 20240301, 20240302, 50)",
      "INSERT INTO wettkampf (id, veranstaltung, abschnitt, nr, anz, gens, laenge, schwimmart) VALUES (10, 1, -1, 1, 1, "
      "0, 100, 4)",
      "INSERT INTO wettkampf (id, veranstaltung, abschnitt, nr, anz, gens, laenge, schwimmart) VALUES (11, 2, -1, 1, 1, "
      "0, 100, 4)",
      "INSERT INTO einzelergebnis (id, sportler, wettkampf, zeittyp, zeit) VALUES (0, 0, 10, -2, 6900)",
      "INSERT INTO einzelergebnis (id, sportler, wettkampf, zeittyp, zeit) VALUES (1, 0, 11, -2, 6700)"});
  std::vector<VEMELDEDIT_STROKE_VALUE> v;
  ASSERT_EQ(vemeldeditQueryBestTimes(0, 0, 25, 0, 0, v), 1);
  ASSERT_EQ(v.size(), 1u);
  EXPECT_EQ(v[0].iWert, 6543);
  ASSERT_EQ(vemeldeditQueryBestTimes(0, 0, 0, 20230101, 0, v), 1);
  ASSERT_EQ(v.size(), 1u);
  EXPECT_EQ(v[0].iWert, 6700);
  ASSERT_EQ(vemeldeditQueryBestTimes(0, 0, 25, 20230101, 20231231, v), 1);
  ASSERT_EQ(v.size(), 1u);
  EXPECT_EQ(v[0].iWert, 6900);
  ASSERT_EQ(vemeldeditQueryLastDates(0, 0, 0, 0, 0, v), 1);
  ASSERT_EQ(v.size(), 1u);
  EXPECT_EQ(v[0].iWert, 20240301);
}

}  // namespace
