// CSV export: the definition builders, the writer's bytes and options, and the export page driven
// in the main window.
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "../ui/ui_test.h"
#include "exchange/csvexp.h"
#include "rt/fs.h"
#include "ui/uiRequester.h"

namespace {

const char* const kText = ".*";
const char* const kInteger = R"(\d+)";
const char* const kDate = R"(\d{1,2}\.\d{1,2}\.\d{4})";
const std::string kBom = "\xEF\xBB\xBF";

std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void writeAll(const std::string& path, const std::string& data) {
  std::ofstream out(path, std::ios::binary);
  out << data;
}

// Three columns: name (text), points (integer), born (date).
CSVEXP_DEFINITION sample() {
  CSVEXP_DEFINITION d;
  d.zSubject = "Personenliste";
  csvexpAddColumn(&d, "Name", "Nachname, Vorname", kText, 0, 1);
  csvexpAddColumn(&d, "Punkte", "Punkte gesamt", kInteger, 1, 1);
  csvexpAddColumn(&d, "Geboren", "Geburtsdatum", kDate, 2, 1);
  return d;
}

// ---------------------------------------------------------------------------------------------
// Builders and writer

TEST(CsvexpBuild, AddValueFillsEveryColumnOfThatNameAndNoOther) {
  CSVEXP_DEFINITION d;
  EXPECT_EQ(csvexpAddColumn(&d, "A", "erste", kText, 0, 1), 1);
  EXPECT_EQ(csvexpAddColumn(&d, "B", "zweite", kInteger, 1, 0), 1);
  EXPECT_EQ(csvexpAddColumn(&d, "A", "dritte", kText, 2, 1), 1);
  EXPECT_EQ(csvexpAddValue(&d, "A", "x"), 1);
  EXPECT_EQ(csvexpAddValue(&d, "a", "y"), 1);  // names are compared exactly
  EXPECT_EQ(csvexpAddValue(&d, "fehlt", "z"), 1);
  EXPECT_EQ(d.Columns[0].Values, std::vector<std::string>{"x"});
  EXPECT_TRUE(d.Columns[1].Values.empty());
  EXPECT_EQ(d.Columns[2].Values, std::vector<std::string>{"x"});
  EXPECT_EQ(d.Columns[1].iSelected, 0);
  EXPECT_EQ(csvexpAddColumn(nullptr, "A", "", kText, 0, 1), 0);
  EXPECT_EQ(csvexpOpen(static_cast<const CSVEXP_DEFINITION*>(nullptr)), 0);
}

TEST(CsvexpBuild, TypeTextsOfTheSixPatterns) {
  EXPECT_EQ(csvexpTypeText(".*"), "Zeichenkette");
  EXPECT_EQ(csvexpTypeText(R"(\d+)"), "Ganzzahl");
  EXPECT_EQ(csvexpTypeText(R"(\d+\.?\d*)"), "Kommazahl");
  EXPECT_EQ(csvexpTypeText(kDate), "Datum");
  EXPECT_EQ(csvexpTypeText(R"(\d{1,2}:\d{2})"), "Uhrzeit");
  EXPECT_EQ(csvexpTypeText(R"(\d{0,2}:?\d{1,2}:\d{2},\d{2})"), "Zeit");
  EXPECT_EQ(csvexpTypeText(R"(\D+)"), "");
}

class CsvexpWrite : public testing::Test {
 protected:
  std::string path = rt::sysDataDir() + "export.csv";
};

struct WriteCase {
  const char* what;
  int quote, headline;
  std::string separator;
  std::string expected;  // after the byte order mark
};

TEST_F(CsvexpWrite, BytesOfTheFile) {
  CSVEXP_DEFINITION d = sample();
  for (const char* v : {"Meier, Anna", "Li \"Tiger\"", ""}) csvexpAddValue(&d, "Name", v);
  for (const char* v : {"12", "7", "0"}) csvexpAddValue(&d, "Punkte", v);
  for (const char* v : {"1.2.2010", "", "3.4.2011"}) csvexpAddValue(&d, "Geboren", v);
  const WriteCase cases[] = {
      {"plain", 0, 0, ";", "Meier, Anna;12;1.2.2010\r\n\"Li \"\"Tiger\"\"\";7;\r\n;0;3.4.2011"},
      {"quoted with header", 1, 1, ";",
       "\"Name\";\"Punkte\";\"Geboren\"\r\n\"Meier, Anna\";12;1.2.2010\r\n\"Li "
       "\"\"Tiger\"\"\";7;\r\n\"\";0;3.4.2011"},
      // a value holding the separator is quoted even without the option, so it stays one field
      {"comma", 0, 1, ",",
       "Name,Punkte,Geboren\r\n\"Meier, Anna\",12,1.2.2010\r\n\"Li \"\"Tiger\"\"\",7,\r\n,0,3.4.2011"},
      {"long separator", 0, 0, "; ",
       "Meier, Anna; 12; 1.2.2010\r\n\"Li \"\"Tiger\"\"\"; 7; \r\n; 0; 3.4.2011"},
  };
  for (const WriteCase& c : cases) {
    CSVEXP_OPTIONS o;
    o.zSeparator = c.separator;
    o.iQuoteStrings = c.quote;
    o.iHeadline = c.headline;
    std::string error;
    ASSERT_EQ(csvexpWriteCsv(d, o, path, &error), 1) << c.what << ": " << error;
    EXPECT_EQ(readAll(path), kBom + c.expected) << c.what;
  }
}

TEST_F(CsvexpWrite, LineBreaksInsideValuesAreQuotedAndShortColumnsGiveBareEmptyFields) {
  CSVEXP_DEFINITION d;
  csvexpAddColumn(&d, "Bemerkung", "", kText, 0, 1);
  csvexpAddColumn(&d, "Nr", "", kInteger, 1, 1);
  csvexpAddValue(&d, "Bemerkung", "Zeile 1\r\nZeile 2");
  csvexpAddValue(&d, "Bemerkung", "b");
  csvexpAddValue(&d, "Nr", "1");
  CSVEXP_OPTIONS o;
  o.iQuoteStrings = 1;
  ASSERT_EQ(csvexpWriteCsv(d, o, path), 1);
  EXPECT_EQ(readAll(path), kBom + "\"Zeile 1\r\nZeile 2\";1\r\n\"b\";");
}

TEST_F(CsvexpWrite, OrderFollowsPositionsAndOnlySelectedColumnsAreWritten) {
  CSVEXP_DEFINITION d;
  csvexpAddColumn(&d, "C", "", kText, 2, 1);
  csvexpAddColumn(&d, "A", "", kText, 0, 1);
  csvexpAddColumn(&d, "X", "", kText, 1, 0);
  csvexpAddColumn(&d, "B", "", kText, 1, 1);  // same position as X: order of adding
  for (const char* n : {"A", "B", "C", "X"}) csvexpAddValue(&d, n, std::string("v") + n);
  CSVEXP_OPTIONS o;
  o.iHeadline = 1;
  ASSERT_EQ(csvexpWriteCsv(d, o, path), 1);
  EXPECT_EQ(readAll(path), kBom + "A;B;C\r\nvA;vB;vC");
}

TEST_F(CsvexpWrite, NoTickedColumnGivesAnEmptyTextOrOneEmptyHeaderLine) {
  CSVEXP_DEFINITION d;
  csvexpAddColumn(&d, "A", "", kText, 0, 0);
  csvexpAddValue(&d, "A", "x");
  CSVEXP_OPTIONS o;
  ASSERT_EQ(csvexpWriteCsv(d, o, path), 1);
  EXPECT_EQ(readAll(path), kBom);
  o.iHeadline = 1;
  ASSERT_EQ(csvexpWriteCsv(d, o, path), 1);
  EXPECT_EQ(readAll(path), kBom);
}

TEST_F(CsvexpWrite, AppendKeepsTheOldBytesAndStartsWithALineBreakWithoutMark) {
  writeAll(path, kBom + "alt;1");
  CSVEXP_DEFINITION d = sample();
  csvexpAddValue(&d, "Name", "neu");
  csvexpAddValue(&d, "Punkte", "2");
  csvexpAddValue(&d, "Geboren", "");
  CSVEXP_OPTIONS o;
  o.iAppend = 1;
  o.iHeadline = 1;
  ASSERT_EQ(csvexpWriteCsv(d, o, path), 1);
  EXPECT_EQ(readAll(path), kBom + "alt;1\r\nName;Punkte;Geboren\r\nneu;2;");

  const std::string fresh = rt::sysDataDir() + "neu.csv";  // appending creates a missing file
  ASSERT_EQ(csvexpWriteCsv(d, o, fresh), 1);
  EXPECT_EQ(readAll(fresh), "\r\nName;Punkte;Geboren\r\nneu;2;");
}

TEST_F(CsvexpWrite, RefusalsWriteNothingAndSayWhy) {
  writeAll(path, "unverändert");
  CSVEXP_DEFINITION d = sample();
  csvexpAddValue(&d, "Name", "x");
  CSVEXP_OPTIONS o;
  o.zSeparator = "";
  std::string error;
  EXPECT_EQ(csvexpWriteCsv(d, o, path, &error), 0);
  EXPECT_NE(error.find("Trennzeichen"), std::string::npos);
  EXPECT_EQ(readAll(path), "unverändert");

  o.zSeparator = ";";
  for (const std::string& bad : {std::string(), rt::sysDataDir() + "fehlt/x.csv", rt::sysDataDir()}) {
    error.clear();
    EXPECT_EQ(csvexpWriteCsv(d, o, bad, &error), 0) << bad;
    EXPECT_EQ(error, "Die Datei konnte nicht geöffnet bzw. erzeugt werden.") << bad;
  }
}

// ---------------------------------------------------------------------------------------------
// The page in the main window

class CsvexpPage : public uitest::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    csvexpReset();
    sysRegisterModules();
    prefsDefine();
    prefsValidate();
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

