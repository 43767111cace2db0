// Files and folders on std::filesystem; failures come back as German messages.
#include "rt/fs.h"

#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>

namespace fs = std::filesystem;

namespace rt {

namespace {

// Returns false so that a caller can set the message and leave in one statement. A null error
// drops the text; on success the callers leave *error as it was.
bool fail(std::string* error, const std::string& text) {
  if (error) *error = text;
  return false;
}

// The file clock may count from an epoch of its own, so the time is converted to the system clock
// first. Fractions of a second are cut off.
std::int64_t toEpoch(fs::file_time_type t) {
  auto sys = std::chrono::file_clock::to_sys(t);
  return std::chrono::duration_cast<std::chrono::seconds>(sys.time_since_epoch()).count();
}

}  // namespace

bool fsExists(const std::string& path) {
  std::error_code ec;
  // The overload with an error code does not throw: a path that cannot be looked up, for example
  // for lack of rights, gives false. Links are followed, so a link to nothing counts as missing.
  return !path.empty() && fs::exists(path, ec);
}

bool fsIsDir(const std::string& path) {
  std::error_code ec;
  return !path.empty() && fs::is_directory(path, ec);
}

std::int64_t fsSize(const std::string& path) {
  std::error_code ec;
  // Folders, pipes and other things that are not regular files give -1 too, not just missing ones.
  if (path.empty() || !fs::is_regular_file(path, ec)) return -1;
  auto n = fs::file_size(path, ec);
  return ec ? -1 : static_cast<std::int64_t>(n);
}

std::int64_t fsModified(const std::string& path) {
  std::error_code ec;
  auto t = fs::last_write_time(path, ec);
  // 0 stands for failure here, so it cannot be told from a real time stamp at the epoch itself.
  return ec ? 0 : toEpoch(t);
}

bool fsCopy(const std::string& from, const std::string& to, bool overwrite, std::string* error) {
  std::error_code ec;
  if (!fs::is_regular_file(from, ec)) return fail(error, "Die Datei \"" + from + "\" existiert nicht.");
  // Checked ahead of the copy so that the message names the real reason; copy_file would refuse as
  // well, but with the general text below.
  if (!overwrite && fs::exists(to, ec)) return fail(error, "Die Datei \"" + to + "\" existiert bereits.");
  fs::copy_file(from, to, overwrite ? fs::copy_options::overwrite_existing : fs::copy_options::none, ec);
  if (ec)
    return fail(
        error, "Die Datei \"" + from + "\" konnte nicht nach \"" + to + "\" kopiert werden: " + ec.message());
  return true;
}

bool fsMove(const std::string& from, const std::string& to, std::string* error) {
  std::error_code ec;
  if (!fs::exists(from, ec)) return fail(error, "Die Datei \"" + from + "\" existiert nicht.");
  // On POSIX a rename replaces an existing target file without asking. The copy below passes true
  // for overwrite so that both ways act alike.
  fs::rename(from, to, ec);
  if (ec) {
    // Across file systems rename fails: copy, then remove the source.
    if (fs::is_regular_file(from) && fsCopy(from, to, true, nullptr)) {
      fs::remove(from, ec);
      return true;
    }
    std::error_code st;
    // A folder is copied only when nothing stands at the target, because a failed copy is cleared
    // away with remove_all and would take older content with it. symlink_status looks at the link
    // itself: a link to a folder is not copied as a folder, and a broken link at the target counts
    // as something there.
    if (ec == std::errc::cross_device_link && fs::is_directory(fs::symlink_status(from, st)) &&
        !fs::exists(fs::symlink_status(to, st))) {
      std::error_code copyEc;
      fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::copy_symlinks, copyEc);
      if (!copyEc) {
        // The copy is complete; what of the source cannot be removed stays behind.
        fs::remove_all(from, copyEc);
        return true;
      }
      fs::remove_all(to, ec);
    }
    return fail(error, "Die Datei \"" + from + "\" konnte nicht nach \"" + to + "\" verschoben werden.");
  }
  return true;
}

bool fsDelete(const std::string& path, std::string* error) {
  std::error_code ec;
  // symlink_status does not follow links, so a link whose target is gone can still be deleted.
  if (!fs::exists(fs::symlink_status(path, ec))) return fail(error, "\"" + path + "\" existiert nicht.");
  if (!fs::remove(path, ec) || ec) return fail(error, "\"" + path + "\" konnte nicht gelöscht werden.");
  return true;
}

bool fsDeleteTree(const std::string& path, std::string* error) {
  std::error_code ec;
  if (!fs::exists(path, ec)) return fail(error, "\"" + path + "\" existiert nicht.");
  // Links inside the tree are removed, not followed. After an error part of the tree may already
  // be gone.
  fs::remove_all(path, ec);
  if (ec) return fail(error, "\"" + path + "\" konnte nicht gelöscht werden.");
  return true;
}

