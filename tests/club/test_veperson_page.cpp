// The persons page in the real main window: start state, the list with its filters, the form with its
// roles and questions, and the list export as PDF and CSV.
#include "../common/number_fields.h"
#include "../swim/page_test.h"
#include "../ui/user_keys.h"
#include "club/veperson.h"
#include "club/veperson_page.h"
#include "exchange/csvexp_page.h"
#include "print/exp.h"
#include "rt/date.h"
#include "tests/print/test_preview_fixture.h"
#include "../common/db_rows.h"
#include "../ui/user_keys.h"
#include "ui/uiTypeAhead.h"

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QLineEdit>

namespace {

class PersonPage : public TablePageTest {
 protected:
  // The chooser's row of the person whose entry holds the text; -1 when none does.
  static int personOf(const std::string& part) {
    const std::vector<std::string> persons = items("#COM_VEPERSON_PERSON");
    for (std::size_t i = 0; i < persons.size(); ++i)
      if (persons[i].find(part) != std::string::npos) return static_cast<int>(i);
    return -1;
  }
  void SetUp() override {
    vepersonPageReset();
    expReset();
    csvexpReset();
    printReset();
    rt::dateSetToday(20240615);
    TablePageTest::SetUp();
    club({"INSERT INTO adresse (id, name, vorname, geburtstag, geschlecht) VALUES (0, 'SV Nord', 'SVN', 0, 0)",
          "INSERT INTO adresse (id, name, vorname, geburtstag, geschlecht) VALUES (1, 'SC Süd', 'SCS', 0, 0)",
          "INSERT INTO verein (id, adresse, lsv, vid, home, kontakt) VALUES (0, 0, 3, 100, 1, -1)",
          "INSERT INTO verein (id, adresse, lsv, vid, home, kontakt) VALUES (1, 1, 3, 101, 0, -1)",
          "INSERT INTO gruppe (id, name, jgvon, jgbis) VALUES (0, 'Leistung', 2008, 2012)"});
  }
  void TearDown() override {
    vepersonPageReset();
    expReset();
    csvexpReset();
    printReset();
    rt::dateSetToday(0);
    TablePageTest::TearDown();
  }
  void addPageModules() override {
    for (const char* m : {"dlg", "veperson", "csvexp", "print", "normtab"}) addModule(m);
    prefsDefine();
    prefsValidate();
    prefsStr("Ländercodes-Pfad", 1, std::string(QUV_TEST_DATA) + "/ui/laender.txt");
    sysCountriesReset();
  }

