// Page "Testdatensatz auswerten": tests, values and chart of an athlete, and the two test documents.
#include "club/testausw_page.h"

#include <string>
#include <vector>

#include "app/ids.h"
#include "app/misc.h"
#include "app/module.h"
#include "app/prefs.h"
#include "club/testausw.h"
#include "print/VecVi.h"
#include "print/exp.h"
#include "print/expchart.h"
#include "print/print.h"
#include "rt/draw/draw.h"
#include "rt/gui/gui.h"
#include "ui/dlg.h"
#include "ui/pagekit.h"
#include "ui/ui.h"
#include "ui/uiContainer.h"
#include "ui/uiEvent.h"
#include "ui/uiList.h"
#include "ui/uiWindow.h"

// Lists the selected athlete's tests of the type, the opened set selected where he took part, else
// his earliest. 0 without a type or after a failed query.
static int testauswFillTests();
// Shows the values of the selected test with total, average, spread and the references. 0 without a
// type, when the type has no row or a query failed.
static int testauswShowValues();
// Draws the selected athlete's chart at the size of the image control. 0 without a type or athlete.
static int testauswRedrawChart();

namespace {

// The module's control identifiers, in the order of its block of control numbers.
#define TESTAUSW_IDS(X)                              \
  X(CON, "#CON_TESTAUSW")                            \
  X(LIV_SPORTLER, "#LIV_TESTAUSW_SPORTLER")          \
  X(LIV_TESTS, "#LIV_TESTAUSW_TESTS")                \
  X(BUT_EXPORTTEST, "#BUT_TESTAUSW_EXPORTTEST")      \
  X(BUT_EXPORTSPO, "#BUT_TESTAUSW_EXPORTSPO")        \
  X(LII_WERTE, "#LII_TESTAUSW_WERTE")                \
  X(TXT_GESAMT, "#TXT_TESTAUSW_GESAMT")              \
  X(TXT_DURCH, "#TXT_TESTAUSW_DURCH")                \
  X(TXT_DIFF, "#TXT_TESTAUSW_DIFF")                  \
  X(TXT_BEZUGL, "#TXT_TESTAUSW_BEZUGL")              \
  X(TXT_BEZUGB, "#TXT_TESTAUSW_BEZUGB")              \
  X(TXT_GESAMTVERL, "#TXT_TESTAUSW_GESAMTVERL")      \
  X(TXT_GESAMTVERB, "#TXT_TESTAUSW_GESAMTVERB")      \
  X(TXT_DURCHVERL, "#TXT_TESTAUSW_DURCHVERL")        \
  X(TXT_DURCHVERB, "#TXT_TESTAUSW_DURCHVERB")        \
  X(IMG_DIAGRAM, "#IMG_TESTAUSW_DIAGRAM")
// The strings must match those testauswHookUiDefinition passes to the dialog calls: there the
// controls are created by string, while the code below reaches them through g() and the short
// name.
QUV_DECLARE_IDS(testausw, TESTAUSW_IDS)

// Chart colours, RGB with red in the lowest byte.
constexpr std::uint32_t kChartBack = 0xFAFAFA;   // 250, 250, 250
constexpr std::uint32_t kChartAxis = 0x000000;   // black
constexpr std::uint32_t kChartLine = 0x0000FA;   // 250, 0, 0
constexpr std::uint32_t kChartBar = 0xFA3232;    // 50, 50, 250
// Used for the axis, line and bars of the comparison alike, which sets it apart from the athlete's
// own coloured series.
constexpr std::uint32_t kChartGrey = 0x646464;   // 100, 100, 100

// State of the one evaluation page, kept between events. testauswOpenAthlete sets type and set; -1
// in either means that nothing has been opened yet, and the functions below return early on it.
struct Page {
  std::int64_t type = -1;  // test type of the evaluation
  // Selecting a row in the list of tests does not change it. It decides which row
  // testauswFillTests preselects, and both exports read it.
  std::int64_t set = -1;   // test set the page was opened with
  // Owned by the page: testauswRedrawChart replaces it and frees the one before. 0 while there is
  // no chart.
  long long image = 0;     // the chart shown
};

// The static local is created on the first call, and every caller gets the same object.
Page& page() {
  static Page p;
  return p;
}

// Database id of the selected row, taken from the item data the lists are filled with; -1 when no
// row is selected, so callers test for a negative id.
std::int64_t selected(Id list) {
  const long long row = rt::guiGetState(g(list));
  return row < 0 ? -1 : rt::guiGetItemData(g(list), static_cast<int>(row));
}

// The colour is set on every call, black for better = 0. Emptying a text this way therefore also
// removes the green or red left by the athlete or test shown before.
void setText(Id id, const std::string& text, int better = 0) {
  rt::guiSetText(g(id), text);
  const int rgb = better > 0 ? rt::guiRgb(85, 144, 66) : better < 0 ? rt::guiRgb(201, 36, 36) : rt::guiRgb(0, 0, 0);
  rt::guiSetColor(g(id), rt::kGuiColorFront, rgb);
}

// Copies only what the plot needs; the date as yyyymmdd is dropped because fX already carries the
// position. Call it after testauswChartFrame, which may still rescale the points.
std::vector<EXP_CHART_POINT> plotPoints(const std::vector<TEST_CHART_POINT>& points) {
  std::vector<EXP_CHART_POINT> out;
  for (const TEST_CHART_POINT& p : points) out.push_back({p.fX, p.fY, p.fMinus, p.fPlus});
  return out;
}

// Hands the document to the preview or writes it as PDF; path matters only for the PDF. The 1 says
// that the output was started off, not how it ended.
std::int64_t finish(VECVI_DOCUMENT* doc, std::int64_t kind, const std::string& path) {
  if (kind == kExpPrinter)
    printShowPreview(doc);
  else
    expFinishPdf(doc, path, 0);
  return 1;
}

}  // namespace

