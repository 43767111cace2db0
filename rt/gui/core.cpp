// Application, event queue, bindings, windows, menus, shortcuts, status bars, timers, fonts, images.
#include <QAbstractButton>
#include <QAbstractEventDispatcher>
#include <QAbstractItemView>
#include <QApplication>
#include <png.h>
#include <utility>
#include <QClipboard>
#include <QCloseEvent>
#include <QCursor>
#include <QDesktopServices>
#include <QDrag>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFontDatabase>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPainter>
#include <QProgressBar>
#include <QPropertyAnimation>
#include <QRegularExpression>
#include <QScreen>
#include <QShowEvent>
#include <QStatusBar>
#include <QStyle>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <QWindow>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

#include "rt/draw/draw.h"
#include "rt/draw/drawqt.h"
#include "rt/gui/closing.h"
#include "rt/gui/gui_qt.h"
#include "rt/gui/internal.h"

namespace rt {
using namespace guiimpl;

namespace {

// The MIME type of drags inside the program. guiDragPrivate stores the drag's number under it as
// decimal text, and Hub::drop reads it back.
constexpr const char* kDragMime = "application/x-quv-private";

// One handler and the events it wants. The kind must be equal; a negative window, object or type
// matches whatever the event carries.
struct Binding {
  long long id, kind, window, object, type;
  GuiProc proc;
};

// What the GUI layer knows, read and changed without a lock and therefore on the GUI thread only.
// Hub, GuiWindow, menus and timers turn what happens into GuiEvents in g_queue; guiWaitEvent takes
// them out one at a time, and deliver stores each in current and calls the matching bindings.
struct State {
  std::unordered_map<long long, GadgetRec> gadgets;
  std::unordered_map<long long, WindowRec> windows;
  std::unordered_map<long long, MenuRec> menus;
  std::unordered_map<long long, StatusRec> statusBars;
  std::unordered_map<long long, QFont> fonts;
  std::vector<Binding> bindings;
  long long nextBinding = 1;
  // Automatic gadget numbers start at 2 to the power of 40 (1099511627776), far from the small
  // numbers a program picks itself. freeGadgetNumber still checks for a clash.
  long long nextGadget = 1LL << 40;
  // The menu that guiMenuTitle, guiMenuItem and the calls for submenus add to; -1 before a menu
  // was created.
  long long buildMenu = -1;
  GuiNameResolver nameResolver;
  GuiProcResolver procResolver;
  GuiKeyFilter keyFilter;
  GuiEvent current;
  // The font at start-up, kept so that guiFontSetDefault can go back to it and guiFontLoad can
  // stand it in for a missing face.
  QFont systemFont;
  // drag detection on item views
  QPointer<QWidget> pressWidget;
  QPoint pressPos;
  // Set once the drag start was reported, so one press reports one drag and its release is not
  // taken for a click.
  bool dragSent = false;
  // key propagation guard
  const QEvent* lastKeyEvent = nullptr;
  QPointer<QWidget> lastKeyReceiver;
  const QEvent* lastPressEvent = nullptr;
  QPointer<QWidget> lastPressReceiver;
  // The user's presses of keys (not the modifiers alone) and buttons, counted; the field typed into
  // last and the count its last key had.
  unsigned long long inputs = 0;
  // The same presses without the answers to a box (guiActionSerial).
  unsigned long long actions = 0;
  // typedAt holds the value of inputs at that key; guiTypedField measures from it how many inputs
  // came since.
  long long typedField = -1;
  unsigned long long typedAt = 0;
  // The gadget whose focus went with its window's activation (to another program, or to none when
  // the window system activates late): the page still sees the user in it.
  long long focusAway = -1;
};

State& st() {
  static State* s = new State;  // lives until the process ends, like the widgets it tracks
  return *s;
}

// Guards g_queue, which other threads may fill through guiPostEvent. It is not recursive, so no
// handler may run while it is held.
std::mutex g_queueMutex;
std::deque<GuiEvent> g_queue;

// The closes the window system asked for, by window; counted on the GUI thread only.
std::map<long long, std::uint64_t>& closeRequests() {
  static std::map<long long, std::uint64_t> counts;
  return counts;
}

// The count starts at 0 on a window's first close and is kept when the window is gone, so a caller
// has to compare two readings.
void closeRequested(long long window) { ++closeRequests()[window]; }

class Hub;
// Set at the end of guiInit and therefore the sign that the layer is ready. Its thread is the GUI
// thread that queue wakes.
Hub* g_hub = nullptr;

// Maps a Qt key to the key codes the program works with: F5 becomes 112 + 4 = 116. Enter on the
// keypad and Return share 13, and Shift+Tab arrives from Qt as Backtab but is 9 like Tab. A key
// that is not listed gives 0.
int keyCodeOf(int qtKey) {
  if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return qtKey;  // same as ASCII capitals
  if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return qtKey;
  if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) return 112 + (qtKey - Qt::Key_F1);
  switch (qtKey) {
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab: case Qt::Key_Backtab: return 9;
    case Qt::Key_Return: case Qt::Key_Enter: return 13;
    case Qt::Key_Shift: return 16;
    case Qt::Key_Control: return 17;
    case Qt::Key_Alt: return 18;
    case Qt::Key_Pause: return 19;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Space: return 32;
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    case Qt::Key_End: return 35;
    case Qt::Key_Home: return 36;
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    case Qt::Key_Insert: return 45;
    case Qt::Key_Delete: return 46;
    case Qt::Key_Udiaeresis: return 186;
    case Qt::Key_Plus: return 187;
    case Qt::Key_Comma: return 188;
    case Qt::Key_Minus: return 189;
    case Qt::Key_Period: return 190;
    case Qt::Key_Odiaeresis: return 192;
    case Qt::Key_ssharp: return 219;
    case Qt::Key_Adiaeresis: return 222;
    default: return 0;
  }
}

// The character for a key without regard to Shift: letters come as capitals, the umlauts and the
// sharp s as their lower-case Latin-1 codes. 0 means that the key has none here.
int charOf(int qtKey) {
  if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return qtKey;
  if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return qtKey;
  switch (qtKey) {
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab: case Qt::Key_Backtab: return 9;
    case Qt::Key_Space: return 32;
    case Qt::Key_ssharp: return 223;
    case Qt::Key_Adiaeresis: return 228;
    case Qt::Key_Odiaeresis: return 246;
    case Qt::Key_Udiaeresis: return 252;
    default: return 0;
  }
}

// The flags are joined to the code from keyCodeOf with a bitwise or. That one number is the key of
// a window's shortcuts map, so whoever adds a shortcut has to build it the same way.
unsigned modifiersOf(Qt::KeyboardModifiers m) {
  unsigned r = 0;
  if (m & Qt::ShiftModifier) r |= kGuiKeyShift;
  if (m & Qt::ControlModifier) r |= kGuiKeyControl;
  if (m & Qt::AltModifier) r |= kGuiKeyAlt;
  return r;
}

// A list receives its mouse events on its viewport, a child widget. The comparison with viewport()
// keeps out other children, such as a header or a scroll bar.
QAbstractItemView* itemViewOfViewport(QObject* obj) {
  auto* w = qobject_cast<QWidget*>(obj);
  if (!w || !w->parentWidget()) return nullptr;
  auto* view = qobject_cast<QAbstractItemView*>(w->parentWidget());
  return (view && view->viewport() == w) ? view : nullptr;
}

bool isListKind(GuiKind k) { return k == GuiKind::ListIcon || k == GuiKind::ListView || k == GuiKind::Tree; }

// Sees every event of the application: keys (filter, shortcuts), clicks on lists and labels,
// drag and drop, wake-ups of the wait.
class Hub : public QObject {
 public:
  // Returning true ends the event here. Keys and drops may be taken that way; mouse events are
  // only watched and go on to their widget.
  bool eventFilter(QObject* obj, QEvent* e) override {
    switch (e->type()) {
      case QEvent::ShortcutOverride: return shortcutOverride(obj, static_cast<QKeyEvent*>(e));
      case QEvent::KeyPress:
      case QEvent::KeyRelease: return key(obj, static_cast<QKeyEvent*>(e));
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick: pressed(obj, e); [[fallthrough]];
      case QEvent::MouseButtonRelease:
      case QEvent::MouseMove: mouse(obj, static_cast<QMouseEvent*>(e)); return false;
      case QEvent::DragEnter:
      case QEvent::DragMove:
      // Qt's drag enter and drag move events derive from QDropEvent, so one handler serves the
      // three.
      case QEvent::Drop: return drop(obj, static_cast<QDropEvent*>(e));
      default: return false;
    }
  }

 private:
  static WindowRec* windowRecOf(QObject* obj, long long* number) {
    auto* w = qobject_cast<QWidget*>(obj);
    if (!w) return nullptr;
    long long n = windowOfWidget(w);
    if (number) *number = n;
    return n < 0 ? nullptr : guiimpl::window(n);
  }

  bool shortcutOverride(QObject* obj, QKeyEvent* e) {
    // Windows without a number, such as Qt's own dialogs, have no record, and their keys are left
    // alone.
    WindowRec* wr = windowRecOf(obj, nullptr);
    if (!wr) return false;
    int code = keyCodeOf(e->key()) | static_cast<int>(modifiersOf(e->modifiers()));
    if (wr->shortcuts.count(code)) {
      e->accept();  // our shortcut: deliver the key press, which is taken below
      return true;
    }
    return false;
  }

  // A press of a mouse button counts once, at its first receiver (it travels up the parents).
  static void pressed(QObject* obj, QEvent* e) {
    auto* w = qobject_cast<QWidget*>(obj);
    State& s = st();
    // The address alone would not do, since a later event can have the same one. Only the same
    // address at an ancestor of the first receiver is the travelling press; a first receiver
    // deleted meanwhile reads as null.
    if (!w || (e == s.lastPressEvent && s.lastPressReceiver && s.lastPressReceiver != w &&
               w->isAncestorOf(s.lastPressReceiver)))
      return;
    s.lastPressEvent = e;
    s.lastPressReceiver = w;
    ++s.inputs;
    if (!held()) ++s.actions;
  }

  // A box, the progress window or a requester holds the program: a window of it is disabled for
  // it, or a modal one is open.
  static bool held() {
    if (QApplication::activeModalWidget()) return true;
    for (const auto& [number, rec] : st().windows)
      if (rec.window && !rec.window->isEnabled()) return true;
    return false;
  }

