// Two desks on the entries page: an entry time or status this desk writes for a row is compared
// with what the row showed; another desk's change meanwhile asks, showing both values, and each
// answer stores what it says, whichever way the row is written. Rows the user did not change are
// not written at all. Each test runs on the file and, where QUV_TEST_PG names a server, on the
// server.
#include <QTest>
#include <QTreeWidget>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <thread>
#include <string>
#include <vector>

#include "../common/real_input.h"
#include "app/sys.h"
#include "ui/uiWindow.h"
#include "desks_entries_test.h"
#include "meet/wkmeldedit_page.h"
#include "meet/wkprot.h"
#include "ui/pagekit.h"
#include "ui/ui.h"
#include "ui/uiContainer.h"
#include "ui/uiHold.h"

namespace desks_entries {

using desks::Engine;
using desks::engineName;

using desks::entries_page::kAthletes;
using desks::entries_page::kClub;
using desks::entries_page::kEvents;
using desks::entries_page::kTime;

// The ways the row's detail is written, each as the user does it.
enum class Path {
  ClickAnotherRow,
  ArrowDown,
  Enter,
  Insert,
  SaveButton,
  AnotherAthlete,
  AnotherTab,
  AnotherClub,
  LeaveThePage
};

// Adler (athlete 1) is entered for the events 1 (1:00,00) and 3 (1:10,00); Berg (athlete 2) for
// none.
class DesksEntriesPageTest : public desks::DesksEntriesFixture {
 protected:
  void SetUp() override {
    DesksEntriesFixture::SetUp();
    if (!ready()) return;
    wk({desks::entries_page::kAdlerStarts});
  }
  static std::int64_t chosenClub() { return pagekit::chosenRecord(id(kClub)); }
  static int athleteRow(const std::string& name) { return desks::entries_page::athleteRow(name); }
  static std::string cellOf(int row, int c) { return column(kEvents, c).at(static_cast<std::size_t>(row)); }
  static bool tickedRow(int row) {
    return (rt::guiGetItemState(id(kEvents), row) & rt::kGuiItemChecked) != 0;
  }
  // Adler's starts: event:time:status, by event.
  static std::vector<std::string> stored() {
    return q(
        "SELECT wettkampf || ':' || meldezeit || ':' || status FROM start WHERE sportler = 1 ORDER BY "
        "wettkampf");
  }
  // The page on top, Adler's entries shown, the row of event 1 at the detail.
  void showAdler() { ASSERT_EQ(openAdler(), ""); }
  // The main window active again, as it is when a box closes (offscreen it stays inactive).
  static void activated() { desks::entries_page::activate(); }
  static void clickRow(const std::string& list, int row) { desks::entries_page::clickRow(list, row); }
  // The user is at the row of event 1 and types a time over the one shown.
  void typeAtFirstRow(const QString& time) {
    clickRow(kEvents, 0);
    ASSERT_TRUE(enabled(kTime));
    typeKeys(kTime, time);
  }
  // A key with the focus in the time field.
  static void key(Qt::Key k) { desks::entries_page::key(k); }

