// Runtime GUI layer: numbered windows and controls, XML dialogs, menus, events and requesters (Qt 6).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace rt {

struct XmlDocument;
struct XmlNode;

// ---------------------------------------------------------------------------------------------
// Application

// Creates the one QApplication of the process (first call only) and the event hub. Returns false
// when no display platform could be started. Every other gui function needs it.
bool guiInit();
// What a program says on its error output when guiInit found no display.
std::string guiNoDisplayText(const std::string& program);
bool guiReady();

// ---------------------------------------------------------------------------------------------
// Names: the program's registry resolves UI identifiers ("#BUT_X") to fixed numbers (-1 when the
// name is unknown) and procedure names ("uiContainerControlCall()") to procedures (empty when
// unknown). The XML dialog builder and the "onevent" attribute use them.

using GuiNameResolver = std::function<long long(const std::string& name)>;
using GuiProc = std::function<void()>;
using GuiProcResolver = std::function<GuiProc(const std::string& name)>;
void guiSetNameResolver(GuiNameResolver resolver);
void guiSetProcResolver(GuiProcResolver resolver);

// ---------------------------------------------------------------------------------------------
// Event constants (registered by the program under their names, see guiEventConstants()).

// Event kinds
constexpr long long kGuiEventNone = 0;
constexpr long long kGuiEventGadget = 13100;
constexpr long long kGuiEventMenu = 13101;
constexpr long long kGuiEventActivateWindow = 13104;
constexpr long long kGuiEventGadgetDrop = 13106;
constexpr long long kGuiEventMinimizeWindow = 13107;
constexpr long long kGuiEventMaximizeWindow = 13108;
constexpr long long kGuiEventRestoreWindow = 13109;
constexpr long long kGuiEventTimer = 13110;
constexpr long long kGuiEventDeactivateWindow = 13114;
constexpr long long kGuiEventRepaint = 13115;
constexpr long long kGuiEventCloseWindow = 13116;
constexpr long long kGuiEventSizeWindow = 13118;
constexpr long long kGuiEventFirstCustomValue = 0x10000;

// Event types of control events
constexpr long long kGuiTypeLeftClick = 0;
constexpr long long kGuiTypeRightClick = 1;
constexpr long long kGuiTypeLeftDoubleClick = 2;
constexpr long long kGuiTypeRightDoubleClick = 3;
constexpr long long kGuiTypeResize = 6;  // a canvas changed size and must be redrawn
constexpr long long kGuiTypeChange = 768;
constexpr long long kGuiTypeFocus = 14000;
constexpr long long kGuiTypeLostFocus = 14001;
constexpr long long kGuiTypeDragStart = 14002;
constexpr long long kGuiTypeColumnClick = 14003;  // list header clicked; data = column index
// A field refused what was typed and kept its value; data = 1 a date, 2 a time of day.
constexpr long long kGuiTypeRefused = 14004;
constexpr long long kGuiTypeMouseEnter = 65537;
constexpr long long kGuiTypeMouseLeave = 65538;
constexpr long long kGuiTypeMouseMove = 65539;
constexpr long long kGuiTypeLeftButtonDown = 65540;
constexpr long long kGuiTypeLeftButtonUp = 65541;
constexpr long long kGuiTypeRightButtonDown = 65542;
constexpr long long kGuiTypeRightButtonUp = 65543;
constexpr long long kGuiTypeMiddleButtonDown = 65544;
constexpr long long kGuiTypeMiddleButtonUp = 65545;
constexpr long long kGuiTypeMouseWheel = 65546;
constexpr long long kGuiTypeKeyDown = 65547;
constexpr long long kGuiTypeKeyUp = 65548;
constexpr long long kGuiTypeFirstCustomValue = 0x40000;

struct GuiConstant {
  const char* name;
  long long value;
};
// Every event kind and type above under its runtime name ("#KX_Event_Gadget", ...).
const std::vector<GuiConstant>& guiEventConstants();

// ---------------------------------------------------------------------------------------------
// Events

struct GuiEvent {
  long long kind = kGuiEventNone;  // 0: no event (time-out or nothing pending)
  long long window = -1;           // window the event belongs to
  long long object = 0;            // control, menu item or timer number
  long long type = 0;              // event type
  long long data = 0;              // data word of a posted event, column of a column click ...
  int mouseX = 0;                  // mouse position inside the window's client area when read
  int mouseY = 0;                  // (0 when the window no longer exists)
};

