// Shared fixture of the user interface tests: a fresh registry and framework state per test, and
// a script that acts from inside the program's event loops (where boxes and the main loop wait).
#pragma once

#include <gtest/gtest.h>
#include <QApplication>
#include <QTest>
#include <QWindow>

#include <chrono>
#include <csignal>
#include <functional>
#include <string>
#include <vector>

#include "app/main.h"
#include "app/prefs.h"
#include "app/res.h"
#include "app/sys.h"
#include "rt/gui/gui.h"
#include "rt/gui/gui_qt.h"
#include "rt/sys.h"
#include "ui/dlg.h"
#include "ui/ui.h"
#include "ui/uiContainer.h"
#include "ui/uiEvent.h"
#include "ui/uiWindow.h"

namespace uitest {

// A hidden window whose timer drives the script.
constexpr long long kScriptWindow = 9;

struct BoxInfo {
  std::string title, heading, list;
  bool listShown = false;
  int width = 0, height = 0;
  int headingBottom = 0;  // client coordinates
  int buttonY = 0, buttonBottom = 0;
  std::vector<std::string> labels;  // shown buttons only
};

inline BoxInfo readBox() {
  BoxInfo b;
  b.title = rt::guiWindowTitle(kUiWinMessage);
  b.heading = rt::guiGetText(325);
  b.list = rt::guiGetText(326);
  b.listShown = !rt::guiHidden(326);
  b.width = rt::guiWindowWidth(kUiWinMessage);
  b.height = rt::guiWindowHeight(kUiWinMessage);
  b.headingBottom = rt::guiGadgetWindowY(325) + rt::guiGadgetHeight(325);
  for (long long g = 327; g <= 329; ++g) {
    if (rt::guiHidden(g)) continue;
    b.buttonY = rt::guiGadgetWindowY(g);
    b.buttonBottom = b.buttonY + rt::guiGadgetHeight(g);
    break;
  }
  for (long long g = 327; g <= 329; ++g)
    if (!rt::guiHidden(g)) b.labels.push_back(rt::guiGetText(g));
  return b;
}

inline bool boxOpen() {
  return rt::guiWindowExists(kUiWinMessage);
}
// What tells one box from the next: a box that opens the moment the last one closes is seen
// without a closed moment in between.
inline std::string boxKey() {
  return rt::guiWindowTitle(kUiWinMessage) + '\x1f' + rt::guiGetText(325) + '\x1f' + rt::guiGetText(326);
}
// Presses button 1, 2 or 3 of the open box.
inline void clickBox(int button) {
  rt::guiPostEvent(rt::kGuiEventGadget, kUiWinMessage, 326 + button, 0);
}
// Escape into the open box: into its focused control, or into its first button while the box does
// not hold the focus yet (a window manager or a loaded machine activates it late).
inline void escapeBox() {
  QWidget* button = rt::guiGadgetWidget(327);
  QWidget* focused = QApplication::focusWidget();
  QTest::keyClick(focused && focused->window() == button->window() ? focused : button, Qt::Key_Escape);
}

// Where the keyboard is, for a failure message: the focused widget, the active window and the
// window the platform gave the focus to.
inline std::string focusReport() {
  auto name = [](const QObject* o) {
    if (!o) return std::string("-");
    return std::string(o->metaObject()->className()) + " '" + o->objectName().toStdString() + "'";
  };
  QWidget* f = QApplication::focusWidget();
  QWindow* fw = QGuiApplication::focusWindow();
  return "Fokus: " + name(f) + " (Gadget " + std::to_string(rt::guiGetFocus()) + "), aktives Fenster: " +
         name(QApplication::activeWindow()) + " '" +
         (QApplication::activeWindow() ? QApplication::activeWindow()->windowTitle().toStdString() : "") +
         "', Fokusfenster: " + (fw ? fw->title().toStdString() : "-");
}

// Runs the program's event routing until nothing is left: every event of the main window goes to
// the page on top and menu events are resolved, as in the main loop.
inline void pumpPages() {
  constexpr std::int64_t kDone = kUiEventFirstCustom + 4712;
  for (int round = 0; round < 50; ++round) {
    uiEventPost(kDone, kUiWinMain, 0);
    int handled = 0;
    for (;;) {
      UI_EVENT* e = uiEventWait();
      const bool done = e->ev == kDone;
      if (!done) {
        uiEventDispatch(e);
        uiEventMenu(e);
        if (e->wi == kUiWinMain) ++handled;
      }
      uiEventFree(e);
      if (done) break;
    }
    if (handled == 0) return;
  }
}

// What a user's tick of a list row sends, and the routing after it.
inline void tickRow(std::int64_t list, int row, bool on) {
  rt::guiSetItemState(list, row, on ? rt::kGuiItemChecked : 0);
  rt::guiPostEvent(rt::kGuiEventGadget, kUiWinMain, list, rt::kGuiTypeChange);
  pumpPages();
}
// What a user's choice of a list row sends, and the routing after it.
inline void selectRow(std::int64_t list, int row) {
  rt::guiSetState(list, row);
  rt::guiPostEvent(rt::kGuiEventGadget, kUiWinMain, list, rt::kGuiTypeChange);
  pumpPages();
}

// Steps run one after another from the timer of the script window; a step returns true when it
// is done. After the time limit the script presses the first button of any box and closes the
// program, so a broken test fails instead of hanging.
class Script {
 public:
  using Step = std::function<bool()>;
  void add(Step step) { steps_.push_back(std::move(step)); }
  void start() {
    rt::guiWindowOpen(kScriptWindow, 0, 0, 10, 10, "", rt::kGuiWindowInvisible);
    rt::guiTimerAdd(kScriptWindow, 1, 5);
    began_ = std::chrono::steady_clock::now();
    binding_ = rt::guiBind(rt::kGuiEventTimer, kScriptWindow, 1, -1, [this] { tick(); });
  }
  bool finished() const { return next_ >= steps_.size(); }
  // A script whose step answers boxes for as long as the test runs: no bound (the test counts
  // the boxes it met); on a loaded machine such a test runs longer than the bound.
  void unbounded() { bounded_ = false; }
  // Lets the program's events run (the script's timer among them) until every step is done or the
  // limit has passed; true when done. A generous bound for a loaded machine, not a pace.
  bool waitFinished(int limitMs = 20000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    while (!finished() && std::chrono::steady_clock::now() < end) rt::guiWaitEvent(10);
    return finished();
  }
  ~Script() {
    if (binding_) rt::guiUnbind(binding_);
    rt::guiWindowClose(kScriptWindow);
  }

