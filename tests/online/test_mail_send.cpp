// Sending mail against the loopback SMTP server: the message as it arrives, TLS and login, the
// account of the sender, per-recipient mails, attachments and failing servers.
#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <cstdlib>

#include "mail_test.h"
#include "online/mail_send.h"
#include "rt/gui/gui_qt.h"
#include "rt/net_mail.h"
#include "tests/ui/wait_cancel.h"

namespace {

using mailtest::MailTest;
using mailtest::strings;

MAIL_RECIPIENT to(const std::string& text, std::int64_t flag, std::int64_t kind = MAIL_TYPED) {
  return mailtest::recipient(kind, 0, text, flag);
}

class MailSendTest : public MailTest {
 protected:
  MAIL_MESSAGE mail() const {
    MAIL_MESSAGE m;
    m.zAbsender = "SV Grün-Weiß <info@verein.de>";
    m.zBetreff = "Übungsleiter-Treffen: Öl & Größe";
    m.zNachricht = "Hallo zusammen,\nbitte denkt an die Schwimmbrille.\n.\nGrüße";
    return m;
  }
};

TEST_F(MailSendTest, OneMailToAnCcBccWithCopyOverTls) {
  startSmtp(true);
  mailAccounts() = {account("SV Grün-Weiß", "info@verein.de")};
  MAIL_MESSAGE m = mail();
  m.mEmpfaenger = {to("Anna Ärger <anna@verein.de>", 1), to("Ben <ben@verein.de>", 2),
                   to("Geheim <geheim@verein.de>", 4), to("Niemand <>", 1)};
  EXPECT_EQ(mailSend(m, 1), 1);  // the recipient without an address is reported, the rest went
  auto messages = events("message");
  ASSERT_EQ(messages.size(), 1u);
  const auto& msg = messages[0];
  EXPECT_TRUE(msg["tls"].get<bool>());
  EXPECT_TRUE(msg["auth"].get<bool>());
  EXPECT_EQ(msg["from"], "info@verein.de");
  EXPECT_EQ(strings(msg["to"]),
            (std::vector<std::string>{"anna@verein.de", "ben@verein.de", "geheim@verein.de", "info@verein.de"}));
  EXPECT_FALSE(msg["has_bcc"].get<bool>());
  EXPECT_EQ(msg["raw"].get<std::string>().find("geheim@"), std::string::npos);
  EXPECT_EQ(msg["subject"], "Übungsleiter-Treffen: Öl & Größe");
  EXPECT_EQ(msg["header_from"], "SV Grün-Weiß <info@verein.de>");
  EXPECT_EQ(msg["header_to"], "Anna Ärger <anna@verein.de>");
  EXPECT_EQ(msg["header_cc"], "Ben <ben@verein.de>");
  EXPECT_EQ(msg["text"], "Hallo zusammen,\r\nbitte denkt an die Schwimmbrille.\r\n.\r\nGrüße");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].heading,
            "Der Mailversand ist abgeschlossen.\n\nNicht versandt: Niemand <> – keine E-Mail-Adresse");

  boxes.clear();
  m.mEmpfaenger.pop_back();
  EXPECT_EQ(mailSend(m, 0), 1);
  ASSERT_EQ(events("message").size(), 2u);
  EXPECT_EQ(events("message")[1]["to"].size(), 3u);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].heading, "Die E-Mail wurde erfolgreich versendet.");
  EXPECT_TRUE(statusShown(" "));
}

// Line breaks in header texts would let a subject or name add headers or recipients.
TEST_F(MailSendTest, LineBreaksInHeaderTextsAddNoHeaders) {
  startSmtp(false);
  mailAccounts() = {account("Verein", "info@verein.de", 0)};
  MAIL_MESSAGE m = mail();
  m.zBetreff = "Hallo\r\nBcc: boese@example.org";
  m.mEmpfaenger = {to("Anna\r\nX-Boese: 1 <anna@verein.de>", 1)};
  EXPECT_EQ(mailSend(m, 0), 1);
  auto messages = events("message");
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(strings(messages[0]["to"]), std::vector<std::string>{"anna@verein.de"});
  EXPECT_EQ(messages[0]["subject"], "HalloBcc: boese@example.org");
  EXPECT_FALSE(messages[0]["has_bcc"].get<bool>());
  for (const auto& name : messages[0]["header_names"]) EXPECT_NE(name, "X-Boese");
  EXPECT_FALSE(messages[0]["tls"].get<bool>());
}

