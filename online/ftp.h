// FTP client of the program: connections with a home folder, folder changes, file transfers, and
// a transparent reconnect when the server dropped the connection. Failures are gathered under "ftp"
// or the key the caller names (FtpMessageKey).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// One open connection.
struct FTP_CONNECTION {
  std::int64_t iFtp = 0;  // the network layer's connection
  std::int64_t iTag = 0;  // chosen by the caller; kept across reconnects
  std::string zServer;
  std::string zUser;
  std::string zPassword;
  std::string zHome;
  std::int64_t iPort = 0;
  // The folder the server put the login in. Folder paths without a leading "/" start here, so the
  // empty path is the login folder (the server's root on servers that show each user only their
  // own area).
  std::string zLogin;
};

// Closing a connection sends QUIT and frees the record.
struct FtpCloser {
  void operator()(FTP_CONNECTION* connection) const;
};
using FtpConnection = std::unique_ptr<FTP_CONNECTION, FtpCloser>;

// While it lives, the FTP client gathers its messages under `key` instead of "ftp", so that a
// caller shows exactly the messages of its own transfer where it happens; an empty key drops them
// (a step whose failure the caller handles itself). The innermost scope counts.
class FtpMessageKey {
 public:
  explicit FtpMessageKey(std::string key);
  ~FtpMessageKey();
  FtpMessageKey(const FtpMessageKey&) = delete;
  FtpMessageKey& operator=(const FtpMessageKey&) = delete;

 private:
  std::string previous_;
};

// Connects, logs in and walks into the home folder part by part; none on failure.
FtpConnection ftpConnect(std::int64_t tag, const std::string& server, const std::string& user,
                         const std::string& password, const std::string& home, std::int64_t port);
// Closes the connection and frees the record; always 0.
int ftpClose(FtpConnection& connection);
// Opens a new connection with the record's own values into the same record; 1, or 0 (the record
// unchanged) when that failed.
int ftpReconnect(FTP_CONNECTION& connection);
// The commands that lead from the current folder to the target ("CDUP", "CWD <part>").
std::vector<std::string> ftpChangeDirPlan(const std::string& current, const std::string& target);
// Each gives 1 on success, 0 on failure (a message gathered under "ftp").
int ftpChangeDir(FTP_CONNECTION& connection, const std::string& folder);
// 1 when the folder lists a file (not a folder) of exactly that name.
int ftpFileExists(FTP_CONNECTION& connection, const std::string& folder, const std::string& name);
// Whether the folder lists an entry of exactly that name: 1 yes, 0 no, -1 when the folder could not
// be listed (so a missing file is told apart from a failed look).
int ftpFileListed(FTP_CONNECTION& connection, const std::string& folder, const std::string& name);
int ftpUpload(FTP_CONNECTION& connection, const std::string& localFile, const std::string& folder,
              const std::string& remoteName);
int ftpDownload(FTP_CONNECTION& connection, const std::string& folder, const std::string& remoteName,
                const std::string& localFile);
// Renames a file in the folder; an existing file of the new name is replaced where the server
// allows it.
int ftpRename(FTP_CONNECTION& connection, const std::string& folder, const std::string& from,
              const std::string& to);
int ftpDeleteFile(FTP_CONNECTION& connection, const std::string& folder, const std::string& name);
// The one upload of the program for files that replace one on the server (portal documents, the
// cloud copy's database and control file, live pages): the file goes up under a temporary name
// ("<remoteName>.upload-xxxxxxxx") and is renamed over the target, so the target is never a partial
// file. Whatever step fails (the data connection, a refused or full STOR, a refused rename, a
// cancel), the file that was there stays byte-equal under its name and the temporary file is
// removed (also after a cancel; said when it cannot be). A server that renames only onto a free
// name gets the old file moved aside and back again, never deleted before the new one has its name.
// The cause is gathered under the message key (FtpMessageKey), with the server's reply.
// 1 when the target holds the new file, 0 when the transfer failed or was cancelled, -1 when the
// renaming failed (in both cases the target untouched).
int ftpUploadReplacing(FTP_CONNECTION& connection, const std::string& localFile, const std::string& folder,
                       const std::string& remoteName);
