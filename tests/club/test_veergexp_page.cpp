// Page "Wettkampfanalysen und -auswertungen": kinds and panels, the boxes, the output menu, and the
// meet list and meet statistics as PDF, CSV and HTML.
#include <functional>
#include <gtest/gtest.h>

#include "../print/test_preview_fixture.h"
#include "club/veergexp_page.h"
#include "rt/fs.h"
#include "ui/uiContainer.h"
#include "veergexp_test.h"
#include "verein_page_test.h"

using namespace veergexptest;

namespace {

// Drives the evaluation page the way a user does and checks the files it produces. A test opens
// the page, inserts its rows, chooses a kind of evaluation and calls the export function directly.
// File dialogs are answered by a hook that returns a prepared path and records the request. PDF
// results are read back as text where poppler is installed, CSV results through the working copy
// of the CSV page, and HTML results from the file itself. Rows are written behind the page's back,
// so a panel must be chosen after the insert for its boxes to show them.
class VeergexpPage : public VereinPageTest {
 protected:
  std::vector<const char*> pageModules() const override { return {"veergexp", "csvexp", "print"}; }
  // A fixed day, so nothing that depends on today changes with the day of the run. The meets in
  // these tests all lie before it.
  int fixtureToday() const override { return 20240615; }

  static void run(const std::vector<std::string>& statements) {
    for (const std::string& s : statements) club({s});
  }
  void open() {
    // The clubs must exist before the menu item opens the page, as its club boxes are checked
    // right after opening.
    clubs();
    menu(32);
  }
  // Chooses a kind by its text.
  void kind(const std::string& text) {
    // The position is looked up by text, so a kind added to the list does not break the tests. A
    // text that is not in the list chooses nothing and leaves the page on its former kind.
    const std::vector<std::string> kinds = items("#LIV_VEERGEXP_ART");
    for (int i = 0; i < static_cast<int>(kinds.size()); ++i)
      if (kinds[static_cast<std::size_t>(i)] == text) choose("#LIV_VEERGEXP_ART", i);
  }
  // Every file choice answers with this path.
  std::string answerFiles(const std::string& name) {
    const std::string dir = dataDir() + "export/";
    // The folder must exist before an export writes into it; answerFiles itself creates no file.
    rt::fsMakeDirs(dir);
    prefsStr("Letzter Pfad", 1, dir);
    prefsInt("Export-Auto-Ersetzen", 1, 1);
    const std::string path = dir + name;
    // The hook outlives this call, so it holds its own copy of the path. Calling answerFiles again
    // replaces the path, while requests keeps growing, so a test that checks its size does so
    // after the first export.
    rt::guiSetRequesterHook([this, path](const rt::GuiRequest& r) {
      requests.push_back(r);
      rt::GuiReply reply;
      reply.files = {path};
      return reply;
    });
    return path;
  }
  std::vector<std::string> csvColumn(const std::string& name) {
    // Without a working copy, or without a column of this name, the result is an empty list, which
    // no comparison with expected values accepts.
    const CSVEXP_DEFINITION* d = csvexpWorkingCopy();
    if (!d) return {};
    for (const CSVEXP_COLUMN& c : d->Columns)
      if (c.zName == name) return c.Values;
    return {};
  }
  // Anna (athlete 0 of the fixture) in a meet of "Bad Münster-Süd" on 1 June 2024: 100m Freistil in
  // 1:03,50 at place 3 after 1:05,00 in January, 50m Freistil in 0:31,00 after 0:30,00.
  void annaSwims() {
    // The two distances go in opposite directions on purpose: 6350 against 6500 is a personal
    // best, 3100 against 3000 is not, so one best in two starts is expected wherever bests are
    // counted.
    run({right(1, 0, 0), meet(1, "Sommerpokal", "Bad Münster-Süd", 20240601, 20240602, 25),
         meet(2, "Winterpokal", "Kiel", 20240120, 20240120, 25), event(1, 1, 1, 100, 0, 0), event(2, 1, 2, 50, 0, 0),
         event(3, 2, 1, 100, 0, 0), event(4, 2, 2, 50, 0, 0), result(1, 0, 1, 6350, 3), result(2, 0, 2, 3100, 5),
         result(3, 0, 3, 6500, 1), result(4, 0, 4, 3000, 1)});
  }
  // The meet statistics panel with the meet of `index` chosen and the earlier results as comparison.
  void statPanel(int index) {
    kind("Veranstaltungsstatistik");
    // The index is a position in the box, which lists the newest meet first, and not the number of
    // the meet. With both fixture meets, 0 is the Sommerpokal.
    choose("#COM_VEERGEXP_VSTAT_VERANST", index);
    rt::guiSetState(id("#CHE_VEERGEXP_VSTAT_VERGLMZ"), 0);
  }