// Bytes that are no UTF-8 in the four header places: each becomes U+FFFD, and the mail goes out.
TEST_F(MailSendTest, InvalidUtf8InHeadersIsReplacedAndSent) {
  startSmtp(false);
  const std::string bad(46, '\x9E');
  struct Case {
    const char* name;
    std::string bytes;
    std::string shown;  // what the server decodes
  } cases[] = {
      {"invalid", bad,
       [] {
         std::string s;
         for (int i = 0; i < 46; ++i) s += "\uFFFD";
         return s;
       }()},
      {"truncated", "Gr\xC3", "Gr\uFFFD"},
      {"overlong", "a\xC0\xAF", "a\uFFFD\uFFFD"},
      {"overlong three", "\xE0\x80\xAF" "b", "\uFFFD\uFFFD\uFFFDb"},
  };
  std::size_t sent = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::int64_t id = rt::netMailCreate(c.bytes + " <info@verein.de>", c.bytes, "Text");
    rt::netMailAddRecipient(id, c.bytes + " <anna@verein.de>", rt::NetMailTo);
    ASSERT_TRUE(rt::netMailAddData(id, c.bytes + ".txt", "x", 1));
    std::string error;
    ASSERT_TRUE(rt::netMailStart(id, "127.0.0.1", smtp.port(), 0, "", "", &error)) << error;
    rt::NetMailProgress p;
    do p = rt::netMailPoll(id, 50);
    while (p.state == rt::NetState::Running);
    EXPECT_EQ(p.state, rt::NetState::Finished) << rt::netMailError(id);
    rt::netMailFree(id);
    auto messages = events("message");
    ASSERT_EQ(messages.size(), ++sent);
    const auto& msg = messages.back();
    EXPECT_EQ(msg["subject"], c.shown);
    // The server's parser puts a blank between the encoded words of a display name.
    for (const char* header : {"header_from", "header_to"}) {
      std::string name = msg[header].get<std::string>();
      name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
      EXPECT_NE(name.find(c.shown + "<"), std::string::npos) << header << ": " << name;
    }
    ASSERT_EQ(msg["attachments"].size(), 1u);
    EXPECT_EQ(msg["attachments"][0]["name"], c.shown + ".txt");
  }
}

