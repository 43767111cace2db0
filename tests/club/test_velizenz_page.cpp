// Licences page offscreen with a fixed today: types, the form with its role links, refusal of a
// second licence, levels of officials, colours and filters, marking, extension, deletes and export;
// the licence list under a user's hands.
#include <algorithm>
#include <cstdio>
#include <functional>

#include "../swim/page_test.h"
#include "../ui/user_keys.h"
#include "club/velizenz.h"
#include "club/velizenz_page.h"
#include "exchange/csvexp.h"
#include "exchange/csvexp_page.h"
#include "print/exp.h"
#include "rt/date.h"
#include "ui/ui.h"
#include "ui/uiTypeAhead.h"
#include "../common/db_rows.h"

namespace {

// Runs the pdftotext command with "-" so that the text goes to its standard output, and collects
// it from the pipe. Its error messages are dropped; if it cannot run, the result is empty and the
// searches in it fail the test.
std::string pdfText(const std::string& pdf) {
  std::string out;
  if (FILE* p = popen(("pdftotext '" + pdf + "' - 2>/dev/null").c_str(), "r")) {
    char buf[4096];
    std::size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    // A pipe from popen has to be closed with pclose, which also waits for the command to end.
    pclose(p);
  }
  return out;
}

// Drives the real page on a database of its own. Most tests write rows with club, open the page,
// work its gadgets and then compare three things: what the list shows, which boxes came up and
// what the database holds.
class VelizenzPage : public TablePageTest {
 protected:
  void SetUp() override {
    // Set before the page exists, since its colours, the filter for valid licences and the list of
    // expiring ones all depend on today.
    rt::dateSetToday(20240301);
    // The table pages' start, with this page's modules.
    uitest::UiTest::SetUp();
    // Database, CSV export and export keep state between tests in the same process, so each starts
    // empty.
    dbReset();
    csvexpReset();
    expReset();
    // Modules come first, then the definition and check of the preferences, then the database,
    // then the main window. The rows are inserted last, as they need the open database, and before
    // any test shows the page, which reads them.
    for (const char* m : {"velizenz", "csvexp"}) addModule(m);
    prefsDefine();
    prefsValidate();
    dbLoadProtocolPath();
    // A failure here is fatal and ends the set-up, and googletest then skips the test body instead
    // of running it without a database.
    ASSERT_EQ(dbInit(), 1);
    ASSERT_EQ(uiWindowMainOpen(), 1);
    rt::guiWindowHide(kUiWinMain, false);
    rt::guiWindowResize(kUiWinMain, -1, -1, 1000, 760);
    // Anna: athlete of group "Leistung" and coach; Bert: athlete without group; Carl: official.
    club({"INSERT INTO adresse (id, name, vorname, geburtstag, geschlecht) VALUES (0, 'Zander', 'Anna', 20100105, 0)",
          "INSERT INTO adresse (id, name, vorname, geburtstag, geschlecht) VALUES (1, 'Berg', 'Bert', 20090202, 1)",
          "INSERT INTO adresse (id, name, vorname, geburtstag, geschlecht) VALUES (2, 'Adler', 'Carl', 19700303, 1)",
          "INSERT INTO gruppe (id, name, jgvon, jgbis) VALUES (1, 'Leistung', 2008, 2012)",
          "INSERT INTO sportler (id, adresse, gruppe, attest, jahreslizenz, hs, ns, aktiv) VALUES (0, 0, 1, -1, -1, "
          "0, 0, 1)",
          "INSERT INTO sportler (id, adresse, gruppe, attest, jahreslizenz, hs, ns, aktiv) VALUES (1, 1, -1, -1, -1, "
          "0, 0, 1)",
          "INSERT INTO kampfrichter (id, adresse, verein, lizenz, aktiv) VALUES (0, 2, -1, -1, 1)"});
  }
  // Clears the exports while the base fixture still stands and gives up the fixed day last.
  void TearDown() override {
    csvexpReset();
    expReset();
    TablePageTest::TearDown();
    rt::dateSetToday(0);
  }

