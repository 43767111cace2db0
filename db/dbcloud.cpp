// Shared cloud copy of the club database ("QUVCloudDB") over FTP.
#include "db/dbcloud.h"

#include <cstdlib>
#include <cstring>

#include "app/misc.h"
#include "app/module.h"
#include "app/prefs.h"
#include "app/sys.h"
#include "app/syswait.h"
#include "db/db.h"
#include "db/dbconfig.h"
#include "rt/date.h"
#include "rt/db.h"
#include "rt/fs.h"
#include "rt/sys.h"
#include "rt/xml.h"

namespace {

constexpr const char* kDbName = "QUV-VE.MDB";
constexpr const char* kControlName = "control.xml";
constexpr const char* kStampMask = "%yyyy-%mm-%dd;%hh:%ii:%ss";
constexpr std::size_t kHistoryMax = 10;

constexpr const char* kStartup = "dbcloud-startup";
constexpr const char* kBlocked = "dbcloud-blocked";
constexpr const char* kRevision = "dbcloud-revision";
constexpr const char* kVersion = "dbcloud-version";
constexpr const char* kShutdown = "dbcloud-shutdown";

constexpr int kInfo = 1, kError = 2, kWarning = 4;

// What this run did with the copy, beyond the own-claim flag of the club record. The end uploads
// only after a claim, after lifting its own left-over lock, or after the user confirmed a first
// upload: a run that was refused the server's copy must not overwrite it with a stale file.
struct State {
  std::string identity;        // set by tests; empty: the system's
  bool lifted = false;         // this run set its own left-over lock free
  bool serverMissing = false;  // the start found no database on the server
  bool firstConfirmed = false;
  bool endPermitted = false;     // the end flow passed its checks once (a retry needs no new answer)
  std::int64_t claimed = 0;      // revision of this run's last claim
  std::int64_t beforeClaim = 0;  // the local revision before it
  std::int64_t liftedAt = 0;     // server revision when this run lifted its own left-over lock
  bool controlMissing = false;   // the last fetch found the server without a control file
};

State& st() {
  static State s;
  return s;
}

DB_DATABASE& ve() {
  return dbDatabaseVe();
}

rt::XmlNode* element(const char* id) {
  const rt::XmlDocument& doc = ve().xCloudControl;
  if (!doc.node) return nullptr;
  return rt::xmlFindByAttr(doc.node.get(), "id", id, true);
}

// A number of the element "database": 0 without document, element or attribute.
std::int64_t databaseNumber(const char* name) {
  rt::XmlNode* e = element("database");
  return e ? miscTextToInt(rt::xmlAttr(e, name)) : 0;
}

int setDatabaseNumber(const char* name, std::int64_t value) {
  rt::XmlNode* e = element("database");
  if (!e) return 0;
  rt::xmlSetAttr(e, name, std::to_string(value));
  return 1;
}

std::string now() {
  return rt::dateFormat(kStampMask, rt::dateNow());
}

std::string shownTime(const std::string& stored) {
  rt::DateTime t;
  if (!rt::dateParse(kStampMask, stored, t)) return stored;
  return rt::dateFormat("%dd.%mm.%yyyy %hh:%ii:%ss", t);
}

// The title of the window in which the copy's transfers wait.
constexpr const char* kWaitTitle = "QUVCloudDB: Abgleich mit dem Server";

void status(const std::string& text) {
  sysStatusProgress(text, -1);
}

void removeQuietly(const std::string& path) {
  if (rt::fsExists(path)) rt::fsDelete(path);
}

void removeSideFiles(const std::string& path) {
  for (const char* suffix : {"-journal", "-wal", "-shm"}) removeQuietly(path + suffix);
}

std::string localDatabase() {
  return prefsExpandPath(ve().zFile);
}

// The control file travels through a private file of its own in the program's data folder:
// created exclusively with mode 0600 under a name nobody can guess, so another user can neither
// read it nor plant a link there, and named as a temporary of this process, so what a killed run
// left is removed at the next start.
std::string controlTempFile() {
  std::string prefix = rt::fsTempTemplate(prefsExpandPath("%ANWENDUNGSDATEN%quv-clouddb-control.xml"));
  prefix.resize(prefix.size() - 6);  // the random part comes from fsCreatePrivateTemp
  return rt::fsCreatePrivateTemp(prefix, "");
}

std::uint32_t bigEndian(const unsigned char* p, int n) {
  std::uint32_t v = 0;
  for (int i = 0; i < n; ++i) v = (v << 8) | p[i];
  return v;
}

// A complete SQLite database: its header, a size of whole pages that matches the header's page
// count, and a passing quick check. Anything else (a cut transfer, another format) is refused.
bool completeDatabase(const std::string& path) {
  std::string data;
  if (!rt::fsReadFile(path, data) || data.size() < 100 ||
      std::memcmp(data.data(), "SQLite format 3", 16) != 0)
    return false;
  const auto* h = reinterpret_cast<const unsigned char*>(data.data());
  std::uint32_t pageSize = bigEndian(h + 16, 2);
  if (pageSize == 1) pageSize = 65536;
  if (pageSize < 512 || (pageSize & (pageSize - 1)) != 0 || data.size() % pageSize != 0) return false;
  std::uint32_t pages = bigEndian(h + 28, 4);
  bool countValid = pages != 0 && bigEndian(h + 24, 4) == bigEndian(h + 92, 4);
  if (countValid && static_cast<std::uint64_t>(pages) * pageSize != data.size()) return false;
  data.clear();
  bool ok = false;
  {
    rt::DbHandle db = rt::dbOpen(path);
    if (db) {
      rt::DbQuery q = rt::dbQuery(*db, "PRAGMA quick_check");
      ok = q && rt::dbNext(q) && rt::dbGetText(q, 0) == "ok";
      rt::dbFinish(q);
      rt::dbClose(*db);
    }
  }
  removeSideFiles(path);
  return ok;
}

// Merges a write-ahead log left beside the closed club database into the file; true when no
// log with content remains, so the file alone is the whole database.
bool mergeLog(const std::string& path) {
  if (rt::fsSize(path + "-wal") <= 0) return true;
  {
    rt::DbHandle db = rt::dbOpen(path);
    if (!db) return false;
    rt::dbExec(*db, "PRAGMA wal_checkpoint(TRUNCATE)");
    rt::dbClose(*db);
  }
  return rt::fsSize(path + "-wal") <= 0;
}

bool fetchControl(rt::XmlDocument& doc) {
  SysWait wait(kWaitTitle);
  st().controlMissing = false;
  std::string temp = controlTempFile();
  if (temp.empty()) return false;
  bool loaded = false;
  if (FtpConnection c = dbcloudConnect()) {
    int ok = ftpDownload(*c, "", kControlName, temp);
    // A server reached whose folder holds no control file is a setup to finish, not a failure of
    // the line: it is said so, with what to do.
    if (!ok) {
      FtpMessageKey quiet("");
      st().controlMissing = ftpFileListed(*c, "", kControlName) == 0;
    }
    ftpClose(c);
    loaded = ok && rt::xmlParseFile(temp, doc);
  }
  removeQuietly(temp);
  return loaded;
}

// The message for a server without a control file.
void sayControlMissing(const char* key) {
  if (!st().controlMissing) return;
  sysMessageAdd(key,
                "Auf dem FTP-Server liegt keine Kontrolldatei \"control.xml\". QUV legt sie nicht selbst an: "
                "Legen Sie die Kontrolldatei von QUVCloudDB in den Ordner, in dem die FTP-Anmeldung beginnt, "
                "oder prüfen Sie Server und Benutzer in den Datenbankeinstellungen.",
                kInfo);
}

void splitBlock(std::string& holder, std::string& time) {
  std::string block = dbcloudGetBlock();
  std::size_t bar = block.find('|');
  holder = block.substr(0, bar);
  time = bar == std::string::npos ? "" : block.substr(bar + 1);
}

// Another computer holds the lock: the run works locally and uploads nothing.
void showForeignLock(const std::string& holder, const std::string& time) {
  sysMessageAdd(
      kBlocked,
      "Die Datenbank wird derzeit von einem anderen Benutzer verwendet und ist daher zur Bearbeitung "
      "blockiert.",
      kWarning);
  sysMessageAdd(kBlocked, "Blockierender Benutzer: " + holder, kInfo);
  sysMessageAdd(kBlocked, "Zeitstempel: " + shownTime(time), kInfo);
  sysMessageAdd(
      kBlocked,
      "Sie können die Blockierung im Anschluss in den Datenbankeinstellungen aufheben, wenn Sie sicher "
      "sind, dass keine Daten verloren gehen.",
      kInfo);
  sysMessageShow("QUVCloudDB – In Bearbeitung", kBlocked, -1, 0, 1, "OK");
}

// The first upload of a local database to a server without one: 1 go on uploading, 0 failed,
// 2 nothing to upload (declined, or the server holds a database after all).
int checkFirstUpload() {
  status("QUVCloudDB: Datenbank auf dem Server suchen...");
  int exists = 0;
  {
    SysWait wait(kWaitTitle);
    FtpConnection c = dbcloudConnect();
    if (!c) {
      sysMessageAdd(kShutdown,
                    "Beim Prüfen des erstmaligen Hochladens der Datenbank ist ein Fehler aufgetreten.", kError);
      return 0;
    }
    exists = ftpFileExists(*c, "", kDbName);
    ftpClose(c);
  }
  if (exists) {
    sysMessageAdd(kShutdown,
                  "Es existiert bereits eine Datenbank auf dem Server, die lokal (noch) nicht bekannt ist.",
                  kWarning);
    sysMessageAdd(
        kShutdown,
        "Wenn Sie QUVCloudDB kürzlich eingerichtet haben, ist die Datenbank nach einem Neustart von QUV "
        "verfügbar.",
        kWarning);
    return 2;
  }
  sysMessageAdd(kShutdown,
                "QUV ist mit QUVCloudDB verbunden und es existiert noch keine Datenbank auf dem Server.",
                kInfo);
  sysMessageAdd(kShutdown, "Soll die lokale Datenbank erstmals auf den Server hochgeladen werden?", kInfo);
  if (sysMessageShow("QUVCloudDB – Synchronisierung", kShutdown, -1, 0, 1, "Ja", 0, "Nein") != 1) return 2;
  dbcloudSetRevision(dbcloudGetRevision() + 1);
  dbcloudSetMinVersion(ve().iVersion > 0 ? ve().iVersion : DB_VERSION_CLUB);
  dbcloudAddHistory(dbcloudIdentity(), "", "", 0, 1);
  st().firstConfirmed = true;
  return 1;
}

// Whether the server holds this run's claim at this moment (or, after this run lifted its own
// left-over lock, still that lock): only then may the end overwrite the server's copy. A claim that
// never reached the server is uploaded now when nobody claimed since. 1 held, 0 taken by another
// computer meanwhile (the server's control file becomes the document), -1 not readable.
int holdsCopyAtEnd() {
  State& s = st();
  status("QUVCloudDB: Kontrolldatei beziehen...");
  rt::XmlDocument server;
  if (!fetchControl(server)) {
    sysMessageAdd(kShutdown, "Beim Beziehen der Kontrolldatei ist ein Fehler aufgetreten.", kError);
    sayControlMissing(kShutdown);
    return -1;
  }
  rt::XmlDocument mine = std::move(ve().xCloudControl);
  ve().xCloudControl = std::move(server);
  std::string holder, time;
  splitBlock(holder, time);
  bool ours = dbcloudIsBlocked() && holder == dbcloudIdentity();
  std::int64_t revision = dbcloudGetRevision();
  if (s.lifted) {
    if (ours && revision == s.liftedAt) {
      dbcloudSetBlock(0, "", "");
      return 1;
    }
  } else if (ours && revision == s.claimed) {
    ve().iCloudOwnClaim = 1;
    return 1;
  } else if (!dbcloudIsBlocked() && s.claimed > 0 && revision == s.claimed - 1) {
    ve().xCloudControl = std::move(mine);
    if (!dbcloudPutControl()) {
      sysMessageAdd(kShutdown, "Beim Hochladen der Kontrolldatei ist ein Fehler aufgetreten.", kError);
      return -1;
    }
    int confirmed = dbcloudConfirmClaim();
    if (confirmed != 0) {
      if (confirmed < 0)
        sysMessageAdd(kShutdown, "Beim Beziehen der Kontrolldatei ist ein Fehler aufgetreten.", kError);
      return confirmed;
    }
    splitBlock(holder, time);
  }
  ve().iCloudOwnClaim = 0;
  ve().iCloudRevision = s.lifted ? ve().iCloudRevision : s.beforeClaim;
  sysMessageAdd(kShutdown,
                "Die Datenbank auf dem Server wurde inzwischen von einem anderen Benutzer übernommen. Die "
                "lokale Datenbank wurde daher nicht hochgeladen.",
                kWarning);
  if (dbcloudIsBlocked() && !holder.empty()) sysMessageAdd(kShutdown, "Blockierender Benutzer: " + holder, kInfo);
  return 0;
}

}  // namespace

