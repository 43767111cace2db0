// Page "Meldungen importieren" in the real main window: the enabling rules, the source requesters,
// reading with the protocol's answers, the club data and entry lists with their corrections, and the
// import of a club read from a DSV7 entry file as club programs write them.
#include <QCoreApplication>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <algorithm>

#include "app/log.h"
#include "meet/wkmeldimp.h"
#include "meet/wkmeldimp_page.h"
#include "meet_page_test.h"
#include "rt/fs.h"
#include "rt/gui/gui_qt.h"

namespace {

// An entry file as club programs write it: a comment line, CRLF, the meet's sessions and events,
// the club with its contact, an official with two sessions, a coach, two athletes (Ben entered
// twice in event 5 and in the final 9), and a relay team for the male relay 21 with four places.
std::string entryFile(const std::string& club = "SV Beispiel", const std::string& kennzahl = "1234") {
  return "(* Vereinsmeldeliste, erstellt am 12.07.2024 um 18:03 Uhr *)\r\n"
         "FORMAT:Vereinsmeldeliste;7;\r\n"
         "ERZEUGER:Meldeprogramm;4.2.1;info@example.org;\r\n"
         "VERANSTALTUNG:Sommerfest;Kiel;25;AUTOMATISCH;\r\n"
         "ABSCHNITT:1;01.08.2024;09:00;N;\r\n"
         "ABSCHNITT:2;02.08.2024;09:00;N;\r\n"
         "WETTKAMPF:5;V;1;;100;B;GL;M;;;\r\n"
         "WETTKAMPF:6;V;1;;50;F;GL;X;;;\r\n"
         "WETTKAMPF:9;F;2;;100;B;GL;M;;;\r\n"
         "WETTKAMPF:21;V;1;4;50;F;GL;M;;;\r\n"
         "VEREIN:" + club + ";" + kennzahl + ";17;GER;\r\n"
         "ANSPRECHPARTNER:Müller, Anna;Hafenstraße 3;24103;Kiel;GER;0431 123;;anna.mueller@example.org;\r\n"
         "KARIMELDUNG:1;Zorn, Uli;SCH;\r\n"
         "KARIABSCHNITT:1;1;ZR;\r\n"
         "KARIABSCHNITT:1;2;;\r\n"
         "TRAINER:1;Kraft, Olaf;\r\n"
         "PNMELDUNG:Berg, Carl;;2;M;2011;;1;GER;;;\r\n"
         "PNMELDUNG:Adler, Ben;123456;1;M;2010;;1;GER;;;\r\n"
         "STARTPN:1;5;00:01:25,40;\r\n"
         "STARTPN:1;9;00:01:23,00;\r\n"
         "STARTPN:1;5;00:01:24,00;\r\n"
         "STARTPN:2;6;00:00:35,10;\r\n"
         "STMELDUNG:1;1;JG;2008;2012;SV Beispiel;\r\n"
         "STARTST:1;21;00:02:20,00;\r\n"
         "STAFFELPERSON:1;21;1;1;\r\n"
         "STAFFELPERSON:1;21;2;2;\r\n"
         "STAFFELPERSON:1;21;1;3;\r\n"
         "STAFFELPERSON:1;21;2;4;\r\n"
         "DATEIENDE\r\n";
}

class WkmeldimpPageTest : public MeetPageTest {
 protected:
  void SetUp() override {
    MeetPageTest::SetUp();
    prefsInt("Namensformat", 1, 0);
    wkmeldimpVereine().clear();
    dir = dataDir() + "meldungen/";
    rt::fsDeleteTree(dir);
    ASSERT_TRUE(rt::fsMakeDirs(dir));
  }
  void TearDown() override {
    wkmeldimpVereine().clear();
    MeetPageTest::TearDown();
  }
  void addPageModules() override {
    for (const char* m : {"dlg", "log", "wkmeldimp"}) addModule(m);
  }

  // Meet 1 "Sommerfest" (sessions 1 and 2): events 5 (male 100 m Brust), 6 (mixed), 9 (male final)
  // and 21 (male 4 x 50 m relay), all open to every age.
  static void meet() {
    wk({"INSERT INTO veranstaltung (id, name) VALUES (1, 'Sommerfest')",
        "INSERT INTO abschnitt (id, veranstaltung, nr, datum, anlage) VALUES (1, 1, 1, 20240801, -1)",
        "INSERT INTO abschnitt (id, veranstaltung, nr, datum, anlage) VALUES (2, 1, 2, 20240802, -1)"});
    const char* events[] = {"1, 1, 5, 1, 1, 100, 1, 1, 0", "2, 1, 6, 2, 1, 50, 0, 2, 0",
                            "3, 2, 9, 3, 1, 100, 1, 1, 5", "4, 1, 21, 4, 4, 50, 0, 1, 0"};
    for (int i = 0; i < 4; ++i)
      wk({std::string("INSERT INTO wettkampf (id, abschnitt, nr, sortpos, anz, distanz, schwimmart, gens, art)"
                      " VALUES (") + events[i] + ")",
          "INSERT INTO standardwertung (id, wettkampf, typ, wertmin, wertmax) VALUES (" + std::to_string(i + 1) +
              ", " + std::to_string(i + 1) + ", 0, 0, 0)"});
  }
  static void nord() {
    wk({"INSERT INTO verein (id, veranstaltung, name, kontakt, land, lsv, dsv) VALUES (1, 1, 'SV Nord', -1, 'GER', 6, "
        "1234)",
        "INSERT INTO sportler (id, name, vorname, gens, datum, dsvid, verein, nation1, nation2, nation3)"
        " VALUES (1, 'Adler', 'Ben', 1, 20100000, 123456, 1, 'GER', '', '')",
        "INSERT INTO start (id, wettkampf, sportler, staffel, lauf, bahn, meldezeit) VALUES (1, 1, 1, -1, -1, -1, 9000)"});
  }

  static void open() {
    menu(50);
    ASSERT_EQ(uiContainerStack(3), id("#CON_WKMELDIMP"));
  }
  std::string write(const std::string& name, const std::string& content) {
    EXPECT_TRUE(rt::fsWriteFileAtomic(dir + name, content));
    return dir + name;
  }
  static bool panelShown() { return uiContainerStack(3) == id("#CON_LOG"); }
  // Reads the path as the source and continues past the protocol when it shows one.
  static void read(const std::string& path, bool single = true) {
    choose(single ? "#OPT_WKMELDIMP_QUELLEDATEI" : "#OPT_WKMELDIMP_QUELLEORDNER", 1);
    type("#STR_WKMELDIMP_QUELLE", path);
    click("#BUT_WKMELDIMP_QUELLELESEN");
    if (panelShown()) click("#BUT_LOG_WEITER");
    ASSERT_EQ(uiContainerStack(3), id("#CON_WKMELDIMP"));
  }
  static void change(const std::string& gadget) {
    rt::guiPostEvent(rt::kGuiEventGadget, kUiWinMain, id(gadget), rt::kGuiTypeChange);
    pump();
  }
  // What a user's click on an option sends.
  static void pickOption(const std::string& option) {
    rt::guiSetState(id(option), 1);
    click(option);
  }
  static int colour(const std::string& list, int row) {
    return rt::guiGetItemColor(id(list), row, rt::kGuiColorFront);
  }
  static std::vector<std::string> rowTexts(const std::string& list, int row) {
    std::vector<std::string> out;
    for (int c = 0; c < 8; ++c) out.push_back(rt::guiGetItemText(id(list), row, c));
    while (!out.empty() && out.back().empty()) out.pop_back();
    return out;
  }
  static int count(const std::string& table, const std::string& where = "") {
    return std::stoi(q("SELECT COUNT(*) FROM " + table + (where.empty() ? "" : " WHERE " + where)).at(0));
  }
  static std::vector<std::string> texts(const std::vector<uitest::BoxInfo>& boxes) {
    std::vector<std::string> out;
    for (const uitest::BoxInfo& b : boxes) out.push_back(b.heading + "|" + b.list);
    return out;
  }
  static bool saw(const std::vector<uitest::BoxInfo>& boxes, const std::string& text) {
    for (const std::string& t : texts(boxes))
      if (t.find(text) != std::string::npos) return true;
    return false;
  }

