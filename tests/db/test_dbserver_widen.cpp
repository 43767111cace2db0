// A competition database an earlier QUV made on the server holds the layout's whole numbers in 32
// bits. Opening it widens them to 64 bits, all or nothing, when no other desk works on it; a desk
// that holds a table, another desk at work and a widening the server refuses leave it as it was, and
// the desk says so and works on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "app/res.h"
#include "db_test.h"
#include "../common/db_rows.h"

namespace {

constexpr std::int64_t kTwelveDigits = 123456789012;
constexpr const char* kDone = "wurden auf 64 Bit erweitert";
constexpr const char* kWaits = "haben noch 32 Bit";
constexpr const char* kFailed = "konnten nicht auf 64 Bit erweitert werden";
const std::vector<std::string> kLeftNarrow = {"sportler.nation1"};

class DbServerWidenTest : public DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    if (IsSkipped() || HasFailure()) return;
    resInit();
  }
  void TearDown() override {
    rt::dbSetWaitHook({});
    if (raw_) rt::dbClose(*raw_);
    DbTest::TearDown();
  }

  // The layout as an earlier QUV made it on the server: every whole number `integer` (start.status
  // `smallint`), the version row, the id guard's triggers, and a few rows. Widened, only
  // sportler.nation1 stays narrow.
  void makeOldLayout() {
    std::string error;
    raw_ = rt::dbOpenServer(server_, &error);
    ASSERT_TRUE(raw_) << error;
    dblayDeclareCompetition();
    for (const DB_TABLE& t : dbDatabaseWk().mTables) {
      std::string sql = "CREATE TABLE " + t.zName + " (";
      if (t.zName != "info") sql += "id int4 PRIMARY KEY NOT NULL DEFAULT quv_sql.quv_rowid('" + t.zName + "'),";
      for (const DB_COLUMN& c : t.mColumns) {
        std::string type = c.zType;
        if (type.rfind("INTEGER", 0) == 0)
          type.replace(0, 7, t.zName == "start" && c.zName == "status" ? "int2" : "int4");
        // A text of the layout the server holds as a whole number (made by hand) is none of the
        // layout's whole numbers: it stays as it is.
        if (t.zName == "sportler" && c.zName == "nation1") type = "int4";
        sql += c.zName + " " + type + ",";
      }
      sql.back() = ')';
      raw(sql);
    }
    raw("INSERT INTO info (typ, wert) VALUES ('Version', '" + std::to_string(DB_VERSION_COMPETITION) + "')");
    raw("SELECT quv_ids_guard()");
    raw("INSERT INTO veranstaltung (id, name) VALUES (1, 'Test')");
    raw("INSERT INTO verein (id, veranstaltung, name) VALUES (1, 1, 'SV')");
    raw("INSERT INTO sportler (id, name, gens, datum, dsvid, verein) VALUES (1, 'Adler', 1, 2010, 2147483647, 1)");
    raw("INSERT INTO sportler (id, name, gens, datum, dsvid, verein) VALUES (2, 'Berg', 2, 2011, NULL, 1)");
    for (int i = 0; i < 3; ++i)
      raw("INSERT INTO start (id, sportler, staffel, wettkampf, meldezeit, endzeit, status) VALUES (" +
          std::to_string(i) + ", 1, -1, 1, 6123" + std::to_string(i) + ", -2147483648, " + std::to_string(i - 1) + ")");
    raw("INSERT INTO zwischenzeit (id, start, distanz, zeit) VALUES (5, 1, 50, 3012)");
  }
  // A case of a table: the databases closed, the schema, the status texts and the protocol file
  // gone, then the old layout made anew.
  void freshOldLayout() {
    dbReset();
    dbRegister();
    if (raw_) rt::dbClose(*raw_);
    raw_.reset();
    testdb::dropServerSchema(server_);
    status.clear();
    rt::fsDelete(protocolPath());
    dbUseServer(dbDatabaseWk(), server_);
    makeOldLayout();
  }
  // The test's own connection keeps statements prepared for the columns as they were, as a desk
  // does, which the server refuses once they are widened: after an opening it connects anew.
  void renewRaw() {
    if (raw_) rt::dbClose(*raw_);
    std::string error;
    raw_ = rt::dbOpenServer(server_, &error);
    ASSERT_TRUE(raw_) << error;
  }
  void raw(const std::string& sql) {
    std::string error;
    ASSERT_TRUE(rt::dbExec(*raw_, sql, {}, &error)) << sql << ": " << error;
  }
  std::vector<std::string> rawRows(const std::string& sql) { return testdb::rows(*raw_, sql, true); }

  // Every row of every declared table.
  std::vector<std::string> everything() {
    std::vector<std::string> out;
    for (const DB_TABLE& t : dbDatabaseWk().mTables)
      for (const std::string& r : rawRows("SELECT * FROM " + t.zName + (t.zName == "info" ? "" : " ORDER BY id")))
        out.push_back(t.zName + ": " + r);
    return out;
  }
  // The columns of the schema the server holds in 16 or 32 bits, "table.column".
  std::vector<std::string> narrowColumns() {
    std::vector<std::string> out = rawRows(
        "SELECT cl.relname || '.' || a.attname FROM pg_class cl JOIN pg_attribute a ON a.attrelid = cl.oid"
        " WHERE cl.relnamespace = to_regnamespace(current_schema())::oid AND cl.relkind = 'r' AND a.attnum > 0"
        " AND NOT a.attisdropped AND a.atttypid IN ('int2'::regtype, 'int4'::regtype)");
    std::sort(out.begin(), out.end());
    return out;
  }
  std::string typeOf(const std::string& table, const std::string& column) {
    const std::vector<std::string> r = rawRows(
        "SELECT format_type(a.atttypid, NULL) FROM pg_attribute a JOIN pg_class cl ON cl.oid = a.attrelid"
        " WHERE cl.relnamespace = to_regnamespace(current_schema())::oid AND cl.relname = '" + table +
        "' AND a.attname = '" + column + "'");
    return r.empty() ? std::string() : r[0];
  }
  std::string idTriggers() {
    return testdb::firstRow(*raw_,
                            "SELECT COUNT(*) FROM pg_trigger g JOIN pg_class cl ON cl.oid = g.tgrelid"
                            " WHERE cl.relnamespace = to_regnamespace(current_schema())::oid"
                            " AND g.tgname IN ('quv_ids_retire', 'quv_ids_moved')");
  }
  // What the status line and the protocol file said about the widening.
  std::vector<std::string> saidOfWidening() const {
    std::vector<std::string> out;
    for (const std::string& s : status)
      if (s.find("ganzen Zahlen") != std::string::npos) out.push_back(s);
    return out;
  }
  bool said(const std::string& part) const {
    for (const std::string& s : saidOfWidening())
      if (s.find(part) != std::string::npos) return true;
    return false;
  }
  bool inProtocol(const std::string& part) const { return slurp(protocolPath()).find(part) != std::string::npos; }

  rt::DbConnection& wk() { return *dbConnection(dbDatabaseWk().iHandle); }
  // The competition database opened again, as the next start opens it.
  void reopen() {
    dbCloseFile(dbDatabaseWk().iHandle, dbDatabaseWk().zPath);
    status.clear();
    ASSERT_EQ(dbOpenCompetition(), 1);
    if (raw_) renewRaw();
  }
  // A registration number of twelve digits stored through the program and read back; false with
  // the failure's kind when the server refuses it.
  bool storesTwelveDigits(rt::DbError* refused = nullptr) {
    std::string error;
    if (!rt::dbExec(wk(), "UPDATE sportler SET dsvid = ? WHERE id = 2", {kTwelveDigits}, &error)) {
      if (refused) *refused = rt::dbLastErrorKind(wk());
      return false;
    }
    dbSelect(DB_COMPETITION);
    EXPECT_EQ(dbExecute("SELECT dsvid FROM sportler WHERE dsvid = ?", "", 0, -1, {kTwelveDigits}), 1);
    EXPECT_TRUE(dbNextRow());
    const std::int64_t back = dbGetLong(0);
    dbFinishQuery();
    return back == kTwelveDigits;
  }

  rt::DbHandle raw_;
};

