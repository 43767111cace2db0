// Cloud copy of the club database against the loopback FTP server: the control document, start and
// end of a run, two computers, a server without database, refused and broken copies, a login folder
// below the root.
#include <sys/stat.h>

#include "../common/module_test.h"
#include "app/module.h"
#include "db/dbcloud.h"
#include "db_test.h"
#include "rt/date.h"
#include "rt/xml.h"
#include "tests/common/servers.h"

// Runs the cloud copy of the club database against a loopback FTP server whose folder is plain
// files on disk, so a test can write the server's state directly and read it back after a
// transfer. The path of a run is: start the server, write the two server files, set up one
// computer, synchronise at the start, work on the local file, upload at the end. The FTP port, the
// account, the local revision and the parsed control document sit in the shared DB_DATABASE
// record, which the fixture resets around each test. Boxes are captured in shown and answered from
// queued numbers, so the order in which a run asks its questions is part of what is tested.
extern const SysModule dbcloudModule;

namespace {

constexpr const char* kUser = "verein";
constexpr const char* kPass = "pass&wort";
constexpr const char* kStampMask = "%yyyy-%mm-%dd;%hh:%ii:%ss";

// Keeps the order of the messages, so tests can compare a whole box or address one line by its
// index.
std::vector<std::string> texts(const DbCapturedShow& box) {
  std::vector<std::string> out;
  for (const DbCapturedMessage& m : box.messages) out.push_back(m.text);
  return out;
}

// The field order is part of the interface: rival states are built by position, as in {"8", "10",
// "is=...", 0}. The values are strings so that a test can also write an empty or unusual
// attribute.
struct ControlSpec {
  std::string revision = "7";
  std::string minversion = "10";
  // Raw attribute text, pasted unescaped into the "blocked" element; a value must therefore be
  // valid XML with its own quotes.
  std::string blocked = "is=\"0\" by=\"\" timestamp=\"\"";
  int history = 0;
};

// A control file as an administrator writes it: free element names, "id" in any case, and
// content the program does not know, which must survive every upload.
std::string controlXml(const ControlSpec& c) {
  std::string entries;
  // Entry 1 comes first and the highest number last, the newest-first order the program keeps. The
  // day i % 9 + 1 stays one digit, so the date stays valid: entry 1 gets 2024-01-02, entry 9 gets
  // 2024-01-01, entry 10 gets 2024-01-02 again.
  for (int i = 1; i <= c.history; ++i)
    entries += "<entry by=\"alt" + std::to_string(i) + "@pc\" download=\"2024-01-0" +
               std::to_string(i % 9 + 1) + ";10:00:00\" upload=\"\" override=\"0\" revision=\"" +
               std::to_string(i) + "\"/>";
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<quvcloud>\n"
         "  <item ID=\"Database\" revision=\"" +
         c.revision + "\" minversion=\"" + c.minversion +
         "\"/>\n"
         "  <item id=\"blocked\" " +
         c.blocked +
         "/>\n"
         "  <list Id=\"HISTORY\">" +
         entries +
         "</list>\n"
         "  <hinweis>Nur Verein</hinweis>\n</quvcloud>\n";
}

// Fixture that plays one or more computers in a single process. A second computer is the same
// program state reset and given another identity and another local file, while the server keeps
// running with what the first one left there.
class DbcloudTest : public DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    dbcloudReset();
    // The modules are there before dbcloud's hooks are registered; the tests that go through
    // startDatabases() and end() reach the cloud copy by way of these hooks.
    moduletest::addAll();
    // The module as the program registers it: its hooks and the page's access.
    const SysModuleEntry entry{"dbcloud", &dbcloudModule};
    ASSERT_TRUE(sysModulesRegisterNames({&entry, 1}));
    // Ends in a slash because file and folder names are appended to it directly throughout.
    root = dataDir() + "ftproot/";
    ASSERT_TRUE(rt::fsMakeDirs(root + "sub"));
    rt::dateSetToday(0);
  }
  void TearDown() override {
    ftpd.stop();
    dbcloudReset();
    DbTest::TearDown();
  }

  // Call it before computer(), which copies the server's port into the database record. The
  // assertion leaves this helper alone, not the calling test, so a failed start shows up again in
  // later checks.
  void serve(std::vector<std::string> extra = {}) {
    std::vector<std::string> args = {"--root", root, "--user", kUser, "--password", kPass};
    args.insert(args.end(), extra.begin(), extra.end());
    ASSERT_TRUE(ftpd.start("ftpd.py", args));
  }

  // One computer: its club database file, identity and local revision; the run's state is new.
  void computer(const std::string& identity, const std::string& file, std::int64_t revision = 0) {
    // The resets come first, since the fields set below would otherwise be lost to them.
    dbReset();
    dbcloudReset();
    DB_DATABASE& ve = dbDatabaseVe();
    ve.zFile = file;
    ve.iCloudActive = 1;
    ve.iCloudType = 1;
    ve.zCloudServer = "127.0.0.1";
    ve.zCloudUser = kUser;
    ve.zCloudPass = kPass;
    // The port is that of the server running now; a test that stops or replaces the server must
    // set it again.
    ve.iCloudPort = ftpd.port();
    ve.iCloudRevision = revision;
    // The identity is what a claim writes into the lock's "by" attribute, and what decides whether
    // a lock found on the server is one's own.
    dbcloudSetIdentity(identity);
    rt::fsMakeDirs(rt::fsDirName(file));
  }

  // A small SQLite database with one marker row.
  void makeDatabase(const std::string& path, const std::string& marker) {
    rt::fsMakeDirs(rt::fsDirName(path));
    std::string error;
    rt::DbHandle db = rt::dbOpen(path, &error);
    ASSERT_TRUE(db) << error;
    ASSERT_TRUE(rt::dbExec(*db, "CREATE TABLE marke (text TEXT)"));
    ASSERT_TRUE(rt::dbExec(*db, "INSERT INTO marke VALUES (?)", {marker}));
    ASSERT_TRUE(rt::dbExec(*db, "CREATE TABLE fuell (x TEXT)"));
    // Padding: 40 rows of 300 characters are 12000 bytes of text, which puts the file above the
    // 9000 bytes at which the truncated download is cut.
    for (int i = 0; i < 40; ++i)
      ASSERT_TRUE(rt::dbExec(*db, "INSERT INTO fuell VALUES (?)",
                             {std::string(300, static_cast<char>('a' + i % 26))}));
    rt::dbClose(*db);
  }
  // This computer's club database, made anew with a marker.
  std::string freshLocal(std::int64_t revision) {
    std::string local = dataDir() + "pc1/QUV.MDB";
    if (rt::fsExists(local)) rt::fsDelete(local);
    // Sets up the record before the file is made, because computer() also creates the folder and
    // clears the state of the run before.
    computer("anna@pc1", local, revision);
    makeDatabase(local, "lokal");
    // Lets the caller count boxes from zero, whatever an earlier round of the same test displayed.
    shown.clear();
    return local;
  }
  // An empty string stands for a table without rows, so a comparison with a marker fails instead
  // of reading past the end.
  std::string marker(const std::string& path) const {
    std::vector<std::string> rows = column(path, "SELECT text FROM marke");
    return rows.empty() ? "" : rows[0];
  }

  // Reads the server's file from disk, not over FTP, so the check does not depend on the client
  // under test.
  rt::XmlDocument serverControl(const std::string& folder = "") const {
    rt::XmlDocument doc;
    EXPECT_TRUE(rt::xmlParseFile(root + folder + "control.xml", doc));
    return doc;
  }
  // Finds the element by its id whatever the case: "database" matches the ID="Database" that
  // controlXml writes.
  static rt::XmlNode* byId(const rt::XmlDocument& doc, const char* id) {
    return rt::xmlFindByAttr(doc.node.get(), "id", id, true);
  }
  static std::string attr(const rt::XmlDocument& doc, const char* id, const char* name) {
    rt::XmlNode* e = byId(doc, id);
    // The special text tells a missing element from an attribute that is there but empty, which a
    // released lock has in "by".
    return e ? rt::xmlAttr(e, name) : "<kein Element>";
  }
  static std::vector<rt::XmlNode*> history(const rt::XmlDocument& doc) {
    return rt::xmlChildren(byId(doc, "history"));
  }
  std::vector<std::string> serverFiles(const std::string& folder = "") const {
    std::vector<std::string> names;
    // Folders are left out, so the "sub" folder made in SetUp does not appear in the expected
    // lists.
    for (const rt::FsEntry& e : rt::fsList(root + folder))
      if (!e.isDir) names.push_back(e.name);
    return names;
  }
  // Returns the first box with this heading, or null. The pointer leads into shown, so use it
  // before shown is cleared.
  const DbCapturedShow* box(const std::string& heading) const {
    for (const DbCapturedShow& b : shown)
      if (b.heading == heading) return &b;
    return nullptr;
  }
  // Appends to the queue of this heading; questions that share a heading take their answers from
  // it in turn. The numbers depend on the question: for a retry 0 means try again and 1 means no,
  // while for the first upload 1 means yes and 0 means no.
  void answer(const std::string& heading, std::vector<std::int64_t> values) {
    answers[heading].insert(answers[heading].end(), values.begin(), values.end());
  }
  static bool isStamp(const std::string& text) {
    rt::DateTime t;
    return rt::dateParse(kStampMask, text, t);
  }
  // The program's end: close the databases (hooks included).
  void end() { dbFree(); }

  std::string root;
  testservers::Server ftpd;
};

