// FTP client against the loopback FTP server: the folder plan, connecting with a home folder,
// transfers in "_files", a connection the server dropped, a login folder below the root.
#include <algorithm>
#include <chrono>
#include <thread>

#include "online/ftp.h"
#include "online_capture.h"
#include "rt/fs.h"
#include "rt/net.h"
#include "tests/common/servers.h"

namespace {

using namespace onlinetest;

TEST(FtpChangeDirPlan, LeadsFromTheCurrentFolderToTheTarget) {
  struct Case {
    const char* current;
    const char* target;
    std::vector<std::string> plan;
  } cases[] = {
      {"/x/y", "", {"CDUP", "CDUP", "CDUP"}},
      {"/", "_files", {"CDUP", "CDUP", "CWD _files"}},
      {"/home", "_files", {"CDUP", "CDUP", "CWD _files"}},
      {"/a/b", "/a/c", {"CDUP", "CWD c"}},
      {"/a", "/a/b/c", {"CWD b", "CWD c"}},
      {"/a/b", "/a/b", {}},
      {"/a/b/c", "/a", {"CDUP", "CDUP"}},
      {"", "a/b", {"CWD a", "CWD b"}},
      {"", "", {}},
      {"/a", "", {"CDUP", "CDUP"}},
      {"/a", "/a/../b", {"CWD ..", "CWD b"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ftpChangeDirPlan(c.current, c.target), c.plan) << c.current << " -> " << c.target;
}

class FtpTest : public OnlineDataTest {
 protected:
  void SetUp() override {
    OnlineDataTest::SetUp();
    root = dataDir() + "ftproot/";
    ASSERT_TRUE(rt::fsMakeDirs(root + "_files"));
    ASSERT_TRUE(rt::fsMakeDirs(root + "a"));
    local = dataDir() + "dokument.pdf";
    ASSERT_TRUE(rt::fsWriteFileAtomic(local, std::string(1000, 'p')));
  }
  void serve(std::vector<std::string> extra = {}) {
    std::vector<std::string> args = {"--root", root, "--user", "verein", "--password", "pass&wort"};
    args.insert(args.end(), extra.begin(), extra.end());
    ASSERT_TRUE(ftpd.start("ftpd.py", args));
  }
  FtpConnection connect(const std::string& home = "") {
    return ftpConnect(1, "127.0.0.1", "verein", "pass&wort", home, ftpd.port());
  }
  std::vector<std::string> ftpMessages() const { return texts("ftp"); }

  std::string root, local;
  testservers::Server ftpd;
};

TEST_F(FtpTest, ConnectNeedsServerUserAndPassword) {
  EXPECT_EQ(ftpConnect(1, "127.0.0.1", "verein", "", "", 21), nullptr);
  EXPECT_EQ(ftpConnect(1, "", "verein", "x", "", 21), nullptr);
  EXPECT_EQ(ftpMessages(),
            std::vector<std::string>(2,
                                     "Die FTP-Verbindung konnte nicht hergestellt werden. Es müssen "
                                     "Server, Benutzername und Passwort für den FTP-Zugriff "
                                     "angegeben sein."));
  EXPECT_TRUE(status.empty());  // nothing was tried
}

TEST_F(FtpTest, WrongPasswordAndMissingServerFailWithoutNamingThePassword) {
  serve();
  EXPECT_EQ(ftpConnect(1, "127.0.0.1", "verein", "xq7-Geheimnis", "", ftpd.port()), nullptr);
  ftpd.stop();
  EXPECT_EQ(connect(), nullptr);
  // Each failure says what happened: a refused login is not a server that is gone.
  const std::string failed = "Beim Herstellen der Verbindung über FTP trat ein Fehler auf.";
  EXPECT_EQ(
      ftpMessages(),
      (std::vector<std::string>{
          failed,
          "Der FTP-Server \"127.0.0.1\" hat die Anmeldung abgelehnt: Benutzername oder Passwort ist falsch.",
          failed,
          "Keine Verbindung zum FTP-Server \"127.0.0.1\": Der Server ist nicht erreichbar oder lehnt die "
          "Verbindung ab."}));
  for (const Status& s : status) EXPECT_EQ(s.text.find("Geheimnis"), std::string::npos);
  for (const Message& m : gathered) EXPECT_EQ(m.text.find("Geheimnis"), std::string::npos);
}

// A server that takes the connection and never greets fails within the connect time and says so.
TEST_F(FtpTest, SilentServerIsNamedAsNotAnswering) {
  rt::netSetConnectSeconds(1);
  serve({"--silent"});
  const auto began = std::chrono::steady_clock::now();
  EXPECT_EQ(connect(), nullptr);
  rt::netSetConnectSeconds(30);
  EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(20));
  ASSERT_EQ(ftpMessages().size(), 2u);
  EXPECT_EQ(ftpMessages()[1],
            "Der FTP-Server \"127.0.0.1\" hat die Verbindung nicht angenommen. Der FTP-Server hat nicht "
            "rechtzeitig geantwortet.");
}

TEST_F(FtpTest, HomeIsEnteredPartByPart) {
  serve();
  EXPECT_EQ(connect("a/b"), nullptr);
  EXPECT_EQ(ftpMessages(),
            (std::vector<std::string>{
                "Der Zugriff auf das Unterverzeichnis a/b (Teil b) auf dem FTP-Server ist nicht möglich."}));
  ASSERT_TRUE(rt::fsMakeDirs(root + "a/b"));
  FtpConnection c = connect("a/b");
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->iTag, 1);
  EXPECT_EQ(c->zHome, "a/b");
  EXPECT_EQ(c->zLogin, "/");
  std::string folder;
  EXPECT_EQ(rt::netFtpPwd(c->iFtp, folder), 257);
  EXPECT_EQ(folder, "/a/b");
  EXPECT_TRUE(statusShown("Die Verbindung zum FTP-Server wurde erfolgreich hergestellt."));
  EXPECT_EQ(ftpClose(c), 0);
  EXPECT_EQ(c, nullptr);
}

TEST_F(FtpTest, UploadExistsDownloadDeleteInFiles) {
  serve();
  FtpConnection c = connect("a");
  ASSERT_NE(c, nullptr);
  ASSERT_EQ(ftpUpload(*c, local, "_files", "v-3-ausschreibung.pdf"), 1);
  EXPECT_TRUE(rt::fsExists(root + "_files/v-3-ausschreibung.pdf"));
  EXPECT_EQ(ftpFileExists(*c, "_files", "v-3-ausschreibung.pdf"), 1);
  EXPECT_EQ(ftpFileExists(*c, "_files", "V-3-AUSSCHREIBUNG.PDF"), 0);
  EXPECT_EQ(ftpFileExists(*c, "", "_files"), 0);  // a folder is no file
  std::string back = dataDir() + "zurueck.pdf";
  ASSERT_EQ(ftpDownload(*c, "_files", "v-3-ausschreibung.pdf", back), 1);
  EXPECT_EQ(rt::fsSize(back), 1000);
  ASSERT_EQ(ftpDeleteFile(*c, "_files", "v-3-ausschreibung.pdf"), 1);
  EXPECT_FALSE(rt::fsExists(root + "_files/v-3-ausschreibung.pdf"));
  EXPECT_EQ(ftpFileExists(*c, "_files", "v-3-ausschreibung.pdf"), 0);
  EXPECT_TRUE(ftpMessages().empty());

  // Failures name what went wrong.
  EXPECT_EQ(ftpDeleteFile(*c, "_files", "v-3-ausschreibung.pdf"), 0);
  EXPECT_EQ(ftpUpload(*c, dataDir() + "fehlt.pdf", "_files", "x.pdf"), 0);
  EXPECT_EQ(ftpUpload(*c, local, "gibtsnicht/tiefer", "x.pdf"), 0);
  EXPECT_EQ(ftpDownload(*c, "_files", "fehlt.pdf", back), 0);
  EXPECT_EQ(ftpMessages(),
            (std::vector<std::string>{
                "Beim Löschen der Datei über FTP trat ein Fehler auf.",
                "Antwort des FTP-Servers: 550 No such file or directory.",
                "Die zum Hochladen ausgewählte Datei existiert nicht: " + dataDir() + "fehlt.pdf",
                "Der Wechsel in das angegebene Subverzeichnis gibtsnicht/tiefer scheiterte bei gibtsnicht",
                "Beim Initialisieren der FTP-Dateiübertragung trat ein Fehler auf.",
                "Antwort des FTP-Servers: 550 No such file or directory."}));
  EXPECT_EQ(rt::fsSize(back), 1000);  // the failed download kept the earlier file
}

TEST_F(FtpTest, UploadShowsProgressInProportionToTheBytesSent) {
  serve();
  FtpConnection c = connect();
  ASSERT_NE(c, nullptr);
  status.clear();
  ASSERT_EQ(ftpUpload(*c, local, "_files", "plan.pdf"), 1);
  std::vector<std::int64_t> progress;
  for (const Status& s : status)
    if (s.text == "Datei wird übertragen...") progress.push_back(s.progress);
  ASSERT_GE(progress.size(), 2u);
  EXPECT_EQ(progress.front(), 0);
  EXPECT_EQ(progress.back(), 100);
  EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
  // The transfer's text and bar replace what the connection said before (mode 0): the wait shows
  // the bytes going out, not "Verbindung zum FTP-Server wird hergestellt..." to the end.
  for (const Status& s : status) EXPECT_EQ(s.mode, s.text == "Datei wird übertragen..." ? 0 : 1) << s.text;
}

TEST_F(FtpTest, DroppedConnectionIsRenewedInPlace) {
  std::string dropFile = dataDir() + "trennen";
  serve({"--timeout", "1", "--drop-file", dropFile});
  // The server drops every connection now; returns once it did.
  auto drop = [&] {
    ASSERT_TRUE(rt::fsWriteFileAtomic(dropFile, ""));
    for (int i = 0; i < 200 && rt::fsExists(dropFile); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_FALSE(rt::fsExists(dropFile));
  };
  FtpConnection c = connect();
  ASSERT_NE(c, nullptr);
  ASSERT_EQ(ftpUpload(*c, local, "_files", "eins.pdf"), 1);
  std::int64_t first = c->iFtp;
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));  // the server drops the idle connection
  FTP_CONNECTION* record = c.get();
  ASSERT_EQ(ftpUpload(*c, local, "_files", "zwei.pdf"), 1);
  EXPECT_EQ(c.get(), record);
  EXPECT_NE(c->iFtp, first);
  EXPECT_TRUE(rt::fsExists(root + "_files/zwei.pdf"));
  drop();
  EXPECT_EQ(ftpFileExists(*c, "_files", "eins.pdf"), 1);
  drop();
  EXPECT_EQ(ftpDownload(*c, "_files", "zwei.pdf", dataDir() + "zwei.pdf"), 1);
  drop();
  EXPECT_EQ(ftpDeleteFile(*c, "_files", "eins.pdf"), 1);
  EXPECT_TRUE(ftpMessages().empty());

