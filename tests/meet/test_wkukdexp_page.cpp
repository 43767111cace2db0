// Certificates page "Urkundendruck" and templates page "Urkundenvorlagen", worked as a user: the
// certificates PDF (one page per placed swimmer or relay in range, the template's texts filled),
// the bounds of the place range, events from and to, the certificate suppression of a ranking, and
// the German messages without a file (a broken template, an unwritable folder, a meet without
// times); the templates list with its preview, import and deletion after a question.
#include <memory>

#include "../print/test_preview_fixture.h"
#include "../ui/wait_cancel.h"
#include "meet/wkukdvl_page.h"
#include "meet/wkurkunde.h"
#include "meet_page_test.h"
#include "rt/draw/draw.h"
#include "rt/fs.h"
#include "wkplatz_fixture.h"

namespace {

using previewtest::havePoppler;
using previewtest::pdfInfo;
using previewtest::pdfText;
using Lines = std::vector<std::string>;

class WkukdexpPageTest : public MeetPageTest {
 protected:
  void addPageModules() override {
    MeetPageTest::addPageModules();
    addModule("wkukdexp");
    addModule("wkukdvl");
  }
  void SetUp() override {
    MeetPageTest::SetUp();
    for (const std::string& s : placesFixture()) wk({s});
    ASSERT_EQ(wkurkundeInstallStandard(QUV_BIN_DIR), 1);
    prefsInt("Export-Auto-Ersetzen", 1, 1);
  }
  static std::string exportDir() {
    const std::string dir = dataDir() + "export/";
    rt::fsMakeDirs(dir);
    return dir;
  }
  static std::string pdf() { return exportDir() + "Urkunden Ostseepokal.pdf"; }
  // The certificates page with meet 1, all its competitions, the standard template and the folder.
  // Chooses the meet whose entry names it, as a user picks it.
  static void meet(const std::string& name) {
    const Lines all = items("#COM_WKUKDEXP_VERANSTALTUNG");
    for (std::size_t i = 0; i < all.size(); ++i)
      if (all[i].find(name) != std::string::npos) {
        choose("#COM_WKUKDEXP_VERANSTALTUNG", static_cast<int>(i));
        return;
      }
    ADD_FAILURE() << name;
  }
  static void open() {
    menu(60);
    ASSERT_EQ(uiContainerStack(3), id("#CON_WKUKDEXP"));
    meet("Ostseepokal");
    EXPECT_EQ(items("#COM_WKUKDEXP_VORLAGE"), (Lines{"Standardurkunde"}));
    EXPECT_EQ(state("#COM_WKUKDEXP_VORLAGE"), 0);
    type("#STR_WKUKDEXP_ORT", exportDir());
  }
  // The place range typed into the emptied fields.
  static void places(const std::string& from, const std::string& to) {
    type("#STR_WKUKDEXP_PLATZVON", "");
    type("#STR_WKUKDEXP_PLATZBIS", "");
    keys("#STR_WKUKDEXP_PLATZVON", from);
    keys("#STR_WKUKDEXP_PLATZBIS", to);
    ASSERT_EQ(text("#STR_WKUKDEXP_PLATZVON"), from);
  }
  // The text of each page of the written file.
  static Lines pages() {
    Lines out;
    const std::string all = pdfText(pdf());
    std::size_t from = 0;
    for (std::size_t at; (at = all.find('\f', from)) != std::string::npos; from = at + 1)
      out.push_back(all.substr(from, at - from));
    return out;
  }
  static std::string pageCount() { return pdfInfo(pdf(), "Pages"); }
  // Exports and expects one box with the text; no file is left.
  static void refused(const std::string& text) {
    rt::fsDelete(pdf());
    const std::vector<uitest::BoxInfo> boxes = press("#BUT_WKUKDEXP_EXPORT", {1});
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].heading.find(text), std::string::npos) << boxes[0].heading;
    EXPECT_FALSE(rt::fsExists(pdf()));
  }
  static void picture(const std::string& path) {
    const long long image = rt::drawImageCreate(8, 8, 0xFF00FFFF);
    ASSERT_TRUE(rt::drawImageSavePng(image, path));
    rt::drawImageFree(image);
  }
};

