// Zip archives on libarchive.
#include "rt/zip.h"

#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <locale.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ctime>

#include "rt/fs.h"

namespace rt {

namespace {

// Lists, unpacks and builds zip archives through libarchive and reports failures as German
// messages. Reading goes through a Reader: it is opened from a path or a memory block and walked
// forward with nextEntry, and the data calls then deliver the content of the entry it stands on.
// Writing goes through a ZipWriter: open, add entries, close, and only a successful close puts the
// archive in place. Its failed flag links the add calls with close, so one broken entry condemns
// the whole archive. The thread runs under a UTF-8 locale meanwhile, where the system has one.
constexpr std::size_t kBlock = 64 * 1024;

// Returns false so that a caller can set the message and leave in one statement. A null error just
// drops the text.
bool fail(std::string* error, const std::string& text) {
  if (error) *error = text;
  return false;
}

std::string quoted(const std::string& s) {
  return "\"" + s + "\"";
}

// libarchive converts entry names through the current locale; in the "C" locale (a program
// that never called setlocale) names with umlauts get lost. Every call runs its thread under
// a UTF-8 character type, without touching the process's locale.
class Utf8Names {
 public:
  // The locale is looked up once, on first use, and then shared by all threads; the first name the
  // system knows is taken. When none exists, old_ stays null and neither constructor nor
  // destructor changes anything.
  Utf8Names() {
    static locale_t utf8 = [] {
      for (const char* name : {"C.UTF-8", "C.utf8", "en_US.UTF-8", "de_DE.UTF-8"})
        if (locale_t l = newlocale(LC_CTYPE_MASK, name, static_cast<locale_t>(nullptr))) return l;
      return static_cast<locale_t>(nullptr);
    }();
    if (utf8) old_ = uselocale(utf8);
  }
  // Nested objects, as when zipWriterOpen calls zipWriterAbort, undo their switches in reverse
  // order, so the outermost one restores the caller's locale.
  ~Utf8Names() {
    if (old_) uselocale(old_);
  }
  Utf8Names(const Utf8Names&) = delete;
  Utf8Names& operator=(const Utf8Names&) = delete;

