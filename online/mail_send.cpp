// Sending a resolved mail: account, mode, attachments, the transfer and what the user is shown.
#include "online/mail_send.h"

#include <algorithm>
#include <string>
#include <vector>

#include "app/sys.h"
#include "rt/net_mail.h"
#include "ui/ui.h"

namespace {

constexpr const char* kKey = "mail";
constexpr std::int64_t kBoxError = 2;
constexpr std::int64_t kBoxWarning = 4;
constexpr std::int64_t kBoxSuccess = 16;
constexpr int kPollMs = 50;

void box(const std::string& text, std::int64_t kind) {
  sysMessageShow(text, "", kind, 0, 1, "OK");
}

// Attachments that cannot be added are gathered and shown once; the mail goes out without them.
void addAttachments(std::int64_t mail, const std::vector<MAIL_ATTACHMENT>& list) {
  bool failed = false;
  for (const MAIL_ATTACHMENT& a : list) {
    if (a.iDynamisch == 0) {
      if (rt::netMailAddFile(mail, a.zName, a.zPfad)) continue;
      sysMessageAdd(kKey, "Der E-Mail-Anhang konnte nicht angefügt werden:", 2);
      sysMessageAdd(kKey, a.zPfad, 2);
    } else {
      std::int64_t size = std::min<std::int64_t>(a.iGroesse, static_cast<std::int64_t>(a.iDaten.size()));
      if (rt::netMailAddData(mail, a.zName, a.iDaten.data(), size)) continue;
      sysMessageAdd(kKey, "Der E-Mail-Anhang konnte nicht dynamisch angefügt werden:", 2);
      sysMessageAdd(kKey, a.zName, 2);
    }
    failed = true;
  }
  if (failed) sysMessageShow("Mailversand", kKey, -1, 1, 1, "OK");
}

// Starts the transfer and follows it to its end; true when the server took the mail. The error
// text is the transfer's own.
bool transfer(std::int64_t mail, const PG_MAIL_ACCOUNT& account, const std::string& initText, std::string& error) {
  int options = rt::NetMailBackground | (account.iSSL == 1 ? rt::NetMailStartTls : 0);
  if (!rt::netMailStart(mail, account.zServer, account.iPort, options, account.zBenutzer, account.zPasswort, &error))
    return false;
  sysStatusProgress(initText, -1);
  std::int64_t shown = 0;
  rt::NetMailProgress p;
  do {
    uiProgressCancelled(1);  // takes the pending events; a transfer cannot be cancelled
    p = rt::netMailPoll(mail, kPollMs);
    if (p.state == rt::NetState::Running && p.bytes > shown) {
      shown = p.bytes;
      sysStatusProgress(std::to_string(p.bytes) + " Bytes wurden übertragen...", -1);
    }
  } while (p.state == rt::NetState::Running);
  if (p.state == rt::NetState::Finished) return true;
  error = rt::netMailError(mail);
  return false;
}

std::string withReason(const std::string& text, const std::string& reason) {
  return reason.empty() ? text : text + "\n\n" + reason;
}

std::string notSent(const std::vector<std::string>& recipients) {
  std::string text = "Der Mailversand ist abgeschlossen.\n";
  for (const std::string& r : recipients) text += "\nNicht versandt: " + r;
  return text;
}

bool hasAddress(const MAIL_RECIPIENT& r) {
  return !rt::netMailAddress(r.zAdressat).empty();
}

int sendSingle(const MAIL_MESSAGE& mail, const PG_MAIL_ACCOUNT& account, int copyToSender) {
  std::int64_t id = rt::netMailCreate(mail.zAbsender, mail.zBetreff, mail.zNachricht);
  if (id <= 0) return 0;
  addAttachments(id, mail.mAnhaenge);
  // A recipient without an address would make the server refuse the mail for everybody.
  std::vector<std::string> skipped;
  for (const MAIL_RECIPIENT& r : mail.mEmpfaenger) {
    if (!hasAddress(r)) {
      skipped.push_back(r.zAdressat);
      continue;
    }
    rt::netMailAddRecipient(id, r.zAdressat, static_cast<int>(r.iFeld));
  }
  if (copyToSender) rt::netMailAddRecipient(id, mail.zAbsender, rt::NetMailBcc);
  uiProgressWindow(4, "E-Mail wird versandt", 0);
  std::string error;
  bool ok = transfer(id, account, "Sendevorgang wird initialisiert...", error);
  uiProgressWindow(5);
  if (!ok)
    box(withReason("Beim Senden der Mail trat ein Fehler auf.", error), kBoxError);
  else if (!skipped.empty())
    box(notSent(skipped), kBoxWarning);
  else
    box("Die E-Mail wurde erfolgreich versendet.", kBoxSuccess);
  sysStatusProgress(" ", -2);
  rt::netMailFree(id);
  return ok ? 1 : 0;
}

int sendEach(const MAIL_MESSAGE& mail, const PG_MAIL_ACCOUNT& account, int copyToSender) {
  uiProgressWindow(4, "E-Mails werden versandt", 0);
  std::vector<std::string> failed;
  for (const MAIL_RECIPIENT& r : mail.mEmpfaenger) {
    sysStatusProgress("E-Mail an " + r.zAdressat + " wird vorbereitet...", -2);
    if (!hasAddress(r)) {
      failed.push_back(r.zAdressat);
      continue;
    }
    std::string subject = mailReplacePlaceholders(mail.zBetreff, r.mPlatzhalter);
    std::string text = mailReplacePlaceholders(mail.zNachricht, r.mPlatzhalter);
    std::int64_t id = rt::netMailCreate(mail.zAbsender, subject, text);
    if (id <= 0) {
      uiProgressWindow(5);
      return 0;
    }
    addAttachments(id, mail.mAnhaenge);
    addAttachments(id, r.mAnhaenge);
    rt::netMailAddRecipient(id, r.zAdressat, static_cast<int>(r.iFeld));
    if (copyToSender) rt::netMailAddRecipient(id, mail.zAbsender, rt::NetMailBcc);
    std::string error;
    if (transfer(id, account, "Sendevorgang an " + r.zAdressat + " wird initialisiert...", error)) {
      sysStatusProgress("E-Mail an " + r.zAdressat + " erfolgreich versendet.", -2);
    } else {
      uiProgressWindow(5);
      box(withReason("Beim Senden der Mail an " + r.zAdressat + " trat ein Fehler auf.", error), kBoxError);
      failed.push_back(r.zAdressat);
    }
    rt::netMailFree(id);
  }
  if (failed.empty())
    box("Der Mailversand ist abgeschlossen.", kBoxSuccess);
  else
    box(notSent(failed), kBoxWarning);
  sysStatusProgress(" ", -2);
  uiProgressWindow(5);
  return 0;
}

}  // namespace

int mailSend(const MAIL_MESSAGE& mail, int copyToSender) {
  const PG_MAIL_ACCOUNT* found = mailAccountFor(mail.zAbsender);
  if (!found) {
    box("Für den Absender ist kein E-Mail-Konto eingerichtet.", kBoxError);
    return 0;
  }
  // The list may change while boxes are open: the transfer works on its own copy.
  const PG_MAIL_ACCOUNT account = *found;
  if (mailFindPlaceholders(mail) == 1) return sendSingle(mail, account, copyToSender);
  return sendEach(mail, account, copyToSender);
}
