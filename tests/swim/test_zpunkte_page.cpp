// Points table editor page: tables and base times edited in place, the delete question, the base-time
// import through the CSV import page, and tables that survive a restart of the program.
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
