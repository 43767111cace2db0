// Stand-ins for modules that are not built yet; none are left.
#pragma once

// Registers the stand-ins still needed (nothing any more).
void uiPendingRegister();
