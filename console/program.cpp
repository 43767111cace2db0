// Program entry of QuvShell, the developer console.
#include "console/shell.h"
#include "rt/sys.h"
#include "rt/sys_crash.h"

int main() {
  // A terminal program draws no box: the QUV beside it shows the report of a crash; without it the
  // report goes to the terminal.
  // The report names QuvShell: the QUV that shows it goes on running.
  rt::sysCrashSetProgram("QuvShell");
  rt::sysCrashInstallWithReporter(rt::sysProgramDir() + "QUV");
  rt::sysCrashSetPosition(__FILE__, __LINE__);
  return runShellConsole();
}