  static void open() { show("#CON_VEPERSON"); }
  // A check box or option as a user's click leaves it.
  static void set(const std::string& box, int state) {
    rt::guiSetState(id(box), state);
    click(box);
  }
  static std::vector<std::string> rowsOf(int column) { return TablePageTest::column("#LII_VEPERSON", column); }
  // Fills the form for a new person as a user would.
  static void typePerson(const std::string& name, const std::string& vorname, std::int64_t birth) {
    type("#STR_VEPERSON_NAME", name);
    type("#STR_VEPERSON_VORNAME", vorname);
    rt::guiDateSet(id("#DAT_VEPERSON_GEBURTSDATUM"), birth);
  }
  static std::vector<std::string> q(const std::string& sql) {
    return testdb::rows(*dbConnection(dbDatabaseVe().iHandle), sql);
  }
  // The persons with ids from 10 on, all athletes of group 0.
  void athletes(int n) {
    for (int i = 0; i < n; ++i) {
      std::string id = std::to_string(10 + i);
      club({"INSERT INTO adresse (id, name, vorname, geburtstag, geschlecht, plz, ort, strassenr, tel, email) VALUES (" +
                id + ", 'Person" + (i < 10 ? "0" : "") + std::to_string(i) + "', 'Vorname', 20100101, 1, '10115', "
                "'Berlin', 'Weg " + id + "', '030 " + id + "', 'p" + id + "@verein.berlin')",
            "INSERT INTO sportler (id, adresse, gruppe, attest, jahreslizenz, hs, ns, aktiv) VALUES (" + id + ", " +
                id + ", 0, -1, -1, -1, -1, 1)"});
    }
  }
};

TEST_F(PersonPage, OpenedPageShowsItsStartStateWithTheHomeClubChosen) {
  open();
  EXPECT_EQ(items("#COM_VEPERSON_VEREIN"), (std::vector<std::string>{"< alle Vereine >", "SC Süd", "SV Nord"}));
  EXPECT_EQ(state("#COM_VEPERSON_VEREIN"), 2);
  EXPECT_EQ(items("#COM_VEPERSON_EDITTRAINERVEREIN"), (std::vector<std::string>{"SC Süd", "SV Nord"}));
  EXPECT_EQ(items("#COM_VEPERSON_GRUPPE"), (std::vector<std::string>{"< alle Gruppen >", "Leistung"}));
  EXPECT_EQ(items("#COM_VEPERSON_PERSON"), std::vector<std::string>{"< neue Person anlegen >"});
  for (const char* on : {"#CHE_VEPERSON_SPORTLER", "#CHE_VEPERSON_TRAINER", "#CHE_VEPERSON_REFEREE",
                         "#CHE_VEPERSON_MEMBER", "#OPT_VEPERSON_GENSX", "#OPT_VEPERSON_PERSONAKTIV",
                         "#OPT_VEPERSON_EDITGENSM"})
    EXPECT_EQ(state(on), 1) << on;
  EXPECT_EQ(text("#STR_VEPERSON_EXPHOEHE"), "8");
  EXPECT_EQ(text("#STR_VEPERSON_EXPTITEL"), "Kontaktdaten");
  EXPECT_EQ(text("#BUT_VEPERSON_SPEICHERN"), "Neue Person anlegen");
  EXPECT_EQ(text("#TXT_VEPERSON_ANZAHL"), "Anzahl angezeigter Einträge: 0");
  for (const char* off : {"#CHE_VEPERSON_EDITSPORTLERAKTIV", "#CHE_VEPERSON_EDITSPORTLERPARA",
                          "#STR_VEPERSON_EDITSPORTLERPARADBS", "#COM_VEPERSON_EDITSPORTLERPARASKLL",
                          "#LII_VEPERSON_EDITSPORTLERPARAEXC", "#STR_VEPERSON_MITGLIEDSNUMMER",
                          "#COM_VEPERSON_EDITMITGLIEDVEREIN", "#COM_VEPERSON_EDITTRAINERVEREIN",
                          "#CHE_VEPERSON_EDITTRAINERAKTIV", "#COM_VEPERSON_EDITKARIVEREIN",
                          "#CHE_VEPERSON_EDITKARIAKTIV", "#BUT_VEPERSON_LOESCHEN"})
    EXPECT_FALSE(enabled(off)) << off;
  EXPECT_EQ(items("#LII_VEPERSON_EXPSPALTEN"),
            (std::vector<std::string>{"Name", "Vorname", "Geburtstag", "Adresse", "Telefon", "E-Mail"}));
  for (int i = 0; i < 6; ++i)
    EXPECT_TRUE(rt::guiGetItemState(id("#LII_VEPERSON_EXPSPALTEN"), i) & rt::kGuiItemChecked);
  EXPECT_EQ(items("#COM_VEPERSON_EDITSPORTLERPARASKLB").size(), 15u);
  EXPECT_EQ(items("#COM_VEPERSON_EDITSPORTLERPARASKLB")[14], "SB14");
  EXPECT_EQ(items("#LII_VEPERSON_EDITSPORTLERPARAEXC").size(), 17u);
  ASSERT_GE(items("#COM_VEPERSON_NATION1").size(), 2u);
  EXPECT_EQ(items("#COM_VEPERSON_NATION1")[0], "< keine >");
  EXPECT_EQ(rt::guiCountColumns(id("#LII_VEPERSON")), 10);
  EXPECT_EQ(rt::guiGetColumnTitle(id("#LII_VEPERSON"), 6), "S");
  // The block's numbers: 60 with the last one reserved.
  EXPECT_EQ(id("#BUT_VEPERSON_LOESCHEN") - id("#CON_VEPERSON"), 58);
  EXPECT_EQ(idsBlockCount("veperson"), 60);
  // The page's options leave those of other pages alone.
  set("#OPT_VEPERSON_GENSW", 1);
  set("#OPT_VEPERSON_EDITGENSW", 1);
  EXPECT_EQ(state("#OPT_NORMTAB_M"), 1);
  EXPECT_EQ(state("#OPT_VEPERSON_GENSX"), 0);
  EXPECT_EQ(state("#OPT_VEPERSON_EDITGENSM"), 0);
  // The new person's gender was changed: the filter that would show other rows asks first ("Nein").
  EXPECT_EQ(answering([] { set("#OPT_VEPERSON_GENSX", 1); }, {2}).size(), 1u);
  grab("personen-liste.png");
  choose("#PAN_VEPERSON", 1);
  grab("personen-daten.png");
}

TEST_F(PersonPage, NewAthleteIsListedOnceWithItsRoleAndNameReadBack) {
  open();
  typePerson("O'Brien", "Anna", 20100201);
  set("#OPT_VEPERSON_EDITGENSW", 1);
  set("#CHE_VEPERSON_EDITSPORTLER", 1);
  EXPECT_TRUE(enabled("#CHE_VEPERSON_EDITSPORTLERAKTIV"));
  set("#CHE_VEPERSON_EDITSPORTLERAKTIV", 1);
  auto boxes = answering([] { click("#BUT_VEPERSON_SPEICHERN"); }, {});
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(text("#STR_VEPERSON_NAME"), "");  // the form is empty again for the next new person
  EXPECT_FALSE(uiProgressWindow(0) == 1);

  choose("#PAN_VEPERSON", 0);  // back to the list: rebuilt
  EXPECT_EQ(rowsOf(0), std::vector<std::string>{"O'Brien"});
  EXPECT_EQ(rowsOf(2), std::vector<std::string>{"01.02.2010"});
  for (int c = 6; c <= 9; ++c) EXPECT_EQ(rowsOf(c), std::vector<std::string>{c == 6 ? "X" : ""}) << c;
  EXPECT_EQ(text("#TXT_VEPERSON_ANZAHL"), "Anzahl angezeigter Einträge: 1");
  EXPECT_EQ(q("SELECT name, vorname, geschlecht, geburtstag FROM adresse WHERE id = 2"),
            std::vector<std::string>{"O'Brien|Anna|0|20100201"});

  // Choosing the row loads the person into the form.
  choose("#LII_VEPERSON", 0);
  EXPECT_EQ(text("#STR_VEPERSON_NAME"), "O'Brien");
  EXPECT_EQ(text("#BUT_VEPERSON_SPEICHERN"), "Person speichern");
  EXPECT_TRUE(enabled("#BUT_VEPERSON_LOESCHEN"));
  EXPECT_EQ(state("#CHE_VEPERSON_EDITSPORTLERAKTIV"), 1);
  EXPECT_EQ(state("#OPT_VEPERSON_EDITGENSW"), 1);
  EXPECT_EQ(rt::guiDateGet(id("#DAT_VEPERSON_GEBURTSDATUM")), 20100201);
}

// The counter counts the rows in sight: the list's type-ahead filter hides rows, and ending it
// shows them all again.
TEST_F(PersonPage, TheCounterFollowsTheFilterOfTheList) {
  athletes(5);
  open();
  EXPECT_EQ(text("#TXT_VEPERSON_ANZAHL"), "Anzahl angezeigter Einträge: 5");
  userkeys::activate();
  const std::int64_t list = id("#LII_VEPERSON");
  ASSERT_TRUE(userkeys::clickRow(list, 0));
  ASSERT_TRUE(userkeys::type("N03"));
  ASSERT_EQ(userkeys::shownTexts(list, 0), std::vector<std::string>{"Person03"});
  EXPECT_EQ(text("#TXT_VEPERSON_ANZAHL"), "Anzahl angezeigter Einträge: 1");
  ASSERT_TRUE(userkeys::key(Qt::Key_Space));  // ends the filter
  EXPECT_EQ(userkeys::shownTexts(list, 0).size(), 5u);
  EXPECT_EQ(text("#TXT_VEPERSON_ANZAHL"), "Anzahl angezeigter Einträge: 5");
}

TEST_F(PersonPage, RefusedSavesAskAndKeepWhatWasTyped) {
  club({"INSERT INTO adresse (id, name, vorname, geburtstag, geschlecht) VALUES (2, 'Berg', 'Anna', 20100201, 0)"});
  open();
  typePerson("Berg", "Anna", 20100201);
  set("#OPT_VEPERSON_EDITGENSW", 1);
  type("#STR_VEPERSON_MAIL", "abc");
  auto boxes = answering([] { click("#BUT_VEPERSON_SPEICHERN"); }, {1});
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].heading, "Die eingegebene E-Mail-Adresse kann nicht als solche interpretiert werden.");
  EXPECT_EQ(text("#STR_VEPERSON_NAME"), "Berg");

  type("#STR_VEPERSON_MAIL", " anna@verein.berlin ");
  boxes = answering([] { click("#BUT_VEPERSON_SPEICHERN"); }, {2});  // "Nein"
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].heading,
            "Es existiert bereits eine Person mit diesem Namen, Geschlecht und Geburtstag. Soll der neue Datensatz "
            "trotzdem angelegt werden?");
  EXPECT_EQ(boxes[0].labels, (std::vector<std::string>{"Ja", "Nein"}));
  EXPECT_EQ(q("SELECT COUNT(*) FROM adresse"), std::vector<std::string>{"3"});
  EXPECT_FALSE(uiProgressWindow(0) == 1);

  choose("#COM_VEPERSON_VEREIN", 0);  // "< alle Vereine >"
  typePerson("Neu", "Nina", 20100201);
  boxes = answering([] { click("#BUT_VEPERSON_SPEICHERN"); }, {1});
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].heading, "Zum Anlegen oder Bearbeiten einer Person muss ein Verein ausgewählt sein.");
  EXPECT_EQ(q("SELECT COUNT(*) FROM adresse"), std::vector<std::string>{"3"});
  EXPECT_EQ(text("#STR_VEPERSON_NAME"), "Neu");
}