  // Delivers the program's pending events to the page on top, as the main loop does, until none
  // is left; any message box is answered with its first button and recorded.
  void pump() {
    constexpr long long kEnd = 0x10000 + 4711;
    for (int round = 0; round < 20; ++round) {
      rt::guiPostEvent(kEnd, kUiWinMain, 0);
      int handled = 0;
      for (;;) {
        UI_EVENT* e = uiEventWait();
        if (e->ev == kEnd) {
          uiEventFree(e);
          break;
        }
        uiEventDispatch(e);
        uiEventFree(e);
        ++handled;
      }
      if (handled == 0) break;
    }
  }
  // Clicks a control as the user would (it must be enabled) and answers the boxes it shows.
  std::vector<uitest::BoxInfo> click(const char* name) {
    std::vector<uitest::BoxInfo> boxes;
    EXPECT_FALSE(rt::guiDisabled(g(name))) << name;
    bool waitingClose = false;
    uitest::Script script;
    script.add([&] {
      if (waitingClose) {
        waitingClose = uitest::boxOpen();
      } else if (uitest::boxOpen()) {
        boxes.push_back(uitest::readBox());
        uitest::clickBox(1);
        waitingClose = true;
      }
      return false;
    });
    script.start();
    rt::guiPostEvent(rt::kGuiEventGadget, kUiWinMain, g(name), rt::kGuiTypeLeftClick);
    pump();
    return boxes;
  }
  void tickRow(const char* list, int row, bool on) {
    rt::guiSetItemState(g(list), row, on ? rt::kGuiItemChecked : 0);
    rt::guiPostEvent(rt::kGuiEventGadget, kUiWinMain, g(list), rt::kGuiTypeChange);
    pump();
  }
  void selectRow(const char* list, int row) {
    rt::guiSetState(g(list), row);
    rt::guiPostEvent(rt::kGuiEventGadget, kUiWinMain, g(list), rt::kGuiTypeChange);
    pump();
  }
  std::vector<std::string> names() { return rt::guiListColumnTexts(g("#LII_CSVEXP_FELDER"), 0); }
  std::string path = rt::sysDataDir() + "liste.csv";
};

