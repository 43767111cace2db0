// Network layer against loopback servers: URL encoding, HTTPS with verified certificates, redirects
// that must stay encrypted, stalled servers, a network library that cannot be loaded, and the FTP
// control-connection client.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "rt/fs.h"
#include "rt/utf8.h"
#include "rt/net.h"
#include "rt/net_curl.h"
#include "rt/net_mail.h"
#include "rt/sys.h"
#include "tests/common/servers.h"

namespace {

using testservers::Server;

// Runs the network layer against servers started on the local machine and checks results, error
// texts and the files left behind. HTTP requests and mails follow the same path: start, poll until
// the state is no longer Running, then collect the result and release the id; FTP keeps a
// connection id on which commands and one transfer at a time are run. The stall time, the idle
// hook and the library name are settings shared by the whole process, so a test that changes one
// has to put it back. Tests read the servers' logs to learn whether a request was sent at all.
TEST(NetUrlEncode, KeepsOnlyTheUnreservedCharacters) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"+ ä&=", "%2B%20%C3%A4%26%3D"},
      {"AZaz09-._~", "AZaz09-._~"},
      {"a/b?c#d;e:f@g!h*i'j(k)l,m$n", "a%2Fb%3Fc%23d%3Be%3Af%40g%21h%2Ai%27j%28k%29l%2Cm%24n"},
      {"100%", "100%25"},
      {"\r\n", "%0D%0A"},
      {"", ""},
  };
  // The ä comes out as %C3%A4 because each byte of its UTF-8 form is encoded separately, with
  // upper-case hex digits.
  for (const Case& c : cases) EXPECT_EQ(rt::netUrlEncode(c.in), c.out) << c.in;
}

// Runs a request to its end.
rt::NetHttpAnswer fetch(const std::string& url, const std::string& file = "") {
  rt::NetHttpRequest request;
  request.url = url;
  request.file = file;
  std::int64_t id = rt::netHttpStart(request);
  // 0 means the request never started, so there is no id to poll or finish; the caller gets a
  // default answer.
  if (id == 0) return {};
  while (rt::netHttpPoll(id, 100).state == rt::NetState::Running) {
  }
  // Polling alone does not hand over the result; finishing does, and it takes place once the state
  // has left Running.
  return rt::netHttpFinish(id);
}

class NetHttpTest : public testing::Test {
 protected:
  void SetUp() override {
    dir = rt::sysDataDir();
    fixtures = dir + "fixtures/";
    ASSERT_TRUE(rt::fsMakeDirs(fixtures + "update"));
    ASSERT_TRUE(testservers::makeCertificate(dir, cert, key));
    // Makes the self-made certificate the trusted one. Tests of a failing verification unset the
    // variable again, while the server keeps the same certificate.
    setenv("QUV_CA_FILE", cert.c_str(), 1);
    ASSERT_TRUE(tls.start("portal.py",
                          {"--fixtures", fixtures, "--log", dir + "tls.log", "--cert", cert, "--key", key}));
    // A second server without certificate and with its own log, so that a request sent in plain
    // http can be told from one sent over TLS.
    ASSERT_TRUE(plain.start("portal.py", {"--fixtures", fixtures, "--log", dir + "plain.log"}));
  }
  void TearDown() override {
    unsetenv("QUV_CA_FILE");
    // The stall time outlives a test; one that lowered it to a second would otherwise make later
    // ones fail.
    rt::netSetStallSeconds(60);
  }
  void file(const std::string& name, const std::string& content) {
    ASSERT_TRUE(rt::fsWriteFileAtomic(fixtures + name, content));
  }
  std::string https(const std::string& path) { return "https://" + tls.address() + path; }
  std::string http(const std::string& path) { return "http://" + plain.address() + path; }

  std::string dir, fixtures, cert, key;
  Server tls, plain;
};

TEST_F(NetHttpTest, HttpsAnswerWithStatusHeadersAndBody) {
  file("update/a.txt", "Inhalt");
  // A file with the suffix .headers supplies extra headers for the file of the same name;
  // .redirect and .delay in the tests below work in the same manner.
  file("update/a.txt.headers", "Set-Cookie: x=1");
  rt::NetHttpAnswer a = fetch(https("/update/a.txt"));
  ASSERT_EQ(a.state, rt::NetState::Finished) << a.error;
  EXPECT_EQ(a.status, 200);
  EXPECT_EQ(a.body, "Inhalt");
  EXPECT_NE(a.headers.find("Set-Cookie: x=1"), std::string::npos);

  // An error status is an answer, not a failed transfer.
  a = fetch(https("/update/fehlt.txt"));
  EXPECT_EQ(a.state, rt::NetState::Finished);
  EXPECT_EQ(a.status, 404);
  EXPECT_EQ(a.body, "nicht gefunden");
}

