// Two desks on one competition database: what the other desk stores shows on the page within two
// seconds (lists keep their chosen record, typed values stay and the user is told), and a save over
// a record the other desk changed meanwhile asks, showing both values, and stores what was chosen.
// Each test runs on the file and, where QUV_TEST_PG names a server, on the server.
#include <sys/wait.h>
#include <unistd.h>

#include <QLineEdit>
#include <QScrollBar>
#include <QTreeWidget>

#include <chrono>
#include <atomic>
#include <functional>
#include <thread>

#include "db/db.h"
#include "meet/wkmeergedit.h"
#include "meet/wkmeldedit_page.h"
#include "meet/wkpick_page.h"
#include "online/http.h"
#include "desks_entries_test.h"
#include "meet_page_test.h"
#include "ui/pagekit.h"
#include "swim/conv.h"
#include "ui/uiForm.h"
#include "tests/db/db_server.h"
#include "ui/ui.h"

namespace {

using desks::Engine;
using desks::DesksPageTest;
using desks::engineName;

TEST_P(DesksPageTest, AnotherDesksWorkShowsWithinTwoSecondsKeepingTheChosenRowAndFocus) {
  if (skipped()) return;
  openAthletes();
  pick("#LII_WKSTAMM_SPORTLER", "Berg, Carl");
  widget("#LII_WKSTAMM_SPORTLER")->setFocus(Qt::MouseFocusReason);
  settle();
  const std::int64_t focus = rt::guiGetFocus();

  // A new athlete sorts above the chosen one, and the chosen one is renamed there.
  elsewhere("INSERT INTO sportler (id, name, vorname, gens, datum, dsvid, verein, nation1, nation2, nation3)"
            " VALUES (9, 'Aal', 'Ann', 0, 20110101, 0, 1, '', '', '')");
  elsewhere("UPDATE sportler SET vorname = 'Carlo', dsvid = 77 WHERE id = 2");
  ASSERT_TRUE(readAnew([] { return lists("Aal, Ann"); }))
      << "the list was not read anew";
  EXPECT_TRUE(lists("Berg, Carlo"));
  EXPECT_FALSE(lists("Berg, Carl"));
  // The same record stays chosen (by its key, its text changed) and the form shows it as stored.
  EXPECT_EQ(chosenAthlete(), 2);
  EXPECT_EQ(text("#STR_WKSTAMM_SPOVORNAME"), "Carlo");
  EXPECT_EQ(text("#STR_WKSTAMM_SPODSV"), "77");
  EXPECT_FALSE(uiFormChanged(id("#BUT_WKSTAMM_SPOSPEICHERN")));
  // The refresh touched neither the focus nor the page shown.
  EXPECT_EQ(rt::guiGetFocus(), focus) << uitest::focusReport();
  EXPECT_EQ(uiContainerStack(3), id("#CON_WKSTAMM"));

  // Nothing more happens while nobody stores anything.
  const std::string status = uiStatusText();
  lookOnce();
  EXPECT_FALSE(lists("Zorn, Zoe"));
  EXPECT_EQ(uiStatusText(), status);
}

// A long list scrolled by the user stays where it was scrolled to when it is read anew.
TEST_P(DesksPageTest, AListReadAnewKeepsWhereItWasScrolledTo) {
  if (skipped()) return;
  for (int i = 0; i < 60; ++i)
    wk({"INSERT INTO sportler (id, name, vorname, gens, datum, dsvid, verein, nation1, nation2, nation3) VALUES (" +
        std::to_string(100 + i) + ", 'Zeh" + std::to_string(10 + i) + "', 'Ida', 0, 20100101, 0, 1, '', '', '')"});
  openAthletes();
  auto* tree = qobject_cast<QTreeWidget*>(widget("#LII_WKSTAMM_SPORTLER"));
  ASSERT_NE(tree, nullptr);
  QTest::qWait(100);
  ASSERT_GT(tree->verticalScrollBar()->maximum(), 10) << "the list must be longer than it is high";
  pick("#LII_WKSTAMM_SPORTLER", "Zeh40, Ida");
  // The user drags the scroll bar away from the chosen row.
  tree->verticalScrollBar()->setValue(5);
  QTest::qWait(50);
  settle();
  const int scrolled = tree->verticalScrollBar()->value();
  elsewhere("INSERT INTO sportler (id, name, vorname, gens, datum, dsvid, verein, nation1, nation2, nation3)"
            " VALUES (9, 'Aal', 'Ann', 0, 20110101, 0, 1, '', '', '')");
  // The meet chooser has the focus (the page put it there): filled anew, it keeps the meet chosen.
  const std::int64_t focus = rt::guiGetFocus();
  const long long meet = state("#COM_WKSTAMM_VERANSTALTUNG");
  ASSERT_TRUE(readAnew([] { return lists("Aal, Ann"); }));
  EXPECT_EQ(tree->verticalScrollBar()->value(), scrolled);
  EXPECT_EQ(chosenAthlete(), 130);
  EXPECT_EQ(rt::guiGetFocus(), focus) << uitest::focusReport();
  EXPECT_EQ(state("#COM_WKSTAMM_VERANSTALTUNG"), meet);
}

TEST_P(DesksPageTest, APageNotShownIsReadAnewWhenShownNext) {
  if (skipped()) return;
  openAthletes();
  pick("#LII_WKSTAMM_SPORTLER", "Adler, Bea");
  menu(43);  // the pools: the athletes' page is no longer shown
  ASSERT_NE(uiContainerStack(3), id("#CON_WKSTAMM"));
  elsewhere("UPDATE sportler SET name = 'Adlerin' WHERE id = 1");
  ASSERT_TRUE(readAnew(
                     [] { return uiContainerRefreshWaits(id("#CON_WKSTAMM")); }));
  EXPECT_TRUE(lists("Adler, Bea"));  // not read while hidden
  menu(48);
  EXPECT_TRUE(lists("Adlerin, Bea"));
  EXPECT_FALSE(uiContainerRefreshWaits(id("#CON_WKSTAMM")));
}

TEST_P(DesksPageTest, TypedValuesStayWhenTheRecordChangesElsewhereAndTheUserIsTold) {
  if (skipped()) return;
  openAthletes();
  pick("#LII_WKSTAMM_SPORTLER", "Berg, Carl");
  typeKeys("#STR_WKSTAMM_SPOVORNAME", "Carla");
  // The user goes on typing in another field: the one typed before has no focus now.
  typeKeys("#STR_WKSTAMM_SPODSV", "55");
  ASSERT_TRUE(uiFormChanged(id("#BUT_WKSTAMM_SPOSPEICHERN")));

  elsewhere("UPDATE sportler SET name = 'Bergmann', vorname = 'Karl' WHERE id = 2");
  ASSERT_TRUE(readAnew([] { return lists("Bergmann, Karl"); }));
  EXPECT_NE(uiStatusText().find("an einem anderen Arbeitsplatz geändert"), std::string::npos) << uiStatusText();
  // What was typed stays, in the field left and in the field with the focus; the name the user
  // did not touch stays as the form was shown too (its save asks).
  EXPECT_EQ(text("#STR_WKSTAMM_SPOVORNAME"), "Carla");
  EXPECT_EQ(text("#STR_WKSTAMM_SPODSV"), "55");
  EXPECT_EQ(text("#STR_WKSTAMM_SPONAME"), "Berg");
  EXPECT_EQ(rt::guiGetFocus(), id("#STR_WKSTAMM_SPODSV")) << uitest::focusReport() << uitest::focusReport();
  EXPECT_EQ(chosenAthlete(), 2);
  EXPECT_TRUE(uiFormChanged(id("#BUT_WKSTAMM_SPOSPEICHERN")));
  EXPECT_EQ(q("SELECT name, vorname, dsvid FROM sportler WHERE id = 2"),
            (std::vector<std::string>{"Bergmann|Karl|0"}));
}

// The look for other desks' work is nobody's command: a server slow to answer it opens no waiting
// window over the field being typed in, which keeps the keyboard and what was typed.
TEST_P(DesksPageTest, ALookThatWaitsForTheServerLeavesTheFieldBeingTypedIn) {
  if (skipped()) return;
  if (GetParam() != Engine::Server) GTEST_SKIP() << "nur der Server lässt eine Abfrage warten";
  struct Shown : QObject {
    int waits = 0;
    bool eventFilter(QObject* o, QEvent* e) override {
      if (e->type() == QEvent::Show && o->isWidgetType() && static_cast<QWidget*>(o)->isWindow() &&
          static_cast<QWidget*>(o)->windowTitle() == "QUV – Verarbeitung")
        ++waits;
      return false;
    }
  } shown;
  qApp->installEventFilter(&shown);
  httpSetWaitDelay(0);
  openAthletes();
  pick("#LII_WKSTAMM_SPORTLER", "Berg, Carl");
  typeKeys("#STR_WKSTAMM_SPOVORNAME", "Carla");
  const std::int64_t field = id("#STR_WKSTAMM_SPOVORNAME");
  ASSERT_EQ(rt::guiGetFocus(), field) << uitest::focusReport();

  // The other desk renames an athlete and then holds the athletes' table a while: the page's reading
  // waits for it.
  elsewhere("UPDATE sportler SET name = 'Adlerin' WHERE id = 1");
  rt::DbConnection& desk = other();
  std::atomic<bool> held{false};
  std::thread holder([&] {
    const rt::DbQuietWaits apart(rt::dbWaitBoundMs());
    rt::DbTransaction t(desk);
    held = rt::dbExec(desk, "LOCK TABLE sportler IN ACCESS EXCLUSIVE MODE");
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    t.commit();
  });
  while (!held) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  const bool read = readAnew([] { return lists("Adlerin, Bea"); });
  holder.join();
  qApp->removeEventFilter(&shown);
  httpSetWaitDelay(-1);
  ASSERT_TRUE(read) << "the list was not read anew";
  EXPECT_EQ(shown.waits, 0);
  EXPECT_EQ(rt::guiGetFocus(), field) << uitest::focusReport();
  EXPECT_EQ(text("#STR_WKSTAMM_SPOVORNAME"), "Carla");
}

TEST_P(DesksPageTest, ASaveWithoutAChangeElsewhereAsksNothing) {
  if (skipped()) return;
  openAthletes();
  pick("#LII_WKSTAMM_SPORTLER", "Berg, Carl");
  typeKeys("#STR_WKSTAMM_SPOVORNAME", "Carla");
  // Another desk changed another record, and this one to what this desk typed: no question.
  elsewhere("UPDATE sportler SET vorname = 'Beate' WHERE id = 1");
  elsewhere("UPDATE sportler SET vorname = 'Carla' WHERE id = 2");
  press("#BUT_WKSTAMM_SPOSPEICHERN");
  EXPECT_EQ(q("SELECT name, vorname FROM sportler WHERE id IN (1, 2) ORDER BY id"),
            (std::vector<std::string>{"Adler|Beate", "Berg|Carla"}));
}

// The answers to the question and what each stores.
struct Answer {
  const char* name;
  int button;           // 1 "Meine Werte", 2 "Gespeicherte Werte", 3 "Abbrechen"
  const char* stored;   // name|vorname|dsvid afterwards
  bool stillChanged;    // the form still holds what was typed, not stored
};

const Answer kAnswers[] = {
    {"KeepMine", 1, "Berg|Carla|55", false},
    // The fields the other desk changed take its values; the user's other change is stored too.
    {"TakeStored", 2, "Bergmann|Karl|55", false},
    {"Cancel", 3, "Bergmann|Karl|0", true},
};

class DesksSaveTest : public DesksPageTest {};

TEST_P(DesksSaveTest, TheQuestionShowsBothValuesAndEachAnswerStoresWhatItSays) {
  if (skipped()) return;
  for (const Answer& a : kAnswers) {
    SCOPED_TRACE(a.name);
    elsewhere("UPDATE sportler SET name = 'Berg', vorname = 'Carl', dsvid = 0 WHERE id = 2");
    openAthletes();
    ASSERT_TRUE(readAnew([] { return lists("Berg, Carl"); }));
    pick("#LII_WKSTAMM_SPORTLER", "Berg, Carl");
    typeKeys("#STR_WKSTAMM_SPOVORNAME", "Carla");
    typeKeys("#STR_WKSTAMM_SPODSV", "55");
    elsewhere("UPDATE sportler SET name = 'Bergmann', vorname = 'Karl' WHERE id = 2");

    const std::vector<uitest::BoxInfo> boxes = press("#BUT_WKSTAMM_SPOSPEICHERN", {a.button});
    ASSERT_EQ(boxes.size(), 1u);
    const std::string& heading = boxes[0].heading;
    EXPECT_NE(heading.find("an einem anderen Arbeitsplatz geändert"), std::string::npos) << heading;
    EXPECT_NE(heading.find("Vorname: Ihre Eingabe „Carla“, gespeichert „Karl“"), std::string::npos) << heading;
    EXPECT_NE(heading.find("Name: Ihre Eingabe „Berg“, gespeichert „Bergmann“"), std::string::npos) << heading;
    // The DSV-ID only this desk changed is no question.
    EXPECT_EQ(heading.find("DSV-ID"), std::string::npos) << heading;
    EXPECT_EQ(boxes[0].labels, (std::vector<std::string>{"Meine Werte", "Gespeicherte Werte", "Abbrechen"}));

    EXPECT_EQ(q("SELECT name, vorname, dsvid FROM sportler WHERE id = 2"), (std::vector<std::string>{a.stored}));
    EXPECT_EQ(uiFormChanged(id("#BUT_WKSTAMM_SPOSPEICHERN")), a.stillChanged);
    // A cancelled save keeps what was typed and asks again when pressed again: nothing is
    // overwritten unasked.
    if (a.stillChanged) {
      EXPECT_EQ(text("#STR_WKSTAMM_SPONAME") + "|" + text("#STR_WKSTAMM_SPOVORNAME") + "|" +
                    text("#STR_WKSTAMM_SPODSV"),
                "Berg|Carla|55");
      EXPECT_EQ(press("#BUT_WKSTAMM_SPOSPEICHERN", {3}).size(), 1u);
      EXPECT_EQ(q("SELECT name, vorname, dsvid FROM sportler WHERE id = 2"), (std::vector<std::string>{a.stored}));
      press("#BUT_WKSTAMM_SPOSPEICHERN", {2});
    }
    EXPECT_EQ(q("SELECT COUNT(*) FROM sportler"), (std::vector<std::string>{"4"}));
  }
}

// Two programs: a second process stores the record this desk shows, then this desk saves it.
TEST_P(DesksSaveTest, ASecondProcessSavingTheSameRecordGetsNoSilentOverwrite) {
  if (skipped()) return;
  openAthletes();
  pick("#LII_WKSTAMM_SPORTLER", "Adler, Bea");
  typeKeys("#STR_WKSTAMM_SPONAME", "Adler-Ost");

  ASSERT_TRUE(inSecondProcess("UPDATE sportler SET name = ?, dsvid = ? WHERE id = ?", {"Adler-West", 4711, 1}));

  const std::vector<uitest::BoxInfo> boxes = press("#BUT_WKSTAMM_SPOSPEICHERN", {3});
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].heading.find("Name: Ihre Eingabe „Adler-Ost“, gespeichert „Adler-West“"), std::string::npos)
      << boxes[0].heading;
  EXPECT_NE(boxes[0].heading.find("DSV-ID: Ihre Eingabe „111“, gespeichert „4711“"), std::string::npos)
      << boxes[0].heading;
  EXPECT_EQ(q("SELECT name, dsvid FROM sportler WHERE id = 1"), (std::vector<std::string>{"Adler-West|4711"}));
  EXPECT_EQ(text("#STR_WKSTAMM_SPONAME"), "Adler-Ost");
}

