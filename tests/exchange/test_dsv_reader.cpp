// DSV reader: header checks, comments, line grammar, warnings, encodings and the read accessors.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "app/log.h"
#include "app/sys.h"
#include "exchange/dsv.h"
#include "rt/fs.h"
#include "rt/regex.h"
#include "rt/sys.h"

namespace {

std::string fixture(const std::string& name) {
  return std::string(QUV_TEST_DATA) + "/exchange/dsv/" + name;
}

std::vector<LOG_ENTRY> protocol() {
  LOG_PROTOCOL* p = logProtocol("quvDsv");
  return p ? p->entries : std::vector<LOG_ENTRY>();
}

std::vector<std::string> titles(std::int64_t kind) {
  std::vector<std::string> out;
  for (const auto& e : protocol())
    if (e.kind == kind) out.push_back(e.title);
  return out;
}

bool hasTitle(const std::string& title) {
  for (const auto& e : protocol())
    if (e.title == title) return true;
  return false;
}

const LOG_ENTRY* entry(const std::string& title) {
  static std::vector<LOG_ENTRY> kept;
  kept = protocol();
  for (const auto& e : kept)
    if (e.title == title) return &e;
  return nullptr;
}

// Parses a text as the reader does after reading a file (protocol emptied first).
int parse(const std::string& text, DSV_DATA& data, int version = -1, const std::string& listart = "") {
  logCreate("quvDsv");
  return dsvParseText(text, data, version, listart);
}

std::string lines(const std::vector<std::string>& l) {
  std::string out;
  for (const auto& s : l) out += s + "\r\n";
  return out;
}

// A complete, valid club entry list of version 7 in front of the lines given.
std::string entryList(const std::vector<std::string>& extra, int version = 7) {
  std::vector<std::string> l = {
      "FORMAT:Vereinsmeldeliste;" + std::to_string(version) + ";",
      "ERZEUGER:Test;1;t@example.org;",
      "VERANSTALTUNG:Meeting;Ort;25;HANDZEIT;",
      "ABSCHNITT:1;12.04.2025;;;",
      "WETTKAMPF:1;V;1;;100;F;GL;W;;;",
      "VEREIN:SV Muster;1234;17;GER;",
      "ANSPRECHPARTNER:Anna;;;;;;;a@example.org;",
  };
  l.insert(l.end(), extra.begin(), extra.end());
  l.push_back("DATEIENDE");
  return lines(l);
}

}  // namespace

// --- acceptance -----------------------------------------------------------------------------

TEST(DsvReader, RepeatedVereinEmptyLineAndForeignLine) {
  DSV_DATA data;
  ASSERT_EQ(dsvReadFile(data, fixture("vereinsmeldeliste_zwei_vereine.dsv7"), "Vereinsmeldeliste", -1), 1);

  EXPECT_TRUE(titles(2).empty());
  std::vector<std::string> warnings = titles(4);
  // The empty line 9 holds nothing to report; a foreign line is named by its line in the file.
  std::vector<std::string> expected = {"Mehrfach gefundenes Element VEREIN",
                                       "Nicht interpretierbare Zeile (Zeile 11)"};
  EXPECT_EQ(warnings, expected);
  const LOG_ENTRY* repeated = entry("Mehrfach gefundenes Element VEREIN");
  ASSERT_NE(repeated, nullptr);
  EXPECT_EQ(
      repeated->description,
      "Das Element VEREIN darf nach Definition des DSV-Standards 7 nur einmal vorkommen, wurde aber mehrfach "
      "gefunden. Es werden daher möglicherweise nur die Angaben des ersten Elements berücksichtigt.");
  const LOG_ENTRY* foo = entry("Nicht interpretierbare Zeile (Zeile 11)");
  ASSERT_NE(foo, nullptr);
  EXPECT_EQ(foo->description,
            "Die folgende Dateizeile (Zeile 11) konnte nicht interpretiert werden: \r\nFOO:1;");

  ASSERT_EQ(dsvCountRecords(data, "verein"), 2);
  EXPECT_EQ(dsvGetValue(data, "verein", "bezeichnung", 0), "SV Musterstadt");
  EXPECT_EQ(dsvGetValue(data, "verein", "bezeichnung", 1), "SC Beispielheim");
  EXPECT_EQ(dsvGetValue(data, "verein", "kennzahl", 1), "5678");
  // Defaults of empty optional values.
  EXPECT_EQ(dsvGetValue(data, "wettkampf", "anzahl", 0), "1");
  EXPECT_EQ(dsvGetValue(data, "pnmeldung", "dsvid", 0), "0");
  EXPECT_EQ(dsvGetValue(data, "startpn", "zeit", 0), "00:01:12,30");
  EXPECT_EQ(dsvGetValue(data, "startpn", "zeit", 1), "00:00:00,00");
  EXPECT_EQ(dsvGetValue(data, "veranstaltung", "bezeichnung", 0), "Frühjahrsmeeting");
  EXPECT_EQ(dsvCountRecords(data, "dateiende"), 1);
}

TEST(DsvReader, ResultListWhereEntryListIsNeededIsRefused) {
  DSV_DATA data;
  dsvSetValue(data, "verein", 0, "bezeichnung", "vorher");
  EXPECT_EQ(dsvReadFile(data, fixture("wettkampfergebnisliste.dsv7"), "Vereinsmeldeliste", -1), 0);
  std::vector<LOG_ENTRY> p = protocol();
  ASSERT_EQ(p.size(), 1u);
  EXPECT_EQ(p[0].kind, 2);
  EXPECT_EQ(p[0].title, "Falsche Listenart Wettkampfergebnisliste");
  EXPECT_EQ(p[0].description,
            "Die zu lesende DSV-Datei hat die Listenart Wettkampfergebnisliste, jedoch wird die Listart "
            "Vereinsmeldeliste benötigt.");
  // The data is left as it was.
  EXPECT_EQ(data.mElemente.size(), 1u);
  EXPECT_EQ(dsvCountRecords(data, "verein"), 1);
}