TEST_F(NetHttpTest, CertificateIsVerified) {
  file("update/a.txt", "Inhalt");
  // Without the variable nothing vouches for the test certificate, so the transfer must fail with
  // a reason and without a body.
  unsetenv("QUV_CA_FILE");
  rt::NetHttpAnswer a = fetch(https("/update/a.txt"));
  EXPECT_EQ(a.state, rt::NetState::Failed);
  EXPECT_TRUE(a.body.empty());
  EXPECT_FALSE(a.error.empty());
}

TEST_F(NetHttpTest, RedirectIsFollowedButNeverFromHttpsToHttp) {
  file("update/a.txt", "Inhalt");
  file("update/weiter.txt.redirect", https("/update/a.txt"));
  rt::NetHttpAnswer a = fetch(https("/update/weiter.txt"));
  EXPECT_EQ(a.state, rt::NetState::Finished);
  EXPECT_EQ(a.body, "Inhalt");

  file("update/runter.txt.redirect", http("/update/a.txt"));
  a = fetch(https("/update/runter.txt"));
  EXPECT_EQ(a.state, rt::NetState::Failed);
  EXPECT_TRUE(a.body.empty());
  // An empty log shows that the downgrade was refused before a request went out, not just that its
  // answer was thrown away. This has to be checked before the next step, which uses the plain
  // server on purpose.
  EXPECT_TRUE(testservers::readLog(dir + "plain.log").empty());

  // Plain http may move up to https.
  file("update/hoch.txt.redirect", https("/update/a.txt"));
  a = fetch(http("/update/hoch.txt"));
  EXPECT_EQ(a.state, rt::NetState::Finished);
  EXPECT_EQ(a.body, "Inhalt");
}

TEST_F(NetHttpTest, StalledServerFailsTheRequest) {
  // The limit of 1 second lies well under the server's 4 second delay, so ending in less than 4
  // seconds means that the stall limit ended the request and not a late answer.
  rt::netSetStallSeconds(1);
  file("update/langsam.txt", "spät");
  file("update/langsam.txt.delay", "4");
  auto began = std::chrono::steady_clock::now();
  rt::NetHttpAnswer a = fetch(https("/update/langsam.txt"));
  EXPECT_EQ(a.state, rt::NetState::Failed);
  EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(4));
}

TEST_F(NetHttpTest, CancelledRequestEndsAtOnceAsCancelled) {
  file("update/langsam.txt", "spät");
  file("update/langsam.txt.delay", "10");
  int calls = 0;
  // Returning true cancels. The first five calls let the request go on and the sixth ends it, long
  // before the 10 second delay is over.
  rt::netSetIdleHook([&calls] { return ++calls > 5; });
  auto began = std::chrono::steady_clock::now();
  rt::NetHttpAnswer a = fetch(https("/update/langsam.txt"));
  // The hook refers to the local counter and must be gone before the test returns.
  rt::netSetIdleHook({});
  EXPECT_EQ(a.state, rt::NetState::Cancelled);
  EXPECT_EQ(a.error, rt::kNetCancelled);
  EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(5));
}

