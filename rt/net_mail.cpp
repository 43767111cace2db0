// Sending mail: the MIME message is composed here (UTF-8, base64 parts, RFC 2047 header words),
// libcurl's multi interface carries it to the server while the caller polls.
#include "rt/net_mail.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include "rt/fs.h"
#include "rt/net_curl.h"
#include "rt/utf8.h"

namespace rt {

namespace {

using Clock = std::chrono::steady_clock;

struct Part {
  std::string name;
  std::string data;
};

// The transfer runs on a thread of its own: libcurl waits for the server's answer to the end of
// the data without returning (up to the server response time), and the window must keep answering
// meanwhile. The thread owns the curl handles from the start to its end; the caller's thread only
// reads the progress, and cuts the connection on a cancel.
struct Mail {
  std::string sender, subject, body;
  std::vector<Part> parts;
  std::vector<std::pair<std::string, int>> recipients;
  std::string message;  // composed when the transfer starts
  std::atomic<std::size_t> sent{0};
  const NetCurl* curl = nullptr;
  CURL* easy = nullptr;
  CURLM* multi = nullptr;
  curl_slist* rcpt = nullptr;
  bool started = false;
  NetState state = NetState::Failed;
  std::string error;
  NetCurlDialog dialog;
  std::atomic<bool> aborting{false};
  std::thread worker;
  std::mutex lock;  // guards socket, over and the result below
  std::condition_variable ended;
  // The connection's socket while curl has it open: curl closes it under the lock, so a cut never
  // touches a descriptor that is closed or already another file's.
  int socket = -1;
  bool over = false;  // the thread has ended its work; result and resultError hold
  NetState result = NetState::Failed;
  std::string resultError;