TEST_F(WkukdexpPageTest, ExportWritesOnePagePerPlacedSwimmerInRange) {
  if (!havePoppler()) GTEST_SKIP() << "poppler-utils fehlen";
  open();
  EXPECT_EQ(items("#COM_WKUKDEXP_WKVON"),
            (Lines{"1 - 100m Freistil weiblich (Entscheidung)", "2 - 4 x 50m Freistil mixed (Entscheidung)",
                   "3 - 50m Brust männlich (Entscheidung)", "1 - 100m Freistil weiblich Finale (Finale)"}));
  EXPECT_EQ(state("#COM_WKUKDEXP_WKBIS"), 3);
  // Place 1: ranking 101 (Berg), 103 (Dorn), the final (Dorn), relay 120 (TSV Süd's team) and 121
  // (SV Nord Masters), 50m Brust (Colt); ranking 100 (Adler and Berg tied) prints no certificates,
  // ranking 102 gives no places.
  places("1", "1");
  press("#BUT_WKUKDEXP_EXPORT");
  ASSERT_EQ(pageCount(), "6");
  const Lines p = pages();
  ASSERT_EQ(p.size(), 6u);
  const char* const names[] = {"Berg, Clara",     "Dorn, Eva",  "TSV Süd 1",
                               "SV Nord Masters", "Colt, Rolf", "Dorn, Eva"};
  for (std::size_t i = 0; i < 6; ++i) {
    EXPECT_NE(p[i].find(names[i]), std::string::npos) << i << "\n" << p[i];
    for (const char* want : {"URKUNDE", "Ostseepokal", "01.06.2024 - 02.06.2024 in Kiel", "den 1. Platz"})
      EXPECT_NE(p[i].find(want), std::string::npos) << want << "\n" << p[i];
  }
  EXPECT_NE(p[0].find("Alter 11-13"), std::string::npos) << p[0];
  EXPECT_NE(p[0].find("Jahrgang 2012"), std::string::npos) << p[0];
  EXPECT_NE(p[0].find("mit der Zeit 1:00,00"), std::string::npos) << p[0];
  EXPECT_NE(p[0].find("TSV Süd"), std::string::npos) << p[0];
  EXPECT_NE(p[2].find("4 x 50m Freistil mixed"), std::string::npos) << p[2];
  EXPECT_NE(p[5].find("100m Freistil weiblich Finale"), std::string::npos) << p[5];
  EXPECT_EQ(p[0].find('{'), std::string::npos) << p[0];

  // The bounds: place 3 alone is Eck of ranking 101 (ranking 103 has two second places and then
  // the fourth); 2 to 2 takes the tied second places both.
  places("3", "3");
  press("#BUT_WKUKDEXP_EXPORT");
  EXPECT_EQ(pageCount(), "1");
  EXPECT_NE(pages()[0].find("Eck, Fee"), std::string::npos);
  places("2", "2");
  press("#BUT_WKUKDEXP_EXPORT");
  EXPECT_EQ(pageCount(), "6");
  places("1", "3");
  press("#BUT_WKUKDEXP_EXPORT");
  EXPECT_EQ(pageCount(), "13");
  // Empty bounds: every place.
  places("", "");
  press("#BUT_WKUKDEXP_EXPORT");
  EXPECT_EQ(pageCount(), "15");
  places("6", "");
  refused("niemand eine Platzierung ab 6");
  // Each bound by the rule of a place, the pair by the rule of a range: a slip is refused, never
  // read as the digits before it.
  places("3", "2");
  refused("Der Bereich „von 3 bis 2“ für „Platzierungen“ wird nicht übernommen: „von“ liegt nach „bis“.");
  places("0", "");
  refused("von 1 bis 9999");
  places("1", "3a");
  refused("Der Wert „3a“ für „Platzierungen bis“ wird nicht übernommen: erlaubt ist ein Platz von 1 bis 9999");
  places("1O", "3");
  refused("Der Wert „1O“ für „Platzierungen von“ wird nicht übernommen");
  places("2", "2,5");
  refused("„2,5“ für „Platzierungen bis“");
}

