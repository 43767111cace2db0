// Page "Meldedateien importieren" in the real main window: choosing and reading a file, the
// protocol panel's answers, clubs and groups, the stroke assignment, the status line and the
// take-over with its boxes.
#include "../swim/page_test.h"
#include "app/log.h"
#include "club/vemeldimp.h"
#include "club/vemeldimp_page.h"
#include "ui/uiList.h"
#include "vemeldimp_test.h"
#include "verein_fixture.h"

namespace {

class VemeldimpPageTest : public TablePageTest {
 protected:
  void SetUp() override {
    TablePageTest::SetUp();
    prefsInt("Namensformat", 1, 0);
    vemeldimpClear(vemeldimpModel());
    logRegistry(2, kVemeldimpProtocol);
  }
  void TearDown() override {
    rt::guiSetRequesterHook({});
    vemeldimpClear(vemeldimpModel());
    TablePageTest::TearDown();
  }
  void addPageModules() override {
    for (const char* m : {"dlg", "log", "vemeldimp"}) addModule(m);
  }

  // The club database: SV Nord alone, or with SC Süd; the two groups and the athletes.
  static void database(bool twoClubs) {
    club({"INSERT INTO adresse (id, name, vorname, geburtstag, geschlecht) VALUES (0, 'SV Nord', 'SVN', 0, 0)",
          "INSERT INTO verein (id, adresse, lsv, vid, home, kontakt) VALUES (0, 0, 3, 100, 1, -1)",
          "INSERT INTO gruppe (id, name, jgvon, jgbis) VALUES (0, 'Leistung', 2008, 2012)",
          "INSERT INTO gruppe (id, name, jgvon, jgbis) VALUES (1, 'Anfänger', 2014, 2018)"});
    if (twoClubs)
      club({"INSERT INTO adresse (id, name, vorname, geburtstag, geschlecht) VALUES (1, 'SC Süd', 'SCS', 0, 0)",
            "INSERT INTO verein (id, adresse, lsv, vid, home, kontakt) VALUES (1, 1, 3, 101, 0, -1)"});
    for (const std::string& s : vemeldimpAthletes()) club({s});
  }

