// Program entry of QuvUpdate, the update manager.
#include <cstdio>
#include <string>
#include <vector>

#include "rt/gui/gui.h"
#include "rt/sys.h"
#include "rt/sys_crash.h"
#include "updater/manager.h"

int main(int argc, char** argv) {
  // Started by a QuvUpdate that crashed, to show its report.
  if (int code = rt::guiCrashReportProgram(argc, argv); code >= 0) return code;
  if (!rt::guiInit()) {
    std::fprintf(stderr, "%s\n", rt::guiNoDisplayText("QuvUpdate").c_str());
    return 1;
  }
  // The running program file shows the report, even when the update replaced it meanwhile.
  rt::sysCrashSetProgram("QuvUpdate");
  rt::sysCrashInstallWithReporter("/proc/self/exe");
  rt::sysCrashSetPosition(__FILE__, __LINE__);
  updateRegisterNames();
  updateSetFolders(rt::sysDataDir() + "update/", rt::sysProgramDir());
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  rt::sysCrashSetPosition(__FILE__, __LINE__);
  return runUpdateManager(args);
}
