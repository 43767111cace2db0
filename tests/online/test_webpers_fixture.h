// Shared fixture of the portal page tests: the loopback portal with a good login, the club
// database, the main window with the portal pages, and the writes the portal received, decoded.
#pragma once

#include <initializer_list>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "db/db.h"
#include "online/web.h"
#include "rt/db.h"
#include "rt/gui/gui.h"
#include "tests/online/online_test.h"
#include "ui/uiContainer.h"
#include "ui/uiWindow.h"
#include "../common/db_rows.h"

namespace portaltest {

// A form value of a request body or query, percent-decoded ("+" is a blank).
inline std::string formValue(const std::string& form, const std::string& key) {
  std::size_t start = 0;
  while (start <= form.size()) {
    std::size_t end = form.find('&', start);
    if (end == std::string::npos) end = form.size();
    const std::string pair = form.substr(start, end - start);
    if (pair.compare(0, key.size() + 1, key + "=") == 0) {
      std::string out;
      const std::string raw = pair.substr(key.size() + 1);
      for (std::size_t k = 0; k < raw.size(); ++k) {
        if (raw[k] == '%' && k + 2 < raw.size()) {
          out += static_cast<char>(std::stoi(raw.substr(k + 1, 2), nullptr, 16));
          k += 2;
        } else {
          out += raw[k] == '+' ? ' ' : raw[k];
        }
      }
      return out;
    }
    start = end + 1;
  }
  return "";
}

class PortalPageTest : public onlinetest::OnlineTest {
 protected:
  void SetUp() override {
    OnlineTest::SetUp();
    dbReset();
    for (const char* m : {"dlg", "web", "webpers", "webver"}) addModule(m);
    prefsInt("Namensformat", 1, 0);
    dbLoadProtocolPath();
    ASSERT_EQ(dbInit(), 1);
    startPortal();
    prefsInt("Portal-Aktiv", 1, 1);
    prefsStr("Portal-Server", 1, portal.address());
    prefsStr("Portal-Benutzer", 1, "verein");
    prefsStr("Portal-Passwort", 1, "geheim");
    ASSERT_EQ(uiWindowMainOpen(), 1);
    rt::guiWindowHide(kUiWinMain, false);
    rt::guiWindowResize(kUiWinMain, -1, -1, 1100, 760);
  }
  void TearDown() override {
    dbReset();
    OnlineTest::TearDown();
  }

  void login() {
    fixture("auth-login", "{\"loginstatus\":\"success\"}");
    ASSERT_EQ(webLogin(), 1);
  }
  // An answer of the portal: the state and the listed records (a JSON array text).
  void answer(const std::string& name, const std::string& state, const std::string& listed = "[]",
              const std::string& meta = "") {
    fixture(name, R"({"api":{"meta":{"state":")" + state + "\"" + meta + R"(},"listed":)" + listed + "}}");
  }
  // The requests sent since the login.
  std::vector<testservers::Request> apiRequests() {
    std::vector<testservers::Request> out;
    for (const testservers::Request& r : requests())
      if (r.path.find("/api.php") != std::string::npos) out.push_back(r);
    return out;
  }
  // The query strings (GET) and action names (POST) of the API requests, in order.
  std::vector<std::string> sent() {
    std::vector<std::string> out;
    for (const testservers::Request& r : apiRequests()) {
      if (r.method == "GET")
        out.push_back(r.path.substr(r.path.find('?') + 1));
      else
        out.push_back("POST " + formValue(r.body, "action"));
    }
    return out;
  }
  // The change sets of the writes of an action, decoded.
  std::vector<nlohmann::json> writes(const std::string& action) {
    std::vector<nlohmann::json> out;
    for (const testservers::Request& r : apiRequests())
      if (r.method == "POST" && formValue(r.body, "action") == action)
        out.push_back(nlohmann::json::parse(formValue(r.body, "data")));
    return out;
  }

  static void club(std::initializer_list<std::string> statements) {
    rt::DbConnection* db = dbConnection(dbDatabaseVe().iHandle);
    ASSERT_NE(db, nullptr);
    for (const std::string& s : statements) {
      std::string error;
      ASSERT_TRUE(rt::dbExec(*db, s, {}, &error)) << s << ": " << error;
    }
  }
  // Rows of a query on the club database, columns joined by "|".
  static std::vector<std::string> q(const std::string& sql) {
    return testdb::rows(*dbConnection(dbDatabaseVe().iHandle), sql);
  }

  static void open(const std::string& container) {
    uiContainerShow(g(container), 0, -1);
    uitest::pumpPages();
  }
  static void click(const std::string& gadget) {
    rt::guiPostEvent(rt::kGuiEventGadget, kUiWinMain, g(gadget), rt::kGuiTypeLeftClick);
    uitest::pumpPages();
  }
  static void choose(const std::string& gadget, int index) { uitest::selectRow(g(gadget), index); }
  static std::string text(const std::string& gadget) { return rt::guiGetText(g(gadget)); }
  static long long state(const std::string& gadget) { return rt::guiGetState(g(gadget)); }
  static bool enabled(const std::string& gadget) { return !rt::guiDisabled(g(gadget)); }
  static std::vector<std::string> items(const std::string& gadget) {
    std::vector<std::string> out;
    for (int i = 0; i < rt::guiCountItems(g(gadget)); ++i) out.push_back(rt::guiGetItemText(g(gadget), i));
    return out;
  }
  static std::vector<std::string> column(const std::string& list, int c) {
    return rt::guiListColumnTexts(g(list), c);
  }
};

}  // namespace portaltest
