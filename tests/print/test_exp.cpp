// Export frame: output menu, target file, standard header and footer, PDF finish, text helpers.
#include "rt/date.h"
#include "tests/print/test_preview_fixture.h"

namespace {

using namespace previewtest;
using uitest::boxOpen;
using uitest::clickBox;
using uitest::readBox;
using uitest::Script;

// ---- Text helpers (no window needed) --------------------------------------------------------

TEST(ExpText, DateRangePhrases) {
  // Two equal dates take the "am" form. Two empty strings get that form as well, so the last row
  // expects "am " with its trailing blank and nothing after it.
  struct Case {
    const char *from, *to, *phrase;
  } cases[] = {
      {"01.06.2024", "02.06.2024", "vom 01.06.2024 bis zum 02.06.2024"},
      {"01.06.2024", "01.06.2024", "am 01.06.2024"},
      {"", "02.06.2024", "bis zum 02.06.2024"},
      {"01.06.2024", "", "ab dem 01.06.2024"},
      {"", "", "am "},
  };
  for (const Case& c : cases) EXPECT_EQ(expDateRange(c.from, c.to), c.phrase) << c.from << "|" << c.to;
}

// A pool named after its town (a file without venue names it so) gives the town once.
TEST(ExpText, PlaceOfADocumentHead) {
  // Each part that is present brings its own leading ", ", so the text can be appended straight to
  // a heading and is empty when both parts are. Only a full match drops the repetition:
  // "Kiel-Mitte" merely contains "Kiel", so both names stay.
  struct Case {
    const char *pool, *town, *text;
  } cases[] = {
      {"Hallenbad", "Kiel", ", Hallenbad, Kiel"},
      {"Kiel", "Kiel", ", Kiel"},
      {"", "Kiel", ", Kiel"},
      {"Hallenbad", "", ", Hallenbad"},
      {"", "", ""},
      {"Kiel-Mitte", "Kiel", ", Kiel-Mitte, Kiel"},
  };
  for (const Case& c : cases) EXPECT_EQ(expPlaceText(c.pool, c.town), c.text) << c.pool << "|" << c.town;
}

TEST(ExpText, SafeFileNameReplacesForbiddenCharacters) {
  // The fields are std::string, not const char*, because the last row holds a NUL byte. Built with
  // the length 4, "ab\0c" keeps all its bytes, while a C string would end after "ab".
  struct Case {
    std::string in, out;
  } cases[] = {
      {"a/b:c", "a-b-c"},
      {"<>:\"/\\|?*", "---------"},
      {"Pflichtzeiten 2024 (Kurzbahn)", "Pflichtzeiten 2024 (Kurzbahn)"},
      {"Zeiten Jüngste", "Zeiten Jüngste"},
      // This platform: no hidden files, no "." or "..", no NUL cutting the name short.
      {"", "-"},
      {".xml", "-xml"},
      {"..", "-."},
      {".", "-"},
      {"a.b", "a.b"},
      {std::string("ab\0c", 4), "ab-c"},
  };
  for (const Case& c : cases) EXPECT_EQ(expSafeFileName(c.in), c.out) << c.in;
}

TEST(ExpText, ValidFileNameIsAnExistingWritableFolder) {
  std::string dir = rt::sysDataDir() + "ziel/";
  ASSERT_TRUE(rt::fsMakeDirs(dir));
  // This file serves twice: as a path that exists but is no folder, and as the single entry that
  // the listing at the end must still find.
  rt::fsWriteFileAtomic(dir + "datei.pdf", "x");
  EXPECT_EQ(expIsValidFileName(dir), 1);
  // The same folder without its trailing slash must be accepted too.
  EXPECT_EQ(expIsValidFileName(dir.substr(0, dir.size() - 1)), 1);
  EXPECT_EQ(expIsValidFileName(dir + "fehlt/"), 0);
  EXPECT_EQ(expIsValidFileName(dir + "datei.pdf"), 0);
  EXPECT_EQ(expIsValidFileName(""), 0);
  // The probe leaves nothing behind.
  EXPECT_EQ(rt::fsList(dir).size(), 1u);
}

TEST(ExpText, ShortenTextCutsCharactersNotBytes) {
  VECVI_DOCUMENT* doc = vecviCreate("210,297", 1);
  // Shortening measures with the font set in the document, so the font has to be chosen before any
  // width is asked for.
  vecviSetFont(doc, "Arial", 0, 4);
  const std::string fits = "Kurz";
  EXPECT_EQ(expShortenText(doc, 100, fits), fits);
  // Narrower than "..." itself.
  EXPECT_EQ(expShortenText(doc, 0.5, "Schwimmverein"), "...");
  const std::string umlauts = "Ärztekammer Münster Süßwasserschwimmer Übungsgruppe";
  for (double width : {10.0, 20.0, 35.0, 50.0}) {
    std::string out = expShortenText(doc, width, umlauts);
    ASSERT_GE(out.size(), 3u);
    EXPECT_EQ(out.substr(out.size() - 3), "...");
    // Without the three dots, what is left must be an unchanged beginning of the original text.
    std::string kept = out.substr(0, out.size() - 3);
    EXPECT_EQ(umlauts.compare(0, kept.size(), kept), 0) << out;
    // Cut on a character boundary: the next byte of the original starts a character.
    if (kept.size() < umlauts.size()) {
      // In UTF-8 every byte after the first of a character has the bit pattern 10xxxxxx. "Ä" is C3
      // 84: a cut between the two would leave 84 as the next byte, and 84 & C0 is 80.
      EXPECT_NE(static_cast<unsigned char>(umlauts[kept.size()]) & 0xC0, 0x80) << out;
    }
    EXPECT_LE(vecviGetTextWidth(doc, out), width) << out;
    // Only as short as needed: one more character would not fit (or the text lost its first four).
    if (kept.size() + 4 < umlauts.size()) {
      // Moves to the end of the next whole character. With nothing kept, next starts at 1, finds
      // the second byte of "Ä" there and steps on to 2, so the longer candidate is "Ä..." and not
      // half a character.
      size_t next = kept.size() + 1;
      while (next < umlauts.size() && (static_cast<unsigned char>(umlauts[next]) & 0xC0) == 0x80) ++next;
      EXPECT_GT(vecviGetTextWidth(doc, umlauts.substr(0, next) + "..."), width) << out;
    }
  }
  // The first pass drops four characters even when fewer would do.
  const std::string w = "Schwimmfest";
  // The width is a hair too small for the full word, so shortening has to start. Four of the
  // eleven characters go, which leaves "Schwimm" plus the dots.
  std::string once = expShortenText(doc, vecviGetTextWidth(doc, w) - 0.01, w);
  EXPECT_EQ(once, "Schwimm...");
  vecviFree(doc);
}

// ---- Standard header and footer -------------------------------------------------------------

std::vector<std::int64_t> kinds(const VECVI_AREA& area) {
  // Reduces an area to its element types in drawing order, so a whole layout can be compared with
  // one list.
  std::vector<std::int64_t> out;
  for (const VECVI_ELEMENT& e : area.Elements) out.push_back(e.iType);
  return out;
}

TEST(ExpHeader, OnlyEmptyLabelsDrawTitleRowAndTwoFeedsWithoutRules) {
  // The header's middle and right texts come from preferences. Starting from freshly defined ones
  // keeps values set by another test out of the layout.
  prefsReset();
  prefsDefine();
  prefsValidate();
  VECVI_DOCUMENT* doc = vecviCreate("210,297", 1);
  EXP_HEADER header;
  header.zTitle = "Meldeliste";
  expHeaderAddLine(header, kExpLineLabel, "Ort", "");
  expHeaderAddLine(header, kExpLineLabel, "Datum", "");
  expPageHeader(doc, header);
  EXPECT_EQ(doc->iArea, VECVI_AREA_HEADER);  // cells added next repeat on every page
  const auto& els = doc->Header.Area.Elements;
  // The first three cells are the title row. Labels with an empty value add no cells, and a group
  // that ends up without lines gets no rule, so only the two feeds follow.
  EXPECT_EQ(kinds(doc->Header.Area),
            (std::vector<std::int64_t>{VECVI_TEXT_CELL, VECVI_TEXT_CELL, VECVI_TEXT_CELL, VECVI_LINE_FEED,
                                       VECVI_LINE_FEED}));
  const double w = vecviGetPageWidth(doc, 0, 1);
  EXPECT_NEAR(els[0].dW, w / 3, 1e-9);
  EXPECT_EQ(els[0].zTextRaw, "Meldeliste");
  EXPECT_EQ(els[0].iBorder, VECVI_BORDER_BOTTOM);
  // The third cell closes the title row: it moves the position to the next line, where the feeds
  // then start.
  EXPECT_EQ(els[2].iLn, VECVI_LN_NEXTLINE);
  EXPECT_EQ(els[2].iHAlign, VECVI_ALIGN_RIGHT);
  EXPECT_DOUBLE_EQ(els[3].dLn, 1.5);
  EXPECT_DOUBLE_EQ(els[4].dLn, 2);
  EXPECT_DOUBLE_EQ(doc->dLineSize, 0.2);
  vecviFree(doc);
}

TEST(ExpHeader, HeadingsComeFirstAndRulesFollowEachGroup) {
  prefsReset();
  prefsDefine();
  prefsValidate();
  VECVI_DOCUMENT* doc = vecviCreate("210,297", 1);
  EXP_HEADER header;
  header.zTitle = "Meldeliste";
  // The lines are added in the order sub-heading, label, heading on purpose. The result must be
  // sorted by kind, whatever the order of the calls.
  expHeaderAddLine(header, kExpLineSubHeading, "Unterzeile", "");
  expHeaderAddLine(header, kExpLineLabel, "Ort", "Köln");
  expHeaderAddLine(header, kExpLineHeading, "Überschrift", "");
  expPageHeader(doc, header);
  const auto& els = doc->Header.Area.Elements;
  // Indexes 0 to 2 are the title row, 3 and 4 the headings, 5 and 6 their rule and feed, 7 and 8
  // the label with its value, 9 and 10 the second rule and feed. This is an ASSERT because the
  // checks below index into the list and would read past its end if elements were lacking.
  ASSERT_EQ(kinds(doc->Header.Area),
            (std::vector<std::int64_t>{VECVI_TEXT_CELL, VECVI_TEXT_CELL, VECVI_TEXT_CELL, VECVI_TEXT_CELL,
                                       VECVI_TEXT_CELL, VECVI_HORIZONTAL_LINE, VECVI_LINE_FEED,
                                       VECVI_PARAGRAPH_CELL, VECVI_PARAGRAPH_CELL, VECVI_HORIZONTAL_LINE,
                                       VECVI_LINE_FEED}));
  EXPECT_EQ(els[3].zTextRaw, "Überschrift");
  EXPECT_DOUBLE_EQ(els[3].dH, 7);
  EXPECT_DOUBLE_EQ(els[3].dFontSize, 4);
  EXPECT_EQ(els[4].zTextRaw, "Unterzeile");
  EXPECT_DOUBLE_EQ(els[4].dH, 5);
  // The colon is added by the header; callers pass the bare label "Ort".
  EXPECT_EQ(els[7].zTextRaw, "Ort:");
  EXPECT_EQ(els[8].zTextRaw, "Köln");
  const double w = vecviGetPageWidth(doc, 0, 1);
  // Label and value share the full width one to four: on 180 mm that would be 36 mm and 144 mm.
  EXPECT_NEAR(els[7].dW, 0.2 * w, 1e-9);
  EXPECT_NEAR(els[8].dW, 0.8 * w, 1e-9);
  vecviFree(doc);
}

// ---- With the main window -----------------------------------------------------------------

using ExpTest = PreviewTest;

TEST_F(ExpTest, HeaderAndFooterOnEveryPageOfThePdf) {
  if (!havePoppler()) GTEST_SKIP() << "poppler-utils missing";
  // The footer prints the current date, so the day is pinned to make "Druckdatum: 01.06.2024"
  // predictable.
  rt::dateSetToday(20240601);
  prefsStr("Druck-Header-Mitte", 1, "SV Wasserfreunde");
  prefsStr("Druck-Header-Rechts", 1, "Saison 2024");
  Sample s = sampleDocument(2);
  std::string path = folder("out") + "liste.pdf";
  // The last argument 1 means quiet: no message box appears, which nothing in this test would
  // answer.
  expFinishPdf(s.doc, path, 1);
  ASSERT_EQ(pdfInfo(path, "Pages"), "2");
  std::string text = pdfText(path);
  for (const char* expected : {"Vereinsbestenliste", "SV Wasserfreunde", "Saison 2024", "Bestenliste 2024",
                               "vom 01.06.2024 bis zum 02.06.2024, 50 m, Köln", "Verein:",
                               "SV Wasserfreunde Köln", "Druckdatum: 01.06.2024", "Seite 1/2", "Seite 2/2"}) {
    EXPECT_NE(text.find(expected), std::string::npos) << expected;
  }
  EXPECT_NE(text.find("QUV " + sysVersion()), std::string::npos);
  // The heading line stands above the sub-heading, both above the label line, on each page.
  size_t heading = text.find("Bestenliste 2024"), sub = text.find("vom 01.06"), label = text.find("Verein:");
  // find() returns the first hit, so these two comparisons cover page one. The next check covers
  // page two by searching only from the first page's footer onwards.
  EXPECT_LT(heading, sub);
  EXPECT_LT(sub, label);
  EXPECT_NE(text.find("Bestenliste 2024", text.find("Seite 1/2")), std::string::npos);
}

TEST_F(ExpTest, ChooseFileForThePrinterAsksNothing) {
  // A reply is prepared although none should be needed: if the requester did open, the result
  // would be this path instead of "" and the request would be recorded.
  answerSaveWith(folder("x") + "a.pdf");
  EXPECT_EQ(expChooseFile("Liste", "", kExpPrinter), "");
  EXPECT_EQ(expChooseFile("Liste", "", kExpNone), "");
  EXPECT_TRUE(requests.empty());
}

TEST_F(ExpTest, ChooseFileAppendsTheExtensionAndRemembersTheFolder) {
  std::string dir = folder("ziel");
  // An extension is appended only when the typed name has none: "liste" becomes "liste.pdf", but
  // "liste.v2" stays as it is even for the PDF kind.
  struct Case {
    std::int64_t kind;
    std::string typed, result, filter;
  } cases[] = {
      {kExpPdf, "liste", "liste.pdf", "PDF-Datei (*.pdf)|*.pdf"},
      {kExpCsv, "liste", "liste.csv", "CSV-Datei (*.csv)|*.csv"},
      {kExpHtml, "liste", "liste.html", "HTML-Datei (*.html)|*.html"},
      {kExpText, "liste", "liste.txt", "Textdatei (*.txt)|*.txt"},
      {kExpXml, "liste", "liste.xml", "XML-Datei (*.xml)|*.xml"},
      {kExpPdf, "liste.v2", "liste.v2", "PDF-Datei (*.pdf)|*.pdf"},
  };
  for (const Case& c : cases) {
    requests.clear();
    // Emptied before each case, so that the folder found afterwards must have been stored by this
    // very call and not by the one before.
    prefsStr("Letzter Pfad", 1, "");
    answerSaveWith(dir + c.typed);
    EXPECT_EQ(expChooseFile("Bestenliste", "/start/Bestenliste", c.kind), dir + c.result);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].title, "QUV - Bestenliste");
    EXPECT_EQ(requests[0].startPath, "/start/Bestenliste");
    EXPECT_EQ(requests[0].patterns, c.filter);
    EXPECT_EQ(requests[0].patternIndex, 0);
    // Only the folder part is remembered, with its trailing slash, so a file name can be appended
    // directly.
    EXPECT_EQ(prefsStr("Letzter Pfad"), dir);
  }
  // No default path: the requester starts in "Standard-Verzeichnis".
  requests.clear();
  // "Letzter Pfad" still holds the folder from the last case above, yet the standard folder is
  // expected as the start.
  prefsStr("Standard-Verzeichnis", 1, "/home/verein/");
  expChooseFile("Bestenliste", "", kExpPdf);
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].startPath, "/home/verein/");
  // Cancelled.
  answerSaveWith("");
  // "#" stands for cancelled. It has to differ from "", which is the valid answer for the printer,
  // where no file is needed.
  EXPECT_EQ(expChooseFile("Bestenliste", "", kExpPdf), "#");
}