// The place bounds, one row per arm: each bound by the rule of a place (empty is open, no slip read
// as its digits, 0 and below refused), the pair by the rule of a range (equal bounds taken). A
// refusal names the field, puts the focus on it and writes no file.
TEST_F(WkukdexpPageTest, EachPlaceBoundAndThePairByTheirRules) {
  open();
  struct Row {
    const char* from;
    const char* to;
    const char* refusal;  // nullptr: the file is written
    const char* focus;
  } const rows[] = {
      {"1", "3", nullptr, nullptr},
      {"3", "3", nullptr, nullptr},                              // equal bounds
      {"", "2", nullptr, nullptr},                               // open lower bound
      {"2", "", nullptr, nullptr},                               // open upper bound
      {"", "", nullptr, nullptr},                                // both open
      {"3", "2", "Der Bereich „von 3 bis 2“ für „Platzierungen“ wird nicht übernommen: „von“ liegt nach „bis“.",
       "#STR_WKUKDEXP_PLATZVON"},
      {"1O", "3", "Der Wert „1O“ für „Platzierungen von“ wird nicht übernommen", "#STR_WKUKDEXP_PLATZVON"},
      {"1", "3a", "Der Wert „3a“ für „Platzierungen bis“ wird nicht übernommen", "#STR_WKUKDEXP_PLATZBIS"},
      {"1,5", "3", "„1,5“ für „Platzierungen von“", "#STR_WKUKDEXP_PLATZVON"},
      {"0", "3", "„0“ für „Platzierungen von“", "#STR_WKUKDEXP_PLATZVON"},
      {"1", "0", "„0“ für „Platzierungen bis“", "#STR_WKUKDEXP_PLATZBIS"},
      {"-1", "", "„-1“ für „Platzierungen von“", "#STR_WKUKDEXP_PLATZVON"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.from) + " / " + r.to);
    places(r.from, r.to);
    rt::guiSetFocus(id("#STR_WKUKDEXP_ORT"));
    rt::fsDelete(pdf());
    if (!r.refusal) {
      press("#BUT_WKUKDEXP_EXPORT");
      EXPECT_TRUE(rt::fsExists(pdf()));
      continue;
    }
    refused(r.refusal);
    QWidget* field = widget(r.focus);
    EXPECT_EQ(field->window()->focusWidget(), field) << "the refused field has the focus";
    EXPECT_EQ(text("#STR_WKUKDEXP_PLATZVON"), r.from) << "what was typed stays";
    EXPECT_EQ(text("#STR_WKUKDEXP_PLATZBIS"), r.to);
  }
}

TEST_F(WkukdexpPageTest, EventsFromAndToAndTheSuppressionBit) {
  if (!havePoppler()) GTEST_SKIP() << "poppler-utils fehlen";
  open();
  places("1", "1");
  // The relay event alone.
  choose("#COM_WKUKDEXP_WKVON", 1);
  choose("#COM_WKUKDEXP_WKBIS", 1);
  press("#BUT_WKUKDEXP_EXPORT");
  ASSERT_EQ(pageCount(), "2");
  const Lines p = pages();
  EXPECT_NE(p[0].find("TSV Süd 1"), std::string::npos) << p[0];
  EXPECT_NE(p[1].find("SV Nord Masters"), std::string::npos) << p[1];
  // From the relay to the final: three events.
  choose("#COM_WKUKDEXP_WKBIS", 3);
  press("#BUT_WKUKDEXP_EXPORT");
  EXPECT_EQ(pageCount(), "4");
  choose("#COM_WKUKDEXP_WKVON", 3);
  choose("#COM_WKUKDEXP_WKBIS", 2);
  refused("liegt hinter");
  // The first event alone: rankings 101 and 103; with the suppression bit taken off ranking 100,
  // its tied winners Adler and Berg come too.
  choose("#COM_WKUKDEXP_WKVON", 0);
  choose("#COM_WKUKDEXP_WKBIS", 0);
  press("#BUT_WKUKDEXP_EXPORT");
  EXPECT_EQ(pageCount(), "2");
  wk({"UPDATE standardwertung SET unterdruecken = 4 WHERE id = 100"});
  press("#BUT_WKUKDEXP_EXPORT");
  ASSERT_EQ(pageCount(), "4");
  EXPECT_NE(pages()[0].find("Adler, Bea"), std::string::npos);
  EXPECT_NE(pages()[1].find("Berg, Clara"), std::string::npos);
  EXPECT_NE(pages()[0].find("Jahrgang 2010-2012"), std::string::npos);
}