TEST_F(DbServerWidenTest, OldIntegerColumnsAreWidenedOnOpeningWithTheirDataAndTheIdGuard) {
  if (!onServer()) GTEST_SKIP() << "nur auf dem Server";
  makeOldLayout();
  const std::vector<std::string> before = everything(), narrow = narrowColumns();
  const std::string triggers = idTriggers();
  ASSERT_EQ(typeOf("start", "status"), "smallint");
  ASSERT_EQ(typeOf("sportler", "dsvid"), "integer");
  ASSERT_GT(narrow.size(), 100u);

  ASSERT_EQ(startDatabases(), 1);
  renewRaw();
  EXPECT_EQ(narrowColumns(), kLeftNarrow);
  for (const auto& [table, column] : {std::pair{"sportler", "dsvid"}, {"sportler", "id"}, {"start", "status"},
                                      {"zwischenzeit", "zeit"}, {"veranstaltung", "verantwortlicher"}})
    EXPECT_EQ(typeOf(table, column), "bigint") << table << "." << column;
  EXPECT_EQ(typeOf("sportler", "name"), "text");
  EXPECT_EQ(typeOf("sportler", "nation2"), "text");
  EXPECT_EQ(typeOf("sportler", "nation1"), "integer");
  EXPECT_EQ(everything(), before);
  EXPECT_EQ(idTriggers(), triggers);
  const std::string done = "(" + std::to_string(narrow.size() - 1) + " Spalten in ";
  EXPECT_TRUE(said(kDone) && said(done)) << testing::PrintToString(saidOfWidening());
  EXPECT_TRUE(inProtocol(kDone));
  EXPECT_FALSE(said(kWaits) || said(kFailed));
  EXPECT_EQ(dbBoxes(), 0u);

  EXPECT_TRUE(storesTwelveDigits());
  EXPECT_EQ(testdb::firstRow(*raw_, "SELECT dsvid FROM sportler WHERE id = 2"), "123456789012");
  // The id guard made again: a deleted start's id is not handed out anew.
  raw("INSERT INTO start (id, sportler, staffel, wettkampf, meldezeit, endzeit, status) VALUES (3, 1, -1, 1, 0, 0, 0)");
  raw("DELETE FROM start WHERE id = 3");
  EXPECT_EQ(rt::dbNewId(wk(), "start"), 4);

  // Opened again: nothing left to widen, nothing said.
  reopen();
  EXPECT_EQ(saidOfWidening(), std::vector<std::string>{});
}

