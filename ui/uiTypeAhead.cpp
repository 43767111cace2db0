// Type-ahead in combo boxes and lists through the keyboard filter, the Tab-key mode of the
// protocol screen, and the program mode (club or competition).
#include "ui/uiTypeAhead.h"

#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/sys.h"
#include "rt/utf8.h"
#include "swim/conv.h"
#include "ui/uiContainer.h"
#include "ui/uiEvent.h"
#include "ui/uiList.h"
#include "ui/uiWindow.h"

namespace {

constexpr int kFilterLine = rt::guiRgb(0, 127, 255);
constexpr std::int64_t kTabMenuItem = 79;

struct ComboRecord {
  std::int64_t lastIndex = 0;
  std::string text;
};

struct ListRecord {
  bool filtered = false;
  std::string text;
  std::int64_t typed = 0;  // when its text was last typed (a running count)
};

struct TypeAheadState {
  std::map<std::int64_t, ComboRecord> combos;
  std::map<std::int64_t, ListRecord> lists;
  std::set<std::int64_t> excluded;
  std::int64_t tabMode = 0;
  std::int64_t mode = 0;
  std::int64_t keys = 0;  // list keys typed so far
};

TypeAheadState& st() {
  static TypeAheadState s;
  return s;
}

bool isTypeAheadKey(int ch) {
  return ch == 8 || ch == 32 || (ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'Z') || ch == 223 ||
         ch == 228 || ch == 246 || ch == 252;
}

// Backspace drops the last character, Space empties the text, any other character is appended.
void editText(std::string& text, std::int64_t character) {
  if (character == 8) {
    rt::utf8PopBack(text);
  } else if (character == 32) {
    text.clear();
  } else if (character > 0) {
    rt::utf8Append(text, static_cast<char32_t>(character));
  }
}

std::string searchForm(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text)
    if (c != ' ') out.push_back(c);
  return convToLower(out);
}

void statusText(const std::string& text) {
  if (rt::guiStatusBarExists(kUiStatusBar)) rt::guiStatusBarText(kUiStatusBar, 1, text);
}

// The status line after a list's filter ended: the text of the list filtered last that still is.
void statusOfFilteredLists() {
  const ListRecord* shown = nullptr;
  for (const auto& [number, rec] : st().lists)
    if (rec.filtered && rt::guiGadgetExists(number) && (!shown || rec.typed > shown->typed)) shown = &rec;
  statusText(shown ? shown->text : "");
}

// Per row: all column texts in column order without blanks, lower case, read from the rows as
// they are now (a page may have changed them since the last key).
std::vector<std::string> searchTexts(std::int64_t list) {
  std::vector<std::string> out(static_cast<std::size_t>(std::max(0, rt::guiCountItems(list))));
  const int columns = std::max(1, rt::guiCountColumns(list));
  for (int c = 0; c < columns; ++c) {
    std::vector<std::string> texts = rt::guiListColumnTexts(list, c);
    for (std::size_t r = 0; r < texts.size() && r < out.size(); ++r) out[r] += texts[r];
  }
  for (std::string& s : out) s = searchForm(s);
  return out;
}

// Steps after the text edit. The filter only hides rows: every read of the list still sees every
// row with what the page last put into it, and ending the filter shows them as they are now.
int filterList(std::int64_t list, ListRecord& rec) {
  if (!rec.text.empty()) {
    rec.filtered = true;
    statusText(rec.text);
    rt::guiSetColor(list, rt::kGuiColorLine, kFilterLine);
    const std::string needle = convToLower(rec.text);
    const std::vector<std::string> texts = searchTexts(list);
    std::vector<int> rows;
    for (std::size_t r = 0; r < texts.size(); ++r)
      if (texts[r].find(needle) != std::string::npos) rows.push_back(static_cast<int>(r));
    rt::guiListShowRows(list, &rows);
    uiEventPost(kUiEventGadget, kUiWinMain, list, kUiTypeChange);
    return rows.empty() ? 0 : 1;
  }
  if (rec.filtered) {
    rec.filtered = false;
    statusOfFilteredLists();
    rt::guiSetColor(list, rt::kGuiColorLine, -1);
    rt::guiListShowRows(list);
    uiEventPost(kUiEventGadget, kUiWinMain, list, kUiTypeChange);
  }
  return 0;
}

}  // namespace

