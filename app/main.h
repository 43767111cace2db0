// Program entry and main procedure: start-up order, event loop, shutdown and exit code.
#pragma once

#include <functional>

#include "rt/db.h"

// The start-up, event loop and shutdown of the program. Returns when the start was abandoned or
// after the shutdown has set the exit code.
void mainProgram();
// The exit code of the process: 0 until mainProgram reaches its normal end, then the exit state.
int mainExitCode();
// Program entry: runtime, global registrations and fixed resources, then mainProgram; returns
// the process's exit code.
int mainEntry();
// Registrations of the program entry: the name registry with the event constants, the framework's
// procedures and everything the modules of the module table offer. False (after telling which
// module is wrong) when the module table is not sound; the program then does not start.
bool mainRegister();

// The wait for the database server as the program shows it (installed by mainRegister): the window
// of the network waits with "Abbrechen"; true when the user chose it.
bool mainDatabaseWait(rt::DbWaitStep step);
// The main loop around its close of the main window. A close that ended a wait for the server kept
// the failed statement's reports from holding the end (sysSetEnding) up to the main loop's close,
// and made every later wait short; the user who stays (`ending` false) gets the ordinary waits back.
void mainCloseTaken();
void mainCloseAnswered(bool ending);

// Replaces the start-up and shutdown of the databases (dbInit, dbFree); empty functions restore
// them. Tests use it to run the program without databases or with a failing start.
void mainSetDatabaseSteps(std::function<int()> init, std::function<void()> free);
