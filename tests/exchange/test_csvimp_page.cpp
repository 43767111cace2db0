// CSV import page driven in the main window: reading, line range, assignment, checks, corrections and
// the hand-over.
#include <cstdlib>

#include "../ui/ui_test.h"
#include "app/modules.h"
#include "csv_test.h"
#include "exchange/csvimp.h"
#include "exchange/csvimp_page.h"
#include "rt/fs.h"

namespace {

using namespace csvtest;
// A std::string, so that file names can be appended with +.
const std::string kData = kCsvData;

// ---------------------------------------------------------------------------------------------
// The page in the main window

std::vector<std::map<std::string, std::string>> gResult;
// The completion is a free function without access to the fixture, so it leaves what it saw in
// these globals; SetUp puts them back before each test.
int gCompletions = 0;
// The page shown at the moment of the hand-over; -1 means that no completion has run yet.
std::int64_t gPageAtCompletion = -1;

int completion(CSVIMP_DEFINITION* definition) {
  ++gCompletions;
  // Copied during the call, so the checks do not depend on how long the definition lives
  // afterwards.
  gResult = definition->Result;
  gPageAtCompletion = uiContainerStack(3);
  return 1;
}

// The columns of a base-time import.
CSVIMP_DEFINITION baseTimes() {
  // The arguments are position, name, description, type text, pattern and the required flag. The
  // two date columns at the end are optional. The names are the keys of the result rows, and the
  // pattern must match a field as a whole.
  CSVIMP_DEFINITION d;
  d.zSubject = "Zeitpunkttabellenwerte";
  csvimpAddColumn(&d, 0, "Alter von", "Untere Altersgrenze", "Ganzzahl", R"(\d+)", 1);
  csvimpAddColumn(&d, 1, "Alter bis", "Obere Altersgrenze", "Ganzzahl", R"(\d+)", 1);
  csvimpAddColumn(&d, 2, "Basiszeit", "Basiszeit", "Zeit", R"(\d{0,2}:?\d{1,2}:\d{2},\d{2})", 1);
  csvimpAddColumn(&d, 3, "Bahnlänge", "Referenzbahnlänge", "Ganzzahl", "(0|25|50)", 1);
  csvimpAddColumn(&d, 4, "Distanz", "Schwimmdistanz", "Ganzzahl", R"(\d+)", 1);
  csvimpAddColumn(&d, 5, "Schwimmart", "Schwimmart", "Zeichenkette", ".*", 1);
  csvimpAddColumn(&d, 6, "Geschlecht", "Geschlecht", "Zeichenkette", "(M|W)", 1);
  csvimpAddColumn(&d, 7, "Gültigkeit von", "erster Tag", "Datum", kDatePattern, 0);
  csvimpAddColumn(&d, 8, "Gültigkeit bis", "letzter Tag", "Datum", kDatePattern, 0);
  return d;
}

// Drives the page in the real main window, with the file chooser replaced by a hook that answers
// with a preset path. The usual course is openAndRead, ticks in the two column lists, the check
// button, corrections and then the import button.
class CsvimpPage : public uitest::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    csvimpReset();
    // The globals outlive a fixture object, so results of an earlier test are cleared here.
    gResult.clear();
    gCompletions = 0;
    gPageAtCompletion = -1;
    sysRegisterModules();
    prefsDefine();
    prefsValidate();
    prefsStr("Letzter Pfad", 1, "/ablage/");
    ASSERT_EQ(uiWindowMainOpen(), 1);
    rt::guiWindowHide(kUiWinMain, false);
    rt::guiWindowResize(kUiWinMain, -1, -1, 1000, 720);
    uiContainerShow(-1, 0, -1);
    pump();
    // The hook uses members of this fixture: asked records the requests for later checks, and
    // answer is read at the time of the request. An empty answer stands for a cancelled chooser.
    rt::guiSetRequesterHook([this](const rt::GuiRequest& r) {
      asked.push_back(r);
      rt::GuiReply reply;
      if (!answer.empty()) reply.files = {answer};
      return reply;
    });
  }
  void TearDown() override {
    csvimpReset();
    UiTest::TearDown();
  }
  static std::int64_t g(const char* name) { return sysLookup(name); }

  static void pump() { uitest::pumpPages(); }
  static std::vector<uitest::BoxInfo> click(const char* name) { return uitest::clickAnswering(g(name)); }
  static void tickRow(const char* list, int row, bool on) { uitest::tickRow(g(list), row, on); }
  static void selectRow(const char* list, int row) { uitest::selectRow(g(list), row); }
  bool ticked(const char* list, int row) {
    return (rt::guiGetItemState(g(list), row) & rt::kGuiItemChecked) != 0;
  }
  Fields column(const char* list, int c) { return rt::guiListColumnTexts(g(list), c); }
  // Opens the page, chooses the file through the requester and reads it.
  std::vector<uitest::BoxInfo> openAndRead(const CSVIMP_DEFINITION& def, const std::string& file, bool header,
                                           const std::string& from = "", const std::string& to = "") {
    // csvimpOpen takes a pointer it may write through, so it gets a copy. That copy ends with this
    // function while the tests go on using the page, which therefore must hold its own.
    CSVIMP_DEFINITION copy = def;
    EXPECT_EQ(csvimpOpen(&copy, &completion), 1);
    pump();
    // Header option and line range are set before loading, because reading decides with them which
    // lines are included. An empty text leaves that end of the range open.
    rt::guiSetState(g("#CHE_CSVIMP_OPTHEADLINE"), header ? 1 : 0);
    rt::guiSetText(g("#STR_CSVIMP_OPTLINEVON"), from);
    rt::guiSetText(g("#STR_CSVIMP_OPTLINEBIS"), to);
    answer = file;
    // The chooser fills the file field, which the load button needs; boxes from this click are
    // dropped and just those of the loading are returned.
    click("#BIM_CSVIMP_DATEI");
    return click("#BUT_CSVIMP_LADEN");
  }
  // Ticks the import rows that are not ticked yet (the optional columns), so that every pair
  // is assigned.
  void tickAllImportColumns() {
    // For baseTimes() this affects the rows 7 and 8, the optional date columns; required columns
    // are ticked from the start.
    for (int r = 0; r < rt::guiCountItems(g("#LII_CSVIMP_IMPSPALTEN")); ++r)
      if (!ticked("#LII_CSVIMP_IMPSPALTEN", r)) tickRow("#LII_CSVIMP_IMPSPALTEN", r, true);
  }
  const std::vector<CSVIMP_LINE>& lines() { return csvimpWorkingCopy()->Lines; }
  // The line numbers as texts, so that a range can be compared with a plain list such as 3, 4, 5.
  Fields included() {
    Fields out;
    for (const CSVIMP_LINE& l : lines())
      if (l.iIncluded) out.push_back(std::to_string(l.iNumber));
    return out;
  }

  std::vector<rt::GuiRequest> asked;
  std::string answer;
};

