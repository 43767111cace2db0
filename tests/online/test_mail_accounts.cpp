// Mail accounts file: reading, writing, the hooks of the module and unusable files.
#include <sys/stat.h>

#include "../app/app_test.h"
#include "../common/module_test.h"
#include "online/mail.h"
#include "rt/xml.h"

namespace {

// The tests share the global list behind mailAccounts(): they fill it directly, call
// mailAccountsSave() or mailAccountsLoad(), and compare the list or the file on disk. SetUp and
// TearDown both clear the list, so no accounts leak from one test into the next.
class MailAccountsTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    prefsDefine();
    prefsValidate();
    mailAccounts().clear();
    // Ties the two hooks to their events, so that HooksReadAtStartAndWriteAtTheEnd can reach them
    // by name through sysCallHooks().
    moduletest::add("mail", {{SysEvent::ExternalFileOpen, &mailHookExternalFileOpen},
                             {SysEvent::ExternalFileSave, &mailHookExternalFileSave}});
  }
  void TearDown() override {
    mailAccounts().clear();
    AppTest::TearDown();
  }
  std::string file() const { return dataDir() + "quv-mailaccounts.xml"; }
  // The password holds characters that XML must escape, and the signature an umlaut-like letter
  // and a line break, so a save and load also proves the escaping. Port and iSSL are non-zero, so
  // a field lost on the way would show.
  static PG_MAIL_ACCOUNT account(const std::string& name) {
    PG_MAIL_ACCOUNT a;
    a.zName = name;
    a.zAdresse = "verein@example.org";
    a.zServer = "smtp.example.org";
    a.zBenutzer = "verein";
    a.zPasswort = "ge<heim&\"1'";
    a.iPort = 587;
    a.iSSL = 1;
    a.zSignatur = "Mit sportlichem Gruß\nSV Musterstadt";
    return a;
  }
  // ASSERT_TRUE returns without a value, so this helper has to stay void.
  void write(const std::string& xml) { ASSERT_TRUE(rt::fsWriteFileAtomic(file(), xml)); }
};

TEST_F(MailAccountsTest, SavedListComesBackUnchangedFromAPrivateFile) {
  mailAccounts() = {account("Verein"), account("Kasse")};
  // Both numbers differ from the first account, so a load that repeats the first element is
  // noticed.
  mailAccounts()[1].iSSL = 0;
  mailAccounts()[1].iPort = 25;
  ASSERT_EQ(mailAccountsSave(), 1);

  struct stat st {};
  ASSERT_EQ(::stat(file().c_str(), &st), 0);
  // The mask drops the file type bits; 0600 means read and write for the owner alone, since the
  // file carries passwords.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  rt::XmlDocument doc;
  ASSERT_TRUE(rt::xmlParseFile(file(), doc));
  rt::XmlNode* root = rt::xmlRoot(doc);
  EXPECT_EQ(rt::xmlName(root), "quvfile");
  EXPECT_EQ(rt::xmlAttr(root, "type"), "mailaccounts");
  EXPECT_EQ(rt::xmlAttr(root, "quvversion"), sysVersion());
  // The time itself varies, so its length is checked: "2024-07-27;15:35:00" has 10 + 1 + 8 = 19
  // characters.
  EXPECT_EQ(rt::xmlAttr(root, "updated").size(), 19u);
  // XPath counts from 1, so element[1] is mailAccounts()[0].
  rt::XmlNode* first = rt::xmlLookup(doc.node.get(), "/quvfile/list/element[1]");
  ASSERT_NE(first, nullptr);
  std::vector<std::string> order;
  for (rt::XmlNode* f : rt::xmlChildren(first)) order.push_back(rt::xmlName(f));
  EXPECT_EQ(order, (std::vector<std::string>{"zName", "zAdresse", "zServer", "zBenutzer", "zPasswort", "iPort",
                                             "iSSL", "zSignatur"}));

  mailAccounts().clear();
  ASSERT_EQ(mailAccountsLoad(), 1);
  ASSERT_EQ(mailAccounts().size(), 2u);
  EXPECT_EQ(mailAccounts()[0].zName, "Verein");
  EXPECT_EQ(mailAccounts()[0].zPasswort, "ge<heim&\"1'");
  EXPECT_EQ(mailAccounts()[0].zSignatur, "Mit sportlichem Gruß\nSV Musterstadt");
  EXPECT_EQ(mailAccounts()[0].iPort, 587);
  EXPECT_EQ(mailAccounts()[0].iSSL, 1);
  EXPECT_EQ(mailAccounts()[1].zName, "Kasse");
  EXPECT_EQ(mailAccounts()[1].iPort, 25);
  EXPECT_EQ(mailAccounts()[1].iSSL, 0);
  EXPECT_TRUE(added.empty());
}

