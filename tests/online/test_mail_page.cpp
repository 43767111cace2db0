// The mail page in the main window: senders and signature, the recipient tree and list, typed
// recipients, attachments, the preview, sending, the preset of other windows and resetting.
#include <gtest/gtest.h>

#include "mail_test.h"
#include "rt/gui/gui.h"

namespace {

using mailtest::MailTest;
using mailtest::strings;

// The tests work the page as a user would: they set a gadget by its name, raise a click or
// selection, and read other gadgets back. What leaves the page is checked through shared records:
// boxes for the messages shown, events() for what the SMTP server logged, and mailPageMail() for
// the mail the page holds.
class MailPageTest : public MailTest {
 protected:
  // Twelve athletes in "Leistung", one athlete with two addresses in "Anfänger".
  void fill() {
    group(1, "Leistung", {"Adler", "Bach", "Czerny", "Dorn", "Eich", "Falk", "Gans", "Hahn", "Igel", "Jung", "Kranz",
                          "Lang"},
          100);
    // The semicolon in the email field separates two addresses, which become two rows in the tree.
    // The group is inserted after "Leistung" but sorts before it by name.
    club({"INSERT INTO gruppe (id, name) VALUES (2, 'Anfänger')",
          "INSERT INTO adresse (id, name, vorname, geburtstag, geschlecht, email) VALUES (70000, 'Weiß', 'Jörg', 0, 1, 'joerg@verein.de; j@privat.de')",
          "INSERT INTO sportler (id, adresse, gruppe, aktiv) VALUES (300, 70000, 2, 0)"});
  }
};

TEST_F(MailPageTest, SendersInReverseOrderAndSignatures) {
  startSmtp(true);
  // The accounts as the file brings them.
  mailAccounts() = {account("A", "a@verein.de"), account("B", "b@verein.de"), account("C", "c@verein.de")};
  ASSERT_EQ(mailAccountsSave(), 1);
  mailAccounts().clear();
  ASSERT_EQ(mailAccountsLoad(), 1);
  openPage();
  // The account saved last comes first and is preselected, which is why the new message starts
  // with the signature of C.
  EXPECT_EQ(items("#COM_MAIL_ABSENDER"),
            (std::vector<std::string>{"C <c@verein.de>", "B <b@verein.de>", "A <a@verein.de>"}));
  EXPECT_EQ(rt::guiGetState(g("#COM_MAIL_ABSENDER")), 0);
  EXPECT_EQ(text("#EDT_MAIL_NACHRICHT"), "\nGruß von C");
  // Another sender adds its signature only to an empty message; the button every time.
  choose("#COM_MAIL_ABSENDER", 2);
  EXPECT_EQ(text("#EDT_MAIL_NACHRICHT"), "\nGruß von C");
  click("#BUT_MAIL_SIGNATUR");
  // The button appends a line break and then the signature, which itself begins with one; this
  // gives the blank line between the two.
  EXPECT_EQ(text("#EDT_MAIL_NACHRICHT"), "\nGruß von C\n\nGruß von A");
  // The number of placeholders on offer; adding or removing one means changing it here.
  EXPECT_EQ(column("#LII_MAIL_PLATZHALTER", 0).size(), 29u);
}

TEST_F(MailPageTest, TreeFilterAndTypedRecipients) {
  fill();
  openPage();
  std::vector<std::string> tree = items("#TRE_MAIL_LISTE");
  // Guards the indexes below: row 0 is the heading, 1 to 3 "Anfänger" with two addresses, 4 to 16
  // "Leistung" with twelve athletes, 17 the next heading. More rows may follow, hence no exact
  // count.
  ASSERT_GE(tree.size(), 18u);
  EXPECT_EQ(tree[0], "Gruppen");
  EXPECT_EQ(tree[1], "Anfänger");
  EXPECT_EQ(tree[2], "Jörg Weiß <joerg@verein.de>");
  EXPECT_EQ(tree[3], "Jörg Weiß <j@privat.de>");
  EXPECT_EQ(tree[4], "Leistung");
  EXPECT_EQ(tree[5], "Kim Adler <Adler@verein.de>");
  EXPECT_EQ(tree[16], "Kim Lang <Lang@verein.de>");
  EXPECT_EQ(tree[17], "Sportler");

  // Blanks around the filter and the case of letters must not matter, not even for the umlaut: "
  // JÖRG " finds "Jörg".
  rt::guiSetText(g("#STR_MAIL_FILTER"), "  JÖRG ");
  // The change event is posted by hand and takes effect when pumpPages() works off the queue.
  rt::guiPostEvent(rt::kGuiEventGadget, kUiWinMain, g("#STR_MAIL_FILTER"), rt::kGuiTypeChange);
  uitest::pumpPages();
  tree = items("#TRE_MAIL_LISTE");
  EXPECT_EQ(std::count(tree.begin(), tree.end(), "Jörg Weiß <joerg@verein.de>"), 1);
  EXPECT_EQ(std::count(tree.begin(), tree.end(), "Kim Adler <Adler@verein.de>"), 0);

  // A person with an id above 65535 keeps it.
  ASSERT_TRUE(addFromTree("Jörg Weiß <joerg@verein.de>"));
  ASSERT_EQ(mailPageMail().mEmpfaenger.size(), 1u);
  // Cut to 16 bits, the id would be 70000 - 65536 = 4464 and point to another person.
  EXPECT_EQ(mailPageMail().mEmpfaenger[0].iId, 70000);
  EXPECT_EQ(column("#LII_MAIL_EMPFAENGER", 0), std::vector<std::string>{"An:"});

  // With no row selected, the typed text is meant as a new recipient and not as a change to Jörg's
  // row.
  rt::guiSetState(g("#LII_MAIL_EMPFAENGER"), -1);
  rt::guiSetText(g("#STR_MAIL_EMPFAENGER"), "abc");
  click("#BUT_MAIL_EMPFAENGER");
  ASSERT_FALSE(boxes.empty());
  EXPECT_EQ(boxes.back().heading, "In der Eingabe wurde keine E-Mail-Adresse erkannt.");
  // Refused input is cleared from the field and leaves the recipients as they were.
  EXPECT_EQ(text("#STR_MAIL_EMPFAENGER"), "");
  EXPECT_EQ(mailPageMail().mEmpfaenger.size(), 1u);

  // The index picks the kind of recipient: 0 is "An:", 1 "Cc:" and 2 "Bcc:".
  choose("#COM_MAIL_EMPFAENGER", 1);
  // The long ending ".berlin" checks that addresses are not limited to short top-level domains.
  rt::guiSetText(g("#STR_MAIL_EMPFAENGER"), "info@verein.berlin");
  click("#BUT_MAIL_EMPFAENGER");
  EXPECT_EQ(column("#LII_MAIL_EMPFAENGER", 1),
            (std::vector<std::string>{"Jörg Weiß <joerg@verein.de>", "info@verein.berlin"}));
  EXPECT_EQ(column("#LII_MAIL_EMPFAENGER", 0), (std::vector<std::string>{"An:", "Cc:"}));

  // Selecting a row shows it in the input; Delete removes it.
  choose("#LII_MAIL_EMPFAENGER", 1);
  EXPECT_EQ(text("#STR_MAIL_EMPFAENGER"), "info@verein.berlin");
  EXPECT_EQ(rt::guiGetState(g("#COM_MAIL_EMPFAENGER")), 1);
  mailDeleteKey(g("#TRE_MAIL_LISTE"));  // elsewhere the key does nothing
  EXPECT_EQ(column("#LII_MAIL_EMPFAENGER", 1).size(), 2u);
  mailDeleteKey(g("#LII_MAIL_EMPFAENGER"));
  EXPECT_EQ(column("#LII_MAIL_EMPFAENGER", 1), std::vector<std::string>{"Jörg Weiß <joerg@verein.de>"});
}

TEST_F(MailPageTest, GroupMailPreviewedAndSentPerRecipient) {
  fill();
  startSmtp(true);
  mailAccounts() = {account("Verein", "info@verein.de")};
  openPage();
  ASSERT_TRUE(addFromTree("Leistung"));
  // A group is held as one recipient in brackets; its twelve members appear one by one in the
  // preview and when sending.
  EXPECT_EQ(column("#LII_MAIL_EMPFAENGER", 1), std::vector<std::string>{"[Leistung]"});
  rt::guiSetText(g("#STR_MAIL_BETREFF"), "Training für {{PERS:NAME}}");
  rt::guiSetText(g("#EDT_MAIL_NACHRICHT"), "Hallo {{PERS:VORNAME}} {{PERS:NAME}}");

  // The state is set before the click, and the page acts on it: 1 opens the preview, 0 further
  // down closes it.
  rt::guiSetState(g("#BUT_MAIL_VORSCHAUANZ"), 1);
  click("#BUT_MAIL_VORSCHAUANZ");
  EXPECT_EQ(text("#TXT_MAIL_VORSCHAUNAVI"), "(1/12) Navigation:");
  EXPECT_FALSE(rt::guiDisabled(g("#BIM_MAIL_VORSCHAUVOR")));
  // Sending is locked as long as the preview is open.
  EXPECT_TRUE(rt::guiDisabled(g("#BUT_MAIL_SENDEN")));
  // Going back from the first mail stays there and does not wrap round to the twelfth.
  click("#BIM_MAIL_VORSCHAUZUR");
  EXPECT_EQ(text("#TXT_MAIL_VORSCHAUNAVI"), "(1/12) Navigation:");
  click("#BIM_MAIL_VORSCHAUVOR");
  EXPECT_EQ(text("#TXT_MAIL_VORSCHAUNAVI"), "(2/12) Navigation:");
  EXPECT_EQ(text("#STR_MAIL_VORSCHAUBETREFF"), "Training für Bach");
  EXPECT_EQ(text("#EDT_MAIL_VORSCHAUNACHRICHT"), "Hallo Kim Bach");
  rt::guiSetState(g("#BUT_MAIL_VORSCHAUANZ"), 0);
  click("#BUT_MAIL_VORSCHAUANZ");
  EXPECT_EQ(text("#TXT_MAIL_VORSCHAUNAVI"), "Navigation:");
  EXPECT_FALSE(rt::guiDisabled(g("#BUT_MAIL_SENDEN")));

  click("#BUT_MAIL_SENDEN");
  auto messages = events("message");
  // The placeholders make one mail per athlete, in the order of the group: index 0 is Adler, 1
  // Bach and 11 Lang.
  ASSERT_EQ(messages.size(), 12u);
  EXPECT_EQ(messages[0]["subject"], "Training für Adler");
  EXPECT_EQ(messages[11]["subject"], "Training für Lang");
  EXPECT_EQ(messages[1]["text"], "Hallo Kim Bach");
  ASSERT_FALSE(boxes.empty());
  EXPECT_EQ(boxes.back().heading, "Der Mailversand ist abgeschlossen.");
  // The page keeps its mail: the group is still a group.
  EXPECT_EQ(column("#LII_MAIL_EMPFAENGER", 1), std::vector<std::string>{"[Leistung]"});
}

TEST_F(MailPageTest, PersonInAnAndBccGoesOnceWithAn) {
  fill();
  startSmtp(true);
  mailAccounts() = {account("Verein", "info@verein.de")};
  openPage();
  ASSERT_TRUE(addFromTree("Kim Adler <Adler@verein.de>"));
  choose("#COM_MAIL_EMPFAENGER", 2);
  // Deselects the first entry, so that the second one is added beside it with "Bcc:" rather than
  // touching the "An:" row.
  rt::guiSetState(g("#LII_MAIL_EMPFAENGER"), -1);
  ASSERT_TRUE(addFromTree("Kim Adler <Adler@verein.de>"));
  EXPECT_EQ(column("#LII_MAIL_EMPFAENGER", 0), (std::vector<std::string>{"An:", "Bcc:"}));
  // Without a placeholder one mail goes to all recipients together, so a duplicate would show in
  // its envelope.
  rt::guiSetText(g("#STR_MAIL_BETREFF"), "Wettkampf am Sonnabend – Größen");
  rt::guiSetState(g("#CHE_MAIL_COPY"), 1);
  click("#BUT_MAIL_SENDEN");
  auto messages = events("message");
  ASSERT_EQ(messages.size(), 1u);
  // Adler is listed once although he was chosen twice; the second address is the copy to the
  // sender. The To header below shows that "An:" won over "Bcc:".
  EXPECT_EQ(strings(messages[0]["to"]), (std::vector<std::string>{"Adler@verein.de", "info@verein.de"}));
  EXPECT_EQ(messages[0]["subject"], "Wettkampf am Sonnabend – Größen");
  EXPECT_EQ(boxes.back().heading, "Die E-Mail wurde erfolgreich versendet.");
  EXPECT_EQ(messages[0]["header_to"], "Kim Adler <Adler@verein.de>");
}

TEST_F(MailPageTest, PresetComesBackUntilResetAndPlaceholderToClipboard) {
  openPage();
  MAIL_MESSAGE prepared;
  prepared.zBetreff = "Meldung zum Pokal";
  prepared.zNachricht = "Anbei die Meldung.";
  MAIL_RECIPIENT contact;
  contact.zAdressat = "Eva Kontakt <eva@verein.de>";
  prepared.mEmpfaenger = {contact};
  // The test never creates this file; the page lists the path as it was handed over.
  prepared.mAnhaenge = {{0, "meldung.pdf", "/tmp/meldung.pdf", "", 0}};
  ASSERT_EQ(mailSetPreset(0, &prepared, 0), 1);
  // The page is already open, so the preset is taken when its container is shown again.
  uiContainerShow(g("#CON_MAIL"), 0, -1);
  uitest::pumpPages();
  EXPECT_EQ(text("#STR_MAIL_BETREFF"), "Meldung zum Pokal");
  EXPECT_EQ(column("#LII_MAIL_EMPFAENGER", 1), std::vector<std::string>{"Eva Kontakt <eva@verein.de>"});
  EXPECT_EQ(column("#LII_MAIL_ANHANGALLG", 1), std::vector<std::string>{"/tmp/meldung.pdf"});

  click("#BUT_MAIL_RESET");
  EXPECT_EQ(text("#STR_MAIL_BETREFF"), "");
  EXPECT_TRUE(column("#LII_MAIL_EMPFAENGER", 1).empty());
  // Shown once more to prove that resetting also dropped the preset, which would otherwise fill
  // the page again.
  uiContainerShow(g("#CON_MAIL"), 0, -1);
  uitest::pumpPages();
  EXPECT_EQ(text("#STR_MAIL_BETREFF"), "");
  EXPECT_TRUE(column("#LII_MAIL_ANHANGALLG", 0).empty());

  const long long list = g("#LII_MAIL_PLATZHALTER");
  const std::vector<std::string> names = column("#LII_MAIL_PLATZHALTER", 0);
  const auto at = std::find(names.begin(), names.end(), "{{MITGLIED:BEITRAG}}");
  // The position becomes a row number below, so a missing name has to stop the test here.
  ASSERT_NE(at, names.end());
  rt::guiSetState(list, static_cast<long long>(at - names.begin()));
  click("#LII_MAIL_PLATZHALTER", rt::kGuiTypeRightDoubleClick);
  EXPECT_EQ(rt::guiClipboardText(), "{{MITGLIED:BEITRAG}}");
}

TEST_F(MailPageTest, AttachmentsAddedRenamedAndRemoved) {
  openPage();
  const std::string a = dataDir() + "a.txt", b = dataDir() + "b.txt";
  ASSERT_TRUE(rt::fsWriteFileAtomic(a, "a"));
  ASSERT_TRUE(rt::fsWriteFileAtomic(b, "b"));
  // Answers in place of the file dialog. The reply carries two files, so one click has to add
  // both.
  rt::guiSetRequesterHook([&](const rt::GuiRequest&) {
    rt::GuiReply reply;
    reply.files = {a, b};
    return reply;
  });
  click("#BUT_MAIL_ANHANGALLGHINZU");
  EXPECT_EQ(column("#LII_MAIL_ANHANGALLG", 0), (std::vector<std::string>{"a.txt", "b.txt"}));
  choose("#LII_MAIL_ANHANGALLG", 1);
  // The same button adds files while no row is selected and saves the changed name while one is.
  EXPECT_EQ(text("#BUT_MAIL_ANHANGALLGHINZU"), "Änderungen speichern");
  rt::guiSetText(g("#STR_MAIL_ANHANGALLGNAME"), "plan.txt");
  click("#BUT_MAIL_ANHANGALLGHINZU");
  EXPECT_EQ(column("#LII_MAIL_ANHANGALLG", 0), (std::vector<std::string>{"a.txt", "plan.txt"}));
  // Renaming changes the name the attachment goes by; the path still points to b.txt.
  EXPECT_EQ(column("#LII_MAIL_ANHANGALLG", 1), (std::vector<std::string>{a, b}));
  choose("#LII_MAIL_ANHANGALLG", 0);
  click("#BUT_MAIL_ANHANGALLGENTF");
  EXPECT_EQ(column("#LII_MAIL_ANHANGALLG", 0), std::vector<std::string>{"plan.txt"});
  // Without a selected recipient the recipient's list is closed.
  EXPECT_TRUE(rt::guiDisabled(g("#LII_MAIL_ANHANGSPEZ")));
}

}  // namespace