bool fsMakeDirs(const std::string& path, std::string* error) {
  std::error_code ec;
  if (path.empty()) return fail(error, "Kein Verzeichnis angegeben.");
  if (fs::is_directory(path, ec)) return true;
  fs::create_directories(path, ec);
  // create_directories also returns false when there was nothing to create, so success is judged
  // by the error code and by looking at the folder.
  if (ec || !fs::is_directory(path))
    return fail(error, "Das Verzeichnis \"" + path + "\" konnte nicht angelegt werden.");
  return true;
}

bool fsMakeDirPrivate(const std::string& path, std::string* error) {
  // Trailing slashes go first because fsDirName("a/b/") gives "a/b/" itself, while "a/b" gives the
  // parent "a/". The root "/" keeps its one slash.
  std::string dir = path;
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  if (fsIsDir(dir)) return true;
  std::string parent = fsDirName(dir);
  if (!parent.empty() && !fsIsDir(parent) && !fsMakeDirs(parent, error)) return false;
  // EEXIST with a folder in place means that somebody else created it after the check above, which
  // is as good as having made it here.
  if (::mkdir(dir.c_str(), 0700) != 0 && !(errno == EEXIST && fsIsDir(dir)))
    return fail(error, "Das Verzeichnis \"" + path + "\" konnte nicht angelegt werden.");
  return true;
}

std::vector<FsEntry> fsList(const std::string& dir, const std::string& pattern, std::string* error) {
  std::vector<FsEntry> out;
  std::error_code ec;
  fs::directory_iterator it(dir, ec), end;
  for (; !ec && it != end; it.increment(ec)) {
    FsEntry e;
    e.name = it->path().filename().string();
    // Case is ignored, so "*.zip" also finds "A.ZIP". FNM_PERIOD is not set, so a wildcard matches
    // names with a leading dot too.
    if (!pattern.empty() && fnmatch(pattern.c_str(), e.name.c_str(), FNM_CASEFOLD) != 0) continue;
    // A separate code for the details of one entry: an entry that cannot be examined gets zeros,
    // whereas an error in ec would end the loop.
    std::error_code ec2;
    e.isDir = it->is_directory(ec2);
    if (!e.isDir) {
      auto n = it->file_size(ec2);
      e.size = ec2 ? 0 : static_cast<std::int64_t>(n);
    }
    auto t = it->last_write_time(ec2);
    e.modified = ec2 ? 0 : toEpoch(t);
    out.push_back(std::move(e));
  }
  // Entries read before an error are still sorted and returned.
  if (ec) fail(error, "Der Ordner \"" + dir + "\" konnte nicht gelesen werden.");
  // Names compare byte by byte, so "B" comes before "a".
  std::sort(out.begin(), out.end(), [](const FsEntry& a, const FsEntry& b) { return a.name < b.name; });
  return out;
}

bool fsReadFile(const std::string& path, std::string& out, std::string* error) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return fail(error, "Die Datei \"" + path + "\" konnte nicht gelesen werden.");
  // One read of the known size; files without one (pipes, /proc) and files that grow meanwhile
  // are read on in blocks.
  struct stat st {};
  std::size_t size = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) ? static_cast<std::size_t>(st.st_size) : 0;
  std::string data;
  // One byte more than the size lets the end be seen without growing the buffer: for 1000 bytes
  // the first read fills 1000 of 1001, the second returns 0.
  data.resize(size + 1);
  std::size_t done = 0;
  bool ok = true;
  for (;;) {
    // Grows by half, but at least by 64 KiB. A pipe starts with a buffer of 1 byte, then has
    // 65537, then 131073.
    if (done == data.size()) data.resize(data.size() + std::max<std::size_t>(data.size() / 2, 64 * 1024));
    ssize_t n = ::read(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // 0 is the end of the file, a negative result an error. On an error out keeps its old
      // content.
      ok = n == 0;
      break;
    }
    done += static_cast<std::size_t>(n);
  }
  ::close(fd);
  if (!ok) return fail(error, "Die Datei \"" + path + "\" konnte nicht gelesen werden.");
  data.resize(done);
  out = std::move(data);
  return true;
}

std::string fsTempName(const std::string& target) {
  // The random part is a plain decimal number, which fsTempOwner accepts as its last part.
  return target + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(std::random_device{}());
}

std::string fsTempTemplate(const std::string& target) {
  return target + ".tmp-" + std::to_string(::getpid()) + "-XXXXXX";
}

std::string fsCreatePrivateTemp(const std::string& prefix, const std::string& suffix) {
  std::string path = prefix + "XXXXXX" + suffix;
  // mkstemps needs the suffix length to find the six X before it, and writes the chosen characters
  // into path.
  int fd = ::mkstemps(path.data(), static_cast<int>(suffix.size()));
  if (fd < 0) return "";
  ::fchmod(fd, 0600);
  ::close(fd);
  return path;
}

