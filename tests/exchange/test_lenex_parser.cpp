// LENEX parser: file kinds, XML errors, copying with validation, strict mode and untrusted archives.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "exchange/lenex/Composer.h"
#include "exchange/lenex/Parser.h"
#include "rt/fs.h"
#include "rt/sys.h"
#include "rt/zip.h"

namespace {

const char* kHead =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<LENEX version=\"3.0\">"
    "<CONSTRUCTOR name=\"Q\" version=\"1\"><CONTACT email=\"a@b.de\"/></CONSTRUCTOR>";

// Closes the LENEX element that kHead leaves open.
std::string wrap(const std::string& body) {
  return std::string(kHead) + body + "</LENEX>";
}

// A meet that passes every check, with room for more inside MEET.
std::string meet(const std::string& inside,
                 const std::string& meetAttributes = " name=\"M\" city=\"C\" nation=\"GER\"") {
  // The meet gets one session with one event and a swim style. Without them the tests would also
  // have to expect findings about missing children.
  return wrap(
      "<MEETS><MEET" + meetAttributes +
      "><SESSIONS><SESSION number=\"1\" date=\"2024-01-02\"><EVENTS><EVENT eventid=\"1\" number=\"1\">"
      "<SWIMSTYLE distance=\"50\" relaycount=\"1\" stroke=\"FREE\"/></EVENT></EVENTS></SESSION></SESSIONS>" +
      inside + "</MEET></MEETS>");
}

// Returns the full path, because the failures expected below carry it as their detail.
std::string write(const std::string& name, const std::string& content) {
  std::string path = rt::sysDataDir() + name;
  EXPECT_TRUE(rt::fsWriteFileAtomic(path, content));
  return path;
}

// Everything a test needs is copied out here, so the parser and the document can be freed before
// the result is compared.
struct Read {
  std::int64_t result = 0;
  std::vector<std::string> messages;  // "text|element|detail"
  std::string document;               // compact serialisation after a successful read
};

// Runs a complete read and collects its outcome. The result is available as soon as parserOpenFile
// returns; the messages are then visited one by one.
Read parse(const std::string& path, std::int64_t strict = 0) {
  Read r;
  LENEX_PARSER* p = parserOpenFile(path, strict);
  r.result = parserGetResult(p);
  EXPECT_EQ(parserGetMessageText(p), "");  // no current message before reading
  // parserNextMessage moves to a message before its text can be read, so the loop starts from the
  // reset position in front of the first one.
  parserResetMessages(p);
  while (parserNextMessage(p))
    r.messages.push_back(parserGetMessageText(p) + "|" + parserGetMessageElement(p) + "|" +
                         parserGetMessageDetail(p));
  // A failed read has no document, and r.document stays empty. After a successful one the document
  // outlives the parser: parserFree comes first and the document is freed separately.
  if (LENEX_DOCUMENT* d = parserGetDocument(p)) {
    LENEX_COMPOSER c;
    composerSetDocument(&c, d);
    composerExport(&c, r.document);
    r.document = r.document.substr(r.document.find("?>") + 2);
    parserFree(p);
    dataFreeDocument(d);
  } else {
    parserFree(p);
  }
  return r;
}

// Every call writes to the same t.lef, so a later text replaces an earlier one. Each read is
// finished before the next call.
Read parseText(const std::string& content, std::int64_t strict = 0) {
  return parse(write("t.lef", content), strict);
}

// Builds the line that parse produces for a finding. The text comes from parserCodeText, so the
// tests depend on the codes and not on the wording.
std::string msg(std::int64_t code, const std::string& element, const std::string& detail) {
  return parserCodeText(code) + "|" + element + "|" + detail;
}

const std::string kMeet = "/LENEX/MEETS/MEET";

}  // namespace

