// Page "Meldedokumente ausgeben": opening and preselection, contact override, problems tree, save-all
// into a folder, the entry template as PDF and the mail hand-over.
#include <gtest/gtest.h>

#include <cstdio>

#include "club/vemeldexp.h"
#include "club/vemeldexp_page.h"
#include "online/mail.h"
#include "online/mail_page.h"
#include "rt/sys.h"
#include "vemeldexp_fixture.h"
#include "verein_page_test.h"

namespace {

std::string pdfText(const std::string& pdf) {
  std::string out;
  if (FILE* p = popen(("pdftotext '" + pdf + "' - 2>/dev/null").c_str(), "r")) {
    char buf[4096];
    std::size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
  }
  return out;
}

class VemeldexpPage : public VereinPageTest {
 protected:
  void SetUp() override {
    VereinPageTest::SetUp();
    vemeldexpLastFile(2, "");
    mailPresetReset();
    for (const std::string& s : vemeldexpFixture()) club({s});
  }
  void TearDown() override {
    vemeldexpLastFile(2, "");
    mailPresetReset();
    VereinPageTest::TearDown();
  }
  std::vector<const char*> pageModules() const override { return {"vemeldexp", "mail", "print", "csvexp"}; }
  int fixtureToday() const override { return kVemeldexpToday; }

  static void open() { menu(28); }
  static void check(const std::string& box, bool on) { rt::guiSetState(id(box), on ? 1 : 0); }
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
  EXPECT_FALSE(enabled("#STR_VEMELDEXP_OVANSPRNAME"));
  // Without licences all three athletes lack both.
  const std::vector<std::string> tree = items("#TRE_VEMELDEXP_OVPROBLEME");
  ASSERT_EQ(tree.size(), 4u + 6u);
  EXPECT_EQ(tree[0], "Jahreslizenz abgelaufen (0)");
  EXPECT_EQ(tree[1], "keine Jahreslizenz (3)");
  EXPECT_EQ(tree[5], "Sportattest abgelaufen (0)");
  EXPECT_EQ(tree[6], "kein Sportattest (3)");
  EXPECT_EQ(items("#COM_VEMELDEXP_MV"),
            (std::vector<std::string>{"< alle Gruppen >", "< alle Sportler >", "Leistung", "Nachwuchs", "Anfänger"}));
  EXPECT_EQ(state("#CHE_VEMELDEXP_OVME"), 1);
  EXPECT_EQ(state("#CHE_VEMELDEXP_OVMV"), 0);
}

TEST_F(VemeldexpPage, ContactOverrideUnlocksAndUncheckingRestores) {
  open();
  check("#CHE_VEMELDEXP_OVANSPR", true);
  click("#CHE_VEMELDEXP_OVANSPR");
  EXPECT_TRUE(enabled("#STR_VEMELDEXP_OVANSPRNAME"));
  EXPECT_EQ(text("#STR_VEMELDEXP_OVANSPRNAME"), "Kontakt");
  type("#STR_VEMELDEXP_OVANSPRNAME", "Anders");
  VEMELDEXP_INFO info;
  vemeldexpGetMeetInfo(kVemeldexpEntryList, info);
  EXPECT_EQ(info["aName"], "Anders");
  check("#CHE_VEMELDEXP_OVANSPR", false);
  click("#CHE_VEMELDEXP_OVANSPR");
  EXPECT_FALSE(enabled("#STR_VEMELDEXP_OVANSPRNAME"));
  EXPECT_EQ(text("#STR_VEMELDEXP_OVANSPRNAME"), "Kontakt");
}

TEST_F(VemeldexpPage, SaveAllWritesTheTemplateIntoATypedFolderWithoutSeparator) {
  open();
  for (const char* box : {"#CHE_VEMELDEXP_OVME", "#CHE_VEMELDEXP_OVMB", "#CHE_VEMELDEXP_OVMD"}) check(box, false);
  check("#CHE_VEMELDEXP_OVMV", true);
  const std::string dir = folder();
  type("#STR_VEMELDEXP_OVPFAD", dir);
  const std::vector<uitest::BoxInfo> boxes = uitest::clickAnswering(id("#BUT_VEMELDEXP_OVSPEICHERN"));
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].heading, "Meldedokumente ausgeben – erfolgreich");
  EXPECT_EQ(boxes[0].list, "Die Meldevorlage wurde gespeichert.");
  const std::string pdf = dir + "/2024-05-12-BadToelz-Mv-SVMusterstadt192.pdf";
  ASSERT_TRUE(rt::fsExists(pdf));
  const std::string content = pdfText(pdf);
  EXPECT_NE(content.find("Meldevorlage"), std::string::npos);
  EXPECT_NE(content.find("Anders, Anna"), std::string::npos);
  EXPECT_NE(content.find("Jahrgang"), std::string::npos);
  // Nothing was written beside the folder.
  EXPECT_FALSE(rt::fsExists(rt::sysDataDir() + "2024-05-12-BadToelz-Mv-SVMusterstadt192.pdf"));
}

