/*
 * Exercises the database layer over SQLite from the file to the single value: opening, translating
 * Access SQL, running statements with parameters, typed reads, transactions, German text
 * comparison, free ids and rebuilding an index. Tests open a file through openNew, write with exec
 * and read back with column0 or scalar, so a fault in those paths shows in many tests at once.
 * Many of them create the same tables in QUV.MDB without dropping them first, so each needs a data
 * directory in which no earlier test has left that file.
 */
#include "rt/db.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "rt/sys.h"

using namespace rt;

namespace {

// Joined without a separator, so the name lands inside the directory only if sysDataDir() ends
// with one.
std::string dataPath(const std::string& name) { return sysDataDir() + name; }

// Despite its name this does not remove an existing file; the tests that reopen a database rely on
// that to find their rows again. A failure is recorded with EXPECT and the empty handle is still
// returned, so callers check it before they dereference it.
DbHandle openNew(const std::string& name = "QUV.MDB") {
  std::string err;
  DbHandle db = dbOpen(dataPath(name), &err);
  EXPECT_TRUE(db) << err;
  return db;
}

// ASSERT_TRUE returns from this helper only, not from the test that called it: after a failed
// statement the test is marked as failed but goes on with its next line.
void exec(DbConnection& db, const std::string& sql, const DbParams& params = {}) {
  std::string err;
  ASSERT_TRUE(dbExec(db, sql, params, &err)) << sql << ": " << err;
}

// All rows of a one-column query as text.
std::vector<std::string> column0(DbConnection& db, const std::string& sql, const DbParams& params = {}) {
  std::vector<std::string> out;
  std::string err;
  // A failed query is reported here and then yields no rows, because dbNext on an empty query
  // returns false; the caller gets an empty list.
  DbQuery q = dbQuery(db, sql, params, &err);
  EXPECT_TRUE(q) << sql << ": " << err;
  while (dbNext(q)) out.push_back(dbGetText(q, 0));
  return out;
}

std::int64_t scalar(DbConnection& db, const std::string& sql, const DbParams& params = {}) {
  std::string err;
  DbQuery q = dbQuery(db, sql, params, &err);
  EXPECT_TRUE(q) << sql << ": " << err;
  // -999 stands for "no row". No test here expects that value, so a missing row shows up as a
  // failed comparison instead of passing for a count of 0.
  return dbNext(q) ? dbGetInt64(q, 0) : -999;
}

// The person table as the layouts declare it.
void createPersons(DbConnection& db) {
  // No collation is written here: dbRewrite adds COLLATE DE_NOCASE to the TEXT columns, and the
  // comparison tests rest on that. Because geburtstag is NOT NULL, an insert that leaves it out
  // serves as a ready-made refusal.
  exec(db,
       "CREATE TABLE adresse (id INTEGER PRIMARY KEY UNIQUE NOT NULL,vorname TEXT,name TEXT     NOT NULL,"
       "geburtstag INTEGER  NOT NULL,land TEXT(3),gewicht FLOAT  )");
}

}  // namespace

TEST(Db, CreatesFileAndKeepsDataAcrossReopen) {
  std::string path = dataPath("QUV-WK.MDB");
  {
    DbHandle db = openNew("QUV-WK.MDB");
    ASSERT_TRUE(db);
    EXPECT_TRUE(dbIsOpen(*db));
    EXPECT_EQ(dbPath(*db), path);
    createPersons(*db);
    exec(*db, "INSERT INTO adresse (id, name, geburtstag) VALUES (0, 'Meier', 20010203)");
    // Closed through the connection and not by dropping the handle, since dbIsOpen is asked about
    // the same object right afterwards.
    dbClose(*db);
    EXPECT_FALSE(dbIsOpen(*db));
  }
  std::ifstream f(path, std::ios::binary);
  std::string head(16, '\0');
  f.read(head.data(), 16);
  // An SQLite file begins with this text and a NUL byte, 16 bytes together; comparing 15 leaves
  // the NUL out.
  EXPECT_EQ(head.substr(0, 15), "SQLite format 3");

  DbHandle db = openNew("QUV-WK.MDB");
  ASSERT_TRUE(db);
  EXPECT_EQ(column0(*db, "SELECT name FROM adresse"), std::vector<std::string>{"Meier"});
}

TEST(Db, SecondConnectionOpensAWalDatabaseAndSeesItsRows) {
  DbHandle first = openNew("QUV.MDB");
  ASSERT_TRUE(first);
  // The WAL setting is stored in the file, so the second connection finds it without asking for
  // it. The first connection stays open throughout, because the last one to close would fold the
  // log back into the main file and the test would no longer read rows that another connection
  // holds in the log.
  exec(*first, "PRAGMA journal_mode = WAL");
  createPersons(*first);
  exec(*first, "INSERT INTO adresse (id, name, geburtstag) VALUES (0, 'Meier', 20010203)");
  std::string error;
  DbHandle second = dbOpen(dataPath("QUV.MDB"), &error);
  ASSERT_TRUE(second) << error;
  EXPECT_EQ(column0(*second, "SELECT name FROM adresse"), std::vector<std::string>{"Meier"});
  EXPECT_EQ(column0(*second, "PRAGMA journal_mode"), std::vector<std::string>{"wal"});
}

TEST(Db, OpenFailuresGiveGermanMessages) {
  std::string garbage = dataPath("kaputt.MDB");
  {
    std::ofstream f(garbage, std::ios::binary);
    // This makes several thousand bytes, far more than the 100-byte header of an SQLite file, so
    // the file is refused for what it contains and not for being too short.
    for (int i = 0; i < 200; ++i) f << "Das ist keine Datenbank, sondern Text. ";
  }
  struct Case {
    std::string path, expected;
  } cases[] = {
      {garbage, "Die Datei ist keine Datenbank oder sie ist beschädigt: " + garbage},
      {dataPath("fehlt/QUV.MDB"), "Die Datenbankdatei kann nicht geöffnet werden: " + dataPath("fehlt/QUV.MDB")},
      {sysDataDir(), "Die Datenbankdatei kann nicht geöffnet werden: " + sysDataDir()},
      {"", "Kein Pfad für die Datenbankdatei angegeben."},
  };
  for (const Case& c : cases) {
    std::string err;
    DbHandle db = dbOpen(c.path, &err);
    EXPECT_FALSE(db) << c.path;
    // Only the beginning is compared, so a message may carry further detail after the path.
    EXPECT_EQ(err.substr(0, c.expected.size()), c.expected) << err;
  }
  // The broken file is left as it was.
  std::ifstream f(garbage);
  std::string start(13, '\0');
  f.read(start.data(), 13);
  EXPECT_EQ(start, "Das ist keine");
}