  // A key pressed: counted; a key that edits a field's text makes it the field typed into.
  static void typed(QWidget* w, QKeyEvent* e) {
    // Modifier and lock keys return before the counting, so holding Shift to type a capital letter
    // adds one input, not two.
    State& s = st();
    switch (e->key()) {
      case Qt::Key_Shift: case Qt::Key_Control: case Qt::Key_Alt: case Qt::Key_AltGr: case Qt::Key_Meta:
      case Qt::Key_CapsLock: case Qt::Key_NumLock: return;
      default: break;
    }
    ++s.inputs;
    if (!held()) ++s.actions;
    // Backspace, Delete and printable characters without Ctrl or Alt edit a text. Tab, the arrows
    // and Ctrl+C are counted as input but do not make the field the one typed into.
    const bool edits = e->key() == Qt::Key_Backspace || e->key() == Qt::Key_Delete ||
                       (!e->text().isEmpty() && e->text()[0].isPrint() &&
                        !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier)));
    const long long g = gadgetOfWidget(w);
    const GadgetRec* r = gadget(g);
    if (!edits || !r) return;
    if (r->kind == GuiKind::String || r->kind == GuiKind::Date || r->kind == GuiKind::Editor) {
      s.typedField = g;
      // Taken after inputs was raised: right after the key the distance is 0, after a following
      // Tab or click it is 1.
      s.typedAt = s.inputs;
    }
  }

  // The order matters: the event is first checked for a repeat on its way up the parents, then
  // counted, then shown to the key filter, then looked up in the window's shortcuts, and last
  // tried as Escape. The first of the later three that takes it ends its way.
  bool key(QObject* obj, QKeyEvent* e) {
    auto* w = qobject_cast<QWidget*>(obj);
    if (!w) return false;
    State& s = st();
    // Key events travel up the parent chain; only the first receiver counts.
    if (e == s.lastKeyEvent && s.lastKeyReceiver && s.lastKeyReceiver != w && w->isAncestorOf(s.lastKeyReceiver))
      return false;
    s.lastKeyEvent = e;
    s.lastKeyReceiver = w;
    // Counted before the window is looked up, so keys pressed in a window without a number count
    // as input too.
    if (e->type() == QEvent::KeyPress) typed(w, e);
    long long win = windowOfWidget(w);
    if (win < 0) return false;
    bool down = e->type() == QEvent::KeyPress;
    if (s.keyFilter) {
      GuiKey k;
      k.down = down;
      // 0 when the key is not in the table; the filter is called all the same.
      k.vk = keyCodeOf(e->key());
      k.ch = charOf(e->key());
      k.modifiers = modifiersOf(e->modifiers());
      k.window = win;
      k.gadget = guiGetFocus();
      if (k.gadget < 0) k.gadget = gadgetOfWidget(w);  // a window without the focus: the receiver
      // Called through a copy, because the filter may set another filter while it runs.
      GuiKeyFilter filter = s.keyFilter;
      if (filter(k)) return true;
    }
    // Looked up after the filter has run, since the filter may have closed the window.
    WindowRec* wr = guiimpl::window(win);
    if (!wr) return false;
    int code = keyCodeOf(e->key()) | static_cast<int>(modifiersOf(e->modifiers()));
    auto it = wr->shortcuts.find(code);
    if (it == wr->shortcuts.end()) return escape(wr, code, e);
    // The key rides along: a key that moves between values is no command of the user's.
    if (down && !e->isAutoRepeat()) queue(kGuiEventMenu, win, it->second, 0, code);
    // The release and the repeats of a held shortcut are swallowed too, so the focused control
    // sees no part of it.
    return true;
  }

  // Escape in a dialog presses its cancelling button, as a click would.
  static bool escape(WindowRec* wr, int code, QKeyEvent* e) {
    // The code includes the modifiers, so Escape pressed together with Shift is another code and
    // does not press the button.
    if (code != kGuiKeyEscape || wr->escapeButton < 0) return false;
    GadgetRec* g = gadget(wr->escapeButton);
    auto* b = g ? qobject_cast<QAbstractButton*>(g->widget.data()) : nullptr;
    if (!b || !b->isVisible() || !b->isEnabled()) return false;
    // One click for each press: repeats and the release are taken but press nothing.
    if (e->type() == QEvent::KeyPress && !e->isAutoRepeat()) b->click();
    return true;
  }

  void mouse(QObject* obj, QMouseEvent* e) {
    State& s = st();
    auto* w = qobject_cast<QWidget*>(obj);
    if (!w) return;
    QAbstractItemView* view = itemViewOfViewport(obj);
    long long g = -1;
    GadgetRec* rec = nullptr;
    // Lists are recognised by their viewport. Otherwise only links and pictures report clicks
    // here, and only when their own widget received the event, not a part inside it.
    if (view) {
      g = gadgetOfWidget(view);
      rec = gadget(g);
      if (!rec || !isListKind(rec->kind)) return;
    } else {
      g = gadgetOfWidget(w);
      rec = gadget(g);
      if (!rec || rec->widget != w || (rec->kind != GuiKind::Hyperlink && rec->kind != GuiKind::Image)) return;
    }
    switch (e->type()) {
      case QEvent::MouseButtonPress:
        if (e->button() == Qt::LeftButton) {
          s.pressWidget = w;
          s.pressPos = e->position().toPoint();
          s.dragSent = false;
        } else if (e->button() == Qt::RightButton) {
          queueGadget(g, kGuiTypeRightClick);
        }
        break;
      case QEvent::MouseButtonRelease:
        if (e->button() == Qt::LeftButton) {
          // Qt sends press, release, double click, release for a double click, so the queue gets a
          // left click, a left double click and another left click. A handler for single clicks
          // must expect to run as well.
          if (!s.dragSent) queueGadget(g, kGuiTypeLeftClick);
          s.pressWidget = nullptr;
        }
        break;
      case QEvent::MouseButtonDblClick:
        queueGadget(g, e->button() == Qt::RightButton ? kGuiTypeRightDoubleClick : kGuiTypeLeftDoubleClick);
        break;
      case QEvent::MouseMove:
        // Only lists start a drag. The way is measured as horizontal plus vertical distance: 6 to
        // the right and 4 down make 10.
        if (view && s.pressWidget == w && !s.dragSent && (e->buttons() & Qt::LeftButton) &&
            (e->position().toPoint() - s.pressPos).manhattanLength() >= QApplication::startDragDistance()) {
          s.dragSent = true;
          queueGadget(g, kGuiTypeDragStart);
        }
        break;
      default: break;
    }
  }

  // Enter and move have to be accepted as well, or Qt delivers no drop. Only the drop itself is
  // queued, with the drag's number as its data.
  bool drop(QObject* obj, QDropEvent* e) {
    auto* w = qobject_cast<QWidget*>(obj);
    if (!w) return false;
    long long g = gadgetOfWidget(w);
    GadgetRec* rec = gadget(g);
    if (!rec || rec->dropType < 0 || !e->mimeData() || !e->mimeData()->hasFormat(kDragMime)) return false;
    int type = QString::fromLatin1(e->mimeData()->data(kDragMime)).toInt();
    if (type != rec->dropType) return false;
    e->setDropAction(Qt::CopyAction);
    e->accept();
    if (e->type() == QEvent::Drop) queue(kGuiEventGadgetDrop, rec->window, g, 0, type);
    return true;
  }
};

QRect g_simulatedArea;  // tests: the available area of the one screen there is

// The available area (without panels) of the screen a window shows on, the primary screen's for
// none.
QRect areaOf(const QWidget* w) {
  // An empty rectangle means that no area is simulated.
  if (!g_simulatedArea.isEmpty()) return g_simulatedArea;
  QScreen* screen = w ? w->screen() : nullptr;
  if (!screen) screen = QGuiApplication::primaryScreen();
  // Without a screen an assumed area of 1024 by 768 keeps the callers' sums meaningful.
  return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

// Main window class of every numbered window: turns window events into queued events.
class GuiWindow : public QMainWindow {
 public:
  // The timer runs checkFrame every 25 ms, but only while a position waits to be confirmed;
  // placeFrame and showEvent start it.
  GuiWindow(long long number, QWidget* parent, Qt::WindowFlags f) : QMainWindow(parent, f), number_(number) {
    frameTimer_.setInterval(25);
    QObject::connect(&frameTimer_, &QTimer::timeout, this, [this] { checkFrame(); });
  }
  // Set by guiWindowClose alone. While it is false, a close is merely reported and the window
  // stays.
  bool allowClose = false;

  // Puts the window's frame (not its client area) at p, as the position is read back. Before
  // the window manager has framed the window Qt cannot tell the frame from the client area, so
  // the frame is checked again until its size is known and then moved where it belongs.
  void placeFrame(QPoint p) {
    QWindow* handle = windowHandle();
    QMargins m = (handle && isVisible()) ? handle->frameMargins() : QMargins();
    if (m.isNull())
      move(p);  // a hidden window: Qt places the frame there as far as the window manager lets it
    else
      handle->setPosition(p + QPoint(m.left(), m.top()));
    // Remembered until checkFrame has seen the window there. For a hidden window the timer is
    // started later, by showEvent.
    wantFrame_ = p;
    framePending_ = true;
    frameChecks_ = 0;
    if (isVisible()) frameTimer_.start();
  }

  // Moves the window's frame back inside the available area of its screen, as far as its size
  // lets it; a window that grew (`shrink`) also becomes no larger than that area, its content's
  // minimum allowing.
  void keepInside(bool shrink) {
    // A maximised, full-screen or minimised window has its place from the window manager.
    if (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized)) return;
    const QRect area = areaOf(this);
    QRect frame = frameGeometry();
    // While a placement is pending, frameGeometry may still tell the old place, so the wanted
    // corner is used for the sums.
    if (framePending_) frame.moveTopLeft(wantFrame_);
    // What the frame adds around the client area; zero as long as the window has no frame.
    const QSize chrome = frame.size() - size();
    const QSize room = area.size() - chrome;
    // A window whose content needs more than the screen has stays where it is: no place shows it.
    if (minimumSize().width() > room.width() || minimumSize().height() > room.height()) return;
    if (shrink && (width() > room.width() || height() > room.height())) {
      resize(size().boundedTo(room));
      frame.setSize(size() + chrome);
    }
    if (frame.width() > area.width() || frame.height() > area.height()) return;
    QPoint p = frame.topLeft();
    // QRect's right() is the last pixel inside, hence the + 1. In an area from 0 to 1919 a frame
    // 800 wide may start at 1120 at most: 1500 becomes 1120 and -50 becomes 0. The outer max lets
    // the left edge win.
    p.setX(std::max(area.left(), std::min(p.x(), area.right() + 1 - frame.width())));
    p.setY(std::max(area.top(), std::min(p.y(), area.bottom() + 1 - frame.height())));
    if (p != frame.topLeft()) placeFrame(p);
    insideAfterFrame_ = frame.size() == size();  // not framed yet: again once the frame is known
  }

 protected:
  void closeEvent(QCloseEvent* e) override {
    if (allowClose) {
      e->accept();
      return;
    }
    // Qt would hide the window on an accepted close. Ignoring it leaves the decision to the
    // program, which gets the event and calls guiWindowClose when it agrees.
    e->ignore();
    closeRequested(number_);
    queue(kGuiEventCloseWindow, number_, 0);
  }
  void resizeEvent(QResizeEvent* e) override {
    QMainWindow::resizeEvent(e);
    // Grown to what its content needs (a page asking more room): it stays on the screen.
    const QSize old = e->oldSize(), least = minimumSize().expandedTo(minimumSizeHint());
    // Growth up to the content's minimum was forced by the layout; growth beyond it was wanted by
    // somebody. With a least width of 500, going from 400 to 500 counts, going from 500 to 700
    // does not.
    const bool grown = old.isValid() && ((width() > old.width() && width() <= least.width()) ||
                                         (height() > old.height() && height() <= least.height()));
    if (grown && isVisible()) {
      // Once the layout has settled; a size set meanwhile on purpose is kept.
      const QSize grownTo = size();
      QMetaObject::invokeMethod(
          this, [this, grownTo] { keepInside(size() == grownTo); }, Qt::QueuedConnection);
    }
    if (isVisible())
      queue(kGuiEventSizeWindow, number_, 0, 0, 0, true);
    else
      resizedHidden_ = true;
  }
  // A window sized while hidden (built, restored or maximised before it was shown) reports the
  // size it is shown with, so the program can fit its contents once the geometry is real.
  void showEvent(QShowEvent* e) override {
    QMainWindow::showEvent(e);
    // Grown or placed while hidden: shown on the screen.
    if (!(windowFlags() & Qt::FramelessWindowHint)) keepInside(false);
    // placeFrame does not start the timer for a hidden window, so a position set before the show
    // is followed up from here.
    if (framePending_) frameTimer_.start();
    if (!resizedHidden_) return;
    resizedHidden_ = false;
    queue(kGuiEventSizeWindow, number_, 0, 0, 0, true);
  }
  void changeEvent(QEvent* e) override {
    QMainWindow::changeEvent(e);
    if (e->type() == QEvent::WindowStateChange) {
      // The old and the new state are compared, so a window that is already minimised does not
      // report it again. Restored means that neither of the two flags is left.
      auto old = static_cast<QWindowStateChangeEvent*>(e)->oldState();
      Qt::WindowStates now = windowState();
      if ((now & Qt::WindowMinimized) && !(old & Qt::WindowMinimized))
        queue(kGuiEventMinimizeWindow, number_, 0);
      else if ((now & Qt::WindowMaximized) && !(old & Qt::WindowMaximized))
        queue(kGuiEventMaximizeWindow, number_, 0);
      else if (!(now & (Qt::WindowMinimized | Qt::WindowMaximized)) && (old & (Qt::WindowMinimized | Qt::WindowMaximized)))
        queue(kGuiEventRestoreWindow, number_, 0);
    } else if (e->type() == QEvent::ActivationChange) {
      queue(isActiveWindow() ? kGuiEventActivateWindow : kGuiEventDeactivateWindow, number_, 0);
      // A window held by a box (disabled for it) that the user activates (a click into it, the
      // second click of the double click that asked) hands the keyboard to the box, so that Escape
      // and Return answer it.
      if (isActiveWindow() && !isEnabled())
        QTimer::singleShot(0, this, [this] {
          // Asked again because this runs later from the event loop, when the box may have closed
          // or the focus moved on.
          if (!isActiveWindow() || isEnabled()) return;
          if (QWidget* box = windowHolding()) {
            box->raise();
            box->activateWindow();
          }
        });
    }
  }

 private:
  // The program's window open over this one while it is disabled: shown, enabled, the topmost first.
  QWidget* windowHolding() const {
    QWidget* found = nullptr;
    for (const auto& [number, rec] : st().windows) {
      QWidget* w = rec.window.data();
      if (!w || w == this || !w->isVisible() || !w->isEnabled()) continue;
      // The first window found is kept unless a later one stays on top. The map has no fixed
      // order, so among equals the choice is open.
      if (!found || (w->windowFlags() & Qt::WindowStaysOnTopHint)) found = w;
    }
    return found;
  }
  void checkFrame() {
    QWindow* handle = windowHandle();
    // 80 checks of 25 ms. The count starts anew with each placeFrame.
    if (!framePending_ || !handle || ++frameChecks_ > 80) {  // about two seconds: no frame comes
      frameTimer_.stop();
      framePending_ = false;
      return;
    }
    if (!isVisible() || (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized))) return;
    QMargins m = handle->frameMargins();
    if (m.isNull()) return;  // not framed yet
    // Qt's position() is the corner of the client area. With margins of 4 at the left and 30 at
    // the top, a frame wanted at 100,100 has its client area at 104,130.
    QPoint offset(m.left(), m.top());
    if (handle->position() - offset != wantFrame_) {
      handle->setPosition(wantFrame_ + offset);
      return;  // checked again once the move is done
    }
    frameTimer_.stop();
    framePending_ = false;
    if (insideAfterFrame_) {
      insideAfterFrame_ = false;
      keepInside(false);  // the title bar may have pushed the bottom off the screen
    }
  }

  long long number_;
  // A size changed while the window was hidden; showEvent reports it once and clears this.
  bool resizedHidden_ = false;
  QTimer frameTimer_;
  QPoint wantFrame_;
  // True while wantFrame_ still has to be confirmed. keepInside then trusts wantFrame_ more than
  // the reported position.
  bool framePending_ = false;
  int frameChecks_ = 0;
  // keepInside ran while the frame size was unknown, so checkFrame runs it once more when it is
  // known.
  bool insideAfterFrame_ = false;
};

