// Host entries editor, data side: which events an athlete or relay team sees (age groups, genders,
// the largest fitting qualifying time), saving starts with refusals named and unticked, the entry-time
// rule, the club's totals, relay bounds and line-ups, officials' sessions and coaches, each write
// that touches several rows as one unit.
#include <algorithm>

#include "../db/writers_test.h"
#include "exchange/model/entries_fit.h"
#include "meet/wkmeldedit.h"
#include "meet/wkmeldimp.h"
#include "meet_fixture.h"

namespace {

using Rows = std::vector<std::string>;

// A Masters athlete of 25 in 2024 joins the fixture's club 1; five events over two sessions of meet 1
// and one of meet 2.
class WkmeldeditTest : public WritersTest {
 protected:
  void SetUp() override {
    WritersTest::SetUp();
    for (const std::string& s : meetFixture()) wk({s});
    wk({"INSERT INTO sportler (id, name, vorname, gens, datum, dsvid, verein) VALUES (5, 'Ernst', 'Ida', 0, 19990101, 7, 1)",
        "INSERT INTO sportler (id, name, vorname, gens, datum, dsvid, verein) VALUES (6, 'Fink', 'Jule', 0, 20110101, 0, 1)",
        "INSERT INTO sportler (id, name, vorname, gens, datum, dsvid, verein) VALUES (7, 'Gans', 'Kim', 0, 20050101, 0, 1)",
        "UPDATE veranstaltung SET maxstarts = 3 WHERE id = 1"});
    event(1, 1, 1, 1, 100, 1, 0, 300);
    event(2, 1, 2, 1, 50, 0, 0, 450);
    event(3, 1, 3, 1, 100, 0, 2, 0);
    event(4, 2, 4, 1, 200, 2, 1, 0);
    event(5, 2, 5, 4, 50, 0, 0, 800);
    event(6, 3, 1, 1, 100, 1, 0, 999);  // meet 2
    group(1, 3, 25, 25);
    group(2, 3, 20, 20);
    group(3, 1, 0, 0);
    group(3, 0, 19990000, 0);
    group(4, 1, 0, 0);
    group(5, 0, 20090000, 20120000);
    group(6, 1, 0, 0);
    wk({"INSERT INTO pflichtzeit (wettkampf, typ, wertmin, wertmax, zeit) VALUES (3, 1, 20, 30, 6500)",
        "INSERT INTO pflichtzeit (wettkampf, typ, wertmin, wertmax, zeit) VALUES (3, 1, 0, 0, 7000)",
        "INSERT INTO pflichtzeit (wettkampf, typ, wertmin, wertmax, zeit) VALUES (3, 1, 30, 40, 9000)",
        "INSERT INTO pflichtzeit (wettkampf, typ, wertmin, wertmax, zeit) VALUES (5, 0, 20090000, 0, 15000)"});
  }
  static void event(int id, int abschnitt, int nr, int anz, int distanz, int art, int gens, int fee) {
    const auto n = [](int v) { return std::to_string(v); };
    wk({"INSERT INTO wettkampf (id, abschnitt, nr, sortpos, anz, distanz, schwimmart, gens, art, meldegeld) VALUES (" +
        n(id) + ", " + n(abschnitt) + ", " + n(nr) + ", " + n(nr) + ", " + n(anz) + ", " + n(distanz) + ", " + n(art) +
        ", " + n(gens) + ", 0, " + n(fee) + ")"});
  }
  static void group(int wettkampf, int typ, int min, int max) {
    wk({"INSERT INTO standardwertung (wettkampf, sortpos, typ, wertmin, wertmax) VALUES (" + std::to_string(wettkampf) +
        ", 1, " + std::to_string(typ) + ", " + std::to_string(min) + ", " + std::to_string(max) + ")"});
  }
  static Rows q(const std::string& sql) { return rows(DB_COMPETITION, sql); }
  static std::vector<std::int64_t> numbers(const std::vector<WKMELDEDIT_EVENTROW>& rows) {
    std::vector<std::int64_t> out;
    for (const WKMELDEDIT_EVENTROW& r : rows) out.push_back(r.iNr);
    return out;
  }
  std::vector<std::string> shownTexts() const {
    std::vector<std::string> out;
    for (const DbCapturedShow& s : shown) {
      if (s.messages.empty()) out.push_back(s.heading);
      for (const DbCapturedMessage& m : s.messages) out.push_back(m.text);
    }
    return out;
  }
  std::vector<WKMELDEDIT_WERTUNG> events;
  std::vector<WKMELDEDIT_PFLICHTZEIT> qualifying;
};

TEST_F(WkmeldeditTest, AthletesOfTheClubWomenFirst) {
  std::vector<WKMELDEDIT_ATHLETE> athletes;
  ASSERT_EQ(wkmeldeditQueryAthletes(1, 1, athletes), 1);
  std::vector<std::string> names;
  for (const WKMELDEDIT_ATHLETE& a : athletes) names.push_back(a.zName);
  EXPECT_EQ(names, (Rows{"Adler", "Ernst", "Fink", "Gans", "Berg"}));
  EXPECT_EQ(wkmeldeditQueryAthletes(2, 1, athletes), 1);  // club 1 is not of meet 2
  EXPECT_TRUE(athletes.empty());
  EXPECT_EQ(wkmeldeditQueryAthletes(1, -1, athletes), 0);
  EXPECT_EQ(wkmeldeditDsvId(0), "000000");
  EXPECT_EQ(wkmeldeditDsvId(111), "000111");
  EXPECT_EQ(wkmeldeditDsvId(1234567), "1234567");
}

TEST_F(WkmeldeditTest, EventsByAgeGroupGenderAndLargestQualifyingTime) {
  ASSERT_EQ(wkmeldeditQueryEventCache(1, false, events, qualifying), 1);
  EXPECT_EQ(events.size(), 5u);  // event 3 has two groups, the relay and meet 2 are not here
  // Aged 25: Masters 25/25 yes, 20/20 no; the mixed event once with the larger fitting time; the male
  // event not.
  std::vector<WKMELDEDIT_EVENTROW> rows = wkmeldeditAthleteEvents(events, qualifying, 0, 1999);
  EXPECT_EQ(numbers(rows), (std::vector<std::int64_t>{1, 3}));
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].iPflichtzeit, -1);
  EXPECT_EQ(rows[1].iPflichtzeit, 7000);
  EXPECT_EQ(rows[1].iJahr, 2024);
  // A boy of 2010: the mixed event (6500 is for ages 20-30), the male one in session 2.
  rows = wkmeldeditAthleteEvents(events, qualifying, 1, 2010);
  EXPECT_EQ(numbers(rows), (std::vector<std::int64_t>{3, 4}));
  EXPECT_EQ(rows[0].iPflichtzeit, 7000);
  // Aged 20: Masters 20 takes ages 20 to 24.
  EXPECT_EQ(numbers(wkmeldeditAthleteEvents(events, qualifying, 0, 2004)), (std::vector<std::int64_t>{2, 3}));
  EXPECT_EQ(numbers(wkmeldeditAthleteEvents(events, qualifying, 0, 2000)), (std::vector<std::int64_t>{2, 3}));
  // An event of no stated gender (the male one's twin) is open to a girl of 2010 as the mixed one is.
  for (WKMELDEDIT_WERTUNG& w : events)
    if (w.iWettkampf == 4) w.iGens = -1;
  EXPECT_EQ(numbers(wkmeldeditAthleteEvents(events, qualifying, 0, 2010)), (std::vector<std::int64_t>{3, 4}));
}

