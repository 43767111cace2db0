// Windows of the program: the main window with menus, status bar and title, the splash window,
// the message box and the progress window.
#include "ui/uiWindow.h"
#include "ui/uiClass.h"

#include <algorithm>
#include <deque>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <string_view>
#include <vector>

#include "app/prefs.h"
#include "app/res.h"
#include "app/sys.h"
#include "db/db.h"
#include "rt/db.h"
#include "rt/gui/focus.h"
#include "rt/gui/gui.h"
#include "rt/xml.h"
#include "ui/dlg.h"
#include "ui/ui.h"
#include "ui/uiContainer.h"
#include "ui/uiEvent.h"
#include "ui/uiList.h"
#include "ui/uiTypeAhead.h"

namespace {

// Controls of the framework block.
constexpr long long kTitleText = 314;
constexpr long long kTitleHelp = 315;
constexpr long long kSplashImage = 316;
constexpr long long kSplashVersion = 317;
constexpr long long kSplashText = 318;
constexpr long long kProgressImage = 319;
constexpr long long kProgressTitle = 320;
constexpr long long kProgressBar = 321;
constexpr long long kProgressDetail = 322;
constexpr long long kProgressCancel = 323;
constexpr long long kBoxImage = 324;
constexpr long long kBoxHeading = 325;
constexpr long long kBoxList = 326;
constexpr long long kBoxButton1 = 327;

// Menu item the message box's Return key sends in its own window.
constexpr long long kBoxReturnItem = 69;
// Menu item of the box's Escape key when Escape answers none of its buttons.
constexpr long long kBoxEscapeItem = 71;

// Fonts of the start-up (0 title, 2 bold text, 3 big text) and the font of the settings.
constexpr long long kUiFont = 1;

constexpr int kBlue = rt::guiRgb(0, 127, 255);

struct Box {
  std::int64_t kind = 0;
  std::string heading;
  std::vector<std::string> lines;
  std::int64_t values[3] = {-1, -1, -1};
  std::string labels[3];
  int preferred = 0;  // the button that is the default when shown (a deleting question's keeping one)
  std::int64_t escape = -1;  // what Escape answers instead of the cancelling button (-1: that button)
};

struct WindowState {
  std::set<std::string> loadedPages;  // pages (module in upper case) whose "UiLoaded" ran
  const rt::XmlNode* loadingPage = nullptr;  // page element being loaded after the start
  std::int64_t focusCombo = 0;
  bool boxOpen = false;
  std::int64_t boxesShown = 0;
  std::deque<Box> waitingBoxes;
  std::deque<Box> laterBoxes;  // asked for by background work, shown at the user's next command
  std::vector<long long> bindings;
  // The look for other desks' work: a refresh that a slow server cut short is read again at the next
  // look, which then waits twice as long (up to the ordinary bound).
  bool lookAgain = false;
  int lookBoundMs = kDesksLookMs;
  // A desk on the local file instead of its server: the server was found reachable again, and the
  // question whether to start anew on it waits for the user's next command.
  bool serverBack = false;
  bool askServerBack = false;
};

// The look whether the server of a desk on the local file is reachable again: a connection tried on
// a thread of its own, so that the desk never waits for a silent server.
struct ServerProbe {
  std::mutex m;
  bool done = false, reachable = false;
};
struct ProbeRunner {
  std::shared_ptr<ServerProbe> probe;
  std::thread thread;
  ~ProbeRunner() {
    // At the end the server's waits last half a second at most.
    if (thread.joinable()) thread.join();
  }
};
ProbeRunner& probeRunner() {
  static ProbeRunner r;
  return r;
}

WindowState& st() {
  static WindowState s;
  return s;
}

void loadFixedFonts() {
  for (int n : {0, 2, 3}) {
    if (rt::guiFontExists(n)) continue;
    if (const ResFont* f = resFont(n)) rt::guiFontLoad(n, f->face, f->size, f->bold ? rt::kGuiFontBold : 0);
  }
}

void status(const std::string& text) {
  uiStatusSet(text, -2, 0);
}

// A box line of at most 2000 characters: a page that came instead of an answer would fill the
// screen. Cut between whole characters.
std::string shortLine(const std::string& line) {
  constexpr std::size_t kMax = 2000;
  if (line.size() <= kMax) return line;
  std::size_t cut = kMax;
  while (cut > 0 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) --cut;
  return line.substr(0, cut) + "…";
}

// Shows one box and waits for one of its buttons; -1 when the window could not be made.
// The box is a dialog of the desktop: its buttons stand where the desktop puts them, its texts
// wrap at blanks (a path stays whole) and its size follows the texts.
std::int64_t runBox(const Box& box) {
  loadFixedFonts();
  const char* word = "";
  const UiPicture* icon = nullptr;
  switch (box.kind) {
    case 2:
      word = "Fehler", icon = &kUiPicMsgError;
      break;
    case 4:
      word = "Warnung", icon = &kUiPicMsgWarning;
      break;
    case 1:
      word = "Information", icon = &kUiPicMsgInfo;
      break;
    case 16:
      word = "Information", icon = &kUiPicMsgSuccess;
      break;
    case 8:
      word = "Frage", icon = &kUiPicMsgQuestion;
      break;
    default:
      break;
  }
  bool list = !box.lines.empty();
  bool main = rt::guiWindowExists(kUiWinMain);
  std::string text;
  for (const std::string& line : box.lines) text += (text.empty() ? "" : "\n") + shortLine(line);

  rt::XmlDocument doc = rt::xmlCreate("dialogs");
  auto add = [](rt::XmlNode* parent, const char* name,
                std::initializer_list<std::pair<const char*, std::string>> attrs) {
    rt::XmlNode* el = rt::xmlAddChild(parent, name);
    for (const auto& [n, v] : attrs) rt::xmlSetAttr(el, n, v);
    return el;
  };
  // Not a child of the main window: disabling the main window would disable the box with it.
  rt::XmlNode* window = add(rt::xmlRoot(doc), "window",
                            {{"name", "box"},
                             {"text", std::string("QUV – ") + word},
                             {"minwidth", "320"},
                             {"margin", "12"},
                             {"flags", std::string("#KX_Window_TitleBar | #KX_Window_Dialog | #KX_Window_Invisible") +
                                           (main ? "" : " | #KX_Window_ScreenCentered")}});
  rt::XmlNode* outer = add(window, "vbox", {{"expand", "item:1"}, {"spacing", "12"}});
  rt::XmlNode* row = add(outer, "hbox", {{"expand", icon ? "item:2" : "item:1"}, {"spacing", "12"}, {"align", "top"}});
  if (icon) add(row, "image", {{"id", std::to_string(kBoxImage)}, {"width", "32"}, {"height", "32"}});
  rt::XmlNode* texts = add(row, "vbox", {{"expand", list ? "item:2" : "no"}, {"spacing", "8"}});
  // Box texts carry what servers and files said: always plain text, never markup.
  add(texts, "text",
      {{"id", std::to_string(kBoxHeading)},
       {"flags", "#KX_Text_Wrap | #KX_Text_Plain"},
       {"text", shortLine(box.heading)}});
  if (list) {
    // A long list scrolls; a short one shows at once.
    rt::XmlNode* holder = box.lines.size() > 15 ? add(texts, "scrollarea", {{"width", "460"}, {"height", "300"}}) : texts;
    add(holder, "text",
        {{"id", std::to_string(kBoxList)}, {"flags", "#KX_Text_Wrap | #KX_Text_Plain"}, {"text", text}});
  }
  rt::XmlNode* buttons = add(outer, "buttonbox", {});
  int chosen = -1;  // the default button: the preferred one, else the first shown
  for (int i = 0; i < 3; ++i)
    if (box.values[i] >= 0 && (chosen < 0 || i == box.preferred)) chosen = i;
  bool first = true;
  for (int i = 0; i < 3; ++i) {
    if (box.values[i] < 0) continue;
    const std::string& label = box.labels[i];
    std::string role = label == "Ja" ? "yes" : label == "Nein" ? "no" : first ? "accept" : "reject";
    add(buttons, "button",
        {{"id", std::to_string(kBoxButton1 + i)},
         {"text", label},
         {"role", role},
         {"flags", i == chosen ? "#KX_Button_Default" : ""}});
    first = false;
  }
  if (rt::guiDialogOpen(doc, "box", kUiWinMessage) < 0) return -1;
  rt::guiSetFont(kBoxHeading, 2);
  if (icon) rt::guiSetImage(kBoxImage, uiImageGet(icon, 32, 32));
  for (int i = 0; i < 3; ++i) rt::guiSetData(kBoxButton1 + i, box.values[i]);
  rt::guiWindowFit(kUiWinMessage);
  rt::guiWindowCenter(kUiWinMessage, main ? kUiWinMain : -1);
  rt::guiWindowHide(kUiWinMessage, false);
  if (icon) rt::guiBeep();
  rt::guiShortcutAdd(kUiWinMessage, rt::kGuiKeyReturn, kBoxReturnItem);
  if (box.escape >= 0) rt::guiShortcutAdd(kUiWinMessage, rt::kGuiKeyEscape, kBoxEscapeItem);
  if (chosen >= 0) rt::guiSetFocus(kBoxButton1 + chosen);
  rt::guiWindowSetTopmost(kUiWinMessage, true);
  rt::guiWindowActivate(kUiWinMessage);
  if (main) rt::guiWindowDisable(kUiWinMain, true);

  std::int64_t result = -1;
  while (rt::guiWindowExists(kUiWinMessage) && rt::guiReady()) {
    rt::GuiEvent ev = rt::guiWaitEvent(-1);
    if (ev.kind == rt::kGuiEventNone) continue;
    if (ev.window == kUiWinMessage) {
      if (ev.kind == rt::kGuiEventGadget && ev.object >= kBoxButton1 && ev.object < kBoxButton1 + 3 &&
          ev.type == rt::kGuiTypeLeftClick && !rt::guiHidden(ev.object)) {
        result = box.values[ev.object - kBoxButton1];
        break;
      }
      if (ev.kind == rt::kGuiEventMenu && ev.object == kBoxReturnItem) {
        long long focus = rt::guiGetFocus();
        if (focus >= kBoxButton1 && focus < kBoxButton1 + 3 && !rt::guiHidden(focus))
          rt::guiPostEvent(rt::kGuiEventGadget, kUiWinMessage, focus, rt::kGuiTypeLeftClick);
      }
      if (ev.kind == rt::kGuiEventMenu && ev.object == kBoxEscapeItem && box.escape >= 0) {
        result = box.escape;
        break;
      }
      continue;
    }
    // Events of other windows are not for the box; the program's own posted ones wait for the
    // main loop.
    if (uiEventIsDeferrable(ev.kind, ev.window, ev.object, ev.type))
      uiEventDefer({ev.kind, ev.window, ev.object, ev.type, ev.data});
  }
  rt::guiShortcutRemove(kUiWinMessage, rt::kGuiKeyReturn);
  if (box.escape >= 0) rt::guiShortcutRemove(kUiWinMessage, rt::kGuiKeyEscape);
  rt::guiWindowClose(kUiWinMessage);
  // The main window stays disabled while the progress window still runs.
  if (main && rt::guiWindowExists(kUiWinMain) && uiProgressWindow(0) != 1)
    rt::guiWindowDisable(kUiWinMain, false);
  return result;
}

// Where the keyboard goes when the boxes are answered: the field the user was typing in (left by
// the key or click that asked), else the control of the main window that had the focus. Taken before
// the first box: the box drops the main window's focus, and Qt would give it to the page's first
// control.
struct FocusAfterBoxes {
  long long field = -1;
  bool typed = false;
  // With `activate`, the main window gets the keyboard back when it had it (a platform without a
  // window manager gives it to no window after the progress window). After a box the window system
  // hands it back itself.
  bool mainActive = false;
  explicit FocusAfterBoxes(bool activate = false) {
    mainActive = activate && rt::guiActiveWindow() == kUiWinMain;
    field = rt::guiTypedField();
    typed = field >= 0;
    // A box right after another one: the field the first one was to give back.
    if (!usable(field)) field = rt::guiFocusBackPending(typed);
    if (!usable(field)) {
      field = rt::guiGetFocus();
      typed = false;
    }
    if (!usable(field)) field = -1;
  }
  FocusAfterBoxes(const FocusAfterBoxes&) = delete;
  FocusAfterBoxes& operator=(const FocusAfterBoxes&) = delete;
  ~FocusAfterBoxes() {
    if (!rt::guiWindowExists(kUiWinMain)) return;
    if (mainActive && !rt::guiWindowDisabled(kUiWinMain) && rt::guiActiveWindow() != kUiWinMain)
      rt::guiWindowActivate(kUiWinMain);
    if (field < 0) return;
    // The page does not hear it as a new focus (its focus handler would read again).
    uiEventFocusGivenBack(field);
    rt::guiFocusBackLater(field, typed);
  }
  static bool usable(long long g) { return g >= 0 && rt::guiGadgetWindow(g) == kUiWinMain && rt::guiFocusable(g); }
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// Message box

std::int64_t uiWindowMessageBox(std::int64_t kind, const std::string& key, const std::string& heading,
                                std::int64_t value1, const std::string& label1, std::int64_t value2,
                                const std::string& label2, std::int64_t value3, const std::string& label3,
                                int defaultButton, std::int64_t escape) {
  ++st().boxesShown;
  Box box;
  box.kind = kind;
  box.heading = heading;
  if (!key.empty())
    if (const std::vector<UI_MESSAGE>* list = uiMessageList(key))
      for (const UI_MESSAGE& m : *list) box.lines.push_back(m.text);
  box.values[0] = value1, box.values[1] = value2, box.values[2] = value3;
  box.labels[0] = label1, box.labels[1] = label2, box.labels[2] = label3;
  box.preferred = defaultButton;
  box.escape = escape;

  // Background work opens no box: a box would take the keyboard from the field the user types in,
  // and the next keys would answer it unread. Its message goes to the status line at once, and the
  // box waits for the user's next command. Nobody answers it there: the only button's value, else
  // none (-1), is the answer now, and the box keeps only "OK".
  if (rt::guiInBackground()) {
    int buttons = 0;
    for (std::int64_t v : box.values) buttons += v >= 0 ? 1 : 0;
    const std::int64_t answer = buttons == 1 ? (value1 >= 0 ? value1 : value2 >= 0 ? value2 : value3) : -1;
    box.values[0] = 1, box.values[1] = box.values[2] = -1;
    box.labels[0] = "OK";
    box.preferred = 0;
    box.escape = -1;
    // A tick that fails again says the same again: it waits once.
    const bool waits = std::any_of(st().laterBoxes.begin(), st().laterBoxes.end(), [&](const Box& b) {
      return b.kind == box.kind && b.heading == box.heading && b.lines == box.lines;
    });
    if (!waits) st().laterBoxes.push_back(std::move(box));
    status(uiWindowLaterNotice());
    return answer;
  }
  // A box asked for while another one is open (a timer's report) waits until that one is closed.
  if (st().boxOpen) {
    st().waitingBoxes.push_back(std::move(box));
    return -1;
  }
  const FocusAfterBoxes focus;
  st().boxOpen = true;
  std::int64_t result = runBox(box);
  while (!st().waitingBoxes.empty()) {
    Box next = std::move(st().waitingBoxes.front());
    st().waitingBoxes.pop_front();
    runBox(next);
  }
  st().boxOpen = false;
  return result;
}

std::int64_t uiWindowMessageBoxCount() {
  return st().boxesShown;
}

namespace {
// Where the status line says a box that waits for the user.
constexpr std::string_view kLaterNote =
    " (Die Meldung erscheint beim nächsten Klick auf einen Menüpunkt oder eine Schaltfläche.)";
}  // namespace

std::vector<std::string> uiWindowLaterBoxes() {
  std::vector<std::string> out;
  for (const Box& b : st().laterBoxes) out.push_back(b.heading);
  return out;
}

std::string uiWindowLaterNotice() {
  if (st().laterBoxes.empty()) return {};
  const Box& b = st().laterBoxes.front();
  std::string text = b.heading;
  if (!b.lines.empty()) text += ": " + b.lines.front();
  if (std::size_t cut = 300; text.size() > cut) {
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    text = text.substr(0, cut) + "…";
  }
  return text + std::string(kLaterNote);
}

namespace {
// The server of a desk on the local file is back: once, at the user's next command, the offer to
// start anew on it. "Neu starten" ends QUV as "Beenden" does (without its question) and starts it again.
void askServerBack() {
  if (!std::exchange(st().askServerBack, false)) return;
  const char* key = "server-back";
  uiMessageAdd(key,
               "QUV arbeitet mit der lokalen Wettkampfdatei, weil der Server beim Start nicht erreichbar war. Nach "
               "einem Neustart arbeitet QUV mit der Veranstaltung auf dem Server; was in der lokalen Datei erfasst "
               "wurde, bleibt dort und wird nicht übertragen.",
               kUiMsgQuestion);
  if (uiMessageShow("Der Datenbankserver ist wieder erreichbar. Soll QUV neu gestartet werden?", key, kUiMsgQuestion,
                    0, 1, "Neu starten", 0, "Später") != 1)
    return;
  sysRestartRequest(true);
  uiEventExit();
  // A form kept open or a value whose write was cancelled keeps QUV running: no later end restarts.
  if (sysExit(-1) <= 0) sysRestartRequest(false);
}
}  // namespace

void uiWindowShowLaterBoxes() {
  if (rt::guiInBackground() || st().boxOpen || !rt::guiReady()) return;
  std::deque<Box> later = std::move(st().laterBoxes);
  st().laterBoxes.clear();
  if (later.empty()) {
    askServerBack();
    return;
  }
  if (uiStatusText().ends_with(kLaterNote)) status(" ");
  const FocusAfterBoxes focus;
  st().boxOpen = true;
  while (!later.empty()) {
    Box next = std::move(later.front());
    later.pop_front();
    runBox(next);
    while (!st().waitingBoxes.empty()) {
      Box waiting = std::move(st().waitingBoxes.front());
      st().waitingBoxes.pop_front();
      runBox(waiting);
    }
  }
  st().boxOpen = false;
  askServerBack();
}

bool uiWindowMovesBetweenValues(std::int64_t key) {
  switch (key & ~static_cast<std::int64_t>(rt::kGuiKeyShift)) {
    case rt::kGuiKeyTab:
    case rt::kGuiKeyReturn:
    case rt::kGuiKeyUp:
    case rt::kGuiKeyDown: return true;
    default: return false;
  }
}

// ---------------------------------------------------------------------------------------------
// Progress window

namespace {
// Disabling the main window under the progress window takes the keyboard from the field: it goes
// back there when the window closes, as after a box.
std::unique_ptr<FocusAfterBoxes>& focusAfterProgress() {
  static std::unique_ptr<FocusAfterBoxes> focus;
  return focus;
}
}  // namespace

int uiWindowProgress(int operation, const std::string& title) {
  if (operation == 1) {
    // Taken before the window opens (opening it moves the keyboard); dropped when it does not open,
    // so no later window gives the keyboard back to a field of this moment.
    const bool captured = !focusAfterProgress();
    if (captured) focusAfterProgress() = std::make_unique<FocusAfterBoxes>(true);
    loadFixedFonts();
    bool main = rt::guiWindowExists(kUiWinMain);
    unsigned flags = rt::kGuiWindowTitleBar | (main ? 0 : rt::kGuiWindowScreenCentered);
    if (!rt::guiWindowOpen(kUiWinProgress, -1, -1, 500, 140, "QUV – Verarbeitung", flags)) {
      if (captured) focusAfterProgress().reset();
      return 0;
    }
    if (main) rt::guiWindowCenter(kUiWinProgress, kUiWinMain);
    rt::guiGadgetCreate(rt::GuiKind::Image, kProgressImage, kUiWinProgress, 10, 10, 32, 32);
    rt::guiSetImage(kProgressImage, uiImageGet(&kUiPicProgress, 32, 32));
    rt::guiGadgetCreate(rt::GuiKind::Text, kProgressTitle, kUiWinProgress, 55, 19, 435, 15, title);
    rt::guiGadgetCreate(rt::GuiKind::Text, kProgressDetail, kUiWinProgress, 55, 39, 435, 30, "");
    rt::guiGadgetCreate(rt::GuiKind::ProgressBar, kProgressBar, kUiWinProgress, 55, 75, 435, 10);
    rt::guiSetAttribute(kProgressBar, rt::kGuiAttrMinimum, 0);
    rt::guiSetAttribute(kProgressBar, rt::kGuiAttrMaximum, 100);
    rt::guiGadgetCreate(rt::GuiKind::Button, kProgressCancel, kUiWinProgress, 55, 100, 100, 30, "Abbrechen",
                        rt::kGuiButtonDefault);
    rt::guiWindowSetTopmost(kUiWinProgress, true);
    if (main) rt::guiWindowDisable(kUiWinMain, true);
    rt::guiWindowActivate(kUiWinProgress);
    rt::guiSetFont(kProgressTitle, 2);
    rt::guiSetState(kProgressBar, 0);
    return 1;
  }
  if (operation == 2 || operation == 3) {
    rt::guiWindowClose(kUiWinProgress);
    if (rt::guiWindowExists(kUiWinMain)) rt::guiWindowDisable(kUiWinMain, false);
    if (operation == 2) focusAfterProgress().reset();
  }
  return 0;
}

// ---------------------------------------------------------------------------------------------
// Main window

int uiWindowFont() {
  std::string face = prefsStr("Font-Schriftart");
  std::int64_t size = prefsInt("Font-Hoehe");
  if (!rt::guiFontLoad(kUiFont, face, static_cast<int>(size))) {
    uiMessageShow("Die Oberflächenschriftart konnte nicht geladen werden.", "", 2, 0, 1, "OK");
    return 0;
  }
  rt::guiFontSetDefault(kUiFont);
  return 1;
}

int uiWindowDefinition() {
  static const char* const kClasses[][2] = {
      {"pattern-decimal", "uiClassPatternDecimal()"},
      {"pattern-time", "uiClassPatternTimeSet()"},
      {"style-header", "uiClassStyleHeader()"},
      {"style-big", "uiClassStyleBig()"},
      {"style-bold", "uiClassStyleBold()"},
      {"fill-nation-person", "uiClassFillNationPerson()"},
      {"fill-nation-club", "uiClassFillNationClub()"},
      {"fill-para-sklb", "uiClassFillParaSklB()"},
      {"fill-para-skll", "uiClassFillParaSklL()"},
      {"fill-para-skls", "uiClassFillParaSklS()"},
      {"fill-para-exception", "uiClassFillParaException()"},
  };
  for (const auto& c : kClasses) dlgClassRegister(c[0], "UiLoaded", c[1]);

  dlgNew();
  dlgWindow("#WIN_MAIN", "WIN_MAIN", "QUV", 867, 650,
            "#KX_Window_SystemMenu | #KX_Window_MaximizeGadget | #KX_Window_MinimizeGadget | "
            "#KX_Window_SizeGadget | #KX_Window_Invisible");
  dlgVBox("item:3", -1, -1, "", 0);
  dlgContainer("");
  dlgHBox("item:2");
  dlgGadget("canvas", "#CNV_MAIN_TITLE", "", "", 50, 30, -1, -1, "onevent='uiContainerControlCall()'");
  dlgSingleBox("top:2,left:5");
  dlgGadget("text", "#TXT_MAIN_TITLE");
  dlgClose();
  dlgGadget("buttonimage", "#BIM_MAIN_TITLEHELP", "", "", -1, -1, -1, -1, "onevent='uiContainerHelpCall()'");
  dlgClose();  // hbox
  dlgClose();  // container
  dlgEmpty(-1, -1, -1, -10);
  dlgMultiBox();
  sysCallHooks("UiDefinition");
  dlgClose();  // multibox
  dlgSingleBox("22");
  dlgClose();
  dlgClose();  // vbox
  dlgClose();  // window
  dlgClose();  // root
  return 1;
}

int uiWindowMenuElement(const std::string& kind, std::int64_t item, const std::string& text,
                        const UiPicture* picture) {
  long long image = picture ? uiImageGet(picture, 16, 16) : 0;
  if (kind == "title")
    rt::guiMenuTitle(text);
  else if (kind == "item")
    rt::guiMenuItem(item, text, image);
  else if (kind == "opensub")
    rt::guiMenuOpenSub(text, image);
  else if (kind == "closesub")
    rt::guiMenuCloseSub();
  else if (kind == "bar")
    rt::guiMenuBar();
  return 0;
}

namespace {

struct MenuRow {
  const char* kind;
  int item;
  const char* text;
};

void addRows(const std::vector<MenuRow>& rows) {
  for (const MenuRow& r : rows) {
    std::string text = r.text;
    if (r.item == 5 || r.item == 39) text += sysVersion();
    const UiPicture* pic = nullptr;
    if (std::string(r.kind) == "item")
      pic = uiPictureOfMenuItem(r.item);
    else if (std::string(r.kind) == "opensub")
      pic = &kUiPicMenuTests;
    uiWindowMenuElement(r.kind, r.item, text, pic);
  }
}

void menuElements(long long menu) {
  if (menu == 0) {
    addRows({{"title", 0, "&QUV"},
             {"item", 3, "Einstellungen"},
             {"item", 0, "Datenbankkonfiguration"},
             {"bar", 0, ""},
             {"item", 4, "Hilfe"},
             {"item", 5, "Über QUV "},
             {"item", 6, "Nach Aktualisierungen suchen..."},
             {"bar", 0, ""},
             {"item", 7, "E-Mails versenden"},
             {"bar", 0, ""},
             {"item", 8, "Beenden"},
             {"title", 0, "&Definition"},
             {"item", 9, "Veranstaltung definieren"},
             {"item", 10, "Veranstaltungsdefinition importieren"},
             {"bar", 0, ""},
             {"item", 11, "Normtabellen"},
             {"item", 12, "Zeitpunkte"},
             {"title", 0, "&Grunddaten"},
             {"item", 20, "Vereine"},
             {"item", 21, "Personen- und Kontaktdaten"},
             {"item", 22, "Gruppen"},
             {"bar", 0, ""},
             {"item", 24, "Neuer Sportler"},
             {"bar", 0, ""},
             {"item", 23, "Lizenzen und Atteste"},
             {"item", 25, "Startrechte"},
             {"title", 0, "&Training"},
             {"item", 13, "Trainingsdokumentation"},
             {"item", 14, "Trainingseinheit hinzufügen"},
             {"item", 15, "Trainingsauswertung ausgeben"},
             {"item", 16, "Anwesenheitsliste"},
             {"bar", 0, ""},
             {"opensub", 0, "Tests"},
             {"item", 17, "Testdokumentation"},
             {"item", 18, "Test hinzufügen"},
             {"item", 19, "Testtypen verwalten"},
             {"closesub", 0, ""},
             {"title", 0, "&Meldung"},
             {"item", 26, "Meldungen bearbeiten"},
             {"item", 27, "Meldungen importieren"},
             {"item", 28, "Meldedokumente ausgeben"},
             {"bar", 0, ""},
             {"item", 29, "Staffelaufstellungen finden"},
             {"title", 0, "&Ergebnisse"},
             {"item", 31, "Ergebnisse und Bestzeiten bearbeiten"},
             {"item", 30, "Ergebnisse importieren"},
             {"bar", 0, ""},
             {"item", 32, "Analysen und Statistiken"}});
    if (prefsInt("Portal-Aktiv") != 0)
      addRows({{"title", 0, "QUV&web"},
               {"item", 33, "Verbinden..."},
               {"bar", 0, ""},
               {"item", 34, "Sportler"},
               {"item", 35, "Veranstaltungen"}});
  } else {
    addRows({{"title", 0, "&QUV"},
             {"item", 37, "Einstellungen"},
             {"item", 1, "Datenbankkonfiguration"},
             {"bar", 0, ""},
             {"item", 38, "Hilfe"},
             {"item", 39, "Über QUV "},
             {"item", 40, "Nach Aktualisierungen suchen..."},
             {"bar", 0, ""},
             {"item", 41, "E-Mails versenden"},
             {"bar", 0, ""},
             {"item", 42, "Beenden"},
             {"title", 0, "&Grunddaten"},
             {"item", 43, "Wettkampfanlagen"},
             {"bar", 0, ""},
             {"item", 44, "Zeitpunkte"},
             {"title", 0, "&Veranstaltung"},
             {"item", 45, "Veranstaltung definieren"},
             {"item", 47, "Definition importieren"},
             {"item", 46, "Definition exportieren"},
             {"bar", 0, ""},
             {"item", 48, "Teilnehmer bearbeiten"},
             {"title", 0, "&Meldungen"},
             {"item", 49, "Meldungen bearbeiten"},
             {"item", 50, "Meldungen importieren"},
             {"item", 51, "Meldungen zurückweisen"},
             {"bar", 0, ""},
             {"item", 52, "Abmeldungen"},
             {"bar", 0, ""},
             {"item", 53, "Meldebestätigungen"},
             {"title", 0, "Melde&ergebnis"},
             {"item", 54, "Läufe setzen"},
             {"item", 55, "Meldeergebnis bearbeiten"},
             {"item", 56, "Zeitplan bearbeiten"},
             {"bar", 0, ""},
             {"item", 57, "Meldeergebnis exportieren"},
             {"bar", 0, ""},
             {"item", 58, "Startkarten exportieren"},
             {"title", 0, "&Protokoll"},
             {"item", 62, "Zentrale Protokollsteuerung"},
             {"item", 81, "Ergebnisliste"},
             {"item", 85, "Ergebnisse exportieren"},
             {"title", 0, "&Urkunden"},
             {"item", 59, "Vorlagen"},
             {"item", 60, "Urkunden drucken"}});
  }
}

// Procedures bound directly to popup items are looked up when the item is chosen, so a module
// that registers later is still found.
void bindByName(long long item, const std::string& procName) {
  st().bindings.push_back(rt::guiBind(rt::kGuiEventMenu, kUiWinMain, item, -1, [procName] {
    if (SysProc p = sysLookupProc(procName)) {
      SysProcEntry entry(p);
      p();
    }
  }));
}

}  // namespace

void uiWindowMenus() {
  status("Oberfläche initialisieren... Menüs aufbauen");
  rt::guiMenuCreate(kUiMenuClub, kUiWinMain);
  menuElements(kUiMenuClub);
  rt::guiMenuCreate(kUiMenuMeet, kUiWinMain);
  menuElements(kUiMenuMeet);
  rt::guiMenuItemDisable(kUiMenuClub, 34, true);
  rt::guiMenuItemDisable(kUiMenuClub, 35, true);
  rt::guiMenuDetach(kUiWinMain);
  rt::guiMenuAttach(kUiMenuClub, kUiWinMain);

  rt::guiMenuCreatePopup(kUiMenuOutput, kUiWinMain);
  addRows({{"item", 63, "PDF"}, {"item", 64, "Drucker"}, {"item", 65, "CSV"}, {"item", 66, "HTML"}});
  for (long long item = 63; item <= 66; ++item) bindByName(item, "expOutputMenuChoice()");

  rt::guiMenuCreatePopup(kUiMenuMode, kUiWinMain);
  uiWindowMenuElement("item", 67, "Vereinsmodus");
  uiWindowMenuElement("item", 68, "Wettkampfmodus");
  for (long long item = 67; item <= 68; ++item)
    st().bindings.push_back(rt::guiBind(rt::kGuiEventMenu, kUiWinMain, item, -1, [] { uiModeMenu(); }));

  rt::guiStatusBarCreate(kUiStatusBar, kUiWinMain);
  rt::guiStatusBarAddField(kUiStatusBar, -1);
  rt::guiStatusBarAddField(kUiStatusBar, 100);
  rt::guiStatusBarAddField(kUiStatusBar, 23);
  rt::guiStatusBarAddField(kUiStatusBar, 120);
  rt::guiStatusBarImage(kUiStatusBar, 2, uiImageGet(&kUiPicPortalOff, 16, 16));
  rt::guiStatusBarProgress(kUiStatusBar, 3, 0, 0, 100);
}

void uiWindowClubMenuRebuild() {
  const long long attached = rt::guiMenuAttached(kUiWinMain);
  rt::guiMenuCreate(kUiMenuClub, kUiWinMain);
  menuElements(kUiMenuClub);
  rt::guiMenuItemDisable(kUiMenuClub, 34, true);
  rt::guiMenuItemDisable(kUiMenuClub, 35, true);
  rt::guiMenuDetach(kUiWinMain);
  rt::guiMenuAttach(attached == kUiMenuMeet ? kUiMenuMeet : kUiMenuClub, kUiWinMain);
}

namespace {

std::string upperAscii(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

// The page element (a container of class "container-base") an element stands on; nullptr for
// the window's own controls.
const rt::XmlNode* pageElementOf(const rt::XmlNode* el) {
  for (const rt::XmlNode* p = el; p && p->kind == rt::XmlKind::Element; p = rt::xmlParent(p))
    if (p->name == "container" && rt::xmlAttr(p, "class") == "container-base") return p;
  return nullptr;
}

bool deferredPage(const std::string& module) {
  const UI_CONTAINER* rec = uiContainerRecord(upperAscii(module));
  return rec && rt::guiDialogDeferred(rec->container);
}

// Classes act on the controls that are built and not yet loaded: at the start everything but
// the pages that wait, while a page is loaded that page alone.
void scopeClasses() {
  dlgClassScope([](DlgElement el) {
    const rt::XmlNode* page = pageElementOf(el);
    if (st().loadingPage) return page == st().loadingPage;
    if (!page) return true;
    const std::int64_t container = sysLookup(rt::xmlAttr(page, "id"));
    return !rt::guiDialogDeferred(container) && !st().loadedPages.count(uiContainerNameOf(container));
  });
}

}  // namespace

void uiWindowPageBuilt(std::int64_t container) {
  const std::string page = uiContainerNameOf(container);
  if (page.empty() || !st().loadedPages.insert(page).second) return;
  rt::XmlDocument* doc = dlgDocument();
  const rt::XmlNode* el = doc ? rt::xmlFindByAttr(doc->node.get(), "id", "#CON_" + page) : nullptr;
  const rt::XmlNode* outer = st().loadingPage;
  st().loadingPage = el;
  scopeClasses();
  // The page's module and the classes, in the order of the dispatch.
  std::string module = page;
  for (char& c : module)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  auto ours = [&module](const std::string& m) { return m == module || m == "dlg"; };
  sysCallHooksOf("UiLoaded", ours);
  uiListBuildColumns(page);
  sysCallHooksOf("AfterListColInit", ours);
  st().loadingPage = outer;
  rt::guiWindowRelayout(kUiWinMain);
}

void uiWindowLoaded() {
  status("Oberfläche initialisieren... Vorbelegungen laden");
  rt::guiSetColor(kTitleText, rt::kGuiColorFront, kBlue);
  rt::guiSetFont(kTitleText, 0);
  rt::guiSetImage(kTitleHelp, uiImageGet(&kUiPicHelp, 16, 16));
  // A page that waits to be built gets its module's part when it is built; so does one built
  // before this point.
  scopeClasses();
  auto atStart = [](const std::string& m) {
    return !deferredPage(m) && !st().loadedPages.count(upperAscii(m));
  };
  std::vector<std::string> now;
  for (const std::string& m : sysModules())
    if (atStart(m)) now.push_back(m);
  auto listed = [&now](const std::string& m) { return std::find(now.begin(), now.end(), m) != now.end(); };
  sysCallHooksOf("UiLoaded", listed);
  for (const auto& [name, page] : uiContainerTable())
    if (!rt::guiDialogDeferred(page.container)) st().loadedPages.insert(name);
  uiListBuildColumns();
  sysCallHooksOf("AfterListColInit", listed);
}

void uiWindowResized() {
  uiListRelayout();
  sysCallHooks("UiResized");
}

namespace {
// A desk that started with the local file although its setting names the server: said in the title
// and, whenever nothing else is said, in the status line.
constexpr const char* kLocalTitle = " – lokale Wettkampfdatei, ohne Server";
constexpr const char* kLocalText =
    "Lokale Wettkampfdatei: Der Datenbankserver war beim Start nicht erreichbar. Was hier erfasst wird, erreicht "
    "keinen anderen Arbeitsplatz.";
constexpr const char* kServerBackText =
    "Der Datenbankserver ist wieder erreichbar. Nach einem Neustart arbeitet QUV mit der Veranstaltung auf dem Server.";
}  // namespace

bool uiWindowLocalInsteadOfServer() {
  const DB_DATABASE& wk = dbDatabaseWk();
  rt::DbConnection* db = wk.iServer && dbIsOpenHandle(wk.iHandle) ? dbConnection(wk.iHandle) : nullptr;
  return db && rt::dbEngine(*db) == rt::DbEngine::File;
}

void uiWindowServerBackTick() {
  WindowState& s = st();
  ProbeRunner& r = probeRunner();
  if (s.serverBack || !uiWindowLocalInsteadOfServer()) return;
  if (r.probe) {
    bool done = false, reachable = false;
    {
      std::lock_guard lock(r.probe->m);
      done = r.probe->done;
      reachable = r.probe->reachable;
    }
    if (!done) return;
    r.thread.join();
    r.probe.reset();
    if (reachable) {
      s.serverBack = true;
      s.askServerBack = true;
      uiStatusStanding(kServerBackText);
      uiStatusSet(kServerBackText);
      return;
    }
  }
  r.probe = std::make_shared<ServerProbe>();
  r.thread = std::thread([probe = r.probe, server = dbServerOf(dbDatabaseWk())] {
    rt::DbHandle db = rt::dbOpenServer(server);
    std::lock_guard lock(probe->m);
    probe->reachable = db != nullptr;
    probe->done = true;
  });
}

int uiWindowTitle(const std::string& pagePart) {
  std::string title = "QUV";
  if (!pagePart.empty()) title += " – " + pagePart;
  if (uiWindowLocalInsteadOfServer()) title += kLocalTitle;
  if (prefsInt("Titelleiste-Version") != 0) title += " [v" + sysVersion() + "]";
  rt::guiWindowSetTitle(kUiWinMain, title);
  return 1;
}

void uiWindowPosition() {
  if (prefsInt("Fenster-Merken") != 1) return;
  int widthLimit = rt::guiDesktopWidth();
  int heightLimit = rt::guiDesktopWorkHeight();
  if (prefsInt("Fenster-W") >= widthLimit && prefsInt("Fenster-H") >= heightLimit) {
    rt::guiWindowSetState(kUiWinMain, rt::kGuiWindowMaximized);
    return;
  }
  int x = static_cast<int>(prefsInt("Fenster-X")), y = static_cast<int>(prefsInt("Fenster-Y"));
  int width = static_cast<int>(prefsInt("Fenster-Wi")), height = static_cast<int>(prefsInt("Fenster-Hi"));
  // A position on a screen that is no longer there (or off every screen) would hide the window.
  if (rt::guiDesktopShows(x, y, static_cast<int>(prefsInt("Fenster-W")), static_cast<int>(prefsInt("Fenster-H")))) {
    rt::guiWindowResize(kUiWinMain, x, y, width, height);
  } else {
    rt::guiWindowResize(kUiWinMain, -1, -1, width, height);
    rt::guiWindowCenter(kUiWinMain);
  }
  // A part off the screen (a smaller screen now, a position near its edge) comes back.
  rt::guiWindowKeepOnScreen(kUiWinMain);
}

void uiWindowCallback() {
  rt::GuiEvent ev = rt::guiCurrentEvent();
  if (rt::guiGadgetKind(ev.object) != rt::GuiKind::ComboBox) return;
  if (ev.type == rt::kGuiTypeFocus)
    st().focusCombo = ev.object;
  else if (ev.type == rt::kGuiTypeLostFocus)
    st().focusCombo = -1;
}

std::int64_t uiWindowFocusCombo() {
  return st().focusCombo;
}

std::vector<std::string> uiWindowDefinitionProblems() {
  std::vector<std::string> problems;
  for (const auto& [name, page] : uiContainerTable()) {
    std::string lower = name;
    for (char& c : lower)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (page.container < 0)
      problems.push_back("Seite " + name + ": der Seitencontainer #CON_" + name + " ist nicht deklariert.");
    else if (!page.handler)
      problems.push_back("Seite " + name + ": keine Seitenprozedur " + lower + "UiEvents() registriert.");
  }
  rt::XmlDocument* doc = dlgDocument();
  if (!doc) return problems;
  // Every identifier the definition uses must be declared; an undeclared one would get a number
  // of its own that no page knows.
  std::vector<rt::XmlNode*> open = {doc->node.get()};
  while (!open.empty()) {
    rt::XmlNode* node = open.back();
    open.pop_back();
    for (rt::XmlNode* child : rt::xmlChildren(node)) open.push_back(child);
    if (node->kind != rt::XmlKind::Element) continue;
    const std::string id = rt::xmlAttr(node, "id");
    if (id.empty() || id[0] != '#' || sysIsRegistered(id)) continue;
    std::string page = uiContainerOfGadget(id, 1);
    page = page.size() > 5 ? page.substr(5) : "Hauptfenster";
    problems.push_back("Seite " + page + ": der Bezeichner " + id + " ist nicht deklariert.");
  }
  return problems;
}

void uiWindowDesksTick() {
  if (st().boxOpen || uiProgressWindow(0) == 1) return;
  rt::DbConnection* wk = dbConnection(dbDatabaseWk().iHandle);
  if (!wk || rt::dbTransactionDepth(*wk) > 0) return;
  // The look is nobody's command: a slow server opens no waiting window over the field the user
  // types in (it would take the keyboard and drop the keys). The keys wait in the queue meanwhile,
  // and so does a close of the window: so the look and its refresh wait only briefly for a server
  // that does not answer, and give it up as briefly when it leaves the cancel unanswered too.
  WindowState& s = st();
  const int bound = std::min(s.lookBoundMs, rt::dbWaitBoundMs());
  rt::DbQuietWaits quiet(bound, bound);
  if (!rt::dbChangedElsewhere(*wk) && !s.lookAgain) return;
  const auto slow = [wk] {
    return rt::dbFailureCount(*wk, rt::DbError::Timeout) + rt::dbFailureCount(*wk, rt::DbError::Locked);
  };
  const std::uint64_t slowBefore = slow();
  uiContainerChangedElsewhere();
  // Cut short by a server that is there but slow (it answered the cancel): nothing announces the
  // work again, so the next look reads anew. A server that went away counts as a change once it is back.
  s.lookAgain = slow() != slowBefore;
  s.lookBoundMs = s.lookAgain ? std::min(bound * 2, rt::dbWaitBoundMs()) : kDesksLookMs;
}

int uiWindowMainOpen() {
  loadFixedFonts();
  uiWindowFont();
  uiWindowDefinition();
  status("Oberfläche aus Definition erstellen... Definition laden");
  rt::XmlDocument* doc = dlgDocument();
  if (!doc) {
    uiMessageAdd("ui-window-main", "Die Definition zum Fensteraufbau ist fehlerhaft.", 2);
    uiMessageAdd("ui-window-main", "Fehlercode: Kein Dokument (Position 0)", 2);
    uiMessageShow("Oberfläche aus Definition erstellen", "ui-window-main", 2, 0, 1, "OK");
    return 0;
  }
  const std::vector<std::string> problems = uiWindowDefinitionProblems();
  if (!problems.empty()) {
    uiMessageAdd("ui-window-main", "Die Definition zum Fensteraufbau ist fehlerhaft.", 2);
    for (const std::string& p : problems) uiMessageAdd("ui-window-main", p, 2);
    uiMessageShow("Oberfläche aus Definition erstellen", "ui-window-main", 2, 0, 1, "OK");
    return 0;
  }
  status("Oberfläche aus Definition erstellen... Dialoge erstellen");
  if (!rt::guiReady()) {
    uiMessageShow("Die Benutzeroberfläche konnte nicht aus der Definition geladen werden.", "", 2, 0, 1,
                  "OK");
    return 0;
  }
  status("Oberfläche aus Definition erstellen... Dialoge laden");
  std::string error;
  // Every page but the start page is built when it is first shown or one of its controls is
  // first used; start-up builds the window and the start page only.
  rt::GuiDeferral deferral;
  deferral.deferred = [](const rt::XmlNode* el) {
    return rt::xmlAttr(el, "class") == "container-base" && rt::xmlAttr(el, "id") != "#CON_START";
  };
  deferral.built = [](long long container) { uiWindowPageBuilt(container); };
  st().loadedPages.clear();
  if (rt::guiDialogOpen(*doc, "WIN_MAIN", -1, -1, &error, deferral) < 0) {
    uiMessageAdd("ui-window-main", "Die Benutzeroberfläche konnte nicht aus der Definition geladen werden.",
                 2);
    uiMessageAdd("ui-window-main", "Fehlercode: " + error, 2);
    uiMessageShow("Oberfläche aus Definition erstellen", "ui-window-main", 2, 0, 1, "OK");
    return 0;
  }
  uiWindowMenus();
  uiModeSet(prefsInt("Start-Modus"));
  uiWindowLoaded();
  rt::guiWindowRelayout(kUiWinMain);
  status("Willkommen an Bord.");
  if (prefsInt("Fenster-Hintergrund") == 1) rt::guiWindowSetColor(kUiWinMain, kBlue);
  rt::guiShortcutAdd(kUiWinMain, rt::kGuiKeyEscape, 71);
  rt::guiShortcutAdd(kUiWinMain, rt::kGuiKeyShift | rt::kGuiKeyAlt | 'E', 75);
  rt::guiTimerAdd(kUiWinMain, kUiStatusTimer, 10000);
  auto& b = st().bindings;
  for (long long kind : {rt::kGuiEventSizeWindow, rt::kGuiEventMaximizeWindow, rt::kGuiEventRestoreWindow})
    b.push_back(rt::guiBind(kind, kUiWinMain, -1, -1, [] { uiWindowResized(); }));
  b.push_back(rt::guiBind(rt::kGuiEventTimer, kUiWinMain, kUiStatusTimer, -1, [] {
    UiBackgroundWork work;
    uiStatusTimer();
  }));
  // Counting starts now: what another desk stores from here on is seen at the next look. A timer of
  // the system's service, so that it ends before the databases close.
  if (rt::DbConnection* wk = dbConnection(dbDatabaseWk().iHandle)) rt::dbChangedElsewhere(*wk);
  sysTimerStart(kUiDesksTimer, 1000, [] { uiWindowDesksTick(); });
  if (uiWindowLocalInsteadOfServer()) {
    st().serverBack = st().askServerBack = false;
    uiStatusStanding(kLocalText);
    sysTimerStart(kUiServerBackTimer, kUiServerBackMs, [] { uiWindowServerBackTick(); });
  }
  b.push_back(
      rt::guiBind(rt::kGuiEventGadget, kUiWinMain, -1, rt::kGuiTypeFocus, [] { uiWindowCallback(); }));
  b.push_back(
      rt::guiBind(rt::kGuiEventGadget, kUiWinMain, -1, rt::kGuiTypeLostFocus, [] { uiWindowCallback(); }));
  uiKeyboardHookInstall();
  prefsSetGeometrySource([](PrefsWindowGeometry& g) {
    if (!rt::guiWindowExists(kUiWinMain)) return false;
    g.x = rt::guiWindowX(kUiWinMain);
    g.y = rt::guiWindowY(kUiWinMain);
    g.w = rt::guiWindowWidth(kUiWinMain, true);
    g.h = rt::guiWindowHeight(kUiWinMain, true);
    g.wi = rt::guiWindowWidth(kUiWinMain);
    g.hi = rt::guiWindowHeight(kUiWinMain);
    return true;
  });
  status("Oberfläche laden...");
  uiWindowPosition();
  uiWindowTitle("");
  uiContainerStack(0);
  uiContainerShow(-1, 0, -1);
  sysCallHooks("AfterWindowMainOpen");
  return 1;
}

// ---------------------------------------------------------------------------------------------
// Splash window

void uiWindowSplash() {
  if (!rt::guiReady()) return;
  loadFixedFonts();
  // Made hidden and shown once complete: a window's flags changed while it shows make the
  // window system build it anew.
  if (!rt::guiWindowOpen(kUiWinSplash, -1, -1, 500, 145, "",
                         rt::kGuiWindowBorderless | rt::kGuiWindowScreenCentered | rt::kGuiWindowInvisible))
    return;
  rt::guiWindowSetTopmost(kUiWinSplash, true);
  rt::guiGadgetCreate(rt::GuiKind::Image, kSplashImage, kUiWinSplash, 0, 0, 500, 90);
  rt::guiSetImage(kSplashImage, uiImageGet(&kUiPicBanner, 0, 0));
  // The version ends in the build date yymmdd.
  const std::string& v = sysVersion();
  std::string date;
  if (v.size() >= 6) {
    std::string d = v.substr(v.size() - 6);
    date = d.substr(4, 2) + "." + d.substr(2, 2) + ".20" + d.substr(0, 2);
  }
  rt::guiGadgetCreate(rt::GuiKind::Text, kSplashVersion, kUiWinSplash, 10, 105, 480, 15,
                      "v." + v + " (" + date + ")");
  rt::guiSetFont(kSplashVersion, 2);
  rt::guiGadgetCreate(rt::GuiKind::Text, kSplashText, kUiWinSplash, 10, 120, 480, 15, "Startvorgang...");
  rt::guiWindowHide(kUiWinSplash, false);
  rt::guiWindowActivate(kUiWinSplash);
}

void uiWindowSplashClose() {
  if (rt::guiWindowExists(kUiWinSplash)) {
    rt::guiWindowFadeOut(kUiWinSplash, 500);
    rt::guiWindowClose(kUiWinSplash);
  }
  if (rt::guiWindowExists(kUiWinMain)) {
    rt::guiWindowHide(kUiWinMain, false);
    rt::guiWindowActivate(kUiWinMain);
  }
}

void uiWindowReset() {
  for (long long id : st().bindings) rt::guiUnbind(id);
  st().bindings.clear();
  // The masks of the fields go with the window: bound for any window, they would act on the field
  // of the same number in the next one.
  uiClassReset();
  for (long long w : {kUiWinProgress, kUiWinMessage, kUiWinSplash, kUiWinMain})
    if (rt::guiWindowExists(w)) rt::guiWindowClose(w);
  focusAfterProgress().reset();
  sysTimerStop(kUiDesksTimer);
  sysTimerStop(kUiServerBackTimer);
  st().serverBack = st().askServerBack = false;
  if (rt::guiReady()) rt::guiTimerRemove(kUiWinMain, kUiStatusTimer);
  st().focusCombo = 0;
  st().loadedPages.clear();
  st().loadingPage = nullptr;
  dlgClassScope({});
  st().waitingBoxes.clear();
  st().laterBoxes.clear();
  st().boxOpen = false;
  st().lookAgain = false;
  st().lookBoundMs = kDesksLookMs;
}
