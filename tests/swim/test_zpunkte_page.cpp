// Points table editor page: tables and base times edited in place, the delete question, the base-time
// import through the CSV import page, and tables that survive a restart of the program.
#include "../ui/user_keys.h"
#include "exchange/csvimp.h"
#include "exchange/csvimp_page.h"
#include "page_test.h"

namespace {

class ZpunktePageTest : public TablePageTest {
 protected:
  std::string folder() const { return dataDir() + "listen/zeitpunkte/"; }
  // Creates a table through the page and chooses it.
  void createTable(const std::string& name, const std::string& maximum) {
    choose("#COM_ZPUNKTE_TABELLE", 0);
    type("#STR_ZPUNKTE_TABELLENAME", name);
    type("#STR_ZPUNKTE_TABELLEMAX", maximum);
    click("#BUT_ZPUNKTE_TABELLESPEICHERN");
    choose("#COM_ZPUNKTE_TABELLE", static_cast<int>(zpunkteList().size()));
  }
  std::int64_t chosenId() {
    return rt::guiGetItemData(id("#COM_ZPUNKTE_TABELLE"), static_cast<int>(state("#COM_ZPUNKTE_TABELLE")));
  }
  // "Erste" with two base times and "Zweite" with one, on the page; "Erste" and its first base time
  // chosen as the user chooses them.
  void showTwoTables() {
    PG_ZPUNKTE_TAB& first = zpunkteAddTable();
    first.zName = "Erste";
    first.iMaximal = 1000;
    first.Werte.push_back({20240101, 20241231, 10, 12, 1, 25, 100, 0, 6000});
    first.Werte.push_back({0, 0, 0, 0, 0, 50, 200, 2, 14000});
    PG_ZPUNKTE_TAB& second = zpunkteAddTable();
    second.zName = "Zweite";
    second.iMaximal = 500;
    second.Werte.push_back({0, 0, 0, 0, 1, 25, 50, 1, 3000});
    uiDataChangeAnnounce("zpunkte");
    show("#CON_ZPUNKTE");
    userkeys::activate();
    choose("#COM_ZPUNKTE_TABELLE", 1);
    ASSERT_TRUE(userkeys::clickRow(id("#LII_ZPUNKTE_WERTE"), 0));
    ASSERT_EQ(text("#STR_ZPUNKTE_BASISZEIT"), "1:00,00");
  }
  // Another table chosen as a user chooses it: the chooser takes the keyboard focus first.
  static void chooseTable(int entry) {
    userkeys::focus(id("#COM_ZPUNKTE_TABELLE"));
    choose("#COM_ZPUNKTE_TABELLE", entry);
  }
  static void away() {
    uiContainerShow(kUiStartPage, 0, -1);
    pump();
  }
  // The tables as stored: name and maximum, then each base time's dates, ages and base time.
  static std::vector<std::string> stored() {
    std::vector<std::string> out;
    auto n = [](std::int64_t v) { return " " + std::to_string(v); };
    for (const PG_ZPUNKTE_TAB& t : zpunkteList()) {
      out.push_back(t.zName + n(t.iMaximal));
      for (const PG_ZPUNKTE_WERT& w : t.Werte)
        out.push_back(t.zName + ":" + n(w.iDatumVon) + n(w.iDatumBis) + n(w.iAlterMin) + n(w.iAlterMax) +
                      n(w.iBasis));
    }
    return out;
  }
  static bool isSaveQuestion(const uitest::BoxInfo& box) {
    return (box.heading + box.list).find("Sollen sie jetzt gespeichert werden?") != std::string::npos;
  }
  const std::vector<std::string> kStored = {"Erste 1000", "Erste: 20240101 20241231 10 12 6000",
                                            "Erste: 0 0 0 0 14000", "Zweite 500", "Zweite: 0 0 0 0 3000"};
};

TEST_F(ZpunktePageTest, NewTableEntryAllowsOnlyTheTableFields) {
  show("#CON_ZPUNKTE");
  EXPECT_EQ(items("#COM_ZPUNKTE_TABELLE"), (std::vector<std::string>{"< neue Punktetabelle erstellen >"}));
  EXPECT_EQ(state("#COM_ZPUNKTE_TABELLE"), 0);
  EXPECT_EQ(items("#COM_ZPUNKTE_SCHWIMMARTLAGE"),
            (std::vector<std::string>{"Freistil", "Brust", "Rücken", "Schmetterling", "Lagen", "unbekannt"}));
  EXPECT_EQ(items("#COM_ZPUNKTE_SCHWIMMARTTEIL"),
            (std::vector<std::string>{"Gesamt", "Beine", "Arme", "Start", "Wende", "Gleiten", "unbekannt"}));
  EXPECT_EQ(items("#COM_ZPUNKTE_TABELLEBERECHNUNG").size(), 1u);
  for (const char* g : {"#BUT_ZPUNKTE_TABELLELOESCHEN", "#LII_ZPUNKTE_WERTE", "#STR_ZPUNKTE_BASISZEIT",
                        "#BUT_ZPUNKTE_WERTSPEICHERN", "#BUT_ZPUNKTE_WERTIMPORT", "#OPT_ZPUNKTE_BL25"})
    EXPECT_FALSE(enabled(g)) << g;
  for (const char* g :
       {"#STR_ZPUNKTE_TABELLENAME", "#STR_ZPUNKTE_TABELLEMAX", "#BUT_ZPUNKTE_TABELLESPEICHERN"})
    EXPECT_TRUE(enabled(g)) << g;
}

// A table whose file holds a method the chooser does not list shows it as stored; saving another
// field keeps it, and the new-table form offers the listed method only.
TEST_F(ZpunktePageTest, AMethodTheChooserDoesNotListIsShownAndKept) {
  PG_ZPUNKTE_TAB& t = zpunkteAddTable();
  t.zName = "Alt";
  t.iMaximal = 1000;
  t.iBerechnung = 3;
  uiDataChangeAnnounce("zpunkte");
  show("#CON_ZPUNKTE");
  choose("#COM_ZPUNKTE_TABELLE", 1);
  EXPECT_EQ(text("#COM_ZPUNKTE_TABELLEBERECHNUNG"), "3");
  type("#STR_ZPUNKTE_TABELLEMAX", "900");
  click("#BUT_ZPUNKTE_TABELLESPEICHERN");
  ASSERT_EQ(zpunkteList().size(), 1u);
  EXPECT_EQ(zpunkteList()[0].iMaximal, 900);
  EXPECT_EQ(zpunkteList()[0].iBerechnung, 3);
  choose("#COM_ZPUNKTE_TABELLE", 0);
  EXPECT_EQ(items("#COM_ZPUNKTE_TABELLEBERECHNUNG").size(), 1u);
  EXPECT_EQ(state("#COM_ZPUNKTE_TABELLEBERECHNUNG"), 0);
}

// "neue Tabelle anlegen" with an empty form, or a name of blanks, is refused with a word: no nameless
// table enters the chooser. A stored table cannot be emptied of its name either.
TEST_F(ZpunktePageTest, ATableWithoutNameIsRefused) {
  show("#CON_ZPUNKTE");
  for (const char* name : {"", "   "}) {
    SCOPED_TRACE(std::string("name \"") + name + "\"");
    type("#STR_ZPUNKTE_TABELLENAME", name);
    const auto boxes = answering([] { click("#BUT_ZPUNKTE_TABELLESPEICHERN"); }, {1});
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].heading, "Bitte geben Sie einen Namen für die Punktetabelle ein.");
    EXPECT_TRUE(zpunkteList().empty());
    EXPECT_EQ(items("#COM_ZPUNKTE_TABELLE"), (std::vector<std::string>{"< neue Punktetabelle erstellen >"}));
  }
  createTable("Punkte 2024", "1000");
  ASSERT_EQ(zpunkteList().size(), 1u);
  type("#STR_ZPUNKTE_TABELLENAME", "");
  const auto boxes = answering([] { click("#BUT_ZPUNKTE_TABELLESPEICHERN"); }, {1});
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(zpunkteList()[0].zName, "Punkte 2024");
  EXPECT_EQ(items("#COM_ZPUNKTE_TABELLE"),
            (std::vector<std::string>{"< neue Punktetabelle erstellen >", "Punkte 2024"}));
}

