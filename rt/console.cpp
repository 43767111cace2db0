// Text console on a POSIX terminal: termios key input, ANSI colours; the shared console block's fields.
#include "rt/console.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <bit>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

namespace rt {

// Serves two separate jobs. The terminal half keeps one process-wide state: consoleOpen saves the
// terminal's settings and turns off its line editing and echo, so consoleReadLine must edit and
// echo by itself, and consoleClose, the exit handler and the signal handler all restore through
// the same function. The block half reads and writes fields in memory the caller supplies, passing
// texts through the UTF-8 and UTF-16 converters at the end and the state through atomic access.
// The two halves share no data.
static_assert(std::endian::native == std::endian::little, "the console block is little-endian");

namespace {

struct TermState {
  bool saved = false;  // the terminal's own settings are in `original` and must come back
  bool colours = false;
  termios original{};
};

TermState& term() {
  static TermState* s = new TermState;  // never destroyed: signal handlers may still read it
  return *s;
}

void writeAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    // A short write continues where it stopped; an error drops the rest, and callers are not told.
    if (n <= 0) return;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
}

// Async-signal-safe: only tcsetattr and write.
void restoreTerminal() {
  TermState& s = term();
  // Set only after the settings were really changed, and cleared once they are back, so
  // consoleClose followed by the exit handler does not restore twice.
  if (s.saved) {
    ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &s.original);
    s.saved = false;
  }
  if (s.colours) {
    static const char reset[] = "\033[0m";
    writeAll(STDOUT_FILENO, reset, sizeof(reset) - 1);
  }
}

// Raising the signal again under its default action makes the process end by that signal, so its
// parent sees the true cause instead of a normal exit.
void onSignal(int signo) {
  restoreTerminal();
  ::signal(signo, SIG_DFL);
  ::raise(signo);
}

void onExit() {
  restoreTerminal();
}

// A negative timeout waits without limit. With a timeout, false can also mean that nothing arrived
// in time; an interrupted read is repeated.
bool readByte(unsigned char& c, int timeoutMs = -1) {
  if (timeoutMs >= 0) {
    pollfd p{STDIN_FILENO, POLLIN, 0};
    if (::poll(&p, 1, timeoutMs) <= 0) return false;
  }
  for (;;) {
    ssize_t n = ::read(STDIN_FILENO, &c, 1);
    if (n == 1) return true;
    if (n < 0 && errno == EINTR) continue;
    return false;
  }
}

// Swallows the rest of an escape sequence (cursor and function keys). A lone Escape is ignored.
void skipEscape() {
  unsigned char c = 0;
  // The bytes of a key's sequence arrive together, so 50 ms of silence means that Escape was
  // pressed alone.
  if (!readByte(c, 50)) return;
  if (c != '[' && c != 'O') return;
  while (readByte(c, 50)) {
    // A byte from 0x40 to 0x7e ends the sequence: in "[3~" the 3 (0x33) is skipped and the ~
    // (0x7e) stops the loop.
    if (c >= 0x40 && c <= 0x7e) return;
  }
}

