// Applying an update archive: content list, backups, unpacking, restore on failure.
#include "updater/apply.h"

#include <map>
#include <vector>

#include "rt/fs.h"
#include "rt/xml.h"
#include "rt/zip.h"
#include "updater/manager.h"

namespace {

constexpr const char* kBackupFolder = "update-backup";
constexpr const char* kBadPath = "Unzulässiger Pfad in den Aktualisierungs-Inhalten: ";

struct UPD_ENTRY {
  int iKind = 0;  // 0 step, 1 dir
  std::string zFrom, zTo, zAdd, zDel;
};

// What the apply pass did to folders, undone in reverse order when the update fails: a folder that
// a "dir" entry moved aside (put back), or one this run created (removed with what it holds).
struct UPD_MOVED {
  std::string zDel;     // as the list names it; empty for a created folder
  std::string zPath;
  std::string zBackup;  // empty for a created folder
};

// Content lists name folders with "\"; here the separator is "/".
std::string slashes(std::string path) {
  for (char& c : path)
    if (c == '\\') c = '/';
  return path;
}

// A relative path without ".." parts (no absolute path, no drive letter).
bool plainRelative(const std::string& path) {
  std::string p = slashes(path);
  if (!p.empty() && p.front() == '/') return false;
  if (p.size() >= 2 && p[1] == ':') return false;
  std::size_t pos = 0;
  while (pos <= p.size()) {
    std::size_t end = p.find('/', pos);
    if (end == std::string::npos) end = p.size();
    if (p.compare(pos, end - pos, "..") == 0 && end - pos == 2) return false;
    pos = end + 1;
  }
  return true;
}

// Whether the path, with the links that exist now followed, stays in the installation folder;
// the folder itself counts only when self is allowed.
bool staysInside(const std::string& installDir, const std::string& path, bool self) {
  if (!plainRelative(path)) return false;
  std::string base = rt::fsResolve(installDir);
  std::string full = rt::fsResolve(installDir + slashes(path));
  if (base.empty() || full.empty()) return false;
  if (full == base) return self;
  std::string prefix = base == "/" ? base : base + "/";
  return full.compare(0, prefix.size(), prefix) == 0;
}

// Every path of the list is checked before anything is touched; each refused one is logged.
bool pathsAllowed(const std::vector<UPD_ENTRY>& entries, const std::string& installDir) {
  bool ok = true;
  auto refuse = [&](const std::string& path) {
    addLogLine(2, kBadPath + path);
    ok = false;
  };
  for (const UPD_ENTRY& e : entries) {
    if (e.iKind == 0) {
      if (e.zFrom.empty() || !plainRelative(e.zFrom)) refuse(e.zFrom);
      if (!staysInside(installDir, e.zTo, false)) refuse(e.zTo);
    } else {
      if (!e.zDel.empty() && !staysInside(installDir, e.zDel, false)) refuse(e.zDel);
      if (!e.zAdd.empty() && !staysInside(installDir, e.zAdd, true)) refuse(e.zAdd);
    }
  }
  return ok;
}

// "One level, trailing blanks and slashes dropped".
std::string trimFolder(std::string path) {
  while (!path.empty() && (path.back() == ' ' || path.back() == '/' || path.back() == '\\')) path.pop_back();
  return path;
}

// A name in the backup folder that is not taken yet, for a folder moved aside.
std::string freeBackupName(const std::string& backupDir, const std::string& name) {
  std::string candidate = backupDir + name;
  for (int n = 2; rt::fsExists(candidate) || rt::fsIsDir(candidate); ++n) candidate = backupDir + name + "." + std::to_string(n);
  return candidate;
}

// The topmost folder of the relative folder path that does not exist yet (full path), or "".
std::string firstMissing(const std::string& installDir, const std::string& folder) {
  std::string path = installDir;
  std::size_t pos = 0;
  while (pos < folder.size()) {
    std::size_t end = folder.find('/', pos);
    if (end == std::string::npos) end = folder.size();
    if (end > pos) {
      path += folder.substr(pos, end - pos);
      if (!rt::fsExists(path) && !rt::fsIsDir(path)) return path;
      path += '/';
    }
    pos = end + 1;
  }
  return {};
}

void logAbort(const std::string& what) {
  addLogLine(2, "Aktualisierung fehlgeschlagen für " + what);
  addLogLine(3, "Aktualisierung wird abgebrochen");
}

}  // namespace

