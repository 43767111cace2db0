// QuvShell driven through a pseudo-terminal, with the test playing the main program's side of the block.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "console/shell.h"
#include "rt/console.h"
#include "rt/fs.h"
#include "rt/sys.h"

namespace {

// The process id keeps test programs running at once apart, the random number the tests within one
// program, so no test opens the block of another.
std::string uniqueBlockName() {
  std::random_device rd;
  return "quvShellTest-" + std::to_string(::getpid()) + "-" + std::to_string(rd());
}

// The main program's side: owns the block and answers every command with "echo:" and the command.
class FakeQuv {
 public:
  // State 1 means idle, 0 that a command waits. The answering thread does not run until start(),
  // so a test can leave a command unanswered.
  explicit FakeQuv(const std::string& name) {
    ok_ = rt::sysShmCreate(name, rt::kConsoleBlockSize, shm_);
    if (ok_) rt::consoleBlockSetState(shm_.data, 1);
  }
  ~FakeQuv() {
    // The thread reads the mapping, so it must have ended before the block is released.
    stop();
    rt::sysShmClose(shm_);
    if (!killedName_.empty()) rt::sysShmRemove(killedName_);
  }
  // The main program ends normally: the block is released and its name removed.
  void end() {
    stop();
    rt::sysShmClose(shm_);
  }
  // The main program is killed: its descriptor and mapping go, the block stays.
  void killed() {
    stop();
    ::munmap(shm_.data, shm_.size);
    ::close(shm_.fd);
    // The name is kept because the next line drops it with the rest of shm_, and the destructor
    // still has to remove the block left behind. Emptying shm_ keeps the destructor from handing
    // the closed descriptor and the unmapped address to sysShmClose.
    killedName_ = shm_.name;
    shm_ = rt::SysSharedMemory{};
  }
  bool ok() const { return ok_; }
  void* block() const { return shm_.data; }
  int fd() const { return shm_.fd; }
  void start() {
    // Looks at the state every 5 ms. The answer is written before the state goes back to 1,
    // because that change tells the console that the answer is there; the other way round it could
    // read an old or half-written text.
    thread_ = std::thread([this] {
      while (!stop_) {
        if (rt::consoleBlockState(shm_.data) == 0) {
          std::string cmd = rt::consoleBlockReadText(shm_.data, rt::kConsoleCommandOffset);
          const auto* p = static_cast<const unsigned char*>(shm_.data);
          {
            // Recorded before the answer goes out, so a test that has seen the echo on the
            // terminal finds the command in commands(). The lock is needed because the test's
            // thread reads both members.
            std::lock_guard<std::mutex> lock(mutex_);
            commands_.push_back(cmd);
            // The raw 400 bytes of the command field (200 units of two bytes), so that tests can
            // check the terminator and the zero fill, which the decoded text does not show.
            lastField_.assign(p, p + 400);
          }
          rt::consoleBlockWriteText(shm_.data, rt::kConsoleAnswerOffset, "echo:" + cmd);
          rt::consoleBlockSetState(shm_.data, 1);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
    });
  }
  void stop() {
    // May be called again, since a joined thread is no longer joinable; end(), killed() and the
    // destructor rely on this. The flag is never reset, so a thread started after stop() would end
    // at once.
    stop_ = true;
    if (thread_.joinable()) thread_.join();
  }
  std::vector<std::string> commands() {
    std::lock_guard<std::mutex> lock(mutex_);
    return commands_;
  }
  std::vector<unsigned char> lastField() {
    std::lock_guard<std::mutex> lock(mutex_);
    return lastField_;
  }

 private:
  rt::SysSharedMemory shm_;
  std::string killedName_;
  bool ok_ = false;
  std::atomic<bool> stop_{false};
  std::thread thread_;
  std::mutex mutex_;
  std::vector<std::string> commands_;
  std::vector<unsigned char> lastField_;
};

// QuvShell on a pseudo-terminal: in this process's image (runShellConsole) or a program file.
class ShellOnPty {
 public:
  explicit ShellOnPty(const std::string& block, const std::string& program = "") {
    // The child gets the terminal's other side as its standard input, output and error; the parent
    // keeps master_ to type and read. The child leaves by _exit, so it never returns into the test
    // runner and does not write out a second copy of buffered test output.
    pid_ = ::forkpty(&master_, nullptr, nullptr, nullptr);
    if (pid_ == 0) {
      // A console of its own holds no descriptor of the test's blocks.
      for (int fd = 3; fd < 1024; ++fd) ::close(fd);
      if (!program.empty()) {
        ::execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        ::_exit(99);
      }
      ::_exit(runShellConsole(block));
    }
  }
  ~ShellOnPty() {
    // Below -1 means that waitExit() has not yet collected the child. Once collected, its process
    // id may belong to another process and must not be killed.
    if (pid_ > 0 && exit_ < -1) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) ::close(master_);
  }
  bool started() const { return pid_ > 0; }
  void type(const std::string& keys) {
    // A failed ASSERT leaves only type(), not the test that called it; the test's next wait then
    // runs into its time-out. Lines end with "\r" because that is what the Enter key sends.
    ASSERT_EQ(::write(master_, keys.data(), keys.size()), (ssize_t)keys.size());
  }
  // Reads the terminal until the text has appeared (after what was consumed before); false on time-out.
  bool waitFor(const std::string& needle, int timeoutMs = 5000) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
      // The search starts behind the last match, so a second waitFor(kPrompt) needs a new prompt,
      // and text before a match can't be waited for afterwards. It runs over all text gathered so
      // far, so a needle split between two reads is still found.
      std::size_t at = out_.find(needle, consumed_);
      if (at != std::string::npos) {
        consumed_ = at + needle.size();
        return true;
      }
      auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
      if (left.count() <= 0) return false;
      pollfd p{master_, POLLIN, 0};
      // A time-out or an interrupted poll goes back to the top, where the time left decides.
      if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
      char buf[4096];
      ssize_t n = ::read(master_, buf, sizeof buf);
      // On Linux, reading the master fails once the program has closed its side. What was read
      // before has already been searched, so the needle can no longer come.
      if (n <= 0) return false;
      out_.append(buf, static_cast<std::size_t>(n));
    }
  }
  // Exit code, or -1 when the program has not ended within the time.
  int waitExit(int timeoutMs = 5000) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < end) {
      // Keep the terminal drained so that the program never blocks on output.
      pollfd p{master_, POLLIN, 0};
      // The 10 ms also pace the loop while the program is silent. A failed read is ignored here,
      // as waitpid below tells when the program has ended.
      if (::poll(&p, 1, 10) > 0) {
        char buf[4096];
        ssize_t n = ::read(master_, buf, sizeof buf);
        if (n > 0) out_.append(buf, static_cast<std::size_t>(n));
      }
      int status = 0;
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        // Death by a signal gives 128, whichever signal it was. The tests expect 0 or 1, so a
        // console killed by SIGBUS fails them.
        exit_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128;
        return exit_;
      }
    }
    // exit_ stays at -2, so the destructor still kills and collects the program.
    return -1;
  }
  const std::string& output() const { return out_; }

 private:
  int master_ = -1;
  pid_t pid_ = -1;
  int exit_ = -2;
  std::string out_;
  std::size_t consumed_ = 0;
};