  static void act(Path path) {
    switch (path) {
      case Path::ClickAnotherRow:
        clickRow(kEvents, 1);
        break;
      case Path::ArrowDown:
        key(Qt::Key_Down);
        break;
      case Path::Enter:
        key(Qt::Key_Return);
        break;
      case Path::Insert:
        key(Qt::Key_Insert);
        break;
      case Path::SaveButton:
        activated();
        realinput::click(widget("#BUT_WKMELDEDIT_EINZELOK"));
        settle();
        break;
      case Path::AnotherAthlete:
        clickRow(kAthletes, athleteRow("Berg"));
        break;
      case Path::AnotherTab:
        clickTab("#PAN_WKMELDEDIT", 1);
        break;
      case Path::AnotherClub:
        pickIndex(kClub, pagekit::rowOfRecord(id(kClub), 2));
        break;
      case Path::LeaveThePage:
        menu(48);
        break;
    }
  }
  // The same row written once more, with the answer given (none: no question may come).
  std::vector<uitest::BoxInfo> writeAgain(std::vector<int> answer) {
    return acting([] { key(Qt::Key_Insert); }, std::move(answer));
  }
};

struct PathCase {
  const char* name;
  Path path;
};
const PathCase kPaths[] = {
    {"ClickAnotherRow", Path::ClickAnotherRow},
    {"ArrowDown", Path::ArrowDown},
    {"Enter", Path::Enter},
    {"Insert", Path::Insert},
    {"SaveButton", Path::SaveButton},
    {"AnotherAthlete", Path::AnotherAthlete},
    {"AnotherTab", Path::AnotherTab},
    {"AnotherClub", Path::AnotherClub},
    {"LeaveThePage", Path::LeaveThePage},
};

// The answers to the question and what each leaves stored and shown.
struct Answer {
  const char* name;
  int button;         // 1 "Meine Werte", 2 "Gespeicherte Werte", 3 "Abbrechen"
  const char* start;  // start 1 afterwards: event:time:status
  const char* row;    // the entry time the row shows afterwards
};
const Answer kAnswers[] = {
    {"KeepMine", 1, "1:6500:0", "1:05,00"},
    {"TakeStored", 2, "1:6200:0", "1:02,00"},
    // Nothing written; the row shows what it showed, the field keeps what was typed.
    {"Cancel", 3, "1:6200:0", "1:00,00"},
};

TEST_P(DesksEntriesPageTest, EachAnswerThroughEveryPathStoresWhatItSays) {
  if (skipped()) return;
  for (const PathCase& path : kPaths) {
    for (const Answer& a : kAnswers) {
      SCOPED_TRACE(std::string(path.name) + " " + a.name);
      elsewhere("UPDATE start SET meldezeit = 6000, status = 0 WHERE id = 1");
      showAdler();
      typeAtFirstRow("1:05,00");
      // The other desk changes the time being typed over.
      elsewhere("UPDATE start SET meldezeit = 6200 WHERE id = 1");

      const std::vector<uitest::BoxInfo> boxes = acting([&] { act(path.path); }, {a.button});
      ASSERT_EQ(boxes.size(), 1u);
      const std::string& heading = boxes[0].heading;
      EXPECT_NE(heading.find("an einem anderen Arbeitsplatz geändert"), std::string::npos) << heading;
      EXPECT_NE(heading.find("Wettkampf 1: Adler"), std::string::npos) << heading;
      EXPECT_NE(heading.find("Meldezeit: Ihre Eingabe „1:05,00“, gespeichert „1:02,00“"), std::string::npos)
          << heading;
      // The status neither desk changed is no question.
      EXPECT_EQ(heading.find("Status"), std::string::npos) << heading;
      EXPECT_EQ(boxes[0].labels,
                (std::vector<std::string>{"Meine Werte", "Gespeicherte Werte", "Abbrechen"}));
      // The other row, untouched, is not written.
      EXPECT_EQ(stored(), (std::vector<std::string>{a.start, "3:7000:0"}));

      // Leaving the page is a step like the others: "Abbrechen" keeps the page.
      if (path.path == Path::LeaveThePage && a.button != 3) {
        EXPECT_NE(uiContainerStack(3), id("#CON_WKMELDEDIT"));
        continue;
      }
      EXPECT_EQ(uiContainerStack(3), id("#CON_WKMELDEDIT"));
      if (a.button != 3) {
        if (path.path == Path::ClickAnotherRow || path.path == Path::ArrowDown || path.path == Path::Enter ||
            path.path == Path::Insert || path.path == Path::SaveButton) {
          EXPECT_EQ(cellOf(0, 4), a.row);
          // Written: nothing more to write, and no question.
          clickRow(kEvents, 0);
          writeAgain({});
          EXPECT_EQ(stored(), (std::vector<std::string>{a.start, "3:7000:0"}));
        }
        continue;
      }
      // "Abbrechen": the row is chosen again with Adler, the time typed stays in its field, the keys
      // there; a further write asks again.
      EXPECT_EQ(pagekit::chosenRecord(id(kAthletes)), 1);
      EXPECT_EQ(state("#PAN_WKMELDEDIT"), 0);
      EXPECT_EQ(chosenClub(), 1);
      EXPECT_EQ(column(kEvents, 0), (std::vector<std::string>{"1", "3"}));
      EXPECT_EQ(state(kEvents), 0);
      EXPECT_EQ(cellOf(0, 4), a.row);
      EXPECT_EQ(text(kTime), "1:05,00");
      EXPECT_TRUE(enabled(kTime));
      activated();
      EXPECT_EQ(rt::guiGetFocus(), id(kTime)) << uitest::focusReport();
      EXPECT_TRUE(uiHoldDue(id(kTime)));
      EXPECT_EQ(writeAgain({3}).size(), 1u);
      EXPECT_EQ(stored(), (std::vector<std::string>{a.start, "3:7000:0"}));
      EXPECT_EQ(text(kTime), "1:05,00");
      // "Gespeicherte Werte" now: the field and the row show the stored time.
      EXPECT_EQ(writeAgain({2}).size(), 1u);
      EXPECT_EQ(stored(), (std::vector<std::string>{"1:6200:0", "3:7000:0"}));
      EXPECT_EQ(cellOf(0, 4), "1:02,00");
      EXPECT_EQ(text(kTime), "1:02,00");
    }
  }
}

// Without a change elsewhere, or with the other desk's change equal to what was typed, the write
// asks nothing; a row the user did not touch keeps what the other desk stored.
TEST_P(DesksEntriesPageTest, NoQuestionWithoutAClashAndUntouchedRowsAreNotWrittenBack) {
  if (skipped()) return;
  showAdler();
  typeAtFirstRow("1:05,00");
  // Another desk changes the other row (time and status), without this desk reading it anew.
  elsewhere("UPDATE start SET meldezeit = 7100, status = -1 WHERE id = 2");
  acting([] { key(Qt::Key_Insert); });
  EXPECT_EQ(stored(), (std::vector<std::string>{"1:6500:0", "3:7100:-1"}));

  // The other desk stores the very time this desk types.
  typeAtFirstRow("1:06,00");
  elsewhere("UPDATE start SET meldezeit = 6600 WHERE id = 1");
  acting([] { key(Qt::Key_Return); });
  EXPECT_EQ(stored(), (std::vector<std::string>{"1:6600:0", "3:7100:-1"}));

  // A tick taken off deletes that entry only.
  elsewhere("UPDATE start SET status = -2 WHERE id = 2");
  clickRow(kEvents, 0);
  acting([] {
    activated();
    realinput::clickCheckBox(qobject_cast<QTreeWidget*>(widget(kEvents)), 0);
    settle();
  });
  EXPECT_EQ(stored(), (std::vector<std::string>{"3:7100:-2"}));
}

// The user changes the time, the other desk the status: "Gespeicherte Werte" takes the other desk's
// status and keeps the user's time, "Meine Werte" writes both of this desk's values.
TEST_P(DesksEntriesPageTest, AValueOnlyTheOtherDeskChangedIsComparedWithTheUsersChange) {
  if (skipped()) return;
  const struct {
    int button;
    const char* start;
  } cases[] = {{1, "1:6500:0"}, {2, "1:6500:-1"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    elsewhere("UPDATE start SET meldezeit = 6000, status = 0 WHERE id = 1");
    showAdler();
    typeAtFirstRow("1:05,00");
    elsewhere("UPDATE start SET status = -1 WHERE id = 1");
    const std::vector<uitest::BoxInfo> boxes = acting([] { key(Qt::Key_Return); }, {c.button});
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].heading.find("Status: Ihre Eingabe (leer), gespeichert"), std::string::npos)
        << boxes[0].heading;
    EXPECT_EQ(boxes[0].heading.find("Meldezeit"), std::string::npos) << boxes[0].heading;
    EXPECT_EQ(stored(), (std::vector<std::string>{c.start, "3:7000:0"}));
  }
}

