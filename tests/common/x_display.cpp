#include "x_display.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

extern char** environ;

namespace xdisplay {

namespace {

namespace fs = std::filesystem;

// The limit for a server or window manager to come up; they come up in well under a second.
constexpr auto kStartLimit = std::chrono::seconds(30);

// Started with the standard descriptors on /dev/null; every other descriptor without close-on-exec
// is inherited.
pid_t spawn(const std::string& program, std::vector<std::string> args, const std::string& display) {
  std::vector<char*> argv;
  args.insert(args.begin(), program);
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string v(*e);
    if (v.rfind("DISPLAY=", 0) == 0 || v.rfind("WAYLAND_DISPLAY=", 0) == 0) continue;
    env.push_back(v);
  }
  if (!display.empty()) env.push_back("DISPLAY=" + display);
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  return rc == 0 ? pid : 0;
}

bool running(pid_t pid) {
  int status = 0;
  return pid > 0 && waitpid(pid, &status, WNOHANG) == 0;
}

void end(pid_t& pid) {
  if (pid > 0) {
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
  }
  pid = 0;
}

// Ignores the errors of the property reads while the window manager is coming up.
int quietErrors(Display*, XErrorEvent*) { return 0; }

// Whether a window manager runs on the display: the root window names its check window, and that
// window names itself (the convention of the window managers' desktop hints).
bool windowManagerUp(Display* dpy) {
  const Atom check = XInternAtom(dpy, "_NET_SUPPORTING_WM_CHECK", False);
  const auto childOf = [&](Window w, Window& out) {
    Atom type = None;
    int format = 0;
    unsigned long n = 0, after = 0;
    unsigned char* data = nullptr;
    const bool ok = XGetWindowProperty(dpy, w, check, 0, 1, False, XA_WINDOW, &type, &format, &n, &after, &data) ==
                        Success &&
                    type == XA_WINDOW && n == 1 && data;
    if (ok) out = *reinterpret_cast<Window*>(data);
    if (data) XFree(data);
    return ok;
  };
  Window w = None, self = None;
  return childOf(DefaultRootWindow(dpy), w) && childOf(w, self) && self == w;
}

// The German keys the default keyboard of the server lacks (umlauts, ß), each on a key of its own
// that has nothing on it yet, so that keys can be sent for them.
void addGermanKeys(Display* dpy) {
  const KeySym wanted[][2] = {{XK_adiaeresis, XK_Adiaeresis},
                              {XK_odiaeresis, XK_Odiaeresis},
                              {XK_udiaeresis, XK_Udiaeresis},
                              {XK_ssharp, XK_question}};
  int low = 0, high = 0, per = 0;
  XDisplayKeycodes(dpy, &low, &high);
  KeySym* map = XGetKeyboardMapping(dpy, static_cast<KeyCode>(low), high - low + 1, &per);
  if (!map) return;
  int next = high;
  for (const auto& pair : wanted) {
    if (XKeysymToKeycode(dpy, pair[0]) != 0) continue;
    // A free key from the top: no symbol on any of its levels.
    for (; next >= low; --next) {
      bool free = true;
      for (int i = 0; i < per; ++i)
        if (map[(next - low) * per + i] != NoSymbol) free = false;
      if (free) break;
    }
    if (next < low) break;
    KeySym syms[2] = {pair[0], pair[1]};
    XChangeKeyboardMapping(dpy, next, 2, syms, 1);
    --next;
  }
  XFree(map);
  XSync(dpy, False);
}

// The window manager's settings as a desktop has them, whatever the machine's own configuration
// says: a window that opens (a box, a progress window) takes the keyboard at once, without focus
// stealing prevention delaying it by the user's last input time; a window that closes gives it back
// to the one used before; the pointer gives focus only by a click. One desktop, no warping at the
// screen's edges, no animation. Alt+F4 closes the active window; a click into a window activates it.
constexpr const char* kWindowManagerConfig = R"(<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <resistance><strength>0</strength><screen_edge_strength>0</screen_edge_strength></resistance>
  <focus>
    <focusNew>yes</focusNew>
    <followMouse>no</followMouse>
    <focusLast>yes</focusLast>
    <underMouse>no</underMouse>
    <focusDelay>0</focusDelay>
    <raiseOnFocus>no</raiseOnFocus>
  </focus>
  <placement><policy>Smart</policy><center>yes</center><monitor>Primary</monitor></placement>
  <theme><animateIconify>no</animateIconify></theme>
  <desktops><number>1</number><firstdesk>1</firstdesk><popupTime>0</popupTime></desktops>
  <keyboard>
    <keybind key="A-F4"><action name="Close"/></keybind>
  </keyboard>
  <mouse>
    <dragThreshold>1</dragThreshold>
    <doubleClickTime>500</doubleClickTime>
    <screenEdgeWarpTime>0</screenEdgeWarpTime>
    <screenEdgeWarpMouse>false</screenEdgeWarpMouse>
    <context name="Frame">
      <mousebind button="A-Left" action="Press"><action name="Focus"/><action name="Raise"/></mousebind>
    </context>
    <context name="Titlebar">
      <mousebind button="Left" action="Press"><action name="Focus"/><action name="Raise"/></mousebind>
      <mousebind button="Left" action="Drag"><action name="Move"/></mousebind>
    </context>
    <context name="Client">
      <mousebind button="Left" action="Press"><action name="Focus"/><action name="Raise"/></mousebind>
      <mousebind button="Middle" action="Press"><action name="Focus"/><action name="Raise"/></mousebind>
      <mousebind button="Right" action="Press"><action name="Focus"/><action name="Raise"/></mousebind>
    </context>
    <context name="Close">
      <mousebind button="Left" action="Press"><action name="Focus"/><action name="Raise"/></mousebind>
      <mousebind button="Left" action="Click"><action name="Close"/></mousebind>
    </context>
  </mouse>
  <applications>
    <application class="*"><focus>yes</focus></application>
  </applications>
</openbox_config>
)";

}  // namespace

