// A server that cannot be reached is said once per action of the user: the further failures of that
// action go to the protocol file only, the next action says it again, background work says it in the
// status line only; every other kind of failure keeps its box.
#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "db_server.h"
#include "db_test.h"

namespace {

class DbAwayOnceTest : public DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    dbLoadProtocolPath();
    dbSetUserActionSource([this] { return DbUserAction{serial, background}; });
  }
  void TearDown() override {
    dbSetUserActionSource({});
    DbTest::TearDown();
  }
  std::size_t protocolErrors() const {
    const std::string log = slurp(protocolPath());
    std::size_t n = 0;
    for (std::size_t at = log.find("ERROR : "); at != std::string::npos; at = log.find("ERROR : ", at + 1)) ++n;
    return n;
  }
  std::uint64_t serial = 0;
  bool background = false;
};

const std::string kLost = rt::dbErrorText(rt::DbError::Lost);

// One failure and what the user is told of it.
struct Step {
  const char* name;
  std::uint64_t serial;  // the user's action it belongs to
  bool background;       // a timer's tick
  rt::DbError kind;
  bool box;              // a box "Datenbankabfrage" says it
};

// In order: the state each step finds is what the steps before it left.
const Step kSteps[] = {
    // The first action of the run (nothing said yet, the count still 0).
    {"first action says it", 0, false, rt::DbError::Lost, true},
    {"same action again", 0, false, rt::DbError::Lost, false},
    {"same action, the server's other words for it", 0, false, rt::DbError::Timeout, false},
    {"same action, a refused record", 0, false, rt::DbError::Refused, true},
    {"same action, a value out of range", 0, false, rt::DbError::OutOfRange, true},
    {"same action, a statement refused", 0, false, rt::DbError::Other, true},
    {"same action, still not said again", 0, false, rt::DbError::ServerAway, false},
    {"next action says it", 1, false, rt::DbError::Cancelled, true},
    {"next action, the connection lost after the cancel", 1, false, rt::DbError::Lost, false},
    {"a timer's tick: status line only", 1, true, rt::DbError::Lost, false},
    {"a timer's tick after a key: status line only", 2, true, rt::DbError::Lost, false},
    {"a timer's tick again", 2, true, rt::DbError::Timeout, false},
    {"a timer's refused record keeps its box", 2, true, rt::DbError::Refused, true},
    // The ticks said nothing in a box: the action whose key came before them says it.
    {"the action the ticks ran in", 2, false, rt::DbError::Lost, true},
    {"and once only", 2, false, rt::DbError::Lost, false},
    {"a locked file is no server away", 2, false, rt::DbError::Locked, true},
    {"a locked file again", 2, false, rt::DbError::Locked, true},
};

TEST_F(DbAwayOnceTest, EachActionSaysAnUnreachableServerOnceAndEveryOtherFailure) {
  std::size_t boxes = 0;
  std::size_t statuses = 0;
  for (const Step& step : kSteps) {
    SCOPED_TRACE(step.name);
    serial = step.serial;
    background = step.background;
    const std::string text = "Lesen: " + rt::dbErrorText(step.kind);
    EXPECT_EQ(dbErrorReport(text, step.kind), text);
    if (step.box) ++boxes;
    ASSERT_EQ(dbBoxes(), boxes);
    if (step.box) {
      EXPECT_EQ(lastDbBox()->messages.at(0).text, "Datenbankfehler: " + text);
    }
    // A tick's unreachable server goes to the status line instead.
    const bool said = step.background && !step.box;
    if (said) ++statuses;
    ASSERT_EQ(status.size(), statuses);
    if (said) {
      EXPECT_EQ(status.back(), text);
    }
  }
  // Every failure is in the protocol file, said or not.
  EXPECT_EQ(protocolErrors(), std::size(kSteps));
  // The boxes left nothing gathered under their key for the next one.
  EXPECT_TRUE(std::none_of(added.begin(), added.end(), [](const DbCapturedMessage& m) { return m.key == "db"; }));
}

