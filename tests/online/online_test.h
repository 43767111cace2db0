// Shared fixture of the online tests: the framework of the UI tests, captured messages and status
// texts, and the loopback portal (HTTPS with a certificate made for the test).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/dev.h"
#include "online/http.h"
#include "rt/fs.h"
#include "rt/net.h"
#include "tests/common/servers.h"
#include "tests/online/online_capture.h"
#include "tests/ui/ui_test.h"

namespace onlinetest {

class OnlineTest : public uitest::UiTest, protected Capture {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    httpReset();
    prefsDefine();
    prefsValidate();
    captureMessages([](const Status& s) { uiStatusSet(s.text, s.progress, s.mode); });
    dir = dataDir() + "server/";
    fixtures = dir + "fixtures/";
    ASSERT_TRUE(rt::fsMakeDirs(fixtures + "update"));
    ASSERT_TRUE(testservers::makeCertificate(dir, cert, key));
    setenv("QUV_CA_FILE", cert.c_str(), 1);
  }
  void TearDown() override {
    portal.stop();
    unsetenv("QUV_CA_FILE");
    unsetenv("QUV_UPDATE_HOST");
    rt::netSetStallSeconds(60);
    rt::netSetConnectSeconds(30);
    httpSetWaitDelay(-1);
    devTraceFlags = 0;
    releaseMessages();
    UiTest::TearDown();
  }

  void startPortal() {
    ASSERT_TRUE(portal.start(
        "portal.py", {"--fixtures", fixtures, "--log", dir + "requests.log", "--cert", cert, "--key", key}));
  }
  // A fixture of the portal server: body, and optionally a file beside it (".headers" ...).
  void fixture(const std::string& name, const std::string& content) {
    ASSERT_TRUE(rt::fsWriteFileAtomic(fixtures + name, content));
  }
  std::vector<testservers::Request> requests() { return testservers::readLog(dir + "requests.log"); }
  static std::int64_t g(const std::string& name) { return sysLookup(name); }

  std::string dir, fixtures, cert, key;
  testservers::Server portal;
};

}  // namespace onlinetest
