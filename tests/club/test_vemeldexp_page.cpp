// Page "Meldedokumente ausgeben": opening and preselection, contact override, problems tree, save-all
// into a folder, the entry template as PDF and the mail hand-over.
#include <gtest/gtest.h>

#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <algorithm>
#include <cstdio>
#include <memory>

#include "app/misc.h"
#include "club/vemeldexp.h"
#include "club/vemeldexp_page.h"
#include "app/prefs.h"
#include "online/mail.h"
#include "online/mail_page.h"
#include "rt/fs.h"
#include "rt/gui/gui_qt.h"
#include "rt/sys.h"
#include "../ui/quitting.h"
#include "../ui/save_question.h"
#include "vemeldexp_fixture.h"
#include "verein_page_test.h"
#include "ui/ui.h"
#include "ui/uiForm.h"
#include "ui/uiWindow.h"

namespace {

// Runs the pdftotext command through the shell and collects its standard output. The path stands
// between single quotes, so it must not contain one itself. If the tool is missing or cannot read
// the file, its error text goes to /dev/null and the result is an empty string, which the callers
// notice because the words they search for are not found.
std::string pdfText(const std::string& pdf) {
  std::string out;
  // popen gives null when the pipe or the process cannot be made; the function then returns the
  // empty string like any other failure.
  if (FILE* p = popen(("pdftotext '" + pdf + "' - 2>/dev/null").c_str(), "r")) {
    char buf[4096];
    std::size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
  }
  return out;
}

// Base of the page tests. It loads the club data into the database and puts the two stores that
// outlive a single test, the files written last and the mail preset, back to a known state before
// and after each one.
class VemeldexpPage : public VereinPageTest {
 protected:
  // The base class comes first because club() runs its statements on what that set-up provides.
  // The fixture data has to be in place before a test calls open(), as the page picks its meet,
  // club and contact from it.
  void SetUp() override {
    VereinPageTest::SetUp();
    vemeldexpLastFile(2, "");
    mailPresetReset();
    for (const std::string& s : vemeldexpFixture()) club({s});
  }
  // Clears the stores before the base class takes its environment down, the reverse of the order
  // in SetUp, so that a path or mail preset of this test does not show up in the next one.
  void TearDown() override {
    vemeldexpLastFile(2, "");
    mailPresetReset();
    VereinPageTest::TearDown();
  }
  std::vector<const char*> pageModules() const override { return {"vemeldexp", "mail", "print", "csvexp"}; }
  int fixtureToday() const override { return kVemeldexpToday; }

  static void open() { menu(28); }
  // Sets the state without running the page's handler. That is enough for boxes whose state is
  // read when a document is saved. Where the page must react at once, as with the contact
  // override, the test calls click() afterwards, which reports the event and leaves the state set
  // here as it is.
  static void check(const std::string& box, bool on) { rt::guiSetState(id(box), on ? 1 : 0); }
  // The save requester answers with the path.
  static void savingAs(const std::string& path) {
    // The hook is kept beyond this call, so the lambda holds its own copy of the path. It answers
    // each later file dialog with the same file until a test sets another hook or an empty one.
    rt::guiSetRequesterHook([path](const rt::GuiRequest&) {
      rt::GuiReply r;
      r.files = {path};
      return r;
    });
  }
  // Makes the folder if needed and returns it without a trailing separator. Tests that build file
  // names from it add the slash themselves; one test types it bare on purpose to see the page add
  // the separator.
  static std::string folder() {
    const std::string dir = rt::sysDataDir() + "ablage";
    rt::fsMakeDirs(dir);
    return dir;
  }
};

TEST_F(VemeldexpPage, OpeningChoosesMeetAndHomeClubAndFillsContactAndProblems) {
  open();
  EXPECT_EQ(vemeldexpChosenMeet(), 0);
  EXPECT_EQ(vemeldexpChosenClub(), 0);
  EXPECT_EQ(items("#COM_VEMELDEXP_VERANSTALTUNG"), std::vector<std::string>{"11.05.2024 - Frühjahrsmeeting"});
  EXPECT_EQ(text("#STR_VEMELDEXP_OVANSPRNAME"), "Kontakt");
  EXPECT_EQ(text("#STR_VEMELDEXP_OVANSPRVORNAME"), "Karla");
  EXPECT_EQ(text("#STR_VEMELDEXP_OVANSPRMAIL"), "info@svm.de");
  // The contact fields are filled but locked as long as the override box is off.
  EXPECT_FALSE(enabled("#STR_VEMELDEXP_OVANSPRNAME"));
  // Without licences all three athletes lack both.
  const std::vector<std::string> tree = items("#TRE_VEMELDEXP_OVPROBLEME");
  // Four headings and six entries: annual licence and sports attest each have an "expired" and a
  // "missing" heading, and the three athletes stand under both "missing" ones. That puts the
  // headings at 0, 1, 5 and 6, with athletes at 2 to 4 and 7 to 9.
  ASSERT_EQ(tree.size(), 4u + 6u);
  EXPECT_EQ(tree[0], "Jahreslizenz abgelaufen (0)");
  EXPECT_EQ(tree[1], "keine Jahreslizenz (3)");
  EXPECT_EQ(tree[5], "Sportattest abgelaufen (0)");
  EXPECT_EQ(tree[6], "kein Sportattest (3)");
  // The two choices in angle brackets, which are no groups of the club, come before the training
  // groups.
  EXPECT_EQ(items("#COM_VEMELDEXP_MV"),
            (std::vector<std::string>{"< alle Gruppen >", "< alle Sportler >", "Leistung", "Nachwuchs", "Anfänger"}));
  EXPECT_EQ(state("#CHE_VEMELDEXP_OVME"), 1);
  EXPECT_EQ(state("#CHE_VEMELDEXP_OVMV"), 0);
}

TEST_F(VemeldexpPage, ContactOverrideUnlocksAndUncheckingRestores) {
  open();
  // The box is set first and the click reported second, because the handler acts on the state it
  // finds. In the other order it would still see the box as off and leave the fields locked.
  check("#CHE_VEMELDEXP_OVANSPR", true);
  click("#CHE_VEMELDEXP_OVANSPR");
  EXPECT_TRUE(enabled("#STR_VEMELDEXP_OVANSPRNAME"));
  // Unlocking keeps the club's contact in the fields as a starting point; it does not empty them.
  EXPECT_EQ(text("#STR_VEMELDEXP_OVANSPRNAME"), "Kontakt");
  type("#STR_VEMELDEXP_OVANSPRNAME", "Anders");
  VEMELDEXP_INFO info;
  // The document data must take the name from the field as it stands now, without any saving step
  // in between.
  vemeldexpGetMeetInfo(kVemeldexpEntryList, info);
  EXPECT_EQ(info["aName"], "Anders");
  check("#CHE_VEMELDEXP_OVANSPR", false);
  click("#CHE_VEMELDEXP_OVANSPR");
  EXPECT_FALSE(enabled("#STR_VEMELDEXP_OVANSPRNAME"));
  // The typed name is dropped and the club's own contact is shown again, so a later document
  // cannot carry an override that is no longer visible.
  EXPECT_EQ(text("#STR_VEMELDEXP_OVANSPRNAME"), "Kontakt");
}

TEST_F(VemeldexpPage, SaveAllWritesTheTemplateIntoATypedFolderWithoutSeparator) {
  open();
  // These three boxes are switched off explicitly, so that the template is the one document left
  // and the closing box has exactly one line to check.
  for (const char* box : {"#CHE_VEMELDEXP_OVME", "#CHE_VEMELDEXP_OVMB", "#CHE_VEMELDEXP_OVMD"}) check(box, false);
  check("#CHE_VEMELDEXP_OVMV", true);
  const std::string dir = folder();
  type("#STR_VEMELDEXP_OVPFAD", dir);
  const std::vector<uitest::BoxInfo> boxes = uitest::clickAnswering(id("#BUT_VEMELDEXP_OVSPEICHERN"));
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].heading, "Meldedokumente ausgeben – erfolgreich");
  EXPECT_EQ(boxes[0].list, "Die Meldevorlage wurde gespeichert.");
  // The name is made of date, place, document kind and club. "SVMusterstadt192" matches the first
  // 16 characters of "SV Musterstadt 1920 e.V." with the blanks removed. The date is 2024-05-12,
  // although the meet chooser lists the meet under 11.05.2024.
  const std::string pdf = dir + "/2024-05-12-BadToelz-Mv-SVMusterstadt192.pdf";
  ASSERT_TRUE(rt::fsExists(pdf));
  // Reads the text out of the finished PDF, so the check covers what a reader of the document sees
  // and not merely that a file came into being.
  const std::string content = pdfText(pdf);
  EXPECT_NE(content.find("Meldevorlage"), std::string::npos);
  EXPECT_NE(content.find("Anders, Anna"), std::string::npos);
  EXPECT_NE(content.find("Jahrgang"), std::string::npos);
  // Nothing was written beside the folder.
  EXPECT_FALSE(rt::fsExists(rt::sysDataDir() + "2024-05-12-BadToelz-Mv-SVMusterstadt192.pdf"));
}