// Held failures (a page's save holds them to say them once, in its words or as they are): shown as
// held, they follow the same rule.
TEST_F(DbAwayOnceTest, AHeldFailureShownLaterCountsForItsAction) {
  serial = 4;
  {
    const DbErrorHold hold;
    dbErrorReport(kLost, rt::DbError::Lost);
    EXPECT_EQ(dbBoxes(), 0u);
    dbShowHeldError();
  }
  EXPECT_EQ(dbBoxes(), 1u);
  EXPECT_TRUE(dbHeldError().empty());
  dbErrorReport(kLost, rt::DbError::Lost);
  {
    const DbErrorHold hold;
    dbErrorReport(kLost, rt::DbError::Lost);
    dbShowHeldError();
  }
  EXPECT_EQ(dbBoxes(), 1u);
  // The next action: its held failure is said.
  serial = 5;
  {
    const DbErrorHold hold;
    dbErrorReport(kLost, rt::DbError::Lost);
    dbShowHeldError();
  }
  EXPECT_EQ(dbBoxes(), 2u);
  // A held refusal after the server was said keeps its box.
  {
    const DbErrorHold hold;
    dbErrorReport("abgelehnt", rt::DbError::Refused);
    dbShowHeldError();
  }
  EXPECT_EQ(dbBoxes(), 3u);
}

// Without windows (no source of the user's actions) there are no actions to tell apart: each
// failure is said. A failure of unknown kind (the plain report) is always said.
TEST_F(DbAwayOnceTest, WithoutWindowsEveryFailureIsSaid) {
  dbSetUserActionSource({});
  dbErrorReport(kLost, rt::DbError::Lost);
  dbErrorReport(kLost, rt::DbError::Lost);
  EXPECT_EQ(dbBoxes(), 2u);
  dbSetUserActionSource([this] { return DbUserAction{serial, background}; });
  dbErrorReport(kLost, rt::DbError::Lost);
  dbErrorReport(kLost, 1);
  dbErrorReport(kLost, 1);
  EXPECT_EQ(dbBoxes(), 5u);
  EXPECT_EQ(dbErrorReport("nicht gezeigt", 0), kLost);
  EXPECT_EQ(dbBoxes(), 5u);
}

// The kind comes from the statement that failed: a record the file refuses is said at each failure,
// also within one action (the server's unreachable one is in the page tests).
TEST_F(DbAwayOnceTest, AStatementsFailureCarriesItsKind) {
  const std::int64_t club = dbOpenFile(clubPath());
  ASSERT_GT(club, 0);
  dbDatabaseVe().iHandle = club;
  dbSelect(DB_CLUB);
  ASSERT_EQ(dbExecute("CREATE TABLE t (id INTEGER PRIMARY KEY NOT NULL)", "", 1, -1), 1);
  ASSERT_EQ(dbExecute("INSERT INTO t (id) VALUES (1)", "", 1, -1), 1);
  EXPECT_EQ(dbExecute("INSERT INTO t (id) VALUES (1)", "", 1, -1), 0);
  EXPECT_EQ(dbExecute("INSERT INTO t (id) VALUES (1)", "", 1, -1), 0);
  EXPECT_EQ(dbBoxes(), 2u);
  EXPECT_EQ(lastDbBox()->messages.at(0).text, "Datenbankfehler: " + rt::dbErrorText(rt::DbError::Refused));
}

// On the server: the window layer's source of actions is what tells the engine a new command of the
// user. After a silent server the next command tries once (its bound), the same command's further
// statements and a timer's tick fail at once; without a source no statement is a new command.
TEST(DbServerUserActions, TheSourceOfActionsTellsTheEngineEachNewCommand) {
  testdb::OwnServer own;
  rt::DbServer server;
  if (!testdb::ownServerForTest(own, server)) return;
  std::string error;
  rt::DbHandle db = rt::dbOpenServer(server, &error);
  ASSERT_TRUE(db) << error;
  std::uint64_t command = 1;
  bool background = false;
  dbSetUserActionSource([&] { return DbUserAction{command, background}; });
  const auto waited = [&](const char* sql) {  // ms the failing statement waited
    const auto began = std::chrono::steady_clock::now();
    EXPECT_FALSE(rt::dbExec(*db, sql, {}, &error)) << sql;
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - began)
        .count();
  };
  rt::dbSetWaitBoundMs(500);
  {
    testdb::ServerFrozen frozen(own.postmaster());
    ASSERT_TRUE(frozen.ok());
    EXPECT_GE(waited("SELECT 1"), 400);
    EXPECT_LT(waited("SELECT 2"), 300);
    background = true;
    command = 2;
    EXPECT_LT(waited("SELECT 3"), 300);
    background = false;
    EXPECT_GE(waited("SELECT 4"), 400);
    dbSetUserActionSource({});
    command = 3;
    EXPECT_LT(waited("SELECT 5"), 300);
  }
  rt::dbSetWaitBoundMs(10000);
  // Back: the next command connects at once.
  dbSetUserActionSource([&] { return DbUserAction{command, background}; });
  command = 4;
  EXPECT_TRUE(rt::dbExec(*db, "SELECT 6", {}, &error)) << error;
  dbSetUserActionSource({});
}

}  // namespace
