// The competition database's server stopped under the pages: one action of the user (a key, a click)
// says so in one box, however many of its reads and writes fail; the further failures go to the
// protocol file. The next action that fails says it again; a timer's refresh says it in the status
// line only; a failure of another kind keeps its box. On the server only: the file is never away.
#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "../common/real_input.h"
#include "app/prefs.h"
#include "desks_page_test.h"
#include "meet/wkmeldedit_page.h"
#include "meet/wkprot.h"
#include "rt/fs.h"
#include "rt/gui/gui_qt.h"
#include "ui/pagekit.h"
#include "ui/ui.h"
#include "ui/uiContainer.h"
#include "ui/uiStored.h"
#include "ui/uiWindow.h"

namespace desks_away_boxes {

using desks::DesksPageTest;
using desks::Engine;
using desks::engineName;

using desks::entries_page::kAthletes;
using desks::entries_page::kClub;
using desks::entries_page::kEvents;
using desks::entries_page::kTime;
constexpr const char* kLost = "Die Verbindung zum Datenbankserver ist unterbrochen";

// One event with one heat: Adler (athlete 1) in lane 2 with 1:00,00, Berg (athlete 2) in lane 4.
class DesksAwayBoxesTest : public DesksPageTest {
 protected:
  bool ownServer() const override { return true; }
  void addPageModules() override {
    DesksPageTest::addPageModules();
    addModule("wkmeldedit");
    addModule("wkprot");
    addModule("wkmeergedit");
  }
  void SetUp() override {
    wkmeldeditReset();
    wkprotReset();
    DesksPageTest::SetUp();
    if (HasFatalFailure() || skipped() || IsSkipped()) return;
    wk({"INSERT INTO wettkampf (id, abschnitt, nr, sortpos, name, anz, distanz, schwimmart, gens, art, meldegeld, "
        "zwischenzeiten) VALUES (1, 1, 1, 1, '100 m Brust', 1, 100, 1, 2, 0, 0, 4)",
        "INSERT INTO standardwertung (wettkampf, sortpos, typ, wertmin, wertmax) VALUES (1, 1, 1, 0, 0)",
        "INSERT INTO lauf (id, wettkampf, nr, zeit) VALUES (1, 1, 1, 0)",
        "INSERT INTO start (id, sportler, staffel, wettkampf, lauf, bahn, meldezeit, endzeit, status) VALUES "
        "(1, 1, -1, 1, 1, 2, 6000, 0, 0), (2, 2, -1, 1, 1, 4, 6000, 0, 0)"});
  }
  void TearDown() override {
    if (halted_) {
      EXPECT_TRUE(own_.resume());
    }
    wkmeldeditReset();
    wkprotReset();
    DesksPageTest::TearDown();
  }
  void away() {
    ASSERT_TRUE(own_.halt());
    halted_ = true;
  }
  void back() {
    ASSERT_TRUE(own_.resume());
    halted_ = false;
  }

  static void activated() { realinput::activate(rt::guiWindowWidget(kUiWinMain)); }
  // The entries page on top with Adler's entries, the row of event 1 at the detail.
  static void showAdler() {
    menu(49);
    ASSERT_EQ(uiContainerStack(3), id("#CON_WKMELDEDIT"));
    activated();
    clickTab("#PAN_WKMELDEDIT", 0);
    if (pagekit::chosenRecord(id(kClub)) != 1) pickIndex(kClub, pagekit::rowOfRecord(id(kClub), 1));
    clickAthlete("Adler");
    ASSERT_EQ(column(kEvents, 0), std::vector<std::string>{"1"});
    clickList(kEvents, 0);
  }
  static void clickAthlete(const std::string& name) {
    const std::vector<std::string> names = column(kAthletes, 1);
    const auto it = std::find(names.begin(), names.end(), name);
    ASSERT_NE(it, names.end()) << name;
    clickList(kAthletes, static_cast<int>(it - names.begin()));
  }
  static void clickList(const std::string& list, int row) {
    activated();
    realinput::clickRow(qobject_cast<QTreeWidget*>(widget(list)), row);
    settle();
  }
  // The protocol on top with the heat of Adler and Berg.
  static void showProtocol() {
    activated();
    menu(62);
    ASSERT_EQ(uiContainerStack(3), id("#CON_WKPROT"));
    ASSERT_EQ(text("#TXT_WKPROT_BAHN2N"), "Adler, Bea");
  }
  // The user's click on the page on top, which reads nothing: it begins the next action.
  static void nextAction() {
    const unsigned long long before = rt::guiActionSerial();
    const std::size_t failed = protocolErrors();
    activated();
    realinput::click(rt::guiGadgetWidget(uiContainerStack(3)), QPoint(1, 1));
    settle();
    ASSERT_GT(rt::guiActionSerial(), before);
    ASSERT_EQ(protocolErrors(), failed) << "the click read";
  }
  // The page read anew, as for another desk's work, while the boxes are answered.
  static std::vector<uitest::BoxInfo> refreshed() {
    return uitest::answeringEveryBox([] {
      uiContainerChangedElsewhere();
      pump();
    });
  }
  // The failures in the protocol file so far.
  static std::size_t protocolErrors() {
    std::string log;
    rt::fsReadFile(prefsExpandPath(dbProtocolFile()), log);
    std::size_t n = 0;
    for (std::size_t at = log.find("ERROR : "); at != std::string::npos; at = log.find("ERROR : ", at + 1)) ++n;
    return n;
  }
  static std::string said(const uitest::BoxInfo& box) { return box.heading + "\n" + box.list; }