  // Reads through the page's own connection, so a test sees what was really stored and not what
  // the list claims.
  static std::string one(const std::string& sql) {
    return testdb::firstRow(*dbConnection(dbDatabaseVe().iHandle), sql);
  }
  // The items read "JL - DSV-Jahreslizenz", so the short form is compared together with its " - ";
  // otherwise a short form could match a longer one that begins the same way. A type that is not
  // there is a failure but does not stop the test.
  static void chooseType(const std::string& kurz) {
    const std::vector<std::string> all = items("#COM_VELIZENZ_TYP");
    for (std::size_t i = 0; i < all.size(); ++i)
      if (all[i].rfind(kurz + " - ", 0) == 0) return choose("#COM_VELIZENZ_TYP", static_cast<int>(i));
    ADD_FAILURE() << kurz;
  }
  // Looks for the whole item text, "name, given name". The index is searched each time because the
  // chooser is sorted by name and its items do not match the address ids.
  static void choosePerson(const std::string& text) {
    const std::vector<std::string> all = items("#COM_VELIZENZ_PERSONEN");
    for (std::size_t i = 0; i < all.size(); ++i)
      if (all[i] == text) return rt::guiSetState(id("#COM_VELIZENZ_PERSONEN"), static_cast<long long>(i));
    ADD_FAILURE() << text;
  }
  // A new licence through the form.
  static void add(const std::string& person, std::int64_t ablauf, const std::string& level = "",
                  const std::string& code = "") {
    // Fills all four fields on every call, so nothing from the licence before is left in them. The
    // type is the one chosen on the page, and an expiry of 0 means none. Whether the save
    // succeeded is for the caller to check.
    choosePerson(person);
    rt::guiSetText(id("#COM_VELIZENZ_STUFE"), level);
    type("#STR_VELIZENZ_CODE", code);
    uiDateSet(id("#DAT_VELIZENZ_ABLAUF"), ablauf);
    click("#BUT_VELIZENZ_SPEICHERN");
  }
  // Sets the tick by program and then posts the change event that a click would have caused; the
  // page enables its buttons for marked rows in answer to it. Without pump the event would still
  // be waiting.
  static void check(int row) {
    rt::guiSetItemState(id("#LII_VELIZENZ_PERSONEN"), row, rt::kGuiItemChecked);
    rt::guiPostEvent(rt::kGuiEventGadget, kUiWinMain, id("#LII_VELIZENZ_PERSONEN"), rt::kGuiTypeChange);
    pump();
  }
  // Column 4 holds the expiry as text; colour reads the text colour of the same column.
  static std::vector<std::string> expiry() { return column("#LII_VELIZENZ_PERSONEN", 4); }
  static int colour(int row) { return rt::guiGetItemColor(id("#LII_VELIZENZ_PERSONEN"), row, rt::kGuiColorFront, 4); }
};

TEST_F(VelizenzPage, FreshDatabaseListsTheStandardTypesWithJlSelected) {
  show("#CON_VELIZENZ");
  EXPECT_EQ(items("#COM_VELIZENZ_TYP"),
            (std::vector<std::string>{"< neuen Lizenztyp anlegen >", "JL - DSV-Jahreslizenz", "Kari - Kampfrichterlizenz",
                                      "SA - Sportattest", "Trainer - Trainerlizenz"}));
  // Item 0 is the entry for a new type, so the first real type has index 1.
  EXPECT_EQ(state("#COM_VELIZENZ_TYP"), 1);
  EXPECT_EQ(text("#STR_VELIZENZ_TYPNAME"), "DSV-Jahreslizenz");
  // A standard type cannot be deleted, and the button says so before anyone tries.
  EXPECT_FALSE(enabled("#BUT_VELIZENZ_TYPLOESCHEN"));
  EXPECT_EQ(items("#COM_VELIZENZ_GRUPPE"), (std::vector<std::string>{"< alle Gruppen >", "Leistung"}));
  EXPECT_EQ(items("#COM_VELIZENZ_PERSONEN"),
            (std::vector<std::string>{"Adler, Carl", "Berg, Bert", "Zander, Anna"}));
  EXPECT_EQ(state("#COM_VELIZENZ_ABLAUFEND"), 3);
  EXPECT_EQ(text("#BUT_VELIZENZ_SPEICHERN"), "neu anlegen");
  EXPECT_FALSE(enabled("#BUT_VELIZENZ_LOESCHEN"));
  // With no licence in the list there is nothing to mark, so the marking buttons are off as well
  // as those that act on marked rows.
  for (const char* b : {"#BUT_VELIZENZ_MARKLOESCHEN", "#BUT_VELIZENZ_MARKVERL", "#BUT_VELIZENZ_MARKEXPORT",
                        "#BUT_VELIZENZ_MARKALL", "#BUT_VELIZENZ_MARKNO", "#BUT_VELIZENZ_MARKINV"})
    EXPECT_FALSE(enabled(b)) << b;
}

// Three licences cover the cases of an extension: an ordinary date, 29 February and no date at
// all.
TEST_F(VelizenzPage, FirstLicenceIsLinkedAndExtendedByOneYear) {
  show("#CON_VELIZENZ");
  add("Zander, Anna", 20240815, "", "A-1");
  EXPECT_EQ(one("SELECT id, ablauf FROM lizenz"), "0|20240815");
  // This 0 is the id of the licence, not an empty link; an athlete without one has -1.
  EXPECT_EQ(one("SELECT jahreslizenz FROM sportler WHERE adresse = 0"), "0");
  add("Berg, Bert", 20240229);
  add("Adler, Carl", 0);
  // The list is sorted by name, whatever the order in which the licences were added.
  EXPECT_EQ(column("#LII_VELIZENZ_PERSONEN", 0), (std::vector<std::string>{"Adler, Carl", "Berg, Bert", "Zander, Anna"}));
  grab("lizenzen.png");
  EXPECT_EQ(expiry(), (std::vector<std::string>{"nicht vorhanden", "29.02.2024", "15.08.2024"}));
  // Checking enables the buttons for checked rows.
  EXPECT_FALSE(enabled("#BUT_VELIZENZ_MARKVERL"));
  click("#BUT_VELIZENZ_MARKALL");
  EXPECT_TRUE(enabled("#BUT_VELIZENZ_MARKVERL"));
  // The answers are button numbers counted from 1: "Ja" to the question, then the only button of
  // the box about the licence that could not be extended.
  std::vector<uitest::BoxInfo> boxes = answering([] { click("#BUT_VELIZENZ_MARKVERL"); }, {1, 1});
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].heading, "Sollen die ausgewählten Lizenzen wirklich um ein Jahr verlängert werden?");
  EXPECT_EQ(boxes[0].labels, (std::vector<std::string>{"Ja", "Nein"}));
  // The licence without expiry date stays so, and the user is told.
  EXPECT_NE(boxes[1].heading.find("Lizenzen ohne Ablaufdatum"), std::string::npos) << boxes[1].heading;
  // The name may stand in the heading or in the list part of the box, so both are searched.
  EXPECT_NE((boxes[1].heading + boxes[1].list).find("Adler, Carl"), std::string::npos);
  EXPECT_EQ(expiry(), (std::vector<std::string>{"nicht vorhanden", "28.02.2025", "15.08.2025"}));
  // "Nein" changes nothing.
  click("#BUT_VELIZENZ_MARKALL");
  // One answer is enough here: after "Nein" no second box may follow.
  answering([] { click("#BUT_VELIZENZ_MARKVERL"); }, {2});
  EXPECT_EQ(expiry(), (std::vector<std::string>{"nicht vorhanden", "28.02.2025", "15.08.2025"}));
}

// The licence of a person the chooser does not offer (no birth date) shows its person, and a new
// code saved alone is stored with the person as it was; a new licence does not offer that person.
TEST_F(VelizenzPage, ALicencesPersonTheChooserDoesNotOfferIsShownAndKept) {
  // Birth date 0 keeps a person out of the chooser. The licence is written straight to the table,
  // as the form could not create it, and its type id is looked up by the short form.
  club({"INSERT INTO adresse (id, name, vorname, geburtstag, geschlecht) VALUES (7, 'Ohm', 'Olaf', 0, 1)",
        "INSERT INTO lizenz (id, lizenztyp, adresse, stufe, code, ablauf)"
        " VALUES (5, (SELECT id FROM lizenztyp WHERE kurz = 'JL'), 7, '', 'O-1', 20250101)"});
  show("#CON_VELIZENZ");
  ASSERT_EQ(column("#LII_VELIZENZ_PERSONEN", 0), (std::vector<std::string>{"Ohm, Olaf"}));
  choose("#LII_VELIZENZ_PERSONEN", 0);
  // A state of -1 would mean no person chosen; checked first because the next line uses it as an
  // index.
  ASSERT_GE(state("#COM_VELIZENZ_PERSONEN"), 0);
  EXPECT_EQ(items("#COM_VELIZENZ_PERSONEN")[static_cast<std::size_t>(state("#COM_VELIZENZ_PERSONEN"))], "Ohm, Olaf");
  type("#STR_VELIZENZ_CODE", "O-2");
  click("#BUT_VELIZENZ_SPEICHERN");
  // Only the code was typed. Had the page lost the person, the save would have stored another
  // address or none.
  EXPECT_EQ(one("SELECT adresse, code, ablauf FROM lizenz WHERE id = 5"), "7|O-2|20250101");
  EXPECT_EQ(text("#BUT_VELIZENZ_SPEICHERN"), "neu anlegen");
  // Olaf was added to the chooser for his own licence only; once the form is new again he is gone
  // from it.
  EXPECT_EQ(items("#COM_VELIZENZ_PERSONEN"), (std::vector<std::string>{"Adler, Carl", "Berg, Bert", "Zander, Anna"}));
}

