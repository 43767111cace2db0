// Multi-column lists of the main window: column registry per page, building and re-sizing the
// columns, sorting by a column's pattern with header marks, and the small list operations.
#include "ui/uiList.h"

#include <algorithm>
#include <limits>
#include <map>
#include <numeric>
#include <unordered_map>
#include <vector>

#include "app/misc.h"
#include "app/sys.h"
#include "rt/gui/gui.h"
#include "rt/utf8.h"
#include "swim/conv.h"
#include "ui/uiContainer.h"
#include "ui/uiTypeAhead.h"
#include "ui/uiWindow.h"

namespace {

// Triangles every font the program draws with has (the arrowheads U+2B9D and U+2B9F showed as a
// box); titles that still carry those lose them too.
constexpr const char* kMarkUp = "▲ ";
constexpr const char* kMarkDown = "▼ ";
constexpr const char* kOldMarks[] = {"⮝ ", "⮟ "};

struct ListState {
  std::unordered_map<std::string, std::string> pageOfList;    // list identifier -> page key
  std::unordered_map<std::int64_t, long long> clickBindings;  // list -> binding of its column click
};

ListState& st() {
  static ListState s;
  return s;
}

enum class KeyKind { Text, Integer, Float };

// What a column's pattern sorts by. The patterns are compared exactly as registered.
enum class Pattern { Text, Date, TimeOfDay, SwimTime, Integer, Decimal };

Pattern patternOf(const std::string& p) {
  if (p == R"(\d{1,2}\.\d{1,2}\.\d{4})") return Pattern::Date;
  if (p == R"(\d{1,2}:\d{2})") return Pattern::TimeOfDay;
  if (p == R"(\d{0,2}:?\d{1,2}:\d{2},\d{2})") return Pattern::SwimTime;
  if (p == R"(\d+)") return Pattern::Integer;
  if (p == R"(\d+\.?\d*)") return Pattern::Decimal;
  return Pattern::Text;
}

// A cell text as wide as the widest value of the pattern: such a column never cuts its values.
const char* widestSample(const std::string& pattern) {
  switch (patternOf(pattern)) {
    case Pattern::Date: return "00.00.0000";
    case Pattern::TimeOfDay: return "00:00";
    case Pattern::SwimTime: return "00:00:00,00";
    default: return "";
  }
}

// Takes `over` pixels from the columns' widths above their floors, in proportion to what each has
// above its floor, as far as they have it; what rounding leaves comes from the first with room.
// Returns what could not be taken.
std::int64_t squeeze(std::map<std::int64_t, int>& width, const std::map<std::int64_t, int>& floor,
                     std::int64_t over) {
  std::int64_t spare = 0;
  for (const auto& [index, w] : width) spare += std::max(0, w - floor.at(index));
  const std::int64_t take = std::min(over, spare);
  if (take <= 0) return over;
  std::int64_t taken = 0;
  for (auto& [index, w] : width) {
    const std::int64_t give = std::max(0, w - floor.at(index)) * take / spare;
    w -= static_cast<int>(give);
    taken += give;
  }
  for (auto& [index, w] : width) {
    if (taken >= take) break;
    const int give = static_cast<int>(std::min<std::int64_t>(std::max(0, w - floor.at(index)), take - taken));
    w -= give;
    taken += give;
  }
  return over - take;
}

// Each column's share of the usable width, but never narrower than its title and, for dates and
// times, than such a value (or than the text the page gave it); where the list has room, also not
// narrower than the widest text its rows show, and a number column shows its numbers whole in any
// case. What the narrow columns need beyond their shares is taken from the columns that have room
// to spare, first down to what their rows show, then down to their titles, so the columns still fit
// the list where they can. A column of 0 percent stays hidden.
std::map<std::int64_t, int> columnWidths(long long list, const UI_LIST& l, std::int64_t usable) {
  std::map<std::int64_t, int> width, hard, soft;
  std::int64_t total = 0;
  for (const auto& [index, c] : l.columns) {
    const int column = static_cast<int>(index);
    const std::int64_t share = std::max<std::int64_t>(usable * c.width / 100, 0);
    const std::string sample = c.widest.empty() ? widestSample(c.pattern) : c.widest;
    int min = c.width > 0 ? rt::guiColumnMinWidth(list, column, sample) : 0;
    const int content = c.width > 0 ? std::max(min, rt::guiColumnContentWidth(list, column)) : 0;
    const Pattern kind = patternOf(c.pattern);
    if (kind == Pattern::Integer || kind == Pattern::Decimal) min = content;
    hard[index] = min;
    soft[index] = content;
    width[index] = static_cast<int>(std::max<std::int64_t>(share, content));
    total += width[index];
  }
  const std::int64_t over = total - std::max<std::int64_t>(usable, 0);
  if (over > 0) squeeze(width, hard, squeeze(width, soft, over));
  return width;
}

// Re-sizes the registered columns of one list to their shares of its width.
void relayoutList(const UI_LIST& l) {
  long long g = l.control;
  if (!rt::guiGadgetExists(g)) return;
  int frame = rt::guiFrameHeight();
  std::int64_t usable =
      rt::guiGadgetWidth(g) - 2 * frame - rt::guiCountColumns(g) - uiListScrollbarWidth(g) - 6;
  for (const auto& [index, w] : columnWidths(g, l, usable)) rt::guiSetColumnWidth(g, static_cast<int>(index), w);
}

// The same start, "." as decimal point; no number gives 0.
float readFloat(const std::string& s) {
  std::size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  double v = 0;
  for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) v = v * 10 + (s[i] - '0');
  if (i < s.size() && s[i] == '.') {
    double scale = 0.1;
    for (++i; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i, scale /= 10) v += (s[i] - '0') * scale;
  }
  return static_cast<float>(negative ? -v : v);
}

