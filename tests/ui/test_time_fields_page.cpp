// Every swim-time field of the program that stores what is typed, driven with text that forms no
// time or only part of one, left or confirmed with Enter: the stored value stays and the user reads
// one German message, in one box. Enter in an entry-time field takes a good time.
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QWidget>
#include <functional>
#include <set>

#include "../club/vemeldedit_fixture.h"
#include "../meet/meet_page_test.h"
#include "club/testedit_page.h"
#include "club/vemeldedit_page.h"
#include "meet/wkmeldedit_page.h"
#include "meet/wkmeldimp.h"
#include "meet/wkprot.h"
#include "rt/date.h"
#include "rt/gui/gui_qt.h"
#include "swim/normtab.h"
#include "swim/zpunkte.h"
#include "ui/entrykit.h"
#include "ui/uiForm.h"
#include "user_keys.h"

namespace {

constexpr const char* kTimeMessage = "Die eingegebene Zeit ist ungültig.";
constexpr const char* kValueMessage =
    "Der eingegebene Wert ist ungültig. Erlaubt ist eine Zeit unter 24 Stunden (m:ss,hh).";

class TimeFieldsTest : public MeetPageTest {
 protected:
  void SetUp() override {
    vemeldeditReset();
    wkmeldeditReset();
    wkprotReset();
    MeetPageTest::SetUp();
    rt::dateSetToday(20240615);
    // Club: Eva Berg's entry of 1:15,30 in event 1 and the relay "1. Mannschaft" entered with 2:15,00
    // in event 6 of the "Sommerpokal"; a qualifying time of 1:10,00 in event 5; at the finished "Pokal"
    // her result of 1:15,30 with a split of 0:36,00, her best time of 0:35,00 over 50 m, and a sprint
    // test whose first value is 1:05,30.
    for (const std::string& s : meldeditFixture()) club({s});
    for (const std::string& s : meldeditRelayFixture()) club({s});
    club({"INSERT INTO meldung (id, sportler, wettkampf, zeittyp, zeit) VALUES (20, 0, 0, -1, 7530)",
          "INSERT INTO veranstaltung (id, name, ortname, datumvon, datumbis, status, bahnlaenge) VALUES (9, 'Pokal', "
          "'Kiel', 20240601, 20240601, 4, 25)",
          "INSERT INTO wettkampf (id, veranstaltung, abschnitt, nr, sortpos, anz, art, gens, laenge, schwimmart, "
          "meldegeld, bestenliste) VALUES (90, 9, -1, 1, 1, 1, 0, 0, 100, 0, 0, 0)",
          "INSERT INTO einzelergebnis (id, sportler, wettkampf, zeittyp, zeit, platz) VALUES (90, 0, 90, -2, 7530, 1)",
          "INSERT INTO zwischenergebnis (id, ergebnis, distanz, zeit) VALUES (90, 90, 50, 3600)",
          "INSERT INTO bestzeit (id, sportler, distanz, schwimmart, bahnlaenge, zeit, veranstaltung) VALUES (90, 0, "
          "50, 0, 25, 3500, -1)",
          "INSERT INTO testtyp (id, name, anz, typ) VALUES (0, 'Sprint', 5, 0)",
          "INSERT INTO testsatz (id, testtyp, datum) VALUES (0, 0, 20240601)",
          "INSERT INTO testeintrag (id, testsatz, sportler, nr, wert) VALUES (0, 0, 0, 1, 6530)"});
    // Host: Bea Adler's start of 1:00,00 in heat 1 lane 3 of the open 100 m Freistil of the
    // "Sommerfest", swum in 1:01,00, and SV Nord's relay "Erste" entered with 2:00,00.
    meets();
    wk({"INSERT INTO wettkampf (id, abschnitt, nr, sortpos, name, anz, distanz, schwimmart, gens, art) VALUES (1, 1, "
        "1, 1, '100 m Freistil', 1, 100, 0, 2, 0)",
        "INSERT INTO standardwertung (wettkampf, sortpos, typ, wertmin, wertmax) VALUES (1, 1, 1, 0, 0)",
        "INSERT INTO lauf (id, wettkampf, nr, zeit, doppel, pausenach, pausetext) VALUES (11, 1, 1, 0, 0, 0, '')",
        "INSERT INTO start (id, sportler, staffel, wettkampf, lauf, bahn, meldezeit, endzeit, status) VALUES (101, 1, "
        "-1, 1, 11, 3, 6000, 6100, 0)",
        "INSERT INTO wettkampf (id, abschnitt, nr, sortpos, name, anz, distanz, schwimmart, gens, art) VALUES (2, 1, "
        "2, 2, '4 x 50 m Freistil', 4, 50, 0, 2, 0)",
        "INSERT INTO standardwertung (wettkampf, sortpos, typ, wertmin, wertmax) VALUES (2, 1, 0, 0, 0)",
        "INSERT INTO staffel (id, nr, name, gens, typ, wertmin, wertmax, verein) VALUES (1, 1, 'Erste', 2, 0, 0, 0, 1)",
        "INSERT INTO start (id, sportler, staffel, wettkampf, lauf, bahn, meldezeit, status) VALUES (102, -1, 1, 2, "
        "-1, -1, 12000, 0)"});
    // Tables: a qualifying-time table whose first value is 1:05,32.
    rt::fsMakeDirs(dataDir() + "listen/normtabelle/");
    ASSERT_TRUE(rt::fsCopy(std::string(QUV_TEST_DATA) + "/swim/normtab-years.xml",
                           dataDir() + "listen/normtabelle/kader.xml"));
    ASSERT_EQ(normtabLoad(), 1);
  }
  void TearDown() override {
    vemeldeditReset();
    wkmeldeditReset();
    wkprotReset();
    wkmeldimpVereine().clear();
    MeetPageTest::TearDown();
  }
  void addPageModules() override {
    MeetPageTest::addPageModules();
    for (const char* m : {"veergedit", "vemeldedit", "wkmeergedit", "wkmeldedit", "normtab", "zpunkte", "verdef",
                          "testedit", "wkprot", "log", "wkmeldimp"})
      addModule(m);
  }

