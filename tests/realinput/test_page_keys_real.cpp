// Keys and questions that belong to their page, with the user's real clicks and keys sent by the
// test's X server: the start-list editor left with a lane chosen and not saved writes the start
// once, however it is left; a double click on a list row of a form holding a typed change asks once,
// and Escape answers it; a question in a protocol lane leaves Tab, Shift+Tab and Return to every
// other page.
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QTabWidget>
#include <QTreeWidget>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../common/real_input.h"
#include "../common/x_input.h"
#include "../meet/meet_page_test.h"
#include "../ui/quitting.h"
#include "meet/wkprot.h"

namespace {

constexpr long long kTitleArrow = 313;

class PageKeysReal : public MeetPageTest {
 protected:
  static QWidget* mainWindow() { return rt::guiWindowWidget(kUiWinMain); }
  // Back from a box the window manager gives the main window the keyboard again; the program routes
  // what that brought before the user's next key, as its main loop does.
  static bool mainActive() {
    const bool active = realinput::waitUntil([] { return mainWindow()->isActiveWindow(); }, 5000);
    pump();
    return active;
  }
  static void key(Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    realinput::press(k, modifiers);
    pump();
  }
  static void typeKeys(const std::string& text) {
    realinput::type(text);
    pump();
  }
  static void clickOn(const std::string& control) {
    realinput::click(widget(control));
    pump();
  }
  static QTreeWidget* list(const std::string& name) { return qobject_cast<QTreeWidget*>(widget(name)); }