// A statement of the program the engine does not take keeps the engine's text (a fault of the
// program); a record a rule refuses is said in QUV's words by its kind, the engine's words going to
// the detail sink (the protocol).
TEST(Db, SqlErrorsGiveTheDriverTextOrTheKindsWordsAndNeverCrash) {
  DbHandle db = openNew();
  createPersons(*db);
  // Both refused inserts expect this one general sentence; only the detail text tells a missing
  // value from a duplicate id.
  const std::string refused = dbErrorText(DbError::Refused);
  struct Case {
    std::string sql, text;
    DbError kind;
    std::string detail;
  } cases[] = {
      {"SELEKT * FROM adresse", "near \"SELEKT\": syntax error", DbError::Other, ""},
      {"SELECT * FROM sportler", "no such table: sportler", DbError::Other, ""},
      {"SELECT gibtsnicht FROM adresse", "no such column: gibtsnicht", DbError::Other, ""},
      {"INSERT INTO adresse (id, name) VALUES (1, 'x')", refused, DbError::Refused,
       "NOT NULL constraint failed: adresse.geburtstag"},
      {"INSERT INTO adresse (id, name, geburtstag) VALUES (1, 'x', 1), (1, 'y', 2)", refused, DbError::Refused,
       "UNIQUE constraint failed: adresse.id"},
  };
  std::vector<std::string> details;
  dbSetDetailSink([&](const std::string& d) { details.push_back(d); });
  for (const Case& c : cases) {
    std::string err;
    details.clear();
    EXPECT_FALSE(dbExec(*db, c.sql, {}, &err)) << c.sql;
    EXPECT_EQ(err, c.text);
    EXPECT_EQ(dbLastError(*db), c.text);
    EXPECT_EQ(dbLastErrorKind(*db), c.kind) << c.sql;
    EXPECT_EQ(details, c.detail.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.detail});
    err.clear();
    // The details were compared before this second run, which may pass its own to the sink. SQLite
    // notices a broken constraint only when a statement runs, not when it is prepared, so for the
    // two inserts dbQuery has to take the first step itself to report the refusal here instead of
    // leaving it to dbNext.
    DbQuery q = dbQuery(*db, c.sql, {}, &err);
    EXPECT_FALSE(q);
    EXPECT_EQ(err, c.text);
    EXPECT_FALSE(dbNext(q));
    EXPECT_EQ(dbGetInt(q, 0), 0);
    EXPECT_EQ(dbGetText(q, 0), "");
  }
  // The sink holds a reference to the local vector. Left installed, it would write into a
  // destroyed object as soon as a later test had a record refused.
  dbSetDetailSink({});
  // A success clears the last error; the failed insert left nothing behind.
  EXPECT_EQ(scalar(*db, "SELECT COUNT(*) FROM adresse"), 0);
  EXPECT_EQ(dbLastError(*db), "");
  EXPECT_EQ(dbLastErrorKind(*db), DbError::None);

  dbClose(*db);
  std::string err;
  EXPECT_FALSE(dbExec(*db, "SELECT 1", {}, &err));
  EXPECT_EQ(err, "Die Datenbank ist nicht geöffnet.");
}

TEST(Db, TypedReadsByIndexAndNameWithNulls) {
  DbHandle db = openNew();
  createPersons(*db);
  exec(*db, "INSERT INTO adresse VALUES (0, 'Anna', 'Meier', 20010203, 'GER', 61.5)");
  exec(*db, "INSERT INTO adresse (id, name, geburtstag) VALUES (7, 'Ohne', 19991231)");
  // 4000000000 is above the 32-bit limit of 2147483647, which is why this row is read with
  // dbGetInt64 below.
  exec(*db, "INSERT INTO adresse (id, name, geburtstag) VALUES (8, 'Groß', 4000000000)");

  DbQuery q = dbQuery(*db, "SELECT id, vorname, name, geburtstag, land, gewicht FROM adresse ORDER BY id");
  ASSERT_TRUE(q);
  ASSERT_EQ(dbColumnCount(q), 6);
  EXPECT_EQ(dbColumnName(q, 3), "geburtstag");
  // Six columns have the indexes 0 to 5, so 6 is one past the end and gives an empty name instead
  // of an error.
  EXPECT_EQ(dbColumnName(q, 6), "");
  // Column names are matched without regard to case but only as a whole: "LAND" finds index 4,
  // while the fragment "lan" gives -1.
  EXPECT_EQ(dbColumnIndex(q, "LAND"), 4);
  EXPECT_EQ(dbColumnIndex(q, "lan"), -1);
  // Before the first row there is nothing to read.
  EXPECT_EQ(dbGetInt(q, 0), 0);

  ASSERT_TRUE(dbNext(q));
  EXPECT_EQ(dbGetInt(q, 0), 0);
  EXPECT_EQ(dbGetText(q, 1), "Anna");
  EXPECT_EQ(dbGetInt(q, "geburtstag"), 20010203);
  EXPECT_EQ(dbGetText(q, "Land"), "GER");
  EXPECT_DOUBLE_EQ(dbGetDouble(q, 5), 61.5);
  EXPECT_DOUBLE_EQ(dbGetDouble(q, "gewicht"), 61.5);
  EXPECT_FALSE(dbIsNull(q, 1));

  ASSERT_TRUE(dbNext(q));
  EXPECT_EQ(dbGetInt(q, 0), 7);
  // A NULL, an unknown name, an index out of range and a missing row all read as 0 or as empty
  // text. Only dbIsNull tells a stored NULL from a real zero or an empty string.
  EXPECT_TRUE(dbIsNull(q, 1));
  EXPECT_EQ(dbGetText(q, 1), "");
  EXPECT_EQ(dbGetInt(q, "vorname"), 0);
  EXPECT_DOUBLE_EQ(dbGetDouble(q, 5), 0.0);
  EXPECT_EQ(dbGetText(q, "gibtsnicht"), "");
  EXPECT_EQ(dbGetInt(q, 99), 0);
  EXPECT_EQ(dbGetInt(q, -1), 0);

  ASSERT_TRUE(dbNext(q));
  EXPECT_EQ(dbGetInt64(q, 3), 4000000000LL);
  EXPECT_EQ(dbGetText(q, 2), "Groß");

  EXPECT_FALSE(dbNext(q));
  // Asked twice on purpose: SQLite restarts a finished statement when it is stepped again, so
  // without a guard the second call would deliver the first row once more.
  EXPECT_FALSE(dbNext(q));
  EXPECT_EQ(dbGetText(q, 2), "");
  dbFinish(q);
  // dbFinish empties the query object itself, so from here on it tests as false.
  EXPECT_FALSE(q);
}