// A recipient text that is not exactly one address never reaches the envelope: the mail is
// refused before anything is sent, naming the text.
TEST_F(MailSendTest, RecipientThatIsNotOneAddressIsRefused) {
  startSmtp(false);
  mailAccounts() = {account("Verein", "info@verein.de", 0)};
  const std::string typed = "x@example.org> NOTIFY=SUCCESS,FAILURE ORCPT=rfc822;y@example.org";
  MAIL_MESSAGE m = mail();
  m.mEmpfaenger = {to("anna@verein.de", 1), to(typed, 1)};
  EXPECT_EQ(mailSend(m, 0), 0);
  EXPECT_TRUE(events("message").empty());
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(
      boxes[0].heading.find("Der Empfänger \"" + typed + "\" ist keine einzelne gültige E-Mail-Adresse."),
      std::string::npos)
      << boxes[0].heading;

  // Every form of more or less than one address, sender and recipients alike.
  struct Case {
    const char* sender;
    const char* recipient;
    const char* message;
  } cases[] = {
      {"info@verein.de", "a@b.de, c@d.de", "Der Empfänger \"a@b.de, c@d.de\""},
      {"info@verein.de", "Anna <a@b.de> c@d.de", "Der Empfänger \"Anna <a@b.de> c@d.de\""},
      {"info@verein.de", "Anna <a@b.de NOTIFY=NEVER>", "Der Empfänger \"Anna <a@b.de NOTIFY=NEVER>\""},
      {"info@verein.de", "a@b@c.de", "Der Empfänger \"a@b@c.de\""},
      {"info@verein.de", "anna", "Der Empfänger \"anna\""},
      {"info@verein.de> SIZE=1", "a@b.de", "Der Absender \"info@verein.de> SIZE=1\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.recipient);
    const std::int64_t id = rt::netMailCreate(c.sender, "Betreff", "Text");
    rt::netMailAddRecipient(id, c.recipient, rt::NetMailTo);
    std::string error;
    EXPECT_FALSE(rt::netMailStart(id, "127.0.0.1", smtp.port(), 0, "", "", &error));
    EXPECT_EQ(error.rfind(c.message, 0), 0u) << error;
    rt::netMailFree(id);
  }
  EXPECT_TRUE(events("message").empty());
  // One address, bare or in brackets after a name, still goes out.
  boxes.clear();
  m.mEmpfaenger = {to("anna@verein.de", 1), to("\"Ben, B.\" <ben@verein.de> ", 2)};
  EXPECT_EQ(mailSend(m, 0), 1);
  ASSERT_EQ(events("message").size(), 1u);
  EXPECT_EQ(strings(events("message")[0]["to"]),
            (std::vector<std::string>{"anna@verein.de", "ben@verein.de"}));
}

TEST_F(MailSendTest, FailingServersAndMissingAccountsSendNothing) {
  struct Case {
    const char* name;
    bool tlsServer;
    std::int64_t ssl;
    std::string password;
    std::vector<std::string> accounts;  // addresses of the configured accounts
    std::string box;
    bool loginSeen;
    std::string reason;  // the German reason after the box's first line, "" for none
  } cases[] = {
      // The server offers no STARTTLS: the login must not go out in the clear.
      {"kein STARTTLS",
       false,
       1,
       "geheim",
       {"info@verein.de"},
       "Beim Senden der Mail trat ein Fehler auf.",
       false,
       "Der Mailserver 127.0.0.1:PORT bietet keine verschlüsselte Verbindung (STARTTLS) an; es wurde nichts "
       "gesendet."},
      {"falsches Passwort",
       true,
       1,
       "xq7-Geheimnis",
       {"info@verein.de"},
       "Beim Senden der Mail trat ein Fehler auf.",
       true,
       "Der Mailserver 127.0.0.1:PORT hat die Anmeldung abgelehnt: Benutzername oder Passwort ist falsch."},
      {"kein Konto",
       true,
       1,
       "geheim",
       {},
       "Für den Absender ist kein E-Mail-Konto eingerichtet.",
       false,
       ""},
      {"fremdes Konto",
       true,
       1,
       "geheim",
       {"anderer@verein.de", "xinfo@verein.de"},
       "Für den Absender ist kein E-Mail-Konto eingerichtet.",
       false,
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    smtp.stop();
    rt::fsDelete(smtpLog);
    startSmtp(c.tlsServer);
    mailAccounts().clear();
    for (const std::string& address : c.accounts) {
      mailAccounts().push_back(account("Verein", address, c.ssl));
      mailAccounts().back().zPasswort = c.password;
    }
    boxes.clear();
    MAIL_MESSAGE m = mail();
    m.mEmpfaenger = {to("anna@verein.de", 1)};
    EXPECT_EQ(mailSend(m, 1), 0);
    EXPECT_TRUE(events("message").empty());
    EXPECT_EQ(events("auth").empty(), !c.loginSeen);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].heading.substr(0, c.box.size()), c.box);
    EXPECT_EQ(boxes[0].heading.find(c.password), std::string::npos);
    std::string reason = c.reason;
    if (const std::size_t at = reason.find("PORT"); at != std::string::npos)
      reason.replace(at, 4, std::to_string(smtp.port()));
    // The reason in German, never the network library's English text.
    EXPECT_EQ(boxes[0].heading, reason.empty() ? c.box : c.box + "\n\n" + reason);
  }
  // Nothing listens on the port any more: no server was reached, and the box says so.
  const int port = smtp.port();
  smtp.stop();
  mailAccounts() = {account("Verein", "info@verein.de")};
  mailAccounts().back().iPort = port;
  boxes.clear();
  MAIL_MESSAGE m = mail();
  m.mEmpfaenger = {to("anna@verein.de", 1)};
  EXPECT_EQ(mailSend(m, 0), 0);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].heading,
            "Beim Senden der Mail trat ein Fehler auf.\n\nKeine Verbindung zum Mailserver 127.0.0.1:" +
                std::to_string(port) + ": Der Server ist nicht erreichbar oder lehnt die Verbindung ab.");
}

