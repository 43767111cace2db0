// Platform services on POSIX: folders, flock lock files, shm_open blocks, /proc, posix_spawn.
#include "rt/sys.h"

#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "rt/fs.h"

// Wraps POSIX and Linux calls for folders, lock files, shared memory, processes and fatal signals.
// Lock files and shared blocks both rest on flock: the open descriptor carries the claim, and the
// kernel drops it when the process dies. A shared block is created or opened, read and written
// with size checks, and given back by sysShmClose; the creator's exclusive lock tells openers
// whether it still lives. The fault handler runs on its own stack and the process ends after it,
// so the last functions make do with direct system calls and no allocation.
extern char** environ;

namespace rt {

namespace {

// A variable that is set but empty counts as missing.
std::string envOr(const char* name, const std::string& fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::string(v) : fallback;
}

}  // namespace

std::string sysHomeDir() { return fsWithSlash(envOr("HOME", "/tmp")); }

// The account of the effective user id comes first, so USER matters only when there is no usable
// passwd entry.
std::string sysUserName() {
  if (const passwd* pw = ::getpwuid(::geteuid()); pw && pw->pw_name && *pw->pw_name) return pw->pw_name;
  return envOr("USER", "");
}

std::string sysHostName() {
  char name[256] = {};
  // The last byte of the zeroed buffer is held back, because gethostname need not terminate a name
  // it had to cut.
  if (::gethostname(name, sizeof name - 1) != 0) return "";
  return name;
}

// QUV_DATA_DIR is taken as it is; otherwise QUV/ is added to XDG_DATA_HOME or to .local/share in
// the home folder. The folder is created on each call, so that lock files can be opened in it
// right away.
std::string sysDataDir() {
  std::string dir = envOr("QUV_DATA_DIR", "");
  if (dir.empty()) {
    std::string base = envOr("XDG_DATA_HOME", sysHomeDir() + ".local/share");
    dir = fsWithSlash(base) + "QUV/";
  }
  dir = fsWithSlash(dir);
  fsMakeDirs(dir);
  return dir;
}

std::string sysProgramDir() {
  char buf[PATH_MAX];
  // readlink writes no terminating zero, so one byte is kept free for it.
  ssize_t n = readlink("/proc/self/exe", buf, sizeof(buf) - 1);
  if (n <= 0) return "./";
  buf[n] = 0;
  return fsDirName(buf);
}

std::string sysTempDir() { return fsWithSlash(envOr("TMPDIR", "/tmp")); }

// The returned handle is the descriptor itself; -1 means the file cannot be opened or the lock is
// held, also by an earlier call in this same process. Only the flock counts: a file left behind
// after a crash blocks nobody, and release does not delete it.
int sysLockAcquire(const std::string& name) {
  std::string path = sysDataDir() + name + ".lock";
  // Without O_CLOEXEC a started program would inherit the descriptor and keep the lock after this
  // process has ended.
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return -1;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

void sysLockRelease(int handle) {
  if (handle < 0) return;
  ::flock(handle, LOCK_UN);
  ::close(handle);
}

std::string sysShmName(const std::string& name) {
  // Names are one namespace for the whole computer: the user id keeps each user's blocks apart,
  // so a block another user (or root) holds under the name never denies this user's.
  std::string n = name.empty() || name[0] != '/' ? "/" + name : name;
  // Name "demo" and user id 1000 give "/demo.1000".
  return n + "." + std::to_string(::geteuid());
}

// The lock is taken before the size is set, so a block in use by a living creator is not resized.
// A block left by a dead creator is taken over, and the bytes it has within size stay as they
// were.
bool sysShmCreate(const std::string& name, std::size_t size, SysSharedMemory& out, std::string* error) {
  std::string n = sysShmName(name);
  int fd = ::shm_open(n.c_str(), O_RDWR | O_CREAT, 0600);
  // The creator holds a lock on the block for as long as it has it open: an opener can tell
  // that the creator is gone, also after a crash. A block whose creator still lives is not taken.
  if (fd < 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::fchmod(fd, 0600) != 0 ||
      ::ftruncate(fd, static_cast<off_t>(size)) != 0) {
    // No unlink here, as the name may belong to a creator that still lives.
    if (fd >= 0) ::close(fd);
    if (error) *error = "Der gemeinsame Speicher \"" + name + "\" konnte nicht angelegt werden.";
    return false;
  }
  void* p = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  // A mapping keeps the block's lock alive; a child process must not hold it past the creator.
  if (p != MAP_FAILED) ::madvise(p, size, MADV_DONTFORK);
  if (p == MAP_FAILED) {
    ::close(fd);
    ::shm_unlink(n.c_str());
    if (error) *error = "Der gemeinsame Speicher \"" + name + "\" konnte nicht eingeblendet werden.";
    return false;
  }
  out = SysSharedMemory{name, p, size, fd, true};
  return true;
}

// Takes no lock. The size is checked first because touching mapped pages past the end of the
// object raises SIGBUS; a block its creator has not sized yet therefore counts as missing too.
bool sysShmOpen(const std::string& name, std::size_t size, SysSharedMemory& out, std::string* error) {
  std::string n = sysShmName(name);
  int fd = ::shm_open(n.c_str(), O_RDWR, 0600);
  struct stat st{};
  if (fd < 0 || ::fstat(fd, &st) != 0 || static_cast<std::size_t>(st.st_size) < size) {
    if (fd >= 0) ::close(fd);
    if (error) *error = "Der gemeinsame Speicher \"" + name + "\" ist nicht vorhanden.";
    return false;
  }
  void* p = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (p == MAP_FAILED) {
    ::close(fd);
    if (error) *error = "Der gemeinsame Speicher \"" + name + "\" konnte nicht eingeblendet werden.";
    return false;
  }
  out = SysSharedMemory{name, p, size, fd, false};
  return true;
}

// Asks for the size anew, since another process can shrink the object after it was mapped. The
// answer holds for the moment of the call.
bool sysShmIntact(const SysSharedMemory& shm) {
  struct stat st {};
  return shm.data && shm.fd >= 0 && ::fstat(shm.fd, &st) == 0 &&
         static_cast<std::size_t>(st.st_size) >= shm.size;
}

// Reads through the descriptor, not the mapping: past the end of a shrunk block pread returns 0,
// where a memory access would raise SIGBUS. After false, out may be partly filled.
bool sysShmRead(const SysSharedMemory& shm, std::size_t offset, void* out, std::size_t n) {
  if (shm.fd < 0 || offset + n > shm.size) return false;
  auto* p = static_cast<char*>(out);
  while (n > 0) {
    ssize_t got = ::pread(shm.fd, p, n, static_cast<off_t>(offset));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;  // the block ends before the range
    p += got;
    offset += static_cast<std::size_t>(got);
    n -= static_cast<std::size_t>(got);
  }
  return true;
}

bool sysShmWrite(const SysSharedMemory& shm, std::size_t offset, const void* data, std::size_t n) {
  // A write past the end would grow the block again: a shrunk block is reported instead.
  struct stat st {};
  if (shm.fd < 0 || offset + n > shm.size || ::fstat(shm.fd, &st) != 0 ||
      static_cast<std::size_t>(st.st_size) < offset + n)
    return false;
  const auto* p = static_cast<const char*>(data);
  while (n > 0) {
    ssize_t put = ::pwrite(shm.fd, p, n, static_cast<off_t>(offset));
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    p += put;
    offset += static_cast<std::size_t>(put);
    n -= static_cast<std::size_t>(put);
  }
  return true;
}

// An opener tries for a shared lock. Getting it proves that no creator holds the exclusive one,
// and it is given back at once; EWOULDBLOCK means the creator is there.
bool sysShmCreatorAlive(const SysSharedMemory& shm) {
  if (shm.fd < 0) return false;
  // The creator must not probe: a shared request on its own descriptor would convert its exclusive
  // lock instead of testing it.
  if (shm.owner) return true;
  if (::flock(shm.fd, LOCK_SH | LOCK_NB) == 0) {
    ::flock(shm.fd, LOCK_UN);
    return false;
  }
  return errno == EWOULDBLOCK;
}

// The name goes first, while the lock is still held. After unlocking, a new creator could take
// over the block and then lose its name to this unlink. Openers keep their mappings.
void sysShmClose(SysSharedMemory& shm) {
  if (shm.owner) ::shm_unlink(sysShmName(shm.name).c_str());
  if (shm.data) ::munmap(shm.data, shm.size);
  if (shm.fd >= 0) ::close(shm.fd);
  shm = SysSharedMemory{};
}

void sysShmRemove(const std::string& name) {
  ::shm_unlink(sysShmName(name).c_str());
}

std::vector<SysProcess> sysProcessList() {
  std::vector<SysProcess> out;
  std::error_code ec;
  // increment(ec) reports an error instead of throwing; the list then ends with what was found.
  for (std::filesystem::directory_iterator it("/proc", ec), end; !ec && it != end; it.increment(ec)) {
    const std::string pidText = it->path().filename().string();
    if (pidText.empty() || pidText.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream comm(it->path() / "comm");
    std::string name;
    // A process may end between the listing and this read; it is left out.
    if (!std::getline(comm, name)) continue;
    SysProcess process{std::atoi(pidText.c_str()), name};
    std::ifstream status(it->path() / "status");
    for (std::string line; std::getline(status, line);)
      if (line.compare(0, 4, "Uid:") == 0) {
        // The line lists real, effective, saved and file system id. atoi starts behind "Uid:",
        // skips the tab and stops after the first number, the real id.
        process.uid = std::atoi(line.c_str() + 4);
        break;
      }
    out.push_back(std::move(process));
  }
  return out;
}

// The real id, comparable with the uid from sysProcessList; block names use the effective one.
int sysUserId() {
  return static_cast<int>(::getuid());
}

// A longer name is cut the same way or it could not match: "quv-server-monitor" is looked up as
// "quv-server-moni". The own process is left out, so a program can ask for another instance of
// itself.
bool sysProcessRunning(const std::string& name) {
  // comm is cut to 15 characters by the kernel.
  std::string want = name.substr(0, 15);
  int self = static_cast<int>(getpid());
  for (const SysProcess& p : sysProcessList()) {
    if (p.pid != self && p.name == want) return true;
  }
  return false;
}

// Returns without waiting; the pid should go to sysWaitProgram, or the ended child remains as a
// zombie. PATH is not searched.
int sysRunProgram(const std::string& path, const std::vector<std::string>& args, std::string* error) {
  std::vector<char*> argv;
  // By convention argv[0] is the program and a null ends the list. The pointers borrow from path
  // and args, which outlive the call.
  argv.push_back(const_cast<char*>(path.c_str()));
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  int rc = ::posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv.data(), environ);
  if (rc != 0) {
    if (error) *error = "Das Programm \"" + path + "\" konnte nicht gestartet werden: " + std::strerror(rc);
    return -1;
  }
  return static_cast<int>(pid);
}

// A session of its own separates the program from this terminal and its hangup signal. It is still
// a child, so its pid can be waited for.
int sysRunDetached(const std::string& path, const std::vector<std::string>& args, const std::string& workDir,
                   std::string* error) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(path.c_str()));
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawnattr_t attr;
  posix_spawn_file_actions_t actions;
  ::posix_spawnattr_init(&attr);
  ::posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID);
  ::posix_spawn_file_actions_init(&actions);
  // Only the child changes folder, and it does so before the exec: a relative path is looked up
  // from workDir.
  if (!workDir.empty()) ::posix_spawn_file_actions_addchdir_np(&actions, workDir.c_str());
  pid_t pid = 0;
  // glibc reports a failed exec here, so a returned pid is a program that runs.
  int rc = ::posix_spawn(&pid, path.c_str(), &actions, &attr, argv.data(), environ);
  ::posix_spawn_file_actions_destroy(&actions);
  ::posix_spawnattr_destroy(&attr);
  if (rc != 0) {
    if (error) *error = "Das Programm \"" + path + "\" konnte nicht gestartet werden: " + std::strerror(rc);
    return -1;
  }
  return static_cast<int>(pid);
}