  std::string dir;
};

const char* const kEinzel = "#LII_WKMELDIMP_EINZELMELDUNG";
const char* const kStaffel = "#LII_WKMELDIMP_STAFFELMELDUNG";
const char* const kKari = "#LII_WKMELDIMP_KARIMELDUNG";
const char* const kClubs = "#LIV_WKMELDIMP_VEREINE";
const char* const kStartsByName =
    "SELECT sportler.name, wettkampf.nr, start.meldezeit FROM start, sportler, wettkampf"
    " WHERE start.sportler = sportler.id AND start.wettkampf = wettkampf.id ORDER BY sportler.name, wettkampf.nr";

const std::vector<std::string> kClubFields = {
    "#STR_WKMELDIMP_VEREINNAME", "#STR_WKMELDIMP_VEREINDSV", "#COM_WKMELDIMP_LSV",    "#COM_WKMELDIMP_NATION",
    "#STR_WKMELDIMP_VAWNAME",    "#STR_WKMELDIMP_VAWVORNAME", "#STR_WKMELDIMP_VAWADRESSE", "#STR_WKMELDIMP_VAWPLZ",
    "#STR_WKMELDIMP_VAWORT",     "#STR_WKMELDIMP_VAWTEL",    "#STR_WKMELDIMP_VAWFAX",  "#STR_WKMELDIMP_VAWMAIL"};
const std::vector<std::string> kMergeControls = {
    "#COM_WKMELDIMP_VEREINVORHVEREIN",   "#OPT_WKMELDIMP_VEREINVORHSPOSKIP",  "#OPT_WKMELDIMP_VEREINVORHSPOINT",
    "#OPT_WKMELDIMP_VEREINVORHSPODEL",   "#OPT_WKMELDIMP_VEREINVORHSPOEINZEL", "#OPT_WKMELDIMP_VEREINVORHMELDSKIP",
    "#OPT_WKMELDIMP_VEREINVORHMELDERSETZ", "#OPT_WKMELDIMP_VEREINVORHMELDEINZEL"};

// Which of the controls are enabled, as a string of 1 and 0.
std::string enabledOf(const std::vector<std::string>& controls) {
  std::string out;
  for (const std::string& c : controls) out += rt::guiDisabled(sysLookup(c)) ? '0' : '1';
  return out;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Enabling rules

TEST_F(WkmeldimpPageTest, WithoutMeetNothingCanBeReadOrImported) {
  open();
  EXPECT_NE(rt::guiWindowTitle(kUiWinMain).find("Meldungen importieren"), std::string::npos);
  EXPECT_EQ(rt::guiCountItems(id("#COM_WKMELDIMP_VERANSTALTUNG")), 0);
  EXPECT_EQ(enabledOf({"#STR_WKMELDIMP_QUELLE", "#BIM_WKMELDIMP_QUELLEAUSW", "#BUT_WKMELDIMP_QUELLELESEN",
                       "#OPT_WKMELDIMP_QUELLEDATEI", "#OPT_WKMELDIMP_QUELLEORDNER", kClubs, "#OPT_WKMELDIMP_VEREINNEU",
                       "#OPT_WKMELDIMP_VEREINVORH", kEinzel, kStaffel, kKari, "#BUT_WKMELDIMP_IMPORT"}),
            "000000000000");
  EXPECT_EQ(state("#OPT_WKMELDIMP_QUELLEDATEI"), 1);
  EXPECT_EQ(state("#OPT_WKMELDIMP_VEREINNEU"), 1);
  EXPECT_EQ(state("#OPT_WKMELDIMP_VEREINVORHSPOINT"), 1);
  EXPECT_EQ(state("#OPT_WKMELDIMP_VEREINVORHMELDSKIP"), 1);
  EXPECT_EQ(items("#COM_WKMELDIMP_LSV").size(), 19u);
  EXPECT_EQ(items("#COM_WKMELDIMP_LSV")[6], "06 - Hamburger Schwimmverband");
  EXPECT_EQ(items("#COM_WKMELDIMP_NATION"),
            (std::vector<std::string>{"GER - Deutschland", "AUT - Österreich", "SUI - Schweiz"}));
  EXPECT_EQ(text("#TXT_WKMELDIMP_EINZELSTATUS"), "Einzelmeldungen (gültig/Fehler/zurückgewiesen): (0/0/0)");
  EXPECT_EQ(text("#TXT_WKMELDIMP_STATUSFEHLER"), "Fehler: 0");
}

TEST_F(WkmeldimpPageTest, ClubOptionsDecideWhichControlsAreEnabled) {
  meet();
  nord();
  open();
  EXPECT_EQ(items("#COM_WKMELDIMP_VERANSTALTUNG"), std::vector<std::string>{"01.08.2024 - Sommerfest"});
  EXPECT_EQ(state("#COM_WKMELDIMP_VERANSTALTUNG"), 0);
  EXPECT_EQ(items("#COM_WKMELDIMP_VEREINVORHVEREIN"), std::vector<std::string>{"SV Nord (1234)"});
  EXPECT_EQ(enabledOf({"#STR_WKMELDIMP_QUELLE", "#BIM_WKMELDIMP_QUELLEAUSW", "#BUT_WKMELDIMP_QUELLELESEN",
                       "#OPT_WKMELDIMP_QUELLEDATEI", "#OPT_WKMELDIMP_QUELLEORDNER", kClubs}),
            "111111");
  read(write("sv.dsv7", entryFile()));
  EXPECT_EQ(items(kClubs), std::vector<std::string>{"SV Beispiel"});
  // No club selected (m = 2): whatever option is chosen, neither group is enabled.
  for (const char* option : {"#OPT_WKMELDIMP_VEREINNEU", "#OPT_WKMELDIMP_VEREINVORH"}) {
    rt::guiSetState(id(option), 1);
    change(option);
    EXPECT_EQ(enabledOf(kClubFields), "000000000000");
    EXPECT_EQ(enabledOf(kMergeControls), "00000000");
    EXPECT_EQ(enabledOf({"#OPT_WKMELDIMP_VEREINNEU", "#BUT_WKMELDIMP_IMPORT", kEinzel}), "000");
  }
  rt::guiSetState(id("#OPT_WKMELDIMP_VEREINNEU"), 1);
  choose(kClubs, 0);
  EXPECT_EQ(enabledOf({"#OPT_WKMELDIMP_VEREINNEU", "#OPT_WKMELDIMP_VEREINVORH", kEinzel, kStaffel, kKari,
                       "#BUT_WKMELDIMP_IMPORT"}),
            "111111");
  EXPECT_EQ(enabledOf(kClubFields), "111111111111");
  EXPECT_EQ(enabledOf(kMergeControls), "00000000");
  // No entry row selected: its edit controls stay disabled.
  EXPECT_EQ(enabledOf({"#STR_WKMELDIMP_EINZELWK", "#STR_WKMELDIMP_EINZELZEIT", "#BUT_WKMELDIMP_EINZELSPEICHERN",
                       "#BUT_WKMELDIMP_EINZELLOESCHEN", "#BUT_WKMELDIMP_EINZELZURUECK", "#BUT_WKMELDIMP_KARILOESCHEN"}),
            "000000");
  pickOption("#OPT_WKMELDIMP_VEREINVORH");
  EXPECT_EQ(enabledOf(kClubFields), "000000000000");
  EXPECT_EQ(enabledOf(kMergeControls), "11111111");
  choose(kEinzel, 0);
  EXPECT_EQ(enabledOf({"#STR_WKMELDIMP_EINZELWK", "#STR_WKMELDIMP_EINZELZEIT", "#BUT_WKMELDIMP_EINZELSPEICHERN",
                       "#BUT_WKMELDIMP_EINZELLOESCHEN", "#BUT_WKMELDIMP_EINZELZURUECK"}),
            "11111");

  // Without a meet the source and the club list are disabled; the model stays.
  rt::guiSetState(id("#COM_WKMELDIMP_VERANSTALTUNG"), -1);
  change("#COM_WKMELDIMP_VERANSTALTUNG");
  EXPECT_EQ(enabledOf({"#STR_WKMELDIMP_QUELLE", "#BUT_WKMELDIMP_QUELLELESEN", kClubs}), "000");
  EXPECT_EQ(rt::guiCountItems(id("#COM_WKMELDIMP_VEREINVORHVEREIN")), 0);
  EXPECT_EQ(wkmeldimpVereine().size(), 1u);
}

// ---------------------------------------------------------------------------------------------
// Source, reading and the protocol's answers

TEST_F(WkmeldimpPageTest, RequestersFillTheSourceAndCancellingKeepsIt) {
  meet();
  open();
  std::vector<rt::GuiRequest> asked;
  std::vector<std::string> answer;
  rt::guiSetRequesterHook([&](const rt::GuiRequest& r) {
    asked.push_back(r);
    rt::GuiReply reply;
    reply.files = answer;
    return reply;
  });
  prefsStr("Letzter Pfad", 1, dir);
  answer = {dir + "sub/sv.dsv7"};
  click("#BIM_WKMELDIMP_QUELLEAUSW");
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].kind, rt::GuiRequestKind::OpenFile);
  EXPECT_EQ(asked[0].title, "QUV - Meldedatei öffnen...");
  EXPECT_EQ(asked[0].startPath, dir);
  EXPECT_EQ(asked[0].patterns,
            "DSV-Dateien (*.dsv6;*.dsv7)|*.dsv6;*.dsv7|LENEX-3-Dateien (*.lxf; *.lef)|*.lxf;*.lef");
  EXPECT_EQ(text("#STR_WKMELDIMP_QUELLE"), dir + "sub/sv.dsv7");
  EXPECT_EQ(prefsStr("Letzter Pfad"), dir + "sub/");