  std::vector<rt::GuiRequest> requests;
};

TEST_F(VeergexpPage, KindsPanelsBoxesAndTheOutputMenu) {
  // The names are inserted out of alphabetical order, so that a group's position in the box and
  // its number differ and can be told apart below.
  run({"INSERT INTO gruppe (id, name, jgvon, jgbis) VALUES (0, 'Cobra', 0, 0)",
       "INSERT INTO gruppe (id, name, jgvon, jgbis) VALUES (1, 'Adler', 0, 0)",
       "INSERT INTO gruppe (id, name, jgvon, jgbis) VALUES (2, 'Biber', 0, 0)"});
  open();
  ASSERT_EQ(uiContainerStack(3), id("#CON_VEERGEXP"));
  EXPECT_EQ(items("#LIV_VEERGEXP_ART"),
            (std::vector<std::string>{"Belastungszonentabelle", "Bestenentwicklung", "Bestzeitenübersicht",
                                      "Gesamtstatistik", "Leistungsentwicklung", "Streckenstatistik",
                                      "Veranstaltungsliste", "Veranstaltungsstatistik", "Vereinsbestenliste"}));
  for (const char* c : {"#CON_VEERGEXP_VSTAT", "#CON_VEERGEXP_LENTW", "#CON_VEERGEXP_BESTEN"})
    EXPECT_TRUE(rt::guiHidden(id(c))) << c;
  // No evaluation chosen: nothing to make.
  EXPECT_FALSE(enabled("#BUT_VEERGEXP_OK"));
  // The home club is chosen in every club box.
  EXPECT_EQ(items("#COM_VEERGEXP_VLISTE_VEREIN"), (std::vector<std::string>{"< alle Vereine >", "SV Nord", "TSV Süd"}));
  for (const char* b : {"#COM_VEERGEXP_VSTAT_VEREIN", "#COM_VEERGEXP_VLISTE_VEREIN", "#COM_VEERGEXP_BESTEN_VEREIN",
                        "#COM_VEERGEXP_BESTENTW_VEREIN"})
    EXPECT_EQ(state(b), 1) << b;

  kind("Leistungsentwicklung");
  EXPECT_TRUE(enabled("#BUT_VEERGEXP_OK"));
  EXPECT_FALSE(rt::guiHidden(id("#CON_VEERGEXP_LENTW")));
  EXPECT_TRUE(rt::guiHidden(id("#CON_VEERGEXP_VSTAT")));
  // Groups in brackets first, their number kept by the box; inactive Ben is not offered.
  const std::vector<std::string> people = items("#COM_VEERGEXP_LENTW_AUSWAHL");
  ASSERT_EQ(people.size(), 4u);
  EXPECT_EQ(people[0], "[Adler]");
  EXPECT_EQ(people[1], "[Biber]");
  EXPECT_EQ(people[2], "[Cobra]");
  EXPECT_NE(people[3].find("Anna"), std::string::npos);
  // The box itself stores how many groups stand at its top. An index below 3 is thus a group and
  // anything from 3 on is an athlete.
  EXPECT_EQ(rt::guiGetData(id("#COM_VEERGEXP_LENTW_AUSWAHL")), 3);
  // The first item is "Adler", which sorts first but has the number 1.
  EXPECT_EQ(rt::guiGetItemData(id("#COM_VEERGEXP_LENTW_AUSWAHL"), 0), 1);
  // Nobody is chosen in advance, although the button for the output is already enabled.
  EXPECT_EQ(state("#COM_VEERGEXP_LENTW_AUSWAHL"), -1);

  click("#BUT_VEERGEXP_OK");
  // The button opens the output menu, whose items follow the chosen kind: this one offers two of
  // the four formats, the meet statistics offer all four.
  EXPECT_FALSE(rt::guiMenuItemDisabled(kUiMenuOutput, 63));
  EXPECT_FALSE(rt::guiMenuItemDisabled(kUiMenuOutput, 64));
  EXPECT_TRUE(rt::guiMenuItemDisabled(kUiMenuOutput, 65));
  EXPECT_TRUE(rt::guiMenuItemDisabled(kUiMenuOutput, 66));
  // Drops the state of the first output before the menu is built again for another kind.
  expReset();
  kind("Veranstaltungsstatistik");
  click("#BUT_VEERGEXP_OK");
  for (int item = 63; item <= 66; ++item) EXPECT_FALSE(rt::guiMenuItemDisabled(kUiMenuOutput, item)) << item;
  EXPECT_EQ(items("#COM_VEERGEXP_VSTAT_GRUPPE")[0], "< alle gestarteten Sportler >");
  EXPECT_EQ(items("#COM_VEERGEXP_VSTAT_TABELLE"), (std::vector<std::string>{"< keine Anzeige >"}));
}

TEST_F(VeergexpPage, DistanceListsMarkButtonsAndEnablingTicks) {
  open();
  auto ticked = [](const std::string& list) {
    int n = 0;
    // The item state is a set of bits, so the tick is masked out instead of comparing the whole
    // value.
    for (int i = 0; i < rt::guiCountItems(id(list)); ++i)
      n += (rt::guiGetItemState(id(list), i) & rt::kGuiItemChecked) ? 1 : 0;
    return n;
  };
  EXPECT_EQ(rt::guiCountItems(id("#LII_VEERGEXP_BESTEN_STRECKEN")), 30);
  EXPECT_EQ(ticked("#LII_VEERGEXP_BESTEN_STRECKEN"), 30);
  // Here 22 of the entries are ticked in advance; the entries for legs alone start at index 22.
  EXPECT_EQ(ticked("#LII_VEERGEXP_LENTW_STRECKEN"), 22);
  EXPECT_EQ(rt::guiGetItemText(id("#LII_VEERGEXP_BLZTAB_STRECKEN"), 22), "25m Delphinbeine");
  EXPECT_EQ(items("#COM_VEERGEXP_STRECKEN_STRECKE").size(), 31u);
  // The box has one entry more than the tick lists, at its front, so each distance sits one
  // position later: index 22 there is 23 here. The legs-only entry also has another name here.
  EXPECT_EQ(items("#COM_VEERGEXP_STRECKEN_STRECKE")[23], "25m Schmetterlingbeine");
  kind("Vereinsbestenliste");
  click("#BUT_VEERGEXP_BESTEN_MARKNO");
  EXPECT_EQ(ticked("#LII_VEERGEXP_BESTEN_STRECKEN"), 0);
  // The buttons act on the list of their own panel only; the ticks of the other panel stay.
  EXPECT_EQ(ticked("#LII_VEERGEXP_LENTW_STRECKEN"), 22);
  click("#BUT_VEERGEXP_BESTEN_MARKINV");
  EXPECT_EQ(ticked("#LII_VEERGEXP_BESTEN_STRECKEN"), 30);
  EXPECT_EQ(text("#STR_VEERGEXP_BESTEN_PLATZ"), "10");
  EXPECT_FALSE(enabled("#STR_VEERGEXP_BESTEN_AKVON"));
  // Setting the state only changes the tick. The click then runs the handler, which reads the tick
  // and enables or disables both age fields.
  rt::guiSetState(id("#CHE_VEERGEXP_BESTEN_AK"), 1);
  click("#CHE_VEERGEXP_BESTEN_AK");
  EXPECT_TRUE(enabled("#STR_VEERGEXP_BESTEN_AKVON"));
  EXPECT_TRUE(enabled("#STR_VEERGEXP_BESTEN_AKBIS"));
  rt::guiSetState(id("#CHE_VEERGEXP_BESTEN_AK"), 0);
  click("#CHE_VEERGEXP_BESTEN_AK");
  EXPECT_FALSE(enabled("#STR_VEERGEXP_BESTEN_AKBIS"));
}

TEST_F(VeergexpPage, MeetListAsPdfAndCsv) {
  open();
  // The pool length 0 stands for unknown: the PDF prints "unbek.", the CSV keeps the 0. The second
  // entry belongs to a relay and carries -4 as its time, and the counts below contain Anna's entry
  // alone.
  run({meet(1, "Sommerpokal", "Kiel", 20240601, 20240602, 0), right(1, 0, 0), event(1, 1, 1, 100, 0, 0),
       event(2, 1, 2, 400, 0, 2, 0, 4), entry(1, 0, 1, 6500), entry(2, 1, 2, 30000, -4)});
  kind("Veranstaltungsliste");
  choose("#COM_VEERGEXP_VLISTE_VEREIN", 0);
  rt::guiDateSet(id("#DAT_VEERGEXP_VLISTE_VON"), 20240101);
  rt::guiDateSet(id("#DAT_VEERGEXP_VLISTE_BIS"), 20241231);
  const std::string pdf = answerFiles("liste.pdf");
  EXPECT_EQ(veergexpExportVeranstaltungsliste(kExpPdf), 1);
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].title, "QUV - Exportpfad auswählen");
  ASSERT_TRUE(rt::fsExists(pdf));
  // Only this block depends on poppler. A skip would also drop the CSV half of the test.
  if (previewtest::havePoppler()) {
    const std::string t = previewtest::pdfText(pdf);
    for (const char* s : {"01.06.2024 - 02.06.2024", "unbek.", "ab 01.01.2024 bis 31.12.2024", "Sommerpokal", "Sp.",
                          "Meld."})
      EXPECT_NE(t.find(s), std::string::npos) << s << "\n" << t;
  }
  answerFiles("liste.csv");
  EXPECT_EQ(veergexpExportVeranstaltungsliste(kExpCsv), 1);
  // The messages must be processed before the CSV page and its working copy can be read.
  pump();
  EXPECT_EQ(csvColumn("Bahnlänge"), (std::vector<std::string>{"0"}));
  EXPECT_EQ(csvColumn("Sportler"), (std::vector<std::string>{"1"}));
  EXPECT_EQ(csvColumn("Meldungen"), (std::vector<std::string>{"1"}));
}