TEST_F(ExpTest, ReplaceQuestionUnlessAutoReplace) {
  std::string path = folder("ziel") + "liste.pdf";
  ASSERT_TRUE(rt::fsWriteFileAtomic(path, "alt"));
  // The reply lacks the four characters ".pdf". The existing file is therefore only noticed if the
  // check runs on the name after the extension was appended.
  answerSaveWith(path.substr(0, path.size() - 4));

  // "Export-Auto-Ersetzen" 1: no question.
  prefsInt("Export-Auto-Ersetzen", 1, 1);
  EXPECT_EQ(expChooseFile("Liste", "", kExpPdf), path);

  prefsInt("Export-Auto-Ersetzen", 1, 0);
  // Buttons count from 1 in the order of the labels, so 2 is "Nein" and 1 is "Ja".
  for (int button : {2, 1}) {
    Script script;
    uitest::BoxInfo box;
    // A step that returns false is tried again later; true ends it. This one waits for the box,
    // copies its texts while it is open and only then clicks it away.
    script.add([&] {
      if (!boxOpen()) return false;
      box = readBox();
      clickBox(button);
      return true;
    });
    // The script has to run before the call below, because that call returns only after the
    // question has been answered.
    script.start();
    std::string result = expChooseFile("Liste", "", kExpPdf);
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(box.heading, "Die angegebene Datei ist bereits vorhanden. Soll sie ersetzt werden?");
    EXPECT_EQ(box.labels, (std::vector<std::string>{"Ja", "Nein"}));
    // "Nein" gives the same "#" as a cancelled requester, so callers have one case to handle.
    EXPECT_EQ(result, button == 2 ? "#" : path);
  }
  // Choosing a file only asks. Even after "Ja" the old content stays until an exporter writes to
  // the path.
  EXPECT_EQ(readFile(path), "alt");
}

