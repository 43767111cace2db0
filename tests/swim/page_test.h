// Shared fixture of the table editor page tests: the real main window with the table pages, the club
// database opened, the program's event routing driven step by step, and boxes answered by a script.
#pragma once

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "../ui/ui_test.h"
#include "app/ids.h"
#include "db/db.h"
#include "rt/db.h"
#include "rt/fs.h"
#include "swim/normtab.h"
#include "swim/normtab_page.h"
#include "swim/zpunkte.h"
#include "swim/zpunkte_page.h"
#include "ui/uiContainer.h"

class TablePageTest : public uitest::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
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
    UiTest::TearDown();
  }

  // The modules whose pages the main window is built with.
  virtual void addPageModules() {
    for (const char* m : {"normtab", "zpunkte", "csvimp"}) addModule(m);
  }

  static std::int64_t id(const std::string& name) { return sysLookup(name); }

  static void pump() { uitest::pumpPages(); }
  static void show(const std::string& container) {
    uiContainerShow(id(container), 0, -1);
    pump();
  }
  // What a user's click or choice sends.
  static void click(const std::string& gadget) {
    rt::guiPostEvent(rt::kGuiEventGadget, kUiWinMain, id(gadget), rt::kGuiTypeLeftClick);
    pump();
  }
  static void choose(const std::string& gadget, int index) {
    rt::guiSetState(id(gadget), index);
    rt::guiPostEvent(rt::kGuiEventGadget, kUiWinMain, id(gadget), rt::kGuiTypeChange);
    pump();
  }
  static void type(const std::string& gadget, const std::string& text) { rt::guiSetText(id(gadget), text); }
  static void leave(const std::string& gadget) {
    rt::guiPostEvent(rt::kGuiEventGadget, kUiWinMain, id(gadget), rt::kGuiTypeLostFocus);
    pump();
  }
  static std::string text(const std::string& gadget) { return rt::guiGetText(id(gadget)); }
  static long long state(const std::string& gadget) { return rt::guiGetState(id(gadget)); }
  static bool enabled(const std::string& gadget) { return !rt::guiDisabled(id(gadget)); }
  static std::vector<std::string> items(const std::string& gadget) {
    std::vector<std::string> out;
    for (int i = 0; i < rt::guiCountItems(id(gadget)); ++i) out.push_back(rt::guiGetItemText(id(gadget), i));
    return out;
  }
  static std::vector<std::string> column(const std::string& list, int c) {
    return rt::guiListColumnTexts(id(list), c);
  }

  // Runs an action while a script answers the boxes it shows with the given buttons.
  static std::vector<uitest::BoxInfo> answering(const std::function<void()>& action,
                                                std::vector<int> buttons) {
    std::vector<uitest::BoxInfo> boxes;
    uitest::Script script;
    for (int b : buttons) {
      auto answered = std::make_shared<std::string>();
      script.add([&boxes, b, answered] {
        if (!uitest::boxOpen()) return false;
        boxes.push_back(uitest::readBox());
        *answered = uitest::boxKey();
        uitest::clickBox(b);
        return true;
      });
      script.add([answered] { return !uitest::boxOpen() || uitest::boxKey() != *answered; });
    }
    script.start();
    action();
    for (int i = 0; i < 200 && !script.finished(); ++i) rt::guiWaitEvent(10);
    return boxes;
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
  // Counter of a data-change key as an observer sees it: 1 when it changed since the last look.
  static int changed(const std::string& key) { return uiDataChangeCheck(999999, key); }

  static std::string grab(const std::string& name) {
    std::string dir = rt::sysTempDir() + "quv-grabs/";
    rt::fsMakeDirs(dir);
    std::string path = dir + name;
    EXPECT_TRUE(rt::guiWindowScreenshot(kUiWinMain, path));
    return path;
  }
};
