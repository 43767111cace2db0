// The sweep of every field (tests/ui/field_sweep.h) with a user's real clicks and keys, sent by the
// test's X server: the pages where typed values were lost or refused wrongly, per mode. The whole
// sweep runs with Qt's events in test_ui (FieldSweepQt).
#include "../ui/field_sweep.h"

namespace {

class FieldSweepReal : public fieldsweep::FieldSweep, public testing::WithParamInterface<int> {
 protected:
  void SetUp() override { startSweep(GetParam(), fieldhands::realHands()); }
};

TEST_P(FieldSweepReal, TheFieldsOfTheFormsStoreRefuseOrKeepWhatWasTyped) {
  if (GetParam() == 0)
    sweepPages({"VELIZENZ", "VEPERSON", "VESPNEU", "VEVEREIN", "VEGRUPPE", "VEERGEDIT", "VERDEF", "VEMELDEDIT"});
  else
    sweepPages({"WKPROT", "WKSTAMM", "VERDEF", "WKMELDEDIT"});
}

INSTANTIATE_TEST_SUITE_P(Pages, FieldSweepReal, testing::Values(0, 1),
                         [](const testing::TestParamInfo<int>& info) { return info.param ? "Host" : "Club"; });

}  // namespace
