// The relay line-up finder in the real main window: combos, legs from relay events, the leg
// editor, candidates, the search with its result pages and refusals, and the opening from the club
// entries page; the leg list under a user's hands.
#include <gtest/gtest.h>

#include <functional>

#include "../ui/user_keys.h"

#include "club/vemeldedit_page.h"
#include "club/vestaffel.h"
#include "club/vestaffel_page.h"
#include "swim/conv.h"
#include "ui/ui.h"
#include "ui/uiContainer.h"
#include "ui/uiList.h"
#include "ui/uiTypeAhead.h"
#include "verein_page_test.h"

namespace {

// Drives the relay line-up page through its real controls and reads the answers back from lists,
// combos, boxes and the status line. A test inserts its athletes first, then opens the page,
// builds legs by hand or from a relay event, picks candidates and clicks the search. Its line-ups
// land in the global vestaffelLineUps() and are shown one at a time on the second page of
// #PAN_VESTAFFEL. The last tests send clicks and keys as a user would, to check that filtering and
// sorting the leg list don't change which leg is edited or the order in which legs are swum.
class VestaffelPage : public VereinPageTest {
 protected:
  // The line-ups and the entries page's state live outside the fixture object, so they are cleared
  // here and again in TearDown; otherwise one test's result would still be there in the next. The
  // rows inserted afterwards are the shared stock of groups, meets and events whose ids and
  // positions the tests rely on.
  void SetUp() override {
    vestaffelLineUps() = {};
    vemeldeditReset();
    VereinPageTest::SetUp();
    // The ids run against the alphabet on purpose of the filter checks: the combo sorts by name,
    // so "Anfänger" (id 1) comes before "Leistung" (id 0).
    club({"INSERT INTO gruppe (id, name, jgvon, jgbis) VALUES (0, 'Leistung', 2008, 2012)",
          "INSERT INTO gruppe (id, name, jgvon, jgbis) VALUES (1, 'Anfänger', 2014, 2018)"});
    meet(0, "Juni", 20240601, 25);
    meet(1, "Mai", 20240501, 50);
    meet(2, "April", 20240401, 25);
    meet(3, "Ohne Staffel", 20240701, 25);
    // The arguments after the id are meet, event number, swimmers, length, stroke, gender and sort
    // position. Meet 0 gets four relays that differ in size, stroke and gender, so each takes
    // another path when its legs are taken over.
    event(0, 0, 12, 4, 50, 0, 1, 1);
    event(1, 0, 13, 4, 100, 4, 0, 2);
    event(2, 0, 14, 6, 50, 4, 2, 3);
    event(3, 0, 15, 4, 25, 9, 2, 4);
    // One swimmer makes this an individual event. Its sort position 0 would put it first in the
    // event combo, so its absence there shows that only relays are listed.
    event(4, 0, 1, 1, 100, 0, 2, 0);
    event(5, 1, 1, 4, 50, 0, 2, 1);
    event(6, 2, 1, 4, 50, 0, 2, 1);
    // Meet 3 has only this individual event, which is why "Ohne Staffel" must be missing from both
    // meet combos.
    event(7, 3, 1, 1, 50, 0, 2, 1);
  }
  void TearDown() override {
    vestaffelLineUps() = {};
    vemeldeditReset();
    VereinPageTest::TearDown();
  }
  std::vector<const char*> pageModules() const override { return {"vestaffel", "vemeldedit"}; }
  // Fixes the day between the start of "Mai" (01.05.) and of "Juni" (01.06.), which decides the
  // meet chosen on opening.
  int fixtureToday() const override { return 20240515; }

  // The end date is plain addition on a yyyymmdd number, 20240601 + 19 = 20240620, so the start
  // day must be early enough in its month for the sum to remain a real date.
  static void meet(int id, const std::string& name, int from, int course) {
    club({"INSERT INTO veranstaltung (id, name, datumvon, datumbis, meldeschlussdatum, bahnlaenge) VALUES (" +
          std::to_string(id) + ", '" + name + "', " + std::to_string(from) + ", " + std::to_string(from + 19) +
          ", 0, " + std::to_string(course) + ")"});
  }
  static void event(int id, int meet, int nr, int swimmers, int length, int stroke, int gender, int sort) {
    club({"INSERT INTO wettkampf (id, veranstaltung, abschnitt, nr, sortpos, anz, art, gens, laenge, schwimmart) "
          "VALUES (" +
          std::to_string(id) + ", " + std::to_string(meet) + ", -1, " + std::to_string(nr) + ", " +
          std::to_string(sort) + ", " + std::to_string(swimmers) + ", 0, " + std::to_string(gender) + ", " +
          std::to_string(length) + ", " + std::to_string(stroke) + ")"});
  }
  // Athlete id with address 100 + id and a best time over 100 m freestyle on the 25 m course.
  static void athlete(int id, const std::string& name, int birth, int gender, std::int64_t time, int group = -1) {
    // The address id is shifted by 100 so that it differs from the athlete id; a query that mixed
    // up the two would find no row. Times are in hundredths of a second: 6500 is 1:05,00.
    const std::string a = std::to_string(100 + id), s = std::to_string(id);
    club({"INSERT INTO adresse (id, name, vorname, geburtstag, geschlecht) VALUES (" + a + ", '" + name + "', 'Vn" +
              s + "', " + std::to_string(birth) + ", " + std::to_string(gender) + ")",
          "INSERT INTO sportler (id, adresse, gruppe, attest, jahreslizenz, hs, ns, aktiv) VALUES (" + s + ", " + a +
              ", " + std::to_string(group) + ", -1, -1, 0, 0, 1)",
          "INSERT INTO bestzeit (id, sportler, distanz, schwimmart, bahnlaenge, zeit, veranstaltung) VALUES (" + s +
              ", " + s + ", 100, 0, 25, " + std::to_string(time) + ", -1)"});
  }