TEST_F(PersonPage, AthleteRolesParaExceptionsAndLicencesThroughTheForm) {
  club({"INSERT INTO adresse (id, name, vorname, geburtstag, geschlecht) VALUES (2, 'Berg', 'Anna', 20100201, 0)",
        "INSERT INTO lizenz (id, lizenztyp, adresse) VALUES (0, 0, 2)",
        "INSERT INTO lizenz (id, lizenztyp, adresse) VALUES (1, 1, 2)"});
  open();
  set("#CHE_VEPERSON_SPORTLER", 0);
  set("#CHE_VEPERSON_TRAINER", 0);
  set("#CHE_VEPERSON_REFEREE", 0);
  set("#CHE_VEPERSON_MEMBER", 0);  // persons without role
  ASSERT_EQ(rowsOf(0), std::vector<std::string>{"Berg"});
  choose("#LII_VEPERSON", 0);
  set("#CHE_VEPERSON_EDITSPORTLER", 1);
  set("#CHE_VEPERSON_EDITSPORTLERPARA", 1);
  EXPECT_TRUE(enabled("#LII_VEPERSON_EDITSPORTLERPARAEXC"));
  const std::int64_t exc = id("#LII_VEPERSON_EDITSPORTLERPARAEXC");
  std::vector<std::string> codes = items("#LII_VEPERSON_EDITSPORTLERPARAEXC");
  for (const char* code : {"12", "H"})
    rt::guiSetItemState(exc, static_cast<int>(std::find(codes.begin(), codes.end(), code) - codes.begin()),
                        rt::kGuiItemChecked);
  // The field itself holds at most four characters, whatever reaches it and whether or not a
  // change event follows.
  EXPECT_EQ(rt::guiGetAttribute(id("#STR_VEPERSON_EDITSPORTLERPARAJAHR"), rt::kGuiAttrMaximum), 4);
  type("#STR_VEPERSON_EDITSPORTLERPARAJAHR", "20245");
  EXPECT_EQ(text("#STR_VEPERSON_EDITSPORTLERPARAJAHR"), "2024");
  choose("#COM_VEPERSON_EDITSPORTLERPARASKLS", 5);
  auto boxes = answering([] { click("#BUT_VEPERSON_SPEICHERN"); }, {});
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(q("SELECT jahreslizenz, attest FROM sportler WHERE adresse = 2"), std::vector<std::string>{"0|1"});
  EXPECT_EQ(q("SELECT exception, startklasses, lizenzjahr FROM para"), std::vector<std::string>{"H 12|S5|2024"});

  // The stored person comes back with both codes ticked.
  EXPECT_EQ(text("#STR_VEPERSON_NAME"), "Berg");
  EXPECT_EQ(state("#CHE_VEPERSON_EDITSPORTLERPARA"), 1);
  std::vector<std::string> on;
  for (int i = 0; i < rt::guiCountItems(exc); ++i)
    if (rt::guiGetItemState(exc, i) & rt::kGuiItemChecked) on.push_back(rt::guiGetItemText(exc, i));
  EXPECT_EQ(on, (std::vector<std::string>{"H", "12"}));

  // Unticking para deletes its row without a question; unticking the athlete disables para.
  set("#CHE_VEPERSON_EDITSPORTLERPARA", 0);
  EXPECT_FALSE(enabled("#STR_VEPERSON_EDITSPORTLERPARADBS"));
  boxes = answering([] { click("#BUT_VEPERSON_SPEICHERN"); }, {});
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(q("SELECT COUNT(*) FROM para"), std::vector<std::string>{"0"});
  set("#CHE_VEPERSON_EDITSPORTLER", 0);
  EXPECT_FALSE(enabled("#CHE_VEPERSON_EDITSPORTLERPARA"));
  EXPECT_FALSE(enabled("#CHE_VEPERSON_EDITSPORTLERAKTIV"));
  set("#CHE_VEPERSON_EDITSPORTLER", 1);
  EXPECT_TRUE(enabled("#CHE_VEPERSON_EDITSPORTLERPARA"));
  EXPECT_FALSE(enabled("#STR_VEPERSON_EDITSPORTLERPARADBS"));
}

