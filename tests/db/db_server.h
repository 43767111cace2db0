// The PostgreSQL server the competition side's data tests run on a second time: QUV_TEST_PG names
// it (a libpq connection text such as "host=127.0.0.1 port=5433 user=quv_test dbname=quv_test", or
// the path of a file holding one, as scripts/pg-test-server.sh writes it). Each test gets a schema
// of its own on it. Without QUV_TEST_PG the tests run on the file alone.
#pragma once

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <random>
#include <string>
#include <vector>

#include "rt/db.h"
#include "tests/db/db_server_conninfo.h"

namespace testdb {

// The server process of a connection.
inline std::int64_t backendPid(rt::DbConnection& db) {
  rt::DbQuery q = rt::dbQuery(db, "SELECT pg_backend_pid()");
  return q && rt::dbNext(q) ? rt::dbGetInt64(q, 0) : -1;
}

// The server process of a connection stopped (as a frozen or sleeping server looks to a desk), and
// let go on at the end of the scope whatever the test found.
class Stopped {
 public:
  explicit Stopped(std::int64_t pid) : pid_(static_cast<pid_t>(pid)) { ok_ = pid_ > 0 && ::kill(pid_, SIGSTOP) == 0; }
  ~Stopped() { resume(); }
  void resume() {
    if (ok_) ::kill(pid_, SIGCONT);
    ok_ = false;
  }
  bool ok() const { return ok_; }

 private:
  pid_t pid_;
  bool ok_ = false;
};

// The processes whose parent is `parent`, with their command lines.
inline std::map<int, std::vector<std::string>> childrenOf(std::int64_t parent) {
  std::map<int, std::vector<std::string>> out;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream statFile(entry.path() / "stat");
    std::string stat;
    std::getline(statFile, stat);
    // "pid (comm) state ppid ...": the name may hold blanks, the closing parenthesis ends it.
    std::size_t close = stat.rfind(')');
    if (close == std::string::npos) continue;
    std::istringstream rest(stat.substr(close + 1));
    std::string state;
    std::int64_t ppid = 0;
    rest >> state >> ppid;
    if (ppid != parent) continue;
    std::ifstream cmd(entry.path() / "cmdline");
    std::vector<std::string> args;
    for (std::string arg; std::getline(cmd, arg, '\0');) args.push_back(arg);
    out[std::stoi(name)] = args;
  }
  return out;
}

// Every process of a server stopped (a frozen or sleeping server computer, as a desk sees it), and
// let go on at the end of the scope whatever the test found.
class ServerFrozen {
 public:
  explicit ServerFrozen(std::int64_t postmaster) {
    // The postmaster first: stopped, it starts no child between the listing and the stops.
    ok_ = stop(postmaster) == Stop::Stopped;
    if (!ok_) return;
    // A child that ended in between (a connection closed just before) is as stopped as it gets.
    for (const auto& [child, args] : childrenOf(postmaster))
      if (stop(child) == Stop::Failed) ok_ = false;
  }
  ~ServerFrozen() {
    // Only the processes stopped here; one that ended since (ESRCH) needs nothing.
    for (std::int64_t pid : pids_) ::kill(static_cast<pid_t>(pid), SIGCONT);
  }
  ServerFrozen(const ServerFrozen&) = delete;
  ServerFrozen& operator=(const ServerFrozen&) = delete;
  bool ok() const { return ok_; }

 private:
  enum class Stop { Stopped, Gone, Failed };
  Stop stop(std::int64_t pid) {
    if (::kill(static_cast<pid_t>(pid), SIGSTOP) == 0) {
      pids_.push_back(pid);
      return Stop::Stopped;
    }
    return errno == ESRCH ? Stop::Gone : Stop::Failed;
  }
  std::vector<std::int64_t> pids_;
  bool ok_ = false;
};