// Puts a document straight into the shared record, as if it had been downloaded, so the accessors
// can be tested without a server.
void loadControl(const std::string& xml) {
  rt::XmlDocument doc;
  ASSERT_TRUE(rt::xmlParse(xml, doc));
  dbDatabaseVe().xCloudControl = std::move(doc);
}

// A lock counts as open when "is" is exactly "0". A missing attribute, "IS" in capitals or "0 "
// with a blank all count as locked, whereas the id itself matches in any case. With no such
// element at all there is nothing to lock, and the answer is 0.
TEST_F(DbcloudTest, LockStateFollowsTheExactIsAttribute) {
  struct Case {
    const char* blocked;
    int expected;
  } cases[] = {
      {"<item id=\"blocked\" is=\"1\"/>", 1},  {"<item id=\"blocked\"/>", 1},
      {"<item id=\"blocked\" is=\"0\"/>", 0},  {"<item id=\"blocked\" IS=\"0\"/>", 1},
      {"<item id=\"blocked\" is=\"0 \"/>", 1}, {"<item ID=\"BLOCKED\" is=\"0\"/>", 0},
      {"<item id=\"anders\" is=\"1\"/>", 0},
  };
  for (const Case& c : cases) {
    loadControl(std::string("<r>") + c.blocked + "</r>");
    EXPECT_EQ(dbcloudIsBlocked(), c.expected) << c.blocked;
  }
  // After the reset there is no document, which reads as not locked and without an owner.
  dbcloudReset();
  EXPECT_EQ(dbcloudIsBlocked(), 0);
  EXPECT_EQ(dbcloudGetBlock(), "");
}

// Setters report failure through 0 or false, and a claim without a document leaves the local
// revision at 0.
TEST_F(DbcloudTest, AccessorsWithoutDocumentOrElementChangeNothing) {
  EXPECT_EQ(dbcloudGetRevision(), 0);
  EXPECT_EQ(dbcloudGetMinVersion(), 0);
  EXPECT_EQ(dbcloudSetRevision(3), 0);
  EXPECT_FALSE(dbcloudSetBlock(1, "a@b", "x"));
  EXPECT_FALSE(dbcloudAddHistory("a@b", "", "", 0, 1));
  std::vector<DBCLOUD_HISTORY> h;
  EXPECT_EQ(dbcloudReadHistory(h), 0);
  EXPECT_EQ(dbcloudClaim(0), 0);
  EXPECT_EQ(dbDatabaseVe().iCloudRevision, 0);
  EXPECT_FALSE(dbcloudPutControl());

  // This document has a revision and an empty history list, but neither a minimum version nor a
  // "blocked" element; each accessor is judged by the element it needs.
  loadControl("<r><database id=\"database\" revision=\"12\"/><h id=\"history\"/></r>");
  EXPECT_EQ(dbcloudGetRevision(), 12);
  EXPECT_EQ(dbcloudGetMinVersion(), 0);                       // missing: the version question follows
  EXPECT_FALSE(dbcloudSetUploadTime("2024-01-01;00:00:00"));  // no entry yet
  EXPECT_FALSE(dbcloudSetBlock(0, "", ""));
}

