// Database files: first start, reopening, files that are no database, paths, newer layouts, shutdown.
#include <fstream>

#include "db_test.h"

namespace {

std::vector<std::string> gHookCalls;
void testHookBeforeDbInit() {
  gHookCalls.push_back("BeforeDbInit");
}
void testHookAfterDbInit() {
  gHookCalls.push_back("AfterDbInit");
}
void testHookBeforeDbFree() {
  gHookCalls.push_back("BeforeDbFree");
}
void testHookAfterDbFree() {
  gHookCalls.push_back("AfterDbFree");
}

class DbFileTest : public DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    gHookCalls.clear();
    sysAddModule("test");
    sysRegisterProc("testHookBeforeDbInit()", &testHookBeforeDbInit);
    sysRegisterProc("testHookAfterDbInit()", &testHookAfterDbInit);
    sysRegisterProc("testHookBeforeDbFree()", &testHookBeforeDbFree);
    sysRegisterProc("testHookAfterDbFree()", &testHookAfterDbFree);
  }

  std::size_t tableCount(const std::string& path) const {
    return column(path, "SELECT name FROM sqlite_master WHERE type = 'table'").size();
  }
  const DbCapturedShow* initBox() const {
    for (const DbCapturedShow& s : shown)
      if (s.heading == "Datenbankinitialisierung") return &s;
    return nullptr;
  }
  static bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
  }
};

TEST_F(DbFileTest, FirstStartCreatesBothDatabases) {
  ASSERT_EQ(startDatabases(), 1);
  EXPECT_EQ(gHookCalls, (std::vector<std::string>{"BeforeDbInit", "AfterDbInit"}));
  EXPECT_TRUE(shown.empty());
  EXPECT_TRUE(statusSeen("Datenbankumgebung laden..."));

  for (const std::string& path : {clubPath(), competitionPath()}) {
    std::string head = slurp(path).substr(0, 16);
    EXPECT_EQ(head, std::string("SQLite format 3\0", 16)) << path;
  }
  EXPECT_EQ(tableCount(clubPath()), 36u);
  EXPECT_EQ(tableCount(competitionPath()), 24u);

  dbSelect(DB_CLUB);
  ASSERT_EQ(dbExecute("SELECT wert FROM info WHERE typ='Version'", "", 0, -1), 1);
  ASSERT_EQ(dbNextRow(0), 1);
  EXPECT_EQ(dbGetString(0), "10");
  EXPECT_EQ(dbNextRow(0), 0);
  dbSelect(DB_COMPETITION);
  ASSERT_EQ(dbExecute("SELECT wert FROM info WHERE typ='Version'", "", 0, -1), 1);
  ASSERT_EQ(dbNextRow(0), 1);
  EXPECT_EQ(dbGetString(0), "12");
  EXPECT_EQ(dbNextRow(0), 0);

  dbSelect(DB_CLUB);
  ASSERT_EQ(dbExecute("SELECT id, name, kurz, aussteller FROM lizenztyp ORDER BY id", "", 0, -1), 1);
  const char* const want[][3] = {{"DSV-Jahreslizenz", "JL", "Deutscher Schwimm-Verband"},
                                 {"Sportattest", "SA", ""},
                                 {"Kampfrichterlizenz", "Kari", "Deutscher Schwimm-Verband"},
                                 {"Trainerlizenz", "Trainer", ""}};
  for (int i = 0; i < 4; ++i) {
    ASSERT_EQ(dbNextRow(0), 1);
    EXPECT_EQ(dbGetLong(0), i);
    EXPECT_EQ(dbGetString(1), want[i][0]);
    EXPECT_EQ(dbGetString(2), want[i][1]);
    EXPECT_EQ(dbGetString(3), want[i][2]);
  }
  EXPECT_EQ(dbNextRow(0), 0);

  std::string protocol = slurp(protocolPath());
  EXPECT_TRUE(contains(protocol, ") : neue Datenbankdatei (Verein) erzeugen: " + clubPath() + "\r\n"))
      << protocol;
  EXPECT_TRUE(
      contains(protocol, ") : neue Datenbankdatei (Wettkampf) erzeugen: " + competitionPath() + "\r\n"));
  EXPECT_FALSE(statusSeen("Vereinsdatenbank aktualisieren..."));
  EXPECT_FALSE(statusSeen("Wettkampfdatenbank aktualisieren..."));

  EXPECT_EQ(dbDatabaseVe().zPath, clubPath());
  EXPECT_EQ(dbDatabaseVe().iVersion, 10);
  EXPECT_EQ(dbDatabaseWk().iVersion, 12);
  EXPECT_EQ(dbDatabaseVe().mTables.size(), 36u);
  EXPECT_EQ(dbDatabaseWk().mTables.size(), 24u);
}