// UTF-16 code units of a UTF-8 text: text keys compare by them.
std::u16string utf16(const std::string& s) {
  return rt::utf8ToUtf16(s);
}

std::string removeAll(std::string text, const std::string& what) {
  for (std::size_t p; (p = text.find(what)) != std::string::npos;) text.erase(p, what.size());
  return text;
}

// The page whose container is on top of the page stack.
UI_CONTAINER* pageOnTop() {
  std::int64_t top = uiContainerStack(3);
  for (const auto& [name, page] : uiContainerTable())
    if (page.container == top) return uiContainerRecord(name);
  return nullptr;
}

void clearMarks(std::int64_t list) {
  int columns = rt::guiCountColumns(list);
  for (int c = 0; c < columns; ++c) {
    std::string title = rt::guiGetColumnTitle(list, c);
    std::string clean = removeAll(removeAll(title, kMarkUp), kMarkDown);
    for (const char* old : kOldMarks) clean = removeAll(clean, old);
    if (clean != title) rt::guiSetColumnTitle(list, c, clean);
  }
}

}  // namespace

void uiListAddColumn(const std::string& list, std::int64_t column, const std::string& title,
                     std::int64_t width, const std::string& pattern, std::int64_t alignment) {
  auto cached = st().pageOfList.find(list);
  std::string page;
  if (cached != st().pageOfList.end()) {
    page = cached->second;
  } else {
    std::string container = uiContainerOfGadget(list, 1);
    if (container.rfind("#CON_", 0) != 0) return;  // the list stands on no page
    page = container.substr(5);
    st().pageOfList.emplace(list, page);
  }
  UI_CONTAINER* rec = uiContainerRecord(page);
  if (!rec) return;
  std::int64_t control = sysLookup(list);
  if (control < 0) return;
  auto it = std::find_if(rec->lists.begin(), rec->lists.end(),
                         [&](const UI_LIST& l) { return l.control == control; });
  if (it == rec->lists.end()) {
    UI_LIST l;
    l.control = control;
    l.handle = control;
    rec->lists.push_back(std::move(l));
    it = rec->lists.end() - 1;
  }
  UI_LIST_COLUMN& c = it->columns[column];
  c.sortState = -1;
  c.title = title;
  c.pattern = pattern;
  c.alignment = alignment;
  c.width = width;
  c.widest.clear();
}

void uiListColumnFits(const std::string& list, std::int64_t column, const std::string& text) {
  auto cached = st().pageOfList.find(list);
  if (cached == st().pageOfList.end()) return;  // registered by uiListAddColumn first
  UI_CONTAINER* rec = uiContainerRecord(cached->second);
  if (!rec) return;
  const std::int64_t control = sysLookup(list);
  for (UI_LIST& l : rec->lists) {
    if (l.control != control) continue;
    auto c = l.columns.find(column);
    if (c != l.columns.end()) c->second.widest = text;
  }
}

void uiListHeadingRows(const std::string& list, std::function<bool(std::int64_t, int)> heading) {
  auto cached = st().pageOfList.find(list);
  if (cached == st().pageOfList.end()) return;  // registered by uiListAddColumn first
  UI_CONTAINER* rec = uiContainerRecord(cached->second);
  if (!rec) return;
  const std::int64_t control = sysLookup(list);
  for (UI_LIST& l : rec->lists)
    if (l.control == control) l.heading = heading;
}

