// The server engine when the server does not answer or refuses: every wait ends at its bound (a
// stopped server becomes the lost connection, a slow statement is cancelled, the user's
// "Abbrechen" ends it sooner, the program's end waits for nothing), and every refusal is said in
// German by its kind, the server's words going to the protocol only.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "app/prefs.h"
#include "app/sys.h"
#include "db/db.h"
#include "db_server.h"

namespace {

using Clock = std::chrono::steady_clock;

long long msSince(Clock::time_point t) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t).count();
}

// A statement run, and how long it took (ms).
std::pair<bool, long long> timedExec(rt::DbConnection& db, const char* sql, std::string& error) {
  const auto began = Clock::now();
  const bool ok = rt::dbExec(db, sql, {}, &error);
  return std::make_pair(ok, msSince(began));
}

// The bound of the waits for one test; the program's own afterwards.
class WaitBound {
 public:
  explicit WaitBound(int ms) { rt::dbSetWaitBoundMs(ms); }
  ~WaitBound() {
    rt::dbSetWaitBoundMs(10000);
    rt::dbSetQuitting(false);
    rt::dbSetWaitHook({});
  }
};

using testdb::backendPid;
using testdb::Stopped;

// The shared server fixture with a table of two rows.
class DbServerWaitTest : public testdb::ServerTest {
 protected:
  void SetUp() override {
    testdb::ServerTest::SetUp();
    if (IsSkipped() || HasFailure()) return;
    exec(*db_, "CREATE TABLE t (id INTEGER PRIMARY KEY NOT NULL, zeit INTEGER)");
    exec(*db_, "INSERT INTO t (id, zeit) VALUES (1, 0), (2, 0)");
  }
};

// A stopped server under a statement, between transactions and inside one: the wait ends at the
// bound and the grace of the cancel in the lost connection; the next statement after the server
// answers again connects anew and goes through. The transaction's work is gone, and said so.
TEST_F(DbServerWaitTest, AStoppedServerUnderAStatementEndsInTheLostConnectionWithinTheBound) {
  const int kGraceMs = 2000;
  testdb::UserCommands commands;
  for (bool inTransaction : {false, true}) {
    SCOPED_TRACE(inTransaction ? "in einer Transaktion" : "ohne Transaktion");
    const std::int64_t pid = backendPid(*db_);
    if (inTransaction) {
      ASSERT_TRUE(rt::dbBegin(*db_));
      ASSERT_TRUE(rt::dbExec(*db_, "UPDATE t SET zeit = 5 WHERE id = 1"));
    }
    std::string error;
    long long took = 0;
    {
      // The short bound for the statement under the stopped server only: the statements after it
      // wait as ever (a loaded test server may take longer than a second to answer them).
      WaitBound bound(1000);
      Stopped stopped(pid);
      ASSERT_TRUE(stopped.ok());
      const auto began = Clock::now();
      EXPECT_FALSE(rt::dbExec(*db_, "UPDATE t SET zeit = 7 WHERE id = 2", {}, &error));
      took = msSince(began);
    }
    EXPECT_GE(took, 900);
    EXPECT_LT(took, 1000 + kGraceMs + 1500);
    EXPECT_EQ(rt::dbLastErrorKind(*db_), rt::DbError::Lost);
    EXPECT_EQ(error, rt::dbErrorText(rt::DbError::Lost));
    if (inTransaction) {
      EXPECT_FALSE(rt::dbExec(*db_, "UPDATE t SET zeit = 8 WHERE id = 2", {}, &error));
      EXPECT_FALSE(rt::dbCommit(*db_, &error));
      if (rt::dbTransactionDepth(*db_) > 0) rt::dbRollback(*db_);
    }
    // The user's next command connects again (the program's own work waits a few seconds).
    commands.next();
    ASSERT_TRUE(rt::dbExec(*db_, "UPDATE t SET zeit = zeit + 1 WHERE id = 1", {}, &error)) << error;
    EXPECT_NE(backendPid(*db_), pid);
  }
  // Neither the transaction's update nor the statements under the stopped server were stored.
  EXPECT_EQ(rows(*db_, "SELECT zeit FROM t ORDER BY id"), (std::vector<std::string>{"2", "0"}));
}

