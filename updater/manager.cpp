// Update manager program: its window with log and progress, the wait for the main program, the finish.
#include "updater/manager.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <map>
#include <thread>

#include "rt/fs.h"
#include "rt/gui/gui.h"
#include "rt/sys.h"
#include "rt/sys_crash.h"
#include "updater/apply.h"

namespace {

// Runs a small window while an update archive is applied. runUpdateManager checks the path from
// the command line, opens the window, polls until no process of the main program is left, hands
// over to applyUpdate and then waits for the button or a close. Log lines and percentages go into
// one static State first and onto the screen only when the window is open, so applyUpdate reports
// in the same way without a window. The main flow calls neither updateRegisterNames nor
// updateSetFolders: the dialog's names and the folders must be set before it starts.
constexpr int kWaitMs = 500;
// Counted in rounds of kWaitMs: 10 rounds of 500 ms bring the hint after about 5 seconds.
constexpr int kWaitsBeforeHint = 10;

// The names with "#" are turned into numbers by the resolver of updateRegisterNames, so a new
// control needs an entry there too. The bar's range of 0 to 100 matches the percentages of
// updateShowProgress.
const char* const kDialog = R"(<dialogs>
  <window id="#WIN_MAIN" name="WIN_MAIN" width="400" height="300"
          flags="#KX_Window_SystemMenu|#KX_Window_ScreenCentered">
    <vbox expand="item:2">
      <text id="#TXT_MAIN" text="Die Aktualisierung für QUV wird angewendet..." flags="#KX_Text_Center"/>
      <listicon id="#LII_MAIN" text=""/>
      <progressbar id="#PRG_MAIN" min="0" max="100" height="10"/>
      <singlebox expand="no" margin="0" align="top,center">
        <button id="#BUT_MAIN" text="Fertigstellen" height="30"/>
      </singlebox>
    </vbox>
  </window>
</dialogs>)";

struct State {
  std::string mainProgram = "QUV";
  std::string updateDir;
  std::string installDir;
  std::vector<UPD_LOG_LINE> log;
  std::vector<int> progress;
};

State& st() {
  static State s;
  return s;
}

std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

bool windowOpen() { return rt::guiReady() && rt::guiWindowExists(kUpdWinMain); }

// The rows a log line takes in the list, so that no part of it is cut off: broken at blanks where
// the column is too narrow, and a word wider than the column (a long path) where it has to be.
std::vector<std::string> wrapped(const std::string& line) {
  const int width = rt::guiGetColumnWidth(kUpdListMain, 0);
  auto fits = [&](const std::string& text) { return rt::guiColumnMinWidth(kUpdListMain, 0, text) <= width; };
  // Nothing would fit a column without width, and the line would be cut into single characters; it
  // stays whole instead.
  if (width <= 0 || fits(line)) return {line};
  std::vector<std::string> rows;
  std::string row;
  std::size_t pos = 0;
  while (pos < line.size()) {
    std::size_t end = line.find(' ', pos);
    if (end == std::string::npos) end = line.size();
    std::string word = line.substr(pos, end - pos);
    pos = end + 1;
    std::string joined = row.empty() ? word : row + " " + word;
    if (fits(joined)) {
      row = std::move(joined);
      continue;
    }
    if (!row.empty()) rows.push_back(std::move(row));
    row.clear();
    // Reached only when the word does not fit behind the row, which is already stored by now. A
    // word that fits a row of its own skips this loop.
    while (!word.empty() && !fits(word)) {
      // The longest start of the word that fits, cut between characters (never inside one).
      std::size_t cut = 0;
      for (std::size_t next = 1; next <= word.size(); ++next) {
        // In UTF-8 a byte of the form 10xxxxxx continues a character, so a cut before it would
        // split that character.
        if (next < word.size() && (static_cast<unsigned char>(word[next]) & 0xC0) == 0x80) continue;
        if (!fits(word.substr(0, next))) break;
        cut = next;
      }
      // Takes at least one character even if none fits, or the word would never get shorter and
      // the loop never end. For a two-byte "ü" the cut starts at 1 and the next line moves it to
      // 2.
      if (cut == 0) cut = 1;
      while (cut < word.size() && (static_cast<unsigned char>(word[cut]) & 0xC0) == 0x80) ++cut;
      rows.push_back(word.substr(0, cut));
      word.erase(0, cut);
    }
    // The rest of a cut word opens the next row, and the words after it may still join it.
    row = std::move(word);
  }
  if (!row.empty()) rows.push_back(std::move(row));
  return rows;
}

}  // namespace

