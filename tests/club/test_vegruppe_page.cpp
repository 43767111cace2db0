// Training groups page offscreen with a fixed today: a new group, members and candidates with the
// two arrows, the birth-year range, weekdays, coach assignments and deleting the group; the lists
// under a user's hands.
#include <algorithm>
#include <functional>

#include "../common/number_fields.h"
#include "../ui/user_keys.h"
#include "club/vegruppe_page.h"
#include "ui/uiTypeAhead.h"
#include "ui/ui.h"
#include "verein_page_test.h"

namespace {

class VegruppePage : public VereinPageTest {
 protected:
  std::vector<const char*> pageModules() const override { return {"vegruppe"}; }
  void SetUp() override {
    VereinPageTest::SetUp();
    clubs();  // Anna: athlete 0, active, 2010; Ben: athlete 1, inactive, 2009; Carl: coach 0
    club({"INSERT INTO adresse (id, name, vorname, geburtstag, geschlecht) VALUES (9, 'Berg', 'Dora', 20120202, 0)",
          "INSERT INTO sportler (id, adresse, gruppe, attest, jahreslizenz, hs, ns, aktiv) "
          "VALUES (2, 9, -1, -1, -1, 0, 0, 1)"});
  }
  static std::int64_t data(const std::string& list, int row) { return rt::guiGetItemData(id(list), row); }
  static void tickDay(int row, bool on) { rt::guiSetItemState(id("#LII_VEGRUPPE_TAGE"), row, on ? rt::kGuiItemChecked : 0); }
  static void newGroup(const std::string& name) {
    choose("#COM_VEGRUPPE_AUSWAHL", 0);
    type("#STR_VEGRUPPE_GRUPPENAME", name);
    click("#BUT_VEGRUPPE_SPEICHERN");
  }
  static void assign(std::int64_t von, std::int64_t bis) {
    rt::guiSetState(id("#COM_VEGRUPPE_TRAINER"), 0);
    uiDateSet(id("#DAT_VEGRUPPE_TRAINERVON"), von);
    uiDateSet(id("#DAT_VEGRUPPE_TRAINERBIS"), bis);
    click("#BUT_VEGRUPPE_TRAINERSPEICHERN");
  }
};

TEST_F(VegruppePage, NewGroupMembersAndBirthYears) {
  menu(22);
  EXPECT_EQ(items("#COM_VEGRUPPE_AUSWAHL"), (std::vector<std::string>{"< neue Gruppe anlegen >"}));
  EXPECT_EQ(items("#LII_VEGRUPPE_TAGE"), (std::vector<std::string>{"Montag", "Dienstag", "Mittwoch", "Donnerstag",
                                                                    "Freitag", "Sonnabend", "Sonntag"}));
  for (const char* off : {"#BUT_VEGRUPPE_LOESCHEN", "#BUT_VEGRUPPE_GRUPPEJGCALC", "#LII_VEGRUPPE_TAGE",
                          "#COM_VEGRUPPE_HINZU", "#BIM_VEGRUPPE_HINZU", "#BUT_VEGRUPPE_TRAINERSPEICHERN"})
    EXPECT_FALSE(enabled(off)) << off;
  EXPECT_TRUE(enabled("#BUT_VEGRUPPE_SPEICHERN"));

  newGroup("Gruppe A");
  EXPECT_EQ(items("#COM_VEGRUPPE_AUSWAHL"), (std::vector<std::string>{"< neue Gruppe anlegen >", "Gruppe A"}));
  EXPECT_EQ(state("#COM_VEGRUPPE_AUSWAHL"), 0);
  EXPECT_EQ(text("#STR_VEGRUPPE_GRUPPENAME"), "");
  EXPECT_EQ(q("SELECT id, name FROM gruppe"), (std::vector<std::string>{"0|Gruppe A"}));
  EXPECT_EQ(q("SELECT mo, di, mi, do, fr, sa, so FROM gruppentage WHERE gruppe = 0"),
            (std::vector<std::string>{"0|0|0|0|0|0|0"}));

  choose("#COM_VEGRUPPE_AUSWAHL", 1);
  EXPECT_EQ(text("#STR_VEGRUPPE_GRUPPENAME"), "Gruppe A");
  EXPECT_TRUE(enabled("#BUT_VEGRUPPE_LOESCHEN"));
  EXPECT_EQ(text("#TXT_VEGRUPPE_MITGLANZAHL"), "Anzahl: 0");
  EXPECT_EQ(column("#LII_VEGRUPPE_HINZU", 0), (std::vector<std::string>{"Berg, Dora", "Meier, Anna"}));
  EXPECT_EQ(column("#LII_VEGRUPPE_HINZU", 1), (std::vector<std::string>{"2012", "2010"}));
  EXPECT_FALSE(enabled("#BIM_VEGRUPPE_HINZU"));
  selectRows("#LII_VEGRUPPE_HINZU", {0, 1});
  EXPECT_TRUE(enabled("#BIM_VEGRUPPE_HINZU"));
  click("#BIM_VEGRUPPE_HINZU");
  EXPECT_EQ(text("#TXT_VEGRUPPE_MITGLANZAHL"), "Anzahl: 2");
  EXPECT_EQ(column("#LII_VEGRUPPE_MITGLIEDER", 0), (std::vector<std::string>{"Berg, Dora", "Meier, Anna"}));
  // Members stay in the candidate list, grey and not to be added again.
  ASSERT_EQ(rt::guiCountItems(id("#LII_VEGRUPPE_HINZU")), 2);
  for (int row : {0, 1}) {
    EXPECT_EQ(data("#LII_VEGRUPPE_HINZU", row), -1);
    EXPECT_EQ(rt::guiGetItemColor(id("#LII_VEGRUPPE_HINZU"), row, rt::kGuiColorFront), rt::guiRgb(120, 120, 120));
  }
  selectRows("#LII_VEGRUPPE_HINZU", {1});
  EXPECT_FALSE(enabled("#BIM_VEGRUPPE_HINZU"));
  click("#BIM_VEGRUPPE_HINZU");  // grey rows are skipped: nothing happens
  EXPECT_EQ(text("#TXT_VEGRUPPE_MITGLANZAHL"), "Anzahl: 2");

  click("#BUT_VEGRUPPE_GRUPPEJGCALC");
  EXPECT_EQ(text("#STR_VEGRUPPE_GRUPPEJGVON"), "2010");
  EXPECT_EQ(text("#STR_VEGRUPPE_GRUPPEJGBIS"), "2012");

  // From the inactive athletes: added and active.
  choose("#COM_VEGRUPPE_HINZU", 1);
  EXPECT_EQ(column("#LII_VEGRUPPE_HINZU", 0), (std::vector<std::string>{"Albers, Ben"}));
  selectRows("#LII_VEGRUPPE_HINZU", {0});
  click("#BIM_VEGRUPPE_HINZU");
  EXPECT_EQ(q("SELECT gruppe, aktiv FROM sportler WHERE id = 1"), (std::vector<std::string>{"0|1"}));
  EXPECT_EQ(text("#TXT_VEGRUPPE_MITGLANZAHL"), "Anzahl: 3");
  EXPECT_TRUE(column("#LII_VEGRUPPE_HINZU", 0).empty());

  // Removing while the source shows the inactive athletes: no group, inactive.
  selectRows("#LII_VEGRUPPE_MITGLIEDER", {0});  // Albers
  EXPECT_TRUE(enabled("#BIM_VEGRUPPE_ENTF"));
  click("#BIM_VEGRUPPE_ENTF");
  EXPECT_EQ(q("SELECT gruppe, aktiv FROM sportler WHERE id = 1"), (std::vector<std::string>{"-1|0"}));
  EXPECT_EQ(column("#LII_VEGRUPPE_HINZU", 0), (std::vector<std::string>{"Albers, Ben"}));

  // Weekdays are saved with the group; the page then returns to a new group.
  tickDay(0, true);
  tickDay(5, true);
  click("#BUT_VEGRUPPE_SPEICHERN");
  EXPECT_EQ(q("SELECT mo, di, mi, do, fr, sa, so FROM gruppentage WHERE gruppe = 0"),
            (std::vector<std::string>{"1|0|0|0|0|1|0"}));
  EXPECT_EQ(q("SELECT jgvon, jgbis FROM gruppe"), (std::vector<std::string>{"2010|2012"}));
  EXPECT_EQ(state("#COM_VEGRUPPE_AUSWAHL"), 0);
  choose("#COM_VEGRUPPE_AUSWAHL", 1);
  EXPECT_EQ(rt::guiGetItemState(id("#LII_VEGRUPPE_TAGE"), 5) & rt::kGuiItemChecked, rt::kGuiItemChecked);
  EXPECT_EQ(rt::guiGetItemState(id("#LII_VEGRUPPE_TAGE"), 1) & rt::kGuiItemChecked, 0u);
}

TEST_F(VegruppePage, CoachAssignmentsAndDeletingTheGroup) {
  menu(22);
  newGroup("Gruppe A");
  choose("#COM_VEGRUPPE_AUSWAHL", 1);
  EXPECT_EQ(items("#COM_VEGRUPPE_TRAINER"), (std::vector<std::string>{"Zander, Carl"}));
  EXPECT_EQ(text("#BUT_VEGRUPPE_TRAINERSPEICHERN"), "neuen Trainer anlegen");
  EXPECT_TRUE(enabled("#BUT_VEGRUPPE_TRAINERSPEICHERN"));
  EXPECT_FALSE(enabled("#BUT_VEGRUPPE_TRAINERLOESCHEN"));

  // Without a chosen coach nothing is saved, and the page says so.
  rt::guiSetState(id("#COM_VEGRUPPE_TRAINER"), -1);
  const auto refused = answering([] { click("#BUT_VEGRUPPE_TRAINERSPEICHERN"); }, {1});
  ASSERT_EQ(refused.size(), 1u);
  EXPECT_NE(refused[0].heading.find("Es ist kein Trainer gewählt."), std::string::npos) << refused[0].heading;
  EXPECT_TRUE(q("SELECT id FROM trainerfuergruppe").empty());

  assign(20240101, 99991231);
  assign(20230101, 20231231);
  assign(20250101, 0);  // end unticked
  EXPECT_EQ(q("SELECT von, bis FROM trainerfuergruppe ORDER BY id"),
            (std::vector<std::string>{"20240101|99991231", "20230101|20231231", "20250101|0"}));
  EXPECT_EQ(column("#LII_VEGRUPPE_TRAINER", 1),
            (std::vector<std::string>{"seit 01.01.2025", "01.01.2023 - 31.12.2023", "seit 01.01.2024"}));

  // Editing the selected assignment: its fields, then coach and period replaced.
  selectRows("#LII_VEGRUPPE_TRAINER", {1});
  EXPECT_EQ(text("#BUT_VEGRUPPE_TRAINERSPEICHERN"), "Änderungen speichern");
  EXPECT_TRUE(enabled("#BUT_VEGRUPPE_TRAINERLOESCHEN"));
  EXPECT_EQ(state("#COM_VEGRUPPE_TRAINER"), 0);
  EXPECT_EQ(uiDateGet(id("#DAT_VEGRUPPE_TRAINERVON")), 20230101);
  EXPECT_EQ(uiDateGet(id("#DAT_VEGRUPPE_TRAINERBIS")), 20231231);
  uiDateSet(id("#DAT_VEGRUPPE_TRAINERBIS"), 20241231);
  click("#BUT_VEGRUPPE_TRAINERSPEICHERN");
  EXPECT_EQ(q("SELECT gruppe, von, bis FROM trainerfuergruppe WHERE id = 1"),
            (std::vector<std::string>{"0|20230101|20241231"}));
  // An open assignment shows an unticked end; one stored with 99991231 shows that day.
  selectRows("#LII_VEGRUPPE_TRAINER", {2});
  EXPECT_EQ(uiDateGet(id("#DAT_VEGRUPPE_TRAINERBIS")), 99991231);
  selectRows("#LII_VEGRUPPE_TRAINER", {0});
  EXPECT_EQ(uiDateGet(id("#DAT_VEGRUPPE_TRAINERBIS")), 0);
  EXPECT_EQ(uiDateGet(id("#DAT_VEGRUPPE_TRAINERVON")), 20250101);

  selectRows("#LII_VEGRUPPE_TRAINER", {0, 1});
  answering([] { click("#BUT_VEGRUPPE_TRAINERLOESCHEN"); }, {1});
  EXPECT_EQ(q("SELECT von FROM trainerfuergruppe"), (std::vector<std::string>{"20240101"}));

  // Deleting asks; "Nein" keeps everything.
  club({"UPDATE sportler SET gruppe = 0"});
  auto boxes = answering([] { click("#BUT_VEGRUPPE_LOESCHEN"); }, {2});
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE((boxes[0].heading + boxes[0].list)
                .find("Soll die gewählte Gruppe wirklich gelöscht werden? Es werden auch alle verknüpften Daten "
                      "gelöscht."),
            std::string::npos);
  EXPECT_EQ(boxes[0].labels, (std::vector<std::string>{"Ja", "Nein"}));
  EXPECT_EQ(q("SELECT COUNT(*) FROM gruppe"), (std::vector<std::string>{"1"}));

  choose("#COM_VEGRUPPE_AUSWAHL", 1);
  boxes = answering([] { click("#BUT_VEGRUPPE_LOESCHEN"); }, {1});
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(q("SELECT COUNT(*) FROM gruppe"), (std::vector<std::string>{"0"}));
  EXPECT_EQ(q("SELECT DISTINCT gruppe FROM sportler"), (std::vector<std::string>{"-1"}));
  EXPECT_EQ(q("SELECT COUNT(*) FROM sportler"), (std::vector<std::string>{"3"}));
  EXPECT_EQ(q("SELECT COUNT(*) FROM trainerfuergruppe"), (std::vector<std::string>{"0"}));
  EXPECT_EQ(q("SELECT COUNT(*) FROM gruppentage"), (std::vector<std::string>{"0"}));
  EXPECT_EQ(items("#COM_VEGRUPPE_AUSWAHL"), (std::vector<std::string>{"< neue Gruppe anlegen >"}));

  // With "< neue Gruppe anlegen >" the delete button asks nothing.
  boxes = answering([] { click("#BUT_VEGRUPPE_LOESCHEN"); }, {});
  EXPECT_TRUE(boxes.empty());
}

// An assignment of a coach no longer active shows that coach, by name, and a new end saved alone
// keeps the coach; the next assignment and a new one do not offer him.
TEST_F(VegruppePage, AnInactiveCoachOfAnAssignmentIsShownAndKept) {
  club({"INSERT INTO gruppe (id, name, jgvon, jgbis) VALUES (0, 'Gruppe A', 0, 0)",
        "INSERT INTO adresse (id, name, vorname, geburtstag, geschlecht) VALUES (8, 'Alt', 'Otto', 19600101, 1)",
        "INSERT INTO trainer (id, adresse, gehalt, verein, lizenz, aktiv) VALUES (1, 8, 0, 0, -1, 0)",
        "INSERT INTO trainerfuergruppe (id, gruppe, trainer, von, bis) VALUES (0, 0, 1, 20200101, 0),"
        " (1, 0, 0, 20210101, 0)"});
  menu(22);
  choose("#COM_VEGRUPPE_AUSWAHL", 1);
  ASSERT_EQ(column("#LII_VEGRUPPE_TRAINER", 0), (std::vector<std::string>{"Alt, Otto", "Zander, Carl"}));
  auto coach = [] {
    const long long at = state("#COM_VEGRUPPE_TRAINER");
    return at < 0 ? std::string("-") : items("#COM_VEGRUPPE_TRAINER")[static_cast<std::size_t>(at)];
  };
  selectRows("#LII_VEGRUPPE_TRAINER", {0});
  EXPECT_EQ(coach(), "Alt, Otto");
  uiDateSet(id("#DAT_VEGRUPPE_TRAINERBIS"), 20241231);
  click("#BUT_VEGRUPPE_TRAINERSPEICHERN");
  EXPECT_EQ(q("SELECT trainer, von, bis FROM trainerfuergruppe WHERE id = 0"),
            (std::vector<std::string>{"1|20200101|20241231"}));
  const std::vector<std::string> names = column("#LII_VEGRUPPE_TRAINER", 0);
  selectRows("#LII_VEGRUPPE_TRAINER",
             {static_cast<int>(std::find(names.begin(), names.end(), "Zander, Carl") - names.begin())});
  EXPECT_EQ(coach(), "Zander, Carl");
  EXPECT_EQ(items("#COM_VEGRUPPE_TRAINER"), (std::vector<std::string>{"Zander, Carl"}));
}

// Clicks on rows and ticks, Ctrl+clicks, keys typed into the lists (their type-ahead filter), Space,
// clicks on the arrows and on "Änderungen speichern": who is in the group, and its weekdays, after
// each script. An arrow moves only the selected athletes the user sees.
TEST_F(VegruppePage, UnderTheKeysOnlyWhatIsShownMoves) {
  club({"INSERT INTO adresse (id, name, vorname, geburtstag, geschlecht) VALUES (10, 'Ernst', 'Emil', 20110101, 1), "
        "(11, 'Fuchs', 'Frida', 20110202, 0)",
        "INSERT INTO sportler (id, adresse, gruppe, attest, jahreslizenz, hs, ns, aktiv) VALUES "
        "(3, 10, 0, -1, -1, 0, 0, 1), (4, 11, -1, -1, -1, 0, 0, 1)",
        "INSERT INTO gruppe (id, name, jgvon, jgbis) VALUES (0, 'Gruppe A', 2010, 2012)",
        "INSERT INTO gruppentage (id, gruppe, mo, di, mi, do, fr, sa, so) VALUES (0, 0, 0, 0, 0, 0, 0, 0, 0)"});
  menu(22);
  userkeys::activate();
  auto row = [](const char* list, const char* name, Qt::KeyboardModifiers modifiers = {}) {
    ASSERT_TRUE(userkeys::clickRow(id(list), rowOf(list, name), modifiers)) << name;
  };
  auto keys = [](const std::string& text) { ASSERT_TRUE(userkeys::type(text)); };
  auto button = [](const char* name) { ASSERT_TRUE(userkeys::clickControl(id(name))); };
  const struct {
    const char* what;
    std::function<void()> keys;
    std::vector<std::string> members;  // athlete:group
    const char* days;
  } scripts[] = {
      {"Monday ticked, the days filtered by D, Thursday ticked, Space, saved",
       [&] {
         ASSERT_TRUE(userkeys::clickTick(id("#LII_VEGRUPPE_TAGE"), 0));
         keys("D");  // Dienstag, Donnerstag, Sonnabend
         ASSERT_TRUE(userkeys::clickTick(id("#LII_VEGRUPPE_TAGE"), 3));
         ASSERT_TRUE(userkeys::key(Qt::Key_Space));  // ends the filter, ticks nothing
         button("#BUT_VEGRUPPE_SPEICHERN");
       },
       {"0:-1", "1:-1", "2:0", "3:0", "4:-1"}, "1|0|0|1|0|0|0"},
      {"both members selected, the list filtered to Emil: the arrow takes only Emil out",
       [&] {
         row("#LII_VEGRUPPE_MITGLIEDER", "Berg, Dora");
         row("#LII_VEGRUPPE_MITGLIEDER", "Ernst, Emil", Qt::ControlModifier);
         keys("ERN");
         button("#BIM_VEGRUPPE_ENTF");
       },
       {"0:-1", "1:-1", "2:0", "3:-1", "4:-1"}, "0|0|0|0|0|0|0"},
      {"two candidates selected, the list filtered to Frida: the arrow adds only Frida",
       [&] {
         row("#LII_VEGRUPPE_HINZU", "Fuchs, Frida");
         row("#LII_VEGRUPPE_HINZU", "Meier, Anna", Qt::ControlModifier);
         keys("FU");
         button("#BIM_VEGRUPPE_HINZU");
       },
       {"0:-1", "1:-1", "2:0", "3:0", "4:0"}, "0|0|0|0|0|0|0"},
  };
  for (const auto& s : scripts) {
    SCOPED_TRACE(s.what);
    club({"UPDATE sportler SET gruppe = CASE WHEN id IN (2, 3) THEN 0 ELSE -1 END",
          "UPDATE gruppentage SET mo = 0, di = 0, mi = 0, do = 0, fr = 0, sa = 0, so = 0"});
    choose("#COM_VEGRUPPE_AUSWAHL", 0);
    choose("#COM_VEGRUPPE_AUSWAHL", 1);
    s.keys();
    EXPECT_EQ(q("SELECT id || ':' || gruppe FROM sportler ORDER BY id"), s.members);
    EXPECT_EQ(q("SELECT mo, di, mi, do, fr, sa, so FROM gruppentage WHERE gruppe = 0"), std::vector<std::string>{s.days});
    uiTypeAheadList(0, 0, 1);
  }
}

// Header clicks on the weekday list, ticks clicked where the sort shows the days, "Änderungen
// speichern": each tick is stored under its own weekday, and the group shown again ticks the same days.
TEST_F(VegruppePage, SortedWeekdaysStoreTheDaysTicked) {
  club({"INSERT INTO gruppe (id, name, jgvon, jgbis) VALUES (0, 'Gruppe A', 2010, 2012)",
        "INSERT INTO gruppentage (id, gruppe, mo, di, mi, do, fr, sa, so) VALUES (0, 0, 0, 0, 0, 0, 0, 0, 0)"});
  menu(22);
  userkeys::activate();
  constexpr const char* kDays = "#LII_VEGRUPPE_TAGE";
  auto sortByName = [] { ASSERT_TRUE(userkeys::clickHeader(id(kDays), 0)); };
  auto tickDayNamed = [](const char* day) { ASSERT_TRUE(userkeys::clickTick(id(kDays), rowOf(kDays, day))) << day; };
  const struct {
    const char* what;
    const char* stored;  // the days set before
    std::function<void()> keys;
    const char* days;  // after
    std::vector<std::string> shown;
  } scripts[] = {
      {"Wednesday stored, the list sorted by name, Monday ticked", "mi = 1",
       [&] {
         sortByName();
         tickDayNamed("Montag");
       },
       "1|0|1|0|0|0|0", {"Montag", "Mittwoch"}},
      {"Tuesday and Sunday stored, two header clicks, Sunday unticked and Saturday ticked", "di = 1, so = 1",
       [&] {
         sortByName();
         sortByName();
         tickDayNamed("Sonntag");
         tickDayNamed("Sonnabend");
       },
       "0|1|0|0|0|1|0", {"Dienstag", "Sonnabend"}},
      {"nothing stored, the list sorted, Friday ticked", "mo = 0",
       [&] {
         sortByName();
         tickDayNamed("Freitag");
       },
       "0|0|0|0|1|0|0", {"Freitag"}},
  };
  for (const auto& s : scripts) {
    SCOPED_TRACE(s.what);
    club({"UPDATE gruppentage SET mo = 0, di = 0, mi = 0, do = 0, fr = 0, sa = 0, so = 0",
          std::string("UPDATE gruppentage SET ") + s.stored});
    choose("#COM_VEGRUPPE_AUSWAHL", 0);
    choose("#COM_VEGRUPPE_AUSWAHL", 1);
    s.keys();
    ASSERT_TRUE(userkeys::clickControl(id("#BUT_VEGRUPPE_SPEICHERN")));
    EXPECT_EQ(q("SELECT mo, di, mi, do, fr, sa, so FROM gruppentage WHERE gruppe = 0"), std::vector<std::string>{s.days});
    choose("#COM_VEGRUPPE_AUSWAHL", 0);
    choose("#COM_VEGRUPPE_AUSWAHL", 1);
    std::vector<std::string> shown;
    for (int row = 0; row < rt::guiCountItems(id(kDays)); ++row)
      if (rt::guiGetItemState(id(kDays), row) & rt::kGuiItemChecked)
        shown.push_back(rt::guiGetItemText(id(kDays), row, 0));
    std::vector<std::string> expected = s.shown;
    std::sort(shown.begin(), shown.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(shown, expected);
  }
}

// Both birth-year fields take a year from 1900 to 2100, or nothing; the rest is refused with a word
// naming the field, and the stored group keeps its years.
TEST_F(VegruppePage, BirthYearsInRangeOnly) {
  menu(22);
  newGroup("Gruppe A");
  // The youngest year open: every year of the rule makes a range with it.
  club({"UPDATE gruppe SET jgvon = 2008, jgbis = 0"});
  struct Field {
    const char* gadget;
    const char* label;
    const char* column;
  } fields[] = {{"#STR_VEGRUPPE_GRUPPEJGVON", "ältester Jahrgang", "jgvon"},
                {"#STR_VEGRUPPE_GRUPPEJGBIS", "jüngster Jahrgang", "jgbis"}};
  for (const Field& f : fields)
    for (const numfields::Case& c : numfields::yearCases()) {
      const std::vector<std::string> before = q(std::string("SELECT ") + f.column + " FROM gruppe");
      choose("#COM_VEGRUPPE_AUSWAHL", 1);
      type(f.gadget, c.set ? c.typed : "");
      if (!c.set) {
        EXPECT_TRUE(keys(f.gadget, c.typed).empty());
      }
      EXPECT_EQ(text(f.gadget), c.typed);
      const std::vector<uitest::BoxInfo> boxes =
          press("#BUT_VEGRUPPE_SPEICHERN", c.taken ? std::vector<int>{} : std::vector<int>{1});
      const std::vector<std::string> after = q(std::string("SELECT ") + f.column + " FROM gruppe");
      if (c.taken) {
        EXPECT_EQ(after, (std::vector<std::string>{c.stored})) << f.label << " " << c.typed;
        continue;
      }
      EXPECT_EQ(after, before) << f.label << " " << c.typed;
      ASSERT_EQ(boxes.size(), 1u) << f.label << " " << c.typed;
      const std::string said = boxes[0].heading + boxes[0].list;
      EXPECT_NE(said.find(std::string("„") + f.label + "“"), std::string::npos) << said;
      EXPECT_NE(said.find("von 1900 bis 2100"), std::string::npos) << said;
      // The refused year stays in its field; the user puts the stored one back.
      EXPECT_EQ(text(f.gadget), c.typed);
      type(f.gadget, before[0] == "0" ? "" : before[0]);
    }
  EXPECT_EQ(q("SELECT COUNT(*) FROM gruppe"), (std::vector<std::string>{"1"}));
}

}  // namespace

namespace {

// A group's training days ticked and left for another group or another page: asked; "Ja" stores
// them for the group they were ticked for.
TEST_F(VegruppePage, ChangedTrainingDaysLeftForAnotherGroupAskBeforeTheyGo) {
  menu(22);
  newGroup("Gruppe A");
  newGroup("Gruppe B");
  choose("#COM_VEGRUPPE_AUSWAHL", 1);
  ASSERT_EQ(text("#STR_VEGRUPPE_GRUPPENAME"), "Gruppe A");
  userkeys::activate();
  ASSERT_TRUE(userkeys::clickTick(id("#LII_VEGRUPPE_TAGE"), 2));  // Mittwoch
  auto boxes = answering([] { choose("#COM_VEGRUPPE_AUSWAHL", 2); }, {1});
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE((boxes[0].heading + boxes[0].list).find("Sollen sie jetzt gespeichert werden?"), std::string::npos);
  EXPECT_EQ(q("SELECT mo, di, mi, do, fr, sa, so FROM gruppentage WHERE gruppe = 0"),
            (std::vector<std::string>{"0|0|1|0|0|0|0"}));
  EXPECT_EQ(text("#STR_VEGRUPPE_GRUPPENAME"), "Gruppe B");
  // Another page: asked as well.
  ASSERT_TRUE(userkeys::clickTick(id("#LII_VEGRUPPE_TAGE"), 4));  // Freitag
  boxes = answering(
      [] {
        uiContainerShow(-1, 0, -1);  // the start page
        pump();
      },
      {1});
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(q("SELECT mo, di, mi, do, fr, sa, so FROM gruppentage WHERE gruppe = 1"),
            (std::vector<std::string>{"0|0|0|0|1|0|0"}));
}

}  // namespace

namespace {

// A save refused for one field keeps every value typed, with the group chosen: correcting the field
// stores the group with its name (a reload used to empty the form and store a nameless group).
TEST_F(VegruppePage, ARefusedSaveKeepsEveryTypedValue) {
  menu(22);
  newGroup("Gruppe A");
  choose("#COM_VEGRUPPE_AUSWAHL", 1);
  const std::vector<std::string> before = q("SELECT name, jgvon, jgbis FROM gruppe");
  type("#STR_VEGRUPPE_GRUPPENAME", "Gruppe Neu");
  type("#STR_VEGRUPPE_GRUPPEJGVON", "2008");
  type("#STR_VEGRUPPE_GRUPPEJGBIS", "3012");
  tickDay(1, true);
  const std::vector<uitest::BoxInfo> boxes = press("#BUT_VEGRUPPE_SPEICHERN", {1});
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE((boxes[0].heading + boxes[0].list).find("jüngster Jahrgang"), std::string::npos) << boxes[0].heading;
  EXPECT_EQ(q("SELECT name, jgvon, jgbis FROM gruppe"), before);
  EXPECT_EQ(state("#COM_VEGRUPPE_AUSWAHL"), 1);
  EXPECT_EQ(text("#STR_VEGRUPPE_GRUPPENAME"), "Gruppe Neu");
  EXPECT_EQ(text("#STR_VEGRUPPE_GRUPPEJGVON"), "2008");
  EXPECT_EQ(text("#STR_VEGRUPPE_GRUPPEJGBIS"), "3012");
  EXPECT_TRUE(rt::guiGetItemState(id("#LII_VEGRUPPE_TAGE"), 1) & rt::kGuiItemChecked);
  type("#STR_VEGRUPPE_GRUPPEJGBIS", "2012");
  EXPECT_TRUE(press("#BUT_VEGRUPPE_SPEICHERN").empty());
  EXPECT_EQ(q("SELECT name, jgvon, jgbis FROM gruppe"), (std::vector<std::string>{"Gruppe Neu|2008|2012"}));
  EXPECT_EQ(q("SELECT mo, di FROM gruppentage"), (std::vector<std::string>{"0|1"}));
}


}  // namespace

namespace {

// The birth years are a range: the oldest year after the youngest is refused with its reason,
// stores nothing and keeps what was typed; one year as both is a range. A coach's period likewise.
TEST_F(VegruppePage, AReversedRangeOfYearsOrOfACoachsPeriodIsRefused) {
  menu(22);
  newGroup("Gruppe A");
  club({"UPDATE gruppe SET jgvon = 2008, jgbis = 2012"});
  choose("#COM_VEGRUPPE_AUSWAHL", 1);
  type("#STR_VEGRUPPE_GRUPPEJGVON", "2013");
  std::vector<uitest::BoxInfo> boxes = press("#BUT_VEGRUPPE_SPEICHERN", {1});
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].heading,
            "Der Bereich „von 2013 bis 2012“ für „Jahrgänge“ wird nicht übernommen: „von“ liegt nach „bis“.");
  EXPECT_EQ(q("SELECT jgvon, jgbis FROM gruppe"), (std::vector<std::string>{"2008|2012"}));
  EXPECT_EQ(text("#STR_VEGRUPPE_GRUPPEJGVON"), "2013");
  type("#STR_VEGRUPPE_GRUPPEJGVON", "2012");
  EXPECT_TRUE(press("#BUT_VEGRUPPE_SPEICHERN", {}).empty());
  EXPECT_EQ(q("SELECT jgvon, jgbis FROM gruppe"), (std::vector<std::string>{"2012|2012"}));

  choose("#COM_VEGRUPPE_AUSWAHL", 1);
  boxes = answering([] { assign(20241231, 20240101); }, {1});
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].heading,
            "Der Bereich „von 31.12.2024 bis 01.01.2024“ für „Zeitraum“ wird nicht übernommen: „von“ liegt nach "
            "„bis“.");
  EXPECT_TRUE(q("SELECT id FROM trainerfuergruppe").empty());
  assign(20240101, 20240101);
  EXPECT_EQ(q("SELECT von, bis FROM trainerfuergruppe"), (std::vector<std::string>{"20240101|20240101"}));
}

}  // namespace