// The user's commands as the window layer counts them, played by a test while it lives: next() is a
// new command (a click, a key) and what runs after it belongs to it (a box's answer, a focus given
// back) until the next one; before the first and after own() statements are the program's own work
// (a timer's tick). The engine's probe (rt::dbSetUserCommandProbe) is taken back at the end.
class UserCommands {
 public:
  UserCommands() {
    rt::dbSetUserCommandProbe([this](unsigned long long* serial) {
      *serial = serial_;
      return command_;
    });
  }
  ~UserCommands() { rt::dbSetUserCommandProbe(nullptr); }
  UserCommands(const UserCommands&) = delete;
  UserCommands& operator=(const UserCommands&) = delete;
  void next() {
    // Counted on across the tests: a command of an earlier one is never taken for a new one.
    static unsigned long long count = 0;
    serial_ = ++count;
    command_ = true;
  }
  void own() { command_ = false; }

 private:
  unsigned long long serial_ = 0;
  bool command_ = false;
};

// A port on loopback where nothing listens (taken and let go at once).
inline int closedPort() {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t len = sizeof a;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  ::close(fd);
  return ntohs(a.sin_port);
}

// A schema name no other test of any process takes.
inline std::string freshSchema() {
  static std::atomic<int> counter{0};
  static const unsigned salt = std::random_device{}();
  return "t" + std::to_string(::getpid()) + "_" + std::to_string(salt % 100000) + "_" + std::to_string(++counter);
}

// The server for this test with a fresh schema of its own. Without QUV_TEST_PG the test is skipped:
// it is not the server run (ctest's "pg." run names the server). When the named server cannot be
// reached the test is skipped with the reason, or fails when QUV_TEST_PG_REQUIRED is set (as in CI).
inline bool serverForTest(rt::DbServer& server) {
  if (!serverWanted()) {
    GTEST_MESSAGE_AT_(__FILE__, __LINE__, "QUV_TEST_PG nennt keinen PostgreSQL-Testserver",
                      ::testing::TestPartResult::kSkip);
    return false;
  }
  std::string why;
  bool ok = parseServer(serverText(), server, why);
  if (ok) {
    server.zSchema = freshSchema();
    rt::DbHandle probe = rt::dbOpenServer(server, &why);
    ok = probe != nullptr;
  }
  if (!ok) {
    const char* required = std::getenv("QUV_TEST_PG_REQUIRED");
    if (required && *required && std::string(required) != "0") {
      ADD_FAILURE() << "PostgreSQL-Testserver nicht erreichbar: " << why;
    } else {
      const std::string text = "PostgreSQL-Testserver nicht erreichbar, Lauf auf dem Server übersprungen: " + why;
      GTEST_MESSAGE_AT_(__FILE__, __LINE__, text.c_str(), ::testing::TestPartResult::kSkip);
    }
  }
  return ok;
}

// A server of the test's own, which the test stops and starts again (a server gone away under the
// desks) while the other tests keep the shared one. Made by scripts/pg-test-server.sh in a fresh
// state folder, on a free port; stopped and removed with the object. Only where the shared server
// runs (QUV_TEST_PG): the machine can run PostgreSQL there.
class OwnServer {
 public:
  OwnServer() = default;
  OwnServer(const OwnServer&) = delete;
  OwnServer& operator=(const OwnServer&) = delete;
  ~OwnServer() {
    if (state_.empty()) return;
    script("stop");
    std::system(("rm -rf '" + state_ + "'").c_str());
  }
  // Starts it; false with the reason when it does not start.
  bool start(rt::DbServer& server, std::string& why) {
    char dir[] = "/tmp/quv-pg-own.XXXXXX";
    if (!::mkdtemp(dir)) {
      why = "kein Zustandsordner";
      return false;
    }
    state_ = dir;
    if (!script("start")) {
      why = "scripts/pg-test-server.sh start schlug fehl";
      return false;
    }
    std::ifstream in(state_ + "/conninfo");
    std::string text;
    std::getline(in, text);
    if (!parseServer(text, server, why)) return false;
    server.zSchema = freshSchema();
    return true;
  }
  // Stops it as a server that goes down: every connection ends. Its data stay.
  bool halt() { return script("halt"); }
  // Starts it again on its port.
  bool resume() { return script("resume"); }
  // The server's main process.
  std::int64_t postmaster() const {
    std::int64_t pid = 0;
    std::ifstream(dataDir() + "/postmaster.pid") >> pid;
    return pid;
  }
  // The server's data folder (its pg_hba.conf, postmaster.pid).
  std::string dataDir() const {
    std::ifstream in(state_ + "/datadir");
    std::string dir;
    std::getline(in, dir);
    return dir;
  }

