// Every bound form of every page of both modes walked from its declaration with Qt's events: see
// form_walk.h. The pages are split into shards that run as separate cases.
#include "form_walk.h"

namespace {

constexpr int kWalkShards = 4;

class FormWalkQt : public formwalk::FormWalk, public testing::WithParamInterface<std::tuple<int, int>> {
 protected:
  void SetUp() override { startLeaving(std::get<0>(GetParam()), fieldhands::qtHands()); }
};

TEST_P(FormWalkQt, EveryFieldOfEveryFormHoldsWhatWasTypedAfterEverySaveAndIsStoredOnce) {
  walk(std::get<1>(GetParam()), kWalkShards);
}

INSTANTIATE_TEST_SUITE_P(Pages, FormWalkQt, testing::Combine(testing::Values(0, 1), testing::Range(0, kWalkShards)),
                         [](const testing::TestParamInfo<std::tuple<int, int>>& info) {
                           return std::string(std::get<0>(info.param) ? "Host" : "Club") + "Shard" +
                                  std::to_string(std::get<1>(info.param));
                         });

}  // namespace