  bool halted_ = false;
};

// One refresh of a page, one opening of a page: one box, however many reads fail; every failed read
// is in the protocol file.
TEST_P(DesksAwayBoxesTest, OneActionOnAPageSaysTheServerIsAwayInOneBox) {
  if (skipped()) return;
  const struct {
    const char* name;
    void (*show)();  // before the server goes
    void (*act)();   // while it is away
    std::size_t failures;  // at least, each one a box before
  } rows[] = {
      {"entries read anew", &showAdler, [] { uiContainerChangedElsewhere(); }, 5},
      {"protocol read anew", &showProtocol, [] { uiContainerChangedElsewhere(); }, 1},
      {"protocol opened", [] { menu(48); }, [] { menu(62); }, 3},
      {"entries opened", [] { menu(48); }, [] { menu(49); }, 10},
      {"statements without rows", &showAdler,
       [] {
         dbSelect(DB_COMPETITION);
         for (int i = 0; i < 2; ++i) dbExecute("UPDATE start SET status = 0 WHERE id = 1", "", 1);
       },
       2},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    row.show();
    away();
    nextAction();
    const std::size_t before = protocolErrors();
    const std::vector<uitest::BoxInfo> boxes = uitest::answeringEveryBox([&row] {
      row.act();
      pump();
    });
    EXPECT_GE(protocolErrors() - before, row.failures);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(said(boxes[0]).find(kLost), std::string::npos) << said(boxes[0]);
    back();
  }
}

// After a refresh said it, the user's save (Enter in the entry-time field) says that it failed, and
// so does the next one; nothing is stored.
TEST_P(DesksAwayBoxesTest, EachActionThatFailsSaysItOnce) {
  if (skipped()) return;
  showAdler();
  typeKeys(kTime, "1:05,00");
  away();
  ASSERT_EQ(refreshed().size(), 1u);
  for (int save = 1; save <= 2; ++save) {
    SCOPED_TRACE(save);
    const std::vector<uitest::BoxInfo> boxes = uitest::answeringEveryBox([] {
      activated();
      widget(kTime)->setFocus(Qt::OtherFocusReason);
      settle();
      realinput::press(Qt::Key_Return);
      settle();
    });
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(said(boxes[0]).find(kLost), std::string::npos) << said(boxes[0]);
  }
  back();
  EXPECT_EQ(q("SELECT meldezeit FROM start WHERE id = 1"), std::vector<std::string>{"6000"});
}

// A timer's refresh, again and again while the server is away: no box, none waiting for the user's
// next command; the status line says it. The user's next action then says it in its one box.
TEST_P(DesksAwayBoxesTest, ATimersRefreshSaysItInTheStatusLineOnly) {
  if (skipped()) return;
  showAdler();
  away();
  constexpr std::int64_t kTimer = 91;
  int ticks = 0;
  ASSERT_TRUE(sysTimerStart(kTimer, 20, [&ticks] {
    ++ticks;
    uiContainerChangedElsewhere();
  }));
  {
    uitest::Script stray;
    refuseBoxes(stray);
    // The ticks run as the program's main loop routes them.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (ticks < 3 && std::chrono::steady_clock::now() < end) {
      QTest::qWait(20);
      pump();
    }
    EXPECT_GE(ticks, 3);
  }
  sysTimerStop(kTimer);
  pump();
  EXPECT_TRUE(uiWindowLaterBoxes().empty()) << uiWindowLaterNotice();
  EXPECT_NE(uiStatusText().find(kLost), std::string::npos) << uiStatusText();
  const std::vector<uitest::BoxInfo> boxes = uitest::answeringEveryBox([] { clickAthlete("Berg"); });
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(said(boxes[0]).find(kLost), std::string::npos) << said(boxes[0]);
}

