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
#include "tests/common/message_capture.h"

namespace onlinetest {

using Message = capture::Message;
using Box = capture::Box;

struct Status {
  std::string text;
  std::int64_t progress = 0;
  int mode = 0;
};

class Capture {
 protected:
  // Installs the handlers; every status text also goes to `alsoStatus` when given.
  void captureMessages(std::function<void(const Status&)> alsoStatus = {}) {
    capture::messages(gathered, boxes, [this](const Box&, bool, std::int64_t) -> std::int64_t {
      if (answers.empty()) return -1;
      const std::int64_t answer = answers.front();
      answers.erase(answers.begin());
      return answer;
    });
    sysSetStatusProgressHandler([this, alsoStatus](const std::string& text, std::int64_t progress, int mode) {
      status.push_back({text, progress, mode});
      if (alsoStatus) alsoStatus(status.back());
    });
  }
  static void releaseMessages() {
    capture::release();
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