TEST_F(CsvimpPage, SpreadsheetFileIsCheckedCorrectedAndHandedOver) {
  openAndRead(baseTimes(), kData + "tabellenkalkulation.csv", true);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].kind, rt::GuiRequestKind::OpenFile);
  EXPECT_EQ(asked[0].title, "QUV - CSV-Datei importieren");
  EXPECT_EQ(asked[0].startPath, "/ablage/");
  EXPECT_EQ(asked[0].patterns, "CSV-Dateien (*.csv)|*.csv|Alle Dateien|*.*");
  EXPECT_EQ(rt::guiGetText(g("#TXT_CSVIMP_SUBJEKT")), "Zeitpunkttabellenwerte");

  // The file columns: names from the header line (delimiters gone), examples from line 2.
  EXPECT_EQ(column("#LII_CSVIMP_DATSPALTEN", 1),
            (Fields{"Alter von", "Alter bis", "Basiszeit", "Bahnlänge", "Distanz", "Schwimmart", "Geschlecht",
                    "Gültigkeit von", "Gültigkeit bis"}));
  EXPECT_EQ(column("#LII_CSVIMP_DATSPALTEN", 2)[7], "1.1.2026");
  // The separator stands inside a quoted field here and must not split it, or the later values of
  // this line would shift by one column.
  EXPECT_EQ(lines()[2].Values[5], "Freistil; Beine");
  EXPECT_EQ(lines()[3].Values[5], "Lagen \"kurz\"");
  EXPECT_EQ(included(), (Fields{"2", "3", "4", "5", "6"}));
  // Reading alone does not release the import; the check has to run first.
  EXPECT_TRUE(rt::guiDisabled(g("#BUT_CSVIMP_IMPORT")));

  if (const char* dir = std::getenv("QUV_TEST_SCREENSHOT_DIR"))
    rt::guiWindowScreenshot(kUiWinMain, std::string(dir) + "/csvimp-zuordnung.png");

  tickAllImportColumns();
  std::vector<uitest::BoxInfo> boxes = click("#BUT_CSVIMP_VALID");
  // Nine ticked file columns face nine ticked import columns, so there is no mismatch to warn
  // about.
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(rt::guiGetState(g("#PAN_CSVIMP")), 2);
  EXPECT_EQ(csvimpWorkingCopy()->Assignment.size(), 9u);
  if (const char* dir = std::getenv("QUV_TEST_SCREENSHOT_DIR"))
    rt::guiWindowScreenshot(kUiWinMain, std::string(dir) + "/csvimp-kontrolle.png");

  // Line 3 has the course "250", which "(0|25|50)" refuses as a whole.
  const char* lineList = "#LII_CSVIMP_CHECKLINES";
  EXPECT_EQ(column(lineList, 0), (Fields{"1", "2", "3", "4", "5", "6"}));
  EXPECT_EQ(column(lineList, 1),
            (Fields{"vom Import ausgeschlossen", "Import möglich", "Fehler verhindert Import",
                    "Import möglich", "Import möglich", "Import möglich"}));
  // Red marks a line with an error, green one that can be imported and grey one that is excluded.
  EXPECT_EQ(rt::guiGetItemColor(g(lineList), 2, rt::kGuiColorFront, 0), rt::guiRgb(201, 36, 36));
  EXPECT_EQ(rt::guiGetItemColor(g(lineList), 1, rt::kGuiColorFront, 0), rt::guiRgb(85, 144, 66));
  EXPECT_EQ(rt::guiGetItemColor(g(lineList), 0, rt::kGuiColorFront, 0), rt::guiRgb(120, 120, 120));
  // A line with an error loses its tick, while an importable one has it without any action of the
  // user.
  EXPECT_FALSE(ticked(lineList, 2));
  EXPECT_TRUE(ticked(lineList, 3));
  // Counts the lines with problems; the wording stays the same for 1.
  EXPECT_EQ(rt::guiGetText(g("#TXT_CSVIMP_CHECKSTATUS")), "Status: 1 Probleme für Datenimport gefunden");
  EXPECT_TRUE(rt::guiDisabled(g("#BUT_CSVIMP_IMPORT")));

  // The fields of line 3; the course is red with the message.
  selectRow(lineList, 2);
  const char* fieldList = "#LII_CSVIMP_CHECKCOLS";
  ASSERT_EQ(rt::guiCountItems(g(fieldList)), 9);
  EXPECT_EQ(column(fieldList, 1)[3], "250");
  EXPECT_EQ(column(fieldList, 2)[3], "Bahnlänge");
  EXPECT_EQ(column(fieldList, 5)[3], "Widerspruch zum Gültigkeitspattern");
  // Fields that match their pattern have an empty message, so the text appears just beside the
  // wrong value.
  EXPECT_EQ(column(fieldList, 5)[2], "");
  EXPECT_EQ(rt::guiGetItemColor(g(fieldList), 3, rt::kGuiColorFront, 0), rt::guiRgb(201, 36, 36));
  // Editing needs a selected field; selecting one copies its value into the edit field, as checked
  // below.
  EXPECT_TRUE(rt::guiDisabled(g("#BUT_CSVIMP_CHECKCOLSEDIT")));
  selectRow(fieldList, 3);
  EXPECT_EQ(rt::guiGetText(g("#STR_CSVIMP_CHECKCOLSEDIT")), "250");
  rt::guiSetText(g("#STR_CSVIMP_CHECKCOLSEDIT"), "25");
  click("#BUT_CSVIMP_CHECKCOLSEDIT");
  // Taking over the new value checks the line again: text, tick and problem count change without
  // another click on the check button.
  EXPECT_EQ(column(lineList, 1)[2], "Import möglich");
  EXPECT_TRUE(ticked(lineList, 2));
  EXPECT_EQ(rt::guiGetText(g("#TXT_CSVIMP_CHECKSTATUS")), "Status: 0 Probleme für Datenimport gefunden");
  // The correction empties the field list, so the line has to be selected again before a further
  // correction.
  EXPECT_EQ(rt::guiCountItems(g(fieldList)), 0);

  // Line 5 is left out by the user; the others go to the completion in list order.
  tickRow(lineList, 4, false);
  tickRow(lineList, 0, true);  // ticking a line that cannot be imported has no effect
  click("#BUT_CSVIMP_IMPORT");
  EXPECT_EQ(gCompletions, 1);
  // The page had already been left when the completion ran, so a completion meets the start page
  // and not the import page.
  EXPECT_EQ(gPageAtCompletion, kUiStartPage);
  ASSERT_EQ(gResult.size(), 4u);
  EXPECT_EQ(gResult[0].at("Alter von"), "10");
  EXPECT_EQ(gResult[0].at("Gültigkeit bis"), "31.12.2026");
  EXPECT_EQ(gResult[1].at("Bahnlänge"), "25");
  EXPECT_EQ(gResult[1].at("Schwimmart"), "Freistil; Beine");
  EXPECT_EQ(gResult[2].at("Geschlecht"), "w");  // case is ignored
  EXPECT_EQ(gResult[2].at("Gültigkeit bis"), "");
  // Line 6 has no date fields at all: empty texts, allowed as the columns are optional.
  EXPECT_EQ(gResult[3].at("Alter von"), "19");
  EXPECT_EQ(gResult[3].at("Gültigkeit von"), "");
  // Missing fields still get their key, so at() finds all nine names even in a short line.
  EXPECT_EQ(gResult[3].size(), 9u);
}

