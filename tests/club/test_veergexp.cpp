// Meet list and meet statistics of the club evaluations: counts, gathering, comparisons, file name,
// CSV.
#include <gtest/gtest.h>

#include <tuple>

#include "club/veergexp.h"
#include "club/vepick.h"
#include "club_test.h"
#include "swim/normtab.h"
#include "swim/zpunkte.h"
#include "veergexp_test.h"

using namespace veergexptest;

namespace {

// Fixture for tests that write their own rows as SQL and then take the steps of an evaluation in
// order: gather the starts or meets, run veergexpCompareStart on a start, build the CSV
// definition. Gathering fills the comparison times; the marks and the comparison text do not exist
// until the compare step has run on that start.
class Veergexp : public ClubDataTest {
 protected:
  static void run(const std::vector<std::string>& statements) {
    for (const std::string& s : statements) ve({s});
  }
  // A meet of "Bad Münster-Süd" on 1 June 2024 (id 1) and an earlier one (id 2) in January.
  void meets() {
    run({meet(1, "Sommerpokal", "Bad Münster-Süd", 20240601, 20240602, 25),
         meet(2, "Winterpokal", "Kiel", 20240120, 20240120, 25)});
  }
  // Returns the values of the first column with this name. An unknown name gives an empty list, so
  // a comparison with expected values fails, but indexing the result needs a column that exists
  // and has a row.
  static std::vector<std::string> column(const CSVEXP_DEFINITION& d, const std::string& name) {
    for (const CSVEXP_COLUMN& c : d.Columns)
      if (c.zName == name) return c.Values;
    return {};
  }
  // Entry times are switched off, so the comparison time comes from earlier results. The club
  // keeps its default, which means no club; 0 would be a real club id.
  VEERGEXP_VSTAT_OPTIONS stat(std::int64_t meetId = 1) {
    VEERGEXP_VSTAT_OPTIONS o;
    o.iVeranstaltung = meetId;
    o.bMeldezeit = false;
    return o;
  }
  // The values have to be fetched first, because the gathering reads them from `v`. A failed step
  // is reported but does not stop the test, so callers assert the number of starts before they
  // index it.
  std::vector<VEERGEXP_VSTAT_START> gather(const VEERGEXP_VSTAT_OPTIONS& o) {
    VEERGEXP_VALUES v;
    EXPECT_EQ(veergexpVstatValues(o, v), 1);
    std::vector<VEERGEXP_VSTAT_START> starts;
    EXPECT_EQ(veergexpVstatGather(o, v, starts), 1);
    return starts;
  }
};

TEST_F(Veergexp, DistanceItemsGiveTheirStrokeCodesAlsoForBothButterflyKickNames) {
  ASSERT_EQ(veergexpDistances().size(), 30u);
  const struct {
    const char* text;
    std::int64_t distance, stroke;
  } cases[] = {{"25m Schmetterling", 25, 3},     {"1500m Freistil", 1500, 0}, {"400m Lagen", 400, 4},
               {"50m Delphinbeine", 50, 8},      {"50m Schmetterlingbeine", 50, 8},
               {"25m Rückenbeine", 25, 7},       {"50m Brustbeine", 50, 6},   {"25m Kraulbeine", 25, 5}};
  for (const auto& c : cases) {
    // The stroke starts at -1 because 0 is the code of Freistil: a parser that never set it would
    // otherwise pass for "1500m Freistil".
    std::int64_t d = 0, s = -1;
    ASSERT_TRUE(veergexpParseDistance(c.text, d, s)) << c.text;
    EXPECT_EQ(d, c.distance) << c.text;
    EXPECT_EQ(s, c.stroke) << c.text;
  }
  std::int64_t d = 0, s = 0;
  // The chooser's entry for all distances is text without a distance and has to be refused rather
  // than read as some default.
  EXPECT_FALSE(veergexpParseDistance("< alle Strecken >", d, s));
  int shortOnes = 0;
  for (const VEERGEXP_DISTANCE& item : veergexpDistances()) shortOnes += item.bShort ? 1 : 0;
  EXPECT_EQ(shortOnes, 8);
}

TEST_F(Veergexp, SharesNeverDivideByZeroAndWriteTheSeparatorAsked) {
  // A total of 0 gives a share of 0 instead of a division by zero.
  EXPECT_EQ(veergexpShare(0, 0, 2), "0 (0,00 %)");
  EXPECT_EQ(veergexpShare(1, 2, 2), "1 (50,00 %)");
  EXPECT_EQ(veergexpShare(2, 3, 2), "2 (66,67 %)");
  // Without decimals the separator goes too: 1 of 3 is "33", not "33,".
  EXPECT_EQ(veergexpShare(1, 3, 0), "1 (33 %)");
  // The point is the default separator; the comma has to be asked for, while veergexpShare writes
  // it by itself.
  EXPECT_EQ(veergexpPercent(2.3076, 1), "2.3");
  EXPECT_EQ(veergexpPercent(2.3076, 1, ','), "2,3");
}

// Entries count once however many open start rights their athlete holds; relay entries (a team
// id in meldung.sportler) never count as athletes; closed start rights count nowhere.
TEST_F(Veergexp, MeetChoosersOfferMeetsWithoutStatusOrWithResults) {
  // The statuses are 5, 0, 1 and 4. Meet 3 with status 1 is the one left out: it has a status, but
  // not the bit 4 that meets 1 and 4 carry.
  run({meet(1, "Ergebnisse", "Kiel", 20240601, 20240601, 25, 4 | 1), meet(2, "Neu", "Kiel", 20240701, 20240701, 50, 0),
       meet(3, "Nur gemeldet", "Kiel", 20240801, 20240801, 25, 1), meet(4, "Ergebnisse", "Kiel", 20240101, 20240101, 25, 4)});
  std::vector<VEPICK_MEET> rows;
  ASSERT_EQ(veergexpQueryMeets(rows), 1);
  ASSERT_EQ(rows.size(), 3u);
  // Newest first: 1 July, 1 June, 1 January.
  EXPECT_EQ(rows[0].iId, 2);
  EXPECT_EQ(rows[1].iId, 1);
  EXPECT_EQ(rows[2].iId, 4);
}

TEST_F(Veergexp, MeetListCountsIndividualEntriesOnceAndNoRelayTeamAsAthlete) {
  meets();
  run(athlete(1, "Meier", "Anna", 20100505, 0));
  run(athlete(2, "Albers", "Ben", 20090303, 1));
  run(athlete(3, "Closed", "Carl", 20090303, 1));
  // Anna holds two open start rights, so a plain join would count her two entries as four. Carl's
  // right ended on 1 January 2023, before the meet, so his entry 3 drops out. Entry 4 belongs to
  // the relay and must not turn Ben into an entered athlete. That leaves 2 entries of 1 athlete.
  run({right(1, 1, 0), right(2, 1, 1), right(3, 2, 0), right(4, 3, 0, 20200101, 20230101),
       event(1, 1, 1, 100, 0, 0), event(2, 1, 2, 50, 0, 0), event(3, 1, 3, 400, 0, 2, 0, 4),
       entry(1, 1, 1, 6500), entry(2, 1, 2, 3000), entry(3, 3, 1, 7000),
       // relay team 2 happens to share its id with Ben
       entry(4, 2, 3, 30000, -4)});
  VEERGEXP_VLISTE_OPTIONS o;
  std::vector<VEERGEXP_VLISTE_ROW> rows;
  ASSERT_EQ(veergexpVlisteGather(o, rows), 1);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].iId, 2);  // by start date
  EXPECT_EQ(rows[0].iMeldungen, 0);
  EXPECT_EQ(rows[1].iId, 1);
  EXPECT_EQ(rows[1].iMeldungen, 2);
  EXPECT_EQ(rows[1].iSportler, 1);

  // With a club a meet without entries and results of the club is left out; one with a result stays.
  run({event(4, 2, 1, 100, 0, 0), result(1, 1, 4, 6500)});
  // Meet 3 has neither entries nor results, so the club filter has something to remove.
  run({meet(3, "Leer", "Hamm", 20240301, 20240301, 50)});
  // Club 1 is Anna's second start right; her entries count for it just as they do without a club.
  o.iVerein = 1;
  ASSERT_EQ(veergexpVlisteGather(o, rows), 1);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].iId, 2);
  // Meet 2 stays because of Anna's result there, although its number of entries is 0.
  EXPECT_EQ(rows[0].iMeldungen, 0);
  EXPECT_EQ(rows[1].iMeldungen, 2);
}

