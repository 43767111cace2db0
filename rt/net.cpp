// Network transfers: HTTP on the libcurl multi interface, driven by the caller's polls; FTP on
// non-blocking sockets with a control connection of its own.
#include "rt/net.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "rt/fs.h"
#include "rt/net_curl.h"
#include "rt/utf8.h"

namespace rt {

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kSliceMs = 20;

NetIdleHook& idleHook() {
  static NetIdleHook hook;
  return hook;
}

// The hook draws the windows: only the thread that installed it may call it. A transfer on
// another thread (a background upload) waits without it and is not cancelled by the user.
std::atomic<std::thread::id>& idleHookThread() {
  static std::atomic<std::thread::id> id{};
  return id;
}

int& stallSeconds() {
  static int seconds = 60;
  return seconds;
}

int& connectSeconds() {
  static int seconds = 30;
  return seconds;
}

// Set when the idle hook answered that the user cancelled; the FTP calls read it to name the reason.
thread_local bool g_cancelSeen = false;

// The limit of a clean-up scope in seconds; 0 outside one.
thread_local int g_cleanupSeconds = 0;

// The stop of this thread's work and the limit of each of its waits (0 none).
thread_local const NetStop* g_stop = nullptr;
thread_local int g_stopWaitSeconds = 0;

long long steadyMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch()).count();
}

// Lets the program draw; true when the user cancelled the wait. A clean-up goes on regardless.
bool idle() {
  if (g_stop && g_stop->raised()) {
    if (g_cleanupSeconds > 0 && !g_stop->cleanupOver()) return false;
    g_cancelSeen = true;
    return true;
  }
  if (idleHookThread().load() != std::this_thread::get_id()) return false;
  if (!idleHook()) return false;
  if (!idleHook()()) return false;
  if (g_cleanupSeconds > 0) return false;
  g_cancelSeen = true;
  return true;
}

int limited(int seconds) {
  if (g_stopWaitSeconds > 0) seconds = std::min(seconds, g_stopWaitSeconds);
  return g_cleanupSeconds > 0 ? std::min(seconds, g_cleanupSeconds) : seconds;
}

Clock::time_point connectDeadline() {
  return Clock::now() + std::chrono::seconds(limited(connectSeconds()));
}

Clock::time_point stallDeadline() {
  return Clock::now() + std::chrono::seconds(limited(stallSeconds()));
}

int msUntil(Clock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left < 0 ? 0 : static_cast<int>(std::min<long long>(left, 1 << 30));
}

bool startsWithNoCase(const std::string& text, const char* prefix) {
  std::size_t n = std::strlen(prefix);
  if (text.size() < n) return false;
  for (std::size_t i = 0; i < n; ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  return true;
}

}  // namespace

std::string netUrlEncode(std::string_view text) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size() * 3);
  for (unsigned char c : text) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
        c == '_' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

void netSetIdleHook(NetIdleHook hook) {
  idleHook() = std::move(hook);
  idleHookThread() = std::this_thread::get_id();
}

bool netIdle() {
  return idle();
}

NetCleanup::NetCleanup(int seconds) : previous_(g_cleanupSeconds) {
  const int own = seconds > 0 ? seconds : 1;
  g_cleanupSeconds = previous_ > 0 ? std::min(previous_, own) : own;
}

NetCleanup::~NetCleanup() {
  g_cleanupSeconds = previous_;
}

void NetStop::raise(int cleanupMs) {
  long long expected = 0;
  deadline_.compare_exchange_strong(expected, steadyMs() + std::max(1, cleanupMs));
}

bool NetStop::raised() const {
  return deadline_.load() != 0;
}

bool NetStop::cleanupOver() const {
  const long long d = deadline_.load();
  return d != 0 && steadyMs() >= d;
}

NetStopOn::NetStopOn(const NetStop& stop, int waitSeconds) : previous_(g_stop), previousSeconds_(g_stopWaitSeconds) {
  g_stop = &stop;
  g_stopWaitSeconds = waitSeconds > 0 ? waitSeconds : 0;
}

NetStopOn::~NetStopOn() {
  g_stop = previous_;
  g_stopWaitSeconds = previousSeconds_;
}

void netSetStallSeconds(int seconds) {
  stallSeconds() = seconds > 0 ? seconds : 60;
}

int netStallSeconds() {
  return stallSeconds();
}

void netSetConnectSeconds(int seconds) {
  connectSeconds() = seconds > 0 ? seconds : 30;
}

int netConnectSeconds() {
  return connectSeconds();
}

std::string netShortText(std::string_view text, std::size_t maxChars) {
  std::string out;
  std::size_t chars = 0;
  bool blank = false;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t n = utf8SequenceLength(text, i);
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v') {
      blank = !out.empty();
      i += 1;
      continue;
    }
    // Control characters show as nothing sensible; they are left out.
    if (c < 0x20 || c == 0x7F) {
      i += 1;
      continue;
    }
    if (chars + (blank ? 1 : 0) >= maxChars) {
      out += "…";
      return out;
    }
    if (blank) {
      out += ' ';
      ++chars;
      blank = false;
    }
    // A byte that begins no whole character shows as U+FFFD, so a cut never ends in half a one.
    if (n == 0)
      out += "\xEF\xBF\xBD";
    else
      out.append(text.substr(i, n));
    ++chars;
    i += n == 0 ? 1 : n;
  }
  return out;
}

