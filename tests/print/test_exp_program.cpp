// The whole program with a small exporter: the output menu, the PDF path with its messages and the
// replace question, and the printer path through the preview page.
#include "rt/sys.h"
#include "tests/print/test_preview_fixture.h"

namespace {

using namespace previewtest;
using uitest::boxOpen;
using uitest::clickBox;
using uitest::readBox;
using uitest::Script;

// Far above the modules' blocks, which grow with every new page.
constexpr std::int64_t kPage = 9000;    // "#CON_EXPTEST"
constexpr std::int64_t kButton = 9001;  // "#BUT_EXPTEST_EXPORT"

// Kept in a global because the hooks below are plain functions without a context argument. SetUp
// replaces it as a whole, so no counts carry over between tests.
struct Exporter {
  int runs = 0;
  std::vector<std::int64_t> kinds;
  std::string dir;  // "Letzter Pfad" at start
};
Exporter gExp;

// Sets the program up for a script: closing asks nothing, and a finished PDF shows a message box
// the script can wait for.
void exptestHookExternalFileOpen() {
  prefsInt("Exit-Frage", 1, 0);
  prefsInt("Export-Verhalten", 1, 1);
  prefsStr("Letzter Pfad", 1, gExp.dir);
}
void exptestHookUiDefinition() {
  uiContainerBegin("EXPTEST", "Testexport", 0);
  dlgGadget("button", "#BUT_EXPTEST_EXPORT", "Exportieren");
  uiContainerEnd();
}
// The exporter protocol as every export button follows it.
void exptestUiEvents(UI_EVENT* e) {
  // Events of other gadgets arrive here as well, so everything but a click on this button is left
  // alone.
  if (uiEventGetEvent(e) != kUiEventGadget || uiEventGetGadget(e) != kButton) return;
  // Runs twice for each export. The click opens the menu and gives 0; after a choice the same
  // event comes again and gives 1. The flags offer items 63 to 65 and disable 66.
  if (expOutputMenu(kButton, 1, 1, 1, 0) != 1) return;
  ++gExp.runs;
  const std::int64_t kind = expOutputMenuChoice();
  gExp.kinds.push_back(kind);
  const std::string path = expChooseFile("Testliste", prefsStr("Letzter Pfad") + "Testliste", kind);
  // For the printer the path is "", which passes this check; only a cancelled requester or "Nein"
  // ends here.
  if (path == "#") return;
  if (kind == kExpPrinter) {
    // Both branches hand the document over, and nothing is freed here.
    printShowPreview(sampleDocument(3).doc);
  } else if (kind == kExpPdf) {
    expFinishPdf(sampleDocument(1).doc, path, 0);
  }
}

class ExpProgram : public uitest::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    rt::drawSetCanvasLookup(nullptr);
    // Both modules keep state outside the test object, such as the pending menu choice and the
    // previewed document, so they are reset before and after each test.
    printReset();
    expReset();
    gExp = Exporter{};
    gExp.dir = dataDir() + "export/";
    rt::fsMakeDirs(gExp.dir);
    addModule("exptest");
    // The page and the button are referred to by name when the interface is built, so their
    // numbers must be registered before the program runs.
    sysRegister("#CON_EXPTEST", kPage);
    sysRegister("#BUT_EXPTEST_EXPORT", kButton);
    // The procedures are found by name: the registered text has to consist of the module name
    // "exptest", the hook's name and the brackets.
    sysRegisterProc("exptestHookExternalFileOpen()", &exptestHookExternalFileOpen);
    sysRegisterProc("exptestHookUiDefinition()", &exptestHookUiDefinition);
    sysRegisterProc("exptestUiEvents()", &exptestUiEvents);
    // Replaces the database steps by one that reports success and one that does nothing, so the
    // program starts without a database.
    mainSetDatabaseSteps([] { return 1; }, [] {});
    // Every request gets the same file name. That is why a second PDF export in the same test
    // meets the file from the first.
    rt::guiSetRequesterHook([this](const rt::GuiRequest& r) {
      requests.push_back(r);
      rt::GuiReply reply;
      reply.files = {gExp.dir + "liste"};  // typed without extension
      return reply;
    });
  }
  void TearDown() override {
    printReset();
    expReset();
    UiTest::TearDown();
  }
  static bool mainShown() { return rt::guiWindowExists(kUiWinMain) && !rt::guiWindowHidden(kUiWinMain); }
  static void post(std::int64_t gadget) { rt::guiPostEvent(rt::kGuiEventGadget, kUiWinMain, gadget, 0); }
  // Opens the exporter's page and clicks its button; then the menu item once the menu is up.
  static void addExport(Script& script, std::int64_t item) {
    script.add([] {
      if (!mainShown()) return false;
      // The page is switched only if it is not showing yet, since a second export in the same run
      // starts from it.
      if (uiContainerStack(3) != kPage) uiContainerShow(kPage, 0, -1);
      post(kButton);
      return true;
    });
    script.add([item] {
      // Waits for the state after the first pass: the menu belongs to the button and no choice is
      // pending. Triggering an item earlier would find no opened menu to choose for.
      if (expOutputMenuButton(0) != kButton || expOutputMenuPending(0) != 0) return false;
      EXPECT_TRUE(rt::guiMenuTrigger(kUiMenuOutput, item));
      return true;
    });
  }
  // Must be the last step added, because it ends the program and lets runMain return.
  static void closeProgram(Script& script) {
    script.add([] {
      rt::guiPostEvent(rt::kGuiEventCloseWindow, kUiWinMain, 0);
      return true;
    });
  }
  std::vector<rt::GuiRequest> requests;
};