TEST(NetShortText, OneLineCutAtAWholeCharacter) {
  // A run of blanks, tabs and line breaks becomes one blank, and those at both ends disappear;
  // markup is left as it is.
  EXPECT_EQ(rt::netShortText("  <h1>Fehler</h1>\r\n\n  Seite\tweg  "), "<h1>Fehler</h1> Seite weg");
  // The limit counts characters, not bytes: three umlauts take six bytes and are kept whole, with
  // the ellipsis added behind them.
  EXPECT_EQ(rt::netShortText("äöüäöü", 3), "äöü…");
  EXPECT_EQ(rt::netShortText("abc", 3), "abc");
  // The control character is dropped and the invalid byte FF becomes U+FFFD. The literal is split
  // in two because \x01b would be read as a single hex escape.
  EXPECT_EQ(rt::netShortText(std::string("a\x01"
                                         "b\xff",
                                         4)),
            "ab\xEF\xBF\xBD");
  EXPECT_EQ(rt::netShortText(""), "");
  // A text cut for a box stays UTF-8 whatever bytes came before the cut: a Latin-1 page, a
  // character broken off by the server, a lone continuation byte.
  const std::string latin1 = std::string("Gr\xFC\xDF") + std::string(400, 'e');
  // 298 letters and the first half of a two-byte character, so the broken byte falls just before
  // the limit. It is tried both with text following and at the very end.
  const std::string broken = std::string(298, 'x') + "\xC3";
  const std::string lone = std::string("\x80\xBF") + std::string(400, 'y');
  for (const std::string& text : {latin1, broken + std::string(10, 'z'), lone, broken}) {
    const std::string shown = rt::netShortText(text);
    EXPECT_TRUE(rt::utf8IsValid(shown)) << shown;
    // 300 characters plus the ellipsis.
    EXPECT_LE(rt::utf8Decode(shown).size(), 301u);
  }
  // FC turns into one replacement character, which is the third and last to fit; DF and "en" fall
  // behind the cut.
  EXPECT_EQ(rt::netShortText(std::string("Gr\xFC\xDF") + "en", 3), "Gr\xEF\xBF\xBD…");
}

TEST_F(NetHttpTest, DownloadToFileAndFailedDownloadLeavesNoFile) {
  std::string content(100000, 'x');
  file("update/gross.bin", content);
  std::string target = dir + "ziel.bin";
  rt::NetHttpAnswer a = fetch(https("/update/gross.bin"), target);
  ASSERT_EQ(a.state, rt::NetState::Finished);
  EXPECT_EQ(a.bytes, 100000);
  // With a target file the content goes to disk and the answer carries just the byte count.
  EXPECT_TRUE(a.body.empty());
  std::string got;
  ASSERT_TRUE(rt::fsReadFile(target, got));
  EXPECT_EQ(got, content);
  struct stat info {};
  ASSERT_EQ(stat(target.c_str(), &info), 0);
  // The downloaded file is readable and writable for its owner alone.
  EXPECT_EQ(info.st_mode & 0777, 0600);

  unsetenv("QUV_CA_FILE");
  a = fetch(https("/update/gross.bin"), dir + "kaputt.bin");
  EXPECT_EQ(a.state, rt::NetState::Failed);
  // The certificate check fails this transfer, and not even an empty file may be left at the
  // target.
  EXPECT_FALSE(rt::fsExists(dir + "kaputt.bin"));

  // A target that cannot be created does not start.
  rt::NetHttpRequest request;
  request.url = https("/update/gross.bin");
  request.file = dir + "fehlt/ziel.bin";
  std::string error;
  // Fails at the start already: the id is 0, the cause is in error, and there is nothing to poll
  // or finish.
  EXPECT_EQ(rt::netHttpStart(request, &error), 0);
  EXPECT_NE(error.find("konnte nicht angelegt werden"), std::string::npos);
}

// The program starts without libcurl: the first request opens it. A fresh process shows it, as
// other tests of this program have used the network before.
TEST(NetCurl, OpenedOnTheFirstRequestOnly) {
  // This style runs the test program anew for the child instead of just forking, so a libcurl
  // loaded by earlier tests is not inherited. Exit codes: 1 loaded too early, 2 request not
  // started, 3 still not loaded after the start, 4 the GnuTLS variant loaded as well, 0 as wanted.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        auto loaded = [] {
          // RTLD_NOLOAD loads nothing; it returns a handle only if the library is already in the
          // process.
          void* library = dlopen("libcurl.so.4", RTLD_NOW | RTLD_NOLOAD);
          // Even such a handle adds a reference, which has to be given back.
          if (library) dlclose(library);
          return library != nullptr;
        };
        if (loaded()) std::_Exit(1);
        rt::NetHttpRequest request;
        request.url = "http://127.0.0.1:9/";
        const std::int64_t id = rt::netHttpStart(request);
        // Its GnuTLS twin is opened only where the library itself cannot be.
        void* twin = dlopen("libcurl-gnutls.so.4", RTLD_NOW | RTLD_NOLOAD);
        std::_Exit(id == 0 ? 2 : !loaded() ? 3 : twin ? 4 : 0);
      },
      testing::ExitedWithCode(0), "");
}