bool dbcloudIsActive() {
  return ve().iCloudActive != 0;
}

std::string dbcloudIdentity() {
  if (!st().identity.empty()) return st().identity;
  return rt::sysUserName() + "@" + rt::sysHostName();
}

void dbcloudSetIdentity(const std::string& identity) {
  st().identity = identity;
}

FtpConnection dbcloudConnect() {
  const DB_DATABASE& d = ve();
  return ftpConnect(d.iCloudType, d.zCloudServer, d.zCloudUser, d.zCloudPass, "", d.iCloudPort);
}

bool dbcloudGetControl() {
  rt::XmlDocument doc;
  if (!fetchControl(doc)) return false;
  ve().xCloudControl = std::move(doc);
  return true;
}

bool dbcloudPutControl() {
  SysWait wait(kWaitTitle);
  const rt::XmlDocument& doc = ve().xCloudControl;
  if (!doc.node) return false;
  std::string temp = controlTempFile();
  if (temp.empty()) return false;
  rt::XmlWriteOptions options;
  options.indent = true;
  bool ok = false;
  if (rt::fsWriteFileAtomic(temp, rt::xmlSerialize(doc, options), nullptr, true)) {
    if (FtpConnection c = dbcloudConnect()) {
      ok = ftpUploadReplacing(*c, temp, "", kControlName) == 1;
      ftpClose(c);
    }
  }
  removeQuietly(temp);
  return ok;
}