// Waits for the next event, pumping Qt's event loop without busy waiting. timeoutMs < 0 waits
// without limit, 0 only takes what is pending. Procedures bound to the event run before it is
// returned. Returns an event of kind 0 on time-out.
GuiEvent guiWaitEvent(int timeoutMs = -1);
// The event being delivered (inside bound procedures) or returned last.
GuiEvent guiCurrentEvent();
// Handles the pending window events while the program waits for something else: windows
// repaint, but mouse and keyboard input is dropped, so nothing reacts meanwhile.
void guiPumpWithoutInput();
// Queues an event; safe from any thread. The GUI thread's wait wakes up.
void guiPostEvent(long long kind, long long window, long long object, long long type = 0, long long data = 0);
// Number of queued events (tests, diagnostics).
std::size_t guiPendingEvents();

// Binds a procedure; -1 in window, object or type matches any value. Procedures run when a
// matching event is taken from the queue, in binding order. Returns a binding id.
long long guiBind(long long kind, long long window, long long object, long long type, GuiProc proc);
void guiUnbind(long long bindingId);

// ---------------------------------------------------------------------------------------------
// Windows (numbers chosen by the program)

constexpr unsigned kGuiWindowSystemMenu = 1;     // close button
constexpr unsigned kGuiWindowTitleBar = 2;       // title bar without buttons
constexpr unsigned kGuiWindowMinimizeGadget = 4;
constexpr unsigned kGuiWindowMaximizeGadget = 8;
constexpr unsigned kGuiWindowSizeGadget = 16;    // resizable frame
constexpr unsigned kGuiWindowInvisible = 32;     // created hidden
constexpr unsigned kGuiWindowBorderless = 64;
constexpr unsigned kGuiWindowScreenCentered = 128;
constexpr unsigned kGuiWindowParentCentered = 256;
constexpr unsigned kGuiWindowMaximize = 512;
constexpr unsigned kGuiWindowDialog = 1024;      // a dialog of the desktop: no maximise button, size
                                                 // fitted to its content (XML dialogs)

// Opens an empty window whose client area is width x height (controls are then placed with
// absolute positions). parent >= 0 makes the window owned by that window.
bool guiWindowOpen(long long window, int x, int y, int width, int height, const std::string& title,
                   unsigned flags, long long parent = -1);
void guiWindowClose(long long window);
bool guiWindowExists(long long window);
void guiWindowSetTitle(long long window, const std::string& title);
std::string guiWindowTitle(long long window);
// Client-area geometry; -1 keeps a value.
void guiWindowResize(long long window, int x, int y, int width, int height);
int guiWindowX(long long window);
int guiWindowY(long long window);
int guiWindowWidth(long long window, bool outer = false);
int guiWindowHeight(long long window, bool outer = false);
void guiWindowSetMinSize(long long window, int width, int height);
constexpr int kGuiWindowNormal = 0;
constexpr int kGuiWindowMaximized = 1;
constexpr int kGuiWindowMinimized = 2;
void guiWindowSetState(long long window, int state);
int guiWindowState(long long window);
void guiWindowHide(long long window, bool hide);
bool guiWindowHidden(long long window);
void guiWindowDisable(long long window, bool disable);
bool guiWindowDisabled(long long window);
void guiWindowActivate(long long window);
void guiWindowSetTopmost(long long window, bool topmost);
// Centres the window on another window, or on the screen when that does not exist.
void guiWindowCenter(long long window, long long onWindow = -1);
// Moves the window back inside the available area of its screen, no larger than that area as far
// as its content allows. A window does so by itself when it grows to fit its content; when it is
// shown it moves back inside.
void guiWindowKeepOnScreen(long long window);
void guiWindowSetColor(long long window, int rgb);  // -1: default background
// Stops and resumes drawing (while many controls change at once).
void guiWindowSuspendDraw(long long window, bool suspend);
// Lays the content out again; a window smaller than its content grows to it.
void guiWindowRelayout(long long window);
// Gives the window the size its content asks for (after texts or fonts changed): the layout's
// minimum, for a dialog its preferred size with wrapped texts as high as they need.
void guiWindowFit(long long window);
// Fades the window out over ms milliseconds and hides it.
void guiWindowFadeOut(long long window, int ms);
// Mouse position relative to the client area; 0 when the window does not exist.
int guiWindowMouseX(long long window);
int guiWindowMouseY(long long window);
// The window that is active, or -1.
long long guiActiveWindow();
// Grabs the window's current look to a PNG file.
bool guiWindowScreenshot(long long window, const std::string& pngPath, std::string* error = nullptr);

