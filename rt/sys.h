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
// The login name of the process's user ($USER when the user database has none) and the
// machine's host name; empty when neither can be read.
std::string sysUserName();
std::string sysHostName();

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
// True when the block belongs to the user this process runs as.
bool sysShmOwnedByUser(const SysSharedMemory& shm);
void sysShmRemove(const std::string& name);
// The system's name of a block: "/", the name, "." and the user id.
std::string sysShmName(const std::string& name);
// Whether the block still has its full size: another process of the user may shrink it, and
// touching the mapping past its end would end this process with SIGBUS. Ask before each access.
bool sysShmIntact(const SysSharedMemory& shm);
// Copies between the block and memory through the block's file rather than its mapping: a block
// that another process shrinks, even at this very moment, gives false instead of SIGBUS. Both are
// false when the range lies beyond the block's present size.
bool sysShmRead(const SysSharedMemory& shm, std::size_t offset, void* out, std::size_t n);
bool sysShmWrite(const SysSharedMemory& shm, std::size_t offset, const void* data, std::size_t n);
// For an opened block: whether its creator still has it (the creator holds a lock on it until
// it closes the block or ends, a crash included). Always true for the creator itself.
bool sysShmCreatorAlive(const SysSharedMemory& shm);

struct SysProcess {
  int pid = 0;
  std::string name;  // executable name as /proc/<pid>/comm gives it
  int uid = -1;      // the user it runs for (real user id); -1 when unknown
};
// The user this process runs for (real user id).
int sysUserId();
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

// Whether the lock file of a single-instance guard can be opened at all; when it cannot, no guard
// is possible and nothing holds it.
bool sysLockFileUsable(const std::string& name);

// ---------------------------------------------------------------------------------------------
// Runtime errors. Everything below is safe to call from the handler of a fatal signal.

// Calls the handler with the signal number and its si_code when SIGSEGV, SIGBUS, SIGFPE, SIGILL or
// SIGABRT hits any thread; the installing thread also gets an alternate stack, so that a stack
// overflow is reported. The handler runs once: the default action is back in place.
using SysFaultHandler = void (*)(int signo, int code);
void sysInstallFaultHandler(SysFaultHandler handler);
// What a fatal signal stands for.
enum class SysFault { InvalidMemory, DivisionByZero, FloatingPoint, IllegalInstruction, Aborted, Unknown };
SysFault sysFaultKind(int signo, int code);
// Writes every byte to a file descriptor (2: standard error), going on after interruptions.
void sysWriteAll(int fd, const char* data, std::size_t size);
// Creates or empties the file, readable by the user only, and writes the bytes; false when the file
// cannot be opened.
bool sysWriteFileNow(const char* path, const char* data, std::size_t size);
// Starts argv[0] with its arguments (argv ends with nullptr) and waits for it: its exit code, 127
// when it could not be started, -1 when it did not end normally.
int sysRunAndWait(char* const argv[]);
// Ends the process at once with the exit code, without destructors or exit handlers.
[[noreturn]] void sysExitNow(int code);
// Sleeps for good (a second thread that fails while the first one reports).
[[noreturn]] void sysSleepForever();

}  // namespace rt
