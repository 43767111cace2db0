// Attendance sheet page offscreen with a fixed today: group, year and month, the athletes with
// their ticks, the column modes, and the sheet as PDF.
#include <regex>

#include "club/veanw_page.h"
#include "print/exp.h"
#include "tests/print/test_preview_fixture.h"
#include "ui/ui.h"
#include "verein_page_test.h"

namespace {

class VeanwPage : public VereinPageTest {
 protected:
  std::vector<const char*> pageModules() const override { return {"veanw", "print"}; }
  void SetUp() override {
    VereinPageTest::SetUp();
    clubs();  // Anna: athlete 0, active, member 1; Ben: inactive; Carl: coach 0
    club({"INSERT INTO gruppe (id, name, jgvon, jgbis) VALUES (5, 'A', 0, 0)",
          "INSERT INTO gruppentage (id, gruppe, mo, di, mi, do, fr, sa, so) VALUES (0, 5, 1, 0, 0, 1, 0, 0, 0)",
          "INSERT INTO adresse (id, name, vorname, geburtstag, geschlecht) VALUES (9, 'Berg', 'Dora', 20120202, 0)",
          "INSERT INTO sportler (id, adresse, gruppe, attest, jahreslizenz, hs, ns, aktiv) "
          "VALUES (2, 9, 5, -1, -1, 0, 0, 1)",
          // Carl coaches group A without end.
          "INSERT INTO trainerfuergruppe (id, gruppe, trainer, von, bis) VALUES (0, 5, 0, 20240101, 0)"});
  }
  static bool ticked(int row) {
    return (rt::guiGetItemState(id("#LII_VEANW_LISTE"), row) & rt::kGuiItemChecked) != 0;
  }
  static void option(const std::string& name) {
    rt::guiSetState(id(name), 1);
    click(name);
  }
};

TEST_F(VeanwPage, GroupMonthAndColumnModes) {
  menu(16);
  EXPECT_EQ(items("#COM_VEANW_TG"), (std::vector<std::string>{"< alle Trainingsgruppen >", "A"}));
  EXPECT_EQ(items("#COM_VEANW_JAHR"), (std::vector<std::string>{"2025"}));
  EXPECT_EQ(state("#COM_VEANW_MONAT"), 5);  // June
  EXPECT_EQ(text("#STR_VEANW_TITEL"), "Anwesenheitsliste");
  EXPECT_EQ(state("#OPT_VEANW_DRUCKLANG"), 1);
  EXPECT_EQ(state("#OPT_VEANW_DRUCKQUER"), 1);
  EXPECT_FALSE(enabled("#STR_VEANW_SPALTANZ"));
  EXPECT_FALSE(enabled("#OPT_VEANW_DRUCKKURZ"));
  // Active athletes of every group, all ticked; one preview column per day of June.
  EXPECT_EQ(column("#LII_VEANW_LISTE", 0), (std::vector<std::string>{"Berg, Dora", "Meier, Anna"}));
  EXPECT_TRUE(ticked(0) && ticked(1));
  EXPECT_EQ(rt::guiCountColumns(id("#LII_VEANW_LISTE")), 1 + 30);
  EXPECT_EQ(rt::guiGetColumnTitle(id("#LII_VEANW_LISTE"), 30), "30");

  choose("#COM_VEANW_MONAT", 1);
  EXPECT_EQ(rt::guiCountColumns(id("#LII_VEANW_LISTE")), 1 + 28);  // February 2025

  choose("#COM_VEANW_TG", 1);
  EXPECT_EQ(column("#LII_VEANW_LISTE", 0), (std::vector<std::string>{"Berg, Dora"}));
  EXPECT_TRUE(enabled("#OPT_VEANW_DRUCKKURZ"));
  option("#OPT_VEANW_DRUCKKURZ");
  // All groups have no training days: the whole month is chosen again.
  choose("#COM_VEANW_TG", 0);
  EXPECT_FALSE(enabled("#OPT_VEANW_DRUCKKURZ"));
  EXPECT_EQ(state("#OPT_VEANW_DRUCKKURZ"), 0);
  EXPECT_EQ(state("#OPT_VEANW_DRUCKLANG"), 1);

  option("#OPT_VEANW_DRUCKFREI");
  EXPECT_TRUE(enabled("#STR_VEANW_SPALTANZ"));
  EXPECT_EQ(state("#OPT_VEANW_DRUCKQUER"), 1);  // the orientation is a choice of its own
  option("#OPT_VEANW_DRUCKLANG");
  EXPECT_FALSE(enabled("#STR_VEANW_SPALTANZ"));

  click("#BUT_VEANW_MARKNO");
  EXPECT_FALSE(ticked(0) || ticked(1));
  click("#BUT_VEANW_MARKINV");
  EXPECT_TRUE(ticked(0) && ticked(1));
}

TEST_F(VeanwPage, SheetAsPdf) {
  if (std::system("command -v pdftotext >/dev/null 2>&1") != 0) GTEST_SKIP() << "poppler-utils missing";
  menu(16);
  choose("#COM_VEANW_TG", 1);
  const std::string pdf = dataDir() + "anwesenheit.pdf";
  rt::guiSetRequesterHook([&pdf](const rt::GuiRequest&) {
    rt::GuiReply reply;
    reply.files = {pdf};
    return reply;
  });
  expSetFileOpener([](const std::string&) { return true; });
  ASSERT_EQ(veanwExport(0, kExpPdf), 1);
  const std::string text = previewtest::shell("pdftotext -layout '" + pdf + "' -");
  for (const char* want : {"Anwesenheitsliste", "Gruppe", "Trainer", "Zander, Carl", "Juni 2025", "Name", "Vorname",
                           "Geb.-Datum", "Nr.", "Berg", "Dora", "02.02.2012"})
    EXPECT_NE(text.find(want), std::string::npos) << want << "\n" << text;
  // Dora has no membership: "0" under "Nr.".
  EXPECT_TRUE(std::regex_search(text, std::regex("02\\.02\\.2012 +0( |\n)"))) << text;

  // Nothing ticked: no sheet.
  rt::fsDelete(pdf);
  click("#BUT_VEANW_MARKNO");
  EXPECT_EQ(veanwExport(0, kExpPdf), 0);
  EXPECT_FALSE(rt::fsExists(pdf));
  // A cancelled file requester ends the export.
  click("#BUT_VEANW_MARKALL");
  rt::guiSetRequesterHook([](const rt::GuiRequest&) { return rt::GuiReply{}; });
  EXPECT_EQ(veanwExport(0, kExpPdf), 0);
  EXPECT_FALSE(rt::fsExists(pdf));
  rt::guiSetRequesterHook({});
}

// "nach dem Erstellen öffnen" with no program to open the PDF: the box says where it was written.
TEST_F(VeanwPage, APdfThatNoProgramOpensSaysWhereItWasWritten) {
  menu(16);
  prefsInt("Export-Verhalten", 1, 0);
  const std::string pdf = dataDir() + "anwesenheit.pdf";
  rt::guiSetRequesterHook([&pdf](const rt::GuiRequest&) {
    rt::GuiReply reply;
    reply.files = {pdf};
    return reply;
  });
  std::vector<std::string> opened;
  expSetFileOpener([&opened](const std::string& path) {
    opened.push_back(path);
    return false;
  });
  const auto boxes = answering([] { veanwExport(0, kExpPdf); }, {1});
  EXPECT_EQ(opened, std::vector<std::string>{pdf});
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].heading,
            "Die Datei wurde geschrieben, konnte aber nicht geöffnet werden: Es ist kein Programm eingerichtet, das "
            "sie öffnet. Sie liegt unter: " + pdf);
  EXPECT_TRUE(rt::fsExists(pdf));
  // Opened, nothing is said.
  rt::fsDelete(pdf);
  expSetFileOpener([](const std::string&) { return true; });
  acting([] { veanwExport(0, kExpPdf); });
  EXPECT_TRUE(rt::fsExists(pdf));
  expSetFileOpener({});
  rt::guiSetRequesterHook({});
}

}  // namespace