void uiListBuildColumns(const std::string& only) {
  int frame = rt::guiFrameHeight();
  for (const auto& entry : uiContainerTable()) {
    if (!only.empty() && entry.first != only) continue;
    UI_CONTAINER* page = uiContainerRecord(entry.first);
    if (!page) continue;
    for (const UI_LIST& l : page->lists) {
      long long g = l.control;
      if (!rt::guiGadgetExists(g)) continue;
      while (rt::guiCountColumns(g) > 0) rt::guiRemoveColumn(g, 0);
      std::int64_t usable = rt::guiGadgetWidth(g) - 2 * frame - 6;
      for (std::int64_t i = 0;; ++i) {
        auto c = l.columns.find(i);
        if (c == l.columns.end()) break;
        int col = rt::guiAddColumn(g, -1, c->second.title, 0);
        if (c->second.alignment >= 0)
          rt::guiSetColumnAlign(g, col,
                                c->second.alignment == 1   ? rt::kGuiAlignRight
                                : c->second.alignment == 2 ? rt::kGuiAlignCenter
                                                           : rt::kGuiAlignLeft);
      }
      for (const auto& [index, w] : columnWidths(g, l, usable)) rt::guiSetColumnWidth(g, static_cast<int>(index), w);
      auto bound = st().clickBindings.find(g);
      if (bound != st().clickBindings.end()) rt::guiUnbind(bound->second);
      st().clickBindings[g] =
          rt::guiBind(rt::kGuiEventGadget, -1, g, rt::kGuiTypeColumnClick, [] { uiListColumnClick(); });
      // A list shown for the first time, or sized anew inside its page, fits its columns itself.
      rt::guiSetResizeProc(g, [page = entry.first, g] {
        if (const UI_LIST* rec = uiListRecord(page, g)) relayoutList(*rec);
      });
    }
  }
}

void uiListRelayout() {
  UI_CONTAINER* page = pageOnTop();
  if (!page) return;
  for (const UI_LIST& l : page->lists) relayoutList(l);
}

void uiListColumnClick() {
  rt::GuiEvent ev = rt::guiCurrentEvent();
  for (const auto& [name, page] : uiContainerTable()) {
    for (const UI_LIST& l : page.lists) {
      if (l.control != ev.object) continue;
      uiListSort(name, ev.object, ev.data);
      return;
    }
  }
}

int uiListSort(const std::string& page, std::int64_t list, std::int64_t column) {
  UI_LIST* rec = uiListRecord(page, list);
  if (!rec) return 0;
  auto colIt = rec->columns.find(column);
  UI_LIST_COLUMN unregistered;  // a column without entry sorts as text, ascending every time
  UI_LIST_COLUMN& col = colIt != rec->columns.end() ? colIt->second : unregistered;
  bool ascending = col.sortState != 0;

  std::vector<std::string> texts = rt::guiListColumnTexts(list, static_cast<int>(column));
  std::vector<int> order(texts.size());
  std::iota(order.begin(), order.end(), 0);
  // The stretches sorted each on its own: the whole list, or the rows under each heading.
  std::vector<std::pair<int, int>> stretches;
  if (rec->heading) {
    int from = 0;
    for (int row = 0; row < static_cast<int>(order.size()); ++row) {
      if (!rec->heading(list, row)) continue;
      stretches.emplace_back(from, row);
      from = row + 1;
    }
    stretches.emplace_back(from, static_cast<int>(order.size()));
  } else {
    stretches.emplace_back(0, static_cast<int>(order.size()));
  }
  // Rows with equal keys keep their order (in either direction), so a sort never misplaces them.
  auto sortBy = [&](const auto& keys) {
    for (const auto& [from, to] : stretches) {
      if (to - from < 2) continue;
      auto first = order.begin() + from, last = order.begin() + to;
      if (ascending)
        std::stable_sort(first, last, [&](int a, int b) { return keys[a] < keys[b]; });
      else
        std::stable_sort(first, last, [&](int a, int b) { return keys[b] < keys[a]; });
    }
  };
  Pattern pattern = patternOf(col.pattern);
  if (pattern == Pattern::Text) {
    std::vector<std::u16string> keys;
    keys.reserve(texts.size());
    for (const std::string& t : texts) keys.push_back(utf16(t));
    sortBy(keys);
  } else if (pattern == Pattern::Decimal) {
    std::vector<float> keys;
    keys.reserve(texts.size());
    for (const std::string& t : texts) keys.push_back(readFloat(t));
    sortBy(keys);
  } else {
    std::vector<std::int64_t> keys;
    keys.reserve(texts.size());
    for (const std::string& t : texts) {
      switch (pattern) {
        case Pattern::Date:
          keys.push_back(miscTextToInt(convDate(t, CONV_GERMAN, CONV_DB)));
          break;
        case Pattern::TimeOfDay:
          keys.push_back(miscTextToInt(convTimeOfDay(t, CONV_GERMAN, CONV_DB, 0)));
          break;
        case Pattern::SwimTime:
          keys.push_back(miscTextToInt(convTime(0, t, CONV_GERMAN, CONV_DB)));
          break;
        default:
          keys.push_back(miscTextToInt(t));
          break;
      }
    }
    sortBy(keys);
  }
  if (!texts.empty()) rt::guiListReorder(list, order);

  clearMarks(list);
  rt::guiSetColumnTitle(
      list, static_cast<int>(column),
      (ascending ? kMarkUp : kMarkDown) + rt::guiGetColumnTitle(list, static_cast<int>(column)));
  col.sortState = ascending ? 0 : 1;
  // No change event: a sort only reorders the rows, the chosen row stays the chosen record, and a
  // page must not read it as the user leaving a row.
  return 1;
}