// A claim raises the revision by one (7 to 8), takes the same number as the local revision, sets
// the lock and puts a new entry at the head of the history, which is held at ten entries.
TEST_F(DbcloudTest, ClaimOnRevisionSevenAndTenEntriesStayTen) {
  ControlSpec spec;
  spec.history = 10;
  loadControl(controlXml(spec));
  dbcloudSetIdentity("anna@pc1");
  // The result is 0 here just as it is without a document, so the checks below read the document
  // and the record.
  EXPECT_EQ(dbcloudClaim(0), 0);
  EXPECT_EQ(dbcloudGetRevision(), 8);
  EXPECT_EQ(dbDatabaseVe().iCloudRevision, 8);
  EXPECT_EQ(dbcloudGetMinVersion(), 10);
  EXPECT_EQ(dbcloudIsBlocked(), 1);
  EXPECT_EQ(dbDatabaseVe().iCloudOwnClaim, 1);
  std::string block = dbcloudGetBlock();
  // "anna@pc1|" is nine characters; what follows the bar is the time of the lock.
  ASSERT_EQ(block.substr(0, 9), "anna@pc1|");
  EXPECT_TRUE(isStamp(block.substr(9)));

  std::vector<DBCLOUD_HISTORY> h;
  // The returned 1 says that a history was found; the number of entries is the size of the vector.
  ASSERT_EQ(dbcloudReadHistory(h), 1);
  ASSERT_EQ(h.size(), 10u);
  EXPECT_EQ(h[0].zBy, "anna@pc1");
  // Lock and history entry carry the same stamp, taken once for the claim. The upload time stays
  // empty until the end of the run.
  EXPECT_EQ(h[0].zDownload, block.substr(9));
  EXPECT_EQ(h[0].zUpload, "");
  EXPECT_EQ(h[0].iRevision, 8);
  EXPECT_EQ(h[1].zBy, "alt1@pc");
  EXPECT_EQ(h[9].zBy, "alt9@pc");  // alt10, the oldest, is gone

  // Attributes of a new entry in their fixed order.
  rt::XmlNode* first =
      rt::xmlFirstChild(rt::xmlFindByAttr(dbDatabaseVe().xCloudControl.node.get(), "id", "history", true));
  std::vector<std::string> names;
  for (const rt::XmlAttr& a : first->attrs) names.push_back(a.name);
  EXPECT_EQ(names, (std::vector<std::string>{"by", "download", "upload", "override", "revision"}));

  // A second claim with the override flag goes from 8 to 9 and again drops the last entry, so the
  // list stays at ten.
  dbcloudClaim(1);
  h.clear();
  dbcloudReadHistory(h);
  EXPECT_EQ(h.size(), 10u);
  EXPECT_EQ(h[0].iOverride, 1);
  EXPECT_EQ(h[0].iRevision, 9);
}

// A claim writes the current minimum version (10) over whatever the control file held, a lower one included.
TEST_F(DbcloudTest, ClaimWritesTheMinimumVersionOverALowerOne) {
  dbcloudSetIdentity("anna@pc1");
  // The empty string stands for an attribute without a value; "10" checks that an already current
  // version is left at the same value.
  for (const char* before : {"", "0", "3", "8", "9", "10"}) {
    SCOPED_TRACE(before);
    ControlSpec spec;
    spec.minversion = before;
    loadControl(controlXml(spec));
    dbcloudClaim(0);
    EXPECT_EQ(dbcloudGetMinVersion(), 10);
    // Read once more as raw text, since the number alone would not show a differently written
    // value such as "010".
    EXPECT_EQ(rt::xmlAttr(rt::xmlFindByAttr(dbDatabaseVe().xCloudControl.node.get(), "id", "database", true),
                          "minversion"),
              "10");
  }
}

// No server is started here. Both calls still return 1, so a switched-off feature does not hold up
// the start or the end of the program.
TEST_F(DbcloudTest, FeatureOffTransfersNothing) {
  dbDatabaseVe().iCloudActive = 0;
  EXPECT_EQ(dbcloudSyncAtStart(), 1);
  EXPECT_EQ(dbcloudUploadAtEnd(), 1);
  dbcloudHookAfterDbFree();
  EXPECT_TRUE(shown.empty());
  EXPECT_TRUE(added.empty());
}

