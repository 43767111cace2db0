// Two desks on the start-list editor: a start's heat, lane and entry time held for the start shown
// are compared with what another desk stored meanwhile before they are written, through every way
// the page writes them; the user chooses, nothing is overwritten silently. Each test runs on the
// file and, where QUV_TEST_PG names a server, on the server.
#include <QTest>
#include <QTreeWidget>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "app/sys.h"
#include "desks_page_test.h"
#include "meet/wkmeergedit.h"
#include "swim/conv.h"
#include "ui/pagekit.h"
#include "ui/uiEvent.h"
#include "ui/uiHold.h"

// A namespace of its own: the test programs are built as unity files.
namespace desks_startlist {

using desks::Engine;
using desks::engineName;

constexpr const char* kList = "#LII_WKMEERGEDIT_WETTKAMPF";
constexpr const char* kTime = "#STR_WKMEERGEDIT_STARTMELDEZEIT";
constexpr const char* kHeat = "#COM_WKMEERGEDIT_STARTLAUF";
constexpr const char* kLane = "#COM_WKMEERGEDIT_STARTBAHN";
constexpr const char* kSave = "#BUT_WKMEERGEDIT_STARTSPEICHERN";
// Heat, lane and entry time of a start as stored: "1|5|6200" (heat number, -1 without heat).
constexpr const char* kPlace =
    "SELECT COALESCE(lauf.nr, -1) || '|' || start.bahn || '|' || start.meldezeit FROM start"
    " LEFT JOIN lauf ON lauf.id = start.lauf WHERE start.id = ";

// The ways the page writes the held start.
enum class Path { ClickRow, ArrowDown, SaveButton, Enter, NewHeat, LeavePage };

class DesksStartListPageTest : public desks::DesksPageTest {
 protected:
  void SetUp() override {
    DesksPageTest::SetUp();
    if (HasFatalFailure() || skipped() || IsSkipped()) return;
    wk({"INSERT INTO wettkampf (id, abschnitt, nr, sortpos, name, anz, distanz, schwimmart, gens)"
        " VALUES (1, 1, 1, 1, '100 m Freistil', 1, 100, 0, 2)"});
    reset();
  }
  void addPageModules() override {
    DesksPageTest::addPageModules();
    addModule("wkmeergedit");
  }
  // Heats 1 and 2; Adler, Bea on heat 1 lane 3 (1:00,00), Berg, Carl on heat 1 lane 4.
  static void reset() {
    wk({"DELETE FROM start", "DELETE FROM lauf",
        "INSERT INTO lauf (id, wettkampf, nr, zeit, doppel, pausenach, pausetext) VALUES (11, 1, 1, 0, 0, 0, "
        "'')",
        "INSERT INTO lauf (id, wettkampf, nr, zeit, doppel, pausenach, pausetext) VALUES (12, 1, 2, 0, 0, 0, "
        "'')",
        "INSERT INTO start (id, sportler, staffel, wettkampf, lauf, bahn, meldezeit, status)"
        " VALUES (101, 1, -1, 1, 11, 3, 6000, 0)",
        "INSERT INTO start (id, sportler, staffel, wettkampf, lauf, bahn, meldezeit, status)"
        " VALUES (102, 2, -1, 1, 11, 4, 6100, 0)"});
  }
  static int rowOfStart(std::int64_t start) {
    return pagekit::rowOfRecord(id(kList), wkmeergeditKey(WKMEERGEDIT_START, start));
  }
  static std::int64_t chosenStart() { return wkmeergeditKeyId(pagekit::chosenRecord(id(kList))); }
  static std::string time(std::int64_t hundredths) { return convTime(hundredths, "", CONV_DB, CONV_GERMAN); }
  static std::vector<std::string> place(std::int64_t start) { return q(kPlace + std::to_string(start)); }
  static std::vector<std::string> place(const char* stored) {
    return std::string(stored).empty() ? std::vector<std::string>{} : std::vector<std::string>{stored};
  }

