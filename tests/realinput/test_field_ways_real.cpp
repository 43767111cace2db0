// Every way into a field and every way out (tests/ui/field_ways.h) with the X server's clicks and
// keys: Tab and Shift+Tab leave date and time fields too, and a click after a refusal types over.
#include "../ui/field_ways.h"

namespace fieldways {

TEST_F(FieldWays, RealKeysLeaveEveryFieldByTabAndShiftTabAndTakeWhatWasTyped) {
  walkTable();
}

TEST_F(FieldWays, RealKeysOnRandomWaysIntoMaskedFields) {
  walkModel(5);
}

}  // namespace fieldways
