// The host entries editor in the real main window: pickers, athletes, an athlete's events with
// entries written on ticks, the detail with Insert and the arrow keys, marks and refusals, the totals,
// the relay form and line-up, officials with their sessions, coaches, and a club change.
#include <QApplication>
#include <QCursor>
#include <QHeaderView>
#include <QPushButton>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTest>
#include <QTreeWidget>
#include <QWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>

#include "meet/wkmeldedit.h"
#include "meet/wkmeldedit_page.h"
#include "meet/wkmeldimp.h"
#include "meet_page_test.h"
#include "rt/fs.h"
#include "rt/gui/gui_qt.h"
#include "wkmeldedit_page_test.h"

namespace {

TEST_F(WkmeldeditPage, PickersAthletesAndFixedCombos) {
  open();
  EXPECT_EQ(text("#COM_WKMELDEDIT_VERANSTALTUNG"), "01.08.2024 - Sommerfest");
  EXPECT_EQ(items("#COM_WKMELDEDIT_VEREIN"), (std::vector<std::string>{"SV Nord (1234)", "TSV Süd"}));
  EXPECT_EQ(state("#COM_WKMELDEDIT_VEREIN"), 0);
  EXPECT_EQ(column(kAthletes, 1), (std::vector<std::string>{"Adler", "Ernst", "Fink", "Berg"}));
  EXPECT_EQ(column(kAthletes, 4), (std::vector<std::string>{"000111", "000007", "000000", "000000"}));
  EXPECT_EQ(text("#TXT_WKMELDEDIT_SPORTLERANZ"), "Anzahl Einträge: 4");
  const std::vector<std::string> status = {"< wird gewertet >", "disqualifiziert",   "nicht angetreten",
                                           "abgemeldet",        "aufgegeben",        "Zeitüberschreitung"};
  EXPECT_EQ(items("#COM_WKMELDEDIT_EINZELSTATUS"), status);
  EXPECT_EQ(items("#COM_WKMELDEDIT_STAFFELSTATUS"), status);
  EXPECT_EQ(items("#COM_WKMELDEDIT_KARIEINSATZ").size(), 19u);
  EXPECT_EQ(text("#TXT_WKMELDEDIT_EINZEL"), "Einzelmeldungen: 0");
  EXPECT_EQ(text("#TXT_WKMELDEDIT_GELD"), "Meldegeld: 0,00 EUR");
  EXPECT_FALSE(enabled(kEvents));
  EXPECT_FALSE(enabled(kTime));
}

TEST_F(WkmeldeditPage, EventsOfAnAthleteAndTicksWrittenAtOnce) {
  openIda();
  EXPECT_EQ(column(kEvents, 0), (std::vector<std::string>{"1", "3", "7", "8"}));
  EXPECT_EQ(column(kEvents, 5), (std::vector<std::string>{"", "1:05,00", "", ""}));
  EXPECT_EQ(text("#TXT_WKMELDEDIT_SPORTLER"), "Ernst, Ida (1999)");
  EXPECT_EQ(text("#TXT_WKMELDEDIT_SPORTLERSTATUS"), "Meldungen für diesen Sportler: 0");
  tick(kEvents, 0, true);
  EXPECT_EQ(starts(), std::vector<std::string>{"1:0:0"});
  EXPECT_EQ(column(kEvents, 4)[0], "0:00,00");
  EXPECT_EQ(text("#TXT_WKMELDEDIT_EINZEL"), "Einzelmeldungen: 1");
  EXPECT_EQ(text("#TXT_WKMELDEDIT_GELD"), "Meldegeld: 3,00 EUR");
  tick(kEvents, 0, false);
  EXPECT_TRUE(starts().empty());
  EXPECT_EQ(column(kEvents, 4)[0], "");
  // A boy of 2010 sees the mixed events and the men's event, not the Masters ones.
  select(kAthletes, rowOf1(kAthletes, "Berg"));
  EXPECT_EQ(column(kEvents, 0), (std::vector<std::string>{"3", "4", "7", "8"}));
}

TEST_F(WkmeldeditPage, TooManyStartsShowWhiteOnRed) {
  openIda();
  click("#BUT_WKMELDEDIT_EINZELMELDEN");
  EXPECT_EQ(starts().size(), 4u);
  EXPECT_EQ(text("#TXT_WKMELDEDIT_SPORTLERSTATUS"), "Meldungen für diesen Sportler: 4");
  EXPECT_EQ(rt::guiGetColor(id("#TXT_WKMELDEDIT_SPORTLERSTATUS"), rt::kGuiColorBack), WKMELDEDIT_RED);
  EXPECT_EQ(rt::guiGetColor(id("#TXT_WKMELDEDIT_SPORTLERSTATUS"), rt::kGuiColorFront), WKMELDEDIT_WHITE);
  tick(kEvents, 3, false);
  EXPECT_EQ(text("#TXT_WKMELDEDIT_SPORTLERSTATUS"), "Meldungen für diesen Sportler: 3");
  EXPECT_NE(rt::guiGetColor(id("#TXT_WKMELDEDIT_SPORTLERSTATUS"), rt::kGuiColorBack), WKMELDEDIT_RED);
  click("#BUT_WKMELDEDIT_EINZELLOESCHEN");
  EXPECT_TRUE(starts().empty());
}

// Entries whose starts are swum lose their end times and splits with them: "alle löschen" and an
// untick ask first, naming how many times go; "Abbrechen" deletes none of them (ticked again), and
// entries without a time go without a question.
TEST_F(WkmeldeditPage, DeletingSwumStartsAsksNamingTheTimesLost) {
  openIda();
  click("#BUT_WKMELDEDIT_EINZELMELDEN");
  ASSERT_EQ(starts().size(), 4u);
  // The events of the first two rows swum (event ids are their numbers here).
  const int first = 0, second = 1;
  const std::string a = column(kEvents, 0)[0], b = column(kEvents, 0)[1];
  wk({"UPDATE start SET endzeit = 0 WHERE sportler = 5",
      "UPDATE start SET endzeit = 7000 WHERE sportler = 5 AND wettkampf IN (" + a + ", " + b + ")",
      "INSERT INTO zwischenzeit (start, distanz, zeit) SELECT id, 50, 3400 FROM start WHERE sportler = 5 AND wettkampf = " + a,
      "INSERT INTO zwischenzeit (start, distanz, zeit) SELECT id, 75, 5200 FROM start WHERE sportler = 5 AND wettkampf = " + a});
  const auto times = [] {
    return q("SELECT (SELECT COUNT(*) FROM start WHERE sportler = 5 AND endzeit > 0) || ':' || "
             "(SELECT COUNT(*) FROM zwischenzeit)");
  };
  std::vector<uitest::BoxInfo> boxes = answering([] { click("#BUT_WKMELDEDIT_EINZELLOESCHEN"); }, {2});
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE((boxes[0].heading + boxes[0].list)
                .find("Mit den 4 Meldungen gehen 4 Zeiten verloren (2 Endzeiten und 2 Zwischenzeiten). Sollen sie "
                      "trotzdem gelöscht werden?"),
            std::string::npos)
      << boxes[0].heading << boxes[0].list;
  EXPECT_EQ(starts().size(), 4u);
  EXPECT_EQ(times(), std::vector<std::string>{"2:2"});
  for (int row = 0; row < rt::guiCountItems(id(kEvents)); ++row) EXPECT_TRUE(checked(kEvents, row)) << row;
  // One swum start without splits, "Löschen": its time goes, the others stay.
  boxes = answering([second] { tick(kEvents, second, false); }, {1});
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE((boxes[0].heading + boxes[0].list)
                .find("Mit der Meldung geht 1 Zeit verloren (1 Endzeit). Soll sie trotzdem gelöscht werden?"),
            std::string::npos)
      << boxes[0].heading << boxes[0].list;
  EXPECT_EQ(starts().size(), 3u);
  EXPECT_EQ(times(), std::vector<std::string>{"1:2"});
  // An entry not swum yet goes without a question.
  int unswum = 0;
  while (unswum == first || unswum == second || !checked(kEvents, unswum)) ++unswum;
  EXPECT_TRUE(acting([unswum] { tick(kEvents, unswum, false); }).empty());
  EXPECT_EQ(starts().size(), 2u);
  EXPECT_EQ(times(), std::vector<std::string>{"1:2"});
}

TEST_F(WkmeldeditPage, InsertTakesTheTypedTimeAndABadTimeKeepsTheStoredOne) {
  openIda();
  select(kEvents, 1);
  EXPECT_TRUE(enabled(kTime));
  EXPECT_EQ(text(kTime), "0:00,00");
  type(kTime, "1:02,34");
  choose("#COM_WKMELDEDIT_EINZELSTATUS", 3);
  key(70);
  EXPECT_EQ(starts(), std::vector<std::string>{"3:6234:-3"});
  EXPECT_EQ(column(kEvents, 4)[1], "1:02,34");
  EXPECT_EQ(column(kEvents, 6)[1], "abgemeldet");
  EXPECT_EQ(state(kEvents), 1);
  // A time that is none: a message, the stored time stays. A click on the row already chosen takes
  // the time field up again.
  clickRow(kEvents, 1);
  type(kTime, "1:75,00");
  const std::vector<uitest::BoxInfo> boxes = answering([] { key(70); }, {1});
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].heading, "Die eingegebene Zeit ist ungültig.");
  EXPECT_EQ(starts(), std::vector<std::string>{"3:6234:-3"});
  EXPECT_EQ(column(kEvents, 4)[1], "1:02,34");
}

