// Modules for tests of data code: the program's module names in their order of registration, and a
// module registered by name as the module table does it, without the table and its pages.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "app/module.h"
#include "app/sys.h"

namespace moduletest {

// The 67 modules in the order of registration; the dispatch order of sysCallHooks follows from it.
inline const std::vector<std::string>& names() {
  static const std::vector<std::string> kNames = {
      "async",      "backup",     "csvexp",     "csvimp",     "dbcloud",   "dbconfig",    "dev",
      "dlg",        "info",       "log",        "normtab",    "mail",      "portalacc",   "portalinfo",
      "prefs",      "print",      "start",      "testausw",   "testdoku",  "testedit",    "testneu",
      "testtyp",    "trausw",     "trdoku",     "trwasser",   "update",    "veanw",       "vegruppe",
      "velizenz",   "vemeldedit", "vemeldexp",  "vemeldimp",  "veperson",  "verdef",      "vespneu",
      "vestaffel",  "vestartr",   "veverein",   "veverimp",   "veergedit", "veergexp",    "veergimp",
      "web",        "webpers",    "webver",     "wkanlage",   "wkergexp",  "wkergliste",  "wklive",      "wkmeergedit",
      "wkmeergexp", "wkmeldab",   "wkmeldbest", "wkmeldedit", "wkmeldimp", "wkmeldrueck", "wkprot",
      "wksetzen",   "wkstamm",    "wkstartk",   "wkukdexp",   "wkukdvl",   "wkverexp",    "wkverimp",
      "wkzeitnahme", "wkztplan",   "zpunkte"};
  return kNames;
}

// Adds every module of the program to the module map, as sysRegisterModules does.
inline void addAll() {
  for (const std::string& name : names()) sysAddModule(name);
}

// Registers a module's hooks under their composed names and adds the module to the map.
inline void add(const char* name, std::initializer_list<SysModuleHook> hooks) {
  const std::vector<SysModuleHook> list(hooks);
  SysModule module;
  module.hooks = list;
  const SysModuleEntry entry{name, &module};
  sysModulesRegisterNames(std::span<const SysModuleEntry>(&entry, 1));
  sysAddModule(name);
}

}  // namespace moduletest