// A server that answers but takes longer than the bound: the statement is cancelled and said as a
// time-out; the connection stays and the next statement runs on it.
TEST_F(DbServerWaitTest, AStatementLongerThanTheBoundIsCancelledAndTheConnectionStays) {
  const std::int64_t pid = backendPid(*db_);
  std::string error;
  {
    // The statement after it waits as ever: a loaded test server may take longer than the bound.
    WaitBound bound(800);
    const auto began = Clock::now();
    EXPECT_FALSE(rt::dbExec(*db_, "SELECT pg_sleep(5)", {}, &error));
    EXPECT_LT(msSince(began), 3000);
  }
  EXPECT_EQ(rt::dbLastErrorKind(*db_), rt::DbError::Timeout);
  EXPECT_EQ(error, rt::dbErrorText(rt::DbError::Timeout));
  EXPECT_EQ(backendPid(*db_), pid);
}

// The wait as the user sees it: the hook hears begin, idles and end on its own thread; its
// "Abbrechen" ends the wait before the bound. A wait on another thread never calls it.
TEST_F(DbServerWaitTest, TheUsersCancelEndsTheWaitAndTheHookIsCalledOnItsThreadOnly) {
  WaitBound bound(20000);
  int begins = 0, idles = 0, ends = 0;
  rt::dbSetWaitHook([&](rt::DbWaitStep step) {
    if (step == rt::DbWaitStep::Begin) ++begins;
    if (step == rt::DbWaitStep::End) ++ends;
    return step == rt::DbWaitStep::Idle && ++idles >= 5;
  });
  const auto began = Clock::now();
  std::string error;
  EXPECT_FALSE(rt::dbExec(*db_, "SELECT pg_sleep(10)", {}, &error));
  EXPECT_LT(msSince(began), 4000);
  EXPECT_EQ(rt::dbLastErrorKind(*db_), rt::DbError::Cancelled);
  EXPECT_EQ(error, rt::dbErrorText(rt::DbError::Cancelled));
  EXPECT_EQ(begins, 1);
  EXPECT_EQ(ends, 1);
  EXPECT_GE(idles, 5);
  // Cancelled under a stopped server: the server still gets the cancel's grace (2 s) to answer it,
  // however often the user presses again; then the lost connection.
  const std::int64_t pid = backendPid(*db_);
  idles = 0;
  {
    Stopped stopped(pid);
    ASSERT_TRUE(stopped.ok());
    const auto cancelled = Clock::now();
    EXPECT_FALSE(rt::dbExec(*db_, "UPDATE t SET zeit = 1 WHERE id = 1", {}, &error));
    EXPECT_GE(msSince(cancelled), 1900);
    EXPECT_LT(msSince(cancelled), 4000);
  }
  EXPECT_EQ(rt::dbLastErrorKind(*db_), rt::DbError::Lost);
  // Another thread's wait goes without the hook.
  idles = 0;
  begins = 0;
  std::string other;
  std::thread([&] {
    std::string e;
    rt::DbHandle h = rt::dbOpenServer(server_, &e);
    if (h) rt::dbExec(*h, "SELECT pg_sleep(0.3)", {}, &other);
  }).join();
  EXPECT_EQ(begins, 0);
  EXPECT_EQ(other, "");
}

// From the program's end on, a stopped server holds no statement longer than half a second (and
// its cancel's short grace), and the lost connection is not made again.
TEST_F(DbServerWaitTest, AtTheEndAStoppedServerHoldsTheProgramForNoMoreThanASecond) {
  WaitBound bound(10000);
  Stopped stopped(backendPid(*db_));
  ASSERT_TRUE(stopped.ok());
  rt::dbSetQuitting(true);
  auto began = Clock::now();
  std::string error;
  EXPECT_FALSE(rt::dbExec(*db_, "UPDATE t SET zeit = 1 WHERE id = 1", {}, &error));
  EXPECT_LT(msSince(began), 1500);
  began = Clock::now();
  EXPECT_FALSE(rt::dbExec(*db_, "UPDATE t SET zeit = 1 WHERE id = 1", {}, &error));
  EXPECT_FALSE(rt::dbBegin(*db_, &error));
  EXPECT_LT(msSince(began), 300);
  EXPECT_EQ(rt::dbLastErrorKind(*db_), rt::DbError::Lost);
  rt::dbClose(*db_);
  EXPECT_LT(msSince(began), 500);
}

