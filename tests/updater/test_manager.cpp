// The update manager program: path check, window and log, wait for the main program, finish.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include "rt/gui/gui.h"
#include "tests/updater/updater_fixture.h"

namespace {

using namespace updtest;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

class UpdateManager : public UpdaterTest {
 protected:
  void SetUp() override {
    UpdaterTest::SetUp();
    ASSERT_TRUE(rt::guiInit());
    updateRegisterNames();
    rt::guiSetRequesterHook([this](const rt::GuiRequest& r) {
      boxes_.push_back(r);
      if (onBox_) onBox_();
      return rt::GuiReply{};
    });
    while (rt::guiWaitEvent(0).kind != rt::kGuiEventNone) {
    }
  }
  void TearDown() override {
    rt::guiSetRequesterHook(nullptr);
    if (rt::guiWindowExists(kUpdWinMain)) rt::guiWindowClose(kUpdWinMain);
    UpdaterTest::TearDown();
  }

  // A program "QUV" in the installation folder that leaves a mark in its working folder.
  void stubProgram() {
    writeFile(install_ + "QUV", "#!/bin/sh\necho gestartet > \"$PWD/gestartet\"\n");
    fs::permissions(install_ + "QUV", fs::perms::owner_all);
  }
  bool waitForFile(const std::string& path) {
    for (auto end = Clock::now() + std::chrono::seconds(10); Clock::now() < end;) {
      if (rt::fsExists(path)) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }

  std::vector<rt::GuiRequest> boxes_;
  std::function<void()> onBox_;
};

TEST_F(UpdateManager, WithoutArgumentOnlyTheErrorBoxAppears) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{}, std::vector<std::string>{""}, std::vector<std::string>{"update.zip"},
        std::vector<std::string>{"\"\""}}) {
    boxes_.clear();
    EXPECT_EQ(runUpdateManager(args), 0);
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].title, "QUV-Aktualisierung – Fehler");
    EXPECT_EQ(boxes_[0].text, "Der Aktualisierungs-Pfad wurde nicht korrekt übermittelt.");
    EXPECT_EQ(boxes_[0].icon, rt::kGuiIconError);
    EXPECT_FALSE(rt::guiWindowExists(kUpdWinMain));
    EXPECT_TRUE(updateLogLines().empty());
  }
}

TEST_F(UpdateManager, ReadUpdatePathRemovesQuotes) {
  EXPECT_EQ(readUpdatePath({"\"/tmp/mit leer/update.zip\""}), "/tmp/mit leer/update.zip");
  EXPECT_EQ(readUpdatePath({"/tmp/mit leer/update.zip", "mehr"}), "/tmp/mit leer/update.zip");
  EXPECT_EQ(readUpdatePath({"C:\\QUV\\update.zip"}), "C:\\QUV\\update.zip");
  EXPECT_TRUE(boxes_.empty());
}

TEST_F(UpdateManager, WindowShowsTheLogWithPrefixesAndColours) {
  ASSERT_EQ(openUpdateWindow(), 1);
  EXPECT_EQ(rt::guiWindowTitle(kUpdWinMain), "Aktualisierung von QUV");
  EXPECT_TRUE(rt::guiDisabled(kUpdButtonMain));
  EXPECT_EQ(rt::guiGetText(kUpdButtonMain), "Fertigstellen");
  EXPECT_EQ(rt::guiGetAttribute(kUpdProgressMain, rt::kGuiAttrMaximum), 100);
  EXPECT_EQ(rt::guiCountColumns(kUpdListMain), 1);
  EXPECT_EQ(rt::guiGetColumnWidth(kUpdListMain, 0), rt::guiGadgetWidth(kUpdListMain) - 25);
  EXPECT_GT(rt::guiGetColumnWidth(kUpdListMain, 0), 300);
  addLogLine(0, "eins");
  addLogLine(1, "zwei");
  addLogLine(2, "drei");
  addLogLine(3, "vier");
  ASSERT_EQ(rt::guiCountItems(kUpdListMain), 4);
  EXPECT_EQ(rt::guiGetItemText(kUpdListMain, 0), "eins");
  EXPECT_EQ(rt::guiGetItemText(kUpdListMain, 1), "[WARNUNG] zwei");
  EXPECT_EQ(rt::guiGetItemText(kUpdListMain, 2), "[FEHLER] drei");
  EXPECT_EQ(rt::guiGetItemText(kUpdListMain, 3), "vier");
  EXPECT_EQ(rt::guiGetItemColor(kUpdListMain, 0, rt::kGuiColorFront), -1);
  EXPECT_EQ(rt::guiGetItemColor(kUpdListMain, 1, rt::kGuiColorFront), rt::guiRgb(255, 139, 0));
  EXPECT_EQ(rt::guiGetItemColor(kUpdListMain, 2, rt::kGuiColorFront), rt::guiRgb(201, 36, 36));
  EXPECT_EQ(rt::guiGetItemColor(kUpdListMain, 3, rt::kGuiColorBack), rt::guiRgb(220, 220, 220));
  updateShowProgress(3, 7);
  EXPECT_EQ(rt::guiGetState(kUpdProgressMain), 42);
}

