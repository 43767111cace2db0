// Stand-ins for modules that are not built yet; none are left.
#include "ui/uiPending.h"

void uiPendingRegister() {}