 private:
  bool script(const char* command) const {
    const std::string cmd = std::string(QUV_TEST_DATA) + "/../../scripts/pg-test-server.sh " + command + " '" +
                            state_ + "' >/dev/null 2>&1";
    return std::system(cmd.c_str()) == 0;
  }
  std::string state_;
};

// A server of the test's own for a test that stops it; skipped (or failed where the server runs are
// required) as serverForTest does.
inline bool ownServerForTest(OwnServer& own, rt::DbServer& server) {
  if (!serverWanted()) {
    GTEST_MESSAGE_AT_(__FILE__, __LINE__, "QUV_TEST_PG nennt keinen PostgreSQL-Testserver",
                      ::testing::TestPartResult::kSkip);
    return false;
  }
  std::string why;
  if (own.start(server, why)) return true;
  const char* required = std::getenv("QUV_TEST_PG_REQUIRED");
  if (required && *required && std::string(required) != "0") {
    ADD_FAILURE() << "Eigener PostgreSQL-Testserver startet nicht: " << why;
  } else {
    const std::string text = "Eigener PostgreSQL-Testserver startet nicht, übersprungen: " + why;
    GTEST_MESSAGE_AT_(__FILE__, __LINE__, text.c_str(), ::testing::TestPartResult::kSkip);
  }
  return false;
}

// A connection to a server of the test's own (ownServerForTest) in the test's schema; null when the
// test is skipped or has failed.
inline rt::DbHandle ownServerConnection(OwnServer& own, rt::DbServer& server) {
  if (!ownServerForTest(own, server)) return nullptr;
  std::string error;
  rt::DbHandle db = rt::dbOpenServer(server, &error);
  EXPECT_TRUE(db) << error;
  return db;
}

// Drops the test's schema with all it holds.
inline void dropServerSchema(const rt::DbServer& server) {
  if (server.zSchema.empty()) return;
  rt::DbServer plain = server;
  plain.zSchema.clear();
  rt::DbHandle db = rt::dbOpenServer(plain);
  if (!db) return;
  std::string quoted = "\"";
  for (char c : server.zSchema) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  rt::dbExec(*db, "DROP SCHEMA IF EXISTS " + quoted + "\" CASCADE");
}

// A connection of its own to the test server in a fresh schema, dropped at the end; skipped
// without a server.
class ServerTest : public testing::Test {
 protected:
  void SetUp() override {
    if (!serverWanted()) GTEST_SKIP() << "QUV_TEST_PG nennt keinen PostgreSQL-Testserver";
    if (!serverForTest(server_)) return;
    std::string error;
    db_ = rt::dbOpenServer(server_, &error);
    ASSERT_TRUE(db_) << error;
  }
  void TearDown() override {
    if (db_) rt::dbClose(*db_);
    dropServerSchema(server_);
  }
  // Another desk's connection to the same schema.
  rt::DbHandle second() {
    std::string error;
    rt::DbHandle h = rt::dbOpenServer(server_, &error);
    EXPECT_TRUE(h) << error;
    return h;
  }
  void exec(rt::DbConnection& db, const std::string& sql, const rt::DbParams& params = {}) {
    std::string error;
    ASSERT_TRUE(rt::dbExec(db, sql, params, &error)) << sql << ": " << error;
  }
  // The first column of every row as text.
  std::vector<std::string> rows(rt::DbConnection& db, const std::string& sql, const rt::DbParams& params = {}) {
    std::vector<std::string> out;
    std::string error;
    rt::DbQuery q = rt::dbQuery(db, sql, params, &error);
    EXPECT_TRUE(q) << sql << ": " << error;
    while (q && rt::dbNext(q)) out.push_back(rt::dbGetText(q, 0));
    return out;
  }
  rt::DbServer server_;
  rt::DbHandle db_;
};

}  // namespace testdb
