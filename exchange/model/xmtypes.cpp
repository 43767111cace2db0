// Shared value kinds of the exchange models.
#include "exchange/model/xmtypes.h"

#include <cstdint>
#include <cstdio>

#include "app/misc.h"

std::string xmContactName(const XM_CONTACT& contact) {
  return contact.zName + ", " + contact.zVorname;
}

void xmSetContactName(XM_CONTACT& contact, const std::string& name) {
  contact.zName = miscSplitName(name, 0);
  contact.zVorname = miscSplitName(name, 1);
  if (name.find(',') != std::string::npos || !contact.zVorname.empty()) return;
  const std::size_t blank = contact.zName.find_last_of(' ');
  if (blank == std::string::npos) return;
  contact.zVorname = miscSplitName(contact.zName.substr(0, blank), 0);
  contact.zName = contact.zName.substr(blank + 1);
}

void xmSplitPersonName(const std::string& name, std::string& surname, std::string& firstName) {
  const std::size_t comma = name.find(',');
  if (comma == std::string::npos || name.find(',', comma + 1) == std::string::npos) {
    surname = miscSplitName(name, 0);
    firstName = miscSplitName(name, 1);
    return;
  }
  // A further comma ends the first name ("Berg, Hans, Dr.").
  const std::size_t next = name.find(',', comma + 1);
  surname = miscSplitName(name.substr(0, next), 0);
  firstName = miscSplitName(name.substr(0, next), 1);
}

std::int64_t xmLeadingInteger(const std::string& text) {
  std::int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9' || value > (INT64_MAX - 9) / 10) break;
    value = value * 10 + (c - '0');
  }
  return value;
}

std::string xmLenexBirthDate(std::int64_t yyyymmdd) {
  if (yyyymmdd <= 0) return "";
  std::int64_t month = yyyymmdd / 100 % 100, day = yyyymmdd % 100;
  if (month == 0) month = 1;
  if (day == 0) day = 1;
  char text[48];
  std::snprintf(text, sizeof text, "%04lld-%02lld-%02lld", static_cast<long long>(yyyymmdd / 10000),
                static_cast<long long>(month), static_cast<long long>(day));
  return text;
}
