/*
 * Turns Qt keys, characters and clicks into events that the X server itself injects through XTest,
 * and asks the server which window lies at a point or holds the keyboard. key() and character()
 * each look up a keysym and meet in tap(), which finds the keycode on the server's current
 * keyboard map; click() and tap() share pressModifiers(). Both work on the one connection the
 * constructor opened, call XSync so that the server has taken the events before they return, and
 * give an empty Sent when there is no connection or no key to press.
 */
#include "x_input.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <utility>

namespace xinput {

namespace {

unsigned long keysymOf(Qt::Key key) {
  // Qt numbers its letters by the capitals, but the result is the small letter's keysym: Key_C
  // gives XK_c, and a capital needs ShiftModifier from the caller.
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return XK_a + (key - Qt::Key_A);
  if (key >= Qt::Key_0 && key <= Qt::Key_9) return XK_0 + (key - Qt::Key_0);
  if (key >= Qt::Key_F1 && key <= Qt::Key_F12) return XK_F1 + (key - Qt::Key_F1);
  static const std::pair<Qt::Key, unsigned long> keys[] = {
      {Qt::Key_Backspace, XK_BackSpace}, {Qt::Key_Delete, XK_Delete},   {Qt::Key_Return, XK_Return},
      {Qt::Key_Enter, XK_KP_Enter},      {Qt::Key_Tab, XK_Tab},         {Qt::Key_Escape, XK_Escape},
      {Qt::Key_Insert, XK_Insert},       {Qt::Key_Space, XK_space},     {Qt::Key_Up, XK_Up},
      {Qt::Key_Down, XK_Down},           {Qt::Key_Left, XK_Left},       {Qt::Key_Right, XK_Right},
      {Qt::Key_Home, XK_Home},           {Qt::Key_End, XK_End},         {Qt::Key_PageUp, XK_Prior},
      {Qt::Key_PageDown, XK_Next},       {Qt::Key_Comma, XK_comma},     {Qt::Key_Period, XK_period},
      {Qt::Key_Colon, XK_colon},         {Qt::Key_Minus, XK_minus},     {Qt::Key_Plus, XK_plus},
      {Qt::Key_Adiaeresis, XK_adiaeresis}, {Qt::Key_Odiaeresis, XK_odiaeresis}, {Qt::Key_Udiaeresis, XK_udiaeresis},
      {Qt::Key_ssharp, XK_ssharp},
  };
  for (const auto& [k, sym] : keys)
    if (k == key) return sym;
  return NoSymbol;
}

// The Latin-1 characters have keysyms of their own code.
unsigned long keysymOf(QChar c) {
  const char16_t u = c.unicode();
  // Control characters and everything above U+00FF give NoSymbol, so for "€" (U+20AC) tap() sends
  // nothing.
  if ((u >= 0x20 && u <= 0x7e) || (u >= 0xa0 && u <= 0xff)) return u;
  return NoSymbol;
}

}  // namespace

XInput::XInput(const std::string& display) : display_(display) {
  dpy_ = XOpenDisplay(display.c_str());
  int event = 0, error = 0, major = 0, minor = 0;
  // A server without XTest ends like a failed connection: dpy_ is null, open() is false and the
  // other methods return early.
  if (dpy_ && !XTestQueryExtension(dpy_, &event, &error, &major, &minor)) {
    XCloseDisplay(dpy_);
    dpy_ = nullptr;
  }
}

XInput::~XInput() {
  if (dpy_) XCloseDisplay(dpy_);
}

int XInput::pressModifiers(Qt::KeyboardModifiers modifiers, bool down) {
  const std::pair<Qt::KeyboardModifier, unsigned long> mods[] = {
      {Qt::ShiftModifier, XK_Shift_L}, {Qt::ControlModifier, XK_Control_L}, {Qt::AltModifier, XK_Alt_L}};
  int n = 0;
  for (const auto& [m, sym] : mods) {
    if (!(modifiers & m)) continue;
    const KeyCode code = XKeysymToKeycode(dpy_, sym);
    // A modifier without a key on the map is skipped and not counted, so the result is the number
    // of events really sent.
    if (code == 0) continue;
    XTestFakeKeyEvent(dpy_, code, down ? True : False, CurrentTime);
    ++n;
  }
  return n;
}

realinput::Driver::Sent XInput::click(QPoint global, Qt::MouseButton button, Qt::KeyboardModifiers modifiers) {
  if (!dpy_) return {};
  const unsigned int b = button == Qt::RightButton ? 3 : button == Qt::MiddleButton ? 2 : 1;
  Sent sent;
  pressModifiers(modifiers, true);
  XTestFakeMotionEvent(dpy_, -1, global.x(), global.y(), CurrentTime);
  XTestFakeButtonEvent(dpy_, b, True, CurrentTime);
  XTestFakeButtonEvent(dpy_, b, False, CurrentTime);
  // Only releases are counted: a click with Ctrl and Shift gives keys 2 and buttons 1.
  sent.keys = pressModifiers(modifiers, false);
  sent.buttons = 1;
  XSync(dpy_, False);
  return sent;
}

realinput::Driver::Sent XInput::tap(unsigned long keysym, Qt::KeyboardModifiers modifiers) {
  if (!dpy_ || keysym == NoSymbol) return {};
  const KeyCode code = XKeysymToKeycode(dpy_, keysym);
  if (code == 0) return {};
  // Where ":" shares a key with ";", level 0 is ";" and level 1 is ":", so Shift is added; without
  // it the key would type ";".
  if (XkbKeycodeToKeysym(dpy_, code, 0, 0) != keysym && XkbKeycodeToKeysym(dpy_, code, 0, 1) == keysym)
    modifiers |= Qt::ShiftModifier;
  Sent sent;
  pressModifiers(modifiers, true);
  XTestFakeKeyEvent(dpy_, code, True, CurrentTime);
  XTestFakeKeyEvent(dpy_, code, False, CurrentTime);
  // The key's own release plus those of the modifiers: Ctrl+A gives 2.
  sent.keys = 1 + pressModifiers(modifiers, false);
  XSync(dpy_, False);
  return sent;
}

realinput::Driver::Sent XInput::key(Qt::Key key, Qt::KeyboardModifiers modifiers) {
  // The table has no entry for Key_Backtab; it is sent as Shift+Tab.
  if (key == Qt::Key_Backtab) return tap(XK_Tab, modifiers | Qt::ShiftModifier);
  return tap(keysymOf(key), modifiers);
}

realinput::Driver::Sent XInput::character(QChar c) {
  return tap(keysymOf(c), Qt::NoModifier);
}

unsigned long XInput::windowAt(QPoint global) const {
  if (!dpy_) return 0;
  const Window root = DefaultRootWindow(dpy_);
  Window at = root, child = None;
  int x = 0, y = 0;
  // Down from the root through the window manager's frame to the deepest window at the point.
  while (XTranslateCoordinates(dpy_, root, at, global.x(), global.y(), &x, &y, &child) && child != None) at = child;
  return at == root ? 0 : at;
}

unsigned long XInput::keyboardWindow() const {
  if (!dpy_) return 0;
  Window focus = None;
  int revert = 0;
  XGetInputFocus(dpy_, &focus, &revert);
  // None and PointerRoot are not windows, so both read as no keyboard window.
  return focus == None || focus == PointerRoot ? 0 : focus;
}

}  // namespace xinput
