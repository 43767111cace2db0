// Network transfers: HTTP and HTTPS on libcurl, FTP through an own control-connection client.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rt {

// Every byte of the text except A-Z a-z 0-9 - . _ ~ as "%" and two upper-case hex digits.
std::string netUrlEncode(std::string_view text);

// ---------------------------------------------------------------------------------------------
// Waiting. Every call below that waits for the network calls the idle hook about every 20 ms
// (the program repaints its windows there). Nothing in this layer starts a thread except the
// host-name look-up of FTP, which may take long.

using NetIdleHook = std::function<void()>;
void netSetIdleHook(NetIdleHook hook);
// Seconds without any progress after which a request or transfer fails (60; tests shorten it).
void netSetStallSeconds(int seconds);
int netStallSeconds();

enum class NetState { Running, Finished, Failed };

// ---------------------------------------------------------------------------------------------
// HTTP. HTTP/1.1; redirects are followed, but a request that began on https never leaves it;
// certificates are verified against the system's authorities, or only against the file named by
// the environment variable QUV_CA_FILE when it is set; 30 seconds to connect.

struct NetHttpRequest {
  bool post = false;
  std::string url;
  // Sent in this order, each as "name: value"; an empty value is sent as "name:".
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;  // POST body, sent as application/x-www-form-urlencoded
  // When not empty the answer's body goes into this file (created for the user alone); a failed
  // transfer deletes it.
  std::string file;
};

struct NetHttpProgress {
  NetState state = NetState::Failed;
  std::int64_t bytes = 0;  // body bytes received so far
};

struct NetHttpAnswer {
  NetState state = NetState::Failed;
  long status = 0;      // HTTP status of the last answer, 0 when none came
  std::string body;     // empty when written to a file
  std::string headers;  // the header lines of every answer received, redirects included
  std::int64_t bytes = 0;
  std::string error;  // German text of a failed transfer
};

// Starts a transfer; its id (> 0), or 0 with a German message when it cannot start.
std::int64_t netHttpStart(const NetHttpRequest& request, std::string* error = nullptr);
// Works on the transfer for up to waitMs (less when it ends) and tells where it stands.
NetHttpProgress netHttpPoll(std::int64_t id, int waitMs);
// Ends the transfer (a running one is aborted) and frees it.
NetHttpAnswer netHttpFinish(std::int64_t id);

// ---------------------------------------------------------------------------------------------
// FTP: one control connection per id, passive data connections, binary transfers. Command
// arguments with a line break are refused (they would carry a second command).

struct NetFtpEntry {
  std::string name;
  bool isDir = false;
  bool isFile = false;  // false for folders and for links or other kinds
};

// Connects (30 seconds at most) and logs in with USER and PASS; the id (> 0), or 0 with a
// German message. The password is never part of a message.
std::int64_t netFtpOpen(const std::string& host, int port, const std::string& user,
                        const std::string& password, std::string* error = nullptr);
// Ends a running transfer, sends QUIT while the connection stands and closes it.
void netFtpClose(std::int64_t id);
// The commands give the server's reply code, -1 when the connection is gone or the command was
// refused. PWD fills the folder from a 257 reply; a CWD to ".." is sent as CDUP.
int netFtpPwd(std::int64_t id, std::string& folder);
int netFtpCwd(std::int64_t id, const std::string& folder);
int netFtpCdup(std::int64_t id);
int netFtpDelete(std::int64_t id, const std::string& name);
// The entries of the current folder (MLSD, else LIST), without "." and ".."; false when the
// listing could not be read.
bool netFtpList(std::int64_t id, std::vector<NetFtpEntry>& out);

// Transfers: started here, worked on by netFtpPoll, ended by netFtpFinish. A download is written
// to a temporary file beside the target and replaces it only when it is complete.
bool netFtpStartStore(std::int64_t id, const std::string& localFile, const std::string& remoteName,
                      std::string* error = nullptr);
bool netFtpStartRetrieve(std::int64_t id, const std::string& remoteName, const std::string& localFile,
                         std::string* error = nullptr);
struct NetFtpProgress {
  NetState state = NetState::Failed;
  std::int64_t bytes = 0;
};
NetFtpProgress netFtpPoll(std::int64_t id, int waitMs);
// True while a transfer of the connection has been started and not yet finished.
bool netFtpTransferRunning(std::int64_t id);
// Ends the transfer (a running one is aborted); true when it completed and the server confirmed it.
bool netFtpFinish(std::int64_t id);

}  // namespace rt