  // The page open on the competition, the start's row clicked: the fields show it as stored.
  static void openAt(std::int64_t start) {
    if (uiContainerStack(3) != id("#CON_WKMEERGEDIT")) menu(55);
    ASSERT_EQ(uiContainerStack(3), id("#CON_WKMEERGEDIT"));
    // The competition chosen anew reads the list as the test left the rows.
    choose("#COM_WKMEERGEDIT_WETTKAMPF", pagekit::rowOfRecord(id("#COM_WKMEERGEDIT_WETTKAMPF"), 1));
    ASSERT_GE(rowOfStart(start), 0);
    clickRow(kList, rowOfStart(start));
    ASSERT_EQ(chosenStart(), start);
  }
  // The user's choice of a heat or lane with the mouse.
  static void pickValue(const char* combo, std::int64_t value) {
    const int index = pagekit::rowOfRecord(id(combo), value);
    ASSERT_GE(index, 0) << combo << " " << value;
    pickIndex(combo, index);
  }
  // The user's step that writes.
  static void walk(Path path) {
    switch (path) {
      case Path::ClickRow:
        clickRow(kList, pagekit::rowOfRecord(id(kList), wkmeergeditKey(WKMEERGEDIT_START, 102)));
        break;
      case Path::ArrowDown: {
        QWidget* list = widget(kList);
        list->setFocus(Qt::MouseFocusReason);
        settle();
        QTest::keyClick(list, Qt::Key_Down);
        break;
      }
      case Path::SaveButton:
        QTest::mouseClick(widget(kSave), Qt::LeftButton);
        break;
      case Path::Enter:
        // The key goes to the window the field is in, as the user's does.
        rt::guiWindowActivate(kUiWinMain);
        QTest::mouseClick(widget(kTime), Qt::LeftButton);
        settle();
        QTest::keyClick(widget(kTime), Qt::Key_Return);
        break;
      case Path::NewHeat:
        QTest::mouseClick(widget("#BUT_WKMEERGEDIT_LAUFADDN"), Qt::LeftButton);
        break;
      case Path::LeavePage:
        menu(48);
        break;
    }
    settle();
  }

