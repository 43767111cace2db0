// Page "Wettkampfdefinition importieren" in the real main window: reading a definition into the
// preview and tree, the details, the unknown-stroke assignment, the protocol panel's answers, bad
// files, the pool chooser, the links and the take-over into the competition database.
#include "app/log.h"
#include "app/misc.h"
#include "rt/sys.h"
#include "swim/conv.h"
#include "meet/wkverimp.h"
#include "meet/wkverimp_page.h"
#include "meet_page_test.h"

namespace {

// A "Wettkampfdefinitionsliste" (version 7): session 1 with competitions 1 and the relay 5,
// session 2 (after the previous one) with competition 7 of an unknown stroke.
std::string definition(const std::string& web = "https://example.org/pokal", const std::string& extra = "") {
  // The counts of this text are relied on by the tests: two sessions, three competitions, four
  // rankings and two qualifying times. Text passed as extra lands just before DATEIENDE and has to
  // bring its own line end, or it would run into that last line.
  return "FORMAT:Wettkampfdefinitionsliste;7;\r\n"
         "ERZEUGER:Testprogramm;1.0;test@example.org;\r\n"
         "VERANSTALTUNG:Sommerpokal;Kiel;25;AUTOMATISCH;\r\n"
         "VERANSTALTUNGSORT:Hallenbad Nord;Hafen 1;24103;Kiel;GER;;;;\r\n"
         "AUSSCHREIBUNGIMNETZ:" + web + ";\r\n"
         "VERANSTALTER:SV Nord;\r\n"
         "AUSRICHTER:Berg, Hans;Hans Berg;Weg 2;24104;Kiel;GER;0431 3;;hans@example.org;\r\n"
         "MELDEADRESSE:Meier, Anna;Hafen 1;24103;Kiel;GER;0431 1;0431 2;anna@example.org;\r\n"
         "MELDESCHLUSS:20.05.2024;18:00;\r\n"
         "ABSCHNITT:1;01.06.2024;08:00;08:30;09:00;N;\r\n"
         "ABSCHNITT:2;02.06.2024;;;10:00;J;\r\n"
         "WETTKAMPF:1;V;1;;100;F;GL;W;SW;;;\r\n"
         "WETTKAMPF:5;E;1;4;50;F;GL;X;SW;;;\r\n"
         "WETTKAMPF:7;V;2;1;100;X;GL;M;SW;;;\r\n"
         "WERTUNG:1;V;1;JG;2010;2012;;Jahrgang 2010-2012;\r\n"
         "WERTUNG:5;E;2;AK;25;29;;AK 25;\r\n"
         "WERTUNG:7;V;3;JG;2008;2009;;Jahrgang 2008-2009;\r\n"
         "WERTUNG:7;V;4;AK;B;A;;Jugend B-A;\r\n"
         "PFLICHTZEIT:1;V;JG;2010;2012;00:01:20,50;;\r\n"
         "PFLICHTZEIT:7;V;JG;2008;2009;00:01:30,00;;\r\n"
         "MELDEGELD:Wkmeldegeld;4,50;5;\r\n" +
         extra + "DATEIENDE\r\n";
}

// The definition read and its protocol are reached through global functions, not through the
// fixture, so they would carry over from one test to the next. Both ends of a test therefore clear
// them.
class WkverimpPageTest : public MeetPageTest {
 protected:
  void SetUp() override {
    MeetPageTest::SetUp();
    // The test's own data folder: page tests run in parallel processes.
    dir = rt::sysDataDir() + "definition/";
    // A run that broke off skips TearDown, so its files may still lie here and are removed before
    // the folder is made anew.
    rt::fsDeleteTree(dir);
    ASSERT_TRUE(rt::fsMakeDirs(dir));
    wkverimpClear(wkverimpDefinition());
    logRegistry(2, kWkverimpProtocol);
  }
  void TearDown() override {
    // The last test installs a hook that captures its local variables by reference. It has to be
    // gone before another test opens a file requester.
    rt::guiSetRequesterHook({});
    wkverimpClear(wkverimpDefinition());
    logRegistry(2, kWkverimpProtocol);
    rt::fsDeleteTree(dir);
    MeetPageTest::TearDown();
  }
  void addPageModules() override {
    for (const char* m : {"dlg", "log", "wkverimp"}) addModule(m);
  }

