// Program entry and main procedure: start-up order, event loop, shutdown and exit code.
#include "app/main.h"

#include <clocale>
#include <cstdio>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/ids.h"
#include "app/modules.h"
#include "app/res.h"
#include "app/sys.h"
#include "app/sysend.h"
#include "app/syswait.h"
#include "db/db.h"
#include "online/http.h"
#include "rt/db.h"
#include "rt/gui/closing.h"
#include "rt/gui/gui.h"
#include "rt/net.h"
#include "rt/sys_crash.h"
#include "ui/ui.h"
#include "ui/uiClass.h"
#include "ui/uiEvent.h"
#include "ui/uiList.h"
#include "ui/uiWindow.h"

namespace {

int gExitCode = 0;

struct DatabaseSteps {
  std::function<int()> init;
  std::function<void()> free;
};

DatabaseSteps& databaseSteps() {
  static DatabaseSteps steps;
  return steps;
}

int databasesOpen() { return databaseSteps().init ? databaseSteps().init() : dbInit(); }

void databasesClose() {
  if (databaseSteps().free)
    databaseSteps().free();
  else
    dbFree();
}

// The user's close of the main window during a wait for the server: the closes asked for when the
// wait began; a close that ended a wait and has not reached the main loop yet (the waiting window's
// own loop drops events that are not its own, so it is posted again); a close ended a wait.
std::uint64_t gClosesAtWaitBegin = 0;
bool gCloseOnItsWay = false;
bool gCloseEndedWait = false;

}  // namespace

bool mainDatabaseWait(rt::DbWaitStep step) {
  // The wait's window with "Abbrechen" is the one of the network waits; it keeps the windows drawn
  // while mouse and keys are held back, so nothing else runs on the connection meanwhile.
  static std::unique_ptr<SysWait> wait;
  switch (step) {
    case rt::DbWaitStep::Begin:
      gClosesAtWaitBegin = rt::guiWindowCloseRequests(kUiWinMain);
      wait = std::make_unique<SysWait>("Warten auf den Datenbankserver");
      return false;
    case rt::DbWaitStep::Idle: {
      const bool cancelled = rt::netIdle();
      const bool closed = gCloseOnItsWay || rt::guiWindowCloseRequests(kUiWinMain) != gClosesAtWaitBegin ||
                          rt::guiWindowCloseQueued(kUiWinMain);
      if (!closed) return cancelled;
      // The user ends the program: the wait ends as "Abbrechen" ends it, every later wait within
      // half a second, and no report of the failed statement holds the end.
      gCloseOnItsWay = true;
      gCloseEndedWait = true;
      rt::dbSetQuitting(true);
      sysSetEnding(true);
      return true;
    }
    case rt::DbWaitStep::End:
      wait.reset();
      if (gCloseOnItsWay && !rt::guiWindowCloseQueued(kUiWinMain))
        rt::guiPostEvent(rt::kGuiEventCloseWindow, kUiWinMain, 0);
      return false;
  }
  return false;
}

void mainCloseTaken() {
  // The cancelled statement's reports are over; the quit's own questions and reports are shown.
  gCloseOnItsWay = false;
  sysSetEnding(false);
}

void mainCloseAnswered(bool ending) {
  // A close that ended a wait for the server, and the user stays (the quit's question answered
  // "Nein", or what was typed could not be stored): the waits are the ordinary ones again.
  if (!ending && gCloseEndedWait) rt::dbSetQuitting(false);
  gCloseEndedWait = false;
}

void mainSetDatabaseSteps(std::function<int()> init, std::function<void()> free) {
  databaseSteps().init = std::move(init);
  databaseSteps().free = std::move(free);
}

int mainExitCode() {
  return gExitCode;
}

bool mainRegister() {
  idsRegisterFixed();
  for (const rt::GuiConstant& c : rt::guiEventConstants()) sysRegister(c.name, c.value);
  uiRegister();
  uiListRegister();
  uiClassRegister();
  dbRegister();
  httpRegister();
  rt::dbSetWaitHook(&mainDatabaseWait);
  std::vector<std::string> problems;
  if (sysModulesRegisterNames(sysModuleTable(), &problems)) return true;
  // A module that does not fit its block or its names cannot be started: say which one.
  for (const std::string& p : problems) sysMessageAdd("modules", p, 2);
  sysMessageShow("Module registrieren", "modules", 2, 0, 1, "OK");
  return false;
}

void mainProgram() {
  gExitCode = 0;
  gCloseOnItsWay = false;
  gCloseEndedWait = false;
  sysInstallErrorHandler();
  SYS_POS();
  sysRegisterModules();
  sysVersionInit();
  if (sysSingleInstance(6) == 0) return;
  sysCallHooks("StartBegin");
  uiWindowSplash();
  sysExternalFiles(6);
  if (databasesOpen() == 0) return;
  if (uiWindowMainOpen() == 0) return;
  // The crash report's box stays above the main window.
  rt::sysCrashSetOwner(rt::guiWindowNativeId(kUiWinMain));
  uiWindowSplashClose();
  sysCallHooks("StartFinished");

  SYS_POS();
  do {
    UI_EVENT* event = uiEventWait();
    const bool close = event && event->ev == kUiEventCloseWindow && event->wi == kUiWinMain;
    if (close) mainCloseTaken();
    uiEventCloseWindow(event);
    if (close) mainCloseAnswered(sysExit(-1) > 0);
    uiEventDispatch(event);
    uiEventMenu(event);
    uiEventFree(event);
  } while (sysExit(-1) <= 0);

  SYS_POS();
  // No timer ticks into the closing: the databases close and the cloud copy goes up with no tick
  // reading them; the modules end their background work in BeforeDbFree.
  sysTimerStopAll();
  // From here no wait for the database server outlasts half a second and nothing connects again:
  // the program ends whatever the server does.
  rt::dbSetQuitting(true);
  databasesClose();
  sysExternalFiles(7);
  sysSingleInstance(7);
  rt::sysCrashSetOwner(0);
  rt::guiWindowClose(kUiWinMain);
  gExitCode = static_cast<int>(sysExit(-1));
}

int mainEntry() {
  rt::dbSetQuitting(false);
  sysSetEnding(false);
  // The user's conventions for everything but numbers, which keep the decimal point.
  std::setlocale(LC_ALL, "");
  if (!rt::guiInit()) {
    // Without a screen every window call would fail; say so instead of crashing on the first.
    std::fprintf(stderr, "%s\n", rt::guiNoDisplayText("QUV").c_str());
    return 1;
  }
  std::setlocale(LC_NUMERIC, "C");
  // A runtime error ends the program with a box shown by a QUV of its own: a crashed process
  // cannot draw safely. The running program file is started, even if an update replaced it.
  sysSetCrashReporterProgram("/proc/self/exe", {rt::kSysCrashReportArg});
  if (!mainRegister()) return 0;
  resInit();
  mainProgram();
  return gExitCode;
}