TEST_F(WkmeldeditPage, ArrowsMoveAndUpOnTheFirstRowAppliesAgain) {
  openIda();
  select(kEvents, 0);
  type(kTime, "1:10,00");
  key(76);  // Up on the first row: stays, and the typed time is applied to it
  EXPECT_EQ(state(kEvents), 0);
  EXPECT_EQ(starts(), std::vector<std::string>{"1:7000:0"});
  EXPECT_EQ(text(kTime), "1:10,00");
  key(77);
  EXPECT_EQ(state(kEvents), 1);
  // Delete in the field removes the row's entry.
  select(kEvents, 0);
  key(72);
  EXPECT_TRUE(starts().empty());
  EXPECT_FALSE(checked(kEvents, 0));
  // Outside the field the keys do nothing.
  leave(kTime);
  select(kEvents, 1);
  leave(kTime);
  type(kTime, "1:00,00");
  key(70);
  EXPECT_TRUE(starts().empty());
}

TEST_F(WkmeldeditPage, EntryTimesAgainstTheQualifyingTime) {
  wk({"INSERT INTO start (id, sportler, staffel, wettkampf, lauf, bahn, meldezeit, status) VALUES (1, 5, -1, 3, -1, -1,"
      " 7000, 0)"});
  openIda();
  const std::int64_t list = id(kEvents);
  EXPECT_TRUE(checked(kEvents, 1));
  EXPECT_EQ(rt::guiGetItemColor(list, 1, rt::kGuiColorFront, 0), WKMELDEDIT_RED);
  EXPECT_EQ(rt::guiGetItemColor(list, 1, rt::kGuiColorBack, 4), WKMELDEDIT_RED);
  EXPECT_EQ(rt::guiGetItemColor(list, 1, rt::kGuiColorFront, 4), WKMELDEDIT_WHITE);
  EXPECT_EQ(rt::guiGetItemColor(list, 0, rt::kGuiColorBack, 4), WKMELDEDIT_LIGHTGREY);
  select(kEvents, 1);
  type(kTime, "1:05,00");
  click("#BUT_WKMELDEDIT_EINZELOK");
  EXPECT_EQ(starts(), std::vector<std::string>{"3:6500:0"});
  EXPECT_EQ(rt::guiGetItemColor(list, 1, rt::kGuiColorFront, 0), WKMELDEDIT_BLACK);
  EXPECT_EQ(rt::guiGetItemColor(list, 1, rt::kGuiColorBack, 4), WKMELDEDIT_LIGHTGREY);
}