// Screen
int guiDesktopWidth();
int guiDesktopHeight();
int guiDesktopWorkHeight();  // height of the available area without panels
// Whether a window frame there would show enough of its top edge on some screen to be grabbed.
bool guiDesktopShows(int x, int y, int width, int height);
// Tests: one screen whose available area is the rectangle given (width 0: the real screens).
void guiDesktopSimulate(int x, int y, int width, int height);
int guiScrollbarWidth();     // the style's vertical scroll bar width
int guiFrameHeight();        // thickness of a sizable frame (metric used for list widths)

// ---------------------------------------------------------------------------------------------
// Fonts and images

constexpr unsigned kGuiFontBold = 1;
constexpr unsigned kGuiFontItalic = 2;
// Font numbers are chosen by the program. Fails on an empty face or size <= 0.
bool guiFontLoad(long long font, const std::string& face, int points, unsigned style = 0);
bool guiFontExists(long long font);
// Makes the font the default of all controls (-1: the system's font).
void guiFontSetDefault(long long font);

// Images live in a registry; ids > 0. 0 means "no image".
long long guiImageLoadPng(const unsigned char* data, std::size_t size);
long long guiImageLoadFile(const std::string& path);
long long guiImageCreate(int width, int height, int rgb = 0xFFFFFF);
long long guiImageScaled(long long image, int width, int height);  // a new image
void guiImageFree(long long image);
bool guiImageExists(long long image);
int guiImageWidth(long long image);
int guiImageHeight(long long image);
int guiImagePixel(long long image, int x, int y);  // rgb, -1 outside
bool guiImageSavePng(long long image, const std::string& path);

// ---------------------------------------------------------------------------------------------
// Controls ("gadgets"), addressed by numbers that are unique over all windows

enum class GuiKind {
  None, Text, String, Button, ButtonImage, CheckBox, Option, ComboBox, ListIcon, ListView, Tree,
  Editor, Date, Hyperlink, Image, Canvas, ProgressBar, Container, Panel, Splitter, Frame, ScrollArea
};

// Flags per kind (combine with |)
// kGuiTextWrap: lines break at blanks only (a path or other word stays whole); the control is
// as wide as its longest word and as high as its lines need. kGuiTextPlain: the text is shown as
// it stands, never read as markup (texts that may come from outside: a server, a file).
constexpr unsigned kGuiTextRight = 1, kGuiTextCenter = 2, kGuiTextBorder = 4, kGuiTextWrap = 8,
                   kGuiTextPlain = 16;
constexpr unsigned kGuiStringNumeric = 1, kGuiStringReadOnly = 2, kGuiStringUpperCase = 4,
                   kGuiStringPassword = 8;
constexpr unsigned kGuiButtonDefault = 1, kGuiButtonToggle = 2;
constexpr unsigned kGuiCheckBoxRight = 1, kGuiCheckBoxThreeState = 2;
constexpr unsigned kGuiComboBoxImage = 1, kGuiComboBoxEditable = 2;
constexpr unsigned kGuiListIconGridLines = 1, kGuiListIconFullRowSelect = 2,
                   kGuiListIconAlwaysShowSelection = 4, kGuiListIconCheckBoxes = 8,
                   kGuiListIconMultiSelect = 16, kGuiListIconHeaderDragDrop = 32;
constexpr unsigned kGuiListViewClickSelect = 1, kGuiListViewMultiSelect = 2;
constexpr unsigned kGuiTreeNoLines = 1, kGuiTreeNoButtons = 2, kGuiTreeCheckBoxes = 4,
                   kGuiTreeThreeState = 8, kGuiTreeAlwaysShowSelection = 16,
                   kGuiTreeWordWrap = 32;  // long item texts wrap at blanks, shown whole
