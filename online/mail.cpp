// Mail accounts: the SMTP accounts the user defined, kept in one list for the whole run, and
// their file "quv-mailaccounts.xml".
#include "online/mail.h"

#include <cstdlib>

#include "app/module.h"
#include "app/prefs.h"
#include "app/sys.h"
#include "rt/fs.h"
#include "rt/xml.h"

namespace {

std::int64_t toInt(const std::string& text) {
  return std::strtoll(text.c_str(), nullptr, 10);
}

// A file that is there but cannot be taken is kept beside itself: the list is written over it
// whenever it changes and at the end of the run.
void keepUnreadable(const std::string& path, const std::string& reason) {
  sysMessageAdd("externalfiles", "Die E-Mail-Konten " + path + " wurden nicht gelesen: " + reason, 4);
  if (rt::fsCopy(path, path + ".bak", true))
    sysMessageAdd("externalfiles", "Die Datei bleibt als " + path + ".bak erhalten.", 4);
}

}  // namespace

std::vector<PG_MAIL_ACCOUNT>& mailAccounts() {
  static std::vector<PG_MAIL_ACCOUNT> accounts;
  return accounts;
}

int mailAccountsLoad() {
  std::string path = prefsStr("Mailaccount-Pfad");
  // No file yet is the normal state of a new installation.
  if (path.empty() || !rt::fsExists(path)) return 0;
  rt::XmlDocument doc;
  std::string error;
  if (!rt::xmlParseFile(path, doc, &error)) {
    keepUnreadable(path, error.empty() ? "Die Datei kann nicht gelesen werden." : error);
    return 0;
  }
  rt::XmlNode* root = rt::xmlRoot(doc);
  rt::XmlNode* list = root ? rt::xmlFirstChild(root) : nullptr;
  if (!root || rt::xmlAttr(root, "type") != "mailaccounts" || !list) {
    keepUnreadable(path, "Die Datei ist keine E-Mail-Kontendatei.");
    return 0;
  }
  std::vector<PG_MAIL_ACCOUNT>& accounts = mailAccounts();
  accounts.clear();
  for (rt::XmlNode* el : rt::xmlChildren(list, "element")) {
    auto field = [el](const char* name) { return rt::xmlText(rt::xmlFirstChild(el, name)); };
    PG_MAIL_ACCOUNT a;
    a.zName = field("zName");
    a.zAdresse = field("zAdresse");
    a.zServer = field("zServer");
    a.zBenutzer = field("zBenutzer");
    a.zPasswort = field("zPasswort");
    a.iPort = toInt(field("iPort"));
    a.iSSL = toInt(field("iSSL"));
    a.zSignatur = field("zSignatur");
    accounts.push_back(std::move(a));
  }
  return 1;
}

int mailAccountsSave() {
  std::string path = prefsStr("Mailaccount-Pfad");
  if (path.empty()) return 0;
  rt::XmlDocument doc = prefsEnvelope("mailaccounts");
  rt::XmlNode* root = rt::xmlRoot(doc);
  if (!root) return 0;
  rt::XmlNode* list = rt::xmlAddChild(root, "list");
  for (const PG_MAIL_ACCOUNT& a : mailAccounts()) {
    rt::XmlNode* el = rt::xmlAddChild(list, "element");
    auto field = [el](const char* name, const std::string& value) { rt::xmlSetText(rt::xmlAddChild(el, name), value); };
    field("zName", a.zName);
    field("zAdresse", a.zAdresse);
    field("zServer", a.zServer);
    field("zBenutzer", a.zBenutzer);
    field("zPasswort", a.zPasswort);
    field("iPort", std::to_string(a.iPort));
    field("iSSL", std::to_string(a.iSSL));
    field("zSignatur", a.zSignatur);
  }
  rt::XmlWriteOptions options;
  options.indent = true;
  // The file holds the passwords: readable by the user alone, never half written.
  if (!rt::fsMakeDirs(rt::fsDirName(path))) return 0;
  return sysWriteFile(path, rt::xmlSerialize(doc, options), true) ? 1 : 0;
}

void mailHookExternalFileOpen() {
  mailAccountsLoad();
}

void mailHookExternalFileSave() {
  mailAccountsSave();
}

namespace {

const SysModuleHook kHooks[] = {
    {SysEvent::ExternalFileOpen, &mailHookExternalFileOpen},
    {SysEvent::ExternalFileSave, &mailHookExternalFileSave},
};

}  // namespace

extern const SysModule mailModule;
const SysModule mailModule = {{}, kHooks};
