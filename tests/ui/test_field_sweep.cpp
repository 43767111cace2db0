// Every editable field of every page of both modes, worked by Qt's synthetic events: see
// field_sweep.h. The pages are split into shards that run as separate cases.
#include "field_sweep.h"

namespace {

constexpr int kShards = 4;

class FieldSweepQt : public fieldsweep::FieldSweep, public testing::WithParamInterface<std::tuple<int, int>> {
 protected:
  void SetUp() override { startSweep(std::get<0>(GetParam()), fieldhands::qtHands()); }
};

TEST_P(FieldSweepQt, EveryFieldStoresRefusesOrKeepsWhatWasTyped) {
  sweep(std::get<1>(GetParam()), kShards);
}

INSTANTIATE_TEST_SUITE_P(Pages, FieldSweepQt, testing::Combine(testing::Values(0, 1), testing::Range(0, kShards)),
                         [](const testing::TestParamInfo<std::tuple<int, int>>& info) {
                           return std::string(std::get<0>(info.param) ? "Host" : "Club") + "Shard" +
                                  std::to_string(std::get<1>(info.param));
                         });

}  // namespace
