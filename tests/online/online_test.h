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
#include "tests/ui/ui_test.h"

namespace onlinetest {

struct Message {
  std::string key, text;
  std::int64_t kind = 0;
};

struct Box {
  std::string heading, key;
  std::vector<Message> messages;
};

struct Status {
  std::string text;
  std::int64_t progress = 0;
  int mode = 0;
};

class OnlineTest : public uitest::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    httpReset();
    prefsDefine();
    prefsValidate();
    captureMessages();
    sysSetStatusProgressHandler([this](const std::string& text, std::int64_t progress, int mode) {
      status.push_back({text, progress, mode});
      uiStatusSet(text, progress, mode);
    });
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
    devTraceFlags = 0;
    sysSetMessageHandlers({}, {});
    sysSetStatusProgressHandler({});
    UiTest::TearDown();
  }

  // Messages are gathered here and a shown key is taken over into `boxes`, so no box waits.
  void captureMessages() {
    sysSetMessageHandlers(
        [this](const std::string& key, const std::string& text, std::int64_t kind) {
          if (!key.empty()) gathered.push_back({key, text, kind});
        },
        [this](const std::string& heading, const std::string& key, std::int64_t, std::int64_t onlyIfProblems,
               std::int64_t value1, const std::string&, std::int64_t, const std::string&, std::int64_t,
               const std::string&) -> std::int64_t {
          Box box{heading, key, {}};
          bool problem = false;
          for (auto it = gathered.begin(); it != gathered.end();) {
            if (!key.empty() && it->key == key) {
              problem = problem || it->kind == 2 || it->kind == 4;
              box.messages.push_back(*it);
              it = gathered.erase(it);
            } else {
              ++it;
            }
          }
          if (key.empty() || problem || (!onlyIfProblems && !box.messages.empty())) boxes.push_back(box);
          if (!answers.empty()) {
            const std::int64_t answer = answers.front();
            answers.erase(answers.begin());
            return answer;
          }
          return value1;
        });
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
  std::vector<std::string> texts(const std::string& key) const {
    std::vector<std::string> out;
    for (const Message& m : gathered)
      if (m.key == key) out.push_back(m.text);
    return out;
  }
  bool statusShown(const std::string& text) const {
    for (const Status& s : status)
      if (s.text == text) return true;
    return false;
  }
  static std::int64_t g(const std::string& name) { return sysLookup(name); }

  std::string dir, fixtures, cert, key;
  testservers::Server portal;
  std::vector<Message> gathered;
  std::vector<Box> boxes;
  std::vector<Status> status;
  std::vector<std::int64_t> answers;  // values the next boxes return; the first button's otherwise
};

}  // namespace onlinetest