TEST_F(WkmeldeditTest, RelayEventsOfTheTeamsGenderAndAgeStatement) {
  ASSERT_EQ(wkmeldeditQueryEventCache(1, true, events, qualifying), 1);
  XM_MEETAGES ages;
  ASSERT_EQ(wkmeldimpQueryMeetAges(1, ages), 1);
  ASSERT_EQ(events.size(), 1u);
  // An imported team of ages 13-14 is born 2010-2011 in 2024: inside the years 2009-2012.
  std::vector<WKMELDEDIT_EVENTROW> rows = wkmeldeditRelayEvents(events, qualifying, ages, 0, 1, 13, 14);
  EXPECT_EQ(numbers(rows), std::vector<std::int64_t>{5});
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].iPflichtzeit, 15000);
  EXPECT_EQ(rows[0].iAnz, 4);
  EXPECT_EQ(numbers(wkmeldeditRelayEvents(events, qualifying, ages, 0, 0, 20090000, 20110000)), std::vector<std::int64_t>{5});
  // Born 2008 is older than the group; a male or mixed team sees no female event.
  EXPECT_TRUE(wkmeldeditRelayEvents(events, qualifying, ages, 0, 0, 20080000, 20100000).empty());
  EXPECT_TRUE(wkmeldeditRelayEvents(events, qualifying, ages, 1, 1, 13, 14).empty());
  EXPECT_TRUE(wkmeldeditRelayEvents(events, qualifying, ages, 2, 1, 13, 14).empty());
}

