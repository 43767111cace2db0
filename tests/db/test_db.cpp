// Access layer: statements, row cache and typed reads, new ids, error report, protocol file.
#include <regex>

#include "db_test.h"

namespace {

// Runs the statement layer against two real database files. dbExecute starts a statement,
// dbNextRow moves one row into a cache, and the typed readers take values from that cache until
// the rows end, the query is finished or another statement empties it. SetUp opens both files,
// stores their handles in the shared database records and selects the club one, so a handle
// argument of -1 means the club database until a test selects another. Failures are read back from
// the captured boxes and the protocol file. The protocol tests at the end use DbTest directly,
// because they must start without a protocol path.
class DbAccessTest : public DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    dbLoadProtocolPath();
    club = dbOpenFile(clubPath());
    competition = dbOpenFile(competitionPath());
    // A fatal failure in SetUp keeps the test body from running, so the tests can count on two
    // open handles.
    ASSERT_GT(club, 0);
    ASSERT_GT(competition, 0);
    dbDatabaseVe().iHandle = club;
    dbDatabaseWk().iHandle = competition;
    // The selection comes after the handles are stored: selecting a database while nothing is open
    // leaves no current connection.
    dbSelect(DB_CLUB);
  }

  // Runs statements that must succeed on the current connection.
  void run(std::initializer_list<const char*> statements) {
    // The third argument is 1 for statements that give no rows and 0 for queries, here and in the
    // tests below. A failing ASSERT leaves only this helper: the rest of the list is skipped, but
    // the calling test goes on.
    for (const char* s : statements) ASSERT_EQ(dbExecute(s, "", 1, -1), 1) << s;
  }

  std::int64_t club = 0, competition = 0;
};

// The declared type of a column decides which reader answers. The wrong reader gives its neutral
// value (0 or an empty text) and converts nothing, and a column number out of range does the same.
TEST_F(DbAccessTest, RowsAreReadByColumnKind) {
  run({"CREATE TABLE verein (id INTEGER PRIMARY KEY UNIQUE NOT NULL, name TEXT, lsv INTEGER)",
       "INSERT INTO verein (id, name, lsv) VALUES (7, 'SV Nordsee', NULL)"});
  ASSERT_EQ(dbExecute("SELECT id, name, lsv FROM verein", "", 0, -1), 1);
  ASSERT_EQ(dbNextRow(0), 1);
  EXPECT_EQ(dbGetLong(0), 7);
  EXPECT_EQ(dbGetString(1), "SV Nordsee");
  EXPECT_EQ(dbGetString(0), "");  // an integer column has no text
  EXPECT_EQ(dbGetLong(1), 0);     // a text column has no integer
  EXPECT_EQ(dbGetLong(2), 0);     // NULL
  EXPECT_EQ(dbGetLong(3), 0);     // no such column
  EXPECT_EQ(dbGetLong(-1), 0);
  EXPECT_EQ(dbNextRow(0), 0);
  EXPECT_EQ(dbGetString(1), "");  // after the last row the cache is empty
  dbFinishQuery();
}

// The three values tell the rounding rules apart: halves away from zero would give 3, 4, -3 and
// cutting off would give 2, 3, -2, while rounding to even gives 2, 4, -2.
TEST_F(DbAccessTest, FloatingPointColumnsRoundHalvesToEven) {
  // The blanks after FLOAT must not hide the type: the column still has to read as floating point.
  run({"CREATE TABLE wasseraufgabe (id INTEGER PRIMARY KEY UNIQUE NOT NULL, gesamt FLOAT  , anteil SINGLE)",
       "INSERT INTO wasseraufgabe (id, gesamt, anteil) VALUES (0, 2.5, 1.25)",
       "INSERT INTO wasseraufgabe (id, gesamt, anteil) VALUES (1, 3.5, 1.25)",
       "INSERT INTO wasseraufgabe (id, gesamt, anteil) VALUES (2, -2.5, 0)"});
  ASSERT_EQ(dbExecute("SELECT gesamt, anteil FROM wasseraufgabe ORDER BY id", "", 0, -1), 1);
  struct Row {
    std::int64_t rounded;
    float value;
  };
  for (Row want : {Row{2, 2.5f}, Row{4, 3.5f}, Row{-2, -2.5f}}) {
    ASSERT_EQ(dbNextRow(0), 1);
    EXPECT_EQ(dbGetLong(0), want.rounded);
    EXPECT_FLOAT_EQ(dbGetFloat(0), want.value);
    EXPECT_EQ(dbGetString(0), "");
  }
  dbFinishQuery();
  ASSERT_EQ(dbExecute("SELECT anteil FROM wasseraufgabe WHERE id = 0", "", 0, -1), 1);
  ASSERT_EQ(dbNextRow(0), 1);
  EXPECT_FLOAT_EQ(dbGetFloat(0), 1.25f);
  // The value is 1.25, so a conversion of any kind would give 1; the 0 shows that the integer
  // reader does not serve this type.
  EXPECT_EQ(dbGetLong(0), 0);  // a single-float column is not in the integer map
  dbFinishQuery();
}

