// Backup sets: archives and descriptions, database snapshots, listing, pruning, the backups at
// start, and restores that keep the old file whenever something fails.
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <functional>
#include <mutex>
#include <thread>

#include "../common/module_test.h"
#include "db/backup.h"
#include "db/dbconfig.h"
#include "db_test.h"
#include "rt/date.h"
#include "rt/xml.h"
#include "rt/zip.h"

namespace {

std::vector<std::string> gHooks;
void testHookBackupSaved() {
  gHooks.push_back("BackupSaved");
}
void testHookExternalFileSave() {
  gHooks.push_back("ExternalFileSave");
}
void testHookExternalFileOpen() {
  gHooks.push_back("ExternalFileOpen");
}

// Watches a folder while a test runs: every name that is created or moved in, with its mode
// looked at right away (-1 when it was gone before).
class FolderWatch {
 public:
  struct Seen {
    std::string name;
    bool created = false;  // created under this name, not renamed to it
    int mode = -1;
  };
  explicit FolderWatch(const std::string& dir) : dir_(dir) {
    fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd_ >= 0 && ::inotify_add_watch(fd_, dir.c_str(), IN_CREATE | IN_MOVED_TO) >= 0)
      thread_ = std::thread([this] {
        while (!stop_) read(50);
        read(0);
      });
  }
  ~FolderWatch() { finish(); }
  bool ok() const { return thread_.joinable(); }
  std::vector<Seen> finish() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    return seen_;
  }

 private:
  void read(int timeoutMs) {
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, timeoutMs) <= 0) return;
    alignas(inotify_event) char buf[8192];
    ssize_t n = ::read(fd_, buf, sizeof buf);
    for (char* q = buf; n > 0 && q < buf + n;) {
      auto* ev = reinterpret_cast<inotify_event*>(q);
      if (ev->len) {
        Seen s;
        s.name = ev->name;
        s.created = (ev->mask & IN_CREATE) != 0;
        struct stat st {};
        if (::lstat((dir_ + s.name).c_str(), &st) == 0) s.mode = static_cast<int>(st.st_mode & 0777);
        seen_.push_back(s);
      }
      q += sizeof(inotify_event) + ev->len;
    }
  }
  std::string dir_;
  int fd_ = -1;
  std::atomic<bool> stop_{false};
  std::thread thread_;
  std::vector<Seen> seen_;
};

class BackupTest : public DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    dbconfigReset();
    gHooks.clear();
    prefsDefine();
    prefsValidate();
    dbconfigDefaults();
    sysAddModule("test");
    sysRegisterProc("testHookBackupSaved()", &testHookBackupSaved);
    sysRegisterProc("testHookExternalFileSave()", &testHookExternalFileSave);
    sysRegisterProc("testHookExternalFileOpen()", &testHookExternalFileOpen);
  }
  void TearDown() override {
    dbconfigReset();
    DbTest::TearDown();
  }

  std::string folder() const { return dataDir() + "backup/"; }
  std::vector<std::string> files() const {
    std::vector<std::string> out;
    for (const rt::FsEntry& e : rt::fsList(folder())) out.push_back(e.name);
    return out;
  }
  // The one set of a kind made by the test.
  std::string onlySet(const std::string& prefix) const {
    std::string found;
    for (const std::string& f : files())
      if (f.rfind(prefix, 0) == 0 && rt::fsExtension(f) == "zip") {
        EXPECT_TRUE(found.empty()) << "second set " << f;
        found = f.substr(0, f.size() - 4);
      }
    return found;
  }
  std::vector<std::string> messages(std::int64_t kind) const {
    std::vector<std::string> out;
    for (const DbCapturedMessage& m : added)
      if (m.key == "backup" && m.kind == kind) out.push_back(m.text);
    return out;
  }
  bool said(const std::string& part) const {
    for (const DbCapturedMessage& m : added)
      if (m.key == "backup" && m.text.find(part) != std::string::npos) return true;
    return false;
  }
  static std::int64_t stampNow(int plusSeconds = 0) {
    rt::DateTime t = rt::dateFromEpoch(rt::dateToEpoch(rt::dateNow()) + plusSeconds);
    return std::stoll(rt::dateFormat("%yy%mm%dd%hh%ii%ss", t));
  }
  std::string clubValue(const std::string& typ) {
    std::vector<std::string> v = column(clubPath(), "SELECT wert FROM info WHERE typ = '" + typ + "'");
    return v.empty() ? "" : v.front();
  }
  void setClubValue(const std::string& typ, const std::string& wert) {
    dbSelect(DB_CLUB);
    ASSERT_EQ(dbExecute("DELETE FROM info WHERE typ = ?", "", 1, -1, {typ}), 1);
    ASSERT_EQ(dbExecute("INSERT INTO info (typ, wert) VALUES (?, ?)", "", 1, -1, {typ, wert}), 1);
  }
  static void setCompetitionValue(const std::string& v) {
    dbSelect(DB_COMPETITION);
    ASSERT_EQ(dbExecute("DELETE FROM info WHERE typ = 'Marke'", "", 1), 1);
    ASSERT_EQ(dbExecute("INSERT INTO info (typ, wert) VALUES ('Marke', ?)", "", 1, -1, {v}), 1);
  }
  // The names of an archive's entries in its order; none when it cannot be read.
  static std::vector<std::string> entryNames(const std::string& zip) {
    std::vector<rt::ZipEntry> entries;
    EXPECT_TRUE(rt::zipList(zip, entries)) << zip;
    std::vector<std::string> names;
    for (const rt::ZipEntry& e : entries) names.push_back(e.name);
    return names;
  }
  // A database set made now, renamed to a fixed stamp.
  std::string makeDatabaseSet(std::int64_t stamp) {
    added.clear();
    EXPECT_EQ(_backupSave(1), 1);
    std::string made = onlySet("quv-db-");
    std::string name = "quv-db-" + std::to_string(stamp);
    EXPECT_TRUE(rt::fsMove(folder() + made + ".zip", folder() + name + ".zip"));
    EXPECT_TRUE(rt::fsMove(folder() + made + ".xml", folder() + name + ".xml"));
    added.clear();
    gHooks.clear();
    return folder() + name;
  }
  void writeFile(const std::string& path, const std::string& data) {
    ASSERT_TRUE(rt::fsWriteFileAtomic(path, data));
  }
  // A complete set under a name of the test's choice: a readable archive and its description.
  void writeSet(const std::string& name) {
    rt::fsMakeDirs(folder());
    ASSERT_TRUE(rt::zipCreate(folder() + name + ".zip", {{"quv-texts.xml", "", "<texte/>"}}));
    ASSERT_TRUE(backupWriteInit({{1, "quv-texts.xml", "/alt/quv-texts.xml"}}, folder() + name + ".xml"));
  }
  static long otherPid() { return ::getpid() == 4242 ? 4243 : 4242; }
};

