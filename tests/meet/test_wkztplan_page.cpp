// Schedule page: the complete list after a recalculation, which elements may be edited, values
// stored into the working schedule and refused when they are no time, the relative start stored
// intact, and clearing. Then the user's clicks: an element chosen in a sorted element list edits
// that element, a header click keeps the chosen element and what was typed, and the loading text
// goes when the lists are filled.
#include "../ui/quitting.h"
#include "../ui/user_keys.h"
#include "meet/wkztplan.h"
#include "meet_page_test.h"
#include "ui/ui.h"

namespace {

class WkztplanPageTest : public MeetPageTest {
 protected:
  void addPageModules() override {
    for (const char* m : {"dlg", "wkztplan", "wkanlage"}) addModule(m);
  }
  void SetUp() override {
    MeetPageTest::SetUp();
    meets();
    wk({"UPDATE abschnitt SET beginn = 90000, ende = 0, relativ = '', einlass = 83000 WHERE id = 1",
        "UPDATE abschnitt SET beginn = 3000, ende = 0, relativ = '' WHERE id = 2",
        "INSERT INTO wettkampf (id, abschnitt, nr, sortpos, distanz, schwimmart, anz, pauselauf, pausenach, pausetext,"
        " beginn, ende, gens) VALUES (1, 1, 1, 1, 100, 0, 1, 30, 0, '', 0, 0, 2)",
        "INSERT INTO lauf (id, wettkampf, nr, zeit, doppel, pausenach, pausetext) VALUES (11, 1, 1, 0, 0, 0, '')",
        "INSERT INTO lauf (id, wettkampf, nr, zeit, doppel, pausenach, pausetext) VALUES (12, 1, 2, 0, 0, 0, '')",
        "INSERT INTO start (id, sportler, staffel, wettkampf, lauf, bahn, meldezeit, status) VALUES (1, 1, -1, 1, 11, 4, 0, 0)",
        "INSERT INTO start (id, sportler, staffel, wettkampf, lauf, bahn, meldezeit, status) VALUES (2, 2, -1, 1, 12, 4, 0, 0)"});
    menu(56);
    ASSERT_EQ(uiContainerStack(3), id("#CON_WKZTPLAN"));
  }
  static constexpr const char* kComplete = "#LII_WKZTPLAN_KOMPLETT";
  static constexpr const char* kSingle = "#LII_WKZTPLAN_EINZEL";
  // Chooses an entry of the complete list and an element of it.
  static void element(const std::string& entry, int row) {
    pick(kComplete, entry);
    choose(kSingle, row);
  }
  static bool editable() {
    return enabled("#BUT_WKZTPLAN_SPEICHERN") &&
           (enabled("#STR_WKZTPLAN_WERT1") || enabled("#STR_WKZTPLAN_TEXT"));
  }
  static void values(const std::string& a, const std::string& b) {
    type("#STR_WKZTPLAN_WERT1", a);
    type("#STR_WKZTPLAN_WERT2", b);
  }
};

TEST_F(WkztplanPageTest, RecalculationShowsTheStoredTimes) {
  EXPECT_EQ(column(kComplete, 0), (std::vector<std::string>{"Abschnitt 1", "   Wettkampf 1", "      Lauf 1",
                                                             "      Lauf 2", "Abschnitt 2"}));
  EXPECT_EQ(column(kComplete, 5), (std::vector<std::string>{"0/-1/-1", "0/0/-1", "0/0/0", "0/0/1", "1/-1/-1"}));
  press("#BUT_WKZTPLAN_NEU");
  EXPECT_EQ(q("SELECT zeit FROM lauf ORDER BY id"), (std::vector<std::string>{"90000", "90222"}));
  EXPECT_EQ(q("SELECT ende FROM wettkampf"), (std::vector<std::string>{"90444"}));
  const int row = rowOf(kComplete, "      Lauf 2");
  ASSERT_GE(row, 0);
  EXPECT_EQ(column(kComplete, 1)[static_cast<std::size_t>(row)], "09:02 Uhr");
  EXPECT_EQ(column(kComplete, 3)[static_cast<std::size_t>(row)], "00:30 + 00:00 min");
  EXPECT_EQ(column(kComplete, 2)[1], "09:04 Uhr");
  EXPECT_EQ(state(kComplete), -1);
  EXPECT_EQ(rt::guiGetItemColor(id(kComplete), 0, rt::kGuiColorBack), rt::guiRgb(150, 210, 255));
  EXPECT_EQ(rt::guiGetItemColor(id(kComplete), 1, rt::kGuiColorBack), rt::guiRgb(220, 220, 220));
}

TEST_F(WkztplanPageTest, ComputedElementsCannotBeEdited) {
  struct Case {
    const char* entry;
    int row;
    bool editable;
  } cases[] = {
      {"Abschnitt 1", 7, false},    {"Abschnitt 1", 0, true},     {"Abschnitt 1", 6, true},
      {"   Wettkampf 1", 0, false}, {"   Wettkampf 1", 4, false}, {"   Wettkampf 1", 1, true},
      {"      Lauf 1", 0, false},   {"      Lauf 1", 1, false},   {"      Lauf 1", 2, true},
  };
  for (const Case& c : cases) {
    element(c.entry, c.row);
    EXPECT_EQ(editable(), c.editable) << c.entry << " " << c.row;
    if (!c.editable) {
      EXPECT_FALSE(enabled("#STR_WKZTPLAN_WERT1")) << c.entry << " " << c.row;
      EXPECT_FALSE(enabled("#STR_WKZTPLAN_TEXT")) << c.entry << " " << c.row;
    }
  }
  pick(kComplete, "      Lauf 1");
  EXPECT_EQ(column(kSingle, 0), (std::vector<std::string>{"Beginn", "Pause nach Lauf (WK)", "Pause nach Lauf",
                                                           "Pausentext"}));
  EXPECT_EQ(column(kSingle, 2)[1], "00:30 min");
  EXPECT_EQ(rt::guiGetItemColor(id(kSingle), 1, rt::kGuiColorFront), rt::guiRgb(120, 120, 120));
}

TEST_F(WkztplanPageTest, ValuesGoToTheWorkingScheduleAndAreWrittenByTheRecalculation) {
  element("Abschnitt 1", 0);
  EXPECT_EQ(text("#STR_WKZTPLAN_WERT1"), "08");
  EXPECT_EQ(text("#STR_WKZTPLAN_WERT2"), "30");
  EXPECT_EQ(text("#TXT_WKZTPLAN_FORMAT"), "(Zeitpunkt, HH:MM)");
  values("7", "5");
  press("#BUT_WKZTPLAN_SPEICHERN");
  EXPECT_EQ(column(kSingle, 1)[0], "07:05 Uhr");
  EXPECT_EQ(q("SELECT einlass FROM abschnitt WHERE id = 1"), (std::vector<std::string>{"83000"}));

  element("   Wettkampf 1", 1);
  EXPECT_EQ(text("#TXT_WKZTPLAN_FORMAT"), "Zeitdauer (MM:SS)");
  EXPECT_EQ(text("#STR_WKZTPLAN_WERT2"), "30");
  values("1", "5");
  press("#BUT_WKZTPLAN_SPEICHERN");

  element("Abschnitt 2", 6);
  type("#STR_WKZTPLAN_TEXT", "nach Abschnitt 1 ('Vormittag')");
  press("#BUT_WKZTPLAN_SPEICHERN");

  press("#BUT_WKZTPLAN_NEU");
  EXPECT_EQ(q("SELECT einlass, relativ FROM abschnitt WHERE veranstaltung = 1 ORDER BY nr"),
            (std::vector<std::string>{"70500|", "0|nach Abschnitt 1 ('Vormittag')"}));
  EXPECT_EQ(q("SELECT pauselauf FROM wettkampf"), (std::vector<std::string>{"105"}));
  // 9:00:00 + 1:52 + 1:05 per heat.
  EXPECT_EQ(q("SELECT zeit FROM lauf ORDER BY id"), (std::vector<std::string>{"90000", "90257"}));
}

TEST_F(WkztplanPageTest, ValuesThatAreNoTimeAreRefused) {
  struct Case {
    const char *entry, *a, *b, *message;
    int row;
  } cases[] = {
      {"Abschnitt 1", "24", "00",
       "Die Uhrzeit ist ungültig: Die Stunden müssen zwischen 0 und 23, die Minuten zwischen 0 und 59 liegen.", 5},
      {"Abschnitt 1", "12", "60",
       "Die Uhrzeit ist ungültig: Die Stunden müssen zwischen 0 und 23, die Minuten zwischen 0 und 59 liegen.", 5},
      {"   Wettkampf 1", "99", "00",
       "Die Zeitdauer ist ungültig: Minuten und Sekunden müssen zwischen 0 und 59 liegen.", 2},
      {"      Lauf 2", "10", "99",
       "Die Zeitdauer ist ungültig: Minuten und Sekunden müssen zwischen 0 und 59 liegen.", 2},
  };
  for (const Case& c : cases) {
    element(c.entry, c.row);
    values(c.a, c.b);
    const std::vector<uitest::BoxInfo> boxes = press("#BUT_WKZTPLAN_SPEICHERN", {1});
    ASSERT_EQ(boxes.size(), 1u) << c.entry;
    EXPECT_EQ(boxes[0].heading, c.message);
    // The element stays chosen with what was typed.
    EXPECT_EQ(state(kSingle), c.row);
    EXPECT_EQ(text("#STR_WKZTPLAN_WERT1"), c.a);
  }
  press("#BUT_WKZTPLAN_NEU");
  EXPECT_EQ(q("SELECT beginn FROM abschnitt WHERE id = 1"), (std::vector<std::string>{"90000"}));
  EXPECT_EQ(q("SELECT pausenach FROM wettkampf"), (std::vector<std::string>{"0"}));
  EXPECT_EQ(q("SELECT pausenach FROM lauf ORDER BY id"), (std::vector<std::string>{"0", "0"}));
}

TEST_F(WkztplanPageTest, ClearingKeepsPausesPerHeatAndSessionTimes) {
  wk({"UPDATE abschnitt SET relativ = 'nach Abschnitt 1 (''Vormittag'')' WHERE id = 2",
      "UPDATE wettkampf SET pausenach = 200, pausetext = 'Ehrung'"});
  // The page works on its own copy: choosing the meet again reads the changes.
  choose("#COM_WKZTPLAN_VERANSTALTUNG", static_cast<int>(state("#COM_WKZTPLAN_VERANSTALTUNG")));
  press("#BUT_WKZTPLAN_NEU");
  ASSERT_EQ(q("SELECT ende FROM abschnitt WHERE id = 2"), (std::vector<std::string>{"93644"}));
  // Asked first: "Nein" keeps every value.
  const std::vector<std::string> kept = q("SELECT beginn, ende, pausenach, pausetext FROM wettkampf");
  auto boxes = press("#BUT_WKZTPLAN_LOESCHEN", {2});
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].heading.rfind("Soll der Zeitplan der Veranstaltung wirklich gelöscht werden?", 0), 0u);
  EXPECT_EQ(q("SELECT beginn, ende, pausenach, pausetext FROM wettkampf"), kept);
  press("#BUT_WKZTPLAN_LOESCHEN", {1});
  EXPECT_EQ(q("SELECT beginn, ende, einlass, relativ FROM abschnitt WHERE veranstaltung = 1 ORDER BY nr"),
            (std::vector<std::string>{"90000|0|83000|", "3000|0|0|nach Abschnitt 1 ('Vormittag')"}));
  EXPECT_EQ(q("SELECT beginn, ende, pausenach, pauselauf, pausetext FROM wettkampf"),
            (std::vector<std::string>{"0|0|0|30|"}));
  EXPECT_EQ(q("SELECT zeit FROM lauf ORDER BY id"), (std::vector<std::string>{"0", "0"}));
  EXPECT_EQ(column(kComplete, 1)[2], "00:00 Uhr");
}

