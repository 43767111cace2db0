// A user's hands for the tests that work the fields of every page: a click into a widget, keys into
// the widget with the keyboard focus, a click on a list row. One interface, two ways: Qt's synthetic
// events (QTest) in the offscreen test programs, or the real-input API (clicks and keys sent by
// the test's own X server) where a program runs under one. Every action is followed by the
// program's event routing.
#pragma once

#include <QApplication>
#include <QPoint>
#include <QTest>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <string>

#include "../common/real_input.h"
#include "user_keys.h"

namespace fieldhands {

class Hands {
 public:
  virtual ~Hands() = default;
  virtual const char* name() const = 0;
  // The main window active with the keyboard focus, before the first action.
  virtual void begin(QWidget* window) = 0;
  // A left click at a point of the widget (its own coordinates).
  virtual void click(QWidget* widget, QPoint at) = 0;
  // A left click on the middle of a list row's first cell.
  virtual void clickRow(std::int64_t list, int row) = 0;
  // One key with its modifiers into the widget with the keyboard focus.
  virtual void key(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) = 0;
  // Characters typed one by one into the widget with the keyboard focus.
  virtual void type(const std::string& text) = 0;
};

// Qt's synthetic events, as the other page tests send them.
class QtHands : public Hands {
 public:
  const char* name() const override { return "Qt events"; }
  void begin(QWidget*) override { userkeys::activate(); }
  void click(QWidget* widget, QPoint at) override {
    userkeys::reactivate();
    QTest::mouseClick(widget, Qt::LeftButton, {}, at);
    userkeys::settle();
  }
  void clickRow(std::int64_t list, int row) override { userkeys::clickRow(list, row); }
  void key(Qt::Key k, Qt::KeyboardModifiers modifiers) override { userkeys::key(k, modifiers); }
  void type(const std::string& text) override { userkeys::type(text); }
};

// The real-input API: in test_realinput the X server moves the pointer and presses the buttons and
// keys, elsewhere the same calls send Qt events.
class RealHands : public Hands {
 public:
  const char* name() const override { return realinput::real() ? "real input" : "real-input API, Qt events"; }
  void begin(QWidget* window) override {
    realinput::activate(window);
    uitest::pumpPages();
  }
  void click(QWidget* widget, QPoint at) override {
    realinput::click(widget, at);
    uitest::pumpPages();
  }
  void clickRow(std::int64_t list, int row) override {
    if (auto* t = userkeys::tree(list)) realinput::clickRow(t, row, 0);
    uitest::pumpPages();
  }
  void key(Qt::Key k, Qt::KeyboardModifiers modifiers) override {
    realinput::press(k, modifiers);
    uitest::pumpPages();
  }
  void type(const std::string& text) override {
    realinput::type(text);
    uitest::pumpPages();
  }
};

inline std::unique_ptr<Hands> qtHands() {
  return std::make_unique<QtHands>();
}
inline std::unique_ptr<Hands> realHands() {
  return std::make_unique<RealHands>();
}

}  // namespace fieldhands
