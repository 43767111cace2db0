// Entry documents, data side: meet and club facts with the default file name, the save-all
// folder, meet preselection, licence problems, the entry template and the entry mail.
#include <gtest/gtest.h>

#include "../db/writers_test.h"
#include "app/prefs.h"
#include "club/vemeldexp.h"
#include "club/vepick.h"
#include "online/mail.h"
#include "rt/date.h"
#include "rt/fs.h"
#include "rt/sys.h"
#include "vemeldexp_fixture.h"

namespace {

class Vemeldexp : public WritersTest {
 protected:
  void SetUp() override {
    WritersTest::SetUp();
    rt::dateSetToday(kVemeldexpToday);
    prefsInt("Namensformat", 1, 0);
    for (const std::string& s : vemeldexpFixture()) ve({s});
    vemeldexpLastFile(2, "");
  }
  void TearDown() override {
    vemeldexpLastFile(2, "");
    rt::dateSetToday(0);
    WritersTest::TearDown();
  }
  static VEMELDEXP_CONTACT contact() { return {"Kontakt", "Karla", "Hauptstr. 1", "12345", "Musterstadt", "0123", "k@x.de"}; }
};

TEST_F(Vemeldexp, MeetInfoFillsEveryKeyAndTheDefaultFileName) {
  VEMELDEXP_INFO info;
  EXPECT_EQ(vemeldexpMeetInfo(kVemeldexpEntryList, 0, 0, contact(), info), 0);  // meet id 0
  EXPECT_EQ(info["_file"], "2024-05-12-BadToelz-Me-SVMusterstadt192");
  EXPECT_EQ(info["wName"], "Frühjahrsmeeting");
  EXPECT_EQ(info["wVon"], "11.05.2024");
  EXPECT_EQ(info["wBis"], "12.05.2024");
  EXPECT_EQ(info["vKennz"], "4242");
  EXPECT_EQ(info["vLSV"], "6");
  EXPECT_EQ(info["aName"], "Kontakt");
  EXPECT_EQ(info["vMail"], "k@x.de");
  EXPECT_EQ(info["mName"], "Melde");
  EXPECT_EQ(info["mVorname"], "Max");
  EXPECT_EQ(info["mMail"], "max@meet.de");

  VEMELDEXP_INFO form;
  vemeldexpMeetInfo(kVemeldexpEntryForm, 0, 0, contact(), form);
  EXPECT_EQ(form["_file"], "2024-05-12-BadToelz-Mb-SVMusterstadt192");
  VEMELDEXP_INFO none;
  EXPECT_EQ(vemeldexpMeetInfo(1, -1, 0, contact(), none), -1);
  EXPECT_TRUE(none.empty());
  // No club chosen is the same quiet "nothing to do", not a club looked for and missed.
  EXPECT_EQ(vemeldexpMeetInfo(1, 0, -1, contact(), none), -1);
  EXPECT_TRUE(none.empty());
  EXPECT_EQ(vemeldexpMeetInfo(9, 0, 0, contact(), none), 0);
  EXPECT_EQ(none.count("_file"), 0u);
  EXPECT_EQ(none["wName"], "Frühjahrsmeeting");
}

TEST_F(Vemeldexp, DefaultFileNameCases) {
  struct Case {
    std::string bis, ort, club, want;
  } cases[] = {
      {"", "Bad Tölz", "SV A", "---BadToelz-Me-SVA"},
      {"2024", "Köln", "SV A", "--2024-Koeln-Me-SVA"},
      {"01.02.2024", "Groß-Umstadt", "ÖSV Ärzte", "2024-02-01-GrossUms-Me-ÖSVÄrzte"},
      // Separators and a way up never reach the name.
      {"01.02.2024", "X", "A/B\\C", "2024-02-01-X-Me-A-B-C"},
      {"01.02.2024", "..", "....", "2024-02-01--Me-"},
  };
  for (const Case& c : cases) {
    VEMELDEXP_INFO info{{"wBis", c.bis}, {"wOrt", c.ort}, {"vName", c.club}};
    const std::string name = vemeldexpDefaultFileName(kVemeldexpEntryList, info);
    EXPECT_EQ(name, c.want) << c.ort << " " << c.club;
    EXPECT_EQ(name.find(".."), std::string::npos);
    EXPECT_EQ(name.find('/'), std::string::npos);
  }
  // A club name that tries to climb out of the folder.
  VEMELDEXP_INFO info{{"wBis", "x.y.z"}, {"wOrt", "a"}, {"vName", "x"}};
  info["wBis"] = "../../etc";
  const std::string name = vemeldexpDefaultFileName(kVemeldexpEntryList, info);
  EXPECT_EQ(name.find(".."), std::string::npos) << name;
  EXPECT_EQ(name.find('/'), std::string::npos) << name;
}

TEST_F(Vemeldexp, SaveFolderKeepsAnExistingFolderWithoutTrailingSeparator) {
  const std::string dir = rt::sysDataDir() + "ziel";
  ASSERT_TRUE(rt::fsMakeDirs(dir));
  EXPECT_EQ(vemeldexpSaveFolder(dir), dir + "/");
  EXPECT_EQ(vemeldexpSaveFolder(dir + "/"), dir + "/");
  EXPECT_EQ(vemeldexpSaveFolder("\"" + dir + "/"), dir + "/");
  EXPECT_EQ(vemeldexpSaveFolder(dir + "/gibtsnicht"), dir + "/");
  EXPECT_EQ(vemeldexpSaveFolder(""), "");
  EXPECT_EQ(vemeldexpSaveFolder("nurname"), "");
}

TEST_F(Vemeldexp, LastFileStore) {
  EXPECT_EQ(vemeldexpLastFile(0, "ML"), "");
  EXPECT_EQ(vemeldexpLastFile(3, "ML", "/a/b.pdf"), "");
  EXPECT_EQ(vemeldexpLastFile(0, "ML"), "/a/b.pdf");
  EXPECT_EQ(vemeldexpLastFile(7, "ML", "/c"), "");
  EXPECT_EQ(vemeldexpLastFile(0, "ML"), "/a/b.pdf");
  vemeldexpLastFile(2, "");
  EXPECT_EQ(vemeldexpLastFile(0, "ML"), "");
}

TEST_F(Vemeldexp, MeetPreselection) {
  ve({"DELETE FROM veranstaltung"});
  auto meet = [](int id, int from) {
    return "INSERT INTO veranstaltung (id, datumvon, datumbis, name) VALUES (" + std::to_string(id) + ", " +
           std::to_string(from) + ", " + std::to_string(from) + ", 'M" + std::to_string(id) + "')";
  };
  std::vector<VEMELDEXP_MEET> meets;
  int pre = -1;
  // Yesterday, in 3 and in 10 days: the 3-day one.
  ve({meet(0, 20240430), meet(1, 20240504), meet(2, 20240511)});
  ASSERT_EQ(vemeldexpQueryMeets(kVemeldexpToday, meets, pre), 1);
  ASSERT_EQ(meets.size(), 3u);
  EXPECT_EQ(meets[static_cast<std::size_t>(pre)].iId, 1);
  // All in the future: the latest.
  ve({"DELETE FROM veranstaltung WHERE id = 0"});
  ASSERT_EQ(vemeldexpQueryMeets(kVemeldexpToday, meets, pre), 1);
  EXPECT_EQ(meets[static_cast<std::size_t>(pre)].iId, 2);
  // A meet starting today has not begun: with yesterday's it is chosen.
  ve({meet(3, 20240501), meet(0, 20240430)});
  ASSERT_EQ(vemeldexpQueryMeets(kVemeldexpToday, meets, pre), 1);
  EXPECT_EQ(meets[static_cast<std::size_t>(pre)].iId, 3);
}

TEST_F(Vemeldexp, ClubsChooseTheLastHomeClubByName) {
  ve({"UPDATE verein SET home = 1"});
  std::vector<VEPICK_CLUB> clubs;
  ASSERT_EQ(vepickQueryClubs(clubs), 1);
  ASSERT_EQ(clubs.size(), 2u);
  const int chosen = vepickClubChoice(clubs, 0, true, -1);
  ASSERT_GE(chosen, 0);
  EXPECT_EQ(clubs[static_cast<std::size_t>(chosen)].zName, "TSV Anders");
  VEMELDEXP_CONTACT c;
  ASSERT_EQ(vemeldexpQueryContact(0, c), 1);
  EXPECT_EQ(c.zName, "Kontakt");
  EXPECT_EQ(c.zVorname, "Karla");
  EXPECT_EQ(c.zAdresse, "Hauptstr. 1");
  EXPECT_EQ(c.zMail, "info@svm.de");
}

TEST_F(Vemeldexp, ProblemsOfLicencesAndAttests) {
  ve({// Anna: annual licence expired yesterday, attest valid.
      "INSERT INTO lizenz (id, lizenztyp, adresse, ablauf) VALUES (0, 0, 10, 20240430)",
      "INSERT INTO lizenz (id, lizenztyp, adresse, ablauf) VALUES (1, 1, 10, 20250101)",
      // Bea: annual licence expiring today (fine), attest without date, another licence type.
      "INSERT INTO lizenz (id, lizenztyp, adresse, ablauf) VALUES (2, 0, 11, 20240501)",
      "INSERT INTO lizenz (id, lizenztyp, adresse, ablauf) VALUES (3, 1, 11, 19700101)",
      "INSERT INTO lizenz (id, lizenztyp, adresse, ablauf) VALUES (4, 5, 11, 20000101)"});
  // Carl: none.
  VEMELDEXP_PROBLEMS p;
  ASSERT_EQ(vemeldexpQueryProblems(0, 0, kVemeldexpToday, p), 1);
  EXPECT_EQ(vemeldexpProblemHeading(p, 0), "Jahreslizenz abgelaufen (1)");
  EXPECT_EQ(p.mChildren[0], std::vector<std::string>{"Anders, Anna: 30.04.2024"});
  EXPECT_EQ(vemeldexpProblemHeading(p, 1), "keine Jahreslizenz (1)");
  EXPECT_EQ(p.mChildren[1], std::vector<std::string>{"Clausen, Carl"});
  EXPECT_EQ(vemeldexpProblemHeading(p, 2), "Sportattest abgelaufen (1)");
  EXPECT_EQ(p.mChildren[2], std::vector<std::string>{"Berg, Bea: kein Ablaufdatum"});
  EXPECT_EQ(vemeldexpProblemHeading(p, 3), "kein Sportattest (1)");
  EXPECT_EQ(p.mChildren[3], std::vector<std::string>{"Clausen, Carl"});
  // The attest, like the licence, holds through its last day.
  const std::pair<int, std::vector<std::string>> attests[] = {
      {20240501, {"Berg, Bea: kein Ablaufdatum"}},
      {20240430, {"Anders, Anna: 30.04.2024", "Berg, Bea: kein Ablaufdatum"}},
      {20250101, {"Berg, Bea: kein Ablaufdatum"}}};
  for (const auto& [expiry, listed] : attests) {
    ve({"UPDATE lizenz SET ablauf = " + std::to_string(expiry) + " WHERE id = 1"});
    ASSERT_EQ(vemeldexpQueryProblems(0, 0, kVemeldexpToday, p), 1);
    EXPECT_EQ(p.mChildren[2], listed) << expiry;
  }

  // Another club's start rights do not count; with no club every club's do.
  ASSERT_EQ(vemeldexpQueryProblems(0, 1, kVemeldexpToday, p), 1);
  for (int h = 0; h < 4; ++h) EXPECT_TRUE(p.mChildren[static_cast<std::size_t>(h)].empty());
  ASSERT_EQ(vemeldexpQueryProblems(0, -1, kVemeldexpToday, p), 1);
  EXPECT_EQ(p.mChildren[1].size(), 1u);
  // An ended start right takes the athlete out; a relay-only entry is not checked.
  ve({"UPDATE startrecht SET datumbis = 20240101 WHERE sportler = 2",
      "INSERT INTO meldung (id, sportler, wettkampf, zeittyp, zeit) VALUES (9, 0, 1, -4, 0)"});
  ASSERT_EQ(vemeldexpQueryProblems(0, 0, kVemeldexpToday, p), 1);
  EXPECT_TRUE(p.mChildren[1].empty());
  EXPECT_EQ(vemeldexpQueryProblems(-1, 0, kVemeldexpToday, p), 0);
}

TEST_F(Vemeldexp, EntryTemplateSectionsAndGreyBoxes) {
  std::vector<VEMELDEXP_GROUP> groups;
  ASSERT_EQ(vemeldexpQueryGroups(groups), 1);
  ASSERT_EQ(groups.size(), 3u);
  std::vector<std::int64_t> passes;
  for (const VEMELDEXP_GROUP& gr : groups) passes.push_back(gr.iId);
  VEMELDEXP_INFO info;
  vemeldexpMeetInfo(kVemeldexpTemplate, 0, 0, contact(), info);
  VECVI_DOCUMENT* doc = vemeldexpBuildEntryTemplate(0, 0, passes, info);
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(doc->Sections.size(), 3u);

  // Female events 1 (2010-2012) and 3 (2012, open above); male event 2 (open).
  // Per section: the grey and white boxes of the athlete rows, by athlete row.
  auto boxes = [&](std::size_t section) {
    std::vector<std::string> out;
    for (const VECVI_AREA& block : doc->Sections[section]->Blocks)
      for (const VECVI_ELEMENT& e : block.Elements)
        if (e.iType == VECVI_TEXT_CELL && e.iFill == 1)
          out.push_back(e.iFillColor == kVemeldexpGrey ? "grau" : "weiss");
    return out;
  };
  // Group 0: Anna (2010): event 1 white, event 3 grey (before 2012).
  EXPECT_EQ(boxes(0), (std::vector<std::string>{"weiss", "grau"}));
  // Group 1: Bea (2012): both white, the upper bound of event 1 and the lower of event 3 included.
  EXPECT_EQ(boxes(1), (std::vector<std::string>{"weiss", "weiss"}));
  // Group 2: Carl (2011) in the open male event.
  EXPECT_EQ(boxes(2), (std::vector<std::string>{"weiss"}));

  // The header rows: the fourth reads "Jahrgang" with the years.
  std::vector<std::string> texts;
  for (const VECVI_AREA& block : doc->Sections[0]->Blocks)
    for (const VECVI_ELEMENT& e : block.Elements)
      if (e.iType == VECVI_TEXT_CELL) texts.push_back(e.zTextRaw.empty() ? e.zText : e.zTextRaw);
  for (const char* want : {"Abschnitt", "Wettkampf", "Strecke", "Jahrgang", "10-12", "12-", "100 F", "200 B",
                           "Anders, Anna", "2010"})
    EXPECT_NE(std::find(texts.begin(), texts.end(), want), texts.end()) << want;
  vecviFree(doc);

  // "< alle Sportler >": one section; an inactive athlete is left out.
  ve({"UPDATE sportler SET aktiv = 0 WHERE id = 1"});
  doc = vemeldexpBuildEntryTemplate(0, 0, {-1}, info);
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(doc->Sections.size(), 1u);
  EXPECT_EQ(boxes(0), (std::vector<std::string>{"weiss", "grau", "weiss"}));
  vecviFree(doc);
}

TEST_F(Vemeldexp, EntryTemplateContinuesWideMeetsInBands) {
  // 30 female events: more than fit beside the label column on A4 landscape.
  for (int i = 10; i < 40; ++i)
    ve({"INSERT INTO wettkampf (id, abschnitt, sortpos, art, gens, laenge, meldegeld, nr, schwimmart, "
        "veranstaltung, anz) VALUES (" +
        std::to_string(i) + ", 1, " + std::to_string(i) + ", 0, 0, 50, 0, " + std::to_string(i) + ", 0, 0, 1)"});
  VEMELDEXP_INFO info;
  vemeldexpMeetInfo(kVemeldexpTemplate, 0, 0, contact(), info);
  VECVI_DOCUMENT* doc = vemeldexpBuildEntryTemplate(0, 0, {0}, info);
  ASSERT_NE(doc, nullptr);
  int labels = 0, names = 0;
  double maxRight = 0;
  for (const VECVI_AREA& block : doc->Sections[0]->Blocks)
    for (const VECVI_ELEMENT& e : block.Elements) {
      if (e.iType != VECVI_TEXT_CELL) continue;
      const std::string t = e.zTextRaw.empty() ? e.zText : e.zTextRaw;
      labels += t == "Abschnitt";
      names += t == "Anders, Anna";
    }
  vecviProcess(doc);
  for (const VECVI_AREA& block : doc->Sections[0]->Blocks)
    for (const VECVI_ELEMENT& e : block.Elements) maxRight = std::max(maxRight, e.PagePos.dX + e.Size.dWidth);
  // Two female bands and the male band; Anna is repeated in each female band.
  EXPECT_EQ(labels, 3);
  EXPECT_EQ(names, 2);
  EXPECT_LE(maxRight, 297.0 + 0.01);
  vecviFree(doc);
}

TEST_F(Vemeldexp, MailRecipientPlaceholdersAndAttachments) {
  EXPECT_EQ(vemeldexpMailWarnings().size(), 3u);
  vemeldexpLastFile(3, "MD_LENEX3", "/t/x.lxf");
  EXPECT_EQ(vemeldexpMailWarnings().size(), 2u);  // the entry file in LENEX form is enough
  vemeldexpLastFile(3, "ML", "/t/ml.pdf");
  vemeldexpLastFile(3, "MB", "/t/mb.pdf");
  vemeldexpLastFile(3, "MD_DSV", "/t/x.dsv7");
  EXPECT_TRUE(vemeldexpMailWarnings().empty());

  VEMELDEXP_INFO info;
  vemeldexpMeetInfo(kVemeldexpEntryList, 0, 0, contact(), info);
  MAIL_MESSAGE mail;
  vemeldexpBuildMail(info, mail);
  ASSERT_EQ(mail.mEmpfaenger.size(), 1u);
  const MAIL_RECIPIENT& r = mail.mEmpfaenger[0];
  EXPECT_EQ(r.iArt, MAIL_TYPED);
  EXPECT_EQ(r.iFeld, 0);
  EXPECT_EQ(r.zAdressat, "Max Melde <max@meet.de>");
  EXPECT_EQ(r.mPlatzhalter.size(), 11u);
  EXPECT_EQ(r.mPlatzhalter.at("VERANSTALTUNG"), "Frühjahrsmeeting");
  EXPECT_EQ(r.mPlatzhalter.at("KENNZAHL"), "4242");
  EXPECT_EQ(r.mPlatzhalter.at("MELDE_NAME"), "Melde");
  EXPECT_FALSE(r.mPlatzhalter.at("LSV").empty());
  ASSERT_EQ(mail.mAnhaenge.size(), 4u);
  EXPECT_EQ(mail.mAnhaenge[0].zName, "ml.pdf");
  EXPECT_EQ(mail.mAnhaenge[1].zPfad, "/t/mb.pdf");
  EXPECT_EQ(mail.mAnhaenge[2].zName, "x.dsv7");
  EXPECT_EQ(mail.mAnhaenge[3].zName, "x.lxf");

  // Without a meet contact there is no address: no recipient "<>" goes into the list, and the
  // meet's values stand in the texts already.
  ve({"UPDATE veranstaltung SET kontakt = -1"});
  prefsTexts() = {{"Vereinsmeldung-Mail-Betreff", "", "Meldung zu {{VERANSTALTUNG}}", 0},
                  {"Vereinsmeldung-Mail-Text", "", "Kennzahl {{KENNZAHL}}, {{UNBEKANNT}}", 0}};
  VEMELDEXP_INFO bare;
  vemeldexpMeetInfo(kVemeldexpEntryList, 0, 0, contact(), bare);
  vemeldexpBuildMail(bare, mail);
  EXPECT_TRUE(mail.mEmpfaenger.empty());
  EXPECT_EQ(mail.zBetreff, "Meldung zu Frühjahrsmeeting");
  EXPECT_EQ(mail.zNachricht, "Kennzahl 4242, {{UNBEKANNT}}");
  EXPECT_EQ(mail.mAnhaenge.size(), 4u);
}

}  // namespace