// Colours on the terminal's own background, so a light terminal shows no dark bars.
const std::string kPrompt = "\033[36;49m!QUV > \033[32;49m";
// The mark before an answer: the terminal's own colours, the cyan ">>", then the own colours again
// for the answer's text.
const std::string kAnswer = "\033[39;49m\033[36;49m    >> \033[39;49m";
const std::string kNotRunning = "QUV läuft nicht oder hat die Konsole nicht geöffnet.";

}  // namespace

TEST(ShellTest, WithoutBlockSaysWhyAndEndsWithZero) {
  ShellOnPty shell(uniqueBlockName());
  ASSERT_TRUE(shell.started());
  EXPECT_TRUE(shell.waitFor(kNotRunning));
  EXPECT_EQ(shell.waitExit(), 0);
  // output() holds all that was read, matched or not, so a prompt at any point of the run would be
  // found.
  EXPECT_EQ(shell.output().find("!QUV"), std::string::npos);
}

TEST(ShellTest, BlockOfAMainProgramThatWasKilledIsNotUsed) {
  std::string name = uniqueBlockName();
  FakeQuv quv(name);
  ASSERT_TRUE(quv.ok());
  quv.killed();
  // The block can still be found under its name, so its mere existence must not be enough for the
  // console to open it.
  EXPECT_EQ(openSharedMemory(name), nullptr);
  ShellOnPty shell(name);
  EXPECT_TRUE(shell.waitFor(kNotRunning));
  EXPECT_EQ(shell.waitExit(), 0);
}

