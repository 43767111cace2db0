// Fixture of the table editor page tests: the page fixture of tests/common with the table pages and
// the club database opened.
#pragma once

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "../common/page_test.h"
#include "app/ids.h"
#include "db/db.h"
#include "rt/db.h"
#include "rt/fs.h"
#include "swim/normtab.h"
#include "swim/normtab_page.h"
#include "swim/zpunkte.h"
#include "swim/zpunkte_page.h"
#include "ui/uiContainer.h"

class TablePageTest : public PageTest {
 protected:
  void SetUp() override {
    PageTest::SetUp();
    normtabReset();
    zpunkteReset();
    dbReset();
    addPageModules();
    prefsDefine();
    prefsValidate();
    prefsStr("Listen-Pfad", 1, "%ANWENDUNGSDATEN%listen/");
    dbLoadProtocolPath();
    ASSERT_EQ(dbInit(), 1);
    ASSERT_EQ(uiWindowMainOpen(), 1);
    rt::guiWindowHide(kUiWinMain, false);
    rt::guiWindowResize(kUiWinMain, -1, -1, 1000, 760);
  }
  void TearDown() override {
    normtabReset();
    zpunkteReset();
    dbReset();
    PageTest::TearDown();
  }

  // The modules whose pages the main window is built with.
  virtual void addPageModules() {
    for (const char* m : {"normtab", "zpunkte", "csvimp"}) addModule(m);
  }

  // Statements on the club database that must succeed.
  static void club(std::initializer_list<std::string> statements) {
    rt::DbConnection* db = dbConnection(dbDatabaseVe().iHandle);
    ASSERT_NE(db, nullptr);
    for (const std::string& s : statements) {
      std::string error;
      ASSERT_TRUE(rt::dbExec(*db, s, {}, &error)) << s << ": " << error;
    }
  }
};
