#include "db/backup.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <set>

#include "app/module.h"
#include "app/prefs.h"
#include "app/sys.h"
#include "db/db.h"
#include "db/dbconfig.h"
#include "db/dbcopy.h"
#include "rt/date.h"
#include "rt/db.h"
#include "rt/fs.h"
#include "rt/xml.h"
#include "rt/zip.h"

namespace {

constexpr const char* kKey = "backup";
constexpr long long kBackupTimer = 0;  // window timer of the main window

// How long a periodic backup that found a page's transaction open waits before it looks again.
constexpr std::int64_t kRetryMs = 10000;

struct State {
  bool timerRunning = false;
  bool startPending = false;  // the start backups wait for the main window to be drawn
  bool retrying = false;      // the timer runs at kRetryMs until the waiting backup is made
};

State& st() {
  static State s;
  return s;
}

const char* namePart(std::int64_t kind) {
  return kind == BACKUP_KIND_FILES ? "quv-st-" : "quv-db-";
}

// The number a set's name carries from its eighth character on: at most twenty digits, stopping
// at the first other character; 0 without digits.
std::int64_t stampOf(const std::string& name) {
  std::int64_t n = 0;
  for (std::size_t i = 7; i < name.size() && i < 27; ++i) {
    unsigned char c = static_cast<unsigned char>(name[i]);
    if (!std::isdigit(c)) break;
    if (n > (INT64_MAX - 9) / 10) break;
    n = n * 10 + (c - '0');
  }
  return n;
}

// -1 for names of no set kind; the prefix is compared exactly.
std::int64_t kindOfName(const std::string& name) {
  if (name.compare(0, 7, "quv-st-") == 0) return BACKUP_KIND_FILES;
  if (name.compare(0, 7, "quv-db-") == 0) return BACKUP_KIND_DATABASES;
  return -1;
}

std::int64_t stampFor(const rt::DateTime& t) {
  return std::stoll(rt::dateFormat("%yy%mm%dd%hh%ii%ss", t));
}

void removeQuietly(const std::string& path) {
  if (rt::fsExists(path)) rt::fsDelete(path);
}

// Files SQLite may keep beside a database.
void removeSideFiles(const std::string& path) {
  for (const char* suffix : {"-journal", "-wal", "-shm"}) removeQuietly(path + suffix);
}

// Moves the side files of a database along with it: a log belongs to its file's content.
void moveSideFiles(const std::string& from, const std::string& to) {
  for (const char* suffix : {"-wal", "-shm", "-journal"})
    if (rt::fsExists(from + suffix)) rt::fsMove(from + suffix, to + suffix);
}

// A consistent copy of an open database in a file of its own: VACUUM INTO reads one snapshot,
// the write-ahead log included, so the copy is complete even while the database is in use. The
// copy is the user's alone while it exists: it is made into an empty private file, and its
// journal takes the file's mode.
bool snapshotDatabase(std::int64_t handle, const std::string& target, std::string* error) {
  rt::DbConnection* db = dbConnection(handle);
  if (!db) {
    if (error) *error = "Die Datenbank ist nicht geöffnet.";
    return false;
  }
  removeQuietly(target);
  removeSideFiles(target);
  if (rt::fsWriteFileAtomic(target, "", error, true) && rt::dbExec(*db, "VACUUM INTO ?", {target}, error))
    return true;
  removeQuietly(target);
  removeSideFiles(target);
  return false;
}

// Whether this run works on the meet on the server. The setting may name the server while the run
// works on the local file (started without the server): its set holds that file, as any file's.
bool competitionOnServer() {
  const DB_DATABASE& wk = dbDatabaseWk();
  if (!wk.iServer) return false;
  rt::DbConnection* db = dbIsOpenHandle(wk.iHandle) ? dbConnection(wk.iHandle) : nullptr;
  return !db || rt::dbEngine(*db) == rt::DbEngine::Server;
}

// The name a server meet has in a set: a database file of its own (restored onto the server, or
// onto the file when the desk works on the file by then).
constexpr const char* kServerImage = "Wettkampfdatenbank-vom-Server.mdb";

// A copy of the meet on the server in a database file: the program's own transfer into an empty
// private file, read in one snapshot of the server.
bool snapshotServer(std::int64_t handle, const std::string& target, std::string* error) {
  rt::DbConnection* db = dbConnection(handle);
  std::string e;
  bool ok = false;
  removeQuietly(target);
  removeSideFiles(target);
  if (!db) {
    e = "Die Datenbank ist nicht geöffnet.";
  } else if (rt::fsWriteFileAtomic(target, "", &e, true)) {
    rt::DbHandle file = rt::dbOpen(target, &e);
    bool begun = false;
    ok = file && rt::dbBeginSnapshot(*db, begun, &e) && dbcopyCompetition(*db, *file, e);
    if (begun) rt::dbCommit(*db);
    if (file) rt::dbClose(*file);
  }
  if (!ok) {
    removeQuietly(target);
    removeSideFiles(target);
    if (error) *error = e;
  }
  return ok;
}

// The name of a database's snapshot while a set is written: "<set>.<type>.snapshot".
std::string snapshotName(const std::string& base, const std::string& type) {
  return base + "." + type + ".snapshot";
}

// Whether a name is one the set writer gives its snapshots (or their SQLite side files).
bool isSnapshotName(const std::string& name) {
  if (kindOfName(name) != BACKUP_KIND_DATABASES) return false;
  std::size_t p = 7, digits = 0;
  while (p < name.size() && std::isdigit(static_cast<unsigned char>(name[p]))) ++p, ++digits;
  if (digits == 0 || p + 3 > name.size() || name[p] != '.' ||
      !std::isdigit(static_cast<unsigned char>(name[p + 1])))
    return false;
  std::string rest = name.substr(p + 2);
  for (const char* tail : {".snapshot", ".snapshot-journal", ".snapshot-wal", ".snapshot-shm"})
    if (rest == tail) return true;
  return false;
}

// Whether a name is one the set writer gives an archive or a description: "quv-st-" or "quv-db-",
// digits, ".zip" or ".xml".
bool isSetFileName(const std::string& name) {
  if (kindOfName(name) < 0) return false;
  std::size_t p = 7;
  while (p < name.size() && std::isdigit(static_cast<unsigned char>(name[p]))) ++p;
  if (p == 7) return false;
  const std::string rest = name.substr(p);
  return rest == ".zip" || rest == ".xml";
}

// A set counts only when both of its files can be read: archives of a killed backup, broken or
// lone files never push a good set out.
bool setComplete(const std::string& folder, const std::string& name) {
  std::vector<BACKUP_INIT> list;
  std::vector<rt::ZipEntry> entries;
  return backupReadInit(list, folder + name + ".xml") && rt::zipList(folder + name + ".zip", entries);
}

// Puts a database back that a killed restore left under its temporary names, and removes what
// is left over. Runs before the databases are opened.
void tidyRestore(const std::string& target) {
  if (target.empty()) return;
  const std::string temp = target + ".restore";
  const std::string old = target + ".before-restore";
  removeQuietly(temp);
  removeSideFiles(temp);
  for (const std::string& name : {rt::fsFileName(target), rt::fsFileName(temp)})
    rt::fsRemoveStaleTemps(rt::fsDirName(target), name + ".tmp-");
  if (!rt::fsExists(old)) return;
  if (!rt::fsExists(target)) {
    // Killed between moving the old file aside and putting the restored one in place.
    if (rt::fsMove(old, target)) moveSideFiles(old, target);
    return;
  }
  removeQuietly(old);
  removeSideFiles(old);
}

DB_DATABASE* databaseOfType(std::int64_t type) {
  if (type == 0) return &dbDatabaseVe();
  if (type == 1) return &dbDatabaseWk();
  return nullptr;
}

// Unpacks one entry beside target, so that a failure never touches target.
bool unpackBeside(const std::string& zip, const std::string& entry, const std::string& temp,
                  std::string* error) {
  removeQuietly(temp);
  if (rt::zipExtractFile(zip, entry, temp, error)) return true;
  removeQuietly(temp);
  return false;
}

// Whether a file is a readable, undamaged database.
bool checkDatabaseFile(const std::string& path, std::string* error) {
  rt::DbHandle db = rt::dbOpen(path, error);
  bool ok = false;
  if (db) {
    rt::DbQuery q = rt::dbQuery(*db, "PRAGMA quick_check", {}, error);
    ok = q && rt::dbNext(q) && rt::dbGetText(q, 0) == "ok";
    if (q && !ok && error && error->empty()) *error = "Die Datenbank ist beschädigt: " + rt::dbGetText(q, 0);
    q = rt::DbQuery();
    rt::dbClose(*db);
  }
  removeSideFiles(path);
  if (!ok && error && error->empty()) *error = "Die Datei ist keine gültige Datenbank.";
  return ok;
}

void restoreFailed(const std::string& image, const std::string& detail, const std::string& target) {
  sysMessageAdd(kKey, "Wiederherstellen der gesicherten Datei nicht möglich: " + image, 2);
  if (!detail.empty()) sysMessageAdd(kKey, detail, 2);
  sysMessageAdd(kKey, "Die bisherige Datei " + target + " bleibt unverändert.", 1);
}

// Restores one settings file over its current path.
void restoreFile(const std::string& zip, const BACKUP_INIT& rec, const std::string& target) {
  std::string error;
  if (target.empty()) {
    restoreFailed(rec.zImage, "Für diese Datei ist kein Pfad eingestellt.", target);
    return;
  }
  std::string dir = rt::fsDirName(target);
  if (!dir.empty() && !rt::fsIsDir(dir)) rt::fsMakeDirs(dir);
  // The runtime unpacks through a temporary file in the target's folder and renames it over.
  if (!rt::zipExtractFile(zip, rec.zImage, target, &error)) {
    restoreFailed(rec.zImage, error, target);
    return;
  }
  // The mail accounts hold passwords.
  if (rec.iType == 3) rt::fsSetPrivate(target);
  if (rec.iType == 0) sysCountriesReset();
}

// Restores one database: the entry is unpacked beside the file and checked while the database
// stays open; only then is the database closed, the file replaced and opened again with its
// structure synchronisation. If the restored file cannot be opened the old one is put back.
void restoreDatabase(const std::string& zip, const BACKUP_INIT& rec, std::int64_t type,
                     const std::string& target) {
  DB_DATABASE* d = databaseOfType(type);
  if (!d) return;
  if (target.empty()) {
    restoreFailed(rec.zImage, "Die Datenbank ist nicht geöffnet.", target);
    return;
  }
  const std::string temp = target + ".restore";
  const std::string old = target + ".before-restore";
  std::string error;
  if (!unpackBeside(zip, rec.zImage, temp, &error) || !checkDatabaseFile(temp, &error)) {
    removeQuietly(temp);
    restoreFailed(rec.zImage, error, target);
    return;
  }

  DB_CONNECTION connection = type == 0 ? DB_CLUB : DB_COMPETITION;
  bool wasCurrent = d->iHandle != 0 && dbCurrentConnection() == d->iHandle;
  if (dbIsOpenHandle(d->iHandle)) dbCloseFile(d->iHandle, d->zPath);
  d->iHandle = 0;

  bool hadOld = rt::fsExists(target);
  removeQuietly(old);
  removeSideFiles(old);
  bool moved = !hadOld || rt::fsMove(target, old, &error);
  if (moved && hadOld) {
    // A log left beside the file belongs to the old content, never to the restored one.
    moveSideFiles(target, old);
  }
  if (!moved || !rt::fsMove(temp, target, &error)) {
    removeQuietly(temp);
    if (moved && hadOld) rt::fsMove(old, target);
    restoreFailed(rec.zImage, error, target);
    if (!dbOpenAt(connection, target))
      sysMessageAdd(
          kKey,
          "Die Datenbank konnte nach dem Wiederherstellen der Sicherungskopie nicht neu geladen werden.", 2);
  } else if (dbOpenAt(connection, target)) {
    removeQuietly(old);
    removeSideFiles(old);
  } else {
    // The restored file is refused (a newer layout, say): the old file comes back.
    if (dbIsOpenHandle(d->iHandle)) dbCloseFile(d->iHandle, target);
    d->iHandle = 0;
    removeQuietly(target);
    removeSideFiles(target);
    if (hadOld) {
      rt::fsMove(old, target);
      moveSideFiles(old, target);
    }
    sysMessageAdd(
        kKey, "Die Datenbank konnte nach dem Wiederherstellen der Sicherungskopie nicht neu geladen werden.",
        2);
    if (hadOld && dbOpenAt(connection, target))
      sysMessageAdd(kKey, "Die bisherige Datei " + target + " bleibt unverändert.", 1);
  }
  if (wasCurrent) dbSelect(connection);
}

// Restores a database image into the meet on the server the desk works on: unpacked and checked
// beside the set, then copied in one transaction of the server, which a failure leaves as it was.
// Refused while other desks work on that database.
void restoreIntoServer(const std::string& zip, const BACKUP_INIT& rec) {
  const DB_DATABASE& wk = dbDatabaseWk();
  rt::DbConnection* db = dbIsOpenHandle(wk.iHandle) ? dbConnection(wk.iHandle) : nullptr;
  const std::string where = "Die Wettkampfdatenbank auf dem Server " + wk.zPath + " bleibt unverändert.";
  const auto failed = [&](const std::string& detail) {
    sysMessageAdd(kKey, "Wiederherstellen der gesicherten Datei nicht möglich: " + rec.zImage, 2);
    if (!detail.empty()) sysMessageAdd(kKey, detail, 2);
    sysMessageAdd(kKey, where, 1);
  };
  if (!db) return failed("Die Datenbank auf dem Server ist nicht geöffnet.");
  const std::string temp = zip + "." + std::to_string(rec.iType) + ".restore";
  std::string error;
  if (!unpackBeside(zip, rec.zImage, temp, &error) || !checkDatabaseFile(temp, &error)) {
    removeQuietly(temp);
    return failed(error);
  }
  const std::string others = dbcopyOtherDesks(*db);
  if (!others.empty()) {
    removeQuietly(temp);
    return failed("Mit ihr arbeiten gerade andere Arbeitsplätze (" + others + "); beenden Sie QUV dort zuerst.");
  }
  rt::DbHandle file = rt::dbOpen(temp, &error);
  const bool ok = file && dbcopyHoldsQuv(*file) && dbcopyCompetition(*file, *db, error);
  if (file) rt::dbClose(*file);
  removeQuietly(temp);
  removeSideFiles(temp);
  if (!ok) failed(error.empty() ? "Die Datei ist keine Wettkampfdatenbank von QUV." : error);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Files of a kind

void backupFiles(std::int64_t kind, std::map<std::string, std::string>& out) {
  if (kind == BACKUP_KIND_FILES) {
    out["0"] = prefsStr("Ländercodes-Pfad");
    out["1"] = prefsStr("Textbaustein-Pfad");
    out["2"] = prefsStr("Textbaustein-Pfad-Eigen");
    out["3"] = prefsStr("Mailaccount-Pfad");
  } else if (kind == BACKUP_KIND_DATABASES) {
    out["0"] = dbDatabaseVe().zPath;
    // A competition database on a server is no file of this computer; the server keeps it.
    if (!competitionOnServer()) out["1"] = dbDatabaseWk().zPath;
  }
}

std::string backupCategoryName(std::int64_t kind, std::int64_t type) {
  static const char* const kFiles[] = {"FINA-Ländercodes", "Textbausteine",
                                       "Überschreibungen für Textbausteine", "Mailaccounts"};
  static const char* const kDatabases[] = {"Vereinsdatenbank", "Wettkampfdatenbank"};
  if (kind == BACKUP_KIND_FILES && type >= 0 && type < 4) return kFiles[type];
  if (kind == BACKUP_KIND_DATABASES && type >= 0 && type < 2) return kDatabases[type];
  return "";
}

std::string backupFolder() {
  std::string folder = prefsExpandPath(dbconfigBackup().zPath);
  return folder.empty() ? folder : rt::fsWithSlash(folder);
}

// ---------------------------------------------------------------------------------------------
// Description files

bool backupWriteInit(const std::vector<BACKUP_INIT>& list, const std::string& path) {
  rt::XmlDocument doc = prefsEnvelope("backup");
  rt::XmlNode* root = rt::xmlRoot(doc);
  rt::XmlNode* node = rt::xmlAddChild(root, "list");
  if (!node) return false;
  for (const BACKUP_INIT& rec : list) {
    rt::XmlNode* el = rt::xmlAddChild(node, "element");
    rt::xmlSetText(rt::xmlAddChild(el, "iType"), std::to_string(rec.iType));
    rt::xmlSetText(rt::xmlAddChild(el, "zImage"), rec.zImage);
    rt::xmlSetText(rt::xmlAddChild(el, "zOrigin"), rec.zOrigin);
  }
  rt::XmlWriteOptions options;
  options.indent = false;
  return rt::xmlSave(doc, path, options);
}

bool backupReadInit(std::vector<BACKUP_INIT>& list, const std::string& path) {
  rt::XmlDocument doc;
  if (!rt::xmlParseFile(path, doc)) return false;
  rt::XmlNode* root = rt::xmlRoot(doc);
  if (!root || rt::xmlAttr(root, "type") != "backup") return false;
  rt::XmlNode* first = rt::xmlFirstChild(root);
  if (!first) return false;
  std::vector<BACKUP_INIT> out;
  for (rt::XmlNode* el : rt::xmlChildren(first, "element")) {
    BACKUP_INIT rec;
    std::string type = rt::xmlText(rt::xmlFirstChild(el, "iType"));
    rec.iType = std::strtoll(type.c_str(), nullptr, 10);
    rec.zImage = rt::xmlText(rt::xmlFirstChild(el, "zImage"));
    rec.zOrigin = rt::xmlText(rt::xmlFirstChild(el, "zOrigin"));
    out.push_back(std::move(rec));
  }
  list = std::move(out);
  return true;
}

int backupList(std::vector<BACKUP_SET>& out) {
  std::string folder = backupFolder();
  if (folder.empty() || !rt::fsIsDir(folder)) return 0;
  for (const rt::FsEntry& e : rt::fsList(folder, "*.xml")) {
    if (e.isDir) continue;
    std::int64_t kind = kindOfName(e.name);
    if (kind < 0) continue;  // descriptions of no set kind are not listed
    std::vector<BACKUP_INIT> files;
    if (!backupReadInit(files, folder + e.name) || files.empty()) continue;
    out.push_back(BACKUP_SET{stampOf(e.name), kind, std::move(files)});
  }
  return 1;
}

// ---------------------------------------------------------------------------------------------
// Making a backup

int _backupSave(int kind) {
  std::map<std::string, std::string> files;
  backupFiles(kind, files);
  std::string folder = backupFolder();
  std::string error;
  // A fresh installation has no backup folder yet.
  if (!folder.empty() && !rt::fsIsDir(folder)) rt::fsMakeDirs(folder, &error);

  // Two backups of a kind within one second get the next free second.
  rt::DateTime now = rt::dateNow();
  std::int64_t epoch = rt::dateToEpoch(now);
  std::string base;
  for (int i = 0; i < 3600; ++i) {
    base = folder + namePart(kind) + std::to_string(stampFor(rt::dateFromEpoch(epoch + i)));
    if (!rt::fsExists(base + ".zip") && !rt::fsExists(base + ".xml")) break;
  }
  const std::string zip = base + ".zip";

  // The archive is written under a temporary name and gets its own name only when complete, so
  // a kill leaves no set behind. Every archive holds personal data (the settings archive the
  // mail passwords, the database archive the club's members): it is the user's alone from the
  // first byte.
  rt::ZipWriter w;
  w.secret = true;
  bool opened = !folder.empty() && rt::fsIsDir(folder) && rt::zipWriterOpen(w, zip, 6, &error);
  if (!opened) {
    sysMessageAdd(kKey, "Erzeugen des Sicherungs-Archivs nicht möglich.", 2);
    return 0;
  }

  std::vector<BACKUP_INIT> list;
  std::vector<std::string> temps;
  // A meet on a server goes into the set as a database file made from it; a set without it says so.
  const DB_DATABASE& wk = dbDatabaseWk();
  if (kind == BACKUP_KIND_DATABASES && competitionOnServer()) {
    const std::string snapshot = snapshotName(base, "1");
    temps.push_back(snapshot);
    error.clear();
    if (dbIsOpenHandle(wk.iHandle) && snapshotServer(wk.iHandle, snapshot, &error) &&
        rt::zipWriterAddFile(w, kServerImage, snapshot, &error)) {
      BACKUP_INIT rec;
      rec.iType = 1;
      rec.zImage = kServerImage;
      rec.zOrigin = wk.zPath;
      list.push_back(rec);
    } else {
      sysMessageAdd(kKey, "Die Wettkampfdatenbank auf dem Server " + wk.zPath + " ist nicht in der Sicherungskopie.",
                    2);
      sysMessageAdd(kKey, error.empty() ? "Die Datenbank auf dem Server ist nicht geöffnet." : error, 2);
    }
  }
  // Categories in ascending order ("0" to "3" sort as their numbers).
  for (const auto& [key, path] : files) {
    if (path.empty() || !rt::fsExists(path) || rt::fsIsDir(path)) continue;
    BACKUP_INIT rec;
    rec.iType = std::stoll(key);
    rec.zImage = rt::fsFileName(path);
    rec.zOrigin = path;
    list.push_back(rec);
    error.clear();
    bool added = false;
    DB_DATABASE* d = kind == BACKUP_KIND_DATABASES ? databaseOfType(rec.iType) : nullptr;
    if (d && dbIsOpenHandle(d->iHandle)) {
      std::string snapshot = snapshotName(base, key);
      temps.push_back(snapshot);
      added = snapshotDatabase(d->iHandle, snapshot, &error) &&
              rt::zipWriterAddFile(w, rec.zImage, snapshot, &error);
    } else {
      added = rt::zipWriterAddFile(w, rec.zImage, path, &error);
    }
    if (!added) {
      sysMessageAdd(kKey, "Einbinden der Datei in die Sicherungskopie nicht möglich: " + path, 2);
      if (!error.empty()) sysMessageAdd(kKey, error, 2);
    }
  }
  bool closed = rt::zipWriterClose(w, &error);
  for (const std::string& t : temps) {
    removeQuietly(t);
    removeSideFiles(t);
  }
  if (!closed) {
    sysMessageAdd(kKey, "Erzeugen des Sicherungs-Archivs nicht möglich.", 2);
    return 0;
  }

  backupWriteInit(list, base + ".xml");
  backupPrune();
  sysCallHooks("BackupSaved");
  sysMessageAdd(kKey, "Neue Sicherungskopie erzeugt: " + base, 1);
  return 1;
}

int backupPrune() {
  std::string folder = backupFolder();
  if (folder.empty() || !rt::fsIsDir(folder)) return 0;
  std::int64_t keep = std::max<std::int64_t>(1, dbconfigBackup().iMax);
  std::vector<std::pair<std::int64_t, std::string>> sets[2];
  for (const rt::FsEntry& e : rt::fsList(folder, "*.zip")) {
    if (e.isDir) continue;
    std::string name = e.name.substr(0, e.name.size() - 4);
    std::int64_t kind = kindOfName(name);
    if (kind < 0 || !setComplete(folder, name)) continue;
    sets[kind].emplace_back(stampOf(name), name);
  }
  for (auto& group : sets) {
    if (static_cast<std::int64_t>(group.size()) <= keep) continue;
    std::sort(group.begin(), group.end());
    std::size_t surplus = group.size() - static_cast<std::size_t>(keep);
    for (std::size_t i = 0; i < surplus; ++i) {
      rt::fsDelete(folder + group[i].second + ".zip");
      rt::fsDelete(folder + group[i].second + ".xml");
    }
  }
  return 1;
}

// ---------------------------------------------------------------------------------------------
// Restore

int _backupRestore(int kind, std::int64_t stamp, std::int64_t type) {
  std::map<std::string, std::string> files;
  backupFiles(kind, files);
  std::string base = backupFolder() + namePart(kind) + std::to_string(stamp);
  std::vector<BACKUP_INIT> list;
  if (!backupReadInit(list, base + ".xml")) {
    sysMessageAdd(kKey, "Lesen der Initialisierungsdatei zur Sicherungskopie nicht möglich: " + base + ".xml",
                  2);
    return 0;
  }
  const std::string zip = base + ".zip";
  std::vector<rt::ZipEntry> entries;
  std::string error;
  if (!rt::zipList(zip, entries, &error)) {
    sysMessageAdd(kKey, "Lesen des Sicherungs-Archivs nicht möglich.", 2);
    if (rt::fsExists(zip) && !error.empty()) sysMessageAdd(kKey, error, 2);
    sysMessageAdd(kKey, "Es wurde keine Datei verändert.", 1);
    return 0;
  }

  // Edits held in memory reach their files first, so the reload below neither loses nor
  // duplicates them.
  sysCallHooks("ExternalFileSave");

  for (const rt::ZipEntry& entry : entries) {
    if (entry.isDir) continue;
    auto rec = std::find_if(list.begin(), list.end(), [&](const BACKUP_INIT& r) {
      return r.zImage == entry.name && (type == -1 || r.iType == type);
    });
    if (rec == list.end()) continue;
    std::string target = files.count(std::to_string(rec->iType)) ? files[std::to_string(rec->iType)] : "";
    if (kind == BACKUP_KIND_FILES) {
      if (rec->iType >= 0 && rec->iType <= 3) restoreFile(zip, *rec, target);
    } else if (kind == BACKUP_KIND_DATABASES) {
      if (rec->iType == 1 && competitionOnServer())
        restoreIntoServer(zip, *rec);
      else if (rec->iType == 0 || rec->iType == 1)
        restoreDatabase(zip, *rec, rec->iType, target);
    }
  }

  sysMessageAdd(kKey, "Der Wiederherstellungsvorgang ist abgeschlossen.", 16);
  sysCallHooks("ExternalFileOpen");
  return 1;
}

// ---------------------------------------------------------------------------------------------
// Backups at start and on the timer

namespace {
// The periodic database backup at the interval of the settings (none at 0).
void startInterval() {
  State& s = st();
  s.retrying = false;
  const std::int64_t minutes = std::min<std::int64_t>(dbconfigBackup().iDbInterval, 35000);
  if (minutes > 0) {
    s.timerRunning = sysTimerStart(kBackupTimer, minutes * 60000, [] { backupOnTimer(); });
  } else {
    if (s.timerRunning) sysTimerStop(kBackupTimer);
    s.timerRunning = false;
  }
}
}  // namespace

int backupAtStart() {
  sysStatus("Sicherungskopien erzeugen...");
  DBCONFIG_BACKUP& c = dbconfigBackup();
  if (c.iDbInterval >= 1 && c.iDbInterval <= 4) c.iDbInterval = 5;
  if (c.iMax > 20) c.iMax = 20;
  if (c.iMax < 1) c.iMax = 1;
  if (c.iFileStart) {
    _backupSave(0);
    sysMessageShow("Sicherungskopie", kKey, -1, 1, 1, "OK");
  }
  if (c.iDbStart || c.iDbInterval > 0) {
    _backupSave(1);
    sysMessageShow("Sicherungskopie", kKey, -1, 1, 1, "OK");
  }
  if (c.iDbInterval > 0) {
    backupReset();
    startInterval();
  }
  // The backups are done: the status line no longer says they are being made.
  sysStatus(" ");
  return 0;
}

int backupOnTimer() {
  // Background work never runs inside a transaction a page holds open (a box of its save waits):
  // the backup is made at a tick shortly after it has ended.
  if (dbInTransaction()) {
    if (!st().retrying) {
      st().retrying = true;
      st().timerRunning = sysTimerStart(kBackupTimer, kRetryMs, [] { backupOnTimer(); });
    }
    return 0;
  }
  if (st().retrying) startInterval();
  sysStatus("Datenbanksicherungen werden erzeugt...");
  _backupSave(1);
  sysStatus(" ");
  // A failed backup is said (a tick's box waits for the user's next command); a good one says
  // nothing, and its lines do not pile up for the next box.
  sysMessageShow("Sicherungskopie", kKey, -1, 1, 1, "OK");
  return 0;
}

namespace {
void runPendingStartBackups() {
  if (!st().startPending) return;
  st().startPending = false;
  backupAtStart();
}
}  // namespace

void backupHookStartFinished() {
  // Once the main window is shown and drawn: the backups of large files take their time, and the
  // window would wait for them. A program closed before then makes them before its databases close.
  st().startPending = true;
  if (!sysTimerStart(kBackupTimer, 100, [] {
        // A page's transaction is open: the backups wait for its end.
        if (dbInTransaction()) return;
        sysTimerStop(kBackupTimer);
        runPendingStartBackups();
      }))
    runPendingStartBackups();
}

void backupHookBeforeDbFree() {
  if (!st().startPending) return;
  sysTimerStop(kBackupTimer);
  runPendingStartBackups();
}

void backupRemoveLeftovers() {
  // Temporary files of safe writes in the program's own data folder (settings, configuration,
  // templates, mail accounts), and beside the program's files wherever the settings put them.
  rt::fsRemoveStaleTemps(prefsExpandPath("%ANWENDUNGSDATEN%"));
  for (const char* key : {"Einstellungsdatei-Pfad", "Datenbankkonfigurationsdatei-Pfad", "Mailaccount-Pfad",
                          "Textbaustein-Pfad", "Textbaustein-Pfad-Eigen", "Ländercodes-Pfad"}) {
    std::string path = prefsStr(key);
    if (!path.empty()) rt::fsRemoveStaleTemps(rt::fsDirName(path), rt::fsFileName(path) + ".tmp-");
  }
  // Partial downloads of an update.
  rt::fsRemoveStaleTemps(prefsExpandPath("%ANWENDUNGSDATEN%") + "update/", "update-");

  // Backup folder: archives of a set being written, snapshots of the databases, and the halves
  // of sets a kill left (an archive without its description or the other way round, an archive
  // or description that cannot be read, the empty archives an older version made before filling
  // them). A set whose two files both read is never touched.
  std::string folder = backupFolder();
  if (!folder.empty() && rt::fsIsDir(folder)) {
    std::set<std::string> sets;
    for (const rt::FsEntry& e : rt::fsList(folder)) {
      if (e.isDir || kindOfName(e.name) < 0) continue;
      const std::string path = folder + e.name;
      bool temporary =
          e.name.find(".zip.tmp-") != std::string::npos || e.name.find(".xml.tmp-") != std::string::npos;
      if (temporary || isSnapshotName(e.name))
        removeQuietly(path);
      else if (isSetFileName(e.name))
        sets.insert(rt::fsBaseName(e.name));
    }
    for (const std::string& name : sets)
      if (!setComplete(folder, name)) {
        removeQuietly(folder + name + ".zip");
        removeQuietly(folder + name + ".xml");
      }
  }

  // Files of a restore that did not finish.
  for (DB_DATABASE* d : {&dbDatabaseVe(), &dbDatabaseWk()}) tidyRestore(prefsExpandPath(d->zFile));
}

void backupHookBeforeDbInit() {
  backupRemoveLeftovers();
}

void backupRegister() {
  sysRegisterProc("_backupSave()", &_backupSave);
  sysRegisterProc("_backupRestore()", &_backupRestore);
}

namespace {
const SysModuleHook kHooks[] = {{SysEvent::BeforeDbInit, &backupHookBeforeDbInit},
                                {SysEvent::StartFinished, &backupHookStartFinished},
                                {SysEvent::BeforeDbFree, &backupHookBeforeDbFree}};
}  // namespace

extern const SysModule backupModule;
const SysModule backupModule = {{}, kHooks, nullptr, &backupRegister};

void backupReset() {
  State& s = st();
  if (s.timerRunning || s.startPending) sysTimerStop(kBackupTimer);
  s.timerRunning = false;
  s.startPending = false;
  s.retrying = false;
}
