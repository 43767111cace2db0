// "Changed meanwhile" worked with the user's real keys and clicks, sent by the test's X server: a
// value typed on the protocol, the entries page or the start-list editor that would overwrite what
// another desk stored meanwhile asks; the box takes the keyboard with "Abbrechen" as its default,
// and after it the focus is back where the user was typing, with what was typed. The other desk is
// a second connection to the same competition file.
#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QTreeWidget>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../common/real_input.h"
#include "../meet/desks_page_test.h"
#include "meet/wkmeldedit_page.h"
#include "meet/wkmeergedit.h"
#include "meet/wkprot.h"
#include "ui/pagekit.h"
#include "ui/uiEvent.h"
#include "ui/uiHold.h"

namespace desks_real {

using desks::DesksPageTest;
using desks::Engine;
using desks::engineName;

// The buttons of the question, as gadgets of the box.
constexpr long long kMine = 327, kCancel = 329;

class DesksRealTest : public DesksPageTest {
 protected:
  static QWidget* mainWindow() { return rt::guiWindowWidget(kUiWinMain); }
  // Back from a box the window manager gives the main window the keyboard again; the program routes
  // what that brought (the field's focus event) before the user's next key, as its main loop does.
  static bool mainActive() {
    const bool active = realinput::waitUntil([] { return mainWindow()->isActiveWindow(); }, 30000);
    pump();
    return active;
  }

  struct Asked {
    std::vector<uitest::BoxInfo> boxes;
    bool tookKeyboard = false;  // the box was the active window when the hand came
    long long focused = 0;      // the box's button that had the focus then
  };
  // The user's action while the box it brings is answered by the user's hand through the X server
  // (a key into the box or a click on a button) once the box holds the keyboard.
  static Asked asking(const std::function<void()>& action, const std::function<void()>& hand) {
    auto asked = std::make_shared<Asked>();
    auto busy = std::make_shared<bool>(false);
    auto since = std::make_shared<std::chrono::steady_clock::time_point>();
    uitest::Script script;
    script.add([asked, busy, since, hand] {
      if (*busy || !uitest::boxOpen()) return false;
      QWidget* box = rt::guiWindowWidget(kUiWinMessage);
      if (since->time_since_epoch().count() == 0) *since = std::chrono::steady_clock::now();
      asked->tookKeyboard = box->isActiveWindow();
      // A window manager activates a new window a moment later (seconds on a loaded machine); a
      // box that never takes the keyboard is a fault, and the hand then activates it itself so that
      // the test goes on (before the script's own limit).
      if (!asked->tookKeyboard && std::chrono::steady_clock::now() - *since < std::chrono::seconds(20)) return false;
      *busy = true;  // the hand runs the toolkit's events, the script's timer among them
      asked->boxes.push_back(uitest::readBox());
      if (!asked->tookKeyboard) realinput::activate(box);
      for (long long g = kMine; g <= kCancel; ++g)
        if (rt::guiGadgetWidget(g) == QApplication::focusWidget()) asked->focused = g;
      hand();
      return true;
    });
    script.add([] { return !uitest::boxOpen(); });
    script.start();
    action();
    script.waitFinished(60000);
    return *asked;
  }
  static void returnKey() { realinput::press(Qt::Key_Return); }
  static void escapeKey() { realinput::press(Qt::Key_Escape); }
  static void clickMine() { realinput::click(rt::guiGadgetWidget(kMine)); }
  // What the field with the keyboard shows selected.
  static std::string selectedInFocus() {
    auto* line = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    return line ? line->selectedText().toStdString() : "<kein Textfeld>";
  }

