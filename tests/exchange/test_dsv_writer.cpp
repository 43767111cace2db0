// DSV writer: write accessors, file text, file names, unsafe values and round trips of every list type.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "app/log.h"
#include "app/sys.h"
#include "exchange/dsv.h"
#include "rt/fs.h"
#include "rt/sys.h"

namespace {

// Goes through the rt layer and hands back the raw text, so the tests compare line ends byte for
// byte.
std::string readBack(const std::string& path) {
  std::string text;
  rt::fsReadFile(path, text);
  return text;
}

// Builds the expected FORMAT and ERZEUGER lines. The version is printed as given, so a caller that
// wrote with -1 has to pass the resolved number. Both lines end in CRLF, so the caller appends
// what follows directly.
std::string headerLines(const std::string& listart, int version) {
  return "FORMAT:" + listart + ";" + std::to_string(version) + ";\r\nERZEUGER:QUV;" + sysVersion() + ";" +
         DSV_KONTAKT + ";\r\n";
}

// A value that the attribute's pattern admits.
std::string sampleValue(const DSV_ATTRIBUTE_DEF& a) {
  // zTyp holds either a type word or a pattern. The exact comparisons have to come before the two
  // bracket rules below: "[A-Z]{3}" would otherwise give "A", one letter instead of three, and
  // "[\+\-]" would give the backslash.
  const std::string& t = a.zTyp;
  if (t == "zk") return "Wert für " + a.zName;
  if (t == "jgak") return "2010";
  if (t == "zeichen") return "x";
  if (t == "zahl") return "42";
  if (t == "zeit") return "00:01:02,34";
  if (t == "datum") return "01.02.2025";
  if (t == "uhrzeit") return "09:30";
  if (t == "betrag") return "12,50";
  if (t == "[A-Z]{3}") return "GER";
  if (t == "[\\+\\-]") return "-";
  // Takes the first alternative of a group: for "(M|W)" the first "|" or ")" is at 2, so one
  // character from position 1 is taken, "M".
  if (t[0] == '(') return t.substr(1, t.find_first_of("|)") - 1);
  // Takes the first character of a class, so "[MWX]" gives "M".
  if (t[0] == '[') return t.substr(1, 1);
  return "?";
}

// The values of every record of every element, read through the accessors by the definition.
using Records = std::map<std::string, std::vector<std::map<std::string, std::string>>>;
// The data is not const because reading by index also selects that record as the current one.
// Elements without records get no key, so two results are equal when the same elements have the
// same records in the same order.
Records recordsOf(DSV_DATA& data, const DSV_DEFINITION& d) {
  Records out;
  for (const DSV_ELEMENT_DEF& e : d.Elemente)
    for (int i = 0; i < dsvCountRecords(data, e.zName); ++i) {
      std::map<std::string, std::string> values;
      for (const DSV_ATTRIBUTE_DEF& a : e.Attribute) values[a.zName] = dsvGetValue(data, e.zName, a.zName, i);
      out[e.zName].push_back(values);
    }
  return out;
}

// A file of the list type with one full record of every element, as another program writes it.
std::string sampleFile(const DSV_DEFINITION& d) {
  std::string text;
  for (const DSV_ELEMENT_DEF& e : d.Elemente) {
    // The end line has no colon and no fields, and it must come last, so it is appended after the
    // loop.
    if (e.zName == "dateiende") continue;
    // Shifts a lower-case ASCII letter to its capital, 'v' to 'V'. An element name with any other
    // character would come out garbled.
    for (char c : e.zName) text += static_cast<char>(c - 'a' + 'A');
    text += ':';
    for (const DSV_ATTRIBUTE_DEF& a : e.Attribute) {
      // The FORMAT line must name the list type and version of this definition, because the text
      // is later parsed for exactly that pair.
      if (e.zName == "format")
        text += a.zName == "listart" ? d.zListart : d.zVersion;
      else
        text += sampleValue(a);
      // The semicolon ends a field instead of separating two, so the last field has one too.
      text += ';';
    }
    text += "\r\n";
  }
  // This end line carries a CRLF, unlike the one the writer produces, so the parser meets both
  // forms.
  return text + "DATEIENDE\r\n";
}

}  // namespace

// --- acceptance -----------------------------------------------------------------------------