// The whole cycle through the program's hooks: the server has revision 7 and the computer 5, so
// the newer copy is fetched, the claim makes it 8, and the end uploads the work under that 8 and
// opens the lock.
TEST_F(DbcloudTest, StartClaimsAndTheEndUploadsAndReleases) {
  serve();
  makeDatabase(root + "QUV-VE.MDB", "server");
  ASSERT_TRUE(rt::fsWriteFileAtomic(root + "control.xml", controlXml({})));
  computer("anna@pc1", dataDir() + "pc1/QUV.MDB", 5);
  // The marker "alt" must be gone after the start, which shows that the server's copy replaced the
  // local file.
  makeDatabase(dataDir() + "pc1/QUV.MDB", "alt");

  ASSERT_EQ(startDatabases(), 1);
  EXPECT_EQ(marker(dataDir() + "pc1/QUV.MDB"), "server");
  const DbCapturedShow* changes = box("QUVCloudDB – Änderungen");
  ASSERT_NE(changes, nullptr);
  // rfind with position 0 is a test for the beginning of the text; the rest of the message is left
  // open.
  EXPECT_EQ(texts(*changes)[0].rfind("Es gab Änderungen an der Datenbank. ", 0), 0u);
  EXPECT_EQ(dbDatabaseVe().iCloudRevision, 8);

  // Read between start and end: the claim has to be on the server while the user works, or a
  // second computer would not see the lock.
  rt::XmlDocument claimed = serverControl();
  EXPECT_EQ(attr(claimed, "database", "revision"), "8");
  EXPECT_EQ(attr(claimed, "database", "minversion"), "10");
  EXPECT_EQ(attr(claimed, "blocked", "is"), "1");
  EXPECT_EQ(attr(claimed, "blocked", "by"), "anna@pc1");
  EXPECT_TRUE(isStamp(attr(claimed, "blocked", "timestamp")));
  ASSERT_EQ(history(claimed).size(), 1u);
  EXPECT_EQ(rt::xmlAttr(history(claimed)[0], "revision"), "8");
  EXPECT_EQ(rt::xmlAttr(history(claimed)[0], "upload"), "");
  // An element the program does not know has come through the claim's rewrite of the file.
  EXPECT_EQ(rt::xmlText(rt::xmlFindByName(claimed.node.get(), "hinweis")), "Nur Verein");

  // Work on the club database; the change sits in the write-ahead log until the end.
  dbSelect(DB_CLUB);
  ASSERT_EQ(dbExecute("UPDATE marke SET text = 'bearbeitet'", "", 1), 1);
  end();

  rt::XmlDocument released = serverControl();
  EXPECT_EQ(attr(released, "blocked", "is"), "0");
  EXPECT_EQ(attr(released, "blocked", "by"), "");
  // Still 8: the number is raised by the claim, not a second time by the upload.
  EXPECT_EQ(attr(released, "database", "revision"), "8");
  ASSERT_EQ(history(released).size(), 1u);
  EXPECT_TRUE(isStamp(rt::xmlAttr(history(released)[0], "upload")));
  // With the log gone the change sits in the main file, which is the one file uploaded; the byte
  // comparison below relies on it.
  EXPECT_FALSE(rt::fsExists(dataDir() + "pc1/QUV.MDB-wal"));
  EXPECT_EQ(slurp(root + "QUV-VE.MDB"), slurp(dataDir() + "pc1/QUV.MDB"));
  EXPECT_EQ(marker(root + "QUV-VE.MDB"), "bearbeitet");
  // Temporary upload names were renamed away.
  EXPECT_EQ(serverFiles(), (std::vector<std::string>{"QUV-VE.MDB", "control.xml"}));
  // The one box is the notice of changes from the start; a successful end says nothing.
  EXPECT_EQ(shown.size(), 1u);
}

// The first computer claims and is then left without an end, so its lock is still on the server
// when the second one starts.
TEST_F(DbcloudTest, SecondComputerWorksLocallyAndUploadsNothing) {
  serve();
  makeDatabase(root + "QUV-VE.MDB", "server");
  ASSERT_TRUE(rt::fsWriteFileAtomic(root + "control.xml", controlXml({})));
  computer("anna@pc1", dataDir() + "pc1/QUV.MDB", 7);
  ASSERT_EQ(dbcloudSyncAtStart(), 1);
  // The time is read from the server because the claim uses the current moment; the expected box
  // text is built from it.
  std::string lockTime = attr(serverControl(), "blocked", "timestamp");

  computer("bert@pc2", dataDir() + "pc2/QUV.MDB", 7);
  makeDatabase(dataDir() + "pc2/QUV.MDB", "lokal");
  // Both files are saved before the start, so a write during the start would be noticed as well as
  // one at the end.
  std::string serverBefore = slurp(root + "QUV-VE.MDB");
  std::string controlBefore = slurp(root + "control.xml");
  ASSERT_EQ(startDatabases(), 1);
  const DbCapturedShow* lock = box("QUVCloudDB – In Bearbeitung");
  ASSERT_NE(lock, nullptr);
  rt::DateTime t;
  ASSERT_TRUE(rt::dateParse(kStampMask, lockTime, t));
  EXPECT_EQ(
      texts(*lock),
      (std::vector<std::string>{
          "Die Datenbank wird derzeit von einem anderen Benutzer verwendet und ist daher zur Bearbeitung "
          "blockiert.",
          "Blockierender Benutzer: anna@pc1",
          "Zeitstempel: " + rt::dateFormat("%dd.%mm.%yyyy %hh:%ii:%ss", t),
          "Sie können die Blockierung im Anschluss in den Datenbankeinstellungen aufheben, wenn Sie sicher "
          "sind, dass keine Daten verloren gehen."}));
  EXPECT_EQ(marker(dataDir() + "pc2/QUV.MDB"), "lokal");
  dbSelect(DB_CLUB);
  // The local change must succeed: a foreign lock stops the upload, not the work on the local
  // file.
  ASSERT_EQ(dbExecute("UPDATE marke SET text = 'nur lokal'", "", 1), 1);
  end();
  EXPECT_EQ(slurp(root + "QUV-VE.MDB"), serverBefore);
  EXPECT_EQ(slurp(root + "control.xml"), controlBefore);
  EXPECT_EQ(shown.size(), 1u);
}

// Revision 0 together with no database file is the state of a server that never received one; the
// start keeps the local file, and the end asks before it uploads.
TEST_F(DbcloudTest, ServerWithoutDatabaseGetsTheFirstUploadWhenConfirmed) {
  serve();
  ControlSpec spec;
  spec.revision = "0";
  spec.minversion = "";
  ASSERT_TRUE(rt::fsWriteFileAtomic(root + "control.xml", controlXml(spec)));
  computer("anna@pc1", dataDir() + "pc1/QUV.MDB");
  makeDatabase(dataDir() + "pc1/QUV.MDB", "erster");
  answer("QUVCloudDB – Synchronisierung", {1, 1});  // no retry; then "Ja" to the first upload

  ASSERT_EQ(startDatabases(), 1);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].key, "dbcloud-startup");
  EXPECT_EQ(texts(shown[0]),
            (std::vector<std::string>{
                "Die Datenbank auf dem Server wurde zurückgesetzt oder ist nicht mehr vorhanden. Sie können "
                "weiterhin lokal arbeiten und die lokale Datenbank mit dem Beenden von QUV erneut hochladen.",
                "Synchronisierung erneut versuchen?"}));
  EXPECT_EQ(marker(dataDir() + "pc1/QUV.MDB"), "erster");
  end();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(texts(shown[1]).back(), "Soll die lokale Datenbank erstmals auf den Server hochgeladen werden?");
  EXPECT_EQ(slurp(root + "QUV-VE.MDB"), slurp(dataDir() + "pc1/QUV.MDB"));
  rt::XmlDocument doc = serverControl();
  // The first upload makes its own claim at the end, from 0 to 1, and releases it in the same run.
  EXPECT_EQ(attr(doc, "database", "revision"), "1");
  EXPECT_EQ(attr(doc, "database", "minversion"), "10");
  EXPECT_EQ(attr(doc, "blocked", "is"), "0");
  ASSERT_EQ(history(doc).size(), 1u);
  EXPECT_EQ(rt::xmlAttr(history(doc)[0], "by"), "anna@pc1");
  // Nothing was downloaded in this run, so the entry has an upload time but no download time.
  EXPECT_EQ(rt::xmlAttr(history(doc)[0], "download"), "");
  EXPECT_TRUE(isStamp(rt::xmlAttr(history(doc)[0], "upload")));
  EXPECT_EQ(rt::xmlAttr(history(doc)[0], "revision"), "1");
}