TEST_F(DbFileTest, SecondStartCreatesAndMigratesNothing) {
  ASSERT_EQ(startDatabases(), 1);
  dbSelect(DB_CLUB);
  ASSERT_EQ(dbExecute("INSERT INTO adresse (id, name, geburtstag, geschlecht) VALUES (0, ?, 20000101, 1)", "",
                      1, -1, {"O'Brien"}),
            1);
  dbFree();
  std::string before = slurp(protocolPath());
  dbReset();
  status.clear();

  ASSERT_EQ(startDatabases(), 1);
  EXPECT_EQ(slurp(protocolPath()), before);
  EXPECT_TRUE(statusSeen("Struktur der Vereinsdatenbank synchronisieren..."));
  EXPECT_FALSE(statusSeen("Vereinsdatenbank aktualisieren..."));
  EXPECT_FALSE(statusSeen("Wettkampfdatenbank aktualisieren..."));
  EXPECT_EQ(column(clubPath(), "SELECT COUNT(*) FROM info"), std::vector<std::string>{"1"});
  EXPECT_EQ(column(clubPath(), "SELECT COUNT(*) FROM lizenztyp"), std::vector<std::string>{"4"});
  EXPECT_EQ(column(clubPath(), "SELECT name FROM adresse"), std::vector<std::string>{"O'Brien"});
}

TEST_F(DbFileTest, FileThatIsNoDatabaseIsReportedAndLeftAlone) {
  ASSERT_TRUE(rt::fsCopy(fixturePath("access-jet.mdb"), clubPath()));
  std::string original = slurp(clubPath());

  EXPECT_EQ(startDatabases(), 0);
  const DbCapturedShow* box = lastDbBox();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->messages.at(0).text, "Datenbankfehler: Fehler beim Laden der Datenbank: Die Datei " +
                                          clubPath() + " ist keine gültige Datenbankdatei.");
  EXPECT_EQ(slurp(clubPath()), original);
  EXPECT_FALSE(rt::fsExists(clubPath() + "-wal"));
  EXPECT_FALSE(rt::fsExists(competitionPath()));  // the start ended before the competition database
  std::string protocol = slurp(protocolPath());
  EXPECT_FALSE(contains(protocol, "neue Datenbankdatei")) << protocol;
  EXPECT_TRUE(contains(protocol, "ERROR : Fehler beim Laden der Datenbank: Die Datei "));
  EXPECT_EQ(gHookCalls, std::vector<std::string>{"BeforeDbInit"});
  EXPECT_EQ(dbDatabaseVe().iHandle, 0);
}

TEST_F(DbFileTest, DamagedDatabaseIsReportedAndNotOverwritten) {
  std::string damaged("SQLite format 3\0", 16);
  damaged += std::string(200, '\x7f');
  {
    std::ofstream out(clubPath(), std::ios::binary);
    out << damaged;
  }
  EXPECT_EQ(dbOpenFile(clubPath()), 0);
  ASSERT_NE(lastDbBox(), nullptr);
  EXPECT_TRUE(contains(lastDbBox()->messages.at(0).text, "Fehler beim Laden der Datenbank: "));
  EXPECT_EQ(slurp(clubPath()), damaged);
}

TEST_F(DbFileTest, EmptyFileIsANewDatabase) {
  { std::ofstream out(clubPath()); }
  ASSERT_EQ(startDatabases(), 1);
  EXPECT_EQ(tableCount(clubPath()), 36u);
  // It existed, so it was not announced as new.
  EXPECT_FALSE(contains(slurp(protocolPath()), "(Verein)"));
}

