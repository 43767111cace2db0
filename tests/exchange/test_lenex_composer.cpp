// LENEX composer: the exact bytes of .lef files, the .lxf archive, extensions and safe writes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "exchange/lenex/Composer.h"
#include "exchange/lenex/Data.h"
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

// The result of the read is dropped, so callers judge only the returned text, here by comparing it
// with the expected bytes.
std::string readAll(const std::string& path) {
  std::string data;
  rt::fsReadFile(path, data);
  return data;
}

// The golden document, built only through the add operations.
Doc goldenDocument() {
  Doc d(dataCreateDocument("3.0"));
  LENEX_ELEMENT* constructor =
      set(dataAddConstructor(d.get()), {{"name", "QUV"}, {"registration", ""}, {"version", "0.01.240101"}});
  set(dataAddContact(constructor), {{"email", "info@quv.invalid"}, {"name", "QUV"}});
  LENEX_ELEMENT* meet =
      set(dataAddMeet(d.get()), {{"name", "Test-Meeting"}, {"city", "Berlin"}, {"nation", "GER"}, {"course", "SCM"}});
  LENEX_ELEMENT* session = set(dataAddSession(meet), {{"number", "1"}, {"date", "2024-07-01"}});
  lenextest::addEvent(session, {{"eventid", "1"}, {"number", "1"}, {"gender", "M"}}, "100", "FREE");
  // Ampersand and quotes in the name, like the apostrophe, line break and angle brackets in the
  // contact below, bring escaping into the golden comparison.
  LENEX_ELEMENT* club = set(dataAddClub(meet), {{"name", "A & \"B\""}, {"code", "1234"}, {"nation", "GER"}});
  set(dataAddContact(club), {{"email", "o'neill@example.org"}, {"street", "Weg 1\nHof <2>"}});
  LENEX_ELEMENT* athlete = set(dataAddAthlete(club), {{"athleteid", "1"},
                                                      {"lastname", "Müller"},
                                                      {"firstname", "Jörg"},
                                                      {"gender", "M"},
                                                      {"birthdate", "2010-05-06"}});
  set(dataAddEntry(athlete), {{"eventid", "1"}, {"entrytime", "00:01:02.34"}});
  return d;
}

// Gives back the composer's own result, which the tests expect to be 1 for a written file and 0
// for a failure. Freeing the composer leaves the document usable: the extension test writes the
// same one several times.
std::int64_t writeLef(LENEX_DOCUMENT* d, const std::string& path) {
  LENEX_COMPOSER* c = composerCreate();
  composerSetDocument(c, d);
  composerSetFormatted(c);
  std::int64_t result = composerWriteLef(c, path);
  composerFree(c);
  return result;
}

std::int64_t writeLxf(LENEX_DOCUMENT* d, const std::string& path) {
  LENEX_COMPOSER* c = composerCreate();
  composerSetDocument(c, d);
  composerSetFormatted(c);
  std::int64_t result = composerWriteLxf(c, path);
  composerFree(c);
  return result;
}

// Composes into memory, with the composer on the stack instead of from composerCreate. The check
// is an EXPECT because gtest's ASSERT macros return without a value and so cannot stand in a
// function that returns a string; after a failure the caller still gets whatever is in `out`.
std::string exportOf(LENEX_DOCUMENT* d, bool formatted) {
  LENEX_COMPOSER c;
  composerSetDocument(&c, d);
  if (formatted) composerSetFormatted(&c);
  std::string out;
  EXPECT_TRUE(composerExport(&c, out));
  return out;
}

}  // namespace