  // The page keeps showing the held start after the step.
  static bool staysAtStart(Path path) {
    return path == Path::SaveButton || path == Path::Enter || path == Path::NewHeat;
  }
};

struct PathCase {
  const char* name;
  Path path;
};

const PathCase kPaths[] = {
    {"ClickRow", Path::ClickRow}, {"ArrowDown", Path::ArrowDown}, {"SaveButton", Path::SaveButton},
    {"Enter", Path::Enter},       {"NewHeat", Path::NewHeat},     {"LeavePage", Path::LeavePage},
};

struct Answer {
  const char* name;
  int button;          // 1 "Meine Werte", 2 "Gespeicherte Werte", 3 "Abbrechen"
  const char* stored;  // heat|lane|time of the start afterwards
  const char* lane;    // the lane field afterwards, where the page shows the start
  std::int64_t time;   // the time field afterwards, likewise
};

// The user moved the start to heat 2, lane 5, and typed 1:02,00; the other desk put it on lane 6
// with 1:03,00 meanwhile. Heat 2 is only the user's change: every writing answer keeps it.
const Answer kAnswers[] = {
    {"KeepMine", 1, "2|5|6200", "Bahn 5", 6200},
    {"TakeStored", 2, "2|6|6300", "Bahn 6", 6300},
    {"Cancel", 3, "1|6|6300", "Bahn 5", 6200},
};

class DesksStartListAnswerTest : public DesksStartListPageTest {};

TEST_P(DesksStartListAnswerTest, EachPathAsksWithBothValuesAndEachAnswerWritesWhatItSays) {
  if (skipped()) return;
  for (const PathCase& p : kPaths) {
    for (const Answer& a : kAnswers) {
      SCOPED_TRACE(std::string(p.name) + "/" + a.name);
      reset();
      // A case cancelled before leaves its start held; this one starts over.
      uiHoldDone(id(kTime));
      openAt(101);
      if (HasFatalFailure()) return;
      ASSERT_EQ(text(kTime), time(6000));
      pickValue(kHeat, 12);
      pickValue(kLane, 5);
      typeKeys(kTime, QString::fromStdString(time(6200)));
      elsewhere("UPDATE start SET bahn = 6, meldezeit = 6300 WHERE id = 101");

      const std::vector<uitest::BoxInfo> boxes = acting([&] { walk(p.path); }, {a.button});
      ASSERT_EQ(boxes.size(), 1u);
      const std::string& heading = boxes[0].heading;
      EXPECT_NE(heading.find("an einem anderen Arbeitsplatz geändert"), std::string::npos) << heading;
      EXPECT_NE(heading.find("100 m Freistil: Adler, Bea"), std::string::npos) << heading;
      EXPECT_NE(heading.find("Bahn: Ihre Eingabe „Bahn 5“, gespeichert „Bahn 6“"), std::string::npos)
          << heading;
      EXPECT_NE(
          heading.find("Meldezeit: Ihre Eingabe „" + time(6200) + "“, gespeichert „" + time(6300) + "“"),
          std::string::npos)
          << heading;
      // The heat only this desk changed is no question.
      EXPECT_EQ(heading.find("Lauf:"), std::string::npos) << heading;
      EXPECT_EQ(boxes[0].labels,
                (std::vector<std::string>{"Meine Werte", "Gespeicherte Werte", "Abbrechen"}));

      EXPECT_EQ(place(101), place(a.stored));
      EXPECT_EQ(place(102), place("1|4|6100"));
      const bool cancelled = a.button == 3;
      // A cancel is the step not taken: no heat inserted, the page not left.
      EXPECT_EQ(q("SELECT COUNT(*) FROM lauf"),
                (std::vector<std::string>{p.path == Path::NewHeat && !cancelled ? "3" : "2"}));
      if (p.path == Path::LeavePage) {
        EXPECT_EQ(uiContainerStack(3), id(cancelled ? "#CON_WKMEERGEDIT" : "#CON_WKSTAMM"));
        EXPECT_EQ(uiHoldDue(id(kTime)), cancelled);
        if (!cancelled) continue;
      }
      if (staysAtStart(p.path) || cancelled) {
        EXPECT_EQ(chosenStart(), 101);
        EXPECT_EQ(text(kTime), time(a.time));
        EXPECT_EQ(text(kLane), a.lane);
        EXPECT_EQ(text(kHeat), "Lauf 2");
      } else {
        EXPECT_EQ(chosenStart(), 102);
        EXPECT_EQ(text(kTime), time(6100));
      }
      if (cancelled) {
        // Nothing is overwritten unasked: the next write asks again, against what it showed.
        ASSERT_EQ(press(kSave, {3}).size(), 1u);
        EXPECT_EQ(place(101), place(a.stored));
        elsewhere("UPDATE start SET meldezeit = 6400 WHERE id = 101");
        const std::vector<uitest::BoxInfo> again = press(kSave, {1});
        ASSERT_EQ(again.size(), 1u);
        EXPECT_NE(again[0].heading.find("gespeichert „" + time(6400) + "“"), std::string::npos)
            << again[0].heading;
        EXPECT_EQ(place(101), place("2|5|6200"));
      }
    }
  }
}

// "Abbrechen" before a step that shows other starts or changes the list: the step is not taken.
TEST_P(DesksStartListAnswerTest, ACancelledWriteKeepsThePageAtItsStart) {
  if (skipped()) return;
  const char* const controls[] = {"#COM_WKMEERGEDIT_VERANSTALTUNG", "#BIM_WKMEERGEDIT_DOWN",
                                  "#BUT_WKMEERGEDIT_LAUFADDV", "#BUT_WKMEERGEDIT_LAUFDELETE",
                                  "#BUT_WKMEERGEDIT_STARTLOESCHEN"};
  for (const char* control : controls) {
    SCOPED_TRACE(control);
    reset();
    uiHoldDone(id(kTime));
    openAt(101);
    if (HasFatalFailure()) return;
    const std::int64_t meet = pagekit::chosenRecord(id("#COM_WKMEERGEDIT_VERANSTALTUNG"));
    typeKeys(kTime, QString::fromStdString(time(6200)));
    elsewhere("UPDATE start SET meldezeit = 6300 WHERE id = 101");
    // Only the changed-meanwhile question: no delete question follows.
    const std::vector<uitest::BoxInfo> boxes = acting(
        [&] {
          if (std::string(control).rfind("#COM_", 0) == 0)
            pickIndex(control, state(control) == 0 ? 1 : 0);
          else
            QTest::mouseClick(widget(control), Qt::LeftButton);
          settle();
        },
        {3});
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].heading.find("Meldezeit: Ihre Eingabe"), std::string::npos) << boxes[0].heading;
    EXPECT_EQ(pagekit::chosenRecord(id("#COM_WKMEERGEDIT_VERANSTALTUNG")), meet);
    EXPECT_EQ(chosenStart(), 101);
    EXPECT_EQ(text(kTime), time(6200));
    EXPECT_EQ(q("SELECT id || '|' || nr FROM lauf ORDER BY id"), (std::vector<std::string>{"11|1", "12|2"}));
    EXPECT_EQ(place(101), place("1|3|6300"));
    EXPECT_EQ(place(102), place("1|4|6100"));
  }
}