// Two ways to end without a first upload: the user declines, or a database has appeared on the
// server in the meantime.
TEST_F(DbcloudTest, FirstUploadDeclinedOrAlreadyThereUploadsNothing) {
  serve();
  ControlSpec spec;
  spec.revision = "0";
  ASSERT_TRUE(rt::fsWriteFileAtomic(root + "control.xml", controlXml(spec)));
  computer("anna@pc1", dataDir() + "pc1/QUV.MDB");
  makeDatabase(dataDir() + "pc1/QUV.MDB", "erster");
  answer("QUVCloudDB – Synchronisierung", {1, 0});  // no retry; "Nein" to the first upload
  ASSERT_EQ(startDatabases(), 1);
  end();
  EXPECT_FALSE(rt::fsExists(root + "QUV-VE.MDB"));
  // Compared byte for byte: after the refusal no claim, lock or history entry may have reached the
  // server.
  EXPECT_EQ(slurp(root + "control.xml"), controlXml(spec));

  // Meanwhile another computer put a database there: the end only warns.
  makeDatabase(root + "QUV-VE.MDB", "fremd");
  std::string before = slurp(root + "QUV-VE.MDB");
  shown.clear();
  // A new run state with local revision 0. The start is left out on purpose, so the end hook has
  // to find the foreign database itself.
  computer("anna@pc1", dataDir() + "pc1/QUV.MDB");
  dbcloudHookAfterDbFree();
  EXPECT_EQ(slurp(root + "QUV-VE.MDB"), before);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(texts(shown[0])[0],
            "Es existiert bereits eine Datenbank auf dem Server, die lokal (noch) nicht bekannt ist.");
}

// A download that is cut short or is not a SQLite file must not replace the local database, must
// not claim the server's copy and must not lead to an upload at the end.
TEST_F(DbcloudTest, BrokenCopiesLeaveTheLocalDatabaseAndAreNotOverwritten) {
  struct Case {
    const char* name;
    std::vector<std::string> server;
    bool access;  // the server holds a file of another format
  } cases[] = {{"abgeschnitten", {"--cut-after", "9000"}, false}, {"Access-Datei", {}, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The truncation is an option of the server process, so each case needs a server of its own.
    ftpd.stop();
    serve(c.server);
    if (c.access) {
      // The length 20 is given because the text contains zero bytes; without it the string would
      // end at the first one.
      std::string mdb("\x00\x01\x00\x00Standard Jet DB\x00", 20);
      mdb += std::string(20000, 'j');
      ASSERT_TRUE(rt::fsWriteFileAtomic(root + "QUV-VE.MDB", mdb));
    } else {
      // The cut case comes first, while the path is still free; the other case simply overwrites
      // the file.
      makeDatabase(root + "QUV-VE.MDB", "server");
      // A file of 9000 bytes or less would pass the cut unharmed, and the case would test nothing.
      ASSERT_GT(rt::fsSize(root + "QUV-VE.MDB"), 9000);
    }
    ASSERT_TRUE(rt::fsWriteFileAtomic(root + "control.xml", controlXml({})));
    std::string local = freshLocal(7);
    std::string localBefore = slurp(local), serverBefore = slurp(root + "QUV-VE.MDB");
    answer("QUVCloudDB – Synchronisierung", {1});

    dbcloudHookBeforeDbInit();
    EXPECT_EQ(slurp(local), localBefore);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(texts(shown[0])[0], "Beim Herunterladen der Datenbank ist ein Fehler aufgetreten.");
    // No temporary upload file is left on the server, and below none of the download beside the
    // local database.
    EXPECT_EQ(serverFiles(std::string()), (std::vector<std::string>{"QUV-VE.MDB", "control.xml"}));
    std::vector<std::string> beside;
    for (const rt::FsEntry& e : rt::fsList(dataDir() + "pc1/")) beside.push_back(e.name);
    EXPECT_EQ(beside, std::vector<std::string>{"QUV.MDB"});

    dbcloudHookAfterDbFree();
    EXPECT_EQ(slurp(root + "QUV-VE.MDB"), serverBefore);
    // Lock open and revision still 7: the claim follows a good download and was therefore not
    // made.
    EXPECT_EQ(attr(serverControl(), "blocked", "is"), "0");
    EXPECT_EQ(attr(serverControl(), "database", "revision"), "7");
  }
}

// The program's version is 10. A minimum of 11 is refused outright as newer, and 8 is older and
// leads to a question, which is cancelled here; both end without a transfer in either direction.
TEST_F(DbcloudTest, RefusedVersionsDownloadNothingAndUploadNothing) {
  struct Case {
    const char* minversion;
    const char* firstText;
  } cases[] = {
      {"11",
       "Die Datenbank aus QUVCloudDB wurde mit einer neueren Version von QUV geöffnet und kann mit dieser "
       "Version nicht verwendet werden."},
      {"8",
       "Die Datenbank aus QUVCloudDB muss aktualisiert werden, um mit der lokal installierten Version von "
       "QUV verwendet werden zu können."},
  };
  serve();
  makeDatabase(root + "QUV-VE.MDB", "server");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.minversion);
    ControlSpec spec;
    spec.minversion = c.minversion;
    ASSERT_TRUE(rt::fsWriteFileAtomic(root + "control.xml", controlXml(spec)));
    std::string local = freshLocal(7);
    answer("QUVCloudDB – Datenbankversion", {0});  // "Abbrechen" where asked
    EXPECT_EQ(dbcloudSyncAtStart(), 0);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].heading, "QUVCloudDB – Datenbankversion");
    EXPECT_EQ(texts(shown[0])[0], c.firstText);
    // Where the question was not asked its answer is still queued; it must not serve the next
    // round.
    answers.clear();
    EXPECT_EQ(marker(local), "lokal");
    // The 1 means that the end has nothing left to do, not that something was uploaded; the two
    // checks below show that.
    EXPECT_EQ(dbcloudUploadAtEnd(), 1);
    EXPECT_EQ(marker(root + "QUV-VE.MDB"), "server");
    EXPECT_EQ(slurp(root + "control.xml"), controlXml(spec));
  }
}