// Client area of a window: as small as its layout allows, but not below the floor the program
// sets (the definition's "minwidth" and "minheight"). An explicit minimum would stop the window
// from growing with its content, and a smaller window squeezes the controls below their needs.
class ClientWidget : public QWidget {
 public:
  using QWidget::QWidget;
  // Applied to width and height separately: a hint of 200 by 150 with a floor of 300 by 100 gives
  // 300 by 150.
  QSize floor;
  QSize minimumSizeHint() const override { return QWidget::minimumSizeHint().expandedTo(floor); }
  QSize sizeHint() const override { return QWidget::sizeHint().expandedTo(floor); }
};

// A record can outlast its widget for a moment. This returns it only while the window lives, so
// callers may use w->window without a test of their own, but must still test client.
WindowRec* liveWindow(long long n) {
  WindowRec* w = guiimpl::window(n);
  return (w && w->window) ? w : nullptr;
}

QAction* menuAction(long long menu, long long item) {
  auto it = st().menus.find(menu);
  if (it == st().menus.end()) return nullptr;
  auto a = it->second.items.find(item);
  return a == it->second.items.end() ? nullptr : a->second.data();
}

// Where new entries go: the innermost open title or submenu, or for a popup with none open its
// root. A window's menu without a title gives null, so entries added before the first guiMenuTitle
// are dropped.
QMenu* buildTarget() {
  auto it = st().menus.find(st().buildMenu);
  if (it == st().menus.end()) return nullptr;
  MenuRec& m = it->second;
  if (!m.building.empty() && m.building.back()) return m.building.back();
  return m.popup ? m.root.data() : nullptr;
}

// A field of a status bar. Its text never sets the window's size: the text is cut to the field's
// width with an ellipsis and shown whole in the tooltip, and the field asks for no width of its own
// (a fixed field keeps its fixed width, the stretching one takes what the bar leaves).
class ElidedLabel : public QLabel {
 public:
  using QLabel::QLabel;
  void setWhole(const QString& text) {
    whole_ = text;
    fit();
  }
  const QString& whole() const { return whole_; }
  QSize minimumSizeHint() const override { return QSize(0, QLabel::minimumSizeHint().height()); }
  QSize sizeHint() const override { return QSize(0, QLabel::sizeHint().height()); }

 protected:
  void resizeEvent(QResizeEvent* e) override {
    QLabel::resizeEvent(e);
    fit();
  }

 private:
  void fit() {
    // A picture has no text to cut, and setting a text would remove it.
    if (whole_.isEmpty() && !pixmap().isNull()) return;  // a picture field
    QString line = whole_;
    // The field shows a single line, so line breaks become blanks.
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    const QString shown = fontMetrics().elidedText(line, Qt::ElideRight, std::max(0, contentsRect().width()));
    // Set only when it changed, because each setText makes the bar work out its layout again.
    if (text() != shown) QLabel::setText(shown);
    // Compared with the unchanged text: a text with line breaks gets its tooltip even when its one
    // line fits.
    setToolTip(shown == whole_ ? QString() : whole_);
  }
  QString whole_;
};

QLabel* statusLabel(long long sb, int field, bool create) {
  auto it = st().statusBars.find(sb);
  if (it == st().statusBars.end() || field < 0 || field >= static_cast<int>(it->second.fields.size())) return nullptr;
  StatusField& f = it->second.fields[static_cast<size_t>(field)];
  if (!f.label && create) return nullptr;
  return f.label;
}

}  // namespace

namespace guiimpl {

QLabel* makeElidedLabel(QWidget* parent) {
  auto* l = new ElidedLabel(parent);
  // Plain text, so characters such as < are shown as they are and not read as markup.
  l->setTextFormat(Qt::PlainText);
  return l;
}

bool isElidedLabel(const QWidget* widget) {
  // ElidedLabel has no Q_OBJECT, so qobject_cast cannot recognise it; dynamic_cast can.
  return dynamic_cast<const ElidedLabel*>(widget) != nullptr;
}

QString elidedLabelWhole(const QLabel* label) {
  const auto* l = dynamic_cast<const ElidedLabel*>(label);
  return l ? l->whole() : QString();
}

void elidedLabelSet(QLabel* label, const QString& text) {
  if (auto* l = dynamic_cast<ElidedLabel*>(label)) l->setWhole(text);
}

}  // namespace guiimpl

// ---------------------------------------------------------------------------------------------
// internal helpers

