// Program entry of QuvUpdate, the update manager.
#include <cstdio>
#include <string>
#include <vector>

#include "rt/gui/gui.h"
#include "rt/sys.h"
#include "updater/manager.h"

int main(int argc, char** argv) {
  if (!rt::guiInit()) {
    std::fprintf(stderr, "%s\n", rt::guiNoDisplayText("QuvUpdate").c_str());
    return 1;
  }
  updateRegisterNames();
  updateSetFolders(rt::sysDataDir() + "update/", rt::sysProgramDir());
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  return runUpdateManager(args);
}