  // Chooses the item of a combo box that contains the text.
  static void chooseText(const std::string& combo, const std::string& text) {
    const std::vector<std::string> all = items(combo);
    for (std::size_t i = 0; i < all.size(); ++i)
      if (all[i].find(text) != std::string::npos) return choose(combo, static_cast<int>(i));
    ADD_FAILURE() << combo << " has no " << text;
  }
  // Selects a list row the way a click does.
  static void pickRow(const std::string& list, int row) {
    const std::int64_t g = id(list);
    for (int r = 0; r < rt::guiCountItems(g); ++r)
      rt::guiSetItemState(g, r, (rt::guiGetItemState(g, r) & rt::kGuiItemChecked) | (r == row ? rt::kGuiItemSelected : 0));
    rt::guiPostEvent(rt::kGuiEventGadget, kUiWinMain, g, rt::kGuiTypeChange);
    pump();
  }
  // The row of a list whose column reads the text.
  static int rowWith(const std::string& list, int c, const std::string& text) {
    const std::vector<std::string> cells = column(list, c);
    for (std::size_t i = 0; i < cells.size(); ++i)
      if (cells[i] == text) return static_cast<int>(i);
    ADD_FAILURE() << list << " has no " << text;
    return -1;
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
  // Reads an entry file of SV Nord for the "Sommerfest" on the import page and shows its first
  // individual entry: Ida Kurz with 1:10,00 in event 1; the relay with 2:20,00 in event 2.
  static void readEntries() {
    const std::string dir = dataDir() + "meldungen/";
    rt::fsMakeDirs(dir);
    ASSERT_TRUE(rt::fsWriteFileAtomic(dir + "nord.dsv7",
                                      "FORMAT:Vereinsmeldeliste;7;\r\n"
                                      "ERZEUGER:Meldeprogramm;4.2.1;info@example.org;\r\n"
                                      "VERANSTALTUNG:Sommerfest;Kiel;25;AUTOMATISCH;\r\n"
                                      "ABSCHNITT:1;01.08.2024;09:00;N;\r\n"
                                      "WETTKAMPF:1;V;1;;100;F;GL;X;;;\r\n"
                                      "WETTKAMPF:2;V;1;4;50;F;GL;X;;;\r\n"
                                      "VEREIN:SV Nord;1234;6;GER;\r\n"
                                      "ANSPRECHPARTNER:Müller, Anna;Hafenstraße 3;24103;Kiel;GER;0431 123;;a@example.org;\r\n"
                                      "PNMELDUNG:Kurz, Ida;;1;W;2011;;1;GER;;;\r\n"
                                      "STARTPN:1;1;00:01:10,00;\r\n"
                                      "STMELDUNG:1;1;JG;2008;2012;SV Nord;\r\n"
                                      "STARTST:1;2;00:02:20,00;\r\n"
                                      "DATEIENDE\r\n"));
    wkmeldimpVereine().clear();
    // Whatever the reading asks is answered with its first button; it is not under test here.
    allBoxes([&] {
      menu(50);
      rt::guiSetState(id("#OPT_WKMELDIMP_QUELLEDATEI"), 1);
      click("#OPT_WKMELDIMP_QUELLEDATEI");
      type("#STR_WKMELDIMP_QUELLE", dir + "nord.dsv7");
      click("#BUT_WKMELDIMP_QUELLELESEN");
      if (uiContainerStack(3) == id("#CON_LOG")) click("#BUT_LOG_WEITER");
    });
    ASSERT_EQ(uiContainerStack(3), id("#CON_WKMELDIMP"));
    choose("#LIV_WKMELDIMP_VEREINE", 0);
    choose("#LII_WKMELDIMP_EINZELMELDUNG", 0);
  }
  // The entries editors with the first row of an entries list shown in the entry-time field: the
  // club's individual entries of Eva Berg and relay entries, the host's of Bea Adler and of "Erste".
  static void clubEntry() {
    menu(26);
    choose("#PAN_VEMELDEDIT", 0);
    pickRow("#LII_VEMELDEDIT_SCHWIMMER", rowWith("#LII_VEMELDEDIT_SCHWIMMER", 1, "Berg"));
    pickRow("#LII_VEMELDEDIT_EINZELMELDUNG", 0);
  }
  static void clubRelay() {
    menu(26);
    pickRow("#LII_VEMELDEDIT_STAFFEL", 0);
    pickRow("#LII_VEMELDEDIT_STAFFELMELDUNG", 0);
  }
  static void hostEntry() {
    menu(49);
    pickRow("#LII_WKMELDEDIT_SPORTLER", rowWith("#LII_WKMELDEDIT_SPORTLER", 1, "Adler"));
    pickRow("#LII_WKMELDEDIT_EINZELMELDUNG", 0);
  }
  static void hostRelay() {
    menu(49);
    choose("#PAN_WKMELDEDIT", 1);
    pickRow("#LII_WKMELDEDIT_STAFFEL", 0);
    pickRow("#LII_WKMELDEDIT_STAFFELMELDUNG", 0);
  }
  // The Enter key pressed in a field, as the keyboard sends it.
  static void pressEnter(const std::string& field) {
    QWidget* widget = rt::guiGadgetWidget(id(field));
    ASSERT_NE(widget, nullptr) << field;
    // Return reaches the field that has the focus, as a user's does.
    widget->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(widget, Qt::Key_Return);
    pump();
  }
  // Runs the action and answers every box it shows with its first button; gives the boxes in the
  // order they came. A second box after the refusal is counted, not left waiting.
  static std::vector<uitest::BoxInfo> allBoxes(const std::function<void()>& action) {
    return uitest::answeringEveryBox([&] {
      action();
      pump();
    });
  }
};

struct TimeField {
  const char* where;
  std::function<void()> open;  // shows the page with the stored time in the field
  const char* field;
  const char* shown;                    // what the field shows of the stored time
  std::function<void()> save;           // what stores the field
  std::function<std::string()> stored;  // the stored time
  const char* expected;
  const char* message;
  bool masked = true;  // the field has the swim-time mask
};

TEST_F(TimeFieldsTest, TextThatFormsNoTimeKeepsTheStoredTimeInEveryTimeField) {
  auto openResult = [] {
    menu(31);
    choose("#PAN_VEERGEDIT", 0);
    chooseText("#COM_VEERGEDIT_WKVERANST", "Pokal");
    chooseText("#COM_VEERGEDIT_WKSPORTLER", "Berg, Eva");
    choose("#COM_VEERGEDIT_WKWETTKAMPF", 0);
  };
  const TimeField fields[] = {
      {"Ergebnisse: Endzeit", openResult, "#STR_VEERGEDIT_WKENDZEIT", "1:15,30",
       [] { click("#BUT_VEERGEDIT_WKOK"); }, [] { return club1("SELECT zeit FROM einzelergebnis WHERE id = 90"); },
       "7530", kTimeMessage},
      {"Ergebnisse: Zwischenzeit",
       [openResult] {
         openResult();
         pickRow("#LII_VEERGEDIT_WKZWISCHEN", 0);
       },
       "#STR_VEERGEDIT_WKZWISCHENZEIT", "0:36,00", [] { click("#BUT_VEERGEDIT_WKZWISCHENOK"); },
       // The split list is what the save of the start stores.
       [] {
         std::string rows;
         for (const std::string& t : column("#LII_VEERGEDIT_WKZWISCHEN", 1)) rows += t + ";";
         return rows + club1("SELECT zeit FROM zwischenergebnis WHERE id = 90");
       },
       "0:36,00;3600", kTimeMessage},
      {"Ergebnisse: Bestzeit",
       [] {
         menu(31);
         choose("#PAN_VEERGEDIT", 1);
         chooseText("#COM_VEERGEDIT_BZSPORTLER", "Berg, Eva");
         chooseText("#COM_VEERGEDIT_BZSTRECKE", "50m Freistil");
       },
       "#STR_VEERGEDIT_BZZEIT", "0:35,00", [] { click("#BUT_VEERGEDIT_BZOK"); },
       [] { return club1("SELECT zeit FROM bestzeit WHERE id = 90"); }, "3500", kTimeMessage},
      {"Meldungen (Verein): Einzel",
       &clubEntry,
       "#STR_VEMELDEDIT_EINZELMELDEZEIT", "1:15,30", [] { click("#BUT_VEMELDEDIT_EINZELMELDEZEIT"); },
       [] { return club1("SELECT zeit FROM meldung WHERE sportler = 0 AND wettkampf = 0 AND zeittyp = -1"); },
       "7530", kTimeMessage},
      {"Meldungen (Verein): Staffel",
       &clubRelay,
       "#STR_VEMELDEDIT_STAFFELMELDEZEIT", "2:15,00", [] { click("#BUT_VEMELDEDIT_STAFFELMELDEZEIT"); },
       [] { return club1("SELECT zeit FROM meldung WHERE id = 1"); }, "13500", kTimeMessage},
      {"Pflichtzeiten",
       [] {
         menu(9);
         chooseText("#COM_VERDEF_VERANSTALTUNG", "Sommerpokal");
         click("#BUT_VERDEF_BEARBEITEN");
         choose("#PAN_VERDEF_MAIN", 5);
         chooseText("#COM_VERDEF_PZWETTKAMPF", "100m Lagen");
         choose("#LII_VERDEF_PFLICHTZEITEN", rowOf("#LII_VERDEF_PFLICHTZEITEN", "offene Klasse"));
       },
       "#STR_VERDEF_PZZEIT", "1:10,00", [] { click("#BUT_VERDEF_PZAENDERN"); },
       [] { return club1("SELECT zeit FROM pflichtzeit WHERE id = 0"); }, "7000", kTimeMessage},
      {"Testwerte",
       [] {
         ASSERT_EQ(testeditFillValues(0, {0}), 1);
         show("#CON_TESTEDIT");
         pickRow("#LII_TESTEDIT_DATEN", 1);
       },
       "#STR_TESTEDIT_WERT", "1:05,30", [] { click("#BUT_TESTEDIT_WEITER"); },
       [] { return club1("SELECT wert FROM testeintrag WHERE id = 0"); }, "6530", kValueMessage, false},
      {"Meldungen bearbeiten (Ausrichter): Einzel",
       &hostEntry,
       "#STR_WKMELDEDIT_EINZELZEIT", "1:00,00", [] { click("#BUT_WKMELDEDIT_EINZELOK"); },
       [] { return wk1("SELECT meldezeit FROM start WHERE id = 101"); }, "6000", kTimeMessage},
      {"Meldungen bearbeiten (Ausrichter): Staffel",
       &hostRelay,
       "#STR_WKMELDEDIT_STAFFELZEIT", "2:00,00", [] { click("#BUT_WKMELDEDIT_STAFFELOK"); },
       [] { return wk1("SELECT meldezeit FROM start WHERE id = 102"); }, "12000", kTimeMessage},
      {"Meldungen importieren: Einzel", [] { readEntries(); }, "#STR_WKMELDIMP_EINZELZEIT", "1:10,00",
       [] { click("#BUT_WKMELDIMP_EINZELSPEICHERN"); },
       [] { return rt::guiGetItemText(id("#LII_WKMELDIMP_EINZELMELDUNG"), 0, 6); }, "1:10,00", kTimeMessage},
      {"Meldungen importieren: Staffel",
       [] {
         readEntries();
         choose("#LII_WKMELDIMP_STAFFELMELDUNG", 0);
       },
       "#STR_WKMELDIMP_STAFFELZEIT", "2:20,00", [] { click("#BUT_WKMELDIMP_STAFFELSPEICHERN"); },
       [] { return rt::guiGetItemText(id("#LII_WKMELDIMP_STAFFELMELDUNG"), 0, 3); }, "2:20,00", kTimeMessage},
      {"Meldeergebnis bearbeiten",
       [] {
         menu(55);
         pickRow("#LII_WKMEERGEDIT_WETTKAMPF", rowOf("#LII_WKMEERGEDIT_WETTKAMPF", "3"));
       },
       "#STR_WKMEERGEDIT_STARTMELDEZEIT", "1:00,00", [] { click("#BUT_WKMEERGEDIT_STARTSPEICHERN"); },
       [] { return wk1("SELECT meldezeit FROM start WHERE id = 101"); }, "6000", kTimeMessage},
      {"Protokoll: Endzeit",
       [] {
         menu(62);
         choose("#COM_WKPROT_NAVLAUF", 0);
       },
       // The lane field stores when it is left.
       "#STR_WKPROT_BAHN3", "1:01,00", [] { leave("#STR_WKPROT_BAHN3"); },
       [] { return wk1("SELECT endzeit FROM start WHERE id = 101"); }, "6100", kTimeMessage},
      {"Normtabellen",
       [] {
         show("#CON_NORMTAB");
         choose("#COM_NORMTAB_AUSWAHL", 0);
         choose("#LII_NORMTAB_WERTE", 0);
       },
       "#STR_NORMTAB_WERT", "1:05,32", [] { click("#BUT_NORMTAB_WERTSPEICHERN"); },
       [] { return std::to_string(normtabList()[0].Werte[0].iWert); }, "6532", kTimeMessage},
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
       // A new value: a refused base time adds none.
       "#STR_ZPUNKTE_BASISZEIT", "", [] { click("#BUT_ZPUNKTE_WERTSPEICHERN"); },
       [] { return zpunkteList().empty() ? "keine Tabelle" : std::to_string(zpunkteList()[0].Werte.size()); }, "0",
       kTimeMessage},
  };
  // Letters, a digit too many with a letter, seconds above 59, a letter among the digits, a comma
  // where the mask has none; times typed only partly into the mask, whose digits alone would form
  // another time (the second one only where a mask shows the empty places). (What the mask makes
  // of bare digits and commas is a time.)
  const char* const typed[] = {"abc", "9:99,9x", "1:75,00", "12a34", "33,5x", "1:0_,__", "__:12,__"};
  for (const TimeField& f : fields) {
    for (const char* bad : typed) {
      if (!f.masked && std::string(bad) == "__:12,__") continue;
      for (const bool enter : {false, true}) {
        SCOPED_TRACE(std::string(f.where) + " <- " + bad + (enter ? " + Enter" : ""));
        f.open();
        ASSERT_TRUE(enabled(f.field));
        EXPECT_EQ(text(f.field), f.shown);
        type(f.field, bad);
        // Left, as a click on the button leaves it: the field's mask has its say first. Enter
        // before, where it takes the time or presses the default button of the field's form,
        // refuses it first; what the save after it says may follow.
        const std::vector<uitest::BoxInfo> boxes = allBoxes([&] {
          if (enter) pressEnter(f.field);
          leave(f.field);
          f.save();
        });
        ASSERT_GE(boxes.size(), 1u);
        if (!enter) {
          EXPECT_EQ(boxes.size(), 1u);
        }
        EXPECT_EQ(boxes[0].heading, f.message);
        EXPECT_EQ(f.stored(), f.expected);
      }
    }
  }
}

// A click into the middle of a stored time gives a swim-time field the focus; a whole time typed
// then replaces the time shown, and saving stores it.
TEST_F(TimeFieldsTest, AWholeTimeTypedAfterAClickIntoTheTimeReplacesIt) {
  struct Field {
    const char* where;
    std::function<void()> open;
    const char* field;
    std::function<void()> save;
    std::function<std::string()> stored;
  };
  const Field fields[] = {
      {"Ergebnisse: Endzeit",
       [] {
         menu(31);
         choose("#PAN_VEERGEDIT", 0);
         chooseText("#COM_VEERGEDIT_WKVERANST", "Pokal");
         chooseText("#COM_VEERGEDIT_WKSPORTLER", "Berg, Eva");
         choose("#COM_VEERGEDIT_WKWETTKAMPF", 0);
       },
       "#STR_VEERGEDIT_WKENDZEIT", [] { click("#BUT_VEERGEDIT_WKOK"); },
       [] { return club1("SELECT zeit FROM einzelergebnis WHERE id = 90"); }},
      {"Ergebnisse: Bestzeit",
       [] {
         menu(31);
         choose("#PAN_VEERGEDIT", 1);
         chooseText("#COM_VEERGEDIT_BZSPORTLER", "Berg, Eva");
         chooseText("#COM_VEERGEDIT_BZSTRECKE", "50m Freistil");
       },
       "#STR_VEERGEDIT_BZZEIT", [] { click("#BUT_VEERGEDIT_BZOK"); },
       [] { return club1("SELECT zeit FROM bestzeit WHERE id = 90"); }},
      {"Pflichtzeiten",
       [] {
         menu(9);
         chooseText("#COM_VERDEF_VERANSTALTUNG", "Sommerpokal");
         click("#BUT_VERDEF_BEARBEITEN");
         choose("#PAN_VERDEF_MAIN", 5);
         chooseText("#COM_VERDEF_PZWETTKAMPF", "100m Lagen");
         choose("#LII_VERDEF_PFLICHTZEITEN", rowOf("#LII_VERDEF_PFLICHTZEITEN", "offene Klasse"));
       },
       "#STR_VERDEF_PZZEIT", [] { click("#BUT_VERDEF_PZAENDERN"); },
       [] { return club1("SELECT zeit FROM pflichtzeit WHERE id = 0"); }},
      {"Meldeergebnis bearbeiten",
       [] {
         menu(55);
         pickRow("#LII_WKMEERGEDIT_WETTKAMPF", rowOf("#LII_WKMEERGEDIT_WETTKAMPF", "3"));
       },
       "#STR_WKMEERGEDIT_STARTMELDEZEIT", [] { click("#BUT_WKMEERGEDIT_STARTSPEICHERN"); },
       [] { return wk1("SELECT meldezeit FROM start WHERE id = 101"); }},
      {"Protokoll: Endzeit",
       [] {
         menu(62);
         choose("#COM_WKPROT_NAVLAUF", 0);
       },
       "#STR_WKPROT_BAHN3", [] { leave("#STR_WKPROT_BAHN3"); },
       [] { return wk1("SELECT endzeit FROM start WHERE id = 101"); }},
  };
  // Clicked after the first digit, after the colon, in the hundredths; typed with or without the
  // marks.
  struct Typed {
    const char* clickBefore;
    const char* keys;
  } const typed[] = {{"1", "10234"}, {"1:", "1:02,34"}, {"1:00,3", "10234"}};
  for (const Field& f : fields) {
    for (const Typed& t : typed) {
      SCOPED_TRACE(std::string(f.where) + ": click after \"" + t.clickBefore + "\", " + t.keys);
      f.open();
      ASSERT_TRUE(enabled(f.field));
      auto* edit = qobject_cast<QLineEdit*>(rt::guiGadgetWidget(id(f.field)));
      ASSERT_NE(edit, nullptr);
      userkeys::activate();
      if (edit->hasFocus()) {
        edit->clearFocus();
        pump();
      }
      const QString shown = edit->text();
      ASSERT_FALSE(shown.isEmpty());
      // The place in the stored time shown that matches the click's text, digit for digit.
      QString before;
      for (int i = 0, j = 0; i < shown.size() && j < static_cast<int>(std::strlen(t.clickBefore)); ++i) {
        before += shown[i];
        if (shown[i].isDigit() == QChar(t.clickBefore[j]).isDigit()) ++j;
      }
      const int x = edit->fontMetrics().horizontalAdvance(before) + edit->textMargins().left() + 3;
      QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(x, edit->height() / 2));
      userkeys::settle();
      ASSERT_TRUE(edit->hasFocus());
      ASSERT_TRUE(userkeys::type(t.keys));
      // Digits fill the mask from the right; typed separators stay where they were typed.
      EXPECT_EQ(text(f.field), std::string(t.keys).find(':') == std::string::npos ? "_1:02,34" : "1:02,34");
      const std::vector<uitest::BoxInfo> boxes = allBoxes([&] {
        leave(f.field);
        f.save();
      });
      // A question may follow ("Bestzeit aktualisieren"), never the refusal.
      for (const uitest::BoxInfo& b : boxes) EXPECT_NE(b.heading, kTimeMessage);
      EXPECT_EQ(f.stored(), "6234");
    }
  }
}

