// Two desks on one protocol: a value this desk writes at once or holds for its start (a lane's end
// time, the status and the disqualification, the entry time, a split) is compared with what the
// page showed, and another desk's change meanwhile is asked about, not overwritten silently. Each
// test runs on the file and, where QUV_TEST_PG names a server, on the server.
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QTest>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "../ui/user_keys.h"
#include "desks_page_test.h"
#include "ui/pagekit.h"
#include "meet/wkprot.h"
#include "meet/wkpick_page.h"
#include "meet/wkprot_page.h"
#include "meet/wkzeitnahme_page.h"
#include "rt/fs.h"

namespace {

using desks::DesksPageTest;
using desks::Engine;
using desks::engineName;

// The ways the desk leaves a lane's typed time for writing.
enum class Leave { Tab, Enter, ClickOnAnotherLane, AnotherHeat, AnotherTab, LeavingThePage };

class DesksProtTest : public DesksPageTest {
 protected:
  void addPageModules() override {
    DesksPageTest::addPageModules();
    addModule("wkprot");
  }
  void SetUp() override {
    DesksPageTest::SetUp();
    if (HasFatalFailure() || skipped() || IsSkipped()) return;
    wkprotReset();
    // One event without splits, two heats: lanes 2 and 4 in the first, lane 3 in the second.
    wk({"INSERT INTO wettkampf (id, abschnitt, nr, sortpos, name, anz, distanz, schwimmart, gens, zwischenzeiten)"
        " VALUES (1, 1, 1, 1, '100 m Brust', 1, 100, 1, 2, 4)",
        "INSERT INTO lauf (id, wettkampf, nr, zeit) VALUES (1, 1, 1, 0), (2, 1, 2, 0)"});
    start(1, 1, 1, 2);
    start(2, 2, 1, 4);
    start(3, 3, 2, 3);
    activate();
    menu(62);
    ASSERT_EQ(uiContainerStack(3), id("#CON_WKPROT"));
    ASSERT_EQ(text(lane(2, "N")), "Adler, Bea");
  }
  void TearDown() override {
    wkprotReset();
    DesksPageTest::TearDown();
  }
  static void start(int i, int sportler, int lauf, int bahn) {
    wk({"INSERT INTO start (id, sportler, staffel, wettkampf, lauf, bahn, meldezeit, endzeit, status) VALUES (" +
        std::to_string(i) + ", " + std::to_string(sportler) + ", -1, 1, " + std::to_string(lauf) + ", " +
        std::to_string(bahn) + ", 6000, 0, 0)"});
  }
  static std::string lane(int n, const std::string& part = "") {
    return (part.empty() ? "#STR_WKPROT_BAHN" : "#TXT_WKPROT_BAHN") + std::to_string(n) + part;
  }
  static void activate() {
    userkeys::activate();
  }
  // The user clicks into a lane's field and types a time over what it shows.
  static void typeInLane(int n, const std::string& keys) {
    QWidget* w = clickLane(n);
    ASSERT_EQ(rt::guiGetFocus(), id(lane(n)));
    QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(w, QString::fromStdString(keys));
    pump();
  }
  // A click into a lane's field: it takes the focus (the window active again after a box).
  static QWidget* clickLane(int n) {
    activate();
    QWidget* w = widget(lane(n));
    w->setFocus(Qt::MouseFocusReason);
    settle();
    return w;
  }
  static void key(Qt::Key k) {
    QWidget* w = QApplication::focusWidget();
    ASSERT_NE(w, nullptr);
    QTest::keyClick(w, k);
    settle();
  }
  static void leaveLane(Leave how) {
    switch (how) {
      case Leave::Tab: key(Qt::Key_Tab); break;
      case Leave::Enter: key(Qt::Key_Return); break;
      case Leave::ClickOnAnotherLane: clickLane(4); break;
      case Leave::AnotherHeat: choose("#COM_WKPROT_NAVLAUF", 1); break;
      case Leave::AnotherTab: choose("#PAN_WKPROT", 1); break;
      case Leave::LeavingThePage: menu(48); break;
    }
  }
  // What a lane's field shows, without the places the time mask holds open while it has the focus.
  static std::string laneText(int n) {
    std::string out;
    for (char c : text(lane(n)))
      if (c != '_') out += c;
    return out.find_first_of("0123456789") == std::string::npos ? "" : out;
  }
  static std::string result(int start) {
    const std::vector<std::string> rows =
        q("SELECT endzeit || '|' || status FROM start WHERE id = " + std::to_string(start));
    return rows.empty() ? "(gelöscht)" : rows[0];
  }
};

struct ProtLanePath {
  const char* name;
  Leave how;
};

const ProtLanePath kProtLanePaths[] = {
    {"Tab", Leave::Tab},
    {"Enter", Leave::Enter},
    {"ClickOnAnotherLane", Leave::ClickOnAnotherLane},
    {"AnotherHeat", Leave::AnotherHeat},
    {"AnotherTab", Leave::AnotherTab},
    {"LeavingThePage", Leave::LeavingThePage},
};

// The answers and what each leaves stored and shown.
struct ProtLaneAnswer {
  const char* name;
  int button;             // 1 "Meine Werte", 2 "Gespeicherte Werte", 3 "Abbrechen"
  const char* stored;     // endzeit|status afterwards
  const char* field;      // what the lane shows afterwards ("" when the path showed another heat)
};

const ProtLaneAnswer kProtLaneAnswers[] = {
    {"KeepMine", 1, "6500|0", "1:05,00"},
    {"TakeStored", 2, "7000|0", "1:10,00"},
    {"Cancel", 3, "7000|0", "1:05,00"},
};

class DesksProtLaneTest : public DesksProtTest {};

TEST_P(DesksProtLaneTest, ATimeAnotherDeskStoredMeanwhileIsAskedAboutOnEveryPathAndEachAnswerDoesWhatItSays) {
  if (skipped()) return;
  for (const ProtLanePath& path : kProtLanePaths)
    for (const ProtLaneAnswer& a : kProtLaneAnswers) {
      SCOPED_TRACE(std::string(path.name) + " " + a.name);
      wk({"UPDATE start SET endzeit = 0, status = 0"});
      if (uiContainerStack(3) != id("#CON_WKPROT")) menu(62);
      if (state("#PAN_WKPROT") != 0) choose("#PAN_WKPROT", 0);
      choose("#COM_WKPROT_NAVLAUF", 0);
      ASSERT_EQ(laneText(2), "");
      typeInLane(2, "10500");
      elsewhere("UPDATE start SET endzeit = 7000 WHERE id = 1");

      const std::vector<uitest::BoxInfo> boxes = answering([&] { leaveLane(path.how); }, {a.button});
      ASSERT_EQ(boxes.size(), 1u);
      const std::string& heading = boxes[0].heading;
      EXPECT_NE(heading.find("an einem anderen Arbeitsplatz geändert"), std::string::npos) << heading;
      EXPECT_NE(heading.find("Bahn 2: Adler, Bea"), std::string::npos) << heading;
      EXPECT_NE(heading.find("Endzeit: Ihre Eingabe „1:05,00“, gespeichert „1:10,00“"), std::string::npos) << heading;
      // The status nobody changed is no question.
      EXPECT_EQ(heading.find("Status"), std::string::npos) << heading;
      EXPECT_EQ(boxes[0].labels, (std::vector<std::string>{"Meine Werte", "Gespeicherte Werte", "Abbrechen"}));
      EXPECT_EQ(result(1), a.stored);
      EXPECT_EQ(result(2), "0|0");

      const bool staysOnPage = path.how != Leave::LeavingThePage;
      if (a.button != 3) {
        if (staysOnPage && path.how != Leave::AnotherHeat && path.how != Leave::AnotherTab) {
          EXPECT_EQ(laneText(2), a.field);
        }
        continue;
      }
      // "Abbrechen": nothing written, the page not left, the lane keeps what was typed for its start,
      // on its heat, and a further write asks again.
      EXPECT_EQ(uiContainerStack(3), id("#CON_WKPROT"));
      EXPECT_EQ(wkpickChosen(id("#COM_WKPROT_NAVLAUF")), 1);
      EXPECT_EQ(state("#PAN_WKPROT"), 0);
      EXPECT_EQ(laneText(2), "1:05,00");
      activate();
      if (path.how == Leave::Tab || path.how == Leave::Enter || path.how == Leave::AnotherHeat) {
        EXPECT_EQ(rt::guiGetFocus(), id(lane(2))) << uitest::focusReport();
      }
      clickLane(2);
      EXPECT_EQ(answering([] { key(Qt::Key_Tab); }, {1}).size(), 1u);
      EXPECT_EQ(result(1), "6500|0");
      EXPECT_EQ(laneText(2), "1:05,00");
    }
}

TEST_P(DesksProtLaneTest, NoQuestionWhenNothingClashes) {
  if (skipped()) return;
  // Another lane of the heat changed, and the time being typed over: the lane typed in keeps what it
  // showed, the other lane shows the other desk's time.
  typeInLane(2, "10500");
  elsewhere("UPDATE start SET endzeit = 7100 WHERE id = 2");
  ASSERT_TRUE(readAnew([] { return laneText(4) == "1:11,00"; }))
      << "the heat was not read anew";
  EXPECT_EQ(laneText(2), "1:05,00");
  EXPECT_EQ(rt::guiGetFocus(), id(lane(2))) << uitest::focusReport();
  acting([] { key(Qt::Key_Tab); });
  EXPECT_EQ(result(1), "6500|0");
  EXPECT_EQ(result(2), "7100|0");

  // The lane's own time changed elsewhere and shown here before the desk types: its write compares
  // with that.
  elsewhere("UPDATE start SET endzeit = 7200 WHERE id = 1");
  clickLane(4);
  ASSERT_TRUE(readAnew([] { return laneText(2) == "1:12,00"; }));
  typeInLane(2, "10600");
  acting([] { key(Qt::Key_Tab); });
  EXPECT_EQ(result(1), "6600|0");

  // The other desk stored what this desk types: nothing to ask.
  typeInLane(2, "10700");
  elsewhere("UPDATE start SET endzeit = 6700 WHERE id = 1");
  acting([] { key(Qt::Key_Tab); });
  EXPECT_EQ(result(1), "6700|0");
  EXPECT_EQ(laneText(2), "1:07,00");
}

TEST_P(DesksProtLaneTest, LeavingALaneWithoutTypingWritesNothingBack) {
  if (skipped()) return;
  clickLane(2);
  elsewhere("UPDATE start SET endzeit = 7000 WHERE id = 1");
  // Whether the page read the heat anew yet or not, Tab and leaving the lane write no old time back.
  acting([] { key(Qt::Key_Tab); });
  EXPECT_EQ(result(1), "7000|0");
  clickLane(2);
  acting([] { clickLane(4); });
  EXPECT_EQ(result(1), "7000|0");
  EXPECT_EQ(laneText(2), "1:10,00");
}

// The status another desk set while this desk typed the time: asked about with the time's write.
struct ProtStatusAnswer {
  const char* name;
  int button;
  const char* stored;
};

const ProtStatusAnswer kProtStatusAnswers[] = {
    {"KeepMine", 1, "6500|0"},
    {"TakeStored", 2, "6500|-1"},
    {"Cancel", 3, "0|-1"},
};

TEST_P(DesksProtLaneTest, AStatusSetElsewhereWhileTheTimeIsTypedIsAskedAbout) {
  if (skipped()) return;
  for (const ProtStatusAnswer& a : kProtStatusAnswers) {
    SCOPED_TRACE(a.name);
    wk({"UPDATE start SET endzeit = 0, status = 0"});
    choose("#COM_WKPROT_NAVLAUF", 0);
    typeInLane(2, "10500");
    elsewhere("UPDATE start SET status = -1 WHERE id = 1");
    const std::vector<uitest::BoxInfo> boxes = answering([] { key(Qt::Key_Tab); }, {a.button});
    ASSERT_EQ(boxes.size(), 1u);
    const std::string& heading = boxes[0].heading;
    EXPECT_NE(heading.find("Status: Ihre Eingabe „wird gewertet“, gespeichert „"), std::string::npos) << heading;
    // The time only this desk changed is no question.
    EXPECT_EQ(heading.find("Endzeit"), std::string::npos) << heading;
    EXPECT_EQ(result(1), a.stored);
  }
}

TEST_P(DesksProtLaneTest, AStartDeletedMeanwhileIsEnteredAgainOrStaysDeleted) {
  if (skipped()) return;
  for (int button : {2, 1}) {
    SCOPED_TRACE(button);
    choose("#COM_WKPROT_NAVLAUF", 0);
    ASSERT_EQ(text(lane(2, "N")), "Adler, Bea");
    typeInLane(2, "10500");
    elsewhere("DELETE FROM start WHERE sportler = 1");
    const std::vector<uitest::BoxInfo> boxes = answering([] { key(Qt::Key_Tab); }, {button});
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].heading.find("an einem anderen Arbeitsplatz gelöscht"), std::string::npos)
        << boxes[0].heading;
    const std::vector<std::string> rows =
        q("SELECT lauf || '|' || bahn || '|' || meldezeit || '|' || endzeit FROM start WHERE sportler = 1");
    if (button == 2) {
      // "Gespeicherte Werte": it stays deleted, and the lane shows it so.
      EXPECT_TRUE(rows.empty());
      EXPECT_EQ(text(lane(2, "N")), "");
      EXPECT_FALSE(enabled(lane(2)));
      // Entered again for the next round.
      start(1, 1, 1, 2);
    } else {
      // "Meine Werte": the start is entered again on its lane, with the time typed.
      EXPECT_EQ(rows, (std::vector<std::string>{"1|2|6000|6500"}));
      EXPECT_EQ(laneText(2), "1:05,00");
    }
  }
}

