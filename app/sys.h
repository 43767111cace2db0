// System services: name registry, module map and hook dispatch, instance guard, crash report, version, exit,
// external files.
#pragma once

#include <cstdint>
#include <functional>
#include <source_location>
#include <string>
#include <vector>

#include "rt/sys_crash.h"

// ---------------------------------------------------------------------------------------------
// Name registry: names of procedures ("name()") and integer constants ("#BUT_..."), looked up
// without regard to case. Filled once by the program entry.

// A procedure entry point of any signature; callers cast it back to the signature it was
// registered with (sysLookupProcAs).
using SysProc = void (*)();

// Registers (or replaces) a name with an integer constant.
void sysRegister(const std::string& name, std::int64_t value);
// Registers (or replaces) a name with a procedure. Where it is registered (the module's file and
// line) is what the crash report names while the procedure runs (SysProcEntry).
void sysRegisterProc(const std::string& name, SysProc proc,
                     std::source_location where = std::source_location::current());
template <class R, class... A>
void sysRegisterProc(const std::string& name, R (*proc)(A...),
                     std::source_location where = std::source_location::current()) {
  sysRegisterProc(name, reinterpret_cast<SysProc>(proc), where);
}
bool sysIsRegistered(const std::string& name);
// The value of a name: the constant, or the procedure's address; 0 when not registered.
std::int64_t sysLookup(const std::string& name);
// The procedure registered under the name; nullptr for an unknown name or a constant.
SysProc sysLookupProc(const std::string& name);
template <class F>
F* sysLookupProcAs(const std::string& name) {
  return reinterpret_cast<F*>(sysLookupProc(name));
}
// Where a procedure was registered; file null for a procedure never registered.
struct SysProcPosition {
  const char* file = nullptr;
  int line = 0;
};
SysProcPosition sysProcPosition(SysProc proc);
template <class R, class... A>
SysProcPosition sysProcPosition(R (*proc)(A...)) {
  return sysProcPosition(reinterpret_cast<SysProc>(proc));
}
// The entry into a procedure, for the crash report: while it lives the report names where the
// procedure was registered (or the position given); the position before comes back at its end.
// The dispatchers of hooks, pages, menus and dialog events hold one around each call.
class SysProcEntry {
 public:
  explicit SysProcEntry(SysProcPosition where) : scope_(where.file, where.line) {}
  template <class R, class... A>
  explicit SysProcEntry(R (*proc)(A...)) : SysProcEntry(sysProcPosition(proc)) {}

 private:
  rt::SysCrashPositionScope scope_;
};

// Empties the registry, the module map and the hook state (the program entry fills them once;
// tests start over with it).
void sysRegistryReset();

// ---------------------------------------------------------------------------------------------
// Modules and hooks. A hook procedure takes no arguments; its result is ignored.
using SysHookProc = void (*)();

// The program's modules are registered in the order of the module table (app/modules.h,
// sysRegisterModules).
// Adds a module (or finds it) and empties its hook cache.
void sysAddModule(const std::string& module);
// Modules in dispatch order.
std::vector<std::string> sysModules();
// The procedure "<module in lower case>Hook<event>()" from the registry, or nullptr.
SysHookProc sysHookProcedure(const std::string& module, const std::string& event);
// Raises an event: every module's procedure for it, then its "All" procedure, in dispatch order.
void sysCallHooks(const std::string& event);
// Raises an event for the modules `which` accepts only, in dispatch order (a page built later
// gets its module's part of an event then).
void sysCallHooksOf(const std::string& event, const std::function<bool(const std::string& module)>& which);
// The event being dispatched.
std::string sysHookEvent();

// ---------------------------------------------------------------------------------------------
// Seams to the user interface. The window layer installs the real message box, the status line
// and the data-change announcement; until then messages are gathered here and shown on standard
// error.

using SysMessageAddFn =
    std::function<void(const std::string& key, const std::string& text, std::int64_t kind)>;
