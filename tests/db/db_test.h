// Shared fixture of the database tests: fresh registry, settings and database state, messages,
// boxes and status texts captured, helpers to build database files from SQL fixtures.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "app/prefs.h"
#include "app/sys.h"
#include "db/db.h"
#include "db/dblay.h"
#include "rt/db.h"
#include "rt/fs.h"
#include "rt/sys.h"
#include "tests/common/message_capture.h"
#include "tests/db/db_server.h"

using DbCapturedMessage = capture::Message;
using DbCapturedShow = capture::Box;

class DbTest : public testing::Test {
 protected:
  void SetUp() override {
    sysRegistryReset();
    prefsReset();
    dbReset();
    dbRegister();
    // Only boxes a user would see take an answer.
    capture::messages(added, shown, [this](const DbCapturedShow& box, bool seen, std::int64_t) -> std::int64_t {
      std::deque<std::int64_t>& queue = answers[box.heading];
      if (!seen || queue.empty()) return -1;
      const std::int64_t answer = queue.front();
      queue.pop_front();
      return answer;
    });
    sysSetStatusHandler([this](const std::string& text) { status.push_back(text); });
    // The second run of the competition side's data tests: its database on the test server.
    if (testdb::serverWanted()) {
      rt::DbServer server;
      if (!testdb::serverForTest(server)) return;
      server_ = server;
      dbUseServer(dbDatabaseWk(), server);
    }
  }

  void TearDown() override {
    dbReset();
    capture::release();
    sysSetStatusHandler({});
    testdb::dropServerSchema(server_);
  }

  // True while the competition database of this test is on the server.
  bool onServer() const { return !server_.zSchema.empty(); }

  std::string dataDir() const { return rt::sysDataDir(); }
  std::string clubPath() const { return dataDir() + "QUV.MDB"; }
  std::string competitionPath() const { return dataDir() + "QUV-WK.MDB"; }
  std::string protocolPath() const { return dataDir() + "PROTOKOLL.TXT"; }
  static std::string fixturePath(const std::string& name) {
    return std::string(QUV_TEST_DATA) + "/db/" + name;
  }

  std::string slurp(const std::string& path) const {
    std::string data;
    rt::fsReadFile(path, data);
    return data;
  }

  // Builds a database file from an SQL fixture (one statement per line, "--" lines skipped).
  void buildFromFixture(const std::string& fixture, const std::string& target) {
    std::string sql = slurp(fixturePath(fixture));
    ASSERT_FALSE(sql.empty()) << fixture;
    std::string error;
    rt::DbHandle db = rt::dbOpen(target, &error);
    ASSERT_TRUE(db) << error;
    std::size_t pos = 0;
    while (pos < sql.size()) {
      std::size_t end = sql.find('\n', pos);
      if (end == std::string::npos) end = sql.size();
      std::string line = sql.substr(pos, end - pos);
      pos = end + 1;
      if (line.empty() || line.rfind("--", 0) == 0) continue;
      ASSERT_TRUE(rt::dbExec(*db, line, {}, &error)) << line << ": " << error;
    }
    rt::dbClose(*db);
  }

  // One query on a file, past the layer under test (its row cache and current connection stay as
  // they are): the first column of every row as text. A file the layer has open is read through
  // its connection, since a second connection cannot take the file out of write-ahead mode.
  std::vector<std::string> column(const std::string& path, const std::string& sql) const {
    std::vector<std::string> out;
    std::string error;
    rt::DbHandle own;
    rt::DbConnection* db = nullptr;
    for (DB_DATABASE* d : {&dbDatabaseVe(), &dbDatabaseWk()})
      if (d->zPath == path) db = dbConnection(d->iHandle);
    if (!db) {
      own = rt::dbOpen(path, &error);
      EXPECT_TRUE(own) << error;
      if (!own) return out;
      db = own.get();
    }
    rt::DbQuery q = rt::dbQuery(*db, sql, {}, &error);
    EXPECT_TRUE(q) << sql << ": " << error;
    while (q && rt::dbNext(q)) out.push_back(rt::dbGetText(q, 0));
    return out;
  }

  // The engine's plan of a statement, one detail line per step ("SEARCH start USING INDEX ...").
  static std::vector<std::string> planOf(rt::DbConnection& db, const std::string& sql) {
    std::vector<std::string> out;
    std::string error;
    rt::DbQuery q = rt::dbQuery(db, "EXPLAIN QUERY PLAN " + sql, {}, &error);
    EXPECT_TRUE(q) << sql << ": " << error;
    while (q && rt::dbNext(q)) out.push_back(rt::dbGetText(q, "detail"));
    return out;
  }

  // Column names of a table in the order of the file.
  std::vector<std::string> columnsOf(const std::string& path, const std::string& table) const {
    return column(path, "SELECT name FROM pragma_table_info('" + table + "') ORDER BY cid");
  }

  // Opens both databases the way the start does: protocol path first, then dbInit.
  int startDatabases() {
    dbLoadProtocolPath();
    return dbInit();
  }

  // The status text shown last, without its surrounding blanks; empty when none.
  std::string lastStatus() const {
    if (status.empty()) return {};
    const std::string& t = status.back();
    std::size_t a = t.find_first_not_of(' ');
    return a == std::string::npos ? std::string() : t.substr(a, t.find_last_not_of(' ') - a + 1);
  }
  bool statusSeen(const std::string& text) const {
    return std::find(status.begin(), status.end(), text) != status.end();
  }

  // The box "Datenbankabfrage" shown last, or nullptr.
  const DbCapturedShow* lastDbBox() const {
    for (auto it = shown.rbegin(); it != shown.rend(); ++it)
      if (it->heading == "Datenbankabfrage") return &*it;
    return nullptr;
  }
  std::size_t dbBoxes() const {
    return static_cast<std::size_t>(std::count_if(
        shown.begin(), shown.end(), [](const DbCapturedShow& s) { return s.heading == "Datenbankabfrage"; }));
  }

  // The texts of every box shown, in order.
  std::vector<std::string> told() const {
    std::vector<std::string> out;
    for (const DbCapturedShow& box : shown)
      for (const DbCapturedMessage& m : box.messages) out.push_back(m.text);
    return out;
  }
  // Whether a box said a text holding `part`.
  bool saw(const std::string& part) const {
    const std::vector<std::string> all = told();
    return std::any_of(all.begin(), all.end(), [&](const std::string& t) { return t.find(part) != std::string::npos; });
  }

  rt::DbServer server_;
  std::vector<DbCapturedMessage> added;
  std::vector<DbCapturedShow> shown;
  // Answers to boxes by heading, in order; a box without one gets its first button's value.
  std::map<std::string, std::deque<std::int64_t>> answers;
  std::vector<std::string> status;
};