bool dbcloudDownloadDb() {
  SysWait wait(kWaitTitle);
  std::string local = localDatabase();
  FtpConnection c = dbcloudConnect();
  if (!c) return false;
  std::string temp = rt::fsTempName(local);
  int ok = ftpDownload(*c, "", kDbName, temp);
  ftpClose(c);
  if (!ok || !completeDatabase(temp)) {
    removeQuietly(temp);
    removeSideFiles(temp);
    return false;
  }
  // A log or journal of the old file would be applied to the new one.
  removeSideFiles(local);
  if (!rt::fsMove(temp, local)) {
    removeQuietly(temp);
    return false;
  }
  return true;
}

bool dbcloudUploadDb() {
  SysWait wait(kWaitTitle);
  std::string local = localDatabase();
  if (!rt::fsExists(local) || dbIsOpenHandle(ve().iHandle) || !mergeLog(local)) return false;
  FtpConnection c = dbcloudConnect();
  if (!c) return false;
  bool ok = ftpUploadReplacing(*c, local, "", kDbName) == 1;
  ftpClose(c);
  return ok;
}

std::int64_t dbcloudGetRevision() {
  return databaseNumber("revision");
}

int dbcloudSetRevision(std::int64_t revision) {
  return setDatabaseNumber("revision", revision);
}