TEST_F(CsvexpPage, OpeningShowsTheHeldCopyInPositionOrder) {
  CSVEXP_DEFINITION d = sample();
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
  EXPECT_EQ(rt::guiGetItemText(list, 0, 2), "Datum");
  EXPECT_EQ(rt::guiGetItemText(list, 1, 1), "Punkte gesamt");
  EXPECT_EQ(rt::guiGetItemState(list, 1) & rt::kGuiItemChecked, 0u);
  EXPECT_NE(rt::guiGetItemState(list, 2) & rt::kGuiItemChecked, 0u);
  EXPECT_NE(rt::guiGetImage(g("#BIM_CSVEXP_UP")), 0);
  if (const char* dir = std::getenv("QUV_TEST_SCREENSHOT_DIR"))
    rt::guiWindowScreenshot(kUiWinMain, std::string(dir) + "/csvexp.png");
  EXPECT_FALSE(rt::guiDisabled(g("#BUT_CSVEXP_EXPORT")));

  // Handing a definition over without a copy.
  CSVEXP_DEFINITION big = sample();
  big.zSubject = "Vereinsübersicht";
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
  EXPECT_EQ(rt::guiGetState(g("#CHE_CSVEXP_HEADLINE")), 1);
  rt::guiSetState(g("#CHE_CSVEXP_APPEND"), 1);
  rt::guiSetState(g("#CHE_CSVEXP_STRING"), 0);
  click("#BUT_CSVEXP_EXPORT");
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
  selectRow("#LII_CSVEXP_FELDER", 2);
  click("#BIM_CSVEXP_UP");
  EXPECT_EQ(names(), (std::vector<std::string>{"Name", "Geboren", "Punkte"}));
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
  EXPECT_EQ(readAll(path), kBom + "Geboren;Name\r\n1.1.2000;Ute");
  // Nothing flowed back: the next opening shows the caller's order again.
  csvexpOpen(&d);
  pump();
  EXPECT_EQ(names(), (std::vector<std::string>{"Name", "Punkte", "Geboren"}));
}