// ---------------------------------------------------------------------------------------------

int testauswDrawChart(std::int64_t athlete, std::int64_t comparison, std::int64_t type, std::int64_t entry,
                      std::int64_t from, std::int64_t to, int width, int height) {
  // A value id takes precedence over the athlete and type passed in. If no such value exists, both
  // arguments stay in force; a failed query ends before anything is drawn.
  if (entry >= 0) {
    std::int64_t a = -1, t = -1, set = -1;
    int found = 0;
    if (!testauswQueryEntry(entry, a, t, set, found)) return 0;
    if (found) {
      athlete = a;
      type = t;
    }
  }
  // Kind 0 is drawn with a time axis, any other kind with plain numbers. 1 is therefore the
  // neutral choice without a type or when the type has no row.
  std::int64_t typ = 1;
  if (type >= 0) {
    int found = 0;
    if (!testauswQueryKind(type, typ, found)) return 0;
    if (!found) typ = 1;
  }
  // Draws into the output the caller has already opened with drawRasterStart. The whole area is
  // filled first, so the chart does not depend on what the image held.
  rt::drawRasterFrontColor(kChartBack);
  rt::drawRasterBox(0, 0, width, height);
  std::int64_t count = 0, comparisonCount = 0;
  std::vector<TEST_CHART_POINT> main, other;
  // A failing point query leaves its series empty.
  testauswChartPoints(athlete, type, from, to, count, main);
  if (comparison >= 0) testauswChartPoints(comparison, type, from, to, comparisonCount, other);
  // One frame is computed from both series so that they share the same axes and can be compared.
  // It also scales the points in place in time mode, so it has to run after both queries and
  // before plotPoints copies them.
  const TESTAUSW_CHART_FRAME f = testauswChartFrame(typ == 0, main, other, width, height);
  const std::vector<EXP_CHART_POINT> points = plotPoints(main);
  expChartPlot(f.iFlags, static_cast<std::int64_t>(points.size()), f.dX0, f.dY0, f.dWidth, f.dHeight, f.dXMin,
               f.dXMax, f.dYMin, f.dYMax, kChartAxis, kChartLine, kChartBar, points.data());
  if (comparison >= 0) {
    const std::vector<EXP_CHART_POINT> grey = plotPoints(other);
    // Plotted second with the same frame, so the grey comparison lies over the athlete's series
    // wherever they meet.
    expChartPlot(f.iFlags, static_cast<std::int64_t>(grey.size()), f.dX0, f.dY0, f.dWidth, f.dHeight, f.dXMin,
                 f.dXMax, f.dYMin, f.dYMax, kChartGrey, kChartGrey, kChartGrey, grey.data());
  }
  return 1;
}

