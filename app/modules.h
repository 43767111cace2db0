// The module table: every module of the program in the order of registration.
#pragma once

#include <span>

#include "app/module.h"

// Every module of the program, in the order of registration (the order of dispatch follows from it).
std::span<const SysModuleEntry> sysModuleTable();
// Registers the program's 62 modules in their fixed order (sysAddModule), for sysCallHooks.
void sysRegisterModules();