// In one action: the server away and a record the club file refuses are both said; the server not
// again.
TEST_P(DesksAwayBoxesTest, AFailureOfAnotherKindInTheSameActionKeepsItsBox) {
  if (skipped()) return;
  dbSelect(DB_CLUB);
  ASSERT_EQ(dbExecute("CREATE TABLE weg (id INTEGER PRIMARY KEY NOT NULL)", "", 1), 1);
  ASSERT_EQ(dbExecute("INSERT INTO weg (id) VALUES (1)", "", 1), 1);
  showAdler();
  away();
  nextAction();
  const std::vector<uitest::BoxInfo> boxes = uitest::answeringEveryBox([] {
    uiContainerChangedElsewhere();
    pump();
    dbSelect(DB_CLUB);
    dbExecute("INSERT INTO weg (id) VALUES (1)", "", 1);
    uiContainerChangedElsewhere();
    pump();
  });
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_NE(said(boxes[0]).find(kLost), std::string::npos) << said(boxes[0]);
  EXPECT_NE(said(boxes[1]).find(rt::dbErrorText(rt::DbError::Refused)), std::string::npos) << said(boxes[1]);
}

// A write through the compare that fails, and the page read anew after it in the same action: the
// write's failure says it, the reads after it say nothing more.
TEST_P(DesksAwayBoxesTest, AFailedCompareAndWriteCountsForItsAction) {
  if (skipped()) return;
  showAdler();
  away();
  nextAction();
  const std::vector<uitest::BoxInfo> boxes = uitest::answeringEveryBox([] {
    std::vector<UiStoredValue> values{{"Meldezeit", "6000", "6500", ""}};
    const UiStoredResult written = uiStoredWrite(
        "", values,
        [](std::vector<std::string>& stored) {
          dbSelect(DB_COMPETITION);
          if (!dbExecute("SELECT meldezeit FROM start WHERE id = 1")) return false;
          if (dbNextRow()) stored = {std::to_string(dbGetLong(0))};
          dbFinishQuery();
          return !stored.empty();
        },
        [](bool) { return dbExecute("UPDATE start SET meldezeit = 6500 WHERE id = 1", "", 1) == 1; });
    EXPECT_NE(written, UiStoredResult::Written);
    uiContainerChangedElsewhere();
    pump();
  });
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(said(boxes[0]).find(kLost), std::string::npos) << said(boxes[0]);
}

// The key or click that answers the box is no action of its own: the rest of the action it answered
// says nothing more. Nor is a key in a requester the action opened.
TEST_P(DesksAwayBoxesTest, AnAnswerToABoxOrARequesterBeginsNoAction) {
  if (skipped()) return;
  showAdler();
  away();
  const struct {
    const char* name;
    void (*answer)();
  } ways[] = {
      {"Return", [] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); }},
      {"click on OK", [] { realinput::click(rt::guiGadgetWidget(327)); }},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.name);
    nextAction();
    std::vector<uitest::BoxInfo> boxes;
    // Each box once, told from the next by its window (one opening as the last closes has the same
    // texts).
    QPointer<QWidget> answered;
    uitest::Script script;
    script.add([&] {
      QWidget* box = rt::guiWindowWidget(kUiWinMessage);
      if (uitest::boxOpen() && box && box != answered && QApplication::focusWidget()) {
        boxes.push_back(uitest::readBox());
        answered = box;
        way.answer();
      }
      return false;
    });
    script.start();
    const unsigned long long before = rt::guiActionSerial();
    for (int refresh = 0; refresh < 2; ++refresh) {
      uiContainerChangedElsewhere();
      pump();
    }
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(rt::guiActionSerial(), before);
  }
  // A modal requester answered with keys: the window behind it stays enabled.
  const unsigned long long before = rt::guiActionSerial();
  QDialog requester(rt::guiWindowWidget(kUiWinMain));
  requester.setModal(true);
  QTimer::singleShot(0, &requester, [&requester] {
    QTest::keyClick(&requester, Qt::Key_A);
    requester.reject();
  });
  requester.exec();
  EXPECT_EQ(rt::guiActionSerial(), before);
  // The main window's own key: the next action.
  nextAction();
}

