// System services: name registry, module map and hook dispatch, instance guard, crash report, version, exit,
// external files.
#include "app/sys.h"

#include "app/background.h"
#include "app/sysend.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <unordered_map>

#include "app/prefs.h"
#include "app/res.h"
#include "rt/date.h"
#include "rt/fs.h"
#include "rt/sys.h"
#include "rt/sys_crash.h"
#include "rt/utf8.h"

namespace {

// ---------------------------------------------------------------------------------------------
// Name registry

struct RegEntry {
  // For a procedure this holds its address as a number, so sysLookup answers for both kinds of
  // name.
  std::int64_t value = 0;
  // Null for a constant, which is how sysLookupProc refuses to return a constant as something to
  // call.
  SysProc proc = nullptr;
};

// Changes only A to Z and does not depend on the locale. The bytes of an umlaut in UTF-8 pass
// unchanged, so names that differ only in "Ä" and "ä" stay two names.
std::string lowerAscii(const std::string& s) {
  std::string out = s;
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

std::unordered_map<std::string, RegEntry>& registry() {
  static std::unordered_map<std::string, RegEntry> map(1024);
  return map;
}

// Where each registered procedure was registered (its module's file), for the crash report.
std::unordered_map<SysProc, SysProcPosition>& procPositions() {
  static std::unordered_map<SysProc, SysProcPosition> map(1024);
  return map;
}

// ---------------------------------------------------------------------------------------------
// Module map: 512 slots, a new name at the head of its slot's chain, iterated slot by slot. This
// iteration order is the dispatch order the pages and UI classes depend on.

constexpr std::size_t kModuleSlots = 512;

// The cache also keeps the answer "no such hook", so a module without a procedure for an event
// costs one registry lookup and not one per dispatch. sysAddModule empties it.
struct Module {
  std::string name;
  std::unordered_map<std::string, SysHookProc> cache;  // event -> procedure, nullptr included
};

// byName owns the modules; slots and order only borrow pointers to them. All three must therefore
// be filled and emptied together, as sysAddModule and sysRegistryReset do.
struct ModuleMap {
  std::unordered_map<std::string, std::unique_ptr<Module>> byName;
  std::array<std::vector<Module*>, kModuleSlots> slots;  // each chain from its head
  // The chains of all slots in one flat list, made by rebuildOrder, so that a dispatch need not
  // walk 512 mostly empty slots.
  std::vector<Module*> order;
};

ModuleMap& modules() {
  static ModuleMap map;
  return map;
}

std::string& currentEvent() {
  static std::string event;
  return event;
}

// The sum wraps at 32 bits by intent of the unsigned type. Example: "ab" gives 97 * 65599 + 98 =
// 6363201, and modulo 512 that is slot 65; "ba" lands in slot 127 and so runs later. Another
// multiplier or slot count would change the order in which modules get their events.
std::uint32_t moduleSlot(const std::string& name) {
  // The hash runs over UTF-16 code units.
  std::uint32_t h = 0;
  for (char16_t unit : rt::utf8ToUtf16(name)) h = h * 65599u + unit;
  return h % kModuleSlots;
}

void rebuildOrder(ModuleMap& m) {
  m.order.clear();
  for (auto& chain : m.slots)
    for (Module* mod : chain) m.order.push_back(mod);
}

// A procedure registered after the module's first dispatch of an event is not seen, because the
// null result is already cached. Calling sysAddModule again for the module makes it visible.
SysHookProc cachedHook(Module& mod, const std::string& event) {
  auto it = mod.cache.find(event);
  if (it != mod.cache.end()) return it->second;
  SysHookProc proc = sysHookProcedure(mod.name, event);
  mod.cache.emplace(event, proc);
  return proc;
}

// ---------------------------------------------------------------------------------------------
// Message seams: gathered here and written to standard error until the window layer takes over.

std::map<std::string, std::vector<std::pair<std::string, std::int64_t>>>& defaultStore() {
  static std::map<std::string, std::vector<std::pair<std::string, std::int64_t>>> store;
  return store;
}

// A line without a key is dropped, because defaultShow with an empty key prints just its own text
// and would never fetch it.
void defaultAdd(const std::string& key, const std::string& text, std::int64_t kind) {
  if (key.empty()) return;
  defaultStore()[key].emplace_back(text, kind);
}

const char* kindWord(std::int64_t kind) {
  switch (kind) {
    case 2:
      return "Fehler";
    case 4:
      return "Warnung";
    case 1:
    case 16:
      return "Information";
    default:
      return "";
  }
}

// A message line on the error output, where no window shows it.
void printLine(std::int64_t kind, const std::string& text) {
  std::cerr << "QUV – " << kindWord(kind) << ": " << text << "\n";
}

std::int64_t defaultShow(const std::string& text, const std::string& key, std::int64_t kind,
                         std::int64_t onlyIfProblems, std::int64_t value1, const std::string&, std::int64_t,
                         const std::string&, std::int64_t, const std::string&) {
  if (key.empty()) {
    printLine(kind, text);
    return value1;
  }
  auto& store = defaultStore();
  auto it = store.find(key);
  // Starts as success and gets worse with the lines. An error is final: for the kinds 4, 2, 4 it
  // goes to 4, then 2, and the last warning no longer changes it.
  std::int64_t worst = 16;
  std::string suffix = " – erfolgreich";
  bool problem = false;
  if (it != store.end()) {
    for (auto& [msg, k] : it->second) {
      if (k == 2)
        worst = 2, suffix = " – Fehler", problem = true;
      else if (k == 4 && worst != 2)
        worst = 4, suffix = " – Warnung", problem = true;
    }
  }
  // Without a problem the gathered lines are still thrown away, otherwise they would turn up in
  // the next report under the same key.
  if (onlyIfProblems && !problem) {
    if (it != store.end()) store.erase(it);
    return value1;
  }
  if (it == store.end() || it->second.empty()) return 0;
  std::cerr << "QUV – " << kindWord(worst) << ": " << text << suffix << "\n";
  for (auto& [msg, k] : it->second) std::cerr << "  " << msg << "\n";
  store.erase(it);
  return value1;
}

// An empty function means that no handler is installed. Each caller tests for that before the
// call, since calling an empty std::function throws.
struct Seams {
  SysMessageAddFn add;
  SysMessageShowFn show;
  SysStatusFn status;
  SysStatusProgressFn statusProgress;
  SysDataChangeFn dataChange;
  SysTimerStartFn timerStart;
  SysTimerStopFn timerStop;
  std::function<void()> protocolStep;
};

Seams& seams() {
  static Seams s;
  return s;
}

// Set while sysMessageAskDelete shows its box, until the box takes it.
bool gAskingDelete = false;

// ---------------------------------------------------------------------------------------------
// Version, exit state, instance guard, country codes.

constexpr int kVersionMajor = 0;
constexpr int kVersionMinor = 46;
// The lock is found by this name, so programs that are to exclude each other must use the same
// one. Acquiring and the check for a usable lock file both take it from here.
constexpr const char* kInstanceName = "{3B9D2E71-0C4A-4F86-A1D5-96E7C2B08F43}";

std::string gVersion;
std::int64_t gVersionNumber = 0;
std::int64_t gExitState = 0;
bool gEnding = false;  // see sysSetEnding
// -1 while no guard is held.
int gInstanceHandle = -1;

struct Country {
  std::string code;
  std::string name;
};
// Filled by the first successful sysListCountries. Empty means not read yet, so after a failed
// read the next call tries the file again.
std::vector<Country> gCountries;

// Turns the compiler's date into a number: in "Jul 27 2024" the month name is found at offset 18
// of the list, 18 / 3 + 1 = 7, giving 20240727. A day below 10 is padded with a space, which atoi
// skips. It is the date on which this source was compiled, so it stays the same until that happens
// again.
int buildDate() {
  static const char* months = "JanFebMarAprMayJunJulAugSepOctNovDec";
  const char* d = __DATE__;  // "Jul 27 2024"
  int month = static_cast<int>((std::strstr(months, std::string(d, 3).c_str()) - months) / 3) + 1;
  int day = std::atoi(d + 4);
  int year = std::atoi(d + 7);
  return year * 10000 + month * 100 + day;
}

std::string upperAscii(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Registry

void sysRegister(const std::string& name, std::int64_t value) {
  // Replaces the whole entry, so a constant stored under a procedure's name also removes the
  // procedure.
  registry()[lowerAscii(name)] = RegEntry{value, nullptr};
}

void sysRegisterProc(const std::string& name, SysProc proc, std::source_location where) {
  registry()[lowerAscii(name)] =
      RegEntry{static_cast<std::int64_t>(reinterpret_cast<std::intptr_t>(proc)), proc};
  // Positions are kept by procedure and not by name: a procedure registered under two names
  // reports the place of its last registration.
  if (proc) procPositions()[proc] = SysProcPosition{where.file_name(), static_cast<int>(where.line())};
}

SysProcPosition sysProcPosition(SysProc proc) {
  auto it = proc ? procPositions().find(proc) : procPositions().end();
  if (it == procPositions().end()) return {};
  return {it->second.file, it->second.line};
}

// Needed beside sysLookup, whose 0 can mean either an unknown name or a constant with the value 0.
bool sysIsRegistered(const std::string& name) {
  return registry().count(lowerAscii(name)) > 0;
}

std::int64_t sysLookup(const std::string& name) {
  auto it = registry().find(lowerAscii(name));
  return it == registry().end() ? 0 : it->second.value;
}

SysProc sysLookupProc(const std::string& name) {
  auto it = registry().find(lowerAscii(name));
  return it == registry().end() ? nullptr : it->second.proc;
}

// Clears the modules' owner and both lists of borrowed pointers in one go. Installed handlers,
// timers and data-change counters stay as they are.
void sysRegistryReset() {
  registry().clear();
  procPositions().clear();
  ModuleMap& m = modules();
  m.byName.clear();
  for (auto& chain : m.slots) chain.clear();
  m.order.clear();
  currentEvent().clear();
}

// ---------------------------------------------------------------------------------------------
// Modules and hooks

void sysAddModule(const std::string& module) {
  ModuleMap& m = modules();
  // Module names are compared with regard to case, unlike registry names: "Prefs" and "prefs"
  // would be two modules that both reach the same hook procedures.
  auto it = m.byName.find(module);
  if (it != m.byName.end()) {
    // The module keeps its place in the dispatch order; only its remembered procedures are looked
    // up anew.
    it->second->cache.clear();
    return;
  }
  auto mod = std::make_unique<Module>();
  mod->name = module;
  auto& chain = m.slots[moduleSlot(module)];
  // The pointer has to be taken before the module is moved into byName, which leaves mod empty.
  // The module itself does not move in memory.
  chain.insert(chain.begin(), mod.get());
  m.byName.emplace(module, std::move(mod));
  rebuildOrder(m);
}

std::vector<std::string> sysModules() {
  std::vector<std::string> out;
  for (Module* mod : modules().order) out.push_back(mod->name);
  return out;
}

// Example: module "Prefs" and event "UiLoaded" give "prefsHookUiLoaded()". The brackets are part
// of the registered name, so a procedure registered without them is not found.
SysHookProc sysHookProcedure(const std::string& module, const std::string& event) {
  return reinterpret_cast<SysHookProc>(sysLookupProc(lowerAscii(module) + "Hook" + event + "()"));
}

void sysCallHooks(const std::string& event) {
  sysCallHooksOf(event, {});
}

void sysCallHooksOf(const std::string& event, const std::function<bool(const std::string& module)>& which) {
  // The position lives in this frame, so a hook may raise another event: the inner dispatch
  // runs to its end and this one goes on with its next module.
  ModuleMap& m = modules();
  // Goes by index and reads the size each round, because a hook that adds a module makes
  // rebuildOrder refill the vector, which iterators would not survive.
  for (std::size_t i = 0; i < m.order.size(); ++i) {
    Module& mod = *m.order[i];
    if (which && !which(mod.name)) continue;
    // Set again for each module, since a hook of the module before may have raised another event
    // and left that name here.
    currentEvent() = event;
    if (SysHookProc proc = cachedHook(mod, event)) {
      SysProcEntry entry(proc);
      proc();
    }
    if (SysHookProc all = cachedHook(mod, "All")) {
      SysProcEntry entry(all);
      all();
    }
  }
}

std::string sysHookEvent() {
  return currentEvent();
}

// ---------------------------------------------------------------------------------------------
// Seams

void sysSetMessageHandlers(SysMessageAddFn add, SysMessageShowFn show) {
  seams().add = std::move(add);
  seams().show = std::move(show);
}

void sysSetStatusHandler(SysStatusFn status) {
  seams().status = std::move(status);
}

void sysSetStatusProgressHandler(SysStatusProgressFn status) {
  seams().statusProgress = std::move(status);
}

void sysSetDataChangeHandler(SysDataChangeFn announce) {
  seams().dataChange = std::move(announce);
}

void sysSetTimerHandlers(SysTimerStartFn start, SysTimerStopFn stop) {
  seams().timerStart = std::move(start);
  seams().timerStop = std::move(stop);
}

namespace {
// The timers started and not stopped, so that the end of the program stops every one.
std::set<std::int64_t>& runningTimers() {
  static std::set<std::int64_t> timers;
  return timers;
}
}  // namespace

bool sysTimerStart(std::int64_t timer, std::int64_t ms, std::function<void()> tick) {
  // Without a handler the result is false and the tick is dropped. Only a timer that did start is
  // noted for sysTimerStopAll.
  const bool started = seams().timerStart && seams().timerStart(timer, ms, std::move(tick));
  if (started) runningTimers().insert(timer);
  return started;
}

void sysTimerStop(std::int64_t timer) {
  runningTimers().erase(timer);
  if (seams().timerStop) seams().timerStop(timer);
}

void sysTimerStopAll() {
  // Works on a copy because sysTimerStop erases from the set being walked.
  const std::set<std::int64_t> timers = runningTimers();
  for (std::int64_t timer : timers) sysTimerStop(timer);
}

namespace {
// Keys gathered by the open holds of this thread, innermost last.
thread_local std::vector<std::vector<std::string>> tHeldKeys;
}  // namespace

SysDataChangeHold::SysDataChangeHold() {
  // Holds nest like a stack on each thread, so they must end in the reverse order of their making
  // and on the thread that made them; a local variable does both.
  tHeldKeys.emplace_back();
}

SysDataChangeHold::~SysDataChangeHold() {
  // After announce the list is already gone. Popping again would take the list of the enclosing
  // hold.
  if (open_) tHeldKeys.pop_back();
}

void SysDataChangeHold::announce() {
  if (!open_) return;
  open_ = false;
  // The list is taken off before the keys are passed on. Were it still there, sysDataChanged would
  // put each key back into this same hold; now it reaches the enclosing hold or, without one, the
  // handler.
  std::vector<std::string> keys = std::move(tHeldKeys.back());
  tHeldKeys.pop_back();
  for (const std::string& key : keys) sysDataChanged(key);
}

// While a hold is open the answer is 1 for every key, as it is not yet known whether the key has a
// counter.
int sysDataChanged(const std::string& key) {
  if (!tHeldKeys.empty()) {
    std::vector<std::string>& held = tHeldKeys.back();
    if (std::find(held.begin(), held.end(), key) == held.end()) held.push_back(key);
    return 1;
  }
  // An installed handler takes over the counting too; the lines below serve only until there is
  // one.
  if (seams().dataChange) return seams().dataChange(key);
  auto& keys = resDataKeys();
  auto it = keys.find(key);
  if (it == keys.end()) return 0;
  ++it->second;
  return 1;
}

namespace {
// One pointer for each thread, so marking a worker as background leaves the messages of the GUI
// thread alone.
thread_local SysBackground* tBackground = nullptr;
}  // namespace

// Remembers the object that was current and puts it back at the end, so they can nest. They have
// to end in reverse order on the same thread.
SysBackground::SysBackground() : previous_(tBackground) {
  tBackground = this;
}

SysBackground::~SysBackground() {
  tBackground = previous_;
}

// The swap leaves the list empty, so each message is handed out once.
std::vector<std::string> SysBackground::takeMessages() {
  std::vector<std::string> out;
  out.swap(messages_);
  return out;
}

bool sysInBackground() {
  return tBackground != nullptr;
}

namespace {
// A text ends with one full stop: a doubled one (a sentence joined to a part that ended in its own
// stop) loses one; an ellipsis "..." stays. Messages and status texts pass through it.
std::string oneStop(std::string text) {
  const std::size_t n = text.size();
  // "Fertig.." becomes "Fertig.", while "Warten..." stays because its third character from the end
  // is a stop as well. The length test keeps the access within texts of two characters.
  if (n >= 2 && text[n - 1] == '.' && text[n - 2] == '.' && (n < 3 || text[n - 3] != '.')) text.pop_back();
  return text;
}
}  // namespace

namespace {
// Hands a line straight to the handler or the default store, past the background and ending checks
// of sysMessageAdd. Kept lines go this way, as they were already through those.
void addLine(const std::string& key, const std::string& text, std::int64_t kind) {
  if (seams().add)
    seams().add(key, text, kind);
  else
    defaultAdd(key, text, kind);
}

// Lines gathered by key while the program is ending. They leave through sysMessageShow for their
// key, or all together when sysSetEnding takes the ending back.
std::map<std::string, std::vector<std::pair<std::string, std::int64_t>>>& endingLines() {
  static std::map<std::string, std::vector<std::pair<std::string, std::int64_t>>> lines;
  return lines;
}
}  // namespace

void sysMessageAdd(const std::string& key, const std::string& rawText, std::int64_t kind) {
  const std::string text = oneStop(rawText);
  // Comes first, so that a background thread touches neither the ending state nor its kept lines,
  // which have no lock. Key and kind are not passed on, only the text.
  if (SysBackground* b = tBackground) {
    // The window's message list belongs to the GUI thread.
    b->add(text);
    return;
  }
  if (gEnding && key.empty()) {
    printLine(kind, text);
    return;
  }
  if (gEnding) {
    // Kept until its box: a report's lines go to the error output, a question shows them.
    endingLines()[key].emplace_back(text, kind);
    return;
  }
  addLine(key, text, kind);
}

namespace {
std::int64_t& messagesShown() {
  static std::int64_t n = 0;
  return n;
}
}  // namespace

std::int64_t sysMessageShowCount() {
  return messagesShown();
}

std::int64_t sysMessageShow(const std::string& text, const std::string& key, std::int64_t kind,
                            std::int64_t onlyIfProblems, std::int64_t value1, const std::string& label1,
                            std::int64_t value2, const std::string& label2, std::int64_t value3,
                            const std::string& label3) {
  // Counts calls and not boxes: a call that shows nothing because there was no problem counts as
  // well.
  ++messagesShown();
  // A single button means a report, which needs no answer: it is printed and counts as confirmed
  // with value1. A call with a second or third button is a question and still gets its box while
  // the program ends.
  if (gEnding && value2 < 0 && value3 < 0) {
    if (key.empty()) printLine(kind, text);
    if (auto it = endingLines().find(key); it != endingLines().end()) {
      for (const auto& [line, lineKind] : it->second) printLine(lineKind, line);
      endingLines().erase(it);
    }
    return value1;
  }
  // The kept lines must reach the message list before the box opens, since the box fetches them by
  // key. Erasing them afterwards keeps them from showing twice.
  if (auto it = endingLines().find(key); it != endingLines().end()) {
    for (const auto& [line, lineKind] : it->second) addLine(key, line, lineKind);
    endingLines().erase(it);
  }
  if (seams().show)
    return seams().show(text, key, kind, onlyIfProblems, value1, label1, value2, label2, value3, label3);
  return defaultShow(text, key, kind, onlyIfProblems, value1, label1, value2, label2, value3, label3);
}

std::int64_t sysMessageAskDelete(const std::string& text, const std::string& key, std::int64_t kind,
                                 std::int64_t deleteValue, const std::string& deleteLabel,
                                 std::int64_t keepValue, const std::string& keepLabel) {
  gAskingDelete = true;
  const std::int64_t answer =
      sysMessageShow(text, key, kind, 0, deleteValue, deleteLabel, keepValue, keepLabel);
  // Clears the mark in case no box took it, as with the output on standard error; otherwise the
  // next ordinary box would be taken for a delete question.
  gAskingDelete = false;
  return answer;
}

bool sysMessageTakeAskDelete() {
  const bool asking = gAskingDelete;
  gAskingDelete = false;
  return asking;
}

// Texts from a background thread are dropped. With a progress value but no progress handler, the
// text alone goes to the plain status handler.
void sysStatus(const std::string& rawText, std::int64_t progress) {
  if (tBackground) return;
  const std::string text = oneStop(rawText);
  if (progress != -2 && seams().statusProgress)
    seams().statusProgress(text, progress, 0);
  else if (seams().status)
    seams().status(text);
}

void sysStatusProgress(const std::string& rawText, std::int64_t progress, int mode) {
  if (tBackground) return;
  const std::string text = oneStop(rawText);
  if (seams().statusProgress)
    seams().statusProgress(text, progress, mode);
  else
    sysStatus(text);
}

// ---------------------------------------------------------------------------------------------
// Single instance

int sysSingleInstance(int mode) {
  if (mode == 6) {
    int handle = rt::sysLockAcquire(kInstanceName);
    if (handle < 0) {
      // Only a guard held by another process refuses the start; a lock file that cannot be
      // opened at all lets the program run, as a guard that cannot be created.
      if (!rt::sysLockFileUsable(kInstanceName)) return 1;
      sysMessageAdd("sys-instance", "QUV ist bereits geöffnet. Bitte nutzen Sie diese Instanz des Programms.",
                    2);
      sysMessageShow("Bereits geöffnet", "sys-instance", 2, 0, 1, "OK");
      return 0;
    }
    // A guard already held is released only after the new one has been obtained, so there is no
    // moment without one.
    if (gInstanceHandle >= 0) rt::sysLockRelease(gInstanceHandle);
    gInstanceHandle = handle;
    return 1;
  }
  if (mode == 7) {
    rt::sysLockRelease(gInstanceHandle);
    gInstanceHandle = -1;
    return 1;
  }
  return 0;
}

// ---------------------------------------------------------------------------------------------
// Crash report

void sysSetPosition(const char* file, int line) {
  rt::sysCrashSetPosition(file, line);
}

void sysSetCrashReporter(SysCrashReporterFn reporter) {
  rt::sysCrashSetReporter(reporter);
}

void sysSetCrashReporterProgram(const std::string& program, const std::vector<std::string>& args) {
  rt::sysCrashSetReporterProgram(program, args, sysCrashFile());
}

std::string sysCrashFile() {
  return rt::sysCrashFile();
}

void sysInstallErrorHandler() {
  rt::sysCrashInstall(sysCrashFile());
}

const char* sysErrorKindName(int signo, int code) {
  return rt::sysCrashKindName(signo, code);
}

std::string sysCrashText(const std::string& unit, int line, const std::string& kind) {
  return rt::sysCrashText(unit, line, kind);
}

void sysErrorHandler(int signo, int code) {
  rt::sysCrashReport(signo, code);
}

bool sysCrashReportShow(const std::string& path) {
  std::string text;
  if (!rt::fsReadFile(path, text)) return false;
  // The two texts are temporary or local, so the reporter may use the pointers only during its
  // call. The file is deleted after it returns, so a report that was not shown to its end is still
  // there.
  rt::sysCrashReporter()(rt::sysCrashTitleOf(text).c_str(), text.c_str());
  rt::fsDelete(path);
  return true;
}

// ---------------------------------------------------------------------------------------------
// Version and exit

std::string sysVersionFormat(int major, int minor, int date) {
  // The minor number needs its two digits because sysVersionNumberOf just removes the dots: 0.05
  // gives 5240727 and 0.46 gives 46240727, which sort correctly. It must stay below 100, as 0.100
  // and 1.00 of the same day would give the same number.
  char minorText[16];
  std::snprintf(minorText, sizeof(minorText), "%02d", minor);
  return std::to_string(major) + "." + minorText + "." + rt::dateFormat("%yy%mm%dd", date);
}

std::int64_t sysVersionNumberOf(const std::string& versionText) {
  std::string digits;
  for (char c : versionText)
    if (c != '.') digits += c;
  return std::strtoll(digits.c_str(), nullptr, 10);
}

void sysVersionInit() {
  gVersion = sysVersionFormat(kVersionMajor, kVersionMinor, buildDate());
  gVersionNumber = sysVersionNumberOf(gVersion);
}

const std::string& sysVersion() {
  if (gVersion.empty()) sysVersionInit();
  return gVersion;
}

std::int64_t sysVersionNumber() {
  if (gVersion.empty()) sysVersionInit();
  return gVersionNumber;
}

namespace {
// Kept by name: adding a note again under its name replaces it, and the question lists the notes
// in the order of their names.
std::map<std::string, std::function<std::string()>>& exitNotes() {
  static std::map<std::string, std::function<std::string()>> notes;
  return notes;
}
bool gRestart = false;
}  // namespace

void sysAddExitNote(const std::string& name, std::function<std::string()> note) {
  exitNotes()[name] = std::move(note);
}

void sysRestartRequest(bool restart) {
  gRestart = restart;
}

bool sysRestartRequested() {
  return gRestart;
}

// Any mode other than 1 and 2 just reads the state. In mode 1 the state becomes 1 at once when the
// setting is off or a restart is requested; otherwise "Nein" leaves it as it was.
std::int64_t sysExit(int mode) {
  if (mode == 1) {
    // A restart the user chose is asked about by its own question.
    if (prefsInt("Exit-Frage") == 1 && !gRestart) {
      // What ends with the program unfinished is said in the question.
      const char* key = "exit-question";
      bool noted = false;
      for (const auto& [name, note] : exitNotes()) {
        const std::string text = note ? note() : std::string();
        if (text.empty()) continue;
        sysMessageAdd(key, text, 4);
        noted = true;
      }
      // The key is passed only when a note was added. With a key that has no lines, the default
      // output would print nothing and return 0, which here means "Nein".
      if (sysMessageShow("Soll QUV wirklich beendet werden?", noted ? key : "", 4, 0, 1, "Ja", 0, "Nein") == 0)
        return gExitState;
    }
    gExitState = 1;
  } else if (mode == 2) {
    gExitState = 2;
  }
  return gExitState;
}

void sysExitReset() {
  gExitState = 0;
  gRestart = false;
}

// Taking the ending back clears the flag first and then hands the kept lines on, so that a box
// opened later finds them under their keys.
void sysSetEnding(bool ending) {
  gEnding = ending;
  if (ending) return;
  // Lines of a box not shown yet: its box shows them as any other.
  auto& kept = endingLines();
  for (const auto& [key, lines] : kept)
    for (const auto& [line, kind] : lines) addLine(key, line, kind);
  kept.clear();
}

bool sysEnding() {
  return gEnding;
}

// ---------------------------------------------------------------------------------------------
// External files

void sysSetProtocolPathStep(std::function<void()> step) {
  seams().protocolStep = std::move(step);
}

// At the start the settings are loaded before the hooks and the protocol step, so both can read
// them. At the end they are saved before the hooks run, so a setting changed in such a hook is not
// part of that save.
void sysExternalFiles(int mode) {
  if (mode == 6) {
    sysStatus("Einstellungsdatei laden...");
    prefsLoad();
    sysStatus("Externe Quellen laden...");
    sysCallHooks("ExternalFileOpen");
    sysStatus("Datenbankprotokolldatei laden...");
    if (seams().protocolStep) seams().protocolStep();
  } else if (mode == 7) {
    prefsSave();
    sysCallHooks("ExternalFileSave");
  }
  // Loaders gather their problems under this key. With onlyIfProblems set, a run without trouble
  // stays silent.
  sysMessageShow("Laden/Speichern externer Quellen", "externalfiles", -1, 1, 1, "OK");
}

// Reads the file once and then answers from memory. An unreadable file gives 0 and an empty list;
// an unknown mode also leaves the list empty but returns 1.
int sysListCountries(int mode, std::vector<std::string>& out) {
  out.clear();
  if (gCountries.empty()) {
    std::string data;
    if (!rt::fsReadFile(prefsStr("Ländercodes-Pfad"), data)) return 0;
    // Removes the UTF-8 byte order mark, which would otherwise become part of the first country's
    // name.
    if (data.compare(0, 3, "\xEF\xBB\xBF") == 0) data.erase(0, 3);
    std::size_t pos = 0;
    while (pos < data.size()) {
      std::size_t end = data.find('\n', pos);
      // The last line may lack its line break; pos then ends up past the data and the loop stops.
      if (end == std::string::npos) end = data.size();
      std::string line = data.substr(pos, end - pos);
      pos = end + 1;
      if (!line.empty() && line.back() == '\r') line.pop_back();
      // An empty line would give a " - " entry in every nation list.
      if (line.empty()) continue;
      std::size_t s1 = line.find(';');
      Country c;
      c.name = line.substr(0, s1);
      if (s1 != std::string::npos) {
        std::size_t s2 = line.find(';', s1 + 1);
        // For "Deutschland;ger;x" the semicolons are at 11 and 15, so 15 - 11 - 1 = 3 characters
        // give "GER". Further fields are ignored, and a line without a semicolon has a name but an
        // empty code.
        c.code = upperAscii(line.substr(s1 + 1, s2 == std::string::npos ? std::string::npos : s2 - s1 - 1));
      }
      gCountries.push_back(std::move(c));
    }
  }
  for (const Country& c : gCountries) {
    switch (mode) {
      case 0:
        out.push_back(c.code + " - " + c.name);
        break;
      case 1:
        out.push_back(c.name);
        break;
      case 3:
        out.push_back(c.code);
        break;
      default:
        break;
    }
  }
  return 1;
}

// Also what makes a changed path take effect, since a filled list is never read again.
void sysCountriesReset() {
  gCountries.clear();
}

void sysReplaceChar(std::string& buffer, std::size_t length, char oldChar, char newChar) {
  // Limits the length to the buffer, so a larger value is harmless. It counts bytes, so only
  // single-byte characters can be replaced.
  std::size_t n = std::min(length, buffer.size());
  for (std::size_t i = 0; i < n; ++i)
    if (buffer[i] == oldChar) buffer[i] = newChar;
}

bool sysWriteFile(const std::string& path, const std::string& data, bool secret, std::string* error) {
  // The last two arguments change places here: rt takes the error text before the secret flag.
  return rt::fsWriteFileAtomic(path, data, error, secret);
}