  pickOption("#OPT_WKMELDIMP_QUELLEORDNER");
  answer = {dir + "andere/"};
  click("#BIM_WKMELDIMP_QUELLEAUSW");
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[1].kind, rt::GuiRequestKind::Path);
  EXPECT_EQ(asked[1].title, "QUV - Ordner mit Meldedateien auswählen");
  EXPECT_EQ(asked[1].startPath, dir + "sub/");
  EXPECT_EQ(text("#STR_WKMELDIMP_QUELLE"), dir + "andere/");
  EXPECT_EQ(prefsStr("Letzter Pfad"), dir + "sub/");  // the folder requester does not change it

  answer.clear();
  click("#BIM_WKMELDIMP_QUELLEAUSW");
  EXPECT_EQ(text("#STR_WKMELDIMP_QUELLE"), dir + "andere/");
}

TEST_F(WkmeldimpPageTest, ProtocolContinueListsTheClubsAndCancelEmptiesThem) {
  meet();
  write("a.dsv7", entryFile("SV Anton", "11"));
  write("kaputt.dsv7", "FORMAT:Wettkampfergebnisliste;7;\r\nDATEIENDE\r\n");
  write("notiz.txt", "nichts");
  open();
  choose("#OPT_WKMELDIMP_QUELLEORDNER", 1);
  type("#STR_WKMELDIMP_QUELLE", dir);
  click("#BUT_WKMELDIMP_QUELLELESEN");
  ASSERT_TRUE(panelShown());
  EXPECT_GE(logCount(kWkmeldimpProtocol, 2), 1);
  bool skipped = false;
  for (const LOG_ENTRY& e : logProtocol(kWkmeldimpProtocol)->entries) skipped |= e.title == "Datei übersprungen";
  EXPECT_TRUE(skipped);
  click("#BUT_LOG_WEITER");
  ASSERT_EQ(uiContainerStack(3), id("#CON_WKMELDIMP"));
  EXPECT_EQ(items(kClubs), std::vector<std::string>{"SV Anton"});
  EXPECT_EQ(state(kClubs), -1);
  EXPECT_FALSE(enabled("#BUT_WKMELDIMP_IMPORT"));

  // Reading again while a club is selected ends with none selected and empty lists.
  choose(kClubs, 0);
  EXPECT_GT(rt::guiCountItems(id(kEinzel)), 0);
  click("#BUT_WKMELDIMP_QUELLELESEN");
  click("#BUT_LOG_ABBRECHEN");
  ASSERT_EQ(uiContainerStack(3), id("#CON_WKMELDIMP"));
  EXPECT_TRUE(wkmeldimpVereine().empty());
  EXPECT_EQ(rt::guiCountItems(id(kClubs)), 0);
  EXPECT_EQ(rt::guiCountItems(id(kEinzel)), 0);
  EXPECT_EQ(text("#STR_WKMELDIMP_VEREINNAME"), "");
  EXPECT_FALSE(enabled("#OPT_WKMELDIMP_VEREINNEU"));

  // An empty path, a file or a folder that is not there read nothing and say why.
  struct Case {
    bool single;
    std::string path;
    const char* said;
  } refused[] = {{true, "", "Bitte wählen Sie zuerst die Meldedatei aus"},
                 {false, "", "Bitte wählen Sie zuerst den Ordner"},
                 {true, dir + "fehlt.dsv7", "wurde nicht gefunden"},
                 {true, dir, "wurde nicht gefunden"},
                 {false, dir + "fehlt/", "wurde nicht gefunden"}};
  for (const Case& c : refused) {
    choose(c.single ? "#OPT_WKMELDIMP_QUELLEDATEI" : "#OPT_WKMELDIMP_QUELLEORDNER", 1);
    type("#STR_WKMELDIMP_QUELLE", c.path);
    const auto boxes = answering([] { click("#BUT_WKMELDIMP_QUELLELESEN"); }, {1});
    ASSERT_EQ(boxes.size(), 1u) << c.path;
    EXPECT_NE(boxes[0].heading.find(c.said), std::string::npos) << boxes[0].heading;
    EXPECT_EQ(uiContainerStack(3), id("#CON_WKMELDIMP"));
  }
}