  // A server that is gone: the operation fails with the connect message and says why.
  ftpd.stop();
  EXPECT_EQ(ftpFileExists(*c, "_files", "zwei.pdf"), 0);
  EXPECT_EQ(ftpMessages(),
            (std::vector<std::string>{"Beim Herstellen der Verbindung über FTP trat ein Fehler auf.",
                                      "Keine Verbindung zum FTP-Server \"127.0.0.1\": Der Server ist nicht "
                                      "erreichbar oder lehnt die Verbindung ab."}));
  EXPECT_EQ(ftpClose(c), 0);  // harmless on the closed handle
}

TEST_F(FtpTest, PathsStartInTheLoginFolder) {
  ASSERT_TRUE(rt::fsMakeDirs(root + "home/verein/_files"));
  serve({"--login", "home/verein"});
  FtpConnection c = connect();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->zLogin, "/home/verein");
  ASSERT_EQ(ftpUpload(*c, local, "_files", "x.pdf"), 1);
  EXPECT_TRUE(rt::fsExists(root + "home/verein/_files/x.pdf"));
  ASSERT_EQ(ftpUpload(*c, local, "", "QUV-VE.MDB"), 1);
  EXPECT_TRUE(rt::fsExists(root + "home/verein/QUV-VE.MDB"));
  EXPECT_EQ(ftpFileExists(*c, "", "QUV-VE.MDB"), 1);
  // A path with a leading "/" starts at the server's root.
  EXPECT_EQ(ftpFileExists(*c, "/_files", "dokument.pdf"), 0);
  ASSERT_EQ(ftpUpload(*c, local, "/_files", "oben.pdf"), 1);
  EXPECT_TRUE(rt::fsExists(root + "_files/oben.pdf"));
}

