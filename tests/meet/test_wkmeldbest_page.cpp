// Confirmations page: the club list with its counts and the rejected-entries option, one document
// for all checked clubs as PDF and in the preview, one file per club with the proposed names and a
// cancelled second file, and a failed build that is reported.
#include "../print/test_preview_fixture.h"
#include "meet/wkmeldbest_page.h"
#include "test_wkmeldab_page.h"

namespace {

using previewtest::havePoppler;
using previewtest::pdfInfo;
using previewtest::pdfText;

class WkmeldbestPageTest : public WkmeldPageTest {
 protected:
  static constexpr const char* kList = "#LII_WKMELDBEST_VEREINE";
  static void open() {
    menu(53);
    ASSERT_EQ(uiContainerStack(3), id("#CON_WKMELDBEST"));
  }
  // A third club without contact person, whose name holds a character no file name takes: fees 500
  // and 700 accepted, 900 rejected.
  static void thirdClub() {
    wk({"INSERT INTO verein (id, veranstaltung, name, kontakt, land, lsv, dsv) VALUES (4, 1, 'SC West/Ost', -1, 'GER', 0, 77)",
        "INSERT INTO sportler (id, name, vorname, gens, datum, dsvid, verein) VALUES (10, 'Ernst', 'Finn', 1, 20120101, 0, 4)",
        "INSERT INTO start (id, sportler, staffel, wettkampf, lauf, bahn, meldezeit, status)"
        " VALUES (30, 10, -1, 1, -1, -1, 7000, 0)",
        "INSERT INTO start (id, sportler, staffel, wettkampf, lauf, bahn, meldezeit, status)"
        " VALUES (31, 10, -1, 2, -1, -1, 4500, 0)",
        "INSERT INTO rueckweisung (id, sportler, staffel, wettkampf, meldezeit, bemerkung)"
        " VALUES (5, 10, -1, 3, 9000, 'zu langsam')"});
  }
  static void tickAll() {
    for (int i = 0; i < rt::guiCountItems(id(kList)); ++i) uitest::tickRow(id(kList), i, true);
  }
  // Answers the file dialogs in turn with the paths ("" cancels); records the proposed paths.
  std::vector<std::string> proposed;
  void answerFiles(std::vector<std::string> paths) {
    auto queue = std::make_shared<std::vector<std::string>>(std::move(paths));
    rt::guiSetRequesterHook([this, queue](const rt::GuiRequest& request) {
      proposed.push_back(request.startPath);
      rt::GuiReply reply;
      if (!queue->empty()) {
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
};

TEST_F(WkmeldbestPageTest, ClubCountsAndTheRejectedOption) {
  entries();
  open();
  EXPECT_NE(rt::guiWindowTitle(kUiWinMain).find("Meldebestätigungen erzeugen"), std::string::npos);
  EXPECT_EQ(column(kList, 0), (std::vector<std::string>{"SV Nord", "TSV Süd"}));
  EXPECT_EQ(column(kList, 1), (std::vector<std::string>{"2", "1"}));
  EXPECT_EQ(column(kList, 2), (std::vector<std::string>{"6", "1"}));
  EXPECT_EQ(column(kList, 3), (std::vector<std::string>{"1", "1"}));
  EXPECT_EQ(column(kList, 4), (std::vector<std::string>{"0", "2"}));
  EXPECT_EQ(state("#CHE_WKMELDBEST_RUECKWEISUNG"), 1);
  EXPECT_EQ(state("#CHE_WKMELDBEST_KONTAKT"), 1);
  EXPECT_EQ(state("#CHE_WKMELDBEST_MELDEGELD"), 1);
  EXPECT_EQ(state("#CHE_WKMELDBEST_BANKVERBINDUNG"), 1);
  EXPECT_EQ(state("#CHE_WKMELDBEST_SPAREN"), 0);
  EXPECT_EQ(text("#STR_WKMELDBEST_TITEL"), "Meldebestätigung");
  grab("wkmeldbest.png");

  // Without rejected entries the option follows the data at the next showing.
  wk({"DELETE FROM rueckweisung"});
  open();
  EXPECT_EQ(state("#CHE_WKMELDBEST_RUECKWEISUNG"), 0);
  // Nothing checked: no file asked, nothing written, and a box says why.
  answerFiles({exportDir() + "nie.pdf"});
  const std::vector<uitest::BoxInfo> boxes =
      uitest::answeringEveryBox([] { EXPECT_EQ(wkmeldbestExport(0, kExpPdf), 0); });
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].heading,
            "Bitte wählen Sie mindestens einen Verein aus, für den eine Meldebestätigung erzeugt werden soll.");
  EXPECT_TRUE(proposed.empty());
}

TEST_F(WkmeldbestPageTest, OneDocumentForAllClubsAsPdfAndPreview) {
  entries();
  thirdClub();
  wk({"UPDATE veranstaltung SET bankinhaber = 'SV Nord', bankinstitut = 'Förde Sparkasse', bankbic = 'NOLADE21KIE',"
      " bankiban = 'DE12 3456' WHERE id = 1"});
  open();
  tickAll();
  const std::string pdf = exportDir() + "alle.pdf";
  answerFiles({pdf});
  EXPECT_EQ(wkmeldbestExport(0, kExpPdf), 1);
  ASSERT_EQ(proposed.size(), 1u);
  EXPECT_NE(proposed[0].find("Meldebestätigung"), std::string::npos);
  ASSERT_GT(rt::fsSize(pdf), 0);
  if (havePoppler()) {
    // Every club begins a page.
    EXPECT_EQ(pdfInfo(pdf, "Pages"), "3");
    const std::string t = pdfText(pdf);
    EXPECT_NE(t.find("Sommerfest"), std::string::npos);
    EXPECT_NE(t.find("Meier, Anna"), std::string::npos);
    EXPECT_NE(t.find("Ernst, Finn (M, 2012)"), std::string::npos) << t;
    EXPECT_NE(t.find("zu langsam"), std::string::npos);
    EXPECT_NE(t.find("12,00 EUR"), std::string::npos);
    EXPECT_NE(t.find("NOLADE21KIE"), std::string::npos);
  }

  // Space-saving: clubs share pages.
  rt::guiSetState(id("#CHE_WKMELDBEST_SPAREN"), 1);
  const std::string compact = exportDir() + "kompakt.pdf";
  answerFiles({compact});
  EXPECT_EQ(wkmeldbestExport(0, kExpPdf), 1);
  if (havePoppler()) {
    EXPECT_LT(std::stoi("0" + pdfInfo(compact, "Pages")), 3);
    EXPECT_GT(std::stoi("0" + pdfInfo(compact, "Pages")), 0);
  }

  // The printer asks for no file and opens the preview.
  proposed.clear();
  EXPECT_EQ(wkmeldbestExport(0, kExpPrinter), 1);
  pump();
  EXPECT_TRUE(proposed.empty());
  EXPECT_EQ(uiContainerStack(3), id("#CON_PRINT"));
  EXPECT_NE(printDocument(1), nullptr);
}

TEST_F(WkmeldbestPageTest, OneFilePerClubAndACancelledSecondFile) {
  entries();
  thirdClub();
  open();
  ASSERT_EQ(column(kList, 0), (std::vector<std::string>{"SC West/Ost", "SV Nord", "TSV Süd"}));
  tickAll();
  const std::string dir = exportDir();
  answerFiles({dir + "west.pdf", dir + "nord.pdf", dir + "sued.pdf"});
  EXPECT_EQ(wkmeldbestExport(1, kExpPdf), 1);
  ASSERT_EQ(proposed.size(), 3u);
  // The club's name goes into the proposed file name as a safe name.
  EXPECT_NE(proposed[0].find("Meldebestätigung SC West-Ost"), std::string::npos) << proposed[0];
  EXPECT_NE(proposed[1].find("Meldebestätigung SV Nord"), std::string::npos) << proposed[1];
  EXPECT_NE(proposed[2].find("Meldebestätigung TSV Süd"), std::string::npos) << proposed[2];
  if (havePoppler()) {
    const std::string west = pdfText(dir + "west.pdf");
    EXPECT_NE(west.find("Ernst, Finn"), std::string::npos);
    EXPECT_EQ(west.find("Adler, Bea"), std::string::npos);
    EXPECT_NE(pdfText(dir + "sued.pdf").find("Cox, Dan"), std::string::npos);
  }

  // The second dialog cancelled: the first file is written, none after it.
  for (const char* f : {"west.pdf", "nord.pdf", "sued.pdf"}) rt::fsDelete(dir + f);
  proposed.clear();
  answerFiles({dir + "west.pdf", "", dir + "sued.pdf"});
  EXPECT_EQ(wkmeldbestExport(1, kExpPdf), 0);
  EXPECT_EQ(proposed.size(), 2u);
  EXPECT_GT(rt::fsSize(dir + "west.pdf"), 0);
  EXPECT_LT(rt::fsSize(dir + "nord.pdf"), 0);
  EXPECT_LT(rt::fsSize(dir + "sued.pdf"), 0);
}

TEST_F(WkmeldbestPageTest, AFailedBuildIsReported) {
  entries();
  open();
  tickAll();
  wk({"DROP TABLE rueckweisung"});
  const std::string pdf = exportDir() + "kaputt.pdf";
  answerFiles({pdf});
  std::vector<uitest::BoxInfo> boxes =
      answering([] { EXPECT_EQ(wkmeldbestExport(0, kExpPdf), 0); }, {1, 1});
  bool told = false;
  for (const uitest::BoxInfo& b : boxes)
    told = told || b.heading.find("Meldebestätigung konnte nicht erstellt werden") != std::string::npos;
  EXPECT_TRUE(told);
  EXPECT_LT(rt::fsSize(pdf), 0);
}

}  // namespace