// COUNT, MAX and a joined text have no declared column type, so the kind has to come from the
// value in the row.
TEST_F(DbAccessTest, ExpressionColumnsTakeTheKindOfTheirValue) {
  run({"CREATE TABLE adresse (id INTEGER PRIMARY KEY UNIQUE NOT NULL, vorname TEXT, name TEXT)",
       "INSERT INTO adresse (id, vorname, name) VALUES (0, 'Jörg', 'Müller')",
       "INSERT INTO adresse (id, vorname, name) VALUES (1, 'Anna', 'Berg')"});
  ASSERT_EQ(dbExecute("SELECT COUNT(*), MAX(id), name & ', ' & vorname FROM adresse WHERE id = 0", "", 0, -1),
            1);
  ASSERT_EQ(dbNextRow(0), 1);
  EXPECT_EQ(dbGetLong(0), 1);
  EXPECT_EQ(dbGetLong(1), 0);
  // To SQLite itself & is a bitwise AND, which would make the number 0 of these names, so the
  // statement has to be translated before the engine gets it.
  EXPECT_EQ(dbGetString(2), "Müller, Jörg");  // & joins texts as in the old SQL
  dbFinishQuery();
}

// The cache and the open query are separate: a statement in between clears the values of the
// current row, but the query keeps its place and the next call goes on with the second row.
TEST_F(DbAccessTest, StatementBetweenRowsEmptiesTheCacheButKeepsTheQuery) {
  run({"CREATE TABLE gruppe (id INTEGER PRIMARY KEY UNIQUE NOT NULL, name TEXT     NOT NULL)",
       "INSERT INTO gruppe (id, name) VALUES (0, 'A')", "INSERT INTO gruppe (id, name) VALUES (1, 'B')",
       "CREATE TABLE protokoll (id INTEGER PRIMARY KEY UNIQUE NOT NULL, text TEXT)"});
  ASSERT_EQ(dbExecute("SELECT name FROM gruppe ORDER BY id", "", 0, -1), 1);
  ASSERT_EQ(dbNextRow(0), 1);
  EXPECT_EQ(dbGetString(0), "A");
  // The insert goes into another table, so it cannot change which rows the open query still has to
  // give.
  ASSERT_EQ(dbExecute("INSERT INTO protokoll (id, text) VALUES (0, 'x')", "", 1, -1), 1);
  EXPECT_EQ(dbGetString(0), "");
  ASSERT_EQ(dbNextRow(0), 1);
  EXPECT_EQ(dbGetString(0), "B");
  dbFinishQuery();
  EXPECT_EQ(dbNextRow(0), 0);  // finished: nothing more to read
}