TEST_F(VeergexpPage, MeetStatisticsPdfProposesTheFileAndCountsBests) {
  open();
  annaSwims();
  statPanel(0);
  const std::string pdf = answerFiles("stat.pdf");
  EXPECT_EQ(veergexpExportVeranstaltungsstatistik(kExpPdf), 1);
  ASSERT_EQ(requests.size(), 1u);
  // The proposed name takes the last day of the meet, not the first, and a shortened town: "Bad
  // Münster-Süd" loses its space, turns ü into ue and is cut after eight characters to "BadMuens".
  EXPECT_NE(requests[0].startPath.find("2024-06-02-BadMuens-Vs"), std::string::npos) << requests[0].startPath;
  ASSERT_TRUE(rt::fsExists(pdf));
  // The request and the existence of the file are checked before this line, so they are tested
  // even where the text cannot be read.
  if (!previewtest::havePoppler()) GTEST_SKIP() << "poppler-utils missing";
  const std::string t = previewtest::pdfText(pdf);
  for (const char* s :
       {"3. Platz", "PB", "Pers. Bestleistung: - 0:01,50 (- 2,3 %)",
        "Anzahl persönlicher Bestleistungen: 1 (50,00 %)", "Anzahl gemeldeter Einzelstarts: 2",
        "insgesamt 1 persönliche Bestleistung(en) bei 2 Start(s)", "Bad Münster-Süd"})
    EXPECT_NE(t.find(s), std::string::npos) << s << "\n" << t;
  EXPECT_EQ(t.find("NaN"), std::string::npos);
}

