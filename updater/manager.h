// Update manager program: its window with log and progress, the wait for the main program, the finish.
#pragma once

#include <string>
#include <vector>

// Identifiers of the window definition.
constexpr long long kUpdWinMain = 0;
constexpr long long kUpdListMain = 0;
constexpr long long kUpdProgressMain = 1;
constexpr long long kUpdButtonMain = 2;
constexpr long long kUpdTextMain = 3;

// One line of the log as written.
struct UPD_LOG_LINE {
  int iLevel = 0;
  std::string zText;  // with its prefix
};

// Registers the identifiers and event names of the window definition with the dialog builder.
void updateRegisterNames();
// The update folder (data folder + "update/") and the installation folder (the folder of the
// running program); both end in "/". Set at start; tests set their own.
void updateSetFolders(const std::string& updateDir, const std::string& installDir);
const std::string& updateFolder();
const std::string& installFolder();

// The archive path from the command line (quotes removed), or "" after the error box.
std::string readUpdatePath(const std::vector<std::string>& args);
// 1 when the window is open.
int openUpdateWindow();
// The main program's file name in the installation folder ("QUV"): the update waits while it runs
// and starts it at the end. Tests name a program of their own.
void updateSetMainProgram(const std::string& name);
const std::string& mainProgram();
// 1 when a process of that program file name runs for this user (letter case ignored).
int isProcessRunning(const std::string& exeName);
// Appends a line to the log: level 0 plain, 1 warning, 2 error, 3 headline.
void addLogLine(int level, const std::string& text);
// Shows done * 100 / total on the progress bar.
void updateShowProgress(int done, int total);
// Deletes the content list and, unless it is kept (after a failed update), the archive, and
// starts the main program.
void finishUpdate(const std::string& archive, bool keepArchive = false);
// After applying: the button enabled, the bar full, the closing log line and the heading saying
// whether the update was applied (ok 1) or failed.
void showUpdateOutcome(int ok);
// The main flow; its result is the exit code.
int runUpdateManager(const std::vector<std::string>& args);

// What was logged and shown so far (since the start or the last reset).
const std::vector<UPD_LOG_LINE>& updateLogLines();
const std::vector<int>& updateProgressShown();
void updateResetLog();