// The lane details: the status chooser and the reason's editor of the start chosen there.
class DesksProtDetailsTest : public DesksProtTest {
 protected:
  static constexpr const char* kStatus = "#COM_WKPROT_BNSTATUS";
  static constexpr const char* kReason = "#EDT_WKPROT_BNDISQ";
  static constexpr const char* kLanes = "#COM_WKPROT_BNAUSWAHL";
  static void details(const std::string& item = "Bahn 2: Adler, Bea") {
    if (uiContainerStack(3) != id("#CON_WKPROT")) menu(62);
    choose("#PAN_WKPROT", 2);
    choose(kLanes, itemOf(kLanes, item));
  }
  static int itemOf(const std::string& combo, const std::string& text) {
    const std::vector<std::string> all = items(combo);
    for (std::size_t i = 0; i < all.size(); ++i)
      if (all[i] == text) return static_cast<int>(i);
    ADD_FAILURE() << text;
    return -1;
  }
  static std::string chosenItem(const std::string& combo) {
    const long long s = state(combo);
    return s < 0 ? std::string() : items(combo)[static_cast<std::size_t>(s)];
  }
  static std::string status(int start) {
    const std::vector<std::string> rows =
        q("SELECT status || '|' || disqbem FROM start WHERE id = " + std::to_string(start));
    return rows.empty() ? "(gelöscht)" : rows[0];
  }
  // The user types into the reason's editor at its end.
  static void typeReason(const std::string& keys) {
    activate();
    QWidget* w = widget(kReason);
    w->setFocus(Qt::MouseFocusReason);
    settle();
    QTest::keyClick(w, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(w, QString::fromStdString(keys));
    pump();
  }
};

struct ProtStatusCase {
  const char* name;
  int button;
  const char* stored;  // status|disqbem afterwards
  const char* shown;   // the chooser afterwards
};

TEST_P(DesksProtDetailsTest, AStatusChosenOverAnotherDesksStatusAsksAndEachAnswerDoesWhatItSays) {
  if (skipped()) return;
  const std::string dns = items(kStatus).at(2), dnf = items(kStatus).at(3);
  const ProtStatusCase cases[] = {
      {"KeepMine", 1, "-2|", dns.c_str()},
      {"TakeStored", 2, "-3|", dnf.c_str()},
      // Nothing written: the chooser shows what the details showed, and choosing again asks again.
      {"Cancel", 3, "-3|", "< wird gewertet >"},
  };
  for (const ProtStatusCase& c : cases) {
    SCOPED_TRACE(c.name);
    wk({"UPDATE start SET status = 0, disqbem = ''"});
    details();
    ASSERT_EQ(chosenItem(kStatus), "< wird gewertet >");
    elsewhere("UPDATE start SET status = -3 WHERE id = 1");
    const std::vector<uitest::BoxInfo> boxes = answering([] { choose(kStatus, 2); }, {c.button});
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].heading.find("Bahn 2: Adler, Bea"), std::string::npos) << boxes[0].heading;
    EXPECT_NE(boxes[0].heading.find("Status: Ihre Eingabe „" + dns + "“, gespeichert „" + dnf + "“"),
              std::string::npos)
        << boxes[0].heading;
    EXPECT_EQ(status(1), c.stored);
    EXPECT_EQ(chosenItem(kStatus), c.shown);
    if (c.button == 3) {
      EXPECT_EQ(answering([] { choose(kStatus, 2); }, {1}).size(), 1u);
      EXPECT_EQ(status(1), "-2|");
    }
  }
  // The other desk chose what this desk chooses: nothing to ask.
  elsewhere("UPDATE start SET status = -4 WHERE id = 1");
  acting([] { choose(kStatus, 4); });
  EXPECT_EQ(status(1), "-4|");
}

