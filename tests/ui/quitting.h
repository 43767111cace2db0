// The user's request to end the program, as the main loop routes it, with its boxes answered.
#pragma once

#include <QApplication>
#include <QMainWindow>
#include <QTest>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../common/real_input.h"
#include "rt/gui/gui_qt.h"
#include "ui_test.h"

namespace uitest {

// The key the user gives a box instead of a button.
constexpr int kEscapeBox = 0;

// The user's action while the first box it shows is answered: 1 to 3 a button, kEscapeBox the
// Escape key; waits until that box has gone. Gives the boxes seen (none when none came).
inline std::vector<BoxInfo> answeringOne(const std::function<void()>& action, int answer) {
  std::vector<BoxInfo> boxes;
  Script script;
  auto answered = std::make_shared<std::string>();
  script.add([&boxes, answer, answered] {
    if (!boxOpen()) return false;
    boxes.push_back(readBox());
    *answered = boxKey();
    if (answer == kEscapeBox)
      escapeBox();
    else
      clickBox(answer);
    return true;
  });
  script.add([answered] { return !boxOpen() || boxKey() != *answered; });
  script.start();
  action();
  script.waitFinished();
  return boxes;
}

// Closes the main window with Alt+F4 (through the window manager where the test has an X server)
// and routes the request as the main loop does, while the boxes it shows are answered in turn: 1 to
// 3 a button, kEscapeBox the Escape key (sent to the box itself). Gives the boxes seen; the
// program's exit state tells whether it ends (sysExit(-1)).
inline std::vector<BoxInfo> quitAnswering(std::vector<int> answers) {
  std::vector<BoxInfo> boxes;
  Script script;
  for (int a : answers) {
    auto answered = std::make_shared<std::string>();
    script.add([&boxes, a, answered] {
      if (!boxOpen()) return false;
      boxes.push_back(readBox());
      *answered = boxKey();
      if (a == kEscapeBox) {
        escapeBox();
      } else {
        clickBox(a);
      }
      return true;
    });
    script.add([answered] { return !boxOpen() || boxKey() != *answered; });
  }
  script.start();
  // The window manager closes the window that holds the keyboard focus.
  realinput::activate(rt::guiWindowWidget(kUiWinMain));
  realinput::closeActiveWindow();
  for (bool closed = false; !closed;) {
    UI_EVENT* e = uiEventWait();
    closed = e->ev == kUiEventCloseWindow && e->wi == kUiWinMain;
    uiEventCloseWindow(e);
    uiEventDispatch(e);
    uiEventMenu(e);
    uiEventFree(e);
  }
  pumpPages();
  EXPECT_TRUE(script.waitFinished()) << "a box asked for did not come";
  return boxes;
}

}  // namespace uitest