  static void open() {
    uiContainerMenuOpen(27);
    pump();
  }
  // Types the path into the file field and presses "Datei einlesen".
  static void read(const std::string& path) {
    type("#STR_VEMELDIMP_DATEI", path);
    rt::guiPostEvent(rt::kGuiEventGadget, kUiWinMain, id("#STR_VEMELDIMP_DATEI"), kUiTypeChange);
    pump();
    click("#BUT_VEMELDIMP_OK");
  }
  static bool panelShown() { return uiContainerStack(3) == id("#CON_LOG"); }
  static void decide(const char* button) {
    ASSERT_TRUE(panelShown());
    click(button);
  }
  static bool tickedRow(const std::string& list, int row) {
    return (rt::guiGetItemState(id(list), row) & rt::kGuiItemChecked) != 0;
  }
  static void tickAndSend(const std::string& list, int row, bool on) { uitest::tickRow(id(list), row, on); }
  // Boxes that follow each other at once (the next opens as the last closes), each answered with
  // its first button; heading and list of each.
  static std::vector<std::string> consecutiveBoxes(const std::function<void()>& action, int n) {
    std::vector<std::string> shown;
    uitest::Script script;
    for (int i = 0; i < n; ++i)
      script.add([&shown] {
        if (!uitest::boxOpen()) return false;
        const uitest::BoxInfo b = uitest::readBox();
        const std::string text = b.heading + "|" + b.list;
        if (!shown.empty() && shown.back() == text) return false;
        shown.push_back(text);
        uitest::clickBox(1);
        return true;
      });
    script.start();
    action();
    for (int i = 0; i < 200 && !script.finished(); ++i) rt::guiWaitEvent(10);
    return shown;
  }
  // The chosen meet "Pokal" in Potsdam on 15.06.2024, 50 m: events 1 (100m Freistil weiblich), 2
  // (200m Rücken männlich) and 3 (50m Brust männlich).
  static void pokal() {
    club(
        {"INSERT INTO veranstaltung (id, name, ortname, datumvon, datumbis, kontakt, bahnlaenge, zeitnahme, status)"
         " VALUES (5, 'Pokal', 'Potsdam', 20240615, 20240615, -1, 50, 0, 0)",
         "INSERT INTO abschnitt (id, veranstaltung, nr, datum) VALUES (7, 5, 1, 20240615)",
         "INSERT INTO wettkampf (id, veranstaltung, abschnitt, nr, sortpos, anz, art, gens, laenge, schwimmart)"
         " VALUES (21, 5, 7, 1, 1, 1, 0, 0, 100, 0)",
         "INSERT INTO wettkampf (id, veranstaltung, abschnitt, nr, sortpos, anz, art, gens, laenge, schwimmart)"
         " VALUES (22, 5, 7, 2, 2, 1, 0, 1, 200, 2)",
         "INSERT INTO wettkampf (id, veranstaltung, abschnitt, nr, sortpos, anz, art, gens, laenge, schwimmart)"
         " VALUES (23, 5, 7, 3, 3, 1, 0, 1, 50, 1)"});
  }
  static std::int64_t rowsOf(const std::string& table) {
    return std::stoll(q1("SELECT COUNT(*) FROM " + table));
  }
  static std::string q1(const std::string& sql) {
    std::string error;
    rt::DbQuery query = rt::dbQuery(*dbConnection(dbDatabaseVe().iHandle), sql, {}, &error);
    EXPECT_TRUE(query) << error;
    return query && rt::dbNext(query) ? rt::dbGetText(query, 0) : "";
  }
};

TEST_F(VemeldimpPageTest, OneClubIsTickedAndItsAthletesAreTakenOver) {
  database(false);
  club({"DELETE FROM startrecht WHERE sportler = 11"});  // Eva is listed under no club
  open();
  EXPECT_EQ(text("#STR_VEMELDIMP_DATEI"), "");
  EXPECT_FALSE(enabled("#BUT_VEMELDIMP_OK"));
  EXPECT_FALSE(enabled("#BUT_VEMELDIMP_EINFUEGEN"));
  EXPECT_FALSE(enabled("#LII_VEMELDIMP_VEREIN"));
  EXPECT_EQ(items("#COM_VEMELDIMP_VERANST"), std::vector<std::string>{"< erkennen oder neu anlegen >"});

  read(vemeldimpWrite("meldung.dsv7", vemeldimpDsv()));
  EXPECT_EQ(logCount(kVemeldimpProtocol, 4), 1);  // Udo is unknown
  decide("#BUT_LOG_WEITER");
  EXPECT_EQ(text("#FRM_VEMELDIMP_WETTKAMPF"), "Herbstmeeting (Hamburg)");
  EXPECT_TRUE(enabled("#BUT_VEMELDIMP_EINFUEGEN"));
  EXPECT_EQ(items("#LII_VEMELDIMP_VEREIN"), std::vector<std::string>{"SV Nord"});
  EXPECT_TRUE(tickedRow("#LII_VEMELDIMP_VEREIN", 0));
  EXPECT_EQ(items("#LII_VEMELDIMP_TG"), (std::vector<std::string>{"Anfänger", "Leistung"}));
  EXPECT_EQ(items("#LII_VEMELDIMP_SCHWIMMER"),
            (std::vector<std::string>{"< alle Sportler >", "Meier, Anna", "O'Brien, Liam"}));
  for (int row = 0; row < 3; ++row) EXPECT_TRUE(tickedRow("#LII_VEMELDIMP_SCHWIMMER", row));
  EXPECT_EQ(text("#TXT_VEMELDIMP_STATUS"), "Übernommen werden 5 Meldungen von 2 Sportlern aus 1 Verein");
  EXPECT_FALSE(enabled("#BUT_VEMELDIMP_ZUOK"));  // every stroke of the file is known
  grab("vemeldimp-read.png");

  auto boxes = answering([] { click("#BUT_VEMELDIMP_EINFUEGEN"); }, {1});
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].heading.find("Meldungen importieren"), std::string::npos);
  // Event 4 has no session in the file: its entry is not taken, so the box is no success box.
  EXPECT_EQ(boxes[0].list.find("erfolgreich"), std::string::npos) << boxes[0].list;
  EXPECT_NE(boxes[0].list.find("Die Daten wurden importiert, aber nicht alle Meldungen der Datei übernommen."),
            std::string::npos);
  EXPECT_NE(boxes[0].list.find("Übernommene Meldungen: 3"), std::string::npos);
  EXPECT_NE(boxes[0].list.find("Übersprungene Meldungen ohne Wettkampf: 1"), std::string::npos);
  EXPECT_EQ(rowsOf("veranstaltung"), 1);
  EXPECT_EQ(q1("SELECT status || '|' || kontakt FROM veranstaltung"), "0|-1");
  EXPECT_EQ(rowsOf("wertung"), 3);
  EXPECT_EQ(rowsOf("meldung"), 3);  // Anna 1 and 2, Liam 3
  EXPECT_FALSE(enabled("#BUT_VEMELDIMP_EINFUEGEN"));
  EXPECT_EQ(text("#TXT_VEMELDIMP_STATUS"), "");

  // The new meet is offered when the page opens again; read and taken over again, nothing is added.
  open();
  EXPECT_EQ(items("#COM_VEMELDIMP_VERANST").size(), 2u);
  read(vemeldimpWrite("meldung.dsv7", vemeldimpDsv()));
  decide("#BUT_LOG_WEITER");
  boxes = answering([] { click("#BUT_VEMELDIMP_EINFUEGEN"); }, {1});
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(rowsOf("veranstaltung"), 1);
  EXPECT_EQ(rowsOf("meldung"), 3);
}