// Another desk in the way: the open goes on at once with 32 bits and says why; once the other desk
// is gone, the next opening widens.
TEST_F(DbServerWidenTest, AnotherDeskInTheWayLeavesThirtyTwoBitsUntilALaterOpening) {
  if (!onServer()) GTEST_SKIP() << "nur auf dem Server";
  const struct {
    const char* what;
    std::vector<std::string> statements;  // of the other desk, which then stays as it is
    const char* reason;
  } cases[] = {
      {"a desk reading a table in its open transaction", {"BEGIN", "SELECT COUNT(*) FROM sportler"},
       "benutzt gerade ihre Tabellen"},
      {"a desk at work on the database, between its statements",
       {"SELECT quv_desk_here()", "SELECT dsvid FROM sportler WHERE id = 1"}, "andere Arbeitsplätze"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    freshOldLayout();
    if (HasFatalFailure()) return;
    const std::vector<std::string> before = everything(), narrow = narrowColumns();
    const std::string triggers = idTriggers();
    rt::DbHandle other = rt::dbOpenServer(server_);
    ASSERT_TRUE(other);
    {
      rt::DbQuietWaits quiet(5000);
      for (const std::string& sql : c.statements) {
        std::string error;
        ASSERT_TRUE(rt::dbQuery(*other, sql, {}, &error)) << sql << ": " << error;
      }
    }
    // A wait of the opening desk for the other one is ended by "Abbrechen" after a few seconds, so a
    // wait fails the test instead of holding it.
    int idles = 0;
    bool waited = false;
    rt::dbSetWaitHook([&](rt::DbWaitStep step) {
      if (step == rt::DbWaitStep::Begin) idles = 0;
      if (step != rt::DbWaitStep::Idle || ++idles < 100) return false;
      waited = true;
      return true;
    });
    ASSERT_EQ(startDatabases(), 1);
    rt::dbSetWaitHook({});
    renewRaw();
    EXPECT_FALSE(waited);
    EXPECT_TRUE(said(kWaits) && said(c.reason)) << testing::PrintToString(saidOfWidening());
    EXPECT_TRUE(inProtocol(c.reason));
    EXPECT_FALSE(said(kDone) || said(kFailed));
    EXPECT_EQ(narrowColumns(), narrow);
    EXPECT_EQ(everything(), before);
    EXPECT_EQ(idTriggers(), triggers);
    // The desk works on with 32 bits; the number that does not fit is refused as such.
    rt::DbError refused = rt::DbError::None;
    EXPECT_FALSE(storesTwelveDigits(&refused));
    EXPECT_EQ(refused, rt::DbError::OutOfRange);
    EXPECT_EQ(testdb::firstRow(wk(), "SELECT name FROM sportler WHERE dsvid = 2147483647"), "Adler");
    {
      // The other desk's statements run on as before.
      rt::DbQuietWaits quiet(5000);
      EXPECT_EQ(testdb::firstRow(*other, "SELECT dsvid FROM sportler WHERE id = 1"), "2147483647");
    }
    rt::dbClose(*other);
    other.reset();
    reopen();
    EXPECT_TRUE(said(kDone)) << testing::PrintToString(saidOfWidening());
    EXPECT_EQ(narrowColumns(), kLeftNarrow);
    EXPECT_EQ(everything(), before);
    EXPECT_TRUE(storesTwelveDigits());
  }
}

// A widening the server refuses takes back every table it had widened, keeps the triggers and
// the rows, and says so in German; the desk works on with 32 bits.
TEST_F(DbServerWidenTest, AWideningTheServerRefusesLeavesEverythingAsItWas) {
  if (!onServer()) GTEST_SKIP() << "nur auf dem Server";
  const struct {
    const char* what;
    // Makes the obstacle (the test's own connection, or one of the server's administrator); false
    // when the server does not let the test make it.
    std::function<bool()> obstacle;
    std::string reason;
    bool admin;  // the obstacle is made by the server's administrator
  } cases[] = {
      {"a view on the last table's columns",
       [this] { return rt::dbExec(*raw_, "CREATE VIEW zeiten AS SELECT * FROM zwischenzeit"); },
       "Fehlercode 0A000", false},
      {"a table the desk's user does not own",
       [this] {
         rt::DbServer admin = server_;
         admin.zUser = "postgres";
         rt::DbHandle a = rt::dbOpenServer(admin);
         return a && rt::dbExec(*a, "ALTER TABLE zwischenzeit OWNER TO postgres") &&
                rt::dbExec(*a, "GRANT ALL ON zwischenzeit TO " + server_.zUser);
       },
       rt::dbErrorText(rt::DbError::RightsMissing), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    freshOldLayout();
    if (HasFatalFailure()) return;
    if (!c.obstacle()) {
      // Only a server that lets its administrator in without a password (the test server does).
      if (c.admin) std::printf("übersprungen, der Administrator des Servers kommt nicht herein: %s\n", c.what);
      else ADD_FAILURE() << "Hindernis nicht angelegt";
      continue;
    }
    const std::vector<std::string> before = everything(), narrow = narrowColumns();
    const std::string triggers = idTriggers();
    ASSERT_EQ(startDatabases(), 1);
    renewRaw();
    EXPECT_TRUE(said(kFailed) && said(c.reason) && said("bleibt, wie sie war"))
        << testing::PrintToString(saidOfWidening());
    EXPECT_TRUE(inProtocol(kFailed));
    EXPECT_FALSE(said(kDone) || said(kWaits));
    // Also the tables widened before the refused one are back.
    EXPECT_EQ(narrowColumns(), narrow);
    EXPECT_EQ(typeOf("sportler", "dsvid"), "integer");
    EXPECT_EQ(everything(), before);
    EXPECT_EQ(idTriggers(), triggers);
    rt::DbError refused = rt::DbError::None;
    EXPECT_FALSE(storesTwelveDigits(&refused));
    EXPECT_EQ(refused, rt::DbError::OutOfRange);
  }
}

// A database made by this QUV (on the file or on the server) has nothing to widen and hears nothing of it.
TEST_F(DbServerWidenTest, ADatabaseMadeNowIsLeftAsItIsOnEitherEngine) {
  ASSERT_EQ(startDatabases(), 1);
  reopen();
  EXPECT_EQ(saidOfWidening(), std::vector<std::string>{});
  EXPECT_FALSE(inProtocol("ganzen Zahlen"));
  EXPECT_EQ(dbBoxes(), 0u);
  for (const char* sql : {"INSERT INTO veranstaltung (id, name) VALUES (1, 'Test')",
                          "INSERT INTO verein (id, veranstaltung, name) VALUES (1, 1, 'SV')",
                          "INSERT INTO sportler (id, name, gens, datum, verein) VALUES (2, 'Berg', 2, 2011, 1)"}) {
    std::string error;
    ASSERT_TRUE(rt::dbExec(wk(), sql, {}, &error)) << sql << ": " << error;
  }
  EXPECT_TRUE(storesTwelveDigits());
}

// The declared types the server holds in 64 bits, as the file does.
TEST(DbServerWidenTypes, WholeNumbersOfTheLayoutAreBigintOnTheServer) {
  const struct {
    const char* declared;
    bool wide;
  } cases[] = {
      {"INTEGER", true}, {"INTEGER  NOT NULL", true}, {"integer", true}, {"LONG", true}, {"COUNTER", true},
      {"YESNO", false},  {"BIT", false},              {"TEXT", false},    {"FLOAT  ", false}, {"INTEGERX", false},
      {"BIGINTEGER", false}, {"bigintx", false},
  };
  for (const auto& c : cases) EXPECT_EQ(dblayWholeNumberOnServer(c.declared), c.wide) << c.declared;
}

// A statement the connection keeps prepared reads a column changed meanwhile by the same desk.
using DbServerPreparedTest = testdb::ServerTest;

TEST_F(DbServerPreparedTest, APreparedStatementReadsAColumnWidenedMeanwhile) {
  exec(*db_, "CREATE TABLE t (id INTEGER PRIMARY KEY NOT NULL, n int4)");
  exec(*db_, "INSERT INTO t (id, n) VALUES (1, 7)");
  // Prepared while the column is narrow: the value's type is taken from it.
  exec(*db_, "UPDATE t SET n = ? WHERE id = ?", {8, 1});
  EXPECT_EQ(rows(*db_, "SELECT n FROM t WHERE id = ?", {1}), std::vector<std::string>{"8"});
  exec(*db_, "ALTER TABLE t ALTER COLUMN n TYPE bigint");
  exec(*db_, "UPDATE t SET n = ? WHERE id = ?", {kTwelveDigits, 1});
  EXPECT_EQ(rows(*db_, "SELECT n FROM t WHERE id = ?", {1}), std::vector<std::string>{"123456789012"});
}

}  // namespace
