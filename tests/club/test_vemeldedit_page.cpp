// The club entries page in the real main window: meets, athletes, an athlete's events with their
// times, saving by row changes and buttons, the keys of the entry-time field and the summary line.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>
#include <QWidget>

#include <algorithm>
#include <functional>

#include "club/vemeldedit.h"
#include "club/vemeldedit_page.h"
#include "club/veverimp.h"
#include "rt/fs.h"
#include "rt/gui/gui_qt.h"
#include "rt/sys.h"
#include "../ui/quitting.h"
#include "../ui/user_keys.h"
#include "ui/entrykit.h"
#include "vemeldedit_fixture.h"
#include "verein_page_test.h"

namespace {

class VemeldeditPage : public VereinPageTest {
 protected:
  void SetUp() override {
    vemeldeditReset();
    VereinPageTest::SetUp();
    for (const std::string& s : meldeditFixture()) club({s});
  }
  void TearDown() override {
    vemeldeditReset();
    VereinPageTest::TearDown();
  }
  std::vector<const char*> pageModules() const override { return {"vemeldedit"}; }
  int fixtureToday() const override { return 20240615; }

  static void open() { menu(26); }
  // Selects one row the way a click does, keeping the rows' check marks.
  static void pick(const std::string& list, int row) {
    const std::int64_t g = id(list);
    for (int r = 0; r < rt::guiCountItems(g); ++r)
      rt::guiSetItemState(g, r, (rt::guiGetItemState(g, r) & rt::kGuiItemChecked) | (r == row ? rt::kGuiItemSelected : 0));
    rt::guiPostEvent(rt::kGuiEventGadget, kUiWinMain, g, rt::kGuiTypeChange);
    pump();
  }
  // Sets or clears a check mark, keeping the selection; the page sees it at the next row change.
  static void check(const std::string& list, int row, bool on) {
    const std::int64_t g = id(list);
    const unsigned state = rt::guiGetItemState(g, row) & ~rt::kGuiItemChecked;
    rt::guiSetItemState(g, row, state | (on ? rt::kGuiItemChecked : 0));
  }
  static bool checked(const std::string& list, int row) {
    return (rt::guiGetItemState(id(list), row) & rt::kGuiItemChecked) != 0;
  }
  static void key(std::int64_t item) {
    uiEventPost(kUiEventMenu, kUiWinMain, item);
    pump();
  }
  static void setText(const std::string& gadget, const std::string& text) {
    rt::guiSetText(id(gadget), text);
    rt::guiPostEvent(rt::kGuiEventGadget, kUiWinMain, id(gadget), rt::kGuiTypeChange);
    pump();
  }
  static std::vector<std::string> entries() {
    return q("SELECT wettkampf || ':' || zeit FROM meldung WHERE sportler = 0 AND zeittyp = -1 ORDER BY wettkampf");
  }
  // Eva's events after opening the page.
  static void openEva() {
    open();
    pick("#LII_VEMELDEDIT_SCHWIMMER", 0);
  }
  static constexpr const char* kEvents = "#LII_VEMELDEDIT_EINZELMELDUNG";
};

TEST_F(VemeldeditPage, MeetsThatEndAfterTodayWithTheNextOnePreselected) {
  club({"INSERT INTO veranstaltung (id, name, datumvon, datumbis, meldeschlussdatum, bahnlaenge) "
        "VALUES (1, 'Herbstfest', 20240701, 20240702, -1, 50)",
        "INSERT INTO veranstaltung (id, name, datumvon, datumbis, meldeschlussdatum, bahnlaenge) "
        "VALUES (2, 'Junimeeting', 20240601, 20240630, 0, 25)",
        "INSERT INTO veranstaltung (id, name, datumvon, datumbis, meldeschlussdatum, bahnlaenge) "
        "VALUES (3, 'Frühjahr', 20240610, 20240615, 20240601, 25)"});
  open();
  EXPECT_EQ(items("#COM_VEMELDEDIT_VERANSTALTUNG"),
            (std::vector<std::string>{"01.07.2024 - Herbstfest", "20.06.2024 - Sommerpokal (Meldeschluss: 10.06.2024)",
                                      "01.06.2024 - Junimeeting"}));
  EXPECT_EQ(state("#COM_VEMELDEDIT_VERANSTALTUNG"), 1);
  EXPECT_EQ(vemeldeditSelectedMeet(), 0);
  // The home club is chosen in the club combos, the active athletes in the group combo.
  EXPECT_EQ(text("#COM_VEMELDEDIT_VEREIN"), "SV Nord");
  EXPECT_EQ(items("#COM_VEMELDEDIT_STAFFELVEREIN"), (std::vector<std::string>{"SV Nord", "TSV Süd"}));
  EXPECT_EQ(state("#COM_VEMELDEDIT_TG"), 1);
}

// A meet just created (no end date) and events without a ranking are not offered: the page says so.
TEST_F(VemeldeditPage, WhatIsNotOfferedIsNamedInTheStatusLine) {
  club({"INSERT INTO veranstaltung (id, name, datumvon, datumbis) VALUES (5, 'Neue Veranstaltung', 20240615, 0)",
        "INSERT INTO wettkampf (id, veranstaltung, abschnitt, nr, sortpos, anz, art, gens, laenge, schwimmart, "
        "meldegeld) VALUES (70, 0, 0, 9, 9, 1, 0, 0, 50, 1, 0)"});
  open();
  EXPECT_EQ(items("#COM_VEMELDEDIT_VERANSTALTUNG").size(), 1u);
  EXPECT_EQ(uiStatusText(),
            "Nicht angeboten: 1 Veranstaltung, deren Enddatum nicht nach dem heutigen Tag liegt; 1 Wettkampf "
            "ohne Wertung (Hinweis an der Veranstaltungsauswahl).");
  const std::string said = rt::guiGadgetWidget(id("#COM_VEMELDEDIT_VERANSTALTUNG"))->toolTip().toStdString();
  EXPECT_NE(said.find("Die Veranstaltung \"Neue Veranstaltung\" wird nicht angeboten"), std::string::npos) << said;
  EXPECT_NE(said.find("Ein Wettkampf dieser Veranstaltung hat noch keine Wertung"), std::string::npos) << said;
}

// A meet that has ended is left out too, and the status line and the chooser's tooltip say so.
TEST_F(VemeldeditPage, EndedMeetsAreNamedWithTheReason) {
  club({"INSERT INTO veranstaltung (id, name, datumvon, datumbis) VALUES (5, 'Frühjahrsmeeting', 20240301, 20240302)",
        "INSERT INTO veranstaltung (id, name, datumvon, datumbis) VALUES (6, 'Pfingstpokal', 20240518, 20240519)"});
  open();
  EXPECT_EQ(items("#COM_VEMELDEDIT_VERANSTALTUNG").size(), 1u);
  const std::string expected =
      "Die Veranstaltungen \"Pfingstpokal\", \"Frühjahrsmeeting\" werden nicht angeboten: Zum Melden angeboten "
      "werden nur Veranstaltungen, deren Enddatum nach dem heutigen Tag liegt (Veranstaltung definieren, "
      "\"Datum bis\").";
  EXPECT_EQ(rt::guiGadgetWidget(id("#COM_VEMELDEDIT_VERANSTALTUNG"))->toolTip().toStdString(), expected);
  // The status bar cuts a long line: it gets the counts, in a line short enough to be shown whole.
  EXPECT_EQ(uiStatusText(),
            "Nicht angeboten: 2 Veranstaltungen, deren Enddatum nicht nach dem heutigen Tag liegt (Hinweis an "
            "der Veranstaltungsauswahl).");
  QMainWindow* main = rt::guiWindowWidget(kUiWinMain);
  ASSERT_NE(main, nullptr);
  main->resize(1366, 768);
  main->show();
  for (const std::string& longest : {vemeldeditHiddenStatus(1234, 1234), vemeldeditHiddenStatus(1, 1)}) {
    uiStatusSet(longest);
    QCoreApplication::processEvents();
    const QList<QLabel*> fields = main->statusBar()->findChildren<QLabel*>();
    ASSERT_FALSE(fields.isEmpty());
    EXPECT_EQ(fields.front()->text().toStdString(), longest) << "cut in the status bar";
  }
}

TEST_F(VemeldeditPage, AthletesWithLicenceCodesAndCount) {
  open();
  EXPECT_EQ(column("#LII_VEMELDEDIT_SCHWIMMER", 1), (std::vector<std::string>{"Berg", "Adler"}));
  EXPECT_EQ(column("#LII_VEMELDEDIT_SCHWIMMER", 4), (std::vector<std::string>{"000123", "123456"}));
  EXPECT_EQ(text("#TXT_VEMELDEDIT_SCHWIMMERANZ"), "Anzahl Einträge: 2");
  choose("#COM_VEMELDEDIT_TG", 0);
  EXPECT_EQ(column("#LII_VEMELDEDIT_SCHWIMMER", 1), (std::vector<std::string>{"Berg", "Zorn", "Adler"}));
  EXPECT_EQ(text("#TXT_VEMELDEDIT_SCHWIMMERANZ"), "Anzahl Einträge: 3");
  // Eva has an entry in the meet, the others have none.
  const std::int64_t list = id("#LII_VEMELDEDIT_SCHWIMMER");
  EXPECT_EQ(rt::guiGetItemImage(list, 0), vemeldeditEntryIcon(true));
  EXPECT_EQ(rt::guiGetItemImage(list, 1), vemeldeditEntryIcon(false));
}

TEST_F(VemeldeditPage, EligibleEventsWithQualifyingAndScaledBestTimes) {
  openEva();
  EXPECT_EQ(column(kEvents, 0), (std::vector<std::string>{"1", "2", "5", "7"}));
  EXPECT_EQ(column(kEvents, 3), (std::vector<std::string>{"1", "1", "2", "2"}));
  EXPECT_EQ(column(kEvents, 4), (std::vector<std::string>{"", "", "1:10,00", ""}));
  EXPECT_EQ(column(kEvents, 6), (std::vector<std::string>{"", "", "1:05,43", ""}));
  EXPECT_TRUE(enabled(kEvents));
  EXPECT_EQ(text("#TXT_VEMELDEDIT_SCHWIMMER"), "Berg, Eva (2004)");
  EXPECT_EQ(text("#TXT_VEMELDEDIT_STATUS"), "Meldungen für diesen Sportler: 0");
  EXPECT_EQ(text("#TXT_VEMELDEDIT_JAHRESLIZENZ"), " Jahreslizenz gültig bis 01.01.2024 | DSV-ID: 000123");
  EXPECT_EQ(rt::guiGetColor(id("#TXT_VEMELDEDIT_JAHRESLIZENZ"), rt::kGuiColorBack), VEMELDEDIT_GREEN);
  EXPECT_EQ(text("#TXT_VEMELDEDIT_SPORTATTEST"), " Sportattest gültig bis 14.06.2024");
  EXPECT_EQ(rt::guiGetColor(id("#TXT_VEMELDEDIT_SPORTATTEST"), rt::kGuiColorBack), VEMELDEDIT_RED);
  setText("#STR_VEMELDEDIT_PROZENT", "95");
  EXPECT_EQ(column(kEvents, 6)[2], "1:08,25");
  setText("#STR_VEMELDEDIT_PROZENT", "110");
  EXPECT_EQ(column(kEvents, 6)[2], "0:58,50");
  // Max, a man of 19, sees neither the women's events nor the Masters ranking.
  pick("#LII_VEMELDEDIT_SCHWIMMER", 1);
  EXPECT_EQ(column(kEvents, 0), (std::vector<std::string>{"4"}));
  EXPECT_EQ(text("#TXT_VEMELDEDIT_JAHRESLIZENZ"), " Jahreslizenz gültig bis 31.12.2023 | DSV-ID: 123456");
  EXPECT_EQ(rt::guiGetColor(id("#TXT_VEMELDEDIT_JAHRESLIZENZ"), rt::kGuiColorBack), VEMELDEDIT_RED);
  EXPECT_EQ(text("#TXT_VEMELDEDIT_SPORTATTEST"), " kein Sportattest gefunden");
}

TEST_F(VemeldeditPage, FourthTickOverMaximumStartsTurnsTheCountRed) {
  openEva();
  for (int row : {0, 1, 2}) check(kEvents, row, true);
  pick(kEvents, 0);
  EXPECT_EQ(text("#TXT_VEMELDEDIT_STATUS"), "Meldungen für diesen Sportler: 3");
  EXPECT_NE(rt::guiGetColor(id("#TXT_VEMELDEDIT_STATUS"), rt::kGuiColorBack), VEMELDEDIT_RED);
  check(kEvents, 3, true);
  pick(kEvents, 1);
  EXPECT_EQ(entries(), (std::vector<std::string>{"0:0", "1:0", "2:15000", "4:0", "6:0"}));
  EXPECT_EQ(text("#TXT_VEMELDEDIT_STATUS"), "Meldungen für diesen Sportler: 4");
  EXPECT_EQ(rt::guiGetColor(id("#TXT_VEMELDEDIT_STATUS"), rt::kGuiColorBack), VEMELDEDIT_RED);
  EXPECT_EQ(rt::guiGetColor(id("#TXT_VEMELDEDIT_STATUS"), rt::kGuiColorFront), VEMELDEDIT_WHITE);
  EXPECT_EQ(q("SELECT status FROM veranstaltung WHERE id = 0"), (std::vector<std::string>{"2"}));
  EXPECT_EQ(column(kEvents, 5), (std::vector<std::string>{"0:00,00", "0:00,00", "0:00,00", "0:00,00"}));
  EXPECT_EQ(text("#TXT_VEMELDEDIT_EINZEL"), "Einzelmeldungen: 5");
}

TEST_F(VemeldeditPage, RowChangesSaveOnlyWhatChanged) {
  // Every written entry leaves a line in a log table.
  club({"CREATE TABLE writes (wettkampf INTEGER)",
        "CREATE TRIGGER log_meldung AFTER INSERT ON meldung BEGIN INSERT INTO writes VALUES (NEW.wettkampf); END"});
  openEva();
  check(kEvents, 0, true);
  pick(kEvents, 1);
  EXPECT_EQ(q("SELECT COUNT(*) FROM writes"), (std::vector<std::string>{"1"}));
  EXPECT_EQ(entries(), (std::vector<std::string>{"0:0", "2:15000"}));
  pick(kEvents, 2);
  EXPECT_EQ(q("SELECT COUNT(*) FROM writes"), (std::vector<std::string>{"1"}));
  // Leaving a row whose field shows "0:00,00" enters nothing.
  pick(kEvents, 3);
  EXPECT_EQ(q("SELECT COUNT(*) FROM writes"), (std::vector<std::string>{"1"}));
  EXPECT_FALSE(checked(kEvents, 2));
  // "übernehmen" there enters the event without time.
  click("#BUT_VEMELDEDIT_EINZELMELDEZEIT");
  EXPECT_EQ(entries(), (std::vector<std::string>{"0:0", "2:15000", "6:0"}));
  EXPECT_EQ(column(kEvents, 5)[3], "0:00,00");
  EXPECT_TRUE(checked(kEvents, 3));
  EXPECT_FALSE(enabled("#BUT_VEMELDEDIT_EINZELMELDEZEIT"));
}

TEST_F(VemeldeditPage, TypedTimeEntersTheRowWhenLeft) {
  openEva();
  pick(kEvents, 2);
  EXPECT_EQ(text("#HYL_VEMELDEDIT_EINZELMELDEZEIT"), "1:05,43");
  type("#STR_VEMELDEDIT_EINZELMELDEZEIT", "1:12,34");
  pick(kEvents, 0);
  EXPECT_EQ(entries(), (std::vector<std::string>{"2:15000", "4:7234"}));
  EXPECT_TRUE(checked(kEvents, 2));
  // Slower than the qualifying time: the entry cell turns red.
  EXPECT_EQ(rt::guiGetItemColor(id(kEvents), 2, rt::kGuiColorBack, 5), VEMELDEDIT_RED);
  // The first row takes its time the same way.
  type("#STR_VEMELDEDIT_EINZELMELDEZEIT", "0:59,00");
  pick(kEvents, 1);
  EXPECT_EQ(entries(), (std::vector<std::string>{"0:5900", "2:15000", "4:7234"}));
  EXPECT_TRUE(checked(kEvents, 0));
}

// A click that only chooses a row of an athlete just chosen writes nothing: neither the entries
// nor the meet's status.
TEST_F(VemeldeditPage, AClickThatOnlyChoosesARowWritesNothing) {
  const std::vector<std::string> stored = q("SELECT id || ':' || wettkampf || ':' || zeit FROM meldung ORDER BY id");
  openEva();
  ASSERT_GT(rt::guiCountItems(id(kEvents)), 2);
  pick(kEvents, 0);
  pick(kEvents, 2);
  EXPECT_EQ(q("SELECT id || ':' || wettkampf || ':' || zeit FROM meldung ORDER BY id"), stored);
  EXPECT_EQ(q("SELECT status FROM veranstaltung WHERE id = 0"), (std::vector<std::string>{"0"}));
}

// The page opened again waits for an athlete: choosing the one shown before fills the events again,
// and a click on a row chooses it (the list stayed disabled when the page thought it still showed
// that athlete).
TEST_F(VemeldeditPage, TheAthleteShownBeforeChosenAgainAfterThePageOpensAgain) {
  const std::vector<std::string> stored = q("SELECT id || ':' || wettkampf || ':' || zeit FROM meldung ORDER BY id");
  openEva();
  ASSERT_FALSE(rt::guiDisabled(id(kEvents)));
  open();
  EXPECT_TRUE(rt::guiDisabled(id(kEvents)));
  pick("#LII_VEMELDEDIT_SCHWIMMER", 0);
  ASSERT_FALSE(rt::guiDisabled(id(kEvents)));
  ASSERT_GT(rt::guiCountItems(id(kEvents)), 2);
  pick(kEvents, 2);
  EXPECT_FALSE(rt::guiDisabled(id("#STR_VEMELDEDIT_EINZELMELDEZEIT")));
  EXPECT_EQ(q("SELECT id || ':' || wettkampf || ':' || zeit FROM meldung ORDER BY id"), stored);
}

// A time typed into the entry field and not left when QUV ends is taken as leaving the field takes it.
TEST_F(VemeldeditPage, ATimeTypedAndNotLeftIsTakenWhenQuvEnds) {
  prefsInt("Exit-Frage", 1, 0);
  openEva();
  pick(kEvents, 2);
  userkeys::activate();
  userkeys::focus(id("#STR_VEMELDEDIT_EINZELMELDEZEIT"));
  ASSERT_EQ(rt::guiGetFocus(), id("#STR_VEMELDEDIT_EINZELMELDEZEIT"));
  setText("#STR_VEMELDEDIT_EINZELMELDEZEIT", "1:12,34");
  EXPECT_EQ(entries(), (std::vector<std::string>{"2:15000"}));
  EXPECT_TRUE(uitest::quitAnswering({}).empty());
  EXPECT_EQ(sysExit(-1), 1);
  EXPECT_EQ(entries(), (std::vector<std::string>{"2:15000", "4:7234"}));
}

// A stray digit after a row click is no entry of 0:00,09: a time faster than 19 seconds per 50 m asks
// first; "Nein" stores nothing, "Ja" stores it.
TEST_F(VemeldeditPage, AnImplausiblyFastTimeAsksBeforeItIsStored) {
  openEva();
  pick(kEvents, 2);
  setText("#STR_VEMELDEDIT_EINZELMELDEZEIT", "0:00,09");
  auto boxes = answering([] { pick(kEvents, 0); }, {2});  // "Nein"
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].heading, entrykitFastTimeQuestion(9, 100));
  EXPECT_EQ(boxes[0].labels, (std::vector<std::string>{"Ja", "Nein"}));
  EXPECT_EQ(entries(), (std::vector<std::string>{"2:15000"}));
  // Just at the limit (0:38,00 for 100 m) nothing is asked.
  pick(kEvents, 2);
  setText("#STR_VEMELDEDIT_EINZELMELDEZEIT", "0:38,00");
  EXPECT_TRUE(answering([] { pick(kEvents, 0); }, {}).empty());
  EXPECT_EQ(entries(), (std::vector<std::string>{"2:15000", "4:3800"}));
  pick(kEvents, 2);
  setText("#STR_VEMELDEDIT_EINZELMELDEZEIT", "0:37,99");
  boxes = answering([] { pick(kEvents, 0); }, {1});  // "Ja"
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(entries(), (std::vector<std::string>{"2:15000", "4:3799"}));
}

