// Crash report: everything the signal handler touches is prepared beforehand in fixed buffers.
#include "rt/sys_crash.h"

#include <atomic>
#include <cstring>

#include "rt/sys.h"

namespace rt {

namespace {

// The text begins with the program's name.
constexpr const char* kCrashHead =
    " hat zur Laufzeit ein Problem festgestellt und muss beendet werden.\r\n\r\n"
    "Informationen über den Fehler:\r\n - Datei: ";
constexpr const char* kCrashTitleTail = " - Laufzeitfehler";
constexpr const char* kCrashLine = "\r\n - Zeile: ";
constexpr const char* kCrashType = "\r\n - Typ: ";
constexpr const char* kCrashTail =
    "\r\n\r\nBitte notieren Sie sich diese Angaben und leiten Sie sie an die Entwickler weiter.";

std::atomic<const char*> gProgram{"QUV"};
// Holds the default title until sysCrashSetProgram builds another, so a crash before that call
// still has one to show.
char gTitle[128] = "QUV - Laufzeitfehler";
std::atomic<const char*> gPosFile{nullptr};
std::atomic<int> gPosLine{0};
std::atomic<SysCrashReporterFn> gReporter{nullptr};
std::atomic_flag gCrashing = ATOMIC_FLAG_INIT;
// Empty means there is no crash file: sysCrashReport then skips both the file and the report
// program.
char gCrashPath[4096] = {0};
char gCrashBuf[8192];
// argv of the report program, prepared beforehand: program, its arguments, the crash file, the
// owner's id (its slot is null while there is no owner), the closing null.
std::vector<std::string> gReporterArgs;
std::vector<char*> gReporterArgv;
// Index in gReporterArgv of the owner's id, so that sysCrashSetOwner can change that one entry
// without rebuilding the list.
std::size_t gOwnerSlot = 0;
// Room for the 20 digits of the largest 64-bit number and the closing zero.
char gOwnerText[24] = {0};

void stderrReporter(const char* title, const char* text) {
  sysWriteAll(2, title, std::strlen(title));
  sysWriteAll(2, "\n", 1);
  sysWriteAll(2, text, std::strlen(text));
  sysWriteAll(2, "\n", 1);
}

// Appends to a fixed buffer without allocating (signal context).
struct SafeText {
  char* buf;
  std::size_t cap;
  std::size_t len = 0;
  // Keeps one byte free for the closing zero and silently cuts text that does not fit. A null
  // string adds nothing.
  void add(const char* s) {
    while (s && *s && len + 1 < cap) buf[len++] = *s++;
    buf[len] = 0;
  }
  void addUnsigned(unsigned long long u) {
    char tmp[24];
    int n = 0;
    // Digits come out lowest first and are reversed below: 70 gives "07", then "70". The body runs
    // before the test, so 0 still yields one digit.
    do {
      tmp[n++] = static_cast<char>('0' + u % 10);
      u /= 10;
    } while (u && n < 22);
    char out[24];
    for (int i = 0; i < n; ++i) out[i] = tmp[n - 1 - i];
    out[n] = 0;
    add(out);
  }
  void addInt(long v) {
    if (v < 0) add("-");
    // Negating in unsigned arithmetic also works for the smallest long, whose positive counterpart
    // a long cannot hold.
    addUnsigned(v < 0 ? 0ull - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v));
  }
};

}  // namespace

void sysCrashSetPosition(const char* file, int line) {
  gPosFile.store(file, std::memory_order_relaxed);
  gPosLine.store(line, std::memory_order_relaxed);
}

const char* sysCrashPositionFile() {
  return gPosFile.load(std::memory_order_relaxed);
}

int sysCrashPositionLine() {
  return gPosLine.load(std::memory_order_relaxed);
}

// The previous position is read in the initialisers, before the body overwrites it. Nested scopes
// must therefore end in reverse order of their creation, as local objects do.
SysCrashPositionScope::SysCrashPositionScope(const char* file, int line)
    : file_(sysCrashPositionFile()), line_(sysCrashPositionLine()), set_(file != nullptr) {
  if (set_) sysCrashSetPosition(file, line);
}

SysCrashPositionScope::~SysCrashPositionScope() {
  if (set_) sysCrashSetPosition(file_, line_);
}

void sysCrashSetProgram(const char* name) {
  if (!name || !*name) name = "QUV";
  gProgram.store(name);
  // The title too is made beforehand: the handler may not allocate.
  SafeText t{gTitle, sizeof(gTitle)};
  t.add(name);
  t.add(kCrashTitleTail);
}

const char* sysCrashProgram() {
  return gProgram.load();
}

std::string sysCrashTitleOf(const std::string& text) {
  // Whatever stands before the fixed heading is taken as the program's name: a text starting
  // "QuvShell hat zur Laufzeit" gives "QuvShell - Laufzeitfehler". An empty name, one over 40
  // bytes or one with a space or line break falls back to the default title.
  const std::size_t end = text.find(kCrashHead);
  const std::string name = end == std::string::npos ? std::string() : text.substr(0, end);
  if (name.empty() || name.size() > 40 || name.find_first_of(" \r\n") != std::string::npos) return kSysCrashTitle;
  return name + kCrashTitleTail;
}