TEST(DsvWriter, HeaderOnlyFile) {
  DSV_DATA data;
  // The extension is in capitals and the version below is -1: the 7 expected in the file shows
  // that the version comes from the extension, whatever its case.
  std::string path = rt::sysDataDir() + "x.DSV7";
  ASSERT_EQ(dsvWriteFile(data, path, "Vereinsmeldeliste", -1), 1);
  EXPECT_EQ(readBack(path), "FORMAT:Vereinsmeldeliste;7;\r\nERZEUGER:QUV;" + sysVersion() + ";" +
                                std::string(DSV_KONTAKT) + ";\r\nDATEIENDE");
  // Without this check an empty version would pass the comparison above, since both sides would be
  // empty.
  EXPECT_FALSE(sysVersion().empty());

  // Writing again overwrites the header records instead of adding new ones.
  ASSERT_EQ(dsvWriteFile(data, path, "Vereinsmeldeliste", 6), 1);
  // The first write left its header records in the data. The explicit 6 also wins over the DSV7
  // extension.
  EXPECT_EQ(dsvCountRecords(data, "format"), 1);
  EXPECT_EQ(readBack(path), headerLines("Vereinsmeldeliste", 6) + "DATEIENDE");
}

// Each case breaks one thing: an unknown, missing or unsupported extension, an unknown list type,
// or a version without definition. The data must stay empty too, so the refusal has to come before
// the header records are added.
TEST(DsvWriter, UnusableExtensionOrListTypeWritesNothing) {
  struct Case {
    std::string name;
    std::string listart;
    int version;
  } cases[] = {
      {"x.txt", "Vereinsmeldeliste", -1},  {"x", "Vereinsmeldeliste", -1},
      {"x.dsv8", "Vereinsmeldeliste", -1}, {"x.dsv7", "Bestenliste", -1},
      {"x.dsv7", "Vereinsmeldeliste", 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name + " " + c.listart);
    DSV_DATA data;
    std::string path = rt::sysDataDir() + c.name;
    EXPECT_EQ(dsvWriteFile(data, path, c.listart, c.version), 0);
    EXPECT_FALSE(rt::fsExists(path));
    EXPECT_TRUE(data.mElemente.empty());
  }
}

TEST(DsvWriter, UncreatableFileGivesZeroAndLeavesNothing) {
  DSV_DATA data;
  // List type and extension are valid here, so the 0 comes from the missing directory "fehlt".
  std::string path = rt::sysDataDir() + "fehlt/x.dsv7";
  EXPECT_EQ(dsvWriteFile(data, path, "Vereinsmeldeliste", -1), 0);
  EXPECT_FALSE(rt::fsExists(path));
}

// --- text -----------------------------------------------------------------------------------

TEST(DsvWriter, DefinitionOrderUnsetFieldsAndForeignNames) {
  DSV_DATA data;
  // Inserted against the definition's order, with names the definition does not know.
  dsvAddRecord(data, "trainer");
  // Index -1 means the current record, here the one just added.
  dsvSetValue(data, "trainer", -1, "trainr", "1");
  // Attribute names are case-sensitive: "Name" is not "name", so the second field of TRAINER stays
  // empty in the expected text.
  dsvSetValue(data, "trainer", -1, "Name", "falsch geschrieben");
  // Index 0 on an element without records creates the first one, so no dsvAddRecord is needed.
  dsvSetValue(data, "kariabschnitt", 0, "karinr", "5");
  dsvSetValue(data, "unbekannt", 0, "x", "y");
  dsvSetValue(data, "verein", 0, "bezeichnung", "SV Muster");
  dsvSetValue(data, "verein", 0, "kennzahl", "1234");
  dsvAddRecord(data, "abschnitt");  // an empty record: all fields empty
  std::string text = dsvComposeText(data, "Vereinsmeldeliste", 7);
  EXPECT_EQ(text, headerLines("Vereinsmeldeliste", 7) +
                      "ABSCHNITT:;;;;\r\n"
                      "VEREIN:SV Muster;1234;;;\r\n"
                      "KARIABSCHNITT:5;;;\r\n"
                      "TRAINER:1;;\r\n"
                      "DATEIENDE");
  // A DATEIENDE record (as a read file brings it) gives no second end line.
  DSV_DATA ende;
  dsvAddRecord(ende, "dateiende");
  EXPECT_EQ(dsvComposeText(ende, "Vereinsmeldeliste", 7), headerLines("Vereinsmeldeliste", 7) + "DATEIENDE");
}

