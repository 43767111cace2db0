// Settings maps, schema validation, the settings file, path placeholders and text templates.
#include <sys/stat.h>

#include <regex>

#include "../common/module_test.h"
#include "app/prefs.h"
#include "app/sys.h"
#include "app_test.h"
#include "rt/date.h"
#include "rt/xml.h"

namespace {

// Runs the settings through their whole life: the schema is defined, values are read from the file
// or set, validation drops or fills them, and saving writes them back. The maps, the schema and
// the loaded templates are program-wide state reached through free functions, so a test calls
// SetUp again where it needs a new program start. Validation needs the schema, so prefsDefine
// comes before prefsValidate wherever load does not do the work. A second fixture builds on the
// first for the text templates, where a custom file overrides a standard one. This string carries
// a value out of a hook that runs in the middle of loading.
std::string seenBackupPfad;

class PrefsTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    seenBackupPfad.clear();
  }
  std::string settingsFile() { return dataDir() + "quv-settings.xml"; }
  // Loads as at start (the main procedure's settings step).
  void load() {
    moduletest::addAll();
    prefsLoad();
  }
  // Only the permission bits are kept, so the result compares directly with 0600. A file that
  // cannot be examined gives -1, which equals no mode.
  static int fileMode(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 0777) : -1;
  }
  // Flattens the messages of the boxes shown under the key "prefs" into one list, in order, so
  // that a test can count them without regard to boxes of other origin.
  std::vector<CapturedMessage> prefsMessages() {
    std::vector<CapturedMessage> out;
    for (auto& s : shown)
      if (s.key == "prefs") out.insert(out.end(), s.messages.begin(), s.messages.end());
    return out;
  }
};

// ---------------------------------------------------------------------------------------------
// Maps and validation

TEST_F(PrefsTest, AccessReadsEmptyUntilSetAndExpandsUnlessRaw) {
  // Reader and writer are one function: with the second argument 1 the third is stored, otherwise
  // the value is read. An unset key reads as "", 0 or 0.0.
  EXPECT_EQ(prefsStr("Programm-Pfad"), "");
  EXPECT_EQ(prefsInt("Exit-Frage"), 0);
  EXPECT_EQ(prefsDbl("x"), 0.0);
  prefsStr("Listen-Pfad", 1, "%ANWENDUNGSDATEN%listen/");
  EXPECT_EQ(prefsStr("Listen-Pfad"), dataDir() + "listen/");
  // The fourth argument 1 returns the text as stored. Without it the placeholder is replaced, so
  // the two reads of one value differ.
  EXPECT_EQ(prefsStr("Listen-Pfad", 0, "", 1), "%ANWENDUNGSDATEN%listen/");
  prefsDbl("x", 1, 2.5);
  EXPECT_EQ(prefsDbl("x"), 2.5);
}

TEST_F(PrefsTest, SchemaHas51LiveAnd20ObsoleteSettings) {
  prefsDefine();
  int live = 0, obsolete = 0;
  // An entry with an empty action is live; one with an action is obsolete. The conditional yields
  // the counter itself, so the increment lands on the chosen one.
  for (auto& [name, item] : prefsSchema()) (item.action.empty() ? live : obsolete)++;
  EXPECT_EQ(live, 51);
  EXPECT_EQ(obsolete, 20);
  const PG_PREFS_ITEM& exportVerhalten = prefsSchema().at("Export-Verhalten");
  // Two extra controls on top of the first make three, so the last name stands at index 2.
  EXPECT_EQ(exportVerhalten.extraControls, 2);
  EXPECT_EQ(exportVerhalten.stateBound, 1);
  EXPECT_EQ(exportVerhalten.controlNames[2], "#OPT_PREFS_GENERALEXPORTNICHTS");
  EXPECT_EQ(prefsSchema().at("Fenster-X").controls[0], -65535);
  // A control registered before the schema is filled gets its number.
  sysRegister("#STR_PREFS_PATHSET", 200);
  // Control numbers are looked up while the schema is filled, so it has to be filled again after
  // the registration for the 200 to arrive.
  prefsDefine();
  EXPECT_EQ(prefsSchema().at("Einstellungsdatei-Pfad").controls[0], 200);
}

