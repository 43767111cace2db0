// Database configuration file: defaults, reading rules, unusable files, takeover of old settings,
// the private file written at the end.
#include <sys/stat.h>

#include "../common/module_test.h"
#include "db/dbconfig.h"
#include "db_test.h"
#include "rt/db.h"
#include "rt/xml.h"

namespace {

// Runs the configuration module against the test's own data directory. The configuration is held
// by free functions and not by this object, so set-up and tear-down both clear it; `added` and
// `shown`, used throughout, hold the captured messages and boxes.
class DbconfigTest : public DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    dbconfigReset();
    // The preferences are ready before any test body runs. A test that needs the takeover of old
    // settings still has to start it, by calling the hook itself or through registerModules() and
    // sysExternalFiles().
    prefsDefine();
    prefsValidate();
  }
  void TearDown() override {
    dbconfigReset();
    DbTest::TearDown();
  }
  // The name is joined without a separator, so dataDir() has to end in a slash.
  std::string configFile() const { return dataDir() + "quv-dbconfig.xml"; }
  // The program's modules with the configuration's hooks, as the start registers them.
  static void registerModules() {
    moduletest::addAll();
    // With these three hooks sysExternalFiles() drives the whole path that the direct tests call
    // step by step: takeover of old settings, reading at 6 and writing at 7.
    moduletest::add("dbconfig", {{SysEvent::BeforePrefsValidation, &dbconfigHookBeforePrefsValidation},
                                 {SysEvent::ExternalFileOpen, &dbconfigHookExternalFileOpen},
                                 {SysEvent::ExternalFileSave, &dbconfigHookExternalFileSave}});
  }
  // ASSERT_TRUE works here because the function returns void. It leaves only this helper, so a
  // failed copy is reported with the fixture's name.
  void useFixture(const std::string& name) {
    ASSERT_TRUE(rt::fsCopy(fixturePath("config/" + name), configFile())) << name;
  }
  // Picks the configuration's messages out of everything captured and keeps their order, so a test
  // can rely on the reason coming before the line about the kept copy. `added` is not emptied; a
  // test that loops must clear it itself.
  std::vector<DbCapturedMessage> warnings() const {
    std::vector<DbCapturedMessage> out;
    for (const DbCapturedMessage& m : added)
      if (m.key == "externalfiles") out.push_back(m);
    return out;
  }
  // Compares stored values, so the placeholder stays in the paths unexpanded. It serves for a
  // missing file, for unusable files and for a whole start, which must all end in the same
  // defaults.
  void expectDefaults() {
    const DB_DATABASE& ve = dbDatabaseVe();
    EXPECT_EQ(ve.zFile, "%ANWENDUNGSDATEN%QUV.MDB");
    EXPECT_EQ(ve.iCloudActive, 0);
    EXPECT_EQ(ve.iCloudType, 0);
    EXPECT_EQ(ve.zCloudServer, "");
    EXPECT_EQ(ve.zCloudUser, "");
    EXPECT_EQ(ve.zCloudPass, "");
    EXPECT_EQ(ve.iCloudPort, 21);
    EXPECT_EQ(dbDatabaseWk().zFile, "%ANWENDUNGSDATEN%QUV-WK.MDB");
    const DBCONFIG_BACKUP& b = dbconfigBackup();
    EXPECT_EQ(b.zPath, "%ANWENDUNGSDATEN%backup/");
    EXPECT_EQ(b.iFileStart, 1);
    EXPECT_EQ(b.iDbStart, 1);
    EXPECT_EQ(b.iDbInterval, 0);
    EXPECT_EQ(b.iMax, 5);
    EXPECT_EQ(dbProtocolFile(), "%ANWENDUNGSDATEN%PROTOKOLL.TXT");
  }
  // Attribute names and values of a written element, in file order.
  static std::vector<std::string> attrs(const rt::XmlNode* el) {
    // Keeping the file order lets one vector comparison check names, values, sequence and surplus
    // attributes together. An empty attribute still appears, for example as "clouddb-user=".
    std::vector<std::string> out;
    for (const rt::XmlAttr& a : el->attrs) out.push_back(a.name + "=" + a.value);
    return out;
  }
};

