// Unit editor and training documentation offscreen: program lines with Return, the totals and zone
// colours, attendance ticks per group, saving, listing a unit in its month and opening it again;
// both lists under a user's hands.
#include <algorithm>
#include <functional>

#include "../ui/user_keys.h"
#include "club/trdoku_page.h"
#include "club/trwasser_page.h"
#include "rt/gui/gui.h"
#include "ui/ui.h"
#include "ui/uiTypeAhead.h"
#include "verein_page_test.h"

namespace {

constexpr const char* kProgram = "#LII_TRWASSER_PROGRAMM";
constexpr const char* kAttendance = "#LII_TRWASSER_SCHWIMMER";
constexpr const char* kUnits = "#LII_TRDOKU_EINHEITEN";

class TrwasserPage : public VereinPageTest {
 protected:
  std::vector<const char*> pageModules() const override { return {"trdoku", "trwasser"}; }
  void SetUp() override {
    VereinPageTest::SetUp();
    club({"INSERT INTO gruppe (id, name, jgvon, jgbis) VALUES (5, 'Leistung', 2008, 2012)",
          "INSERT INTO gruppe (id, name, jgvon, jgbis) VALUES (6, 'Anf\xC3\xA4nger', 2014, 2018)",
          "INSERT INTO adresse (id, name, vorname, geburtstag, geschlecht) VALUES (20, 'Coach', 'Carla', 0, 0)",
          "INSERT INTO trainer (id, adresse, gehalt, verein, lizenz, aktiv) VALUES (0, 20, 0, 0, -1, 1)",
          "INSERT INTO trainerfuergruppe (id, gruppe, trainer) VALUES (0, 5, 0)"});
    const char* names[] = {"Berg", "Cramer", "Dietz", "Ernst", "Fink"};
    for (int i = 0; i < 5; ++i)
      club({"INSERT INTO adresse (id, name, vorname, geburtstag, geschlecht) VALUES (" + std::to_string(10 + i) +
                ", '" + names[i] + "', 'X', 20100101, 0)",
            "INSERT INTO sportler (id, adresse, gruppe, attest, jahreslizenz, hs, ns, aktiv) VALUES (" +
                std::to_string(i) + ", " + std::to_string(10 + i) + ", " + (i < 4 ? "5" : "6") + ", -1, -1, 0, 0, 1)"});
  }
  static void line(const std::string& text) {
    type("#STR_TRWASSER_EINGABE", text);
    uiEventPost(kUiEventMenu, kUiWinMain, 69);  // Return
    pump();
  }
  static std::vector<std::string> row(const std::string& list, int r) {
    std::vector<std::string> out;
    for (int c = 0; c < rt::guiCountColumns(id(list)); ++c) out.push_back(rt::guiGetItemText(id(list), r, c));
    return out;
  }
  static void doubleClick(const std::string& list, int r) {
    selectRows(list, {r});
    rt::guiPostEvent(rt::kGuiEventGadget, kUiWinMain, id(list), rt::kGuiTypeLeftDoubleClick);
    pump();
  }
  // The close button of the title bar: the page closes itself.
  static void closePage() {
    uiContainerClose();
    pump();
  }
  // Unit 0 of 12.05.2024 with two tasks (BZ2 4x100m, BZ7 2x50m), held by the group Leistung.
  static void storedUnit() {
    club({"INSERT INTO einheit (id, datum, zeit, dauer, anm, typ) VALUES (0, 20240512, 0, 90, 'alt', 0)",
          "INSERT INTO wasseraufgabe (id, einheit, nr, bz, dauer, wiederholung, gesamt, anm) VALUES (0, 0, 0, 2, 0, 4, "
          "100, '')",
          "INSERT INTO wasseraufgabe (id, einheit, nr, bz, dauer, wiederholung, gesamt, anm) VALUES (1, 0, 1, 7, 3, 2, "
          "50, '')",
          "INSERT INTO wasserteilarbeit (id, wasseraufgabe, be, ar, str, ges, de, ru, br, fr, sko, hs, ns) "
          "VALUES (0, 0, 0, 0, 0, 100, 0, 0, 0, 100, 0, 0, 0)",
          "INSERT INTO wasserteilarbeit (id, wasseraufgabe, be, ar, str, ges, de, ru, br, fr, sko, hs, ns) "
          "VALUES (1, 1, 0, 0, 0, 100, 0, 0, 0, 0, 0, 0, 0)",
          "INSERT INTO anwesenheit (id, einheit, gruppe, stunden) VALUES (0, 0, 5, 90)"});
  }
  // The documentation shows the units of the group Leistung in May 2024.
  static void showMay2024() {
    choose("#COM_TRDOKU_AUSWAHL", 0);
    choose("#COM_TRDOKU_JAHR", 0);
    choose("#COM_TRDOKU_MONAT", 4);
  }
  // The stored unit opened by a double click in the documentation.
  static void openStoredUnit() {
    menu(13);
    showMay2024();
    ASSERT_EQ(rt::guiCountItems(id(kUnits)), 1);
    doubleClick(kUnits, 0);
    ASSERT_EQ(top(), id("#CON_TRWASSER"));
    ASSERT_EQ(trwasserUnitReference(), 0);
  }
  static bool isQuestion(const uitest::BoxInfo& box) {
    return (box.heading + box.list).find("Sollen sie jetzt gespeichert werden?") != std::string::npos;
  }
  static bool ticked(int r) { return (rt::guiGetItemState(id(kAttendance), r) & rt::kGuiItemChecked) != 0; }
  static std::int64_t top() { return uiContainerStack(3); }
  static std::vector<std::string> boxTexts(const std::vector<uitest::BoxInfo>& boxes) {
    std::vector<std::string> out;
    for (const auto& b : boxes) out.push_back(b.heading);
    return out;
  }
};

TEST_F(TrwasserPage, ProgramLinesTotalsAndMoves) {
  menu(14);
  ASSERT_EQ(top(), id("#CON_TRWASSER"));
  EXPECT_TRUE(rt::guiShortcutExists(kUiWinMain, 13));
  line("BZ2 4x100m 50%Fr 50%Br 2min (locker)");
  ASSERT_EQ(rt::guiCountItems(id(kProgram)), 1);
  EXPECT_EQ(row(kProgram, 0), (std::vector<std::string>{"4 x", "100 m", "50 m Brust; 50 m Freistil", "100 m Gesamt",
                                                        "2", "locker", "2 min"}));
  EXPECT_EQ(rt::guiGetItemColor(id(kProgram), 0, rt::kGuiColorBack, 0), rt::guiRgb(180, 227, 249));
  EXPECT_EQ(text("#STR_TRWASSER_EINGABE"), "");
  line("BZ7 2x50m 3min");
  EXPECT_EQ(text("#TXT_TRWASSER_GESAMTMETER"), "Gesamtmeter: 500 m");
  EXPECT_EQ(text("#TXT_TRWASSER_GESAMTDAUER"), "Gesamtdauer: 5 min");
  EXPECT_EQ(rt::guiGetItemColor(id(kProgram), 1, rt::kGuiColorBack, 0), rt::guiRgb(17, 162, 230));

  // A refused line shows its message and changes nothing.
  type("#STR_TRWASSER_EINGABE", "BZ2 Fr");
  auto boxes = answering([] { click("#BUT_TRWASSER_UEBERNEHMEN"); }, {1});
  EXPECT_EQ(boxTexts(boxes), (std::vector<std::string>{"Keine Gesamtmeteranzahl gefunden."}));
  EXPECT_EQ(rt::guiCountItems(id(kProgram)), 2);

  // Selecting a row shows its canonical line; Return replaces that task in place.
  selectRows(kProgram, {0});
  EXPECT_EQ(text("#STR_TRWASSER_EINGABE"), "BZ2 4x100m 50%Br 50%Fr 2min (locker)");
  line("BZ4 4x100m Fr");
  EXPECT_EQ(column(kProgram, 4), (std::vector<std::string>{"4", "7"}));
  EXPECT_EQ(column(kProgram, 2), (std::vector<std::string>{"100 m Freistil", ""}));

  // "ab" on the last row and "auf" on the first change nothing; a move redraws without selection.
  selectRows(kProgram, {1});
  click("#BUT_TRWASSER_AB");
  EXPECT_EQ(column(kProgram, 4), (std::vector<std::string>{"4", "7"}));
  selectRows(kProgram, {1});
  click("#BUT_TRWASSER_AUF");
  EXPECT_EQ(column(kProgram, 4), (std::vector<std::string>{"7", "4"}));
  EXPECT_EQ(rt::guiGetState(id(kProgram)), -1);
  EXPECT_EQ(text("#STR_TRWASSER_EINGABE"), "");
  click("#BUT_TRWASSER_AUF");  // no selection
  EXPECT_EQ(column(kProgram, 4), (std::vector<std::string>{"7", "4"}));
  selectRows(kProgram, {0});
  click("#BUT_TRWASSER_AB");
  EXPECT_EQ(column(kProgram, 4), (std::vector<std::string>{"4", "7"}));
  // With no row selected a new line goes to the end.
  selectRows(kProgram, {});
  line("BZ1 200m");
  EXPECT_EQ(column(kProgram, 4), (std::vector<std::string>{"4", "7", "1"}));

  // Closing asks about the program typed; "Nein" drops it; the reference stays -1.
  EXPECT_EQ(answering([] { closePage(); }, {2}).size(), 1u);
  EXPECT_NE(top(), id("#CON_TRWASSER"));
  EXPECT_EQ(q("SELECT COUNT(*) FROM wasseraufgabe"), (std::vector<std::string>{"0"}));
  EXPECT_EQ(trwasserUnitReference(), -1);
}

TEST_F(TrwasserPage, SaveListReopenAndEditAgain) {
  menu(13);
  ASSERT_EQ(top(), id("#CON_TRDOKU"));
  EXPECT_EQ(items("#COM_TRDOKU_AUSWAHL"),
            (std::vector<std::string>{"[Leistung]", "[Anf\xC3\xA4nger]", "Berg, X", "Cramer, X", "Dietz, X",
                                      "Ernst, X", "Fink, X"}));
  EXPECT_EQ(state("#COM_TRDOKU_AUSWAHL"), -1);  // the first showing selects nothing
  EXPECT_TRUE(items("#COM_TRDOKU_JAHR").empty());
  EXPECT_EQ(text("#COM_TRDOKU_MONAT"), "Juni");
  EXPECT_EQ(text("#BUT_TRDOKU_BEARBEITEN"), "Neu");
  click("#BUT_TRDOKU_BEARBEITEN");
  ASSERT_EQ(top(), id("#CON_TRWASSER"));
  EXPECT_EQ(trwasserUnitReference(), -1);

  // Groups by name; the first one is shown.
  EXPECT_EQ(items("#COM_TRWASSER_TG"), (std::vector<std::string>{"Anf\xC3\xA4nger", "Leistung"}));
  EXPECT_EQ(items(kAttendance), (std::vector<std::string>{"[Training f\xC3\xBCr Gruppe Anf\xC3\xA4nger]", "Fink, X"}));

  // Refused saves.
  auto boxes = answering([] { click("#BUT_TRWASSER_SPEICHERN"); }, {1});
  EXPECT_EQ(boxTexts(boxes), (std::vector<std::string>{"Es ist keine Dauer f\xC3\xBCr die Einheit angegeben."}));
  type("#STR_TRWASSER_EINHEITDAUER", "90");
  boxes = answering([] { click("#BUT_TRWASSER_SPEICHERN"); }, {1});
  EXPECT_EQ(boxTexts(boxes), (std::vector<std::string>{"Es sind keine Aufgaben f\xC3\xBC"
                                                       "r diese Einheit definiert."}));
  ASSERT_EQ(top(), id("#CON_TRWASSER"));

  uiDateSet(id("#DAT_TRWASSER_DATUM"), 20240512);
  rt::guiTimeSet(id("#DAT_TRWASSER_BEGINN"), 183000);
  type("#STR_TRWASSER_ANMERKUNGEN", "Bahn 3 o'clock");
  // A tick of the first group is stored provisionally when the group changes, shown again when it
  // comes back, and removed when it is unticked.
  uitest::tickRow(id(kAttendance), 1, true);
  choose("#COM_TRWASSER_TG", 1);
  EXPECT_EQ(items(kAttendance),
            (std::vector<std::string>{"[Training f\xC3\xBCr Gruppe Leistung]", "Berg, X", "Cramer, X", "Dietz, X",
                                      "Ernst, X", "[Trainer Coach, Carla]"}));
  EXPECT_EQ(q("SELECT einheit, adresse, stunden FROM anwesenheit"), (std::vector<std::string>{"-1|14|90.0"}));
  choose("#COM_TRWASSER_TG", 0);
  EXPECT_TRUE(ticked(1));
  EXPECT_EQ(text("#TXT_TRWASSER_GESAMTSCHWIMMER"), "Anzahl Schwimmer: 1");
  uitest::tickRow(id(kAttendance), 1, false);
  choose("#COM_TRWASSER_TG", 1);
  EXPECT_EQ(q("SELECT COUNT(*) FROM anwesenheit"), (std::vector<std::string>{"0"}));
  for (int r = 0; r <= 4; ++r) uitest::tickRow(id(kAttendance), r, true);
  line("BZ3 8x50m Fr 25%Be");
  line("BZ1 400m Lg");
  click("#BUT_TRWASSER_SPEICHERN");
  EXPECT_EQ(top(), id("#CON_TRDOKU"));
  EXPECT_EQ(trwasserUnitReference(), -1);
  EXPECT_EQ(q("SELECT id, datum, zeit, dauer, anm, typ FROM einheit"),
            (std::vector<std::string>{"0|20240512|1830|90|Bahn 3 o'clock|0"}));
  EXPECT_EQ(q("SELECT nr, bz, wiederholung, gesamt FROM wasseraufgabe ORDER BY nr"),
            (std::vector<std::string>{"0|3|8|50.0", "1|1|1|400.0"}));
  EXPECT_EQ(q("SELECT fr, be, ges FROM wasserteilarbeit t, wasseraufgabe w WHERE t.wasseraufgabe = w.id AND w.nr = 0"),
            (std::vector<std::string>{"100|25|75"}));
  EXPECT_EQ(q("SELECT COUNT(*), MIN(stunden), MAX(stunden) FROM anwesenheit WHERE einheit = 0"),
            (std::vector<std::string>{"5|90.0|90.0"}));  // the group row and four athletes
  EXPECT_EQ(q("SELECT COUNT(*) FROM anwesenheit WHERE einheit = -1"), (std::vector<std::string>{"0"}));

  // Listed for the group in May 2024.
  menu(13);
  EXPECT_EQ(items("#COM_TRDOKU_JAHR"), (std::vector<std::string>{"2024"}));
  choose("#COM_TRDOKU_AUSWAHL", 0);
  choose("#COM_TRDOKU_JAHR", 0);
  EXPECT_EQ(rt::guiCountItems(id(kUnits)), 0);  // June
  choose("#COM_TRDOKU_MONAT", 4);
  ASSERT_EQ(rt::guiCountItems(id(kUnits)), 1);
  EXPECT_EQ(row(kUnits, 0), (std::vector<std::string>{"Sonntag, 12.05.2024", "18:30", "90", "Wasser", "4", "",
                                                      "Bahn 3 o'clock"}));
  // Listed under each ticked athlete, not under another group or an athlete not ticked.
  choose("#COM_TRDOKU_AUSWAHL", 1);
  EXPECT_EQ(rt::guiCountItems(id(kUnits)), 0);
  choose("#COM_TRDOKU_AUSWAHL", 2);
  EXPECT_EQ(rt::guiCountItems(id(kUnits)), 1);
  choose("#COM_TRDOKU_AUSWAHL", 6);
  EXPECT_EQ(rt::guiCountItems(id(kUnits)), 0);
  choose("#COM_TRDOKU_AUSWAHL", 0);
  selectRows(kUnits, {0});
  EXPECT_EQ(text("#BUT_TRDOKU_BEARBEITEN"), "Bearbeiten");
  selectRows(kUnits, {});
  EXPECT_EQ(text("#BUT_TRDOKU_BEARBEITEN"), "Neu");

  // A double click reopens the unit with its program; the first group by name is shown.
  doubleClick(kUnits, 0);
  ASSERT_EQ(top(), id("#CON_TRWASSER"));
  EXPECT_EQ(trwasserUnitReference(), 0);
  EXPECT_EQ(column(kProgram, 0), (std::vector<std::string>{"8 x", "1 x"}));
  EXPECT_EQ(column(kProgram, 2), (std::vector<std::string>{"50 m Freistil", "100 m Delphin; 100 m R\xC3\xBC"
                                                                           "cken; 100 m Brust; 100 m Freistil"}));
  EXPECT_EQ(text("#STR_TRWASSER_EINHEITDAUER"), "90");
  EXPECT_EQ(text("#STR_TRWASSER_ANMERKUNGEN"), "Bahn 3 o'clock");
  EXPECT_EQ(uiDateGet(id("#DAT_TRWASSER_DATUM")), 20240512);
  EXPECT_EQ(rt::guiTimeGet(id("#DAT_TRWASSER_BEGINN")), 183000);
  EXPECT_FALSE(ticked(0) || ticked(1));  // Anfänger
  EXPECT_EQ(text("#TXT_TRWASSER_GESAMTSCHWIMMER"), "Anzahl Schwimmer: 0");
  choose("#COM_TRWASSER_TG", 1);
  EXPECT_TRUE(ticked(0) && ticked(1) && ticked(2) && ticked(3) && ticked(4) && !ticked(5));
  EXPECT_EQ(text("#TXT_TRWASSER_GESAMTSCHWIMMER"), "Anzahl Schwimmer: 4");

  // Edit and save: the reference is -1 again.
  selectRows(kProgram, {1});
  line("BZ1 400m Lg 3min");
  click("#BUT_TRWASSER_SPEICHERN");
  EXPECT_EQ(q("SELECT nr, bz, dauer FROM wasseraufgabe ORDER BY nr"), (std::vector<std::string>{"0|3|0", "1|1|3"}));
  EXPECT_EQ(trwasserUnitReference(), -1);

  // Menu 14 opens an empty program without the old duration and remarks; saving makes a second unit.
  menu(14);
  EXPECT_EQ(rt::guiCountItems(id(kProgram)), 0);
  EXPECT_EQ(text("#STR_TRWASSER_EINHEITDAUER"), "");
  EXPECT_EQ(text("#STR_TRWASSER_ANMERKUNGEN"), "");
  type("#STR_TRWASSER_EINHEITDAUER", "30");
  line("BZ5 100m");
  click("#BUT_TRWASSER_SPEICHERN");
  EXPECT_EQ(q("SELECT id, dauer FROM einheit ORDER BY id"), (std::vector<std::string>{"0|90", "1|30"}));
  EXPECT_EQ(q("SELECT einheit, nr, bz FROM wasseraufgabe ORDER BY einheit, nr"),
            (std::vector<std::string>{"0|0|3", "0|1|1", "1|0|5"}));

  // A task insert that fails leaves the old program and keeps the page open.
  menu(13);
  choose("#COM_TRDOKU_AUSWAHL", 0);
  choose("#COM_TRDOKU_JAHR", 0);
  choose("#COM_TRDOKU_MONAT", 4);
  selectRows(kUnits, {0});
  click("#BUT_TRDOKU_BEARBEITEN");
  ASSERT_EQ(trwasserUnitReference(), 0);
  club({vereinFailTrigger("INSERT", "wasseraufgabe", "NEW.bz = 8")});
  line("BZ8 100m");
  boxes = answering([] { click("#BUT_TRWASSER_SPEICHERN"); }, {1});
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(top(), id("#CON_TRWASSER"));
  EXPECT_EQ(q("SELECT einheit, nr, bz, dauer FROM wasseraufgabe ORDER BY einheit, nr"),
            (std::vector<std::string>{"0|0|3|0", "0|1|1|3", "1|0|5|0"}));
  EXPECT_EQ(q("SELECT COUNT(*) FROM wasserteilarbeit"), (std::vector<std::string>{"3"}));
}

// Clicks on the ticks and rows, keys typed into the lists (their type-ahead filter) and into the
// input line, Space and Return, a click on "Speichern": the attendance and the program stored after
// each script.
TEST_F(TrwasserPage, UnderTheKeysTheUnitStoresWhatItShows) {
  auto keys = [](const std::string& text) { ASSERT_TRUE(userkeys::type(text)); };
  auto field = [](const char* name, const std::string& text) { ASSERT_TRUE(userkeys::retype(id(name), text)); };
  auto programLine = [&field](const std::string& text) {
    field("#STR_TRWASSER_EINGABE", text);
    ASSERT_TRUE(userkeys::key(Qt::Key_Return));
  };
  const struct {
    const char* what;
    std::function<void()> keys;
    std::vector<std::string> present;  // addresses
    std::vector<std::string> tasks;    // number|zone
  } scripts[] = {
      {"Berg ticked, the attendance filtered to Dietz, Dietz ticked, Space, a line, saved",
       [&] {
         ASSERT_TRUE(userkeys::clickTick(id(kAttendance), 1));
         keys("DIE");
         ASSERT_TRUE(userkeys::clickTick(id(kAttendance), 3));
         ASSERT_TRUE(userkeys::key(Qt::Key_Space));
         programLine("BZ1 400m Lg");
       },
       {"10", "12"}, {"0|1"}},
      {"the first task chosen, the program filtered to the second (the first out of sight): the input line "
       "is a new task again, taken in after the first",
       [&] {
         programLine("BZ2 4x100m Fr");
         programLine("BZ7 2x50m 3min");
         ASSERT_TRUE(userkeys::clickRow(id(kProgram), 0));
         keys("7");  // only the second task shown
         programLine("BZ4 4x100m Fr");
       },
       {}, {"0|2", "1|4", "2|7"}},
  };
  userkeys::activate();
  for (const auto& s : scripts) {
    SCOPED_TRACE(s.what);
    club({"DELETE FROM einheit", "DELETE FROM wasseraufgabe", "DELETE FROM wasserteilarbeit", "DELETE FROM anwesenheit"});
    menu(14);
    choose("#COM_TRWASSER_TG", 1);  // Leistung: Berg, Cramer, Dietz, Ernst and the coach
    field("#STR_TRWASSER_EINHEITDAUER", "60");
    s.keys();
    ASSERT_TRUE(userkeys::clickAnswering(id("#BUT_TRWASSER_SPEICHERN")));
    EXPECT_EQ(q("SELECT adresse FROM anwesenheit ORDER BY adresse"), s.present);
    EXPECT_EQ(q("SELECT nr || '|' || bz FROM wasseraufgabe ORDER BY nr"), s.tasks);
    uiTypeAheadList(0, 0, 1);
  }
}

// Header clicks on both lists, ticks and rows clicked on the sorted screen, "auf" and "ab", a click
// on "Speichern": the group tick stays the group's, a coach is never stored, each athlete's tick is
// her own, the count follows the ticks, and a move moves the chosen task in the program.
TEST_F(TrwasserPage, SortedListsStoreWhatTheRowsName) {
  auto sortBy = [](const char* list, int column) { ASSERT_TRUE(userkeys::clickHeader(id(list), column)); };
  auto tickNamed = [](const std::string& name) {
    const int row = rowOf(kAttendance, name);
    ASSERT_GE(row, 0) << name;
    ASSERT_TRUE(userkeys::clickTick(id(kAttendance), row));
  };
  auto chooseTask = [](const std::string& metres) {
    const std::vector<std::string> lengths = column(kProgram, 1);
    const int row = static_cast<int>(std::find(lengths.begin(), lengths.end(), metres) - lengths.begin());
    ASSERT_LT(row, static_cast<int>(lengths.size())) << metres;
    ASSERT_TRUE(userkeys::clickRow(id(kProgram), row));
  };
  auto programLine = [](const std::string& text) {
    ASSERT_TRUE(userkeys::retype(id("#STR_TRWASSER_EINGABE"), text));
    ASSERT_TRUE(userkeys::key(Qt::Key_Return));
  };
  const char* group = "[Training f\xC3\xBCr Gruppe Leistung]";
  const struct {
    const char* what;
    std::function<void()> keys;
    std::vector<std::string> present;  // gruppe|adresse
    std::vector<std::string> tasks;    // number|zone
    const char* count;
  } scripts[] = {
      {"group and Dietz ticked, the attendance sorted by its header: the group row is stored as the group, "
       "Dietz as herself, nobody else",
       [&] {
         tickNamed(group);
         tickNamed("Dietz, X");
         sortBy(kAttendance, 0);
       },
       {"5|", "|12"}, {"0|1", "1|2", "2|3"}, "Anzahl Schwimmer: 1"},
      {"two more header clicks, then the coach, Berg and Ernst ticked where the sort shows them: the coach is not "
       "stored",
       [&] {
         sortBy(kAttendance, 0);
         sortBy(kAttendance, 0);
         tickNamed("[Trainer Coach, Carla]");
         tickNamed("Berg, X");
         tickNamed("Ernst, X");
       },
       {"|10", "|13"}, {"0|1", "1|2", "2|3"}, "Anzahl Schwimmer: 2"},
      {"the program sorted by length, the 200 m task chosen, \"auf\": it goes before the 100 m task in the "
       "program",
       [&] {
         sortBy(kProgram, 1);
         chooseTask("200 m");
         ASSERT_TRUE(userkeys::clickControl(id("#BUT_TRWASSER_AUF")));
       },
       {}, {"0|1", "1|3", "2|2"}, "Anzahl Schwimmer: 0"},
      {"the program sorted by length, the 200 m task (last in the program) chosen, \"ab\": nothing moves; the "
       "400 m task (first) chosen, \"ab\": it goes after the 100 m task",
       [&] {
         sortBy(kProgram, 1);
         chooseTask("200 m");
         ASSERT_TRUE(userkeys::clickControl(id("#BUT_TRWASSER_AB")));
         chooseTask("400 m");
         ASSERT_TRUE(userkeys::clickControl(id("#BUT_TRWASSER_AB")));
       },
       {}, {"0|2", "1|1", "2|3"}, "Anzahl Schwimmer: 0"},
  };
  userkeys::activate();
  for (const auto& s : scripts) {
    SCOPED_TRACE(s.what);
    club({"DELETE FROM einheit", "DELETE FROM wasseraufgabe", "DELETE FROM wasserteilarbeit", "DELETE FROM anwesenheit"});
    menu(14);
    choose("#COM_TRWASSER_TG", 1);  // Leistung: Berg, Cramer, Dietz, Ernst and the coach
    ASSERT_TRUE(userkeys::retype(id("#STR_TRWASSER_EINHEITDAUER"), "60"));
    programLine("BZ1 400m");
    programLine("BZ2 100m");
    programLine("BZ3 200m");
    s.keys();
    EXPECT_EQ(text("#TXT_TRWASSER_GESAMTSCHWIMMER"), s.count);
    ASSERT_TRUE(userkeys::clickAnswering(id("#BUT_TRWASSER_SPEICHERN")));
    EXPECT_EQ(q("SELECT IFNULL(gruppe, '') || '|' || IFNULL(adresse, '') FROM anwesenheit ORDER BY gruppe DESC, adresse"),
              s.present);
    EXPECT_EQ(q("SELECT nr || '|' || bz FROM wasseraufgabe ORDER BY nr"), s.tasks);
  }
}

// A new unit: the count under the attendance is the number of athletes ticked, as they are ticked.
TEST_F(TrwasserPage, TheCountFollowsTheTicks) {
  userkeys::activate();
  menu(14);
  choose("#COM_TRWASSER_TG", 1);
  EXPECT_EQ(text("#TXT_TRWASSER_GESAMTSCHWIMMER"), "Anzahl Schwimmer: 0");
  const struct {
    int row;
    const char* count;
  } clicks[] = {{1, "Anzahl Schwimmer: 1"}, {3, "Anzahl Schwimmer: 2"}, {0, "Anzahl Schwimmer: 2"},
                {5, "Anzahl Schwimmer: 2"}, {1, "Anzahl Schwimmer: 1"}};
  for (const auto& c : clicks) {
    ASSERT_TRUE(userkeys::clickTick(id(kAttendance), c.row));
    EXPECT_EQ(text("#TXT_TRWASSER_GESAMTSCHWIMMER"), c.count) << "row " << c.row;
  }
}

// Each kind of work on a stored unit asks when the page is left for another page; "Ja" stores it
// for that unit, which is neither duplicated nor loses what was not touched.
TEST_F(TrwasserPage, WorkLeftForAnotherPageAsksAndJaStoresIt) {
  const char* tasks = "SELECT nr || '|' || bz || '|' || wiederholung FROM wasseraufgabe ORDER BY nr";
  const struct {
    const char* what;
    std::function<void()> work;
    const char* query;
    std::vector<std::string> stored;
  } cases[] = {
      {"a remark typed", [] { ASSERT_TRUE(userkeys::retype(id("#STR_TRWASSER_ANMERKUNGEN"), "Bahn 4")); },
       "SELECT anm, dauer FROM einheit", {"Bahn 4|90"}},
      {"the duration typed", [] { ASSERT_TRUE(userkeys::retype(id("#STR_TRWASSER_EINHEITDAUER"), "75")); },
       "SELECT anm, dauer FROM einheit", {"alt|75"}},
      {"a task taken by Return",
       [] {
         ASSERT_TRUE(userkeys::retype(id("#STR_TRWASSER_EINGABE"), "BZ1 200m"));
         ASSERT_TRUE(userkeys::key(Qt::Key_Return));
       },
       tasks, {"0|2|4", "1|7|2", "2|1|1"}},
      {"a task replaced by \"Uebernehmen\"",
       [] {
         ASSERT_TRUE(userkeys::clickRow(id(kProgram), 0));
         ASSERT_TRUE(userkeys::retype(id("#STR_TRWASSER_EINGABE"), "BZ3 3x100m"));
         ASSERT_TRUE(userkeys::clickControl(id("#BUT_TRWASSER_UEBERNEHMEN")));
       },
       tasks, {"0|3|3", "1|7|2"}},
      {"a task typed and left without Return",
       [] { ASSERT_TRUE(userkeys::retype(id("#STR_TRWASSER_EINGABE"), "BZ1 200m")); }, tasks,
       {"0|2|4", "1|7|2", "2|1|1"}},
      {"a chosen task retyped and left without \"Uebernehmen\"",
       [] {
         ASSERT_TRUE(userkeys::clickRow(id(kProgram), 0));
         ASSERT_TRUE(userkeys::retype(id("#STR_TRWASSER_EINGABE"), "BZ3 3x100m"));
       },
       tasks, {"0|3|3", "1|7|2"}},
      {"the second task moved up by \"auf\"",
       [] {
         ASSERT_TRUE(userkeys::clickRow(id(kProgram), 1));
         ASSERT_TRUE(userkeys::clickControl(id("#BUT_TRWASSER_AUF")));
       },
       tasks, {"0|7|2", "1|2|4"}},
      {"the first task moved down by \"ab\"",
       [] {
         ASSERT_TRUE(userkeys::clickRow(id(kProgram), 0));
         ASSERT_TRUE(userkeys::clickControl(id("#BUT_TRWASSER_AB")));
       },
       tasks, {"0|7|2", "1|2|4"}},
      {"an athlete ticked", [] { ASSERT_TRUE(userkeys::clickTick(id(kAttendance), 1)); },
       "SELECT IFNULL(gruppe, '') || '|' || IFNULL(adresse, '') FROM anwesenheit WHERE einheit = 0 ORDER BY id",
       {"5|", "|14"}},
  };
  userkeys::activate();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    club({"DELETE FROM einheit", "DELETE FROM wasseraufgabe", "DELETE FROM wasserteilarbeit", "DELETE FROM anwesenheit"});
    storedUnit();
    openStoredUnit();
    c.work();
    const auto boxes = answering([] { menu(13); }, {1});
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(isQuestion(boxes[0])) << boxes[0].heading;
    EXPECT_EQ(boxes[0].labels, (std::vector<std::string>{"Ja", "Nein"}));
    EXPECT_EQ(top(), id("#CON_TRDOKU"));
    EXPECT_EQ(q(c.query), c.stored);
    EXPECT_EQ(q("SELECT id FROM einheit"), (std::vector<std::string>{"0"}));
    // One share row per task, none of a task gone.
    EXPECT_EQ(q("SELECT COUNT(*) FROM wasserteilarbeit t JOIN wasseraufgabe w ON t.wasseraufgabe = w.id"),
              q("SELECT COUNT(*) FROM wasseraufgabe"));
    EXPECT_EQ(q("SELECT COUNT(*) FROM wasserteilarbeit"), q("SELECT COUNT(*) FROM wasseraufgabe"));
  }
}

