// An X server of a test program's own: Xvfb on a display it picks itself (so programs started at
// once never share one) with a window manager on it that hands the keyboard focus as a desktop does
// (its settings are the test's own, not the machine's). Stopped when the object ends.
#pragma once

#include <sys/types.h>

#include <string>

namespace xdisplay {

class Server {
 public:
  ~Server() { stop(); }
  // Starts Xvfb and the window manager and waits until both serve; false (with the reason in
  // error()) when either could not be started.
  bool start();
  void stop();
  // ":N" while the server runs.
  const std::string& display() const { return display_; }
  // Whether the server started is still running and reachable.
  bool alive();
  const std::string& error() const { return error_; }

 private:
  bool startXvfb();
  bool startWindowManager();
  pid_t xvfb_ = 0, wm_ = 0;
  std::string display_, error_;
  std::string configDir_;  // the window manager's settings of this server
};

// Where a program lies: the first of the folders that has it, empty when none does.
std::string findProgram(const char* name);

}  // namespace xdisplay
