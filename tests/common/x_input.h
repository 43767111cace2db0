// Clicks and keys sent by the X server (XTest), as a user's hands send them: the driver of
// realinput in test_realinput.
#pragma once

#include <string>

#include "real_input.h"

typedef struct _XDisplay Display;

namespace xinput {

class XInput : public realinput::Driver {
 public:
  // Connects to the display; open() tells whether it could, and the server has XTest.
  explicit XInput(const std::string& display);
  ~XInput() override;
  bool open() const { return dpy_ != nullptr; }
  std::string display() const override { return display_; }
  Sent click(QPoint global, Qt::MouseButton button, Qt::KeyboardModifiers modifiers) override;
  Sent key(Qt::Key key, Qt::KeyboardModifiers modifiers) override;
  Sent character(QChar c) override;
  unsigned long windowAt(QPoint global) const override;
  unsigned long keyboardWindow() const override;

 private:
  // The key of the symbol pressed and released with the modifiers (Shift added where the symbol
  // lies on the key's second level); the releases sent.
  Sent tap(unsigned long keysym, Qt::KeyboardModifiers modifiers);
  int pressModifiers(Qt::KeyboardModifiers modifiers, bool down);
  Display* dpy_ = nullptr;
  std::string display_;
};

}  // namespace xinput