  // A failed ASSERT leaves only the function it stands in. After a failure here, or in decide and
  // readDefinition, the calling test still runs on, so the first failure reported is the one to
  // look at.
  static void open() {
    menu(47);
    ASSERT_EQ(uiContainerStack(3), id("#CON_WKVERIMP"));
  }
  // EXPECT instead of ASSERT, because ASSERT cannot be used in a function that returns a value.
  // The full path comes back even if writing failed.
  std::string write(const std::string& name, const std::string& content) {
    EXPECT_TRUE(rt::fsWriteFileAtomic(dir + name, content)) << name;
    return dir + name;
  }
  // Types the path and presses "Datei einlesen".
  static void read(const std::string& path) {
    // Nothing is waited for: callers look at the panel or the boxes as soon as the click returns.
    type("#STR_WKVERIMP_DATEI", path);
    click("#BUT_WKVERIMP_OK");
  }
  // The protocol panel and the page take turns on the same level 3 of the container stack, so this
  // one look tells which of them is shown.
  static bool panelShown() { return uiContainerStack(3) == id("#CON_LOG"); }
  // Needs the panel to be open, and checks that the answer brings the page back. Without that step
  // the next read would type into a page that is not shown.
  static void decide(const char* button) {
    ASSERT_TRUE(panelShown());
    click(button);
    ASSERT_EQ(uiContainerStack(3), id("#CON_WKVERIMP"));
  }
  // The lines of the details after choosing a tree row.
  static std::vector<std::string> details(int row) {
    // Rows count from 0 through sessions and competitions together. For the definition above, 0 is
    // session 1, 1 and 2 are competitions 1 and 5, 3 is session 2 and 4 is competition 7.
    choose("#TRE_WKVERIMP_PROGRAMM", row);
    return items("#LIV_WKVERIMP_WKDETAILS");
  }
  // Gives the row counts of seven tables as one string, in the order of the list. Comparing it
  // before and after an action shows whether rows were added or removed, but not whether a row was
  // changed.
  static std::string counts() {
    std::string out;
    for (const char* table :
         {"person", "anlage", "veranstaltung", "abschnitt", "wettkampf", "standardwertung", "pflichtzeit"})
      out += (out.empty() ? "" : " ") + q(std::string("SELECT COUNT(*) FROM ") + table)[0];
    return out;
  }
  // The tests address these texts by position: 0 is the meet's name, 4 the website, 5 to 8 the
  // contact for entries, 9 the deadline, 10 the mail address. A control added in between shifts
  // every index after it, and the expected number of 11.
  static std::vector<std::string> meetTexts() {
    std::vector<std::string> out;
    for (const char* t : {"#TXT_WKVERIMP_VNAME", "#TXT_WKVERIMP_VORT", "#TXT_WKVERIMP_VBAHN", "#TXT_WKVERIMP_VZEIT",
                          "#HYL_WKVERIMP_WEBSITE", "#TXT_WKVERIMP_MNAME", "#TXT_WKVERIMP_MSTR",
                          "#TXT_WKVERIMP_MORT", "#TXT_WKVERIMP_MTEL", "#TXT_WKVERIMP_MSCHLUSS",
                          "#HYL_WKVERIMP_EMAIL"})
      out.push_back(text(t));
    return out;
  }
  // Reads the definition; its protocol holds only the warning that a DSV file names no lanes, and
  // "Fortsetzen" builds the preview.
  void readDefinition(const std::string& web = "https://example.org/pokal") {
    // Each call writes the same file name again, so a second call in a test is a full new read and
    // enables the import button again.
    read(write("pokal.dsv7", definition(web)));
    ASSERT_TRUE(panelShown());
    // With exactly one entry, entries[0] below is certain to be the lane warning. Another message
    // from the reader for this definition would stop here.
    ASSERT_EQ(logCount(kWkverimpProtocol, -1), 1);
    ASSERT_EQ(logProtocol(kWkverimpProtocol)->entries[0].title, "Keine Bahnen angegeben");
    decide("#BUT_LOG_WEITER");
  }

