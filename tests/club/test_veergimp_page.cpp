// Page "Wettkampfergebnisse importieren" in the real main window: reading a result file, the
// protocol panel's answers, clubs and groups, the stroke assignment and the summary.
#include "../swim/page_test.h"
#include "app/log.h"
#include "club/veergimp.h"
#include "club/veergimp_page.h"
#include "ui/uiList.h"
#include "veergimp_test.h"
#include "verein_fixture.h"

namespace {

// Fixture for tests that drive the page through its gadgets. A test fills the club database first,
// then opens the page, reads a file and answers the protocol panel; only after that are the lists,
// the summary and the import button worth checking. The order matters because the lists come from
// matching the file against the stored clubs and athletes.
class VeergimpPageTest : public TablePageTest {
 protected:
  void SetUp() override {
    TablePageTest::SetUp();
    prefsInt("Namensformat", 1, 0);
    // The model behind veergimpModel() and the protocol outlive a single test, so both are put
    // into a known state here. The model is cleared again in TearDown, so results read by one test
    // cannot show up in the next.
    veergimpClear(veergimpModel());
    logRegistry(2, kVeergimpProtocol);
  }
  void TearDown() override {
    // An empty function removes any requester hook a test has set, before the base class takes the
    // window down.
    rt::guiSetRequesterHook({});
    veergimpClear(veergimpModel());
    TablePageTest::TearDown();
  }
  void addPageModules() override {
    for (const char* m : {"dlg", "log", "veergimp"}) addModule(m);
  }

  // The club database: SV Nord alone, or with SC Süd; the two groups and the athletes.
  static void database(bool twoClubs) {
    // The club row points to its name through adresse 0. Its lsv 3 and vid 100 are the numbers
    // that the result files carry next to the club name, as in "VEREIN:SV Nord;100;3;GER;" further
    // down, so changing them here can break the match.
    club({"INSERT INTO adresse (id, name, vorname, geburtstag, geschlecht) VALUES (0, 'SV Nord', 'SVN', 0, 0)",
          "INSERT INTO verein (id, adresse, lsv, vid, home, kontakt) VALUES (0, 0, 3, 100, 1, -1)",
          "INSERT INTO gruppe (id, name, jgvon, jgbis) VALUES (0, 'Leistung', 2008, 2012)",
          "INSERT INTO gruppe (id, name, jgvon, jgbis) VALUES (1, 'Anfänger', 2014, 2018)"});
    // The second club changes two things tests rely on: no club is ticked after reading, and SC
    // Süd takes row 0 of the club list, which moves SV Nord to row 1.
    if (twoClubs)
      club({"INSERT INTO adresse (id, name, vorname, geburtstag, geschlecht) VALUES (1, 'SC Süd', 'SCS', 0, 0)",
            "INSERT INTO verein (id, adresse, lsv, vid, home, kontakt) VALUES (1, 1, 3, 101, 0, -1)"});
    for (const std::string& s : vemeldimpAthletes()) club({s});
  }

