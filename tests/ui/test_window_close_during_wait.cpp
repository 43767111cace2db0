// The user's close of the main window (the window manager's close, Alt+F4) while a statement waits
// for the database server: the wait ends as "Abbrechen" ends it, the close reaches the main loop
// once, and no report of the failed statement holds the end.
#include <QMainWindow>
#include <QTimer>

#include <chrono>

#include "app/main.h"
#include "app/sys.h"
#include "app/sysend.h"
#include "rt/gui/closing.h"
#include "rt/gui/gui_qt.h"
#include "tests/db/db_server.h"
#include "ui/ui.h"
#include "ui_test.h"

namespace {

using namespace uitest;

// The closes of the main window waiting in the queue, taken from it.
int takeCloses() {
  int closes = 0;
  for (rt::GuiEvent e = rt::guiWaitEvent(0); e.kind != rt::kGuiEventNone; e = rt::guiWaitEvent(0))
    if (e.kind == rt::kGuiEventCloseWindow && e.window == kUiWinMain) ++closes;
  return closes;
}

class CloseDuringWaitTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    ASSERT_TRUE(rt::guiWindowOpen(kUiWinMain, 0, 0, 300, 200, "QUV", 0));
    takeCloses();
    rt::dbSetQuitting(false);
    sysSetEnding(false);
  }
  void TearDown() override {
    rt::dbSetQuitting(false);
    sysSetEnding(false);
    rt::guiWindowClose(kUiWinMain);
    UiTest::TearDown();
  }
  // The window manager's close: Qt's close event of the window.
  static void closeMainWindow() { rt::guiWindowWidget(kUiWinMain)->close(); }
};

}  // namespace