TEST_F(PersonPage, APersonWithoutBirthDateIsSavedWithoutOne) {
  club({"INSERT INTO adresse (id, name, vorname, geburtstag, geschlecht) VALUES (2, 'Berg', 'Anna', 19900101, 0)",
        "INSERT INTO adresse (id, name, vorname, geburtstag, geschlecht) VALUES (3, 'Cohn', 'Lea', 0, 0)",
        "INSERT INTO mitglied (id, adresse, nummer, beitrag, verein) VALUES (0, 2, 1, -1, 0)",
        "INSERT INTO mitglied (id, adresse, nummer, beitrag, verein) VALUES (1, 3, 2, -1, 0)"});
  open();
  ASSERT_EQ(items("#COM_VEPERSON_PERSON").size(), 3u);
  choose("#COM_VEPERSON_PERSON", 1);  // Berg, with a birth date
  choose("#COM_VEPERSON_PERSON", 2);  // Cohn, without
  type("#STR_VEPERSON_TELEFON", "030 1");
  answering([] { click("#BUT_VEPERSON_SPEICHERN"); }, {});
  EXPECT_EQ(q("SELECT geburtstag, tel FROM adresse WHERE id = 3"), std::vector<std::string>{"0|030 1"});
  // A date the user sets is taken.
  rt::guiDateSet(id("#DAT_VEPERSON_GEBURTSDATUM"), 19950505);
  answering([] { click("#BUT_VEPERSON_SPEICHERN"); }, {});
  EXPECT_EQ(q("SELECT geburtstag FROM adresse WHERE id = 3"), std::vector<std::string>{"19950505"});
}

TEST_F(PersonPage, DeletingTheContactPersonOfAClub) {
  club({"INSERT INTO adresse (id, name, vorname, geburtstag, geschlecht) VALUES (2, 'Berg', 'Anna', 19900101, 0)",
        "INSERT INTO kampfrichter (id, adresse, verein, lizenz, aktiv) VALUES (0, 2, 0, -1, 1)",
        "UPDATE verein SET kontakt = 2 WHERE id = 1"});
  open();
  choose("#COM_VEPERSON_PERSON", 1);
  auto boxes = answering([] { click("#BUT_VEPERSON_LOESCHEN"); }, {1});  // "Löschen"
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].heading,
            "Soll die gewählte Person wirklich gelöscht werden? Es werden auch alle verknüpften Daten gelöscht.");
  EXPECT_EQ(q("SELECT kontakt FROM verein WHERE id = 1"), std::vector<std::string>{"-1"});
  EXPECT_EQ(q("SELECT COUNT(*) FROM kampfrichter"), std::vector<std::string>{"0"});
  EXPECT_EQ(items("#COM_VEPERSON_PERSON").size(), 1u);
  EXPECT_FALSE(uiProgressWindow(0) == 1);
}

TEST_F(PersonPage, GroupsAndClubsAreRefilledOnlyAfterTheirDataChanged) {
  open();
  club({"INSERT INTO gruppe (id, name) VALUES (1, 'Anfänger')"});
  open();
  EXPECT_EQ(items("#COM_VEPERSON_GRUPPE").size(), 2u);
  uiDataChangeAnnounce("db.ve.gruppe");
  open();
  EXPECT_EQ(items("#COM_VEPERSON_GRUPPE"), (std::vector<std::string>{"< alle Gruppen >", "Anfänger", "Leistung"}));
}

TEST_F(PersonPage, FortyTickedPersonsAsPdfOnLandscapePagesWithTitlesOnEach) {
  athletes(40);
  prefsInt("Export-Verhalten", 1, 2);  // nothing to do after writing
  const std::string dir = dataDir() + "export/";
  rt::fsMakeDirs(dir);
  prefsStr("Letzter Pfad", 1, dir);
  std::vector<rt::GuiRequest> requests;
  rt::guiSetRequesterHook([&](const rt::GuiRequest& r) {
    requests.push_back(r);
    rt::GuiReply reply;
    reply.files = {dir + "liste"};
    return reply;
  });
  open();
  ASSERT_EQ(rowsOf(0).size(), 40u);
  EXPECT_EQ(vepersonListExport(kExpPdf), 1);
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].title, "QUV - Personenliste speichern...");
  EXPECT_EQ(requests[0].startPath, dir);
  const std::string pdf = dir + "liste.pdf";
  ASSERT_TRUE(rt::fsExists(pdf));
  if (!previewtest::havePoppler()) GTEST_SKIP() << "poppler-utils missing";
  EXPECT_NE(previewtest::pdfInfo(pdf, "Page size").find("841.89 x 595.276 pts"), std::string::npos);
  int pages = std::stoi(previewtest::pdfInfo(pdf, "Pages"));
  EXPECT_GE(pages, 2);
  for (int p = 1; p <= pages; ++p) {
    std::string t = previewtest::shell("pdftotext -layout -f " + std::to_string(p) + " -l " + std::to_string(p) +
                                       " '" + pdf + "' -");
    for (const char* title : {"Kontaktdaten", "Name", "Vorname", "Geburtstag", "Adresse", "Telefon", "E-Mail"})
      EXPECT_NE(t.find(title), std::string::npos) << title << " on page " << p;
    EXPECT_NE(t.find("Seite " + std::to_string(p) + "/" + std::to_string(pages)), std::string::npos) << p;
  }
  std::string all = previewtest::pdfText(pdf);
  EXPECT_NE(all.find("Person39"), std::string::npos);
  EXPECT_NE(all.find("p49@verein.berlin"), std::string::npos);
}