// "Nein" lets the typed remark go: nothing is stored and the page, opened again, shows the stored
// unit. A new unit stored by "Ja" on leaving is shown again by the menu and updated by "Speichern".
TEST_F(TrwasserPage, NeinLetsTheChangesGoAndJaStoresANewUnitOnce) {
  storedUnit();
  userkeys::activate();
  openStoredUnit();
  ASSERT_TRUE(userkeys::retype(id("#STR_TRWASSER_ANMERKUNGEN"), "verworfen"));
  ASSERT_TRUE(userkeys::clickRow(id(kProgram), 1));
  ASSERT_TRUE(userkeys::clickControl(id("#BUT_TRWASSER_AUF")));
  auto boxes = answering([] { menu(13); }, {2});
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_TRUE(isQuestion(boxes[0]));
  EXPECT_EQ(q("SELECT anm FROM einheit"), (std::vector<std::string>{"alt"}));
  EXPECT_EQ(q("SELECT nr || '|' || bz FROM wasseraufgabe ORDER BY nr"), (std::vector<std::string>{"0|2", "1|7"}));
  menu(14);
  ASSERT_EQ(top(), id("#CON_TRWASSER"));
  EXPECT_EQ(text("#STR_TRWASSER_ANMERKUNGEN"), "alt");
  EXPECT_EQ(column(kProgram, 4), (std::vector<std::string>{"2", "7"}));
  // Unchanged now: leaving asks nothing.
  EXPECT_TRUE(acting([] { menu(13); }).empty());

  // A new unit left for another page: "Ja" stores it once, with its tasks.
  selectRows(kUnits, {});
  ASSERT_EQ(text("#BUT_TRDOKU_BEARBEITEN"), "Neu");
  click("#BUT_TRDOKU_BEARBEITEN");
  ASSERT_EQ(top(), id("#CON_TRWASSER"));
  ASSERT_EQ(trwasserUnitReference(), -1);
  ASSERT_TRUE(userkeys::retype(id("#STR_TRWASSER_EINHEITDAUER"), "45"));
  ASSERT_TRUE(userkeys::retype(id("#STR_TRWASSER_EINGABE"), "BZ5 100m"));
  ASSERT_TRUE(userkeys::key(Qt::Key_Return));
  ASSERT_TRUE(userkeys::retype(id("#STR_TRWASSER_ANMERKUNGEN"), "neu"));
  boxes = answering([] { menu(13); }, {1});
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(q("SELECT id, dauer, anm FROM einheit ORDER BY id"), (std::vector<std::string>{"0|90|alt", "1|45|neu"}));
  EXPECT_EQ(q("SELECT einheit, nr, bz FROM wasseraufgabe ORDER BY einheit, nr"),
            (std::vector<std::string>{"0|0|2", "0|1|7", "1|0|5"}));
  // The menu shows the unit stored; its next save updates it.
  menu(14);
  EXPECT_EQ(trwasserUnitReference(), 1);
  EXPECT_EQ(text("#STR_TRWASSER_ANMERKUNGEN"), "neu");
  ASSERT_TRUE(userkeys::retype(id("#STR_TRWASSER_ANMERKUNGEN"), "neu 2"));
  EXPECT_TRUE(acting([] { click("#BUT_TRWASSER_SPEICHERN"); }).empty());
  EXPECT_NE(top(), id("#CON_TRWASSER"));
  EXPECT_EQ(q("SELECT id, dauer, anm FROM einheit ORDER BY id"), (std::vector<std::string>{"0|90|alt", "1|45|neu 2"}));
  EXPECT_EQ(q("SELECT einheit, nr, bz FROM wasseraufgabe ORDER BY einheit, nr"),
            (std::vector<std::string>{"0|0|2", "0|1|7", "1|0|5"}));
}