TEST_P(DesksProtDetailsTest, AStatusChosenForAStartDeletedMeanwhileEntersItAgainOrLeavesTheLaneEmpty) {
  if (skipped()) return;
  details();
  elsewhere("DELETE FROM start WHERE id = 1");
  std::vector<uitest::BoxInfo> boxes = answering([] { choose(kStatus, 2); }, {2});
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].heading.find("gelöscht"), std::string::npos) << boxes[0].heading;
  EXPECT_EQ(q("SELECT COUNT(*) FROM start WHERE sportler = 1"), (std::vector<std::string>{"0"}));
  EXPECT_EQ(chosenItem(kLanes), "Bahn 2: < keine Meldung >");

  start(1, 1, 1, 2);
  details();
  elsewhere("DELETE FROM start WHERE id = 1");
  boxes = answering([] { choose(kStatus, 2); }, {1});
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(q("SELECT lauf || '|' || bahn || '|' || meldezeit || '|' || status FROM start WHERE sportler = 1"),
            (std::vector<std::string>{"1|2|6000|-2"}));
  EXPECT_EQ(chosenItem(kLanes), "Bahn 2: Adler, Bea");
  EXPECT_EQ(chosenItem(kStatus), items(kStatus).at(2));
}

// The ways the desk leaves the reason typed for the start.
enum class LeaveReason { Editor, AnotherLane, AnotherTab, ThePage };

