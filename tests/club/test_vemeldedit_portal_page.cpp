// The club entries page against the loopback portal: the log-in, the two requests as they go out
// and their answers taken over.
#include <gtest/gtest.h>

#include <cstdlib>

#include "club/vemeldedit_page.h"
#include "online/http.h"
#include "rt/fs.h"
#include "tests/common/servers.h"
#include "tests/ui/wait_cancel.h"
#include "vemeldedit_fixture.h"
#include "verein_page_test.h"

namespace {

// Runs the entries page against a real HTTP server process, so log-in, request lines and replies
// pass through the program's own client. SetUp starts the server with a folder of canned answers
// and a request log; a test writes an answer with fixture(), clicks a button and then checks the
// log, the database and the list colours. An answer has to be written before the click that
// fetches it.
class VemeldeditPortalPage : public VereinPageTest {
 protected:
  void SetUp() override {
    vemeldeditReset();
    VereinPageTest::SetUp();
    httpReset();
    for (const std::string& s : meldeditFixture()) club({s});
    dir = dataDir() + "portal/";
    fixtures = dir + "fixtures/";
    ASSERT_TRUE(rt::fsMakeDirs(fixtures));
    ASSERT_TRUE(testservers::makeCertificate(dir, cert, key));
    // The client is pointed at the certificate just made, the same one the portal is started with.
    // The variable holds for the whole process, so TearDown removes it again.
    setenv("QUV_CA_FILE", cert.c_str(), 1);
    ASSERT_TRUE(portal.start("portal.py", {"--fixtures", fixtures, "--log", dir + "requests.log", "--cert", cert,
                                           "--key", key}));
    prefsInt("Portal-Aktiv", 1, 1);
    prefsStr("Portal-Server", 1, portal.address());
    prefsStr("Portal-Benutzer", 1, "sv nord");
    prefsStr("Portal-Passwort", 1, "geheim");
    fixture("auth-login", "{\"loginstatus\":\"success\"}");
  }
  void TearDown() override {
    portal.stop();
    unsetenv("QUV_CA_FILE");
    httpReset();
    vemeldeditReset();
    VereinPageTest::TearDown();
  }
  std::vector<const char*> pageModules() const override { return {"vemeldedit"}; }
  int fixtureToday() const override { return 20240615; }

  // A failed write ends only this helper, not the calling test; the failure is still recorded.
  void fixture(const std::string& name, const std::string& content) {
    ASSERT_TRUE(rt::fsWriteFileAtomic(fixtures + name, content));
  }
  // Reads the log afresh on each call, so the result covers all requests since the portal started,
  // the log-in included.
  std::vector<testservers::Request> requests() { return testservers::readLog(dir + "requests.log"); }

  std::string dir, fixtures, cert, key;
  testservers::Server portal;
};

TEST_F(VemeldeditPortalPage, RepliesAndCoachEntriesFromThePortal) {
  menu(26);
  fixture("api-listteilnahme",
          "{\"api\":{\"meta\":{\"state\":\"success\"},\"listed\":[{\"idls\":0,\"wertint\":1},{\"idls\":1,\"wertint\":-1}]}}");
  click("#BUT_VEMELDEDIT_RM");
  std::vector<testservers::Request> r = requests();
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0].requestLine, "POST /auth.php HTTP/1.1");
  EXPECT_EQ(r[1].method, "GET");
  EXPECT_NE(r[1].requestLine.find("/api.php?action=listteilnahme&haupt=1&prop=idls"), std::string::npos)
      << r[1].requestLine;
  // The whole map is compared, so a surplus key fails too: one entry per "idls" with its
  // "wertint", plus "_veranst" holding the event's id 0.
  EXPECT_EQ(vemeldeditPortalReturns(),
            (std::map<std::string, std::int64_t>{{"_veranst", 0}, {"0", 1}, {"1", -1}}));
  const std::int64_t list = id("#LII_VEMELDEDIT_SCHWIMMER");
  EXPECT_EQ(rt::guiGetItemColor(list, 0, rt::kGuiColorBack, 1), VEMELDEDIT_GREEN);
  EXPECT_EQ(rt::guiGetItemColor(list, 1, rt::kGuiColorBack, 1), VEMELDEDIT_RED);

  // Max in event id 3 is new, Eva in event id 2 is entered already; taken over once only.
  fixture("api-listtrmeld",
          "{\"api\":{\"meta\":{\"state\":\"success\"},\"listed\":[{\"idls\":1,\"wk\":3},{\"idls\":0,\"wk\":2}]}}");
  click("#BUT_VEMELDEDIT_TRAINERMELDUNG");
  click("#BUT_VEMELDEDIT_TRAINERMELDUNG");
  // Eva keeps her stored time 15000, while Max's new entry starts with time 0.
  EXPECT_EQ(q("SELECT sportler || '|' || wettkampf || '|' || zeit FROM meldung WHERE zeittyp = -1 ORDER BY id"),
            (std::vector<std::string>{"0|2|15000", "1|3|0"}));
  r = requests();
  // Log-in, replies and two coach requests make four; a second log-in would make five. r[3] is
  // thus the second coach request.
  ASSERT_EQ(r.size(), 4u);  // logged in once
  EXPECT_NE(r[3].requestLine.find("/api.php?action=listtrmeld&prop=idls"), std::string::npos) << r[3].requestLine;
}

// The coach entries wait for the portal in a window that offers "Abbrechen": a silent portal is left
// at once, the user hears that the request was cancelled, and nothing is taken over.
TEST_F(VemeldeditPortalPage, CoachEntriesFromASilentPortalCanBeCancelled) {
  menu(26);
  fixture("api-listtrmeld",
          "{\"api\":{\"meta\":{\"state\":\"success\"},\"listed\":[{\"idls\":1,\"wk\":3}]}}");
  fixture("api-listtrmeld.delay", "30");
  const std::vector<std::string> before = q("SELECT id FROM meldung ORDER BY id");
  // Set up before the click, which returns only when the wait is over. Two logged requests mean
  // the log-in is through and the list request is the one being held back.
  uitest::WaitCanceller cancel([&] { return requests().size() >= 2; });
  const auto began = std::chrono::steady_clock::now();
  const std::vector<uitest::BoxInfo> shown = uitest::answeringEveryBox([&] { click("#BUT_VEMELDEDIT_TRAINERMELDUNG"); });
  EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(10));
  EXPECT_TRUE(cancel.clicked());
  EXPECT_EQ(cancel.title, "Trainermeldungen werden importiert");
  // The held answer names Max in event 3, which would add a row if it were taken over.
  EXPECT_EQ(q("SELECT id FROM meldung ORDER BY id"), before);
  bool said = false;
  for (const uitest::BoxInfo& b : shown)
    said = said || b.list.find("Die Anfrage an DORoze wurde abgebrochen.") != std::string::npos;
  EXPECT_TRUE(said);
}

}  // namespace
