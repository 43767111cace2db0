// Start-list editor page: the chain meet -> competition -> list, empty heats, starts without heat,
// conflicts in red, the combos and enabling of a chosen row, lane and heat moves, inserting and
// deleting heats, saving and deleting a start; with small ids and with ids above 70,000.
#include <QApplication>
#include <QHeaderView>

#include <algorithm>
#include <functional>

#include "meet/wkmeergedit.h"
#include "meet/wkmeergedit_page.h"
#include "meet_page_test.h"
#include "ui/uiHold.h"

namespace {

constexpr const char* kList = "#LII_WKMEERGEDIT_WETTKAMPF";
constexpr int kRed = rt::guiRgb(201, 36, 36);

class WkmeergeditPageTest : public MeetPageTest, public testing::WithParamInterface<std::int64_t> {
 protected:
  void addPageModules() override {
    for (const char* m : {"dlg", "wkmeergedit", "wkanlage"}) addModule(m);
  }
  void SetUp() override {
    MeetPageTest::SetUp();
    meets();
    const std::int64_t b = GetParam();
    wk({"INSERT INTO wettkampf (id, abschnitt, nr, sortpos, name, anz, distanz, schwimmart, gens) VALUES (" + n(b + 1) +
            ", 1, 1, 1, '100 m Freistil', 1, 100, 0, 2)",
        "INSERT INTO wettkampf (id, abschnitt, nr, sortpos, name, anz, distanz, schwimmart, gens) VALUES (" + n(b + 2) +
            ", 2, 2, 1, '50 m Brust', 1, 50, 1, 2)",
        "INSERT INTO sportler (id, name, vorname, gens, datum, verein) VALUES (" + n(b + 5) +
            ", 'Ernst', 'Fritz', 1, 20110101, 2)"});
    for (int i = 1; i <= 4; ++i)
      wk({"INSERT INTO lauf (id, wettkampf, nr, zeit, doppel, pausenach, pausetext) VALUES (" + n(b + 10 + i) + ", " +
          n(b + 1) + ", " + n(i) + ", " + (i == 3 ? "100000, 1, 30" : "0, 0, 0") + ", '')"});
    start(101, "1", b + 11, 3, 6000);
    start(102, "2", b + 11, 4, 6100);
    start(103, "3", b + 13, 4, 6200);
    start(104, n(b + 5), -1, -1, 0);
    start(105, "4", b + 14, 5, 6300);
    menu(55);
    ASSERT_EQ(uiContainerStack(3), id("#CON_WKMEERGEDIT"));
  }
  static std::string n(std::int64_t v) { return std::to_string(v); }
  static std::int64_t at(std::int64_t v) { return GetParam() + v; }
  static void start(std::int64_t i, const std::string& sportler, std::int64_t lauf, std::int64_t bahn,
                    std::int64_t meldezeit) {
    wk({"INSERT INTO start (id, sportler, staffel, wettkampf, lauf, bahn, meldezeit, status) VALUES (" + n(at(i)) +
        ", " + sportler + ", -1, " + n(at(1)) + ", " + n(lauf) + ", " + n(bahn) + ", " + n(meldezeit) + ", 0)"});
  }
  // The list's rows as name (column 1) and lane, red ones marked "!".
  static std::vector<std::string> rows() {
    const std::vector<std::string> names = column(kList, 1), lanes = column(kList, 0);
    std::vector<std::string> out;
    for (std::size_t i = 0; i < names.size(); ++i) {
      out.push_back(lanes[i].empty() ? names[i] : names[i] + "|" + lanes[i]);
      if (rt::guiGetItemColor(id(kList), static_cast<int>(i), rt::kGuiColorFront) == kRed) out.back() += "!";
    }
    return out;
  }
  static void row(const std::string& name) {
    const std::vector<std::string> names = column(kList, 1);
    for (std::size_t i = 0; i < names.size(); ++i)
      if (names[i] == name) return choose(kList, static_cast<int>(i));
    ADD_FAILURE() << name;
  }
  // The start of `name` given lane 4 of heat 1 of the first event and saved; the boxes on the way,
  // answered with `answers`.
  std::vector<uitest::BoxInfo> saveOnLane4OfHeat1(const std::string& name, std::vector<int> answers) {
    choose("#COM_WKMEERGEDIT_WETTKAMPF", 0);
    row(name);
    pickIndex("#COM_WKMEERGEDIT_STARTLAUF", 1);
    pickIndex("#COM_WKMEERGEDIT_STARTBAHN", 4);
    return acting([] { click("#BUT_WKMEERGEDIT_STARTSPEICHERN"); }, std::move(answers));
  }
  static std::string chosenItem(const std::string& combo) {
    const long long s = state(combo);
    return s < 0 ? std::string() : items(combo)[static_cast<std::size_t>(s)];
  }
  static std::vector<std::string> heats() {
    return q("SELECT nr, id - " + n(GetParam()) + " FROM lauf WHERE wettkampf = " + n(at(1)) + " ORDER BY nr, id");
  }
  static std::vector<bool> enabling() {
    std::vector<bool> out;
    for (const char* c : {"#BIM_WKMEERGEDIT_UP", "#BUT_WKMEERGEDIT_LAUFADDV", "#BUT_WKMEERGEDIT_LAUFDELETE",
                          "#BUT_WKMEERGEDIT_STARTSPEICHERN"})
      out.push_back(enabled(c));
    return out;
  }
};

TEST_P(WkmeergeditPageTest, ListOfTheFirstCompetitionWithEmptyHeatsAndConflicts) {
  EXPECT_EQ(items("#COM_WKMEERGEDIT_WETTKAMPF"), (std::vector<std::string>{"1 - 100 m Freistil", "2 - 50 m Brust"}));
  EXPECT_EQ(rows(), (std::vector<std::string>{"keinem Lauf zugeordnet", "Ernst, Fritz|keine!", "Lauf 1",
                                              "Adler, Bea|3", "Berg, Carl|4", "Lauf 2", "Lauf 3", "Cox, Dan|4",
                                              "Lauf 4", "Dorn, Eva|5"}));
  EXPECT_EQ(rt::guiGetItemColor(id(kList), 5, rt::kGuiColorBack), rt::guiRgb(150, 210, 255));
  EXPECT_EQ(column(kList, 2)[3], "2010");
  EXPECT_EQ(column(kList, 3)[3], "SV Nord");
  EXPECT_EQ(column(kList, 4)[3], "1:00,00");
  EXPECT_EQ(rt::guiGetItemData(id(kList), 5), wkmeergeditKey(WKMEERGEDIT_HEAT, at(12)));
  EXPECT_EQ(items("#COM_WKMEERGEDIT_STARTLAUF"),
            (std::vector<std::string>{"< keinem Lauf zugeordnet >", "Lauf 1", "Lauf 2", "Lauf 3", "Lauf 4"}));
  EXPECT_EQ(items("#COM_WKMEERGEDIT_STARTBAHN").size(), 9u);
  EXPECT_EQ(items("#COM_WKMEERGEDIT_STARTBAHN")[8], "Bahn 8");
  // Two starts on one lane are red, and so is the row above a start without lane.
  wk({"UPDATE start SET lauf = " + n(at(13)) + ", bahn = 4 WHERE id = " + n(at(105)),
      "UPDATE start SET bahn = -1 WHERE id = " + n(at(102))});
  choose("#COM_WKMEERGEDIT_WETTKAMPF", 0);
  EXPECT_EQ(rows(), (std::vector<std::string>{"keinem Lauf zugeordnet", "Ernst, Fritz|keine!", "Lauf 1",
                                              "Berg, Carl|keine!", "Adler, Bea|3", "Lauf 2", "Lauf 3", "Cox, Dan|4!",
                                              "Dorn, Eva|4!", "Lauf 4"}));
  // The other competition has no starts and no heats.
  choose("#COM_WKMEERGEDIT_WETTKAMPF", 1);
  EXPECT_EQ(rows(), std::vector<std::string>{});
  EXPECT_EQ(items("#COM_WKMEERGEDIT_STARTLAUF"), (std::vector<std::string>{"< keinem Lauf zugeordnet >"}));
}

TEST_P(WkmeergeditPageTest, ChosenRowsFillTheStartAndEnableByKind) {
  EXPECT_EQ(enabling(), (std::vector<bool>{false, false, false, false}));
  row("keinem Lauf zugeordnet");
  EXPECT_EQ(enabling(), (std::vector<bool>{false, false, false, false}));
  row("Lauf 2");
  EXPECT_EQ(enabling(), (std::vector<bool>{true, true, true, false}));
  row("Ernst, Fritz");
  EXPECT_EQ(enabling(), (std::vector<bool>{false, false, false, true}));
  EXPECT_TRUE(enabled("#BUT_WKMEERGEDIT_STARTLOESCHEN"));
  EXPECT_EQ(chosenItem("#COM_WKMEERGEDIT_STARTLAUF"), "< keinem Lauf zugeordnet >");
  EXPECT_EQ(chosenItem("#COM_WKMEERGEDIT_STARTBAHN"), "< keiner Bahn zugeordnet >");
  row("Cox, Dan");
  EXPECT_EQ(enabling(), (std::vector<bool>{true, true, true, true}));
  EXPECT_EQ(chosenItem("#COM_WKMEERGEDIT_STARTLAUF"), "Lauf 3");
  EXPECT_EQ(chosenItem("#COM_WKMEERGEDIT_STARTBAHN"), "Bahn 4");
  EXPECT_EQ(text("#STR_WKMEERGEDIT_STARTMELDEZEIT"), "1:02,00");
  EXPECT_EQ(wkmeergeditRowHeat(-1), at(13));
  EXPECT_EQ(wkmeergeditRowId(-1), at(103));
  EXPECT_EQ(wkmeergeditRowKind(-1), WKMEERGEDIT_START);
}

TEST_P(WkmeergeditPageTest, LaneMovesSwapOrTakeTheEmptyLane) {
  row("Adler, Bea");
  press("#BIM_WKMEERGEDIT_DOWN");
  EXPECT_EQ(q("SELECT id - " + n(GetParam()) + ", bahn FROM start WHERE lauf = " + n(at(11)) + " ORDER BY id"),
            (std::vector<std::string>{"101|4", "102|3"}));
  // The moved start stays chosen in the rebuilt list.
  EXPECT_EQ(wkmeergeditRowId(-1), at(101));
  EXPECT_EQ(chosenItem("#COM_WKMEERGEDIT_STARTBAHN"), "Bahn 4");
  press("#BIM_WKMEERGEDIT_DOWN");
  EXPECT_EQ(q("SELECT bahn FROM start WHERE id = " + n(at(101))), (std::vector<std::string>{"5"}));
  press("#BIM_WKMEERGEDIT_UP");
  press("#BIM_WKMEERGEDIT_UP");
  EXPECT_EQ(q("SELECT id - " + n(GetParam()) + ", bahn FROM start WHERE lauf = " + n(at(11)) + " ORDER BY id"),
            (std::vector<std::string>{"101|3", "102|4"}));
}

TEST_P(WkmeergeditPageTest, HeatsInsertedMovedAndDeleted) {
  row("Lauf 3");
  press("#BUT_WKMEERGEDIT_LAUFADDV");
  EXPECT_EQ(q("SELECT nr, zeit, doppel, pausenach FROM lauf WHERE id < " + n(at(11))),
            (std::vector<std::string>{"3|100000|1|30"}));
  EXPECT_EQ(items("#COM_WKMEERGEDIT_STARTLAUF").size(), 6u);
  EXPECT_EQ(column(kList, 1)[6], "Lauf 3");   // the new, empty heat
  EXPECT_EQ(column(kList, 1)[7], "Lauf 4");   // the old heat 3
  EXPECT_EQ(column(kList, 1)[8], "Cox, Dan");

  // Heat 2 down becomes heat 3 and the new heat 2.
  row("Lauf 2");
  press("#BIM_WKMEERGEDIT_DOWN");
  EXPECT_EQ(q("SELECT nr FROM lauf WHERE id = " + n(at(12))), (std::vector<std::string>{"3"}));

  // Deleting heat 1 after the question: its starts stay without heat, the numbers close up.
  row("Lauf 1");
  const std::vector<uitest::BoxInfo> boxes = press("#BUT_WKMEERGEDIT_LAUFDELETE", {2});  // "Abbrechen"
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE((boxes[0].title + boxes[0].heading + boxes[0].list)
                .find("Soll der aktuelle Lauf wirklich gelöscht werden? Die ihm zugeordneten Starts bleiben erhalten."),
            std::string::npos);
  EXPECT_EQ(heats().size(), 5u);
  row("Lauf 1");
  press("#BUT_WKMEERGEDIT_LAUFDELETE", {1});
  EXPECT_EQ(q("SELECT nr FROM lauf WHERE wettkampf = " + n(at(1)) + " ORDER BY nr"),
            (std::vector<std::string>{"1", "2", "3", "4"}));
  EXPECT_EQ(q("SELECT lauf FROM start WHERE id IN (" + n(at(101)) + ", " + n(at(102)) + ")"),
            (std::vector<std::string>{"-1", "-1"}));
  EXPECT_EQ(rows()[2], "Adler, Bea|3!");
}

TEST_P(WkmeergeditPageTest, DeletingHeatTwoOfFourLeavesItsStartsWithoutHeat) {
  wk({"UPDATE start SET lauf = " + n(at(12)) + " WHERE id = " + n(at(102))});
  choose("#COM_WKMEERGEDIT_WETTKAMPF", 0);
  row("Lauf 2");
  press("#BUT_WKMEERGEDIT_LAUFDELETE", {1});
  EXPECT_EQ(heats(), (std::vector<std::string>{"1|11", "2|13", "3|14"}));
  EXPECT_EQ(rows(), (std::vector<std::string>{"keinem Lauf zugeordnet", "Ernst, Fritz|keine!", "Berg, Carl|4!",
                                              "Lauf 1", "Adler, Bea|3", "Lauf 2", "Cox, Dan|4", "Lauf 3",
                                              "Dorn, Eva|5"}));
}

TEST_P(WkmeergeditPageTest, SavingAndDeletingAStart) {
  row("Ernst, Fritz");
  rt::guiSetState(id("#COM_WKMEERGEDIT_STARTLAUF"), 2);
  rt::guiSetState(id("#COM_WKMEERGEDIT_STARTBAHN"), 6);
  type("#STR_WKMEERGEDIT_STARTMELDEZEIT", "1:05,33");
  press("#BUT_WKMEERGEDIT_STARTSPEICHERN");
  EXPECT_EQ(q("SELECT lauf, bahn, meldezeit FROM start WHERE id = " + n(at(104))),
            (std::vector<std::string>{n(at(12)) + "|6|6533"}));
  EXPECT_EQ(rows()[3], "Lauf 2");
  EXPECT_EQ(rows()[4], "Ernst, Fritz|6");
  // A time that cannot be read is refused and nothing is stored.
  type("#STR_WKMEERGEDIT_STARTMELDEZEIT", "1:75,00");
  const std::vector<uitest::BoxInfo> refused = press("#BUT_WKMEERGEDIT_STARTSPEICHERN", {1});
  ASSERT_EQ(refused.size(), 1u);
  EXPECT_EQ(q("SELECT meldezeit FROM start WHERE id = " + n(at(104))), (std::vector<std::string>{"6533"}));
  // Deleting asks first.
  press("#BUT_WKMEERGEDIT_STARTLOESCHEN", {2});
  EXPECT_EQ(q("SELECT COUNT(*) FROM start WHERE id = " + n(at(104))), (std::vector<std::string>{"1"}));
  const std::vector<uitest::BoxInfo> asked = press("#BUT_WKMEERGEDIT_STARTLOESCHEN", {1});
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_NE((asked[0].title + asked[0].heading + asked[0].list).find("Soll der aktuelle Start wirklich gelöscht werden?"),
            std::string::npos);
  EXPECT_EQ(q("SELECT COUNT(*) FROM start WHERE id = " + n(at(104))), (std::vector<std::string>{"0"}));
  EXPECT_EQ(rows().size(), 8u);
}

// A lane the pool does not have (an imported file's, or one of a pool since made smaller) is shown
// as stored, and a new entry time saved alone keeps heat and lane as they were.
TEST_P(WkmeergeditPageTest, ALaneThePoolDoesNotHaveIsShownAndKept) {
  wk({"UPDATE start SET bahn = 9 WHERE id = " + n(at(103)), "UPDATE start SET bahn = 0 WHERE id = " + n(at(105))});
  choose("#COM_WKMEERGEDIT_WETTKAMPF", 0);
  struct Case {
    const char* name;
    std::int64_t start, heat;
    const char* lane;  // as the combo shows it
    std::string stored;
    std::size_t lanes;  // items of the combo: "none" and lanes 1 to 8, and the stored one
  };
  for (const Case& c : {Case{"Cox, Dan", 103, 13, "Bahn 9", "9", 10}, Case{"Adler, Bea", 101, 11, "Bahn 3", "3", 9},
                        Case{"Dorn, Eva", 105, 14, "< unbekannt >", "0", 10}}) {
    SCOPED_TRACE(c.name);
    row(c.name);
    EXPECT_EQ(chosenItem("#COM_WKMEERGEDIT_STARTBAHN"), c.lane);
    EXPECT_EQ(items("#COM_WKMEERGEDIT_STARTBAHN").size(), c.lanes);  // the lane of the start before went
    type("#STR_WKMEERGEDIT_STARTMELDEZEIT", "1:04,44");
    press("#BUT_WKMEERGEDIT_STARTSPEICHERN");
    EXPECT_EQ(q("SELECT lauf, bahn, meldezeit FROM start WHERE id = " + n(at(c.start))),
              std::vector<std::string>{n(at(c.heat)) + "|" + c.stored + "|6444"});
  }
}

// Keystroke scripts: the start is written with what the fields show for the row they were filled
// for, by "Änderungen speichern", Enter, or before another row, competition or move is shown.
struct EditScript {
  const char* name;
  std::vector<std::string> steps;  // "row <name>", "time <digits>", "lane <item>", "heat <item>",
                                   // "click <control>", "competition <item>", "enter", "sort <column>"
  std::vector<std::string> stored;  // starts changed, as they stand: name, heat number, lane, entry time
  std::size_t boxes = 0;             // boxes the script shows, answered by the button `answer`
  int answer = 1;
};

TEST_P(WkmeergeditPageTest, KeystrokesStoreWhatTheFieldsShowForTheChosenStart) {
  const EditScript scripts[] = {
      {"saved for the row typed for", {"row Adler, Bea", "time 10533", "click #BUT_WKMEERGEDIT_STARTSPEICHERN"},
       {"Adler, Bea: 1 3 6533"}},
      {"typed, then another row: saved for the row typed for, the other one as it shows",
       {"row Adler, Bea", "time 10533", "row Cox, Dan", "click #BUT_WKMEERGEDIT_STARTSPEICHERN"},
       {"Adler, Bea: 1 3 6533"}},
      {"a lane chosen, then the arrow: the lane is saved and the arrow moves the stored lane",
       {"row Adler, Bea", "lane 6", "click #BIM_WKMEERGEDIT_DOWN"},
       {"Adler, Bea: 1 7 6000"}},
      {"typed, then another competition: saved for the row typed for",
       {"row Adler, Bea", "time 10533", "competition 1"},
       {"Adler, Bea: 1 3 6533"}},
      {"Enter saves as the button does", {"row Cox, Dan", "time 10533", "enter"}, {"Cox, Dan: 3 4 6533"}},
      {"a heat chosen, then another row: the start moves to that heat",
       {"row Adler, Bea", "heat 2", "row Dorn, Eva"},
       {"Adler, Bea: 2 3 6000"}},
      {"typed, then the arrow: saved, then moved", {"row Adler, Bea", "time 10533", "click #BIM_WKMEERGEDIT_DOWN"},
       {"Adler, Bea: 1 4 6533", "Berg, Carl: 1 3 6100"}},
      {"typed, the list sorted by name, then another row: saved for the row typed for",
       {"row Cox, Dan", "time 10533", "sort 1", "sort 1", "row Adler, Bea"},
       {"Cox, Dan: 3 4 6533"}},
      {"typed, the list sorted by name, then saved: the typed time for the row typed for",
       {"row Cox, Dan", "time 10533", "sort 1", "click #BUT_WKMEERGEDIT_STARTSPEICHERN"},
       {"Cox, Dan: 3 4 6533"}},
      // Another heat under "Lauf:" whose lane is taken asks: the two starts swap, or nothing is written.
      {"a heat whose lane is taken, swapped",
       {"row Cox, Dan", "heat 1", "click #BUT_WKMEERGEDIT_STARTSPEICHERN"},
       {"Berg, Carl: 3 4 6100", "Cox, Dan: 1 4 6200"},
       1},
      {"a heat whose lane is taken, cancelled",
       {"row Cox, Dan", "heat 1", "click #BUT_WKMEERGEDIT_STARTSPEICHERN"},
       {},
       1,
       2},
      {"an invalid time typed, then another row: refused with a word, nothing stored",
       {"row Adler, Bea", "time 17500", "row Cox, Dan"},
       {},
       1},
      // Last: the time typed stays held when the script ends.
      {"typed, the list sorted by a header: the sort stores nothing", {"row Cox, Dan", "time 10533", "sort 4"}, {}},
  };
  const std::string starts =
      "SELECT sportler.name || ', ' || sportler.vorname || ': ' || COALESCE(lauf.nr, -1) || ' ' || start.bahn || ' ' ||"
      " start.meldezeit FROM start INNER JOIN sportler ON sportler.id = start.sportler"
      " LEFT JOIN lauf ON lauf.id = start.lauf ORDER BY start.id";
  const std::vector<std::string> before = q(starts);
  for (const EditScript& script : scripts) {
    SCOPED_TRACE(script.name);
    std::vector<int> answers(script.boxes, script.answer);
    const std::vector<uitest::BoxInfo> shown = acting([&] {
    for (const std::string& line : script.steps) {
      SCOPED_TRACE(line);
      const std::size_t blank = line.find(' ');
      const std::string verb = line.substr(0, blank), arg = line.substr(blank + 1);
      if (verb == "row") {
        const std::vector<std::string> names = column(kList, 1);
        const auto found = std::find(names.begin(), names.end(), arg);
        ASSERT_NE(found, names.end());
        clickRow(kList, static_cast<int>(found - names.begin()));
      } else if (verb == "time") {
        QWidget* field = widget("#STR_WKMEERGEDIT_STARTMELDEZEIT");
        QTest::mouseClick(field, Qt::LeftButton);
        settle();
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        for (char c : arg) {
          QTest::keyClicks(field, QString(QChar(c)));
          settle();
        }
      } else if (verb == "lane" || verb == "competition" || verb == "heat") {
        pickIndex(verb == "lane"    ? "#COM_WKMEERGEDIT_STARTBAHN"
                  : verb == "heat" ? "#COM_WKMEERGEDIT_STARTLAUF"
                                   : "#COM_WKMEERGEDIT_WETTKAMPF",
                  std::stoi(arg));
      } else if (verb == "click") {
        QTest::mouseClick(widget(arg), Qt::LeftButton);
      } else if (verb == "enter") {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
      } else if (verb == "sort") {  // a click on the column's header
        QHeaderView* header = qobject_cast<QTreeWidget*>(widget(kList))->header();
        const int c = std::stoi(arg);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(c) + header->sectionSize(c) / 2, header->height() / 2));
      }
      settle();
    }
    }, answers);
    EXPECT_EQ(shown.size(), script.boxes);
    if (script.answer == 2 || std::string(script.name).find("swapped") != std::string::npos) {
      ASSERT_EQ(shown.size(), 1u);
      EXPECT_NE((shown[0].heading + shown[0].list).find("Auf Bahn 4 von Lauf 1 startet schon Berg, Carl."),
                std::string::npos)
          << shown[0].heading << shown[0].list;
      EXPECT_EQ(shown[0].labels, (std::vector<std::string>{"Tauschen", "Abbrechen"}));
      // Two ordinary starts: no word of a reserve.
      EXPECT_EQ((shown[0].heading + shown[0].list).find("ist dann"), std::string::npos) << shown[0].list;
    }
    rt::guiWindowActivate(kUiWinMain);
    settle();
    std::vector<std::string> changed;
    for (const std::string& row : q(starts))
      if (std::find(before.begin(), before.end(), row) == before.end()) changed.push_back(row);
    EXPECT_EQ(changed, script.stored);
    // The next script starts from the same list.
    wk({"UPDATE start SET lauf = " + n(at(11)) + ", bahn = 3, meldezeit = 6000 WHERE id = " + n(at(101)),
        "UPDATE start SET lauf = " + n(at(11)) + ", bahn = 4, meldezeit = 6100 WHERE id = " + n(at(102)),
        "UPDATE start SET lauf = " + n(at(13)) + ", bahn = 4, meldezeit = 6200 WHERE id = " + n(at(103))});
    ASSERT_EQ(q(starts), before);
    choose("#COM_WKMEERGEDIT_WETTKAMPF", 0);
  }
}