// A value taken with "Änderungen speichern" is written by the recalculation only: leaving the page
// or choosing the meet again first asks; "Ja" writes it, "Nein" drops it.
TEST_F(WkztplanPageTest, AStoredChangeIsNotDroppedWithoutAQuestion) {
  struct Case {
    const char* how;
    int answer;
    const char* pause;  // of competition 1 afterwards
  } cases[] = {{"meet chosen again", 2, "0"}, {"meet chosen again", 1, "200"}, {"page left", 1, "200"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.how) + ", answer " + std::to_string(c.answer));
    wk({"UPDATE wettkampf SET pausenach = 0"});
    menu(56);
    choose("#COM_WKZTPLAN_VERANSTALTUNG", static_cast<int>(state("#COM_WKZTPLAN_VERANSTALTUNG")));
    element("   Wettkampf 1", 2);  // "Pause nach Wettkampf"
    values("02", "00");
    press("#BUT_WKZTPLAN_SPEICHERN");
    EXPECT_EQ(q("SELECT pausenach FROM wettkampf"), std::vector<std::string>{"0"});
    const auto boxes = answering(
        [&] {
          if (std::string(c.how) == "page left")
            menu(43);  // "Wettkampfanlagen"
          else
            choose("#COM_WKZTPLAN_VERANSTALTUNG", static_cast<int>(state("#COM_WKZTPLAN_VERANSTALTUNG")));
        },
        {c.answer});
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].heading.rfind("Die gespeicherten Änderungen am Zeitplan wurden noch nicht übernommen.", 0),
              0u);
    EXPECT_EQ(q("SELECT pausenach FROM wettkampf"), std::vector<std::string>{c.pause});
  }
  // Written by the recalculation: nothing is asked any more.
  menu(56);
  element("   Wettkampf 1", 2);
  values("03", "00");
  press("#BUT_WKZTPLAN_SPEICHERN");
  press("#BUT_WKZTPLAN_NEU");
  EXPECT_EQ(q("SELECT pausenach FROM wettkampf"), std::vector<std::string>{"300"});
  acting([] { choose("#COM_WKZTPLAN_VERANSTALTUNG", static_cast<int>(state("#COM_WKZTPLAN_VERANSTALTUNG"))); });
}

