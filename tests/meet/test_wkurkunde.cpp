// Certificate templates: reading (a table of broken files, each refused with its reason), the
// placeholders, the standard template of the first start, import and deletion with their pictures,
// and the document with one page per certificate.
#include "../db/writers_test.h"
#include "meet/wkurkunde.h"
#include "rt/draw/draw.h"

namespace {

// Shared by the reading, import and document tests, which expect its exact values. The first text
// sets every attribute the tests look at; the second omits size, style and alignment to show a
// default, and uses a decimal comma and a placeholder that nobody fills. Because it names
// rahmen.png, a test that imports it must first put that picture beside it.
const char* const kGood =
    R"(<?xml version="1.0" encoding="UTF-8"?>
<urkundenvorlage name="Schlicht" format="A4" ausrichtung="quer" hintergrund="rahmen.png">
  <text x="10" y="20" breite="100" hoehe="10" groesse="6" stil="fett kursiv" ausrichtung="links">{name}</text>
  <text x="10,5" y="40" breite="200" hoehe="10">Platz {platz} in {wettkampf} {unbekannt}</text>
</urkundenvorlage>)";

// Keeps two folders apart under the test's data directory: "quelle/" plays the place a user
// imports from, "vorlagen/" is set as the template path. The tests compare the whole content of
// the template folder, so material for an import belongs in source.
class WkurkundeTest : public WritersTest {
 protected:
  void SetUp() override {
    WritersTest::SetUp();
    prefsStr("Vorlagen-Pfad", 1, dataDir() + "vorlagen/");
    source = dataDir() + "quelle/";
    ASSERT_TRUE(rt::fsMakeDirs(source));
  }
  // A picture file that the drawing layer reads.
  static void picture(const std::string& path, rt::DrawColor color = 0xFF0000FF) {
    // One flat colour fills the picture, so two calls with the same colour stand for the same
    // picture and another colour for a different one. The import test relies on this when it
    // checks sharing and refusal.
    const long long image = rt::drawImageCreate(4, 4, color);
    ASSERT_TRUE(rt::drawImageSavePng(image, path));
    rt::drawImageFree(image);
  }
  // A failed ASSERT leaves only this helper; the calling test is marked as failed but carries on.
  void write(const std::string& path, const std::string& data) {
    ASSERT_TRUE(rt::fsWriteFileAtomic(path, data));
  }
  // Lists every entry, pictures included, so a leftover of a refused import or an incomplete
  // deletion shows up in the comparison. Names come in the order of rt::fsList, and the expected
  // lists are written in that order.
  std::vector<std::string> folder() const {
    std::vector<std::string> names;
    for (const rt::FsEntry& e : rt::fsList(wkurkundeFolder())) names.push_back(e.name);
    return names;
  }
  std::string source;
};

TEST_F(WkurkundeTest, ReadsATemplate) {
  WKURKUNDE_VORLAGE v;
  std::string error;
  ASSERT_TRUE(wkurkundeParse(kGood, v, error)) << error;
  EXPECT_EQ(v.zName, "Schlicht");
  EXPECT_EQ(v.iAusrichtung, 2);
  // A4 is 210 x 297 mm upright; "quer" swaps the sides, so the width becomes 297 and the height
  // 210.
  EXPECT_EQ(v.dBreite, 297);
  EXPECT_EQ(v.dHoehe, 210);
  EXPECT_EQ(v.zHintergrund, "rahmen.png");
  ASSERT_EQ(v.Texte.size(), 2u);
  // The two words of stil="fett kursiv" are combined as bits of one value.
  EXPECT_EQ(v.Texte[0].iStil, VECVI_FONT_BOLD | VECVI_FONT_ITALIC);
  EXPECT_EQ(v.Texte[0].iAusrichtung, VECVI_ALIGN_LEFT);
  EXPECT_EQ(v.Texte[0].dGroesse, 6);
  EXPECT_EQ(v.Texte[1].dX, 10.5);  // a comma is read as the decimal point
  // The second text gives no alignment, so this is the default, centred.
  EXPECT_EQ(v.Texte[1].iAusrichtung, VECVI_ALIGN_CENTER);
  // Reading keeps the placeholders as they stand, even unknown ones; they are replaced later, once
  // per certificate.
  EXPECT_EQ(v.Texte[1].zText, "Platz {platz} in {wettkampf} {unbekannt}");
}