TEST_F(CsvimpPage, LineRangeCountsLinesAsTheUserDoes) {
  const std::string file = rt::sysDataDir() + "zehn.csv";
  std::string text;
  // Each line holds its own number, which makes the text and the expected numbers easy to compare.
  for (int i = 1; i <= 12; ++i) text += std::to_string(i) + "\r\n";
  writeAll(file, text);
  struct Case {
    bool header;
    const char* from;
    const char* to;
    Fields expected;
  } cases[] = {
      {false, "", "", {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12"}},
      {true, "", "", {"2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12"}},
      {false, "3", "5", {"3", "4", "5"}},
      {true, "1", "2", {"2"}},
      {true, "3", "0", {"3", "4", "5", "6", "7", "8", "9", "10", "11", "12"}},
      {false, "8", "4", {}},
  };
  CSVIMP_DEFINITION d;
  csvimpAddColumn(&d, 0, "Nr", "", "Ganzzahl", R"(\d+)", 1);
  // Every round opens the page anew and sets all three options, since they would otherwise stay
  // from the round before.
  for (const Case& c : cases) {
    openAndRead(d, file, c.header, c.from, c.to);
    EXPECT_EQ(included(), c.expected) << c.header << " " << c.from << "-" << c.to;
  }
}

TEST_F(CsvimpPage, UnassignedFieldsAndMissingFieldsOfRequiredColumns) {
  const std::string file = rt::sysDataDir() + "kurz.csv";
  writeAll(file, "Name;Ort;Alter\r\nAnna;Bonn;12\r\nBen;Köln\r\nCarla;Jena;x13\r\n");
  CSVIMP_DEFINITION d;
  csvimpAddColumn(&d, 0, "Name", "", "Zeichenkette", ".*", 1);
  csvimpAddColumn(&d, 1, "Alter", "", "Ganzzahl", R"(\d+)", 1);
  openAndRead(d, file, true);
  // The file column "Ort" is not wanted: unticked it moves below the others and turns grey.
  tickRow("#LII_CSVIMP_DATSPALTEN", 1, false);
  EXPECT_EQ(column("#LII_CSVIMP_DATSPALTEN", 1), (Fields{"Name", "Alter", "Ort"}));
  EXPECT_FALSE(ticked("#LII_CSVIMP_DATSPALTEN", 2));
  EXPECT_EQ(rt::guiGetItemColor(g("#LII_CSVIMP_DATSPALTEN"), 2, rt::kGuiColorFront, 0),
            rt::guiRgb(120, 120, 120));
  tickRow("#LII_CSVIMP_DATSPALTEN", 2, true);  // back among the ticked ones in number order
  EXPECT_EQ(column("#LII_CSVIMP_DATSPALTEN", 1), (Fields{"Name", "Ort", "Alter"}));
  // Columns are paired row by row among the two lists. With "Ort" out of the way, Name meets Name
  // and Alter meets Alter.
  tickRow("#LII_CSVIMP_DATSPALTEN", 1, false);

  click("#BUT_CSVIMP_VALID");
  // The assignment maps the wanted name to the number of the file column, counted from 1. Alter is
  // 3 although it stands in the second row.
  EXPECT_EQ(csvimpWorkingCopy()->Assignment,
            (std::map<std::string, std::int64_t>{{"Alter", 3}, {"Name", 1}}));
  // "Ben" lacks the age: an empty text, which "\d+" refuses; "x13" contains digits but is no number.
  EXPECT_EQ(column("#LII_CSVIMP_CHECKLINES", 1),
            (Fields{"vom Import ausgeschlossen", "Import möglich", "Fehler verhindert Import",
                    "Fehler verhindert Import"}));
  EXPECT_EQ(rt::guiGetText(g("#TXT_CSVIMP_CHECKSTATUS")), "Status: 2 Probleme für Datenimport gefunden");
  selectRow("#LII_CSVIMP_CHECKLINES", 2);
  // Only assigned fields, numbered as shown.
  EXPECT_EQ(column("#LII_CSVIMP_CHECKCOLS", 0), (Fields{"1", "2"}));
  // The field list leaves out "Ort", so row 1 is the age, which is the third field in the file.
  EXPECT_EQ(column("#LII_CSVIMP_CHECKCOLS", 2), (Fields{"Name", "Alter"}));
  EXPECT_EQ(column("#LII_CSVIMP_CHECKCOLS", 1), (Fields{"Ben", ""}));
  selectRow("#LII_CSVIMP_CHECKCOLS", 1);
  rt::guiSetText(g("#STR_CSVIMP_CHECKCOLSEDIT"), "30");
  click("#BUT_CSVIMP_CHECKCOLSEDIT");
  EXPECT_EQ(rt::guiGetText(g("#TXT_CSVIMP_CHECKSTATUS")), "Status: 1 Probleme für Datenimport gefunden");
  // Problem lines block the import, even when unticked.
  EXPECT_TRUE(rt::guiDisabled(g("#BUT_CSVIMP_IMPORT")));
  // Both lists are selected anew, as the correction before has emptied the field list.
  selectRow("#LII_CSVIMP_CHECKLINES", 3);
  selectRow("#LII_CSVIMP_CHECKCOLS", 1);
  rt::guiSetText(g("#STR_CSVIMP_CHECKCOLSEDIT"), "13");
  click("#BUT_CSVIMP_CHECKCOLSEDIT");
  click("#BUT_CSVIMP_IMPORT");
  ASSERT_EQ(gResult.size(), 3u);
  // The result holds the assigned columns alone, with the corrected age; "Ort" does not appear as
  // a key.
  EXPECT_EQ(gResult[1], (std::map<std::string, std::string>{{"Name", "Ben"}, {"Alter", "30"}}));
  EXPECT_EQ(gResult[2].at("Alter"), "13");
}

TEST_F(CsvimpPage, MismatchedTicksAndUnassignedRequiredColumnsAreReported) {
  const std::string file = rt::sysDataDir() + "drei.csv";
  writeAll(file, "1;2;3\r\n");
  CSVIMP_DEFINITION d;
  // The rows pair up as A with 1, B with 2 and C with 3. A is ticked on both sides, B and C just
  // in the file list, and the required D has no partner.
  csvimpAddColumn(&d, 0, "A", "", "Ganzzahl", R"(\d+)", 1);
  csvimpAddColumn(&d, 1, "B", "", "Ganzzahl", R"(\d+)", 0);
  csvimpAddColumn(&d, 2, "C", "", "Ganzzahl", R"(\d+)", 0);
  csvimpAddColumn(&d, 3, "D", "", "Ganzzahl", R"(\d+)", 1);
  openAndRead(d, file, false);
  // File column 2 is ticked, import column B is not; D has no file column left.
  std::vector<uitest::BoxInfo> boxes = click("#BUT_CSVIMP_VALID");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].heading, "DSV-Datenimport – Warnung");
  // The rows in these texts count from 0: "Zeile 1" is the pair of B and file column 2, "Zeile 2"
  // that of C and 3.
  EXPECT_NE(
      boxes[0].list.find("Zeile 1: Spaltenimportstatus nicht übereinstimmend, beide wurden deaktiviert."),
      std::string::npos);
  EXPECT_NE(boxes[0].list.find("Zeile 2: Spaltenimportstatus"), std::string::npos);
  EXPECT_NE(boxes[0].list.find("Nicht alle zum Import erforderlichen Felder"), std::string::npos);
  // A required column without a file column is unticked as well, and the box names the lack of
  // required fields separately.
  EXPECT_FALSE(ticked("#LII_CSVIMP_IMPSPALTEN", 3));
  EXPECT_EQ(csvimpWorkingCopy()->Assignment, (std::map<std::string, std::int64_t>{{"A", 1}}));
  // The repaired file columns moved below the ticked one.
  EXPECT_EQ(column("#LII_CSVIMP_DATSPALTEN", 0), (Fields{"1", "2", "3"}));
  EXPECT_FALSE(ticked("#LII_CSVIMP_DATSPALTEN", 1));
}