TEST_F(VemeldexpPage, SaveAllWithNothingTickedShowsNoBox) {
  open();
  // The remaining document boxes are left at their state after opening. The empty result at the
  // end therefore also shows that none of them is on by default.
  for (const char* box : {"#CHE_VEMELDEXP_OVME", "#CHE_VEMELDEXP_OVMB", "#CHE_VEMELDEXP_OVMD"}) check(box, false);
  type("#STR_VEMELDEXP_OVPFAD", folder() + "/");
  // clickAnswering returns a record for each box it answered, so an empty vector means that the
  // button raised no message at all.
  EXPECT_TRUE(uitest::clickAnswering(id("#BUT_VEMELDEXP_OVSPEICHERN")).empty());
}

TEST_F(VemeldexpPage, MailRightAfterOpeningWarnsThenOpensTheMailPage) {
  open();
  // Answers count the buttons from 1 in the order of their labels: 1 is "Fortfahren" and 2, used
  // in the next test, is "Abbrechen".
  std::vector<uitest::BoxInfo> boxes = answering([] { click("#BUT_VEMELDEXP_MAIL"); }, {1});
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].heading, "Meldung versenden – Warnung");
  const std::string all = boxes[0].heading + "\n" + boxes[0].list;
  for (const char* w : {"Es wurde noch keine Meldeliste", "Es wurde noch kein Meldebogen",
                        "Es wurde noch keine Meldedatei"})
    EXPECT_NE(all.find(w), std::string::npos) << w << "\n" << all;
  EXPECT_EQ(boxes[0].labels, (std::vector<std::string>{"Fortfahren", "Abbrechen"}));
  // The change of page is carried out while events are processed, so the page on top can be
  // checked only after this.
  pump();
  EXPECT_EQ(uiContainerStack(3), id("#CON_MAIL"));
  const MAIL_MESSAGE& mail = mailPageMail();
  ASSERT_EQ(mail.mEmpfaenger.size(), 1u);
  EXPECT_EQ(mail.mEmpfaenger[0].zAdressat, "Max Melde <max@meet.de>");
  // The recipient brings along its placeholder values for the mail text. Their number is part of
  // what the mail page is handed.
  EXPECT_EQ(mail.mEmpfaenger[0].mPlatzhalter.size(), 11u);
  // No document has been written since the page was opened, and SetUp cleared the store of files,
  // so there is nothing to attach. This is the state the warning spoke of.
  EXPECT_TRUE(mail.mAnhaenge.empty());
}

TEST_F(VemeldexpPage, MailCancelledStaysOnThePage) {
  open();
  std::vector<uitest::BoxInfo> boxes = answering([] { click("#BUT_VEMELDEXP_MAIL"); }, {2});
  ASSERT_EQ(boxes.size(), 1u);
  pump();
  // Checked after pump() so that a page change still waiting among the events would be caught
  // here.
  EXPECT_EQ(uiContainerStack(3), id("#CON_VEMELDEXP"));
}

// The typed contact is kept in the settings for its club: shown again when the page shows that club
// anew (as after a restart), not for another club, and forgotten when the option is switched off.
TEST_F(VemeldexpPage, ATypedContactIsKeptForItsClub) {
  // The settings have to be defined before they are validated. Validation runs again further down,
  // after the contact was typed, to show that the stored text passes the same check.
  prefsDefine();
  prefsValidate();
  open();
  check("#CHE_VEMELDEXP_OVANSPR", true);
  click("#CHE_VEMELDEXP_OVANSPR");
  // A semicolon in the name and "%s" in the address are characters that a separated list or a
  // format string could misread. Both must come back from the settings unchanged.
  for (const auto& [field, value] : std::vector<std::pair<std::string, std::string>>{
           {"#STR_VEMELDEXP_OVANSPRNAME", "Seite; Müller"}, {"#STR_VEMELDEXP_OVANSPRMAIL", "s%s@svm.de"}}) {
    type(field, value);
    // type() fills the field; the change event is posted separately so that the page's handler
    // runs and stores the contact. pump() lets it finish before the next field is filled.
    rt::guiPostEvent(rt::kGuiEventGadget, kUiWinMain, id(field), rt::kGuiTypeChange);
    pump();
  }
  // A check of the settings as they are read at the next start.
  prefsValidate();
  // Starts at -1 so that the 0 expected below must have come out of the stored text.
  std::int64_t club = -1;
  VEMELDEXP_CONTACT kept;
  // The setting is one text that holds the club's id together with the contact. The id is what
  // lets the page offer the contact to this club and to no other.
  ASSERT_TRUE(vemeldexpContactFromText(prefsStr("Meldeexport-Ansprechpartner", 0, "", 1), club, kept));
  EXPECT_EQ(club, 0);
  EXPECT_EQ(kept.zName, "Seite; Müller");
  // The first name was not typed. It is kept all the same, because the whole contact on the page
  // is stored and not just the fields that were changed.
  EXPECT_EQ(kept.zVorname, "Karla");
  EXPECT_EQ(kept.zMail, "s%s@svm.de");

  // Another club: its own contact, the option off.
  choose("#COM_VEMELDEXP_VEREIN", 1);
  // The setting still belongs to club 0, so for this club the box is off and the name field empty.
  EXPECT_EQ(state("#CHE_VEMELDEXP_OVANSPR"), 0);
  EXPECT_EQ(text("#STR_VEMELDEXP_OVANSPRNAME"), "");
  // Back at the club: the typed contact again, ready to be used.
  choose("#COM_VEMELDEXP_VEREIN", 0);
  EXPECT_EQ(state("#CHE_VEMELDEXP_OVANSPR"), 1);
  EXPECT_TRUE(enabled("#STR_VEMELDEXP_OVANSPRNAME"));
  EXPECT_EQ(text("#STR_VEMELDEXP_OVANSPRNAME"), "Seite; Müller");
  VEMELDEXP_INFO info;
  vemeldexpGetMeetInfo(kVemeldexpEntryList, info);
  // The typed address also reaches the document data after the way through settings and club
  // change, with its "%s" taken literally.
  EXPECT_EQ(info["vMail"], "s%s@svm.de");

  // Switched off: the club's stored contact again, and nothing kept.
  check("#CHE_VEMELDEXP_OVANSPR", false);
  click("#CHE_VEMELDEXP_OVANSPR");
  EXPECT_EQ(text("#STR_VEMELDEXP_OVANSPRNAME"), "Kontakt");
  // Switching the box off empties the setting itself. If the text stayed there, choosing the club
  // again would bring the override back, which the last two lines check.
  EXPECT_EQ(prefsStr("Meldeexport-Ansprechpartner", 0, "", 1), "");
  choose("#COM_VEMELDEXP_VEREIN", 0);
  EXPECT_EQ(state("#CHE_VEMELDEXP_OVANSPR"), 0);
}