TEST_F(ZpunktePageTest, BaseTimesTakeEffectAtOnce) {
  show("#CON_ZPUNKTE");
  createTable("Punkte 2024", "1000");
  ASSERT_EQ(zpunkteList().size(), 1u);
  EXPECT_EQ(text("#BUT_ZPUNKTE_TABELLESPEICHERN"), "Änderungen speichern");
  EXPECT_EQ(text("#STR_ZPUNKTE_TABELLEMAX"), "1000");
  EXPECT_TRUE(enabled("#BUT_ZPUNKTE_WERTIMPORT"));
  EXPECT_FALSE(enabled("#BUT_ZPUNKTE_WERTLOESCHEN"));
  std::int64_t table = chosenId();

  // 100 m Brustbeine, 25 m, male, ages and dates open.
  type("#STR_ZPUNKTE_DISTANZ", "100");
  rt::guiSetState(id("#COM_ZPUNKTE_SCHWIMMARTLAGE"), 1);
  rt::guiSetState(id("#COM_ZPUNKTE_SCHWIMMARTTEIL"), 1);
  type("#STR_ZPUNKTE_BASISZEIT", "10000");
  leave("#STR_ZPUNKTE_BASISZEIT");
  EXPECT_EQ(text("#STR_ZPUNKTE_BASISZEIT"), "1:00,00");
  click("#BUT_ZPUNKTE_WERTSPEICHERN");
  ASSERT_EQ(zpunkteTable(table)->Werte.size(), 1u);
  const PG_ZPUNKTE_WERT& w = zpunkteTable(table)->Werte[0];
  EXPECT_EQ(w.iNrSa, 6);
  EXPECT_EQ(w.iBasis, 6000);
  EXPECT_EQ(w.iBL, 25);
  EXPECT_EQ(w.iGens, 1);
  EXPECT_EQ(column("#LII_ZPUNKTE_WERTE", 0), (std::vector<std::string>{"dauerhaft"}));
  EXPECT_EQ(column("#LII_ZPUNKTE_WERTE", 1), (std::vector<std::string>{"offen"}));
  EXPECT_EQ(column("#LII_ZPUNKTE_WERTE", 2), (std::vector<std::string>{"männlich"}));
  EXPECT_EQ(column("#LII_ZPUNKTE_WERTE", 4), (std::vector<std::string>{"100m Brustbeine"}));
  EXPECT_EQ(column("#LII_ZPUNKTE_WERTE", 5), (std::vector<std::string>{"1:00,00"}));
  EXPECT_EQ(zpunkteCalcPoints(table, 20240301, 11, 1, 25, 100, 6, 6500), 786);

  // Changing the selected base time: ages 10 to 12, both courses, women, a validity period.
  choose("#LII_ZPUNKTE_WERTE", 0);
  EXPECT_EQ(text("#BUT_ZPUNKTE_WERTSPEICHERN"), "Änderungen speichern");
  EXPECT_EQ(state("#COM_ZPUNKTE_SCHWIMMARTLAGE"), 1);
  EXPECT_EQ(state("#COM_ZPUNKTE_SCHWIMMARTTEIL"), 1);
  EXPECT_TRUE(enabled("#BUT_ZPUNKTE_WERTLOESCHEN"));
  type("#STR_ZPUNKTE_ALTERMIN", "10");
  type("#STR_ZPUNKTE_ALTERMAX", "12");
  rt::guiSetState(id("#OPT_ZPUNKTE_BLBEIDE"), 1);
  rt::guiSetState(id("#OPT_ZPUNKTE_GENSW"), 1);
  rt::guiDateSet(id("#DAT_ZPUNKTE_DATUMVON"), 20240101);
  click("#BUT_ZPUNKTE_WERTSPEICHERN");
  ASSERT_EQ(zpunkteTable(table)->Werte.size(), 1u);
  EXPECT_EQ(column("#LII_ZPUNKTE_WERTE", 0), (std::vector<std::string>{"ab 01.01.2024"}));
  EXPECT_EQ(column("#LII_ZPUNKTE_WERTE", 1), (std::vector<std::string>{"von 10 bis 12"}));
  EXPECT_EQ(column("#LII_ZPUNKTE_WERTE", 3), (std::vector<std::string>{"0"}));
  for (std::int64_t age : {10, 11, 12})
    EXPECT_EQ(zpunkteCalcPoints(table, 20240101, age, 0, 50, 100, 6, 6000), 1000);
  EXPECT_EQ(zpunkteCalcPoints(table, 20240101, 13, 0, 50, 100, 6, 6000), -1);
  EXPECT_EQ(zpunkteCalcPoints(table, 20231231, 11, 0, 50, 100, 6, 6000), -1);

  choose("#LII_ZPUNKTE_WERTE", 0);
  EXPECT_EQ(state("#OPT_ZPUNKTE_BLBEIDE"), 1);
  // Asked first: "Nein" keeps the value.
  std::vector<uitest::BoxInfo> asked = answering([] { click("#BUT_ZPUNKTE_WERTLOESCHEN"); }, {2});
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].heading, "Soll der gewählte Wert wirklich gelöscht werden?");
  EXPECT_EQ(zpunkteTable(table)->Werte.size(), 1u);
  choose("#LII_ZPUNKTE_WERTE", 0);
  answering([] { click("#BUT_ZPUNKTE_WERTLOESCHEN"); }, {1});
  EXPECT_TRUE(zpunkteTable(table)->Werte.empty());
  EXPECT_EQ(zpunkteCalcPoints(table, 20240101, 11, 0, 50, 100, 6, 6000), -1);
  EXPECT_FALSE(enabled("#BUT_ZPUNKTE_WERTLOESCHEN"));
  grab("zeitpunkte.png");
}

