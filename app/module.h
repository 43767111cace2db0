// Module descriptors: what a module offers the program by name (control identifiers, hook procedures,
// page handler, further procedures), its registration at start and the check that fails loudly on a
// mismatch.
#pragma once

#include <source_location>
#include <span>
#include <string>
#include <vector>

#include "app/sys.h"

struct UI_EVENT;

// The hook events, in the order a normal run raises them; "All" comes with every event.
enum class SysEvent {
  StartBegin,
  BeforePrefsValidation,
  ExternalFileOpen,
  BeforeDbInit,
  AfterDbInit,
  UiDefinition,
  UiLoaded,
  AfterListColInit,
  AfterWindowMainOpen,
  StartFinished,
  UiResized,
  BackupSaved,
  BeforeDbFree,
  AfterDbFree,
  ExternalFileSave,
  All,
};
// The event's name as sysCallHooks raises it ("UiLoaded").
const char* sysEventName(SysEvent event);

// A hook procedure of a module, registered as "<module>Hook<event>()".
struct SysModuleHook {
  SysEvent event;
  SysHookProc proc;
  // Where the module lists it: the crash report names this file while the hook runs.
  std::source_location where = std::source_location::current();
};

// Everything a module registers. The module's name comes from its line in the module table
// (app/modules.cpp), which holds every module of the program.
struct SysModule {
  // Control identifiers in the order of the module's block (QUV_DECLARE_IDS gives kIdNames).
  std::span<const char* const> ids = {};
  std::span<const SysModuleHook> hooks = {};
  // The page handler, registered as "<module>UiEvents()".
  void (*handler)(UI_EVENT* event) = nullptr;
  // Registers the module's further procedures called by name (private entry points such as
  // "_backupSave()", points methods, ...) and hands out what the module installs at start.
  void (*registerProcs)() = nullptr;
  // Where the descriptor stands: the crash report names this file while the page handler runs.
  std::source_location where = std::source_location::current();
};

// One line of a module table.
struct SysModuleEntry {
  const char* name;  // lower case, as registered
  const SysModule* module;
};

// What is wrong with a module table, one German line per problem, each naming its module: a
// module twice, identifiers that do not fill the module's block, an identifier without a name or
// with the form of another kind, an identifier declared twice, a page handler whose module has no
// page container among its identifiers. Empty when the table is sound.
std::vector<std::string> sysModuleProblems(std::span<const SysModuleEntry> table);
// Registers in the name registry what the modules of a table offer: every identifier at its block,
// every hook, page handler and further procedure. Nothing is registered and false is returned
// (with the problems) when the table is not sound. The module names themselves are added for
// sysCallHooks by sysRegisterModules, at the main procedure's step 2.
bool sysModulesRegisterNames(std::span<const SysModuleEntry> table,
                             std::vector<std::string>* problems = nullptr);
