// The club entries page under a typist's hands: key and mouse input on the page's own widgets
// (rows, ticks, the time fields, the type-ahead filter of the lists, tabs), and after every step the
// entries the club database holds. The scripts run offscreen here and through an X server in
// test_realinput.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>
#include <algorithm>
#include <ostream>

#include "../common/real_input.h"
#include "../ui/user_keys.h"
#include "club/vemeldedit_page.h"
#include "rt/gui/gui_qt.h"
#include "vemeldedit_fixture.h"
#include "verein_page_test.h"

namespace {

constexpr const char* kAthletes = "#LII_VEMELDEDIT_SCHWIMMER";
constexpr const char* kEvents = "#LII_VEMELDEDIT_EINZELMELDUNG";
constexpr const char* kTime = "#STR_VEMELDEDIT_EINZELMELDEZEIT";
constexpr const char* kTeams = "#LII_VEMELDEDIT_STAFFEL";
constexpr const char* kRelay = "#LII_VEMELDEDIT_STAFFELMELDUNG";
constexpr const char* kRelayTime = "#STR_VEMELDEDIT_STAFFELMELDEZEIT";
constexpr const char* kSwimmers = "#LII_VEMELDEDIT_STAFFELSCHWIMMER";
constexpr const char* kPosition = "#COM_VEMELDEDIT_STAFFELPOSITION";

// What the user does in one step of a script.
enum class Do {
  Athlete,    // click the athlete of that surname in the athletes list
  Row,        // click the row of that event in the entries list of the script's tab
  Tick,       // click the check box of that event's row
  Below,      // click into the entries list below its last row
  Keys,       // type the characters into the control that has the keyboard focus
  Enter,      // press Enter there
  Backspace,  // press Backspace there
  Delete,     // press Delete there
  Space,      // press Space there
  Tab,        // click the tab with that number
  Team,       // click the relay team of that number
  Swimmer,    // click the swimmer of that surname in the line-up
  Position,   // press Tab (from the line-up to the position combo), then type the characters
  Up,         // press the arrow key up
  Down,       // press the arrow key down
  Button,     // click the button of that caption
  Menu,       // choose the main menu's item of that text
  Header,     // click the column header of that title in the entries list of the script's tab
              // ("athletes:<title>", "teams:<title>": in the athletes or relay teams list)
  TabKey,     // press Tab
};

struct Step {
  Do what;
  std::string arg;
  // Entries the club database holds after the step: "E<athlete> <event> <time>" for individual
  // entries, "S<team> <event> <time>" for relay entries, line-up places as "L<event> <athlete>@<leg>".
  std::vector<std::string> stored;
  // The rows of the entries list as the user sees them after the step (empty: not looked at): the
  // shown rows by event number, "+" ticked, ">" the selected row; then "[<time field's text>]"
  // while the time field has the keyboard focus.
  std::string view = "";
  // The heading of the box the step shows and the user confirms (empty: none may show).
  std::string box = "";
};

struct KeyScript {
  const char* name;
  bool relay;  // the steps work on the relay entries list
  std::vector<Step> steps;
};

std::ostream& operator<<(std::ostream& out, const KeyScript& s) {
  return out << s.name;
}

const std::vector<std::string> kStart = {"E0 1 9300", "E0 17 7500"};

std::vector<std::string> with(std::vector<std::string> rows, std::initializer_list<std::string> more) {
  rows.insert(rows.end(), more);
  std::sort(rows.begin(), rows.end());
  return rows;
}

// The table: every script starts on the opened page with the fixture's entries; after each step
// the stored entries must be exactly those the user chose.
const KeyScript kScripts[] = {
    // A digit typed into the events list filters it; the filter changes nothing that is stored,
    // not even when another athlete is chosen while it is on.
    {"DigitInTheEventsListStoresNothing",
     false,
     {{Do::Athlete, "Berg", kStart, "1+ 3 17+ 19 21 23 25"},
      {Do::Row, "1", kStart, ">1+ 3 17+ 19 21 23 25 [1:33,00]"},
      {Do::Enter, "", kStart, ">1+ 3 17+ 19 21 23 25"},
      {Do::Keys, "2", kStart, "19 21 23 25"},
      {Do::Athlete, "Kurz", kStart, "1 3 17 19 21 23 25"},
      {Do::Athlete, "Berg", kStart, "1+ 3 17+ 19 21 23 25"}}},
    // Times typed while the filter is on stay with their events, and ending the filter shows what
    // is stored.
    {"TimesTypedUnderTheFilterStayWhenItEnds",
     false,
     {{Do::Athlete, "Berg", kStart},
      {Do::Row, "1", kStart},
      {Do::Enter, "", kStart},
      {Do::Keys, "2", kStart, "19 21 23 25"},
      {Do::Row, "19", kStart, ">19 21 23 25 [0:00,00]"},
      {Do::Keys, "5234", kStart},
      {Do::Enter, "", with(kStart, {"E0 19 5234"}), ">19+ 21 23 25"},
      {Do::Row, "21", with(kStart, {"E0 19 5234"})},
      {Do::Keys, "4800", with(kStart, {"E0 19 5234"})},
      {Do::Enter, "", with(kStart, {"E0 19 5234", "E0 21 4800"}), "19+ >21+ 23 25"},
      // Ending the filter leaves the keys with the list: the time field stays closed.
      {Do::Backspace, "", with(kStart, {"E0 19 5234", "E0 21 4800"}), "1+ 3 17+ 19+ >21+ 23 25"},
      {Do::Athlete, "Kurz", with(kStart, {"E0 19 5234", "E0 21 4800"})},
      {Do::Athlete, "Berg", with(kStart, {"E0 19 5234", "E0 21 4800"}), "1+ 3 17+ 19+ 21+ 23 25"}}},
    // Ticking a box chooses its row: the time typed next belongs to the ticked event. A click on
    // the row already chosen takes the time field up again.
    {"TheTimeFieldEditsTheRowJustTickedOrClicked",
     false,
     {{Do::Athlete, "Berg", kStart},
      {Do::Row, "3", kStart, "1+ >3 17+ 19 21 23 25 [0:00,00]"},
      {Do::Tick, "23", with(kStart, {"E0 23 0"}), "1+ 3 17+ 19 21 >23+ 25 [0:00,00]"},
      {Do::Keys, "4512", with(kStart, {"E0 23 0"})},
      {Do::Enter, "", with(kStart, {"E0 23 4512"}), "1+ 3 17+ 19 21 >23+ 25"},
      {Do::Row, "23", with(kStart, {"E0 23 4512"}), "1+ 3 17+ 19 21 >23+ 25 [0:45,12]"},
      {Do::Keys, "5000", with(kStart, {"E0 23 4512"})},
      {Do::Enter, "", with(kStart, {"E0 23 5000"})},
      {Do::Tick, "17", {"E0 1 9300", "E0 23 5000"}, "1+ 3 >17 19 21 23+ 25 [0:00,00]"},
      {Do::Tick, "23", {"E0 1 9300"}, "1+ 3 17 19 21 >23 25 [0:00,00]"}}},
    // "übernehmen" stores the time typed and hands the keyboard to the entries list, as Enter does:
    // the next digit goes to the list's filter, not to the control after the button (the meet
    // chooser's type-ahead, "alle melden").
    {"UebernehmenHandsTheKeysToTheEntriesList",
     false,
     {{Do::Athlete, "Berg", kStart},
      {Do::Row, "3", kStart, "1+ >3 17+ 19 21 23 25 [0:00,00]"},
      {Do::Keys, "5100", kStart},
      {Do::Button, "übernehmen", with(kStart, {"E0 3 5100"}), "1+ >3+ 17+ 19 21 23 25"},
      {Do::Keys, "2", with(kStart, {"E0 3 5100"}), "19 21 23 25"}}},
    // A time typed and not confirmed goes into its row when the user turns to another athlete or
    // tab, as when leaving the row; a time that is none is refused with a word.
    {"ATypedTimeIsTakenWhenTheFieldIsLeft",
     false,
     {{Do::Athlete, "Berg", kStart},
      {Do::Row, "3", kStart},
      {Do::Keys, "5100", kStart},
      {Do::Athlete, "Kurz", with(kStart, {"E0 3 5100"}), "1 3 17 19 21 23 25"},
      {Do::Row, "1", with(kStart, {"E0 3 5100"})},
      {Do::Keys, "4400", with(kStart, {"E0 3 5100"})},
      {Do::Tab, "1", with(kStart, {"E0 3 5100", "E1 1 4400"})},
      {Do::Tab, "0", with(kStart, {"E0 3 5100", "E1 1 4400"}), ">1+ 3 17 19 21 23 25"},
      {Do::Row, "17", with(kStart, {"E0 3 5100", "E1 1 4400"})},
      {Do::Keys, "1.5", with(kStart, {"E0 3 5100", "E1 1 4400"})},
      {Do::Athlete, "Berg", with(kStart, {"E0 3 5100", "E1 1 4400"}), "1+ 3+ 17+ 19 21 23 25",
       "Die eingegebene Zeit ist ungültig."}}},
    // Relay entries: a time typed under the filter is stored and stays when the filter ends; the
    // line-up opens at once and keeps its order while positions are given.
    {"RelayEntryAndLineUpUnderTheKeys",
     true,
     {{Do::Tab, "1", kStart},
      {Do::Team, "1", kStart, "27 29"},
      {Do::Row, "29", kStart, "27 >29 [0:00,00]"},
      {Do::Enter, "", kStart, "27 >29"},
      // The filter leaves 29 chosen and the keys with the list; a click on the row opens its field.
      {Do::Keys, "9", kStart, ">29"},
      {Do::Row, "29", kStart, ">29 [0:00,00]"},
      {Do::Keys, "10000", kStart},
      {Do::Enter, "", with(kStart, {"S0 29 6000"}), ">29+"},
      // The line-up of the entry just made is open at once; its rows stay where they are.
      {Do::Swimmer, "Kurz", with(kStart, {"S0 29 6000"})},
      {Do::Position, " 1", with(kStart, {"S0 29 6000", "L29 1@1"})},
      {Do::Swimmer, "Berg", with(kStart, {"S0 29 6000", "L29 1@1"})},
      {Do::Position, " 2", with(kStart, {"S0 29 6000", "L29 0@2", "L29 1@1"})},
      {Do::Below, "", with(kStart, {"S0 29 6000", "L29 0@2", "L29 1@1"})},
      {Do::Space, "", with(kStart, {"S0 29 6000", "L29 0@2", "L29 1@1"}), "27 29+"},
      // A time typed for 27 and not confirmed belongs to the team it was typed for.
      {Do::Row, "27", with(kStart, {"S0 29 6000", "L29 0@2", "L29 1@1"}), ">27 29+ [0:00,00]"},
      {Do::Keys, "20000", with(kStart, {"S0 29 6000", "L29 0@2", "L29 1@1"})},
      {Do::Team, "2", with(kStart, {"S0 27 12000", "S0 29 6000", "L29 0@2", "L29 1@1"}), "27 29"}}},
    // The relay time's "übernehmen" stores it and hands the keyboard to the relay entries list, as
    // the entries' button does: the next digit goes to the list's filter.
    {"RelayUebernehmenHandsTheKeysToTheEntriesList",
     true,
     {{Do::Tab, "1", kStart},
      {Do::Team, "1", kStart, "27 29"},
      {Do::Row, "29", kStart, "27 >29 [0:00,00]"},
      {Do::Keys, "10000", kStart},
      {Do::Button, "übernehmen", with(kStart, {"S0 29 6000"}), "27 >29+"},
      {Do::Keys, "9", with(kStart, {"S0 29 6000"}), ">29+"}}},
    // Up and Down in the time field pass over the rows the filter hides; the time typed then
    // belongs to the event shown.
    {"UpAndDownPassOverHiddenRows",
     false,
     {{Do::Athlete, "Berg", kStart},
      {Do::Row, "19", kStart},
      {Do::Enter, "", kStart, "1+ 3 17+ >19 21 23 25"},
      // The filter keeps the keys; Down in the list chooses the next row in sight.
      {Do::Keys, "5", kStart, "3 17+ >19 23 25"},
      {Do::Down, "", kStart, "3 17+ 19 >23 25 [0:00,00]"},
      {Do::Keys, "3300", kStart},
      {Do::Enter, "", with(kStart, {"E0 23 3300"}), "3 17+ 19 >23+ 25"},
      {Do::Row, "17", with(kStart, {"E0 23 3300"}), "3 >17+ 19 23+ 25 [1:15,00]"},
      {Do::Up, "", with(kStart, {"E0 23 3300"}), ">3 17+ 19 23+ 25 [0:00,00]"}}},
    // A button or a menu item clicked while a time is typed takes the time first; after a button
    // the time field is done with its row, and leaving the row changes nothing.
    {"ButtonsAndMenuTakeTheTypedTimeFirst",
     false,
     {{Do::Athlete, "Berg", kStart},
      {Do::Row, "17", kStart, "1+ 3 >17+ 19 21 23 25 [1:15,00]"},
      {Do::Keys, "11210", kStart},
      {Do::Button,
       "alle melden",
       {"E0 1 9300", "E0 17 7210", "E0 19 0", "E0 21 0", "E0 23 0", "E0 25 0", "E0 3 0"}},
      {Do::Row,
       "3",
       {"E0 1 9300", "E0 17 7210", "E0 19 0", "E0 21 0", "E0 23 0", "E0 25 0", "E0 3 0"},
       "1+ >3+ 17+ 19+ 21+ 23+ 25+ [0:00,00]"},
      {Do::Keys, "5100", {"E0 1 9300", "E0 17 7210", "E0 19 0", "E0 21 0", "E0 23 0", "E0 25 0", "E0 3 0"}},
      {Do::Menu,
       "Meldungen bearbeiten",
       {"E0 1 9300", "E0 17 7210", "E0 19 0", "E0 21 0", "E0 23 0", "E0 25 0", "E0 3 5100"}}}},
    // In the relay entries too a tick chooses its row and a click on the chosen row takes the time
    // field up again; a time that is none is refused when another team is clicked, and the page
    // follows to that team.
    {"RelayTicksClicksAndRefusals",
     true,
     {{Do::Tab, "1", kStart},
      {Do::Team, "1", kStart},
      {Do::Row, "27", kStart, ">27 29 [0:00,00]"},
      {Do::Tick, "29", with(kStart, {"S0 29 0"}), "27 >29+ [0:00,00]"},
      {Do::Keys, "13000", with(kStart, {"S0 29 0"})},
      {Do::Enter, "", with(kStart, {"S0 29 9000"}), "27 >29+"},
      {Do::Row, "29", with(kStart, {"S0 29 9000"}), "27 >29+ [1:30,00]"},
      {Do::Keys, "1.5", with(kStart, {"S0 29 9000"})},
      {Do::Team, "2", with(kStart, {"S0 29 9000"}), "27 29", "Die eingegebene Zeit ist ungültig."},
      {Do::Team, "1", with(kStart, {"S0 29 9000"}), "27 29+"}}},
    // A click on a column header only reorders the rows: the chosen event stays chosen, a time typed
    // for it is taken for it when the header takes the focus, a tick after the sort ticks the event
    // clicked, the keys typed next go to the list's filter, and the sort itself stores nothing.
    {"AHeaderSortKeepsTheChosenEventAndItsTime",
     false,
     {{Do::Athlete, "Berg", kStart, "1+ 3 17+ 19 21 23 25"},
      {Do::Row, "3", kStart, "1+ >3 17+ 19 21 23 25 [0:00,00]"},
      {Do::Keys, "5100", kStart},
      {Do::Header, "Distanz", with(kStart, {"E0 3 5100"}), ">3+ 19 23 1+ 17+ 21 25"},
      {Do::Row, "21", with(kStart, {"E0 3 5100"}), "3+ 19 23 1+ 17+ >21 25 [0:00,00]"},
      {Do::Keys, "4400", with(kStart, {"E0 3 5100"})},
      {Do::Header, "Distanz", with(kStart, {"E0 21 4400", "E0 3 5100"}), "1+ 17+ >21+ 25 3+ 19 23"},
      {Do::Header, "Nr.", with(kStart, {"E0 21 4400", "E0 3 5100"}), "1+ 3+ 17+ 19 >21+ 23 25"},
      {Do::Tick, "19", with(kStart, {"E0 19 0", "E0 21 4400", "E0 3 5100"}), "1+ 3+ 17+ >19+ 21+ 23 25 [0:00,00]"},
      {Do::Keys, "3900", with(kStart, {"E0 19 0", "E0 21 4400", "E0 3 5100"})},
      {Do::Enter, "", with(kStart, {"E0 19 3900", "E0 21 4400", "E0 3 5100"}), "1+ 3+ 17+ >19+ 21+ 23 25"},
      // A sort of the athletes keeps the athlete chosen, and the list of her entries as it is.
      {Do::Header, "athletes:Vorname", with(kStart, {"E0 19 3900", "E0 21 4400", "E0 3 5100"}),
       "1+ 3+ 17+ >19+ 21+ 23 25"},
      {Do::Row, "19", with(kStart, {"E0 19 3900", "E0 21 4400", "E0 3 5100"}), "1+ 3+ 17+ >19+ 21+ 23 25 [0:39,00]"},
      {Do::Enter, "", with(kStart, {"E0 19 3900", "E0 21 4400", "E0 3 5100"}), "1+ 3+ 17+ >19+ 21+ 23 25"},
      {Do::Keys, "2", with(kStart, {"E0 19 3900", "E0 21 4400", "E0 3 5100"}), ">19+ 21+ 23 25"},
      {Do::Header, "Distanz", with(kStart, {"E0 19 3900", "E0 21 4400", "E0 3 5100"}), ">19+ 23 21+ 25"},
      {Do::Keys, "3", with(kStart, {"E0 19 3900", "E0 21 4400", "E0 3 5100"}), "23"},
      {Do::Space, "", with(kStart, {"E0 19 3900", "E0 21 4400", "E0 3 5100"}), "3+ >19+ 23 1+ 17+ 21+ 25"}}},
    // The relay entries alike: a sort keeps the chosen entry and takes its typed time for it when the
    // header takes the focus; an emptied field left for another row keeps the stored time.
    {"RelayEntriesUnderASortAndAnEmptiedField",
     true,
     {{Do::Tab, "1", kStart},
      {Do::Team, "1", kStart, "27 29"},
      {Do::Row, "29", kStart, "27 >29 [0:00,00]"},
      {Do::Keys, "10000", kStart},
      {Do::Enter, "", with(kStart, {"S0 29 6000"}), "27 >29+"},
      {Do::Header, "Nr.", with(kStart, {"S0 29 6000"}), "27 >29+"},
      {Do::Header, "Nr.", with(kStart, {"S0 29 6000"}), ">29+ 27"},
      {Do::Header, "teams:Name", with(kStart, {"S0 29 6000"}), ">29+ 27"},
      {Do::Row, "27", with(kStart, {"S0 29 6000"}), "29+ >27 [0:00,00]"},
      {Do::Keys, "12000", with(kStart, {"S0 29 6000"})},
      {Do::Header, "Nr.", with(kStart, {"S0 27 8000", "S0 29 6000"}), ">27+ 29+"},
      {Do::Row, "29", with(kStart, {"S0 27 8000", "S0 29 6000"}), "27+ >29+ [1:00,00]"},
      {Do::Backspace, "", with(kStart, {"S0 27 8000", "S0 29 6000"})},
      {Do::Row, "27", with(kStart, {"S0 27 8000", "S0 29 6000"}), ">27+ 29+ [1:20,00]"},
      {Do::Row, "29", with(kStart, {"S0 27 8000", "S0 29 6000"}), "27+ >29+ [1:00,00]"},
      {Do::Backspace, "", with(kStart, {"S0 27 8000", "S0 29 6000"})},
      {Do::Team, "2", with(kStart, {"S0 27 8000", "S0 29 6000"}), "27 29"}}},
    // Keys typed while the list has the focus go to its filter, also when the filter leaves the
    // chosen row in sight and when Space or Backspace ends it; the time field opens when the user
    // chooses a row.
    {"KeysInTheListStayWithItsFilter",
     false,
     {{Do::Athlete, "Berg", kStart},
      {Do::Row, "23", kStart, "1+ 3 17+ 19 21 >23 25 [0:00,00]"},
      {Do::Keys, "3300", kStart},
      {Do::Enter, "", with(kStart, {"E0 23 3300"}), "1+ 3 17+ 19 21 >23+ 25"},
      {Do::Keys, "50frei", with(kStart, {"E0 23 3300"}), ">23+"},
      {Do::Space, "", with(kStart, {"E0 23 3300"}), "1+ 3 17+ 19 21 >23+ 25"},
      {Do::Keys, "33", with(kStart, {"E0 23 3300"}), "1+ >23+"},
      {Do::Backspace, "", with(kStart, {"E0 23 3300"}), "1+ 3 >23+"},
      {Do::Backspace, "", with(kStart, {"E0 23 3300"}), "1+ 3 17+ 19 21 >23+ 25"},
      {Do::Row, "1", with(kStart, {"E0 23 3300"}), ">1+ 3 17+ 19 21 23+ 25 [1:33,00]"}}},
    // A stored entry time goes only on purpose: a field emptied by a key meant for the list and then
    // left (another row, Tab and on, another athlete) keeps the stored time and shows it again;
    // Enter or "übernehmen" on the emptied field stores it as no time.
    {"AnEmptiedTimeFieldKeepsTheStoredTime",
     false,
     {{Do::Athlete, "Berg", kStart},
      {Do::Row, "1", kStart, ">1+ 3 17+ 19 21 23 25 [1:33,00]"},
      {Do::Backspace, "", kStart},
      {Do::Row, "3", kStart, "1+ >3 17+ 19 21 23 25 [0:00,00]"},
      {Do::Row, "1", kStart, ">1+ 3 17+ 19 21 23 25 [1:33,00]"},
      {Do::Backspace, "", kStart},
      {Do::TabKey, "", kStart},
      {Do::Athlete, "Kurz", kStart},
      {Do::Athlete, "Berg", kStart, "1+ 3 17+ 19 21 23 25"},
      {Do::Row, "17", kStart, "1+ 3 >17+ 19 21 23 25 [1:15,00]"},
      {Do::Backspace, "", kStart},
      {Do::Enter, "", {"E0 1 9300", "E0 17 0"}, "1+ 3 >17+ 19 21 23 25"},
      {Do::Row, "1", {"E0 1 9300", "E0 17 0"}, ">1+ 3 17+ 19 21 23 25 [1:33,00]"},
      {Do::Backspace, "", {"E0 1 9300", "E0 17 0"}},
      {Do::Button, "übernehmen", {"E0 1 0", "E0 17 0"}}}},
    // Whatever the user turns to after emptying the field (another athlete, another tab, another
    // page), the stored time stays; Delete withdraws the entry on purpose.
    {"AnEmptiedTimeFieldKeepsTheStoredTimeWhereverTheUserTurns",
     false,
     {{Do::Athlete, "Berg", kStart},
      {Do::Row, "1", kStart, ">1+ 3 17+ 19 21 23 25 [1:33,00]"},
      {Do::Backspace, "", kStart},
      {Do::Athlete, "Kurz", kStart, "1 3 17 19 21 23 25"},
      {Do::Athlete, "Berg", kStart, "1+ 3 17+ 19 21 23 25"},
      {Do::Row, "17", kStart, "1+ 3 >17+ 19 21 23 25 [1:15,00]"},
      {Do::Backspace, "", kStart},
      {Do::Tab, "1", kStart},
      {Do::Tab, "0", kStart},
      {Do::Row, "1", kStart, ">1+ 3 17+ 19 21 23 25 [1:33,00]"},
      {Do::Backspace, "", kStart},
      {Do::Menu, "Meldungen bearbeiten", kStart},
      {Do::Athlete, "Berg", kStart},
      {Do::Row, "17", kStart, "1+ 3 >17+ 19 21 23 25 [1:15,00]"},
      {Do::Delete, "", {"E0 1 9300"}, "1+ 3 >17 19 21 23 25"}}},
    // A separator typed says what the digits are: "1:05,3" and Tab is 1:05,30, not 0:10,53; seconds
    // beyond 59 typed with a comma are refused with a word, and the stored time stays.
    {"TypedSeparatorsStayWhereTheUserPutThem",
     false,
     {{Do::Athlete, "Berg", kStart},
      {Do::Row, "1", kStart, ">1+ 3 17+ 19 21 23 25 [1:33,00]"},
      {Do::Keys, "1:05,3", kStart},
      {Do::TabKey, "", {"E0 1 6530", "E0 17 7500"}},
      {Do::Row, "17", {"E0 1 6530", "E0 17 7500"}, "1+ 3 >17+ 19 21 23 25 [1:15,00]"},
      {Do::Keys, "59,5", {"E0 1 6530", "E0 17 7500"}},
      {Do::Enter, "", {"E0 1 6530", "E0 17 5950"}},
      {Do::Row, "1", {"E0 1 6530", "E0 17 5950"}, ">1+ 3 17+ 19 21 23 25 [1:05,30]"},
      {Do::Keys, "65,3", {"E0 1 6530", "E0 17 5950"}},
      {Do::TabKey, "", {"E0 1 6530", "E0 17 5950"}, "", "Die eingegebene Zeit ist ungültig."}}},
    // The relay entries alike: another row, another team, another tab.
    {"AnEmptiedRelayTimeFieldKeepsTheStoredTime",
     true,
     {{Do::Tab, "1", kStart},
      {Do::Team, "1", kStart},
      {Do::Row, "29", kStart, "27 >29 [0:00,00]"},
      {Do::Keys, "20000", kStart},
      {Do::Enter, "", with(kStart, {"S0 29 12000"}), "27 >29+"},
      {Do::Row, "29", with(kStart, {"S0 29 12000"}), "27 >29+ [2:00,00]"},
      {Do::Backspace, "", with(kStart, {"S0 29 12000"})},
      {Do::Row, "27", with(kStart, {"S0 29 12000"}), ">27 29+ [0:00,00]"},
      {Do::Row, "29", with(kStart, {"S0 29 12000"}), "27 >29+ [2:00,00]"},
      {Do::Backspace, "", with(kStart, {"S0 29 12000"})},
      {Do::Team, "2", with(kStart, {"S0 29 12000"}), "27 29"},
      {Do::Team, "1", with(kStart, {"S0 29 12000"}), "27 29+"},
      {Do::Row, "29", with(kStart, {"S0 29 12000"}), "27 >29+ [2:00,00]"},
      {Do::Backspace, "", with(kStart, {"S0 29 12000"})},
      {Do::Tab, "0", with(kStart, {"S0 29 12000"})}}},
    // With a filter on, "Bestzeiten übernehmen", "alle melden" and "alle löschen" act on the rows in
    // sight; the rows the filter hides keep their entries and times.
    {"BulkButtonsActOnTheRowsInSight",
     false,
     {{Do::Athlete, "Berg", kStart},
      {Do::Below, "", kStart},
      {Do::Keys, "50frei", kStart, "23"},
      {Do::Button, "Bestzeiten übernehmen", kStart},
      {Do::Button, "alle melden", with(kStart, {"E0 23 0"})},
      {Do::Below, "", with(kStart, {"E0 23 0"})},
      {Do::Space, "", with(kStart, {"E0 23 0"}), "1+ 3 17+ 19 21 23+ 25"},
      {Do::Keys, "100", with(kStart, {"E0 23 0"}), "1+ 17+ 21 25"},
      {Do::Button, "alle löschen", {"E0 23 0"}},
      {Do::Button, "alle melden", {"E0 1 0", "E0 17 0", "E0 21 0", "E0 23 0", "E0 25 0"}}}},
};

class VemeldeditKeys : public VereinPageTest, public ::testing::WithParamInterface<KeyScript> {
 protected:
  void SetUp() override {
    vemeldeditReset();
    VereinPageTest::SetUp();
    for (const std::string& s : meldeditKeysFixture()) club({s});
    rt::guiWindowResize(kUiWinMain, -1, -1, 1366, 768);
    menu(26);
    activate();
  }
  void TearDown() override {
    vemeldeditReset();
    VereinPageTest::TearDown();
  }
  std::vector<const char*> pageModules() const override { return {"vemeldedit"}; }
  int fixtureToday() const override { return 20240615; }