// An entry line naming a person the file does not define is one warning of the protocol panel,
// and the closing box says that not all entries of the file were taken over.
TEST_F(VemeldimpPageTest, AnEntryOfAPersonTheFileLacksIsWarnedAboutAndCountedInTheClosingBox) {
  database(false);
  open();
  std::string file = vemeldimpDsv();
  file.replace(file.find("DATEIENDE"), 0, "STARTPN:9;1;00:01:00,00;\r\n");
  read(vemeldimpWrite("meldung.dsv7", file));
  ASSERT_TRUE(panelShown());
  EXPECT_EQ(logCount(kVemeldimpProtocol, 4), 2);  // Udo is unknown, person 9 is no person of the file
  bool named = false;
  for (const LOG_ENTRY& e : logProtocol(kVemeldimpProtocol)->entries)
    named = named || (e.title == "Zeile ohne Bezug" &&
                      e.description == "Die 8. STARTPN-Zeile nennt im Wettkampf 1 die Person 9; die Datei enthält "
                                       "dazu keine PNMELDUNG-Zeile. Die Meldung wird nicht übernommen.");
  EXPECT_TRUE(named);
  decide("#BUT_LOG_WEITER");
  EXPECT_EQ(text("#TXT_VEMELDIMP_STATUS"), "Übernommen werden 6 Meldungen von 3 Sportlern aus 1 Verein");

  const auto boxes = answering([] { click("#BUT_VEMELDIMP_EINFUEGEN"); }, {1});
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].list.find("erfolgreich"), std::string::npos) << boxes[0].list;
  EXPECT_NE(boxes[0].list.find("Die Daten wurden importiert, aber nicht alle Meldungen der Datei übernommen."),
            std::string::npos)
      << boxes[0].list;
  EXPECT_NE(boxes[0].list.find("Beim Lesen übergangene Meldungen ohne Sportler der Datei (siehe Protokoll): 1"),
            std::string::npos)
      << boxes[0].list;
  EXPECT_EQ(rowsOf("meldung"), 4);  // what the file holds whole is taken over
}