TEST_F(WkmeldeditTest, SavingInsertsUpdatesAndDeletesStarts) {
  std::vector<WKMELDEDIT_ENTRY> rows = {{true, -1, 1, 0, 0}, {true, -1, 3, 6234, -3}};
  ASSERT_EQ(wkmeldeditSaveStarts(1, 5, -1, rows), 1);
  ASSERT_GE(rows[0].iStart, 0);
  ASSERT_GE(rows[1].iStart, 0);
  EXPECT_EQ(q("SELECT sportler, staffel, wettkampf, lauf, bahn, meldezeit, status FROM start ORDER BY wettkampf"),
            (Rows{"5|-1|1|-1|-1|0|0", "5|-1|3|-1|-1|6234|-3"}));
  // Saved again: updated, never inserted twice.
  rows[0].iZeit = 7100;
  ASSERT_EQ(wkmeldeditSaveStarts(1, 5, -1, rows), 1);
  EXPECT_EQ(q("SELECT wettkampf, meldezeit FROM start ORDER BY wettkampf"), (Rows{"1|7100", "3|6234"}));
  rows[1].bChecked = false;
  ASSERT_EQ(wkmeldeditSaveStarts(1, 5, -1, rows), 1);
  EXPECT_EQ(rows[1].iStart, -1);
  EXPECT_EQ(q("SELECT wettkampf FROM start"), Rows{"1"});
  std::vector<WKMELDEDIT_START> starts;
  ASSERT_EQ(wkmeldeditQueryStarts(1, 5, -1, starts), 1);
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(starts[0].iNr, 1);
  EXPECT_EQ(starts[0].iMeldezeit, 7100);
  EXPECT_TRUE(shown.empty());

  // A row that knows its event by id (0 here) finds it, not the event its number names now: event
  // 0 was renumbered from 1 to 8 after the list was built.
  wk({"INSERT INTO wettkampf (id, abschnitt, nr, sortpos, anz, distanz, schwimmart, gens, art, meldegeld)"
      " VALUES (0, 1, 8, 7, 1, 100, 1, 0, 5, 300)"});
  std::vector<WKMELDEDIT_ENTRY> byId = {{true, -1, 1, 6900, 0, 0}};
  ASSERT_EQ(wkmeldeditSaveStarts(1, 5, -1, byId), 1);
  EXPECT_EQ(q("SELECT wettkampf, meldezeit FROM start ORDER BY wettkampf"), (Rows{"0|6900", "1|7100"}));

  // The relay twin: a team's start is written and listed as the team's.
  wk({"INSERT INTO staffel (id, nr, name, gens, typ, wertmin, wertmax, verein) VALUES (3, 1, 'Erste', 0, 0, 20090000,"
      " 20110000, 1)"});
  std::vector<WKMELDEDIT_ENTRY> relay = {{true, -1, 5, 15500, 0}};
  ASSERT_EQ(wkmeldeditSaveStarts(1, -1, 3, relay), 1);
  ASSERT_GE(relay[0].iStart, 0);
  EXPECT_EQ(q("SELECT sportler, staffel, wettkampf, meldezeit FROM start WHERE staffel >= 0"), Rows{"-1|3|5|15500"});
  ASSERT_EQ(wkmeldeditQueryStarts(1, -1, 3, starts), 1);
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(starts[0].iNr, 5);
  EXPECT_EQ(starts[0].iMeldezeit, 15500);
  ASSERT_EQ(wkmeldeditQueryStarts(1, 5, -1, starts), 1);
  EXPECT_EQ(starts.size(), 2u);  // the athlete's list keeps to the athlete's starts
  EXPECT_TRUE(shown.empty());
}

