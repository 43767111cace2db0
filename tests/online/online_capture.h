// Messages, boxes and status texts of the online code, captured for the tests: a shown key takes its
// gathered messages over into a box, so no box waits. Data code only; the page tests add the window.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/prefs.h"
#include "app/sys.h"
#include "rt/sys.h"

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

class Capture {
 protected:
  // Installs the handlers; every status text also goes to `alsoStatus` when given.
  void captureMessages(std::function<void(const Status&)> alsoStatus = {}) {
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
    sysSetStatusProgressHandler([this, alsoStatus](const std::string& text, std::int64_t progress, int mode) {
      status.push_back({text, progress, mode});
      if (alsoStatus) alsoStatus(status.back());
    });
  }
  static void releaseMessages() {
    sysSetMessageHandlers({}, {});
    sysSetStatusProgressHandler({});
  }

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

  std::vector<Message> gathered;
  std::vector<Box> boxes;
  std::vector<Status> status;
  std::vector<std::int64_t> answers;  // values the next boxes return; the first button's otherwise
};

// The fixture of the data tests of online code: a fresh registry with the settings, messages captured.
class OnlineDataTest : public testing::Test, protected Capture {
 protected:
  void SetUp() override {
    sysRegistryReset();
    prefsReset();
    sysExitReset();
    prefsDefine();
    prefsValidate();
    captureMessages();
  }
  void TearDown() override {
    releaseMessages();
    sysExitReset();
  }
  static std::string dataDir() { return rt::sysDataDir(); }
};

}  // namespace onlinetest