TEST_F(PrefsTest, ValidationFillsDefaultsAndKeepsZeroWhereTheDefaultIsZero) {
  prefsDefine();
  // An empty text counts as no value and becomes "Segoe UI" below, while the empty
  // "Druck-Header-Mitte" stays empty.
  prefsStr("Font-Schriftart", 1, "");
  prefsInt("Exit-Frage", 1, 0);
  prefsInt("Export-Verhalten", 1, 2);
  prefsStr("Druck-Header-Mitte", 1, "");
  prefsValidate();
  EXPECT_EQ(prefsInt("Font-Hoehe"), 9);
  EXPECT_EQ(prefsStr("Font-Schriftart"), "Segoe UI");
  EXPECT_EQ(prefsInt("Exit-Frage"), 0);
  EXPECT_EQ(prefsInt("Export-Verhalten"), 2);
  EXPECT_EQ(prefsStr("Druck-Header-Mitte"), "");
  // After validation each of the 51 live settings has a value in the text or the integer map,
  // including those not set here, such as "Font-Hoehe" with 9.
  EXPECT_EQ(prefsNames("str").size() + prefsNames("int").size(), 51u);
  // An emptied path comes back as its default at the next validation.
  prefsStr("Listen-Pfad", 1, "");
  prefsValidate();
  // Read raw to show that the default comes back with its placeholder, not as an expanded path.
  EXPECT_EQ(prefsStr("Listen-Pfad", 0, "", 1), "%ANWENDUNGSDATEN%listen/");
}

// A stored 0 is no value where the default is not 0: "Font-Hoehe" 0 becomes 9, read from the
// file as well as set while the program runs; where the default is 0, 0 and other values stay.
TEST_F(PrefsTest, ZeroIntegerTakesTheDefaultUnlessTheDefaultIsZero) {
  struct Case {
    const char* name;
    std::int64_t stored;
    std::int64_t expected;
  };
  const Case cases[] = {
      {"Font-Hoehe", 0, 9}, {"Font-Hoehe", 14, 14}, {"Exit-Frage", 0, 0}, {"Export-Verhalten", 2, 2}};
  // The first half takes the rule through the file: the stored 0 for "Font-Hoehe" has to pass
  // parsing and validation before it becomes 9.
  ASSERT_TRUE(rt::fsWriteFileAtomic(
      settingsFile(),
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><quvfile type=\"settings\"><string><map/></string>"
      "<integer><map><element key=\"Font-Hoehe\">0</element><element key=\"Exit-Frage\">0</element>"
      "<element key=\"Export-Verhalten\">2</element></map></integer><double><map/></double></quvfile>"));
  load();
  EXPECT_TRUE(shown.empty());
  EXPECT_EQ(prefsInt("Font-Hoehe"), 9);
  EXPECT_EQ(prefsInt("Exit-Frage"), 0);
  EXPECT_EQ(prefsInt("Export-Verhalten"), 2);

  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " = " + std::to_string(c.stored));
    prefsInt(c.name, 1, c.stored);
    prefsValidate();
    EXPECT_EQ(prefsInt(c.name), c.expected);
    // Saved while the program runs (the settings page's "OK"), the file holds the default too.
    prefsInt(c.name, 1, c.stored);
    ASSERT_EQ(prefsSaveFile(), 1);
    rt::XmlDocument doc;
    ASSERT_TRUE(rt::xmlParse(slurp(settingsFile()), doc));
    // Compared as text because the file holds numbers that way: a stored 0 for "Font-Hoehe" must
    // read "9", a stored 14 "14".
    EXPECT_EQ(rt::xmlText(rt::xmlFindByAttr(rt::xmlRoot(doc), "key", c.name)), std::to_string(c.expected));
  }
}

TEST_F(PrefsTest, ValidationDropsObsoleteUnknownAndWronglyTypedKeys) {
  prefsDefine();
  prefsStr("Backup-Pfad", 1, "x");
  prefsStr("Exit-Frage", 1, "1");  // text where the schema says integer
  prefsInt("Portal-Login", 1, 1);  // run-time value, no schema entry
  // The name is in the schema, but as an integer, so the copy in the double map has to go.
  prefsDbl("Font-Hoehe", 1, 3.0);
  prefsValidate();
  EXPECT_EQ(prefsStr("Backup-Pfad", 0, "", 1), "");
  auto strNames = prefsNames("str");
  // Looks at the names, not at the value: reading an absent text gives "" as well and would not
  // show whether the key is gone.
  EXPECT_EQ(std::count(strNames.begin(), strNames.end(), "Exit-Frage"), 0);
  EXPECT_EQ(prefsInt("Exit-Frage"), 0);
  EXPECT_EQ(prefsInt("Portal-Login"), 0);
  EXPECT_TRUE(prefsNames("dbl").empty());
  EXPECT_EQ(prefsSchema().count("Backup-Pfad"), 0u);  // gone after the first validation
  // The schema began with 71 entries; the first validation used up the 20 obsolete ones and
  // removed them.
  EXPECT_EQ(prefsSchema().size(), 51u);
}