bool uiKeyboardHook(const rt::GuiKey& key) {
  // Alt combinations are system keys (menu shortcuts such as Shift+Alt+E): they pass on.
  if (!key.down || (key.modifiers & rt::kGuiKeyAlt)) return false;
  if (key.vk == rt::kGuiKeyReturn && key.modifiers == 0)
    return uiContainerReturnKey(key.window, key.gadget) == 1;
  if (key.ch == 9) {
    if (st().tabMode == 0) return false;
    uiEventPost(kUiEventMenu, kUiWinMain, kTabMenuItem, 0, rt::kGuiKeyTab | static_cast<int>(key.modifiers));
    return true;
  }
  if (!isTypeAheadKey(key.ch)) return false;
  std::int64_t target = key.gadget >= 0 ? key.gadget : uiWindowFocusCombo();
  if (target < 0 || !rt::guiGadgetExists(target) || st().excluded.count(target)) return false;
  switch (rt::guiGadgetKind(target)) {
    case rt::GuiKind::ComboBox:
      uiTypeAheadCombo(target, key.ch);
      return true;
    case rt::GuiKind::ListIcon:
      uiTypeAheadList(target, key.ch, 0);
      return true;
    default:
      return false;
  }
}

void uiKeyboardHookInstall() {
  rt::guiSetKeyFilter(&uiKeyboardHook);
}

void uiKeyboardHookRemove() {
  rt::guiSetKeyFilter({});
}

int uiTypeAheadCombo(std::int64_t combo, std::int64_t character) {
  ComboRecord& rec = st().combos[combo];
  if (rt::guiGetState(combo) != rec.lastIndex) rec.text.clear();
  editText(rec.text, character);
  statusText(rec.text);
  if (rec.text.empty()) return 0;
  std::string needle = convToLower(rec.text);
  int n = rt::guiCountItems(combo);
  for (int i = 0; i < n; ++i) {
    if (searchForm(rt::guiGetItemText(combo, i)).find(needle) == std::string::npos) continue;
    rt::guiSetState(combo, i);
    rec.lastIndex = i;
    uiEventPost(kUiEventGadget, kUiWinMain, combo, kUiTypeChange);
    return 1;
  }
  return 0;
}

int uiTypeAheadList(std::int64_t list, std::int64_t character, std::int64_t reset) {
  if (reset == 1) {
    if (list == 0) {
      for (auto& [number, rec] : st().lists) {
        editText(rec.text, ' ');
        if (rt::guiGadgetExists(number)) filterList(number, rec);
      }
      st().lists.clear();
      // The next page starts without a typed text, a combo box's included.
      st().combos.clear();
      statusText("");
    } else {
      auto it = st().lists.find(list);
      if (it != st().lists.end()) {
        editText(it->second.text, ' ');
        filterList(list, it->second);
      }
    }
    return 1;
  }
  ListRecord& rec = st().lists[list];
  editText(rec.text, character);
  rec.typed = ++st().keys;
  return filterList(list, rec);
}

void uiTypeAheadExclude(std::int64_t gadget) {
  st().excluded.insert(gadget);
}

int uiTypeAheadFiltered(std::int64_t list) {
  auto it = st().lists.find(list);
  return it != st().lists.end() && it->second.filtered ? 1 : 0;
}

std::int64_t uiTabKeyMode(std::int64_t mode) {
  if (mode < 0) return st().tabMode;
  st().tabMode = mode;
  return 0;
}

void uiModeSet(std::int64_t mode) {
  st().mode = mode;
  if (mode != 0 && mode != 1) return;
  rt::guiWindowSuspendDraw(kUiWinMain, true);
  rt::guiMenuAttach(mode == 0 ? kUiMenuClub : kUiMenuMeet, kUiWinMain);
  if (sysIsRegistered("#CON_START_WK")) rt::guiHide(sysLookup("#CON_START_WK"), mode == 0);
  if (sysIsRegistered("#CON_START_VE")) rt::guiHide(sysLookup("#CON_START_VE"), mode == 1);
  rt::guiMenuItemSetState(kUiMenuMode, 67, mode == 0);
  rt::guiMenuItemSetState(kUiMenuMode, 68, mode == 1);
  rt::guiWindowSuspendDraw(kUiWinMain, false);
  uiContainerTitle(-1);
}

std::int64_t uiModeGet() {
  return st().mode;
}

void uiModeMenu() {
  uiModeSet(rt::guiCurrentEvent().object == 67 ? 0 : 1);
}

void uiTypeAheadReset() {
  st() = TypeAheadState{};
}