TEST_F(Veergexp, MeetListBoundsCompareStartWithFromAndEndWithTo) {
  // A starts one day before the lower bound and C ends one day after the upper one. Both overlap
  // the year asked for and are still left out, since a meet has to lie wholly inside the bounds.
  run({meet(1, "A", "X", 20231231, 20240101, 25), meet(2, "B", "X", 20240601, 20240602, 50),
       meet(3, "C", "X", 20241231, 20250101, 100), meet(4, "D", "X", 20240701, 20240701, 100)});
  VEERGEXP_VLISTE_OPTIONS o;
  o.iVon = 20240101;
  o.iBis = 20241231;
  std::vector<VEERGEXP_VLISTE_ROW> rows;
  ASSERT_EQ(veergexpVlisteGather(o, rows), 1);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].zName, "B");
  EXPECT_EQ(rows[1].zName, "D");
  o.iBahn = 100;
  ASSERT_EQ(veergexpVlisteGather(o, rows), 1);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].zName, "D");

  CSVEXP_DEFINITION d;
  run({meet(5, "Ohne Bahn", "Y", 20240801, 20240801, 0)});
  // A course of 0 in the options means no filter, not "meets with length 0": B, D and the new meet
  // without a course all come back, and the CSV writes that meet's length as a plain 0.
  o.iBahn = 0;
  ASSERT_EQ(veergexpVlisteGather(o, rows), 1);
  veergexpVlisteCsv(rows, "/x.csv", d);
  EXPECT_EQ(column(d, "Bahnlänge"), (std::vector<std::string>{"50", "100", "0"}));
  EXPECT_EQ(column(d, "Datum von")[0], "01.06.2024");
  EXPECT_EQ(column(d, "Datum bis")[0], "02.06.2024");
}