TEST_F(DbFileTest, FolderAtTheDatabasePathIsNotMissingButFails) {
  ASSERT_TRUE(rt::fsMakeDirs(clubPath()));
  EXPECT_EQ(startDatabases(), 0);
  ASSERT_NE(lastDbBox(), nullptr);
  EXPECT_TRUE(
      contains(lastDbBox()->messages.at(0).text, "Datenbankfehler: Fehler beim Laden der Datenbank: "));
  EXPECT_FALSE(contains(slurp(protocolPath()), "neue Datenbankdatei"));
  EXPECT_TRUE(rt::fsIsDir(clubPath()));
}

TEST_F(DbFileTest, MissingFolderIsAnnouncedThenReported) {
  dbDatabaseVe().zFile = "%ANWENDUNGSDATEN%gibt-es-nicht/QUV.MDB";
  EXPECT_EQ(startDatabases(), 0);
  EXPECT_TRUE(contains(slurp(protocolPath()),
                       "neue Datenbankdatei (Verein) erzeugen: " + dataDir() + "gibt-es-nicht/QUV.MDB"));
  ASSERT_NE(lastDbBox(), nullptr);
  EXPECT_FALSE(rt::fsExists(dataDir() + "gibt-es-nicht"));
}

TEST_F(DbFileTest, EmptyClubPathEndsTheStartBeforeTheCompetitionDatabase) {
  dbDatabaseVe().zFile = "";
  EXPECT_EQ(startDatabases(), 0);
  const DbCapturedShow* box = initBox();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->key, "dbinit");
  EXPECT_EQ(box->onlyIfProblems, 1);
  ASSERT_EQ(box->messages.size(), 1u);
  EXPECT_EQ(box->messages[0].text, "Der Pfad für die Vereinsdatenbank wurde nicht gefunden.");
  EXPECT_EQ(box->messages[0].kind, 2);
  EXPECT_FALSE(rt::fsExists(competitionPath()));
}

TEST_F(DbFileTest, EmptyCompetitionPathLeavesTheClubDatabaseOpen) {
  dbDatabaseWk().zFile = "";
  EXPECT_EQ(startDatabases(), 0);
  ASSERT_NE(initBox(), nullptr);
  EXPECT_EQ(initBox()->messages.at(0).text, "Der Pfad für die Wettkampfdatenbank wurde nicht gefunden.");
  EXPECT_TRUE(dbIsOpenHandle(dbDatabaseVe().iHandle));
}

TEST_F(DbFileTest, NewerClubDatabaseIsRefusedAndNotRewritten) {
  {
    rt::DbHandle db = rt::dbOpen(clubPath());
    ASSERT_TRUE(db);
    ASSERT_TRUE(rt::dbExec(*db, "CREATE TABLE info (typ TEXT, wert TEXT)"));
    ASSERT_TRUE(rt::dbExec(*db, "INSERT INTO info (typ, wert) VALUES ('Version', '11')"));
    // An undeclared column would make the old program rewrite the version downward.
    ASSERT_TRUE(rt::dbExec(*db, "CREATE TABLE sportler (id INTEGER PRIMARY KEY, adresse INTEGER, neu TEXT)"));
  }
  std::string before = slurp(clubPath());

  EXPECT_EQ(startDatabases(), 0);
  const DbCapturedShow* box = initBox();
  ASSERT_NE(box, nullptr);
  ASSERT_EQ(box->messages.size(), 2u);
  EXPECT_EQ(box->messages[0].kind, 2);
  EXPECT_TRUE(contains(box->messages[0].text, "Die Vereinsdatenbank " + clubPath() + " hat die Version 11"));
  EXPECT_TRUE(contains(box->messages[0].text, "neueren Version von QUV"));
  EXPECT_EQ(box->messages[1].text, "Bitte aktualisieren Sie QUV, um die Datenbank wieder nutzen zu können.");
  EXPECT_EQ(slurp(clubPath()), before);
  EXPECT_EQ(column(clubPath(), "SELECT wert FROM info"), std::vector<std::string>{"11"});
  EXPECT_EQ(tableCount(clubPath()), 2u);
  EXPECT_EQ(dbDatabaseVe().iHandle, 0);
  EXPECT_FALSE(rt::fsExists(competitionPath()));
  EXPECT_EQ(gHookCalls, std::vector<std::string>{"BeforeDbInit"});
}

