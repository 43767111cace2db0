// Shared fixture of the table file tests: fresh settings, registry, lists and gathered messages; a
// lists folder in the test's data folder and helpers to write and read table files.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../common/module_test.h"
#include "app/prefs.h"
#include "app/res.h"
#include "app/sys.h"
#include "rt/fs.h"
#include "rt/sys.h"
#include "swim/normtab.h"
#include "swim/zpunkte.h"

// Gives each test of the table files a known starting state and records what the code under test
// reports. SetUp clears settings, registry and both lists, installs the message handlers and
// module hooks, and only then defines and validates the settings. The handlers write to the one
// list behind messages(), which fileMessages() reads back as plain texts. The file helpers let a
// test place an input, run the code and compare what was written.
class TablesTest : public testing::Test {
 protected:
  void SetUp() override {
    sysRegistryReset();
    prefsReset();
    resInit();
    normtabResetList();
    zpunkteResetList();
    messages().clear();
    // Only messages with the key "externalfiles" are kept. The second handler returns value1
    // whatever else it is passed, so a test never waits for an answer.
    sysSetMessageHandlers(
        [](const std::string& key, const std::string& text, std::int64_t kind) {
          if (key == "externalfiles") messages().emplace_back(text, kind);
        },
        [](const std::string&, const std::string&, std::int64_t, std::int64_t, std::int64_t value1,
           const std::string&, std::int64_t, const std::string&, std::int64_t,
           const std::string&) -> std::int64_t { return value1; });
    // The validation hooks have to be in place before prefsValidate() runs below.
    moduletest::add("normtab", {{SysEvent::BeforePrefsValidation, &normtabHookBeforePrefsValidation},
                                {SysEvent::ExternalFileOpen, &normtabHookExternalFileOpen},
                                {SysEvent::ExternalFileSave, &normtabHookExternalFileSave}});
    moduletest::add("zpunkte", {{SysEvent::BeforePrefsValidation, &zpunkteHookBeforePrefsValidation},
                                {SysEvent::ExternalFileOpen, &zpunkteHookExternalFileOpen},
                                {SysEvent::ExternalFileSave, &zpunkteHookExternalFileSave}});
    zpunkteRegisterMethods();
    prefsDefine();
    prefsValidate();
    prefsStr("Listen-Pfad", 1, "%ANWENDUNGSDATEN%listen/");
  }
  void TearDown() override {
    normtabResetList();
    zpunkteResetList();
    sysSetMessageHandlers({}, {});
  }

  // Messages gathered under "externalfiles": text and kind.
  static std::vector<std::pair<std::string, std::int64_t>>& messages() {
    // One list lives for the whole program, so SetUp must empty it before each test.
    static std::vector<std::pair<std::string, std::int64_t>> gathered;
    return gathered;
  }

  static std::string dataDir() { return rt::sysDataDir(); }
  static std::string fixture(const std::string& name) { return std::string(QUV_TEST_DATA) + "/swim/" + name; }
  static std::string slurp(const std::string& path) {
    std::string data;
    rt::fsReadFile(path, data);
    return data;
  }
  static void put(const std::string& path, const std::string& data) {
    rt::fsMakeDirs(rt::fsDirName(path));
    // A failed ASSERT leaves only this helper, and the calling test goes on.
    ASSERT_TRUE(rt::fsWriteFileAtomic(path, data)) << path;
  }
  static void copyFixture(const std::string& name, const std::string& to) {
    rt::fsMakeDirs(rt::fsDirName(to));
    ASSERT_TRUE(rt::fsCopy(fixture(name), to)) << name;
  }
  static std::vector<std::string> files(const std::string& folder) {
    std::vector<std::string> out;
    for (const rt::FsEntry& e : rt::fsList(folder)) out.push_back(e.name);
    return out;
  }
  // Texts gathered under "externalfiles", in order.
  static std::vector<std::string> fileMessages() {
    std::vector<std::string> out;
    for (const auto& [text, kind] : messages()) {
      // EXPECT is used because ASSERT cannot stand in a function that returns a value; a wrong
      // kind fails the test but its text is still returned.
      EXPECT_EQ(kind, 2);
      out.push_back(text);
    }
    return out;
  }
};