// A quiet wait with a grace of its own (the look for other desks' work): a stopped server is given up
// after the scope's bound and grace, not the usual 2 s; within the scope no connection is made
// again, after it the next statement connects anew.
TEST_F(DbServerWaitTest, AQuietScopeGivesUpAfterItsOwnGraceAndConnectsNoMoreWithinIt) {
  WaitBound bound(10000);
  const std::int64_t pid = backendPid(*db_);
  std::string error;
  {
    const rt::DbQuietWaits quiet(300, 300);
    Stopped stopped(pid);
    ASSERT_TRUE(stopped.ok());
    const auto began = Clock::now();
    EXPECT_FALSE(rt::dbExec(*db_, "UPDATE t SET zeit = 1 WHERE id = 1", {}, &error));
    // 300 ms and 300 ms; with the usual grace 2.3 s.
    EXPECT_LT(msSince(began), 1500);
    EXPECT_EQ(rt::dbLastErrorKind(*db_), rt::DbError::Lost);
    stopped.resume();
    EXPECT_FALSE(rt::dbExec(*db_, "UPDATE t SET zeit = 2 WHERE id = 1", {}, &error));
    EXPECT_EQ(rt::dbLastErrorKind(*db_), rt::DbError::Lost);
  }
  ASSERT_TRUE(rt::dbExec(*db_, "UPDATE t SET zeit = 3 WHERE id = 1", {}, &error)) << error;
  EXPECT_NE(backendPid(*db_), pid);
  EXPECT_EQ(rows(*db_, "SELECT zeit FROM t ORDER BY id"), (std::vector<std::string>{"3", "0"}));
}

// Two desks that lock two records in opposite order wait on each other: the server ends one, and
// that one is marked overtaken (its compare runs again), as a checked transaction that another
// desk's commit overtook.
TEST_F(DbServerWaitTest, ADeadlockOrAnOvertakingCommitMarksTheEndedTransactionOvertaken) {
  std::string error;
  rt::DbHandle other = rt::dbOpenServer(server_, &error);
  ASSERT_TRUE(other) << error;
  for (const bool deadlock : {true, false}) {
    SCOPED_TRACE(deadlock ? "40P01" : "40001");
    bool okA = true, okB = true;
    if (deadlock) {
      ASSERT_TRUE(rt::dbBegin(*db_));
      ASSERT_TRUE(rt::dbBegin(*other));
      ASSERT_TRUE(rt::dbExec(*db_, "UPDATE t SET zeit = 1 WHERE id = 1"));
      ASSERT_TRUE(rt::dbExec(*other, "UPDATE t SET zeit = 2 WHERE id = 2"));
      std::thread a([&] { okA = rt::dbExec(*db_, "UPDATE t SET zeit = 1 WHERE id = 2"); });
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      okB = rt::dbExec(*other, "UPDATE t SET zeit = 2 WHERE id = 1");
      a.join();
      ASSERT_NE(okA, okB) << "genau einer wird beendet";
    } else {
      ASSERT_TRUE(rt::dbBeginChecked(*db_));
      EXPECT_EQ(rows(*db_, "SELECT zeit FROM t WHERE id = 1").size(), 1u);
      ASSERT_TRUE(rt::dbExec(*other, "UPDATE t SET zeit = 3 WHERE id = 1"));
      okA = rt::dbExec(*db_, "UPDATE t SET zeit = 4 WHERE id = 1");
      EXPECT_FALSE(okA);
    }
    rt::DbConnection& ended = okA ? *other : *db_;
    rt::DbConnection& went = okA ? *db_ : *other;
    EXPECT_TRUE(rt::dbOvertaken(ended));
    EXPECT_EQ(rt::dbLastErrorKind(ended), rt::DbError::Overtaken);
    EXPECT_EQ(rt::dbLastError(ended), rt::dbErrorText(rt::DbError::Overtaken));
    EXPECT_FALSE(rt::dbOvertaken(went));
    rt::dbRollback(ended);
    if (rt::dbTransactionDepth(went) > 0) {
      EXPECT_TRUE(rt::dbCommit(went));
    }
  }
}

