// The developer-console channel end to end: a scripted client writes into the shared block as QuvShell does.
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "app/dev.h"
#include "app_test.h"
#include "db/db.h"
#include "rt/console.h"
#include "rt/db.h"
#include "rt/fs.h"
#include "rt/gui/gui.h"
#include "rt/sys.h"
#include "ui/uiContainer.h"

namespace {

class DevChannelTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    ASSERT_TRUE(rt::guiInit());
    while (rt::guiWaitEvent(0).kind != rt::kGuiEventNone) {
    }
    dbReset();
    asyncReset();
    devReset();
    uiContainerReset();
    devRegister();
    asyncHookStartFinished();
    devHookStartFinished();
    block = "quvShellTest-" + std::to_string(std::random_device{}());
    devSetBlockName(block);
    launches = std::make_shared<std::atomic<int>>(0);
    shellThere = std::make_shared<std::atomic<bool>>(true);
    auto l = launches;
    auto there = shellThere;
    devSetShellLauncher([l, there](DevShellRun& run) {
      ++*l;
      run.running = [there] { return there->load(); };
      return true;
    });
  }
  void TearDown() override {
    *shellThere = false;
    pumpUntil([] { return !asyncTask(0, kDevTask) || asyncTask(0, kDevTask)->running == 0; });
    devReset();
    asyncReset();
    dbReset();
    AppTest::TearDown();
  }
  template <class F>
  bool pumpUntil(F done, int seconds = 10) {
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      rt::guiWaitEvent(20);
    }
    return true;
  }
  bool running() { return asyncTask(0, kDevTask) && asyncTask(0, kDevTask)->running == 1; }

  // Sends each line as QuvShell does and collects the answers, while this thread runs the event loop.
  std::vector<std::string> converse(const std::vector<std::string>& lines,
                                    std::vector<unsigned char>* lastAnswerField = nullptr) {
    std::vector<std::string> answers;
    std::atomic<bool> done{false};
    std::thread client([&] {
      rt::SysSharedMemory shm;
      auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
      while (!rt::sysShmOpen(block, rt::kConsoleBlockSize, shm)) {
        if (std::chrono::steady_clock::now() > end) {
          done = true;
          return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
      while (rt::consoleBlockState(shm.data) != 1) std::this_thread::sleep_for(std::chrono::milliseconds(10));
      for (const std::string& line : lines) {
        rt::consoleBlockWriteText(shm.data, rt::kConsoleCommandOffset, line);
        rt::consoleBlockSetState(shm.data, 0);
        while (rt::consoleBlockState(shm.data) == 0)
          std::this_thread::sleep_for(std::chrono::milliseconds(10));
        answers.push_back(rt::consoleBlockReadText(shm.data, rt::kConsoleAnswerOffset));
        if (lastAnswerField) {
          const auto* p = static_cast<const unsigned char*>(shm.data) + rt::kConsoleAnswerOffset;
          lastAnswerField->assign(p, p + 400);
        }
      }
      rt::sysShmClose(shm);
      done = true;
    });
    pumpUntil([&] { return done.load(); }, 30);
    client.join();
    return answers;
  }

  std::string block;
  std::shared_ptr<std::atomic<int>> launches;
  std::shared_ptr<std::atomic<bool>> shellThere;
};

}  // namespace

