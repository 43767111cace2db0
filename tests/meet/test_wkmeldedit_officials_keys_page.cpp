// The officials' and coaches' tabs of the host entries editor under a user's hands: clicks on the
// rows and ticks, keys typed into the lists (their type-ahead filter), Space, a wish chosen; the
// entries stored after each script.
#include <functional>

#include "../ui/user_keys.h"
#include "meet/wkmeldedit.h"
#include "meet/wkmeldedit_page.h"
#include "meet_page_test.h"
#include "ui/uiTypeAhead.h"

namespace {

constexpr const char* kSessions = "#LII_WKMELDEDIT_KARIMELDUNG";
constexpr const char* kCoaches = "#LII_WKMELDEDIT_TRAINER";

// Fixture that clears the page's state with wkmeldeditReset before the base class sets up and
// again before it tears down, and adds the page's module to those the base registers, so the test
// can open the page from the menu.
class WkmeldeditOfficialsKeys : public MeetPageTest {
 protected:
  void SetUp() override {
    wkmeldeditReset();
    MeetPageTest::SetUp();
    meets();  // meet 1 with sessions 1 and 2; official Meier of club 1
    // The ids run against the order of the names: Berg has 3 but stands in row 0, Kurz has 1 and
    // stands in row 1.
    wk({"INSERT INTO trainer (id, name, vorname, verein) VALUES (1, 'Kurz', 'Lea', 1), (3, 'Berg', 'Olaf', 1)"});
  }
  void TearDown() override {
    wkmeldeditReset();
    MeetPageTest::TearDown();
  }
  void addPageModules() override {
    MeetPageTest::addPageModules();
    addModule("wkmeldedit");
  }
};

// Runs each script on a newly opened page with the entry tables emptied, then compares what the
// database holds. The lambdas use the list ids taken once at the top.
TEST_F(WkmeldeditOfficialsKeys, EntriesStayWithTheSessionAndTheCoachTheUserTicked) {
  const std::int64_t sessions = id(kSessions), coaches = id(kCoaches);
  // A failed ASSERT leaves only the lambda it stands in, so the rest of the script and the checks
  // after it still run.
  auto keys = [](const std::string& text) { ASSERT_TRUE(userkeys::type(text)); };
  const struct {
    const char* what;
    std::function<void()> keys;
    std::vector<std::string> duties;   // session|wish
    std::vector<std::string> entered;  // coaches
    // When set, duties is not compared; the expected row is worked out from the list instead.
    bool wish = false;                 // a wish chosen: it must stay with the row marked
  } scripts[] = {
      {"the sessions filtered to the first, its tick clicked, Space, the second ticked",
       [&] {
         userkeys::focus(sessions);
         keys("01");  // 01.08.2024
         ASSERT_EQ(userkeys::shownTexts(sessions, 0).size(), 1u);
         ASSERT_TRUE(userkeys::clickTick(sessions, 0));
         // Space must not take back the tick just set: both sessions are expected in the end.
         ASSERT_TRUE(userkeys::key(Qt::Key_Space));
         ASSERT_TRUE(userkeys::clickTick(sessions, 1));
       },
       {"1|", "2|"}, {}},
      {"session 2 chosen, the tick of session 1 clicked, a wish chosen: the wish goes to the row marked",
       [&] {
         ASSERT_TRUE(userkeys::clickRow(sessions, 1));
         ASSERT_TRUE(userkeys::clickTick(sessions, 0));
         choose("#COM_WKMELDEDIT_KARIEINSATZ", 1);
       },
       {}, {}, true},
      {"the coaches filtered to Kurz, Kurz ticked, Space, Berg ticked",
       [&] {
         ASSERT_TRUE(userkeys::clickTab(id("#PAN_WKMELDEDIT"), 3));
         userkeys::focus(coaches);
         keys("KURZ");
         // Rows count in the whole list, hidden ones included: Kurz is row 1 even while the filter
         // hides Berg.
         ASSERT_TRUE(userkeys::clickTick(coaches, 1));
         ASSERT_TRUE(userkeys::key(Qt::Key_Space));
         ASSERT_TRUE(userkeys::clickTick(coaches, 0));
       },
       {}, {"1", "3"}},
  };
  menu(49);
  ASSERT_EQ(uiContainerStack(3), id("#CON_WKMELDEDIT"));
  userkeys::activate();
  for (const auto& s : scripts) {
    SCOPED_TRACE(s.what);
    // Emptied before the page opens again, so no script finds entries of the one before.
    wk({"DELETE FROM kampfrichterabschnitt", "DELETE FROM kampfrichtermeldung", "DELETE FROM trainermeldung"});
    menu(49);
    ASSERT_EQ(column(kCoaches, 0), (std::vector<std::string>{"Berg, Olaf", "Kurz, Lea"}));
    ASSERT_TRUE(userkeys::clickTab(id("#PAN_WKMELDEDIT"), 2));
    ASSERT_TRUE(userkeys::clickRow(id("#LII_WKMELDEDIT_KARI"), 0));
    ASSERT_TRUE(userkeys::clickControl(id("#CHE_WKMELDEDIT_KARIMELDUNG")));
    s.keys();
    if (s.wish) {
      // The wish is stored with the session whose row is marked in the list.
      const int marked = static_cast<int>(rt::guiGetState(sessions));
      ASSERT_GE(marked, 0);
      const std::vector<std::string> stored = q("SELECT abschnitt || '|' || einsatz FROM kampfrichterabschnitt "
                                                "WHERE einsatz <> '' ORDER BY abschnitt");
      // Row 0 is session 1, so a marked row 0 expects "1|Starter". The query skips sessions
      // without a wish, as a tick alone may store one.
      EXPECT_EQ(stored, std::vector<std::string>{std::to_string(marked + 1) + "|Starter"});
      EXPECT_EQ(rt::guiGetItemText(sessions, marked, 1), "Starter");
    } else {
      EXPECT_EQ(q("SELECT abschnitt || '|' || einsatz FROM kampfrichterabschnitt ORDER BY abschnitt"), s.duties);
    }
    // Checked for the session scripts too, where no coach may have been entered.
    EXPECT_EQ(q("SELECT trainer FROM trainermeldung ORDER BY trainer"), s.entered);
    uiTypeAheadList(0, 0, 1);
  }
}

}  // namespace