constexpr unsigned kGuiEditorWordWrap = 1, kGuiEditorReadOnly = 2;
constexpr unsigned kGuiDateCheckBox = 1;
constexpr unsigned kGuiHyperlinkUnderline = 1;
constexpr unsigned kGuiCanvasKeyboard = 1, kGuiCanvasClipMouse = 2, kGuiCanvasBorder = 4;
constexpr unsigned kGuiContainerFlat = 1, kGuiContainerBorder = 2;
constexpr unsigned kGuiSplitterVertical = 1;  // separator vertical: children side by side

// Creates a control at a position of a window's client area (or inside a container, scroll
// area or frame control when parent >= 0). gadget -1 picks a free number. Returns the number,
// or -1 when the window (or parent) does not exist. An existing control of that number is freed.
long long guiGadgetCreate(GuiKind kind, long long gadget, long long window, int x, int y, int width,
                          int height, const std::string& text = "", unsigned flags = 0,
                          long long parent = -1);
void guiGadgetFree(long long gadget);
// A procedure run (from the event loop) after the control changed size, and for a list icon also
// after its rows changed; an empty one removes it.
void guiSetResizeProc(long long gadget, GuiProc proc);
bool guiGadgetExists(long long gadget);
GuiKind guiGadgetKind(long long gadget);
long long guiGadgetWindow(long long gadget);
unsigned guiGadgetFlags(long long gadget);
// Geometry relative to the parent; -1 keeps a value.
void guiGadgetResize(long long gadget, int x, int y, int width, int height);
int guiGadgetX(long long gadget);
int guiGadgetY(long long gadget);
int guiGadgetWidth(long long gadget);
int guiGadgetHeight(long long gadget);
// Position relative to the window's client area.
int guiGadgetWindowX(long long gadget);
int guiGadgetWindowY(long long gadget);

void guiSetText(long long gadget, const std::string& text);
// Formatted text (HTML) in an editor or a text control; an editor then gives its plain text.
void guiSetHtml(long long gadget, const std::string& html);
std::string guiGetText(long long gadget);
// State: check box/option/toggle 0 or 1 (check box three-state: 2 = in between); combo box,
// list and tree: selected index (-1 none); panel: current tab; progress bar: value (-1 shows
// the running, indeterminate display); splitter: separator position; date: date number.
void guiSetState(long long gadget, long long state);
long long guiGetState(long long gadget);
void guiSetData(long long gadget, long long data);  // a value kept with every control
long long guiGetData(long long gadget);
void guiDisable(long long gadget, bool disable);
bool guiDisabled(long long gadget);
void guiHide(long long gadget, bool hide);
bool guiHidden(long long gadget);
void guiSetFocus(long long gadget);
long long guiGetFocus();  // control with the keyboard focus in the active window, -1 none
// Work the program does on its own, at no action of the user (a timer's tick, a watched folder, an
// upload's report). While one lives the program's focus calls do nothing, and the control with the
// keyboard focus keeps its text, caret, selection, state and date: the user may be typing there
// (a list with the focus that was filled anew and has no chosen row may be given one).
class GuiBackground {
 public:
  GuiBackground();
  ~GuiBackground();
  GuiBackground(const GuiBackground&) = delete;
  GuiBackground& operator=(const GuiBackground&) = delete;
};
bool guiInBackground();
// The user's actions so far: presses of keys and mouse buttons (a modifier alone not), except those
// while a box, the progress window or a requester holds the program (a window of it disabled, or a
// modal one open): they answer within the action that opened it. An action lasts until the next
// press counted, whatever event loops run meanwhile.
unsigned long long guiActionSerial();
// How many focus calls background work made (and were not done) since the start (tests).
long long guiBackgroundFocusCalls();
void guiSetTooltip(long long gadget, const std::string& text);
// How often the program has set the control's text (what the user types does not count).
unsigned long long guiTextSetCount(long long gadget);
// The grid holding the control shares its width among its columns in proportion to what their
// controls ask for (a combo box: its widest entry, down to a few characters where there is no room).
// Called again when their contents change.
void guiGridColumnsByContent(long long gadget);

