// Portal client: login and logout, API requests with their parsed answers, change sets as JSON.
#include "online/web.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "app/dev.h"
#include "app/module.h"
#include "app/prefs.h"
#include "app/sys.h"
#include "online/ftp.h"
#include "online/http.h"
#include "rt/gui/gui.h"
#include "rt/net.h"
#include "ui/ui.h"
#include "ui/uiEvent.h"
#include "ui/uiWindow.h"

using Json = nlohmann::ordered_json;

namespace {

constexpr const char* kKeyInit = "doroze-init";
constexpr const char* kKeyApi = "doroze-api";
constexpr std::int64_t kMenuConnect = 33;
constexpr std::int64_t kMenuAthletes = 34;
constexpr std::int64_t kMenuMeets = 35;
constexpr int kStatusPortalField = 2;

// Menu item 33, items 34 and 35 and the status bar picture follow the login state.
void showLoginState(bool loggedIn) {
  if (rt::guiMenuItemExists(kUiMenuClub, kMenuConnect)) {
    rt::guiMenuItemSetText(kUiMenuClub, kMenuConnect, loggedIn ? "Trennen..." : "Verbinden...");
    rt::guiMenuItemDisable(kUiMenuClub, kMenuAthletes, !loggedIn);
    rt::guiMenuItemDisable(kUiMenuClub, kMenuMeets, !loggedIn);
  }
  if (rt::guiStatusBarExists(kUiStatusBar))
    rt::guiStatusBarImage(kUiStatusBar, kStatusPortalField,
                          uiImageGet(loggedIn ? &kUiPicPortalOn : &kUiPicPortalOff, 16, 16));
}

std::string stringMember(const Json& object, const char* name) {
  auto it = object.find(name);
  return it != object.end() && it->is_string() ? it->get<std::string>() : "";
}

// A JSON number as an integer; a fraction is cut off.
std::int64_t integerOf(const Json& value) {
  if (value.is_number_integer()) return value.get<std::int64_t>();
  if (value.is_number_unsigned()) {
    auto u = value.get<std::uint64_t>();
    return u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())
               ? std::numeric_limits<std::int64_t>::max()
               : static_cast<std::int64_t>(u);
  }
  if (value.is_number_float()) {
    double d = std::trunc(value.get<double>());
    if (!(d > -9.2e18 && d < 9.2e18)) return 0;
    return static_cast<std::int64_t>(d);
  }
  return 0;
}

std::int64_t integerMember(const Json& object, const char* name) {
  auto it = object.find(name);
  return it != object.end() ? integerOf(*it) : 0;
}

void readMeta(const Json& meta, WEB_API_RESPONSE& response, const std::string& data) {
  if (!meta.is_object()) return;
  response.servedby = stringMember(meta, "servedby");
  response.action = stringMember(meta, "action");
  response.state = stringMember(meta, "state");
  response.listsize = integerMember(meta, "listsize");
  response.changesize = integerMember(meta, "changesize");
  if (response.state == "error")
    sysMessageAdd(kKeyApi, "Abfrage ergab Fehler: " + data, 2);
  else if (response.state == "warning")
    sysMessageAdd(kKeyApi, "Abfrage ergab Warnung: " + data, 4);
  else if (response.state == "empty")
    sysMessageAdd(kKeyApi, "Abfrage ohne Ergebnis: " + data, 1);
  // The server's texts are shown as they are, shortened: never read as markup.
  auto messages = meta.find("message");
  if (messages != meta.end() && messages->is_array())
    for (const Json& text : *messages)
      if (text.is_string()) sysMessageAdd(kKeyApi, rt::netShortText(text.get<std::string>()), 1);
}

void readListed(const Json& listed, WEB_API_RESPONSE& response) {
  if (!listed.is_array()) return;
  for (const Json& element : listed) {
    WEB_API_RESPONSE_LISTED record;
    if (element.is_object()) {
      for (auto it = element.begin(); it != element.end(); ++it) {
        if (it->is_number())
          record.i[it.key()] = integerOf(*it);
        else if (it->is_string())
          record.s[it.key()] = it->get<std::string>();
      }
    }
    response.listed.push_back(std::move(record));
  }
}

void readChanged(const Json& changed, WEB_API_RESPONSE& response) {
  if (!changed.is_array()) return;
  std::size_t first = response.changed.size();
  for (const Json& element : changed) {
    if (!element.is_object()) continue;
    response.changed.push_back({stringMember(element, "text"), integerMember(element, "count")});
  }
  for (std::size_t k = first; k < response.changed.size(); ++k)
    sysMessageAdd(kKeyApi,
                  "Änderungsprotokoll: " + rt::netShortText(response.changed[k].text) +
                      " (Anzahl: " + std::to_string(response.changed[k].count) + ")",
                  1);
}