TEST_F(Veergexp, FileNameShortensThePlaceAndNeverMakesAPath) {
  // The umlaut is written out, blank and hyphen fall away, and the place is cut to eight
  // characters: "BadMuensterSued" becomes "BadMuens".
  EXPECT_EQ(veergexpVstatFileName("Bad Münster-Süd", 20240601), "2024-06-01-BadMuens-Vs");
  // ß counts as two letters, so "GrossOrt" just fills the eight characters once the dot is gone.
  EXPECT_EQ(veergexpVstatFileName("Groß.Ort", 20241105), "2024-11-05-GrossOrt-Vs");
  const std::string odd = veergexpVstatFileName("A/B\\C:D", 20240601);
  EXPECT_EQ(odd.find('/'), std::string::npos);
  EXPECT_EQ(odd.find('\\'), std::string::npos);
  EXPECT_EQ(odd.find(':'), std::string::npos);
}

TEST_F(Veergexp, SeasonStartsOnTheFirstOfAugust) {
  // The last day of July still belongs to the season that began the year before.
  EXPECT_EQ(veergexpSeasonStart(20240731), 20230801);
  EXPECT_EQ(veergexpSeasonStart(20240801), 20240801);
  EXPECT_EQ(veergexpSeasonStart(20241231), 20240801);
}