constexpr int kGuiColorFront = 1, kGuiColorBack = 2, kGuiColorLine = 3;
constexpr int guiRgb(int r, int g, int b) { return ((r & 255) << 16) | ((g & 255) << 8) | (b & 255); }
void guiSetColor(long long gadget, int which, int rgb);  // rgb -1: default
int guiGetColor(long long gadget, int which);           // -1: default
void guiSetFont(long long gadget, long long font);      // -1: default font
void guiSetImage(long long gadget, long long image);    // image, button image; 0 removes
long long guiGetImage(long long gadget);
// Attributes: progress bar range, splitter minimum sizes, the most characters of a text field (maximum).
constexpr int kGuiAttrMinimum = 1, kGuiAttrMaximum = 2, kGuiAttrFirstMinimum = 3, kGuiAttrSecondMinimum = 4;
void guiSetAttribute(long long gadget, int attribute, long long value);
long long guiGetAttribute(long long gadget, int attribute);
// Option controls of one group name (per window) exclude each other.
void guiSetOptionGroup(long long gadget, const std::string& group);

// Items of combo box, list icon, list view, tree and panel (tabs). The text of a list icon item
// may hold the texts of several columns separated by "\n". sublevel places tree items.
// position -1 appends. Returns the item index or -1.
constexpr unsigned kGuiItemSelected = 1;
constexpr unsigned kGuiItemChecked = 2;        // list icon
constexpr unsigned kGuiItemInbetween = 4;      // list icon
constexpr unsigned kGuiTreeItemSelected = 1, kGuiTreeItemExpanded = 2, kGuiTreeItemChecked = 4,
                   kGuiTreeItemCollapsed = 8, kGuiTreeItemInbetween = 16;
int guiAddItem(long long gadget, int position, const std::string& text, long long image = 0, int sublevel = 0);
void guiRemoveItem(long long gadget, int item);
void guiClearItems(long long gadget);
int guiCountItems(long long gadget);
void guiSetItemText(long long gadget, int item, const std::string& text, int column = 0);
std::string guiGetItemText(long long gadget, int item, int column = 0);
void guiSetItemData(long long gadget, int item, long long data);
long long guiGetItemData(long long gadget, int item);
void guiSetItemState(long long gadget, int item, unsigned state);
unsigned guiGetItemState(long long gadget, int item);
void guiSetItemImage(long long gadget, int item, long long image);
long long guiGetItemImage(long long gadget, int item);
// column -1 colours every column of the item.
void guiSetItemColor(long long gadget, int item, int which, int rgb, int column = -1);
int guiGetItemColor(long long gadget, int item, int which, int column = 0);
int guiGetItemSublevel(long long gadget, int item);  // tree

// Columns of a list icon
int guiAddColumn(long long gadget, int position, const std::string& title, int width);
void guiRemoveColumn(long long gadget, int column);
int guiCountColumns(long long gadget);
void guiSetColumnTitle(long long gadget, int column, const std::string& title);
std::string guiGetColumnTitle(long long gadget, int column);
void guiSetColumnWidth(long long gadget, int column, int width);
int guiGetColumnWidth(long long gadget, int column);
// Width the column needs to show its whole title and a cell text like the sample ("" none).
int guiColumnMinWidth(long long gadget, int column, const std::string& sample);
// Width the column needs to show the widest text (with check box and picture) of the rows in sight.
int guiColumnContentWidth(long long gadget, int column);
constexpr int kGuiAlignLeft = 0, kGuiAlignRight = 1, kGuiAlignCenter = 2;
void guiSetColumnAlign(long long gadget, int column, int align);
// Width of the list's vertical scroll bar, 0 when none is shown.
int guiListScrollbarWidth(long long gadget);
// The first row the list shows (its vertical scroll position); a list filled anew is put back there.
int guiListScrollGet(long long gadget);
void guiListScrollSet(long long gadget, int position);
// Row and column under a point given in the list's own coordinates; row -1 when no row is there.
void guiListHitTest(long long gadget, int x, int y, int& column, int& row);
// Bulk row operations of a list icon for large lists; rows keep their data, state, image, texts
// and colours. The texts of one column for every row, in row order.
std::vector<std::string> guiListColumnTexts(long long gadget, int column);
// Puts the rows in a new order: new row i is the row that was at order[i]. False (and nothing
// changes) unless order holds every row exactly once.
bool guiListReorder(long long gadget, const std::vector<int>& order);
// Shows only the given rows of a list icon and hides the others (all shown when rows is nullptr).
// Hidden rows stay in the list: counts, data, texts, ticks and selection still cover them.
bool guiListShowRows(long long gadget, const std::vector<int>* rows = nullptr);
// False for a hidden row or a row outside the list.
bool guiListRowShown(long long gadget, int row);