TEST_F(ExpProgram, PdfWithStandardHeaderFooterThenReplaceQuestionNein) {
  const std::string pdf = gExp.dir + "liste.pdf";
  Script script;
  std::vector<uitest::BoxInfo> boxes;
  std::string written;
  int quietTicks = 0;
  addExport(script, 63);
  script.add([&] {
    if (!boxOpen()) return false;
    boxes.push_back(readBox());
    clickBox(1);
    return true;
  });
  // Reads the file only after the message box is gone, as the reference for the comparison after
  // "Nein".
  script.add([&] {
    if (boxOpen()) return false;
    written = readFile(pdf);
    return true;
  });
  addExport(script, 63);
  script.add([&] {
    if (!boxOpen()) return false;
    boxes.push_back(readBox());
    clickBox(2);  // "Nein"
    return true;
  });
  script.add([&] {
    // An unexpected box is recorded and closed instead of left open: the program can still end,
    // and the count of two boxes below then fails.
    if (boxOpen()) {
      boxes.push_back(readBox());  // there must be none after "Nein"
      clickBox(1);
      return false;
    }
    // The absence of a box can only be shown by waiting, so the step passes on the 21st look
    // without one.
    return ++quietTicks > 20;
  });
  closeProgram(script);
  script.start();
  // Runs the program until the script closes the window. The steps work on this function's local
  // variables, which therefore outlive them.
  EXPECT_EQ(runMain(), 1);
  EXPECT_TRUE(script.finished());

  EXPECT_EQ(gExp.runs, 2);
  EXPECT_EQ(gExp.kinds, (std::vector<std::int64_t>{kExpPdf, kExpPdf}));
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].title, "QUV - Testliste");
  EXPECT_EQ(requests[0].startPath, gExp.dir + "Testliste");
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].heading, "Der Dateiexport ist abgeschlossen.");
  EXPECT_EQ(boxes[1].heading, "Die angegebene Datei ist bereits vorhanden. Soll sie ersetzt werden?");
  EXPECT_EQ(boxes[1].labels, (std::vector<std::string>{"Ja", "Nein"}));
  ASSERT_FALSE(written.empty());
  EXPECT_EQ(readFile(pdf), written);  // "Nein" left the file untouched
  if (havePoppler()) {
    EXPECT_EQ(pdfInfo(pdf, "Pages"), "1");
    std::string text = pdfText(pdf);
    for (const char* expected :
         {"Vereinsbestenliste", "Bestenliste 2024", "Verein:", "Druckdatum: ", "Seite 1/1"})
      EXPECT_NE(text.find(expected), std::string::npos) << expected;
    EXPECT_NE(text.find("QUV " + sysVersion()), std::string::npos);
  }
}

