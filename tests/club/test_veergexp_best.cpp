// Club best lists, best-time overview and best-list development: filters, ranking, periods, CSV.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

#include "app/misc.h"
#include "club/veergexp.h"
#include "club_generator.h"
#include "club_test.h"
#include "db/db.h"
#include "swim/zpunkte.h"
#include "veergexp_test.h"

using namespace veergexptest;

namespace {

// Stores small hand-made clubs through SQL statements, gathers lists from them and compares rows,
// order and CSV columns with literal values; two tests compare with a second way of getting the
// same rows instead. Data goes in through run(), an options struct picks the distances and
// filters, a gather call fills a vector, and a CSV call turns that vector into columns which
// column() reads back. Times are whole hundredths of a second, so 6500 is 1:05,00, and dates are
// numbers such as 20240301. Gathering must come before the CSV call, which works on the gathered
// vector.
class VeergexpBest : public ClubDataTest {
 protected:
  void SetUp() override {
    ClubDataTest::SetUp();
    // Points tables are reached through free functions, not through the fixture, so they are
    // emptied on both sides of a test. A table left over from one test could otherwise give points
    // in the next.
    zpunkteResetList();
    zpunkteRegisterMethods();
  }
  void TearDown() override {
    // Runs before the base class tears down, the reverse of the order in SetUp.
    zpunkteResetList();
    ClubDataTest::TearDown();
  }
  // Hands the statements over one at a time and in order, so a later UPDATE sees what an earlier
  // one wrote.
  static void run(const std::vector<std::string>& statements) {
    for (const std::string& s : statements) ve({s});
  }
  static std::vector<std::string> column(const CSVEXP_DEFINITION& d, const std::string& name) {
    for (const CSVEXP_COLUMN& c : d.Columns)
      if (c.zName == name) return c.Values;
    // An unknown column name gives an empty vector, so a renamed column shows up as a failed
    // comparison with the expected values.
    return {};
  }
  static std::vector<std::string> names(const VEERGEXP_BESTEN_LISTE& l) {
    std::vector<std::string> out;
    for (const VEERGEXP_BESTEN_ERGEBNIS& e : l.mErgebnisse) out.push_back(e.zName);
    return out;
  }
  // Three women of club 0 in two meets of 2024: B 1:05,00, A 1:03,00, C 1:03,00 over 100m Freistil.
  void threeWomen() {
    // Bea's 6600 and Ada's 6400 are slower second results, there so that the once-per-athlete mode
    // has something to drop. Ada and Cleo tie at 6300 to test the order of equal times.
    run(athlete(1, "Bauer", "Bea", 20100505, 0));
    run(athlete(2, "Adam", "Ada", 20100101, 0));
    run(athlete(3, "Cramer", "Cleo", 20111212, 0));
    run({right(1, 1, 0), right(2, 2, 0), right(3, 3, 0), meet(1, "Frühjahr", "Kiel", 20240301, 20240301, 25),
         meet(2, "Sommer", "Kiel", 20240601, 20240601, 50), event(1, 1, 1, 100, 0, 0), event(2, 2, 1, 100, 0, 0),
         result(1, 1, 1, 6500), result(2, 2, 2, 6300), result(3, 3, 2, 6300), result(4, 1, 2, 6600),
         result(5, 2, 1, 6400)});
  }
  // Sets the distances and leaves the other options at their defaults. The tests rely on two of
  // these: both genders are listed, and an athlete appears once (bEinzel).
  VEERGEXP_BESTEN_OPTIONS best(std::initializer_list<std::string> distances = {"100m Freistil"}) {
    VEERGEXP_BESTEN_OPTIONS o;
    o.Strecken = distances;
    return o;
  }
};

TEST_F(VeergexpBest, PerAthleteKeepsEachAthletesBestAndOrdersEqualTimesByName) {
  threeWomen();
  VEERGEXP_BESTEN_OPTIONS o = best();
  std::vector<VEERGEXP_BESTEN_LISTE> lists;
  ASSERT_EQ(veergexpBestenGather(o, lists), 1);
  // One distance gives two lists, women then men. The men's list exists even though no man has a
  // result, so a list's position does not depend on the data.
  ASSERT_EQ(lists.size(), 2u);
  EXPECT_EQ(lists[0].iGens, 0);
  EXPECT_EQ(lists[1].iGens, 1);
  EXPECT_TRUE(lists[1].mErgebnisse.empty());
  EXPECT_EQ(names(lists[0]), (std::vector<std::string>{"Adam, Ada", "Cramer, Cleo", "Bauer, Bea"}));

  o.bEinzel = false;
  ASSERT_EQ(veergexpBestenGather(o, lists), 1);
  // Without the once-per-athlete mode the five stored results all stay, and the slowest, Bea's
  // 6600, closes the list.
  EXPECT_EQ(lists[0].mErgebnisse.size(), 5u);
  EXPECT_EQ(lists[0].mErgebnisse.back().iZeit, 6600);

  CSVEXP_DEFINITION d;
  o.bEinzel = true;
  // Two ranks leave Ada and Cleo. Their times are equal, yet the numbers run 1, 2 and not 1, 1.
  o.iPlatz = 2;
  ASSERT_EQ(veergexpBestenGather(o, lists), 1);
  veergexpBestenCsv(o, lists, "/x.csv", d);
  std::vector<std::string> heads;
  for (const CSVEXP_COLUMN& c : d.Columns) heads.push_back(c.zName);
  EXPECT_EQ(heads, (std::vector<std::string>{"Distanz", "Schwimmart", "Geschlecht", "Nummer", "Zeit", "Punkte", "Name",
                                             "Jahrgang", "Datum", "Ort"}));
  EXPECT_EQ(column(d, "Nummer"), (std::vector<std::string>{"1", "2"}));
  // No points table is chosen here, which gives 0. A chosen table without a value for the distance
  // gives -1 instead, see PointsRankAndMissingValuesGiveMinusOne.
  EXPECT_EQ(column(d, "Punkte"), (std::vector<std::string>{"0", "0"}));
  EXPECT_EQ(column(d, "Geschlecht"), (std::vector<std::string>{"W", "W"}));
  // The column Ort carries the name of the meet, not its town: Sommer, not Kiel.
  EXPECT_EQ(column(d, "Ort"), (std::vector<std::string>{"Sommer", "Sommer"}));
}

// Several distances and both genders come from one pass: each result lands in the list of its
// distance and of its athlete's gender, in the order of the ticked distances (one ticked twice is
// listed twice); with one gender chosen the other's results stay out.
// Heats and final of one meet are two events of one number (art V and F) with a result each: the
// best list takes both, each athlete with the faster of the two, whichever round it came from.
TEST_F(VeergexpBest, HeatsAndFinalOfOneMeetAreBothTaken) {
  run(athlete(1, "Bauer", "Bea", 20100505, 0));
  run(athlete(2, "Adam", "Ada", 20100101, 0));
  // Bea is faster in the first round (6300 against 6400) and Ada in the second (6200 against
  // 6500). Taking just one of the two events would therefore give a wrong time for one of them.
  run({right(1, 1, 0), right(2, 2, 0), meet(1, "Meisterschaft", "Kiel", 20240301, 20240302, 50),
       event(1, 1, 3, 100, 0, 0, 1), event(2, 1, 3, 100, 0, 0, 5), result(1, 1, 1, 6300), result(2, 1, 2, 6400),
       result(3, 2, 1, 6500), result(4, 2, 2, 6200, 2)});
  VEERGEXP_BESTEN_OPTIONS o = best();
  std::vector<VEERGEXP_BESTEN_LISTE> lists;
  ASSERT_EQ(veergexpBestenGather(o, lists), 1);
  ASSERT_FALSE(lists.empty());
  std::vector<std::string> taken;
  for (const VEERGEXP_BESTEN_ERGEBNIS& e : lists[0].mErgebnisse) taken.push_back(e.zName + ":" + std::to_string(e.iZeit));
  EXPECT_EQ(taken, (std::vector<std::string>{"Adam, Ada:6200", "Bauer, Bea:6300"}));
  o.bEinzel = false;
  ASSERT_EQ(veergexpBestenGather(o, lists), 1);
  EXPECT_EQ(lists[0].mErgebnisse.size(), 4u);
}

TEST_F(VeergexpBest, EachResultGoesToTheListOfItsDistanceAndGender) {
  run(athlete(1, "Frau", "Fia", 20100505, 0));
  run(athlete(2, "Mann", "Max", 20100505, 1));
  // Both events have gender 2, so the event cannot decide between the women's and the men's list;
  // the athlete's own gender has to.
  run({right(1, 1, 0), right(2, 2, 0), meet(1, "M", "Kiel", 20240301, 20240301, 25), event(1, 1, 1, 100, 0, 2),
       event(2, 1, 2, 50, 1, 2), result(1, 1, 1, 6500), result(2, 2, 1, 6000), result(3, 1, 2, 4000),
       result(4, 2, 2, 3500), result(5, 2, 2, 3400)});
  VEERGEXP_BESTEN_OPTIONS o = best({"50m Brust", "100m Freistil", "50m Brust"});
  o.bEinzel = false;
  std::vector<VEERGEXP_BESTEN_LISTE> lists;
  ASSERT_EQ(veergexpBestenGather(o, lists), 1);
  // Three ticked entries times two genders. A list's index is twice the position of its distance
  // plus the gender, so the men's 100m Freistil is 2 * 1 + 1 = 3. The repeated 50m Brust fills
  // lists 4 and 5 with the same rows as 0 and 1.
  ASSERT_EQ(lists.size(), 6u);
  auto times = [](const VEERGEXP_BESTEN_LISTE& l) {
    std::vector<std::int64_t> out;
    for (const VEERGEXP_BESTEN_ERGEBNIS& e : l.mErgebnisse) out.push_back(e.iZeit);
    return out;
  };
  const std::vector<std::vector<std::int64_t>> want = {{4000}, {3400, 3500}, {6500}, {6000}, {4000}, {3400, 3500}};
  for (std::size_t i = 0; i < lists.size(); ++i) {
    EXPECT_EQ(lists[i].iGens, static_cast<std::int64_t>(i % 2)) << i;
    EXPECT_EQ(times(lists[i]), want[i]) << i;
  }
  EXPECT_EQ(lists[2].iDistanz, 100);
  o.iGens = 1;
  ASSERT_EQ(veergexpBestenGather(o, lists), 1);
  // Gathering again into the same vector replaces the six old lists. With one gender chosen the
  // index is simply the position of the distance.
  ASSERT_EQ(lists.size(), 3u);
  EXPECT_EQ(times(lists[0]), (std::vector<std::int64_t>{3400, 3500}));
  EXPECT_EQ(times(lists[1]), (std::vector<std::int64_t>{6000}));
}

// Equal times keep the order of their events, then of their results, whatever order the results
// were stored in; a faster time in a later event still comes first.
TEST_F(VeergexpBest, EqualTimesKeepTheOrderOfTheirEventsAndResults) {
  const char* who[] = {"Dora", "Emil", "Fine", "Gert", "Hans"};
  for (int a = 1; a <= 5; ++a) {
    run(athlete(a, who[a - 1], "X", 20100101, 0));
    run({right(a, a, 0)});
  }
  // Event 5 belongs to the earlier meet and event 2 to the later one, so ordering by event id and
  // ordering by date give different results. The result ids also alternate between the two events,
  // which tells event order apart from plain result order.
  run({meet(1, "Früh", "Kiel", 20240301, 20240301, 25), meet(2, "Spät", "Kiel", 20240601, 20240601, 25),
       event(5, 1, 1, 100, 0, 0), event(2, 2, 1, 100, 0, 0), result(1, 5, 5, 6400), result(3, 1, 2, 6300),
       result(4, 2, 5, 6300), result(7, 3, 2, 6300), result(9, 4, 5, 6300), result(11, 5, 2, 6200)});
  VEERGEXP_BESTEN_OPTIONS o = best();
  o.iGens = 0;
  o.bEinzel = false;
  std::vector<VEERGEXP_BESTEN_LISTE> lists;
  ASSERT_EQ(veergexpBestenGather(o, lists), 1);
  ASSERT_EQ(lists.size(), 1u);
  // At 6300 event 2 comes first with results 3 and 7 (Dora, Fine), then event 5 with results 4 and
  // 9 (Emil, Gert). Hans frames them with 6200 and 6400.
  EXPECT_EQ(names(lists[0]), (std::vector<std::string>{"Hans, X", "Dora, X", "Fine, X", "Emil, X", "Gert, X",
                                                       "Hans, X"}));
  EXPECT_EQ(lists[0].mErgebnisse[0].zOrt, "Spät");
  EXPECT_EQ(lists[0].mErgebnisse[5].iZeit, 6400);
  // Once per athlete, equal times go by name.
  o.bEinzel = true;
  ASSERT_EQ(veergexpBestenGather(o, lists), 1);
  EXPECT_EQ(names(lists[0]), (std::vector<std::string>{"Hans, X", "Dora, X", "Emil, X", "Fine, X", "Gert, X"}));
}

// On a generated club with start rights that end or begin between meets or miss a date,
// simplified and unmarked events, results that do not count, an athlete of no gender, a
// result of an unknown athlete and an event id far from the others, every list holds the rows of
// the results statement of its distance and gender, in its order, for each set of filters.
TEST_F(VeergexpBest, GeneratedClubListsMatchTheResultsStatementOfEachList) {
  ClubGenSizes z;
  z.athletes = 40;
  z.meets = 8;
  z.results = 2500;
  ASSERT_TRUE(clubGenerate(5, z));
  // The order of these statements matters where their conditions overlap. A start right with id 6
  // begins on 20150301 but ends on 20150215, so it covers no day. A result with id 437 (19 * 23)
  // first gets time 0 and then 7000. The shared 7000 creates ties, which put the order of equal
  // times to the test. The inserted rows come last, so the updates do not touch them.
  run({"UPDATE startrecht SET datumvon = 20150301 WHERE id % 3 = 0",
       "UPDATE startrecht SET datumbis = 20150215 WHERE id % 5 = 1",
       "UPDATE startrecht SET datumbis = NULL WHERE id % 7 = 2",
       "UPDATE startrecht SET datumvon = NULL WHERE id % 11 = 4",
       "UPDATE wettkampf SET bestenliste = 5 WHERE id % 11 = 0",
       "UPDATE wettkampf SET bestenliste = NULL WHERE id % 13 = 0",
       "UPDATE einzelergebnis SET zeittyp = -1 WHERE id % 17 = 0",
       "UPDATE einzelergebnis SET zeit = 0 WHERE id % 19 = 0",
       "UPDATE einzelergebnis SET zeit = 7000 WHERE id % 23 = 0",
       "UPDATE adresse SET geschlecht = 2 WHERE id = 1005",
       "INSERT INTO einzelergebnis (id, sportler, wettkampf, zeittyp, zeit, platz)"
       " VALUES (900001, 99999, 1000, -2, 5000, 1)",
       event(5000000, 1002, 99, 100, 0, 0), result(900002, 1002, 5000000, 6100),
       result(900003, 1004, 5000000, 6100)});
  // One set of filters. In the cases below, -1 for club, gender or group and 0 for a date, course,
  // age or birth year mean no limit. Half-open ranges such as ages from 6 with no upper end are
  // included on purpose.
  struct Case {
    std::int64_t club, gender, from, to, course, ageFrom, ageTo, yearFrom, yearTo, group;
    bool simplified;
  };
  const Case cases[] = {
      {0, -1, 0, 0, 0, 0, 0, 0, 0, -1, false},
      {-1, 1, 0, 0, 0, 0, 0, 0, 0, -1, true},
      {0, -1, 20150201, 20150331, 50, 0, 0, 0, 0, -1, false},
      {-1, -1, 0, 0, 0, 7, 8, 0, 0, 1000, false},
      {-1, 0, 0, 0, 0, 6, 0, 2006, 2010, -1, false},
      {1, -1, 0, 20150401, 25, 0, 8, 2008, 0, -1, true},
  };
  for (const Case& c : cases) {
    VEERGEXP_BESTEN_OPTIONS o;
    for (const VEERGEXP_DISTANCE& d : veergexpDistances()) o.Strecken.push_back(d.zText);
    // Appends a distance after the full table, so that the lists of a repeated entry are compared
    // as well.
    o.Strecken.push_back("100m Freistil");
    // The results statement returns rows per result, not per athlete, so the once-per-athlete mode
    // has to be off for the two to agree.
    o.bEinzel = false;
    o.iVerein = c.club;
    o.iGens = c.gender;
    o.iVon = c.from;
    o.iBis = c.to;
    o.iBahn = c.course;
    o.iAkVon = c.ageFrom;
    o.iAkBis = c.ageTo;
    o.iJgVon = c.yearFrom;
    o.iJgBis = c.yearTo;
    o.iGruppe = c.group;
    o.bEinfach = c.simplified;
    std::vector<VEERGEXP_BESTEN_LISTE> lists;
    ASSERT_EQ(veergexpBestenGather(o, lists), 1);
    // k walks through the gathered lists in step with the loops over distance and gender. It moves
    // on for empty lists too, and stays put for a gender the case leaves out.
    std::size_t k = 0, rows = 0;
    for (const std::string& item : o.Strecken) {
      std::int64_t distance = 0, stroke = 0;
      ASSERT_TRUE(veergexpParseDistance(item, distance, stroke)) << item;
      for (std::int64_t gender : {0, 1}) {
        if (c.gender >= 0 && c.gender != gender) continue;
        std::vector<std::string> want, got;
        // The statement is the yardstick: its rows are written as text in the form used for the
        // gathered entries below. Column 2 is a full birth date, and dividing by 10000 leaves the
        // year, 20100505 becoming 2010. The athlete id at the end tells namesakes apart.
        ASSERT_TRUE(dbExecute(veergexpBestResultsSql(o, distance, stroke, gender)));
        while (dbNextRow())
          want.push_back(miscFormatName(dbGetString(0), dbGetString(1)) + "|" + n(dbGetLong(2) / 10000) + "|" +
                         n(dbGetLong(3)) + "|" + n(dbGetLong(4)) + "|" + dbGetString(5) + "|" + n(dbGetLong(6)));
        dbFinishQuery();
        ASSERT_LT(k, lists.size());
        for (const VEERGEXP_BESTEN_ERGEBNIS& e : lists[k].mErgebnisse)
          got.push_back(e.zName + "|" + n(e.iJG) + "|" + n(e.iZeit) + "|" + n(e.iDatum) + "|" + e.zOrt + "|" +
                        n(e.iSportler));
        EXPECT_EQ(got, want) << item << " " << gender << " case club " << c.club;
        rows += got.size();
        ++k;
      }
    }
    EXPECT_EQ(k, lists.size());
    // Two empty sides would also match, so a case whose filters let nothing through has to fail.
    EXPECT_GT(rows, 0u) << "case club " << c.club;
  }
}

// Namesakes are two athletes; a second valid start right never lists a result twice.
TEST_F(VeergexpBest, NamesakesBothStayAndTwoStartRightsListAResultOnce) {
  run(athlete(1, "Meier", "Anna", 20100505, 0));
  run(athlete(2, "Meier", "Anna", 20110505, 0));
  // Anna born in 2010 has start rights in clubs 0 and 1, while her namesake has one in club 0.
  run({right(1, 1, 0), right(2, 1, 1), right(3, 2, 0), meet(1, "M", "Kiel", 20240301, 20240301, 25),
       event(1, 1, 1, 100, 0, 0), result(1, 1, 1, 6500), result(2, 2, 1, 6400)});
  VEERGEXP_BESTEN_OPTIONS o = best();
  o.iGens = 0;
  std::vector<VEERGEXP_BESTEN_LISTE> lists;
  ASSERT_EQ(veergexpBestenGather(o, lists), 1);
  ASSERT_EQ(lists.size(), 1u);
  ASSERT_EQ(lists[0].mErgebnisse.size(), 2u);
  // The order is by time, 6400 before 6500. Two entries under one name show that athletes are told
  // apart by id and not by name.
  EXPECT_EQ(lists[0].mErgebnisse[0].iJG, 2011);
  EXPECT_EQ(lists[0].mErgebnisse[1].iJG, 2010);
  o.bEinzel = false;
  ASSERT_EQ(veergexpBestenGather(o, lists), 1);
  // Two results are stored, so two rows are right even in this mode. A third would mean that the
  // second start right had doubled the 6500.
  EXPECT_EQ(lists[0].mErgebnisse.size(), 2u);

  VEERGEXP_BESTENTW_OPTIONS e;
  e.Strecken = {"100m Freistil"};
  e.iGens = 0;
  e.bEinzel = false;
  std::vector<VEERGEXP_BESTENTW_STRECKE> dev;
  ASSERT_EQ(veergexpBestentwGather(e, dev), 1);
  ASSERT_EQ(dev[0].mZeitraeume.size(), 1u);
  // The development gathers through its own call and has to keep the same rule about start rights.
  EXPECT_EQ(dev[0].mZeitraeume[0].mLeistungen.size(), 2u);
}

TEST_F(VeergexpBest, BirthYearAgeAndSimplifiedMeetFilters) {
  threeWomen();
  // Cleo swims 6000 in a simplified event, faster than her 6300, so her time shows whether such
  // events are counted.
  run({event(3, 1, 2, 100, 0, 0, 0, 1, 5), result(6, 3, 3, 6000)});
  VEERGEXP_BESTEN_OPTIONS o = best();
  o.iGens = 0;
  o.iJgVon = o.iJgBis = 2010;
  std::vector<VEERGEXP_BESTEN_LISTE> lists;
  ASSERT_EQ(veergexpBestenGather(o, lists), 1);
  EXPECT_EQ(names(lists[0]), (std::vector<std::string>{"Adam, Ada", "Bauer, Bea"}));
  // Zero lifts the birth year limit. Left at 2010 it would shut out Cleo, born in 2011, and the
  // age filter would find nobody.
  o.iJgVon = o.iJgBis = 0;
  // Age is the year of the meet less the year of birth. Cleo, born on 12 December, is still 12 on
  // the day of either meet and counts as 13 all the same.
  o.iAkVon = o.iAkBis = 13;  // 2024 less 2011
  ASSERT_EQ(veergexpBestenGather(o, lists), 1);
  EXPECT_EQ(names(lists[0]), (std::vector<std::string>{"Cramer, Cleo"}));
  EXPECT_EQ(lists[0].mErgebnisse[0].iZeit, 6300);
  o.bEinfach = true;
  ASSERT_EQ(veergexpBestenGather(o, lists), 1);
  EXPECT_EQ(lists[0].mErgebnisse[0].iZeit, 6000);
}

TEST_F(VeergexpBest, PointsRankAndMissingValuesGiveMinusOne) {
  threeWomen();
  PG_ZPUNKTE_TAB& t = zpunkteAddTable();
  t.zName = "WA";
  t.iMaximal = 1000;
  // Gives a base time of 6000 for 100m Freistil and nothing for 50m, so the 50m result added below
  // has no value to be scored against.
  t.Werte.push_back({0, 0, 0, 0, 0, 0, 100, 0, 6000});
  VEERGEXP_BESTEN_OPTIONS o = best({"100m Freistil", "50m Freistil"});
  o.iGens = 0;
  o.iZpunkte = t.iId;
  run({event(4, 1, 2, 50, 0, 0), result(7, 1, 4, 3000)});
  std::vector<VEERGEXP_BESTEN_LISTE> lists;
  ASSERT_EQ(veergexpBestenGather(o, lists), 1);
  ASSERT_EQ(lists.size(), 2u);
  EXPECT_EQ(lists[0].mErgebnisse[0].iPunkte, zpunkteCalcMethod0(6300, 6000, 1000));
  // Entry 0 is 6300 and entry 2 is 6500: the faster time must earn more points.
  EXPECT_GT(lists[0].mErgebnisse[0].iPunkte, lists[0].mErgebnisse[2].iPunkte);
  CSVEXP_DEFINITION d;
  veergexpBestenCsv(o, lists, "/x.csv", d);
  // The CSV writes the lists one after another in the order of the distances, so the last row is
  // the 50m result.
  EXPECT_EQ(column(d, "Punkte").back(), "-1");
}

TEST_F(VeergexpBest, OverviewCaptionsColumnsAndMissingTimes) {
  EXPECT_EQ(veergexpCaption("100m Freistil"), "100 F");
  EXPECT_EQ(veergexpCaption("25m Kraulbeine"), "25 FB");
  EXPECT_EQ(veergexpCaption("50m Delphinbeine"), "50 SB");
  EXPECT_EQ(veergexpCaption("200m Lagen"), "200 L");
  // Thirty columns beside the name columns of A4 landscape never pass the right margin.
  const double w = veergexpColumnWidth(271 - 45, 30, 10.3);
  EXPECT_LE(30 * w, 226.0 + 1e-9);
  EXPECT_EQ(veergexpColumnWidth(271 - 45, 21, 10.3), 10.3);

  run(athlete(1, "Meier", "Anna", 20100505, 0, 1, 0));
  run(athlete(2, "Albers", "Ali", 20090303, 1, 0, 0));
  // Anna has two times on the 25m course, of which the faster, 6100, must be kept. Her 6500 on the
  // 50m course stays apart from them. Ali has no times at all.
  run({"INSERT INTO bestzeit (id, sportler, distanz, schwimmart, bahnlaenge, zeit, veranstaltung) VALUES "
       "(1, 1, 100, 0, 25, 6300, -1), (2, 1, 100, 0, 25, 6100, -1), (3, 1, 100, 0, 50, 6500, -1)"});
  VEERGEXP_BESTZEIT_OPTIONS o;
  o.bGruppe = true;
  o.iAuswahl = 0;
  o.Strecken = {"100m Freistil", "50m Freistil"};
  std::vector<VEERGEXP_BESTZEIT_SPORTLER> athletes;
  ASSERT_EQ(veergexpBestzeitGather(o, athletes), 1);
  ASSERT_EQ(athletes.size(), 2u);  // inactive athletes of the group too, by name
  EXPECT_EQ(athletes[0].zName, "Albers");
  // The key is made of stroke, distance and course length, in that order.
  EXPECT_EQ(athletes[1].mZeiten["0-100-25"], 6100);
  CSVEXP_DEFINITION d;
  veergexpBestzeitCsv(o, athletes, "/x.csv", d);
  ASSERT_GE(d.Columns.size(), 4u);
  EXPECT_EQ(d.Columns[3].zName, "100m Freistil (25m)");
  EXPECT_EQ(d.Columns[3].zDesc, "Zeit über 100m Freistil auf der 25m-Bahn");
  // A missing time is written as 0:00,00, so the athlete keeps a row and the columns stay equally
  // long.
  EXPECT_EQ(column(d, "100m Freistil (25m)"), (std::vector<std::string>{"0:00,00", "1:01,00"}));
  EXPECT_EQ(column(d, "100m Freistil (50m)"), (std::vector<std::string>{"0:00,00", "1:05,00"}));
  // Three leading columns plus two distances on two courses each. The 50m Freistil columns are
  // there although nobody has a time for them.
  EXPECT_EQ(d.Columns.size(), 7u);
}

TEST_F(VeergexpBest, DevelopmentGroupsBySeasonOncePerAthleteFemaleFirst) {
  run(athlete(1, "Meier", "Anna", 20100505, 0));
  run(athlete(2, "Kurz", "Karl", 20100505, 1));
  // The two meets lie on either side of the season change: 31 July still belongs to 2023/2024, 1
  // August already to 2024/2025.
  run({right(1, 1, 0), right(2, 2, 0), meet(1, "Juli", "Kiel", 20240731, 20240731, 25),
       meet(2, "August", "Kiel", 20240801, 20240801, 25), event(1, 1, 1, 100, 0, 0), event(2, 2, 1, 100, 0, 0),
       event(3, 2, 2, 100, 0, 1), result(1, 1, 1, 6500), result(2, 1, 2, 6400), result(3, 1, 1, 6450),
       result(4, 2, 3, 6000)});
  VEERGEXP_BESTENTW_OPTIONS o;
  o.Strecken = {"100m Freistil"};
  o.bSaison = true;
  std::vector<VEERGEXP_BESTENTW_STRECKE> list;
  ASSERT_EQ(veergexpBestentwGather(o, list), 1);
  // One entry per distance and gender. The women come first although Karl's 6000 is the fastest
  // time.
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].iGeschlecht, 0);
  ASSERT_EQ(list[0].mZeitraeume.size(), 2u);
  EXPECT_EQ(list[0].mZeitraeume[0].zBezeichnung, "Saison 2023/2024");
  EXPECT_EQ(list[0].mZeitraeume[1].zBezeichnung, "Saison 2024/2025");
  ASSERT_EQ(list[0].mZeitraeume[0].mLeistungen.size(), 1u);  // once per athlete
  // Anna swam 6500 and 6450 in the July meet; her 6400 from August counts for the next season and
  // must not replace them.
  EXPECT_EQ(list[0].mZeitraeume[0].mLeistungen[0].iZeit, 6450);
  CSVEXP_DEFINITION d;
  veergexpBestentwCsv(list, "/x.csv", d);
  EXPECT_EQ(column(d, "Geschlecht"), (std::vector<std::string>{"W", "W", "M"}));
  EXPECT_EQ(column(d, "Datum von")[0], "01.08.2023");
  EXPECT_EQ(column(d, "Datum bis")[0], "31.07.2024");

  o.bSaison = false;
  ASSERT_EQ(veergexpBestentwGather(o, list), 1);
  // By calendar year both meets fall into 2024, so the two seasons merge into one period.
  ASSERT_EQ(list[0].mZeitraeume.size(), 1u);
  EXPECT_EQ(list[0].mZeitraeume[0].zBezeichnung, "Jahr 2024");
}