  // The user's action while every box it brings is answered by the user's hand (a key into the box
  // once it holds the keyboard); the boxes seen, up to `most`.
  static std::vector<uitest::BoxInfo> answering(const std::function<void()>& action, Qt::Key answer, int most = 5) {
    return answeringBy(action, [answer] { realinput::press(answer); }, most);
  }
  // The same with a click on the box's button 1 to 3.
  static std::vector<uitest::BoxInfo> clicking(const std::function<void()>& action, int button, int most = 5) {
    return answeringBy(
        action,
        [button] {
          int shown = 0;
          for (long long g = 327; g <= 329; ++g)
            if (!rt::guiHidden(g) && ++shown == button) realinput::click(rt::guiGadgetWidget(g));
        },
        most);
  }
  static std::vector<uitest::BoxInfo> answeringBy(const std::function<void()>& action, std::function<void()> hand,
                                                  int most) {
    auto boxes = std::make_shared<std::vector<uitest::BoxInfo>>();
    auto busy = std::make_shared<bool>(false);
    auto since = std::make_shared<std::chrono::steady_clock::time_point>();
    auto answered = std::make_shared<std::string>();
    uitest::Script script;
    for (int i = 0; i < most; ++i) {
      script.add([boxes, busy, since, answered, hand] {
        if (*busy || !uitest::boxOpen() || uitest::boxKey() == *answered) return false;
        QWidget* box = rt::guiWindowWidget(kUiWinMessage);
        if (since->time_since_epoch().count() == 0) *since = std::chrono::steady_clock::now();
        if (!box->isActiveWindow() && std::chrono::steady_clock::now() - *since < std::chrono::seconds(5)) return false;
        if (!box->isActiveWindow()) realinput::activate(box);
        *busy = true;
        boxes->push_back(uitest::readBox());
        *answered = uitest::boxKey();
        hand();
        *since = {};
        *busy = false;
        return true;
      });
      script.add([answered] {
        if (uitest::boxOpen() && uitest::boxKey() == *answered) return false;
        answered->clear();
        return true;
      });
    }
    script.start();
    action();
    // Boxes that come after the action returned (the events it posted) are answered as well.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
    while (std::chrono::steady_clock::now() < end && !script.finished()) {
      rt::guiWaitEvent(10);
      uitest::pumpPages();
    }
    return *boxes;
  }
};

// ---- The start-list editor --------------------------------------------------------------------

class StartListReal : public PageKeysReal {
 protected:
  void addPageModules() override {
    for (const char* m : {"dlg", "wkmeergedit", "wkanlage"}) addModule(m);
  }
  void SetUp() override {
    PageKeysReal::SetUp();
    meets();
    // Heat 1 with Adler on lane 3 and Berg on lane 4, heat 2 with Cox on lane 8: lanes 1 to 8.
    wk({"UPDATE anlage SET ersteBahn = 1, letztebahn = 8 WHERE id = 1",
        "INSERT INTO wettkampf (id, abschnitt, nr, sortpos, name, anz, distanz, schwimmart, gens) VALUES"
        " (1, 1, 1, 1, '100 m Freistil', 1, 100, 0, 2)",
        "INSERT INTO lauf (id, wettkampf, nr, zeit, doppel, pausenach, pausetext) VALUES (11, 1, 1, 0, 0, 0, ''),"
        " (12, 1, 2, 0, 0, 0, '')",
        "INSERT INTO start (id, sportler, staffel, wettkampf, lauf, bahn, meldezeit, status) VALUES"
        " (101, 1, -1, 1, 11, 3, 6000, 0), (102, 2, -1, 1, 11, 4, 6100, 0), (103, 3, -1, 1, 12, 8, 6200, 0)"});
    menu(43);
    menu(55);
    ASSERT_EQ(uiContainerStack(3), id("#CON_WKMEERGEDIT"));
    realinput::activate(mainWindow());
    pump();
  }
  static constexpr const char* kList = "#LII_WKMEERGEDIT_WETTKAMPF";
  static void header(const QString& title) {
    ASSERT_TRUE(realinput::clickHeader(list(kList), title));
    pump();
  }
  static void row(const std::string& name) {
    const std::vector<std::string> names = column(kList, 1);
    int r = -1;
    for (std::size_t i = 0; i < names.size(); ++i)
      if (names[i] == name) r = static_cast<int>(i);
    ASSERT_GE(r, 0) << name;
    realinput::clickRow(list(kList), r);
    pump();
  }
  static std::vector<std::string> starts() {
    return q("SELECT start.id || ':' || COALESCE(lauf.nr, -1) || '/' || start.bahn FROM start LEFT JOIN lauf ON"
             " lauf.id = start.lauf ORDER BY start.id");
  }
};

// The steps of the report: sorted by name twice, Cox's start chosen, sorted again, "Bahn:" Down five
// times and Return, then the back arrow. The lane chosen is written once for Cox, and the editor is
// left.
TEST_F(StartListReal, ALaneChosenByKeysIsWrittenOnceWhenTheBackArrowLeaves) {
  header("Name");
  header("Name");
  row("Cox, Dan");
  header("Name");
  header("Name");
  header("Bahn");
  header("Bahn");
  ASSERT_EQ(text("#STR_WKMEERGEDIT_STARTMELDEZEIT"), "1:02,00");
  // "Bahn:" reached as the user left it, five lanes up and Return.
  rt::guiSetFocus(id("#COM_WKMEERGEDIT_STARTBAHN"));
  pump();
  for (int i = 0; i < 5; ++i) key(Qt::Key_Up);
  key(Qt::Key_Return);
  ASSERT_EQ(rt::guiGetText(id("#COM_WKMEERGEDIT_STARTBAHN")), "Bahn 3");
  // Back arrow: nothing to ask (lane 3 of heat 2 is free), the start written on lane 3.
  const std::vector<uitest::BoxInfo> asked = answering(
      [] {
        realinput::click(rt::guiGadgetWidget(kTitleArrow));
        pump();
      },
      Qt::Key_Escape);
  EXPECT_TRUE(asked.empty());
  EXPECT_EQ(starts(), (std::vector<std::string>{"101:1/3", "102:1/4", "103:2/3"}));
  EXPECT_NE(uiContainerStack(3), id("#CON_WKMEERGEDIT"));
}

}  // namespace

