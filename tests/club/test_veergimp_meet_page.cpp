// Page "Wettkampfergebnisse importieren" with a meet chosen that the file is not of: the question
// before anything is stored, and results never attached to an event of another race.
#include "../swim/page_test.h"
#include "app/log.h"
#include "club/veergimp.h"
#include "club/veergimp_page.h"
#include "veergimp_test.h"

namespace {

class VeergimpMeetPageTest : public TablePageTest {
 protected:
  void SetUp() override {
    TablePageTest::SetUp();
    prefsInt("Namensformat", 1, 0);
    veergimpClear(veergimpModel());
    logRegistry(2, kVeergimpProtocol);
    club({"INSERT INTO adresse (id, name, vorname, geburtstag, geschlecht) VALUES (0, 'SV Nord', 'SVN', 0, 0)",
          "INSERT INTO verein (id, adresse, lsv, vid, home, kontakt) VALUES (0, 0, 3, 100, 1, -1)",
          "INSERT INTO gruppe (id, name, jgvon, jgbis) VALUES (0, 'Leistung', 2008, 2012)"});
    for (const std::string& s : vemeldimpAthletes()) club({s});
    // "Pokal", long course: event 1 is 100m Freistil weiblich, event 3 200m Schmetterling weiblich.
    club({"INSERT INTO veranstaltung (id, name, ortname, datumvon, datumbis, kontakt, bahnlaenge, zeitnahme, status)"
          " VALUES (5, 'Pokal', 'Potsdam', 20240615, 20240615, -1, 50, 0, 0)",
          "INSERT INTO abschnitt (id, veranstaltung, nr, datum) VALUES (7, 5, 1, 20240615)",
          "INSERT INTO wettkampf (id, veranstaltung, abschnitt, nr, sortpos, anz, art, gens, laenge, schwimmart)"
          " VALUES (21, 5, 7, 1, 1, 1, 0, 0, 100, 0)",
          "INSERT INTO wettkampf (id, veranstaltung, abschnitt, nr, sortpos, anz, art, gens, laenge, schwimmart)"
          " VALUES (23, 5, 7, 3, 3, 1, 0, 0, 200, 3)"});
  }
  void TearDown() override {
    rt::guiSetRequesterHook({});
    veergimpClear(veergimpModel());
    TablePageTest::TearDown();
  }
  void addPageModules() override {
    for (const char* m : {"dlg", "log", "veergimp"}) addModule(m);
  }

  // Opens the page, chooses "Pokal" and reads the fixture.
  static void readInto(const std::string& fixture) {
    uiContainerMenuOpen(30);
    pump();
    ASSERT_EQ(items("#COM_VEERGIMP_VERANST"),
              (std::vector<std::string>{"< erkennen oder neu anlegen >", "15.06.2024 - Pokal"}));
    choose("#COM_VEERGIMP_VERANST", 1);
    type("#STR_VEERGIMP_DATEI", std::string(QUV_TEST_DATA) + "/exchange/dsv/" + fixture);
    rt::guiPostEvent(rt::kGuiEventGadget, kUiWinMain, id("#STR_VEERGIMP_DATEI"), kUiTypeChange);
    pump();
    click("#BUT_VEERGIMP_OK");
    if (uiContainerStack(3) == id("#CON_LOG")) click("#BUT_LOG_WEITER");
  }
  static std::string q1(const std::string& sql) {
    std::string error;
    rt::DbQuery query = rt::dbQuery(*dbConnection(dbDatabaseVe().iHandle), sql, {}, &error);
    EXPECT_TRUE(query) << error;
    return query && rt::dbNext(query) ? rt::dbGetText(query, 0) : "";
  }
  static std::int64_t rowsOf(const std::string& table) { return std::stoll(q1("SELECT COUNT(*) FROM " + table)); }
  static std::vector<std::string> titles(std::int64_t kind) {
    std::vector<std::string> out;
    for (const LOG_ENTRY& e : logProtocol(kVeergimpProtocol)->entries)
      if (e.kind == kind) out.push_back(e.title);
    return out;
  }
};

// The 100m butterfly of the file's event 3 must not land on "Pokal"'s 200m butterfly event 3.
// Return and "Nein" store nothing; "Ja" takes the freestyle results only and says so in a warning
// box. Anna's freestyle, placed in two rankings, is one result and no warning.
TEST_F(VeergimpMeetPageTest, AResultFileOfAnotherMeetIsAskedAboutAndOtherRacesStayOut) {
  readInto("wettkampfergebnisliste_herbstmeeting.dsv7");
  EXPECT_EQ(titles(4), std::vector<std::string>{});
  EXPECT_EQ(text("#TXT_VEERGIMP_STATUS"), "Übernommen werden 3 Ergebnisse von 2 Sportlern aus 1 Verein");
  const std::string question =
      "Die Ergebnisdatei enthält Ergebnisse der Veranstaltung \"Herbstmeeting\" (Hamburg, 03.06.2024, "
      "50-Meter-Bahn), gewählt ist die Veranstaltung \"Pokal\" (Potsdam, 15.06.2024, 50-Meter-Bahn) (abweichend: "
      "Name, Ort, Datum).";

  const auto asked = answeringByReturn([] { click("#BUT_VEERGIMP_EINFUEGEN"); });
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].labels, (std::vector<std::string>{"Ja", "Nein"}));
  EXPECT_NE(asked[0].list.find(question), std::string::npos) << asked[0].list;
  auto boxes = answering([] { click("#BUT_VEERGIMP_EINFUEGEN"); }, {2});
  ASSERT_EQ(boxes.size(), 1u);
  for (const char* t : {"einzelergebnis", "bestzeit", "zwischenergebnis"}) EXPECT_EQ(rowsOf(t), 0) << t;
  EXPECT_EQ(rowsOf("wettkampf"), 2);
  EXPECT_EQ(q1("SELECT status FROM veranstaltung WHERE id = 5"), "0");
  EXPECT_TRUE(enabled("#BUT_VEERGIMP_EINFUEGEN"));

  boxes = answering([] { click("#BUT_VEERGIMP_EINFUEGEN"); }, {1, 1});
  ASSERT_EQ(boxes.size(), 2u);
  const std::string& closing = boxes[1].list;
  EXPECT_EQ(closing.find("erfolgreich"), std::string::npos) << closing;
  for (const char* line : {"Die Daten wurden importiert, aber nicht alle Ergebnisse der Datei übernommen.",
                           "Übernommene Ergebnisse: 2",
                           "Nicht übernommene Ergebnisse für anders ausgeschriebene Wettkämpfe (siehe Protokoll): 1",
                           "Wettkampf 3 ist 200m Schmetterling weiblich, die Ergebnisdatei nennt 100m Schmetterling "
                           "weiblich."})
    EXPECT_NE(closing.find(line), std::string::npos) << line << "\n" << closing;
  EXPECT_EQ(q1("SELECT group_concat(e, ' ') FROM (SELECT wettkampf.id || ':' || einzelergebnis.sportler || ':' ||"
               " einzelergebnis.zeit AS e FROM einzelergebnis, wettkampf WHERE einzelergebnis.wettkampf = wettkampf.id"
               " ORDER BY einzelergebnis.id)"),
            "21:10:7000 21:11:7500");
  EXPECT_EQ(rowsOf("wettkampf"), 2);
  EXPECT_EQ(titles(4), std::vector<std::string>{"Anderer Wettkampf: Meier, Anna"});
}