// A heat or lane chosen and not saved, then the page left or another start shown by every way
// there is: the start is written once for the start it was chosen for (one question where its lane
// is taken), and the page goes on. The back arrow took the page off the stack before it wrote, and
// the write read the list anew, whose build committed the same start again, without end.
TEST_P(WkmeergeditPageTest, AHeldLaneIsWrittenOnceHoweverThePageIsLeft) {
  prefsInt("Exit-Frage", 1, 0);
  // Cox (heat 3, lane 4) gets lane 2, which is free, or heat 1, whose lane 4 Berg holds: "Tauschen"
  // answers the one question.
  struct Choice {
    const char* combo;
    int index;
    std::size_t boxes;
  };
  const Choice choices[] = {{"#COM_WKMEERGEDIT_STARTBAHN", 2, 0}, {"#COM_WKMEERGEDIT_STARTLAUF", 1, 1}};
  struct Way {
    const char* name;
    std::function<void()> act;
    bool leaves;                 // the page is not on top afterwards
    std::string stored[2];       // heat and lane of Cox, then Berg, after each choice
  };
  const std::string written[2] = {"3 2|1 4", "1 4|3 4"};
  const Way ways[] = {
      {"\"Änderungen speichern\"", [] { click("#BUT_WKMEERGEDIT_STARTSPEICHERN"); }, false, {written[0], written[1]}},
      {"another row", [] { row("Adler, Bea"); }, false, {written[0], written[1]}},
      {"another competition", [] { pickIndex("#COM_WKMEERGEDIT_WETTKAMPF", 1); }, false, {written[0], written[1]}},
      // Written first, then moved a lane up (lane 3 of heat 1 is Adler's: the two swap).
      {"the arrow", [] { click("#BIM_WKMEERGEDIT_UP"); }, false, {"3 1|1 4", "1 3|3 4"}},
      // Written first, then a heat put after Cox's heat.
      {"a new heat", [] { click("#BUT_WKMEERGEDIT_LAUFADDN"); }, false, {written[0], "1 4|4 4"}},
      {"another page by the menu", [] { menu(43); }, true, {written[0], written[1]}},
      {"the page's own menu item", [] { menu(55); }, false, {written[0], written[1]}},
      {"the back arrow",
       [] {
         QTest::mouseClick(rt::guiGadgetWidget(313), Qt::LeftButton);
         settle();
       },
       true,
       {written[0], written[1]}},
      {"\"Beenden\"",
       [] {
         rt::guiPostEvent(kUiEventMenu, kUiWinMain, 42);
         settle();
       },
       false,
       {written[0], written[1]}},
  };
  const std::string starts = "SELECT COALESCE(lauf.nr, -1) || ' ' || start.bahn FROM start LEFT JOIN lauf ON lauf.id ="
                             " start.lauf WHERE start.id IN (" + n(at(103)) + ", " + n(at(102)) + ") ORDER BY start.id DESC";
  // A page below the editor, for the back arrow to go to.
  menu(43);
  menu(55);
  for (int c = 0; c < 2; ++c)
    for (const Way& way : ways) {
      SCOPED_TRACE(std::string(c ? "a heat whose lane is taken" : "a free lane") + ", " + way.name);
      wk({"UPDATE start SET lauf = " + n(at(11)) + ", bahn = 3 WHERE id = " + n(at(101)),
          "UPDATE start SET lauf = " + n(at(11)) + ", bahn = 4 WHERE id = " + n(at(102)),
          "UPDATE start SET lauf = " + n(at(13)) + ", bahn = 4 WHERE id = " + n(at(103)),
          "DELETE FROM lauf WHERE wettkampf = " + n(at(1)) + " AND (id > " + n(at(14)) + " OR id < " + n(at(11)) + ")",
          "UPDATE lauf SET nr = id - " + n(at(10)) + " WHERE wettkampf = " + n(at(1))});
      if (uiContainerStack(3) != id("#CON_WKMEERGEDIT")) menu(55);
      choose("#COM_WKMEERGEDIT_WETTKAMPF", 0);
      row("Cox, Dan");
      pickIndex(choices[c].combo, choices[c].index);
      const std::vector<uitest::BoxInfo> boxes = acting(way.act, std::vector<int>(choices[c].boxes, 1));
      EXPECT_EQ(boxes.size(), choices[c].boxes);
      const std::vector<std::string> now = q(starts);
      ASSERT_EQ(now.size(), 2u);
      EXPECT_EQ(now[0] + "|" + now[1], way.stored[c]);
      EXPECT_EQ(uiContainerStack(3) != id("#CON_WKMEERGEDIT"), way.leaves);
      EXPECT_FALSE(uiHoldDue(id("#STR_WKMEERGEDIT_STARTMELDEZEIT")));
      sysExitReset();
      rt::guiWindowActivate(kUiWinMain);
      settle();
    }
}