// Fills the athlete list and then everything that depends on its selection. An athlete without a
// record is skipped, so a row number need not equal the position in the vector; the id in the item
// data is what identifies him. A failed query returns 0 before tests, values and chart are
// refreshed.
int testauswOpenAthlete(const std::vector<std::int64_t>& athletes, std::int64_t set, std::int64_t type) {
  Page& p = page();
  p.type = type;
  p.set = set;
  const std::int64_t list = g(LIV_SPORTLER);
  rt::guiClearItems(list);
  for (std::int64_t athlete : athletes) {
    std::string name, vorname;
    std::int64_t geburtstag = 0;
    int found = 0;
    if (!testauswQueryAthlete(athlete, name, vorname, geburtstag, found)) return 0;
    if (!found) continue;
    // Dividing the yyyymmdd birth date by 10000 leaves the year: 20050317 becomes 2005.
    const int row =
        rt::guiAddItem(list, -1, miscFormatName(name, vorname) + " (" + std::to_string(geburtstag / 10000) + ")");
    rt::guiSetItemData(list, row, athlete);
  }
  // Must come before the three calls below, as they find the athlete through the list's selection.
  if (rt::guiCountItems(list) > 0) rt::guiSetState(list, 0);
  testauswFillTests();
  testauswShowValues();
  testauswRedrawChart();
  return 1;
}

// Stays local to this file although static is not repeated here: the declaration at the top gives
// it internal linkage. The same holds for the next two functions.
int testauswFillTests() {
  const std::int64_t list = g(LIV_TESTS);
  rt::guiClearItems(list);
  if (page().type < 0) return 0;
  const std::int64_t athlete = selected(LIV_SPORTLER);
  // Nobody selected is a normal state: the list stays empty and the result is still 1.
  if (athlete < 0) return 1;
  std::vector<std::pair<std::int64_t, std::string>> tests;
  if (!testauswAthleteTests(page().type, athlete, tests)) return 0;
  for (const auto& [set, text] : tests) rt::guiSetItemData(list, rt::guiAddItem(list, -1, text), set);
  uiSelectByData(list, page().set, 0);
  // The opened set is not among this athlete's tests, so the first row is taken. That is his
  // earliest test only because testauswAthleteTests delivers them by date.
  if (rt::guiGetState(list) < 0 && rt::guiCountItems(list) > 0) rt::guiSetState(list, 0);
  return 1;
}

int testauswShowValues() {
  // Everything is emptied before the first return, so no early exit leaves the figures of another
  // athlete or test on the page.
  uiListClear(g(LII_WERTE), 0);
  for (Id id : {TXT_GESAMT, TXT_DURCH, TXT_DIFF, TXT_GESAMTVERL, TXT_GESAMTVERB, TXT_DURCHVERL, TXT_DURCHVERB,
                TXT_BEZUGL, TXT_BEZUGB})
    setText(id, "");
  if (page().type < 0) return 0;
  const std::int64_t set = selected(LIV_TESTS), athlete = selected(LIV_SPORTLER);
  if (set < 0 || athlete < 0) return 1;
  TESTAUSW_PANEL panel;
  const int ok = testauswPanel(page().type, set, athlete, panel);
  // Values read before a failure are still listed; only the texts below depend on ok. The line
  // feed separates the two columns, number and value.
  for (const auto& [nr, value] : panel.mValues)
    rt::guiAddItem(g(LII_WERTE), -1, std::to_string(nr) + "\n" + value);
  if (!ok) return 0;
  setText(TXT_GESAMT, panel.zGesamt);
  setText(TXT_DURCH, panel.zDurch);
  setText(TXT_DIFF, panel.zDiff);
  // One judgement per reference colours both its total and its average; the text naming the
  // reference stays black.
  setText(TXT_GESAMTVERL, panel.zGesamtL, panel.iSignL);
  setText(TXT_DURCHVERL, panel.zDurchL, panel.iSignL);
  setText(TXT_BEZUGL, panel.zBezugL);
  setText(TXT_GESAMTVERB, panel.zGesamtB, panel.iSignB);
  setText(TXT_DURCHVERB, panel.zDurchB, panel.iSignB);
  setText(TXT_BEZUGB, panel.zBezugB);
  return 1;
}

int testauswRedrawChart() {
  Page& p = page();
  const std::int64_t athlete = selected(LIV_SPORTLER);
  if (p.type < 0 || athlete < 0) return 0;
  // The old image is kept until the control has been given the new one, so the control never
  // refers to a freed image.
  const long long old = p.image;
  p.image = 0;
  const int width = rt::guiGadgetWidth(g(IMG_DIAGRAM)), height = rt::guiGadgetHeight(g(IMG_DIAGRAM));
  // A control without an extent gets no image: p.image stays 0 and the control is emptied below.
  if (width > 0 && height > 0) p.image = rt::drawImageCreate(width, height, 0xFF000000);
  if (p.image && rt::drawRasterStart(p.image)) {
    // The -1 arguments stand for no comparison, no single value and open date bounds: the chart
    // covers all of the athlete's tests in the type.
    testauswDrawChart(athlete, -1, p.type, -1, -1, -1, width, height);
    rt::drawRasterStop();
  }
  rt::guiSetImage(g(IMG_DIAGRAM), p.image);
  if (old) rt::drawImageFree(old);
  return 1;
}