TEST(DsvWriter, SetValueAndAddRecord) {
  DSV_DATA data;
  EXPECT_EQ(dsvSetValue(data, "trainer", -1, "name", "A"), 0);  // nothing current
  EXPECT_EQ(dsvSetValue(data, "trainer", 1, "name", "A"), 0);   // no record 1
  EXPECT_EQ(dsvCountRecords(data, "trainer"), 0);
  EXPECT_EQ(dsvSetValue(data, "trainer", 0, "name", "A"), 1);   // creates the first record
  EXPECT_EQ(dsvSetValue(data, "trainer", 0, "name", "A2"), 1);  // overwrites it
  EXPECT_EQ(dsvCountRecords(data, "trainer"), 1);
  DSV_RECORD& b = dsvAddRecord(data, "trainer");
  EXPECT_EQ(dsvSetValue(data, "trainer", -1, "name", "B"), 1);
  EXPECT_EQ(b.value("name"), "B");
  dsvAddRecord(data, "trainer");
  dsvSetValue(data, "trainer", -1, "name", "C");
  // Adding after selecting record 0 inserts behind it.
  EXPECT_EQ(dsvGetValue(data, "trainer", "name", 0), "A2");
  // The read above made record 0 current, so A2, B, C becomes A2, new, B, C, and the next -1
  // addresses the new record.
  dsvAddRecord(data, "trainer");
  dsvSetValue(data, "trainer", -1, "name", "A3");
  std::vector<std::string> names;
  for (int i = 0; i < dsvCountRecords(data, "trainer"); ++i)
    names.push_back(dsvGetValue(data, "trainer", "name", i));
  EXPECT_EQ(names, (std::vector<std::string>{"A2", "A3", "B", "C"}));
  EXPECT_EQ(b.value("name"), "B");  // references stay valid
  // A failed selection leaves nothing current.
  EXPECT_EQ(dsvSetValue(data, "trainer", 9, "name", "X"), 0);
  EXPECT_EQ(dsvSetValue(data, "trainer", -1, "name", "X"), 0);
}

TEST(DsvWriter, SemicolonsAndLineBreaksCannotShiftFields) {
  DSV_DATA data;
  dsvSetValue(data, "verein", 0, "bezeichnung", "SV A;B");
  dsvSetValue(data, "verein", 0, "kennzahl", "1");
  dsvSetValue(data, "verein", 0, "lsv", "2");
  dsvSetValue(data, "verein", 0, "fina", "GER");
  dsvAddRecord(data, "trainer");
  dsvSetValue(data, "trainer", -1, "trainr", "1");
  // Written as it stands, this value would start a PNMELDUNG line of its own. Each ";" becomes ","
  // and each line break one space, with CRLF counted as a single break.
  dsvSetValue(data, "trainer", -1, "name", "Eva\r\nPNMELDUNG:Fremd;;1;W;2000;\nX\rY");
  std::vector<std::string> replaced;
  std::string path = rt::sysDataDir() + "meldung.dsv7";
  ASSERT_EQ(dsvWriteFile(data, path, "Vereinsmeldeliste", -1, &replaced), 1);
  // One message per changed value, not per replaced character. Messages count records from 1, the
  // accessors from 0.
  ASSERT_EQ(replaced.size(), 2u);
  EXPECT_EQ(replaced[0],
            "Der Wert des Attributs bezeichnung im Element VEREIN (Datensatz 1) enthielt \";\" oder einen "
            "Zeilenumbruch und wurde als \"SV A,B\" geschrieben.");
  // The stored values stay as the caller set them.
  EXPECT_EQ(dsvGetValue(data, "verein", "bezeichnung", 0), "SV A;B");

  std::string text = readBack(path);
  EXPECT_NE(text.find("VEREIN:SV A,B;1;2;GER;\r\n"), std::string::npos);
  EXPECT_NE(text.find("TRAINER:1;Eva PNMELDUNG:Fremd,,1,W,2000, X Y;\r\n"), std::string::npos);

  DSV_DATA back;
  ASSERT_EQ(dsvReadFile(back, path, "Vereinsmeldeliste", 7), 1);
  EXPECT_EQ(dsvCountRecords(back, "pnmeldung"), 0);
  EXPECT_EQ(dsvCountRecords(back, "trainer"), 1);
  // Had the semicolon survived in "SV A;B", kennzahl would read "B" here.
  EXPECT_EQ(dsvGetValue(back, "verein", "kennzahl", 0), "1");
}

// --- round trips ----------------------------------------------------------------------------

