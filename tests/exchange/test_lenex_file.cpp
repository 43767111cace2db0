// LENEX file functions: reading into the protocol "quvLenex", saving by extension, age date, CONSTRUCTOR.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/log.h"
#include "app/sys.h"
#include "exchange/lenex/lenex.h"
#include "rt/fs.h"
#include "rt/sys.h"
#include "rt/zip.h"
#include "tests/common/lenex_builder.h"

namespace {

using lenextest::Doc;
using lenextest::set;

std::string fixture(const std::string& name) {
  return std::string(QUV_TEST_DATA) + "/exchange/lenex/" + name;
}

// "kind|title|description" of every entry of the protocol.
std::vector<std::string> protocol() {
  // A missing protocol gives an empty list, just like a protocol without entries. In the expected
  // texts kind 4 belongs to warnings and kind 2 to errors.
  std::vector<std::string> out;
  if (LOG_PROTOCOL* p = logProtocol("quvLenex"))
    for (const LOG_ENTRY& e : p->entries) {
      // The three remaining texts of an entry must be empty. They are joined so that one
      // comparison covers them, since they do not appear in the line built below.
      EXPECT_EQ(e.code + e.component + e.extra, "");
      out.push_back(std::to_string(e.kind) + "|" + e.title + "|" + e.description);
    }
  return out;
}

// The result of the read is not checked; the callers compare the contents of two files they have
// just saved.
std::string readAll(const std::string& path) {
  std::string data;
  rt::fsReadFile(path, data);
  return data;
}

// A document that passes validation and still contains what is easily lost in writing: quotes, an
// ampersand, angle brackets, umlauts, an apostrophe, a tab and an empty attribute. The entry
// refers to the event through eventid 3, so both values must be changed together.
Doc validDocument() {
  Doc d(dataCreateDocument("3.0"));
  lenexAddConstructor(d.get());
  LENEX_ELEMENT* meet = set(dataAddMeet(d.get()), {{"name", "Pokal"}, {"city", "Köln"}, {"nation", "GER"}});
  LENEX_ELEMENT* session = set(dataAddSession(meet), {{"number", "1"}, {"date", "2024-05-04"}});
  LENEX_ELEMENT* event = lenextest::addEvent(session, {{"eventid", "3"}, {"number", "1"}}, "200", "MEDLEY");
  set(dataAddFee(event), {{"value", "550"}, {"currency", "EUR"}});
  LENEX_ELEMENT* club = set(dataAddClub(meet), {{"name", "SG \"Nord\" & Süd <1>"}});
  LENEX_ELEMENT* athlete = set(dataAddAthlete(club), {{"athleteid", "7"},
                                                      {"lastname", "O'Neill"},
                                                      {"firstname", "Ann\tKatrin"},
                                                      {"gender", "F"},
                                                      {"birthdate", "2012-01-31"},
                                                      {"license", ""}});
  set(dataAddEntry(athlete), {{"eventid", "3"}, {"entrytime", "NT"}});
  return d;
}

}  // namespace

// The fixture has two faults, a meet without city and a gender in lower case. Neither stops the
// read: each becomes a warning and the document is returned.
TEST(LenexFile, FindingsBecomeWarningsAndTheDataAreRead) {
  Doc d(lenexReadFile(fixture("meet_findings.lef")));
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(
      protocol(),
      (std::vector<std::string>{
          "4|Warnung bei Einlesen von LENEX|warning: required attribute missing: /LENEX/MEETS/MEET (city)",
          "4|Warnung bei Einlesen von LENEX|warning: attribute value does not match allowed values "
          "for this attribute: /LENEX/MEETS/MEET/CLUBS/CLUB/ATHLETES/ATHLETE (gender = 'm')",
      }));
  LENEX_ELEMENT* meet = dataFirstMeet(d.get());
  EXPECT_EQ(dataGetAttribute(meet, "name"), "Sommerpokal");
  LENEX_ELEMENT* athlete = dataFindAthleteById(meet, 5);
  ASSERT_NE(athlete, nullptr);
  // The value that caused the warning is kept as written; it is neither corrected to "F" or "M"
  // nor dropped.
  EXPECT_EQ(dataGetAttribute(athlete, "gender"), "m");
  EXPECT_EQ(dataGetAttribute(dataFindEventById(meet, 11), "number"), "1");
}

