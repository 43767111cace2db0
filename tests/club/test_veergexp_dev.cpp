// Performance development, distance statistics, load zones and overall statistics: values, rounding
// and the order of the sum.
#include <gtest/gtest.h>

#include <functional>

#include "club/veergexp.h"
#include "club_test.h"
#include "print/VecVi.h"
#include "swim/normtab.h"
#include "veergexp_test.h"

using namespace veergexptest;

namespace {

// Feeds small sets of athletes, meets and results into the database and checks what the
// evaluations make of them. The way is mostly the same: insert rows with run, fill an options
// struct, let a Gather function collect one entry per athlete, then check those entries directly
// or through the CSV definition built from them. Times are whole hundredths of a second and dates
// are numbers of the form yyyymmdd, so 6000 is 1:00,00. The drawing of single cells and of the
// target row is checked by reading the elements of a document held in memory.
class VeergexpDev : public ClubDataTest {
 protected:
  // Hands each statement to the database by itself and in order, so rows that others refer to can
  // simply stand first.
  static void run(const std::vector<std::string>& statements) {
    for (const std::string& s : statements) ve({s});
  }
  // Finds a CSV column by its heading. An unknown heading gives an empty list, so a comparison
  // with expected values fails, while a caller that uses back() needs a heading that exists.
  static std::vector<std::string> column(const CSVEXP_DEFINITION& d, const std::string& name) {
    for (const CSVEXP_COLUMN& c : d.Columns)
      if (c.zName == name) return c.Values;
    return {};
  }
};

TEST_F(VeergexpDev, LoadZonesRoundHalvesToEven) {
  EXPECT_EQ(veergexpZoneTime(6000, 1), 6000);
  EXPECT_EQ(veergexpZoneTime(6000, 2), 8000);
  // The zone time is the best time divided by the zone's share: 6000 / 0.82 = 7317.07 gives 7317,
  // and 6000 / 0.93 = 6451.6 gives 6452.
  EXPECT_EQ(veergexpZoneTime(6000, 3), 7317);
  EXPECT_EQ(veergexpZoneTime(6000, 4), 6818);
  EXPECT_EQ(veergexpZoneTime(6000, 5), 6452);
  EXPECT_EQ(veergexpZoneTime(5999, 2), 7999);
  // This is the exact half: 5511 / 0.88 = 6262.5. It goes to the even neighbour 6262, where
  // ordinary rounding would give 6263.
  EXPECT_EQ(veergexpZoneTime(5511, 4), 6262);
}

TEST_F(VeergexpDev, LoadZoneCsvHasFiveLinesPerAthleteAndZeroTimesWithoutBest) {
  run(athlete(1, "Meier", "Anna", 20100505, 0));
  // Two best times for the same distance and stroke, one per pool length. The expected columns
  // below start from the 6000 of the second row.
  run({"INSERT INTO bestzeit (id, sportler, distanz, schwimmart, bahnlaenge, zeit, veranstaltung) VALUES "
       "(1, 1, 100, 0, 25, 6100, -1), (2, 1, 100, 0, 50, 6000, -1)"});
  VEERGEXP_BLZTAB_OPTIONS o;
  o.iAuswahl = 1;
  o.Strecken = {"100m Freistil", "50m Delphinbeine"};
  std::vector<VEERGEXP_BLZTAB_SPORTLER> athletes;
  ASSERT_EQ(veergexpBlztabGather(o, athletes), 1);
  ASSERT_EQ(athletes.size(), 1u);
  CSVEXP_DEFINITION d;
  veergexpBlztabCsv(o, athletes, "/x.csv", d);
  // The first line carries the best time itself and is labelled -1 instead of 1; the zones proper
  // start at 2.
  EXPECT_EQ(column(d, "Belastungszone"), (std::vector<std::string>{"-1", "2", "3", "4", "5"}));
  EXPECT_EQ(column(d, "100m Freistil"),
            (std::vector<std::string>{"1:00,00", "1:20,00", "1:13,17", "1:08,18", "1:04,52"}));
  // A chosen distance without a best time keeps its column, with a zero time in each of the five
  // lines, so all columns stay equally long.
  EXPECT_EQ(column(d, "50m Delphinbeine"), std::vector<std::string>(5, "0:00,00"));
  EXPECT_EQ(veergexpCaption("50m Delphinbeine"), "50 SB");
}

// Best 1:00,00 before the period and 0:57,00 in it: -5.3 %; a further 3 % gives 0:55,29.
TEST_F(VeergexpDev, PerformanceDevelopmentCountsIndividualEventsOnly) {
  run(athlete(1, "Meier", "Anna", 20100505, 0));
  // Meet 1 lies before the period and meet 2 in it. Event 3 ends in 4, which makes it a relay, and
  // its 5500 would be the fastest time if it counted.
  run({meet(1, "Alt", "Kiel", 20231001, 20231001, 25), meet(2, "Neu", "Kiel", 20240301, 20240301, 25),
       event(1, 1, 1, 100, 0, 0), event(2, 2, 1, 100, 0, 0), event(3, 2, 2, 100, 0, 0, 0, 4),
       result(1, 1, 1, 6000), result(2, 1, 2, 5700), result(3, 1, 3, 5500)});
  VEERGEXP_LENTW_OPTIONS o;
  o.iAuswahl = 1;
  o.iVon = 20240101;
  o.Strecken = {"100m Freistil"};
  std::vector<VEERGEXP_LENTW_SPORTLER> athletes;
  ASSERT_EQ(veergexpLentwGather(o, athletes), 1);
  ASSERT_EQ(athletes.size(), 1u);
  const VEERGEXP_LENTW_SPORTLER& a = athletes[0];
  // The keys of the time maps are stroke and distance, so "0-100" is 100m Freistil.
  EXPECT_EQ(a.mBestVorher.at("0-100"), 6000);
  EXPECT_EQ(a.mBestNachher.at("0-100"), 5700);  // the relay's 0:55,00 is no best time
  EXPECT_EQ(a.mBestZeitraum.at("0-100"), 5700);
  ASSERT_EQ(a.mVeranstaltungen.size(), 1u);
  // The change is divided by the later time: (5700 - 6000) / 5700 = -5.26 %. Dividing by the
  // earlier time would give -5.0 %.
  EXPECT_EQ(veergexpIncreaseText(6000, 5700), "-5.3 %");
  // 3 % off the best time: 5700 * 0.97 = 5529.
  EXPECT_EQ(veergexpTargetTime(5700, 3), 5529);
  // An earlier time of 0 means there was none. The same formula then gives 5700 / 5700 = 100 %.
  EXPECT_EQ(veergexpIncreaseText(0, 5700), "100.0 %");

  // A start of 0 leaves the period open, so nothing can lie before it and both meets fall into it.
  o.iVon = 0;
  ASSERT_EQ(veergexpLentwGather(o, athletes), 1);
  EXPECT_TRUE(athletes[0].mBestVorher.empty());
  EXPECT_EQ(athletes[0].mVeranstaltungen.size(), 2u);

  // A meet on the first or last day of the period lies in it, and then not before it.
  struct Period {
    std::int64_t from, to;
    std::size_t meets;
    // The four cases move the bounds around the meet of 1 March 2024. Starting on 2 March puts it
    // before the period, so the earlier best becomes 5700. Ending on 29 February puts it after the
    // period, where it counts neither as inside nor as before.
    std::int64_t before;
  } periods[] = {{20240301, 0, 1, 6000}, {20240302, 0, 0, 5700}, {20240101, 20240301, 1, 6000},
                 {20240101, 20240229, 0, 6000}};
  for (const Period& p : periods) {
    o.iVon = p.from;
    o.iBis = p.to;
    ASSERT_EQ(veergexpLentwGather(o, athletes), 1);
    EXPECT_EQ(athletes[0].mVeranstaltungen.size(), p.meets) << p.from << "-" << p.to;
    EXPECT_EQ(athletes[0].mBestVorher.at("0-100"), p.before) << p.from << "-" << p.to;
  }

  // Qualifying values of the athlete born 5 May 2010: rows from or up to that day hold her, rows
  // beside it and rows of the other gender do not.
  normtabResetList();
  PG_NORMTAB_TAB table;
  // Each row covers a different distance, so the single key expected below shows which row
  // matched. The second row starts one day after her birthday, the third ends one day before it,
  // and the fourth differs by gender.
  table.Werte = {{20100505, 20100505, 6100, 0, 100, 0, 0}, {20100506, 20121231, 6200, 0, 50, 0, 0},
                 {20000101, 20100504, 6300, 0, 200, 0, 0}, {20000101, 20121231, 6400, 1, 400, 0, 0}};
  normtabList().push_back(table);
  o.iNormtab = 0;
  o.iBis = 0;
  ASSERT_EQ(veergexpLentwGather(o, athletes), 1);
  EXPECT_EQ(athletes[0].mNorm, (VEERGEXP_TIMES{{"0-100", 6100}}));
  // The list of tables is shared by the whole process, so it is emptied again to keep this table
  // out of later tests.
  normtabResetList();

  // The improvement is green for a faster best time and for a first one, not for an equal or a
  // slower one.
  struct Change {
    std::int64_t before, after;
    const char* text;
    bool green;
  } changes[] = {{6000, 5700, "-5.3 %", true},
                 {0, 5700, "100.0 %", true},
                 {5700, 5700, "0.0 %", false},
                 {5700, 6000, "5.0 %", false}};
  // The one cell a drawing puts into a header: its text and whether it is filled green.
  const auto drawnCell = [](const std::function<void(VECVI_DOCUMENT*)>& draw) {
    VECVI_DOCUMENT* doc = vecviCreate("210,297", 2);
    vecviBeginHeader(doc);
    draw(doc);
    // This text stays if the drawing leaves no element or more than one, so the comparison fails
    // with a readable value instead of reading past the list.
    std::pair<std::string, bool> cell{"(kein Element)", false};
    if (doc->Header.Area.Elements.size() == 1u) {
      const VECVI_ELEMENT& e = doc->Header.Area.Elements[0];
      // The raw text wins where it is filled. The text is copied into the pair because the element
      // dies with the document freed below.
      cell = {e.zTextRaw.empty() ? e.zText : e.zTextRaw, e.iFill == 1};
    }
    vecviFree(doc);
    return cell;
  };
  for (const Change& c : changes) {
    VEERGEXP_LENTW_SPORTLER a;
    a.mBestVorher["0-100"] = c.before;
    a.mBestNachher["0-100"] = c.after;
    // Only the athlete is captured; the cell function finds both times by the key and draws into
    // the header that drawnCell has opened.
    const auto [text, green] = drawnCell([&a](VECVI_DOCUMENT* doc) { veergexpLentwIncreaseCell(a, "0-100", 20, doc); });
    EXPECT_EQ(text, c.text) << c.before << "/" << c.after;
    EXPECT_EQ(green, c.green) << c.before << "/" << c.after;
  }

  // The reached share of the qualifying value: green from 100 % on, none without a value.
  struct Share {
    std::int64_t norm, best;
    const char* text;
    bool green;
  } shares[] = {{6000, 6000, "100.0 %", true},
                {6000, 5900, "101.7 %", true},
                {6000, 6100, "98.4 %", false},
                {0, 6000, "--", false}};
  for (const Share& c : shares) {
    VEERGEXP_LENTW_SPORTLER a;
    a.mNorm["0-100"] = c.norm;
    a.mBestZeitraum["0-100"] = c.best;
    const auto [text, green] = drawnCell([&a](VECVI_DOCUMENT* doc) { veergexpLentwPercentCell(a, "0-100", 20, doc); });
    EXPECT_EQ(text, c.text) << c.norm << "/" << c.best;
    EXPECT_EQ(green, c.green) << c.norm << "/" << c.best;
  }

  // The row of target times only for a target above 0.
  ASSERT_EQ(veergexpLentwGather(o, athletes), 1);
  const std::pair<std::int64_t, bool> targets[] = {{0, false}, {1, true}};
  for (const auto& [percent, shown] : targets) {
    o.iSteigerung = percent;
    VECVI_DOCUMENT* doc = veergexpLentwDocument(o, athletes);
    ASSERT_NE(doc, nullptr);
    // The row may stand in any section and block, so the whole document is searched. For 0 the
    // text with "0%" must be missing as well.
    bool found = false;
    for (const auto& section : doc->Sections)
      for (const VECVI_AREA& block : section->Blocks)
        for (const VECVI_ELEMENT& e : block.Elements)
          found = found || (e.zTextRaw.empty() ? e.zText : e.zTextRaw) ==
                               "Bestzeit bei weiteren " + std::to_string(percent) + "% Steigerung:";
    EXPECT_EQ(found, shown) << percent;
    vecviFree(doc);
  }
}

TEST_F(VeergexpDev, DistanceStatisticsChangesFastestAndKickNames) {
  run(athlete(1, "Meier", "Anna", 20100505, 0));
  run({meet(1, "A", "Kiel", 20240101, 20240101, 25), meet(2, "B", "Kiel", 20240201, 20240201, 25),
       meet(3, "C", "Kiel", 20240301, 20240301, 25), event(1, 1, 1, 50, 8, 0), event(2, 2, 1, 50, 8, 0),
       event(3, 3, 1, 50, 8, 0), result(1, 1, 1, 3500), result(2, 1, 2, 3499), result(3, 1, 3, 3600)});
  VEERGEXP_STRECKEN_OPTIONS o;
  o.iAuswahl = 1;
  o.Strecken = {"50m Schmetterlingbeine"};
  std::vector<VEERGEXP_STRECKEN_SPORTLER> athletes;
  ASSERT_EQ(veergexpStreckenGather(o, athletes), 1);
  ASSERT_EQ(athletes.size(), 1u);
  // This refers into athletes, which the second gather below fills anew. The checks after it
  // therefore index athletes again instead of using s.
  const std::vector<VEERGEXP_STRECKEN_START>& s = athletes[0].mDistanzen[0].mStarts;
  ASSERT_EQ(s.size(), 3u);
  // Each change is measured against the start before it, not against the best: 3499 - 3500 = -1
  // and 3600 - 3499 = 101.
  EXPECT_EQ(s[1].iAenderung, -1);
  EXPECT_EQ(s[2].iAenderung, 101);
  EXPECT_EQ(s[1].iBestzeit, 1);
  EXPECT_EQ(s[0].iBestzeit + s[2].iBestzeit, 0);
  CSVEXP_DEFINITION d;
  veergexpStreckenCsv(athletes, "/x.csv", d);
  EXPECT_EQ(d.Columns.size(), 13u);
  // The CSV splits the change into an amount without sign and a direction of -1 or 1. The first
  // start has nothing to compare with and leaves both empty.
  EXPECT_EQ(column(d, "Änderung"), (std::vector<std::string>{"", "0:00,01", "0:01,01"}));
  EXPECT_EQ(column(d, "Änderung-Richtung"), (std::vector<std::string>{"", "-1", "1"}));
  EXPECT_EQ(column(d, "Punkte"), (std::vector<std::string>{"0", "0", "0"}));

  // Without the date order the starts come by time, so the 3499 of the second meet moves to the
  // front and keeps its mark.
  o.bDatum = false;
  ASSERT_EQ(veergexpStreckenGather(o, athletes), 1);
  EXPECT_EQ(athletes[0].mDistanzen[0].mStarts[0].iErgebniszeit, 3499);
  EXPECT_EQ(athletes[0].mDistanzen[0].mStarts[0].iBestzeit, 1);
}

TEST_F(VeergexpDev, OverallValuesShareMeanSpeedAndLongTimes) {
  VEERGEXP_GESAMT r;
  r.iJG = 2010;
  r.iStarts = 3;
  r.mStartsSchwimmart["3"] = 1;
  r.iDistanz = 100;
  r.iZeit = 6000;
  r.mDistanzSchwimmart["0"] = 100;
  r.mZeitSchwimmart["0"] = 6000;
  std::vector<std::string> v = veergexpGesamtValues(r, false);
  ASSERT_EQ(v.size(), 44u);
  // One of three starts is 33 %. The values are addressed by position, so a value added in between
  // shifts the indexes used here.
  EXPECT_EQ(v[8], "1 (33 %)");
  // 100 m in 60 seconds is 1.67 m/s, once for the total and once for stroke 0, as both hold the
  // same figures.
  EXPECT_EQ(v[29], "1.67 m/s");
  EXPECT_EQ(v[33], "1.67 m/s");
  EXPECT_EQ(v[30], "");  // a stroke without time: "--" in print, empty in the CSV
  r.iStarts = 2;
  r.iZeit = 1001;
  // The mean of two starts is 1001 / 2 = 500.5 and shows as 500 hundredths.
  EXPECT_EQ(veergexpGesamtValues(r, false)[28], "0:05,00");
  r.iZeit = 750000;
  // 7500 seconds stay 125 minutes; they are not carried over into hours.
  EXPECT_EQ(veergexpGesamtValues(r, false)[27], "125:00,00");
  EXPECT_EQ(veergexpGesamtValues(r, true)[8], "1");
}

// Surnames after "ZZZZZZZ" by code units still stand before the sum.
TEST_F(VeergexpDev, OverallSumIsAlwaysLast) {
  run(athlete(1, "müller", "Max", 20100505, 1, 1, 0));
  run(athlete(2, "Özdemir", "Ali", 20100505, 1, 1, 0));
  run(athlete(3, "Adam", "Udo", 20100505, 1, 1, 0));
  // Result 3 has the place -1 and still counts as a start and under its distance.
  run({meet(1, "A", "Kiel", 20240101, 20240101, 25), event(1, 1, 1, 100, 3, 1), event(2, 1, 2, 50, 0, 1),
       result(1, 1, 1, 6000, 1), result(2, 2, 1, 6100, 2), result(3, 3, 2, 3000, -1), result(4, 3, 1, 6200, 3),
       // 50 and 200 m count as themselves, 400 m beyond 200
       event(3, 1, 3, 200, 0, 1), event(4, 1, 4, 400, 0, 1), result(5, 1, 3, 13000, 1), result(6, 2, 4, 28000, 1)});
  VEERGEXP_GESAMT_OPTIONS o;
  o.bGruppe = true;
  o.iAuswahl = 0;
  std::vector<VEERGEXP_GESAMT> list;
  ASSERT_EQ(veergexpGesamtGather(o, list), 1);
  ASSERT_EQ(list.size(), 4u);
  EXPECT_EQ(list[0].zName, "Adam");
  EXPECT_EQ(list.back().iJG, -1);
  // All three athletes swam at the same meet, and the sum counts it once instead of adding up
  // their counts.
  EXPECT_EQ(list.back().iVeranstaltungen, 1);
  EXPECT_EQ(list.back().iStarts, 6);
  EXPECT_EQ(list[0].mPlatz.at("-1"), 1);
  EXPECT_EQ(list.back().mStrecken, (VEERGEXP_TIMES{{"50", 1}, {"100", 3}, {"200", 1}, {">200", 1}}));
  CSVEXP_DEFINITION d;
  veergexpGesamtCsv(list, "/x.csv", d);
  EXPECT_EQ(d.Columns.size(), 44u);
  EXPECT_EQ(column(d, "Name").back(), "Summe");
  EXPECT_EQ(column(d, "Vorname").back(), "Summe");
  // The sum has no year of birth; -1 marks its line and is written to the CSV as it stands.
  EXPECT_EQ(column(d, "Jahrgang").back(), "-1");
}

}  // namespace