TEST(ShellTest, MainProgramEndingWhileACommandWaitsEndsTheConsoleWithAWord) {
  struct Case {
    const char* what;
    std::function<void(FakeQuv&)> end;
    std::string says;
  } cases[] = {
      {"normal end", [](FakeQuv& q) { q.end(); }, "QUV wurde beendet. QuvShell wird geschlossen."},
      {"killed", [](FakeQuv& q) { q.killed(); }, "QUV wurde beendet. QuvShell wird geschlossen."},
      // A peer shrinks the block: the console must not die of SIGBUS.
      {"block shrunk", [](FakeQuv& q) { ASSERT_EQ(::ftruncate(q.fd(), 0), 0); },
       "Die Verbindung zu QUV ist unterbrochen. QuvShell wird geschlossen."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string name = uniqueBlockName();
    FakeQuv quv(name);  // never answers
    ASSERT_TRUE(quv.ok());
    ShellOnPty shell(name);
    // The prompt shows that the console has opened the block; ending the main program earlier
    // would test the start without a block instead.
    ASSERT_TRUE(shell.waitFor(kPrompt));
    shell.type("log start event\r");
    ASSERT_TRUE(shell.waitFor("log start event"));
    // The end comes while the command waits, not while it is written: a block shrunk between the
    // console's look at its size and its write would be grown again by that write.
    const auto handedOver = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (rt::consoleBlockState(quv.block()) != 0 && std::chrono::steady_clock::now() < handedOver)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // The loop also ends when its 5 seconds are over, so the state is checked once more before the
    // block is taken away.
    ASSERT_EQ(rt::consoleBlockState(quv.block()), 0);
    c.end(quv);
    EXPECT_TRUE(shell.waitFor(c.says));
    EXPECT_EQ(shell.waitExit(), 0);  // an exit code, not a signal
  }
}

TEST(ShellTest, MainProgramEndedWhileTypingIsToldBeforeSending) {
  std::string name = uniqueBlockName();
  FakeQuv quv(name);
  ASSERT_TRUE(quv.ok());
  ShellOnPty shell(name);
  ASSERT_TRUE(shell.waitFor(kPrompt));
  // The console is already waiting for keys here, so it has to notice the end when the line is
  // entered and must not hand the command to a block nobody serves.
  quv.end();
  shell.type("prefs str enum\r");
  EXPECT_TRUE(shell.waitFor("QUV wurde beendet."));
  EXPECT_EQ(shell.waitExit(), 0);
}

TEST(ShellTest, BlockOfAnotherUserIsNotUsed) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can hand a block to another user";
  std::string name = uniqueBlockName();
  FakeQuv other(name);
  ASSERT_TRUE(other.ok());
  struct stat st{};
  // The owner is remembered so that the same block can be given back below, which shows that the
  // owner alone made the difference.
  ASSERT_EQ(::fstat(other.fd(), &st), 0);
  ASSERT_EQ(::fchown(other.fd(), 65534, 65534), 0);
  EXPECT_EQ(openSharedMemory(name), nullptr);
  // Runs in the test's own process without a terminal: a refused block makes it return before it
  // asks for a line.
  EXPECT_EQ(runShellConsole(name), 0);
  EXPECT_EQ(rt::consoleBlockState(other.block()), 1);  // untouched
  // Its own block is used.
  ASSERT_EQ(::fchown(other.fd(), st.st_uid, st.st_gid), 0);
  void* view = openSharedMemory(name);
  EXPECT_NE(view, nullptr);
  EXPECT_EQ(closeSharedMemory(view), 1);
}

