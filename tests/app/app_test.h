// Shared fixture of the app tests: fresh registry, settings and exit state, messages captured.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/prefs.h"
#include "app/sys.h"
#include "rt/fs.h"
#include "rt/sys.h"
#include "tests/common/message_capture.h"

using CapturedMessage = capture::Message;
using CapturedShow = capture::Box;

class AppTest : public testing::Test {
 protected:
  void SetUp() override {
    sysRegistryReset();
    prefsReset();
    sysExitReset();
    sysCountriesReset();
    added.clear();
    shown.clear();
    answer = -1;
    capture::messages(added, shown, [this](const CapturedShow&, bool, std::int64_t) { return answer; });
  }
  void TearDown() override { capture::release(); }

  std::string dataDir() const { return rt::sysDataDir(); }
  // Copies a fixture from tests/data/app/ into the data folder under a name.
  void fixture(const std::string& name, const std::string& as = "") {
    ASSERT_TRUE(
        rt::fsCopy(std::string(QUV_TEST_DATA) + "/app/" + name, dataDir() + (as.empty() ? name : as)));
  }
  std::string slurp(const std::string& path) const {
    std::string data;
    rt::fsReadFile(path, data);
    return data;
  }

  std::vector<CapturedMessage> added;
  std::vector<CapturedShow> shown;
  std::int64_t answer = -1;  // value the "user" presses; -1: the first button
};