TEST_F(ZpunktePageTest, DeletingATableAsksAndRemovesOnlyThatTable) {
  show("#CON_ZPUNKTE");
  createTable("Erste", "1000");
  createTable("Zweite", "500");
  zpunkteSave();
  std::int64_t first = zpunkteList()[0].iId, second = zpunkteList()[1].iId;
  choose("#COM_ZPUNKTE_TABELLE", 2);
  changed("zpunkte");

  auto boxes = answering([] { click("#BUT_ZPUNKTE_TABELLELOESCHEN"); }, {2});  // "Nein"
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].heading, "Soll die gewählte Punktetabelle wirklich gelöscht werden?");
  EXPECT_EQ(boxes[0].title, "QUV – Warnung");
  EXPECT_EQ(zpunkteList().size(), 2u);
  EXPECT_EQ(changed("zpunkte"), 0);

  choose("#COM_ZPUNKTE_TABELLE", 2);
  answering([] { click("#BUT_ZPUNKTE_TABELLELOESCHEN"); }, {1});  // "Ja"
  ASSERT_EQ(zpunkteList().size(), 1u);
  EXPECT_EQ(zpunkteList()[0].zName, "Erste");
  EXPECT_TRUE(rt::fsExists(folder() + "Erste.xml"));
  EXPECT_FALSE(rt::fsExists(folder() + "Zweite.xml"));
  EXPECT_EQ(changed("zpunkte"), 1);
  EXPECT_EQ(state("#COM_ZPUNKTE_TABELLE"), 0);
  EXPECT_NE(zpunkteTable(first), nullptr);
  EXPECT_EQ(zpunkteTable(second), nullptr);
  EXPECT_EQ(zpunkteCalcPoints(second, 0, 0, 1, 25, 100, 0, 6000), -1);
}