// Returns a pointer into the given path instead of a copy, so the signal handler can call it
// without allocating.
const char* sysCrashUnitName(const char* file) {
  if (!file) return "";
  const char* base = file;
  for (const char* p = file; *p; ++p)
    if (*p == '/' || *p == '\\') base = p + 1;
  return base;
}

void sysCrashSetReporter(SysCrashReporterFn reporter) {
  gReporter.store(reporter);
}

SysCrashReporterFn sysCrashReporter() {
  SysCrashReporterFn reporter = gReporter.load();
  return reporter ? reporter : &stderrReporter;
}

void sysCrashSetReporterProgram(const std::string& program, const std::vector<std::string>& args,
                                const std::string& crashFile) {
  gReporterArgv.clear();
  gReporterArgs.clear();
  if (program.empty()) return;
  gReporterArgs.push_back(program);
  gReporterArgs.insert(gReporterArgs.end(), args.begin(), args.end());
  gReporterArgs.push_back(crashFile);
  // Pointers are taken only after the last push_back: a growing vector moves its strings, which
  // would leave earlier pointers dangling. With one argument, program, argument and crash file
  // fill slots 0 to 2, the owner gets slot 3 and the closing null slot 4.
  for (std::string& a : gReporterArgs) gReporterArgv.push_back(a.data());
  gOwnerSlot = gReporterArgv.size();
  // An owner set before the report program is picked up here, so the two setters may be called in
  // either order.
  gReporterArgv.push_back(gOwnerText[0] ? gOwnerText : nullptr);
  gReporterArgv.push_back(nullptr);
}

void sysCrashSetOwner(unsigned long long nativeWindow) {
  // The slot is emptied before the digits are rewritten and filled again only when they are
  // complete, so the argument list does not point at a half-written number.
  if (gOwnerSlot < gReporterArgv.size()) gReporterArgv[gOwnerSlot] = nullptr;
  gOwnerText[0] = 0;
  if (nativeWindow == 0) return;
  SafeText t{gOwnerText, sizeof(gOwnerText)};
  t.addUnsigned(nativeWindow);
  if (gOwnerSlot < gReporterArgv.size()) gReporterArgv[gOwnerSlot] = gOwnerText;
}

void sysCrashInstall(const std::string& crashFile) {
  gCrashPath[0] = 0;
  // A path of 4096 bytes or more is not cut but left out; the report then goes to the in-process
  // reporter alone.
  if (crashFile.size() < sizeof(gCrashPath)) std::memcpy(gCrashPath, crashFile.c_str(), crashFile.size() + 1);
  sysInstallFaultHandler(&sysCrashReport);
}

std::string sysCrashFile() {
  return sysDataDir() + "quv-crash.txt";
}

void sysCrashInstallWithReporter(const std::string& program) {
  // The argument list is built before the handler is installed, because the handler can only use
  // what is already prepared.
  sysCrashSetReporterProgram(program, {kSysCrashReportArg}, sysCrashFile());
  sysCrashInstall(sysCrashFile());
}

const char* sysCrashKindName(int signo, int code) {
  switch (sysFaultKind(signo, code)) {
    case SysFault::InvalidMemory:
      return "Invalid memory access";
    case SysFault::DivisionByZero:
      return "Division by zero";
    case SysFault::FloatingPoint:
      return "Floating point error";
    case SysFault::IllegalInstruction:
      return "Illegal instruction";
    case SysFault::Aborted:
      return "Program aborted";
    default:
      return "Unknown error code";
  }
}

std::string sysCrashText(const std::string& unit, int line, const std::string& kind) {
  // Must use the same pieces in the same order as sysCrashReport, which cannot call this function
  // because it allocates.
  return std::string(sysCrashProgram()) + kCrashHead + unit + kCrashLine + std::to_string(line) + kCrashType + kind +
         kCrashTail;
}

void sysCrashReport(int signo, int code) {
  // The flag is never cleared, so exactly one thread gets past this point and writes to the shared
  // buffer.
  if (gCrashing.test_and_set()) {
    // Another thread is reporting; it ends the process.
    sysSleepForever();
  }
  SafeText t{gCrashBuf, sizeof(gCrashBuf)};
  t.add(gProgram.load());
  t.add(kCrashHead);
  t.add(sysCrashUnitName(sysCrashPositionFile()));
  t.add(kCrashLine);
  t.addInt(sysCrashPositionLine());
  t.add(kCrashType);
  t.add(sysCrashKindName(signo, code));
  t.add(kCrashTail);
  bool written = gCrashPath[0] && sysWriteFileNow(gCrashPath, t.buf, t.len);
  // The report program reads the file; it says with 0 that it showed the report.
  bool shown = false;
  // Any result but 0, such as 127 for a program that could not be started, counts as not shown and
  // leads to the in-process reporter.
  if (written && !gReporterArgv.empty()) shown = sysRunAndWait(gReporterArgv.data()) == 0;
  if (!shown) sysCrashReporter()(gTitle, t.buf);
  sysExitNow(kSysCrashExitCode);
}

}  // namespace rt