// Once per athlete on many equal times, namesakes and results of one athlete with equal times in
// several meets: the same rows, in the same order, as keeping the first of each athlete after
// ordering by name and time (ties as they came), then ordering by time.
TEST_F(VeergexpBest, OncePerAthleteMatchesTheNameOrderedPassOnManyTies) {
  // Ids 2 and 6 are both Adam, Ada, and 4 and 8 both Meier, Ada, whereas id 1 is Meier, Anna. In
  // this test the array hides the fixture's names(), so rows are compared through key() below.
  const char* names[] = {"Meier", "Adam", "Zorn", "Meier", "Bauer", "Adam", "Kurz", "Meier"};
  for (int a = 1; a <= 8; ++a) {
    run(athlete(a, names[a - 1], a % 2 ? "Anna" : "Ada", 20100101 + a, 0));
    run({right(a, a, 0)});
  }
  for (int m = 1; m <= 4; ++m)
    run({meet(m, "M" + n(m), "Kiel", 20240100 + m, 20240100 + m, 25), event(m, m, 1, 100, 0, 0)});
  // Ninety results share 8 athletes and 3 times, just 24 pairs, so some athlete is bound to have
  // the same time several times over. The fixed seed makes a failure repeatable.
  std::mt19937 random(7);
  for (int r = 1; r <= 90; ++r)
    run({result(r, 1 + static_cast<int>(random() % 8), 1 + static_cast<int>(random() % 4),
                6000 + 100 * static_cast<int>(random() % 3))});
  VEERGEXP_BESTEN_OPTIONS o = best();
  o.iGens = 0;
  o.bEinzel = false;
  std::vector<VEERGEXP_BESTEN_LISTE> all, once;
  ASSERT_EQ(veergexpBestenGather(o, all), 1);
  o.bEinzel = true;
  ASSERT_EQ(veergexpBestenGather(o, once), 1);
  ASSERT_EQ(all.size(), 1u);
  ASSERT_EQ(once.size(), 1u);

  // Builds the expected list from the full one in steps: sort by name, sort each name's block by
  // time, keep an athlete's first row, then sort by time again. The sorts must be stable, as ties
  // have to keep the order in which the gathered list delivered them.
  std::vector<VEERGEXP_BESTEN_ERGEBNIS> rows = all[0].mErgebnisse, want;
  auto faster = [](const VEERGEXP_BESTEN_ERGEBNIS& a, const VEERGEXP_BESTEN_ERGEBNIS& b) { return a.iZeit < b.iZeit; };
  std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.zName < b.zName; });
  for (std::size_t i = 0; i < rows.size();) {
    std::size_t j = i;
    while (j < rows.size() && rows[j].zName == rows[i].zName) ++j;
    std::stable_sort(rows.begin() + static_cast<std::ptrdiff_t>(i), rows.begin() + static_cast<std::ptrdiff_t>(j),
                     faster);
    // Ids and not names decide what has been seen, so both athletes of a shared name keep a row.
    // Starting afresh for each block is enough, since an athlete has one name.
    std::set<std::int64_t> seen;
    for (std::size_t k = i; k < j; ++k)
      if (seen.insert(rows[k].iSportler).second) want.push_back(rows[k]);
    i = j;
  }
  // Equal times stay in name order from the earlier sort, which is the order the once-per-athlete
  // list must show.
  std::stable_sort(want.begin(), want.end(), faster);
  // Date and meet are part of the text because an athlete may have the same time in several meets;
  // they show which of those results was kept.
  auto key = [](const std::vector<VEERGEXP_BESTEN_ERGEBNIS>& v) {
    std::vector<std::string> out;
    for (const VEERGEXP_BESTEN_ERGEBNIS& e : v)
      out.push_back(e.zName + "|" + n(e.iSportler) + "|" + n(e.iZeit) + "|" + n(e.iDatum) + "|" + e.zOrt);
    return out;
  };
  EXPECT_EQ(want.size(), 8u);
  EXPECT_EQ(key(once[0].mErgebnisse), key(want));
}

}  // namespace