// "Abbrechen" keeps the page and the program as a kept form does: the menu shows no other page,
// the end of the program is not taken, and the next write still asks.
TEST_P(DesksStartListAnswerTest, ACancelKeepsThePageAndTheProgram) {
  if (skipped()) return;
  openAt(101);
  typeKeys(kTime, QString::fromStdString(time(6200)));
  elsewhere("UPDATE start SET meldezeit = 6300 WHERE id = 101");
  ASSERT_EQ(acting([] { menu(48); }, {3}).size(), 1u);
  EXPECT_EQ(uiContainerStack(3), id("#CON_WKMEERGEDIT"));
  EXPECT_EQ(chosenStart(), 101);
  EXPECT_EQ(text(kTime), time(6200));
  // The program's end asks the same question; cancelled, it does not end and nothing is written.
  sysExitReset();
  ASSERT_EQ(acting([] { uiEventExit(); }, {3}).size(), 1u);
  EXPECT_EQ(sysExit(-1), 0);
  EXPECT_EQ(uiContainerStack(3), id("#CON_WKMEERGEDIT"));
  EXPECT_EQ(text(kTime), time(6200));
  EXPECT_EQ(place(101), place("1|3|6300"));
  // A click on the page after the kept leave is the user's, not swallowed: the save asks.
  ASSERT_EQ(press(kSave, {1}).size(), 1u);
  EXPECT_EQ(place(101), place("1|3|6200"));
  // Nothing held now: the page is left without a question.
  acting([] { menu(48); });
  EXPECT_EQ(uiContainerStack(3), id("#CON_WKSTAMM"));
}

// No question where nothing clashes: another desk's work on other starts or on values of this start
// the user left alone (they show as stored), and a value changed elsewhere to what this desk typed.
TEST_P(DesksStartListAnswerTest, NoQuestionWhereNothingClashes) {
  if (skipped()) return;
  openAt(101);
  typeKeys(kTime, QString::fromStdString(time(6200)));
  elsewhere("UPDATE start SET meldezeit = 6500 WHERE id = 102");
  press(kSave);
  EXPECT_EQ(place(101), place("1|3|6200"));

  // The same value stored elsewhere as typed here.
  typeKeys(kTime, QString::fromStdString(time(5900)));
  elsewhere("UPDATE start SET meldezeit = 5900 WHERE id = 101");
  press(kSave);
  EXPECT_EQ(place(101), place("1|3|5900"));

  // The lane the user did not change is shown anew by the refresh, and the write keeps it.
  typeKeys(kTime, QString::fromStdString(time(5800)));
  elsewhere("UPDATE start SET bahn = 7 WHERE id = 101");
  ASSERT_TRUE(readAnew([] { return text(kLane) == "Bahn 7"; }))
      << "the lane changed elsewhere was not shown";
  EXPECT_EQ(text(kTime), time(5800));
  press(kSave);
  EXPECT_EQ(place(101), place("1|7|5800"));

  // Nothing changed by the user: nothing written, nothing asked, whatever the other desk did.
  elsewhere("UPDATE start SET meldezeit = 5700 WHERE id = 101");
  press(kSave);
  EXPECT_EQ(place(101), place("1|7|5700"));
}