struct ProtReasonPath {
  const char* name;
  LeaveReason how;
};

const ProtReasonPath kProtReasonPaths[] = {
    {"LeavingTheEditor", LeaveReason::Editor},
    {"AnotherLane", LeaveReason::AnotherLane},
    {"AnotherTab", LeaveReason::AnotherTab},
    {"LeavingThePage", LeaveReason::ThePage},
};

struct ProtReasonAnswer {
  const char* name;
  int button;
  const char* stored;
};

const ProtReasonAnswer kProtReasonAnswers[] = {
    {"KeepMine", 1, "-1|Wende"},
    {"TakeStored", 2, "-1|Frühstart"},
    {"Cancel", 3, "-1|Frühstart"},
};

TEST_P(DesksProtDetailsTest, AReasonAnotherDeskStoredMeanwhileIsAskedAboutOnEveryPath) {
  if (skipped()) return;
  for (const ProtReasonPath& path : kProtReasonPaths)
    for (const ProtReasonAnswer& a : kProtReasonAnswers) {
      SCOPED_TRACE(std::string(path.name) + " " + a.name);
      wk({"UPDATE start SET status = -1, disqbem = '' WHERE id = 1"});
      details();
      ASSERT_TRUE(enabled(kReason));
      typeReason("Wende");
      elsewhere("UPDATE start SET disqbem = 'Frühstart' WHERE id = 1");
      const LeaveReason how = path.how;
      const std::vector<uitest::BoxInfo> boxes = answering(
          [how] {
            switch (how) {
              case LeaveReason::Editor:
                widget(kLanes)->setFocus(Qt::MouseFocusReason);
                settle();
                break;
              case LeaveReason::AnotherLane: choose(kLanes, itemOf(kLanes, "Bahn 4: Berg, Carl")); break;
              case LeaveReason::AnotherTab: choose("#PAN_WKPROT", 0); break;
              case LeaveReason::ThePage: menu(48); break;
            }
          },
          {a.button});
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_NE(boxes[0].heading.find("Disqualifikationsgrund: Ihre Eingabe „Wende“, gespeichert „Frühstart“"),
                std::string::npos)
          << boxes[0].heading;
      EXPECT_EQ(boxes[0].heading.find("Status:"), std::string::npos) << boxes[0].heading;
      EXPECT_EQ(status(1), a.stored);
      if (a.button != 3) continue;
      // "Abbrechen": nothing written; the details still show the start with what was typed, and a
      // further write asks again.
      EXPECT_EQ(uiContainerStack(3), id("#CON_WKPROT"));  // a cancel keeps the page
      EXPECT_EQ(rt::guiGetState(id("#PAN_WKPROT")), 2);
      EXPECT_EQ(chosenItem(kLanes), "Bahn 2: Adler, Bea");
      EXPECT_EQ(text(kReason), "Wende");
      typeReason("!");
      EXPECT_EQ(answering(
                    [] {
                      widget(kLanes)->setFocus(Qt::MouseFocusReason);
                      settle();
                    },
                    {1})
                    .size(),
                1u);
      EXPECT_EQ(status(1), "-1|Wende!");
    }
}