// A disqualified start that has splits shows its splits and laps, but no final and no lap after
// the last split (its time is none); a timed start keeps its final column. Shares use a comma.
TEST_F(VeergexpPage, MeetStatisticsPrintNoFinalForAStartWithoutTime) {
  open();
  annaSwims();
  // Splits are times since the start, so the laps are differences: 3000, 6300 - 3000 = 3300 and
  // 10009 - 6300 = 3709. Result 5 has the time 0 and the place -1.
  run({event(5, 1, 3, 200, 0, 0), result(5, 0, 5, 0, -1), split(1, 1, 50, 3050), split(2, 5, 50, 3000),
       split(3, 5, 100, 6300), split(4, 5, 150, 10009)});
  statPanel(0);
  rt::guiSetState(id("#CHE_VEERGEXP_VSTAT_ZWISCHEN"), 1);
  const std::string pdf = answerFiles("dq.pdf");
  EXPECT_EQ(veergexpExportVeranstaltungsstatistik(kExpPdf), 1);
  if (!previewtest::havePoppler()) GTEST_SKIP() << "poppler-utils missing";
  const std::string t = previewtest::pdfText(pdf);
  // The timed start: split 0:30,50, final 1:03,50 with the lap 0:33,00.
  EXPECT_NE(t.find("0:33,00"), std::string::npos) << t;
  // The disqualified one: laps 0:30,00, 0:33,00, 0:37,09 and nothing after them.
  EXPECT_NE(t.find("0:37,09"), std::string::npos) << t;
  // This is what a last lap would show if the missing final were used as 0: 0 - 10009 = -1:40,09.
  EXPECT_EQ(t.find("-1:40,09"), std::string::npos) << t;
  for (const char* negative : {"-0:", "-1:", "-2:"}) EXPECT_EQ(t.find(negative), std::string::npos) << t;
  std::size_t finals = 0;
  // The search moves on by one character after each hit, so every occurrence is counted.
  for (std::size_t at = t.find("200m"); at != std::string::npos; at = t.find("200m", at + 1)) ++finals;
  EXPECT_EQ(finals, 1u) << t;  // the event's name only, no final column
  // The disqualified start stays in the base: one best among three starts, where the fixture alone
  // has one in two.
  EXPECT_NE(t.find("Anzahl persönlicher Bestleistungen: 1 (33,33 %)"), std::string::npos) << t;
  EXPECT_NE(t.find("Anzahl nicht gewerteter Starts: 1 (33,33 %)"), std::string::npos) << t;
}

