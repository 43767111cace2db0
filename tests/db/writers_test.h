// Shared fixture of the record writer, cascade, meet header and best-time tests: both databases
// opened with their layouts, data-change keys registered, helpers to fill tables and read them back.
#pragma once

#include <cstdio>
#include <functional>
#include <initializer_list>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/res.h"
#include "db_test.h"
#include "../common/db_rows.h"

class WritersTest : public DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    if (IsSkipped() || HasFailure()) return;
    resInit();
    ASSERT_EQ(startDatabases(), 1);
  }

  void TearDown() override {
    dbSetTraceSource(nullptr);
    DbTest::TearDown();
  }

  static rt::DbConnection& conn(DB_CONNECTION which) { return *dbConnection(dbDatabase(which)->iHandle); }

  // Statements that must succeed, run past the layer under test. On the server the tests' SQLite
  // triggers are made as the server's.
  static void exec(DB_CONNECTION which, std::initializer_list<std::string> statements) {
    for (const std::string& s : statements) {
      std::string error;
      const std::string sql = rt::dbEngine(conn(which)) == rt::DbEngine::Server ? serverTrigger(s) : s;
      ASSERT_TRUE(rt::dbExec(conn(which), sql, {}, &error)) << sql << ": " << error;
    }
  }

  // "CREATE TRIGGER name BEFORE kind ON table [WHEN cond] BEGIN SELECT RAISE(ABORT, 'text'); END" as
  // a function and a trigger of the server, and "DROP TRIGGER name" with its table; any other
  // statement as it is.
  static std::string serverTrigger(const std::string& sql) {
    static std::map<std::string, std::string> tables;
    std::istringstream in(sql);
    std::string w[7];
    for (std::string& x : w) in >> x;
    if (w[0] == "DROP" && w[1] == "TRIGGER") return sql + " ON " + tables[w[2]];
    if (w[0] != "CREATE" || w[1] != "TRIGGER" || w[3] != "BEFORE" || w[5] != "ON") return sql;
    const std::string name = w[2], kind = w[4], table = w[6];
    tables[name] = table;
    std::string cond = "TRUE";
    const std::size_t when = sql.find(" WHEN "), begin = sql.find(" BEGIN ");
    if (when != std::string::npos && begin != std::string::npos) cond = sql.substr(when + 6, begin - when - 6);
    const std::size_t q1 = sql.find('\'', sql.find("RAISE")), q2 = sql.find('\'', q1 + 1);
    const std::string text = sql.substr(q1 + 1, q2 - q1 - 1);
    std::string body = "BEGIN IF " + cond + " THEN RAISE EXCEPTION '" + text +
                       "'; END IF; IF TG_OP = 'DELETE' THEN RETURN OLD; END IF; RETURN NEW; END";
    return "DO $$ BEGIN CREATE OR REPLACE FUNCTION fail_fn_" + name + "() RETURNS trigger LANGUAGE plpgsql AS $f$ " +
           body + " $f$; CREATE TRIGGER " + name + " BEFORE " + kind + " ON " + table +
           " FOR EACH ROW EXECUTE FUNCTION fail_fn_" + name + "(); END $$";
  }
  static void ve(std::initializer_list<std::string> statements) { exec(DB_CLUB, statements); }
  static void wk(std::initializer_list<std::string> statements) { exec(DB_COMPETITION, statements); }

  // Every row of a query as its columns joined by "|", NULL as "NULL".
  static std::vector<std::string> rows(DB_CONNECTION which, const std::string& sql) {
    return testdb::rows(conn(which), sql, true);
  }
  static std::int64_t count(DB_CONNECTION which, const std::string& table,
                            const std::string& where = "1 = 1") {
    auto r = rows(which, "SELECT COUNT(*) FROM " + table + " WHERE " + where);
    return r.empty() ? -1 : std::stoll(r[0]);
  }
  // The text of one value, "" when there is no row.
  static std::string value(DB_CONNECTION which, const std::string& sql) {
    auto r = rows(which, sql);
    return r.empty() ? std::string() : r[0];
  }

  static std::int64_t keyCount(const std::string& key) {
    auto it = resDataKeys().find(key);
    return it == resDataKeys().end() ? -1 : it->second;
  }

  // The statements the layer traces while `work` runs, each without its "\r\nSQL: " head.
  std::vector<std::string> traced(const std::function<void()>& work) {
    static const std::int64_t on = 1;
    std::fflush(stdout);
    testing::internal::CaptureStdout();
    dbSetTraceSource(&on);
    work();
    dbSetTraceSource(nullptr);
    std::string out = testing::internal::GetCapturedStdout();
    std::vector<std::string> statements;
    const std::string head = "\r\nSQL: ";
    std::size_t at = out.find(head);
    while (at != std::string::npos) {
      std::size_t next = out.find(head, at + head.size());
      statements.push_back(out.substr(
          at + head.size(), next == std::string::npos ? std::string::npos : next - at - head.size()));
      at = next;
    }
    return statements;
  }
};
