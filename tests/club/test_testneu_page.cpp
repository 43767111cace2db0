// New test page offscreen: the choosers and their data-change keys, the participants with their
// ticks, creating a set that opens the value entry, and the blank form as PDF.
#include <regex>

#include "club/testneu_page.h"
#include "print/exp.h"
#include "tests/print/test_preview_fixture.h"
#include "ui/ui.h"
#include "ui/uiForm.h"
#include "verein_page_test.h"

namespace {

constexpr const char* kList = "#LII_TESTNEU_TEILNEHMER";

class TestneuPage : public VereinPageTest {
 protected:
  std::vector<const char*> pageModules() const override { return {"testtyp", "testneu", "testedit", "print"}; }
  void SetUp() override {
    VereinPageTest::SetUp();
    clubs();  // Anna: athlete 0, active, no group (2010); Ben: athlete 1, inactive
    club({"INSERT INTO gruppe (id, name, jgvon, jgbis) VALUES (5, 'A', 0, 0)",
          "INSERT INTO gruppe (id, name, jgvon, jgbis) VALUES (6, 'B', 0, 0)",
          "INSERT INTO adresse (id, name, vorname, geburtstag, geschlecht) VALUES (9, 'Berg', 'Dora', 20090000, 0)",
          "INSERT INTO sportler (id, adresse, gruppe, attest, jahreslizenz, hs, ns, aktiv) "
          "VALUES (2, 9, 5, -1, -1, 0, 0, 1)",
          "INSERT INTO adresse (id, name, vorname, geburtstag, geschlecht) VALUES (10, 'Ohm', 'Olaf', 20080808, 1)",
          "INSERT INTO sportler (id, adresse, gruppe, attest, jahreslizenz, hs, ns, aktiv) "
          "VALUES (3, 10, 5, -1, -1, 0, 0, 1)"});
  }
  static bool ticked(int row) { return (rt::guiGetItemState(id(kList), row) & rt::kGuiItemChecked) != 0; }
  static std::string pdfText(const std::string& pdf) {
    return previewtest::shell("pdftotext -layout '" + pdf + "' -");
  }
  std::string choosePdf(const std::string& name) {
    const std::string pdf = dataDir() + name;
    rt::guiSetRequesterHook([pdf](const rt::GuiRequest&) {
      rt::GuiReply reply;
      reply.files = {pdf};
      return reply;
    });
    expSetFileOpener([](const std::string&) { return true; });
    return pdf;
  }
};

TEST_F(TestneuPage, ChoosersParticipantsAndNewSet) {
  menu(18);
  EXPECT_TRUE(items("#COM_TESTNEU_TEST").empty());
  EXPECT_EQ(items("#COM_TESTNEU_GRUPPE"), (std::vector<std::string>{"< alle aktiven Sportler >", "A", "B"}));
  // Every active athlete, also Anna without group; the year of a year-only birthday.
  EXPECT_EQ(column(kList, 0), (std::vector<std::string>{"Berg, Dora", "Meier, Anna", "Ohm, Olaf"}));
  EXPECT_EQ(column(kList, 1), (std::vector<std::string>{"2009", "2010", "2008"}));
  EXPECT_FALSE(ticked(0) || ticked(1) || ticked(2));

  // Without a test type "Test hinzufügen" creates nothing and says why.
  const std::vector<uitest::BoxInfo> boxes = answering([] { click("#BUT_TESTNEU_NEU"); }, {1});
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].heading,
            "Es gibt noch keinen Testtyp. Bitte legen Sie zuerst unter \"Testtypen verwalten\" einen an.");
  EXPECT_EQ(q("SELECT COUNT(*) FROM testsatz"), (std::vector<std::string>{"0"}));
  EXPECT_EQ(uiContainerStack(3), id("#CON_TESTNEU"));

  // A type created on the types page shows at once.
  menu(19);
  type("#STR_TESTTYP_NAME", "Sprint 'kurz'");
  type("#STR_TESTTYP_WERTE", "5");
  click("#BUT_TESTTYP_NEU");
  menu(18);
  EXPECT_EQ(items("#COM_TESTNEU_TEST"), (std::vector<std::string>{"Sprint 'kurz'"}));
  EXPECT_EQ(state("#COM_TESTNEU_TEST"), 0);

  choose("#COM_TESTNEU_GRUPPE", 1);
  EXPECT_EQ(column(kList, 0), (std::vector<std::string>{"Berg, Dora", "Ohm, Olaf"}));
  click("#BUT_TESTNEU_MARKALL");
  EXPECT_TRUE(ticked(0) && ticked(1));
  click("#BUT_TESTNEU_MARKINV");
  EXPECT_FALSE(ticked(0) || ticked(1));
  tick(kList, 1, true);
  click("#BUT_TESTNEU_MARKINV");
  EXPECT_TRUE(ticked(0) && !ticked(1));
  click("#BUT_TESTNEU_MARKNO");
  EXPECT_FALSE(ticked(0) || ticked(1));
  // Any event of the group chooser refills the list and drops the ticks.
  tick(kList, 0, true);
  choose("#COM_TESTNEU_GRUPPE", 1);
  EXPECT_FALSE(ticked(0));
  choose("#COM_TESTNEU_GRUPPE", 2);
  EXPECT_TRUE(column(kList, 0).empty());
  // The group choice stays when the page opens again without a change of groups.
  choose("#COM_TESTNEU_GRUPPE", 1);
  menu(19);
  menu(18);
  EXPECT_EQ(state("#COM_TESTNEU_GRUPPE"), 1);

  uiDateSet(id("#DAT_TESTNEU_DATUM"), 20250610);
  tick(kList, 1, true);
  click("#BUT_TESTNEU_NEU");
  EXPECT_EQ(q("SELECT id, testtyp, datum FROM testsatz"), (std::vector<std::string>{"0|0|20250610"}));
  EXPECT_EQ(uiContainerStack(3), id("#CON_TESTEDIT"));
  EXPECT_EQ(column("#LII_TESTEDIT_DATEN", 0), (std::vector<std::string>{"Ohm, Olaf", "", "", "", "", ""}));

  // No one ticked: a set all the same, and an empty value entry.
  menu(18);
  click("#BUT_TESTNEU_NEU");
  EXPECT_EQ(q("SELECT COUNT(*) FROM testsatz"), (std::vector<std::string>{"2"}));
  EXPECT_TRUE(column("#LII_TESTEDIT_DATEN", 0).empty());
}