// A server that takes the connection and says nothing: each recipient's wait ends after the
// connect time with "no answer"; the progress window stays open all the while, so keys typed meanwhile
// reach no field of the page; every recipient not sent is listed with its reason.
TEST_F(MailSendTest, SilentServerEndsEachWaitAndNamesWhy) {
  rt::netSetConnectSeconds(1);
  testservers::Server silent;
  ASSERT_TRUE(silent.start("smtpd.py", {"--log", smtpLog, "--silent"}));
  openPage();
  mailAccounts() = {account("Verein", "info@verein.de", 0)};
  mailAccounts().back().iPort = silent.port();
  MAIL_MESSAGE m = mail();
  m.zBetreff = "Hallo {{PERS:VORNAME}}";
  m.mEmpfaenger = {to("anna@verein.de", 1), to("ben@verein.de", 1)};
  rt::guiSetText(g("#STR_MAIL_EMPFAENGER"), "");
  QWidget* field = rt::guiGadgetWidget(g("#STR_MAIL_EMPFAENGER"));
  ASSERT_NE(field, nullptr);
  bool waitSeen = false, mainDisabled = false;
  uitest::Script script;
  script.add([&] {
    // The second recipient's wait, after the first one failed.
    if (!rt::guiWindowExists(kUiWinProgress) || !uiStatusText().starts_with("Sendevorgang an ben@"))
      return false;
    waitSeen = true;
    mainDisabled = rt::guiWindowDisabled(kUiWinMain);
    field->setFocus();
    QTest::keyClicks(field, "xyz");
    return true;
  });
  script.start();
  const auto began = std::chrono::steady_clock::now();
  EXPECT_EQ(mailSend(m, 0), 0);
  EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(20));
  rt::netSetConnectSeconds(30);
  EXPECT_TRUE(waitSeen);
  EXPECT_TRUE(mainDisabled);
  EXPECT_EQ(text("#STR_MAIL_EMPFAENGER"), "");
  EXPECT_FALSE(rt::guiWindowExists(kUiWinProgress));
  const std::string why = "Keine Antwort vom Mailserver 127.0.0.1:" + std::to_string(silent.port()) +
                          ": Die Wartezeit ist abgelaufen.";
  std::vector<std::string> texts = boxTexts();
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[0], "Beim Senden der Mail an anna@verein.de trat ein Fehler auf.\n\n" + why);
  EXPECT_EQ(texts[2], "Der Mailversand ist abgeschlossen.\n\nNicht versandt: anna@verein.de – " + why +
                          "\nNicht versandt: ben@verein.de – " + why);
}

// "Abbrechen" in the progress window ends the wait for a silent server at once; the mail counts as
// not sent, and so do the recipients after it.
TEST_F(MailSendTest, CancelEndsTheWaitAndNothingCountsAsSent) {
  testservers::Server silent;
  ASSERT_TRUE(silent.start("smtpd.py", {"--log", smtpLog, "--silent"}));
  openPage();
  mailAccounts() = {account("Verein", "info@verein.de", 0)};
  mailAccounts().back().iPort = silent.port();
  rt::guiSetRequesterHook([](const rt::GuiRequest&) {
    rt::GuiReply reply;
    reply.answer = rt::kGuiAnswerYes;
    return reply;
  });
  uitest::Script script;
  script.add([&] {
    if (!rt::guiWindowExists(kUiWinProgress) || rt::guiDisabled(323)) return false;
    QTest::mouseClick(rt::guiGadgetWidget(323), Qt::LeftButton);
    return true;
  });
  script.start();
  MAIL_MESSAGE m = mail();
  m.mEmpfaenger = {to("anna@verein.de", 1)};
  const auto began = std::chrono::steady_clock::now();
  EXPECT_EQ(mailSend(m, 0), 0);
  EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(20));
  ASSERT_EQ(boxTexts(),
            (std::vector<std::string>{"Die E-Mail wurde nicht versandt.\n\nDer Vorgang wurde abgebrochen."}));

  // Per recipient: the run stops, the cancelled recipient and the rest are listed.
  boxes.clear();
  uitest::Script again;
  again.add([&] {
    if (!rt::guiWindowExists(kUiWinProgress) || !uiStatusText().starts_with("Sendevorgang an")) return false;
    QTest::mouseClick(rt::guiGadgetWidget(323), Qt::LeftButton);
    return true;
  });
  again.start();
  m.zBetreff = "Hallo {{PERS:VORNAME}}";
  m.mEmpfaenger = {to("anna@verein.de", 1), to("ben@verein.de", 1)};
  EXPECT_EQ(mailSend(m, 0), 0);
  ASSERT_EQ(boxTexts(),
            (std::vector<std::string>{"Der Mailversand wurde abgebrochen.\n\n"
                                      "Nicht versandt: anna@verein.de – Der Vorgang wurde abgebrochen.\n"
                                      "Nicht versandt: ben@verein.de – Der Vorgang wurde abgebrochen."}));
  EXPECT_TRUE(events("message").empty());
}