namespace guiimpl {

// Looking a gadget up can create widgets, because a container built on demand is built here. The
// returned pointer is good until the gadget's record is erased, so it must not be kept across
// calls that may delete the control.
GadgetRec* gadget(long long number) {
  auto it = st().gadgets.find(number);
  if (it == st().gadgets.end() || !it->second.widget) {
    // A control of a container built on first use: its first use builds it.
    if (!buildDeferredOwnerOf(number)) return nullptr;
    // Searched again, because building adds records and a growing unordered_map makes old
    // iterators invalid.
    it = st().gadgets.find(number);
    if (it == st().gadgets.end() || !it->second.widget) return nullptr;
  }
  return &it->second;
}

WindowRec* window(long long number) {
  auto it = st().windows.find(number);
  return it == st().windows.end() ? nullptr : &it->second;
}

// Goes by the property that makeWindow sets on the top-level window. A Qt dialog opened over a
// numbered window has none and gives -1.
long long windowOfWidget(const QWidget* widget) {
  if (!widget) return -1;
  const QWidget* top = widget->window();
  QVariant v = top ? top->property("quvWindow") : QVariant();
  return v.isValid() ? v.toLongLong() : -1;
}

// Climbs from an inner part, such as the edit line of a compound control, to the nearest widget
// that registerGadget marked. It stops at the window, so a dialog is not counted as part of the
// gadget that is its parent.
long long gadgetOfWidget(const QWidget* widget) {
  for (const QWidget* w = widget; w; w = w->parentWidget()) {
    QVariant v = w->property("quvGadget");
    if (v.isValid()) return v.toLongLong();
    if (w->isWindow()) break;
  }
  return -1;
}

// Skips numbers in use and numbers reserved for controls that are not built yet. The counter moves
// past each number it gives out, so a number is not handed out twice.
long long freeGadgetNumber() {
  while (st().gadgets.count(st().nextGadget) || deferredNumber(st().nextGadget)) ++st().nextGadget;
  return st().nextGadget++;
}

void queue(long long kind, long long window, long long object, long long type, long long data, bool coalesce) {
  {
    // Held only in this block; the wake-up for the GUI thread is posted after the lock is
    // released.
    std::lock_guard<std::mutex> lock(g_queueMutex);
    // With coalesce an equal event that still waits makes the new one superfluous. The data is not
    // compared, so the waiting event keeps its older data.
    if (coalesce) {
      for (const GuiEvent& e : g_queue)
        if (e.kind == kind && e.window == window && e.object == object && e.type == type) return;
    }
    GuiEvent e;
    e.kind = kind;
    e.window = window;
    e.object = object;
    e.type = type;
    e.data = data;
    // A blocked wait on the GUI thread does not notice this by itself. From another thread an
    // empty event is therefore posted to the hub, which lets processEvents return and guiWaitEvent
    // look here again.
    g_queue.push_back(e);
  }
  if (g_hub && QThread::currentThread() != g_hub->thread())
    QCoreApplication::postEvent(g_hub, new QEvent(QEvent::User));
}

// The window number comes from the gadget's record. For an unknown gadget nothing is queued.
void queueGadget(long long g, long long type, long long data) {
  GadgetRec* rec = gadget(g);
  if (!rec) return;
  queue(kGuiEventGadget, rec->window, g, type, data);
}

QImage* imageOf(long long id) {
  return drawImageQt(id);
}

const QFont* fontOf(long long id) {
  auto it = st().fonts.find(id);
  return it == st().fonts.end() ? nullptr : &it->second;
}

long long resolveName(const std::string& name) {
  if (!st().nameResolver) return -1;
  return st().nameResolver(name);
}

GuiProc resolveProc(const std::string& name) {
  if (!st().procResolver) return {};
  return st().procResolver(name);
}

void registerGadget(long long number, GuiKind kind, QWidget* widget, long long window, unsigned flags) {
  State& s = st();
  auto old = s.gadgets.find(number);
  if (old != s.gadgets.end()) {
    QPointer<QWidget> w = old->second.widget;
    // The record goes before the old widget is deleted, so the old widget's destroyed handler
    // finds nothing to remove. The number is then free for the new control.
    s.gadgets.erase(old);
    if (w && w != widget) delete w.data();
  }
  GadgetRec rec;
  rec.number = number;
  rec.kind = kind;
  rec.widget = widget;
  rec.window = window;
  rec.flags = flags;
  s.gadgets[number] = rec;
  // gadgetOfWidget finds the gadget through this property, and with it keys, focus changes and
  // clicks.
  widget->setProperty("quvGadget", number);
  wireGadget(number, kind, widget);
  QObject::connect(widget, &QObject::destroyed, [number, widget]() {
    auto it = st().gadgets.find(number);
    // The number may belong to a new control by now. The record is erased only when it points to
    // no widget or still to this one.
    if (it != st().gadgets.end() && (it->second.widget == nullptr || it->second.widget.data() == widget))
      st().gadgets.erase(it);
  });
}

void setClientFloor(QWidget* client, QSize floor) {
  auto* c = dynamic_cast<ClientWidget*>(client);
  // Leaving early for an equal floor spares a needless new layout.
  if (!c || c->floor == floor) return;
  c->floor = floor;
  c->updateGeometry();
}

QMainWindow* makeWindow(long long number, const QString& title, unsigned flags, long long parent) {
  State& s = st();
  // A number names one window, so the older one is closed before its record is replaced.
  if (s.windows.count(number)) guiWindowClose(number);
  QWidget* parentWidget = nullptr;
  if (WindowRec* p = liveWindow(parent)) parentWidget = p->window;
  // A dialog is what the desktop shows as one: no maximise button, kept with its owner.
  Qt::WindowFlags f = (flags & kGuiWindowDialog) ? Qt::Dialog : Qt::Window;
  if (flags & kGuiWindowBorderless) {
    f |= Qt::FramelessWindowHint;
  } else {
    // CustomizeWindowHint switches off Qt's default buttons, so the window shows those its flags
    // ask for.
    f |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (flags & kGuiWindowSystemMenu) f |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (flags & kGuiWindowMinimizeGadget) f |= Qt::WindowMinimizeButtonHint;
    if (flags & kGuiWindowMaximizeGadget) f |= Qt::WindowMaximizeButtonHint;
  }
  auto* w = new GuiWindow(number, parentWidget, f);
  // The widget lives until guiWindowClose deletes it or its parent window is deleted.
  w->setAttribute(Qt::WA_DeleteOnClose, false);
  w->setProperty("quvWindow", number);
  w->setWindowTitle(title);
  auto* client = new ClientWidget(w);
  w->setCentralWidget(client);
  WindowRec rec;
  rec.number = number;
  rec.window = w;
  rec.client = client;
  rec.flags = flags;
  s.windows[number] = rec;
  // Also runs when Qt deletes the window together with its parent. The window's menus and status
  // bars lose their records here, so their numbers do not point to dead widgets.
  QObject::connect(w, &QObject::destroyed, [number, w]() {
    State& s2 = st();
    auto it = s2.windows.find(number);
    if (it != s2.windows.end() && (it->second.window == nullptr || it->second.window.data() == w)) s2.windows.erase(it);
    for (auto m = s2.menus.begin(); m != s2.menus.end();) m = m->second.window == number ? s2.menus.erase(m) : std::next(m);
    for (auto b = s2.statusBars.begin(); b != s2.statusBars.end();)
      b = b->second.window == number ? s2.statusBars.erase(b) : std::next(b);
  });
  return w;
}

}  // namespace guiimpl

// ---------------------------------------------------------------------------------------------
// Application

namespace {
void makeWidgetsApplication(int& argc, char** argv) {
  // The object registers itself as the application instance, through which guiInit finds it later.
  new QApplication(argc, argv);
}
// With the GUI layer in the program, the application object the drawing layer makes when it is
// used first is a widgets application, so that windows can be opened later.
[[maybe_unused]] const bool kWidgetsApplication = (drawSetAppMaker(&makeWidgetsApplication), true);
}  // namespace

std::string guiNoDisplayText(const std::string& program) {
  return program + " braucht eine grafische Oberfläche, es ist aber keine Anzeige erreichbar "
                   "(DISPLAY bzw. WAYLAND_DISPLAY ist nicht gesetzt).";
}

