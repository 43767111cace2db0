// Meet documents page: the document pages and their session boxes, the default meet, the check
// states of the competition tree, the booklet as PDF (cover, start lists on pages of their own, the
// marked club's fill), a run with nothing chosen, single documents in the preview and a cancelled
// file dialog.
#include <cstring>
#include <memory>

#include "../common/pdf_pages.h"
#include "../print/test_preview_fixture.h"
#include "meet/wkmeergexp.h"
#include "meet/wkmeergexp_page.h"
#include "meet/wkpick_page.h"
#include "meet_page_test.h"
#include "rt/fs.h"
#include "rt/utf8.h"

namespace {

using previewtest::havePoppler;
using previewtest::pdfInfo;
using previewtest::pdfText;
using previewtest::shell;
using Lines = std::vector<std::string>;

// Drives the page through the running user interface and checks what it puts out. A test seeds the
// database, opens the page, picks a document and calls wkmeergexpExport for that document's
// container, then reads back the PDF text or the preview. The data must be there before open,
// since the page fills its boxes and tree from it, and answerFiles must come before an export that
// asks for a file name. The counter asked runs on through a whole test and tells whether a dialog
// was shown at all.
class WkmeergexpPageTest : public MeetPageTest {
 protected:
  void addPageModules() override {
    MeetPageTest::addPageModules();
    addModule("wkmeergexp");
  }
  // Meet 1 of the host fixture in a 50 m pool of lanes 1-8 with automatic timing: session 1 with
  // the seeded competitions 20 and 21, session 2 with competition 22; SV Nord's Bea swims in 20.
  static void meetWithLists() {
    // The clubs, athletes and sessions come from meets(), so it has to run before the rows below
    // refer to them. Entry times are hundredths of a second: 3112 prints as 0:31,12.
    meets();
    wk({"UPDATE anlage SET bahnlaenge = 50, tiefe = '2,0 m' WHERE id = 1",
        "UPDATE abschnitt SET zeitmessung = 2 WHERE veranstaltung = 1",
        "INSERT INTO wettkampf (id, abschnitt, nr, sortpos, name, anz, distanz, schwimmart, gens, status)"
        " VALUES (20, 1, 1, 1, '50m Freistil', 1, 50, 0, 0, 2)",
        "INSERT INTO wettkampf (id, abschnitt, nr, sortpos, name, anz, distanz, schwimmart, gens, status)"
        " VALUES (21, 1, 2, 2, '100m Brust', 1, 100, 1, 1, 2)",
        "INSERT INTO wettkampf (id, abschnitt, nr, sortpos, name, anz, distanz, schwimmart, gens, status)"
        " VALUES (22, 2, 3, 1, '200m Lagen', 1, 200, 4, 1, 2)",
        "INSERT INTO lauf (id, wettkampf, nr, zeit) VALUES (201, 20, 1, 90000)",
        "INSERT INTO lauf (id, wettkampf, nr, zeit) VALUES (211, 21, 1, 91000)",
        "INSERT INTO lauf (id, wettkampf, nr, zeit) VALUES (221, 22, 1, 100000)",
        "INSERT INTO start (id, sportler, staffel, wettkampf, lauf, bahn, meldezeit, status)"
        " VALUES (1, 1, -1, 20, 201, 4, 3112, 0)",
        "INSERT INTO start (id, sportler, staffel, wettkampf, lauf, bahn, meldezeit, status)"
        " VALUES (2, 3, -1, 21, 211, 5, 9000, 0)",
        "INSERT INTO start (id, sportler, staffel, wettkampf, lauf, bahn, meldezeit, status)"
        " VALUES (3, 2, -1, 22, 221, 3, 15000, 0)"});
  }
  // The assertion sits in a helper, so a failure leaves only this function and the test body goes
  // on.
  static void open() {
    menu(57);
    ASSERT_EQ(uiContainerStack(3), id("#CON_WKMEERGEXP"));
  }
  // The entry counts from 0 in the list's own order: 0 is the Meldeergebnis, 4 the Deckblatt, 8
  // the Freie Bahnen.
  static void document(int entry) {
    uitest::selectRow(id("#LIV_WKMEERGEXP_AUSWAHL"), entry);
  }
  static std::int64_t tree() { return id("#TRE_WKMEERGEXP_WK"); }
  // A user's tick of a tree item and the routing after it.
  static void tick(int item, bool on) {
    // Setting the state changes this one item only. The event posted next is what makes the page
    // pass the check on to the other rows, and pump() lets it be handled before the caller looks.
    rt::guiSetItemState(tree(), item, on ? rt::kGuiTreeItemChecked : 0);
    rt::guiPostEvent(rt::kGuiEventGadget, kUiWinMain, tree(), rt::kGuiTypeChange);
    pump();
  }
  // Gives one letter per tree row from top to bottom: x checked, - partly checked, o unchecked.
  // With meetWithLists the rows are session 1, its two competitions, session 2 and its one
  // competition.
  static Lines states() {
    Lines out;
    for (int i = 0; i < rt::guiCountItems(tree()); ++i) {
      const unsigned s = rt::guiGetItemState(tree(), i);
      out.push_back(s & rt::kGuiTreeItemChecked ? "x" : s & rt::kGuiTreeItemInbetween ? "-" : "o");
    }
    return out;
  }
  // The text must match in full. A missing text fails the test without ending it, and the caller
  // goes on with -1.
  static int rowOfItem(const std::string& combo, const std::string& text) {
    const Lines all = items(combo);
    for (std::size_t i = 0; i < all.size(); ++i)
      if (all[i] == text) return static_cast<int>(i);
    ADD_FAILURE() << text;
    return -1;
  }
  // Answers the file dialogs in turn ("" cancels) and counts them.
  std::shared_ptr<int> asked = std::make_shared<int>(0);
  void answerFiles(std::vector<std::string> paths) {
    // The queue and the counter are held by shared pointers, so the hook owns what it uses and
    // does not reach into the fixture. Each call brings a new queue, while the count is carried on
    // from earlier calls.
    auto queue = std::make_shared<std::vector<std::string>>(std::move(paths));
    auto count = asked;
    rt::guiSetRequesterHook([queue, count](const rt::GuiRequest&) {
      ++*count;
      rt::GuiReply reply;
      if (!queue->empty()) {
        // An empty path leaves the reply without files, which stands for a cancelled dialog, and
        // is used up like any other. Once the queue is empty, further dialogs are still counted
        // and get the same empty reply.
        if (!queue->front().empty()) reply.files = {queue->front()};
        queue->erase(queue->begin());
      }
      return reply;
    });
  }
  static std::string exportDir() {
    const std::string dir = dataDir() + "export/";
    rt::fsMakeDirs(dir);
    return dir;
  }
  // The text of each page, blanks left out (spaced letters come out unevenly).
  static Lines pages(const std::string& pdf) {
    std::string all = pdfText(pdf);
    // Only blanks go; line breaks stay. Expected texts must therefore be written without blanks,
    // as SVNord for SV Nord.
    std::erase(all, ' ');
    Lines out;
    std::size_t from = 0;
    // A form feed ends each page, so two pages with one after each give two entries. Text after
    // the last form feed is dropped.
    for (std::size_t at; (at = all.find('\f', from)) != std::string::npos; from = at + 1)
      out.push_back(all.substr(from, at - from));
    return out;
  }
  static bool contains(const std::string& text, const std::string& what) {
    return text.find(what) != std::string::npos;
  }
};

TEST_F(WkmeergexpPageTest, DocumentPagesAndTheirSessionBoxes) {
  meetWithLists();
  open();
  EXPECT_NE(rt::guiWindowTitle(kUiWinMain).find("Meldeergebnis ausgeben"), std::string::npos);
  EXPECT_EQ(items("#LIV_WKMEERGEXP_AUSWAHL"),
            (Lines{"Meldeergebnis", "Meldungsanzahl", "Zeitplan", "Wettkampffolge", "Deckblatt", "Meldeliste",
                   "Bahnverteilung", "Trainermeldeliste", "Freie Bahnen"}));
  EXPECT_EQ(wkpickChosen(id("#COM_WKMEERGEXP_VERANSTALTUNG")), 1);
  EXPECT_EQ(items("#COM_WKMEERGEXP_ME_VEREIN"), (Lines{"< kein Verein >", "SV Nord", "TSV Süd"}));
  EXPECT_EQ(items("#COM_WKMEERGEXP_ML_VEREIN"), (Lines{"SV Nord", "TSV Süd"}));
  EXPECT_EQ(items("#COM_WKMEERGEXP_ME_DECKGESAMT1"),
            (Lines{"< nicht anzeigen >", "< Standard, kurz >", "< Standard, Seite >"}));
  EXPECT_EQ(items("#COM_WKMEERGEXP_ME_DECKABS2"), (Lines{"< nicht anzeigen >"}));
  EXPECT_EQ(items("#COM_WKMEERGEXP_DECK_VORLAGE"), (Lines{"< Standard, kurz >", "< Standard, Seite >"}));
  EXPECT_EQ(items("#COM_WKMEERGEXP_ANZAHL_ABSCHNITT").size(), 2u);
  EXPECT_EQ(items("#COM_WKMEERGEXP_ANZAHL_SORTIERUNG").size(), 5u);
  EXPECT_EQ(items("#COM_WKMEERGEXP_ML_SORT"), (Lines{"nach Sportler", "nach Wettkampf"}));
  // Two sessions and three competitions: rows 0 and 3 are the sessions, rows 1, 2 and 4 the
  // competitions. The tick calls in the other tests rely on these positions.
  EXPECT_EQ(rt::guiCountItems(tree()), 5);
  EXPECT_EQ(rt::guiGetItemText(tree(), 0), "Abschnitt 1 - 01.08.2024");
  EXPECT_EQ(rt::guiGetItemText(tree(), 1), "WK 1 - 50m Freistil");
  // No document page until one is chosen.
  EXPECT_TRUE(rt::guiHidden(id("#CON_WKMEERGEXP_ME")));
  document(0);
  EXPECT_FALSE(rt::guiHidden(id("#CON_WKMEERGEXP_ME")));
  grab("wkmeergexp.png");
  document(1);
  EXPECT_TRUE(rt::guiHidden(id("#CON_WKMEERGEXP_ME")));
  EXPECT_FALSE(rt::guiHidden(id("#CON_WKMEERGEXP_ANZAHL")));
  EXPECT_EQ(state("#OPT_WKMEERGEXP_ANZAHL_GESAMT"), 1);
  EXPECT_FALSE(enabled("#COM_WKMEERGEXP_ANZAHL_ABSCHNITT"));
  rt::guiSetState(id("#OPT_WKMEERGEXP_ANZAHL_ABSCHNITT"), 1);
  click("#OPT_WKMEERGEXP_ANZAHL_ABSCHNITT");
  EXPECT_TRUE(enabled("#COM_WKMEERGEXP_ANZAHL_ABSCHNITT"));

  // A second opening keeps the choices but sets the cover templates back.
  choose("#COM_WKMEERGEXP_ME_DECKGESAMT1", 2);
  choose("#COM_WKMEERGEXP_ME_VEREIN", 1);
  open();
  EXPECT_EQ(state("#COM_WKMEERGEXP_ME_DECKGESAMT1"), 0);
  EXPECT_EQ(state("#COM_WKMEERGEXP_ME_VEREIN"), 1);
  // The option for a single session, chosen before the second opening, is kept too, so its box is
  // still enabled.
  EXPECT_TRUE(enabled("#COM_WKMEERGEXP_ANZAHL_ABSCHNITT"));
}

TEST_F(WkmeergexpPageTest, NearestMeetOnOrAfterToday) {
  // A fixed day keeps the result independent of when the test runs. On 15 May 2024 the March meet
  // is over, and June comes before September, so meet 2 is expected.
  rt::dateSetToday(20240515);
  wk({"INSERT INTO veranstaltung (id, name) VALUES (1, 'März')", "INSERT INTO veranstaltung (id, name) VALUES (2, 'Juni')",
      "INSERT INTO veranstaltung (id, name) VALUES (3, 'September')",
      "INSERT INTO abschnitt (id, veranstaltung, nr, datum) VALUES (1, 1, 1, 20240301)",
      "INSERT INTO abschnitt (id, veranstaltung, nr, datum) VALUES (2, 2, 1, 20240601)",
      "INSERT INTO abschnitt (id, veranstaltung, nr, datum) VALUES (3, 3, 1, 20240901)"});
  open();
  EXPECT_EQ(wkpickChosen(id("#COM_WKMEERGEXP_VERANSTALTUNG")), 2);
  // The list starts with the latest meet, so the default chosen above is not simply its first row.
  EXPECT_EQ(items("#COM_WKMEERGEXP_VERANSTALTUNG").front(), "01.09.2024 - September");
}

TEST_F(WkmeergexpPageTest, TreeChecksPropagateFromTheFirstClick) {
  meetWithLists();
  open();
  document(0);
  EXPECT_EQ(states(), (Lines{"x", "x", "x", "x", "x"}));
  tick(0, false);
  EXPECT_EQ(states(), (Lines{"o", "o", "o", "x", "x"}));
  // One of two competitions checked leaves the session in between; checking the second one below
  // makes it fully checked.
  tick(1, true);
  EXPECT_EQ(states(), (Lines{"-", "x", "o", "x", "x"}));
  tick(2, true);
  EXPECT_EQ(states(), (Lines{"x", "x", "x", "x", "x"}));
  // Session 2 has a single competition, so unchecking that clears the session at once, with no
  // state in between.
  tick(4, false);
  EXPECT_EQ(states(), (Lines{"x", "x", "x", "o", "o"}));
  // Another meet fills the tree anew, all checked.
  choose("#COM_WKMEERGEXP_VERANSTALTUNG", rowOfItem("#COM_WKMEERGEXP_VERANSTALTUNG", "01.08.2024 - Sommerfest"));
  EXPECT_EQ(states(), (Lines{"x", "x", "x", "x", "x"}));
}

TEST_F(WkmeergexpPageTest, BookletWithShortCoverAndMarkedClub) {
  meetWithLists();
  open();
  document(0);
  choose("#COM_WKMEERGEXP_ME_DECKGESAMT1", 1);  // short
  choose("#COM_WKMEERGEXP_ME_DECKABS1", 1);
  choose("#COM_WKMEERGEXP_ME_VEREIN", rowOfItem("#COM_WKMEERGEXP_ME_VEREIN", "SV Nord"));
  // Session 1 partly checked: competition 21 left out; session 2 unchecked, its list kept.
  tick(2, false);
  // Set without the event that tick posts, so the change is not passed down to row 4. The rows now
  // read -, x, o, o, x, a mix that ticking alone would not give.
  rt::guiSetItemState(tree(), 3, 0);
  const std::string pdf = exportDir() + "heft.pdf";
  answerFiles({pdf});
  wkmeergexpExport(id("#CON_WKMEERGEXP_ME"), kExpPdf);
  EXPECT_EQ(*asked, 1);
  ASSERT_GT(rt::fsSize(pdf), 0);
  // The skip comes after the size check, so the export itself is tested even where the PDF cannot
  // be read.
  if (!havePoppler()) GTEST_SKIP() << "poppler-utils fehlen";
  // Meet cover, session 1's cover, the lists of competitions 1 and 3.
  const Lines p = pages(pdf);
  ASSERT_EQ(p.size(), 4u) << pdfText(pdf);
  EXPECT_TRUE(contains(p[0], "MELDEERGEBNIS"));
  // This line is put together from the seeded data: bahnlaenge 50, lanes 1 to 8, tiefe 2,0 m and
  // zeitmessung 2.
  EXPECT_TRUE(contains(p[0], "Wettkampfanlage:8-x-50-m-Bahn,Wassertiefe:2,0m,AutomatischeZeitnahme")) << p[0];
  EXPECT_TRUE(contains(p[1], "1.Abschnitt,01.08.2024"));
  EXPECT_FALSE(contains(p[0], "Seite"));
  EXPECT_TRUE(contains(p[2], "Wettkampf1"));
  EXPECT_TRUE(contains(p[2], "Adler,Bea"));
  // The two covers count as pages though the first shows no number, so the first list is page 3 of
  // 4.
  EXPECT_TRUE(contains(p[2], "Seite3/4")) << p[2];
  EXPECT_TRUE(contains(p[3], "Wettkampf3"));
  EXPECT_TRUE(contains(p[3], "Seite4/4"));
  for (const std::string& page : p) EXPECT_FALSE(contains(page, "Wettkampf2"));
  // The marked club's line is filled yellow green.
  const std::string png = exportDir() + "seite3";
  shell("pdftoppm -r 40 -png -f 3 -l 3 '" + pdf + "' '" + png + "'");
  std::string file;
  // pdftoppm pads the page number in the file name to a width that depends on the document, so
  // several names are tried and the one that exists is taken.
  for (const std::string& candidate : {png + "-3.png", png + "-03.png", png + "-1.png"})
    if (rt::fsSize(candidate) > 0) file = candidate;
  ASSERT_FALSE(file.empty());
  const long long image = rt::guiImageLoadFile(file);
  bool green = false;
  for (int y = 0; y < rt::guiImageHeight(image) && !green; ++y)
    for (int x = 0; x < rt::guiImageWidth(image) && !green; ++x) {
      const int c = rt::guiImagePixel(image, x, y);
      // The pixel holds red, green and blue from the high byte to the low. Each channel may be off
      // by up to 3 from 153, 205, 49, so a red of 150 to 156 passes, which allows for small shifts
      // in rendering.
      green = std::abs(((c >> 16) & 255) - 153) < 4 && std::abs(((c >> 8) & 255) - 205) < 4 && std::abs((c & 255) - 49) < 4;
    }
  rt::guiImageFree(image);
  EXPECT_TRUE(green);
}

// Every booklet the run can make numbers its pages from its first page on without a gap, the
// total being the last page's number; a seeded competition whose starts are all gone (here one
// before the others of each session) gets no page and takes no number.
TEST_F(WkmeergexpPageTest, BookletPagesNumberedWithEveryOption) {
  if (!testpdf::haveTools()) GTEST_SKIP() << "poppler-utils fehlen";
  meetWithLists();
  wk({"INSERT INTO wettkampf (id, abschnitt, nr, sortpos, name, anz, distanz, schwimmart, gens, status)"
      " VALUES (23, 1, 4, 0, '50m Rücken', 1, 50, 2, 0, 2)",
      "INSERT INTO wettkampf (id, abschnitt, nr, sortpos, name, anz, distanz, schwimmart, gens, status)"
      " VALUES (24, 2, 5, 2, '100m Freistil', 1, 100, 0, 1, 2)",
      "INSERT INTO lauf (id, wettkampf, nr, zeit) VALUES (231, 23, 1, 85000)",
      "INSERT INTO lauf (id, wettkampf, nr, zeit) VALUES (241, 24, 1, 103000)"});
  // Enough starts that the first list runs over two pages.
  for (int i = 0; i < 70; ++i)
    wk({"INSERT INTO start (id, sportler, staffel, wettkampf, lauf, bahn, meldezeit, status) VALUES (" +
        std::to_string(100 + i) + ", 1, -1, 20, 201, 1, 3000, 0)"});
  // Each in a heat of its own.
  wk({"INSERT INTO lauf (id, wettkampf, nr, zeit) SELECT 1000 + id, 20, id, 90000 FROM start WHERE id >= 100",
      "UPDATE start SET lauf = 1000 + id WHERE id >= 100"});
  open();
  document(0);
  struct Case {
    int meetCover, sessionCover;  // 0 none, 1 short, 2 a page
    bool meetDocs, sessionDocs;   // entry counts, schedule and order of events
    // Goes into the page number field; an empty text means that numbering starts at 1.
    const char* firstPage;
  };
  const Case cases[] = {
      {0, 0, false, false, ""}, {2, 0, false, false, ""}, {1, 1, true, false, ""},
      {2, 2, true, true, ""},   {1, 0, false, true, "3"}, {0, 2, true, true, "7"},
  };
  int n = 0;
  for (const Case& c : cases) {
    // The message is built before n is raised for the file name, so the case number and the file
    // number agree: case 2 writes heft2.pdf.
    SCOPED_TRACE(testing::Message() << "Fall " << n);
    choose("#COM_WKMEERGEXP_ME_DECKGESAMT1", c.meetCover);
    choose("#COM_WKMEERGEXP_ME_DECKABS1", c.sessionCover);
    // The page stays open between the cases, so the boxes must be set both ways each time or the
    // last case's ticks would carry over.
    for (const char* box :
         {"#CHE_WKMEERGEXP_ME_GESANZAHL", "#CHE_WKMEERGEXP_ME_GESZTPLAN", "#CHE_WKMEERGEXP_ME_GESWKFOLGE"})
      rt::guiSetState(id(box), c.meetDocs ? 1 : 0);
    for (const char* box :
         {"#CHE_WKMEERGEXP_ME_ABSANZAHL", "#CHE_WKMEERGEXP_ME_ABSZTPLAN", "#CHE_WKMEERGEXP_ME_ABSWKFOLGE"})
      rt::guiSetState(id(box), c.sessionDocs ? 1 : 0);
    rt::guiSetText(id("#STR_WKMEERGEXP_ME_SEITE"), c.firstPage);
    const std::string pdf = exportDir() + "heft" + std::to_string(n++) + ".pdf";
    answerFiles({pdf});
    wkmeergexpExport(id("#CON_WKMEERGEXP_ME"), kExpPdf);
    ASSERT_GT(rt::fsSize(pdf), 0);
    EXPECT_TRUE(testpdf::pageNumbersRight(pdf));
    const std::vector<testpdf::Footer> footers = testpdf::footers(testpdf::pageTexts(pdf));
    ASSERT_FALSE(footers.empty());
    // The empty text is caught first because std::stol throws on it.
    const long first = *c.firstPage ? std::stol(c.firstPage) : 1;
    // The first footer need not be on the first page, since a cover may have none, so the start is
    // worked back from it. With a start of 7, a footer on the third page reads 9, and 9 - 3 + 1 is
    // 7.
    EXPECT_EQ(footers.front().number - footers.front().page + 1, first);
  }
}

TEST_F(WkmeergexpPageTest, NothingChosenAndSingleDocuments) {
  meetWithLists();
  open();
  // No document chosen: nothing to put out.
  EXPECT_FALSE(enabled("#BUT_WKMEERGEXP_OK"));
  document(0);
  EXPECT_TRUE(enabled("#BUT_WKMEERGEXP_OK"));
  // Unchecking both sessions clears the competitions below them as well, and no cover or extra
  // list is chosen, so the run has nothing to print.
  tick(0, false);
  tick(3, false);
  // An answer is ready although none should be needed: the count of 0 below then shows that the
  // empty choice is noticed before a file is asked for.
  answerFiles({exportDir() + "nie.pdf"});
  const std::vector<uitest::BoxInfo> boxes = answering([] { wkmeergexpExport(id("#CON_WKMEERGEXP_ME"), kExpPdf); }, {1});
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].heading, "Es wurde nichts zur Ausgabe ausgewählt.");
  EXPECT_EQ(*asked, 0);
  EXPECT_EQ(printDocument(1), nullptr);

  // The cover alone in the preview: no file question.
  document(4);
  wkmeergexpExport(id("#CON_WKMEERGEXP_DECK"), kExpPrinter);
  pump();
  EXPECT_EQ(*asked, 0);
  ASSERT_NE(printDocument(1), nullptr);
  EXPECT_EQ(uiContainerStack(3), id("#CON_PRINT"));
  printClosePreview();

  // A cancelled dialog writes nothing.
  open();
  document(4);
  answerFiles({""});
  wkmeergexpExport(id("#CON_WKMEERGEXP_DECK"), kExpPdf);
  // This is the first dialog of the whole test, as neither the empty run nor the preview asked for
  // a file.
  EXPECT_EQ(*asked, 1);
  EXPECT_TRUE(rt::fsList(exportDir()).empty());
}