TEST_F(WkmeldeditPage, ARefusedInsertIsNamedAndUnticked) {
  openIda();
  // Her gender changed after the list was built: the women's event refuses her.
  wk({"UPDATE sportler SET gens = 1 WHERE id = 5"});
  const std::vector<uitest::BoxInfo> boxes = answering([] { tick(kEvents, 0, true); }, {1});
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].list.find("Wettkampf 1"), std::string::npos) << boxes[0].list;
  EXPECT_FALSE(checked(kEvents, 0));
  EXPECT_TRUE(starts().empty());
}

TEST_F(WkmeldeditPage, TotalsCountEveryStartWithItsFee) {
  wk({"INSERT INTO staffel (id, nr, name, gens, typ, wertmin, wertmax, verein) VALUES (1, 1, 'Erste', 0, 0, 20090000,"
      " 20120000, 1)",
      "INSERT INTO start (id, sportler, staffel, wettkampf, meldezeit, status) VALUES (1, 5, -1, 1, 0, 0)",
      "INSERT INTO start (id, sportler, staffel, wettkampf, meldezeit, status) VALUES (2, 1, -1, 2, 0, -3)",
      "INSERT INTO start (id, sportler, staffel, wettkampf, meldezeit, status) VALUES (3, -1, 1, 5, 0, 0)"});
  open();
  EXPECT_EQ(text("#TXT_WKMELDEDIT_EINZEL"), "Einzelmeldungen: 2");
  EXPECT_EQ(text("#TXT_WKMELDEDIT_STAFFEL"), "Staffelmeldungen: 1");
  EXPECT_EQ(text("#TXT_WKMELDEDIT_GELD"), "Meldegeld: 15,50 EUR");
  choose("#COM_WKMELDEDIT_VEREIN", 1);
  EXPECT_EQ(text("#TXT_WKMELDEDIT_EINZEL"), "Einzelmeldungen: 0");
  // A meet without clubs shows no totals, not those of the club of the meet before.
  choose("#COM_WKMELDEDIT_VEREIN", 0);
  EXPECT_EQ(text("#TXT_WKMELDEDIT_GELD"), "Meldegeld: 15,50 EUR");
  choose("#COM_WKMELDEDIT_VERANSTALTUNG", 2);
  ASSERT_EQ(rt::guiCountItems(id("#COM_WKMELDEDIT_VEREIN")), 0);
  for (const char* total : {"#TXT_WKMELDEDIT_EINZEL", "#TXT_WKMELDEDIT_STAFFEL", "#TXT_WKMELDEDIT_KARI",
                            "#TXT_WKMELDEDIT_GELD"})
    EXPECT_EQ(text(total), "") << total;
}

TEST_F(WkmeldeditPage, FeeInTheMeetsCurrency) {
  wk({"INSERT INTO start (id, sportler, staffel, wettkampf, meldezeit, status) VALUES (1, 5, -1, 1, 0, 0)",
      "UPDATE veranstaltung SET waehrung = 'CHF' WHERE id = 1"});
  open();
  EXPECT_EQ(text("#TXT_WKMELDEDIT_GELD"), "Meldegeld: 3,00 CHF");
}

TEST_F(WkmeldeditPage, ClubChangeEmptiesWhatBelongedToTheOldClub) {
  openIda();
  ASSERT_GT(rt::guiCountItems(id(kEvents)), 0);
  choose("#COM_WKMELDEDIT_VEREIN", 1);
  EXPECT_EQ(rt::guiCountItems(id(kEvents)), 0);
  EXPECT_FALSE(enabled(kEvents));
  EXPECT_EQ(text("#TXT_WKMELDEDIT_SPORTLER"), "");
  EXPECT_EQ(column(kAthletes, 1), std::vector<std::string>{"Cox"});
  EXPECT_EQ(rt::guiGetData(id("#STR_WKMELDEDIT_STAFFELNAME")), -1);
}

TEST_F(WkmeldeditPage, RelayFormKindsBoundsAndName) {
  open();
  click("#OPT_WKMELDEDIT_STAFFELWAM");
  const std::vector<std::string> masters = items("#COM_WKMELDEDIT_STAFFELWERTMIN");
  ASSERT_EQ(masters.size(), 37u);
  EXPECT_EQ(masters.front(), "80+");
  EXPECT_EQ(masters.back(), "800+");
  EXPECT_FALSE(enabled("#COM_WKMELDEDIT_STAFFELWERTMAX"));
  click("#OPT_WKMELDEDIT_STAFFELWJG");
  EXPECT_TRUE(enabled("#COM_WKMELDEDIT_STAFFELWERTMAX"));
  setText("#STR_WKMELDEDIT_STAFFELNUMMER", "3");
  EXPECT_EQ(text("#STR_WKMELDEDIT_STAFFELNAME"), "3. Mannschaft");
  // Going into the name selects the proposal, so typing replaces it instead of adding to it.
  {
    const std::int64_t name = id("#STR_WKMELDEDIT_STAFFELNAME");
    rt::guiEditSetSelection(name, 13, 13);
    rt::guiPostEvent(rt::kGuiEventGadget, kUiWinMain, name, rt::kGuiTypeFocus);
    pump();
    int from = -1, to = -1;
    rt::guiEditGetSelection(name, from, to);
    EXPECT_EQ(from, 0);
    EXPECT_EQ(to, 13);
  }
  setText("#STR_WKMELDEDIT_STAFFELNUMMER", "34");
  EXPECT_EQ(text("#STR_WKMELDEDIT_STAFFELNAME"), "3. Mannschaft");
  rt::guiSetText(id("#COM_WKMELDEDIT_STAFFELWERTMIN"), "2008");
  rt::guiSetText(id("#COM_WKMELDEDIT_STAFFELWERTMAX"), "2011");
  click("#BUT_WKMELDEDIT_STAFFELNEU");
  EXPECT_EQ(q("SELECT nr, name, gens, typ, wertmin, wertmax, verein FROM staffel"),
            std::vector<std::string>{"34|3. Mannschaft|0|0|20080000|20110000|1"});
  EXPECT_EQ(column(kRelays, 1), std::vector<std::string>{"3. Mannschaft"});
  select(kRelays, 0);
  EXPECT_EQ(text("#COM_WKMELDEDIT_STAFFELWERTMIN"), "2008");
  EXPECT_EQ(text("#COM_WKMELDEDIT_STAFFELWERTMAX"), "2011");
  EXPECT_EQ(text("#BUT_WKMELDEDIT_STAFFELNEU"), "ändern");
  // Born 2008 is older than the only relay event's group (2009-2012).
  EXPECT_EQ(rt::guiCountItems(id(kRelayEvents)), 0);
}