TEST(Db, DeclaredTypesAndKinds) {
  DbHandle db = openNew();
  // The layouts' type texts, blanks included, and Access's own type names.
  exec(*db,
       "CREATE TABLE t (id INTEGER PRIMARY KEY UNIQUE NOT NULL,a INTEGER  NOT NULL,b TEXT     NOT NULL,"
       "c TEXT  NOT NULL,d TEXT(3),e FLOAT  ,f COUNTER,g LONG,h MEMO,i DOUBLE,j DATETIME,k YESNO,l SINGLE,"
       "m CURRENCY,n BIGINT)");
  exec(*db, "INSERT INTO t VALUES (0, 1, 'b', 'c', 'GER', 2.5, 3, 4, 'memo', 5.5, '2024-03-05 14:07:09', 1, 1.25, "
            "9.99, 5000000000)");
  DbQuery q = dbQuery(*db, "SELECT * FROM t");
  ASSERT_TRUE(dbNext(q));
  struct Col {
    const char* name;
    const char* type;
    // FLOAT and DOUBLE give Double, while SINGLE and CURRENCY give Float, and BIGINT is kept apart
    // from the other whole-number types as Int64. Code that switches on the kind has to handle
    // each of these.
    DbKind kind;
  } cols[] = {
      {"id", "INTEGER", DbKind::Integer}, {"a", "INTEGER", DbKind::Integer}, {"b", "TEXT", DbKind::Text},
      {"c", "TEXT", DbKind::Text},        {"d", "TEXT(3)", DbKind::Text},    {"e", "FLOAT", DbKind::Double},
      {"f", "COUNTER", DbKind::Integer},  {"g", "LONG", DbKind::Integer},    {"h", "MEMO", DbKind::Text},
      {"i", "DOUBLE", DbKind::Double},    {"j", "DATETIME", DbKind::Text},   {"k", "YESNO", DbKind::Integer},
      {"l", "SINGLE", DbKind::Float},     {"m", "CURRENCY", DbKind::Float},  {"n", "BIGINT", DbKind::Int64},
  };
  ASSERT_EQ(dbColumnCount(q), 15);
  for (int i = 0; i < 15; ++i) {
    EXPECT_EQ(dbColumnName(q, i), cols[i].name);
    // The blanks between a type and its constraints do not belong to the declared type, but the
    // length does: "TEXT     NOT NULL" gives "TEXT", and "TEXT(3)" stays complete.
    EXPECT_EQ(dbColumnDeclType(q, i), cols[i].type) << cols[i].name;
    EXPECT_EQ(dbColumnKind(q, i), cols[i].kind) << cols[i].name;
  }
  EXPECT_EQ(dbGetText(q, "j"), "2024-03-05 14:07:09");
  dbFinish(q);

  // Expressions have no declared type: their kind follows the value.
  q = dbQuery(*db, "SELECT COUNT(*), ROUND(a / 2), b & 'x', NULL, MAX(e) FROM t");
  ASSERT_TRUE(dbNext(q));
  EXPECT_EQ(dbColumnDeclType(q, 0), "");
  EXPECT_EQ(dbColumnKind(q, 0), DbKind::Integer);
  // a is 1, so a / 2 is the whole number 0, and SQLite's ROUND still returns a floating-point
  // value, 0.0.
  EXPECT_EQ(dbColumnKind(q, 1), DbKind::Double);
  // This is text only because & is rewritten to ||; SQLite's own & works on bits and gives an
  // integer.
  EXPECT_EQ(dbColumnKind(q, 2), DbKind::Text);
  EXPECT_EQ(dbColumnKind(q, 3), DbKind::Null);
  EXPECT_EQ(dbColumnKind(q, 4), DbKind::Double);
  EXPECT_EQ(dbColumnKind(q, 9), DbKind::Null);

  EXPECT_EQ(dbDeclaredKind("integer"), DbKind::Integer);
  EXPECT_EQ(dbDeclaredKind("DOUBLE PRECISION"), DbKind::Double);
  EXPECT_EQ(dbDeclaredKind(""), DbKind::Null);
  // An unknown type name is treated like a missing one, so a caller has to expect Null from a
  // column that does have a declaration.
  EXPECT_EQ(dbDeclaredKind("WHATEVER"), DbKind::Null);
}

TEST(Db, RewritesAccessForms) {
  // TOP n at the front of a SELECT has to become LIMIT n at the end of that same SELECT: before a
  // final semicolon, or before the parenthesis that closes a subquery. SQLite takes no LIMIT ahead
  // of a UNION, so there the first SELECT is wrapped in a subquery that carries its own limit.
  struct Case {
    const char* access;
    // What stays untouched matters as much. An & inside quotes, brackets or a comment is text, TOP
    // with PERCENT is passed on as it is, and top without a number is a column name. DE_NOCASE
    // goes after a column's constraints, and a column that already names a collation keeps it.
    const char* sqlite;
  } cases[] = {
      {"SELECT TOP 1 * FROM info", "SELECT * FROM info LIMIT 1"},
      {"select top 10 id FROM t ORDER BY id DESC;", "select id FROM t ORDER BY id DESC LIMIT 10;"},
      {"SELECT DISTINCT TOP 5 name FROM t", "SELECT DISTINCT name FROM t LIMIT 5"},
      {"SELECT id FROM t WHERE id IN (SELECT TOP 2 id FROM u ORDER BY id) ORDER BY id",
       "SELECT id FROM t WHERE id IN (SELECT id FROM u ORDER BY id LIMIT 2) ORDER BY id"},
      {"SELECT TOP 1 a FROM t UNION SELECT b FROM u",
       "SELECT * FROM (SELECT a FROM t LIMIT 1) UNION SELECT b FROM u"},
      {"SELECT TOP 50 PERCENT a FROM t", "SELECT TOP 50 PERCENT a FROM t"},
      {"SELECT 'SELECT TOP 1 x' FROM t", "SELECT 'SELECT TOP 1 x' FROM t"},
      {"SELECT top FROM t", "SELECT top FROM t"},
      {"SELECT name & ' (dupliziert)' FROM v", "SELECT name || ' (dupliziert)' FROM v"},
      {"SELECT a&b&'c' FROM v", "SELECT a||b||'c' FROM v"},
      {"SELECT 'Tom & Jerry', \"a&b\", [x & y] FROM v -- a & b", "SELECT 'Tom & Jerry', \"a&b\", [x & y] FROM v -- a & b"},
      {"SELECT 'O''Neill & Co' & x FROM v", "SELECT 'O''Neill & Co' || x FROM v"},
      {"SELECT a - 1 & 'x' FROM v -", "SELECT a - 1 || 'x' FROM v -"},  // a minus is no comment
      {"INSERT INTO t (a) VALUES ('&')", "INSERT INTO t (a) VALUES ('&')"},
      {"CREATE TABLE reaktionszeit (id INTEGER PRIMARY KEY UNIQUE NOT NULL,start INTEGER  NOT NULL,zeit INTEGER)",
       "CREATE TABLE reaktionszeit (id INTEGER PRIMARY KEY UNIQUE NOT NULL,start INTEGER  NOT NULL,zeit INTEGER)"},
      {"CREATE TABLE info (typ TEXT,wert TEXT)",
       "CREATE TABLE info (typ TEXT COLLATE DE_NOCASE,wert TEXT COLLATE DE_NOCASE)"},
      {"CREATE TABLE s (id INTEGER,name TEXT     NOT NULL,nation1 TEXT(3),x TEXT COLLATE BINARY, PRIMARY KEY (id))",
       "CREATE TABLE s (id INTEGER,name TEXT     NOT NULL COLLATE DE_NOCASE,nation1 TEXT(3) COLLATE DE_NOCASE,"
       "x TEXT COLLATE BINARY, PRIMARY KEY (id))"},
      {"ALTER TABLE sportler ADD nation1 TEXT(3)", "ALTER TABLE sportler ADD nation1 TEXT(3) COLLATE DE_NOCASE"},
      {"ALTER TABLE sportler ADD COLUMN n INTEGER", "ALTER TABLE sportler ADD COLUMN n INTEGER"},
      {"ALTER TABLE adresse DROP help", "ALTER TABLE adresse DROP help"},
      {"UPDATE t SET a = ? WHERE b = '?'", "UPDATE t SET a = ? WHERE b = '?'"},
  };
  // The comparison is exact, blanks included, so whatever dbRewrite does not translate has to come
  // out byte for byte as it went in.
  for (const Case& c : cases) EXPECT_EQ(dbRewrite(c.access), c.sqlite) << c.access;
}

