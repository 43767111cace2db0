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
#include <functional>

#include "db/db.h"
#include "meet_page_test.h"
#include "ui/pagekit.h"
#include "ui/uiForm.h"
#include "tests/db/db_server.h"
#include "ui/ui.h"

namespace {

enum class Engine { File, Server };

class DesksPageTest : public MeetPageTest, public testing::WithParamInterface<Engine> {
 protected:
  void SetUp() override {
    MeetPageTest::SetUp();
    if (HasFatalFailure()) return;
    if (GetParam() == Engine::Server) {
      // The server run is the ctest run "pg.", which names the server.
      if (!testdb::serverWanted()) GTEST_SKIP() << "QUV_TEST_PG nennt keinen Server";
      if (!testdb::serverForTest(server_)) return;
      DB_DATABASE& wk = dbDatabaseWk();
      dbCloseFile(wk.iHandle, wk.zPath);
      wk.iServer = 1;
      wk.zServerHost = server_.zHost;
      wk.iServerPort = server_.iPort;
      wk.zServerDatabase = server_.zDatabase;
      wk.zServerUser = server_.zUser;
      wk.zServerPass = server_.zPassword;
      wk.zServerSchema = server_.zSchema;
      ASSERT_EQ(dbOpenCompetition(), 1);
    }
    // This desk starts counting the other desks' work now, as the main window does at the start.
    rt::dbChangedElsewhere(*dbConnection(dbDatabaseWk().iHandle));
    meets();
  }
  void TearDown() override {
    other_.reset();
    MeetPageTest::TearDown();
    testdb::dropServerSchema(server_);
  }
  bool skipped() const { return GetParam() == Engine::Server && server_.zSchema.empty(); }

  // The other desk: a connection of its own to the same database.
  rt::DbConnection& other() {
    if (!other_) {
      std::string error;
      other_ = GetParam() == Engine::Server ? rt::dbOpenServer(server_, &error)
                                            : rt::dbOpen(dbDatabaseWk().zPath, &error);
      EXPECT_TRUE(other_) << error;
    }
    return *other_;
  }
  void elsewhere(const std::string& sql) {
    std::string error;
    ASSERT_TRUE(rt::dbExec(other(), sql, {}, &error)) << sql << ": " << error;
  }

  // Lets the program run, as it does between the user's keys, until the condition holds or the
  // time is up; true when it held.
  static bool within(std::chrono::milliseconds limit, const std::function<bool()>& condition) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
      QTest::qWait(20);
      pump();
      if (condition()) return true;
    }
    return condition();
  }

  static void openAthletes() {
    menu(48);
    ASSERT_EQ(uiContainerStack(3), id("#CON_WKSTAMM"));
    clickTab("#PAN_WKSTAMM", 1);
  }
  // The user types into a field with the keyboard: the old text is selected and typed over.
  static void typeKeys(const std::string& field, const QString& keys) {
    QWidget* w = widget(field);
    w->setFocus(Qt::MouseFocusReason);
    settle();
    QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(w, keys);
    settle();
  }
  static std::int64_t chosenAthlete() { return pagekit::chosenRecord(id("#LII_WKSTAMM_SPORTLER")); }
  static bool lists(const std::string& name) { return rowOf("#LII_WKSTAMM_SPORTLER", name) >= 0; }

  rt::DbServer server_;
  rt::DbHandle other_;
};