using SysMessageShowFn = std::function<std::int64_t(
    const std::string& text, const std::string& key, std::int64_t kind, std::int64_t onlyIfProblems,
    std::int64_t value1, const std::string& label1, std::int64_t value2, const std::string& label2,
    std::int64_t value3, const std::string& label3)>;
using SysStatusFn = std::function<void(const std::string& text)>;
// Status text with a progress value (0..100, -1 running display, -2 unchanged); mode 1 shows it
// only while no status text is set.
using SysStatusProgressFn = std::function<void(const std::string& text, std::int64_t progress, int mode)>;
// Announces that the data behind a data-change key changed; 1, or 0 for a key without counter.
using SysDataChangeFn = std::function<int(const std::string& key)>;
// Passing empty functions restores the defaults.
void sysSetMessageHandlers(SysMessageAddFn add, SysMessageShowFn show);
void sysSetStatusHandler(SysStatusFn status);
void sysSetStatusProgressHandler(SysStatusProgressFn status);
// The user interface installs uiDataChangeAnnounce, which raises the key's counter and lets the
// pages that watch it reload; without a handler the counter is raised here.
void sysSetDataChangeHandler(SysDataChangeFn announce);

// Gathers a message under a key (kinds 1 information, 2 error, 4 warning, 16 success).
void sysMessageAdd(const std::string& key, const std::string& text, std::int64_t kind);
// Shows a text or the messages of a key in one box; returns the value of the button pressed.
// A negative value hides its button.
std::int64_t sysMessageShow(const std::string& text, const std::string& key, std::int64_t kind,
                            std::int64_t onlyIfProblems, std::int64_t value1, const std::string& label1,
                            std::int64_t value2 = -1, const std::string& label2 = "",
                            std::int64_t value3 = -1, const std::string& label3 = "");
// How many times sysMessageShow was called: a step that failed can tell whether it has said why.
std::int64_t sysMessageShowCount();
// Asks before stored data is deleted or overwritten. The first button deletes (deleteValue), the
// second keeps the data (keepValue) and is the default, so that a Return keeps the data.
std::int64_t sysMessageAskDelete(const std::string& text, const std::string& key, std::int64_t kind,
                                 std::int64_t deleteValue, const std::string& deleteLabel,
                                 std::int64_t keepValue, const std::string& keepLabel);
// For the box being shown: true when sysMessageAskDelete asks with it (its keeping button is the
// default). Taking it clears it, so a box shown meanwhile by a timer is an ordinary one.
bool sysMessageTakeAskDelete();
// A timer of the main window that runs `tick` every `ms` milliseconds; the window layer installs it.
// Start is false when there is no main window to run it.
using SysTimerStartFn = std::function<bool(std::int64_t timer, std::int64_t ms, std::function<void()> tick)>;
using SysTimerStopFn = std::function<void(std::int64_t timer)>;
void sysSetTimerHandlers(SysTimerStartFn start, SysTimerStopFn stop);
bool sysTimerStart(std::int64_t timer, std::int64_t ms, std::function<void()> tick);
void sysTimerStop(std::int64_t timer);
// Status text; a progress other than -2 (unchanged) goes to the progress handler when one is
// installed.
void sysStatus(const std::string& text, std::int64_t progress = -2);
// Status text with a progress value and mode; without a handler only the text goes to sysStatus.
void sysStatusProgress(const std::string& text, std::int64_t progress, int mode = 0);
// Data code announces a change of its data through this notify hook (record writers, cascades,
// reference tables); 1, or 0 for a key without counter.
int sysDataChanged(const std::string& key);
// Holds this thread's data-change announcements back while work inside a transaction is not yet
// committed: announce() passes the keys gathered on (each once, to an enclosing hold when there is
// one); a hold ended without it drops them, since the work was undone.
class SysDataChangeHold {
 public:
  SysDataChangeHold();
  ~SysDataChangeHold();
  SysDataChangeHold(const SysDataChangeHold&) = delete;
  SysDataChangeHold& operator=(const SysDataChangeHold&) = delete;
  void announce();

 private:
  bool open_ = true;
};

