// Every way into a field and every way out (tests/ui/field_ways.h), with Qt's events: the table of
// kinds, ways in and ways out, and the model of a masked field walked by random sequences. The same
// run through the X server's clicks and keys: tests/realinput/test_field_ways_real.cpp.
#include "field_ways.h"

namespace fieldways {

TEST_F(FieldWays, TabAndShiftTabLeaveEveryFieldAndTheValueTypedAfterTheWayInIsTaken) {
  walkTable();
}

TEST_F(FieldWays, RandomWaysIntoMaskedFieldsStoreWhatWasTypedAfterTheLastArming) {
  walkModel(40);
}

}  // namespace fieldways
