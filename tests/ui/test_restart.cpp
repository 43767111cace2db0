// The whole program started again: what one run stores, the next run finds (window position,
// settings saved on the settings page, mail accounts).
#include <chrono>
#include <cstdlib>
#include <memory>

#include "app/ids.h"
#include "rt/fs.h"
#include "rt/xml.h"
#include "ui_test.h"

namespace {

using namespace uitest;

class RestartTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    mainSetDatabaseSteps([] { return 1; }, [] {});
  }
  // What a new process does before its main procedure runs.
  void freshStart() {
    uiWindowReset();
    uiContainerReset();
    uiEventReset();
    dlgReset();
    uiReset();
    sysRegistryReset();
    prefsReset();
    sysExitReset();
    mainRegister();
    resInit();
    mainSetDatabaseSteps([] { return 1; }, [] {});
    while (rt::guiWaitEvent(0).kind != rt::kGuiEventNone) {
    }
  }
  // Runs the program until the script has done its steps, then ends it with the close box.
  void run(std::vector<Script::Step> steps) {
    freshStart();
    Script script;
    for (auto& s : steps) script.add(std::move(s));
    script.add([] {
      prefsInt("Exit-Frage", 1, 0);
      rt::guiPostEvent(rt::kGuiEventCloseWindow, kUiWinMain, 0);
      return true;
    });
    script.start();
    EXPECT_EQ(runMain(), 1);
    EXPECT_TRUE(script.finished());
  }
  // Gives the window manager time to frame and place the window (offscreen: none needed).
  static Script::Step settle() {
    auto since = std::make_shared<std::chrono::steady_clock::time_point>();
    return [since] {
      if (*since == std::chrono::steady_clock::time_point()) *since = std::chrono::steady_clock::now();
      return std::chrono::steady_clock::now() - *since > std::chrono::milliseconds(std::getenv("DISPLAY") ? 1500 : 0);
    };
  }
  void setStoredInt(const std::string& name, std::int64_t value) {
    std::string path = dataDir() + "quv-settings.xml";
    rt::XmlDocument doc;
    ASSERT_TRUE(rt::xmlParseFile(path, doc));
    for (rt::XmlNode* el : rt::xmlChildren(rt::xmlLookup(doc.node.get(), "/quvfile/integer/map")))
      if (rt::xmlAttr(el, "key") == name) rt::xmlSetText(el, std::to_string(value));
    ASSERT_TRUE(rt::fsWriteFileAtomic(path, rt::xmlSerialize(doc, {})));
  }
  static bool mainShown() { return rt::guiWindowExists(kUiWinMain) && !rt::guiWindowHidden(kUiWinMain); }
  std::int64_t storedInt(const std::string& name) {
    rt::XmlDocument doc;
    if (!rt::xmlParseFile(dataDir() + "quv-settings.xml", doc)) return -99999;
    for (rt::XmlNode* el : rt::xmlChildren(rt::xmlLookup(doc.node.get(), "/quvfile/integer/map")))
      if (rt::xmlAttr(el, "key") == name) return std::stoll(rt::xmlText(el));
    return -99999;
  }
};

TEST_F(RestartTest, WindowComesBackExactlyWhereItWasRunAfterRun) {
  run({[&] {
         if (!mainShown()) return false;
         prefsInt("Fenster-Merken", 1, 1);
         rt::guiWindowResize(kUiWinMain, 90, 155, -1, -1);
         return true;
       },
       settle()});
  EXPECT_EQ(storedInt("Fenster-X"), 90);
  EXPECT_EQ(storedInt("Fenster-Y"), 155);
  // Every later start puts the frame where the last run left it; nothing creeps.
  for (int i = 0; i < 3; ++i) {
    int x = -1, y = -1;
    run({[&] { return mainShown(); }, settle(), [&] {
           x = rt::guiWindowX(kUiWinMain);
           y = rt::guiWindowY(kUiWinMain);
           return true;
         }});
    EXPECT_EQ(x, 90) << "start " << i;
    EXPECT_EQ(y, 155) << "start " << i;
    EXPECT_EQ(storedInt("Fenster-X"), 90) << "start " << i;
    EXPECT_EQ(storedInt("Fenster-Y"), 155) << "start " << i;
  }
}

TEST_F(RestartTest, PositionOffEveryScreenFallsBackToCentred) {
  run({[&] {
    if (!mainShown()) return false;
    prefsInt("Fenster-Merken", 1, 1);
    return true;
  }});
  // A screen that was there last time is gone now.
  setStoredInt("Fenster-X", -9000);
  setStoredInt("Fenster-Y", 7000);
  int x = 0, y = 0, width = 0;
  run({[&] { return mainShown(); }, settle(), [&] {
         x = rt::guiWindowX(kUiWinMain);
         y = rt::guiWindowY(kUiWinMain);
         width = rt::guiWindowWidth(kUiWinMain, true);
         return true;
       }});
  EXPECT_TRUE(rt::guiDesktopShows(x, y, width, 30)) << x << "," << y;
  EXPECT_NEAR(x + width / 2, rt::guiDesktopWidth() / 2, 8);
}

}  // namespace