// =============================================================================================
// HTTP

namespace {

struct HttpTransfer {
  const NetCurl* curl = nullptr;
  CURL* easy = nullptr;
  CURLM* multi = nullptr;
  curl_slist* headers = nullptr;
  std::string postBody;
  std::string body;
  std::string headerText;
  std::FILE* file = nullptr;
  std::string filePath;
  bool writeFailed = false;
  NetState state = NetState::Running;
  long status = 0;
  std::int64_t bytes = 0;
  std::string error;

  ~HttpTransfer() {
    if (curl) {
      if (multi && easy) curl->multiRemoveHandle(multi, easy);
      if (easy) curl->easyCleanup(easy);
      if (multi) curl->multiCleanup(multi);
      if (headers) curl->slistFreeAll(headers);
    }
    if (file) std::fclose(file);
  }
};

std::map<std::int64_t, std::unique_ptr<HttpTransfer>>& httpTransfers() {
  static std::map<std::int64_t, std::unique_ptr<HttpTransfer>> transfers;
  return transfers;
}

std::atomic<std::int64_t>& nextId() {
  static std::atomic<std::int64_t> id{1};
  return id;
}

std::size_t onBody(char* data, std::size_t size, std::size_t count, void* user) {
  auto* t = static_cast<HttpTransfer*>(user);
  std::size_t n = size * count;
  if (t->file) {
    if (std::fwrite(data, 1, n, t->file) != n) {
      t->writeFailed = true;
      return 0;
    }
  } else {
    t->body.append(data, n);
  }
  t->bytes += static_cast<std::int64_t>(n);
  return n;
}

std::size_t onHeader(char* data, std::size_t size, std::size_t count, void* user) {
  auto* t = static_cast<HttpTransfer*>(user);
  t->headerText.append(data, size * count);
  return size * count;
}

void httpEnd(HttpTransfer& t, CURLcode result) {
  t.curl->easyGetinfo(t.easy, CURLINFO_RESPONSE_CODE, &t.status);
  if (t.file) {
    if (std::fclose(t.file) != 0) t.writeFailed = true;
    t.file = nullptr;
  }
  if (result == CURLE_OK && !t.writeFailed) {
    t.state = NetState::Finished;
    return;
  }
  t.state = NetState::Failed;
  if (t.writeFailed)
    t.error = "Die Antwort des Servers konnte nicht in die Datei \"" + t.filePath + "\" geschrieben werden.";
  else
    t.error = netCurlFailure(*t.curl, t.easy, result, NetCurlService::Http);
  if (!t.filePath.empty()) ::unlink(t.filePath.c_str());
}

}  // namespace

std::int64_t netHttpStart(const NetHttpRequest& request, std::string* error) {
  std::string unavailable;
  const NetCurl* curl = netCurl(&unavailable);
  if (!curl) {
    if (error) *error = unavailable;
    return 0;
  }
  auto t = std::make_unique<HttpTransfer>();
  t->curl = curl;
  if (!request.file.empty()) {
    int fd = ::open(request.file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd >= 0) t->file = ::fdopen(fd, "wb");
    if (!t->file) {
      if (fd >= 0) ::close(fd);
      if (error) *error = "Die Datei \"" + request.file + "\" konnte nicht angelegt werden.";
      return 0;
    }
    t->filePath = request.file;
  }
  t->easy = curl->easyInit();
  t->multi = curl->multiInit();
  if (!t->easy || !t->multi) {
    if (error) *error = "Die Anfrage konnte nicht vorbereitet werden.";
    if (!t->filePath.empty()) ::unlink(t->filePath.c_str());
    return 0;
  }
  CURL* e = t->easy;
  curl->easySetopt(e, CURLOPT_URL, request.url.c_str());
  curl->easySetopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
  // A request that began encrypted stays encrypted on every redirect.
  curl->easySetopt(e, CURLOPT_REDIR_PROTOCOLS_STR,
                   startsWithNoCase(request.url, "https:") ? "https" : "http,https");
  curl->easySetopt(e, CURLOPT_FOLLOWLOCATION, 1L);
  curl->easySetopt(e, CURLOPT_MAXREDIRS, 10L);
  curl->easySetopt(e, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
  curl->easySetopt(e, CURLOPT_CONNECTTIMEOUT, static_cast<long>(connectSeconds()));
  curl->easySetopt(e, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl->easySetopt(e, CURLOPT_LOW_SPEED_TIME, static_cast<long>(stallSeconds()));
  curl->easySetopt(e, CURLOPT_NOSIGNAL, 1L);
  curl->easySetopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
  curl->easySetopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
  if (const char* ca = std::getenv("QUV_CA_FILE"); ca && *ca) curl->easySetopt(e, CURLOPT_CAINFO, ca);
  curl->easySetopt(e, CURLOPT_WRITEFUNCTION, onBody);
  curl->easySetopt(e, CURLOPT_WRITEDATA, t.get());
  curl->easySetopt(e, CURLOPT_HEADERFUNCTION, onHeader);
  curl->easySetopt(e, CURLOPT_HEADERDATA, t.get());
  for (const auto& [name, value] : request.headers)
    t->headers = curl->slistAppend(t->headers, (value.empty() ? name + ";" : name + ": " + value).c_str());
  // Only the caller's headers: no "Accept: */*", no "Expect: 100-continue".
  t->headers = curl->slistAppend(t->headers, "Accept:");
  t->headers = curl->slistAppend(t->headers, "Expect:");
  curl->easySetopt(e, CURLOPT_HTTPHEADER, t->headers);
  if (request.post) {
    t->postBody = request.body;
    curl->easySetopt(e, CURLOPT_POST, 1L);
    curl->easySetopt(e, CURLOPT_POSTFIELDS, t->postBody.c_str());
    curl->easySetopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t->postBody.size()));
  } else {
    curl->easySetopt(e, CURLOPT_HTTPGET, 1L);
  }
  if (curl->multiAddHandle(t->multi, e) != CURLM_OK) {
    if (error) *error = "Die Anfrage konnte nicht gestartet werden.";
    if (!t->filePath.empty()) ::unlink(t->filePath.c_str());
    return 0;
  }
  std::int64_t id = nextId()++;
  httpTransfers()[id] = std::move(t);
  return id;
}