TEST_F(CsvimpPage, ImportColumnsMoveWithTheirTicks) {
  CSVIMP_DEFINITION d;
  csvimpAddColumn(&d, 0, "A", "", "Ganzzahl", R"(\d+)", 1);
  csvimpAddColumn(&d, 1, "B", "", "Ganzzahl", R"(\d+)", 0);
  csvimpAddColumn(&d, 2, "C", "", "Ganzzahl", R"(\d+)", 0);
  // No file is read here: the wanted columns are listed as soon as the page opens.
  csvimpOpen(&d, &completion);
  pump();
  const char* list = "#LII_CSVIMP_IMPSPALTEN";
  // The second list column tells whether a column is required, which also decides its first tick.
  EXPECT_EQ(column(list, 1), (Fields{"ja", "nein", "nein"}));
  // Nothing is selected yet, so there is no row to move.
  EXPECT_TRUE(rt::guiDisabled(g("#BIM_CSVIMP_IMPSPALTENUP")));
  tickRow(list, 2, true);
  selectRow(list, 2);
  EXPECT_TRUE(rt::guiDisabled(g("#BIM_CSVIMP_IMPSPALTENDOWN")));
  // C goes from row 2 to row 0 in two steps: A, C, B and then C, A, B. Its tick goes with it, so
  // B, never ticked, ends up in row 2.
  click("#BIM_CSVIMP_IMPSPALTENUP");
  click("#BIM_CSVIMP_IMPSPALTENUP");
  EXPECT_EQ(column(list, 0), (Fields{"C", "A", "B"}));
  EXPECT_TRUE(ticked(list, 0));
  EXPECT_TRUE(ticked(list, 1));
  EXPECT_FALSE(ticked(list, 2));
  // The selection moves along with C, and the buttons follow it: at the top, up is blocked and
  // down is free.
  EXPECT_EQ(rt::guiGetState(g(list)), 0);
  EXPECT_TRUE(rt::guiDisabled(g("#BIM_CSVIMP_IMPSPALTENUP")));
  EXPECT_FALSE(rt::guiDisabled(g("#BIM_CSVIMP_IMPSPALTENDOWN")));
}