void updateRegisterNames() {
  // Static, because the resolver uses the map long after this function has returned.
  static const std::map<std::string, long long> ids = {
      {"#WIN_MAIN", kUpdWinMain},
      {"#LII_MAIN", kUpdListMain},
      {"#PRG_MAIN", kUpdProgressMain},
      {"#BUT_MAIN", kUpdButtonMain},
      {"#TXT_MAIN", kUpdTextMain},
  };
  rt::guiSetNameResolver([](const std::string& name) -> long long {
    auto it = ids.find(name);
    if (it != ids.end()) return it->second;
    for (const rt::GuiConstant& c : rt::guiEventConstants())
      if (name == c.name) return c.value;
    return -1;
  });
}

void updateSetFolders(const std::string& updateDir, const std::string& installDir) {
  st().updateDir = rt::fsWithSlash(updateDir);
  st().installDir = rt::fsWithSlash(installDir);
}

const std::string& updateFolder() { return st().updateDir; }
const std::string& installFolder() { return st().installDir; }

std::string readUpdatePath(const std::vector<std::string>& args) {
  std::string path = args.empty() ? std::string() : args.front();
  // The length check keeps a lone quote from counting as both the opening and the closing one.
  if (path.size() >= 2 && path.front() == '"' && path.back() == '"') path = path.substr(1, path.size() - 2);
  // Only the form is checked: "update.zip" without a folder is refused, while a path to a file
  // that does not exist passes and fails later in applyUpdate.
  if (path.empty() || path.find_first_of("\\/") == std::string::npos) {
    rt::guiMessageRequester("QUV-Aktualisierung – Fehler", "Der Aktualisierungs-Pfad wurde nicht korrekt übermittelt.",
                            rt::kGuiRequesterOk, rt::kGuiIconError);
    return {};
  }
  return path;
}

int openUpdateWindow() {
  if (!rt::guiReady()) return 0;
  if (rt::guiDialogOpenText(kDialog, "WIN_MAIN") < 0) return 0;
  rt::guiWindowSetTitle(kUpdWinMain, "Aktualisierung von QUV");
  // wrapped() measures against this width, so it has to be set before the first log line is added.
  rt::guiSetColumnWidth(kUpdListMain, 0, std::max(0, rt::guiGadgetWidth(kUpdListMain) - 25));
  rt::guiDisable(kUpdButtonMain, true);
  // The crash report's box stays above this window.
  rt::sysCrashSetOwner(rt::guiWindowNativeId(kUpdWinMain));
  return 1;
}

void updateSetMainProgram(const std::string& name) { st().mainProgram = name; }
const std::string& mainProgram() { return st().mainProgram; }

// Only the wanted name is cut to 15 characters here, so two programs that share their first 15
// count as the same one.
int isProcessRunning(const std::string& exeName) {
  // The system keeps the first 15 characters of a program's name. Another user's program does
  // not use this installation's files on the user's behalf, and must not keep the update waiting.
  std::string want = upper(exeName.substr(0, 15));
  const int self = rt::sysUserId();
  for (const rt::SysProcess& p : rt::sysProcessList())
    if (p.uid == self && upper(p.name) == want) return 1;
  return 0;
}