// A relay's gender the form has no item for (an imported team's) is shown as stored and kept by a
// save of its name; a new team does not take it.
TEST_F(WkmeldeditPage, ARelayGenderTheFormDoesNotListIsShownAndKept) {
  open();
  setText("#STR_WKMELDEDIT_STAFFELNUMMER", "1");
  click("#BUT_WKMELDEDIT_STAFFELNEU");
  wk({"UPDATE staffel SET gens = 3"});
  select(kRelays, 0);
  const std::int64_t gens = id("#COM_WKMELDEDIT_STAFFELGENS");
  EXPECT_EQ(rt::guiGetText(gens), "3");
  setText("#STR_WKMELDEDIT_STAFFELNAME", "Team Nord");
  click("#BUT_WKMELDEDIT_STAFFELNEU");
  EXPECT_EQ(q("SELECT name, gens FROM staffel"), std::vector<std::string>{"Team Nord|3"});
  EXPECT_EQ(rt::guiCountItems(gens), 3);  // the form for a new team again
  EXPECT_EQ(rt::guiGetState(gens), 0);
}

// With nothing to act on the buttons are disabled, and a team is stored only with a name.
TEST_F(WkmeldeditPage, ButtonsWaitForWhatTheyActOnAndATeamNeedsAName) {
  open();
  for (const char* b : {"#BUT_WKMELDEDIT_EINZELMELDEN", "#BUT_WKMELDEDIT_EINZELLOESCHEN", "#BUT_WKMELDEDIT_STAFFELDEL"})
    EXPECT_FALSE(enabled(b)) << b;
  select(kAthletes, rowOf1(kAthletes, "Ernst"));
  EXPECT_TRUE(enabled("#BUT_WKMELDEDIT_EINZELMELDEN"));
  EXPECT_TRUE(enabled("#BUT_WKMELDEDIT_EINZELLOESCHEN"));
  // No team name (an empty form, or blanks): refused with a word, the form keeps what was typed.
  for (const char* name : {"", "   "}) {
    SCOPED_TRACE(std::string("name \"") + name + "\"");
    setText("#STR_WKMELDEDIT_STAFFELNUMMER", "");
    setText("#STR_WKMELDEDIT_STAFFELNAME", name);
    const auto boxes = press("#BUT_WKMELDEDIT_STAFFELNEU", {1});
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].heading, "Bitte geben Sie einen Namen für die Staffel ein.");
    EXPECT_TRUE(q("SELECT id FROM staffel").empty());
    EXPECT_EQ(text("#STR_WKMELDEDIT_STAFFELNAME"), name);
  }
  setText("#STR_WKMELDEDIT_STAFFELNAME", "Jugend");
  press("#BUT_WKMELDEDIT_STAFFELNEU");
  EXPECT_EQ(q("SELECT name FROM staffel"), std::vector<std::string>{"Jugend"});
  EXPECT_FALSE(enabled("#BUT_WKMELDEDIT_STAFFELDEL"));
  select(kRelays, 0);
  EXPECT_TRUE(enabled("#BUT_WKMELDEDIT_STAFFELDEL"));
  // Emptied and saved by "ändern": refused, the stored name stays.
  setText("#STR_WKMELDEDIT_STAFFELNAME", "");
  press("#BUT_WKMELDEDIT_STAFFELNEU", {1});
  EXPECT_EQ(q("SELECT name FROM staffel"), std::vector<std::string>{"Jugend"});
}

