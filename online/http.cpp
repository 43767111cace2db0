// HTTP client: the registry of web services, their cookies and the one road every request takes.
#include "online/http.h"

#include <chrono>
#include <cstdint>
#include <vector>

#include "app/dev.h"
#include "app/sys.h"
#include "app/syswait.h"
#include "rt/gui/gui.h"
#include "rt/net.h"
#include "rt/regex.h"
#include "ui/ui.h"
#include "ui/uiWindow.h"

namespace {

constexpr int kRegexSetCookie = 1;
constexpr int kPollMs = 100;

// One entry per service, found by linear search. An empty string in the list stands for a cookie
// the server dropped and is skipped when the header is built.
struct CookieEntry {
  std::string service;
  std::vector<std::string> cookies;  // name=value
};

std::vector<CookieEntry>& cookieStore() {
  static std::vector<CookieEntry> store;
  return store;
}

// Cuts spaces and tabs only, so line breaks stay; text made of nothing but blanks gives an empty
// string.
std::string trimBlanks(const std::string& text) {
  std::size_t a = text.find_first_not_of(" \t");
  if (a == std::string::npos) return "";
  std::size_t b = text.find_last_not_of(" \t");
  return text.substr(a, b - a + 1);
}

// The answer without byte-order marks (U+FEFF) at either end.
std::string stripBom(std::string text) {
  static const std::string bom = "\xEF\xBB\xBF";
  while (text.compare(0, bom.size(), bom) == 0) text.erase(0, bom.size());
  // The size check comes first because size() - 3 would wrap around on a shorter text and make
  // compare throw. The loop above needs none, as position 0 is valid even in an empty string.
  while (text.size() >= bom.size() && text.compare(text.size() - bom.size(), bom.size(), bom) == 0)
    text.erase(text.size() - bom.size());
  return text;
}

// The one state that requests and the data code's waits share. Nested waits only raise the depth,
// so a single window serves them all.
struct WaitState {
  int depth = 0;
  std::string title;
  std::chrono::steady_clock::time_point since;
  bool opened = false;     // the progress window is the wait's own
  bool anyWindow = false;  // the window opens also without the main window (splash, quit)
  int delayMs = 300;
};

WaitState& waitState() {
  static WaitState w;
  return w;
}

// The title of a request's wait, after the service it asks.
std::string waitTitle(const std::string& service) {
  if (service == "doroze") return "Verbindung mit DORoze";
  if (service == "update") return "Suche nach Aktualisierungen";
  return "Verbindung zum Server";
}

// Only the outermost call sets title, start time and window rule. A request begun inside an FTP
// wait keeps the FTP title, and its delay counts from the start of the outer wait.
void waitBegin(const std::string& title, bool anyWindow) {
  WaitState& w = waitState();
  if (w.depth++ > 0) return;
  w.title = title;
  w.since = std::chrono::steady_clock::now();
  w.opened = false;
  w.anyWindow = anyWindow;
}

// Must pair with waitBegin. The window closes when the outermost wait ends, and only if httpIdle
// opened it; one that was already showing stays.
void waitEnd() {
  WaitState& w = waitState();
  if (--w.depth > 0) return;
  w.depth = 0;
  if (w.opened) uiProgressWindow(5);
  w.opened = false;
}

}  // namespace

HttpWait::HttpWait(const std::string& title) {
  waitBegin(title, false);
}

HttpWait::~HttpWait() {
  waitEnd();
}

// A negative value restores the 300 ms default; 0 makes the window due at the first idle call.
void httpSetWaitDelay(int ms) {
  waitState().delayMs = ms < 0 ? 300 : ms;
}

// Gives true once the user has cancelled in the progress window. A window that already stands,
// whoever opened it, is asked directly, so no second one is opened.
bool httpIdle() {
  WaitState& w = waitState();
  if (uiProgressWindow(0) == 1) return uiProgressCancelled(0) == 1;
  const bool due = std::chrono::steady_clock::now() - w.since >= std::chrono::milliseconds(w.delayMs);
  if (w.depth > 0 && !w.opened && due && (w.anyWindow || rt::guiWindowExists(kUiWinMain))) {
    // Read before the window opens so that the current status text can be put into it afterwards.
    const std::string shown = uiStatusText();
    uiProgressWindow(4, w.title, 1);
    // Set from the window's real state: if it did not open, the next idle call tries again and
    // waitEnd closes nothing.
    w.opened = uiProgressWindow(0) == 1;
    if (w.opened) {
      if (!shown.empty()) uiStatusSet(shown, -1, 0);
      return uiProgressCancelled(0) == 1;
    }
  }
  rt::guiPumpWithoutInput();
  return false;
}