TEST(LenexComposer, LefMatchesTheGoldenFileByteForByte) {
  Doc d = goldenDocument();
  // The directory count at the end expects this file alone, so the data directory has to be empty
  // when the test starts.
  std::string path = rt::sysDataDir() + "meldung.lef";
  ASSERT_EQ(writeLef(d.get(), path), 1);
  std::string written = readAll(path);
  // The output ends its lines with CRLF, so golden.lef must keep those bytes; an editor or
  // checkout that converts line ends breaks this comparison.
  EXPECT_EQ(written, readAll(fixture("golden.lef")));
  // With start position 0, rfind can match only at the very beginning, which makes this a prefix
  // test.
  EXPECT_EQ(written.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<LENEX", 0), 0u);  // no BOM
  EXPECT_NE(written.find("name=\"A &amp; &quot;B&quot;\""), std::string::npos);
  // No temporary file is left beside the target.
  EXPECT_EQ(rt::fsList(rt::sysDataDir()).size(), 1u);
}

TEST(LenexComposer, LxfHoldsExactlyOneDeflatedEntryNamedAfterTheArchive) {
  Doc d = goldenDocument();
  std::string path = rt::sysDataDir() + "meldung.lxf";
  ASSERT_EQ(writeLxf(d.get(), path), 1);
  std::vector<rt::ZipEntry> entries;
  ASSERT_TRUE(rt::zipList(path, entries));
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].name, "meldung.lef");
  std::string content;
  ASSERT_TRUE(rt::zipRead(path, "meldung.lef", content));
  // Compared with the same fixture as the plain .lef, so both ways of writing must compose
  // identical bytes.
  EXPECT_EQ(content, readAll(fixture("golden.lef")));
  // The size on disk includes the archive's own headers, and even with them it must stay below the
  // plain text.
  EXPECT_LT(rt::fsSize(path), static_cast<std::int64_t>(content.size()));  // compressed
}

TEST(LenexComposer, ExtensionsAreComparedWithoutRegardToCase) {
  Doc d = goldenDocument();
  std::string dir = rt::sysDataDir();
  struct Case {
    const char* given;
    bool lxf;
    const char* written;
    const char* entry;
  } cases[] = {
      {"X.LXF", true, "X.LXF", "X.lef"}, {"y.Lef", false, "y.Lef", ""},
      {"plain", false, "plain.lef", ""}, {"x.lef", true, "x.lef.lxf", "x.lef.lef"},
      {"z.lxf", false, "z.lxf.lef", ""},
  };
  // A matching extension is kept as typed; any other is treated as part of the name and gets the
  // right one appended. So "x.lef" written as an archive becomes "x.lef.lxf", and its entry swaps
  // only the last extension: "x.lef.lef".
  for (const Case& c : cases) {
    std::string given = dir + c.given;
    ASSERT_EQ(c.lxf ? writeLxf(d.get(), given) : writeLef(d.get(), given), 1) << c.given;
    EXPECT_TRUE(rt::fsExists(dir + c.written)) << c.given;
    if (c.lxf) {
      std::vector<rt::ZipEntry> entries;
      ASSERT_TRUE(rt::zipList(dir + c.written, entries));
      ASSERT_EQ(entries.size(), 1u);
      EXPECT_EQ(entries[0].name, c.entry);
    }
  }
  // Had the upper-case extension not been recognised, a second one would have been appended and
  // this file would exist.
  EXPECT_FALSE(rt::fsExists(dir + "X.LXF.lxf"));
}

TEST(LenexComposer, EmptyElementsAndUnformattedOutput) {
  Doc d(dataCreateDocument("3.0"));
  dataAddMeet(d.get());
  // Formatting adds the blank line after the declaration, two spaces per level and a CRLF after
  // each line, the last included. An element without attributes or children closes itself in both
  // forms.
  EXPECT_EQ(exportOf(d.get(), true),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<LENEX version=\"3.0\">\r\n  <MEETS>\r\n    "
            "<MEET/>\r\n"
            "  </MEETS>\r\n</LENEX>\r\n");
  EXPECT_EQ(
      exportOf(d.get(), false),
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><LENEX version=\"3.0\"><MEETS><MEET/></MEETS></LENEX>");
}

