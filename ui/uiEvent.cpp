// Event record of the main loop and its routing to the page on top, the menu handlers and the exit.
#include "ui/uiEvent.h"

#include <cstdint>
#include <cstdio>
#include <deque>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/sys.h"
#include "db/db.h"
#include "rt/db.h"
#include "rt/gui/gui.h"
#include "ui/uiContainer.h"
#include "ui/ui.h"
#include "ui/uiForm.h"
#include "ui/uiHold.h"
#include "ui/uiWindow.h"

namespace {

// Shows the boxes background work asked for once the user's command is done.
struct LaterBoxes {
  bool command = false;
  ~LaterBoxes() {
    if (command) uiWindowShowLaterBoxes();
  }
};

// Developer trace switches (bit 4: window events), owned by the developer-console channel.
const std::int64_t* gTraceFlags = nullptr;

struct EventState {
  struct MenuHandler {
    std::int64_t item;
    UiMenuProc proc;
    SysProcPosition where;
  };
  std::vector<MenuHandler> menuHandlers;
  std::deque<UiDeferredEvent> deferred;
  std::set<std::int64_t> wantLostFocus;  // controls whose lost focus reaches the page
  std::set<std::int64_t> wantFocus;      // controls whose focus reaches the page
  std::set<std::int64_t> wantInput;      // canvases whose mouse, wheel and keys reach the page
  // The control of the main window whose focus the page heard last, without its loss since (-1).
  std::int64_t heard = -1;
  // The control the program gives the keyboard back to, and the user's action it belongs to.
  std::int64_t givenBack = -1;
  unsigned long long givenBackAction = 0;
  // The loss of the heard control held back while it was being given back (-1 none).
  std::int64_t heldLoss = -1;
};

EventState& st() {
  static EventState s;
  return s;
}

// "Beenden" in both menu bars.
constexpr std::int64_t kMenuExitClub = 8;
constexpr std::int64_t kMenuExitMeet = 42;

}  // namespace

UI_EVENT* uiEventWait() {
  auto* e = new UI_EVENT{};
  rt::GuiEvent ev;
  if (!st().deferred.empty()) {
    UiDeferredEvent d = st().deferred.front();
    st().deferred.pop_front();
    ev.kind = d.kind;
    ev.window = d.window;
    ev.object = d.object;
    ev.type = d.type;
    ev.data = d.data;
    ev.mouseX = rt::guiWindowMouseX(d.window);
    ev.mouseY = rt::guiWindowMouseY(d.window);
  } else {
    do ev = rt::guiWaitEvent(-1);
    while (ev.kind == rt::kGuiEventNone && rt::guiReady());
  }
  e->ev = ev.kind;
  e->wi = ev.window;
  e->da = ev.data;
  e->ga = ev.object;
  e->ty = ev.type;
  e->me = ev.object;
  e->ti = ev.object;
  if (e->wi >= 0 && rt::guiWindowExists(e->wi)) {
    e->mx = ev.mouseX;
    e->my = ev.mouseY;
  } else {
    e->wi = -1;
  }
  if (gTraceFlags && (*gTraceFlags & 4)) {
    std::printf("\r\nEVENT: ev:%lld wi:%lld ga:%lld ty:%lld me:%lld ti:%lld da:%lld mx:%lld my:%lld",
                static_cast<long long>(e->ev), static_cast<long long>(e->wi), static_cast<long long>(e->ga),
                static_cast<long long>(e->ty), static_cast<long long>(e->me), static_cast<long long>(e->ti),
                static_cast<long long>(e->da), static_cast<long long>(e->mx), static_cast<long long>(e->my));
    std::fflush(stdout);
  }
  return e;
}

int uiEventCloseWindow(UI_EVENT* event) {
  if (event && event->ev == kUiEventCloseWindow && event->wi == 0) uiEventExit();
  return 0;
}

