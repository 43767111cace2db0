// Data of the start page: the meet its chooser shows while none is current.
#include <gtest/gtest.h>

#include "db/start.h"

namespace {

TEST(StartDefaultMeet, TheNearestMeetOnOrAfterTodayElseNone) {
  // Item 0 is "< keine ausgewählt >", the meets follow latest first.
  struct Case {
    std::vector<std::int64_t> dates;
    std::int64_t want;
  } cases[] = {
      {{}, 0},
      {{20250801, 20250701, 20250601}, 2},  // 20250701 is the nearest coming one
      {{20250615, 20250101}, 1},            // today counts as coming
      {{20250101, 20240101}, 0},            // all past: none
      {{20250701, 20250620}, 0},            // all coming: none, as before
      {{20250701, 0}, 1},                   // without a session 1 counts as past
  };
  for (const Case& c : cases) EXPECT_EQ(startDefaultMeet(c.dates, 20250615), c.want) << c.dates.size();
}

}  // namespace
