// Shared fixture of the page tests: the real main window, the program's event routing driven step by
// step, boxes answered by a script, and helpers that act as a user and read the controls. A folder's
// fixture derives from it, opens its databases and adds the modules of its pages.
#pragma once

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "../ui/ui_test.h"
#include "app/ids.h"
#include "db_rows.h"
#include "rt/fs.h"
#include "rt/gui/gui_qt.h"
#include "ui/uiContainer.h"

class PageTest : public uitest::UiTest {
 protected:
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
    script.waitFinished(10000);
    return boxes;
  }

  // Runs an action while every box it opens is answered with the first button, however many come
  // (a lost database connection fails each read with the same box); the boxes seen.
  static std::vector<uitest::BoxInfo> answeringAll(const std::function<void()>& action) {
    std::vector<uitest::BoxInfo> boxes;
    uitest::Script script;
    script.add([&boxes] {
      if (uitest::boxOpen()) {
        boxes.push_back(uitest::readBox());
        uitest::clickBox(1);
      }
      return false;
    });
    script.start();
    action();
    for (int i = 0; i < 50; ++i) rt::guiWaitEvent(10);
    return boxes;
  }

  // Runs an action while a script answers its box with Return, as a user who presses it out of
  // habit; the box seen (none when none opened).
  static std::vector<uitest::BoxInfo> answeringByReturn(const std::function<void()>& action) {
    std::vector<uitest::BoxInfo> boxes;
    uitest::Script script;
    script.add([&boxes] {
      if (!uitest::boxOpen()) return false;
      boxes.push_back(uitest::readBox());
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
      return true;
    });
    script.start();
    action();
    script.waitFinished(10000);
    return boxes;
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

  static void menu(std::int64_t item) {
    uiContainerMenuOpen(item);
    pump();
  }
  static void focus(const std::string& gadget) {
    rt::guiPostEvent(rt::kGuiEventGadget, kUiWinMain, id(gadget), rt::kGuiTypeFocus);
    pump();
  }
  // The row of a list whose first column reads the text; -1 when none does.
  static int rowOf(const std::string& list, const std::string& text) {
    const std::vector<std::string> names = column(list, 0);
    for (std::size_t i = 0; i < names.size(); ++i)
      if (names[i] == text) return static_cast<int>(i);
    return -1;
  }
  static void pick(const std::string& list, const std::string& text) {
    const int row = rowOf(list, text);
    ASSERT_GE(row, 0) << text;
    choose(list, row);
  }
  // Clicks a button while a script answers the boxes with the given buttons; without buttons no
  // box may open (one that does fails the test and is closed).
  static std::vector<uitest::BoxInfo> press(const std::string& button, std::vector<int> buttons = {}) {
    return acting([&] { click(button); }, std::move(buttons));
  }
  // An action while a script answers the boxes with the given buttons; without buttons no box may
  // open (one that does fails the test and is closed).
  static std::vector<uitest::BoxInfo> acting(const std::function<void()>& action, std::vector<int> buttons = {}) {
    if (!buttons.empty()) return answering(action, std::move(buttons));
    uitest::Script stray;
    refuseBoxes(stray);
    action();
    return {};
  }
  // Starts the script so that a box opening while it lives fails the test and is closed.
  static void refuseBoxes(uitest::Script& stray) {
    stray.add([] {
      if (!uitest::boxOpen()) return false;
      ADD_FAILURE() << "unexpected box: " << uitest::readBox().heading;
      uitest::clickBox(1);
      return true;
    });
    stray.start();
  }
  // A user's click on the tab that holds the control, in every panel around it from the outside in.
  static void showTabOf(const std::string& gadget) {
    QWidget* w = rt::guiGadgetWidget(id(gadget));
    ASSERT_NE(w, nullptr) << gadget;
    std::vector<std::pair<QTabWidget*, int>> tabs;
    for (QWidget* p = w->parentWidget(); p; p = p->parentWidget())
      if (auto* panel = qobject_cast<QTabWidget*>(p))
        for (int i = 0; i < panel->count(); ++i)
          if (panel->widget(i)->isAncestorOf(w)) tabs.insert(tabs.begin(), {panel, i});
    ASSERT_FALSE(tabs.empty()) << gadget << " lies in no tab";
    for (const auto& [panel, i] : tabs) {
      QTest::mouseClick(panel->tabBar(), Qt::LeftButton, {}, panel->tabBar()->tabRect(i).center());
      pump();
    }
    ASSERT_TRUE(w->isVisible()) << gadget;
  }
  // Keys typed at the end of a text field (or of an editable combo box's text) after a click into
  // it, then the routing, while a script answers the boxes with the given buttons (without buttons
  // no box may open).
  static std::vector<uitest::BoxInfo> keys(const std::string& gadget, const std::string& typed,
                                           std::vector<int> buttons = {}) {
    QWidget* w = rt::guiGadgetWidget(id(gadget));
    auto* combo = qobject_cast<QComboBox*>(w);
    auto* edit = combo ? combo->lineEdit() : qobject_cast<QLineEdit*>(w);
    EXPECT_NE(edit, nullptr) << gadget << " is no text field";
    if (!edit) return {};
    QTest::mouseClick(edit, Qt::LeftButton);
    QTest::keyClick(edit, Qt::Key_End);
    return acting(
        [&] {
          QTest::keyClicks(edit, QString::fromStdString(typed));
          pump();
        },
        std::move(buttons));
  }
};