TEST(Db, TopAndConcatenationRunAsAccessMeantThem) {
  DbHandle db = openNew();
  exec(*db, "CREATE TABLE veranstaltung (id INTEGER PRIMARY KEY UNIQUE NOT NULL,name TEXT     NOT NULL,kontakt INTEGER)");
  exec(*db, "INSERT INTO veranstaltung (id, name, kontakt) VALUES (0, 'Stadtmeisterschaft', 3)");
  exec(*db, "INSERT INTO veranstaltung (id, name, kontakt) VALUES (1, 'Tom & Jerry Cup', 4)");
  // The copy of a meet as the meet editor makes it.
  exec(*db,
       "INSERT INTO veranstaltung (id, name, kontakt) SELECT 2, name & ' (dupliziert)', kontakt FROM veranstaltung "
       "WHERE id = 0");
  // Only the two & outside the quotes are operators. The name, the literal ' & ' and the number 4
  // are joined to "Tom & Jerry Cup & 4".
  exec(*db, "INSERT INTO veranstaltung (id, name) SELECT 3, name & ' & ' & kontakt FROM veranstaltung WHERE id = 1");
  EXPECT_EQ(column0(*db, "SELECT name FROM veranstaltung ORDER BY id"),
            (std::vector<std::string>{"Stadtmeisterschaft", "Tom & Jerry Cup", "Stadtmeisterschaft (dupliziert)",
                                      "Tom & Jerry Cup & 4"}));
  EXPECT_EQ(column0(*db, "SELECT TOP 1 name FROM veranstaltung ORDER BY id DESC"),
            std::vector<std::string>{"Tom & Jerry Cup & 4"});
  // Row 3 has no kontakt, and NULL > 0 is not true, so it drops out. The others sort by kontakt
  // and then by id, both descending, to 1 (4), 2 (3), 0 (3), and the first two remain.
  EXPECT_EQ(column0(*db, "SELECT TOP 2 id FROM veranstaltung WHERE kontakt > 0 ORDER BY kontakt DESC, id DESC"),
            (std::vector<std::string>{"1", "2"}));
  // The limit has to stay inside the subquery. At the very end of the statement it would only
  // limit the single COUNT row, and the result would be 4, the number of rows in the table.
  EXPECT_EQ(column0(*db,
                    "SELECT COUNT(*) FROM veranstaltung WHERE id IN (SELECT TOP 2 id FROM veranstaltung ORDER BY id)"),
            std::vector<std::string>{"2"});
  // The structure check's probe of a table that may not exist.
  EXPECT_TRUE(dbQuery(*db, "SELECT TOP 1 * FROM veranstaltung"));
  std::string err;
  // A missing table is noticed when the statement is prepared, so the query itself is empty. An
  // existing table without rows would give a valid query whose first dbNext is false; the probe
  // depends on that difference.
  EXPECT_FALSE(dbQuery(*db, "SELECT TOP 1 * FROM info", {}, &err));
  EXPECT_EQ(err, "no such table: info");
}

TEST(Db, JoinsInAccessParenthesesRun) {
  DbHandle db = openNew();
  exec(*db, "CREATE TABLE start (id INTEGER PRIMARY KEY,sportler INTEGER,staffel INTEGER,wettkampf INTEGER)");
  exec(*db, "CREATE TABLE sportler (id INTEGER PRIMARY KEY,name TEXT,verein INTEGER)");
  exec(*db, "CREATE TABLE staffel (id INTEGER PRIMARY KEY,name TEXT,verein INTEGER)");
  exec(*db, "CREATE TABLE wettkampf (id INTEGER PRIMARY KEY,abschnitt INTEGER,nr INTEGER)");
  exec(*db, "CREATE TABLE abschnitt (id INTEGER PRIMARY KEY,veranstaltung INTEGER)");
  // Start 0 belongs to an athlete and start 1 to a relay. The -1 in the other column matches no
  // id, so the LEFT JOIN fills that side with NULL.
  exec(*db, "INSERT INTO start VALUES (0, 0, -1, 0), (1, -1, 0, 0)");
  exec(*db, "INSERT INTO sportler VALUES (0, 'Meier', 5)");
  exec(*db, "INSERT INTO staffel VALUES (0, 'Staffel 1', 5)");
  exec(*db, "INSERT INTO wettkampf VALUES (0, 0, 1)");
  exec(*db, "INSERT INTO abschnitt VALUES (0, 9)");
  // Inner joins to sportler and staffel would lose both starts, as each has only one of the two.
  // With the left joins, NULL = 5 is not true, and each start passes through the other half of the
  // OR.
  EXPECT_EQ(column0(*db,
                    "SELECT start.id FROM ((start"
                    " LEFT JOIN sportler ON start.sportler = sportler.id)"
                    " LEFT JOIN staffel ON start.staffel = staffel.id)"
                    " INNER JOIN (wettkampf"
                    "             INNER JOIN abschnitt ON wettkampf.abschnitt = abschnitt.id"
                    "            )"
                    "   ON start.wettkampf = wettkampf.id"
                    " WHERE abschnitt.veranstaltung = 9 AND (sportler.verein = 5 OR staffel.verein = 5)"
                    " ORDER BY start.id"),
            (std::vector<std::string>{"0", "1"}));
}

