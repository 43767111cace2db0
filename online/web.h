// Portal client: login and logout, API requests with their parsed answers, change sets as JSON.
#pragma once

#include <cstdint>
#include <map>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

// The leading part of an answer, from its "meta" object.
struct WEB_API_RESPONSE_META {
  std::string servedby;
  std::string action;
  std::string state;  // "success", "error", "warning" or "empty"
  std::int64_t listsize = 0;
  std::int64_t changesize = 0;
};

// One portal record: its number members and its text members by name.
struct WEB_API_RESPONSE_LISTED {
  std::map<std::string, std::int64_t> i;
  std::map<std::string, std::string> s;
};

struct WEB_API_RESPONSE_CHANGED {
  std::string text;
  std::int64_t count = 0;
};

struct WEB_API_RESPONSE : WEB_API_RESPONSE_META {
  std::vector<WEB_API_RESPONSE_LISTED> listed;
  std::vector<WEB_API_RESPONSE_CHANGED> changed;
};

// Records to change, add and remove; an array whose element 0 is empty counts as empty.
struct WEB_API_CHANGESET {
  std::vector<WEB_API_RESPONSE_LISTED> edit;
  std::vector<WEB_API_RESPONSE_LISTED> insert;
  std::vector<WEB_API_RESPONSE_LISTED> remove;  // "delete"
};

// 1 logged in, 0 not (messages under "doroze-init").
int webLogin();
// 1 at once while logged in, else webLogin().
int webEnsureLogin();
// Always 1.
int webLogout();
// Menu item 33: logs out, or logs in and shows the login's problems.
void webMenuConnect();
// Sends data to the portal endpoint ("api" or "auth"): asGet 1 as GET, else POST. With a response
// record the JSON answer fills it, its messages are gathered under "doroze-api" and errors and
// warnings are shown. The answer text, or "" when none came (or, with a record, no JSON).
std::string webApiRequest(WEB_API_RESPONSE* response, const std::string& endpoint, const std::string& data,
                          int asGet);
// The change set as compact JSON with the members "edit", "insert", "delete" that hold records.
std::string webChangeSetJson(const WEB_API_CHANGESET& changeSet);
// Adds the records as an array member of the object unless element 0 is empty.
void webJsonAddRecords(const std::vector<WEB_API_RESPONSE_LISTED>& records, nlohmann::ordered_json& object,
                       const std::string& name);
void webHookUiLoaded();

// Registers the module's procedures called by name and the developer console's portal services.
void webRegister();

// A text member of a portal record, "" when it has none; a number member, `missing` when it has none.
std::string webText(const WEB_API_RESPONSE_LISTED& record, const std::string& name);
std::int64_t webNumber(const WEB_API_RESPONSE_LISTED& record, const std::string& name, std::int64_t missing = 0);
// Texts as the lines of one text (the columns of a list row, the lines of an editor).
std::string webLines(const std::vector<std::string>& parts);

// The form data of a portal write: "action=" + action + "&data=" + the change set's JSON, URL-encoded
// whole, so that "&", "=" and "+" inside a value reach the portal as they are.
std::string webChangeSetRequest(const std::string& action, const WEB_API_CHANGESET& changeSet);