TEST(LenexFile, ABrokenFileGivesOneError) {
  // An old entry is put into the protocol first. The comparison after the read expects exactly one
  // line, so lenexReadFile has to clear what was there before.
  logCreate("quvLenex");
  logAdd("quvLenex", "alt", 4, "alt");
  EXPECT_EQ(lenexReadFile(fixture("syntax_error.lef")), nullptr);
  // The user learns where the file is broken.
  EXPECT_EQ(protocol(),
            std::vector<std::string>{"2|Einlesen fehlgeschlagen|Das Einlesen der LENEX-Datei ist "
                                     "fehlgeschlagen. XML-Fehler in Zeile 12, Spalte 7: das schließende "
                                     "Tag passt nicht zum geöffneten Element."});
  std::string missing = rt::sysDataDir() + "fehlt.lef";
  EXPECT_EQ(lenexReadFile(missing), nullptr);
  // The message names the full path and replaces the one from the syntax error, so the protocol
  // describes the latest read only.
  EXPECT_EQ(protocol(), std::vector<std::string>{"2|Einlesen fehlgeschlagen|Das Einlesen der LENEX-Datei ist "
                                                 "fehlgeschlagen. Die Datei " +
                                                 missing + " konnte nicht gelesen werden oder ist leer."});
  // No file x.xml is written here, yet the message is about the extension and not about a file
  // that could not be read. The extension is therefore judged first.
  EXPECT_EQ(lenexReadFile(rt::sysDataDir() + "x.xml"), nullptr);
  ASSERT_EQ(protocol().size(), 1u);
  EXPECT_NE(protocol()[0].find("weder die Erweiterung .lef noch .lxf"), std::string::npos);
}

// Each name is saved, read and saved again. The first name must stay runde.lef, because its bytes
// are the reference that all three passes compare with.
TEST(LenexFile, WhatIsSavedReadsBackWithoutFindings) {
  Doc d = validDocument();
  std::string dir = rt::sysDataDir();
  // The third name has its extension in capitals, which must be recognised for saving as well as
  // for reading.
  for (const char* name : {"runde.lef", "runde.lxf", "RUNDE2.LEF"}) {
    ASSERT_EQ(lenexSaveFile(d.get(), dir + name), 1) << name;
    EXPECT_TRUE(protocol().empty());
    Doc back(lenexReadFile(dir + name));
    ASSERT_NE(back, nullptr) << name;
    // The text after << is evaluated only when the check fails, that is when there is an entry.
    // Calling front() on an empty protocol would be undefined.
    EXPECT_TRUE(protocol().empty()) << name << ": " << protocol().front();
    // Saved again, the copy gives the same bytes.
    std::string again = dir + "wieder.lef";
    ASSERT_EQ(lenexSaveFile(back.get(), again), 1);
    EXPECT_EQ(readAll(again), readAll(dir + "runde.lef"));
  }
  Doc back(lenexReadFile(dir + "runde.lxf"));
  LENEX_ELEMENT* athlete = dataFindAthleteById(dataFirstMeet(back.get()), 7);
  // XML turns a raw tab inside an attribute value into a space when it is read. The tab survives
  // only if the writer puts it out as a character reference.
  EXPECT_EQ(dataGetAttribute(athlete, "firstname"), "Ann\tKatrin");
  EXPECT_EQ(dataGetAttribute(athlete, "lastname"), "O'Neill");
  EXPECT_EQ(dataGetAttribute(dataFirstClub(dataFirstMeet(back.get())), "name"), "SG \"Nord\" & Süd <1>");
  EXPECT_EQ(athlete->mAttributes.back().zName, "license");  // empty attributes are kept
}