// Before an athlete's events are listed the bulk buttons have nothing to act on.
TEST_F(VemeldeditPage, BulkButtonsWaitForAnAthlete) {
  const char* bulk[] = {"#BUT_VEMELDEDIT_EINZELMELDEN", "#BUT_VEMELDEDIT_EINZELLOESCHEN",
                        "#BUT_VEMELDEDIT_EINZELBESTZEIT"};
  open();
  for (const char* b : bulk) EXPECT_FALSE(enabled(b)) << b;
  pick("#LII_VEMELDEDIT_SCHWIMMER", 0);
  for (const char* b : bulk) EXPECT_TRUE(enabled(b)) << b;
  // No meet offered any more: no events, the buttons wait again.
  choose("#COM_VEMELDEDIT_VERANSTALTUNG", -1);
  for (const char* b : bulk) EXPECT_FALSE(enabled(b)) << b;
}

TEST_F(VemeldeditPage, ButtonsEnterAllClearAllAndTakeBestTimes) {
  openEva();
  click("#BUT_VEMELDEDIT_EINZELMELDEN");
  EXPECT_EQ(entries(), (std::vector<std::string>{"0:0", "1:0", "2:15000", "4:0", "6:0"}));
  click("#BUT_VEMELDEDIT_EINZELBESTZEIT");
  EXPECT_EQ(entries(), (std::vector<std::string>{"0:0", "1:0", "2:15000", "4:6543", "6:0"}));
  click("#BUT_VEMELDEDIT_EINZELLOESCHEN");
  EXPECT_EQ(entries(), (std::vector<std::string>{"2:15000"}));
  EXPECT_EQ(rt::guiGetItemImage(id("#LII_VEMELDEDIT_SCHWIMMER"), 0), vemeldeditEntryIcon(false));
  EXPECT_EQ(q("SELECT status FROM veranstaltung WHERE id = 0"), (std::vector<std::string>{"2"}));
}

