// Type-over in every field that holds one value (swim time, amount, whole number, date): the first
// character typed after the user reached the field (a click, Tab, Shift+Tab, a mnemonic) replaces
// its content, whatever the caret or the page's focus handling left selected; after a key that moves
// the caret (Left, Home, End) or a second click, typing edits at the caret. A focus the program gives
// (after a refusal) or a window activated again arms nothing. The keys and clicks run as Qt's events
// here and through the X server in test_realinput, where the window manager's focus counts.
#include <QApplication>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QMainWindow>
#include <QTest>

#include "../common/real_input.h"
#include "app/misc.h"
#include "app/modules.h"
#include "type_over.h"
#include "ui/uiClass.h"
#include "ui_test.h"
#include "user_keys.h"

namespace typeovertest {

using namespace typeover;

class TypeOverTest : public uitest::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    sysRegisterModules();
    registerPage();
    prefsDefine();
    prefsValidate();
    ASSERT_EQ(uiWindowMainOpen(), 1);
    rt::guiWindowHide(kUiWinMain, false);
    rt::guiWindowResize(kUiWinMain, -1, -1, 900, 700);
    uiContainerShow(kPage, 0, -1);
    userkeys::settle();
    realinput::activate(rt::guiWindowWidget(kUiWinMain));
    userkeys::settle();
  }
};

// The user's keys into the field with the focus, then the routing.
void keys(const std::string& text) {
  realinput::type(text);
  userkeys::settle();
}
void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  realinput::press(key, modifiers);
  userkeys::settle();
}
void clickBehind(std::int64_t field) {
  QWidget* target = inner(field);
  realinput::click(target, QPoint(target->width() - 6, target->height() / 2));
  userkeys::settle();
}

// The user's way into the field, with Qt's events.
void reach(const Kind& kind, How how) {
  QWidget* w = rt::guiGadgetWidget(kind.field);
  switch (how) {
    case How::Click: clickBehind(kind.field); break;
    case How::Tab:
      userkeys::focus(kind.field - 1);
      press(Qt::Key_Tab);
      break;
    case How::ShiftTab:
      userkeys::focus(kind.field + 1);
      press(Qt::Key_Tab, Qt::ShiftModifier);
      break;
    case How::Mnemonic:
      // No label of the program has a buddy yet; a mnemonic gives the focus with this reason.
      userkeys::focus(kBefore);
      w->setFocus(Qt::ShortcutFocusReason);
      break;
  }
  userkeys::settle();
}

// A second click: the user's first click into the field is a first one however the field got the
// focus (after Tab too), the click after it places the caret.
void moveCaret(const Kind& kind, Caret caret, How how = How::Click) {
  switch (caret) {
    case Caret::None: return;
    case Caret::Left: press(Qt::Key_Left); break;
    case Caret::Home: press(Qt::Key_Home); break;
    case Caret::End: press(Qt::Key_End); break;
    case Caret::SecondClick:
      if (how != How::Click) clickBehind(kind.field);
      clickBehind(kind.field);
      break;
  }
  userkeys::settle();
}

TEST_F(TypeOverTest, TheFirstKeyReplacesTheValueHoweverTheFieldWasReached) {
  for (const Kind& kind : kinds())
    for (How how : {How::Click, How::Tab, How::ShiftTab, How::Mnemonic}) {
      show(kind);
      reach(kind, how);
      ASSERT_EQ(rt::guiGetFocus(), kind.field) << kind.name << " " << howName(how);
      keys(kind.typed);
      userkeys::focus(kAfter2);  // left
      EXPECT_EQ(read(kind), kind.over) << kind.name << " reached by " << howName(how) << ": \"" << kind.typed
                                       << "\" over \"" << kind.stored << "\" shows \"" << rt::guiGetText(kind.field)
                                       << "\"";
    }
}

TEST_F(TypeOverTest, AfterTheCaretWasMovedTypingEditsAtTheCaret) {
  for (const Kind& kind : kinds())
    for (How how : {How::Click, How::Tab})
      for (Caret caret : {Caret::Left, Caret::Home, Caret::End, Caret::SecondClick}) {
        // A date typed from its start is a whole new date (Home, or Left from the day Tab selected):
        // the date field's own rule.
        if (kind.date && (caret == Caret::Home || (caret == Caret::Left && how == How::Tab))) continue;
        show(kind);
        reach(kind, how);
        moveCaret(kind, caret, how);
        // A digit the date's own editing cannot place at the caret is refused with its message.
        uitest::answeringEveryBox([&] { keys(kind.edit); });
        userkeys::focus(kAfter2);
        const std::string shown = rt::guiGetText(kind.field);
        EXPECT_NE(read(kind), kind.editOver)
            << kind.name << " reached by " << howName(how) << ", then " << caretName(caret) << ": \"" << kind.edit
            << "\" replaced \"" << kind.stored << "\" (shows \"" << shown << "\")";
        if (!kind.atCaret.empty() && how == How::Click && caret != Caret::SecondClick) {
          EXPECT_EQ(shown, kind.atCaret[static_cast<int>(caret) - 1])
              << kind.name << " reached by " << howName(how) << ", then " << caretName(caret);
        }
      }
}

TEST_F(TypeOverTest, AFocusTheProgramGivesArmsNothing) {
  for (const Kind& kind : kinds()) {
    if (kind.date) continue;  // a date keeps its own rule: a value typed over its selected day
    show(kind);
    rt::guiSetFocus(kind.field);  // as after a refused value
    userkeys::settle();
    press(Qt::Key_End);
    keys(kind.edit);
    userkeys::focus(kAfter2);
    EXPECT_NE(read(kind), kind.editOver) << kind.name;
  }
}

// Typed, then a box of the program took the window for a moment (the focus went and came back): the
// next key goes on with the value begun, and a field reached and not yet typed into stays armed.
TEST_F(TypeOverTest, AWindowActivatedAgainKeepsWhatTheUserBegan) {
  const Kind& amount = kinds()[1];
  show(amount);
  reach(amount, How::Tab);
  QWidget* line = QApplication::focusWidget();
  QFocusEvent out(QEvent::FocusOut, Qt::ActiveWindowFocusReason), in(QEvent::FocusIn, Qt::ActiveWindowFocusReason);
  QApplication::sendEvent(line, &out);
  QApplication::sendEvent(line, &in);
  keys("6,5");
  userkeys::focus(kAfter2);
  EXPECT_EQ(read(amount), amount.over) << rt::guiGetText(amount.field);
  show(amount);
  reach(amount, How::Click);
  keys("6");
  QApplication::sendEvent(QApplication::focusWidget(), &out);
  QApplication::sendEvent(QApplication::focusWidget(), &in);
  keys(",5");
  userkeys::focus(kAfter2);
  EXPECT_EQ(read(amount), amount.over) << rt::guiGetText(amount.field);
}

}  // namespace typeovertest
