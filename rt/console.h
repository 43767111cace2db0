// Text console on a terminal (title, 16-colour output, key-by-key line input) and the shared console block's
// layout.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace rt {

// ---------------------------------------------------------------------------------------------
// Terminal

// True when standard input and standard output are both terminals.
bool consoleIsTerminal();
// Prepares the terminal for the program: sets the window title and switches key input to
// key-by-key mode with the program echoing. The terminal's own settings come back with
// consoleClose, at the end of the process and when a signal ends it. Without a terminal it only
// remembers that colours are off.
void consoleOpen(const std::string& title);
// Restores the terminal's settings and its default colours.
void consoleClose();
// Colours by the 16-colour console palette (0 black, 1 blue, 2 green, 3 cyan, 4 red, 5 magenta,
// 6 brown, 7 light grey, 8 dark grey ... 15 white; 8 and above are the bright ones); -1 is the
// terminal's own colour, which is readable whatever its background. Nothing is written when
// standard output is no terminal.
constexpr int kConsoleDefaultColor = -1;
void consoleColor(int text, int background);
// Writes text as it is and flushes.
void consoleWrite(std::string_view text);
// Reads one line key by key, echoing it; Backspace removes the last character, cursor and
// function keys are ignored. The line end is not part of the line. False at the end of input
// (Ctrl+D on an empty line, or a closed input).
bool consoleReadLine(std::string& line);
// The ANSI sequence consoleColor writes for a pair of palette numbers.
std::string consoleColorSequence(int text, int background);

// ---------------------------------------------------------------------------------------------
// Shared console block between the main program and its console: 808 bytes, a command text at
// offset 0 and an answer text at offset 400, each at most 200 UTF-16LE units (zero-filled, no
// terminator when full), and a signed 64-bit state at offset 800 (1 idle or answered, 0 command
// pending). The state is written after the text and read before it, so it orders the hand-over.

constexpr std::size_t kConsoleBlockSize = 808;
constexpr std::size_t kConsoleCommandOffset = 0;
constexpr std::size_t kConsoleAnswerOffset = 400;
constexpr std::size_t kConsoleStateOffset = 800;
constexpr std::size_t kConsoleTextUnits = 200;

// A private copy of the block: a peer may shrink the shared block at any moment, so the programs
// read and write it through the block's file (sysShmRead, sysShmWrite) and work on the copy.
struct ConsoleBlockCopy {
  alignas(std::int64_t) unsigned char bytes[kConsoleBlockSize] = {};
};
constexpr std::size_t kConsoleTextBytes = 2 * kConsoleTextUnits;

// Writes the text into the field at the offset: cut to 200 units, the rest zero-filled.
void consoleBlockWriteText(void* block, std::size_t offset, std::string_view utf8);
// Reads the field up to its first zero unit, at most 200 units. terminated, when given, tells
// whether a zero unit ended the text (false for a full field, which may be a cut text).
std::string consoleBlockReadText(const void* block, std::size_t offset, bool* terminated = nullptr);
// Whether the text fits into a field together with its terminating zero unit (at most 199 units).
bool consoleBlockTextFits(std::string_view utf8);
std::int64_t consoleBlockState(const void* block);
void consoleBlockSetState(void* block, std::int64_t state);

// UTF-8 <-> UTF-16. Bytes that are no valid UTF-8 and unpaired surrogates become U+FFFD.
std::u16string consoleToUtf16(std::string_view utf8);
std::string consoleFromUtf16(std::u16string_view utf16);

}  // namespace rt