  static void open() {
    uiContainerMenuOpen(30);
    pump();
  }
  // Leaves the protocol panel open, so a call of decide() has to follow before the page can be
  // used. The change event is posted and pumped before the click because the read button stays
  // locked until the page has noticed a file name.
  static void read(const std::string& path) {
    type("#STR_VEERGIMP_DATEI", path);
    rt::guiPostEvent(rt::kGuiEventGadget, kUiWinMain, id("#STR_VEERGIMP_DATEI"), kUiTypeChange);
    pump();
    click("#BUT_VEERGIMP_OK");
  }
  static bool panelShown() { return uiContainerStack(3) == id("#CON_LOG"); }
  // ASSERT_TRUE returns from this helper only: if the panel is missing, the button is not clicked
  // and the test is marked as failed, but the calling test still runs on.
  static void decide(const char* button) {
    ASSERT_TRUE(panelShown());
    click(button);
  }
  // The item state is a set of flags, so the checked bit is masked out instead of comparing the
  // whole value.
  static bool tickedRow(const std::string& list, int row) {
    return (rt::guiGetItemState(id(list), row) & rt::kGuiItemChecked) != 0;
  }
  static void tickAndSend(const std::string& list, int row, bool on) { uitest::tickRow(id(list), row, on); }
  // Joins title and description with "|", so a test can compare the whole entry or cut it at the
  // first "|" to look at the title alone. Without a protocol the result is empty, which a test
  // expecting no entries could not tell apart from a protocol without that kind.
  static std::vector<std::string> entries(std::int64_t kind) {
    std::vector<std::string> out;
    if (const LOG_PROTOCOL* p = logProtocol(kVeergimpProtocol))
      for (const LOG_ENTRY& e : p->entries)
        if (e.kind == kind) out.push_back(e.title + "|" + e.description);
    return out;
  }
};

TEST_F(VeergimpPageTest, OneClubIsTickedAndTheSummaryFollowsItsAthletes) {
  database(false);
  open();
  EXPECT_FALSE(enabled("#BUT_VEERGIMP_OK"));
  EXPECT_FALSE(enabled("#BUT_VEERGIMP_EINFUEGEN"));
  EXPECT_FALSE(enabled("#LII_VEERGIMP_VEREIN"));
  EXPECT_FALSE(enabled("#BUT_VEERGIMP_ZUOK"));
  EXPECT_EQ(items("#COM_VEERGIMP_VERANST"), std::vector<std::string>{"< erkennen oder neu anlegen >"});

  read(veergimpWrite("ergebnis.dsv7", veergimpDsvMeet()));
  // An unknown club in a meet file is reported as kind 1 and the rest of the file is still taken.
  // In a club's own result list the same finding is kind 2 and the reading fails, as the next test
  // shows.
  EXPECT_EQ(entries(1), std::vector<std::string>{
                            "Verein nicht gefunden: SV Unbekannt|Der in der DSV-Wettkampfergebnisdatei gefundene "
                            "Verein namens SV Unbekannt wurde nicht in der Vereinsdatenbank gefunden. Ergebnisse von "
                            "Sportlern dieses Vereins können daher nicht importiert werden."});
  decide("#BUT_LOG_WEITER");
  EXPECT_EQ(text("#FRM_VEERGIMP_WETTKAMPF"), "Frühjahrsmeeting (Kiel)");
  EXPECT_TRUE(enabled("#BUT_VEERGIMP_EINFUEGEN"));
  // With a single club in the database there is nothing to choose, so it is ticked at once, and
  // its athletes with it. The 3 results are the heat and the final of one athlete plus one result
  // of the other.
  EXPECT_TRUE(tickedRow("#LII_VEERGIMP_VEREIN", 0));
  EXPECT_EQ(items("#LII_VEERGIMP_SCHWIMMER"),
            (std::vector<std::string>{"< alle Sportler >", "Meier, Anna", "Schulz, Eva"}));
  for (int row = 0; row < 3; ++row) EXPECT_TRUE(tickedRow("#LII_VEERGIMP_SCHWIMMER", row));
  EXPECT_EQ(text("#TXT_VEERGIMP_STATUS"), "Übernommen werden 3 Ergebnisse von 2 Sportlern aus 1 Verein");
  grab("veergimp-read.png");

  // Events 7 and 8 of session 2 have no known stroke: the legs-only strokes are offered.
  EXPECT_EQ(items("#COM_VEERGIMP_ZUWK"), (std::vector<std::string>{"Wettkampf 7 (2)", "Wettkampf 8 (2)"}));
  EXPECT_EQ(items("#COM_VEERGIMP_ZUTYP"),
            (std::vector<std::string>{"Kraulbeine", "Brustbeine", "Rückenbeine", "Delphinbeine"}));
  EXPECT_EQ(state("#COM_VEERGIMP_ZUTYP"), -1);
  click("#BUT_VEERGIMP_ZUOK");  // no stroke chosen: nothing assigned, the first event selected again
  EXPECT_EQ(items("#COM_VEERGIMP_ZUWK").size(), 2u);
  EXPECT_EQ(state("#COM_VEERGIMP_ZUWK"), 0);
  // Row 1 of the stroke list is stored as 6 and row 3 as 8, so the value is the row plus 5. Events
  // 7 and 8 are entries 3 and 4 of the model. No event is picked here: once the first is assigned
  // it leaves the box, and the next click applies to the one that remains.
  choose("#COM_VEERGIMP_ZUTYP", 1);
  click("#BUT_VEERGIMP_ZUOK");
  EXPECT_EQ(veergimpModel().mWettkampf[3].iSchwimmart, 6);
  EXPECT_EQ(items("#COM_VEERGIMP_ZUWK"), std::vector<std::string>{"Wettkampf 8 (2)"});
  EXPECT_TRUE(enabled("#BUT_VEERGIMP_ZUOK"));
  choose("#COM_VEERGIMP_ZUTYP", 3);
  click("#BUT_VEERGIMP_ZUOK");
  EXPECT_EQ(veergimpModel().mWettkampf[4].iSchwimmart, 8);
  EXPECT_TRUE(items("#COM_VEERGIMP_ZUWK").empty());
  for (const char* c : {"#COM_VEERGIMP_ZUWK", "#COM_VEERGIMP_ZUTYP", "#BUT_VEERGIMP_ZUOK"}) EXPECT_FALSE(enabled(c));

  // Without a club or group the athlete list shrinks to its "all" row, and the summary ends after
  // "aus " because there is no source to name.
  tickAndSend("#LII_VEERGIMP_VEREIN", 0, false);
  EXPECT_EQ(items("#LII_VEERGIMP_SCHWIMMER"), std::vector<std::string>{"< alle Sportler >"});
  EXPECT_EQ(text("#TXT_VEERGIMP_STATUS"), "Übernommen werden 0 Ergebnisse von 0 Sportlern aus ");
}

TEST_F(VeergimpPageTest, UnknownClubOfAClubListAndAWrongFileKeepEverythingLocked) {
  database(true);
  open();
  read(veergimpWrite("verein.dsv7", veergimpDsvClub("VEREIN:SV Fremd;300;4;GER;")));
  // The order is part of the check: first the club that was not found, then the failed conversion
  // that follows from it.
  const std::vector<std::string> errors = entries(2);
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_EQ(errors[0].substr(0, errors[0].find('|')), "Verein nicht gefunden: SV Fremd");
  EXPECT_EQ(errors[1],
            "Datenkonvertierung fehlgeschlagen|Die Daten aus der DSV-Datei konnten nicht in das interne Datenformat "
            "umgewandelt werden.");
  decide("#BUT_LOG_WEITER");
  EXPECT_EQ(text("#FRM_VEERGIMP_WETTKAMPF"), "");
  for (const char* c : {"#BUT_VEERGIMP_EINFUEGEN", "#LII_VEERGIMP_VEREIN", "#LII_VEERGIMP_TG", "#LII_VEERGIMP_SCHWIMMER"})
    EXPECT_FALSE(enabled(c)) << c;

  // The content is the same meet that is read without trouble as ergebnis.dsv7, so it is the
  // ending of the file name that gets it refused. Exactly one error is expected, which also shows
  // that the two entries of the previous reading are gone.
  read(veergimpWrite("x.txt", veergimpDsvMeet()));
  EXPECT_EQ(entries(2), std::vector<std::string>{
                            "Falsches Dateiformat|Die ausgewählte Datei wird nicht zum Ergebnisimport unterstützt."});
  decide("#BUT_LOG_WEITER");
  EXPECT_FALSE(enabled("#BUT_VEERGIMP_EINFUEGEN"));
  // The read button stays usable after a refused file, so another one can be tried without opening
  // the page again.
  EXPECT_TRUE(enabled("#BUT_VEERGIMP_OK"));
}

TEST_F(VeergimpPageTest, AGroupUnticksTheClubsAndAllAthletesTicksItsRows) {
  database(true);
  club({"UPDATE sportler SET gruppe = 0 WHERE id = 11"});  // Eva joins Anna in "Leistung"
  open();
  read(veergimpWrite("ergebnis.dsv7", veergimpDsvMeet()));
  decide("#BUT_LOG_WEITER");
  EXPECT_FALSE(tickedRow("#LII_VEERGIMP_VEREIN", 0));  // two clubs: none ticked
  tickAndSend("#LII_VEERGIMP_VEREIN", 1, true);         // SV Nord
  EXPECT_EQ(items("#LII_VEERGIMP_SCHWIMMER").size(), 3u);

  // Clubs and groups exclude each other as the source of the athlete list. Athletes listed through
  // a group start unticked, so the summary names 1 group but counts 0 results until rows are
  // ticked.
  tickAndSend("#LII_VEERGIMP_TG", 1, true);  // "Leistung"
  EXPECT_FALSE(tickedRow("#LII_VEERGIMP_VEREIN", 0));
  EXPECT_FALSE(tickedRow("#LII_VEERGIMP_VEREIN", 1));
  EXPECT_EQ(items("#LII_VEERGIMP_SCHWIMMER"),
            (std::vector<std::string>{"< alle Sportler >", "Meier, Anna", "Schulz, Eva"}));
  for (int row = 0; row < 3; ++row) EXPECT_FALSE(tickedRow("#LII_VEERGIMP_SCHWIMMER", row));
  EXPECT_EQ(text("#TXT_VEERGIMP_STATUS"), "Übernommen werden 0 Ergebnisse von 0 Sportlern aus 1 Gruppe");

  // "< alle Sportler >" ticked: a click on it ticks every row; a click elsewhere does nothing.
  rt::guiWaitEvent(20);
  const std::int64_t list = id("#LII_VEERGIMP_SCHWIMMER");
  const int x = rt::guiGadgetWindowX(list) + 10;
  // The pixel position of row 0 is not fixed, so the list is probed downwards one pixel at a time
  // until the hit test reports that row. If it first answers at dy 24, y is the top of the list
  // plus 24. If nothing is hit within 80 pixels, y stays -1 and the assertion below ends the test.
  int y = -1;
  for (int dy = 0; dy < 80 && y < 0; ++dy) {
    std::int64_t col = -1, row = -1;
    uiListHitTest(list, x, rt::guiGadgetWindowY(list) + dy, col, row);
    if (row == 0) y = rt::guiGadgetWindowY(list) + dy;
  }
  ASSERT_GE(y, 0);
  // Sets the tick of row 0 alone, without the handler, so that the two direct calls below can be
  // told apart. The first, 40 pixels lower, must leave row 1 unticked; the second hits row 0 and
  // passes its tick on to the other rows.
  rt::guiSetItemState(list, 0, rt::kGuiItemChecked);
  veergimpSwimmerListClick(x, y + 40);
  EXPECT_FALSE(tickedRow("#LII_VEERGIMP_SCHWIMMER", 1));
  veergimpSwimmerListClick(x, y);
  // The click handler was called directly and not through an event, so the summary is refreshed by
  // hand before its text is compared.
  veergimpSummaryText(0);
  for (int row = 1; row < 3; ++row) EXPECT_TRUE(tickedRow("#LII_VEERGIMP_SCHWIMMER", row));
  EXPECT_EQ(text("#TXT_VEERGIMP_STATUS"), "Übernommen werden 3 Ergebnisse von 2 Sportlern aus 1 Gruppe");
}

TEST_F(VeergimpPageTest, CancelEmptiesTheModelAndAnEmptyFieldReadsNothing) {
  database(false);
  open();
  // Called with the file field still empty: no reading starts, so no protocol panel may appear.
  veergimpReadFile();
  EXPECT_FALSE(panelShown());
  read(veergimpWrite("ergebnis.lef", veergimpLenex()));
  decide("#BUT_LOG_ABBRECHEN");
  // The file had already been read into the model when the panel came up. Cancelling therefore has
  // to empty it again, results and meet name alike, and the import stays locked.
  EXPECT_TRUE(veergimpModel().mErgebnis.empty());
  EXPECT_TRUE(veergimpModel().zName.empty());
  EXPECT_FALSE(enabled("#BUT_VEERGIMP_EINFUEGEN"));
  EXPECT_FALSE(enabled("#LII_VEERGIMP_VEREIN"));
}

// Boxes that follow each other at once, each answered with its first button: heading and list.
std::vector<std::string> consecutiveBoxes(const std::function<void()>& action, int n) {
  // Filled by the script steps through a reference, so it has to live until the last step has run.
  // It can hold fewer than n texts if fewer boxes appear.
  std::vector<std::string> shown;
  uitest::Script script;
  for (int i = 0; i < n; ++i)
    script.add([&shown] {
      if (!uitest::boxOpen()) return false;
      const uitest::BoxInfo b = uitest::readBox();
      const std::string text = b.heading + "|" + b.list;
      // A box with the text just recorded is taken for the one still closing, and the step waits.
      // Two boxes in a row with identical text would therefore be recorded once only.
      if (!shown.empty() && shown.back() == text) return false;
      shown.push_back(text);
      uitest::clickBox(1);
      return true;
    });
  // The script has to be running before the action, since the action may open a box and not return
  // until it is answered. The loop afterwards gives late boxes up to 200 waits of 10 ms, about 2
  // seconds, and then gives up.
  script.start();
  action();
  for (int i = 0; i < 200 && !script.finished(); ++i) rt::guiWaitEvent(10);
  return shown;
}

// Returns -1 when the query fails, a value no real count can have, so a comparison with 0 cannot
// pass by accident.
std::int64_t rowsOf(const std::string& table) {
  std::string error;
  rt::DbQuery query = rt::dbQuery(*dbConnection(dbDatabaseVe().iHandle), "SELECT COUNT(*) FROM " + table, {}, &error);
  EXPECT_TRUE(query) << error;
  return query && rt::dbNext(query) ? rt::dbGetInt64(query, 0) : -1;
}

TEST_F(VeergimpPageTest, ImportWritesTheMeetOnceAndRefusesTheSameFileAgain) {
  database(false);
  open();
  read(veergimpWrite("ergebnis.dsv7", veergimpDsvMeet()));
  decide("#BUT_LOG_WEITER");
  // Strokes left open: asked first; "Ja" goes on.
  auto boxes = answering([] { click("#BUT_VEERGIMP_EINFUEGEN"); }, {1, 1});
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].heading,
            "Es wurden nicht alle Wettkämpfe einer bekannten Schwimmart zugeordnet. Trotzdem fortfahren?");
  EXPECT_EQ(boxes[1].heading, "Die Daten wurden erfolgreich importiert.");
  // The 5 events include heat and final of event 1, which are stored as two, and the events 7 and
  // 8 whose strokes were left open.
  EXPECT_EQ(rowsOf("veranstaltung"), 1);
  EXPECT_EQ(rowsOf("wettkampf"), 5);
  EXPECT_EQ(rowsOf("einzelergebnis"), 3);
  EXPECT_EQ(rowsOf("zwischenergebnis"), 2);
  // A successful import locks the button and clears the summary. After the refusal at the end of
  // this test the button stays enabled, because the model was not used up.
  EXPECT_FALSE(enabled("#BUT_VEERGIMP_EINFUEGEN"));
  EXPECT_EQ(text("#TXT_VEERGIMP_STATUS"), "");

  // The meet has status 4 and is not offered; read again, it is refused.
  open();
  // Only the entry for recognising or creating a meet is left in the box.
  EXPECT_EQ(items("#COM_VEERGIMP_VERANST").size(), 1u);
  read(veergimpWrite("ergebnis.dsv7", veergimpDsvMeet()));
  decide("#BUT_LOG_WEITER");
  boxes = answering([] { click("#BUT_VEERGIMP_EINFUEGEN"); }, {1, 1});
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[1].heading, "Es wurden bereits Ergebnisse zu dieser Veranstaltung eingelesen.");
  EXPECT_EQ(rowsOf("einzelergebnis"), 3);
  EXPECT_TRUE(enabled("#BUT_VEERGIMP_EINFUEGEN"));
}

