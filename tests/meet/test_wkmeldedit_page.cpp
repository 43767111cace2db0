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

namespace {

constexpr const char* kAthletes = "#LII_WKMELDEDIT_SPORTLER";
constexpr const char* kEvents = "#LII_WKMELDEDIT_EINZELMELDUNG";
constexpr const char* kTime = "#STR_WKMELDEDIT_EINZELZEIT";
constexpr const char* kRelays = "#LII_WKMELDEDIT_STAFFEL";
constexpr const char* kRelayEvents = "#LII_WKMELDEDIT_STAFFELMELDUNG";
constexpr const char* kSwimmers = "#LII_WKMELDEDIT_STAFFELSCHWIMMER";
constexpr const char* kRelayTime = "#STR_WKMELDEDIT_STAFFELZEIT";

class WkmeldeditPage : public MeetPageTest {
 protected:
  void SetUp() override {
    wkmeldeditReset();
    MeetPageTest::SetUp();
    meets();
    wk({"INSERT INTO sportler (id, name, vorname, gens, datum, dsvid, verein) VALUES (5, 'Ernst', 'Ida', 0, 19990101, 7, 1)",
        "INSERT INTO sportler (id, name, vorname, gens, datum, dsvid, verein) VALUES (6, 'Fink', 'Jule', 0, 20110101, 0, 1)",
        "UPDATE veranstaltung SET maxstarts = 3 WHERE id = 1"});
    event(1, 1, 1, 1, 0, 300);
    event(2, 1, 2, 1, 0, 450);
    event(3, 1, 3, 1, 2, 0);
    event(4, 2, 4, 1, 1, 0);
    event(5, 2, 5, 4, 0, 800);
    event(7, 2, 7, 1, 2, 0);
    event(8, 2, 8, 1, 2, 0);
    group(1, 3, 25, 25);
    group(2, 3, 20, 20);
    group(3, 1, 0, 0);
    group(3, 0, 19990000, 0);
    group(4, 1, 0, 0);
    group(5, 0, 20090000, 20120000);
    group(7, 1, 0, 0);
    group(8, 1, 0, 0);
    wk({"INSERT INTO pflichtzeit (wettkampf, typ, wertmin, wertmax, zeit) VALUES (3, 1, 0, 0, 6500)",
        "INSERT INTO trainer (id, name, vorname, verein) VALUES (1, 'Kurz', 'Lea', 1)",
        "INSERT INTO trainer (id, name, vorname, verein) VALUES (2, 'Mohn', 'Nina', 2)",
        "INSERT INTO trainermeldung (id, trainer, veranstaltung) VALUES (1, 2, 1)"});
  }
  void TearDown() override {
    wkmeldeditReset();
    MeetPageTest::TearDown();
  }
  void addPageModules() override {
    MeetPageTest::addPageModules();
    addModule("wkmeldedit");
  }
  static void event(int id, int abschnitt, int nr, int anz, int gens, int fee) {
    const auto n = [](int v) { return std::to_string(v); };
    wk({"INSERT INTO wettkampf (id, abschnitt, nr, sortpos, anz, distanz, schwimmart, gens, art, meldegeld) VALUES (" +
        n(id) + ", " + n(abschnitt) + ", " + n(nr) + ", " + n(nr) + ", " + n(anz) + ", 100, 0, " + n(gens) + ", 0, " +
        n(fee) + ")"});
  }
  static void group(int wettkampf, int typ, int min, int max) {
    wk({"INSERT INTO standardwertung (wettkampf, sortpos, typ, wertmin, wertmax) VALUES (" + std::to_string(wettkampf) +
        ", 1, " + std::to_string(typ) + ", " + std::to_string(min) + ", " + std::to_string(max) + ")"});
  }
  static void open() {
    menu(49);
    ASSERT_EQ(uiContainerStack(3), id("#CON_WKMELDEDIT"));
  }
  // Selects one row the way a click does, keeping the rows' check marks.
  static void select(const std::string& list, int row) {
    const std::int64_t g = id(list);
    for (int r = 0; r < rt::guiCountItems(g); ++r)
      rt::guiSetItemState(g, r, (rt::guiGetItemState(g, r) & rt::kGuiItemChecked) | (r == row ? rt::kGuiItemSelected : 0));
    rt::guiPostEvent(rt::kGuiEventGadget, kUiWinMain, g, rt::kGuiTypeChange);
    pump();
  }
  // A tick as the user makes it: the mark changes and the list reports a change.
  static void tick(const std::string& list, int row, bool on) {
    const std::int64_t g = id(list);
    const unsigned state = rt::guiGetItemState(g, row) & ~rt::kGuiItemChecked;
    rt::guiSetItemState(g, row, state | (on ? rt::kGuiItemChecked : 0));
    rt::guiPostEvent(rt::kGuiEventGadget, kUiWinMain, g, rt::kGuiTypeChange);
    pump();
  }
  // A click on a row, the mouse pointer moved there first (the page reads the row under it).
  static void clickRow(const std::string& list, int row) {
    auto* tree = qobject_cast<QTreeWidget*>(widget(list));
    ASSERT_NE(tree, nullptr) << list;
    QTreeWidgetItem* item = row >= 0 ? tree->topLevelItem(row) : nullptr;
    ASSERT_NE(item, nullptr) << list << " " << row;
    tree->scrollToItem(item);
    const QPoint at = tree->visualItemRect(item).center();
    QCursor::setPos(tree->viewport()->mapToGlobal(at));
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
    settle();
  }
  static bool checked(const std::string& list, int row) {
    return (rt::guiGetItemState(id(list), row) & rt::kGuiItemChecked) != 0;
  }
  static void key(std::int64_t item) {
    uiEventPost(kUiEventMenu, kUiWinMain, item);
    pump();
  }
  static void setText(const std::string& gadget, const std::string& value) {
    rt::guiSetText(id(gadget), value);
    rt::guiPostEvent(rt::kGuiEventGadget, kUiWinMain, id(gadget), rt::kGuiTypeChange);
    pump();
  }
  // Ida Ernst, 25 in 2024, with her events.
  static void openIda() {
    open();
    select(kAthletes, rowOf1(kAthletes, "Ernst"));
  }
  static int rowOf1(const std::string& list, const std::string& name) {
    const std::vector<std::string> names = column(list, 1);
    for (std::size_t i = 0; i < names.size(); ++i)
      if (names[i] == name) return static_cast<int>(i);
    return -1;
  }
  static std::vector<std::string> starts() {
    return q("SELECT wettkampf || ':' || meldezeit || ':' || status FROM start WHERE sportler = 5 ORDER BY wettkampf");
  }
};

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
      "<EVENT eventid=\"91\" number=\"9\" gender=\"F\"><SWIMSTYLE distance=\"100\" relaycount=\"4\" stroke=\"FREE\"/>"
      "</EVENT><EVENT eventid=\"92\" number=\"10\" gender=\"X\"><SWIMSTYLE distance=\"100\" relaycount=\"4\" "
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

// What the relay entry-time field holds when the user typed inside the mask, or typed a LENEX
// form: text that forms no time is refused once, with the stored time kept and shown again, by
// Insert and by leaving the row alike (leaving read the digits alone: "2:06,5" became 0:20,65).
// Typed through the mask, the separators the user types are the mask's own.
TEST_F(WkmeldeditPage, RelayTimeFieldRefusesTextThatFormsNoTimeOnce) {
  wk({"INSERT INTO staffel (id, nr, name, gens, typ, wertmin, wertmax, verein) VALUES (1, 1, 'Erste', 0, 0, 20090000,"
      " 20120000, 1)",
      "INSERT INTO start (id, sportler, staffel, wettkampf, meldezeit, status) VALUES (1, -1, 1, 5, 12300, 0)"});
  open();
  clickTab("#PAN_WKMELDEDIT", 1);
  select(kRelays, 0);
  auto stored = [] { return q("SELECT meldezeit FROM start WHERE id = 1"); };
  for (const char* typed : {"_2:06,5", "2:06,5", "00:02:05.00", "20:3.,00"}) {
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
  // Keys typed into the field: the mask places the digits from the right and drops the typed
  // colon and comma; a typed full stop is no separator of the mask and stays, so Insert refuses.
  const struct {
    const char* keys;
    const char* shown;
    const char* stored;
  } typedCases[] = {{"2:06,50", "_2:06,50", "12650"}, {"2:03.00", "20:3.,00", "12650"}};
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

// ---------------------------------------------------------------------------------------------
// Keystroke scripts: an entry time typed into the detail (and a status chosen there) reaches the
// row it was typed for whichever way the field is left, and never another athlete's or team's.

class WkmeldeditKeys : public WkmeldeditPage {
 protected:
  void SetUp() override {
    WkmeldeditPage::SetUp();
    wk({"INSERT INTO staffel (id, nr, name, gens, typ, wertmin, wertmax, verein) VALUES (1, 1, 'Erste', 0, 0,"
        " 20090000, 20120000, 1), (2, 2, 'Zweite', 0, 0, 20090000, 20120000, 1)",
        "INSERT INTO abschnitt (id, veranstaltung, nr, datum, anlage) VALUES (5, 1, 3, 20240803, 1)"});
    // After Ida's events 1, 3, 7 and 8 (100 m): 10 over 50 m, then 200 m heats (session 2) and final
    // (session 3) under the number 9; a 4 x 200 m relay 6 after the relay 5.
    race(13, 2, 10, 20, 1, 50, 0);
    race(11, 2, 9, 21, 1, 200, 1);
    race(12, 5, 9, 1, 1, 200, 5);
    race(14, 2, 6, 6, 4, 200, 0);
    for (int event : {11, 12, 13}) group(event, 1, 0, 0);
    group(14, 0, 20090000, 20120000);
    open();
  }
  static void race(int id, int abschnitt, int nr, int sortpos, int anz, int distanz, int art) {
    const auto n = [](int v) { return std::to_string(v); };
    wk({"INSERT INTO wettkampf (id, abschnitt, nr, sortpos, anz, distanz, schwimmart, gens, art, meldegeld) VALUES (" +
        n(id) + ", " + n(abschnitt) + ", " + n(nr) + ", " + n(sortpos) + ", " + n(anz) + ", " + n(distanz) + ", 0, 0, " +
        n(art) + ", 0)"});
  }
  static QTreeWidget* tree(const std::string& list) {
    auto* t = qobject_cast<QTreeWidget*>(widget(list));
    EXPECT_NE(t, nullptr) << list;
    return t;
  }
  // The row of an event: "9" the first row of the number, "9@3" the one in session 3.
  static int eventRow(const std::string& list, const std::string& event) {
    const std::size_t at = event.find('@');
    const int sessionCell = list == kRelayEvents ? 4 : 3;
    const std::vector<std::string> numbers = column(list, 0), sessions = column(list, sessionCell);
    for (std::size_t r = 0; r < numbers.size(); ++r)
      if (numbers[r] == event.substr(0, at) && (at == std::string::npos || sessions[r] == event.substr(at + 1)))
        return static_cast<int>(r);
    ADD_FAILURE() << list << " has no row " << event;
    return -1;
  }
  // A click on the check box of a row.
  static void clickTick(const std::string& list, int row) {
    struct Delegate : QStyledItemDelegate {
      using QStyledItemDelegate::initStyleOption;
    };
    QTreeWidget* t = tree(list);
    ASSERT_TRUE(t && row >= 0);
    const QModelIndex index = t->model()->index(row, 0);
    QStyleOptionViewItem option;
    option.initFrom(t->viewport());
    option.rect = t->visualRect(index);
    Delegate().initStyleOption(&option, index);
    const QRect box = t->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, t);
    ASSERT_TRUE(box.isValid());
    QCursor::setPos(t->viewport()->mapToGlobal(box.center()));
    QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, box.center());
    settle();
  }
  // A click on the header of the column with the title: the list sorts by it.
  static void clickHeader(const std::string& list, const std::string& title) {
    QTreeWidget* t = tree(list);
    ASSERT_NE(t, nullptr);
    QHeaderView* header = t->header();
    for (int c = 0; c < header->count(); ++c) {
      const std::string text = t->headerItem()->text(c).toStdString();
      if (text.size() < title.size() || text.compare(text.size() - title.size(), title.size(), title) != 0) continue;
      const QPoint at(header->sectionViewportPosition(c) + header->sectionSize(c) / 2, header->height() / 2);
      QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
      settle();
      return;
    }
    ADD_FAILURE() << list << " has no column " << title;
  }
  static void press(Qt::Key key) {
    QWidget* w = QApplication::focusWidget();
    ASSERT_NE(w, nullptr);
    QTest::keyClick(w, key);
    settle();
  }
  static void clickButton(const std::string& caption) {
    const std::map<std::string, const char*> buttons = {{"alle melden", "#BUT_WKMELDEDIT_EINZELMELDEN"},
                                                         {"alle löschen", "#BUT_WKMELDEDIT_EINZELLOESCHEN"},
                                                         {"übernehmen", "#BUT_WKMELDEDIT_EINZELOK"}};
    const auto it = buttons.find(caption);
    ASSERT_NE(it, buttons.end()) << caption;
    QTest::mouseClick(widget(it->second), Qt::LeftButton);
    settle();
  }
  // The rows of an entries list the user sees, by event ("9@3" where a number has two rows), ">"
  // chosen, "+" ticked; then "[<text>]" while the list's time field has the focus.
  static std::string view(bool relay) {
    const std::string list = relay ? kRelayEvents : kEvents;
    const std::int64_t g = id(list);
    const std::vector<std::string> numbers = column(list, 0), sessions = column(list, relay ? 4 : 3);
    std::string out;
    for (int r = 0; r < rt::guiCountItems(g); ++r) {
      if (!rt::guiListRowShown(g, r)) continue;
      const unsigned state = rt::guiGetItemState(g, r);
      if (!out.empty()) out += " ";
      if (state & rt::kGuiItemSelected) out += ">";
      out += numbers[r];
      if (std::count(numbers.begin(), numbers.end(), numbers[r]) > 1) out += "@" + sessions[r];
      if (state & rt::kGuiItemChecked) out += "+";
    }
    const std::string field = relay ? kRelayTime : kTime;
    if (rt::guiGetFocus() == id(field)) out += " [" + text(field) + "]";
    return out;
  }
  // Keys into the widget with the focus, one at a time as a user types them into the mask.
  static void typeKeys(const std::string& text) {
    for (char c : text) {
      QWidget* w = QApplication::focusWidget();
      ASSERT_NE(w, nullptr);
      QTest::keyClicks(w, QString(QChar(c)));
      settle();
    }
  }
  // "athlete <name>", "row <n>" (an entry row), "keys <digits>", "enter", "status <n>",
  // "tab-page <n>", "club <n>", "page <menu item>", "team <n>", "relay-row <n>",
  // "event <nr>[@<session>]", "relay-event <nr>", "tick <nr>[@<session>]" (its check box),
  // "sort <column title>", "relay-sort <column title>" (a header click), "backspace", "tab",
  // "down", "button <caption>".
  static void step(const std::string& line) {
    const std::size_t blank = line.find(' ');
    const std::string verb = line.substr(0, blank);
    const std::string arg = blank == std::string::npos ? "" : line.substr(blank + 1);
    if (verb == "athlete") {
      clickRow(kAthletes, rowOf1(kAthletes, arg));
    } else if (verb == "row") {
      clickRow(kEvents, std::stoi(arg));
    } else if (verb == "team") {
      clickRow(kRelays, std::stoi(arg));
    } else if (verb == "relay-row") {
      clickRow(kRelayEvents, std::stoi(arg));
    } else if (verb == "event") {
      clickRow(kEvents, eventRow(kEvents, arg));
    } else if (verb == "relay-event") {
      clickRow(kRelayEvents, eventRow(kRelayEvents, arg));
    } else if (verb == "tick") {
      clickTick(kEvents, eventRow(kEvents, arg));
    } else if (verb == "sort") {
      clickHeader(kEvents, arg);
    } else if (verb == "relay-sort") {
      clickHeader(kRelayEvents, arg);
    } else if (verb == "backspace") {
      press(Qt::Key_Backspace);
    } else if (verb == "tab") {
      press(Qt::Key_Tab);
    } else if (verb == "down") {
      press(Qt::Key_Down);
    } else if (verb == "button") {
      clickButton(arg);
    } else if (verb == "keys") {
      typeKeys(arg);
    } else if (verb == "enter") {
      QWidget* w = QApplication::focusWidget();
      ASSERT_NE(w, nullptr);
      QTest::keyClick(w, Qt::Key_Return);
      settle();
    } else if (verb == "status") {
      pickIndex("#COM_WKMELDEDIT_EINZELSTATUS", std::stoi(arg));
    } else if (verb == "tab-page") {
      clickTab("#PAN_WKMELDEDIT", std::stoi(arg));
    } else if (verb == "club") {
      pickIndex("#COM_WKMELDEDIT_VEREIN", std::stoi(arg));
    } else if (verb == "page") {
      menu(std::stoll(arg));
      settle();
    } else {
      ADD_FAILURE() << "unknown step " << line;
    }
  }
  // Every start: athlete or relay team, event, entry time, status.
  static std::vector<std::string> entries() {
    return q("SELECT (CASE WHEN sportler >= 0 THEN 'Sportler ' || sportler ELSE 'Staffel ' || staffel END) || ': ' ||"
             " wettkampf || ' ' || meldezeit || ' ' || status FROM start ORDER BY id");
  }
};

struct KeyScript {
  const char* name;
  std::vector<std::string> steps;
  std::vector<std::string> stored;
  std::size_t boxes = 0;
  // Starts there before the first step: "<start id> <athlete> <team> <event> <time> <heat id>" (heat
  // id -1: not seeded; else a heat 1 of the event is stored under that id and the start on lane 4).
  std::vector<std::string> seed = {};
  // The entries list after the last step as the user sees it (see view); empty: not looked at.
  std::string view = "";
  bool relayView = false;
};

const KeyScript kKeyScripts[] = {
    {"a time typed, then another athlete", {"athlete Ernst", "row 1", "keys 10234", "athlete Fink"},
     {"Sportler 5: 3 6234 0"}},
    {"a time typed, then the tab of the relay entries", {"athlete Ernst", "row 1", "keys 10234", "tab-page 1"},
     {"Sportler 5: 3 6234 0"}},
    {"a time and a status, then another athlete", {"athlete Ernst", "row 1", "keys 10234", "status 3", "athlete Fink"},
     {"Sportler 5: 3 6234 -3"}},
    {"a time typed, then another entry row: for the row shown", {"athlete Ernst", "row 1", "keys 10234", "row 2"},
     {"Sportler 5: 3 6234 0"}},
    {"a time typed, then another club", {"athlete Ernst", "row 1", "keys 10234", "club 1"}, {"Sportler 5: 3 6234 0"}},
    {"a time typed, then another page", {"athlete Ernst", "row 1", "keys 10234", "page 43"}, {"Sportler 5: 3 6234 0"}},
    {"Enter takes the time", {"athlete Ernst", "row 1", "keys 10234", "enter"}, {"Sportler 5: 3 6234 0"}},
    {"an untouched row, then another athlete", {"athlete Ernst", "row 1", "athlete Fink"}, {}},
    {"a time that is none, then another athlete: refused once", {"athlete Ernst", "row 1", "keys 17500", "athlete Fink"},
     {}, 1},
    {"a relay time typed, then another team", {"tab-page 1", "team 0", "relay-row 0", "keys 20650", "team 1"},
     {"Staffel 1: 5 12650 0"}},
    {"a relay time typed, then the tab of the individual entries",
     {"tab-page 1", "team 0", "relay-row 0", "keys 20650", "tab-page 0"},
     {"Staffel 1: 5 12650 0"}},
    // A header click only reorders the rows: the chosen event stays chosen, nothing is stored (it
    // wrote the shown time onto the event that moved into the chosen row's place). The list has the
    // keys then; a click on the chosen row gives them to the time field again.
    {.name = "a header click stores nothing and the time goes to the event chosen",
     .steps = {"athlete Ernst", "event 8", "sort Distanz", "event 8", "keys 11500", "enter"},
     .stored = {"Sportler 5: 8 7500 0"},
     .seed = {"100 5 -1 8 7300 -1"},
     .view = "10 1 3 7 >8+ 9@2 9@3"},
    {.name = "header clicks in both directions and on another column store nothing",
     .steps = {"athlete Ernst", "event 8", "sort Distanz", "sort Distanz", "sort Nr."},
     .stored = {"Sportler 5: 8 7300 0"},
     .seed = {"100 5 -1 8 7300 -1"},
     .view = "1 3 7 >8+ 9@2 9@3 10"},
    {.name = "a header click on the relay entries stores nothing",
     .steps = {"tab-page 1", "team 0", "relay-event 6", "relay-sort Distanz", "relay-sort Distanz", "relay-event 6",
               "keys 15000", "enter"},
     .stored = {"Staffel 1: 14 11000 0"},
     .seed = {"101 -1 1 14 11200 -1"},
     .view = ">6+ 5",
     .relayView = true},
    {.name = "the page opened again: the same athlete's entries load again",
     .steps = {"athlete Ernst", "event 8", "page 43", "page 49", "athlete Ernst", "event 8", "keys 11500", "enter"},
     .stored = {"Sportler 5: 8 7500 0"},
     .view = "1 3 7 >8+ 10 9@2 9@3"},
    // Heats and final under one number: each row is its own event.
    {.name = "a time for the final goes into the final",
     .steps = {"athlete Ernst", "event 9@3", "keys 20000", "enter", "athlete Fink", "athlete Ernst"},
     .stored = {"Sportler 5: 12 12000 0"},
     .view = "1 3 7 8 10 9@2 9@3+"},
    {.name = "a tick on the final enters the final", .steps = {"athlete Ernst", "tick 9@3"}, .stored = {"Sportler 5: 12 0 0"}},
    {.name = "a start in the final shows there and stays there when the athlete's entries are saved",
     .steps = {"athlete Ernst", "tick 1", "athlete Fink", "athlete Ernst"},
     .stored = {"Sportler 5: 1 0 0", "Sportler 5: 12 9000 0"},
     .seed = {"102 5 -1 12 9000 -1"},
     .view = "1+ 3 7 8 10 9@2 9@3+"},
    // A stored entry time is removed only on purpose: an emptied field that is left keeps it.
    {.name = "an emptied time, then another row: the seeded time stays",
     .steps = {"athlete Ernst", "event 8", "backspace", "event 10"},
     .stored = {"Sportler 5: 8 14000 0"},
     .seed = {"103 5 -1 8 14000 50"}},
    {.name = "an emptied time, then Down: the seeded time stays",
     .steps = {"athlete Ernst", "event 8", "backspace", "down"},
     .stored = {"Sportler 5: 8 14000 0"},
     .seed = {"103 5 -1 8 14000 50"},
     .view = "1 3 7 8+ >10 9@2 9@3 [__:__,__]"},
    {.name = "an emptied time, then Tab and another row: the seeded time stays",
     .steps = {"athlete Ernst", "event 8", "backspace", "tab", "event 10"},
     .stored = {"Sportler 5: 8 14000 0"},
     .seed = {"103 5 -1 8 14000 50"}},
    {.name = "an emptied time, then another athlete: the seeded time stays",
     .steps = {"athlete Ernst", "event 8", "backspace", "athlete Fink"},
     .stored = {"Sportler 5: 8 14000 0"},
     .seed = {"103 5 -1 8 14000 50"}},
    {.name = "an emptied time, then the relay tab: the seeded time stays",
     .steps = {"athlete Ernst", "event 8", "backspace", "tab-page 1"},
     .stored = {"Sportler 5: 8 14000 0"},
     .seed = {"103 5 -1 8 14000 50"}},
    {.name = "an emptied relay time, then another relay row: the seeded time stays",
     .steps = {"tab-page 1", "team 0", "relay-event 5", "backspace", "relay-event 6"},
     .stored = {"Staffel 1: 5 14000 0"},
     .seed = {"104 -1 1 5 14000 51"}},
    {.name = "an emptied time and Enter: the time is removed on purpose",
     .steps = {"athlete Ernst", "event 8", "backspace", "enter"},
     .stored = {"Sportler 5: 8 0 0"},
     .seed = {"103 5 -1 8 14000 50"}},
    {.name = "an emptied time and the take-over button: the time is removed on purpose",
     .steps = {"athlete Ernst", "event 8", "backspace", "button übernehmen"},
     .stored = {"Sportler 5: 8 0 0"},
     .seed = {"103 5 -1 8 14000 50"}},
    // After Enter the keys go to the list's filter until a row is chosen.
    {.name = "keys after Enter filter the list",
     .steps = {"athlete Ernst", "event 8", "keys 11000", "enter", "keys 20"},
     .stored = {"Sportler 5: 8 7000 0"},
     .view = "9@2 9@3"},
    {.name = "keys after Enter filter the list, a chosen row takes the next ones",
     .steps = {"athlete Ernst", "event 8", "keys 11000", "enter", "keys 20", "event 9@3", "keys 20000", "enter"},
     .stored = {"Sportler 5: 8 7000 0", "Sportler 5: 12 12000 0"},
     .view = "9@2 >9@3+"},
    // The buttons under a filter act on the rows in sight.
    {.name = "alle löschen under a filter deletes the entries in sight",
     .steps = {"athlete Ernst", "event 1", "enter", "keys 9", "button alle löschen"},
     .stored = {"Sportler 5: 1 7000 0", "Sportler 5: 3 8000 0", "Sportler 5: 7 9000 0", "Sportler 5: 8 10000 0"},
     .seed = {"110 5 -1 1 7000 60", "111 5 -1 3 8000 61", "112 5 -1 7 9000 62", "113 5 -1 8 10000 63",
              "114 5 -1 11 17000 64"},
     .view = "9@2 9@3"},
    {.name = "alle melden under a filter enters the events in sight",
     .steps = {"athlete Ernst", "event 1", "enter", "keys 9", "button alle melden"},
     .stored = {"Sportler 5: 12 0 0", "Sportler 5: 1 7000 0", "Sportler 5: 3 8000 0", "Sportler 5: 7 9000 0",
                "Sportler 5: 8 10000 0", "Sportler 5: 11 17000 0"},
     .seed = {"110 5 -1 1 7000 60", "111 5 -1 3 8000 61", "112 5 -1 7 9000 62", "113 5 -1 8 10000 63",
              "114 5 -1 11 17000 64"},
     .view = "9@2+ 9@3+"},
};

class WkmeldeditKeystrokes : public WkmeldeditKeys, public testing::WithParamInterface<KeyScript> {};

TEST_P(WkmeldeditKeystrokes, StoreWhatWasTypedForItsRow) {
  const KeyScript& script = GetParam();
  for (const std::string& line : script.seed) {
    std::istringstream in(line);
    std::string start, athlete, team, event, time, heat;
    in >> start >> athlete >> team >> event >> time >> heat;
    if (heat != "-1") wk({"INSERT INTO lauf (id, wettkampf, nr) VALUES (" + heat + ", " + event + ", 1)"});
    wk({"INSERT INTO start (id, sportler, staffel, wettkampf, lauf, bahn, meldezeit, status) VALUES (" + start + ", " +
        athlete + ", " + team + ", " + event + ", " + heat + ", " + (heat == "-1" ? "-1" : "4") + ", " + time + ", 0)"});
  }
  const std::vector<uitest::BoxInfo> boxes = uitest::answeringEveryBox([&] {
    for (const std::string& line : script.steps) {
      SCOPED_TRACE(line);
      step(line);
    }
  });
  EXPECT_EQ(boxes.size(), script.boxes);
  EXPECT_EQ(entries(), script.stored);
  if (!script.view.empty()) {
    EXPECT_EQ(view(script.relayView), script.view);
  }
}

INSTANTIATE_TEST_SUITE_P(Scripts, WkmeldeditKeystrokes, testing::ValuesIn(kKeyScripts),
                         [](const testing::TestParamInfo<KeyScript>& info) {
                           return scriptTestName(info.index, info.param.name);
                         });

}  // namespace