void uiListSortMarksClear(std::int64_t list) {
  if (list == -1) {
    UI_CONTAINER* page = pageOnTop();
    if (!page || page->lists.empty()) return;
    list = page->lists.front().control;
  }
  clearMarks(list);
}

void uiListClear(std::int64_t list, std::int64_t mode) {
  if (!rt::guiGadgetExists(list)) return;
  uiTypeAheadList(list, ' ', 1);
  if (mode == 0) {
    rt::guiClearItems(list);
  } else {
    rt::guiSetState(list, -1);
    int n = rt::guiCountItems(list);
    for (int i = 0; i < n; ++i) rt::guiSetItemState(list, i, 0);
  }
  uiListSortMarksClear(list);
}

void uiListCheckAll(std::int64_t gadget, std::int64_t mode) {
  rt::GuiKind kind = rt::guiGadgetKind(gadget);
  unsigned flag = kind == rt::GuiKind::ListIcon ? rt::kGuiItemChecked
                  : kind == rt::GuiKind::Tree   ? rt::kGuiTreeItemChecked
                                                : 0u;
  int n = rt::guiCountItems(gadget);
  for (int i = 0; i < n; ++i) {
    // Rows a type-ahead filter hides keep their marks: "all" is what the user sees.
    if (kind == rt::GuiKind::ListIcon && !rt::guiListRowShown(gadget, i)) continue;
    unsigned state = 0;
    if (mode == 1)
      state = flag;
    else if (mode == 2)
      state = (rt::guiGetItemState(gadget, i) & flag) ? 0u : flag;
    rt::guiSetItemState(gadget, i, state);
  }
}

std::int64_t uiListItemIcon(std::int64_t list, std::int64_t row) {
  return rt::guiGetItemImage(list, static_cast<int>(row));
}

void uiListHitTest(std::int64_t list, std::int64_t x, std::int64_t y, std::int64_t& column,
                   std::int64_t& row) {
  int c = -1, r = -1;
  if (rt::guiGadgetExists(list))
    rt::guiListHitTest(list, static_cast<int>(x - rt::guiGadgetWindowX(list)),
                       static_cast<int>(y - rt::guiGadgetWindowY(list)), c, r);
  column = c;
  row = r;
}

std::int64_t uiListScrollbarWidth(std::int64_t list) {
  if (list == -1) return rt::guiScrollbarWidth();
  return rt::guiListScrollbarWidth(list);
}

UI_LIST* uiListRecord(const std::string& page, std::int64_t list) {
  UI_CONTAINER* rec = uiContainerRecord(page);
  if (!rec) return nullptr;
  for (UI_LIST& l : rec->lists)
    if (l.control == list) return &l;
  return nullptr;
}

void uiListRegister() {
  sysRegisterProc("uiListColumnClick()", &uiListColumnClick);
}

void uiListReset() {
  for (const auto& [list, binding] : st().clickBindings) rt::guiUnbind(binding);
  st().clickBindings.clear();
  st().pageOfList.clear();
}