// Another desk deleted the start being typed for: the question says so; "Meine Werte" enters it
// again, "Gespeicherte Werte" keeps it deleted and the row shows it so, "Abbrechen" writes nothing.
TEST_P(DesksEntriesPageTest, AStartDeletedMeanwhileReadsAsGone) {
  if (skipped()) return;
  const struct {
    const char* name;
    int button;
    std::vector<std::string> stored;
    bool ticked;
    const char* row;
  } cases[] = {
      {"KeepMine", 1, {"1:6500:0", "3:7000:0"}, true, "1:05,00"},
      {"TakeStored", 2, {"3:7000:0"}, false, ""},
      {"Cancel", 3, {"3:7000:0"}, true, "1:00,00"},
  };
  for (const PathCase& path : {kPaths[0], kPaths[2]}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(path.name) + " " + c.name);
      elsewhere("DELETE FROM start WHERE sportler = 1 AND wettkampf = 1");
      elsewhere(
          "INSERT INTO start (id, sportler, staffel, wettkampf, lauf, bahn, meldezeit, endzeit, status)"
          " VALUES (1, 1, -1, 1, 0, 0, 6000, 0, 0)");
      showAdler();
      typeAtFirstRow("1:05,00");
      elsewhere("DELETE FROM start WHERE id = 1");
      const std::vector<uitest::BoxInfo> boxes = acting([&] { act(path.path); }, {c.button});
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_NE(boxes[0].heading.find("an einem anderen Arbeitsplatz gelöscht"), std::string::npos)
          << boxes[0].heading;
      EXPECT_NE(boxes[0].heading.find("Meldezeit: Ihre Eingabe „1:05,00“, gespeichert (leer)"),
                std::string::npos)
          << boxes[0].heading;
      EXPECT_EQ(stored(), c.stored);
      EXPECT_EQ(tickedRow(0), c.ticked);
      EXPECT_EQ(cellOf(0, 4), c.row);
      if (c.button == 2 && path.path == Path::Enter) {
        EXPECT_EQ(text(kTime), "");
      }
      if (c.button != 3) continue;
      EXPECT_EQ(state(kEvents), 0);
      EXPECT_EQ(text(kTime), "1:05,00");
      // Entered again on the next write.
      EXPECT_EQ(writeAgain({1}).size(), 1u);
      EXPECT_EQ(stored(), (std::vector<std::string>{"1:6500:0", "3:7000:0"}));
    }
  }
}

// The refresh for other desks renews what the rows showed, except for the row the user is at: its
// write still compares with what it showed before.
TEST_P(DesksEntriesPageTest, TheRefreshRenewsTheShownValuesButNotThoseOfTheRowBeingTyped) {
  if (skipped()) return;
  showAdler();
  typeAtFirstRow("1:05,00");
  elsewhere("UPDATE start SET meldezeit = 6200 WHERE id = 1");
  elsewhere("UPDATE start SET meldezeit = 7100 WHERE id = 2");
  ASSERT_TRUE(readAnew([] { return cellOf(1, 4) == "1:11,00"; }))
      << "the entries were not read anew";
  EXPECT_EQ(cellOf(0, 4), "1:00,00");
  EXPECT_EQ(text(kTime), "1:05,00");
  // The row typed in asks: the other desk changed it after it was shown.
  const std::vector<uitest::BoxInfo> boxes = acting([] { key(Qt::Key_Return); }, {1});
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].heading.find("Meldezeit: Ihre Eingabe „1:05,00“, gespeichert „1:02,00“"), std::string::npos)
      << boxes[0].heading;
  EXPECT_EQ(stored(), (std::vector<std::string>{"1:6500:0", "3:7100:0"}));
  // The other row shows what the refresh read: a time typed there now asks nothing.
  clickRow(kEvents, 1);
  ASSERT_EQ(text(kTime), "1:11,00");
  typeKeys(kTime, "1:12,00");
  acting([] { key(Qt::Key_Return); });
  EXPECT_EQ(stored(), (std::vector<std::string>{"1:6500:0", "3:7200:0"}));
}

// A time taken ("Einfügen") closes the detail; another desk then stores another time for the same
// entry. The refresh shows the other desk's time in the row and in the closed field, and leaving the
// row (by each way) writes nothing: the closed field's old text is not the user's change.
TEST_P(DesksEntriesPageTest, ATakenTimeIsNotWrittenAgainOverAnotherDesksSave) {
  if (skipped()) return;
  for (const PathCase& path : {kPaths[0], kPaths[1], kPaths[5], kPaths[8]}) {
    SCOPED_TRACE(path.name);
    elsewhere("UPDATE start SET meldezeit = 6000, status = 0 WHERE id = 1");
    showAdler();
    typeAtFirstRow("1:05,00");
    acting([] { key(Qt::Key_Insert); });
    ASSERT_EQ(stored(), (std::vector<std::string>{"1:6500:0", "3:7000:0"}));
    ASSERT_FALSE(enabled(kTime)) << "the detail is closed after the take";
    elsewhere("UPDATE start SET meldezeit = 6200 WHERE id = 1");
    ASSERT_TRUE(within(std::chrono::milliseconds(2000), [] { return cellOf(0, 4) == "1:02,00"; }))
        << "the entries were not read anew within two seconds";
    EXPECT_EQ(text(kTime), "1:02,00") << "the closed detail shows the row as read now";
    EXPECT_FALSE(enabled(kTime)) << "and stays closed: the refresh opens nothing";
    EXPECT_TRUE(acting([&] { act(path.path); }).empty());
    EXPECT_EQ(stored(), (std::vector<std::string>{"1:6200:0", "3:7000:0"}));
  }
}