// The same rule on another page: the pools' list and form.
TEST_P(DesksSaveTest, ThePoolsPageRefreshesAndItsSaveAsksToo) {
  if (skipped()) return;
  menu(43);
  ASSERT_EQ(uiContainerStack(3), id("#CON_WKANLAGE"));
  pick("#LII_WKANLAGEN", "Hallenbad");
  elsewhere("INSERT INTO anlage (id, name, ort, bahnlaenge, erstebahn, letztebahn) VALUES (2, 'Freibad', 'Eutin', 50, 1, 8)");
  ASSERT_TRUE(readAnew([] { return rowOf("#LII_WKANLAGEN", "Freibad") >= 0; }));
  EXPECT_EQ(pagekit::chosenRecord(id("#LII_WKANLAGEN")), 1);
  EXPECT_EQ(text("#STR_WKANLAGE_ORT"), "Kiel");

  typeKeys("#STR_WKANLAGE_ORT", "Kiel-Nord");
  elsewhere("UPDATE anlage SET ort = 'Lübeck', name = 'Hallenbad Süd' WHERE id = 1");
  const std::vector<uitest::BoxInfo> boxes = press("#BUT_WKANLAGE_SPEICHERN", {1});
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].heading.find("Ort: Ihre Eingabe „Kiel-Nord“, gespeichert „Lübeck“"), std::string::npos)
      << boxes[0].heading;
  EXPECT_NE(boxes[0].heading.find("Name: Ihre Eingabe „Hallenbad“, gespeichert „Hallenbad Süd“"), std::string::npos)
      << boxes[0].heading;
  EXPECT_EQ(q("SELECT name, ort FROM anlage WHERE id = 1"), (std::vector<std::string>{"Hallenbad|Kiel-Nord"}));
}