// The close button with changes asks: "Ja" stores once and closes, asking nothing more; "Ja" with a
// save refused keeps the page with everything typed; "Nein" closes and drops the provisional ticks.
TEST_F(TrwasserPage, ClosedWithChangesAsksBeforeTheyGo) {
  userkeys::activate();
  menu(14);
  ASSERT_TRUE(userkeys::retype(id("#STR_TRWASSER_EINHEITDAUER"), "60"));
  ASSERT_TRUE(userkeys::retype(id("#STR_TRWASSER_EINGABE"), "BZ2 4x100m"));
  ASSERT_TRUE(userkeys::key(Qt::Key_Return));
  ASSERT_TRUE(userkeys::retype(id("#STR_TRWASSER_ANMERKUNGEN"), "zu"));
  ASSERT_TRUE(userkeys::clickTick(id(kAttendance), 1));
  auto boxes = answering([] { closePage(); }, {1, 1});  // a second box would be answered too
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_TRUE(isQuestion(boxes[0]));
  EXPECT_NE(top(), id("#CON_TRWASSER"));
  EXPECT_EQ(trwasserUnitReference(), -1);
  EXPECT_EQ(q("SELECT id, dauer, anm FROM einheit"), (std::vector<std::string>{"0|60|zu"}));
  EXPECT_EQ(q("SELECT einheit, nr, bz FROM wasseraufgabe"), (std::vector<std::string>{"0|0|2"}));
  EXPECT_EQ(q("SELECT einheit, adresse FROM anwesenheit"), (std::vector<std::string>{"0|14"}));

  // No duration: "Ja" shows why and the page stays with what was typed.
  menu(14);
  ASSERT_EQ(text("#STR_TRWASSER_EINHEITDAUER"), "");
  ASSERT_TRUE(userkeys::retype(id("#STR_TRWASSER_EINGABE"), "BZ7 2x50m"));
  ASSERT_TRUE(userkeys::key(Qt::Key_Return));
  ASSERT_TRUE(userkeys::retype(id("#STR_TRWASSER_ANMERKUNGEN"), "ohne Dauer"));
  ASSERT_TRUE(userkeys::clickTick(id(kAttendance), 1));
  choose("#COM_TRWASSER_TG", 1);  // the tick of Fink is stored provisionally
  ASSERT_EQ(q("SELECT einheit, adresse FROM anwesenheit ORDER BY id"), (std::vector<std::string>{"0|14", "-1|14"}));
  boxes = answering([] { closePage(); }, {1, 1});
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_TRUE(isQuestion(boxes[0]));
  EXPECT_EQ(boxes[1].heading, "Es ist keine Dauer f\xC3\xBCr die Einheit angegeben.");
  EXPECT_EQ(top(), id("#CON_TRWASSER"));
  EXPECT_EQ(text("#STR_TRWASSER_ANMERKUNGEN"), "ohne Dauer");
  EXPECT_EQ(column(kProgram, 4), (std::vector<std::string>{"7"}));
  EXPECT_EQ(text("#COM_TRWASSER_TG"), "Leistung");
  EXPECT_EQ(q("SELECT id FROM einheit"), (std::vector<std::string>{"0"}));

  // "Nein": closed, nothing stored, the provisional tick gone.
  boxes = answering([] { closePage(); }, {2, 1});
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_TRUE(isQuestion(boxes[0]));
  EXPECT_NE(top(), id("#CON_TRWASSER"));
  EXPECT_EQ(q("SELECT id FROM einheit"), (std::vector<std::string>{"0"}));
  EXPECT_EQ(q("SELECT einheit, adresse FROM anwesenheit"), (std::vector<std::string>{"0|14"}));
  menu(14);
  EXPECT_EQ(text("#STR_TRWASSER_ANMERKUNGEN"), "");
  EXPECT_EQ(rt::guiCountItems(id(kProgram)), 0);
}