TEST_F(DbconfigTest, DefaultsWithoutFileAreWrittenAtTheEndPrivately) {
  // A missing file is no error: the read answers 0, gives no warning and leaves the defaults in
  // place.
  EXPECT_EQ(dbconfigRead(), 0);
  expectDefaults();
  EXPECT_TRUE(warnings().empty());
  ASSERT_EQ(dbconfigWrite(), 1);

  rt::XmlDocument doc;
  ASSERT_TRUE(rt::xmlParseFile(configFile(), doc));
  rt::XmlNode* root = rt::xmlRoot(doc);
  EXPECT_EQ(rt::xmlAttr(root, "type"), "dbconfig");
  std::vector<rt::XmlNode*> children = rt::xmlChildren(root);
  // This stops the test on a wrong count, since the indexes 0 to 3 below would otherwise reach
  // past the end.
  ASSERT_EQ(children.size(), 4u);
  EXPECT_EQ(rt::xmlName(children[0]), "ve");
  EXPECT_EQ(attrs(children[0]),
            (std::vector<std::string>{"file=%ANWENDUNGSDATEN%QUV.MDB", "clouddb-active=0", "clouddb-type=0",
                                      "clouddb-server=", "clouddb-user=", "clouddb-pass=", "clouddb-port=21",
                                      "clouddb-revision=0"}));
  EXPECT_EQ(rt::xmlName(children[1]), "wk");
  EXPECT_EQ(attrs(children[1]), (std::vector<std::string>{"file=%ANWENDUNGSDATEN%QUV-WK.MDB", "server=0",
                                                          "server-host=", "server-port=5432", "server-database=",
                                                          "server-user=", "server-pass="}));
  EXPECT_EQ(rt::xmlName(children[2]), "backup");
  EXPECT_EQ(attrs(children[2]), (std::vector<std::string>{"path=%ANWENDUNGSDATEN%backup/", "filestart=1",
                                                          "dbstart=1", "dbinterval=0", "max=5"}));
  EXPECT_EQ(rt::xmlName(children[3]), "log");
  EXPECT_EQ(attrs(children[3]), (std::vector<std::string>{"file=%ANWENDUNGSDATEN%PROTOKOLL.TXT"}));
  struct stat info {};
  ASSERT_EQ(::stat(configFile().c_str(), &info), 0);
  // st_mode also carries the file type, so the mask keeps just the permission bits. 0600 means
  // that only the owner may read and write the file, which has fields for two passwords.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(DbconfigTest, ReadsEveryValueAndAMissingPortIsZero) {
  // The fixture is a usable file without a cloud port. The port then reads as 0 and not as the
  // default 21, which applies when there is no file at all.
  useFixture("no-port.xml");
  dbconfigRead();
  EXPECT_TRUE(warnings().empty());
  const DB_DATABASE& ve = dbDatabaseVe();
  EXPECT_EQ(ve.zFile, "%ANWENDUNGSDATEN%Verein\\QUV.MDB");  // placeholders and separators as stored
  EXPECT_EQ(ve.iCloudActive, 1);
  EXPECT_EQ(ve.iCloudType, 1);
  EXPECT_EQ(ve.zCloudServer, "ftp.example.org");
  EXPECT_EQ(ve.zCloudUser, "verein");
  // Apostrophe, ampersand and quotation mark have a special meaning in XML, so this value shows
  // that reading and, further down, writing handle the escapes.
  EXPECT_EQ(ve.zCloudPass, "geh'eim&\"");
  EXPECT_EQ(ve.iCloudPort, 0);
  EXPECT_EQ(ve.iCloudRevision, 12);
  EXPECT_EQ(dbDatabaseWk().zFile, "D:\\Wettkampf\\QUV-WK.MDB");
  const DBCONFIG_BACKUP& b = dbconfigBackup();
  EXPECT_EQ(b.zPath, "%ANWENDUNGSDATEN%Sicherung\\");
  EXPECT_EQ(b.iFileStart, 0);
  EXPECT_EQ(b.iDbStart, 1);
  EXPECT_EQ(b.iDbInterval, 3);  // stored as entered; the backups at start correct it
  EXPECT_EQ(b.iMax, 50);
  EXPECT_EQ(dbProtocolFile(), "%ANWENDUNGSDATEN%log.txt");

  // Written back, read again: the same values, the password included.
  ASSERT_EQ(dbconfigWrite(), 1);
  // Both modules are reset so that the values compared next must come from the file and cannot be
  // left over in memory.
  dbconfigReset();
  dbReset();
  dbconfigRead();
  EXPECT_EQ(dbDatabaseVe().zCloudPass, "geh'eim&\"");
  EXPECT_EQ(dbDatabaseVe().zFile, "%ANWENDUNGSDATEN%Verein\\QUV.MDB");
  EXPECT_EQ(dbDatabaseVe().iCloudRevision, 12);
  EXPECT_EQ(dbconfigBackup().iMax, 50);
}

