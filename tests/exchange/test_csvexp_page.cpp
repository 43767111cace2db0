// CSV export page driven in the main window: columns, ticks, order, file chooser, export and refusals.
#include <cstdlib>

#include "../ui/ui_test.h"
#include "app/modules.h"
#include "csv_test.h"
#include "exchange/csvexp.h"
#include "exchange/csvexp_page.h"
#include "rt/fs.h"
#include "ui/uiRequester.h"

namespace {

using namespace csvtest;

// ---------------------------------------------------------------------------------------------
// The page in the main window

TEST(CsvexpOpen, NoDefinitionNoPage) {
  // The cast picks the pointer form of csvexpOpen, which can be told that there is no definition;
  // a definition can also be moved in, as the next test does.
  EXPECT_EQ(csvexpOpen(static_cast<const CSVEXP_DEFINITION*>(nullptr)), 0);
}

// Runs the page inside the real main window. The helpers take control names and resolve them
// through sysLookup at each call, and events take effect when the queue is pumped.
class CsvexpPage : public uitest::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    // The page keeps its definition outside the fixture, so it is reset before and after each
    // test; otherwise one test could see the columns of another.
    csvexpReset();
    sysRegisterModules();
    prefsDefine();
    prefsValidate();
    // The file chooser is expected to start in this folder; FileChooserFillsTheField compares its
    // startPath with it.
    prefsStr("Letzter Pfad", 1, "/ablage/");
    ASSERT_EQ(uiWindowMainOpen(), 1);
    rt::guiWindowHide(kUiWinMain, false);
    rt::guiWindowResize(kUiWinMain, -1, -1, 900, 700);
    uiContainerShow(-1, 0, -1);
    pump();
  }
  void TearDown() override {
    csvexpReset();
    UiTest::TearDown();
  }
  static std::int64_t g(const char* name) { return sysLookup(name); }

  static void pump() { uitest::pumpPages(); }
  // Returns the message boxes that came up during the click, already answered, so a test can check
  // their texts afterwards.
  static std::vector<uitest::BoxInfo> click(const char* name) { return uitest::clickAnswering(g(name)); }
  static void tickRow(const char* list, int row, bool on) { uitest::tickRow(g(list), row, on); }
  static void selectRow(const char* list, int row) { uitest::selectRow(g(list), row); }
  // The first list column holds the names, so the result is the order of the rows as shown.
  std::vector<std::string> names() { return rt::guiListColumnTexts(g("#LII_CSVEXP_FELDER"), 0); }
  std::string path = rt::sysDataDir() + "liste.csv";
};

TEST_F(CsvexpPage, OpeningShowsTheHeldCopyInPositionOrder) {
  CSVEXP_DEFINITION d = sample();
  // With Name at 2, Punkte still at 1 and Geboren at 0, the rows must read Geboren, Punkte, Name
  // although Columns keeps its old order.
  d.Columns[0].iPosition = 2;  // Name last
  d.Columns[2].iPosition = 0;
  d.Columns[1].iSelected = 0;
  d.zFile = path;
  ASSERT_EQ(csvexpOpen(&d), 1);
  d.Columns.clear();  // the page works on its own copy
  pump();
  EXPECT_EQ(uiContainerStack(3), g("#CON_CSVEXP"));
  EXPECT_EQ(rt::guiGetText(g("#TXT_CSVEXP_SUBJEKT")), "Personenliste");
  EXPECT_EQ(rt::guiGetText(g("#STR_CSVEXP_DATEI")), path);
  EXPECT_EQ(rt::guiGetText(g("#STR_CSVEXP_TRENNZEICHEN")), ";");
  EXPECT_EQ(names(), (std::vector<std::string>{"Geboren", "Punkte", "Name"}));
  const std::int64_t list = g("#LII_CSVEXP_FELDER");
  // The type column shows a word for the pattern, the same one csvexpTypeText gives for kDate.
  EXPECT_EQ(rt::guiGetItemText(list, 0, 2), "Datum");
  EXPECT_EQ(rt::guiGetItemText(list, 1, 1), "Punkte gesamt");
  // The item state is a set of bits, so the tick is masked out; Punkte has none because its
  // iSelected was set to 0.
  EXPECT_EQ(rt::guiGetItemState(list, 1) & rt::kGuiItemChecked, 0u);
  EXPECT_NE(rt::guiGetItemState(list, 2) & rt::kGuiItemChecked, 0u);
  EXPECT_NE(rt::guiGetImage(g("#BIM_CSVEXP_UP")), 0);
  // Pictures are taken on request through the environment variable; no check depends on them.
  if (const char* dir = std::getenv("QUV_TEST_SCREENSHOT_DIR"))
    rt::guiWindowScreenshot(kUiWinMain, std::string(dir) + "/csvexp.png");
  // The definition brought a file name along, so the export is possible without visiting the
  // chooser.
  EXPECT_FALSE(rt::guiDisabled(g("#BUT_CSVEXP_EXPORT")));

  // Handing a definition over without a copy.
  CSVEXP_DEFINITION big = sample();
  big.zSubject = "Vereinsübersicht";
  // Opening again while the page is up replaces the held definition; the rows are back in the
  // order of sample(). After the move, big is not used any more.
  ASSERT_EQ(csvexpOpen(std::move(big)), 1);
  pump();
  EXPECT_EQ(rt::guiGetText(g("#TXT_CSVEXP_SUBJEKT")), "Vereinsübersicht");
  EXPECT_EQ(names(), (std::vector<std::string>{"Name", "Punkte", "Geboren"}));
}