// The entries page: the athlete's entries as another desk changed them, the entry time being typed
// kept with its row, and a row shown but not typed in showing what is stored.
class DesksEntriesTest : public desks::DesksEntriesFixture {
 protected:
  void SetUp() override {
    DesksEntriesFixture::SetUp();
    if (!ready()) return;
    wk({"INSERT INTO start (id, sportler, staffel, wettkampf, lauf, bahn, meldezeit, endzeit, status)"
        " VALUES (1, 1, -1, 1, 0, 0, 6000, 0, 0)"});
  }
  static constexpr const char* kAthletes = desks::entries_page::kAthletes;
  static constexpr const char* kEvents = desks::entries_page::kEvents;
  static constexpr const char* kTime = desks::entries_page::kTime;
  static int rowNamed(const std::string& list, const std::string& name) {
    const std::vector<std::string> names = column(list, 1);
    for (std::size_t i = 0; i < names.size(); ++i)
      if (names[i] == name) return static_cast<int>(i);
    return -1;
  }
  static std::string entryTime(int row) { return column(kEvents, 4).at(static_cast<std::size_t>(row)); }
  static std::vector<std::string> stored() {
    return q("SELECT wettkampf || ':' || meldezeit FROM start WHERE sportler = 1 ORDER BY wettkampf");
  }
};

