// The server engine of rt/db: the statements as the server gets them, and on a real server (when
// QUV_TEST_PG names one) the German collation, typed reads, transactions, new ids taken by two
// connections at once, a lost connection, and the competition layout made there.
#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "../meet/meet_fixture.h"
#include "db/dbcopy.h"
#include "db_server.h"
#include "rt/sys.h"
#include "writers_test.h"

namespace {

TEST(DbRewriteServerForms, ParametersTypesAndCollation) {
  struct Case {
    const char* access;
    const char* server;
    int params;
  } cases[] = {
      {"SELECT a FROM t WHERE b = ? AND c = ?", "SELECT a FROM t WHERE b = $1 AND c = $2", 2},
      {"UPDATE t SET id = ?1, b = ?2 WHERE id = ?1", "UPDATE t SET id = $1, b = $2 WHERE id = $1", 2},
      {"SELECT ?2, ?", "SELECT $2, $3", 3},
      {"SELECT 'a?' || ? FROM t", "SELECT 'a?' || $1 FROM t", 1},
      {"SELECT TOP 3 name & ? FROM t", "SELECT name || $1 FROM t LIMIT 3", 1},
      {"CREATE TABLE t (id INTEGER PRIMARY KEY NOT NULL,name TEXT  NOT NULL,n TEXT(3),f FLOAT  )",
       "CREATE TABLE t (id bigint PRIMARY KEY NOT NULL DEFAULT quv_sql.quv_rowid('t'),name text  NOT NULL COLLATE "
       "quv_de,n text COLLATE quv_de,f double precision  )",
       0},
      {"ALTER TABLE adresse ADD nation1 TEXT(3)", "ALTER TABLE adresse ADD nation1 text COLLATE quv_de", 0},
      // Whole numbers hold 64 bits as in the file; a yes/no stays small.
      {"ALTER TABLE t ADD n LONG", "ALTER TABLE t ADD n bigint", 0},
      {"ALTER TABLE t ADD n INTEGER", "ALTER TABLE t ADD n bigint", 0},
      {"ALTER TABLE t ADD n YESNO", "ALTER TABLE t ADD n integer", 0},
      // NULL sorts first as on the file; a subquery in FROM gets the name the server needs.
      {"SELECT a FROM t ORDER BY a, b DESC", "SELECT a FROM t ORDER BY a NULLS FIRST, b DESC NULLS LAST", 0},
      {"SELECT TOP 2 a FROM t ORDER BY COALESCE(a, 0) ASC", "SELECT a FROM t ORDER BY COALESCE(a, 0) ASC NULLS FIRST LIMIT 2", 0},
      {"SELECT a FROM t ORDER BY a NULLS LAST", "SELECT a FROM t ORDER BY a NULLS LAST", 0},
      {"SELECT COUNT(*) FROM (SELECT a FROM t GROUP BY a)", "SELECT COUNT(*) FROM (SELECT a FROM t GROUP BY a) AS quv_sub1", 0},
      {"SELECT x FROM (SELECT a AS x FROM t ORDER BY a DESC) s WHERE x > 0",
       "SELECT x FROM (SELECT a AS x FROM t ORDER BY a DESC NULLS LAST) s WHERE x > 0", 0},
      {"SELECT a FROM t WHERE b IS NOT ? AND c IS ? AND d IS NOT NULL AND e IS NULL",
       "SELECT a FROM t WHERE b IS DISTINCT FROM $1 AND c IS NOT DISTINCT FROM $2 AND d IS NOT NULL AND e IS NULL", 2},
      {"SELECT TOP 1 a FROM t UNION SELECT b FROM u",
       "SELECT * FROM (SELECT a FROM t LIMIT 1) AS quv_sub1 UNION SELECT b FROM u", 0},
  };
  for (const Case& c : cases) {
    int n = -1;
    EXPECT_EQ(rt::dbRewriteServer(c.access, &n), c.server) << c.access;
    EXPECT_EQ(n, c.params) << c.access;
  }
  // The file's form is unchanged by it.
  EXPECT_EQ(rt::dbRewrite("SELECT a FROM t WHERE b = ?1"), "SELECT a FROM t WHERE b = ?1");
}

// A connection of its own to the test server in a fresh schema.
using DbServerTest = testdb::ServerTest;

TEST_F(DbServerTest, GermanCollationOrderEqualityAndLike) {
  EXPECT_EQ(rt::dbEngine(*db_), rt::DbEngine::Server);
  exec(*db_, "CREATE TABLE p (id INTEGER PRIMARY KEY NOT NULL, name TEXT)");
  int id = 0;
  for (const char* name : {"Zorn", "Muller", "Müller", "MÜLLER", "abel", "Äpfel", "O'Neill", "Straße", "Strasse"})
    exec(*db_, "INSERT INTO p (id, name) VALUES (?, ?)", {id++, name});
  EXPECT_EQ(rows(*db_, "SELECT name FROM p WHERE name = ? ORDER BY id", {"müller"}),
            (std::vector<std::string>{"Müller", "MÜLLER"}));
  EXPECT_EQ(rows(*db_, "SELECT name FROM p WHERE name = 'o''neill'"), std::vector<std::string>{"O'Neill"});
  EXPECT_EQ(rows(*db_, "SELECT name FROM p WHERE name = ?", {"strasse"}), std::vector<std::string>{"Strasse"});
  EXPECT_EQ(rows(*db_, "SELECT name FROM p WHERE name LIKE ? ORDER BY id", {"mü%"}),
            (std::vector<std::string>{"Müller", "MÜLLER"}));
  EXPECT_EQ(rows(*db_, "SELECT COUNT(*) FROM p WHERE name NOT LIKE 'm%'"), std::vector<std::string>{"6"});
  const std::vector<std::string> order = rows(*db_, "SELECT name FROM p ORDER BY name");
  ASSERT_EQ(order.size(), 9u);
  EXPECT_EQ(order[0], "abel");
  EXPECT_EQ(order[1], "Äpfel");
  EXPECT_EQ(order[2], "Muller");
  EXPECT_EQ(order.back(), "Zorn");
  EXPECT_EQ(rows(*db_, "SELECT COUNT(DISTINCT name) FROM p"), std::vector<std::string>{"8"});
}

TEST_F(DbServerTest, TypedReadsOfWholeNumbersBooleansAndFunctions) {
  exec(*db_, "CREATE TABLE t (id INTEGER PRIMARY KEY NOT NULL, n INTEGER, f FLOAT, s TEXT)");
  exec(*db_, "INSERT INTO t (id, n, f, s) VALUES (?1, ?2, ?3, ?4)", {0, 7, 2.5, "x"});
  exec(*db_, "INSERT INTO t (id, n, f, s) VALUES (?1, ?2, ?3, ?4)", {1, rt::DbValue(), 1.0, rt::DbValue()});
  std::string error;
  rt::DbQuery q = rt::dbQuery(*db_,
                              "SELECT COUNT(*), SUM(n), n = 7, typeof(s), typeof(n), f, s FROM t WHERE id = 0 GROUP BY n, s, f",
                              {}, &error);
  ASSERT_TRUE(q) << error;
  ASSERT_TRUE(rt::dbNext(q));
  EXPECT_EQ(rt::dbColumnKind(q, 0), rt::DbKind::Integer);
  EXPECT_EQ(rt::dbGetInt64(q, 0), 1);
  EXPECT_EQ(rt::dbGetInt64(q, 1), 7);
  EXPECT_EQ(rt::dbColumnKind(q, 2), rt::DbKind::Integer);
  EXPECT_EQ(rt::dbGetInt(q, 2), 1);
  EXPECT_EQ(rt::dbGetText(q, 3), "text");
  EXPECT_EQ(rt::dbGetText(q, 4), "integer");
  EXPECT_EQ(rt::dbColumnKind(q, 5), rt::DbKind::Double);
  EXPECT_DOUBLE_EQ(rt::dbGetDouble(q, 5), 2.5);
  EXPECT_EQ(rt::dbGetText(q, "S"), "x");
  EXPECT_FALSE(rt::dbNext(q));
  // NULL reads as 0 and "", and is NULL.
  rt::DbQuery n = rt::dbQuery(*db_, "SELECT n, s FROM t WHERE id = 1");
  ASSERT_TRUE(n && rt::dbNext(n));
  EXPECT_TRUE(rt::dbIsNull(n, 0));
  EXPECT_EQ(rt::dbGetInt(n, 0), 0);
  EXPECT_EQ(rt::dbGetText(n, 1), "");
  // A set of ids bound as one JSON array, as the cascades bind it.
  EXPECT_EQ(rows(*db_, "SELECT COUNT(*) FROM t WHERE id IN (SELECT value FROM json_each(?))", {"[0,1,5]"}),
            std::vector<std::string>{"2"});
}

TEST_F(DbServerTest, RefusedStatementsAndValues) {
  exec(*db_, "CREATE TABLE t (id INTEGER PRIMARY KEY NOT NULL, s TEXT)");
  std::string error;
  EXPECT_FALSE(rt::dbExec(*db_, "INSERT INTO t (id, s) VALUES (?, ?)", {1, std::string("a\0b", 3)}, &error));
  EXPECT_NE(error.find("Nullzeichen"), std::string::npos) << error;
  EXPECT_FALSE(rt::dbExec(*db_, "DELETE FROM t WHERE id = ?; DROP TABLE t", {1}, &error));
  EXPECT_EQ(error, "Zeichen nach dem Ende der SQL-Anweisung gefunden.");
  EXPECT_FALSE(rt::dbExec(*db_, "INSERT INTO t (id, s) VALUES (?, ?)", {1}, &error));
  EXPECT_EQ(error, "Falsche Anzahl von Parametern: erwartet 2, übergeben 1.");
  EXPECT_TRUE(rt::dbTableExists(*db_, "T"));
}

TEST_F(DbServerTest, AFailedStatementMakesTheCommitFailAndNothingIsStored) {
  exec(*db_, "CREATE TABLE t (id INTEGER PRIMARY KEY NOT NULL, s TEXT)");
  ASSERT_TRUE(rt::dbBegin(*db_));
  exec(*db_, "INSERT INTO t (id, s) VALUES (1, 'a')");
  std::string error;
  EXPECT_FALSE(rt::dbExec(*db_, "INSERT INTO t (id, s) VALUES (1, 'b')", {}, &error));
  EXPECT_FALSE(rt::dbCommit(*db_, &error));
  EXPECT_NE(error.find("nichts davon ist gespeichert"), std::string::npos) << error;
  EXPECT_EQ(rt::dbTransactionDepth(*db_), 0);
  EXPECT_EQ(rows(*db_, "SELECT COUNT(*) FROM t"), std::vector<std::string>{"0"});
  // A nested level rolled back undoes only itself.
  ASSERT_TRUE(rt::dbBegin(*db_));
  exec(*db_, "INSERT INTO t (id, s) VALUES (1, 'a')");
  ASSERT_TRUE(rt::dbBegin(*db_));
  EXPECT_FALSE(rt::dbExec(*db_, "INSERT INTO t (id, s) VALUES (1, 'b')", {}, &error));
  EXPECT_TRUE(rt::dbRollback(*db_));
  EXPECT_TRUE(rt::dbCommit(*db_, &error)) << error;
  EXPECT_EQ(rows(*db_, "SELECT s FROM t"), std::vector<std::string>{"a"});
}

// Two desks inserting into one table at once: each id is taken under the table's lock, so none is
// handed out twice, and the ids stay the smallest free ones.
// A reading of several statements sees one state: another desk's commit between them shows only
// after the reading ends; inside a transaction nothing new is begun.
TEST_F(DbServerTest, ASnapshotReadingSeesOneStateWhileAnotherDeskCommits) {
  exec(*db_, "CREATE TABLE t (id INTEGER PRIMARY KEY NOT NULL, zeit INTEGER)");
  exec(*db_, "INSERT INTO t (id, zeit) VALUES (1, 100)");
  rt::DbHandle other = second();
  ASSERT_TRUE(other);
  bool begun = false;
  ASSERT_TRUE(rt::dbBeginSnapshot(*db_, begun));
  ASSERT_TRUE(begun);
  EXPECT_EQ(rows(*db_, "SELECT zeit FROM t"), std::vector<std::string>{"100"});
  exec(*other, "UPDATE t SET zeit = 200 WHERE id = 1");
  EXPECT_EQ(rows(*db_, "SELECT zeit FROM t"), std::vector<std::string>{"100"});
  ASSERT_TRUE(rt::dbCommit(*db_));
  EXPECT_EQ(rows(*db_, "SELECT zeit FROM t"), std::vector<std::string>{"200"});
  // Within an action's transaction the reading is part of it.
  ASSERT_TRUE(rt::dbBegin(*db_));
  ASSERT_TRUE(rt::dbBeginSnapshot(*db_, begun));
  EXPECT_FALSE(begun);
  EXPECT_EQ(rt::dbTransactionDepth(*db_), 1);
  ASSERT_TRUE(rt::dbCommit(*db_));
}

TEST_F(DbServerTest, TwoConnectionsTakeNewIdsAtOnceWithoutConflict) {
  exec(*db_, "CREATE TABLE t (id INTEGER PRIMARY KEY NOT NULL, who INTEGER)");
  exec(*db_, "INSERT INTO t (id, who) VALUES (1, -1)");
  rt::DbHandle other = second();
  ASSERT_TRUE(other);
  std::vector<std::string> errors(2);
  auto desk = [&](rt::DbConnection* db, int who) {
    for (int i = 0; i < 40; ++i) {
      std::string error;
      const bool inTransaction = i % 2 == 0;
      if (inTransaction && !rt::dbBegin(*db, &error)) {
        errors[who] = error;
        return;
      }
      std::int64_t id = rt::dbNewId(*db, "t", &error);
      if (id < 0 || !rt::dbExec(*db, "INSERT INTO t (id, who) VALUES (?, ?)", {id, who}, &error) ||
          (inTransaction && !rt::dbCommit(*db, &error))) {
        errors[who] = error;
        return;
      }
    }
  };
  std::thread a(desk, db_.get(), 0), b(desk, other.get(), 1);
  a.join();
  b.join();
  EXPECT_EQ(errors[0], "");
  EXPECT_EQ(errors[1], "");
  EXPECT_EQ(rows(*db_, "SELECT COUNT(*) FROM t"), std::vector<std::string>{"81"});
  // The table had id 1 when its ids were first guarded: the free 0 below it may be a deleted
  // record's that a desk still shows, so the new ids start above it.
  EXPECT_EQ(rows(*db_, "SELECT MAX(id) FROM t"), std::vector<std::string>{"81"});
  // Nothing held open between the inserts: the other desk can lock the table at once.
  std::string error;
  EXPECT_EQ(rt::dbTransactionDepth(*db_), 0);
  ASSERT_TRUE(rt::dbBegin(*other));
  EXPECT_TRUE(rt::dbExec(*other, "LOCK TABLE t IN ACCESS EXCLUSIVE MODE NOWAIT", {}, &error)) << error;
  EXPECT_TRUE(rt::dbRollback(*other));
}

TEST_F(DbServerTest, ALostConnectionIsSaidAndTheNextStatementConnectsAgain) {
  exec(*db_, "CREATE TABLE t (id INTEGER PRIMARY KEY NOT NULL)");
  rt::DbHandle other = second();
  ASSERT_TRUE(other);
  rt::DbQuery pid = rt::dbQuery(*db_, "SELECT pg_backend_pid()");
  ASSERT_TRUE(pid && rt::dbNext(pid));
  const std::int64_t backend = rt::dbGetInt64(pid, 0);
  rt::dbFinish(pid);
  ASSERT_TRUE(rt::dbBegin(*db_));
  exec(*db_, "INSERT INTO t (id) VALUES (1)");
  exec(*other, "SELECT pg_terminate_backend(?)", {backend});
  std::string error;
  EXPECT_FALSE(rt::dbExec(*db_, "INSERT INTO t (id) VALUES (2)", {}, &error));
  EXPECT_NE(error.find("Die Verbindung zum Datenbankserver ist unterbrochen"), std::string::npos) << error;
  // Still inside the broken transaction: nothing goes through until it is rolled back.
  EXPECT_FALSE(rt::dbExec(*db_, "INSERT INTO t (id) VALUES (3)", {}, &error));
  EXPECT_TRUE(rt::dbRollback(*db_));
  exec(*db_, "INSERT INTO t (id) VALUES (4)");
  EXPECT_EQ(rows(*db_, "SELECT id FROM t"), std::vector<std::string>{"4"});
}

// A server that goes away and comes back: between transactions the desk finds the closed connection
// itself and the first statement, BEGIN or question after the restart goes through; inside a
// transaction its work is gone and said so, nothing of it is stored.
TEST(DbServerRestart, TheFirstStatementAfterARestartGoesThroughAndATransactionOfBeforeIsGone) {
  testdb::OwnServer own;
  rt::DbServer server;
  rt::DbHandle db = testdb::ownServerConnection(own, server);
  if (!db) return;
  std::string error;
  auto exec = [&](const std::string& sql) { return rt::dbExec(*db, sql, {}, &error); };
  ASSERT_TRUE(exec("CREATE TABLE t (id INTEGER PRIMARY KEY NOT NULL)")) << error;
  ASSERT_TRUE(exec("INSERT INTO t (id) VALUES (1)")) << error;
  EXPECT_TRUE(rt::dbReachable(*db, &error)) << error;
  // Away: the question and a statement say so.
  ASSERT_TRUE(own.halt());
  EXPECT_FALSE(rt::dbReachable(*db, &error));
  EXPECT_NE(error.find("Die Verbindung zum Datenbankserver ist unterbrochen"), std::string::npos) << error;
  EXPECT_FALSE(exec("INSERT INTO t (id) VALUES (2)"));
  EXPECT_NE(error.find("unterbrochen"), std::string::npos) << error;
  ASSERT_TRUE(own.resume());
  EXPECT_TRUE(rt::dbReachable(*db, &error)) << error;
  // Restarted between two actions: a statement, then a transaction go through at once.
  ASSERT_TRUE(own.halt());
  ASSERT_TRUE(own.resume());
  EXPECT_TRUE(exec("INSERT INTO t (id) VALUES (3)")) << error;
  ASSERT_TRUE(own.halt());
  ASSERT_TRUE(own.resume());
  ASSERT_TRUE(rt::dbBegin(*db, &error)) << error;
  EXPECT_TRUE(exec("INSERT INTO t (id) VALUES (4)")) << error;
  EXPECT_TRUE(rt::dbCommit(*db, &error)) << error;
  // Restarted inside a transaction: what it did is gone, every further statement fails until the
  // desk rolls back; then it goes on.
  ASSERT_TRUE(rt::dbBegin(*db, &error)) << error;
  ASSERT_TRUE(exec("INSERT INTO t (id) VALUES (5)")) << error;
  ASSERT_TRUE(own.halt());
  ASSERT_TRUE(own.resume());
  EXPECT_FALSE(exec("INSERT INTO t (id) VALUES (6)"));
  EXPECT_NE(error.find("unterbrochen"), std::string::npos) << error;
  EXPECT_FALSE(rt::dbReachable(*db, &error));
  EXPECT_FALSE(rt::dbCommit(*db, &error));
  if (rt::dbTransactionDepth(*db) > 0) rt::dbRollback(*db);
  EXPECT_TRUE(rt::dbReachable(*db, &error)) << error;
  rt::DbQuery q = rt::dbQuery(*db, "SELECT id FROM t ORDER BY id", {}, &error);
  std::vector<std::string> ids;
  while (q && rt::dbNext(q)) ids.push_back(rt::dbGetText(q, 0));
  EXPECT_EQ(ids, (std::vector<std::string>{"1", "3", "4"})) << error;
}

// Whether one desk hears within two seconds what another stored: true once per change of another
// connection, never for its own, and a transaction only when it is committed.
bool heardWithin2s(rt::DbConnection& db) {
  for (int i = 0; i < 100; ++i) {
    if (rt::dbChangedElsewhere(db)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

void expectChangesHeard(rt::DbConnection& a, rt::DbConnection& b) {
  std::string error;
  EXPECT_FALSE(rt::dbChangedElsewhere(b));  // starts counting
  ASSERT_TRUE(rt::dbExec(a, "INSERT INTO t (id) VALUES (1)", {}, &error)) << error;
  EXPECT_TRUE(heardWithin2s(b));
  EXPECT_FALSE(rt::dbChangedElsewhere(b));
  ASSERT_TRUE(rt::dbExec(b, "INSERT INTO t (id) VALUES (2)", {}, &error)) << error;
  EXPECT_FALSE(rt::dbChangedElsewhere(b));  // its own
  ASSERT_TRUE(rt::dbBegin(a));
  ASSERT_TRUE(rt::dbExec(a, "DELETE FROM t WHERE id = 1", {}, &error)) << error;
  EXPECT_FALSE(rt::dbChangedElsewhere(b));  // not committed yet
  ASSERT_TRUE(rt::dbCommit(a, &error)) << error;
  EXPECT_TRUE(heardWithin2s(b));
}

TEST(DbChangedElsewhereFile, AnotherConnectionsCommitIsHeard) {
  const std::string path = rt::sysDataDir() + "desks.mdb";
  std::string error;
  rt::DbHandle a = rt::dbOpen(path, &error), b = rt::dbOpen(path, &error);
  ASSERT_TRUE(a && b) << error;
  ASSERT_TRUE(rt::dbExec(*a, "CREATE TABLE t (id INTEGER PRIMARY KEY NOT NULL)"));
  expectChangesHeard(*a, *b);
}

// On the local file, in the write-ahead log the program keeps it in, a snapshot reading sees one
// state too, and another program's write goes through meanwhile.
TEST(DbSnapshotFile, AnotherProgramsCommitShowsOnlyAfterTheReading) {
  const std::string path = rt::sysDataDir() + "snapshot.mdb";
  std::string error;
  rt::DbHandle a = rt::dbOpen(path, &error), b = rt::dbOpen(path, &error);
  ASSERT_TRUE(a && b) << error;
  ASSERT_TRUE(rt::dbExec(*a, "PRAGMA journal_mode = WAL"));
  ASSERT_TRUE(rt::dbExec(*a, "CREATE TABLE t (id INTEGER PRIMARY KEY NOT NULL, zeit INTEGER)"));
  ASSERT_TRUE(rt::dbExec(*a, "INSERT INTO t (id, zeit) VALUES (1, 100)"));
  auto zeit = [&] {
    rt::DbQuery q = rt::dbQuery(*a, "SELECT zeit FROM t");
    return q && rt::dbNext(q) ? rt::dbGetInt64(q, 0) : -1;
  };
  bool begun = false;
  ASSERT_TRUE(rt::dbBeginSnapshot(*a, begun));
  ASSERT_TRUE(begun);
  EXPECT_EQ(zeit(), 100);
  ASSERT_TRUE(rt::dbExec(*b, "UPDATE t SET zeit = 200 WHERE id = 1", {}, &error)) << error;
  EXPECT_EQ(zeit(), 100);
  ASSERT_TRUE(rt::dbCommit(*a));
  EXPECT_EQ(zeit(), 200);
  // Within an action's transaction the reading is part of it.
  ASSERT_TRUE(rt::dbBegin(*a));
  ASSERT_TRUE(rt::dbBeginSnapshot(*a, begun));
  EXPECT_FALSE(begun);
  EXPECT_EQ(rt::dbTransactionDepth(*a), 1);
  ASSERT_TRUE(rt::dbCommit(*a));
}

TEST_F(DbServerTest, AnotherDesksCommitIsAnnouncedByTheServerWithinTwoSeconds) {
  exec(*db_, "CREATE TABLE t (id INTEGER PRIMARY KEY NOT NULL)");
  rt::DbHandle other = second();
  ASSERT_TRUE(other);
  expectChangesHeard(*db_, *other);
}

// The competition database made on the server by the program's own start, and opened again.
class DbServerLayoutTest : public WritersTest {
 protected:
  void SetUp() override {
    if (!testdb::serverWanted()) GTEST_SKIP() << "QUV_TEST_PG nennt keinen PostgreSQL-Testserver";
    WritersTest::SetUp();
  }
};

TEST_F(DbServerLayoutTest, LayoutMadeOnTheServerAndOpenedAgainUnchanged) {
  ASSERT_TRUE(onServer());
  rt::DbConnection& wkdb = conn(DB_COMPETITION);
  EXPECT_EQ(rt::dbEngine(wkdb), rt::DbEngine::Server);
  EXPECT_EQ(value(DB_COMPETITION, "SELECT wert FROM info WHERE typ = 'Version'"),
            std::to_string(DB_VERSION_COMPETITION));
  std::vector<rt::DbSchemaTable> tables;
  std::vector<std::string> indexes;
  ASSERT_TRUE(rt::dbReadSchema(wkdb, tables, indexes));
  EXPECT_EQ(tables.size(), dbDatabaseWk().mTables.size());
  EXPECT_FALSE(indexes.empty());
  wk({"INSERT INTO verein (id, veranstaltung, name) VALUES (0, 1, 'SV Nord')"});
  dbFree();
  ASSERT_EQ(dbOpenCompetition(), 1);
  EXPECT_EQ(value(DB_COMPETITION, "SELECT name FROM verein WHERE name = 'sv nord'"), "SV Nord");
  EXPECT_EQ(dbBoxes(), 0u);
}

}  // namespace

namespace {

// The competition database copied to the server and back: every table holds the same rows.
class DbServerCopyTest : public DbTest {
 protected:
  void SetUp() override {
    if (!testdb::serverWanted()) GTEST_SKIP() << "QUV_TEST_PG nennt keinen PostgreSQL-Testserver";
    DbTest::SetUp();
    if (IsSkipped() || HasFailure()) return;
    dbLoadProtocolPath();
    ASSERT_EQ(dbOpenAt(DB_COMPETITION, competitionPath()), 1);
    for (const std::string& sql : meetFixture()) exec(sql);
    // Values of every kind: NULL, floating-point, quotes, umlauts, a negative reference, a long text.
    exec("INSERT INTO wettkampf (id, abschnitt, nr, distanz, schwimmart, gens, name) VALUES (5, 1, 1, 100, 1, 0, NULL)");
    exec("INSERT INTO person (id, name, vorname) VALUES (2, 'O''Neill', 'Zoë')");
    exec("UPDATE anlage SET bahnlaenge = 50 WHERE id = 1");
    exec("INSERT INTO kampfrichter (id, name, vorname, gruppe, lizenz, verein) VALUES (0, '" + std::string(300, 'x') +
         "', 'Ä', -1, NULL, -1)");
  }
  void exec(const std::string& sql) {
    std::string error;
    rt::DbConnection* db = dbConnection(dbDatabaseWk().iHandle);
    ASSERT_TRUE(db);
    ASSERT_TRUE(rt::dbExec(*db, sql, {}, &error)) << sql << ": " << error;
  }
  // Every row of every declared table, in id order, its values as text.
  static std::vector<std::string> everyRow(rt::DbConnection& db) {
    std::vector<std::string> out;
    for (const DB_TABLE& t : dbDatabaseWk().mTables) {
      std::string cols = t.zName == "info" ? "" : "id";
      for (const DB_COLUMN& c : t.mColumns) cols += (cols.empty() ? "" : ", ") + c.zName;
      for (const std::string& row :
           testdb::rows(db, "SELECT " + cols + " FROM " + t.zName + (t.zName == "info" ? " ORDER BY typ" : " ORDER BY id"), true))
        out.push_back(t.zName + ": " + row);
    }
    return out;
  }
};

TEST_F(DbServerCopyTest, ThereAndBackGivesTheSameRowsAndAQuvDatabaseIsReplacedOnlyWhenConfirmed) {
  std::string error;
  rt::DbConnection& local = *dbConnection(dbDatabaseWk().iHandle);
  const std::vector<std::string> before = everyRow(local);
  ASSERT_GT(before.size(), 20u);
  EXPECT_EQ(dbcopyToServer(competitionPath(), server_, false, error), DBCOPY_DONE) << error;
  // The server's rows, counted table by table.
  rt::DbHandle server = rt::dbOpenServer(server_, &error);
  ASSERT_TRUE(server) << error;
  EXPECT_EQ(everyRow(*server).size(), before.size());
  EXPECT_EQ(testdb::firstRow(*server, "SELECT vorname FROM person WHERE name = 'o''neill'"), "Zoë");

  // Back into a new file beside it: the same rows, value for value.
  const std::string home = dataDir() + "heim.mdb";
  EXPECT_EQ(dbcopyToFile(server_, home, false, error), DBCOPY_DONE) << error;
  rt::DbHandle back = rt::dbOpen(home, &error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(everyRow(*back), before);
  rt::dbClose(*back);

  // A QUV database already there is replaced only when confirmed; refused, it stays as it was.
  rt::dbExec(*server, "DELETE FROM person WHERE id = 2");
  EXPECT_EQ(dbcopyToServer(competitionPath(), server_, false, error), DBCOPY_TARGET_HOLDS_QUV);
  EXPECT_NE(error.find("bereits eine Wettkampfdatenbank"), std::string::npos) << error;
  // A meet without results still names what goes.
  EXPECT_NE(error.find(" Veranstaltungen und 0 Ergebnissen, die dabei verloren gehen"), std::string::npos) << error;
  EXPECT_EQ(testdb::firstRow(*server, "SELECT COUNT(*) FROM person"), "1");
  EXPECT_EQ(dbcopyToFile(server_, home, false, error), DBCOPY_TARGET_HOLDS_QUV);
  EXPECT_EQ(dbcopyToServer(competitionPath(), server_, true, error), DBCOPY_DONE) << error;
  EXPECT_EQ(testdb::firstRow(*server, "SELECT COUNT(*) FROM person"), "2");
  // The open competition file itself is never replaced.
  EXPECT_EQ(dbcopyToFile(server_, competitionPath(), true, error), DBCOPY_FAILED);
  EXPECT_NE(error.find("geöffnet"), std::string::npos) << error;
}

// The question before replacing says what goes; while another desk works on the database on the
// server it is not replaced at all, and the desk is named.
TEST_F(DbServerCopyTest, TheServersDatabaseIsNotReplacedUnderAnotherDesk) {
  std::string error;
  ASSERT_EQ(dbcopyToServer(competitionPath(), server_, false, error), DBCOPY_DONE) << error;
  rt::DbHandle desk = rt::dbOpenServer(server_, &error);
  ASSERT_TRUE(desk) << error;
  ASSERT_TRUE(rt::dbExec(*desk, "INSERT INTO start (id, sportler, staffel, wettkampf, endzeit, status) VALUES (900, -1, -1, 5, 6000, 0)",
                         {}, &error))
      << error;
  EXPECT_EQ(dbcopyToServer(competitionPath(), server_, false, error), DBCOPY_TARGET_HOLDS_QUV);
  EXPECT_NE(error.find("bereits eine Wettkampfdatenbank von QUV mit " +
                       testdb::firstRow(*desk, "SELECT COUNT(*) FROM veranstaltung") +
                       " Veranstaltungen und 1 Ergebnis, die dabei verloren gehen"),
            std::string::npos)
      << error;
  EXPECT_EQ(dbcopyOtherDesks(*desk), "");
  // The desk opens the meet as the program does: from then on it counts.
  ASSERT_TRUE(rt::dbExec(*desk, "SELECT quv_desk_here()", {}, &error)) << error;
  for (const bool replace : {false, true}) {
    EXPECT_EQ(dbcopyToServer(competitionPath(), server_, replace, error), DBCOPY_FAILED);
    EXPECT_NE(error.find("arbeiten gerade andere Arbeitsplätze (der Rechner des Servers seit "), std::string::npos) << error;
  }
  EXPECT_EQ(testdb::firstRow(*desk, "SELECT COUNT(*) FROM start WHERE endzeit = 6000"), "1");
  // The desk ends: the transfer may replace it again (once the server has ended its session).
  desk.reset();
  rt::DbHandle probe = rt::dbOpenServer(server_, &error);
  ASSERT_TRUE(probe) << error;
  for (int i = 0; i < 100 && !dbcopyOtherDesks(*probe).empty(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(dbcopyToServer(competitionPath(), server_, true, error), DBCOPY_DONE) << error;
}

}  // namespace

namespace {

// A desk that lost its connection (the server restarted) and connected again by itself still counts
// as working on the meet: another desk's transfer is refused, and the first desk's rows stay.
TEST_F(DbServerCopyTest, ADeskThatReconnectedAfterARestartStillCounts) {
  testdb::OwnServer own;
  rt::DbServer server;
  if (!testdb::ownServerForTest(own, server)) return;
  std::string error;
  ASSERT_EQ(dbcopyToServer(competitionPath(), server, false, error), DBCOPY_DONE) << error;
  rt::DbHandle desk = rt::dbOpenServer(server, &error);
  ASSERT_TRUE(desk) << error;
  ASSERT_TRUE(rt::dbServerDeskHere(*desk, &error)) << error;
  for (int restart = 0; restart < 2; ++restart) {
    ASSERT_TRUE(own.halt());
    ASSERT_TRUE(own.resume());
    // The desk goes on typing: its next statement connects again.
    ASSERT_TRUE(rt::dbExec(*desk,
                           "INSERT INTO start (id, sportler, staffel, wettkampf, endzeit, status) VALUES (?, -1, -1, 5, 6000, 0)",
                           {900 + restart}, &error))
        << error;
    for (const bool replace : {false, true}) {
      EXPECT_EQ(dbcopyToServer(competitionPath(), server, replace, error), DBCOPY_FAILED) << restart;
      EXPECT_NE(error.find("arbeiten gerade andere Arbeitsplätze"), std::string::npos) << error;
    }
    EXPECT_EQ(testdb::firstRow(*desk, "SELECT COUNT(*) FROM start WHERE endzeit = 6000"), std::to_string(restart + 1));
  }
  // A connection that never said it works on the meet does not count, before and after a restart.
  desk.reset();
  rt::DbHandle reader = rt::dbOpenServer(server, &error);
  ASSERT_TRUE(reader) << error;
  ASSERT_TRUE(own.halt());
  ASSERT_TRUE(own.resume());
  EXPECT_EQ(testdb::firstRow(*reader, "SELECT COUNT(*) FROM start WHERE endzeit = 6000"), "2");
  EXPECT_EQ(dbcopyOtherDesks(*reader), "");
  EXPECT_EQ(dbcopyToServer(competitionPath(), server, true, error), DBCOPY_DONE) << error;
}

}  // namespace

namespace {

// One statement through libpq itself (the state of an earlier QUV, made as it made it).
bool rawExec(const rt::DbServer& s, const std::string& sql, std::string* first = nullptr) {
  const std::string port = std::to_string(s.iPort);
  const char* keys[] = {"host", "port", "dbname", "user", "password", nullptr};
  const char* values[] = {s.zHost.c_str(), port.c_str(), s.zDatabase.c_str(), s.zUser.c_str(), s.zPassword.c_str(), nullptr};
  PGconn* c = PQconnectdbParams(keys, values, 0);
  bool ok = PQstatus(c) == CONNECTION_OK;
  if (ok) {
    PGresult* r = PQexec(c, sql.c_str());
    ok = PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK;
    if (!ok) ADD_FAILURE() << sql << ": " << PQresultErrorMessage(r);
    if (ok && first) *first = PQntuples(r) > 0 ? PQgetvalue(r, 0, 0) : "";
    PQclear(r);
  }
  PQfinish(c);
  return ok;
}

// A server an earlier QUV set up hands out ids of 32 bits by default: the new setup makes the default
// 64-bit, the tables made before are pointed at it when a desk opens them, and no row is touched.
TEST(DbServerRowid, TheIdDefaultIs64BitAndAnEarlierServerIsMigrated) {
  testdb::OwnServer own;
  rt::DbServer server;
  if (!testdb::ownServerForTest(own, server)) return;
  const std::string schema = server.zSchema;
  // As before: the 32-bit function (no version mark), a table using it, ids up to the 32-bit limit.
  ASSERT_TRUE(rawExec(server,
                      "CREATE SCHEMA quv_sql; CREATE SCHEMA " + schema +
                          "; CREATE FUNCTION quv_sql.quv_rowid(tbl text) RETURNS integer LANGUAGE plpgsql VOLATILE"
                          " AS $$ DECLARE r integer; BEGIN EXECUTE format('SELECT COALESCE(MAX(id), 0) + 1 FROM %I', tbl)"
                          " INTO r; RETURN r; END $$;"
                          " CREATE TABLE " + schema + ".t (id bigint PRIMARY KEY NOT NULL DEFAULT quv_sql.quv_rowid('t'),"
                          " name text); INSERT INTO " + schema + ".t VALUES (2147483646, 'a')"));
  std::string error;
  rt::DbHandle db = rt::dbOpenServer(server, &error);
  ASSERT_TRUE(db) << error;
  std::string type;
  ASSERT_TRUE(rawExec(server, "SELECT prorettype::regtype::text FROM pg_proc WHERE oid = 'quv_sql.quv_rowid(text)'::regprocedure", &type));
  EXPECT_EQ(type, "bigint");
  // The old table still takes the next id by default, then the first above 32 bits once guarded.
  ASSERT_TRUE(rt::dbExec(*db, "INSERT INTO t (name) VALUES ('b')", {}, &error)) << error;
  ASSERT_TRUE(rt::dbServerGuardIds(*db, &error)) << error;
  ASSERT_TRUE(rt::dbExec(*db, "INSERT INTO t (name) VALUES ('c')", {}, &error)) << error;
  EXPECT_EQ(testdb::firstRow(*db, "SELECT id FROM t WHERE name = 'c'"), "2147483648");
  std::string def;
  ASSERT_TRUE(rawExec(server, "SELECT pg_get_expr(adbin, adrelid) FROM pg_attrdef WHERE adrelid = '" + schema + ".t'::regclass", &def));
  EXPECT_EQ(def.find("quv_rowid32"), std::string::npos) << def;
  EXPECT_NE(def.find("quv_rowid('t'"), std::string::npos) << def;
  // A table made now gets the 64-bit default at once.
  ASSERT_TRUE(rt::dbExec(*db, "CREATE TABLE u (id INTEGER PRIMARY KEY NOT NULL, name TEXT)", {}, &error)) << error;
  ASSERT_TRUE(rt::dbExec(*db, "INSERT INTO u (id, name) VALUES (4294967296, 'x')", {}, &error)) << error;
  ASSERT_TRUE(rt::dbExec(*db, "INSERT INTO u (name) VALUES ('y')", {}, &error)) << error;
  EXPECT_EQ(testdb::firstRow(*db, "SELECT id FROM u WHERE name = 'y'"), "4294967297");
  // A second opening finds the setup current and changes nothing.
  rt::DbHandle again = rt::dbOpenServer(server, &error);
  ASSERT_TRUE(again) << error;
  EXPECT_EQ(testdb::firstRow(*again, "SELECT COUNT(*) FROM t"), "3");
}

}  // namespace