TEST_F(CsvexpPage, ExportWritesTheFileAndGoesBack) {
  CSVEXP_DEFINITION d;
  d.zSubject = "Liste";
  d.zFile = path;
  csvexpAddColumn(&d, "Eins", "", kText, 0, 1);
  csvexpAddColumn(&d, "Zwei", "", kText, 1, 1);
  csvexpAddColumn(&d, "Nr", "", kInteger, 2, 1);
  // The first row is an empty text, "x" and an empty number. It gives ";x;" without quoting and
  // "";"x"; with it, which tells empty texts from empty numbers.
  csvexpAddValue(&d, "Eins", "");
  csvexpAddValue(&d, "Zwei", "x");
  csvexpAddValue(&d, "Nr", "");
  csvexpAddValue(&d, "Eins", "a");
  csvexpAddValue(&d, "Zwei", "b");
  csvexpAddValue(&d, "Nr", "7");
  csvexpOpen(&d);
  pump();
  std::vector<uitest::BoxInfo> boxes = click("#BUT_CSVEXP_EXPORT");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].heading, "Der Dateiexport ist abgeschlossen.");
  EXPECT_EQ(boxes[0].labels, std::vector<std::string>{"OK"});
  EXPECT_EQ(readAll(path), kBom + ";x;\r\na;b;7");
  // A successful export leaves the page by itself, so each further export in this test has to open
  // it again.
  EXPECT_EQ(uiContainerStack(3), kUiStartPage);
  EXPECT_EQ(uiProgressWindow(0), 0);

  // Again with quoting and header; the options stay as the user left them.
  csvexpOpen(&d);
  pump();
  rt::guiSetState(g("#CHE_CSVEXP_STRING"), 1);
  rt::guiSetState(g("#CHE_CSVEXP_HEADLINE"), 1);
  click("#BUT_CSVEXP_EXPORT");
  EXPECT_EQ(readAll(path), kBom + "\"Eins\";\"Zwei\";\"Nr\"\r\n\"\";\"x\";\r\n\"a\";\"b\";7");

  // Appending: CR LF first, no byte order mark, the header again.
  csvexpOpen(&d);
  pump();
  // The options live on across openings: the header box is still ticked, and the quoting box has
  // to be switched off by hand.
  EXPECT_EQ(rt::guiGetState(g("#CHE_CSVEXP_HEADLINE")), 1);
  rt::guiSetState(g("#CHE_CSVEXP_APPEND"), 1);
  rt::guiSetState(g("#CHE_CSVEXP_STRING"), 0);
  click("#BUT_CSVEXP_EXPORT");
  // The old lines keep their quotes; the changed option affects just the appended part.
  EXPECT_EQ(readAll(path), kBom + "\"Eins\";\"Zwei\";\"Nr\"\r\n\"\";\"x\";\r\n\"a\";\"b\";7" +
                               "\r\nEins;Zwei;Nr\r\n;x;\r\na;b;7");
}

TEST_F(CsvexpPage, TicksAndMovesDecideColumnsAndOrder) {
  CSVEXP_DEFINITION d = sample();
  d.zFile = path;
  csvexpAddValue(&d, "Name", "Ute");
  csvexpAddValue(&d, "Punkte", "3");
  csvexpAddValue(&d, "Geboren", "1.1.2000");
  csvexpOpen(&d);
  pump();
  // The row is not selected when its box is ticked off: the tick counts all the same.
  tickRow("#LII_CSVEXP_FELDER", 1, false);
  // Row 2 is Geboren. Moving it up swaps it with the unticked Punkte, and the second click below
  // takes it past Name to the top.
  selectRow("#LII_CSVEXP_FELDER", 2);
  click("#BIM_CSVEXP_UP");
  EXPECT_EQ(names(), (std::vector<std::string>{"Name", "Geboren", "Punkte"}));
  // The selection follows the moved row from 2 to 1; without that the next click would move a
  // different column.
  EXPECT_EQ(rt::guiGetState(g("#LII_CSVEXP_FELDER")), 1);
  EXPECT_EQ(rt::guiGetItemState(g("#LII_CSVEXP_FELDER"), 2) & rt::kGuiItemChecked, 0u);  // kept with Punkte
  click("#BIM_CSVEXP_UP");
  click("#BIM_CSVEXP_UP");  // already at the top: nothing happens
  EXPECT_EQ(names(), (std::vector<std::string>{"Geboren", "Name", "Punkte"}));
  selectRow("#LII_CSVEXP_FELDER", 2);
  click("#BIM_CSVEXP_DOWN");  // at the bottom: nothing happens
  EXPECT_EQ(names(), (std::vector<std::string>{"Geboren", "Name", "Punkte"}));
  rt::guiSetState(g("#CHE_CSVEXP_HEADLINE"), 1);
  click("#BUT_CSVEXP_EXPORT");
  // Punkte is missing from header and data because of its tick, and the rest follows the order of
  // the rows, not that of the definition.
  EXPECT_EQ(readAll(path), kBom + "Geboren;Name\r\n1.1.2000;Ute");
  // Nothing flowed back: the next opening shows the caller's order again.
  csvexpOpen(&d);
  pump();
  EXPECT_EQ(names(), (std::vector<std::string>{"Name", "Punkte", "Geboren"}));
}