// The competition database on a server: its settings are written to the private file and read back,
// and a file of an older version (no server named) keeps the local file.
TEST_F(DbconfigTest, ServerSettingsOfTheCompetitionDatabaseRoundTripAndOlderFilesKeepTheFile) {
  useFixture("no-port.xml");
  dbconfigRead();
  EXPECT_EQ(dbDatabaseWk().iServer, 0);
  // A file without server attributes gives the default port 5432, unlike the missing cloud port,
  // which is read as 0.
  EXPECT_EQ(dbDatabaseWk().iServerPort, 5432);
  DB_DATABASE& wk = dbDatabaseWk();
  wk.iServer = 1;
  wk.zServerHost = "192.168.1.20";
  // This differs from the default 5432 on purpose: a port lost in writing or reading would come
  // back as 5432 and fail the check below.
  wk.iServerPort = 5433;
  wk.zServerDatabase = "quv";
  wk.zServerUser = "quv";
  wk.zServerPass = "p'w&\"<x>";
  ASSERT_EQ(dbconfigWrite(), 1);
  struct stat info {};
  ASSERT_EQ(::stat(configFile().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  dbconfigReset();
  dbReset();
  dbconfigRead();
  const DB_DATABASE& back = dbDatabaseWk();
  EXPECT_EQ(back.iServer, 1);
  EXPECT_EQ(back.zServerHost, "192.168.1.20");
  EXPECT_EQ(back.iServerPort, 5433);
  EXPECT_EQ(back.zServerDatabase, "quv");
  EXPECT_EQ(back.zServerUser, "quv");
  EXPECT_EQ(back.zServerPass, "p'w&\"<x>");
  // The path of the local file survives next to the server settings, so switching the server on
  // does not lose it.
  EXPECT_EQ(back.zFile, "D:\\Wettkampf\\QUV-WK.MDB");
}

TEST_F(DbconfigTest, ChildrenInAnyOrderUnknownIgnoredTheLaterWins) {
  useFixture("order.xml");
  dbconfigRead();
  EXPECT_EQ(dbDatabaseVe().zFile, "ve.mdb");
  EXPECT_EQ(dbDatabaseVe().iCloudPort, 2121);
  EXPECT_EQ(dbDatabaseWk().zFile, "wk.mdb");
  EXPECT_EQ(dbProtocolFile(), "erst.txt");
  // A repeated element counts as a whole and is not merged with the earlier one or with the
  // defaults: the missing filestart becomes 0 and not 1, and the unreadable maximum becomes 0 and
  // not 5.
  const DBCONFIG_BACKUP& b = dbconfigBackup();
  EXPECT_EQ(b.zPath, "b/");
  EXPECT_EQ(b.iFileStart, 0);  // missing in the later element
  EXPECT_EQ(b.iMax, 0);        // "x7" is no number
}

TEST_F(DbconfigTest, UnusableFileGivesDefaultsAWarningAndIsKept) {
  struct Case {
    const char* fixture;
    const char* reason;
  } cases[] = {
      {"settings-type.xml", "Die Datei ist keine Datenbankkonfiguration."},
      {"empty-root.xml", "Die Datei ist keine Datenbankkonfiguration."},
      {"no-club-path.xml", "Der Pfad für die Vereinsdatenbank fehlt."},
      {"broken.xml", "XML-Fehler"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fixture);
    // Each case starts from nothing: no values, no warnings and no .bak of the case before.
    // Otherwise the count of two warnings and the comparison of the kept copy could pass on old
    // data.
    dbconfigReset();
    dbReset();
    added.clear();
    rt::fsDelete(configFile() + ".bak");
    useFixture(c.fixture);
    dbconfigRead();
    expectDefaults();
    std::vector<DbCapturedMessage> w = warnings();
    ASSERT_EQ(w.size(), 2u);
    EXPECT_EQ(w[0].kind, 4);
    EXPECT_NE(w[0].text.find(configFile()), std::string::npos) << w[0].text;
    EXPECT_NE(w[0].text.find(c.reason), std::string::npos) << w[0].text;
    EXPECT_EQ(w[1].text, "Die Datei bleibt als " + configFile() + ".bak erhalten.");
    // The kept copy must equal the fixture byte for byte, because the next write puts a new
    // configuration under the original name.
    EXPECT_EQ(slurp(configFile() + ".bak"), slurp(fixturePath(std::string("config/") + c.fixture)));
    // The program can start with these values.
    EXPECT_EQ(startDatabases(), 1);
  }
}

TEST_F(DbconfigTest, UnusableOrMissingFileKeepsValuesKnownBefore) {
  prefsStr("Datenbank-Ve-Pfad", 1, "%ANWENDUNGSDATEN%alt\\VEREIN.MDB");
  prefsInt("Backup-Maximal", 1, 7);
  // Called by hand, the hook moves the two old preferences into the configuration before any file
  // is read. From then on they are the known values, in place of the defaults.
  dbconfigHookBeforePrefsValidation();
  // The empty name stands for the missing file. There is no reset between the cases, since the
  // point is that values survive each unusable read.
  for (const char* fixture : {"", "settings-type.xml", "no-club-path.xml"}) {
    SCOPED_TRACE(fixture);
    rt::fsDelete(configFile());
    if (*fixture) useFixture(fixture);
    dbconfigRead();
    EXPECT_EQ(dbDatabaseVe().zFile, "%ANWENDUNGSDATEN%alt\\VEREIN.MDB");
    EXPECT_EQ(dbconfigBackup().iMax, 7);
  }
}

TEST_F(DbconfigTest, OldSettingsAreTakenOverAtStartAndWrittenAtTheEnd) {
  ASSERT_TRUE(rt::fsCopy(fixturePath("config/settings-old.xml"), dataDir() + "quv-settings.xml"));
  registerModules();
  // 6 is the program's start and 7, further down, its end. No configuration file exists here, so
  // the values can only come from the old settings file.
  sysExternalFiles(6);
  const DB_DATABASE& ve = dbDatabaseVe();
  EXPECT_EQ(ve.zFile, "%ANWENDUNGSDATEN%alt\\VEREIN.MDB");
  EXPECT_EQ(dbDatabaseWk().zFile, "%ANWENDUNGSDATEN%alt\\WK.MDB");
  const DBCONFIG_BACKUP& b = dbconfigBackup();
  EXPECT_EQ(b.zPath, "%ANWENDUNGSDATEN%alt\\Sicherung\\");
  EXPECT_EQ(b.iFileStart, 0);
  EXPECT_EQ(b.iDbStart, 1);
  EXPECT_EQ(b.iDbInterval, 15);
  EXPECT_EQ(b.iMax, 7);
  EXPECT_EQ(dbProtocolFile(), "%ANWENDUNGSDATEN%alt\\PROT.TXT");
  EXPECT_EQ(ve.iCloudPort, 21);  // not part of the old settings
  // The old keys are gone from the settings after validation.
  EXPECT_EQ(prefsStr("Datenbank-Ve-Pfad", 0, "", 1), "");
  EXPECT_TRUE(shown.empty());

  sysExternalFiles(7);
  // The file is parsed directly and not read through the module, which shows that the old values
  // have really moved into the new file.
  rt::XmlDocument doc;
  ASSERT_TRUE(rt::xmlParseFile(configFile(), doc));
  EXPECT_EQ(rt::xmlAttr(rt::xmlFirstChild(rt::xmlRoot(doc), "ve"), "file"),
            "%ANWENDUNGSDATEN%alt\\VEREIN.MDB");
  EXPECT_EQ(rt::xmlAttr(rt::xmlFirstChild(rt::xmlRoot(doc), "backup"), "max"), "7");
}

TEST_F(DbconfigTest, WrongTypeFileAtStartIsShownOnceAndTheStartGoesOn) {
  useFixture("settings-type.xml");
  registerModules();
  sysExternalFiles(6);
  // One box is expected for the whole start. The size is asserted first because the next line uses
  // its first entry.
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].heading, "Laden/Speichern externer Quellen");
  expectDefaults();
  // The unusable file does not block the start: the databases open with the defaults.
  EXPECT_EQ(dbInit(), 1);
}