// A second result of an athlete in one event is left out: the protocol says so, the summary counts
// only what is stored, one result is stored and the closing box is a warning that counts the other.
// The relay result is named in both.
TEST_F(VeergimpPageTest, TheSummaryCountsWhatIsStoredAndNamesTheRelayResults) {
  database(false);
  open();
  std::vector<std::string> lines = veergimpDsvHead("Vereinsergebnisliste", 7);
  // Both result lines belong to person 1 and name the same event and round, with 45,00 and 47,00
  // seconds, so only one of them can be stored. The relay result is counted apart from these.
  for (const char* l : {"VEREIN:SV Nord;100;3;GER;", "PERSON:Meier, Anna;0;1;W;2010;;;;;",
                        "PERSONENERGEBNIS:1;2;V;3;2;00:00:45,00;;;;", "PERSONENERGEBNIS:1;2;V;3;5;00:00:47,00;;;;",
                        "STAFFEL:1;1;JG;2008;2012;", "STAFFELERGEBNIS:1;2;V;3;1;00:02:30,00;;;;;", "DATEIENDE"})
    lines.push_back(l);
  read(veergimpWrite("zweimal.dsv7", veergimpLines(lines)));
  std::vector<std::string> titles;
  for (const std::string& e : entries(4)) titles.push_back(e.substr(0, e.find('|')));
  EXPECT_EQ(titles, (std::vector<std::string>{"Ergebnis wird nicht übernommen: Meier, Anna",
                                              "Nicht übernommen: 1 Staffelergebnis"}));
  decide("#BUT_LOG_WEITER");
  EXPECT_EQ(items("#LII_VEERGIMP_SCHWIMMER"), (std::vector<std::string>{"< alle Sportler >", "Meier, Anna"}));
  // Also checks the singular forms: "wird 1 Ergebnis" here, against "werden 3 Ergebnisse" in the
  // tests with more results.
  EXPECT_EQ(text("#TXT_VEERGIMP_STATUS"),
            "Übernommen wird 1 Ergebnis von 1 Sportler aus 1 Verein; 1 Staffelergebnis wird nicht übernommen");
  // Strokes left open are asked about first.
  const auto boxes = answering([] { click("#BUT_VEERGIMP_EINFUEGEN"); }, {1, 1});
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[1].list.find("erfolgreich"), std::string::npos) << boxes[1].list;
  for (const char* line : {"Die Daten wurden importiert, aber nicht alle Ergebnisse der Datei übernommen.",
                           "Übernommene Ergebnisse: 1",
                           "Nicht übernommene zweite Ergebnisse eines Sportlers im selben Wettkampf (siehe "
                           "Protokoll): 1"})
    EXPECT_NE(boxes[1].list.find(line), std::string::npos) << line << "\n" << boxes[1].list;
  EXPECT_EQ(rowsOf("einzelergebnis"), 1);
}