// The team's form is saved by its button: a new team typed and another club chosen asks; "Ja"
// stores it for the club it was typed for, "Nein" lets it go. Either way the club chosen is shown.
TEST_F(WkmeldeditPage, ATeamTypedAndLeftForAnotherClubIsAskedAbout) {
  const struct {
    int answer;  // 1 "Ja", 2 "Nein"
    std::vector<std::string> stored;
  } cases[] = {{1, {"7|Jugend|1"}}, {2, {}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    wk({"DELETE FROM staffel"});
    open();
    choose("#COM_WKMELDEDIT_VEREIN", 0);
    setText("#STR_WKMELDEDIT_STAFFELNUMMER", "7");
    setText("#STR_WKMELDEDIT_STAFFELNAME", "Jugend");
    const auto boxes = answering([] { choose("#COM_WKMELDEDIT_VEREIN", 1); }, {c.answer});
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE((boxes[0].heading + boxes[0].list).find("Sollen sie jetzt gespeichert werden?"), std::string::npos);
    EXPECT_EQ(q("SELECT nr, name, verein FROM staffel"), c.stored);
    EXPECT_EQ(state("#COM_WKMELDEDIT_VEREIN"), 1);
    EXPECT_EQ(column(kAthletes, 1), std::vector<std::string>{"Cox"});
    EXPECT_EQ(text("#STR_WKMELDEDIT_STAFFELNAME"), "");
    // Settled: going back asks nothing.
    EXPECT_TRUE(acting([] { choose("#COM_WKMELDEDIT_VEREIN", 0); }).empty());
  }
}

// A team renamed and left for another team of the club: "Ja" stores the name, "Nein" lets it go;
// either way the teams list shows the name as stored at once, and the team chosen is shown.
TEST_F(WkmeldeditPage, ATeamRenamedAndLeftForAnotherTeamIsListedAsStored) {
  const struct {
    int answer;  // 1 "Ja", 2 "Nein"
    const char* stored;
  } cases[] = {{1, "Nord West"}, {2, "Nord"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    wk({"DELETE FROM staffel", "INSERT INTO staffel (id, verein, nr, name, gens) VALUES (1, 1, 1, 'Nord', 0), (2, 1, 2, 'Süd', 0)"});
    open();
    choose("#COM_WKMELDEDIT_VEREIN", 0);
    ASSERT_EQ(column(kRelays, 1), (std::vector<std::string>{"Nord", "Süd"}));
    select(kRelays, 0);
    ASSERT_EQ(text("#STR_WKMELDEDIT_STAFFELNAME"), "Nord");
    setText("#STR_WKMELDEDIT_STAFFELNAME", "Nord West");
    const auto boxes = answering([] { select(kRelays, 1); }, {c.answer});
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE((boxes[0].heading + boxes[0].list).find("Sollen sie jetzt gespeichert werden?"), std::string::npos);
    EXPECT_EQ(q("SELECT name FROM staffel WHERE id = 1"), std::vector<std::string>{c.stored});
    EXPECT_EQ(column(kRelays, 1), (std::vector<std::string>{c.stored, "Süd"}));
    EXPECT_EQ(state(kRelays), 1);
    EXPECT_EQ(text("#STR_WKMELDEDIT_STAFFELNAME"), "Süd");
    // Shown as stored: leaving it again asks nothing.
    EXPECT_TRUE(acting([] { select(kRelays, 0); }).empty());
    EXPECT_EQ(text("#STR_WKMELDEDIT_STAFFELNAME"), c.stored);
  }
}

// A new team typed as the page opens and left for a listed team: "Ja" stores it for the club the
// page shows, and the teams list shows it at once beside the team chosen.
TEST_F(WkmeldeditPage, ANewTeamTypedAsThePageOpensIsStoredForTheClubShown) {
  wk({"INSERT INTO staffel (id, verein, nr, name, gens) VALUES (1, 1, 1, 'Nord', 0)"});
  open();
  ASSERT_EQ(column(kRelays, 1), std::vector<std::string>{"Nord"});
  setText("#STR_WKMELDEDIT_STAFFELNUMMER", "2");
  setText("#STR_WKMELDEDIT_STAFFELNAME", "Jugend");
  const auto boxes = answering([] { select(kRelays, 0); }, {1});
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE((boxes[0].heading + boxes[0].list).find("Sollen sie jetzt gespeichert werden?"), std::string::npos);
  EXPECT_EQ(q("SELECT nr, name, verein FROM staffel ORDER BY nr"), (std::vector<std::string>{"1|Nord|1", "2|Jugend|1"}));
  EXPECT_EQ(column(kRelays, 1), (std::vector<std::string>{"Nord", "Jugend"}));
  EXPECT_EQ(state(kRelays), 0);
  EXPECT_EQ(text("#STR_WKMELDEDIT_STAFFELNAME"), "Nord");
}

// A meet without clubs: "neue Staffel" says why no team is made.
TEST_F(WkmeldeditPage, ANewTeamOfAMeetWithoutClubsIsRefusedWithAWord) {
  open();
  choose("#COM_WKMELDEDIT_VERANSTALTUNG", 2);
  ASSERT_NE(text("#COM_WKMELDEDIT_VERANSTALTUNG").find("Frühjahr"), std::string::npos);
  ASSERT_TRUE(items("#COM_WKMELDEDIT_VEREIN").empty());
  setText("#STR_WKMELDEDIT_STAFFELNAME", "Jugend");
  const auto boxes = press("#BUT_WKMELDEDIT_STAFFELNEU", {1});
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].heading,
            "Die Staffel kann nicht angelegt werden: Für diese Veranstaltung ist noch kein Verein angelegt. Bitte legen "
            "Sie zuerst unter \"Teilnehmer bearbeiten\" auf der Registerkarte \"Vereine\" den Verein an.");
  EXPECT_TRUE(q("SELECT id FROM staffel").empty());
}

TEST_F(WkmeldeditPage, KindThreeIsRefusedAndKept) {
  wk({"INSERT INTO staffel (id, nr, name, gens, typ, wertmin, wertmax, verein) VALUES (1, 1, 'Alt', 0, 3, 40, 44, 1)"});
  open();
  select(kRelays, 0);
  for (const char* option : {"#OPT_WKMELDEDIT_STAFFELWJG", "#OPT_WKMELDEDIT_STAFFELWAL", "#OPT_WKMELDEDIT_STAFFELWAK",
                             "#OPT_WKMELDEDIT_STAFFELWAM"})
    EXPECT_EQ(state(option), 0) << option;
  EXPECT_EQ(text("#COM_WKMELDEDIT_STAFFELWERTMIN"), "");
  type("#STR_WKMELDEDIT_STAFFELNAME", "Neu");
  const std::vector<uitest::BoxInfo> boxes = answering([] { click("#BUT_WKMELDEDIT_STAFFELNEU"); }, {1});
  EXPECT_EQ(boxes.size(), 1u);
  EXPECT_EQ(q("SELECT name, typ, wertmin FROM staffel"), std::vector<std::string>{"Alt|3|40"});
}