TEST_P(DesksEntriesTest, AnotherDesksEntriesShowWhileTheTimeBeingTypedStaysWithItsRow) {
  if (skipped()) return;
  menu(49);
  ASSERT_EQ(uiContainerStack(3), id("#CON_WKMELDEDIT"));
  ASSERT_GE(rowNamed(kAthletes, "Adler"), 0);
  clickRow(kAthletes, rowNamed(kAthletes, "Adler"));
  ASSERT_EQ(column(kEvents, 0), (std::vector<std::string>{"1", "3"}));
  ASSERT_EQ(entryTime(0), "1:00,00");
  clickRow(kEvents, 0);
  typeKeys(kTime, "1:05,00");

  // The other desk enters her for the second event, changes the time being typed over and adds an
  // athlete to the club.
  elsewhere("INSERT INTO start (id, sportler, staffel, wettkampf, lauf, bahn, meldezeit, endzeit, status)"
            " VALUES (2, 1, -1, 3, 0, 0, 7000, 0, 0)");
  elsewhere("UPDATE start SET meldezeit = 6200 WHERE id = 1");
  elsewhere("INSERT INTO sportler (id, name, vorname, gens, datum, dsvid, verein, nation1, nation2, nation3)"
            " VALUES (9, 'Aal', 'Ann', 0, 20110101, 0, 1, '', '', '')");
  ASSERT_TRUE(readAnew([] { return rowNamed(kAthletes, "Aal") >= 0; }))
      << "the athletes were not read anew";
  EXPECT_EQ(pagekit::chosenRecord(id(kAthletes)), 1);
  EXPECT_EQ(entryTime(1), "1:10,00");
  EXPECT_TRUE((rt::guiGetItemState(id(kEvents), 1) & rt::kGuiItemChecked) != 0);
  // The row typed in keeps what it showed, the field what was typed, and the keys stay there.
  EXPECT_EQ(state(kEvents), 0);
  EXPECT_EQ(entryTime(0), "1:00,00");
  EXPECT_EQ(text(kTime), "1:05,00");
  EXPECT_EQ(rt::guiGetFocus(), id(kTime)) << uitest::focusReport();
  EXPECT_EQ(stored(), (std::vector<std::string>{"1:6200", "3:7000"}));
  // Insert takes the typed time over the other desk's change after the question; the other desk's
  // entry stays.
  EXPECT_EQ(acting(
                [] {
                  uiEventPost(kUiEventMenu, kUiWinMain, 70);
                  pump();
                },
                {1})
                .size(),
            1u);
  EXPECT_EQ(stored(), (std::vector<std::string>{"1:6500", "3:7000"}));

  // A row shown in the field but not typed in, the keys elsewhere: field and row show what the other
  // desk stored, so leaving the row writes no old time back.
  clickRow(kEvents, 1);
  ASSERT_TRUE(enabled(kTime));
  ASSERT_EQ(text(kTime), "1:10,00");
  widget(kAthletes)->setFocus(Qt::MouseFocusReason);
  settle();
  elsewhere("UPDATE start SET meldezeit = 7100 WHERE id = 2");
  ASSERT_TRUE(readAnew([] { return entryTime(1) == "1:11,00"; }))
      << "the entries were not read anew";
  EXPECT_EQ(text(kTime), "1:11,00");
  EXPECT_EQ(state(kEvents), 1);
  clickRow(kEvents, 0);
  EXPECT_EQ(stored(), (std::vector<std::string>{"1:6500", "3:7100"}));
}