bool recordEmpty(const WEB_API_RESPONSE_LISTED& record) {
  return record.i.empty() && record.s.empty();
}

}  // namespace

int webLogin() {
  sysStatusProgress("Verbindung mit DORoze wird hergestellt...", -1);
  if (prefsInt("Portal-Aktiv") != 1) {
    sysMessageAdd(kKeyInit, "Die Benutzung von DORoze wurde in den Einstellungen nicht aktiviert.", 2);
  } else {
    HTTP_SERVICE& service = httpServices()["doroze"];
    service.zProtocol = prefsInt("Portal-HTTP") != 0 ? "http" : "https";
    // Raw: a placeholder or a backslash in a name or password is part of it.
    service.zHost = prefsStr("Portal-Server", 0, "", 1);
    service.mEndpoints = {{"api", "api.php"}, {"auth", "auth.php"}};
    std::string data = "lgtype=login&lgfrom=api&lgname=" + httpEncode(prefsStr("Portal-Benutzer", 0, "", 1)) +
                       "&lgpasswort=" + httpEncode(prefsStr("Portal-Passwort", 0, "", 1));
    std::string failure;
    long httpStatus = 0;
    std::string answer = httpRequest("doroze", "auth", 1, data, 1, &failure, &httpStatus);
    // No answer at all is a connection failure, named as such (a cancel by the user needs no
    // message); an error status is named with its number; an answer that is no JSON is
    // unreadable. What the server sent is shown shortened, as plain text.
    if (answer.empty() && !failure.empty()) {
      if (!httpCancelled(failure)) sysMessageAdd(kKeyInit, failure, 2);
      sysStatusProgress(" ", 0);
      return 0;
    }
    if (httpStatus >= 400) {
      sysMessageAdd(kKeyInit,
                    "Der Server antwortete mit " + std::to_string(httpStatus) +
                        (answer.empty() ? " und ohne Inhalt." : ": " + rt::netShortText(answer)),
                    2);
      sysStatusProgress(" ", 0);
      return 0;
    }
    Json doc = Json::parse(answer, nullptr, false);
    if (doc.is_discarded()) {
      sysMessageAdd(kKeyInit, "Server-Rückgabe nicht lesbar: " + rt::netShortText(answer), 2);
      sysStatusProgress(" ", 0);
      return 0;
    }
    std::string status = doc.is_object() ? stringMember(doc, "loginstatus") : "";
    if (status == "success") {
      sysStatusProgress("Verbindung mit DORoze erfolgreich hergestellt.", 0);
      showLoginState(true);
      prefsInt("Portal-Login", 1, 1);
      return 1;
    }
    sysMessageAdd(kKeyInit, "Anmeldung fehlgeschlagen, Rückgabe: " + rt::netShortText(status), 2);
  }
  sysStatusProgress(" ", 0);
  return 0;
}

int webEnsureLogin() {
  if (prefsInt("Portal-Login") == 1) return 1;
  return webLogin();
}

int webLogout() {
  if (rt::guiWindowExists(kUiWinMain)) {
    sysStatusProgress("Verbindung zu DORoze wird getrennt...", -1);
    webApiRequest(nullptr, "auth", "lgtype=logout&lgfrom=api", 0);
    sysStatusProgress(" ", 0);
    showLoginState(false);
  } else {
    webApiRequest(nullptr, "auth", "lgtype=logout&lgfrom=api", 0);
  }
  prefsInt("Portal-Login", 1, 0);
  return 1;
}

void webMenuConnect() {
  if (prefsInt("Portal-Login") != 0) {
    webLogout();
    return;
  }
  webLogin();
  sysMessageShow("DORoze-Anmeldung", kKeyInit, -1, 1, 1, "OK");
}

