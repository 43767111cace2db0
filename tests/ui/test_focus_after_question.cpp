// After a question or a refusal the keyboard goes back where the user was: into the field typed in
// (left by the Tab or the click that asked), its whole text selected so that the corrected value
// replaces it, not to the page's first control (a chooser whose type-ahead would take the digits).
// Without typing just before, the control that had the focus gets it again. The page here does
// nothing about the focus itself: the box's code puts it back, for every page alike.
#include <QApplication>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QTest>

#include "app/modules.h"
#include "ui/uiForm.h"
#include "ui_test.h"
#include "user_keys.h"

namespace focusafterquestion {

constexpr std::int64_t kPage = 2790;
constexpr std::int64_t kChooser = 2791;  // the page's first control
constexpr std::int64_t kField = 2792;
constexpr std::int64_t kOther = 2793;
constexpr std::int64_t kDate = 2794;
constexpr std::int64_t kAsk = 2795;  // a button whose click asks

std::int64_t gAnswer = 8;  // what the page's questions were answered with
int gAsked = 0;
bool gWaitAfterAsking = false;  // the step that asked waits for the database afterwards
bool gFieldFocusedInStep = false;

void hookUiDefinition() {
  uiContainerBegin("FOCUSQ", "Frage", 0);
  dlgVBox();
  dlgGadget("combobox", "#COM_FOCUSQ_WAHL");
  dlgGadget("string", "#STR_FOCUSQ_FELD");
  dlgGadget("string", "#STR_FOCUSQ_ANDERES");
  dlgGadget("date", "#DAT_FOCUSQ_DATUM");
  dlgGadget("button", "#BUT_FOCUSQ_FRAGE", "Fragen");
  dlgClose();
  uiContainerEnd();
}

// The page asks about a field left with "?" in it, and at its button.
void ask() {
  ++gAsked;
  uiMessageShow("Soll der Wert trotzdem eingetragen werden?", "", kUiMsgQuestion, 0, 9, "Ja", 8, "Nein");
  if (!gWaitAfterAsking) return;
  // As a server wait does: the window system draws meanwhile.
  for (int i = 0; i < 5; ++i) rt::guiPumpWithoutInput();
  QWidget* field = rt::guiGadgetWidget(kField);
  gFieldFocusedInStep = field->window()->focusWidget() == field;
}
void uiEvents(UI_EVENT* event) {
  const std::int64_t g = uiEventGetGadget(event);
  if (uiEventAction(event) == UiAction::LostFocus && g == kField && rt::guiGetText(kField).find('?') != std::string::npos)
    ask();
  if (uiEventAction(event) == UiAction::Click && g == kAsk) ask();
}
void hookUiLoaded() {
  uiEventWantLostFocus(kField);
  for (const char* item : {"Erste", "Zweite", "Dritte"}) rt::guiAddItem(kChooser, -1, item);
  rt::guiSetState(kChooser, 0);
}

void registerPage() {
  sysAddModule("focusq");
  sysRegister("#CON_FOCUSQ", kPage);
  sysRegister("#COM_FOCUSQ_WAHL", kChooser);
  sysRegister("#STR_FOCUSQ_FELD", kField);
  sysRegister("#STR_FOCUSQ_ANDERES", kOther);
  sysRegister("#DAT_FOCUSQ_DATUM", kDate);
  sysRegister("#BUT_FOCUSQ_FRAGE", kAsk);
  sysRegisterProc("focusqHookUiDefinition()", &hookUiDefinition);
  sysRegisterProc("focusqUiEvents()", &uiEvents);
  sysRegisterProc("focusqHookUiLoaded()", &hookUiLoaded);
}

class FocusAfterQuestion : public uitest::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    sysRegisterModules();
    registerPage();
    prefsDefine();
    prefsValidate();
    ASSERT_EQ(uiWindowMainOpen(), 1);
    rt::guiWindowHide(kUiWinMain, false);
    rt::guiWindowResize(kUiWinMain, -1, -1, 700, 500);
    uiContainerShow(kPage, 0, -1);
    userkeys::activate();
    gAsked = 0;
    gWaitAfterAsking = gFieldFocusedInStep = false;
  }

  // The user's action while every box is answered with `answer` (button 1 "Ja", 2 "Nein").
  static void answering(int button, const std::function<void()>& action) {
    uitest::Script script;
    script.add([button] {
      if (!uitest::boxOpen()) return false;
      uitest::clickBox(button);
      return true;
    });
    script.start();
    action();
    for (int i = 0; i < 20 && uitest::boxOpen(); ++i) userkeys::settle();
    userkeys::activate();
    userkeys::settle();
  }
  static void clickInto(std::int64_t g) {
    QWidget* w = rt::guiGadgetWidget(g);
    if (auto* d = w->findChild<QDateTimeEdit*>()) w = d->findChild<QLineEdit*>();
    userkeys::reactivate();
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(w->width() - 4, w->height() / 2));
    userkeys::settle();
  }
  static std::string selected() {
    QWidget* w = QApplication::focusWidget();
    if (auto* line = qobject_cast<QLineEdit*>(w)) return line->selectedText().toStdString();
    if (auto* d = qobject_cast<QDateTimeEdit*>(w)) return d->findChild<QLineEdit*>()->selectedText().toStdString();
    return "";
  }
};

