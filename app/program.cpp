// Program entry of QUV: prepares the global resources and runs the main procedure.
#include <unistd.h>

#include "app/main.h"
#include "app/sys.h"
#include "rt/gui/gui.h"

int main(int argc, char** argv) {
  // Started by a QUV that crashed, to show its report.
  if (int code = rt::guiCrashReportProgram(argc, argv); code >= 0) return code;
  const int code = mainEntry();
  // "Neu starten" (the server of a desk on the local file is back): the same program, started anew.
  if (sysRestartRequested()) execv("/proc/self/exe", argv);
  return code;
}