// A reversed best-time period is refused before any best time is taken or the overview asked for.
TEST_F(VemeldeditPage, AReversedPeriodTakesNoBestTimes) {
  openEva();
  click("#BUT_VEMELDEDIT_EINZELMELDEN");
  uiDateSet(id("#DAT_VEMELDEDIT_ZEITRAUMVON"), 20261231);
  uiDateSet(id("#DAT_VEMELDEDIT_ZEITRAUMBIS"), 20260101);
  const std::string said =
      "Der Bereich „von 31.12.2026 bis 01.01.2026“ für „Zeitraum“ wird nicht übernommen: „von“ liegt nach „bis“.";
  for (const char* button : {"#BUT_VEMELDEDIT_EINZELBESTZEIT", "#BUT_VEMELDEDIT_PFLICHTZEIT"}) {
    SCOPED_TRACE(button);
    const auto boxes = answering([&] { click(button); }, {1});
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].heading, said);
    EXPECT_EQ(entries(), (std::vector<std::string>{"0:0", "1:0", "2:15000", "4:0", "6:0"}));
  }
}

TEST_F(VemeldeditPage, FailedSaveKeepsStoredEntriesAndReloads) {
  club({vereinFailTrigger("INSERT", "meldung", "")});
  openEva();
  check(kEvents, 0, true);
  check(kEvents, 1, true);
  const auto boxes = answering([] { pick(kEvents, 2); }, {1});
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE((boxes[0].title + boxes[0].heading + boxes[0].list).find("Datenbank"), std::string::npos)
      << boxes[0].title << " / " << boxes[0].heading;
  EXPECT_EQ(entries(), (std::vector<std::string>{"2:15000"}));
  EXPECT_FALSE(checked(kEvents, 0));
  EXPECT_FALSE(checked(kEvents, 1));
  EXPECT_EQ(text("#TXT_VEMELDEDIT_STATUS"), "Meldungen für diesen Sportler: 0");
  EXPECT_EQ(q("SELECT status FROM veranstaltung WHERE id = 0"), (std::vector<std::string>{"0"}));
}