TEST(ShellTest, ProgramFileWithoutMainProgramEndsWithZero) {
  char self[4096] = {};
  // readlink writes no terminator; the zeroed array, with one byte held back, provides it.
  ssize_t n = ::readlink("/proc/self/exe", self, sizeof(self) - 1);
  ASSERT_GT(n, 0);
  // fsDirName keeps the trailing slash, which has to go before the next step up: "/b/tests/prog"
  // gives "/b/tests/", cut to "/b/tests", whose folder is "/b/", and so "/b/QuvShell".
  std::string program =
      rt::fsDirName(rt::fsDirName(self).substr(0, rt::fsDirName(self).size() - 1)) + "QuvShell";
  if (!rt::fsExists(program)) GTEST_SKIP() << "QuvShell is not built beside the tests: " << program;
  rt::SysSharedMemory probe;
  // The program file gets no block name from the test, so a main program running here would be
  // found and the console would not end by itself.
  if (rt::sysShmOpen("quvShellShared", rt::kConsoleBlockSize, probe)) {
    rt::sysShmClose(probe);
    GTEST_SKIP() << "a main program is running on this machine";
  }
  ShellOnPty shell("", program);
  ASSERT_TRUE(shell.started());
  EXPECT_TRUE(shell.waitFor(kNotRunning));
  EXPECT_EQ(shell.waitExit(), 0);
}

TEST(ShellTest, PromptsSendsTheLineAndPrintsTheAnswer) {
  std::string name = uniqueBlockName();
  FakeQuv quv(name);
  ASSERT_TRUE(quv.ok());
  quv.start();
  ShellOnPty shell(name);
  ASSERT_TRUE(shell.waitFor(kPrompt));
  shell.type("prefs str get \"Start-Modus\"\r");
  ASSERT_TRUE(shell.waitFor("prefs str get \"Start-Modus\""));  // echoed while typed
  // The typed line appears twice, first as the terminal's echo and then in the answer. The wait
  // above consumes the first, and the mark in front ties this one to the answer.
  ASSERT_TRUE(shell.waitFor(kAnswer + "echo:prefs str get \"Start-Modus\""));
  ASSERT_TRUE(shell.waitFor(kPrompt));
  EXPECT_EQ(quv.commands(), std::vector<std::string>{"prefs str get \"Start-Modus\""});
  shell.type("exit\r");
  // An "exit" that was sent ends with 1; a missing or ended main program and closed input end with
  // 0.
  EXPECT_EQ(shell.waitExit(), 1);
}

TEST(ShellTest, OnlyExactExitEndsAndLeavesTheStateIdle) {
  std::string name = uniqueBlockName();
  FakeQuv quv(name);
  ASSERT_TRUE(quv.ok());
  quv.start();
  ShellOnPty shell(name);
  ASSERT_TRUE(shell.waitFor(kPrompt));
  // Another case or a blank on either side makes it an ordinary command, which is sent unchanged
  // and followed by a new prompt.
  for (const char* line : {"Exit", " exit", "exit "}) {
    shell.type(std::string(line) + "\r");
    ASSERT_TRUE(shell.waitFor("echo:" + std::string(line))) << line;
    ASSERT_TRUE(shell.waitFor(kPrompt)) << line;
  }
  shell.type("exit\r");
  ASSERT_TRUE(shell.waitFor("echo:exit"));  // "exit" travels and is answered like any line
  EXPECT_EQ(shell.waitExit(), 1);
  // The thread is stopped first, so nothing changes the state between the console's end and this
  // look.
  quv.stop();
  EXPECT_EQ(rt::consoleBlockState(quv.block()), 1);
  EXPECT_EQ(quv.commands(), (std::vector<std::string>{"Exit", " exit", "exit ", "exit"}));
}

TEST(ShellTest, LineThatDoesNotFitTheFieldIsRefusedAndNotSent) {
  std::string name = uniqueBlockName();
  FakeQuv quv(name);
  ASSERT_TRUE(quv.ok());
  quv.start();
  ShellOnPty shell(name);
  ASSERT_TRUE(shell.waitFor(kPrompt));
  // 199 units and the terminator fill the field exactly.
  shell.type(std::string(199, 'x') + "\r");
  // Only the start of the answer is awaited: "echo:" and 199 letters are 204 units, more than the
  // 200 the answer field holds.
  ASSERT_TRUE(shell.waitFor(kAnswer + "echo:"));
  ASSERT_TRUE(shell.waitFor(kPrompt));
  std::vector<unsigned char> field = quv.lastField();
  ASSERT_EQ(field.size(), 400u);
  // The last letter, unit 198 counted from 0, lies at bytes 396 and 397, the terminator at 398 and
  // 399.
  EXPECT_EQ(field[396], 'x');
  EXPECT_EQ(field[398], 0);
  EXPECT_EQ(field[399], 0);
  // 200 units (also as 200 letters of two bytes each) and more are refused.
  for (const std::string& line : {std::string(200, 'x'), std::string(300, 'y'), [] {
                                    std::string u;
                                    for (int i = 0; i < 200; ++i) u += "ä";
                                    return u;
                                  }()}) {
    shell.type(line + "\r");
    ASSERT_TRUE(shell.waitFor(kAnswer + "[Fehler] Befehl zu lang\r\n"));
    ASSERT_TRUE(shell.waitFor(kPrompt));
  }
  shell.type("exit\r");
  EXPECT_EQ(shell.waitExit(), 1);
  // The three refused lines are missing here, and "exit" still came through after them, so a
  // refusal neither sends anything nor ends the console.
  EXPECT_EQ(quv.commands(), (std::vector<std::string>{std::string(199, 'x'), "exit"}));
  EXPECT_EQ(shell.output().find(";40m"), std::string::npos);  // no black background anywhere
}

