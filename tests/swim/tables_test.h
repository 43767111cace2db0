// Shared fixture of the table file tests: fresh settings, registry, lists and gathered messages; a
// lists folder in the test's data folder and helpers to write and read table files.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/prefs.h"
#include "app/res.h"
#include "app/sys.h"
#include "rt/fs.h"
#include "rt/sys.h"
#include "swim/normtab.h"
#include "swim/zpunkte.h"
#include "ui/ui.h"

class TablesTest : public testing::Test {
 protected:
  void SetUp() override {
    sysRegistryReset();
    prefsReset();
    uiReset();
    resInit();
    normtabReset();
    zpunkteReset();
    normtabRegister();
    zpunkteRegister();
    prefsDefine();
    prefsValidate();
    prefsStr("Listen-Pfad", 1, "%ANWENDUNGSDATEN%listen/");
  }
  void TearDown() override {
    normtabReset();
    zpunkteReset();
    uiReset();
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
    if (const auto* list = uiMessageList("externalfiles"))
      for (const UI_MESSAGE& m : *list) {
        EXPECT_EQ(m.kind, kUiMsgError);
        out.push_back(m.text);
      }
    return out;
  }
};