TEST_F(CsvimpPage, UnreadableFileSaysSoAndLosesNothing) {
  CSVIMP_DEFINITION d;
  csvimpAddColumn(&d, 0, "A", "", "Ganzzahl", R"(\d+)", 1);
  std::vector<uitest::BoxInfo> boxes = openAndRead(d, rt::sysDataDir() + "fehlt.csv", false);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].title, "QUV – Fehler");
  EXPECT_NE(boxes[0].heading.find("konnte nicht gelesen werden"), std::string::npos);
  // A failed reading leaves no lines and no file columns, but the page stays open with its wanted
  // columns, so another file can be chosen.
  EXPECT_TRUE(lines().empty());
  EXPECT_EQ(rt::guiCountItems(g("#LII_CSVIMP_DATSPALTEN")), 0);
  EXPECT_EQ(rt::guiCountItems(g("#LII_CSVIMP_IMPSPALTEN")), 1);  // the wanted columns stay
  EXPECT_EQ(uiContainerStack(3), g("#CON_CSVIMP"));

  boxes = openAndRead(d, kData + "windows1252.csv", true);
  // This box is a warning and not an error: the file is read all the same, and its umlauts arrive
  // correctly in the example column.
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].title, "QUV – Warnung");
  EXPECT_EQ(column("#LII_CSVIMP_DATSPALTEN", 2), (Fields{"Jürgen", "Köln"}));
}