NetHttpProgress netHttpPoll(std::int64_t id, int waitMs) {
  auto it = httpTransfers().find(id);
  if (it == httpTransfers().end()) return {};
  HttpTransfer& t = *it->second;
  Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(std::max(0, waitMs));
  while (t.state == NetState::Running) {
    int running = 0;
    t.curl->multiPerform(t.multi, &running);
    int left = 0;
    while (CURLMsg* m = t.curl->multiInfoRead(t.multi, &left)) {
      if (m->msg == CURLMSG_DONE && m->easy_handle == t.easy) httpEnd(t, m->data.result);
    }
    if (t.state != NetState::Running) break;
    int ms = msUntil(deadline);
    if (ms <= 0) break;
    t.curl->multiPoll(t.multi, nullptr, 0, std::min(ms, kSliceMs), nullptr);
    if (idle()) {
      t.state = NetState::Cancelled;
      t.error = kNetCancelled;
      if (t.file) {
        std::fclose(t.file);
        t.file = nullptr;
      }
      if (!t.filePath.empty()) ::unlink(t.filePath.c_str());
      break;
    }
  }
  return {t.state, t.bytes};
}

NetHttpAnswer netHttpFinish(std::int64_t id) {
  auto it = httpTransfers().find(id);
  if (it == httpTransfers().end()) return {};
  std::unique_ptr<HttpTransfer> t = std::move(it->second);
  httpTransfers().erase(it);
  if (t->state == NetState::Running) {
    t->state = NetState::Failed;
    t->error = "Die Anfrage wurde abgebrochen.";
    if (t->file) {
      std::fclose(t->file);
      t->file = nullptr;
    }
    if (!t->filePath.empty()) ::unlink(t->filePath.c_str());
  }
  NetHttpAnswer a;
  a.state = t->state;
  a.status = t->status;
  a.body = std::move(t->body);
  a.headers = std::move(t->headerText);
  a.bytes = t->bytes;
  a.error = std::move(t->error);
  return a;
}

// =============================================================================================
// FTP

namespace {

struct FtpTransfer {
  bool store = false;
  int data = -1;
  int local = -1;
  std::string target;  // download: the file replaced at the end
  std::string temp;    // download: the file written meanwhile
  bool dataDone = false;
  int earlyReply = 0;  // a final reply that came before the data connection ended
  std::string pending;
  std::size_t pendingPos = 0;
  NetState state = NetState::Running;
  std::int64_t bytes = 0;
  Clock::time_point lastProgress;
};

// Where the reading of the reply at the start of FtpConn::in stands, so that every received byte
// is looked at once.
struct ReplyScan {
  std::size_t pos = 0;      // start of the first line not yet taken
  std::size_t checked = 0;  // bytes from pos on that hold no line end
  int code = 0;             // code of the reply begun, 0 before its first line
  std::string text;
};

// A reply longer than this (a well-behaved server's longest is a few kilobytes) ends the connection.
constexpr std::size_t kReplyLimit = 64 * 1024;

struct FtpConn {
  int fd = -1;
  std::string in;  // received control bytes not yet taken as a reply
  ReplyScan scan;
  std::string error;      // German text of why the last reply could not be read
  std::string lastReply;  // code and text of the last reply taken
  sockaddr_storage peer{};
  socklen_t peerLen = 0;
  std::unique_ptr<FtpTransfer> transfer;
};

std::map<std::int64_t, std::unique_ptr<FtpConn>>& ftpConns() {
  static std::map<std::int64_t, std::unique_ptr<FtpConn>> conns;
  return conns;
}

// The table is shared by the window's transfers and a background upload; a connection itself is
// used by one thread at a time.
std::mutex& ftpConnsMutex() {
  static std::mutex m;
  return m;
}

FtpConn* conn(std::int64_t id) {
  std::lock_guard lock(ftpConnsMutex());
  auto it = ftpConns().find(id);
  return it == ftpConns().end() ? nullptr : it->second.get();
}

void closeFd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

// Waits until the socket is ready or the deadline passes; the idle hook runs between slices, and a
// cancel ends the wait as failed.
bool waitFd(int fd, short events, Clock::time_point deadline) {
  for (;;) {
    pollfd p{fd, events, 0};
    int ms = std::min(msUntil(deadline), kSliceMs);
    int r = ::poll(&p, 1, ms);
    if (r > 0) return true;
    if (r < 0 && errno != EINTR) return false;
    if (msUntil(deadline) <= 0) return false;
    if (idle()) return false;
  }
}

bool sendAll(int fd, std::string_view data) {
  std::size_t done = 0;
  while (done < data.size()) {
    ssize_t n = ::send(fd, data.data() + done, data.size() - done, MSG_NOSIGNAL);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && waitFd(fd, POLLOUT, stallDeadline())) continue;
    return false;
  }
  return true;
}