TEST_F(VemeldimpPageTest, UnknownDsvClubFailsTheReadingAndNothingCanBeTakenOver) {
  database(true);
  club({"UPDATE adresse SET name = 'SV Nord-Ost' WHERE id = 0", "UPDATE verein SET lsv = 1 WHERE id = 0"});
  open();
  read(vemeldimpWrite("fremd.dsv7", vemeldimpDsv()));
  const LOG_PROTOCOL* p = logProtocol(kVemeldimpProtocol);
  ASSERT_NE(p, nullptr);
  std::vector<std::string> errors;
  for (const LOG_ENTRY& e : p->entries)
    if (e.kind == 2) errors.push_back(e.title);
  EXPECT_EQ(errors, (std::vector<std::string>{"Verein nicht gefunden: SV Nord", "Datenkonvertierung fehlgeschlagen"}));
  decide("#BUT_LOG_WEITER");
  EXPECT_EQ(text("#FRM_VEMELDIMP_WETTKAMPF"), "");
  EXPECT_FALSE(enabled("#BUT_VEMELDIMP_EINFUEGEN"));
  EXPECT_FALSE(enabled("#LII_VEMELDIMP_SCHWIMMER"));
  EXPECT_TRUE(enabled("#BUT_VEMELDIMP_OK"));  // the user may read again
}

// A LENEX file without entries (here an invitation) says so in the protocol, and nothing can be
// taken over: no success box, no meet created.
TEST_F(VemeldimpPageTest, LenexFileWithoutEntriesSaysSoAndTakesNothingOver) {
  database(false);
  std::string invitation = vemeldimpLenex();
  const std::size_t from = invitation.find("      <CLUBS>");
  invitation.erase(from, invitation.find("    </MEET>") - from);
  open();
  read(vemeldimpWrite("ausschreibung.lef", invitation));
  const LOG_PROTOCOL* p = logProtocol(kVemeldimpProtocol);
  ASSERT_NE(p, nullptr);
  std::vector<std::string> errors;
  std::string said;
  for (const LOG_ENTRY& e : p->entries)
    if (e.kind == 2) {
      errors.push_back(e.title);
      said += e.description;
    }
  EXPECT_EQ(errors, (std::vector<std::string>{"Keine Meldungen", "Datenkonvertierung fehlgeschlagen"}));
  EXPECT_NE(said.find("Die LENEX-Datei enthält keine Einzelmeldungen; es kann nichts übernommen werden."),
            std::string::npos)
      << said;
  decide("#BUT_LOG_WEITER");
  EXPECT_EQ(text("#FRM_VEMELDIMP_WETTKAMPF"), "");
  EXPECT_FALSE(enabled("#BUT_VEMELDIMP_EINFUEGEN"));
  EXPECT_FALSE(enabled("#LII_VEMELDIMP_SCHWIMMER"));
  EXPECT_TRUE(vemeldimpModel().mStarts.empty());
  EXPECT_EQ(rowsOf("veranstaltung"), 0);
  EXPECT_EQ(rowsOf("meldung"), 0);
}

TEST_F(VemeldimpPageTest, CancelEmptiesTheModelAndLocksTheLists) {
  database(false);
  open();
  read(vemeldimpWrite("meldung.dsv7", vemeldimpDsv()));
  decide("#BUT_LOG_ABBRECHEN");
  EXPECT_TRUE(vemeldimpModel().mStarts.empty());
  EXPECT_TRUE(vemeldimpModel().zName.empty());
  EXPECT_FALSE(enabled("#BUT_VEMELDIMP_EINFUEGEN"));
  EXPECT_FALSE(enabled("#LII_VEMELDIMP_VEREIN"));
}