TEST_F(VelizenzPage, SecondLicenceOfTheTypeIsRefused) {
  show("#CON_VELIZENZ");
  add("Zander, Anna", 20240815, "", "A-1");
  // The refusal is a box that waits for its button, so the second add has to run inside answering.
  std::vector<uitest::BoxInfo> boxes = answering([] { add("Zander, Anna", 20260101, "", "A-2"); }, {1});
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].heading, "Für die ausgewählte Person gibt es bereits eine Lizenz dieses Lizenztyps.");
  // One row with the highest code A-1 shows both that nothing was added and that the first licence
  // was not overwritten with A-2.
  EXPECT_EQ(one("SELECT COUNT(*), MAX(code) FROM lizenz"), "1|A-1");
  EXPECT_EQ(one("SELECT jahreslizenz FROM sportler WHERE adresse = 0"), "0");
}

// A licence number belongs to one person: a number another person holds for the type is asked
// about before it is stored, blanks around it not counting. "Nein" stores nothing and keeps the
// form as typed, "Ja" stores it; the number under another type asks nothing.
TEST_F(VelizenzPage, ALicenceNumberAnotherPersonHoldsIsAskedAbout) {
  show("#CON_VELIZENZ");
  add("Zander, Anna", 20240815, "", "A-1");
  // The number is typed with blanks on both sides. They are ignored when it is compared, and the
  // question quotes it without them, yet the field keeps them after "Nein".
  std::vector<uitest::BoxInfo> boxes = answering([] { add("Berg, Bert", 20240815, "", " A-1 "); }, {2});
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].heading,
            "Die Lizenznummer „A-1“ ist bereits Zander, Anna zugeordnet. Soll die Lizenz trotzdem gespeichert werden?");
  EXPECT_EQ(one("SELECT COUNT(*) FROM lizenz"), "1");
  EXPECT_EQ(text("#STR_VELIZENZ_CODE"), " A-1 ");
  // The form was kept, so pressing the button again is enough to get the same question, this time
  // answered "Ja".
  boxes = answering([] { click("#BUT_VELIZENZ_SPEICHERN"); }, {1});
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(one("SELECT COUNT(*) FROM lizenz WHERE adresse = 1"), "1");
  chooseType("SA");
  // The same number under another type belongs to a different series, so no box may come up; the
  // empty result proves it.
  EXPECT_TRUE(answering([] { add("Adler, Carl", 0, "", "A-1"); }, {}).empty());
  EXPECT_EQ(one("SELECT COUNT(*) FROM lizenz"), "3");
}

TEST_F(VelizenzPage, OfficialLevelsAreStoredAsTheirNumber) {
  show("#CON_VELIZENZ");
  chooseType("Kari");
  // A level is stored as its place in this list counted from 1: "Schiedsrichter" is the third item
  // and is stored as 3.
  EXPECT_EQ(items("#COM_VELIZENZ_STUFE"),
            (std::vector<std::string>{"Wettkampfrichter", "Auswerter", "Schiedsrichter", "Sprecher"}));
  // The level is typed, not chosen, and in lower case it still finds its item. The next one is not
  // in the list and is stored as 0.
  add("Adler, Carl", 20250101, "schiedsrichter");
  add("Zander, Anna", 20250101, "Oberschiedsrichter");
  EXPECT_EQ(one("SELECT stufe FROM lizenz WHERE adresse = 2"), "3");
  EXPECT_EQ(one("SELECT stufe FROM lizenz WHERE adresse = 0"), "0");
  // The licence has id 0 and is linked to Carl's record as an official. Anna has no such record,
  // so her licence changes no link.
  EXPECT_EQ(one("SELECT lizenz FROM kampfrichter WHERE adresse = 2"), "0");
  EXPECT_EQ(column("#LII_VELIZENZ_PERSONEN", 2), (std::vector<std::string>{"Schiedsrichter", "unbekannt"}));
  // Selecting the row loads the form with the level item.
  choose("#LII_VELIZENZ_PERSONEN", 0);
  EXPECT_EQ(text("#COM_VELIZENZ_STUFE"), "Schiedsrichter");
  EXPECT_EQ(text("#BUT_VELIZENZ_SPEICHERN"), "Änderungen speichern");
  EXPECT_TRUE(enabled("#BUT_VELIZENZ_LOESCHEN"));
  // An empty level loads with no level chosen; one the list does not have (a word a file brought, a
  // number beyond the list) is shown as stored, and a save of the code alone keeps it.
  for (const char* stored : {"", "Silber", "7"}) {
    SCOPED_TRACE(stored);
    // Replaces Bert's licence for each round, under the fixed id 50, with a level that the form
    // itself would never have stored in this way.
    club({"DELETE FROM lizenz WHERE adresse = 1",
          std::string("INSERT INTO lizenz (id, lizenztyp, adresse, stufe, code, ablauf) VALUES (50, 2, 1, '") + stored +
              "', 'K-9', 20250101)"});
    // The row was written behind the page's back. Going to another type and returning makes the
    // page read the list again.
    chooseType("JL");
    chooseType("Kari");
    const std::vector<std::string> names = column("#LII_VELIZENZ_PERSONEN", 0);
    const auto at = std::find(names.begin(), names.end(), "Berg, Bert");
    ASSERT_NE(at, names.end());
    choose("#LII_VELIZENZ_PERSONEN", static_cast<int>(at - names.begin()));
    EXPECT_EQ(text("#STR_VELIZENZ_CODE"), "K-9");
    // The list has four levels, 0 to 3. A level it does not know is added as a fifth item with
    // index 4 and chosen; an empty level chooses nothing, which is -1.
    EXPECT_EQ(state("#COM_VELIZENZ_STUFE"), *stored ? 4 : -1);
    EXPECT_EQ(text("#COM_VELIZENZ_STUFE"), stored);
    type("#STR_VELIZENZ_CODE", "K-10");
    click("#BUT_VELIZENZ_SPEICHERN");
    // Saving without a level stores "0", so the empty one changes here; "Silber" and "7" come back
    // unchanged.
    EXPECT_EQ(one("SELECT stufe || '|' || code FROM lizenz WHERE id = 50"), std::string(*stored ? stored : "0") + "|K-10");
    // The form, new again after the save, does not offer the level of the licence before.
    EXPECT_EQ(text("#BUT_VELIZENZ_SPEICHERN"), "neu anlegen");
    // Back to the four standard items, so the extra level cannot slip into the next licence.
    EXPECT_EQ(items("#COM_VELIZENZ_STUFE").size(), 4u);
  }
}

