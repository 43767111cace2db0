// Mail accounts: the SMTP accounts the user defined, kept in one list for the whole run.
#include "online/mail.h"

std::vector<PG_MAIL_ACCOUNT>& mailAccounts() {
  static std::vector<PG_MAIL_ACCOUNT> accounts;
  return accounts;
}