// A lock under one's own identity, as a run that never finished leaves it. The start returns 0
// with either answer; the answer decides whether the end uploads the local database and opens the
// lock, or leaves the server alone.
TEST_F(DbcloudTest, OwnLeftOverLockIsLiftedOrKept) {
  serve();
  makeDatabase(root + "QUV-VE.MDB", "server");
  for (std::int64_t lift : {1, 0}) {
    SCOPED_TRACE(lift);
    ControlSpec spec;
    spec.blocked = "is=\"1\" by=\"anna@pc1\" timestamp=\"2024-07-27;15:30:12\"";
    spec.history = 1;
    ASSERT_TRUE(rt::fsWriteFileAtomic(root + "control.xml", controlXml(spec)));
    std::string local = freshLocal(7);
    answer("QUVCloudDB – In Bearbeitung", {lift});
    EXPECT_EQ(dbcloudSyncAtStart(), 0);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(texts(shown[0]),
              (std::vector<std::string>{"Die Datenbank wird vom aktuellen Benutzer blockiert.",
                                        "Soll die Blockade aufgehoben werden?"}));
    EXPECT_EQ(attr(serverControl(), "blocked", "is"), "1");  // nothing uploaded yet
    EXPECT_EQ(dbcloudUploadAtEnd(), 1);
    EXPECT_EQ(marker(root + "QUV-VE.MDB"), lift ? "lokal" : "server");
    EXPECT_EQ(attr(serverControl(), "blocked", "is"), lift ? "0" : "1");
    if (!lift) {
      EXPECT_EQ(slurp(root + "control.xml"), controlXml(spec));
    }
    // The server's file may now hold the uploaded copy; makeDatabase needs a free path for the
    // next round.
    rt::fsDelete(root + "QUV-VE.MDB");
    makeDatabase(root + "QUV-VE.MDB", "server");
  }
}

// After uploading its claim the program reads the control file again to see whether the claim
// stood. The rival's file is put in place between these two transfers, so the second read finds
// bert@pc2.
TEST_F(DbcloudTest, ClaimLostToAnotherComputerAtTheSameMoment) {
  serve();
  makeDatabase(root + "QUV-VE.MDB", "server");
  ASSERT_TRUE(rt::fsWriteFileAtomic(root + "control.xml", controlXml({})));
  computer("anna@pc1", dataDir() + "pc1/QUV.MDB", 7);
  // Right after this computer uploaded its claim, the other one's claim lands on the server.
  std::string rival = controlXml({"8", "10", "is=\"1\" by=\"bert@pc2\" timestamp=\"2024-07-27;15:30:12\"", 0});
  // Follows the transfer by its status texts: 1 when the control file update begins, 2 when the
  // file is being sent, 3 when the next connection opens. Writing at step 3 is late enough not to
  // be overwritten by the claim. A change to these texts breaks the sequence.
  int uploads = 0;
  sysSetStatusHandler([&](const std::string& text) {
    status.push_back(text);
    if (text == "QUVCloudDB: Kontrolldatei aktualisieren...") uploads = 1;
    if (uploads == 1 && text == "Datei wird übertragen...") uploads = 2;
    if (uploads == 2 && text == "Verbindung zum FTP-Server wird hergestellt...") {
      uploads = 3;
      ASSERT_TRUE(rt::fsWriteFileAtomic(root + "control.xml", rival));
    }
  });
  EXPECT_EQ(dbcloudSyncAtStart(), 0);
  // Proves that the rival's file was really written; without it the checks below would say nothing
  // about the race.
  EXPECT_EQ(uploads, 3);
  const DbCapturedShow* lock = box("QUVCloudDB – In Bearbeitung");
  ASSERT_NE(lock, nullptr);
  EXPECT_EQ(texts(*lock)[1], "Blockierender Benutzer: bert@pc2");
  EXPECT_EQ(texts(*lock)[2], "Zeitstempel: 27.07.2024 15:30:12");
  // The lost claim is taken back: no claim of its own, and the local revision returns from 8 to 7.
  EXPECT_EQ(dbDatabaseVe().iCloudOwnClaim, 0);
  EXPECT_EQ(dbDatabaseVe().iCloudRevision, 7);
  EXPECT_EQ(dbcloudUploadAtEnd(), 1);
  EXPECT_EQ(slurp(root + "control.xml"), rival);
  EXPECT_EQ(marker(root + "QUV-VE.MDB"), "server");
}