// Three codes tell the failures apart: 0 for a file that is missing or empty, 1 for an unknown
// extension and 2 for an archive without a usable entry. The path is the detail in each case and
// the element stays empty.
TEST(LenexParser, FileKindFailures) {
  std::string dir = rt::sysDataDir();
  std::string empty = write("leer.lef", "");
  Read r = parse(empty);
  EXPECT_EQ(r.result, 0);
  EXPECT_EQ(r.messages, std::vector<std::string>{msg(0, "", empty)});
  EXPECT_EQ(parse(dir + "fehlt.lef").messages, std::vector<std::string>{msg(0, "", dir + "fehlt.lef")});
  // The content is a valid meet, so only the extension can be the cause of the failure.
  std::string txt = write("a.txt", meet(""));
  EXPECT_EQ(parse(txt).messages, std::vector<std::string>{msg(1, "", txt)});
  std::string noZip = write("kaputt.lxf", "no zip at all");
  EXPECT_EQ(parse(noZip).messages, std::vector<std::string>{msg(2, "", noZip)});
  std::string emptyZip = dir + "leer.lxf";
  // This is a proper archive with no entries in it, and it gives the same code as the file that is
  // no archive at all.
  ASSERT_TRUE(rt::zipCreate(emptyZip, {}));
  EXPECT_EQ(parse(emptyZip).messages, std::vector<std::string>{msg(2, "", emptyZip)});
}

TEST(LenexParser, ExtensionsInAnyCaseAreRead) {
  std::string upper = write("MELDUNG.LEF", meet(""));
  EXPECT_EQ(parse(upper).result, 1);
  std::string lxf = rt::sysDataDir() + "Meldung.Lxf";
  ASSERT_TRUE(rt::zipCreate(lxf, {{"Meldung.lef", "", meet("")}}));
  Read r = parse(lxf);
  EXPECT_EQ(r.result, 1);
  EXPECT_TRUE(r.messages.empty());
}

TEST(LenexParser, ArchiveIsReadFromItsFirstEntryOnly) {
  std::string lxf = rt::sysDataDir() + "mehrere.lxf";
  // The name of the first entry does not matter, not even its extension. The second entry has the
  // expected extension but broken content, which would make the read fail if it were parsed.
  ASSERT_TRUE(
      rt::zipCreate(lxf, {{"irgendwas.xml", "", meet("", " name=\"Erste\" city=\"C\" nation=\"GER\"")},
                          {"zweite.lef", "", "kaputt"}}));
  Read r = parse(lxf);
  EXPECT_EQ(r.result, 1);
  EXPECT_NE(r.document.find("name=\"Erste\""), std::string::npos);
}

TEST(LenexParser, AFolderEntryBeforeTheFileIsPassedOver) {
  std::string lxf = rt::sysDataDir() + "ordner.lxf";
  ASSERT_TRUE(
      rt::zipCreate(lxf, {{"ordner/", "", ""},
                          {"ordner/meldung.lef", "", meet("", " name=\"Drin\" city=\"C\" nation=\"GER\"")}}));
  Read r = parse(lxf);
  EXPECT_EQ(r.result, 1);
  EXPECT_NE(r.document.find("name=\"Drin\""), std::string::npos);
}

