// Placeholders for lists, type-ahead, program mode and the start page until those modules exist:
// each does the least its callers in the window frame rely on.
#include "ui/uiPending.h"

#include "app/sys.h"
#include "rt/gui/gui.h"
#include "ui/dlg.h"
#include "ui/uiContainer.h"
#include "ui/uiWindow.h"

namespace {

std::int64_t gMode = 0;

void startHookUiDefinition() {
  if (!sysIsRegistered("#CON_START")) sysRegister("#CON_START", kUiStartPage);
  uiContainerBegin("START", "", 0);
  dlgEmpty();
  uiContainerEnd();
}

}  // namespace

void uiListRelayout() {}

void uiListSortMarksClear(std::int64_t) {}

void uiListBuildColumns() {}

int uiTypeAheadList(std::int64_t, std::int64_t, std::int64_t reset) {
  return reset == 1 ? 1 : 0;
}

void uiKeyboardHookInstall() {}

void uiModeSet(std::int64_t mode) {
  gMode = mode;
  if (mode != 0 && mode != 1) return;
  rt::guiWindowSuspendDraw(kUiWinMain, true);
  rt::guiMenuAttach(mode == 0 ? kUiMenuClub : kUiMenuMeet, kUiWinMain);
  rt::guiMenuItemSetState(kUiMenuMode, 67, mode == 0);
  rt::guiMenuItemSetState(kUiMenuMode, 68, mode == 1);
  rt::guiWindowSuspendDraw(kUiWinMain, false);
  uiContainerTitle(-1);
}

std::int64_t uiModeGet() {
  return gMode;
}

void uiModeMenu() {
  uiModeSet(rt::guiCurrentEvent().object == 67 ? 0 : 1);
}

void uiPendingRegister() {
  if (!sysIsRegistered("startHookUiDefinition()"))
    sysRegisterProc("startHookUiDefinition()", &startHookUiDefinition);
}