TEST_F(WkmeldeditTest, RefusedOrVanishedEventsAreNamedAndUnticked) {
  // A man's event for a woman (her gender changed after the list was built), an event number the
  // meet lost, and a good row after them that is still written.
  std::vector<WKMELDEDIT_ENTRY> rows = {{true, -1, 4, 0, 0}, {true, -1, 9, 0, 0}, {true, -1, 1, 5000, 0}};
  EXPECT_EQ(wkmeldeditSaveStarts(1, 5, -1, rows), 0);
  EXPECT_FALSE(rows[0].bChecked);
  EXPECT_EQ(rows[0].iStart, -1);
  EXPECT_FALSE(rows[1].bChecked);
  EXPECT_TRUE(rows[2].bChecked);
  EXPECT_EQ(q("SELECT wettkampf, meldezeit FROM start"), Rows{"1|5000"});
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].heading, "Meldungen speichern");
  ASSERT_EQ(shown[0].messages.size(), 2u);
  EXPECT_EQ(shown[0].messages[0].text.rfind("Wettkampf 4: ", 0), 0u);
  EXPECT_EQ(shown[0].messages[1].text, "Wettkampf 9: Diesen Wettkampf gibt es in der Veranstaltung nicht mehr.");
  // A second start in the same event is refused too.
  std::vector<WKMELDEDIT_ENTRY> again = {{true, -1, 1, 0, 0}};
  EXPECT_EQ(wkmeldeditSaveStarts(1, 5, -1, again), 0);
  EXPECT_FALSE(again[0].bChecked);
  EXPECT_EQ(q("SELECT COUNT(*) FROM start"), Rows{"1"});
}

TEST_F(WkmeldeditTest, EntryTimesAndQualifyingMarks) {
  struct Case {
    const char* typed;
    bool ok;
    const char* out;
  } cases[] = {{"1:02,34", true, "1:02,34"}, {"", true, "0:00,00"},   {"__:__,__", true, "0:00,00"},
               {"01:05,43", true, "1:05,43"}, {"1:75,00", false, "x"}, {"abc", false, "x"}};
  for (const Case& c : cases) {
    std::string out = "x";
    EXPECT_EQ(wkmeldeditNormalizeEntryTime(c.typed, out), c.ok) << c.typed;
    EXPECT_EQ(out, c.out) << c.typed;
  }
  EXPECT_EQ(shown.size(), 2u);  // one message for each refused time
  EXPECT_EQ(wkmeldeditTimeValue("1:02,34"), 6234);
  EXPECT_EQ(wkmeldeditTimeValue(""), 0);
  struct Mark {
    const char *entry, *qualifying;
    bool misses;
  } marks[] = {
      {"1:10,00", "1:05,00", true}, {"1:05,00", "1:05,00", false}, {"", "1:05,00", true},
      {"0:00,00", "1:05,00", true}, {"", "", false},
      // One hundredth beside the mark, and the smallest mark there is against none.
      {"1:05,01", "1:05,00", true}, {"1:04,99", "1:05,00", false}, {"0:00,02", "0:00,01", true},
      {"0:00,01", "0:00,01", false}, {"1:05,00", "0:00,00", false},
  };
  for (const Mark& m : marks)
    EXPECT_EQ(wkmeldeditMissesQualifying(m.entry, m.qualifying), m.misses) << m.entry << " / " << m.qualifying;
  EXPECT_EQ(wkmeldeditStartCountText(4), "Meldungen für diesen Sportler: 4");
  EXPECT_TRUE(wkmeldeditTooManyStarts(4, 3));
  EXPECT_FALSE(wkmeldeditTooManyStarts(3, 3));
  EXPECT_FALSE(wkmeldeditTooManyStarts(9, 0));
  std::int64_t maxStarts = -1;
  ASSERT_EQ(wkmeldeditQueryMaxStarts(1, maxStarts), 1);
  EXPECT_EQ(maxStarts, 3);
}