// The ticks compare too: a tick taken off is the entry's time and status emptied, a tick set on a
// row without entry a time "0:00,00" where none was.
TEST_P(DesksEntriesPageTest, TicksCompareWithWhatTheRowShowed) {
  if (skipped()) return;
  // What is tested is a tick's compare with what the row showed: the other desk's change is not read
  // anew before the click (the fixture runs the one-second refresh only while a test waits for it).
  const struct {
    const char* name;
    int button;
    std::vector<std::string> stored;
    bool ticked;
  } deletions[] = {
      {"KeepMine", 1, {"3:7000:0"}, false},
      // The other desk's status is kept, and the entry with it.
      {"TakeStored", 2, {"1:6000:-1", "3:7000:0"}, true},
      {"Cancel", 3, {"1:6000:-1", "3:7000:0"}, true},
  };
  for (const auto& c : deletions) {
    SCOPED_TRACE(std::string("untick ") + c.name);
    elsewhere("DELETE FROM start WHERE sportler = 1 AND wettkampf = 1");
    elsewhere(
        "INSERT INTO start (id, sportler, staffel, wettkampf, lauf, bahn, meldezeit, endzeit, status)"
        " VALUES (1, 1, -1, 1, 0, 0, 6000, 0, 0)");
    showAdler();
    elsewhere("UPDATE start SET status = -1 WHERE id = 1");
    const std::vector<uitest::BoxInfo> boxes = acting(
        [] {
          activated();
          realinput::clickCheckBox(qobject_cast<QTreeWidget*>(widget(kEvents)), 0);
          settle();
        },
        {c.button});
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].heading.find("Status: Ihre Eingabe (leer), gespeichert „"), std::string::npos)
        << boxes[0].heading;
    EXPECT_EQ(boxes[0].heading.find("Meldezeit"), std::string::npos) << boxes[0].heading;
    EXPECT_EQ(stored(), c.stored);
    EXPECT_EQ(tickedRow(0), c.ticked);
    EXPECT_EQ(cellOf(0, 4), c.ticked ? "1:00,00" : "");
  }

  // Berg has no entry; while this desk ticks event 1, another desk enters him there.
  const struct {
    const char* name;
    int button;
    const char* stored;  // Berg's starts: event:time
    bool ticked;
  } entries[] = {
      {"KeepMine", 1, "1:0", true},
      {"TakeStored", 2, "1:7000", true},
      {"Cancel", 3, "1:7000", false},
  };
  for (const auto& c : entries) {
    SCOPED_TRACE(std::string("tick ") + c.name);
    elsewhere("DELETE FROM start WHERE sportler = 2");
    menu(49);
    activated();
    clickRow(kAthletes, athleteRow("Berg"));
    ASSERT_FALSE(tickedRow(0));
    elsewhere(
        "INSERT INTO start (id, sportler, staffel, wettkampf, lauf, bahn, meldezeit, endzeit, status)"
        " VALUES (20, 2, -1, 1, 0, 0, 7000, 0, 0)");
    const std::vector<uitest::BoxInfo> boxes = acting(
        [] {
          activated();
          realinput::clickCheckBox(qobject_cast<QTreeWidget*>(widget(kEvents)), 0);
          settle();
        },
        {c.button});
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].heading.find("Meldezeit: Ihre Eingabe „0:00,00“, gespeichert „1:10,00“"),
              std::string::npos)
        << boxes[0].heading;
    // One start, never a second one for the event.
    EXPECT_EQ(q("SELECT wettkampf || ':' || meldezeit FROM start WHERE sportler = 2"),
              (std::vector<std::string>{c.stored}));
    EXPECT_EQ(tickedRow(0), c.ticked);
  }
}

// The relay entries take the same way: a time typed for a team's row and Enter.
TEST_P(DesksEntriesPageTest, ARelayEntryTimeComparesToo) {
  if (skipped()) return;
  wk({"INSERT INTO wettkampf (id, abschnitt, nr, sortpos, anz, distanz, schwimmart, gens, art, meldegeld)"
      " VALUES (5, 1, 5, 5, 4, 50, 0, 0, 0, 0)",
      "INSERT INTO standardwertung (wettkampf, sortpos, typ, wertmin, wertmax) VALUES (5, 1, 0, 20000000, "
      "20200000)",
      "INSERT INTO staffel (id, nr, name, gens, typ, wertmin, wertmax, verein)"
      " VALUES (1, 1, 'Erste', 0, 0, 20000000, 20200000, 1)",
      "INSERT INTO start (id, sportler, staffel, wettkampf, lauf, bahn, meldezeit, endzeit, status)"
      " VALUES (3, -1, 1, 5, 0, 0, 15000, 0, 0)"});
  menu(49);
  activated();
  clickTab("#PAN_WKMELDEDIT", 1);
  clickRow("#LII_WKMELDEDIT_STAFFEL", 0);
  ASSERT_EQ(column("#LII_WKMELDEDIT_STAFFELMELDUNG", 0), (std::vector<std::string>{"5"}));
  clickRow("#LII_WKMELDEDIT_STAFFELMELDUNG", 0);
  ASSERT_TRUE(enabled("#STR_WKMELDEDIT_STAFFELZEIT"));
  typeKeys("#STR_WKMELDEDIT_STAFFELZEIT", "2:35,00");
  elsewhere("UPDATE start SET meldezeit = 15200 WHERE id = 3");
  const std::vector<uitest::BoxInfo> boxes = acting(
      [] {
        activated();
        widget("#STR_WKMELDEDIT_STAFFELZEIT")->setFocus(Qt::OtherFocusReason);
        settle();
        realinput::press(Qt::Key_Return);
        settle();
      },
      {3});
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].heading.find("Wettkampf 5: Erste"), std::string::npos) << boxes[0].heading;
  EXPECT_NE(boxes[0].heading.find("Meldezeit: Ihre Eingabe „2:35,00“, gespeichert „2:32,00“"),
            std::string::npos)
      << boxes[0].heading;
  EXPECT_EQ(q("SELECT meldezeit FROM start WHERE id = 3"), (std::vector<std::string>{"15200"}));
  EXPECT_EQ(text("#STR_WKMELDEDIT_STAFFELZEIT"), "2:35,00");
  EXPECT_EQ(state("#LII_WKMELDEDIT_STAFFELMELDUNG"), 0);
  activated();
  widget("#STR_WKMELDEDIT_STAFFELZEIT")->setFocus(Qt::OtherFocusReason);
  settle();
  EXPECT_EQ(acting(
                [] {
                  realinput::press(Qt::Key_Insert);
                  settle();
                },
                {1})
                .size(),
            1u);
  EXPECT_EQ(q("SELECT meldezeit FROM start WHERE id = 3"), (std::vector<std::string>{"15500"}));
}