// Refusals at the connection, each in QUV's words by its kind (never the server's, never nested),
// the server's words in the protocol (the detail sink).
TEST(DbServerRefusal, WrongPasswordClosedPortUnknownHostMissingDatabaseAndRightsAreSaidInGerman) {
  testdb::OwnServer own;
  rt::DbServer server;
  if (!testdb::ownServerForTest(own, server)) return;
  // A user with a password, and a database that user may not connect to.
  rt::DbServer admin = server;
  admin.zUser = "postgres";
  admin.zDatabase = "postgres";
  admin.zSchema.clear();
  std::string error;
  {
    rt::DbHandle a = rt::dbOpenServer(admin, &error);
    ASSERT_TRUE(a) << error;
    for (const char* sql : {"CREATE ROLE quv_pw LOGIN PASSWORD 'Richtig 1'", "CREATE DATABASE quv_zu",
                            "REVOKE CONNECT ON DATABASE quv_zu FROM PUBLIC",
                            "GRANT CREATE ON DATABASE quv_test TO quv_pw"})
      ASSERT_TRUE(rt::dbExec(*a, sql, {}, &error)) << sql << ": " << error;
  }
  const std::string hba = own.dataDir() + "/pg_hba.conf";
  std::string rules;
  {
    std::ifstream in(hba);
    rules.assign(std::istreambuf_iterator<char>(in), {});
  }
  std::ofstream(hba) << "host all quv_pw 127.0.0.1/32 scram-sha-256\n" << rules;
  {
    rt::DbHandle a = rt::dbOpenServer(admin, &error);
    ASSERT_TRUE(a) << error;
    ASSERT_TRUE(rt::dbExec(*a, "SELECT pg_reload_conf()", {}, &error)) << error;
  }
  std::vector<std::string> details;
  rt::dbSetDetailSink([&](const std::string& d) { details.push_back(d); });
  struct Case {
    const char* name;
    rt::DbServer server;
    rt::DbError kind;
    std::string text;
  };
  auto with = [&](auto change) {
    rt::DbServer s = server;
    change(s);
    return s;
  };
  const std::string where = server.zHost + ":" + std::to_string(server.iPort);
  const int closed = testdb::closedPort();
  const Case cases[] = {
      {"falsches Passwort", with([](rt::DbServer& s) { s.zUser = "quv_pw"; s.zPassword = "Falsch 1"; }),
       rt::DbError::PasswordRefused,
       "Der Datenbankserver " + where + " hat die Anmeldung abgelehnt: Benutzer „quv_pw“ oder Passwort stimmen nicht."},
      {"kein Passwort", with([](rt::DbServer& s) { s.zUser = "quv_pw"; s.zPassword.clear(); }),
       rt::DbError::PasswordRefused,
       "Der Datenbankserver " + where + " hat die Anmeldung abgelehnt: Benutzer „quv_pw“ oder Passwort stimmen nicht."},
      {"geschlossener Port", with([&](rt::DbServer& s) { s.iPort = closed; }), rt::DbError::ServerAway,
       "Der Datenbankserver " + server.zHost + ":" + std::to_string(closed) +
           " ist nicht erreichbar: Er lehnt die Verbindung ab oder läuft nicht."},
      {"unbekannter Rechner", with([](rt::DbServer& s) { s.zHost = "quv-gibt-es-nicht.invalid"; }),
       rt::DbError::HostUnknown,
       "Der Rechner „quv-gibt-es-nicht.invalid“ ist nicht bekannt: Bitte Name oder Adresse des Datenbankservers "
       "prüfen."},
      {"fehlende Datenbank", with([](rt::DbServer& s) { s.zDatabase = "quv_fehlt"; }), rt::DbError::DatabaseMissing,
       "Die Datenbank „quv_fehlt“ gibt es auf dem Datenbankserver " + where + " nicht."},
      {"keine Rechte", with([](rt::DbServer& s) { s.zDatabase = "quv_zu"; }), rt::DbError::RightsMissing,
       "Der Datenbankserver " + where + " lässt den Benutzer „" + server.zUser + "“ für die Datenbank „quv_zu“ nicht zu."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    details.clear();
    rt::DbFailure failure;
    error.clear();
    EXPECT_FALSE(rt::dbOpenServer(c.server, &error, &failure));
    EXPECT_EQ(failure.kind, c.kind);
    EXPECT_EQ(error, c.text);
    EXPECT_EQ(error.find('('), std::string::npos);
    EXPECT_EQ(error.find("Falsch 1"), std::string::npos);
    // The library's words went to the protocol, once.
    EXPECT_EQ(details.size(), 1u);
  }
  // The right password goes through.
  rt::DbServer right = with([](rt::DbServer& s) { s.zUser = "quv_pw"; s.zPassword = "Richtig 1"; });
  EXPECT_TRUE(rt::dbOpenServer(right, &error)) << error;
  rt::dbSetDetailSink({});
}

// A server whose computer does not answer at all (the whole server stopped): the attempt to connect
// ends at the bound as a time-out, the user's cancel ends it sooner.
TEST(DbServerRefusal, AServerThatDoesNotAnswerTheConnectionEndsAtTheBound) {
  testdb::OwnServer own;
  rt::DbServer server;
  if (!testdb::ownServerForTest(own, server)) return;
  std::string error;
  {
    WaitBound bound(1000);
    Stopped stopped(own.postmaster());
    ASSERT_TRUE(stopped.ok());
    const auto began = Clock::now();
    rt::DbFailure failure;
    EXPECT_FALSE(rt::dbOpenServer(server, &error, &failure));
    EXPECT_LT(msSince(began), 2500);
    EXPECT_EQ(failure.kind, rt::DbError::Timeout);
    EXPECT_EQ(error, "Der Datenbankserver " + server.zHost + ":" + std::to_string(server.iPort) + " antwortet nicht.");
  }
  // Again with the ordinary bound: a server just let go on may take longer than a second.
  EXPECT_TRUE(rt::dbOpenServer(server, &error)) << error;
}

}  // namespace