TEST_F(WkmeldimpPageTest, OpeningAgainRefillsTheClubListNotTheMeets) {
  meet();
  open();
  read(write("sv.dsv7", entryFile()));
  choose(kClubs, 0);
  wk({"INSERT INTO veranstaltung (id, name) VALUES (2, 'Später')"});  // no key announced
  open();
  EXPECT_EQ(items("#COM_WKMELDIMP_VERANSTALTUNG").size(), 1u);
  EXPECT_EQ(items(kClubs), std::vector<std::string>{"SV Beispiel"});
  EXPECT_EQ(state(kClubs), -1);
  EXPECT_EQ(rt::guiCountItems(id(kEinzel)), 0);
  uiDataChangeAnnounce("db.wk.veranstaltung");
  wkmeldimpVereine()[0].zName = "";
  open();
  EXPECT_EQ(items("#COM_WKMELDIMP_VERANSTALTUNG").size(), 2u);
  EXPECT_EQ(items(kClubs), std::vector<std::string>{"< kein Name gefunden >"});
}

// ---------------------------------------------------------------------------------------------
// Club data and entry lists

TEST_F(WkmeldimpPageTest, ClubDataAndEntryListsOfTheSelectedClub) {
  meet();
  open();
  read(write("sv.dsv7", entryFile()));
  choose(kClubs, 0);
  EXPECT_EQ(text("#STR_WKMELDIMP_VEREINNAME"), "SV Beispiel");
  EXPECT_EQ(text("#STR_WKMELDIMP_VEREINDSV"), "1234");
  EXPECT_EQ(state("#COM_WKMELDIMP_LSV"), 17);
  EXPECT_EQ(state("#COM_WKMELDIMP_NATION"), 0);
  EXPECT_EQ(text("#STR_WKMELDIMP_VAWNAME"), "Müller");
  EXPECT_EQ(text("#STR_WKMELDIMP_VAWVORNAME"), "Anna");
  EXPECT_EQ(text("#STR_WKMELDIMP_VAWADRESSE"), "Hafenstraße 3");
  EXPECT_EQ(text("#STR_WKMELDIMP_VAWMAIL"), "anna.mueller@example.org");

  // Athletes by name, their entries by event: the second entry for event 5 is an error, the final a
  // warning.
  ASSERT_EQ(rt::guiCountItems(id(kEinzel)), 4);
  EXPECT_EQ(rowTexts(kEinzel, 0), (std::vector<std::string>{"Adler, Ben", "M", "2010", "123456", "5",
                                                            "100m Brust männlich", "1:25,40"}));
  EXPECT_EQ(rowTexts(kEinzel, 1)[7], "Doppelte Meldung für diesen Sportler in diesem Wettkampf");
  EXPECT_EQ(rowTexts(kEinzel, 2)[7], "Meldung für Zwischen- oder Finallauf");
  EXPECT_EQ(rowTexts(kEinzel, 3)[0], "Berg, Carl");
  EXPECT_EQ((std::vector<int>{colour(kEinzel, 0), colour(kEinzel, 1), colour(kEinzel, 2), colour(kEinzel, 3)}),
            (std::vector<int>{-1, WKMELDIMP_RED, WKMELDIMP_ORANGE, -1}));
  EXPECT_EQ(text("#TXT_WKMELDIMP_EINZELSTATUS"), "Einzelmeldungen (gültig/Fehler/zurückgewiesen): (2/1/0)");
  EXPECT_EQ(text("#TXT_WKMELDIMP_STATUSFEHLER"), "Fehler: 1");
  EXPECT_EQ(rt::guiGetColor(id("#TXT_WKMELDIMP_STATUSFEHLER"), rt::kGuiColorFront), WKMELDIMP_RED);
  EXPECT_EQ(text("#TXT_WKMELDIMP_STATUSWARNUNG"), "Warnungen: 1");
  EXPECT_EQ(rt::guiGetColor(id("#TXT_WKMELDIMP_STATUSWARNUNG"), rt::kGuiColorFront), WKMELDIMP_ORANGE);
  EXPECT_EQ(text("#TXT_WKMELDIMP_STATUSHINWEIS"), "Hinweise: 0");
  ASSERT_EQ(rt::guiCountItems(id(kStaffel)), 1);
  EXPECT_EQ(rowTexts(kStaffel, 0), (std::vector<std::string>{"SV Beispiel", "21", "4 x 50m Freistil männlich",
                                                             "2:20,00"}));
  ASSERT_EQ(rt::guiCountItems(id(kKari)), 2);
  EXPECT_EQ(rowTexts(kKari, 0), (std::vector<std::string>{"Zorn, Uli", "Schiedsrichter", "", "1", "Zielrichter"}));
  EXPECT_EQ(text("#TXT_WKMELDIMP_KARISTATUS"), "Kampfrichtermeldungen (gültig/Fehler/zurückgewiesen): (2/0/0)");
  grab("wkmeldimp-verein.png");

  // Selecting a row shows its event and time; a rejected one switches the toggle on.
  choose(kEinzel, 1);
  EXPECT_EQ(text("#STR_WKMELDIMP_EINZELWK"), "5");
  EXPECT_EQ(text("#STR_WKMELDIMP_EINZELZEIT"), "1:24,00");
  EXPECT_EQ(state("#BUT_WKMELDIMP_EINZELZURUECK"), 0);

  // A federation outside 0-18 selects nothing; a nation the list lacks is shown as the file gives
  // it, once, however often the club is shown.
  const int nations = rt::guiCountItems(id("#COM_WKMELDIMP_NATION"));
  wkmeldimpVereine()[0].iLsv = 19;
  wkmeldimpVereine()[0].zNation = "XYZ";
  choose(kClubs, 0);
  choose(kClubs, 0);
  EXPECT_EQ(state("#COM_WKMELDIMP_LSV"), -1);
  EXPECT_EQ(state("#COM_WKMELDIMP_NATION"), nations);
  EXPECT_EQ(rt::guiCountItems(id("#COM_WKMELDIMP_NATION")), nations + 1);
  EXPECT_EQ(rt::guiGetItemText(id("#COM_WKMELDIMP_NATION"), nations), "XYZ");
  EXPECT_EQ(wkmeldimpVereine()[0].zNation, "XYZ");
  wkmeldimpVereine()[0].iLsv = 0;
  choose(kClubs, 0);
  EXPECT_EQ(state("#COM_WKMELDIMP_LSV"), 0);
  EXPECT_EQ(items("#COM_WKMELDIMP_LSV")[0], "< unbekannt >");
}