INSTANTIATE_TEST_SUITE_P(Engines, DesksEntriesPageTest, testing::Values(Engine::File, Engine::Server),
                         engineName);

}  // namespace desks_entries

namespace desks_entries {

// The database fails under the page: on the server the test's own server stops (and starts again);
// on the file another program holds the write lock, so a write fails after its wait.
class DesksEntriesAwayPageTest : public DesksEntriesPageTest {
 protected:
  bool ownServer() const override { return true; }
  void SetUp() override {
    DesksEntriesPageTest::SetUp();
    if (HasFatalFailure() || skipped() || IsSkipped()) return;
    // The wait for a lock is shortened: what is tested is that the write fails, not how long it waits.
    if (GetParam() == Engine::File) wk({"PRAGMA busy_timeout = 200"});
  }
  void away() {
    if (GetParam() == Engine::Server) {
      ASSERT_TRUE(own_.halt());
    } else {
      elsewhere("BEGIN IMMEDIATE");
    }
  }
  void back() {
    if (GetParam() == Engine::Server) {
      ASSERT_TRUE(own_.resume());
    } else {
      elsewhere("COMMIT");
    }
  }
  // The page as the user left it before the failed save.
  static void expectPageKept(const char* typed) {
    EXPECT_EQ(uiContainerStack(3), id("#CON_WKMELDEDIT"));
    EXPECT_EQ(rt::guiCountItems(id(kClub)), 2);
    EXPECT_EQ(chosenClub(), 1);
    EXPECT_EQ(column(kAthletes, 1), (std::vector<std::string>{"Adler", "Berg"}));
    EXPECT_EQ(pagekit::chosenRecord(id(kAthletes)), 1);
    EXPECT_EQ(column(kEvents, 0), (std::vector<std::string>{"1", "3"}));
    EXPECT_EQ(state(kEvents), 0);
    // Nothing is shown as saved: the row shows what is stored, the field what was typed.
    EXPECT_EQ(cellOf(0, 4), "1:00,00");
    EXPECT_EQ(text(kTime), typed);
    EXPECT_TRUE(enabled(kTime));
    EXPECT_TRUE(uiHoldDue(id(kTime)));
  }
};

// A save while the database fails: one German box says why, nothing is stored or shown as stored,
// the lists, the chosen athlete and row and the typed time stay, and the step that saved (Enter,
// another row, another athlete, leaving the page) does not go on. Once the database is back the
// page reads anew by itself and the typed time is saved by Enter.
TEST_P(DesksEntriesAwayPageTest, ASaveWhileTheDatabaseFailsKeepsThePageAndWhatWasTyped) {
  if (skipped()) return;
  if (GetParam() == Engine::Server) dbServerWatchHookStartFinished();
  for (const PathCase& path : {kPaths[2], kPaths[0], kPaths[5], kPaths[8]}) {
    SCOPED_TRACE(path.name);
    showAdler();
    typeAtFirstRow("1:05,00");
    away();
    const std::vector<uitest::BoxInfo> boxes = acting([&] { act(path.path); }, {1});
    ASSERT_EQ(boxes.size(), 1u);
    const std::string said = boxes[0].heading + "\n" + boxes[0].list;
    EXPECT_NE(said.find(GetParam() == Engine::Server ? "Verbindung zum Datenbankserver ist unterbrochen"
                                                      : "hält die Daten gerade gesperrt"),
              std::string::npos)
        << said;
    expectPageKept("1:05,00");
    back();
    EXPECT_EQ(stored(), (std::vector<std::string>{"1:6000:0", "3:7000:0"}));
    // Back: the page reads anew (another desk's change shows in the other row); the typed time stays.
    elsewhere("UPDATE start SET meldezeit = 7100 WHERE id = 2");
    ASSERT_TRUE(readAnew([] { return cellOf(1, 4) == "1:11,00"; })) << "the page was not read anew";
    expectPageKept("1:05,00");
    EXPECT_TRUE(acting([] { key(Qt::Key_Return); }).empty());
    EXPECT_EQ(stored(), (std::vector<std::string>{"1:6500:0", "3:7100:0"}));
    EXPECT_EQ(cellOf(0, 4), "1:05,00");
    elsewhere("UPDATE start SET meldezeit = 6000 WHERE id = 1");
    elsewhere("UPDATE start SET meldezeit = 7000 WHERE id = 2");
  }
}

// Every loader of the pages reads before it empties: with the server stopped, opening a page and its
// refresh for other desks fail to read (the boxes say so), and each list and chooser keeps its rows
// and its choice; the entries page keeps the detail too.
TEST_P(DesksEntriesAwayPageTest, ListsWhoseReadFailsKeepTheirRows) {
  if (skipped()) return;
  if (GetParam() == Engine::File) return;  // the file's reads do not fail while another program writes
  const struct {
    const char* name;
    std::int64_t menu;
    std::vector<const char*> lists;
  } pages[] = {
      {"master data", 48,
       {"#COM_WKSTAMM_VERANSTALTUNG", "#COM_WKSTAMM_VEREIN", "#LII_WKSTAMM_VEREINE", "#LII_WKSTAMM_SPORTLER",
        "#LII_WKSTAMM_KAMPFRICHTER"}},
      {"entries", 49,
       {kClub, "#COM_WKMELDEDIT_VERANSTALTUNG", kAthletes, kEvents, "#LII_WKMELDEDIT_STAFFEL", "#LII_WKMELDEDIT_KARI",
        "#LII_WKMELDEDIT_TRAINER"}},
  };
  auto rowsOf = [](const char* list) {
    std::vector<std::string> rows;
    for (int i = 0; i < rt::guiCountItems(id(list)); ++i) rows.push_back(rt::guiGetItemText(id(list), i, 0) + "|" +
                                                                          std::to_string(rt::guiGetItemData(id(list), i)));
    rows.push_back("chosen " + std::to_string(rt::guiGetState(id(list))));
    return rows;
  };
  std::map<std::string, std::vector<std::string>> before;
  for (const auto& page : pages) {
    menu(page.menu);
    // The entries page as the user left it: Adler's entries, the row of event 1 at the detail.
    if (page.menu == 49) {
      showAdler();
      clickRow(kEvents, 0);
    }
    for (const char* list : page.lists) before[list] = rowsOf(list);
  }
  ASSERT_EQ(before[kAthletes].size(), 3u);
  ASSERT_EQ(before[kEvents].size(), 3u);
  ASSERT_TRUE(own_.halt());
  for (const auto& page : pages) {
    SCOPED_TRACE(page.name);
    // Opened, then read anew as for another desk's work.
    // The failures held back instead of said in boxes: what is tested is what the lists keep.
    DbErrorHold held;
    menu(page.menu);
    uiContainerChangedElsewhere();
    pump();
    EXPECT_FALSE(dbHeldError().empty()) << "no read failed";
    for (const char* list : page.lists) EXPECT_EQ(rowsOf(list), before[list]) << list;
  }
  EXPECT_EQ(text(kTime), "1:00,00");
  EXPECT_EQ(state(kEvents), 0);
  ASSERT_TRUE(own_.resume());
}

// An athlete chosen while the server is away, with no entries shown before: his entries cannot be
// read then, and once the server is back the page reads them by itself.
TEST_P(DesksEntriesAwayPageTest, AnAthleteChosenWhileTheServerIsAwayShowsOnceItIsBack) {
  if (skipped()) return;
  if (GetParam() == Engine::File) return;
  dbServerWatchHookStartFinished();
  menu(49);
  activated();
  clickTab("#PAN_WKMELDEDIT", 0);
  if (chosenClub() != 1) pickIndex(kClub, pagekit::rowOfRecord(id(kClub), 1));
  ASSERT_TRUE(column(kEvents, 0).empty());
  ASSERT_TRUE(own_.halt());
  {
    DbErrorHold held;
    clickRow(kAthletes, athleteRow("Berg"));
    EXPECT_FALSE(dbHeldError().empty());
  }
  EXPECT_EQ(pagekit::chosenRecord(id(kAthletes)), 2);
  EXPECT_TRUE(column(kEvents, 0).empty());
  ASSERT_TRUE(own_.resume());
  // The look whether the server is back runs as its timer runs it; no statement of this desk runs
  // meanwhile that would connect again first.
  EXPECT_TRUE(readAnew([] {
    dbServerWatchTick();
    return !column(kEvents, 0).empty();
  })) << "Berg's entries were not read";
  EXPECT_EQ(pagekit::chosenRecord(id(kAthletes)), 2);
}

INSTANTIATE_TEST_SUITE_P(Engines, DesksEntriesAwayPageTest, testing::Values(Engine::File, Engine::Server),
                         engineName);

// The other pages with lists filled from the database: the protocol, the start-list editor, seeding
// and the start page.
class DesksLoadersAwayPageTest : public DesksEntriesAwayPageTest {
 protected:
  void addPageModules() override {
    DesksEntriesAwayPageTest::addPageModules();
    for (const char* m : {"wkprot", "wkmeergedit", "wksetzen", "start"}) addModule(m);
  }
  void SetUp() override {
    wkprotReset();
    DesksEntriesAwayPageTest::SetUp();
  }
  void TearDown() override {
    wkprotReset();
    DesksEntriesAwayPageTest::TearDown();
  }
  static void chooseRecord(const char* combo, std::int64_t record) {
    if (pagekit::chosenRecord(id(combo)) == record) return;
    const int row = pagekit::rowOfRecord(id(combo), record);
    ASSERT_GE(row, 0) << combo << " " << record;
    choose(combo, row);
  }
};

// With the server stopped, each page opened, read anew for other desks' work and stepped as the user
// steps it (another tab, the same competition or final chosen again): every list and chooser keeps
// its rows and its choice, and the fields beside them what they showed.
TEST_P(DesksLoadersAwayPageTest, ListsWhoseReadFailsKeepTheirRows) {
  if (skipped()) return;
  if (GetParam() == Engine::File) return;  // the file's reads do not fail while another program writes
  // Event 1 in a heat of its own; a relay with splits in another, its team with one swimmer; a final
  // of event 1.
  wk({"INSERT INTO wettkampf (id, abschnitt, nr, sortpos, anz, distanz, schwimmart, gens, art, meldegeld, "
      "zwischenzeiten) VALUES (5, 1, 5, 5, 4, 50, 0, 0, 0, 0, 1)",
      "INSERT INTO wettkampf (id, abschnitt, nr, sortpos, anz, distanz, schwimmart, gens, art, meldegeld, quali)"
      " VALUES (6, 2, 6, 6, 1, 100, 0, 2, 5, 0, 1)",
      "INSERT INTO staffel (id, nr, name, gens, typ, wertmin, wertmax, verein)"
      " VALUES (1, 1, 'Erste', 0, 0, 20000000, 20200000, 1)",
      "INSERT INTO lauf (id, wettkampf, nr, zeit) VALUES (1, 1, 1, 0), (10, 5, 1, 0)",
      "UPDATE start SET lauf = 1, bahn = 3 WHERE id = 1",
      "INSERT INTO start (id, sportler, staffel, wettkampf, lauf, bahn, meldezeit, endzeit, status)"
      " VALUES (5, -1, 1, 5, 10, 3, 15000, 15500, 0)",
      "INSERT INTO staffelsportler (id, sportler, start, position) VALUES (1, 1, 5, 1)"});
  const struct {
    const char* name;
    std::function<void()> open;
    std::function<void()> prepare;  // the page as the user left it
    std::function<void()> step;     // a step that reads its lists anew
    std::vector<const char*> lists;
    std::vector<const char*> texts;
  } pages[] = {
      {"protocol", [] { menu(62); },
       [] {
         chooseRecord("#COM_WKPROT_NAVVERANSTALTUNG", 1);
         chooseRecord("#COM_WKPROT_NAVABSCHNITT", 1);
         chooseRecord("#COM_WKPROT_NAVWETTKAMPF", 5);
         chooseRecord("#COM_WKPROT_NAVLAUF", 10);
         choose("#PAN_WKPROT", 1);
         choose("#PAN_WKPROT", 2);
         chooseRecord("#COM_WKPROT_BNAUSWAHL", 5);
       },
       [] {
         for (int tab : {0, 1, 2}) choose("#PAN_WKPROT", tab);
         choose("#COM_WKPROT_BNVEREIN", static_cast<int>(state("#COM_WKPROT_BNVEREIN")));
       },
       {"#COM_WKPROT_NAVLAUF", "#COM_WKPROT_BNAUSWAHL", "#COM_WKPROT_BNVEREIN", "#COM_WKPROT_BNMELDUNG",
        "#COM_WKPROT_BNMELDSTAFFEL", "#LII_WKPROT_BNMELDSTAFFEL", "#TRE_WKPROT_BNDISQ", "#LII_WKPROT_BNZWISCHEN"},
       {"#TXT_WKPROT_BAHN3N", "#STR_WKPROT_BAHN3", "#TXT_WKPROT_EINLAUF", "#TXT_WKPROT_LFEINLP0",
        "#STR_WKPROT_BNMELDEZEIT", "#TXT_WKPROT_BNMELDSTAFFELALTER"}},
      {"start lists", [] { menu(55); },
       [] {
         chooseRecord("#COM_WKMEERGEDIT_VERANSTALTUNG", 1);
         chooseRecord("#COM_WKMEERGEDIT_WETTKAMPF", 1);
         choose("#LII_WKMEERGEDIT_WETTKAMPF", 1);
       },
       [] { choose("#COM_WKMEERGEDIT_WETTKAMPF", static_cast<int>(state("#COM_WKMEERGEDIT_WETTKAMPF"))); },
       {"#LII_WKMEERGEDIT_WETTKAMPF", "#COM_WKMEERGEDIT_STARTLAUF", "#COM_WKMEERGEDIT_STARTBAHN"},
       {"#STR_WKMEERGEDIT_STARTMELDEZEIT"}},
      {"seeding", [] { menu(54); }, [] { chooseRecord("#COM_WKSETZEN_VERANSTALTUNG", 1); },
       [] { choose("#COM_WKSETZEN_FINALE", static_cast<int>(state("#COM_WKSETZEN_FINALE"))); },
       {"#LII_WKSETZEN_LISTE", "#COM_WKSETZEN_FINALE", "#COM_WKSETZEN_QUALI", "#COM_WKSETZEN_FINALLAEUFE",
        "#COM_WKSETZEN_FINALBAHNEN"},
       {}},
      {"start page",
       [] {
         uiContainerShow(-1, 0, -1);
         pump();
       },
       [] {}, [] {}, {"#COM_START_WK_VERANST"}, {}},
  };
  auto rowsOf = [](const char* list) {
    std::vector<std::string> rows;
    for (int i = 0; i < rt::guiCountItems(id(list)); ++i)
      rows.push_back(rt::guiGetItemText(id(list), i, 0) + "|" + std::to_string(rt::guiGetItemData(id(list), i)));
    rows.push_back("chosen " + std::to_string(rt::guiGetState(id(list))));
    return rows;
  };
  std::map<std::string, std::vector<std::string>> before;
  for (const auto& page : pages) {
    SCOPED_TRACE(page.name);
    page.open();
    page.prepare();
    for (const char* list : page.lists) {
      before[list] = rowsOf(list);
      // Rows to keep: every list shows some.
      EXPECT_GT(before[list].size(), 1u) << list;
    }
    for (const char* field : page.texts) before[field] = {text(field)};
  }
  EXPECT_EQ(before["#TXT_WKPROT_BAHN3N"], (std::vector<std::string>{"Erste"}));
  EXPECT_EQ(before["#STR_WKPROT_BNMELDEZEIT"], (std::vector<std::string>{"2:30,00"}));
  EXPECT_EQ(before["#STR_WKPROT_BAHN3"], (std::vector<std::string>{"2:35,00"}));
  EXPECT_NE(before["#TXT_WKPROT_EINLAUF"], (std::vector<std::string>{""}));
  EXPECT_NE(before["#TXT_WKPROT_LFEINLP0"], (std::vector<std::string>{""}));
  ASSERT_TRUE(own_.halt());
  for (const auto& page : pages) {
    SCOPED_TRACE(page.name);
    // The failures held back instead of said in boxes: what is tested is what the lists keep.
    DbErrorHold held;
    page.open();
    uiContainerChangedElsewhere();
    pump();
    page.step();
    EXPECT_FALSE(dbHeldError().empty()) << "no read failed";
    for (const char* list : page.lists) EXPECT_EQ(rowsOf(list), before[list]) << list;
    for (const char* field : page.texts) EXPECT_EQ(std::vector<std::string>{text(field)}, before[field]) << field;
  }
  ASSERT_TRUE(own_.resume());
}

// What has nothing to list lists nothing, on either engine: the protocol's lane details on a meet
// without competitions (no lanes, no reasons) and the start-list editor's lanes for a competition
// whose session has no pool.
TEST_P(DesksLoadersAwayPageTest, WhatHasNothingToListListsNothing) {
  if (skipped()) return;
  wk({"INSERT INTO wettkampf (id, abschnitt, nr, sortpos, anz, distanz, schwimmart, gens, art, meldegeld)"
      " VALUES (7, 3, 1, 1, 1, 100, 0, 2, 0, 0)",
      "INSERT INTO lauf (id, wettkampf, nr, zeit) VALUES (20, 7, 1, 0)"});
  menu(62);
  chooseRecord("#COM_WKPROT_NAVVERANSTALTUNG", 3);
  ASSERT_EQ(rt::guiCountItems(id("#COM_WKPROT_NAVWETTKAMPF")), 0);
  choose("#PAN_WKPROT", 2);
  EXPECT_EQ(rt::guiCountItems(id("#COM_WKPROT_BNAUSWAHL")), 0);
  EXPECT_EQ(rt::guiCountItems(id("#TRE_WKPROT_BNDISQ")), 0);

  menu(55);
  chooseRecord("#COM_WKMEERGEDIT_VERANSTALTUNG", 2);
  chooseRecord("#COM_WKMEERGEDIT_WETTKAMPF", 7);
  EXPECT_EQ(items("#COM_WKMEERGEDIT_STARTLAUF"), (std::vector<std::string>{"< keinem Lauf zugeordnet >", "Lauf 1"}));
  EXPECT_TRUE(items("#COM_WKMEERGEDIT_STARTBAHN").empty());
}

INSTANTIATE_TEST_SUITE_P(Engines, DesksLoadersAwayPageTest, testing::Values(Engine::File, Engine::Server),
                         engineName);

}  // namespace desks_entries