// The seeding page: the overview and the choosers as another desk changed the events, the scope,
// the competition chosen and the remark being typed kept.
class DesksSeedingTest : public DesksPageTest {
 protected:
  void SetUp() override {
    DesksPageTest::SetUp();
    if (HasFatalFailure() || skipped() || IsSkipped()) return;
    wk({"INSERT INTO wettkampf (id, abschnitt, nr, sortpos, name, distanz, schwimmart, gens) VALUES (1, 1, 1, 1, 'Lagen', 100, 5, 0)",
        "INSERT INTO wettkampf (id, abschnitt, nr, sortpos, name, distanz, schwimmart, gens) VALUES (2, 1, 2, 2, 'Brust', 100, 3, 0)"});
  }
  void addPageModules() override {
    DesksPageTest::addPageModules();
    addModule("wksetzen");
  }
};

TEST_P(DesksSeedingTest, TheOverviewShowsAnotherDesksEventsKeepingTheScopeAndTheRemark) {
  if (skipped()) return;
  menu(54);
  ASSERT_EQ(uiContainerStack(3), id("#CON_WKSETZEN"));
  ASSERT_EQ(column("#LII_WKSETZEN_LISTE", 1), (std::vector<std::string>{"1", "2"}));
  rt::guiSetState(id("#OPT_WKSETZEN_WETTKAMPF"), 1);
  click("#OPT_WKSETZEN_WETTKAMPF");
  choose("#COM_WKSETZEN_WETTKAMPF", 1);
  ASSERT_EQ(wkpickChosen(id("#COM_WKSETZEN_WETTKAMPF")), 2);
  choose("#LII_WKSETZEN_LISTE", 1);
  typeKeys("#STR_WKSETZEN_BEMERKUNG", "Probe");

  elsewhere("INSERT INTO wettkampf (id, abschnitt, nr, sortpos, name, distanz, schwimmart, gens)"
            " VALUES (3, 1, 3, 3, 'Kraul', 100, 1, 0)");
  elsewhere("UPDATE wettkampf SET name = 'Brust lang' WHERE id = 2");
  ASSERT_TRUE(readAnew(
                     [] { return column("#LII_WKSETZEN_LISTE", 1) == std::vector<std::string>{"1", "2", "3"}; }))
      << "the overview was not read anew";
  EXPECT_EQ(column("#LII_WKSETZEN_LISTE", 2).at(1), "Brust lang");
  EXPECT_EQ(pagekit::chosenRecord(id("#LII_WKSETZEN_LISTE")), 2);
  EXPECT_EQ(items("#COM_WKSETZEN_WETTKAMPF").size(), 3u);
  EXPECT_EQ(wkpickChosen(id("#COM_WKSETZEN_WETTKAMPF")), 2);
  EXPECT_EQ(state("#OPT_WKSETZEN_WETTKAMPF"), 1);
  EXPECT_TRUE(enabled("#COM_WKSETZEN_WETTKAMPF"));
  EXPECT_EQ(text("#STR_WKSETZEN_BEMERKUNG"), "Probe");
  EXPECT_EQ(rt::guiGetFocus(), id("#STR_WKSETZEN_BEMERKUNG")) << uitest::focusReport();
}