namespace {

// A record the server refuses and a value out of range are told by their SQLSTATE, so the imports
// tell them from a failure of the database whatever language the server speaks.
TEST_F(DbServerWaitTest, RefusedRecordsAndValuesOutOfRangeAreToldByTheirCode) {
  struct Case {
    const char* sql;
    rt::DbError kind;
  } cases[] = {
      {"INSERT INTO t (id, zeit) VALUES (1, 0)", rt::DbError::Refused},
      {"INSERT INTO t (id, zeit) VALUES (NULL, 0)", rt::DbError::Refused},
      {"INSERT INTO t (id, zeit) VALUES (3, 99999999999999999999)", rt::DbError::OutOfRange},
      {"INSERT INTO t (id, zeit) VALUES (3, 'abc')", rt::DbError::OutOfRange},
      {"INSERT INTO gibtsnicht (id) VALUES (1)", rt::DbError::Other},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sql);
    std::string error;
    EXPECT_FALSE(rt::dbExec(*db_, c.sql, {}, &error));
    EXPECT_EQ(rt::dbLastErrorKind(*db_), c.kind);
    EXPECT_EQ(dbDataConflict(error), c.kind != rt::DbError::Other) << error;
    if (c.kind == rt::DbError::Other) {
      EXPECT_EQ(error, "Der Datenbankserver hat die Anweisung abgelehnt (Fehlercode 42P01).");
    } else {
      EXPECT_EQ(error, rt::dbErrorText(c.kind));
    }
  }
  EXPECT_EQ(rows(*db_, "SELECT COUNT(*) FROM t"), std::vector<std::string>{"2"});
}

}  // namespace

