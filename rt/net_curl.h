// libcurl, opened when the network is first used rather than at program start: the library and
// its thirty-odd dependencies cost every start time, while most runs never go online. The curl
// headers still give the types and constants; the functions are reached through this table.
#pragma once

#include <curl/curl.h>

#include <string>

namespace rt {

// The libcurl functions the network layer calls, typed after their declarations in curl's
// headers (the option and info calls keep their variadic form).
struct NetCurl {
  decltype(&::curl_global_init) globalInit;
  decltype(&::curl_easy_init) easyInit;
  decltype(&::curl_easy_setopt) easySetopt;
  decltype(&::curl_easy_getinfo) easyGetinfo;
  decltype(&::curl_easy_cleanup) easyCleanup;
  decltype(&::curl_easy_strerror) easyStrerror;
  decltype(&::curl_multi_init) multiInit;
  decltype(&::curl_multi_add_handle) multiAddHandle;
  decltype(&::curl_multi_remove_handle) multiRemoveHandle;
  decltype(&::curl_multi_perform) multiPerform;
  decltype(&::curl_multi_info_read) multiInfoRead;
  decltype(&::curl_multi_poll) multiPoll;
  decltype(&::curl_multi_cleanup) multiCleanup;
  decltype(&::curl_slist_append) slistAppend;
  decltype(&::curl_slist_free_all) slistFreeAll;
  decltype(&::curl_url) url;
  decltype(&::curl_url_set) urlSet;
  decltype(&::curl_url_get) urlGet;
  decltype(&::curl_url_cleanup) urlCleanup;
  decltype(&::curl_free) free;
};

// The functions of a loaded and initialised libcurl; the first call loads it (once, from any
// thread). nullptr when the library or one of its functions is missing, with the German message
// naming the cause in error; later calls give the same answer.
const NetCurl* netCurl(std::string* error = nullptr);

// What a failed transfer was for: the texts name the server accordingly.
enum class NetCurlService { Http, Mail };

// The last steps of a mail dialogue, kept for the failure text: the last envelope command sent
// ("MAIL FROM:<...>", "RCPT TO:<...>", "DATA"; never a login) and the server's last reply line.
struct NetCurlDialog {
  std::string command;
  std::string reply;
  bool quit = false;  // the closing QUIT went out: later replies say nothing of the failure
};
// Keeps the dialogue of the transfer in `dialog` (which must outlive it).
void netCurlTraceDialog(const NetCurl& curl, CURL* easy, NetCurlDialog* dialog);

// Why a transfer failed, in German, for every libcurl error in one place: the server (host:port)
// and what happened: not reached, no answer, login refused, recipient or sender refused, broken
// connection, cancelled. A server's own reply is added shortened; libcurl's English texts never.
std::string netCurlFailure(const NetCurl& curl, CURL* easy, CURLcode result, NetCurlService service,
                           const NetCurlDialog* dialog = nullptr);

// For tests: the library to open instead of "libcurl.so.4". The next netCurl() loads anew; a
// library loaded before stays loaded, so transfers still running keep working.
void netCurlSetLibrary(const std::string& name);

}  // namespace rt
