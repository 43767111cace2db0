// Values held for the record they were typed for: the routing makes a hold due on the user's change
// of its field and commits every due hold, in the order typed, before an event of a context control
// reaches the page; a procedure runs once per typing, for the record it was bound with.
#include <string>
#include <vector>

#include "ui/uiHold.h"
#include "ui_test.h"

namespace {

using namespace uitest;

constexpr long long kWindow = 5;
constexpr std::int64_t kField = 1901, kOther = 1902, kChooser = 1903, kArrow = 1904;

class HoldTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    written.clear();
    ASSERT_TRUE(rt::guiWindowOpen(kWindow, 0, 0, 300, 200, "", rt::kGuiWindowInvisible));
    for (const auto& [number, kind] : {std::pair{kField, rt::GuiKind::String}, std::pair{kOther, rt::GuiKind::String},
                                       std::pair{kChooser, rt::GuiKind::ComboBox},
                                       std::pair{kArrow, rt::GuiKind::ButtonImage}})
      ASSERT_EQ(rt::guiGadgetCreate(kind, number, kWindow, 0, 0, 50, 20), number);
    uiHoldContext(kChooser);
    uiHoldContext(kArrow);
  }
  void TearDown() override {
    rt::guiWindowClose(kWindow);
    UiTest::TearDown();
  }
  // An event of the main window as the main loop routes it.
  static void route(std::int64_t gadget, std::int64_t type) {
    UI_EVENT e;
    e.wi = 0;
    e.ev = kUiEventGadget;
    e.ga = gadget;
    e.ty = type;
    uiEventDispatch(&e);
  }
  // Binds the field for a record: its procedure notes the record and the field's text.
  static void show(std::int64_t field, const std::string& record) {
    uiHoldBind(field, [field, record] { written.push_back(record + ": " + rt::guiGetText(field)); });
  }
  static inline std::vector<std::string> written;
};

TEST_F(HoldTest, AChooserCommitsWhatWasTypedForTheRecordShownWhileTyping) {
  show(kField, "Bahn 2");
  route(kChooser, kUiTypeChange);  // nothing typed: nothing to write
  EXPECT_TRUE(written.empty());
  rt::guiSetText(kField, "Fehlstart");
  route(kField, kUiTypeChange);
  EXPECT_TRUE(uiHoldDue(kField));
  route(kChooser, kUiTypeChange);
  EXPECT_EQ(written, std::vector<std::string>{"Bahn 2: Fehlstart"});
  EXPECT_FALSE(uiHoldDue(kField));
  // The page shows the next record; the focus loss that arrives late finds nothing typed for it.
  show(kField, "Bahn 3");
  EXPECT_EQ(uiHoldCommit(kField), 0);
  // A click on an arrow commits as well, a change of another control does not.
  route(kField, kUiTypeChange);
  route(kOther, kUiTypeChange);
  route(kOther, rt::kGuiTypeLeftClick);
  EXPECT_EQ(written.size(), 1u);
  route(kArrow, rt::kGuiTypeLeftClick);
  EXPECT_EQ(written.back(), "Bahn 3: Fehlstart");
}

TEST_F(HoldTest, HoldsCommitInTheOrderTypedOnceEachAndNotAfterRelease) {
  show(kOther, "Zeile 1");
  show(kField, "Zeile 2");
  route(kField, kUiTypeChange);
  route(kOther, kUiTypeChange);
  route(kField, kUiTypeChange);  // typing on keeps its place
  EXPECT_EQ(uiHoldCommit(-1), 2);
  EXPECT_EQ(written, (std::vector<std::string>{"Zeile 2: ", "Zeile 1: "}));
  // A procedure that starts a commit itself does not run twice.
  uiHoldBind(kField, [] {
    written.push_back("innen");
    uiHoldCommit(-1);
  });
  route(kField, kUiTypeChange);
  EXPECT_EQ(uiHoldCommit(-1), 1);
  EXPECT_EQ(written.back(), "innen");
  EXPECT_EQ(written.size(), 3u);
  // Taken by the page itself, released, or never bound: nothing more.
  route(kField, kUiTypeChange);
  uiHoldDone(kField);
  route(kOther, kUiTypeChange);
  uiHoldRelease(kOther);
  uiHoldTyped(kChooser);
  EXPECT_EQ(uiHoldCommit(-1), 0);
  EXPECT_EQ(written.size(), 3u);
}

}  // namespace