// The switch made here is that of the club. The files remembered for the mail belong to the club
// and meet they were written for, so a new choice must drop them; otherwise one club's entry list
// could be attached to another club's mail.
TEST_F(VemeldexpPage, ChangingTheMeetEmptiesTheStoreOfFilesWrittenLast) {
  open();
  // Mode 3 puts a path into the store under its document key and mode 0 reads it back. The file
  // need not exist, as only the store is tested.
  vemeldexpLastFile(3, "ML", "/x/ml.pdf");
  choose("#COM_VEMELDEXP_VEREIN", 1);
  EXPECT_EQ(vemeldexpLastFile(0, "ML"), "");
  // Club B has no contact person: the fields hold its address only.
  EXPECT_EQ(text("#STR_VEMELDEXP_OVANSPRNAME"), "");
}

TEST_F(VemeldexpPage, EntryFileButtonGivesAnOtherExtensionTheChosenKind) {
  open();
  const std::string dir = folder() + "/";
  // The lambda refers to the local folder name, so the hook is emptied right after the click,
  // before that variable goes out of scope.
  rt::guiSetRequesterHook([&](const rt::GuiRequest&) {
    rt::GuiReply r;
    r.files = {dir + "meldung.txt"};
    r.pattern = 1;  // LENEX compressed
    return r;
  });
  std::vector<uitest::BoxInfo> boxes = uitest::clickAnswering(id("#BUT_VEMELDEXP_MD"));
  rt::guiSetRequesterHook({});
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].heading, "Der Dateiexport ist abgeschlossen");
  // The extension of the chosen file kind is appended, not exchanged: "meldung.txt" with the
  // compressed LENEX pattern becomes "meldung.txt.lxf". The name without it must not appear on
  // disk.
  EXPECT_TRUE(rt::fsExists(dir + "meldung.txt.lxf"));
  EXPECT_FALSE(rt::fsExists(dir + "meldung.txt"));
  // Entry files are remembered under a key for their format, MD_LENEX3 here and MD_DSV for the
  // dsv7 files in the tests below.
  EXPECT_EQ(vemeldexpLastFile(0, "MD_LENEX3"), dir + "meldung.txt.lxf");
}

TEST_F(VemeldexpPage, EntryFileThatCannotBeWrittenSaysSo) {
  open();
  // The folder "fehlt" is not created, so the file cannot be opened for writing although the
  // dialog returned a path.
  savingAs(folder() + "/fehlt/meldung.dsv7");
  std::vector<uitest::BoxInfo> boxes = uitest::clickAnswering(id("#BUT_VEMELDEXP_MD"));
  rt::guiSetRequesterHook({});
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].heading, "Beim Speichern der Meldedatei trat ein Fehler auf.");
  // A failed export must leave no path behind, or the mail would be offered a file that is not
  // there.
  EXPECT_EQ(vemeldexpLastFile(0, "MD_DSV"), "");
}

// The file names the contact the page shows; a file a recipient could not read is not written, and
// the box says which line lacks what.
TEST_F(VemeldexpPage, EntryFileTakesTheContactShownAndRefusesWhatARecipientCouldNotRead) {
  open();
  check("#CHE_VEMELDEXP_OVANSPR", true);
  click("#CHE_VEMELDEXP_OVANSPR");
  type("#STR_VEMELDEXP_OVANSPRNAME", "Seite");
  type("#STR_VEMELDEXP_OVANSPRVORNAME", "Sina");
  const std::string dir = folder() + "/";
  // Held by reference in the hook below. Assigning another name later changes what the same hook
  // answers, so the second export goes to its own file.
  std::string name = "k.dsv7";
  rt::guiSetRequesterHook([&](const rt::GuiRequest&) {
    rt::GuiReply r;
    r.files = {dir + name};
    return r;
  });
  std::vector<uitest::BoxInfo> boxes = uitest::clickAnswering(id("#BUT_VEMELDEXP_MD"));
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].heading, "Der Dateiexport ist abgeschlossen");
  // Reading the file back leaves no progress text of its reader in the status line.
  EXPECT_EQ(uiStatusText(), "");
  // From here to the end of the test this variable hides the fixture's text() helper, so field
  // contents can no longer be read by that name.
  std::string text;
  ASSERT_TRUE(rt::fsReadFile(dir + name, text));
  // The contact is written as "surname, first name" followed by the street. The leading line break
  // in the pattern makes sure that the entry begins a line of its own.
  EXPECT_NE(text.find("\r\nANSPRECHPARTNER:Seite, Sina;Hauptstr. 1;"), std::string::npos) << text;

  // A club of no known federation and without stored nation: VEREIN would lack its nation.
  club({"UPDATE verein SET lsv = 0 WHERE id = 0"});
  // The page stays open while the club's row changes, so the export has to read the club afresh at
  // the click. The new name keeps the refused file apart from the first one, which does exist.
  name = "r.dsv7";
  boxes = uitest::clickAnswering(id("#BUT_VEMELDEXP_MD"));
  rt::guiSetRequesterHook({});
  ASSERT_EQ(boxes.size(), 1u);
  // Heading and list are joined so that the checks do not depend on which part of the box carries
  // a sentence.
  const std::string said = boxes[0].heading + boxes[0].list;
  EXPECT_NE(said.find("Die Meldedatei wurde nicht gespeichert"), std::string::npos) << said;
  EXPECT_NE(said.find("VEREIN-Zeile"), std::string::npos) << said;
  EXPECT_NE(said.find("\"fina\""), std::string::npos) << said;
  EXPECT_FALSE(rt::fsExists(dir + name));
  // A refused export leaves the store as it was: the file written before it is still the one
  // remembered.
  EXPECT_EQ(vemeldexpLastFile(0, "MD_DSV"), dir + "k.dsv7");
}

// A club made on "Vereinsverwaltung" has no contact: the box says what is missing and where to give
// it, in the words of the pages, and the file is written once the page names a contact.
TEST_F(VemeldexpPage, EntryFileWithoutContactSaysWhereToGiveIt) {
  // Takes away both sources of a contact, the contact person of each club and the address's
  // e-mail, so that the message has to name both as lacking.
  club({"UPDATE verein SET kontakt = -1", "UPDATE adresse SET email = '' WHERE id = 0"});
  open();
  EXPECT_EQ(text("#STR_VEMELDEXP_OVANSPRNAME"), "");
  const std::string path = folder() + "/ohne.dsv7";
  savingAs(path);
  std::vector<uitest::BoxInfo> boxes = uitest::clickAnswering(id("#BUT_VEMELDEXP_MD"));
  ASSERT_EQ(boxes.size(), 1u);
  const std::string said = boxes[0].heading + boxes[0].list;
  // rfind with start position 0 can match at the very beginning and nowhere else, so this tests
  // that the message starts with the sentence. Further text may follow it.
  EXPECT_EQ(said.rfind("Die Meldedatei wurde nicht gespeichert. Eine DSV-Meldedatei nennt Name und E-Mail-Adresse "
                       "eines Ansprechpartners.",
                       0),
            0u)
      << said;
  for (const char* part : {"kein Ansprechpartner", "keine E-Mail-Adresse", "\"vom Standard abweichenden "
                           "Ansprechpartner verwenden\"", "\"Vereinsverwaltung\"", "\"Ansprechpartner / Kontakt\""})
    EXPECT_NE(said.find(part), std::string::npos) << part << ": " << said;
  // The check of the contact comes before any file is left behind, even though the dialog had
  // already returned a path.
  EXPECT_FALSE(rt::fsExists(path));

  // The page's own contact is enough.
  check("#CHE_VEMELDEXP_OVANSPR", true);
  click("#CHE_VEMELDEXP_OVANSPR");
  type("#STR_VEMELDEXP_OVANSPRNAME", "Seite");
  type("#STR_VEMELDEXP_OVANSPRVORNAME", "Sina");
  type("#STR_VEMELDEXP_OVANSPRMAIL", "sina@svm.de");
  // The hook set by savingAs() is still in place, so this second attempt writes to the same path
  // that was refused above.
  boxes = uitest::clickAnswering(id("#BUT_VEMELDEXP_MD"));
  rt::guiSetRequesterHook({});
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].heading, "Der Dateiexport ist abgeschlossen");
  EXPECT_TRUE(rt::fsExists(path));
}