// An empty text counts as success and returns before the trace and before the cache is cleared:
// the trace bit is set, yet nothing is printed, and row 'A' can still be read.
TEST_F(DbAccessTest, EmptyStatementTouchesNothing) {
  run({"CREATE TABLE gruppe (id INTEGER PRIMARY KEY UNIQUE NOT NULL, name TEXT)",
       "INSERT INTO gruppe (id, name) VALUES (0, 'A')"});
  std::int64_t flags = 1;
  dbSetTraceSource(&flags);
  ASSERT_EQ(dbExecute("SELECT name FROM gruppe", "", 0, -1), 1);
  ASSERT_EQ(dbNextRow(0), 1);
  testing::internal::CaptureStdout();
  EXPECT_EQ(dbExecute("", "", 1, -1), 1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(dbGetString(0), "A");
  // The layer was given the address of a local variable, so it has to be taken back before the
  // variable goes out of scope.
  dbSetTraceSource(nullptr);
  dbFinishQuery();
}

// Bit 1 switches the trace on. The layer looks through the pointer at each statement, so changing
// flags from 2 to 1 takes effect at the next one without setting the source again.
TEST_F(DbAccessTest, TraceWritesEachStatementOnlyWhileItsBitIsSet) {
  std::int64_t flags = 2;
  dbSetTraceSource(&flags);
  testing::internal::CaptureStdout();
  dbExecute("CREATE TABLE a (id INTEGER)", "", 1, -1);
  flags = 1;
  dbExecute("CREATE TABLE b (id INTEGER)", "", 1, -1);
  // The line break stands in front of the traced text and none follows it; the first statement,
  // run with flags 2, leaves no output.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "\r\nSQL: CREATE TABLE b (id INTEGER)");
  dbSetTraceSource(nullptr);
}

// Negative ids are passed over and gaps are filled first: {0, 1, 3} gives 2, {-5, 1} gives 0, and
// without a gap, as in {0, 1, 2}, the next number 3 follows.
TEST_F(DbAccessTest, NewIdIsTheSmallestFreeNonNegativeId) {
  struct Case {
    std::vector<int> ids;
    std::int64_t expected;
  };
  const Case cases[] = {
      {{}, 0}, {{0, 1, 3}, 2}, {{1, 2}, 0}, {{0, 1, 2}, 3}, {{-1, 0, 1}, 2}, {{-5, 1}, 0}, {{0, 2, 3, 4}, 1},
  };
  run({"CREATE TABLE sportler (id INTEGER PRIMARY KEY UNIQUE NOT NULL, aktiv INTEGER)"});
  for (const Case& c : cases) {
    // The table is emptied but not made anew, so an id remembered from the case before must not
    // show through: {0, 1, 3} gives 2, and {1, 2} right after it must give 0.
    run({"DELETE FROM sportler"});
    for (int id : c.ids)
      ASSERT_EQ(dbExecute("INSERT INTO sportler (id, aktiv) VALUES (?, 1)", "", 1, -1, {id}), 1);
    std::string list;
    for (int id : c.ids) list += std::to_string(id) + " ";
    EXPECT_EQ(dbNewId("sportler"), c.expected) << "ids: " << list;
  }
  EXPECT_EQ(dbBoxes(), 0u);
}

// An id that became free below the last one given out has to be found again, whichever statement
// freed it. The expected numbers build on each other, so a step put in between shifts all that
// follow.
TEST_F(DbAccessTest, NewIdSeesIdsFreedByAnyStatementOrRollback) {
  run({"CREATE TABLE sportler (id INTEGER PRIMARY KEY UNIQUE NOT NULL, aktiv INTEGER)"});
  // dbNewId only names a free id; the id counts as taken once the row is inserted.
  auto insertNew = [&] {
    std::int64_t id = dbNewId("sportler");
    EXPECT_EQ(dbExecute("INSERT INTO sportler (id, aktiv) VALUES (?, 1)", "", 1, -1, {id}), 1);
    return id;
  };
  for (int i = 0; i < 6; ++i) EXPECT_EQ(insertNew(), i);
  run({"DELETE FROM sportler WHERE id = 1"});
  EXPECT_EQ(insertNew(), 1);
  // Moving a row to another id frees the old one just as a DELETE does: 2 is free, and the far-off
  // 20 has no effect on the search.
  run({"UPDATE sportler SET id = 20 WHERE id = 2"});
  EXPECT_EQ(insertNew(), 2);
  run({"INSERT INTO sportler (id, aktiv) VALUES (6, 0)", "INSERT INTO sportler (id, aktiv) VALUES (7, 0)"});
  EXPECT_EQ(insertNew(), 8);  // rows added by other statements are walked over
  // The replace puts id 3 back where it was, so only 4 becomes free. Lower case and leading blanks
  // must not keep a statement from being noticed.
  run({"insert or replace into sportler (id, aktiv) values (3, 0)", "  Delete FROM sportler WHERE id = 4"});
  EXPECT_EQ(insertNew(), 4);

  // What a transaction takes and then rolls back is free again.
  {
    // Ids 0 to 8 and 20 are taken here, so the transaction gets 9 and 10 and the rollback frees
    // both.
    rt::DbTransaction tx(*dbConnection(club));
    ASSERT_TRUE(tx.ok());
    EXPECT_EQ(insertNew(), 9);
    EXPECT_EQ(insertNew(), 10);
    ASSERT_TRUE(tx.rollback());
  }
  // Asking reserves nothing: 9 is named here and again by the insert in the next transaction.
  EXPECT_EQ(dbNewId("sportler"), 9);
  {
    rt::DbTransaction tx(*dbConnection(club));
    EXPECT_EQ(insertNew(), 9);
    ASSERT_TRUE(tx.commit());
  }
  EXPECT_EQ(insertNew(), 10);
  EXPECT_EQ(dbBoxes(), 0u);
}

// The remembered id has to follow changes that no DELETE on this connection announces: a savepoint
// rolled back, a write from another connection, and a ROLLBACK run as a plain statement.
TEST_F(DbAccessTest, NewIdSeesSavepointsAndOtherConnections) {
  run({"CREATE TABLE sportler (id INTEGER PRIMARY KEY NOT NULL, aktiv INTEGER)"});
  auto insertNew = [&] {
    std::int64_t id = dbNewId("sportler");
    EXPECT_EQ(dbExecute("INSERT INTO sportler (id, aktiv) VALUES (?, 1)", "", 1, -1, {id}), 1);
    return id;
  };
  rt::DbConnection& db = *dbConnection(club);
  {
    rt::DbTransaction outer(db);
    EXPECT_EQ(insertNew(), 0);
    {
      // A transaction opened inside another one is a savepoint. It ends without a commit, so
      // leaving the scope undoes rows 1 and 2 while row 0 of the outer transaction stays.
      rt::DbTransaction inner(db);
      EXPECT_EQ(insertNew(), 1);
      EXPECT_EQ(insertNew(), 2);
    }  // the savepoint is rolled back
    EXPECT_EQ(insertNew(), 1);
    // An update that keeps every id (as the writers' updates do) keeps the remembered id too.
    ASSERT_EQ(dbExecute("UPDATE sportler SET id = ?1, aktiv = ?2 WHERE id = ?1", "", 1, -1, {0, 5}), 1);
    EXPECT_EQ(insertNew(), 2);
    ASSERT_TRUE(outer.commit());
  }
  // Another connection to the file frees an id and takes the next one.
  {
    // The outer transaction is committed by now; while it was open its write lock would have kept
    // this second connection from writing. The handle closes the connection at the end of the
    // scope.
    rt::DbHandle other = rt::dbOpen(clubPath());
    ASSERT_TRUE(other);
    ASSERT_TRUE(rt::dbExec(*other, "DELETE FROM sportler WHERE id = 1"));
    ASSERT_TRUE(rt::dbExec(*other, "INSERT INTO sportler (id, aktiv) VALUES (3, 0)"));
  }
  // The file now holds 0, 2 and 3: the other connection freed 1 and took 3. So the gap 1 comes
  // first and then 4, not 3.
  EXPECT_EQ(insertNew(), 1);
  EXPECT_EQ(insertNew(), 4);
  // The engine rolling back on its own frees the ids of the transaction too.
  ASSERT_TRUE(rt::dbBegin(db));
  EXPECT_EQ(insertNew(), 5);
  // The rollback goes through dbExecute as ordinary SQL text, past the transaction class, and id 5
  // must still be free afterwards.
  ASSERT_EQ(dbExecute("ROLLBACK", "", 1, -1), 1);
  EXPECT_EQ(insertNew(), 5);
  EXPECT_EQ(dbBoxes(), 0u);
}

TEST_F(DbAccessTest, PastedTextWithNulIsRefusedWithAClearMessage) {
  run({"CREATE TABLE gruppe (id INTEGER PRIMARY KEY NOT NULL, name TEXT)"});
  // Put together from pieces, because a plain literal turned into a string would end at the zero
  // character. The text has four characters, one of them a quote.
  const std::string name = std::string("a'") + '\0' + "b";
  EXPECT_EQ(dbExecute("INSERT INTO gruppe (id, name) VALUES (0, " + rt::dbQuote(name) + ")", "", 1, -1), 0);
  ASSERT_NE(lastDbBox(), nullptr);
  EXPECT_EQ(lastDbBox()->messages.at(0).text,
            "Datenbankfehler: Die SQL-Anweisung enthält ein Nullzeichen (Zeichen 0) und wird nicht ausgeführt.");
  // "unrecognized token" is what the engine says of a text literal cut off at the zero character.
  // Its absence shows that the statement was refused before it got there.
  EXPECT_EQ(slurp(protocolPath()).find("unrecognized token"), std::string::npos);
  // Bound, the same text is stored whole.
  ASSERT_EQ(dbExecute("INSERT INTO gruppe (id, name) VALUES (0, ?)", "", 1, -1, {name}), 1);
  rt::DbQuery q = rt::dbQuery(*dbConnection(club), "SELECT name FROM gruppe");
  ASSERT_TRUE(q && rt::dbNext(q));
  // The comparison covers the full length, so a value cut at the zero character would fail here.
  EXPECT_EQ(rt::dbGetText(q, 0), name);
}

// The trace shows a bound statement with its values written in, as SQL that could be run: the
// quote is doubled and an empty DbValue appears as NULL. The third statement names a missing table
// and cannot be prepared, so its text appears with the bare placeholder.
TEST_F(DbAccessTest, TraceOfABoundStatementShowsItsValues) {
  run({"CREATE TABLE gruppe (id INTEGER PRIMARY KEY NOT NULL, name TEXT, jg INTEGER)"});
  std::int64_t flags = 1;
  dbSetTraceSource(&flags);
  testing::internal::CaptureStdout();
  dbExecute("INSERT INTO gruppe (id, name, jg) VALUES (?1, ?2, ?3)", "", 1, -1, {7, "O'Brien", rt::DbValue()});
  dbExecute("SELECT name FROM gruppe WHERE id = ?", "", 0, -1, {7});
  dbExecute("SELECT name FROM fehlt WHERE id = ?", "", 0, -1, {7});
  dbSetTraceSource(nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "\r\nSQL: INSERT INTO gruppe (id, name, jg) VALUES (7, 'O''Brien', NULL)"
            "\r\nSQL: SELECT name FROM gruppe WHERE id = 7"
            "\r\nSQL: SELECT name FROM fehlt WHERE id = ?");
  dbFinishQuery();
}

// dbNewId runs on the same connection state as the caller's query and ends it: the cached row is
// gone and no further row comes. A caller must therefore not ask for an id in the middle of
// reading rows.
TEST_F(DbAccessTest, NewIdEndsTheQueryAndReportsAMissingTable) {
  run({"CREATE TABLE gruppe (id INTEGER PRIMARY KEY UNIQUE NOT NULL, name TEXT)",
       "INSERT INTO gruppe (id, name) VALUES (0, 'A')", "INSERT INTO gruppe (id, name) VALUES (1, 'B')"});
  ASSERT_EQ(dbExecute("SELECT name FROM gruppe", "", 0, -1), 1);
  ASSERT_EQ(dbNextRow(0), 1);
  EXPECT_EQ(dbNewId("gruppe"), 2);
  EXPECT_EQ(dbGetString(0), "");
  EXPECT_EQ(dbNextRow(0), 0);

  // Failure is -1 because 0 is a valid id, the one an empty table gives.
  EXPECT_EQ(dbNewId("gibtsnicht"), -1);
  ASSERT_NE(lastDbBox(), nullptr);
  // The table name goes into SQL text, so a name carrying a second statement has to fail as a
  // whole; the count of 2 below shows that the table and its rows are still there.
  EXPECT_EQ(dbNewId("info; DROP TABLE gruppe"), -1);
  ASSERT_EQ(dbExecute("SELECT COUNT(*) FROM gruppe", "", 0, -1), 1);
  ASSERT_EQ(dbNextRow(0), 1);
  EXPECT_EQ(dbGetLong(0), 2);
  dbFinishQuery();
}

// One failure shows up in four places: the return value 0, a box, the text kept for dbErrorReport,
// and a line in the protocol file.
TEST_F(DbAccessTest, FailedStatementIsLoggedShownAndReturnsZero) {
  EXPECT_EQ(dbExecute("SELECT nichts FROM nirgends", "", 0, -1), 0);
  const DbCapturedShow* box = lastDbBox();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->key, "db");
  EXPECT_EQ(box->onlyIfProblems, 0);
  ASSERT_EQ(box->messages.size(), 1u);
  EXPECT_EQ(box->messages[0].kind, 2);
  EXPECT_EQ(box->messages[0].text, "Datenbankfehler: no such table: nirgends");
  // With 0 as second argument dbErrorReport only hands back the last text and shows no further
  // box.
  EXPECT_EQ(dbErrorReport("", 0), "no such table: nirgends");

  std::string protocol = slurp(protocolPath());
  // regex_match has to cover the whole file, so this also proves that exactly one line was written
  // and that it ends in CR LF.
  EXPECT_TRUE(std::regex_match(
      protocol, std::regex(R"(\(\d\d\.\d\d\.\d{4}-\d\d:\d\d:\d\d\) : ERROR : no such table: nirgends\r\n)")))
      << protocol;
  EXPECT_EQ(dbNextRow(0), 0);
}

