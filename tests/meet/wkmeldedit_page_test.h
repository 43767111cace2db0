// The host entries editor opened in the real main window with its athletes, events, rankings and
// coaches: the fixture of its page tests and of its key scripts.
#pragma once

#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "meet/wkmeldedit.h"
#include "meet/wkmeldedit_page.h"
#include "meet_page_test.h"
#include "rt/gui/gui_qt.h"

constexpr const char* kAthletes = "#LII_WKMELDEDIT_SPORTLER";
constexpr const char* kEvents = "#LII_WKMELDEDIT_EINZELMELDUNG";
constexpr const char* kTime = "#STR_WKMELDEDIT_EINZELZEIT";
constexpr const char* kRelays = "#LII_WKMELDEDIT_STAFFEL";
constexpr const char* kRelayEvents = "#LII_WKMELDEDIT_STAFFELMELDUNG";
constexpr const char* kSwimmers = "#LII_WKMELDEDIT_STAFFELSCHWIMMER";
constexpr const char* kRelayTime = "#STR_WKMELDEDIT_STAFFELZEIT";

class WkmeldeditPage : public MeetPageTest {
 protected:
  void SetUp() override {
    wkmeldeditReset();
    MeetPageTest::SetUp();
    meets();
    wk({"INSERT INTO sportler (id, name, vorname, gens, datum, dsvid, verein) VALUES (5, 'Ernst', 'Ida', 0, 19990101, 7, 1)",
        "INSERT INTO sportler (id, name, vorname, gens, datum, dsvid, verein) VALUES (6, 'Fink', 'Jule', 0, 20110101, 0, 1)",
        "UPDATE veranstaltung SET maxstarts = 3 WHERE id = 1"});
    event(1, 1, 1, 1, 0, 300);
    event(2, 1, 2, 1, 0, 450);
    event(3, 1, 3, 1, 2, 0);
    event(4, 2, 4, 1, 1, 0);
    event(5, 2, 5, 4, 0, 800);
    event(7, 2, 7, 1, 2, 0);
    event(8, 2, 8, 1, 2, 0);
    group(1, 3, 25, 25);
    group(2, 3, 20, 20);
    group(3, 1, 0, 0);
    group(3, 0, 19990000, 0);
    group(4, 1, 0, 0);
    group(5, 0, 20090000, 20120000);
    group(7, 1, 0, 0);
    group(8, 1, 0, 0);
    wk({"INSERT INTO pflichtzeit (wettkampf, typ, wertmin, wertmax, zeit) VALUES (3, 1, 0, 0, 6500)",
        "INSERT INTO trainer (id, name, vorname, verein) VALUES (1, 'Kurz', 'Lea', 1)",
        "INSERT INTO trainer (id, name, vorname, verein) VALUES (2, 'Mohn', 'Nina', 2)",
        "INSERT INTO trainermeldung (id, trainer, veranstaltung) VALUES (1, 2, 1)"});
  }
  void TearDown() override {
    wkmeldeditReset();
    MeetPageTest::TearDown();
  }
  void addPageModules() override {
    MeetPageTest::addPageModules();
    addModule("wkmeldedit");
  }
  // Individual events over 100 m, relays over 4 x 25 m: the tests' relay times of a minute or two lie
  // above 0:19,00 per 50 m of all legs, so no fast-time question comes between the keys.
  static void event(int id, int abschnitt, int nr, int anz, int gens, int fee) {
    const auto n = [](int v) { return std::to_string(v); };
    wk({"INSERT INTO wettkampf (id, abschnitt, nr, sortpos, anz, distanz, schwimmart, gens, art, meldegeld) VALUES (" +
        n(id) + ", " + n(abschnitt) + ", " + n(nr) + ", " + n(nr) + ", " + n(anz) + ", " + (anz > 1 ? "25" : "100") +
        ", 0, " + n(gens) + ", 0, " + n(fee) + ")"});
  }
  static void group(int wettkampf, int typ, int min, int max) {
    wk({"INSERT INTO standardwertung (wettkampf, sortpos, typ, wertmin, wertmax) VALUES (" + std::to_string(wettkampf) +
        ", 1, " + std::to_string(typ) + ", " + std::to_string(min) + ", " + std::to_string(max) + ")"});
  }
  static void open() {
    menu(49);
    ASSERT_EQ(uiContainerStack(3), id("#CON_WKMELDEDIT"));
  }
  // Selects one row the way a click does, keeping the rows' check marks.
  static void select(const std::string& list, int row) {
    const std::int64_t g = id(list);
    for (int r = 0; r < rt::guiCountItems(g); ++r)
      rt::guiSetItemState(g, r, (rt::guiGetItemState(g, r) & rt::kGuiItemChecked) | (r == row ? rt::kGuiItemSelected : 0));
    rt::guiPostEvent(rt::kGuiEventGadget, kUiWinMain, g, rt::kGuiTypeChange);
    pump();
  }
  // A tick as the user makes it: the mark changes and the list reports a change.
  static void tick(const std::string& list, int row, bool on) {
    const std::int64_t g = id(list);
    const unsigned state = rt::guiGetItemState(g, row) & ~rt::kGuiItemChecked;
    rt::guiSetItemState(g, row, state | (on ? rt::kGuiItemChecked : 0));
    rt::guiPostEvent(rt::kGuiEventGadget, kUiWinMain, g, rt::kGuiTypeChange);
    pump();
  }
  // A click on a row, the mouse pointer moved there first (the page reads the row under it).
  static void clickRow(const std::string& list, int row) {
    auto* tree = qobject_cast<QTreeWidget*>(widget(list));
    ASSERT_NE(tree, nullptr) << list;
    QTreeWidgetItem* item = row >= 0 ? tree->topLevelItem(row) : nullptr;
    ASSERT_NE(item, nullptr) << list << " " << row;
    tree->scrollToItem(item);
    const QPoint at = tree->visualItemRect(item).center();
    QCursor::setPos(tree->viewport()->mapToGlobal(at));
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
    settle();
  }
  static bool checked(const std::string& list, int row) {
    return (rt::guiGetItemState(id(list), row) & rt::kGuiItemChecked) != 0;
  }
  static void key(std::int64_t item) {
    uiEventPost(kUiEventMenu, kUiWinMain, item);
    pump();
  }
  static void setText(const std::string& gadget, const std::string& value) {
    rt::guiSetText(id(gadget), value);
    rt::guiPostEvent(rt::kGuiEventGadget, kUiWinMain, id(gadget), rt::kGuiTypeChange);
    pump();
  }
  // Ida Ernst, 25 in 2024, with her events.
  static void openIda() {
    open();
    select(kAthletes, rowOf1(kAthletes, "Ernst"));
  }
  static int rowOf1(const std::string& list, const std::string& name) {
    const std::vector<std::string> names = column(list, 1);
    for (std::size_t i = 0; i < names.size(); ++i)
      if (names[i] == name) return static_cast<int>(i);
    return -1;
  }
  static std::vector<std::string> starts() {
    return q("SELECT wettkampf || ':' || meldezeit || ':' || status FROM start WHERE sportler = 5 ORDER BY wettkampf");
  }
};