// The ways the desk writes the entry time typed for the start.
enum class LeaveEntry { Button, Enter, AnotherLane, ThePage };

struct ProtEntryPath {
  const char* name;
  LeaveEntry how;
};

const ProtEntryPath kProtEntryPaths[] = {
    {"SaveButton", LeaveEntry::Button},
    {"Enter", LeaveEntry::Enter},
    {"AnotherLane", LeaveEntry::AnotherLane},
    {"LeavingThePage", LeaveEntry::ThePage},
};

struct ProtEntryAnswer {
  const char* name;
  int button;
  const char* stored;
};

const ProtEntryAnswer kProtEntryAnswers[] = {
    {"KeepMine", 1, "6500"},
    {"TakeStored", 2, "7000"},
    {"Cancel", 3, "7000"},
};

TEST_P(DesksProtDetailsTest, AnEntryTimeAnotherDeskStoredMeanwhileIsAskedAboutOnEveryPath) {
  if (skipped()) return;
  constexpr const char* kEntry = "#STR_WKPROT_BNMELDEZEIT";
  const auto typeEntry = [](const std::string& keys) {
    activate();
    QWidget* w = widget(kEntry);
    w->setFocus(Qt::MouseFocusReason);
    settle();
    QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(w, QString::fromStdString(keys));
    pump();
  };
  const auto entryTime = [] { return q("SELECT meldezeit FROM start WHERE id = 1").at(0); };
  for (const ProtEntryPath& path : kProtEntryPaths)
    for (const ProtEntryAnswer& a : kProtEntryAnswers) {
      SCOPED_TRACE(std::string(path.name) + " " + a.name);
      wk({"UPDATE start SET meldezeit = 6000 WHERE id = 1"});
      details();
      ASSERT_EQ(text(kEntry), "1:00,00");
      typeEntry("10500");
      elsewhere("UPDATE start SET meldezeit = 7000 WHERE id = 1");
      const LeaveEntry how = path.how;
      const std::vector<uitest::BoxInfo> boxes = answering(
          [how] {
            switch (how) {
              case LeaveEntry::Button: click("#BUT_WKPROT_BNMELDOK"); break;
              case LeaveEntry::Enter: key(Qt::Key_Return); break;
              case LeaveEntry::AnotherLane: choose(kLanes, itemOf(kLanes, "Bahn 4: Berg, Carl")); break;
              case LeaveEntry::ThePage: menu(48); break;
            }
          },
          {a.button});
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_NE(boxes[0].heading.find("Meldezeit: Ihre Eingabe „1:05,00“, gespeichert „1:10,00“"), std::string::npos)
          << boxes[0].heading;
      EXPECT_EQ(entryTime(), a.stored);
      if (a.button != 3) continue;
      // "Abbrechen": nothing written, the details still show the start with what was typed, and a
      // further write asks again.
      EXPECT_EQ(uiContainerStack(3), id("#CON_WKPROT"));  // a cancel keeps the page
      EXPECT_EQ(chosenItem(kLanes), "Bahn 2: Adler, Bea");
      EXPECT_EQ(text(kEntry), "1:05,00");
      EXPECT_EQ(answering([] { click("#BUT_WKPROT_BNMELDOK"); }, {1}).size(), 1u);
      EXPECT_EQ(entryTime(), "6500");
    }
  // Nothing changed elsewhere: no question.
  details();
  typeEntry("10600");
  acting([] { click("#BUT_WKPROT_BNMELDOK"); });
  EXPECT_EQ(entryTime(), "6600");
}