std::int64_t dbcloudGetMinVersion() {
  return databaseNumber("minversion");
}

int dbcloudSetMinVersion(std::int64_t version) {
  return setDatabaseNumber("minversion", version);
}

int dbcloudIsBlocked() {
  rt::XmlNode* e = element("blocked");
  if (!e) return 0;
  for (const rt::XmlAttr& a : e->attrs)
    if (a.name == "is") return a.value == "0" ? 0 : 1;
  return 1;
}

std::string dbcloudGetBlock() {
  rt::XmlNode* e = element("blocked");
  if (!e) return "";
  return rt::xmlAttr(e, "by") + "|" + rt::xmlAttr(e, "timestamp");
}

bool dbcloudSetBlock(int is, const std::string& by, const std::string& timestamp) {
  rt::XmlNode* e = element("blocked");
  if (!e) return false;
  rt::xmlSetAttr(e, "is", std::to_string(is));
  rt::xmlSetAttr(e, "by", by);
  rt::xmlSetAttr(e, "timestamp", timestamp);
  ve().iCloudOwnClaim = is;
  return true;
}

bool dbcloudSetUploadTime(const std::string& time) {
  rt::XmlNode* e = element("history");
  rt::XmlNode* first = e ? rt::xmlFirstChild(e) : nullptr;
  if (!first) return false;
  rt::xmlSetAttr(first, "upload", time);
  return true;
}