TEST_F(VemeldeditPage, KeysOfTheEntryTimeField) {
  openEva();
  pick(kEvents, 3);
  // Down on the last row keeps it; Up moves one row up.
  key(77);
  EXPECT_EQ(state(kEvents), 3);
  key(76);
  EXPECT_EQ(state(kEvents), 2);
  // Insert takes the best time shown by the link.
  key(70);
  EXPECT_EQ(entries(), (std::vector<std::string>{"2:15000", "4:6543"}));
  EXPECT_EQ(state(kEvents), 2);
  // Delete removes the row's entry at once. (Choosing the row already chosen is no row change: a
  // filter or a sort sends that too; another row and back is.)
  pick(kEvents, 3);
  pick(kEvents, 2);
  key(72);
  EXPECT_EQ(entries(), (std::vector<std::string>{"2:15000"}));
  EXPECT_FALSE(checked(kEvents, 2));
  EXPECT_EQ(column(kEvents, 5)[2], "");
  // Outside the field the keys do nothing.
  rt::guiPostEvent(rt::kGuiEventGadget, kUiWinMain, id("#STR_VEMELDEDIT_EINZELMELDEZEIT"), rt::kGuiTypeLostFocus);
  pump();
  key(70);
  EXPECT_EQ(entries(), (std::vector<std::string>{"2:15000"}));
}

