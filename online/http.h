// HTTP client: the registry of web services, their cookies and the one road every request takes.
#pragma once

#include <map>
#include <string>

// A registered web service.
struct HTTP_SERVICE {
  std::map<std::string, std::string> mEndpoints;  // endpoint name -> path below the host
  std::string zProtocol;                          // "http" or "https"
  std::string zHost;                              // host, optionally followed by "/" and a base path
};

// The registry: reading a name that is not registered adds an empty record.
std::map<std::string, HTTP_SERVICE>& httpServices();

// Sends a request to an endpoint of a service: method 0 GET with the data as query string,
// 1 POST with the data as body. storeCookies 1 keeps the cookies the answer sets. Returns the
// answer's body without byte-order marks at its ends, or the empty text when no answer came (then
// `error`, when given, says why in German: host, port and reason). `status`, when given, receives
// the answer's HTTP status (0 when none came).
std::string httpRequest(const std::string& service, const std::string& endpoint, int method,
                        const std::string& data, int storeCookies, std::string* error = nullptr,
                        long* status = nullptr);

// Cookies of a service: mode 0 the value of its "Cookie" header, 1 takes the cookies of an
// answer's header text, 2 forgets the service's cookies; modes 1, 2 and others give "".
std::string httpCookies(int mode, const std::string& service, const std::string& headers);

// URL encoding of a value's UTF-8 bytes: everything but A-Z a-z 0-9 - . _ ~ as %XX.
std::string httpEncode(const std::string& value);

// A network wait the user sees. While one runs the windows repaint but take no input; once it has
// lasted a moment (httpSetWaitDelay), the progress window shows the title and the status text with
// "Abbrechen", and the main window is disabled until the wait ends. A progress window that is open
// already (a mail being sent) serves instead. Nested waits share the outermost.
class HttpWait {
 public:
  explicit HttpWait(const std::string& title);
  ~HttpWait();
  HttpWait(const HttpWait&) = delete;
  HttpWait& operator=(const HttpWait&) = delete;
};
// Milliseconds before a wait shows the progress window (300; tests use 0).
void httpSetWaitDelay(int ms);
// The network layer's idle hook: repaints, opens the wait's window when due; true when the user
// cancelled.
bool httpIdle();
// True when the text is the reason of a wait the user cancelled.
bool httpCancelled(const std::string& error);

// Lets the network layer repaint the windows while it waits.
void httpRegister();
// Empties the registry and the cookie store (tests start over).
void httpReset();
