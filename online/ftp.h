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
int ftpUpload(FTP_CONNECTION& connection, const std::string& localFile, const std::string& folder,
              const std::string& remoteName);
int ftpDownload(FTP_CONNECTION& connection, const std::string& folder, const std::string& remoteName,
                const std::string& localFile);
// Renames a file in the folder; an existing file of the new name is replaced where the server
// allows it.
int ftpRename(FTP_CONNECTION& connection, const std::string& folder, const std::string& from,
              const std::string& to);
int ftpDeleteFile(FTP_CONNECTION& connection, const std::string& folder, const std::string& name);
// Uploads under a temporary name and renames that over the target, so the target is never a
// partial file: a transfer that breaks off leaves the file that was there. A server that refuses
// to rename over an existing file gets the target deleted first; the complete upload then stays
// under its temporary name if even that fails. 1 when the target holds the new file, 0 when the
// transfer failed (the target untouched), -1 when the renaming failed.
int ftpUploadReplacing(FTP_CONNECTION& connection, const std::string& localFile, const std::string& folder,
                       const std::string& remoteName);
