// Every upload of the program that replaces a file on an FTP server, walked against the loopback FTP
// server that refuses the rename, breaks the data connection, or takes the data slowly while the
// user presses "Abbrechen": the file that was there stays byte-equal, no temporary file is left, the
// cause is said, and the failure is never reported as success.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <sstream>
#include <thread>
#include <chrono>

#include "app/syswait.h"
#include "db/db.h"
#include "db/dbcloud.h"
#include "meet/wklive.h"
#include "online/http.h"
#include "online/webver.h"
#include "online/webver_page.h"
#include "online_test.h"
#include "rt/db.h"
#include "rt/fs.h"
#include "tests/ui/wait_cancel.h"

namespace ftpuploads {

using onlinetest::OnlineTest;

// One upload of the program: where its file lies below the server's root, and how it is started.
struct UploadSite {
  const char* name;
  const char* source;  // the file of the program that starts it
  std::string folder;  // below the server's root, "" or ending in "/"
  std::string file;
  std::function<void()> prepare;  // sets up the site's local state (after the server started)
  std::function<bool()> upload;   // true when the upload reports success
  // Runs on a thread of its own: nobody waits for it, so there is nothing to cancel, and its
  // failure is said in the status line, not in a box.
  bool background = false;
};

// A live page handed to the background uploader; true when it reports the page uploaded, false
// once it reports the failure (it keeps retrying, so it is stopped then).
std::string g_liveStatus;  // the uploader's status line when the upload ended

bool uploadLivePage(const std::string& server) {
  wkliveUploadStart({server, "verein", "geheim", "live"}, 60000);
  // Longer than the 100 bytes after which the server breaks the data connection.
  wkliveUploadQueue({{"index.html", "<!DOCTYPE html><title>neu</title>" + std::string(3000, 'x')}});
  bool ok = false;
  for (int i = 0; i < 400; ++i) {
    if (wkliveUploadDone() > 0) {
      ok = true;
      break;
    }
    if (wkliveUploadStatus().find("fehlgeschlagen") != std::string::npos) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  g_liveStatus = wkliveUploadStatus();
  wkliveUploadStop();
  return ok;
}

class FtpUploads : public OnlineTest {
 protected:
  void SetUp() override {
    OnlineTest::SetUp();
    root = dataDir() + "ftproot/";
    document = dataDir() + "Ausschreibung.pdf";
    std::string bytes(300000, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 % 253);
    ASSERT_TRUE(rt::fsWriteFileAtomic(document, bytes));
    database = dataDir() + "pc/QUV.MDB";
    ASSERT_TRUE(rt::fsMakeDirs(dataDir() + "pc"));
    {
      rt::DbHandle db = rt::dbOpen(database);
      ASSERT_TRUE(db);
      ASSERT_TRUE(rt::dbExec(*db, "CREATE TABLE fuell (x TEXT)"));
      for (int i = 0; i < 20; ++i)
        ASSERT_TRUE(rt::dbExec(*db, "INSERT INTO fuell VALUES (?)", {std::string(500, 'f')}));
      rt::dbClose(*db);
    }
    httpRegister();
    httpSetWaitDelay(0);
  }
  void TearDown() override {
    ftpd.stop();
    dbcloudReset();
    DB_DATABASE& ve = dbDatabaseVe();
    ve.iCloudActive = 0;
    ve.zCloudServer.clear();
    sysSetWaitHandler({});
    rt::netSetIdleHook({});
    OnlineTest::TearDown();
  }

  void serve(const std::vector<std::string>& extra) {
    std::vector<std::string> args = {"--root", root, "--user", "verein", "--password", "geheim"};
    args.insert(args.end(), extra.begin(), extra.end());
    ASSERT_TRUE(ftpd.start("ftpd.py", args));
    webverSetFtpPort(ftpd.port());
    prefsStr("Portal-FTP-Server", 1, "127.0.0.1");
    prefsStr("Portal-FTP-Benutzer", 1, "verein");
    prefsStr("Portal-FTP-Passwort", 1, "geheim");
    DB_DATABASE& ve = dbDatabaseVe();
    ve.zFile = database;
    ve.iCloudActive = 1;
    ve.iCloudType = 1;
    ve.zCloudServer = "127.0.0.1";
    ve.zCloudUser = "verein";
    ve.zCloudPass = "geheim";
    ve.iCloudPort = ftpd.port();
  }

  // The names in a folder of the server.
  std::set<std::string> listed(const std::string& folder) const {
    std::set<std::string> names;
    for (const rt::FsEntry& e : rt::fsList(root + folder)) names.insert(e.name);
    return names;
  }
  // The message was gathered or shown in a box.
  bool said(const std::string& text) const {
    for (const onlinetest::Message& m : gathered)
      if (m.text == text) return true;
    for (const onlinetest::Box& b : boxes)
      for (const onlinetest::Message& m : b.messages)
        if (m.text == text) return true;
    return false;
  }

  std::vector<UploadSite> sites() {
    return {
        {"document of a portal meet", "online/webver_page.cpp", "_files/", "v-17-as.pdf", [] {},
         [this] { return !_webverUploadRemoteFile(17, document, 0).empty(); }},
        {"cloud copy: database", "db/dbcloud.cpp", "", "QUV-VE.MDB", [] {}, [] { return dbcloudUploadDb(); }},
        {"cloud copy: control file", "db/dbcloud.cpp", "", "control.xml",
         [] {
           ASSERT_TRUE(dbcloudGetControl());
           dbcloudSetRevision(99);  // the new file differs from the old one
         },
         [] { return dbcloudPutControl(); }},
        {"live results page", "meet/wklive.cpp", "live/", "index.html", [] {},
         [this] { return uploadLivePage("127.0.0.1:" + std::to_string(ftpd.port())); }, true},
    };
  }

  std::string root, document, database;
  testservers::Server ftpd;
};

// The control file on the server before each upload: long enough that a data connection broken
// after 100 bytes breaks its upload too.
std::string oldControl() {
  std::string history;
  for (int i = 1; i <= 5; ++i)
    history += "<entry by=\"alt" + std::to_string(i) +
               "@pc\" download=\"2024-01-01;10:00:00\" upload=\"\" override=\"0\" revision=\"" +
               std::to_string(i) + "\"/>";
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<quvcloud>\n  <item id=\"database\" revision=\"7\" "
         "minversion=\"10\"/>\n  <item id=\"blocked\" is=\"0\" by=\"\" timestamp=\"\"/>\n  <list "
         "id=\"history\">" +
         history + "</list>\n</quvcloud>\n";
}

TEST_F(FtpUploads, EveryUploadKeepsTheFileThatWasThereWhateverStepFails) {
  const struct Failure {
    const char* name;
    std::vector<std::string> server;
    bool cancel;
    std::function<std::string(const UploadSite&)> cause;
  } failures[] = {
      {"rename refused at RNFR",
       {"--refuse-rename", "rnfr"},
       false,
       [](const UploadSite& s) {
         return "Der FTP-Server hat das Umbenennen der hochgeladenen Datei in " + s.file + " abgelehnt.";
       }},
      {"rename refused at RNTO",
       {"--refuse-rename", "rnto"},
       false,
       [](const UploadSite& s) {
         return "Der FTP-Server hat das Umbenennen der hochgeladenen Datei in " + s.file + " abgelehnt.";
       }},
      {"data connection broken",
       {"--break-store-after", "100"},
       false,
       [](const UploadSite&) {
         return std::string("Beim Übertragen der Datei an den FTP-Server trat ein Fehler auf.");
       }},
      {"cancelled",
       {"--store-rate", "200"},
       true,
       [](const UploadSite&) { return std::string(rt::kNetCancelled); }},
  };
  std::string old(4000, '\0');
  for (std::size_t i = 0; i < old.size(); ++i) old[i] = static_cast<char>(i * 13 % 241);
  for (const UploadSite& site : sites()) {
    for (const Failure& f : failures) {
      SCOPED_TRACE(std::string(site.name) + ", " + f.name);
      ftpd.stop();
      if (rt::fsExists(root)) {
        ASSERT_TRUE(rt::fsDeleteTree(root));
      }
      if (site.background && f.cancel) continue;
      ASSERT_TRUE(rt::fsMakeDirs(root + "_files"));
      ASSERT_TRUE(rt::fsMakeDirs(root + "live"));
      ASSERT_TRUE(rt::fsWriteFileAtomic(root + "control.xml", oldControl()));
      const std::string before = site.file == "control.xml" ? oldControl() : old;
      ASSERT_TRUE(rt::fsWriteFileAtomic(root + site.folder + site.file, before));
      serve(f.server);
      site.prepare();
      if (HasFatalFailure()) return;
      const std::set<std::string> names = listed(site.folder);
      gathered.clear();
      boxes.clear();
      sysStatusProgress(" ", 0);  // the cancel waits for this upload's transfer, not an earlier one's
      std::optional<uitest::WaitCanceller> cancel;
      if (f.cancel) cancel.emplace([] { return uiStatusText() == "Datei wird übertragen..."; });
      EXPECT_FALSE(site.upload());
      if (cancel) {
        EXPECT_TRUE(cancel->clicked());
      }
      std::string there;
      ASSERT_TRUE(rt::fsReadFile(root + site.folder + site.file, there));
      EXPECT_TRUE(there == before) << there.size();
      EXPECT_EQ(listed(site.folder), names);
      if (site.background)
        EXPECT_NE(g_liveStatus.find("Die Seiten auf dem Server bleiben"), std::string::npos) << g_liveStatus;
      else
        EXPECT_TRUE(said(f.cause(site))) << f.cause(site);
      if (site.folder == "_files/") {
        EXPECT_TRUE(said("Ein bereits vorhandenes Dokument " + site.file + " auf dem Server bleibt unverändert."));
      }
      EXPECT_FALSE(rt::guiWindowExists(kUiWinProgress));
    }
  }
}

// The table above names every place of the program that starts an FTP upload: a new one must join
// it. Found by the calls in the program's sources.
TEST_F(FtpUploads, TheTableNamesEveryUploadOfTheProgram) {
  namespace fs = std::filesystem;
  const fs::path top = fs::path(QUV_TEST_DATA) / ".." / "..";
  std::set<std::string> callers;
  for (const char* dir :
       {"app", "club", "console", "db", "exchange", "meet", "online", "print", "swim", "ui", "updater"}) {
    if (!fs::exists(top / dir)) continue;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(top / dir)) {
      if (e.path().extension() != ".cpp") continue;
      const std::string relative = fs::relative(e.path(), top).generic_string();
      if (relative == "online/ftp.cpp") continue;
      std::ifstream in(e.path());
      std::stringstream text;
      text << in.rdbuf();
      const std::string code = text.str();
      if (code.find("ftpUploadReplacing(") != std::string::npos ||
          code.find("ftpUpload(") != std::string::npos)
        callers.insert(relative);
    }
  }
  std::set<std::string> walked;
  for (const UploadSite& site : sites()) walked.insert(site.source);
  EXPECT_EQ(callers, walked);
}

}  // namespace ftpuploads