// The output menu: a click opens it, a choice sends the button's event again, the second pass
// collects the kind once.
TEST_F(ExpTest, OutputMenuRoundTrip) {
  constexpr std::int64_t kButton = 1780, kOther = 1781;
  // The first pass only opens the menu, hence 0. The four flags enable the items 63 to 66 in that
  // order, so 1, 0, 1, 0 leaves 63 and 65 usable.
  EXPECT_EQ(expOutputMenu(kButton, 1, 0, 1, 0), 0);
  EXPECT_EQ(expOutputKind(0), kExpNone);
  EXPECT_EQ(expOutputMenuButton(0), kButton);
  EXPECT_FALSE(rt::guiMenuItemDisabled(kUiMenuOutput, 63));
  EXPECT_TRUE(rt::guiMenuItemDisabled(kUiMenuOutput, 64));
  EXPECT_FALSE(rt::guiMenuItemDisabled(kUiMenuOutput, 65));
  EXPECT_TRUE(rt::guiMenuItemDisabled(kUiMenuOutput, 66));
  EXPECT_FALSE(rt::guiMenuTrigger(kUiMenuOutput, 64));  // disabled: nothing can be chosen

  ASSERT_TRUE(rt::guiMenuTrigger(kUiMenuOutput, 65));
  std::vector<rt::GuiEvent> events = pump();
  int resent = 0;
  for (const rt::GuiEvent& e : events)
    if (e.kind == rt::kGuiEventGadget && e.window == kUiWinMain && e.object == kButton && e.type == 0)
      ++resent;
  // Exactly one event may come back. The first would consume the choice, and a second would count
  // as a fresh click and open the menu again.
  EXPECT_EQ(resent, 1);
  EXPECT_EQ(expOutputMenuPending(0), 1);
  EXPECT_EQ(expOutputKind(0), kExpCsv);

  // Another button's click does not take the choice.
  EXPECT_EQ(expOutputMenu(kOther, 1, 1, 1, 1), 0);
  EXPECT_EQ(expOutputMenuButton(0), kOther);
  EXPECT_EQ(expOutputMenuPending(0), 0);
  ASSERT_TRUE(rt::guiMenuTrigger(kUiMenuOutput, 63));
  pump();
  // This is the pass that collects: it returns 1 once, clears the pending mark and sets the button
  // to -1. The kind itself stays stored, since the caller asks for it only afterwards.
  EXPECT_EQ(expOutputMenu(kOther, 1, 1, 1, 1), 1);
  EXPECT_EQ(expOutputMenuChoice(), kExpPdf);  // outside a menu event: the stored kind
  EXPECT_EQ(expOutputMenuPending(0), 0);
  EXPECT_EQ(expOutputMenuButton(0), -1);
  // The next click opens the menu again.
  EXPECT_EQ(expOutputMenu(kOther, 1, 1, 1, 1), 0);
  // Opening the menu resets the kind, so a menu closed without a choice cannot pass on the PDF
  // choice from before.
  EXPECT_EQ(expOutputKind(0), kExpNone);
  // All four flags 0: every item disabled.
  expOutputMenu(kButton, 0, 0, 0, 0);
  for (std::int64_t item = 63; item <= 66; ++item) EXPECT_TRUE(rt::guiMenuItemDisabled(kUiMenuOutput, item));
}