TEST_F(PrefsTest, RunTimeValuesLiveUntilTheNextValidation) {
  prefsDefine();
  prefsValidate();
  // Set after validation, so nothing has dropped it yet when the next line reads it.
  prefsInt("Portal-Login", 1, 1);
  EXPECT_EQ(prefsInt("Portal-Login"), 1);
  prefsSave();
  EXPECT_EQ(slurp(settingsFile()).find("Portal-Login"), std::string::npos);
}

// Saving while the program runs writes only the settings of the schema; the run-time values stay
// in memory for the rest of the run.
TEST_F(PrefsTest, SavingDuringTheRunKeepsRunTimeValuesOutOfTheFile) {
  load();
  prefsInt("Portal-Login", 1, 1);
  // Together with the integer above and the obsolete path below, this covers three kinds of key
  // that must stay out of the file: a run-time number, a run-time text and a setting no longer in
  // the schema.
  prefsStr("Update-Pfad-Lokal", 1, dataDir() + "update/quv-update.zip");
  prefsStr("Backup-Pfad", 1, "C:\\Sicherung\\");  // obsolete, set again by an old caller
  prefsStr("Listen-Pfad", 1, "");
  ASSERT_EQ(prefsSaveFile(), 1);
  std::string data = slurp(settingsFile());
  for (const char* name : {"Portal-Login", "Update-Pfad-Lokal", "Backup-Pfad"})
    EXPECT_EQ(data.find(name), std::string::npos) << name;
  // The emptied path is written as its default although memory keeps the empty text, as the raw
  // read further down shows. Saving corrects what goes into the file, not the map itself.
  EXPECT_NE(data.find("<element key=\"Listen-Pfad\">%ANWENDUNGSDATEN%listen/</element>"), std::string::npos);
  EXPECT_EQ(prefsInt("Portal-Login"), 1);
  EXPECT_EQ(prefsStr("Update-Pfad-Lokal"), dataDir() + "update/quv-update.zip");
  EXPECT_EQ(prefsStr("Listen-Pfad", 0, "", 1), "");  // memory as set until the end of the run
  EXPECT_EQ(prefsSchema().size(), 51u);
}

TEST_F(PrefsTest, DeleteAndRename) {
  prefsStr("a", 1, "text");
  prefsDbl("a", 1, 1.5);
  // The same key lives in the text and the double map independently, so deleting one must leave
  // the other.
  prefsDelete("dbl", "a");
  EXPECT_EQ(prefsDbl("a"), 0.0);
  EXPECT_EQ(prefsStr("a"), "text");
  // An unknown map name is ignored and touches no map.
  prefsDelete("xyz", "a");
  EXPECT_EQ(prefsStr("a"), "text");
  prefsRename("str", "a", "b");
  EXPECT_EQ(prefsStr("b"), "text");
  EXPECT_TRUE(prefsNames("str") == std::vector<std::string>{"b"});
  // Renaming a key that does not exist still creates the new name, with the value 0.
  prefsRename("int", "fehlt", "neu");
  EXPECT_EQ(prefsNames("int"), std::vector<std::string>{"neu"});
  EXPECT_EQ(prefsInt("neu"), 0);
}

TEST_F(PrefsTest, MoveActionCarriesTheValueOver) {
  prefsDefine();
  prefsValidate();
  // The schema of this system has no move; the rule works for any entry that has one.
  const_cast<PG_PREFS_ITEM&>(prefsSchema().at("Font-Hoehe")).action = "move|Namensformat";
  // "Namensformat" already has its default from the first validation, so the 3 arriving there
  // shows that a move overwrites an existing value.
  prefsInt("Font-Hoehe", 1, 3);
  prefsValidate();
  EXPECT_EQ(prefsSchema().count("Font-Hoehe"), 0u);
  EXPECT_EQ(prefsInt("Namensformat"), 3);
  // One integer setting fewer than the usual 21, since the moved entry leaves both the schema and
  // the map.
  EXPECT_EQ(prefsNames("int").size(), 20u);
}

// ---------------------------------------------------------------------------------------------
// Settings file