// A problem entry names the athlete and what is missing; the tree shows it whole (it was cut to
// "...: kein Ablaufd...").
TEST_F(VemeldexpPage, ProblemEntriesShowWhole) {
  // A long name for athlete 10 together with one annual licence and one attest, both with expiry
  // 0, which the page reports as a missing expiry date. This gives the same long line twice, once
  // under each kind.
  club({"UPDATE adresse SET name = 'Schmidt-Rottluff', vorname = 'Anna-Katharina' WHERE id = 10",
        "INSERT INTO lizenz (id, lizenztyp, adresse, stufe, code, ablauf) VALUES (30, 0, 10, '', '1', 0)",
        "INSERT INTO lizenz (id, lizenztyp, adresse, stufe, code, ablauf) VALUES (31, 1, 10, '', '', 0)"});
  open();
  // The width can be measured only on the Qt widget behind the gadget. qobject_cast gives null if
  // the gadget is of another class, hence the check before it is used.
  auto* tree = qobject_cast<QTreeWidget*>(rt::guiGadgetWidget(id("#TRE_VEMELDEXP_OVPROBLEME")));
  ASSERT_NE(tree, nullptr);
  const std::string longest = "Schmidt-Rottluff, Anna-Katharina: kein Ablaufdatum";
  int seen = 0;
  for (QTreeWidgetItemIterator it(tree); *it; ++it) {
    QTreeWidgetItem* item = *it;
    const QRect cell = tree->visualItemRect(item);
    // An item without an icon takes no room for one; otherwise the icon width plus a gap of 4
    // pixels is counted.
    const int icon = item->icon(0).isNull() ? 0 : tree->iconSize().width() + 4;
    // Room the text needs without being cut. With a text 300 pixels wide and no icon this is 308;
    // an item indented by 40 then ends at 348, which must not exceed the width of the viewport.
    const int need = tree->fontMetrics().horizontalAdvance(item->text(0)) + icon + 8;  // the cell's margins
    EXPECT_LE(cell.left() + need, tree->viewport()->width()) << item->text(0).toStdString();
    if (item->text(0).toStdString() == longest) ++seen;
  }
  EXPECT_EQ(seen, 2);  // annual licence and attest
  grab("vemeldexp-uebersicht.png");
}

TEST_F(VemeldexpPage, SaveAllWritesTheEntryFileAsDsv7) {
  open();
  // The box for the entry file is left as the page set it. That it is on after opening is shown by
  // the single line in the closing box.
  for (const char* box : {"#CHE_VEMELDEXP_OVME", "#CHE_VEMELDEXP_OVMB"}) check(box, false);
  const std::string dir = folder() + "/";
  type("#STR_VEMELDEXP_OVPFAD", dir);
  const std::vector<uitest::BoxInfo> boxes = uitest::clickAnswering(id("#BUT_VEMELDEXP_OVSPEICHERN"));
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].list, "Die Meldedatei wurde gespeichert.");
  // Entry file and entry list share the kind "Me" in their names. The extension, dsv7 or pdf, is
  // what keeps them from overwriting each other in one folder.
  const std::string file = dir + "2024-05-12-BadToelz-Me-SVMusterstadt192.dsv7";
  EXPECT_TRUE(rt::fsExists(file));
  EXPECT_EQ(vemeldexpLastFile(0, "MD_DSV"), file);
}

// ---- Entry list, fees, entry form, transfer sheet ------------------------------------------------

class VemeldexpDocsPage : public VemeldexpPage {
 protected:
  // Adds a fifth event with its own fee, an entry for it and a flat fee to the base data, and sets
  // up the template folders. All of this must be done before open(), since the page computes the
  // fee list and fills its template choosers from it.
  void SetUp() override {
    VemeldexpPage::SetUp();
    // Amounts are in cents: 2500 is the flat fee of 25,00 and 400 the fee of 4,00 for the new
    // event number 5. Fees for single and relay entries at meet level are set to 0, so the amounts
    // come from the events and the flat fee.
    club({"UPDATE veranstaltung SET einzelmeldegeld = 0, staffelmeldegeld = 0, geldpauschal = 2500",
          "INSERT INTO wettkampf (id, abschnitt, sortpos, art, gens, laenge, meldegeld, nr, schwimmart, "
          "veranstaltung, anz) VALUES (4, 1, 5, 0, 1, 50, 400, 5, 2, 0, 1)",
          "INSERT INTO meldung (id, sportler, wettkampf, zeittyp, zeit) VALUES (4, 2, 4, -1, 0)"});
    // The template folders with one template each, and a file that is none.
    const std::string base = rt::sysDataDir() + "vorlagen";
    for (const char* sub : {"/meldeliste", "/meldebogen", "/transaktionsanweisung"}) {
      rt::fsMakeDirs(base + sub);
      rt::fsWriteFileAtomic(base + sub + "/standard.html", "<p>{{VEREIN}}</p>");
      rt::fsWriteFileAtomic(base + sub + "/notiz.txt", "x");
    }
    // With 1 as second argument the setting is written, with 0 it is read. The path has to point
    // at the folders made above before the page looks for templates.
    prefsStr("Vorlagen-Pfad", 1, base);
  }
  // Turns each row of the list into one string with its four columns, name, count, single amount
  // and sum, joined by "|". The flat fee has neither count nor single amount and so reads
  // "Pauschalbetrag|||25,00".
  static std::vector<std::string> feeList() {
    std::vector<std::string> out;
    const std::int64_t list = id("#LII_VEMELDEXP_MBGELD");
    for (int r = 0; r < rt::guiCountItems(list); ++r)
      out.push_back(rt::guiGetItemText(list, r, 0) + "|" + rt::guiGetItemText(list, r, 1) + "|" +
                    rt::guiGetItemText(list, r, 2) + "|" + rt::guiGetItemText(list, r, 3));
    return out;
  }
  // Sets all six document boxes, the named one on and the others off, so a test does not depend on
  // which are ticked after opening. Further boxes can be added with check() afterwards.
  static void onlyBox(const char* box) {
    for (const char* b : {"#CHE_VEMELDEXP_OVME", "#CHE_VEMELDEXP_OVMB", "#CHE_VEMELDEXP_OVMD", "#CHE_VEMELDEXP_OVTM",
                          "#CHE_VEMELDEXP_OVMV", "#CHE_VEMELDEXP_OVTA"})
      check(b, std::string(b) == box);
  }
};

