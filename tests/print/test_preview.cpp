// Print preview page: taking a document, paging, zoom, wheel and drag, printing, saving, closing.
#include <cmath>

#include "rt/gui/gui.h"
#include "tests/print/test_preview_fixture.h"

namespace {

using namespace previewtest;
using uitest::boxOpen;
using uitest::clickBox;
using uitest::readBox;
using uitest::Script;

// Drives the preview page in the real main window, partly by posted clicks and partly by direct
// calls to the print functions. A test hands a sample document to printShowPreview, pumps the
// events, and then compares the controls with the document's output scale and offset. The page
// holds the document until it is saved, printed, closed or replaced; the sample's logo image shows
// whether it was freed, because its copy goes with the document. Offsets are in millimetres and
// become negative as the view moves down.
constexpr std::int64_t kStart = kUiStartPage;

class Preview : public PreviewTest {
 protected:
  // Shows a sample document of n pages and lets the page draw it.
  Sample show(int pages) {
    Sample s = sampleDocument(pages);
    EXPECT_EQ(printShowPreview(s.doc), 1);
    pump();
    return s;
  }
  // Looked up anew on each call, so it gives null once the page has let the document go. The
  // pointer kept in a Sample may then be compared but not followed.
  VECVI_DOCUMENT* doc() { return printDocument(1); }
  // The combo box counts from 0, pages from 1.
  std::int64_t page() { return rt::guiGetState(kPageCombo()) + 1; }
  double top() { return vecviGetOutputOffset(doc(), VECVI_TOP); }
  double left() { return vecviGetOutputOffset(doc(), VECVI_LEFT); }
  // Answers the next box with a button and keeps what it showed.
  void answerBox(Script& script, uitest::BoxInfo& box, int button) {
    // The step reports false while no box is open and true once it has answered one. The box is
    // read before the click, which closes it. Script and box are held by reference and must
    // outlive the step.
    script.add([&box, button] {
      if (!boxOpen()) return false;
      box = readBox();
      clickBox(button);
      return true;
    });
    // Call answerBox() before the action that opens the box, so that the answer is already
    // waiting.
    script.start();
  }
};

TEST_F(Preview, TakesTheDocumentAndShowsThePage) {
  EXPECT_EQ(rt::guiGetText(kMaxPage()), "");  // no document: no page count
  EXPECT_TRUE(comboItems().empty());
  EXPECT_EQ(rt::guiGetText(kZoomText()).find("100 %") != std::string::npos, true);
  show(3);
  EXPECT_EQ(uiContainerStack(3), kContainer());
  EXPECT_FALSE(rt::guiHidden(kContainer()));
  EXPECT_EQ(rt::guiGetText(314), "Dokument auf Drucker ausgeben");
  EXPECT_EQ(comboItems(), (std::vector<std::string>{"1", "2", "3"}));
  EXPECT_EQ(page(), 1);
  EXPECT_EQ(rt::guiGetText(kMaxPage()), "/ 3");
  EXPECT_EQ(rt::guiGetText(kZoomText()), "100 %");
  EXPECT_EQ(vecviGetPageCount(doc(), 0), 3);
  EXPECT_TRUE(rt::guiImageExists(rt::guiGetImage(kPageBack())));
}

TEST_F(Preview, OnePageDocumentPagingChangesNothing) {
  show(1);
  EXPECT_EQ(comboItems(), std::vector<std::string>{"1"});
  EXPECT_EQ(rt::guiGetText(kMaxPage()), "/ 1");
  // The only page is both first and last, so a click in either direction has to stop at the end.
  click(kPageOn());
  EXPECT_EQ(page(), 1);
  click(kPageBack());
  EXPECT_EQ(page(), 1);
  EXPECT_DOUBLE_EQ(top(), 0);
}

TEST_F(Preview, PagingButtonsAndComboMoveToThePageTop) {
  show(3);
  click(kPageOn());
  EXPECT_EQ(page(), 2);
  EXPECT_DOUBLE_EQ(top(), vecviGetPagePosition(doc(), 2));
  EXPECT_NEAR(top(), -(297 + 5), 1e-9);  // stacked with 5 mm between pages
  click(kPageOn());
  // The second click goes beyond the last page and must leave page 3 in place.
  click(kPageOn());
  EXPECT_EQ(page(), 3);
  EXPECT_NEAR(top(), -2 * (297 + 5), 1e-9);
  // An offset of its own on the left shows that paging moves the view just vertically.
  vecviSetOutputOffset(doc(), VECVI_LEFT, 17);
  click(kPageBack());
  EXPECT_EQ(page(), 2);
  EXPECT_DOUBLE_EQ(left(), 17);  // the left offset stays
  rt::guiSetState(kPageCombo(), 0);
  // The change event is posted separately after the state was set, since it is the event that
  // makes the page react.
  click(kPageCombo(), kUiTypeChange);
  EXPECT_EQ(page(), 1);
  EXPECT_DOUBLE_EQ(top(), 0);
}

TEST_F(Preview, ZoomInTwiceOutOnceAndBack) {
  show(2);
  click(kZoomIn());
  click(kZoomIn());
  // Zooming in multiplies by 1.1 and zooming out by 0.9: 1.1 * 1.1 = 1.21, then 1.21 * 0.9 =
  // 1.089, shown as 109 %. The steps do not cancel out, so one out and one in from 100 % gives 99
  // %.
  EXPECT_EQ(rt::guiGetText(kZoomText()), "121 %");
  EXPECT_NEAR(vecviGetOutputScale(doc(), 0), 1.21, 1e-12);
  EXPECT_NEAR(vecviGetOutputScale(doc(), 1), 1.21, 1e-12);
  click(kZoomOut());
  EXPECT_EQ(rt::guiGetText(kZoomText()), "109 %");
  EXPECT_NEAR(vecviGetOutputScale(doc(), 0), 1.089, 1e-12);
  click(kZoomOriginal());
  EXPECT_EQ(rt::guiGetText(kZoomText()), "100 %");
  EXPECT_DOUBLE_EQ(vecviGetOutputScale(doc(), 0), 1);
  click(kZoomOut());
  EXPECT_EQ(rt::guiGetText(kZoomText()), "90 %");
  click(kZoomIn());
  EXPECT_EQ(rt::guiGetText(kZoomText()), "99 %");
  // The steps are 1 and -1; another value returns 0.
  EXPECT_EQ(printZoom(2), 0);
}

TEST_F(Preview, ZoomStaysBetween10And1000Percent) {
  show(1);
  // Forty steps would give 0.9^40, about 1.5 %, so the lower limit is reached well before the end.
  // From 10 %, sixty steps up would give about 3000 %, far beyond the upper limit.
  for (int i = 0; i < 40; ++i) printZoom(-1);
  EXPECT_EQ(rt::guiGetText(kZoomText()), "10 %");
  EXPECT_DOUBLE_EQ(vecviGetOutputScale(doc(), 0), 0.1);
  for (int i = 0; i < 60; ++i) printZoom(1);
  EXPECT_EQ(rt::guiGetText(kZoomText()), "1000 %");
  EXPECT_DOUBLE_EQ(vecviGetOutputScale(doc(), 0), 10);
}

TEST_F(Preview, WheelScrollsFiftyPixelsPerNotchAndFollowsWithTheCombo) {
  show(3);
  // Pixels per millimetre, from the dots per inch of the canvas.
  const double dpmm = vecviGetCanvasResolution(kCanvas()) / 25.4;
  ASSERT_GT(dpmm, 0);
  click(kPageOn());  // page 2 at the top
  const double start = top();
  printZoom(1);
  const double s = vecviGetOutputScale(doc(), 0);
  printCanvasInput(rt::kGuiTypeMouseWheel, 0, 0, -1);
  // The 50 pixels are turned into millimetres of the document, so a higher zoom scrolls less of
  // it. At 96 dpi and scale 1.1 a notch is 50 / 3.78 / 1.1, about 12 mm.
  EXPECT_NEAR(top(), start - 50 / dpmm / s, 1e-9);
  // Down until the top of page 3 passes the top of the canvas: the combo box follows, the view
  // does not jump.
  const double page3 = vecviGetPagePosition(doc(), 3);
  double before = top();
  int notches = 0;
  // Page 3 starts at -604 mm, and the loop ends with the first notch that goes below that. The
  // limit on notches keeps the test from hanging if the wheel does not scroll.
  while (top() >= page3 && notches < 1000) {
    before = top();
    printCanvasInput(rt::kGuiTypeMouseWheel, 0, 0, -1);
    ++notches;
    if (top() >= page3) {
      EXPECT_EQ(page(), 2);
    }
  }
  EXPECT_EQ(page(), 3);
  // The last notch moved the view by one normal step, so the change of page did not snap it to the
  // page top.
  EXPECT_NEAR(top(), before - 50 / dpmm / s, 1e-9);
  // Up again past the top of page 2.
  while (top() <= vecviGetPagePosition(doc(), 2) && notches-- > -1000)
    printCanvasInput(rt::kGuiTypeMouseWheel, 0, 0, 1);
  EXPECT_EQ(page(), 2);
}

TEST_F(Preview, DragMovesTheDocumentWithTheMouse) {
  show(2);
  const double dpmm = vecviGetCanvasResolution(kCanvas()) / 25.4;
  printZoom(-1);
  const double s = vecviGetOutputScale(doc(), 0);
  // Moving without a held button changes nothing.
  printCanvasInput(rt::kGuiTypeMouseMove, 300, 300, 0);
  EXPECT_DOUBLE_EQ(top(), 0);
  EXPECT_DOUBLE_EQ(left(), 0);
  printCanvasInput(rt::kGuiTypeLeftButtonDown, 100, 100, 0);
  printCanvasInput(rt::kGuiTypeMouseMove, 130, 60, 0);
  // Dividing by resolution and scale keeps the document under the pointer: at 90 % the same 30
  // pixels cover more millimetres.
  EXPECT_NEAR(left(), 30 / dpmm / s, 1e-9);
  EXPECT_NEAR(top(), -40 / dpmm / s, 1e-9);
  printCanvasInput(rt::kGuiTypeMouseMove, 130, 50, 0);
  // Two moves add up to the whole way from the press, 40 + 10 = 50 pixels upwards.
  EXPECT_NEAR(top(), -50 / dpmm / s, 1e-9);
  printCanvasInput(rt::kGuiTypeLeftButtonUp, 130, 50, 0);
  // After the button is released, even a jump to the corner must not move the document.
  printCanvasInput(rt::kGuiTypeMouseMove, 0, 0, 0);
  EXPECT_NEAR(left(), 30 / dpmm / s, 1e-9);
  EXPECT_NEAR(top(), -50 / dpmm / s, 1e-9);
}

TEST_F(Preview, EventsWithoutDocumentDoNothing) {
  // SetUp() has reset the print state and no document was shown since, so each call has to return
  // without touching one.
  EXPECT_EQ(printShowPage(), 0);
  EXPECT_EQ(printGotoPage(kPageOn(), -1, 0), 0);
  EXPECT_EQ(printZoom(1), 0);
  EXPECT_EQ(printCanvasEvent(rt::kGuiTypeMouseWheel), 0);
  EXPECT_EQ(printToPrinter(), 0);
  EXPECT_EQ(printSavePdf(), 0);
  EXPECT_EQ(printShowPreview(nullptr), 0);
  EXPECT_EQ(printDocument(5), nullptr);
}

TEST_F(Preview, SavePdfWritesAllPagesAtPageSizeWhateverTheZoom) {
  if (!havePoppler()) GTEST_SKIP() << "poppler-utils missing";
  std::string dir = folder("pdf");
  // The folder stored here is where the requester should start, which is checked below.
  prefsStr("Letzter Pfad", 1, dir);
  Sample s = show(3);
  click(kZoomIn());
  click(kZoomIn());
  click(kPageOn());
  // Zoom, page and left offset are all changed first, so any of them leaking into the file would
  // show.
  vecviSetOutputOffset(doc(), VECVI_LEFT, -40);
  // The name is given without an ending; the file is expected as vorschau.pdf.
  answerSaveWith(dir + "vorschau");
  click(kPdfButton());
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].title, "QUV - PDF-Datei speichern...");
  EXPECT_EQ(requests[0].startPath, dir);
  const std::string path = dir + "vorschau.pdf";
  EXPECT_EQ(pdfInfo(path, "Pages"), "3");
  // 210 x 297 mm in points: 210 / 25.4 * 72 = 595.276 and 297 / 25.4 * 72 = 841.89.
  EXPECT_NE(pdfInfo(path, "Page size").find("595.276 x 841.89 pts"), std::string::npos);
  std::string text = pdfText(path);
  EXPECT_NE(text.find("Seite 3/3"), std::string::npos);
  EXPECT_EQ(doc(), nullptr);
  EXPECT_FALSE(rt::drawImageValid(s.image));
  EXPECT_EQ(uiContainerStack(3), kStart);
}

