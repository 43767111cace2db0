// Mail accounts: the SMTP accounts the user defined, kept in one list for the whole run.
#pragma once

#include <cstdint>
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