TEST(LenexParser, OversizedOrLyingArchivesFailWithTheReadError) {
  std::string content = meet("");
  std::string lxf = rt::sysDataDir() + "gross.lxf";
  ASSERT_TRUE(rt::zipCreate(lxf, {{"gross.lef", "", content}}));
  std::string out;
  // The limit is inclusive: an entry of exactly this size is unpacked, and with a limit one byte
  // lower the call fails and leaves the output empty instead of partly filled.
  EXPECT_TRUE(parserUnzipFirstEntry(lxf, out, static_cast<std::int64_t>(content.size())));
  EXPECT_EQ(out, content);
  EXPECT_FALSE(parserUnzipFirstEntry(lxf, out, static_cast<std::int64_t>(content.size()) - 1));
  EXPECT_TRUE(out.empty());

  // An archive whose headers claim a small entry that in truth expands far beyond it.
  std::string big(200000, ' ');
  std::string zip;
  ASSERT_TRUE(rt::zipCreateMemory({{"luege.lef", "", meet(big)}}, zip));
  // Overwrites the four size bytes at the given offset from every occurrence of the signature. The
  // bytes 10 00 00 00 are 16 with the lowest byte first, and the length 4 must be given because
  // the text would otherwise end at its first zero byte.
  auto patch = [&](const char* signature, std::size_t offset) {
    for (std::size_t pos = zip.find(signature); pos != std::string::npos; pos = zip.find(signature, pos + 4))
      zip.replace(pos + offset, 4, std::string("\x10\x00\x00\x00", 4));
  };
  patch("PK\x03\x04", 22);  // local header: uncompressed size
  patch("PK\x01\x02", 24);  // central directory: uncompressed size
  std::vector<rt::ZipEntry> listed;
  ASSERT_TRUE(rt::zipListMemory(zip, listed));
  ASSERT_EQ(listed.size(), 1u);
  // Shows that the patch worked: the listing believes the headers and reports 16.
  EXPECT_EQ(listed[0].size, 16);
  std::string lying = write("luege.lxf", zip);
  // The claimed 16 bytes would fit under the limit of 1000, so the call can fail only if the
  // unpacking itself is watched and not just the listed size.
  EXPECT_FALSE(parserUnzipFirstEntry(lying, out, 1000));
  Read r = parse(lying);
  EXPECT_EQ(r.result, 0);
  EXPECT_EQ(r.messages, std::vector<std::string>{msg(2, "", lying)});
}

TEST(LenexParser, XmlErrorsGiveLineAndColumn) {
  std::string text = std::string(kHead) + "\n\n\n\n\n\n\n\n\n<MEETS>\n    </X></LENEX>";
  Read r = parseText(text);
  EXPECT_EQ(r.result, 0);
  EXPECT_EQ(r.messages, std::vector<std::string>{msg(3, "12", "7")});
  // Three blanks contain no element at all. The error is found at the end of the text, right
  // behind them, in column 4.
  EXPECT_EQ(parseText("   ").messages, std::vector<std::string>{msg(3, "1", "4")});

  std::string cp1252 = "<?xml version=\"1.0\" encoding=\"windows-1252\"?><LENEX version=\"3.0\"/>";
  // The encoding windows-1252 is not accepted, whereas ISO-8859-1 below is read and its FC byte
  // becomes a UTF-8 ü.
  EXPECT_EQ(parseText(cp1252).result, 0);
  std::string latin1 =
      "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><LENEX version=\"3.0\">"
      "<CONSTRUCTOR name=\"M\xFCller\" version=\"1\"><CONTACT email=\"a\"/></CONSTRUCTOR></LENEX>";
  Read l = parseText(latin1);
  EXPECT_EQ(l.result, 1);
  EXPECT_NE(l.document.find("name=\"Müller\""), std::string::npos);
}