TEST_F(WkmeldimpPageTest, CorrectionsRejectDeleteAndReselectTheRecord) {
  meet();
  open();
  read(write("sv.dsv7", entryFile()));
  choose(kClubs, 0);

  // Rejecting twice restores code 0 and the check judges the entry again.
  choose(kEinzel, 2);
  rt::guiSetState(id("#BUT_WKMELDIMP_EINZELZURUECK"), 1);
  click("#BUT_WKMELDIMP_EINZELZURUECK");
  EXPECT_EQ(state(kEinzel), 2);
  EXPECT_EQ(colour(kEinzel, 2), WKMELDIMP_GREY);
  EXPECT_EQ(rowTexts(kEinzel, 2)[7], "zurückgewiesen");
  EXPECT_EQ(state("#BUT_WKMELDIMP_EINZELZURUECK"), 1);
  EXPECT_EQ(text("#TXT_WKMELDIMP_EINZELSTATUS"), "Einzelmeldungen (gültig/Fehler/zurückgewiesen): (2/1/1)");
  EXPECT_EQ(text("#TXT_WKMELDIMP_STATUSWARNUNG"), "Warnungen: 0");
  click("#BUT_WKMELDIMP_EINZELZURUECK");
  EXPECT_EQ(colour(kEinzel, 2), WKMELDIMP_ORANGE);
  EXPECT_EQ(rowTexts(kEinzel, 2)[7], "Meldung für Zwischen- oder Finallauf");

  // A save that moves the entry in the sorted list keeps the same record selected: Ben's first
  // entry for 5 becomes one for 9 and sorts after his other entry for 5, which is valid now.
  choose(kEinzel, 0);
  type("#STR_WKMELDIMP_EINZELWK", "9");
  type("#STR_WKMELDIMP_EINZELZEIT", "12250");
  click("#BUT_WKMELDIMP_EINZELSPEICHERN");
  EXPECT_EQ(text("#STR_WKMELDIMP_EINZELZEIT"), "1:22,50");
  ASSERT_EQ(state(kEinzel), 1);
  EXPECT_EQ(rowTexts(kEinzel, 1)[4], "9");
  EXPECT_EQ(rowTexts(kEinzel, 1)[6], "1:22,50");
  EXPECT_EQ(rowTexts(kEinzel, 0)[6], "1:24,00");
  EXPECT_EQ(colour(kEinzel, 0), -1);
  EXPECT_EQ(colour(kEinzel, 2), WKMELDIMP_RED);  // the final is entered twice now

  // A time the check refuses keeps the stored one.
  const int row = static_cast<int>(state(kEinzel));
  type("#STR_WKMELDIMP_EINZELZEIT", "1:75,00");
  auto boxes = answering([] { click("#BUT_WKMELDIMP_EINZELSPEICHERN"); }, {1});
  EXPECT_TRUE(saw(boxes, "Die eingegebene Zeit ist ungültig."));
  EXPECT_EQ(rowTexts(kEinzel, row)[6], "1:22,50");

  // Deleting an athlete's last entry leaves a placeholder row, on which nothing acts.
  choose(kEinzel, 3);
  click("#BUT_WKMELDIMP_EINZELLOESCHEN");
  ASSERT_EQ(rt::guiCountItems(id(kEinzel)), 4);
  EXPECT_EQ(rowTexts(kEinzel, 3), (std::vector<std::string>{"Berg, Carl", "M", "2011", "0", "", "< ohne Einzelstart >"}));
  EXPECT_EQ(state(kEinzel), 3);
  EXPECT_EQ(text("#STR_WKMELDIMP_EINZELWK"), "");  // the fields show the row now selected
  EXPECT_EQ(colour(kEinzel, 3), -1);
  click("#BUT_WKMELDIMP_EINZELLOESCHEN");
  click("#BUT_WKMELDIMP_EINZELZURUECK");
  EXPECT_EQ(rt::guiCountItems(id(kEinzel)), 4);
  EXPECT_EQ(wkmeldimpVereine()[0].mSportler[1].mStarts.size(), 0u);

  // A relay whose entries are all deleted leaves the relay list.
  choose(kStaffel, 0);
  click("#BUT_WKMELDIMP_STAFFELLOESCHEN");
  EXPECT_EQ(rt::guiCountItems(id(kStaffel)), 0);
  EXPECT_EQ(wkmeldimpVereine()[0].mStaffeln.size(), 1u);
  EXPECT_EQ(text("#TXT_WKMELDIMP_STAFFELSTATUS"), "Staffelmeldungen (gültig/Fehler/zurückgewiesen): (0/0/0)");

  // Officials: a rejected session offer; deleting the selected last row selects the one before.
  choose(kKari, 1);
  click("#BUT_WKMELDIMP_KARIZURUECK");
  EXPECT_EQ(colour(kKari, 1), WKMELDIMP_GREY);
  EXPECT_EQ(text("#TXT_WKMELDIMP_KARISTATUS"), "Kampfrichtermeldungen (gültig/Fehler/zurückgewiesen): (1/0/1)");
  EXPECT_EQ(state(kKari), 1);
  click("#BUT_WKMELDIMP_KARILOESCHEN");
  ASSERT_EQ(rt::guiCountItems(id(kKari)), 1);
  EXPECT_EQ(state(kKari), 0);
  click("#BUT_WKMELDIMP_KARILOESCHEN");
  ASSERT_EQ(rt::guiCountItems(id(kKari)), 1);
  EXPECT_EQ(rowTexts(kKari, 0)[4], "< ohne Abschnittsmeldung >");
  EXPECT_EQ(rowTexts(kKari, 0)[1], "Schiedsrichter");
}

// A LENEX club's nation is shown, as every other club field, also when the country list lacks it
// (as every list does without a country file), and it is what the import stores.
TEST_F(WkmeldimpPageTest, LenexClubShowsItsNation) {
  meet();
  open();
  read(write("wien.lef",
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
             "<LENEX version=\"3.0\"><MEETS><MEET name=\"Sommerfest\" city=\"Kiel\" nation=\"GER\" course=\"SCM\">"
             "<SESSIONS><SESSION number=\"1\" date=\"2024-08-01\"><EVENTS><EVENT eventid=\"55\" number=\"5\""
             " gender=\"M\"><SWIMSTYLE distance=\"100\" relaycount=\"1\" stroke=\"BREAST\"/></EVENT></EVENTS>"
             "</SESSION></SESSIONS><CLUBS><CLUB name=\"SV Wien\" code=\"77\" nation=\"NED\" region=\"3\"><ATHLETES>"
             "<ATHLETE athleteid=\"1\" lastname=\"Huber\" firstname=\"Max\" gender=\"M\" birthdate=\"2010-01-01\""
             " nation=\"AUT\"><ENTRIES><ENTRY eventid=\"55\" entrytime=\"00:01:20.00\"/></ENTRIES></ATHLETE>"
             "</ATHLETES></CLUB></CLUBS></MEET></MEETS></LENEX>\n"));
  ASSERT_EQ(items(kClubs), std::vector<std::string>{"SV Wien"});
  choose(kClubs, 0);
  const long long nation = state("#COM_WKMELDIMP_NATION");
  ASSERT_GE(nation, 0);
  EXPECT_EQ(rt::guiGetItemText(id("#COM_WKMELDIMP_NATION"), static_cast<int>(nation)), "NED");
  EXPECT_EQ(state("#COM_WKMELDIMP_LSV"), 3);
  // The user picks a nation of the list and back the file's: the club keeps what is shown.
  choose("#COM_WKMELDIMP_NATION", 1);
  EXPECT_EQ(wkmeldimpVereine()[0].zNation, "AUT");
  choose("#COM_WKMELDIMP_NATION", static_cast<int>(nation));
  EXPECT_EQ(wkmeldimpVereine()[0].zNation, "NED");
  press("#BUT_WKMELDIMP_IMPORT", {1});
  EXPECT_EQ(q("SELECT land FROM verein"), std::vector<std::string>{"NED"});
}

