// Shared fixture of the host page tests: the real main window with the host pages, the CSV export and
// the print preview, both databases opened with the competition statements of meet_fixture.h, "today"
// set, the country list of the tests, and helpers for the competition database.
#pragma once

#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>
#include <QWidget>

#include <cctype>
#include <cstddef>
#include <initializer_list>
#include <string>
#include <vector>

#include "../swim/page_test.h"
#include "exchange/csvexp_page.h"
#include "meet_fixture.h"
#include "print/exp.h"
#include "print/print.h"
#include "rt/date.h"
#include "rt/gui/gui_qt.h"
#include "ui/start.h"

class MeetPageTest : public TablePageTest {
 protected:
  void SetUp() override {
    uitest::UiTest::SetUp();
    dbReset();
    printReset();
    expReset();
    csvexpReset();
    startReset();
    rt::dateSetToday(20240727);
    addPageModules();
    beforeDatabases();
    prefsDefine();
    prefsValidate();
    prefsInt("Namensformat", 1, 0);
    prefsInt("Export-Verhalten", 1, 2);
    prefsStr("Ländercodes-Pfad", 1, std::string(QUV_TEST_DATA) + "/ui/laender.txt");
    sysCountriesReset();
    dbLoadProtocolPath();
    ASSERT_EQ(dbInit(), 1);
    ASSERT_EQ(uiWindowMainOpen(), 1);
    rt::guiWindowHide(kUiWinMain, false);
    rt::guiWindowResize(kUiWinMain, -1, -1, 1000, 760);
  }
  void TearDown() override {
    printReset();
    expReset();
    csvexpReset();
    startReset();
    rt::dateSetToday(0);
    TablePageTest::TearDown();
  }
  // Before the databases open: a test may put the competition database elsewhere (on a server).
  virtual void beforeDatabases() {}
  // The host pages under test and the pages they hand over to.
  void addPageModules() override {
    for (const char* m : {"dlg", "wkstamm", "wkanlage", "csvexp", "print"}) addModule(m);
  }

  // Statements on the competition database that must succeed. The test's own statements are no
  // user's: they open no waiting window (on a loaded machine it would take the keyboard).
  static void wk(std::initializer_list<std::string> statements) {
    const rt::DbQuietWaits quiet(rt::dbWaitBoundMs());
    rt::DbConnection* db = dbConnection(dbDatabaseWk().iHandle);
    ASSERT_NE(db, nullptr);
    for (const std::string& s : statements) {
      std::string error;
      ASSERT_TRUE(rt::dbExec(*db, s, {}, &error)) << s << ": " << error;
    }
  }
  static void meets() {
    for (const std::string& s : meetFixture()) wk({s});
  }
  // The user's hand on the page's own widgets, each followed by the program's routing.
  static QWidget* widget(const std::string& gadget) {
    QWidget* w = rt::guiGadgetWidget(id(gadget));
    EXPECT_NE(w, nullptr) << gadget;
    return w;
  }
  static void settle() {
    QTest::qWait(5);
    pump();
  }
  // A click on a row of a list: the list takes the focus and the row is chosen.
  static void clickRow(const std::string& list, int row) {
    auto* tree = qobject_cast<QTreeWidget*>(widget(list));
    ASSERT_NE(tree, nullptr) << list;
    QTreeWidgetItem* item = row >= 0 ? tree->topLevelItem(row) : nullptr;
    ASSERT_NE(item, nullptr) << list << " " << row;
    tree->scrollToItem(item);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
    settle();
  }
  static void clickTab(const std::string& panel, int tab) {
    auto* tabs = qobject_cast<QTabWidget*>(widget(panel));
    ASSERT_NE(tabs, nullptr) << panel;
    QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(tab).center());
    settle();
  }
  // A choice made with the mouse: the chooser takes the focus, then its choice changes.
  static void pickIndex(const std::string& combo, int index) {
    widget(combo)->setFocus(Qt::MouseFocusReason);
    settle();
    choose(combo, index);
  }

  // Rows of a query on the competition database, columns joined by "|".
  static std::vector<std::string> q(const std::string& sql) {
    const rt::DbQuietWaits quiet(rt::dbWaitBoundMs());
    return testdb::rows(*dbConnection(dbDatabaseWk().iHandle), sql);
  }
};

// The name of a parameterised test from its row of a script table: "Script3_the_heat_chooser".
inline std::string scriptTestName(std::size_t index, const std::string& name) {
  std::string out = "Script" + std::to_string(index) + "_";
  for (char c : name) out += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return out;
}
