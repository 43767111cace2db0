// Every swim-time field of the program that stores what is typed, driven with text that forms no
// time: the stored value stays and the user reads "Die eingegebene Zeit ist ungültig.".
#include <functional>

#include "../club/vemeldedit_fixture.h"
#include "../meet/meet_page_test.h"
#include "club/vemeldedit_page.h"
#include "meet/wkmeldedit_page.h"
#include "rt/date.h"
#include "swim/normtab.h"
#include "swim/zpunkte.h"

namespace {

class TimeFieldsTest : public MeetPageTest {
 protected:
  void SetUp() override {
    vemeldeditReset();
    wkmeldeditReset();
    MeetPageTest::SetUp();
    rt::dateSetToday(20240615);
    // Club: Eva Berg's entry of 1:15,30 in event 1 of the "Sommerpokal", and at the finished "Pokal"
    // her result of 1:15,30 with a split of 0:36,00 and her best time of 0:35,00 over 50 m.
    for (const std::string& s : meldeditFixture()) club({s});
    club({"INSERT INTO meldung (id, sportler, wettkampf, zeittyp, zeit) VALUES (2, 0, 0, -1, 7530)",
          "INSERT INTO veranstaltung (id, name, ortname, datumvon, datumbis, status, bahnlaenge) VALUES (9, 'Pokal', "
          "'Kiel', 20240601, 20240601, 4, 25)",
          "INSERT INTO wettkampf (id, veranstaltung, abschnitt, nr, sortpos, anz, art, gens, laenge, schwimmart, "
          "meldegeld, bestenliste) VALUES (90, 9, -1, 1, 1, 1, 0, 0, 100, 0, 0, 0)",
          "INSERT INTO einzelergebnis (id, sportler, wettkampf, zeittyp, zeit, platz) VALUES (90, 0, 90, -2, 7530, 1)",
          "INSERT INTO zwischenergebnis (id, ergebnis, distanz, zeit) VALUES (90, 90, 50, 3600)",
          "INSERT INTO bestzeit (id, sportler, distanz, schwimmart, bahnlaenge, zeit, veranstaltung) VALUES (90, 0, "
          "50, 0, 25, 3500, -1)"});
    // Host: Bea Adler's start of 1:00,00 in the open 100 m Freistil of the "Sommerfest".
    meets();
    wk({"INSERT INTO wettkampf (id, abschnitt, nr, sortpos, name, anz, distanz, schwimmart, gens, art) VALUES (1, 1, "
        "1, 1, '100 m Freistil', 1, 100, 0, 2, 0)",
        "INSERT INTO standardwertung (wettkampf, sortpos, typ, wertmin, wertmax) VALUES (1, 1, 1, 0, 0)",
        "INSERT INTO lauf (id, wettkampf, nr, zeit, doppel, pausenach, pausetext) VALUES (11, 1, 1, 0, 0, 0, '')",
        "INSERT INTO start (id, sportler, staffel, wettkampf, lauf, bahn, meldezeit, status) VALUES (101, 1, -1, 1, "
        "11, 3, 6000, 0)"});
    // Tables: a qualifying-time table whose first value is 1:05,32.
    rt::fsMakeDirs(dataDir() + "listen/normtabelle/");
    ASSERT_TRUE(rt::fsCopy(std::string(QUV_TEST_DATA) + "/swim/normtab-years.xml",
                           dataDir() + "listen/normtabelle/kader.xml"));
    ASSERT_EQ(normtabLoad(), 1);
  }
  void TearDown() override {
    vemeldeditReset();
    wkmeldeditReset();
    MeetPageTest::TearDown();
  }
  void addPageModules() override {
    MeetPageTest::addPageModules();
    for (const char* m : {"veergedit", "vemeldedit", "wkmeergedit", "wkmeldedit", "normtab", "zpunkte"}) addModule(m);
  }