TEST(LenexParser, OutsideEntitiesAreNeverLoadedAndDoctypesDoNotMatter) {
  std::string secret = write("geheim.txt", "GEHEIM");
  // The declaration of the meet is cut off and a new one with a DOCTYPE put in front, since a
  // DOCTYPE has to stand between the declaration and the root element.
  std::string withDoctype =
      "<?xml version=\"1.0\"?><!DOCTYPE LENEX SYSTEM \"file://" + secret + "\">" +
      meet("").substr(std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n").size());
  Read r = parseText(withDoctype);
  // The DOCTYPE points to an existing file that is no DTD. The read succeeds without a message
  // because that file is not opened for it.
  EXPECT_EQ(r.result, 1);
  EXPECT_TRUE(r.messages.empty());

  std::string external = "<?xml version=\"1.0\"?><!DOCTYPE LENEX [<!ENTITY x SYSTEM \"file://" + secret +
                         "\">]><LENEX version=\"&x;\"/>";
  Read e = parseText(external);
  EXPECT_EQ(e.result, 0);
  EXPECT_EQ(e.document.find("GEHEIM"), std::string::npos);
  // The entity b expands to only four times ten characters. The read fails all the same, so the
  // use of such entities is turned down regardless of their size.
  std::string bomb =
      "<?xml version=\"1.0\"?><!DOCTYPE LENEX [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;\">]>"
      "<LENEX version=\"&b;\"/>";
  EXPECT_EQ(parseText(bomb).result, 0);
}

TEST(LenexParser, RootVersionAndAttributesAreTaken) {
  Read r = parseText(
      "<LENEX version=\"3.1\" extra=\"x\"><CONSTRUCTOR name=\"Q\" version=\"1\"><CONTACT email=\"a\"/>"
      "</CONSTRUCTOR></LENEX>");
  EXPECT_EQ(r.result, 1);
  // The version comes from the file and replaces the one the document was created with. Searching
  // backwards from position 0 tests whether the text begins this way.
  EXPECT_EQ(r.document.rfind("<LENEX version=\"3.1\" extra=\"x\">", 0), 0u);
  EXPECT_EQ(r.messages, std::vector<std::string>{msg(8, "/LENEX", "extra")});
}

// Only a root spelled exactly LENEX is taken as the root. Another spelling goes below a fresh
// root, where its name is stored in upper case. The first finding still quotes "lenex" as written,
// and the second asks for the CONSTRUCTOR of the inner element.
TEST(LenexParser, RootWithAnotherNameBecomesAChild) {
  Read r = parseText("<lenex version=\"3.0\"/>");
  EXPECT_EQ(r.result, 1);
  EXPECT_EQ(r.document, "<LENEX version=\"3.0\"><LENEX version=\"3.0\"/></LENEX>");
  EXPECT_EQ(r.messages,
            (std::vector<std::string>{msg(4, "/LENEX", "lenex"), msg(7, "/LENEX/LENEX", "CONSTRUCTOR")}));
}

TEST(LenexParser, NamesAreStoredInTheModelsCase) {
  Read r = parseText(meet("<CLUBS><club name=\"V\" Type=\"CLUB\"/></CLUBS>"));
  EXPECT_EQ(r.result, 1);
  EXPECT_NE(r.document.find("<CLUB name=\"V\" type=\"CLUB\"/>"), std::string::npos);
  // The lower-case club gives no finding, but "Type" does: element names are compared after
  // conversion, attribute names as they stand in the file. Both end up in the case of the model.
  EXPECT_EQ(r.messages, std::vector<std::string>{msg(8, kMeet + "/CLUBS/CLUB", "Type")});
}

TEST(LenexParser, DefaultsAndEmptyValues) {
  Read r =
      parseText(wrap("<MEETS><MEET name=\"M\" city=\"C\" nation=\"GER\" state=\"\"><SESSIONS>"
                     "<SESSION number=\"1\" date=\"\"><EVENTS><EVENT eventid=\"1\" number=\"1\" gender=\"\">"
                     "<SWIMSTYLE distance=\"50\" relaycount=\"1\" stroke=\"FREE\"/></EVENT></EVENTS></SESSION></SESSIONS>"
                     "</MEET></MEETS>"));
  EXPECT_EQ(r.result, 1);
  EXPECT_NE(r.document.find("state=\"\""), std::string::npos);
  EXPECT_NE(r.document.find("<SESSION number=\"1\" date=\"\">"), std::string::npos);
  // The empty gender is replaced by its default "A". An empty state has no default and is kept as
  // it is, without a finding.
  EXPECT_NE(r.document.find("<EVENT eventid=\"1\" number=\"1\" gender=\"A\">"), std::string::npos);
  std::string session = kMeet + "/SESSIONS/SESSION";
  // A required attribute that is present but empty is reported twice with the same text. The
  // expected list has to contain both.
  EXPECT_EQ(r.messages, (std::vector<std::string>{msg(11, session, "date"), msg(11, session, "date")}));
}

// To XML these are two attributes, so the file is well-formed. Once converted to lower case they
// are one: the later value 2 wins and stays at the position of the first, and only the unusual
// spelling is reported.
TEST(LenexParser, TwoSpellingsOfOneAttributeEndAsOne) {
  Read r = parseText(meet("", " name=\"M\" city=\"C\" nation=\"GER\" number=\"1\" NUMBER=\"2\""));
  EXPECT_NE(r.document.find("<MEET name=\"M\" city=\"C\" nation=\"GER\" number=\"2\">"), std::string::npos);
  EXPECT_EQ(r.messages, std::vector<std::string>{msg(8, kMeet, "NUMBER")});
}

TEST(LenexParser, UnknownElementsAreCopiedWithFindings) {
  Read r = parseText(meet("<EXTRA a=\"1\" b=\"2\"/>"));
  EXPECT_EQ(r.result, 1);
  EXPECT_NE(r.document.find("<EXTRA a=\"1\" b=\"2\"/>"), std::string::npos);
  // The first finding belongs to MEET, which has an unknown child. The other two belong to EXTRA
  // itself, one for each of its two attributes.
  EXPECT_EQ(r.messages, (std::vector<std::string>{msg(4, kMeet, "EXTRA"), msg(4, kMeet + "/EXTRA", "EXTRA"),
                                                  msg(4, kMeet + "/EXTRA", "EXTRA")}));
}

// Empty elements and text are left out, but an empty list is a list: a meet exported with a session
// that has no events yet is read without a finding.
TEST(LenexParser, EmptyElementsAndTextNeverReachTheDocumentButEmptyListsDo) {
  Read r =
      parseText(wrap("<MEETS><MEET name=\"M\" city=\"C\" nation=\"GER\">text<!-- c --><?pi x?>"
                     "<![CDATA[data]]><POOL/><FEES></FEES><SESSIONS>\n  </SESSIONS></MEET></MEETS>"));
  EXPECT_EQ(r.result, 1);
  EXPECT_NE(r.document.find("<MEET name=\"M\" city=\"C\" nation=\"GER\">"), std::string::npos);
  // POOL has neither attributes nor children and is dropped. FEES and SESSIONS are lists and stay,
  // even though SESSIONS contains white space.
  EXPECT_EQ(r.document.find("POOL"), std::string::npos);
  EXPECT_NE(r.document.find("<FEES/>"), std::string::npos);
  EXPECT_NE(r.document.find("<SESSIONS/>"), std::string::npos);
  EXPECT_TRUE(r.messages.empty()) << r.messages.front();

  Read session = parseText(
      wrap("<MEETS><MEET name=\"M\" city=\"C\" nation=\"GER\"><SESSIONS><SESSION number=\"1\" date=\"2024-06-15\">"
           "<EVENTS/></SESSION></SESSIONS></MEET></MEETS>"));
  EXPECT_EQ(session.result, 1);
  EXPECT_NE(session.document.find("<EVENTS/>"), std::string::npos);
  EXPECT_TRUE(session.messages.empty()) << session.messages.front();
  // A list where the schema has none is still a finding, and an empty list does not stand in for
  // a missing one.
  Read missing =
      parseText(wrap("<MEETS><MEET name=\"M\" city=\"C\" nation=\"GER\"><SESSIONS><SESSION number=\"1\" "
                     "date=\"2024-06-15\"><FEES/></SESSION></SESSIONS></MEET></MEETS>"));
  // The session has a list, FEES, but not the EVENTS it requires, and this is the only finding.
  EXPECT_EQ(missing.messages, std::vector<std::string>{msg(7, kMeet + "/SESSIONS/SESSION", "EVENTS")});
}

// The missing city comes first because the attributes of MEET are checked before its children are
// read. The path carries an index from the second ATHLETE on. A finding about a value gives name
// and value, one about something missing just the name. The empty RELAY is dropped without a
// finding, while the ENTRY with an attribute is known but not allowed here.
TEST(LenexParser, FindingsComeInDocumentOrder) {
  Read r =
      parseText(meet("<CLUBS><CLUB name=\"A\"><ATHLETES>"
                     "<ATHLETE athleteid=\"1\" lastname=\"L\" firstname=\"F\" gender=\"m\" birthdate=\"x\"/>"
                     "<ATHLETE athleteid=\"2\" lastname=\"L\" firstname=\"F\" gender=\"F\"/>"
                     "<RELAY/><ENTRY eventid=\"1\"/></ATHLETES></CLUB></CLUBS>",
                     " name=\"M\" nation=\"GER\""));
  std::string athletes = kMeet + "/CLUBS/CLUB/ATHLETES";
  EXPECT_EQ(r.messages, (std::vector<std::string>{
                            msg(11, kMeet, "city"),
                            msg(9, athletes + "/ATHLETE", "gender = 'm'"),
                            msg(10, athletes + "/ATHLETE", "birthdate = 'x'"),
                            msg(11, athletes + "/ATHLETE[2]", "birthdate"),
                            msg(6, athletes, "ENTRY"),
                        }));
}

// Both modes report the same findings; they differ in what reaches the document. Strict mode drops
// the nation with the unknown value but keeps the club and its valid code, and it drops the
// misplaced RESULTS together with its content.
TEST(LenexParser, StrictModeLeavesOutWhatFails) {
  std::string text = meet(
      "<CLUBS><CLUB name=\"A\" nation=\"XXX\" code=\"7\"><RESULTS><RESULT/></RESULTS>"
      "</CLUB></CLUBS>");
  Read lax = parseText(text, 0);
  Read strict = parseText(text, 1);
  EXPECT_EQ(lax.messages, strict.messages);
  EXPECT_NE(lax.document.find("<RESULTS/>"), std::string::npos);
  // The search for "RESULT" also matches "RESULTS", so one check covers both elements.
  EXPECT_EQ(strict.document.find("RESULT"), std::string::npos);
  EXPECT_NE(strict.document.find("<CLUB name=\"A\" code=\"7\"/>"), std::string::npos);
}

TEST(LenexParser, ComposedFilesReadBackWithoutFindings) {
  Read golden = parse(std::string(QUV_TEST_DATA) + "/exchange/lenex/golden.lef");
  EXPECT_EQ(golden.result, 1);
  EXPECT_TRUE(golden.messages.empty()) << golden.messages.front();
  // A line break in an attribute must be written as a character reference, since XML would read a
  // raw one as a space.
  EXPECT_NE(golden.document.find("street=\"Weg 1&#10;Hof &lt;2&gt;\""), std::string::npos);
}

TEST(LenexParser, DeeplyNestedFilesAreReadOrRefusedCleanly) {
  std::string open, close;
  for (int i = 0; i < 1500; ++i) {
    open += "<X a=\"1\">";
    close += "</X>";
  }
  Read r = parseText(meet(open + close));
  EXPECT_EQ(r.result, 1);
  EXPECT_EQ(r.messages.size(), 2u * 1500);  // each X is unknown, and so is the element of its attribute
  // The texts grow from 1500 to 3000 levels here, since they already contain the first 1500. The
  // smaller depth is read in full, the larger one ends as a failed read and not as a crash.
  for (int i = 0; i < 1500; ++i) {
    open += "<X a=\"1\">";
    close += "</X>";
  }
  EXPECT_EQ(parseText(meet(open + close)).result, 0);
}

// A read that fails late keeps only its failure, whatever it found before.
TEST(LenexParser, AFailedReadKeepsOnlyItsFailure) {
  // The meet is complete and EXTRA has already led to findings when the broken tag follows. They
  // are discarded, so that the one message left is the reason for the failure.
  Read r = parseText(meet("<EXTRA a=\"1\"/>") + "<kaputt");
  EXPECT_EQ(r.result, 0);
  ASSERT_EQ(r.messages.size(), 1u);
  EXPECT_EQ(r.messages[0].rfind(parserCodeText(3) + "|", 0), 0u);
}

// Findings beyond the limit are counted, not kept: a file of garbage cannot fill memory with them.
TEST(LenexParser, FindingsBeyondTheLimitAreCounted) {
  std::string extras;
  // Each X gives two findings, so half the limit plus one element goes over it by exactly two.
  for (std::size_t i = 0; i < kLenexMaxMessages / 2 + 1; ++i) extras += "<X a=\"\"/>";
  std::string path = write("befunde.lef", meet(extras));
  // The parser is used directly because Read has no field for dropped findings. The document is
  // not taken with parserGetDocument, so parserFree is all the cleaning up needed.
  LENEX_PARSER* p = parserOpenFile(path, 0);
  EXPECT_EQ(parserGetResult(p), 1);
  EXPECT_EQ(p->mMessages.size(), kLenexMaxMessages);
  EXPECT_EQ(parserGetDroppedMessages(p), 2);
  parserFree(p);
}

std::string zipped(const std::string& name, const std::string& xml) {
  std::string path = rt::sysDataDir() + name;
  EXPECT_TRUE(rt::zipCreate(path, {{"x.lef", "", xml}}));
  return path;
}

// Small archives that unpack to megabytes of elements: empty ones cost nothing, tiny ones with an
// attribute are refused once the document would outgrow its limit, and so is an element with
// more attributes than any real one has.
TEST(LenexParser, HostileFilesEndWithAClearResult) {
  std::string empty = "<LENEX version=\"3.0\">";
  for (int i = 0; i < 500000; ++i) empty += "<A/>";
  LENEX_PARSER* p = parserOpenFile(zipped("leer.lxf", empty + "</LENEX>"), 0);
  EXPECT_EQ(parserGetResult(p), 1);
  // Half a million empty elements leave no trace: no child under the root and no findings of their
  // own.
  EXPECT_EQ(p->pDocument->pRoot->pFirstChild, nullptr);
  EXPECT_EQ(p->mMessages.size(), 1u);  // CONSTRUCTOR missing
  parserFree(p);

  std::string tiny = "<LENEX version=\"3.0\">";
  // The empty attribute makes the difference: an element that has one is kept and takes up memory,
  // and so the limit is reached.
  for (int i = 0; i < 500000; ++i) tiny += "<A a=\"\"/>";
  p = parserOpenFile(zipped("winzig.lxf", tiny + "</LENEX>"), 0);
  EXPECT_EQ(parserGetResult(p), 0);
  ASSERT_EQ(p->mMessages.size(), 1u);
  EXPECT_EQ(p->mMessages[0].iCode, LENEX_PARSE_INVALID_XML);
  // The text is compared up to the column only, because the place where the limit is reached
  // depends on the sizes of the structures in memory. The file has no line breaks, so the line is
  // 1.
  EXPECT_EQ(parserGetFailure(p).rfind("Die Datei bräuchte im Speicher mehr als 64 MB (Zeile 1, Spalte ", 0),
            0u)
      << parserGetFailure(p);
  parserFree(p);

  std::string wide = "<LENEX version=\"3.0\"><A";
  // The loop includes the limit itself and writes 257 attributes, one more than allowed. The names
  // are numbered because XML does not permit the same attribute twice in one element.
  for (std::size_t i = 0; i <= kLenexMaxAttributes; ++i) wide += " a" + std::to_string(i) + "=\"\"";
  p = parserOpenFile(write("breit.lef", wide + "/></LENEX>"), 0);
  EXPECT_EQ(parserGetResult(p), 0);
  EXPECT_EQ(
      parserGetFailure(p).rfind("Ein Element der Datei hat mehr als 256 Attribute (Zeile 1, Spalte ", 0), 0u);
  parserFree(p);
}

TEST(LenexParser, OversizedPlainFileIsRefusedUnread) {
  std::string path = write("riesig.lef", "<LENEX/>");
  // The file is extended by zero bytes to one byte over the limit without writing them all, which
  // keeps the test fast.
  std::filesystem::resize_file(path, static_cast<std::uintmax_t>(kLenexMaxEntrySize) + 1);  // sparse
  Read r = parse(path);
  EXPECT_EQ(r.result, 0);
  // Code 0 shows that the size was checked before parsing, since the zero bytes after <LENEX/>
  // would have given an XML error with line and column.
  EXPECT_EQ(r.messages, std::vector<std::string>{msg(0, "", path)});
  std::filesystem::remove(path);
}