// Blocks until the child ends. A child killed by a signal gives -1, like a failed wait. A pid of 0
// or below is refused because waitpid would take it for a group or any child.
int sysWaitProgram(int pid) {
  int status = 0;
  if (pid <= 0 || ::waitpid(pid, &status, 0) < 0) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool sysShmOwnedByUser(const SysSharedMemory& shm) {
  struct stat st {};
  return shm.fd >= 0 && ::fstat(shm.fd, &st) == 0 && st.st_uid == ::geteuid();
}

// Takes no lock, so after a failed sysLockAcquire it tells a file that cannot be opened from a
// lock held elsewhere.
bool sysLockFileUsable(const std::string& name) {
  std::string path = sysDataDir() + name + ".lock";
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

// ---------------------------------------------------------------------------------------------
// Runtime errors

namespace {

// A signal handler gets no pointer from its installer, so the function is passed through this
// global, set before the signals are hooked up.
SysFaultHandler gFaultHandler = nullptr;

// Must not return, since the faulting instruction would run again. _exit skips destructors and
// atexit handlers, which could touch damaged state; the exit code is 0.
void faultEntry(int signo, siginfo_t* info, void*) {
  if (gFaultHandler) gFaultHandler(signo, info ? info->si_code : 0);
  ::_exit(0);
}

}  // namespace

void sysInstallFaultHandler(SysFaultHandler handler) {
  gFaultHandler = handler;
  // An alternate stack lets the handler run after a stack overflow.
  static std::vector<char> altStack(std::max<std::size_t>(SIGSTKSZ, 65536));
  stack_t ss{};
  // The stack must outlive this call, hence the static buffer. sigaltstack covers the calling
  // thread only.
  ss.ss_sp = altStack.data();
  ss.ss_size = altStack.size();
  ::sigaltstack(&ss, nullptr);

  struct sigaction sa {};
  sa.sa_sigaction = faultEntry;
  // SA_SIGINFO supplies the code sysFaultKind needs, and SA_RESETHAND restores the default action,
  // so the same fault inside the handler ends the process instead of looping.
  sa.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
  sigemptyset(&sa.sa_mask);
  for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) ::sigaction(sig, &sa, nullptr);
}

SysFault sysFaultKind(int signo, int code) {
  switch (signo) {
    case SIGSEGV:
    case SIGBUS:
      return SysFault::InvalidMemory;
    // Integer division by zero arrives as SIGFPE as well; only the code tells it apart.
    case SIGFPE:
      return code == FPE_INTDIV ? SysFault::DivisionByZero : SysFault::FloatingPoint;
    case SIGILL:
      return SysFault::IllegalInstruction;
    case SIGABRT:
      return SysFault::Aborted;
    default:
      return SysFault::Unknown;
  }
}

// A write may take only part of the data, so the rest is sent again; an interrupted one is
// repeated, and any other error ends the loop silently.
void sysWriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    ssize_t w = ::write(fd, data, size);
    if (w <= 0) {
      if (w < 0 && errno == EINTR) continue;
      return;
    }
    data += w;
    size -= static_cast<std::size_t>(w);
  }
}

// The result tells whether the file could be opened.
bool sysWriteFileNow(const char* path, const char* data, std::size_t size) {
  int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  sysWriteAll(fd, data, size);
  ::close(fd);
  return true;
}

// argv must be ready and null-terminated, with the full path in argv[0]. If the exec fails the
// child ends with 127, which looks the same as a program returning 127.
int sysRunAndWait(char* const argv[]) {
  // _Fork runs no fork handlers, which may not be safe in a signal handler.
  pid_t pid = ::_Fork();
  if (pid == 0) {
    ::execv(argv[0], argv);
    ::_exit(127);
  }
  if (pid < 0) return -1;
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void sysExitNow(int code) {
  ::_exit(code);
}

void sysSleepForever() {
  // pause returns after each handled signal, hence the loop.
  for (;;) ::pause();
}

}  // namespace rt
