// Keys of a page that work while one of its fields has the focus.
#include "ui/uiFocusKey.h"

#include <set>

#include "rt/gui/gui.h"
#include "ui/uiWindow.h"

namespace {

std::set<int>& added() {
  static std::set<int> keys;
  return keys;
}

}  // namespace

void uiFocusKey(int keyCode, std::int64_t item, bool on) {
  if (on) {
    rt::guiShortcutAdd(kUiWinMain, keyCode, item);
    added().insert(keyCode);
  } else if (added().erase(keyCode)) {
    rt::guiShortcutRemove(kUiWinMain, keyCode);
  }
}

void uiFocusKeysDrop() {
  for (int key : added()) rt::guiShortcutRemove(kUiWinMain, key);
  added().clear();
}