TEST_F(WkmeergexpPageTest, EntryCountsBelowAShortCoverOnAPageAfterAFullOne) {
  meetWithLists();
  open();
  document(0);
  // With the whole tree unchecked only the cover and the entry counts are left, so the page count
  // depends on the cover alone.
  tick(0, false);
  tick(3, false);
  rt::guiSetState(id("#CHE_WKMEERGEXP_ME_GESANZAHL"), 1);
  struct Case {
    int cover;
    // The number of pages expected, and the index from 0 of the page with the counts: the short
    // cover shares its page with them, the full one pushes them to the second.
    std::size_t pages, countsPage;
  } cases[] = {{1, 1, 0}, {2, 2, 1}};
  for (const Case& c : cases) {
    choose("#COM_WKMEERGEXP_ME_DECKGESAMT1", c.cover);
    const std::string pdf = exportDir() + "deck" + std::to_string(c.cover) + ".pdf";
    answerFiles({pdf});
    wkmeergexpExport(id("#CON_WKMEERGEXP_ME"), kExpPdf);
    ASSERT_GT(rt::fsSize(pdf), 0);
    if (!havePoppler()) continue;
    const Lines p = pages(pdf);
    ASSERT_EQ(p.size(), c.pages) << pdfText(pdf);
    EXPECT_TRUE(contains(p[0], "MELDEERGEBNIS"));
    EXPECT_TRUE(contains(p[c.countsPage], "SVNord"));
    EXPECT_TRUE(contains(p[c.countsPage], "Gesamt"));
  }
}

