// Certificates at a real meet's size: every filled text stays inside its box (shrunk or wrapped
// between words), a text whose placeholders are all empty is left out (a relay's year line), the
// shipped template names a relay's swimmers, and a cancel while the document is laid out gives
// no document.
#include <algorithm>

#include "../db/writers_test.h"
#include "meet/wkukdexp.h"
#include "meet/wkurkunde.h"
#include "rt/draw/draw.h"
#include "rt/fs.h"
#include "wkplatz_fixture.h"

namespace {

class WkurkundeFitTest : public WritersTest {
 protected:
  void SetUp() override {
    WritersTest::SetUp();
    prefsStr("Vorlagen-Pfad", 1, dataDir() + "vorlagen/");
  }
  static WKURKUNDE_VORLAGE shipped() {
    std::string xml, error;
    WKURKUNDE_VORLAGE v;
    EXPECT_TRUE(rt::fsReadFile(std::string(QUV_BIN_DIR) + "/quv-urkunde.xml", xml));
    EXPECT_TRUE(wkurkundeParse(xml, v, error)) << error;
    return v;
  }
  // The texts of each page, as the document holds them.
  static std::vector<std::vector<std::string>> texts(VECVI_DOCUMENT* doc) {
    std::vector<std::vector<std::string>> out;
    for (const auto& s : doc->Sections) {
      out.emplace_back();
      for (const VECVI_AREA& b : s->Blocks)
        for (const VECVI_ELEMENT& e : b.Elements)
          if (e.iType == VECVI_TEXT_CELL) out.back().push_back(e.zTextRaw);
    }
    return out;
  }
  static bool has(const std::vector<std::string>& page, const std::string& part) {
    return std::any_of(page.begin(), page.end(),
                       [&](const std::string& t) { return t.find(part) != std::string::npos; });
  }
};

const std::string kClub86 =
    "Schwimmklub Musterstadt und Umgebung – Société de Natation Régionale Masters Ouest 1894";

TEST_F(WkurkundeFitTest, EveryTextStaysInsideItsBox) {
  const int font = rt::drawFontLoad("Arial", 0);
  ASSERT_GT(font, 0);
  struct Case {
    double w, h, size;
    std::string text;
    bool keepsSize;  // short enough to stay as the template asks
    bool wraps;      // the box is tall enough that wrapping keeps it larger than one shrunk line
  };
  const Case cases[] = {
      {180, 9, 5, "SV Musterstadt", true, false},
      {180, 9, 5, kClub86, false, false},
      {180, 16, 10, "Müller-Lüdenscheidt, Anna-Katharina", true, false},
      {60, 40, 6, kClub86, true, true},   // five lines fit at the full size
      {60, 14, 6, kClub86, false, true},  // smaller, but wrapped far larger than on one line
      {30, 9, 5, "Donaudampfschifffahrtsgesellschaftskapitän", false, false},  // one long word
      {180, 4, 5, "URKUNDE", false, false},                                    // a box lower than the type
      {180, 9, 5, "", true, false},
  };
  for (const Case& c : cases) {
    WKURKUNDE_TEXT box;
    box.dBreite = c.w;
    box.dHoehe = c.h;
    box.dGroesse = c.size;
    const WKURKUNDE_SATZ satz = wkurkundeFit(font, box, c.text);
    SCOPED_TRACE(c.text);
    EXPECT_LE(satz.dGroesse, c.size);
    EXPECT_GT(satz.dGroesse, 0);
    EXPECT_EQ(satz.dGroesse == c.size, c.keepsSize) << satz.dGroesse;
    EXPECT_EQ(satz.Zeilen.size() > 1, c.wraps) << satz.Zeilen.size();
    EXPECT_LE(satz.dZeilenhoehe * static_cast<double>(satz.Zeilen.size()), c.h + 1e-9);
    std::string joined;
    for (const std::string& line : satz.Zeilen) {
      EXPECT_LE(rt::drawTextInk(font, satz.dGroesse, line).width, c.w + 1e-9) << line;
      joined += (joined.empty() ? "" : " ") + line;
    }
    EXPECT_EQ(joined, c.text);  // nothing lost, no word broken
  }
  rt::drawFontFree(font);
}

TEST_F(WkurkundeFitTest, ATextWhosePlaceholdersAreAllEmptyIsLeftOut) {
  const WKURKUNDE_WERTE relay = {
      {"name", "SV Nord 1"}, {"jahrgang", ""}, {"schwimmer", "Eva Dorn, Bea Adler"}};
  struct Case {
    std::string text;
    bool omitted;
  };
  const Case cases[] = {
      {"Jahrgang {jahrgang}", true},
      {"{schwimmer}", false},
      {"{name}, Jahrgang {jahrgang}", false},
      {"URKUNDE", false},  // no placeholder: always printed
      {"{unbekannt}", false},
      {"Jahrgang {jahrgang} {jahrgang}", true},
  };
  for (const Case& c : cases) EXPECT_EQ(wkurkundeOmitted(c.text, relay), c.omitted) << c.text;
}

TEST_F(WkurkundeFitTest, ShippedTemplateNamesARelaysSwimmersAndNoEmptyYear) {
  const WKURKUNDE_VORLAGE v = shipped();
  std::vector<WKURKUNDE_WERTE> certificates(2, wkurkundeSample());
  certificates[0]["name"] = "SV Nord Masters";
  certificates[0]["jahrgang"] = "";
  certificates[0]["verein"] = "SV Nord";
  certificates[0]["schwimmer"] = "Eva Dorn, Bea Adler, Fee Eck, Clara Berg";
  certificates[1]["name"] = "Berg, Clara";
  certificates[1]["jahrgang"] = "2012";
  certificates[1]["verein"] = kClub86;
  certificates[1]["schwimmer"] = "";
  std::string error;
  VECVI_DOCUMENT* doc = wkurkundeDocument(v, certificates, false, error);
  ASSERT_NE(doc, nullptr) << error;
  const auto pages = texts(doc);
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_FALSE(has(pages[0], "Jahrgang"));
  EXPECT_TRUE(has(pages[0], "Eva Dorn, Bea Adler, Fee Eck, Clara Berg"));
  EXPECT_TRUE(has(pages[1], "Jahrgang 2012"));
  EXPECT_FALSE(has(pages[1], "Eva Dorn"));
  EXPECT_FALSE(has(pages[1], "{"));
  // The 86 characters' club is set smaller within its box, and every text stays inside its box.
  for (const auto& s : doc->Sections)
    for (const VECVI_AREA& b : s->Blocks)
      for (const VECVI_ELEMENT& e : b.Elements) {
        if (e.iType != VECVI_TEXT_CELL) continue;
        EXPECT_LE(rt::drawTextInk(static_cast<int>(e.iFont), e.dFontSize, e.zTextRaw).width, e.dW + 1e-9)
            << e.zTextRaw;
        if (e.zTextRaw == kClub86) {
          EXPECT_LT(e.dFontSize, 5);
        }
        if (e.zTextRaw == "SV Nord") {
          EXPECT_EQ(e.dFontSize, 5);
        }
      }
  vecviFree(doc);
}

TEST_F(WkurkundeFitTest, ProgressIsToldAndACancelGivesNoDocument) {
  const WKURKUNDE_VORLAGE v = shipped();
  const std::vector<WKURKUNDE_WERTE> certificates(5, wkurkundeSample());
  std::vector<std::size_t> told;
  std::string error = "alt";
  VECVI_DOCUMENT* doc =
      wkurkundeDocument(v, certificates, false, error, [&](std::size_t done, std::size_t all) {
        EXPECT_EQ(all, 5u);
        told.push_back(done);
        return done < 3;
      });
  EXPECT_EQ(doc, nullptr);
  EXPECT_TRUE(error.empty()) << "a cancel is no failure to report";
  EXPECT_EQ(told, (std::vector<std::size_t>{1, 2, 3}));
}

// The club choice of the certificates: only that club's swimmers and teams get one.
TEST_F(WkurkundeFitTest, CertificatesOfOneClub) {
  for (const std::string& statement : placesFixture()) wk({statement});
  struct Case {
    std::int64_t club;
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {-1, {"Berg, Clara", "Dorn, Eva", "TSV Süd 1", "SV Nord Masters", "Colt, Rolf", "Dorn, Eva"}},
      {1, {"SV Nord Masters"}},
      {2, {"Berg, Clara", "Dorn, Eva", "TSV Süd 1", "Colt, Rolf", "Dorn, Eva"}},
  };
  for (const Case& c : cases) {
    WKUKDEXP_AUFTRAG a;
    a.iMeet = 1;
    a.Wettkaempfe = {10, 12, 13, 11};
    a.iPlatzBis = 1;
    a.iVerein = c.club;
    std::vector<WKURKUNDE_WERTE> urkunden;
    std::string meetName, error;
    ASSERT_EQ(wkukdexpCollect(a, urkunden, meetName, error), 1) << error;
    std::vector<std::string> names;
    for (const WKURKUNDE_WERTE& u : urkunden) names.push_back(u.at("name"));
    EXPECT_EQ(names, c.names) << c.club;
  }
  // A club placed nowhere in the range: said, no certificate.
  WKUKDEXP_AUFTRAG a;
  a.iMeet = 1;
  a.Wettkaempfe = {13};
  a.iPlatzBis = 1;
  a.iVerein = 1;
  std::vector<WKURKUNDE_WERTE> urkunden;
  std::string meetName, error;
  EXPECT_EQ(wkukdexpCollect(a, urkunden, meetName, error), 0);
  EXPECT_TRUE(urkunden.empty());
  EXPECT_NE(error.find("niemand eine Platzierung"), std::string::npos) << error;
}

}  // namespace