// A complete reply at the start of the received bytes: its code, and the reply taken out of them;
// 0 while they do not hold a complete one. Lines before a reply are noise.
int takeReply(FtpConn& c, std::string* text) {
  ReplyScan& r = c.scan;
  for (;;) {
    const std::size_t end = c.in.find('\n', r.pos + r.checked);
    if (end == std::string::npos) {
      r.checked = c.in.size() - r.pos;
      return 0;
    }
    std::string_view line(c.in.data() + r.pos, end - r.pos);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    r.pos = end + 1;
    r.checked = 0;
    const bool numbered = line.size() >= 3 && std::isdigit(static_cast<unsigned char>(line[0])) &&
                          std::isdigit(static_cast<unsigned char>(line[1])) &&
                          std::isdigit(static_cast<unsigned char>(line[2]));
    const int code = numbered ? (line[0] - '0') * 100 + (line[1] - '0') * 10 + (line[2] - '0') : 0;
    if (r.code == 0) {
      if (!numbered) continue;
      r.code = code;
      r.text = line.size() > 4 ? std::string(line.substr(4)) : "";
      if (line.size() <= 3 || line[3] != '-') break;  // a single-line reply
      continue;
    }
    r.text += '\n';
    r.text += line;
    if (code == r.code && (line.size() == 3 || line[3] == ' ')) break;
  }
  const int code = r.code;
  c.lastReply = netShortText(std::to_string(code) + " " + r.text, 200);
  if (text) *text = std::move(r.text);
  c.in.erase(0, r.pos);
  r = ReplyScan{};
  return code;
}

// Takes received control bytes; false (with the reason in c.error) when they make a reply too long.
bool received(FtpConn& c, const char* data, std::size_t n) {
  c.in.append(data, n);
  if (c.in.size() <= kReplyLimit) return true;
  c.error = "Die Antwort des FTP-Servers ist länger als " + std::to_string(kReplyLimit / 1024) +
            " KB; die Verbindung wurde getrennt.";
  return false;
}

// Reads the next reply; -1 when the connection broke, the reply grew too long or did not end
// before the deadline (which received bytes do not move: a server dripping bytes is silent).
int readReply(FtpConn& c, std::string* text, Clock::time_point deadline) {
  for (;;) {
    int code = takeReply(c, text);
    if (code > 0) return code;
    if (c.fd < 0) return -1;
    if (!waitFd(c.fd, POLLIN, deadline)) {
      c.error = g_cancelSeen ? kNetCancelled : "Der FTP-Server hat nicht rechtzeitig geantwortet.";
      return -1;
    }
    char buf[4096];
    ssize_t n = ::recv(c.fd, buf, sizeof buf, 0);
    if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
    if (n <= 0) {
      c.error = "Der FTP-Server hat die Verbindung getrennt.";
      return -1;
    }
    if (!received(c, buf, static_cast<std::size_t>(n))) return -1;
  }
}

// One command and its reply; the connection is closed when it broke or the server closes it.
int command(FtpConn& c, const std::string& line, std::string* text = nullptr) {
  if (c.fd < 0 || line.find_first_of("\r\n") != std::string::npos) return -1;
  c.error.clear();
  g_cancelSeen = false;
  if (!sendAll(c.fd, line + "\r\n")) {
    closeFd(c.fd);
    return -1;
  }
  int code = readReply(c, text, stallDeadline());
  if (code < 0 || code == 421) closeFd(c.fd);
  return code;
}