TEST_F(WkmeergexpPageTest, EverySingleDocumentAsPdf) {
  meetWithLists();
  open();
  // The entry in the list and the container given to the export must belong to the same document.
  // The text is looked for on the first page with blanks removed.
  struct Case {
    int entry;
    const char* page;
    const char* text;
  } cases[] = {{1, "#CON_WKMEERGEXP_ANZAHL", "Meldungsanzahl"}, {2, "#CON_WKMEERGEXP_ZTPLAN", "Abschnittsende"},
               {3, "#CON_WKMEERGEXP_WKFOLGE", "Abs."},          {4, "#CON_WKMEERGEXP_DECK", "MELDEERGEBNIS"},
               {5, "#CON_WKMEERGEXP_ML", "DSV-ID:000111"},      {6, "#CON_WKMEERGEXP_BAHNV", "Strecke"},
               {7, "#CON_WKMEERGEXP_TML", "___:___,___"},       {8, "#CON_WKMEERGEXP_FREI", "Bahn"}};
  // The entry counts start at page 5 where their field says so.
  type("#STR_WKMEERGEXP_ANZAHL_SEITE", "5");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page);
    document(c.entry);
    const std::string pdf = exportDir() + std::to_string(c.entry) + ".pdf";
    answerFiles({pdf});
    wkmeergexpExport(id(c.page), kExpPdf);
    ASSERT_GT(rt::fsSize(pdf), 0);
    if (!havePoppler()) continue;
    const Lines p = pages(pdf);
    ASSERT_FALSE(p.empty());
    EXPECT_TRUE(contains(p[0], c.text)) << p[0];
    if (c.entry == 1) {
      // The total after the slash is left open; only the start at 5 matters here.
      EXPECT_TRUE(contains(p[0], "Seite5/")) << p[0];
    }
  }
}

