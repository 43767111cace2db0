// Waits for the network that the user sees: the handler the network layer installs.
#include "app/syswait.h"

#include "app/background.h"

namespace {
SysWaitFn& waitHandler() {
  static SysWaitFn handler;
  return handler;
}
}  // namespace

void sysSetWaitHandler(SysWaitFn handler) {
  waitHandler() = std::move(handler);
}

// A background thread shows no wait: the window belongs to the GUI thread.
SysWait::SysWait(const std::string& title) {
  if (waitHandler() && !sysInBackground()) waitHandler()(true, title);
}

SysWait::~SysWait() {
  if (waitHandler() && !sysInBackground()) waitHandler()(false, "");
}