 private:
  locale_t old_ = nullptr;
};

// ---- reading ----

struct Reader {
  // Owned by the Reader; null until newReader has run.
  archive* a = nullptr;
  std::string label;  // the archive's path for messages; empty for memory
  // Set by the first nextEntry call, so that a failure there can be told from one further in.
  bool started = false;
  Reader() = default;
  Reader(const Reader&) = delete;
  Reader& operator=(const Reader&) = delete;
  ~Reader() {
    if (a) archive_read_free(a);
  }
};

std::string notZip(const Reader& r) {
  return r.label.empty() ? "Die Daten sind kein gültiges ZIP-Archiv."
                         : "Die Datei " + quoted(r.label) + " ist kein gültiges ZIP-Archiv.";
}

// The detail comes from the open handle, so this must run before another libarchive call replaces
// the error text.
std::string damaged(const Reader& r) {
  std::string detail = r.a && archive_error_string(r.a) ? std::string(": ") + archive_error_string(r.a) : "";
  return (r.label.empty() ? std::string("Das ZIP-Archiv im Speicher") : "Das ZIP-Archiv " + quoted(r.label)) +
         " ist beschädigt" + detail + ".";
}

// Only the zip format is enabled, so other kinds of archive are rejected. On failure the handle
// stays in r, and the Reader's destructor frees it.
bool newReader(Reader& r) {
  r.a = archive_read_new();
  return r.a && archive_read_support_format_zip(r.a) == ARCHIVE_OK;
}

// The path is checked first, so that a missing, unreadable or non-regular file gets a different
// message from one that libarchive rejects. label is set before that because notZip builds its
// text from it.
bool openFile(Reader& r, const std::string& path, std::string* error) {
  r.label = path;
  struct stat st {};
  if (path.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) ||
      ::access(path.c_str(), R_OK) != 0)
    return fail(error, "Das ZIP-Archiv " + quoted(path) + " kann nicht gelesen werden.");
  if (st.st_size == 0) return fail(error, notZip(r));
  if (!newReader(r)) return fail(error, "Das ZIP-Archiv " + quoted(path) + " kann nicht gelesen werden.");
  if (archive_read_open_filename(r.a, path.c_str(), kBlock) != ARCHIVE_OK) return fail(error, notZip(r));
  return true;
}

// libarchive reads straight from data without copying it, so the memory must stay valid as long as
// the Reader is used. label stays empty, which makes the messages speak of data in memory.
bool openMemory(Reader& r, std::string_view data, std::string* error) {
  if (data.empty()) return fail(error, notZip(r));
  if (!newReader(r) || archive_read_open_memory(r.a, data.data(), data.size()) != ARCHIVE_OK)
    return fail(error, notZip(r));
  return true;
}

// 1: an entry, 0: end of the archive, -1: failure (message set).
int nextEntry(Reader& r, archive_entry** e, std::string* error) {
  // This also skips whatever is unread of the current entry's data, so callers may move on at any
  // point.
  int rc = archive_read_next_header(r.a, e);
  bool first = !r.started;
  r.started = true;
  if (rc == ARCHIVE_EOF) return 0;
  // After a warning the entry is still usable.
  if (rc == ARCHIVE_OK || rc == ARCHIVE_WARN) return 1;
  // When not even the first header can be read, the input is taken for something other than a zip
  // archive; after a first success the same failure means damage.
  fail(error, first ? notZip(r) : damaged(r));
  return -1;
}

// Falls back to the unconverted name when there is no UTF-8 form, and to an empty string when
// there is no name, so callers need no null check.
std::string entryName(archive_entry* e) {
  const char* n = archive_entry_pathname_utf8(e);
  if (!n) n = archive_entry_pathname(e);
  return n ? n : "";
}

// Zip folders may be marked by nothing but a trailing slash, so the name counts as well as the
// type.
bool entryIsDir(archive_entry* e, const std::string& name) {
  return archive_entry_filetype(e) == AE_IFDIR || (!name.empty() && name.back() == '/');
}

bool entryIsPlainFile(archive_entry* e, const std::string& name) {
  if (entryIsDir(e, name) || archive_entry_hardlink(e) || archive_entry_symlink(e)) return false;
  auto type = archive_entry_filetype(e);
  // Type 0 means that no file type is recorded, which is taken as an ordinary file.
  return type == AE_IFREG || type == 0;
}

bool readData(Reader& r, std::string& out, std::string* error, std::int64_t maxSize = -1) {
  out.clear();
  char buf[kBlock];
  for (;;) {
    la_ssize_t n = archive_read_data(r.a, buf, sizeof buf);
    if (n == 0) return true;
    if (n < 0) return fail(error, damaged(r));
    // The cap holds whatever the entry header claims, so a lying archive cannot exhaust memory.
    if (maxSize >= 0 && static_cast<std::int64_t>(out.size()) + n > maxSize) {
      // With maxSize 100000, a full first block of 65536 bytes fits, but a full second one would
      // make 131072 and is refused before it is appended. out is emptied so that a truncated text
      // cannot pass for the whole.
      out.clear();
      return fail(error, "Der ZIP-Eintrag ist größer als erlaubt (" + std::to_string(maxSize) + " Bytes).");
    }
    out.append(buf, static_cast<std::size_t>(n));
  }
}

bool listAll(Reader& r, std::vector<ZipEntry>& out, std::string* error) {
  out.clear();
  archive_entry* e = nullptr;
  int rc;
  while ((rc = nextEntry(r, &e, error)) == 1) {
    ZipEntry z;
    z.name = entryName(e);
    z.isDir = entryIsDir(e, z.name);
    // An entry header may leave the size open; -1 passes that on, where 0 would look like an empty
    // file.
    z.size = archive_entry_size_is_set(e) ? archive_entry_size(e) : -1;
    if (z.isDir) z.size = 0;
    out.push_back(std::move(z));
  }
  // Damage halfway through gives no partial list.
  if (rc < 0) out.clear();
  return rc == 0;
}

// Moves the reader to the named entry (the first file entry for an empty name).
bool seekEntry(Reader& r, const std::string& name, std::string* error, archive_entry** found = nullptr) {
  archive_entry* e = nullptr;
  int rc;
  while ((rc = nextEntry(r, &e, error)) == 1) {
    std::string n = entryName(e);
    if (name.empty() ? !entryIsDir(e, n) : n == name) {
      if (found) *found = e;
      return true;
    }
  }
  if (rc < 0) return false;
  std::string where =
      r.label.empty() ? std::string("Das ZIP-Archiv im Speicher") : "Das ZIP-Archiv " + quoted(r.label);
  return fail(error, name.empty() ? where + " enthält keine Datei."
                                  : where + " enthält keinen Eintrag " + quoted(name) + ".");
}

// write may take only part of the buffer, so the loop goes on where it stopped. An interrupted
// call is repeated; a result of 0 counts as failure, as repeating it might never end.
bool writeAll(int fd, const char* p, std::size_t n) {
  while (n > 0) {
    ssize_t w = ::write(fd, p, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    p += w;
    n -= static_cast<std::size_t>(w);
  }
  return true;
}

// Mode for a new file: what the target has now, else 0644.
mode_t modeFor(const std::string& target, mode_t fresh = 0644) {
  struct stat st {};
  return ::stat(target.c_str(), &st) == 0 ? (st.st_mode & 07777) : fresh;
}

// Mode for a new file from an entry: its permission bits without set-id bits and without write
// access for others, else 0644.
mode_t entryMode(archive_entry* e) {
  // 04777 becomes 0755 and 0664 becomes 0644. If no bits remain, 0644 keeps the file from becoming
  // one that its owner cannot open.
  mode_t perm = archive_entry_perm(e) & 0755;
  return perm != 0 ? perm : 0644;
}

// Streams the current entry into a temporary file beside target and renames it over target.
bool streamToFile(Reader& r, const std::string& target, std::string* error, mode_t fresh = 0644) {
  std::string temp = fsTempTemplate(target);
  // mkstemp writes the name it chose into temp, which the rename and the unlink then use.
  int fd = ::mkstemp(temp.data());
  if (fd < 0) return fail(error, "Die Datei " + quoted(target) + " konnte nicht geschrieben werden.");
  bool ok = true, damagedData = false;
  char buf[kBlock];
  for (;;) {
    la_ssize_t n = archive_read_data(r.a, buf, sizeof buf);
    if (n == 0) break;
    if (n < 0) {
      ok = false;
      damagedData = true;
      break;
    }
    if (!writeAll(fd, buf, static_cast<std::size_t>(n))) {
      ok = false;
      break;
    }
  }
  // Mode and data are settled before the rename; without fsync a crash could leave the target's
  // name on an incomplete file.
  ok = ok && ::fchmod(fd, modeFor(target, fresh)) == 0 && ::fsync(fd) == 0;
  // close stands first so that the descriptor is released even when ok is already false. Its own
  // failure counts too, as it can report a late write error.
  ok = ::close(fd) == 0 && ok;
  if (ok && std::rename(temp.c_str(), target.c_str()) != 0) ok = false;
  if (!ok) {
    ::unlink(temp.c_str());
    return fail(error, damagedData ? damaged(r)
                                   : "Die Datei " + quoted(target) + " konnte nicht geschrieben werden.");
  }
  return true;
}

// The path below the target folder for an entry name, or false when it would leave the folder.
// Backslashes count as separators, as archives made on Windows use them.
bool safeRelative(const std::string& name, std::string& rel) {
  std::string n = name;
  std::replace(n.begin(), n.end(), '\\', '/');
  rel.clear();
  if (n.empty() || n.front() == '/') return false;
  if (n.size() >= 2 && n[1] == ':') return false;  // drive letter
  std::size_t pos = 0;
  // The bound includes n.size() because a trailing slash leaves one more, empty part at that
  // position.
  while (pos <= n.size()) {
    std::size_t slash = n.find('/', pos);
    if (slash == std::string::npos) slash = n.size();
    std::string part = n.substr(pos, slash - pos);
    pos = slash + 1;
    if (part.empty() || part == ".") continue;
    if (part == "..") return false;
    if (!rel.empty()) rel += '/';
    rel += part;
  }
  return true;
}

// Links are refused because a later entry could be written through them to a place outside the
// folder. Devices, pipes and other special types fail the test on the type.
bool entryIsSafe(archive_entry* e, const std::string& name, std::string& rel) {
  if (!safeRelative(name, rel)) return false;
  if (archive_entry_hardlink(e) || archive_entry_symlink(e)) return false;
  auto type = archive_entry_filetype(e);
  return type == AE_IFREG || type == AE_IFDIR || type == 0;
}

// ---- writing ----

la_ssize_t memoryWrite(archive*, void* client, const void* buf, size_t n) {
  static_cast<ZipWriter*>(client)->buffer.append(static_cast<const char*>(buf), n);
  return static_cast<la_ssize_t>(n);
}

// The wording depends on w.memory and the detail on w.a, so build this text before either is
// reset.
std::string writeFailed(const ZipWriter& w) {
  std::string detail = w.a && archive_error_string(w.a) ? std::string(": ") + archive_error_string(w.a) : "";
  return (w.memory ? std::string("Das ZIP-Archiv im Speicher") : "Das ZIP-Archiv " + quoted(w.target)) +
         " konnte nicht geschrieben werden" + detail + ".";
}

bool setupWriter(ZipWriter& w, int level) {
  w.a = archive_write_new();
  if (!w.a || archive_write_set_format_zip(w.a) != ARCHIVE_OK) return false;
  // Keeps the end of the output from being padded to a full block.
  archive_write_set_bytes_in_last_block(w.a, 1);
  archive_write_set_options(w.a, "zip:hdrcharset=UTF-8");
  // Level 0 and below stores the data as it is; a level above 9 is cut, so 12 acts like 9.
  if (level <= 0) return archive_write_set_options(w.a, "zip:compression=store") == ARCHIVE_OK;
  if (archive_write_set_options(w.a, "zip:compression=deflate") != ARCHIVE_OK) return false;
  std::string lv = "zip:compression-level=" + std::to_string(std::min(level, 9));
  archive_write_set_options(w.a, lv.c_str());  // older libarchive: its default level
  return true;
}

// The header carries the size, so it must be known beforehand; putData then supplies the bytes and
// endEntry completes the entry. An empty name is refused without setting failed, so the writer can
// go on.
bool beginEntry(ZipWriter& w, const std::string& name, std::int64_t size, std::time_t mtime,
                std::string* error) {
  if (!w.a || w.failed) return fail(error, writeFailed(w));
  if (name.empty()) return fail(error, "Ein Eintrag eines ZIP-Archivs braucht einen Namen.");
  archive_entry* e = archive_entry_new();
  if (!e) return fail(error, writeFailed(w));
  archive_entry_set_pathname_utf8(e, name.c_str());
  archive_entry_set_size(e, size);
  archive_entry_set_filetype(e, AE_IFREG);
  archive_entry_set_perm(e, 0644);
  archive_entry_set_mtime(e, mtime, 0);
  int rc = archive_write_header(w.a, e);
  archive_entry_free(e);
  // libarchive's codes get lower as they get worse: ARCHIVE_WARN still counts as written, anything
  // below it does not.
  if (rc < ARCHIVE_WARN) {
    w.failed = true;
    return fail(error, writeFailed(w));
  }
  return true;
}

bool putData(ZipWriter& w, const char* p, std::size_t n) {
  while (n > 0) {
    la_ssize_t done = archive_write_data(w.a, p, n);
    // A result of 0 is no progress and would keep the loop running forever.
    if (done <= 0) return false;
    p += done;
    n -= static_cast<std::size_t>(done);
  }
  return true;
}

// ok is the outcome of the data step. Setting failed makes later add calls and zipWriterClose
// refuse, so an archive with a half-written entry does not replace the target.
bool endEntry(ZipWriter& w, bool ok, std::string* error) {
  if (!ok || archive_write_finish_entry(w.a) < ARCHIVE_WARN) {
    w.failed = true;
    return fail(error, writeFailed(w));
  }
  return true;
}

bool addItems(ZipWriter& w, const std::vector<ZipItem>& items, std::string* error) {
  for (const ZipItem& it : items) {
    bool ok = it.file.empty() ? zipWriterAddData(w, it.name, it.data, error)
                              : zipWriterAddFile(w, it.name, it.file, error);
    if (!ok) return false;
  }
  return true;
}

}  // namespace

bool zipList(const std::string& path, std::vector<ZipEntry>& out, std::string* error) {
  // Declared before the Reader and therefore destroyed after it, so the handle is also freed under
  // the UTF-8 locale.
  Utf8Names names;
  // listAll clears out too, but is not reached when opening fails, and old content would survive.
  out.clear();
  Reader r;
  return openFile(r, path, error) && listAll(r, out, error);
}

bool zipListMemory(std::string_view data, std::vector<ZipEntry>& out, std::string* error) {
  Utf8Names names;
  out.clear();
  Reader r;
  return openMemory(r, data, error) && listAll(r, out, error);
}

bool zipRead(const std::string& path, const std::string& entry, std::string& out, std::string* error,
             std::int64_t maxSize) {
  Utf8Names names;
  out.clear();
  Reader r;
  return openFile(r, path, error) && seekEntry(r, entry, error) && readData(r, out, error, maxSize);
}

bool zipReadMemory(std::string_view data, const std::string& entry, std::string& out, std::string* error,
                   std::int64_t maxSize) {
  Utf8Names names;
  out.clear();
  Reader r;
  return openMemory(r, data, error) && seekEntry(r, entry, error) && readData(r, out, error, maxSize);
}

bool zipExtractFile(const std::string& path, const std::string& entry, const std::string& target,
                    std::string* error) {
  Utf8Names names;
  Reader r;
  if (!openFile(r, path, error)) return false;
  archive_entry* e = nullptr;
  if (!seekEntry(r, entry, error, &e)) return false;
  // Only a plain file is unpacked: a link or a folder entry would place something else at target.
  if (!entryIsPlainFile(e, entryName(e)))
    return fail(error, "Der Eintrag " + quoted(entryName(e)) + " im ZIP-Archiv " + quoted(path) +
                           " ist keine Datei.");
  // The entry's mode counts only for a new file; an existing target keeps its own.
  return streamToFile(r, target, error, entryMode(e));
}

bool zipExtractAll(const std::string& path, const std::string& folder, std::string* error) {
  Utf8Names names;
  // First pass: every entry must stay inside the folder, or nothing is written.
  {
    Reader r;
    if (!openFile(r, path, error)) return false;
    archive_entry* e = nullptr;
    int rc;
    std::string rel;
    while ((rc = nextEntry(r, &e, error)) == 1) {
      std::string name = entryName(e);
      if (!entryIsSafe(e, name, rel))
        return fail(error, "Das ZIP-Archiv " + quoted(path) + " enthält den unzulässigen Pfad " +
                               quoted(name) + "; es wurde nichts entpackt.");
    }
    if (rc < 0) return false;
  }
  std::string base = fsWithSlash(folder);
  if (!fsMakeDirs(base, error)) return false;
  // The reader only moves forward, so the second pass opens the archive again.
  Reader r;
  if (!openFile(r, path, error)) return false;
  archive_entry* e = nullptr;
  int rc;
  // The first failure ends this pass; files unpacked before it stay in the folder.
  while ((rc = nextEntry(r, &e, error)) == 1) {
    std::string name = entryName(e), rel;
    if (!entryIsSafe(e, name, rel)) return fail(error, damaged(r));  // the file changed under us
    if (rel.empty()) continue;
    std::string target = base + rel;
    if (entryIsDir(e, name)) {
      if (!fsMakeDirs(target, error)) return false;
      continue;
    }
    // An archive need not list a folder before the files in it, or at all, so missing parents are
    // made here.
    std::string dir = fsDirName(target);
    if (!dir.empty() && !fsIsDir(dir) && !fsMakeDirs(dir, error)) return false;
    if (!streamToFile(r, target, error)) return false;
  }
  return rc == 0;
}

// Drops a writer that was left open; after a successful close nothing remains to be dropped.
ZipWriter::~ZipWriter() {
  zipWriterAbort(*this);
}

bool zipWriterOpen(ZipWriter& w, const std::string& path, int level, std::string* error) {
  Utf8Names names;
  // Drops an archive still open in w, so a writer can be reused. This also resets failed, which
  // zipWriterClose leaves as it is; secret is not touched.
  zipWriterAbort(w);
  w.target = path;
  w.temp = fsTempTemplate(path);
  w.fd = ::mkstemp(w.temp.data());
  if (w.fd < 0) {
    // No file was created, and a name left here would make zipWriterAbort unlink it.
    w.temp.clear();
    return fail(error, "Das ZIP-Archiv " + quoted(path) + " konnte nicht angelegt werden.");
  }
  if (!setupWriter(w, level) || archive_write_open_fd(w.a, w.fd) != ARCHIVE_OK) {
    // Taken before the abort, which frees the handle holding the error text.
    std::string msg = writeFailed(w);
    zipWriterAbort(w);
    return fail(error, msg);
  }
  return true;
}

// w keeps the address of out, so out must live until the archive is closed or aborted. The packed
// bytes gather in w.buffer and reach out only on a successful close. libarchive holds the address
// of w itself, so w must not be destroyed or replaced underneath it.
bool zipWriterOpenMemory(ZipWriter& w, std::string& out, int level, std::string* error) {
  Utf8Names names;
  zipWriterAbort(w);
  w.memory = &out;
  if (!setupWriter(w, level) ||
      archive_write_open2(w.a, &w, nullptr, memoryWrite, nullptr, nullptr) != ARCHIVE_OK) {
    std::string msg = writeFailed(w);
    zipWriterAbort(w);
    return fail(error, msg);
  }
  return true;
}

bool zipWriterAddData(ZipWriter& w, const std::string& name, std::string_view data, std::string* error) {
  Utf8Names names;
  if (!beginEntry(w, name, static_cast<std::int64_t>(data.size()), std::time(nullptr), error)) return false;
  return endEntry(w, putData(w, data.data(), data.size()), error);
}

bool zipWriterAddFile(ZipWriter& w, const std::string& name, const std::string& file, std::string* error) {
  Utf8Names names;
  if (!w.a || w.failed) return fail(error, writeFailed(w));
  int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat st {};
  // The file is checked before the header is written, so failed stays unset and the archive can
  // take further entries. fstat asks the opened file rather than the path, so size and content
  // belong to the same file.
  if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    if (fd >= 0) ::close(fd);
    return fail(error, "Die Datei " + quoted(file) + " konnte nicht gelesen werden.");
  }
  if (!beginEntry(w, name, static_cast<std::int64_t>(st.st_size), st.st_mtime, error)) {
    ::close(fd);
    return false;
  }
  // The entry's size is announced in its header: the content must be exactly that long.
  bool ok = true;
  // 150000 bytes arrive as 65536, 65536 and 18928 when the reads come back full. A file that grows
  // meanwhile is cut at the announced size; one that shrinks gives a read of 0 and fails.
  std::int64_t left = st.st_size;
  char buf[kBlock];
  while (ok && left > 0) {
    ssize_t n = ::read(fd, buf, static_cast<std::size_t>(std::min<std::int64_t>(left, kBlock)));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0)
      ok = false;
    else {
      ok = putData(w, buf, static_cast<std::size_t>(n));
      left -= n;
    }
  }
  ::close(fd);
  if (!ok) {
    // The header is already in the archive and cannot be taken back, so the whole archive is given
    // up.
    w.failed = true;
    return fail(error, "Die Datei " + quoted(file) +
                           " konnte nicht vollständig in das ZIP-Archiv übernommen werden.");
  }
  return endEntry(w, true, error);
}