TEST_F(ZpunktePageTest, BaseTimeImportAfterCorrectingTheRedLine) {
  show("#CON_ZPUNKTE");
  createTable("Import", "1000");
  std::int64_t table = chosenId();
  click("#BUT_ZPUNKTE_WERTIMPORT");
  ASSERT_EQ(uiContainerStack(3), id("#CON_CSVIMP"));
  EXPECT_EQ(text("#TXT_CSVIMP_SUBJEKT"), "Zeitpunkttabellenwerte");

  type("#STR_CSVIMP_DATEI", std::string(QUV_TEST_DATA) + "/swim/basiszeiten.csv");
  rt::guiSetState(id("#CHE_CSVIMP_OPTHEADLINE"), 1);
  rt::guiDisable(id("#BUT_CSVIMP_LADEN"), false);
  click("#BUT_CSVIMP_LADEN");
  // The two optional date columns are wanted too.
  for (int row : {7, 8}) rt::guiSetItemState(id("#LII_CSVIMP_IMPSPALTEN"), row, rt::kGuiItemChecked);
  click("#BUT_CSVIMP_VALID");
  EXPECT_EQ(text("#TXT_CSVIMP_CHECKSTATUS"), "Status: 1 Probleme für Datenimport gefunden");
  EXPECT_EQ(
      column("#LII_CSVIMP_CHECKLINES", 1),
      (std::vector<std::string>{"vom Import ausgeschlossen", "Import möglich", "Fehler verhindert Import"}));
  EXPECT_FALSE(enabled("#BUT_CSVIMP_IMPORT"));

  // The red line's gender "X" becomes "W".
  choose("#LII_CSVIMP_CHECKLINES", 2);
  choose("#LII_CSVIMP_CHECKCOLS", 6);
  EXPECT_EQ(text("#STR_CSVIMP_CHECKCOLSEDIT"), "X");
  type("#STR_CSVIMP_CHECKCOLSEDIT", "W");
  click("#BUT_CSVIMP_CHECKCOLSEDIT");
  EXPECT_EQ(text("#TXT_CSVIMP_CHECKSTATUS"), "Status: 0 Probleme für Datenimport gefunden");
  ASSERT_TRUE(enabled("#BUT_CSVIMP_IMPORT"));
  changed("zpunkte");
  click("#BUT_CSVIMP_IMPORT");

  EXPECT_EQ(uiContainerStack(3), id("#CON_ZPUNKTE"));
  EXPECT_EQ(changed("zpunkte"), 1);
  const PG_ZPUNKTE_TAB* t = zpunkteTable(table);
  ASSERT_NE(t, nullptr);
  ASSERT_EQ(t->Werte.size(), 2u);
  const PG_ZPUNKTE_WERT& a = t->Werte[0];
  EXPECT_EQ(a.iAlterMin, 10);
  EXPECT_EQ(a.iAlterMax, 12);
  EXPECT_EQ(a.iBasis, 6532);
  EXPECT_EQ(a.iBL, 25);
  EXPECT_EQ(a.iDistanz, 100);
  EXPECT_EQ(a.iNrSa, 0);
  EXPECT_EQ(a.iGens, 1);
  EXPECT_EQ(a.iDatumVon, 20240101);
  EXPECT_EQ(a.iDatumBis, 20241231);
  const PG_ZPUNKTE_WERT& b = t->Werte[1];
  EXPECT_EQ(b.iBasis, 3510);
  EXPECT_EQ(b.iBL, 50);
  EXPECT_EQ(b.iNrSa, 6);  // "Brustbeine": stroke and part
  EXPECT_EQ(b.iGens, 0);
  EXPECT_EQ(b.iDatumVon, 20240101);
  EXPECT_EQ(b.iDatumBis, 20250630);
  EXPECT_EQ(column("#LII_ZPUNKTE_WERTE", 5), (std::vector<std::string>{"1:05,32", "0:35,10"}));
  EXPECT_EQ(zpunkteCalcPoints(table, 20240601, 11, 1, 25, 100, 0, 6532), 1000);
  EXPECT_EQ(zpunkteCalcPoints(table, 20250630, 30, 0, 50, 50, 6, 3510), 1000);
}

TEST_F(ZpunktePageTest, ImportCompletionChecksTheChosenTableAndTheColumns) {
  show("#CON_ZPUNKTE");
  createTable("Ziel", "1000");
  std::int64_t table = chosenId();
  CSVIMP_DEFINITION def;
  def.Result.push_back({{"Alter von", "0"},
                        {"Alter bis", "0"},
                        {"Basiszeit", "1:00,00"},
                        {"Bahnlänge", "0"},
                        {"Distanz", "100"},
                        {"Schwimmart", "Rücken"},
                        {"Geschlecht", "W"},
                        {"Gültigkeit von", ""}});
  EXPECT_EQ(zpunkteImportDone(&def), 1);
  ASSERT_EQ(zpunkteTable(table)->Werte.size(), 1u);
  EXPECT_EQ(zpunkteTable(table)->Werte[0].iDatumVon, 0);
  EXPECT_EQ(zpunkteTable(table)->Werte[0].iDatumBis, 0);
  EXPECT_EQ(zpunkteTable(table)->Werte[0].iNrSa, 2);

  // A line without a required column adds nothing and says why.
  def.Result.push_back({{"Alter von", "0"},
                        {"Alter bis", "0"},
                        {"Bahnlänge", "0"},
                        {"Distanz", "100"},
                        {"Schwimmart", "Rücken"},
                        {"Geschlecht", "W"}});
  std::vector<uitest::BoxInfo> boxes;
  boxes = answering([&] { EXPECT_EQ(zpunkteImportDone(&def), 0); }, {1});
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].heading,
            "Die Basiszeiten wurden nicht importiert, weil die Spalte \"Basiszeit\" keiner Spalte der Datei "
            "zugeordnet ist.");
  EXPECT_EQ(zpunkteTable(table)->Werte.size(), 1u);

  // The chooser on the new-table entry: nothing is added.
  def.Result.pop_back();
  choose("#COM_ZPUNKTE_TABELLE", 0);
  EXPECT_EQ(zpunkteImportDone(&def), 0);
  EXPECT_EQ(zpunkteTable(table)->Werte.size(), 1u);
}

TEST_F(ZpunktePageTest, ChooserIsRefilledOnlyAfterAChange) {
  auto away = [] {
    uiContainerShow(kUiStartPage, 0, -1);
    pump();
  };
  show("#CON_ZPUNKTE");
  createTable("Eins", "1000");
  away();
  show("#CON_ZPUNKTE");
  EXPECT_EQ(state("#COM_ZPUNKTE_TABELLE"), 0);  // refilled after the page's own change
  PG_ZPUNKTE_TAB& other = zpunkteAddTable();
  other.zName = "Von anderswo";
  away();
  show("#CON_ZPUNKTE");
  EXPECT_EQ(items("#COM_ZPUNKTE_TABELLE").size(), 2u);  // nothing announced: not refilled
  uiDataChangeAnnounce("zpunkte");
  away();
  show("#CON_ZPUNKTE");
  EXPECT_EQ(items("#COM_ZPUNKTE_TABELLE"),
            (std::vector<std::string>{"< neue Punktetabelle erstellen >", "Eins", "Von anderswo"}));
}