TEST(Db, QuotingKeepsTextExactAndHarmless) {
  EXPECT_EQ(dbQuote("O'Neill"), "'O''Neill'");
  EXPECT_EQ(dbQuote(""), "''");
  // Each quote is doubled and one pair is put around the whole: two quotes become four, and the
  // pair makes six.
  EXPECT_EQ(dbQuote("''"), "''''''");

  DbHandle db = openNew();
  createPersons(*db);
  // Each name tries one way of leaving the quotes: a lone quote, a quote followed by a second
  // statement, a backslash, which is no escape character in SQLite, and a question mark, which
  // must not be counted as a parameter once it stands inside quotes.
  const std::string names[] = {"O'Neill", "x'); DROP TABLE adresse; --", "'", "Müller & Söhne", "a\\'b", "?"};
  int id = 0;
  for (const std::string& n : names) {
    exec(*db, "INSERT INTO adresse (id, name, geburtstag) VALUES (" + std::to_string(id++) + ", " + dbQuote(n) + ", 0)");
    EXPECT_EQ(column0(*db, "SELECT name FROM adresse WHERE name = " + dbQuote(n)), std::vector<std::string>{n});
  }
  EXPECT_EQ(scalar(*db, "SELECT COUNT(*) FROM adresse"), 6);

  // A NUL byte would end the text for SQLite; the statement is refused instead of cut short, with
  // a message of its own rather than the engine's fragment. Bound, the text is stored whole.
  std::string withNul = std::string("a'") + '\0' + "b";
  std::string err;
  EXPECT_FALSE(dbExec(*db, "INSERT INTO adresse (id, name, geburtstag) VALUES (10, " + dbQuote(withNul) + ", 0)", {},
                      &err));
  EXPECT_EQ(err, "Die SQL-Anweisung enthält ein Nullzeichen (Zeichen 0) und wird nicht ausgeführt.");
  // Cut off at the NUL, this text would be a complete DELETE that empties the table; the unchanged
  // count of 6 shows that nothing ran.
  EXPECT_FALSE(dbExec(*db, std::string("DELETE FROM adresse") + '\0' + "; DROP TABLE adresse", {}, &err));
  EXPECT_EQ(scalar(*db, "SELECT COUNT(*) FROM adresse"), 6);
  exec(*db, "INSERT INTO adresse (id, name, geburtstag) VALUES (10, ?, 0)", {withNul});
  // The text is four bytes long with the NUL in third place, so it comes back whole only if its
  // length is carried along on the way in and out and not measured up to the first NUL.
  EXPECT_EQ(column0(*db, "SELECT name FROM adresse WHERE id = 10"), std::vector<std::string>{withNul});
  EXPECT_EQ(dbExpandedSql(*db, "SELECT name FROM adresse WHERE name = ? AND id > ?", {"O'Neill", 2}),
            "SELECT name FROM adresse WHERE name = 'O''Neill' AND id > 2");
}

TEST(Db, OneStatementPerCall) {
  DbHandle db = openNew();
  createPersons(*db);
  std::string err;
  EXPECT_FALSE(dbExec(*db, "DELETE FROM adresse; DROP TABLE adresse", {}, &err));
  EXPECT_EQ(err, "Zeichen nach dem Ende der SQL-Anweisung gefunden.");
  // The 0 matters as an answer: had the table been dropped, the query would fail and scalar would
  // return -999.
  EXPECT_EQ(scalar(*db, "SELECT COUNT(*) FROM adresse"), 0);
  // Trailing semicolons, blanks and comments are fine; an empty text does nothing.
  exec(*db, "DELETE FROM adresse ;  -- alles\n ; ");
  exec(*db, "   ");
  DbQuery q = dbQuery(*db, "");
  // An empty statement gives a valid query without columns or rows, so a query that tests as true
  // does not promise that there is anything to read.
  EXPECT_TRUE(q);
  EXPECT_EQ(dbColumnCount(q), 0);
  EXPECT_FALSE(dbNext(q));
}

TEST(Db, BindsParameters) {
  DbHandle db = openNew();
  createPersons(*db);
  // Values are bound by position, one for each question mark; DbValue() without an argument binds
  // NULL.
  exec(*db, "INSERT INTO adresse (id, vorname, name, geburtstag, gewicht) VALUES (?, ?, ?, ?, ?)",
       {0, DbValue(), "O'Neill", std::int64_t{20050607}, 70.25});
  std::string err;
  DbQuery q = dbQuery(*db, "SELECT id, vorname, name, geburtstag, gewicht FROM adresse WHERE name = ? AND id >= ?",
                      {std::string("O'Neill"), 0}, &err);
  ASSERT_TRUE(dbNext(q)) << err;
  EXPECT_TRUE(dbIsNull(q, 1));
  EXPECT_EQ(dbGetText(q, 2), "O'Neill");
  EXPECT_EQ(dbGetInt(q, 3), 20050607);
  EXPECT_DOUBLE_EQ(dbGetDouble(q, 4), 70.25);
  dbFinish(q);

  // A bound text never becomes SQL.
  EXPECT_EQ(scalar(*db, "SELECT COUNT(*) FROM adresse WHERE name = ?", {"x' OR '1'='1"}), 0);

  // The number of values is compared with the question marks before anything runs. SQLite itself
  // treats an unbound parameter as NULL, so "WHERE id = NULL" would match no row and the mistake
  // would pass for an update that found nothing.
  EXPECT_FALSE(dbExec(*db, "UPDATE adresse SET name = ? WHERE id = ?", {"nur einer"}, &err));
  EXPECT_EQ(err, "Falsche Anzahl von Parametern: erwartet 2, übergeben 1.");
  EXPECT_FALSE(dbQuery(*db, "SELECT name FROM adresse", {1}, &err));
  EXPECT_EQ(err, "Falsche Anzahl von Parametern: erwartet 0, übergeben 1.");
  // The same statement with the right values still works after the refusals.
  exec(*db, "UPDATE adresse SET name = ? WHERE id = ?", {"Neu", 0});
  EXPECT_EQ(dbChanges(*db), 1);
  EXPECT_EQ(column0(*db, "SELECT name FROM adresse"), std::vector<std::string>{"Neu"});
}

TEST(Db, CachedStatementsStayIndependent) {
  DbHandle db = openNew();
  exec(*db, "CREATE TABLE n (id INTEGER PRIMARY KEY, v INTEGER)");
  for (int i = 0; i < 3; ++i) exec(*db, "INSERT INTO n (id, v) VALUES (?, ?)", {i, i * 10});
  // The same text read in a loop inside a loop over itself.
  const std::string sql = "SELECT id FROM n ORDER BY id";
  int pairs = 0;
  // The outer query is still in the middle of its rows when the inner one starts with the same
  // text. If both were given the same cached statement, the inner loop would use up the outer
  // one's rows; with a statement each, three rows times three make 9.
  DbQuery outer = dbQuery(*db, sql);
  while (dbNext(outer)) {
    DbQuery inner = dbQuery(*db, sql);
    while (dbNext(inner)) ++pairs;
    EXPECT_GE(dbGetInt(outer, 0), 0);
  }
  EXPECT_EQ(pairs, 9);
  // A query left unfinished does not hold back a later run of the same text.
  {
    // Dropped after its first row, the query has to give its statement back reset. Otherwise the
    // next run of the same text would go on at the second row and find 2 ids instead of 3.
    DbQuery q = dbQuery(*db, sql);
    ASSERT_TRUE(dbNext(q));
  }
  EXPECT_EQ(column0(*db, sql).size(), 3u);
  // A cached SELECT * sees a column added afterwards.
  EXPECT_EQ(dbColumnCount(dbQuery(*db, "SELECT * FROM n")), 2);
  // This makes the SELECT * compiled just before out of date: it was prepared for two columns.
  // Handing it out again without compiling it anew would still report 2.
  exec(*db, "ALTER TABLE n ADD w TEXT");
  EXPECT_EQ(dbColumnCount(dbQuery(*db, "SELECT * FROM n")), 3);
  // Many different texts do not break anything once the cache is full.
  for (int i = 0; i < 300; ++i) EXPECT_EQ(scalar(*db, "SELECT " + std::to_string(i)), i);
}

