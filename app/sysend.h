// The end of the program: what still runs on the main window is stopped before the databases close.
#pragma once

// Stops every timer started with sysTimerStart and still running, so that no tick reads a closed
// database while the last waits (the cloud copy's upload) let events through.
void sysTimerStopAll();
