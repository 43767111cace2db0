// Return on every page of both sides: typed into a field of the page, it presses the page's default
// button as a click would, unless the page gives Return a meaning of its own; in a list it does not.
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include "app/modules.h"
#include "db/db.h"
#include "rt/date.h"
#include "rt/gui/gui_qt.h"
#include "ui/uiTypeAhead.h"
#include "user_keys.h"

namespace {

using namespace uitest;

class ReturnKeyPages : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    rt::dateSetToday(20240605);
    sysRegisterModules();
    prefsDefine();
    prefsValidate();
    dbReset();
    dbLoadProtocolPath();
    ASSERT_EQ(dbInit(), 1);
    ASSERT_EQ(uiWindowMainOpen(), 1);
    rt::guiWindowHide(kUiWinMain, false);
    userkeys::activate();
  }
  void TearDown() override {
    dbReset();
    rt::dateSetToday(0);
    UiTest::TearDown();
  }

  // The events the key left in the queue, taken without handing them to the page.
  static std::vector<rt::GuiEvent> drain() {
    std::vector<rt::GuiEvent> out;
    for (rt::GuiEvent e = rt::guiWaitEvent(0); e.kind != rt::kGuiEventNone; e = rt::guiWaitEvent(0))
      out.push_back(e);
    return out;
  }
  static bool clicked(const std::vector<rt::GuiEvent>& events, long long button) {
    for (const rt::GuiEvent& e : events)
      if (e.kind == rt::kGuiEventGadget && e.object == button && e.type == rt::kGuiTypeLeftClick) return true;
    return false;
  }
  // The first field of the page a user can type into: a text field, else an editable chooser.
  static QWidget* firstField(long long container) {
    QWidget* page = rt::guiGadgetWidget(container);
    if (!page) return nullptr;
    for (QLineEdit* edit : page->findChildren<QLineEdit*>())
      if (edit->isVisible() && edit->isEnabled() && !edit->isReadOnly() &&
          !qobject_cast<QComboBox*>(edit->parent()))
        return edit;
    for (QComboBox* combo : page->findChildren<QComboBox*>())
      if (combo->isVisible() && combo->isEnabled()) return combo;
    return nullptr;
  }
};

TEST_F(ReturnKeyPages, ReturnInAFieldPressesThePagesDefaultButton) {
  int pressed = 0;
  for (const auto& [name, page] : uiContainerTable()) {
    if (page.container == kUiStartPage) continue;
    uiContainerShow(page.container, 0, -1);
    userkeys::settle();
    drain();
    QWidget* field = firstField(page.container);
    if (!field) continue;
    field->setFocus(Qt::OtherFocusReason);
    QTest::qWait(5);
    pump();  // the page hears of the focus and may bring keys of its own
    drain();
    // The default button of the field's form; none where the form has buttons of its own only.
    const long long button = rt::guiDefaultButtonFor(rt::guiGetFocus(), page.container);
    if (button < 0) continue;
    SCOPED_TRACE(name + ": " + rt::guiGetText(button));
    ASSERT_TRUE(rt::guiGadgetFlags(button) & rt::kGuiButtonDefault);
    const bool own = rt::guiShortcutExists(kUiWinMain, rt::kGuiKeyReturn);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    const std::vector<rt::GuiEvent> events = drain();
    EXPECT_EQ(clicked(events, button), !own);
    if (!own) {
      ++pressed;
      EXPECT_EQ(rt::guiGetFocus(), button);  // the field was left, as a click leaves it
    }
  }
  // Both sides have a good number of pages with a default button and a field.
  EXPECT_GE(pressed, 8);
}

// A list keeps its keys: Return on a list row presses nothing, on a page with a default button.
TEST_F(ReturnKeyPages, ReturnInAListPressesNothing) {
  int lists = 0;
  for (const auto& [name, page] : uiContainerTable()) {
    if (page.container == kUiStartPage) continue;
    uiContainerShow(page.container, 0, -1);
    userkeys::settle();
    if (page.lists.empty()) continue;
    const long long button = rt::guiDefaultButtonFor(-1, page.container);
    QWidget* list = rt::guiGadgetWidget(page.lists.front().control);
    if (button < 0 || !list || !list->isVisible()) continue;
    SCOPED_TRACE(name);
    list->setFocus(Qt::OtherFocusReason);
    QTest::qWait(5);
    pump();
    drain();
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_FALSE(clicked(drain(), button));
    ++lists;
  }
  EXPECT_GE(lists, 3);
}

}  // namespace