// The start deleted meanwhile (withdrawn at another desk): the question says so; "Meine Werte"
// enters it again where the user put it, "Gespeicherte Werte" keeps it deleted, "Abbrechen" writes
// nothing and keeps what was typed.
TEST_P(DesksStartListAnswerTest, AStartDeletedMeanwhile) {
  if (skipped()) return;
  struct Gone {
    const char* name;
    int button;
    Path path;
    const char* stored;
  };
  const Gone cases[] = {
      {"KeepMineBySave", 1, Path::SaveButton, "1|5|6200"},
      {"KeepMineByRow", 1, Path::ClickRow, "1|5|6200"},
      {"TakeStored", 2, Path::SaveButton, ""},
      {"Cancel", 3, Path::ClickRow, ""},
  };
  for (const Gone& c : cases) {
    SCOPED_TRACE(c.name);
    reset();
    uiHoldDone(id(kTime));
    openAt(101);
    if (HasFatalFailure()) return;
    pickValue(kLane, 5);
    typeKeys(kTime, QString::fromStdString(time(6200)));
    elsewhere("DELETE FROM start WHERE id = 101");
    const std::vector<uitest::BoxInfo> boxes = acting([&] { walk(c.path); }, {c.button});
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].heading.find("an einem anderen Arbeitsplatz gelöscht"), std::string::npos)
        << boxes[0].heading;
    EXPECT_NE(boxes[0].heading.find("Meldezeit: Ihre Eingabe „" + time(6200) + "“, gespeichert (leer)"),
              std::string::npos)
        << boxes[0].heading;
    EXPECT_EQ(place(101), place(c.stored));
    EXPECT_EQ(place(102), place("1|4|6100"));
    if (c.button == 1) {
      // Entered again as it was: its athlete and event, on the list in its place.
      EXPECT_EQ(q("SELECT sportler || '|' || wettkampf || '|' || status FROM start WHERE id = 101"),
                (std::vector<std::string>{"1|1|0"}));
      EXPECT_GE(rowOfStart(101), 0);
    }
    if (c.button == 3) {
      EXPECT_EQ(text(kTime), time(6200));
      EXPECT_EQ(text(kLane), "Bahn 5");
      // The next write asks again; kept deleted, the list shows it so.
      EXPECT_EQ(press(kSave, {2}).size(), 1u);
      EXPECT_EQ(place(101), place(""));
    }
    if (c.button != 1) {
      EXPECT_LT(rowOfStart(101), 0);
    }
  }
}

// Entered again elsewhere meanwhile (a new start of the same athlete): "Meine Werte" cannot enter
// the deleted start again; the user is told and nothing is written.
TEST_P(DesksStartListAnswerTest, AStartEnteredAnewElsewhereIsNotEnteredTwice) {
  if (skipped()) return;
  openAt(101);
  typeKeys(kTime, QString::fromStdString(time(6200)));
  elsewhere("DELETE FROM start WHERE id = 101");
  elsewhere(
      "INSERT INTO start (id, sportler, staffel, wettkampf, lauf, bahn, meldezeit, status)"
      " VALUES (105, 1, -1, 1, 12, 1, 5900, 0)");
  const std::vector<uitest::BoxInfo> boxes = press(kSave, {1, 1});
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_NE(boxes[0].heading.find("gelöscht"), std::string::npos) << boxes[0].heading;
  EXPECT_NE((boxes[1].heading + boxes[1].list).find("konnte nicht wieder eingetragen werden"), std::string::npos)
      << boxes[1].heading << boxes[1].list;
  EXPECT_EQ(q("SELECT id FROM start WHERE sportler = 1"), (std::vector<std::string>{"105"}));
  EXPECT_EQ(place(105), place("2|1|5900"));
}