// Enter in the entry-time fields of both entries editors takes the typed time as leaving the row
// does, and the row stays chosen.
TEST_F(TimeFieldsTest, EnterTakesTheTypedTimeInTheEntryTimeFields) {
  struct EntryField {
    const char* where;
    std::function<void()> open;
    const char* field;
    const char* list;
    std::function<std::string()> stored;
  };
  const EntryField fields[] = {
      {"Meldungen (Verein): Einzel",
       &clubEntry,
       "#STR_VEMELDEDIT_EINZELMELDEZEIT", "#LII_VEMELDEDIT_EINZELMELDUNG",
       [] { return club1("SELECT zeit FROM meldung WHERE sportler = 0 AND wettkampf = 0 AND zeittyp = -1"); }},
      {"Meldungen (Verein): Staffel",
       &clubRelay,
       "#STR_VEMELDEDIT_STAFFELMELDEZEIT", "#LII_VEMELDEDIT_STAFFELMELDUNG",
       [] { return club1("SELECT zeit FROM meldung WHERE zeittyp = -4 AND sportler = 0 AND wettkampf = 5"); }},
      {"Meldungen bearbeiten (Ausrichter): Einzel",
       &hostEntry,
       "#STR_WKMELDEDIT_EINZELZEIT", "#LII_WKMELDEDIT_EINZELMELDUNG",
       [] { return wk1("SELECT meldezeit FROM start WHERE sportler = 1 AND wettkampf = 1"); }},
      {"Meldungen bearbeiten (Ausrichter): Staffel",
       &hostRelay,
       "#STR_WKMELDEDIT_STAFFELZEIT", "#LII_WKMELDEDIT_STAFFELMELDUNG",
       [] { return wk1("SELECT meldezeit FROM start WHERE staffel = 1 AND wettkampf = 2"); }},
  };
  for (const EntryField& f : fields) {
    SCOPED_TRACE(f.where);
    f.open();
    ASSERT_TRUE(enabled(f.field));
    // As the mask shows a time typed from the right; slow enough for every relay's whole distance,
    // so that no fast-time question comes first.
    type(f.field, "_3:11,11");
    const std::vector<uitest::BoxInfo> boxes = allBoxes([&] { pressEnter(f.field); });
    EXPECT_TRUE(boxes.empty()) << boxes[0].heading;
    EXPECT_EQ(f.stored(), "19111");
    EXPECT_EQ(state(f.list), 0);
    EXPECT_FALSE(enabled(f.field));
  }
}

