// Training evaluation page offscreen: the chooser and the title, the two presses of "Speichern", and
// the document as PDF with its tables, rows and charts.
#include <cstring>
#include <regex>

#include "club/trausw_page.h"
#include "test_trwasser_units.h"
#include "print/exp.h"
#include "rt/gui/gui.h"
#include "tests/print/test_preview_fixture.h"
#include "ui/ui.h"
#include "ui/uiWindow.h"
#include "verein_page_test.h"

namespace {

class TrauswPage : public VereinPageTest {
 protected:
  std::vector<const char*> pageModules() const override { return {"trausw", "print"}; }
  void SetUp() override {
    VereinPageTest::SetUp();
    club({"INSERT INTO gruppe (id, name, jgvon, jgbis) VALUES (5, 'Masters', 1950, 1990)",
          "INSERT INTO adresse (id, name, vorname, geburtstag, geschlecht) VALUES (10, 'Berg', 'Dora', 19800101, 0)",
          "INSERT INTO sportler (id, adresse, gruppe, attest, jahreslizenz, hs, ns, aktiv) "
          "VALUES (0, 10, 5, -1, -1, 0, 0, 1)"});
  }
  static void unit(std::int64_t datum, std::initializer_list<const char*> lines) {
    ASSERT_GE(trwasserTestUnit(datum, lines, 5, {10}), 0);
  }
  std::string choosePdf(const std::string& name) {
    const std::string pdf = dataDir() + name;
    rt::fsDelete(pdf);
    requests = 0;
    rt::guiSetRequesterHook([this, pdf](const rt::GuiRequest&) {
      ++requests;
      rt::GuiReply reply;
      reply.files = {pdf};
      return reply;
    });
    expSetFileOpener([](const std::string&) { return true; });
    return pdf;
  }
  // The PDF of the evaluation: "Speichern", then "PDF" from the output menu.
  std::string evaluate(const std::string& name) {
    const std::string pdf = choosePdf(name);
    click("#BUT_TRAUSW_SPEICHERN");
    EXPECT_TRUE(rt::guiMenuTrigger(kUiMenuOutput, 63));
    pump();
    EXPECT_TRUE(rt::fsExists(pdf)) << name;
    return pdf;
  }
  static std::string pdfText(const std::string& pdf) { return previewtest::shell("pdftotext -layout '" + pdf + "' -"); }
  static std::string pdfPage(const std::string& pdf, int page) {
    return previewtest::shell("pdftotext -layout -f " + std::to_string(page) + " -l " + std::to_string(page) + " '" +
                              pdf + "' -");
  }
  static std::string pdfInfo(const std::string& pdf) { return previewtest::shell("pdfinfo '" + pdf + "'"); }
  static void range(std::int64_t from, std::int64_t to) {
    uiDateSet(id("#DAT_TRAUSW_VON"), from);
    uiDateSet(id("#DAT_TRAUSW_BIS"), to);
    rt::guiPostEvent(rt::kGuiEventGadget, kUiWinMain, id("#DAT_TRAUSW_BIS"), rt::kGuiTypeChange);
    pump();
  }
  static void grouping(const std::string& option) {
    for (const char* o : {"#OPT_TRAUSW_EINHEIT", "#OPT_TRAUSW_TAG", "#OPT_TRAUSW_WOCHE", "#OPT_TRAUSW_MONAT",
                          "#OPT_TRAUSW_JAHR"})
      rt::guiSetState(id(o), option == o ? 1 : 0);
  }
  // Where the table row that begins with the label stands after the heading; npos when nowhere.
  static std::size_t rowAt(const std::string& text, const std::string& heading, const std::string& label,
                           std::string* row = nullptr) {
    const std::size_t at = text.find(heading);
    if (at == std::string::npos) return std::string::npos;
    std::string escaped;
    for (char c : label) escaped += std::string(std::strchr(".[]()*+?/\\", c) ? "\\" : "") + c;
    std::smatch m;
    const std::string rest = text.substr(at);
    if (!std::regex_search(rest, m, std::regex("\n *" + escaped + " +[0-9][^\n]*"))) return std::string::npos;
    if (row) *row = m.str();
    return at + static_cast<std::size_t>(m.position());
  }
  // The cells of that row ("0.0 %" is one cell).
  static std::vector<std::string> rowCells(const std::string& text, const std::string& heading,
                                           const std::string& label) {
    std::string row;
    if (rowAt(text, heading, label, &row) == std::string::npos) return {};
    std::vector<std::string> out;
    std::regex cellRe("[^ \n]+( %)?");
    for (std::sregex_iterator it(row.begin(), row.end(), cellRe), e; it != e; ++it) out.push_back(it->str());
    return out;
  }
  // The zone table alone, and how many of its rows begin with the label.
  static std::string zoneTable(const std::string& text) {
    const std::size_t from = text.find("Anteile der Belastungszonen:");
    if (from == std::string::npos) return "";
    return text.substr(from, text.find("Anteile der Schwimmarten:") - from);
  }
  static long rowsLabelled(const std::string& table, const std::string& label) {
    const std::regex re("\n *" + label + " +[0-9]");
    return std::distance(std::sregex_iterator(table.begin(), table.end(), re), std::sregex_iterator());
  }
  static bool hasPdfTools() { return std::system("command -v pdftotext pdfinfo >/dev/null 2>&1") == 0; }
  int requests = 0;
};

TEST_F(TrauswPage, ChooserTitleAndTheTwoPresses) {
  menu(15);
  ASSERT_EQ(uiContainerStack(3), id("#CON_TRAUSW"));
  EXPECT_EQ(items("#COM_TRAUSW_PERSGRUPPE"), (std::vector<std::string>{"[Masters]", "Berg, Dora"}));
  EXPECT_EQ(state("#COM_TRAUSW_PERSGRUPPE"), 0);
  EXPECT_EQ(state("#OPT_TRAUSW_EINHEIT"), 1);
  EXPECT_EQ(state("#CHE_TRAUSW_TBDIA"), 1);
  EXPECT_EQ(text("#STR_TRAUSW_TITEL"),
            "Trainingsauswertung f\xC3\xBCr Masters im Zeitraum vom 01.06.2025 bis 30.06.2025");
  choose("#COM_TRAUSW_PERSGRUPPE", 1);
  EXPECT_EQ(text("#STR_TRAUSW_TITEL"),
            "Trainingsauswertung f\xC3\xBCr Berg, Dora im Zeitraum vom 01.06.2025 bis 30.06.2025");
  // Edits of the title stay until the next change of the choice or a date.
  type("#STR_TRAUSW_TITEL", "Mein Titel");
  range(20240101, 20241231);
  EXPECT_EQ(text("#STR_TRAUSW_TITEL"),
            "Trainingsauswertung f\xC3\xBCr Berg, Dora im Zeitraum vom 01.01.2024 bis 31.12.2024");

  // The first press only opens the menu with PDF and printer.
  const std::string pdf = choosePdf("nichts.pdf");
  click("#BUT_TRAUSW_SPEICHERN");
  EXPECT_EQ(expOutputMenuButton(0), id("#BUT_TRAUSW_SPEICHERN"));
  EXPECT_FALSE(rt::guiMenuItemDisabled(kUiMenuOutput, 63));
  EXPECT_FALSE(rt::guiMenuItemDisabled(kUiMenuOutput, 64));
  EXPECT_TRUE(rt::guiMenuItemDisabled(kUiMenuOutput, 65));
  EXPECT_TRUE(rt::guiMenuItemDisabled(kUiMenuOutput, 66));
  EXPECT_EQ(requests, 0);
  EXPECT_FALSE(rt::fsExists(pdf));
  ASSERT_TRUE(rt::guiMenuTrigger(kUiMenuOutput, 63));
  pump();
  EXPECT_EQ(requests, 1);
  EXPECT_TRUE(rt::fsExists(pdf));

  // A cancelled file requester makes no document.
  rt::fsDelete(pdf);
  rt::guiSetRequesterHook([](const rt::GuiRequest&) { return rt::GuiReply{}; });
  click("#BUT_TRAUSW_SPEICHERN");
  ASSERT_TRUE(rt::guiMenuTrigger(kUiMenuOutput, 63));
  pump();
  EXPECT_FALSE(rt::fsExists(pdf));
  rt::guiSetRequesterHook({});
}

// A reversed period would give a document of zeros: it is refused with its German reason before
// anything is asked or written, also when the output menu was opened before the dates turned.
TEST_F(TrauswPage, AReversedPeriodIsRefusedAndWritesNothing) {
  unit(20261215, {"BZ1 400m"});
  menu(15);
  ASSERT_EQ(uiContainerStack(3), id("#CON_TRAUSW"));
  range(20261231, 20261201);
  const std::string pdf = choosePdf("umgekehrt.pdf");
  std::vector<uitest::BoxInfo> boxes = answering([] { click("#BUT_TRAUSW_SPEICHERN"); }, {1});
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].heading,
            "Der Bereich „von 31.12.2026 bis 01.12.2026“ für „Zeitraum“ wird nicht übernommen: „von“ liegt nach "
            "„bis“.");
  // The menu opened for a good period, the dates turned after it: the choice is refused as well.
  range(20261201, 20261231);
  click("#BUT_TRAUSW_SPEICHERN");
  range(20261231, 20261201);
  boxes = answering([] { rt::guiMenuTrigger(kUiMenuOutput, 63); pump(); }, {1});
  EXPECT_EQ(boxes.size(), 1u);
  EXPECT_EQ(requests, 0);
  EXPECT_FALSE(rt::fsExists(pdf));
  // The same day as both bounds is a period.
  range(20261215, 20261215);
  evaluate("ein-tag.pdf");
}