TEST_F(VelizenzPage, ColoursFiltersAndExpiringLicences) {
  // Type 0 has one licence for each colour. The two of type 1 lie on either side of the end of the
  // month and matter only for the list of expiring licences.
  club({"INSERT INTO lizenz (id, lizenztyp, adresse, stufe, code, ablauf) VALUES (0, 0, 0, '', '', 0)",
        "INSERT INTO lizenz (id, lizenztyp, adresse, stufe, code, ablauf) VALUES (1, 0, 1, '', '', 20240301)",
        "INSERT INTO lizenz (id, lizenztyp, adresse, stufe, code, ablauf) VALUES (2, 0, 2, '', '', 20250101)",
        "INSERT INTO lizenz (id, lizenztyp, adresse, stufe, code, ablauf) VALUES (3, 1, 0, '', '', 20240330)",
        "INSERT INTO lizenz (id, lizenztyp, adresse, stufe, code, ablauf) VALUES (4, 1, 1, '', '', 20240331)"});
  show("#CON_VELIZENZ");
  // Rows: Carl 2025 green, Bert today orange, Anna none red.
  struct Case {
    const char* option;
    // The index in the group chooser, not a group id: 0 is all groups, 1 is "Leistung".
    int group;
    std::vector<std::string> names;
    std::vector<int> colours;
  };
  // Today's licence counts as valid, the one without a date as expired. In the group only Anna is
  // left, and since hers has no date, valid and group together give an empty list.
  const Case cases[] = {
      {"#OPT_VELIZENZ_ANZALLE", 0, {"Adler, Carl", "Berg, Bert", "Zander, Anna"},
       {VELIZENZ_GREEN, VELIZENZ_ORANGE, VELIZENZ_RED}},
      {"#OPT_VELIZENZ_ANZGUELT", 0, {"Adler, Carl", "Berg, Bert"}, {VELIZENZ_GREEN, VELIZENZ_ORANGE}},
      {"#OPT_VELIZENZ_ANZABGEL", 0, {"Zander, Anna"}, {VELIZENZ_RED}},
      {"#OPT_VELIZENZ_ANZALLE", 1, {"Zander, Anna"}, {VELIZENZ_RED}},
      {"#OPT_VELIZENZ_ANZGUELT", 1, {}, {}},
  };
  for (const Case& c : cases) {
    choose("#COM_VELIZENZ_GRUPPE", c.group);
    // The option is first set and then clicked, as the click sent by the test stands for the event
    // and the page reads the state.
    rt::guiSetState(id(c.option), 1);
    click(c.option);
    EXPECT_EQ(column("#LII_VELIZENZ_PERSONEN", 0), c.names) << c.option << c.group;
    for (std::size_t i = 0; i < c.colours.size(); ++i) EXPECT_EQ(colour(static_cast<int>(i)), c.colours[i]) << i;
  }
  // "ein Monat" on 1 March: 30 March is in, 31 March is not; no expiry never is.
  choose("#COM_VELIZENZ_ABLAUFEND", 2);
  // The last round left the group and "valid only" chosen, yet Bert, who has no group, is listed
  // here: this list follows neither filter and takes in every type.
  EXPECT_EQ(column("#LII_VELIZENZ_ABLAUFEND", 0), (std::vector<std::string>{"01.03.2024", "30.03.2024"}));
  EXPECT_EQ(column("#LII_VELIZENZ_ABLAUFEND", 1), (std::vector<std::string>{"DSV-Jahreslizenz", "Sportattest"}));
  // From 1 to 30 March are 29 days. A licence that ends today shows 1 day, not 0.
  EXPECT_EQ(column("#LII_VELIZENZ_ABLAUFEND", 3), (std::vector<std::string>{"1 Tag", "29 Tage"}));
}