// ---- A double click on a list row of a form holding a typed change ------------------------------

class ScheduleReal : public PageKeysReal {
 protected:
  void addPageModules() override {
    for (const char* m : {"dlg", "wkztplan", "wkanlage"}) addModule(m);
  }
  void SetUp() override {
    PageKeysReal::SetUp();
    meets();
    wk({"UPDATE abschnitt SET beginn = 90000, ende = 0, relativ = '', einlass = 83000 WHERE id = 1",
        "UPDATE abschnitt SET beginn = 3000, ende = 0, relativ = '' WHERE id = 2",
        "INSERT INTO wettkampf (id, abschnitt, nr, sortpos, distanz, schwimmart, anz, pauselauf, pausenach, pausetext,"
        " beginn, ende, gens) VALUES (1, 1, 1, 1, 100, 0, 1, 30, 0, '', 0, 0, 2)",
        "INSERT INTO lauf (id, wettkampf, nr, zeit, doppel, pausenach, pausetext) VALUES (11, 1, 1, 0, 0, 0, '')",
        "INSERT INTO lauf (id, wettkampf, nr, zeit, doppel, pausenach, pausetext) VALUES (12, 1, 2, 0, 0, 0, '')"});
    menu(56);
    ASSERT_EQ(uiContainerStack(3), id("#CON_WKZTPLAN"));
    realinput::activate(mainWindow());
    pump();
  }
  static constexpr const char* kComplete = "#LII_WKZTPLAN_KOMPLETT";
  static constexpr const char* kSingle = "#LII_WKZTPLAN_EINZEL";
  // A double click on a row, as the user's hand gives it: two clicks on one spot at once.
  static void doubleClickRow(const std::string& name, int row) {
    QTreeWidget* l = list(name);
    QTreeWidgetItem* item = l->topLevelItem(row);
    ASSERT_NE(item, nullptr);
    l->scrollToItem(item);
    const QPoint at = l->viewport()->mapToGlobal(l->visualItemRect(item).center());
    xinput::XInput hand(realinput::display());
    ASSERT_TRUE(hand.open());
    hand.click(at, Qt::LeftButton, Qt::NoModifier);
    hand.click(at, Qt::LeftButton, Qt::NoModifier);
  }
  // One click on a row, as the user's hand gives it; the row's point on the screen for a second click.
  static QPoint clickRowAt(const std::string& name, int row) {
    QTreeWidget* l = list(name);
    QTreeWidgetItem* item = l->topLevelItem(row);
    if (!item) return {};
    l->scrollToItem(item);
    const QPoint at = l->viewport()->mapToGlobal(l->visualItemRect(item).center());
    realinput::clickRow(l, row);
    pump();
    return at;
  }
  static void secondClick(QPoint at) {
    xinput::XInput hand(realinput::display());
    if (hand.open()) hand.click(at, Qt::LeftButton, Qt::NoModifier);
  }
  // The first element of section 1 chosen and "07" typed over its first value, not saved.
  static void typeIntoTheFirstElement(std::string& typed) {
    realinput::clickRow(list(kComplete), rowOf(kComplete, "Abschnitt 1"));
    pump();
    realinput::clickRow(list(kSingle), 0);
    pump();
    ASSERT_TRUE(enabled("#STR_WKZTPLAN_WERT1"));
    clickOn("#STR_WKZTPLAN_WERT1");
    key(Qt::Key_A, Qt::ControlModifier);
    typeKeys("07");
    typed = text("#STR_WKZTPLAN_WERT1");
    ASSERT_EQ(typed, "07");
  }
};