// A LENEX file gives the whole birth date, a registration number has six digits: the columns
// "Jahrgang" and "Lizenz" show them whole, the room taken from the wider columns.
TEST_F(WkmeldimpPageTest, BirthDateAndLicenceShowWhole) {
  meet();
  open();
  read(write("datum.lef",
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
             "<LENEX version=\"3.0\"><MEETS><MEET name=\"Sommerfest\" city=\"Kiel\" nation=\"GER\" course=\"SCM\">"
             "<SESSIONS><SESSION number=\"1\" date=\"2024-08-01\"><EVENTS><EVENT eventid=\"55\" number=\"5\""
             " gender=\"M\"><SWIMSTYLE distance=\"100\" relaycount=\"1\" stroke=\"BREAST\"/></EVENT></EVENTS>"
             "</SESSION></SESSIONS><CLUBS><CLUB name=\"SV Nord\" code=\"77\" nation=\"GER\" region=\"3\"><ATHLETES>"
             "<ATHLETE athleteid=\"1\" lastname=\"Huber\" firstname=\"Max\" gender=\"M\" birthdate=\"2008-06-04\""
             " license=\"408123\"><ENTRIES><ENTRY eventid=\"55\" entrytime=\"00:01:20.00\"/></ENTRIES></ATHLETE>"
             "</ATHLETES></CLUB></CLUBS></MEET></MEETS></LENEX>\n"));
  choose(kClubs, 0);
  const std::int64_t list = id(kEinzel);
  // The user opens the tab "Einzelmeldungen".
  QWidget* w = rt::guiGadgetWidget(list);
  while (w && !qobject_cast<QTabWidget*>(w)) w = w->parentWidget();
  ASSERT_NE(w, nullptr);
  QTabBar* bar = qobject_cast<QTabWidget*>(w)->tabBar();
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
  pump();
  // The list shown for the first time lays out its columns once the toolkit has sized it.
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  ASSERT_EQ(rt::guiCountItems(list), 1);
  EXPECT_EQ(rt::guiGetItemText(list, 0, 2), "2008");  // the column "Jahrgang": the year of the birth date
  EXPECT_EQ(rt::guiGetItemText(list, 0, 3), "408123");
  for (int c = 0; c < 8; ++c) {
    const std::string cell = rt::guiGetItemText(list, 0, c);
    EXPECT_GE(rt::guiGetColumnWidth(list, c), rt::guiColumnMinWidth(list, c, cell)) << c << ": " << cell;
  }
}

// A file of another meet is asked about before its entries are checked: "Nein" leaves it out with
// a protocol line; "Ja" checks it, and an entry for another race under the same number is refused
// naming both races.
TEST_F(WkmeldimpPageTest, AFileOfAnotherMeetIsAskedAboutFirst) {
  meet();
  open();
  std::string other = entryFile();
  for (const auto& [from, to] : std::vector<std::pair<std::string, std::string>>{
           {"VERANSTALTUNG:Sommerfest", "VERANSTALTUNG:Frühjahrsfest"},
           {"ABSCHNITT:1;01.08.2024", "ABSCHNITT:1;13.04.2024"},
           {"WETTKAMPF:5;V;1;;100;B", "WETTKAMPF:5;V;1;;200;B"}})
    other.replace(other.find(from), from.size(), to);
  const std::string path = write("fremd.dsv7", other);
  choose("#OPT_WKMELDIMP_QUELLEDATEI", 1);
  type("#STR_WKMELDIMP_QUELLE", path);

  auto boxes = answering([] { click("#BUT_WKMELDIMP_QUELLELESEN"); }, {2});
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_TRUE(saw(boxes, "Die Meldedatei fremd.dsv7 ist für die Veranstaltung \"Frühjahrsfest\" (Kiel, 13.04.2024, "
                         "25-Meter-Bahn) bestimmt, gewählt ist die Veranstaltung \"Sommerfest\" (01.08.2024) "
                         "(abweichend: Name, Datum)."));
  EXPECT_TRUE(saw(boxes, "Sollen die Meldungen trotzdem gegen die gewählte Veranstaltung geprüft werden?"));
  ASSERT_TRUE(panelShown());
  const LOG_PROTOCOL* p = logProtocol(kWkmeldimpProtocol);
  ASSERT_NE(p, nullptr);
  ASSERT_EQ(p->entries.size(), 1u);
  EXPECT_EQ(p->entries[0].title, "Andere Veranstaltung");
  click("#BUT_LOG_WEITER");
  EXPECT_TRUE(items(kClubs).empty());

  boxes = answering([] { click("#BUT_WKMELDIMP_QUELLELESEN"); }, {1});
  ASSERT_EQ(boxes.size(), 1u);
  if (panelShown()) click("#BUT_LOG_WEITER");
  ASSERT_EQ(items(kClubs), std::vector<std::string>{"SV Beispiel"});
  choose(kClubs, 0);
  EXPECT_EQ(rowTexts(kEinzel, 0)[7], "Wettkampf 5 ist 100m Brust männlich, die Meldedatei meldet 200m Brust männlich");
  EXPECT_EQ(colour(kEinzel, 0), WKMELDIMP_RED);
  EXPECT_EQ(rowTexts(kEinzel, 3), (std::vector<std::string>{"Berg, Carl", "M", "2011", "0", "6",
                                                            "50m Freistil mixed", "0:35,10"}));
}