  // Ends in a slash, so file names are appended directly.
  std::string dir;
};

TEST_F(WkverimpPageTest, ReadingFillsThePreviewTreeAndDetails) {
  open();
  EXPECT_EQ(meetTexts(), std::vector<std::string>(11, "-"));
  EXPECT_FALSE(enabled("#BUT_WKVERIMP_EINFUEGEN"));
  for (const char* c : {"#COM_WKVERIMP_ZUWK", "#COM_WKVERIMP_ZUTYP", "#BUT_WKVERIMP_ZUOK"}) EXPECT_FALSE(enabled(c));
  // The first row stands for a new pool made from the file. Its text changes once a definition is
  // read, here because the file gives no lanes.
  EXPECT_EQ(items("#COM_WKVERIMP_ANLAGE"), std::vector<std::string>{"< aus Datei anlegen >"});
  EXPECT_EQ(state("#COM_WKVERIMP_ANLAGE"), 0);

  readDefinition();
  EXPECT_TRUE(enabled("#BUT_WKVERIMP_EINFUEGEN"));
  EXPECT_EQ(items("#COM_WKVERIMP_ANLAGE"), std::vector<std::string>{"< aus Datei anlegen: ohne Bahnen >"});
  EXPECT_EQ(state("#COM_WKVERIMP_ANLAGE"), 0);
  const std::vector<std::string> texts = meetTexts();
  EXPECT_EQ(texts[0], "Sommerpokal");
  EXPECT_EQ(texts[1], "Ort: Kiel");
  EXPECT_EQ(texts[2], convCourse("25", CONV_DB, CONV_GERMAN));
  // The expected text is made from the value the reader stored for the first session, so this
  // compares the display with the definition held in memory.
  EXPECT_EQ(texts[3], convTiming(std::to_string(wkverimpDefinition().mAbschnitte[0].iZeitmessung), CONV_DB,
                                 CONV_GERMAN));
  // The expected course text comes from the converter itself. If that returned nothing, the
  // comparison above would still hold, so this line rules it out.
  EXPECT_FALSE(texts[2].empty());
  EXPECT_EQ(texts[4], "https://example.org/pokal");
  EXPECT_EQ(texts[5], miscFormatName("Meier", "Anna"));
  EXPECT_EQ(texts[6], "Hafen 1");
  EXPECT_EQ(texts[7], "24103 Kiel");
  EXPECT_EQ(texts[8], "0431 1");
  EXPECT_EQ(texts[9], "Meldeschluss: 20.05.2024, 18:00 Uhr");
  EXPECT_EQ(texts[10], "anna@example.org");

  const std::vector<std::string> tree = items("#TRE_WKVERIMP_PROGRAMM");
  // Two sessions and three competitions. The checks below index into the list, so a wrong size has
  // to end the test here.
  ASSERT_EQ(tree.size(), 5u);
  EXPECT_EQ(tree[0], "1. Abschnitt - 01.06.2024");
  EXPECT_EQ(tree[1], "1 - 100m Freistil weiblich");
  EXPECT_EQ(tree[2], "5 - 4 x 50m Freistil mixed");
  EXPECT_EQ(tree[3], "2. Abschnitt - 02.06.2024");
  // Only the start of the row is compared, since the stroke of competition 7 is unknown. A result
  // of 0 from rfind with position 0 means "begins with".
  EXPECT_EQ(tree[4].rfind("7 - 100m ", 0), 0u) << tree[4];
  EXPECT_EQ(rt::guiGetItemSublevel(id("#TRE_WKVERIMP_PROGRAMM"), 2), 1);
  grab("wkverimp-read.png");

  EXPECT_EQ(details(0), (std::vector<std::string>{"Abschnittsnummer: 1", "Datum: 01.06.2024", "Einlass: 08:00 Uhr",
                                                  "Kampfrichtersitzung: 08:30 Uhr", "Beginn: 09:00 Uhr"}));
  // A session after the previous one gives its times relative to it.
  EXPECT_EQ(details(3), (std::vector<std::string>{"Abschnittsnummer: 2", "Datum: 02.06.2024",
                                                  "Beginn: 10:00 h nach vorherigem Abschnitt"}));
  // Times are held in hundredths of a second: 00:01:20,50 is 80 seconds and 50 hundredths, so
  // 8050.
  EXPECT_EQ(details(1), (std::vector<std::string>{"Wettkampfnummer: 1", "Distanz: 100", "Schwimmart: Freistil",
                                                  "Geschlecht: weiblich", "Wertung 2010 bis 2012",
                                                  "Pflichtzeit 2010 bis 2012: " +
                                                      convTime(8050, "", CONV_DB, CONV_GERMAN)}));
  // A relay shows its count and its fee; a Masters ranking its classes, not a year of them.
  EXPECT_EQ(details(2), (std::vector<std::string>{"Wettkampfnummer: 5", "Anzahl Starter: 4", "Distanz: 50",
                                                  "Schwimmart: Freistil", "Geschlecht: mixed", "Wertung 25 bis 29",
                                                  "Meldegeld für diesen Wettkampf: 4,50 EUR"}));
}

TEST_F(WkverimpPageTest, UnknownStrokeIsAssignedOrTheImportAsksFirst) {
  open();
  readDefinition();
  EXPECT_EQ(items("#COM_WKVERIMP_ZUWK"), std::vector<std::string>{"Wettkampf 7 (2)"});
  EXPECT_EQ(state("#COM_WKVERIMP_ZUWK"), 0);
  EXPECT_EQ(items("#COM_WKVERIMP_ZUTYP"),
            (std::vector<std::string>{"Kraulbeine", "Brustbeine", "Rückenbeine", "Delphinbeine"}));
  for (const char* c : {"#COM_WKVERIMP_ZUWK", "#COM_WKVERIMP_ZUTYP", "#BUT_WKVERIMP_ZUOK"}) EXPECT_TRUE(enabled(c));

  // One left: the question; "Nein" writes nothing and the button stays disabled until the next read.
  const std::string before = counts();
  // The numbers answer the boxes in the order they appear. Here 2 is "Nein" to the only question;
  // 1 agrees or closes a message.
  auto boxes = press("#BUT_WKVERIMP_EINFUEGEN", {2});
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].heading,
            "Es wurden nicht alle Wettkämpfe einer bekannten Schwimmart zugeordnet. Trotzdem fortfahren?");
  EXPECT_EQ(counts(), before);
  EXPECT_FALSE(enabled("#BUT_WKVERIMP_EINFUEGEN"));

  readDefinition();
  EXPECT_TRUE(enabled("#BUT_WKVERIMP_EINFUEGEN"));
  // Competition 7 is selected in the tree first, so that the details list shows it and can be seen
  // to change with the assignment.
  choose("#TRE_WKVERIMP_PROGRAMM", 4);
  // Row 1 is "Brustbeine". The row is not the stored value: the database check at the end expects
  // stroke 6 for it.
  choose("#COM_WKVERIMP_ZUTYP", 1);
  click("#BUT_WKVERIMP_ZUOK");
  EXPECT_TRUE(items("#COM_WKVERIMP_ZUWK").empty());
  for (const char* c : {"#COM_WKVERIMP_ZUWK", "#COM_WKVERIMP_ZUTYP", "#BUT_WKVERIMP_ZUOK"}) EXPECT_FALSE(enabled(c));
  // The details follow the assignment; the tree keeps its text.
  // Youth classes stay class numbers.
  EXPECT_EQ(items("#LIV_WKVERIMP_WKDETAILS"),
            (std::vector<std::string>{"Wettkampfnummer: 7", "Distanz: 100", "Schwimmart: Brustbeine",
                                      "Geschlecht: männlich", "Wertung 2008 bis 2009", "Wertung 2 bis 1",
                                      "Pflichtzeit 2008 bis 2009: " + convTime(9000, "", CONV_DB, CONV_GERMAN)}));
  EXPECT_EQ(items("#TRE_WKVERIMP_PROGRAMM")[4].find("Brustbeine"), std::string::npos);

  // Nothing left to assign: no question, straight to the success.
  boxes = press("#BUT_WKVERIMP_EINFUEGEN", {1});
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].heading, "Die Definition wurde erfolgreich importiert.");
  // In the order of counts(): 2 persons, 1 pool, 1 meet, 2 sessions, 3 competitions, 4 rankings
  // and 2 qualifying times.
  EXPECT_EQ(counts(), "2 1 1 2 3 4 2");
  EXPECT_EQ(q("SELECT schwimmart FROM wettkampf WHERE nr = 7"), std::vector<std::string>{"6"});
  EXPECT_FALSE(enabled("#BUT_WKVERIMP_EINFUEGEN"));
}

