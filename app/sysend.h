// The end of the program: what still runs on the main window is stopped before the databases close.
#pragma once

// Stops every timer started with sysTimerStart and still running, so that no tick reads a closed
// database while the last waits (the cloud copy's upload) let events through.
void sysTimerStopAll();

// Set while the program ends because the user closed it during a wait for the database server: a
// message with one button (a report, nothing to decide) then is not shown, since it would hold the
// end; it goes to the error output (a database failure is in the protocol file too). Questions are
// still asked.
void sysSetEnding(bool ending);
bool sysEnding();