TEST_F(WkukdexpPageTest, FaultsAreSaidAndWriteNoFile) {
  open();
  // A meet without times: meet 2, which has no rounds: its events name none.
  meet("Leer");
  EXPECT_EQ(items("#COM_WKUKDEXP_WKVON"), (Lines{"1 - 50m Freistil weiblich"}));
  rt::fsDelete(exportDir() + "Urkunden Leer.pdf");
  refused("noch keine Zeiten erfasst");
  EXPECT_FALSE(rt::fsExists(exportDir() + "Urkunden Leer.pdf"));
  meet("Ostseepokal");

  // A folder that cannot be written: one that is not there, a file in its place.
  type("#STR_WKUKDEXP_ORT", dataDir() + "gibtesnicht/");
  refused("kann nicht geschrieben werden");
  EXPECT_FALSE(rt::fsExists(dataDir() + "gibtesnicht"));
  ASSERT_TRUE(rt::fsWriteFileAtomic(dataDir() + "datei", "x"));
  type("#STR_WKUKDEXP_ORT", dataDir() + "datei");
  refused("kann nicht geschrieben werden");
  type("#STR_WKUKDEXP_ORT", "");
  refused("Speicherort");
  type("#STR_WKUKDEXP_ORT", exportDir());

  // A template broken after it was listed.
  ASSERT_TRUE(rt::fsWriteFileAtomic(wkurkundeFolder() + kWkurkundeStandard, "<urkundenvorlage>"));
  refused("Die Urkundenvorlage \"quv-urkunde.xml\" kann nicht gelesen werden.");
  // A template whose background picture went missing: refused while the background is exported,
  // written without it.
  ASSERT_TRUE(
      rt::fsWriteFileAtomic(wkurkundeFolder() + kWkurkundeStandard,
                            "<urkundenvorlage hintergrund=\"weg.png\"><text x=\"10\" y=\"10\" breite=\"100\""
                            " hoehe=\"10\">{name}</text></urkundenvorlage>"));
  EXPECT_EQ(state("#CHE_WKUKDEXP_HINTEX"), 1);
  refused("Hintergrundbild \"weg.png\" fehlt");
  QTest::mouseClick(widget("#CHE_WKUKDEXP_HINTEX"), Qt::LeftButton, {},
                    QPoint(6, widget("#CHE_WKUKDEXP_HINTEX")->height() / 2));
  pump();
  ASSERT_EQ(state("#CHE_WKUKDEXP_HINTEX"), 0);
  press("#BUT_WKUKDEXP_EXPORT");
  EXPECT_TRUE(rt::fsExists(pdf()));
  // An existing file is replaced only after "Ja".
  prefsInt("Export-Auto-Ersetzen", 1, 0);
  ASSERT_TRUE(rt::fsWriteFileAtomic(pdf(), "alt"));
  const std::vector<uitest::BoxInfo> asked = press("#BUT_WKUKDEXP_EXPORT", {2});
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_NE(asked[0].heading.find("bereits vorhanden"), std::string::npos);
  std::string kept;
  rt::fsReadFile(pdf(), kept);
  EXPECT_EQ(kept, "alt");
  // No temporary file is left in the folder.
  for (const rt::FsEntry& e : rt::fsList(exportDir()))
    EXPECT_EQ(e.name.find(".tmp-"), std::string::npos) << e.name;
}