TEST_F(Preview, CancelledRequesterOrPrinterDialogKeepsThePreview) {
  Sample s = show(2);
  answerSaveWith("");
  click(kPdfButton());
  EXPECT_EQ(doc(), s.doc);
  // The first function stands for the printer dialog and false means cancelled. The functions for
  // starting and ending a job can be null because no job begins.
  printSetPrinter({[] { return false; }, nullptr, nullptr});
  click(kPrintButton());
  EXPECT_EQ(doc(), s.doc);
  EXPECT_EQ(uiContainerStack(3), kContainer());
  EXPECT_TRUE(rt::drawImageValid(s.image));
}

TEST_F(Preview, FailedPdfIsAnErrorAndLeavesThePage) {
  std::string dir = folder("pdf");
  Sample s = show(1);
  // The folder "fehlt" is not created, so the file cannot be written.
  answerSaveWith(dir + "fehlt/vorschau.pdf");
  Script script;
  uitest::BoxInfo box;
  answerBox(script, box, 1);
  click(kPdfButton());
  EXPECT_TRUE(script.finished());
  EXPECT_EQ(box.heading, "Beim Dateiexport trat ein Fehler auf.");
  // A failed export gives up the document and leaves the page, unlike a failed print job, which
  // keeps both.
  EXPECT_EQ(doc(), nullptr);
  EXPECT_FALSE(rt::drawImageValid(s.image));
  EXPECT_EQ(uiContainerStack(3), kStart);
}