TEST_F(WkmeldeditPage, RelayEntryAndLineUp) {
  wk({"INSERT INTO staffel (id, nr, name, gens, typ, wertmin, wertmax, verein) VALUES (1, 1, 'Erste', 0, 0, 20090000,"
      " 20120000, 1)"});
  open();
  select(kRelays, 0);
  EXPECT_EQ(column(kRelayEvents, 0), std::vector<std::string>{"5"});
  EXPECT_EQ(column(kRelayEvents, 1), std::vector<std::string>{"4"});
  tick(kRelayEvents, 0, true);
  EXPECT_EQ(q("SELECT staffel, wettkampf, meldezeit FROM start"), std::vector<std::string>{"1|5|0"});
  EXPECT_EQ(text("#TXT_WKMELDEDIT_STAFFEL"), "Staffelmeldungen: 1");
  select(kRelayEvents, 0);
  // Candidates: the club's girls born 2009 to 2012.
  EXPECT_EQ(column(kSwimmers, 1).size(), 2u);
  EXPECT_EQ(items("#COM_WKMELDEDIT_STAFFELPOSITION"),
            (std::vector<std::string>{"< kein Staffelteilnehmer >", "1", "2", "3", "4"}));
  select(kSwimmers, 0);
  choose("#COM_WKMELDEDIT_STAFFELPOSITION", 3);
  EXPECT_EQ(q("SELECT sportler, position FROM staffelsportler"), std::vector<std::string>{"1|3"});
  EXPECT_EQ(items("#COM_WKMELDEDIT_STAFFELPOSITION"),
            (std::vector<std::string>{"< kein Staffelteilnehmer >", "1", "2", "4"}));
  EXPECT_EQ(column(kSwimmers, 0)[0], "3");
  // The search hides the member but not its place.
  setText("#STR_WKMELDEDIT_STAFFELSUCHE", "fink");
  EXPECT_EQ(column(kSwimmers, 1).size(), 1u);
  EXPECT_EQ(items("#COM_WKMELDEDIT_STAFFELPOSITION").size(), 4u);
  setText("#STR_WKMELDEDIT_STAFFELSUCHE", "");
  select(kSwimmers, 0);
  choose("#COM_WKMELDEDIT_STAFFELPOSITION", 0);
  EXPECT_TRUE(q("SELECT sportler FROM staffelsportler").empty());
}

TEST_F(WkmeldeditPage, RelayEntryTimesReadLikeIndividualOnes) {
  wk({"INSERT INTO staffel (id, nr, name, gens, typ, wertmin, wertmax, verein) VALUES (1, 1, 'Erste', 0, 0, 20090000,"
      " 20120000, 1)",
      "INSERT INTO pflichtzeit (wettkampf, typ, wertmin, wertmax, zeit) VALUES (5, 0, 0, 0, 13000)",
      "INSERT INTO start (id, sportler, staffel, wettkampf, meldezeit, status) VALUES (1, -1, 1, 5, 12300, 0)"});
  open();
  select(kRelays, 0);
  ASSERT_EQ(rt::guiCountItems(id(kRelayEvents)), 1);
  EXPECT_EQ(column(kRelayEvents, 5), std::vector<std::string>{"2:03,00"});
  EXPECT_EQ(column(kRelayEvents, 6), std::vector<std::string>{"2:10,00"});
  EXPECT_EQ(rt::guiGetItemColor(id(kRelayEvents), 0, rt::kGuiColorBack, 5), WKMELDEDIT_LIGHTGREY);
  select(kRelayEvents, 0);
  EXPECT_EQ(text("#STR_WKMELDEDIT_STAFFELZEIT"), "2:03,00");
  // A time typed and applied comes back in the same form.
  type("#STR_WKMELDEDIT_STAFFELZEIT", "2:06,50");
  key(70);
  EXPECT_EQ(q("SELECT meldezeit FROM start"), std::vector<std::string>{"12650"});
  EXPECT_EQ(column(kRelayEvents, 5), std::vector<std::string>{"2:06,50"});
  EXPECT_EQ(rt::guiGetItemColor(id(kRelayEvents), 0, rt::kGuiColorBack, 5), WKMELDEDIT_LIGHTGREY);
}