TEST_F(BackupTest, DatabaseSetInFreshFolderIsAConsistentSnapshot) {
  ASSERT_EQ(startDatabases(), 1);
  // Rows written since the last checkpoint live only in the write-ahead log.
  setClubValue("Marke", "im Protokoll");
  std::string raw = dataDir() + "raw-copy.mdb";
  ASSERT_TRUE(rt::fsCopy(clubPath(), raw));
  EXPECT_TRUE(column(raw, "SELECT wert FROM info WHERE typ = 'Marke'").empty())
      << "a byte copy of the open file would lose the row";

  ASSERT_FALSE(rt::fsExists(folder()));
  ASSERT_EQ(_backupSave(1), 1);
  EXPECT_TRUE(messages(2).empty());
  std::string set = onlySet("quv-db-");
  ASSERT_FALSE(set.empty());
  EXPECT_EQ(files(), (std::vector<std::string>{set + ".xml", set + ".zip"}));  // no temporary file left
  EXPECT_EQ(gHooks, (std::vector<std::string>{"BackupSaved"}));
  EXPECT_EQ(messages(1), (std::vector<std::string>{"Neue Sicherungskopie erzeugt: " + folder() + set}));

  std::vector<rt::ZipEntry> entries;
  ASSERT_TRUE(rt::zipList(folder() + set + ".zip", entries));
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].name, "QUV.MDB");
  EXPECT_EQ(entries[1].name, "QUV-WK.MDB");
  std::string copy = dataDir() + "aus-sicherung.mdb";
  ASSERT_TRUE(rt::zipExtractFile(folder() + set + ".zip", "QUV.MDB", copy));
  EXPECT_EQ(column(copy, "SELECT wert FROM info WHERE typ = 'Marke'"),
            (std::vector<std::string>{"im Protokoll"}));
  EXPECT_EQ(column(copy, "PRAGMA integrity_check"), (std::vector<std::string>{"ok"}));

  std::vector<BACKUP_INIT> list;
  ASSERT_TRUE(backupReadInit(list, folder() + set + ".xml"));
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].iType, 0);
  EXPECT_EQ(list[0].zImage, "QUV.MDB");
  EXPECT_EQ(list[0].zOrigin, clubPath());
  EXPECT_EQ(list[1].iType, 1);
  EXPECT_EQ(list[1].zOrigin, competitionPath());
}

TEST_F(BackupTest, FolderThatCannotBeMadeGivesTheErrorAndNothingElse) {
  writeFile(dataDir() + "datei", "x");
  dbconfigBackup().zPath = "%ANWENDUNGSDATEN%datei/backup/";
  EXPECT_EQ(_backupSave(0), 0);
  EXPECT_EQ(messages(2), (std::vector<std::string>{"Erzeugen des Sicherungs-Archivs nicht möglich."}));
  EXPECT_TRUE(messages(1).empty());
  EXPECT_TRUE(gHooks.empty());
}