TEST_F(WkmeldeditTest, SummaryCountsEveryStartOfTheClubWithItsFee) {
  wk({"INSERT INTO staffel (id, nr, name, gens, typ, wertmin, wertmax, verein) VALUES (1, 1, 'Erste', 0, 0, 20090000,"
      " 20120000, 1)",
      "INSERT INTO start (id, sportler, staffel, wettkampf, meldezeit, status) VALUES (1, 5, -1, 1, 0, 0)",
      "INSERT INTO start (id, sportler, staffel, wettkampf, meldezeit, status) VALUES (2, 1, -1, 2, 0, -3)",
      "INSERT INTO start (id, sportler, staffel, wettkampf, meldezeit, status) VALUES (3, -1, 1, 5, 0, 0)",
      // Another club's start and a start in another meet's event do not count.
      "INSERT INTO start (id, sportler, staffel, wettkampf, meldezeit, status) VALUES (4, 3, -1, 1, 0, 0)",
      "INSERT INTO start (id, sportler, staffel, wettkampf, meldezeit, status) VALUES (5, 5, -1, 6, 0, 0)",
      "INSERT INTO rueckweisung (id, sportler, staffel, wettkampf, meldezeit) VALUES (1, 5, -1, 3, 0)",
      "INSERT INTO kampfrichtermeldung (id, kampfrichter, veranstaltung) VALUES (1, 1, 1)",
      "INSERT INTO kampfrichtermeldung (id, kampfrichter, veranstaltung) VALUES (2, 2, 1)"});
  WKMELDEDIT_SUMMARY s;
  ASSERT_EQ(wkmeldeditQuerySummary(1, 1, s), 1);
  EXPECT_EQ(wkmeldeditSummaryTexts(s), (Rows{"Einzelmeldungen: 2", "Staffelmeldungen: 1", "Kampfrichtermeldungen: 1",
                                             "Meldegeld: 15,50 EUR"}));
  ASSERT_EQ(wkmeldeditQuerySummary(2, 3, s), 1);
  EXPECT_EQ(wkmeldeditSummaryTexts(s),
            (Rows{"Einzelmeldungen: 0", "Staffelmeldungen: 0", "Kampfrichtermeldungen: 0", "Meldegeld: 0,00 EUR"}));
  EXPECT_EQ(wkmeldeditQuerySummary(1, -1, s), 0);

  // The fee in the currency the meet stores, the euro when it stores none.
  wk({"UPDATE veranstaltung SET waehrung = 'CHF' WHERE id = 1", "UPDATE veranstaltung SET waehrung = '' WHERE id = 2"});
  ASSERT_EQ(wkmeldeditQuerySummary(1, 1, s), 1);
  EXPECT_EQ(wkmeldeditSummaryTexts(s).back(), "Meldegeld: 15,50 CHF");
  ASSERT_EQ(wkmeldeditQuerySummary(2, 3, s), 1);
  EXPECT_EQ(wkmeldeditSummaryTexts(s).back(), "Meldegeld: 0,00 EUR");
  std::string currency;
  ASSERT_TRUE(wkmeldeditMeetCurrency(99, currency));
  EXPECT_EQ(currency, "EUR");
  wk({"ALTER TABLE veranstaltung RENAME COLUMN waehrung TO w"});
  EXPECT_FALSE(wkmeldeditMeetCurrency(1, currency));
  EXPECT_EQ(wkmeldeditQuerySummary(1, 1, s), 0);

  // Athlete 0 and team 0 are an athlete and a team like any other: 4,50 and 8,00 more.
  wk({"ALTER TABLE veranstaltung RENAME COLUMN w TO waehrung",
      "INSERT INTO sportler (id, name, vorname, gens, datum, dsvid, verein) VALUES (0, 'Null', 'Ida', 0, 20100101, 0, 1)",
      "INSERT INTO staffel (id, nr, name, gens, typ, wertmin, wertmax, verein) VALUES (0, 2, 'Zweite', 0, 0, 0, 0, 1)",
      "INSERT INTO start (id, sportler, staffel, wettkampf, meldezeit, status) VALUES (6, 0, -1, 2, 0, 0)",
      "INSERT INTO start (id, sportler, staffel, wettkampf, meldezeit, status) VALUES (7, -1, 0, 5, 0, 0)"});
  ASSERT_EQ(wkmeldeditQuerySummary(1, 1, s), 1);
  EXPECT_EQ(wkmeldeditSummaryTexts(s), (Rows{"Einzelmeldungen: 3", "Staffelmeldungen: 2", "Kampfrichtermeldungen: 1",
                                             "Meldegeld: 28,00 CHF"}));
}