std::string engineName(const testing::TestParamInfo<Engine>& info) {
  return info.param == Engine::File ? "File" : "Server";
}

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
  ASSERT_TRUE(within(std::chrono::milliseconds(2000), [] { return lists("Aal, Ann"); }))
      << "the list was not read anew within two seconds";
  EXPECT_TRUE(lists("Berg, Carlo"));
  EXPECT_FALSE(lists("Berg, Carl"));
  // The same record stays chosen (by its key, its text changed) and the form shows it as stored.
  EXPECT_EQ(chosenAthlete(), 2);
  EXPECT_EQ(text("#STR_WKSTAMM_SPOVORNAME"), "Carlo");
  EXPECT_EQ(text("#STR_WKSTAMM_SPODSV"), "77");
  EXPECT_FALSE(uiFormChanged(id("#BUT_WKSTAMM_SPOSPEICHERN")));
  // The refresh touched neither the focus nor the page shown.
  EXPECT_EQ(rt::guiGetFocus(), focus);
  EXPECT_EQ(uiContainerStack(3), id("#CON_WKSTAMM"));

  // Nothing more happens while nobody stores anything.
  const std::string status = uiStatusText();
  EXPECT_FALSE(within(std::chrono::milliseconds(1200), [] { return lists("Zorn, Zoe"); }));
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
  ASSERT_TRUE(within(std::chrono::milliseconds(2000), [] { return lists("Aal, Ann"); }));
  EXPECT_EQ(tree->verticalScrollBar()->value(), scrolled);
  EXPECT_EQ(chosenAthlete(), 130);
  EXPECT_EQ(rt::guiGetFocus(), focus);
  EXPECT_EQ(state("#COM_WKSTAMM_VERANSTALTUNG"), meet);
}

TEST_P(DesksPageTest, APageNotShownIsReadAnewWhenShownNext) {
  if (skipped()) return;
  openAthletes();
  pick("#LII_WKSTAMM_SPORTLER", "Adler, Bea");
  menu(43);  // the pools: the athletes' page is no longer shown
  ASSERT_NE(uiContainerStack(3), id("#CON_WKSTAMM"));
  elsewhere("UPDATE sportler SET name = 'Adlerin' WHERE id = 1");
  ASSERT_TRUE(within(std::chrono::milliseconds(2000),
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
  ASSERT_TRUE(within(std::chrono::milliseconds(2000), [] { return lists("Bergmann, Karl"); }));
  EXPECT_NE(uiStatusText().find("an einem anderen Arbeitsplatz geändert"), std::string::npos) << uiStatusText();
  // What was typed stays, in the field left and in the field with the focus; the name the user
  // did not touch stays as the form was shown too (its save asks).
  EXPECT_EQ(text("#STR_WKSTAMM_SPOVORNAME"), "Carla");
  EXPECT_EQ(text("#STR_WKSTAMM_SPODSV"), "55");
  EXPECT_EQ(text("#STR_WKSTAMM_SPONAME"), "Berg");
  EXPECT_EQ(rt::guiGetFocus(), id("#STR_WKSTAMM_SPODSV"));
  EXPECT_EQ(chosenAthlete(), 2);
  EXPECT_TRUE(uiFormChanged(id("#BUT_WKSTAMM_SPOSPEICHERN")));
  EXPECT_EQ(q("SELECT name, vorname, dsvid FROM sportler WHERE id = 2"),
            (std::vector<std::string>{"Bergmann|Karl|0"}));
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
    ASSERT_TRUE(within(std::chrono::milliseconds(2000), [] { return lists("Berg, Carl"); }));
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

  const std::string path = dbDatabaseWk().zPath;
  const bool server = GetParam() == Engine::Server;
  const rt::DbServer serverOf = server_;
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The other desk: its own program with its own connection, saving the athlete in one
    // transaction as a desk does.
    rt::DbHandle db = server ? rt::dbOpenServer(serverOf) : rt::dbOpen(path);
    bool ok = db != nullptr;
    if (ok) {
      rt::DbTransaction t(*db);
      ok = rt::dbExec(*db, "UPDATE sportler SET name = ?, dsvid = ? WHERE id = ?", {"Adler-West", 4711, 1}) &&
           t.commit();
    }
    _exit(ok ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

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
  ASSERT_TRUE(within(std::chrono::milliseconds(2000), [] { return rowOf("#LII_WKANLAGEN", "Freibad") >= 0; }));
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

INSTANTIATE_TEST_SUITE_P(Engines, DesksPageTest, testing::Values(Engine::File, Engine::Server), engineName);
INSTANTIATE_TEST_SUITE_P(Engines, DesksSaveTest, testing::Values(Engine::File, Engine::Server), engineName);

}  // namespace