TEST_F(WkurkundeTest, RefusesBrokenTemplatesWithTheirReason) {
  // The root attributes are appended directly to the element name, so a non-empty root argument
  // has to begin with a blank.
  auto wrap = [](const std::string& root, const std::string& texts) {
    return "<urkundenvorlage" + root + ">" + texts + "</urkundenvorlage>";
  };
  // A valid field, so that a case with a bad root attribute can fail only because of that
  // attribute. Put in front of a bad field, it also shows that the message counts texts from 1.
  const std::string text = R"(<text x="10" y="10" breite="50" hoehe="10">{name}</text>)";
  // The reason is a part of the expected message. The position cases work against an upright A4
  // page: x 200 plus width 50 ends at 250, beyond 210, and y 290 plus height 10 ends at 300,
  // beyond 297. The value 1e400 is written like a number but exceeds the range of a double.
  const struct {
    std::string xml;
    std::string reason;
  } cases[] = {
      {"<urkunde/>", "keine Urkundenvorlage"},
      {"<urkundenvorlage><text>", "XML-Fehler"},
      {wrap("", ""), "keinen Text"},
      {wrap(R"( format="Letter")", text), "Seitenformat \"Letter\""},
      {wrap(R"( ausrichtung="schraeg")", text), "Ausrichtung \"schraeg\""},
      {wrap(R"( hintergrund="../bild.png")", text), "Hintergrundbild"},
      {wrap(R"( hintergrund="/etc/bild.png")", text), "Hintergrundbild"},
      {wrap(R"( hintergrund="bild.svg")", text), "Hintergrundbild"},
      {wrap("", R"(<text y="10" breite="50" hoehe="10">x</text>)"), "Text 1: die Angabe \"x\" fehlt"},
      {wrap("", R"(<text x="1e400" y="10" breite="50" hoehe="10">x</text>)"), "keine Zahl"},
      {wrap("", R"(<text x="zehn" y="10" breite="50" hoehe="10">x</text>)"), "\"zehn\" ist keine Zahl"},
      {wrap("", text + R"(<text x="200" y="10" breite="50" hoehe="10">x</text>)"),
       "Text 2: das Feld liegt nicht"},
      {wrap("", R"(<text x="10" y="290" breite="50" hoehe="10">x</text>)"), "nicht ganz auf der Seite"},
      {wrap("", R"(<text x="10" y="10" breite="50" hoehe="10" groesse="0">x</text>)"), "Schriftgröße"},
      {wrap("", R"(<text x="10" y="10" breite="50" hoehe="10" stil="blinkend">x</text>)"),
       "Stil \"blinkend\""},
      {wrap("", R"(<text x="10" y="10" breite="50" hoehe="10" ausrichtung="oben">x</text>)"),
       "Ausrichtung \"oben\""},
      {R"(<!DOCTYPE u [<!ENTITY a "aaaa">]><urkundenvorlage>&a;</urkundenvorlage>)", ""},
  };
  for (const auto& c : cases) {
    WKURKUNDE_VORLAGE v;
    // A marker set beforehand: a refused parse must leave the caller's template untouched, not
    // half filled.
    v.zName = "unverändert";
    std::string error;
    EXPECT_FALSE(wkurkundeParse(c.xml, v, error)) << c.xml;
    EXPECT_FALSE(error.empty()) << c.xml;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.xml << " -> " << error;
    EXPECT_EQ(v.zName, "unverändert") << c.xml;
  }
  // A file says which file it is; a file too large for a template is not read at all.
  write(source + "kaputt.xml", "<urkundenvorlage>");
  WKURKUNDE_VORLAGE v;
  std::string error;
  EXPECT_FALSE(wkurkundeRead(source + "kaputt.xml", v, error));
  // Searching backwards from position 0 can match only at the start, so the message has to begin
  // with this sentence.
  EXPECT_EQ(error.rfind("Die Urkundenvorlage \"kaputt.xml\" kann nicht gelesen werden.", 0), 0u) << error;
  // 2 << 20 is 2,097,152 bytes, which is 2 MiB of blanks.
  write(source + "riesig.xml", std::string(2 << 20, ' '));
  EXPECT_FALSE(wkurkundeRead(source + "riesig.xml", v, error));
  EXPECT_NE(error.find("zu groß"), std::string::npos) << error;
  EXPECT_FALSE(wkurkundeRead(source + "fehlt.xml", v, error));
  EXPECT_NE(error.find("nicht vorhanden"), std::string::npos) << error;
}