// The competition database on a server that cannot be reached at the start: the question in
// German (the reason inside it, no box before it) until the user chooses; "Beenden" ends the
// start, "Mit lokaler Datei starten" opens the local file this once (the setting stays); the club
// side always starts.
TEST_F(DbconfigTest, AnUnreachableServerAtTheStartAsksTryAgainLocalFileOrEnd) {
  dbLoadProtocolPath();
  rt::DbServer away;
  away.zHost = "127.0.0.1";
  away.iPort = testdb::closedPort();  // nothing listens there
  away.zDatabase = "quv";
  away.zUser = "quv";
  // A distinctive password makes the searches below meaningful: it must turn up neither in a box
  // nor in the protocol.
  away.zPassword = "Ge'heim7";
  const char* heading = "Datenbankserver nicht erreichbar";
  const std::string reason = "Der Datenbankserver 127.0.0.1:" + std::to_string(away.iPort) +
                             " ist nicht erreichbar: Er lehnt die Verbindung ab oder läuft nicht.";
  // The loop runs the start twice and differs only in the last answer, 0 for ending and 2 for the
  // local file.
  for (const std::int64_t last : {std::int64_t{0}, std::int64_t{2}}) {
    SCOPED_TRACE(last == 0 ? "Beenden" : "Mit lokaler Datei starten");
    dbReset();
    dbRegister();
    dbLoadProtocolPath();
    dbUseServer(dbDatabaseWk(), away);
    shown.clear();
    // The answers are used up one per box. 1 means another try, so {1, 1, last} gives two failed
    // retries and then the final choice, which makes three boxes.
    answers[heading] = {1, 1, last};
    EXPECT_EQ(dbInit(), last == 2 ? 1 : 0);
    ASSERT_EQ(shown.size(), 3u);
    // Each try must show the complete set of three messages again, with the same reason and the
    // path of the local file.
    for (const DbCapturedShow& box : shown) {
      EXPECT_EQ(box.heading, heading);
      ASSERT_EQ(box.messages.size(), 3u);
      EXPECT_EQ(box.messages[0].text, "Die Wettkampfdatenbank auf dem Datenbankserver kann nicht geöffnet werden.");
      EXPECT_EQ(box.messages[1].text, reason);
      EXPECT_NE(box.messages[2].text.find(competitionPath()), std::string::npos) << box.messages[2].text;
      EXPECT_NE(box.messages[2].text.find("Die Veranstaltung auf dem Server wird dann nicht angezeigt"),
                std::string::npos);
      for (const DbCapturedMessage& m : box.messages) EXPECT_EQ(m.text.find("Ge'heim7"), std::string::npos);
    }
    // The club database is open in both runs, even where dbInit() answered 0 because the user
    // ended the start.
    EXPECT_TRUE(dbIsOpenHandle(dbDatabaseVe().iHandle));
    EXPECT_EQ(dbIsOpenHandle(dbDatabaseWk().iHandle), last == 2);
    if (last == 2) {
      // The handle really belongs to the local file, although iServer is still 1 in the same
      // record.
      EXPECT_EQ(rt::dbEngine(*dbConnection(dbDatabaseWk().iHandle)), rt::DbEngine::File);
      EXPECT_EQ(dbDatabaseWk().zPath, competitionPath());
    }
    // The setting stays: the next start tries the server again.
    EXPECT_EQ(dbDatabaseWk().iServer, 1);
    EXPECT_EQ(dbDatabaseWk().iServerPort, away.iPort);
  }
  // The library's words are in the protocol, the password is not.
  const std::string protocol = slurp(protocolPath());
  EXPECT_NE(protocol.find("Datenbank: "), std::string::npos) << protocol;
  EXPECT_EQ(protocol.find("Ge'heim7"), std::string::npos);
}

}  // namespace