// Enter in the entry-time field takes the typed time as leaving the row does; a time typed only
// partly into the mask is refused, whether confirmed or left, and the stored time stays.
TEST_F(VemeldeditPage, EnterTakesTheTypedTimeAndAPartialTimeIsRefused) {
  constexpr const char* kField = "#STR_VEMELDEDIT_EINZELMELDEZEIT";
  openEva();
  pick(kEvents, 2);
  // Enter is the field's key while it has the focus.
  EXPECT_TRUE(rt::guiShortcutExists(kUiWinMain, 13));
  type(kField, "__:42,34");
  key(78);
  EXPECT_EQ(entries(), (std::vector<std::string>{"2:15000", "4:4234"}));
  EXPECT_EQ(state(kEvents), 2);
  EXPECT_FALSE(enabled(kField));
  EXPECT_FALSE(rt::guiShortcutExists(kUiWinMain, 13));
  // On a row without entry, Enter on the untouched "0:00,00" enters nothing.
  pick(kEvents, 3);
  key(78);
  EXPECT_EQ(entries(), (std::vector<std::string>{"2:15000", "4:4234"}));
  EXPECT_FALSE(checked(kEvents, 3));

  struct Finish {
    const char* how;
    std::function<void()> act;
  };
  const Finish finishes[] = {
      {"Enter", [] { key(78); }},
      {"Zeile verlassen",
       [] {
         leave("#STR_VEMELDEDIT_EINZELMELDEZEIT");
         pick(kEvents, 0);
       }},
  };
  for (const Finish& f : finishes) {
    // BackSpace from the end of a stored time leaves "0:42," or "0:" as well.
    for (const char* partial : {"1:0_,__", "__:1_,__", "__:__,5_", "0:42,", "0:"}) {
      SCOPED_TRACE(std::string(f.how) + " <- " + partial);
      pick(kEvents, 3);
      pick(kEvents, 2);
      ASSERT_EQ(text(kField), "0:42,34");
      type(kField, partial);
      const auto boxes = answering(f.act, {1});
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_EQ(boxes[0].heading, "Die eingegebene Zeit ist ungültig.");
      EXPECT_EQ(entries(), (std::vector<std::string>{"2:15000", "4:4234"}));
      EXPECT_EQ(column(kEvents, 5)[2], "0:42,34");
    }
  }
}