// A close during the wait: seen whether the event still waits in the queue or the waiting window's
// loop took it (dropped), and whether it came during the wait or before it (still queued). The
// wait and every later one before the main loop takes the close end as cancelled; the close
// reaches the main loop exactly once; a report (one button) is not shown meanwhile, a question is.
TEST_F(CloseDuringWaitTest, TheWaitSeesTheCloseAndTheMainLoopGetsItOnce) {
  struct Row {
    const char* name;
    bool before;   // the close came before the wait and waits in the queue
    bool dropped;  // the waiting window's loop took the close event from the queue
  };
  for (const Row row : {Row{"während, in der Schlange", false, false}, Row{"während, verworfen", false, true},
                        Row{"vorher, in der Schlange", true, false}}) {
    SCOPED_TRACE(row.name);
    if (row.before) closeMainWindow();
    EXPECT_FALSE(mainDatabaseWait(rt::DbWaitStep::Begin));
    if (!row.before) {
      EXPECT_FALSE(mainDatabaseWait(rt::DbWaitStep::Idle));
      EXPECT_FALSE(rt::dbQuitting());
      closeMainWindow();
    }
    if (row.dropped) {
      EXPECT_EQ(takeCloses(), 1);
    }
    EXPECT_TRUE(mainDatabaseWait(rt::DbWaitStep::Idle));
    EXPECT_TRUE(rt::dbQuitting());
    EXPECT_TRUE(sysEnding());
    // The failed statement's report is not shown (a box would wait here for an answer).
    const std::int64_t shownBefore = sysMessageShowCount();
    sysMessageAdd("db", "Datenbankfehler: Der Vorgang wurde abgebrochen.", 2);
    EXPECT_EQ(sysMessageShow("Datenbankabfrage", "db", -1, 0, 1, "OK"), 1);
    EXPECT_EQ(sysMessageShowCount(), shownBefore + 1);
    EXPECT_FALSE(boxOpen());
    // A question is still asked.
    const std::vector<BoxInfo> asked = answeringEveryBox(
        [] { sysMessageShow("Soll QUV wirklich beendet werden?", "", 4, 0, 1, "Ja", 0, "Nein"); });
    EXPECT_EQ(asked.size(), 1u);
    // A question with lines shows them; lines whose box comes after the main loop took the close
    // are shown then.
    sysMessageAdd("quit", "Die Endzeit von Bahn 3 ist nicht gespeichert.", 4);
    sysMessageAdd("later", "Die Startliste ist nicht geschrieben.", 2);
    const std::vector<BoxInfo> keyed = answeringEveryBox(
        [] { sysMessageShow("QUV beenden", "quit", 4, 0, 1, "Ja", 0, "Nein"); });
    ASSERT_EQ(keyed.size(), 1u);
    EXPECT_NE(keyed[0].list.find("Bahn 3 ist nicht gespeichert"), std::string::npos) << keyed[0].list;
    EXPECT_FALSE(mainDatabaseWait(rt::DbWaitStep::End));
    // The caller's next statement before the main loop took the close ends at once too.
    EXPECT_FALSE(mainDatabaseWait(rt::DbWaitStep::Begin));
    if (row.dropped) {
      EXPECT_EQ(takeCloses(), 1);
    }
    EXPECT_TRUE(mainDatabaseWait(rt::DbWaitStep::Idle));
    EXPECT_FALSE(mainDatabaseWait(rt::DbWaitStep::End));
    EXPECT_TRUE(rt::guiWindowCloseQueued(kUiWinMain));
    // The main loop takes it: once.
    EXPECT_EQ(takeCloses(), 1);
    mainCloseTaken();
    EXPECT_FALSE(sysEnding());
    // The report went to the error output only: nothing of it is shown later. The lines of a box
    // still to come are in the window's list again.
    EXPECT_TRUE(answeringEveryBox([] { sysMessageShow("Datenbankabfrage", "db", -1, 0, 1, "OK"); }).empty());
    EXPECT_NE(uiMessageList("later"), nullptr);
    const std::vector<BoxInfo> later =
        answeringEveryBox([] { sysMessageShow("Startliste", "later", 2, 0, 1, "OK"); });
    ASSERT_EQ(later.size(), 1u);
    EXPECT_NE(later[0].list.find("nicht geschrieben"), std::string::npos) << later[0].list;
    // From now on a line goes to the window's list at once, as before the close.
    sysMessageAdd("now", "Eine Zeile.", 2);
    EXPECT_NE(uiMessageList("now"), nullptr);
    answeringEveryBox([] { sysMessageShow("Jetzt", "now", 2, 0, 1, "OK"); });
    // The quit's own statements wait again without being cancelled (but shortly).
    EXPECT_FALSE(mainDatabaseWait(rt::DbWaitStep::Begin));
    EXPECT_FALSE(mainDatabaseWait(rt::DbWaitStep::Idle));
    EXPECT_FALSE(mainDatabaseWait(rt::DbWaitStep::End));
    EXPECT_FALSE(rt::guiWindowCloseQueued(kUiWinMain));
    EXPECT_TRUE(rt::dbQuitting());
    // The user stays ("Nein" to the quit's question): the ordinary waits again.
    mainCloseAnswered(false);
    EXPECT_FALSE(rt::dbQuitting());
    EXPECT_EQ(takeCloses(), 0);
  }
  // The program ends: the short waits stay.
  closeMainWindow();
  mainDatabaseWait(rt::DbWaitStep::Begin);
  EXPECT_TRUE(mainDatabaseWait(rt::DbWaitStep::Idle));
  mainDatabaseWait(rt::DbWaitStep::End);
  EXPECT_EQ(takeCloses(), 1);
  mainCloseTaken();
  mainCloseAnswered(true);
  EXPECT_TRUE(rt::dbQuitting());
}

// Without a close nothing changes: the wait goes on, reports are shown, and a close the main loop
// handled before the wait does not end it.
TEST_F(CloseDuringWaitTest, WithoutACloseTheWaitGoesOn) {
  closeMainWindow();
  EXPECT_EQ(takeCloses(), 1);
  // Other events of the main window and the close of another window wait in the queue.
  constexpr long long kOtherWindow = 77;
  ASSERT_TRUE(rt::guiWindowOpen(kOtherWindow, 0, 0, 100, 100, "", rt::kGuiWindowInvisible));
  rt::guiPostEvent(rt::kGuiEventSizeWindow, kUiWinMain, 0);
  rt::guiWindowWidget(kOtherWindow)->close();
  EXPECT_EQ(rt::guiWindowCloseRequests(kOtherWindow), 1u);
  EXPECT_FALSE(rt::guiWindowCloseQueued(kUiWinMain));
  EXPECT_TRUE(rt::guiWindowCloseQueued(kOtherWindow));
  EXPECT_FALSE(mainDatabaseWait(rt::DbWaitStep::Begin));
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(mainDatabaseWait(rt::DbWaitStep::Idle));
  EXPECT_FALSE(mainDatabaseWait(rt::DbWaitStep::End));
  EXPECT_FALSE(rt::dbQuitting());
  EXPECT_FALSE(sysEnding());
  // Reports are shown as ever.
  const std::vector<BoxInfo> shown = answeringEveryBox([] {
    sysMessageAdd("bericht", "Der Bericht.", 2);
    sysMessageShow("Bericht", "bericht", -1, 0, 1, "OK");
  });
  EXPECT_EQ(shown.size(), 1u);
  EXPECT_EQ(takeCloses(), 0);
  rt::guiWindowClose(kOtherWindow);
}