namespace {

bool isPageContainer(std::int64_t gadget) {
  for (const auto& [name, page] : uiContainerTable())
    if (page.container == gadget) return true;
  return false;
}

UiAction gadgetAction(const UI_EVENT& e) {
  const EventState& s = st();
  if (isPageContainer(e.ga)) {
    switch (e.ty) {
      case kUiTypePageOpened:
        return UiAction::Opened;
      case 0:
        return UiAction::Returned;
      case kUiTypePageCloseRequest:
        return UiAction::CloseRequest;
      default:
        return UiAction::None;
    }
  }
  const rt::GuiKind kind = rt::guiGadgetKind(e.ga);
  switch (e.ty) {
    case rt::kGuiTypeFocus:
      return s.wantFocus.count(e.ga) ? UiAction::Focus : UiAction::None;
    case rt::kGuiTypeLostFocus:
      return s.wantLostFocus.count(e.ga) ? UiAction::LostFocus : UiAction::None;
    case rt::kGuiTypeLeftClick:
      return kind == rt::GuiKind::Container ? UiAction::PanelShown : UiAction::Click;
    case rt::kGuiTypeRightClick:
      return UiAction::RightClick;
    case rt::kGuiTypeLeftDoubleClick:
    case rt::kGuiTypeRightDoubleClick:
      return UiAction::DoubleClick;
    case rt::kGuiTypeChange:
      return UiAction::Change;
    case rt::kGuiTypeColumnClick:
      return UiAction::ColumnClick;
    case rt::kGuiTypeDragStart:
      return UiAction::DragStart;
    case rt::kGuiTypeResize:
      return s.wantInput.count(e.ga) ? UiAction::Redraw : UiAction::None;
    default:
      break;
  }
  if (e.ty >= rt::kGuiTypeMouseEnter && e.ty <= rt::kGuiTypeKeyUp)
    return s.wantInput.count(e.ga) ? UiAction::Input : UiAction::None;
  if (e.ty >= rt::kGuiTypeFirstCustomValue) return UiAction::Custom;
  return UiAction::None;
}

}  // namespace

UiAction uiEventAction(const UI_EVENT* event) {
  if (!event) return UiAction::None;
  switch (event->ev) {
    case kUiEventGadget:
      return gadgetAction(*event);
    case kUiEventMenu:
      return UiAction::Menu;
    case kUiEventTimer:
      return UiAction::Timer;
    case rt::kGuiEventGadgetDrop:
      return UiAction::Drop;
    case rt::kGuiEventNone:
      return UiAction::None;
    default:
      return event->ev >= kUiEventFirstCustom ? UiAction::Custom : UiAction::Window;
  }
}

void uiEventWantLostFocus(std::int64_t gadget) {
  st().wantLostFocus.insert(gadget);
}

void uiEventWantFocus(std::int64_t gadget) {
  st().wantFocus.insert(gadget);
}

void uiEventWantInput(std::int64_t gadget) {
  st().wantInput.insert(gadget);
}

void uiEventFocusGivenBack(std::int64_t gadget) {
  st().givenBack = gadget;
  st().givenBackAction = rt::guiActionSerial();
}

namespace {

// Failed statements on the competition database so far.
std::uint64_t competitionFailures() {
  rt::DbConnection* db = dbConnection(dbDatabaseWk().iHandle);
  return db ? rt::dbFailureCount(*db) : 0;
}

// Whether the focus event is the program's round trip of the focus the page heard last (taken by a
// box or the waiting window, given back to the same control in the same action of the user); such
// events do not reach the page. A loss held back is said after all when another control gets the
// focus.
bool programsFocus(const UI_EVENT& e) {
  if (e.ev != kUiEventGadget || (e.ty != rt::kGuiTypeFocus && e.ty != rt::kGuiTypeLostFocus)) return false;
  EventState& s = st();
  if (s.givenBack >= 0 && s.givenBackAction != rt::guiActionSerial()) s.givenBack = -1;
  if (e.ty == rt::kGuiTypeLostFocus) {
    // Given back by the program, or by the window system when the window is active again.
    if (e.ga == s.heard && e.ga == s.givenBack) {
      s.heldLoss = e.ga;
      return true;
    }
    if (e.ga == s.heard) s.heard = -1;
    return false;
  }
  if (e.ga == s.givenBack && (e.ga == s.heard || e.ga == s.heldLoss)) {
    s.givenBack = s.heldLoss = -1;
    s.heard = e.ga;
    return true;
  }
  const std::int64_t held = std::exchange(s.heldLoss, -1);
  if (held >= 0 && held != e.ga) {
    // The program did not give it back after all (the page put the focus elsewhere): the field was left.
    s.heard = -1;
    UI_EVENT loss{};
    loss.ev = kUiEventGadget;
    loss.ga = held;
    loss.ty = kUiTypeLostFocus;
    uiEventDispatch(&loss);
  }
  s.heard = e.ga;
  return false;
}

}  // namespace