// The start-list editor: the list as another desk changed it, the start being edited left unwritten
// with what was typed, and a start shown but not edited showing what is stored.
class DesksStartListTest : public DesksPageTest {
 protected:
  void SetUp() override {
    DesksPageTest::SetUp();
    if (HasFatalFailure() || skipped() || IsSkipped()) return;
    wk({"INSERT INTO wettkampf (id, abschnitt, nr, sortpos, name, anz, distanz, schwimmart, gens)"
        " VALUES (1, 1, 1, 1, '100 m Freistil', 1, 100, 0, 2)",
        "INSERT INTO lauf (id, wettkampf, nr, zeit, doppel, pausenach, pausetext) VALUES (11, 1, 1, 0, 0, 0, '')",
        "INSERT INTO lauf (id, wettkampf, nr, zeit, doppel, pausenach, pausetext) VALUES (12, 1, 2, 0, 0, 0, '')",
        "INSERT INTO start (id, sportler, staffel, wettkampf, lauf, bahn, meldezeit, status) VALUES (101, 1, -1, 1, 11, 3, 6000, 0)",
        "INSERT INTO start (id, sportler, staffel, wettkampf, lauf, bahn, meldezeit, status) VALUES (102, 2, -1, 1, 11, 4, 6100, 0)"});
  }
  void addPageModules() override {
    DesksPageTest::addPageModules();
    addModule("wkmeergedit");
  }
  static constexpr const char* kList = "#LII_WKMEERGEDIT_WETTKAMPF";
  static constexpr const char* kTime = "#STR_WKMEERGEDIT_STARTMELDEZEIT";
  static int rowOfStart(std::int64_t start) {
    return pagekit::rowOfRecord(id(kList), wkmeergeditKey(WKMEERGEDIT_START, start));
  }
  static std::string timeOf(std::int64_t start) {
    const int row = rowOfStart(start);
    return row < 0 ? "-" : column(kList, 4).at(static_cast<std::size_t>(row));
  }
  static std::string time(std::int64_t hundredths) { return convTime(hundredths, "", CONV_DB, CONV_GERMAN); }
};