// Text fields: selection in characters; positions beyond the end put the caret there.
void guiEditSetSelection(long long gadget, int start, int end);
void guiEditGetSelection(long long gadget, int& start, int& end);
// A text field holding one value (a time, an amount; a digits-only field is one from the start):
// after the user's way into it (a click, Tab, Shift+Tab, a mnemonic) the first character typed
// replaces the whole text wherever the caret landed; after a key that moves the caret or a second
// click, typing edits at the caret.
void guiEditTypeOver(long long gadget);

// Date controls: date number yyyymmdd (0 = no date) and time of day hhmmss.
bool guiDateSet(long long gadget, long long yyyymmdd);
long long guiDateGet(long long gadget);
// A date or time being typed into the control is taken now, as leaving the field takes it (an
// impossible one is refused and reported); no change event is sent for it. True when one was typed.
bool guiDateTakeTyped(long long gadget);
bool guiTimeSet(long long gadget, long long hhmmss);
long long guiTimeGet(long long gadget);
// Display format: a mask of the fields "%dd", "%mm", "%yyyy", "%yy", "%hh", "%ii", "%ss", where all
// other text is shown as written ("%hh:%ii Uhr"), or, without such fields, a Qt display format
// ("dddd',' dd.MM.yyyy").
void guiDateSetMask(long long gadget, const std::string& mask);

// Canvas: mouse position of its last mouse event, wheel steps, cursor.
int guiCanvasMouseX(long long gadget);
int guiCanvasMouseY(long long gadget);
int guiCanvasWheelDelta(long long gadget);  // notches of the last wheel event (+ away from user)
int guiCanvasKey(long long gadget);         // key code of the last key event
constexpr int kGuiCursorDefault = 0, kGuiCursorHand = 1, kGuiCursorMove = 2, kGuiCursorWait = 3;
void guiSetCursor(long long gadget, int cursor);
// Redraws a canvas from its image (after drawing on it).
void guiCanvasRefresh(long long gadget);
// Fills the canvas image (simple drawing without the vector layer).
void guiCanvasFill(long long gadget, int rgb);

// Drag and drop of private types between controls
void guiEnableDrop(long long gadget, int privateType);
// Starts a drag of a private type; call it while handling a drag-start event. Returns true when
// dropped on a control that accepts the type (which then gets a kGuiEventGadgetDrop event).
bool guiDragPrivate(int privateType);

// Clipboard, system sound, opening files and links
void guiClipboardSetText(const std::string& text);
std::string guiClipboardText();
void guiBeep();
// Opens a local file with its associated program.
bool guiOpenFile(const std::string& path);
// Opens only http://, https:// and mailto: links with a valid address.
bool guiOpenUrl(const std::string& url);

// ---------------------------------------------------------------------------------------------
// Menus (numbers chosen by the program; item numbers send menu events to the owner window)

// Creates a menu bar for the window and attaches it; it becomes the menu being built.
bool guiMenuCreate(long long menu, long long window);
// Creates a popup menu owned by the window; it becomes the menu being built.
bool guiMenuCreatePopup(long long menu, long long window);
void guiMenuTitle(const std::string& text);
void guiMenuItem(long long item, const std::string& text, long long image = 0);
void guiMenuBar();
void guiMenuOpenSub(const std::string& text, long long image = 0);
void guiMenuCloseSub();
// Puts the menu bar on its window, replacing the one shown; detach leaves the window without.
void guiMenuAttach(long long menu, long long window);
void guiMenuDetach(long long window);
long long guiMenuAttached(long long window);  // -1 none
bool guiMenuExists(long long menu);
bool guiMenuItemExists(long long menu, long long item);
void guiMenuItemDisable(long long menu, long long item, bool disable);
bool guiMenuItemDisabled(long long menu, long long item);
void guiMenuItemSetState(long long menu, long long item, bool checked);
bool guiMenuItemState(long long menu, long long item);
void guiMenuItemSetText(long long menu, long long item, const std::string& text);
std::string guiMenuItemText(long long menu, long long item);
// Shows a popup menu at a position of the window's client area (-1, -1: at the mouse).
void guiMenuPopup(long long menu, long long window, int x = -1, int y = -1);
// Chooses an item as the user would (sends its menu event).
bool guiMenuTrigger(long long menu, long long item);