TEST_F(ExpTest, AccessorsStoreWithOperation1) {
  // The first argument is the operation. Only 1 stores the second argument, and it returns 0
  // rather than the value.
  EXPECT_EQ(expOutputKind(1, 130), 0);
  EXPECT_EQ(expOutputKind(0), 130);
  // Operation 7 reads like 0 does: the 5 is ignored and 130 remains.
  EXPECT_EQ(expOutputKind(7, 5), 130);
  EXPECT_EQ(expOutputMenuPending(1, 1), 0);
  EXPECT_EQ(expOutputMenuPending(2), 1);
  EXPECT_EQ(expOutputMenuButton(1, 44), 0);
  EXPECT_EQ(expOutputMenuButton(-1), 44);
}

// ---- PDF finish ---------------------------------------------------------------------------

TEST_F(ExpTest, FinishPdfActsOnExportVerhalten) {
  std::string dir = folder("out");
  std::vector<std::string> opened;
  // Replaces the opening of a finished file by a recorder, so no viewer starts and the paths can
  // be checked.
  expSetFileOpener([&](const std::string& p) {
    opened.push_back(p);
    return true;
  });

  prefsInt("Export-Verhalten", 1, 0);
  // The document is passed on without keeping a pointer, because finishing the PDF frees it.
  expFinishPdf(sampleDocument(1).doc, dir + "a.pdf", 0);
  EXPECT_EQ(opened, std::vector<std::string>{dir + "a.pdf"});

  // Value 2 writes the file and does nothing more: no opening and no box. No script runs here to
  // answer one.
  prefsInt("Export-Verhalten", 1, 2);
  expFinishPdf(sampleDocument(1).doc, dir + "b.pdf", 0);
  EXPECT_TRUE(rt::fsExists(dir + "b.pdf"));

  prefsInt("Export-Verhalten", 1, 1);
  Script script;
  uitest::BoxInfo box;
  script.add([&] {
    if (!boxOpen()) return false;
    box = readBox();
    clickBox(1);
    return true;
  });
  script.start();
  expFinishPdf(sampleDocument(1).doc, dir + "c.pdf", 0);
  EXPECT_TRUE(script.finished());
  EXPECT_EQ(box.heading, "Der Dateiexport ist abgeschlossen.");
  EXPECT_EQ(box.labels, std::vector<std::string>{"OK"});
  // Still only "a.pdf" from the first part, so neither value 2 nor value 1 opened its file.
  EXPECT_EQ(opened.size(), 1u);
}