TEST_F(VemeldimpPageTest, GroupsAndClubsExcludeEachOtherAndTheStatusFollowsTheTicks) {
  database(true);
  open();
  read(vemeldimpWrite("meldung.dsv7", vemeldimpDsv()));
  decide("#BUT_LOG_WEITER");
  // Two clubs: none is ticked and only the first row is listed.
  EXPECT_FALSE(tickedRow("#LII_VEMELDIMP_VEREIN", 0));
  EXPECT_EQ(items("#LII_VEMELDIMP_SCHWIMMER"), std::vector<std::string>{"< alle Sportler >"});

  tickAndSend("#LII_VEMELDIMP_TG", 0, true);  // "Anfänger": Eva
  EXPECT_EQ(items("#LII_VEMELDIMP_SCHWIMMER"), (std::vector<std::string>{"< alle Sportler >", "Schulz, Eva"}));
  EXPECT_FALSE(tickedRow("#LII_VEMELDIMP_SCHWIMMER", 1));
  tickAndSend("#LII_VEMELDIMP_SCHWIMMER", 1, true);
  EXPECT_EQ(text("#TXT_VEMELDIMP_STATUS"), "Übernommen wird 1 Meldung von 1 Sportler aus 1 Gruppe");

  tickAndSend("#LII_VEMELDIMP_VEREIN", 0, true);  // SC Süd: nobody with a start right
  EXPECT_FALSE(tickedRow("#LII_VEMELDIMP_TG", 0));
  tickAndSend("#LII_VEMELDIMP_VEREIN", 1, true);  // SV Nord as well
  EXPECT_EQ(items("#LII_VEMELDIMP_SCHWIMMER").size(), 4u);
  EXPECT_EQ(text("#TXT_VEMELDIMP_STATUS"), "Übernommen werden 6 Meldungen von 3 Sportlern aus 2 Vereinen");
  tickAndSend("#LII_VEMELDIMP_TG", 1, true);
  EXPECT_FALSE(tickedRow("#LII_VEMELDIMP_VEREIN", 0));
  EXPECT_FALSE(tickedRow("#LII_VEMELDIMP_VEREIN", 1));
}

TEST_F(VemeldimpPageTest, FirstRowTicksAllOnlyWhenClickedItself) {
  database(false);
  open();
  read(vemeldimpWrite("meldung.dsv7", vemeldimpDsv()));
  decide("#BUT_LOG_WEITER");
  rt::guiWaitEvent(20);
  const std::int64_t list = id("#LII_VEMELDIMP_SCHWIMMER");
  const int x = rt::guiGadgetWindowX(list) + 10;
  int y = -1;
  for (int dy = 0; dy < 80 && y < 0; ++dy) {
    std::int64_t col = -1, row = -1;
    uiListHitTest(list, x, rt::guiGadgetWindowY(list) + dy, col, row);
    if (row == 0) y = rt::guiGadgetWindowY(list) + dy;
  }
  ASSERT_GE(y, 0);
  rt::guiSetItemState(list, 0, 0);
  vemeldimpToggleAllSwimmers(x, y + 40);  // below the first row: nothing
  EXPECT_TRUE(tickedRow("#LII_VEMELDIMP_SCHWIMMER", 1));
  vemeldimpToggleAllSwimmers(x, y);
  for (int row = 1; row < rt::guiCountItems(list); ++row) EXPECT_FALSE(tickedRow("#LII_VEMELDIMP_SCHWIMMER", row));
  rt::guiSetItemState(list, 0, rt::kGuiItemChecked);
  vemeldimpToggleAllSwimmers(x, y);
  for (int row = 1; row < rt::guiCountItems(list); ++row) EXPECT_TRUE(tickedRow("#LII_VEMELDIMP_SCHWIMMER", row));
}

