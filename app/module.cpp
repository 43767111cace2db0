// Module descriptors: what a module offers the program by name (control identifiers, hook procedures,
// page handler, further procedures), its registration at start and the check that fails loudly on a
// mismatch.
#include "app/module.h"

#include <map>
#include <set>

#include "app/ids.h"

namespace {

// Turns a module table into entries of the name registry, after checking the whole table. The
// check collects its findings as text lines instead of stopping at the first one, and registration
// starts only when that list is empty. Registration therefore relies on what the check has ruled
// out, such as null names, null identifiers and null hook procedures. Both steps build procedure
// names from the module name and the event name, so the names in the messages are the ones that
// get registered.
std::string upperAscii(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

// "#", three capitals, "_", the module in upper case, then nothing or "_" and an element name. The
// pools list carries its module's name in the plural, the one identifier of that kind.
bool hasIdentifierForm(const std::string& id, const std::string& moduleUpper) {
  // Must come before the general test, which would reject the trailing "N" because only "_" may
  // follow the module name.
  if (moduleUpper == "WKANLAGE" && id == "#LII_WKANLAGEN") return true;
  // The length test comes first, so the fixed positions read below exist. For "PREFS" the
  // identifier needs at least 5 + 5 = 10 characters.
  if (id.size() < 5 + moduleUpper.size() || id[0] != '#' || id[4] != '_') return false;
  for (int i = 1; i <= 3; ++i)
    if (id[static_cast<std::size_t>(i)] < 'A' || id[static_cast<std::size_t>(i)] > 'Z') return false;
  if (id.compare(5, moduleUpper.size(), moduleUpper) != 0) return false;
  std::size_t rest = 5 + moduleUpper.size();
  // With "PREFS", "#CON_PREFS" and "#CON_PREFS_A" pass, while "#CON_PREFSX" and "#CON_PREFS_"
  // fail.
  return rest == id.size() || (id[rest] == '_' && rest + 1 < id.size());
}

}  // namespace

// The text becomes part of a registered procedure name, such as "prefsHookUiLoaded()", so changing
// a spelling here changes the name under which hooks are found.
const char* sysEventName(SysEvent event) {
  switch (event) {
    case SysEvent::StartBegin:
      return "StartBegin";
    case SysEvent::BeforePrefsValidation:
      return "BeforePrefsValidation";
    case SysEvent::ExternalFileOpen:
      return "ExternalFileOpen";
    case SysEvent::BeforeDbInit:
      return "BeforeDbInit";
    case SysEvent::AfterDbInit:
      return "AfterDbInit";
    case SysEvent::UiDefinition:
      return "UiDefinition";
    case SysEvent::UiLoaded:
      return "UiLoaded";
    case SysEvent::AfterListColInit:
      return "AfterListColInit";
    case SysEvent::AfterWindowMainOpen:
      return "AfterWindowMainOpen";
    case SysEvent::StartFinished:
      return "StartFinished";
    case SysEvent::UiResized:
      return "UiResized";
    case SysEvent::BackupSaved:
      return "BackupSaved";
    case SysEvent::BeforeDbFree:
      return "BeforeDbFree";
    case SysEvent::AfterDbFree:
      return "AfterDbFree";
    case SysEvent::ExternalFileSave:
      return "ExternalFileSave";
    case SysEvent::All:
      return "All";
  }
  // Reached only by a value that is none of the enumerators.
  return "";
}

std::vector<std::string> sysModuleProblems(std::span<const SysModuleEntry> table) {
  std::vector<std::string> problems;
  std::set<std::string> names;
  std::map<std::string, std::string> declaredBy;  // identifier in upper case -> module
  for (const SysModuleEntry& e : table) {
    const std::string name = e.name ? e.name : "";
    const std::string head = "Modul " + name + ": ";
    if (name.empty()) {
      problems.push_back("Ein Modul der Modultabelle hat keinen Namen.");
      continue;
    }
    // Comes before the test for a descriptor, so a line that only reserves a name also counts as a
    // duplicate.
    if (!names.insert(name).second) problems.push_back(head + "steht zweimal in der Modultabelle.");
    if (!e.module) continue;
    const SysModule& m = *e.module;
    const std::string upper = upperAscii(name);

    // A module without identifiers needs no block, so the count is compared only when it declares
    // some.
    if (!m.ids.empty()) {
      const int block = idsBlockCount(name);
      const int declared = static_cast<int>(m.ids.size());
      if (block == 0)
        problems.push_back(head + std::to_string(declared) +
                           " Bezeichner deklariert, aber das Modul hat keinen Nummernblock.");
      else if (declared != block)
        problems.push_back(head + std::to_string(declared) +
                           " Bezeichner deklariert, sein Nummernblock fasst " + std::to_string(block) + ".");
    }
    for (std::size_t i = 0; i < m.ids.size(); ++i) {
      const std::string id = m.ids[i] ? m.ids[i] : "";
      if (id.empty()) {
        problems.push_back(head + "Bezeichner Nr. " + std::to_string(i) + " hat keinen Namen.");
        continue;
      }
      if (!hasIdentifierForm(id, upper))
        problems.push_back(head + "Bezeichner " + id + " hat nicht die Form #XXX_" + upper + "_...");
      // Keys are upper case, so identifiers differing only in case collide. emplace keeps the
      // first entry, so the message names the module that declared it first, which may be this
      // same module.
      auto [it, fresh] = declaredBy.emplace(upperAscii(id), name);
      if (!fresh)
        problems.push_back(head + "Bezeichner " + id + " ist schon bei Modul " + it->second + " deklariert.");
    }

    // Created anew for each module: different modules may hook the same event, but one module may
    // do so only once, since both hooks would get the same name.
    std::set<SysEvent> events;
    for (const SysModuleHook& h : m.hooks) {
      const std::string hook = name + "Hook" + sysEventName(h.event) + "()";
      if (!h.proc) problems.push_back(head + "Hook " + hook + " ohne Prozedur.");
      if (!events.insert(h.event).second)
        problems.push_back(head + "Hook " + hook + " ist zweimal eingetragen.");
    }

    if (m.handler) {
      bool container = false;
      // Only the bare "#CON_" identifier counts; one with an element name after it does not
      // satisfy the handler.
      for (const char* id : m.ids)
        if (id && upperAscii(id) == "#CON_" + upper) container = true;
      if (!container)
        problems.push_back(head + "hat eine Seitenprozedur " + name +
                           "UiEvents(), aber keinen Seitencontainer #CON_" + upper +
                           " unter seinen Bezeichnern.");
    }
  }
  return problems;
}

bool sysModulesRegisterNames(std::span<const SysModuleEntry> table, std::vector<std::string>* problems) {
  std::vector<std::string> found = sysModuleProblems(table);
  if (!found.empty()) {
    if (problems) *problems = std::move(found);
    return false;
  }
  for (const SysModuleEntry& e : table) {
    if (!e.module) continue;
    const SysModule& m = *e.module;
    // The name cannot be null here, because a line without one is a problem and has already ended
    // the function.
    const std::string name = e.name;
    if (!m.ids.empty()) idsRegisterBlock(name, std::vector<std::string>(m.ids.begin(), m.ids.end()));
    for (const SysModuleHook& h : m.hooks)
      sysRegisterProc(name + "Hook" + sysEventName(h.event) + "()", h.proc, h.where);
    if (m.handler) sysRegisterProc(name + "UiEvents()", m.handler, m.where);
    // Runs after the module's own identifiers, hooks and page handler are registered, but before
    // those of later modules in the table.
    if (m.registerProcs) m.registerProcs();
  }
  // Drops lines the caller's vector held from earlier, so after success it is empty.
  if (problems) problems->clear();
  return true;
}