// "Abbrechen" while the data of a large mail go out: the connection is cut without the line that
// ends the data, so the server has no mail to deliver, and the user hears at once that nothing was
// sent (not after the server's time to answer).
TEST_F(MailSendTest, CancelDuringTheDataLeavesTheServerWithoutAMail) {
  ASSERT_TRUE(smtp.start("smtpd.py", {"--log", smtpLog, "--trickle"}));
  openPage();
  rt::netSetStallSeconds(120);
  mailAccounts() = {account("Verein", "info@verein.de", 0)};
  mailAccounts().back().zBenutzer = "";
  const std::string file = dataDir() + "Protokoll.bin";
  std::string content(12 * 1024 * 1024, '\0');
  for (std::size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>((i * 7919) >> 3);
  ASSERT_TRUE(rt::fsWriteFileAtomic(file, content));
  // Once the first megabyte is on its way.
  uitest::WaitCanceller cancel([] {
    const std::string shown = uiStatusText();
    return shown.find(" Bytes wurden übertragen") != std::string::npos && std::atoll(shown.c_str()) >= 1000000;
  });
  MAIL_MESSAGE m = mail();
  m.mEmpfaenger = {to("anna@verein.de", 1)};
  m.mAnhaenge = {{0, "Protokoll.bin", file, "", 0}};
  const auto began = std::chrono::steady_clock::now();
  EXPECT_EQ(mailSend(m, 0), 0);
  EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(60));
  rt::netSetStallSeconds(60);
  EXPECT_TRUE(cancel.clicked());
  EXPECT_EQ(boxTexts(),
            (std::vector<std::string>{"Die E-Mail wurde nicht versandt.\n\nDer Vorgang wurde abgebrochen."}));
  // The server saw the data begin and the connection go, never the end of the data.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (events("closed").empty() && std::chrono::steady_clock::now() < deadline) uitest::pumpPages();
  ASSERT_EQ(events("data-begin").size(), 1u);
  ASSERT_EQ(events("closed").size(), 1u);
  EXPECT_FALSE(events("closed")[0]["end_of_data"].get<bool>());
  EXPECT_TRUE(events("end-of-data").empty());
}

