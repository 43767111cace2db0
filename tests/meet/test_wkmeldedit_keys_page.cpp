// The host entries editor under a typist's hands: an entry time typed into the detail (and a status
// chosen there) reaches the row it was typed for whichever way the field is left, and never another
// athlete's or team's. The scripts run offscreen here and through an X server in test_realinput.
#include <QComboBox>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>
#include <QWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>

#include "../common/real_input.h"
#include "wkmeldedit_page_test.h"

namespace {

// ---------------------------------------------------------------------------------------------
// Keystroke scripts: an entry time typed into the detail (and a status chosen there) reaches the
// row it was typed for whichever way the field is left, and never another athlete's or team's.

class WkmeldeditKeys : public WkmeldeditPage {
 protected:
  void SetUp() override {
    WkmeldeditPage::SetUp();
    wk({"INSERT INTO staffel (id, nr, name, gens, typ, wertmin, wertmax, verein) VALUES (1, 1, 'Erste', 0, 0,"
        " 20090000, 20120000, 1), (2, 2, 'Zweite', 0, 0, 20090000, 20120000, 1)",
        "INSERT INTO abschnitt (id, veranstaltung, nr, datum, anlage) VALUES (5, 1, 3, 20240803, 1)"});
    // After Ida's events 1, 3, 7 and 8 (100 m): 10 over 50 m, then 200 m heats (session 2) and final
    // (session 3) under the number 9; a 4 x 50 m relay 6 after the relay 5 (4 x 25 m).
    race(13, 2, 10, 20, 1, 50, 0);
    race(11, 2, 9, 21, 1, 200, 1);
    race(12, 5, 9, 1, 1, 200, 5);
    race(14, 2, 6, 6, 4, 50, 0);
    for (int event : {11, 12, 13}) group(event, 1, 0, 0);
    group(14, 0, 20090000, 20120000);
    open();
    if (realinput::real()) realinput::activate(widget("#CON_WKMELDEDIT"));
  }
  static void race(int id, int abschnitt, int nr, int sortpos, int anz, int distanz, int art) {
    const auto n = [](int v) { return std::to_string(v); };
    wk({"INSERT INTO wettkampf (id, abschnitt, nr, sortpos, anz, distanz, schwimmart, gens, art, meldegeld) VALUES (" +
        n(id) + ", " + n(abschnitt) + ", " + n(nr) + ", " + n(sortpos) + ", " + n(anz) + ", " + n(distanz) + ", 0, 0, " +
        n(art) + ", 0)"});
  }
  static QTreeWidget* tree(const std::string& list) {
    auto* t = qobject_cast<QTreeWidget*>(widget(list));
    EXPECT_NE(t, nullptr) << list;
    return t;
  }
  // The row of an event: "9" the first row of the number, "9@3" the one in session 3.
  static int eventRow(const std::string& list, const std::string& event) {
    const std::size_t at = event.find('@');
    const int sessionCell = list == kRelayEvents ? 4 : 3;
    const std::vector<std::string> numbers = column(list, 0), sessions = column(list, sessionCell);
    for (std::size_t r = 0; r < numbers.size(); ++r)
      if (numbers[r] == event.substr(0, at) && (at == std::string::npos || sessions[r] == event.substr(at + 1)))
        return static_cast<int>(r);
    ADD_FAILURE() << list << " has no row " << event;
    return -1;
  }
  // What the input caused, routed to the pages.
  static void routed() {
    if (realinput::real())
      pump();
    else
      settle();
  }
  // A click on a row, on the check box of a row, on a tab.
  static void clickRow(const std::string& list, int row) {
    realinput::clickRow(tree(list), row);
    routed();
  }
  static void clickTick(const std::string& list, int row) {
    realinput::clickCheckBox(tree(list), row);
    routed();
  }
  static void clickTab(const std::string& panel, int tab) {
    realinput::clickTab(qobject_cast<QTabWidget*>(widget(panel)), tab);
    routed();
  }
  // An item chosen from a combo box with the mouse: its list opened, the item clicked.
  static void pickIndex(const std::string& combo, int index) {
    if (!realinput::real()) {
      WkmeldeditPage::pickIndex(combo, index);
      return;
    }
    realinput::choose(qobject_cast<QComboBox*>(widget(combo)), index);
    routed();
  }
  // A click on the header of the column with the title: the list sorts by it.
  static void clickHeader(const std::string& list, const std::string& title) {
    if (!realinput::clickHeader(tree(list), QString::fromStdString(title))) ADD_FAILURE() << list << " has no column " << title;
    routed();
  }
  static void press(Qt::Key key) {
    realinput::press(key);
    routed();
  }
  static void clickButton(const std::string& caption) {
    const std::map<std::string, const char*> buttons = {{"alle melden", "#BUT_WKMELDEDIT_EINZELMELDEN"},
                                                         {"alle löschen", "#BUT_WKMELDEDIT_EINZELLOESCHEN"},
                                                         {"übernehmen", "#BUT_WKMELDEDIT_EINZELOK"}};
    const auto it = buttons.find(caption);
    ASSERT_NE(it, buttons.end()) << caption;
    realinput::click(widget(it->second));
    routed();
  }
  // The rows of an entries list the user sees, by event ("9@3" where a number has two rows), ">"
  // chosen, "+" ticked; then "[<text>]" while the list's time field has the focus.
  static std::string view(bool relay) {
    const std::string list = relay ? kRelayEvents : kEvents;
    const std::int64_t g = id(list);
    const std::vector<std::string> numbers = column(list, 0), sessions = column(list, relay ? 4 : 3);
    std::string out;
    for (int r = 0; r < rt::guiCountItems(g); ++r) {
      if (!rt::guiListRowShown(g, r)) continue;
      const unsigned state = rt::guiGetItemState(g, r);
      if (!out.empty()) out += " ";
      if (state & rt::kGuiItemSelected) out += ">";
      out += numbers[r];
      if (std::count(numbers.begin(), numbers.end(), numbers[r]) > 1) out += "@" + sessions[r];
      if (state & rt::kGuiItemChecked) out += "+";
    }
    const std::string field = relay ? kRelayTime : kTime;
    if (rt::guiGetFocus() == id(field)) out += " [" + text(field) + "]";
    return out;
  }
  // Keys into the widget with the focus, one at a time as a user types them into the mask.
  static void typeKeys(const std::string& text) {
    for (char c : text) {
      realinput::type(std::string(1, c));
      routed();
    }
  }
  // "athlete <name>", "row <n>" (an entry row), "keys <digits>", "enter", "status <n>",
  // "tab-page <n>", "club <n>", "page <menu item>", "team <n>", "relay-row <n>",
  // "event <nr>[@<session>]", "relay-event <nr>", "tick <nr>[@<session>]" (its check box),
  // "sort <column title>", "relay-sort <column title>" (a header click), "backspace", "tab",
  // "down", "button <caption>".
  static void step(const std::string& line) {
    const std::size_t blank = line.find(' ');
    const std::string verb = line.substr(0, blank);
    const std::string arg = blank == std::string::npos ? "" : line.substr(blank + 1);
    if (verb == "athlete") {
      clickRow(kAthletes, rowOf1(kAthletes, arg));
    } else if (verb == "row") {
      clickRow(kEvents, std::stoi(arg));
    } else if (verb == "team") {
      clickRow(kRelays, std::stoi(arg));
    } else if (verb == "relay-row") {
      clickRow(kRelayEvents, std::stoi(arg));
    } else if (verb == "event") {
      clickRow(kEvents, eventRow(kEvents, arg));
    } else if (verb == "relay-event") {
      clickRow(kRelayEvents, eventRow(kRelayEvents, arg));
    } else if (verb == "tick") {
      clickTick(kEvents, eventRow(kEvents, arg));
    } else if (verb == "sort") {
      clickHeader(kEvents, arg);
    } else if (verb == "relay-sort") {
      clickHeader(kRelayEvents, arg);
    } else if (verb == "backspace") {
      press(Qt::Key_Backspace);
    } else if (verb == "tab") {
      press(Qt::Key_Tab);
    } else if (verb == "down") {
      press(Qt::Key_Down);
    } else if (verb == "button") {
      clickButton(arg);
    } else if (verb == "keys") {
      typeKeys(arg);
    } else if (verb == "enter") {
      press(Qt::Key_Return);
    } else if (verb == "status") {
      pickIndex("#COM_WKMELDEDIT_EINZELSTATUS", std::stoi(arg));
    } else if (verb == "tab-page") {
      clickTab("#PAN_WKMELDEDIT", std::stoi(arg));
    } else if (verb == "club") {
      pickIndex("#COM_WKMELDEDIT_VEREIN", std::stoi(arg));
    } else if (verb == "page") {
      menu(std::stoll(arg));
      settle();
    } else {
      ADD_FAILURE() << "unknown step " << line;
    }
  }
  // Every start: athlete or relay team, event, entry time, status.
  static std::vector<std::string> entries() {
    return q("SELECT (CASE WHEN sportler >= 0 THEN 'Sportler ' || sportler ELSE 'Staffel ' || staffel END) || ': ' ||"
             " wettkampf || ' ' || meldezeit || ' ' || status FROM start ORDER BY id");
  }
};

struct KeyScript {
  const char* name;
  std::vector<std::string> steps;
  std::vector<std::string> stored;
  std::size_t boxes = 0;
  // Starts there before the first step: "<start id> <athlete> <team> <event> <time> <heat id>" (heat
  // id -1: not seeded; else a heat 1 of the event is stored under that id and the start on lane 4).
  std::vector<std::string> seed = {};
  // The entries list after the last step as the user sees it (see view); empty: not looked at.
  std::string view = "";
  bool relayView = false;
};

const KeyScript kKeyScripts[] = {
    {"a time typed, then another athlete", {"athlete Ernst", "row 1", "keys 10234", "athlete Fink"},
     {"Sportler 5: 3 6234 0"}},
    {"a time typed, then the tab of the relay entries", {"athlete Ernst", "row 1", "keys 10234", "tab-page 1"},
     {"Sportler 5: 3 6234 0"}},
    {"a time and a status, then another athlete", {"athlete Ernst", "row 1", "keys 10234", "status 3", "athlete Fink"},
     {"Sportler 5: 3 6234 -3"}},
    {"a time typed, then another entry row: for the row shown", {"athlete Ernst", "row 1", "keys 10234", "row 2"},
     {"Sportler 5: 3 6234 0"}},
    {"a time typed, then another club", {"athlete Ernst", "row 1", "keys 10234", "club 1"}, {"Sportler 5: 3 6234 0"}},
    {"a time typed, then another page", {"athlete Ernst", "row 1", "keys 10234", "page 43"}, {"Sportler 5: 3 6234 0"}},
    {"Enter takes the time", {"athlete Ernst", "row 1", "keys 10234", "enter"}, {"Sportler 5: 3 6234 0"}},
    {"an untouched row, then another athlete", {"athlete Ernst", "row 1", "athlete Fink"}, {}},
    {"a time that is none, then another athlete: refused once", {"athlete Ernst", "row 1", "keys 17500", "athlete Fink"},
     {}, 1},
    {"a relay time typed, then another team", {"tab-page 1", "team 0", "relay-row 0", "keys 20650", "team 1"},
     {"Staffel 1: 5 12650 0"}},
    {"a relay time typed, then the tab of the individual entries",
     {"tab-page 1", "team 0", "relay-row 0", "keys 20650", "tab-page 0"},
     {"Staffel 1: 5 12650 0"}},
    // A header click only reorders the rows: the chosen event stays chosen, nothing is stored (it
    // wrote the shown time onto the event that moved into the chosen row's place). The list has the
    // keys then; a click on the chosen row gives them to the time field again.
    {.name = "a header click stores nothing and the time goes to the event chosen",
     .steps = {"athlete Ernst", "event 8", "sort Distanz", "event 8", "keys 11500", "enter"},
     .stored = {"Sportler 5: 8 7500 0"},
     .seed = {"100 5 -1 8 7300 -1"},
     .view = "10 1 3 7 >8+ 9@2 9@3"},
    {.name = "header clicks in both directions and on another column store nothing",
     .steps = {"athlete Ernst", "event 8", "sort Distanz", "sort Distanz", "sort Nr."},
     .stored = {"Sportler 5: 8 7300 0"},
     .seed = {"100 5 -1 8 7300 -1"},
     .view = "1 3 7 >8+ 9@2 9@3 10"},
    {.name = "a header click on the relay entries stores nothing",
     .steps = {"tab-page 1", "team 0", "relay-event 6", "relay-sort Distanz", "relay-sort Distanz", "relay-event 6",
               "keys 15000", "enter"},
     .stored = {"Staffel 1: 14 11000 0"},
     .seed = {"101 -1 1 14 11200 -1"},
     .view = ">6+ 5",
     .relayView = true},
    {.name = "the page opened again: the same athlete's entries load again",
     .steps = {"athlete Ernst", "event 8", "page 43", "page 49", "athlete Ernst", "event 8", "keys 11500", "enter"},
     .stored = {"Sportler 5: 8 7500 0"},
     .view = "1 3 7 >8+ 10 9@2 9@3"},
    // Heats and final under one number: each row is its own event.
    {.name = "a time for the final goes into the final",
     .steps = {"athlete Ernst", "event 9@3", "keys 20000", "enter", "athlete Fink", "athlete Ernst"},
     .stored = {"Sportler 5: 12 12000 0"},
     .view = "1 3 7 8 10 9@2 9@3+"},
    {.name = "a tick on the final enters the final", .steps = {"athlete Ernst", "tick 9@3"}, .stored = {"Sportler 5: 12 0 0"}},
    {.name = "a start in the final shows there and stays there when the athlete's entries are saved",
     .steps = {"athlete Ernst", "tick 1", "athlete Fink", "athlete Ernst"},
     .stored = {"Sportler 5: 1 0 0", "Sportler 5: 12 9000 0"},
     .seed = {"102 5 -1 12 9000 -1"},
     .view = "1+ 3 7 8 10 9@2 9@3+"},
    // A stored entry time is removed only on purpose: an emptied field that is left keeps it.
    {.name = "an emptied time, then another row: the seeded time stays",
     .steps = {"athlete Ernst", "event 8", "backspace", "event 10"},
     .stored = {"Sportler 5: 8 14000 0"},
     .seed = {"103 5 -1 8 14000 50"}},
    {.name = "an emptied time, then Down: the seeded time stays",
     .steps = {"athlete Ernst", "event 8", "backspace", "down"},
     .stored = {"Sportler 5: 8 14000 0"},
     .seed = {"103 5 -1 8 14000 50"},
     .view = "1 3 7 8+ >10 9@2 9@3 [__:__,__]"},
    {.name = "an emptied time, then Tab and another row: the seeded time stays",
     .steps = {"athlete Ernst", "event 8", "backspace", "tab", "event 10"},
     .stored = {"Sportler 5: 8 14000 0"},
     .seed = {"103 5 -1 8 14000 50"}},
    {.name = "an emptied time, then another athlete: the seeded time stays",
     .steps = {"athlete Ernst", "event 8", "backspace", "athlete Fink"},
     .stored = {"Sportler 5: 8 14000 0"},
     .seed = {"103 5 -1 8 14000 50"}},
    {.name = "an emptied time, then the relay tab: the seeded time stays",
     .steps = {"athlete Ernst", "event 8", "backspace", "tab-page 1"},
     .stored = {"Sportler 5: 8 14000 0"},
     .seed = {"103 5 -1 8 14000 50"}},
    {.name = "an emptied relay time, then another relay row: the seeded time stays",
     .steps = {"tab-page 1", "team 0", "relay-event 5", "backspace", "relay-event 6"},
     .stored = {"Staffel 1: 5 14000 0"},
     .seed = {"104 -1 1 5 14000 51"}},
    {.name = "an emptied time and Enter: the time is removed on purpose",
     .steps = {"athlete Ernst", "event 8", "backspace", "enter"},
     .stored = {"Sportler 5: 8 0 0"},
     .seed = {"103 5 -1 8 14000 50"}},
    {.name = "an emptied time and the take-over button: the time is removed on purpose",
     .steps = {"athlete Ernst", "event 8", "backspace", "button übernehmen"},
     .stored = {"Sportler 5: 8 0 0"},
     .seed = {"103 5 -1 8 14000 50"}},
    // After Enter the keys go to the list's filter until a row is chosen.
    {.name = "keys after Enter filter the list",
     .steps = {"athlete Ernst", "event 8", "keys 11000", "enter", "keys 20"},
     .stored = {"Sportler 5: 8 7000 0"},
     .view = "9@2 9@3"},
    {.name = "keys after Enter filter the list, a chosen row takes the next ones",
     .steps = {"athlete Ernst", "event 8", "keys 11000", "enter", "keys 20", "event 9@3", "keys 20000", "enter"},
     .stored = {"Sportler 5: 8 7000 0", "Sportler 5: 12 12000 0"},
     .view = "9@2 >9@3+"},
    // The buttons under a filter act on the rows in sight.
    {.name = "alle löschen under a filter deletes the entries in sight",
     .steps = {"athlete Ernst", "event 1", "enter", "keys 9", "button alle löschen"},
     .stored = {"Sportler 5: 1 7000 0", "Sportler 5: 3 8000 0", "Sportler 5: 7 9000 0", "Sportler 5: 8 10000 0"},
     .seed = {"110 5 -1 1 7000 60", "111 5 -1 3 8000 61", "112 5 -1 7 9000 62", "113 5 -1 8 10000 63",
              "114 5 -1 11 17000 64"},
     .view = "9@2 9@3"},
    {.name = "alle melden under a filter enters the events in sight",
     .steps = {"athlete Ernst", "event 1", "enter", "keys 9", "button alle melden"},
     .stored = {"Sportler 5: 12 0 0", "Sportler 5: 1 7000 0", "Sportler 5: 3 8000 0", "Sportler 5: 7 9000 0",
                "Sportler 5: 8 10000 0", "Sportler 5: 11 17000 0"},
     .seed = {"110 5 -1 1 7000 60", "111 5 -1 3 8000 61", "112 5 -1 7 9000 62", "113 5 -1 8 10000 63",
              "114 5 -1 11 17000 64"},
     .view = "9@2+ 9@3+"},
};

class WkmeldeditKeystrokes : public WkmeldeditKeys, public testing::WithParamInterface<KeyScript> {};

TEST_P(WkmeldeditKeystrokes, StoreWhatWasTypedForItsRow) {
  const KeyScript& script = GetParam();
  for (const std::string& line : script.seed) {
    std::istringstream in(line);
    std::string start, athlete, team, event, time, heat;
    in >> start >> athlete >> team >> event >> time >> heat;
    if (heat != "-1") wk({"INSERT INTO lauf (id, wettkampf, nr) VALUES (" + heat + ", " + event + ", 1)"});
    wk({"INSERT INTO start (id, sportler, staffel, wettkampf, lauf, bahn, meldezeit, status) VALUES (" + start + ", " +
        athlete + ", " + team + ", " + event + ", " + heat + ", " + (heat == "-1" ? "-1" : "4") + ", " + time + ", 0)"});
  }
  const std::vector<uitest::BoxInfo> boxes = uitest::answeringEveryBox([&] {
    for (const std::string& line : script.steps) {
      SCOPED_TRACE(line);
      step(line);
    }
  });
  EXPECT_EQ(boxes.size(), script.boxes);
  EXPECT_EQ(entries(), script.stored);
  if (!script.view.empty()) {
    EXPECT_EQ(view(script.relayView), script.view);
  }
}

INSTANTIATE_TEST_SUITE_P(Scripts, WkmeldeditKeystrokes, testing::ValuesIn(kKeyScripts),
                         [](const testing::TestParamInfo<KeyScript>& info) {
                           return scriptTestName(info.index, info.param.name);
                         });

}  // namespace