// libcurl is opened on the first network use. When that fails, a request and a mail fail with
// the cause; once the library can be opened both go through.
TEST_F(NetHttpTest, NetworkLibraryThatCannotBeLoadedFailsRequestAndMailWithTheCause) {
  // A failing ASSERT leaves the test at once; the destructor still puts the real library name
  // back, so that later tests can use the network.
  struct Restore {
    ~Restore() { rt::netCurlSetLibrary("libcurl.so.4"); }
  } restore;
  Server smtp;
  ASSERT_TRUE(smtp.start("smtpd.py", {"--log", dir + "smtp.log"}));
  file("update/a.txt", "Inhalt");
  const std::string target = dir + "ziel.txt";
  auto request = [&](std::string& error) {
    rt::NetHttpRequest r;
    r.url = http("/update/a.txt");
    r.file = target;
    return rt::netHttpStart(r, &error);
  };
  auto mail = [&](std::string& error) {
    // The id is returned beside the success flag because a mail whose start failed still exists:
    // its state and error can be read, and it has to be freed.
    std::int64_t id = rt::netMailCreate("Verein <verein@example.org>", "Meldung", "Text");
    rt::netMailAddRecipient(id, "trainer@example.org", rt::NetMailTo);
    return std::make_pair(id, rt::netMailStart(id, "127.0.0.1", smtp.port(), 0, "", "", &error));
  };

  struct Case {
    const char* library;
    // Text that must occur in the error: the file name when the library cannot be opened, or the
    // function missing from it when it opens but is not libcurl.
    const char* cause;
  } cases[] = {
      {"libquv-fehlt.so.4", "libquv-fehlt.so.4"},  // not installed
      {"libz.so.1", "curl_global_init"},           // a library, but not libcurl
  };
  const std::string prefix = "Die Netzwerkbibliothek libcurl konnte nicht geladen werden: ";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.library);
    rt::netCurlSetLibrary(c.library);
    std::string error;
    EXPECT_EQ(request(error), 0);
    // rfind with position 0 is a test for the beginning: it yields 0 if the message starts with
    // the prefix and npos otherwise.
    EXPECT_EQ(error.rfind(prefix, 0), 0u) << error;
    EXPECT_NE(error.find(c.cause), std::string::npos) << error;
    EXPECT_FALSE(rt::fsExists(target));

    std::string mailError;
    auto [id, started] = mail(mailError);
    EXPECT_FALSE(started);
    // Request and mail must report the same text, as both fail on the same library.
    EXPECT_EQ(mailError, error);
    EXPECT_EQ(rt::netMailPoll(id, 0).state, rt::NetState::Failed);
    EXPECT_EQ(rt::netMailError(id), error);
    rt::netMailFree(id);
  }
  // Neither server was contacted during the failed attempts. Both logs are looked at before the
  // successful part below fills them.
  EXPECT_TRUE(testservers::readLog(dir + "plain.log").empty());
  EXPECT_FALSE(rt::fsExists(dir + "smtp.log"));

  // The earlier failures must not stick: setting a usable name is enough for the next request to
  // load the library.
  rt::netCurlSetLibrary("libcurl.so.4");
  std::string error;
  std::int64_t id = request(error);
  ASSERT_NE(id, 0) << error;
  while (rt::netHttpPoll(id, 100).state == rt::NetState::Running) {
  }
  rt::NetHttpAnswer a = rt::netHttpFinish(id);
  ASSERT_EQ(a.state, rt::NetState::Finished) << a.error;
  std::string got;
  ASSERT_TRUE(rt::fsReadFile(target, got));
  EXPECT_EQ(got, "Inhalt");

  auto [mailId, started] = mail(error);
  ASSERT_TRUE(started) << error;
  rt::NetMailProgress p;
  do {
    p = rt::netMailPoll(mailId, 100);
  } while (p.state == rt::NetState::Running);
  EXPECT_EQ(p.state, rt::NetState::Finished) << rt::netMailError(mailId);
  rt::netMailFree(mailId);
  std::string log;
  ASSERT_TRUE(rt::fsReadFile(dir + "smtp.log", log));
  // The server's log, not just the Finished state, proves that the mail reached it with the right
  // recipient.
  EXPECT_NE(log.find("\"to\": [\"trainer@example.org\"]"), std::string::npos) << log;
}