// ---------------------------------------------------------------------------------------------
// Clicks on the page's own lists, fields and buttons

class WkztplanClicksTest : public WkztplanPageTest {
 protected:
  static void clickEntry(const std::string& entry) {
    const int row = rowOf(kComplete, entry);
    ASSERT_GE(row, 0) << entry;
    ASSERT_TRUE(userkeys::clickRow(id(kComplete), row)) << entry;
  }
  static void clickElement(const std::string& element) {
    const int row = rowOf(kSingle, element);
    ASSERT_GE(row, 0) << element;
    ASSERT_TRUE(userkeys::clickRow(id(kSingle), row)) << element;
  }
  // "Element" clicked once (ascending) or twice (descending).
  static void sortElements(int clicks) {
    for (int i = 0; i < clicks; ++i) ASSERT_TRUE(userkeys::clickHeader(id(kSingle), 0));
  }
  static void typeValues(const std::string& a, const std::string& b) {
    ASSERT_TRUE(userkeys::retype(id("#STR_WKZTPLAN_WERT1"), a));
    ASSERT_TRUE(userkeys::retype(id("#STR_WKZTPLAN_WERT2"), b));
  }
  static void clickButton(const std::string& button) {
    acting([&] { ASSERT_TRUE(userkeys::clickControl(id(button))) << button; });
  }
};

