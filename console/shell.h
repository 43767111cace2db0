// QuvShell, the developer console: carries command lines to the running main program and prints its answers.
#pragma once

#include <string>

// Opens an existing shared block of this user by name and maps all of it; nullptr when there is
// none or it belongs to another user.
void* openSharedMemory(const std::string& name);
// Unmaps a view opened here; 1, or 0 for a view this program did not open.
int closeSharedMemory(void* view);

// The console loop on the block of that name. Exit codes: 1 after the line "exit", 0 when the
// block does not exist, and 0 when the input ends without "exit" (the console was closed; the
// block is left as it is).
int runShellConsole(const std::string& blockName = "quvShellShared");
