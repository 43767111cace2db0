// QuvShell, the developer console: carries command lines to the running main program and prints its answers.
#include "console/shell.h"

#include <chrono>
#include <map>
#include <thread>

#include "rt/console.h"
#include "rt/sys.h"

namespace {

// Open views, by address, so that a view alone suffices to release it.
std::map<void*, rt::SysSharedMemory>& views() {
  static std::map<void*, rt::SysSharedMemory> m;
  return m;
}

constexpr int kCyan = 3, kLightGreen = 10, kLightGrey = 7, kBlack = 0;

}  // namespace

void* openSharedMemory(const std::string& name) {
  rt::SysSharedMemory shm;
  if (!rt::sysShmOpen(name, rt::kConsoleBlockSize, shm)) return nullptr;
  // Only a block of this user's own main program: a block another user put under the name
  // would read the typed lines and write whatever it likes to this terminal.
  if (!rt::sysShmOwnedByUser(shm)) {
    rt::sysShmClose(shm);
    return nullptr;
  }
  void* view = shm.data;
  views()[view] = shm;
  return view;
}

int closeSharedMemory(void* view) {
  auto it = views().find(view);
  if (it == views().end()) return 0;
  rt::sysShmClose(it->second);
  views().erase(it);
  return 1;
}

int runShellConsole(const std::string& blockName) {
  void* view = openSharedMemory(blockName);
  if (!view) return 0;
  rt::consoleOpen("QuvShell");
  std::string line;
  do {
    rt::consoleColor(kCyan, kBlack);
    rt::consoleWrite("!QUV > ");
    rt::consoleColor(kLightGreen, kBlack);
    if (!rt::consoleReadLine(line)) {
      // The console is gone: end without touching the block.
      rt::consoleClose();
      closeSharedMemory(view);
      return 0;
    }
    rt::consoleColor(kLightGrey, kBlack);
    rt::consoleBlockWriteText(view, rt::kConsoleCommandOffset, line);
    rt::consoleBlockSetState(view, 0);
    while (rt::consoleBlockState(view) == 0) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    rt::consoleColor(kCyan, kBlack);
    rt::consoleWrite("    >> ");
    rt::consoleColor(kLightGrey, kBlack);
    rt::consoleWrite(rt::consoleBlockReadText(view, rt::kConsoleAnswerOffset) + "\n");
  } while (line != "exit");
  rt::consoleClose();
  rt::consoleBlockSetState(view, 1);
  closeSharedMemory(view);
  return 1;
}