TEST_F(WkmeergexpPageTest, EntryTimesEndAtTheRightMargin) {
  meetWithLists();
  // The long name and times of different length would show a column that is not aligned to the
  // right: 61234 prints as 10:12,34, one character longer than 0:31,12 and 0:33,00.
  wk({"UPDATE sportler SET name = 'Adler-Hochstetter-Wiesenthal', vorname = 'Beatrix Maria' WHERE id = 1",
      "INSERT INTO start (id, sportler, staffel, wettkampf, lauf, bahn, meldezeit, status)"
      " VALUES (4, 1, -1, 21, 211, 6, 61234, 0)",
      "INSERT INTO start (id, sportler, staffel, wettkampf, lauf, bahn, meldezeit, status)"
      " VALUES (5, 2, -1, 20, 201, 5, 3300, 0)"});
  open();
  document(5);
  choose("#COM_WKMEERGEXP_ML_SORT", 1);
  const std::string pdf = exportDir() + "meldeliste.pdf";
  answerFiles({pdf});
  wkmeergexpExport(id("#CON_WKMEERGEXP_ML"), kExpPdf);
  ASSERT_GT(rt::fsSize(pdf), 0);
  if (!havePoppler()) GTEST_SKIP() << "poppler-utils fehlen";
  std::vector<std::size_t> ends;
  // The text is taken with its blanks, unlike in pages(), because they carry the column positions
  // measured below.
  std::string text = pdfText(pdf);
  std::size_t from = 0;
  for (std::size_t at; (at = text.find('\n', from)) != std::string::npos; from = at + 1) {
    const std::string line = text.substr(from, at - from);
    // Only a time at the very end of a line counts. The length is taken in decoded characters, not
    // bytes, since an umlaut earlier in the line takes two bytes and would shift the result.
    for (const char* t : {"0:31,12", "10:12,34", "0:33,00"})
      if (line.size() >= std::strlen(t) && line.compare(line.size() - std::strlen(t), std::string::npos, t) == 0)
        ends.push_back(rt::utf8Decode(line).size());
  }
  // Three of the five starts have one of these times; the other two, 9000 and 15000, are not
  // looked for.
  ASSERT_EQ(ends.size(), 3u) << text;
  EXPECT_EQ(ends[0], ends[1]);
  EXPECT_EQ(ends[1], ends[2]);
}

}  // namespace
