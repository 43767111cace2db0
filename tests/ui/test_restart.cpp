// The whole program started again: what one run stores, the next run finds (window position,
// settings saved on the settings page, mail accounts).
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <memory>

#include "app/ids.h"
#include "online/mail.h"
#include "rt/fs.h"
#include "rt/xml.h"
#include "ui_test.h"

namespace {

using namespace uitest;

unsigned modeOf(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 0777) : 0;
}

class RestartTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    mainSetDatabaseSteps([] { return 1; }, [] {});
  }
  // What a new process does before its main procedure runs.
  void freshStart() {
    freshProgram();
    mainSetDatabaseSteps([] { return 1; }, [] {});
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
  static long long g(const std::string& name) { return sysLookup(name); }
  static void click(const std::string& name) {
    rt::guiPostEvent(rt::kGuiEventGadget, kUiWinMain, g(name), rt::kGuiTypeLeftClick);
  }
  // A step that opens the settings page from the menu once the window is shown.
  static Script::Step openSettings() {
    return [] {
      if (!mainShown()) return false;
      rt::guiPostEvent(rt::kGuiEventMenu, kUiWinMain, 3);  // "Einstellungen"
      return true;
    };
  }
  static bool settingsShown() { return uiContainerStack(3) == g("#CON_PREFS"); }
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

// An account added on the settings page is in its file at once (readable by the user alone) and
// is there again after a restart.
TEST_F(RestartTest, MailAccountAddedOnTheSettingsPageSurvivesARestart) {
  const std::string file = dataDir() + "quv-mailaccounts.xml";
  bool writtenAtOnce = false;
  run({openSettings(),
       [&] {
         if (!settingsShown()) return false;
         rt::guiSetText(g("#STR_PREFS_EMAILACCOUNTNAME"), "SV Musterstadt");
         rt::guiSetText(g("#STR_PREFS_EMAILACCOUNTADR"), "meldungen@sv-musterstadt.de");
         rt::guiSetText(g("#STR_PREFS_EMAILACCOUNTPASS"), "g<e&heim");
         rt::guiSetText(g("#STR_PREFS_EMAILACCOUNTPORT"), "587");
         click("#BUT_PREFS_EMAILACCOUNTADD");
         return true;
       },
       [&] {
         if (!rt::fsExists(file)) return false;
         std::string data;
         rt::fsReadFile(file, data);
         writtenAtOnce = data.find("meldungen@sv-musterstadt.de") != std::string::npos;
         EXPECT_EQ(modeOf(file), 0600);
         return true;
       }});
  EXPECT_TRUE(writtenAtOnce);
  mailAccounts().clear();
  std::vector<std::string> rows;
  run({openSettings(),
       [&] {
         if (!settingsShown()) return false;
         long long list = g("#LII_PREFS_EMAILACCOUNTS");
         for (int i = 0; i < rt::guiCountItems(list); ++i) rows.push_back(rt::guiGetItemText(list, i, 1));
         return true;
       }});
  ASSERT_EQ(mailAccounts().size(), 1u);
  EXPECT_EQ(mailAccounts()[0].zName, "SV Musterstadt");
  EXPECT_EQ(mailAccounts()[0].zPasswort, "g<e&heim");
  EXPECT_EQ(mailAccounts()[0].iPort, 587);
  EXPECT_EQ(rows, (std::vector<std::string>{"meldungen@sv-musterstadt.de"}));
}

// "Einstellungen speichern" writes the file at once: a run killed right after it (its file
// taken as the kill leaves it) starts again with the saved settings.
TEST_F(RestartTest, SavedSettingsAreOnDiskBeforeTheEnd) {
  const std::string file = dataDir() + "quv-settings.xml";
  std::string leftByKill;
  run({openSettings(),
       [&] {
         if (!settingsShown()) return false;
         EXPECT_FALSE(rt::fsExists(file));
         rt::guiSetText(g("#STR_PREFS_DRUCKKOPFM"), "SV Musterstadt – Meldeliste");
         rt::guiSetState(g("#CHE_PREFS_GENERALTITELVERSION"), 1);
         click("#BUT_PREFS_OK");
         return true;
       },
       [&] {
         if (uiContainerStack(3) == g("#CON_PREFS")) return false;
         EXPECT_TRUE(rt::fsReadFile(file, leftByKill));
         EXPECT_EQ(modeOf(file), 0600);
         return true;
       }});
  EXPECT_NE(leftByKill.find("SV Musterstadt – Meldeliste"), std::string::npos);
  ASSERT_TRUE(rt::fsWriteFileAtomic(file, leftByKill));
  std::string header;
  std::int64_t version = 0;
  run({[&] {
    if (!mainShown()) return false;
    header = prefsStr("Druck-Header-Mitte");
    version = prefsInt("Titelleiste-Version");
    return true;
  }});
  EXPECT_EQ(header, "SV Musterstadt – Meldeliste");
  EXPECT_EQ(version, 1);
}

}  // namespace