TEST_F(TestneuPage, BlankFormAsPdf) {
  if (std::system("command -v pdftotext >/dev/null 2>&1") != 0) GTEST_SKIP() << "poppler-utils missing";
  club({"INSERT INTO testtyp (id, name, anz, typ) VALUES (0, 'Sprint', 2, 0)",
        "INSERT INTO testtyp (id, name, anz, typ) VALUES (1, 'Ausdauer', 2, 1)",
        "INSERT INTO testsatz (id, testtyp, datum) VALUES (0, 0, 20250101)",
        "INSERT INTO testsatz (id, testtyp, datum) VALUES (1, 0, 20250301)",
        "INSERT INTO testsatz (id, testtyp, datum) VALUES (2, 0, 20250610)",  // the form date
        "INSERT INTO testsatz (id, testtyp, datum) VALUES (3, 1, 20250101)",
        "INSERT INTO testsatz (id, testtyp, datum) VALUES (4, 1, 20250301)",
        // Dora: best 1:00,00 + 1:00,00 on 01.01., last 1:05,00 + 1:05,00 on 01.03.
        "INSERT INTO testeintrag (id, testsatz, sportler, nr, wert) VALUES (0, 0, 2, 1, 6000)",
        "INSERT INTO testeintrag (id, testsatz, sportler, nr, wert) VALUES (1, 0, 2, 2, 6000)",
        "INSERT INTO testeintrag (id, testsatz, sportler, nr, wert) VALUES (2, 1, 2, 1, 6500)",
        "INSERT INTO testeintrag (id, testsatz, sportler, nr, wert) VALUES (3, 1, 2, 2, 6500)",
        // Anna: one test on 01.03. that is last and best; her test on the form date is ignored.
        "INSERT INTO testeintrag (id, testsatz, sportler, nr, wert) VALUES (4, 1, 0, 1, 6100)",
        "INSERT INTO testeintrag (id, testsatz, sportler, nr, wert) VALUES (5, 1, 0, 2, 6100)",
        "INSERT INTO testeintrag (id, testsatz, sportler, nr, wert) VALUES (6, 2, 0, 1, 100)",
        // Lengths: Dora 40 then 30, Olaf 90.
        "INSERT INTO testeintrag (id, testsatz, sportler, nr, wert) VALUES (7, 3, 2, 1, 40)",
        "INSERT INTO testeintrag (id, testsatz, sportler, nr, wert) VALUES (8, 4, 2, 1, 30)",
        "INSERT INTO testeintrag (id, testsatz, sportler, nr, wert) VALUES (9, 4, 3, 1, 90)"});
  menu(18);
  uiDateSet(id("#DAT_TESTNEU_DATUM"), 20250610);
  choose("#COM_TESTNEU_TEST", 1);  // Sprint
  std::string pdf = choosePdf("vordruck.pdf");
  // Nothing ticked: every row of the list goes on the form.
  ASSERT_EQ(testneuBlankForm(kExpPdf), 1);
  std::string text = pdfText(pdf);
  for (const char* want : {"Test", "Testtyp", "Sprint", "Datum", "10.06.2025", "Name", "Summe", "Schnitt",
                           "Letzter Test", "Bester Test", "Bemerkungen", "Gesamt"})
    EXPECT_NE(text.find(want), std::string::npos) << want << "\n" << text;
  // Anna (2:02,00) before Dora (2:10,00); Olaf without a test last with "—".
  const auto anna = text.find("Meier, Anna"), dora = text.find("Berg, Dora"), olaf = text.find("Ohm, Olaf");
  ASSERT_NE(anna, std::string::npos);
  EXPECT_LT(anna, dora);
  EXPECT_LT(dora, olaf);
  EXPECT_TRUE(std::regex_search(text, std::regex("Meier, Anna +01\\.03\\.2025 +2:02,00 +1:01,00 *\n"))) << text;
  EXPECT_TRUE(std::regex_search(text, std::regex("Berg, Dora +01\\.03\\.2025 +2:10,00 +1:05,00 +01\\.01\\.2025 +2:00,00 "
                                                 "+1:00,00")))
      << text;
  EXPECT_TRUE(std::regex_search(text, std::regex("Ohm, Olaf +\xE2\x80\x94 *\n"))) << text;

  // Lengths: the largest sum is best, numbers as numbers; only the ticked rows.
  choose("#COM_TESTNEU_TEST", 0);  // Ausdauer
  tick(kList, 0, true);
  tick(kList, 2, true);
  rt::fsDelete(pdf);
  ASSERT_EQ(testneuBlankForm(kExpPdf), 1);
  text = pdfText(pdf);
  EXPECT_EQ(text.find("Meier, Anna"), std::string::npos) << text;
  EXPECT_LT(text.find("Ohm, Olaf"), text.find("Berg, Dora")) << text;
  EXPECT_TRUE(std::regex_search(text, std::regex("Ohm, Olaf +01\\.03\\.2025 +90 +45 *\n"))) << text;
  EXPECT_TRUE(std::regex_search(text, std::regex("Berg, Dora +01\\.03\\.2025 +30 +15 +01\\.01\\.2025 +40 +20")))
      << text;

  // A cancelled file requester writes nothing.
  rt::fsDelete(pdf);
  rt::guiSetRequesterHook([](const rt::GuiRequest&) { return rt::GuiReply{}; });
  EXPECT_EQ(testneuBlankForm(kExpPdf), 0);
  EXPECT_FALSE(rt::fsExists(pdf));
  rt::guiSetRequesterHook({});
}

}  // namespace

namespace {

// "Test hinzufügen" with a date the user chose: the set is stored once and the value entry opens,
// with no question whether to save what was just saved.
TEST_F(TestneuPage, ANewSetIsStoredOnceAndItsPageOpensWithoutAQuestion) {
  menu(19);
  type("#STR_TESTTYP_NAME", "Sprint");
  type("#STR_TESTTYP_WERTE", "5");
  click("#BUT_TESTTYP_NEU");
  menu(18);
  uiDateSet(id("#DAT_TESTNEU_DATUM"), 20250610);
  rt::guiPostEvent(rt::kGuiEventGadget, kUiWinMain, id("#DAT_TESTNEU_DATUM"), rt::kGuiTypeChange);
  pump();
  ASSERT_TRUE(uiFormChanged(id("#BUT_TESTNEU_NEU")));
  const std::vector<uitest::BoxInfo> boxes = answeringAll([] { click("#BUT_TESTNEU_NEU"); });
  EXPECT_TRUE(boxes.empty()) << boxes.front().heading;
  EXPECT_EQ(q("SELECT testtyp, datum FROM testsatz"), (std::vector<std::string>{"0|20250610"}));
  EXPECT_EQ(uiContainerStack(3), id("#CON_TESTEDIT"));
}

}  // namespace