bool guiInit() {
  if (g_hub) return true;
  if (!QApplication::instance()) {
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    // Without a display Qt ends the process while creating the application, so this is checked
    // before. A platform set in QT_QPA_PLATFORM, such as offscreen, needs no display and passes.
    if ((!platform || !*platform) && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) return false;
    // Static because QApplication keeps references to argc and argv for as long as it lives.
    static int argc = 1;
    static char name[] = "QUV";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
  }
  // The application may have been made elsewhere. One without widgets cannot open windows and is
  // refused.
  auto* app = qobject_cast<QApplication*>(QApplication::instance());
  if (!app) return false;
  // The program decides when it ends; a moment without windows must not quit it.
  app->setQuitOnLastWindowClosed(false);
  st().systemFont = QApplication::font();
  // The program speaks German whatever the session's language: Qt's own dialogs (files, fonts,
  // standard buttons) and its date and number display follow.
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  auto* translator = new QTranslator(app);
  if (translator->load(QLocale(QLocale::German, QLocale::Germany), QStringLiteral("qtbase"), QStringLiteral("_"),
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QApplication::installTranslator(translator);
  else
    delete translator;
  g_hub = new Hub;
  // Installed on the application object, so the hub sees an event before the widget it is meant
  // for.
  app->installEventFilter(g_hub);
  QObject::connect(app, &QApplication::focusChanged, [](QWidget* before, QWidget* now) {
    long long a = gadgetOfWidget(before), b = gadgetOfWidget(now);
    State& s = st();
    // A window that loses the activation is not the user leaving the field: a page would check it
    // (and ask) while the user is still in it. When the focus comes back to another control, the
    // field is left after all.
    if (!now && before && QApplication::activeWindow() != before->window()) {
      // Say field 5 has the focus and the user goes to another program: 5 is remembered and
      // nothing is queued. Back in 5, old and new are equal and again nothing is queued. Back in
      // 7, the lost focus of 5 and then the focus of 7 are queued.
      if (a >= 0) s.focusAway = a;
      return;
    }
    if (!before && s.focusAway >= 0) {
      a = std::exchange(s.focusAway, -1);
      // The remembered control may have been deleted while the window was inactive.
      if (a >= 0 && !gadget(a)) a = -1;
    }
    if (a == b) return;
    if (a >= 0) queueGadget(a, kGuiTypeLostFocus);
    if (b >= 0) queueGadget(b, kGuiTypeFocus);
  });
  return true;
}

bool guiReady() { return g_hub != nullptr; }

namespace guiimpl {
void focusPlaced(long long gadget) {
  // The program put the keys elsewhere (the next lane after Tab, a page shown): the field typed in
  // before is no longer where the user is.
  if (st().typedField != gadget) st().typedField = -1;
}
}  // namespace guiimpl

long long guiTypedField() {
  // typedAt was taken from inputs, so the difference cannot be negative. Typing and then pressing
  // Tab gives 1 and still names the field; a second key or click gives 2, and the answer is -1.
  const State& s = st();
  // The field's last key, then at most the one key or click that left it or asked.
  return s.typedField >= 0 && s.inputs - s.typedAt <= 1 ? s.typedField : -1;
}

unsigned long long guiActionSerial() { return st().actions; }

void guiSetNameResolver(GuiNameResolver resolver) { st().nameResolver = std::move(resolver); }
void guiSetProcResolver(GuiProcResolver resolver) { st().procResolver = std::move(resolver); }

// Pairs the names a program writes with the values used here. An event or type added to the layer
// has to be entered here as well to be found by its name.
const std::vector<GuiConstant>& guiEventConstants() {
  static const std::vector<GuiConstant> constants = {
      {"#KX_Event_Gadget", kGuiEventGadget},
      {"#KX_Event_Menu", kGuiEventMenu},
      {"#KX_Event_ActivateWindow", kGuiEventActivateWindow},
      {"#KX_Event_GadgetDrop", kGuiEventGadgetDrop},
      {"#KX_Event_MinimizeWindow", kGuiEventMinimizeWindow},
      {"#KX_Event_MaximizeWindow", kGuiEventMaximizeWindow},
      {"#KX_Event_RestoreWindow", kGuiEventRestoreWindow},
      {"#KX_Event_Timer", kGuiEventTimer},
      {"#KX_Event_DeactivateWindow", kGuiEventDeactivateWindow},
      {"#KX_Event_Repaint", kGuiEventRepaint},
      {"#KX_Event_CloseWindow", kGuiEventCloseWindow},
      {"#KX_Event_SizeWindow", kGuiEventSizeWindow},
      {"#KX_Event_FirstCustomValue", kGuiEventFirstCustomValue},
      {"#KX_EventType_LeftClick", kGuiTypeLeftClick},
      {"#KX_EventType_RightClick", kGuiTypeRightClick},
      {"#KX_EventType_LeftDoubleClick", kGuiTypeLeftDoubleClick},
      {"#KX_EventType_RightDoubleClick", kGuiTypeRightDoubleClick},
      {"#KX_EventType_Resize", kGuiTypeResize},
      {"#KX_EventType_Change", kGuiTypeChange},
      {"#KX_EventType_Focus", kGuiTypeFocus},
      {"#KX_EventType_LostFocus", kGuiTypeLostFocus},
      {"#KX_EventType_DragStart", kGuiTypeDragStart},
      {"#KX_EventType_ColumnClick", kGuiTypeColumnClick},
      {"#KX_EventType_MouseEnter", kGuiTypeMouseEnter},
      {"#KX_EventType_MouseLeave", kGuiTypeMouseLeave},
      {"#KX_EventType_MouseMove", kGuiTypeMouseMove},
      {"#KX_EventType_LeftButtonDown", kGuiTypeLeftButtonDown},
      {"#KX_EventType_LeftButtonUp", kGuiTypeLeftButtonUp},
      {"#KX_EventType_RightButtonDown", kGuiTypeRightButtonDown},
      {"#KX_EventType_RightButtonUp", kGuiTypeRightButtonUp},
      {"#KX_EventType_MiddleButtonDown", kGuiTypeMiddleButtonDown},
      {"#KX_EventType_MiddleButtonUp", kGuiTypeMiddleButtonUp},
      {"#KX_EventType_MouseWheel", kGuiTypeMouseWheel},
      {"#KX_EventType_KeyDown", kGuiTypeKeyDown},
      {"#KX_EventType_KeyUp", kGuiTypeKeyUp},
      {"#KX_EventType_FirstCustomValue", kGuiTypeFirstCustomValue},
  };
  return constants;
}

// ---------------------------------------------------------------------------------------------
// Events

namespace {

bool takeQueued(GuiEvent& out) {
  // The lock ends with this call, so the handlers that deliver runs may queue events of their own
  // without blocking themselves.
  std::lock_guard<std::mutex> lock(g_queueMutex);
  if (g_queue.empty()) return false;
  out = g_queue.front();
  g_queue.pop_front();
  return true;
}

GuiEvent deliver(GuiEvent ev) {
  if (WindowRec* w = liveWindow(ev.window)) {
    // The mouse position is taken at delivery, not when the event arose, and counts from the
    // corner of the client area.
    QPoint p = w->client ? w->client->mapFromGlobal(QCursor::pos()) : QPoint();
    ev.mouseX = p.x();
    ev.mouseY = p.y();
  }
  State& s = st();
  s.current = ev;
  // The handlers are gathered before the first one runs, because a handler may bind or unbind and
  // so change the list. One that is unbound by an earlier handler of the same event still runs.
  std::vector<GuiProc> procs;
  for (const Binding& b : s.bindings) {
    if (b.kind != ev.kind) continue;
    if (b.window >= 0 && b.window != ev.window) continue;
    if (b.object >= 0 && b.object != ev.object) continue;
    if (b.type >= 0 && b.type != ev.type) continue;
    procs.push_back(b.proc);
  }
  for (GuiProc& p : procs) {
    // A handler may wait for events itself, which replaces current. It is set again for the next
    // handler and once more at the end for the caller.
    s.current = ev;
    if (p) p();
  }
  s.current = ev;
  return ev;
}

}  // namespace

namespace {

// Wakes the GUI thread's blocking wait at a deadline. A QTimer alone is not enough: under load the
// glib dispatcher was seen blocking in poll() with no timeout although a wake timer was running.
struct WaitAlarm {
  // Guards the fields below, which the GUI thread sets and the alarm thread reads.
  std::mutex m;
  std::condition_variable cv;
  std::chrono::steady_clock::time_point deadline;
  // True while a deadline counts. The thread clears it when it fires, alarmDisarm when the wait
  // ended earlier.
  bool armed = false;
  bool started = false;
  QAbstractEventDispatcher* dispatcher = nullptr;
};

WaitAlarm& waitAlarm() {
  static WaitAlarm* a = new WaitAlarm;  // never destroyed: its detached thread outlives main()
  return *a;
}

// Sets the deadline for the wait that follows. The thread is started on first use and then serves
// later waits, so a timeout does not cost a new thread.
void alarmArm(int ms) {
  WaitAlarm& a = waitAlarm();
  std::lock_guard<std::mutex> lock(a.m);
  // The dispatcher of the application's thread, since that is the one that blocks.
  a.dispatcher = QAbstractEventDispatcher::instance(QCoreApplication::instance()->thread());
  a.deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  a.armed = true;
  if (!a.started) {
    a.started = true;
    std::thread([&a] {
      std::unique_lock<std::mutex> lock(a.m);
      for (;;) {
        // Without a deadline the thread sleeps until alarmArm notifies it.
        if (!a.armed) {
          a.cv.wait(lock);
          continue;
        }
        // A wake-up alone proves nothing: the alarm may have been disarmed or given a later
        // deadline meanwhile. It fires only when it is still armed and its present deadline has
        // passed.
        if (a.cv.wait_until(lock, a.deadline) == std::cv_status::timeout && a.armed &&
            std::chrono::steady_clock::now() >= a.deadline) {
          a.armed = false;
          // wakeUp may be called from another thread; it makes the blocked processEvents return.
          if (a.dispatcher) a.dispatcher->wakeUp();
        }
      }
    }).detach();
  }
  // Lets the thread drop an old deadline and sleep towards the new one.
  a.cv.notify_one();
}

void alarmDisarm() {
  WaitAlarm& a = waitAlarm();
  std::lock_guard<std::mutex> lock(a.m);
  // The thread needs no notice. It finds armed false when its old deadline comes, and goes back to
  // sleep.
  a.armed = false;
}

}  // namespace

// A timeout of 0 looks once without blocking, a positive one waits at most that many milliseconds,
// a negative one waits until an event comes. When there is none, an event with its default values
// is returned and no handler runs.
GuiEvent guiWaitEvent(int timeoutMs) {
  if (!guiReady()) return {};
  GuiEvent ev;
  // Events already waiting are delivered before Qt is given control.
  if (takeQueued(ev)) return deliver(ev);
  if (timeoutMs == 0) {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    if (takeQueued(ev)) return deliver(ev);
    return {};
  }
  QElapsedTimer clock;
  clock.start();
  for (;;) {
    if (timeoutMs > 0) {
      // processEvents also returns for things that queue nothing, such as a repaint, so the rest
      // is worked out in each round: of 500 ms, after 120 ms, 380 are left.
      qint64 left = timeoutMs - clock.elapsed();
      if (left <= 0) return {};
      alarmArm(static_cast<int>(left));
    }
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    // The wait is over, so an alarm still running would only cause a needless wake-up.
    if (timeoutMs > 0) alarmDisarm();
    if (takeQueued(ev)) return deliver(ev);
  }
}

namespace {

// Swallows user input while the program waits; installed once, active only during a pump.
class InputBlocker : public QObject {
 public:
  bool active = false;
  bool eventFilter(QObject* object, QEvent* event) override {
    if (active) {
      // Only the user's input is swallowed. Close, paint and timer events pass, so a close
      // requested meanwhile still reaches GuiWindow and is counted.
      switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::ContextMenu:
        case QEvent::Drop: return true;
        default: break;
      }
    }
    return QObject::eventFilter(object, event);
  }
};

}  // namespace

namespace {
// A count and not a flag: when a pump is started inside another one, the state holds until the
// outer one has ended too.
int gPumpsWithoutInput = 0;
}  // namespace

bool guiimpl::pumpingWithoutInput() { return gPumpsWithoutInput > 0; }

void guiPumpWithoutInput() {
  if (!guiReady()) return;
  // Made and installed on the first call, after the hub. Qt asks the filter installed last first,
  // so swallowed keys and clicks do not reach the hub or its counters.
  static InputBlocker* blocker = [] {
    auto* b = new InputBlocker;
    qApp->installEventFilter(b);
    return b;
  }();
  blocker->active = true;
  ++gPumpsWithoutInput;
  // Repaints and timers run. What they put in g_queue stays there until the next guiWaitEvent.
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  --gPumpsWithoutInput;
  blocker->active = false;
}

std::uint64_t guiWindowCloseRequests(long long window) {
  // Searched with find, so asking for a window without a close adds no entry.
  const auto it = closeRequests().find(window);
  return it == closeRequests().end() ? 0 : it->second;
}

bool guiWindowCloseQueued(long long window) {
  std::lock_guard<std::mutex> lock(g_queueMutex);
  for (const GuiEvent& e : g_queue)
    if (e.kind == kGuiEventCloseWindow && e.window == window) return true;
  return false;
}

GuiEvent guiCurrentEvent() { return st().current; }

// May be called from another thread, as queue locks and wakes the GUI thread. Equal events are not
// merged here, so each call is delivered.
void guiPostEvent(long long kind, long long window, long long object, long long type, long long data) {
  queue(kind, window, object, type, data, false);
}

std::size_t guiPendingEvents() {
  std::lock_guard<std::mutex> lock(g_queueMutex);
  // Counts the events waiting in this layer, not what Qt still holds for itself.
  return g_queue.size();
}

// The number returned is what guiUnbind wants. Numbers count up from 1 and are not reused.
// Handlers for the same event run in the order they were bound.
long long guiBind(long long kind, long long window, long long object, long long type, GuiProc proc) {
  State& s = st();
  long long id = s.nextBinding++;
  s.bindings.push_back({id, kind, window, object, type, std::move(proc)});
  return id;
}

void guiUnbind(long long bindingId) {
  auto& b = st().bindings;
  b.erase(std::remove_if(b.begin(), b.end(), [&](const Binding& x) { return x.id == bindingId; }), b.end());
}

// ---------------------------------------------------------------------------------------------
// Windows

namespace {

// The program speaks of the height of the client area, Qt of the window with menu and status bar.
// This is the difference: a client area of 400 with bars of 22 and 20 needs a window of 442.
// isVisibleTo also answers for a window that is still hidden.
int extraHeight(QMainWindow* w, QWidget* client) {
  if (!w || !client) return 0;
  int h = 0;
  if (w->menuWidget() && w->menuWidget()->isVisibleTo(w)) h += w->menuWidget()->sizeHint().height();
  if (auto* sb = w->findChild<QStatusBar*>(QString(), Qt::FindDirectChildrenOnly))
    if (sb->isVisibleTo(w)) h += sb->sizeHint().height();
  return h;
}

void centerOn(QWidget* w, const QRect& area) {
  QSize size = w->frameGeometry().size();
  // If the frame's size is reported smaller than the window itself, the window's own size is used.
  if (size.width() < w->width()) size = w->size();
  w->move(area.x() + (area.width() - size.width()) / 2, area.y() + (area.height() - size.height()) / 2);
}

QRect screenArea() {
  return areaOf(nullptr);
}

}  // namespace

bool guiWindowOpen(long long window, int x, int y, int width, int height, const std::string& title,
                   unsigned flags, long long parent) {
  if (!guiReady()) return false;
  // Created hidden, then sized and placed, and shown last, so the user does not see it jump.
  QMainWindow* w = makeWindow(window, qs(title), flags, parent);
  WindowRec* rec = guiimpl::window(window);
  w->resize(std::max(width, 1), std::max(height, 1));
  // A fixed size sets the minimum and the maximum alike. guiWindowResize and guiWindowFit later
  // recognise a fixed window by that.
  if (!(flags & kGuiWindowSizeGadget) && !(flags & kGuiWindowBorderless)) w->setFixedSize(w->size());
  if (flags & kGuiWindowBorderless) w->setFixedSize(w->size());
  WindowRec* p = liveWindow(parent);
  // A living parent comes first. Without one the flag for it has no effect and the next rule
  // decides, where a negative x or y also means the middle of the screen.
  if ((flags & kGuiWindowParentCentered) && p)
    centerOn(w, p->window->frameGeometry());
  else if ((flags & kGuiWindowScreenCentered) || x < 0 || y < 0)
    centerOn(w, screenArea());
  else
    w->move(x, y);
  (void)rec;
  if (!(flags & kGuiWindowInvisible)) {
    if (flags & kGuiWindowMaximize)
      w->showMaximized();
    else
      w->show();
  }
  return true;
}

void guiWindowClose(long long window) {
  WindowRec* rec = guiimpl::window(window);
  if (!rec) return;
  QPointer<QMainWindow> w = rec->window;
  // The record goes first, so whatever runs during hide and delete no longer finds the window by
  // its number.
  st().windows.erase(window);
  if (w) {
    static_cast<GuiWindow*>(w.data())->allowClose = true;
    w->hide();
    // Deletes the controls inside as well; their destroyed handlers take them out of the gadget
    // records.
    delete w.data();
  }
}

bool guiWindowExists(long long window) { return liveWindow(window) != nullptr; }

void guiWindowSetTitle(long long window, const std::string& title) {
  if (WindowRec* w = liveWindow(window)) w->window->setWindowTitle(qs(title));
}

std::string guiWindowTitle(long long window) {
  WindowRec* w = liveWindow(window);
  return w ? ss(w->window->windowTitle()) : std::string();
}

// -1 leaves a value as it is. The position is the frame's corner, the width and height are those
// of the client area.
void guiWindowResize(long long window, int x, int y, int width, int height) {
  WindowRec* w = liveWindow(window);
  if (!w) return;
  QMainWindow* win = w->window;
  if (x != -1 || y != -1)
    static_cast<GuiWindow*>(win)->placeFrame(QPoint(x == -1 ? win->x() : x, y == -1 ? win->y() : y));
  if (width != -1 || height != -1) {
    int extra = extraHeight(win, w->client);
    // The extra height is added only to a height that was given. A kept height is the window's own
    // and has it already.
    QSize size(width == -1 ? win->width() : width, height == -1 ? win->height() : height + extra);
    // resize cannot leave the bounds of a fixed window, so its bounds are moved instead.
    bool fixed = win->minimumSize() == win->maximumSize();
    if (fixed)
      win->setFixedSize(size);
    else
      win->resize(size);
  }
}

int guiWindowX(long long window) {
  WindowRec* w = liveWindow(window);
  return w ? w->window->x() : 0;
}
int guiWindowY(long long window) {
  WindowRec* w = liveWindow(window);
  return w ? w->window->y() : 0;
}
int guiWindowWidth(long long window, bool outer) {
  WindowRec* w = liveWindow(window);
  if (!w) return 0;
  if (outer) return w->window->frameGeometry().width();
  return w->client ? w->window->width() : 0;
}
// The counterpart of guiWindowResize: the inner height is given without menu and status bar, so a
// height read here can be set again unchanged.
int guiWindowHeight(long long window, bool outer) {
  WindowRec* w = liveWindow(window);
  if (!w) return 0;
  if (outer) return w->window->frameGeometry().height();
  return w->window->height() - extraHeight(w->window, w->client);
}

void guiWindowSetMinSize(long long window, int width, int height) {
  WindowRec* w = liveWindow(window);
  if (!w || !w->client) return;
  // Set as a floor on the client area instead of a minimum of the window, so the layout can still
  // demand more. Negative values count as 0.
  setClientFloor(w->client, QSize(std::max(0, width), std::max(0, height)));
}

void guiWindowSetState(long long window, int state) {
  WindowRec* w = liveWindow(window);
  if (!w) return;
  if (state == kGuiWindowMaximized)
    w->window->setWindowState(Qt::WindowMaximized);
  else if (state == kGuiWindowMinimized)
    w->window->setWindowState(Qt::WindowMinimized);
  else
    w->window->setWindowState(Qt::WindowNoState);
}

int guiWindowState(long long window) {
  WindowRec* w = liveWindow(window);
  if (!w) return kGuiWindowNormal;
  Qt::WindowStates s = w->window->windowState();
  // Asked first, because a minimised window can carry the maximised flag at the same time.
  if (s & Qt::WindowMinimized) return kGuiWindowMinimized;
  if (s & Qt::WindowMaximized) return kGuiWindowMaximized;
  return kGuiWindowNormal;
}

void guiWindowHide(long long window, bool hide) {
  if (WindowRec* w = liveWindow(window)) w->window->setVisible(!hide);
}
bool guiWindowHidden(long long window) {
  WindowRec* w = liveWindow(window);
  // A window that does not exist counts as hidden, while guiWindowDisabled reports it as not
  // disabled.
  return !w || !w->window->isVisible();
}
void guiWindowDisable(long long window, bool disable) {
  if (WindowRec* w = liveWindow(window)) w->window->setEnabled(!disable);
}
bool guiWindowDisabled(long long window) {
  WindowRec* w = liveWindow(window);
  return w && !w->window->isEnabled();
}
void guiWindowActivate(long long window) {
  if (WindowRec* w = liveWindow(window)) {
    w->window->raise();
    w->window->activateWindow();
  }
}
void guiWindowSetTopmost(long long window, bool topmost) {
  WindowRec* w = liveWindow(window);
  if (!w) return;
  bool visible = w->window->isVisible();
  w->window->setWindowFlag(Qt::WindowStaysOnTopHint, topmost);
  if (visible) w->window->show();  // changing flags hides a window
}
void guiWindowCenter(long long window, long long onWindow) {
  WindowRec* w = liveWindow(window);
  if (!w) return;
  WindowRec* on = liveWindow(onWindow);
  centerOn(w->window, on ? on->window->frameGeometry() : screenArea());
}
void guiWindowKeepOnScreen(long long window) {
  // The cast holds because makeWindow, which fills the window records, creates a GuiWindow.
  if (WindowRec* w = liveWindow(window)) static_cast<GuiWindow*>(w->window.data())->keepInside(true);
}
void guiWindowSetColor(long long window, int rgb) {
  WindowRec* w = liveWindow(window);
  if (!w || !w->client) return;
  QPalette pal = w->client->palette();
  // A negative colour brings back the application's own one and turns the filling off below.
  pal.setColor(QPalette::Window, rgb < 0 ? QApplication::palette().color(QPalette::Window) : QColor::fromRgb(static_cast<QRgb>(rgb)));
  w->client->setPalette(pal);
  w->client->setAutoFillBackground(rgb >= 0);
}
void guiWindowSuspendDraw(long long window, bool suspend) {
  if (WindowRec* w = liveWindow(window)) w->window->setUpdatesEnabled(!suspend);
}
namespace guiimpl {

QSize fittedSize(long long window) {
  // Fits still outstanding are carried out first, so that the layout measured below is up to date.
  flushFits();
  WindowRec* w = liveWindow(window);
  if (!w || !w->client) return {};
  QLayout* lay = w->client->layout();
  if (lay) {
    // Texts and fonts may have changed since the last layout: every level measures anew.
    for (QLayout* l : w->client->findChildren<QLayout*>()) l->invalidate();
    lay->invalidate();
    lay->activate();
  }
  QSize min = w->client->minimumSizeHint().expandedTo(QSize(1, 1));
  // An ordinary window gets the least its content needs. A dialog gets its preferred size, limited
  // below.
  if (!(w->flags & kGuiWindowDialog)) return min;
  QRect area = screenArea();
  QSize size = w->client->sizeHint().expandedTo(min);
  // At most nine tenths of the area, but no less than the content needs: on a width of 1920 the
  // limit is 1728, unless the minimum is larger.
  size.setWidth(std::min(size.width(), std::max(min.width(), area.width() * 9 / 10)));
  // Wrapped text becomes higher as it gets narrower, so the height is asked for after the width is
  // settled.
  if (lay && lay->hasHeightForWidth()) size.setHeight(std::max(min.height(), lay->totalHeightForWidth(size.width())));
  size.setHeight(std::min(size.height(), std::max(min.height(), area.height() * 9 / 10)));
  return size;
}

}  // namespace guiimpl

void guiWindowFit(long long window) {
  WindowRec* w = liveWindow(window);
  if (!w) return;
  QMainWindow* win = w->window;
  QSize size = fittedSize(window);
  // fittedSize measures the client area alone, so the bars are added for the window.
  size.setHeight(size.height() + extraHeight(win, w->client));
  if (win->minimumSize() == win->maximumSize())
    win->setFixedSize(size);
  else
    win->resize(size);
}

void guiWindowRelayout(long long window) {
  WindowRec* w = liveWindow(window);
  if (!w) return;
  if (w->client && w->client->layout()) w->client->layout()->activate();
  if (w->window->layout()) w->window->layout()->activate();
  // The window only grows to its new minimum; room the user gave it beyond that is kept.
  QSize min = w->window->minimumSizeHint();
  QSize now = w->window->size();
  if (now.width() < min.width() || now.height() < min.height()) w->window->resize(now.expandedTo(min));
}
void guiWindowFadeOut(long long window, int ms) {
  WindowRec* w = liveWindow(window);
  if (!w) return;
  // The loop below runs other events, which may delete the window. The QPointer then reads as null
  // and the end is skipped.
  QPointer<QMainWindow> win = w->window;
  if (ms > 0 && win->isVisible()) {
    QPropertyAnimation anim(win.data(), "windowOpacity");
    anim.setDuration(ms);
    anim.setStartValue(1.0);
    anim.setEndValue(0.0);
    QEventLoop loop;
    QObject::connect(&anim, &QPropertyAnimation::finished, &loop, &QEventLoop::quit);
    // The animation ends on its next frame after the time, up to a frame late; the fade takes
    // the time it was given.
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    anim.start();
    // The call returns when the fade is over. User input is held back meanwhile and comes
    // afterwards.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
  }
  if (win) {
    win->hide();
    // Hidden by now, so this does not show; without it the next show would bring up an invisible
    // window.
    win->setWindowOpacity(1.0);
  }
}
int guiWindowMouseX(long long window) {
  WindowRec* w = liveWindow(window);
  return (w && w->client) ? w->client->mapFromGlobal(QCursor::pos()).x() : 0;
}
int guiWindowMouseY(long long window) {
  WindowRec* w = liveWindow(window);
  return (w && w->client) ? w->client->mapFromGlobal(QCursor::pos()).y() : 0;
}
long long guiActiveWindow() { return windowOfWidget(QApplication::activeWindow()); }

bool guiWindowScreenshot(long long window, const std::string& pngPath, std::string* error) {
  // Outstanding fits and the layout are settled before the picture is taken, so it shows the final
  // arrangement. grab paints the window's content without the frame.
  guiimpl::flushFits();
  WindowRec* w = liveWindow(window);
  if (!w) {
    if (error) *error = "Das Fenster existiert nicht.";
    return false;
  }
  if (w->client && w->client->layout()) w->client->layout()->activate();
  QPixmap pix = w->window->grab();
  if (pix.isNull() || !pix.save(qs(pngPath), "PNG")) {
    if (error) *error = "Das Bildschirmfoto konnte nicht gespeichert werden: " + pngPath;
    return false;
  }
  return true;
}

int guiDesktopWidth() {
  // The right edge as a coordinate, not the width of the area: an area at 100 with a width of 800
  // ends at pixel 899 and gives 900.
  if (!g_simulatedArea.isEmpty()) return g_simulatedArea.right() + 1;
  QScreen* s = QGuiApplication::primaryScreen();
  return s ? s->geometry().width() : 0;
}
int guiDesktopHeight() {
  if (!g_simulatedArea.isEmpty()) return g_simulatedArea.bottom() + 1;
  QScreen* s = QGuiApplication::primaryScreen();
  return s ? s->geometry().height() : 0;
}
bool guiDesktopShows(int x, int y, int width, int height) {
  // The top strip, where the title bar is grabbed, must be visible enough to be reached.
  QRect strip(x, y, std::max(width, 1), std::clamp(height, 1, 30));
  // Of a window 300 by 200 the strip is 300 by 30, and 100 by 20 of it must be seen. A window only
  // 60 wide has to show its whole width.
  int needW = std::min(strip.width(), 100), needH = std::min(strip.height(), 20);
  std::vector<QRect> areas;
  if (!g_simulatedArea.isEmpty())
    areas.push_back(g_simulatedArea);
  else
    for (QScreen* s : QGuiApplication::screens()) areas.push_back(s->availableGeometry());
  for (const QRect& area : areas) {
    QRect seen = area.intersected(strip);
    // One screen has to show enough by itself; pieces on two screens are not added up.
    if (seen.width() >= needW && seen.height() >= needH) return true;
  }
  return false;
}

int guiDesktopWorkHeight() {
  if (!g_simulatedArea.isEmpty()) return g_simulatedArea.height();
  QScreen* s = QGuiApplication::primaryScreen();
  return s ? s->availableGeometry().height() : 0;
}
void guiDesktopSimulate(int x, int y, int width, int height) {
  // A width or height of 0 or less ends the simulation.
  g_simulatedArea = width > 0 && height > 0 ? QRect(x, y, width, height) : QRect();
}
int guiScrollbarWidth() { return guiReady() ? QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent) : 0; }
int guiFrameHeight() { return guiReady() ? QApplication::style()->pixelMetric(QStyle::PM_DefaultFrameWidth) : 0; }