TEST_F(PrefsTest, FirstStartWritesThe51LiveSettingsPrivately) {
  moduletest::addAll();
  moduletest::add("prefs", {{SysEvent::ExternalFileOpen, &prefsHookExternalFileOpen},
                            {SysEvent::ExternalFileSave, &prefsHookExternalFileSave}});
  // Pins the date in the "updated" attribute. The time still comes from the clock, so the pattern
  // below fixes the day and accepts any digits for the time.
  rt::dateSetToday(20240727);
  sysExternalFiles(6);
  EXPECT_TRUE(shown.empty());
  EXPECT_TRUE(added.empty());
  EXPECT_EQ(prefsInt("Font-Hoehe"), 9);
  sysExternalFiles(7);
  EXPECT_TRUE(shown.empty());

  std::string data = slurp(settingsFile());
  ASSERT_FALSE(data.empty());
  EXPECT_EQ(fileMode(settingsFile()), 0600);
  // Searching backwards from position 0 can only match at the very start, so a result of 0 means
  // that the file begins with this text.
  EXPECT_EQ(
      data.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<quvfile type=\"settings\" quvversion=\"" +
                     sysVersion() + "\" updated=\"",
                 0),
      0u);
  EXPECT_NE(data.find("\r\n  <string>\r\n    <map>\r\n      <element key="), std::string::npos);
  // The first line feed must be the one of the first CR LF pair, so no bare line feed comes before
  // it.
  EXPECT_EQ(data.find('\n', 0), data.find("\r\n", 0) + 1);
  rt::XmlDocument doc;
  ASSERT_TRUE(rt::xmlParse(data, doc));
  rt::XmlNode* root = rt::xmlRoot(doc);
  EXPECT_EQ(rt::xmlName(root), "quvfile");
  EXPECT_EQ(rt::xmlAttr(root, "type"), "settings");
  EXPECT_TRUE(std::regex_match(rt::xmlAttr(root, "updated"), std::regex(R"(2024-07-27;\d\d:\d\d:\d\d)")));
  std::vector<rt::XmlNode*> blocks = rt::xmlChildren(root);
  // The order of the three blocks is part of the format, because reading takes them by position
  // and not by name.
  ASSERT_EQ(blocks.size(), 3u);
  EXPECT_EQ(rt::xmlName(blocks[0]), "string");
  EXPECT_EQ(rt::xmlName(blocks[1]), "integer");
  EXPECT_EQ(rt::xmlName(blocks[2]), "double");
  auto strEls = rt::xmlChildren(rt::xmlFirstChild(blocks[0], "map"), "element");
  auto intEls = rt::xmlChildren(rt::xmlFirstChild(blocks[1], "map"), "element");
  // 30 texts and 21 integers make up the 51 live settings. The double block is still written, with
  // an empty map, as reading reports a file that lacks it.
  EXPECT_EQ(strEls.size(), 30u);
  EXPECT_EQ(intEls.size(), 21u);
  EXPECT_EQ(rt::xmlChildCount(rt::xmlFirstChild(blocks[2], "map")), 0u);
  rt::XmlNode* listen = rt::xmlFindByAttr(root, "key", "Listen-Pfad");
  ASSERT_NE(listen, nullptr);
  // The file keeps the placeholder, so the stored path goes on following the data directory.
  EXPECT_EQ(rt::xmlText(listen), "%ANWENDUNGSDATEN%listen/");
  EXPECT_EQ(rt::xmlText(rt::xmlFindByAttr(root, "key", "Font-Hoehe")), "9");
  // The custom templates are not written: no standard file was loaded.
  EXPECT_FALSE(rt::fsExists(dataDir() + "quv-texts-custom.xml"));
}

