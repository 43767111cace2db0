// Qualifying-time tables: file format, loading with its messages, saving with free file names,
// reloading after a restore and the take-over of the older single file.
#include "rt/xml.h"
#include "tables_test.h"

namespace {

// Runs the save and load of qualifying-time tables against a folder below the test's data
// directory. Tests fill that folder or the list behind normtabList(), call normtabLoad() or
// normtabSave(), and compare the list, the file names and the texts in fileMessages().
// normtabResetList() stands for a restart: it empties the list, so what a following load brings
// back has to come from the files.
class NormtabFilesTest : public TablesTest {
 protected:
  std::string folder() const { return dataDir() + "listen/normtabelle/"; }
  // Sets the name alone; zFile stays empty, so normtabSave() has to derive a file name from zName.
  static PG_NORMTAB_TAB table(const std::string& name) {
    PG_NORMTAB_TAB t;
    t.zName = name;
    return t;
  }
};

TEST_F(NormtabFilesTest, SavedTableReadsBackAndHasTheFileLayout) {
  PG_NORMTAB_TAB t = table("Kader <A>");
  t.zKurz = "K";
  t.iBezug = 1;
  // The values follow the field order checked further down, iJGvon to iWahr: here value 612,
  // gender 1, 100 m, stroke code 6. The second row holds -3 to show that a sign survives the file.
  t.Werte.push_back({20100101, 20111231, 612, 1, 100, 6, 1});
  t.Werte.push_back({20120101, 20121231, -3, 0, 50, 0, 0});
  normtabList().push_back(t);
  ASSERT_EQ(normtabSave(), 1);
  EXPECT_TRUE(fileMessages().empty());
  // Characters unfit for a file name become "-", while zName keeps them; saving also writes the
  // chosen name back into the list.
  EXPECT_EQ(normtabList()[0].zFile, "Kader -A-.xml");

  std::string data = slurp(folder() + "Kader -A-.xml");
  EXPECT_EQ(data.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>", 0), 0u);
  // The XML declaration is 38 bytes long, so searching from 40 still allows a line break directly
  // after it but none later.
  EXPECT_EQ(data.find("\n", 40), std::string::npos);  // no indentation
  rt::XmlDocument doc;
  ASSERT_TRUE(rt::xmlParse(data, doc));
  const rt::XmlNode* root = rt::xmlRoot(doc);
  EXPECT_EQ(rt::xmlName(root), "quvfile");
  EXPECT_EQ(rt::xmlAttr(root, "type"), "normtabelle");
  // "?" is the fallback for a missing attribute. The test asks only that a version is there, so a
  // new program version does not break it.
  EXPECT_FALSE(rt::xmlAttr(root, "quvversion", "?") == "?");
  // The time differs on each run, so only the length is fixed: 19 characters, as in "2024-03-15
  // 10:20:30".
  EXPECT_EQ(rt::xmlAttr(root, "updated").size(), 19u);
  const rt::XmlNode* body = rt::xmlFirstChild(root);
  std::vector<std::string> names;
  for (const rt::XmlNode* c : rt::xmlChildren(body)) names.push_back(rt::xmlName(c));
  // Comparing vectors pins the order of the elements as well as their names.
  EXPECT_EQ(names, (std::vector<std::string>{"zFile", "zName", "zKurz", "iBezug", "Werte"}));
  names.clear();
  for (const rt::XmlNode* c : rt::xmlChildren(rt::xmlLookup(body, "Werte/element")))
    names.push_back(rt::xmlName(c));
  EXPECT_EQ(names, (std::vector<std::string>{"iJGvon", "iJGbis", "iWert", "iGens", "iDistanz", "iSchwimmart",
                                             "iWahr"}));

  normtabResetList();
  ASSERT_EQ(normtabLoad(), 1);
  ASSERT_EQ(normtabList().size(), 1u);
  const PG_NORMTAB_TAB& r = normtabList()[0];
  EXPECT_EQ(r.zName, "Kader <A>");
  EXPECT_EQ(r.zKurz, "K");
  EXPECT_EQ(r.iBezug, 1);
  ASSERT_EQ(r.Werte.size(), 2u);
  EXPECT_EQ(r.Werte[0].iJGvon, 20100101);
  EXPECT_EQ(r.Werte[0].iWert, 612);
  EXPECT_EQ(r.Werte[0].iSchwimmart, 6);
  EXPECT_EQ(r.Werte[0].iWahr, 1);
  EXPECT_EQ(r.Werte[1].iWert, -3);
}

// A birth year turns into 1 January as the lower bound and 31 December as the upper one: 2010
// gives 2010 * 10000 + 101 = 20100101 and 2010 * 10000 + 1231 = 20101231.
TEST_F(NormtabFilesTest, BirthYearsBecomeDatesAndDatesStay) {
  copyFixture("normtab-years.xml", folder() + "kader.xml");
  ASSERT_EQ(normtabLoad(), 1);
  ASSERT_EQ(normtabList().size(), 1u);
  const PG_NORMTAB_TAB& t = normtabList()[0];
  EXPECT_EQ(t.zFile, "kader.xml");  // the name it was found under, not the one inside
  EXPECT_EQ(t.zName, "Kader 2023");
  ASSERT_EQ(t.Werte.size(), 3u);
  EXPECT_EQ(t.Werte[0].iJGvon, 20100101);
  EXPECT_EQ(t.Werte[0].iJGbis, 20111231);
  EXPECT_EQ(t.Werte[1].iJGvon, 20100101);
  EXPECT_EQ(t.Werte[1].iJGbis, 20121231);
  EXPECT_EQ(t.Werte[2].iJGvon, 0);  // bounds of 0 and below are no years
  EXPECT_EQ(t.Werte[2].iJGbis, -5);
  // Each bound alone: 1 to 9999999 is a year, from 10000000 on a date.
  const std::array<std::int64_t, 3> bounds[] = {
      {1, 10101, 11231}, {2010, 20100101, 20101231}, {9999999, 99999990101, 99999991231},
      {10000000, 10000000, 10000000}, {0, 0, 0}, {-1, -1, -1}};
  for (const auto& [bound, from, to] : bounds) {
    PG_NORMTAB_TAB one;
    // The same number goes into both bounds, so one conversion shows the "from" and the "to" rule
    // side by side.
    one.Werte.push_back({bound, bound, 0, 0, 0, 0, 0});
    normtabConvertYears(one);
    EXPECT_EQ(one.Werte[0].iJGvon, from) << bound;
    EXPECT_EQ(one.Werte[0].iJGbis, to) << bound;
  }
  // Saved as dates, read again unchanged.
  normtabSave();
  // Without emptying the list first, the values checked below could be left over from the first
  // load. 20100101 lies above the year limit, so the second conversion must not touch it.
  normtabResetList();
  normtabLoad();
  EXPECT_EQ(normtabList()[0].Werte[0].iJGvon, 20100101);
  EXPECT_EQ(normtabList()[0].Werte[0].iJGbis, 20111231);
}

// The prefixes a to g fix the reading order and with it the order of the messages. The good file
// sits in the middle, so loading has to go on after a failure and also stay correct when later
// files fail.
TEST_F(NormtabFilesTest, EachBadFileIsReportedByNameAndTheOthersLoad) {
  copyFixture("normtab-broken.xml", folder() + "a-kaputt.xml");
  copyFixture("normtab-other.xml", folder() + "b-fremd.xml");
  copyFixture("normtab-empty.xml", folder() + "c-leer.xml");
  copyFixture("normtab-years.xml", folder() + "d-gut.xml");
  put(folder() + "e-notiz.txt", "keine Tabelle");
  // An empty file and one holding only the byte order mark.
  put(folder() + "f-null.xml", "");
  put(folder() + "g-marke.xml", "\xEF\xBB\xBF");
  // One loaded table is enough for a result of 1; the failures show up in the messages alone.
  ASSERT_EQ(normtabLoad(), 1);
  ASSERT_EQ(normtabList().size(), 1u);
  EXPECT_EQ(normtabList()[0].zFile, "d-gut.xml");
  // Two wordings: "geladen" for the broken, the empty and the mark-only file, "gelesen" for
  // c-leer.xml. b-fremd.xml and the .txt file are passed over without a message.
  EXPECT_EQ(fileMessages(), (std::vector<std::string>{
                                "Die Normtabellen-Datei a-kaputt.xml konnte nicht geladen werden.",
                                "Die Normtabellen-Datei c-leer.xml konnte nicht gelesen werden.",
                                "Die Normtabellen-Datei f-null.xml konnte nicht geladen werden.",
                                "Die Normtabellen-Datei g-marke.xml konnte nicht geladen werden.",
                            }));
  // Saving leaves the files it could not read as they are.
  std::string broken = slurp(folder() + "a-kaputt.xml");
  // Only tables in the list are written, and the unreadable files never got there, so their
  // content must be the same byte for byte.
  normtabSave();
  EXPECT_EQ(slurp(folder() + "a-kaputt.xml"), broken);
  EXPECT_TRUE(rt::fsExists(folder() + "b-fremd.xml"));
}

// A missing folder is the normal state before the first save: loading returns 0 and stays silent
// instead of reporting an error.
TEST_F(NormtabFilesTest, MissingFolderLoadsNothingAndSavingCreatesIt) {
  EXPECT_EQ(normtabLoad(), 0);
  EXPECT_TRUE(normtabList().empty());
  EXPECT_TRUE(fileMessages().empty());
  normtabList().push_back(table("Neu"));
  normtabSave();
  EXPECT_TRUE(fileMessages().empty());
  EXPECT_EQ(files(folder()), (std::vector<std::string>{"Neu.xml"}));
}

TEST_F(NormtabFilesTest, NewTablesGetFreeFileNames) {
  copyFixture("normtab-broken.xml", folder() + "Gleich.xml");  // a file no table owns stays untouched
  std::string broken = slurp(folder() + "Gleich.xml");
  // A long name keeps 200 bytes, cut before a character that would not fit whole.
  const std::string n200(200, 'n'), n199(199, 'n');
  // Names are given in list order, so each row depends on those before it. "Gleich" finds its name
  // taken on disk and gets "-2", the next one "-3". In ".." only the leading dot is replaced,
  // giving "-." plus ".xml". The 201-byte name is cut to 200, collides with its neighbour and gets
  // "-2" after the cut. "ä" takes two bytes: after 199 bytes it is dropped, after 198 it just
  // fits.
  struct Case {
    std::string name;
    std::string file;
  } cases[] = {
      {"Gleich", "Gleich-2.xml"}, {"Gleich", "Gleich-3.xml"}, {"", "Normtabelle.xml"},
      {"", "Normtabelle-2.xml"},  {"a/b:c", "a-b-c.xml"},     {"..", "-..xml"},
      {n200, n200 + ".xml"},      {n200 + "n", n200 + "-2.xml"},
      {n199 + "ä", n199 + ".xml"}, {std::string(198, 'm') + "ä", std::string(198, 'm') + "ä.xml"},
  };
  for (const Case& c : cases) normtabList().push_back(table(c.name));
  normtabSave();
  EXPECT_TRUE(fileMessages().empty());
  for (std::size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(normtabList()[i].zFile, cases[i].file) << i;
  EXPECT_EQ(slurp(folder() + "Gleich.xml"), broken);
  // Every table comes back after a restart, the two of the same name included.
  normtabResetList();
  normtabLoad();
  // A name given twice would make one table overwrite another, and the count would fall short
  // here.
  EXPECT_EQ(normtabList().size(), std::size(cases));
}

// Of two tables with one file name the first in the list keeps it; the other gets a new name from
// its zName, as do those whose zFile is no plain name.
TEST_F(NormtabFilesTest, FileNamesThatAreNoPlainNameOrTakenTwiceAreReplaced) {
  PG_NORMTAB_TAB a = table("A");
  a.zFile = "a.xml";
  PG_NORMTAB_TAB b = table("B");
  b.zFile = "a.xml";  // the same file as A
  PG_NORMTAB_TAB c = table("C");
  c.zFile = "../c.xml";
  PG_NORMTAB_TAB d = table("D");
  d.zFile = "d.txt";  // would not be found again at the next start
  // Beyond the limits of a name: ".xml" alone would be hidden, 256 bytes are more than a folder holds.
  PG_NORMTAB_TAB e = table("E");
  e.zFile = ".xml";
  PG_NORMTAB_TAB g = table("G");
  g.zFile = std::string(252, 'g') + ".xml";
  // The order decides the outcome: A comes before B and therefore keeps "a.xml".
  for (auto* t : {&a, &b, &c, &d, &e, &g}) normtabList().push_back(*t);
  normtabSave();
  const char* replaced[] = {"a.xml", "B.xml", "C.xml", "D.xml", "E.xml", "G.xml"};
  for (std::size_t i = 0; i < std::size(replaced); ++i) EXPECT_EQ(normtabList()[i].zFile, replaced[i]) << i;
  // This is where "../c.xml" would have landed, one level above the table folder.
  EXPECT_FALSE(rt::fsExists(dataDir() + "listen/c.xml"));
  // The expected list is in byte order, capital letters before small ones.
  EXPECT_EQ(files(folder()), (std::vector<std::string>{"B.xml", "C.xml", "D.xml", "E.xml", "G.xml", "a.xml"}));
  // The limits themselves and one byte inside them.
  const std::pair<std::string, bool> names[] = {{".xml", false},
                                                {"a.xml", true},
                                                {std::string(251, 'f') + ".xml", true},
                                                {std::string(252, 'f') + ".xml", false},
                                                {"a.XML", false}};
  // The ending counts as well: a name of 251 + 4 = 255 bytes passes, 256 fails, and "a.XML" fails
  // because the ending must be in small letters.
  for (const auto& [name, plain] : names) EXPECT_EQ(normtabIsPlainFileName(name), plain) << name.size();
}

// A second load must not lose unsaved edits: the changed table and the new one without a file are
// written first, then the list is built anew from the folder.
TEST_F(NormtabFilesTest, LoadingAgainWritesChangesFirstAndDuplicatesNothing) {
  copyFixture("normtab-years.xml", folder() + "kader.xml");
  normtabLoad();
  normtabList()[0].zKurz = "geändert";
  normtabList().push_back(table("Neu"));
  const std::int64_t changes = resDataKeys()["normtab"];
  normtabLoad();                                 // as after a restore
  EXPECT_GT(resDataKeys()["normtab"], changes);  // choosers learn that positions may have moved
  ASSERT_EQ(normtabList().size(), 2u);
  // "Neu.xml" sorts before "kader.xml" because capitals come first, so the edited table has moved
  // from position 0 to 1.
  EXPECT_EQ(normtabList()[0].zFile, "Neu.xml");
  EXPECT_EQ(normtabList()[1].zFile, "kader.xml");
  EXPECT_EQ(normtabList()[1].zKurz, "geändert");
}

// A plain file stands where the folder should be, so no table can be written. The save must go on
// after the first failure and name each table by the file name it would have received.
TEST_F(NormtabFilesTest, UnwritableFolderReportsEveryTable) {
  put(dataDir() + "listen/normtabelle", "eine Datei, kein Ordner");
  normtabList().push_back(table("A"));
  normtabList().push_back(table("B"));
  // The result is 1 although nothing was written, so a caller learns of failures from the
  // messages, not from the return value.
  EXPECT_EQ(normtabSave(), 1);
  EXPECT_EQ(fileMessages(), (std::vector<std::string>{
                                "Die Normtabellen-Datei A.xml konnte nicht gespeichert werden.",
                                "Die Normtabellen-Datei B.xml konnte nicht gespeichert werden.",
                            }));
  EXPECT_EQ(normtabList().size(), 2u);
}

// The older single file named by the obsolete setting: the setting is taken before the settings
// validation removes it, the tables reach their own files at once and the old file stays as ".bak".
class TakeOverTest : public TablesTest {
 protected:
  // Plays a program start with an obsolete setting on disk. The modules must be added before
  // prefsLoad(), because they have to pick up the path before validation drops the key; the hook
  // afterwards opens the table files.
  void startWithSettings(const std::string& key, const std::string& path) {
    prefsStr(key, 1, path);
    ASSERT_EQ(prefsWriteFile(), 1);
    // Forgets the settings in memory, so prefsLoad() must read the path from the file just
    // written.
    prefsReset();
    sysAddModule("normtab");
    sysAddModule("zpunkte");
    prefsLoad();
    EXPECT_EQ(prefsStr(key), "");  // removed by the validation
    sysCallHooks("ExternalFileOpen");
  }
};

TEST_F(TakeOverTest, QualifyingTimeTablesOfTheOldFileMoveIntoTheFolder) {
  std::string old = dataDir() + "alt/leistung.xml";
  copyFixture("leistungstabellen.xml", old);
  startWithSettings("Leistungstabellen-Pfad", old);
  ASSERT_EQ(normtabList().size(), 2u);
  EXPECT_EQ(normtabList()[0].Werte[0].iJGvon, 20080101);
  EXPECT_EQ(normtabList()[0].Werte[0].iJGbis, 20091231);
  EXPECT_EQ(normtabList()[1].iBezug, 1);
  EXPECT_FALSE(rt::fsExists(old));
  // The old file is renamed, not rewritten: the backup equals the fixture byte for byte.
  EXPECT_EQ(slurp(old + ".bak"), slurp(fixture("leistungstabellen.xml")));
  EXPECT_EQ(files(dataDir() + "listen/normtabelle/"),
            (std::vector<std::string>{"Bezirk-2.xml", "Bezirk.xml"}));
  // Tables may be written into their own folder only, not two levels higher in the data directory.
  EXPECT_FALSE(rt::fsExists(dataDir() + "ausbruch.xml"));
  EXPECT_TRUE(fileMessages().empty());

  // The next start reads the folder.
  normtabResetList();
  prefsReset();
  prefsLoad();
  sysCallHooks("ExternalFileOpen");
  ASSERT_EQ(normtabList().size(), 2u);
  // After the first start this table was at position 0. Read from the folder it comes second,
  // since "Bezirk-2.xml" sorts before "Bezirk.xml" ("-" precedes ".").
  EXPECT_EQ(normtabList()[1].Werte[0].iJGvon, 20080101);
}

// When the old file cannot be read it keeps its name, with no ".bak", and the start falls back to
// the tables already in the folder.
TEST_F(TakeOverTest, BrokenOldFileStaysAndTheFolderIsRead) {
  std::string old = dataDir() + "alt/leistung.xml";
  copyFixture("normtab-broken.xml", old);
  copyFixture("normtab-years.xml", dataDir() + "listen/normtabelle/kader.xml");
  startWithSettings("Leistungstabellen-Pfad", old);
  EXPECT_TRUE(rt::fsExists(old));
  ASSERT_EQ(normtabList().size(), 1u);
  EXPECT_EQ(normtabList()[0].zFile, "kader.xml");
}

// The points tables take the same route with a setting, list and folder of their own.
TEST_F(TakeOverTest, PointsTablesOfTheOldFileMoveIntoTheFolder) {
  std::string old = dataDir() + "alt/zeitpunkte.xml";
  copyFixture("zeitpunkte-alt.xml", old);
  startWithSettings("Zeitpunkte-Pfad", old);
  ASSERT_EQ(zpunkteList().size(), 1u);
  EXPECT_EQ(zpunkteList()[0].zName, "WA 2020");
  EXPECT_EQ(zpunkteList()[0].Werte.size(), 1u);
  EXPECT_FALSE(rt::fsExists(old));
  EXPECT_TRUE(rt::fsExists(old + ".bak"));
  EXPECT_EQ(files(dataDir() + "listen/zeitpunkte/"), (std::vector<std::string>{"WA 2020.xml"}));
  // Looks the table up by its iId and calculates with it, which shows that the moved value can be
  // used and not merely counted.
  EXPECT_EQ(zpunkteCalcPoints(zpunkteList()[0].iId, 0, 0, 1, 25, 100, 0, 6000), 1000);
}

}  // namespace
