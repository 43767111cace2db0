// Placeholder start page: an empty page "#CON_START", used only while no module registers the
// real one.
#include "ui/uiPending.h"

#include "app/sys.h"
#include "ui/dlg.h"
#include "ui/uiContainer.h"

namespace {

void startHookUiDefinition() {
  if (!sysIsRegistered("#CON_START")) sysRegister("#CON_START", kUiStartPage);
  uiContainerBegin("START", "", 0);
  dlgEmpty();
  uiContainerEnd();
}

}  // namespace

void uiPendingRegister() {
  if (!sysIsRegistered("startHookUiDefinition()"))
    sysRegisterProc("startHookUiDefinition()", &startHookUiDefinition);
}