// ---------------------------------------------------------------------------------------------
// Single instance, crash report, version, exit.

// Mode 6: takes the instance guard; 0 (after telling the user) when another instance holds it.
// Mode 7: releases it, 1. Other modes: 0.
int sysSingleInstance(int mode);

// Records the source position the crash report names (the file name must live for the whole run).
void sysSetPosition(const char* file, int line);
#define SYS_POS() sysSetPosition(__FILE__, __LINE__)
// Shows the crash report in the crashing process when the report program did not. Called from a
// signal handler: it must only use async-signal-safe calls.
using SysCrashReporterFn = rt::SysCrashReporterFn;
void sysSetCrashReporter(SysCrashReporterFn reporter);  // nullptr: standard error
// A small program that shows the report: started by the runtime-error procedure with its
// arguments, the crash file's path and, once the main window is open, that window's native id
// (rt::sysCrashSetOwner); waited for, then the process ends. When it cannot be started or does not
// end with 0, the reporter function shows the report. Empty: none.
void sysSetCrashReporterProgram(const std::string& program, const std::vector<std::string>& args = {});
// Installs the runtime-error procedure for SIGSEGV, SIGBUS, SIGFPE, SIGILL and SIGABRT, whichever
// thread fails (the installing thread also gets an alternate stack, so a stack overflow is reported).
void sysInstallErrorHandler();
// The runtime-error procedure: writes the crash file "quv-crash.txt" into the data folder, shows
// the report and ends the process with rt::kSysCrashExitCode, so that a caller can tell a crash
// from a normal end. `code` is the signal's si_code.
[[noreturn]] void sysErrorHandler(int signo, int code = 0);
// Path of the crash file.
std::string sysCrashFile();
// The report's text for a position and an error kind name.
std::string sysCrashText(const std::string& unit, int line, const std::string& kind);
// The runtime's name of a signal as an error kind ("Invalid memory access" ...).
const char* sysErrorKindName(int signo, int code);
// Shows a crash file written earlier through the message box and deletes it; false without file.
bool sysCrashReportShow(const std::string& path);

// The version text ("0.46.240727") and its number (46240727) of a release and build date.
std::string sysVersionFormat(int major, int minor, int buildDate);
std::int64_t sysVersionNumberOf(const std::string& versionText);
// Computes the program's version once; the readers below give it from then on.
void sysVersionInit();
const std::string& sysVersion();
std::int64_t sysVersionNumber();

// Exit state: mode < 0 reads it; 1 asks (setting "Exit-Frage") and sets 1; 2 sets 2. Returns it.
std::int64_t sysExit(int mode);
// A note for the quit question (work still waiting that ends with the program); empty when there is
// none. Modules add theirs once (their loaded hook); the question shows every note given then.
void sysAddExitNote(const std::string& name, std::function<std::string()> note);
// The end asked for is a restart: the program is started again once it has ended (the desk on the
// local file whose server is back). False takes it back.
void sysRestartRequest(bool restart);
bool sysRestartRequested();
// Sets the exit state back to 0 (tests only; the program never does).
void sysExitReset();

// ---------------------------------------------------------------------------------------------
// External files and small services.

// Mode 6: settings and external files at start; mode 7: at the end. Problems shown in one box.
void sysExternalFiles(int mode);
// Step of the start that hands the database protocol path to the database layer; installed by it.
void sysSetProtocolPathStep(std::function<void()> step);

// Country codes: mode 0 "code - name", 1 name, 3 code; 1, or 0 when the file cannot be read.
int sysListCountries(int mode, std::vector<std::string>& out);
// Forgets the cached country codes (tests).
void sysCountriesReset();

// Replaces the old character by the new one in the first `length` characters of the buffer.
void sysReplaceChar(std::string& buffer, std::size_t length, char oldChar, char newChar);

// Writes a file through a temporary file in the same folder and a rename; `secret` files are
// created readable by the user only (0600) from the first byte on.
bool sysWriteFile(const std::string& path, const std::string& data, bool secret,
                  std::string* error = nullptr);