// A cancel is recognised by its exact text, so callers must hand the error on unchanged.
bool httpCancelled(const std::string& error) {
  return error == rt::kNetCancelled;
}

std::map<std::string, HTTP_SERVICE>& httpServices() {
  static std::map<std::string, HTTP_SERVICE> services;
  return services;
}

std::string httpEncode(const std::string& value) {
  return rt::netUrlEncode(value);
}

// Mode 0 builds the Cookie header, 1 takes cookies from answer headers, 2 forgets the service. An
// unknown service first gets an empty entry, so the iterator is valid in each mode.
std::string httpCookies(int mode, const std::string& service, const std::string& headers) {
  std::vector<CookieEntry>& store = cookieStore();
  auto it = store.begin();
  while (it != store.end() && it->service != service) ++it;
  if (it == store.end()) {
    store.push_back({service, {}});
    it = store.end() - 1;
  }
  if (mode == 0) {
    std::string out;
    for (const std::string& cookie : it->cookies)
      if (!cookie.empty()) out += cookie + "; ";
    return out;
  }
  if (mode == 1) {
    std::vector<rt::RegexMatch> found = rt::regexAll(kRegexSetCookie, headers);
    // An answer without a match keeps the stored cookies; otherwise the whole set is replaced.
    // With a=1 and b=2 stored, an answer setting only a=3 leaves just a=3.
    if (!found.empty()) {
      it->cookies.clear();
      // A cookie the server sets to "deleted" is dropped; attributes are never kept.
      for (const rt::RegexMatch& m : found) {
        std::string cookie = m.group(1);
        it->cookies.push_back(cookie.find("deleted") != std::string::npos ? "" : trimBlanks(cookie));
      }
    }
    return "";
  }
  if (mode == 2) store.erase(it);
  return "";
}

// An empty result can be a failure or an empty answer; only the error text tells them apart.
std::string httpRequest(const std::string& service, const std::string& endpoint, int method,
                        const std::string& data, int storeCookies, std::string* error, long* status) {
  if (error) error->clear();
  if (status) *status = 0;
  // Looking up an unknown name inserts an empty service, which the check for protocol and host
  // below then turns away.
  HTTP_SERVICE& s = httpServices()[service];
  std::string url = s.zProtocol + "://" + s.zHost + "/" + s.mEndpoints[endpoint];
  rt::NetHttpRequest request;
  // Method 1 sends the data as body; any other value appends it to the address as it is, so
  // callers must encode it beforehand.
  request.post = method == 1;
  if (request.post)
    request.body = data;
  else if (!data.empty())
    url += "?" + data;
  request.url = url;
  devTraceHttp(kDevTraceHttpRequest, "\r\nHTTPQ: " + url);
  devTraceHttp(kDevTraceHttpRequest, "\r\nHTTPD: " + request.body);
  request.headers = {{"User-Agent", "QUV " + sysVersion()},
                     {"Accept-Charset", "utf-8"},
                     {"Cookie", httpCookies(0, service, "")},
                     {"Cache-Control", "no-cache"}};
  // A service that is not registered has no address to ask.
  if (s.zProtocol.empty() || s.zHost.empty()) {
    if (error) *error = "Für diesen Dienst ist kein Server eingetragen.";
    return "";
  }
  // Lives until the return, so every exit from here on ends the wait.
  HttpWait wait(waitTitle(service));
  std::int64_t id = rt::netHttpStart(request, error);
  if (id == 0) return "";
  while (rt::netHttpPoll(id, kPollMs).state == rt::NetState::Running) {
  }
  rt::NetHttpAnswer answer = rt::netHttpFinish(id);
  if (status) *status = answer.status;
  std::string body;
  if (answer.state == rt::NetState::Finished) {
    body = answer.body;
    if (storeCookies == 1) httpCookies(1, service, answer.headers);
  } else if (error) {
    *error = answer.error;
  }
  body = stripBom(body);
  devTraceHttp(kDevTraceHttpAnswer, "\r\nHTTPR: " + body);
  return body;
}

void httpRegister() {
  rt::netSetIdleHook(&httpIdle);
  // The waits of the data code (FTP, the cloud copy) show the same window, also on the splash.
  sysSetWaitHandler([](bool begin, const std::string& title) {
    // Passing true lets these waits open the window without the main window, which a request's own
    // HttpWait does not.
    if (begin)
      waitBegin(title, true);
    else
      waitEnd();
  });
}

void httpReset() {
  httpServices().clear();
  cookieStore().clear();
}