TEST_F(VemeldexpDocsPage, FeeListComputedEditedStoredAndReloaded) {
  open();
  // Entries are grouped by their fee: events 1, 2 and 5 have four entries at 4,00, which is 16,00,
  // and event 3 has one at 5,00. With no relays and the flat fee of 25,00 the total is 46,00.
  const std::vector<std::string> computed = {"Einzelmeldungen WK 1, 2, 5|4|4,00|16,00", "Einzelmeldungen WK 3|1|5,00|5,00",
                                             "Staffelmeldungen|0|0,00|0,00", "Pauschalbetrag|||25,00"};
  EXPECT_EQ(feeList(), computed);
  EXPECT_EQ(text("#TXT_VEMELDEXP_MBGELDGESAMT"), "46,00 EUR");
  // A new item with no row selected.
  rt::guiSetState(id("#LII_VEMELDEXP_MBGELD"), -1);
  type("#STR_VEMELDEXP_MBGELDNAME", "Startgeld Nachmeldung");
  type("#STR_VEMELDEXP_MBGELDANZ", "2");
  // Digits without a comma count as cents, so "1500" is 15,00. Two of them make 30,00 and raise
  // the total from 46,00 to 76,00.
  type("#STR_VEMELDEXP_MBGELDBETRAG", "1500");
  click("#BUT_VEMELDEXP_MBGELDNEU");
  EXPECT_EQ(feeList().back(), "Startgeld Nachmeldung|2|15,00|30,00");
  EXPECT_EQ(text("#TXT_VEMELDEXP_MBGELDGESAMT"), "76,00 EUR");
  EXPECT_EQ(vemeldexpFeeTotal(), 7600);
  // The new item is only in the list on screen until this click. Without it the reload below would
  // not bring it back.
  click("#BUT_VEMELDEXP_MBGELDSAV");
  // Choosing the meet again brings the stored rows back (a row of count 0 is not stored), the
  // flat fee included.
  choose("#COM_VEMELDEXP_VERANSTALTUNG", 0);
  EXPECT_EQ(feeList(), (std::vector<std::string>{"Einzelmeldungen WK 1, 2, 5|4|4,00|16,00",
                                                 "Einzelmeldungen WK 3|1|5,00|5,00", "Pauschalbetrag|||25,00",
                                                 "Startgeld Nachmeldung|2|15,00|30,00"}));
  EXPECT_EQ(text("#TXT_VEMELDEXP_MBGELDGESAMT"), "76,00 EUR");
  // Selecting a row offers it for change; deleting takes it out.
  uitest::selectRow(id("#LII_VEMELDEXP_MBGELD"), 3);
  // The same button adds or changes, depending on whether a row is selected, and its caption shows
  // which. This is why the tests set the list's state to -1 before they add an item.
  EXPECT_EQ(text("#BUT_VEMELDEXP_MBGELDNEU"), "Ändern");
  EXPECT_EQ(text("#STR_VEMELDEXP_MBGELDNAME"), "Startgeld Nachmeldung");
  click("#BUT_VEMELDEXP_MBGELDDEL");
  // Row 3 is the added item, because the relay row with count 0 was not stored and the list came
  // back with four rows.
  EXPECT_EQ(feeList().size(), 3u);
  EXPECT_EQ(text("#TXT_VEMELDEXP_MBGELDGESAMT"), "46,00 EUR");
  EXPECT_EQ(text("#BUT_VEMELDEXP_MBGELDNEU"), "Neuer Posten");
  // "Meldungen neu laden" computes afresh.
  click("#BUT_VEMELDEXP_MBGELDREL");
  // The relay row with count 0 is there again: computing yields it, while storing leaves it out.
  EXPECT_EQ(feeList(), computed);
  // "Einzelbetrag" by the amount rule: a typed comma ends the euros, a number of 20 digits is
  // refused with its message and changes no row.
  rt::guiSetState(id("#LII_VEMELDEXP_MBGELD"), -1);
  type("#STR_VEMELDEXP_MBGELDNAME", "Zuschlag");
  type("#STR_VEMELDEXP_MBGELDANZ", "3");
  // Twenty nines are more than a signed 64-bit integer can hold, whose largest value has 19
  // digits. The input must be refused and not turned into some other number.
  type("#STR_VEMELDEXP_MBGELDBETRAG", "99999999999999999999");
  {
    const std::vector<uitest::BoxInfo> refused = uitest::answeringEveryBox([] { click("#BUT_VEMELDEXP_MBGELDNEU"); });
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_EQ(refused[0].heading + refused[0].list, miscAmountMessage("99999999999999999999", "Einzelbetrag"));
  }
  EXPECT_EQ(feeList(), computed);
  EXPECT_EQ(vemeldexpFeeTotal(), 4600);
  // Only the amount is typed again, since name and count stay in their fields after the refusal.
  // "5,5" is read as 5,50; three of them make 16,50, and with 46,00 that gives 62,50.
  type("#STR_VEMELDEXP_MBGELDBETRAG", "5,5");
  click("#BUT_VEMELDEXP_MBGELDNEU");
  EXPECT_EQ(feeList().back(), "Zuschlag|3|5,50|16,50");
  EXPECT_EQ(vemeldexpFeeTotal(), 6250);
}

// A fee item added to the list and not saved with "Meldegeld speichern", left for another page or
// by ending QUV ("Exit-Frage" off): the question comes; "Ja" stores the list, "Nein" lets the item go,
// Escape keeps the user on the page with it.
TEST_F(VemeldexpDocsPage, AnAddedFeeItemIsStoredOrAskedAboutWhenLeft) {
  // Switches off the general question on ending the program, so the question about the unsaved
  // list is the single box that appears in each round.
  prefsInt("Exit-Frage", 1, 0);
  const std::string added = "Startgeld Nachmeldung|2|15,00|30,00";
  auto hasItem = [&] {
    const std::vector<std::string> rows = feeList();
    return std::find(rows.begin(), rows.end(), added) != rows.end();
  };
  // Six rounds, two ways of leaving times three answers. They share one database, so each round
  // must end without the item stored, or the next one would begin with it.
  for (bool quit : {false, true})
    for (int answer : {1, 2, uitest::kEscapeBox}) {
      SCOPED_TRACE(std::string(quit ? "ending QUV" : "another page") + ", answer " + std::to_string(answer));
      open();
      click("#BUT_VEMELDEXP_MBGELDREL");  // the list as computed, the item not among it
      rt::guiSetState(id("#LII_VEMELDEXP_MBGELD"), -1);
      type("#STR_VEMELDEXP_MBGELDNAME", "Startgeld Nachmeldung");
      type("#STR_VEMELDEXP_MBGELDANZ", "2");
      type("#STR_VEMELDEXP_MBGELDBETRAG", "1500");
      click("#BUT_VEMELDEXP_MBGELDNEU");
      ASSERT_TRUE(hasItem());
      std::vector<uitest::BoxInfo> boxes;
      if (quit) {
        boxes = uitest::quitAnswering({answer});
      } else {
        boxes = uitest::answeringOne(
            [] {
              uiContainerShow(-1, 0, -1);
              uitest::pumpPages();
            },
            answer);
      }
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_NE((boxes[0].heading + boxes[0].list).find("Sollen sie jetzt gespeichert werden?"), std::string::npos);
      // The request to end stands only if the user was quitting and did not press Escape. It is
      // reset straight after, as it would otherwise carry over into the next round.
      EXPECT_EQ(sysExit(-1), quit && answer != uitest::kEscapeBox ? 1 : 0);
      sysExitReset();
      if (answer == uitest::kEscapeBox) {
        // Kept: on the page with the item, unsaved.
        EXPECT_EQ(uiContainerStack(3), id("#CON_VEMELDEXP"));
        EXPECT_TRUE(hasItem());
        EXPECT_TRUE(uiFormChanged(id("#BUT_VEMELDEXP_MBGELDSAV")));
        // After Escape the item is still unsaved, so leaving the page raises the question again.
        // This object answers it with "Nein" while the page is left, which brings the round to the
        // same point as the others.
        uitest::SaveQuestionAnswerer no(2);
        uiContainerShow(-1, 0, -1);
        uitest::pumpPages();
      }
      // What is stored: the meet chosen again brings the stored rows back.
      open();
      // Opening the page alone might show a list still held by the gadgets; choosing the meet
      // loads the stored rows, so the next line tests what is in the database.
      choose("#COM_VEMELDEXP_VERANSTALTUNG", 0);
      EXPECT_EQ(hasItem(), answer == 1);
      // The next round starts without the item stored.
      if (answer == 1) {
        // Computing anew drops the item from the list, and saving then replaces the stored rows
        // with that list.
        click("#BUT_VEMELDEXP_MBGELDREL");
        click("#BUT_VEMELDEXP_MBGELDSAV");
      }
    }
}