// Earlier best 1:05,00, swum 1:03,50 at place 3: a personal best by 1,50 (2,3 %).
TEST_F(Veergexp, StartAgainstAnEarlierBestIsAPersonalBest) {
  meets();
  run(athlete(1, "Meier", "Anna", 20100505, 0));
  run({right(1, 1, 0), event(1, 1, 1, 100, 0, 0), event(2, 2, 1, 100, 0, 0), result(1, 1, 1, 6350, 3),
       result(2, 1, 2, 6500, 1)});
  VEERGEXP_VSTAT_OPTIONS o = stat();
  // Marks that are switched off take no room in the text, so " PB" stands alone behind the bar.
  o.bAnzSB = o.bAnzVB = o.bAnzLT = false;
  std::vector<VEERGEXP_VSTAT_START> starts = gather(o);
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(starts[0].iVergleichszeit, 6500);
  veergexpCompareStart(starts[0], o);
  EXPECT_EQ(starts[0].zMarkierung, "3. Platz| PB");
  // 6500 - 6350 = 150 hundredths, and 150 / 6500 = 2.3 %. The share is taken of the earlier time,
  // not of the new one.
  EXPECT_EQ(starts[0].zVergleich, "Pers. Bestleistung: - 0:01,50 (- 2,3 %)");
  EXPECT_EQ(starts[0].iBestleistung, 1);

  CSVEXP_DEFINITION d;
  veergexpVstatCsv(o, starts, "/x.csv", d);
  // What the mark text joins with a bar, "3. Platz| PB", stands in two columns here, without the
  // leading blank.
  EXPECT_EQ(column(d, "Platzierung"), (std::vector<std::string>{"3. Platz"}));
  EXPECT_EQ(column(d, "Bemerkungen"), (std::vector<std::string>{"PB"}));
  EXPECT_EQ(column(d, "Punkte"), (std::vector<std::string>{"0"}));
  EXPECT_EQ(column(d, "Endzeit"), (std::vector<std::string>{"1:03,50"}));
  EXPECT_EQ(d.Columns.size(), 14u);
}

// A later race compares with the fastest earlier time of the same swim in this meet; a 0 is no
// time, and a final slower than its heat is no personal best.
TEST_F(Veergexp, LaterRaceComparesWithTheFastestEarlierTimeAboveZero) {
  meets();
  run(athlete(1, "Meier", "Anna", 20100505, 0));
  run({right(1, 1, 0), event(1, 1, 1, 100, 0, 0, 1), event(2, 1, 2, 100, 0, 0, 5), result(1, 1, 1, 6500, 1),
       result(2, 1, 2, 6600, 4)});
  VEERGEXP_VSTAT_OPTIONS o = stat();
  std::vector<VEERGEXP_VSTAT_START> starts = gather(o);
  ASSERT_EQ(starts.size(), 2u);
  // The first race has nothing before it, and 0 stands for "no comparison time".
  EXPECT_EQ(starts[0].iVergleichszeit, 0);
  EXPECT_EQ(starts[1].iVergleichszeit, 6500);
  veergexpCompareStart(starts[1], o);
  // Season and club best are still switched on and add lines of their own, so the text is cut at
  // the first line break. The difference is 6600 - 6500 = 100, or 1.5 % of 6500.
  EXPECT_EQ(starts[1].zVergleich.substr(0, starts[1].zVergleich.find('\n')),
            "Pers. Bestleistung: + 0:01,00 (+ 1,5 %)");
  EXPECT_EQ(starts[1].iBestleistung, 0);

  // An earlier best of 6400 stays the comparison of both; a disqualified heat without time adds nothing.
  run({event(3, 2, 1, 100, 0, 0), result(3, 1, 3, 6400, 1), event(4, 1, 3, 100, 0, 0, 3), result(4, 1, 4, 0, -1)});
  starts = gather(o);
  ASSERT_EQ(starts.size(), 3u);
  // The later race could choose between 6500 from the heat and 6400 from January and takes the
  // faster. Had the 0 of the disqualified start counted as a time, it would have won as the
  // smallest.
  for (const VEERGEXP_VSTAT_START& s : starts) EXPECT_EQ(s.iVergleichszeit, 6400) << s.iWkNr;

  // Points from a table that lacks 100 m: -1 for the timed starts, none at all for the one without time.
  zpunkteResetList();
  // The list of tables is shared by the whole process, so it is emptied before the test adds its
  // own table and again at the end, to leave nothing for other tests.
  zpunkteRegisterMethods();
  PG_ZPUNKTE_TAB& table = zpunkteAddTable();
  table.iMaximal = 1000;
  table.Werte.push_back({0, 0, 0, 0, 0, 0, 50, 0, 3000});
  o.iZpunkte = table.iId;
  starts = gather(o);
  ASSERT_EQ(starts.size(), 3u);
  for (const VEERGEXP_VSTAT_START& s : starts) EXPECT_EQ(s.iPunkte, s.iZeit > 0 ? -1 : 0) << s.iWkNr;
  zpunkteResetList();
}

