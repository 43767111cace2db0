// The module table: every module of the program in the order of registration.
#include "app/modules.h"

#include "app/sys.h"

// One line per module, in the order of registration; the dispatch order of sysCallHooks follows
// from it. MODULE(x) is a built module with its descriptor xModule (defined in the module's own
// files, mostly its page x_page.cpp); NAME(x) a module whose code is not built yet, which takes its
// place in the order all the same. Adding a module is its own files and turning its NAME into
// MODULE here.
#define QUV_MODULES(MODULE, NAME) \
  MODULE(async)                   \
  MODULE(backup)                  \
  MODULE(csvexp)                  \
  MODULE(csvimp)                  \
  MODULE(dbcloud)                 \
  MODULE(dbconfig)                \
  MODULE(dbserver)                \
  MODULE(dev)                     \
  MODULE(dlg)                     \
  MODULE(info)                    \
  MODULE(log)                     \
  MODULE(normtab)                 \
  MODULE(mail)                    \
  NAME(portalacc)                 \
  NAME(portalinfo)                \
  MODULE(prefs)                   \
  MODULE(print)                   \
  MODULE(start)                   \
  MODULE(testausw)                \
  MODULE(testdoku)                \
  MODULE(testedit)                \
  MODULE(testneu)                 \
  MODULE(testtyp)                 \
  MODULE(trausw)                  \
  MODULE(trdoku)                  \
  MODULE(trwasser)                \
  MODULE(update)                  \
  MODULE(veanw)                   \
  MODULE(vegruppe)                \
  MODULE(velizenz)                \
  MODULE(vemeldedit)              \
  MODULE(vemeldexp)               \
  MODULE(vemeldimp)               \
  MODULE(veperson)                \
  MODULE(verdef)                  \
  MODULE(vespneu)                 \
  MODULE(vestaffel)               \
  MODULE(vestartr)                \
  MODULE(veverein)                \
  MODULE(veverimp)                \
  MODULE(veergedit)               \
  MODULE(veergexp)                \
  MODULE(veergimp)                \
  MODULE(web)                     \
  MODULE(webpers)                 \
  MODULE(webver)                  \
  MODULE(wkanlage)                \
  MODULE(wkergexp)                \
  MODULE(wkergliste)              \
  MODULE(wklive)                  \
  MODULE(wkmeergedit)             \
  MODULE(wkmeergexp)              \
  MODULE(wkmeldab)                \
  MODULE(wkmeldbest)              \
  MODULE(wkmeldedit)              \
  MODULE(wkmeldimp)               \
  MODULE(wkmeldrueck)             \
  MODULE(wkprot)                  \
  MODULE(wksetzen)                \
  MODULE(wkstamm)                 \
  MODULE(wkstartk)                \
  MODULE(wkukdexp)                \
  MODULE(wkukdvl)                 \
  MODULE(wkverexp)                \
  MODULE(wkverimp)                \
  MODULE(wkzeitnahme)             \
  MODULE(wkztplan)                \
  MODULE(zpunkte)

#define QUV_MODULE_DECLARE(name) extern const SysModule name##Module;
#define QUV_NAME_DECLARE(name)
QUV_MODULES(QUV_MODULE_DECLARE, QUV_NAME_DECLARE)

namespace {

#define QUV_MODULE_ENTRY(name) {#name, &name##Module},
#define QUV_NAME_ENTRY(name) {#name, nullptr},
const SysModuleEntry kTable[] = {QUV_MODULES(QUV_MODULE_ENTRY, QUV_NAME_ENTRY)};

}  // namespace

std::span<const SysModuleEntry> sysModuleTable() {
  return kTable;
}

void sysRegisterModules() {
  for (const SysModuleEntry& e : kTable) sysAddModule(e.name);
}