TEST_F(WkverimpPageTest, TakeOverUsesTheChosenPoolAndRefusesASecondMeetOfTheName) {
  // Has to come before open(), as the chooser takes up the stored pools when the page is shown.
  meets();
  open();
  EXPECT_EQ(items("#COM_WKVERIMP_ANLAGE"),
            (std::vector<std::string>{"< aus Datei anlegen >", "Hallenbad (Bahn 1 bis 8)"}));
  readDefinition();
  choose("#COM_WKVERIMP_ANLAGE", 1);
  auto boxes = press("#BUT_WKVERIMP_EINFUEGEN", {1, 1});  // go on without stroke, success
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[1].heading, "Die Definition wurde erfolgreich importiert.");
  EXPECT_EQ(q("SELECT COUNT(*) FROM anlage"), std::vector<std::string>{"1"});  // no pool written
  // DISTINCT leaves a single row only if both sessions point to the same pool, here the stored one
  // with id 1.
  EXPECT_EQ(q("SELECT DISTINCT a.anlage FROM abschnitt a JOIN veranstaltung v ON v.id = a.veranstaltung"
              " WHERE v.name = 'Sommerpokal'"),
            std::vector<std::string>{"1"});

  // The same name in other letters: refused, nothing changes.
  const std::string before = counts();
  std::string upper = definition();
  // Both spellings have 11 letters, so nothing but the case of the name differs from the meet
  // already stored.
  upper.replace(upper.find("Sommerpokal"), 11, "SOMMERPOKAL");
  read(write("pokal2.dsv7", upper));
  decide("#BUT_LOG_WEITER");  // past the warning that the file names no lanes
  // The first box is the question about the unassigned stroke; the name is refused only after that
  // has been answered.
  boxes = press("#BUT_WKVERIMP_EINFUEGEN", {1, 1});
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[1].heading, "Es wurde auf Basis des Namens mindestens eine gleiche Veranstaltung gefunden.");
  EXPECT_EQ(counts(), before);
  EXPECT_FALSE(enabled("#BUT_WKVERIMP_EINFUEGEN"));
}