// The club's entry file of another meet (tests/data) against "Pokal" in Potsdam on the long course:
// asked about first with "Nein" the default (Return), which leaves the file out; with "Ja" the
// entries whose event is another race in "Pokal" (stroke, gender) are errors, the import holds
// them back and names them, and the closing box is no success box. A file of the short course has
// no entry that fits.
TEST_F(WkmeldimpPageTest, AnEntryFileOfAnotherMeetIsAskedAboutAndOtherRacesAreHeldBack) {
  wk({"INSERT INTO anlage (id, name, ort, bahnlaenge) VALUES (1, 'Stadtbad', 'Potsdam', 50)",
      "INSERT INTO veranstaltung (id, name) VALUES (1, 'Pokal')",
      "INSERT INTO abschnitt (id, veranstaltung, nr, datum, anlage) VALUES (1, 1, 1, 20240615, 1)"});
  // 1: 100m Freistil weiblich, 2: 200m Rücken weiblich, 3: 50m Brust mixed, 4: 100m Brust weiblich.
  const char* events[] = {"1, 1, 1, 1, 1, 100, 0, 0, 0", "2, 1, 2, 2, 1, 200, 2, 0, 0",
                          "3, 1, 3, 3, 1, 50, 1, 2, 0", "4, 1, 4, 4, 1, 100, 1, 0, 0"};
  for (int i = 0; i < 4; ++i)
    wk({std::string("INSERT INTO wettkampf (id, abschnitt, nr, sortpos, anz, distanz, schwimmart, gens, art)"
                    " VALUES (") + events[i] + ")",
        "INSERT INTO standardwertung (id, wettkampf, typ, wertmin, wertmax) VALUES (" + std::to_string(i + 1) + ", " +
            std::to_string(i + 1) + ", 0, 0, 0)"});
  open();
  choose("#OPT_WKMELDIMP_QUELLEDATEI", 1);
  type("#STR_WKMELDIMP_QUELLE", std::string(QUV_TEST_DATA) + "/exchange/dsv/vereinsmeldeliste_herbstmeeting.dsv7");
  const std::string question =
      "Die Meldedatei vereinsmeldeliste_herbstmeeting.dsv7 ist für die Veranstaltung \"Herbstmeeting\" (Hamburg, "
      "03.06.2024, 50-Meter-Bahn) bestimmt, gewählt ist die Veranstaltung \"Pokal\" (Potsdam, 15.06.2024, "
      "50-Meter-Bahn) (abweichend: Name, Ort, Datum).";

  // Return answers "Nein".
  const auto asked = answeringByReturn([] { click("#BUT_WKMELDIMP_QUELLELESEN"); });
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].labels, (std::vector<std::string>{"Ja", "Nein"}));
  EXPECT_TRUE(saw(asked, question)) << asked[0].heading << asked[0].list;
  if (panelShown()) click("#BUT_LOG_WEITER");
  EXPECT_TRUE(items(kClubs).empty());
  EXPECT_EQ(count("sportler"), 0);

  auto boxes = answering([] { click("#BUT_WKMELDIMP_QUELLELESEN"); }, {1});
  ASSERT_EQ(boxes.size(), 1u);
  if (panelShown()) click("#BUT_LOG_WEITER");
  ASSERT_EQ(items(kClubs), std::vector<std::string>{"SV Nord"});
  choose(kClubs, 0);
  std::vector<std::string> rated;
  for (int row = 0; row < rt::guiCountItems(id(kEinzel)); ++row) {
    const std::vector<std::string> cells = rowTexts(kEinzel, row);
    rated.push_back(cells[0] + " " + cells[4] + ": " + (cells.size() > 7 ? cells[7] : ""));
  }
  std::sort(rated.begin(), rated.end());
  EXPECT_EQ(rated, (std::vector<std::string>{
                       "Meier, Anna 1: ", "Meier, Anna 2: Wettkampf 2 ist 200m Rücken weiblich, die Meldedatei meldet "
                                          "200m Lagen weiblich",
                       "Meier, Anna 4: ",
                       "Schulz, Eva 3: Wettkampf 3 ist 50m Brust mixed, die Meldedatei meldet 50m Brust weiblich"}));

  boxes = answering([] { click("#BUT_WKMELDIMP_IMPORT"); }, {1, 1});
  ASSERT_GE(boxes.size(), 1u) << ::testing::PrintToString(texts(boxes));
  EXPECT_FALSE(saw(boxes, "erfolgreich"));
  EXPECT_TRUE(saw(boxes, "2 von 4 Meldungen übernommen."));
  EXPECT_TRUE(saw(boxes, "Die Meldung von Meier, Anna im Wettkampf 2 wurde nicht importiert: Wettkampf 2 ist 200m "
                         "Rücken weiblich"));
  EXPECT_EQ(q("SELECT sportler.name, wettkampf.nr FROM start, sportler, wettkampf"
              " WHERE start.sportler = sportler.id AND start.wettkampf = wettkampf.id ORDER BY wettkampf.nr"),
            (std::vector<std::string>{"Meier|1", "Meier|4"}));

  // The short course: every entry's event is of another course.
  boxes = answering(
      [] {
        type("#STR_WKMELDIMP_QUELLE", std::string(QUV_TEST_DATA) + "/exchange/dsv/vereinsmeldeliste_kurzbahn.dsv7");
        click("#BUT_WKMELDIMP_QUELLELESEN");
      },
      {1});
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_TRUE(saw(boxes, "(abweichend: Bahnlänge)."));
  if (panelShown()) click("#BUT_LOG_WEITER");
  choose(kClubs, 0);
  EXPECT_EQ(rowTexts(kEinzel, 0)[7],
            "Wettkampf 1 ist 100m Freistil weiblich (50-Meter-Bahn), die Meldedatei meldet 100m Freistil weiblich "
            "(25-Meter-Bahn)");
  EXPECT_EQ(colour(kEinzel, 0), WKMELDIMP_RED);
}

// ---------------------------------------------------------------------------------------------
// Importing a club