// --- header checks --------------------------------------------------------------------------

TEST(DsvReader, HeaderChecks) {
  struct Case {
    std::string text;
    int version;
    std::string listart;
    std::string title;
    std::string description;
  } cases[] = {
      {"FORMAT:Vereinsmeldeliste;6;\r\n", 7, "", "Falsche Formatversion 6",
       "Die zu lesende DSV-Datei hat die Formatversion 6, jedoch wird Version 7 benötigt."},
      {"ERZEUGER:x;y;z;\r\n", 7, "", "Falsche Formatversion ",
       "Die zu lesende DSV-Datei hat die Formatversion , jedoch wird Version 7 benötigt."},
      {"ERZEUGER:x;y;z;\r\n", -1, "Vereinsmeldeliste", "Falsche Listenart ",
       "Die zu lesende DSV-Datei hat die Listenart , jedoch wird die Listart Vereinsmeldeliste benötigt."},
      {"FORMAT:Vereinsmeldeliste ;7;\r\n", -1, "Vereinsmeldeliste", "Falsche Listenart Vereinsmeldeliste ",
       "Die zu lesende DSV-Datei hat die Listenart Vereinsmeldeliste , jedoch wird die Listart "
       "Vereinsmeldeliste "
       "benötigt."},
      {"FORMAT:Vereinsmeldeliste ;7;\r\n", -1, "", "Fehlendes Dateischema",
       "Für die angegebene Listenart Vereinsmeldeliste  ist kein Interpretationsschema für Version 7 "
       "hinterlegt."},
      {"FORMAT:Bestenliste;7;\r\n", -1, "", "Fehlendes Dateischema",
       "Für die angegebene Listenart Bestenliste ist kein Interpretationsschema für Version 7 hinterlegt."},
      {"", -1, "", "Fehlendes Dateischema",
       "Für die angegebene Listenart  ist kein Interpretationsschema für Version  hinterlegt."},
      {"FORMAT:Vereinsmeldeliste;5;\r\n", -1, "", "Fehlendes Dateischema",
       "Für die angegebene Listenart Vereinsmeldeliste ist kein Interpretationsschema für Version 5 "
       "hinterlegt."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text + " / " + c.listart);
    DSV_DATA data;
    EXPECT_EQ(parse(c.text, data, c.version, c.listart), 0);
    std::vector<LOG_ENTRY> p = protocol();
    ASSERT_EQ(p.size(), 1u);
    EXPECT_EQ(p[0].kind, 2);
    EXPECT_EQ(p[0].title, c.title);
    EXPECT_EQ(p[0].description, c.description);
    EXPECT_TRUE(data.mElemente.empty());
  }
  // A file that is empty or holds only the mark is refused as the empty text is.
  for (const char* text : {"", "\xEF\xBB\xBF"}) {
    const std::string path = rt::sysDataDir() + "leer.dsv7";
    ASSERT_TRUE(rt::fsWriteFileAtomic(path, text));
    DSV_DATA data;
    EXPECT_EQ(dsvReadFile(data, path, "", -1), 0);
    std::vector<LOG_ENTRY> p = protocol();
    ASSERT_EQ(p.size(), 1u);
    EXPECT_EQ(p[0].title, "Fehlendes Dateischema");
    EXPECT_TRUE(data.mElemente.empty());
  }
}

TEST(DsvReader, AcceptedListTypesAndHeaderForms) {
  DSV_DATA data;
  EXPECT_EQ(dsvReadFile(data, fixture("wettkampfergebnisliste.dsv7"),
                        "Wettkampfergebnisliste Vereinsergebnisliste", 7),
            1);
  EXPECT_EQ(logCount("quvDsv", 6), 0);
  // The byte order mark is skipped, so FORMAT is found on the first line and read.
  EXPECT_EQ(dsvGetValue(data, "format", "listart", 0), "Wettkampfergebnisliste");
  EXPECT_EQ(dsvCountRecords(data, "verein"), 2);  // repeatable in a meet's results

  std::map<std::string, std::string> header;
  dsvReadHeader(header, "(* x *)\r\nformat : Vereinsergebnisliste\t; 6 ;\r\nFORMAT:Vereinsmeldeliste;7;");
  EXPECT_EQ(header["listart"], "Vereinsergebnisliste\t");
  EXPECT_EQ(header["dversion"], "6");
  dsvReadHeader(header, "FORMAT:Vereinsmeldeliste\r\n;7;");
  EXPECT_EQ(header["listart"], "");
}

TEST(DsvReader, UnreadableFileIsRefused) {
  for (const std::string& path : {fixture("fehlt.dsv7"), std::string(QUV_TEST_DATA)}) {
    DSV_DATA data;
    EXPECT_EQ(dsvReadFile(data, path, "", -1), 0);
    std::vector<LOG_ENTRY> p = protocol();
    ASSERT_EQ(p.size(), 1u);
    EXPECT_EQ(p[0].kind, 2);
    EXPECT_EQ(p[0].title, "Dateizugriff verweigert");
    EXPECT_EQ(p[0].description, "Der Zugriff auf die Datei " + path + " wurde verweigert.");
  }
}

// --- comments and lines ---------------------------------------------------------------------