TEST_F(DbFileTest, NewerCompetitionDatabaseIsRefused) {
  {
    rt::DbHandle db = rt::dbOpen(competitionPath());
    ASSERT_TRUE(rt::dbExec(*db, "CREATE TABLE info (typ TEXT, wert TEXT)"));
    ASSERT_TRUE(rt::dbExec(*db, "INSERT INTO info (typ, wert) VALUES ('Version', '13.0')"));
  }
  EXPECT_EQ(startDatabases(), 0);
  ASSERT_NE(initBox(), nullptr);
  EXPECT_TRUE(contains(initBox()->messages.at(0).text,
                       "Die Wettkampfdatenbank " + competitionPath() + " hat die Version 13"));
  EXPECT_EQ(column(competitionPath(), "SELECT wert FROM info"), std::vector<std::string>{"13.0"});
  EXPECT_EQ(tableCount(competitionPath()), 1u);
}

TEST_F(DbFileTest, FreeClosesBothBetweenItsHooks) {
  ASSERT_EQ(startDatabases(), 1);
  gHookCalls.clear();
  std::int64_t club = dbDatabaseVe().iHandle;
  dbFree();
  EXPECT_EQ(gHookCalls, (std::vector<std::string>{"BeforeDbFree", "AfterDbFree"}));
  EXPECT_FALSE(dbIsOpenHandle(club));
  EXPECT_EQ(dbDatabaseVe().iHandle, 0);
  EXPECT_EQ(dbDatabaseWk().iHandle, 0);
  // Closing checkpoints the write-ahead log into the file.
  EXPECT_FALSE(rt::fsExists(clubPath() + "-wal"));
  dbSelect(DB_CLUB);
  EXPECT_EQ(dbExecute("SELECT 1", "", 0, -1), 0);
  EXPECT_EQ(dbCloseFile(club, clubPath()), 1);  // closing twice does no harm
}

TEST_F(DbFileTest, ReopenedFileGetsANewHandle) {
  ASSERT_EQ(startDatabases(), 1);
  std::int64_t old = dbDatabaseVe().iHandle;
  EXPECT_EQ(dbCloseFile(old, clubPath()), 1);
  std::int64_t again = dbOpenFile(clubPath());
  ASSERT_GT(again, 0);
  EXPECT_NE(again, old);
  dbDatabaseVe().iHandle = again;
  dbSelect(DB_CLUB);
  EXPECT_EQ(dbNewId("lizenztyp"), 4);
}

TEST_F(DbFileTest, OpenDatabasesRunInWriteAheadModeWithNormalSync) {
  ASSERT_EQ(startDatabases(), 1);
  for (DB_CONNECTION c : {DB_CLUB, DB_COMPETITION}) {
    dbSelect(c);
    ASSERT_EQ(dbExecute("PRAGMA journal_mode", "", 0, -1), 1);
    ASSERT_EQ(dbNextRow(0), 1);
    EXPECT_EQ(dbGetString(0), "wal");
    ASSERT_EQ(dbExecute("PRAGMA synchronous", "", 0, -1), 1);
    ASSERT_EQ(dbNextRow(0), 1);
    EXPECT_EQ(dbGetLong(0), 1);  // NORMAL
    dbFinishQuery();
  }
}

TEST_F(DbFileTest, ProtocolStepIsInstalledForTheStart) {
  dbSetProtocolFile("%ANWENDUNGSDATEN%eigenes-protokoll.txt");
  sysExternalFiles(6);
  ASSERT_EQ(dbInit(), 1);
  EXPECT_TRUE(
      contains(slurp(dataDir() + "eigenes-protokoll.txt"), "neue Datenbankdatei (Verein) erzeugen: "));
}

}  // namespace