  static void open() { menu(29); }
  // Sets all three candidate options itself, the named one to 1 and the others to 0, and only then
  // clicks, so the page's handler sees exactly one option switched on.
  static void option(const std::string& name) {
    for (const char* o : {"#OPT_VESTAFFEL_SPOALLE", "#OPT_VESTAFFEL_SPOMELD", "#OPT_VESTAFFEL_SPOAUSW"})
      rt::guiSetState(id(o), name == o ? 1 : 0);
    click(name);
  }
  // A leg through the editor in new-leg mode.
  static void addLeg(int stroke, int gender, const std::string& distance, const std::string& from = "",
                     const std::string& to = "") {
    // Works only while no leg is chosen in the list. With a chosen leg the same button saves
    // changes to that leg instead of appending one. Every field is written, empty ones too,
    // because the editor keeps its contents after a save.
    choose("#COM_VESTAFFEL_VORSCHWIMMART", stroke);
    choose("#COM_VESTAFFEL_VORGENS", gender);
    type("#STR_VESTAFFEL_VORDISTANZ", distance);
    type("#STR_VESTAFFEL_VORSCHWJGVON", from);
    type("#STR_VESTAFFEL_VORSCHWJGBIS", to);
    click("#BUT_VESTAFFEL_VORSCHW");
  }
  // Ticks the first n rows of the selection list.
  static void tickFirst(int n) {
    // Rows from n onwards are unticked as well, so a call replaces the earlier choice:
    // tickFirst(0) clears it. The rows are in the list's order, by name, not by athlete id.
    for (int r = 0; r < rt::guiCountItems(id(kAthletes)); ++r) tick(kAthletes, r, r < n);
  }
  // Reads six columns for the leg list and the result list alike.
  static std::vector<std::string> row(const std::string& list, int r) {
    std::vector<std::string> out;
    for (int c = 0; c < 6; ++c) out.push_back(rt::guiGetItemText(id(list), r, c));
    return out;
  }
  static constexpr const char* kLegs = "#LII_VESTAFFEL_VORSCHW";
  static constexpr const char* kAthletes = "#LII_VESTAFFEL_SPOAUSW";
  static constexpr const char* kResult = "#LII_VESTAFFEL_ERGEBNIS";
};

TEST_F(VestaffelPage, CombosWhenOpened) {
  open();
  // Newest meet first. The combo position equals the meet id here, so choosing position 1 later
  // means "Mai".
  const std::vector<std::string> meets{"01.06.2024 - Juni", "01.05.2024 - Mai", "01.04.2024 - April"};
  EXPECT_EQ(items("#COM_VESTAFFEL_VORVERANSTALTUNG"), meets);
  EXPECT_EQ(items("#COM_VESTAFFEL_SPOMELDVERANST"), meets);
  // The meet nearest in time that has not begun: 01.06., since 01.05. lies before 15.05.
  EXPECT_EQ(state("#COM_VESTAFFEL_VORVERANSTALTUNG"), 0);
  EXPECT_EQ(state("#COM_VESTAFFEL_SPOMELDVERANST"), 0);
  // The events follow their sort position. Gender 1 reads "männlich", 0 "weiblich" and 2 "mixed",
  // and stroke 9 gets its text from the same conversion the page's combo is compared with.
  EXPECT_EQ(items("#COM_VESTAFFEL_VORWETTKAMPF"),
            (std::vector<std::string>{"12 - 4 x 50m Freistil männlich", "13 - 4 x 100m Lagen weiblich",
                                      "14 - 6 x 50m Lagen mixed", "15 - 4 x 25m " +
                                                                      convStrokeTechnique("9", "", CONV_DB, CONV_GERMAN, 0) +
                                                                      " mixed"}));
  EXPECT_EQ(state("#COM_VESTAFFEL_VORWETTKAMPF"), 0);
  // Three fixed filters come before the groups, so group positions start at 3.
  // CandidatesByOptionAndFilter chooses by these positions.
  EXPECT_EQ(items("#COM_VESTAFFEL_SPOFILTER"),
            (std::vector<std::string>{"< alle aktiven Sportler >", "< alle Sportler >", "< alle gemeldeten Sportler >",
                                      "Anfänger", "Leistung"}));
  EXPECT_EQ(items("#COM_VESTAFFEL_VORBAHNLAENGE"),
            (std::vector<std::string>{"25-Meter-Bahn", "50-Meter-Bahn", "beide"}));
  EXPECT_EQ(items("#COM_VESTAFFEL_VORGENS"), (std::vector<std::string>{"weiblich", "männlich", "mixed/egal"}));
  // The tests pass a stroke as its position in this combo: 0 is Freistil, 2 Rücken and 5
  // Kraulbeine.
  EXPECT_EQ(items("#COM_VESTAFFEL_VORSCHWIMMART").size(), 9u);
  EXPECT_EQ(items("#COM_VESTAFFEL_VORSCHWIMMART")[2], "Rücken");
  EXPECT_EQ(items("#COM_VESTAFFEL_VORSCHWIMMART")[5], "Kraulbeine");
  EXPECT_EQ(state("#OPT_VESTAFFEL_SPOALLE"), 1);
  EXPECT_FALSE(enabled("#COM_VESTAFFEL_SPOMELDVERANST"));
  EXPECT_FALSE(enabled("#COM_VESTAFFEL_SPOFILTER"));
  // While "all" is the chosen option, the meet, the filter and the athlete list have no say in who
  // is a candidate, so they are locked.
  EXPECT_FALSE(enabled(kAthletes));
  EXPECT_FALSE(enabled("#BUT_VESTAFFEL_VORSCHWDEL"));
  EXPECT_EQ(text("#TXT_VESTAFFEL_ERGEBNISNAVI"), "Navigation:  ");
  // Another meet lists its own relay events.
  choose("#COM_VESTAFFEL_VORVERANSTALTUNG", 1);
  EXPECT_EQ(items("#COM_VESTAFFEL_VORWETTKAMPF"), std::vector<std::string>{"1 - 4 x 50m Freistil mixed"});
}

TEST_F(VestaffelPage, LegsTakenOverFromRelayEvents) {
  open();
  choose("#COM_VESTAFFEL_VORWETTKAMPF", 1);
  EXPECT_EQ(rt::guiCountItems(id(kLegs)), 0);  // choosing alone changes no leg
  click("#BUT_VESTAFFEL_VORUEBERNEHMEN");
  // One leg per swimmer of the event, each with the event's length: 4 x 100m gives four rows of
  // 100. The year column stays empty here, whereas a leg saved from the editor without years shows
  // " - ".
  EXPECT_EQ(column(kLegs, 0), (std::vector<std::string>{"1", "2", "3", "4"}));
  EXPECT_EQ(column(kLegs, 1), (std::vector<std::string>{"100", "100", "100", "100"}));
  EXPECT_EQ(column(kLegs, 2), (std::vector<std::string>{"Rücken", "Brust", "Schmetterling", "Freistil"}));
  EXPECT_EQ(column(kLegs, 3), (std::vector<std::string>(4, "weiblich")));
  EXPECT_EQ(column(kLegs, 4), (std::vector<std::string>(4, "")));
  choose("#COM_VESTAFFEL_VORWETTKAMPF", 2);
  // A medley of six starts the four strokes over again after Freistil, so legs 5 and 6 are Rücken
  // and Brust. The six rows also show that taking over replaces the earlier four legs.
  click("#BUT_VESTAFFEL_VORUEBERNEHMEN");
  EXPECT_EQ(column(kLegs, 2),
            (std::vector<std::string>{"Rücken", "Brust", "Schmetterling", "Freistil", "Rücken", "Brust"}));
  choose("#COM_VESTAFFEL_VORWETTKAMPF", 3);
  // Stroke 9 is spread over the legs like a medley, in the same order, but with the kick variant
  // of each stroke.
  click("#BUT_VESTAFFEL_VORUEBERNEHMEN");
  EXPECT_EQ(column(kLegs, 2), (std::vector<std::string>{"Rückenbeine", "Brustbeine", "Delphinbeine", "Kraulbeine"}));
  choose("#COM_VESTAFFEL_VORWETTKAMPF", 0);
  click("#BUT_VESTAFFEL_VORUEBERNEHMEN");
  EXPECT_EQ(column(kLegs, 2), (std::vector<std::string>(4, "Freistil")));
  EXPECT_EQ(column(kLegs, 3), (std::vector<std::string>(4, "männlich")));
  // Without a relay event the legs go.
  choose("#COM_VESTAFFEL_VORVERANSTALTUNG", 1);
  // Choosing the meet has selected its first relay, so the event is deselected by hand to reach
  // the case without one.
  rt::guiSetState(id("#COM_VESTAFFEL_VORWETTKAMPF"), -1);
  click("#BUT_VESTAFFEL_VORUEBERNEHMEN");
  EXPECT_EQ(rt::guiCountItems(id(kLegs)), 0);
}

TEST_F(VestaffelPage, LegEditor) {
  open();
  // An empty distance is stored as 0 and empty years as " - ".
  addLeg(2, 0, "", "", "");
  EXPECT_EQ(row(kLegs, 0), (std::vector<std::string>{"1", "0", "Rücken", "weiblich", " - ", ""}));
  // The editor keeps its contents: a second save appends the same leg.
  click("#BUT_VESTAFFEL_VORSCHW");
  addLeg(5, 1, "50", "2008", "2012");
  addLeg(0, 2, "100");
  EXPECT_EQ(column(kLegs, 0), (std::vector<std::string>{"1", "2", "3", "4"}));
  EXPECT_EQ(row(kLegs, 2), (std::vector<std::string>{"3", "50", "Kraulbeine", "männlich", "2008 - 2012", ""}));

  // Choosing a row loads it into the editor and turns the save button from appending to changing.
  selectRows(kLegs, {2});
  EXPECT_EQ(state("#COM_VESTAFFEL_VORSCHWIMMART"), 5);
  EXPECT_EQ(state("#COM_VESTAFFEL_VORGENS"), 1);
  EXPECT_EQ(text("#STR_VESTAFFEL_VORDISTANZ"), "50");
  EXPECT_EQ(text("#STR_VESTAFFEL_VORSCHWJGVON"), "2008");
  EXPECT_EQ(text("#STR_VESTAFFEL_VORSCHWJGBIS"), "2012");
  EXPECT_EQ(text("#BUT_VESTAFFEL_VORSCHW"), "Änderungen speichern");
  EXPECT_TRUE(enabled("#BUT_VESTAFFEL_VORSCHWDEL"));
  type("#STR_VESTAFFEL_VORDISTANZ", "200");
  click("#BUT_VESTAFFEL_VORSCHW");
  // Only the chosen third leg has changed; the new value replaces its 50 and the row count stays
  // at four.
  EXPECT_EQ(column(kLegs, 1), (std::vector<std::string>{"0", "0", "200", "100"}));
  // " - " loads back as 0 and 0.
  selectRows(kLegs, {0});
  EXPECT_EQ(text("#STR_VESTAFFEL_VORSCHWJGVON"), "0");
  EXPECT_EQ(text("#STR_VESTAFFEL_VORSCHWJGBIS"), "0");

  selectRows(kLegs, {1});
  // Deleting leaves no leg chosen, so the editor is emptied and returns to new-leg mode. The
  // addLeg below depends on that.
  click("#BUT_VESTAFFEL_VORSCHWDEL");
  EXPECT_EQ(text("#BUT_VESTAFFEL_VORSCHW"), "neuen Staffelschwimmer anlegen");
  EXPECT_FALSE(enabled("#BUT_VESTAFFEL_VORSCHWDEL"));
  EXPECT_EQ(text("#STR_VESTAFFEL_VORDISTANZ"), "");
  addLeg(0, 2, "100");
  // The remaining legs keep their numbers 1, 3 and 4 after the deletion, and the leg added as the
  // fourth row is numbered 4. The number column therefore doesn't identify a leg.
  EXPECT_EQ(column(kLegs, 0), (std::vector<std::string>{"1", "3", "4", "4"}));
}

TEST_F(VestaffelPage, CandidatesByOptionAndFilter) {
  athlete(0, "Berg", 20100301, 0, 6500, 0);
  athlete(1, "Adler", 20090505, 1, 6400);
  athlete(2, "Zorn", 20110101, 0, 6600, 1);
  // Prepares one case per filter: Zorn is inactive, Adler is entered twice in individual event 4,
  // and Berg is entered only in relay event 0.
  club({"UPDATE sportler SET aktiv = 0 WHERE id = 2",
        "INSERT INTO meldung (id, sportler, wettkampf, zeittyp, zeit) VALUES (0, 1, 4, -1, 0)",
        "INSERT INTO meldung (id, sportler, wettkampf, zeittyp, zeit) VALUES (1, 1, 4, -1, 0)",
        "INSERT INTO meldung (id, sportler, wettkampf, zeittyp, zeit) VALUES (2, 0, 0, -4, 0)"});
  open();
  EXPECT_EQ(column(kAthletes, 0), (std::vector<std::string>{"Adler, Vn1", "Berg, Vn0"}));
  EXPECT_EQ(column(kAthletes, 1), (std::vector<std::string>{"2009", "2010"}));
  // The item data carries the athlete id, so row 0 (Adler) holds 1 although the list is sorted by
  // name.
  EXPECT_EQ(rt::guiGetItemData(id(kAthletes), 0), 1);
  option("#OPT_VESTAFFEL_SPOMELD");
  EXPECT_TRUE(enabled("#COM_VESTAFFEL_SPOMELDVERANST"));
  EXPECT_FALSE(enabled(kAthletes));
  option("#OPT_VESTAFFEL_SPOAUSW");
  EXPECT_FALSE(enabled("#COM_VESTAFFEL_SPOMELDVERANST"));
  EXPECT_TRUE(enabled(kAthletes));
  EXPECT_TRUE(enabled("#COM_VESTAFFEL_SPOFILTER"));
  // The ticks are set so that the filter change has something to drop: refilling the list starts
  // with no athlete ticked.
  tickFirst(2);
  choose("#COM_VESTAFFEL_SPOFILTER", 1);
  EXPECT_EQ(column(kAthletes, 0), (std::vector<std::string>{"Adler, Vn1", "Berg, Vn0", "Zorn, Vn2"}));
  for (int r = 0; r < 3; ++r) EXPECT_EQ(rt::guiGetItemState(id(kAthletes), r) & rt::kGuiItemChecked, 0u);
  // Entered athletes of the meet: each once, relay entries do not count.
  choose("#COM_VESTAFFEL_SPOFILTER", 2);
  EXPECT_EQ(column(kAthletes, 0), std::vector<std::string>{"Adler, Vn1"});
  // Position 3 is "Anfänger", the group with id 1. Zorn appears although inactive, so a group
  // filter doesn't ask for active athletes.
  choose("#COM_VESTAFFEL_SPOFILTER", 3);
  EXPECT_EQ(column(kAthletes, 0), std::vector<std::string>{"Zorn, Vn2"});
  choose("#COM_VESTAFFEL_SPOFILTER", 4);
  EXPECT_EQ(column(kAthletes, 0), std::vector<std::string>{"Berg, Vn0"});
}

TEST_F(VestaffelPage, SearchShowsTheFastestLineUpFirst) {
  // The times are out of order by id, so a line-up in list order could not pass for the fastest.
  // Birth years run from 2008 to 2013 and even ids are female.
  const std::int64_t times[] = {6010, 5990, 6200, 6105, 5950, 6300};
  for (int i = 0; i < 6; ++i) athlete(i, "S" + std::to_string(i), 20080101 + i * 10000, i % 2, times[i]);
  athlete(6, "Zeitlos", 20080101, 0, 0);
  open();
  // Four identical legs without a year limit and open to both genders: each athlete fits each leg,
  // and swapping two swimmers gives no new line-up.
  for (int i = 0; i < 4; ++i) addLeg(0, 2, "100");
  option("#OPT_VESTAFFEL_SPOAUSW");
  tickFirst(6);  // S0 ... S5 come before "Zeitlos"
  EXPECT_TRUE(uitest::clickAnswering(id("#BUT_VESTAFFEL_BERECHNEN")).empty());
  // 126 is the number of ways to choose 4 out of 6 when repeats are allowed and order doesn't
  // count. Without repeats 15 remain, the number of line-ups kept below.
  EXPECT_EQ(uiStatusText(), "Untersuche 126 Aufstellungen... (78 % abgeschlossen)");
  EXPECT_EQ(vestaffelLineUps().items.size(), 15u);
  EXPECT_EQ(state("#PAN_VESTAFFEL"), 1);
  EXPECT_EQ(text("#TXT_VESTAFFEL_ERGEBNISNAVI"), "(1/15) Navigation:  ");
  // A heading row, four legs and a total row.
  ASSERT_EQ(rt::guiCountItems(id(kResult)), 6);
  EXPECT_EQ(row(kResult, 0), (std::vector<std::string>{"", "", "Aufstellung:", "", "", ""}));
  // S4, S1, S0, S3: the four fastest, fastest first.
  EXPECT_EQ(row(kResult, 1), (std::vector<std::string>{"1", "100m Freistil", "S4, Vn4", "weiblich", "2012", "0:59,50"}));
  EXPECT_EQ(row(kResult, 2), (std::vector<std::string>{"2", "100m Freistil", "S1, Vn1", "männlich", "2009", "0:59,90"}));
  EXPECT_EQ(row(kResult, 3)[2], "S0, Vn0");
  EXPECT_EQ(row(kResult, 4)[2], "S3, Vn3");
  // 59,50 + 59,90 + 60,10 + 61,05 = 240,55 seconds, shown as 4:00,55.
  EXPECT_EQ(row(kResult, 5), (std::vector<std::string>{"", "", "Gesamtzeit:", "", "", "4:00,55"}));
  const std::int64_t list = id(kResult);
  EXPECT_EQ(rt::guiGetItemColor(list, 0, rt::kGuiColorBack, 2), 0xDCDCDC);
  EXPECT_EQ(rt::guiGetItemColor(list, 5, rt::kGuiColorBack, 2), 0xDCDCDC);
  EXPECT_EQ(rt::guiGetItemColor(list, 5, rt::kGuiColorBack, 5), 0x559042);
  EXPECT_EQ(rt::guiGetItemColor(list, 5, rt::kGuiColorFront, 5), 0xFFFFFF);

  // The arrows lead only where there is a line-up: none before the first, none after the last.
  EXPECT_FALSE(enabled("#BIM_VESTAFFEL_ERGEBNISZUR"));
  // A click on the locked arrow must leave the first line-up in place.
  click("#BIM_VESTAFFEL_ERGEBNISZUR");
  EXPECT_EQ(text("#TXT_VESTAFFEL_ERGEBNISNAVI"), "(1/15) Navigation:  ");
  click("#BIM_VESTAFFEL_ERGEBNISVOR");
  EXPECT_EQ(text("#TXT_VESTAFFEL_ERGEBNISNAVI"), "(2/15) Navigation:  ");
  EXPECT_TRUE(enabled("#BIM_VESTAFFEL_ERGEBNISZUR"));
  // Thirteen clicks lead from 2 to 15; the other seven must have no effect.
  for (int i = 0; i < 20; ++i) click("#BIM_VESTAFFEL_ERGEBNISVOR");
  EXPECT_EQ(text("#TXT_VESTAFFEL_ERGEBNISNAVI"), "(15/15) Navigation:  ");
  EXPECT_FALSE(enabled("#BIM_VESTAFFEL_ERGEBNISVOR"));
  // The slowest line-up leaves out the two fastest, S4 and S1: 60,10 + 61,05 + 62,00 + 63,00 =
  // 246,15 seconds.
  EXPECT_EQ(row(kResult, 5)[5], "4:06,15");
}

TEST_F(VestaffelPage, RefusedSearchStaysOnTheSettings) {
  for (int i = 0; i < 4; ++i) athlete(i, "K" + std::to_string(i), 20100101, 0, 6000 + i);
  open();
  for (int i = 0; i < 2; ++i) addLeg(0, 2, "100");
  option("#OPT_VESTAFFEL_SPOAUSW");
  tickFirst(2);
  // Two candidates for two equal legs give exactly one line-up. This result is what the refusals
  // below must leave untouched.
  EXPECT_TRUE(uitest::clickAnswering(id("#BUT_VESTAFFEL_BERECHNEN")).empty());
  ASSERT_EQ(text("#TXT_VESTAFFEL_ERGEBNISNAVI"), "(1/1) Navigation:  ");
  const std::vector<std::string> shown = row(kResult, 1);
  // A successful search turns to the result page, so the settings page is brought back by hand;
  // otherwise the later checks for page 0 would prove nothing.
  rt::guiSetState(id("#PAN_VESTAFFEL"), 0);

  // Three candidates for four legs.
  for (int i = 0; i < 2; ++i) addLeg(0, 2, "100");
  tickFirst(3);
  std::vector<uitest::BoxInfo> boxes = uitest::clickAnswering(id("#BUT_VESTAFFEL_BERECHNEN"));
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].heading, "Es gibt nicht genügend passende Sportler für diese Staffel.");
  EXPECT_EQ(state("#PAN_VESTAFFEL"), 0);
  EXPECT_EQ(row(kResult, 1), shown);
  EXPECT_EQ(vestaffelLineUps().items.size(), 1u);

  tickFirst(0);
  boxes = uitest::clickAnswering(id("#BUT_VESTAFFEL_BERECHNEN"));
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].heading, "Es ist kein Sportler ausgewählt.");
  EXPECT_EQ(state("#PAN_VESTAFFEL"), 0);

  // Nothing valid: the list empties.
  type("#STR_VESTAFFEL_VORGESAMTALTERVON", "500");
  tickFirst(4);
  boxes = uitest::clickAnswering(id("#BUT_VESTAFFEL_BERECHNEN"));
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].heading, "Es wurde keine gültige Staffelaufstellung gefunden.");
  EXPECT_EQ(rt::guiCountItems(id(kResult)), 0);
  EXPECT_EQ(text("#TXT_VESTAFFEL_ERGEBNISNAVI"), "Navigation:  ");
}