TEST_F(Veergexp, TwoOpenStartRightsListAResultAndItsSplitsOnce) {
  meets();
  run(athlete(1, "Meier", "Anna", 20100505, 0));
  run({right(1, 1, 0), right(2, 1, 1), event(1, 1, 1, 100, 0, 0), result(1, 1, 1, 6000, 1), split(1, 1, 50, 2900)});
  std::vector<VEERGEXP_VSTAT_START> starts = gather(stat());
  ASSERT_EQ(starts.size(), 1u);
  ASSERT_EQ(starts[0].Zwischenzeiten.size(), 1u);
  EXPECT_EQ(starts[0].Zwischenzeiten[0].iZeit, 2900);
  // The first split has no predecessor, so its lap is the split time itself.
  EXPECT_EQ(starts[0].Zwischenzeiten[0].iRunde, 2900);
}

TEST_F(Veergexp, SplitLapsAndEntryTimesAsComparison) {
  meets();
  run(athlete(1, "Meier", "Anna", 20100505, 0));
  run(athlete(2, "Kurz", "Kim", 20100707, 0));
  // Kim swam the same event; each start compares with its own athlete's entry time.
  run({right(1, 1, 0), right(2, 2, 0), event(1, 1, 1, 200, 0, 0), entry(2, 2, 1, 12800),
       result(2, 2, 1, 12900, 1), result(1, 1, 1, 13000, 2), split(1, 1, 50, 3000), split(2, 1, 100, 6300),
       split(3, 1, 150, 9700), entry(1, 1, 1, 13100)});
  VEERGEXP_VSTAT_OPTIONS o = stat();
  // Overrides what stat() set: the comparison is now the entry time of the same athlete in the
  // same event.
  o.bMeldezeit = true;
  std::vector<VEERGEXP_VSTAT_START> all = gather(o);
  ASSERT_EQ(all.size(), 2u);
  for (const VEERGEXP_VSTAT_START& s : all)
    EXPECT_EQ(s.iVergleichszeit, s.iSportler == 1 ? 13100 : 12800) << s.iSportler;
  std::vector<VEERGEXP_VSTAT_START> starts;
  // Anna's start is picked by athlete, so the test does not depend on the order in which the two
  // starts are gathered.
  for (const VEERGEXP_VSTAT_START& s : all)
    if (s.iSportler == 1) starts.push_back(s);
  ASSERT_EQ(starts.size(), 1u);
  ASSERT_EQ(starts[0].Zwischenzeiten.size(), 3u);
  // Laps are differences of neighbouring splits: 6300 - 3000 = 3300, then 9700 - 6300 = 3400. The
  // last stretch from 150 m to the finish gets no entry.
  EXPECT_EQ(starts[0].Zwischenzeiten[1].iRunde, 3300);
  EXPECT_EQ(starts[0].Zwischenzeiten[2].iRunde, 3400);
}