TEST_F(VemeldimpPageTest, OpenStrokesWaitForAnAssignment) {
  database(false);
  open();
  read(vemeldimpWrite("meldung.lef", vemeldimpLenex()));
  decide("#BUT_LOG_WEITER");
  EXPECT_EQ(items("#COM_VEMELDIMP_ZUWK"), std::vector<std::string>{"Wettkampf 2 (1)"});
  EXPECT_EQ(items("#COM_VEMELDIMP_ZUTYP"),
            (std::vector<std::string>{"Kraulbeine", "Brustbeine", "Rückenbeine", "Delphinbeine"}));
  EXPECT_EQ(state("#COM_VEMELDIMP_ZUTYP"), -1);
  EXPECT_TRUE(enabled("#BUT_VEMELDIMP_ZUOK"));

  click("#BUT_VEMELDIMP_ZUOK");  // no stroke chosen: nothing changes
  EXPECT_LT(vemeldimpModel().mWettkaempfe[1].iNrSa, 0);
  EXPECT_EQ(items("#COM_VEMELDIMP_ZUWK").size(), 1u);

  // Taking over now asks first; "Nein" changes nothing.
  auto boxes = answering([] { click("#BUT_VEMELDIMP_EINFUEGEN"); }, {2});
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].heading,
            "Es wurden nicht alle Wettkämpfe einer bekannten Schwimmart zugeordnet. Trotzdem fortfahren?");
  EXPECT_EQ(rowsOf("veranstaltung"), 0);
  EXPECT_TRUE(enabled("#BUT_VEMELDIMP_EINFUEGEN"));

  // The lone event lost its selection with the first press; chosen again, it takes the stroke.
  EXPECT_EQ(state("#COM_VEMELDIMP_ZUWK"), -1);
  choose("#COM_VEMELDIMP_ZUWK", 0);
  choose("#COM_VEMELDIMP_ZUTYP", 1);
  click("#BUT_VEMELDIMP_ZUOK");
  EXPECT_EQ(vemeldimpModel().mWettkaempfe[1].iNrSa, 6);
  EXPECT_TRUE(items("#COM_VEMELDIMP_ZUWK").empty());
  EXPECT_EQ(state("#COM_VEMELDIMP_ZUWK"), -1);
  EXPECT_FALSE(enabled("#BUT_VEMELDIMP_ZUOK"));
}

TEST_F(VemeldimpPageTest, AFailedWriteShowsAnErrorAndKeepsNothing) {
  database(false);
  club({vereinFailTrigger("INSERT", "meldung", "")});
  open();
  read(vemeldimpWrite("meldung.dsv7", vemeldimpDsv()));
  decide("#BUT_LOG_WEITER");
  const std::vector<std::string> shown = consecutiveBoxes([] { click("#BUT_VEMELDIMP_EINFUEGEN"); }, 2);
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_NE(shown[0].find("Datenbankabfrage"), std::string::npos);
  EXPECT_NE(shown[1].find("Die Meldungen konnten nicht übernommen werden."), std::string::npos);
  for (const std::string& s : shown) EXPECT_EQ(s.find("erfolgreich"), std::string::npos) << s;
  for (const char* t : {"veranstaltung", "abschnitt", "wettkampf", "wertung", "meldung"}) EXPECT_EQ(rowsOf(t), 0) << t;
  EXPECT_TRUE(enabled("#BUT_VEMELDIMP_EINFUEGEN"));  // the user may try again
}

TEST_F(VemeldimpPageTest, ChosenFilesNeedAnEntryFileExtension) {
  database(false);
  open();
  std::string answer;
  rt::guiSetRequesterHook([&answer](const rt::GuiRequest&) {
    rt::GuiReply reply;
    reply.files = {answer};
    return reply;
  });
  answer = "/tmp/meldungen/x.xml";
  click("#BIM_VEMELDIMP_DATEI");
  EXPECT_EQ(text("#STR_VEMELDIMP_DATEI"), "");
  EXPECT_FALSE(enabled("#BUT_VEMELDIMP_OK"));
  answer = "/tmp/meldungen/X.DSV7";
  click("#BIM_VEMELDIMP_DATEI");
  EXPECT_EQ(text("#STR_VEMELDIMP_DATEI"), "/tmp/meldungen/X.DSV7");
  EXPECT_TRUE(enabled("#BUT_VEMELDIMP_OK"));
  // Emptying the field disables the button again.
  type("#STR_VEMELDIMP_DATEI", "");
  rt::guiPostEvent(rt::kGuiEventGadget, kUiWinMain, id("#STR_VEMELDIMP_DATEI"), kUiTypeChange);
  pump();
  EXPECT_FALSE(enabled("#BUT_VEMELDIMP_OK"));
}