// Opened anew the page has forgotten the file: "Datei einlesen" waits for one, and says so.
TEST_F(VeergimpPageTest, ReadingWaitsForAFileWhenThePageIsOpenedAgain) {
  database(false);
  open();
  read(veergimpWrite("ergebnis.lef", veergimpLenex()));
  decide("#BUT_LOG_WEITER");
  open();
  EXPECT_EQ(text("#STR_VEERGIMP_DATEI"), "");
  EXPECT_FALSE(enabled("#BUT_VEERGIMP_OK"));
  // The click helper reaches the page although the button is locked, so it is the page's own check
  // for an empty field that answers with the box.
  const auto boxes = answering([] { click("#BUT_VEERGIMP_OK"); }, {1});
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].heading, "Bitte wählen Sie zuerst die Datei aus, die eingelesen werden soll.");
  EXPECT_FALSE(panelShown());
}

TEST_F(VeergimpPageTest, AFailedWriteShowsTheErrorAndKeepsNothing) {
  database(false);
  // Splits hang on results, so when this trigger fires the meet, its events and a result have
  // already been inserted. The zero counts below thus prove a rollback and not merely an early
  // stop.
  club({vereinFailTrigger("INSERT", "zwischenergebnis", "")});
  open();
  read(veergimpWrite("ergebnis.lef", veergimpLenex()));
  decide("#BUT_LOG_WEITER");
  // The failure may show one box or two directly after each other, which is why only an empty list
  // is an error and every text is checked for a false report of success.
  const std::vector<std::string> shown = consecutiveBoxes([] { click("#BUT_VEERGIMP_EINFUEGEN"); }, 2);
  ASSERT_FALSE(shown.empty());
  for (const std::string& s : shown) EXPECT_EQ(s.find("erfolgreich"), std::string::npos) << s;
  for (const char* t : {"veranstaltung", "abschnitt", "wettkampf", "wertung", "einzelergebnis", "bestzeit"})
    EXPECT_EQ(rowsOf(t), 0) << t;
  EXPECT_TRUE(enabled("#BUT_VEERGIMP_EINFUEGEN"));  // the user may try again
  club({"DROP TRIGGER fail_INSERT_zwischenergebnis"});
  // The file is not read again: the failed attempt left the model intact. One answer is enough
  // because this file leaves no stroke open, so the question about strokes does not come first.
  const auto boxes = answering([] { click("#BUT_VEERGIMP_EINFUEGEN"); }, {1});
  ASSERT_EQ(boxes.size(), 1u);
  // Anna's result of an event the file does not define is not taken: no success box.
  EXPECT_EQ(boxes[0].list.find("erfolgreich"), std::string::npos) << boxes[0].list;
  for (const char* line : {"Die Daten wurden importiert, aber nicht alle Ergebnisse der Datei übernommen.",
                           "Übernommene Ergebnisse: 4", "Übersprungene Ergebnisse ohne Wettkampf: 1"})
    EXPECT_NE(boxes[0].list.find(line), std::string::npos) << line << "\n" << boxes[0].list;
  EXPECT_EQ(rowsOf("zwischenergebnis"), 3);
}

TEST_F(VeergimpPageTest, WithoutTickedAthletesTheMeetAloneIsWrittenAfterAsking) {
  database(false);
  open();
  read(veergimpWrite("ergebnis.lef", veergimpLenex()));
  decide("#BUT_LOG_WEITER");
  tickAndSend("#LII_VEERGIMP_VEREIN", 0, false);
  // Answer 2 declines, and nothing may have been written by then, not even the meet. The second
  // attempt answers 1 to the question and 1 to the closing box, and stores the meet with its 4
  // events but no results.
  auto boxes = answering([] { click("#BUT_VEERGIMP_EINFUEGEN"); }, {2});
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].list.find("Es sind keine Sportler ausgewählt"), std::string::npos);
  EXPECT_EQ(rowsOf("veranstaltung"), 0);
  boxes = answering([] { click("#BUT_VEERGIMP_EINFUEGEN"); }, {1, 1});
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(rowsOf("veranstaltung"), 1);
  EXPECT_EQ(rowsOf("wettkampf"), 4);
  EXPECT_EQ(rowsOf("einzelergebnis"), 0);
}

}  // namespace
