#include "real_input.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHeaderView>
#include <QMainWindow>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QWindow>

namespace realinput {

namespace {

Driver* g_driver = nullptr;

// Counts the button and key presses and releases the toolkit gets from the window system: the sign
// that an input sent through the server has arrived.
class Arrivals : public QObject {
 public:
  int buttons = 0, keys = 0;                // releases
  int buttonsDown = 0, keysDown = 0;        // presses
  bool eventFilter(QObject* target, QEvent* e) override {
    if (e->spontaneous() && target->isWindowType()) {
      if (e->type() == QEvent::MouseButtonRelease) ++buttons;
      if (e->type() == QEvent::KeyRelease) ++keys;
      if (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonDblClick) ++buttonsDown;
      if (e->type() == QEvent::KeyPress) ++keysDown;
    }
    return false;
  }
};

Arrivals& arrivals() {
  static Arrivals* a = [] {
    auto* made = new Arrivals;
    // Installed last, so it sees the events before the program's own filters can take them.
    qApp->installEventFilter(made);
    return made;
  }();
  return *a;
}

// The last click: a second click on the same spot within the double-click time would be a double
// click to the toolkit; script steps are single clicks.
QPoint g_lastClick(-1000, -1000);
QElapsedTimer g_sinceClick;

void pollOnce() {
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  QEventLoop loop;
  QTimer::singleShot(5, &loop, &QEventLoop::quit);
  loop.exec();
}

struct Mark {
  int buttons = 0, keys = 0, buttonsDown = 0, keysDown = 0;
};

// Counted from the mark taken before the input was sent; then handles what it posted. An input
// arrived when its presses did. Its releases are waited for a little more but not required: a press
// that opens a box (or closes one) blocks the window its release goes to, or leaves the release to
// a window the window manager is still handing the keyboard to.
bool arrived(const Mark& before, const Driver::Sent& sent) {
  Arrivals& a = arrivals();
  const bool pressed = waitUntil([&] {
    return a.buttonsDown >= before.buttonsDown + sent.buttons && a.keysDown >= before.keysDown + sent.keys;
  });
  waitUntil([&] { return a.buttons >= before.buttons + sent.buttons && a.keys >= before.keys + sent.keys; }, 2000);
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  return pressed;
}

Mark mark() {
  const Arrivals& a = arrivals();
  return {a.buttons, a.keys, a.buttonsDown, a.keysDown};
}

// The limit for the window system to hand the keyboard on (a box opening or closing); a loaded
// machine takes seconds.
constexpr int kHandOverMs = 30000;

// Keys go where the server's keyboard focus is: to a window of the program, and while a box blocks
// the other windows, to the box. Waits until the window manager has handed the focus so (a key sent
// before would reach a blocked window, or none, and be lost).
// The toolkit learns of a focus gone elsewhere only after a delay: the server's own focus must be
// on the toolkit's window too.
void keyboardHere() {
  const auto here = [] {
        QWidget* modal = QApplication::activeModalWidget();
        QWindow* focus = QGuiApplication::focusWindow();
        // An open popup (a combo box's list) takes the keys by a grab, wherever the focus is.
        return focus != nullptr && (!modal || modal->isActiveWindow()) &&
               (QApplication::activePopupWidget() != nullptr ||
                g_driver->keyboardWindow() == static_cast<unsigned long>(focus->winId()));
  };
  if (waitUntil(here, 5000)) return;
  // The test's window manager now and then gives the keyboard to no window after a box closed (on
  // a busy machine it focuses the box after it has gone): the user clicks into the window then.
  QWidget* window = QApplication::activeModalWidget();
  for (QWidget* w : QApplication::topLevelWidgets())
    if (!window && w->isVisible() && w->inherits("QMainWindow")) window = w;
  if (window && !QGuiApplication::focusWindow()) activate(window);
  waitUntil(here, kHandOverMs);
}

// On a busy machine the toolkit learns late where the window manager put a window that was just
// shown (its frame around it): until then a click at the toolkit's point hits the frame or another
// window, and never arrives. Waits until the server shows the control's window at the point.
void windowAtThePoint(QWidget* widget, QPoint at) {
  const auto shown = static_cast<unsigned long>(widget->window()->winId());
  waitUntil([&] { return g_driver->windowAt(widget->mapToGlobal(at)) == shown; }, 5000);
}
}  // namespace

void install(Driver* driver) { g_driver = driver; }

bool real() { return g_driver != nullptr; }

std::string display() { return g_driver ? g_driver->display() : std::string(); }

bool waitUntil(const std::function<bool()>& condition, int timeoutMs) {
  QElapsedTimer t;
  t.start();
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  while (!condition()) {
    if (t.elapsed() > timeoutMs) return false;
    pollOnce();
  }
  return true;
}

void activate(QWidget* window) {
  ASSERT_NE(window, nullptr);
  window = window->window();
  if (!real()) {
    window->activateWindow();
    waitUntil([window] { return window->isActiveWindow(); }, kHandOverMs);
    return;
  }
  window->show();
  EXPECT_TRUE(waitUntil([window] { return window->windowHandle() && window->windowHandle()->isExposed(); }))
      << "the window was not shown on " << display();
  window->raise();
  window->activateWindow();
  if (!waitUntil([window] { return window->isActiveWindow(); }, 10000)) {
    // A window manager that keeps the focus where it was gives it on a click into the window, as
    // a user gets it: on the window's own frame, where no control reacts.
    click(window, QPoint(window->width() / 2, 1));
  }
  EXPECT_TRUE(waitUntil([window] { return window->isActiveWindow(); }, kHandOverMs))
      << "the window did not become active on " << display();
}

void click(QWidget* widget, QPoint at, Qt::MouseButton button, Qt::KeyboardModifiers modifiers) {
  ASSERT_NE(widget, nullptr);
  if (!real()) {
    const QPoint global = widget->mapToGlobal(at);
    QCursor::setPos(global);
    QTest::mouseClick(widget, button, modifiers, at);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    return;
  }
  ASSERT_TRUE(widget->isVisible()) << "a click on a hidden control";
  windowAtThePoint(widget, at);
  const QPoint global = widget->mapToGlobal(at);
  if (g_sinceClick.isValid() && (global - g_lastClick).manhattanLength() <= QApplication::startDragDistance()) {
    const int interval = QApplication::doubleClickInterval() + 50;
    waitUntil([interval] { return g_sinceClick.elapsed() > interval; }, interval + 1000);
  }
  const Mark before = mark();
  const Driver::Sent sent = g_driver->click(global, button, modifiers);
  ASSERT_GT(sent.buttons, 0) << "the X server " << display() << " took no click";
  g_lastClick = global;
  g_sinceClick.start();
  ASSERT_TRUE(arrived(before, sent)) << "the click at " << global.x() << "," << global.y() << " did not arrive";
}

void click(QWidget* widget) {
  ASSERT_NE(widget, nullptr);
  click(widget, widget->rect().center());
}

void clickRow(QTreeWidget* list, int row, int column, Qt::KeyboardModifiers modifiers) {
  ASSERT_NE(list, nullptr);
  QTreeWidgetItem* item = row >= 0 && row < list->topLevelItemCount() ? list->topLevelItem(row) : nullptr;
  ASSERT_NE(item, nullptr) << "no row " << row;
  ASSERT_FALSE(item->isHidden()) << "row " << row << " is hidden";
  list->scrollToItem(item);
  const QRect r = column < 0 ? list->visualItemRect(item) : list->visualRect(list->model()->index(row, column));
  click(list->viewport(), r.center(), Qt::LeftButton, modifiers);
}

void clickCheckBox(QTreeWidget* list, int row) {
  // The delegate's own option of the cell gives the place of the check box.
  struct Delegate : QStyledItemDelegate {
    using QStyledItemDelegate::initStyleOption;
  };
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(row >= 0 && row < list->topLevelItemCount()) << "no row " << row;
  list->scrollToItem(list->topLevelItem(row));
  const QModelIndex index = list->model()->index(row, 0);
  QStyleOptionViewItem option;
  option.initFrom(list->viewport());
  option.rect = list->visualRect(index);
  Delegate().initStyleOption(&option, index);
  const QRect box = list->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, list);
  ASSERT_TRUE(box.isValid());
  click(list->viewport(), box.center());
}