// A save refused as the page is left (by the menu or the title bar's arrow) keeps the user on the
// page with what was typed, to correct it there; "Nein" then lets it go.
TEST_F(TrwasserPage, ChangesWhoseSaveIsRefusedOnLeavingStayOnThePage) {
  storedUnit();
  userkeys::activate();
  menu(14);
  ASSERT_TRUE(userkeys::retype(id("#STR_TRWASSER_EINGABE"), "BZ4 300m"));
  ASSERT_TRUE(userkeys::key(Qt::Key_Return));
  ASSERT_TRUE(userkeys::retype(id("#STR_TRWASSER_ANMERKUNGEN"), "behalten"));
  for (const char* way : {"menu", "arrow"}) {
    SCOPED_TRACE(way);
    auto boxes = std::string(way) == "menu" ? answering([] { menu(13); }, {1, 1}) : answering([] { closePage(); }, {1, 1});
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_TRUE(isQuestion(boxes[0]));
    EXPECT_EQ(boxes[1].heading, "Es ist keine Dauer f\xC3\xBCr die Einheit angegeben.");
    EXPECT_EQ(top(), id("#CON_TRWASSER"));
    EXPECT_EQ(trwasserUnitReference(), -1);
    EXPECT_EQ(text("#STR_TRWASSER_ANMERKUNGEN"), "behalten");
    EXPECT_EQ(column(kProgram, 4), (std::vector<std::string>{"4"}));
  }
  EXPECT_EQ(q("SELECT id FROM einheit ORDER BY id"), (std::vector<std::string>{"0"}));
  // Stored at last with a duration.
  ASSERT_TRUE(userkeys::retype(id("#STR_TRWASSER_EINHEITDAUER"), "30"));
  EXPECT_TRUE(acting([] { click("#BUT_TRWASSER_SPEICHERN"); }).empty());
  EXPECT_EQ(q("SELECT id, dauer, anm FROM einheit ORDER BY id"),
            (std::vector<std::string>{"0|90|alt", "1|30|behalten"}));
  // Changes of a new unit refused, then "Nein": the documentation is shown, nothing stored, and the
  // next new unit starts empty.
  menu(14);
  ASSERT_EQ(trwasserUnitReference(), -1);
  ASSERT_TRUE(userkeys::retype(id("#STR_TRWASSER_ANMERKUNGEN"), "weg"));
  auto boxes = answering([] { menu(13); }, {1, 1});
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(top(), id("#CON_TRWASSER"));
  boxes = answering([] { menu(13); }, {2});
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(top(), id("#CON_TRDOKU"));
  EXPECT_EQ(q("SELECT id, dauer, anm FROM einheit ORDER BY id"),
            (std::vector<std::string>{"0|90|alt", "1|30|behalten"}));
  menu(14);
  EXPECT_EQ(text("#STR_TRWASSER_ANMERKUNGEN"), "");
}