// A DSV7 file end to end: read, corrected, one entry rejected by the host, imported.
TEST_F(WkmeldimpPageTest, EntryFileIsImportedEndToEnd) {
  meet();
  open();
  read(write("SV_Beispiel.DSV7", entryFile("SV Beispiel", "4711")));
  ASSERT_EQ(items(kClubs), std::vector<std::string>{"SV Beispiel"});
  choose(kClubs, 0);
  // The host rejects Ben's final and corrects the club's name.
  choose(kEinzel, 2);
  click("#BUT_WKMELDIMP_EINZELZURUECK");
  type("#STR_WKMELDIMP_VEREINNAME", "SV Beispiel 1911");
  change("#STR_WKMELDIMP_VEREINNAME");
  EXPECT_EQ(items(kClubs), std::vector<std::string>{"SV Beispiel 1911"});

  const auto boxes = answering([] { click("#BUT_WKMELDIMP_IMPORT"); }, {1, 1});
  ASSERT_EQ(boxes.size(), 2u) << ::testing::PrintToString(texts(boxes));
  // The entry the check held back makes the closing box a warning with the counts.
  EXPECT_FALSE(saw(boxes, "erfolgreich"));
  EXPECT_TRUE(saw({boxes[0]}, "4 von 5 Meldungen übernommen."));
  EXPECT_TRUE(saw({boxes[0]}, "Übernommen: 2 Sportler, 1 Staffel, 4 Meldungen (davon 1 zurückgewiesen)."));
  EXPECT_TRUE(saw({boxes[0]}, "Nicht übernommen wegen Fehlern oder Warnungen der Prüfung: 1 Meldung."));
  // The second entry for event 5 was marked by the check: the protocol names it.
  EXPECT_TRUE(saw({boxes[1]}, "Die Meldung von Adler, Ben im Wettkampf 5 wurde nicht importiert: Doppelte Meldung"));

  EXPECT_EQ(q("SELECT name, dsv, lsv, land, veranstaltung FROM verein"),
            std::vector<std::string>{"SV Beispiel 1911|4711|17|GER|1"});
  EXPECT_EQ(q("SELECT person.name, person.vorname, person.email FROM person, verein WHERE verein.kontakt = person.id"),
            std::vector<std::string>{"Müller|Anna|anna.mueller@example.org"});
  EXPECT_EQ(q("SELECT name, vorname, gens, datum, dsvid FROM sportler ORDER BY name"),
            (std::vector<std::string>{"Adler|Ben|1|20100000|123456", "Berg|Carl|1|20110000|0"}));
  EXPECT_EQ(q("SELECT sportler.name, wettkampf.nr, start.meldezeit FROM start, sportler, wettkampf"
              " WHERE start.sportler = sportler.id AND start.wettkampf = wettkampf.id ORDER BY wettkampf.nr"),
            (std::vector<std::string>{"Adler|5|8540", "Berg|6|3510"}));
  EXPECT_EQ(q("SELECT wettkampf, meldezeit FROM rueckweisung"), std::vector<std::string>{"3|8300"});
  // The DSV team took the gender of its male event, so its start was written.
  EXPECT_EQ(q("SELECT nr, name, gens, typ, wertmin, wertmax FROM staffel"),
            std::vector<std::string>{"1|SV Beispiel|1|0|20080000|20120000"});
  EXPECT_EQ(q("SELECT wettkampf, meldezeit FROM start WHERE staffel >= 0"), std::vector<std::string>{"4|14000"});
  EXPECT_EQ(q("SELECT sportler.name, staffelsportler.position FROM staffelsportler, sportler"
              " WHERE staffelsportler.sportler = sportler.id ORDER BY staffelsportler.position"),
            (std::vector<std::string>{"Adler|1", "Berg|2", "Adler|3", "Berg|4"}));
  EXPECT_EQ(q("SELECT name, vorname, gruppe FROM kampfrichter"), std::vector<std::string>{"Zorn|Uli|3"});
  EXPECT_EQ(count("kampfrichtermeldung", "veranstaltung = 1"), 1);
  EXPECT_EQ(q("SELECT abschnitt, einsatz FROM kampfrichterabschnitt ORDER BY abschnitt"),
            (std::vector<std::string>{"1|Zielrichter", "2|"}));

  // The club left the list; the new club can be merged into next.
  EXPECT_TRUE(wkmeldimpVereine().empty());
  EXPECT_EQ(rt::guiCountItems(id(kClubs)), 0);
  EXPECT_FALSE(enabled("#BUT_WKMELDIMP_IMPORT"));
  EXPECT_EQ(items("#COM_WKMELDIMP_VEREINVORHVEREIN"), std::vector<std::string>{"SV Beispiel 1911 (4711)"});
}

TEST_F(WkmeldimpPageTest, ExistingClubIsAskedForAndNoWritesNothing) {
  meet();
  nord();
  open();
  read(write("sv.dsv7", entryFile()));
  choose(kClubs, 0);
  auto boxes = answering([] { click("#BUT_WKMELDIMP_IMPORT"); }, {2});
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_TRUE(saw(boxes, "Daten importieren"));
  EXPECT_NE(boxes[0].list.find("Es existiert bereits ein Verein mit dem Namen SV Beispiel oder der DSV-Kennung 1234 "
                               "in dieser Veranstaltung."),
            std::string::npos);
  EXPECT_NE(boxes[0].list.find("Soll trotzdem fortgefahren werden?"), std::string::npos);
  EXPECT_EQ(count("verein"), 1);
  EXPECT_EQ(count("start"), 1);
  EXPECT_EQ(items(kClubs), std::vector<std::string>{"SV Beispiel"});

  // Merged into SV Nord, existing athletes skipped: Ben's entries stay as stored, Carl is added.
  choose(kClubs, 0);
  pickOption("#OPT_WKMELDIMP_VEREINVORH");
  pickOption("#OPT_WKMELDIMP_VEREINVORHSPOSKIP");
  boxes = answering([] { click("#BUT_WKMELDIMP_IMPORT"); }, {1});
  ASSERT_EQ(boxes.size(), 1u) << ::testing::PrintToString(texts(boxes));
  EXPECT_FALSE(saw(boxes, "erfolgreich"));
  EXPECT_TRUE(saw(boxes, "2 von 5 Meldungen übernommen."));
  EXPECT_TRUE(saw(boxes, "Übernommen: 1 Sportler, 1 Staffel, 2 Meldungen."));
  EXPECT_TRUE(saw(boxes, "Bereits vorhanden: 1 Sportler, 0 Staffeln; als bereits vorhanden übersprungen: 3 "
                         "Meldungen."));
  EXPECT_EQ(count("verein"), 1);
  EXPECT_EQ(q("SELECT name, verein FROM sportler ORDER BY name"), (std::vector<std::string>{"Adler|1", "Berg|1"}));
  EXPECT_EQ(q(kStartsByName), (std::vector<std::string>{"Adler|5|9000", "Berg|6|3510"}));
  EXPECT_EQ(count("staffelsportler"), 4);  // the skipped athlete still swims in the relay
}

TEST_F(WkmeldimpPageTest, AskingEachTimeAndReplacingEntries) {
  meet();
  nord();
  open();
  read(write("sv.dsv7", entryFile()));
  choose(kClubs, 0);
  pickOption("#OPT_WKMELDIMP_VEREINVORH");
  pickOption("#OPT_WKMELDIMP_VEREINVORHSPOEINZEL");
  pickOption("#OPT_WKMELDIMP_VEREINVORHMELDERSETZ");
  // Ben exists: not skipped ("Nein"), entries integrated ("Nein"); his stored entry for 5 is
  // replaced without a question.
  const auto boxes = answering([] { click("#BUT_WKMELDIMP_IMPORT"); }, {2, 2, 1, 1});
  ASSERT_GE(boxes.size(), 3u) << ::testing::PrintToString(texts(boxes));
  EXPECT_TRUE(saw({boxes[0]}, "Der aktuell zu importierende Sportler namens Adler, Ben existiert bereits"));
  EXPECT_TRUE(saw({boxes[1]}, "Sollen die vorhandenen Meldungen von Adler, Ben gelöscht"));
  EXPECT_TRUE(saw({boxes[2]}, "3 von 5 Meldungen übernommen."));
  EXPECT_EQ(q(kStartsByName), (std::vector<std::string>{"Adler|5|8540", "Berg|6|3510"}));
}

TEST_F(WkmeldimpPageTest, AFailedWriteKeepsTheClubAndSaysWhy) {
  meet();
  open();
  read(write("sv.dsv7", entryFile()));
  choose(kClubs, 0);
  wk({meetFailTrigger("INSERT", "staffelsportler")});
  const auto boxes = answering([] { click("#BUT_WKMELDIMP_IMPORT"); }, {1, 1});
  EXPECT_FALSE(saw(boxes, "erfolgreich"));
  EXPECT_TRUE(saw(boxes, "Die Aufstellung der Staffel (Name: SV Beispiel, Nr: 1) im Wettkampf 21 konnte nicht in "
                         "die Datenbank geschrieben werden. Es wurde nichts importiert."));
  for (const char* table : {"person", "verein", "sportler", "start", "staffel", "kampfrichter"})
    EXPECT_EQ(count(table), 0) << table;
  EXPECT_EQ(items(kClubs), std::vector<std::string>{"SV Beispiel"});
}