TEST(Db, QueryOutlivingItsConnection) {
  DbHandle db = openNew();
  exec(*db, "CREATE TABLE n (id INTEGER PRIMARY KEY)");
  exec(*db, "INSERT INTO n VALUES (1), (2)");
  DbQuery q = dbQuery(*db, "SELECT id FROM n");
  ASSERT_TRUE(dbNext(q));
  dbClose(*db);
  // The query stands on its first row while the connection is closed and its handle released. From
  // then on it has to behave like an empty query, and dbFinish on it must not reach for the
  // connection that is gone.
  db.reset();
  EXPECT_FALSE(dbNext(q));
  EXPECT_EQ(dbGetInt(q, 0), 0);
  EXPECT_EQ(dbColumnCount(q), 0);
  dbFinish(q);
}

TEST(Db, TransactionsCommitAndRollBack) {
  DbHandle db = openNew();
  createPersons(*db);
  // Captures db by reference, so the same lambda counts on the new connection after the file is
  // reopened at the end.
  auto count = [&] { return scalar(*db, "SELECT COUNT(*) FROM adresse"); };

  ASSERT_TRUE(dbBegin(*db));
  exec(*db, "INSERT INTO adresse (id, name, geburtstag) VALUES (0, 'a', 0)");
  exec(*db, "INSERT INTO adresse (id, name, geburtstag) VALUES (1, 'b', 0)");
  ASSERT_TRUE(dbRollback(*db));
  EXPECT_EQ(count(), 0);
  EXPECT_EQ(dbTransactionDepth(*db), 0);

  ASSERT_TRUE(dbBegin(*db));
  exec(*db, "INSERT INTO adresse (id, name, geburtstag) VALUES (0, 'a', 0)");
  ASSERT_TRUE(dbBegin(*db));  // nested: a savepoint
  EXPECT_EQ(dbTransactionDepth(*db), 2);
  exec(*db, "INSERT INTO adresse (id, name, geburtstag) VALUES (1, 'b', 0)");
  // Takes back the inner level only: 'b' is gone while 'a' still waits in the outer transaction.
  // 'c' then goes into a second inner level, whose commit merely joins it to the outer one; the
  // second commit makes 'a' and 'c' permanent.
  ASSERT_TRUE(dbRollback(*db));
  ASSERT_TRUE(dbBegin(*db));
  exec(*db, "INSERT INTO adresse (id, name, geburtstag) VALUES (2, 'c', 0)");
  ASSERT_TRUE(dbCommit(*db));
  ASSERT_TRUE(dbCommit(*db));
  EXPECT_EQ(column0(*db, "SELECT name FROM adresse ORDER BY id"), (std::vector<std::string>{"a", "c"}));

  std::string err;
  // Both levels are closed by now, so a further commit or rollback is an error with a message and
  // not a silent success.
  EXPECT_FALSE(dbCommit(*db, &err));
  EXPECT_EQ(err, "Es ist keine Transaktion offen.");
  EXPECT_FALSE(dbRollback(*db, &err));

  // An import that fails half-way leaves nothing.
  {
    DbTransaction tx(*db);
    ASSERT_TRUE(tx.ok());
    exec(*db, "INSERT INTO adresse (id, name, geburtstag) VALUES (5, 'd', 0)");
    // SQLite undoes only the statement that failed, so 'd' is still in the open transaction here.
    // It goes because tx leaves its scope without a commit and rolls back.
    EXPECT_FALSE(dbExec(*db, "INSERT INTO adresse (id, name, geburtstag) VALUES (5, 'e', 0)"));
  }
  EXPECT_EQ(count(), 2);
  {
    DbTransaction tx(*db);
    exec(*db, "INSERT INTO adresse (id, name, geburtstag) VALUES (5, 'd', 0)");
    // After a successful commit the end of the scope must not roll back any more, so the count
    // rises from 2 to 3.
    EXPECT_TRUE(tx.commit());
  }
  EXPECT_EQ(count(), 3);

  // The rolled-back data is gone from the file as well.
  dbClose(*db);
  db = openNew();
  EXPECT_EQ(count(), 3);
}

TEST(Db, TextComparesWithoutCaseUmlautsIncluded) {
  DbHandle db = openNew();
  createPersons(*db);
  // Ids follow the position in this list, starting at 0, and the checks below name rows by them:
  // the three spellings of Müller are 0 to 2, Muller 3, Mueller 4, Ärger 6, Straße 12, Strasse 13.
  const char* names[] = {"Müller", "MÜLLER", "müller", "Muller", "Mueller", "Zander", "Ärger",  "Abel",
                         "Öztürk", "Ostrowski", "Schulz", "Schütz", "Straße", "Strasse", "élodie", "Eder"};
  int id = 0;
  for (const char* n : names)
    exec(*db, "INSERT INTO adresse (id, name, geburtstag, land) VALUES (?, ?, 0, 'GER')", {id++, n});

  auto ids = [&](const std::string& where) {
    return column0(*db, "SELECT id FROM adresse WHERE " + where + " ORDER BY id");
  };
  using V = std::vector<std::string>;
  EXPECT_EQ(ids("name = 'müller'"), (V{"0", "1", "2"}));
  EXPECT_EQ(ids("name = 'MÜLLER'"), (V{"0", "1", "2"}));
  EXPECT_EQ(column0(*db, "SELECT id FROM adresse WHERE name = ? ORDER BY id", {"mÜller"}), (V{"0", "1", "2"}));
  // Equality ignores case but not the umlaut: 'muller' finds neither Müller nor Mueller. In the
  // same way 'STRASSE' finds only Strasse (13) and not Straße (12), although the two sort side by
  // side.
  EXPECT_EQ(ids("name = 'muller'"), V{"3"});
  EXPECT_EQ(ids("name = 'ärger'"), V{"6"});
  EXPECT_EQ(ids("name = 'STRASSE'"), V{"13"});
  EXPECT_EQ(ids("name = 'ÉLODIE'"), V{"14"});
  EXPECT_EQ(ids("name IN ('öztürk', 'SCHÜTZ')"), (V{"8", "11"}));
  // Ä sorts beside A, so Ärger comes before 'b' together with Abel. By its bytes it would stand
  // behind all unaccented letters.
  EXPECT_EQ(ids("name < 'b'"), (V{"6", "7"}));

  // LIKE: without case, umlauts too, each umlaut one character.
  EXPECT_EQ(ids("name LIKE 'MÜL%'"), (V{"0", "1", "2"}));
  EXPECT_EQ(ids("name LIKE '%ÜTZ'"), (V{"11"}));
  // The underscore stands for one character, not one byte, so it covers the two-byte ü as well as
  // u. Mueller has two letters in that place and stays out.
  EXPECT_EQ(ids("name LIKE 'm_ller'"), (V{"0", "1", "2", "3"}));
  EXPECT_EQ(ids("name LIKE 'stra_e'"), (V{"12"}));
  // What remains are the names without any e; élodie is ruled out by its last letter already.
  EXPECT_EQ(ids("name NOT LIKE '%E%'"), (V{"8", "9", "10", "11"}));
  exec(*db, "INSERT INTO adresse (id, name, geburtstag) VALUES (20, '100% Ü', 0)");
  // The "!" turns the percent sign after it into a plain character, so the pattern looks for "0%"
  // anywhere in the name.
  EXPECT_EQ(ids("name LIKE '%0!%%' ESCAPE '!'"), (V{"20"}));
  exec(*db, "DELETE FROM adresse WHERE id = 20");

  // German order: umlauts beside their base letters, ß as ss, case ignored.
  V order = column0(*db, "SELECT name FROM adresse ORDER BY name, id");
  // Base letters decide first: Mueller stands before Muller because e comes before l. On a tie the
  // plain form leads, so Muller precedes Müller and Strasse precedes Straße. The three spellings
  // of Müller are fully equal, and only the id in ORDER BY puts them in a fixed order.
  V expected = {"Abel",   "Ärger",   "Eder",  "élodie",  "Mueller", "Muller",  "Müller", "MÜLLER",
                "müller", "Ostrowski", "Öztürk", "Schulz", "Schütz", "Strasse", "Straße", "Zander"};
  EXPECT_EQ(order, expected);

  // GROUP BY and DISTINCT take case variants as one.
  EXPECT_EQ(scalar(*db, "SELECT COUNT(*) FROM (SELECT DISTINCT name FROM adresse)"), 14);
  // The three spellings of Müller form a single group, which is why 16 names give 14 distinct ones
  // above. Muller is a group of its own with one row.
  EXPECT_EQ(scalar(*db, "SELECT COUNT(*) FROM adresse GROUP BY name HAVING name = 'MULLER'"), 1);
  EXPECT_EQ(scalar(*db, "SELECT COUNT(*) FROM adresse GROUP BY name HAVING name = 'müller'"), 3);

  // A column added later compares the same way; the stored text stays as written.
  exec(*db, "ALTER TABLE adresse ADD nation1 TEXT(3)");
  exec(*db, "UPDATE adresse SET nation1 = 'Aut' WHERE id = 0");
  // The new column ignores case only because the ALTER TABLE statement was rewritten to give it
  // the collation too.
  EXPECT_EQ(ids("nation1 = 'AUT'"), V{"0"});
  EXPECT_EQ(ids("land = 'ger' AND name = 'ZANDER'"), V{"5"});
  EXPECT_EQ(column0(*db, "SELECT nation1 FROM adresse WHERE id = 0"), V{"Aut"});
}