TEST_F(PrefsTest, MixedFileValidatesAsDocumented) {
  fixture("settings-mixed.xml", "quv-settings.xml");
  static const char* kHookName = "dbconfigHookBeforePrefsValidation()";
  // Registered before loading, because the hook runs between reading and validation, the last
  // moment at which the obsolete path can be seen. The lambda captures nothing, so the plus sign
  // can turn it into a plain function pointer; that is why it reports through the global string.
  sysRegisterProc(
      kHookName, +[] { seenBackupPfad = prefsStr("Backup-Pfad", 0, "", 1); });
  load();
  EXPECT_TRUE(shown.empty());
  EXPECT_EQ(seenBackupPfad, "C:\\Sicherung\\");  // still there for the takeover
  EXPECT_EQ(prefsStr("Backup-Pfad", 0, "", 1), "");
  EXPECT_EQ(prefsInt("Backup-Maximal"), 0);
  EXPECT_EQ(prefsStr("Font-Schriftart"), "Segoe UI");
  EXPECT_EQ(prefsInt("Exit-Frage"), 0);  // the text one was dropped, the integer one made anew
  EXPECT_EQ(prefsStr("Unbekannt-Text"), "");
  EXPECT_EQ(prefsInt("Unbekannt-Zahl"), 0);
  EXPECT_EQ(prefsInt("Export-Verhalten"), 2);
  EXPECT_EQ(prefsInt("Namensformat"), 3);
  EXPECT_EQ(prefsStr("Portal-Passwort"), "geheim");
  EXPECT_EQ(prefsStr("Druck-Header-Mitte"), "Verein B");  // a repeated key keeps the last value
  EXPECT_EQ(prefsStr("Listen-Pfad"), dataDir() + "meine-listen/");
  EXPECT_TRUE(prefsNames("dbl").empty());
  // Whatever the file contained, validation leaves the full set of live settings: 30 texts and 21
  // integers.
  EXPECT_EQ(prefsNames("str").size(), 30u);
  EXPECT_EQ(prefsNames("int").size(), 21u);

  prefsSave();
  std::string data = slurp(settingsFile());
  // Checked in the saved file too, so that dropped keys do not come back at the next start.
  EXPECT_EQ(data.find("Backup-Pfad"), std::string::npos);
  EXPECT_EQ(data.find("Unbekannt"), std::string::npos);
  EXPECT_EQ(data.find("Gleitkomma"), std::string::npos);
  EXPECT_NE(data.find("<element key=\"Portal-Passwort\">geheim</element>"), std::string::npos);
  EXPECT_EQ(fileMode(settingsFile()), 0600);
}

TEST_F(PrefsTest, WrongEnvelopeTypeIsRefusedAndTheProgramRunsOnDefaults) {
  fixture("settings-wrongtype.xml", "quv-settings.xml");
  load();
  // The refusal shows a single box with a single message, and loading then goes on to fill the
  // defaults.
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].heading, "Einstellungen");
  EXPECT_EQ(shown[0].key, "prefs");
  ASSERT_EQ(shown[0].messages.size(), 1u);
  EXPECT_EQ(
      shown[0].messages[0].text,
      "Der Typ der einzulesenden Datei ist inkompatibel mit dem erwarteten Typ einer Einstellungsdatei.");
  EXPECT_EQ(shown[0].messages[0].kind, 2);
  EXPECT_EQ(prefsInt("Font-Hoehe"), 9);
  // Overwritten at the end.
  prefsSave();
  rt::XmlDocument doc;
  // Saving does not spare the refused file: it now carries the proper type and will be accepted at
  // the next start.
  ASSERT_TRUE(rt::xmlParseFile(settingsFile(), doc));
  EXPECT_EQ(rt::xmlAttr(rt::xmlRoot(doc), "type"), "settings");
}

TEST_F(PrefsTest, BlocksAreTakenByPosition) {
  // With the blocks exchanged, the integers land in the text map, where validation finds them
  // wrongly typed. They are dropped without a message and 9 is filled in.
  fixture("settings-swapped.xml", "quv-settings.xml");
  load();
  EXPECT_TRUE(shown.empty());
  EXPECT_EQ(prefsInt("Font-Hoehe"), 9);  // read into the text map, then dropped
  EXPECT_EQ(prefsInt("Exit-Frage"), 0);
  EXPECT_EQ(prefsStr("Font-Schriftart"), "Segoe UI");
}

TEST_F(PrefsTest, MissingBlockAndBrokenFileAreReported) {
  struct Case {
    const char* file;
    const char* font;
  };
  // In the first file the text block comes before the gap, so "Arial" has already been taken over
  // when the error is noticed. From the broken file no font arrives, and the default applies.
  const Case cases[] = {{"settings-nodouble.xml", "Arial"}, {"settings-broken.xml", "Segoe UI"}};
  for (const Case& c : cases) {
    // Called by hand so that the second file starts afresh; the message of the first would
    // otherwise raise the count to 2.
    SetUp();
    fixture(c.file, "quv-settings.xml");
    load();
    ASSERT_EQ(prefsMessages().size(), 1u) << c.file;
    EXPECT_EQ(prefsMessages()[0].text, "Beim Lesen der Einstellungsdatei trat ein Fehler auf.");
    EXPECT_EQ(prefsStr("Font-Schriftart"), c.font) << c.file;  // blocks read before keep their values
  }
}