TEST_F(Preview, PrintsAllPagesUnzoomedAsQuvPrint) {
  if (!havePoppler()) GTEST_SKIP() << "poppler-utils missing";
  const std::string out = folder("druck") + "papier.pdf";
  std::vector<std::string> jobs;
  // The dialog is accepted, and the start function notes the job name and sends the job into a PDF
  // file that can be inspected.
  printSetPrinter({[] { return true; },
                   [&](const std::string& name) {
                     jobs.push_back(name);
                     return rt::drawPrintJobStart(name, out);
                   },
                   nullptr});
  Sample s = show(3);
  click(kZoomIn());
  click(kPageOn());
  click(kPrintButton());
  EXPECT_EQ(jobs, std::vector<std::string>{"QUV_Print"});
  EXPECT_EQ(pdfInfo(out, "Pages"), "3");
  EXPECT_NE(pdfInfo(out, "Page size").find("595"), std::string::npos) << pdfInfo(out, "Page size");
  EXPECT_EQ(doc(), nullptr);
  EXPECT_FALSE(rt::drawImageValid(s.image));
  EXPECT_EQ(uiContainerStack(3), kStart);
}

// A job that cannot start, or whose pages do not reach the printer, is an error: the preview
// stays with its document and its view.
TEST_F(Preview, FailedPrintJobShowsTheErrorAndKeepsThePreview) {
  int ended = 0;
  // In the first round the job does not start. In the second the start function reports success
  // without opening a real job, so the pages cannot be printed.
  for (bool startOk : {false, true}) {
    printSetPrinter({[] { return true; }, [startOk](const std::string&) { return startOk; },
                     [&ended] {
                       ++ended;
                       return true;
                     }});
    Sample s = show(2);
    click(kZoomIn());
    click(kPageOn());
    // Kept from a zoomed view of page 2, so a reset to 100 % or to page 1 would be noticed.
    const double scale = vecviGetOutputScale(doc(), 0), offset = top();
    Script script;
    uitest::BoxInfo box;
    answerBox(script, box, 1);
    EXPECT_EQ(printToPrinter(), 0);
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(box.heading, "Beim Drucken trat ein Fehler auf.");
    EXPECT_EQ(box.labels, std::vector<std::string>{"OK"});
    EXPECT_EQ(doc(), s.doc);
    EXPECT_TRUE(rt::drawImageValid(s.image));
    EXPECT_EQ(uiContainerStack(3), kContainer());
    EXPECT_DOUBLE_EQ(vecviGetOutputScale(doc(), 0), scale);
    EXPECT_DOUBLE_EQ(top(), offset);
    EXPECT_EQ(rt::guiGetText(kZoomText()), "110 %");
    // The counter runs through both rounds: still 0 after the failed start, then 1.
    EXPECT_EQ(ended, startOk ? 1 : 0);  // a started job is always ended
  }
}