TEST_F(VemeldeditPage, SummaryLine) {
  openEva();
  EXPECT_EQ(text("#TXT_VEMELDEDIT_GELD"), "Meldegeld: 0,00 EUR");
  EXPECT_EQ(text("#TXT_VEMELDEDIT_EINZEL"), "Einzelmeldungen: 1");
  EXPECT_EQ(text("#TXT_VEMELDEDIT_STAFFEL"), "Staffelmeldungen: keine");
  check(kEvents, 0, true);
  check(kEvents, 1, true);
  pick(kEvents, 2);
  EXPECT_EQ(text("#TXT_VEMELDEDIT_GELD"), "Meldegeld: 11,00 EUR");
  EXPECT_EQ(text("#TXT_VEMELDEDIT_EINZEL"), "Einzelmeldungen: 3");
}

TEST_F(VemeldeditPage, WithoutMeetEverythingStaysEmpty) {
  rt::dateSetToday(20250101);
  open();
  EXPECT_TRUE(items("#COM_VEMELDEDIT_VERANSTALTUNG").empty());
  EXPECT_EQ(rt::guiCountItems(id("#LII_VEMELDEDIT_SCHWIMMER")), 0);
  EXPECT_EQ(text("#TXT_VEMELDEDIT_GELD"), "Meldegeld: 0,00 EUR");
  EXPECT_EQ(text("#TXT_VEMELDEDIT_EINZEL"), "Einzelmeldungen: keine");
  EXPECT_EQ(text("#TXT_VEMELDEDIT_STAFFEL"), "Staffelmeldungen: keine");
  EXPECT_EQ(text("#TXT_VEMELDEDIT_KARIMG"), "Kampfrichtermeldungen: keine");
}

