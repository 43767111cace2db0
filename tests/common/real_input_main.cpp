// Entry of test_realinput: the tests run on an X server of their own (Xvfb with a window manager),
// and their clicks and keys go through it (realinput).
//
// The program starts the server, then runs itself again on it as the tests' process. When the
// display goes away under the tests (the server ended, or the connection broke), that is the
// environment's failure, not the program's: the run is tried again on a new server; when the
// display still fails, the run ends as skipped (exit code 77), not as failed. Listing the tests
// needs no display.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "real_input.h"
#include "x_display.h"
#include "x_input.h"

// After the toolkit: its names clash with the macros of Xlib.
#include <X11/Xlib.h>

int quvTestMain(int argc, char** argv);

extern char** environ;

namespace {

constexpr const char* kDisplayVariable = "QUV_REALINPUT_DISPLAY";
// The tests' process ends with this when its display went away.
constexpr int kDisplayLost = 75;
// The exit code that tells the test runner the run was skipped for its environment.
constexpr int kSkipped = 77;
constexpr int kTries = 3;

int displayLost(Display*) {
  std::fprintf(stderr, "Die Verbindung zur Anzeige ging verloren.\n");
  std::fflush(stderr);
  _exit(kDisplayLost);
}

// The tests' process: the toolkit on the server, the driver on it.
int runTests(int argc, char** argv, const std::string& display) {
  setenv("DISPLAY", display.c_str(), 1);
  setenv("QT_QPA_PLATFORM", "xcb", 1);
  unsetenv("WAYLAND_DISPLAY");
  for (const char* scaling : {"QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS", "QT_AUTO_SCREEN_SCALE_FACTOR"})
    unsetenv(scaling);
  XSetIOErrorHandler(displayLost);
  static xinput::XInput driver(display);
  if (!driver.open()) {
    std::fprintf(stderr, "Die Anzeige %s ist nicht erreichbar oder kann keine Eingaben senden (XTest).\n",
                 display.c_str());
    return kDisplayLost;
  }
  realinput::install(&driver);
  return quvTestMain(argc, argv);
}

struct Child {
  int status = -1;     // exit code; -1 when ended by a signal
  int signal = 0;      // the signal that ended it
  std::string errors;  // the end of its error output
};

// Runs this program again as the tests' process on the display; its output goes through, the end
// of its error output is kept.
Child runChild(char** argv, const std::string& display) {
  Child c;
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) env.emplace_back(*e);
  env.push_back(std::string(kDisplayVariable) + "=" + display);
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  int err[2];
  if (pipe(err) != 0) return c;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, err[1], 2);
  posix_spawn_file_actions_addclose(&actions, err[0]);
  posix_spawn_file_actions_addclose(&actions, err[1]);
  pid_t pid = 0;
  char self[] = "/proc/self/exe";
  const int rc = posix_spawn(&pid, self, &actions, nullptr, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  close(err[1]);
  if (rc != 0) {
    close(err[0]);
    return c;
  }
  char buffer[4096];
  for (ssize_t n; (n = read(err[0], buffer, sizeof buffer)) != 0;) {
    if (n < 0) continue;
    if (write(2, buffer, static_cast<std::size_t>(n)) < 0) {
    }
    c.errors.append(buffer, static_cast<std::size_t>(n));
    constexpr std::size_t kKept = 8000;
    if (c.errors.size() > 2 * kKept) c.errors.erase(0, c.errors.size() - kKept);
  }
  close(err[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  c.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  c.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  return c;
}

bool lostDisplay(const Child& c, xdisplay::Server& server) {
  if (c.status == 0) return false;
  if (c.status == kDisplayLost || !server.alive()) return true;
  for (const char* sign : {"X11 connection broke", "could not connect to display", "cannot open display",
                           "Could not load the Qt platform plugin \"xcb\""})
    if (c.errors.find(sign) != std::string::npos) return true;
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (std::strncmp(argv[i], "--gtest_list_tests", 18) == 0) return quvTestMain(argc, argv);
  if (const char* display = std::getenv(kDisplayVariable)) {
    const std::string d = display;
    unsetenv(kDisplayVariable);
    return runTests(argc, argv, d);
  }
  for (const char* program : {"Xvfb", "openbox"})
    if (xdisplay::findProgram(program).empty()) {
      std::fprintf(stderr, "%s fehlt: die Tests mit echten Eingaben brauchen ihn (scripts/install-deps.sh).\n", program);
      return 1;
    }
  std::string why;
  for (int attempt = 1; attempt <= kTries; ++attempt) {
    xdisplay::Server server;
    if (!server.start()) {
      why = server.error();
      std::fprintf(stderr, "Versuch %d: %s; neuer Versuch.\n", attempt, why.c_str());
      continue;
    }
    const Child c = runChild(argv, server.display());
    if (!lostDisplay(c, server)) {
      if (c.signal) std::fprintf(stderr, "Die Tests endeten mit dem Signal %d (%s).\n", c.signal, strsignal(c.signal));
      return c.signal ? 1 : c.status;
    }
    why = "die Anzeige " + server.display() + " ging verloren";
    std::fprintf(stderr, "Versuch %d: %s (kein Fehler der Tests); neuer Versuch auf einem neuen X-Server.\n", attempt,
                 why.c_str());
  }
  std::printf("Übersprungen: %s, auch beim letzten Versuch.\n", why.c_str());
  return kSkipped;
}