namespace desks_entries {

// The main window's look for other desks' work and the refresh it brings hold input back while they
// wait (a close of the window too): they wait briefly for a server that does not answer, and what a
// slow server cut short is read at the next look. On the server only: the file's reads do not wait.
class DesksLookPageTest : public DesksEntriesPageTest {
 protected:
  // A server of its own, whose every process the test stops.
  bool ownServer() const override { return GetParam() == Engine::Server; }
  void TearDown() override {
    frozen_.reset();
    DesksEntriesPageTest::TearDown();
  }
  static rt::DbConnection& desk() { return *dbConnection(dbDatabaseWk().iHandle); }
  // The look as its timer runs it: background work.
  static std::chrono::milliseconds timedLook() {
    const auto begin = std::chrono::steady_clock::now();
    {
      UiBackgroundWork work;
      uiWindowDesksTick();
    }
    const auto took = std::chrono::steady_clock::now() - begin;
    pump();
    return std::chrono::duration_cast<std::chrono::milliseconds>(took);
  }
  // Another desk's save, announced to this desk's connection: the desk's server process hands the
  // announcement on with its next answer at the latest.
  void storedElsewhere() {
    elsewhere("UPDATE start SET meldezeit = 7100 WHERE id = 2");
    const rt::DbQuietWaits apart(rt::dbWaitBoundMs());
    rt::DbQuery answer = rt::dbQuery(desk(), "SELECT 1");
    ASSERT_TRUE(answer && rt::dbNext(answer));
  }
  std::unique_ptr<testdb::ServerFrozen> frozen_;
};

// The server freezes (every process of it) after another desk's save was announced: the refresh the
// look brings waits its short bound and the cancel's as short grace, then gives the connection up
// and does not wait for a new one longer; a close of the window
// that came meanwhile is taken after about 2 s instead of 12. The page keeps its rows.
TEST_P(DesksLookPageTest, ARefreshOnAFrozenServerHoldsTheDeskOnlyBriefly) {
  if (skipped() || GetParam() == Engine::File) return;
  showAdler();
  storedElsewhere();
  frozen_ = std::make_unique<testdb::ServerFrozen>(own_.postmaster());
  ASSERT_TRUE(frozen_->ok());
  const std::chrono::milliseconds took = timedLook();
  frozen_.reset();
  // Its bounds add up to 2 s; the ordinary ones to 12 s. The rest is room for a loaded machine.
  EXPECT_LT(took.count(), 5000) << "the look took " << took.count() << " ms";
  EXPECT_EQ(cellOf(1, 4), "1:10,00");
  EXPECT_EQ(column(kAthletes, 1), (std::vector<std::string>{"Adler", "Berg"}));
  EXPECT_NE(uiStatusText().find(rt::dbErrorText(rt::DbError::Lost)), std::string::npos) << uiStatusText();
}

// A server that is there but slow (another desk holds the table of the entries locked): the refresh
// is cut short after a second and says so in the status line; nothing announces the save again, yet
// the next look reads it.
TEST_P(DesksLookPageTest, ARefreshASlowServerCutShortIsReadAtTheNextLook) {
  if (skipped() || GetParam() == Engine::File) return;
  showAdler();
  storedElsewhere();
  {
    const rt::DbQuietWaits apart(rt::dbWaitBoundMs());
    ASSERT_TRUE(rt::dbBegin(other()));
    ASSERT_TRUE(rt::dbExec(other(), "LOCK TABLE start IN ACCESS EXCLUSIVE MODE"));
  }
  timedLook();
  EXPECT_EQ(cellOf(1, 4), "1:10,00");
  EXPECT_NE(uiStatusText().find(rt::dbErrorText(rt::DbError::Timeout)), std::string::npos) << uiStatusText();
  {
    const rt::DbQuietWaits apart(rt::dbWaitBoundMs());
    ASSERT_TRUE(rt::dbRollback(other()));
  }
  timedLook();
  EXPECT_EQ(cellOf(1, 4), "1:11,00");
}

// Nothing announced: the look reads nothing, so a frozen server holds nothing and nothing fails. A
// refresh whose read waits a little (another desk's lock, let go after 100 ms) is not cut short.
TEST_P(DesksLookPageTest, ALookReadsOnlyWhatWasAnnouncedAndWaitsForAShortLock) {
  if (skipped() || GetParam() == Engine::File) return;
  showAdler();
  const std::uint64_t failures = rt::dbFailureCount(desk());
  frozen_ = std::make_unique<testdb::ServerFrozen>(own_.postmaster());
  ASSERT_TRUE(frozen_->ok());
  timedLook();
  frozen_.reset();
  EXPECT_EQ(rt::dbFailureCount(desk()), failures);

  storedElsewhere();
  {
    const rt::DbQuietWaits apart(rt::dbWaitBoundMs());
    ASSERT_TRUE(rt::dbBegin(other()));
    ASSERT_TRUE(rt::dbExec(other(), "LOCK TABLE start IN ACCESS EXCLUSIVE MODE"));
  }
  std::thread letGo([this] {
    const rt::DbQuietWaits apart(rt::dbWaitBoundMs());
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    rt::dbRollback(other());
  });
  timedLook();
  letGo.join();
  EXPECT_EQ(cellOf(1, 4), "1:11,00");
  EXPECT_EQ(rt::dbFailureCount(desk()), failures);
}

INSTANTIATE_TEST_SUITE_P(Engines, DesksLookPageTest, testing::Values(Engine::File, Engine::Server), engineName);

}  // namespace desks_entries