// Reads the name from its last ".tmp-" on: "a.ini.tmp-4711-83" gives 4711, while ".tmp-4711-83"
// gives -1 because no target name stands before it.
long fsTempOwner(const std::string& name) {
  std::size_t at = name.rfind(".tmp-");
  if (at == std::string::npos || at == 0) return -1;
  std::size_t p = at + 5, digits = 0;
  long pid = 0;
  while (p < name.size() && name[p] >= '0' && name[p] <= '9') {
    // Nine digits at most, so the number fits a long of 32 bits too.
    if (++digits > 9) return -1;
    pid = pid * 10 + (name[p++] - '0');
  }
  // Wants at least one digit, then a hyphen, then at least one more character; ++p steps over the
  // hyphen for the loop below.
  if (digits == 0 || p >= name.size() || name[p] != '-' || ++p >= name.size()) return -1;
  for (; p < name.size(); ++p) {
    char c = name[p];
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return -1;
  }
  return pid;
}

int fsRemoveStaleTemps(const std::string& dir, const std::string& prefix) {
  if (dir.empty()) return 0;
  const std::string folder = fsWithSlash(dir);
  int removed = 0;
  for (const FsEntry& e : fsList(folder)) {
    if (e.isDir || e.name.compare(0, prefix.size(), prefix) != 0) continue;
    long pid = fsTempOwner(e.name);
    // Files of this process are kept, since another of its threads may be in the middle of a
    // write.
    if (pid < 0 || pid == static_cast<long>(::getpid())) continue;
    if (::unlink((folder + e.name).c_str()) == 0) ++removed;
  }
  return removed;
}

bool fsWriteFileAtomic(const std::string& path, const std::string& data, std::string* error, bool secret, bool sync) {
  std::string tmp = fsTempName(path);
  // The temporary file is private from its first byte; it gets its final mode before the rename.
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return fail(error, "Die Datei \"" + path + "\" konnte nicht geschrieben werden.");
  bool ok = true;
  // write may take fewer bytes than offered, so it goes on from where it stopped. Empty data skips
  // the loop and leaves an empty file.
  for (size_t done = 0; ok && done < data.size();) {
    ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) done += static_cast<size_t>(n);
  }
  // The data must reach the disk before the rename, or a power cut could leave the target's name
  // on a file without its content. fsync and close stand first in their expressions, so both run
  // even after a failed write.
  if (sync) ok = ::fsync(fd) == 0 && ok;
  ok = ::close(fd) == 0 && ok;
  if (ok && !secret) {
    // Keep the target's permissions; a new file gets the usual ones.
    struct stat st {};
    mode_t mode;
    if (::stat(path.c_str(), &st) == 0) {
      // Drops the file type bits and keeps the permission bits.
      mode = st.st_mode & 07777;
    } else {
      // With a mask of 022 this gives 0644.
      mode = 0666 & ~fsUmask();
    }
    ::chmod(tmp.c_str(), mode);
  }
  // The rename swaps the file in one step, so a reader finds the old content or the new. On
  // failure the temporary file is removed and the target stays as it was.
  if (!ok || std::rename(tmp.c_str(), path.c_str()) != 0) {
    std::remove(tmp.c_str());
    return fail(error, "Die Datei \"" + path + "\" konnte nicht geschrieben werden.");
  }
  return true;
}

unsigned fsUmask() {
  // Read, not set: setting the umask to ask for it would open a window for other threads.
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("Umask:", 0) == 0)
      return static_cast<unsigned>(std::stoul(line.substr(6), nullptr, 8)) & 0777u;
  }
  // The usual mask, for a system whose /proc has no such line.
  return 022;
}

bool fsSetPrivate(const std::string& path) {
  return ::chmod(path.c_str(), 0600) == 0;
}

std::string fsDirName(const std::string& path) {
  auto pos = path.find_last_of('/');
  // The slash stays on the folder: "/a" gives "/", and a name without a slash gives an empty text.
  return pos == std::string::npos ? std::string() : path.substr(0, pos + 1);
}

std::string fsFileName(const std::string& path) {
  auto pos = path.find_last_of('/');
  return pos == std::string::npos ? path : path.substr(pos + 1);
}

std::string fsBaseName(const std::string& path) {
  std::string name = fsFileName(path);
  auto pos = name.find_last_of('.');
  // The last dot counts, so "a.tar.gz" gives "a.tar". A dot at the start belongs to the name:
  // ".profile" stays whole and has no extension.
  return pos == std::string::npos || pos == 0 ? name : name.substr(0, pos);
}

std::string fsExtension(const std::string& path) {
  std::string name = fsFileName(path);
  auto pos = name.find_last_of('.');
  return pos == std::string::npos || pos == 0 ? std::string() : name.substr(pos + 1);
}

std::string fsWithSlash(const std::string& dir) {
  // An empty folder stays empty; a slash added to it would turn the current folder into the root.
  if (dir.empty() || dir.back() == '/') return dir;
  return dir + "/";
}

std::string fsResolve(const std::string& path) {
  if (path.empty()) return {};
  std::error_code ec;
  // Made absolute first, because weakly_canonical leaves a relative path relative when no part of
  // it exists.
  fs::path abs = fs::absolute(path, ec);
  if (ec) return {};
  std::string out = fs::weakly_canonical(abs, ec).string();
  if (ec || out.empty()) return {};
  while (out.size() > 1 && out.back() == '/') out.pop_back();
  return out;
}

}  // namespace rt
