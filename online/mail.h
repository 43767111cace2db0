// Mail accounts: the SMTP accounts the user defined, kept in one list for the whole run.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// One configured mail account.
struct PG_MAIL_ACCOUNT {
  std::string zName;  // the account's name, also the sender's display name
  std::string zAdresse;
  std::string zServer;
  std::string zBenutzer;
  std::string zPasswort;
  std::int64_t iPort = 0;
  std::int64_t iSSL = 0;  // 1: TLS for sending
  std::string zSignatur;
};

// The accounts in file order; the settings page changes them in place and saves the file.
std::vector<PG_MAIL_ACCOUNT>& mailAccounts();

// The accounts file of the setting "Mailaccount-Pfad". Loading replaces the list; a missing
// file leaves it as it is (1 when read, else 0), a file that cannot be taken is kept as
// "<file>.bak" with a warning under "externalfiles". Saving writes the list through a temporary
// file, readable by the user alone; 1 when written.
int mailAccountsLoad();
int mailAccountsSave();
// Hooks of the module "mail": the file is read at start (and after a restore) and written at
// the end of the run.
void mailHookExternalFileOpen();
void mailHookExternalFileSave();

// ---------------------------------------------------------------------------------------------
// A mail being composed. Copies are deep: every text, list, map and attachment block is the
// copy's own.

struct MAIL_ATTACHMENT {
  std::int64_t iDynamisch = 0;  // 0: a file on disk; otherwise the content is iDaten
  std::string zName;            // name the receiver sees
  std::string zPfad;            // full path of a file
  std::string iDaten;           // content of a memory attachment
  std::int64_t iGroesse = 0;    // size of iDaten in bytes
};

// Recipient kinds.
enum MailRecipientKind : std::int64_t {
  MAIL_PERSON = 0,
  MAIL_GROUP = 1,
  MAIL_ATHLETES = 2,
  MAIL_COACHES = 3,
  MAIL_OFFICIALS = 4,
  MAIL_MEMBERS = 5,
  MAIL_TYPED = 9,
};

struct MAIL_RECIPIENT {
  std::int64_t iArt = MAIL_TYPED;
  std::int64_t iId = 0;  // address id of a person, group id of a group
  std::string zAdressat;
  // While composing 0 "An:", 1 "Cc:", 2 "Bcc:"; after resolution the send flag 1, 2 or 4.
  std::int64_t iFeld = 0;
  std::map<std::string, std::string> mPlatzhalter;  // name without braces -> value
  std::vector<MAIL_ATTACHMENT> mAnhaenge;
};

struct MAIL_MESSAGE {
  std::string zAbsender;  // "name <address>" of the sender box
  std::string zBetreff;
  std::string zNachricht;
  std::vector<MAIL_RECIPIENT> mEmpfaenger;
  std::vector<MAIL_ATTACHMENT> mAnhaenge;
};

struct MAIL_PLACEHOLDER {
  const char* zName;          // with braces, "{{PERS:NAME}}"
  const char* zBeschreibung;  // shown beside it
};
// The standard placeholders in the order of the mail window's list.
const std::vector<MAIL_PLACEHOLDER>& mailPlaceholders();

// The placeholder values of a person (address id) from the club database into the recipient;
// an empty zAdressat becomes "first name surname <e-mail column>". 1 when every look-up ran.
int mailPersonPlaceholders(std::int64_t addressId, MAIL_RECIPIENT& recipient);
// Resolves the mail in place: header fields become send flags, groups and categories become
// their persons, persons get their placeholders, repeated addresses are dropped. 0 after a
// failing statement (reported); such a mail must be neither previewed nor sent.
int mailResolve(MAIL_MESSAGE& mail);
// On a resolved mail: 1 when one mail serves every recipient, 0 when each needs its own.
int mailFindPlaceholders(const MAIL_MESSAGE& mail);
// Every "{{name}}" of the map replaced by its value.
std::string mailReplacePlaceholders(const std::string& text, const std::map<std::string, std::string>& values);
// The first e-mail address found in a text, "" when none.
std::string mailFindAddress(const std::string& text);

// The hand-over of a prepared mail between windows: op 0 stores a copy and marks it pending;
// op 1 empties the given mail and drops the preset, unless one is pending and force is not 1;
// op 2 copies the preset into the mail. 1, or 0 for another op or op 1 without a mail.
int mailSetPreset(int op, MAIL_MESSAGE* mail, int force);
// Forgets the preset (tests).
void mailPresetReset();
// True while a mail handed over waits for the mail window.
bool mailPresetPending();

// The account a sender text stands for: the one whose address equals the address inside "<…>"
// (or the whole text), letters in either case; nullptr when there is none.
const PG_MAIL_ACCOUNT* mailAccountFor(const std::string& sender);

// ---------------------------------------------------------------------------------------------
// Recipient choice: the persons of the club database with an e-mail text, by group and category.

struct MAIL_TREE_PERSON {
  std::int64_t iId = 0;  // address id
  std::string zName, zVorname, zEmail;
};
struct MAIL_TREE_GROUP {
  std::int64_t iId = 0;
  std::string zName;
};
// Training groups by name; 0 after a failing statement.
int mailQueryGroups(std::vector<MAIL_TREE_GROUP>& out);
// The athletes of a group (active or not) by surname and first name, ascending; 0 on failure.
int mailQueryGroupPersons(std::int64_t groupId, std::vector<MAIL_TREE_PERSON>& out);
// The persons of a category (MAIL_ATHLETES ... MAIL_MEMBERS) in name order; 0 on failure.
int mailQueryCategoryPersons(std::int64_t kind, std::vector<MAIL_TREE_PERSON>& out);
// Whether the person passes the filter (already trimmed and in lower case; empty passes all).
bool mailPersonPasses(const MAIL_TREE_PERSON& person, const std::string& filter);
// One tree text per address found in the e-mail text; under a group always with both names.
std::vector<std::string> mailPersonTexts(const MAIL_TREE_PERSON& person, bool underGroup);

// Tree item values: the kind in the low 16 bits, the id in the bits above.
constexpr std::int64_t mailItemValue(std::int64_t kind, std::int64_t id) {
  return id * 65536 + kind;
}
constexpr std::int64_t mailItemKind(std::int64_t value) {
  return value & 0xFFFF;
}
constexpr std::int64_t mailItemId(std::int64_t value) {
  return value >> 16;
}

// Adds the tree item of that value and text with the header field (0 An, 1 Cc, 2 Bcc), unless
// the same person is there with the same field already; 1 when added.
int mailAddTreeRecipient(MAIL_MESSAGE& mail, std::int64_t itemValue, const std::string& text, std::int64_t field);
// A typed recipient: appended (selected -1) or put in place of the recipient at that index.
// 1 when done, 0 for an empty text or a bad index, -1 when the text holds no e-mail address.
int mailAddTypedRecipient(MAIL_MESSAGE& mail, int selected, const std::string& text, std::int64_t field);
