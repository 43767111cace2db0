// The shared console block's text fields and state, UTF-16 conversion and the console colours.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "rt/console.h"
#include "rt/sys.h"

TEST(ConsoleBlockTest, TextFieldsAreUtf16LittleEndianZeroFilled) {
  std::vector<unsigned char> block(rt::kConsoleBlockSize, 0xAA);
  rt::consoleBlockWriteText(block.data(), rt::kConsoleAnswerOffset, "Aä€");
  const unsigned char* f = block.data() + 400;
  EXPECT_EQ(f[0], 'A');
  EXPECT_EQ(f[1], 0);
  EXPECT_EQ(f[2], 0xE4);  // ä
  EXPECT_EQ(f[3], 0x00);
  EXPECT_EQ(f[4], 0xAC);  // €
  EXPECT_EQ(f[5], 0x20);
  for (int i = 6; i < 400; ++i) ASSERT_EQ(f[i], 0) << i;
  EXPECT_EQ(block[0], 0xAA);  // the command field is untouched
  EXPECT_EQ(block[800], 0xAA);
  EXPECT_EQ(rt::consoleBlockReadText(block.data(), rt::kConsoleAnswerOffset), "Aä€");
}

TEST(ConsoleBlockTest, FieldHoldsAtMost200UnitsAndReadsAFullFieldWhole) {
  struct Case {
    std::string text;
    std::string readBack;
  };
  std::string smile = "\xF0\x9F\x98\x80";  // two units
  std::vector<Case> cases = {
      {std::string(200, 'x'), std::string(200, 'x')},
      {std::string(201, 'x'), std::string(200, 'x')},
      {std::string(198, 'x') + smile, std::string(198, 'x') + smile},
      // A pair cut in half leaves a lone unit, read back as the replacement character.
      {std::string(199, 'x') + smile, std::string(199, 'x') + "\xEF\xBF\xBD"},
      {"", ""},
  };
  for (const Case& c : cases) {
    std::vector<unsigned char> block(rt::kConsoleBlockSize, 0);
    rt::consoleBlockWriteText(block.data(), rt::kConsoleCommandOffset, c.text);
    EXPECT_EQ(rt::consoleBlockReadText(block.data(), rt::kConsoleCommandOffset), c.readBack) << c.text.size();
    EXPECT_EQ(block[400], 0);  // never spills into the answer
  }
}

TEST(ConsoleBlockTest, ReaderTellsAFullFieldFromATerminatedText) {
  struct Case {
    std::string text;
    bool terminated, fits;
  } cases[] = {
      {"", true, true},
      {std::string(199, 'x'), true, true},
      {std::string(200, 'x'), false, false},
      {std::string(201, 'x'), false, false},
      {std::string(198, 'x') + "\xF0\x9F\x98\x80", false, false},  // 200 units
      {std::string(197, 'x') + "\xF0\x9F\x98\x80", true, true},
  };
  for (const Case& c : cases) {
    std::vector<unsigned char> block(rt::kConsoleBlockSize, 0);
    rt::consoleBlockWriteText(block.data(), rt::kConsoleCommandOffset, c.text);
    bool terminated = !c.terminated;
    rt::consoleBlockReadText(block.data(), rt::kConsoleCommandOffset, &terminated);
    EXPECT_EQ(terminated, c.terminated) << c.text.size();
    EXPECT_EQ(rt::consoleBlockTextFits(c.text), c.fits) << c.text.size();
  }
}

TEST(ConsoleBlockTest, StateIsASigned64BitValueAtOffset800) {
  alignas(8) unsigned char block[rt::kConsoleBlockSize] = {};
  rt::consoleBlockSetState(block, 1);
  EXPECT_EQ(block[800], 1);
  for (int i = 801; i < 808; ++i) EXPECT_EQ(block[i], 0);
  rt::consoleBlockSetState(block, -2);
  EXPECT_EQ(rt::consoleBlockState(block), -2);
  EXPECT_EQ(block[807], 0xFF);
}