// The swap question comes after the changed-meanwhile question and is asked against the lanes as
// stored then: a lane the other desk filled asks, one it freed does not.
TEST_P(DesksStartListAnswerTest, TheSwapQuestionFollowsAgainstTheLanesAsStoredThen) {
  if (skipped()) return;
  // The other desk put Berg, Carl on the lane chosen here, and changed the entry time.
  openAt(101);
  pickValue(kLane, 5);
  elsewhere("UPDATE start SET bahn = 5 WHERE id = 102");
  elsewhere("UPDATE start SET meldezeit = 6300 WHERE id = 101");
  typeKeys(kTime, QString::fromStdString(time(6200)));
  std::vector<uitest::BoxInfo> boxes = press(kSave, {1, 1});
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_NE(boxes[0].heading.find("an einem anderen Arbeitsplatz geändert"), std::string::npos)
      << boxes[0].heading;
  EXPECT_NE((boxes[1].heading + boxes[1].list).find("Auf Bahn 5 von Lauf 1 startet schon Berg, Carl."),
            std::string::npos)
      << boxes[1].heading << boxes[1].list;
  EXPECT_EQ(place(101), place("1|5|6200"));
  EXPECT_EQ(place(102), place("1|3|6100"));

  // The lane taken when shown, freed by the other desk meanwhile: written without a swap.
  reset();
  uiHoldDone(id(kTime));
  openAt(101);
  pickValue(kLane, 4);
  elsewhere("UPDATE start SET bahn = 6 WHERE id = 102");
  press(kSave);
  EXPECT_EQ(place(101), place("1|4|6000"));
  EXPECT_EQ(place(102), place("1|6|6100"));
}

INSTANTIATE_TEST_SUITE_P(Engines, DesksStartListAnswerTest, testing::Values(Engine::File, Engine::Server),
                         engineName);

// The server goes away under the editor: a test server of its own.
class DesksStartListAwayTest : public DesksStartListPageTest {
 protected:
  bool ownServer() const override { return true; }
};

// A save while the server is away says so in one box; the server comes back while the box is open.
// Closing the box writes nothing: neither the step that saved nor the page read anew once the server
// is back writes the held start by itself, and the fields keep what was typed. The user's next save
// writes it.
TEST_P(DesksStartListAwayTest, AFailedSaveStaysUnsavedUntilTheUserSavesAgain) {
  if (skipped() || GetParam() == Engine::File) return;  // the file is never away
  dbServerWatchHookStartFinished();
  for (const Path path : {Path::SaveButton, Path::Enter}) {
    SCOPED_TRACE(path == Path::Enter ? "Enter" : "SaveButton");
    reset();
    uiHoldDone(id(kTime));
    openAt(101);
    typeKeys(kTime, "1:05,00");
    ASSERT_TRUE(own_.halt());
    int boxes = 0;
    std::string said;
    uitest::Script script;
    script.add([&] {
      if (!uitest::boxOpen()) return false;
      ++boxes;
      said = uitest::readBox().heading + "|" + uitest::readBox().list + "|" + std::to_string(rt::dbFailureCount(*dbConnection(dbDatabaseWk().iHandle)));
      EXPECT_TRUE(own_.resume());
      uitest::clickBox(1);
      return true;
    });
    script.start();
    walk(path);
    script.waitFinished(10000);
    EXPECT_EQ(boxes, 1);
    EXPECT_EQ(place(101), place("1|3|6000")) << said;
    EXPECT_EQ(text(kTime), "1:05,00");
    // Back: another desk's change shows, the held start is not written.
    elsewhere("UPDATE start SET meldezeit = 6150 WHERE id = 102");
    ASSERT_TRUE(readAnew([] {
      dbServerWatchTick();
      const std::vector<std::string> times = column(kList, 4);
      const int row = rowOfStart(102);
      return row >= 0 && static_cast<std::size_t>(row) < times.size() && times[static_cast<std::size_t>(row)] == "1:01,50";
    })) << "the page was not read anew";
    EXPECT_EQ(place(101), place("1|3|6000"));
    EXPECT_EQ(text(kTime), "1:05,00");
    EXPECT_TRUE(uiHoldDue(id(kTime)));
    walk(Path::SaveButton);
    EXPECT_EQ(place(101), place("1|3|6500"));
  }
}

INSTANTIATE_TEST_SUITE_P(Engines, DesksStartListAwayTest, testing::Values(Engine::File, Engine::Server), engineName);

}  // namespace desks_startlist