// The claim of this run never reached the server (its control upload failed and the retry was
// declined). At the end the database goes up only when nobody claimed the copy meanwhile.
TEST_F(DbcloudTest, ClaimThatNeverReachedTheServerUploadsOnlyOverAnUntouchedCopy) {
  // In the last case the lock is open again and the revision is 8, the same number this run gave
  // its own claim. Neither value tells the two apart, yet the upload must not happen.
  struct Case {
    const char* name;
    const char* control;  // the server's control file at the end; empty: as this run left it
    bool uploads;
  } cases[] = {
      {"unberührt", "", true},
      {"übernommen", "is=\"1\" by=\"bert@pc2\" timestamp=\"2024-07-27;15:30:12\"", false},
      {"übernommen und freigegeben", "is=\"0\" by=\"\" timestamp=\"\"", false},
  };
  serve();
  // A port with no server behind it: one is started to get a free port, and the object goes out of
  // scope with the block.
  int dead = 0;
  {
    testservers::Server gone;
    ASSERT_TRUE(gone.start("ftpd.py", {"--root", root, "--user", kUser, "--password", kPass}));
    dead = gone.port();
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (rt::fsExists(root + "QUV-VE.MDB")) rt::fsDelete(root + "QUV-VE.MDB");
    makeDatabase(root + "QUV-VE.MDB", "server");
    ASSERT_TRUE(rt::fsWriteFileAtomic(root + "control.xml", controlXml({})));
    std::string local = freshLocal(7);
    // The server goes out of reach just when the claim is to be uploaded.
    sysSetStatusHandler([&](const std::string& text) {
      // Switching the port at this text lets the downloads before it succeed and makes just the
      // upload of the claim fail.
      if (text == "QUVCloudDB: Kontrolldatei aktualisieren...") dbDatabaseVe().iCloudPort = dead;
    });
    answer("QUVCloudDB – Synchronisierung", {1});
    dbcloudHookBeforeDbInit();
    // The handler goes before the port is restored; otherwise the same status text at the end
    // would switch to the dead port again.
    sysSetStatusHandler({});
    dbDatabaseVe().iCloudPort = ftpd.port();
    // The run still holds its claim locally, while the server's file shows an open lock; the end
    // has to settle this difference.
    ASSERT_EQ(dbDatabaseVe().iCloudOwnClaim, 1);
    EXPECT_EQ(attr(serverControl(), "blocked", "is"), "0");
    {
      rt::DbHandle db = rt::dbOpen(local);
      ASSERT_TRUE(rt::dbExec(*db, "UPDATE marke SET text = 'anna'"));
      rt::dbClose(*db);
    }
    // Meanwhile another computer claimed revision 8 and put its database up.
    std::string rival;
    // An empty control text means that the server stays as it is; otherwise both of its files are
    // replaced.
    if (*c.control) {
      rival = controlXml({"8", "10", c.control, 0});
      ASSERT_TRUE(rt::fsWriteFileAtomic(root + "control.xml", rival));
      rt::fsDelete(root + "QUV-VE.MDB");
      makeDatabase(root + "QUV-VE.MDB", "bert");
    }
    shown.clear();
    dbcloudHookAfterDbFree();
    rt::XmlDocument doc = serverControl();
    if (c.uploads) {
      EXPECT_EQ(marker(root + "QUV-VE.MDB"), "anna");
      EXPECT_EQ(attr(doc, "database", "revision"), "8");
      EXPECT_EQ(attr(doc, "blocked", "is"), "0");
      // The entry made by the local claim at the start arrives together with the upload and gets
      // its upload time there.
      ASSERT_EQ(history(doc).size(), 1u);
      EXPECT_EQ(rt::xmlAttr(history(doc)[0], "by"), "anna@pc1");
      EXPECT_TRUE(isStamp(rt::xmlAttr(history(doc)[0], "upload")));
      EXPECT_TRUE(shown.empty());
    } else {
      EXPECT_EQ(marker(root + "QUV-VE.MDB"), "bert");
      EXPECT_EQ(slurp(root + "control.xml"), rival);
      ASSERT_EQ(shown.size(), 1u);
      EXPECT_EQ(texts(shown[0])[0],
                "Die Datenbank auf dem Server wurde inzwischen von einem anderen Benutzer übernommen. Die "
                "lokale Datenbank wurde daher nicht hochgeladen.");
      // As with a claim lost at the start, the run gives up its claim and goes back to revision 7.
      EXPECT_EQ(dbDatabaseVe().iCloudOwnClaim, 0);
      EXPECT_EQ(dbDatabaseVe().iCloudRevision, 7);
    }
  }
}

// This run claimed at start; another computer took the lock over from its configuration page while
// this one worked. The end must not overwrite that computer's copy.
TEST_F(DbcloudTest, ClaimTakenOverMeanwhileUploadsNothingAtTheEnd) {
  serve();
  makeDatabase(root + "QUV-VE.MDB", "server");
  ASSERT_TRUE(rt::fsWriteFileAtomic(root + "control.xml", controlXml({})));
  std::string local = freshLocal(7);
  ASSERT_EQ(dbcloudSyncAtStart(), 1);
  // This run claimed 8; the takeover made it 9 and put another name into the lock.
  std::string rival = controlXml({"9", "10", "is=\"1\" by=\"bert@pc2\" timestamp=\"2024-07-27;15:30:12\"", 0});
  ASSERT_TRUE(rt::fsWriteFileAtomic(root + "control.xml", rival));
  std::string serverBefore = slurp(root + "QUV-VE.MDB");
  // A takeover is a settled end and returns 1, while the unreadable server further down returns 0.
  EXPECT_EQ(dbcloudUploadAtEnd(), 1);
  EXPECT_EQ(slurp(root + "QUV-VE.MDB"), serverBefore);
  EXPECT_EQ(slurp(root + "control.xml"), rival);
  EXPECT_EQ(dbcloudGetBlock(), "bert@pc2|2024-07-27;15:30:12");  // the document shows the server's state

  // The server cannot be read at the end: nothing goes up, and the retry is offered.
  std::string own = freshLocal(7);
  // Back to the unlocked revision 7, so that the second part can claim again after the rival's
  // lock.
  ASSERT_TRUE(rt::fsWriteFileAtomic(root + "control.xml", controlXml({})));
  ASSERT_EQ(dbcloudSyncAtStart(), 1);
  ftpd.stop();
  EXPECT_EQ(dbcloudUploadAtEnd(), 0);
  EXPECT_EQ(marker(root + "QUV-VE.MDB"), "server");
}

