// Pools page: the checks of a save with nothing stored, the course chooser, the list's lane column,
// saving and deleting with the question; the list under a user's hands.
#include <QApplication>
#include <QTest>

#include <functional>

#include "../ui/save_question.h"
#include "../ui/user_keys.h"
#include "meet/wkanlage.h"
#include "meet_page_test.h"
#include "ui/uiTypeAhead.h"

namespace {

class WkanlagePageTest : public MeetPageTest {
 protected:
  static void open() {
    menu(43);
    ASSERT_EQ(uiContainerStack(3), id("#CON_WKANLAGE"));
  }
  static void fill(const std::string& name, const std::string& first, const std::string& last) {
    type("#STR_WKANLAGE_NAME", name);
    type("#STR_WKANLAGE_ERSTEBAHN", first);
    type("#STR_WKANLAGE_LETZTEBAHN", last);
  }
};

TEST_F(WkanlagePageTest, ChecksRefuseAndKeepTheForm) {
  open();
  struct Case {
    const char *name, *first, *last, *message;
  } cases[] = {
      {"Bad", "4", "4", "Die erste Startbahn muss eine kleinere Nummer tragen als die letzte Startbahn."},
      {"Bad", "5", "2", "Die erste Startbahn muss eine kleinere Nummer tragen als die letzte Startbahn."},
      {"", "1", "8", "Es muss ein Name für die Anlage vergeben werden."},
      {"Bad", "", "8", "Die erste und die letzte Startbahn der Anlage müssen definiert sein."},
  };
  for (const Case& c : cases) {
    fill(c.name, c.first, c.last);
    auto boxes = answering([] { click("#BUT_WKANLAGE_SPEICHERN"); }, {1});
    ASSERT_EQ(boxes.size(), 1u) << c.message;
    EXPECT_EQ(boxes[0].heading, c.message);
    EXPECT_EQ(text("#STR_WKANLAGE_NAME"), c.name);
  }
  EXPECT_EQ(q("SELECT COUNT(*) FROM anlage"), (std::vector<std::string>{"0"}));
}

TEST_F(WkanlagePageTest, OpenWaterPoolShowsFreiwasserAndItsLanes) {
  wk({"INSERT INTO anlage (id, name, adresse, plz, ort, bahnlaenge, tiefe, temperatur, leinen, erstebahn,"
      " letztebahn) VALUES (3, 'See', 'Ufer 1', '24103', 'Kiel', 100, '', '', '', 1, 8)",
      "INSERT INTO anlage (id, name, bahnlaenge, erstebahn, letztebahn) VALUES (4, 'Import', 33, 0, 5)"});
  open();
  EXPECT_EQ(column("#LII_WKANLAGEN", 0), (std::vector<std::string>{"Import", "See"}));
  EXPECT_EQ(column("#LII_WKANLAGEN", 2)[1], "24103 Kiel");
  EXPECT_EQ(column("#LII_WKANLAGEN", 4)[1], "1 bis 8");
  choose("#LII_WKANLAGEN", 1);
  EXPECT_EQ(items("#COM_WKANLAGE_BAHNLAENGE")[static_cast<std::size_t>(state("#COM_WKANLAGE_BAHNLAENGE"))],
            "Freiwasser");
  EXPECT_EQ(text("#BUT_WKANLAGE_SPEICHERN"), "Änderungen speichern");
  EXPECT_TRUE(enabled("#BUT_WKANLAGE_LOESCHEN"));
  // Any other course shows the 50-metre item and is saved as 50.
  choose("#LII_WKANLAGEN", 0);
  EXPECT_EQ(state("#COM_WKANLAGE_BAHNLAENGE"), 1);
  answering([] { click("#BUT_WKANLAGE_SPEICHERN"); }, {});
  EXPECT_EQ(q("SELECT bahnlaenge, erstebahn, letztebahn FROM anlage WHERE id = 4"),
            (std::vector<std::string>{"50|0|5"}));
  EXPECT_EQ(text("#BUT_WKANLAGE_SPEICHERN"), "neue Anlage speichern");
  EXPECT_FALSE(enabled("#BUT_WKANLAGE_LOESCHEN"));
}

TEST_F(WkanlagePageTest, NewPoolThenDeleteAfterTheQuestion) {
  wk({"INSERT INTO veranstaltung (id, name) VALUES (1, 'Sommerfest')"});
  open();
  fill("Hallenbad", "1", "6");
  choose("#COM_WKANLAGE_BAHNLAENGE", 2);
  type("#STR_WKANLAGE_TIEFE", "2 m");
  answering([] { click("#BUT_WKANLAGE_SPEICHERN"); }, {});
  EXPECT_EQ(q("SELECT id, name, bahnlaenge, tiefe, temperatur, erstebahn, letztebahn FROM anlage"),
            (std::vector<std::string>{"0|Hallenbad|100|2 m||1|6"}));
  wk({"INSERT INTO abschnitt (id, veranstaltung, nr, datum, anlage) VALUES (1, 1, 1, 20240801, 0)"});
  choose("#LII_WKANLAGEN", 0);
  auto boxes = answering([] { click("#BUT_WKANLAGE_LOESCHEN"); }, {2});  // "Nein"
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].heading, "Soll die gewählte Wettkampfanlage wirklich gelöscht werden?");
  EXPECT_EQ(q("SELECT COUNT(*) FROM anlage"), (std::vector<std::string>{"1"}));
  choose("#LII_WKANLAGEN", 0);
  answering([] { click("#BUT_WKANLAGE_LOESCHEN"); }, {1});
  EXPECT_EQ(q("SELECT COUNT(*) FROM anlage"), (std::vector<std::string>{"0"}));
  EXPECT_EQ(q("SELECT anlage FROM abschnitt"), (std::vector<std::string>{"-1"}));
  EXPECT_EQ(rt::guiCountItems(id("#LII_WKANLAGEN")), 0);
}

