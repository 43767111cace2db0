// Platform services: program folders, single-instance lock, shared memory, processes.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace rt {

// Folders, each ending in "/". The data folder is $QUV_DATA_DIR, else $XDG_DATA_HOME/QUV/,
// else ~/.local/share/QUV/; it is created when missing.
std::string sysDataDir();
std::string sysProgramDir();
std::string sysTempDir();
std::string sysHomeDir();

// Single-instance lock: flock on "<data folder><name>.lock". Returns a handle >= 0 when this
// process now holds the lock, -1 when another holder has it or the file cannot be opened.
int sysLockAcquire(const std::string& name);
void sysLockRelease(int handle);

// Named shared memory block (POSIX shm). The creator owns and removes it; the block is 0600 and
// its name is the user's own (the system name carries the user id, see sysShmName).
struct SysSharedMemory {
  std::string name;
  void* data = nullptr;
  std::size_t size = 0;
  int fd = -1;
  bool owner = false;
};
bool sysShmCreate(const std::string& name, std::size_t size, SysSharedMemory& out, std::string* error = nullptr);
bool sysShmOpen(const std::string& name, std::size_t size, SysSharedMemory& out, std::string* error = nullptr);
// Unmaps; the owner also removes the name.
void sysShmClose(SysSharedMemory& shm);
void sysShmRemove(const std::string& name);
// The system's name of a block: "/", the name, "." and the user id.
std::string sysShmName(const std::string& name);
// Whether the block still has its full size: another process of the user may shrink it, and
// touching the mapping past its end would end this process with SIGBUS. Ask before each access.
bool sysShmIntact(const SysSharedMemory& shm);
// For an opened block: whether its creator still has it (the creator holds a lock on it until
// it closes the block or ends, a crash included). Always true for the creator itself.
bool sysShmCreatorAlive(const SysSharedMemory& shm);

struct SysProcess {
  int pid = 0;
  std::string name;  // executable name as /proc/<pid>/comm gives it
};
std::vector<SysProcess> sysProcessList();
bool sysProcessRunning(const std::string& name);
// Starts a program with arguments, not waiting; returns its pid or -1.
int sysRunProgram(const std::string& path, const std::vector<std::string>& args, std::string* error = nullptr);
// Starts a program in a session of its own (it outlives this process) in the working folder;
// returns its pid once it runs, or -1 when it could not be started.
int sysRunDetached(const std::string& path, const std::vector<std::string>& args, const std::string& workDir,
                   std::string* error = nullptr);
// Waits for a started program; returns its exit code or -1.
int sysWaitProgram(int pid);

}  // namespace rt