TEST_F(VeergexpPage, MeetStatisticsWithoutStartsShowZeroShares) {
  open();
  annaSwims();
  run({meet(3, "Leer", "Hamm", 20240301, 20240301, 25)});
  statPanel(1);  // meets newest first: Sommerpokal, Leer, Winterpokal
  const std::string pdf = answerFiles("leer.pdf");
  // Makes sure that index 1 really is the empty meet; otherwise the zeros below would be looked
  // for in the statistics of another one.
  ASSERT_EQ(items("#COM_VEERGEXP_VSTAT_VERANST")[1].find("Leer") != std::string::npos, true);
  EXPECT_EQ(veergexpExportVeranstaltungsstatistik(kExpPdf), 1);
  if (!previewtest::havePoppler()) GTEST_SKIP() << "poppler-utils missing";
  const std::string t = previewtest::pdfText(pdf);
  // With no starts the share has a base of 0. It must print as 0,00 % and not as the result of 0 /
  // 0.
  EXPECT_NE(t.find("Anzahl persönlicher Bestleistungen: 0 (0,00 %)"), std::string::npos) << t;
  EXPECT_NE(t.find("Anzahl nicht gewerteter Starts: 0 (0,00 %)"), std::string::npos) << t;
  EXPECT_EQ(t.find("NaN"), std::string::npos);
}

TEST_F(VeergexpPage, MeetStatisticsCsvHasPlaceAndMarkers) {
  open();
  annaSwims();
  statPanel(0);
  // With these three ticks off, the remarks contain nothing but the mark for a personal best, so
  // the column can be compared exactly.
  for (const char* c : {"#CHE_VEERGEXP_VSTAT_ANZSB", "#CHE_VEERGEXP_VSTAT_ANZVB", "#CHE_VEERGEXP_VSTAT_ANZLT"})
    rt::guiSetState(id(c), 0);
  answerFiles("stat.csv");
  EXPECT_EQ(veergexpExportVeranstaltungsstatistik(kExpCsv), 1);
  pump();
  // The CSV export does not write the file at once. It opens the CSV page on top, and the columns
  // are read from there.
  ASSERT_EQ(uiContainerStack(3), id("#CON_CSVEXP"));
  EXPECT_EQ(csvColumn("Platzierung"), (std::vector<std::string>{"3. Platz", "5. Platz"}));
  EXPECT_EQ(csvColumn("Bemerkungen"), (std::vector<std::string>{"PB", ""}));
}