bool dbcloudAddHistory(const std::string& by, const std::string& download, const std::string& upload,
                       std::int64_t override, std::int64_t revision) {
  rt::XmlNode* e = element("history");
  if (!e) return false;
  rt::XmlNode* entry = rt::xmlInsertChild(e, 0, "entry");
  rt::xmlSetAttr(entry, "by", by);
  rt::xmlSetAttr(entry, "download", download);
  rt::xmlSetAttr(entry, "upload", upload);
  rt::xmlSetAttr(entry, "override", std::to_string(override));
  rt::xmlSetAttr(entry, "revision", std::to_string(revision));
  if (rt::xmlChildCount(e) > kHistoryMax) rt::xmlRemove(rt::xmlLastChild(e));
  return true;
}

int dbcloudReadHistory(std::vector<DBCLOUD_HISTORY>& out) {
  rt::XmlNode* e = element("history");
  if (!e) return 0;
  for (rt::XmlNode* entry : rt::xmlChildren(e))
    out.push_back(DBCLOUD_HISTORY{rt::xmlAttr(entry, "by"), rt::xmlAttr(entry, "download"),
                                  rt::xmlAttr(entry, "upload"), miscTextToInt(rt::xmlAttr(entry, "revision")),
                                  miscTextToInt(rt::xmlAttr(entry, "override"))});
  return 1;
}

int dbcloudClaim(int override) {
  if (!ve().xCloudControl.node) return 0;
  std::int64_t r = dbcloudGetRevision() + 1;
  st().beforeClaim = ve().iCloudRevision;
  ve().iCloudRevision = r;
  dbcloudSetRevision(r);
  std::string identity = dbcloudIdentity();
  std::string time = now();
  dbcloudSetBlock(1, identity, time);
  dbcloudAddHistory(identity, time, "", override, r);
  dbcloudSetMinVersion(DB_VERSION_CLUB);
  st().claimed = r;
  return 0;
}

int dbcloudConfirmClaim() {
  std::string holder, time;
  if (!dbcloudGetControl()) return -1;
  splitBlock(holder, time);
  if (dbcloudIsBlocked() && holder == dbcloudIdentity() && dbcloudGetRevision() == st().claimed) {
    ve().iCloudOwnClaim = 1;
    return 1;
  }
  ve().iCloudOwnClaim = 0;
  ve().iCloudRevision = st().beforeClaim;
  return 0;
}