TEST_F(VemeldexpDocsPage, SaveAllWritesEntryListAndFormAsPdf) {
  open();
  onlyBox("#CHE_VEMELDEXP_OVME");
  check("#CHE_VEMELDEXP_OVMB", true);
  // With these three declarations off, the form must still carry its declaration block because of
  // the data protection text, whose box is not touched here.
  check("#CHE_VEMELDEXP_ERKLERM", false);
  check("#CHE_VEMELDEXP_ERKLSPG", false);
  check("#CHE_VEMELDEXP_ERKLREG", false);
  // The texts of the declarations come from the settings. The entry is added before the form is
  // made so that its wording can be looked for in the PDF.
  prefsTexts().push_back({"Vereinsmeldung-Versicherung-Datenschutz", "", "Daten werden geschützt.", 0});
  const std::string dir = folder() + "/";
  type("#STR_VEMELDEXP_OVPFAD", dir);
  const std::vector<uitest::BoxInfo> boxes = uitest::clickAnswering(id("#BUT_VEMELDEXP_OVSPEICHERN"));
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].list, "Der Meldebogen wurde gespeichert.\nDie Meldeliste wurde gespeichert.");
  const std::string list = pdfText(dir + "2024-05-12-BadToelz-Me-SVMusterstadt192.pdf");
  EXPECT_NE(list.find("keine DSV-ID vorhanden"), std::string::npos) << list;
  EXPECT_NE(list.find("Einzelmeldungen gesamt:"), std::string::npos);
  EXPECT_NE(list.find("Staffelmeldungen gesamt:"), std::string::npos);
  const std::string form = pdfText(dir + "2024-05-12-BadToelz-Mb-SVMusterstadt192.pdf");
  EXPECT_NE(form.find("Erklärung des meldenden Vereins:"), std::string::npos) << form;
  EXPECT_NE(form.find("Daten werden geschützt."), std::string::npos);
  EXPECT_NE(form.find("Pauschalbetrag"), std::string::npos);
  EXPECT_EQ(vemeldexpLastFile(0, "ML"), dir + "2024-05-12-BadToelz-Me-SVMusterstadt192.pdf");
  EXPECT_EQ(vemeldexpLastFile(0, "MB"), dir + "2024-05-12-BadToelz-Mb-SVMusterstadt192.pdf");
  // The fee list was stored before the form.
  EXPECT_EQ(q("SELECT COUNT(*) FROM meldebogen").front(), "3");
}

// Without a folder each document asks for its file; a dialog left with Escape saves nothing and the
// closing box says so for that document, never that it was saved.
TEST_F(VemeldexpDocsPage, SaveAllNamesTheDocumentsWhoseFileDialogWasCancelled) {
  open();
  onlyBox("#CHE_VEMELDEXP_OVMB");
  check("#CHE_VEMELDEXP_OVMD", true);
  check("#CHE_VEMELDEXP_OVME", true);
  // An empty folder field makes the page ask for each document separately, which the three
  // recorded dialog titles confirm.
  type("#STR_VEMELDEXP_OVPFAD", "");
  std::vector<std::string> asked;
  rt::guiSetRequesterHook([&](const rt::GuiRequest& r) {
    asked.push_back(r.title);
    // A reply without files is what a dialog closed with Escape looks like to the page.
    return rt::GuiReply{};  // no file: cancelled
  });
  const std::vector<uitest::BoxInfo> boxes = uitest::clickAnswering(id("#BUT_VEMELDEXP_OVSPEICHERN"));
  rt::guiSetRequesterHook({});
  EXPECT_EQ(asked.size(), 3u);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].heading, "Meldedokumente ausgeben – Warnung");
  EXPECT_EQ(boxes[0].list,
            "Der Meldebogen wurde nicht gespeichert, weil das Speichern abgebrochen wurde.\n"
            "Die Meldedatei wurde nicht gespeichert, weil das Speichern abgebrochen wurde.\n"
            "Die Meldeliste wurde nicht gespeichert, weil das Speichern abgebrochen wurde.");
  EXPECT_EQ(vemeldexpLastFile(0, "MB"), "");
  EXPECT_EQ(vemeldexpLastFile(0, "ML"), "");
  EXPECT_EQ(vemeldexpLastFile(0, "MD_DSV"), "");
}

// One document saved, one cancelled, one that cannot be written: each is named as it went.
TEST_F(VemeldexpDocsPage, SaveAllTellsSavedCancelledAndFailedApart) {
  open();
  onlyBox("#CHE_VEMELDEXP_OVMB");
  check("#CHE_VEMELDEXP_OVME", true);
  check("#CHE_VEMELDEXP_OVMV", true);
  type("#STR_VEMELDEXP_OVPFAD", "");
  const std::string dir = folder() + "/";
  rt::guiSetRequesterHook([&](const rt::GuiRequest& r) {
    rt::GuiReply reply;
    // Each document is recognised by the title of its dialog. The entry form gets a usable path,
    // the entry list one in a folder that does not exist, and the template keeps the empty reply,
    // which counts as cancelled.
    if (r.title.find("Meldebogen speichern") != std::string::npos) reply.files = {dir + "bogen.pdf"};
    if (r.title.find("Meldeliste speichern") != std::string::npos) reply.files = {dir + "fehlt/liste.pdf"};
    return reply;
  });
  const std::vector<uitest::BoxInfo> boxes = uitest::clickAnswering(id("#BUT_VEMELDEXP_OVSPEICHERN"));
  rt::guiSetRequesterHook({});
  // Other boxes may come before the summary, so their number is left open and just the last one is
  // examined. The check for an empty vector has to precede back().
  ASSERT_FALSE(boxes.empty());
  const uitest::BoxInfo& last = boxes.back();
  // One failure is enough for "Fehler" in the heading, even with a saved and a cancelled document
  // beside it. Cancelling alone gives "Warnung", as the test above shows.
  EXPECT_EQ(last.heading, "Meldedokumente ausgeben – Fehler");
  EXPECT_EQ(last.list,
            "Der Meldebogen wurde gespeichert.\n"
            "Die Meldevorlage wurde nicht gespeichert, weil das Speichern abgebrochen wurde.\n"
            "Beim Speichern der Meldeliste trat ein Fehler auf.");
  EXPECT_TRUE(rt::fsExists(dir + "bogen.pdf"));
  EXPECT_FALSE(rt::fsExists(dir + "fehlt/liste.pdf"));
  EXPECT_EQ(vemeldexpLastFile(0, "ML"), "");
}

TEST_F(VemeldexpDocsPage, TransferSheetShowsTheTotalOfTheListOnScreen) {
  open();
  // The apostrophe would end an SQL string early if it were put into the statement unescaped; the
  // stored value further down shows that it arrives whole.
  type("#STR_VEMELDEXP_KONTOINHABER", "O'Neill");
  type("#STR_VEMELDEXP_IBAN", "DE12");
  // An item added on screen but not stored yet.
  rt::guiSetState(id("#LII_VEMELDEXP_MBGELD"), -1);
  type("#STR_VEMELDEXP_MBGELDNAME", "Nachmeldung");
  type("#STR_VEMELDEXP_MBGELDANZ", "1");
  type("#STR_VEMELDEXP_MBGELDBETRAG", "10,00");
  click("#BUT_VEMELDEXP_MBGELDNEU");
  const std::string dir = folder() + "/";
  onlyBox("#CHE_VEMELDEXP_OVTA");
  type("#STR_VEMELDEXP_OVPFAD", dir);
  const std::vector<uitest::BoxInfo> boxes = uitest::clickAnswering(id("#BUT_VEMELDEXP_OVSPEICHERN"));
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].list, "Die Transaktionsanweisung wurde gespeichert.");
  const std::string sheet = pdfText(dir + "2024-05-12-BadToelz-Ta-SVMusterstadt192.pdf");
  // 46,00 from the computed list plus the 10,00 just added. The amount must follow the list on
  // screen, though nobody saved it.
  EXPECT_NE(sheet.find("56,00 EUR."), std::string::npos) << sheet;
  EXPECT_NE(sheet.find("O'Neill"), std::string::npos);
  // The connection is stored as one text of five parts, account holder, bank, IBAN, BIC and
  // purpose, joined by "|". Empty parts keep their place, so "DE12" is still the third.
  EXPECT_EQ(q("SELECT bankverbindung FROM veranstaltung WHERE id = 0").front(), "O'Neill||DE12||");
  // The stored connection is offered from now on.
  choose("#COM_VEMELDEXP_VERANSTALTUNG", 0);
  EXPECT_EQ(items("#COM_VEMELDEXP_TAVERBINDUNG").size(), 3u);
  // Entry 1 empties the fields, entry 2 offers the connection stored above and entry 0 brings back
  // the one of the chosen meet.
  choose("#COM_VEMELDEXP_TAVERBINDUNG", 1);
  EXPECT_EQ(text("#STR_VEMELDEXP_KONTOINHABER"), "");
  choose("#COM_VEMELDEXP_TAVERBINDUNG", 2);
  EXPECT_EQ(text("#STR_VEMELDEXP_KONTOINHABER"), "O'Neill");
  choose("#COM_VEMELDEXP_TAVERBINDUNG", 0);
  EXPECT_EQ(text("#STR_VEMELDEXP_IBAN"), "DE12");
}