// A non-blocking TCP connection to the address, within the connect time; -1 on failure.
int connectTo(const sockaddr* addr, socklen_t len) {
  int fd = ::socket(addr->sa_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  if (::connect(fd, addr, len) == 0) return fd;
  if (errno != EINPROGRESS) {
    ::close(fd);
    return -1;
  }
  Clock::time_point deadline = connectDeadline();
  int err = 0;
  socklen_t errLen = sizeof err;
  if (!waitFd(fd, POLLOUT, deadline) || ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &errLen) != 0 ||
      err != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Host name look-up on a thread of its own, so the windows keep repainting meanwhile.
struct Lookup {
  std::mutex m;
  bool done = false;
  addrinfo* result = nullptr;
  ~Lookup() {
    if (result) ::freeaddrinfo(result);
  }
};

std::shared_ptr<Lookup> resolve(const std::string& host, int port) {
  auto l = std::make_shared<Lookup>();
  std::thread([l, host, port] {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* res = nullptr;
    if (::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &res) != 0) res = nullptr;
    std::lock_guard<std::mutex> lock(l->m);
    l->result = res;
    l->done = true;
  }).detach();
  Clock::time_point deadline = connectDeadline();
  for (;;) {
    {
      std::lock_guard<std::mutex> lock(l->m);
      if (l->done) return l;
    }
    if (msUntil(deadline) <= 0) return nullptr;
    std::this_thread::sleep_for(std::chrono::milliseconds(kSliceMs / 2));
    if (idle()) return nullptr;
  }
}

// Opens a passive data connection to the control connection's peer (the address in a PASV
// reply is not trusted: it may be unreachable or point elsewhere); -1 on failure.
int openData(FtpConn& c) {
  std::string text;
  int port = -1;
  int code = command(c, "EPSV", &text);
  if (code < 0) return -1;
  if (code == 229) {
    std::size_t open = text.find("(|||");
    if (open != std::string::npos) {
      // Digits beyond a port's five are read no further: the port is then out of range.
      port = 0;
      for (const char* d = text.c_str() + open + 4;
           std::isdigit(static_cast<unsigned char>(*d)) && port <= 65535; ++d)
        port = port * 10 + (*d - '0');
    }
  }
  if (port <= 0) {
    code = command(c, "PASV", &text);
    if (code != 227) return -1;
    std::size_t open = text.find_first_of("0123456789", text.find('('));
    int n[6] = {0};
    if (open == std::string::npos || std::sscanf(text.c_str() + open, "%3d,%3d,%3d,%3d,%3d,%3d", &n[0], &n[1],
                                                 &n[2], &n[3], &n[4], &n[5]) != 6)
      return -1;
    // Each number is one byte; anything else is a broken reply, not a port.
    for (int v : n)
      if (v < 0 || v > 255) return -1;
    port = n[4] * 256 + n[5];
  }
  if (port <= 0 || port > 65535) return -1;
  sockaddr_storage addr = c.peer;
  if (addr.ss_family == AF_INET)
    reinterpret_cast<sockaddr_in*>(&addr)->sin_port = htons(static_cast<std::uint16_t>(port));
  else if (addr.ss_family == AF_INET6)
    reinterpret_cast<sockaddr_in6*>(&addr)->sin6_port = htons(static_cast<std::uint16_t>(port));
  else
    return -1;
  return connectTo(reinterpret_cast<sockaddr*>(&addr), c.peerLen);
}

// Reads the data connection to its end.
bool readAll(int fd, std::string& out) {
  Clock::time_point deadline = stallDeadline();
  char buf[16384];
  for (;;) {
    if (!waitFd(fd, POLLIN, deadline)) return false;
    ssize_t n = ::recv(fd, buf, sizeof buf, 0);
    if (n == 0) return true;
    if (n < 0) {
      if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) continue;
      return false;
    }
    out.append(buf, static_cast<std::size_t>(n));
    deadline = stallDeadline();
  }
}

std::vector<std::string> fields(const std::string& line, std::size_t count, std::string& rest) {
  std::vector<std::string> out;
  std::size_t pos = 0;
  while (out.size() < count) {
    pos = line.find_first_not_of(" \t", pos);
    if (pos == std::string::npos) {
      rest.clear();
      return out;
    }
    std::size_t end = line.find_first_of(" \t", pos);
    out.push_back(line.substr(pos, end == std::string::npos ? std::string::npos : end - pos));
    pos = end == std::string::npos ? line.size() : end;
  }
  std::size_t r = line.find_first_not_of(" \t", pos);
  rest = r == std::string::npos ? "" : line.substr(r);
  return out;
}

bool parseMlsd(const std::string& line, NetFtpEntry& e) {
  std::size_t space = line.find(' ');
  if (space == std::string::npos) return false;
  e.name = line.substr(space + 1);
  std::string facts = line.substr(0, space);
  for (std::size_t pos = 0; pos < facts.size();) {
    std::size_t end = facts.find(';', pos);
    std::string fact = facts.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
    std::size_t eq = fact.find('=');
    if (eq != std::string::npos) {
      std::string key = fact.substr(0, eq), value = fact.substr(eq + 1);
      for (char& ch : key) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
      for (char& ch : value) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
      if (key == "type") {
        if (value == "cdir" || value == "pdir") return false;
        e.isDir = value == "dir";
        e.isFile = value == "file";
      }
    }
    if (end == std::string::npos) break;
    pos = end + 1;
  }
  return true;
}

bool parseList(const std::string& line, NetFtpEntry& e) {
  if (line.empty() || startsWithNoCase(line, "total")) return false;
  std::string rest;
  if (std::strchr("-dlbcps", line[0]) && line.size() > 10) {
    fields(line, 8, rest);  // rights, links, owner, group, size, month, day, time or year
    if (rest.empty()) return false;
    e.isDir = line[0] == 'd';
    e.isFile = line[0] == '-';
    if (line[0] == 'l') {
      std::size_t arrow = rest.find(" -> ");
      if (arrow != std::string::npos) rest.erase(arrow);
    }
    e.name = rest;
    return true;
  }
  std::vector<std::string> f = fields(line, 3, rest);  // date, time, "<DIR>" or size
  if (f.size() < 3 || rest.empty()) return false;
  e.isDir = f[2] == "<DIR>";
  e.isFile = !e.isDir;
  e.name = rest;
  return true;
}

