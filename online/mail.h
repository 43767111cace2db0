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

// The accounts in file order; the settings page changes them in place.
std::vector<PG_MAIL_ACCOUNT>& mailAccounts();
