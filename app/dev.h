// Developer console channel: the shared block, the console pump, the command interpreter and the developer
// trace.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "app/async.h"

// ---------------------------------------------------------------------------------------------
// Developer trace switches: 1 SQL statements, 2 HTTP requests, 4 window events, 8 HTTP answers.
// Switched by the console command "log", cleared when the console pump ends. Read and written
// on the GUI thread only. devRegister hands its address to the database layer and the event wait.
extern std::int64_t devTraceFlags;

constexpr std::int64_t kDevTraceSql = 1;
constexpr std::int64_t kDevTraceHttpRequest = 2;
constexpr std::int64_t kDevTraceEvent = 4;
constexpr std::int64_t kDevTraceHttpAnswer = 8;

// Writes the text followed by "\r\n" to standard output when the bit is set in devTraceFlags.
void devTrace(std::int64_t bit, const std::string& text);
// For the HTTP client: like devTrace, but password values in the text are masked first.
void devTraceHttp(std::int64_t bit, const std::string& text);
// The text with the values of password parameters ("lgpasswort=...", "password": "...") and
// the password of an address ("ftp://user:secret@host") replaced by "***".
std::string devTraceMask(const std::string& text);

// ---------------------------------------------------------------------------------------------
// Shared console block "quvShellShared" (808 bytes; layout in rt/console.h).

constexpr const char* kDevShellBlock = "quvShellShared";
constexpr std::int64_t kDevShellBlockSize = 808;

// Creates (or opens, when one of that name exists) a block readable and writable by this user
// only and maps all of it; nullptr on failure. A block open to every user is not offered: the
// open-to-all flag set gives nullptr.
void* createSharedMemory(const std::string& name, std::int64_t size, int openToAll);
// Unmaps a view made here and removes its block; 1, or 0 for a view without record.
int closeSharedMemory(void* view);

// ---------------------------------------------------------------------------------------------
// Console pump: worker task 0 with "devAsyncEventHandler()" and "devAsyncWorker()".

constexpr std::int64_t kDevTask = 0;
constexpr std::int64_t kDevEventStart = 0;
constexpr std::int64_t kDevEventEnd = 1;  // a record with "Reason" when the block broke: protocol line
constexpr std::int64_t kDevEventCommand = 2;

void devHookStartFinished();
void devHookUiLoaded();
// Menu item 75 (Shift+Alt+E): starts the pump; nothing while it runs. Without a terminal
// program the user is told to start QuvShell by hand.
void devStartShell();
// The pump. A command field without its terminating zero (a cut line) is answered
// "[Fehler] Befehl zu lang" and not run; a block that shrank ends the pump.
void devAsyncWorker(std::int64_t argument);
void devAsyncEventHandler(std::int64_t type, ASYNC_RECORD* record);
// Writes the text as UTF-8 with byte-order mark into a new file of a unique name in a folder of
// this user's own below the temporary folder and opens it; 1, or 0 when it cannot be created.
int devFileOutput(const std::string& text);

// ---------------------------------------------------------------------------------------------
// Command interpreter. Every command gets the line; it returns 1 when it accepted it and may set
// the answer.

// Argument tokens of the commands, by number.
using DevTokens = std::map<int, std::string>;
// The pattern of a command word and its tokens (the word, then per token a blank and a group).
std::string devGrammarPattern(const std::string& word, const DevTokens& tokens);
// Compiles the pattern; the expression's id, -1 on failure.
std::int64_t devGrammarCompile(const std::string& word, const DevTokens& tokens);
// Compiles the grammar of a command word; -1 when it cannot be compiled.
std::int64_t devGrammarSpec(const std::string& word);
// Mode 1 compiles all grammars, 2 frees them and clears devTraceFlags, 0 gives the word's
// expression (-1 when none).
std::int64_t devGrammars(const std::string& word, int mode);
// 1 and the arguments "0" ... "20" (empty when a group took no part) when the line matches.
int devMatch(const std::string& word, const std::string& line, std::map<std::string, std::string>& args);

int devCmdCstack(const std::string& line, std::string& answer);
int devCmdEvent(const std::string& line, std::string& answer);
int devCmdFile(const std::string& line, std::string& answer);
int devCmdLog(const std::string& line, std::string& answer);
int devCmdRuntime(const std::string& line, std::string& answer);
int devCmdPrefs(const std::string& line, std::string& answer);
int devCmdDbase(const std::string& line, std::string& answer);
int devCmdDbdump(const std::string& line, std::string& answer);
int devCmdWeb(const std::string& line, std::string& answer);

// Number text form of floating values: ten decimals, trailing zeros and a bare point removed;
// "+Infinity", "-Infinity", "NaN"; a negative zero is 0.
std::string devNumberText(double value);
// The query listing of "dbase ... q" for a statement on a database handle.
std::string devQueryListing(std::int64_t handle, const std::string& statement);

// ---------------------------------------------------------------------------------------------
// Portal services the command "doroze" calls; installed by the portal layer at start. An action
// whose service is missing answers "[Fehler] Runtimefunktion nicht gültig.".

struct DevPortal {
  std::function<int()> login;   // portal login with the portal settings
  std::function<int()> logout;  // portal logout
  // GET (method 1) or POST (0) to the portal endpoint "api"; the answer text
  std::function<std::string(const std::string& parameters, int method)> apiRequest;
  // FTP connection with owner tag 1, server, user, password, home folder, port; not kept
  std::function<void(int tag, const std::string& server, const std::string& user, const std::string& password,
                     const std::string& home, int port)>
      ftpConnect;
};
void devSetPortal(DevPortal portal);
// What the word "recalcbz" runs; empty: dbRebuildBestTimes (tests replace it).
void devSetBestTimesRebuild(std::function<int()> rebuild);

// ---------------------------------------------------------------------------------------------
// Seams for tests: how the pump shows QuvShell and for how long it lasts, the block's name and
// how files are opened. Empty values restore the program's own.

struct DevShellRun {
  std::function<bool()> running;  // true while QuvShell is still there
};
// Starts the console program; false when it could not be started.
using DevShellLauncher = std::function<bool(DevShellRun& run)>;
void devSetShellLauncher(DevShellLauncher launcher);
void devSetBlockName(const std::string& name);
void devSetFileOpener(std::function<bool(const std::string& path)> opener);

// Registers the worker procedures called by name and hands devTraceFlags to the database layer and
// the event wait.
void devRegister();
// Frees the grammars, clears the trace and the seams (tests start over).
void devReset();