void clickBelowRows(QTreeWidget* list) {
  ASSERT_NE(list, nullptr);
  const QPoint p(list->viewport()->width() / 2, list->viewport()->height() - 4);
  ASSERT_EQ(list->itemAt(p), nullptr) << "the rows fill the list";
  click(list->viewport(), p);
}

bool clickHeader(QTreeWidget* list, const QString& titleEnd) {
  if (!list) return false;
  QHeaderView* header = list->header();
  for (int c = 0; c < list->columnCount(); ++c) {
    if (titleEnd.isEmpty() || !list->headerItem()->text(c).endsWith(titleEnd)) continue;
    const QPoint p(header->sectionViewportPosition(c) + header->sectionSize(c) / 2, header->height() / 2);
    click(header->viewport(), p);
    return true;
  }
  return false;
}

void clickTab(QTabWidget* panel, int index) {
  ASSERT_NE(panel, nullptr);
  QTabBar* bar = panel->tabBar();
  ASSERT_TRUE(index >= 0 && index < bar->count()) << "no tab " << index;
  click(bar, bar->tabRect(index).center());
}

void choose(QComboBox* combo, int index) {
  ASSERT_NE(combo, nullptr);
  ASSERT_TRUE(index >= 0 && index < combo->count()) << "no item " << index;
  click(combo);
  QAbstractItemView* view = combo->view();
  ASSERT_TRUE(waitUntil([view] { return view->isVisible(); })) << "the list of the combo box did not open";
  const QModelIndex item = view->model()->index(index, combo->modelColumn(), view->rootIndex());
  view->scrollTo(item);
  click(view->viewport(), view->visualRect(item).center());
  ASSERT_TRUE(waitUntil([view] { return !view->isVisible(); })) << "the list of the combo box stayed open";
}

