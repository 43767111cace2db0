// Program entry of QuvUpdate, the update manager.
#include <string>
#include <vector>

#include "rt/gui/gui.h"
#include "rt/sys.h"
#include "updater/manager.h"

int main(int argc, char** argv) {
  if (!rt::guiInit()) return 0;
  updateRegisterNames();
  updateSetFolders(rt::sysDataDir() + "update/", rt::sysProgramDir());
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  return runUpdateManager(args);
}