// A split of the start chosen in the details' list, typed and written by its button, by Enter or by
// choosing another split.
enum class LeaveSplit { Button, Enter, AnotherSplit };

TEST_P(DesksProtDetailsTest, ASplitAnotherDeskStoredMeanwhileIsAskedAbout) {
  if (skipped()) return;
  constexpr const char* kSplits = "#LII_WKPROT_BNZWISCHEN";
  constexpr const char* kSplit = "#STR_WKPROT_BNZWISCHENZEIT";
  wk({"UPDATE wettkampf SET zwischenzeiten = 1, distanz = 200 WHERE id = 1"});
  wkprotReset();
  const auto split = [] {
    const std::vector<std::string> rows = q("SELECT zeit FROM zwischenzeit WHERE start = 1 AND distanz = 50");
    return rows.empty() ? std::string("-") : rows[0];
  };
  struct Case {
    const char* name;
    LeaveSplit how;
    int button;
    const char* stored;
  };
  const Case cases[] = {
      {"Button KeepMine", LeaveSplit::Button, 1, "3100"},     {"Button TakeStored", LeaveSplit::Button, 2, "3300"},
      {"Button Cancel", LeaveSplit::Button, 3, "3300"},       {"Enter KeepMine", LeaveSplit::Enter, 1, "3100"},
      {"Enter Cancel", LeaveSplit::Enter, 3, "3300"},         {"AnotherSplit KeepMine", LeaveSplit::AnotherSplit, 1, "3100"},
      {"AnotherSplit Cancel", LeaveSplit::AnotherSplit, 3, "3300"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    wk({"DELETE FROM zwischenzeit", "INSERT INTO zwischenzeit (id, start, distanz, zeit) VALUES (1, 1, 50, 3000)"});
    details();
    ASSERT_EQ(column(kSplits, 2).at(0), "0:30,00");
    clickRow(kSplits, 0);
    ASSERT_TRUE(enabled(kSplit));
    activate();
    QWidget* w = widget(kSplit);
    w->setFocus(Qt::MouseFocusReason);
    settle();
    QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(w, "3100");
    pump();
    elsewhere("UPDATE zwischenzeit SET zeit = 3300 WHERE start = 1 AND distanz = 50");
    const LeaveSplit how = c.how;
    const std::vector<uitest::BoxInfo> boxes = answering(
        [how] {
          switch (how) {
            case LeaveSplit::Button: click("#BUT_WKPROT_BNZWISCHENOK"); break;
            case LeaveSplit::Enter: key(Qt::Key_Return); break;
            case LeaveSplit::AnotherSplit: clickRow(kSplits, 1); break;
          }
        },
        {c.button});
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].heading.find("Zwischenzeit 50 m: Ihre Eingabe „0:31,00“, gespeichert „0:33,00“"),
              std::string::npos)
        << boxes[0].heading;
    EXPECT_EQ(split(), c.stored);
    if (c.button != 3) continue;
    // Nothing written: the field keeps what was typed for its split, and the button asks again.
    EXPECT_EQ(pagekit::chosenRecord(id(kSplits)), 50);
    EXPECT_EQ(text(kSplit), "0:31,00");
    EXPECT_EQ(answering([] { click("#BUT_WKPROT_BNZWISCHENOK"); }, {1}).size(), 1u);
    EXPECT_EQ(split(), "3100");
  }
}

