// Waits for the network that the user sees: the handler the network layer installs.
#include "app/syswait.h"

namespace {
SysWaitFn& waitHandler() {
  static SysWaitFn handler;
  return handler;
}
}  // namespace

void sysSetWaitHandler(SysWaitFn handler) {
  waitHandler() = std::move(handler);
}

SysWait::SysWait(const std::string& title) {
  if (waitHandler()) waitHandler()(true, title);
}

SysWait::~SysWait() {
  if (waitHandler()) waitHandler()(false, "");
}