// ---------------------------------------------------------------------------------------------
// Keyboard: shortcuts send menu events; a filter sees every key first.

// Key codes are the common virtual-key codes plus modifier bits.
constexpr int kGuiKeyShift = 0x10000, kGuiKeyControl = 0x20000, kGuiKeyAlt = 0x40000;
constexpr int kGuiKeyBack = 8, kGuiKeyTab = 9, kGuiKeyReturn = 13, kGuiKeyEscape = 27,
              kGuiKeySpace = 32, kGuiKeyPageUp = 33, kGuiKeyPageDown = 34, kGuiKeyEnd = 35,
              kGuiKeyHome = 36, kGuiKeyLeft = 37, kGuiKeyUp = 38, kGuiKeyRight = 39,
              kGuiKeyDown = 40, kGuiKeyInsert = 45, kGuiKeyDelete = 46, kGuiKeyF1 = 112;
void guiShortcutAdd(long long window, int keyCode, long long item);
void guiShortcutRemove(long long window, int keyCode);
bool guiShortcutExists(long long window, int keyCode);
// The default button (kGuiButtonDefault) that Return in the field (-1: none) presses inside the
// control: the nearest group around the field that holds shown, enabled buttons decides; its
// default button (of several the lowest number), or -1 when it has buttons but no default.
long long guiDefaultButtonFor(long long field, long long container);

struct GuiKey {
  bool down = true;            // key pressed (false: released)
  int vk = 0;                  // virtual-key code without modifier bits
  int ch = 0;                  // character without Shift: 8, 9, 32, '0'-'9', 'A'-'Z', 223, 228, 246, 252; else 0
  unsigned modifiers = 0;      // kGuiKeyShift | kGuiKeyControl | kGuiKeyAlt
  long long window = -1;       // window with the focus
  long long gadget = -1;       // control with the focus, -1 none
};
// The filter returns true to swallow the key. An empty filter removes it.
using GuiKeyFilter = std::function<bool(const GuiKey& key)>;
void guiSetKeyFilter(GuiKeyFilter filter);

// ---------------------------------------------------------------------------------------------
// Status bars and timers

bool guiStatusBarCreate(long long statusBar, long long window);
// Adds a field; width -1 takes the remaining room.
void guiStatusBarAddField(long long statusBar, int width);
void guiStatusBarText(long long statusBar, int field, const std::string& text, bool centered = false);
std::string guiStatusBarGetText(long long statusBar, int field);
void guiStatusBarImage(long long statusBar, int field, long long image);
// Turns a field into a progress bar (-1: running display).
void guiStatusBarProgress(long long statusBar, int field, int value, int minimum = 0, int maximum = 100);
int guiStatusBarGetProgress(long long statusBar, int field);
bool guiStatusBarExists(long long statusBar);

// Window timers send kGuiEventTimer with the timer number; one pending event per timer at most.
bool guiTimerAdd(long long window, long long timer, int ms);
void guiTimerRemove(long long window, long long timer);

// ---------------------------------------------------------------------------------------------
// XML dialogs

// Opens the "window" element whose "name" matches (case ignored) below the "dialogs" root.
// Ids are resolved through the name resolver; the window's number comes from its id (or from
// `window` when given >= 0). Returns the window number, or -1 with a German message.
long long guiDialogOpen(const XmlDocument& doc, const std::string& name, long long window = -1,
                        long long parent = -1, std::string* error = nullptr);
long long guiDialogOpenText(const std::string& xml, const std::string& name, long long window = -1,
                            long long parent = -1, std::string* error = nullptr);