TEST_F(MailAccountsTest, MissingFieldsReadAsEmptyAndZeroOtherElementsAreIgnored) {
  write(R"(<?xml version="1.0" encoding="UTF-8"?>
<quvfile type="mailaccounts" quvversion="0.46.240727" updated="2024-07-27;15:35:00">
  <list>
    <element><zName>Alt</zName><iPort>465</iPort><zUnbekannt>x</zUnbekannt></element>
    <anderes><zName>nicht</zName></anderes>
    <element/>
  </list>
</quvfile>)");
  // The old entry must vanish: loading replaces the list, giving "Alt" and the empty element, two
  // entries and not three.
  mailAccounts() = {account("vorher")};
  ASSERT_EQ(mailAccountsLoad(), 1);
  ASSERT_EQ(mailAccounts().size(), 2u);
  EXPECT_EQ(mailAccounts()[0].zName, "Alt");
  EXPECT_EQ(mailAccounts()[0].iPort, 465);
  EXPECT_EQ(mailAccounts()[0].iSSL, 0);
  EXPECT_EQ(mailAccounts()[0].zSignatur, "");
  EXPECT_EQ(mailAccounts()[1].zName, "");
}

TEST_F(MailAccountsTest, EmptyListIsWrittenAndEmptiesTheListWhenRead) {
  ASSERT_EQ(mailAccountsSave(), 1);
  rt::XmlDocument doc;
  ASSERT_TRUE(rt::xmlParseFile(file(), doc));
  rt::XmlNode* list = rt::xmlFirstChild(rt::xmlRoot(doc));
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(rt::xmlName(list), "list");
  // The empty list element still has to be written, because a file without one counts as unusable.
  EXPECT_EQ(rt::xmlFirstChild(list), nullptr);
  mailAccounts() = {account("vorher")};
  ASSERT_EQ(mailAccountsLoad(), 1);
  EXPECT_TRUE(mailAccounts().empty());
}

TEST_F(MailAccountsTest, NoFileIsANewInstallation) {
  mailAccounts() = {account("vorher")};
  // An unusable file also returns 0; what sets this case apart is that no message is added.
  EXPECT_EQ(mailAccountsLoad(), 0);
  EXPECT_EQ(mailAccounts().size(), 1u);
  EXPECT_TRUE(added.empty());
}

// A file that cannot be used loads nothing, keeps the list and survives as ".bak", since the
// list is written over it later.
TEST_F(MailAccountsTest, UnusableFileIsKeptAndTheListStays) {
  // In order: a foreign type, the right type without a list, XML with an unclosed element, and an
  // empty file.
  const char* cases[] = {
      R"(<quvfile type="settings"><list><element><zName>X</zName></element></list></quvfile>)",
      R"(<quvfile type="mailaccounts"/>)",
      R"(<quvfile type="mailaccounts"><list><element><zName>X</zName></list></quvfile>)",
      "",
  };
  for (const char* text : cases) {
    write(text);
    // Without this, the backup of the previous case could pass for the one this load has to make.
    rt::fsDelete(file() + ".bak");
    added.clear();
    mailAccounts() = {account("vorher")};
    EXPECT_EQ(mailAccountsLoad(), 0) << text;
    ASSERT_EQ(mailAccounts().size(), 1u) << text;
    EXPECT_EQ(mailAccounts()[0].zName, "vorher");
    std::string kept;
    ASSERT_TRUE(rt::fsReadFile(file() + ".bak", kept)) << text;
    EXPECT_EQ(kept, text);
    ASSERT_FALSE(added.empty());
    EXPECT_EQ(added.front().key, "externalfiles");
    EXPECT_EQ(added.front().kind, 4);
    EXPECT_NE(added.front().text.find(file()), std::string::npos);
  }
}

TEST_F(MailAccountsTest, HooksReadAtStartAndWriteAtTheEnd) {
  mailAccounts() = {account("Verein")};
  sysCallHooks("ExternalFileSave");
  // Emptied between the hooks, so the account can only come back through the file.
  mailAccounts().clear();
  sysCallHooks("ExternalFileOpen");
  ASSERT_EQ(mailAccounts().size(), 1u);
  EXPECT_EQ(mailAccounts()[0].zName, "Verein");
}

TEST_F(MailAccountsTest, FileFollowsTheSetting) {
  // The placeholder stands for dataDir() including its trailing slash, so "konten/" follows it
  // directly.
  prefsStr("Mailaccount-Pfad", 1, "%ANWENDUNGSDATEN%konten/mail.xml");
  mailAccounts() = {account("Verein")};
  ASSERT_EQ(mailAccountsSave(), 1);
  EXPECT_TRUE(rt::fsExists(dataDir() + "konten/mail.xml"));
  // The file moves with the setting; no second copy appears at the default place.
  EXPECT_FALSE(rt::fsExists(file()));
}

}  // namespace
