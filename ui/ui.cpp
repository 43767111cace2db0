// Services every screen uses: gathered messages and the message box, status text, progress,
// data-change keys, control helpers and the picture cache.
#include "ui/ui.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <tuple>
#include <unordered_map>

#include "app/res.h"
#include "app/sys.h"
#include "db/db.h"
#include "rt/gui/gui.h"
#include "ui/dlg.h"
#include "ui/uiContainer.h"
#include "ui/uiEvent.h"
#include "ui/uiWindow.h"

namespace {

// Controls of the framework block.
constexpr long long kSplashText = 318;
constexpr long long kProgressBar = 321;
constexpr long long kProgressDetail = 322;
constexpr long long kProgressCancel = 323;

struct UiState {
  std::map<std::string, std::vector<UI_MESSAGE>> messages;
  std::string statusText;
  std::int64_t statusSince = 0;
  std::function<std::int64_t()> clock;
  int progressOpen = 0;
  int progressCancelled = 0;
  std::unordered_map<std::int64_t, std::unordered_map<std::string, std::int64_t>> observers;
  std::map<std::tuple<const UiPicture*, int, int>, long long> images;
  std::int64_t decodes = 0;
  std::int64_t splashDrawn = 0;  // when the splash window last got to draw
  std::string standing;          // the status line's standing text (uiStatusStanding)
};

UiState& st() {
  static UiState s;
  return s;
}

std::int64_t nowMs() {
  if (st().clock) return st().clock();
  using namespace std::chrono;
  std::int64_t ms = duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
  return ms > 0 ? ms : 1;  // a stored moment of 0 means "nothing to clear"
}

std::string trimBlanks(const std::string& s) {
  std::size_t a = s.find_first_not_of(' ');
  if (a == std::string::npos) return {};
  std::size_t b = s.find_last_not_of(' ');
  return s.substr(a, b - a + 1);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Messages

void uiMessageAdd(const std::string& key, const std::string& text, std::int64_t kind) {
  if (key.empty()) return;
  st().messages[key].push_back(UI_MESSAGE{text, kind});
}

bool uiMessageAskDelete(const std::string& question) {
  return sysMessageAskDelete(question, "", kUiMsgWarning, 9, "Ja", 8, "Nein") == 9;
}

const std::vector<UI_MESSAGE>* uiMessageList(const std::string& key) {
  auto it = st().messages.find(key);
  return it == st().messages.end() ? nullptr : &it->second;
}

std::int64_t uiMessageShow(const std::string& text, const std::string& key, std::int64_t kind,
                           std::int64_t onlyIfProblems, std::int64_t value1, const std::string& label1,
                           std::int64_t value2, const std::string& label2, std::int64_t value3,
                           const std::string& label3) {
  // A question before deleting stored data: its keeping (second) button answers Return.
  const int defaultButton = sysMessageTakeAskDelete() ? 1 : 0;
  if (key.empty())
    return uiWindowMessageBox(kind, "", text, value1, label1, value2, label2, value3, label3, defaultButton);
  std::int64_t worst = kUiMsgSuccess;
  std::string suffix = " – erfolgreich";
  bool problem = false;
  auto it = st().messages.find(key);
  if (it != st().messages.end()) {
    // A question is neither a success nor a failure: its heading stays as given.
    for (const UI_MESSAGE& m : it->second)
      if (m.kind == kUiMsgQuestion) worst = kUiMsgQuestion, suffix.clear();
    for (const UI_MESSAGE& m : it->second) {
      if (m.kind == kUiMsgError) {
        worst = kUiMsgError;
        suffix = " – Fehler";
        problem = true;
      } else if (m.kind == kUiMsgWarning && worst != kUiMsgError) {
        worst = kUiMsgWarning;
        suffix = " – Warnung";
        problem = true;
      }
    }
  }
  if (onlyIfProblems == 1 && !problem) {
    if (it != st().messages.end()) st().messages.erase(it);
    return value1;
  }
  if (it == st().messages.end() || it->second.empty()) {
    if (it != st().messages.end()) st().messages.erase(it);
    return 0;
  }
  std::int64_t result = uiWindowMessageBox(worst, key, text + suffix, value1, label1, value2, label2, value3,
                                           label3, defaultButton);
  st().messages.erase(key);
  return result;
}

// ---------------------------------------------------------------------------------------------
// Status text

void uiStatusSet(const std::string& given, std::int64_t progress, int mode) {
  UiState& s = st();
  if (mode == 1 && !s.statusText.empty()) return;
  // A status line cleared shows its standing text.
  const std::string& text = !given.empty() && trimBlanks(given).empty() && !s.standing.empty() ? s.standing : given;
  if (s.progressOpen && rt::guiWindowExists(kUiWinProgress)) {
    if (!text.empty()) rt::guiSetText(kProgressDetail, text);
    if (progress != -2) rt::guiSetState(kProgressBar, progress == -1 ? -1 : progress);
    uiProgressCancelled(0);
  } else if (rt::guiStatusBarExists(kUiStatusBar)) {
    if (!text.empty()) rt::guiStatusBarText(kUiStatusBar, 0, text);
    if (progress != -2) rt::guiStatusBarProgress(kUiStatusBar, 3, static_cast<int>(progress), 0, 100);
  } else if (rt::guiGadgetExists(kSplashText)) {
    if (!text.empty()) rt::guiSetText(kSplashText, text);
    // While the program starts nothing else lets the window system draw: the splash window
    // shows its progress line every few hundredths of a second, not only when it fades.
    const std::int64_t now = nowMs();
    if (now - s.splashDrawn >= 40) {
      s.splashDrawn = now;
      rt::guiPumpWithoutInput();
    }
  }
  s.statusText = trimBlanks(text);
  s.statusSince = nowMs();
}

void uiStatusStanding(const std::string& text) {
  st().standing = text;
  if (!text.empty()) uiStatusSet(text);
}

void uiStatusTimer() {
  UiState& s = st();
  if (s.statusSince > 0 && nowMs() - s.statusSince > 10000) {
    uiStatusSet(" ", 0, 0);
    s.statusSince = 0;
  }
}

std::string uiStatusText() {
  return st().statusText;
}

void uiStatusClock(std::function<std::int64_t()> clock) {
  st().clock = std::move(clock);
}

// ---------------------------------------------------------------------------------------------
// Progress window

std::int64_t uiProgressWindow(int operation, const std::string& title, std::int64_t cancelAllowed) {
  UiState& s = st();
  switch (operation) {
    case 0:
      return s.progressOpen;
    case 4:
      s.progressCancelled = 0;
      if (s.progressOpen) uiWindowProgress(3, "");
      s.progressOpen = uiWindowProgress(1, title);
      if (s.progressOpen) rt::guiDisable(kProgressCancel, cancelAllowed != 1);
      return 0;
    case 5:
      if (s.progressOpen) uiWindowProgress(2, "");
      s.progressOpen = 0;
      return 0;
    default:
      return 0;
  }
}

int uiProgressCancelled(int reset) {
  UiState& s = st();
  if (reset == 1) s.progressCancelled = 0;
  if (s.progressCancelled) return 1;
  for (;;) {
    rt::GuiEvent ev = rt::guiWaitEvent(0);
    if (ev.kind == rt::kGuiEventNone) break;
    if (ev.kind == rt::kGuiEventGadget && ev.window == kUiWinProgress && ev.object == kProgressCancel &&
        ev.type == rt::kGuiTypeLeftClick && !rt::guiDisabled(kProgressCancel)) {
      int answer = rt::guiMessageRequester("QUV", "Soll der laufende Vorgang wirklich abgebrochen werden?",
                                           rt::kGuiRequesterYesNo, rt::kGuiIconWarning);
      if (answer == rt::kGuiAnswerYes) {
        s.progressCancelled = 1;
        return 1;
      }
      continue;
    }
    // The program's own posted events wait for the main loop; everything else is dropped here.
    if (uiEventIsDeferrable(ev.kind, ev.window, ev.object, ev.type))
      uiEventDefer({ev.kind, ev.window, ev.object, ev.type, ev.data});
  }
  return 0;
}

// ---------------------------------------------------------------------------------------------
// Data-change keys

int uiDataChangeAnnounce(const std::string& key) {
  auto& keys = resDataKeys();
  auto it = keys.find(key);
  if (it == keys.end()) return 0;
  ++it->second;
  return 1;
}

void uiDataChangeAnnounceAll(const std::string& prefix) {
  for (auto& [key, counter] : resDataKeys())
    if (key.compare(0, prefix.size(), prefix) == 0) ++counter;
}

int uiDataChangeCheck(std::int64_t observer, const std::string& key) {
  auto& keys = resDataKeys();
  auto it = keys.find(key);
  if (it == keys.end()) return 255;
  std::int64_t& seen = st().observers[observer][key];
  if (seen < it->second) {
    seen = it->second;
    return 1;
  }
  return 0;
}

std::size_t uiDataChangeObserverCount() {
  return st().observers.size();
}

// ---------------------------------------------------------------------------------------------
// Control helpers

namespace {
// Item data of an item that shows a stored text its combo does not list.
constexpr long long kItemAsStored = -7;
// Grey text marks an item that shows a stored value its combo does not list: it is no choice of
// the list, and it is known again by its colour whatever its text and data.
constexpr int kAsStoredColor = 0x6E6E6E;

bool isAsStored(std::int64_t gadget, int item) {
  return rt::guiGetItemColor(gadget, item, rt::kGuiColorFront) == kAsStoredColor;
}

// The stored value of an earlier record goes with that record.
void dropAsStored(std::int64_t gadget) {
  for (int i = rt::guiCountItems(gadget) - 1; i >= 0; --i)
    if (isAsStored(gadget, i)) rt::guiRemoveItem(gadget, i);
}

int addAsStored(std::int64_t gadget, const std::string& text, std::int64_t data) {
  const int at = rt::guiAddItem(gadget, -1, text);
  if (at < 0) return at;
  rt::guiSetItemData(gadget, at, data);
  rt::guiSetItemColor(gadget, at, rt::kGuiColorFront, kAsStoredColor);
  return at;
}
}  // namespace

int uiSelectByText(std::int64_t gadget, const std::string& text, std::int64_t defaultIndex) {
  dropAsStored(gadget);
  int n = rt::guiCountItems(gadget);
  for (int i = 0; i < n; ++i) {
    if (rt::guiGetItemText(gadget, i) == text) {
      rt::guiSetState(gadget, i);
      return 1;
    }
  }
  // A stored text the combo does not list is shown as stored, so that a save keeps it.
  if (!text.empty()) {
    const int at = addAsStored(gadget, text, kItemAsStored);
    if (at >= 0) {
      rt::guiSetState(gadget, at);
      return 0;
    }
  }
  rt::guiSetState(gadget, defaultIndex);
  return 0;
}

int uiSelectByData(std::int64_t gadget, std::int64_t value, std::int64_t defaultIndex, const std::string& storedText) {
  dropAsStored(gadget);
  int n = rt::guiCountItems(gadget);
  for (int i = 0; i < n; ++i) {
    if (rt::guiGetItemData(gadget, i) == value) {
      rt::guiSetState(gadget, i);
      return 1;
    }
  }
  if (defaultIndex == kUiSelectAsStored) {
    // Shown as stored, carrying the value, so that a save the user did not choose for keeps it.
    rt::guiSetState(gadget, addAsStored(gadget, !storedText.empty() ? storedText
                                                : value < 0           ? "< keine >"
                                                                      : "< unbekannt >",
                                        value));
    return 0;
  }
  rt::guiSetState(gadget, defaultIndex);
  return 0;
}

int uiSelectByIndex(std::int64_t gadget, std::int64_t value, const std::string& storedText) {
  dropAsStored(gadget);
  if (value >= 0 && value < rt::guiCountItems(gadget)) {
    rt::guiSetState(gadget, value);
    return 1;
  }
  rt::guiSetState(gadget, addAsStored(gadget, !storedText.empty() ? storedText : std::to_string(value), value));
  return 0;
}

std::int64_t uiChosenIndex(std::int64_t gadget) {
  const long long item = rt::guiGetState(gadget);
  if (item >= 0 && isAsStored(gadget, static_cast<int>(item))) return rt::guiGetItemData(gadget, static_cast<int>(item));
  return item;
}

void uiSelectReset(std::int64_t gadget, std::int64_t index) {
  dropAsStored(gadget);
  rt::guiSetState(gadget, index);
}

void uiSelectKeep(std::int64_t gadget, std::int64_t fallback) {
  uiSelectReset(gadget, uiSelectedAsStored(gadget) ? fallback : rt::guiGetState(gadget));
}

bool uiSelectedAsStored(std::int64_t gadget) {
  const long long item = rt::guiGetState(gadget);
  return item >= 0 && isAsStored(gadget, static_cast<int>(item));
}

std::int64_t uiGenderGet(std::int64_t first, std::int64_t second, std::int64_t third) {
  switch (rt::guiGadgetKind(first)) {
    case rt::GuiKind::ComboBox:
      return rt::guiGetState(first);
    case rt::GuiKind::Option:
      if (rt::guiGetState(first) == 1) return 1;
      if (second >= 0 && rt::guiGetState(second) == 1) return 0;
      if (third >= 0 && rt::guiGadgetExists(third) && rt::guiGetState(third) == 1) return 2;
      return 0;
    default:
      return 0;
  }
}

int uiDateSet(std::int64_t gadget, std::int64_t date) {
  bool isDate = rt::guiGadgetExists(gadget) && rt::guiGadgetKind(gadget) == rt::GuiKind::Date;
  if (isDate && date > 0) {
    std::int64_t year = date / 10000;
    std::int64_t month = date / 100 - year * 100;
    std::int64_t day = date - (date / 100) * 100;
    rt::guiDateSet(gadget,
                   year * 10000 + month * 100 + day);  // a date the control cannot show keeps the old one
    return 1;
  }
  if (isDate) rt::guiDateSet(gadget, 0);
  return 0;
}

std::int64_t uiDateGet(std::int64_t gadget) {
  if (!rt::guiGadgetExists(gadget) || rt::guiGadgetKind(gadget) != rt::GuiKind::Date) return 0;
  return rt::guiDateGet(gadget);
}

void uiEditSetSelection(std::int64_t gadget, std::int64_t start, std::int64_t end) {
  rt::guiEditSetSelection(gadget, static_cast<int>(start), static_cast<int>(end));
}

// ---------------------------------------------------------------------------------------------
// Pictures

std::int64_t uiImageGet(const UiPicture* picture, int width, int height) {
  UiState& s = st();
  auto key = std::make_tuple(picture, width, height);
  auto it = s.images.find(key);
  if (it != s.images.end()) return it->second;
  if (!picture || !picture->data || picture->size == 0) return 0;
  long long image = rt::guiImageLoadPng(picture->data, picture->size);
  ++s.decodes;
  if (image <= 0) return 0;
  if (width != 0 && height != 0 &&
      (rt::guiImageWidth(image) != width || rt::guiImageHeight(image) != height)) {
    long long scaled = rt::guiImageScaled(image, width, height);
    rt::guiImageFree(image);
    if (scaled <= 0) return 0;
    image = scaled;
  }
  s.images.emplace(key, image);
  return image;
}

std::int64_t uiImageDecodeCount() {
  return st().decodes;
}

std::int64_t uiIconGender(std::int64_t gender) {
  switch (gender) {
    case 0:
      return uiImageGet(&kUiPicGenderFemale, 16, 16);
    case 1:
      return uiImageGet(&kUiPicGenderMale, 16, 16);
    case 2:
      return uiImageGet(&kUiPicGenderMixed, 16, 16);
    default:
      return 0;
  }
}

std::int64_t uiIconCourse(std::int64_t length) {
  return uiImageGet(length == 25 ? &kUiPicPool25 : &kUiPicPool50, 16, 16);
}

// ---------------------------------------------------------------------------------------------
// Registration

namespace {
// The timers of data code and of pages (sysTimerStart) with their bindings.
std::map<std::int64_t, long long>& dataTimers() {
  static std::map<std::int64_t, long long> bindings;
  return bindings;
}
}  // namespace

std::vector<std::int64_t> uiTimersRunning() {
  std::vector<std::int64_t> out;
  for (const auto& [timer, binding] : dataTimers()) out.push_back(timer);
  return out;
}

void uiRegister() {
  sysRegisterProc("uiContainerClose()", &uiContainerClose);
  sysRegisterProc("uiContainerControlCall()", &uiContainerControlCall);
  sysRegisterProc("uiContainerHelpCall()", &uiContainerHelpCall);
  // The dialog engine finds identifiers and "onevent" procedures in the name registry.
  rt::guiSetNameResolver(
      [](const std::string& name) -> long long { return sysIsRegistered(name) ? sysLookup(name) : -1; });
  rt::guiSetProcResolver([](const std::string& name) -> rt::GuiProc {
    SysProc proc = sysLookupProc(name);
    if (!proc) return {};
    return [proc] {
      SysProcEntry entry(proc);
      proc();
    };
  });
  sysSetMessageHandlers(&uiMessageAdd, &uiMessageShow);
  sysSetStatusHandler([](const std::string& text) { uiStatusSet(text, -2, 0); });
  sysSetStatusProgressHandler(&uiStatusSet);
  sysSetDataChangeHandler(&uiDataChangeAnnounce);
  // A server that cannot be reached is said once per action of the user, never by background work.
  dbSetUserActionSource([] { return DbUserAction{rt::guiActionSerial(), rt::guiInBackground()}; });
  // Timers of data code (the periodic backup) run on the main window.
  sysSetTimerHandlers(
      [](std::int64_t timer, std::int64_t ms, std::function<void()> tick) {
        std::map<std::int64_t, long long>& timerBindings = dataTimers();
        if (!rt::guiReady() || !rt::guiWindowExists(kUiWinMain)) return false;
        if (auto it = timerBindings.find(timer); it != timerBindings.end()) rt::guiUnbind(it->second);
        rt::guiTimerAdd(kUiWinMain, timer, static_cast<int>(std::min<std::int64_t>(ms, INT32_MAX)));
        // A tick is background work: the screen the user works on stays as it is. It never runs
        // inside a transaction a page holds open (a box of its save runs the event loop): it waits,
        // looking again soon, so a long interval is not lost to one wait.
        timerBindings[timer] = rt::guiBind(rt::kGuiEventTimer, kUiWinMain, timer, -1,
                                           [timer, ms, tick = std::move(tick), waiting = false]() mutable {
                                             constexpr std::int64_t kAgainMs = 250;
                                             if (dbInTransaction()) {
                                               if (!waiting && ms > kAgainMs)
                                                 rt::guiTimerAdd(kUiWinMain, timer, static_cast<int>(kAgainMs));
                                               waiting = true;
                                               return;
                                             }
                                             if (waiting && ms > kAgainMs)
                                               rt::guiTimerAdd(kUiWinMain, timer,
                                                               static_cast<int>(std::min<std::int64_t>(ms, INT32_MAX)));
                                             waiting = false;
                                             UiBackgroundWork work;
                                             tick();
                                           });
        return true;
      },
      [](std::int64_t timer) {
        std::map<std::int64_t, long long>& timerBindings = dataTimers();
        auto it = timerBindings.find(timer);
        if (it == timerBindings.end()) return;
        rt::guiUnbind(it->second);
        timerBindings.erase(it);
        if (rt::guiReady() && rt::guiWindowExists(kUiWinMain)) rt::guiTimerRemove(kUiWinMain, timer);
      });
}

void uiReset() {
  UiState& s = st();
  if (s.progressOpen) uiWindowProgress(2, "");
  s.messages.clear();
  s.statusText.clear();
  s.standing.clear();
  s.statusSince = 0;
  s.clock = nullptr;
  s.progressOpen = 0;
  s.progressCancelled = 0;
  s.observers.clear();
}