// Opening a unit, looking at it (a task chosen, another group, a header click) and leaving it asks
// nothing, by another page or by the close button.
TEST_F(TrwasserPage, AUnitOpenedAndLeftUnchangedAsksNothing) {
  storedUnit();
  userkeys::activate();
  openStoredUnit();
  ASSERT_TRUE(userkeys::clickRow(id(kProgram), 1));
  ASSERT_TRUE(userkeys::clickHeader(id(kProgram), 1));
  choose("#COM_TRWASSER_TG", 1);
  ASSERT_TRUE(userkeys::clickHeader(id(kAttendance), 0));
  EXPECT_TRUE(acting([] { menu(13); }).empty());
  EXPECT_EQ(top(), id("#CON_TRDOKU"));
  openStoredUnit();
  EXPECT_TRUE(acting([] { closePage(); }).empty());
  EXPECT_NE(top(), id("#CON_TRWASSER"));
  EXPECT_EQ(q("SELECT id, datum, dauer, anm FROM einheit"), (std::vector<std::string>{"0|20240512|90|alt"}));
  EXPECT_EQ(q("SELECT COUNT(*) FROM wasseraufgabe"), (std::vector<std::string>{"2"}));
}

// "Speichern" takes a task still waiting in the input line into the stored program; a line that
// cannot be read refuses the save, says why and keeps the page with the line as typed.
TEST_F(TrwasserPage, SpeichernTakesTheTaskLeftInTheLine) {
  userkeys::activate();
  menu(14);
  ASSERT_TRUE(userkeys::retype(id("#STR_TRWASSER_EINHEITDAUER"), "30"));
  ASSERT_TRUE(userkeys::retype(id("#STR_TRWASSER_EINGABE"), "BZ2 4x100m"));
  ASSERT_TRUE(userkeys::key(Qt::Key_Return));
  ASSERT_TRUE(userkeys::retype(id("#STR_TRWASSER_EINGABE"), "kein Auftrag"));
  const auto refused = answering([] { userkeys::clickControl(id("#BUT_TRWASSER_SPEICHERN")); }, {1});
  ASSERT_EQ(refused.size(), 1u);
  EXPECT_TRUE(q("SELECT id FROM einheit").empty());
  EXPECT_EQ(top(), id("#CON_TRWASSER"));
  EXPECT_EQ(text("#STR_TRWASSER_EINGABE"), "kein Auftrag");
  EXPECT_EQ(rt::guiCountItems(id(kProgram)), 1);

  ASSERT_TRUE(userkeys::retype(id("#STR_TRWASSER_EINGABE"), "BZ7 2x50m"));
  EXPECT_TRUE(acting([] { userkeys::clickControl(id("#BUT_TRWASSER_SPEICHERN")); }).empty());
  EXPECT_NE(top(), id("#CON_TRWASSER"));
  EXPECT_EQ(q("SELECT nr || '|' || bz || '|' || wiederholung FROM wasseraufgabe ORDER BY nr"),
            (std::vector<std::string>{"0|2|4", "1|7|2"}));
}