int uiEventDispatch(UI_EVENT* event) {
  if (!event || event->wi != 0) return 0;
  if (programsFocus(*event)) return 0;
  // A date or time-of-day field refused what was typed and kept its value: the user hears why.
  if (event->ev == kUiEventGadget && event->ty == rt::kGuiTypeRefused) {
    uiMessageShow(event->da == 2 ? "Die eingegebene Uhrzeit ist ungültig. Der bisherige Wert bleibt erhalten."
                                 : "Das eingegebene Datum ist ungültig. Der bisherige Wert bleibt erhalten.",
                  "", kUiMsgError, 0, 1, "OK");
    return 0;
  }
  if (uiEventAction(event) == UiAction::None) return 0;
  // A button pressed is the user's command: what background work had to say is shown after it.
  const LaterBoxes later{event->ev == kUiEventGadget && uiEventAction(event) == UiAction::Click &&
                         (rt::guiGadgetKind(event->ga) == rt::GuiKind::Button ||
                          rt::guiGadgetKind(event->ga) == rt::GuiKind::ButtonImage)};
  // What was typed is settled for its record before the page acts on the event.
  if (event->ev == kUiEventGadget) uiHoldRoute(event->ga, event->ty);
  // A menu item or a page's shortcut (Enter in a field) is the user's next step: a write cancelled
  // in the step before does not swallow it.
  if (event->ev == kUiEventMenu) uiHoldKeepNone();
  // Changes of a form saved by its button are settled before the page shows another record.
  if (event->ev == kUiEventGadget && uiFormRoute(event->ga, event->ty)) return 0;
  std::int64_t top = uiContainerStack(3);
  // An opening that fails to read is made again once the database can be read (uiContainer.h).
  const bool opening = uiEventAction(event) == UiAction::Opened;
  const std::uint64_t failedBefore = opening ? competitionFailures() : 0;
  for (const auto& [name, page] : uiContainerTable()) {
    if (page.container == top && page.handler) {
      SysProcEntry entry(page.handler);
      page.handler(event);
      break;
    }
  }
  if (opening) uiContainerOpeningRead(top, competitionFailures() != failedBefore);
  return 0;
}

namespace {

// What the user typed into the focused control of the page and did not leave yet is taken as
// leaving it takes it; then every held value is written for its record. False when the user
// cancelled a write on the way (uiHoldKept): the step that asked does not go on.
bool takeTyped(std::int64_t container) {
  uiHoldKeepNone();
  const std::int64_t focused = rt::guiGetFocus();
  // A date typed and not yet left (the page left by a menu or a key) belongs to this page: it is
  // taken and routed as the user's change before its record is settled.
  if (focused >= 0 && rt::guiGadgetKind(focused) == rt::GuiKind::Date && rt::guiDateTakeTyped(focused)) {
    UI_EVENT e{};
    e.ev = kUiEventGadget;
    e.ga = focused;
    e.ty = kUiTypeChange;
    uiEventDispatch(&e);
  }
  if (focused >= 0 && st().wantLostFocus.count(focused)) {
    for (const auto& [name, page] : uiContainerTable()) {
      if (page.container != container || !page.handler) continue;
      UI_EVENT e{};
      e.ev = kUiEventGadget;
      e.ga = focused;
      e.ty = kUiTypeLostFocus;
      // The page heard the field left: the focus it gets back later is news to it.
      if (st().heard == focused) st().heard = -1;
      SysProcEntry entry(page.handler);
      page.handler(&e);
      break;
    }
  }
  if (uiHoldKeptNow()) return false;
  uiHoldCommit(-1);
  return !uiHoldKeptNow();
}

}  // namespace