TEST_F(CsvimpPage, NothingImportableHandsOverAnEmptyResultAndReopeningResets) {
  const std::string file = rt::sysDataDir() + "zwei.csv";
  writeAll(file, "1\r\n2\r\n");
  CSVIMP_DEFINITION d;
  csvimpAddColumn(&d, 0, "A", "", "Ganzzahl", R"(\d+)", 1);
  // Set before the page is opened, to show at the end that opening does not reset the separator.
  // The lines have a single field, so it does not affect the reading.
  rt::guiSetText(sysLookup("#STR_CSVIMP_OPTSEPCOL"), ",");
  openAndRead(d, file, false, "5");
  click("#BUT_CSVIMP_VALID");
  EXPECT_EQ(column("#LII_CSVIMP_CHECKLINES", 1),
            (Fields{"vom Import ausgeschlossen", "vom Import ausgeschlossen"}));
  // Excluded lines are no problems, so the import is allowed. The completion runs even with
  // nothing to hand over, and the caller gets an empty result.
  click("#BUT_CSVIMP_IMPORT");
  EXPECT_EQ(gCompletions, 1);
  EXPECT_TRUE(gResult.empty());

  csvimpOpen(&d, &completion);
  pump();
  EXPECT_EQ(rt::guiGetText(g("#STR_CSVIMP_DATEI")), "");
  EXPECT_EQ(rt::guiCountItems(g("#LII_CSVIMP_CHECKLINES")), 0);
  // Back on the first panel, with file field and lists emptied; loading is blocked until a file is
  // named again.
  EXPECT_EQ(rt::guiGetState(g("#PAN_CSVIMP")), 0);
  EXPECT_TRUE(rt::guiDisabled(g("#BUT_CSVIMP_LADEN")));
  EXPECT_EQ(rt::guiGetText(g("#STR_CSVIMP_OPTSEPCOL")), ",");  // the options stay
  EXPECT_TRUE(csvimpWorkingCopy()->Lines.empty());
}