TEST_F(PersonPage, CsvHandsEveryRowToTheCsvPage) {
  athletes(3);
  rt::guiSetRequesterHook([&](const rt::GuiRequest&) {
    rt::GuiReply reply;
    reply.files = {dataDir() + "liste.csv"};
    return reply;
  });
  open();
  rt::guiSetItemState(id("#LII_VEPERSON"), 1, 0);  // unticked rows are part of the CSV job too
  // The export button as the output menu calls it back after "CSV" was chosen.
  expOutputKind(1, kExpCsv);
  expOutputMenuButton(1, id("#BUT_VEPERSON_EXPORT"));
  expOutputMenuPending(1, 1);
  click("#BUT_VEPERSON_EXPORT");
  EXPECT_EQ(uiContainerStack(3), id("#CON_CSVEXP"));
  const CSVEXP_DEFINITION* job = csvexpWorkingCopy();
  ASSERT_NE(job, nullptr);
  EXPECT_EQ(job->zSubject, "Personenliste");
  EXPECT_EQ(job->zFile, dataDir() + "liste.csv");
  ASSERT_EQ(job->Columns.size(), 6u);
  EXPECT_EQ(job->Columns[0].Values, (std::vector<std::string>{"Person00", "Person01", "Person02"}));
  EXPECT_EQ(job->Columns[5].Values[1], "p11@verein.berlin");
}

// The export takes the rows the list shows: under a type-ahead filter neither the CSV job nor the
// PDF (which prints the ticked rows) reaches a hidden row, ticked or not.
TEST_F(PersonPage, ExportTakesOnlyTheRowsInSight) {
  athletes(3);
  prefsInt("Export-Verhalten", 1, 2);
  const std::string dir = dataDir();
  open();
  const std::int64_t list = id("#LII_VEPERSON");
  const struct {
    const char* typed;  // "" no filter
    std::int64_t kind;
    std::vector<std::string> names;  // in the CSV job, or printed in the PDF
  } cases[] = {
      {"person01", kExpCsv, {"Person01"}},
      {"person02", kExpPdf, {"Person02"}},
      {"", kExpCsv, {"Person00", "Person01", "Person02"}},
      {"", kExpPdf, {"Person00", "Person01", "Person02"}},
  };
  userkeys::activate();
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.typed) + (c.kind == kExpCsv ? " csv" : " pdf"));
    uiTypeAheadList(0, 0, 1);
    for (int r = 0; r < rt::guiCountItems(list); ++r)  // every row ticked, hidden ones too
      rt::guiSetItemState(list, r, rt::guiGetItemState(list, r) | rt::kGuiItemChecked);
    ASSERT_TRUE(userkeys::clickRow(list, 0));
    if (*c.typed) {
      ASSERT_TRUE(userkeys::type(c.typed));
      ASSERT_EQ(uiTypeAheadFiltered(list), 1);
    }
    const std::string file = dir + "liste" + std::to_string(&c - cases) + (c.kind == kExpCsv ? ".csv" : ".pdf");
    rt::guiSetRequesterHook([&](const rt::GuiRequest&) {
      rt::GuiReply reply;
      reply.files = {file};
      return reply;
    });
    ASSERT_EQ(vepersonListExport(c.kind), 1);
    pump();
    if (c.kind == kExpCsv) {
      const CSVEXP_DEFINITION* job = csvexpWorkingCopy();
      ASSERT_NE(job, nullptr);
      EXPECT_EQ(job->Columns[0].Values, c.names);
      uiContainerBack(0);
      pump();
    } else {
      if (!previewtest::havePoppler()) GTEST_SKIP() << "poppler-utils missing";
      const std::string text = previewtest::pdfText(file);
      for (const char* name : {"Person00", "Person01", "Person02"}) {
        const bool wanted = std::find(c.names.begin(), c.names.end(), name) != c.names.end();
        EXPECT_EQ(text.find(name) != std::string::npos, wanted) << name << "\n" << text;
      }
    }
  }
  uiTypeAheadList(0, 0, 1);
}

TEST_F(PersonPage, FocusOnTheButtonsDoesNothing) {
  athletes(1);
  open();
  choose("#COM_VEPERSON_PERSON", 1);
  type("#STR_VEPERSON_NAME", "Geändert");
  for (const char* button : {"#BUT_VEPERSON_SPEICHERN", "#BUT_VEPERSON_LOESCHEN", "#BUT_VEPERSON_EXPORT"}) {
    rt::guiPostEvent(rt::kGuiEventGadget, kUiWinMain, id(button), rt::kGuiTypeFocus);
    pump();
  }
  EXPECT_EQ(q("SELECT name FROM adresse WHERE id = 10"), std::vector<std::string>{"Person00"});
  EXPECT_NE(expOutputMenuButton(0), id("#BUT_VEPERSON_EXPORT"));  // no menu was opened
}

}  // namespace