TEST_F(WkverimpPageTest, NewPoolIsOfferedWhenThePageIsShownAgain) {
  open();
  readDefinition();
  press("#BUT_WKVERIMP_EINFUEGEN", {1, 1});
  // The file names no lanes, so the new pool is stored with 0 as its first and last lane.
  EXPECT_EQ(q("SELECT name, erstebahn, letztebahn FROM anlage"), std::vector<std::string>{"Hallenbad Nord|0|0"});
  // Showing the page again refills the chooser. The definition is still held after the import,
  // which is why the first row keeps "ohne Bahnen".
  open();
  EXPECT_EQ(items("#COM_WKVERIMP_ANLAGE"),
            (std::vector<std::string>{"< aus Datei anlegen: ohne Bahnen >", "Hallenbad Nord (Bahn 0 bis 0)"}));
}

TEST_F(WkverimpPageTest, FailedWriteRollsBackAndShowsNoSuccess) {
  open();
  // The trigger makes each insert of a qualifying time fail. Whatever the import wrote before that
  // point has to be gone again, which the comparison of counts() checks.
  wk({meetFailTrigger("INSERT", "pflichtzeit")});
  readDefinition();
  const std::string before = counts();
  // Three answers are ready, but the number of boxes is left open: none of them may report
  // success, and the last has to give the reason.
  auto boxes = press("#BUT_WKVERIMP_EINFUEGEN", {1, 1, 1});
  for (const uitest::BoxInfo& b : boxes) EXPECT_NE(b.heading, "Die Definition wurde erfolgreich importiert.");
  EXPECT_EQ(boxes.back().heading,
            "Die Definition konnte nicht importiert werden. Es wurden keine Daten übernommen.");
  EXPECT_EQ(counts(), before);
  EXPECT_FALSE(enabled("#BUT_WKVERIMP_EINFUEGEN"));
}