TEST(DsvReader, CommentsAreRemoved) {
  DSV_DATA data;
  ASSERT_EQ(dsvReadFile(data, fixture("wettkampfdefinitionsliste_kommentare.dsv6"), "", 6), 1);
  // The comment line vanished with its break; the trailing comment did not stop the ABSCHNITT line;
  // the comment over two lines stays and both its lines are reported.
  EXPECT_EQ(dsvCountRecords(data, "abschnitt"), 1);
  EXPECT_EQ(dsvGetValue(data, "abschnitt", "relativ", 0), "N");
  EXPECT_EQ(dsvGetValue(data, "abschnitt", "beginn", 0), "09:00");
  EXPECT_EQ(dsvGetValue(data, "format", "listart", 0), "Wettkampfdefinitionsliste");
  EXPECT_EQ(dsvGetValue(data, "meldegeld", "betrag", 0), "4,50");
  std::vector<std::string> warnings = titles(4);
  ASSERT_EQ(warnings.size(), 3u);
  // The version 6 BANKVERBINDUNG needs its bic: the line matches nothing, and no warning for a
  // missing element follows because the element is optional.
  EXPECT_EQ(dsvCountRecords(data, "bankverbindung"), 0);
  // Lines are counted in the file, the comment line at its top included.
  EXPECT_EQ(warnings[0], "Nicht interpretierbare Zeile (Zeile 11)");
  EXPECT_EQ(warnings[1], "Nicht interpretierbare Zeile (Zeile 16)");
  EXPECT_EQ(warnings[2], "Nicht interpretierbare Zeile (Zeile 17)");
  EXPECT_NE(protocol()[1].description.find("(* zwei"), std::string::npos);
  EXPECT_NE(protocol()[2].description.find("Zeilen *)"), std::string::npos);
}