TEST_F(VelizenzPage, DeletesClearTheLinkAndUserTypesTakeTheirLicences) {
  show("#CON_VELIZENZ");
  add("Zander, Anna", 20240815);
  add("Berg, Bert", 20240815);
  // Berg is row 0 and Zander row 1.
  choose("#LII_VELIZENZ_PERSONEN", 1);  // Anna
  // Asked first; "Nein" keeps the licence.
  std::vector<uitest::BoxInfo> asked = answering([] { click("#BUT_VELIZENZ_LOESCHEN"); }, {2});
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].heading, "Soll die gewählte Lizenz wirklich gelöscht werden?");
  EXPECT_EQ(one("SELECT COUNT(*) FROM lizenz"), "2");
  // The row is chosen again before the second try, so the button surely has a licence to act on.
  choose("#LII_VELIZENZ_PERSONEN", 1);
  answering([] { click("#BUT_VELIZENZ_LOESCHEN"); }, {1});
  EXPECT_EQ(one("SELECT jahreslizenz FROM sportler WHERE adresse = 0"), "-1");
  EXPECT_EQ(column("#LII_VELIZENZ_PERSONEN", 0), (std::vector<std::string>{"Berg, Bert"}));
  // Anna's licence is gone, so row 0 is Bert's now. This time the delete goes through the tick and
  // not through the form, and it must clear the link in the same way.
  check(0);
  std::vector<uitest::BoxInfo> boxes = answering([] { click("#BUT_VELIZENZ_MARKLOESCHEN"); }, {1});
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].heading, "Sollen die ausgewählten Lizenzen wirklich gelöscht werden?");
  EXPECT_EQ(one("SELECT jahreslizenz FROM sportler WHERE adresse = 1"), "-1");
  EXPECT_EQ(one("SELECT COUNT(*) FROM lizenz"), "0");

  // A user type: created from "< neuen Lizenztyp anlegen >", deletable, with its licences.
  choose("#COM_VELIZENZ_TYP", 0);
  type("#STR_VELIZENZ_TYPNAME", "Rettungsschwimmer");
  type("#STR_VELIZENZ_TYPKURZ", "DLRG");
  click("#BUT_VELIZENZ_TYPSPEICHERN");
  EXPECT_EQ(state("#COM_VELIZENZ_TYP"), 1);  // the first type in kurz order again
  chooseType("DLRG");
  // Only the four types that come with the database are protected.
  EXPECT_TRUE(enabled("#BUT_VELIZENZ_TYPLOESCHEN"));
  add("Zander, Anna", 0, "Silber");
  // The new type has id 4. Levels are turned into numbers only for officials, so "Silber" is
  // stored as typed.
  EXPECT_EQ(one("SELECT lizenztyp, stufe FROM lizenz"), "4|Silber");
  asked = answering([] { click("#BUT_VELIZENZ_TYPLOESCHEN"); }, {2});
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].heading,
            "Soll der gewählte Lizenztyp wirklich gelöscht werden? Es werden auch alle Lizenzen dieses Typs "
            "gelöscht.");
  EXPECT_EQ(one("SELECT COUNT(*) FROM lizenz"), "1");
  chooseType("DLRG");
  answering([] { click("#BUT_VELIZENZ_TYPLOESCHEN"); }, {1});
  // The licence went together with its type; the four standard types remain, and with the entry
  // for a new type the chooser has five items.
  EXPECT_EQ(one("SELECT COUNT(*) FROM lizenz"), "0");
  EXPECT_EQ(one("SELECT COUNT(*) FROM lizenztyp"), "4");
  EXPECT_EQ(items("#COM_VELIZENZ_TYP").size(), 5u);
}

TEST_F(VelizenzPage, ExportOfCheckedRowsToPdfAndCsv) {
  // Carl becomes an athlete of the group "Leistung" here, so that he alone passes both filters:
  // Anna is in the group without a date, Bert has a date but no group.
  club({"INSERT INTO lizenz (id, lizenztyp, adresse, stufe, code, ablauf) VALUES (0, 0, 0, '', 'Z-9', 0)",
        "INSERT INTO lizenz (id, lizenztyp, adresse, stufe, code, ablauf) VALUES (1, 0, 1, '', 'B-1', 20250101)",
        "INSERT INTO sportler (id, adresse, gruppe, attest, jahreslizenz, hs, ns, aktiv) VALUES (2, 2, 1, -1, -1, "
        "0, 0, 1)",
        "INSERT INTO lizenz (id, lizenztyp, adresse, stufe, code, ablauf) VALUES (2, 0, 2, '', 'C-3', 20250101)"});
  show("#CON_VELIZENZ");
  choose("#COM_VELIZENZ_GRUPPE", 1);
  rt::guiSetState(id("#OPT_VELIZENZ_ANZGUELT"), 1);
  click("#OPT_VELIZENZ_ANZGUELT");
  EXPECT_EQ(column("#LII_VELIZENZ_PERSONEN", 0), (std::vector<std::string>{"Adler, Carl"}));

  const std::string dir = dataDir() + "export/";
  rt::fsMakeDirs(dir);
  prefsInt("Export-Verhalten", 1, 2);
  // Stands in for opening the finished file, so no viewer starts during the test.
  expSetFileOpener([](const std::string&) { return true; });
  std::string target = dir + "lizenzen.pdf";
  // Answers the file requester without a dialog. It holds target by reference, so giving target a
  // new value later is enough to send the CSV to another file.
  rt::guiSetRequesterHook([&target](const rt::GuiRequest&) {
    rt::GuiReply reply;
    reply.files = {target};
    return reply;
  });
  check(0);
  // The page's own choices are part of the document: the type, the filter and the group are
  // expected in the text next to the columns of the marked row.
  EXPECT_EQ(velizenzExport(kExpPdf), 1);
  ASSERT_TRUE(rt::fsExists(target));
  {
    std::string pdf = pdfText(target);
    for (const char* want : {"JL - DSV-Jahreslizenz", "Anzeige", "nur gültige Lizenzen", "Gruppe", "Leistung",
                             "Geb.-datum", "Adler, Carl", "C-3", "01.01.2025"})
      EXPECT_NE(pdf.find(want), std::string::npos) << want << "\n" << pdf;
  }

  // CSV: only the checked rows, expiry as the list shows it.
  choose("#COM_VELIZENZ_GRUPPE", 0);
  rt::guiSetState(id("#OPT_VELIZENZ_ANZALLE"), 1);
  click("#OPT_VELIZENZ_ANZALLE");
  ASSERT_EQ(column("#LII_VELIZENZ_PERSONEN", 0),
            (std::vector<std::string>{"Adler, Carl", "Berg, Bert", "Zander, Anna"}));
  // The list was filled anew by the filters and now has three rows; only the last, Anna's, is
  // ticked.
  check(2);
  target = dir + "lizenzen.csv";
  EXPECT_EQ(velizenzExport(kExpCsv), 1);
  pump();
  // For CSV the page hands its columns to the CSV export, so the test looks at that definition and
  // not at a file. Each column has one value, as one row is ticked.
  const CSVEXP_DEFINITION* def = csvexpWorkingCopy();
  ASSERT_NE(def, nullptr);
  EXPECT_EQ(def->zSubject, "Lizenzliste");
  ASSERT_EQ(def->Columns.size(), 5u);
  EXPECT_EQ(def->Columns[0].Values, (std::vector<std::string>{"Zander, Anna"}));
  EXPECT_EQ(def->Columns[3].Values, (std::vector<std::string>{"Z-9"}));
  EXPECT_EQ(def->Columns[4].zName, "Ablaufdatum");
  // The wording of the list and not the stored 0.
  EXPECT_EQ(def->Columns[4].Values, (std::vector<std::string>{"nicht vorhanden"}));

  // Cancelled file requester: nothing.
  rt::guiSetRequesterHook([](const rt::GuiRequest&) { return rt::GuiReply{}; });
  EXPECT_EQ(velizenzExport(kExpPdf), 0);
}