// The server takes the whole mail and then says nothing. While QUV waits for its answer the window
// keeps answering, "Abbrechen" ends the wait at once (not after the server's time to answer), and
// the box says that the mail may have arrived: the server may hold it already. Per recipient, the
// list says the same of that recipient.
TEST_F(MailSendTest, CancelWhileTheServerOwesItsAnswerSaysTheMailMayHaveArrived) {
  ASSERT_TRUE(smtp.start("smtpd.py", {"--log", smtpLog, "--trickle", "--silent-after-data"}));
  openPage();
  rt::netSetStallSeconds(60);
  mailAccounts() = {account("Verein", "info@verein.de", 0)};
  mailAccounts().back().zBenutzer = "";
  const std::string maybe =
      "Der Versand wurde abgebrochen, nachdem die E-Mail vollständig an den Mailserver übertragen war. "
      "Die E-Mail ist möglicherweise trotzdem angekommen.";
  struct Case {
    const char* name;
    const char* subject;  // a placeholder makes one mail per recipient
    std::vector<MAIL_RECIPIENT> recipients;
    std::string said;
  } cases[] = {
      {"one mail", "Hallo", {to("anna@verein.de", 1)}, maybe},
      {"per recipient", "Hallo {{PERS:VORNAME}}",
       {to("anna@verein.de", 1), to("ben@verein.de", 1)},
       "Der Mailversand wurde abgebrochen.\n\nMöglicherweise versandt: anna@verein.de – " + maybe +
           "\nNicht versandt: ben@verein.de – Der Vorgang wurde abgebrochen."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    boxes.clear();
    // Every tick of the test's timer is a moment the window answered; the click comes a while after
    // the server logged the end of the data, so the ticks cover the wait for its answer.
    using Clock = std::chrono::steady_clock;
    Clock::time_point last = Clock::now(), dataEnded{}, clicked{};
    Clock::duration longest{};
    const std::size_t endedBefore = events("end-of-data").size();
    uitest::WaitCanceller cancel([&] {
      const Clock::time_point now = Clock::now();
      longest = std::max(longest, now - last);
      last = now;
      if (dataEnded == Clock::time_point{} && events("end-of-data").size() > endedBefore) dataEnded = now;
      if (dataEnded == Clock::time_point{} || now - dataEnded < std::chrono::milliseconds(1500)) return false;
      clicked = now;
      return true;
    });
    MAIL_MESSAGE m = mail();
    m.zBetreff = c.subject;
    m.mEmpfaenger = c.recipients;
    const Clock::time_point began = Clock::now();
    EXPECT_EQ(mailSend(m, 0), 0);
    const Clock::time_point returned = Clock::now();
    ASSERT_TRUE(cancel.clicked());
    EXPECT_LT(returned - began, std::chrono::seconds(20));
    EXPECT_LT(returned - clicked, std::chrono::seconds(1));
    EXPECT_LT(longest, std::chrono::seconds(1));
    EXPECT_EQ(boxTexts(), (std::vector<std::string>{c.said}));
  }
  rt::netSetStallSeconds(60);
}

// A mail the server refuses for its size is said as such, not as a refused sender (a server that
// offers SIZE refuses it at MAIL FROM).
TEST_F(MailSendTest, AMailTooLargeIsSaidAsTooLarge) {
  startSmtp(false, {"--size-limit", "2000"});
  mailAccounts() = {account("Verein", "info@verein.de", 0)};
  MAIL_MESSAGE m = mail();
  m.zNachricht = std::string(5000, 'x');
  m.mEmpfaenger = {to("anna@verein.de", 1)};
  EXPECT_EQ(mailSend(m, 0), 0);
  EXPECT_TRUE(events("message").empty());
  const std::vector<std::string> texts = boxTexts();
  ASSERT_EQ(texts.size(), 1u);
  const std::string said = "Beim Senden der Mail trat ein Fehler auf.\n\nDer Mailserver 127.0.0.1:" +
                           std::to_string(smtp.port()) + " hat die E-Mail wegen ihrer Größe abgelehnt: 552";
  EXPECT_EQ(texts[0].rfind(said, 0), 0u) << texts[0];
  EXPECT_EQ(texts[0].find("Absender"), std::string::npos);
}

TEST_F(MailSendTest, OneMailPerRecipientWithPlaceholdersAndAttachments) {
  startSmtp(true, {"--reject", "abgelehnt@verein.de"});
  mailAccounts() = {account("Verein", "info@verein.de")};
  const std::string file = dataDir() + "Plan für alle.txt";
  ASSERT_TRUE(rt::fsWriteFileAtomic(file, "Montag 18 Uhr"));
  MAIL_MESSAGE m = mail();
  m.zBetreff = "Beitrag für {{PERS:VORNAME}}";
  m.zNachricht = "Hallo {{PERS:VORNAME}}, {{MITGLIED:BEITRAG}} Cent.";
  m.mAnhaenge = {{0, "Plan für alle.txt", file, "", 0}, {0, "weg.txt", dataDir() + "weg.txt", "", 0}};
  MAIL_RECIPIENT anna = to("Anna <anna@verein.de>", 1, MAIL_PERSON);
  anna.mPlatzhalter = {{"PERS:VORNAME", "Anna"}, {"MITGLIED:BEITRAG", "9900"}};
  anna.mAnhaenge = {{1, "rechnung.csv", "", "Anna;9900", 9}};
  MAIL_RECIPIENT typed = to("bob@verein.de", 2);
  MAIL_RECIPIENT rejected = to("X <abgelehnt@verein.de>", 1);
  m.mEmpfaenger = {anna, typed, rejected, to("Ohne Adresse <>", 1, MAIL_PERSON)};
  EXPECT_EQ(mailSend(m, 1), 0);

  auto messages = events("message");
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0]["subject"], "Beitrag für Anna");
  EXPECT_EQ(messages[0]["text"], "Hallo Anna, 9900 Cent.");
  EXPECT_EQ(strings(messages[0]["to"]), (std::vector<std::string>{"anna@verein.de", "info@verein.de"}));
  ASSERT_EQ(messages[0]["attachments"].size(), 2u);
  EXPECT_EQ(messages[0]["attachments"][0]["name"], "Plan für alle.txt");
  EXPECT_EQ(messages[0]["attachments"][0]["content"], "Montag 18 Uhr");
  EXPECT_EQ(messages[0]["attachments"][1]["name"], "rechnung.csv");
  EXPECT_EQ(messages[0]["attachments"][1]["content"], "Anna;9900");
  // A typed address gets the text with its placeholders left in.
  EXPECT_EQ(messages[1]["subject"], "Beitrag für {{PERS:VORNAME}}");
  EXPECT_EQ(messages[1]["header_cc"], "bob@verein.de");
  EXPECT_EQ(messages[1]["attachments"].size(), 1u);

  std::vector<std::string> texts = boxTexts();
  ASSERT_FALSE(texts.empty());
  const std::string refused = "Der Mailserver 127.0.0.1:" + std::to_string(smtp.port()) +
                              " hat den Empfänger abgelehnt@verein.de abgelehnt: 550 Recipient rejected";
  EXPECT_EQ(texts.back(), "Der Mailversand ist abgeschlossen.\n\nNicht versandt: X <abgelehnt@verein.de> – " +
                              refused + "\nNicht versandt: Ohne Adresse <> – keine E-Mail-Adresse");
  bool failureShown = false;
  for (const std::string& t : texts)
    failureShown = failureShown ||
                   t == "Beim Senden der Mail an X <abgelehnt@verein.de> trat ein Fehler auf.\n\n" + refused;
  EXPECT_TRUE(failureShown);
  // The missing file is reported once per mail, with its path.
  int attachmentBoxes = 0;
  for (const onlinetest::Box& b : boxes) {
    if (b.key != "mail") continue;
    ++attachmentBoxes;
    ASSERT_EQ(b.messages.size(), 2u);
    EXPECT_EQ(b.messages[0].text, "Der E-Mail-Anhang konnte nicht angefügt werden:");
    EXPECT_EQ(b.messages[1].text, dataDir() + "weg.txt");
  }
  EXPECT_EQ(attachmentBoxes, 3);
  EXPECT_TRUE(statusShown("E-Mail an Anna <anna@verein.de> erfolgreich versendet."));
}