// The document is freed whatever happens; a failed write is an error, never a success, also when
// an older file stays at the path.
TEST_F(ExpTest, FailedPdfIsReportedAsErrorAndTheDocumentIsFreed) {
  std::string dir = folder("out");
  std::vector<std::string> opened;
  expSetFileOpener([&](const std::string& p) {
    opened.push_back(p);
    return true;
  });
  const std::string old = dir + "alt.pdf";
  ASSERT_TRUE(rt::fsWriteFileAtomic(old, "%PDF alter Stand"));

  // Each case carries a function instead of a finished document: every call of expFinishPdf frees
  // what it gets, and the cases run once for each of the two preference values. The function also
  // reports the image inside the document, or 0 if there is none.
  struct Case {
    std::string name;
    std::function<VECVI_DOCUMENT*(long long& image)> make;
    std::string path;
  } cases[] = {
      // A document without body content gives no file: the old one must not count as written.
      {"leer, alte Datei bleibt",
       [](long long& image) {
         Sample s = sampleDocument(1);
         image = s.image;
         VECVI_DOCUMENT* d = vecviCreate("210,297", 1);
         vecviFree(s.doc);
         // The sample was freed on the spot and the empty document has no image, so 0 makes the
         // loop leave out the image check.
         image = 0;
         return d;
       },
       old},
      {"Ordner fehlt",
       [](long long& image) {
         Sample s = sampleDocument(1);
         image = s.image;
         return s.doc;
       },
       dir + "fehlt/liste.pdf"},
      {"Pfad ist ein Ordner",
       [](long long& image) {
         Sample s = sampleDocument(1);
         image = s.image;
         return s.doc;
       },
       dir},
  };
  // On success 0 would open the file and 1 would show the completion message. A failure must lead
  // to the same error box under both.
  for (int verhalten : {0, 1}) {
    prefsInt("Export-Verhalten", 1, verhalten);
    for (Case& c : cases) {
      long long image = 0;
      VECVI_DOCUMENT* doc = c.make(image);
      Script script;
      uitest::BoxInfo box;
      script.add([&] {
        if (!boxOpen()) return false;
        box = readBox();
        clickBox(1);
        return true;
      });
      script.start();
      expFinishPdf(doc, c.path, 0);
      EXPECT_TRUE(script.finished()) << c.name;
      EXPECT_EQ(box.heading, "Beim Dateiexport trat ein Fehler auf.") << c.name;
      EXPECT_EQ(box.labels, std::vector<std::string>{"OK"}) << c.name;
      if (image) {
        // The image belongs to the document, so an image handle that is no longer valid shows that
        // the document was freed with it.
        EXPECT_FALSE(rt::drawImageValid(image)) << c.name;
      }
    }
  }
  EXPECT_TRUE(opened.empty());
  // The failed export must leave the older file's content as it was.
  EXPECT_EQ(readFile(old), "%PDF alter Stand");

  // Quiet: nothing shown, the document freed all the same.
  Sample s = sampleDocument(1);
  expFinishPdf(s.doc, dir + "fehlt/x.pdf", 1);
  // s.image is a plain handle number, so it can still be asked about after the document is gone.
  EXPECT_FALSE(rt::drawImageValid(s.image));
  EXPECT_FALSE(boxOpen());
}

}  // namespace