std::string findProgram(const char* name) {
  for (const char* dir : {"/usr/bin", "/usr/local/bin", "/bin"}) {
    const std::string path = std::string(dir) + "/" + name;
    if (access(path.c_str(), X_OK) == 0) return path;
  }
  return {};
}

bool Server::start() {
  stop();
  error_.clear();
  if (!startXvfb()) {
    stop();
    return false;
  }
  if (!startWindowManager()) {
    stop();
    return false;
  }
  return true;
}

void Server::stop() {
  end(wm_);
  end(xvfb_);
  display_.clear();
  if (!configDir_.empty()) {
    std::error_code ignored;
    fs::remove_all(configDir_, ignored);
    configDir_.clear();
  }
}

bool Server::alive() {
  if (!running(xvfb_) || display_.empty()) return false;
  if (!fs::exists(fs::path("/tmp/.X11-unix") / ("X" + display_.substr(1)))) return false;
  Display* dpy = XOpenDisplay(display_.c_str());
  if (!dpy) return false;
  XCloseDisplay(dpy);
  return true;
}

bool Server::startXvfb() {
  const std::string xvfb = findProgram("Xvfb");
  if (xvfb.empty()) {
    error_ = "Xvfb fehlt (scripts/install-deps.sh)";
    return false;
  }
  // The server takes the first free display and writes its number to the pipe once it accepts
  // connections; the pipe's write end is the one descriptor it inherits besides the standard ones.
  int ready[2];
  if (pipe(ready) != 0) {
    error_ = "keine Pipe für Xvfb";
    return false;
  }
  fcntl(ready[0], F_SETFD, FD_CLOEXEC);
  xvfb_ = spawn(xvfb,
                {"-displayfd", std::to_string(ready[1]), "-screen", "0", "1600x1200x24", "-nolisten", "tcp",
                 "-noreset"},
                "");
  close(ready[1]);
  if (xvfb_ <= 0) {
    close(ready[0]);
    error_ = "Xvfb startete nicht";
    return false;
  }
  std::string number;
  pollfd p{ready[0], POLLIN, 0};
  char c = 0;
  const auto limit = std::chrono::steady_clock::now() + kStartLimit;
  while (std::chrono::steady_clock::now() < limit && poll(&p, 1, 1000) >= 0) {
    if (!(p.revents & (POLLIN | POLLHUP))) continue;
    if (read(ready[0], &c, 1) != 1 || c == '\n') break;
    number += c;
  }
  close(ready[0]);
  if (c != '\n' || number.empty() || !running(xvfb_)) {
    error_ = "Xvfb meldete keine Anzeige";
    return false;
  }
  display_ = ":" + number;
  return true;
}

bool Server::startWindowManager() {
  const std::string wm = findProgram("openbox");
  if (wm.empty()) {
    error_ = "kein Fenstermanager (openbox) installiert (scripts/install-deps.sh)";
    return false;
  }
  Display* dpy = XOpenDisplay(display_.c_str());
  if (!dpy) {
    error_ = "die Anzeige " + display_ + " ist nicht erreichbar";
    return false;
  }
  addGermanKeys(dpy);
  char dir[] = "/tmp/quv-openbox.XXXXXX";
  if (!mkdtemp(dir)) {
    XCloseDisplay(dpy);
    error_ = "kein Ordner für die Einstellungen des Fenstermanagers";
    return false;
  }
  configDir_ = dir;
  const std::string config = configDir_ + "/rc.xml";
  {
    std::ofstream out(config);
    out << kWindowManagerConfig;
    if (!out.flush()) {
      XCloseDisplay(dpy);
      error_ = "die Einstellungen des Fenstermanagers sind nicht geschrieben";
      return false;
    }
  }
  wm_ = spawn(wm, {"--sm-disable", "--config-file", config}, display_);
  XErrorHandler before = XSetErrorHandler(quietErrors);
  bool up = false;
  const auto limit = std::chrono::steady_clock::now() + kStartLimit;
  while (wm_ > 0 && running(wm_) && std::chrono::steady_clock::now() < limit) {
    if ((up = windowManagerUp(dpy))) break;
    // The window manager announces itself by a property of the root window; wait for its change.
    XSelectInput(dpy, DefaultRootWindow(dpy), PropertyChangeMask);
    XSync(dpy, False);
    if (windowManagerUp(dpy)) {
      up = true;
      break;
    }
    pollfd p{ConnectionNumber(dpy), POLLIN, 0};
    poll(&p, 1, 200);
    while (XPending(dpy)) {
      XEvent e;
      XNextEvent(dpy, &e);
    }
  }
  XSetErrorHandler(before);
  XCloseDisplay(dpy);
  if (!up) error_ = "der Fenstermanager startete nicht auf " + display_;
  return up;
}

}  // namespace xdisplay