TEST_F(CsvexpPage, FileChooserFillsTheFieldAndAnEmptyFieldBlocksTheExport) {
  std::vector<rt::GuiRequest> asked;
  std::string answer = "/ablage/ergebnis.csv";
  rt::guiSetRequesterHook([&](const rt::GuiRequest& r) {
    asked.push_back(r);
    rt::GuiReply reply;
    if (!answer.empty()) reply.files = {answer};
    return reply;
  });
  CSVEXP_DEFINITION d = sample();
  csvexpOpen(&d);
  pump();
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
  rt::guiPostEvent(rt::kGuiEventGadget, kUiWinMain, g("#STR_CSVEXP_DATEI"), rt::kGuiTypeChange);
  pump();
  EXPECT_TRUE(rt::guiDisabled(g("#BUT_CSVEXP_EXPORT")));
}

TEST_F(CsvexpPage, RefusedExportTellsWhyAndStaysOnThePage) {
  CSVEXP_DEFINITION d = sample();
  csvexpAddValue(&d, "Name", "x");
  d.zFile = rt::sysDataDir() + "fehlt/liste.csv";
  csvexpOpen(&d);
  pump();
  std::vector<uitest::BoxInfo> boxes = click("#BUT_CSVEXP_EXPORT");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].heading, "Die Datei konnte nicht geöffnet bzw. erzeugt werden.");
  EXPECT_EQ(boxes[0].title, "QUV – Fehler");
  EXPECT_EQ(uiContainerStack(3), g("#CON_CSVEXP"));
  EXPECT_EQ(uiProgressWindow(0), 0);

  rt::guiSetText(g("#STR_CSVEXP_DATEI"), path);
  rt::guiSetText(g("#STR_CSVEXP_TRENNZEICHEN"), "");
  boxes = click("#BUT_CSVEXP_EXPORT");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].heading.find("kein Trennzeichen"), std::string::npos);
  EXPECT_FALSE(rt::fsExists(path));
  EXPECT_EQ(uiContainerStack(3), g("#CON_CSVEXP"));
}

}  // namespace