void press(Qt::Key key, Qt::KeyboardModifiers modifiers) {
  if (!real()) {
    QWidget* w = QApplication::focusWidget();
    ASSERT_NE(w, nullptr) << "no control has the keyboard focus";
    QTest::keyClick(w, key, modifiers);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    return;
  }
  keyboardHere();
  const Mark before = mark();
  const Driver::Sent sent = g_driver->key(key, modifiers);
  ASSERT_GT(sent.keys, 0) << "the X server " << display() << " knows no key " << key;
  ASSERT_TRUE(arrived(before, sent)) << "the key " << key << " did not arrive";
}

void closeActiveWindow() {
  if (!real()) {
    QWidget* w = QApplication::activeWindow();
    if (!w && QApplication::focusWidget()) w = QApplication::focusWidget()->window();
    // Offscreen a window closed by a box is active no more: the program's main window then.
    for (QWidget* top : QApplication::topLevelWidgets())
      if (!w && top->isVisible() && qobject_cast<QMainWindow*>(top)) w = top;
    ASSERT_NE(w, nullptr) << "no window is active";
    w->close();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    return;
  }
  // The window manager keeps the keys, so what comes to wait for is its close request. A window
  // manager that has not yet taken the window as its active one lets Alt+F4 go to nothing: then
  // the window is given the focus again, as a user clicking on it would, and the keys sent anew.
  struct CloseSeen : QObject {
    bool seen = false;
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::Close) seen = true;
      return false;
    }
  } watch;
  QWidget* target = QApplication::activeWindow();
  if (target) target->installEventFilter(&watch);
  for (int attempt = 0; attempt < 3; ++attempt) {
    keyboardHere();
    const Driver::Sent sent = g_driver->key(Qt::Key_F4, Qt::AltModifier);
    ASSERT_GT(sent.keys, 0) << "the X server " << display() << " knows no key F4";
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    if (!target || waitUntil([&watch] { return watch.seen; }, 10000)) break;
    activate(target);
  }
  if (target) {
    target->removeEventFilter(&watch);
    EXPECT_TRUE(watch.seen) << "the window manager did not close the active window on Alt+F4";
  }
}

void type(const QString& text) {
  for (QChar c : text) {
    if (!real()) {
      QWidget* w = QApplication::focusWidget();
      ASSERT_NE(w, nullptr) << "no control has the keyboard focus before " << QString(c).toStdString();
      QTest::keyClicks(w, QString(c));
      QCoreApplication::processEvents(QEventLoop::AllEvents);
      continue;
    }
    keyboardHere();
    const Mark before = mark();
    const Driver::Sent sent = g_driver->character(c);
    ASSERT_GT(sent.keys, 0) << "the X server " << display() << " has no key for " << QString(c).toStdString();
    ASSERT_TRUE(arrived(before, sent)) << "the character " << QString(c).toStdString() << " did not arrive";
  }
}

}  // namespace realinput