// A reversed total age or year range is refused with its reason: no search, no leg.
TEST_F(VestaffelPage, AReversedRangeIsRefusedAndChangesNothing) {
  for (int i = 0; i < 4; ++i) athlete(i, "K" + std::to_string(i), 20100101, 0, 6000 + i);
  open();
  for (int i = 0; i < 2; ++i) addLeg(0, 2, "100");
  option("#OPT_VESTAFFEL_SPOAUSW");
  tickFirst(2);
  // Leaves one line-up behind, so that the refused search has a result it could wrongly overwrite.
  EXPECT_TRUE(uitest::clickAnswering(id("#BUT_VESTAFFEL_BERECHNEN")).empty());
  const std::vector<std::string> shown = row(kResult, 1);
  rt::guiSetState(id("#PAN_VESTAFFEL"), 0);
  type("#STR_VESTAFFEL_VORGESAMTALTERVON", "200");
  type("#STR_VESTAFFEL_VORGESAMTALTERBIS", "100");
  std::vector<uitest::BoxInfo> boxes = uitest::clickAnswering(id("#BUT_VESTAFFEL_BERECHNEN"));
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].heading,
            "Der Bereich „von 200 bis 100“ für „Gesamtalter“ wird nicht übernommen: „von“ liegt nach „bis“.");
  EXPECT_EQ(state("#PAN_VESTAFFEL"), 0);
  EXPECT_EQ(row(kResult, 1), shown);
  EXPECT_EQ(vestaffelLineUps().items.size(), 1u);

  // The reversed years are refused when the leg is saved, not when the search starts. The list
  // stays at two legs and the editor keeps what was typed, so only the wrong year has to be
  // corrected.
  boxes = answering([] { addLeg(0, 2, "100", "2012", "2008"); }, {1});
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].heading,
            "Der Bereich „von 2012 bis 2008“ für „Jahrgänge“ wird nicht übernommen: „von“ liegt nach „bis“.");
  EXPECT_EQ(column(kLegs, 0), (std::vector<std::string>{"1", "2"}));
  EXPECT_EQ(text("#STR_VESTAFFEL_VORSCHWJGVON"), "2012");
  // Equal years are a range.
  type("#STR_VESTAFFEL_VORSCHWJGBIS", "2012");
  EXPECT_TRUE(uitest::clickAnswering(id("#BUT_VESTAFFEL_VORSCHW")).empty());
  EXPECT_EQ(row(kLegs, 2)[4], "2012 - 2012");
}