int dbcloudSyncAtStart() {
  if (!dbcloudIsActive()) return 1;
  // What the FTP client has to say belongs to this run's box, not to another transfer's.
  FtpMessageKey ftpSays(kStartup);
  status("QUVCloudDB: Kontrolldatei beziehen...");
  if (!dbcloudGetControl()) {
    sysMessageAdd(kStartup, "Beim Beziehen der Kontrolldatei ist ein Fehler aufgetreten.", kError);
    sayControlMissing(kStartup);
    return -1;
  }
  // A fresh control document: whatever this run claimed or lifted before is not in it.
  ve().iCloudOwnClaim = 0;
  st().lifted = false;
  st().serverMissing = false;

  std::int64_t serverRevision = dbcloudGetRevision();
  {
    SysWait wait(kWaitTitle);
    FtpConnection c = dbcloudConnect();
    if (!c) {
      sysMessageAdd(kStartup, "Beim Beziehen der Kontrolldatei ist ein Fehler aufgetreten.", kError);
      return -1;
    }
    if (serverRevision == 0 || !ftpFileExists(*c, "", kDbName)) {
      sysMessageAdd(
          kStartup,
          "Die Datenbank auf dem Server wurde zurückgesetzt oder ist nicht mehr vorhanden. Sie können "
          "weiterhin lokal arbeiten und die lokale Datenbank mit dem Beenden von QUV erneut hochladen.",
          kWarning);
      ftpClose(c);
      st().serverMissing = true;
      return -1;
    }
    ftpClose(c);
  }

  status("QUVCloudDB: Kontrolldatei auswerten...");
  if (dbcloudIsBlocked()) {
    std::string holder, time;
    splitBlock(holder, time);
    if (holder != dbcloudIdentity()) {
      showForeignLock(holder, time);
      return 0;
    }
    sysMessageAdd(kBlocked, "Die Datenbank wird vom aktuellen Benutzer blockiert.", kWarning);
    sysMessageAdd(kBlocked, "Soll die Blockade aufgehoben werden?", kWarning);
    if (sysMessageShow("QUVCloudDB – In Bearbeitung", kBlocked, -1, 0, 1, "Ja", 0, "Nein") == 1) {
      dbcloudSetBlock(0, "", "");
      st().lifted = true;
      st().liftedAt = serverRevision;
    }
    return 0;
  }

  std::int64_t localRevision = ve().iCloudRevision;
  if (localRevision < serverRevision)
    sysMessageAdd(kRevision,
                  "Es gab Änderungen an der Datenbank. Die aktuelle Datenbank wird heruntergeladen und kann "
                  "anschließend verwendet werden.",
                  kInfo);
  else if (localRevision > serverRevision)
    sysMessageAdd(
        kRevision,
        "Die Datenbank scheint inzwischen zurückgesetzt worden zu sein. Es wird davon ausgegangen, dass "
        "die zurückgesetzte Version aktueller ist.",
        kInfo);
  sysMessageShow("QUVCloudDB – Änderungen", kRevision, -1, 0, 1, "OK");

  std::int64_t minVersion = dbcloudGetMinVersion();
  if (minVersion < DB_VERSION_CLUB) {
    sysMessageAdd(
        kVersion,
        "Die Datenbank aus QUVCloudDB muss aktualisiert werden, um mit der lokal installierten Version "
        "von QUV verwendet werden zu können.",
        kWarning);
    sysMessageAdd(
        kVersion,
        "Wird die Aktualisierung durchgeführt, können ältere Installationen von QUV die Datenbank nicht "
        "mehr nutzen und müssen zuvor aktualisiert werden.",
        kWarning);
    sysMessageAdd(kVersion, "Soll die Datenbank heruntergeladen und aktualisiert werden?", kWarning);
    if (sysMessageShow("QUVCloudDB – Datenbankversion", kVersion, -1, 0, 1, "Fortfahren", 0, "Abbrechen") !=
        1)
      return 0;
  } else if (minVersion > DB_VERSION_CLUB) {
    sysMessageAdd(
        kVersion,
        "Die Datenbank aus QUVCloudDB wurde mit einer neueren Version von QUV geöffnet und kann mit "
        "dieser Version nicht verwendet werden.",
        kError);
    sysMessageAdd(kVersion, "Bitte aktualisieren Sie QUV, um die Datenbank wieder nutzen zu können.", kError);
    sysMessageShow("QUVCloudDB – Datenbankversion", kVersion, -1, 0, 1, "OK");
    return 0;
  }

  status("QUVCloudDB: Datenbank herunterladen...");
  if (!dbcloudDownloadDb()) {
    sysMessageAdd(kStartup, "Beim Herunterladen der Datenbank ist ein Fehler aufgetreten.", kError);
    return -1;
  }

  dbcloudClaim(0);
  status("QUVCloudDB: Kontrolldatei aktualisieren...");
  if (!dbcloudPutControl()) {
    sysMessageAdd(kStartup, "Beim Hochladen der aktualisierten Kontrolldatei ist ein Fehler aufgetreten.",
                  kError);
    return -1;
  }

  // Two computers may have claimed at once; the control file read back tells who won. When it
  // cannot be read, the claim that was just uploaded stands (the end checks it again).
  if (dbcloudConfirmClaim() == 0) {
    std::string holder, time;
    splitBlock(holder, time);
    showForeignLock(holder, time);
    return 0;
  }
  return 1;
}

int dbcloudUploadAtEnd() {
  if (!dbcloudIsActive()) return 1;
  FtpMessageKey ftpSays(kShutdown);
  State& s = st();
  if (!s.endPermitted) {
    if (dbcloudIsBlocked() && ve().iCloudOwnClaim == 0) return 1;
    bool allowed = ve().iCloudOwnClaim == 1 || s.lifted || s.firstConfirmed;
    if (!s.firstConfirmed && (dbcloudGetRevision() == 0 || s.serverMissing)) {
      int first = checkFirstUpload();
      if (first == 0) return 0;
      if (first == 2) return 1;
      allowed = true;
    }
    if (!allowed) return 1;
    if (!s.firstConfirmed) {
      int held = holdsCopyAtEnd();
      if (held < 0) return 0;
      if (held == 0) return 1;
    }
    s.endPermitted = true;
  }

  status("QUVCloudDB: Datenbank hochladen...");
  if (!dbcloudUploadDb()) {
    sysMessageAdd(kShutdown, "Beim Hochladen der Datenbank ist ein Fehler aufgetreten.", kError);
    return 0;
  }
  dbcloudSetBlock(0, "", "");
  dbcloudSetUploadTime(now());
  status("QUVCloudDB: Kontrolldatei aktualisieren...");
  if (!dbcloudPutControl()) {
    sysMessageAdd(kShutdown, "Beim Hochladen der Kontrolldatei ist ein Fehler aufgetreten.", kError);
    return 0;
  }
  return 1;
}