// A final's reserve (Ernst, without heat and lane) given Berg's lane: the question says that Berg
// becomes the reserve; "Tauschen" exchanges their places and marks, so neither loses his place.
TEST_P(WkmeergeditPageTest, AReserveSwappedOntoATakenLaneLeavesTheHolderItsPlace) {
  wk({"UPDATE start SET ersatz = 1 WHERE id = " + n(at(104))});
  choose("#COM_WKMEERGEDIT_WETTKAMPF", 0);
  EXPECT_EQ(rows(), (std::vector<std::string>{"keinem Lauf zugeordnet", "Ernst, Fritz|1. Ersatz", "Lauf 1",
                                              "Adler, Bea|3", "Berg, Carl|4", "Lauf 2", "Lauf 3", "Cox, Dan|4",
                                              "Lauf 4", "Dorn, Eva|5"}));
  row("Ernst, Fritz");
  pickIndex("#COM_WKMEERGEDIT_STARTLAUF", 1);
  pickIndex("#COM_WKMEERGEDIT_STARTBAHN", 4);
  const std::vector<uitest::BoxInfo> boxes = acting([] { click("#BUT_WKMEERGEDIT_STARTSPEICHERN"); }, {1});
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE((boxes[0].heading + boxes[0].list)
                .find("Auf Bahn 4 von Lauf 1 startet schon Berg, Carl. Sollen die beiden Starts ihre Plätze tauschen? "
                      "Berg, Carl ist dann 1. Ersatz."),
            std::string::npos)
      << boxes[0].heading << boxes[0].list;
  EXPECT_EQ(q("SELECT (start.id - " + n(GetParam()) + ") || ' ' || COALESCE(lauf.nr, -1) || ' ' || start.bahn || ' ' ||"
              " COALESCE(start.ersatz, 0) FROM start LEFT JOIN lauf ON lauf.id = start.lauf WHERE start.id IN (" +
              n(at(102)) + ", " + n(at(104)) + ") ORDER BY start.id"),
            (std::vector<std::string>{"102 -1 -1 1", "104 1 4 0"}));
  EXPECT_EQ(rows(), (std::vector<std::string>{"keinem Lauf zugeordnet", "Berg, Carl|1. Ersatz", "Lauf 1",
                                              "Adler, Bea|3", "Ernst, Fritz|4", "Lauf 2", "Lauf 3", "Cox, Dan|4",
                                              "Lauf 4", "Dorn, Eva|5"}));
  // An ordinary start onto a taken lane beside a reserve in the list: no word of a reserve.
  row("Cox, Dan");
  pickIndex("#COM_WKMEERGEDIT_STARTLAUF", 1);
  const std::vector<uitest::BoxInfo> again = acting([] { click("#BUT_WKMEERGEDIT_STARTSPEICHERN"); }, {2});
  ASSERT_EQ(again.size(), 1u);
  EXPECT_NE((again[0].heading + again[0].list).find("startet schon Ernst, Fritz."), std::string::npos) << again[0].list;
  EXPECT_EQ((again[0].heading + again[0].list).find("ist dann"), std::string::npos) << again[0].list;
}