TEST(MailMessage, HeaderWordsAndAddresses) {
  EXPECT_EQ(rt::netMailEncodeHeader("Training"), "Training");
  EXPECT_EQ(rt::netMailEncodeHeader("Grüße"), "=?UTF-8?B?R3LDvMOfZQ==?=");
  // Long texts are cut into words between whole characters.
  const std::string longText(40, 'a');
  const std::string encoded = rt::netMailEncodeHeader(longText + "äöüäöüä");
  EXPECT_NE(encoded.find("?=\r\n =?UTF-8?B?"), std::string::npos);
  // A word holds 45 bytes at most: 45 are one word, 46 two.
  EXPECT_EQ(rt::netMailEncodeHeader(std::string(43, 'a') + "ä").find("\r\n"), std::string::npos);
  EXPECT_NE(rt::netMailEncodeHeader(std::string(44, 'a') + "ä").find("\r\n"), std::string::npos);
  struct Case {
    const char* text;
    const char* address;
  } cases[] = {{"Anna <anna@verein.de>", "anna@verein.de"}, {" anna@verein.de ", "anna@verein.de"},
               {"Niemand <>", ""}, {"", ""}, {"Offen <a@b.de", "a@b.de"}};
  for (const Case& c : cases) EXPECT_EQ(rt::netMailAddress(c.text), c.address) << c.text;
}

}  // namespace
