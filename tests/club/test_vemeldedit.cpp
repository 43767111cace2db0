// The data side of the club entries page: eligibility, qualifying times, best-time scaling, the save
// of an athlete's entries, the meet's entry flag, the summary and the row snapshots.
#include <gtest/gtest.h>

#include <algorithm>

#include "club/vemeldedit.h"
#include "club/vestaffel.h"
#include "club_test.h"
#include "db/db.h"
#include "print/VecVi.h"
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

// The entries page and, its twin, the relay planner choose the same meet.
TEST(VemeldeditRules, PreselectedMeet) {
  struct Case {
    std::vector<std::int64_t> starts;
    int chosen;
  };
  const Case cases[] = {
      {{20240701, 20240620, 20240601}, 1},
      {{20240701, 20240601}, 0},
      {{20240601}, 0},
      {{20240801, 20240701}, 0},
      {{20240801, 20240615}, 0},  // today has not begun
      {{20240801, 20240615, 20240614}, 1},  // the meet of today is still to come
      {{20240801, 20240616, 20240614}, 1},
      {{}, -1},
  };
  for (const Case& c : cases) {
    std::vector<VEMELDEDIT_MEET> entries;
    std::vector<VESTAFFEL_MEET> relays;
    for (std::int64_t start : c.starts) {
      entries.push_back({0, "", start, 0, 25});
      relays.push_back({0, "", start, 25});
    }
    EXPECT_EQ(vemeldeditPreselectMeet(entries, 20240615), c.chosen) << &c - cases;
    EXPECT_EQ(vestaffelPreselectMeet(relays, 20240615), c.chosen) << &c - cases;
  }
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

// What the entries page does not offer and why: every meet the chooser leaves out (no end date,
// ending today, ended, ending before it starts), those most likely meant first, and the events of
// the chosen meet without a ranking.
TEST_F(VemeldeditData, MeetsAndEventsThatAreNotOfferedAreNamed) {
  ve({"INSERT INTO veranstaltung (id, name, datumvon, datumbis) VALUES (7, 'Neue Veranstaltung', 20240615, 0)",
      "INSERT INTO veranstaltung (id, name, datumvon, datumbis) VALUES (8, 'Heute', 20240614, 20240615)",
      "INSERT INTO veranstaltung (id, name, datumvon, datumbis) VALUES (9, 'Vorbei', 20240101, 20240102)",
      "INSERT INTO veranstaltung (id, name, datumvon, datumbis) VALUES (10, 'Vertauscht', 20240701, 20240601)",
      "INSERT INTO veranstaltung (id, name, datumvon, datumbis) VALUES (11, 'Morgen', 20240616, 20240616)",
      "INSERT INTO wettkampf (id, veranstaltung, abschnitt, nr, sortpos, anz, art, gens, laenge, schwimmart, "
      "meldegeld) VALUES (70, 0, 0, 9, 9, 1, 0, 0, 50, 1, 0)"});
  std::vector<std::string> meets;
  std::int64_t withoutRanking = -1;
  ASSERT_EQ(vemeldeditQueryHidden(20240615, 0, meets, withoutRanking), 1);
  EXPECT_EQ(meets, (std::vector<std::string>{"Neue Veranstaltung", "Heute", "Vertauscht", "Vorbei"}));
  // Together with the offered ones, every meet of the database.
  std::vector<VEMELDEDIT_MEET> offered;
  ASSERT_EQ(vemeldeditQueryMeets(20240615, offered), 1);
  EXPECT_EQ(offered.size() + meets.size(), 6u);
  EXPECT_EQ(withoutRanking, 1);
  EXPECT_EQ(vemeldeditHiddenText({"Neue Veranstaltung"}, 0),
            "Die Veranstaltung \"Neue Veranstaltung\" wird nicht angeboten: Zum Melden angeboten werden nur "
            "Veranstaltungen, deren Enddatum nach dem heutigen Tag liegt (Veranstaltung definieren, \"Datum bis\").");
  EXPECT_EQ(vemeldeditHiddenText({}, 2),
            "2 Wettkämpfe dieser Veranstaltung haben noch keine Wertung und werden erst angeboten, wenn eine angelegt "
            "ist (Veranstaltung definieren, Wertungen).");
  EXPECT_EQ(vemeldeditHiddenText({}, 0), "");
  EXPECT_NE(vemeldeditHiddenText({"A", "B"}, 1).find("Die Veranstaltungen \"A\", \"B\" werden nicht angeboten"),
            std::string::npos);
  // Years of past meets: five by name, the others counted.
  const auto begins = [](const std::string& text, const std::string& start) { return text.rfind(start, 0) == 0; };
  EXPECT_TRUE(begins(vemeldeditHiddenText({"A", "B", "C", "D", "E"}, 0),
                     "Die Veranstaltungen \"A\", \"B\", \"C\", \"D\", \"E\" werden nicht angeboten:"));
  const std::string many = vemeldeditHiddenText({"A", "B", "C", "D", "E", "F", "G"}, 0);
  EXPECT_TRUE(begins(many, "Die Veranstaltungen \"A\", \"B\", \"C\", \"D\", \"E\" und 2 weitere werden nicht "
                           "angeboten:"))
      << many;
  EXPECT_EQ(many.find("\"F\""), std::string::npos);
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

// An official entered in the meet already keeps that one entry; entries in another meet, or of
// another official in this meet, do not count.
TEST_F(VemeldeditData, OfficialAlreadyEnteredInTheMeetKeepsTheOneEntry) {
  ve({"INSERT INTO kampfrichtermeldung (id, kampfrichter, veranstaltung) VALUES (7, 3, 0)",
      "INSERT INTO kampfrichtermeldung (id, kampfrichter, veranstaltung) VALUES (8, 4, 1)"});
  std::int64_t entry = -1;
  EXPECT_EQ(vemeldeditEnterOfficial(0, 3, entry), 1);
  EXPECT_EQ(entry, 7);
  EXPECT_EQ(count(DB_CLUB, "kampfrichtermeldung", "kampfrichter = 3"), 1);
  for (std::int64_t official : {4, 5}) {
    SCOPED_TRACE(official);
    entry = -1;
    EXPECT_EQ(vemeldeditEnterOfficial(0, official, entry), 1);
    ASSERT_GE(entry, 0);
    EXPECT_NE(entry, 7);
    EXPECT_NE(entry, 8);
    EXPECT_EQ(value(DB_CLUB, "SELECT veranstaltung || '|' || kampfrichter FROM kampfrichtermeldung WHERE id = " +
                                 std::to_string(entry)),
              "0|" + std::to_string(official));
  }
  EXPECT_EQ(count(DB_CLUB, "kampfrichtermeldung"), 4);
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
  // A meet belongs to the period when it begins on its first day or ends on its last, not a day beside.
  struct Period {
    std::int64_t from, to, best;  // best 0: none
  } periods[] = {{20240301, 0, 6700}, {20240302, 0, 0}, {20230101, 20230302, 6900}, {20230101, 20230301, 0}};
  for (const Period& p : periods) {
    ASSERT_EQ(vemeldeditQueryBestTimes(0, 0, 0, p.from, p.to, v), 1);
    EXPECT_EQ(v.empty() ? 0 : v[0].iWert, p.best) << p.from << "-" << p.to;
  }
  ASSERT_EQ(vemeldeditQueryLastDates(0, 0, 0, 0, 0, v), 1);
  ASSERT_EQ(v.size(), 1u);
  EXPECT_EQ(v[0].iWert, 20240301);
}

// ---------------------------------------------------------------------------------------------
// Relay teams, line-ups, officials, coaches, portal entries

TEST(VemeldeditRules, RelayTeamsByBirthYearsAgeAndTotalAge) {
  struct Case {
    std::int64_t typ, lo, hi, anz, first, last;
    bool fits;
  };
  const Case cases[] = {
      {0, 0, 0, 4, 0, 0, true},                   // open
      {0, 20080101, 0, 4, 0, 0, false},           // no birth years: only an open lower bound
      {0, 20080101, 20111231, 4, 2008, 2011, true},
      {0, 20080101, 20111231, 4, 2007, 2011, false},
      {0, 20080101, 20111231, 4, 2008, 2012, false},
      {1, 0, 14, 4, 0, 0, false},                 // no birth years: only an open upper bound
      {1, 10, 16, 4, 2008, 2012, true},           // oldest 16, youngest 12
      {1, 17, 0, 4, 2008, 2012, false},           // oldest too young
      {3, 20, 20, 4, 1950, 1950, false},          // Masters class 20: the ages 20 to 24
      {3, 20, 20, 4, 2002, 2004, true},
      {4, 100, 119, 4, 1995, 1995, true},         // total 116
      {4, 100, 119, 4, 1994, 1995, false},        // up to 120
      {4, 100, 119, 4, 1990, 1995, false},
      {4, 120, 0, 4, 1994, 1994, true},           // open upward
      {4, 120, 0, 4, 1995, 1995, false},
      // The youngest swimmer alone decides the lower bound: 4 x 24 = 96 is below 100, although
      // 4 x 34 = 136 is not; 4 x 25 = 100 reaches it.
      {4, 100, 0, 4, 1990, 2000, false},
      {4, 100, 0, 4, 1980, 1999, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(vemeldeditRelayFits(c.typ, c.lo, c.hi, c.anz, 2024, c.first, c.last), c.fits)
        << c.typ << " " << c.lo << "-" << c.hi << " born " << c.first << "-" << c.last;
}

// A team without youngest year (as club programs write "JG 2004 - 0") fits a ranking whose youngest
// year is the youngest any ranking of the meet admits; the host's import judges by the same rule.
TEST(VemeldeditRules, RelayTeamsWithAnOpenYear) {
  const XM_MEETAGES open = xmMeetAges({{0, 19310000, 20170000}}, 2024);
  const XM_MEETAGES two = xmMeetAges({{0, 19310000, 20090000}, {0, 20100000, 20170000}}, 2024);
  EXPECT_TRUE(vemeldeditRelayFits(0, 19310000, 20170000, 4, 2024, 2004, 0, open));
  EXPECT_FALSE(vemeldeditRelayFits(0, 19310000, 20170000, 4, 2024, 2004, 0));  // the meet's bounds unknown
  EXPECT_FALSE(vemeldeditRelayFits(0, 20100000, 20170000, 4, 2024, 2004, 0, open));
  EXPECT_FALSE(vemeldeditRelayFits(0, 19310000, 20090000, 4, 2024, 2004, 0, two));
  EXPECT_TRUE(vemeldeditRelayFits(0, 19310000, 20090000, 4, 2024, 2004, 2008, two));
  // A team without years in a youth band: only where the meet's swimmers are all of that band.
  EXPECT_FALSE(vemeldeditRelayFits(0, 20100000, 20170000, 4, 2024, 0, 0, open));
  EXPECT_TRUE(vemeldeditRelayFits(0, 20100000, 20170000, 4, 2024, 0, 0, xmMeetAges({{0, 20100000, 20170000}}, 2024)));
  // The relay events list judges each event against the meet's ages.
  std::vector<VEMELDEDIT_RELAY_WERTUNG> events(4);
  events[0] = {1, 7, 0, 1, 0, 50, 4, 0, 19310000, 20170000};
  events[1] = {2, 8, 0, 1, 0, 50, 4, 0, 19310000, 20090000};
  events[2] = {2, 8, 0, 1, 0, 50, 4, 0, 20100000, 20170000};
  events[3] = {3, 9, 0, 1, 0, 50, 4, 0, 20100000, 20170000};
  const auto numbers = [&](std::int64_t first, std::int64_t last) {
    std::vector<std::int64_t> out;
    for (const VEMELDEDIT_RELAY_ROW& r : vemeldeditRelayEvents(events, {}, two, 0, first, last, 2024))
      out.push_back(r.iNr);
    return out;
  };
  EXPECT_EQ(numbers(2004, 0), std::vector<std::int64_t>{7});
  EXPECT_EQ(numbers(0, 0), std::vector<std::int64_t>{7});
  EXPECT_EQ(numbers(2012, 0), (std::vector<std::int64_t>{7, 8, 9}));
}

TEST(VemeldeditRules, LineUpOrderSearchAndFreePositions) {
  std::vector<VEMELDEDIT_STAFFELSCHWIMMER> s = {
      {5, 0, "Zorn", "Ina", 2, -1, 2006}, {5, 0, "Kurz", "Anna", 10, 3, 2008},
      {5, 0, "Alt", "Uta", 13, -1, 2007}, {5, 0, "Berg", "Eva", 0, 1, 2004}};
  vemeldeditOrderLineUp(s);
  std::vector<std::int64_t> ids;
  for (const auto& x : s) ids.push_back(x.iID);
  EXPECT_EQ(ids, (std::vector<std::int64_t>{0, 10, 13, 2}));
  EXPECT_EQ(vemeldeditFreePositions(s, 4), (std::vector<std::int64_t>{2, 4}));
  EXPECT_TRUE(vemeldeditFreePositions(s, 0).empty());
  EXPECT_TRUE(vemeldeditNameMatches("Müller, Jörg", ""));
  EXPECT_TRUE(vemeldeditNameMatches("Müller, Jörg", "MÜLL"));
  EXPECT_FALSE(vemeldeditNameMatches("Müller, Jörg", "Berg"));
}

TEST(VemeldeditRules, OfficialLicenceLine) {
  EXPECT_EQ(vemeldeditOfficialLicenceText(false, 0), " keine Kampfrichterlizenz gefunden");
  EXPECT_EQ(vemeldeditOfficialLicenceText(true, 19700101), " kein Lizenzablaufdatum hinterlegt");
  EXPECT_EQ(vemeldeditOfficialLicenceText(true, 0), " kein Lizenzablaufdatum hinterlegt");
  EXPECT_EQ(vemeldeditOfficialLicenceText(true, 20240615), " Kampfrichterlizenz gültig bis 15.06.2024");
  EXPECT_FALSE(vemeldeditOfficialLicenceRed(true, 20240615, 20240615));  // expires today: still valid
  EXPECT_TRUE(vemeldeditOfficialLicenceRed(true, 20240614, 20240615));
  EXPECT_TRUE(vemeldeditOfficialLicenceRed(true, 19700101, 20240615));
  EXPECT_TRUE(vemeldeditOfficialLicenceRed(false, 0, 20240615));
}

class VemeldeditRelayData : public VemeldeditData {
 protected:
  void SetUp() override {
    VemeldeditData::SetUp();
    for (const std::string& s : meldeditRelayFixture()) ve({s});
  }
  static std::vector<std::string> q(const std::string& sql) { return rows(DB_CLUB, sql); }
  static void failOn(const std::string& kind, const std::string& table, const std::string& when = "") {
    ve({vereinFailTrigger(kind, table, when)});
  }
};

TEST_F(VemeldeditRelayData, RelayEventsOfATeam) {
  std::vector<VEMELDEDIT_RELAY_WERTUNG> events;
  std::vector<VEMELDEDIT_PFLICHTZEIT> qualifying;
  std::int64_t year = 0;
  XM_MEETAGES ages;
  ASSERT_EQ(vemeldeditQueryRelayEventCache(0, events, qualifying, year, ages), 1);
  EXPECT_EQ(year, 2024);
  auto numbers = [&](std::int64_t gens, std::int64_t first, std::int64_t last) {
    std::vector<std::string> out;
    for (const VEMELDEDIT_RELAY_ROW& r : vemeldeditRelayEvents(events, qualifying, ages, gens, first, last, year))
      out.push_back(std::to_string(r.iNr) + ":" + std::to_string(r.iPflichtzeit));
    return out;
  };
  EXPECT_EQ(numbers(0, 1995, 1995), (std::vector<std::string>{"6:13000", "8:14000", "9:-1"}));
  EXPECT_EQ(numbers(0, 0, 0), (std::vector<std::string>{"6:13000", "9:-1"}));
  EXPECT_TRUE(numbers(2, 0, 0).empty());  // a mixed team: only mixed events
}

TEST_F(VemeldeditRelayData, RelayEntriesKeepTheirIdsAndLineUps) {
  ve({"INSERT INTO meldung (id, sportler, wettkampf, zeittyp, zeit) VALUES (2, 0, 7, -4, 9000)",
      "INSERT INTO staffelschwimmer (id, sportler, meldung, position) VALUES (2, 11, 2, 1)"});
  // Event 5 retimed, event 8 new, event 7 not listed: it stays.
  ASSERT_EQ(vemeldeditWriteRelayEntries(0, 0, {5, 8}, {{5, 12500}, {8, 0}}), 1);
  EXPECT_EQ(q("SELECT id || '|' || wettkampf || '|' || zeit FROM meldung WHERE zeittyp = -4 ORDER BY wettkampf"),
            (std::vector<std::string>{"1|5|12500", "2|7|9000", "3|8|0"}));
  EXPECT_EQ(q("SELECT meldung || '|' || sportler FROM staffelschwimmer ORDER BY id"),
            (std::vector<std::string>{"1|0", "1|10", "2|11"}));
  // Event 5 dropped: its entry goes with its line-up; a new entry does not take over its id's line-up.
  ASSERT_EQ(vemeldeditWriteRelayEntries(0, 0, {5, 8}, {{8, 100}}), 1);
  ASSERT_EQ(vemeldeditWriteRelayEntries(0, 0, {5, 8}, {{5, 0}, {8, 100}}), 1);
  EXPECT_EQ(q("SELECT meldung || '|' || sportler FROM staffelschwimmer ORDER BY id"), (std::vector<std::string>{"2|11"}));
}

TEST_F(VemeldeditRelayData, FailedWritesChangeNothing) {
  failOn("INSERT", "meldung", "NEW.wettkampf = 8");
  EXPECT_EQ(vemeldeditWriteRelayEntries(0, 0, {5, 8}, {{8, 0}}), 0);
  EXPECT_EQ(q("SELECT id FROM meldung WHERE zeittyp = -4"), (std::vector<std::string>{"1"}));
  EXPECT_EQ(count(DB_CLUB, "staffelschwimmer", "meldung = 1"), 2);

  failOn("DELETE", "staffel");
  EXPECT_EQ(vemeldeditDeleteRelayTeam(0), 0);
  EXPECT_EQ(count(DB_CLUB, "staffelschwimmer", "meldung = 1"), 2);
  EXPECT_EQ(count(DB_CLUB, "meldung", "zeittyp = -4"), 1);

  failOn("INSERT", "staffelschwimmer", "NEW.position = 2");
  std::vector<VEMELDEDIT_STAFFELSCHWIMMER> lineUp = {{5, 0, "", "", 11, 1, 0}, {5, 0, "", "", 12, 2, 0}};
  EXPECT_EQ(vemeldeditWriteLineUp(0, 5, lineUp), 0);
  EXPECT_EQ(q("SELECT sportler FROM staffelschwimmer ORDER BY position"), (std::vector<std::string>{"0", "10"}));
  // Without an entry there is no line-up to write.
  EXPECT_EQ(vemeldeditWriteLineUp(1, 5, lineUp), 0);

  ASSERT_EQ(vemeldeditWriteOfficialSessions(0, {{2, "Starter"}}), 1);
  failOn("DELETE", "kampfrichtermeldung");
  EXPECT_EQ(vemeldeditWithdrawOfficial(1, 0), 0);
  EXPECT_EQ(q("SELECT einsatz FROM kampfrichterabschnitt"), (std::vector<std::string>{"Starter"}));
  failOn("INSERT", "kampfrichterabschnitt", "NEW.einsatz = 'x'");
  EXPECT_EQ(vemeldeditWriteOfficialSessions(0, {{2, "Sprecher"}, {2, "x"}}), 0);
  EXPECT_EQ(q("SELECT einsatz FROM kampfrichterabschnitt"), (std::vector<std::string>{"Starter"}));

  failOn("INSERT", "trainermeldung");
  EXPECT_EQ(vemeldeditWriteCoachEntries(0, {0, 1}, {0}), 0);
  EXPECT_EQ(q("SELECT trainer FROM trainermeldung"), (std::vector<std::string>{"1"}));
}

TEST_F(VemeldeditRelayData, LineUpCandidatesFollowTheForm) {
  std::vector<VEMELDEDIT_STAFFELSCHWIMMER> s;
  ASSERT_EQ(vemeldeditQueryPlacedSwimmers(0, 5, 0, s), 1);
  ASSERT_EQ(s.size(), 2u);
  ASSERT_EQ(vemeldeditQueryRelayCandidates(0, 5, 0, 2008, 2011, 0, s), 1);
  std::vector<std::string> names;
  for (const auto& x : s) names.push_back(x.zName + ":" + std::to_string(x.iPosition));
  EXPECT_EQ(names, (std::vector<std::string>{"Berg:1", "Kurz:3", "Moos:-1"}));
  // Mixed: both genders, the inactive Ina not.
  s.clear();
  ASSERT_EQ(vemeldeditQueryRelayCandidates(0, 5, 0, 0, 0, 2, s), 1);
  EXPECT_EQ(s.size(), 6u);
  // Birth years on the team's bounds belong to it, a year beside them does not (women born 2004 Berg,
  // 2007 Alt, 2008 Kurz, 2010 Moos, 2012 Roth).
  struct Years {
    std::int64_t from, to;
    std::vector<std::string> names;
  } years[] = {{2010, 2010, {"Moos"}}, {2011, 0, {"Roth"}}, {0, 2007, {"Alt", "Berg"}}, {0, 2006, {"Berg"}}};
  for (const Years& y : years) {
    s.clear();
    ASSERT_EQ(vemeldeditQueryRelayCandidates(0, 5, 0, y.from, y.to, 0, s), 1);
    std::vector<std::string> found;
    for (const auto& x : s) found.push_back(x.zName);
    EXPECT_EQ(found, y.names) << y.from << "-" << y.to;
  }
}

TEST_F(VemeldeditRelayData, PortalEntriesOnlyForAthletesAndIndividualEventsOfTheMeet) {
  std::vector<std::string> skipped;
  EXPECT_EQ(vemeldeditTakePortalEntries(0, {{0, 2}, {1, 3}, {1, 3}, {0, 5}, {99, 3}, {-1, 3}, {1, 42}}, skipped), 1);
  EXPECT_EQ(q("SELECT sportler || '|' || wettkampf || '|' || zeit FROM meldung WHERE zeittyp = -1 ORDER BY id"),
            (std::vector<std::string>{"0|2|15000", "1|3|0"}));
  EXPECT_EQ(skipped.size(), 4u);
  EXPECT_EQ(vemeldeditTakePortalEntries(0, {{1, 3}}, skipped), 0);
  EXPECT_TRUE(skipped.empty());
}

TEST_F(VemeldeditRelayData, CoachEntriesOfListedCoachesOnly) {
  ve({"INSERT INTO trainermeldung (id, trainer, veranstaltung) VALUES (1, 0, 1)"});
  ASSERT_EQ(vemeldeditWriteCoachEntries(0, {0}, {0}), 1);
  EXPECT_EQ(q("SELECT trainer || '@' || veranstaltung FROM trainermeldung ORDER BY trainer, veranstaltung"),
            (std::vector<std::string>{"0@0", "0@1", "1@0"}));
  ASSERT_EQ(vemeldeditWriteCoachEntries(0, {0, 1}, {}), 1);
  EXPECT_EQ(q("SELECT trainer || '@' || veranstaltung FROM trainermeldung"), (std::vector<std::string>{"0@1"}));
}

TEST_F(VemeldeditRelayData, OverviewOfASingleAthlete) {
  VEMELDEDIT_OVERVIEW o;
  o.iMeet = 0;
  VEMELDEDIT_ATHLETE eva;
  eva.iId = 0;
  eva.zName = "Berg";
  eva.zVorname = "Eva";
  eva.iGeburtstag = 2004;
  o.Athletes = {eva};
  VECVI_DOCUMENT* doc = vemeldeditQualifyingDocument(o);
  ASSERT_NE(doc, nullptr);
  // Column heads light grey (220, 220, 220), opaque.
  bool grey = false;
  for (const auto& section : doc->Sections)
    for (const VECVI_ELEMENT& e : section->Header.Area.Elements) grey = grey || e.iFillColor == 0xFFDCDCDC;
  EXPECT_TRUE(grey);
  // Her best time stands in its event; an event she may swim without a best time stays empty, it
  // shows no time of 0.
  std::vector<std::string> cells;
  for (const auto& section : doc->Sections)
    for (const VECVI_AREA& block : section->Blocks)
      for (const VECVI_ELEMENT& e : block.Elements)
        if (e.iType == VECVI_TEXT_CELL) cells.push_back(e.zTextRaw.empty() ? e.zText : e.zTextRaw);
  EXPECT_NE(std::find(cells.begin(), cells.end(), "1:05,43"), cells.end());
  EXPECT_EQ(std::find(cells.begin(), cells.end(), "0:00,00"), cells.end());
  EXPECT_GE(std::count(cells.begin(), cells.end(), ""), 1);
  vecviFree(doc);
  // A failing query after the document was begun leaves nothing behind.
  ve({"DROP TABLE bestzeit"});
  EXPECT_EQ(vemeldeditQualifyingDocument(o), nullptr);
}

}  // namespace

namespace {

// Each age bound on its equal case and one year to each side, for athletes and, the twin rule, for
// relay teams (born 2008 to 2012 in 2024: oldest 16, youngest 12).
TEST(VemeldeditRules, AgeBoundsOnTheirEqualCaseAndBesideIt) {
  struct Case {
    std::int64_t typ, von, bis, year, age;
    bool fits;
  };
  const Case cases[] = {
      {1, 20, 0, 2005, 19, false},                // age from 20
      {1, 20, 0, 2004, 20, true},
      {1, 20, 0, 2003, 21, true},
      {1, 0, 20, 2005, 19, true},                 // age up to 20
      {0, 20080101, 20091231, 2009, 15, true},    // born 2008 to 2009
      {0, 20080101, 20091231, 2008, 16, true},
      {0, 20080101, 20091231, 2007, 17, false},
      {3, 25, 0, 2000, 24, false},                // Masters from 25
      {3, 25, 0, 1999, 25, true},
      {3, 25, 25, 1995, 29, true},                // class 25 up to 29
      {3, 25, 25, 1994, 30, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(vemeldeditAgeFits(c.typ, c.von, c.bis, c.year, c.age), c.fits)
        << c.typ << " " << c.von << "-" << c.bis << " age " << c.age;

  struct RelayCase {
    std::int64_t typ, lo, hi, first, last;
    bool fits;
  };
  const RelayCase relays[] = {
      // The host's rule: the team's ages 12 to 16 lie inside the ranking's.
      {1, 12, 0, 2008, 2012, true},               // the youngest is 12
      {1, 13, 0, 2008, 2012, false},
      {1, 16, 0, 2008, 2012, false},              // the oldest alone reaching 16 is not enough
      {1, 0, 16, 2008, 2012, true},               // the oldest is 16
      {1, 0, 15, 2008, 2012, false},
      {1, 0, 12, 2008, 2012, false},
      {4, 100, 116, 1995, 1995, true},            // total 4 x 29 = 116 on the upper bound
      {4, 100, 115, 1995, 1995, false},
      {4, 116, 0, 1995, 1995, true},              // and on the lower one
      {4, 117, 0, 1995, 1995, false},
      {2, 5, 4, 2016, 2016, true},                // youth classes E to D: ages 8 to 11
      {2, 5, 4, 2013, 2013, true},
      {2, 5, 4, 2017, 2017, false},               // the oldest 7
      {2, 5, 4, 2012, 2012, false},               // the youngest 12
      {2, 5, 0, 2000, 2016, true},                // open upward
  };
  for (const RelayCase& c : relays)
    EXPECT_EQ(vemeldeditRelayFits(c.typ, c.lo, c.hi, 4, 2024, c.first, c.last), c.fits)
        << c.typ << " " << c.lo << "-" << c.hi << " born " << c.first << "-" << c.last;
}

// The other side of both expiry dates: the licence holds through the meet's year, the attest
// through its last day.
TEST(VemeldeditRules, ExpiryDatesBesideTheirEqualCase) {
  EXPECT_FALSE(vemeldeditAttestRed(20240616, 20240615));
  EXPECT_FALSE(vemeldeditLicenceRed(20241231, 2024));
  EXPECT_FALSE(vemeldeditLicenceRed(20250101, 2024));
  EXPECT_TRUE(vemeldeditLicenceRed(20230101, 2024));
}

}  // namespace