// Which rankings give certificates: all, the open ones, those by age or year, or one per start.
TEST_F(WkukdexpPageTest, TheRankingChoiceDecidesWhoGetsHowManyCertificates) {
  if (!havePoppler()) GTEST_SKIP() << "poppler-utils fehlen";
  open();
  EXPECT_EQ(items("#COM_WKUKDEXP_WERTUNGEN"),
            (Lines{"alle Wertungen", "nur offene Wertungen", "nur Wertungen nach Alter oder Jahrgang",
                   "je Start eine Urkunde (erste Wertung)"}));
  EXPECT_EQ(state("#COM_WKUKDEXP_WERTUNGEN"), 0);
  struct Case {
    int choice;
    std::string from, to;
    Lines names;  // one per page, in order
  };
  // Place 1 (as in the first test): ranking 101 Berg, 103 Dorn, relay rankings 120 (open) and 121
  // (Masters), 130 Colt, and in the second session the final's open ranking Dorn. Places 1-3 of all give 13
  // pages; one per start drops Berg's second (103) and the Masters team's second (120) certificate.
  const Case cases[] = {
      {1, "1", "1", {"Dorn, Eva", "TSV Süd 1", "Dorn, Eva"}},
      {2, "1", "1", {"Berg, Clara", "SV Nord Masters", "Colt, Rolf"}},
      {3,
       "1",
       "3",
       {"Berg, Clara", "Cox, Dana", "Eck, Fee", "Dorn, Eva", "Adler, Bea", "TSV Süd 1", "SV Nord Masters",
        "Colt, Rolf", "Bart, Paul", "Dorn, Eva", "Adler, Bea"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.choice);
    choose("#COM_WKUKDEXP_WERTUNGEN", c.choice);
    places(c.from, c.to);
    press("#BUT_WKUKDEXP_EXPORT");
    const Lines p = pages();
    ASSERT_EQ(p.size(), c.names.size());
    for (std::size_t i = 0; i < p.size(); ++i)
      EXPECT_NE(p[i].find(c.names[i]), std::string::npos) << i << "\n" << p[i];
  }
}

// A relay's certificate names its swimmers and has no year line; ticked, each swimmer gets one.
TEST_F(WkukdexpPageTest, RelaySwimmersAreNamedAndGetOneEachWhenAsked) {
  if (!havePoppler()) GTEST_SKIP() << "poppler-utils fehlen";
  open();
  places("1", "1");
  choose("#COM_WKUKDEXP_WKVON", 1);
  choose("#COM_WKUKDEXP_WKBIS", 1);
  press("#BUT_WKUKDEXP_EXPORT");
  Lines p = pages();
  ASSERT_EQ(p.size(), 2u);
  EXPECT_NE(p[1].find("SV Nord Masters"), std::string::npos) << p[1];
  EXPECT_NE(p[1].find("Ute Ost, Vera Pohl, Willi Quast, Xaver Rau"), std::string::npos) << p[1];
  for (const std::string& page : p) EXPECT_EQ(page.find("Jahrgang"), std::string::npos) << page;

  EXPECT_EQ(state("#CHE_WKUKDEXP_JESCHWIMMER"), 0);
  QTest::mouseClick(widget("#CHE_WKUKDEXP_JESCHWIMMER"), Qt::LeftButton, {},
                    QPoint(6, widget("#CHE_WKUKDEXP_JESCHWIMMER")->height() / 2));
  pump();
  ASSERT_EQ(state("#CHE_WKUKDEXP_JESCHWIMMER"), 1);
  press("#BUT_WKUKDEXP_EXPORT");
  p = pages();
  // TSV Süd's team has no swimmers stored: one certificate for the team; the Masters team's four
  // swimmers one each, with their own year.
  ASSERT_EQ(p.size(), 5u);
  EXPECT_NE(p[0].find("TSV Süd 1"), std::string::npos) << p[0];
  const char* const own[] = {"Ost, Ute", "Pohl, Vera", "Quast, Willi", "Rau, Xaver"};
  const char* const years[] = {"Jahrgang 1980", "Jahrgang 1981", "Jahrgang 1982", "Jahrgang 1983"};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_NE(p[i + 1].find(own[i]), std::string::npos) << p[i + 1];
    EXPECT_NE(p[i + 1].find(years[i]), std::string::npos) << p[i + 1];
    EXPECT_NE(p[i + 1].find("Ute Ost, Vera Pohl, Willi Quast, Xaver Rau"), std::string::npos) << p[i + 1];
  }
}