// While a hold lives a failed statement shows no box: its text is held (and logged) for the import
// to tell a data conflict of one record from a failure of the database; shown on request.
TEST_F(DbAccessTest, HeldFailuresShowNoBoxAndTellDataConflictsApart) {
  run({"CREATE TABLE eins (id INTEGER PRIMARY KEY, name TEXT NOT NULL)", "CREATE UNIQUE INDEX eins_name ON eins (name)",
       "INSERT INTO eins (id, name) VALUES (1, 'a')"});
  // Boxes are counted from here, so the checks below do not depend on what was shown before.
  const std::size_t boxes = dbBoxes();
  {
    // The hold works by its lifetime: failures are kept back until the end of this block, and the
    // last check of the test needs it gone.
    const DbErrorHold hold;
    struct Case {
      const char* statement;
      bool conflict;
    };
    const Case cases[] = {
        {"INSERT INTO eins (id, name) VALUES (2, 'a')", true},   // unique
        {"INSERT INTO eins (id, name) VALUES (1, 'b')", true},   // primary key
        {"INSERT INTO eins (id, name) VALUES (3, NULL)", true},  // not null
        {"INSERT INTO nirgends (id) VALUES (1)", false},         // the layout, not the record
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.statement);
      // Dropped at the start of each round, so that the text checked belongs to this statement.
      // The text of the last case is still held after the loop.
      dbDropHeldError();
      EXPECT_EQ(dbExecute(c.statement, "", 1, -1), 0);
      EXPECT_FALSE(dbHeldError().empty());
      EXPECT_EQ(dbDataConflict(dbHeldError()), c.conflict) << dbHeldError();
    }
    EXPECT_EQ(dbBoxes(), boxes);
    dbShowHeldError();
    EXPECT_EQ(dbBoxes(), boxes + 1);
    // The text shown is that of the last case, the missing table, and showing it also empties the
    // held text.
    EXPECT_EQ(lastDbBox()->messages.at(0).text, "Datenbankfehler: no such table: nirgends");
    EXPECT_TRUE(dbHeldError().empty());
  }
  // Told by the kind the engine's code gave, in QUV's words; the engine's own words (English, or
  // German from a server set so) decide nothing and went to the protocol.
  for (const std::string& text : {rt::dbErrorText(rt::DbError::Refused), "Import: " + rt::dbErrorText(rt::DbError::OutOfRange)})
    EXPECT_TRUE(dbDataConflict(text)) << text;
  // The first three are messages as a database engine words them. They describe real conflicts and
  // still must not count, since the decision rests on the program's own wording alone.
  for (const std::string& text :
       {std::string("duplicate key value violates unique constraint \"eins_name\""),
        std::string("doppelter Schlüsselwert verletzt Unique-Constraint „eins_name“"),
        std::string("null value in column \"name\" of relation \"eins\" violates not-null constraint"),
        rt::dbErrorText(rt::DbError::DiskFull), rt::dbErrorText(rt::DbError::Lost),
        std::string("Die Datenbank ist nicht geöffnet.")})
    EXPECT_FALSE(dbDataConflict(text)) << text;
  EXPECT_NE(slurp(protocolPath()).find("Datenbank: UNIQUE constraint failed: eins.name"), std::string::npos);
  // Without a hold the box is shown again.
  EXPECT_EQ(dbExecute("INSERT INTO eins (id, name) VALUES (2, 'a')", "", 1, -1), 0);
  // One box came from showing the held text on request and one from the failure just now; the four
  // failures under the hold added none.
  EXPECT_EQ(dbBoxes(), boxes + 2);
}