std::string flattenBackupName(const std::string& path) {
  std::string out;
  for (char c : path) {
    if (c == '\\' || c == '/')
      out += "--_--";
    else
      out += c;
  }
  return out;
}

int applyUpdate(const std::string& archive) { return applyUpdate(archive, updateFolder(), installFolder()); }

int applyUpdate(const std::string& archive, const std::string& updateDirIn, const std::string& installDirIn) {
  const std::string updateDir = rt::fsWithSlash(updateDirIn);
  const std::string installDir = rt::fsWithSlash(installDirIn);
  addLogLine(3, "Start der Aktualisierung");
  addLogLine(0, "Lese Aktualisierungs-Inhalte");

  std::vector<rt::ZipEntry> listed;
  if (!rt::zipList(archive, listed)) {
    addLogLine(2, "Die Aktualisierungs-Datei konnte nicht gelesen werden.");
    return 0;
  }
  const std::string contentFile = updateDir + kUpdContentList;
  if (!rt::fsMakeDirPrivate(updateDir) || !rt::zipExtractFile(archive, kUpdContentList, contentFile)) {
    addLogLine(2, "Die Aktualisierungs-Inhalte konnten nicht gefunden werden.");
    return 0;
  }
  std::vector<UPD_ENTRY> entries;
  {
    rt::XmlDocument doc;
    if (!rt::xmlParseFile(contentFile, doc)) {
      addLogLine(2, "Die Datei der Aktualisierungs-Inhalte konnte nicht gelesen werden.");
      return 0;
    }
    rt::XmlNode* root = rt::xmlRoot(doc);
    if (!root || rt::xmlAttr(root, "type") != "updtcontent") {
      addLogLine(2, "Die Datei der Aktualisierungs-Inhalte hat den falschen Dateityp.");
      return 0;
    }
    for (rt::XmlNode* child : rt::xmlChildren(root)) {
      UPD_ENTRY e;
      if (rt::xmlName(child) == "step") {
        e.iKind = 0;
        e.zFrom = rt::xmlAttr(child, "from");
        e.zTo = rt::xmlAttr(child, "to");
      } else if (rt::xmlName(child) == "dir") {
        e.iKind = 1;
        e.zAdd = rt::xmlAttr(child, "add");
        e.zDel = rt::xmlAttr(child, "del");
      } else {
        continue;
      }
      entries.push_back(std::move(e));
    }
  }
  if (!pathsAllowed(entries, installDir)) return 0;

  const int n = static_cast<int>(entries.size());
  int total = 2 * n + 1;
  int done = 0;
  const std::string backupDir = updateDir + kBackupFolder + "/";
  rt::fsMakeDirs(backupDir);

  // Backup pass. The backups of this run by name, so that a stale file from an earlier run is
  // never taken for one, and two targets of the same flattened name never share a backup.
  std::map<std::string, std::string> backupOf;  // backup name -> target
  bool failed = false;
  bool applied = false;
  for (const UPD_ENTRY& e : entries) {
    if (e.iKind != 0) continue;
    ++done;
    const std::string target = installDir + slashes(e.zTo);
    if (!rt::fsExists(target) || rt::fsIsDir(target)) continue;
    addLogLine(0, "Erzeuge Sicherungskopie für " + e.zTo);
    updateShowProgress(done, total);
    const std::string name = flattenBackupName(e.zTo);
    auto known = backupOf.find(name);
    bool ok = known != backupOf.end() ? slashes(known->second) == slashes(e.zTo)
                                      : rt::fsCopy(target, backupDir + name, true);
    if (!ok) {
      // Without its backup the file could not be put back: nothing is changed.
      addLogLine(2, "Sicherungskopie fehlgeschlagen für " + e.zTo);
      addLogLine(3, "Aktualisierung wird abgebrochen");
      failed = true;
      break;
    }
    backupOf.emplace(name, e.zTo);
  }

  // Apply pass; it stops at the first entry that fails.
  std::vector<UPD_MOVED> moved;
  if (!failed) {
    applied = true;
    for (const UPD_ENTRY& e : entries) {
      ++done;
      updateShowProgress(done, total);
      if (e.iKind == 1) {
        if (!e.zDel.empty()) {
          addLogLine(0, "Lösche Verzeichnis " + e.zDel);
          // The folder is moved aside, so that a failed update can put it back.
          std::string path = installDir + slashes(e.zDel);
          while (path.size() > installDir.size() && path.back() == '/') path.pop_back();
          if (rt::fsExists(path)) {
            std::string backup = freeBackupName(backupDir, flattenBackupName(path.substr(installDir.size())));
            if (!rt::fsMove(path, backup)) {
              logAbort(e.zDel);
              failed = true;
              break;
            }
            moved.push_back(UPD_MOVED{e.zDel, path, backup});
          }
        }
        if (!e.zAdd.empty()) {
          addLogLine(0, "Erzeuge Verzeichnis " + e.zAdd);
          std::string path = trimFolder(slashes(e.zAdd));
          if (!path.empty()) {
            std::string created = firstMissing(installDir, path);
            if (!created.empty()) moved.push_back(UPD_MOVED{"", created, ""});
            rt::fsMakeDirs(installDir + path);
          }
        }
        continue;
      }
      addLogLine(0, "Entpacke Aktualisierung für " + e.zTo);
      if (!rt::zipExtractFile(archive, e.zFrom, installDir + slashes(e.zTo))) {
        logAbort(e.zTo);
        failed = true;
        break;
      }
    }
  }

  // Restore pass: folders moved aside come back first (last moved first), then the files.
  bool restoreFailed = false;
  if (failed && applied) {
    total += n;
    for (auto it = moved.rbegin(); it != moved.rend(); ++it) {
      if (it->zBackup.empty()) {
        const std::string name = it->zPath.substr(installDir.size());
        addLogLine(0, "Lösche erzeugtes Verzeichnis " + name);
        if (rt::fsIsDir(it->zPath) && !rt::fsDeleteTree(it->zPath))
          addLogLine(2, "Löschung fehlgeschlagen für Verzeichnis " + name);
        continue;
      }
      ++done;
      addLogLine(0, "Stelle Sicherungskopie wieder her für " + it->zDel);
      updateShowProgress(done, total);
      bool gone = !rt::fsExists(it->zPath) || rt::fsDeleteTree(it->zPath);
      if (!gone || !rt::fsMove(it->zBackup, it->zPath)) {
        addLogLine(2, "Wiederherstellung der Sicherungskopie fehlgeschlagen für " + it->zDel);
        restoreFailed = true;
      }
    }
    for (const UPD_ENTRY& e : entries) {
      if (e.iKind != 0) continue;
      ++done;
      const std::string name = flattenBackupName(e.zTo);
      if (!backupOf.count(name)) {
        addLogLine(1, "Sicherungskopie nicht gefunden von " + e.zTo);
        continue;
      }
      addLogLine(0, "Stelle Sicherungskopie wieder her für " + e.zTo);
      updateShowProgress(done, total);
      if (!rt::fsCopy(backupDir + name, installDir + slashes(e.zTo), true)) {
        addLogLine(2, "Wiederherstellung der Sicherungskopie fehlgeschlagen für " + e.zTo);
        restoreFailed = true;
      }
    }
  }

  ++done;
  if (restoreFailed) {
    // They are the only copies of what could not be put back.
    addLogLine(1, "Die Sicherungskopien bleiben erhalten in " + backupDir);
    return 0;
  }
  addLogLine(0, "Lösche Sicherungskopien");
  updateShowProgress(done, total);
  if (!rt::fsDeleteTree(backupDir)) addLogLine(2, "Löschung der Sicherungskopien fehlgeschlagen");
  return failed ? 0 : 1;
}
