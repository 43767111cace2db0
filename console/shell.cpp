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

// Colours readable on a dark and on a light terminal: the terminal's own background throughout,
// the typed line and the answers in the terminal's own text colour or a plain one.
constexpr int kCyan = 3, kGreen = 2, kDefault = rt::kConsoleDefaultColor;

constexpr const char* kNotRunning = "QUV läuft nicht oder hat die Konsole nicht geöffnet.";
constexpr const char* kQuvEnded = "QUV wurde beendet. QuvShell wird geschlossen.";
constexpr const char* kBlockBroken = "Die Verbindung zu QUV ist unterbrochen. QuvShell wird geschlossen.";
constexpr const char* kTooLong = "[Fehler] Befehl zu lang";

// Empty while the main program that made the block is there and the block is whole, else why not.
std::string lostReason(void* view) {
  auto it = views().find(view);
  if (it == views().end() || !rt::sysShmCreatorAlive(it->second)) return kQuvEnded;
  if (!rt::sysShmIntact(it->second)) return kBlockBroken;
  return "";
}

// The block copied, or one field of a copy written back, through the block's file: a block that
// a peer shrinks, even between a look at its size and the access, cannot end this program.
bool load(void* view, rt::ConsoleBlockCopy& copy) {
  auto it = views().find(view);
  return it != views().end() && rt::sysShmRead(it->second, 0, copy.bytes, sizeof copy.bytes);
}

bool store(void* view, const rt::ConsoleBlockCopy& copy, std::size_t offset, std::size_t size) {
  auto it = views().find(view);
  return it != views().end() && rt::sysShmWrite(it->second, offset, copy.bytes + offset, size);
}

bool storeState(void* view, std::int64_t state) {
  rt::ConsoleBlockCopy copy;
  rt::consoleBlockSetState(copy.bytes, state);
  return store(view, copy, rt::kConsoleStateOffset, sizeof(std::int64_t));
}

void showAnswer(const std::string& text) {
  rt::consoleColor(kCyan, kDefault);
  rt::consoleWrite("    >> ");
  rt::consoleColor(kDefault, kDefault);
  rt::consoleWrite(text + "\n");
}

int endLost(void* view, const std::string& reason) {
  rt::consoleColor(kDefault, kDefault);
  rt::consoleWrite(reason + "\n");
  rt::consoleClose();
  closeSharedMemory(view);
  return 0;
}

}  // namespace

void* openSharedMemory(const std::string& name) {
  rt::SysSharedMemory shm;
  if (!rt::sysShmOpen(name, rt::kConsoleBlockSize, shm)) return nullptr;
  // Only a block of this user's own main program: a block another user put under the name
  // would read the typed lines and write whatever it likes to this terminal. A block left by a
  // main program that has ended is not used either.
  if (!rt::sysShmOwnedByUser(shm) || !rt::sysShmCreatorAlive(shm)) {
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
  if (!view) {
    rt::consoleWrite(std::string(kNotRunning) + "\n");
    return 0;
  }
  rt::consoleOpen("QuvShell");
  std::string line;
  do {
    rt::consoleColor(kCyan, kDefault);
    rt::consoleWrite("!QUV > ");
    rt::consoleColor(kGreen, kDefault);
    if (!rt::consoleReadLine(line)) {
      // The console is gone: end without touching the block.
      rt::consoleClose();
      closeSharedMemory(view);
      return 0;
    }
    rt::consoleColor(kDefault, kDefault);
    // The main program takes only a line that ends inside the field.
    if (!rt::consoleBlockTextFits(line)) {
      showAnswer(kTooLong);
      continue;
    }
    std::string lost = lostReason(view);
    if (!lost.empty()) return endLost(view, lost);
    // The text goes before the state, which hands the command over.
    rt::ConsoleBlockCopy block;
    rt::consoleBlockWriteText(block.bytes, rt::kConsoleCommandOffset, line);
    if (!store(view, block, rt::kConsoleCommandOffset, rt::kConsoleTextBytes) || !storeState(view, 0))
      return endLost(view, kBlockBroken);
    for (;;) {
      lost = lostReason(view);
      if (!lost.empty()) return endLost(view, lost);
      if (!load(view, block)) return endLost(view, kBlockBroken);
      if (rt::consoleBlockState(block.bytes) != 0) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    // The answer was written before the state: a copy taken now holds all of it.
    if (!load(view, block)) return endLost(view, kBlockBroken);
    showAnswer(rt::consoleBlockReadText(block.bytes, rt::kConsoleAnswerOffset));
  } while (line != "exit");
  rt::consoleClose();
  if (lostReason(view).empty()) storeState(view, 1);
  closeSharedMemory(view);
  return 1;
}