  // Chooses the item of a combo box that contains the text.
  static void chooseText(const std::string& combo, const std::string& text) {
    const std::vector<std::string> all = items(combo);
    for (std::size_t i = 0; i < all.size(); ++i)
      if (all[i].find(text) != std::string::npos) return choose(combo, static_cast<int>(i));
    ADD_FAILURE() << combo << " has no " << text;
  }
  // Selects a list row the way a click does.
  static void pick(const std::string& list, int row) {
    const std::int64_t g = id(list);
    for (int r = 0; r < rt::guiCountItems(g); ++r)
      rt::guiSetItemState(g, r, (rt::guiGetItemState(g, r) & rt::kGuiItemChecked) | (r == row ? rt::kGuiItemSelected : 0));
    rt::guiPostEvent(rt::kGuiEventGadget, kUiWinMain, g, rt::kGuiTypeChange);
    pump();
  }
  static std::string club1(const std::string& sql) {
    std::string error;
    rt::DbQuery query = rt::dbQuery(*dbConnection(dbDatabaseVe().iHandle), sql, {}, &error);
    EXPECT_TRUE(query) << error;
    return query && rt::dbNext(query) ? rt::dbGetText(query, 0) : "";
  }
  static std::string wk1(const std::string& sql) {
    const std::vector<std::string> rows = q(sql);
    return rows.empty() ? "" : rows[0];
  }
};

struct TimeField {
  const char* where;
  std::function<void()> open;  // shows the page with the stored time in the field
  const char* field;
  const char* shown;                   // what the field shows of the stored time
  std::function<void()> save;          // what stores the field
  std::function<std::string()> stored;  // the stored time
  const char* expected;
};

TEST_F(TimeFieldsTest, TextThatFormsNoTimeKeepsTheStoredTimeInEveryTimeField) {
  const TimeField fields[] = {
      {"Ergebnisse: Endzeit",
       [] {
         uiContainerMenuOpen(31);
         pump();
         chooseText("#COM_VEERGEDIT_WKVERANST", "Pokal");
         chooseText("#COM_VEERGEDIT_WKSPORTLER", "Berg, Eva");
         choose("#COM_VEERGEDIT_WKWETTKAMPF", 0);
       },
       "#STR_VEERGEDIT_WKENDZEIT", "1:15,30", [] { click("#BUT_VEERGEDIT_WKOK"); },
       [] { return club1("SELECT zeit FROM einzelergebnis WHERE id = 90"); }, "7530"},
      {"Ergebnisse: Zwischenzeit",
       [] {
         uiContainerMenuOpen(31);
         pump();
         chooseText("#COM_VEERGEDIT_WKVERANST", "Pokal");
         chooseText("#COM_VEERGEDIT_WKSPORTLER", "Berg, Eva");
         choose("#COM_VEERGEDIT_WKWETTKAMPF", 0);
         pick("#LII_VEERGEDIT_WKZWISCHEN", 0);
       },
       "#STR_VEERGEDIT_WKZWISCHENZEIT", "0:36,00", [] { click("#BUT_VEERGEDIT_WKZWISCHENOK"); },
       // The split list is what the save of the start stores.
       [] {
         std::string rows;
         for (const std::string& t : column("#LII_VEERGEDIT_WKZWISCHEN", 1)) rows += t + ";";
         return rows;
       },
       "0:36,00;"},
      {"Ergebnisse: Bestzeit",
       [] {
         uiContainerMenuOpen(31);
         pump();
         choose("#PAN_VEERGEDIT", 1);
         chooseText("#COM_VEERGEDIT_BZSPORTLER", "Berg, Eva");
         chooseText("#COM_VEERGEDIT_BZSTRECKE", "50m Freistil");
       },
       "#STR_VEERGEDIT_BZZEIT", "0:35,00", [] { click("#BUT_VEERGEDIT_BZOK"); },
       [] { return club1("SELECT zeit FROM bestzeit WHERE id = 90"); }, "3500"},
      {"Meldungen bearbeiten (Verein)",
       [] {
         menu(26);
         pick("#LII_VEMELDEDIT_SCHWIMMER", 0);
         pick("#LII_VEMELDEDIT_EINZELMELDUNG", 0);
       },
       "#STR_VEMELDEDIT_EINZELMELDEZEIT", "1:15,30", [] { click("#BUT_VEMELDEDIT_EINZELMELDEZEIT"); },
       [] { return club1("SELECT zeit FROM meldung WHERE id = 2"); }, "7530"},
      {"Meldungen bearbeiten (Ausrichter)",
       [] {
         menu(49);
         const std::vector<std::string> names = column("#LII_WKMELDEDIT_SPORTLER", 1);
         for (std::size_t i = 0; i < names.size(); ++i)
           if (names[i] == "Adler") pick("#LII_WKMELDEDIT_SPORTLER", static_cast<int>(i));
         pick("#LII_WKMELDEDIT_EINZELMELDUNG", 0);
       },
       "#STR_WKMELDEDIT_EINZELZEIT", "1:00,00", [] { click("#BUT_WKMELDEDIT_EINZELOK"); },
       [] { return wk1("SELECT meldezeit FROM start WHERE id = 101"); }, "6000"},
      {"Meldeergebnis bearbeiten",
       [] {
         menu(55);
         pick("#LII_WKMEERGEDIT_WETTKAMPF", rowOf("#LII_WKMEERGEDIT_WETTKAMPF", "3"));
       },
       "#STR_WKMEERGEDIT_STARTMELDEZEIT", "1:00,00", [] { click("#BUT_WKMEERGEDIT_STARTSPEICHERN"); },
       [] { return wk1("SELECT meldezeit FROM start WHERE id = 101"); }, "6000"},
      {"Normtabellen",
       [] {
         show("#CON_NORMTAB");
         choose("#COM_NORMTAB_AUSWAHL", 0);
         choose("#LII_NORMTAB_WERTE", 0);
       },
       "#STR_NORMTAB_WERT", "1:05,32", [] { click("#BUT_NORMTAB_WERTSPEICHERN"); },
       [] { return std::to_string(normtabList()[0].Werte[0].iWert); }, "6532"},
      {"Zeitpunkte",
       [] {
         show("#CON_ZPUNKTE");
         if (zpunkteList().empty()) {
           choose("#COM_ZPUNKTE_TABELLE", 0);
           type("#STR_ZPUNKTE_TABELLENAME", "Punkte 2024");
           type("#STR_ZPUNKTE_TABELLEMAX", "1000");
           click("#BUT_ZPUNKTE_TABELLESPEICHERN");
         }
         choose("#COM_ZPUNKTE_TABELLE", 1);
         type("#STR_ZPUNKTE_DISTANZ", "100");
       },
       "#STR_ZPUNKTE_BASISZEIT", "", [] { click("#BUT_ZPUNKTE_WERTSPEICHERN"); },
       [] { return zpunkteList().empty() ? "keine Tabelle" : std::to_string(zpunkteList()[0].Werte.size()); },
       "0"},
  };
  // Letters, a digit too many with a letter, seconds above 59, a comma where the mask has none.
  const char* const typed[] = {"abc", "9:99,9x", "1:75,00", "33,5x"};
  int page = 0;
  for (const TimeField& f : fields) {
    ++page;
    for (const char* bad : typed) {
      SCOPED_TRACE(std::string(f.where) + " <- " + bad);
      f.open();
      ASSERT_TRUE(enabled(f.field));
      EXPECT_EQ(text(f.field), f.shown);
      // Typed, then left as a click on the button leaves it: the field's mask has its say first.
      type(f.field, bad);
      leave(f.field);
      const std::vector<uitest::BoxInfo> boxes = answering(f.save, {1});
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_NE((boxes[0].heading + boxes[0].list).find("Die eingegebene Zeit ist ungültig."), std::string::npos)
          << boxes[0].heading;
      EXPECT_EQ(f.stored(), f.expected);
      if (std::string(bad) == "abc") grab("zeitfeld-" + std::to_string(page) + ".png");
    }
  }
}

}  // namespace
