// QUV as it starts, ended as soon as its main window is on the screen and painted: the program side
// of bench_start. The same main procedure as QUV, with one module more whose hook at the end of
// the start ends the process.
#include <QApplication>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QWindow>
#include <cstdio>
#include <span>
#include <unistd.h>

#include "app/main.h"
#include "app/module.h"
#include "app/sys.h"
#include "rt/gui/gui_qt.h"
#include "ui/uiWindow.h"

namespace {

void startprobeHookStartFinished() {
  QMainWindow* w = rt::guiWindowWidget(kUiWinMain);
  QElapsedTimer t;
  t.start();
  while (w && w->isVisible() && !(w->windowHandle() && w->windowHandle()->isExposed()) && t.elapsed() < 10000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  QCoreApplication::processEvents();  // the first paint
  std::fflush(nullptr);
  _exit(w && w->isVisible() ? 0 : 1);
}

const SysModuleHook kHooks[] = {{SysEvent::StartFinished, &startprobeHookStartFinished}};

}  // namespace

int main() {
  static SysModule probe;
  probe.hooks = kHooks;
  static const SysModuleEntry entry{"startprobe", &probe};
  if (!sysModulesRegisterNames(std::span<const SysModuleEntry>(&entry, 1))) return 2;
  sysAddModule("startprobe");
  mainEntry();
  return 1;  // the window never showed
}
