// Every bound form of every page of both modes, left by every way a user leaves it, with Qt's
// synthetic events: see form_leaving.h. The pages are split into shards that run as separate cases.
#include "form_leaving.h"

namespace {

constexpr int kShards = 4;

class FormLeavingQt : public formleaving::FormLeaving, public testing::WithParamInterface<std::tuple<int, int>> {
 protected:
  void SetUp() override { startLeaving(std::get<0>(GetParam()), fieldhands::qtHands()); }
};

TEST_P(FormLeavingQt, EveryFormIsStoredOrAskedAboutHoweverItIsLeft) {
  leave(std::get<1>(GetParam()), kShards);
}

INSTANTIATE_TEST_SUITE_P(Pages, FormLeavingQt, testing::Combine(testing::Values(0, 1), testing::Range(0, kShards)),
                         [](const testing::TestParamInfo<std::tuple<int, int>>& info) {
                           return std::string(std::get<0>(info.param) ? "Host" : "Club") + "Shard" +
                                  std::to_string(std::get<1>(info.param));
                         });

}  // namespace
