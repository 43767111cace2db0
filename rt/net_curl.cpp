// Loading libcurl on first use: dlopen, every function looked up by name, curl_global_init once.
#include "rt/net_curl.h"

#include <dlfcn.h>

#include <memory>
#include <mutex>

#include "rt/net.h"

namespace rt {

namespace {

constexpr const char* kLibrary = "libcurl.so.4";
constexpr const char* kCannotLoad = "Die Netzwerkbibliothek libcurl konnte nicht geladen werden: ";

// The mutex guards all the other fields. `tried` is kept apart from `api` because a failed load
// also leaves `api` null, and without it each later call would search for the library again.
struct Loader {
  std::mutex mutex;
  std::string library = kLibrary;
  bool tried = false;
  const NetCurl* api = nullptr;
  std::string error;
};

Loader& loader() {
  static Loader l;
  return l;
}

// The text of the last dynamic-loading error, or the fallback when there is none.
std::string dlText(const std::string& fallback) {
  // dlerror() hands out its message once and then forgets it, so the pointer is fetched a single
  // time and copied into the result.
  const char* text = ::dlerror();
  return text && *text ? text : fallback;
}

// Resolves one symbol into a typed slot of the table. The clearing dlerror() drops any older
// message, so the text in `why` belongs to this symbol. `into` is written only on success, `why`
// only on failure.
template <typename Fn>
bool lookUp(void* library, const char* name, Fn& into, std::string& why) {
  ::dlerror();
  void* found = ::dlsym(library, name);
  if (!found) {
    why = dlText(std::string("Die Funktion ") + name + " fehlt.");
    return false;
  }
  // dlsym() knows no types: the signature comes solely from the slot, which NetCurl declares from
  // curl's headers.
  into = reinterpret_cast<Fn>(found);
  return true;
}

// Tables of a successful load live as long as the program (transfers hold them); a table is a
// few pointers and is made once per load.
const NetCurl* load(const std::string& name, std::string& error) {
  ::dlerror();
  // Local binding: the symbols stay out of the program's global name space.
  void* library = ::dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    error = kCannotLoad + dlText(name);
    return nullptr;
  }
  auto api = std::make_unique<NetCurl>();
  std::string why;
  // The chain stops at the first name not found, so `why` names that function, and a table with
  // empty slots never leaves load(). A function added to NetCurl needs its line here, or its slot
  // stays null.
  const bool complete =
      lookUp(library, "curl_global_init", api->globalInit, why) &&
      lookUp(library, "curl_easy_init", api->easyInit, why) &&
      lookUp(library, "curl_easy_setopt", api->easySetopt, why) &&
      lookUp(library, "curl_easy_getinfo", api->easyGetinfo, why) &&
      lookUp(library, "curl_easy_cleanup", api->easyCleanup, why) &&
      lookUp(library, "curl_easy_strerror", api->easyStrerror, why) &&
      lookUp(library, "curl_multi_init", api->multiInit, why) &&
      lookUp(library, "curl_multi_add_handle", api->multiAddHandle, why) &&
      lookUp(library, "curl_multi_remove_handle", api->multiRemoveHandle, why) &&
      lookUp(library, "curl_multi_perform", api->multiPerform, why) &&
      lookUp(library, "curl_multi_info_read", api->multiInfoRead, why) &&
      lookUp(library, "curl_multi_poll", api->multiPoll, why) &&
      lookUp(library, "curl_multi_cleanup", api->multiCleanup, why) &&
      lookUp(library, "curl_slist_append", api->slistAppend, why) &&
      lookUp(library, "curl_slist_free_all", api->slistFreeAll, why) &&
      lookUp(library, "curl_url", api->url, why) &&
      lookUp(library, "curl_url_set", api->urlSet, why) &&
      lookUp(library, "curl_url_get", api->urlGet, why) &&
      lookUp(library, "curl_url_cleanup", api->urlCleanup, why) &&
      lookUp(library, "curl_free", api->free, why);
  // None of the library's functions has run yet, so it can simply be closed again.
  if (!complete) {
    ::dlclose(library);
    error = kCannotLoad + why;
    return nullptr;
  }
  // The failure text comes from the library's own easyStrerror, so the library must still be open
  // at this point.
  if (const CURLcode result = api->globalInit(CURL_GLOBAL_DEFAULT); result != CURLE_OK) {
    error = "Die Netzwerkbibliothek libcurl konnte nicht eingerichtet werden (Fehler " +
            std::to_string(static_cast<int>(result)) + ": " + api->easyStrerror(result) + ").";
    return nullptr;
  }
  // Ownership is given up here: callers keep the bare pointer, and nothing deletes the table.
  return api.release();
}

}  // namespace