namespace {

// A begun mail stays while the program runs; a mail handed over by another page replaces it only
// when the user agrees.
TEST_F(MailPageTest, ABegunMailSurvivesOtherPagesAndIsReplacedOnlyAfterAQuestion) {
  openPage();
  rt::guiSetText(g("#STR_MAIL_BETREFF"), "Trainingslager");
  rt::guiSetText(g("#EDT_MAIL_NACHRICHT"), "Liebe Eltern,");
  uiContainerShow(-1, 0, -1);  // e.g. to the settings, to add the account the error asked for
  uitest::pumpPages();
  uiContainerShow(g("#CON_MAIL"), 0, -1);
  uitest::pumpPages();
  EXPECT_EQ(text("#STR_MAIL_BETREFF"), "Trainingslager");
  EXPECT_EQ(text("#EDT_MAIL_NACHRICHT"), "Liebe Eltern,");
  // No preset is waiting, so returning to the page asks nothing.
  EXPECT_TRUE(boxes.empty());

  MAIL_MESSAGE prepared;
  prepared.zBetreff = "Meldung zum Pokal";
  // The order matters: the refusal leaves "Trainingslager" in place, which the second round needs
  // as the begun mail. The other way round it would already be replaced.
  for (std::int64_t answer : {0, 1}) {  // "Nein" keeps the begun mail, "Ja" takes the new one
    SCOPED_TRACE(answer);
    // Set anew in both rounds, since a refused preset is dropped and no longer pending.
    ASSERT_EQ(mailSetPreset(0, &prepared, 0), 1);
    answers = {answer};
    // The page is left first, so that showing it again looks at the preset and asks.
    uiContainerShow(-1, 0, -1);
    uitest::pumpPages();
    uiContainerShow(g("#CON_MAIL"), 0, -1);
    uitest::pumpPages();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].heading, "Begonnene E-Mail");
    EXPECT_EQ(text("#STR_MAIL_BETREFF"), answer == 1 ? "Meldung zum Pokal" : "Trainingslager");
    EXPECT_EQ(mailPresetPending(), answer == 1);  // a taken preset comes back until the mail is reset
    // Cleared so that the next round again expects exactly one question.
    boxes.clear();
  }
}

}  // namespace
