// Loading libcurl on first use: dlopen, every function looked up by name, curl_global_init once.
#include "rt/net_curl.h"

#include <dlfcn.h>

#include <memory>
#include <mutex>

namespace rt {

namespace {

constexpr const char* kLibrary = "libcurl.so.4";
constexpr const char* kCannotLoad = "Die Netzwerkbibliothek libcurl konnte nicht geladen werden: ";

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
  const char* text = ::dlerror();
  return text && *text ? text : fallback;
}

template <typename Fn>
bool lookUp(void* library, const char* name, Fn& into, std::string& why) {
  ::dlerror();
  void* found = ::dlsym(library, name);
  if (!found) {
    why = dlText(std::string("Die Funktion ") + name + " fehlt.");
    return false;
  }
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
  if (!complete) {
    ::dlclose(library);
    error = kCannotLoad + why;
    return nullptr;
  }
  if (const CURLcode result = api->globalInit(CURL_GLOBAL_DEFAULT); result != CURLE_OK) {
    error = "Die Netzwerkbibliothek libcurl konnte nicht eingerichtet werden (Fehler " +
            std::to_string(static_cast<int>(result)) + ": " + api->easyStrerror(result) + ").";
    return nullptr;
  }
  return api.release();
}

}  // namespace

const NetCurl* netCurl(std::string* error) {
  Loader& l = loader();
  std::lock_guard<std::mutex> lock(l.mutex);
  if (!l.tried) {
    l.tried = true;
    l.error.clear();
    l.api = load(l.library, l.error);
    // Some systems carry only the GnuTLS build of the same library.
    if (!l.api && l.library == kLibrary) {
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
  l.tried = false;
}

}  // namespace rt