TEST_F(BackupTest, SettingsSetInCategoryOrderPrivateAndDescribedExactly) {
  prefsStr("Ländercodes-Pfad", 1, dataDir() + "laender.csv");
  prefsStr("Textbaustein-Pfad", 1, dataDir() + "fehlt.xml");
  prefsStr("Mailaccount-Pfad", 1, dataDir() + "konten/mail.xml");
  prefsStr("Textbaustein-Pfad-Eigen", 1, dataDir() + "eigene.xml");
  rt::fsMakeDirs(dataDir() + "konten");
  rt::fsMakeDirs(dataDir() + "update");
  writeFile(dataDir() + "laender.csv", "Deutschland;GER\n");
  writeFile(dataDir() + "konten/mail.xml", "<konten pass='geheim'/>");
  writeFile(dataDir() + "eigene.xml", "<eigene/>");

  ASSERT_EQ(_backupSave(0), 1);
  std::string set = onlySet("quv-st-");
  EXPECT_EQ(entryNames(folder() + set + ".zip"), (std::vector<std::string>{"laender.csv", "eigene.xml", "mail.xml"}));
  // The archive carries the mail passwords.
  struct stat info {};
  ASSERT_EQ(::stat((folder() + set + ".zip").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);

  rt::XmlDocument doc;
  ASSERT_TRUE(rt::xmlParseFile(folder() + set + ".xml", doc));
  rt::XmlNode* root = rt::xmlRoot(doc);
  ASSERT_EQ(root->attrs.size(), 3u);
  EXPECT_EQ(root->attrs[0].name, "type");
  EXPECT_EQ(root->attrs[0].value, "backup");
  EXPECT_EQ(root->attrs[1].name, "quvversion");
  EXPECT_EQ(root->attrs[2].name, "updated");
  rt::XmlNode* list = rt::xmlFirstChild(root);
  ASSERT_EQ(rt::xmlName(list), "list");
  std::vector<rt::XmlNode*> els = rt::xmlChildren(list);
  ASSERT_EQ(els.size(), 3u);
  std::vector<std::string> third;
  for (rt::XmlNode* c : rt::xmlChildren(els[2])) third.push_back(rt::xmlName(c) + "=" + rt::xmlText(c));
  EXPECT_EQ(third, (std::vector<std::string>{"iType=3", "zImage=mail.xml",
                                             "zOrigin=" + dataDir() + "konten/mail.xml"}));
}

TEST_F(BackupTest, EmptySetIsMadeAndReportedButNotListed) {
  ASSERT_EQ(_backupSave(0), 1);  // no settings file exists
  std::string set = onlySet("quv-st-");
  ASSERT_FALSE(set.empty());
  EXPECT_EQ(messages(1), (std::vector<std::string>{"Neue Sicherungskopie erzeugt: " + folder() + set}));
  std::vector<BACKUP_SET> sets;
  EXPECT_EQ(backupList(sets), 1);
  EXPECT_TRUE(sets.empty());
}

TEST_F(BackupTest, TwoSetsInOneSecondGetDistinctNames) {
  rt::fsMakeDirs(folder());
  // The next seconds are taken already.
  std::vector<std::string> taken;
  for (int i = 0; i < 4; ++i) {
    std::string name = folder() + "quv-st-" + std::to_string(stampNow(i));
    writeFile(name + ".zip", "alt");
    writeFile(name + ".xml", "alt");
    taken.push_back(name);
  }
  dbconfigBackup().iMax = 10;
  ASSERT_EQ(_backupSave(0), 1);
  ASSERT_EQ(_backupSave(0), 1);
  for (const std::string& name : taken) EXPECT_EQ(slurp(name + ".zip"), "alt") << name;
  EXPECT_EQ(files().size(), 12u);
}

TEST_F(BackupTest, PruningKeepsTheNewestOfEachKind) {
  rt::fsMakeDirs(folder());
  for (const char* name : {"quv-st-240101000000", "quv-st-240301000000", "quv-st-240201000000", "quv-st-x",
                           "quv-db-230101000000", "quv-ST-200101000000", "fremd-200101000000"})
    writeSet(name);
  writeFile(folder() + "quv-st-190101000000.xml", "ohne Archiv");
  dbconfigBackup().iMax = 2;
  ASSERT_EQ(backupPrune(), 1);
  EXPECT_EQ(files(), (std::vector<std::string>{
                         "fremd-200101000000.xml", "fremd-200101000000.zip", "quv-ST-200101000000.xml",
                         "quv-ST-200101000000.zip", "quv-db-230101000000.xml", "quv-db-230101000000.zip",
                         "quv-st-190101000000.xml", "quv-st-240201000000.xml", "quv-st-240201000000.zip",
                         "quv-st-240301000000.xml", "quv-st-240301000000.zip"}));
}

TEST_F(BackupTest, KilledBackupsNeverPushGoodSetsOut) {
  // Three good sets, then what killed backups leave: empty archives without description (an
  // older version made those first), an archive still under its temporary name, an archive
  // whose description was not written yet, a description of another kind's broken archive.
  for (const char* name : {"quv-st-240101000000", "quv-st-240102000000", "quv-st-240103000000"})
    writeSet(name);
  const std::vector<std::string> broken = {
      "quv-st-240104000000.zip",
      "quv-st-240105000000.zip",
      "quv-st-240106000000.zip.tmp-" + std::to_string(otherPid()) + "-aB3xYz",
      "quv-st-240107000000.zip",
      "quv-st-240108000000.zip",
      "quv-st-240108000000.xml"};
  for (std::size_t i = 0; i < 2; ++i) writeFile(folder() + broken[i], "");
  writeFile(folder() + broken[2], "PK halb");
  ASSERT_TRUE(rt::zipCreate(folder() + broken[3], {{"quv-texts.xml", "", "<texte/>"}}));
  writeFile(folder() + broken[4], "kein Archiv");
  ASSERT_TRUE(backupWriteInit({{1, "quv-texts.xml", "/alt"}}, folder() + broken[5]));

  dbconfigBackup().iMax = 3;
  prefsStr("Textbaustein-Pfad", 1, dataDir() + "texte.xml");
  writeFile(dataDir() + "texte.xml", "<texte/>");
  ASSERT_EQ(_backupSave(0), 1);
  std::string made;
  for (const std::string& f : files())
    if (f > "quv-st-240199" && rt::fsExtension(f) == "zip" && f.size() == 23) made = f.substr(0, 19);
  ASSERT_FALSE(made.empty());

  // The newest three good sets remain: two of the old ones and the new one. Broken files are
  // neither counted nor deleted by pruning.
  std::vector<BACKUP_SET> sets;
  ASSERT_EQ(backupList(sets), 1);
  std::vector<std::int64_t> stamps;
  for (const BACKUP_SET& set : sets) stamps.push_back(set.iStamp);
  std::sort(stamps.begin(), stamps.end());
  ASSERT_EQ(stamps.size(), 4u);  // the three good ones and the description without readable archive
  EXPECT_EQ(stamps[0], 240102000000);
  EXPECT_EQ(stamps[1], 240103000000);
  EXPECT_EQ(stamps[2], 240108000000);
  EXPECT_EQ(stamps[3], std::stoll(made.substr(7)));
  EXPECT_FALSE(rt::fsExists(folder() + "quv-st-240101000000.zip"));
  for (const std::string& b : broken) EXPECT_TRUE(rt::fsExists(folder() + b)) << b;
  for (const std::string& good :
       std::vector<std::string>{"quv-st-240102000000", "quv-st-240103000000", made}) {
    std::vector<rt::ZipEntry> entries;
    EXPECT_TRUE(rt::zipList(folder() + good + ".zip", entries)) << good;
  }
}

TEST_F(BackupTest, ArchivesAppearOnlyWhenCompleteAndDatabaseSnapshotsArePrivate) {
  ASSERT_EQ(startDatabases(), 1);
  // Enough content that the snapshot exists for a while.
  dbSelect(DB_CLUB);
  ASSERT_EQ(dbExecute("CREATE TABLE ballast (b BLOB)", "", 1), 1);
  ASSERT_EQ(dbExecute("INSERT INTO ballast SELECT randomblob(100000) FROM "
                      "(WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 30) "
                      "SELECT i FROM n)",
                      "", 1),
            1);
  prefsStr("Mailaccount-Pfad", 1, dataDir() + "mail.xml");
  writeFile(dataDir() + "mail.xml", "<konten pass='geheim'/>");
  rt::fsMakeDirs(folder());
  // With an open umask a file made the usual way would be readable by everyone.
  mode_t umask = ::umask(0);
  FolderWatch watch(folder());
  ASSERT_TRUE(watch.ok());
  int db = _backupSave(1);
  int st = _backupSave(0);
  std::vector<FolderWatch::Seen> seen = watch.finish();
  ::umask(umask);
  ASSERT_EQ(db, 1);
  ASSERT_EQ(st, 1);

  int snapshotsLookedAt = 0;
  for (const FolderWatch::Seen& f : seen) {
    SCOPED_TRACE(f.name);
    // An archive is created under a temporary name and renamed to its own when complete.
    if (rt::fsExtension(f.name) == "zip") {
      EXPECT_FALSE(f.created);
    }
    // Both kinds hold personal data: mail passwords, the club's members.
    if (f.name.find(".zip") != std::string::npos && f.mode >= 0) {
      EXPECT_EQ(f.mode, 0600);
    }
    if (f.name.find(".snapshot") != std::string::npos && f.mode >= 0) {
      ++snapshotsLookedAt;
      EXPECT_EQ(f.mode, 0600);
    }
  }
  EXPECT_GT(snapshotsLookedAt, 0);
  std::vector<rt::FsEntry> archives = rt::fsList(folder(), "*.zip");
  ASSERT_EQ(archives.size(), 2u);
  for (const rt::FsEntry& e : archives) {
    struct stat info {};
    ASSERT_EQ(::stat((folder() + e.name).c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u) << e.name;
  }
  std::vector<rt::FsEntry> left = rt::fsList(folder(), "*snapshot*");
  EXPECT_TRUE(left.empty()) << left.front().name;
}

TEST_F(BackupTest, StartRemovesWhatAKilledRunLeftAndNothingElse) {
  const std::string other = std::to_string(otherPid());
  const std::string own = std::to_string(::getpid());
  rt::fsMakeDirs(folder());
  rt::fsMakeDirs(dataDir() + "konten");
  rt::fsMakeDirs(dataDir() + "update");
  prefsStr("Mailaccount-Pfad", 1, dataDir() + "konten/mail.xml");
  struct Case {
    std::string path;
    bool removed;
  } cases[] = {
      // Settings saves of a killed run hold the passwords.
      {dataDir() + "quv-settings.xml.tmp-" + other + "-3141592653", true},
      {dataDir() + "quv-dbconfig.xml.tmp-" + other + "-27", true},
      {dataDir() + "konten/mail.xml.tmp-" + other + "-99", true},
      {dataDir() + "quv-settings.xml.tmp-" + own + "-1", false},  // a save of this run
      {dataDir() + "quv-settings.xml", false},
      {dataDir() + "notiz.tmp", false},
      {dataDir() + "konten/fremd.xml.tmp-" + other + "-99", false},  // not a file of the program
      {dataDir() + "konten/mail.xml", false},
      // The control file of a killed cloud exchange, the partial cloud download beside the
      // database (written by the FTP client into the download's own temporary), a partial
      // update download.
      {dataDir() + "quv-clouddb-control.xml.tmp-" + other + "-AbC123", true},
      {dataDir() + "QUV.MDB.tmp-" + other + "-271.tmp-" + other + "-AbC123", true},
      {dataDir() + "update/update-240101000000.zip.tmp-" + other + "-31", true},
      {dataDir() + "update/update-240101000000.zip", false},
      // Backup folder: archives being written, database snapshots, empty archives of a killed
      // older version.
      {folder() + "quv-st-240101000000.zip.tmp-aB3xYz", true},
      {folder() + "quv-db-240101000001.zip.tmp-" + other + "-aB3xYz", true},
      {folder() + "quv-db-240101000001.xml.tmp-" + other + "-12", true},
      {folder() + "quv-db-240101000001.0.snapshot", true},
      {folder() + "quv-db-240101000001.0.snapshot-journal", true},
      {folder() + "quv-db-240101000001.1.snapshot", true},
      {folder() + "quv-st-240101000002.zip", true},
      {folder() + "quv-db-240101000000.zip", false},
      {folder() + "quv-db-240101000000.xml", false},
      // Halves of sets: an empty archive with a description that cannot be read, an archive
      // without its description, a description without its archive, an unreadable archive
      // with its description.
      {folder() + "quv-db-240101000003.zip", true},
      {folder() + "quv-db-240101000003.xml", true},
      {folder() + "quv-st-240101000004.zip", true},
      {folder() + "quv-st-240101000005.xml", true},
      {folder() + "quv-db-240101000006.zip", true},
      {folder() + "quv-db-240101000006.xml", true},
      {folder() + "quv-db-240101000007.xml.bak", false},     // no name of a set
      {folder() + "fremd.zip.tmp-" + other + "-aB", false},  // the folder may be shared: sets' names only
      {folder() + "fremd.snapshot", false},
      {folder() + "quv-db-x.0.snapshot", false},
  };
  for (const Case& c : cases)
    writeFile(c.path, c.path.find("240101000002.zip") != std::string::npos ? "" : "geheim");
  writeFile(folder() + "quv-db-240101000003.zip", "");
  writeSet("quv-db-240101000000");  // a complete set
  ASSERT_TRUE(rt::zipCreate(folder() + "quv-st-240101000004.zip", {{"quv-texts.xml", "", "<texte/>"}}));
  ASSERT_TRUE(backupWriteInit({{1, "quv-texts.xml", "/alt"}}, folder() + "quv-st-240101000005.xml"));
  ASSERT_TRUE(backupWriteInit({{0, "QUV.MDB", "/alt"}}, folder() + "quv-db-240101000006.xml"));

  backupRemoveLeftovers();
  for (const Case& c : cases) EXPECT_EQ(rt::fsExists(c.path), !c.removed) << c.path;
}

TEST_F(BackupTest, RestoreKilledHalfwayIsUndoneWhenTheProgramStartsAgain) {
  ASSERT_EQ(startDatabases(), 1);
  setClubValue("Marke", "vorher");
  dbSelect(DB_COMPETITION);
  ASSERT_EQ(dbExecute("INSERT INTO info (typ, wert) VALUES ('Marke', 'wiederhergestellt')", "", 1), 1);
  dbFree();
  ASSERT_EQ(prefsExpandPath(dbDatabaseVe().zFile), clubPath());
  // Club database: killed after the old file was moved aside and before the restored one came.
  ASSERT_TRUE(rt::fsMove(clubPath(), clubPath() + ".before-restore"));
  writeFile(clubPath() + ".restore", "halb entpackt");
  writeFile(clubPath() + ".restore.tmp-" + std::to_string(otherPid()) + "-aB3xYz", "halb");
  // Competition database: killed after the restored file was in place.
  writeFile(competitionPath() + ".before-restore", "alt");
  writeFile(competitionPath() + ".before-restore-wal", "alt");

  // The next start: the backup module tidies up before the databases are opened.
  moduletest::add("backup", {{SysEvent::BeforeDbInit, &backupHookBeforeDbInit}});
  ASSERT_EQ(startDatabases(), 1);
  EXPECT_EQ(clubValue("Marke"), "vorher");
  EXPECT_EQ(column(competitionPath(), "SELECT wert FROM info WHERE typ = 'Marke'"),
            (std::vector<std::string>{"wiederhergestellt"}));
  std::vector<rt::FsEntry> left = rt::fsList(dataDir(), "*restore*");
  EXPECT_TRUE(left.empty()) << left.front().name;
}

TEST_F(BackupTest, MaxBelowOneStillKeepsTheNewSet) {
  for (std::int64_t max : {0, -3}) {
    dbconfigBackup().iMax = max;
    ASSERT_EQ(_backupSave(0), 1);
    EXPECT_EQ(files().size(), 2u) << max;
  }
}

TEST_F(BackupTest, MaxTwoWithThreeOlderSetsLeavesTheTwoNewest) {
  ASSERT_EQ(startDatabases(), 1);
  rt::fsMakeDirs(folder());
  for (const char* name : {"quv-db-240101000000", "quv-db-240102000000", "quv-db-240103000000"})
    writeSet(name);
  dbconfigBackup().iMax = 2;
  ASSERT_EQ(_backupSave(1), 1);
  std::vector<std::string> got = files();
  ASSERT_EQ(got.size(), 4u);
  EXPECT_EQ(got[0], "quv-db-240103000000.xml");
  EXPECT_EQ(got[1], "quv-db-240103000000.zip");
}

TEST_F(BackupTest, ListingReadsOnlyBackupDescriptionsWithFiles) {
  rt::fsMakeDirs(folder());
  std::vector<BACKUP_INIT> one = {{1, "quv-texts.xml", "/alt/quv-texts.xml"}};
  ASSERT_TRUE(backupWriteInit(one, folder() + "quv-st-240727153012.xml"));
  ASSERT_TRUE(backupWriteInit(one, folder() + "quv-db-240727153012.xml"));
  ASSERT_TRUE(backupWriteInit({}, folder() + "quv-st-240727153013.xml"));
  ASSERT_TRUE(backupWriteInit(one, folder() + "andere-240727153014.xml"));
  writeFile(folder() + "quv-st-240727153015.xml",
            "<quvfile type=\"settings\"><list><element><iType>0</iType></element></list></quvfile>");
  writeFile(folder() + "quv-st-240727153016.xml", "<quvfile type=\"backup\"><list>");
  std::vector<BACKUP_SET> sets;
  ASSERT_EQ(backupList(sets), 1);
  ASSERT_EQ(sets.size(), 2u);
  std::sort(sets.begin(), sets.end(),
            [](const BACKUP_SET& a, const BACKUP_SET& b) { return a.iKind < b.iKind; });
  EXPECT_EQ(sets[0].iKind, 0);
  EXPECT_EQ(sets[0].iStamp, 240727153012);
  EXPECT_EQ(sets[1].iKind, 1);
  EXPECT_EQ(sets[1].iStamp, 240727153012);
  ASSERT_EQ(sets[0].files.size(), 1u);
  EXPECT_EQ(sets[0].files[0].iType, 1);
  EXPECT_EQ(sets[0].files[0].zImage, "quv-texts.xml");
  EXPECT_EQ(sets[0].files[0].zOrigin, "/alt/quv-texts.xml");

  dbconfigBackup().zPath = "%ANWENDUNGSDATEN%fehlt/";
  EXPECT_EQ(backupList(sets), 0);
}

TEST_F(BackupTest, CategoryNames) {
  struct Case {
    std::int64_t kind, type;
    const char* name;
  } cases[] = {{0, 0, "FINA-Ländercodes"},
               {0, 1, "Textbausteine"},
               {0, 2, "Überschreibungen für Textbausteine"},
               {0, 3, "Mailaccounts"},
               {1, 0, "Vereinsdatenbank"},
               {1, 1, "Wettkampfdatenbank"},
               {1, 2, ""},
               {0, 4, ""},
               {2, 0, ""}};
  for (const Case& c : cases)
    EXPECT_EQ(backupCategoryName(c.kind, c.type), c.name) << c.kind << "/" << c.type;
}

TEST_F(BackupTest, RestoreSettingsFileGoesToTheCurrentPathAndOnlyTheChosenType) {
  prefsStr("Textbaustein-Pfad", 1, dataDir() + "texte.xml");
  prefsStr("Mailaccount-Pfad", 1, dataDir() + "mail.xml");
  writeFile(dataDir() + "texte.xml", "<texte alt/>");
  writeFile(dataDir() + "mail.xml", "<mail alt/>");
  ASSERT_EQ(_backupSave(0), 1);
  std::string set = onlySet("quv-st-");
  writeFile(dataDir() + "texte.xml", "<texte neu/>");
  writeFile(dataDir() + "mail.xml", "<mail neu/>");
  // The settings now name another place than at backup time.
  prefsStr("Mailaccount-Pfad", 1, dataDir() + "neu/mail.xml");
  added.clear();
  gHooks.clear();
  ASSERT_EQ(_backupRestore(0, std::stoll(set.substr(7)), 3), 1);
  EXPECT_EQ(slurp(dataDir() + "neu/mail.xml"), "<mail alt/>");
  EXPECT_EQ(slurp(dataDir() + "mail.xml"), "<mail neu/>");
  EXPECT_EQ(slurp(dataDir() + "texte.xml"), "<texte neu/>");
  struct stat info {};
  ASSERT_EQ(::stat((dataDir() + "neu/mail.xml").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_EQ(messages(16), (std::vector<std::string>{"Der Wiederherstellungsvorgang ist abgeschlossen."}));
  // Pending edits are saved before the files are read again.
  EXPECT_EQ(gHooks, (std::vector<std::string>{"ExternalFileSave", "ExternalFileOpen"}));

  ASSERT_EQ(_backupRestore(0, std::stoll(set.substr(7)), -1), 1);
  EXPECT_EQ(slurp(dataDir() + "texte.xml"), "<texte alt/>");
}

TEST_F(BackupTest, RestoreOfOneDatabaseBringsBackItsContentOnly) {
  ASSERT_EQ(startDatabases(), 1);
  setClubValue("Marke", "alt");
  std::string base = makeDatabaseSet(240727153012);
  setClubValue("Marke", "neu");
  dbSelect(DB_COMPETITION);
  ASSERT_EQ(dbExecute("INSERT INTO info (typ, wert) VALUES ('Marke', 'wk neu')", "", 1), 1);
  dbSelect(DB_CLUB);

  ASSERT_EQ(_backupRestore(1, 240727153012, 0), 1);
  EXPECT_TRUE(messages(2).empty());
  EXPECT_EQ(clubValue("Marke"), "alt");
  EXPECT_EQ(column(competitionPath(), "SELECT wert FROM info WHERE typ = 'Marke'"),
            (std::vector<std::string>{"wk neu"}));
  // The database is open again and stays the current connection.
  EXPECT_TRUE(dbIsOpenHandle(dbDatabaseVe().iHandle));
  EXPECT_EQ(dbCurrentConnection(), dbDatabaseVe().iHandle);
  EXPECT_EQ(dbExecute("UPDATE info SET wert = 'danach' WHERE typ = 'Marke'", "", 1), 1);
  EXPECT_FALSE(rt::fsExists(clubPath() + ".restore"));
  EXPECT_FALSE(rt::fsExists(clubPath() + ".before-restore"));
}

// The competition database on the file comes back onto the file (not onto a server).
TEST_F(BackupTest, RestoreOfTheCompetitionFileGoesToTheFile) {
  ASSERT_EQ(startDatabases(), 1);
  dbSelect(DB_COMPETITION);
  ASSERT_EQ(dbExecute("INSERT INTO info (typ, wert) VALUES ('Marke', 'wk alt')", "", 1), 1);
  makeDatabaseSet(240727153013);
  dbSelect(DB_COMPETITION);
  ASSERT_EQ(dbExecute("UPDATE info SET wert = 'wk neu' WHERE typ = 'Marke'", "", 1), 1);
  ASSERT_EQ(_backupRestore(1, 240727153013, 1), 1);
  EXPECT_TRUE(messages(2).empty()) << testing::PrintToString(messages(2));
  EXPECT_EQ(column(competitionPath(), "SELECT wert FROM info WHERE typ = 'Marke'"),
            (std::vector<std::string>{"wk alt"}));
}

TEST_F(BackupTest, DamagedArchiveKeepsTheDatabaseAndSaysSo) {
  ASSERT_EQ(startDatabases(), 1);
  setClubValue("Marke", "alt");
  std::string base = makeDatabaseSet(240727153012);
  setClubValue("Marke", "neu");
  std::string zip = slurp(base + ".zip");

  struct Case {
    const char* what;
    std::string data;
  } cases[] = {
      {"garbled content",
       [&] {
         std::string z = zip;
         for (std::size_t i = 200; i < z.size() - 200; i += 7) z[i] = static_cast<char>(z[i] ^ 0x5A);
         return z;
       }()},
      {"truncated", zip.substr(0, zip.size() / 3)},
      {"no zip", std::string("kein Archiv")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    writeFile(base + ".zip", c.data);
    added.clear();
    gHooks.clear();
    _backupRestore(1, 240727153012, -1);
    EXPECT_FALSE(messages(2).empty());
    EXPECT_TRUE(said("bleibt unverändert") || said("Es wurde keine Datei verändert."));
    EXPECT_EQ(clubValue("Marke"), "neu");
    EXPECT_TRUE(dbIsOpenHandle(dbDatabaseVe().iHandle));
    EXPECT_TRUE(dbIsOpenHandle(dbDatabaseWk().iHandle));
    std::vector<rt::FsEntry> left = rt::fsList(dataDir(), "QUV.MDB.*");
    EXPECT_TRUE(left.empty()) << left.front().name;
  }
}

TEST_F(BackupTest, UnreadableSetChangesNothing) {
  ASSERT_EQ(startDatabases(), 1);
  std::string base = makeDatabaseSet(240727153012);
  ASSERT_TRUE(rt::fsDelete(base + ".zip"));
  EXPECT_EQ(_backupRestore(1, 240727153012, -1), 0);
  EXPECT_EQ(messages(2), (std::vector<std::string>{"Lesen des Sicherungs-Archivs nicht möglich."}));
  EXPECT_TRUE(gHooks.empty());
  std::vector<BACKUP_SET> sets;
  backupList(sets);
  EXPECT_EQ(sets.size(), 1u);  // still listed

  added.clear();
  EXPECT_EQ(_backupRestore(1, 240727153099, -1), 0);
  EXPECT_EQ(messages(2),
            (std::vector<std::string>{"Lesen der Initialisierungsdatei zur Sicherungskopie nicht möglich: " +
                                      folder() + "quv-db-240727153099.xml"}));
}

TEST_F(BackupTest, EntryThatIsNoDatabaseIsRefusedBeforeTheFileIsTouched) {
  ASSERT_EQ(startDatabases(), 1);
  setClubValue("Marke", "jetzt");
  rt::fsMakeDirs(folder());
  ASSERT_TRUE(rt::zipCreate(folder() + "quv-db-240727153012.zip", {{"QUV.MDB", "", "kein SQLite"}}));
  ASSERT_TRUE(backupWriteInit({{0, "QUV.MDB", clubPath()}}, folder() + "quv-db-240727153012.xml"));
  ASSERT_EQ(_backupRestore(1, 240727153012, -1), 1);
  EXPECT_TRUE(said("Wiederherstellen der gesicherten Datei nicht möglich: QUV.MDB"));
  EXPECT_TRUE(said("bleibt unverändert"));
  EXPECT_EQ(clubValue("Marke"), "jetzt");
}

TEST_F(BackupTest, RestoredOlderDatabaseIsMigrated) {
  ASSERT_EQ(startDatabases(), 1);
  std::string old = dataDir() + "alt.mdb";
  buildFromFixture("club-v8.sql", old);
  rt::fsMakeDirs(folder());
  ASSERT_TRUE(rt::zipCreate(folder() + "quv-db-240727153012.zip", {{"QUV.MDB", old, ""}}));
  ASSERT_TRUE(backupWriteInit({{0, "QUV.MDB", clubPath()}}, folder() + "quv-db-240727153012.xml"));
  ASSERT_EQ(_backupRestore(1, 240727153012, 0), 1);
  EXPECT_TRUE(messages(2).empty());
  EXPECT_EQ(clubValue("Version"), "10");
  std::vector<std::string> cols = columnsOf(clubPath(), "adresse");
  EXPECT_NE(std::find(cols.begin(), cols.end(), "nation1"), cols.end());
}

TEST_F(BackupTest, RestoredDatabaseOfANewerLayoutPutsTheOldFileBack) {
  ASSERT_EQ(startDatabases(), 1);
  setClubValue("Marke", "jetzt");
  std::string newer = dataDir() + "neuer.mdb";
  ASSERT_TRUE(rt::fsCopy(clubPath(), newer));  // a closed copy is not needed: only the layout matters
  {
    std::string error;
    rt::DbHandle db = rt::dbOpen(newer, &error);
    ASSERT_TRUE(db) << error;
    ASSERT_TRUE(rt::dbExec(*db, "UPDATE info SET wert = '12' WHERE typ = 'Version'", {}, &error)) << error;
    rt::dbClose(*db);
  }
  rt::fsMakeDirs(folder());
  ASSERT_TRUE(rt::zipCreate(folder() + "quv-db-240727153012.zip", {{"QUV.MDB", newer, ""}}));
  ASSERT_TRUE(backupWriteInit({{0, "QUV.MDB", clubPath()}}, folder() + "quv-db-240727153012.xml"));
  ASSERT_EQ(_backupRestore(1, 240727153012, -1), 1);
  EXPECT_TRUE(
      said("Die Datenbank konnte nach dem Wiederherstellen der Sicherungskopie nicht neu geladen werden."));
  EXPECT_TRUE(dbIsOpenHandle(dbDatabaseVe().iHandle));
  EXPECT_EQ(clubValue("Marke"), "jetzt");
  EXPECT_EQ(clubValue("Version"), "10");
}

TEST_F(BackupTest, BackupsAtStartFollowTheirSettingsAndCorrectThem) {
  ASSERT_EQ(startDatabases(), 1);
  struct Case {
    std::int64_t fileStart, dbStart, interval, max;
    std::size_t stSets, dbSets;
    std::int64_t intervalAfter, maxAfter;
  } cases[] = {
      {1, 1, 0, 5, 1, 1, 0, 5},   {0, 1, 0, 5, 0, 1, 0, 5}, {0, 0, 10, 5, 0, 1, 10, 5},
      {0, 0, 3, 50, 0, 1, 5, 20}, {1, 0, 0, 0, 1, 0, 0, 1},
      // The ends of the short intervals, one set past the most kept.
      {0, 0, 4, 21, 0, 1, 5, 20}, {0, 0, 1, 1, 0, 1, 5, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.fileStart << c.dbStart << " " << c.interval << " " << c.max);
    rt::fsDeleteTree(folder());
    DBCONFIG_BACKUP& b = dbconfigBackup();
    b.iFileStart = c.fileStart;
    b.iDbStart = c.dbStart;
    b.iDbInterval = c.interval;
    b.iMax = c.max;
    shown.clear();
    EXPECT_EQ(backupAtStart(), 0);
    std::size_t st = 0, db = 0;
    for (const std::string& f : files()) {
      if (f.rfind("quv-st-", 0) == 0) ++st;
      if (f.rfind("quv-db-", 0) == 0) ++db;
    }
    EXPECT_EQ(st, 2 * c.stSets);
    EXPECT_EQ(db, 2 * c.dbSets);
    EXPECT_EQ(b.iDbInterval, c.intervalAfter);
    EXPECT_EQ(b.iMax, c.maxAfter);
    EXPECT_TRUE(shown.empty());  // boxes only on problems
    // Once they are made, the status line no longer says so.
    EXPECT_EQ(lastStatus(), "");
  }
  EXPECT_TRUE(statusSeen("Sicherungskopien erzeugen..."));
}

// The main window's timers as the backup starts them: the last start of each timer (its period
// and tick) and the stops, so a test runs the ticks itself.
class FakeTimers {
 public:
  struct Timer {
    std::int64_t ms = 0;
    std::function<void()> tick;
  };
  FakeTimers() {
    sysSetTimerHandlers(
        [this](std::int64_t timer, std::int64_t ms, std::function<void()> tick) {
          running[timer] = Timer{ms, std::move(tick)};
          return true;
        },
        [this](std::int64_t timer) { running.erase(timer); });
  }
  ~FakeTimers() { sysSetTimerHandlers({}, {}); }
  std::map<std::int64_t, Timer> running;
};

// A page's transaction, opened on the competition or the club connection as a save with its
// questions holds it.
struct PageTransaction {
  explicit PageTransaction(DB_DATABASE& d) : db(*dbConnection(d.iHandle)) { began = rt::dbBegin(db); }
  ~PageTransaction() {
    if (rt::dbTransactionDepth(db) > 0) rt::dbRollback(db);
  }
  rt::DbConnection& db;
  bool began = false;
};

// Tests start over: a start backup a test left pending is forgotten with its timer, so closing the
// next test's databases makes no set.
TEST_F(BackupTest, AResetForgetsAPendingStartBackup) {
  ASSERT_EQ(startDatabases(), 1);
  dbconfigBackup().iDbStart = 1;
  FakeTimers timers;
  backupHookStartFinished();
  ASSERT_EQ(timers.running.count(0), 1u);
  backupReset();
  EXPECT_EQ(timers.running.count(0), 0u);
  backupHookBeforeDbFree();
  EXPECT_FALSE(rt::fsExists(folder()));
  // Not reset, the pending backups are made before the databases close.
  backupHookStartFinished();
  backupHookBeforeDbFree();
  EXPECT_FALSE(onlySet("quv-db-").empty());
}

// Background work never runs inside a transaction a page holds open: a periodic tick, or the start
// backups' tick, while one is open (on either database) reads and writes nothing and waits; the
// tick after the commit makes the set with what was committed, and the interval runs on.
TEST_F(BackupTest, BackupsWaitWhileAPageHoldsATransactionOpenAndAreMadeAtTheNextTick) {
  ASSERT_EQ(startDatabases(), 1);
  const std::int64_t kTimer = 0, kIntervalMs = 10 * 60000;
  struct Case {
    const char* what;
    bool competition;  // the transaction is on the competition database, else on the club's
    bool atStart;      // the start backups' tick, else the periodic one
  };
  for (const Case& c : {Case{"Wettkampf, Intervall", true, false}, Case{"Verein, Intervall", false, false},
                        Case{"Wettkampf, Start", true, true}}) {
    SCOPED_TRACE(c.what);
    rt::fsDeleteTree(folder());
    DBCONFIG_BACKUP& b = dbconfigBackup();
    b.iFileStart = 0;
    b.iDbStart = 1;
    b.iDbInterval = 10;
    FakeTimers timers;
    const auto tick = [&] {
      if (c.atStart) {
        ASSERT_EQ(timers.running.count(kTimer), 1u);
        const std::function<void()> run = timers.running[kTimer].tick;  // the tick stops its timer
        run();
      } else {
        backupOnTimer();
      }
    };
    if (c.atStart) backupHookStartFinished();
    std::vector<std::string> before, during;
    {
      PageTransaction page(c.competition ? dbDatabaseWk() : dbDatabaseVe());
      ASSERT_TRUE(page.began);
      for (int i = 0; i < 2; ++i) tick();
      EXPECT_FALSE(rt::fsExists(folder()));
      EXPECT_EQ(rt::dbTransactionDepth(page.db), 1);
      // The start backups' timer stays; the periodic one looks again shortly.
      ASSERT_EQ(timers.running.count(kTimer), 1u);
      EXPECT_EQ(timers.running[kTimer].ms, c.atStart ? 100 : 10000);
      ASSERT_TRUE(rt::dbExec(page.db, "DELETE FROM info WHERE typ = 'Marke'"));
      ASSERT_TRUE(rt::dbExec(page.db, "INSERT INTO info (typ, wert) VALUES ('Marke', 'bestätigt')"));
      ASSERT_TRUE(rt::dbCommit(page.db));
    }
    tick();
    const std::string set = onlySet("quv-db-");
    ASSERT_FALSE(set.empty());
    EXPECT_TRUE(messages(2).empty()) << testing::PrintToString(messages(2));
    // The set holds the committed work of the page.
    std::vector<BACKUP_INIT> list;
    ASSERT_TRUE(backupReadInit(list, folder() + set + ".xml"));
    ASSERT_EQ(list.size(), 2u);
    const auto image = std::find_if(list.begin(), list.end(),
                                    [&](const BACKUP_INIT& r) { return r.iType == (c.competition ? 1 : 0); });
    ASSERT_NE(image, list.end());
    const std::string copy = dataDir() + "aus-sicherung.mdb";
    rt::fsDelete(copy);
    ASSERT_TRUE(rt::zipExtractFile(folder() + set + ".zip", image->zImage, copy));
    EXPECT_EQ(column(copy, "SELECT wert FROM info WHERE typ = 'Marke'"), (std::vector<std::string>{"bestätigt"}));
    // The period is the interval again (the start backups start it).
    ASSERT_EQ(timers.running.count(kTimer), 1u);
    EXPECT_EQ(timers.running[kTimer].ms, kIntervalMs);
    backupReset();
    added.clear();
  }
  // The interval set to none meanwhile: the waiting backup is made, and no timer runs on.
  FakeTimers timers;
  rt::fsDeleteTree(folder());
  {
    PageTransaction page(dbDatabaseWk());
    backupOnTimer();
    ASSERT_EQ(timers.running.count(kTimer), 1u);
    dbconfigBackup().iDbInterval = 0;
    ASSERT_TRUE(rt::dbCommit(page.db));
  }
  backupOnTimer();
  EXPECT_FALSE(onlySet("quv-db-").empty());
  EXPECT_EQ(timers.running.count(kTimer), 0u);
}

// Started with the local file while the server cannot be reached ("Mit lokaler Datei starten"),
// the setting still names the server: the set holds the local file this run works on, never an
// image said to be the server's, and is restored onto that file.
TEST_F(BackupTest, AStartWithTheLocalFileBacksUpAndRestoresTheLocalFile) {
  dbLoadProtocolPath();
  rt::DbServer away;
  away.zHost = "127.0.0.1";
  away.iPort = testdb::closedPort();
  away.zDatabase = "quv";
  away.zUser = "quv";
  away.zPassword = "geheim";
  dbUseServer(dbDatabaseWk(), away);
  answers["Datenbankserver nicht erreichbar"] = {2};  // "Mit lokaler Datei starten"
  ASSERT_EQ(dbInit(), 1);
  ASSERT_EQ(dbDatabaseWk().iServer, 1);
  ASSERT_EQ(dbDatabaseWk().zPath, competitionPath());
  setCompetitionValue("lokal");

  const std::string base = makeDatabaseSet(240727153012);
  EXPECT_EQ(entryNames(base + ".zip"), (std::vector<std::string>{"QUV.MDB", "QUV-WK.MDB"}));
  std::vector<BACKUP_INIT> list;
  ASSERT_TRUE(backupReadInit(list, base + ".xml"));
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[1].iType, 1);
  EXPECT_EQ(list[1].zOrigin, competitionPath());
  std::map<std::string, std::string> paths;
  backupFiles(BACKUP_KIND_DATABASES, paths);
  EXPECT_EQ(paths["1"], competitionPath());

  // Restored onto the local file, which the run opens again.
  setCompetitionValue("neu");
  ASSERT_EQ(_backupRestore(1, 240727153012, 1), 1);
  EXPECT_TRUE(messages(2).empty()) << testing::PrintToString(messages(2));
  EXPECT_EQ(rt::dbEngine(*dbConnection(dbDatabaseWk().iHandle)), rt::DbEngine::File);
  EXPECT_EQ(column(competitionPath(), "SELECT wert FROM info WHERE typ = 'Marke'"),
            (std::vector<std::string>{"lokal"}));
}

}  // namespace

namespace {

// The competition database on the server (the "pg." run): the database set holds a copy of it as a
// database file, restored onto the server, or opened as a file; refused while another desk works on
// it, and said when it cannot be made.
class DbServerBackupTest : public BackupTest {
 protected:
  void SetUp() override {
    if (!testdb::serverWanted()) GTEST_SKIP() << "QUV_TEST_PG nennt keinen PostgreSQL-Testserver";
    BackupTest::SetUp();
    if (IsSkipped() || HasFailure()) return;
    // The settings were read anew: the competition database on the test's server again.
    dbUseServer(dbDatabaseWk(), server_);
  }
  static std::string wkValue() {
    rt::DbQuery q = rt::dbQuery(*dbConnection(dbDatabaseWk().iHandle), "SELECT wert FROM info WHERE typ = 'Marke'");
    return q && rt::dbNext(q) ? rt::dbGetText(q, 0) : "";
  }
};

TEST_F(DbServerBackupTest, AServerMeetIsInTheSetAndComesBackOntoTheServer) {
  ASSERT_EQ(startDatabases(), 1);
  ASSERT_TRUE(onServer());
  setCompetitionValue("Müller alt");
  const std::string base = makeDatabaseSet(240727153012);
  EXPECT_EQ(entryNames(base + ".zip"), (std::vector<std::string>{"Wettkampfdatenbank-vom-Server.mdb", "QUV.MDB"}));
  // The image is a competition database file of its own: opened as a file it holds the meet.
  const std::string copy = dataDir() + "vom-server.mdb";
  ASSERT_TRUE(rt::zipExtractFile(base + ".zip", "Wettkampfdatenbank-vom-Server.mdb", copy));
  EXPECT_EQ(column(copy, "SELECT wert FROM info WHERE typ = 'Marke'"), (std::vector<std::string>{"Müller alt"}));
  EXPECT_EQ(column(copy, "PRAGMA integrity_check"), (std::vector<std::string>{"ok"}));

  // Restored onto the server: the state of the set again.
  setCompetitionValue("neu");
  ASSERT_EQ(_backupRestore(1, 240727153012, 1), 1);
  EXPECT_TRUE(messages(2).empty()) << testing::PrintToString(messages(2));
  EXPECT_EQ(wkValue(), "Müller alt");

  // Another desk works on the meet: the restore is refused and the server keeps its state.
  setCompetitionValue("neu");
  std::string error;
  rt::DbHandle other = rt::dbOpenServer(server_, &error);
  ASSERT_TRUE(other) << error;
  ASSERT_TRUE(rt::dbExec(*other, "SELECT quv_desk_here()", {}, &error)) << error;
  added.clear();
  ASSERT_EQ(_backupRestore(1, 240727153012, 1), 1);
  EXPECT_TRUE(said("andere Arbeitsplätze")) << testing::PrintToString(messages(2));
  EXPECT_TRUE(said("bleibt unverändert"));
  EXPECT_EQ(wkValue(), "neu");
}

TEST_F(DbServerBackupTest, AServerMeetThatCannotBeCopiedIsSaidToBeMissingFromTheSet) {
  ASSERT_EQ(startDatabases(), 1);
  ASSERT_TRUE(onServer());
  // The connection is gone: the set is made with the club database and says what it lacks.
  dbCloseFile(dbDatabaseWk().iHandle, dbDatabaseWk().zPath);
  added.clear();
  EXPECT_EQ(_backupSave(1), 1);
  EXPECT_TRUE(said("ist nicht in der Sicherungskopie")) << testing::PrintToString(messages(2));
}

}  // namespace