// The caller's context is put between the fixed "Datenbankfehler: " and the engine's text. It
// brings its own colon and blank, as nothing is added between the two.
TEST_F(DbAccessTest, ContextTextGoesInFrontOfTheEngineText) {
  EXPECT_EQ(dbExecute("DELETE FROM nirgends", "Löschen: ", 1, -1), 0);
  ASSERT_NE(lastDbBox(), nullptr);
  EXPECT_EQ(lastDbBox()->messages.at(0).text, "Datenbankfehler: Löschen: no such table: nirgends");
}

// Both ways to miss a database end alike: no current connection (-1) and a handle that was never
// given out (999) each return 0 and show a box.
TEST_F(DbAccessTest, StatementWithoutOpenDatabaseFailsInsteadOfSucceeding) {
  // Undoes what SetUp opened, so that the selection that follows finds no connection.
  dbReset();
  dbSelect(DB_CLUB);  // nothing open: the current connection is none
  EXPECT_EQ(dbExecute("CREATE TABLE x (id INTEGER)", "", 1, -1), 0);
  EXPECT_EQ(dbExecute("SELECT 1", "", 0, 999), 0);
  EXPECT_EQ(dbBoxes(), 2u);
  EXPECT_EQ(lastDbBox()->messages.at(0).text, "Datenbankfehler: Die Datenbank ist nicht geöffnet.");
  EXPECT_EQ(dbNewId("x"), -1);
  EXPECT_EQ(dbNextRow(0), 0);
}