std::string webApiRequest(WEB_API_RESPONSE* response, const std::string& endpoint, const std::string& data,
                          int asGet) {
  // Every request starts from an empty answer: a request that fails must not leave the success
  // of the one before in the caller's record.
  if (response) *response = WEB_API_RESPONSE{};
  int storeCookies = endpoint == "auth" ? 1 : 0;
  std::string failure;
  long status = 0;
  std::string answer =
      httpRequest("doroze", endpoint, asGet == 1 ? 0 : 1, data, storeCookies, &failure, &status);
  if (!response) {
    // The raw answer for the console and the logout; only a portal out of reach is named.
    if (answer.empty() && !failure.empty() && !httpCancelled(failure)) {
      sysMessageAdd(kKeyApi, failure, 2);
      sysMessageShow("Anfrage an DORoze API", kKeyApi, -1, 1, 1, "OK");
    }
    return answer;
  }
  // No answer, a cut one, an error status, an empty answer and a cancel are each said: the
  // caller's record stays empty, so no screen takes any of them for a success.
  std::string problem;
  if (answer.empty() && httpCancelled(failure))
    problem = "Die Anfrage an DORoze wurde abgebrochen. Ob der Server sie noch ausgeführt hat, ist nicht bekannt.";
  else if (answer.empty() && !failure.empty())
    problem = failure;
  else if (status >= 400)
    problem = "Der Server antwortete mit " + std::to_string(status) +
              (answer.empty() ? " und ohne Inhalt." : ": " + rt::netShortText(answer));
  else if (answer.empty())
    problem = "Der Server schickte eine leere Antwort.";
  // A failed request leaves no busy status line behind: the caller stops here.
  const auto failed = [&](const std::string& text) {
    sysMessageAdd(kKeyApi, text, 2);
    sysMessageShow("Anfrage an DORoze API", kKeyApi, -1, 1, 1, "OK");
    sysStatusProgress(" ", 0);
    return std::string();
  };
  if (!problem.empty()) return failed(problem);
  Json doc = Json::parse(answer, nullptr, false);
  if (doc.is_discarded()) return failed("Server-Rückgabe nicht lesbar: " + rt::netShortText(answer));
  auto api = doc.is_object() ? doc.find("api") : doc.end();
  if (api != doc.end() && api->is_object()) {
    for (auto it = api->begin(); it != api->end(); ++it) {
      if (it.key() == "meta")
        readMeta(*it, *response, data);
      else if (it.key() == "listed")
        readListed(*it, *response);
      else if (it.key() == "changed")
        readChanged(*it, *response);
    }
  }
  // JSON without a state ("{}", another service's answer) tells nothing about the request.
  if (response->state.empty()) {
    *response = WEB_API_RESPONSE{};
    return failed("Server-Rückgabe nicht lesbar: " + rt::netShortText(answer));
  }
  sysMessageShow("Anfrage an DORoze API", kKeyApi, -1, 1, 1, "OK");
  return answer;
}

void webJsonAddRecords(const std::vector<WEB_API_RESPONSE_LISTED>& records, Json& object,
                       const std::string& name) {
  if (records.empty() || recordEmpty(records[0])) return;
  Json array = Json::array();
  for (const WEB_API_RESPONSE_LISTED& record : records) {
    Json element = Json::object();
    for (const auto& [key, value] : record.i) element[key] = value;
    for (const auto& [key, value] : record.s) element[key] = value;
    array.push_back(std::move(element));
  }
  object[name] = std::move(array);
}

std::string webChangeSetJson(const WEB_API_CHANGESET& changeSet) {
  Json root = Json::object();
  webJsonAddRecords(changeSet.edit, root, "edit");
  webJsonAddRecords(changeSet.insert, root, "insert");
  webJsonAddRecords(changeSet.remove, root, "delete");
  // Text that is not UTF-8 is sent with replacement characters instead of failing.
  return root.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string webText(const WEB_API_RESPONSE_LISTED& record, const std::string& name) {
  auto it = record.s.find(name);
  return it == record.s.end() ? "" : it->second;
}

std::int64_t webNumber(const WEB_API_RESPONSE_LISTED& record, const std::string& name, std::int64_t missing) {
  auto it = record.i.find(name);
  return it == record.i.end() ? missing : it->second;
}

std::string webLines(const std::vector<std::string>& parts) {
  std::string out;
  for (std::size_t k = 0; k < parts.size(); ++k) out += (k ? "\n" : "") + parts[k];
  return out;
}

std::string webChangeSetRequest(const std::string& action, const WEB_API_CHANGESET& changeSet) {
  return "action=" + action + "&data=" + httpEncode(webChangeSetJson(changeSet));
}

void webHookUiLoaded() {
  uiEventAddMenuHandler(kMenuConnect, webMenuConnect);
}

void webRegister() {
  DevPortal portal;
  portal.login = webLogin;
  portal.logout = webLogout;
  portal.apiRequest = [](const std::string& parameters, int method) {
    return webApiRequest(nullptr, "api", parameters, method);
  };
  // The console only tries the connection; it keeps none.
  portal.ftpConnect = [](int tag, const std::string& server, const std::string& user,
                         const std::string& password, const std::string& home, int port) {
    FtpConnection connection = ftpConnect(tag, server, user, password, home, port);
    ftpClose(connection);
    // Said here, so that no later transfer's box carries it.
    sysMessageShow("FTP-Dateiübertragung", "ftp", -1, 1, 1, "OK");
  };
  devSetPortal(std::move(portal));
}

namespace {

const SysModuleHook kHooks[] = {{SysEvent::UiLoaded, &webHookUiLoaded}};

}  // namespace

extern const SysModule webModule;
const SysModule webModule = {{}, kHooks, nullptr, &webRegister};