void addLogLine(int level, const std::string& text) {
  static const char* const prefixes[] = {"", "[WARNUNG] ", "[FEHLER] ", ""};
  // The level indexes the prefixes, so values outside 0 to 3 are pulled to the nearest end.
  int lvl = std::clamp(level, 0, 3);
  std::string line = prefixes[lvl] + text;
  // Stored as one unbroken line before the window is looked at; the wrapping affects only the
  // list.
  st().log.push_back(UPD_LOG_LINE{lvl, line});
  if (!windowOpen()) return;
  for (const std::string& part : wrapped(line)) {
    int row = rt::guiAddItem(kUpdListMain, -1, part);
    if (row < 0) return;
    if (lvl == 1) rt::guiSetItemColor(kUpdListMain, row, rt::kGuiColorFront, rt::guiRgb(255, 139, 0));
    if (lvl == 2) rt::guiSetItemColor(kUpdListMain, row, rt::kGuiColorFront, rt::guiRgb(201, 36, 36));
    if (lvl == 3) rt::guiSetItemColor(kUpdListMain, row, rt::kGuiColorBack, rt::guiRgb(220, 220, 220));
  }
  // applyUpdate runs on this same thread, so the window repaints during the work only through
  // calls like this one.
  rt::guiPumpWithoutInput();
}

void updateShowProgress(int done, int total) {
  // Rounded down, and 0 for an empty total. The bar can step back when a restore begins: with 3
  // files, 5 of 7 steps show 71, then the total grows to 10 and step 6 shows 60.
  int percent = total > 0 ? done * 100 / total : 0;
  st().progress.push_back(percent);
  if (!windowOpen()) return;
  rt::guiSetState(kUpdProgressMain, percent);
  rt::guiPumpWithoutInput();
}

void finishUpdate(const std::string& archive, bool keepArchive) {
  rt::fsDelete(updateFolder() + kUpdContentList);
  if (!keepArchive) rt::fsDelete(archive);
  // Only the program beside the update manager is started, never one found elsewhere.
  rt::sysRunDetached(installFolder() + mainProgram(), {}, installFolder());
}

void showUpdateOutcome(int ok) {
  rt::guiDisable(kUpdButtonMain, false);
  // Set directly, so this 100 does not appear in updateProgressShown.
  rt::guiSetState(kUpdProgressMain, 100);
  addLogLine(3, ok == 1 ? "Aktualisierung erfolgreich" : "Aktualisierung nicht durchgeführt");
  rt::guiSetText(kUpdTextMain, ok == 1 ? "Die Aktualisierung für QUV wurde angewendet."
                                       : "Die Aktualisierung für QUV ist fehlgeschlagen.");
  rt::guiSetColor(kUpdTextMain, rt::kGuiColorFront, ok == 1 ? -1 : rt::guiRgb(201, 36, 36));
}

// The result is 0 on every path; success or failure is told only by the window and the log.
int runUpdateManager(const std::vector<std::string>& args) {
  std::string path = readUpdatePath(args);
  if (path.empty()) return 0;
  if (!openUpdateWindow()) return 0;

  int waits = 0;
  while (isProcessRunning(mainProgram())) {
    // No window event is handled meanwhile; the window only repaints.
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMs);
    while (std::chrono::steady_clock::now() < until) {
      rt::guiPumpWithoutInput();
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // Compared for equality, so the hint comes once, however long the wait goes on.
    if (++waits == kWaitsBeforeHint)
      rt::guiMessageRequester("QUV-Aktualisierung – Hinweis",
                              "Es scheinen noch Instanzen von QUV aktiv zu sein.\r\n"
                              "Bitte schließen Sie QUV, um fortzufahren.",
                              rt::kGuiRequesterOk, rt::kGuiIconWarning);
  }

  int ok = applyUpdate(path, updateFolder(), installFolder());
  showUpdateOutcome(ok);

  for (;;) {
    rt::GuiEvent ev = rt::guiWaitEvent(-1);
    if (ev.window != kUpdWinMain) continue;
    if (ev.kind == rt::kGuiEventGadget && ev.object == kUpdButtonMain) {
      // A failed update left the installation as it was: the archive stays for another try.
      finishUpdate(path, ok != 1);
      break;
    }
    // Closing the window instead of pressing the button skips finishUpdate: the archive and the
    // content list stay, and the main program is not started.
    if (ev.kind == rt::kGuiEventCloseWindow) break;
  }
  rt::guiWindowClose(kUpdWinMain);
  return 0;
}

const std::vector<UPD_LOG_LINE>& updateLogLines() { return st().log; }
const std::vector<int>& updateProgressShown() { return st().progress; }

// The folders and the main program's name are kept.
void updateResetLog() {
  st().log.clear();
  st().progress.clear();
}
