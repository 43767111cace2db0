// Result list page "Ergebnisliste", worked as a user: the menu item below the protocol, the meet and
// the competitions from and to, the PDF with places (ties sharing one), times, splits, statuses,
// the reason of a disqualification, relay swimmers and the winner's title, the print preview, and
// a meet without times or a cancelled file dialog without a file.
#include <algorithm>
#include <memory>

#include "../print/test_preview_fixture.h"
#include "meet/wkergliste.h"
#include "meet/wkergliste_page.h"
#include "meet_page_test.h"
#include "print/print.h"
#include "rt/fs.h"
#include "ui/ui.h"
#include "ui/uiWindow.h"
#include "wkplatz_fixture.h"

namespace {

using previewtest::havePoppler;
using previewtest::pdfText;
using Lines = std::vector<std::string>;

class WkerglistePageTest : public MeetPageTest {
 protected:
  void addPageModules() override {
    MeetPageTest::addPageModules();
    addModule("wkergliste");
    addModule("wkukdexp");
  }
  void SetUp() override {
    MeetPageTest::SetUp();
    for (const std::string& s : placesFixture()) wk({s});
    prefsInt("Export-Auto-Ersetzen", 1, 1);
  }
  static std::string pdf() {
    rt::fsMakeDirs(dataDir() + "export/");
    return dataDir() + "export/ergebnisse.pdf";
  }
  // Answers every file dialog with the path ("" cancels) and counts them.
  std::shared_ptr<int> asked = std::make_shared<int>(0);
  void answerFile(const std::string& path) {
    auto count = asked;
    rt::guiSetRequesterHook([path, count](const rt::GuiRequest&) {
      ++*count;
      rt::GuiReply reply;
      if (!path.empty()) reply.files = {path};
      return reply;
    });
  }
  // "Ausgeben", then the output kind from its menu (63 PDF, 64 printer).
  static void output(long long item) {
    click("#BUT_WKERGLISTE_OK");
    EXPECT_FALSE(rt::guiMenuItemDisabled(kUiMenuOutput, 63));
    EXPECT_FALSE(rt::guiMenuItemDisabled(kUiMenuOutput, 64));
    EXPECT_TRUE(rt::guiMenuItemDisabled(kUiMenuOutput, 65));
    ASSERT_TRUE(rt::guiMenuTrigger(kUiMenuOutput, item));
    pump();
  }
  // Chooses the meet whose entry names it, as a user picks it.
  static void meet(const std::string& name) {
    const Lines all = items("#COM_WKERGLISTE_VERANSTALTUNG");
    for (std::size_t i = 0; i < all.size(); ++i)
      if (all[i].find(name) != std::string::npos) {
        choose("#COM_WKERGLISTE_VERANSTALTUNG", static_cast<int>(i));
        return;
      }
    ADD_FAILURE() << name;
  }
  static void open() {
    menu(81);
    ASSERT_EQ(uiContainerStack(3), id("#CON_WKERGLISTE"));
    meet("Ostseepokal");
  }
  // The lines of the written file with their runs of blanks made one (a no-break space counts as
  // a blank).
  static Lines lines() {
    Lines out;
    std::string line;
    bool blank = false;
    std::string text = pdfText(pdf()) + "\n";
    for (std::size_t at = text.find("\u00A0"); at != std::string::npos; at = text.find("\u00A0", at))
      text.replace(at, 2, " ");
    for (char c : text) {
      if (c == '\n' || c == '\f') {
        const std::size_t a = line.find_first_not_of(' ');
        if (a != std::string::npos) out.push_back(line.substr(a, line.find_last_not_of(' ') - a + 1));
        line.clear();
        continue;
      }
      if (c == ' ' && blank) continue;
      blank = c == ' ';
      line += c;
    }
    return out;
  }
  static std::size_t indexOf(const Lines& all, const std::string& text, std::size_t from = 0) {
    for (std::size_t i = from; i < all.size(); ++i)
      if (all[i].find(text) != std::string::npos) return i;
    return std::string::npos;
  }
};

TEST_F(WkerglistePageTest, MenuItemSitsBelowTheProtocol) {
  EXPECT_EQ(rt::guiMenuItemText(kUiMenuMeet, 81), "Ergebnisliste");
  open();
  EXPECT_NE(rt::guiWindowTitle(kUiWinMain).find("Ergebnisliste"), std::string::npos);
  // The rounds of one event are told apart.
  EXPECT_EQ(items("#COM_WKERGLISTE_WKVON"),
            (Lines{"1 - 100m Freistil weiblich (Entscheidung)", "2 - 4 x 50m Freistil mixed (Entscheidung)",
                   "3 - 50m Brust männlich (Entscheidung)", "1 - 100m Freistil weiblich Finale (Finale)"}));
  EXPECT_EQ(items("#COM_WKERGLISTE_WKBIS"), items("#COM_WKERGLISTE_WKVON"));
  EXPECT_EQ(items("#COM_WKERGLISTE_VEREIN"), (Lines{"< alle Vereine >", "SV Nord (1234)", "TSV Süd (5678)"}));
  EXPECT_EQ(state("#COM_WKERGLISTE_VEREIN"), 0);
  EXPECT_EQ(state("#COM_WKERGLISTE_WKVON"), 0);
  EXPECT_EQ(state("#COM_WKERGLISTE_WKBIS"), 3);
}

TEST_F(WkerglistePageTest, PdfShowsPlacesTimesSplitsStatusesAndRelays) {
  if (!havePoppler()) GTEST_SKIP() << "poppler-utils fehlen";
  open();
  answerFile(pdf());
  output(63);
  EXPECT_EQ(*asked, 1);
  ASSERT_TRUE(rt::fsExists(pdf()));
  const Lines all = lines();
  const std::string joined = [&] {
    std::string j;
    for (const std::string& l : all) j += l + "\n";
    return j;
  }();
  for (const char* want :
       {"Ergebnisliste", "Ostseepokal", "Wettkampf 1 - 100m Freistil weiblich (Entscheidung)",
        "Wettkampf 1 - 100m Freistil weiblich Finale (Finale)",
        "Wettkampf 2 - 4 x 50m Freistil mixed (Entscheidung)", "Jahrgang 2010-2012", "Alter 11-13",
        "offen ohne Platz", "AK 100-119", "AK 25", "Seite 1/"})
    EXPECT_NE(joined.find(want), std::string::npos) << want << "\n" << joined;

  // Ranking 100: the winner's title above the tied winners, then Cox, then the statuses.
  const std::size_t r100 = indexOf(all, "Jahrgang 2010-2012");
  ASSERT_NE(r100, std::string::npos);
  EXPECT_EQ(all[r100 + 1], "Pokalsiegerin");
  EXPECT_EQ(all[r100 + 2], "1. Adler, Bea 2010 SV Nord 1:00,00");
  EXPECT_EQ(all[r100 + 3], "25m: 0:14,00 50m: 0:29,00");
  EXPECT_EQ(all[r100 + 4], "1. Berg, Clara 2012 TSV Süd 1:00,00");
  EXPECT_EQ(all[r100 + 5], "50m: 0:29,50");
  EXPECT_EQ(all[r100 + 6], "3. Cox, Dana 2011 SV Nord 1:01,00");
  EXPECT_EQ(all[r100 + 7], "Fink, Gina 2011 SV Nord disqualifiziert");
  EXPECT_EQ(all[r100 + 8], "Frühstart");
  const std::size_t r101 = indexOf(all, "Alter 11-13");
  for (const char* status :
       {"Kern, Lena 2011 TSV Süd aufgegeben", "Lux, Mia 2011 SV Nord Zeitüberschreitung",
        "Gast, Hanna 2011 TSV Süd nicht angetreten"})
    EXPECT_LT(indexOf(all, status, r100), r101) << status << "\n" << joined;
  // Neither the withdrawn entry nor the start without result is printed; the head says that
  // event 1 is not complete yet.
  EXPECT_EQ(joined.find("Jung, Kira"), std::string::npos) << joined;
  EXPECT_EQ(joined.find("Iltis"), std::string::npos) << joined;
  const std::size_t note = indexOf(all, "Noch nicht vollständig ist Wettkampf 1 - 100m Freistil weiblich (Entscheidung).");
  ASSERT_NE(note, std::string::npos) << joined;
  EXPECT_NE(indexOf(all, "Wettkampf 1 - 100m Freistil weiblich (Entscheidung)", note + 1), std::string::npos);
  EXPECT_EQ(joined.find("Wettkampf 2 - 4 x 50m Freistil mixed (Entscheidung)"),
            joined.rfind("Wettkampf 2 - 4 x 50m Freistil mixed (Entscheidung)"));
  // No places in ranking 102: every line without a number.
  const std::size_t r102 = indexOf(all, "offen ohne Platz");
  EXPECT_EQ(all[r102 + 1].rfind("Dorn, Eva 2009 TSV Süd 0:59,00", 0), 0u) << all[r102 + 1];
  // The relays with their swimmers by position and their splits; the disqualified team's reason.
  const std::size_t r120 = indexOf(all, "Wettkampf 2 - 4 x 50m Freistil mixed");
  EXPECT_EQ(all[r120 + 2], "1. TSV Süd 1 TSV Süd 1:50,00");
  EXPECT_EQ(all[r120 + 3], "2. SV Nord Masters SV Nord 2:00,00");
  EXPECT_EQ(all[r120 + 4], "50m: 0:28,00 100m: 0:59,00 150m: 1:29,00");
  EXPECT_EQ(all[r120 + 5], "Ost, Ute (1980), Pohl, Vera (1981), Quast, Willi (1982), Rau, Xaver (1983)");
  EXPECT_EQ(all[r120 + 6], "SV Nord II SV Nord disqualifiziert");
  EXPECT_EQ(all[r120 + 7], "Wechsel zu früh");
  // The final after the heats of the other events, by the programme.
  EXPECT_GT(indexOf(all, "Finale (Finale)"), indexOf(all, "AK 25"));
}

TEST_F(WkerglistePageTest, CompetitionsFromAndToAndThePreview) {
  open();
  // A ranking nobody of the event fits.
  wk({"INSERT INTO standardwertung (id, wettkampf, sortpos, typ, wertmin, wertmax, name, sieger, unterdruecken,"
      " keinplatz) VALUES (131, 13, 2, 3, 80, 80, 'AK 80', '', 0, 0)"});
  choose("#COM_WKERGLISTE_WKVON", 2);
  choose("#COM_WKERGLISTE_WKBIS", 2);
  answerFile(pdf());
  output(64);
  EXPECT_EQ(*asked, 0);  // the printer needs no file
  EXPECT_EQ(uiContainerStack(3), id("#CON_PRINT"));
  VECVI_DOCUMENT* doc = printDocument(1);
  ASSERT_NE(doc, nullptr);
  std::string texts;
  for (const auto& s : doc->Sections)
    for (const VECVI_AREA& b : s->Blocks)
      for (const VECVI_ELEMENT& e : b.Elements) texts += e.zTextRaw + "\n";
  EXPECT_NE(texts.find("Wettkampf 3 - 50m Brust männlich"), std::string::npos) << texts;
  EXPECT_EQ(texts.find("Wettkampf 1 "), std::string::npos) << texts;
  EXPECT_EQ(texts.find("Wettkampf 2 "), std::string::npos) << texts;
  EXPECT_NE(texts.find("Colt, Rolf"), std::string::npos);
  EXPECT_EQ(texts.find("Alt, Otto"), std::string::npos);  // age 24: not in AK 25
  // A ranking without any start to print is left out.
  EXPECT_EQ(texts.find("AK 80"), std::string::npos) << texts;
  EXPECT_EQ(texts.find("keine Starts"), std::string::npos) << texts;
}

TEST_F(WkerglistePageTest, NothingWithoutTimesOrWhenCancelled) {
  open();
  // Cancelled: no file, no message, no busy line left in the status bar; the dialog proposed a name.
  std::string proposed;
  rt::guiSetRequesterHook([this, &proposed](const rt::GuiRequest& r) {
    ++*asked;
    proposed = r.startPath;
    return rt::GuiReply{};
  });
  EXPECT_EQ(acting([] { output(63); }).size(), 0u);
  EXPECT_EQ(*asked, 1);
  EXPECT_FALSE(rt::fsExists(pdf()));
  EXPECT_EQ(rt::fsFileName(proposed), "Ergebnisliste");
  EXPECT_EQ(uiStatusText(), "");
  EXPECT_EQ(rt::guiStatusBarGetProgress(kUiStatusBar, 3), 0);
  // "von" behind "bis".
  choose("#COM_WKERGLISTE_WKVON", 3);
  choose("#COM_WKERGLISTE_WKBIS", 0);
  answerFile(pdf());
  std::vector<uitest::BoxInfo> boxes = answering([] { output(63); }, {1});
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].heading.find("liegt hinter"), std::string::npos);
  // Meet 2 has no time at all, and no rounds: its event names none.
  meet("Leer");
  EXPECT_EQ(items("#COM_WKERGLISTE_WKVON"), (Lines{"1 - 50m Freistil weiblich"}));
  boxes = answering([] { output(63); }, {1});
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].heading.find("noch keine Zeiten erfasst"), std::string::npos);
  EXPECT_EQ(*asked, 1);  // refused before the file dialog
  EXPECT_FALSE(rt::fsExists(pdf()));
}