// An invitation whose 1500 m has no AGEGROUP (open to every age) and whose 100 m backstroke has
// no gender (open to all), taken over by the definition import: both are offered and enterable.
TEST_F(VemeldeditPage, OpenAndMixedEventsOfAnImportedInvitationCanBeEntered) {
  const std::string path = rt::sysTempDir() + "quv-vemeldedit-open.lef";
  ASSERT_TRUE(rt::fsWriteFileAtomic(
      path,
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<LENEX version=\"3.0\"><CONSTRUCTOR name=\"Test\" "
      "version=\"1\"><CONTACT email=\"t@example.org\"/></CONSTRUCTOR><MEETS><MEET name=\"Offenes Meeting\" "
      "city=\"Kiel\" nation=\"GER\" course=\"SCM\"><SESSIONS><SESSION number=\"1\" date=\"2024-07-06\" "
      "daytime=\"09:00\"><EVENTS><EVENT eventid=\"11\" number=\"1\" gender=\"F\"><SWIMSTYLE distance=\"1500\" "
      "relaycount=\"1\" stroke=\"FREE\"/></EVENT><EVENT eventid=\"12\" number=\"2\"><SWIMSTYLE "
      "distance=\"100\" relaycount=\"1\" stroke=\"BACK\"/><AGEGROUPS><AGEGROUP agegroupid=\"1\" agemin=\"18\" "
      "agemax=\"-1\"/></AGEGROUPS></EVENT></EVENTS></SESSION></SESSIONS></MEET></MEETS></LENEX>\n"));
  VEVERIMP_DEFINITION d;
  ASSERT_EQ(veverimpReadDefinitionFile(d, path), 1);
  answering([&d] { ASSERT_EQ(veverimpWriteDefinition(d, -1, 0), 1); }, {1});
  rt::fsDelete(path);
  const std::string meet = q("SELECT id FROM veranstaltung WHERE name = 'Offenes Meeting'").at(0);

  open();
  const std::vector<std::string> meets = items("#COM_VEMELDEDIT_VERANSTALTUNG");
  const auto at = std::find(meets.begin(), meets.end(), "06.07.2024 - Offenes Meeting");
  ASSERT_NE(at, meets.end()) << ::testing::PrintToString(meets);
  choose("#COM_VEMELDEDIT_VERANSTALTUNG", static_cast<int>(at - meets.begin()));
  // Eva (female, 2004) sees both events and enters both.
  pick("#LII_VEMELDEDIT_SCHWIMMER", 0);
  EXPECT_EQ(column(kEvents, 0), (std::vector<std::string>{"1", "2"}));
  check(kEvents, 0, true);
  check(kEvents, 1, true);
  pick(kEvents, 0);
  // Max (male, 2005) sees the event open to all only, and enters it.
  pick("#LII_VEMELDEDIT_SCHWIMMER", 1);
  EXPECT_EQ(column(kEvents, 0), (std::vector<std::string>{"2"}));
  check(kEvents, 0, true);
  pick(kEvents, 0);
  EXPECT_EQ(q("SELECT m.sportler || ':' || w.nr FROM meldung m JOIN wettkampf w ON w.id = m.wettkampf WHERE "
              "w.veranstaltung = " + meet + " ORDER BY m.sportler, w.nr"),
            (std::vector<std::string>{"0:1", "0:2", "1:2"}));
}