TEST_F(VestaffelPage, LongSearchAnsweredNoChangesNothing) {
  // Counting from 100 gives all names the same width, L100 to L139, so the list sorts them in id
  // order.
  for (int i = 0; i < 40; ++i) athlete(i, "L" + std::to_string(100 + i), 20100101, i % 2, 6000 + i);
  open();
  // The differing first years make the six legs distinct, so their order counts and the number to
  // examine is 40 to the power of 6 = 4096000000. All athletes are born in 2010 and fit each leg.
  addLeg(0, 2, "100");
  addLeg(0, 2, "100", "2000");
  addLeg(0, 2, "100", "2001");
  addLeg(0, 2, "100", "2002");
  addLeg(0, 2, "100", "2003");
  addLeg(0, 2, "100", "2004");
  option("#OPT_VESTAFFEL_SPOAUSW");
  tickFirst(40);
  const std::string status = uiStatusText();
  // The 2 answers with the second label, "Nein". The status line is read beforehand because a
  // declined search mustn't leave a progress text there either.
  std::vector<uitest::BoxInfo> boxes = answering([] { click("#BUT_VESTAFFEL_BERECHNEN"); }, {2});
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].heading,
            "Es sind 4096000000 Aufstellungen zu untersuchen. Das kann sehr lange dauern. Trotzdem suchen?");
  EXPECT_EQ(boxes[0].labels, (std::vector<std::string>{"Ja", "Nein"}));
  EXPECT_TRUE(vestaffelLineUps().items.empty());
  EXPECT_EQ(state("#PAN_VESTAFFEL"), 0);
  EXPECT_EQ(rt::guiCountItems(id(kResult)), 0);
  EXPECT_EQ(uiStatusText(), status);
}