// Every element reached through a sorted element list, or chosen and typed before a header click,
// is the one stored; its neighbours keep their values.
TEST_F(WkztplanClicksTest, ElementsOfASortedListStoreIntoTheElementClicked) {
  const struct {
    const char* entry;
    int clicksBefore;  // header clicks before the element is chosen
    const char* element;
    const char* shown1;
    const char* shown2;
    const char* a;
    const char* b;
    int clicksAfter;  // header clicks between typing and saving
    const char* sql;
    const char* stored;
  } scripts[] = {
      {"Abschnitt 1", 1, "Beginn", "09", "00", "10", "00", 0,
       "SELECT beginn, einlass FROM abschnitt WHERE id = 1", "100000|83000"},
      {"Abschnitt 1", 2, "Einlass", "08", "30", "07", "15", 0,
       "SELECT beginn, einlass FROM abschnitt WHERE id = 1", "90000|71500"},
      {"Abschnitt 1", 0, "Beginn", "09", "00", "10", "00", 1,
       "SELECT beginn, einlass FROM abschnitt WHERE id = 1", "100000|83000"},
      {"   Wettkampf 1", 1, "Pause je Lauf", "00", "30", "01", "05", 0,
       "SELECT pauselauf, pausenach FROM wettkampf WHERE id = 1", "105|0"},
      {"   Wettkampf 1", 2, "Pause nach Wettkampf", "00", "00", "02", "00", 0,
       "SELECT pauselauf, pausenach FROM wettkampf WHERE id = 1", "30|200"},
      {"   Wettkampf 1", 0, "Pause je Lauf", "00", "30", "01", "05", 2,
       "SELECT pauselauf, pausenach FROM wettkampf WHERE id = 1", "105|0"},
      {"      Lauf 1", 1, "Pause nach Lauf", "00", "00", "00", "45", 0,
       "SELECT id, pausenach FROM lauf ORDER BY id", "11|45"},
  };
  for (const auto& c : scripts) {
    SCOPED_TRACE(std::string(c.entry) + " / " + c.element);
    clickEntry(c.entry);
    sortElements(c.clicksBefore);
    clickElement(c.element);
    EXPECT_EQ(text("#STR_WKZTPLAN_WERT1"), c.shown1);
    EXPECT_EQ(text("#STR_WKZTPLAN_WERT2"), c.shown2);
    typeValues(c.a, c.b);
    sortElements(c.clicksAfter);
    // The header click changed neither the chosen element nor what was typed.
    EXPECT_EQ(rt::guiGetItemText(id(kSingle), static_cast<int>(state(kSingle)), 0), c.element);
    EXPECT_EQ(text("#STR_WKZTPLAN_WERT1"), c.a);
    clickButton("#BUT_WKZTPLAN_SPEICHERN");
    clickButton("#BUT_WKZTPLAN_NEU");
    EXPECT_EQ(q(c.sql).front(), c.stored);
    // The next script starts from the database as it was.
    wk({"UPDATE abschnitt SET beginn = 90000, einlass = 83000 WHERE id = 1",
        "UPDATE wettkampf SET pauselauf = 30, pausenach = 0", "UPDATE lauf SET pausenach = 0"});
    choose("#COM_WKZTPLAN_VERANSTALTUNG", static_cast<int>(state("#COM_WKZTPLAN_VERANSTALTUNG")));
  }
}