 private:
  void tick() {
    if (finished()) return;
    if (bounded_ && std::chrono::steady_clock::now() - began_ > std::chrono::seconds(30)) {
      ADD_FAILURE() << "script step " << next_ << " did not finish";
      next_ = steps_.size();
      if (boxOpen()) clickBox(1);
      prefsInt("Exit-Frage", 1, 0);
      rt::guiPostEvent(rt::kGuiEventCloseWindow, kUiWinMain, 0);
      return;
    }
    // A user answers a box once it holds the keyboard. Offscreen the box's activation comes with a
    // later round of events: answered before it, the activation arrives for a closed box and takes
    // the keyboard from the main window. Bounded, for a window system that never activates it.
    if (boxOpen() && rt::guiActiveWindow() != kUiWinMessage) {
      const auto now = std::chrono::steady_clock::now();
      if (!boxWaiting_) boxWaiting_ = true, boxSince_ = now;
      if (now - boxSince_ < std::chrono::seconds(1)) return;
    } else {
      boxWaiting_ = false;
    }
    if (steps_[next_]()) ++next_;
  }
  std::vector<Step> steps_;
  std::size_t next_ = 0;
  bool boxWaiting_ = false;
  bool bounded_ = true;
  std::chrono::steady_clock::time_point boxSince_;
  long long binding_ = 0;
  std::chrono::steady_clock::time_point began_;
};

// Runs the action (with the pumping it needs) and answers every box shown meanwhile with its first
// button; gives the boxes in the order they came. A second box after the first is counted, not
// left waiting.
inline std::vector<BoxInfo> answeringEveryBox(const std::function<void()>& action) {
  std::vector<BoxInfo> boxes;
  std::string answered;  // the box last answered, until it has gone
  Script script;
  script.add([&] {
    if (!answered.empty() && (!boxOpen() || boxKey() != answered)) answered.clear();
    if (answered.empty() && boxOpen()) {
      boxes.push_back(readBox());
      answered = boxKey();
      clickBox(1);
    }
    return false;
  });
  script.start();
  action();
  return boxes;
}

// Clicks an enabled control as the user would and answers every box it shows with its first
// button; gives the boxes in the order they came.
inline std::vector<BoxInfo> clickAnswering(std::int64_t gadget) {
  EXPECT_FALSE(rt::guiDisabled(gadget)) << gadget;
  return answeringEveryBox([gadget] {
    rt::guiPostEvent(rt::kGuiEventGadget, kUiWinMain, gadget, rt::kGuiTypeLeftClick);
    pumpPages();
  });
}

// Takes the pending events and routes them as the main loop does.
inline void pump() {
  for (int guard = 0; guard < 1000; ++guard) {
    rt::GuiEvent e = rt::guiWaitEvent(0);
    if (e.kind == rt::kGuiEventNone) return;
    UI_EVENT ev{};
    ev.wi = e.window;
    ev.ga = ev.me = ev.ti = e.object;
    ev.ev = e.kind;
    ev.ty = e.type;
    ev.da = e.data;
    uiEventDispatch(&ev);
    uiEventMenu(&ev);
  }
}

// Fails the test when a box stays open with nobody answering it, names its text and presses its
// first button: a box the test did not expect would otherwise wait until the test is ended from
// outside. The answerers of the tests take a box within a few timer ticks of its activation.
class StrayBoxGuard {
 public:
  void start() {
    rt::guiWindowOpen(kWindow, 0, 0, 10, 10, "", rt::kGuiWindowInvisible);
    rt::guiTimerAdd(kWindow, 1, 50);
    binding_ = rt::guiBind(rt::kGuiEventTimer, kWindow, 1, -1, [this] { tick(); });
  }
  void stop() {
    if (binding_) rt::guiUnbind(binding_);
    binding_ = 0;
    rt::guiWindowClose(kWindow);
  }

