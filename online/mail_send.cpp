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

// How a transfer ended; the reason is in German. MaybeSent: cancelled after every byte of the mail
// went out, while the server's answer was awaited; the server may hold the mail.
enum class Outcome { Sent, Failed, Cancelled, MaybeSent };

constexpr const char* kMaybeSent =
    "Der Versand wurde abgebrochen, nachdem die E-Mail vollständig an den Mailserver übertragen war. "
    "Die E-Mail ist möglicherweise trotzdem angekommen.";

// Starts the transfer and follows it to its end. The network layer lets the windows draw and
// asks the progress window whether the user cancelled.
Outcome transfer(std::int64_t mail, const PG_MAIL_ACCOUNT& account, const std::string& initText,
                 std::string& error) {
  int options = rt::NetMailBackground | (account.iSSL == 1 ? rt::NetMailStartTls : 0);
  if (!rt::netMailStart(mail, account.zServer, account.iPort, options, account.zBenutzer, account.zPasswort, &error))
    return Outcome::Failed;
  sysStatusProgress(initText, -1);
  std::int64_t shown = 0;
  rt::NetMailProgress p;
  do {
    p = rt::netMailPoll(mail, kPollMs);
    if (p.state == rt::NetState::Running && p.bytes > shown) {
      shown = p.bytes;
      sysStatusProgress(std::to_string(p.bytes) + " Bytes wurden übertragen...", -1);
    }
  } while (p.state == rt::NetState::Running);
  if (p.state == rt::NetState::Finished) return Outcome::Sent;
  error = rt::netMailError(mail);
  if (p.state == rt::NetState::Cancelled && p.dataSent) {
    error = kMaybeSent;
    return Outcome::MaybeSent;
  }
  return p.state == rt::NetState::Cancelled ? Outcome::Cancelled : Outcome::Failed;
}

std::string withReason(const std::string& text, const std::string& reason) {
  return reason.empty() ? text : text + "\n\n" + reason;
}

// A recipient that got no mail, and why.
struct NotSent {
  std::string recipient;
  std::string reason;
  bool maybe = false;  // cancelled after the data went out: the mail may have arrived
};

constexpr const char* kNoAddress = "keine E-Mail-Adresse";

std::string notSent(const std::string& heading, const std::vector<NotSent>& list) {
  std::string text = heading + "\n";
  for (const NotSent& n : list)
    text += (n.maybe ? "\nMöglicherweise versandt: " : "\nNicht versandt: ") + n.recipient + " – " + n.reason;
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
  std::vector<NotSent> skipped;
  for (const MAIL_RECIPIENT& r : mail.mEmpfaenger) {
    if (!hasAddress(r)) {
      skipped.push_back({r.zAdressat, kNoAddress});
      continue;
    }
    rt::netMailAddRecipient(id, r.zAdressat, static_cast<int>(r.iFeld));
  }
  if (copyToSender) rt::netMailAddRecipient(id, mail.zAbsender, rt::NetMailBcc);
  uiProgressWindow(4, "E-Mail wird versandt", 1);
  std::string error;
  const Outcome outcome = transfer(id, account, "Sendevorgang wird initialisiert...", error);
  uiProgressWindow(5);
  if (outcome == Outcome::MaybeSent)
    box(kMaybeSent, kBoxWarning);
  else if (outcome == Outcome::Cancelled)
    box(withReason("Die E-Mail wurde nicht versandt.", error), kBoxWarning);
  else if (outcome == Outcome::Failed)
    box(withReason("Beim Senden der Mail trat ein Fehler auf.", error), kBoxError);
  else if (!skipped.empty())
    box(notSent("Der Mailversand ist abgeschlossen.", skipped), kBoxWarning);
  else
    box("Die E-Mail wurde erfolgreich versendet.", kBoxSuccess);
  sysStatusProgress(" ", -2);
  rt::netMailFree(id);
  return outcome == Outcome::Sent ? 1 : 0;
}

int sendEach(const MAIL_MESSAGE& mail, const PG_MAIL_ACCOUNT& account, int copyToSender) {
  // The progress window stays open over failures: while it is, the main window takes no input and
  // the wait can be cancelled.
  uiProgressWindow(4, "E-Mails werden versandt", 1);
  std::vector<NotSent> failed;
  bool cancelled = false;
  for (const MAIL_RECIPIENT& r : mail.mEmpfaenger) {
    if (cancelled) {
      failed.push_back({r.zAdressat, rt::kNetCancelled});
      continue;
    }
    sysStatusProgress("E-Mail an " + r.zAdressat + " wird vorbereitet...", -2);
    if (!hasAddress(r)) {
      failed.push_back({r.zAdressat, kNoAddress});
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
    const Outcome outcome =
        transfer(id, account, "Sendevorgang an " + r.zAdressat + " wird initialisiert...", error);
    if (outcome == Outcome::Sent) {
      sysStatusProgress("E-Mail an " + r.zAdressat + " erfolgreich versendet.", -2);
    } else if (outcome == Outcome::Cancelled || outcome == Outcome::MaybeSent) {
      cancelled = true;
      failed.push_back({r.zAdressat, error, outcome == Outcome::MaybeSent});
    } else {
      box(withReason("Beim Senden der Mail an " + r.zAdressat + " trat ein Fehler auf.", error), kBoxError);
      failed.push_back({r.zAdressat, error.empty() ? "Fehler beim Senden" : error});
    }
    rt::netMailFree(id);
  }
  uiProgressWindow(5);
  if (cancelled)
    box(notSent("Der Mailversand wurde abgebrochen.", failed), kBoxWarning);
  else if (failed.empty())
    box("Der Mailversand ist abgeschlossen.", kBoxSuccess);
  else
    box(notSent("Der Mailversand ist abgeschlossen.", failed), kBoxWarning);
  sysStatusProgress(" ", -2);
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