TEST_F(WkmeldeditTest, RelayBoundsAsShownAndStored) {
  const std::vector<std::string> masters = wkmeldeditRelayBoundItems(4);
  ASSERT_EQ(masters.size(), 37u);
  EXPECT_EQ(masters.front(), "80+");
  EXPECT_EQ(masters.back(), "800+");
  EXPECT_EQ(wkmeldeditRelayBoundItems(2),
            (Rows{"A-Jugend", "B-Jugend", "C-Jugend", "D-Jugend", "E-Jugend", "Junioren"}));
  EXPECT_TRUE(wkmeldeditRelayBoundItems(0).empty());
  EXPECT_EQ(wkmeldeditRelayBoundValue(0, "2008", false), 20080000);
  EXPECT_EQ(wkmeldeditRelayBoundText(0, 20110000, true), "2011");
  EXPECT_EQ(wkmeldeditRelayBoundValue(1, "13", false), 13);
  EXPECT_EQ(wkmeldeditRelayBoundValue(2, "D-Jugend", false), 4);
  EXPECT_EQ(wkmeldeditRelayBoundText(2, 4, false), "D-Jugend");
  EXPECT_EQ(wkmeldeditRelayBoundValue(4, "120+", false), 120);
  EXPECT_EQ(wkmeldeditRelayBoundValue(4, "0+", true), 0);
  EXPECT_EQ(wkmeldeditRelayBoundText(4, 0, true), "0+");
  EXPECT_EQ(wkmeldeditRelayBoundValue(0, "", false), 0);
  EXPECT_EQ(wkmeldeditRelayBoundValue(1, "x", true), 0);
  EXPECT_EQ(wkmeldeditRelayDefaultName("3"), "3. Mannschaft");
  // The kinds the form edits, and those beside them.
  for (std::int64_t typ = -1; typ <= 5; ++typ)
    EXPECT_EQ(wkmeldeditRelayKindOffered(typ), typ >= 0 && typ != 3 && typ <= 4) << typ;
  // Typed bounds: years and ages are read by the number rule and refused with a message; a
  // Masters total's upper bound is always open.
  const struct {
    std::int64_t typ;
    const char* text;
    bool upper, ok;
    std::int64_t value;
  } typed[] = {{0, "2008", false, true, 20080000}, {0, "20x8", false, false, 0}, {1, "13", false, true, 13},
               {1, "x", false, false, 0},           {2, "D-Jugend", false, true, 4}, {4, "120+", false, true, 120},
               {4, "0+", true, true, 0}};
  for (const auto& c : typed) {
    SCOPED_TRACE(std::to_string(c.typ) + " " + c.text);
    std::int64_t value = -1;
    std::string message;
    EXPECT_EQ(wkmeldeditRelayBoundRead(c.typ, c.text, c.upper, "Wertung von", value, message), c.ok);
    EXPECT_EQ(message.empty(), c.ok) << message;
    if (c.ok) {
      EXPECT_EQ(value, c.value);
    }
  }
}

TEST_F(WkmeldeditTest, RelayTeamsAreWrittenAndKindThreeIsRefused) {
  WKMELDEDIT_RELAY r{-1, 2, "Zweite", 0, 0, 20080000, 20110000};
  ASSERT_EQ(wkmeldeditWriteRelay(1, r), 1);
  ASSERT_GE(r.iId, 0);
  r.zName = "Zweite neu";
  ASSERT_EQ(wkmeldeditWriteRelay(1, r), 1);
  std::vector<WKMELDEDIT_RELAY> relays;
  ASSERT_EQ(wkmeldeditQueryRelays(1, 1, relays), 1);
  ASSERT_EQ(relays.size(), 1u);
  EXPECT_EQ(relays[0].zName, "Zweite neu");
  EXPECT_EQ(relays[0].iWertMax, 20110000);
  // Kind 3 is not the form's: refused with a message, the stored kind stays.
  wk({"UPDATE staffel SET typ = 3 WHERE id = " + std::to_string(r.iId)});
  WKMELDEDIT_RELAY stored;
  ASSERT_EQ(wkmeldeditQueryRelay(r.iId, stored), 1);
  stored.zName = "geändert";
  EXPECT_EQ(wkmeldeditWriteRelay(1, stored), 0);
  EXPECT_EQ(q("SELECT name, typ FROM staffel"), Rows{"Zweite neu|3"});
  EXPECT_EQ(shown.size(), 1u);
  ASSERT_EQ(wkmeldeditDeleteRelay(r.iId), 1);
  EXPECT_EQ(q("SELECT COUNT(*) FROM staffel"), Rows{"0"});
}