TEST_F(FocusAfterQuestion, TheFieldTypedInGetsTheKeysBackWithItsTextSelected) {
  struct Case {
    const char* what;
    int button;                    // the answer: 1 "Ja", 2 "Nein"
    const char* typed;             // "?" makes leaving the field ask
    std::function<void()> leave;  // what asked
  } const cases[] = {
      {"Tab, Nein", 2, "12?", [] { userkeys::key(Qt::Key_Tab); }},
      {"Shift+Tab, Ja", 1, "12?", [] { userkeys::key(Qt::Key_Tab, Qt::ShiftModifier); }},
      {"a click into another field, Nein", 2, "12?", [] { clickInto(kOther); }},
      {"the page's button, Nein", 2, "12", [] { userkeys::clickControl(kAsk); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    rt::guiSetText(kField, "");
    clickInto(kField);
    userkeys::type(c.typed);
    const int asked = gAsked;
    answering(c.button, c.leave);
    ASSERT_EQ(gAsked, asked + 1);
    EXPECT_EQ(rt::guiGetFocus(), kField) << "not the page's first control";
    EXPECT_EQ(selected(), c.typed);
    // The corrected value replaces the one asked about, and nothing reached the chooser.
    userkeys::type("34");
    EXPECT_EQ(rt::guiGetText(kField), "34");
    EXPECT_EQ(rt::guiGetState(kChooser), 0);
  }
}

// The window losing the activation (another program, or the window system activating late after a
// box) is not the user leaving the field: nothing asks, and leaving the field afterwards asks once.
TEST_F(FocusAfterQuestion, TheWindowLosingTheActivationIsNoLeavingOfTheField) {
  clickInto(kField);
  userkeys::type("12?");
  QWidget* main = rt::guiWindowWidget(kUiWinMain);
  QWidget other;
  other.resize(100, 60);
  other.show();
  other.activateWindow();
  ASSERT_TRUE(QTest::qWaitFor([&] { return other.isActiveWindow() && !main->isActiveWindow(); }, 10000));
  userkeys::settle();
  EXPECT_EQ(gAsked, 0) << "asked when the window lost the activation";
  other.hide();
  userkeys::activate();
  ASSERT_TRUE(main->isActiveWindow());
  EXPECT_EQ(rt::guiGetFocus(), kField);
  userkeys::settle();
  EXPECT_EQ(gAsked, 0);
  answering(2, [] { userkeys::key(Qt::Key_Tab); });
  EXPECT_EQ(gAsked, 1);
}

// The step that asked is not done while it waits for the database: the field gets the keys back
// after it, not in the middle of it (the step may still close the field).
TEST_F(FocusAfterQuestion, TheKeysComeBackAfterTheStepNotInItsDatabaseWait) {
  gWaitAfterAsking = true;
  clickInto(kField);
  userkeys::type("12?");
  answering(2, [] { userkeys::key(Qt::Key_Tab); });
  ASSERT_EQ(gAsked, 1);
  EXPECT_FALSE(gFieldFocusedInStep) << "given back inside the step";
  EXPECT_EQ(rt::guiGetFocus(), kField);
}

TEST_F(FocusAfterQuestion, ARefusedDateGetsTheKeysBackAndTheCorrectedDateReplacesIt) {
  rt::guiDateSet(kDate, 20120312);
  clickInto(kDate);
  userkeys::type("99");
  answering(1, [] { userkeys::key(Qt::Key_Tab); });
  EXPECT_EQ(rt::guiDateGet(kDate), 20120312) << "refused";
  ASSERT_EQ(rt::guiGetFocus(), kDate);
  userkeys::type("11.06.2027");
  userkeys::key(Qt::Key_Tab);
  EXPECT_EQ(rt::guiDateGet(kDate), 20270611);
  EXPECT_EQ(rt::guiGetFocus(), kAsk) << "Tab left the date";
}

TEST_F(FocusAfterQuestion, WithoutTypingJustBeforeTheControlThatHadTheFocusGetsItBack) {
  // Typed, then two more actions: the field is no longer where the user is.
  clickInto(kField);
  userkeys::type("12");
  clickInto(kOther);
  answering(2, [] { userkeys::clickControl(kAsk); });
  ASSERT_EQ(gAsked, 1);
  EXPECT_EQ(rt::guiGetFocus(), kAsk);
  EXPECT_EQ(rt::guiGetText(kField), "12");
}

TEST_F(FocusAfterQuestion, AFieldHiddenMeanwhileIsNotGivenTheKeys) {
  clickInto(kField);
  userkeys::type("12?");
  uitest::Script script;
  script.add([] {
    if (!uitest::boxOpen()) return false;
    rt::guiHide(kField, true);  // the page hides the detail while the box is open
    uitest::clickBox(2);
    return true;
  });
  script.start();
  userkeys::key(Qt::Key_Tab);
  for (int i = 0; i < 20 && uitest::boxOpen(); ++i) userkeys::settle();
  userkeys::activate();
  EXPECT_NE(rt::guiGetFocus(), kField);
  // Nor does it take the keys when it is shown again.
  rt::guiHide(kField, false);
  userkeys::settle();
  EXPECT_NE(rt::guiGetFocus(), kField);
}

}  // namespace focusafterquestion