// Hundreds of certificates: the progress window offers "Abbrechen", and a cancel writes nothing.
TEST_F(WkukdexpPageTest, ACancelledExportWritesNothing) {
  std::string swimmers = "INSERT INTO sportler (id, name, vorname, gens, datum, dsvid, verein) VALUES ";
  std::string starts =
      "INSERT INTO start (id, sportler, staffel, wettkampf, lauf, bahn, meldezeit, endzeit, status, disqbem, "
      "disqzeit) VALUES ";
  for (int i = 0; i < 400; ++i) {
    const std::string n = std::to_string(1000 + i);
    swimmers += std::string(i ? ", " : "") + "(" + n + ", 'Viele" + n + "', 'Eva', 0, 20110101, 0, 1)";
    starts += std::string(i ? ", " : "") + "(" + n + ", " + n + ", -1, 10, 1, 7, 6000, " +
              std::to_string(7000 + i) + ", 0, '', -1)";
  }
  wk({swimmers, starts});
  open();
  rt::fsDelete(pdf());
  std::vector<uitest::BoxInfo> boxes;
  {
    uitest::WaitCanceller cancel;
    boxes = press("#BUT_WKUKDEXP_EXPORT", {1});
    EXPECT_TRUE(cancel.clicked());
    EXPECT_EQ(cancel.title, "Urkunden werden erstellt");
  }
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].heading.find("abgebrochen"), std::string::npos) << boxes[0].heading;
  EXPECT_FALSE(rt::guiWindowExists(kUiWinProgress));
  EXPECT_FALSE(rt::fsExists(pdf()));
  for (const rt::FsEntry& e : rt::fsList(exportDir())) ADD_FAILURE() << "left behind: " << e.name;
}

TEST_F(WkukdexpPageTest, FolderButtonChoosesTheFolder) {
  open();
  rt::guiSetRequesterHook([](const rt::GuiRequest& r) {
    rt::GuiReply reply;
    if (r.kind == rt::GuiRequestKind::Path) reply.files = {"/tmp/urkunden/"};
    return reply;
  });
  press("#BUT_WKUKDEXP_ORT");
  EXPECT_EQ(text("#STR_WKUKDEXP_ORT"), "/tmp/urkunden/");
  // Cancelled: the folder stays.
  rt::guiSetRequesterHook([](const rt::GuiRequest&) { return rt::GuiReply{}; });
  press("#BUT_WKUKDEXP_ORT");
  EXPECT_EQ(text("#STR_WKUKDEXP_ORT"), "/tmp/urkunden/");
}

// ---- Templates page ------------------------------------------------------------------------

