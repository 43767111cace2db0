// A user's mouse and keys for page tests. In the program test_realinput every call goes through the
// test's own X server (Xvfb with a window manager): the pointer is moved and the buttons and keys
// are pressed by the server (XTest), the main window is active and has the keyboard focus as on a
// desktop, and the toolkit gets what a user's hands would send. In the other test programs
// (offscreen) the same calls send Qt's synthetic events to the widgets, so one script runs both
// ways.
//
// Every call returns once the toolkit has received the input (the release of the button or key) and
// handled what it posted; routing the page events (uitest::pumpPages) is the caller's step.
// Nothing waits a fixed time: waitUntil polls a condition against a generous limit.
#pragma once

#include <QPoint>
#include <QString>
#include <Qt>
#include <functional>
#include <string>

class QComboBox;
class QTabWidget;
class QTreeWidget;
class QWidget;

namespace realinput {

// Whether the input goes through an X server (test_realinput), not as Qt events.
bool real();
// The display of the test's X server (":N"), empty without one.
std::string display();

// The main window (or any top-level window) shown, exposed, active and holding the keyboard focus.
void activate(QWidget* window);

// A click of the button at a point of the widget (its own coordinates), the pointer moved there
// first; without a point in the widget's middle.
void click(QWidget* widget, QPoint at, Qt::MouseButton button = Qt::LeftButton,
           Qt::KeyboardModifiers modifiers = Qt::NoModifier);
void click(QWidget* widget);
// A click on the middle of a list row (column -1: the whole row's middle, else that cell's), the
// row scrolled into view first; on the check box of a row; below the last row; on the header of a
// column (the first whose title ends with the text); on a tab of a panel.
void clickRow(QTreeWidget* list, int row, int column = -1, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
void clickCheckBox(QTreeWidget* list, int row);
void clickBelowRows(QTreeWidget* list);
bool clickHeader(QTreeWidget* list, const QString& titleEnd);
void clickTab(QTabWidget* panel, int index);
// An item of a combo box chosen with the mouse: a click opens its list, a click on the item chooses it.
void choose(QComboBox* combo, int index);

// A key pressed and released with the modifiers held (Qt::Key_Backspace, Qt::Key_Delete,
// Qt::Key_Return, Qt::Key_Tab, Qt::Key_Up, Qt::Key_A with Qt::ControlModifier ...), into the widget
// that has the keyboard focus.
void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// Alt+F4 on the active window: through the X server the window manager takes the keys and asks the
// window to close; without one the window is asked to close as a window manager does.
void closeActiveWindow();
// Characters typed one by one into the widget that has the keyboard focus: digits, letters (capitals
// with Shift), umlauts and ß, blank, ",", ".", ":", "-".
void type(const QString& text);
inline void type(const std::string& text) { type(QString::fromStdString(text)); }

// Handles the toolkit's events until the condition holds; false when it did not within the limit.
bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 20000);

// What the X part of test_realinput installs; not for tests.
class Driver {
 public:
  // The releases of buttons and keys (modifiers too) an input sent; none when it sent nothing.
  struct Sent {
    int buttons = 0, keys = 0;
  };
  virtual ~Driver() = default;
  virtual std::string display() const = 0;
  // At a point of the screen.
  virtual Sent click(QPoint global, Qt::MouseButton button, Qt::KeyboardModifiers modifiers) = 0;
  virtual Sent key(Qt::Key key, Qt::KeyboardModifiers modifiers) = 0;
  virtual Sent character(QChar c) = 0;
  // The window the server shows at a point of the screen (the deepest one), and the window that has
  // the server's keyboard focus; 0 where the driver cannot tell.
  virtual unsigned long windowAt(QPoint) const { return 0; }
  virtual unsigned long keyboardWindow() const { return 0; }
};
void install(Driver* driver);

}  // namespace realinput