// Reads a line from input that is no terminal: up to the line feed, a carriage return before it dropped.
bool readPlainLine(std::string& line) {
  line.clear();
  unsigned char c = 0;
  // Tells an empty line (true) from the end of input (false); a last line without a line feed
  // still counts.
  bool any = false;
  while (readByte(c)) {
    any = true;
    if (c == '\n') break;
    line.push_back(static_cast<char>(c));
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return any;
}

int ansiColour(int palette) {
  // Palette bits: 1 blue, 2 green, 4 red, 8 bright; ANSI bits: 1 red, 2 green, 4 blue.
  int p = palette & 7;
  // Red and blue swap places, green stays: palette 3 (blue and green) becomes 4 | 2 = 6, palette 4
  // becomes 1.
  return ((p & 4) ? 1 : 0) | ((p & 2) ? 2 : 0) | ((p & 1) ? 4 : 0);
}

void put16(unsigned char* p, char16_t unit) {
  p[0] = static_cast<unsigned char>(unit & 0xff);
  p[1] = static_cast<unsigned char>(unit >> 8);
}

char16_t get16(const unsigned char* p) {
  return static_cast<char16_t>(p[0] | (p[1] << 8));
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Terminal

bool consoleIsTerminal() {
  return ::isatty(STDIN_FILENO) && ::isatty(STDOUT_FILENO);
}

void consoleOpen(const std::string& title) {
  TermState& s = term();
  // Colours depend on standard output and key input on standard input, so either can be redirected
  // without the other.
  s.colours = ::isatty(STDOUT_FILENO) != 0;
  if (s.colours) {
    std::string t = "\033]0;" + title + "\007";
    writeAll(STDOUT_FILENO, t.data(), t.size());
  }
  // A second open must not read the settings again: it would save the changed ones as the
  // terminal's own.
  if (!::isatty(STDIN_FILENO) || s.saved) return;
  termios raw{};
  if (::tcgetattr(STDIN_FILENO, &s.original) != 0) return;
  raw = s.original;
  // Bytes arrive without waiting for Enter, and unechoed. ISIG is left alone, so Ctrl+C still
  // raises the signal that onSignal handles.
  raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO | IEXTEN));
  // Without ICRNL the Enter key arrives as a carriage return, which consoleReadLine accepts as a
  // line end.
  raw.c_iflag &= static_cast<tcflag_t>(~(IXON | ICRNL));
  // read blocks until one byte is there; timeouts come from poll in readByte instead.
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  static bool handlers = false;
  // Registered once per process, or each reopening after a close would add another exit handler.
  if (!handlers) {
    handlers = true;
    std::atexit(onExit);
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) ::signal(sig, onSignal);
  }
  // This flag also switches consoleReadLine from plain lines to key-by-key reading.
  if (::tcsetattr(STDIN_FILENO, TCSAFLUSH, &raw) == 0) s.saved = true;
}

void consoleClose() {
  restoreTerminal();
  term().colours = false;
}

std::string consoleColorSequence(int text, int background) {
  // 39 and 49 select the terminal's own colours. Text 12 on background 1 gives 90 + 1 and 40 + 4,
  // so the sequence is "\033[91;44m".
  int fg = text < 0 ? 39 : (text & 8 ? 90 : 30) + ansiColour(text);
  int bg = background < 0 ? 49 : (background & 8 ? 100 : 40) + ansiColour(background);
  return "\033[" + std::to_string(fg) + ";" + std::to_string(bg) + "m";
}

void consoleColor(int text, int background) {
  if (!term().colours) return;
  std::string seq = consoleColorSequence(text, background);
  writeAll(STDOUT_FILENO, seq.data(), seq.size());
}

void consoleWrite(std::string_view text) {
  writeAll(STDOUT_FILENO, text.data(), text.size());
}

bool consoleReadLine(std::string& line) {
  if (!term().saved) return readPlainLine(line);
  line.clear();
  unsigned char c = 0;
  for (;;) {
    // Input that ends in mid-line still delivers what was typed; the next call then reports the
    // end.
    if (!readByte(c)) return !line.empty();
    if (c == '\r' || c == '\n') {
      consoleWrite("\r\n");
      return true;
    }
    // With ICANON off, Ctrl+D is an ordinary byte, so its meaning is supplied here; inside a line
    // it is ignored.
    if (c == 0x04) {  // Ctrl+D
      if (line.empty()) return false;
      continue;
    }
    if (c == 0x7f || c == 0x08) {
      if (line.empty()) continue;
      while (!line.empty() && (static_cast<unsigned char>(line.back()) & 0xc0) == 0x80) line.pop_back();
      // The loop above took the continuation bytes, this takes the lead byte: for "ü" (C3 BC)
      // first BC goes, then C3.
      if (!line.empty()) line.pop_back();
      consoleWrite("\b \b");
      continue;
    }
    if (c == 0x1b) {
      skipEscape();
      continue;
    }
    // Other control bytes, Tab included, are dropped. Bytes from 0x80 up pass, so a multi-byte
    // character is stored and echoed byte by byte.
    if (c < 0x20) continue;
    line.push_back(static_cast<char>(c));
    writeAll(STDOUT_FILENO, reinterpret_cast<const char*>(&c), 1);
  }
}

// ---------------------------------------------------------------------------------------------
// Shared console block

void consoleBlockWriteText(void* block, std::size_t offset, std::string_view utf8) {
  auto* p = static_cast<unsigned char*>(block) + offset;
  std::u16string units = consoleToUtf16(utf8);
  if (units.size() > kConsoleTextUnits) units.resize(kConsoleTextUnits);
  // All 200 units are written, so nothing of a longer earlier text remains behind a shorter one.
  for (std::size_t i = 0; i < kConsoleTextUnits; ++i) put16(p + 2 * i, i < units.size() ? units[i] : u'\0');
}