INSTANTIATE_TEST_SUITE_P(Engines, DesksProtDetailsTest, testing::Values(Engine::File, Engine::Server), engineName);
// A split typed in a lane's field (the lane expects its 50 m split): another desk stored that split
// meanwhile.
TEST_P(DesksProtLaneTest, ASplitTypedInTheLaneIsAskedAboutWhenAnotherDeskStoredIt) {
  if (skipped()) return;
  wk({"UPDATE wettkampf SET zwischenzeiten = 1 WHERE id = 1"});
  wkprotReset();
  const auto split = [] {
    const std::vector<std::string> rows = q("SELECT zeit FROM zwischenzeit WHERE start = 1 AND distanz = 50");
    return rows.empty() ? std::string("-") : rows[0];
  };
  const struct {
    const char* name;
    int button;
    const char* stored;
    const char* step;  // what the lane expects afterwards
  } cases[] = {{"KeepMine", 1, "3100", "(Endzeit)"}, {"TakeStored", 2, "2900", "(Endzeit)"}, {"Cancel", 3, "2900", "(50m)"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    wk({"DELETE FROM zwischenzeit"});
    choose("#COM_WKPROT_NAVLAUF", 0);
    ASSERT_EQ(text(lane(2, "S")), "(50m)");
    typeInLane(2, "3100");
    elsewhere("INSERT INTO zwischenzeit (id, start, distanz, zeit) VALUES (1, 1, 50, 2900)");
    const std::vector<uitest::BoxInfo> boxes = answering([] { key(Qt::Key_Tab); }, {c.button});
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].heading.find("Zwischenzeit 50 m: Ihre Eingabe „0:31,00“, gespeichert „0:29,00“"),
              std::string::npos)
        << boxes[0].heading;
    EXPECT_EQ(split(), c.stored);
    EXPECT_EQ(text(lane(2, "S")), c.step);
    if (c.button == 3) {
      EXPECT_EQ(laneText(2), "0:31,00");
      clickLane(2);
      EXPECT_EQ(answering([] { key(Qt::Key_Tab); }, {1}).size(), 1u);
      EXPECT_EQ(split(), "3100");
    }
  }
}