TEST_F(WkmeldeditTest, SwimmersLineUpAndFreePositions) {
  wk({"INSERT INTO staffel (id, nr, name, gens, typ, wertmin, wertmax, verein) VALUES (1, 1, 'Erste', 0, 0, 20080000,"
      " 20110000, 1)",
      "INSERT INTO start (id, sportler, staffel, wettkampf, meldezeit, status) VALUES (1, -1, 1, 5, 0, 0)",
      "INSERT INTO staffelsportler (id, sportler, start, position) VALUES (1, 6, 1, 3)"});
  std::vector<WKMELDEDIT_STAFFELSCHWIMMER> swimmers;
  // Born 2008 to 2011, female: Adler (2010) and Fink (2011, in the line-up); not Gans (2005), not Berg.
  ASSERT_EQ(wkmeldeditQuerySwimmers(1, 1, 1, 0, 0, 20080000, 20110000, 2024, swimmers), 1);
  ASSERT_EQ(swimmers.size(), 2u);
  EXPECT_EQ(swimmers[0].zName, "Fink");
  EXPECT_EQ(swimmers[0].iPosition, 3);
  EXPECT_EQ(swimmers[1].zName, "Adler");
  EXPECT_EQ(swimmers[1].iPosition, -1);
  EXPECT_EQ(swimmers[1].iJahrgang, 2010);
  // Mixed takes every gender; kind 4 no age.
  ASSERT_EQ(wkmeldeditQuerySwimmers(1, 1, 1, 2, 4, 120, 0, 2024, swimmers), 1);
  EXPECT_EQ(swimmers.size(), 5u);
  swimmers[1].iPosition = 1;
  wkmeldeditSortSwimmers(swimmers);
  EXPECT_EQ(swimmers[0].iPosition, 1);
  EXPECT_EQ(swimmers[1].iPosition, 3);
  EXPECT_EQ(wkmeldeditFreePositions(swimmers, 4), (std::vector<std::int64_t>{2, 4}));
  ASSERT_EQ(wkmeldeditSaveLineUp(1, swimmers), 1);
  EXPECT_EQ(q("SELECT sportler, position FROM staffelsportler ORDER BY position").size(), 2u);
  // A failing insert leaves the line-up as it was.
  const Rows before = q("SELECT sportler, position FROM staffelsportler ORDER BY position");
  swimmers[2].iPosition = 2;
  wk({"CREATE TRIGGER no_second BEFORE INSERT ON staffelsportler WHEN NEW.position = 2"
      " BEGIN SELECT RAISE(ABORT, 'gesperrt'); END"});
  EXPECT_EQ(wkmeldeditSaveLineUp(1, swimmers), 0);
  EXPECT_EQ(q("SELECT sportler, position FROM staffelsportler ORDER BY position"), before);
}

// The line-up list sorts itself on every showing: placed swimmers by position, the others in the
// German order of every other list (umlauts beside their base letters, ß as ss), then by first name.
TEST(WkmeldeditLineUp, SwimmersNotPlacedInGermanOrder) {
  const struct {
    std::vector<std::pair<const char*, const char*>> names;  // surname, first name; not placed
    std::vector<std::string> order;
  } cases[] = {
      {{{"Wei\xC3\x9F", "Lena"}, {"\xC3\x96zt\xC3\xBCrk", "Pia"}, {"Adler", "Uta"}},
       {"Adler, Uta", "\xC3\x96zt\xC3\xBCrk, Pia", "Wei\xC3\x9F, Lena"}},
      {{{"\xC3\x84hrens", "Jan"}, {"Zorn", "Ina"}, {"Bauer", "Max"}}, {"\xC3\x84hrens, Jan", "Bauer, Max", "Zorn, Ina"}},
      {{{"Wei\xC3\x9F", "Zoe"}, {"Wei\xC3\x9F", "\xC3\x9Clla"}, {"Wei\xC3\x9F", "Anna"}},
       {"Wei\xC3\x9F, Anna", "Wei\xC3\x9F, \xC3\x9Clla", "Wei\xC3\x9F, Zoe"}},
      {{{"Stra\xC3\x9F" "e", "Eva"}, {"Strauch", "Tim"}, {"Stras", "Kai"}}, {"Stras, Kai", "Stra\xC3\x9F" "e, Eva", "Strauch, Tim"}},
  };
  for (const auto& c : cases) {
    std::vector<WKMELDEDIT_STAFFELSCHWIMMER> swimmers;
    // One placed swimmer, whose name sorts last, stays at the top.
    swimmers.push_back({1, 1, "Zylla", "Ole", 99, 2, 2010});
    std::int64_t id = 0;
    for (const auto& [name, first] : c.names) swimmers.push_back({1, 1, name, first, id++, -1, 2010});
    wkmeldeditSortSwimmers(swimmers);
    std::vector<std::string> order;
    for (std::size_t i = 1; i < swimmers.size(); ++i) order.push_back(swimmers[i].zName + ", " + swimmers[i].zVorname);
    EXPECT_EQ(swimmers[0].zName, "Zylla");
    EXPECT_EQ(order, c.order) << c.names.front().first;
  }
}