bool uiEventPageLeft(std::int64_t container) {
  // A value whose write the user cancelled keeps the page, as a form kept open does.
  if (!takeTyped(container) || !uiFormLeave(container)) return false;
  // A form saved on the way may have held its value for writing (a schedule's element).
  uiHoldCommit(-1);
  return !uiHoldKeptNow();
}

void uiEventExit() {
  // What the user typed is settled before the program is asked to end: a form kept open keeps it,
  // and so does a value whose write the user cancelled.
  if (!takeTyped(uiContainerStack(3)) || !uiFormQuit()) return;
  uiHoldCommit(-1);
  if (uiHoldKeptNow()) return;
  // What background work had to say is read before the program ends.
  uiWindowShowLaterBoxes();
  sysExit(1);
}

int uiEventMenu(UI_EVENT* event) {
  if (!event || event->ev != kUiEventMenu) return 0;
  // A menu item or a page's shortcut is the user's command: what background work had to say is
  // shown after it. A key that moves between values (Tab between two lane times) is none.
  const LaterBoxes later{!uiWindowMovesBetweenValues(event->da)};
  if (uiContainerMenuOpen(event->me)) return 1;
  for (const auto& handler : st().menuHandlers) {
    if (handler.item == event->me) {
      if (handler.proc) {
        SysProcEntry entry(handler.where);
        handler.proc();
      }
      break;
    }
  }
  if (event->me == kMenuExitClub || event->me == kMenuExitMeet) {
    uiEventExit();
    return 1;
  }
  return 0;
}

int uiEventFree(UI_EVENT* event) {
  delete event;
  return 0;
}

std::int64_t uiEventGetGadget(const UI_EVENT* event) {
  return event ? event->ga : 0;
}
std::int64_t uiEventGetEvent(const UI_EVENT* event) {
  return event ? event->ev : 0;
}
std::int64_t uiEventGetType(const UI_EVENT* event) {
  return event ? event->ty : 0;
}
std::int64_t uiEventGetMenu(const UI_EVENT* event) {
  return event ? event->me : 0;
}
std::int64_t uiEventGetMouseX(const UI_EVENT* event) {
  return event ? event->mx : 0;
}
std::int64_t uiEventGetMouseY(const UI_EVENT* event) {
  return event ? event->my : 0;
}
std::int64_t uiEventGetData(const UI_EVENT* event) {
  return event ? event->da : 0;
}
std::int64_t uiEventGetWindow(const UI_EVENT* event) {
  return event ? event->wi : -1;
}

void uiEventAddMenuHandler(std::int64_t item, UiMenuProc proc, std::source_location where) {
  st().menuHandlers.push_back({item, proc, {where.file_name(), static_cast<int>(where.line())}});
}

void uiEventPost(std::int64_t kind, std::int64_t window, std::int64_t object, std::int64_t type,
                 std::int64_t data) {
  rt::guiPostEvent(kind, window, object, type, data);
}

bool uiEventIsDeferrable(std::int64_t kind, std::int64_t window, std::int64_t object, std::int64_t type) {
  // Custom events of worker tasks and the protocol panel, and the page events the program posts
  // to its main window (opened, returned, close request, title-button redraw).
  if (kind >= kUiEventFirstCustom) return true;
  if (kind == kUiEventGadget && window == 0) {
    if (type >= kUiTypePageOpened) return true;
    if (type == rt::kGuiTypeResize && object == 313) return true;
    for (const auto& [name, page] : uiContainerTable())
      if (page.container == object && type == 0) return true;
  }
  return false;
}

void uiEventSetTraceFlags(const std::int64_t* flags) {
  gTraceFlags = flags;
}

void uiEventDefer(const UiDeferredEvent& event) {
  st().deferred.push_back(event);
}

void uiEventReset() {
  uiHoldReset();
  uiFormReset();
  st().menuHandlers.clear();
  st().deferred.clear();
  st().wantLostFocus.clear();
  st().wantFocus.clear();
  st().wantInput.clear();
  st().heard = st().givenBack = st().heldLoss = -1;
}