TEST_F(WkukdexpPageTest, TemplatesPageImportsPreviewsAndDeletesAfterAQuestion) {
  menu(59);
  ASSERT_EQ(uiContainerStack(3), id("#CON_WKUKDVL"));
  EXPECT_NE(rt::guiWindowTitle(kUiWinMain).find("Urkundenvorlagen"), std::string::npos);
  EXPECT_EQ(items("#LIV_WKUKDVL_LISTE"), (Lines{"Standardurkunde"}));
  EXPECT_EQ(wkukdvlSelected(), kWkurkundeStandard);
  EXPECT_EQ(text("#TXT_WKUKDVL_HINWEIS"), "");
  EXPECT_TRUE(enabled("#BUT_WKUKDVL_LOESCHEN"));
  // The preview takes the page's height, so the sample certificate is readable.
  QWidget* canvas = widget("#CNV_WKUKDVL_VORSCHAU");
  EXPECT_GT(canvas->height(), canvas->window()->height() * 6 / 10) << canvas->height();

  // Import a template with its picture.
  const std::string source = dataDir() + "quelle/";
  ASSERT_TRUE(rt::fsMakeDirs(source));
  ASSERT_TRUE(
      rt::fsWriteFileAtomic(source + "bunt.xml",
                            "<urkundenvorlage name=\"Bunt\" ausrichtung=\"quer\" hintergrund=\"bunt.png\">"
                            "<text x=\"10\" y=\"10\" breite=\"200\" hoehe=\"20\">{name}</text>"
                            "</urkundenvorlage>"));
  picture(source + "bunt.png");
  auto answer = std::make_shared<std::string>(source + "bunt.xml");
  rt::guiSetRequesterHook([answer](const rt::GuiRequest&) {
    rt::GuiReply reply;
    if (!answer->empty()) reply.files = {*answer};
    return reply;
  });
  press("#BUT_WKUKDVL_IMPORT");
  EXPECT_EQ(items("#LIV_WKUKDVL_LISTE"), (Lines{"Bunt", "Standardurkunde"}));
  EXPECT_EQ(wkukdvlSelected(), "bunt.xml");
  EXPECT_TRUE(rt::fsExists(wkurkundeFolder() + "bunt.xml"));
  EXPECT_TRUE(rt::fsExists(wkurkundeFolder() + "bunt.png"));

  // A broken file is refused with its reason and the folder stays as it was.
  ASSERT_TRUE(
      rt::fsWriteFileAtomic(source + "kaputt.xml", "<urkundenvorlage><text x=\"a\"/></urkundenvorlage>"));
  *answer = source + "kaputt.xml";
  std::vector<uitest::BoxInfo> boxes = press("#BUT_WKUKDVL_IMPORT", {1});
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].heading.find("\"kaputt.xml\" kann nicht gelesen werden"), std::string::npos)
      << boxes[0].heading;
  EXPECT_FALSE(rt::fsExists(wkurkundeFolder() + "kaputt.xml"));
  // A cancelled file dialog does nothing.
  *answer = "";
  press("#BUT_WKUKDVL_IMPORT");
  EXPECT_EQ(items("#LIV_WKUKDVL_LISTE"), (Lines{"Bunt", "Standardurkunde"}));

  // The new template is offered on the certificates page.
  menu(60);
  EXPECT_EQ(items("#COM_WKUKDEXP_VORLAGE"), (Lines{"Bunt", "Standardurkunde"}));
  EXPECT_EQ(text("#COM_WKUKDEXP_VORLAGE"), "Standardurkunde");
  menu(59);

  // Delete asks; "Nein" keeps it, "Ja" deletes the file and its picture.
  choose("#LIV_WKUKDVL_LISTE", 0);
  boxes = press("#BUT_WKUKDVL_LOESCHEN", {2});
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].heading.find("Soll die Urkundenvorlage \"Bunt\" wirklich gelöscht werden?"),
            std::string::npos);
  EXPECT_EQ(boxes[0].labels, (Lines{"Ja", "Nein"}));
  EXPECT_TRUE(rt::fsExists(wkurkundeFolder() + "bunt.xml"));
  EXPECT_EQ(items("#LIV_WKUKDVL_LISTE"), (Lines{"Bunt", "Standardurkunde"}));
  press("#BUT_WKUKDVL_LOESCHEN", {1});
  EXPECT_FALSE(rt::fsExists(wkurkundeFolder() + "bunt.xml"));
  EXPECT_FALSE(rt::fsExists(wkurkundeFolder() + "bunt.png"));
  EXPECT_EQ(items("#LIV_WKUKDVL_LISTE"), (Lines{"Standardurkunde"}));

  // A broken file in the folder is listed as such, with its reason below the list.
  ASSERT_TRUE(rt::fsWriteFileAtomic(wkurkundeFolder() + "alt.xml", "<urkunde/>"));
  menu(60);
  EXPECT_EQ(items("#COM_WKUKDEXP_VORLAGE"), (Lines{"Standardurkunde"}));
  menu(59);
  EXPECT_EQ(items("#LIV_WKUKDVL_LISTE"), (Lines{"alt.xml (nicht lesbar)", "Standardurkunde"}));
  choose("#LIV_WKUKDVL_LISTE", 0);
  EXPECT_NE(text("#TXT_WKUKDVL_HINWEIS").find("keine Urkundenvorlage"), std::string::npos);
}

}  // namespace
