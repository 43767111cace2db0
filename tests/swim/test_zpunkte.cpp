// Points tables: the formula, the choice of the base time, the method dispatch, table ids, and the files.
#include <limits>

#include "rt/xml.h"
#include "tables_test.h"

namespace {

class ZpunkteTest : public TablesTest {
 protected:
  std::string folder() const { return dataDir() + "listen/zeitpunkte/"; }
  // A table with maximum 1000 and one base time of 60,00 for 100 m Freistil, male, 25 m.
  std::int64_t freestyleTable(std::int64_t maximum = 1000) {
    PG_ZPUNKTE_TAB& t = zpunkteAddTable();
    t.zName = "WA";
    t.iMaximal = maximum;
    t.Werte.push_back({0, 0, 0, 0, 1, 25, 100, 0, 6000});
    return t.iId;
  }
};

TEST_F(ZpunkteTest, MethodZeroIsTheCubeOfBaseOverTime) {
  struct Case {
    std::int64_t time, base, maximum, points;
  } cases[] = {
      {6500, 6000, 1000, 786}, {6000, 6000, 1000, 1000}, {5500, 6000, 1000, 1298},         {0, 6000, 1000, 0},
      {6500, 6000, 500, 393},  {6000, 0, 1000, 0},       {1, 6000, 1000, 216000000000000},
  };
  for (const Case& c : cases) EXPECT_EQ(zpunkteCalcMethod0(c.time, c.base, c.maximum), c.points) << c.time;
  // Far beyond any integer: no points.
  EXPECT_EQ(zpunkteCalcMethod0(1, std::numeric_limits<std::int64_t>::max(), 1000), 0);
}

TEST_F(ZpunkteTest, PointsOfTheAcceptanceTable) {
  std::int64_t id = freestyleTable();
  EXPECT_EQ(zpunkteCalcPoints(id, 0, 0, 1, 25, 100, 0, 6500), 786);
  EXPECT_EQ(zpunkteCalcPoints(id, 0, 0, 1, 25, 100, 0, 6000), 1000);
  EXPECT_EQ(zpunkteCalcPoints(id, 0, 0, 1, 25, 100, 0, 5500), 1298);
  EXPECT_EQ(zpunkteCalcPoints(id, 0, 0, 1, 25, 100, 0, 0), 0);
  std::int64_t half = freestyleTable(500);
  EXPECT_EQ(zpunkteCalcPoints(half, 0, 0, 1, 25, 100, 0, 6500), 393);
  // A method without a procedure, an unknown table and a deleted table give -1.
  zpunkteTable(id)->iBerechnung = 1;
  EXPECT_EQ(zpunkteCalcPoints(id, 0, 0, 1, 25, 100, 0, 6500), -1);
  EXPECT_EQ(zpunkteCalcPoints(-1, 0, 0, 1, 25, 100, 0, 6500), -1);
  EXPECT_EQ(zpunkteCalcPoints(99, 0, 0, 1, 25, 100, 0, 6500), -1);
  zpunkteList().erase(zpunkteList().begin());
  EXPECT_EQ(zpunkteCalcPoints(id, 0, 0, 1, 25, 100, 0, 6500), -1);
  EXPECT_EQ(zpunkteCalcPoints(half, 0, 0, 1, 25, 100, 0, 6500), 393);  // the other keeps its id
}

TEST_F(ZpunkteTest, BoundsAreInclusiveAndZeroIsOpen) {
  PG_ZPUNKTE_TAB& t = zpunkteAddTable();
  t.iMaximal = 1000;
  // ages 10 to 12 in 2024, and an open one for 50 m
  t.Werte.push_back({20240101, 20241231, 10, 12, 1, 25, 100, 0, 6000});
  t.Werte.push_back({0, 20240630, 0, 0, 1, 0, 50, 0, 3000});
  t.Werte.push_back({20240701, 0, 14, 0, 1, 50, 200, 0, 12000});
  std::int64_t id = t.iId;
  struct Case {
    std::int64_t date, age, course, distance, points;
  } cases[] = {
      {20240101, 11, 25, 100, 1000}, {20241231, 11, 25, 100, 1000}, {20240102, 11, 25, 100, 1000},
      {20231231, 11, 25, 100, -1},   {20250101, 11, 25, 100, -1},   {0, 11, 25, 100, 1000},
      {20240601, 10, 25, 100, 1000}, {20240601, 12, 25, 100, 1000}, {20240601, 9, 25, 100, -1},
      {20240601, 13, 25, 100, -1},   {20240601, 0, 25, 100, 1000},  {20240601, 11, 50, 100, -1},
      {20240601, 11, 0, 100, 1000},  // any course
      {19000101, 80, 25, 50, 1000},  {20240630, 1, 50, 50, 1000},   {20240701, 1, 50, 50, -1},
      {20240701, 14, 50, 200, 1000}, {29991231, 99, 0, 200, 1000},  {20240630, 14, 50, 200, -1},
      {20240801, 13, 50, 200, -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(zpunkteCalcPoints(id, c.date, c.age, 1, c.course, c.distance, 0, c.distance * 60), c.points)
        << c.date << " " << c.age << " " << c.course << " " << c.distance;
  // Gender and stroke must be equal.
  EXPECT_EQ(zpunkteCalcPoints(id, 0, 0, 0, 25, 100, 0, 6000), -1);
  EXPECT_EQ(zpunkteCalcPoints(id, 0, 0, 1, 25, 100, 1, 6000), -1);
}

TEST_F(ZpunkteTest, TheLastMatchingBaseTimeDecides) {
  PG_ZPUNKTE_TAB& t = zpunkteAddTable();
  t.iMaximal = 1000;
  t.Werte.push_back({0, 0, 0, 0, 0, 0, 100, 6, 6000});
  t.Werte.push_back({0, 0, 0, 0, 0, 25, 100, 6, 5000});
  t.Werte.push_back({0, 0, 0, 0, 0, 50, 100, 6, 4000});
  EXPECT_EQ(zpunkteCalcPoints(t.iId, 0, 0, 0, 25, 100, 6, 5000), 1000);
  EXPECT_EQ(zpunkteCalcPoints(t.iId, 0, 0, 0, 0, 100, 6, 4000), 1000);
  EXPECT_EQ(zpunkteCalcPoints(t.iId, 0, 0, 0, 50, 100, 6, 4000), 1000);
}

TEST_F(ZpunkteTest, FilesRoundTripAndIdsSurviveAReload) {
  PG_ZPUNKTE_TAB& a = zpunkteAddTable();
  a.zName = "Masters";
  a.iMaximal = 1000;
  a.Werte.push_back({20240101, 20241231, 25, 29, 0, 50, 200, 7, 15000});
  const std::int64_t idA = a.iId;  // before more tables move the list
  zpunkteAddTable().zName = "Masters";
  zpunkteAddTable().zName = "";
  PG_ZPUNKTE_TAB& hidden = zpunkteAddTable();  // a name that is no plain file name gets a free one
  hidden.zName = "Kurzbahn";
  hidden.zFile = ".xml";
  zpunkteSave();
  EXPECT_TRUE(fileMessages().empty());
  EXPECT_EQ(files(folder()),
            (std::vector<std::string>{"Kurzbahn.xml", "Masters-2.xml", "Masters.xml", "Punktetabelle.xml"}));

  rt::XmlDocument doc;
  ASSERT_TRUE(rt::xmlParseFile(folder() + "Masters.xml", doc));
  EXPECT_EQ(rt::xmlAttr(rt::xmlRoot(doc), "type"), "zeitpunkte");
  std::vector<std::string> names;
  for (const rt::XmlNode* c : rt::xmlChildren(rt::xmlFirstChild(rt::xmlRoot(doc))))
    names.push_back(rt::xmlName(c));
  EXPECT_EQ(names, (std::vector<std::string>{"zFile", "zName", "iBerechnung", "iMaximal", "Werte"}));
  names.clear();
  for (const rt::XmlNode* c :
       rt::xmlChildren(rt::xmlLookup(rt::xmlRoot(doc), "PG_ZPUNKTE_TAB/Werte/element")))
    names.push_back(rt::xmlName(c));
  EXPECT_EQ(names, (std::vector<std::string>{"iDatumVon", "iDatumBis", "iAlterMin", "iAlterMax", "iGens",
                                             "iBL", "iDistanz", "iNrSa", "iBasis"}));

  // A reload (after a restore) keeps the ids of the tables it finds again and duplicates nothing.
  zpunkteLoad();
  zpunkteLoad();
  ASSERT_EQ(zpunkteList().size(), 4u);
  const PG_ZPUNKTE_TAB* again = zpunkteTable(idA);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->zFile, "Masters.xml");
  ASSERT_EQ(again->Werte.size(), 1u);
  EXPECT_EQ(again->Werte[0].iNrSa, 7);
  EXPECT_EQ(again->Werte[0].iBasis, 15000);
  EXPECT_EQ(zpunkteCalcPoints(idA, 20240301, 27, 0, 50, 200, 7, 15000), 1000);

  // A fresh start reads all four again.
  zpunkteResetList();
  EXPECT_EQ(zpunkteLoad(), 1);
  EXPECT_EQ(zpunkteList().size(), 4u);
}

TEST_F(ZpunkteTest, BadFilesAreReportedByName) {
  copyFixture("normtab-broken.xml", folder() + "a.xml");
  copyFixture("normtab-years.xml", folder() + "b.xml");  // another type: skipped silently
  put(folder() + "c.xml", "<?xml version=\"1.0\"?><quvfile type=\"zeitpunkte\"/>");
  put(folder() + "d.xml",
      "<?xml version=\"1.0\"?><quvfile "
      "type=\"zeitpunkte\"><x><zName>D</zName><iMaximal>7</iMaximal></x></quvfile>");
  // An empty file, one holding only the byte order mark, and a table after the mark.
  put(folder() + "e.xml", "");
  put(folder() + "f.xml", "\xEF\xBB\xBF");
  put(folder() + "g.xml",
      "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<quvfile type=\"zeitpunkte\"><x><zName>G</zName></x></quvfile>");
  EXPECT_EQ(zpunkteLoad(), 1);
  ASSERT_EQ(zpunkteList().size(), 2u);
  EXPECT_EQ(zpunkteList()[0].zName, "D");
  EXPECT_EQ(zpunkteList()[0].iMaximal, 7);
  EXPECT_EQ(zpunkteList()[1].zName, "G");
  EXPECT_EQ(fileMessages(),
            (std::vector<std::string>{"Die Zeitpunkte-Datei a.xml konnte nicht geladen werden.",
                                      "Die Zeitpunkte-Datei c.xml konnte nicht gelesen werden.",
                                      "Die Zeitpunkte-Datei e.xml konnte nicht geladen werden.",
                                      "Die Zeitpunkte-Datei f.xml konnte nicht geladen werden."}));
}

}  // namespace