  // The main window active, so the keyboard focus is in it.
  static void activate() {
    if (realinput::real()) {
      realinput::activate(rt::guiGadgetWidget(id("#CON_VEMELDEDIT")));
      pump();
      return;
    }
    userkeys::activate();
  }
  static QTreeWidget* tree(const std::string& list) {
    auto* t = qobject_cast<QTreeWidget*>(rt::guiGadgetWidget(id(list)));
    EXPECT_NE(t, nullptr) << list;
    return t;
  }
  // The row of a list whose column reads the text.
  static int rowOf(const std::string& list, int column, const std::string& text) {
    const std::vector<std::string> texts = PageTest::column(list, column);
    for (std::size_t r = 0; r < texts.size(); ++r)
      if (texts[r] == text) return static_cast<int>(r);
    ADD_FAILURE() << list << " has no row " << text;
    return -1;
  }
  // What the input caused, routed to the pages.
  static void routed() {
    if (!realinput::real()) QTest::qWait(5);
    pump();
  }
  // A click on the middle of a row (its texts), or on its check box.
  static void clickRow(const std::string& list, int row) {
    ASSERT_GE(row, 0);
    realinput::clickRow(tree(list), row);
    routed();
  }
  static void clickTick(const std::string& list, int row) {
    ASSERT_GE(row, 0);
    realinput::clickCheckBox(tree(list), row);
    routed();
  }
  static void clickBelowRows(const std::string& list) {
    realinput::clickBelowRows(tree(list));
    routed();
  }
  static void clickTab(int tab) {
    realinput::clickTab(qobject_cast<QTabWidget*>(rt::guiGadgetWidget(id("#PAN_VEMELDEDIT"))), tab);
    routed();
  }
  // Keys into the widget that has the keyboard focus, one at a time as a typist sends them.
  static void keys(const std::string& text) {
    for (char c : text) {
      realinput::type(std::string(1, c));
      routed();
    }
  }
  static void press(Qt::Key key) {
    realinput::press(key);
    routed();
  }