TEST_P(DesksStartListTest, AnotherDesksStartsShowWhileTheStartBeingEditedKeepsWhatWasTyped) {
  if (skipped()) return;
  menu(55);
  ASSERT_EQ(uiContainerStack(3), id("#CON_WKMEERGEDIT"));
  ASSERT_GE(rowOfStart(101), 0);
  choose(kList, rowOfStart(101));
  ASSERT_EQ(text(kTime), time(6000));
  typeKeys(kTime, QString::fromStdString(time(6200)));

  elsewhere("UPDATE start SET meldezeit = 6300 WHERE id = 102");
  elsewhere("INSERT INTO start (id, sportler, staffel, wettkampf, lauf, bahn, meldezeit, status)"
            " VALUES (103, 3, -1, 1, 12, 1, 7000, 0)");
  ASSERT_TRUE(readAnew([] { return rowOfStart(103) >= 0; }))
      << "the start list was not read anew";
  EXPECT_EQ(timeOf(102), time(6300));
  EXPECT_EQ(pagekit::chosenRecord(id(kList)), wkmeergeditKey(WKMEERGEDIT_START, 101));
  EXPECT_EQ(text(kTime), time(6200));
  EXPECT_EQ(rt::guiGetFocus(), id(kTime)) << uitest::focusReport();
  // The refresh wrote nothing of what is typed; the button does.
  EXPECT_EQ(q("SELECT meldezeit FROM start WHERE id = 101"), (std::vector<std::string>{"6000"}));
  click("#BUT_WKMEERGEDIT_STARTSPEICHERN");
  EXPECT_EQ(q("SELECT id || ':' || meldezeit FROM start ORDER BY id"),
            (std::vector<std::string>{"101:6200", "102:6300", "103:7000"}));

  // A start shown and not edited, the keys elsewhere: the field shows what the other desk stored.
  choose(kList, rowOfStart(102));
  ASSERT_EQ(text(kTime), time(6300));
  widget(kList)->setFocus(Qt::MouseFocusReason);
  settle();
  elsewhere("UPDATE start SET meldezeit = 6400 WHERE id = 102");
  ASSERT_TRUE(readAnew([] { return timeOf(102) == time(6400); }));
  EXPECT_EQ(text(kTime), time(6400));
  choose(kList, rowOfStart(101));
  EXPECT_EQ(q("SELECT meldezeit FROM start WHERE id = 102"), (std::vector<std::string>{"6400"}));
}