  // The question of one value the other desk changed, with its three buttons.
  static void expectQuestion(const Asked& asked, const std::string& record, const std::string& line) {
    ASSERT_EQ(asked.boxes.size(), 1u);
    const std::string& heading = asked.boxes[0].heading;
    EXPECT_NE(heading.find("Der Datensatz wurde inzwischen an einem anderen Arbeitsplatz geändert."),
              std::string::npos)
        << heading;
    EXPECT_NE(heading.find(record), std::string::npos) << heading;
    EXPECT_NE(heading.find(line), std::string::npos) << heading;
    EXPECT_EQ(asked.boxes[0].labels, (std::vector<std::string>{"Meine Werte", "Gespeicherte Werte", "Abbrechen"}));
    EXPECT_TRUE(asked.tookKeyboard) << "the question did not take the keyboard";
    EXPECT_EQ(asked.focused, kCancel) << "\"Abbrechen\" had not the focus";
  }
  // The user's key into the control with the keyboard focus, and the program's routing.
  static void key(Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    realinput::press(k, modifiers);
    pump();
  }
  // A click into a field and a text typed over what it shows.
  static void typeOver(const std::string& field, const std::string& keys) {
    realinput::click(widget(field));
    pump();
    key(Qt::Key_A, Qt::ControlModifier);
    realinput::type(keys);
    pump();
  }
};

// The protocol: one event without splits, its first heat with lanes 2, 3 and 4 (Tab takes the time
// and goes to the next lane).
class DesksProtReal : public DesksRealTest {
 protected:
  void addPageModules() override {
    DesksPageTest::addPageModules();
    addModule("wkprot");
  }
  void SetUp() override {
    DesksRealTest::SetUp();
    if (HasFatalFailure() || IsSkipped()) return;
    wkprotReset();
    wk({"INSERT INTO wettkampf (id, abschnitt, nr, sortpos, name, anz, distanz, schwimmart, gens, zwischenzeiten)"
        " VALUES (1, 1, 1, 1, '100 m Brust', 1, 100, 1, 2, 4)",
        "INSERT INTO lauf (id, wettkampf, nr, zeit) VALUES (1, 1, 1, 0), (2, 1, 2, 0)",
        "INSERT INTO start (id, sportler, staffel, wettkampf, lauf, bahn, meldezeit, endzeit, status) VALUES"
        " (1, 1, -1, 1, 1, 2, 6000, 0, 0), (2, 2, -1, 1, 1, 4, 6000, 0, 0), (3, 3, -1, 1, 1, 3, 6000, 0, 0)"});
    menu(62);
    ASSERT_EQ(uiContainerStack(3), id("#CON_WKPROT"));
    realinput::activate(mainWindow());
    pump();
    ASSERT_EQ(text(lane(2, "N")), "Adler, Bea");
  }
  void TearDown() override {
    wkprotReset();
    DesksRealTest::TearDown();
  }
  static std::string lane(int n, const std::string& part = "") {
    return (part.empty() ? "#STR_WKPROT_BAHN" : "#TXT_WKPROT_BAHN") + std::to_string(n) + part;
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

TEST_P(DesksProtReal, ATimeTypedOverAnotherDesksTimeAsksAndTheKeyboardComesBackToTheLane) {
  // Tab from lane 2 without typing goes to lane 3 and writes nothing.
  realinput::click(widget(lane(2)));
  pump();
  ASSERT_EQ(rt::guiGetFocus(), id(lane(2)));
  key(Qt::Key_Tab);
  const long long afterTab = id(lane(3));
  ASSERT_EQ(rt::guiGetFocus(), afterTab);
  ASSERT_EQ(result(1), "0|0");

  typeOver(lane(2), "10500");
  ASSERT_EQ(laneText(2), "1:05,00");
  elsewhere("UPDATE start SET endzeit = 7000 WHERE id = 1");

  // Tab asks; Return answers the default, "Abbrechen": nothing written, the keyboard is in the lane
  // again with the time typed, the page is the protocol still.
  Asked asked = asking([] { key(Qt::Key_Tab); }, returnKey);
  expectQuestion(asked, "Bahn 2: Adler, Bea", "Endzeit: Ihre Eingabe „1:05,00“, gespeichert „1:10,00“");
  EXPECT_EQ(result(1), "7000|0");
  EXPECT_EQ(result(2), "0|0");
  EXPECT_EQ(uiContainerStack(3), id("#CON_WKPROT"));
  EXPECT_TRUE(mainActive()) << "the main window did not get the keyboard back";
  EXPECT_EQ(rt::guiGetFocus(), id(lane(2)));
  EXPECT_EQ(laneText(2), "1:05,00");
  EXPECT_EQ(selectedInFocus(), text(lane(2))) << "the whole time selected";

  // Tab again from where the keyboard is: asked again; a click on "Meine Werte" stores the typed time
  // and the focus goes on as Tab takes it.
  asked = asking([] { key(Qt::Key_Tab); }, clickMine);
  expectQuestion(asked, "Bahn 2: Adler, Bea", "Endzeit: Ihre Eingabe „1:05,00“, gespeichert „1:10,00“");
  EXPECT_EQ(result(1), "6500|0");
  EXPECT_EQ(result(2), "0|0");
  EXPECT_EQ(uiContainerStack(3), id("#CON_WKPROT"));
  EXPECT_TRUE(mainActive()) << "the main window did not get the keyboard back";
  EXPECT_EQ(rt::guiGetFocus(), afterTab);
  EXPECT_EQ(laneText(2), "1:05,00");

  // The keys go on where the focus went: back to lane 2 and a further time, nothing clashing, no
  // question.
  typeOver(lane(2), "10600");
  acting([] { key(Qt::Key_Tab); });
  EXPECT_EQ(result(1), "6600|0");
  EXPECT_EQ(rt::guiGetFocus(), afterTab);
}

INSTANTIATE_TEST_SUITE_P(Engines, DesksProtReal, testing::Values(Engine::File), engineName);

// The protocol on a server of its own that falls silent (every process of it stopped).
class DesksProtSilentReal : public DesksProtReal {
 protected:
  bool ownServer() const override { return true; }
};

// The user's click into a lane reads its splits, which wait for the silent server and fail in one box.
// Answered by Return, the keyboard given back to the lane is no new focus of the user, so nothing
// reads again by itself (before, each focus given back read, waited and gave the keyboard back again,
// for as long as the server was silent). The back arrow clicked then is taken.
TEST_P(DesksProtSilentReal, ASilentServerHoldsThePageForOneBoxPerActionOnly) {
  if (skipped() || GetParam() == Engine::File) return;
  const int bound = rt::dbWaitBoundMs();
  rt::dbSetWaitBoundMs(1500);  // what is tested is what follows the wait, not its length
  testdb::ServerFrozen frozen(own_.postmaster());
  ASSERT_TRUE(frozen.ok());
  rt::DbConnection& desk = *dbConnection(dbDatabaseWk().iHandle);
  // The page put the keyboard into the first lane; the user clicks into another one.
  const Asked asked = asking(
      [this] {
        realinput::click(widget(lane(4)));
        pump();
      },
      returnKey);
  ASSERT_EQ(asked.boxes.size(), 1u);
  EXPECT_NE(asked.boxes[0].list.find("Verbindung zum Datenbankserver"), std::string::npos) << asked.boxes[0].list;
  EXPECT_TRUE(mainActive()) << "the main window did not get the keyboard back";
  // What the click brought is routed; then nothing reads by itself any more.
  for (int i = 0; i < 3; ++i) pump();
  const std::uint64_t failed = rt::dbFailureCount(desk);
  for (int i = 0; i < 5; ++i) pump();
  EXPECT_EQ(rt::dbFailureCount(desk), failed) << "the focus given back read again";
  // The keyboard is where the user clicked.
  EXPECT_EQ(rt::guiGetFocus(), id(lane(4))) << uitest::focusReport();
  // The start page it shows reads too: one box at most, for this action.
  const std::vector<uitest::BoxInfo> boxes = uitest::answeringEveryBox([] {
    realinput::click(rt::guiGadgetWidget(313));
    pump();
  });
  EXPECT_LE(boxes.size(), 1u);
  EXPECT_NE(uiContainerStack(3), id("#CON_WKPROT"));
  rt::dbSetWaitBoundMs(bound);
}

INSTANTIATE_TEST_SUITE_P(Engines, DesksProtSilentReal, testing::Values(Engine::Server), engineName);

// The entries page: Adler (athlete 1) is entered for the events 1 (1:00,00) and 3 (1:10,00).
class DesksEntriesReal : public DesksRealTest {
 protected:
  static constexpr const char* kAthletes = "#LII_WKMELDEDIT_SPORTLER";
  static constexpr const char* kEvents = "#LII_WKMELDEDIT_EINZELMELDUNG";
  static constexpr const char* kTime = "#STR_WKMELDEDIT_EINZELZEIT";
  static constexpr const char* kClub = "#COM_WKMELDEDIT_VEREIN";

  void SetUp() override {
    wkmeldeditReset();
    DesksRealTest::SetUp();
    if (HasFatalFailure() || IsSkipped()) return;
    for (int event : {1, 3})
      wk({"INSERT INTO wettkampf (id, abschnitt, nr, sortpos, anz, distanz, schwimmart, gens, art, "
          "meldegeld) VALUES (" +
              std::to_string(event) + ", 1, " + std::to_string(event) + ", " + std::to_string(event) +
              ", 1, 100, 0, 2, 0, 0)",
          "INSERT INTO standardwertung (wettkampf, sortpos, typ, wertmin, wertmax) VALUES (" +
              std::to_string(event) + ", 1, 1, 0, 0)"});
    wk({"INSERT INTO start (id, sportler, staffel, wettkampf, lauf, bahn, meldezeit, endzeit, status)"
        " VALUES (1, 1, -1, 1, 0, 0, 6000, 0, 0), (2, 1, -1, 3, 0, 0, 7000, 0, 0)"});
    menu(49);
    ASSERT_EQ(uiContainerStack(3), id("#CON_WKMELDEDIT"));
    realinput::activate(mainWindow());
    clickTab("#PAN_WKMELDEDIT", 0);
    if (pagekit::chosenRecord(id(kClub)) != 1) pickIndex(kClub, pagekit::rowOfRecord(id(kClub), 1));
    const std::vector<std::string> names = column(kAthletes, 1);
    int adler = -1;
    for (std::size_t i = 0; i < names.size(); ++i)
      if (names[i] == "Adler") adler = static_cast<int>(i);
    ASSERT_GE(adler, 0);
    realRow(kAthletes, adler);
    ASSERT_EQ(column(kEvents, 0), (std::vector<std::string>{"1", "3"}));
  }
  void TearDown() override {
    wkmeldeditReset();
    DesksRealTest::TearDown();
  }
  void addPageModules() override {
    DesksPageTest::addPageModules();
    addModule("wkmeldedit");
  }
  static void realRow(const std::string& list, int row) {
    realinput::clickRow(qobject_cast<QTreeWidget*>(widget(list)), row);
    pump();
  }
  // Adler's starts: event:time:status, by event.
  static std::vector<std::string> stored() {
    return q("SELECT wettkampf || ':' || meldezeit || ':' || status FROM start WHERE sportler = 1 ORDER BY wettkampf");
  }
  static std::string cellOf(int row, int c) { return column(kEvents, c).at(static_cast<std::size_t>(row)); }
};

TEST_P(DesksEntriesReal, AHeldEntryTimeAsksOnTheArrowKeyAndOnAnotherPageAndTheFieldKeepsTheKeys) {
  realRow(kEvents, 0);
  ASSERT_TRUE(enabled(kTime));
  typeOver(kTime, "1:05,00");
  ASSERT_EQ(text(kTime), "1:05,00");
  ASSERT_EQ(rt::guiGetFocus(), id(kTime));
  elsewhere("UPDATE start SET meldezeit = 6200 WHERE id = 1");

  // The arrow key leaves the row: the question; Return is "Abbrechen": nothing written, the row is
  // the chosen one still, the field has the keyboard and the time typed.
  Asked asked = asking([] { key(Qt::Key_Down); }, returnKey);
  expectQuestion(asked, "Wettkampf 1: Adler", "Meldezeit: Ihre Eingabe „1:05,00“, gespeichert „1:02,00“");
  EXPECT_EQ(stored(), (std::vector<std::string>{"1:6200:0", "3:7000:0"}));
  EXPECT_EQ(uiContainerStack(3), id("#CON_WKMELDEDIT"));
  EXPECT_EQ(state(kEvents), 0);
  EXPECT_TRUE(mainActive()) << "the main window did not get the keyboard back";
  EXPECT_EQ(rt::guiGetFocus(), id(kTime));
  EXPECT_EQ(text(kTime), "1:05,00");
  EXPECT_EQ(selectedInFocus(), "1:05,00") << "the whole time selected";
  EXPECT_TRUE(uiHoldDue(id(kTime)));

  // The arrow key again from the field: asked again; "Meine Werte" stores the typed time and the
  // next row is at the detail, as the arrow key takes it.
  asked = asking([] { key(Qt::Key_Down); }, clickMine);
  expectQuestion(asked, "Wettkampf 1: Adler", "Meldezeit: Ihre Eingabe „1:05,00“, gespeichert „1:02,00“");
  EXPECT_EQ(stored(), (std::vector<std::string>{"1:6500:0", "3:7000:0"}));
  EXPECT_EQ(state(kEvents), 1);
  EXPECT_EQ(cellOf(0, 4), "1:05,00");
  EXPECT_TRUE(mainActive()) << "the main window did not get the keyboard back";
  EXPECT_EQ(rt::guiGetFocus(), id(kTime));
  EXPECT_EQ(text(kTime), "1:10,00");

  // A time typed for the second row, the other desk changes it, the user goes to another page by
  // the menu: the question again; Escape keeps the page, the row and the typed time.
  typeOver(kTime, "1:11,00");
  elsewhere("UPDATE start SET meldezeit = 7200 WHERE id = 2");
  asked = asking(
      [] {
        rt::guiPostEvent(kUiEventMenu, kUiWinMain, 48);
        pump();
      },
      escapeKey);
  expectQuestion(asked, "Wettkampf 3: Adler", "Meldezeit: Ihre Eingabe „1:11,00“, gespeichert „1:12,00“");
  EXPECT_EQ(stored(), (std::vector<std::string>{"1:6500:0", "3:7200:0"}));
  EXPECT_EQ(uiContainerStack(3), id("#CON_WKMELDEDIT"));
  EXPECT_EQ(state(kEvents), 1);
  EXPECT_TRUE(mainActive()) << "the main window did not get the keyboard back";
  EXPECT_EQ(rt::guiGetFocus(), id(kTime));
  EXPECT_EQ(text(kTime), "1:11,00");

  // Return in the field writes the row: asked once more, "Meine Werte".
  asked = asking([] { key(Qt::Key_Return); }, clickMine);
  expectQuestion(asked, "Wettkampf 3: Adler", "Meldezeit: Ihre Eingabe „1:11,00“, gespeichert „1:12,00“");
  EXPECT_EQ(stored(), (std::vector<std::string>{"1:6500:0", "3:7100:0"}));
  EXPECT_EQ(uiContainerStack(3), id("#CON_WKMELDEDIT"));
}

INSTANTIATE_TEST_SUITE_P(Engines, DesksEntriesReal, testing::Values(Engine::File), engineName);

// The start-list editor: Adler, Bea on heat 1 lane 3 (1:00,00), Berg, Carl on heat 1 lane 4.
class DesksStartListReal : public DesksRealTest {
 protected:
  static constexpr const char* kList = "#LII_WKMEERGEDIT_WETTKAMPF";
  static constexpr const char* kTime = "#STR_WKMEERGEDIT_STARTMELDEZEIT";

  void addPageModules() override {
    DesksPageTest::addPageModules();
    addModule("wkmeergedit");
  }
  void SetUp() override {
    DesksRealTest::SetUp();
    if (HasFatalFailure() || IsSkipped()) return;
    wk({"INSERT INTO wettkampf (id, abschnitt, nr, sortpos, name, anz, distanz, schwimmart, gens)"
        " VALUES (1, 1, 1, 1, '100 m Freistil', 1, 100, 0, 2)",
        "INSERT INTO lauf (id, wettkampf, nr, zeit, doppel, pausenach, pausetext) VALUES"
        " (11, 1, 1, 0, 0, 0, ''), (12, 1, 2, 0, 0, 0, '')",
        "INSERT INTO start (id, sportler, staffel, wettkampf, lauf, bahn, meldezeit, status) VALUES"
        " (101, 1, -1, 1, 11, 3, 6000, 0), (102, 2, -1, 1, 11, 4, 6100, 0)"});
    menu(55);
    ASSERT_EQ(uiContainerStack(3), id("#CON_WKMEERGEDIT"));
    realinput::activate(mainWindow());
    choose("#COM_WKMEERGEDIT_WETTKAMPF", pagekit::rowOfRecord(id("#COM_WKMEERGEDIT_WETTKAMPF"), 1));
    const int row = pagekit::rowOfRecord(id(kList), wkmeergeditKey(WKMEERGEDIT_START, 101));
    ASSERT_GE(row, 0);
    realinput::clickRow(qobject_cast<QTreeWidget*>(widget(kList)), row);
    pump();
    ASSERT_EQ(chosenStart(), 101);
    ASSERT_EQ(text(kTime), "1:00,00");
  }
  static std::int64_t chosenStart() { return wkmeergeditKeyId(pagekit::chosenRecord(id(kList))); }
  // Heat number, lane and entry time of a start as stored.
  static std::vector<std::string> place(std::int64_t start) {
    return q("SELECT lauf.nr || '|' || start.bahn || '|' || start.meldezeit FROM start JOIN lauf ON lauf.id ="
             " start.lauf WHERE start.id = " + std::to_string(start));
  }
};

TEST_P(DesksStartListReal, EnterInTheEntryTimeAsksAndTheFieldKeepsTheKeyboardAndTheTypedTime) {
  typeOver(kTime, "1:02,00");
  ASSERT_EQ(text(kTime), "1:02,00");

  elsewhere("UPDATE start SET meldezeit = 6300 WHERE id = 101");

  // Enter writes the held start: the question; Return is "Abbrechen": nothing written, the start is
  // the chosen one still, the field has the keyboard and the time typed.
  Asked asked = asking([] { key(Qt::Key_Return); }, returnKey);
  expectQuestion(asked, "100 m Freistil: Adler, Bea", "Meldezeit: Ihre Eingabe „1:02,00“, gespeichert „1:03,00“");
  EXPECT_EQ(place(101), (std::vector<std::string>{"1|3|6300"}));
  EXPECT_EQ(place(102), (std::vector<std::string>{"1|4|6100"}));
  EXPECT_EQ(uiContainerStack(3), id("#CON_WKMEERGEDIT"));
  EXPECT_EQ(chosenStart(), 101);
  EXPECT_TRUE(mainActive()) << "the main window did not get the keyboard back";
  EXPECT_EQ(rt::guiGetFocus(), id(kTime));
  EXPECT_EQ(text(kTime), "1:02,00");

  // Escape the second time: the same.
  asked = asking([] { key(Qt::Key_Return); }, escapeKey);
  expectQuestion(asked, "100 m Freistil: Adler, Bea", "Meldezeit: Ihre Eingabe „1:02,00“, gespeichert „1:03,00“");
  EXPECT_EQ(place(101), (std::vector<std::string>{"1|3|6300"}));
  EXPECT_TRUE(mainActive()) << "the main window did not get the keyboard back";
  EXPECT_EQ(rt::guiGetFocus(), id(kTime));
  EXPECT_EQ(text(kTime), "1:02,00");

  // Enter once more, "Meine Werte": the typed time is stored, the start stays chosen and the field
  // keeps the keyboard.
  asked = asking([] { key(Qt::Key_Return); }, clickMine);
  expectQuestion(asked, "100 m Freistil: Adler, Bea", "Meldezeit: Ihre Eingabe „1:02,00“, gespeichert „1:03,00“");
  EXPECT_EQ(place(101), (std::vector<std::string>{"1|3|6200"}));
  EXPECT_EQ(place(102), (std::vector<std::string>{"1|4|6100"}));
  EXPECT_EQ(chosenStart(), 101);
  EXPECT_TRUE(mainActive()) << "the main window did not get the keyboard back";
  EXPECT_EQ(rt::guiGetFocus(), id(kTime));
  EXPECT_EQ(text(kTime), "1:02,00");
}

INSTANTIATE_TEST_SUITE_P(Engines, DesksStartListReal, testing::Values(Engine::File), engineName);

}  // namespace desks_real