  ~Mail() { stop(); }
  // Ends a running transfer and waits for its thread. A transfer given up before its end is cut
  // off: left to itself, curl would end the data with the end-of-data line, and the server would
  // deliver the mail cut short; it would also wait for the server's answer to that.
  void stop() {
    if (worker.joinable()) {
      cut();
      worker.join();
    }
    release();
  }
  void cut() {
    aborting = true;
    std::lock_guard<std::mutex> guard(lock);
    if (socket >= 0) {
      // What still waits in the send queue is dropped: the connection ends with a reset, and a
      // wait of curl's for the server's answer (also for the answer to its closing QUIT) ends at
      // once.
      linger now{1, 0};
      ::setsockopt(socket, SOL_SOCKET, SO_LINGER, &now, sizeof now);
      ::shutdown(socket, SHUT_RDWR);
    }
  }
  void release() {
    if (curl) {
      if (multi && easy) curl->multiRemoveHandle(multi, easy);
      if (easy) curl->easyCleanup(easy);
      if (multi) curl->multiCleanup(multi);
      if (rcpt) curl->slistFreeAll(rcpt);
    }
    easy = nullptr;
    multi = nullptr;
    rcpt = nullptr;
  }
  // The thread: drives curl to the end of the transfer or to a cancel.
  void run() {
    // Writes to a cut connection raise SIGPIPE; on this thread it stays blocked and is dropped.
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
    bool finished = false;
    CURLcode code = CURLE_OK;
    while (!finished && !aborting) {
      int running = 0;
      curl->multiPerform(multi, &running);
      int left = 0;
      while (CURLMsg* msg = curl->multiInfoRead(multi, &left)) {
        if (msg->msg != CURLMSG_DONE || msg->easy_handle != easy) continue;
        finished = true;
        code = msg->data.result;
      }
      if (!finished && !aborting) curl->multiPoll(multi, nullptr, 0, 20, nullptr);
    }
    NetState outcome = NetState::Cancelled;
    std::string why = kNetCancelled;
    if (finished && code == CURLE_OK) {
      outcome = NetState::Finished;
      why.clear();
    } else if (finished && !aborting) {
      outcome = NetState::Failed;
      why = netCurlFailure(*curl, easy, code, NetCurlService::Mail, &dialog);
    }
    if (outcome == NetState::Cancelled) {
      std::lock_guard<std::mutex> guard(lock);
      if (socket >= 0) {
        linger now{1, 0};
        ::setsockopt(socket, SOL_SOCKET, SO_LINGER, &now, sizeof now);
        ::shutdown(socket, SHUT_RDWR);
      }
    }
    release();
    timespec zero{0, 0};
    while (sigtimedwait(&pipe, nullptr, &zero) > 0) {
    }
    std::lock_guard<std::mutex> guard(lock);
    result = outcome;
    resultError = why;
    over = true;
    ended.notify_all();
  }
};

std::map<std::int64_t, std::unique_ptr<Mail>>& mails() {
  static std::map<std::int64_t, std::unique_ptr<Mail>> all;
  return all;
}

Mail* find(std::int64_t id) {
  auto it = mails().find(id);
  return it == mails().end() ? nullptr : it->second.get();
}

// Header values never carry a line break: it would start a header of the sender's choosing.
// Bytes that are no UTF-8 (names from old files) become U+FFFD, so every header word is whole.
std::string oneLine(const std::string& text) {
  std::string out;
  for (char c : text)
    if (c != '\r' && c != '\n') out += c;
  return utf8IsValid(out) ? out : utf8Encode(utf8Decode(out));
}

std::string trim(const std::string& text) {
  std::size_t a = text.find_first_not_of(" \t");
  if (a == std::string::npos) return "";
  std::size_t b = text.find_last_not_of(" \t");
  return text.substr(a, b - a + 1);
}

bool isAscii(const std::string& text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

std::string base64(const std::string& data, bool wrap) {
  static const char* table = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve(data.size() * 4 / 3 + data.size() / 38 + 8);
  std::size_t line = 0;
  for (std::size_t i = 0; i < data.size(); i += 3) {
    unsigned v = static_cast<unsigned char>(data[i]) << 16;
    if (i + 1 < data.size()) v |= static_cast<unsigned char>(data[i + 1]) << 8;
    if (i + 2 < data.size()) v |= static_cast<unsigned char>(data[i + 2]);
    out += table[(v >> 18) & 63];
    out += table[(v >> 12) & 63];
    out += i + 1 < data.size() ? table[(v >> 6) & 63] : '=';
    out += i + 2 < data.size() ? table[v & 63] : '=';
    line += 4;
    if (wrap && line >= 76 && i + 3 < data.size()) {
      out += "\r\n";
      line = 0;
    }
  }
  return out;
}

// Line breaks of a text part in their canonical form, CR LF.
std::string crlf(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\r') {
      out += "\r\n";
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else if (c == '\n') {
      out += "\r\n";
    } else {
      out += c;
    }
  }
  return out;
}

// "Name <address>" for a header: the name encoded or quoted as it needs.
std::string headerAddress(const std::string& text) {
  std::string line = oneLine(text);
  std::string address = netMailAddress(line);
  std::size_t lt = line.find('<');
  std::string name = lt == std::string::npos ? "" : trim(line.substr(0, lt));
  if (name.size() >= 2 && name.front() == '"' && name.back() == '"') name = name.substr(1, name.size() - 2);
  if (name.empty()) return "<" + address + ">";
  if (!isAscii(name)) return netMailEncodeHeader(name) + " <" + address + ">";
  std::string quoted = "\"";
  for (char c : name) {
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + "\" <" + address + ">";
}

std::string dateHeader() {
  static const char* days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  long offset = local.tm_gmtoff / 60;
  // Offsets lie within a day; the bound keeps the field four digits wide whatever the system says.
  const int minutes = static_cast<int>(std::min(std::labs(offset), 24L * 60 - 1));
  char zone[16];  // room for any two ints: without value ranges (-Og) the compiler cannot see the bound
  std::snprintf(zone, sizeof zone, "%c%02d%02d", offset < 0 ? '-' : '+', minutes / 60, minutes % 60);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%s, %d %s %d %02d:%02d:%02d %s", days[local.tm_wday], local.tm_mday,
                months[local.tm_mon], local.tm_year + 1900, local.tm_hour, local.tm_min, local.tm_sec, zone);
  return buf;
}

std::string randomToken() {
  static std::mt19937_64 gen{std::random_device{}()};
  char buf[40];
  std::snprintf(buf, sizeof buf, "%016llx%016llx", static_cast<unsigned long long>(gen()),
                static_cast<unsigned long long>(gen()));
  return buf;
}

std::string percentName(const std::string& name) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : name) {
    if (std::isalnum(c) || c == '.' || c == '-' || c == '_') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

std::string compose(const Mail& m) {
  std::string h;
  h += "Date: " + dateHeader() + "\r\n";
  h += "From: " + headerAddress(m.sender) + "\r\n";
  std::string to, cc;
  for (const auto& [text, field] : m.recipients) {
    std::string* list = field == NetMailTo ? &to : field == NetMailCc ? &cc : nullptr;
    if (!list) continue;
    if (!list->empty()) *list += ",\r\n ";
    *list += headerAddress(text);
  }
  h += "To: " + (to.empty() ? std::string("undisclosed-recipients:;") : to) + "\r\n";
  if (!cc.empty()) h += "Cc: " + cc + "\r\n";
  h += "Subject: " + netMailEncodeHeader(oneLine(m.subject)) + "\r\n";
  std::string domain = netMailAddress(oneLine(m.sender));
  std::size_t at = domain.find('@');
  domain = at == std::string::npos ? "localhost" : domain.substr(at + 1);
  h += "Message-ID: <" + randomToken() + "@" + domain + ">\r\n";
  h += "MIME-Version: 1.0\r\n";
  std::string text = "Content-Type: text/plain; charset=UTF-8\r\nContent-Transfer-Encoding: base64\r\n\r\n" +
                     base64(crlf(m.body), true) + "\r\n";
  if (m.parts.empty()) return h + text;
  std::string boundary = "=_quv_" + randomToken();
  h += "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"\r\n\r\n";
  h += "--" + boundary + "\r\n" + text;
  for (const Part& p : m.parts) {
    std::string name = oneLine(p.name);
    std::string plain;
    for (char c : name) plain += (c == '"' || c == '\\') ? '_' : c;
    h += "--" + boundary + "\r\n";
    if (isAscii(name)) {
      h += "Content-Type: application/octet-stream; name=\"" + plain + "\"\r\n";
      h += "Content-Disposition: attachment; filename=\"" + plain + "\"\r\n";
    } else {
      h += "Content-Type: application/octet-stream; name=\"" + netMailEncodeHeader(name) + "\"\r\n";
      h += "Content-Disposition: attachment; filename*=UTF-8''" + percentName(name) + "\r\n";
    }
    h += "Content-Transfer-Encoding: base64\r\n\r\n" + base64(p.data, true) + "\r\n";
  }
  h += "--" + boundary + "--\r\n";
  return h;
}

// True when the text names exactly one address: a bare one, or one in "<...>" with nothing behind.
bool oneAddress(const std::string& text) {
  const std::string line = oneLine(text);
  const std::size_t lt = line.find('<');
  if (lt == std::string::npos) return netMailIsAddress(trim(line));
  const std::size_t gt = line.find('>', lt);
  if (gt == std::string::npos || !trim(line.substr(gt + 1)).empty()) return false;
  return netMailIsAddress(line.substr(lt + 1, gt - lt - 1));
}

std::size_t onRead(char* buffer, std::size_t size, std::size_t count, void* user) {
  auto* m = static_cast<Mail*>(user);
  if (m->aborting) return CURL_READFUNC_ABORT;
  const std::size_t sent = m->sent;
  std::size_t n = std::min(size * count, m->message.size() - sent);
  std::copy_n(m->message.data() + sent, n, buffer);
  m->sent = sent + n;
  return n;
}

// The connection's socket is noted when curl opens it and forgotten when curl closes it, so that
// a cancel can cut exactly this connection.
int onSocketOpened(void* user, curl_socket_t fd, curlsocktype purpose) {
  auto* m = static_cast<Mail*>(user);
  std::lock_guard<std::mutex> guard(m->lock);
  if (purpose == CURLSOCKTYPE_IPCXN) m->socket = fd;
  return CURL_SOCKOPT_OK;
}

int onSocketClose(void* user, curl_socket_t fd) {
  auto* m = static_cast<Mail*>(user);
  std::lock_guard<std::mutex> guard(m->lock);
  if (m->socket == fd) m->socket = -1;
  return ::close(fd);
}

}  // namespace

std::string netMailAddress(const std::string& text) {
  std::size_t lt = text.find('<');
  if (lt == std::string::npos) return trim(oneLine(text));
  std::size_t gt = text.find('>', lt);
  return trim(oneLine(text.substr(lt + 1, gt == std::string::npos ? std::string::npos : gt - lt - 1)));
}

std::string netMailEncodeHeader(const std::string& text) {
  if (isAscii(text)) return text;
  // Words of at most 45 bytes (60 base64 characters), cut between whole characters; invalid
  // bytes are replaced first, so every step takes at least one character.
  const std::string valid = utf8IsValid(text) ? text : utf8Encode(utf8Decode(text));
  std::string out;
  for (std::size_t i = 0; i < valid.size();) {
    std::size_t end = i + utf8SequenceLength(valid, i);
    while (end < valid.size() && end + utf8SequenceLength(valid, end) - i <= 45)
      end += utf8SequenceLength(valid, end);
    if (!out.empty()) out += "\r\n ";
    out += "=?UTF-8?B?" + base64(valid.substr(i, end - i), false) + "?=";
    i = end;
  }
  return out;
}

bool netMailIsAddress(const std::string& address) {
  // One "@" between a local part and a domain, nothing that could end or extend a protocol
  // command (blanks, brackets, separators); letters beyond ASCII are left to the server.
  const std::size_t at = address.find('@');
  if (at == 0 || at == std::string::npos || at + 1 == address.size() ||
      address.find('@', at + 1) != std::string::npos)
    return false;
  for (unsigned char c : address)
    if (c <= ' ' || c == 0x7F || std::strchr("<>()[]\\,;:\"", c)) return false;
  return true;
}

std::int64_t netMailCreate(const std::string& sender, const std::string& subject, const std::string& body) {
  static std::int64_t next = 1;
  auto m = std::make_unique<Mail>();
  m->sender = sender;
  m->subject = subject;
  m->body = body;
  std::int64_t id = next++;
  mails()[id] = std::move(m);
  return id;
}

bool netMailAddFile(std::int64_t id, const std::string& name, const std::string& path) {
  Mail* m = find(id);
  if (!m || m->started) return false;
  Part p;
  p.name = name;
  if (path.empty() || !fsReadFile(path, p.data)) return false;
  m->parts.push_back(std::move(p));
  return true;
}

bool netMailAddData(std::int64_t id, const std::string& name, const void* data, std::int64_t size) {
  Mail* m = find(id);
  if (!m || m->started || size < 0 || (!data && size > 0)) return false;
  Part p;
  p.name = name;
  p.data.assign(static_cast<const char*>(data), static_cast<std::size_t>(size));
  m->parts.push_back(std::move(p));
  return true;
}

void netMailAddRecipient(std::int64_t id, const std::string& text, int field) {
  Mail* m = find(id);
  if (!m || m->started || netMailAddress(text).empty()) return;
  if (field != NetMailTo && field != NetMailCc && field != NetMailBcc) return;
  m->recipients.emplace_back(oneLine(text), field);
}

bool netMailStart(std::int64_t id, const std::string& server, std::int64_t port, int options,
                  const std::string& user, const std::string& password, std::string* error) {
  Mail* m = find(id);
  auto fail = [&](const std::string& text) {
    if (m) {
      m->state = NetState::Failed;
      m->error = text;
    }
    if (error) *error = text;
    return false;
  };
  if (!m || m->started) return fail("Die E-Mail kann nicht gesendet werden.");
  m->started = true;
  std::string from = netMailAddress(m->sender);
  if (from.empty()) return fail("Die E-Mail hat keinen Absender.");
  if (!oneAddress(m->sender))
    return fail("Der Absender \"" + oneLine(m->sender) + "\" ist keine einzelne gültige E-Mail-Adresse.");
  if (m->recipients.empty()) return fail("Die E-Mail hat keinen Empfänger.");
  // What goes into MAIL FROM and RCPT TO is the address alone: typed text never shapes a command.
  for (const auto& r : m->recipients)
    if (!oneAddress(r.first))
      return fail("Der Empfänger \"" + r.first + "\" ist keine einzelne gültige E-Mail-Adresse.");
  std::string host = trim(oneLine(server));
  if (host.empty() || host.find_first_of("/?#@ ") != std::string::npos)
    return fail("Der Mailserver \"" + host + "\" ist ungültig.");
  if (port <= 0 || port > 65535) return fail("Der Port " + std::to_string(port) + " des Mailservers ist ungültig.");
  std::string unavailable;
  const NetCurl* curl = netCurl(&unavailable);
  if (!curl) return fail(unavailable);
  m->curl = curl;
  m->message = compose(*m);
  m->easy = curl->easyInit();
  m->multi = curl->multiInit();
  if (!m->easy || !m->multi) return fail("Der Mailversand konnte nicht vorbereitet werden.");
  for (const auto& r : m->recipients)
    m->rcpt = curl->slistAppend(m->rcpt, ("<" + netMailAddress(r.first) + ">").c_str());
  CURL* e = m->easy;
  std::string url = "smtp://" + (host.find(':') != std::string::npos ? "[" + host + "]" : host) + ":" +
                    std::to_string(port);
  curl->easySetopt(e, CURLOPT_URL, url.c_str());
  curl->easySetopt(e, CURLOPT_PROTOCOLS_STR, "smtp");
  curl->easySetopt(e, CURLOPT_MAIL_FROM, ("<" + from + ">").c_str());
  curl->easySetopt(e, CURLOPT_MAIL_RCPT, m->rcpt);
  curl->easySetopt(e, CURLOPT_UPLOAD, 1L);
  curl->easySetopt(e, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(m->message.size()));
  curl->easySetopt(e, CURLOPT_READFUNCTION, onRead);
  curl->easySetopt(e, CURLOPT_READDATA, m);
  curl->easySetopt(e, CURLOPT_SOCKOPTFUNCTION, onSocketOpened);
  curl->easySetopt(e, CURLOPT_SOCKOPTDATA, m);
  curl->easySetopt(e, CURLOPT_CLOSESOCKETFUNCTION, onSocketClose);
  curl->easySetopt(e, CURLOPT_CLOSESOCKETDATA, m);
  netCurlTraceDialog(*curl, e, &m->dialog);
  // A server that takes the connection and says nothing fails within the connect time; one that
  // falls silent later within the stall time.
  curl->easySetopt(e, CURLOPT_CONNECTTIMEOUT, static_cast<long>(netConnectSeconds()));
  curl->easySetopt(e, CURLOPT_SERVER_RESPONSE_TIMEOUT, static_cast<long>(netStallSeconds()));
  curl->easySetopt(e, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl->easySetopt(e, CURLOPT_LOW_SPEED_TIME, static_cast<long>(netStallSeconds()));
  curl->easySetopt(e, CURLOPT_NOSIGNAL, 1L);
  // Without the TLS option nothing is encrypted; with it the upgrade is required, so a server
  // (or a man in the middle) that leaves STARTTLS out never sees the login.
  curl->easySetopt(e, CURLOPT_USE_SSL, static_cast<long>((options & NetMailStartTls) ? CURLUSESSL_ALL : CURLUSESSL_NONE));
  curl->easySetopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
  curl->easySetopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
  if (const char* ca = std::getenv("QUV_CA_FILE"); ca && *ca) curl->easySetopt(e, CURLOPT_CAINFO, ca);
  if (!user.empty()) {
    curl->easySetopt(e, CURLOPT_USERNAME, user.c_str());
    curl->easySetopt(e, CURLOPT_PASSWORD, password.c_str());
  }
  if (curl->multiAddHandle(m->multi, e) != CURLM_OK) return fail("Der Mailversand konnte nicht gestartet werden.");
  m->state = NetState::Running;
  m->worker = std::thread([m] { m->run(); });
  return true;
}

NetMailProgress netMailPoll(std::int64_t id, int waitMs) {
  Mail* m = find(id);
  if (!m) return {};
  Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(std::max(0, waitMs));
  while (m->state == NetState::Running) {
    bool over = false;
    {
      std::unique_lock<std::mutex> guard(m->lock);
      over = m->ended.wait_until(guard, std::min(deadline, Clock::now() + std::chrono::milliseconds(20)),
                                 [m] { return m->over; });
    }
    if (over) {
      m->worker.join();
      m->state = m->result;
      m->error = m->resultError;
      break;
    }
    if (Clock::now() >= deadline) break;
    if (netIdle()) {
      m->cut();
      m->worker.join();
      // A mail the server took before the cut counts as sent.
      m->state = m->result == NetState::Finished ? NetState::Finished : NetState::Cancelled;
      m->error = m->state == NetState::Finished ? "" : kNetCancelled;
      break;
    }
  }
  const std::size_t sent = m->sent;
  return {m->state, static_cast<std::int64_t>(sent), m->started && sent == m->message.size()};
}

std::string netMailError(std::int64_t id) {
  Mail* m = find(id);
  return m ? m->error : "";
}

std::string netMailMessage(std::int64_t id) {
  Mail* m = find(id);
  if (!m) return "";
  return m->started ? m->message : compose(*m);
}

void netMailFree(std::int64_t id) {
  mails().erase(id);
}

}  // namespace rt