TEST_F(VelizenzPage, ALongListRepeatsTheHeadingsOnEveryPage) {
  // Eighty rows are more than one page holds. Counting from 10 to 89 gives every name two digits,
  // so sorting by name equals sorting by number and Person89 comes last.
  for (int i = 10; i < 90; ++i) {
    const std::string n = std::to_string(i);
    club({"INSERT INTO adresse (id, name, vorname, geburtstag, geschlecht) VALUES (" + n + ", 'Person" + n +
              "', 'X', 20000101, 1)",
          "INSERT INTO lizenz (id, lizenztyp, adresse, stufe, code, ablauf) VALUES (" + n + ", 0, " + n +
              ", '', '', 20250101)"});
  }
  show("#CON_VELIZENZ");
  click("#BUT_VELIZENZ_MARKALL");
  prefsInt("Export-Verhalten", 1, 2);
  const std::string target = dataDir() + "lang.pdf";
  rt::guiSetRequesterHook([&target](const rt::GuiRequest&) {
    rt::GuiReply reply;
    reply.files = {target};
    return reply;
  });
  ASSERT_EQ(velizenzExport(kExpPdf), 1);
  const std::string pdf = pdfText(target);
  std::size_t pages = 0, headings = 0;
  // pdftotext ends each page with a form feed, so their number is the number of pages. The heading
  // is counted in the same way and must appear exactly once on each.
  for (std::size_t at = 0; (at = pdf.find('\f', at)) != std::string::npos; ++at) ++pages;
  for (std::size_t at = 0; (at = pdf.find("Geb.-datum", at)) != std::string::npos; ++at) ++headings;
  EXPECT_GE(pages, 2u);
  EXPECT_EQ(headings, pages);
  // The last row shows that the table ran on to its end and did not stop at a page break.
  EXPECT_NE(pdf.find("Person89"), std::string::npos);
}

// Clicks on the rows and their ticks, keys typed into the list (its type-ahead filter) and into the
// code field, Space, clicks on the buttons with their question answered "Ja": the licences stored
// after each script. "alle markieren" marks the rows the user sees.
TEST_F(VelizenzPage, UnderTheKeysTheButtonsActOnWhatTheUserChose) {
  const std::int64_t list = id("#LII_VELIZENZ_PERSONEN");
  // The googletest ASSERT macros return from the function around them, so they need a lambda
  // without a result; a failure ends the helper only, and the script runs on.
  auto keys = [](const std::string& text) { ASSERT_TRUE(userkeys::type(text)); };
  auto button = [](const char* name) { ASSERT_TRUE(userkeys::clickAnswering(id(name))); };
  const struct {
    const char* what;
    std::function<void()> keys;
    std::vector<std::string> stored;  // person:code:expiry
  } scripts[] = {
      {"Adler ticked, the list filtered to Zander, Zander ticked, Space, the marked ones deleted",
       [&] {
         // Typing hides the rows that do not match but leaves the numbers of the others alone:
         // Zander is row 2 before and after. Space ends the filter, Adler's ticked row is in sight
         // again, and the button deletes both, which leaves Berg.
         ASSERT_TRUE(userkeys::clickTick(list, 0));
         keys("ZAN");
         ASSERT_TRUE(userkeys::clickTick(list, 2));
         ASSERT_TRUE(userkeys::key(Qt::Key_Space));
         button("#BUT_VELIZENZ_MARKLOESCHEN");
       },
       {"1:B-1:20240815"}},
      {"Adler ticked, the list filtered to Zander, Zander ticked, the marked ones deleted under the filter: "
       "only Zander's licence, Adler's ticked row is out of sight",
       [&] {
         // The same without Space. Adler's tick is still set but hidden, and a hidden row must not
         // be deleted, because the user cannot see that it is marked.
         ASSERT_TRUE(userkeys::clickTick(list, 0));
         keys("ZAN");
         ASSERT_TRUE(userkeys::clickTick(list, 2));
         button("#BUT_VELIZENZ_MARKLOESCHEN");
       },
       {"1:B-1:20240815", "2:C-1:20240815"}},
      {"Adler and Berg ticked, the list filtered to Zander, Zander ticked, the marked ones extended under the "
       "filter: only Zander's licence",
       [&] {
         // The extension keeps to the same rule: two hidden ticks, one visible, one licence
         // changed.
         ASSERT_TRUE(userkeys::clickTick(list, 0));
         ASSERT_TRUE(userkeys::clickTick(list, 1));
         keys("ZAN");
         ASSERT_TRUE(userkeys::clickTick(list, 2));
         button("#BUT_VELIZENZ_MARKVERL");
       },
       {"0:A-1:20250815", "1:B-1:20240815", "2:C-1:20240815"}},
      {"the list filtered to Zander, all marked, the marked ones extended: only Zander's licence",
       [&] {
         // The click gives the list the keyboard, so that the letters go to its filter.
         ASSERT_TRUE(userkeys::clickRow(list, 0));
         keys("ZAN");
         button("#BUT_VELIZENZ_MARKALL");
         button("#BUT_VELIZENZ_MARKVERL");
       },
       {"0:A-1:20250815", "1:B-1:20240815", "2:C-1:20240815"}},
      {"Berg chosen, the list filtered so his row is hidden: the form is a new licence again, and a code "
       "saved without a person changes nothing",
       [&] {
         // If the form still held Berg's licence, the code typed below would overwrite B-1
         // although his row is out of sight.
         ASSERT_TRUE(userkeys::clickRow(list, 1));
         keys("ZAN");
         EXPECT_EQ(text("#BUT_VELIZENZ_SPEICHERN"), "neu anlegen");
         ASSERT_TRUE(userkeys::retype(id("#STR_VELIZENZ_CODE"), "B-7"));
         button("#BUT_VELIZENZ_SPEICHERN");
       },
       {"0:A-1:20240815", "1:B-1:20240815", "2:C-1:20240815"}},
  };
  show("#CON_VELIZENZ");
  userkeys::activate();
  for (const auto& s : scripts) {
    SCOPED_TRACE(s.what);
    // Every script starts from the same three licences. Their ids run against the address ids, so
    // mixing the two up would show in the result.
    club({"DELETE FROM lizenz",
          "INSERT INTO lizenz (id, lizenztyp, adresse, stufe, code, ablauf) VALUES (0, 0, 2, '', 'C-1', 20240815), "
          "(1, 0, 1, '', 'B-1', 20240815), (2, 0, 0, '', 'A-1', 20240815)"});
    show("#CON_VELIZENZ");
    ASSERT_EQ(column("#LII_VELIZENZ_PERSONEN", 0),
              (std::vector<std::string>{"Adler, Carl", "Berg, Bert", "Zander, Anna"}));
    s.keys();
    // Sorted by address, so the expected rows come as Zander, Berg, Adler, the reverse of the list
    // on the page.
    EXPECT_EQ(testdb::rows(*dbConnection(dbDatabaseVe().iHandle),
                           "SELECT adresse || ':' || code || ':' || ablauf FROM lizenz ORDER BY adresse"),
              s.stored);
    // The type-ahead is kept outside the table, so writing the licences anew does not end it;
    // without this the next script could begin on a filtered list.
    uiTypeAheadList(0, 0, 1);
  }
}