TEST_F(VestaffelPage, OpenedForARelayEntry) {
  menu(26);
  // Deselected by hand, since the opening needs a meet. With none it returns 0 and the entries
  // page stays in front.
  rt::guiSetState(id("#COM_VEMELDEDIT_VERANSTALTUNG"), -1);
  EXPECT_EQ(vestaffelOpenForRelayEntry(), 0) << "no meet chosen on the entries page";
  EXPECT_EQ(uiContainerStack(3), id("#CON_VEMELDEDIT"));
}

TEST_F(VestaffelPage, OpenedForARelayEntryPresetsMeetEventAndLegs) {
  menu(26);
  uiSelectByData(id("#COM_VEMELDEDIT_VERANSTALTUNG"), 0, -1);
  ASSERT_EQ(vemeldeditSelectedMeet(), 0);
  const std::int64_t entries = id("#LII_VEMELDEDIT_STAFFELMELDUNG");
  // The entries are put into the list by hand; the database has none. The item data is the event
  // id, so the chosen row 1 stands for event 1, the 4 x 100m Lagen.
  uiListClear(entries, 0);
  rt::guiSetItemData(entries, rt::guiAddItem(entries, -1, "12"), 0);
  rt::guiSetItemData(entries, rt::guiAddItem(entries, -1, "13"), 1);
  rt::guiSetState(entries, 1);
  // What the entries page's "Aufstellung finden" does.
  rt::guiDisable(id("#BUT_VEMELDEDIT_STAFFELSCHWIMMERFINDEN"), false);
  click("#BUT_VEMELDEDIT_STAFFELSCHWIMMERFINDEN");
  EXPECT_EQ(uiContainerStack(3), id("#CON_VESTAFFEL"));
  EXPECT_FALSE(rt::guiHidden(id("#CON_VESTAFFEL")));
  EXPECT_EQ(state("#COM_VESTAFFEL_VORVERANSTALTUNG"), 0);
  // The opening refill would have chosen the first relay event again.
  EXPECT_EQ(state("#COM_VESTAFFEL_VORWETTKAMPF"), 1);
  EXPECT_EQ(column(kLegs, 2), (std::vector<std::string>{"Rücken", "Brust", "Schmetterling", "Freistil"}));
  EXPECT_EQ(state("#COM_VESTAFFEL_SPOMELDVERANST"), 0);

  // Without a chosen relay entry only the meet is preset; the legs stay.
  uiContainerBack(1);
  pump();
  uiSelectByData(id("#COM_VEMELDEDIT_VERANSTALTUNG"), 1, -1);
  ASSERT_EQ(vemeldeditSelectedMeet(), 1);
  // With no entry chosen the opening still succeeds with 1 and sets both meet combos, but the
  // Lagen legs from the first opening remain, although meet 1 has only a freestyle relay.
  rt::guiSetState(entries, -1);
  ASSERT_EQ(vestaffelOpenForRelayEntry(), 1);
  pump();
  EXPECT_EQ(state("#COM_VESTAFFEL_VORVERANSTALTUNG"), 1);
  EXPECT_EQ(state("#COM_VESTAFFEL_SPOMELDVERANST"), 1);
  EXPECT_EQ(items("#COM_VESTAFFEL_VORWETTKAMPF"), std::vector<std::string>{"1 - 4 x 50m Freistil mixed"});
  EXPECT_EQ(column(kLegs, 2), (std::vector<std::string>{"Rücken", "Brust", "Schmetterling", "Freistil"}));
}

