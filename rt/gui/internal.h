// Shared state of the GUI layer's source files (not for use outside rt/gui).
#pragma once

#include <QFont>
#include <QImage>
#include <QPointer>
#include <QSize>
#include <QString>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "rt/gui/focus.h"
#include "rt/gui/gui.h"

class QAction;
class QLabel;
class QMainWindow;
class QMenu;
class QMenuBar;
class QProgressBar;
class QStatusBar;
class QTimer;
class QWidget;

namespace rt::guiimpl {

inline QString qs(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
inline std::string ss(const QString& s) { return s.toStdString(); }

struct GadgetRec {
  long long number = -1;
  GuiKind kind = GuiKind::None;
  QPointer<QWidget> widget;
  long long window = -1;
  unsigned flags = 0;
  long long data = 0;
  long long image = 0;
  int color[4] = {-1, -1, -1, -1};  // indexed by kGuiColorFront/Back/Line
  int dropType = -1;
  int minimum = 0, maximum = 100;   // progress bar range
  bool indeterminate = false;
  unsigned long long textSets = 0;  // times the program set the text
};

struct WindowRec {
  long long number = -1;
  QPointer<QMainWindow> window;
  QPointer<QWidget> client;  // central widget: coordinates of the client area
  std::map<long long, QPointer<QTimer>> timers;
  std::map<int, long long> shortcuts;  // key code with modifier bits -> menu item
  long long menuBar = -1;
  long long statusBar = -1;
  unsigned flags = 0;  // kGuiWindow... it was opened with
  bool closing = false;
  long long escapeButton = -1;  // the button Escape presses (a dialog's cancelling answer), -1 none
};

struct MenuRec {
  long long number = -1;
  long long window = -1;
  bool popup = false;
  std::vector<QPointer<QMenu>> titles;  // menu bar: one menu per title
  QPointer<QMenu> root;                 // popup menu
  std::vector<QPointer<QMenu>> building;  // open submenus while building
  std::map<long long, QPointer<QAction>> items;
};

struct StatusField {
  int width = -1;
  QPointer<QLabel> label;
  QPointer<QProgressBar> progress;
};
struct StatusRec {
  long long window = -1;
  QPointer<QStatusBar> bar;
  std::vector<StatusField> fields;
};

GadgetRec* gadget(long long number);
WindowRec* window(long long number);
// Number of the window a widget belongs to, -1 when none of ours.
long long windowOfWidget(const QWidget* widget);
// Number of the control a widget is or lies in, -1 when none.
long long gadgetOfWidget(const QWidget* widget);
long long freeGadgetNumber();
// True inside guiPumpWithoutInput: a wait within a step lets the window system draw.
bool pumpingWithoutInput();
// The program gave the keyboard focus to the control (not the user's key or click).
void focusPlaced(long long gadget);
// Builds the deferred container that holds control `number`; false when none holds it.
bool buildDeferredOwnerOf(long long number);
// True when control `number` waits in a deferred container.
bool deferredNumber(long long number);

// Records the widget as control `number` (freeing an older control of that number) and wires
// its signals to the event queue.
void registerGadget(long long number, GuiKind kind, QWidget* widget, long long window, unsigned flags);
// Connects the widget's signals to the event queue as control `number`.
void wireGadget(long long number, GuiKind kind, QWidget* widget);
// Creates the widget of a control kind (no geometry, no registration).
QWidget* makeGadgetWidget(GuiKind kind, const QString& text, unsigned flags, QWidget* parent);
// Where child controls of a container-like control go.
QWidget* childArea(long long gadget);

// Queues an event of this thread (coalesce: drop it when the same one is already waiting).
void queue(long long kind, long long window, long long object, long long type = 0, long long data = 0,
           bool coalesce = false);
void queueGadget(long long gadget, long long type, long long data = 0);

QImage* imageOf(long long id);
QImage* canvasImage(long long gadget);
const QFont* fontOf(long long id);
long long resolveName(const std::string& name);
GuiProc resolveProc(const std::string& name);

// The smallest client area the program allows, whatever the layout needs less.
void setClientFloor(QWidget* client, QSize floor);

// The client size a window's content asks for: the layout's minimum (at least the floor); for a
// dialog the preferred size, with wrapped texts as high as their width needs, within the screen.
QSize fittedSize(long long window);
// Sizes text controls whose text changed since; done before the next paint anyway.
void flushFits();

// Text flag (beside the kGuiText flags of gui.h, named "#KX_Text_Elide" in dialogs): one plain line
// cut at the control's width with "…", the whole text in its tooltip while cut (and from
// guiGetText); it never widens its window (a status of any length).
constexpr unsigned kGuiTextElide = 32;
// A one-line text cut at its width with "…", the whole text in its tooltip while cut; it asks for no
// width of its own, so no text of any length widens its window (status-bar fields, text controls
// with kGuiTextElide).
QLabel* makeElidedLabel(QWidget* parent);
// Whether the widget is one; its whole text; sets the whole text.
bool isElidedLabel(const QWidget* widget);
QString elidedLabelWhole(const QLabel* label);
void elidedLabelSet(QLabel* label, const QString& text);

// Called when a window is made; installs its event handling.
QMainWindow* makeWindow(long long number, const QString& title, unsigned flags, long long parent);

}  // namespace rt::guiimpl