// A mail server that takes the data and never answers them: the wait for its answer still calls the
// idle hook every few hundredths of a second (the window repaints and takes "Abbrechen"), and a
// cancel there ends the transfer at once, telling that every byte of the mail went out.
TEST_F(NetHttpTest, MailWaitForTheAnswerToTheDataStaysCancellable) {
  Server smtp;
  const std::string log = dir + "smtp.log";
  ASSERT_TRUE(smtp.start("smtpd.py", {"--log", log, "--trickle", "--silent-after-data"}));
  // Far above the 30 second limit of the loop below, so a quick end can come from the cancel alone
  // and not from the stall time.
  rt::netSetStallSeconds(60);
  const std::int64_t id = rt::netMailCreate("Verein <verein@example.org>", "Meldung", "Text");
  rt::netMailAddRecipient(id, "trainer@example.org", rt::NetMailTo);
  std::string error;
  ASSERT_TRUE(rt::netMailStart(id, "127.0.0.1", smtp.port(), 0, "", "", &error)) << error;
  using Clock = std::chrono::steady_clock;
  // A zero dataEnded stands for "the server has not seen the end of the data yet".
  Clock::time_point last = Clock::now(), dataEnded{};
  Clock::duration longest{};
  rt::netSetIdleHook([&] {
    const Clock::time_point now = Clock::now();
    // Keeps the longest gap between two calls, which is how long the window would have stood
    // still.
    longest = std::max(longest, now - last);
    last = now;
    std::string seen;
    // The log is searched until the mark turns up once; from then on the time is fixed and the
    // file is not read again.
    if (dataEnded == Clock::time_point{} && rt::fsReadFile(log, seen) && seen.find("end-of-data") != std::string::npos)
      dataEnded = now;
    // Lets the wait for the answer go on for a second before cancelling, so that the gaps during
    // this very phase are measured too.
    return dataEnded != Clock::time_point{} && now - dataEnded > std::chrono::seconds(1);
  });
  const Clock::time_point began = Clock::now();
  rt::NetMailProgress p;
  do {
    p = rt::netMailPoll(id, 100);
  } while (p.state == rt::NetState::Running && Clock::now() - began < std::chrono::seconds(30));
  const Clock::time_point returned = Clock::now();
  rt::netSetIdleHook({});
  // Without this the test could pass although the transfer ended before the phase it is about.
  ASSERT_NE(dataEnded, Clock::time_point{});
  EXPECT_EQ(p.state, rt::NetState::Cancelled);
  // Cancelled and yet dataSent: the caller can tell that the mail may have been delivered after
  // all.
  EXPECT_TRUE(p.dataSent);
  EXPECT_EQ(rt::netMailError(id), rt::kNetCancelled);
  // One second is the hook's own waiting time, which leaves less than one for the cancel to take
  // effect.
  EXPECT_LT(returned - dataEnded, std::chrono::seconds(2));
  EXPECT_LT(longest, std::chrono::milliseconds(500));
  rt::netMailFree(id);
}

// ---------------------------------------------------------------------------------------------
// FTP

class NetFtpTest : public testing::Test {
 protected:
  void SetUp() override {
    root = rt::sysDataDir() + "ftp/";
    // The server's root holds exactly one folder and one file, the two entries that the listing
    // tests expect.
    ASSERT_TRUE(rt::fsMakeDirs(root + "ordner"));
    ASSERT_TRUE(rt::fsWriteFileAtomic(root + "datei.txt", "hallo"));
  }
  void TearDown() override {
    // Closes the connections that a test opened and recorded, even when it stopped at a failed
    // ASSERT.
    for (std::int64_t id : open) rt::netFtpClose(id);
    rt::netSetStallSeconds(60);
  }
  // Extra arguments make the server misbehave in a chosen way. A test that calls this repeatedly
  // stops the running server first.
  void serve(std::vector<std::string> extra = {}) {
    std::vector<std::string> args = {"--root", root, "--user", "verein", "--password", "geheim&1"};
    args.insert(args.end(), extra.begin(), extra.end());
    ASSERT_TRUE(server.start("ftpd.py", args));
  }
  std::int64_t connect() {
    std::string error;
    std::int64_t id = rt::netFtpOpen("127.0.0.1", server.port(), "verein", "geheim&1", &error);
    EXPECT_NE(id, 0) << error;
    // Only a valid id is recorded for closing; a failed login gives 0.
    if (id) open.push_back(id);
    return id;
  }
  bool runTransfer(std::int64_t id, std::vector<std::int64_t>* seen = nullptr) {
    rt::NetFtpProgress p;
    do {
      p = rt::netFtpPoll(id, 50);
      // The count is recorded after the last poll too, so the final entry is the total at the end
      // of the transfer.
      if (seen) seen->push_back(p.bytes);
    } while (p.state == rt::NetState::Running);
    // Success comes from finishing the transfer, not from the last polled state.
    return rt::netFtpFinish(id);
  }