TEST_F(PrefsTest, EmptyFileIsNoError) {
  // Zero bytes are not well-formed XML either, yet this must not be reported like the broken file
  // above.
  ASSERT_TRUE(rt::fsWriteFileAtomic(settingsFile(), ""));
  load();
  EXPECT_TRUE(shown.empty());
  EXPECT_EQ(prefsInt("Font-Hoehe"), 9);
}

TEST_F(PrefsTest, ChangedSettingsPathStillWritesTheFixedFile) {
  load();
  prefsStr("Einstellungsdatei-Pfad", 1, "%ANWENDUNGSDATEN%anderswo.xml");
  prefsInt("Namensformat", 1, 4);
  prefsSave();
  EXPECT_TRUE(shown.empty());
  EXPECT_EQ(fileMode(dataDir() + "anderswo.xml"), 0600);
  // Saving writes twice, to the path in the setting and to the fixed place, with the same content.
  // The copy at the fixed place is needed because the next start cannot know the changed path
  // before it has read a file.
  EXPECT_EQ(slurp(dataDir() + "anderswo.xml"), slurp(settingsFile()));
  // The next start reads the fixed file and keeps the change.
  SetUp();
  load();
  EXPECT_EQ(prefsInt("Namensformat"), 4);
  EXPECT_EQ(prefsStr("Einstellungsdatei-Pfad"), dataDir() + "anderswo.xml");
}

TEST_F(PrefsTest, UnwritableSettingsPathIsReportedButTheFixedFileIsWritten) {
  load();
  // The directory "fehlt" does not exist, so this write fails while the one to the fixed place
  // must still go through.
  prefsStr("Einstellungsdatei-Pfad", 1, "%ANWENDUNGSDATEN%fehlt/quv-settings.xml");
  prefsInt("Namensformat", 1, 2);
  prefsSave();
  ASSERT_EQ(prefsMessages().size(), 1u);
  EXPECT_EQ(prefsMessages()[0].text, "Die Einstellungsdatei konnte nicht gespeichert werden.");
  EXPECT_NE(slurp(settingsFile()).find("<element key=\"Namensformat\">2</element>"), std::string::npos);
}

TEST_F(PrefsTest, WritingReplacesTheFileWithoutLeftovers) {
  load();
  // Old content and, with the next call, a wider mode are put in place first. The 0600 below
  // therefore has to come from the writer and is not inherited from the file being replaced.
  ASSERT_TRUE(rt::fsWriteFileAtomic(settingsFile(), "alt"));
  ::chmod(settingsFile().c_str(), 0644);
  EXPECT_EQ(prefsWriteFile(), 1);
  EXPECT_EQ(fileMode(settingsFile()), 0600);
  EXPECT_NE(slurp(settingsFile()), "alt");
  // Looks through the whole data directory, since a temporary file would lie beside its target
  // under another name.
  for (auto& e : rt::fsList(dataDir())) EXPECT_EQ(e.name.find(".tmp"), std::string::npos) << e.name;
}

TEST_F(PrefsTest, WindowGeometryComesFromTheWindowLayer) {
  load();
  // The source fills the structure and returns true to say that it has values. Saving asks it and
  // stores the numbers as settings: the third, 800, becomes "Fenster-W" and the last, 560,
  // "Fenster-Hi".
  prefsSetGeometrySource([](PrefsWindowGeometry& g) {
    g = {10, 20, 800, 600, 790, 560};
    return true;
  });
  prefsSave();
  // The source is held outside the fixture, so it is taken out again before it can supply these
  // numbers to a later save.
  prefsSetGeometrySource({});
  EXPECT_EQ(prefsInt("Fenster-X"), 10);
  EXPECT_EQ(prefsInt("Fenster-Hi"), 560);
  EXPECT_NE(slurp(settingsFile()).find("<element key=\"Fenster-W\">800</element>"), std::string::npos);
}

// ---------------------------------------------------------------------------------------------
// Placeholders

