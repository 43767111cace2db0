// Shared fixture of the club and start-right page tests: the real main window with the clubs, start-rights,
// CSV export and print preview pages, the club database opened, "today" set, boxes answered by a script.
#pragma once

#include "../swim/page_test.h"
#include "exchange/csvexp_page.h"
#include "print/exp.h"
#include "print/print.h"
#include "rt/date.h"
#include "verein_fixture.h"

class VereinPageTest : public TablePageTest {
 protected:
  // The table pages of the base fixture are left out; the helpers of its event routing stay.
  void SetUp() override {
    uitest::UiTest::SetUp();
    dbReset();
    printReset();
    expReset();
    csvexpReset();
    rt::dateSetToday(fixtureToday());
    for (const char* m : pageModules()) addModule(m);
    prefsDefine();
    prefsValidate();
    prefsInt("Namensformat", 1, 0);
    prefsInt("Export-Verhalten", 1, 2);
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
    rt::dateSetToday(0);
    TablePageTest::TearDown();
  }

  // The modules whose pages the main window is built with, and "today".
  virtual std::vector<const char*> pageModules() const { return {"veverein", "vestartr", "csvexp", "print"}; }
  virtual int fixtureToday() const { return 20250615; }

  static void clubs() {
    for (const std::string& s : vereinFixture()) club({s});
  }

  // Rows of a query on the club database, columns joined by "|".
  static std::vector<std::string> q(const std::string& sql) {
    return testdb::rows(*dbConnection(dbDatabaseVe().iHandle), sql);
  }

  // Selects exactly the given rows of a list and sends the change a user's selection sends.
  static void selectRows(const std::string& list, std::initializer_list<int> rows) {
    const std::int64_t g = id(list);
    for (int r = 0; r < rt::guiCountItems(g); ++r) rt::guiSetItemState(g, r, 0);
    for (int r : rows) rt::guiSetItemState(g, r, rt::kGuiItemSelected);
    rt::guiPostEvent(rt::kGuiEventGadget, kUiWinMain, g, rt::kGuiTypeChange);
    pump();
  }
  static void tick(const std::string& list, int row, bool on) {
    rt::guiSetItemState(id(list), row, on ? rt::kGuiItemChecked : 0);
  }
};
