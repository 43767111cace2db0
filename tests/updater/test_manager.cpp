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
    // A main program of this test's own: a QUV running elsewhere on the machine has no say here.
    main_ = "QUVt" + std::to_string(::getpid());
    updateSetMainProgram(main_);
  }
  void TearDown() override {
    updateSetMainProgram("QUV");
    rt::guiSetRequesterHook(nullptr);
    if (rt::guiWindowExists(kUpdWinMain)) rt::guiWindowClose(kUpdWinMain);
    UpdaterTest::TearDown();
  }

  // The main program in the installation folder, leaving a mark in its working folder.
  void stubProgram() {
    writeFile(install_ + main_, "#!/bin/sh\necho gestartet > \"$PWD/gestartet\"\n");
    fs::permissions(install_ + main_, fs::perms::owner_all);
  }
  // A copy of sleep under the main program's name, started; its pid.
  int startFake(const std::string& folder) {
    std::string fake = root_ + folder + "/" + main_;
    rt::fsMakeDirs(rt::fsDirName(fake));
    if (!rt::fsCopy("/bin/sleep", fake)) return -1;
    return rt::sysRunProgram(fake, {"30"});
  }
  bool seen(int pid) {
    for (auto end = Clock::now() + std::chrono::seconds(5); Clock::now() < end;) {
      for (const rt::SysProcess& p : rt::sysProcessList())
        if (p.pid == pid && p.name == main_) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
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
  std::string main_;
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

// Only this user's programs keep the update waiting: the same program run by another user does
// not use this installation for this user.
TEST_F(UpdateManager, AnotherUsersProgramDoesNotKeepTheUpdateWaiting) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can start a program for another user";
  std::string fake = root_ + "fremd/" + main_;
  rt::fsMakeDirs(rt::fsDirName(fake));
  ASSERT_TRUE(rt::fsCopy("/bin/sleep", fake));
  fs::permissions(root_, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
  fs::permissions(root_ + "fremd", fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
  fs::permissions(fake, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
  pid_t other = ::fork();
  if (other == 0) {
    if (::setresgid(65534, 65534, 65534) != 0 || ::setresuid(65534, 65534, 65534) != 0) ::_exit(126);
    ::execl(fake.c_str(), fake.c_str(), "30", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ASSERT_GT(other, 0);
  ASSERT_TRUE(seen(other));
  EXPECT_EQ(isProcessRunning(main_), 0);
  int own = startFake("eigen");
  ASSERT_GT(own, 0);
  ASSERT_TRUE(seen(own));
  EXPECT_EQ(isProcessRunning(main_), 1);
  for (int pid : {static_cast<int>(other), own}) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
  }
}

// After a failed update the heading says so, "Fertigstellen" keeps the archive for another try
// (the installation is as it was) and starts the main program; a long log line is wrapped over
// rows instead of being cut.
TEST_F(UpdateManager, AFailedUpdateKeepsItsArchiveAndSaysSoInTheHeading) {
  writeFile(install_ + "a.txt", "alt-a");
  stubProgram();
  std::string archive = root_ + "update 2.zip";
  std::string list = contentList("<step from=\"fehlt\" to=\"ein\\sehr\\langer\\Pfad\\zu einer\\Datei.txt\"/>\n");
  makeArchive(archive, &list, {});
  rt::guiPostEvent(rt::kGuiEventGadget, kUpdWinMain, kUpdButtonMain);
  EXPECT_EQ(runUpdateManager({archive}), 0);
  EXPECT_EQ(updateLogLines().back().zText, "Aktualisierung nicht durchgeführt");
  EXPECT_TRUE(rt::fsExists(archive));
  EXPECT_FALSE(rt::fsExists(update_ + kUpdContentList));
  EXPECT_TRUE(waitForFile(install_ + "gestartet"));
  for (auto end = Clock::now() + std::chrono::seconds(5); Clock::now() < end;) {
    if (::waitpid(-1, nullptr, WNOHANG) != 0) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }

  // The window's outcome, shown again without the closing loop.
  updateResetLog();
  ASSERT_EQ(openUpdateWindow(), 1);
  EXPECT_EQ(rt::guiGetText(kUpdTextMain), "Die Aktualisierung für QUV wird angewendet...");
  showUpdateOutcome(0);
  EXPECT_EQ(rt::guiGetText(kUpdTextMain), "Die Aktualisierung für QUV ist fehlgeschlagen.");
  EXPECT_EQ(rt::guiGetColor(kUpdTextMain, rt::kGuiColorFront), rt::guiRgb(201, 36, 36));
  showUpdateOutcome(1);
  EXPECT_EQ(rt::guiGetText(kUpdTextMain), "Die Aktualisierung für QUV wurde angewendet.");
  rt::guiClearItems(kUpdListMain);
  std::string line = "Aktualisierung fehlgeschlagen für ein\\sehr\\langer\\Pfad\\zu einer\\Datei.txt, die weit "
                     "über den Rand der Liste hinausreicht und trotzdem ganz zu lesen sein muss";
  addLogLine(2, line);
  int count = rt::guiCountItems(kUpdListMain);
  ASSERT_GT(count, 1);
  std::string joined;
  for (int i = 0; i < count; ++i) {
    std::string row = rt::guiGetItemText(kUpdListMain, i);
    EXPECT_LE(rt::guiColumnMinWidth(kUpdListMain, 0, row), rt::guiGetColumnWidth(kUpdListMain, 0)) << row;
    EXPECT_EQ(rt::guiGetItemColor(kUpdListMain, i, rt::kGuiColorFront), rt::guiRgb(201, 36, 36));
    joined += (i ? " " : "") + row;
  }
  EXPECT_EQ(joined, "[FEHLER] " + line);
  EXPECT_EQ(updateLogLines().back().zText, "[FEHLER] " + line);  // the log keeps the line whole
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

  // A copy of sleep under the main program's name plays the main program that has not ended yet.
  updateResetLog();
  std::string archive = root_ + "mit leer/update 1.zip";
  makeArchive(archive, &list, {{"a", "neu-a"}});
  int pid = startFake("sleep");
  ASSERT_GT(pid, 0);
  ASSERT_TRUE(seen(pid));
  ASSERT_EQ(isProcessRunning(main_), 1);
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