// A file of the same name, place and day but of the short course: asked about; with "Ja" no result
// is attached, no event of the short course enters the long-course meet, and the box says so.
TEST_F(VeergimpMeetPageTest, AResultFileOfAnotherCourseAttachesNothing) {
  readInto("wettkampfergebnisliste_kurzbahn.dsv7");
  const auto boxes = answering([] { click("#BUT_VEERGIMP_EINFUEGEN"); }, {1, 1});
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_NE(boxes[0].list.find("gewählt ist die Veranstaltung \"Pokal\" (Potsdam, 15.06.2024, 50-Meter-Bahn) "
                               "(abweichend: Bahnlänge)."),
            std::string::npos)
      << boxes[0].list;
  EXPECT_NE(boxes[1].list.find("Es wurde kein Ergebnis der Datei übernommen."), std::string::npos) << boxes[1].list;
  EXPECT_EQ(boxes[1].list.find("erfolgreich"), std::string::npos) << boxes[1].list;
  for (const char* t : {"einzelergebnis", "bestzeit"}) EXPECT_EQ(rowsOf(t), 0) << t;
  EXPECT_EQ(rowsOf("wettkampf"), 2);
  EXPECT_EQ(rowsOf("abschnitt"), 1);
}

// The file's own meet, recognised: no question, every result taken, the success box.
TEST_F(VeergimpMeetPageTest, AResultFileOfItsOwnMeetIsTakenWholeWithoutAsking) {
  uiContainerMenuOpen(30);
  pump();
  type("#STR_VEERGIMP_DATEI", std::string(QUV_TEST_DATA) + "/exchange/dsv/wettkampfergebnisliste_herbstmeeting.dsv7");
  rt::guiPostEvent(rt::kGuiEventGadget, kUiWinMain, id("#STR_VEERGIMP_DATEI"), kUiTypeChange);
  pump();
  click("#BUT_VEERGIMP_OK");
  if (uiContainerStack(3) == id("#CON_LOG")) click("#BUT_LOG_WEITER");
  const auto boxes = answering([] { click("#BUT_VEERGIMP_EINFUEGEN"); }, {1});
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].heading, "Die Daten wurden erfolgreich importiert.");
  EXPECT_EQ(q1("SELECT COUNT(*) FROM einzelergebnis, wettkampf WHERE einzelergebnis.wettkampf = wettkampf.id"
               " AND wettkampf.veranstaltung <> 5"),
            "3");
}

}  // namespace
