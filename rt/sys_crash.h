// Crash report of the three programs: the source position being run, the crash file, the program
// that shows the report, and the end of the process after a runtime error.
#pragma once

#include <string>
#include <vector>

namespace rt {

// Title of the report box of QUV.
constexpr const char* kSysCrashTitle = "QUV - Laufzeitfehler";
// First argument of a program started to show a report: the crash file and the owner window's
// native id follow.
constexpr const char* kSysCrashReportArg = "--laufzeitfehler";
// Exit code after a runtime error, so that whoever started the program can tell a crash from a
// normal end (0, 1 or 2).
constexpr int kSysCrashExitCode = 70;

// Records the source position the report names. The file name must live for the whole run (a
// literal such as __FILE__ or std::source_location's file name).
void sysCrashSetPosition(const char* file, int line);
const char* sysCrashPositionFile();
int sysCrashPositionLine();

// Records a position for as long as it lives and puts the one before back when it ends (the
// entry into a procedure). A null file records nothing.
class SysCrashPositionScope {
 public:
  SysCrashPositionScope(const char* file, int line);
  ~SysCrashPositionScope();
  SysCrashPositionScope(const SysCrashPositionScope&) = delete;
  SysCrashPositionScope& operator=(const SysCrashPositionScope&) = delete;

 private:
  const char* file_;
  int line_;
  bool set_;
};

// The program that ends after a runtime error, named in the report and its title ("QUV" until
// set): a report of QuvShell is shown by the QUV beside it, which goes on running. Set before
// installing; the name must live for the whole run (a literal).
void sysCrashSetProgram(const char* name);
const char* sysCrashProgram();
// The box title of a report text: the program the text names first, " - Laufzeitfehler";
// kSysCrashTitle when the text names none.
std::string sysCrashTitleOf(const std::string& text);

// The last part of a source path ("wkprot_page.cpp").
const char* sysCrashUnitName(const char* file);

// Shows the report in the crashing process when no report program could show it. Called from a
// signal handler: it must only use async-signal-safe calls. nullptr: standard error.
using SysCrashReporterFn = void (*)(const char* title, const char* text);
void sysCrashSetReporter(SysCrashReporterFn reporter);
SysCrashReporterFn sysCrashReporter();
// The program that shows the report: started with its arguments, the crash file and, when one is
// set, the owner window's native id; waited for. It ends with 0 when it showed the report. Empty:
// none.
void sysCrashSetReporterProgram(const std::string& program, const std::vector<std::string>& args,
                                const std::string& crashFile);
// The native id of the window that owns the report box (the main window); 0: none.
void sysCrashSetOwner(unsigned long long nativeWindow);

// The crash file of the data folder, "quv-crash.txt".
std::string sysCrashFile();
// Installs the runtime-error procedure with the crash file of the data folder and a report program
// started as `program kSysCrashReportArg <crash file> [owner]`.
void sysCrashInstallWithReporter(const std::string& program);
// Installs the runtime-error procedure for SIGSEGV, SIGBUS, SIGFPE, SIGILL and SIGABRT on any
// thread, writing the report to the crash file.
void sysCrashInstall(const std::string& crashFile);
// The runtime-error procedure: writes the crash file (0600), has the report shown and ends the
// process with kSysCrashExitCode. `code` is the signal's si_code.
[[noreturn]] void sysCrashReport(int signo, int code);

// The report's text for a position and an error kind name, naming the program set.
std::string sysCrashText(const std::string& unit, int line, const std::string& kind);
// The runtime's name of a signal as an error kind ("Invalid memory access" ...).
const char* sysCrashKindName(int signo, int code);

}  // namespace rt