// A club's LENEX entry file through the host's entry import, then its relay teams in the editor:
// entry times in the comma form the individual entries use, marked only against a qualifying
// time; NT and a missing time as no time; the line-up on its legs; a Masters team (its total ages
// the file gives) in its open mixed event.
TEST_F(WkmeldeditPage, ImportedLenexRelayEntriesShowAsTheEditorWritesThem) {
  event(9, 2, 9, 4, 0, 800);
  event(10, 2, 10, 4, 2, 800);
  group(9, 1, 0, 0);
  group(10, 1, 0, 0);
  wk({"INSERT INTO pflichtzeit (wettkampf, typ, wertmin, wertmax, zeit) VALUES (9, 1, 0, 0, 13000)"});
  auto athlete = [](int id, const char* name, const char* gender) {
    return "<ATHLETE athleteid=\"" + std::to_string(id) + "\" lastname=\"" + name + "\" firstname=\"Eva\" gender=\"" +
           gender + "\" birthdate=\"2010-0" + std::to_string(id) + "-01\"/>";
  };
  auto relay = [](int nr, const char* gender, const std::string& ages, const std::string& entry) {
    return "<RELAY number=\"" + std::to_string(nr) + "\" gender=\"" + gender + "\" agemin=\"-1\" agemax=\"-1\" " + ages +
           "><ENTRIES>" + entry + "</ENTRIES></RELAY>";
  };
  const std::string openAges = "agetotalmin=\"-1\" agetotalmax=\"-1\"";
  const std::string file =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<LENEX version=\"3.0\"><MEETS><MEET name=\"Sommerfest\" "
      "city=\"Kiel\" nation=\"GER\" course=\"SCM\"><AGEDATE type=\"YEAR\" value=\"2024-12-31\"/><SESSIONS>"
      "<SESSION number=\"1\" date=\"2024-08-01\"/><SESSION number=\"2\" date=\"2024-08-02\"><EVENTS>"
      "<EVENT eventid=\"91\" number=\"9\" gender=\"F\"><SWIMSTYLE distance=\"25\" relaycount=\"4\" stroke=\"FREE\"/>"
      "</EVENT><EVENT eventid=\"92\" number=\"10\" gender=\"X\"><SWIMSTYLE distance=\"25\" relaycount=\"4\" "
      "stroke=\"FREE\"/></EVENT></EVENTS></SESSION></SESSIONS><CLUBS><CLUB name=\"SC Gast\" nation=\"GER\" "
      "code=\"4711\"><ATHLETES>" +
      athlete(1, "Adam", "F") + athlete(2, "Bach", "F") + athlete(3, "Cron", "F") + athlete(4, "Dahl", "F") +
      "</ATHLETES><RELAYS>" +
      relay(1, "F", openAges,
            "<ENTRY eventid=\"91\" entrytime=\"00:02:03.00\"><RELAYPOSITIONS>"
            "<RELAYPOSITION number=\"1\" athleteid=\"3\"/><RELAYPOSITION number=\"2\" athleteid=\"1\"/>"
            "<RELAYPOSITION number=\"3\" athleteid=\"4\"/><RELAYPOSITION number=\"4\" athleteid=\"2\"/>"
            "</RELAYPOSITIONS></ENTRY>") +
      relay(2, "F", openAges, "<ENTRY eventid=\"91\" entrytime=\"NT\"/>") +
      relay(3, "F", openAges, "<ENTRY eventid=\"91\"/>") +
      relay(4, "X", "agetotalmin=\"100\" agetotalmax=\"119\"", "<ENTRY eventid=\"92\" entrytime=\"00:02:20.00\"/>") +
      "</RELAYS></CLUB></CLUBS></MEET></MEETS></LENEX>\n";
  const std::string path = dataDir() + "sc-gast.lef";
  ASSERT_TRUE(rt::fsWriteFileAtomic(path, file));
  WKMELDIMP_VEREINE& clubs = wkmeldimpVereine();
  ASSERT_EQ(wkmeldimpReadFiles(clubs, path, 1, 1), 1);
  ASSERT_EQ(clubs.size(), 1u);
  answering([&] { EXPECT_EQ(wkmeldimpImportClub(clubs, 1, 0, WKMELDIMP_OPTIONEN{}), 1); }, {1});
  ASSERT_EQ(q("SELECT COUNT(*) FROM start WHERE staffel >= 0"), std::vector<std::string>{"4"});

  open();
  const std::vector<std::string> clubNames = items("#COM_WKMELDEDIT_VEREIN");
  const auto gast = std::find(clubNames.begin(), clubNames.end(), "SC Gast (4711)");
  ASSERT_NE(gast, clubNames.end()) << testing::PrintToString(clubNames);
  choose("#COM_WKMELDEDIT_VEREIN", static_cast<int>(gast - clubNames.begin()));
  ASSERT_EQ(column(kRelays, 0), (std::vector<std::string>{"1", "2", "3", "4"}));
  struct Team {
    int row;
    const char* event;
    const char* time;
    const char* qualifying;
    int back;  // of the entry-time cell
  } teams[] = {
      {0, "9", "2:03,00", "2:10,00", WKMELDEDIT_LIGHTGREY},
      {1, "9", "0:00,00", "2:10,00", WKMELDEDIT_RED},  // NT
      {2, "9", "0:00,00", "2:10,00", WKMELDEDIT_RED},  // no time given
      {3, "10", "2:20,00", "", WKMELDEDIT_LIGHTGREY},  // Masters, mixed, no qualifying time
  };
  for (const Team& t : teams) {
    SCOPED_TRACE(t.row);
    select(kRelays, t.row);
    // A team without age statement is listed only for the events whose rankings restrict nothing
    // the meet's swimmers could have: its own, open ones, not event 5's youth band.
    ASSERT_EQ(column(kRelayEvents, 0), std::vector<std::string>{t.event});
    EXPECT_TRUE(checked(kRelayEvents, 0));
    EXPECT_EQ(column(kRelayEvents, 5), std::vector<std::string>{t.time});
    EXPECT_EQ(column(kRelayEvents, 6), std::vector<std::string>{t.qualifying});
    EXPECT_EQ(rt::guiGetItemColor(id(kRelayEvents), 0, rt::kGuiColorBack, 5), t.back);
    select(kRelayEvents, 0);
    EXPECT_EQ(text(kRelayTime), t.time);
    if (t.row == 0) {
      // The line-up on its legs, nobody on a leg 0.
      std::vector<std::string> legs = column(kSwimmers, 0);
      std::sort(legs.begin(), legs.end());
      EXPECT_EQ(legs, (std::vector<std::string>{"1", "2", "3", "4"}));
    }
  }
}

