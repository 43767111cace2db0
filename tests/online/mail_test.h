// Shared fixture of the mail tests: the club database, the mail page in the main window, and the
// loopback SMTP server with its log of logins and delivered messages.
#pragma once

#include <fstream>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "db/db.h"
#include "online/mail.h"
#include "online/mail_page.h"
#include "rt/db.h"
#include "tests/online/mail_data_test.h"
#include "tests/online/online_test.h"
#include "ui/uiContainer.h"
#include "ui/uiWindow.h"

namespace mailtest {

// Runs the mail page against a real club database and a local SMTP server, and reads back what
// that server logged. SetUp clears the page, preset, accounts and database state before it opens
// the database; the static helpers then fill it with SQL through the open connection. A test
// starts the server before it builds an account, because the account copies the server's port at
// that moment. After openPage, the helpers drive gadgets by posted events and read their texts,
// while events() reads the log file the server writes.
class MailTest : public onlinetest::OnlineTest {
 protected:
  void SetUp() override {
    // The base comes first: it sets the directory that the log path below is built from.
    OnlineTest::SetUp();
    mailPageReset();
    mailPresetReset();
    mailAccounts().clear();
    dbReset();
    for (const char* m : {"dlg", "mail"}) addModule(m);
    dbLoadProtocolPath();
    // A fatal failure here ends SetUp, and googletest then skips the test body.
    ASSERT_EQ(dbInit(), 1);
    smtpLog = dir + "smtp.log";
  }
  void TearDown() override {
    // Taken down before the base, which ends the UI framework the page rests on.
    smtp.stop();
    mailPageReset();
    mailPresetReset();
    mailAccounts().clear();
    dbReset();
    OnlineTest::TearDown();
  }

  // The server offers STARTTLS with the test certificate, or nothing; --reject refuses a recipient.
  void startSmtp(bool tls, std::vector<std::string> extra = {}) {
    // With tls the list is --log, --cert and --key, each followed by its value, then the extras;
    // without tls or extras just the log pair remains.
    std::vector<std::string> args = {"--log", smtpLog};
    if (tls) args.insert(args.end(), {"--cert", cert, "--key", key});
    args.insert(args.end(), extra.begin(), extra.end());
    ASSERT_TRUE(smtp.start("smtpd.py", args));
  }
  PG_MAIL_ACCOUNT account(const std::string& name, const std::string& address, std::int64_t ssl = 1) const {
    PG_MAIL_ACCOUNT a;
    a.zName = name;
    a.zAdresse = address;
    a.zServer = "127.0.0.1";
    a.iPort = smtp.port();
    a.zBenutzer = "verein";
    a.zPasswort = "geheim";
    a.iSSL = ssl;
    a.zSignatur = "Gruß von " + name;
    return a;
  }
  // The logged events of a kind ("message", "auth").
  std::vector<nlohmann::json> events(const std::string& kind) const {
    std::vector<nlohmann::json> out;
    std::ifstream in(smtpLog);
    std::string line;
    while (std::getline(in, line)) {
      // Parsing without exceptions turns a broken or half-written line into a discarded value,
      // which is skipped. A log that does not exist yet gives an empty list.
      nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
      if (!j.is_discarded() && j.value("event", "") == kind) out.push_back(j);
    }
    return out;
  }

  static void club(std::initializer_list<std::string> statements) {
    rt::DbConnection* db = dbConnection(dbDatabaseVe().iHandle);
    ASSERT_NE(db, nullptr);
    for (const std::string& s : statements) {
      std::string error;
      // Stops at the first statement that fails and reports it with the database's error; earlier
      // ones stay in effect.
      ASSERT_TRUE(rt::dbExec(*db, s, {}, &error)) << s << ": " << error;
    }
  }
  static void person(std::int64_t id, const std::string& name, const std::string& vorname, const std::string& email) {
    club({"INSERT INTO adresse (id, name, vorname, geburtstag, geschlecht, email) VALUES (" + std::to_string(id) +
          ", '" + name + "', '" + vorname + "', 20100503, 0, '" + email + "')"});
  }
  // A group of athletes with the given surnames, addresses "<surname>@verein.de".
  static void group(std::int64_t groupId, const std::string& name, const std::vector<std::string>& surnames,
                    std::int64_t firstId) {
    club({"INSERT INTO gruppe (id, name) VALUES (" + std::to_string(groupId) + ", '" + name + "')"});
    std::int64_t id = firstId;
    for (const std::string& s : surnames) {
      // Address and athlete share one id: firstId 5 with two surnames uses 5 and 6 in both tables,
      // so keep the id ranges of several groups apart.
      person(id, s, "Kim", s + "@verein.de");
      club({"INSERT INTO sportler (id, adresse, gruppe, aktiv) VALUES (" + std::to_string(id) + ", " +
            std::to_string(id) + ", " + std::to_string(groupId) + ", 1)"});
      ++id;
    }
  }

  // The mail page on top of the main window.
  void openPage() {
    ASSERT_EQ(uiWindowMainOpen(), 1);
    rt::guiWindowHide(kUiWinMain, false);
    rt::guiWindowResize(kUiWinMain, -1, -1, 1100, 760);
    uiContainerShow(g("#CON_MAIL"), 0, -1);
    uitest::pumpPages();
  }
  static void click(const std::string& gadget, long long type = rt::kGuiTypeLeftClick) {
    // Posting and pumping belong together, so a test can check the effect right after the call.
    rt::guiPostEvent(rt::kGuiEventGadget, kUiWinMain, g(gadget), type);
    uitest::pumpPages();
  }
  static void choose(const std::string& gadget, int index) { uitest::selectRow(g(gadget), index); }
  static std::string text(const std::string& gadget) { return rt::guiGetText(g(gadget)); }
  static std::vector<std::string> column(const std::string& list, int c) {
    return rt::guiListColumnTexts(g(list), c);
  }
  static std::vector<std::string> items(const std::string& gadget) {
    std::vector<std::string> out;
    for (int i = 0; i < rt::guiCountItems(g(gadget)); ++i) out.push_back(rt::guiGetItemText(g(gadget), i));
    return out;
  }
  // Selects the tree item with this text and adds it by a right double-click.
  static bool addFromTree(const std::string& itemText) {
    const long long tree = g("#TRE_MAIL_LISTE");
    for (int i = 0; i < rt::guiCountItems(tree); ++i) {
      if (rt::guiGetItemText(tree, i) != itemText) continue;
      // The event carries no item, so the row has to be selected first. With equal texts the first
      // match is taken; without a match nothing is clicked.
      rt::guiSetState(tree, i);
      click("#TRE_MAIL_LISTE", rt::kGuiTypeRightDoubleClick);
      return true;
    }
    return false;
  }
  std::vector<std::string> boxTexts() const {
    std::vector<std::string> out;
    for (const onlinetest::Box& b : boxes) out.push_back(b.heading);
    return out;
  }

  std::string smtpLog;
  testservers::Server smtp;
};

}  // namespace mailtest
