// Shared cloud copy of the club database ("QUVCloudDB"): an FTP login folder holds the database file
// "QUV-VE.MDB" and the control file "control.xml" with revision, minimum layout version, lock and
// history. The start downloads and claims the copy, the end uploads it and releases the lock.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "online/ftp.h"

// One run in the control file's history, newest first.
struct DBCLOUD_HISTORY {
  std::string zBy;
  std::string zDownload;  // "%yyyy-%mm-%dd;%hh:%ii:%ss"; empty for a first upload
  std::string zUpload;    // empty until that run uploaded
  std::int64_t iRevision = 0;
  std::int64_t iOverride = 0;
};

bool dbcloudIsActive();
// Login name + "@" + host name.
std::string dbcloudIdentity();
// Replaces the identity (another computer in tests); empty returns to the system's.
void dbcloudSetIdentity(const std::string& identity);

// FTP connection with the cloud settings, staying in the login folder; none on failure.
FtpConnection dbcloudConnect();

// Transfers; each true on success.
bool dbcloudGetControl();
bool dbcloudPutControl();
// The server copy replaces the local club database file only when it arrived as a complete
// SQLite database; otherwise the local file stays as it was.
bool dbcloudDownloadDb();
// Uploads the (closed) club database under a temporary name and renames it over the copy.
bool dbcloudUploadDb();

// Accessors of the control document; without it (or the element) they change nothing and
// report 0 / false.
std::int64_t dbcloudGetRevision();
int dbcloudSetRevision(std::int64_t revision);
std::int64_t dbcloudGetMinVersion();
int dbcloudSetMinVersion(std::int64_t version);
// 1 locked, 0 free: only "is" written exactly so with the value exactly "0" is free.
int dbcloudIsBlocked();
// "by|timestamp", empty without control document or lock element.
std::string dbcloudGetBlock();
bool dbcloudSetBlock(int is, const std::string& by, const std::string& timestamp);
bool dbcloudSetUploadTime(const std::string& time);
bool dbcloudAddHistory(const std::string& by, const std::string& download, const std::string& upload,
                       std::int64_t override, std::int64_t revision);
int dbcloudReadHistory(std::vector<DBCLOUD_HISTORY>& out);

// 1 synchronised or nothing to do, 0 the run goes on locally unclaimed, -1 failed (retry offered).
int dbcloudSyncAtStart();
// Takes the lock in the control document in memory (override: taken from another computer); 0.
int dbcloudClaim(int override);
// Reads the server's control file back after this run's claim was uploaded: 1 the claim holds, 0
// another computer's claim won (the run goes on unclaimed with the server's document), -1 the
// file could not be read (nothing changed).
int dbcloudConfirmClaim();
// 1 done or nothing to do, 0 failed (messages under "dbcloud-shutdown").
int dbcloudUploadAtEnd();

// Hooks.
void dbcloudHookBeforeDbInit();
void dbcloudHookBeforeDbFree();
void dbcloudHookAfterDbFree();

// Gives the database configuration page its view of the copy (history, lock, take-over); the
// module descriptor runs it at start.
void dbcloudInstallPageAccess();
// Forgets the run's state (tests start over with it).
void dbcloudReset();