// Clicks on the rows, keys typed into the list (its type-ahead filter) and into the form, a click on
// the save button: the pools stored after each script. The form saves the pool it shows, and lets
// go of a pool whose row the filter hides.
TEST_F(WkanlagePageTest, UnderTheKeysTheFormSavesThePoolItShows) {
  const std::int64_t list = id("#LII_WKANLAGEN");
  auto keys = [](const std::string& text) { ASSERT_TRUE(userkeys::type(text)); };
  auto name = [](const std::string& text) { ASSERT_TRUE(userkeys::retype(id("#STR_WKANLAGE_NAME"), text)); };
  auto save = [] { ASSERT_TRUE(userkeys::clickAnswering(id("#BUT_WKANLAGE_SPEICHERN"))); };
  const struct {
    const char* what;
    std::function<void()> keys;
    std::vector<std::string> stored;  // id|name
  } scripts[] = {
      {"the lake chosen, the list filtered to the hall (the lake out of sight): the form is a new pool "
       "again, and a name alone is refused",
       [&] {
         ASSERT_TRUE(userkeys::clickRow(list, 1));
         keys("HALLE");
         EXPECT_EQ(text("#BUT_WKANLAGE_SPEICHERN"), "neue Anlage speichern");
         name("Ostsee");
         save();
       },
       {"3|Halle", "4|See"}},
      {"the hall chosen, filtered, the hall chosen again in the filtered list, renamed and saved",
       [&] {
         ASSERT_TRUE(userkeys::clickRow(list, 1));
         keys("HALLE");
         ASSERT_TRUE(userkeys::clickRow(list, 0));
         name("Halle Nord");
         save();
       },
       {"3|Halle Nord", "4|See"}},
  };
  open();
  userkeys::activate();
  for (const auto& s : scripts) {
    SCOPED_TRACE(s.what);
    // What a script before left refused in the form is let go by the user: another page, "Nein".
    {
      uitest::SaveQuestionAnswerer no(2);
      uiContainerShow(kUiStartPage, 0, -1);
      pump();
    }
    wk({"DELETE FROM anlage", "INSERT INTO anlage (id, name, bahnlaenge, erstebahn, letztebahn) VALUES "
                              "(3, 'Halle', 25, 1, 6), (4, 'See', 100, 1, 8)"});
    uiDataChangeAnnounce("db.wk.anlage");
    open();
    ASSERT_EQ(column("#LII_WKANLAGEN", 0), (std::vector<std::string>{"Halle", "See"}));
    s.keys();
    EXPECT_EQ(q("SELECT id || '|' || name FROM anlage ORDER BY id"), s.stored);
    uiTypeAheadList(0, 0, 1);
  }
}