// Rows ticked by clicks, "um 1 Jahr verlängern" clicked and answered "Ja": licences with an expiry
// date are a year longer; one without stays so and a box says which and why.
TEST_F(VelizenzPage, UnderTheKeysExtendingSaysWhyALicenceWithoutDateStays) {
  show("#CON_VELIZENZ");
  add("Zander, Anna", 20240815);
  add("Berg, Bert", 20240229);
  add("Adler, Carl", 0);
  userkeys::activate();
  const std::int64_t list = id("#LII_VELIZENZ_PERSONEN");
  // Each case names the rows to tick, the expiries of all three afterwards and whether the second
  // box must come: only the date missing, none missing, and a mixture where the dated licence is
  // still extended.
  const struct {
    std::vector<const char*> ticked;
    std::vector<std::string> after;  // Adler, Berg, Zander
    const char* told;                // the names the second box gives; "" no second box
  } cases[] = {
      {{"Adler, Carl"}, {"0", "20240229", "20240815"}, "Adler, Carl"},
      {{"Berg, Bert", "Zander, Anna"}, {"0", "20250228", "20250815"}, ""},
      {{"Zander, Anna", "Adler, Carl"}, {"0", "20240229", "20250815"}, "Adler, Carl"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ticked.front());
    // Sets the dates back for each round; the page is then shown again so that it reads them.
    club({"UPDATE lizenz SET ablauf = CASE adresse WHEN 0 THEN 20240815 WHEN 1 THEN 20240229 ELSE 0 END"});
    show("#CON_VELIZENZ");
    for (const char* name : c.ticked) ASSERT_TRUE(userkeys::clickTick(list, rowOf("#LII_VELIZENZ_PERSONEN", name)));
    // Answers whatever comes up, so a second box that is missing or not wanted shows in the count
    // below and does not leave the test waiting.
    std::vector<uitest::BoxInfo> boxes =
        uitest::answeringEveryBox([] { ASSERT_TRUE(userkeys::clickControl(id("#BUT_VELIZENZ_MARKVERL"))); });
    // Descending by address gives Adler, Berg, Zander, the order used in the table.
    EXPECT_EQ(testdb::rows(*dbConnection(dbDatabaseVe().iHandle), "SELECT ablauf FROM lizenz ORDER BY adresse DESC"),
              c.after);
    ASSERT_EQ(boxes.size(), *c.told ? 2u : 1u);
    if (*c.told) {
      EXPECT_NE((boxes[1].heading + boxes[1].list).find(c.told), std::string::npos) << boxes[1].heading;
    }
  }
}

}  // namespace

