// Program entry of QUV: prepares the global resources and runs the main procedure.
#include "app/main.h"
#include "rt/gui/gui.h"

int main(int argc, char** argv) {
  // Started by a QUV that crashed, to show its report.
  if (int code = rt::guiCrashReportProgram(argc, argv); code >= 0) return code;
  return mainEntry();
}