// Two athletes of two and one starts fill the template region by region (the closing start marker
// ends each start); the file is UTF-8 without a byte-order mark with CR LF line ends.
TEST_F(VeergexpPage, MeetStatisticsHtmlRepeatsAthletesAndStarts) {
  open();
  annaSwims();
  run(athlete(5, "Zorn", "Zoe", 20090101, 0));
  // Zoe has no earlier time, so her first result counts as a personal best and shows "PB" too.
  run({right(5, 5, 0), result(5, 5, 1, 6000, 1)});
  const std::string folder = dataDir() + "vorlagen/vereinsergebnis/";
  rt::fsMakeDirs(folder);
  // The preference names the parent folder; the templates for this output lie in its subfolder
  // "vereinsergebnis". The file must be in place before the panel is chosen, because the box of
  // templates is filled then.
  prefsStr("Vorlagen-Pfad", 1, dataDir() + "vorlagen");
  std::string tpl =
      "\xEF\xBB\xBFHEAD {{WETTKAMPF}} in {{ort}} {{DATUM-BEGINN}}\n<!-- Wiederholung Schwimmer -->\n"
      "A {{LFDNR}} {{NACHNAME}} {{JAHRGANG}}\n<!-- Wiederholung Start -->\nS {{WKNR}} {{ENDZEIT}} {{BEMERKUNG}}\n"
      "<!-- Wiederholung Start -->\nEND\n<!-- Wiederholung Schwimmer -->\nTAIL {{PROGRAMMHINWEISE}}\n";
  ASSERT_TRUE(rt::fsWriteFileAtomic(folder + "vorlage.html", tpl));
  statPanel(0);
  ASSERT_EQ(items("#COM_VEERGEXP_VSTAT_VORLAGE"), (std::vector<std::string>{"vorlage.html"}));
  for (const char* c : {"#CHE_VEERGEXP_VSTAT_ANZSB", "#CHE_VEERGEXP_VSTAT_ANZVB", "#CHE_VEERGEXP_VSTAT_ANZLT"})
    rt::guiSetState(id(c), 0);
  const std::string path = answerFiles("stat.html");
  EXPECT_EQ(veergexpExportVeranstaltungsstatistik(kExpHtml), 1);
  std::string out;
  ASSERT_TRUE(rt::fsReadFile(path, out));
  const std::string expected =
      "HEAD Sommerpokal in Bad Münster-Süd 01.06.2024\r\n<!-- Wiederholung Schwimmer -->\r\n"
      "A 1 Meier 2010\r\nS 1 1:03,50 3. Platz PB\r\n<!-- Wiederholung Start -->\r\n"
      "S 2 0:31,00 5. Platz   \r\n<!-- Wiederholung Start -->\r\n"
      "END\r\n<!-- Wiederholung Schwimmer -->\r\n"
      "A 2 Zorn 2009\r\nS 1 1:00,00 1. Platz PB\r\n<!-- Wiederholung Start -->\r\n"
      "END\r\n<!-- Wiederholung Schwimmer -->\r\nTAIL erstellt mit QUV Version ";
  // Only the beginning is compared, because the program's version follows it.
  EXPECT_EQ(out.substr(0, expected.size()), expected) << out;

  // A meet without listed starts gives head and tail.
  run({meet(3, "Leer", "Hamm", 20240301, 20240301, 25)});
  // The row was inserted directly, so the change is announced by hand. Going to another kind and
  // back then fills the meet box again.
  uiDataChangeAnnounce("db.ve.veranstaltung");
  kind("Veranstaltungsliste");
  statPanel(1);
  ASSERT_NE(items("#COM_VEERGEXP_VSTAT_VERANST")[1].find("Leer"), std::string::npos);
  EXPECT_EQ(veergexpExportVeranstaltungsstatistik(kExpHtml), 1);
  ASSERT_TRUE(rt::fsReadFile(path, out));
  // The 72 characters are 30 for the head line, 33 for the marker line and 9 of the tail, with CR
  // and LF counted. One athlete marker is left, as no athlete closes the region.
  EXPECT_EQ(out.substr(0, 72), "HEAD Leer in Hamm 01.03.2024\r\n<!-- Wiederholung Schwimmer -->\r\nTAIL erst");

  // A template that cannot be read is reported.
  rt::fsDelete(folder + "vorlage.html");
  // The template is still chosen in the box but gone from the disk. The export then shows one
  // message, answered here with button 1, and returns 0.
  const std::vector<uitest::BoxInfo> boxes =
      answering([] { EXPECT_EQ(veergexpExportVeranstaltungsstatistik(kExpHtml), 0); }, {1});
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].heading.find("Die HTML-Vorlage für das Vereinsergebnis konnte nicht geladen werden."),
            std::string::npos);
}

