// Program entry and main procedure: start-up order, event loop, shutdown and exit code.
#include "app/main.h"

#include <clocale>
#include <cstdint>

#include "app/async.h"
#include "app/dev.h"
#include "app/ids.h"
#include "app/log.h"
#include "app/prefs.h"
#include "app/res.h"
#include "app/sys.h"
#include "club/veverein_page.h"
#include "club/vestartr_page.h"
#include "db/db.h"
#include "db/dbconfig.h"
#include "exchange/csvexp.h"
#include "exchange/csvimp.h"
#include "online/http.h"
#include "online/update.h"
#include "online/web.h"
#include "print/print.h"
#include "rt/gui/gui.h"
#include "swim/normtab.h"
#include "swim/zpunkte.h"
#include "ui/info.h"
#include "ui/start.h"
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

}  // namespace

void mainSetDatabaseSteps(std::function<int()> init, std::function<void()> free) {
  databaseSteps().init = std::move(init);
  databaseSteps().free = std::move(free);
}

int mainExitCode() {
  return gExitCode;
}

void mainRegister() {
  idsRegisterFixed();
  for (const rt::GuiConstant& c : rt::guiEventConstants()) sysRegister(c.name, c.value);
  prefsRegister();
  uiRegister();
  uiListRegister();
  uiClassRegister();
  dbRegister();
  dbconfigRegister();
  asyncRegisterNames();
  devRegister();
  printRegister();
  csvexpRegister();
  csvimpRegister();
  normtabRegister();
  zpunkteRegister();
  vevereinRegister();
  vestartrRegister();
  logRegister();
  startRegister();
  infoRegister();
  httpRegister();
  webRegister();
  updateRegister();
}

void mainProgram() {
  gExitCode = 0;
  sysInstallErrorHandler();
  sysRegisterModules();
  sysVersionInit();
  if (sysSingleInstance(6) == 0) return;
  sysCallHooks("StartBegin");
  uiWindowSplash();
  sysExternalFiles(6);
  if (databasesOpen() == 0) return;
  if (uiWindowMainOpen() == 0) return;
  uiWindowSplashClose();
  sysCallHooks("StartFinished");

  do {
    UI_EVENT* event = uiEventWait();
    uiEventCloseWindow(event);
    uiEventDispatch(event);
    uiEventMenu(event);
    uiEventFree(event);
  } while (sysExit(-1) <= 0);

  databasesClose();
  sysExternalFiles(7);
  sysSingleInstance(7);
  rt::guiWindowClose(kUiWinMain);
  gExitCode = static_cast<int>(sysExit(-1));
}

int mainEntry() {
  // The user's conventions for everything but numbers, which keep the decimal point.
  std::setlocale(LC_ALL, "");
  rt::guiInit();
  std::setlocale(LC_NUMERIC, "C");
  mainRegister();
  resInit();
  mainProgram();
  return gExitCode;
}
