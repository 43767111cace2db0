// Shared value kinds of the exchange models.
#include "exchange/model/xmtypes.h"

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