// A reserve (Ernst) given the lane of withdrawn Berg: the question says Berg stays withdrawn and
// without lane, and "Tauschen" leaves him so, without a mark. In a final per age group, Ernst (JG
// 2011) given the lane of Berg (JG 2010) is refused before anything is asked.
TEST_P(WkmeergeditPageTest, AReserveSwapLeavesAWithdrawnHolderWithdrawnAndItsMarkInItsRanking) {
  const std::string placed = "SELECT (start.id - " + n(GetParam()) + ") || ' ' || COALESCE(lauf.nr, -1) || ' ' ||"
                             " start.bahn || ' ' || COALESCE(start.ersatz, 0) || ' ' || start.status FROM start"
                             " LEFT JOIN lauf ON lauf.id = start.lauf WHERE start.id IN (" + n(at(102)) + ", " +
                             n(at(104)) + ") ORDER BY start.id";
  wk({"UPDATE start SET ersatz = 1 WHERE id = " + n(at(104)), "UPDATE start SET status = -3 WHERE id = " + n(at(102))});
  const std::vector<uitest::BoxInfo> boxes = saveOnLane4OfHeat1("Ernst, Fritz", {1});
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE((boxes[0].heading + boxes[0].list)
                .find("Sollen die beiden Starts ihre Plätze tauschen? Berg, Carl bleibt abgemeldet und ohne Bahn."),
            std::string::npos)
      << boxes[0].heading << boxes[0].list;
  EXPECT_EQ(q(placed), (std::vector<std::string>{"102 -1 -1 0 -3", "104 1 4 0 0"}));

  wk({"UPDATE start SET lauf = " + n(at(11)) + ", bahn = 4, status = 0 WHERE id = " + n(at(102)),
      "UPDATE start SET lauf = -1, bahn = -1, ersatz = 1 WHERE id = " + n(at(104)),
      "INSERT INTO standardwertung (id, wettkampf, sortpos, typ, wertmin, wertmax, name) VALUES (" + n(at(1)) + ", " +
          n(at(1)) + ", 1, 0, 20100000, 20100000, 'JG 2010'), (" + n(at(2)) + ", " + n(at(1)) +
          ", 2, 0, 20110000, 20110000, 'JG 2011')"});
  const std::vector<uitest::BoxInfo> refused = saveOnLane4OfHeat1("Ernst, Fritz", {1});
  ASSERT_EQ(refused.size(), 1u);
  EXPECT_NE((refused[0].heading + refused[0].list)
                .find("Der 1. Ersatz (JG 2011) tauscht nur mit einem Start der Wertung JG 2011; der andere Start "
                      "zählt in der Wertung JG 2010."),
            std::string::npos)
      << refused[0].heading << refused[0].list;
  EXPECT_EQ(refused[0].labels, (std::vector<std::string>{"OK"}));
  EXPECT_EQ(q(placed), (std::vector<std::string>{"102 1 4 0 0", "104 -1 -1 1 0"}));
}

INSTANTIATE_TEST_SUITE_P(Ids, WkmeergeditPageTest, testing::Values(0, 70000),
                         [](const testing::TestParamInfo<std::int64_t>& info) {
                           return info.param == 0 ? std::string("Small") : std::string("Above70000");
                         });

}  // namespace