namespace {

// A form with unsaved input survives a visit to another page; a form as loaded shows the person anew.
TEST_F(PersonPage, UnsavedInputOfTheFormSurvivesAVisitToAnotherPage) {
  club({"INSERT INTO adresse (id, name, vorname, geburtstag, geschlecht) VALUES (5, 'Ohm', 'Olaf', 20080101, 1)",
        "INSERT INTO mitglied (id, adresse, nummer, beitrag, verein) VALUES (0, 5, 1, -1, 0)"});
  open();
  typePerson("Zorn", "Ina", 20060101);
  type("#STR_VEPERSON_ORT", "Kiel");
  show("#CON_NORMTAB");
  open();
  EXPECT_EQ(text("#STR_VEPERSON_NAME"), "Zorn");
  EXPECT_EQ(text("#STR_VEPERSON_VORNAME"), "Ina");
  EXPECT_EQ(text("#STR_VEPERSON_ORT"), "Kiel");
  EXPECT_EQ(rt::guiDateGet(id("#DAT_VEPERSON_GEBURTSDATUM")), 20060101);

  // A person chosen and left as loaded is shown with what changed meanwhile.
  const int olaf = personOf("Olaf");
  ASSERT_GE(olaf, 0);
  choose("#COM_VEPERSON_PERSON", olaf);
  EXPECT_EQ(text("#STR_VEPERSON_NAME"), "Ohm");
  club({"UPDATE adresse SET ort = 'Eutin' WHERE id = 5"});
  show("#CON_NORMTAB");
  open();
  EXPECT_EQ(text("#STR_VEPERSON_ORT"), "Eutin");
  // Olaf's place changed in the form and not saved: it stays, with Olaf still chosen.
  type("#STR_VEPERSON_ORT", "Plön");
  show("#CON_NORMTAB");
  open();
  EXPECT_EQ(text("#STR_VEPERSON_ORT"), "Plön");
  EXPECT_NE(items("#COM_VEPERSON_PERSON")[state("#COM_VEPERSON_PERSON")].find("Olaf"), std::string::npos);
}

// The membership number takes at most nine digits, or nothing; the rest is refused with a word
// naming the field, and the stored membership keeps its number.
TEST_F(PersonPage, MembershipNumberInRangeOnly) {
  club({"INSERT INTO adresse (id, name, vorname, geburtstag, geschlecht) VALUES (5, 'Ohm', 'Olaf', 20080101, 1)",
        "INSERT INTO mitglied (id, adresse, nummer, beitrag, verein) VALUES (0, 5, 1, -1, 0)"});
  open();
  for (const numfields::Case& c : numfields::cases(4711, 999999999, true)) {
    const std::vector<std::string> before = q("SELECT nummer FROM mitglied WHERE id = 0");
    const int olaf = personOf("Olaf");
    ASSERT_GE(olaf, 0);
    choose("#COM_VEPERSON_PERSON", olaf);
    ASSERT_EQ(state("#CHE_VEPERSON_EDITMITGLIED"), 1);
    showTabOf("#STR_VEPERSON_MITGLIEDSNUMMER");
    type("#STR_VEPERSON_MITGLIEDSNUMMER", c.set ? c.typed : "");
    if (!c.set) {
      EXPECT_TRUE(keys("#STR_VEPERSON_MITGLIEDSNUMMER", c.typed).empty());
    }
    EXPECT_EQ(text("#STR_VEPERSON_MITGLIEDSNUMMER"), c.typed);
    const std::vector<uitest::BoxInfo> boxes =
        press("#BUT_VEPERSON_SPEICHERN", c.taken ? std::vector<int>{} : std::vector<int>{1});
    const std::vector<std::string> after = q("SELECT nummer FROM mitglied WHERE id = 0");
    if (c.taken) {
      EXPECT_EQ(after, (std::vector<std::string>{c.stored})) << c.typed;
      continue;
    }
    EXPECT_EQ(after, before) << c.typed;
    ASSERT_EQ(boxes.size(), 1u) << c.typed;
    EXPECT_NE(boxes[0].heading.find("„Mitgliedsnummer“"), std::string::npos) << boxes[0].heading;
    EXPECT_EQ(text("#STR_VEPERSON_MITGLIEDSNUMMER"), c.typed);  // the form keeps the input
  }
}

}  // namespace