void dbcloudHookBeforeDbInit() {
  for (;;) {
    if (dbcloudSyncAtStart() != -1) break;
    sysMessageAdd(kStartup, "Synchronisierung erneut versuchen?", kInfo);
    if (sysMessageShow("QUVCloudDB – Synchronisierung", kStartup, -1, 1, 0, "Ja", 1, "Nein") != 0) return;
  }
  // A failure on the way that the run got over (the claim read back) is said now, not by a later box.
  sysMessageShow("QUVCloudDB – Synchronisierung", kStartup, -1, 1, 1, "OK");
}

void dbcloudHookBeforeDbFree() {
  // The file alone must hold the whole database when it is uploaded after the close.
  if (!dbcloudIsActive()) return;
  if (rt::DbConnection* db = dbConnection(ve().iHandle)) rt::dbExec(*db, "PRAGMA wal_checkpoint(TRUNCATE)");
}

void dbcloudHookAfterDbFree() {
  for (;;) {
    if (dbcloudUploadAtEnd() == 1) break;
    sysMessageAdd(kShutdown, "Hochladen erneut versuchen?", kInfo);
    if (sysMessageShow("QUVCloudDB – Synchronisierung", kShutdown, -1, 1, 0, "Ja", 1, "Nein") != 0) break;
  }
  // Notes gathered on the way (a database on the server this computer never claimed).
  sysMessageShow("QUVCloudDB – Synchronisierung", kShutdown, -1, 1, 1, "OK");
}

void dbcloudReset() {
  st() = State{};
  DB_DATABASE& d = ve();
  d.xCloudControl = rt::XmlDocument{};
  d.iCloudOwnClaim = 0;
}

// ---------------------------------------------------------------------------------------------
// The module: its hooks, and the database configuration page's view of the copy (history, lock and
// take-over).

void dbcloudInstallPageAccess() {
  DbconfigCloudAccess access;
  access.readHistory = [](std::vector<DBCONFIG_CLOUD_ENTRY>& out) {
    std::vector<DBCLOUD_HISTORY> history;
    int found = dbcloudReadHistory(history);
    for (const DBCLOUD_HISTORY& h : history)
      out.push_back(DBCONFIG_CLOUD_ENTRY{h.zBy, h.zDownload, h.zUpload, h.iOverride, h.iRevision});
    return found;
  };
  access.isBlocked = [] { return dbcloudIsBlocked() == 1; };
  access.getBlock = [] { return dbcloudGetBlock(); };
  access.identity = [] { return dbcloudIdentity(); };
  access.claim = [](int override) { return dbcloudClaim(override); };
  // The page's box "dbcloud-override" tells what the FTP client had to say.
  access.putControl = [] {
    FtpMessageKey ftpSays("dbcloud-override");
    status("QUVCloudDB: Kontrolldatei aktualisieren...");
    return dbcloudPutControl() ? 1 : 0;
  };
  access.refresh = [] {
    FtpMessageKey ftpSays("dbcloud-override");
    status("QUVCloudDB: Kontrolldatei beziehen...");
    const bool fetched = dbcloudGetControl();
    if (!fetched) sayControlMissing("dbcloud-override");
    return fetched;
  };
  access.confirmClaim = [] {
    FtpMessageKey ftpSays("dbcloud-override");
    status("QUVCloudDB: Kontrolldatei beziehen...");
    return dbcloudConfirmClaim();
  };
  dbconfigSetCloudAccess(std::move(access));
}

namespace {
const SysModuleHook kHooks[] = {{SysEvent::BeforeDbInit, &dbcloudHookBeforeDbInit},
                                {SysEvent::BeforeDbFree, &dbcloudHookBeforeDbFree},
                                {SysEvent::AfterDbFree, &dbcloudHookAfterDbFree}};
}  // namespace

extern const SysModule dbcloudModule;
const SysModule dbcloudModule = {{}, kHooks, nullptr, &dbcloudInstallPageAccess};