std::string fixture(const std::string& name) {
  return std::string(QUV_TEST_DATA) + "/exchange/dsv/" + name;
}

// An entry file of another meet, read with "Pokal" chosen: the take-over asks first, showing both
// meets; Return and "Nein" store nothing. With "Ja" the entries whose event is another race in
// "Pokal" stay out, named in the closing box and the protocol, and the box is no success box.
TEST_F(VemeldimpPageTest, AnEntryFileOfAnotherMeetIsAskedAboutAndOtherRacesStayOut) {
  database(false);
  pokal();
  open();
  ASSERT_EQ(items("#COM_VEMELDIMP_VERANST"),
            (std::vector<std::string>{"< erkennen oder neu anlegen >", "15.06.2024 - Pokal"}));
  choose("#COM_VEMELDIMP_VERANST", 1);
  read(fixture("vereinsmeldeliste_herbstmeeting.dsv7"));
  if (panelShown()) click("#BUT_LOG_WEITER");  // a file without findings shows no protocol
  EXPECT_EQ(text("#TXT_VEMELDIMP_STATUS"), "Übernommen werden 4 Meldungen von 2 Sportlern aus 1 Verein");
  const std::string question =
      "Die Meldedatei ist für die Veranstaltung \"Herbstmeeting\" (Hamburg, 03.06.2024, 50-Meter-Bahn) bestimmt, "
      "gewählt ist die Veranstaltung \"Pokal\" (Potsdam, 15.06.2024, 50-Meter-Bahn) (abweichend: Name, Ort, "
      "Datum).";

  // Return answers "Nein".
  const auto asked = answeringByReturn([] { click("#BUT_VEMELDIMP_EINFUEGEN"); });
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].labels, (std::vector<std::string>{"Ja", "Nein"}));
  EXPECT_NE(asked[0].list.find(question), std::string::npos) << asked[0].list;
  EXPECT_EQ(rowsOf("meldung"), 0);
  // "Nein" too; the take-over can be started again.
  auto boxes = answering([] { click("#BUT_VEMELDIMP_EINFUEGEN"); }, {2});
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].list.find(question), std::string::npos) << boxes[0].list;
  EXPECT_EQ(rowsOf("meldung"), 0);
  EXPECT_EQ(rowsOf("wettkampf"), 3);
  EXPECT_EQ(rowsOf("abschnitt"), 1);
  EXPECT_TRUE(enabled("#BUT_VEMELDIMP_EINFUEGEN"));

  boxes = answering([] { click("#BUT_VEMELDIMP_EINFUEGEN"); }, {1, 1});
  ASSERT_EQ(boxes.size(), 2u);
  const std::string& closing = boxes[1].list;
  EXPECT_EQ(closing.find("erfolgreich"), std::string::npos) << closing;
  for (const char* line : {"Die Daten wurden importiert, aber nicht alle Meldungen der Datei übernommen.",
                           "Übernommene Meldungen: 2",
                           "Nicht übernommene Meldungen für anders ausgeschriebene Wettkämpfe (siehe Protokoll): 2",
                           "Wettkampf 2 ist 200m Rücken männlich, die Meldedatei meldet 200m Lagen weiblich.",
                           "Wettkampf 3 ist 50m Brust männlich, die Meldedatei meldet 50m Brust weiblich."})
    EXPECT_NE(closing.find(line), std::string::npos) << line << "\n" << closing;
  // Anna's 100m Freistil into event 1, her 100m Brust into event 4, which "Pokal" lacked.
  EXPECT_EQ(q1("SELECT group_concat(e, ' ') FROM (SELECT wettkampf.nr || ':' || meldung.sportler || ':' ||"
               " meldung.zeit AS e FROM meldung, wettkampf WHERE meldung.wettkampf = wettkampf.id ORDER BY wettkampf.nr)"),
            "1:10:7000 4:10:9000");
  EXPECT_EQ(q1("SELECT laenge || ' ' || schwimmart || ' ' || gens FROM wettkampf WHERE veranstaltung = 5 AND nr = 4"),
            "100 1 0");
  EXPECT_EQ(q1("SELECT name || '|' || ortname || '|' || datumvon FROM veranstaltung WHERE id = 5"),
            "Pokal|Potsdam|20240615");
  std::vector<std::string> named;
  for (const LOG_ENTRY& e : logProtocol(kVemeldimpProtocol)->entries)
    if (e.title.rfind("Anderer Wettkampf: ", 0) == 0) named.push_back(e.title + "|" + e.description);
  EXPECT_EQ(named,
            (std::vector<std::string>{
                "Anderer Wettkampf: Meier, Anna|Die Meldung von Meier, Anna im Wettkampf 2 wurde nicht übernommen: "
                "Wettkampf 2 ist 200m Rücken männlich, die Meldedatei meldet 200m Lagen weiblich.",
                "Anderer Wettkampf: Schulz, Eva|Die Meldung von Schulz, Eva im Wettkampf 3 wurde nicht übernommen: "
                "Wettkampf 3 ist 50m Brust männlich, die Meldedatei meldet 50m Brust weiblich."}));
}