// Each failing save returns 0 and leaves exactly one error in the protocol. Since the cases run
// one after the other, this also shows that every save starts with an empty protocol.
TEST(LenexFile, SavingChecksPathAndExtension) {
  Doc d = validDocument();
  std::string dir = rt::sysDataDir();
  // The extension is reported in lower case, so "liste.XML" appears as xml. The name "ohne" has
  // none, which leaves two spaces in a row in the expected message. The last case has a valid
  // extension but a folder that does not exist, so it fails only when writing.
  struct Case {
    std::string path;
    std::vector<std::string> entries;
  } cases[] = {
      {"", {"2|Ungültiger Pfad|Der angegebene Pfad ist ungültig."}},
      {dir + "liste.XML",
       {"2|Ungültige Erweiterung|Die angegebene Dateinamenserweiterung xml wurde nicht als "
        "LENEX-Dateierweiterung "
        "erkannt."}},
      {dir + "ohne",
       {"2|Ungültige Erweiterung|Die angegebene Dateinamenserweiterung  wurde nicht als "
        "LENEX-Dateierweiterung "
        "erkannt."}},
      {dir + "fehlt/x.lef",
       {"2|Speichern fehlgeschlagen|Die LENEX-Daten konnten nicht nach " + dir +
        "fehlt/x.lef gespeichert werden."}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(lenexSaveFile(d.get(), c.path), 0) << c.path;
    EXPECT_EQ(protocol(), c.entries) << c.path;
  }
  // The extension is checked before anything is written, so a save that was turned down leaves no
  // file behind.
  EXPECT_FALSE(rt::fsExists(dir + "liste.XML"));

  ASSERT_EQ(lenexSaveFile(d.get(), dir + "X.LXF"), 1);
  EXPECT_TRUE(rt::fsExists(dir + "X.LXF"));
  // An extension in capitals counts as present, so no second one is appended.
  EXPECT_FALSE(rt::fsExists(dir + "X.LXF.lxf"));
  std::vector<rt::ZipEntry> entries;
  ASSERT_TRUE(rt::zipList(dir + "X.LXF", entries));
  ASSERT_EQ(entries.size(), 1u);
  // The entry in the archive takes the base name of the archive and the extension .lef in lower
  // case, whatever the case of the outer extension.
  EXPECT_EQ(entries[0].name, "X.lef");
}

// The date is returned as a number made of year, month and day, so "2024-12-31" becomes 20241231.
// A return value of 0 means that there is no date.
TEST(LenexFile, AgeDateFallsBackFromAgeDateToSessionOneToTheFirstSession) {
  Doc d(dataCreateDocument("3.0"));
  auto session = [](LENEX_ELEMENT* meet, const char* number, const char* date) {
    LENEX_ELEMENT* s = dataAddSession(meet);
    dataSetAttribute(s, "number", number);
    dataSetAttribute(s, "date", date);
  };
  LENEX_ELEMENT* withAgeDate = dataAddMeet(d.get());
  session(withAgeDate, "1", "2024-06-01");
  // The session also has a date, but the value of AGEDATE comes first.
  dataSetAttribute(dataAddChild(withAgeDate, "AGEDATE"), "value", "2024-12-31");
  EXPECT_EQ(lenexGetAgeDate(withAgeDate), 20241231);

  LENEX_ELEMENT* ageDateWithoutValue = dataAddMeet(d.get());
  session(ageDateWithoutValue, "1", "2024-06-01");
  dataSetAttribute(dataAddChild(ageDateWithoutValue, "AGEDATE"), "type", "YEAR");
  // An AGEDATE that exists without a value ends the search. The date of session 1 is not used as a
  // substitute, and the result is 0.
  EXPECT_EQ(lenexGetAgeDate(ageDateWithoutValue), 0);

  LENEX_ELEMENT* sessionOneLater = dataAddMeet(d.get());
  session(sessionOneLater, "2", "2024-06-02");
  session(sessionOneLater, "1", "2024-06-01");
  // Session 1 is chosen by its number although it stands second, so the result is the first of
  // June and not the second.
  EXPECT_EQ(lenexGetAgeDate(sessionOneLater), 20240601);

  LENEX_ELEMENT* noSessionOne = dataAddMeet(d.get());
  session(noSessionOne, "3", "2024-06-03");
  session(noSessionOne, "4", "2024-06-04");
  // No session has number 1, so the first in document order supplies the date.
  EXPECT_EQ(lenexGetAgeDate(noSessionOne), 20240603);

  LENEX_ELEMENT* emptyDate = dataAddMeet(d.get());
  session(emptyDate, "1", "");
  // Session 1 is found but its date is empty, which gives 0 in the same way as a meet without
  // sessions and a null meet.
  EXPECT_EQ(lenexGetAgeDate(emptyDate), 0);

  EXPECT_EQ(lenexGetAgeDate(dataAddMeet(d.get())), 0);
  EXPECT_EQ(lenexGetAgeDate(nullptr), 0);
}

TEST(LenexFile, ConstructorNamesTheProgramFirst) {
  Doc d(dataCreateDocument("3.0"));
  lenexAddConstructor(d.get());
  // CONSTRUCTOR has to be the first child of the root, so lenexAddConstructor is called before
  // meets are added, as validDocument does.
  LENEX_ELEMENT* constructor = dataGetRoot(d.get())->pFirstChild;
  ASSERT_NE(constructor, nullptr);
  EXPECT_EQ(constructor->zName, "CONSTRUCTOR");
  // The attribute names are joined in stored order, so one comparison checks both which attributes
  // exist and how they are ordered.
  std::string names;
  for (const LENEX_ATTRIBUTE& a : constructor->mAttributes) names += std::string(a.zName) + " ";
  // The format requires the registration: without a user named, the program's name.
  EXPECT_EQ(names, "name registration version ");
  EXPECT_EQ(dataGetAttribute(constructor, "registration"), "QUV");
  EXPECT_EQ(dataGetAttribute(constructor, "name"), "QUV");
  EXPECT_EQ(dataGetAttribute(constructor, "version"), sysVersion());
  LENEX_ELEMENT* contact = dataGetContact(constructor);
  ASSERT_NE(contact, nullptr);
  // The maker's values in their order; those without a value are left out, not written empty.
  names.clear();
  for (const LENEX_ATTRIBUTE& a : contact->mAttributes) {
    names += std::string(a.zName) + " ";
    EXPECT_NE(a.zValue, "") << a.zName;
  }
  EXPECT_EQ(names, "country email name ");
  EXPECT_NE(dataGetAttribute(contact, "email"), "");
  // The list above contains neither mobile nor phone, so both reads give an empty string here. If
  // the maker's values gain a number, the two have to agree.
  EXPECT_EQ(dataGetAttribute(contact, "mobile"), dataGetAttribute(contact, "phone"));
}

// The program's writers leave out what has no value, and take back an attribute set before.
TEST(LenexFile, AttributesWithoutValueAreLeftOut) {
  // This differs from dataSetAttribute, which stores an empty value. With lenexSetAttribute an
  // empty deadline is never added, and the empty second value for city removes the "Köln" set just
  // before.
  Doc d(dataCreateDocument("3.0"));
  LENEX_ELEMENT* meet = dataAddMeet(d.get());
  lenexSetAttribute(meet, "name", "Pokal");
  lenexSetAttribute(meet, "deadline", "");
  lenexSetAttribute(meet, "city", "Köln");
  lenexSetAttribute(meet, "city", "");
  std::string names;
  for (const LENEX_ATTRIBUTE& a : meet->mAttributes) names += std::string(a.zName) + "=" + a.zValue + " ";
  EXPECT_EQ(names, "name=Pokal ");
}

// Entries files give each relay swimmer its entry time in a MEETINFO of its own.
TEST(LenexFile, RelayPositionWithMeetInfoReadsWithoutFindings) {
  // The file contains everything else that validation asks for, so any entry in the protocol would
  // come from the relay, its position or the MEETINFO.
  std::string dir = rt::sysDataDir();
  ASSERT_TRUE(rt::fsWriteFileAtomic(
      dir + "staffel.lef",
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<LENEX version=\"3.0\"><CONSTRUCTOR name=\"X\" version=\"1\"><CONTACT email=\"a@b.de\"/></CONSTRUCTOR>"
      "<MEETS><MEET name=\"M\" city=\"C\" nation=\"GER\"><SESSIONS>"
      "<SESSION number=\"1\" date=\"2024-01-01\"><EVENTS><EVENT eventid=\"1\" number=\"1\">"
      "<SWIMSTYLE distance=\"50\" relaycount=\"4\" stroke=\"FREE\"/></EVENT></EVENTS></SESSION></SESSIONS>"
      "<CLUBS><CLUB name=\"SV\"><ATHLETES><ATHLETE athleteid=\"1\" birthdate=\"2010-01-01\" firstname=\"A\" "
      "gender=\"F\" lastname=\"B\"/></ATHLETES><RELAYS><RELAY agemax=\"-1\" agemin=\"-1\" agetotalmax=\"-1\" "
      "agetotalmin=\"-1\" gender=\"F\" number=\"1\"><ENTRIES><ENTRY eventid=\"1\" entrytime=\"00:02:00.00\">"
      "<RELAYPOSITIONS><RELAYPOSITION athleteid=\"1\" number=\"1\"><MEETINFO "
      "qualificationtime=\"00:00:30.12\" "
      "date=\"2024-01-01\" city=\"X\" nation=\"GER\"/></RELAYPOSITION></RELAYPOSITIONS></ENTRY></ENTRIES>"
      "</RELAY></RELAYS></CLUB></CLUBS></MEET></MEETS></LENEX>"));
  Doc d(lenexReadFile(dir + "staffel.lef"));
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(protocol(), std::vector<std::string>{});
  // The second half saves the document as an archive and reads that again, which shows that the
  // writer keeps MEETINFO and its attributes at this depth.
  ASSERT_EQ(lenexSaveFile(d.get(), dir + "staffel_wieder.lxf"), 1);
  Doc back(lenexReadFile(dir + "staffel_wieder.lxf"));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(protocol(), std::vector<std::string>{});
  // Null passes through the chain of first-child calls, so if any level is missing the test stops
  // at the assertion below instead of crashing.
  LENEX_ELEMENT* position =
      dataFirstRelayPosition(dataFirstEntry(dataFirstRelay(dataFirstClub(dataFirstMeet(back.get())))));
  ASSERT_NE(position, nullptr);
  EXPECT_EQ(dataGetAttribute(dataLookup(position, "MEETINFO"), "qualificationtime"), "00:00:30.12");
}

// Expat takes ª µ º as name letters in ISO-8859-1 input but not in UTF-8: what the program
// writes must read again, so such names are left out with a warning.
TEST(LenexFile, NamesXmlDoesNotAllowInUtf8AreLeftOutWhenSaving) {
  std::string dir = rt::sysDataDir();
  // The bytes FC, AA, B5 and BA are ü, ª, µ and º in ISO-8859-1. They are written as escapes
  // because this source file is itself UTF-8 and would otherwise put two bytes into the test data.
  ASSERT_TRUE(rt::fsWriteFileAtomic(
      dir + "latin1.lef",
      "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
      "<LENEX version=\"3.0\"><MEETS><MEET name=\"M\xFC\" city=\"C\" nation=\"GER\" x\xAA=\"1\">"
      "<SESSIONS><SESSION number=\"1\" date=\"2024-01-01\"><EVENTS><EVENT eventid=\"1\" number=\"1\">"
      "<SWIMSTYLE distance=\"50\" relaycount=\"1\" stroke=\"FREE\"/></EVENT></EVENTS></SESSION></SESSIONS>"
      "<X\xB5 a=\"1\"><Y b=\"2\"/></X\xB5><Z\xBA/><Q c\xBA=\"3\"/>"
      "</MEET></MEETS></LENEX>"));
  Doc d(lenexReadFile(dir + "latin1.lef"));
  ASSERT_NE(d, nullptr);
  LENEX_ELEMENT* meet = dataFirstMeet(d.get());
  EXPECT_EQ(dataGetAttribute(meet, "name"), "Mü");
  // Names are converted to UTF-8 like values: the single byte AA has become C2 AA. The attribute
  // is in the model and must be asked for in this form.
  EXPECT_EQ(dataGetAttribute(meet, "x\xC2\xAA"), "1");

  // Leaving out names does not make the save fail. It returns 1, and the warnings are the only
  // sign that something is missing from the file.
  ASSERT_EQ(lenexSaveFile(d.get(), dir + "latin1_wieder.lef"), 1);
  // Five odd places lead to three warnings. The element with µ is dropped with its content, so
  // nothing is said about the Y inside it, and the element with º was empty and never got into the
  // document when reading. The entries follow the document order, and the findings of the read
  // before are gone.
  EXPECT_EQ(protocol(), (std::vector<std::string>{
                            "4|Ungültiger Name ausgelassen|Das Attribut \"x\xC2\xAA\" von /LENEX/MEETS/MEET "
                            "hat keinen gültigen "
                            "XML-Namen und wurde nicht geschrieben.",
                            "4|Ungültiger Name ausgelassen|Das Element /LENEX/MEETS/MEET/X\xC2\xB5 hat "
                            "keinen gültigen XML-Namen "
                            "und wurde mit seinem Inhalt nicht geschrieben.",
                            "4|Ungültiger Name ausgelassen|Das Attribut \"c\xC2\xBA\" von "
                            "/LENEX/MEETS/MEET/Q hat keinen gültigen "
                            "XML-Namen und wurde nicht geschrieben.",
                        }));
  Doc back(lenexReadFile(dir + "latin1_wieder.lef"));
  ASSERT_NE(back, nullptr);
  meet = dataFirstMeet(back.get());
  EXPECT_EQ(dataGetAttribute(meet, "name"), "Mü");
  EXPECT_EQ(dataLookup(meet, "Q"), nullptr);  // without its only attribute Q is an empty element
  // The whole subtree is gone, while the name of the meet, whose ü stands in a value and not in a
  // name, came through both conversions.
  EXPECT_EQ(dataLookup(meet, "X\xC2\xB5"), nullptr);
}

// Beyond the parser's limit the findings are summed up in one entry.
TEST(LenexFile, ManyFindingsEndInASum) {
  std::string xml =
      "<LENEX version=\"3.0\"><CONSTRUCTOR name=\"X\" version=\"1\"><CONTACT "
      "email=\"a@b.de\"/></CONSTRUCTOR>";
  // Each X gives two findings, so 5005 elements make 10010. The first 10000 are kept, which is
  // 5000 of each kind, and 10 remain for the closing sum. The empty attribute is needed because an
  // X without attributes would be left out without a finding.
  for (int i = 0; i < 5005; ++i) xml += "<X a=\"\"/>";
  std::string path = rt::sysDataDir() + "befunde.lef";
  ASSERT_TRUE(rt::fsWriteFileAtomic(path, xml + "</LENEX>"));
  Doc d(lenexReadFile(path));
  ASSERT_NE(d, nullptr);
  std::vector<std::string> p = protocol();
  // The kept findings are two findings repeated 5000 times each (the unknown child of LENEX, and the
  // unknown owner of its attribute; see the test below), then the sum of the rest.
  ASSERT_EQ(p.size(), 3u);
  EXPECT_NE(p[0].find("(5000-mal)|error: element not found in schema: /LENEX (X)"), std::string::npos) << p[0];
  EXPECT_NE(p[1].find("(5000-mal)|error: element not found in schema: /LENEX/X (X)"), std::string::npos) << p[1];
  EXPECT_EQ(p.back(),
            "4|Warnung bei Einlesen von LENEX|Weitere 10 Warnungen wurden nicht einzeln aufgeführt.");
}

// A finding that repeats at the same kind of place is one entry with its count and its first
// place; the same attribute elsewhere and other findings stay entries of their own, in the order
// they were first found.
TEST(LenexFile, RepeatedFindingsAreListedOnceWithTheirCount) {
  // The same three athletes are put into two clubs, which makes six findings. Their x-start values
  // differ, but the finding names only the attribute, so the values do not keep them apart.
  std::string athletes;
  for (int i = 1; i <= 3; ++i)
    athletes += "<ATHLETE athleteid=\"" + std::to_string(i) +
                "\" lastname=\"A\" firstname=\"B\" gender=\"F\" birthdate=\"2010-01-01\" x-start=\"" +
                std::to_string(i) + "\"/>";
  std::string path = rt::sysDataDir() + "wiederholt.lef";
  ASSERT_TRUE(rt::fsWriteFileAtomic(
      path, "<LENEX version=\"3.0\"><CONSTRUCTOR name=\"X\" version=\"1\"><CONTACT email=\"a@b.de\"/>"
            "</CONSTRUCTOR><MEETS><MEET name=\"M\" city=\"C\" nation=\"GER\"><SESSIONS><SESSION number=\"1\" "
            "date=\"2024-01-01\"><EVENTS/></SESSION></SESSIONS><CLUBS><CLUB name=\"K\" x-start=\"9\"><ATHLETES>" +
                athletes + "</ATHLETES></CLUB><CLUB name=\"L\"><ATHLETES>" + athletes +
                "</ATHLETES></CLUB></CLUBS></MEET></MEETS></LENEX>"));
  Doc d(lenexReadFile(path));
  ASSERT_NE(d, nullptr);
  // The two clubs and the positions within each club do not separate the entries, since all six
  // athletes have the same path once the indexes are ignored. The x-start of the club itself has a
  // different path and stays an entry of its own.
  EXPECT_EQ(protocol(),
            (std::vector<std::string>{
                "4|Warnung bei Einlesen von LENEX|warning: attribute not allowed in this context: "
                "/LENEX/MEETS/MEET/CLUBS/CLUB (x-start)",
                "4|Warnung bei Einlesen von LENEX (6-mal)|warning: attribute not allowed in this context: "
                "/LENEX/MEETS/MEET/CLUBS/CLUB/ATHLETES/ATHLETE (x-start) - Dieselbe Meldung kommt in der Datei "
                "6-mal vor; genannt ist die erste Stelle.",
            }));
  // The attributes themselves are read all the same.
  EXPECT_EQ(dataGetAttribute(dataFindAthleteById(dataFirstMeet(d.get()), 3), "x-start"), "3");
}