TEST(Db, InvalidUtf8ComparesByItsBytes) {
  DbHandle db = openNew();
  createPersons(*db);
  // A decoder that accepted the overlong forms would make them equal to the valid 'a' and 'A'
  // stored below. Such texts must therefore not be decoded leniently, and two different broken
  // texts must not fall together either.
  struct Case {
    const char* hex;  // stored name
    const char* what;
  } cases[] = {
      {"C1A1", "overlong a"},      {"C181", "overlong A"},       {"E081A1", "three-byte overlong a"},
      {"F08081A1", "four-byte a"}, {"EDA080", "lone surrogate"}, {"F4908080", "above U+10FFFF"},
      {"F8", "no lead byte"},      {"61C3", "cut sequence"},
  };
  int id = 100;
  for (const Case& c : cases)
    exec(*db, "INSERT INTO adresse (id, name, geburtstag) VALUES (" + std::to_string(id++) + ", CAST(x'" +
                  c.hex + "' AS TEXT), 0)");
  exec(*db, "INSERT INTO adresse (id, name, geburtstag) VALUES (1, 'a', 0)");
  exec(*db, "INSERT INTO adresse (id, name, geburtstag) VALUES (2, 'A', 0)");
  using V = std::vector<std::string>;
  EXPECT_EQ(column0(*db, "SELECT id FROM adresse WHERE name = 'a' ORDER BY id"), (V{"1", "2"}));
  EXPECT_EQ(column0(*db, "SELECT id FROM adresse WHERE name LIKE 'a' ORDER BY id"), (V{"1", "2"}));
  // Only single characters match. Row 106 is one invalid byte and counts as one character; the
  // other invalid texts have two bytes or more and do not match.
  EXPECT_EQ(column0(*db, "SELECT id FROM adresse WHERE name LIKE '_' ORDER BY id"), (V{"1", "2", "106"}));
  // Starts again at 100 so that the loop below expects for each case the id it was stored under.
  id = 100;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each invalid text equals only itself, whatever the valid ones look like.
    EXPECT_EQ(column0(*db, std::string("SELECT id FROM adresse WHERE name = CAST(x'") + c.hex + "' AS TEXT)"),
              V{std::to_string(id++)});
  }
  // The order stays total: every text sorts, the valid ones among themselves as before.
  EXPECT_EQ(scalar(*db, "SELECT COUNT(*) FROM (SELECT DISTINCT name FROM adresse)"), 9);
}

// The collation key is equal for two texts exactly when the database takes them as equal: every
// pair of a list of near-misses is asked of both.
TEST(Db, CollationKeyIsEqualExactlyWhenTheTextsAre) {
  DbHandle db = openNew();
  // The strings with a NUL inside are built with their length, 3, since a plain literal would end
  // after the first letter and only repeat "a" and "A".
  const std::vector<std::string> texts = {
      "", "a", "A", "ab", "abc", "Müller", "MÜLLER", "muller", "Mueller", "Straße", "STRASSE", "strasse",
      "\xE1\xBA\x9E",                // capital sharp s
      "\xC3\x9F",                    // ß
      "i", "I", "\xC4\xB0",          // dotted capital I
      "e\xCC\x81", "\xC3\xA9", "\xC3\x89", "e",  // e with a combining acute, é, É, e
      "\xCE\xA3", "\xCF\x83", "\xCF\x82",       // Σ, σ, ς
      "\xD0\x96", "\xD0\xB6",                   // Ж, ж
      "\xC3\x86", "ae", "AE",                   // Æ
      "x\xF8", "X\xF8", "x\xC3",                // invalid bytes
      "Anna ", "Anna", std::string("a\0b", 3), std::string("A\0B", 3)};
  for (const std::string& a : texts)
    for (const std::string& b : texts) {
      // The collation has to be named here: a CAST result belongs to no column, so SQLite would
      // otherwise compare the bytes. Each pair is asked in both orders and each text against
      // itself, so the comparison has to be symmetrical as well.
      const bool same = scalar(*db, "SELECT CAST(? AS TEXT) = CAST(? AS TEXT) COLLATE DE_NOCASE", {a, b}) == 1;
      EXPECT_EQ(dbCollationKey(a) == dbCollationKey(b), same) << '"' << a << "\" / \"" << b << '"';
    }
}