// The same file with "< erkennen oder neu anlegen >" makes its own meet without asking, and every
// entry is taken.
TEST_F(VemeldimpPageTest, AnEntryFileRecognisedByItsOwnMeetIsTakenWhole) {
  database(false);
  pokal();
  open();
  read(fixture("vereinsmeldeliste_herbstmeeting.dsv7"));
  if (panelShown()) click("#BUT_LOG_WEITER");  // a file without findings shows no protocol
  const auto boxes = answering([] { click("#BUT_VEMELDIMP_EINFUEGEN"); }, {1});
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].list.find("Die Daten wurden erfolgreich importiert."), std::string::npos) << boxes[0].list;
  EXPECT_EQ(rowsOf("veranstaltung"), 2);
  EXPECT_EQ(q1("SELECT COUNT(*) FROM meldung, wettkampf WHERE meldung.wettkampf = wettkampf.id"
               " AND wettkampf.veranstaltung <> 5"),
            "4");
}

// A file of the same name, place and day but of the short course: asked about (the course differs);
// with "Ja" no entry is attached, no session or event of the short course enters the 50 m meet,
// and the box says that nothing was taken.
TEST_F(VemeldimpPageTest, AnEntryFileOfAnotherCourseAttachesNothing) {
  database(false);
  pokal();
  open();
  choose("#COM_VEMELDIMP_VERANST", 1);
  read(fixture("vereinsmeldeliste_kurzbahn.dsv7"));
  if (panelShown()) click("#BUT_LOG_WEITER");  // a file without findings shows no protocol
  const auto boxes = answering([] { click("#BUT_VEMELDIMP_EINFUEGEN"); }, {1, 1});
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_NE(boxes[0].list.find("gewählt ist die Veranstaltung \"Pokal\" (Potsdam, 15.06.2024, 50-Meter-Bahn) "
                               "(abweichend: Bahnlänge)."),
            std::string::npos)
      << boxes[0].list;
  const std::string& closing = boxes[1].list;
  for (const char* line :
       {"Es wurde keine Meldung der Datei übernommen.", "Übernommene Meldungen: 0",
        "Wettkampf 1 ist 100m Freistil weiblich (50-Meter-Bahn), die Meldedatei meldet 100m Freistil weiblich "
        "(25-Meter-Bahn).",
        "Wettkampf 5 der Meldedatei (50m Freistil weiblich, 25-Meter-Bahn) fehlt in der gewählten Veranstaltung "
        "(50-Meter-Bahn) und wird dort nicht angelegt."})
    EXPECT_NE(closing.find(line), std::string::npos) << line << "\n" << closing;
  EXPECT_EQ(rowsOf("meldung"), 0);
  EXPECT_EQ(rowsOf("wettkampf"), 3);
  EXPECT_EQ(rowsOf("abschnitt"), 1);
}

}  // namespace
