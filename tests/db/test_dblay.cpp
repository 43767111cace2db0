// Declared layouts, structure synchronisation, seed rows, migration chains and structure helpers.
#include "db_test.h"

namespace {

// Exercises the declared layouts of the club and competition databases, the opening that brings a
// file up to them, the version chains and the helpers that change structure. A typical test
// prepares a file from an SQL fixture or through a raw rt::DbHandle, opens it with openClub(),
// openCompetition() or startDatabases(), and reads the result back by path. To reopen an edited
// file, a test calls dbFree(), edits, then calls dbReset(), followed by dblayRegister() where a
// registered step has to run afterwards. The spy steps share gSteps, so a test that reads it
// clears it before opening.
class DbLayTest : public DbTest {
 protected:
  std::string version(const std::string& path) const {
    std::vector<std::string> v = column(path, "SELECT wert FROM info WHERE typ = 'Version'");
    return v.empty() ? "<none>" : v.front();
  }
  // The table name is pasted into the SQL text, so pass plain names without quotes. The comparison
  // is case-sensitive.
  bool hasTable(const std::string& path, const std::string& table) const {
    return !column(path, "SELECT name FROM sqlite_master WHERE type = 'table' AND name = '" + table + "'")
                .empty();
  }
  // Compares names exactly, although SQLite itself ignores case in column names: pass the spelling
  // used in the CREATE or ALTER statement.
  bool hasColumn(const std::string& path, const std::string& table, const std::string& col) const {
    std::vector<std::string> cols = columnsOf(path, table);
    return std::find(cols.begin(), cols.end(), col) != cols.end();
  }
  // Opens the club file as the start does, without the competition database.
  int openClub() {
    dbLoadProtocolPath();
    return dbOpenClub();
  }
  int openCompetition() {
    dbLoadProtocolPath();
    return dbOpenCompetition();
  }
};

// Labels of the steps in the order they ran. It lives as long as the process and is not emptied
// between tests by the fixture class above.
std::vector<std::string> gSteps;
// Reports success without touching the file, so a chain can pass through it whatever structure the
// file really has.
int spyStep007() {
  gSteps.push_back("7->8");
  return 1;
}
// Records the call and then runs the real step, handing on its result, so the chain still ends
// with the proper structure.
int spyStep008() {
  gSteps.push_back("8->9");
  return migrateDB_VE_v008_v009();
}
// A step that changes the file, then fails.
int failingStep006() {
  gSteps.push_back("6->7 failing");
  // This change has to succeed first: it gives the rollback something to undo when the next call
  // fails.
  if (!dblayAddColumn(DB_COMPETITION, "sportler", "nation1", "TEXT(3)")) return 0;
  // The table doesn't exist, so this returns 0 and the step as a whole counts as failed. The table
  // name is searched for in the error box later.
  return dblayAddColumn(DB_COMPETITION, "gibtsnicht", "x", "TEXT");
}

// ---------------------------------------------------------------------------------------------
// Declarations

TEST_F(DbLayTest, ClubLayoutDeclaresItsTablesInOrder) {
  dblayDeclareClub();
  const auto& tables = dbDatabaseVe().mTables;
  // The count and the positions below pin the alphabetical order. A new table shifts the indexes
  // after it, so these numbers must be updated together with the declaration.
  ASSERT_EQ(tables.size(), 36u);
  EXPECT_EQ(tables.front().zName, "abschnitt");
  EXPECT_EQ(tables[8].zName, "info");
  EXPECT_EQ(tables[12].zName, "lizenztyp");
  EXPECT_EQ(tables[32].zName, "trainerfuergruppe");
  EXPECT_EQ(tables.back().zName, "zwischenergebnis");
  const DB_TABLE* adresse = dblayTable(dbDatabaseVe(), "adresse");
  ASSERT_NE(adresse, nullptr);
  // The id column is not counted among the 15: dblayCreateSql() puts it in front of the declared
  // columns by itself.
  ASSERT_EQ(adresse->mColumns.size(), 15u);
  EXPECT_EQ(adresse->mColumns[1].zName, "name");
  // Type texts are compared with their inner spaces, because they go into the CREATE TABLE
  // statement character for character.
  EXPECT_EQ(adresse->mColumns[1].zType, "TEXT     NOT NULL");
  EXPECT_EQ(adresse->column("geburtstag")->zType, "INTEGER  NOT NULL");
  EXPECT_EQ(adresse->column("nation3")->zType, "TEXT(3)");
  EXPECT_EQ(adresse->column("Name"), nullptr);  // names are compared exactly
  EXPECT_EQ(dblayTable(dbDatabaseVe(), "lizenztyp")->column("name")->zType, "TEXT  NOT NULL");
  EXPECT_EQ(dblayTable(dbDatabaseVe(), "anwesenheit")->column("stunden")->zType, "FLOAT  ");
  EXPECT_EQ(dblayTable(dbDatabaseVe(), "para")->column("startklasseb")->zType, "TEXT(4)");
  dblayDeclareClub();  // declaring again does not double the list
  EXPECT_EQ(dbDatabaseVe().mTables.size(), 36u);
}

// Pins the competition layout by its totals and a few samples, then checks the SQL text that is
// generated from it.
TEST_F(DbLayTest, CompetitionLayoutDeclaresItsTablesAndColumns) {
  dblayDeclareCompetition();
  const auto& tables = dbDatabaseWk().mTables;
  ASSERT_EQ(tables.size(), 24u);
  // Summing over the tables catches a column added or lost anywhere, even in a table that has no
  // check of its own. The id columns are not part of the 182.
  std::size_t columns = 0;
  for (const DB_TABLE& t : tables) columns += t.mColumns.size();
  EXPECT_EQ(columns, 182u);
  EXPECT_EQ(tables.front().zName, "abschnitt");
  EXPECT_EQ(tables.back().zName, "zwischenzeit");
  EXPECT_EQ(dblayTable(dbDatabaseWk(), "person")->column("name")->zType, "TEXT  NOT NULL");
  EXPECT_EQ(dblayTable(dbDatabaseWk(), "sportler")->column("name")->zType, "TEXT     NOT NULL");
  EXPECT_EQ(dblayTable(dbDatabaseWk(), "wettkampf")->mColumns.size(), 32u);
  // Shows the whole pattern: the id first, then each column as name, space and type text, joined
  // by commas without a space. The two spaces before NOT NULL come from the declared type.
  EXPECT_EQ(dblayCreateSql(*dblayTable(dbDatabaseWk(), "reaktionszeit")),
            "CREATE TABLE reaktionszeit (id INTEGER PRIMARY KEY NOT NULL,start INTEGER  NOT NULL,zeit "
            "INTEGER)");
  // The info table is the exception that gets no id column.
  EXPECT_EQ(dblayCreateSql(*dblayTable(dbDatabaseWk(), "info")), "CREATE TABLE info (typ TEXT,wert TEXT)");
}

// Only digits at the very start count. Text without a leading digit gives 0, and a number too
// large for 64 bits stops at the maximum instead of wrapping round.
TEST_F(DbLayTest, StoredVersionIsTheLeadingNumberBeforeTheDot) {
  // "7.2" gives 7 and "10x" gives 10, since reading ends at the first character that is no digit.
  // " 8" and "-3" give 0, because neither a blank nor a sign is skipped.
  const std::pair<const char*, std::int64_t> cases[] = {
      {"9", 9},
      {"7.2", 7},
      {"6.5", 6},
      {"8.1", 8},
      {"10x", 10},
      {"", 0},
      {"abc", 0},
      {".5", 0},
      {" 8", 0},
      {"-3", 0},
      {"99999999999999999999999", INT64_MAX},
  };
  for (const auto& [text, want] : cases) EXPECT_EQ(dblayStoredVersion(text), want) << "'" << text << "'";
}

// ---------------------------------------------------------------------------------------------
// Synchronisation of new and current files

TEST_F(DbLayTest, NewClubFileGetsEveryTableInDeclaredOrder) {
  ASSERT_EQ(openClub(), 1);
  // Goes through the declaration itself, so a table added there is covered here without a change
  // to the test.
  for (const DB_TABLE& t : dbDatabaseVe().mTables) {
    std::vector<std::string> want;
    // The id is expected in front of the declared columns, except in info, which has none.
    if (t.zName != "info") want.push_back("id");
    for (const DB_COLUMN& c : t.mColumns) want.push_back(c.zName);
    EXPECT_EQ(columnsOf(clubPath(), t.zName), want) << t.zName;
    // These two tables are filled with seed rows when they are created; the others must start
    // empty.
    if (t.zName != "info" && t.zName != "lizenztyp") {
      EXPECT_EQ(column(clubPath(), "SELECT COUNT(*) FROM " + t.zName), std::vector<std::string>{"0"})
          << t.zName;
    }
  }
  EXPECT_EQ(column(clubPath(), "SELECT typ || '=' || wert FROM info"), std::vector<std::string>{"Version=10"});
  // Positional readers rely on this order.
  dbSelect(DB_CLUB);
  // Each whole number equals its column position, so a swapped column shows up at once: position 5
  // must give 5. The value 6.5 is exact in binary, so storing it as a float loses nothing.
  ASSERT_EQ(dbExecute("INSERT INTO wasseraufgabe VALUES (0, 1, 2, 3, 4, 5, 6.5, 'Kraul')", "", 1, -1), 1);
  ASSERT_EQ(dbExecute("SELECT * FROM wasseraufgabe", "", 0, -1), 1);
  ASSERT_EQ(dbNextRow(0), 1);
  EXPECT_EQ(dbGetLong(5), 5);
  EXPECT_FLOAT_EQ(dbGetFloat(6), 6.5f);
  EXPECT_EQ(dbGetString(7), "Kraul");
  dbFinishQuery();
}

// The competition counterpart of the club test above, checking column counts and the first column
// instead of the full name lists.
TEST_F(DbLayTest, NewCompetitionFileGetsEveryTableAndOnlyItsVersionRow) {
  ASSERT_EQ(openCompetition(), 1);
  for (const DB_TABLE& t : dbDatabaseWk().mTables) {
    std::vector<std::string> cols = columnsOf(competitionPath(), t.zName);
    // The declared count plus one for the id, or the plain count for info.
    ASSERT_EQ(cols.size(), t.mColumns.size() + (t.zName == "info" ? 0 : 1)) << t.zName;
    EXPECT_EQ(cols.front(), t.zName == "info" ? "typ" : "id") << t.zName;
  }
  EXPECT_EQ(column(competitionPath(), "SELECT typ || '=' || wert FROM info"),
            std::vector<std::string>{"Version=12"});
  // SQLite keeps the text of the CREATE statement, so the declared spacing can be found again in
  // sqlite_master.
  std::vector<std::string> sql =
      column(competitionPath(), "SELECT sql FROM sqlite_master WHERE name = 'person'");
  ASSERT_EQ(sql.size(), 1u);
  EXPECT_NE(sql[0].find("name TEXT  NOT NULL"), std::string::npos) << sql[0];
  // A file created in this opening starts at the current version, so the update message must not
  // appear.
  EXPECT_FALSE(statusSeen("Wettkampfdatenbank aktualisieren..."));
}

TEST_F(DbLayTest, NewFilesGetTheReferenceIndexesAndNoSecondIndexOnId) {
  ASSERT_EQ(startDatabases(), 1);
  const std::string indexes = "SELECT name FROM sqlite_master WHERE type = 'index' ORDER BY name";
  std::vector<std::string> wk = column(competitionPath(), indexes);
  for (const char* name : {"ix_start_wettkampf_sportler_staffel", "ix_start_sportler", "ix_start_staffel",
                           "ix_start_lauf", "ix_zwischenzeit_start", "ix_lauf_wettkampf_nr", "ix_sportler_verein"})
    EXPECT_NE(std::find(wk.begin(), wk.end(), name), wk.end()) << name;
  std::vector<std::string> ve = column(clubPath(), indexes);
  for (const char* name : {"ix_meldung_sportler", "ix_meldung_wettkampf", "ix_sportler_adresse", "ix_mitglied_verein"})
    EXPECT_NE(std::find(ve.begin(), ve.end(), name), ve.end()) << name;
  // SQLite makes an index named sqlite_autoindex... when an INTEGER PRIMARY KEY is also declared
  // UNIQUE, which only doubles the work of each insert. Searching backwards from position 0
  // matches at the start of the name alone.
  for (const auto& list : {wk, ve})
    for (const std::string& name : list) EXPECT_EQ(name.rfind("sqlite_autoindex", 0), std::string::npos) << name;
  EXPECT_EQ(dbBoxes(), 0u);
}

// Index creation must also reach files that already exist. The names with apostrophes and accents
// show that the rows come through the rebuild unchanged.
TEST_F(DbLayTest, OldFilesGainTheIndexesAndKeepTheirRows) {
  buildFromFixture("club-v8.sql", clubPath());
  buildFromFixture("competition-v6.sql", competitionPath());
  ASSERT_EQ(startDatabases(), 1);
  EXPECT_EQ(dbBoxes(), 0u);
  EXPECT_EQ(column(clubPath(), "SELECT COUNT(*) FROM sqlite_master WHERE name = 'ix_sportler_adresse'"),
            std::vector<std::string>{"1"});
  EXPECT_EQ(column(competitionPath(), "SELECT COUNT(*) FROM sqlite_master WHERE name = 'ix_sportler_verein'"),
            std::vector<std::string>{"1"});
  EXPECT_EQ(column(clubPath(), "SELECT vorname || ' ' || name FROM adresse ORDER BY id"),
            (std::vector<std::string>{"Siobhán O'Brien", "Jörg Müller"}));
  EXPECT_EQ(column(competitionPath(), "SELECT name FROM sportler"), std::vector<std::string>{"O'Neill"});
  // Their indexes were made under an earlier rule of the collation: rebuilt at the start (rule 3).
  for (const std::string& path : {clubPath(), competitionPath()})
    EXPECT_EQ(column(path, "PRAGMA user_version"), std::vector<std::string>{"3"}) << path;
  // An index is used where it helps.
  EXPECT_EQ(planOf(*dbConnection(dbDatabaseVe().iHandle), "SELECT id FROM sportler WHERE adresse = 0"),
            std::vector<std::string>{"SEARCH sportler USING COVERING INDEX ix_sportler_adresse (adresse=?)"});
}

TEST_F(DbLayTest, AnIndexOverAMissingColumnIsPassedOverAndDroppingAnIndexedColumnWorks) {
  {
    rt::DbHandle db = rt::dbOpen(competitionPath());
    // Lacks the columns sportler and staffel, so of the four indexes declared on start only
    // ix_start_lauf can be built.
    ASSERT_TRUE(rt::dbExec(*db, "CREATE TABLE start (id INTEGER PRIMARY KEY, wettkampf INTEGER, lauf INTEGER)"));
  }
  ASSERT_EQ(openCompetition(), 1);
  EXPECT_EQ(dbBoxes(), 0u);
  // The three indexes that need a missing column are left out without an error box, and the
  // opening still succeeds.
  EXPECT_EQ(column(competitionPath(), "SELECT name FROM sqlite_master WHERE type = 'index' AND tbl_name = 'start'"),
            std::vector<std::string>{"ix_start_lauf"});
  // SQLite refuses to drop a column that an index uses, so the helper has to remove ix_start_lauf
  // before the column.
  EXPECT_EQ(dblayDropColumn(DB_COMPETITION, "start", "lauf"), 1);
  EXPECT_FALSE(hasColumn(competitionPath(), "start", "lauf"));
  EXPECT_EQ(dbBoxes(), 0u);
}

// The comparison works in one direction: a column in the file that the layout doesn't declare
// starts the chain, while a declared column missing from the file does not.
TEST_F(DbLayTest, UndeclaredColumnRunsTheChainWithoutStepsAndMissingColumnsGoUnnoticed) {
  ASSERT_EQ(openClub(), 1);
  dbFree();
  {
    rt::DbHandle db = rt::dbOpen(clubPath());
    // This extra column is the only difference; the stored version stays at 10.
    ASSERT_TRUE(rt::dbExec(*db, "ALTER TABLE sportler ADD extra TEXT"));
  }
  dbReset();
  dblayRegister();
  // Registered so that a step run by mistake would leave a trace in gSteps.
  sysRegisterProc("migrateDB_VE_v008_v009()", &spyStep008);
  gSteps.clear();
  status.clear();
  ASSERT_EQ(openClub(), 1);
  // The message shows that the chain was entered. With the stored version already at the current
  // one there is no step left to look up, so gSteps stays empty.
  EXPECT_TRUE(statusSeen("Vereinsdatenbank aktualisieren..."));
  EXPECT_TRUE(gSteps.empty());
  EXPECT_EQ(version(clubPath()), "10");
  dbFree();

  // A declared column the file lacks is not a difference.
  {
    rt::DbHandle db = rt::dbOpen(clubPath());
    // The extra column has to go first, or it would start the chain again and hide what the
    // missing column does.
    ASSERT_TRUE(rt::dbExec(*db, "ALTER TABLE sportler DROP extra"));
    ASSERT_TRUE(rt::dbExec(*db, "ALTER TABLE adresse DROP nation3"));
  }
  dbReset();
  status.clear();
  ASSERT_EQ(openClub(), 1);
  EXPECT_FALSE(statusSeen("Vereinsdatenbank aktualisieren..."));
  // The column is still missing after the opening: synchronisation creates missing tables but does
  // not fill up existing ones. Only a migration step adds columns.
  EXPECT_FALSE(hasColumn(clubPath(), "adresse", "nation3"));
}

// An info table that exists but holds no Version row blocks the migration, yet the missing tables
// are still created.
TEST_F(DbLayTest, FileWithoutVersionRowIsNeverMigrated) {
  {
    rt::DbHandle db = rt::dbOpen(competitionPath());
    // Left empty on purpose. Since the table exists, it is not created and seeded, so no version
    // gets written.
    ASSERT_TRUE(rt::dbExec(*db, "CREATE TABLE info (typ TEXT, wert TEXT)"));
    // The column alt is not declared and would start the chain if the file had a version.
    ASSERT_TRUE(rt::dbExec(*db, "CREATE TABLE sportler (id INTEGER PRIMARY KEY, name TEXT, alt TEXT)"));
  }
  ASSERT_EQ(openCompetition(), 1);
  EXPECT_FALSE(statusSeen("Wettkampfdatenbank aktualisieren..."));
  EXPECT_EQ(version(competitionPath()), "<none>");
  EXPECT_FALSE(hasColumn(competitionPath(), "sportler", "nation1"));
  EXPECT_TRUE(hasTable(competitionPath(), "zwischenzeit"));
}

// The opposite case to an empty info table: here info is created and seeded with the current
// version, so the file counts as up to date whatever its other tables look like.
TEST_F(DbLayTest, FileWithoutInfoTableGetsTheCurrentVersionAndNoStep) {
  {
    rt::DbHandle db = rt::dbOpen(clubPath());
    // Lacks most of the declared columns of adresse, which alone is no reason to migrate.
    ASSERT_TRUE(rt::dbExec(*db, "CREATE TABLE adresse (id INTEGER PRIMARY KEY, name TEXT)"));
  }
  sysRegisterProc("migrateDB_VE_v008_v009()", &spyStep008);
  gSteps.clear();
  ASSERT_EQ(openClub(), 1);
  EXPECT_EQ(version(clubPath()), "10");
  EXPECT_TRUE(gSteps.empty());
}

// ---------------------------------------------------------------------------------------------
// Migrations

TEST_F(DbLayTest, ClubVersion8MigratesTo10Once) {
  buildFromFixture("club-v8.sql", clubPath());
  ASSERT_EQ(startDatabases(), 1);
  EXPECT_EQ(dbBoxes(), 0u);
  EXPECT_TRUE(statusSeen("Vereinsdatenbank aktualisieren..."));
  EXPECT_TRUE(statusSeen("Aktualisiere Vereinsdatenbank von Version 8 auf Version 9..."));
  EXPECT_TRUE(statusSeen("Aktualisiere Vereinsdatenbank von Version 9 auf Version 10..."));
  EXPECT_EQ(version(clubPath()), "10");
  EXPECT_TRUE(hasColumn(clubPath(), "wettkampf", "lenexid"));
  for (const char* c : {"nation1", "nation2", "nation3"})
    EXPECT_TRUE(hasColumn(clubPath(), "adresse", c)) << c;
  // The 8 to 9 step has to clear this column from all four tables. One left behind would be an
  // undeclared column and start the chain at each opening.
  for (const char* t : {"adresse", "sportler", "veranstaltung", "wettkampf"})
    EXPECT_FALSE(hasColumn(clubPath(), t, "help")) << t;
  EXPECT_FALSE(hasColumn(clubPath(), "wettkampf", "auswertung"));
  EXPECT_FALSE(hasTable(clubPath(), "standardwk"));
  EXPECT_FALSE(hasTable(clubPath(), "schwimmart"));
  // The rows survive, and tables the old file lacked are there now.
  EXPECT_EQ(column(clubPath(), "SELECT name FROM adresse ORDER BY id"),
            (std::vector<std::string>{"O'Brien", "Müller"}));
  EXPECT_EQ(column(clubPath(), "SELECT name FROM veranstaltung"),
            std::vector<std::string>{"Frühjahrsmeeting"});
  EXPECT_EQ(column(clubPath(), "SELECT COUNT(*) FROM lizenztyp"), std::vector<std::string>{"1"});
  EXPECT_TRUE(hasTable(clubPath(), "zwischenergebnis"));
  // Equal to the number of declared tables, so the dropped ones are gone and the ones the old file
  // lacked have been added.
  EXPECT_EQ(column(clubPath(), "SELECT COUNT(*) FROM sqlite_master WHERE type = 'table'"),
            std::vector<std::string>{"36"});

  // The next start finds nothing to do.
  dbFree();
  dbReset();
  status.clear();
  ASSERT_EQ(startDatabases(), 1);
  // With the version stored and no undeclared column left, neither condition for the chain holds
  // any more.
  EXPECT_FALSE(statusSeen("Vereinsdatenbank aktualisieren..."));
  EXPECT_FALSE(statusSeen("Aktualisiere Vereinsdatenbank von Version 8 auf Version 9..."));
  EXPECT_EQ(dbBoxes(), 0u);
}

// A file of version 9 gains the column that keeps the LENEX event ids, with its rows as they were.
TEST_F(DbLayTest, ClubVersion9GainsTheLenexEventIds) {
  // Creates a current file first, then takes back what the last step added. This gives a version 9
  // file without a fixture of its own.
  ASSERT_EQ(openClub(), 1);
  dbFree();
  {
    rt::DbHandle db = rt::dbOpen(clubPath());
    ASSERT_TRUE(rt::dbExec(*db, "ALTER TABLE wettkampf DROP lenexid"));
    ASSERT_TRUE(rt::dbExec(*db, "INSERT INTO wettkampf (id, abschnitt, gens, laenge, nr, schwimmart, veranstaltung) "
                                "VALUES (4, 1, 0, 100, 7, 0, 1)"));
    // The lower number is what starts the chain here, as a missing column alone goes unnoticed.
    ASSERT_TRUE(rt::dbExec(*db, "UPDATE info SET wert = '9' WHERE typ = 'Version'"));
  }
  dbReset();
  dblayRegister();
  status.clear();
  ASSERT_EQ(openClub(), 1);
  EXPECT_TRUE(statusSeen("Aktualisiere Vereinsdatenbank von Version 9 auf Version 10..."));
  EXPECT_EQ(version(clubPath()), "10");
  // IFNULL is needed because joining text with NULL gives NULL in SQLite. "7|-" means that the
  // event number is kept and lenexid is NULL.
  EXPECT_EQ(column(clubPath(), "SELECT nr || '|' || IFNULL(lenexid, '-') FROM wettkampf"),
            std::vector<std::string>{"7|-"});
  dbSelect(DB_CLUB);
  EXPECT_EQ(migrateDB_VE_v009_v010(), 1);  // a second run finds the column there
  EXPECT_EQ(dbBoxes(), 0u);
}

TEST_F(DbLayTest, CompetitionVersion6GainsTheNations) {
  buildFromFixture("competition-v6.sql", competitionPath());
  ASSERT_EQ(startDatabases(), 1);
  EXPECT_EQ(dbBoxes(), 0u);
  EXPECT_TRUE(statusSeen("Aktualisiere Wettkampfdatenbank von Version 6 auf Version 7..."));
  EXPECT_TRUE(statusSeen("Aktualisiere Wettkampfdatenbank von Version 7 auf Version 8..."));
  EXPECT_EQ(version(competitionPath()), "12");
  // ALTER TABLE appends new columns at the end, so the nations follow verein in the order the step
  // adds them. Readers that go by position depend on this.
  EXPECT_EQ(columnsOf(competitionPath(), "sportler"),
            (std::vector<std::string>{"id", "name", "vorname", "gens", "datum", "dsvid", "verein", "nation1",
                                      "nation2", "nation3"}));
  dbSelect(DB_COMPETITION);
  // The fixture's athlete has id 0, so an id of 0 is a real row and not a sign for "none".
  ASSERT_EQ(dbExecute("UPDATE sportler SET nation1 = ? WHERE id = 0", "", 1, -1, {"IRL"}), 1);
  EXPECT_EQ(column(competitionPath(), "SELECT name || ' ' || nation1 FROM sportler"),
            std::vector<std::string>{"O'Neill IRL"});
}

// A file of version 7 gains the meet's currency and nation, empty in the meets it holds (they export
// with the euro and the venue's nation as before), with its rows as they were.
TEST_F(DbLayTest, CompetitionVersion7GainsTheMeetsCurrencyAndNation) {
  ASSERT_EQ(openCompetition(), 1);
  dbFree();
  {
    rt::DbHandle db = rt::dbOpen(competitionPath());
    // Only the columns of the 7 to 8 step are removed. Those of the later steps are still there,
    // so the rest of the chain also has to accept columns that already exist.
    for (const char* c : {"waehrung", "nation"})
      ASSERT_TRUE(rt::dbExec(*db, std::string("ALTER TABLE veranstaltung DROP ") + c));
    ASSERT_TRUE(rt::dbExec(*db, "INSERT INTO veranstaltung (id, name, bankiban, maxstarts) "
                                "VALUES (3, 'Rheinpokal', 'CH93 0076 2011 6238 5295 7', 4)"));
    ASSERT_TRUE(rt::dbExec(*db, "UPDATE info SET wert = '7' WHERE typ = 'Version'"));
  }
  dbReset();
  dblayRegister();
  status.clear();
  ASSERT_EQ(openCompetition(), 1);
  EXPECT_TRUE(statusSeen("Aktualisiere Wettkampfdatenbank von Version 7 auf Version 8..."));
  // The chain begins at the stored version, so the step before it must not run.
  EXPECT_FALSE(statusSeen("Aktualisiere Wettkampfdatenbank von Version 6 auf Version 7..."));
  EXPECT_EQ(version(competitionPath()), "12");
  // Joins the row into one text: the kept values first, then a dash for each new column that is
  // NULL.
  EXPECT_EQ(column(competitionPath(), "SELECT id || '|' || name || '|' || bankiban || '|' || maxstarts || '|' || "
                                      "IFNULL(waehrung, '-') || '|' || IFNULL(nation, '-') FROM veranstaltung"),
            std::vector<std::string>{"3|Rheinpokal|CH93 0076 2011 6238 5295 7|4|-|-"});
  dbSelect(DB_COMPETITION);
  EXPECT_EQ(migrateDB_WK_v007_v008(), 1);  // a second run finds the columns there
  EXPECT_EQ(dbBoxes(), 0u);
}

// A file of version 8 gains the persons' country, empty in the persons it holds (they write no
// country as before), with its rows as they were.
TEST_F(DbLayTest, CompetitionVersion8GainsThePersonsCountry) {
  ASSERT_EQ(openCompetition(), 1);
  dbFree();
  {
    rt::DbHandle db = rt::dbOpen(competitionPath());
    // Takes back just what the 8 to 9 step adds; the tables and columns of later versions stay in
    // the file.
    ASSERT_TRUE(rt::dbExec(*db, "ALTER TABLE person DROP land"));
    ASSERT_TRUE(rt::dbExec(*db, "INSERT INTO person (id, name, vorname, email) VALUES (4, 'Meier', 'Anna', 'a@b.de')"));
    ASSERT_TRUE(rt::dbExec(*db, "UPDATE info SET wert = '8' WHERE typ = 'Version'"));
  }
  dbReset();
  dblayRegister();
  status.clear();
  ASSERT_EQ(openCompetition(), 1);
  EXPECT_TRUE(statusSeen("Aktualisiere Wettkampfdatenbank von Version 8 auf Version 9..."));
  EXPECT_FALSE(statusSeen("Aktualisiere Wettkampfdatenbank von Version 7 auf Version 8..."));
  EXPECT_EQ(version(competitionPath()), "12");
  EXPECT_EQ(column(competitionPath(), "SELECT id || '|' || name || '|' || vorname || '|' || email || '|' || "
                                      "IFNULL(land, '-') FROM person"),
            std::vector<std::string>{"4|Meier|Anna|a@b.de|-"});
  dbSelect(DB_COMPETITION);
  EXPECT_EQ(migrateDB_WK_v008_v009(), 1);  // a second run finds the column there
  EXPECT_EQ(dbBoxes(), 0u);
}

// A file of version 9 gains the tables of the heat-file watch, empty, with its rows as they were.
TEST_F(DbLayTest, CompetitionVersion9GainsTheHeatFileTables) {
  ASSERT_EQ(openCompetition(), 1);
  dbFree();
  {
    rt::DbHandle db = rt::dbOpen(competitionPath());
    // Opening a file creates missing tables even when no step runs, so the 9 to 10 step has to
    // cope with finding both already there.
    for (const char* t : {"zeitnahmebahn", "zeitnahmedatei"})
      ASSERT_TRUE(rt::dbExec(*db, std::string("DROP TABLE ") + t));
    ASSERT_TRUE(rt::dbExec(*db, "INSERT INTO person (id, name, vorname) VALUES (4, 'Meier', 'Anna')"));
    ASSERT_TRUE(rt::dbExec(*db, "UPDATE info SET wert = '9' WHERE typ = 'Version'"));
  }
  dbReset();
  dblayRegister();
  status.clear();
  ASSERT_EQ(openCompetition(), 1);
  EXPECT_TRUE(statusSeen("Aktualisiere Wettkampfdatenbank von Version 9 auf Version 10..."));
  EXPECT_FALSE(statusSeen("Aktualisiere Wettkampfdatenbank von Version 8 auf Version 9..."));
  EXPECT_EQ(version(competitionPath()), "12");
  EXPECT_EQ(columnsOf(competitionPath(), "zeitnahmebahn"),
            (std::vector<std::string>{"id", "start", "datei", "zeit", "status", "werte", "art", "grund"}));
  EXPECT_TRUE(hasTable(competitionPath(), "zeitnahmedatei"));
  // The person row was stored before the migration and shows that the existing data is left alone.
  EXPECT_EQ(column(competitionPath(), "SELECT name FROM person"), std::vector<std::string>{"Meier"});
  dbSelect(DB_COMPETITION);
  EXPECT_EQ(migrateDB_WK_v009_v010(), 1);  // a second run finds the tables there
  EXPECT_EQ(dbBoxes(), 0u);
}

// A file of version 10 gains the rounds' columns: no confirmed qualifying event, every lane, no
// reserve; its events and starts stay as they were.
TEST_F(DbLayTest, CompetitionVersion10GainsTheRoundsColumns) {
  ASSERT_EQ(openCompetition(), 1);
  dbFree();
  {
    rt::DbHandle db = rt::dbOpen(competitionPath());
    // Run in this order: the drops first, then the rows, then the version. The inserts name their
    // columns, so they don't depend on the column order.
    for (const char* s : {"ALTER TABLE wettkampf DROP quali", "ALTER TABLE wettkampf DROP finalbahnen",
                          "ALTER TABLE start DROP ersatz",
                          "INSERT INTO wettkampf (id, abschnitt, nr, distanz, schwimmart, gens, art) VALUES (3, 1, 3, 50, 0, 0, 5)",
                          "INSERT INTO start (id, sportler, staffel, wettkampf, lauf, bahn) VALUES (7, 1, -1, 3, 1, 4)",
                          "UPDATE info SET wert = '10' WHERE typ = 'Version'"})
      ASSERT_TRUE(rt::dbExec(*db, s)) << s;
  }
  dbReset();
  dblayRegister();
  status.clear();
  ASSERT_EQ(openCompetition(), 1);
  EXPECT_TRUE(statusSeen("Aktualisiere Wettkampfdatenbank von Version 10 auf Version 11..."));
  EXPECT_FALSE(statusSeen("Aktualisiere Wettkampfdatenbank von Version 8 auf Version 9..."));
  EXPECT_EQ(version(competitionPath()), "12");
  // "3|5|-|-" reads as event 3 with its art 5 kept and both new columns NULL. The steps fill in no
  // default, so readers have to handle NULL.
  EXPECT_EQ(column(competitionPath(), "SELECT id || '|' || art || '|' || IFNULL(quali, '-') || '|' || "
                                      "IFNULL(finalbahnen, '-') FROM wettkampf"),
            std::vector<std::string>{"3|5|-|-"});
  EXPECT_EQ(column(competitionPath(), "SELECT id || '|' || lauf || '|' || bahn || '|' || IFNULL(ersatz, '-') FROM start"),
            std::vector<std::string>{"7|1|4|-"});
  dbSelect(DB_COMPETITION);
  EXPECT_EQ(migrateDB_WK_v010_v011(), 1);  // a second run finds the columns there
  EXPECT_EQ(dbBoxes(), 0u);
}

// A file of version 11 gains the qualifying event named by the definition, empty: its confirmed
// links stay as they were.
TEST_F(DbLayTest, CompetitionVersion11GainsTheDefinitionsQualifyingEvent) {
  ASSERT_EQ(openCompetition(), 1);
  dbFree();
  {
    rt::DbHandle db = rt::dbOpen(competitionPath());
    // Two events, one with quali -1 and one whose quali points to event 3, so a step that touched
    // the confirmed links would change at least one of them.
    for (const char* s : {"ALTER TABLE wettkampf DROP qualidef",
                          "INSERT INTO wettkampf (id, abschnitt, nr, distanz, schwimmart, gens, art, quali) VALUES (3, 1, 3, 50, 0, 0, 1, -1)",
                          "INSERT INTO wettkampf (id, abschnitt, nr, distanz, schwimmart, gens, art, quali) VALUES (4, 1, 103, 50, 0, 0, 5, 3)",
                          "UPDATE info SET wert = '11' WHERE typ = 'Version'"})
      ASSERT_TRUE(rt::dbExec(*db, s)) << s;
  }
  dbReset();
  dblayRegister();
  status.clear();
  ASSERT_EQ(openCompetition(), 1);
  EXPECT_TRUE(statusSeen("Aktualisiere Wettkampfdatenbank von Version 11 auf Version 12..."));
  EXPECT_FALSE(statusSeen("Aktualisiere Wettkampfdatenbank von Version 10 auf Version 11..."));
  EXPECT_EQ(version(competitionPath()), "12");
  // Event 3 keeps -1, event 4 keeps 3, and qualidef is NULL in both: the new column is not filled
  // from quali.
  EXPECT_EQ(column(competitionPath(), "SELECT id || '|' || quali || '|' || IFNULL(qualidef, '-') FROM wettkampf ORDER BY id"),
            (std::vector<std::string>{"3|-1|-", "4|3|-"}));
  dbSelect(DB_COMPETITION);
  EXPECT_EQ(migrateDB_WK_v011_v012(), 1);  // a second run finds the column there
  EXPECT_EQ(dbBoxes(), 0u);
}

TEST_F(DbLayTest, ChainLooksUpEveryStepFromTheStoredVersion) {
  buildFromFixture("club-v8.sql", clubPath());
  {
    rt::DbHandle db = rt::dbOpen(clubPath());
    // The fixture really has the structure of version 8. Calling it 7 works because the 7 to 8 spy
    // changes nothing, so the real 8 to 9 step still meets the structure it expects.
    ASSERT_TRUE(rt::dbExec(*db, "UPDATE info SET wert = '7' WHERE typ = 'Version'"));
  }
  // Steps are found by this exact text, with three-digit version numbers and the brackets. A step
  // registered under another spelling would be passed over.
  sysRegisterProc("migrateDB_VE_v007_v008()", &spyStep007);
  sysRegisterProc("migrateDB_VE_v008_v009()", &spyStep008);
  gSteps.clear();
  ASSERT_EQ(openClub(), 1);
  // The 9 to 10 step also belongs to this chain but leaves no entry, as no spy stands in its
  // place.
  EXPECT_EQ(gSteps, (std::vector<std::string>{"7->8", "8->9"}));
  EXPECT_EQ(version(clubPath()), "10");
}

// A version without a registered step is passed over, not treated as a failure, so the chain runs
// to its end and stores the current number.
TEST_F(DbLayTest, ChainWithoutRegisteredStepsStillStoresTheVersion) {
  buildFromFixture("club-v8.sql", clubPath());
  {
    rt::DbHandle db = rt::dbOpen(clubPath());
    ASSERT_TRUE(rt::dbExec(*db, "UPDATE info SET wert = '5' WHERE typ = 'Version'"));
  }
  sysRegistryReset();  // no step registered at all
  ASSERT_EQ(openClub(), 1);
  EXPECT_EQ(version(clubPath()), "10");
  // The version says 10 although the structure is still the old one. A forgotten registration
  // therefore shows only in the columns, not in the stored number.
  EXPECT_TRUE(hasColumn(clubPath(), "adresse", "help"));
}

TEST_F(DbLayTest, FailingStepKeepsTheOldVersionAndUndoesItsChanges) {
  buildFromFixture("competition-v6.sql", competitionPath());
  // Registering under a name already in use replaces the real step.
  sysRegisterProc("migrateDB_WK_v006_v007()", &failingStep006);
  gSteps.clear();
  ASSERT_EQ(openCompetition(), 1);  // the file stays usable as it was
  EXPECT_EQ(gSteps, std::vector<std::string>{"6->7 failing"});
  // The failed ALTER raises one box, and the chain stops there without trying the later steps.
  ASSERT_EQ(dbBoxes(), 1u);
  EXPECT_NE(lastDbBox()->messages.at(0).text.find("gibtsnicht"), std::string::npos);
  EXPECT_EQ(version(competitionPath()), "6");
  // The step had already added nation1 before it failed, so its absence proves that the change was
  // rolled back with the step.
  EXPECT_FALSE(hasColumn(competitionPath(), "sportler", "nation1"));
  EXPECT_TRUE(hasTable(competitionPath(), "zwischenzeit"));  // created before the chain ran

  // The next start runs the real step.
  dbFree();
  dbReset();
  // Puts the real step back in place of the failing one; without this the next opening would fail
  // in the same way.
  dblayRegister();
  ASSERT_EQ(openCompetition(), 1);
  EXPECT_EQ(version(competitionPath()), "12");
  EXPECT_TRUE(hasColumn(competitionPath(), "sportler", "nation3"));
}

TEST_F(DbLayTest, StepsCanRunTwice) {
  buildFromFixture("club-v8.sql", clubPath());
  ASSERT_EQ(openClub(), 1);
  dbSelect(DB_CLUB);
  EXPECT_EQ(migrateDB_VE_v008_v009(), 1);
  // Runs the whole chain from 8 on a file that is already at 10. It succeeds only because each
  // step checks whether a column or table exists before adding or dropping it.
  EXPECT_EQ(dblayMigrateClub(8), 1);
  EXPECT_EQ(dbBoxes(), 0u);
  EXPECT_EQ(version(clubPath()), "10");
}

TEST_F(DbLayTest, Club8WithoutAdresseGetsTheNewTableAndVersion10) {
  buildFromFixture("club-v8.sql", clubPath());
  {
    rt::DbHandle db = rt::dbOpen(clubPath());
    // The 8 to 9 step changes adresse, so this tests it on a file where that table was missing at
    // the start.
    ASSERT_TRUE(rt::dbExec(*db, "DROP TABLE adresse"));
  }
  ASSERT_EQ(openClub(), 1);
  EXPECT_EQ(dbBoxes(), 0u);
  EXPECT_EQ(version(clubPath()), "10");
  // The newly created table already has the nations, so the step finds nothing to add and goes on
  // to its remaining work, such as dropping schwimmart.
  EXPECT_TRUE(hasColumn(clubPath(), "adresse", "nation1"));
  EXPECT_FALSE(hasTable(clubPath(), "schwimmart"));
}

// ---------------------------------------------------------------------------------------------
// Structure helpers and seeds

TEST_F(DbLayTest, StructureHelpersCheckFirstAndKeepTheSelection) {
  ASSERT_EQ(openClub(), 1);
  ASSERT_EQ(openCompetition(), 1);
  dbSelect(DB_CLUB);
  // Kept for comparison: a helper that works on the other database has to put this selection back
  // afterwards.
  std::int64_t club = dbCurrentConnection();

  EXPECT_EQ(dblayAddColumn(DB_COMPETITION, "sportler", "extra", "TEXT(3)"), 1);
  EXPECT_EQ(dblayAddColumn(DB_COMPETITION, "sportler", "extra", "TEXT(3)"), 1);
  // The helper ignores case when it looks for the column, as SQLite does. Without that, this ALTER
  // would fail as a duplicate.
  EXPECT_EQ(dblayAddColumn(DB_COMPETITION, "sportler", "EXTRA", "TEXT(3)"), 1);
  EXPECT_EQ(dbCurrentConnection(), club);
  EXPECT_TRUE(hasColumn(competitionPath(), "sportler", "extra"));
  EXPECT_FALSE(hasColumn(clubPath(), "sportler", "extra"));

  EXPECT_EQ(dblayDropColumn(DB_COMPETITION, "sportler", "extra"), 1);
  EXPECT_EQ(dblayDropColumn(DB_COMPETITION, "sportler", "extra"), 1);
  // Dropping from a missing table counts as done, since the column is not there afterwards. Adding
  // to a missing table, further down, is an error.
  EXPECT_EQ(dblayDropColumn(DB_COMPETITION, "gibtsnicht", "extra"), 1);
  EXPECT_FALSE(hasColumn(competitionPath(), "sportler", "extra"));

  EXPECT_EQ(dblayDropTable(DB_CLUB, "para"), 1);
  EXPECT_EQ(dblayDropTable(DB_CLUB, "para"), 1);
  EXPECT_FALSE(hasTable(clubPath(), "para"));
  EXPECT_EQ(dbBoxes(), 0u);

  // Numbers that stand for neither database return 0 before any SQL is run. They raise no box
  // either, as the count below is 1 after the next failure.
  EXPECT_EQ(dblayAddColumn(2, "sportler", "x", "TEXT"), 0);
  EXPECT_EQ(dblayDropColumn(-1, "sportler", "name"), 0);
  EXPECT_EQ(dblayDropTable(7, "sportler"), 0);
  EXPECT_TRUE(hasTable(clubPath(), "sportler"));

  // The only call in this test that reaches SQLite and fails, so it accounts for the single box.
  // The selection has to be restored on this path too.
  EXPECT_EQ(dblayAddColumn(DB_CLUB, "gibtsnicht", "x", "TEXT"), 0);
  EXPECT_EQ(dbBoxes(), 1u);
  EXPECT_EQ(dbCurrentConnection(), club);
}

TEST_F(DbLayTest, LicenceSeedStopsAtTheFirstFailure) {
  {
    rt::DbHandle db = rt::dbOpen(clubPath());
    ASSERT_TRUE(
        rt::dbExec(*db,
                   "CREATE TABLE lizenztyp (id INTEGER PRIMARY KEY UNIQUE NOT NULL, name TEXT, kurz TEXT, "
                   "aussteller TEXT)"));
    // Occupies id 1, so that the seed can write its first row and then runs into a duplicate key.
    ASSERT_TRUE(rt::dbExec(*db, "INSERT INTO lizenztyp (id, name) VALUES (1, 'eigene')"));
  }
  // Sets the handle directly instead of calling dbOpenClub(), so that no synchronisation runs and
  // the seed function meets the prepared table alone.
  dbDatabaseVe().iHandle = dbOpenFile(clubPath());
  EXPECT_EQ(dblaySeedClubTable("lizenztyp"), 8);
  // One seed row was written and comes before id 1, then the collision ended the seeding. The row
  // written before the failure stays, and so does the user's own.
  EXPECT_EQ(column(clubPath(), "SELECT name FROM lizenztyp ORDER BY id"),
            (std::vector<std::string>{"DSV-Jahreslizenz", "eigene"}));
  EXPECT_EQ(dbBoxes(), 1u);
  // A table that has no seed rows returns 0 and is not an error.
  EXPECT_EQ(dblaySeedClubTable("gruppe"), 0);
  EXPECT_EQ(dblaySeedClubTable("info"), 1);  // no info table in this file
  EXPECT_EQ(dblaySeedCompetitionTable("sportler"), 0);
}

}  // namespace