TEST(LenexComposer, ValuesAreEscapedAndCharactersXmlForbidsDropped) {
  Doc d(dataCreateDocument("3.0"));
  LENEX_ELEMENT* root = dataGetRoot(d.get());
  // Tab and line breaks must become character references, since an XML parser turns literal ones
  // in an attribute into spaces. Forbidden characters vanish, while each broken byte here becomes
  // U+FFFD (EF BF BD). The explicit length 7 carries the text past its NUL, and literals are split
  // before "b" and "c" because a hex escape would swallow those letters as digits.
  struct Case {
    std::string value;
    std::string written;
  } cases[] = {
      {"a&b<c>d\"e'f", "a&amp;b&lt;c&gt;d&quot;e&apos;f"},
      {"1\r\n2\t3", "1&#13;&#10;2&#9;3"},
      {std::string("x\x01y\x1Fz\0w", 7), "xyzw"},
      {"a\xEF\xBF\xBE"
       "b\xEF\xBF\xBF"
       "c",
       "abc"},  // U+FFFE, U+FFFF
      {"a\xFF"
       "b\xC3",
       "a\xEF\xBF\xBD"
       "b\xEF\xBF\xBD"},                           // bytes that are no UTF-8
      {"Ä\xF0\x9F\x8F\x8A", "Ä\xF0\x9F\x8F\x8A"},  // beyond U+FFFF as UTF-8
  };
  for (const Case& c : cases) {
    // Each round overwrites the same attribute of the one root, so no value from an earlier case
    // remains.
    dataSetAttribute(root, "v", c.value);
    std::string out = exportOf(d.get(), false);
    // Searching with both quotes included pins the whole value, so a leftover character at either
    // end fails the case.
    EXPECT_NE(out.find("v=\"" + c.written + "\""), std::string::npos) << out;
  }
}

TEST(LenexComposer, NothingToWriteKeepsTheOldFile) {
  std::string path = rt::sysDataDir() + "alt.lef";
  // Known content that must survive, to show that a refused write does not empty or replace an
  // existing target.
  ASSERT_TRUE(rt::fsWriteFileAtomic(path, "old"));
  LENEX_COMPOSER* c = composerCreate();  // no document
  EXPECT_EQ(composerWriteLef(c, path), 0);
  EXPECT_EQ(composerWriteLxf(c, rt::sysDataDir() + "alt.lxf"), 0);
  composerFree(c);
  EXPECT_EQ(readAll(path), "old");
  EXPECT_FALSE(rt::fsExists(rt::sysDataDir() + "alt.lxf"));
}

TEST(LenexComposer, AFailedWriteIsReportedAndLeavesNoTemporaryFile) {
  Doc d = goldenDocument();
  std::string dir = rt::sysDataDir();
  // A folder where the file should go cannot be replaced by it.
  ASSERT_TRUE(rt::fsMakeDirs(dir + "ziel.lef/inhalt"));
  // The inner folder makes the target non-empty and lets the test see afterwards that its content
  // was left alone.
  ASSERT_TRUE(rt::fsMakeDirs(dir + "ziel.lxf/inhalt"));
  EXPECT_EQ(writeLef(d.get(), dir + "ziel.lef"), 0);
  EXPECT_EQ(writeLxf(d.get(), dir + "ziel.lxf"), 0);
  // Here the parent folder is missing; the write must fail rather than create it.
  EXPECT_EQ(writeLef(d.get(), dir + "fehlt/ziel.lef"), 0);
  EXPECT_TRUE(rt::fsIsDir(dir + "ziel.lef/inhalt"));
  EXPECT_TRUE(rt::fsIsDir(dir + "ziel.lxf/inhalt"));
  // Just the two target folders may remain: a temporary file or a newly made "fehlt" would raise
  // the count.
  EXPECT_EQ(rt::fsList(dir).size(), 2u);
}