TEST_F(VemeldexpDocsPage, ASeparatorTypedIntoTheTransferFieldsIsTakenBackAndNeverStored) {
  const std::string stored = "SV Nord|Förde Sparkasse|DE02|NOLADE21|Meldegeld";
  club({"UPDATE veranstaltung SET bankverbindung = '" + stored + "' WHERE id = 0"});
  open();
  // keys() sends key strokes to the field, so its tab has to be in front first.
  showTabOf("#STR_VEMELDEXP_KONTOINHABER");
  const struct {
    const char* field;
    const char* caption;
    const char* shown;
  } fields[] = {{"#STR_VEMELDEXP_KONTOINHABER", "Kontoinhaber", "SV Nord"},
                {"#STR_VEMELDEXP_KREDITINSTITUT", "Kreditinstitut", "Förde Sparkasse"},
                {"#STR_VEMELDEXP_IBAN", "Konto-Nr / IBAN", "DE02"},
                {"#STR_VEMELDEXP_BIC", "Bankleitzahl / BIC", "NOLADE21"},
                {"#STR_VEMELDEXP_ZWECK", "Verwendungszweck", "Meldegeld"}};
  // Begins with a quotation mark because it closes the one opened before the field's caption when
  // the whole message is put together.
  const std::string message = "\" nicht möglich: es trennt die Teile der gespeicherten Bankverbindung.";
  for (const auto& f : fields) {
    SCOPED_TRACE(f.field);
    EXPECT_EQ(text(f.field), f.shown);
    // The whole input is taken back, not just the separator: were only that removed, the field
    // would keep the blanks and "Filiale" around it.
    const std::vector<uitest::BoxInfo> boxes = keys(f.field, " | Filiale", {1});
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].heading, "Das Zeichen \"|\" ist im Feld \"" + std::string(f.caption) + message +
                                    " Die Eingabe wurde zurückgenommen.");
    EXPECT_EQ(text(f.field), f.shown);
  }
  // Text without separator is taken as typed.
  keys("#STR_VEMELDEXP_ZWECK", " 2024");
  EXPECT_EQ(text("#STR_VEMELDEXP_ZWECK"), "Meldegeld 2024");

  // A separator that reached a field without typing stops the sheet: nothing stored, no file.
  rt::guiSetText(id("#STR_VEMELDEXP_BIC"), "NOLA|DE21");
  const std::string dir = folder() + "/";
  onlyBox("#CHE_VEMELDEXP_OVTA");
  type("#STR_VEMELDEXP_OVPFAD", dir);
  const std::vector<uitest::BoxInfo> boxes = uitest::clickAnswering(id("#BUT_VEMELDEXP_OVSPEICHERN"));
  // The first box gives the reason with the field's caption, the second is the summary of the
  // save-all button.
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].heading, "Das Zeichen \"|\" ist im Feld \"Bankleitzahl / BIC" + message +
                                  " Die Transaktionsanweisung wurde nicht erstellt.");
  EXPECT_EQ(boxes[1].list, "Beim Speichern der Transaktionsanweisung trat ein Fehler auf.");
  EXPECT_FALSE(rt::fsExists(dir + "2024-05-12-BadToelz-Ta-SVMusterstadt192.pdf"));
  EXPECT_EQ(q("SELECT bankverbindung FROM veranstaltung WHERE id = 0").front(), stored);
}

TEST_F(VemeldexpDocsPage, TransferButtonStoresTheListBeforeTheAmountIsRead) {
  open();
  rt::guiSetState(id("#LII_VEMELDEXP_MBGELD"), -1);
  type("#STR_VEMELDEXP_MBGELDNAME", "Nachmeldung");
  type("#STR_VEMELDEXP_MBGELDANZ", "1");
  type("#STR_VEMELDEXP_MBGELDBETRAG", "10,00");
  click("#BUT_VEMELDEXP_MBGELDNEU");
  const std::string target = folder() + "/ta.pdf";
  rt::guiSetRequesterHook([&](const rt::GuiRequest&) {
    rt::GuiReply r;
    r.files = {target};
    return r;
  });
  // With 2 the export ends silently, so neither a message nor a program opening the file gets in
  // the way of this test.
  prefsInt("Export-Verhalten", 1, 2);
  click("#BUT_VEMELDEXP_TA");
  // The button opens the output menu and does not write at once. The menu belongs to several
  // buttons, so the test first checks that it was opened for this one.
  ASSERT_EQ(expOutputMenuButton(0), id("#BUT_VEMELDEXP_TA"));
  EXPECT_TRUE(rt::guiMenuItemDisabled(kUiMenuOutput, 65));  // no CSV
  // Item 63 writes the PDF read below; item 66 is the one the tests use for HTML.
  ASSERT_TRUE(rt::guiMenuTrigger(kUiMenuOutput, 63));
  // The menu choice is handled here and the file dialog with it, so the hook may be removed only
  // after this call.
  pump();
  rt::guiSetRequesterHook({});
  const std::string sheet = pdfText(target);
  EXPECT_NE(sheet.find("56,00 EUR."), std::string::npos) << sheet;
  EXPECT_EQ(text("#TXT_VEMELDEXP_MBGELDGESAMT"), "56,00 EUR");
}

// The transfer sheet as HTML ends as "Export-Verhalten" says: 0 opens the file with the desktop's
// program, 1 tells the user, 2 does nothing.
TEST_F(VemeldexpDocsPage, TransferSheetAsHtmlEndsAsTheExportSettingSays) {
  open();
  struct Case {
    std::int64_t behaviour;
    bool opened;
    std::size_t boxes;
  } cases[] = {{0, true, 0}, {1, false, 1}, {2, false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.behaviour);
    // Each case has its own file, so the check for existence cannot be met by the file of an
    // earlier round.
    const std::string target = folder() + "/ta-" + std::to_string(c.behaviour) + ".html";
    std::vector<std::string> opened;
    // Stands in for the desktop's program and records the path, so no real program starts. The
    // return value true reports that the file was opened.
    expSetFileOpener([&](const std::string& path) {
      opened.push_back(path);
      return true;
    });
    rt::guiSetRequesterHook([&](const rt::GuiRequest&) {
      rt::GuiReply r;
      r.files = {target};
      return r;
    });
    prefsInt("Export-Verhalten", 1, c.behaviour);
    click("#BUT_VEMELDEXP_TA");
    std::vector<uitest::BoxInfo> boxes = answering(
        [] {
          rt::guiMenuTrigger(kUiMenuOutput, 66);
          pump();
        },
        {1});
    rt::guiSetRequesterHook({});
    expSetFileOpener({});
    EXPECT_TRUE(rt::fsExists(target));
    EXPECT_EQ(opened, c.opened ? std::vector<std::string>{target} : std::vector<std::string>{});
    // Must hold before boxes[0] is read below; a mere EXPECT would go on and reach into an empty
    // vector.
    ASSERT_EQ(boxes.size(), c.boxes);
    if (c.boxes) {
      EXPECT_EQ(boxes[0].heading, "Der Dateiexport ist abgeschlossen.");
    }
  }
}