  std::string root;
  Server server;
  std::vector<std::int64_t> open;
};

TEST_F(NetFtpTest, FoldersListingAndTransfers) {
  serve();
  std::int64_t id = connect();
  std::string folder;
  // The commands return the server's reply code: 257 for the current folder, 250 for a completed
  // action, 550 for a refused one.
  EXPECT_EQ(rt::netFtpPwd(id, folder), 257);
  EXPECT_EQ(folder, "/");

  std::vector<rt::NetFtpEntry> entries;
  ASSERT_TRUE(rt::netFtpList(id, entries));
  ASSERT_EQ(entries.size(), 2u);
  // The order of the two entries is left open, so the check picks whichever one is the file, and
  // the next line whichever is the folder.
  EXPECT_EQ(entries[0].name == "datei.txt" ? entries[0].isFile : entries[1].isFile, true);
  EXPECT_EQ(entries[0].name == "ordner" ? entries[0].isDir : entries[1].isDir, true);

  EXPECT_EQ(rt::netFtpCwd(id, "ordner"), 250);
  EXPECT_EQ(rt::netFtpPwd(id, folder), 257);
  EXPECT_EQ(folder, "/ordner");
  EXPECT_EQ(rt::netFtpCwd(id, "gibtsnicht"), 550);
  EXPECT_EQ(rt::netFtpCwd(id, ".."), 250);  // sent as CDUP
  EXPECT_EQ(rt::netFtpPwd(id, folder), 257);
  EXPECT_EQ(folder, "/");

  std::string local = rt::sysDataDir() + "hoch.bin";
  std::string content(300000, 'q');
  ASSERT_TRUE(rt::fsWriteFileAtomic(local, content));
  ASSERT_TRUE(rt::netFtpStartStore(id, local, "hoch.bin"));
  // Starting does not carry out the whole upload; the polls in runTransfer move it forward.
  EXPECT_TRUE(rt::netFtpTransferRunning(id));
  std::vector<std::int64_t> seen;
  ASSERT_TRUE(runTransfer(id, &seen));
  EXPECT_EQ(seen.back(), 300000);
  // The reported byte count may stand still between polls but must not go back.
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
  std::string stored;
  ASSERT_TRUE(rt::fsReadFile(root + "hoch.bin", stored));
  EXPECT_EQ(stored, content);

  std::string back = rt::sysDataDir() + "runter.bin";
  // An older file lies at the target, and a successful download has to replace it completely.
  ASSERT_TRUE(rt::fsWriteFileAtomic(back, "alt"));
  ASSERT_TRUE(rt::netFtpStartRetrieve(id, "hoch.bin", back));
  ASSERT_TRUE(runTransfer(id));
  std::string fetched;
  ASSERT_TRUE(rt::fsReadFile(back, fetched));
  EXPECT_EQ(fetched, content);

  EXPECT_EQ(rt::netFtpDelete(id, "hoch.bin"), 250);
  EXPECT_FALSE(rt::fsExists(root + "hoch.bin"));
  EXPECT_EQ(rt::netFtpDelete(id, "hoch.bin"), 550);
}

TEST_F(NetFtpTest, MissingRemoteFileKeepsTheLocalOne) {
  serve();
  std::int64_t id = connect();
  std::string back = rt::sysDataDir() + "runter.bin";
  ASSERT_TRUE(rt::fsWriteFileAtomic(back, "alt"));
  // The server refuses the file, so the start itself fails and the existing local file is left
  // untouched.
  EXPECT_FALSE(rt::netFtpStartRetrieve(id, "fehlt.bin", back));
  std::string kept;
  ASSERT_TRUE(rt::fsReadFile(back, kept));
  EXPECT_EQ(kept, "alt");
  EXPECT_EQ(rt::fsList(rt::sysDataDir(), ".runter*").size(), 0u);  // no temporary file left
}

TEST_F(NetFtpTest, ListFallsBackToListWithoutMlsd) {
  serve({"--no-mlsd"});
  std::int64_t id = connect();
  std::vector<rt::NetFtpEntry> entries;
  ASSERT_TRUE(rt::netFtpList(id, entries));
  // The same two entries as with MLSD, now told apart as file and folder from the other listing
  // format.
  ASSERT_EQ(entries.size(), 2u);
  for (const rt::NetFtpEntry& e : entries) {
    if (e.name == "datei.txt")
      EXPECT_TRUE(e.isFile && !e.isDir);
    else if (e.name == "ordner")
      EXPECT_TRUE(e.isDir && !e.isFile);
    else
      ADD_FAILURE() << e.name;
  }
}