// A computed element stays closed to editing in a sorted list, and an editable one open.
TEST_F(WkztplanClicksTest, SortedElementListOpensOnlyWhatMayBeEdited) {
  const struct {
    const char* entry;
    const char* element;
    bool editable;
  } cases[] = {
      {"Abschnitt 1", "Ende", false},
      {"Abschnitt 1", "relativ zu", true},
      {"   Wettkampf 1", "Ende", false},
      {"   Wettkampf 1", "Beginn", false},
      {"   Wettkampf 1", "Pausentext", true},
      {"      Lauf 1", "Pause nach Lauf (WK)", false},
      {"      Lauf 1", "Pause nach Lauf", true},
  };
  for (const auto& c : cases) {
    clickEntry(c.entry);
    sortElements(1);
    clickElement(c.element);
    EXPECT_EQ(editable(), c.editable) << c.entry << " / " << c.element;
    if (!c.editable) {
      EXPECT_FALSE(enabled("#STR_WKZTPLAN_TEXT")) << c.entry << " / " << c.element;
      EXPECT_FALSE(enabled("#STR_WKZTPLAN_WERT1")) << c.entry << " / " << c.element;
    }
  }
}

// When the meet's schedule is read and both lists are filled, the loading text and its busy bar go.
TEST_F(WkztplanClicksTest, LoadingTextGoesWhenTheListsAreFilled) {
  for (const char* step : {"meet chosen", "recalculated", "cleared"}) {
    SCOPED_TRACE(step);
    if (std::string(step) == "meet chosen")
      pickIndex("#COM_WKZTPLAN_VERANSTALTUNG", static_cast<int>(state("#COM_WKZTPLAN_VERANSTALTUNG")));
    else if (std::string(step) == "recalculated")
      clickButton("#BUT_WKZTPLAN_NEU");
    else
      answering([] { ASSERT_TRUE(userkeys::clickControl(id("#BUT_WKZTPLAN_LOESCHEN"))); }, {1});
    ASSERT_EQ(rowOf(kComplete, "Abschnitt 1"), 0);
    EXPECT_EQ(uiStatusText(), "");
    EXPECT_EQ(rt::guiStatusBarGetText(kUiStatusBar, 0).find("Zeitplan"), std::string::npos);
    EXPECT_NE(rt::guiStatusBarGetProgress(kUiStatusBar, 3), -1);
  }
}

}  // namespace