TEST(ConsoleBlockTest, InvalidUtf8BecomesReplacementCharacters) {
  EXPECT_EQ(rt::consoleToUtf16("a\xFF"
                               "b"),
            u"a\uFFFDb");
  EXPECT_EQ(rt::consoleToUtf16("\xC3"), u"\uFFFD");            // cut sequence
  EXPECT_EQ(rt::consoleToUtf16("\xC0\xAF"), u"\uFFFD\uFFFD");  // overlong
  EXPECT_EQ(rt::consoleFromUtf16(rt::consoleToUtf16("Größe \xF0\x9F\x98\x80")), "Größe \xF0\x9F\x98\x80");
}

TEST(ConsoleColourTest, PaletteNumbersMapToAnsiColours) {
  EXPECT_EQ(rt::consoleColorSequence(3, 0), "\033[36;40m");   // cyan on black
  EXPECT_EQ(rt::consoleColorSequence(10, 0), "\033[92;40m");  // light green
  EXPECT_EQ(rt::consoleColorSequence(7, 0), "\033[37;40m");   // light grey
  EXPECT_EQ(rt::consoleColorSequence(12, 1), "\033[91;44m");  // light red on blue
  EXPECT_EQ(rt::consoleColorSequence(15, 8), "\033[97;100m");
  // The terminal's own colours.
  EXPECT_EQ(rt::consoleColorSequence(3, -1), "\033[36;49m");
  EXPECT_EQ(rt::consoleColorSequence(-1, -1), "\033[39;49m");
}

// A peer of the same user shrinks the block and gives it its size back, again and again, while
// a program hands commands and answers over it: every access either works or reports the block
// as lost, and never ends the program with SIGBUS (a look at the size before an access cannot
// promise that: the peer may shrink it right after the look).
TEST(ConsoleBlockTest, PeerShrinkingTheBlockInALoopNeverKillsTheProgram) {
  const std::string name = "quvBlockShrink-" + std::to_string(::getpid());
  rt::SysSharedMemory shm;
  ASSERT_TRUE(rt::sysShmCreate(name, rt::kConsoleBlockSize, shm));
  pid_t peer = ::fork();
  if (peer == 0) {
    rt::SysSharedMemory other;
    if (!rt::sysShmOpen(name, rt::kConsoleBlockSize, other)) ::_exit(2);
    for (;;) {
      if (::ftruncate(other.fd, 0) != 0 || ::ftruncate(other.fd, rt::kConsoleBlockSize) != 0) ::_exit(3);
    }
  }
  ASSERT_GT(peer, 0);
  auto exchange = [&] {
    int worked = 0, lost = 0;
    for (int i = 0; i < 200000; ++i) {
      rt::ConsoleBlockCopy block;
      rt::consoleBlockWriteText(block.bytes, rt::kConsoleCommandOffset, "log start event");
      rt::consoleBlockSetState(block.bytes, i & 1);
      bool ok = rt::sysShmWrite(shm, rt::kConsoleCommandOffset, block.bytes, rt::kConsoleTextBytes) &&
                rt::sysShmWrite(shm, rt::kConsoleStateOffset, block.bytes + rt::kConsoleStateOffset, 8) &&
                rt::sysShmRead(shm, 0, block.bytes, sizeof block.bytes);
      ok ? ++worked : ++lost;
      (void)rt::consoleBlockState(block.bytes);
      (void)rt::consoleBlockReadText(block.bytes, rt::kConsoleAnswerOffset);
    }
    std::_Exit(worked > 0 && lost > 0 ? 0 : 1);
  };
  EXPECT_EXIT(exchange(), testing::ExitedWithCode(0), "");
  ::kill(peer, SIGKILL);
  int status = 0;
  ::waitpid(peer, &status, 0);
  EXPECT_TRUE(WIFSIGNALED(status)) << "the peer stopped shrinking early";
  rt::sysShmClose(shm);
}