namespace {

// The program's competition database on a server of the test's own, its status line's texts
// collected; null when the test is skipped or has failed.
rt::DbConnection* competitionOnOwnServer(testdb::OwnServer& own, std::vector<std::string>& status) {
  rt::DbServer server;
  if (!testdb::ownServerForTest(own, server)) return nullptr;
  sysRegistryReset();
  prefsReset();
  dbReset();
  dbRegister();
  sysSetStatusHandler([&status](const std::string& text) { status.push_back(text); });
  dbUseServer(dbDatabaseWk(), server);
  const int opened = dbOpenCompetition();
  EXPECT_EQ(opened, 1);
  rt::DbConnection* c = opened == 1 ? dbConnection(dbDatabaseWk().iHandle) : nullptr;
  EXPECT_TRUE(c);
  return c;
}

// The server away and back, as the desk's look every two seconds sees it: the status line says so
// at every look while it is away and once when it is back; the connection made again counts as a
// change, so the pages read anew.
TEST(DbServerWatch, TheStatusLineSaysTheServerIsAwayWhileItIsAndThePagesReadAnewWhenItIsBack) {
  testdb::OwnServer own;
  std::vector<std::string> status;
  rt::DbConnection* c = competitionOnOwnServer(own, status);
  if (!c) return;
  rt::dbChangedElsewhere(*c);
  status.clear();
  dbServerWatchTick();
  EXPECT_TRUE(status.empty());
  ASSERT_TRUE(own.halt());
  const std::string away =
      "Der Datenbankserver ist nicht erreichbar; QUV verbindet sich erneut, sobald er wieder erreichbar ist.";
  dbServerWatchTick();
  dbServerWatchTick();
  EXPECT_EQ(status, (std::vector<std::string>{away, away}));
  EXPECT_FALSE(rt::dbChangedElsewhere(*c));
  ASSERT_TRUE(own.resume());
  // Noticed at a look once the server has answered the look's own thread (on a loaded machine that
  // may take more than one look); said once.
  const auto until = Clock::now() + std::chrono::seconds(30);
  for (;;) {
    status.clear();
    dbServerWatchTick();
    if ((!status.empty() && status.back() != away) || Clock::now() > until) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_EQ(status, std::vector<std::string>{"Der Datenbankserver ist wieder erreichbar."});
  EXPECT_TRUE(rt::dbChangedElsewhere(*c));
  EXPECT_FALSE(rt::dbChangedElsewhere(*c));
  sysSetStatusHandler({});
  dbReset();
}

}  // namespace

namespace {

// A port where something that is no database server answers (it takes the connection and closes
// it): the server was reached, so it is no "not there", and with a password given no "password".
TEST(DbServerRefusal, SomethingElseOnThePortIsARefusedConnectionNotAWrongPassword) {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  ASSERT_EQ(::listen(fd, 8), 0);
  socklen_t len = sizeof a;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  std::atomic<bool> done{false};
  std::thread closer([&] {
    while (!done) {
      pollfd p{fd, POLLIN, 0};
      if (::poll(&p, 1, 50) > 0) ::close(::accept(fd, nullptr, nullptr));
    }
  });
  rt::DbServer s;
  s.zHost = "127.0.0.1";
  s.iPort = ntohs(a.sin_port);
  s.zDatabase = "quv";
  s.zUser = "quv";
  s.zPassword = "Ge'heim7";
  std::string error;
  rt::DbFailure failure;
  EXPECT_FALSE(rt::dbOpenServer(s, &error, &failure));
  done = true;
  closer.join();
  ::close(fd);
  EXPECT_EQ(failure.kind, rt::DbError::Other);
  EXPECT_EQ(error, "Der Datenbankserver 127.0.0.1:" + std::to_string(s.iPort) + " hat die Verbindung abgelehnt.");
}

}  // namespace

namespace {

// A port that takes connections and never answers (a server whose network went silent): the socket
// listens and accepts nothing, the kernel completes the handshakes.
class SilentPort {
 public:
  SilentPort() {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ok_ = fd_ >= 0 && ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 && ::listen(fd_, 16) == 0;
    socklen_t len = sizeof a;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
  }
  ~SilentPort() {
    if (fd_ >= 0) ::close(fd_);
  }
  bool ok() const { return ok_; }
  int port() const { return port_; }