// Return in a field of the form presses the page's default button, as its click does: a new pool
// typed up to "bis:" is stored, a changed one saved; Return in the list stores nothing.
TEST_F(WkanlagePageTest, ReturnInTheFormStoresThePool) {
  open();
  userkeys::activate();
  ASSERT_TRUE(userkeys::retype(id("#STR_WKANLAGE_NAME"), "Hallenbad"));
  ASSERT_TRUE(userkeys::retype(id("#STR_WKANLAGE_ERSTEBAHN"), "1"));
  ASSERT_TRUE(userkeys::retype(id("#STR_WKANLAGE_LETZTEBAHN"), "6"));
  acting([] { ASSERT_TRUE(userkeys::key(Qt::Key_Return)); });
  EXPECT_EQ(q("SELECT id, name, erstebahn, letztebahn FROM anlage"),
            (std::vector<std::string>{"0|Hallenbad|1|6"}));
  EXPECT_EQ(column("#LII_WKANLAGEN", 0), (std::vector<std::string>{"Hallenbad"}));
  // The stored pool chosen and changed: Return in "Ort:" saves it; Enter on the keypad as well.
  ASSERT_TRUE(userkeys::clickRow(id("#LII_WKANLAGEN"), 0));
  ASSERT_TRUE(userkeys::retype(id("#STR_WKANLAGE_ORT"), "Kiel"));
  acting([] { ASSERT_TRUE(userkeys::key(Qt::Key_Enter, Qt::KeypadModifier)); });
  EXPECT_EQ(q("SELECT id, ort FROM anlage"), (std::vector<std::string>{"0|Kiel"}));
  // A refused pool: the box of the check, as after a click.
  ASSERT_TRUE(userkeys::clickRow(id("#LII_WKANLAGEN"), 0));
  ASSERT_TRUE(userkeys::retype(id("#STR_WKANLAGE_LETZTEBAHN"), "1"));
  auto boxes = answering([] { ASSERT_TRUE(userkeys::key(Qt::Key_Return)); }, {1});
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].heading,
            "Die erste Startbahn muss eine kleinere Nummer tragen als die letzte Startbahn.");
  EXPECT_EQ(q("SELECT letztebahn FROM anlage"), (std::vector<std::string>{"6"}));
  // In the list Return is the list's key: nothing is pressed.
  ASSERT_TRUE(userkeys::clickRow(id("#LII_WKANLAGEN"), 0));
  rt::guiSetText(id("#STR_WKANLAGE_ORT"), "Kiel-Nord");
  acting([] { ASSERT_TRUE(userkeys::key(Qt::Key_Return)); });
  EXPECT_EQ(q("SELECT ort FROM anlage"), (std::vector<std::string>{"Kiel"}));
}

// The delete question keeps the pool when answered with Return: "Nein" is its default button.
TEST_F(WkanlagePageTest, ReturnInTheDeleteQuestionKeepsThePool) {
  wk({"INSERT INTO anlage (id, name, bahnlaenge, erstebahn, letztebahn) VALUES (3, 'Halle', 25, 1, 6)"});
  open();
  choose("#LII_WKANLAGEN", 0);
  std::vector<std::string> defaults;
  uitest::Script script;
  script.add([&] {
    if (!uitest::boxOpen()) return false;
    defaults.push_back(rt::guiGetText(rt::guiGetFocus()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    return true;
  });
  // A box that stays open is closed with its first button, so the failure shows.
  script.add([&, waited = 0]() mutable {
    if (!uitest::boxOpen()) return true;
    if (++waited < 100) return false;
    defaults.push_back("offen geblieben");
    uitest::clickBox(1);
    return true;
  });
  script.start();
  click("#BUT_WKANLAGE_LOESCHEN");
  for (int i = 0; i < 200 && !script.finished(); ++i) rt::guiWaitEvent(10);
  EXPECT_EQ(defaults, (std::vector<std::string>{"Nein"}));
  EXPECT_EQ(q("SELECT name FROM anlage"), (std::vector<std::string>{"Halle"}));
}

}  // namespace

namespace {

// A pool's place typed and left for another pool or page: the form asks, "Ja" stores it for the pool
// it was typed for, "Nein" lets it go; an unchanged form asks nothing.
TEST_F(WkanlagePageTest, AChangedPoolLeftForAnotherPoolOrPageAsksBeforeItsChangesGo) {
  wk({"INSERT INTO anlage (id, name, ort, bahnlaenge, erstebahn, letztebahn) VALUES (3, 'See', 'Kiel', 50, 1, 8),"
      " (4, 'Halle', 'Bonn', 25, 1, 6)"});
  open();
  ASSERT_EQ(column("#LII_WKANLAGEN", 0), (std::vector<std::string>{"Halle", "See"}));
  choose("#LII_WKANLAGEN", 0);
  userkeys::activate();
  ASSERT_TRUE(userkeys::retype(id("#STR_WKANLAGE_ORT"), "Essen"));
  auto boxes = answering([] { userkeys::clickRow(id("#LII_WKANLAGEN"), 1); }, {1});
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE((boxes[0].heading + boxes[0].list).find("Sollen sie jetzt gespeichert werden?"), std::string::npos);
  EXPECT_EQ(q("SELECT ort FROM anlage ORDER BY id"), (std::vector<std::string>{"Kiel", "Essen"}));
  EXPECT_EQ(text("#STR_WKANLAGE_NAME"), "See");

  ASSERT_TRUE(userkeys::retype(id("#STR_WKANLAGE_ORT"), "Bremen"));
  boxes = answering(
      [] {
        uiContainerShow(-1, 0, -1);  // the start page
        pump();
      },
      {2});
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(q("SELECT ort FROM anlage ORDER BY id"), (std::vector<std::string>{"Kiel", "Essen"}));

  open();
  choose("#LII_WKANLAGEN", 0);
  EXPECT_TRUE(answering([] { userkeys::clickRow(id("#LII_WKANLAGEN"), 1); }, {}).empty());
}

}  // namespace