// The text is refused as a whole, so not even the INSERT in front is run: a new id of 0 means the
// table exists and has no row.
TEST_F(DbAccessTest, SecondStatementInOneTextIsRefused) {
  run({"CREATE TABLE gruppe (id INTEGER PRIMARY KEY UNIQUE NOT NULL, name TEXT)"});
  EXPECT_EQ(dbExecute("INSERT INTO gruppe (id, name) VALUES (0, 'a'); DROP TABLE gruppe", "", 1, -1), 0);
  EXPECT_EQ(dbNewId("gruppe"), 0);  // still there, still empty
}

// Each name is stored twice, bound under an even id and quoted under the odd id after it, which
// gives ids 0 to 7. Both ways have to give back the same characters.
TEST_F(DbAccessTest, OutsideTextIsStoredExactlyThroughBindingOrQuoting) {
  run({"CREATE TABLE adresse (id INTEGER PRIMARY KEY UNIQUE NOT NULL, name TEXT     NOT NULL)"});
  const std::string names[] = {"O'Brien", "x'); DROP TABLE adresse; --", "Anführungs\"zeichen",
                               "Straße & Söhne"};
  std::int64_t id = 0;
  for (const std::string& n : names) {
    ASSERT_EQ(dbExecute("INSERT INTO adresse (id, name) VALUES (?, ?)", "", 1, -1, {id++, n}), 1);
    ASSERT_EQ(dbExecute("INSERT INTO adresse (id, name) VALUES (" + std::to_string(id++) + ", " +
                            rt::dbQuote(n) + ")",
                        "", 1, -1),
              1);
  }
  ASSERT_EQ(dbExecute("SELECT name FROM adresse ORDER BY id", "", 0, -1), 1);
  for (const std::string& n : names) {
    // Ordered by id, the bound and the quoted copy of a name come one after the other.
    for (int twice = 0; twice < 2; ++twice) {
      ASSERT_EQ(dbNextRow(0), 1);
      EXPECT_EQ(dbGetString(0), n);
    }
  }
  EXPECT_EQ(dbNextRow(0), 0);
  // Comparisons ignore case, umlauts included.
  ASSERT_EQ(dbExecute("SELECT TOP 1 id FROM adresse WHERE name = ? ORDER BY id DESC", "", 0, -1, {"o'brien"}),
            1);
  ASSERT_EQ(dbNextRow(0), 1);
  // "O'Brien" is stored under ids 0 and 1; the descending order with TOP 1 leaves 1. A comparison
  // that minds case would find no row for "o'brien".
  EXPECT_EQ(dbGetLong(0), 1);
  EXPECT_EQ(dbNextRow(0), 0);
  ASSERT_EQ(dbExecute("SELECT COUNT(*) FROM adresse WHERE name = 'STRAßE & SÖHNE'", "", 0, -1), 1);
  ASSERT_EQ(dbNextRow(0), 1);
  // Ids 6 and 7 hold the street name. The ß is the same in both spellings, so it is the Ö against
  // ö that needs more than ASCII case folding.
  EXPECT_EQ(dbGetLong(0), 2);
  dbFinishQuery();
}