// Clicks on the legs, keys typed into the leg list (its type-ahead filter) and into the distance
// field, clicks on the leg buttons and column headers, Space: the legs the search reads after each
// script. The editor changes or deletes the leg it shows; a filter that hides that leg's row empties
// it, a sort moves the row and the editor with it.
TEST_F(VestaffelPage, UnderTheKeysTheEditorChangesTheLegItShows) {
  const std::int64_t legs = id(kLegs);
  // A failed ASSERT in these lambdas leaves only the lambda, not the test: the remaining steps
  // still run and the comparison at the end of the loop still takes place.
  auto distance = [](const std::string& text) { ASSERT_TRUE(userkeys::retype(id("#STR_VESTAFFEL_VORDISTANZ"), text)); };
  auto button = [](const char* name) { ASSERT_TRUE(userkeys::clickControl(id(name))); };
  const struct {
    const char* what;
    std::function<void()> keys;
    std::vector<std::string> distances;
  } scripts[] = {
      {"leg 1 chosen, the list filtered to the 200 m leg (leg 1 out of sight): the editor holds a new leg, "
       "150 saved is a fourth leg; Space",
       [&] {
         // Row numbers count hidden rows too: with the list filtered to "200", that leg is still
         // row 2. The final Space shows all rows again, which the check of the visible texts
         // needs.
         ASSERT_TRUE(userkeys::clickRow(legs, 0));
         ASSERT_TRUE(userkeys::type("200"));
         distance("150");
         button("#BUT_VESTAFFEL_VORSCHW");
         ASSERT_TRUE(userkeys::clickRow(legs, 2));
         ASSERT_TRUE(userkeys::key(Qt::Key_Space));
       },
       {"100", "50", "200", "150"}},
      {"leg 2 chosen, the list filtered to the 200 m leg: no leg to delete; the 200 m leg deleted, Space",
       [&] {
         ASSERT_TRUE(userkeys::clickRow(legs, 1));
         ASSERT_TRUE(userkeys::type("200"));
         EXPECT_FALSE(enabled("#BUT_VESTAFFEL_VORSCHWDEL"));
         ASSERT_TRUE(userkeys::clickRow(legs, 2));
         button("#BUT_VESTAFFEL_VORSCHWDEL");
         // The click on the delete button has taken the keyboard away from the list, so it is
         // focused again before Space.
         userkeys::focus(legs);
         ASSERT_TRUE(userkeys::key(Qt::Key_Space));
       },
       {"100", "50"}},
      {"the 50 m leg chosen, the list sorted by \"Distanz\" twice (its row moves to the end), 75 saved: the "
       "50 m leg becomes 75, the 100 m leg in its old row stays",
       [&] {
         ASSERT_TRUE(userkeys::clickRow(legs, 1));
         // The first click sorts upwards to 50, 100, 200, the second downwards to 200, 100, 50.
         // The chosen leg moves from row 1 to row 2 and the 100 m leg takes its old place, so
         // saving by a remembered row number would hit the wrong leg.
         for (int i = 0; i < 2; ++i) ASSERT_TRUE(userkeys::clickHeader(legs, 1));
         distance("75");
         button("#BUT_VESTAFFEL_VORSCHW");
       },
       {"200", "100", "75"}},
  };
  open();
  userkeys::activate();
  for (const auto& s : scripts) {
    SCOPED_TRACE(s.what);
    uiListClear(legs, 0);
    // No leg may be chosen from the script before, or addLeg would change that leg instead of
    // adding one. Each script starts with 100, 50 and 200 in rows 0 to 2.
    rt::guiSetState(legs, -1);
    addLeg(2, 0, "100");
    addLeg(5, 1, "50");
    addLeg(0, 2, "200");
    s.keys();
    // Compares twice: the rows the list holds and the rows the user can see. A leg still hidden by
    // the filter would pass the first check and fail the second.
    EXPECT_EQ(column(kLegs, 1), s.distances);
    EXPECT_EQ(userkeys::shownTexts(legs, 1), s.distances);
    uiTypeAheadList(0, 0, 1);
  }
}