TEST_F(WkmeldeditTest, OfficialEntrySessionsAndRemovalAsOneUnit) {
  std::vector<WKMELDEDIT_SESSION> sessions;
  std::int64_t entry = 0;
  ASSERT_EQ(wkmeldeditQueryOfficialSessions(1, 1, sessions, entry), 1);
  EXPECT_EQ(entry, -1);
  ASSERT_EQ(sessions.size(), 2u);
  EXPECT_EQ(wkmeldeditSessionText(sessions[0].iNr, sessions[0].iDatum), "1 (01.08.2024)");
  ASSERT_EQ(wkmeldeditSetOfficialEntry(1, 1, true, entry), 1);
  ASSERT_GE(entry, 0);
  std::int64_t again = -1;
  ASSERT_EQ(wkmeldeditSetOfficialEntry(1, 1, true, again), 1);
  EXPECT_EQ(again, entry);
  EXPECT_EQ(q("SELECT COUNT(*) FROM kampfrichtermeldung"), Rows{"1"});
  sessions[1].bChecked = true;
  sessions[1].zEinsatz = "Starter";
  ASSERT_EQ(wkmeldeditSaveOfficialSessions(entry, sessions), 1);
  ASSERT_EQ(wkmeldeditQueryOfficialSessions(1, 1, sessions, again), 1);
  EXPECT_FALSE(sessions[0].bChecked);
  EXPECT_TRUE(sessions[1].bChecked);
  EXPECT_EQ(sessions[1].zEinsatz, "Starter");
  // A removal whose second delete fails removes nothing.
  wk({meetFailTrigger("DELETE", "kampfrichtermeldung")});
  EXPECT_EQ(wkmeldeditSetOfficialEntry(1, 1, false, entry), 0);
  EXPECT_EQ(q("SELECT einsatz FROM kampfrichterabschnitt"), Rows{"Starter"});
  wk({"DROP TRIGGER fail_DELETE_kampfrichtermeldung"});
  ASSERT_EQ(wkmeldeditSetOfficialEntry(1, 1, false, entry), 1);
  EXPECT_EQ(entry, -1);
  EXPECT_EQ(q("SELECT COUNT(*) FROM kampfrichtermeldung"), Rows{"0"});
  EXPECT_EQ(q("SELECT COUNT(*) FROM kampfrichterabschnitt"), Rows{"0"});
  EXPECT_EQ(wkmeldeditSaveOfficialSessions(-1, sessions), 0);
  // A failing query is no official without sessions.
  ASSERT_EQ(wkmeldeditSetOfficialEntry(1, 1, true, entry), 1);
  for (const char* table : {"kampfrichterabschnitt", "kampfrichtermeldung"}) {
    wk({std::string("DROP TABLE ") + table});
    EXPECT_EQ(wkmeldeditQueryOfficialSessions(1, 1, sessions, again), 0) << table;
  }
}

TEST_F(WkmeldeditTest, CoachesOfOtherClubsStay) {
  wk({"INSERT INTO trainer (id, name, vorname, verein) VALUES (1, 'Kurz', 'Lea', 1)",
      "INSERT INTO trainer (id, name, vorname, verein) VALUES (2, 'Lang', 'Max', 1)",
      "INSERT INTO trainer (id, name, vorname, verein) VALUES (3, 'Mohn', 'Nina', 2)",
      "INSERT INTO trainermeldung (id, trainer, veranstaltung) VALUES (1, 1, 1)",
      "INSERT INTO trainermeldung (id, trainer, veranstaltung) VALUES (2, 3, 1)"});
  std::vector<WKMELDEDIT_COACH> coaches;
  ASSERT_EQ(wkmeldeditQueryCoaches(1, 1, coaches), 1);
  ASSERT_EQ(coaches.size(), 2u);
  EXPECT_TRUE(coaches[0].bEntered);
  EXPECT_FALSE(coaches[1].bEntered);
  ASSERT_EQ(wkmeldeditSaveCoaches(1, 1, {2}), 1);
  EXPECT_EQ(q("SELECT trainer FROM trainermeldung ORDER BY trainer"), (Rows{"2", "3"}));
  ASSERT_EQ(wkmeldeditSaveCoaches(1, 1, {}), 1);
  EXPECT_EQ(q("SELECT trainer FROM trainermeldung"), Rows{"3"});
  ASSERT_EQ(wkmeldeditQueryCoaches(1, 9, coaches), 1);
  EXPECT_TRUE(coaches.empty());
}

}  // namespace