TEST_F(WkurkundeTest, FillsKnownPlaceholdersAndLeavesOthers) {
  const WKURKUNDE_WERTE values = {{"name", "Adler, Bea"}, {"platz", "1"}, {"leer", ""}};
  // A known placeholder with an empty value vanishes, so "x{leer}y" gives "xy", while an unknown
  // one stays with its braces. In "{{name}}" only the inner pair counts and the outer braces
  // remain. A brace without its partner is ordinary text.
  const struct {
    const char* text;
    const char* want;
  } cases[] = {
      {"{name}", "Adler, Bea"},
      {"{platz}. Platz für {name}", "1. Platz für Adler, Bea"},
      {"{unbekannt} {name}", "{unbekannt} Adler, Bea"},
      {"{{name}}", "{Adler, Bea}"},
      {"x{leer}y", "xy"},
      {"offen {name", "offen {name"},
      {"}{name}{", "}Adler, Bea{"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(wkurkundeFill(c.text, values), c.want) << c.text;
}

TEST_F(WkurkundeTest, StandardTemplateComesAtTheFirstStartOnly) {
  ASSERT_EQ(wkurkundeInstallStandard(QUV_BIN_DIR), 1);
  // The standard template is a single file and brings no picture along.
  EXPECT_EQ(folder(), std::vector<std::string>{kWkurkundeStandard});
  const std::vector<WKURKUNDE_EINTRAG> list = wkurkundeList();
  ASSERT_EQ(list.size(), 1u);
  EXPECT_TRUE(list[0].bLesbar);
  EXPECT_EQ(list[0].zName, "Standardurkunde");
  // Every placeholder of the standard template is one the certificates fill.
  WKURKUNDE_VORLAGE v;
  std::string error;
  ASSERT_TRUE(wkurkundeRead(wkurkundeFolder() + kWkurkundeStandard, v, error)) << error;
  WKURKUNDE_WERTE filled;
  // Filling every offered placeholder with nothing leaves a brace only where the template uses a
  // name missing from wkurkundePlaceholders().
  for (const std::string& p : wkurkundePlaceholders()) filled[p] = "";
  for (const WKURKUNDE_TEXT& t : v.Texte)
    EXPECT_EQ(wkurkundeFill(t.zText, filled).find('{'), std::string::npos) << t.zText;
  // Deleted by the user, it stays deleted.
  std::string deleteError;
  ASSERT_EQ(wkurkundeDelete(kWkurkundeStandard, deleteError), 1) << deleteError;
  // The folder is empty again here, as it was before the first call, yet nothing is installed. An
  // empty folder alone therefore must not trigger the installation.
  EXPECT_EQ(wkurkundeInstallStandard(QUV_BIN_DIR), 0);
  EXPECT_TRUE(folder().empty());
}

TEST_F(WkurkundeTest, ImportTakesThePictureAlongAndRefusesWhatDoesNotFit) {
  std::string name, error;
  write(source + "schlicht.xml", kGood);
  // Without its picture beside it nothing is taken in.
  EXPECT_EQ(wkurkundeImport(source + "schlicht.xml", name, error), 0);
  EXPECT_NE(error.find("rahmen.png"), std::string::npos) << error;
  // The picture is checked before anything is copied, so the refusal leaves no template without
  // its background.
  EXPECT_TRUE(folder().empty());
  picture(source + "rahmen.png");
  ASSERT_EQ(wkurkundeImport(source + "schlicht.xml", name, error), 1) << error;
  EXPECT_EQ(name, "Schlicht");
  EXPECT_EQ(folder(), (std::vector<std::string>{"rahmen.png", "schlicht.xml"}));
  // The same name again is refused, the template in the folder kept.
  EXPECT_EQ(wkurkundeImport(source + "schlicht.xml", name, error), 0);
  EXPECT_NE(error.find("bereits eine Vorlage \"schlicht.xml\""), std::string::npos) << error;
  // A second template with a different picture of the same name is refused.
  ASSERT_TRUE(rt::fsMakeDirs(source + "zwei/"));
  write(source + "zwei/zweite.xml", kGood);
  // Same file name, other colour: the import has to compare the pictures themselves, since taking
  // this one would change the background of schlicht.xml.
  picture(source + "zwei/rahmen.png", 0xFF00FF00);
  EXPECT_EQ(wkurkundeImport(source + "zwei/zweite.xml", name, error), 0);
  EXPECT_NE(error.find("anderes Bild \"rahmen.png\""), std::string::npos) << error;
  // The same picture is shared.
  picture(source + "zwei/rahmen.png");
  ASSERT_EQ(wkurkundeImport(source + "zwei/zweite.xml", name, error), 1) << error;
  // Two templates now depend on one rahmen.png, which the deletions below build on.
  EXPECT_EQ(folder(), (std::vector<std::string>{"rahmen.png", "schlicht.xml", "zweite.xml"}));
  // A broken file and a picture that is no picture are refused.
  write(source + "kaputt.xml", "<urkundenvorlage");
  EXPECT_EQ(wkurkundeImport(source + "kaputt.xml", name, error), 0);
  EXPECT_NE(error.find("kaputt.xml"), std::string::npos) << error;
  ASSERT_TRUE(rt::fsMakeDirs(source + "drei/"));
  write(source + "drei/dritte.xml", kGood);
  write(source + "drei/rahmen.png", "kein Bild");
  EXPECT_EQ(wkurkundeImport(source + "drei/dritte.xml", name, error), 0);
  EXPECT_EQ(folder(), (std::vector<std::string>{"rahmen.png", "schlicht.xml", "zweite.xml"}));

  // Deleting keeps the picture while another template uses it.
  ASSERT_EQ(wkurkundeDelete("schlicht.xml", error), 1) << error;
  EXPECT_EQ(folder(), (std::vector<std::string>{"rahmen.png", "zweite.xml"}));
  ASSERT_EQ(wkurkundeDelete("zweite.xml", error), 1) << error;
  // With zweite.xml the last user of rahmen.png is gone, so the picture goes with it.
  EXPECT_TRUE(folder().empty());
  // Nothing outside the folder is ever deleted.
  write(dataDir() + "aussen.xml", kGood);
  // Each name is refused with 0: a path to the parent folder, no name, a bare extension, a path
  // into a subfolder, and a file that is not a template.
  for (const char* file : {"../aussen.xml", "", ".xml", "unterordner/a.xml", "rahmen.png"})
    EXPECT_EQ(wkurkundeDelete(file, error), 0) << file;
  EXPECT_TRUE(rt::fsExists(dataDir() + "aussen.xml"));
}

TEST_F(WkurkundeTest, DocumentHasAPagePerCertificateWithTheTextsFilled) {
  write(source + "schlicht.xml", kGood);
  picture(source + "rahmen.png");
  std::string name, error;
  ASSERT_EQ(wkurkundeImport(source + "schlicht.xml", name, error), 1) << error;
  WKURKUNDE_VORLAGE v;
  // Read from the template folder rather than from source, because the background is looked up
  // there when the document is built.
  ASSERT_TRUE(wkurkundeRead(wkurkundeFolder() + "schlicht.xml", v, error)) << error;
  // No value is given for "unbekannt", so that placeholder has to reach the page unchanged.
  const std::vector<WKURKUNDE_WERTE> certificates = {
      {{"name", "Adler, Bea"}, {"platz", "1"}, {"wettkampf", "50m"}},
      {{"name", "Cox, Dan"}, {"platz", "2"}, {"wettkampf", "50m"}}};
  for (bool background : {true, false}) {
    // The caller owns the returned document and releases it with vecviFree in each round.
    VECVI_DOCUMENT* doc = wkurkundeDocument(v, certificates, background, error);
    ASSERT_NE(doc, nullptr) << error;
    // Each certificate becomes a section of its own, in the order of the values.
    ASSERT_EQ(doc->Sections.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
      std::vector<std::string> texts;
      int images = 0;
      for (const VECVI_AREA& b : doc->Sections[i]->Blocks)
        for (const VECVI_ELEMENT& e : b.Elements) {
          if (e.iType == VECVI_TEXT_CELL) texts.push_back(e.zTextRaw);
          if (e.iType == VECVI_IMAGE_CELL) ++images;
          // Boxes stand where the template puts them, from the paper's edge.
          if (e.iType == VECVI_TEXT_CELL && e.zTextRaw == certificates[i].at("name")) {
            // 10 and 20 are the x and y of the {name} field in kGood, so no page margin may be
            // added to them.
            EXPECT_DOUBLE_EQ(e.PagePos.dX, 10);
            EXPECT_DOUBLE_EQ(e.PagePos.dY, 20);
          }
        }
      // The texts follow the order of the template, with and without the background.
      EXPECT_EQ(texts,
                (std::vector<std::string>{certificates[i].at("name"),
                                          "Platz " + certificates[i].at("platz") + " in 50m {unbekannt}"}));
      EXPECT_EQ(images, background ? 1 : 0);
    }
    EXPECT_EQ(doc->PageSize.dWidth, 297);
    vecviFree(doc);
  }
  // A picture gone meanwhile: no document, and the message says so; without the background it is
  // not needed.
  ASSERT_TRUE(rt::fsDelete(wkurkundeFolder() + "rahmen.png"));
  // v was read while the picture still existed, so its presence is checked again whenever a
  // document with background is built.
  EXPECT_EQ(wkurkundeDocument(v, certificates, true, error), nullptr);
  EXPECT_NE(error.find("Hintergrundbild \"rahmen.png\" fehlt"), std::string::npos) << error;
  VECVI_DOCUMENT* doc = wkurkundeDocument(v, certificates, false, error);
  EXPECT_NE(doc, nullptr);
  vecviFree(doc);
}

}  // namespace
