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
#include "updater/apply.h"

namespace {

constexpr const char* kMainProgram = "QUV";
constexpr int kWaitMs = 500;
constexpr int kWaitsBeforeHint = 10;

const char* const kDialog = R"(<dialogs>
  <window id="#WIN_MAIN" name="WIN_MAIN" width="400" height="300"
          flags="#KX_Window_SystemMenu|#KX_Window_ScreenCentered">
    <vbox expand="item:2">
      <text text="Die Aktualisierung für QUV wird angewendet..." flags="#KX_Text_Center"/>
      <listicon id="#LII_MAIN" text=""/>
      <progressbar id="#PRG_MAIN" min="0" max="100" height="10"/>
      <singlebox expand="no" margin="0" align="top,center">
        <button id="#BUT_MAIN" text="Fertigstellen" height="30"/>
      </singlebox>
    </vbox>
  </window>
</dialogs>)";

struct State {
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

}  // namespace

void updateRegisterNames() {
  static const std::map<std::string, long long> ids = {
      {"#WIN_MAIN", kUpdWinMain},
      {"#LII_MAIN", kUpdListMain},
      {"#PRG_MAIN", kUpdProgressMain},
      {"#BUT_MAIN", kUpdButtonMain},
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
  if (path.size() >= 2 && path.front() == '"' && path.back() == '"') path = path.substr(1, path.size() - 2);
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
  rt::guiSetColumnWidth(kUpdListMain, 0, std::max(0, rt::guiGadgetWidth(kUpdListMain) - 25));
  rt::guiDisable(kUpdButtonMain, true);
  return 1;
}

int isProcessRunning(const std::string& exeName) {
  // The system keeps the first 15 characters of a program's name.
  std::string want = upper(exeName.substr(0, 15));
  for (const rt::SysProcess& p : rt::sysProcessList())
    if (upper(p.name) == want) return 1;
  return 0;
}

void addLogLine(int level, const std::string& text) {
  static const char* const prefixes[] = {"", "[WARNUNG] ", "[FEHLER] ", ""};
  int lvl = std::clamp(level, 0, 3);
  std::string line = prefixes[lvl] + text;
  st().log.push_back(UPD_LOG_LINE{lvl, line});
  if (!windowOpen()) return;
  int row = rt::guiAddItem(kUpdListMain, -1, line);
  if (row < 0) return;
  if (lvl == 1) rt::guiSetItemColor(kUpdListMain, row, rt::kGuiColorFront, rt::guiRgb(255, 139, 0));
  if (lvl == 2) rt::guiSetItemColor(kUpdListMain, row, rt::kGuiColorFront, rt::guiRgb(201, 36, 36));
  if (lvl == 3) rt::guiSetItemColor(kUpdListMain, row, rt::kGuiColorBack, rt::guiRgb(220, 220, 220));
  rt::guiPumpWithoutInput();
}

void updateShowProgress(int done, int total) {
  int percent = total > 0 ? done * 100 / total : 0;
  st().progress.push_back(percent);
  if (!windowOpen()) return;
  rt::guiSetState(kUpdProgressMain, percent);
  rt::guiPumpWithoutInput();
}

void finishUpdate(const std::string& archive) {
  rt::fsDelete(updateFolder() + kUpdContentList);
  rt::fsDelete(archive);
  // Only the program beside the update manager is started, never one found elsewhere.
  rt::sysRunDetached(installFolder() + kMainProgram, {}, installFolder());
}

int runUpdateManager(const std::vector<std::string>& args) {
  std::string path = readUpdatePath(args);
  if (path.empty()) return 0;
  if (!openUpdateWindow()) return 0;

  int waits = 0;
  while (isProcessRunning(kMainProgram)) {
    // No window event is handled meanwhile; the window only repaints.
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMs);
    while (std::chrono::steady_clock::now() < until) {
      rt::guiPumpWithoutInput();
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (++waits == kWaitsBeforeHint)
      rt::guiMessageRequester("QUV-Aktualisierung – Hinweis",
                              "Es scheinen noch Instanzen von QUV aktiv zu sein.\r\n"
                              "Bitte schließen Sie QUV, um fortzufahren.",
                              rt::kGuiRequesterOk, rt::kGuiIconWarning);
  }

  int ok = applyUpdate(path, updateFolder(), installFolder());
  rt::guiDisable(kUpdButtonMain, false);
  rt::guiSetState(kUpdProgressMain, 100);
  addLogLine(3, ok == 1 ? "Aktualisierung erfolgreich" : "Aktualisierung nicht durchgeführt");

  for (;;) {
    rt::GuiEvent ev = rt::guiWaitEvent(-1);
    if (ev.window != kUpdWinMain) continue;
    if (ev.kind == rt::kGuiEventGadget && ev.object == kUpdButtonMain) {
      finishUpdate(path);
      break;
    }
    if (ev.kind == rt::kGuiEventCloseWindow) break;
  }
  rt::guiWindowClose(kUpdWinMain);
  return 0;
}

const std::vector<UPD_LOG_LINE>& updateLogLines() { return st().log; }
const std::vector<int>& updateProgressShown() { return st().progress; }

void updateResetLog() {
  st().log.clear();
  st().progress.clear();
}