// ---------------------------------------------------------------------------------------------
// Fonts and images

bool guiFontLoad(long long font, const std::string& face, int points, unsigned style) {
  // A refused call leaves a font loaded earlier under this number as it was.
  if (face.empty() || points <= 0) return false;
  // A face this computer lacks (a stored Windows font) becomes the desktop's own font, not
  // whatever the font matcher would pick for the name.
  QString family = qs(face);
  // Asking the font matcher costs some milliseconds a name; the program asks for few names often.
  static std::map<QString, bool> known;
  auto it = known.find(family);
  if (it == known.end()) it = known.emplace(family, QFontDatabase::hasFamily(family)).first;
  // The desktop's font is known only after guiInit. Before that the name is kept and left to Qt.
  if (!it->second && guiReady()) family = st().systemFont.family();
  QFont f(family, points);
  f.setBold(style & kGuiFontBold);
  f.setItalic(style & kGuiFontItalic);
  st().fonts[font] = f;
  return true;
}
bool guiFontExists(long long font) { return fontOf(font) != nullptr; }
void guiFontSetDefault(long long font) {
  if (!guiReady()) return;
  const QFont* f = fontOf(font);
  // An unknown font number brings back the font the program started with.
  QApplication::setFont(f ? *f : st().systemFont);
}