// On the server: a statement that waits for a lock another desk holds, the main window closed
// meanwhile. The statement fails as cancelled long before the bound, nothing of it is stored, and
// the close waits for the main loop.
TEST_F(CloseDuringWaitTest, OnTheServerAStatementWaitingForALockEndsAtTheClose) {
  if (!testdb::serverWanted()) GTEST_SKIP() << "QUV_TEST_PG nennt keinen PostgreSQL-Testserver";
  rt::DbServer server;
  if (!testdb::serverForTest(server)) return;
  std::string error;
  rt::DbHandle desk = rt::dbOpenServer(server, &error);
  ASSERT_TRUE(desk) << error;
  rt::DbHandle other = rt::dbOpenServer(server, &error);
  ASSERT_TRUE(other) << error;
  {
    rt::DbQuietWaits quiet(rt::dbWaitBoundMs());
    ASSERT_TRUE(rt::dbExec(*other, "CREATE TABLE t (id INTEGER PRIMARY KEY NOT NULL, zeit INTEGER)", {}, &error))
        << error;
    ASSERT_TRUE(rt::dbExec(*other, "INSERT INTO t (id, zeit) VALUES (1, 0)", {}, &error)) << error;
    ASSERT_TRUE(rt::dbBegin(*other, &error)) << error;
    ASSERT_TRUE(rt::dbExec(*other, "LOCK TABLE t IN ACCESS EXCLUSIVE MODE", {}, &error)) << error;
  }
  QTimer::singleShot(500, [] { closeMainWindow(); });
  const auto began = std::chrono::steady_clock::now();
  EXPECT_FALSE(rt::dbExec(*desk, "UPDATE t SET zeit = 7 WHERE id = 1", {}, &error));
  const auto took =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - began).count();
  EXPECT_EQ(rt::dbLastErrorKind(*desk), rt::DbError::Cancelled) << error;
  EXPECT_LT(took, rt::dbWaitBoundMs() / 2);
  EXPECT_TRUE(rt::dbQuitting());
  EXPECT_EQ(takeCloses(), 1);
  mainCloseTaken();
  mainCloseAnswered(false);
  {
    rt::DbQuietWaits quiet(rt::dbWaitBoundMs());
    ASSERT_TRUE(rt::dbRollback(*other));
    rt::DbQuery q = rt::dbQuery(*other, "SELECT zeit FROM t WHERE id = 1");
    ASSERT_TRUE(q && rt::dbNext(q));
    EXPECT_EQ(rt::dbGetInt64(q, 0), 0);
  }
  rt::dbClose(*desk);
  rt::dbClose(*other);
  testdb::dropServerSchema(server);
}

// Through the main procedure: the close that ended a wait reaches the main loop, which asks the
// quit's question with the reports shown again; a user who answers "Nein" gets the ordinary waits
// back, and the next close ends the program.
TEST_F(UiTest, AfterACloseThatEndedAWaitTheQuitsQuestionIsAskedAndAUserWhoStaysWaitsAsEver) {
  mainSetDatabaseSteps([] { return 1; }, [] {});
  prefsInt("Exit-Frage", 1, 1);
  bool endingAtTheQuestion = true, stayed = false;
  Script script;
  script.add([&] {
    if (!rt::guiWindowExists(kUiWinMain)) return false;
    EXPECT_FALSE(mainDatabaseWait(rt::DbWaitStep::Begin));
    rt::guiWindowWidget(kUiWinMain)->close();
    EXPECT_TRUE(mainDatabaseWait(rt::DbWaitStep::Idle));
    EXPECT_FALSE(mainDatabaseWait(rt::DbWaitStep::End));
    return true;
  });
  script.add([&] {
    if (!boxOpen()) return false;
    endingAtTheQuestion = sysEnding();
    clickBox(2);
    return true;
  });
  script.add([&] {
    if (boxOpen() || rt::dbQuitting()) return false;
    stayed = rt::guiWindowExists(kUiWinMain) && !sysEnding();
    prefsInt("Exit-Frage", 1, 0);
    rt::guiPostEvent(rt::kGuiEventCloseWindow, kUiWinMain, 0);
    return true;
  });
  script.start();
  EXPECT_EQ(runMain(), 1);
  EXPECT_FALSE(endingAtTheQuestion);
  EXPECT_TRUE(stayed);
  rt::dbSetQuitting(false);
}
