// CSV import: reading lines and fields of a file.
#include <gtest/gtest.h>

#include "csv_test.h"
#include "exchange/csvimp.h"
#include "rt/fs.h"
#include "rt/sys.h"

namespace {

using namespace csvtest;
const std::string kData = kCsvData;

// ---------------------------------------------------------------------------------------------
// Reading

TEST(CsvimpRead, SplitLine) {
  struct Case {
    const char* line;
    const char* sep;
    const char* delim;
    Fields expected;
  } cases[] = {
      {"a;b;c", ";", "\"", {"a", "b", "c"}},
      {";x;", ";", "\"", {"", "x", ""}},
      {"", ";", "\"", {""}},
      {"\"a;b\";c", ";", "\"", {"a;b", "c"}},                            // a quoted separator stays inside
      {"\"He said \"\"hi\"\"\";2", ";", "\"", {"He said \"hi\"", "2"}},  // doubled delimiter
      {"\"\";x", ";", "\"", {"", "x"}},
      {"5\" Zoll;x", ";", "\"", {"5\" Zoll", "x"}},  // a delimiter inside an unquoted field stays
      {"\"offen;bis zum Ende", ";", "\"", {"offen;bis zum Ende"}},
      {"\"a\"b;c", ";", "\"", {"ab", "c"}},
      {"'a;b';c", ";", "'", {"a;b", "c"}},
      {"\"a;b\";c", ";", "", {"\"a", "b\"", "c"}},  // no delimiter: quotes are text
      {"a;b", "", "\"", {"a;b"}},                   // no separator: one field
      {"a\tb", "\t", "\"", {"a", "b"}},
      {"Jürgen§Köln", "§", "\"", {"Jürgen", "Köln"}},  // a separator of two bytes
  };
  for (const Case& c : cases) EXPECT_EQ(csvimpSplitLine(c.line, c.sep, c.delim), c.expected) << c.line;
  EXPECT_EQ(csvimpFirstChar("§;"), "§");
  EXPECT_EQ(csvimpFirstChar(""), "");
}

TEST(CsvimpRead, LinesEndAtCrLfCrOrLfAndTheMarkIsSkipped) {
  Fields lines;
  ASSERT_TRUE(csvimpReadLines(kData + "zeilenenden.csv", lines));
  EXPECT_EQ(lines, (Fields{"a;1", "b;2", "c;3", "", "d;4"}));
  ASSERT_TRUE(csvimpReadLines(kData + "tabellenkalkulation.csv", lines));
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0].rfind("\"Alter von\"", 0), 0u);

  // An empty file, one holding only the mark, and last lines without their break.
  const struct {
    const char* text;
    Fields lines;
  } edges[] = {
      {"", {}},
      {"\xEF\xBB\xBF", {}},
      {"\xEF\xBB\xBF" "a;1", {"a;1"}},
      {"a;1\r\nb;2", {"a;1", "b;2"}},
      {"a;1\rb", {"a;1", "b"}},
      {"a;1\n\n", {"a;1", ""}},
  };
  const std::string path = rt::sysDataDir() + "leer.csv";
  for (const auto& e : edges) {
    writeAll(path, e.text);
    ASSERT_TRUE(csvimpReadLines(path, lines));
    EXPECT_EQ(lines, e.lines) << e.text;
  }
}

TEST(CsvimpRead, BadFilesGiveAMessage) {
  Fields lines{"alt"};
  std::string error, warning;
  EXPECT_FALSE(csvimpReadLines(rt::sysDataDir() + "fehlt.csv", lines, &error));
  EXPECT_EQ(error, "Die Datei \"" + rt::sysDataDir() + "fehlt.csv\" konnte nicht gelesen werden.");
  EXPECT_FALSE(csvimpReadLines(rt::sysDataDir(), lines, &error));  // a folder

  ASSERT_TRUE(csvimpReadLines(kData + "windows1252.csv", lines, &error, &warning));
  EXPECT_EQ(lines, (Fields{"Name;Ort", "Jürgen;Köln"}));
  EXPECT_NE(warning.find("Windows-1252"), std::string::npos);
}

}  // namespace