TEST_F(Preview, CloseRequestFreesTheDocumentAndGoesBack) {
  Sample s = show(2);
  EXPECT_EQ(uiContainerClose(), 0);  // the page closes itself
  // The close is handled through the event queue, so the state is checked after pumping.
  pump();
  EXPECT_EQ(doc(), nullptr);
  EXPECT_FALSE(rt::drawImageValid(s.image));
  EXPECT_EQ(uiContainerStack(3), kStart);
  // The page without its document shows no pages.
  EXPECT_EQ(rt::guiGetText(kMaxPage()), "");
  EXPECT_TRUE(comboItems().empty());
  // A later preview starts with its own document.
  Sample t = show(1);
  EXPECT_EQ(doc(), t.doc);
  EXPECT_EQ(comboItems(), std::vector<std::string>{"1"});
}

TEST_F(Preview, NewPreviewFreesTheDocumentStillHeld) {
  Sample a = show(3);
  click(kZoomIn());
  uiContainerShow(kStart, 0, -1);  // left through the menu, not closed
  pump();
  Sample b = show(2);
  // The old document is checked through its image number, because its pointer may no longer be
  // followed.
  EXPECT_FALSE(rt::drawImageValid(a.image));
  EXPECT_EQ(doc(), b.doc);
  EXPECT_EQ(comboItems(), (std::vector<std::string>{"1", "2"}));
  // The zoom of the earlier preview is not carried over to the new document.
  EXPECT_EQ(rt::guiGetText(kZoomText()), "100 %");
  // The same document handed over again stays.
  printShowPreview(b.doc);
  pump();
  // Freeing the held document without comparing it to the new one would destroy the very document
  // about to be shown.
  EXPECT_TRUE(rt::drawImageValid(b.image));
  EXPECT_EQ(doc(), b.doc);
}

}  // namespace