// The schedule: read anew keeping the chosen entry and element and the value being typed; changes
// stored into the working schedule and not yet written keep it as it is.
class DesksScheduleTest : public DesksPageTest {
 protected:
  void SetUp() override {
    DesksPageTest::SetUp();
    if (HasFatalFailure() || skipped() || IsSkipped()) return;
    wk({"UPDATE abschnitt SET beginn = 90000, ende = 0, relativ = '', einlass = 83000 WHERE id = 1",
        "UPDATE abschnitt SET beginn = 3000, ende = 0, relativ = '' WHERE id = 2",
        "INSERT INTO wettkampf (id, abschnitt, nr, sortpos, distanz, schwimmart, anz, pauselauf, pausenach, pausetext,"
        " beginn, ende, gens) VALUES (1, 1, 1, 1, 100, 0, 1, 30, 0, '', 0, 0, 2)",
        "INSERT INTO lauf (id, wettkampf, nr, zeit, doppel, pausenach, pausetext) VALUES (11, 1, 1, 0, 0, 0, '')"});
  }
  void addPageModules() override {
    DesksPageTest::addPageModules();
    addModule("wkztplan");
  }
  static constexpr const char* kComplete = "#LII_WKZTPLAN_KOMPLETT";
  static constexpr const char* kSingle = "#LII_WKZTPLAN_EINZEL";
  static bool lists(const std::string& entry) { return rowOf(kComplete, entry) >= 0; }
};

TEST_P(DesksScheduleTest, TheScheduleIsReadAnewKeepingTheEntryTheElementAndWhatIsTyped) {
  if (skipped()) return;
  menu(56);
  ASSERT_EQ(uiContainerStack(3), id("#CON_WKZTPLAN"));
  pick(kComplete, "Abschnitt 1");
  choose(kSingle, 0);  // "Einlass"
  ASSERT_EQ(text("#STR_WKZTPLAN_WERT1"), "08");
  typeKeys("#STR_WKZTPLAN_WERT1", "07");

  elsewhere("INSERT INTO lauf (id, wettkampf, nr, zeit, doppel, pausenach, pausetext) VALUES (12, 1, 2, 0, 0, 0, '')");
  ASSERT_TRUE(readAnew([] { return lists("      Lauf 2"); }))
      << "the schedule was not read anew";
  EXPECT_EQ(rowOf(kComplete, "Abschnitt 1"), state(kComplete));
  EXPECT_EQ(state(kSingle), 0);
  EXPECT_EQ(text("#STR_WKZTPLAN_WERT1"), "07");
  EXPECT_EQ(rt::guiGetFocus(), id("#STR_WKZTPLAN_WERT1")) << uitest::focusReport();

  // Stored into the working schedule, not yet written: another desk's change waits for it.
  click("#BUT_WKZTPLAN_SPEICHERN");
  elsewhere("INSERT INTO lauf (id, wettkampf, nr, zeit, doppel, pausenach, pausetext) VALUES (13, 1, 3, 0, 0, 0, '')");
  lookOnce();
  EXPECT_FALSE(lists("      Lauf 3"));
  EXPECT_EQ(column(kSingle, 1).at(0), "07:30 Uhr");
  // Written by the recalculation, the schedule is read with the other desk's heat.
  click("#BUT_WKZTPLAN_NEU");
  EXPECT_EQ(q("SELECT einlass FROM abschnitt WHERE id = 1"), (std::vector<std::string>{"73000"}));
  EXPECT_TRUE(lists("      Lauf 3"));
}

INSTANTIATE_TEST_SUITE_P(Engines, DesksPageTest, testing::Values(Engine::File, Engine::Server), engineName);
INSTANTIATE_TEST_SUITE_P(Engines, DesksSaveTest, testing::Values(Engine::File, Engine::Server), engineName);
INSTANTIATE_TEST_SUITE_P(Engines, DesksEntriesTest, testing::Values(Engine::File, Engine::Server), engineName);
INSTANTIATE_TEST_SUITE_P(Engines, DesksSeedingTest, testing::Values(Engine::File, Engine::Server), engineName);
INSTANTIATE_TEST_SUITE_P(Engines, DesksStartListTest, testing::Values(Engine::File, Engine::Server), engineName);
INSTANTIATE_TEST_SUITE_P(Engines, DesksScheduleTest, testing::Values(Engine::File, Engine::Server), engineName);

}  // namespace