TEST_F(DevChannelTest, CommandsTravelThroughTheBlockAndAreAnswered) {
  std::int64_t h = dbOpenFile(dataDir() + "QUV.MDB");
  ASSERT_GT(h, 0);
  dbDatabaseVe().iHandle = h;
  rt::DbConnection* db = dbConnection(h);
  ASSERT_TRUE(rt::dbExec(*db, "CREATE TABLE info (typ TEXT, wert TEXT)"));
  for (int i = 0; i < 12; ++i)
    ASSERT_TRUE(rt::dbExec(*db, "INSERT INTO info VALUES ('Typ" + std::to_string(i) + "', 'Wert')"));
  std::string listing = devQueryListing(h, "SELECT typ, wert FROM info");
  ASSERT_GT(listing.size(), 200u);

  devStartShell();
  ASSERT_TRUE(running());
  struct stat st {};
  ASSERT_TRUE(pumpUntil([&] { return ::stat(("/dev/shm" + rt::sysShmName(block)).c_str(), &st) == 0; }));
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  testing::internal::CaptureStdout();
  std::vector<unsigned char> lastField;
  std::vector<std::string> answers =
      converse({"prefs int set \"Exit-Frage\" \"1\"", "cstack push GIBTSNICHT", "runtime gibtsnicht",
                "dbase ve q \"SELECT typ, wert FROM info\"", "log start dbquery",
                "dbase ve u \"UPDATE info SET wert = 'neu'\"", "exit"},
               &lastField);
  std::string out = testing::internal::GetCapturedStdout();
  ASSERT_EQ(answers.size(), 7u);
  EXPECT_EQ(answers[0], "[ok] Exit-Frage = 1");
  EXPECT_EQ(answers[1], "[Fehler] Container nicht gefunden");
  EXPECT_EQ(answers[2], "[Fehler] Runtimefunktion nicht gültig.");
  EXPECT_EQ(answers[3], listing.substr(0, 200));
  EXPECT_EQ(answers[3].rfind("SELECT typ, wert FROM info\r\n-------------------------\r\n(0) NAME: typ", 0),
            0u);
  EXPECT_EQ(answers[4], "");
  EXPECT_EQ(answers[6], "");  // "exit" is no command: the empty answer
  EXPECT_EQ(std::count(lastField.begin(), lastField.end(), 0), 400);
  EXPECT_NE(out.find("SQL: UPDATE info SET wert = 'neu'"), std::string::npos) << out;
  EXPECT_EQ(devTraceFlags, 1);

  // QuvShell has ended: the pump releases the block, clears the trace and frees the grammars.
  *shellThere = false;
  ASSERT_TRUE(pumpUntil([&] { return !running(); }));
  rt::SysSharedMemory gone;
  EXPECT_FALSE(rt::sysShmOpen(block, rt::kConsoleBlockSize, gone));
  EXPECT_EQ(devTraceFlags, 0);
  EXPECT_EQ(devGrammars("log", 0), -1);
}

TEST_F(DevChannelTest, SecondStartIsIgnoredWhileRunningAndWorksAfterTheEnd) {
  devStartShell();
  devStartShell();
  EXPECT_EQ(converse({"log start event"}).size(), 1u);
  EXPECT_EQ(*launches, 1);
  *shellThere = false;
  ASSERT_TRUE(pumpUntil([&] { return !running(); }));

  *shellThere = true;
  devStartShell();
  std::vector<std::string> answers = converse({"runtime gibtsnicht"});
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0], "[Fehler] Runtimefunktion nicht gültig.");
  EXPECT_EQ(*launches, 2);
}

TEST_F(DevChannelTest, RecalcbzOnlyAsTheWholeWordInAnyCase) {
  auto rebuilt = std::make_shared<int>(0);
  devSetBestTimesRebuild([rebuilt] {
    ++*rebuilt;
    return 1;
  });
  devStartShell();
  std::vector<std::string> answers = converse({"recalcbz", "RECALCBZ", "recalcbz jetzt", " recalcbz"});
  EXPECT_EQ(answers, (std::vector<std::string>{"", "", "", ""}));
  EXPECT_EQ(*rebuilt, 2);
}

TEST_F(DevChannelTest, ShellThatCannotStartEndsThePumpAtOnce) {
  devSetShellLauncher([](DevShellRun&) { return false; });
  devStartShell();
  ASSERT_TRUE(pumpUntil([&] { return !running(); }));
  rt::SysSharedMemory gone;
  EXPECT_FALSE(rt::sysShmOpen(block, rt::kConsoleBlockSize, gone));
}