// A base time or an end date typed for a base time and left for another row, another table, the
// table button or another page asks: "Ja" puts it into the base time it was typed for, "Nein" lets
// it go.
TEST_F(ZpunktePageTest, ABaseTimeOrDateLeftUnsavedAsksBeforeItGoes) {
  struct Typed {
    const char* field;
    const char* keys;
    const char* row;  // the first base time of "Erste" after "Ja"
    bool tab;         // the field left by Tab first: a typed date is taken when its field is left
  };
  const Typed typed[] = {
      {"#STR_ZPUNKTE_BASISZEIT", "10250", "Erste: 20240101 20241231 10 12 6250", false},
      {"#DAT_ZPUNKTE_DATUMBIS", "30.06.2025", "Erste: 20240101 20250630 10 12 6000", true}};
  struct Way {
    const char* name;
    std::function<void()> leave;
    const char* nameShown;   // what the name field shows afterwards ("" the page is left)
    const char* basisShown;  // what the base-time field shows afterwards ("" not looked at)
  };
  const Way ways[] = {
      {"another row", [] { userkeys::clickRow(id("#LII_ZPUNKTE_WERTE"), 1); }, "Erste", "2:20,00"},
      {"another table", [] { chooseTable(2); }, "Zweite", ""},
      {"the table button", [] { userkeys::clickControl(id("#BUT_ZPUNKTE_TABELLESPEICHERN")); }, "", ""},
      {"another page", [] { away(); }, "", ""},
  };
  for (const Typed& t : typed) {
    for (const Way& way : ways) {
      for (int answer : {1, 2}) {
        SCOPED_TRACE(std::string(t.field) + " left for " + way.name + (answer == 1 ? ", Ja" : ", Nein"));
        away();
        zpunkteReset();
        showTwoTables();
        ASSERT_TRUE(userkeys::retype(id(t.field), t.keys));
        if (t.tab) {
          ASSERT_TRUE(userkeys::key(Qt::Key_Tab));
        }
        const auto boxes = answering(way.leave, {answer});
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_TRUE(isSaveQuestion(boxes[0])) << boxes[0].heading;
        EXPECT_EQ(boxes[0].labels, (std::vector<std::string>{"Ja", "Nein"}));
        std::vector<std::string> want = kStored;
        if (answer == 1) want[1] = t.row;
        EXPECT_EQ(stored(), want);
        if (*way.nameShown) {
          EXPECT_EQ(text("#STR_ZPUNKTE_TABELLENAME"), way.nameShown);
        }
        if (*way.basisShown) {
          EXPECT_EQ(text("#STR_ZPUNKTE_BASISZEIT"), way.basisShown);
        }
      }
    }
  }
}

// Name and maximum of a table left for another table or page ask as well; a changed base time and a
// changed table left in one step ask once; a new table's name typed and left creates it on "Ja".
TEST_F(ZpunktePageTest, ATableFormLeftUnsavedAsksBeforeItGoes) {
  showTwoTables();
  ASSERT_TRUE(userkeys::retype(id("#STR_ZPUNKTE_TABELLENAME"), "Erste neu"));
  ASSERT_TRUE(userkeys::retype(id("#STR_ZPUNKTE_TABELLEMAX"), "900"));
  auto boxes = answering([] { choose("#COM_ZPUNKTE_TABELLE", 2); }, {1});
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_TRUE(isSaveQuestion(boxes[0]));
  std::vector<std::string> want = kStored;
  want[0] = "Erste neu 900";
  for (int i : {1, 2}) want[static_cast<std::size_t>(i)].replace(0, 5, "Erste neu");
  EXPECT_EQ(stored(), want);
  EXPECT_EQ(items("#COM_ZPUNKTE_TABELLE"),
            (std::vector<std::string>{"< neue Punktetabelle erstellen >", "Erste neu", "Zweite"}));
  EXPECT_EQ(state("#COM_ZPUNKTE_TABELLE"), 2);
  EXPECT_EQ(text("#STR_ZPUNKTE_TABELLENAME"), "Zweite");

  // "Nein": the typed name goes.
  ASSERT_TRUE(userkeys::retype(id("#STR_ZPUNKTE_TABELLENAME"), "Zweite neu"));
  boxes = answering([] { choose("#COM_ZPUNKTE_TABELLE", 1); }, {2});
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(stored(), want);
  EXPECT_EQ(text("#STR_ZPUNKTE_TABELLENAME"), "Erste neu");

  // Another page.
  ASSERT_TRUE(userkeys::retype(id("#STR_ZPUNKTE_TABELLEMAX"), "800"));
  boxes = answering([] { away(); }, {1});
  ASSERT_EQ(boxes.size(), 1u);
  want[0] = "Erste neu 800";
  EXPECT_EQ(stored(), want);

  // Both forms changed, left for another table: one question, both saved.
  show("#CON_ZPUNKTE");
  choose("#COM_ZPUNKTE_TABELLE", 1);
  ASSERT_TRUE(userkeys::clickRow(id("#LII_ZPUNKTE_WERTE"), 1));
  ASSERT_TRUE(userkeys::retype(id("#STR_ZPUNKTE_TABELLENAME"), "Erste 2"));
  ASSERT_TRUE(userkeys::retype(id("#STR_ZPUNKTE_BASISZEIT"), "21500"));
  boxes = answering([] { choose("#COM_ZPUNKTE_TABELLE", 2); }, {1, 1});
  ASSERT_EQ(boxes.size(), 1u);
  want = {"Erste 2 800", "Erste 2: 20240101 20241231 10 12 6000", "Erste 2: 0 0 0 0 13500", "Zweite 500",
          "Zweite: 0 0 0 0 3000"};
  EXPECT_EQ(stored(), want);

  // A new table's name and maximum, left for a table: "Ja" creates it, the chosen table is shown.
  choose("#COM_ZPUNKTE_TABELLE", 0);
  ASSERT_TRUE(userkeys::retype(id("#STR_ZPUNKTE_TABELLENAME"), "Dritte"));
  ASSERT_TRUE(userkeys::retype(id("#STR_ZPUNKTE_TABELLEMAX"), "700"));
  boxes = answering([] { choose("#COM_ZPUNKTE_TABELLE", 2); }, {1});
  ASSERT_EQ(boxes.size(), 1u);
  want.push_back("Dritte 700");
  EXPECT_EQ(stored(), want);
  EXPECT_EQ(items("#COM_ZPUNKTE_TABELLE"),
            (std::vector<std::string>{"< neue Punktetabelle erstellen >", "Erste 2", "Zweite", "Dritte"}));
  EXPECT_EQ(text("#STR_ZPUNKTE_TABELLENAME"), "Zweite");
  // Left for another page: created once.
  choose("#COM_ZPUNKTE_TABELLE", 0);
  ASSERT_TRUE(userkeys::retype(id("#STR_ZPUNKTE_TABELLENAME"), "Vierte"));
  boxes = answering([] { away(); }, {1});
  ASSERT_EQ(boxes.size(), 1u);
  want.push_back("Vierte 0");
  EXPECT_EQ(stored(), want);
  show("#CON_ZPUNKTE");
  EXPECT_TRUE(acting([] { away(); }).empty());
  EXPECT_EQ(stored(), want);
}

