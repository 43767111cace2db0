// The form guard's record: what the user types belongs to the record the contexts show when the
// typing begins, also where the page showed that record without saying the form was shown.
#include <string>
#include <vector>

#include "quitting.h"
#include "ui/uiForm.h"
#include "ui_test.h"

namespace formguard {

using namespace uitest;

constexpr long long kWindow = 5;
constexpr std::int64_t kField = 1911, kChooser = 1912, kSave = 1913;

class FormGuardTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    uiFormReset();
    saved.clear();
    ASSERT_TRUE(rt::guiWindowOpen(kWindow, 0, 0, 300, 200, "", rt::kGuiWindowInvisible));
    for (const auto& [number, kind] : {std::pair{kField, rt::GuiKind::String}, std::pair{kChooser, rt::GuiKind::ComboBox},
                                       std::pair{kSave, rt::GuiKind::Button}})
      ASSERT_EQ(rt::guiGadgetCreate(kind, number, kWindow, 0, 0, 50, 20), number);
    for (int row = 0; row < 3; ++row) rt::guiSetItemData(kChooser, rt::guiAddItem(kChooser, -1, "Lauf " + std::to_string(row + 1)), 10 + row);
    rt::guiSetState(kChooser, 0);
    // The save notes the record the chooser shows and the text.
    uiFormBind({0, kSave, {kField}, {kChooser}, [] {
                  saved.push_back(std::to_string(rt::guiGetState(kChooser)) + ": " + rt::guiGetText(kField));
                  return true;
                }});
  }
  void TearDown() override {
    uiFormReset();
    rt::guiWindowClose(kWindow);
    UiTest::TearDown();
  }
  static void route(std::int64_t gadget, std::int64_t type) {
    UI_EVENT e;
    e.wi = 0;
    e.ev = kUiEventGadget;
    e.ga = gadget;
    e.ty = type;
    uiEventDispatch(&e);
  }
  static inline std::vector<std::string> saved;
};

TEST_F(FormGuardTest, TypingBelongsToTheRecordShownWhenItBegins) {
  // The page shows the second heat by its own means, without saying the form shows it.
  rt::guiSetState(kChooser, 1);
  rt::guiSetText(kField, "Bahn 2");
  // The user types and chooses the third heat: asked; Escape keeps the second heat with the text.
  rt::guiSetText(kField, "Bahn 5");
  route(kField, kUiTypeChange);
  rt::guiSetState(kChooser, 2);
  std::vector<BoxInfo> boxes = answeringOne([] { route(kChooser, kUiTypeChange); }, kEscapeBox);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE((boxes[0].heading + boxes[0].list).find("Sollen sie jetzt gespeichert werden?"), std::string::npos);
  EXPECT_EQ(rt::guiGetState(kChooser), 1);
  EXPECT_EQ(rt::guiGetText(kField), "Bahn 5");
  EXPECT_TRUE(saved.empty());
  // Asked again, "Ja": stored for the second heat, then the third is shown.
  rt::guiSetState(kChooser, 2);
  boxes = answeringOne([] { route(kChooser, kUiTypeChange); }, 1);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(saved, std::vector<std::string>{"1: Bahn 5"});
  EXPECT_EQ(rt::guiGetState(kChooser), 2);
  EXPECT_FALSE(uiFormChanged(kSave));
}

// The record is fixed by the first field event of the typing only: the program moving the chooser
// between two events of the user's typing (a reload, a file taken) does not hand the values to the
// record shown then. And once the form is shown as stored, the next typing begins anew.
TEST_F(FormGuardTest, TypingAfterTheProgramMovedTheChooserStaysWithTheFirstRecord) {
  rt::guiSetText(kField, "Bahn 3");
  route(kField, kUiTypeChange);
  rt::guiSetState(kChooser, 1);
  rt::guiSetText(kField, "Bahn 4");
  route(kField, kUiTypeChange);
  rt::guiSetState(kChooser, 2);
  std::vector<BoxInfo> boxes = answeringOne([] { route(kChooser, kUiTypeChange); }, 1);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(saved, std::vector<std::string>{"0: Bahn 4"});
  EXPECT_EQ(rt::guiGetState(kChooser), 2);
  // Stored and shown: typing now belongs to the third heat, and a move by the program after it
  // still leaves it there.
  rt::guiSetText(kField, "Bahn 6");
  route(kField, kUiTypeChange);
  rt::guiSetState(kChooser, 1);
  rt::guiSetText(kField, "Bahn 7");
  route(kField, kUiTypeChange);
  rt::guiSetState(kChooser, 0);
  boxes = answeringOne([] { route(kChooser, kUiTypeChange); }, 1);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(saved, (std::vector<std::string>{"0: Bahn 4", "2: Bahn 7"}));
  EXPECT_EQ(rt::guiGetState(kChooser), 0);
}

// A form saved by its button counts as saved before the page's callback runs: a callback that
// leaves the page (a new test opens its value entry, the settings go back) asks nothing, and the
// record is stored once.
TEST_F(FormGuardTest, AFormSavedByItsButtonCountsAsSavedBeforeItsCallbackLeavesThePage) {
  rt::guiSetText(kField, "Bahn 3");
  route(kField, kUiTypeChange);
  ASSERT_TRUE(uiFormChanged(kSave));
  std::vector<BoxInfo> boxes;
  Script yes;
  yes.add([&boxes] {
    if (boxOpen()) {
      boxes.push_back(readBox());
      clickBox(1);
    }
    return false;
  });
  yes.unbounded();
  yes.start();
  bool leaves = false;
  EXPECT_TRUE(uiFormSaveButton(kSave, [&leaves] { leaves = uiFormLeave(0); }));
  EXPECT_TRUE(leaves);
  EXPECT_TRUE(boxes.empty()) << boxes.front().heading;
  EXPECT_EQ(saved, std::vector<std::string>{"0: Bahn 3"});
  EXPECT_FALSE(uiFormChanged(kSave));
}

}  // namespace formguard