// The unit's duration in minutes: under a day; more is refused at "Speichern" and nothing is stored.
TEST_F(TrwasserPage, ADurationOfADayOrMoreIsRefused) {
  const struct {
    const char* typed;
    const char* stored;  // the unit's dauer; nullptr: refused
  } cases[] = {{"1439", "1439"}, {"0", "0"}, {"1440", nullptr}, {"1234567890123456", nullptr}};
  userkeys::activate();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    club({"DELETE FROM einheit", "DELETE FROM wasseraufgabe", "DELETE FROM wasserteilarbeit", "DELETE FROM anwesenheit"});
    menu(14);
    ASSERT_TRUE(userkeys::retype(id("#STR_TRWASSER_EINHEITDAUER"), c.typed));
    ASSERT_TRUE(userkeys::retype(id("#STR_TRWASSER_EINGABE"), "BZ1 400m Lg"));
    ASSERT_TRUE(userkeys::key(Qt::Key_Return));
    const auto boxes = answering([] { userkeys::clickControl(id("#BUT_TRWASSER_SPEICHERN")); }, {1});
    if (c.stored) {
      EXPECT_TRUE(boxes.empty());
      EXPECT_EQ(q("SELECT dauer FROM einheit"), (std::vector<std::string>{c.stored}));
      continue;
    }
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].heading + boxes[0].list, std::string("Der Wert „") + c.typed +
                                                    "“ für „Dauer (min)“ wird nicht übernommen: erlaubt ist eine "
                                                    "ganze Zahl von 0 bis 1439.");
    EXPECT_TRUE(q("SELECT dauer FROM einheit").empty());
    EXPECT_EQ(top(), id("#CON_TRWASSER"));
    EXPECT_EQ(text("#STR_TRWASSER_EINHEITDAUER"), c.typed);
    // Let go, for the next case.
    answering([] { closePage(); }, {2});
  }
}

}  // namespace
