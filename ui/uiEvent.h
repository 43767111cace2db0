// Event record of the main loop and its routing to the page on top, the menu handlers and the exit.
#pragma once

#include <cstdint>
#include <source_location>

// One event, made by uiEventWait and freed by uiEventFree at the end of the loop's pass.
struct UI_EVENT {
  std::int64_t wi = 0;  // window (0 main window); -1 when the window no longer exists
  std::int64_t ga = 0;  // control of a control event
  std::int64_t me = 0;  // menu item of a menu event
  std::int64_t ti = 0;  // timer of a timer event
  std::int64_t ev = 0;  // event kind
  std::int64_t ty = 0;  // event type
  std::int64_t mx = 0;  // mouse position inside the window when the record was made
  std::int64_t my = 0;
  std::int64_t da = 0;  // data word of a posted event
};

// A page's event handler, registered as "<module>UiEvents()"; it must not free the record. It is
// called only with events that decode to an action (uiEventAction): focus changes, raw mouse and
// raw key events never reach it.
using UiPageHandler = void (*)(UI_EVENT* event);

// What an event of the main window means to a page, decoded by the kind of the control it came from.
enum class UiAction {
  None,          // nothing to act on (focus, raw mouse and keys, ...): never reaches a page handler
  Click,         // button, image button, check box, option, hyperlink, image, list item: left click
  RightClick,    // a control or list item was clicked with the right button
  DoubleClick,   // a list item (or a control) was double-clicked
  Change,        // text, selection, check mark of an item, state, date or tab changed
  LostFocus,     // a control that asked for it (uiEventWantLostFocus) lost the keyboard focus
  Focus,         // a control that asked for it (uiEventWantFocus) got the keyboard focus
  Opened,        // the page was opened (type 0x40000)
  Returned,      // the page was shown again on the way back (type 0)
  CloseRequest,  // the title bar asks a page that closes itself to close (type 0x40001)
  PanelShown,    // a panel container inside the page was shown (an event the page posted to it)
  ColumnClick,   // a list's column header was clicked (the list sorts itself)
  DragStart,     // a drag begins on a list
  Drop,          // something was dropped on a control
  Redraw,        // a canvas that asked for input (uiEventWantInput) must be drawn again
  Input,         // mouse, wheel or key on a canvas that asked for input; the event type says which
  Menu,          // menu item or page shortcut (uiEventGetMenu)
  Timer,         // a window timer elapsed (uiEventGetGadget is the timer)
  Window,        // the main window was resized, minimised, activated, asked to close, ...
  Custom,        // an event of the program's own kinds (0x10000 and up) or types
};
// A procedure of the global menu handler list.
using UiMenuProc = void (*)();

// Event kinds and types the program uses.
constexpr std::int64_t kUiEventGadget = 13100;
constexpr std::int64_t kUiEventMenu = 13101;
constexpr std::int64_t kUiEventTimer = 13110;
constexpr std::int64_t kUiEventCloseWindow = 13116;
constexpr std::int64_t kUiEventSizeWindow = 13118;
constexpr std::int64_t kUiEventFirstCustom = 0x10000;
constexpr std::int64_t kUiTypeChange = 768;
constexpr std::int64_t kUiTypeFocus = 14000;
constexpr std::int64_t kUiTypeLostFocus = 14001;
constexpr std::int64_t kUiTypePageOpened = 0x40000;
constexpr std::int64_t kUiTypePageCloseRequest = 0x40001;

// Blocks until the next event of any window; never nullptr.
UI_EVENT* uiEventWait();
// A close request of the main window asks to end the program (uiEventExit); 0.
int uiEventCloseWindow(UI_EVENT* event);
// Events of the main window go to the handler of the page on top; 0.
int uiEventDispatch(UI_EVENT* event);
// The page is left: the control with the focus is left with it, and the page hears so now, while
// its controls are still its own (the focus event that follows reaches the page shown next); then
// every held value is written for its record (uiHold.h), and the changed forms of the page ask
// (uiForm.h). False when the user stays on the page (kept the changes).
bool uiEventPageLeft(std::int64_t container);
// The user asks to end the program: what was typed into the page on top is taken as leaving the
// page takes it, every changed form asks (Escape or a failed save keeps the program running), then
// sysExit mode 1.
void uiEventExit();
// Menu events: page switch, global menu handler, "Beenden"; 1 when a page was shown or the exit
// was requested, else 0.
int uiEventMenu(UI_EVENT* event);
// Releases the record; 0.
int uiEventFree(UI_EVENT* event);

std::int64_t uiEventGetGadget(const UI_EVENT* event);
std::int64_t uiEventGetEvent(const UI_EVENT* event);
std::int64_t uiEventGetType(const UI_EVENT* event);
std::int64_t uiEventGetMenu(const UI_EVENT* event);
std::int64_t uiEventGetMouseX(const UI_EVENT* event);
std::int64_t uiEventGetMouseY(const UI_EVENT* event);
std::int64_t uiEventGetData(const UI_EVENT* event);
std::int64_t uiEventGetWindow(const UI_EVENT* event);
// The decoded action of an event of the main window.
UiAction uiEventAction(const UI_EVENT* event);
// A control that wants its "lost focus" delivered to the page as UiAction::LostFocus (fields that
// tidy their text when left, such as the time fields).
void uiEventWantLostFocus(std::int64_t gadget);
// A control that wants its "focus" delivered to the page as UiAction::Focus (fields that bring
// shortcuts of their own while they have the focus).
void uiEventWantFocus(std::int64_t gadget);
// The program gives the keyboard back to the control (a box or the waiting window took it): until the
// user's next key or click, the focus it gets and the loss that came before are no focus change for
// the page that heard the control get the focus (a focus handler that reads would read again and,
// on a silent server, wait again for every focus given back). Called by the box code.
void uiEventFocusGivenBack(std::int64_t gadget);
// A canvas that wants its mouse, wheel and key events (UiAction::Input) and its redraw requests
// (UiAction::Redraw) delivered to the page.
void uiEventWantInput(std::int64_t gadget);

// Appends an entry to the global menu handler list (modules do it in their "UiLoaded" hooks). The
// crash report names where it was added while the handler runs.
void uiEventAddMenuHandler(std::int64_t item, UiMenuProc proc,
                           std::source_location where = std::source_location::current());
// Posts an event to the program's queue (window 0 for the main window).
void uiEventPost(std::int64_t kind, std::int64_t window, std::int64_t object, std::int64_t type = 0,
                 std::int64_t data = 0);
// Modal loops hand over the program's own posted events they take, so that the main loop
// delivers them after the modal window has closed.
struct UiDeferredEvent {
  std::int64_t kind = 0, window = 0, object = 0, type = 0, data = 0;
};
bool uiEventIsDeferrable(std::int64_t kind, std::int64_t window, std::int64_t object, std::int64_t type);
void uiEventDefer(const UiDeferredEvent& event);
// The developer trace switches the wait reads (bit 4 writes every event to standard output).
void uiEventSetTraceFlags(const std::int64_t* flags);
// Empties the menu handler list, the deferred events and the controls' wishes (tests start over).
void uiEventReset();