// A base time that forms no time is refused when "Ja" saves it: the row it was typed for stays
// chosen with what was typed, and so it does after the value button; a time that is left is tidied.
TEST_F(ZpunktePageTest, ARefusedBaseTimeKeepsItsRowAndWhatWasTyped) {
  showTwoTables();
  ASSERT_TRUE(userkeys::retype(id("#STR_ZPUNKTE_BASISZEIT"), "17234"));
  ASSERT_TRUE(userkeys::retype(id("#STR_ZPUNKTE_ALTERMIN"), "9"));
  const std::string typed = text("#STR_ZPUNKTE_BASISZEIT");
  auto boxes = answering([] { userkeys::clickRow(id("#LII_ZPUNKTE_WERTE"), 1); }, {1, 1});
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_TRUE(isSaveQuestion(boxes[0]));
  EXPECT_EQ(boxes[1].heading + boxes[1].list, "Die eingegebene Zeit ist ungültig.");
  EXPECT_EQ(stored(), kStored);
  EXPECT_EQ(state("#LII_ZPUNKTE_WERTE"), 0);
  EXPECT_EQ(text("#STR_ZPUNKTE_BASISZEIT"), typed);
  EXPECT_EQ(text("#STR_ZPUNKTE_ALTERMIN"), "9");

  // The value button refuses it as well and keeps the row: the next save changes that row.
  boxes = answering([] { userkeys::clickControl(id("#BUT_ZPUNKTE_WERTSPEICHERN")); }, {1});
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(state("#LII_ZPUNKTE_WERTE"), 0);
  ASSERT_TRUE(userkeys::retype(id("#STR_ZPUNKTE_BASISZEIT"), "10250"));
  ASSERT_TRUE(userkeys::key(Qt::Key_Tab));
  EXPECT_EQ(text("#STR_ZPUNKTE_BASISZEIT"), "1:02,50");
  EXPECT_TRUE(acting([] { userkeys::clickControl(id("#BUT_ZPUNKTE_WERTSPEICHERN")); }).empty());
  std::vector<std::string> want = kStored;
  want[1] = "Erste: 20240101 20241231 9 12 6250";
  EXPECT_EQ(stored(), want);
  // Saved: another row asks nothing.
  EXPECT_TRUE(acting([] { userkeys::clickRow(id("#LII_ZPUNKTE_WERTE"), 1); }).empty());
  EXPECT_EQ(text("#STR_ZPUNKTE_BASISZEIT"), "2:20,00");
}

// A reversed validity period or age range is refused with its reason and changes nothing stored; the form keeps what was typed.
TEST_F(ZpunktePageTest, AReversedPeriodOrAgeRangeIsRefusedAndStoresNothing) {
  showTwoTables();
  struct Case {
    const char* name;
    std::function<void()> reverse;
    std::function<void()> restore;
    const char* said;
  };
  const Case cases[] = {
      {"Alter", [] { ASSERT_TRUE(userkeys::retype(id("#STR_ZPUNKTE_ALTERMIN"), "14")); },
       [] { ASSERT_TRUE(userkeys::retype(id("#STR_ZPUNKTE_ALTERMIN"), "10")); },
       "Der Bereich „von 14 bis 12“ für „Alter“ wird nicht übernommen: „von“ liegt nach „bis“."},
      {"gültig", [] { rt::guiDateSet(id("#DAT_ZPUNKTE_DATUMVON"), 20250101); },
       [] { rt::guiDateSet(id("#DAT_ZPUNKTE_DATUMVON"), 20240101); },
       "Der Bereich „von 01.01.2025 bis 31.12.2024“ für „gültig“ wird nicht übernommen: „von“ liegt nach „bis“."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.reverse();
    const auto boxes = answering([] { userkeys::clickControl(id("#BUT_ZPUNKTE_WERTSPEICHERN")); }, {1});
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].heading, c.said);
    EXPECT_EQ(stored(), kStored);
    c.restore();
  }
  // Equal bounds are a range.
  ASSERT_TRUE(userkeys::retype(id("#STR_ZPUNKTE_ALTERMIN"), "12"));
  EXPECT_TRUE(acting([] { userkeys::clickControl(id("#BUT_ZPUNKTE_WERTSPEICHERN")); }).empty());
  EXPECT_EQ(stored()[1], "Erste: 20240101 20241231 12 12 6000");
}

