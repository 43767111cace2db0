// The page tests of several desks on one competition database: each runs on the file and, where
// QUV_TEST_PG names a server, on the server; another connection plays the other desk.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <QTest>

#include <chrono>
#include <functional>

#include "db/db.h"
#include "meet_page_test.h"
#include "tests/db/db_server.h"
#include "ui/pagekit.h"
#include "ui/uiWindow.h"

namespace desks {

// The entries page's controls, which several of the desks' tests work on.
namespace entries_page {
constexpr const char* kAthletes = "#LII_WKMELDEDIT_SPORTLER";
constexpr const char* kEvents = "#LII_WKMELDEDIT_EINZELMELDUNG";
constexpr const char* kTime = "#STR_WKMELDEDIT_EINZELZEIT";
constexpr const char* kClub = "#COM_WKMELDEDIT_VEREIN";
}  // namespace entries_page

enum class Engine { File, Server };

// The user types into a field with the keyboard: the old text is selected and typed over.
inline void typeOver(const std::string& field, const QString& keys) {
  QWidget* w = rt::guiGadgetWidget(sysLookup(field));
  w->setFocus(Qt::MouseFocusReason);
  QTest::qWait(5);
  uitest::pumpPages();
  QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(w, keys);
  QTest::qWait(5);
  uitest::pumpPages();
}

class DesksPageTest : public MeetPageTest, public testing::WithParamInterface<Engine> {
 protected:
  void SetUp() override {
    MeetPageTest::SetUp();
    if (HasFatalFailure()) return;
    if (GetParam() == Engine::Server) {
      // The server run is the ctest run "pg.", which names the server.
      if (!testdb::serverWanted()) GTEST_SKIP() << "QUV_TEST_PG nennt keinen Server";
      if (ownServer() ? !testdb::ownServerForTest(own_, server_) : !testdb::serverForTest(server_)) return;
      DB_DATABASE& wk = dbDatabaseWk();
      dbCloseFile(wk.iHandle, wk.zPath);
      dbUseServer(wk, server_);
      ASSERT_EQ(dbOpenCompetition(), 1);
    }
    // This desk starts counting the other desks' work now, as the main window does at the start.
    rt::dbChangedElsewhere(*dbConnection(dbDatabaseWk().iHandle));
    // The main window's look for that work, once a second, runs only while a test waits for it
    // (within): no other step's path may depend on when the look comes on a loaded machine.
    look(false);
    meets();
  }
  void TearDown() override {
    other_.reset();
    MeetPageTest::TearDown();
    testdb::dropServerSchema(server_);
  }
  bool skipped() const { return GetParam() == Engine::Server && server_.zSchema.empty(); }
  // A server of the test's own (own_), which the test may stop and start again, instead of the
  // shared one.
  virtual bool ownServer() const { return false; }

  // The other desk: a connection of its own to the same database. It is another program's, so this
  // program's waiting window never opens for it (on a loaded machine it would take the keyboard).
  rt::DbConnection& other() {
    if (!other_) {
      const rt::DbQuietWaits apart(rt::dbWaitBoundMs());
      std::string error;
      other_ = GetParam() == Engine::Server ? rt::dbOpenServer(server_, &error)
                                            : rt::dbOpen(dbDatabaseWk().zPath, &error);
      EXPECT_TRUE(other_) << error;
    }
    return *other_;
  }
  // A second program: a process of its own with its own connection stores in one transaction, as a
  // desk does, and ends; true when it stored.
  bool inSecondProcess(const std::string& sql, const rt::DbParams& params) {
    const std::string path = dbDatabaseWk().zPath;
    const bool server = GetParam() == Engine::Server;
    const rt::DbServer serverOf = server_;
    const pid_t child = fork();
    if (child < 0) return false;
    if (child == 0) {
      // The copy of this program must not draw: the windows belong to the parent.
      const rt::DbQuietWaits apart(rt::dbWaitBoundMs());
      rt::DbHandle db = server ? rt::dbOpenServer(serverOf) : rt::dbOpen(path);
      bool ok = db != nullptr;
      if (ok) {
        rt::DbTransaction t(*db);
        ok = rt::dbExec(*db, sql, params) && t.commit();
      }
      _exit(ok ? 0 : 1);
    }
    int status = 0;
    return waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
  void elsewhere(const std::string& sql) {
    rt::DbConnection& desk = other();
    const rt::DbQuietWaits apart(rt::dbWaitBoundMs());
    std::string error;
    ASSERT_TRUE(rt::dbExec(desk, sql, {}, &error)) << sql << ": " << error;
  }

  // The main window's look for other desks' work on or off, its timer as the window starts it.
  static void look(bool on) {
    if (on)
      sysTimerStart(kUiDesksTimer, 1000, [] { uiWindowDesksTick(); });
    else
      sysTimerStop(kUiDesksTimer);
  }
  // Lets the program run, as it does between the user's keys, with its look for other desks' work,
  // until the condition holds or the time is up; true when it held.
  static bool within(std::chrono::milliseconds limit, const std::function<bool()>& condition) {
    look(true);
    const auto end = std::chrono::steady_clock::now() + limit;
    bool held = false;
    while (!held && std::chrono::steady_clock::now() < end) {
      QTest::qWait(20);
      pump();
      held = condition();
    }
    look(false);
    return held || condition();
  }
  // The look for other desks' work once, as its timer runs it, and what it brought routed.
  static void lookOnce() {
    uiWindowDesksTick();
    pump();
  }
  // Until the look has shown another desk's work: it comes within a second or two; the bound is
  // for a loaded machine (what is tested is that it comes, not how fast).
  static bool readAnew(const std::function<bool()>& condition) { return within(std::chrono::seconds(30), condition); }

  static void openAthletes() {
    menu(48);
    ASSERT_EQ(uiContainerStack(3), id("#CON_WKSTAMM"));
    clickTab("#PAN_WKSTAMM", 1);
  }
  static void typeKeys(const std::string& field, const QString& keys) { typeOver(field, keys); }
  static std::int64_t chosenAthlete() { return pagekit::chosenRecord(id("#LII_WKSTAMM_SPORTLER")); }
  static bool lists(const std::string& name) { return rowOf("#LII_WKSTAMM_SPORTLER", name) >= 0; }

  testdb::OwnServer own_;
  rt::DbServer server_;
  rt::DbHandle other_;
};

inline std::string engineName(const testing::TestParamInfo<Engine>& info) {
  return info.param == Engine::File ? "File" : "Server";
}

}  // namespace desks