// The typed contact as one settings text and back: separators and escapes inside the fields
// survive, a text that holds no contact changes nothing.
TEST(VemeldexpContactText, RoundTripAndTextsThatHoldNone) {
  VEMELDEXP_CONTACT c{"Müller; Sohn", "100%", "Weg 1;2", "", "Kiel", "%3B", "a@b.de"};
  std::int64_t club = -1;
  VEMELDEXP_CONTACT back;
  // A club number of up to 18 digits.
  for (const std::int64_t id : {std::int64_t{42}, std::int64_t{0}, std::int64_t{123456789012345678}}) {
    const std::string text = vemeldexpContactText(id, c);
    ASSERT_TRUE(vemeldexpContactFromText(text, club, back)) << text;
    EXPECT_EQ(club, id);
    EXPECT_EQ(std::vector<std::string>({back.zName, back.zVorname, back.zAdresse, back.zPLZ, back.zOrt, back.zTel,
                                        back.zMail}),
              std::vector<std::string>({c.zName, c.zVorname, c.zAdresse, c.zPLZ, c.zOrt, c.zTel, c.zMail}));
  }
  for (const std::string& none : {std::string(), std::string("42"), std::string("x;a;b;c;d;e;f;g"),
                                  std::string("-1;a;b;c;d;e;f;g"), std::string("1;a;b;c;d;e;f"),
                                  std::string("1;a;b;c;d;e;f;g;h"), std::string("99999999999999999999;a;b;c;d;e;f;g"),
                                  std::string("1234567890123456789;a;b;c;d;e;f;g")}) {
    club = 7;
    back.zName = "bleibt";
    EXPECT_FALSE(vemeldexpContactFromText(none, club, back)) << none;
    EXPECT_EQ(club, 7);
    EXPECT_EQ(back.zName, "bleibt");
  }
}