TEST_F(VeergexpPage, BestListOverviewAndDevelopmentAsPdf) {
  open();
  annaSwims();
  if (!previewtest::havePoppler()) GTEST_SKIP() << "poppler-utils missing";
  kind("Vereinsbestenliste");
  // An empty number of places does not empty the list: the title below still says "Top 10".
  type("#STR_VEERGEXP_BESTEN_PLATZ", "");
  // Clearing all ticks first leaves exactly the two distances ticked next, one with results and
  // one without.
  click("#BUT_VEERGEXP_BESTEN_MARKNO");
  tick("#LII_VEERGEXP_BESTEN_STRECKEN", 14, true);  // 100m Freistil
  tick("#LII_VEERGEXP_BESTEN_STRECKEN", 2, true);   // 100m Schmetterling
  std::string pdf = answerFiles("besten.pdf");
  veergexpExportVereinsbestenliste(kExpPdf);
  std::string t = previewtest::pdfText(pdf);
  for (const char* s : {"Vereinsbestenliste Top 10", "100m Freistil weiblich", "100m Freistil männlich",
                        "auf dieser Strecke sind keine Ergebnisse vorhanden.", "1:03,50", "Sommerpokal"})
    EXPECT_NE(t.find(s), std::string::npos) << s << "\n" << t;

  kind("Bestzeitenübersicht");
  choose("#COM_VEERGEXP_BESTZEIT_AUSWAHL", 0);  // no group: Anna is the first item
  click("#BUT_VEERGEXP_BESTZEIT_MARKALL");
  pdf = answerFiles("bestzeit.pdf");
  veergexpExportBestzeitenuebersicht(kExpPdf);
  t = previewtest::pdfText(pdf);
  for (const char* s : {"Sportler", "BL", "100 F", "25 FB", "50 SB"})
    EXPECT_NE(t.find(s), std::string::npos) << s << "\n" << t;

  kind("Bestenentwicklung");
  pdf = answerFiles("entw.pdf");
  veergexpBestentw(kExpPdf);
  t = previewtest::pdfText(pdf);
  for (const char* s : {"Bestenentwicklung", "100 m Freistil weiblich", "Jahr 2024", "Erste(r)", "1:03,50"})
    EXPECT_NE(t.find(s), std::string::npos) << s << "\n" << t;
}

// A reversed period or reversed bounds of age or year are refused with their reason, the focus on
// "von", and write no file; each list reads its period by the one rule.
TEST_F(VeergexpPage, ReversedPeriodsAndBoundsAreRefusedAndWriteNothing) {
  open();
  annaSwims();
  struct Case {
    // The member has the name of the fixture's function, but inside the loop kind(...) still calls
    // the function, as the member is reached only through c.
    const char* kind;
    const char* von;
    const char* bis;
    std::function<int()> run;
  };
  const Case periods[] = {
      {"Vereinsbestenliste", "#DAT_VEERGEXP_BESTEN_VON", "#DAT_VEERGEXP_BESTEN_BIS",
       [] { return veergexpExportVereinsbestenliste(kExpPdf); }},
      {"Veranstaltungsliste", "#DAT_VEERGEXP_VLISTE_VON", "#DAT_VEERGEXP_VLISTE_BIS",
       [] { return veergexpExportVeranstaltungsliste(kExpPdf); }},
      {"Bestenentwicklung", "#DAT_VEERGEXP_BESTENTW_VON", "#DAT_VEERGEXP_BESTENTW_BIS",
       [] { return veergexpBestentw(kExpPdf); }},
  };
  const std::string reversed =
      "Der Bereich „von 31.12.2024 bis 01.12.2024“ für „Zeitraum“ wird nicht übernommen: „von“ liegt nach „bis“.";
  for (const Case& c : periods) {
    SCOPED_TRACE(c.kind);
    kind(c.kind);
    const std::string pdf = answerFiles(std::string(c.kind) + ".pdf");
    // A file left from before would hide a refused export, so it is removed first and its absence
    // afterwards proves that nothing was written.
    rt::fsDelete(pdf);
    uiDateSet(id(c.von), 20241231);
    uiDateSet(id(c.bis), 20241201);
    const std::vector<uitest::BoxInfo> boxes = answering([&] { c.run(); }, {1});
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].heading, reversed);
    EXPECT_FALSE(rt::fsExists(pdf));
    // Puts the end back on the day of the start, which makes a valid period of one day. Otherwise
    // the best list would be refused for its period below, before its age bounds are tested.
    uiDateSet(id(c.bis), 20241231);
  }
  // The best list's age and year bounds, reversed; equal bounds are a range.
  kind("Vereinsbestenliste");
  const std::string pdf = answerFiles("besten.pdf");
  // The age bounds count only with their tick set, so it is set and its handler run before the
  // fields are typed into.
  rt::guiSetState(id("#CHE_VEERGEXP_BESTEN_AK"), 1);
  click("#CHE_VEERGEXP_BESTEN_AK");
  type("#STR_VEERGEXP_BESTEN_AKVON", "18");
  type("#STR_VEERGEXP_BESTEN_AKBIS", "12");
  rt::fsDelete(pdf);
  std::vector<uitest::BoxInfo> boxes = answering([] { veergexpExportVereinsbestenliste(kExpPdf); }, {1});
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].heading,
            "Der Bereich „von 18 bis 12“ für „Wettkampfalter“ wird nicht übernommen: „von“ liegt nach „bis“.");
  EXPECT_FALSE(rt::fsExists(pdf));
  type("#STR_VEERGEXP_BESTEN_AKBIS", "18");
  // An empty list of answers means that no message is expected: 18 to 18 is a range of one age,
  // and the file is written.
  EXPECT_TRUE(answering([] { veergexpExportVereinsbestenliste(kExpPdf); }, {}).empty());
  EXPECT_TRUE(rt::fsExists(pdf));
}