// The login starts in "sub", so the client's file names are relative to that folder. The ten old
// entries also check that the limit holds through a real download and upload.
TEST_F(DbcloudTest, LoginFolderBelowTheRootHoldsBothFiles) {
  serve({"--login", "sub"});
  makeDatabase(root + "sub/QUV-VE.MDB", "server");
  ControlSpec spec;
  spec.history = 10;
  ASSERT_TRUE(rt::fsWriteFileAtomic(root + "sub/control.xml", controlXml(spec)));
  computer("anna@pc1", dataDir() + "pc1/QUV.MDB", 7);
  ASSERT_EQ(dbcloudSyncAtStart(), 1);
  EXPECT_EQ(marker(dataDir() + "pc1/QUV.MDB"), "server");
  {
    std::string local = dataDir() + "pc1/QUV.MDB";
    // Edits the file directly, outside the program's own connection, and closes it so that the
    // change is in the file before the upload.
    rt::DbHandle db = rt::dbOpen(local);
    ASSERT_TRUE(rt::dbExec(*db, "UPDATE marke SET text = 'neu'"));
    rt::dbClose(*db);
  }
  EXPECT_EQ(dbcloudUploadAtEnd(), 1);
  EXPECT_EQ(marker(root + "sub/QUV-VE.MDB"), "neu");
  rt::XmlDocument doc = serverControl("sub/");
  std::vector<rt::XmlNode*> entries = history(doc);
  ASSERT_EQ(entries.size(), 10u);
  EXPECT_EQ(rt::xmlAttr(entries[0], "by"), "anna@pc1");
  EXPECT_EQ(rt::xmlAttr(entries[0], "revision"), "8");
  EXPECT_EQ(rt::xmlAttr(entries[1], "by"), "alt1@pc");
  EXPECT_EQ(rt::xmlAttr(entries[9], "by"), "alt9@pc");
  // Nothing may land in the root itself, which would happen if the client addressed its files from
  // there.
  EXPECT_TRUE(serverFiles().empty());
}

TEST_F(DbcloudTest, UnreachableServerOffersTheRetryAndUploadsNothing) {
  serve();
  int port = ftpd.port();
  ftpd.stop();
  computer("anna@pc1", dataDir() + "pc1/QUV.MDB", 7);
  // Set again after computer(), which took the port from a server already stopped.
  dbDatabaseVe().iCloudPort = port;
  makeDatabase(dataDir() + "pc1/QUV.MDB", "lokal");
  // The first two answers belong to the start, the third to the question at the end; all three
  // share one heading.
  answer("QUVCloudDB – Synchronisierung", {0, 1, 1});  // retry once, then no more retries
  dbcloudHookBeforeDbInit();
  // Each box says what the FTP client found, in its own words, before the copy's own message.
  const std::string noServer = "Keine Verbindung zum FTP-Server \"127.0.0.1\"";
  // Checks the two lines of the FTP client first and then the exact remaining lines. The
  // connection error is compared by its beginning, since the system's reason may follow it.
  auto saysWhy = [&](const DbCapturedShow& box, const std::vector<std::string>& tail) {
    std::vector<std::string> said = texts(box);
    ASSERT_EQ(said.size(), 2 + tail.size());
    EXPECT_EQ(said[0], "Beim Herstellen der Verbindung über FTP trat ein Fehler auf.");
    EXPECT_EQ(said[1].rfind(noServer, 0), 0u) << said[1];
    EXPECT_EQ(std::vector<std::string>(said.begin() + 2, said.end()), tail);
  };
  // Two boxes from the start: the first attempt and the one retry.
  ASSERT_EQ(shown.size(), 2u);
  saysWhy(shown[0], {"Beim Beziehen der Kontrolldatei ist ein Fehler aufgetreten.", "Synchronisierung erneut versuchen?"});
  // The end cannot check for a first upload either; "Nein" ends it.
  dbcloudHookAfterDbFree();
  ASSERT_EQ(shown.size(), 3u);
  saysWhy(shown[2], {"Beim Prüfen des erstmaligen Hochladens der Datenbank ist ein Fehler aufgetreten.",
                     "Hochladen erneut versuchen?"});
  // Nothing of it waits for the box of the next transfer, such as a portal document's.
  for (const DbCapturedMessage& m : added) EXPECT_NE(m.key, "ftp") << m.text;
}

// A server reached whose login folder holds no control file: the box says so and what to do (the
// program never creates the file), and nothing is put on the server.
TEST_F(DbcloudTest, AServerWithoutControlFileIsSaidWithWhatToDo) {
  serve();
  computer("anna@pc1", dataDir() + "pc1/QUV.MDB", 7);
  makeDatabase(dataDir() + "pc1/QUV.MDB", "lokal");
  answer("QUVCloudDB – Synchronisierung", {1});  // no retry
  dbcloudHookBeforeDbInit();
  ASSERT_EQ(shown.size(), 1u);
  std::vector<std::string> said = texts(shown[0]);
  // Guards the step three back from the end below. Lines of the FTP client may come before these
  // three and are not compared.
  ASSERT_GE(said.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(said.end() - 3, said.end()),
            (std::vector<std::string>{
                "Beim Beziehen der Kontrolldatei ist ein Fehler aufgetreten.",
                "Auf dem FTP-Server liegt keine Kontrolldatei \"control.xml\". QUV legt sie nicht selbst an: Legen "
                "Sie die Kontrolldatei von QUVCloudDB in den Ordner, in dem die FTP-Anmeldung beginnt, oder prüfen "
                "Sie Server und Benutzer in den Datenbankeinstellungen.",
                "Synchronisierung erneut versuchen?"}));
  EXPECT_EQ(marker(dataDir() + "pc1/QUV.MDB"), "lokal");
  EXPECT_TRUE(rt::fsList(root, "*.xml").empty());
  EXPECT_FALSE(rt::fsExists(root + "QUV-VE.MDB"));
}

// Two calls with the same prefix must give two different files, as two runs within the same minute
// would ask for the same name.
TEST_F(DbcloudTest, PrivateTemporaryFilesAreNew) {
  std::string prefix = dataDir() + "quv-clouddb-control-2407271530-";
  std::string a = rt::fsCreatePrivateTemp(prefix, ".xml");
  std::string b = rt::fsCreatePrivateTemp(prefix, ".xml");
  ASSERT_FALSE(a.empty());
  ASSERT_NE(a, b);
  EXPECT_EQ(a.substr(0, prefix.size()), prefix);
  EXPECT_EQ(a.substr(a.size() - 4), ".xml");
  struct stat info {};
  ASSERT_EQ(::stat(a.c_str(), &info), 0);
  // The mask removes the file type bits; 0600 leaves reading and writing to the owner alone,
  // whatever the umask of the test run.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  // The file already exists, empty, when the name is returned, so the name is taken from then on.
  EXPECT_EQ(info.st_size, 0);
}

}  // namespace