std::string consoleBlockReadText(const void* block, std::size_t offset, bool* terminated) {
  const auto* p = static_cast<const unsigned char*>(block) + offset;
  std::u16string units;
  bool ended = false;
  // The bound keeps a full field, which has no zero unit, from running into the next field.
  for (std::size_t i = 0; i < kConsoleTextUnits; ++i) {
    char16_t u = get16(p + 2 * i);
    if (u == 0) {
      ended = true;
      break;
    }
    units.push_back(u);
  }
  if (terminated) *terminated = ended;
  return consoleFromUtf16(units);
}

bool consoleBlockTextFits(std::string_view utf8) {
  return consoleToUtf16(utf8).size() < kConsoleTextUnits;
}

std::int64_t consoleBlockState(const void* block) {
  // The cast is needed because atomic_ref takes a non-const object; the block is only read. It
  // must be aligned for a 64-bit integer, as ConsoleBlockCopy is.
  auto* p = reinterpret_cast<std::int64_t*>(static_cast<unsigned char*>(const_cast<void*>(block)) +
                                            kConsoleStateOffset);
  return std::atomic_ref<std::int64_t>(*p).load(std::memory_order_acquire);
}

void consoleBlockSetState(void* block, std::int64_t state) {
  auto* p = reinterpret_cast<std::int64_t*>(static_cast<unsigned char*>(block) + kConsoleStateOffset);
  // Release pairs with the acquire load in consoleBlockState: whoever sees the new state also sees
  // the text written before it.
  std::atomic_ref<std::int64_t>(*p).store(state, std::memory_order_release);
}

std::u16string consoleToUtf16(std::string_view s) {
  std::u16string out;
  out.reserve(s.size());
  std::size_t i = 0;
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    // The replacement character with length 1 stands unless a full sequence proves valid, so a bad
    // byte costs only itself and decoding resumes at the next one.
    char32_t cp = 0xfffd;
    std::size_t len = 1;
    if (c < 0x80) {
      cp = c;
    } else {
      int extra = -1;
      if (c >= 0xc2 && c < 0xe0)
        extra = 1;
      else if (c >= 0xe0 && c < 0xf0)
        extra = 2;
      else if (c >= 0xf0 && c <= 0xf4)
        extra = 3;
      if (extra > 0 && i + static_cast<std::size_t>(extra) < s.size()) {
        // Keeps the lead byte's payload bits: mask 0x1f, 0x0f or 0x07 for 1, 2 or 3 further bytes.
        char32_t v = c & (0x3f >> extra);
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
          unsigned char d = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
          if ((d & 0xc0) != 0x80) {
            ok = false;
            break;
          }
          v = (v << 6) | (d & 0x3f);
        }
        static const char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
        // kMin refuses overlong forms: E0 80 80 decodes to 0, below the 0x800 that three bytes
        // require.
        if (ok && v >= kMin[extra] && v <= 0x10ffff && (v < 0xd800 || v > 0xdfff)) {
          cp = v;
          len = static_cast<std::size_t>(extra) + 1;
        }
      }
    }
    if (cp >= 0x10000) {
      // U+1F600 leaves 0xF600, which splits into 0x3D and 0x200, giving the pair D83D DE00.
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xd800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xdc00 + (cp & 0x3ff)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
    i += len;
  }
  return out;
}

std::string consoleFromUtf16(std::u16string_view s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    char32_t cp = s[i];
    // Only a high surrogate directly followed by a low one forms a pair; any other surrogate falls
    // to the next branch.
    if (cp >= 0xd800 && cp <= 0xdbff && i + 1 < s.size() && s[i + 1] >= 0xdc00 && s[i + 1] <= 0xdfff) {
      cp = 0x10000 + ((cp - 0xd800) << 10) + (s[i + 1] - 0xdc00);
      ++i;
    } else if (cp >= 0xd800 && cp <= 0xdfff) {
      cp = 0xfffd;
    }
    if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
      // U+00FC becomes C3 BC: the upper bits give 3, the lower six 0x3C.
      out.push_back(static_cast<char>(0xc0 | (cp >> 6)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3f)));
    } else if (cp < 0x10000) {
      out.push_back(static_cast<char>(0xe0 | (cp >> 12)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3f)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3f)));
    } else {
      out.push_back(static_cast<char>(0xf0 | (cp >> 18)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3f)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3f)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3f)));
    }
  }
  return out;
}

}  // namespace rt