TEST_F(ScheduleReal, ADoubleClickOnAnotherElementAsksOnceAndEscapeAnswersIt) {
  std::string typed;
  ASSERT_NO_FATAL_FAILURE(typeIntoTheFirstElement(typed));
  // Escape: one question for the one double click, the element and what was typed stay.
  std::vector<uitest::BoxInfo> boxes =
      answering([] { doubleClickRow(kSingle, 6); }, Qt::Key_Escape);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE((boxes[0].heading + boxes[0].list).find("Sollen sie jetzt gespeichert werden?"), std::string::npos);
  EXPECT_TRUE(mainActive());
  EXPECT_EQ(state(kSingle), 0);
  EXPECT_EQ(text("#STR_WKZTPLAN_WERT1"), typed);
  // The pointer moved over the list and a click elsewhere ask nothing more.
  boxes = answering([] { clickOn("#STR_WKZTPLAN_WERT1"); }, Qt::Key_Escape);
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(state(kSingle), 0);
  // A new click on that element asks again.
  boxes = answering(
      [] {
        realinput::clickRow(list(kSingle), 6);
        pump();
      },
      Qt::Key_Escape);
  EXPECT_EQ(boxes.size(), 1u);
  EXPECT_EQ(state(kSingle), 0);
  EXPECT_EQ(text("#STR_WKZTPLAN_WERT1"), typed);
  // A double click on another entry of the whole schedule: one question too.
  const int entry = state(kComplete);
  boxes = answering([] { doubleClickRow(kComplete, rowOf(kComplete, "   Wettkampf 1")); }, Qt::Key_Escape);
  EXPECT_EQ(boxes.size(), 1u);
  EXPECT_TRUE(mainActive());
  EXPECT_EQ(state(kComplete), entry);
  EXPECT_EQ(text("#STR_WKZTPLAN_WERT1"), typed);
}

// Escape answers the question of a double click once, however the clicks come: double clicks again
// and again, each answered by Escape; the second click of a double click arriving while the
// question is open (on the spot the first one hit, the box over it or not).
TEST_F(ScheduleReal, EscapeAnswersTheQuestionOfEveryDoubleClickOnce) {
  std::string typed;
  ASSERT_NO_FATAL_FAILURE(typeIntoTheFirstElement(typed));
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE("Doppelklick " + std::to_string(round + 1));
    const std::vector<uitest::BoxInfo> boxes = answering([] { doubleClickRow(kSingle, 6); }, Qt::Key_Escape);
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(mainActive());
    EXPECT_EQ(state(kSingle), 0);
    EXPECT_EQ(text("#STR_WKZTPLAN_WERT1"), typed);
  }
  auto at = std::make_shared<QPoint>();
  const std::vector<uitest::BoxInfo> boxes = answeringBy(
      [at] { *at = clickRowAt(kSingle, 6); },
      [at] {
        secondClick(*at);
        realinput::press(Qt::Key_Escape);
      },
      5);
  EXPECT_EQ(boxes.size(), 1u);
  EXPECT_TRUE(mainActive());
  EXPECT_EQ(state(kSingle), 0);
  EXPECT_EQ(text("#STR_WKZTPLAN_WERT1"), typed);
  // The pointer left where it is and nothing clicked: no question comes back.
  EXPECT_TRUE(answering([] { pump(); }, Qt::Key_Escape).empty());
}

// ---- The protocol's lane keys -----------------------------------------------------------------