// TOP is not SQLite syntax and has to become a limit that works after the sorting. The numbers go
// in as 10, 9, 8, 7, 6, so a limit taken before the sorting would give 9 and 10.
TEST_F(DbAccessTest, SelectTopLimitsTheRows) {
  run({"CREATE TABLE lauf (id INTEGER PRIMARY KEY UNIQUE NOT NULL, nr INTEGER)"});
  for (int i = 0; i < 5; ++i)
    ASSERT_EQ(dbExecute("INSERT INTO lauf (id, nr) VALUES (?, ?)", "", 1, -1, {i, 10 - i}), 1);
  ASSERT_EQ(dbExecute("SELECT TOP 2 nr FROM lauf ORDER BY nr", "", 0, -1), 1);
  std::vector<std::int64_t> got;
  while (dbNextRow(0)) got.push_back(dbGetLong(0));
  EXPECT_EQ(got, (std::vector<std::int64_t>{6, 7}));
}

// Only the selectors of the two databases change the current connection; 2 and -1 leave it as it
// was. An explicit handle counts for its one statement.
TEST_F(DbAccessTest, SelectorsAndExplicitHandles) {
  run({"CREATE TABLE ort (id INTEGER PRIMARY KEY UNIQUE NOT NULL, name TEXT)"});
  EXPECT_EQ(dbCurrentConnection(), club);
  dbSelect(2);
  EXPECT_EQ(dbCurrentConnection(), club);
  dbSelect(-1);
  EXPECT_EQ(dbCurrentConnection(), club);

  // A statement with the competition database's handle runs there and leaves the selection.
  ASSERT_EQ(
      dbExecute("CREATE TABLE ort (id INTEGER PRIMARY KEY UNIQUE NOT NULL, name TEXT)", "", 1, competition),
      1);
  ASSERT_EQ(dbExecute("INSERT INTO ort (id, name) VALUES (5, 'Wettkampf')", "", 1, competition), 1);
  EXPECT_EQ(dbCurrentConnection(), club);
  // The row with id 5 went to the competition file, so the club's table of the same name is still
  // empty.
  EXPECT_EQ(dbNewId("ort"), 0);
  dbSelect(DB_COMPETITION);
  EXPECT_EQ(dbCurrentConnection(), competition);
  // Here the table holds only id 5, and the smallest free id is 0 again; it becomes 1 once 0 is
  // inserted.
  EXPECT_EQ(dbNewId("ort"), 0);
  ASSERT_EQ(dbExecute("INSERT INTO ort (id, name) VALUES (0, 'x')", "", 1, -1), 1);
  EXPECT_EQ(dbNewId("ort"), 1);
}