TEST_F(TrauswPage, OneUnitGivesTablesAndChartsOnTwoLandscapePages) {
  if (!hasPdfTools()) GTEST_SKIP() << "poppler-utils missing";
  unit(20250603, {"BZ2 400m 50%Fr 50%Br"});
  menu(15);
  type("#EDT_TRAUSW_TEXT", "Gut geschwommen.");
  const std::string pdf = evaluate("eine.pdf");
  const std::string info = pdfInfo(pdf);
  EXPECT_NE(info.find("Pages:           2"), std::string::npos) << info;
  EXPECT_NE(info.find("841.89 x 595.276"), std::string::npos) << info;
  const std::string text = pdfPage(pdf, 1);
  for (const char* want : {"Trainingsauswertung f\xC3\xBCr Masters im Zeitraum vom 01.06.2025 bis 30.06.2025",
                           "Schriftliche Auswertung:", "Gut geschwommen.", "Anteile der Belastungszonen:",
                           "Anteile der Schwimmarten:", "Anteile der Teilbewegungen:", "Schmetterling", "Schwimmkomb."})
    EXPECT_NE(text.find(want), std::string::npos) << want << "\n" << text;
  // Zones: 400 m and 100 % in zone 2, zeros elsewhere; the unit's row and the total.
  std::vector<std::string> zones = rowCells(text, "Anteile der Belastungszonen:", "03.06.2025");
  ASSERT_EQ(zones.size(), 18u) << text;
  EXPECT_EQ(zones[1], "0.00");
  EXPECT_EQ(zones[2], "0.0 %");
  EXPECT_EQ(zones[3], "400.00");
  EXPECT_EQ(zones[4], "100.0 %");
  EXPECT_EQ(zones[5], "0.00");
  EXPECT_EQ(zones[17], "400.00");
  EXPECT_EQ(rowCells(text, "Anteile der Belastungszonen:", "Gesamt").size(), 18u) << text;
  // Strokes: Brust and Freistil 200 m and 50 % each.
  std::vector<std::string> strokes = rowCells(text, "Anteile der Schwimmarten:", "03.06.2025");
  ASSERT_EQ(strokes.size(), 16u) << text;
  EXPECT_EQ(strokes[5], "200.00");
  EXPECT_EQ(strokes[6], "50.0 %");
  EXPECT_EQ(strokes[7], "200.00");
  EXPECT_EQ(strokes[8], "50.0 %");
  // The total row comes last in each table.
  const std::string body = "Anteile der Teilbewegungen:";
  ASSERT_NE(rowAt(text, body, "03.06.2025"), std::string::npos) << text;
  EXPECT_LT(rowAt(text, body, "03.06.2025"), rowAt(text, body, "Gesamt")) << text;
  EXPECT_EQ(rowCells(text, body, "Gesamt").size(), 10u) << text;
  const std::string charts = pdfPage(pdf, 2);
  for (const char* want : {"Diagramm der Belastungszonenanteile:", "Diagramm der Schwimmartenanteile:",
                           "Diagramm der Teilbewegungsanteile:"})
    EXPECT_NE(charts.find(want), std::string::npos) << want << "\n" << charts;
}