TEST(Db, NewIdIsTheSmallestFreeNonNegativeId) {
  DbHandle db = openNew();
  exec(*db, "CREATE TABLE t (id INTEGER PRIMARY KEY UNIQUE NOT NULL,x INTEGER)");
  struct Case {
    // Negative ids are passed over: {-1, 0, 1} gives 2 and {-5, -1} gives 0. A gap is filled
    // before the end is extended, so {0, 1, 3} gives 2 and not 4.
    std::vector<int> ids;
    std::int64_t next;
  } cases[] = {
      {{}, 0}, {{0}, 1}, {{1, 2}, 0}, {{0, 1, 3}, 2}, {{0, 1, 2}, 3}, {{-1, 0, 1}, 2}, {{-5, -1}, 0}, {{0, 2, 3, 4}, 1},
  };
  for (const Case& c : cases) {
    exec(*db, "DELETE FROM t");
    for (int i : c.ids) exec(*db, "INSERT INTO t (id) VALUES (?)", {i});
    EXPECT_EQ(dbNewId(*db, "t"), c.next) << ::testing::PrintToString(c.ids);
  }
  // A large table with one gap, and the same table without it.
  exec(*db, "DELETE FROM t");
  // Fills the ids 0 to 19999 without a gap in one statement, so the next free id is 20000 until
  // 12345 is deleted.
  exec(*db,
       "WITH RECURSIVE s(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM s WHERE i < 19999) INSERT INTO t (id) SELECT i FROM s");
  EXPECT_EQ(dbNewId(*db, "t"), 20000);
  exec(*db, "DELETE FROM t WHERE id = 12345");
  EXPECT_EQ(dbNewId(*db, "t"), 12345);

  std::string err;
  // -1 can mark a failure because a free id is never negative; callers have to check for it before
  // they insert.
  EXPECT_EQ(dbNewId(*db, "fehlt", &err), -1);
  EXPECT_EQ(err, "no such table: fehlt");
  // A table name cannot be bound as a parameter and has to go into the SQL text, so anything that
  // is not a plain name is refused beforehand. The last check finds the table still there, with
  // its gap.
  EXPECT_EQ(dbNewId(*db, "t; DROP TABLE t", &err), -1);
  EXPECT_EQ(err, "Ungültiger Tabellenname: t; DROP TABLE t");
  EXPECT_EQ(dbNewId(*db, "t"), 12345);
}

namespace {

// A file whose index on a text column was made by an earlier rule of the collation (here: the bytes),
// as an earlier QUV left it.
void makeOldFile(const std::string& path, const std::vector<std::string>& names, bool unique) {
  // Uses SQLite directly so that the index is sorted by the rule registered here. The file stores
  // only the name DE_NOCASE and not the rule behind it, so a later connection with another rule
  // under that name meets an index in the wrong order.
  sqlite3* raw = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &raw), SQLITE_OK);
  sqlite3_create_collation(raw, "DE_NOCASE", SQLITE_UTF8, nullptr,
                           [](void*, int na, const void* a, int nb, const void* b) {
                             const int c = std::memcmp(a, b, static_cast<std::size_t>(std::min(na, nb)));
                             // If the common part is equal, the shorter text comes first, so the
                             // difference of the lengths gives the sign.
                             return c != 0 ? c : na - nb;
                           });
  std::string sql = "CREATE TABLE verein (id INTEGER PRIMARY KEY NOT NULL, name TEXT COLLATE DE_NOCASE);"
                    "CREATE " + std::string(unique ? "UNIQUE " : "") + "INDEX verein_name ON verein (name);";
  int id = 1;
  // Names are put between quotes as they are, without doubling, so a name passed in must not
  // contain a quote itself.
  for (const std::string& n : names) sql += "INSERT INTO verein VALUES (" + std::to_string(id++) + ", '" + n + "');";
  ASSERT_EQ(sqlite3_exec(raw, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(raw);
}

}  // namespace

// The collation's rule changed: an existing file's index is rebuilt once (when the program syncs its
// layout), so a look-up along it finds the names the rule now takes as equal; opening alone changes
// nothing. A unique index the new rule finds a pair in stays as it was (with all its rows) and is
// tried again later.
TEST(Db, AnIndexOfAnEarlierCollationRuleIsRebuiltOnce) {
  // makeOldFile numbers the names from 1 in this order, so the look-ups below expect 2, 4 and 6
  // for the second, fourth and sixth name, and 1 for Zander.
  const std::vector<std::string> names = {"Zander", "\xC8\x98tefan", "Adler", "NGUY\xE1\xBB\x84N", "Berg", "Ruff"};
  const std::string path = dataPath("ALT.MDB");
  makeOldFile(path, names, false);
  {
    DbHandle db = openNew("ALT.MDB");
    ASSERT_TRUE(db);
    // user_version is a number that SQLite keeps in the file for the application and that starts
    // at 0. A successful rebuild leaves its mark there, and a repeated call on a marked file still
    // returns true.
    EXPECT_EQ(scalar(*db, "PRAGMA user_version"), 0);
    EXPECT_TRUE(dbRebuildForCollation(*db));
    EXPECT_EQ(scalar(*db, "PRAGMA user_version"), 3);
    EXPECT_TRUE(dbRebuildForCollation(*db));
    // Along the index: each name by another form the rule takes as equal.
    for (const auto& [asked, id] : std::vector<std::pair<std::string, std::string>>{
             {"\xC8\x99TEFAN", "2"}, {"Nguy\xE1\xBB\x85n", "4"}, {"Ru\xEF\xAC\x80", "6"}, {"zander", "1"}}) {
      // INDEXED BY makes SQLite use this index or fail. Without it a scan of the whole table could
      // find the name and hide an index that is still in the old order.
      EXPECT_EQ(column0(*db, "SELECT id FROM verein INDEXED BY verein_name WHERE name = ?", {asked}),
                std::vector<std::string>{id})
          << asked;
    }
    // The check also goes through the index in its order under the present collation, so entries
    // left in the old order would be reported here instead of "ok".
    EXPECT_EQ(column0(*db, "PRAGMA integrity_check"), std::vector<std::string>{"ok"});
  }
  // A unique index with two names now equal: left as it was, the rows all there.
  const std::string pairPath = dataPath("PAAR.MDB");
  // The first two names differ in their bytes, so the old rule lets them both into the unique
  // index; under the present rule they are equal and the index cannot be built again.
  makeOldFile(pairPath, {"\xC8\x98TEFAN", "\xC8\x99tefan", "Adler"}, true);
  DbHandle db = openNew("PAAR.MDB");
  ASSERT_TRUE(db);
  EXPECT_FALSE(dbRebuildForCollation(*db));
  // The mark is still 0, which is what lets a later call try again, for instance once one of the
  // two names has been changed.
  EXPECT_EQ(scalar(*db, "PRAGMA user_version"), 0);
  EXPECT_EQ(scalar(*db, "SELECT COUNT(*) FROM verein"), 3);
  // A new, empty file is left as it is.
  DbHandle fresh = openNew("NEU.MDB");
  // With nothing to rebuild the call counts as a success, so true alone does not mean that the
  // file now carries the mark.
  EXPECT_TRUE(dbRebuildForCollation(*fresh));
  EXPECT_EQ(scalar(*fresh, "PRAGMA user_version"), 0);
  EXPECT_EQ(scalar(*fresh, "SELECT COUNT(*) FROM sqlite_master"), 0);
}