// Containers whose content is built when first needed: `deferred` picks container elements (by
// their attributes) whose children guiDialogOpen leaves unbuilt; the container itself is made
// empty. Their content is built by guiDialogBuildDeferred or by the first use of one of its
// controls, and `built` is then called with the container's number.
struct GuiDeferral {
  std::function<bool(const XmlNode* element)> deferred;
  std::function<void(long long container)> built;
};
long long guiDialogOpen(const XmlDocument& doc, const std::string& name, long long window, long long parent,
                        std::string* error, const GuiDeferral& deferral);
// Builds a deferred container's content now; false when the container has none waiting.
bool guiDialogBuildDeferred(long long container);
// True while the container's content waits to be built.
bool guiDialogDeferred(long long container);

// ---------------------------------------------------------------------------------------------
// Requesters (modal; owned by the active window). German button texts.

constexpr int kGuiRequesterOk = 0, kGuiRequesterYesNo = 1, kGuiRequesterYesNoCancel = 2,
              kGuiRequesterOkCancel = 3;
constexpr int kGuiIconNone = 0, kGuiIconInfo = 1, kGuiIconWarning = 2, kGuiIconError = 3,
              kGuiIconQuestion = 4;
constexpr int kGuiAnswerOk = 1, kGuiAnswerYes = 6, kGuiAnswerNo = 7, kGuiAnswerCancel = 2;
int guiMessageRequester(const std::string& title, const std::string& text, int buttons = kGuiRequesterOk,
                        int icon = kGuiIconNone);

// Patterns: "Name|*.a;*.b|Name 2|*.*". Results are full paths, empty when cancelled.
std::string guiOpenFileRequester(const std::string& title, const std::string& startPath,
                                 const std::string& patterns, int patternIndex = 0, bool multiple = false);
// Further files of a multiple choice, one per call; empty at the end.
std::string guiNextSelectedFile();
std::string guiSaveFileRequester(const std::string& title, const std::string& startPath,
                                 const std::string& patterns, int patternIndex = 0);
// The pattern chosen in the last file requester (0-based).
int guiSelectedPattern();
// A folder ending with "/", empty when cancelled.
std::string guiPathRequester(const std::string& title, const std::string& startPath);
struct GuiFontChoice {
  std::string face;
  int points = 0;
  unsigned style = 0;
};
bool guiFontRequester(GuiFontChoice& font);  // in: preset, out: choice; false when cancelled
// Returns the typed text, or `preset` unchanged when cancelled.
std::string guiInputRequester(const std::string& title, const std::string& message,
                              const std::string& preset, bool password = false);

// Test hook: when set, requesters ask it instead of opening a dialog.
enum class GuiRequestKind { Message, OpenFile, SaveFile, Path, Font, Input };
struct GuiRequest {
  GuiRequestKind kind = GuiRequestKind::Message;
  std::string title, text, startPath, patterns;
  int buttons = 0, icon = 0, patternIndex = 0;
  bool multiple = false, password = false;
  GuiFontChoice font;
};
struct GuiReply {
  int answer = kGuiAnswerOk;        // message requester
  std::vector<std::string> files;   // file requesters, path requester (first), empty = cancelled
  int pattern = 0;
  bool ok = true;                   // font and input requesters
  std::string text;                 // input requester
  GuiFontChoice font;
};
using GuiRequesterHook = std::function<GuiReply(const GuiRequest& request)>;
void guiSetRequesterHook(GuiRequesterHook hook);

// ---------------------------------------------------------------------------------------------
// Crash report, shown by a process of its own (a crashed process cannot draw safely).

// The window's native id (0 when it does not exist), for a box another process keeps above it.
unsigned long long guiWindowNativeId(long long window);
// Shows the report of a crash file in the error box "QUV - Laufzeitfehler", kept above the window
// of that native id (0: none), then deletes the file; false when the file cannot be read or no
// box can be shown.
bool guiShowCrashReport(const std::string& crashFile, unsigned long long nativeOwner);
// The program entry of a report process: for arguments kSysCrashReportArg, crash file and the
// owner's id (optional) it shows the report and gives the exit code (0 when shown, else 1); for
// any other arguments -1, and the program runs as usual.
int guiCrashReportProgram(int argc, char** argv);

}  // namespace rt
