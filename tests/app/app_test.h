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

struct CapturedMessage {
  std::string key;
  std::string text;
  std::int64_t kind = 0;
};

struct CapturedShow {
  std::string text;
  std::string key;
  std::int64_t onlyIfProblems = 0;
  std::vector<CapturedMessage> messages;  // the key's messages at the time of showing
};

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
    sysSetMessageHandlers(
        [this](const std::string& key, const std::string& text, std::int64_t kind) {
          if (!key.empty()) added.push_back({key, text, kind});
        },
        [this](const std::string& text, const std::string& key, std::int64_t, std::int64_t onlyIfProblems,
               std::int64_t value1, const std::string&, std::int64_t, const std::string&, std::int64_t,
               const std::string&) -> std::int64_t {
          CapturedShow s{text, key, onlyIfProblems, {}};
          bool problem = false;
          for (auto it = added.begin(); it != added.end();) {
            if (!key.empty() && it->key == key) {
              problem = problem || it->kind == 2 || it->kind == 4;
              s.messages.push_back(*it);
              it = added.erase(it);
            } else {
              ++it;
            }
          }
          // Only boxes a user would see are recorded.
          if (key.empty() || problem || (!onlyIfProblems && !s.messages.empty())) shown.push_back(s);
          return answer >= 0 ? answer : value1;
        });
  }
  void TearDown() override { sysSetMessageHandlers({}, {}); }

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