namespace {

// A role's club the lists do not have (a club since deleted) or none at all is shown as stored, and
// a phone saved alone keeps every role's club as it was; the next person is not offered it.
TEST_F(PersonPage, ARolesClubTheUserDidNotTouchIsNeverWritten) {
  club({"INSERT INTO adresse (id, name, vorname, geburtstag, geschlecht) VALUES (5, 'Ohm', 'Olaf', 20080101, 1)",
        "INSERT INTO adresse (id, name, vorname, geburtstag, geschlecht) VALUES (6, 'Pohl', 'Paula', 20090101, 0)",
        "INSERT INTO trainer (id, adresse, gehalt, verein, lizenz, aktiv) VALUES (0, 5, 0, 9, -1, 1)",
        "INSERT INTO kampfrichter (id, adresse, verein, lizenz, aktiv) VALUES (0, 5, -1, -1, 1)",
        "INSERT INTO mitglied (id, adresse, nummer, beitrag, verein) VALUES (0, 5, 1, -1, 0)",
        "INSERT INTO trainer (id, adresse, gehalt, verein, lizenz, aktiv) VALUES (1, 6, 0, 0, -1, 1)"});
  open();
  auto shown = [](const char* combo) {
    const long long at = state(combo);
    return at < 0 ? std::string("-") : items(combo)[static_cast<std::size_t>(at)];
  };
  const std::string roles = "SELECT (SELECT group_concat(verein) FROM trainer WHERE adresse = 5) || '|' ||"
                            " (SELECT group_concat(verein) FROM kampfrichter WHERE adresse = 5) || '|' ||"
                            " (SELECT group_concat(verein) FROM mitglied WHERE adresse = 5)";
  struct Case {
    const char* combo;
    const char* olaf;   // Olaf's stored club as shown
    const char* paula;  // after Paula is chosen
  };
  const Case cases[] = {{"#COM_VEPERSON_EDITTRAINERVEREIN", "< unbekannt >", "SV Nord"},
                        {"#COM_VEPERSON_EDITKARIVEREIN", "< keine >", "-"},
                        {"#COM_VEPERSON_EDITMITGLIEDVEREIN", "SV Nord", "SV Nord"}};
  choose("#COM_VEPERSON_PERSON", personOf("Olaf"));
  for (const Case& c : cases) EXPECT_EQ(shown(c.combo), c.olaf) << c.combo;
  userkeys::activate();
  ASSERT_TRUE(userkeys::retype(id("#STR_VEPERSON_TELEFON"), "0431-1"));
  EXPECT_TRUE(answering([] { click("#BUT_VEPERSON_SPEICHERN"); }, {}).empty());
  EXPECT_EQ(q("SELECT tel FROM adresse WHERE id = 5"), (std::vector<std::string>{"0431-1"}));
  EXPECT_EQ(q(roles), (std::vector<std::string>{"9|-1|0"}));

  choose("#COM_VEPERSON_PERSON", personOf("Paula"));
  for (const Case& c : cases) {
    EXPECT_EQ(shown(c.combo), c.paula) << c.combo;
    EXPECT_EQ(items(c.combo), (std::vector<std::string>{"SC Süd", "SV Nord"})) << c.combo;
  }
  // Paula made an official without a look at the club: she gets none, not Olaf's stored one.
  set("#CHE_VEPERSON_EDITKARI", 1);
  EXPECT_TRUE(answering([] { click("#BUT_VEPERSON_SPEICHERN"); }, {}).empty());
  EXPECT_EQ(q("SELECT verein FROM kampfrichter WHERE adresse = 6"), (std::vector<std::string>{"-1"}));
  EXPECT_EQ(q("SELECT verein FROM trainer WHERE adresse = 6"), (std::vector<std::string>{"0"}));
}

// A person's phone typed and left for another person: asked; "Ja" stores it for the person it was
// typed for, and the person chosen is shown.
TEST_F(PersonPage, AChangedPhoneLeftForAnotherPersonAsksBeforeItGoes) {
  club({"INSERT INTO adresse (id, name, vorname, geburtstag, geschlecht) VALUES (5, 'Ohm', 'Olaf', 20080101, 1)",
        "INSERT INTO adresse (id, name, vorname, geburtstag, geschlecht) VALUES (6, 'Pohl', 'Paula', 20090101, 0)",
        "INSERT INTO mitglied (id, adresse, nummer, beitrag, verein) VALUES (0, 5, 1, -1, 0)",
        "INSERT INTO mitglied (id, adresse, nummer, beitrag, verein) VALUES (1, 6, 2, -1, 0)"});
  open();
  ASSERT_GE(personOf("Olaf"), 0);
  choose("#COM_VEPERSON_PERSON", personOf("Olaf"));
  userkeys::activate();
  ASSERT_TRUE(userkeys::retype(id("#STR_VEPERSON_TELEFON"), "0431-1"));
  auto boxes = answering([&] { choose("#COM_VEPERSON_PERSON", personOf("Paula")); }, {1});
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE((boxes[0].heading + boxes[0].list).find("Sollen sie jetzt gespeichert werden?"), std::string::npos);
  EXPECT_EQ(q("SELECT tel FROM adresse WHERE id IN (5, 6) ORDER BY id"), (std::vector<std::string>{"0431-1", ""}));
  EXPECT_EQ(text("#STR_VEPERSON_NAME"), "Pohl");
  // "Nein": the typed phone goes, nothing is stored.
  ASSERT_TRUE(userkeys::retype(id("#STR_VEPERSON_TELEFON"), "0431-2"));
  boxes = answering([&] { choose("#COM_VEPERSON_PERSON", personOf("Olaf")); }, {2});
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(q("SELECT tel FROM adresse WHERE id IN (5, 6) ORDER BY id"), (std::vector<std::string>{"0431-1", ""}));
  EXPECT_EQ(text("#STR_VEPERSON_TELEFON"), "0431-1");
}

}  // namespace