TEST_F(DevChannelTest, SharedMemoryIsPrivateAndReleasedByItsView) {
  EXPECT_EQ(createSharedMemory(block, 808, 1), nullptr);  // open to all users is not offered
  void* view = createSharedMemory(block, 808, 0);
  ASSERT_NE(view, nullptr);
  struct stat st {};
  ASSERT_EQ(::stat(("/dev/shm" + rt::sysShmName(block)).c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(st.st_size, 808);
  int unknown = 0;
  EXPECT_EQ(closeSharedMemory(&unknown), 0);
  EXPECT_EQ(closeSharedMemory(view), 1);
  EXPECT_NE(::stat(("/dev/shm" + rt::sysShmName(block)).c_str(), &st), 0);
}

TEST_F(DevChannelTest, WithoutTerminalProgramTheUserIsToldToStartQuvShellByHand) {
  devSetShellLauncher(nullptr);
  std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
  const char* term = std::getenv("TERMINAL");
  std::string terminal = term ? term : "";
  setenv("PATH", (dataDir() + "leer").c_str(), 1);
  unsetenv("TERMINAL");
  devStartShell();
  setenv("PATH", path.c_str(), 1);
  if (!terminal.empty()) setenv("TERMINAL", terminal.c_str(), 1);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_NE(shown[0].heading.find("Bitte starten Sie die Entwicklerkonsole von Hand: "), std::string::npos);
  EXPECT_NE(shown[0].heading.find("QuvShell"), std::string::npos);
  // No QuvShell beside the test program: the pump ends at once.
  ASSERT_TRUE(pumpUntil([&] { return !running(); }));
}

TEST_F(DevChannelTest, LineWithoutTerminatorIsRefusedAndNotRun) {
  devStartShell();
  // A full field may be the first 200 units of a longer line: "log start dbquery" padded to 200.
  std::string full = "log start dbquery" + std::string(183, ' ');
  std::vector<std::string> answers = converse({full, "log start event"});
  ASSERT_EQ(answers.size(), 2u);
  EXPECT_EQ(answers[0], "[Fehler] Befehl zu lang");
  EXPECT_EQ(answers[1], "");
  EXPECT_EQ(devTraceFlags, kDevTraceEvent);  // the SQL trace was not switched on
}

TEST_F(DevChannelTest, ShrunkBlockEndsThePumpWithAProtocolLineInsteadOfACrash) {
  dbLog(dataDir() + "PROTOKOLL.TXT", 1);
  devStartShell();
  ASSERT_EQ(converse({"log start event"}).size(), 1u);
  // Another process of the user cuts the block to nothing while the pump polls it.
  rt::SysSharedMemory peer;
  ASSERT_TRUE(rt::sysShmOpen(block, rt::kConsoleBlockSize, peer));
  ASSERT_EQ(::ftruncate(peer.fd, 0), 0);
  ASSERT_TRUE(pumpUntil([&] { return !running(); }));
  rt::sysShmClose(peer);
  std::string protocol;
  ASSERT_TRUE(rt::fsReadFile(dataDir() + "PROTOKOLL.TXT", protocol));
  EXPECT_NE(protocol.find("Entwicklerkonsole beendet: der gemeinsame Speicher \"" + block +
                          "\" wurde verkleinert."),
            std::string::npos)
      << protocol;
  EXPECT_EQ(devTraceFlags, 0);
  // The console can be started again.
  devStartShell();
  EXPECT_EQ(converse({"runtime gibtsnicht"}),
            std::vector<std::string>{"[Fehler] Runtimefunktion nicht gültig."});
}

TEST_F(DevChannelTest, BlockUnderTheSharedNameDoesNotDenyTheConsole) {
  // What another user (or root) may hold under the name without the user id: not even readable.
  std::string plain = "/dev/shm/" + block;
  ASSERT_TRUE(rt::fsWriteFileAtomic(plain, "fremd"));
  ASSERT_EQ(::chmod(plain.c_str(), 0), 0);
  devStartShell();
  EXPECT_EQ(converse({"runtime gibtsnicht"}),
            std::vector<std::string>{"[Fehler] Runtimefunktion nicht gültig."});
  ::unlink(plain.c_str());
}