namespace {
// Images live in the drawing layer's registry, so a window's image can go into a document.
long long addImage(const QImage& img) {
  return drawImageFromQt(img);
}
}  // namespace

long long guiImageLoadPng(const unsigned char* data, std::size_t size) {
  if (!data || size == 0) return 0;
  // Decoded by libpng itself: the window's pictures are many small ones read at start, and the
  // general image reader costs more per picture than decoding it.
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  // Reads the header only, which gives the size for the picture; the pixels follow below.
  if (!png_image_begin_read_from_memory(&png, data, size)) return 0;
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
  png.format = PNG_FORMAT_BGRA;  // the byte order of QImage::Format_ARGB32 in memory
#else
  png.format = PNG_FORMAT_ARGB;
#endif
  QImage img(static_cast<int>(png.width), static_cast<int>(png.height), QImage::Format_ARGB32);
  if (img.isNull() ||
      !png_image_finish_read(&png, nullptr, img.bits(), static_cast<png_int_32>(img.bytesPerLine()), nullptr)) {
    // After a successful begin libpng holds memory until the read is finished, so leaving early
    // has to free it.
    png_image_free(&png);
    return 0;
  }
  return addImage(img);
}
long long guiImageLoadFile(const std::string& path) {
  QImage img;
  if (!img.load(qs(path))) return 0;
  return addImage(img);
}
long long guiImageCreate(int width, int height, int rgb) {
  if (width <= 0 || height <= 0) return 0;
  QImage img(width, height, QImage::Format_ARGB32);
  img.fill(QColor::fromRgb(static_cast<QRgb>(rgb)));
  return addImage(img);
}
long long guiImageScaled(long long image, int width, int height) {
  QImage* src = imageOf(image);
  if (!src || width <= 0 || height <= 0) return 0;
  // Stretched to exactly the given size, whatever the proportions. The source stays and the result
  // gets a number of its own.
  return addImage(src->scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}
void guiImageFree(long long image) { drawImageFree(image); }
bool guiImageExists(long long image) { return imageOf(image) != nullptr; }
int guiImageWidth(long long image) {
  QImage* i = imageOf(image);
  return i ? i->width() : 0;
}
int guiImageHeight(long long image) {
  QImage* i = imageOf(image);
  return i ? i->height() : 0;
}
// The colour as 0xRRGGBB without its transparency, so pure red is 16711680. -1 stands for a point
// outside or an unknown picture and cannot be a colour.
int guiImagePixel(long long image, int x, int y) {
  QImage* i = imageOf(image);
  if (!i || !i->valid(x, y)) return -1;
  return static_cast<int>(i->pixel(x, y) & 0xFFFFFF);
}
bool guiImageSavePng(long long image, const std::string& path) {
  QImage* i = imageOf(image);
  return i && i->save(qs(path), "PNG");
}

// ---------------------------------------------------------------------------------------------
// Clipboard, sound, links

void guiClipboardSetText(const std::string& text) {
  if (guiReady()) QApplication::clipboard()->setText(qs(text));
}
std::string guiClipboardText() { return guiReady() ? ss(QApplication::clipboard()->text()) : std::string(); }
void guiBeep() {
  if (guiReady()) QApplication::beep();
}
bool guiOpenFile(const std::string& path) {
  if (!guiReady() || path.empty() || !QFile::exists(qs(path))) return false;
  // fromLocalFile encodes characters with a meaning in addresses, so a "#" in a file name does not
  // cut it off.
  return QDesktopServices::openUrl(QUrl::fromLocalFile(qs(path)));
}
bool guiOpenUrl(const std::string& url) {
  if (!guiReady()) return false;
  QString u = qs(url).trimmed();
  // Web addresses and the mail addresses below are the two forms handed to the desktop. A file:
  // address or a text with blanks inside is refused with false; blanks around it are cut off
  // before.
  static const QRegularExpression web("^https?://[^\\s/$.?#][^\\s]*$", QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression mail("^mailto:[A-Z0-9._%+-]+@[A-Z0-9.-]+\\.[A-Z]{2,}(\\?[^\\s]*)?$",
                                       QRegularExpression::CaseInsensitiveOption);
  if (!web.match(u).hasMatch() && !mail.match(u).hasMatch()) return false;
  return QDesktopServices::openUrl(QUrl(u));
}

bool guiDragPrivate(int privateType) {
  if (!guiReady()) return false;
  // The list on which the press began, as Hub::mouse noted it. When there is none, the focused
  // widget is taken as the source.
  QWidget* source = st().pressWidget ? st().pressWidget.data() : QApplication::focusWidget();
  if (!source) return false;
  auto* drag = new QDrag(source);
  auto* mime = new QMimeData;
  mime->setData(kDragMime, QByteArray::number(privateType));
  drag->setMimeData(mime);
  // Blocks until the drag ends. Hub::drop accepts with CopyAction, so that result means a gadget
  // took it.
  Qt::DropAction result = drag->exec(Qt::CopyAction);
  // The drag consumed the button's release, so the press is forgotten here instead of in
  // Hub::mouse.
  st().pressWidget = nullptr;
  return result == Qt::CopyAction;
}

// Allows drops of the given number on a gadget; a negative number switches them off again, which
// Hub::drop reads as no target.
void guiEnableDrop(long long g, int privateType) {
  GadgetRec* rec = gadget(g);
  if (!rec) return;
  rec->dropType = privateType;
  rec->widget->setAcceptDrops(privateType >= 0);
  if (auto* view = qobject_cast<QAbstractItemView*>(rec->widget.data())) {
    // In a list the drag arrives at the viewport, so it has to accept drops as well.
    view->viewport()->setAcceptDrops(privateType >= 0);
    view->setDragDropMode(privateType >= 0 ? QAbstractItemView::DropOnly : QAbstractItemView::NoDragDrop);
  }
}

// ---------------------------------------------------------------------------------------------
// Menus

bool guiMenuCreate(long long menu, long long window) {
  WindowRec* w = liveWindow(window);
  if (!w) return false;
  State& s = st();
  s.menus.erase(menu);
  MenuRec rec;
  rec.number = menu;
  rec.window = window;
  s.menus[menu] = rec;
  // Titles and entries added from now on go to this menu, until another menu is created.
  s.buildMenu = menu;
  // The menu is still empty here. guiMenuTitle adds later titles straight to the bar because the
  // menu counts as attached.
  guiMenuAttach(menu, window);
  return true;
}

bool guiMenuCreatePopup(long long menu, long long window) {
  WindowRec* w = liveWindow(window);
  if (!w) return false;
  State& s = st();
  auto old = s.menus.find(menu);
  if (old != s.menus.end()) {
    // Deleting the root deletes its entries too. Without this the old popup would stay with the
    // window.
    delete old->second.root.data();
    s.menus.erase(old);
  }
  MenuRec rec;
  rec.number = menu;
  rec.window = window;
  rec.popup = true;
  rec.root = new QMenu(w->window);
  s.menus[menu] = rec;
  s.buildMenu = menu;
  return true;
}

void guiMenuTitle(const std::string& text) {
  auto it = st().menus.find(st().buildMenu);
  if (it == st().menus.end() || it->second.popup) return;
  MenuRec& m = it->second;
  WindowRec* w = liveWindow(m.window);
  if (!w) return;
  auto* title = new QMenu(qs(text), w->window);
  m.titles.push_back(title);
  // A new title ends the previous one together with its open submenus, so entries go straight
  // under the new title.
  m.building.clear();
  m.building.push_back(title);
  if (w->menuBar == m.number) w->window->menuBar()->addMenu(title);
}

void guiMenuItem(long long item, const std::string& text, long long image) {
  QMenu* target = buildTarget();
  if (!target) return;
  QAction* a = target->addAction(qs(text));
  if (QImage* img = imageOf(image)) a->setIcon(QIcon(QPixmap::fromImage(*img)));
  // buildTarget found a target, so the record exists and the index does not create one.
  MenuRec& m = st().menus[st().buildMenu];
  m.items[item] = a;
  long long owner = m.window;
  // The window and item numbers are copied into the handler, which therefore does not depend on
  // the menu record. Shortcuts queue the same kind of event, so one binding serves both.
  QObject::connect(a, &QAction::triggered, [owner, item]() { queue(kGuiEventMenu, owner, item); });
}

void guiMenuBar() {
  if (QMenu* target = buildTarget()) target->addSeparator();
}

void guiMenuOpenSub(const std::string& text, long long image) {
  QMenu* target = buildTarget();
  if (!target) return;
  QMenu* sub = target->addMenu(qs(text));
  if (QImage* img = imageOf(image)) sub->setIcon(QIcon(QPixmap::fromImage(*img)));
  // Entries go into this submenu until guiMenuCloseSub takes it off again.
  st().menus[st().buildMenu].building.push_back(sub);
}

void guiMenuCloseSub() {
  auto it = st().menus.find(st().buildMenu);
  if (it == st().menus.end()) return;
  MenuRec& m = it->second;
  // In a window's menu the first element is the title itself and has to stay. A popup's root is
  // not in the list, so its list may become empty.
  size_t keep = m.popup ? 0 : 1;
  if (m.building.size() > keep) m.building.pop_back();
}

void guiMenuDetach(long long window) {
  WindowRec* w = liveWindow(window);
  if (!w) return;
  QMenuBar* bar = w->window->menuBar();
  // Only takes the titles off the bar. The menus live on with the window and can be attached
  // again.
  for (QAction* a : bar->actions()) bar->removeAction(a);
  w->menuBar = -1;
}

void guiMenuAttach(long long menu, long long window) {
  auto it = st().menus.find(menu);
  WindowRec* w = liveWindow(window);
  if (it == st().menus.end() || it->second.popup || !w) return;
  // The bar shows one menu at a time, so the titles of the previous one come off first.
  guiMenuDetach(window);
  for (auto& t : it->second.titles)
    if (t) w->window->menuBar()->addMenu(t.data());
  w->menuBar = menu;
}

long long guiMenuAttached(long long window) {
  WindowRec* w = liveWindow(window);
  return w ? w->menuBar : -1;
}
bool guiMenuExists(long long menu) { return st().menus.count(menu) > 0; }
bool guiMenuItemExists(long long menu, long long item) { return menuAction(menu, item) != nullptr; }
void guiMenuItemDisable(long long menu, long long item, bool disable) {
  if (QAction* a = menuAction(menu, item)) a->setEnabled(!disable);
}
bool guiMenuItemDisabled(long long menu, long long item) {
  QAction* a = menuAction(menu, item);
  return a && !a->isEnabled();
}
void guiMenuItemSetState(long long menu, long long item, bool checked) {
  if (QAction* a = menuAction(menu, item)) {
    // An entry becomes checkable with its first state, even when that state is unchecked.
    a->setCheckable(true);
    a->setChecked(checked);
  }
}
bool guiMenuItemState(long long menu, long long item) {
  QAction* a = menuAction(menu, item);
  return a && a->isChecked();
}
void guiMenuItemSetText(long long menu, long long item, const std::string& text) {
  if (QAction* a = menuAction(menu, item)) a->setText(qs(text));
}
std::string guiMenuItemText(long long menu, long long item) {
  QAction* a = menuAction(menu, item);
  return a ? ss(a->text()) : std::string();
}
void guiMenuPopup(long long menu, long long window, int x, int y) {
  auto it = st().menus.find(menu);
  if (it == st().menus.end() || !it->second.popup || !it->second.root) return;
  WindowRec* w = liveWindow(window);
  QPoint at = QCursor::pos();
  // The place counts from the client area. With a negative coordinate or without a window the menu
  // opens at the mouse.
  if (w && w->client && x >= 0 && y >= 0) at = w->client->mapToGlobal(QPoint(x, y));
  // Returns at once; the choice arrives later as a menu event.
  it->second.root->popup(at);
}
QAction* guiMenuQAction(long long menu, long long item) { return menuAction(menu, item); }

bool guiMenuTrigger(long long menu, long long item) {
  QAction* a = menuAction(menu, item);
  if (!a || !a->isEnabled()) return false;
  // Takes the same way as a click by the user: the entry's handler queues the menu event, which
  // the next wait delivers.
  a->trigger();
  return true;
}

// ---------------------------------------------------------------------------------------------
// Keyboard

void guiShortcutAdd(long long window, int keyCode, long long item) {
  // The code holds the key and its modifiers, joined as in Hub::key. A shortcut set again replaces
  // the older item.
  if (WindowRec* w = liveWindow(window)) w->shortcuts[keyCode] = item;
}
void guiShortcutRemove(long long window, int keyCode) {
  if (WindowRec* w = liveWindow(window)) w->shortcuts.erase(keyCode);
}
bool guiShortcutExists(long long window, int keyCode) {
  WindowRec* w = liveWindow(window);
  return w && w->shortcuts.count(keyCode);
}
void guiSetKeyFilter(GuiKeyFilter filter) { st().keyFilter = std::move(filter); }

long long guiDefaultButtonFor(long long field, long long container) {
  GadgetRec* area = gadget(container);
  if (!area || !area->widget) return -1;
  GadgetRec* from = field >= 0 ? gadget(field) : nullptr;
  // A field outside the container, or none at all, makes the search start at the container itself.
  QWidget* start = from && from->widget && area->widget->isAncestorOf(from->widget) ? from->widget.data()
                                                                                    : area->widget.data();
  // From the field outwards: the first group holding shown buttons decides. Its default button is
  // pressed; a group with buttons of its own but no default (a sub-form) keeps Return.
  for (QWidget* group = start; group; group = group == area->widget ? nullptr : group->parentWidget()) {
    // Looked for afresh in each group. A default button at an inner level ends the search before
    // an outer one is seen.
    long long found = -1;
    bool others = false;
    for (const auto& [number, rec] : st().gadgets) {
      if (rec.kind != GuiKind::Button || !rec.widget || number == field) continue;
      if (!rec.widget->isVisible() || !group->isAncestorOf(rec.widget)) continue;
      // A button of the group decides for it even while disabled (nothing to act on yet): Return
      // then presses nothing rather than a button of an outer form.
      if (!(rec.flags & kGuiButtonDefault) || !rec.widget->isEnabled())
        others = true;
      else if (found < 0 || number < found)
        found = number;
    }
    if (found >= 0) return found;
    if (others) return -1;
  }
  return -1;
}

// ---------------------------------------------------------------------------------------------
// Status bars

bool guiStatusBarCreate(long long statusBar, long long window) {
  WindowRec* w = liveWindow(window);
  if (!w) return false;
  auto* bar = new QStatusBar(w->window);
  bar->setSizeGripEnabled(false);
  w->window->setStatusBar(bar);  // replaces (and deletes) an older bar
  // setStatusBar has replaced the window's older bar, so its record is dropped, whatever its
  // number was.
  for (auto it = st().statusBars.begin(); it != st().statusBars.end();)
    it = it->second.window == window ? st().statusBars.erase(it) : std::next(it);
  StatusRec rec;
  rec.window = window;
  rec.bar = bar;
  st().statusBars[statusBar] = rec;
  w->statusBar = statusBar;
  return true;
}

// Fields are numbered from 0 in the order they are added. A negative width makes a field that
// stretches, with a share of 1 in the free room.
void guiStatusBarAddField(long long statusBar, int width) {
  auto it = st().statusBars.find(statusBar);
  if (it == st().statusBars.end() || !it->second.bar) return;
  StatusField f;
  f.width = width;
  f.label = makeElidedLabel(it->second.bar);
  if (width >= 0) f.label->setFixedWidth(width);
  it->second.bar->addWidget(f.label, width < 0 ? 1 : 0);
  it->second.fields.push_back(f);
}

void guiStatusBarText(long long statusBar, int field, const std::string& text, bool centered) {
  QLabel* l = statusLabel(statusBar, field, false);
  if (!l) return;
  // A picture has to go first: with an empty text the label would otherwise take itself for a
  // picture field and keep it.
  l->setPixmap(QPixmap());
  l->setAlignment(centered ? Qt::AlignCenter : (Qt::AlignLeft | Qt::AlignVCenter));
  elidedLabelSet(l, qs(text));
}

std::string guiStatusBarGetText(long long statusBar, int field) {
  QLabel* l = statusLabel(statusBar, field, false);
  return l ? ss(elidedLabelWhole(l)) : std::string();
}

void guiStatusBarImage(long long statusBar, int field, long long image) {
  QLabel* l = statusLabel(statusBar, field, false);
  if (!l) return;
  QImage* img = imageOf(image);
  // The text is cleared before the picture is set. Empty text with a picture is how the label
  // knows later, when it is resized, to leave the picture alone.
  elidedLabelSet(l, QString());
  l->setPixmap(img ? QPixmap::fromImage(*img) : QPixmap());
  l->setAlignment(Qt::AlignCenter);
}

void guiStatusBarProgress(long long statusBar, int field, int value, int minimum, int maximum) {
  auto it = st().statusBars.find(statusBar);
  if (it == st().statusBars.end() || field < 0 || field >= static_cast<int>(it->second.fields.size())) return;
  StatusField& f = it->second.fields[static_cast<size_t>(field)];
  if (!f.progress) {
    // Laid over the field's label as its child and made on first use. No layout manages it, so it
    // gets its size here; a label without a width yet gives it 100.
    f.progress = new QProgressBar(f.label);
    f.progress->setTextVisible(false);
    f.progress->setGeometry(0, 2, f.label->width() > 0 ? f.label->width() : 100, 14);
    f.progress->show();
  }
  if (value < 0) {
    // An empty range is how Qt shows work of unknown length; guiStatusBarGetProgress reports it as
    // -1.
    f.progress->setRange(0, 0);
  } else {
    f.progress->setRange(minimum, maximum);
    f.progress->setValue(value);
  }
}

int guiStatusBarGetProgress(long long statusBar, int field) {
  auto it = st().statusBars.find(statusBar);
  if (it == st().statusBars.end() || field < 0 || field >= static_cast<int>(it->second.fields.size())) return 0;
  StatusField& f = it->second.fields[static_cast<size_t>(field)];
  if (!f.progress) return 0;
  return f.progress->maximum() == 0 && f.progress->minimum() == 0 ? -1 : f.progress->value();
}

bool guiStatusBarExists(long long statusBar) {
  auto it = st().statusBars.find(statusBar);
  return it != st().statusBars.end() && it->second.bar;
}

// ---------------------------------------------------------------------------------------------
// Timers

bool guiTimerAdd(long long window, long long timer, int ms) {
  WindowRec* w = liveWindow(window);
  if (!w || ms <= 0) return false;
  // A timer with the same number is replaced, so its interval can be changed by adding it again.
  guiTimerRemove(window, timer);
  auto* t = new QTimer(w->window);
  // Merged in the queue: a program busy for ten intervals finds one tick waiting, not ten. Ticks
  // are therefore no measure of the time that passed.
  QObject::connect(t, &QTimer::timeout, [window, timer]() { queue(kGuiEventTimer, window, timer, 0, 0, true); });
  t->start(ms);
  // The window owns the timer, so closing the window stops it without a call to guiTimerRemove.
  w->timers[timer] = t;
  return true;
}

void guiTimerRemove(long long window, long long timer) {
  WindowRec* w = liveWindow(window);
  if (!w) return;
  auto it = w->timers.find(timer);
  if (it == w->timers.end()) return;
  // Stops the timer for good; a tick already in the queue is still delivered.
  delete it->second.data();
  w->timers.erase(it);
}

}  // namespace rt