// A server that falls silent (every process of it stopped) under the protocol. The user clicks into a
// lane's time field: its focus reads the splits, which wait and fail in one box. The keyboard given back
// to the field after the box (and after each waiting window) is no new focus of the user: nothing reads
// again, so no wait follows by itself; the back arrow clicked then is taken at once.
TEST_P(DesksAwayBoxesTest, ASilentServerHoldsTheProtocolForOneBoxPerActionOnly) {
  if (skipped()) return;
  showProtocol();
  // The user is at lane 2 while the server answers.
  activated();
  realinput::click(widget("#STR_WKPROT_BAHN2"));
  settle();
  const int bound = rt::dbWaitBoundMs();
  rt::dbSetWaitBoundMs(1500);  // what is tested is what follows the wait, not its length
  testdb::ServerFrozen frozen(own_.postmaster());
  ASSERT_TRUE(frozen.ok());
  rt::DbConnection& desk = *dbConnection(dbDatabaseWk().iHandle);
  QWidget* lane = widget("#STR_WKPROT_BAHN4");
  std::vector<uitest::BoxInfo> boxes = uitest::answeringEveryBox([&] {
    activated();
    realinput::click(lane);
    for (int i = 0; i < 3; ++i) settle();
  });
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(said(boxes[0]).find(kLost), std::string::npos) << said(boxes[0]);
  // What the action brought is routed (the window active again); then nothing reads by itself any
  // more, however often the program runs.
  boxes = uitest::answeringEveryBox([] {
    activated();
    for (int i = 0; i < 3; ++i) settle();
  });
  EXPECT_TRUE(boxes.empty());
  const std::uint64_t failed = rt::dbFailureCount(desk);
  boxes = uitest::answeringEveryBox([] {
    for (int i = 0; i < 5; ++i) settle();
  });
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(rt::dbFailureCount(desk), failed) << "a focus given back read again";
  EXPECT_EQ(rt::guiGetFocus(), id("#STR_WKPROT_BAHN4"));
  // The back arrow: the next action, taken.
  boxes = uitest::answeringEveryBox([] {
    activated();
    realinput::click(rt::guiGadgetWidget(313));
    settle();
  });
  EXPECT_LE(boxes.size(), 1u);
  EXPECT_NE(uiContainerStack(3), id("#CON_WKPROT"));
  rt::dbSetWaitBoundMs(bound);
}

// Pages opened while the server is away read nothing (one box says so): once it is back, each reads
// by itself what its opening would have read, with no step of the user.
TEST_P(DesksAwayBoxesTest, APageOpenedWhileTheServerWasAwayReadsOnceItIsBack) {
  if (skipped()) return;
  dbServerWatchHookStartFinished();
  const struct {
    const char* name;
    std::int64_t menu;
    std::function<bool()> filled;
  } pages[] = {
      {"protocol", 62,
       [] {
         return rt::guiCountItems(id("#COM_WKPROT_NAVVERANSTALTUNG")) > 0 && text("#TXT_WKPROT_BAHN2N") == "Adler, Bea";
       }},
      {"start lists", 55, [] { return rt::guiCountItems(id("#COM_WKMEERGEDIT_VERANSTALTUNG")) > 0; }},
  };
  for (const auto& page : pages) {
    SCOPED_TRACE(page.name);
    menu(48);
    away();
    nextAction();
    const std::vector<uitest::BoxInfo> boxes = uitest::answeringEveryBox([&page] {
      menu(page.menu);
      pump();
    });
    ASSERT_EQ(boxes.size(), 1u);
    ASSERT_EQ(uiContainerStack(3), id(page.menu == 62 ? "#CON_WKPROT" : "#CON_WKMEERGEDIT"));
    EXPECT_FALSE(page.filled());
    back();
    EXPECT_TRUE(readAnew([&page] {
      dbServerWatchTick();
      return page.filled();
    })) << "the page stayed empty";
  }
}

INSTANTIATE_TEST_SUITE_P(Engines, DesksAwayBoxesTest, testing::Values(Engine::Server), engineName);

}  // namespace desks_away_boxes