void transferFail(FtpConn& c) {
  FtpTransfer& t = *c.transfer;
  t.state = NetState::Failed;
  closeFd(t.data);
  closeFd(t.local);
  if (!t.temp.empty()) ::unlink(t.temp.c_str());
  // Replies of the broken transfer may still come; a fresh connection is the only clean state.
  closeFd(c.fd);
  c.in.clear();
  c.scan = ReplyScan{};
}

void transferComplete(FtpConn& c, int code) {
  FtpTransfer& t = *c.transfer;
  if (code != 226 && code != 250) {
    transferFail(c);
    return;
  }
  if (!t.store) {
    if (::fsync(t.local) != 0 || ::close(t.local) != 0 || ::rename(t.temp.c_str(), t.target.c_str()) != 0) {
      t.local = -1;
      transferFail(c);
      return;
    }
    t.local = -1;
    t.temp.clear();
  }
  t.state = NetState::Finished;
}

// A data connection the server broke off is often explained by its reply on the control connection
// (a full disk, a refusal): that reply is waited for a moment, so the failure can name it.
void takeLateReply(FtpConn& c) {
  const Clock::time_point until = Clock::now() + std::chrono::milliseconds(500);
  while (c.fd >= 0 && takeReply(c, nullptr) == 0 && msUntil(until) > 0) {
    pollfd p{c.fd, POLLIN, 0};
    if (::poll(&p, 1, std::min(msUntil(until), kSliceMs)) <= 0) continue;
    char buf[1024];
    ssize_t n = ::recv(c.fd, buf, sizeof buf, 0);
    if (n <= 0 || !received(c, buf, static_cast<std::size_t>(n))) return;
  }
}

// Moves the data of a running transfer for at most one slice.
void transferStep(FtpConn& c, int ms) {
  FtpTransfer& t = *c.transfer;
  if (t.dataDone) {
    int early = t.earlyReply ? t.earlyReply : takeReply(c, nullptr);
    if (early > 0) {
      transferComplete(c, early);
      return;
    }
    pollfd p{c.fd, POLLIN, 0};
    if (::poll(&p, 1, ms) > 0) {
      char buf[1024];
      ssize_t n = ::recv(c.fd, buf, sizeof buf, 0);
      // Control bytes are no progress: a final reply dripping in must still end in time.
      if (n <= 0 || !received(c, buf, static_cast<std::size_t>(n))) {
        transferFail(c);
        return;
      }
      int code = takeReply(c, nullptr);
      if (code > 0) transferComplete(c, code);
    }
    return;
  }
  if (t.store && t.pendingPos >= t.pending.size()) {
    char buf[65536];
    ssize_t n = ::read(t.local, buf, sizeof buf);
    if (n < 0) {
      transferFail(c);
      return;
    }
    if (n == 0) {
      ::shutdown(t.data, SHUT_WR);
      closeFd(t.data);
      closeFd(t.local);
      t.dataDone = true;
      return;
    }
    t.pending.assign(buf, static_cast<std::size_t>(n));
    t.pendingPos = 0;
  }
  pollfd p[2] = {{t.data, static_cast<short>(t.store ? POLLOUT : POLLIN), 0}, {c.fd, POLLIN, 0}};
  if (::poll(p, 2, ms) <= 0) return;
  if (p[1].revents) {
    char buf[1024];
    ssize_t n = ::recv(c.fd, buf, sizeof buf, 0);
    if (n <= 0 || !received(c, buf, static_cast<std::size_t>(n))) {
      transferFail(c);
      return;
    }
    int code = takeReply(c, nullptr);
    if (code >= 400) {
      transferFail(c);
      return;
    }
    if (code > 0) t.earlyReply = code;
  }
  if (!p[0].revents) return;
  if (t.store) {
    ssize_t n =
        ::send(t.data, t.pending.data() + t.pendingPos, t.pending.size() - t.pendingPos, MSG_NOSIGNAL);
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return;
    if (n <= 0) {
      takeLateReply(c);
      transferFail(c);
      return;
    }
    t.pendingPos += static_cast<std::size_t>(n);
    t.bytes += n;
    t.lastProgress = Clock::now();
    return;
  }
  char buf[65536];
  ssize_t n = ::recv(t.data, buf, sizeof buf, 0);
  if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return;
  if (n < 0) {
    transferFail(c);
    return;
  }
  if (n == 0) {
    closeFd(t.data);
    t.dataDone = true;
    return;
  }
  for (ssize_t done = 0; done < n;) {
    ssize_t w = ::write(t.local, buf + done, static_cast<std::size_t>(n - done));
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) {
      transferFail(c);
      return;
    }
    done += w;
  }
  t.bytes += n;
  t.lastProgress = Clock::now();
}

bool fail(std::string* error, const std::string& text) {
  if (error) *error = text;
  return false;
}