TEST_F(CsvimpPage, FileColumnsFromNumberHundredOnKeepTheirTicks) {
  const std::string file = rt::sysDataDir() + "breit.csv";
  std::string line;
  // Builds "1;2;3" and so on up to 120, so that each example value equals its column number.
  for (int k = 1; k <= 120; ++k) line += (k > 1 ? ";" : "") + std::to_string(k);
  writeAll(file, line + "\r\n");
  CSVIMP_DEFINITION d;
  csvimpAddColumn(&d, 0, "A", "", "Ganzzahl", R"(\d+)", 1);
  openAndRead(d, file, false);
  // Row 4 is column 5, which moves to the end. The columns after it move up by one row, so 101 is
  // found at row 99 and 120 at row 118.
  tickRow("#LII_CSVIMP_DATSPALTEN", 4, false);
  const char* list = "#LII_CSVIMP_DATSPALTEN";
  ASSERT_EQ(rt::guiCountItems(g(list)), 120);
  Fields numbers = column(list, 0);
  EXPECT_EQ(numbers[4], "6");
  EXPECT_EQ(numbers[99], "101");
  EXPECT_EQ(numbers[118], "120");
  EXPECT_EQ(numbers[119], "5");
  // The order has to be numeric: compared as texts, "101" would come before "11". The ticks must
  // also have stayed with their columns.
  for (int r = 0; r < 119; ++r) EXPECT_TRUE(ticked(list, r)) << r;
  EXPECT_FALSE(ticked(list, 119));
}