TEST_F(CsvexpPage, FileChooserFillsTheFieldAndAnEmptyFieldBlocksTheExport) {
  std::vector<rt::GuiRequest> asked;
  std::string answer = "/ablage/ergebnis.csv";
  // The hook holds both locals by reference, so changing answer later changes the next reply. An
  // empty answer gives a reply without files, which the page takes as cancelled.
  rt::guiSetRequesterHook([&](const rt::GuiRequest& r) {
    asked.push_back(r);
    rt::GuiReply reply;
    if (!answer.empty()) reply.files = {answer};
    return reply;
  });
  CSVEXP_DEFINITION d = sample();
  csvexpOpen(&d);
  pump();
  // sample() names no file, so the export starts out blocked.
  EXPECT_TRUE(rt::guiDisabled(g("#BUT_CSVEXP_EXPORT")));
  click("#BIM_CSVEXP_DATEI");
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].kind, rt::GuiRequestKind::SaveFile);
  EXPECT_EQ(asked[0].title, "QUV - CSV-Datei exportieren");
  EXPECT_EQ(asked[0].startPath, "/ablage/");
  EXPECT_EQ(asked[0].patterns, "CSV-Dateien (*.csv)|*.csv|Alle Dateien|*.*");
  EXPECT_EQ(rt::guiGetText(g("#STR_CSVEXP_DATEI")), "/ablage/ergebnis.csv");
  EXPECT_FALSE(rt::guiDisabled(g("#BUT_CSVEXP_EXPORT")));
  answer.clear();
  click("#BIM_CSVEXP_DATEI");  // cancelled: nothing changes
  EXPECT_EQ(rt::guiGetText(g("#STR_CSVEXP_DATEI")), "/ablage/ergebnis.csv");
  rt::guiSetText(g("#STR_CSVEXP_DATEI"), "");
  // The text was set by the program, so the change event of a typing user is posted by hand; the
  // page handles it during the pump and blocks the button again.
  rt::guiPostEvent(rt::kGuiEventGadget, kUiWinMain, g("#STR_CSVEXP_DATEI"), rt::kGuiTypeChange);
  pump();
  EXPECT_TRUE(rt::guiDisabled(g("#BUT_CSVEXP_EXPORT")));
}

TEST_F(CsvexpPage, RefusedExportTellsWhyAndStaysOnThePage) {
  CSVEXP_DEFINITION d = sample();
  csvexpAddValue(&d, "Name", "x");
  // The folder "fehlt" does not exist, so the file cannot be created and the writer's own message
  // has to reach the box.
  d.zFile = rt::sysDataDir() + "fehlt/liste.csv";
  csvexpOpen(&d);
  pump();
  std::vector<uitest::BoxInfo> boxes = click("#BUT_CSVEXP_EXPORT");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].heading, "Die Datei konnte nicht geöffnet bzw. erzeugt werden.");
  EXPECT_EQ(boxes[0].title, "QUV – Fehler");
  EXPECT_EQ(uiContainerStack(3), g("#CON_CSVEXP"));
  EXPECT_EQ(uiProgressWindow(0), 0);

  // The path is a usable one now, which leaves the empty separator as the one reason for the
  // refusal.
  rt::guiSetText(g("#STR_CSVEXP_DATEI"), path);
  rt::guiSetText(g("#STR_CSVEXP_TRENNZEICHEN"), "");
  boxes = click("#BUT_CSVEXP_EXPORT");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].heading.find("kein Trennzeichen"), std::string::npos);
  // The refusal comes before the file is created, so not even an empty one is left behind.
  EXPECT_FALSE(rt::fsExists(path));
  EXPECT_EQ(uiContainerStack(3), g("#CON_CSVEXP"));
}

}  // namespace