// Opens the data connection and sends the transfer's command; the transfer then belongs to the
// connection. On a refusal the local file is closed (and a temporary one removed).
bool beginTransfer(FtpConn& c, std::unique_ptr<FtpTransfer> t, const std::string& line, std::string* error) {
  int data = openData(c);
  int code = data < 0 ? -1 : command(c, line);
  if (code != 125 && code != 150) {
    closeFd(data);
    closeFd(t->local);
    if (!t->temp.empty()) ::unlink(t->temp.c_str());
    return fail(error, "Der FTP-Server hat die Übertragung abgelehnt.");
  }
  t->data = data;
  t->lastProgress = Clock::now();
  c.transfer = std::move(t);
  return true;
}

}  // namespace

std::int64_t netFtpOpen(const std::string& host, int port, const std::string& user,
                        const std::string& password, std::string* error) {
  auto refuse = [&](const std::string& text) -> std::int64_t {
    if (error) *error = text;
    return 0;
  };
  if (host.find_first_of("\r\n") != std::string::npos || user.find_first_of("\r\n") != std::string::npos ||
      password.find_first_of("\r\n") != std::string::npos)
    return refuse("Server, Benutzername und Passwort dürfen keinen Zeilenumbruch enthalten.");
  g_cancelSeen = false;
  const std::string server = "FTP-Server \"" + host + "\"";
  std::shared_ptr<Lookup> found = resolve(host, port);
  if (g_cancelSeen) return refuse(kNetCancelled);
  if (!found || !found->result)
    return refuse("Keine Verbindung zum " + server + ": Der Servername wurde nicht gefunden.");
  auto c = std::make_unique<FtpConn>();
  for (addrinfo* a = found->result; a && c->fd < 0 && !g_cancelSeen; a = a->ai_next) {
    c->fd = connectTo(a->ai_addr, a->ai_addrlen);
    if (c->fd >= 0) {
      std::memcpy(&c->peer, a->ai_addr, a->ai_addrlen);
      c->peerLen = a->ai_addrlen;
    }
  }
  if (g_cancelSeen) {
    closeFd(c->fd);
    return refuse(kNetCancelled);
  }
  if (c->fd < 0)
    return refuse("Keine Verbindung zum " + server +
                  ": Der Server ist nicht erreichbar oder lehnt die Verbindung ab.");
  // A step that got no readable reply says why: the server went away, fell silent, or the user
  // cancelled. A refused login is told apart from all of these.
  auto broken = [&](const std::string& text) {
    closeFd(c->fd);
    return refuse(c->error.empty() ? text : c->error == kNetCancelled ? c->error : text + " " + c->error);
  };
  std::string reply;
  // The greeting comes within the connect time, and never later than a stall allows.
  const Clock::time_point greeting = std::min(connectDeadline(), stallDeadline());
  int code = readReply(*c, &reply, greeting);
  while (code == 120) code = readReply(*c, &reply, stallDeadline());
  if (code < 0) return broken("Der " + server + " hat die Verbindung nicht angenommen.");
  if (code != 220)
    return broken("Der " + server + " hat die Verbindung nicht angenommen: " +
                  netShortText(std::to_string(code) + " " + reply));
  code = command(*c, "USER " + user, &reply);
  if (code == 331 || code == 332) code = command(*c, "PASS " + password, &reply);
  if (code < 0) return broken("Der " + server + " antwortet nicht mehr.");
  if (code == 530)
    return broken("Der " + server + " hat die Anmeldung abgelehnt: Benutzername oder Passwort ist falsch.");
  if (code != 230 && code != 202)
    return broken("Der " + server +
                  " hat die Anmeldung abgelehnt: " + netShortText(std::to_string(code) + " " + reply));
  code = command(*c, "TYPE I");
  if (code < 0) return broken("Der " + server + " antwortet nicht mehr.");
  if (code != 200) return broken("Der " + server + " erlaubt keine binäre Übertragung.");
  std::lock_guard lock(ftpConnsMutex());
  std::int64_t id = nextId()++;
  ftpConns()[id] = std::move(c);
  return id;
}

void netFtpClose(std::int64_t id) {
  FtpConn* found = conn(id);
  if (!found) return;
  FtpConn& c = *found;
  if (c.transfer && c.transfer->state == NetState::Running) transferFail(c);
  if (c.fd >= 0 && sendAll(c.fd, "QUIT\r\n")) readReply(c, nullptr, Clock::now() + std::chrono::seconds(2));
  closeFd(c.fd);
  std::lock_guard lock(ftpConnsMutex());
  ftpConns().erase(id);
}

int netFtpPwd(std::int64_t id, std::string& folder) {
  FtpConn* c = conn(id);
  if (!c || c->transfer) return -1;
  std::string text;
  int code = command(*c, "PWD", &text);
  if (code == 257) {
    // 257 "/a/b" is the current directory; a quote inside the name is doubled.
    folder.clear();
    std::size_t open = text.find('"');
    if (open != std::string::npos) {
      for (std::size_t i = open + 1; i < text.size(); ++i) {
        if (text[i] == '"') {
          if (i + 1 < text.size() && text[i + 1] == '"') {
            folder += '"';
            ++i;
            continue;
          }
          break;
        }
        folder += text[i];
      }
    }
  }
  return code;
}