// The replace functions move the selection to their own database and leave it there, so code that
// runs after them with -1 works on that database.
TEST_F(DbAccessTest, ReplaceValueSelectsItsDatabaseAndChangesOnlyMatchingRows) {
  run({"CREATE TABLE kampfrichter (id INTEGER PRIMARY KEY UNIQUE NOT NULL, lizenz INTEGER)",
       "INSERT INTO kampfrichter (id, lizenz) VALUES (0, 4)",
       "INSERT INTO kampfrichter (id, lizenz) VALUES (1, 5)",
       "INSERT INTO kampfrichter (id, lizenz) VALUES (2, 4)"});
  // Selects the other database first, so that the switch back to the club can be seen.
  dbSelect(DB_COMPETITION);
  EXPECT_EQ(dbReplaceValueVe("kampfrichter", "lizenz", 4, -1), 1);
  EXPECT_EQ(dbCurrentConnection(), club);
  ASSERT_EQ(dbExecute("SELECT lizenz FROM kampfrichter ORDER BY id", "", 0, -1), 1);
  std::vector<std::int64_t> got;
  while (dbNextRow(0)) got.push_back(dbGetLong(0));
  EXPECT_EQ(got, (std::vector<std::int64_t>{-1, 5, -1}));

  EXPECT_EQ(dbReplaceValueWk("kampfrichter", "lizenz", 4, -1), 0);  // no such table there: reported
  // The selection has moved even though the statement failed.
  EXPECT_EQ(dbCurrentConnection(), competition);
  EXPECT_NE(lastDbBox(), nullptr);
}

// SQLite takes a placeholder without a value as NULL, and name allows NULL here, so without a
// check of the count the row would be stored with a value nobody gave.
TEST_F(DbAccessTest, WrongNumberOfParametersIsReported) {
  run({"CREATE TABLE gruppe (id INTEGER PRIMARY KEY UNIQUE NOT NULL, name TEXT)"});
  EXPECT_EQ(dbExecute("INSERT INTO gruppe (id, name) VALUES (?, ?)", "", 1, -1, {1}), 0);
  ASSERT_NE(lastDbBox(), nullptr);
  EXPECT_NE(lastDbBox()->messages.at(0).text.find("Parameter"), std::string::npos);
}

// ---------------------------------------------------------------------------------------------
// Protocol file

TEST_F(DbTest, ProtocolLinesAreDatedAndAppended) {
  // The second argument decides what the text is: with 1 it becomes the path of the protocol, with
  // 0 it is a line to append. A line is refused as long as no path is set.
  EXPECT_EQ(dbLog("nichts", 0), 0);  // no path yet
  EXPECT_FALSE(rt::fsExists(protocolPath()));
  EXPECT_EQ(dbLog("", 1), 0);
  EXPECT_EQ(dbLog(protocolPath(), 1), 1);
  // An empty line is refused too and leaves no trace: the pattern below allows exactly two lines
  // in the whole file.
  EXPECT_EQ(dbLog("", 0), 0);
  EXPECT_EQ(dbLog("erste Zeile", 0), 1);
  EXPECT_EQ(dbLog("zweite Zeile mit Ümlaut", 0), 1);
  std::string text = slurp(protocolPath());
  std::regex line(R"(\(\d\d\.\d\d\.\d{4}-\d\d:\d\d:\d\d\) : erste Zeile\r\n)"
                  R"(\(\d\d\.\d\d\.\d{4}-\d\d:\d\d:\d\d\) : zweite Zeile mit Ümlaut\r\n)");
  EXPECT_TRUE(std::regex_match(text, line)) << text;
  EXPECT_EQ(dbLog(dataDir(), 1), 1);  // a folder cannot be appended to
  // Setting the path does not try it out, so a folder is accepted above and the failure appears
  // only when a line is written.
  EXPECT_EQ(dbLog("verloren", 0), 0);
}

// The configured name is kept with its placeholder as given; dbLoadProtocolPath expands it into
// the path that dbLog writes to. The first name is replaced before it is loaded, so only the
// second one leads to a file.
TEST_F(DbTest, ProtocolPathComesFromTheConfiguredFileExpanded) {
  dbSetProtocolFile("%ANWENDUNGSDATEN%logs-nicht-da/../anders.txt");
  EXPECT_EQ(dbProtocolFile(), "%ANWENDUNGSDATEN%logs-nicht-da/../anders.txt");
  dbSetProtocolFile("%ANWENDUNGSDATEN%anders.txt");
  dbLoadProtocolPath();
  EXPECT_EQ(dbLog("x", 0), 1);
  EXPECT_TRUE(rt::fsExists(dataDir() + "anders.txt"));
}

// Reporting must work before a protocol is set up: the box appears, and no file is made as a side
// effect.
TEST_F(DbTest, ErrorBoxIsShownWithoutProtocolPathAndNoFileAppears) {
  dbErrorReport("kaputt", 1);
  ASSERT_NE(lastDbBox(), nullptr);
  EXPECT_EQ(lastDbBox()->messages.at(0).text, "Datenbankfehler: kaputt");
  EXPECT_FALSE(rt::fsExists(protocolPath()));
  // With 0 the given text is ignored: the answer is still the earlier "kaputt", and the number of
  // boxes stays at 1.
  EXPECT_EQ(dbErrorReport("anderes", 0), "kaputt");
  EXPECT_EQ(dbBoxes(), 1u);
}

}  // namespace