TEST_F(WkverimpPageTest, CancelOnTheProtocolEmptiesThePreview) {
  open();
  readDefinition();
  // The preview is filled first, so that the empty lists below can only come from the cancel.
  ASSERT_EQ(items("#TRE_WKVERIMP_PROGRAMM").size(), 5u);

  // A line the reader cannot place is a warning: the panel is shown.
  read(write("warnung.dsv7", definition("https://example.org/pokal", "UNSINN\r\n")));
  ASSERT_TRUE(panelShown());
  // Level 4 counts the warnings. At least one is asked for, not exactly one, since the missing
  // lanes are warned about as well.
  EXPECT_GE(logCount(kWkverimpProtocol, 4), 1);
  decide("#BUT_LOG_ABBRECHEN");
  EXPECT_TRUE(items("#TRE_WKVERIMP_PROGRAMM").empty());
  EXPECT_TRUE(items("#COM_WKVERIMP_ZUWK").empty());
  EXPECT_FALSE(enabled("#BUT_WKVERIMP_EINFUEGEN"));
  EXPECT_FALSE(enabled("#BUT_WKVERIMP_ZUOK"));
  EXPECT_EQ(meetTexts(), std::vector<std::string>(11, ""));
  // Cancelling empties the definition in memory too, not just the controls that show it.
  EXPECT_TRUE(wkverimpDefinition().mAbschnitte.empty());
  EXPECT_EQ(items("#COM_WKVERIMP_ANLAGE"), std::vector<std::string>{"< aus Datei anlegen >"});

  // "Fortsetzen" on the same file builds the preview after all.
  read(dir + "warnung.dsv7");
  decide("#BUT_LOG_WEITER");
  EXPECT_EQ(items("#TRE_WKVERIMP_PROGRAMM").size(), 5u);
  EXPECT_TRUE(enabled("#BUT_WKVERIMP_EINFUEGEN"));
}

// A LENEX meet without entry address and deadline shows neither: no lone "," for the name, no
// "Meldeschluss: , 00:00 Uhr".
TEST_F(WkverimpPageTest, MeetWithoutEntryAddressAndDeadlineShowsNeither) {
  open();
  read(write(
      "ohne.lef",
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<LENEX version=\"3.0\"><CONSTRUCTOR name=\"Test\"><CONTACT email=\"t@example.org\"/></CONSTRUCTOR>"
      "<MEETS><MEET name=\"Pokal\" city=\"Kiel\" nation=\"GER\" course=\"SCM\"><SESSIONS>"
      "<SESSION number=\"1\" date=\"2024-06-01\" daytime=\"09:00\"><EVENTS>"
      "<EVENT eventid=\"1\" number=\"1\" order=\"1\" gender=\"F\"><SWIMSTYLE distance=\"100\""
      " relaycount=\"1\" stroke=\"FREE\"/></EVENT>"
      "</EVENTS></SESSION></SESSIONS></MEET></MEETS></LENEX>"));
  // Whether this file leaves anything in the protocol does not matter here, so the panel is
  // answered only if it is shown.
  if (panelShown()) decide("#BUT_LOG_WEITER");
  const std::vector<std::string> texts = meetTexts();
  EXPECT_EQ(texts[0], "Pokal");
  EXPECT_EQ(texts[5], "");
  EXPECT_EQ(texts[9], "");
}

