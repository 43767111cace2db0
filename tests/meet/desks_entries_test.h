// The entries page of two desks: the meet of the entries tests (events 1 and 3, 100 m each), Adler's
// entries shown, and the user's hand on the page through the real-input calls, for the fixtures and
// for the steps of a walk alike.
#pragma once

#include <QTest>
#include <QTreeWidget>

#include <algorithm>
#include <string>
#include <vector>

#include "../common/real_input.h"
#include "app/sys.h"
#include "desks_page_test.h"
#include "meet/wkmeldedit_page.h"
#include "ui/pagekit.h"
#include "ui/uiContainer.h"

namespace desks {
namespace entries_page {

// Adler's (athlete 1) two entries: event 1 with 1:00,00, event 3 with 1:10,00.
constexpr const char* kAdlerStarts =
    "INSERT INTO start (id, sportler, staffel, wettkampf, lauf, bahn, meldezeit, endzeit, status)"
    " VALUES (1, 1, -1, 1, 0, 0, 6000, 0, 0), (2, 1, -1, 3, 0, 0, 7000, 0, 0)";

inline QWidget* widgetOf(const std::string& name) { return rt::guiGadgetWidget(sysLookup(name)); }
inline void settle() {
  QTest::qWait(5);
  uitest::pumpPages();
}
// The main window active, as it is when a box closes (offscreen it stays inactive): the keys go to
// the focused control of the active window.
inline void activate() { realinput::activate(widgetOf("#CON_WKMELDEDIT")); }
// A click on a row of a list.
inline void clickRow(const std::string& list, int row) {
  activate();
  realinput::clickRow(qobject_cast<QTreeWidget*>(widgetOf(list)), row);
  settle();
}
// A key with the focus in the time field.
inline void key(Qt::Key k) {
  activate();
  widgetOf(kTime)->setFocus(Qt::OtherFocusReason);
  settle();
  realinput::press(k);
  settle();
}
// The row of an athlete in the club's list; -1 without it.
inline int athleteRow(const std::string& name) {
  const std::vector<std::string> names = rt::guiListColumnTexts(sysLookup(kAthletes), 1);
  const auto at = std::find(names.begin(), names.end(), name);
  return at == names.end() ? -1 : static_cast<int>(at - names.begin());
}

}  // namespace entries_page

// The entries page on the desks' meet with the events 1 and 3 (100 m each); each test stores the
// starts it needs.
class DesksEntriesFixture : public DesksPageTest {
 protected:
  void SetUp() override {
    wkmeldeditReset();
    DesksPageTest::SetUp();
    if (!ready()) return;
    for (int event : {1, 3})
      wk({"INSERT INTO wettkampf (id, abschnitt, nr, sortpos, anz, distanz, schwimmart, gens, art, "
          "meldegeld) VALUES (" +
              std::to_string(event) + ", 1, " + std::to_string(event) + ", " + std::to_string(event) +
              ", 1, 100, 0, 2, 0, 0)",
          "INSERT INTO standardwertung (wettkampf, sortpos, typ, wertmin, wertmax) VALUES (" +
              std::to_string(event) + ", 1, 1, 0, 0)"});
  }
  void TearDown() override {
    wkmeldeditReset();
    DesksPageTest::TearDown();
  }
  void addPageModules() override {
    DesksPageTest::addPageModules();
    addModule("wkmeldedit");
  }
  // Whether the set-up went through and the test runs (not skipped, nothing failed).
  bool ready() { return !HasFatalFailure() && !skipped() && !IsSkipped(); }
  // The page on top with the club of Adler chosen and Adler's entries shown (events 1 and 3); empty
  // when it is so, else what differs.
  static std::string openAdler() {
    using namespace entries_page;
    menu(49);
    if (uiContainerStack(3) != id("#CON_WKMELDEDIT")) return "the entries page is not on top";
    entries_page::activate();
    clickTab("#PAN_WKMELDEDIT", 0);
    if (pagekit::chosenRecord(id(kClub)) != 1) pickIndex(kClub, pagekit::rowOfRecord(id(kClub), 1));
    const int adler = athleteRow("Adler");
    if (adler < 0) return "Adler is not listed";
    entries_page::clickRow(kAthletes, adler);
    const std::vector<std::string> events = column(kEvents, 0);
    if (events != std::vector<std::string>{"1", "3"}) {
      std::string shown = "the events shown:";
      for (const std::string& e : events) shown += " " + e;
      return shown;
    }
    return "";
  }
};

}  // namespace desks
