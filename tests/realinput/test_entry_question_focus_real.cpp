// The host entries editor with real keys: a time too fast for its distance typed into the detail,
// left by Enter or Tab, is asked about; after the answer the keyboard is back in the time field with
// its text selected, the detail open for the row, so the corrected time replaces it. (The detail was
// disabled and the page's first control, the meet chooser, took the corrected digits as type-ahead.)
#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QTreeWidget>

#include "../common/real_input.h"
#include "../meet/wkmeldedit_page_test.h"
#include "ui/pagekit.h"

namespace {

class EntryQuestionFocus : public WkmeldeditPage {
 protected:
  void SetUp() override {
    WkmeldeditPage::SetUp();
    open();
    realinput::activate(widget("#CON_WKMELDEDIT"));
    pump();
  }
  static void routed() {
    pump();
    realinput::waitUntil([] { return QApplication::activeWindow() == rt::guiWindowWidget(kUiWinMain); }, 5000);
    pump();
  }
  static void clickRow(const std::string& list, int row) {
    realinput::clickRow(qobject_cast<QTreeWidget*>(widget(list)), row);
    routed();
  }
  static int eventRow(const std::string& nr) {
    const std::vector<std::string> numbers = column(kEvents, 0);
    for (std::size_t r = 0; r < numbers.size(); ++r)
      if (numbers[r] == nr) return static_cast<int>(r);
    ADD_FAILURE() << "no event " << nr;
    return -1;
  }
  // Keys while every box is answered with `button` (1 "Ja", 2 "Nein"); the boxes' headings.
  static std::vector<std::string> answering(int button, const std::function<void()>& keys) {
    std::vector<std::string> seen;
    uitest::Script script;
    script.add([&seen, button] {
      if (!uitest::boxOpen() || (!seen.empty() && seen.back() == uitest::boxKey())) return false;
      seen.push_back(uitest::boxKey());
      uitest::clickBox(button);
      return false;
    });
    script.start();
    keys();
    for (int i = 0; i < 50 && uitest::boxOpen(); ++i) pump();
    routed();
    return seen;
  }
  static std::string selected() {
    auto* line = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    return line ? line->selectedText().toStdString() : "";
  }
  // A time of 0:00,09 typed for 100 m, the row or field left by `leave`, "Nein"; then the corrected
  // time.
  void fastTimeAnsweredNein(const std::function<void()>& leave) {
    const std::int64_t meets = rt::guiGetState(id("#COM_WKMELDEDIT_VERANSTALTUNG"));
    clickRow(kAthletes, rowOf1(kAthletes, "Ernst"));
    clickRow(kEvents, eventRow("8"));
    ASSERT_EQ(rt::guiGetFocus(), id(kTime));
    realinput::type(std::string("9"));
    routed();
    const std::vector<std::string> boxes = answering(2, leave);
    ASSERT_EQ(boxes.size(), 1u) << "typed: " << text(kTime);
    EXPECT_NE(boxes[0].find("unwahrscheinlich schnell"), std::string::npos) << boxes[0];
    EXPECT_TRUE(starts().empty()) << "Nein stores nothing";
    ASSERT_EQ(rt::guiGetFocus(), id(kTime)) << "the keys are back in the time field";
    EXPECT_FALSE(rt::guiDisabled(id(kTime)));
    EXPECT_EQ(selected(), text(kTime));
    realinput::type(std::string("10234"));
    routed();
    realinput::press(Qt::Key_Return);
    routed();
    EXPECT_EQ(starts(), std::vector<std::string>{"8:6234:0"});
    EXPECT_EQ(rt::guiGetState(id("#COM_WKMELDEDIT_VERANSTALTUNG")), meets)
        << "the chooser took no digit";
  }
};

TEST_F(EntryQuestionFocus, AfterTheFastTimeQuestionLeftByEnterTheTimeFieldHasTheKeys) {
  fastTimeAnsweredNein([] {
    realinput::press(Qt::Key_Return);
    routed();
  });
}

// Another row left the time's row: after "Nein" the row is chosen again with its detail open.
TEST_F(EntryQuestionFocus, AfterTheFastTimeQuestionLeftByAnotherRowTheTimeFieldHasTheKeys) {
  fastTimeAnsweredNein([] { clickRow(kEvents, eventRow("7")); });
  EXPECT_EQ(pagekit::chosenRecord(id(kEvents)), 8);
}

}  // namespace
