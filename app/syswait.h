// Waits for the network that the user sees: data code marks them, the network layer shows them.
#pragma once

#include <functional>
#include <string>

// A wait for the network that the user sees and can end with "Abbrechen", also before the main
// window opens and after it closed: the network layer installs the handler (called with true and
// the wait's title at the begin, with false at the end); without one a wait shows nothing. Nested
// waits share the outermost.
using SysWaitFn = std::function<void(bool begin, const std::string& title)>;
void sysSetWaitHandler(SysWaitFn handler);
class SysWait {
 public:
  explicit SysWait(const std::string& title);
  ~SysWait();
  SysWait(const SysWait&) = delete;
  SysWait& operator=(const SysWait&) = delete;
};
