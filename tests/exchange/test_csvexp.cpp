// CSV export: the definition builders and the writer's bytes and options.
#include <gtest/gtest.h>

#include "csv_test.h"
#include "exchange/csvexp.h"
#include "rt/fs.h"
#include "rt/sys.h"

namespace {

using namespace csvtest;
// ---------------------------------------------------------------------------------------------
// Builders and writer

TEST(CsvexpBuild, AddValueFillsEveryColumnOfThatNameAndNoOther) {
  CSVEXP_DEFINITION d;
  // The arguments after the definition are name, description, pattern, position and the selected
  // flag; the name need not be unique, as the second "A" two lines below shows.
  EXPECT_EQ(csvexpAddColumn(&d, "A", "erste", kText, 0, 1), 1);
  EXPECT_EQ(csvexpAddColumn(&d, "B", "zweite", kInteger, 1, 0), 1);
  EXPECT_EQ(csvexpAddColumn(&d, "A", "dritte", kText, 2, 1), 1);
  EXPECT_EQ(csvexpAddValue(&d, "A", "x"), 1);
  EXPECT_EQ(csvexpAddValue(&d, "a", "y"), 1);  // names are compared exactly
  // A name that no column carries is no failure: the call still returns 1 and the value goes
  // nowhere.
  EXPECT_EQ(csvexpAddValue(&d, "fehlt", "z"), 1);
  EXPECT_EQ(d.Columns[0].Values, std::vector<std::string>{"x"});
  EXPECT_TRUE(d.Columns[1].Values.empty());
  EXPECT_EQ(d.Columns[2].Values, std::vector<std::string>{"x"});
  EXPECT_EQ(d.Columns[1].iSelected, 0);
  // Without a definition there is nothing to add to, and 0 comes back instead of 1.
  EXPECT_EQ(csvexpAddColumn(nullptr, "A", "", kText, 0, 1), 0);
}

TEST(CsvexpBuild, TypeTextsOfTheSixPatterns) {
  EXPECT_EQ(csvexpTypeText(".*"), "Zeichenkette");
  EXPECT_EQ(csvexpTypeText(R"(\d+)"), "Ganzzahl");
  EXPECT_EQ(csvexpTypeText(R"(\d+\.?\d*)"), "Kommazahl");
  EXPECT_EQ(csvexpTypeText(kDate), "Datum");
  EXPECT_EQ(csvexpTypeText(R"(\d{1,2}:\d{2})"), "Uhrzeit");
  EXPECT_EQ(csvexpTypeText(R"(\d{0,2}:?\d{1,2}:\d{2},\d{2})"), "Zeit");
  // A pattern outside the known six gives an empty text, not a fallback name.
  EXPECT_EQ(csvexpTypeText(R"(\D+)"), "");
}

// The cases of BytesOfTheFile share this one path, so each of them after the first also proves
// that a write without iAppend replaces the old content.
class CsvexpWrite : public testing::Test {
 protected:
  std::string path = rt::sysDataDir() + "export.csv";
};

struct WriteCase {
  const char* what;
  int quote, headline;
  std::string separator;
  std::string expected;  // after the byte order mark
};

TEST_F(CsvexpWrite, BytesOfTheFile) {
  // Values are added column by column, and the n-th value of each column forms row n: "Meier,
  // Anna", "12" and "1.2.2010" make the first line.
  CSVEXP_DEFINITION d = sample();
  // One value holds a comma, one holds quotes and one is empty. The quotes force quoting and
  // doubling in every case below, the comma just where it is the separator.
  for (const char* v : {"Meier, Anna", "Li \"Tiger\"", ""}) csvexpAddValue(&d, "Name", v);
  for (const char* v : {"12", "7", "0"}) csvexpAddValue(&d, "Punkte", v);
  for (const char* v : {"1.2.2010", "", "3.4.2011"}) csvexpAddValue(&d, "Geboren", v);
  // With quoting on, an empty text becomes "" while an empty date stays bare, as numbers and dates
  // are not quoted. CR LF stands between lines, so the last one ends without a break.
  const WriteCase cases[] = {
      {"plain", 0, 0, ";", "Meier, Anna;12;1.2.2010\r\n\"Li \"\"Tiger\"\"\";7;\r\n;0;3.4.2011"},
      {"quoted with header", 1, 1, ";",
       "\"Name\";\"Punkte\";\"Geboren\"\r\n\"Meier, Anna\";12;1.2.2010\r\n\"Li "
       "\"\"Tiger\"\"\";7;\r\n\"\";0;3.4.2011"},
      // a value holding the separator is quoted even without the option, so it stays one field
      {"comma", 0, 1, ",",
       "Name,Punkte,Geboren\r\n\"Meier, Anna\",12,1.2.2010\r\n\"Li \"\"Tiger\"\"\",7,\r\n,0,3.4.2011"},
      {"long separator", 0, 0, "; ",
       "Meier, Anna; 12; 1.2.2010\r\n\"Li \"\"Tiger\"\"\"; 7; \r\n; 0; 3.4.2011"},
  };
  for (const WriteCase& c : cases) {
    CSVEXP_OPTIONS o;
    o.zSeparator = c.separator;
    o.iQuoteStrings = c.quote;
    o.iHeadline = c.headline;
    std::string error;
    ASSERT_EQ(csvexpWriteCsv(d, o, path, &error), 1) << c.what << ": " << error;
    EXPECT_EQ(readAll(path), kBom + c.expected) << c.what;
  }
}

TEST_F(CsvexpWrite, LineBreaksInsideValuesAreQuotedAndShortColumnsGiveBareEmptyFields) {
  CSVEXP_DEFINITION d;
  csvexpAddColumn(&d, "Bemerkung", "", kText, 0, 1);
  csvexpAddColumn(&d, "Nr", "", kInteger, 1, 1);
  // The longer column sets the number of lines: two texts against one number make two lines, and
  // the second ends in a bare separator.
  csvexpAddValue(&d, "Bemerkung", "Zeile 1\r\nZeile 2");
  csvexpAddValue(&d, "Bemerkung", "b");
  csvexpAddValue(&d, "Nr", "1");
  CSVEXP_OPTIONS o;
  o.iQuoteStrings = 1;
  ASSERT_EQ(csvexpWriteCsv(d, o, path), 1);
  EXPECT_EQ(readAll(path), kBom + "\"Zeile 1\r\nZeile 2\";1\r\n\"b\";");
}

TEST_F(CsvexpWrite, OrderFollowsPositionsAndOnlySelectedColumnsAreWritten) {
  CSVEXP_DEFINITION d;
  csvexpAddColumn(&d, "C", "", kText, 2, 1);
  csvexpAddColumn(&d, "A", "", kText, 0, 1);
  csvexpAddColumn(&d, "X", "", kText, 1, 0);
  csvexpAddColumn(&d, "B", "", kText, 1, 1);  // same position as X: order of adding
  // Values carry their column's name, so the data line shows that they move together with the
  // headings.
  for (const char* n : {"A", "B", "C", "X"}) csvexpAddValue(&d, n, std::string("v") + n);
  CSVEXP_OPTIONS o;
  o.iHeadline = 1;
  ASSERT_EQ(csvexpWriteCsv(d, o, path), 1);
  EXPECT_EQ(readAll(path), kBom + "A;B;C\r\nvA;vB;vC");
}

TEST_F(CsvexpWrite, NoTickedColumnGivesAnEmptyTextOrOneEmptyHeaderLine) {
  CSVEXP_DEFINITION d;
  csvexpAddColumn(&d, "A", "", kText, 0, 0);
  csvexpAddValue(&d, "A", "x");
  CSVEXP_OPTIONS o;
  ASSERT_EQ(csvexpWriteCsv(d, o, path), 1);
  EXPECT_EQ(readAll(path), kBom);
  o.iHeadline = 1;
  ASSERT_EQ(csvexpWriteCsv(d, o, path), 1);
  // The value of the unticked column makes no line either; otherwise a CR LF would follow the
  // empty header.
  EXPECT_EQ(readAll(path), kBom);
}

TEST_F(CsvexpWrite, AppendKeepsTheOldBytesAndStartsWithALineBreakWithoutMark) {
  // The old content ends without a break, so the CR LF written first keeps "alt;1" and the new
  // header on separate lines.
  writeAll(path, kBom + "alt;1");
  CSVEXP_DEFINITION d = sample();
  csvexpAddValue(&d, "Name", "neu");
  csvexpAddValue(&d, "Punkte", "2");
  csvexpAddValue(&d, "Geboren", "");
  CSVEXP_OPTIONS o;
  o.iAppend = 1;
  o.iHeadline = 1;
  ASSERT_EQ(csvexpWriteCsv(d, o, path), 1);
  EXPECT_EQ(readAll(path), kBom + "alt;1\r\nName;Punkte;Geboren\r\nneu;2;");

  const std::string fresh = rt::sysDataDir() + "neu.csv";  // appending creates a missing file
  ASSERT_EQ(csvexpWriteCsv(d, o, fresh), 1);
  // The append form does not depend on the file having existed: the leading CR LF is there and the
  // mark is not, so the first line is empty.
  EXPECT_EQ(readAll(fresh), "\r\nName;Punkte;Geboren\r\nneu;2;");
}

TEST_F(CsvexpWrite, RefusalsWriteNothingAndSayWhy) {
  writeAll(path, "unverändert");
  CSVEXP_DEFINITION d = sample();
  csvexpAddValue(&d, "Name", "x");
  CSVEXP_OPTIONS o;
  o.zSeparator = "";
  std::string error;
  EXPECT_EQ(csvexpWriteCsv(d, o, path, &error), 0);
  EXPECT_NE(error.find("Trennzeichen"), std::string::npos);
  // The separator is checked before the file is touched, so the old bytes survive a refusal.
  EXPECT_EQ(readAll(path), "unverändert");

  o.zSeparator = ";";
  // An empty name, a file in a missing folder and a folder itself all fail at opening and share
  // one message.
  for (const std::string& bad : {std::string(), rt::sysDataDir() + "fehlt/x.csv", rt::sysDataDir()}) {
    // Cleared in each round, so a message left from the previous path cannot satisfy the
    // comparison.
    error.clear();
    EXPECT_EQ(csvexpWriteCsv(d, o, bad, &error), 0) << bad;
    EXPECT_EQ(error, "Die Datei konnte nicht geöffnet bzw. erzeugt werden.") << bad;
  }
}

}  // namespace