// The legs are swum in the order they were made: a list sorted by a column changes what the user
// sees, not the line-up the search builds.
TEST_F(VestaffelPage, ASortedLegListIsSwumInTheOrderTheLegsWereMade) {
  for (int i = 0; i < 4; ++i) {
    athlete(i, "S" + std::to_string(i), 20080101, 0, 6000 + i * 50);
    const std::string s = std::to_string(i);
    // The leading 1 makes the ids 10 to 13, clear of the 100 m times that athlete() stored under 0
    // to 3. Each athlete now has a time for both distances.
    club({"INSERT INTO bestzeit (id, sportler, distanz, schwimmart, bahnlaenge, zeit, veranstaltung) VALUES (1" +
          s + ", " + s + ", 50, 0, 25, " + std::to_string(2900 + i * 20) + ", -1)"});
  }
  open();
  userkeys::activate();
  // Alternating distances make the order visible: made as 100, 50, 100, 50, sorted as 50, 50, 100,
  // 100.
  for (const char* distance : {"100", "50", "100", "50"}) addLeg(0, 2, distance);
  ASSERT_TRUE(userkeys::clickHeader(id(kLegs), 1));
  ASSERT_EQ(column(kLegs, 1), (std::vector<std::string>{"50", "50", "100", "100"}));
  // No option is clicked, so the default "all" applies and the four athletes are candidates
  // without ticks.
  EXPECT_TRUE(uitest::clickAnswering(id("#BUT_VESTAFFEL_BERECHNEN")).empty());
  ASSERT_EQ(rt::guiCountItems(id(kResult)), 6);
  EXPECT_EQ(column(kResult, 1), (std::vector<std::string>{"", "100m Freistil", "50m Freistil",
                                                          "100m Freistil", "50m Freistil", ""}));
}

}  // namespace