TEST_F(ExpProgram, PrinterOpensThePreviewZoomsAndSavesAllPages) {
  const std::string pdf = gExp.dir + "liste.pdf";
  Script script;
  std::vector<std::string> zoom;
  std::vector<std::string> combo;
  std::string maxPage;
  uitest::BoxInfo box;
  const std::string grab = rt::sysTempDir() + "quv-grabs/print-preview.png";
  addExport(script, 64);
  script.add([&] {
    // The preview is up once its page is the one shown; its texts are read only then.
    if (uiContainerStack(3) != kContainer()) return false;
    EXPECT_TRUE(requests.empty());  // no requester for the printer
    for (int i = 0; i < rt::guiCountItems(kPageCombo()); ++i)
      combo.push_back(rt::guiGetItemText(kPageCombo(), i));
    maxPage = rt::guiGetText(kMaxPage());
    zoom.push_back(rt::guiGetText(kZoomText()));
    rt::guiWindowResize(kUiWinMain, -1, -1, 1000, 760);
    // Each click enlarges by a tenth: 100 % to 110 % to 121 %.
    post(kZoomIn());
    post(kZoomIn());
    return true;
  });
  // Adds a step that waits until the zoom text differs from the last recorded one, records it and
  // then posts the next click, or none for -1. The step runs long after this helper returns, so it
  // copies next.
  auto expectZoom = [&](std::int64_t next) {
    script.add([&zoom, next] {
      if (rt::guiGetText(kZoomText()) == zoom.back()) return false;
      zoom.push_back(rt::guiGetText(kZoomText()));
      if (next >= 0) post(next);
      return true;
    });
  };
  script.add([&] {
    // Waits for exactly 121 %, because the 110 % between the two clicks would already count as a
    // change.
    if (rt::guiGetText(kZoomText()) != "121 %") return false;
    zoom.push_back("121 %");
    // Zooming out takes a tenth off the current value: 121 % becomes 108.9 %, shown as 109 % and
    // not 110 %.
    post(kZoomOut());
    return true;
  });
  expectZoom(kZoomOriginal());
  expectZoom(-1);
  script.add([&] {
    // Let the canvas draw at 100 %, then grab the window.
    static int ticks = 0;
    if (++ticks < 10) return false;
    rt::fsMakeDirs(rt::sysTempDir() + "quv-grabs/");
    EXPECT_TRUE(rt::guiWindowScreenshot(kUiWinMain, grab));
    // Leaves the preview zoomed in and on another page before saving, so the PDF checks below show
    // that the view does not affect the file.
    post(kZoomIn());
    post(kZoomIn());
    post(kPageOn());
    post(kPdfButton());
    return true;
  });
  script.add([&] {
    if (!boxOpen()) return false;
    box = readBox();
    clickBox(1);
    return true;
  });
  script.add([&] {
    if (boxOpen()) return false;
    // After saving, the preview has given up its document and the program is back on the
    // exporter's page.
    EXPECT_EQ(printDocument(1), nullptr);
    EXPECT_EQ(uiContainerStack(3), kPage);
    return true;
  });
  closeProgram(script);
  script.start();
  EXPECT_EQ(runMain(), 1);
  EXPECT_TRUE(script.finished());

  EXPECT_EQ(gExp.kinds, std::vector<std::int64_t>{kExpPrinter});
  EXPECT_EQ(combo, (std::vector<std::string>{"1", "2", "3"}));
  EXPECT_EQ(maxPage, "/ 3");
  EXPECT_EQ(zoom, (std::vector<std::string>{"100 %", "121 %", "109 %", "100 %"}));
  // The only request comes from the preview's PDF button, not from the exporter.
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].title, "QUV - PDF-Datei speichern...");
  EXPECT_EQ(requests[0].startPath, gExp.dir);
  EXPECT_EQ(box.heading, "Der Dateiexport ist abgeschlossen.");
  EXPECT_TRUE(rt::fsExists(grab));
  if (havePoppler()) {
    EXPECT_EQ(pdfInfo(pdf, "Pages"), "3");
    // A4 in points: 210 mm / 25.4 * 72 is 595.276, and 297 mm gives 841.89.
    EXPECT_NE(pdfInfo(pdf, "Page size").find("595.276 x 841.89 pts"), std::string::npos);
    EXPECT_NE(pdfText(pdf).find("Seite 3/3"), std::string::npos);
    // Every page at full size, unzoomed and unscrolled: the header title sits at the same place on
    // the first and the last page.
    std::string first = shell("pdftotext -f 1 -l 1 -bbox '" + pdf + "' - | grep -m1 'Vereinsbestenliste'");
    std::string last = shell("pdftotext -f 3 -l 3 -bbox '" + pdf + "' - | grep -m1 'Vereinsbestenliste'");
    EXPECT_FALSE(first.empty());
    EXPECT_EQ(first, last);
    // 14 mm margin and 1 mm padding: about 42.5 pt from the paper's left edge.
    size_t at = first.find("xMin=\"");
    ASSERT_NE(at, std::string::npos) << first;
    // Skips the six characters of xMin=" and reads up to the closing quote. The expected 15 mm /
    // 25.4 * 72 is 42.52.
    double xMin = std::stod(first.substr(at + 6));
    EXPECT_NEAR(xMin, 42.5, 2) << first;
  }
}

}  // namespace
