// Network transfers: HTTP and HTTPS on libcurl, FTP through an own control-connection client.
#pragma once

#include <atomic>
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
// (the program repaints its windows there and asks whether the user cancelled). When the hook
// answers true, the wait ends at once: the call fails with kNetCancelled as its reason, and a
// transfer's state is Cancelled. Nothing in this layer starts a thread except the host-name
// look-up of FTP, which may take long.

using NetIdleHook = std::function<bool()>;
void netSetIdleHook(NetIdleHook hook);
// Seconds without any progress after which a request or transfer fails (60; tests shorten it).
void netSetStallSeconds(int seconds);
int netStallSeconds();
// Seconds to reach a server: the connection, and for mail and FTP the server's greeting (30;
// tests shorten it).
void netSetConnectSeconds(int seconds);
int netConnectSeconds();

// Calls the idle hook once (the mail transfer's wait uses it); true when the user cancelled.
bool netIdle();

// While one lives, the waits below still call the idle hook (the windows keep repainting) but a
// cancel no longer ends them, and no wait for a connection, a reply or a transfer lasts longer than
// `seconds`: for the short clean-up that must follow a cancel or a failure (removing a partial
// upload from the server). Nested scopes keep the shortest limit.
class NetCleanup {
 public:
  explicit NetCleanup(int seconds = 5);
  ~NetCleanup();
  NetCleanup(const NetCleanup&) = delete;
  NetCleanup& operator=(const NetCleanup&) = delete;

 private:
  int previous_;
};

// The stop of one thread's network work (a background upload), raised from any thread. While a
// thread runs under it (NetStopOn), no wait of that thread lasts longer than the scope's limit (a
// silent server never holds it long), and once the stop is raised every wait of it ends as
// cancelled; a clean-up scope (NetCleanup) still gets its waits, but none lasts past `cleanupMs`
// after the raise, so the owner can join the thread within a bound.
class NetStop {
 public:
  void raise(int cleanupMs);
  bool raised() const;
  // Whether the clean-up time after the raise is over.
  bool cleanupOver() const;

 private:
  std::atomic<long long> deadline_{0};  // steady-clock milliseconds; 0 while not raised
};
class NetStopOn {
 public:
  NetStopOn(const NetStop& stop, int waitSeconds);
  ~NetStopOn();
  NetStopOn(const NetStopOn&) = delete;
  NetStopOn& operator=(const NetStopOn&) = delete;

 private:
  const NetStop* previous_;
  int previousSeconds_;
};

// The reason of a wait the user cancelled.
inline constexpr const char* kNetCancelled = "Der Vorgang wurde abgebrochen.";

// A server's text for a message: line breaks and runs of blanks as one blank, at most maxChars
// characters (then cut at a whole character and ended by "…"). Shown as plain text only.
std::string netShortText(std::string_view text, std::size_t maxChars = 300);

enum class NetState { Running, Finished, Failed, Cancelled };

// ---------------------------------------------------------------------------------------------
// HTTP. HTTP/1.1; redirects are followed, but a request that began on https never leaves it;
// certificates are verified against the system's authorities, or only against the file named by
// the environment variable QUV_CA_FILE when it is set; netConnectSeconds to connect.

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

// Connects (netConnectSeconds at most) and logs in with USER and PASS; the id (> 0), or 0 with a
// German message that tells a server not reached or not answering from a refused login. The
// password is never part of a message.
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
// RNFR and, when the server accepts it, RNTO: the reply code of RNTO, or of a refused RNFR.
int netFtpRename(std::int64_t id, const std::string& from, const std::string& to);
// The last reply the server gave on the connection ("550 Permission denied.", shortened for a
// message), or why none could be read; empty for an unknown id.
std::string netFtpLastReply(std::int64_t id);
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