namespace {

// "31.02.2026" typed as a licence's expiry is refused with a message and the licence keeps its
// expiry when saved (not "no expiry"); a code typed and left for another licence asks before it goes.
TEST_F(VelizenzPage, AnImpossibleExpiryIsRefusedAndAChangedLicenceAsksBeforeItGoes) {
  show("#CON_VELIZENZ");
  add("Zander, Anna", 20240815, "", "A-1");
  add("Berg, Bert", 20250101, "", "B-1");
  userkeys::activate();
  const std::int64_t list = id("#LII_VELIZENZ_PERSONEN");
  // Rows are found by name each time, since a save fills the list again.
  auto rowOf = [list](const std::string& name) {
    for (int r = 0; r < rt::guiCountItems(list); ++r)
      if (rt::guiGetItemText(list, r, 0) == name) return r;
    return -1;
  };
  ASSERT_TRUE(userkeys::clickRow(list, rowOf("Zander, Anna")));
  // Makes sure the licence is loaded, as the later checks for the same value would otherwise prove
  // nothing.
  ASSERT_EQ(uiDateGet(id("#DAT_VELIZENZ_ABLAUF")), 20240815);
  const auto refused = answering(
      [] {
        // The date is judged when the field is left, which is what the Tab is for.
        ASSERT_TRUE(userkeys::retype(id("#DAT_VELIZENZ_ABLAUF"), "31.02.2026"));
        userkeys::key(Qt::Key_Tab);
      },
      {1});
  ASSERT_EQ(refused.size(), 1u);
  EXPECT_EQ(refused[0].heading + refused[0].list,
            "Das eingegebene Datum ist ungültig. Der bisherige Wert bleibt erhalten.");
  EXPECT_EQ(uiDateGet(id("#DAT_VELIZENZ_ABLAUF")), 20240815);
  userkeys::clickControl(id("#BUT_VELIZENZ_SPEICHERN"));
  // Were the refused text read as no date, this would be 0 and a valid licence would have lost its
  // expiry.
  EXPECT_EQ(one("SELECT ablauf FROM lizenz WHERE code = 'A-1'"), "20240815");

  // After the save the form was a new licence again, so the row has to be clicked once more before
  // the code is changed.
  ASSERT_TRUE(userkeys::clickRow(list, rowOf("Zander, Anna")));
  ASSERT_TRUE(userkeys::retype(id("#STR_VELIZENZ_CODE"), "A-2"));
  const auto asked = answering([&] { userkeys::clickRow(list, rowOf("Berg, Bert")); }, {1});
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_NE((asked[0].heading + asked[0].list).find("Sollen sie jetzt gespeichert werden?"), std::string::npos);
  // The answer "Ja" saved the changed code under the old expiry; only then did the form go on to
  // Berg.
  EXPECT_EQ(one("SELECT COUNT(*) FROM lizenz WHERE code = 'A-2' AND ablauf = 20240815"), "1");
  EXPECT_EQ(text("#STR_VELIZENZ_CODE"), "B-1");
}

// A type's name and short form are how it is chosen: emptied under the keys, they are refused at the
// button and when the question before leaving is answered "Ja"; the stored type and the typed form stay.
TEST_F(VelizenzPage, AnEmptiedTypeNameOrShortFormIsRefusedAndTheFormKeepsIt) {
  const struct {
    const char* field;
    const char* message;
  } cases[] = {{"#STR_VELIZENZ_TYPNAME", "Bitte geben Sie einen Namen für den Lizenztyp ein."},
               {"#STR_VELIZENZ_TYPKURZ", "Bitte geben Sie ein Kürzel für den Lizenztyp ein."}};
  const std::string stored = "DSV-Jahreslizenz|JL";
  show("#CON_VELIZENZ");
  userkeys::activate();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field);
    // The round before ended on "Kari", so the type is chosen again, which also loads its stored
    // name and short form.
    chooseType("JL");
    // A blank is typed over the text and then deleted, which leaves the field empty by keys alone.
    ASSERT_TRUE(userkeys::retype(id(c.field), " "));
    ASSERT_TRUE(userkeys::key(Qt::Key_Backspace));
    auto boxes = answering([] { userkeys::clickControl(id("#BUT_VELIZENZ_TYPSPEICHERN")); }, {1});
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].heading + boxes[0].list, c.message);
    EXPECT_EQ(one("SELECT name, kurz FROM lizenztyp WHERE kurz = 'JL'"), stored);
    EXPECT_EQ(text(c.field), "");
    // The chooser must still stand on the type whose form is open.
    EXPECT_EQ(items("#COM_VELIZENZ_TYP")[static_cast<std::size_t>(state("#COM_VELIZENZ_TYP"))].rfind("JL - ", 0), 0u);
    // Another type chosen: asked; "Ja" is refused the same way and the form stays on its type.
    boxes = answering([] { chooseType("Kari"); }, {1, 1});
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_NE((boxes[0].heading + boxes[0].list).find("Sollen sie jetzt gespeichert werden?"), std::string::npos);
    EXPECT_EQ(boxes[1].heading + boxes[1].list, c.message);
    EXPECT_EQ(one("SELECT name, kurz FROM lizenztyp WHERE kurz = 'JL'"), stored);
    EXPECT_EQ(text(c.field), "");
    // "Nein" lets the change go.
    boxes = answering([] { chooseType("Kari"); }, {2});
    ASSERT_EQ(boxes.size(), 1u);
    // The form now shows the other type, so the emptied field was dropped without being stored.
    EXPECT_EQ(text("#STR_VELIZENZ_TYPKURZ"), "Kari");
  }
  // The issuer may be empty.
  chooseType("JL");
  ASSERT_TRUE(userkeys::retype(id("#STR_VELIZENZ_TYPAUSSTELLER"), " "));
  ASSERT_TRUE(userkeys::key(Qt::Key_Backspace));
  EXPECT_TRUE(answering([] { userkeys::clickControl(id("#BUT_VELIZENZ_TYPSPEICHERN")); }, {}).empty());
  // Nothing follows the last separator: the issuer is stored empty, while name and short form are
  // as before.
  EXPECT_EQ(one("SELECT name, kurz, aussteller FROM lizenztyp WHERE kurz = 'JL'"), stored + "|");
}

// A date typed and not left, the page left by the menu (the focus stays in the field): the date is
// the user's change and asked about like any other.
TEST_F(VelizenzPage, ADateTypedAndLeftByTheMenuIsAskedAbout) {
  show("#CON_VELIZENZ");
  add("Zander, Anna", 20240815, "", "A-1");
  userkeys::activate();
  const std::int64_t list = id("#LII_VELIZENZ_PERSONEN");
  ASSERT_TRUE(userkeys::clickRow(list, 0));
  ASSERT_TRUE(userkeys::retype(id("#DAT_VELIZENZ_ABLAUF"), "01.01.2026"));
  // The point of the test: the field still has the focus, so nothing has made it take over the
  // typed date yet. Leaving the page has to do so before it looks for changes.
  ASSERT_EQ(rt::guiGetFocus(), id("#DAT_VELIZENZ_ABLAUF"));
  const auto asked = answering(
      [] {
        // Shows another page directly, as the menu does, without taking the focus from the field
        // first.
        uiContainerShow(kUiStartPage, 0, -1);
        pump();
      },
      {1});
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_NE((asked[0].heading + asked[0].list).find("Sollen sie jetzt gespeichert werden?"), std::string::npos);
  EXPECT_EQ(one("SELECT ablauf FROM lizenz WHERE code = 'A-1'"), "20260101");
  // An impossible date typed the same way is refused and the stored one stays; nothing to ask.
  show("#CON_VELIZENZ");
  ASSERT_TRUE(userkeys::clickRow(list, 0));
  ASSERT_TRUE(userkeys::retype(id("#DAT_VELIZENZ_ABLAUF"), "31.02.2026"));
  const auto refused = answering(
      [] {
        uiContainerShow(kUiStartPage, 0, -1);
        pump();
      },
      {1});
  // Exactly one box: the refusal puts the stored date back, so the form has no change left to ask
  // about.
  ASSERT_EQ(refused.size(), 1u);
  EXPECT_EQ(refused[0].heading + refused[0].list,
            "Das eingegebene Datum ist ungültig. Der bisherige Wert bleibt erhalten.");
  EXPECT_EQ(one("SELECT ablauf FROM lizenz WHERE code = 'A-1'"), "20260101");
}

}  // namespace

namespace {

// "neu anlegen" with no person chosen says so and stores nothing; the code typed stays.
TEST_F(VelizenzPage, ANewLicenceWithoutAPersonSaysSoAndKeepsTheForm) {
  show("#CON_VELIZENZ");
  // The page may have a person chosen when it opens, so the choice is taken away explicitly.
  rt::guiSetState(id("#COM_VELIZENZ_PERSONEN"), -1);
  type("#STR_VELIZENZ_CODE", "A-17");
  const std::string before = one("SELECT COUNT(*) FROM lizenz");
  const std::vector<uitest::BoxInfo> boxes = uitest::answeringEveryBox([] { click("#BUT_VELIZENZ_SPEICHERN"); });
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].heading.find("Es ist keine Person gewählt."), std::string::npos) << boxes[0].heading;
  // Compared with the count before the click, so the check holds whatever the table contained.
  EXPECT_EQ(one("SELECT COUNT(*) FROM lizenz"), before);
  EXPECT_EQ(text("#STR_VELIZENZ_CODE"), "A-17");
}

}  // namespace