TEST_F(VemeldexpPage, SaveAllWithNothingTickedShowsNoBox) {
  open();
  for (const char* box : {"#CHE_VEMELDEXP_OVME", "#CHE_VEMELDEXP_OVMB", "#CHE_VEMELDEXP_OVMD"}) check(box, false);
  type("#STR_VEMELDEXP_OVPFAD", folder() + "/");
  EXPECT_TRUE(uitest::clickAnswering(id("#BUT_VEMELDEXP_OVSPEICHERN")).empty());
}

TEST_F(VemeldexpPage, MailRightAfterOpeningWarnsThenOpensTheMailPage) {
  open();
  std::vector<uitest::BoxInfo> boxes = answering([] { click("#BUT_VEMELDEXP_MAIL"); }, {1});
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].heading, "Meldung versenden – Warnung");
  const std::string all = boxes[0].heading + "\n" + boxes[0].list;
  for (const char* w : {"Es wurde noch keine Meldeliste", "Es wurde noch kein Meldebogen",
                        "Es wurde noch keine Meldedatei"})
    EXPECT_NE(all.find(w), std::string::npos) << w << "\n" << all;
  EXPECT_EQ(boxes[0].labels, (std::vector<std::string>{"Fortfahren", "Abbrechen"}));
  pump();
  EXPECT_EQ(uiContainerStack(3), id("#CON_MAIL"));
  const MAIL_MESSAGE& mail = mailPageMail();
  ASSERT_EQ(mail.mEmpfaenger.size(), 1u);
  EXPECT_EQ(mail.mEmpfaenger[0].zAdressat, "Max Melde <max@meet.de>");
  EXPECT_EQ(mail.mEmpfaenger[0].mPlatzhalter.size(), 11u);
  EXPECT_TRUE(mail.mAnhaenge.empty());
}

TEST_F(VemeldexpPage, MailCancelledStaysOnThePage) {
  open();
  std::vector<uitest::BoxInfo> boxes = answering([] { click("#BUT_VEMELDEXP_MAIL"); }, {2});
  ASSERT_EQ(boxes.size(), 1u);
  pump();
  EXPECT_EQ(uiContainerStack(3), id("#CON_VEMELDEXP"));
}

TEST_F(VemeldexpPage, ChangingTheMeetEmptiesTheStoreOfFilesWrittenLast) {
  open();
  vemeldexpLastFile(3, "ML", "/x/ml.pdf");
  choose("#COM_VEMELDEXP_VEREIN", 1);
  EXPECT_EQ(vemeldexpLastFile(0, "ML"), "");
  // Club B has no contact person: the fields hold its address only.
  EXPECT_EQ(text("#STR_VEMELDEXP_OVANSPRNAME"), "");
}

TEST_F(VemeldexpPage, EntryFileButtonGivesAnOtherExtensionTheChosenKind) {
  open();
  const std::string dir = folder() + "/";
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
  EXPECT_TRUE(rt::fsExists(dir + "meldung.txt.lxf"));
  EXPECT_FALSE(rt::fsExists(dir + "meldung.txt"));
  EXPECT_EQ(vemeldexpLastFile(0, "MD_LENEX3"), dir + "meldung.txt.lxf");
}

TEST_F(VemeldexpPage, EntryFileThatCannotBeWrittenSaysSo) {
  open();
  const std::string target = folder() + "/fehlt/meldung.dsv7";
  rt::guiSetRequesterHook([&](const rt::GuiRequest&) {
    rt::GuiReply r;
    r.files = {target};
    return r;
  });
  std::vector<uitest::BoxInfo> boxes = uitest::clickAnswering(id("#BUT_VEMELDEXP_MD"));
  rt::guiSetRequesterHook({});
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].heading, "Beim Speichern der Meldedatei trat ein Fehler auf.");
  EXPECT_EQ(vemeldexpLastFile(0, "MD_DSV"), "");
}

TEST_F(VemeldexpPage, SaveAllWritesTheEntryFileAsDsv7) {
  open();
  for (const char* box : {"#CHE_VEMELDEXP_OVME", "#CHE_VEMELDEXP_OVMB"}) check(box, false);
  const std::string dir = folder() + "/";
  type("#STR_VEMELDEXP_OVPFAD", dir);
  const std::vector<uitest::BoxInfo> boxes = uitest::clickAnswering(id("#BUT_VEMELDEXP_OVSPEICHERN"));
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].list, "Die Meldedatei wurde gespeichert.");
  const std::string file = dir + "2024-05-12-BadToelz-Me-SVMusterstadt192.dsv7";
  EXPECT_TRUE(rt::fsExists(file));
  EXPECT_EQ(vemeldexpLastFile(0, "MD_DSV"), file);
}

}  // namespace