TEST_F(VeergexpPage, AthleteEvaluationsAsPdf) {
  open();
  annaSwims();
  // The stored best of 6000 is faster than any swum result, so the zone table can be told from an
  // evaluation of the results. The extra start of 6349 is one hundredth faster than the 6350 of
  // the same meet.
  run({"INSERT INTO bestzeit (id, sportler, distanz, schwimmart, bahnlaenge, zeit, veranstaltung) VALUES "
       "(1, 0, 100, 0, 25, 6000, -1)",
       event(5, 1, 3, 100, 0, 0, 5), result(5, 0, 5, 6349, 1)});
  if (!previewtest::havePoppler()) GTEST_SKIP() << "poppler-utils missing";
  kind("Belastungszonentabelle");
  choose("#COM_VEERGEXP_BLZTAB_AUSWAHL", 0);
  std::string pdf = answerFiles("blz.pdf");
  EXPECT_EQ(veergexpBlztab(kExpPdf), 1);
  std::string t = previewtest::pdfText(pdf);
  // Zone 2 at 75 % gives 6000 / 0.75 = 8000, which is 1:20,00. Distances without a best time print
  // as "--", where the CSV has zero times.
  for (const char* s : {"1:00,00", "1:20,00", "1:13,17", "1:08,18", "1:04,52", "BZ 2 (75 %):", "100 F", "50 SB", "--"})
    EXPECT_NE(t.find(s), std::string::npos) << s << "\n" << t;

  kind("Leistungsentwicklung");
  choose("#COM_VEERGEXP_LENTW_AUSWAHL", 0);
  type("#STR_VEERGEXP_LENTW_STEIGERUNG", "3");
  pdf = answerFiles("lentw.pdf");
  EXPECT_EQ(veergexpLentw(kExpPdf), 1);
  t = previewtest::pdfText(pdf);
  // The 100.0 % belongs to a best time with no earlier one to compare it with.
  for (const char* s : {"Auswertung für", "Bestzeit-Steigerung:", "100.0 %", "Bestzeit bei weiteren 3% Steigerung:",
                        "01.06.2024", "Bad M"})
    EXPECT_NE(t.find(s), std::string::npos) << s << "\n" << t;

  kind("Streckenstatistik");
  choose("#COM_VEERGEXP_STRECKEN_SPORTLER", 0);
  choose("#COM_VEERGEXP_STRECKEN_STRECKE", 15);  // 100m Freistil
  pdf = answerFiles("strecken.pdf");
  EXPECT_EQ(veergexpStrecken(kExpPdf), 1);
  t = previewtest::pdfText(pdf);
  // Both changes are gains against the start before: 6350 - 6500 gives "- 0:01,50" and 6349 - 6350
  // gives "- 0:00,01".
  for (const char* s : {"Auswertung für", "100m Freistil", "Änderung", "- 0:01,50", "- 0:00,01"})
    EXPECT_NE(t.find(s), std::string::npos) << s << "\n" << t;
  EXPECT_EQ(t.find("Punkte"), std::string::npos);

  kind("Gesamtstatistik");
  // No groups exist in this test, so index 0 is Anna herself.
  choose("#COM_VEERGEXP_GESAMT_SPORTLER", 0);
  pdf = answerFiles("gesamt.pdf");
  EXPECT_EQ(veergexpGesamt(kExpPdf), 1);
  t = previewtest::pdfText(pdf);
  for (const char* s : {"Starts gesamt", "Anzahl Zeitüberschreitung", "Meier"})
    EXPECT_NE(t.find(s), std::string::npos) << s << "\n" << t;
}

}  // namespace