// The image stays the page's and is freed by the next redraw, so a caller must neither free it nor
// hold on to it.
long long testauswChartImage() {
  return page().image;
}

int testauswExportTest(std::int64_t kind) {
  const std::int64_t set = page().set;
  if (set < 0) return 0;
  const std::string path = expChooseFile("Testauswertung speichern", prefsStr("Letzter Pfad"), kind);
  // "#" is the answer that ends the export without output; nothing has been read up to here.
  if (path == "#") return 0;
  TESTAUSW_TEST test;
  if (!testauswReadSet(set, test)) return 0;
  if (kind != kExpPdf && kind != kExpPrinter) return 1;
  return static_cast<int>(finish(testauswSetDocument(test), kind, path));
}

int testauswExportAthlete(std::int64_t kind) {
  const std::int64_t athlete = selected(LIV_SPORTLER), set = page().set;
  if (athlete < 0 || set < 0) return 0;
  const std::string path = expChooseFile("Testauswertung speichern", prefsStr("Letzter Pfad"), kind);
  if (path == "#") return 0;
  TESTAUSW_TEST type;
  std::vector<TESTAUSW_TEST> tests;
  // The set only serves to find the test type; the history then spans all of the athlete's tests
  // in that type.
  if (!testauswReadHistory(set, athlete, type, tests)) return 0;
  std::string name, vorname;
  std::int64_t year = 0;
  if (!tests.empty()) {
    // front() is valid because tests is not empty and each test of a history holds this one
    // athlete.
    const TESTAUSW_ATHLETE& a = tests.front().mSportler.front();
    name = a.zName;
    vorname = a.zVorname;
    year = a.iJahrgang;
  } else {
    // No test: the header still names the athlete.
    int found = 0;
    if (!testauswQueryAthlete(athlete, name, vorname, year, found)) return 0;
    // The query delivers a full yyyymmdd date, whereas iJahrgang above is already used as a year.
    year /= 10000;
  }
  if (kind != kExpPdf && kind != kExpPrinter) return 1;
  const std::string athleteText = miscFormatName(name, vorname) + " (" + std::to_string(year) + ")";
  long long image = 0;
  if (!tests.empty()) {
    // 1000 x 707: the proportions of the page, 1 : square root of 2.
    image = rt::drawImageCreate(1000, 707, 0xFF000000);
    if (image && rt::drawRasterStart(image)) {
      // Drawn anew at a fixed size instead of reusing the page's image, whose size follows the
      // window.
      testauswDrawChart(athlete, -1, type.iTesttyp, -1, -1, -1, 1000, 707);
      rt::drawRasterStop();
    }
  }
  VECVI_DOCUMENT* doc = testauswHistoryDocument(tests, type.zName, athleteText, image);
  // Released before the document is output, so testauswHistoryDocument must have taken what it
  // needs from the image by the time it returns.
  if (image) rt::drawImageFree(image);
  return static_cast<int>(finish(doc, kind, path));
}

// ---------------------------------------------------------------------------------------------
// Page definition and events

