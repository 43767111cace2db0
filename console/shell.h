// QuvShell, the developer console: carries command lines to the running main program and prints its answers.
#pragma once

#include <string>

// Opens an existing shared block of this user by name and maps all of it; nullptr when there is
// none, it belongs to another user or the main program that made it has ended.
void* openSharedMemory(const std::string& name);
// Unmaps a view opened here; 1, or 0 for a view this program did not open.
int closeSharedMemory(void* view);

// The console loop on the block of that name. A line too long for the block's field is refused
// ("[Fehler] Befehl zu lang") and not sent. Exit codes: 1 after the line "exit"; 0 when there is
// no block of a running main program (the user is told so), when the main program ends or the
// block breaks while a command waits (told as well), and when the input ends without "exit"
// (the console was closed; the block is left as it is).
int runShellConsole(const std::string& blockName = "quvShellShared");