// A meet starting on 1 August belongs to the season that begins that day; the season best of a
// later meet takes it.
TEST_F(Veergexp, SeasonBestIncludesTheFirstOfAugust) {
  run({meet(1, "Herbst", "Kiel", 20241001, 20241001, 25), meet(2, "Saisonstart", "Kiel", 20240801, 20240801, 25),
       meet(3, "Juli", "Kiel", 20240731, 20240731, 25)});
  run(athlete(1, "Meier", "Anna", 20100505, 0));
  run({right(1, 1, 0), event(1, 1, 1, 100, 0, 0), event(2, 2, 1, 100, 0, 0), event(3, 3, 1, 100, 0, 0),
       result(1, 1, 1, 6100, 1), result(2, 1, 2, 6200, 1), result(3, 1, 3, 6000, 1)});
  VEERGEXP_VSTAT_OPTIONS o = stat();
  std::vector<VEERGEXP_VSTAT_START> starts = gather(o);
  ASSERT_EQ(starts.size(), 1u);
  // The personal comparison reaches back over the season's start and takes 6000 from 31 July; the
  // season best may not, and stays at 6200 from 1 August.
  EXPECT_EQ(starts[0].iVergleichszeit, 6000);
  EXPECT_EQ(starts[0].iSaisonbestzeit, 6200);
  // Another meet of the same day is no earlier one, for either comparison.
  run({meet(4, "Zugleich", "Kiel", 20241001, 20241001, 25), event(4, 4, 1, 100, 0, 0), result(4, 1, 4, 5900, 1)});
  starts = gather(o);
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(starts[0].iVergleichszeit, 6000);
  EXPECT_EQ(starts[0].iSaisonbestzeit, 6200);
}

TEST_F(Veergexp, ClubBestOnlyWithAClub) {
  meets();
  run(athlete(1, "Meier", "Anna", 20100505, 0));
  run(athlete(2, "Kurz", "Kim", 20080505, 0));
  run({right(1, 1, 0), right(2, 2, 0), event(1, 1, 1, 100, 0, 0), event(2, 2, 1, 100, 0, 0),
       result(1, 1, 1, 6100, 1), result(2, 2, 2, 5900, 1)});
  VEERGEXP_VSTAT_OPTIONS o = stat();
  std::vector<VEERGEXP_VSTAT_START> starts = gather(o);
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(starts[0].iVereinsbestzeit, 0);
  veergexpCompareStart(starts[0], o);
  // With no earlier time at all, each of the three comparisons counts as a best.
  EXPECT_EQ(starts[0].zMarkierung, "1. Platz| PB SB VB");
  o.iVerein = 0;
  starts = gather(o);
  EXPECT_EQ(starts[0].iVereinsbestzeit, 5900);
  veergexpCompareStart(starts[0], o);
  // A mark that is switched on but not earned leaves three blanks, which keeps the marks behind it
  // in place. Here 6100 misses the club's 5900, while Anna still has no earlier time of her own.
  EXPECT_EQ(starts[0].zMarkierung, "1. Platz| PB SB   ");
  // Kim's 5900 of 20 January counts for the club while her start right holds that day.
  const std::tuple<int, int, std::int64_t> rights[] = {
      {0, 20240120, 5900}, {0, 20240119, 0}, {20240120, 0, 5900}, {20240121, 0, 0}};
  // Both bounds include their own day, and 0 leaves a side open: a right ending on 20 January
  // still covers Kim's swim, one ending on the 19th or starting on the 21st does not.
  for (const auto& [from, to, best] : rights) {
    run({"UPDATE startrecht SET datumvon = " + std::to_string(from) + ", datumbis = " + std::to_string(to) +
         " WHERE id = 2"});
    starts = gather(o);
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].iVereinsbestzeit, best) << from << "-" << to;
  }
}