void testauswHookUiDefinition() {
  using pagekit::label;
  // Bold value field; the "..." is a placeholder until testauswShowValues sets or empties the
  // text.
  auto bold = [](const std::string& id, std::int64_t colspan) {
    dlgGadget("text", id, "...", "", -1, -1, colspan, -1, "class='style-bold'");
  };
  uiContainerBegin("TESTAUSW", "Testdatensatz auswerten", 2);
  // Two rows of two frames each: athletes and tests above, values and chart below. Each dlgClose
  // ends the innermost open box, so a box added here needs its own close in the right place.
  dlgHBox("equal");
  dlgFrame("", "Sportler");
  dlgGadget("listview", "#LIV_TESTAUSW_SPORTLER", "", "", -1, 250);
  dlgClose();
  dlgFrame("", "Tests");
  dlgVBox("item:1");
  dlgGadget("listview", "#LIV_TESTAUSW_TESTS");
  dlgHBox("no");
  dlgGadget("button", "#BUT_TESTAUSW_EXPORTTEST", "Testauswertung exportieren");
  dlgGadget("button", "#BUT_TESTAUSW_EXPORTSPO", "Sportlerverlauf exportieren");
  dlgClose();
  dlgClose();  // vbox
  dlgClose();  // frame
  dlgClose();  // hbox

  dlgHBox("equal");
  dlgFrame("", "Werte");
  dlgVBox("item:1");
  dlgGadget("listicon", "#LII_TESTAUSW_WERTE", "",
            "#KX_ListIcon_GridLines | #KX_ListIcon_FullRowSelect | #KX_ListIcon_AlwaysShowSelection", -1, -1, -1, -1,
            "class='style-big'");
  // Three columns: a label plus a value spanning two fills one row. After the blank row, the
  // single empty cell stands above the labels, so the two reference headings sit over their own
  // columns.
  dlgGridBox(3, "equal");
  label("Gesamt: ");
  bold("#TXT_TESTAUSW_GESAMT", 2);
  label("Durchschnitt: ");
  bold("#TXT_TESTAUSW_DURCH", 2);
  label("Maximaldifferenz: ");
  bold("#TXT_TESTAUSW_DIFF", 2);
  dlgEmpty(3);
  dlgEmpty();
  dlgGadget("text", "#TXT_TESTAUSW_BEZUGL", "letzter Test");
  dlgGadget("text", "#TXT_TESTAUSW_BEZUGB", "bester Test");
  label("Änd. Gesamt: ");
  bold("#TXT_TESTAUSW_GESAMTVERL", -1);
  bold("#TXT_TESTAUSW_GESAMTVERB", -1);
  label("Änd. Durchschnitt: ");
  bold("#TXT_TESTAUSW_DURCHVERL", -1);
  bold("#TXT_TESTAUSW_DURCHVERB", -1);
  dlgClose();  // grid
  dlgClose();  // vbox
  dlgClose();  // frame
  dlgFrame("", "Diagramm");
  dlgGadget("image", "#IMG_TESTAUSW_DIAGRAM");
  dlgClose();
  dlgClose();  // hbox
  uiContainerEnd();
}

// The column order has to fit the "number, line feed, value" rows that testauswShowValues adds.
void testauswHookUiLoaded() {
  uiListAddColumn("#LII_TESTAUSW_WERTE", 0, "Nr.", 20, "\\d+", -1);
  uiListAddColumn("#LII_TESTAUSW_WERTE", 1, "Wert", 80, "\\d+", -1);
}

// The chart follows the size of its control while the page is shown.
void testauswHookUiResized() {
  if (uiContainerStack(3) == g(CON)) testauswRedrawChart();
}

void testauswUiEvents(UI_EVENT* event) {
  const std::int64_t gadget = uiEventGetGadget(event);
  const UiAction action = uiEventAction(event);
  if (action == UiAction::Opened) {
    // The page was hidden while it was prepared: the chart takes the size shown now.
    testauswRedrawChart();
    return;
  }
  if (action != UiAction::Click && action != UiAction::Change) return;
  if (gadget == g(LIV_SPORTLER)) {
    // The order matters: filling the tests selects one, and testauswShowValues reads that
    // selection.
    testauswFillTests();
    testauswShowValues();
    testauswRedrawChart();
  } else if (gadget == g(LIV_TESTS)) {
    testauswShowValues();
    testauswRedrawChart();
  } else if (gadget == g(BUT_EXPORTTEST) || gadget == g(BUT_EXPORTSPO)) {
    // An event other than a click goes on only while an output menu is pending; otherwise a mere
    // change on the button would open the menu.
    if (action != UiAction::Click && expOutputMenuPending(0) == 0) return;
    // Only a result of 1 means that a choice can be fetched with expOutputMenuChoice.
    if (expOutputMenu(gadget, 1, 1, 0, 0) != 1) return;
    if (gadget == g(BUT_EXPORTTEST))
      testauswExportTest(expOutputMenuChoice());
    else
      testauswExportAthlete(expOutputMenuChoice());
  }
}

// ---------------------------------------------------------------------------------------------
// The module

namespace {

const SysModuleHook kHooks[] = {
    {SysEvent::UiDefinition, &testauswHookUiDefinition},
    {SysEvent::UiLoaded, &testauswHookUiLoaded},
    {SysEvent::UiResized, &testauswHookUiResized},
};

}  // namespace

// A const object at namespace scope is local to its file in C++; this declaration ahead of the
// definition gives it external linkage so that other files can refer to it.
extern const SysModule testauswModule;
const SysModule testauswModule = {kIdNames, kHooks, &testauswUiEvents};