TEST_F(NetFtpTest, RefusedLoginNamesNoPassword) {
  serve();
  std::string error;
  EXPECT_EQ(rt::netFtpOpen("127.0.0.1", server.port(), "verein", "falsch&geheim", &error), 0);
  EXPECT_FALSE(error.empty());
  // The rejected password must not turn up in a message that may be displayed or logged.
  EXPECT_EQ(error.find("falsch&geheim"), std::string::npos);
  EXPECT_EQ(
      error,
      "Der FTP-Server \"127.0.0.1\" hat die Anmeldung abgelehnt: Benutzername oder Passwort ist falsch.");
  // Nothing is expected to listen on port 1, so the connection itself fails, and the message has
  // to differ from that of a refused login.
  EXPECT_EQ(rt::netFtpOpen("127.0.0.1", 1, "verein", "geheim&1", &error), 0);
  EXPECT_EQ(error,
            "Keine Verbindung zum FTP-Server \"127.0.0.1\": Der Server ist nicht erreichbar oder lehnt die "
            "Verbindung ab.");
}

// The idle hook's cancel ends a wait at once: a silent server's greeting, an HTTP request to a
// stalled server; the reason says it was cancelled.
TEST_F(NetFtpTest, CancelEndsTheWaitAtOnce) {
  serve({"--silent"});
  int calls = 0;
  // The server sends no greeting, so opening can end by the cancel on the sixth call or by the
  // much longer stall time; the bound of 5 seconds tells the two apart.
  rt::netSetIdleHook([&calls] { return ++calls > 5; });
  std::string error;
  const auto began = std::chrono::steady_clock::now();
  EXPECT_EQ(rt::netFtpOpen("127.0.0.1", server.port(), "verein", "geheim&1", &error), 0);
  rt::netSetIdleHook({});
  EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(5));
  EXPECT_EQ(error, rt::kNetCancelled);
}

TEST_F(NetFtpTest, LineBreakInAnArgumentIsRefused) {
  serve();
  std::int64_t id = connect();
  // Sent as it stands, the text would reach the server as two commands, the second deleting a
  // file. The result is -1, no reply code, and the file must still be there.
  EXPECT_EQ(rt::netFtpCwd(id, "ordner\r\nDELE datei.txt"), -1);
  EXPECT_TRUE(rt::fsExists(root + "datei.txt"));
  std::string folder;
  EXPECT_EQ(rt::netFtpPwd(id, folder), 257);  // the connection stands
}

// A reply too long, or one dripping in byte by byte, ends the connection with a German reason; a
// long reply under the limit is read whole.
TEST_F(NetFtpTest, OversizedAndDrippingRepliesEndTheConnection) {
  rt::netSetStallSeconds(1);
  struct Case {
    std::vector<std::string> args;
    const char* reason;  // "" when the login must succeed
  } cases[] = {
      {{"--banner-lines", "200"}, ""},
      {{"--banner-lines", "2000"},
       "Die Antwort des FTP-Servers ist länger als 64 KB; die Verbindung wurde getrennt."},
      {{"--drip"}, "Der FTP-Server hat nicht rechtzeitig geantwortet."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0]);
    // The one server object is used for all cases, so the previous process has to end before the
    // next starts with other arguments.
    server.stop();
    serve(c.args);
    std::string error;
    const std::int64_t id = rt::netFtpOpen("127.0.0.1", server.port(), "verein", "geheim&1", &error);
    if (id) open.push_back(id);
    if (*c.reason == 0) {
      EXPECT_NE(id, 0) << error;
      std::string folder;
      EXPECT_EQ(rt::netFtpPwd(id, folder), 257);
      continue;
    }
    EXPECT_EQ(id, 0);
    // The general sentence names the server and the specific cause follows it, so both parts are
    // compared as one text.
    EXPECT_EQ(error,
              "Der FTP-Server \"127.0.0.1\" hat die Verbindung nicht angenommen. " + std::string(c.reason));
  }
}