// What the relay entry-time field holds when the user typed only part of a time inside the mask, or
// typed a LENEX form: text that forms no time is refused once, with the stored time kept and shown
// again, by Insert and by leaving the row alike (leaving read the digits alone). Typed through the
// mask, the separators the user types stay where they were typed.
TEST_F(WkmeldeditPage, RelayTimeFieldRefusesTextThatFormsNoTimeOnce) {
  wk({"INSERT INTO staffel (id, nr, name, gens, typ, wertmin, wertmax, verein) VALUES (1, 1, 'Erste', 0, 0, 20090000,"
      " 20120000, 1)",
      "INSERT INTO start (id, sportler, staffel, wettkampf, meldezeit, status) VALUES (1, -1, 1, 5, 12300, 0)"});
  open();
  clickTab("#PAN_WKMELDEDIT", 1);
  select(kRelays, 0);
  auto stored = [] { return q("SELECT meldezeit FROM start WHERE id = 1"); };
  for (const char* typed : {"_2:0_,5", "2:06,", "00:02:05.00", "20:3.,00"}) {
    for (const bool insert : {true, false}) {
      SCOPED_TRACE(std::string(typed) + (insert ? " + Einfg" : " + Zeile verlassen"));
      clickRow(kRelayEvents, 0);
      type(kRelayTime, typed);
      const std::vector<uitest::BoxInfo> boxes = uitest::answeringEveryBox([&] {
        if (insert) {
          key(70);
        } else {
          leave(kRelayTime);
          select(kRelayEvents, -1);
        }
        pump();
      });
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_EQ(boxes[0].heading, "Die eingegebene Zeit ist ungültig.");
      EXPECT_EQ(stored(), std::vector<std::string>{"12300"});
      EXPECT_EQ(column(kRelayEvents, 5), std::vector<std::string>{"2:03,00"});
      EXPECT_EQ(text(kRelayTime), insert ? "2:03,00" : "");
    }
  }
  // Keys typed into the field: typed separators stay where they were typed; a typed full stop is
  // no separator of the mask and stays, so Insert refuses.
  const struct {
    const char* keys;
    const char* shown;
    const char* stored;
  } typedCases[] = {{"2:06,50", "2:06,50", "12650"}, {"2:03.00", "2:03.00", "12650"}};
  for (const auto& c : typedCases) {
    SCOPED_TRACE(c.keys);
    clickRow(kRelayEvents, 0);
    QWidget* field = rt::guiGadgetWidget(id(kRelayTime));
    ASSERT_NE(field, nullptr);
    rt::guiSetText(id(kRelayTime), "");
    for (const char* k = c.keys; *k; ++k) {
      QTest::keyClicks(field, QString(QChar(*k)));
      pump();
    }
    EXPECT_EQ(text(kRelayTime), c.shown);
    const std::vector<uitest::BoxInfo> boxes = uitest::answeringEveryBox([&] {
      QTest::keyClick(field, Qt::Key_Insert);
      pump();
    });
    EXPECT_EQ(boxes.size(), std::string(c.keys).find('.') == std::string::npos ? 0u : 1u);
    EXPECT_EQ(stored(), std::vector<std::string>{c.stored});
  }
}

TEST_F(WkmeldeditPage, OfficialsSessionsAndWishes) {
  open();
  EXPECT_EQ(column("#LII_WKMELDEDIT_KARI", 1), std::vector<std::string>{"Meier"});
  select("#LII_WKMELDEDIT_KARI", 0);
  EXPECT_EQ(text("#TXT_WKMELDEDIT_KARISTATUS"), "Meier, Tom");
  EXPECT_EQ(column("#LII_WKMELDEDIT_KARIMELDUNG", 0), (std::vector<std::string>{"1 (01.08.2024)", "2 (02.08.2024)"}));
  EXPECT_FALSE(enabled("#LII_WKMELDEDIT_KARIMELDUNG"));
  EXPECT_TRUE(enabled("#CHE_WKMELDEDIT_KARIMELDUNG"));
  rt::guiSetState(id("#CHE_WKMELDEDIT_KARIMELDUNG"), 1);
  click("#CHE_WKMELDEDIT_KARIMELDUNG");
  EXPECT_EQ(q("SELECT kampfrichter, veranstaltung FROM kampfrichtermeldung"), std::vector<std::string>{"1|1"});
  EXPECT_TRUE(enabled("#LII_WKMELDEDIT_KARIMELDUNG"));
  EXPECT_EQ(text("#TXT_WKMELDEDIT_KARI"), "Kampfrichtermeldungen: 1");
  // A wish for an unticked session ticks it and is stored at once.
  select("#LII_WKMELDEDIT_KARIMELDUNG", 1);
  EXPECT_TRUE(enabled("#COM_WKMELDEDIT_KARIEINSATZ"));
  choose("#COM_WKMELDEDIT_KARIEINSATZ", 1);
  EXPECT_TRUE(checked("#LII_WKMELDEDIT_KARIMELDUNG", 1));
  EXPECT_EQ(q("SELECT abschnitt, einsatz FROM kampfrichterabschnitt"), std::vector<std::string>{"2|Starter"});
  // A tick without a wish stores an empty one.
  tick("#LII_WKMELDEDIT_KARIMELDUNG", 0, true);
  EXPECT_EQ(q("SELECT abschnitt, einsatz FROM kampfrichterabschnitt ORDER BY abschnitt"),
            (std::vector<std::string>{"1|", "2|Starter"}));
  // The first session takes a wish as well.
  select("#LII_WKMELDEDIT_KARIMELDUNG", 0);
  choose("#COM_WKMELDEDIT_KARIEINSATZ", 1);
  EXPECT_EQ(q("SELECT abschnitt, einsatz FROM kampfrichterabschnitt ORDER BY abschnitt"),
            (std::vector<std::string>{"1|Starter", "2|Starter"}));
  rt::guiSetState(id("#CHE_WKMELDEDIT_KARIMELDUNG"), 0);
  click("#CHE_WKMELDEDIT_KARIMELDUNG");
  EXPECT_TRUE(q("SELECT id FROM kampfrichtermeldung").empty());
  EXPECT_TRUE(q("SELECT id FROM kampfrichterabschnitt").empty());
  EXPECT_FALSE(enabled("#LII_WKMELDEDIT_KARIMELDUNG"));
}

TEST_F(WkmeldeditPage, CoachesOfTheClub) {
  open();
  EXPECT_EQ(column("#LII_WKMELDEDIT_TRAINER", 0), std::vector<std::string>{"Kurz, Lea"});
  EXPECT_FALSE(checked("#LII_WKMELDEDIT_TRAINER", 0));
  tick("#LII_WKMELDEDIT_TRAINER", 0, true);
  EXPECT_EQ(q("SELECT trainer FROM trainermeldung ORDER BY trainer"), (std::vector<std::string>{"1", "2"}));
  tick("#LII_WKMELDEDIT_TRAINER", 0, false);
  EXPECT_EQ(q("SELECT trainer FROM trainermeldung"), std::vector<std::string>{"2"});
  choose("#COM_WKMELDEDIT_VEREIN", 1);
  EXPECT_TRUE(checked("#LII_WKMELDEDIT_TRAINER", 0));
}

}  // namespace
