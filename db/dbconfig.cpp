// Database configuration: the file "quv-dbconfig.xml", its defaults and the takeover of older settings.
#include "db/dbconfig.h"

#include <cstdlib>

#include "app/misc.h"
#include "app/prefs.h"
#include "app/sys.h"
#include "db/backup.h"
#include "db/db.h"
#include "rt/fs.h"
#include "rt/xml.h"

namespace {

// Keeps the settings for the club and competition databases, the backups and the protocol file,
// and moves them between memory and an XML file whose path comes from the preferences. The
// database settings live in the two DB_DATABASE records, while the backup settings, the known flag
// and the cloud page's functions live in one static State. Reading fills a separate Values and
// commits it only after the checks have passed; otherwise the known settings stay, or the defaults
// are set when there are none. Hooks drive the takeover of older preferences, the reading and the
// writing. A restore first saves the present state as a backup of its own.
constexpr const char* kDefaultClubFile = "%ANWENDUNGSDATEN%QUV.MDB";
constexpr const char* kDefaultCompetitionFile = "%ANWENDUNGSDATEN%QUV-WK.MDB";
constexpr const char* kDefaultBackupPath = "%ANWENDUNGSDATEN%backup/";
constexpr const char* kDefaultProtocolFile = "%ANWENDUNGSDATEN%PROTOKOLL.TXT";

struct State {
  DBCONFIG_BACKUP backup;
  // Whether configuration values are known (read, taken over or defaulted); until then the club
  // database path counts as empty.
  bool known = false;
  // Default-constructed until dbconfigSetCloudAccess runs, and again after dbconfigReset.
  DbconfigCloudAccess cloud;
};

// The object is built on the first call, so it is ready even for code that runs during static
// initialisation.
State& st() {
  static State s;
  return s;
}

// Everything the file holds, to read into before it is accepted.
struct Values {
  std::string veFile, wkFile, logFile;
  std::int64_t cloudActive = 0, cloudType = 0, cloudPort = 0, cloudRevision = 0;
  std::string cloudServer, cloudUser, cloudPass;
  // The competition database on a PostgreSQL server.
  std::int64_t server = 0, serverPort = 5432;
  std::string serverHost, serverDatabase, serverUser, serverPass;
  DBCONFIG_BACKUP backup;
};

// Snapshot of the live settings, the base that dbconfigRead and migrateTakeOverPrefs write over.
// What they do not replace goes back unchanged through commit, so a new setting has to be added to
// both functions or it is lost on the way.
Values current() {
  const DB_DATABASE& ve = dbDatabaseVe();
  Values v;
  v.veFile = ve.zFile;
  v.cloudActive = ve.iCloudActive;
  v.cloudType = ve.iCloudType;
  v.cloudServer = ve.zCloudServer;
  v.cloudUser = ve.zCloudUser;
  v.cloudPass = ve.zCloudPass;
  v.cloudPort = ve.iCloudPort;
  v.cloudRevision = ve.iCloudRevision;
  const DB_DATABASE& wk = dbDatabaseWk();
  v.wkFile = wk.zFile;
  v.server = wk.iServer;
  v.serverHost = wk.zServerHost;
  v.serverPort = wk.iServerPort;
  v.serverDatabase = wk.zServerDatabase;
  v.serverUser = wk.zServerUser;
  v.serverPass = wk.zServerPass;
  v.logFile = dbProtocolFile();
  v.backup = st().backup;
  return v;
}

// Counterpart of current: overwrites the live settings with the whole set. It leaves the known
// flag alone; the callers set it according to what they took over.
void commit(const Values& v) {
  DB_DATABASE& ve = dbDatabaseVe();
  ve.zFile = v.veFile;
  ve.iCloudActive = v.cloudActive;
  ve.iCloudType = v.cloudType;
  ve.zCloudServer = v.cloudServer;
  ve.zCloudUser = v.cloudUser;
  ve.zCloudPass = v.cloudPass;
  ve.iCloudPort = v.cloudPort;
  ve.iCloudRevision = v.cloudRevision;
  DB_DATABASE& wk = dbDatabaseWk();
  wk.zFile = v.wkFile;
  wk.iServer = v.server;
  wk.zServerHost = v.serverHost;
  wk.iServerPort = v.serverPort;
  wk.zServerDatabase = v.serverDatabase;
  wk.zServerUser = v.serverUser;
  wk.zServerPass = v.serverPass;
  dbSetProtocolFile(v.logFile);
  st().backup = v.backup;
}

// A file that could not be taken: the values known so far stay, the defaults when none are.
// Returns whether the defaults were set.
bool treatAsMissing() {
  // Example: if a first read succeeded and a later one finds the file damaged, the values of the
  // first read remain in force instead of the defaults.
  if (st().known) return false;
  dbconfigDefaults();
  return true;
}

// An unusable file is kept beside itself, since the end of the run writes the configuration over it.
void rejectFile(const std::string& path, const std::string& reason) {
  treatAsMissing();
  sysMessageAdd("externalfiles", "Die Datenbankkonfiguration " + path + " wurde nicht gelesen: " + reason, 4);
  // The original stays in place as well, and the second message appears only when the copy
  // succeeded.
  if (rt::fsCopy(path, path + ".bak", true))
    sysMessageAdd("externalfiles", "Die Datei bleibt als " + path + ".bak erhalten.", 4);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Configuration in memory and its file

DBCONFIG_BACKUP& dbconfigBackup() {
  // Hands out the live settings, not a copy: a change counts at once and reaches the file with the
  // next dbconfigWrite.
  return st().backup;
}

void dbconfigSetCloudAccess(DbconfigCloudAccess access) {
  st().cloud = std::move(access);
}

const DbconfigCloudAccess& dbconfigCloudAccess() {
  return st().cloud;
}

int dbconfigDefaults() {
  DB_DATABASE& ve = dbDatabaseVe();
  ve.zFile = kDefaultClubFile;
  ve.iCloudActive = 0;
  ve.iCloudType = 0;
  ve.zCloudServer.clear();
  ve.zCloudUser.clear();
  ve.zCloudPass.clear();
  ve.iCloudPort = 21;
  DB_DATABASE& wk = dbDatabaseWk();
  wk.zFile = kDefaultCompetitionFile;
  wk.iServer = 0;
  wk.zServerHost.clear();
  wk.iServerPort = 5432;
  wk.zServerDatabase.clear();
  wk.zServerUser.clear();
  wk.zServerPass.clear();
  DBCONFIG_BACKUP& b = st().backup;
  b.zPath = kDefaultBackupPath;
  b.iFileStart = 1;
  b.iDbStart = 1;
  // Both values satisfy dbconfigCheckBackup: five sets lie within 1 to 20, and interval 0 means no
  // periodic backup.
  b.iMax = 5;
  b.iDbInterval = 0;
  dbSetProtocolFile(kDefaultProtocolFile);
  // From here on a missing or rejected file no longer resets anything, see treatAsMissing.
  st().known = true;
  return 0;
}

// Returns 0 in every case, so the result does not tell whether the file was accepted. A missing
// path or file is passed over silently, whereas a file that exists but cannot be used is reported
// and copied aside by rejectFile.
int dbconfigRead() {
  std::string path = prefsStr("Datenbankkonfigurationsdatei-Pfad");
  if (path.empty() || !rt::fsExists(path)) {
    treatAsMissing();
    return 0;
  }
  rt::XmlDocument doc;
  std::string error;
  if (!rt::xmlParseFile(path, doc, &error)) {
    rejectFile(path, error.empty() ? "Die Datei kann nicht gelesen werden." : error);
    return 0;
  }
  rt::XmlNode* root = rt::xmlRoot(doc);
  // The null test has to come first because the other two use the root. A root of the right type
  // without any child is rejected too.
  if (!root || rt::xmlAttr(root, "type") != "dbconfig" || !rt::xmlFirstChild(root)) {
    rejectFile(path, "Die Datei ist keine Datenbankkonfiguration.");
    return 0;
  }
  // An element absent from the file keeps the value held in memory: without "wk", for example, the
  // competition database settings stay as they are. The defaults are not applied first.
  Values v = current();
  // The file itself must name the club database.
  v.veFile.clear();
  // The order of the elements does not matter and unknown names are skipped. If a name occurs
  // twice, the later element overwrites the earlier one. An element that is present replaces all
  // of its fields, not only those whose attributes are written.
  for (rt::XmlNode* el : rt::xmlChildren(root)) {
    const std::string& name = rt::xmlName(el);
    auto text = [el](const char* attr) { return rt::xmlAttr(el, attr); };
    auto number = [el](const char* attr) { return miscTextToInt(rt::xmlAttr(el, attr)); };
    if (name == "ve") {
      v.veFile = text("file");
      v.cloudActive = number("clouddb-active");
      v.cloudType = number("clouddb-type");
      v.cloudServer = text("clouddb-server");
      v.cloudUser = text("clouddb-user");
      v.cloudPass = text("clouddb-pass");
      v.cloudPort = number("clouddb-port");
      v.cloudRevision = number("clouddb-revision");
    } else if (name == "wk") {
      v.wkFile = text("file");
      // A file of an older version names no server: the local file, as before.
      v.server = number("server") == 1 ? 1 : 0;
      v.serverHost = text("server-host");
      const std::string port = text("server-port");
      // Only an empty text gives the default 5432; any other text goes through the number
      // conversion, so a written 0 is not replaced by the default.
      v.serverPort = port.empty() ? 5432 : number("server-port");
      v.serverDatabase = text("server-database");
      v.serverUser = text("server-user");
      v.serverPass = text("server-pass");
    } else if (name == "backup") {
      v.backup.zPath = text("path");
      v.backup.iFileStart = number("filestart");
      v.backup.iDbStart = number("dbstart");
      v.backup.iDbInterval = number("dbinterval");
      v.backup.iMax = number("max");
    } else if (name == "log") {
      v.logFile = text("file");
    }
  }
  // Without a club database the program could not start.
  if (v.veFile.empty()) {
    rejectFile(path, "Der Pfad für die Vereinsdatenbank fehlt.");
    return 0;
  }
  // The first point at which the file's values touch the live settings; every rejection above
  // returns before it, so a half-read file is never mixed in.
  commit(v);
  st().known = true;
  return 0;
}

// Returns 1 when the file was written, 0 when no path is set or the writing failed. Element and
// attribute names must match those in dbconfigRead, since a renamed one would be ignored or read
// as empty there.
int dbconfigWrite() {
  std::string path = prefsStr("Datenbankkonfigurationsdatei-Pfad");
  if (path.empty()) return 0;
  const DB_DATABASE& ve = dbDatabaseVe();
  const DBCONFIG_BACKUP& b = st().backup;
  // dbconfigRead accepts the file only if the root's type attribute is "dbconfig".
  rt::XmlDocument doc = prefsEnvelope("dbconfig");
  rt::XmlNode* root = rt::xmlRoot(doc);
  rt::XmlNode* el = rt::xmlAddChild(root, "ve");
  rt::xmlSetAttr(el, "file", ve.zFile);
  rt::xmlSetAttr(el, "clouddb-active", std::to_string(ve.iCloudActive));
  rt::xmlSetAttr(el, "clouddb-type", std::to_string(ve.iCloudType));
  rt::xmlSetAttr(el, "clouddb-server", ve.zCloudServer);
  rt::xmlSetAttr(el, "clouddb-user", ve.zCloudUser);
  rt::xmlSetAttr(el, "clouddb-pass", ve.zCloudPass);
  rt::xmlSetAttr(el, "clouddb-port", std::to_string(ve.iCloudPort));
  rt::xmlSetAttr(el, "clouddb-revision", std::to_string(ve.iCloudRevision));
  el = rt::xmlAddChild(root, "wk");
  const DB_DATABASE& wk = dbDatabaseWk();
  rt::xmlSetAttr(el, "file", wk.zFile);
  rt::xmlSetAttr(el, "server", std::to_string(wk.iServer));
  rt::xmlSetAttr(el, "server-host", wk.zServerHost);
  rt::xmlSetAttr(el, "server-port", std::to_string(wk.iServerPort));
  rt::xmlSetAttr(el, "server-database", wk.zServerDatabase);
  rt::xmlSetAttr(el, "server-user", wk.zServerUser);
  rt::xmlSetAttr(el, "server-pass", wk.zServerPass);
  el = rt::xmlAddChild(root, "backup");
  rt::xmlSetAttr(el, "path", b.zPath);
  rt::xmlSetAttr(el, "filestart", std::to_string(b.iFileStart));
  rt::xmlSetAttr(el, "dbstart", std::to_string(b.iDbStart));
  rt::xmlSetAttr(el, "dbinterval", std::to_string(b.iDbInterval));
  rt::xmlSetAttr(el, "max", std::to_string(b.iMax));
  el = rt::xmlAddChild(root, "log");
  rt::xmlSetAttr(el, "file", dbProtocolFile());
  rt::XmlWriteOptions options;
  options.indent = true;
  // The file holds the cloud and database server passwords: it is the user's alone.
  return sysWriteFile(path, rt::xmlSerialize(doc, options), true) ? 1 : 0;
}

// Takes paths and backup settings from the older preferences. The cloud and server settings are
// not among them and pass through unchanged from current.
int migrateTakeOverPrefs() {
  Values v = current();
  v.veFile = prefsStr("Datenbank-Ve-Pfad", 0, "", 1);
  v.wkFile = prefsStr("Datenbank-Wk-Pfad", 0, "", 1);
  v.backup.zPath = prefsStr("Backup-Pfad", 0, "", 1);
  v.backup.iFileStart = prefsInt("Backup-Daten");
  v.backup.iDbStart = prefsInt("Backup-Datenbank-Start");
  v.backup.iDbInterval = prefsInt("Backup-Datenbank-Intervall");
  v.backup.iMax = prefsInt("Backup-Maximal");
  v.logFile = prefsStr("Datenbank-Protokoll-Pfad", 0, "", 1);
  commit(v);
  // Without a club database path the settings count as unknown, even if they were known before, so
  // a following dbconfigRead that finds no file sets the defaults.
  st().known = !v.veFile.empty();
  return 0;
}

// Returns one message per violated rule, so both can appear together; an empty list means the
// values are acceptable.
std::vector<std::string> dbconfigCheckBackup(std::int64_t interval, std::int64_t keep) {
  std::vector<std::string> problems;
  // 0 switches the periodic backup off and 5 is the smallest real interval; 1 to 4 and negative
  // numbers are refused.
  if (interval != 0 && interval < 5)
    problems.push_back(
        "Datenbanken periodisch sichern: Bitte 0 (keine periodische Sicherung) oder mindestens 5 Minuten angeben.");
  if (keep < 1 || keep > 20)
    problems.push_back("Anzahl gleichzeitig zu erhaltender Sicherungen: Bitte eine Zahl von 1 bis 20 angeben.");
  return problems;
}

// Returns -1 when the user declines, 0 when the present state could not be saved first, and
// otherwise the result of _backupRestore. The list of replaced files serves only the question
// shown to the user.
int dbconfigRestoreSafely(int kind, std::int64_t stamp, std::int64_t type, const std::string& when,
                          const std::vector<std::string>& replaced) {
  const char* key = "dbconfig-restore";
  sysMessageAdd(key, "Die Wiederherstellung ersetzt den jetzigen Stand durch die Sicherung vom " + when + ":", 4);
  for (const std::string& file : replaced) sysMessageAdd(key, "– " + file, 4);
  sysMessageAdd(key, "Der jetzige Stand wird vorher als neue Sicherung gespeichert.", 4);
  sysMessageAdd(key, "Möchten Sie fortfahren?", 4);
  // Any answer other than 1 ends here, before a file or setting has been changed.
  if (sysMessageAskDelete("Wiederherstellung", key, 4, 1, "Ja", 0, "Nein") != 1) return -1;

  // Edits still in memory belong to the current state.
  sysCallHooks("ExternalFileSave");
  // The safety set must not push the set about to be restored out of the folder.
  std::vector<BACKUP_SET> sets;
  backupList(sets);
  // Only sets of the same kind are counted, since the safety set is of that kind.
  std::int64_t ofKind = std::count_if(sets.begin(), sets.end(), [kind](const BACKUP_SET& b) { return b.iKind == kind; });
  DBCONFIG_BACKUP& b = st().backup;
  std::int64_t keep = b.iMax;
  // Room for the existing sets plus the new one: with a limit of 5 and 5 sets present it becomes 6
  // for this one save, while with 2 sets max(5, 3) leaves it at 5.
  b.iMax = std::max(keep, ofKind + 1);
  int saved = _backupSave(kind);
  // The user's limit returns before the result is checked, so it is back in place after a failed
  // save as well.
  b.iMax = keep;
  if (!saved) {
    sysMessageAdd("backup", "Ohne Sicherung des jetzigen Stands wurde nichts wiederhergestellt.", 2);
    return 0;
  }
  return _backupRestore(kind, stamp, type);
}


// ---------------------------------------------------------------------------------------------
// Hooks

void dbconfigHookBeforePrefsValidation() {
  // After a takeover with a club path the settings count as known, so a later dbconfigRead that
  // finds no file keeps them instead of setting the defaults.
  if (!prefsStr("Datenbank-Ve-Pfad").empty()) migrateTakeOverPrefs();
}

void dbconfigHookExternalFileOpen() {
  dbconfigRead();
}

void dbconfigHookExternalFileSave() {
  dbconfigWrite();
}

// ---------------------------------------------------------------------------------------------

void dbconfigReset() {
  backupReset();
  State& s = st();
  s.backup = DBCONFIG_BACKUP{};
  // The DB_DATABASE records are not cleared here; with the flag off, the next dbconfigRead without
  // a usable file puts the defaults into them.
  s.known = false;
  s.cloud = DbconfigCloudAccess{};
}