TEST_F(PrefsTest, ExpandPath) {
  // Fixes the day that "%DRUCKDATUM%" prints: 20240727 becomes 27.07.2024.
  rt::dateSetToday(20240727);
  EXPECT_EQ(prefsExpandPath("%ANWENDUNGSDATEN%quv-texts.xml"), dataDir() + "quv-texts.xml");
  // Backslashes become slashes once a path placeholder has been replaced; the text without a
  // placeholder on the next line keeps its own.
  EXPECT_EQ(prefsExpandPath("%ANWENDUNGSDATEN%listen\\"), dataDir() + "listen/");
  EXPECT_EQ(prefsExpandPath("keine Platzhalter \\ hier"), "keine Platzhalter \\ hier");
  // Placeholder names are matched by case, so the lower-case form stays as ordinary text.
  EXPECT_EQ(prefsExpandPath("%anwendungsdaten%x"), "%anwendungsdaten%x");
  EXPECT_EQ(prefsExpandPath("Druckdatum: %DRUCKDATUM%"), "Druckdatum: 27.07.2024");
  EXPECT_EQ(prefsExpandPath("%PROGRAMM%"), "QUV " + sysVersion());
  EXPECT_EQ(prefsExpandPath("%PROGRAMMPFAD%"), rt::sysProgramDir());
  // Two occurrences in one text, to show that replacement does not stop after the first.
  EXPECT_EQ(prefsExpandPath("%TEMPVERZEICHNIS%a%TEMPVERZEICHNIS%"),
            rt::sysTempDir() + "a" + rt::sysTempDir());
  EXPECT_EQ(prefsExpandPath("%BENUTZERVERZEICHNIS%"), rt::sysHomeDir());
}

// ---------------------------------------------------------------------------------------------
// Text templates

class TextsTest : public PrefsTest {
 protected:
  // These tests do not go through load, so the schema and the default values have to be put in
  // place here before templates are read or written.
  void SetUp() override {
    PrefsTest::SetUp();
    prefsDefine();
    prefsValidate();
  }
};

TEST_F(TextsTest, CustomTemplateOverridesTheStandardOneByName) {
  fixture("quv-texts.xml");
  fixture("quv-texts-custom.xml");
  // Kept for the comparison after writing, which must leave this file as it was, byte for byte.
  std::string standard = slurp(dataDir() + "quv-texts.xml");
  prefsReadTexts();
  ASSERT_EQ(prefsTexts().size(), 4u);
  EXPECT_EQ(prefsText("Vereinsmeldung-Mail-Betreff"), "Unsere Meldung");
  // An override takes the place of the standard template: index 0 keeps its position but carries
  // the custom description and the mark iCustom 1.
  EXPECT_EQ(prefsTexts()[0].zDesc, "Eigener Betreff");
  EXPECT_EQ(prefsTexts()[0].iCustom, 1);
  EXPECT_EQ(prefsText("Vereinsmeldung-Mail-Text"), "Hallo,\nanbei unsere Meldung.");
  EXPECT_EQ(prefsTexts()[1].iCustom, 0);
  // Two templates of one name: lookups and overrides reach the first.
  EXPECT_EQ(prefsText("Disq-0101-000001"), "Frühstart (Reaktion)");
  EXPECT_EQ(prefsTexts()[3].zContent, "zweiter Eintrag");
  // Template names are matched by case; a name that is not found gives an empty text.
  EXPECT_EQ(prefsText("vereinsmeldung-mail-betreff"), "");
  EXPECT_EQ(prefsText("Gibt-es-nicht"), "");

  EXPECT_EQ(prefsWriteTexts(), 1);
  EXPECT_EQ(slurp(dataDir() + "quv-texts.xml"), standard);  // the standard file is never written
  rt::XmlDocument doc;
  ASSERT_TRUE(rt::xmlParseFile(dataDir() + "quv-texts-custom.xml", doc));
  rt::XmlNode* root = rt::xmlRoot(doc);
  EXPECT_EQ(rt::xmlAttr(root, "type"), "texts-custom");
  EXPECT_EQ(rt::xmlAttr(root, "quvversion"), sysVersion());
  std::vector<std::string> names;
  for (rt::XmlNode* el : rt::xmlChildren(rt::xmlFirstChild(root, "list"), "element"))
    names.push_back(rt::xmlText(rt::xmlFirstChild(el, "zName")));
  // Of the four templates in memory only the two overridden ones are written, so the custom file
  // does not grow into a copy of the standard file.
  EXPECT_EQ(names, (std::vector<std::string>{"Vereinsmeldung-Mail-Betreff", "Disq-0101-000001"}));
  EXPECT_EQ(slurp(dataDir() + "quv-texts-custom.xml").find("\n  <"), std::string::npos);  // not indented
}