TEST_F(VemeldexpDocsPage, EntryListButtonWritesHtmlFromTheChosenTemplate) {
  open();
  const std::string target = folder() + "/ml.html";
  rt::guiSetRequesterHook([&](const rt::GuiRequest&) {
    rt::GuiReply r;
    r.files = {target};
    return r;
  });
  click("#BUT_VEMELDEXP_ML");
  std::vector<uitest::BoxInfo> boxes = answering(
      [] {
        rt::guiMenuTrigger(kUiMenuOutput, 66);
        pump();
      },
      {1});
  rt::guiSetRequesterHook({});
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].heading, "Der Dateiexport ist abgeschlossen.");
  std::string html;
  rt::fsReadFile(target, html);
  // The placeholder is replaced by the club's full name, and the line ends with CR LF although the
  // template has no line break at its end.
  EXPECT_EQ(html, "<p>SV Musterstadt 1920 e.V.</p>\r\n");
  EXPECT_EQ(vemeldexpLastFile(0, "ML"), "");  // HTML is not remembered for the mail
}

TEST_F(VemeldexpDocsPage, CoachListWithoutEntriesSaysSoAndWritesNothing) {
  open();
  choose("#COM_VEMELDEXP_VEREIN", 1);  // club B has no entries
  EXPECT_EQ(items("#LII_VEMELDEXP_TMABSCHNITTE").size(), 2u);
  EXPECT_EQ(items("#LII_VEMELDEXP_TMABSCHNITTE").front(), "1 - 11.05.2024, Beginn 09:30 Uhr");
  onlyBox("#CHE_VEMELDEXP_OVTM");
  const std::string dir = folder() + "/";
  type("#STR_VEMELDEXP_OVPFAD", dir);
  const std::vector<uitest::BoxInfo> boxes = uitest::clickAnswering(id("#BUT_VEMELDEXP_OVSPEICHERN"));
  // One box for the reason and one for the summary. The button still works through to its closing
  // message when a document has no entries to show.
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].heading, "Es sind keine Meldungen zu dieser Veranstaltung vorhanden.");
  EXPECT_FALSE(rt::fsExists(dir + "2024-05-12-BadToelz-Tm-TSVAnders.pdf"));
  // Club A's list is written.
  choose("#COM_VEMELDEXP_VEREIN", 0);
  // Box and folder stay as they were when the club changes, so another click suffices. One box
  // this time, the summary, as nothing stood in the way.
  EXPECT_EQ(uitest::clickAnswering(id("#BUT_VEMELDEXP_OVSPEICHERN")).size(), 1u);
  const std::string list = pdfText(dir + "2024-05-12-BadToelz-Tm-SVMusterstadt192.pdf");
  EXPECT_NE(list.find("Abschnitt 1"), std::string::npos) << list;
  EXPECT_NE(list.find("100 F w"), std::string::npos);
}

TEST_F(VemeldexpDocsPage, TemplateChoosersListTheHtmlFiles) {
  open();
  // Each folder also holds "notiz.txt" from SetUp, which must not be offered as a template.
  EXPECT_EQ(items("#COM_VEMELDEXP_MLVORLAGE"), std::vector<std::string>{"standard.html"});
  EXPECT_EQ(items("#COM_VEMELDEXP_MBVORLAGE"), std::vector<std::string>{"standard.html"});
  EXPECT_EQ(items("#COM_VEMELDEXP_TAVORLAGE"), std::vector<std::string>{"standard.html"});
  EXPECT_EQ(items("#LII_VEMELDEXP_MLGRUPPE"), (std::vector<std::string>{"Anfänger", "Leistung", "Nachwuchs"}));
}

}  // namespace

namespace {

// A document that fails says why in one box, not in a second general one as well.
TEST_F(VemeldexpDocsPage, AFailedDocumentSaysWhyInOneBox) {
  open();
  // Deleted after the page was opened, so the chooser has already listed the template and the
  // failure comes up when the export tries to read it.
  rt::fsDelete(rt::sysDataDir() + "vorlagen/transaktionsanweisung/standard.html");
  const std::string target = folder() + "/ta.html";
  rt::guiSetRequesterHook([&](const rt::GuiRequest&) {
    rt::GuiReply r;
    r.files = {target};
    return r;
  });
  click("#BUT_VEMELDEXP_TA");
  const std::vector<uitest::BoxInfo> boxes = uitest::answeringEveryBox([] {
    ASSERT_TRUE(rt::guiMenuTrigger(kUiMenuOutput, 66));
    pump();
    // Waits up to 30 times for further events, so a second box that came late would still be
    // answered and counted.
    for (int i = 0; i < 30; ++i) rt::guiWaitEvent(10);
  });
  rt::guiSetRequesterHook({});
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].heading, "Der Zugriff auf die Transaktionsanweisung-Vorlage ist nicht möglich.");
  EXPECT_FALSE(rt::fsExists(target));
}

// Each declaration box alone gives the entry form its declaration block; none leaves it out.
TEST_F(VemeldexpDocsPage, EveryDeclarationBoxAloneGivesTheFormItsDeclaration) {
  const char* const boxes[] = {"#CHE_VEMELDEXP_ERKLERM", "#CHE_VEMELDEXP_ERKLSPG", "#CHE_VEMELDEXP_ERKLREG",
                               "#CHE_VEMELDEXP_ERKLSTM", "#CHE_VEMELDEXP_ERKLDTS"};
  // Gives each of the five declarations a text in the settings, with its own name as wording, so
  // that no box fails to bring the block in merely for lack of a text.
  for (const char* name : {"Ermächtigung", "Sportgesundheit", "Startrecht", "Staffelteilnehmer", "Datenschutz"})
    prefsTexts().push_back({std::string("Vereinsmeldung-Versicherung-") + name, "", name, 0});
  // Replaces the standard template by a small one. Each marker comment appears twice and encloses
  // a block; the pair around "ERKLAERT" is the one under test, while "ENDE" behind it shows that
  // the rest of the form is still written when that block is left out.
  rt::fsWriteFileAtomic(rt::sysDataDir() + "vorlagen/meldebogen/standard.html",
                        "<p>{{VEREIN}}</p>\n<!-- Wiederholung Meldegeld -->\n<!-- Wiederholung Meldegeld -->\n"
                        "<!-- Wiederholung Kampfrichtermeldung -->\n<!-- Wiederholung Kampfrichtermeldung -->\n"
                        "<!-- Falls Erklaerung -->\n<p>ERKLAERT</p>\n<!-- Falls Erklaerung -->\n<p>ENDE</p>\n");
  open();
  // Read by the hook through a reference, so each round can set its own file without installing
  // the hook again.
  std::string target;
  rt::guiSetRequesterHook([&](const rt::GuiRequest&) {
    rt::GuiReply r;
    r.files = {target};
    return r;
  });
  // Round -1 ticks no box, rounds 0 to 4 tick exactly one. The files are numbered from k + 1, that
  // is mb0.html for none up to mb5.html for the last box.
  for (int k = -1; k < 5; ++k) {
    SCOPED_TRACE(k < 0 ? "keine" : boxes[k]);
    target = folder() + "/mb" + std::to_string(k + 1) + ".html";
    for (int b = 0; b < 5; ++b) check(boxes[b], b == k);
    click("#BUT_VEMELDEXP_MB");
    const std::vector<uitest::BoxInfo> shown = answering(
        [] {
          rt::guiMenuTrigger(kUiMenuOutput, 66);
          pump();
        },
        {1});
    ASSERT_EQ(shown.size(), 1u);
    std::string html;
    rt::fsReadFile(target, html);
    EXPECT_NE(html.find("ENDE"), std::string::npos) << html;
    // The block must be there in the five rounds with a box ticked and absent in the first one;
    // comparing the two truth values covers both.
    EXPECT_EQ(html.find("ERKLAERT") != std::string::npos, k >= 0) << html;
  }
  rt::guiSetRequesterHook({});
}

}  // namespace