TEST_F(WkverimpPageTest, BadFilesGiveAGermanReasonAndWriteNothing) {
  // The database holds a meet already, so unchanged counts also show that no stored rows were
  // lost.
  meets();
  open();
  const std::string before = counts();

  // No file named: the button says what is missing, nothing is read.
  auto none = answering([&] { read(""); }, {1});
  ASSERT_EQ(none.size(), 1u);
  EXPECT_EQ(none[0].heading, "Bitte wählen Sie zuerst die Wettkampfdefinitionsdatei aus, die eingelesen werden soll.");
  EXPECT_FALSE(panelShown());

  // Another extension: a box, the import button stays off.
  auto boxes = answering([&] { read(write("pokal.txt", definition())); }, {1});
  // The content is the valid definition and only the ending .txt is wrong, so the file is turned
  // down by its name before any protocol is shown.
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].heading, "Die ausgewählte Datei wird nicht zum Definitionsimport unterstützt.");
  EXPECT_FALSE(panelShown());
  EXPECT_FALSE(enabled("#BUT_WKVERIMP_EINFUEGEN"));

  struct Case {
    const char* name;
    std::string content;
    const char* reason;  // part of an error of the protocol
  } cases[] = {
      {"kaputt.dsv7", "kein DSV\r\n", ""},
      {"leer.lef", "<?xml version=\"1.0\"?><LENEX version=\"3.0\"></LENEX>",
       "Die Daten aus der LENEX-Datei konnten nicht in das interne Datenformat umgewandelt werden."},
      {"kaputt.lxf", "kein Archiv", ""},
  };
  for (const Case& c : cases) {
    read(write(c.name, c.content));
    ASSERT_TRUE(panelShown()) << c.name;
    EXPECT_GE(logCount(kWkverimpProtocol, 2), 1) << c.name;
    std::string errors;
    // The descriptions are joined, as the reason may stand in any entry of the protocol.
    for (const LOG_ENTRY& e : logProtocol(kWkverimpProtocol)->entries) errors += e.description + "\n";
    EXPECT_NE(errors.find(c.reason), std::string::npos) << errors;
    EXPECT_FALSE(enabled("#BUT_WKVERIMP_EINFUEGEN")) << c.name;
    // Going on despite errors builds no preview. It also brings the page back, which the next case
    // needs for its read.
    decide("#BUT_LOG_WEITER");
    EXPECT_TRUE(items("#TRE_WKVERIMP_PROGRAMM").empty()) << c.name;
    EXPECT_FALSE(enabled("#BUT_WKVERIMP_EINFUEGEN")) << c.name;
  }
  EXPECT_EQ(counts(), before);
}

TEST_F(WkverimpPageTest, LinksOpenOnlyWebAndMailAddresses) {
  open();
  // The placeholders open nothing.
  EXPECT_EQ(wkverimpOpenWebsite(), "");
  EXPECT_EQ(wkverimpOpenMail(), "");
  readDefinition("file:///etc/passwd");
  // The address is shown just as the file gives it; it is held back only when it is to be opened.
  EXPECT_EQ(text("#HYL_WKVERIMP_WEBSITE"), "file:///etc/passwd");
  EXPECT_EQ(wkverimpOpenWebsite(), "");
  click("#HYL_WKVERIMP_WEBSITE");  // a click does the same and must not fail
}

TEST_F(WkverimpPageTest, ChosenFileOfAKnownKindGoesIntoTheField) {
  open();
  // The ending in capitals checks that the file kind is recognised in either case.
  const std::string path = write("pokal.DSV7", definition());
  std::vector<std::string> answers = {dir + "bild.png", path};
  std::string title;
  // Each requester takes the next answer off the list, first the picture, then the definition. The
  // list has two entries, so the test may open the requester only twice.
  rt::guiSetRequesterHook([&answers, &title](const rt::GuiRequest& r) {
    title = r.title;
    rt::GuiReply reply;
    reply.files.push_back(answers.front());
    answers.erase(answers.begin());
    return reply;
  });
  click("#BIM_WKVERIMP_DATEI");
  EXPECT_EQ(text("#STR_WKVERIMP_DATEI"), "");
  EXPECT_NE(title.find("Wettkampfdefinitonsdatei öffnen..."), std::string::npos) << title;
  click("#BIM_WKVERIMP_DATEI");
  EXPECT_EQ(text("#STR_WKVERIMP_DATEI"), path);
  // Choosing a file only fills the field; reading starts with this button.
  click("#BUT_WKVERIMP_OK");
  decide("#BUT_LOG_WEITER");
  EXPECT_EQ(items("#TRE_WKVERIMP_PROGRAMM").size(), 5u);
}

}  // namespace