 private:
  int fd_ = -1;
  int port_ = 0;
  bool ok_ = false;
};

// The user's "Abbrechen" at the fifth idle of a wait, or with `close` the program's close of the main
// window (the end's short waits from now on, and this one ended); the idles counted in `idles`.
void cancelAtTheFifthIdle(bool close, int& idles) {
  rt::dbSetWaitHook([close, &idles](rt::DbWaitStep step) {
    if (step != rt::DbWaitStep::Idle || ++idles < 5) return false;
    if (close) rt::dbSetQuitting(true);
    return true;
  });
}

// "Abbrechen" and a close of the window while a desk connects to a silent server end the attempt
// within a second (the bound is 10 s), on the first connection and on one made again.
TEST(DbServerConnectCancel, ACancelOrACloseWhileConnectingToASilentServerEndsTheAttemptAtOnce) {
  SilentPort silent;
  ASSERT_TRUE(silent.ok());
  rt::DbServer s;
  s.zHost = "127.0.0.1";
  s.iPort = silent.port();
  s.zDatabase = "quv";
  s.zUser = "quv";
  s.zPassword = "x";
  for (const bool close : {false, true}) {
    SCOPED_TRACE(close ? "Fenster geschlossen" : "Abbrechen");
    WaitBound bound(10000);
    int idles = 0;
    cancelAtTheFifthIdle(close, idles);
    const auto began = Clock::now();
    std::string error;
    rt::DbFailure failure;
    EXPECT_FALSE(rt::dbOpenServer(s, &error, &failure));
    EXPECT_LT(msSince(began), 1000);
    EXPECT_GE(idles, 5);
    EXPECT_EQ(failure.kind, rt::DbError::Cancelled);
  }
}

TEST(DbServerConnectCancel, ACancelWhileConnectingAgainToASilentServerEndsTheAttemptAtOnce) {
  testdb::OwnServer own;
  rt::DbServer server;
  rt::DbHandle db = testdb::ownServerConnection(own, server);
  if (!db) return;
  std::string error;
  testdb::UserCommands commands;
  for (const bool close : {false, true}) {
    SCOPED_TRACE(close ? "Fenster geschlossen" : "Abbrechen");
    // The connection lost (a restart), then the server silent: the statement connects again.
    ASSERT_TRUE(own.halt());
    ASSERT_TRUE(own.resume());
    testdb::ServerFrozen frozen(own.postmaster());
    ASSERT_TRUE(frozen.ok());
    WaitBound bound(10000);
    int idles = 0;
    cancelAtTheFifthIdle(close, idles);
    commands.next();
    const auto began = Clock::now();
    EXPECT_FALSE(rt::dbExec(*db, "SELECT 1", {}, &error));
    EXPECT_LT(msSince(began), 1000);
    EXPECT_GE(idles, 5);
    EXPECT_EQ(rt::dbLastErrorKind(*db), rt::DbError::Lost);
  }
  rt::dbSetQuitting(false);
  commands.next();
  EXPECT_TRUE(rt::dbExec(*db, "SELECT 1", {}, &error)) << error;
}

// After a silent server, the program's own work does not connect again for a few seconds and fails
// at once; a user's command connects, and only once however many statements it runs; the look
// whether the server is back connects as soon as it answers.
TEST(DbServerHoldOff, AfterASilentServerOnlyAUsersCommandConnectsAndOnlyOnce) {
  testdb::OwnServer own;
  rt::DbServer server;
  rt::DbHandle db = testdb::ownServerConnection(own, server);
  if (!db) return;
  std::string error;
  testdb::UserCommands commands;
  const auto timed = [&](const char* sql) { return timedExec(*db, sql, error); };
  {
    WaitBound bound(500);
    auto frozen = std::make_unique<testdb::ServerFrozen>(own.postmaster());
    ASSERT_TRUE(frozen->ok());
    // The statement under the silent server: its bound and the cancel's grace, once.
    EXPECT_FALSE(timed("SELECT 1").first);
    EXPECT_EQ(rt::dbLastErrorKind(*db), rt::DbError::Lost);
    // A re-read the program starts by itself: at once, without connecting.
    for (int i = 0; i < 3; ++i) {
      const auto [ok, ms] = timed("SELECT 2");
      EXPECT_FALSE(ok);
      EXPECT_LT(ms, 300) << i;
      EXPECT_EQ(rt::dbLastErrorKind(*db), rt::DbError::Lost);
    }
    {
      // A user's command tries to connect (its bound), its next statements do not.
      commands.next();
      const auto [ok, ms] = timed("SELECT 3");
      EXPECT_FALSE(ok);
      EXPECT_GE(ms, 400);
      for (int i = 0; i < 3; ++i) EXPECT_LT(timed("SELECT 4").second, 300) << i;
      // A box the command opened, answered: still the one command.
      EXPECT_LT(timed("SELECT 5").second, 300);
      commands.own();
    }
    frozen.reset();
  }
  // Back: the program's own work is still held off, the look connects at once.
  EXPECT_FALSE(timed("SELECT 6").first);
  EXPECT_TRUE(rt::dbReachable(*db, &error)) << error;
  EXPECT_TRUE(timed("SELECT 7").first) << error;
  // A user's command right after a silent server goes through at once once it answers.
  {
    WaitBound bound(500);
    auto frozen = std::make_unique<testdb::ServerFrozen>(own.postmaster());
    ASSERT_TRUE(frozen->ok());
    EXPECT_FALSE(timed("SELECT 8").first);
    frozen.reset();
  }
  EXPECT_FALSE(timed("SELECT 9").first);
  commands.next();
  EXPECT_TRUE(timed("SELECT 10").first) << error;
}

// The window layer's count of the user's commands says which statements are a new command: one of a
// new command connects (once), the same command's further statements, a box's answer or a focus given
// back (no new count) and the program's own work (background) do not.
TEST(DbServerHoldOff, TheWindowLayersCountOfCommandsLetsEachNewCommandTryOnce) {
  testdb::OwnServer own;
  rt::DbServer server;
  rt::DbHandle db = testdb::ownServerConnection(own, server);
  if (!db) return;
  std::string error;
  testdb::UserCommands commands;
  commands.next();
  const auto timed = [&](const char* sql) { return timedExec(*db, sql, error); };
  {
    WaitBound bound(500);
    auto frozen = std::make_unique<testdb::ServerFrozen>(own.postmaster());
    ASSERT_TRUE(frozen->ok());
    // Command 1 waits its bound once; its further statements (a focus given back) fail at once.
    EXPECT_GE(timed("SELECT 1").second, 400);
    for (int i = 0; i < 2; ++i) EXPECT_LT(timed("SELECT 2").second, 300) << i;
    // A timer's tick: at once.
    commands.own();
    EXPECT_LT(timed("SELECT 3").second, 300);
    // Command 2 (a click): tries once, then its further statements fail at once.
    commands.next();
    const auto [ok, ms] = timed("SELECT 4");
    EXPECT_FALSE(ok);
    EXPECT_GE(ms, 400);
    EXPECT_LT(timed("SELECT 5").second, 300);
    frozen.reset();
  }
  // Back: the next command connects at once and goes through.
  commands.next();
  EXPECT_TRUE(timed("SELECT 6").first) << error;
}

}  // namespace

namespace {

// A server gone silent (every process of it stopped): the look says it is away and, while it is,
// holds the desk only briefly at each look; once it answers again the look says so at once, not
// after the pause of the background rounds.
TEST(DbServerWatch, ASilentServerIsNoticedBackPromptlyAndHoldsTheLooksOnlyBriefly) {
  testdb::OwnServer own;
  std::vector<std::string> status;
  rt::DbConnection* c = competitionOnOwnServer(own, status);
  if (!c) return;
  const std::string away =
      "Der Datenbankserver ist nicht erreichbar; QUV verbindet sich erneut, sobald er wieder erreichbar ist.";
  const std::string back = "Der Datenbankserver ist wieder erreichbar.";
  {
    WaitBound bound(500);
    auto frozen = std::make_unique<testdb::ServerFrozen>(own.postmaster());
    ASSERT_TRUE(frozen->ok());
    std::string error;
    EXPECT_FALSE(rt::dbExec(*c, "SELECT 1", {}, &error));
    status.clear();
    dbServerWatchTick();
    EXPECT_EQ(status, std::vector<std::string>{away});
    // Every later look while it is silent: no wait for the server.
    for (int i = 0; i < 5; ++i) {
      const auto began = Clock::now();
      dbServerWatchTick();
      EXPECT_LT(msSince(began), 500) << i;
    }
    EXPECT_EQ(status.back(), away);
    frozen.reset();
  }
  // Back: a look or two (the look's thread may still wait for its answer) and it is said.
  const auto resumed = Clock::now();
  status.clear();
  while (std::find(status.begin(), status.end(), back) == status.end() && msSince(resumed) < 10000) {
    dbServerWatchTick();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_LT(msSince(resumed), 3000);
  ASSERT_FALSE(status.empty());
  EXPECT_EQ(status.back(), back);
  std::string error;
  EXPECT_TRUE(rt::dbExec(*c, "SELECT 1", {}, &error)) << error;
  EXPECT_TRUE(dbCompetitionReachable(&error)) << error;
  sysSetStatusHandler({});
  dbReset();
}

}  // namespace
