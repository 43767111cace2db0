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

namespace {

struct DocFree {
  void operator()(LENEX_DOCUMENT* d) const { dataFreeDocument(d); }
};
using Doc = std::unique_ptr<LENEX_DOCUMENT, DocFree>;

std::string fixture(const std::string& name) {
  return std::string(QUV_TEST_DATA) + "/exchange/lenex/" + name;
}

std::string readAll(const std::string& path) {
  std::string data;
  rt::fsReadFile(path, data);
  return data;
}

// The golden document, built only through the add operations.
Doc goldenDocument() {
  Doc d(dataCreateDocument("3.0"));
  LENEX_ELEMENT* constructor = dataAddConstructor(d.get());
  dataSetAttribute(constructor, "name", "QUV");
  dataSetAttribute(constructor, "registration", "");
  dataSetAttribute(constructor, "version", "0.01.240101");
  LENEX_ELEMENT* contact = dataAddContact(constructor);
  dataSetAttribute(contact, "email", "info@quv.invalid");
  dataSetAttribute(contact, "name", "QUV");
  LENEX_ELEMENT* meet = dataAddMeet(d.get());
  dataSetAttribute(meet, "name", "Test-Meeting");
  dataSetAttribute(meet, "city", "Berlin");
  dataSetAttribute(meet, "nation", "GER");
  dataSetAttribute(meet, "course", "SCM");
  LENEX_ELEMENT* session = dataAddSession(meet);
  dataSetAttribute(session, "number", "1");
  dataSetAttribute(session, "date", "2024-07-01");
  LENEX_ELEMENT* event = dataAddEvent(session);
  dataSetAttribute(event, "eventid", "1");
  dataSetAttribute(event, "number", "1");
  dataSetAttribute(event, "gender", "M");
  LENEX_ELEMENT* style = dataAddSwimStyle(event);
  dataSetAttribute(style, "distance", "100");
  dataSetAttribute(style, "relaycount", "1");
  dataSetAttribute(style, "stroke", "FREE");
  LENEX_ELEMENT* club = dataAddClub(meet);
  dataSetAttribute(club, "name", "A & \"B\"");
  dataSetAttribute(club, "code", "1234");
  dataSetAttribute(club, "nation", "GER");
  LENEX_ELEMENT* clubContact = dataAddContact(club);
  dataSetAttribute(clubContact, "email", "o'neill@example.org");
  dataSetAttribute(clubContact, "street", "Weg 1\nHof <2>");
  LENEX_ELEMENT* athlete = dataAddAthlete(club);
  dataSetAttribute(athlete, "athleteid", "1");
  dataSetAttribute(athlete, "lastname", "Müller");
  dataSetAttribute(athlete, "firstname", "Jörg");
  dataSetAttribute(athlete, "gender", "M");
  dataSetAttribute(athlete, "birthdate", "2010-05-06");
  LENEX_ELEMENT* entry = dataAddEntry(athlete);
  dataSetAttribute(entry, "eventid", "1");
  dataSetAttribute(entry, "entrytime", "00:01:02.34");
  return d;
}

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
  std::string path = rt::sysDataDir() + "meldung.lef";
  ASSERT_EQ(writeLef(d.get(), path), 1);
  std::string written = readAll(path);
  EXPECT_EQ(written, readAll(fixture("golden.lef")));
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
  EXPECT_EQ(content, readAll(fixture("golden.lef")));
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
  EXPECT_FALSE(rt::fsExists(dir + "X.LXF.lxf"));
}

TEST(LenexComposer, EmptyElementsAndUnformattedOutput) {
  Doc d(dataCreateDocument("3.0"));
  dataAddMeet(d.get());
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
    dataSetAttribute(root, "v", c.value);
    std::string out = exportOf(d.get(), false);
    EXPECT_NE(out.find("v=\"" + c.written + "\""), std::string::npos) << out;
  }
}

TEST(LenexComposer, NothingToWriteKeepsTheOldFile) {
  std::string path = rt::sysDataDir() + "alt.lef";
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
  ASSERT_TRUE(rt::fsMakeDirs(dir + "ziel.lxf/inhalt"));
  EXPECT_EQ(writeLef(d.get(), dir + "ziel.lef"), 0);
  EXPECT_EQ(writeLxf(d.get(), dir + "ziel.lxf"), 0);
  EXPECT_EQ(writeLef(d.get(), dir + "fehlt/ziel.lef"), 0);
  EXPECT_TRUE(rt::fsIsDir(dir + "ziel.lef/inhalt"));
  EXPECT_TRUE(rt::fsIsDir(dir + "ziel.lxf/inhalt"));
  EXPECT_EQ(rt::fsList(dir).size(), 2u);
}