TEST_F(UpdateManager, ProcessNamesAreComparedWithoutLetterCase) {
  std::string self;
  for (const rt::SysProcess& p : rt::sysProcessList())
    if (p.pid == ::getpid()) self = p.name;
  ASSERT_FALSE(self.empty());
  std::string upper = self;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  EXPECT_EQ(isProcessRunning(self), 1);
  EXPECT_EQ(isProcessRunning(upper), 1);
  EXPECT_EQ(isProcessRunning("kein-solches-programm"), 0);
}

// The whole run while a main program is still there: one hint after about five seconds, then the
// update, "Fertigstellen" cleans up and starts the main program. Closing the window instead
// leaves everything as it is. One test, as both wait for the same program name.
TEST_F(UpdateManager, WaitsForTheMainProgramAppliesAndFinishes) {
  writeFile(install_ + "a.txt", "alt-a");
  std::string list = contentList("<step from=\"a\" to=\"a.txt\"/>\n");

  // A failed update closed by the window: archive and content list stay, nothing is started.
  stubProgram();
  std::string broken = root_ + "mit leer/kaputt.zip";
  rt::fsMakeDirs(rt::fsDirName(broken));
  std::string wrongType = "<update type=\"anders\"/>";
  makeArchive(broken, &wrongType, {});
  rt::guiPostEvent(rt::kGuiEventCloseWindow, kUpdWinMain, 0);
  EXPECT_EQ(runUpdateManager({broken}), 0);
  EXPECT_TRUE(boxes_.empty());
  ASSERT_FALSE(updateLogLines().empty());
  EXPECT_EQ(updateLogLines().back().zText, "Aktualisierung nicht durchgeführt");
  EXPECT_EQ(updateProgressShown().size(), 0u);
  EXPECT_TRUE(rt::fsExists(broken));
  EXPECT_TRUE(rt::fsExists(update_ + kUpdContentList));
  EXPECT_FALSE(rt::guiWindowExists(kUpdWinMain));

  // A copy of sleep named QUV plays the main program that has not ended yet.
  updateResetLog();
  std::string archive = root_ + "mit leer/update 1.zip";
  makeArchive(archive, &list, {{"a", "neu-a"}});
  std::string fake = root_ + "sleep/QUV";
  rt::fsMakeDirs(rt::fsDirName(fake));
  ASSERT_TRUE(rt::fsCopy("/bin/sleep", fake));
  int pid = rt::sysRunProgram(fake, {"30"});
  ASSERT_GT(pid, 0);
  for (auto end = Clock::now() + std::chrono::seconds(5); !isProcessRunning("QUV") && Clock::now() < end;)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_EQ(isProcessRunning("QUV"), 1);
  auto start = Clock::now();
  double boxAfter = -1;
  onBox_ = [&] {
    boxAfter = std::chrono::duration<double>(Clock::now() - start).count();
    ::kill(pid, SIGKILL);
    rt::sysWaitProgram(pid);
  };
  rt::fsDelete(install_ + "gestartet");
  rt::guiPostEvent(rt::kGuiEventGadget, kUpdWinMain, kUpdButtonMain);
  EXPECT_EQ(runUpdateManager({archive}), 0);
  onBox_ = nullptr;

  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].title, "QUV-Aktualisierung – Hinweis");
  EXPECT_EQ(boxes_[0].text,
            "Es scheinen noch Instanzen von QUV aktiv zu sein.\r\nBitte schließen Sie QUV, um fortzufahren.");
  EXPECT_EQ(boxes_[0].icon, rt::kGuiIconWarning);
  EXPECT_GE(boxAfter, 4.9);
  EXPECT_LT(boxAfter, 9.0);
  EXPECT_EQ(readFile(install_ + "a.txt"), "neu-a");
  EXPECT_EQ(updateLogLines().back().zText, "Aktualisierung erfolgreich");
  EXPECT_EQ(updateLogLines().back().iLevel, 3);
  // Fertigstellen: archive and content list deleted, the main program started in its folder.
  EXPECT_FALSE(rt::fsExists(archive));
  EXPECT_FALSE(rt::fsExists(update_ + kUpdContentList));
  EXPECT_TRUE(waitForFile(install_ + "gestartet"));
  EXPECT_TRUE(rt::fsExists(broken));
  // The started program is this process's child; collect it once it has ended.
  for (auto end = Clock::now() + std::chrono::seconds(5); Clock::now() < end;) {
    if (::waitpid(-1, nullptr, WNOHANG) != 0) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

}  // namespace