bool zipWriterClose(ZipWriter& w, std::string* error) {
  Utf8Names names;
  if (!w.a) return fail(error, "Kein ZIP-Archiv geöffnet.");
  // Closing writes the zip directory at the end, so the archive is complete only after this step.
  bool ok = !w.failed && archive_write_close(w.a) == ARCHIVE_OK;
  std::string msg = ok ? "" : writeFailed(w);
  archive_write_free(w.a);
  w.a = nullptr;
  if (w.memory) {
    // The caller's string changes only here, on success.
    if (ok) *w.memory = std::move(w.buffer);
    w.buffer.clear();
    w.memory = nullptr;
    return ok || fail(error, msg);
  }
  // The same order as in streamToFile: mode, sync, close, then rename. A secret archive stays at
  // 0600 even when the target it replaces was more open.
  ok = ok && ::fchmod(w.fd, w.secret ? 0600 : modeFor(w.target)) == 0 && ::fsync(w.fd) == 0;
  ok = ::close(w.fd) == 0 && ok;
  // Keeps zipWriterAbort from closing this number again, which may belong to another file by then.
  w.fd = -1;
  if (ok && std::rename(w.temp.c_str(), w.target.c_str()) != 0) ok = false;
  if (!ok) {
    ::unlink(w.temp.c_str());
    w.temp.clear();
    return fail(error, msg.empty()
                           ? "Das ZIP-Archiv " + quoted(w.target) + " konnte nicht geschrieben werden."
                           : msg);
  }
  w.temp.clear();
  return true;
}

void zipWriterAbort(ZipWriter& w) {
  Utf8Names names;
  if (w.a) {
    // Freeing an open archive can still write its end to fd or through memoryWrite, so this comes
    // before fd is closed and buffer is cleared.
    archive_write_free(w.a);
    w.a = nullptr;
  }
  if (w.fd >= 0) {
    ::close(w.fd);
    w.fd = -1;
  }
  if (!w.temp.empty()) {
    ::unlink(w.temp.c_str());
    w.temp.clear();
  }
  w.memory = nullptr;
  w.buffer.clear();
  w.failed = false;
}

bool zipCreate(const std::string& path, const std::vector<ZipItem>& items, int level, std::string* error) {
  // When a step fails, w's destructor removes the temporary file and the target stays as it was.
  ZipWriter w;
  return zipWriterOpen(w, path, level, error) && addItems(w, items, error) && zipWriterClose(w, error);
}

bool zipCreateMemory(const std::vector<ZipItem>& items, std::string& out, int level, std::string* error) {
  ZipWriter w;
  return zipWriterOpenMemory(w, out, level, error) && addItems(w, items, error) && zipWriterClose(w, error);
}

}  // namespace rt