// The replacing upload, whatever step fails: the file that was on the server stays byte-equal under
// its name, no temporary file is left beside it (also after "Abbrechen", while the wait still
// answers that it was cancelled), and the messages name the cause with the server's reply.
TEST_F(FtpTest, ReplacingUploadKeepsTheOldFileWhateverStepFails) {
  std::string old(50000, '\0');
  for (std::size_t i = 0; i < old.size(); ++i) old[i] = static_cast<char>(i * 31 % 251);
  const std::string fresh(400000, 'n');
  const std::string big = dataDir() + "neu.pdf";
  ASSERT_TRUE(rt::fsWriteFileAtomic(big, fresh));
  const std::string refused = "Der FTP-Server hat das Umbenennen der hochgeladenen Datei in plan.pdf abgelehnt.";
  const struct Case {
    const char* name;
    std::vector<std::string> server;
    bool cancel;
    bool oldThere;  // a file of the name is on the server before
    int result;
    bool replaced;
    std::vector<std::string> said;  // the messages, in order
  } cases[] = {
      {"rename refused at RNFR", {"--refuse-rename", "rnfr"}, false, true, -1, false,
       {refused, "Antwort des FTP-Servers: 550 Keine Berechtigung zum Umbenennen."}},
      {"rename refused at RNTO", {"--refuse-rename", "rnto"}, false, true, -1, false,
       {refused, "Antwort des FTP-Servers: 553 Umbenennen nicht erlaubt."}},
      {"rename refused, no file before", {"--refuse-rename", "rnfr"}, false, false, -1, false,
       {refused, "Antwort des FTP-Servers: 550 Keine Berechtigung zum Umbenennen."}},
      {"rename only onto a free name", {"--refuse-rename", "over"}, false, true, 1, true, {}},
      // The old file moves aside, the new one cannot take its name: the old one is moved back.
      {"moved aside, the upload's rename refused, moved back", {"--refuse-rename", "upload"}, false, true, -1, false,
       {refused, "Antwort des FTP-Servers: 553 Umbenennen nicht erlaubt."}},
      {"data connection broken", {"--break-store-after", "100000"}, false, true, 0, false,
       {"Beim Übertragen der Datei an den FTP-Server trat ein Fehler auf."}},
      {"disk full", {"--quota", "100000"}, false, true, 0, false,
       {"Beim Übertragen der Datei an den FTP-Server trat ein Fehler auf.",
        "Antwort des FTP-Servers: 552 Speicherplatz erschoepft."}},
      {"cancelled", {}, true, true, 0, false, {rt::kNetCancelled, "Beim Übertragen der Datei an den FTP-Server trat ein Fehler auf."}},
      {"nothing fails", {}, false, true, 1, true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ftpd.stop();
    ASSERT_TRUE(rt::fsDeleteTree(root + "_files") && rt::fsMakeDirs(root + "_files"));
    if (c.oldThere) {
      ASSERT_TRUE(rt::fsWriteFileAtomic(root + "_files/plan.pdf", old));
    }
    serve(c.server);
    FtpConnection conn = connect();
    ASSERT_NE(conn, nullptr);
    // "Abbrechen" once the data flow, and the wait's window keeps saying so until it closes.
    bool cancelled = false;
    if (c.cancel)
      rt::netSetIdleHook([&] { return cancelled = cancelled || rt::netFtpTransferRunning(conn->iFtp); });
    gathered.clear();
    EXPECT_EQ(ftpUploadReplacing(*conn, big, "_files", "plan.pdf"), c.result);
    rt::netSetIdleHook({});
    EXPECT_EQ(cancelled, c.cancel);
    std::string there;
    if (c.oldThere || c.replaced) {
      ASSERT_TRUE(rt::fsReadFile(root + "_files/plan.pdf", there));
      EXPECT_TRUE(there == (c.replaced ? fresh : old)) << there.size();
    }
    std::vector<std::string> names;
    for (const rt::FsEntry& e : rt::fsList(root + "_files")) names.push_back(e.name);
    EXPECT_EQ(names, (c.oldThere || c.replaced ? std::vector<std::string>{"plan.pdf"} : std::vector<std::string>{}));
    std::vector<std::string> said = ftpMessages();
    // A broken data connection may or may not leave the server time for its reply: said when it came.
    if (said.size() == c.said.size() + 1 && said.back().rfind("Antwort des FTP-Servers: 426 ", 0) == 0)
      said.pop_back();
    EXPECT_EQ(said, c.said);
  }
}

// The old file moved aside and then neither replaced nor moved back: it is not deleted, and the
// message names the name it lies under; the upload's temporary file is removed.
TEST_F(FtpTest, AnOldFileThatCannotBeMovedBackIsNamedWhereItLies) {
  ASSERT_TRUE(rt::fsWriteFileAtomic(root + "_files/plan.pdf", "alt"));
  serve({"--refuse-rename", "stuck"});
  FtpConnection conn = connect();
  ASSERT_NE(conn, nullptr);
  EXPECT_EQ(ftpUploadReplacing(*conn, local, "_files", "plan.pdf"), -1);
  const std::vector<rt::FsEntry> files = rt::fsList(root + "_files");
  ASSERT_EQ(files.size(), 1u);
  const std::string aside = files[0].name;
  EXPECT_EQ(aside.rfind("plan.pdf.previous-", 0), 0u) << aside;
  std::string there;
  ASSERT_TRUE(rt::fsReadFile(root + "_files/" + aside, there));
  EXPECT_EQ(there, "alt");
  EXPECT_EQ(ftpMessages(),
            (std::vector<std::string>{
                "Der FTP-Server hat das Umbenennen der hochgeladenen Datei in plan.pdf abgelehnt.",
                "Antwort des FTP-Servers: 553 Umbenennen nicht erlaubt.",
                "Die bisherige Datei plan.pdf liegt unverändert unter dem Namen " + aside +
                    " auf dem FTP-Server; sie konnte nicht zurückbenannt werden."}));
}

// A server that refuses the removal of the temporary file: the upload's failure is said, and so is
// the file it leaves, by its name.
TEST_F(FtpTest, ALeftoverThatCannotBeRemovedIsNamed) {
  ASSERT_TRUE(rt::fsWriteFileAtomic(root + "_files/plan.pdf", "alt"));
  serve({"--refuse-rename", "rnfr", "--refuse-delete"});
  FtpConnection conn = connect();
  ASSERT_NE(conn, nullptr);
  EXPECT_EQ(ftpUploadReplacing(*conn, local, "_files", "plan.pdf"), -1);
  std::string there;
  ASSERT_TRUE(rt::fsReadFile(root + "_files/plan.pdf", there));
  EXPECT_EQ(there, "alt");
  std::vector<rt::FsEntry> files = rt::fsList(root + "_files");
  ASSERT_EQ(files.size(), 2u);
  const std::string leftover = files[0].name == "plan.pdf" ? files[1].name : files[0].name;
  EXPECT_EQ(leftover.rfind("plan.pdf.upload-", 0), 0u) << leftover;
  ASSERT_FALSE(ftpMessages().empty());
  EXPECT_EQ(ftpMessages().back(), "Die unvollständig hochgeladene Datei " + leftover +
                                      " konnte nicht vom FTP-Server entfernt werden. Sie kann gefahrlos gelöscht "
                                      "werden.");
}

}  // namespace