namespace {

// A value typed for an element and not stored with its button: choosing another element asks.
// "Ja" stores it into the working schedule for its own element, "Nein" lets it go, Escape keeps
// the element chosen with the value.
TEST_F(WkztplanPageTest, AValueTypedAndLeftForAnotherElementIsAskedAbout) {
  for (int answer : {1, 2, uitest::kEscapeBox}) {
    SCOPED_TRACE("answer " + std::to_string(answer));
    menu(56);
    choose("#COM_WKZTPLAN_VERANSTALTUNG", static_cast<int>(state("#COM_WKZTPLAN_VERANSTALTUNG")));
    element("   Wettkampf 1", 2);  // "Pause nach Wettkampf"
    const std::string shown = column(kSingle, 2)[2];
    for (const char* f : {"#STR_WKZTPLAN_WERT1", "#STR_WKZTPLAN_WERT2"}) {
      type(f, f[18] == '1' ? "04" : "30");
      rt::guiPostEvent(rt::kGuiEventGadget, kUiWinMain, id(f), rt::kGuiTypeChange);
      pump();
    }
    const std::vector<uitest::BoxInfo> boxes = uitest::answeringOne([&] { choose(kSingle, 1); }, answer);
    ASSERT_GE(boxes.size(), 1u);
    EXPECT_NE((boxes[0].heading + boxes[0].list).find("Sollen sie jetzt gespeichert werden?"), std::string::npos)
        << boxes[0].heading;
    EXPECT_EQ(column(kSingle, 2)[2], answer == 1 ? "04:30 min" : shown);
    if (answer == uitest::kEscapeBox) {
      EXPECT_EQ(state(kSingle), 2);
      EXPECT_EQ(text("#STR_WKZTPLAN_WERT1"), "04");
      EXPECT_EQ(text("#STR_WKZTPLAN_WERT2"), "30");
    } else {
      EXPECT_EQ(state(kSingle), 1);
    }
    // The working schedule is let go without writing it.
    answering([] { menu(43); }, {2});
  }
}

}  // namespace