namespace {

// A phone typed, a look at the list tab and back to the form: nothing is asked, the phone is still
// there and "Änderungen speichern" stores it; another person from the list asks as before.
TEST_F(PersonPage, TheListTabAndBackAsksNothingAndKeepsTheTypedPhone) {
  club({"INSERT INTO adresse (id, name, vorname, geburtstag, geschlecht) VALUES (5, 'Ohm', 'Olaf', 20080101, 1)",
        "INSERT INTO mitglied (id, adresse, nummer, beitrag, verein) VALUES (0, 5, 1, -1, 0)"});
  open();
  ASSERT_GE(personOf("Olaf"), 0);
  choose("#COM_VEPERSON_PERSON", personOf("Olaf"));
  choose("#PAN_VEPERSON", 1);
  userkeys::activate();
  ASSERT_TRUE(userkeys::retype(id("#STR_VEPERSON_TELEFON"), "0431-7"));
  {
    uitest::Script stray;
    refuseBoxes(stray);
    choose("#PAN_VEPERSON", 0);
    choose("#PAN_VEPERSON", 1);
  }
  EXPECT_EQ(text("#STR_VEPERSON_TELEFON"), "0431-7");
  EXPECT_EQ(text("#STR_VEPERSON_NAME"), "Ohm");
  EXPECT_EQ(q("SELECT tel FROM adresse WHERE id = 5"), (std::vector<std::string>{""}));
  uitest::answeringEveryBox([] { click("#BUT_VEPERSON_SPEICHERN"); });
  EXPECT_EQ(q("SELECT tel FROM adresse WHERE id = 5"), (std::vector<std::string>{"0431-7"}));
}

// The birth-date filter typed as a user types it: the tick, a click into the date, the digits, Tab.
// A range in order fills the list; a reversed one is refused with its reason in the status line and
// changes nothing, also when the list is refilled by another filter or by opening the page again.
TEST_F(PersonPage, TheBirthDateFilterListsARangeInOrderAndRefusesAReversedOne) {
  club({"INSERT INTO adresse (id, name, vorname, geburtstag, geschlecht) VALUES (20, 'Alt', 'Ada', 20080101, 2)",
        "INSERT INTO adresse (id, name, vorname, geburtstag, geschlecht) VALUES (21, 'Mitte', 'Mia', 20100615, 2)",
        "INSERT INTO adresse (id, name, vorname, geburtstag, geschlecht) VALUES (22, 'Jung', 'Jan', 20121231, 1)"});
  for (const char* a : {"20", "21", "22"})
    club({std::string("INSERT INTO sportler (id, adresse, gruppe, attest, jahreslizenz, hs, ns, aktiv) VALUES (") + a +
          ", " + a + ", 0, -1, -1, -1, -1, 1)"});
  open();
  userkeys::activate();
  // A date typed into a filter field: its tick switched on the first time, the day clicked, the keys.
  auto typeDate = [](const char* field, const std::string& date) {
    QWidget* box = rt::guiGadgetWidget(id(field));
    ASSERT_NE(box, nullptr);
    auto* tick = box->findChild<QCheckBox*>();
    auto* edit = box->findChild<QDateTimeEdit*>();
    ASSERT_TRUE(tick && edit) << field;
    if (!tick->isChecked()) {
      QTest::mouseClick(tick, Qt::LeftButton, {}, QPoint(tick->width() / 2, tick->height() / 2));
      userkeys::settle();
    }
    auto* line = edit->findChild<QLineEdit*>();
    ASSERT_NE(line, nullptr);
    QTest::mouseClick(line, Qt::LeftButton, {}, QPoint(4, line->height() / 2));
    userkeys::settle();
    ASSERT_TRUE(userkeys::type(date));
    ASSERT_TRUE(userkeys::key(Qt::Key_Tab));
  };
  ASSERT_EQ(rowsOf(0), (std::vector<std::string>{"Alt", "Jung", "Mitte"}));
  struct Step {
    const char* field;
    const char* date;
    bool refused;
    std::vector<std::string> listed;
  } const steps[] = {
      {"#DAT_VEPERSON_GEBVON", "01.01.2009", false, {"Jung", "Mitte"}},  // from only
      {"#DAT_VEPERSON_GEBBIS", "31.12.2011", false, {"Mitte"}},          // in order
      {"#DAT_VEPERSON_GEBBIS", "01.01.2009", false, {}},                 // equal bounds, nobody born then
      {"#DAT_VEPERSON_GEBVON", "15.06.2010", true, {}},                  // reversed: the list as it was
      {"#DAT_VEPERSON_GEBBIS", "15.06.2010", false, {"Mitte"}},          // equal bounds on a birthday
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(std::string(s.field) + " <- " + s.date);
    sysStatus(" ");
    const std::vector<std::string> before = rowsOf(0);
    const auto boxes = uitest::answeringEveryBox([&] { typeDate(s.field, s.date); });
    EXPECT_TRUE(boxes.empty()) << "no box breaks into the typing";
    if (s.refused) {
      EXPECT_EQ(uiStatusText(),
                "Der Bereich „von 15.06.2010 bis 01.01.2009“ für „Geburtsdatum“ wird nicht übernommen: „von“ liegt "
                "nach „bis“.");
      EXPECT_EQ(rowsOf(0), before) << "the list stays as it was";
    } else {
      EXPECT_EQ(rowsOf(0), s.listed);
      EXPECT_EQ(uiStatusText(), "");
    }
  }

  // Reversed again with a person shown in the form: another filter's click and the page opened again
  // refill the list and are refused the same way; the person stays chosen and shown.
  const int mia = personOf("Mitte");
  ASSERT_GE(mia, 0);
  choose("#COM_VEPERSON_PERSON", mia);
  ASSERT_EQ(text("#STR_VEPERSON_NAME"), "Mitte");
  typeDate("#DAT_VEPERSON_GEBBIS", "01.01.2010");
  ASSERT_EQ(rowsOf(0), (std::vector<std::string>{"Mitte"})) << "kept from before the reversal";
  const std::vector<std::string> chooser = items("#COM_VEPERSON_PERSON");
  for (const auto& refill : std::vector<std::function<void()>>{
           [] { ASSERT_TRUE(userkeys::clickControl(id("#CHE_VEPERSON_TRAINER"))); },
           [] {
             show("#CON_START");
             open();
           }}) {
    sysStatus(" ");
    refill();
    EXPECT_EQ(uiStatusText(),
              "Der Bereich „von 15.06.2010 bis 01.01.2010“ für „Geburtsdatum“ wird nicht übernommen: „von“ liegt "
              "nach „bis“.");
    EXPECT_EQ(rowsOf(0), (std::vector<std::string>{"Mitte"}));
    EXPECT_EQ(items("#COM_VEPERSON_PERSON"), chooser);
    EXPECT_EQ(state("#COM_VEPERSON_PERSON"), mia);
    EXPECT_EQ(text("#STR_VEPERSON_NAME"), "Mitte");
  }
  // Put right, the list follows the filter again.
  typeDate("#DAT_VEPERSON_GEBBIS", "31.12.2012");
  EXPECT_EQ(rowsOf(0), (std::vector<std::string>{"Jung", "Mitte"}));
}

}  // namespace