TEST(DsvWriter, EveryListTypeRoundTrips) {
  for (int version : {6, 7}) {
    for (const char* listart : {"Wettkampfdefinitionsliste", "Vereinsmeldeliste", "Wettkampfergebnisliste",
                                "Vereinsergebnisliste"}) {
      SCOPED_TRACE(std::string(listart) + " " + std::to_string(version));
      const DSV_DEFINITION* d = dsvGetDefinition(version, listart);
      ASSERT_NE(d, nullptr);

      // Expected records per element: a full one, and for repeatable elements one with the
      // required values only (optional ones read back as their default).
      DSV_DATA data;
      std::map<std::string, std::vector<std::map<std::string, std::string>>> expected;
      for (const DSV_ELEMENT_DEF& e : d->Elemente) {
        // The writer supplies these three itself; they are checked separately below.
        if (e.zName == "format" || e.zName == "erzeuger" || e.zName == "dateiende") continue;
        std::map<std::string, std::string> full, required;
        for (const DSV_ATTRIBUTE_DEF& a : e.Attribute) {
          full[a.zName] = sampleValue(a);
          required[a.zName] = a.iPflicht ? sampleValue(a) : a.zStandard;
        }
        dsvAddRecord(data, e.zName);
        // The map yields the names alphabetically, so the file is right only if the writer follows
        // the definition's order.
        for (const auto& [k, v] : full) dsvSetValue(data, e.zName, -1, k, v);
        expected[e.zName].push_back(full);
        // Elements marked iEinmal get a single record; the others get a second one, inserted
        // behind the full one because that is current.
        if (!e.iEinmal) {
          dsvAddRecord(data, e.zName);
          for (const DSV_ATTRIBUTE_DEF& a : e.Attribute)
            if (a.iPflicht) dsvSetValue(data, e.zName, -1, a.zName, sampleValue(a));
          expected[e.zName].push_back(required);
        }
      }
      // With -1 in the call below, the extension alone decides which version is written.
      std::string path = rt::sysDataDir() + "rund." + (version == 6 ? "dsv6" : "dsv7");
      ASSERT_EQ(dsvWriteFile(data, path, listart, -1), 1);

      DSV_DATA back;
      ASSERT_EQ(dsvReadFile(back, path, listart, version), 1);
      EXPECT_EQ(logCount("quvDsv", 6), 0);
      for (const auto& [element, records] : expected) {
        SCOPED_TRACE(element);
        // Must stop the test on a mismatch, because the loop below indexes the records by the
        // expected count.
        ASSERT_EQ(dsvCountRecords(back, element), static_cast<int>(records.size()));
        for (std::size_t i = 0; i < records.size(); ++i)
          EXPECT_EQ(back.mElemente[element].Datensaetze[i]->values(), records[i]);
      }
      EXPECT_EQ(dsvGetValue(back, "format", "listart", 0), listart);
      EXPECT_EQ(dsvGetValue(back, "format", "version", 0), std::to_string(version));
      EXPECT_EQ(dsvGetValue(back, "erzeuger", "software", 0), "QUV");
      EXPECT_EQ(dsvGetValue(back, "erzeuger", "version", 0), sysVersion());
      EXPECT_EQ(dsvCountRecords(back, "dateiende"), 1);
    }
  }
}

TEST(DsvWriter, ReadFileWrittenBackKeepsOneEndLine) {
  for (int version : {6, 7}) {
    for (const char* listart : {"Wettkampfdefinitionsliste", "Vereinsmeldeliste", "Wettkampfergebnisliste",
                                "Vereinsergebnisliste"}) {
      SCOPED_TRACE(std::string(listart) + " " + std::to_string(version));
      const DSV_DEFINITION* d = dsvGetDefinition(version, listart);
      ASSERT_NE(d, nullptr);
      DSV_DATA first;
      logCreate("quvDsv");
      ASSERT_EQ(dsvParseText(sampleFile(*d), first, version, listart), 1);
      ASSERT_EQ(logCount("quvDsv", 6), 0);
      ASSERT_EQ(dsvCountRecords(first, "dateiende"), 1);

      // The parsed data already holds header records and a DATEIENDE record; composing must
      // replace the former and not repeat the latter.
      std::string text = dsvComposeText(first, listart, version);
      std::size_t ends = 0;
      for (std::size_t at = text.find("DATEIENDE"); at != std::string::npos;
           at = text.find("DATEIENDE", at + 1))
        ++ends;
      EXPECT_EQ(ends, 1u);
      // Guards the subtraction below, which would wrap around for a shorter text. 11 is CRLF plus
      // the nine letters of DATEIENDE.
      ASSERT_GE(text.size(), 11u);
      EXPECT_EQ(text.substr(text.size() - 11), "\r\nDATEIENDE");

      DSV_DATA second;
      logCreate("quvDsv");
      ASSERT_EQ(dsvParseText(text, second, version, listart), 1);
      EXPECT_EQ(logCount("quvDsv", 6), 0);
      Records before = recordsOf(first, *d), after = recordsOf(second, *d);
      // The header names this program now; everything else reads back as it was.
      before.erase("erzeuger");
      after.erase("erzeuger");
      EXPECT_EQ(after, before);
    }
  }
}