// This desk's heat-file watch stores another lane of the heat while the desk types: the lane typed in
// still compares with what it showed, so another desk's change of its start is asked about; the
// lane the file stored shows the file's time.
TEST_P(DesksProtLaneTest, AFileOfTheOwnWatchForAnotherLaneLeavesAnotherDesksChangeAQuestion) {
  if (skipped()) return;
  const std::string dir = dataDir() + "zeitmessung-desks/";
  rt::fsDeleteTree(dir);
  ASSERT_TRUE(rt::fsMakeDirs(dir));
  clickTab("#PAN_WKPROT", 3);
  type("#STR_WKZEITNAHME_ORDNER", dir);
  rt::guiPostEvent(rt::kGuiEventGadget, kUiWinMain, id("#STR_WKZEITNAHME_ORDNER"), rt::kGuiTypeChange);
  pump();
  const auto toggleWatch = [] {
    QWidget* check = widget("#CHE_WKZEITNAHME_BEOBACHTEN");
    QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(4, check->height() / 2));
    settle();
  };
  toggleWatch();
  ASSERT_TRUE(wkzeitnahmePageWatching());
  clickTab("#PAN_WKPROT", 0);
  choose("#COM_WKPROT_NAVLAUF", 0);
  typeInLane(2, "10500");
  elsewhere("UPDATE start SET endzeit = 7000 WHERE id = 1");
  ASSERT_TRUE(rt::fsWriteFileAtomic(dir + "Abschnitt1_W1-L1.txt", "Bahn;Zeit\n4;1:11,00\n"));
  wkzeitnahmePageTick();
  wkzeitnahmePageTick();
  EXPECT_EQ(result(2), "7100|0");
  EXPECT_EQ(laneText(4), "1:11,00");
  EXPECT_EQ(laneText(2), "1:05,00");
  const std::vector<uitest::BoxInfo> boxes = answering([] { key(Qt::Key_Tab); }, {3});
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].heading.find("Endzeit: Ihre Eingabe „1:05,00“, gespeichert „1:10,00“"), std::string::npos)
      << boxes[0].heading;
  EXPECT_EQ(result(1), "7000|0");
  // Another tab asks again about the lane kept unwritten; the stored time is taken.
  EXPECT_EQ(answering([] { clickTab("#PAN_WKPROT", 3); }, {2}).size(), 1u);
  EXPECT_EQ(result(1), "7000|0");
  toggleWatch();
}

// Two programs: a second process stores the time of the start whose lane this desk types in, as its
// protocol desk does (one transaction); this desk's Tab then asks and overwrites nothing unasked.
TEST_P(DesksProtLaneTest, ASecondProcessStoringTheSameStartGetsNoSilentOverwrite) {
  if (skipped()) return;
  choose("#COM_WKPROT_NAVLAUF", 0);
  typeInLane(2, "10500");
  ASSERT_TRUE(inSecondProcess("UPDATE start SET endzeit = ?, status = ? WHERE id = ?", {6800, -1, 1}));

  const std::vector<uitest::BoxInfo> boxes = answering([] { key(Qt::Key_Tab); }, {3});
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].heading.find("Endzeit: Ihre Eingabe „1:05,00“, gespeichert „1:08,00“"), std::string::npos)
      << boxes[0].heading;
  EXPECT_NE(boxes[0].heading.find("Status:"), std::string::npos) << boxes[0].heading;
  EXPECT_EQ(result(1), "6800|-1");
  EXPECT_EQ(laneText(2), "1:05,00");
  // Asked again, "Meine Werte" stores this desk's time and the status the lane showed.
  clickLane(2);
  EXPECT_EQ(answering([] { key(Qt::Key_Tab); }, {1}).size(), 1u);
  EXPECT_EQ(result(1), "6500|0");
}

INSTANTIATE_TEST_SUITE_P(Engines, DesksProtLaneTest, testing::Values(Engine::File, Engine::Server), engineName);

}  // namespace