// The lock is held during the load, so threads that arrive together wait for one result instead of
// each loading. `error` is written only on failure.
const NetCurl* netCurl(std::string* error) {
  Loader& l = loader();
  std::lock_guard<std::mutex> lock(l.mutex);
  if (!l.tried) {
    // Set before the load so that a failure is remembered too, and later calls return the stored
    // text.
    l.tried = true;
    l.error.clear();
    l.api = load(l.library, l.error);
    // Some systems carry only the GnuTLS build of the same library.
    if (!l.api && l.library == kLibrary) {
      // The second attempt's error is dropped: when both fail, the message names the default
      // library. A name set through netCurlSetLibrary gets no second attempt.
      std::string other;
      l.api = load("libcurl-gnutls.so.4", other);
    }
  }
  if (!l.api && error) *error = l.error;
  return l.api;
}

void netCurlSetLibrary(const std::string& name) {
  Loader& l = loader();
  std::lock_guard<std::mutex> lock(l.mutex);
  l.library = name;
  // `api` keeps the old table until the next netCurl() overwrites it; clearing `tried` is what
  // forces the new load.
  l.tried = false;
}

namespace {

// Host and port of the URL the transfer used ("portal.example:443").
std::string hostAndPort(const NetCurl& curl, CURL* easy) {
  // This string belongs to the easy handle, so the handle must not have been cleaned up yet.
  char* effective = nullptr;
  curl.easyGetinfo(easy, CURLINFO_EFFECTIVE_URL, &effective);
  std::string shown = effective ? effective : "";
  if (CURLU* u = curl.url()) {
    char* host = nullptr;
    char* port = nullptr;
    if (effective && curl.urlSet(u, CURLUPART_URL, effective, 0) == CURLUE_OK &&
        curl.urlGet(u, CURLUPART_HOST, &host, 0) == CURLUE_OK &&
        curl.urlGet(u, CURLUPART_PORT, &port, CURLU_DEFAULT_PORT) == CURLUE_OK)
      shown = std::string(host) + ":" + port;
    // urlGet allocates both strings for the caller, so they go back through curl's own free once
    // copied.
    curl.free(host);
    curl.free(port);
    curl.urlCleanup(u);
  }
  return shown;
}

bool startsWith(const std::string& text, const char* prefix) {
  return text.rfind(prefix, 0) == 0;
}

// The address of an envelope command ("RCPT TO:<a@b>" gives a@b).
std::string envelopeAddress(const std::string& command) {
  const std::size_t lt = command.find('<');
  // The search for ">" starts at "<", so the length below cannot go negative. Parameters behind
  // the address are left out: "MAIL FROM:<a@b> SIZE=120" gives a@b.
  const std::size_t gt = command.find('>', lt == std::string::npos ? 0 : lt);
  if (lt == std::string::npos || gt == std::string::npos) return "";
  return command.substr(lt + 1, gt - lt - 1);
}

// libcurl calls this for each piece of protocol traffic; the data has a length but no closing
// zero. Sent lines move the dialogue forward, received ones fill in the reply to the current
// command, each new line replacing the one before.
int onDebug(CURL*, curl_infotype type, char* data, std::size_t size, void* user) {
  auto* d = static_cast<NetCurlDialog*>(user);
  // After QUIT everything is ignored, so the server's goodbye cannot replace the reply that
  // explains the failure.
  if (d->quit || (type != CURLINFO_HEADER_IN && type != CURLINFO_HEADER_OUT)) return 0;
  std::string line(data, size);
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  if (type == CURLINFO_HEADER_IN) {
    // Only the replies to the envelope count; the greeting and the login's are not kept.
    if (!line.empty() && !d->command.empty()) d->reply = line;
    return 0;
  }
  // Only the envelope: a login's lines carry the password.
  std::string upper = line.substr(0, 10);
  // Ten characters hold the longest prefix, "MAIL FROM:". "rcpt to:<a@b>" becomes "RCPT TO:<A" and
  // matches, while DATA and QUIT must be the entire line.
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (startsWith(upper, "MAIL FROM:") || startsWith(upper, "RCPT TO:") || upper == "DATA") {
    d->command = line;
    // An earlier command's reply must not be blamed on this one; if the connection breaks before
    // an answer, the reply stays empty.
    d->reply.clear();
  } else if (upper == "QUIT") {
    d->quit = true;
  }
  return 0;
}

}  // namespace

// libcurl calls the debug function only in verbose mode; with the function set first, the trace
// never goes to stderr.
void netCurlTraceDialog(const NetCurl& curl, CURL* easy, NetCurlDialog* dialog) {
  curl.easySetopt(easy, CURLOPT_DEBUGFUNCTION, onDebug);
  curl.easySetopt(easy, CURLOPT_DEBUGDATA, dialog);
  curl.easySetopt(easy, CURLOPT_VERBOSE, 1L);
}