class ProtocolKeysReal : public PageKeysReal {
 protected:
  void addPageModules() override {
    for (const char* m : {"dlg", "wkprot", "wkanlage", "wkmeergedit"}) addModule(m);
  }
  void SetUp() override {
    PageKeysReal::SetUp();
    wkprotReset();
    meets();
    // One event with 50 m splits, its first heat with starts on lanes 2 and 3 (the second one empty);
    // lane 2 has its 50 m split.
    wk({"INSERT INTO wettkampf (id, abschnitt, nr, sortpos, name, anz, distanz, schwimmart, gens, zwischenzeiten)"
        " VALUES (1, 1, 1, 1, '200 m Brust', 1, 200, 1, 2, 1)",
        "INSERT INTO lauf (id, wettkampf, nr, zeit) VALUES (1, 1, 1, 0), (2, 1, 2, 0)",
        "INSERT INTO start (id, sportler, staffel, wettkampf, lauf, bahn, meldezeit, endzeit, status) VALUES"
        " (1, 1, -1, 1, 1, 2, 6000, 0, 0), (2, 2, -1, 1, 1, 3, 6000, 0, 0)",
        "INSERT INTO zwischenzeit (id, start, distanz, zeit) VALUES (1, 1, 50, 9000)"});
    menu(62);
    ASSERT_EQ(uiContainerStack(3), id("#CON_WKPROT"));
    realinput::activate(mainWindow());
    pump();
  }
  void TearDown() override {
    wkprotReset();
    PageKeysReal::TearDown();
  }
  static std::string lane(int n) { return "#STR_WKPROT_BAHN" + std::to_string(n); }
  static bool laneKeys() {
    for (int k : {rt::kGuiKeyTab, rt::kGuiKeyTab | rt::kGuiKeyShift, rt::kGuiKeyReturn})
      if (rt::guiShortcutExists(kUiWinMain, k)) return true;
    return false;
  }
  // A split below the one before, typed into lane 2 and left with Tab: the question, "Nein".
  void belowTheSplitNo() {
    clickOn(lane(2));
    ASSERT_EQ(rt::guiGetFocus(), id(lane(2)));
    ASSERT_TRUE(laneKeys());
    key(Qt::Key_A, Qt::ControlModifier);
    typeKeys("5000");
    const std::vector<uitest::BoxInfo> boxes = clicking([] { key(Qt::Key_Tab); }, 2);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE((boxes[0].heading + boxes[0].list).find("Die aktuelle Zwischenzeit ist kleiner als die Zwischenzeit bei 50 m"), std::string::npos)
        << boxes[0].heading << boxes[0].list;
    mainActive();
  }
  // "Halle", Tab, "Weg 2" into the pool's name: Tab goes to the address, as on any page.
  void tabOnThePoolsPage() {
    ASSERT_EQ(uiContainerStack(3), id("#CON_WKANLAGE"));
    mainActive();
    EXPECT_FALSE(laneKeys());
    clickOn("#STR_WKANLAGE_NAME");
    key(Qt::Key_A, Qt::ControlModifier);
    typeKeys("Halle");
    key(Qt::Key_Tab);
    EXPECT_EQ(rt::guiGetFocus(), id("#STR_WKANLAGE_ADRESSE"));
    key(Qt::Key_A, Qt::ControlModifier);
    typeKeys("Weg 2");
    EXPECT_EQ(text("#STR_WKANLAGE_NAME"), "Halle");
    EXPECT_EQ(text("#STR_WKANLAGE_ADRESSE"), "Weg 2");
    key(Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(rt::guiGetFocus(), id("#STR_WKANLAGE_NAME"));
  }
};

// The question in the lane answered "Nein", then another page by the menu, by the back arrow, and
// the protocol shown again: the lane keys are the protocol's alone, and there they work again.
TEST_F(ProtocolKeysReal, AQuestionInALaneLeavesTabToEveryOtherPage) {
  belowTheSplitNo();
  if (HasFatalFailure()) return;
  EXPECT_EQ(q("SELECT distanz || ' ' || zeit FROM zwischenzeit WHERE start = 1"), (std::vector<std::string>{"50 9000"}));
  clicking([] { menu(43); }, 2);
  tabOnThePoolsPage();
  if (HasFatalFailure()) return;

  // Back on the protocol: the keys of a lane work there again.
  clicking([] { menu(62); }, 2);
  ASSERT_EQ(uiContainerStack(3), id("#CON_WKPROT"));
  clickOn(lane(3));
  ASSERT_EQ(rt::guiGetFocus(), id(lane(3)));
  EXPECT_TRUE(laneKeys());
  key(Qt::Key_A, Qt::ControlModifier);
  typeKeys("10100");
  key(Qt::Key_Tab);
  EXPECT_EQ(q("SELECT distanz || ' ' || zeit FROM zwischenzeit WHERE start = 2"), (std::vector<std::string>{"50 6100"}));
  EXPECT_EQ(rt::guiGetFocus(), id(lane(3)));

  // Left from a lane by the back arrow with a question answered before: the other page is free too.
  belowTheSplitNo();
  if (HasFatalFailure()) return;
  clicking(
      [] {
        realinput::click(rt::guiGadgetWidget(kTitleArrow));
        pump();
      },
      2);
  EXPECT_NE(uiContainerStack(3), id("#CON_WKPROT"));
  EXPECT_FALSE(laneKeys());
}

// ---- The keyboard after a question on the protocol's other tabs ---------------------------------

// What the field with the keyboard shows selected (its whole text after a question).
static std::string selectedInFocus() {
  auto* line = qobject_cast<QLineEdit*>(QApplication::focusWidget());
  return line ? line->selectedText().toStdString() : "<kein Textfeld>";
}

// "Nein" to a question asked by a value typed in the lane details (Return in the field): the
// keyboard is back in that field with its whole text selected (not on the page's first control,
// "Abschnitt ▲"), and what is typed next replaces it. One row per field that asks.
TEST_F(ProtocolKeysReal, AfterNeinInTheLaneDetailsTheFieldTypedInHasTheKeysWithItsTextSelected) {
  const struct {
    const char* field;
    const char* asking;   // typed, then Return: the question
    const char* heading;  // part of the question
    const char* after;    // typed after "Nein", then Return: stored
    const char* sql;
    const char* stored;
  } rows[] = {
      {"#STR_WKPROT_BNZWISCHENZEIT", "5000", "kleiner als die Zwischenzeit bei 50 m", "20000",
       "SELECT zeit FROM zwischenzeit WHERE start = 1 AND distanz = 100", "12000"},
      {"#STR_WKPROT_BNMELDEZEIT", "5000", "unwahrscheinlich schnell", "25000",
       "SELECT meldezeit FROM start WHERE id = 1", "17000"},
  };
  realinput::clickTab(qobject_cast<QTabWidget*>(widget("#PAN_WKPROT")), 2);
  pump();
  auto* lanes = qobject_cast<QComboBox*>(widget("#COM_WKPROT_BNAUSWAHL"));
  ASSERT_NE(lanes, nullptr);
  int adler = -1;
  for (int i = 0; i < lanes->count(); ++i)
    if (lanes->itemText(i).startsWith(QStringLiteral("Bahn 2:"))) adler = i;
  ASSERT_GE(adler, 0);
  realinput::choose(lanes, adler);
  pump();
  for (const auto& r : rows) {
    SCOPED_TRACE(r.field);
    if (std::string(r.field) == "#STR_WKPROT_BNZWISCHENZEIT") {
      realinput::clickRow(list("#LII_WKPROT_BNZWISCHEN"), 1);
      pump();
    }
    const std::vector<std::string> before = q(r.sql);
    clickOn(r.field);
    ASSERT_EQ(rt::guiGetFocus(), id(r.field));
    key(Qt::Key_A, Qt::ControlModifier);
    typeKeys(r.asking);
    const std::vector<uitest::BoxInfo> boxes = clicking([] { key(Qt::Key_Return); }, 2);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE((boxes[0].heading + boxes[0].list).find(r.heading), std::string::npos) << boxes[0].heading;
    EXPECT_EQ(q(r.sql), before) << "\"Nein\" stores nothing";
    EXPECT_TRUE(mainActive());
    ASSERT_EQ(rt::guiGetFocus(), id(r.field)) << uitest::focusReport();
    EXPECT_TRUE(enabled(r.field));
    EXPECT_FALSE(text(r.field).empty());
    EXPECT_EQ(selectedInFocus(), text(r.field)) << "the whole text selected";
    typeKeys(r.after);
    key(Qt::Key_Return);
    EXPECT_EQ(q(r.sql), std::vector<std::string>{r.stored});
  }
}

// The arrival order typed and the next heat chosen: the form question ("Ja"), then the order changes
// times, which is asked about; after "Nein" the heat stays, nothing is stored, and the keyboard is
// back in the place typed last, its text selected.
TEST_F(ProtocolKeysReal, AfterNeinToTheArrivalQuestionThePlaceTypedInHasTheKeys) {
  wk({"UPDATE start SET endzeit = 5910 WHERE id = 1", "UPDATE start SET endzeit = 5830 WHERE id = 2"});
  realinput::clickTab(qobject_cast<QTabWidget*>(widget("#PAN_WKPROT")), 1);
  pump();
  ASSERT_EQ(text("#TXT_WKPROT_LFEINLP0"), "3");
  clickOn("#STR_WKPROT_LFEINL0");
  key(Qt::Key_A, Qt::ControlModifier);
  typeKeys("2");
  clickOn("#STR_WKPROT_LFEINL1");
  key(Qt::Key_A, Qt::ControlModifier);
  typeKeys("3");
  const std::string heat = text("#TXT_WKPROT_LAUF");
  const std::vector<uitest::BoxInfo> boxes = answeringBy(
      [] { clickOn("#BIM_WKPROT_NAVLAUFV"); },
      [] {
        const bool arrival = uitest::readBox().heading.find("Einlauf ändert Zeiten") != std::string::npos;
        realinput::click(rt::guiGadgetWidget(arrival ? 328 : 327));
      },
      5);
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_NE(boxes[1].heading.find("Der eingegebene Einlauf ändert Zeiten"), std::string::npos) << boxes[1].heading;
  EXPECT_EQ(q("SELECT endzeit FROM start WHERE id IN (1, 2) ORDER BY id"), (std::vector<std::string>{"5910", "5830"}));
  EXPECT_EQ(text("#TXT_WKPROT_LAUF"), heat);
  EXPECT_TRUE(mainActive());
  EXPECT_EQ(rt::guiGetFocus(), id("#STR_WKPROT_LFEINL1")) << uitest::focusReport();
  EXPECT_EQ(selectedInFocus(), "3");
}

namespace {

class MasterDataReal : public ScheduleReal {
 protected:
  void addPageModules() override {
    for (const char* m : {"dlg", "wkstamm", "wkanlage"}) addModule(m);
  }
  void SetUp() override {
    PageKeysReal::SetUp();
    meets();
    menu(48);
    ASSERT_EQ(uiContainerStack(3), id("#CON_WKSTAMM"));
    realinput::activate(mainWindow());
    pump();
  }
};

TEST_F(MasterDataReal, ADoubleClickOnAnotherAthleteAsksOnce) {
  realinput::clickTab(qobject_cast<QTabWidget*>(widget("#PAN_WKSTAMM")), 1);
  pump();
  realinput::clickRow(list("#LII_WKSTAMM_SPORTLER"), 0);
  pump();
  clickOn("#STR_WKSTAMM_SPONAME");
  key(Qt::Key_End);
  typeKeys("x");
  const std::string typed = text("#STR_WKSTAMM_SPONAME");
  std::vector<uitest::BoxInfo> boxes = answering([] { doubleClickRow("#LII_WKSTAMM_SPORTLER", 1); }, Qt::Key_Escape);
  EXPECT_EQ(boxes.size(), 1u);
  EXPECT_EQ(state("#LII_WKSTAMM_SPORTLER"), 0);
  EXPECT_EQ(text("#STR_WKSTAMM_SPONAME"), typed);
}

}  // namespace