TEST_F(VemeldeditPage, PortalAnswersColourTheirMeetOnly) {
  open();
  vemeldeditPortalReturns() = {{"_veranst", 0}, {"0", 1}, {"1", 2}};
  ASSERT_EQ(vemeldeditShowPortalAnswers(vemeldeditPortalReturns()), 1);
  const std::int64_t list = id("#LII_VEMELDEDIT_SCHWIMMER");
  EXPECT_EQ(rt::guiGetItemColor(list, 0, rt::kGuiColorBack, 1), VEMELDEDIT_GREEN);
  EXPECT_EQ(rt::guiGetItemColor(list, 1, rt::kGuiColorBack, 1), -1);
  vemeldeditPortalReturns()["_veranst"] = 7;
  ASSERT_EQ(vemeldeditShowPortalAnswers(vemeldeditPortalReturns()), 1);
  EXPECT_EQ(rt::guiGetItemColor(list, 0, rt::kGuiColorBack, 1), -1);
}

}  // namespace

namespace {

// Eva's 100m Lagen (row 2) has the qualifying time 1:10,00 and the best time 1:05,43: an entry time
// on the qualifying time makes it, one hundredth slower misses it, and so does an entry without time.
TEST_F(VemeldeditPage, EntryTimeAgainstTheQualifyingTimeOnBothSidesOfIt) {
  struct Case {
    const char* time;
    bool red;
  };
  const Case cases[] = {{"1:09,99", false}, {"1:10,00", false}, {"1:10,01", true}, {"0:00,00", true}};
  openEva();
  EXPECT_EQ(column(kEvents, 4)[2], "1:10,00");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.time);
    pick(kEvents, 2);
    type("#STR_VEMELDEDIT_EINZELMELDEZEIT", c.time);
    click("#BUT_VEMELDEDIT_EINZELMELDEZEIT");
    pick(kEvents, 0);
    EXPECT_TRUE(checked(kEvents, 2));
    EXPECT_EQ(column(kEvents, 5)[2], c.time);
    EXPECT_EQ(rt::guiGetItemColor(id(kEvents), 2, rt::kGuiColorBack, 5) == VEMELDEDIT_RED, c.red);
    EXPECT_EQ(rt::guiGetItemColor(id(kEvents), 2, rt::kGuiColorFront, 0) == VEMELDEDIT_RED, c.red);
  }
}

// Without an entry the best time decides: on the qualifying time it makes it, slower or missing it
// greys the row and reds the two times.
TEST_F(VemeldeditPage, BestTimeAgainstTheQualifyingTimeOnBothSidesOfIt) {
  struct Case {
    const char* update;
    bool grey;
  };
  const Case cases[] = {{"UPDATE bestzeit SET zeit = 6999", false},
                        {"UPDATE bestzeit SET zeit = 7000", false},
                        {"UPDATE bestzeit SET zeit = 7001", true},
                        {"DELETE FROM bestzeit", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.update);
    club({c.update});
    openEva();
    EXPECT_FALSE(checked(kEvents, 2));
    EXPECT_EQ(rt::guiGetItemColor(id(kEvents), 2, rt::kGuiColorFront, 0) == VEMELDEDIT_GREY, c.grey);
    EXPECT_EQ(rt::guiGetItemColor(id(kEvents), 2, rt::kGuiColorFront, 4) == VEMELDEDIT_RED, c.grey);
    pick("#LII_VEMELDEDIT_SCHWIMMER", 1);
  }
}

}  // namespace