TEST_F(Veergexp, CompareStatusesEqualTimesAndQualifyingValues) {
  VEERGEXP_VSTAT_OPTIONS o;
  o.bAnzSB = o.bAnzVB = false;
  VEERGEXP_VSTAT_START s;
  // The time would beat the comparison by ten seconds, but a negative place is a status and wins:
  // no comparison text, no best, and the start is flagged as not counted.
  s.iPlatz = -3;
  s.iZeit = 5000;
  s.iVergleichszeit = 6000;
  veergexpCompareStart(s, o);
  EXPECT_EQ(s.zMarkierung, "ab.");
  EXPECT_EQ(s.zVergleich, "");
  EXPECT_EQ(s.iBestleistung, 0);
  EXPECT_EQ(s.iNichtGewertet, 1);
  // The first and last status, and place 0 beside them, which is no status.
  const std::tuple<std::int64_t, const char*, std::int64_t> statuses[] = {
      {-1, "ds.", 1}, {-5, "zu.", 1}, {0, "0. Platz| PB", 0}};
  for (const auto& [place, mark, notCounted] : statuses) {
    s = {};
    s.iPlatz = place;
    s.iZeit = 5000;
    s.iVergleichszeit = 6000;
    veergexpCompareStart(s, o);
    EXPECT_EQ(s.zMarkierung, mark) << place;
    EXPECT_EQ(s.iNichtGewertet, notCounted) << place;
  }

  s = {};
  s.iPlatz = 2;
  s.iZeit = 6000;
  s.iVergleichszeit = 6000;
  veergexpCompareStart(s, o);
  // An equal time is no personal best. The mark stays blank, and the difference of zero is written
  // with a plus.
  EXPECT_EQ(s.zMarkierung, "2. Platz|   ");
  EXPECT_EQ(s.zVergleich, "Pers. Bestleistung: + 0:00,00 (+ 0,0 %)");

  normtabResetList();
  PG_NORMTAB_TAB t;
  t.zName = "Landeskader";
  t.zKurz = "LK";
  t.Werte.push_back({20000101, 20121231, 6000, 0, 100, 0, 0});
  // Differs from the row before in its last number alone, which decides about an equal time: with
  // 0 the time of 6000 misses the value ("+" and a blank mark), with 1 it meets it ("-" and "LK").
  t.Werte.push_back({20000101, 20121231, 6000, 0, 100, 0, 1});
  normtabList().push_back(t);
  o.iNormtab = 0;
  s = {};
  s.iPlatz = 1;
  s.iZeit = 6000;
  s.iGeschlecht = 0;
  s.iDistanz = 100;
  s.iSchwimmart = 0;
  s.iGeburtstag = 20100505;
  veergexpCompareStart(s, o);
  EXPECT_EQ(s.zMarkierung, "1. Platz| PB    LK");
  EXPECT_EQ(s.zVergleich,
            "(Pers. Bestleistung: keine Vergleichszeit)\nLandeskader: + 0:00,00 (100,0 %)\nLandeskader: - 0:00,00 "
            "(100,0 %)");
  // A row holds the athlete born 5 May 2010 from that day and up to that day, not one day beside.
  struct Born {
    std::int64_t from, to;
    bool held;
  } born[] = {{20100505, 20100505, true}, {20100506, 20121231, false}, {20000101, 20100504, false}};
  for (const Born& b : born) {
    normtabList()[0].Werte = {{b.from, b.to, 6000, 0, 100, 0, 1}};
    // Emptied on each pass, so that the search below cannot find the table's name in the text of
    // the pass before.
    s.zVergleich.clear();
    veergexpCompareStart(s, o);
    EXPECT_EQ(s.zVergleich.find("Landeskader") != std::string::npos, b.held) << b.from << "-" << b.to;
  }
  normtabResetList();
}

}  // namespace