TEST_F(CsvimpPage, TheHeaderLineIsNeverHandedOver) {
  const std::string file = rt::sysDataDir() + "kopf.csv";
  writeAll(file, "Name\r\nAnna\r\n");
  CSVIMP_DEFINITION d;
  csvimpAddColumn(&d, 0, "Name", "", "Zeichenkette", ".*", 1);
  // Read without the header option, so "Name" counts as data at first and passes the pattern ".*".
  openAndRead(d, file, false);
  click("#BUT_CSVIMP_VALID");
  EXPECT_EQ(column("#LII_CSVIMP_CHECKLINES", 1), (Fields{"Import möglich", "Import möglich"}));
  // The header option ticked afterwards, without reading again: line 1 no longer counts as data.
  rt::guiSetState(g("#CHE_CSVIMP_OPTHEADLINE"), 1);
  // The check looks at the header option again and does not rely on what was included when the
  // file was read.
  click("#BUT_CSVIMP_VALID");
  EXPECT_EQ(column("#LII_CSVIMP_CHECKLINES", 1), (Fields{"vom Import ausgeschlossen", "Import möglich"}));
  tickRow("#LII_CSVIMP_CHECKLINES", 0, true);
  click("#BUT_CSVIMP_IMPORT");
  ASSERT_EQ(gResult.size(), 1u);
  EXPECT_EQ(gResult[0].at("Name"), "Anna");
}

}  // namespace