int netFtpCwd(std::int64_t id, const std::string& folder) {
  FtpConn* c = conn(id);
  if (!c || c->transfer) return -1;
  return folder == ".." ? command(*c, "CDUP") : command(*c, "CWD " + folder);
}

int netFtpCdup(std::int64_t id) {
  FtpConn* c = conn(id);
  if (!c || c->transfer) return -1;
  return command(*c, "CDUP");
}

int netFtpDelete(std::int64_t id, const std::string& name) {
  FtpConn* c = conn(id);
  if (!c || c->transfer) return -1;
  return command(*c, "DELE " + name);
}

int netFtpRename(std::int64_t id, const std::string& from, const std::string& to) {
  FtpConn* c = conn(id);
  if (!c || c->transfer) return -1;
  int code = command(*c, "RNFR " + from);
  if (code != 350) return code;
  return command(*c, "RNTO " + to);
}

std::string netFtpLastReply(std::int64_t id) {
  FtpConn* c = conn(id);
  if (!c) return "";
  return c->error.empty() ? c->lastReply : c->error;
}

bool netFtpList(std::int64_t id, std::vector<NetFtpEntry>& out) {
  out.clear();
  FtpConn* c = conn(id);
  if (!c || c->transfer) return false;
  bool mlsd = true;
  int data = openData(*c);
  if (data < 0) return false;
  int code = command(*c, "MLSD");
  if (code == 500 || code == 501 || code == 502 || code == 504) {
    closeFd(data);
    mlsd = false;
    data = openData(*c);
    if (data < 0) return false;
    code = command(*c, "LIST");
  }
  if (code != 125 && code != 150) {
    closeFd(data);
    return false;
  }
  std::string listing;
  bool ok = readAll(data, listing);
  closeFd(data);
  if (!ok) {
    closeFd(c->fd);
    return false;
  }
  code = readReply(*c, nullptr, stallDeadline());
  if (code != 226 && code != 250) return false;
  std::size_t pos = 0;
  while (pos < listing.size()) {
    std::size_t end = listing.find('\n', pos);
    std::string line = listing.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
    pos = end == std::string::npos ? listing.size() : end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    NetFtpEntry e;
    if (!(mlsd ? parseMlsd(line, e) : parseList(line, e))) continue;
    if (e.name.empty() || e.name == "." || e.name == "..") continue;
    out.push_back(e);
  }
  return true;
}

bool netFtpStartStore(std::int64_t id, const std::string& localFile, const std::string& remoteName,
                      std::string* error) {
  FtpConn* c = conn(id);
  if (!c || c->transfer || c->fd < 0) return fail(error, "Die FTP-Verbindung besteht nicht.");
  auto t = std::make_unique<FtpTransfer>();
  t->store = true;
  t->local = ::open(localFile.c_str(), O_RDONLY | O_CLOEXEC);
  if (t->local < 0) return fail(error, "Die Datei \"" + localFile + "\" konnte nicht gelesen werden.");
  return beginTransfer(*c, std::move(t), "STOR " + remoteName, error);
}

bool netFtpStartRetrieve(std::int64_t id, const std::string& remoteName, const std::string& localFile,
                         std::string* error) {
  FtpConn* c = conn(id);
  if (!c || c->transfer || c->fd < 0) return fail(error, "Die FTP-Verbindung besteht nicht.");
  auto t = std::make_unique<FtpTransfer>();
  t->target = localFile;
  // A temporary's name of the program (the process id in it), so a killed run's partial file is
  // recognised and removed at the next start.
  t->temp = fsTempTemplate(localFile);
  t->local = ::mkstemp(t->temp.data());
  if (t->local < 0) return fail(error, "Die Datei \"" + localFile + "\" konnte nicht angelegt werden.");
  ::fcntl(t->local, F_SETFD, FD_CLOEXEC);
  return beginTransfer(*c, std::move(t), "RETR " + remoteName, error);
}

NetFtpProgress netFtpPoll(std::int64_t id, int waitMs) {
  FtpConn* c = conn(id);
  if (!c || !c->transfer) return {};
  FtpTransfer& t = *c->transfer;
  Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(std::max(0, waitMs));
  while (t.state == NetState::Running) {
    transferStep(*c, std::min(std::max(msUntil(deadline), 1), kSliceMs));
    if (t.state != NetState::Running) break;
    if (Clock::now() - t.lastProgress > std::chrono::seconds(limited(stallSeconds()))) {
      transferFail(*c);
      break;
    }
    if (msUntil(deadline) <= 0) break;
    if (idle()) {
      transferFail(*c);
      t.state = NetState::Cancelled;
      break;
    }
  }
  return {t.state, t.bytes};
}

bool netFtpTransferRunning(std::int64_t id) {
  FtpConn* c = conn(id);
  return c && c->transfer && c->transfer->state == NetState::Running;
}

bool netFtpFinish(std::int64_t id) {
  FtpConn* c = conn(id);
  if (!c || !c->transfer) return false;
  if (c->transfer->state == NetState::Running) transferFail(*c);
  bool ok = c->transfer->state == NetState::Finished;
  c->transfer.reset();
  return ok;
}

}  // namespace rt