TEST_F(TrauswPage, RowsByUnitWeekAndMonthAndAnEmptyRange) {
  if (!hasPdfTools()) GTEST_SKIP() << "poppler-utils missing";
  unit(20240503, {"BZ1 100m"});
  unit(20240503, {"BZ1 200m"});
  unit(20220101, {"BZ1 100m"});
  unit(20221226, {"BZ1 100m"});
  unit(20241231, {"BZ1 100m"});
  unit(20250101, {"BZ1 100m"});
  club({"INSERT INTO einheit (id, datum, zeit, dauer, anm, typ) VALUES (40, 20240504, 0, 30, '', 0)",
        "INSERT INTO anwesenheit (id, einheit, gruppe, stunden) VALUES (40, 40, 5, 30)"});
  menu(15);
  range(20240501, 20240531);
  std::string text = pdfText(evaluate("einheit.pdf"));
  EXPECT_EQ(rowsLabelled(zoneTable(text), "03\\.05\\.2024"), 2) << text;
  // The unit without tasks: shares of a row without metres read 0.0 %.
  const std::vector<std::string> empty = rowCells(text, "Anteile der Belastungszonen:", "04.05.2024");
  ASSERT_EQ(empty.size(), 18u) << text;
  EXPECT_EQ(empty[2], "0.0 %");
  EXPECT_EQ(empty[17], "0.00");

  grouping("#OPT_TRAUSW_MONAT");
  text = pdfText(evaluate("monat.pdf"));
  EXPECT_NE(text.find("05/2024"), std::string::npos) << text;

  grouping("#OPT_TRAUSW_WOCHE");
  range(20220101, 20221231);
  text = pdfPage(evaluate("woche1.pdf"), 1);
  EXPECT_EQ(rowsLabelled(zoneTable(text), "52"), 2) << text;
  range(20241201, 20250131);
  text = pdfPage(evaluate("woche2.pdf"), 1);
  EXPECT_EQ(rowsLabelled(zoneTable(text), "1"), 1) << text;
  const std::vector<std::string> week1 = rowCells(text, "Anteile der Belastungszonen:", "1");
  ASSERT_EQ(week1.size(), 18u) << text;
  EXPECT_EQ(week1[1], "200.00");

  // No units: only the total row of zeros.
  range(20230101, 20230131);
  text = pdfPage(evaluate("leer.pdf"), 1);
  const std::vector<std::string> total = rowCells(text, "Anteile der Belastungszonen:", "Gesamt");
  ASSERT_EQ(total.size(), 18u) << text;
  EXPECT_EQ(total[1], "0.00");
  EXPECT_EQ(total[2], "0.0 %");
  EXPECT_EQ(text.find("/20"), std::string::npos) << text;
}

}  // namespace