// Rows, tables and pages walked without changing a value ask nothing; declined deletes keep what was
// typed, and the question comes when it is left.
TEST_F(ZpunktePageTest, NothingChangedAsksNothingAndADeclinedDeleteKeepsWhatWasTyped) {
  showTwoTables();
  EXPECT_TRUE(acting([&] {
                userkeys::clickRow(id("#LII_ZPUNKTE_WERTE"), 1);
                userkeys::clickControl(id("#OPT_ZPUNKTE_GENSW"));  // the option that is on
                userkeys::focus(id("#STR_ZPUNKTE_BASISZEIT"));
                userkeys::key(Qt::Key_Tab);
                choose("#COM_ZPUNKTE_TABELLE", 2);
                userkeys::clickRow(id("#LII_ZPUNKTE_WERTE"), 0);
                choose("#COM_ZPUNKTE_TABELLE", 1);
                userkeys::clickRow(id("#LII_ZPUNKTE_WERTE"), 0);
                away();
              }).empty());
  EXPECT_EQ(stored(), kStored);

  show("#CON_ZPUNKTE");
  choose("#COM_ZPUNKTE_TABELLE", 1);
  ASSERT_TRUE(userkeys::clickRow(id("#LII_ZPUNKTE_WERTE"), 0));
  ASSERT_TRUE(userkeys::retype(id("#STR_ZPUNKTE_BASISZEIT"), "10250"));
  auto boxes = answering([] { userkeys::clickControl(id("#BUT_ZPUNKTE_WERTLOESCHEN")); }, {2});
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].heading, "Soll der gewählte Wert wirklich gelöscht werden?");
  EXPECT_EQ(text("#STR_ZPUNKTE_BASISZEIT"), "1:02,50");
  EXPECT_EQ(state("#LII_ZPUNKTE_WERTE"), 0);
  ASSERT_TRUE(userkeys::retype(id("#STR_ZPUNKTE_TABELLENAME"), "Erste neu"));
  boxes = answering([] { userkeys::clickControl(id("#BUT_ZPUNKTE_TABELLELOESCHEN")); }, {2});
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].heading, "Soll die gewählte Punktetabelle wirklich gelöscht werden?");
  EXPECT_EQ(text("#STR_ZPUNKTE_TABELLENAME"), "Erste neu");
  EXPECT_EQ(text("#STR_ZPUNKTE_BASISZEIT"), "1:02,50");
  EXPECT_EQ(state("#COM_ZPUNKTE_TABELLE"), 1);
  EXPECT_EQ(stored(), kStored);
  boxes = answering([] { away(); }, {1});
  ASSERT_EQ(boxes.size(), 1u);
  std::vector<std::string> want = {"Erste neu 1000", "Erste neu: 20240101 20241231 10 12 6250",
                                   "Erste neu: 0 0 0 0 14000", "Zweite 500", "Zweite: 0 0 0 0 3000"};
  EXPECT_EQ(stored(), want);
}

// The whole program: tables made on the pages are there again after a restart.
class RestartTest : public uitest::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    normtabReset();
    zpunkteReset();
  }
  void TearDown() override {
    normtabReset();
    zpunkteReset();
    UiTest::TearDown();
  }
  static void post(const std::string& gadget, long long type) {
    rt::guiPostEvent(rt::kGuiEventGadget, kUiWinMain, sysLookup(gadget), type);
  }
  static void close() {
    prefsInt("Exit-Frage", 1, 0);
    rt::guiPostEvent(rt::kGuiEventCloseWindow, kUiWinMain, 0);
  }
};

TEST_F(RestartTest, TablesSurviveARestart) {
  {
    uitest::Script script;
    script.add([] {
      rt::guiPostEvent(rt::kGuiEventMenu, kUiWinMain, 12);  // "Zeitpunkte"
      return true;
    });
    script.add([] {
      if (uiContainerStack(3) != sysLookup("#CON_ZPUNKTE")) return false;
      rt::guiSetText(sysLookup("#STR_ZPUNKTE_TABELLENAME"), "WA");
      rt::guiSetText(sysLookup("#STR_ZPUNKTE_TABELLEMAX"), "1000");
      post("#BUT_ZPUNKTE_TABELLESPEICHERN", rt::kGuiTypeLeftClick);
      return true;
    });
    script.add([] {
      if (zpunkteList().empty() || rt::guiCountItems(sysLookup("#COM_ZPUNKTE_TABELLE")) < 2) return false;
      rt::guiSetState(sysLookup("#COM_ZPUNKTE_TABELLE"), 1);
      post("#COM_ZPUNKTE_TABELLE", rt::kGuiTypeChange);
      return true;
    });
    script.add([] {
      if (rt::guiDisabled(sysLookup("#BUT_ZPUNKTE_WERTSPEICHERN"))) return false;
      rt::guiSetText(sysLookup("#STR_ZPUNKTE_DISTANZ"), "100");
      rt::guiSetText(sysLookup("#STR_ZPUNKTE_BASISZEIT"), "1:00,00");
      post("#BUT_ZPUNKTE_WERTSPEICHERN", rt::kGuiTypeLeftClick);
      return true;
    });
    script.add([] {
      if (zpunkteList()[0].Werte.empty()) return false;
      rt::guiPostEvent(rt::kGuiEventMenu, kUiWinMain, 11);  // "Normtabellen"
      return true;
    });
    script.add([] {
      if (uiContainerStack(3) != sysLookup("#CON_NORMTAB")) return false;
      post("#BUT_NORMTAB_NEU", rt::kGuiTypeLeftClick);
      return true;
    });
    script.add([] {
      if (rt::guiDisabled(sysLookup("#STR_NORMTAB_NAME"))) return false;
      rt::guiSetText(sysLookup("#STR_NORMTAB_NAME"), "Kader");
      rt::guiSetText(sysLookup("#STR_NORMTAB_WERT"), "1:10,00");
      post("#BUT_NORMTAB_WERTSPEICHERN", rt::kGuiTypeLeftClick);
      post("#BUT_NORMTAB_SPEICHERN", rt::kGuiTypeLeftClick);
      return true;
    });
    script.add([] {
      if (normtabList().empty()) return false;
      close();
      return true;
    });
    script.start();
    EXPECT_EQ(runMain(), 1);
    EXPECT_TRUE(script.finished());
  }
  EXPECT_TRUE(rt::fsExists(dataDir() + "listen/zeitpunkte/WA.xml"));
  EXPECT_TRUE(rt::fsExists(dataDir() + "listen/normtabelle/Kader.xml"));

  // Second run.
  TearDown();
  SetUp();
  std::size_t zpunkte = 0, normtab = 0;
  std::int64_t points = 0, wert = 0;
  {
    uitest::Script script;
    script.add([&] {
      zpunkte = zpunkteList().size();
      normtab = normtabList().size();
      if (zpunkte == 1) points = zpunkteCalcPoints(zpunkteList()[0].iId, 20240101, 12, 1, 25, 100, 0, 6000);
      if (normtab == 1 && normtabList()[0].Werte.size() == 1) wert = normtabList()[0].Werte[0].iWert;
      close();
      return true;
    });
    script.start();
    EXPECT_EQ(runMain(), 1);
  }
  EXPECT_EQ(zpunkte, 1u);
  EXPECT_EQ(normtab, 1u);
  EXPECT_EQ(points, 1000);
  EXPECT_EQ(wert, 7000);
}

}  // namespace