// The numbers of a PASV reply are bytes: one outside 0-255 is refused, even where the sum would
// name the right port.
TEST_F(NetFtpTest, PassiveNumbersOutsideAByteAreRefused) {
  // The port is the fifth number times 256 plus the sixth. For port 5000, 19 and 136 are right,
  // yet 18 and 392 give the same sum, so checking the result alone would not notice the bad
  // number.
  for (const char* reply : {"shift", "127,0,0,1,99999999,80", "127,0,0,1,-1,80"}) {
    SCOPED_TRACE(reply);
    server.stop();
    serve({"--pasv-reply", reply});
    const std::int64_t id = connect();
    std::vector<rt::NetFtpEntry> entries;
    EXPECT_FALSE(rt::netFtpList(id, entries));
    // A download needs a data connection just as a listing does, so it must fail as well and
    // create no local file.
    EXPECT_FALSE(rt::netFtpStartRetrieve(id, "datei.txt", rt::sysDataDir() + "zurueck.txt"));
    EXPECT_FALSE(rt::fsExists(rt::sysDataDir() + "zurueck.txt"));
  }
}

// A download killed on the way leaves its partial file under a temporary's name of the killed
// process beside the target, which the start's clean-up of stale temporaries removes.
TEST_F(NetFtpTest, KilledDownloadLeavesAStaleTemporaryOnly) {
  ASSERT_TRUE(rt::fsWriteFileAtomic(root + "stall.bin", "nie"));
  serve();
  const std::string folder = rt::sysDataDir() + "ziel/";
  ASSERT_TRUE(rt::fsMakeDirs(folder));
  // A separate process is needed because the temporary's name holds the process id, and the file
  // counts as stale once that process is gone.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The child opens its own connection instead of sharing a socket with the parent.
    const std::int64_t id = rt::netFtpOpen("127.0.0.1", server.port(), "verein", "geheim&1");
    // Once the download has started the child polls without end, until the parent kills it; it
    // exits by itself only if the start failed.
    if (id && rt::netFtpStartRetrieve(id, "stall.bin", folder + "stall.bin"))
      for (;;) rt::netFtpPoll(id, 50);
    ::_exit(1);
  }
  std::vector<rt::FsEntry> left;
  // Waits until the child's partial file appears, for at most 400 times 25 ms, which is 10
  // seconds.
  for (int i = 0; i < 400 && left.empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
    left = rt::fsList(folder);
  }
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  // By now the child has been killed and waited for, so its process id no longer belongs to a
  // running process.
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(rt::fsTempOwner(left[0].name), static_cast<long>(child)) << left[0].name;
  // Returns the number of files removed: the one temporary and nothing else.
  EXPECT_EQ(rt::fsRemoveStaleTemps(folder, "stall.bin.tmp-"), 1);
  EXPECT_TRUE(rt::fsList(folder).empty());
}

// A server that stops sending, or hangs up where the reply to an upload would come, fails the
// transfer without waiting out more than the stall time; the hang-up at once.
TEST_F(NetFtpTest, StalledTransferFails) {
  const struct {
    const char* name;
    std::vector<std::string> args;
    // Chooses the direction: true uploads the 5000 bytes, false downloads stall.bin.
    bool store;
    // 1 second for the silent server, so that the limit itself ends the transfer; 60 for the
    // hang-up, so that ending within 5 seconds proves the closed connection was noticed.
    int stallSeconds;
  } cases[] = {
      {"announced, nothing sent", {}, false, 1},
      {"upload, control connection closed", {"--hang-up-after-store"}, true, 60},
  };
  ASSERT_TRUE(rt::fsWriteFileAtomic(root + "stall.bin", "nie"));
  const std::string upload = rt::sysDataDir() + "hoch.bin";
  ASSERT_TRUE(rt::fsWriteFileAtomic(upload, std::string(5000, 'x')));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server.stop();
    serve(c.args);
    std::int64_t id = connect();
    // Set after the login, so that the short limit applies to the transfer and not to connecting.
    rt::netSetStallSeconds(c.stallSeconds);
    std::string local = rt::sysDataDir() + "stall.bin";
    ASSERT_TRUE(c.store ? rt::netFtpStartStore(id, upload, "hoch.bin")
                        : rt::netFtpStartRetrieve(id, "stall.bin", local));
    auto began = std::chrono::steady_clock::now();
    EXPECT_FALSE(runTransfer(id));
    EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(5));
    // A broken download must not leave a partial file under the target name; in the upload case
    // nothing writes to that path.
    EXPECT_FALSE(rt::fsExists(local));
    // The connection is closed after a broken transfer; commands report it.
    std::string folder;
    EXPECT_EQ(rt::netFtpPwd(id, folder), -1);
  }
}

}  // namespace