TEST_F(TextsTest, ShippedStandardFileIsInstalledOnlyWhereNoneIsYet) {
  // The file the program ships: every licence text of the about page is in it.
  const std::string shipped = std::string(QUV_TEST_DATA) + "/../../data/";
  ASSERT_EQ(prefsInstallStandardTexts(shipped), 1);
  prefsReadTexts();
  // Each component name is the tail of a template name, for example "Info-Lizenz-Qt". A component
  // missing from the shipped file would give an empty text.
  for (const char* component :
       {"Qt", "SQLite", "expat XML parser", "PCRE2 regular expression library", "libarchive", "libharu"})
    EXPECT_NE(prefsText(std::string("Info-Lizenz-") + component), "") << component;
  // An existing standard file is left alone.
  rt::fsWriteFileAtomic(dataDir() + "quv-texts.xml", "eigene Datei");
  EXPECT_EQ(prefsInstallStandardTexts(shipped), 0);
  EXPECT_EQ(slurp(dataDir() + "quv-texts.xml"), "eigene Datei");
  EXPECT_EQ(prefsInstallStandardTexts(dataDir() + "leer/"), 0);
}

TEST_F(TextsTest, ChangedTemplateIsWrittenAndReadBack) {
  fixture("quv-texts.xml");
  prefsReadTexts();
  // The line break, the ampersand and the angle brackets have to survive escaping on writing and
  // parsing on reading.
  prefsTexts()[1].zContent = "Neuer Text\nZeile 2 & <mehr>";
  // The mark decides what is written; without it the changed text would be left out of the custom
  // file.
  prefsTexts()[1].iCustom = 1;
  ASSERT_EQ(prefsWriteTexts(), 1);
  // Empties memory so that the new text can only come back from disk. Schema and defaults then
  // have to be set up again, as in SetUp.
  prefsReset();
  prefsDefine();
  prefsValidate();
  prefsReadTexts();
  EXPECT_EQ(prefsText("Vereinsmeldung-Mail-Text"), "Neuer Text\nZeile 2 & <mehr>");
  EXPECT_EQ(prefsText("Vereinsmeldung-Mail-Betreff"), "Meldung {{VEREIN}}");
}

TEST_F(TextsTest, CustomFileOfTypeTextsIsIgnored) {
  fixture("quv-texts.xml");
  // The copy keeps the envelope type of a standard file, whereas a custom file is written with the
  // type "texts-custom".
  fixture("quv-texts.xml", "quv-texts-custom.xml");
  std::string text = slurp(dataDir() + "quv-texts-custom.xml");
  size_t pos = text.find("<zContent>Meldung {{VEREIN}}");
  text.replace(pos, 29, "<zContent>Andere Meldung");
  ASSERT_TRUE(rt::fsWriteFileAtomic(dataDir() + "quv-texts-custom.xml", text));
  prefsReadTexts();
  EXPECT_EQ(prefsText("Vereinsmeldung-Mail-Betreff"), "Meldung {{VEREIN}}");
  for (auto& t : prefsTexts()) EXPECT_EQ(t.iCustom, 0);
}

TEST_F(TextsTest, FailedStandardFileLeavesTheCustomFileUntouched) {
  fixture("quv-texts-custom.xml");
  std::string custom = slurp(dataDir() + "quv-texts-custom.xml");
  prefsReadTexts();  // no standard file
  EXPECT_TRUE(prefsTexts().empty());
  EXPECT_EQ(prefsText("Vereinsmeldung-Mail-Betreff"), "");
  // Nothing was loaded, so writing now would replace the user's own templates with an empty list.
  // The 0 says that the write was refused, and the file must still match the copy taken before.
  EXPECT_EQ(prefsWriteTexts(), 0);
  EXPECT_EQ(slurp(dataDir() + "quv-texts-custom.xml"), custom);
  // Also with a standard file of the wrong type.
  fixture("quv-texts-custom.xml", "quv-texts.xml");
  prefsReadTexts();
  EXPECT_EQ(prefsWriteTexts(), 0);
  EXPECT_EQ(slurp(dataDir() + "quv-texts-custom.xml"), custom);
}

TEST_F(TextsTest, HooksReadAndWriteThroughTheDispatcher) {
  moduletest::addAll();
  moduletest::add("prefs", {{SysEvent::ExternalFileOpen, &prefsHookExternalFileOpen},
                            {SysEvent::ExternalFileSave, &prefsHookExternalFileSave}});
  fixture("quv-texts.xml");
  fixture("quv-texts-custom.xml");
  sysCallHooks("ExternalFileOpen");
  EXPECT_EQ(prefsText("Vereinsmeldung-Mail-Betreff"), "Unsere Meldung");
  // Removed so that its return can only be the work of the save hook; the override is still in
  // memory from the read above.
  rt::fsDelete(dataDir() + "quv-texts-custom.xml");
  sysCallHooks("ExternalFileSave");
  EXPECT_TRUE(rt::fsExists(dataDir() + "quv-texts-custom.xml"));
}

}  // namespace