// Call this before the easy handle is cleaned up, as it reads the URL and redirect count from it.
// Clear-cut error codes are decided first, then redirects, then a mail server's refusal, and last
// the general codes.
std::string netCurlFailure(const NetCurl& curl, CURL* easy, CURLcode result, NetCurlService service,
                           const NetCurlDialog* dialog) {
  const std::string where = hostAndPort(curl, easy);
  const bool mail = service == NetCurlService::Mail;
  const std::string to = (mail ? "zum Mailserver " : "zu ") + where;
  const std::string from = (mail ? "vom Mailserver " : "von ") + where;
  const std::string server = (mail ? "Der Mailserver " : "Der Server ") + where;
  const std::string reply = dialog && !dialog->reply.empty() ? netShortText(dialog->reply, 200) : "";
  const std::string command = dialog ? dialog->command : "";
  auto withReply = [&](const std::string& text) { return reply.empty() ? text + "." : text + ": " + reply; };
  // Codes that could hide a server's refusal, such as CURLE_SEND_ERROR, are left to the second
  // switch, so that a recorded 4xx or 5xx reply is reported first.
  switch (result) {
    case CURLE_ABORTED_BY_CALLBACK:
      return kNetCancelled;
    case CURLE_COULDNT_RESOLVE_HOST:
      return "Keine Verbindung " + to + ": Der Servername wurde nicht gefunden.";
    case CURLE_COULDNT_RESOLVE_PROXY:
      return "Keine Verbindung " + to + ": Der Proxy-Server wurde nicht gefunden.";
    case CURLE_COULDNT_CONNECT:
      return "Keine Verbindung " + to + ": Der Server ist nicht erreichbar oder lehnt die Verbindung ab.";
    case CURLE_OPERATION_TIMEDOUT:
      return "Keine Antwort " + from + ": Die Wartezeit ist abgelaufen.";
    case CURLE_PARTIAL_FILE:
      return "Die Antwort " + from + " kam nicht vollständig an: Die Verbindung wurde vorher beendet.";
    case CURLE_GOT_NOTHING:
      return "Keine Antwort " + from + ": Der Server hat die Verbindung ohne Antwort geschlossen.";
    case CURLE_SSL_CONNECT_ERROR:
      return "Keine sichere Verbindung " + to + ": Der TLS-Verbindungsaufbau ist fehlgeschlagen.";
    case CURLE_PEER_FAILED_VERIFICATION:
      return "Keine sichere Verbindung " + to + ": Das Zertifikat des Servers ist nicht gültig.";
    case CURLE_USE_SSL_FAILED:
      return server + " bietet keine verschlüsselte Verbindung (STARTTLS) an; es wurde nichts gesendet.";
    case CURLE_LOGIN_DENIED:
      return server + " hat die Anmeldung abgelehnt: Benutzername oder Passwort ist falsch." +
             (reply.empty() ? "" : " (" + reply + ")");
    case CURLE_REMOTE_ACCESS_DENIED:
      return withReply(server + " hat den Zugriff verweigert");
    case CURLE_TOO_MANY_REDIRECTS:
      return server + " hat die Anfrage zu oft weitergeleitet; ihr wird nicht weiter gefolgt.";
    default:
      break;
  }
  // A redirect that ends on a forbidden or broken address: from https only to https is followed.
  long redirects = 0;
  // The count tells a bad redirect target from a bad address in the request itself, which gets the
  // general text.
  curl.easyGetinfo(easy, CURLINFO_REDIRECT_COUNT, &redirects);
  if (redirects > 0 && (result == CURLE_UNSUPPORTED_PROTOCOL || result == CURLE_URL_MALFORMAT))
    return "Die Anfrage wurde an eine Adresse weitergeleitet, der nicht gefolgt wird: " +
           std::string(result == CURLE_URL_MALFORMAT ? "Die Adresse ist ungültig."
                                                    : "Eine verschlüsselte Anfrage wird nur an eine "
                                                      "verschlüsselte Adresse (https) weitergeleitet.");
  // Only 4xx and 5xx replies are refusals; after a "354" the general texts apply. In "550 5.3.4
  // Too big" the enhanced code starts at index 4, so the five characters from index 5 are ".3.4 ",
  // which counts as a size refusal.
  if (mail && !command.empty() && !reply.empty() && (reply[0] == '4' || reply[0] == '5')) {
    // 552 and the enhanced codes x.2.3 and x.3.4 refuse the mail's size, whatever command got them
    // (a server that reads SIZE refuses at MAIL FROM).
    if (startsWith(reply, "552") ||
        (reply.size() > 10 && (reply.compare(5, 5, ".2.3 ") == 0 || reply.compare(5, 5, ".3.4 ") == 0)))
      return server + " hat die E-Mail wegen ihrer Größe abgelehnt: " + reply;
    if (startsWith(command, "RCPT"))
      return server + " hat den Empfänger " + envelopeAddress(command) + " abgelehnt: " + reply;
    if (startsWith(command, "MAIL"))
      return server + " hat den Absender " + envelopeAddress(command) + " abgelehnt: " + reply;
    // onDebug records only MAIL, RCPT and DATA, so this is DATA: the server refused the command
    // itself or the message sent after it.
    return server + " hat die E-Mail nicht angenommen: " + reply;
  }
  switch (result) {
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
      return "Die Verbindung " + to + " wurde unterbrochen.";
    case CURLE_WEIRD_SERVER_REPLY:
      return withReply(server + " hat unerwartet geantwortet");
    default:
      return withReply("Die Verbindung " + to + " ist fehlgeschlagen (Fehler " +
                       std::to_string(static_cast<int>(result)) + ")");
  }
}

}  // namespace rt
