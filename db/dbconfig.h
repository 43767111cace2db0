// Database configuration: the file "quv-dbconfig.xml", its defaults and the takeover of older settings.
// Its page "Datenbankkonfiguration" is db/dbconfig_page.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The backup part of the configuration (the database paths and the cloud settings live in the
// two DB_DATABASE records, the protocol file in the database layer).
struct DBCONFIG_BACKUP {
  std::string zPath;             // backup folder, placeholders allowed
  std::int64_t iFileStart = 0;   // settings backup at start
  std::int64_t iDbStart = 0;     // database backup at start
  std::int64_t iDbInterval = 0;  // minutes between database backups, 0 none
  std::int64_t iMax = 0;         // sets kept per kind
};
DBCONFIG_BACKUP& dbconfigBackup();

// One run in the cloud copy's history, newest first.
struct DBCONFIG_CLOUD_ENTRY {
  std::string zBy;
  std::string zDownload;  // "%yyyy-%mm-%dd;%hh:%ii:%ss", may be empty
  std::string zUpload;
  std::int64_t iOverride = 0;
  std::int64_t iRevision = 0;
};
// What the page needs of the cloud copy; its module installs it. Without it the copy reads as
// free, without history, and its lock cannot be taken over.
struct DbconfigCloudAccess {
  std::function<int(std::vector<DBCONFIG_CLOUD_ENTRY>&)> readHistory;
  std::function<bool()> isBlocked;
  std::function<std::string()> getBlock;  // "holder|%yyyy-%mm-%dd;%hh:%ii:%ss"
  std::function<std::string()> identity;
  std::function<int(int)> claim;  // argument: override flag
  std::function<int()> putControl;
  std::function<bool()> refresh;       // fetches the server's control file anew; false when it failed
  std::function<int()> confirmClaim;   // 1 the claim holds on the server, 0 lost, -1 not readable
};
void dbconfigSetCloudAccess(DbconfigCloudAccess access);
const DbconfigCloudAccess& dbconfigCloudAccess();

// Configuration in memory.
int dbconfigDefaults();
// Reads the file of the setting "Datenbankkonfigurationsdatei-Pfad". A missing file, or one that
// is broken, of another type or without a club database path, leaves the values known so far (the
// defaults when none are known); the last three are kept as "<file>.bak" and warned about under
// "externalfiles". 0.
int dbconfigRead();
// Writes the file (readable by the user only: it holds the cloud password); 1, or 0.
int dbconfigWrite();
// Takes the database settings of older versions over into the configuration; 0.
int migrateTakeOverPrefs();
// The backup values the page offers, checked: each problem as a German sentence naming the
// allowed range (interval 0 or at least 5 minutes, 1 to 20 sets kept); empty when both are fine.
std::vector<std::string> dbconfigCheckBackup(std::int64_t interval, std::int64_t keep);
// Restores a backup set or one file of it (type -1: all) after asking once, naming the backup's
// time and what it replaces; the current state is first kept as a new backup set of the kind,
// so a wrong restore can be undone. 1 when restored, 0 when it failed (the safety backup failing
// replaces nothing), -1 when the user declined. Messages under "backup".
int dbconfigRestoreSafely(int kind, std::int64_t stamp, std::int64_t type, const std::string& when,
                          const std::vector<std::string>& replaced);

// Hooks: old settings taken over before the settings are validated; the file read at start (and
// after a restore) and written at the end.
void dbconfigHookBeforePrefsValidation();
void dbconfigHookExternalFileOpen();
void dbconfigHookExternalFileSave();

// Forgets the configuration state of this module (tests start over).
void dbconfigReset();