TEST(DsvReader, CommentForms) {
  struct Case {
    std::string text;
    std::vector<std::string> unread;  // lines reported as not interpretable
  } cases[] = {
      // A comment line is skipped, but counted: a line is named as an editor shows it.
      {"(* a *)\r\nFOO;\r\n", {"Nicht interpretierbare Zeile (Zeile 2)"}},
      // An empty comment is no comment.
      {"(**)\r\n", {"Nicht interpretierbare Zeile (Zeile 1)"}},
      {"(***)\r\nBAR\r\n", {"Nicht interpretierbare Zeile (Zeile 2)"}},
      // Two comments on a line: the line left empty is not reported.
      {"(*a*)(*b*)\r\nBAR\r\n", {"Nicht interpretierbare Zeile (Zeile 2)"}},
      {"BAR(*a*)(*b\r\n", {"Nicht interpretierbare Zeile (Zeile 1)"}},
      // Empty and blank lines, with any line break, are not reported; the lines after keep their
      // numbers.
      {"\r\n  \t\n\rFOO;\n", {"Nicht interpretierbare Zeile (Zeile 4)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    DSV_DATA data;
    ASSERT_EQ(parse("FORMAT:Vereinsmeldeliste;7;\r\n" + c.text, data), 1);
    std::vector<std::string> unread;
    for (const auto& t : titles(4))
      if (t.rfind("Nicht interpretierbare", 0) == 0) unread.push_back(t);
    // Numbers are shifted by the FORMAT line.
    std::vector<std::string> expected;
    for (const auto& u : c.unread) {
      std::size_t open = u.find("(Zeile ") + 7;
      int number = std::stoi(u.substr(open)) + 1;
      expected.push_back("Nicht interpretierbare Zeile (Zeile " + std::to_string(number) + ")");
    }
    EXPECT_EQ(unread, expected);
  }
}

TEST(DsvReader, FinalLineBreakStartsNoLine) {
  DSV_DATA data;
  ASSERT_EQ(parse(entryList({}), data), 1);
  EXPECT_EQ(logCount("quvDsv", 6), 0);
  // Lone CR and lone LF end lines too.
  DSV_DATA other;
  ASSERT_EQ(parse("FORMAT:Vereinsmeldeliste;7;\rVEREIN:A;1;2;GER;\nVEREIN:B;1;2;GER;", other), 1);
  EXPECT_EQ(dsvCountRecords(other, "verein"), 2);
}

TEST(DsvReader, LinesAreNamedByTheirNumberWhateverCharactersTheyHold) {
  DSV_DATA data;
  // Characters of several bytes and of two UTF-16 units change no line number.
  ASSERT_EQ(parse("FORMAT:Vereinsmeldeliste;7;\r\nä\xF0\x9F\x98\x80\r\nX\r\n", data), 1);
  std::vector<std::string> w = titles(4);
  EXPECT_NE(std::find(w.begin(), w.end(), "Nicht interpretierbare Zeile (Zeile 2)"), w.end());
  EXPECT_NE(std::find(w.begin(), w.end(), "Nicht interpretierbare Zeile (Zeile 3)"), w.end());
}

// --- line grammar ---------------------------------------------------------------------------

TEST(DsvReader, LineMissingItsLastSemicolonDoesNotSwallowTheNext) {
  DSV_DATA data;
  ASSERT_EQ(parse(entryList({"TRAINER:1;Hans Meier", "TRAINER:2;Eva Schulz;"}), data), 1);
  ASSERT_EQ(dsvCountRecords(data, "trainer"), 2);
  EXPECT_EQ(dsvGetValue(data, "trainer", "name", 0), "Hans Meier");
  EXPECT_EQ(dsvGetValue(data, "trainer", "trainr", 1), "2");
  EXPECT_EQ(dsvGetValue(data, "trainer", "name", 1), "Eva Schulz");
  std::vector<LOG_ENTRY> p = protocol();
  ASSERT_EQ(p.size(), 1u);
  EXPECT_EQ(p[0].kind, 4);
  // The list's eighth line.
  EXPECT_EQ(p[0].title, "Zeile ohne abschließendes Semikolon (Zeile 8)");
  const std::string tail = "\r\nTRAINER:1;Hans Meier";
  ASSERT_GE(p[0].description.size(), tail.size());
  EXPECT_EQ(p[0].description.substr(p[0].description.size() - tail.size()), tail);
}

TEST(DsvReader, OptionalBlankValueAtLineEndDoesNotReachIntoNextLine) {
  DSV_DATA data;
  // The first line lacks the ";" of its optional last value; it must not take the next line
  // as that value.
  ASSERT_EQ(parse(entryList({"STMELDUNG:1;7;JG;2010;2012;", "STMELDUNG:2;8;AK;20;;Staffel B;"}), data), 1);
  ASSERT_EQ(dsvCountRecords(data, "stmeldung"), 2);
  EXPECT_EQ(dsvGetValue(data, "stmeldung", "stafid", 0), "7");
  EXPECT_EQ(dsvGetValue(data, "stmeldung", "name", 0), "");
  EXPECT_EQ(dsvGetValue(data, "stmeldung", "stafid", 1), "8");
}

// Relay splits as one widely used meet program writes them: without the final ";".
TEST(DsvReader, RelaySplitWithoutFinalSemicolon) {
  struct Case {
    std::string line;
    bool read;
  } cases[] = {
      {"STZWISCHENZEIT:22415;27;E;2;100;00:01:15,17", true},
      {"STZWISCHENZEIT:22415;27;E;2;100;00:01:15,17  ", true},
      {"STZWISCHENZEIT:22415;27;E;2;100;00:01:15,17;", true},
      {"STZWISCHENZEIT:22415;27;E;2;100;00:01:15", false},     // a bad time as well
      {"STZWISCHENZEIT:22415;27;E;2;00:01:15,17", false},      // a value missing
      {"STZWISCHENZEIT:22415;27;E;2;100;", false},             // the time missing
      {"STZWISCHENZEIT:22415;27;X;2;100;00:01:15,17", false},  // a bad round
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    DSV_DATA data;
    ASSERT_EQ(parse(lines({"FORMAT:Wettkampfergebnisliste;7;", c.line}), data), 1);
    ASSERT_EQ(dsvCountRecords(data, "stzwischenzeit"), c.read ? 1 : 0);
    std::vector<std::string> lineWarnings;
    for (const auto& e : protocol())
      if (e.title.find("(Zeile ") != std::string::npos) lineWarnings.push_back(e.title);
    ASSERT_EQ(lineWarnings.size(), c.line.back() == ';' && c.read ? 0u : 1u);
    if (c.read) {
      EXPECT_EQ(dsvGetValue(data, "stzwischenzeit", "zeit", 0), "00:01:15,17");
      EXPECT_EQ(dsvGetValue(data, "stzwischenzeit", "distanz", 0), "100");
      if (c.line.back() != ';') {
        EXPECT_EQ(lineWarnings[0], "Zeile ohne abschließendes Semikolon (Zeile 2)");
        EXPECT_EQ(entry(lineWarnings[0])->description,
                  "Der folgenden Dateizeile (Zeile 2) fehlt das abschließende \";\"; sie wurde "
                  "dennoch gelesen: \r\n" +
                      c.line);
      }
    } else {
      EXPECT_EQ(lineWarnings[0], "Nicht interpretierbare Zeile (Zeile 2)");
    }
  }
}

TEST(DsvReader, ListTypeInAnyCase) {
  for (const char* listart : {"VEREINSERGEBNISLISTE", "Vereinsergebnisliste", "vereinsergebnisliste"}) {
    for (const char* required : {"", "Vereinsergebnisliste", "Wettkampfergebnisliste Vereinsergebnisliste"}) {
      SCOPED_TRACE(std::string(listart) + " / " + required);
      DSV_DATA data;
      ASSERT_EQ(parse(lines({std::string("FORMAT:") + listart + ";7;", "VEREIN:SV Muster;1234;17;GER;"}),
                      data, 7, required),
                1);
      EXPECT_EQ(logCount("quvDsv", 2), 0);
      EXPECT_EQ(dsvCountRecords(data, "format"), 1);
      EXPECT_EQ(dsvGetValue(data, "format", "listart", 0), listart);  // stored as written
      EXPECT_EQ(dsvCountRecords(data, "verein"), 1);
    }
  }
  // Another list type in capitals is still another list type, named as the file writes it.
  DSV_DATA data;
  EXPECT_EQ(parse("FORMAT:VEREINSMELDELISTE;7;\r\n", data, -1, "Vereinsergebnisliste"), 0);
  EXPECT_TRUE(hasTitle("Falsche Listenart VEREINSMELDELISTE"));
}

TEST(DsvReader, EntryListKeepsFinalsAndSemiFinals) {
  for (int version : {6, 7}) {
    SCOPED_TRACE(version);
    DSV_DATA data;
    ASSERT_EQ(parse(entryList({"WETTKAMPF:101;F;1;;100;F;GL;W;1;V;", "WETTKAMPF:102;Z;1;;100;F;GL;W;;;",
                               "PNMELDUNG:Muster, Eva;;12;W;2010;;;;;;", "STARTPN:12;101;00:01:10,00;"},
                              version),
                    data),
              1);
    EXPECT_EQ(titles(4), std::vector<std::string>{});
    ASSERT_EQ(dsvCountRecords(data, "wettkampf"), 3);
    EXPECT_EQ(dsvGetValue(data, "wettkampf", "wknr", 1), "101");
    EXPECT_EQ(dsvGetValue(data, "wettkampf", "wkart", 1), "F");
    EXPECT_EQ(dsvGetValue(data, "wettkampf", "qualiart", 1), "V");
    EXPECT_EQ(dsvGetValue(data, "wettkampf", "wkart", 2), "Z");
    EXPECT_EQ(dsvGetValue(data, "startpn", "wknr", 0), "101");
  }
}

TEST(DsvReader, LineGrammar) {
  struct Case {
    std::string line;
    std::string element;
    std::string attribute;
    std::string value;  // expected value; "" with matched false = not interpretable
    bool matched;
  } cases[] = {
      {"TRAINER : 3 ; Max Muster ;", "trainer", "name", "Max Muster ", true},  // blanks before ";" stay
      {"trainer:3;Max;", "trainer", "name", "Max", true},                      // keyword in any case
      {"TRAINER:3;Max;trailing text", "trainer", "name", "Max", true},         // text after the last ";"
      {"TRAINER:x;Max;", "trainer", "", "", false},                            // zahl with a letter
      {"TRAINER:3;;", "trainer", "", "", false},                               // required value empty
      {" TRAINER:3;Max;", "trainer", "", "", false},                           // keyword not at line start
      {"PNMELDUNG:Muster, Max;;12;m;2010;;;;;;", "pnmeldung", "geschlecht", "m", true},  // stored as written
      {"PNMELDUNG:Muster, Max;;12;D;2010;;;;;;", "pnmeldung", "geschlecht", "D", true},  // DSV7 knows D
      {"STAFFELPERSON:1;2;3;4;", "staffelperson", "startnr", "4", true},
      {"STAFFEL:1;2;3;4;", "staffelperson", "", "", false},  // STAFFEL is no STAFFELPERSON
      {"DATEIENDE irgendwas", "dateiende", "", "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    DSV_DATA data;
    ASSERT_EQ(parse(entryList({c.line}), data), 1);
    bool unread = false;
    for (const auto& e : protocol())
      if (e.title.rfind("Nicht interpretierbare", 0) == 0) unread = true;
    EXPECT_EQ(unread, !c.matched);
    int expectedCount = c.matched ? 1 : 0;
    if (c.element == "dateiende") expectedCount = 2;
    EXPECT_EQ(dsvCountRecords(data, c.element), expectedCount);
    if (c.matched && !c.attribute.empty()) {
      EXPECT_EQ(dsvGetValue(data, c.element, c.attribute, 0), c.value);
    }
  }
}

TEST(DsvReader, VersionDifferencesInLines) {
  struct Case {
    std::string listart;
    int version;
    std::vector<std::string> body;
    std::string element;
    int count;
  } cases[] = {
      {"Vereinsmeldeliste", 6, {"HANDICAP:1;;;S1;SB1;SM1;;"}, "handicap", 0},
      {"Vereinsmeldeliste", 7, {"HANDICAP:1;;;S1;SB1;SM1;;"}, "handicap", 1},
      {"Vereinsmeldeliste", 6, {"PNMELDUNG:Muster, Max;;12;D;2010;;;"}, "pnmeldung", 0},
      {"Wettkampfergebnisliste", 7, {"KAMPFGERICHT:1;SPR;Name;;"}, "kampfgericht", 0},
      {"Wettkampfergebnisliste", 7, {"KAMPFGERICHT:1;SP;Name;;"}, "kampfgericht", 1},
      {"Wettkampfergebnisliste", 6, {"WETTKAMPF:1;E;1;;100;F;GL;W;FS;;;"}, "wettkampf", 1},
      {"Wettkampfergebnisliste", 6, {"WETTKAMPF:1;E;1;;100;F;GL;W;EW;;;"}, "wettkampf", 0},
      {"Wettkampfergebnisliste", 7, {"WETTKAMPF:1;E;1;;100;F;GL;W;FS;;;"}, "wettkampf", 0},
      {"Wettkampfergebnisliste",
       6,
       {"PNERGEBNIS:1;E;1;1;;Muster, Max;;12;M;2010;;SV;1234;00:01:00,00;;;GER;;;"},
       "pnergebnis",
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.listart + " " + std::to_string(c.version) + " " + c.body[0]);
    std::vector<std::string> l = {"FORMAT:" + c.listart + ";" + std::to_string(c.version) + ";"};
    l.insert(l.end(), c.body.begin(), c.body.end());
    DSV_DATA data;
    ASSERT_EQ(parse(lines(l), data), 1);
    EXPECT_EQ(dsvCountRecords(data, c.element), c.count);
  }
}

TEST(DsvReader, MissingRequiredElementsInDefinitionOrder) {
  DSV_DATA data;
  ASSERT_EQ(parse("FORMAT:Vereinsmeldeliste;7;\r\nFOO\r\nVEREIN:A;1;2;GER;\r\n", data), 1);
  std::vector<std::string> expected = {
      "Fehlendes Pflichtelement ERZEUGER",        "Fehlendes Pflichtelement VERANSTALTUNG",
      "Fehlendes Pflichtelement ABSCHNITT",       "Fehlendes Pflichtelement WETTKAMPF",
      "Fehlendes Pflichtelement ANSPRECHPARTNER", "Nicht interpretierbare Zeile (Zeile 2)",
  };
  EXPECT_EQ(titles(4), expected);
  EXPECT_EQ(
      entry("Fehlendes Pflichtelement ERZEUGER")->description,
      "Das Element ERZEUGER ist nach Definition des DSV-Standards 7 ein Pflichtelement, wurde aber nicht "
      "gefunden.");
}

// --- encodings ------------------------------------------------------------------------------

TEST(DsvReader, Latin1FileIsConverted) {
  DSV_DATA data;
  ASSERT_EQ(dsvReadFile(data, fixture("vereinsmeldeliste_latin1.dsv6"), "Vereinsmeldeliste", 6), 1);
  EXPECT_EQ(logCount("quvDsv", 2), 0);
  ASSERT_TRUE(hasTitle("Zeichenkodierung umgewandelt"));
  EXPECT_EQ(titles(4).size(), 1u);
  EXPECT_EQ(dsvGetValue(data, "veranstaltung", "bezeichnung", 0), "Pokal der Städte");
  EXPECT_EQ(dsvGetValue(data, "ansprechpartner", "strasse", 0), "Hauptstraße 1");
  EXPECT_EQ(dsvGetValue(data, "pnmeldung", "name", 0), "Gößmann, Jörg");
  // Windows-1252 characters above Latin-1: euro sign and typographic quotes.
  DSV_DATA other;
  ASSERT_EQ(parse("FORMAT:Vereinsmeldeliste;7;\r\nVEREIN:\x84SV\x93 \x80;1;2;GER;\r\n", other), 1);
  EXPECT_EQ(dsvGetValue(other, "verein", "bezeichnung", 0), "\xE2\x80\x9ESV\xE2\x80\x9C \xE2\x82\xAC");
}

TEST(DsvReader, ValidUtf8IsNotTouched) {
  DSV_DATA data;
  ASSERT_EQ(parse(entryList({"TRAINER:1;Jörg Weiß \xF0\x9F\x8F\x8A;"}), data), 1);
  EXPECT_FALSE(hasTitle("Zeichenkodierung umgewandelt"));
  EXPECT_EQ(dsvGetValue(data, "trainer", "name", 0), "Jörg Weiß \xF0\x9F\x8F\x8A");
}

// --- accessors ------------------------------------------------------------------------------

TEST(DsvReader, GetValueAndCurrentRecord) {
  DSV_DATA data;
  ASSERT_EQ(parse(entryList({"TRAINER:1;A;", "TRAINER:2;B;"}), data), 1);
  // After reading, the last record of each element is current.
  EXPECT_EQ(dsvGetValue(data, "trainer", "name", -1), "B");
  EXPECT_EQ(dsvGetValue(data, "trainer", "name", 0), "A");
  EXPECT_EQ(dsvGetValue(data, "trainer", "name", -1), "A");
  EXPECT_EQ(dsvGetValue(data, "trainer", "fehlt", -1), "");
  EXPECT_EQ(dsvGetValue(data, "trainer", "name", 3), "");
  EXPECT_EQ(dsvGetValue(data, "trainer", "name", -1), "");  // index 3 left no record current
  // An absent element is entered without records; counting enters nothing.
  EXPECT_EQ(dsvCountRecords(data, "kariabschnitt"), 0);
  EXPECT_EQ(data.mElemente.count("kariabschnitt"), 0u);
  EXPECT_EQ(dsvGetValue(data, "kariabschnitt", "karinr", 0), "");
  EXPECT_EQ(data.mElemente.count("kariabschnitt"), 1u);
  EXPECT_EQ(dsvCountRecords(data, "kariabschnitt"), 0);
  // A record made by the reader holds every attribute, empty where nothing was given.
  EXPECT_EQ(data.mElemente["ansprechpartner"].Datensaetze[0]->size(), 8u);
}

TEST(DsvReader, NextRecordIteration) {
  DSV_DATA data;
  ASSERT_EQ(parse(entryList({"TRAINER:1;A;", "TRAINER:2;B;", "TRAINER:3;C;"}), data), 1);
  std::vector<std::string> seen;
  while (dsvNextRecord(data, "trainer")) seen.push_back(dsvGetValue(data, "trainer", "name", -1));
  EXPECT_EQ(seen, (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_EQ(dsvNextRecord(data, "trainer"), nullptr);  // stays at the end
  EXPECT_EQ(dsvGetValue(data, "trainer", "name", -1), "C");

  // Asking for another element in between starts the first one over.
  dsvNextRecord(data, "<reset>");
  ASSERT_NE(dsvNextRecord(data, "trainer"), nullptr);
  ASSERT_NE(dsvNextRecord(data, "trainer"), nullptr);
  EXPECT_EQ(dsvGetValue(data, "trainer", "name", -1), "B");
  ASSERT_NE(dsvNextRecord(data, "verein"), nullptr);
  DSV_RECORD* first = dsvNextRecord(data, "trainer");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->value("name"), "A");

  // Other data starts over as well.
  DSV_DATA copy = data;
  EXPECT_EQ(dsvNextRecord(copy, "trainer")->value("name"), "A");
  EXPECT_EQ(dsvNextRecord(data, "trainer")->value("name"), "A");
  EXPECT_EQ(dsvNextRecord(data, "fehlt"), nullptr);
}

TEST(DsvReader, StatusTextIsThrottled) {
  int calls = 0;
  sysSetStatusHandler([&](const std::string&) { ++calls; });
  std::vector<std::string> body;
  for (int i = 0; i < 5000; ++i)
    body.push_back("TRAINER:" + std::to_string(i) + ";Name " + std::to_string(i) + ";");
  DSV_DATA data;
  ASSERT_EQ(parse(entryList(body), data), 1);
  sysSetStatusHandler({});
  EXPECT_EQ(dsvCountRecords(data, "trainer"), 5000);
  EXPECT_LT(calls, 40);
  EXPECT_GT(calls, 2);
}

// --- the line grammar without backtracking --------------------------------------------------

// The reader matches lines field by field; the line pattern is the grammar's definition. Both must
// agree on every line: random lines made of the pieces where they could part (blanks around and
// inside values, empty and blank fields, a missing final ";", dates with ";" inside, letters that
// Unicode folds onto ASCII, too few and too many fields).
TEST(DsvReader, FieldMatcherAgreesWithTheLinePattern) {
  const std::vector<std::string> pieces = {
      "",
      " ",
      "  ",
      "\t",
      "1",
      "42",
      "007",
      "1 2",
      "x",
      "X",
      "ä",
      "Muster",
      "Muster ",
      " Muster",
      "a b",
      "GER",
      "ger",
      "GE",
      "GERM",
      "V",
      "z",
      "F",
      "E",
      "M",
      "w",
      "D",
      "JG",
      "ak",
      "+",
      "-",
      "N",
      "GL",
      "SW",
      "ss",
      "FW",
      "AUTOMATISCH",
      "automatiſch",
      "HANDZEIT",
      "\xE2\x84\xAAG",
      "ſW",
      "12:30",
      "1:30",
      "00:01:02,34",
      "0:01:02,34",
      "12,50",
      "1,5",
      ",50",
      "01.02.2020",
      "01;02;2020",
      "01.02.20201",
      "01 02 2020",
      "01.02.2020 ",
      "1.2.2020",
      "ZR",
      "ZRO",
      "ZN",
      "SCH",
      "Vereinsmeldeliste",
      "VEREINSMELDELISTE",
      "7",
      "6",
      "ı",
      "İ",
  };
  std::size_t compared = 0, matched = 0, unterminated = 0;
  // The definition: the pattern on the line, else on the line with a final ";".
  auto check = [&](const DSV_ELEMENT_DEF& e, const std::string& line) {
    SCOPED_TRACE(line);
    const DsvLinePattern& pattern = dsvElementPattern(e);
    rt::RegexMatch m;
    std::string completed = line + ";";
    int expected = 0;
    if (rt::regexFirst(pattern.iRegex, line, m) && m.offset() == 0)
      expected = 1;
    else if (rt::regexFirst(pattern.iRegex, completed, m) && m.offset() == 0)
      expected = 2;
    std::vector<std::string_view> values;
    int result = dsvMatchLine(e, line, &values);
    ++compared;
    ASSERT_EQ(result, expected);
    if (!result) return;
    ++matched;
    if (result == 2) ++unterminated;
    ASSERT_EQ(values.size(), e.Attribute.size());
    for (std::size_t a = 0; a < values.size(); ++a) {
      int group = pattern.Gruppen[a];
      std::string want = m.groups[group].offset >= 0 ? m.group(group) : "";
      EXPECT_EQ(std::string(values[a]), want) << e.Attribute[a].zName;
    }
  };

  std::mt19937 random(23);
  auto pick = [&](std::size_t n) { return static_cast<std::size_t>(random() % n); };
  for (int version : {6, 7}) {
    for (const char* listart : {"Wettkampfdefinitionsliste", "Vereinsmeldeliste", "Wettkampfergebnisliste",
                                "Vereinsergebnisliste"}) {
      const DSV_DEFINITION* d = dsvGetDefinition(version, listart);
      ASSERT_NE(d, nullptr);
      for (const DSV_ELEMENT_DEF& e : d->Elemente) {
        for (int round = 0; round < 300; ++round) {
          std::string line;
          for (char c : e.zName) line += pick(2) ? static_cast<char>(c - 'a' + 'A') : c;
          line += std::string(pick(3) == 0 ? 1 : 0, ' ');
          if (pick(20)) line += ':';
          std::size_t fields = e.Attribute.size() + (pick(4) == 0 ? 1 : 0) - (pick(4) == 0 ? 1 : 0);
          for (std::size_t f = 0; f < fields && f < e.Attribute.size() + 1; ++f) {
            line += std::string(pick(4) == 0 ? pick(3) : 0, ' ');
            line += pieces[pick(pieces.size())];
            line += std::string(pick(4) == 0 ? pick(3) : 0, pick(2) ? ' ' : '\t');
            if (f + 1 < fields || pick(3)) line += ';';
          }
          if (pick(5) == 0) line += pieces[pick(pieces.size())];
          check(e, line);
        }
      }
    }
  }
  // The lines reach every outcome often enough to mean something.
  EXPECT_GT(matched, compared / 20);
  EXPECT_GT(unterminated, compared / 200);

  // Letters Unicode folds onto ASCII letters (ſ, the Kelvin sign), and two it does not, in coded
  // values: the pattern is caseless in full Unicode.
  const struct {
    const char* element;
    const char* line;
    bool matches;
  } folded[] = {
      {"veranstaltung", "VERANSTALTUNG:M;O;25;automatiſch;", true},
      {"veranstaltung", "VERANSTALTUNG:M;O;FW;halbautomatiſch;", true},
      {"veranstaltungsort", "VERANSTALTUNGSORT:N;;;O;GEſ;;;;", true},
      {"veranstaltungsort", "VERANSTALTUNGSORT:N;;;O;\xE2\x84\xAAOR;;;;", true},
      {"veranstaltungsort", "VERANSTALTUNGSORT:N;;;O;GEı;;;;", false},
      {"veranstaltungsort", "VERANSTALTUNGSORT:N;;;O;İTA;;;;", false},
      {"wettkampf", "WETTKAMPF:1;V;1;;100;ſ;GL;W;ſW;;;", true},
      {"wettkampf", "WETTKAMPF:1;V;1;;100;F;GL;W;\xE2\x84\xAAG;;;", true},
      {"abschnitt", "ABSCHNITT:1;01ſ02ſ2020;;;;;", true},
  };
  const DSV_DEFINITION* d = dsvGetDefinition(7, "Wettkampfdefinitionsliste");
  for (const auto& c : folded)
    for (const DSV_ELEMENT_DEF& e : d->Elemente)
      if (e.zName == c.element) {
        check(e, c.line);
        EXPECT_EQ(dsvMatchLine(e, c.line, nullptr) != 0, c.matches) << c.line;
      }
}

// 1,000 contact lines of blanks and ";" that fit no pattern: a backtracking matcher tries every
// way of sharing the blanks between the fields (seconds per hundred lines); the field matcher
// passes each line once.
TEST(DsvReader, BlankFieldLinesAreRefusedInOnePass) {
  std::vector<std::string> body;
  for (int i = 0; i < 1000; ++i) {
    std::string line = "ANSPRECHPARTNER:";
    for (int f = 0; f < 6; ++f) line += std::string(8 + (i + f) % 7, ' ') + ";";
    line.append(105 - line.size(), ' ');
    body.push_back(line);
  }
  body.push_back("ANSPRECHPARTNER:  ;;;; ;;; ;");  // blanks alone are a value where one is required
  DSV_DATA data;
  ASSERT_EQ(parse(lines({"FORMAT:Vereinsmeldeliste;7;"}) + lines(body), data), 1);
  std::size_t unread = 0;
  for (const auto& t : titles(4)) unread += t.rfind("Nicht interpretierbare Zeile", 0) == 0;
  EXPECT_EQ(unread, 1000u);
  ASSERT_EQ(dsvCountRecords(data, "ansprechpartner"), 1);
  EXPECT_EQ(dsvGetValue(data, "ansprechpartner", "name", 0), " ");
  EXPECT_EQ(dsvGetValue(data, "ansprechpartner", "email", 0), " ");
  EXPECT_EQ(dsvGetValue(data, "ansprechpartner", "ort", 0), "");
}

// --- records --------------------------------------------------------------------------------

// A read record holds its values by attribute position; names outside the definition, and
// changes, behave as in a record a caller made, also in copies.
TEST(DsvReader, ReadRecordsChangeAndCopyLikeAnyOther) {
  DSV_DATA data;
  ASSERT_EQ(parse(entryList({"TRAINER:1;Anna;", "TRAINER:2;Bernd Müller-Lüdenscheidt-Wolfsburg;"}), data), 1);
  DSV_RECORD& anna = *data.mElemente["trainer"].Datensaetze[0];
  EXPECT_EQ(anna.size(), 2u);
  EXPECT_TRUE(anna.has("name"));
  EXPECT_FALSE(anna.has("Name"));
  EXPECT_EQ(anna.value("fehlt"), "");

  DSV_DATA copy = data;
  EXPECT_EQ(dsvSetValue(data, "trainer", 0, "name", std::string(300, 'x')), 1);  // longer than a byte tells
  EXPECT_EQ(dsvSetValue(data, "trainer", 0, "bemerkung", "neu"), 1);
  EXPECT_EQ(dsvSetValue(data, "trainer", 0, "trainr", "9"), 1);
  EXPECT_EQ(anna.value("name"), std::string(300, 'x'));
  EXPECT_EQ(anna.value("trainr"), "9");
  EXPECT_EQ(anna.size(), 3u);
  EXPECT_EQ(anna.values(), (std::map<std::string, std::string>{
                               {"bemerkung", "neu"}, {"name", std::string(300, 'x')}, {"trainr", "9"}}));
  // The copy kept what was read.
  EXPECT_EQ(dsvGetValue(copy, "trainer", "name", 0), "Anna");
  EXPECT_EQ(dsvGetValue(copy, "trainer", "name", 1), "Bernd Müller-Lüdenscheidt-Wolfsburg");
  EXPECT_EQ(dsvGetValue(copy, "trainer", "bemerkung", 0), "");
  // Written back, the foreign name stays out.
  std::string text = dsvComposeText(data, "Vereinsmeldeliste", 7);
  EXPECT_NE(text.find("TRAINER:9;" + std::string(300, 'x') + ";\r\n"), std::string::npos);
  EXPECT_EQ(text.find("neu"), std::string::npos);
}

// Records live in shared blocks; a value longer than a block, and data that outlives the copy it
// came from, keep their values.
TEST(DsvReader, LongValuesAndCopiesOutliveTheirNeighbours) {
  std::string longName(100000, 'n');
  auto copy = std::make_unique<DSV_DATA>();
  {
    DSV_DATA data;
    ASSERT_EQ(parse(entryList({"TRAINER:1;A;", "TRAINER:2;" + longName + ";", "TRAINER:3;C;"}), data), 1);
    EXPECT_EQ(dsvGetValue(data, "trainer", "name", 1), longName);
    *copy = data;
  }
  DSV_DATA other;  // carved from the same blocks as the data gone above
  ASSERT_EQ(parse(entryList({"TRAINER:4;D;"}), other), 1);
  EXPECT_EQ(dsvGetValue(*copy, "trainer", "name", 0), "A");
  EXPECT_EQ(dsvGetValue(*copy, "trainer", "name", 1), longName);
  EXPECT_EQ(dsvGetValue(*copy, "trainer", "name", 2), "C");
  copy.reset();
  EXPECT_EQ(dsvGetValue(other, "trainer", "name", 0), "D");
}

// Records of a read go in behind the element's current record, as adding them one by one would.
TEST(DsvReader, ReadRecordsGoBehindTheCurrentRecord) {
  DSV_DATA data;
  dsvSetValue(data, "trainer", 0, "name", "vorher 1");
  dsvAddRecord(data, "trainer");
  dsvSetValue(data, "trainer", -1, "name", "vorher 2");
  dsvGetValue(data, "trainer", "name", 0);  // record 0 current
  ASSERT_EQ(parse(entryList({"TRAINER:1;A;", "TRAINER:2;B;"}), data), 1);
  std::vector<std::string> names;
  for (int i = 0; i < dsvCountRecords(data, "trainer"); ++i)
    names.push_back(dsvGetValue(data, "trainer", "name", i));
  EXPECT_EQ(names, (std::vector<std::string>{"vorher 1", "A", "B", "vorher 2"}));
  dsvGetValue(data, "trainer", "name", 2);
  ASSERT_EQ(parse(entryList({"TRAINER:3;C;"}), data), 1);
  EXPECT_EQ(dsvGetValue(data, "trainer", "name", -1), "C");  // the last one read is current
  EXPECT_EQ(dsvGetValue(data, "trainer", "name", 3), "C");
}

// A byte that is no UTF-8 late in the file: the whole file is read again as Windows-1252, and
// nothing of the first attempt stays behind.
TEST(DsvReader, LateLatin1ByteReadsTheWholeFileOnce) {
  std::vector<std::string> body;
  for (int i = 0; i < 50; ++i)
    body.push_back("TRAINER:" + std::to_string(i) + ";Name " + std::to_string(i) + ";");
  body.push_back("TRAINER:99;J\xF6rg;");
  body.push_back("(* Kommentar mit \xE4 *)");
  DSV_DATA data;
  ASSERT_EQ(parse(entryList(body), data), 1);
  EXPECT_EQ(dsvCountRecords(data, "trainer"), 51);
  EXPECT_EQ(dsvGetValue(data, "trainer", "name", 50), "Jörg");
  EXPECT_EQ(dsvCountRecords(data, "verein"), 1);
  std::vector<LOG_ENTRY> p = protocol();
  ASSERT_EQ(p.size(), 1u);
  EXPECT_EQ(p[0].title, "Zeichenkodierung umgewandelt");
}