// Every field the pages declare an entry time asks about a time faster than 19 seconds per 50 m of
// its race before it is stored: "Nein" keeps the stored time, "Ja" stores the typed one. The table
// names every declared field, so a page that declares a new one needs its row here.
TEST_F(TimeFieldsTest, EveryEntryTimeFieldAsksAboutAnUnlikelyFastTime) {
  struct EntryField {
    const char* where;
    std::function<void()> open;
    const char* field;
    std::int64_t distance;  // of the whole race, all legs of a relay
    std::function<void()> save;
    std::function<std::string()> stored;
    const char* before;
  };
  const EntryField fields[] = {
      {"Meldungen (Verein): Einzel", &clubEntry, "#STR_VEMELDEDIT_EINZELMELDEZEIT", 100,
       [] { click("#BUT_VEMELDEDIT_EINZELMELDEZEIT"); },
       [] { return club1("SELECT zeit FROM meldung WHERE sportler = 0 AND wettkampf = 0 AND zeittyp = -1"); },
       "7530"},
      {"Meldungen (Verein): Staffel", &clubRelay, "#STR_VEMELDEDIT_STAFFELMELDEZEIT", 400,
       [] { click("#BUT_VEMELDEDIT_STAFFELMELDEZEIT"); },
       [] { return club1("SELECT zeit FROM meldung WHERE id = 1"); }, "13500"},
      {"Meldungen bearbeiten (Ausrichter): Einzel", &hostEntry, "#STR_WKMELDEDIT_EINZELZEIT", 100,
       [] { click("#BUT_WKMELDEDIT_EINZELOK"); }, [] { return wk1("SELECT meldezeit FROM start WHERE id = 101"); },
       "6000"},
      {"Meldungen bearbeiten (Ausrichter): Staffel", &hostRelay, "#STR_WKMELDEDIT_STAFFELZEIT", 200,
       [] { click("#BUT_WKMELDEDIT_STAFFELOK"); }, [] { return wk1("SELECT meldezeit FROM start WHERE id = 102"); },
       "12000"},
      {"Meldeergebnis bearbeiten",
       [] {
         menu(55);
         pickRow("#LII_WKMEERGEDIT_WETTKAMPF", rowOf("#LII_WKMEERGEDIT_WETTKAMPF", "3"));
       },
       "#STR_WKMEERGEDIT_STARTMELDEZEIT", 100, [] { click("#BUT_WKMEERGEDIT_STARTSPEICHERN"); },
       [] { return wk1("SELECT meldezeit FROM start WHERE id = 101"); }, "6000"},
      {"Protokoll: Bahndetails",
       [] {
         menu(62);
         choose("#COM_WKPROT_NAVLAUF", 0);
         choose("#PAN_WKPROT", 2);
         chooseText("#COM_WKPROT_BNAUSWAHL", "Bahn 3");
       },
       "#STR_WKPROT_BNMELDEZEIT", 100, [] { click("#BUT_WKPROT_BNMELDOK"); },
       [] { return wk1("SELECT meldezeit FROM start WHERE id = 101"); }, "6000"},
  };
  std::set<std::int64_t> tabled;
  for (const EntryField& f : fields) {
    tabled.insert(id(f.field));
    for (const int answer : {2, 1}) {  // "Nein", then "Ja"
      SCOPED_TRACE(std::string(f.where) + (answer == 1 ? ": Ja" : ": Nein"));
      f.open();
      ASSERT_TRUE(enabled(f.field));
      type(f.field, "0:10,00");
      const std::vector<uitest::BoxInfo> boxes = answering(
          [&] {
            leave(f.field);
            f.save();
          },
          {answer});
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_EQ(boxes[0].heading, entrykitFastTimeQuestion(1000, f.distance));
      EXPECT_EQ(f.stored(), answer == 1 ? "1000" : f.before);
    }
    // Some rows share their start: the time stored by "Ja" is put back for the next row.
    wk({"UPDATE start SET meldezeit = 6000 WHERE id = 101", "UPDATE start SET meldezeit = 12000 WHERE id = 102"});
  }
  const std::vector<std::int64_t> declared = uiFormFieldsOfKind(UiFormKind::EntryTime);
  EXPECT_EQ(std::set<std::int64_t>(declared.begin(), declared.end()), tabled);
}

}  // namespace