  static std::vector<std::string> stored() {
    std::vector<std::string> rows =
        q("SELECT CASE zeittyp WHEN -1 THEN 'E' ELSE 'S' END || sportler || ' ' || wettkampf || ' ' || zeit "
          "FROM meldung");
    for (const std::string& r : q("SELECT 'L' || m.wettkampf || ' ' || s.sportler || '@' || s.position FROM "
                                  "staffelschwimmer s JOIN meldung m ON m.id = s.meldung"))
      rows.push_back(r);
    std::sort(rows.begin(), rows.end());
    return rows;
  }
  // The rows of a list as the user sees them (see Step::view).
  static std::string view(const std::string& list, const std::string& field) {
    std::string out;
    const std::int64_t g = id(list);
    for (int r = 0; r < rt::guiCountItems(g); ++r) {
      if (!rt::guiListRowShown(g, r)) continue;
      const unsigned state = rt::guiGetItemState(g, r);
      if (!out.empty()) out += " ";
      if (state & rt::kGuiItemSelected) out += ">";
      out += rt::guiGetItemText(g, r, 0);
      if (state & rt::kGuiItemChecked) out += "+";
    }
    if (rt::guiGetFocus() == id(field)) out += " [" + text(field) + "]";
    return out;
  }

  void run(const Step& step, bool relay) {
    const std::string list = relay ? kRelay : kEvents;
    switch (step.what) {
      case Do::Athlete:
        clickRow(kAthletes, rowOf(kAthletes, 1, step.arg));
        break;
      case Do::Row:
        clickRow(list, rowOf(list, 0, step.arg));
        break;
      case Do::Tick:
        clickTick(list, rowOf(list, 0, step.arg));
        break;
      case Do::Below:
        clickBelowRows(list);
        break;
      case Do::Keys:
        keys(step.arg);
        break;
      case Do::Enter:
        press(Qt::Key_Return);
        break;
      case Do::Backspace:
        press(Qt::Key_Backspace);
        break;
      case Do::Delete:
        press(Qt::Key_Delete);
        break;
      case Do::Space:
        press(Qt::Key_Space);
        break;
      case Do::Tab:
        clickTab(std::stoi(step.arg));
        break;
      case Do::Team:
        clickRow(kTeams, rowOf(kTeams, 0, step.arg));
        break;
      case Do::Swimmer: {
        const std::vector<std::string> names = PageTest::column(kSwimmers, 1);
        const auto at = std::find_if(names.begin(), names.end(),
                                     [&](const std::string& n) { return n.rfind(step.arg + ",", 0) == 0; });
        ASSERT_NE(at, names.end()) << step.arg;
        clickRow(kSwimmers, static_cast<int>(at - names.begin()));
        break;
      }
      case Do::Position:
        press(Qt::Key_Tab);
        ASSERT_EQ(rt::guiGetFocus(), id(kPosition));
        keys(step.arg);
        break;
      case Do::Up:
        press(Qt::Key_Up);
        break;
      case Do::Down:
        press(Qt::Key_Down);
        break;
      case Do::Button: {
        QWidget* button = nullptr;
        for (auto* b : rt::guiGadgetWidget(id("#CON_VEMELDEDIT"))->findChildren<QPushButton*>())
          if (b->text().toStdString() == step.arg && b->isVisible()) button = b;
        ASSERT_NE(button, nullptr) << step.arg;
        realinput::click(button);
        routed();
        break;
      }
      case Do::Header: {
        const std::size_t colon = step.arg.find(':');
        const std::string where = colon == std::string::npos ? "" : step.arg.substr(0, colon);
        const std::string title = colon == std::string::npos ? step.arg : step.arg.substr(colon + 1);
        ASSERT_TRUE(realinput::clickHeader(tree(where == "athletes" ? kAthletes : where == "teams" ? kTeams : list),
                                           QString::fromStdString(title)))
            << step.arg;
        routed();
        break;
      }
      case Do::TabKey:
        press(Qt::Key_Tab);
        break;
      case Do::Menu: {
        QAction* item = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
          for (QAction* a : w->findChildren<QAction*>())
            if (a->text().remove('&').toStdString() == step.arg) item = a;
        ASSERT_NE(item, nullptr) << step.arg;
        item->trigger();
        pump();
        break;
      }
    }
  }
};

TEST_P(VemeldeditKeys, LeavesExactlyTheEntriesTheUserChose) {
  const KeyScript& script = GetParam();
  const std::string list = script.relay ? kRelay : kEvents;
  const std::string field = script.relay ? kRelayTime : kTime;
  int n = 0;
  for (const Step& step : script.steps) {
    SCOPED_TRACE("step " + std::to_string(++n) + " (" + step.arg + ")");
    const std::vector<uitest::BoxInfo> boxes = uitest::answeringEveryBox([&] { run(step, script.relay); });
    if (step.box.empty()) {
      EXPECT_TRUE(boxes.empty()) << boxes.front().heading;
    } else {
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_EQ(boxes[0].heading, step.box);
      activate();
    }
    EXPECT_EQ(stored(), with(step.stored, {}));
    if (!step.view.empty()) {
      EXPECT_EQ(view(list, field), step.view);
    }
    if (HasFatalFailure()) return;
  }
}

INSTANTIATE_TEST_SUITE_P(Scripts, VemeldeditKeys, ::testing::ValuesIn(kScripts),
                         [](const ::testing::TestParamInfo<KeyScript>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