 private:
  void tick() {
    if (!boxOpen()) {
      seen_.clear();
      return;
    }
    const auto now = std::chrono::steady_clock::now();
    // Boxes of the same text one after another are told apart by their count.
    const std::string key = std::to_string(uiWindowMessageBoxCount()) + '\x1f' + boxKey();
    if (key != seen_) {
      seen_ = key;
      since_ = now;
      return;
    }
    // Generous: on a loaded machine an answerer's timer may come late.
    if (now - since_ < std::chrono::seconds(10)) return;
    const BoxInfo box = readBox();
    ADD_FAILURE() << "box nobody answered: " << box.heading << (box.list.empty() ? "" : " / ") << box.list;
    seen_.clear();
    clickBox(1);
  }
  static constexpr long long kWindow = 18;
  long long binding_ = 0;
  std::string seen_;
  std::chrono::steady_clock::time_point since_;
};

class UiTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(rt::guiInit());
    freshProgram();
    strayBoxes_.start();
  }
  // The framework's state as a new process has it before its main procedure runs.
  static void freshProgram() {
    uiWindowReset();
    uiContainerReset();
    uiEventReset();
    dlgReset();
    uiReset();
    sysRegistryReset();
    prefsReset();
    sysExitReset();
    mainSetDatabaseSteps(nullptr, nullptr);
    mainRegister();
    resInit();
    while (rt::guiWaitEvent(0).kind != rt::kGuiEventNone) {
    }
  }
  void TearDown() override {
    strayBoxes_.stop();
    rt::guiSetRequesterHook(nullptr);
    uiEventSetTraceFlags(nullptr);
    uiWindowReset();
    sysSingleInstance(7);
    sysExitReset();
  }
  // Runs the main procedure; the crash handler it installs is taken back afterwards so that a
  // failing test still fails.
  int runMain() {
    mainProgram();
    for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) std::signal(sig, SIG_DFL);
    return mainExitCode();
  }
  // A module of the tests with hook procedures under its name.
  static void addModule(const std::string& module) { sysAddModule(module); }
  static std::string dataDir() { return rt::sysDataDir(); }

 private:
  StrayBoxGuard strayBoxes_;
};

}  // namespace uitest