namespace {

// The whole numbers of a table and of a base time take their range only: a value past it is refused
// at the button with the message, nothing changes and the field keeps the text; the bound itself
// is stored.
TEST_F(ZpunktePageTest, WholeNumbersTakeTheirRangeOnly) {
  const struct {
    const char* field;
    const char* button;
    const char* label;
    const char* range;
    const char* bound;
    const char* over;
  } cases[] = {
      {"#STR_ZPUNKTE_TABELLEMAX", "#BUT_ZPUNKTE_TABELLESPEICHERN", "Maximalwert", "eine Punktzahl von 0 bis 99999",
       "99999", "100000"},
      {"#STR_ZPUNKTE_ALTERMIN", "#BUT_ZPUNKTE_WERTSPEICHERN", "Alter von", "ein Alter von 0 bis 150", "150", "151"},
      {"#STR_ZPUNKTE_ALTERMAX", "#BUT_ZPUNKTE_WERTSPEICHERN", "Alter bis", "ein Alter von 0 bis 150", "150",
       "1234567890123456"},
      {"#STR_ZPUNKTE_DISTANZ", "#BUT_ZPUNKTE_WERTSPEICHERN", "Strecke", "eine Strecke in Metern von 1 bis 99999",
       "99999", "100000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field);
    away();
    zpunkteReset();
    showTwoTables();
    ASSERT_TRUE(userkeys::retype(id(c.field), c.over));
    const auto boxes = answering([&] { userkeys::clickControl(id(c.button)); }, {1});
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].heading + boxes[0].list, std::string("Der Wert „") + c.over + "“ für „" + c.label +
                                                    "“ wird nicht übernommen: erlaubt ist " + c.range +
                                                    " oder ein leeres Feld.");
    EXPECT_EQ(stored(), kStored);
    EXPECT_EQ(text(c.field), c.over);
    // The bound is taken (the lowest age up to the highest: "von" after "bis" is refused).
    ASSERT_TRUE(userkeys::retype(id(c.field), c.bound));
    if (std::string(c.field) == "#STR_ZPUNKTE_ALTERMIN") {
      ASSERT_TRUE(userkeys::retype(id("#STR_ZPUNKTE_ALTERMAX"), "150"));
    }
    EXPECT_TRUE(answering([&] { userkeys::clickControl(id(c.button)); }, {}).empty());
    if (std::string(c.field) != "#STR_ZPUNKTE_DISTANZ") {
      EXPECT_NE(stored(), kStored);
    }
  }
  const PG_ZPUNKTE_WERT& last = zpunkteList()[0].Werte[0];
  EXPECT_EQ(last.iDistanz, 99999);
}

}  // namespace

namespace {

// "Nein" before another page: back on the page, which keeps its fields over the visit, the table
// and its base time show what is stored, not what was let go.
TEST_F(ZpunktePageTest, NeinBeforeAnotherPageShowsTheStoredValuesOnReturn) {
  showTwoTables();
  ASSERT_TRUE(userkeys::retype(id("#STR_ZPUNKTE_TABELLENAME"), "Erste neu"));
  ASSERT_TRUE(userkeys::retype(id("#STR_ZPUNKTE_ALTERMIN"), "11"));
  ASSERT_TRUE(userkeys::clickControl(id("#OPT_ZPUNKTE_BL50")));
  const auto boxes = answering([] { away(); }, {2});
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_TRUE(isSaveQuestion(boxes[0]));
  EXPECT_EQ(stored(), kStored);
  show("#CON_ZPUNKTE");
  EXPECT_EQ(text("#STR_ZPUNKTE_TABELLENAME"), "Erste");
  EXPECT_EQ(text("#STR_ZPUNKTE_ALTERMIN"), "10");
  EXPECT_EQ(state("#OPT_ZPUNKTE_BL25"), 1);
  EXPECT_EQ(state("#OPT_ZPUNKTE_BL50"), 0);
  // Nothing left to ask about.
  EXPECT_TRUE(answering([] { away(); }, {}).empty());
}

}  // namespace
