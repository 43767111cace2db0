// Developer console channel: the shared block, the console pump, the command interpreter and the developer
// trace.
#include "app/dev.h"

#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

#include "app/misc.h"
#include "app/module.h"
#include "app/prefs.h"
#include "app/sys.h"
#include "db/bestzeit.h"
#include "db/db.h"
#include "rt/console.h"
#include "rt/date.h"
#include "rt/fs.h"
#include "rt/gui/gui.h"
#include "rt/regex.h"
#include "rt/sys.h"
#include "ui/uiContainer.h"
#include "ui/uiEvent.h"

// Runs a developer console beside the program. The menu handler starts a worker task that creates
// a shared block, launches the shell and polls the block for commands. Each complete command
// travels as a posted record to the GUI thread, where the command functions match it against
// compiled grammars and do the work. The answer returns through the task's data map and semaphore,
// and the worker writes it into the block. The trace bits below are switched by the log command
// and cleared when the console ends, so tracing lasts no longer than a console session.
std::int64_t devTraceFlags = 0;

namespace {

constexpr const char* kRuntimeInvalid = "[Fehler] Runtimefunktion nicht gültig.";
constexpr const char* kSeparator = "-------------------------";  // 25 hyphens
constexpr int kMenuDevConsole = 75;
constexpr const char* kMasked = "********";
constexpr const char* kTooLong = "[Fehler] Befehl zu lang";

// Replaceable hooks and the default they override. An empty launcher, opener, rebuild function or
// block name means that the built-in behaviour applies, while an empty portal function makes its
// command answer with an error. Readers copy a member under the mutex and call it after unlocking,
// so a hook may itself use a setter without a deadlock.
struct Seams {
  std::mutex mutex;  // the pump thread reads the launcher and the block name
  DevShellLauncher launcher;
  std::string blockName;
  std::function<bool(const std::string&)> opener;
  DevPortal portal;
  std::function<int()> rebuildBestTimes;
};

// State shared by the commands and the pump. The views have viewsMutex and the seams have their
// own mutex, because the pump thread uses both. The grammars, the private folder and the web
// expression carry no lock: they are used by code that runs from the event handler on the GUI
// thread, and new uses have to stay there.
struct DevState {
  std::map<std::string, std::int64_t> grammars;  // command word -> compiled expression (-1: none)
  std::map<void*, rt::SysSharedMemory> views;    // shared blocks made here, by view address
  std::mutex viewsMutex;
  std::string privateDir;  // this run's folder for answer files
  std::int64_t webRegex = -1;
  Seams seams;
};

DevState& st() {
  static DevState* s = new DevState;  // never destroyed: the pump thread may outlive main()
  return *s;
}

// At a normal end of the process a block still in use is removed by name; its mapping stays
// valid for a pump thread that has not ended yet.
struct BlockCleanup {
  // Closed blocks have already left the map, so only those still open at exit are visited. Using
  // the state in a static destructor works because st() allocates it on the heap and does not
  // delete it.
  ~BlockCleanup() {
    DevState& s = st();
    std::lock_guard<std::mutex> lock(s.viewsMutex);
    for (auto& [view, shm] : s.views)
      if (shm.owner) rt::sysShmRemove(shm.name);
  }
} gBlockCleanup;

// Changes only A to Z. The bytes of a UTF-8 umlaut lie outside that range and pass through
// unchanged, whatever the locale.
std::string lowerAscii(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// Writes by length, so a zero byte in the text does not cut it. The flush makes the trace appear
// at once even when stdout is a pipe or a file.
void writeStdout(const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

std::string randomToken(std::size_t length) {
  static const char kChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  // The generator is shared by all callers and changes with each draw, which is why the lock below
  // covers the whole loop.
  static std::mt19937_64 gen{std::random_device{}()};
  static std::mutex m;
  std::lock_guard<std::mutex> lock(m);
  // The range is inclusive at both ends. The array has 62 characters and a closing zero, so sizeof
  // is 63 and the highest index is 61; subtracting only 1 would let the zero byte into a token.
  std::uniform_int_distribution<std::size_t> pick(0, sizeof(kChars) - 2);
  std::string out;
  for (std::size_t i = 0; i < length; ++i) out.push_back(kChars[pick(gen)]);
  return out;
}

// ---------------------------------------------------------------------------------------------
// Shell start

bool isExecutable(const std::filesystem::path& p) {
  // The overload with an error code reports a missing or unreadable path as an error instead of
  // throwing, so the search through PATH can simply go on to the next folder.
  std::error_code ec;
  auto status = std::filesystem::status(p, ec);
  if (ec || !std::filesystem::is_regular_file(status)) return false;
  using std::filesystem::perms;
  return (status.permissions() & (perms::owner_exec | perms::group_exec | perms::others_exec)) != perms::none;
}

std::string findInPath(const std::string& name) {
  if (name.empty()) return "";
  // A name with a slash is a path already and is not searched for, as in a shell.
  if (name.find('/') != std::string::npos) return isExecutable(name) ? name : "";
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/local/bin:/usr/bin:/bin";
  std::size_t start = 0;
  // The condition includes start == size, so an empty last entry still gets its turn and ends the
  // loop. For "/a:/b" (size 5) start takes the values 0 and 3, then 6, which stops it.
  while (start <= dirs.size()) {
    std::size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    std::string dir = dirs.substr(start, end - start);
    // An empty PATH entry is skipped. A shell would read it as the current folder; here the
    // current folder is not searched.
    if (!dir.empty()) {
      std::filesystem::path candidate = std::filesystem::path(dir) / name;
      if (isExecutable(candidate)) return candidate.string();
    }
    start = end + 1;
  }
  return "";
}

// The terminal program that shows QuvShell: $TERMINAL, else x-terminal-emulator; empty when none.
std::string terminalProgram() {
  const char* env = std::getenv("TERMINAL");
  if (env && *env) {
    // A $TERMINAL that names no executable file is not an error; the search falls through to the
    // general name. The value is looked up as one program name, so it cannot carry arguments.
    std::string t = findInPath(env);
    if (!t.empty()) return t;
  }
  return findInPath("x-terminal-emulator");
}

std::string shellProgram() {
  // The name is appended without a separator, so the folder text has to end in a slash.
  return rt::sysProgramDir() + "QuvShell";
}

// Shared by the detached thread that waits for the terminal and by the running() closure of the
// pump. Both hold it through a shared_ptr, so whichever finishes last frees it. Only `ended` is
// atomic; `endedAt` may be read only after `ended` was seen as true.
struct LaunchState {
  std::atomic<bool> ended{false};  // the started terminal program has ended (or none was started)
  bool manual = false;             // no terminal: the developer starts QuvShell by hand
  bool seen = false;               // a QuvShell process was seen
  std::chrono::steady_clock::time_point endedAt;
};

// Starts QuvShell in a terminal window. The pump lasts while the terminal program runs or a
// QuvShell process is there: some terminals hand the window to a server and end at once.
bool defaultLauncher(DevShellRun& run) {
  std::string shell = shellProgram();
  if (!rt::fsExists(shell)) return false;
  auto state = std::make_shared<LaunchState>();
  std::string terminal = terminalProgram();
  if (terminal.empty()) {
    // With no terminal there is no process to wait for, so `ended` is set at once and `manual`
    // keeps the pump waiting without limit until a shell has been seen.
    state->manual = true;
    state->ended = true;
  } else {
    int pid = rt::sysRunProgram(terminal, {"-e", shell});
    if (pid < 0) return false;
    std::thread([state, pid] {
      rt::sysWaitProgram(pid);
      // The time has to be stored before the atomic flag. The store to `ended` publishes it, so a
      // pump that reads true also reads a finished time; in the other order it could compute with
      // a half-written or default value.
      state->endedAt = std::chrono::steady_clock::now();
      state->ended = true;
    }).detach();
  }
  // Decides on each pass of the pump whether to go on. A living shell process means yes, and so
  // does a living terminal. When both are gone, a shell seen earlier means the session is over.
  run.running = [state] {
    if (rt::sysProcessRunning("QuvShell")) {
      state->seen = true;
      return true;
    }
    if (!state->ended) return true;
    if (state->seen) return false;
    if (state->manual) return true;
    // The terminal has ended but no shell was seen yet. Ten seconds are left for a terminal server
    // to bring it up: 4 seconds after the end the pump goes on, after 11 seconds it stops.
    return std::chrono::steady_clock::now() - state->endedAt < std::chrono::seconds(10);
  };
  return true;
}

DevShellLauncher currentLauncher() {
  std::lock_guard<std::mutex> lock(st().seams.mutex);
  // Returns a copy, so the launcher runs after the lock is released and a later
  // devSetShellLauncher cannot change it in the middle of a call.
  return st().seams.launcher ? st().seams.launcher : DevShellLauncher(defaultLauncher);
}

std::string currentBlockName() {
  std::lock_guard<std::mutex> lock(st().seams.mutex);
  return st().seams.blockName.empty() ? std::string(kDevShellBlock) : st().seams.blockName;
}

bool openFile(const std::string& path) {
  std::function<bool(const std::string&)> opener;
  {
    std::lock_guard<std::mutex> lock(st().seams.mutex);
    opener = st().seams.opener;
  }
  return opener ? opener(path) : rt::guiOpenFile(path);
}

// A folder of this run below the temporary folder that only this user can enter.
std::string privateFolder() {
  DevState& s = st();
  // The folder is made once per run and used again. If it was removed in the meantime, the check
  // fails and a new one with a new token is made.
  if (!s.privateDir.empty() && rt::fsIsDir(s.privateDir)) return s.privateDir;
  namespace fs = std::filesystem;
  for (int attempt = 0; attempt < 20; ++attempt) {
    std::string dir = rt::sysTempDir() + "quv-dev-" + randomToken(10);
    std::error_code ec;
    // create_directory fails on anything already there (also a planted link).
    if (!fs::create_directory(dir, ec)) {
      // A name already taken leads to another attempt with a fresh token. Any other error, such as
      // a missing or write-protected temporary folder, would repeat itself, so the search gives up
      // at once.
      if (ec && ec != std::errc::file_exists) return "";
      continue;
    }
    // Replaces the permissions that the umask left with those of the owner alone. If this fails
    // the folder is not used, since answer files hold query results.
    fs::permissions(dir, fs::perms::owner_all, fs::perm_options::replace, ec);
    if (ec) return "";
    s.privateDir = rt::fsWithSlash(dir);
    return s.privateDir;
  }
  return "";
}

// ---------------------------------------------------------------------------------------------
// Values

// The text padded with blanks or cut to width characters.
std::string fitWidth(const std::string& s, std::size_t width) {
  std::size_t n = 0, i = 0;
  for (; i < s.size(); ++i) {
    // Counts characters, not bytes: a UTF-8 continuation byte has the top bits 10 and is not
    // counted. "Größe" has 7 bytes but 5 characters, so width 8 adds 3 blanks. When cutting, the
    // loop stops at the first byte of the next character, so none is split.
    if ((static_cast<unsigned char>(s[i]) & 0xc0) != 0x80) {
      if (n == width) break;
      ++n;
    }
  }
  std::string out = s.substr(0, i);
  if (n < width) out.append(width - n, ' ');
  return out;
}

std::int64_t handleOf(const std::string& db) {
  // Everything except "ve" selects the other database. The grammars admit only "ve" and "wk", so
  // no third value gets here from a command.
  return db == "ve" ? dbDatabaseVe().iHandle : dbDatabaseWk().iHandle;
}

// Reports a failed statement the way the database layer does.
void reportFailure(rt::DbConnection* db, const std::string& error) {
  if (!db)
    dbErrorReport("Die Datenbank ist nicht geöffnet.", 1);
  else
    dbErrorReport(error.empty() ? std::string("unbekannter Datenbankfehler") : error, 1);
}

// Turns one field into text by its kind. `known` tells an empty text (true) from a kind without a
// text form (false), which the returned string alone cannot show.
std::string valueText(const rt::DbQuery& q, int col, rt::DbKind kind, bool& known) {
  known = true;
  switch (kind) {
    case rt::DbKind::Integer:
    case rt::DbKind::Int64:
      return std::to_string(rt::dbGetInt64(q, col));
    case rt::DbKind::Float:
      // A float column is rounded to single precision first, so the text shows the value a float
      // holds: a stored 0.1 becomes 0.1000000015, where a double column gives 0.1.
      return devNumberText(static_cast<double>(static_cast<float>(rt::dbGetDouble(q, col))));
    case rt::DbKind::Double:
      return devNumberText(rt::dbGetDouble(q, col));
    case rt::DbKind::Text:
      return rt::dbGetText(q, col);
    default:
      known = false;
      return "";
  }
}

// The CSV dump of one table; false when the query failed (reported).
bool dumpTable(rt::DbConnection& db, const std::string& table, std::string& out) {
  // The table name goes into the statement as it is. It comes from the program's own table list in
  // devCmdDbdump, not from the command line.
  std::string statement = "SELECT * FROM " + table;
  devTrace(kDevTraceSql, "\r\nSQL: " + statement);
  std::string error;
  rt::DbQuery q = rt::dbQuery(db, statement, {}, &error);
  if (!q) {
    reportFailure(&db, error);
    return false;
  }
  // Each name and each value is followed by a semicolon, the last one too, so a table with columns
  // a and b starts with "a;b;" and a row reads like 1;"x";.
  int n = rt::dbColumnCount(q);
  for (int i = 0; i < n; ++i) out += rt::dbColumnName(q, i) + ";";
  out += "\r\n";
  while (rt::dbNext(q)) {
    for (int i = 0; i < n; ++i) {
      rt::DbKind kind = rt::dbColumnKind(q, i);
      bool known = false;
      std::string v = valueText(q, i, kind, known);
      if (kind == rt::DbKind::Text) {
        // Quotes inside a text are doubled, so the field reads back as written.
        std::string quoted = "\"";
        // The text say "hi" becomes "say ""hi""" in the file. Semicolons and line breaks need no
        // change, because the field stands in quotes.
        for (char c : v) {
          if (c == '"') quoted += '"';
          quoted += c;
        }
        v = quoted + "\"";
      }
      // A column of another kind stays an empty field, so the columns keep their places.
      out += v + ";";
    }
    out += "\r\n";
  }
  return true;
}

// The line offered to every command, with its answer.
std::string runCommands(const std::string& line) {
  using Cmd = int (*)(const std::string&, std::string&);
  // No command claims a line for itself: each one in the table is tried, even after another has
  // accepted. If two accept, the answer of the later one stays, so the order here matters.
  static const Cmd kCommands[] = {devCmdCstack, devCmdEvent, devCmdFile,   devCmdLog, devCmdRuntime,
                                  devCmdPrefs,  devCmdDbase, devCmdDbdump, devCmdWeb};
  std::string answer;
  bool accepted = false;
  for (Cmd cmd : kCommands) {
    // Each command works on a copy. It is taken over only on acceptance, so a command that returns
    // 0 cannot leave half an answer behind.
    std::string a = answer;
    if (cmd(line, a)) {
      accepted = true;
      answer = a;
    }
  }
  // This word has no grammar and is compared whole, ignoring ASCII case, once no command has
  // accepted the line. It leaves the answer empty.
  if (!accepted && lowerAscii(line) == "recalcbz") {
    std::function<int()> rebuild;
    {
      std::lock_guard<std::mutex> lock(st().seams.mutex);
      rebuild = st().seams.rebuildBestTimes;
    }
    if (rebuild)
      rebuild();
    else
      dbRebuildBestTimes();
  }
  return answer;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Trace

void devTrace(std::int64_t bit, const std::string& text) {
  if (devTraceFlags & bit) writeStdout(text + "\r\n");
}

void devTraceHttp(std::int64_t bit, const std::string& text) {
  // Masking happens only when the bit is set, so the three replacements cost nothing while the
  // trace is off.
  if (devTraceFlags & bit) writeStdout(devTraceMask(text) + "\r\n");
}

std::string devTraceMask(const std::string& text) {
  // The expressions are compiled once, at the first call, and kept. This one covers form and query
  // fields whose name contains one of the words: "user=a&password=x" becomes
  // "user=a&password=***".
  static const int form = rt::regexCreate(
      rt::RegexAutoId, R"re(((?:^|[?&;\s])[^=&?#;\s]*(?:pass|pwd|kennwort|secret)[^=&?#;\s]*=)[^&#;\s]*)re",
      rt::RegexNoCase);
  // The same for JSON members with a text value. The value pattern steps over escaped quotes, so a
  // password containing \" is replaced as a whole and not just up to that quote.
  static const int json = rt::regexCreate(
      rt::RegexAutoId, R"re(("[^"]*(?:pass|pwd|kennwort|secret)[^"]*"\s*:\s*)"(?:[^"\\]|\\.)*")re",
      rt::RegexNoCase);
  static const int url =
      rt::regexCreate(rt::RegexAutoId, R"re(([a-z][a-z0-9+.-]*://[^/\s:@]*:)[^@/\s]*@)re", rt::RegexNoCase);
  std::string out = rt::regexReplace(form, text, "$1***");
  out = rt::regexReplace(json, out, "$1\"***\"");
  return rt::regexReplace(url, out, "$1***@");
}

// ---------------------------------------------------------------------------------------------
// Shared block

void* createSharedMemory(const std::string& name, std::int64_t size, int openToAll) {
  // A block open to all users is refused outright, as is a size of zero or less, which the cast to
  // an unsigned size would turn into a huge number.
  if (openToAll || size <= 0) return nullptr;
  rt::SysSharedMemory shm;
  if (!rt::sysShmCreate(name, static_cast<std::size_t>(size), shm)) return nullptr;
  DevState& s = st();
  std::lock_guard<std::mutex> lock(s.viewsMutex);
  // The address returned to the caller is also the key under which loadView, storeView and
  // closeSharedMemory find the block again. A view not made here is unknown to them.
  s.views[shm.data] = shm;
  return shm.data;
}

namespace {

// The block copied, or one field of a copy written back, through the block's file: another process
// of the user may shrink the block at any moment, and touching the mapping past its end would
// end the program with SIGBUS.
bool loadView(void* view, rt::ConsoleBlockCopy& copy) {
  DevState& s = st();
  std::lock_guard<std::mutex> lock(s.viewsMutex);
  auto it = s.views.find(view);
  // False covers both an unknown view and a failed read. The pump treats either as the end of the
  // session.
  return it != s.views.end() && rt::sysShmRead(it->second, 0, copy.bytes, sizeof copy.bytes);
}

// The offset counts in the copy and in the block alike, so a field is written back to the place it
// was read from and the rest of the block stays untouched.
bool storeView(void* view, const rt::ConsoleBlockCopy& copy, std::size_t offset, std::size_t size) {
  DevState& s = st();
  std::lock_guard<std::mutex> lock(s.viewsMutex);
  auto it = s.views.find(view);
  return it != s.views.end() && rt::sysShmWrite(it->second, offset, copy.bytes + offset, size);
}

}  // namespace

int closeSharedMemory(void* view) {
  DevState& s = st();
  // Load, store and close take the same lock, so a block cannot be closed in the middle of a copy.
  // A second close finds no entry and returns 0.
  std::lock_guard<std::mutex> lock(s.viewsMutex);
  auto it = s.views.find(view);
  if (it == s.views.end()) return 0;
  rt::sysShmClose(it->second);
  s.views.erase(it);
  return 1;
}

// ---------------------------------------------------------------------------------------------
// Pump

void devHookStartFinished() {
  // Looks the two procedures up by name, so devRegister has to have run before. If a name is
  // missing no task is registered, and devStartShell then returns without doing anything.
  asyncRegister(kDevTask, "devAsyncEventHandler()", "devAsyncWorker()");
}

void devHookUiLoaded() {
  uiEventAddMenuHandler(kMenuDevConsole, devStartShell);
}

void devStartShell() {
  ASYNC_TASK* task = asyncTask(0, kDevTask);
  // `running` stays 1 until the end event has been handled, so choosing the menu item again during
  // a session does not start a second pump.
  if (!task || task->running) return;
  bool ownLauncher = false;
  {
    // The lock ends before the message is shown; otherwise the pump or a setter would wait as long
    // as the window is open.
    std::lock_guard<std::mutex> lock(st().seams.mutex);
    ownLauncher = !st().seams.launcher;
  }
  if (ownLauncher && terminalProgram().empty()) {
    sysMessageShow(
        "Es wurde kein Terminalprogramm gefunden (x-terminal-emulator oder $TERMINAL). Bitte starten "
        "Sie die Entwicklerkonsole von Hand: " +
            shellProgram(),
        "", 1, 0, 1, "OK");
  }
  asyncStart(kDevTask);
}

// Body of the worker thread. State 1 in the block means that the shell may write, state 0 that a
// command waits. Each way out posts the end event, since its handler is what marks the task
// stopped and allows a new start. Commands do not run here, because they use windows and databases
// of the GUI thread.
void devAsyncWorker(std::int64_t) {
  const std::string name = currentBlockName();
  void* view = createSharedMemory(name, kDevShellBlockSize, 0);
  if (!view) {
    asyncPost(kDevTask, kDevEventEnd, nullptr);
    return;
  }
  rt::ConsoleBlockCopy block;
  // The state is set to 1 before the shell is launched. A 0 at this point would be taken as a
  // waiting command. Only the state field is stored, not the rest of the fresh copy.
  rt::consoleBlockSetState(block.bytes, 1);
  storeView(view, block, rt::kConsoleStateOffset, sizeof(std::int64_t));
  asyncPost(kDevTask, kDevEventStart, nullptr);
  DevShellRun run;
  // A launcher may report success without setting `running`; calling an empty std::function would
  // throw and end the program. If the launch fails the loop is skipped and the block is closed as
  // usual.
  bool started = currentLauncher()(run) && run.running;
  std::string broken;
  const std::string shrunk = "Entwicklerkonsole beendet: der gemeinsame Speicher \"" + name + "\" wurde verkleinert.";
  while (started && run.running()) {
    if (!loadView(view, block)) {
      broken = shrunk;
      break;
    }
    if (rt::consoleBlockState(block.bytes) != 0) {
      // Polling at 200 ms keeps the idle load low. The loop condition is tested after each pause,
      // so a closed shell is noticed with the next pass.
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      continue;
    }
    // The command was written before the state: a copy taken now holds all of it.
    if (!loadView(view, block)) {
      broken = shrunk;
      break;
    }
    bool terminated = false;
    std::string command = rt::consoleBlockReadText(block.bytes, rt::kConsoleCommandOffset, &terminated);
    std::string answer;
    if (!terminated) {
      // A full field may hold the first 200 units of a longer line: it is not run.
      answer = kTooLong;
    } else {
      // From asyncPost on the record belongs to the dispatcher, which deletes it after the handler
      // returns. The worker must not touch it again, so the answer comes back through the task's
      // data map instead.
      auto* record = new ASYNC_RECORD;
      record->m["ShellCommand"] = command;
      asyncPost(kDevTask, kDevEventCommand, record);
      // Blocks until the handler has signalled, so one command is in progress at a time and the
      // map holds the answer to this one. The wait has no time limit: a handler path without a
      // signal would hang the console.
      asyncWait(kDevTask);
      if (std::map<std::string, std::string>* data = asyncLock(kDevTask)) {
        answer = (*data)["ResultMessage"];
        asyncUnlock(kDevTask);
      }
    }
    // The answer goes before the state, which hands it over.
    rt::consoleBlockWriteText(block.bytes, rt::kConsoleAnswerOffset, answer);
    // The state changes only in the local copy here. Storing the answer field and the state field
    // separately below fixes the order in which the shell sees them and leaves the command field
    // alone.
    rt::consoleBlockSetState(block.bytes, 1);
    if (!storeView(view, block, rt::kConsoleAnswerOffset, rt::kConsoleTextBytes) ||
        !storeView(view, block, rt::kConsoleStateOffset, sizeof(std::int64_t))) {
      broken = shrunk;
      break;
    }
  }
  // The block goes before the end event, so that a new start never loses its fresh block.
  closeSharedMemory(view);
  // Only a broken block gives a reason, which the handler writes to the log. A normal end posts no
  // record.
  ASYNC_RECORD* reason = nullptr;
  if (!broken.empty()) {
    reason = new ASYNC_RECORD;
    reason->m["Reason"] = broken;
  }
  asyncPost(kDevTask, kDevEventEnd, reason);
}

// Runs on the GUI thread, called by asyncDispatch. The start event is posted before any command,
// so the grammars are compiled by the time a command has to be matched. The record may be nullptr
// and is deleted by the caller.
void devAsyncEventHandler(std::int64_t type, ASYNC_RECORD* record) {
  switch (type) {
    case kDevEventStart:
      devGrammars("", 1);
      break;
    case kDevEventEnd:
      if (record && record->m.count("Reason")) dbLog(record->m["Reason"], 0);
      // Resets `running`, which lets devStartShell start again. The worker posts this event as its
      // last action, so it no longer needs the mutex or the semaphore.
      asyncStop(kDevTask);
      devGrammars("", 2);
      devTraceFlags = 0;
      break;
    case kDevEventCommand: {
      std::string line;
      if (record) {
        auto it = record->m.find("ShellCommand");
        if (it != record->m.end()) line = it->second;
      }
      // Runs before the lock is taken, so a command that opens a dialog does not hold the task's
      // mutex meanwhile.
      std::string answer = runCommands(line);
      if (std::map<std::string, std::string>* data = asyncLock(kDevTask)) {
        (*data)["ResultMessage"] = answer;
        asyncUnlock(kDevTask);
      }
      // Sent after the answer is stored, and also for an empty line or one no command accepted,
      // because the worker is waiting in each of these cases.
      asyncSignal(kDevTask);
      break;
    }
    default:
      break;
  }
}

int devFileOutput(const std::string& text) {
  std::string dir = privateFolder();
  if (dir.empty()) return 0;
  std::string stamp = std::to_string(rt::dateToEpoch(rt::dateNow()));
  std::string path;
  std::FILE* f = nullptr;
  for (int attempt = 0; attempt < 20 && !f; ++attempt) {
    path = dir + "quv_dev_file_" + stamp + "_" + randomToken(6) + ".txt";
    f = std::fopen(path.c_str(), "wx");  // exclusive: never an existing file or link
    // Only a taken name is worth another attempt with a new token; other errors, such as a full
    // disk, end the call.
    if (!f && errno != EEXIST) return 0;
  }
  if (!f) return 0;
  static const char kBom[] = "\xEF\xBB\xBF";
  // The three bytes are the UTF-8 byte order mark, by which editors recognise the encoding of the
  // umlauts.
  bool ok = std::fwrite(kBom, 1, 3, f) == 3 && std::fwrite(text.data(), 1, text.size(), f) == text.size();
  // fclose stands first so that the file is closed even after a failed write. Its result counts
  // too, because buffered data may fail to reach the disk only here.
  ok = (std::fclose(f) == 0) && ok;
  if (!ok) {
    rt::fsDelete(path);
    return 0;
  }
  openFile(path);
  return 1;
}

// ---------------------------------------------------------------------------------------------
// Grammars

std::string devGrammarPattern(const std::string& word, const DevTokens& tokens) {
  std::string pattern = word;
  for (const auto& [number, text] : tokens) {
    std::string token = text;
    bool optional = !token.empty() && token[0] == '?';
    if (optional) token.erase(0, 1);
    std::string name = "(?<p" + std::to_string(number) + ">";
    std::string group;
    if (token == "#any")
      group = name + "[^\\s]+)";
    else if (token == "#txt")
      group = "(\"" + name + "[^\"]+)\")";
    else
      group = name + token + ")";
    pattern += " ";
    // For an optional argument the ? after the blank makes the blank optional too. The cstack
    // grammar becomes: cstack (?<p0>(reset|pop|push)) ?(?<p1>[^\s]+)? so "cstack pop" matches
    // without a trailing blank.
    pattern += optional ? "?" + group + "?" : group;
  }
  return pattern;
}

std::int64_t devGrammarCompile(const std::string& word, const DevTokens& tokens) {
  return rt::regexCreate(rt::RegexAutoId, devGrammarPattern(word, tokens));
}

std::int64_t devGrammarSpec(const std::string& word) {
  static const std::map<std::string, DevTokens> kSpecs = {
      {"cstack", {{0, "(reset|pop|push)"}, {1, "?#any"}}},
      {"event", {{0, "#any"}, {1, "?#any"}, {2, "?#any"}}},
      {"file", {{0, "#any"}}},
      {"log", {{0, "(start|stop)"}, {1, "(dbquery|httpquery|event|httpresult)"}}},
      {"runtime", {{0, "#any"}}},
      {"prefs", {{0, "(str|int|dbl)"}, {1, "(get|set|enum)"}, {2, "?#txt"}, {3, "?#txt"}}},
      {"dbase", {{0, "(ve|wk)"}, {1, "(q|u)"}, {2, "#txt"}, {3, "?(file)"}}},
      {"dbdump", {{0, "(ve|wk)"}}},
  };
  auto it = kSpecs.find(word);
  // A word without an entry gets an expression of the word alone, with no arguments.
  return devGrammarCompile(word, it == kSpecs.end() ? DevTokens{} : it->second);
}

// Mode 1 compiles all grammars, mode 2 frees them and clears the trace, any other mode looks one
// up. Before mode 1 and after mode 2 a lookup gives -1, so devMatch rejects each line.
std::int64_t devGrammars(const std::string& word, int mode) {
  auto& g = st().grammars;
  if (mode == 1) {
    for (const char* w : {"log", "prefs", "cstack", "dbase", "dbdump", "event", "file", "runtime"}) {
      auto it = g.find(w);
      // A repeated mode 1 replaces the expressions, so the old ones are freed first. Ids from 0 up
      // are valid; a negative one marks a failed compilation.
      if (it != g.end() && it->second >= 0) rt::regexFree(static_cast<int>(it->second));
      g[w] = devGrammarSpec(w);
    }
    return 1;
  }
  if (mode == 2) {
    for (auto& [w, id] : g)
      if (id >= 0) rt::regexFree(static_cast<int>(id));
    g.clear();
    devTraceFlags = 0;
    return 1;
  }
  auto it = g.find(word);
  return it == g.end() ? -1 : it->second;
}

int devMatch(const std::string& word, const std::string& line, std::map<std::string, std::string>& args) {
  std::int64_t id = devGrammars(word, 0);
  if (id < 0) return 0;
  rt::RegexMatch m;
  if (!rt::regexFirst(static_cast<int>(id), line, m)) return 0;
  for (int n = 0; n <= 20; ++n) {
    // Groups are found by name, because tokens such as (ve|wk) bring brackets of their own and
    // shift the numbers: in the dbase grammar p1 is group 3, not 2. Numbers the grammar lacks give
    // an empty text, so commands can read any argument from 0 to 20.
    int g = rt::regexGroupNumber(static_cast<int>(id), "p" + std::to_string(n));
    args[std::to_string(n)] = g >= 0 ? m.group(static_cast<std::size_t>(g)) : std::string();
  }
  return 1;
}

// ---------------------------------------------------------------------------------------------
// Commands

int devCmdCstack(const std::string& line, std::string& answer) {
  std::map<std::string, std::string> a;
  if (!devMatch("cstack", line, a)) return 0;
  if (a["0"] == "reset") {
    uiContainerStack(0);
    uiContainerShow(-1, 0, -1);
  } else if (a["0"] == "pop") {
    uiContainerBack(0);
  } else if (a["0"] == "push") {
    std::string id = "#CON_" + a["1"];
    // The name must be registered as a value. A procedure of the same name is turned down, since
    // sysLookup is meant here to give a container number.
    if (!a["1"].empty() && sysIsRegistered(id) && !sysLookupProc(id))
      uiContainerShow(sysLookup(id), 0, -1);
    else
      answer = "[Fehler] Container nicht gefunden";
  }
  return 1;
}

int devCmdEvent(const std::string& line, std::string&) {
  std::map<std::string, std::string> a;
  if (!devMatch("event", line, a)) return 0;
  auto value = [&](const std::string& k) -> std::int64_t {
    const std::string& name = a[k];
    // A missing argument or a procedure name counts as 0, so an event can be posted with the kind
    // alone.
    if (name.empty() || sysLookupProc("#" + name)) return 0;
    return sysLookup("#" + name);
  };
  uiEventPost(value("0"), 0, value("1"), value("2"));
  return 1;
}

int devCmdFile(const std::string& line, std::string&) {
  std::map<std::string, std::string> a;
  if (!devMatch("file", line, a)) return 0;
  static const std::map<std::string, std::string> kSettings = {
      {"settings", "Einstellungsdatei-Pfad"}, {"dbconfig", "Datenbankkonfigurationsdatei-Pfad"},
      {"mailaccounts", "Mailaccount-Pfad"},   {"ukdvor", "Urkundenvorlagen-Pfad"},
      {"texts", "Textbaustein-Pfad"},         {"texts-custom", "Textbaustein-Pfad-Eigen"},
      {"finacodes", "Ländercodes-Pfad"}};
  const std::string& name = a["0"];
  std::string path;
  if (name == "dbprotocol") {
    path = prefsExpandPath(dbProtocolFile());
  } else {
    auto it = kSettings.find(name);
    // An unknown name still returns 1: the line had the form of this command, and 1 says only that
    // it was accepted.
    if (it == kSettings.end()) return 1;
    path = prefsStr(it->second);
  }
  if (!path.empty()) openFile(path);
  return 1;
}

int devCmdLog(const std::string& line, std::string&) {
  std::map<std::string, std::string> a;
  if (!devMatch("log", line, a)) return 0;
  static const std::map<std::string, std::int64_t> kBits = {{"dbquery", kDevTraceSql},
                                                            {"httpquery", kDevTraceHttpRequest},
                                                            {"event", kDevTraceEvent},
                                                            {"httpresult", kDevTraceHttpAnswer}};
  auto it = kBits.find(a["1"]);
  if (it == kBits.end()) return 1;
  // "stop" switches the trace off, also when it was not on.
  if (a["0"] == "start")
    devTraceFlags |= it->second;
  else
    devTraceFlags &= ~it->second;
  return 1;
}

int devCmdRuntime(const std::string& line, std::string& answer) {
  std::map<std::string, std::string> a;
  if (!devMatch("runtime", line, a)) return 0;
  // The brackets are added here, so "runtime abc" calls the procedure registered as "abc()". Names
  // registered without brackets cannot be reached this way.
  if (SysProc proc = sysLookupProc(a["0"] + "()"))
    proc();
  else
    answer = kRuntimeInvalid;
  return 1;
}

int devCmdPrefs(const std::string& line, std::string& answer) {
  std::map<std::string, std::string> a;
  if (!devMatch("prefs", line, a)) return 0;
  const std::string& type = a["0"];
  const std::string& op = a["1"];
  // Shared by get, set and enum, so the masking holds for all three. A secret that is not set
  // gives an empty text instead of the stars.
  auto read = [&](const std::string& key) -> std::string {
    // Passwords are masked as in the settings page's fields; whether one is set stays visible.
    if (type == "str" && prefsIsSecret(key)) return prefsStr(key).empty() ? "" : kMasked;
    if (type == "str") return prefsStr(key);
    if (type == "int") return std::to_string(prefsInt(key));
    return devNumberText(prefsDbl(key));
  };
  if (op == "get") {
    answer = a["2"] + " = " + read(a["2"]);
  } else if (op == "set") {
    const std::string& key = a["2"];
    const std::string& value = a["3"];
    if (type == "str")
      prefsStr(key, 1, value);
    else if (type == "int")
      prefsInt(key, 1, miscTextToInt(value));
    else
      prefsDbl(key, 1, miscTextToDouble(value));
    // The value is read again after storing, so the answer shows what the settings now hold, for
    // instance the number that a text was converted to.
    answer = "[ok] " + key + " = " + read(key);
  } else if (op == "enum") {
    std::string out;
    for (const std::string& key : prefsNames(type)) {
      if (!out.empty()) out += "\r\n";
      out += fitWidth(key, 30) + " = " + read(key);
    }
    answer = out;
  }
  return 1;
}

// Lists a query as text: the statement, the numbered column names, then one block per row, divided
// by separator lines. Errors go to the database report and not into the listing.
std::string devQueryListing(std::int64_t handle, const std::string& statement) {
  const std::string sep = std::string(kSeparator) + "\r\n";
  std::string out = statement + "\r\n" + sep;
  devTrace(kDevTraceSql, "\r\nSQL: " + statement);
  rt::DbConnection* db = dbConnection(handle);
  std::string error;
  rt::DbQuery q;
  if (db) q = rt::dbQuery(*db, statement, {}, &error);
  if (!q) {
    reportFailure(db, error);
    // The three lines keep the layout of an empty result: one after the names, one more before the
    // rows and one at the end, with neither names nor rows between them.
    return out + sep + sep + sep;
  }
  int n = rt::dbColumnCount(q);
  for (int i = 0; i < n; ++i) out += "(" + std::to_string(i) + ") NAME: " + rt::dbColumnName(q, i) + "\r\n";
  out += sep + sep;
  while (rt::dbNext(q)) {
    for (int i = 0; i < n; ++i) {
      bool known = false;
      std::string v = valueText(q, i, rt::dbColumnKind(q, i), known);
      out += "(" + std::to_string(i) + ") ";
      if (known) out += v + "\r\n";
    }
    out += sep;
  }
  return out + sep;
}

int devCmdDbase(const std::string& line, std::string& answer) {
  std::map<std::string, std::string> a;
  if (!devMatch("dbase", line, a)) return 0;
  std::int64_t handle = handleOf(a["0"]);
  const std::string& statement = a["2"];
  // An update returns no rows, so the answer stays empty; a failure is left to dbExecute to
  // report.
  if (a["1"] == "u") {
    dbExecute(statement, "", 1, handle);
    return 1;
  }
  std::string listing = devQueryListing(handle, statement);
  if (a["3"] == "file")
    devFileOutput(listing);
  else
    answer = listing;
  return 1;
}

int devCmdDbdump(const std::string& line, std::string&) {
  std::map<std::string, std::string> a;
  if (!devMatch("dbdump", line, a)) return 0;
  // A cancelled requester writes nothing.
  std::string folder = rt::guiPathRequester("Pfad", rt::sysTempDir());
  if (folder.empty()) return 1;
  folder = rt::fsWithSlash(folder);
  DB_DATABASE& database = a["0"] == "ve" ? dbDatabaseVe() : dbDatabaseWk();
  rt::DbConnection* db = dbConnection(database.iHandle);
  if (!db) {
    reportFailure(nullptr, "");
    return 1;
  }
  for (const DB_TABLE& table : database.mTables) {
    std::string csv;
    // A table that cannot be read is reported and skipped, and the others are still written. Its
    // partial text is dropped, so no incomplete file appears.
    if (!dumpTable(*db, table.zName, csv)) continue;
    rt::fsWriteFileAtomic(folder + table.zName + ".csv", csv);
  }
  return 1;
}

int devCmdWeb(const std::string& line, std::string& answer) {
  DevState& s = st();
  // Compiled at first use and kept for the rest of the run. It is not among the grammars, so
  // devGrammars neither builds nor frees it.
  if (s.webRegex < 0)
    s.webRegex =
        rt::regexCreate(rt::RegexAutoId, "doroze (login|logout|api|ftp) ?(get|post|init)? ?\"(.+)\"?");
  rt::RegexMatch m;
  if (s.webRegex < 0 || !rt::regexFirst(static_cast<int>(s.webRegex), line, m)) return 0;
  const std::string& action = m.group(1);
  const std::string& method = m.group(2);
  DevPortal portal;
  {
    // The functions are copied out under the lock and called without it, since a portal request
    // may take long and the pump needs the same mutex.
    std::lock_guard<std::mutex> lock(s.seams.mutex);
    portal = s.seams.portal;
  }
  if (action == "login") {
    if (portal.login)
      portal.login();
    else
      answer = kRuntimeInvalid;
  } else if (action == "logout") {
    if (portal.logout)
      portal.logout();
    else
      answer = kRuntimeInvalid;
  } else if (action == "api" && (method == "get" || method == "post")) {
    if (portal.apiRequest)
      writeStdout(portal.apiRequest(m.group(3), method == "get" ? 1 : 0) + "\r\n");
    else
      answer = kRuntimeInvalid;
  } else if (action == "ftp" && method == "init") {
    if (portal.ftpConnect)
      portal.ftpConnect(1, prefsStr("Portal-FTP-Server"), prefsStr("Portal-FTP-Benutzer"),
                        prefsStr("Portal-FTP-Passwort", 0, "", 1), prefsStr("Portal-FTP-Home"), 21);
    else
      answer = kRuntimeInvalid;
  }
  return 1;
}

// ---------------------------------------------------------------------------------------------
// Numbers

std::string devNumberText(double value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "+Infinity" : "-Infinity";
  // Large enough for any double in fixed notation: at most 309 digits before the point, 10 after
  // it, the point and a sign make 321 characters, so to_chars cannot run out of room.
  char buf[512];
  auto r = std::to_chars(buf, buf + sizeof(buf), value, std::chars_format::fixed, 10);
  std::string s(buf, r.ptr);
  // Trailing zeros go only behind a point, then a bare point goes too: 1.5000000000 becomes 1.5
  // and 100.0000000000 becomes 100. The zeros of 100 itself stay, because the loop stops at the
  // point.
  if (s.find('.') != std::string::npos) {
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
  }
  // A tiny negative value such as -0.00000000001 rounds to -0.0000000000 and is trimmed to "-0";
  // the sign is dropped.
  if (s == "-0") s = "0";
  return s;
}

// ---------------------------------------------------------------------------------------------
// Seams and registration

void devSetPortal(DevPortal portal) {
  std::lock_guard<std::mutex> lock(st().seams.mutex);
  st().seams.portal = std::move(portal);
}

void devSetBestTimesRebuild(std::function<int()> rebuild) {
  std::lock_guard<std::mutex> lock(st().seams.mutex);
  st().seams.rebuildBestTimes = std::move(rebuild);
}

void devSetShellLauncher(DevShellLauncher launcher) {
  std::lock_guard<std::mutex> lock(st().seams.mutex);
  st().seams.launcher = std::move(launcher);
}

void devSetBlockName(const std::string& name) {
  std::lock_guard<std::mutex> lock(st().seams.mutex);
  st().seams.blockName = name;
}

void devSetFileOpener(std::function<bool(const std::string& path)> opener) {
  std::lock_guard<std::mutex> lock(st().seams.mutex);
  st().seams.opener = std::move(opener);
}

void devRegister() {
  // The names must match those in devHookStartFinished letter for letter, brackets included.
  sysRegisterProc("devAsyncEventHandler()", devAsyncEventHandler);
  sysRegisterProc("devAsyncWorker()", devAsyncWorker);
  // The database and event code get the address of the flags, not a copy, so a later "log start"
  // takes effect there without another call.
  dbSetTraceSource(&devTraceFlags);
  uiEventSetTraceFlags(&devTraceFlags);
}

namespace {
const SysModuleHook kHooks[] = {
    {SysEvent::UiLoaded, &devHookUiLoaded},
    {SysEvent::StartFinished, &devHookStartFinished},
};
}  // namespace

// A const object at namespace scope is local to its file in C++. This declaration gives it
// external linkage, so that other files can refer to it.
extern const SysModule devModule;
const SysModule devModule = {{}, kHooks, nullptr, &devRegister};

void devReset() {
  // Goes back to the state before any console start, with the built-in hooks. Open blocks, the
  // private folder and the web expression are kept.
  devGrammars("", 2);
  devTraceFlags = 0;
  Seams& s = st().seams;
  std::lock_guard<std::mutex> lock(s.mutex);
  s.launcher = nullptr;
  s.blockName.clear();
  s.opener = nullptr;
  s.portal = DevPortal{};
  s.rebuildBestTimes = nullptr;
}