// One club's list: only its swimmers and teams, with the places they got among everyone, and the
// club named at the head; the certificates page offers the same choice.
TEST_F(WkerglistePageTest, ResultListOfOneClub) {
  if (!havePoppler()) GTEST_SKIP() << "poppler-utils fehlen";
  open();
  const Lines clubs = items("#COM_WKERGLISTE_VEREIN");
  const auto sued = std::find(clubs.begin(), clubs.end(), "TSV Süd (5678)");
  ASSERT_NE(sued, clubs.end());
  choose("#COM_WKERGLISTE_VEREIN", static_cast<int>(sued - clubs.begin()));
  answerFile(pdf());
  output(63);
  ASSERT_TRUE(rt::fsExists(pdf()));
  const Lines all = lines();
  std::string joined;
  for (const std::string& l : all) joined += l + "\n";
  EXPECT_NE(joined.find("Verein: TSV Süd"), std::string::npos) << joined;
  EXPECT_EQ(joined.find("SV Nord"), std::string::npos) << joined;
  const std::size_t r100 = indexOf(all, "Jahrgang 2010-2012");
  ASSERT_NE(r100, std::string::npos) << joined;
  // Berg shares place 1 with Adler of SV Nord: the place stays 1.
  EXPECT_EQ(all[r100 + 1], "Pokalsiegerin");
  EXPECT_EQ(all[r100 + 2], "1. Berg, Clara 2012 TSV Süd 1:00,00");
  EXPECT_NE(joined.find("1. TSV Süd 1 TSV Süd 1:50,00"), std::string::npos) << joined;
  // The certificates page has the club choice too, at "< alle Vereine >".
  menu(60);
  EXPECT_EQ(items("#COM_WKUKDEXP_VEREIN").front(), "< alle Vereine >");
}

}  // namespace