TEST(ShellTest, EmptyLineIsSentAsEmptyCommandAndBackspaceEdits) {
  std::string name = uniqueBlockName();
  FakeQuv quv(name);
  ASSERT_TRUE(quv.ok());
  quv.start();
  ShellOnPty shell(name);
  ASSERT_TRUE(shell.waitFor(kPrompt));
  shell.type("\r");
  ASSERT_TRUE(shell.waitFor(kAnswer + "echo:"));
  ASSERT_TRUE(shell.waitFor(kPrompt));
  std::vector<unsigned char> field = quv.lastField();
  // With every byte zero, nothing of an earlier text or of the line end has reached the field.
  EXPECT_EQ(std::count(field.begin(), field.end(), 0), 400);
  // Backspace removes a whole character (ä is two bytes); cursor keys are ignored.
  shell.type("lä\x7fog\033[D\033[A start event\r");
  // Traced: "l", "ä", then 0x7f takes back the "ä" and leaves "l"; "og" makes "log"; the sequences
  // for cursor left and up add nothing; " start event" completes the line.
  ASSERT_TRUE(shell.waitFor("echo:log start event"));
  shell.type("exit\r");
  EXPECT_EQ(shell.waitExit(), 1);
  EXPECT_EQ(quv.commands(), (std::vector<std::string>{"", "log start event", "exit"}));
}

TEST(ShellTest, ClosedInputEndsWithoutTouchingTheBlock) {
  std::string name = uniqueBlockName();
  FakeQuv quv(name);
  ASSERT_TRUE(quv.ok());
  rt::consoleBlockSetState(quv.block(), 7);  // a value only this test writes
  ShellOnPty shell(name);
  ASSERT_TRUE(shell.waitFor(kPrompt));
  shell.type("\x04");  // Ctrl+D on an empty line
  EXPECT_EQ(shell.waitExit(), 0);
  // A command handed over would have left 0 and a return to idle 1, so the 7 shows that the
  // console wrote neither.
  EXPECT_EQ(rt::consoleBlockState(quv.block()), 7);
}

TEST(ShellTest, LongAnswerShowsItsFirst200Units) {
  std::string name = uniqueBlockName();
  rt::SysSharedMemory shm;
  ASSERT_TRUE(rt::sysShmCreate(name, rt::kConsoleBlockSize, shm));
  rt::consoleBlockSetState(shm.data, 1);
  std::atomic<bool> stop{false};
  std::thread responder([&] {
    while (!stop) {
      if (rt::consoleBlockState(shm.data) == 0) {
        // 201 units for a field of 200: the "c" is lost and the "b" takes the last unit, leaving
        // no room for a terminator. The console must show the full field up to the "b" and stop
        // there.
        rt::consoleBlockWriteText(shm.data, rt::kConsoleAnswerOffset, std::string(199, 'a') + "bc");
        rt::consoleBlockSetState(shm.data, 1);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  });
  {
    ShellOnPty shell(name);
    // EXPECT instead of ASSERT: leaving the test here would destroy the responder while it is
    // still joinable, which ends the whole test program.
    EXPECT_TRUE(shell.waitFor(kPrompt));
    shell.type("dbase ve q \"SELECT * FROM info\"\r");
    EXPECT_TRUE(shell.waitFor(kAnswer + std::string(199, 'a') + "b\r\n"));
    shell.type("exit\r");
    EXPECT_EQ(shell.waitExit(), 1);
  }
  stop = true;
  // The responder uses the mapping until it has ended, so it is joined before the block is closed.
  responder.join();
  rt::sysShmClose(shm);
}
