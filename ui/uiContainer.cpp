// Pages of the main window: the page table, the page stack, page switching and the title bar.
#include "ui/uiContainer.h"

#include <algorithm>
#include <map>
#include <memory>
#include <set>

#include "app/prefs.h"
#include "app/sys.h"
#include "db/db.h"
#include "rt/db.h"
#include "rt/draw/draw.h"
#include "rt/gui/gui.h"
#include "rt/xml.h"
#include "ui/dlg.h"
#include "ui/ui.h"
#include "ui/uiClass.h"
#include "ui/uiFocusKey.h"
#include "ui/uiForm.h"
#include "ui/uiList.h"
#include "ui/uiTypeAhead.h"
#include "ui/uiWindow.h"

namespace {

constexpr long long kTitleButton = 313;
constexpr long long kTitleText = 314;
constexpr long long kTitleHelp = 315;

constexpr int kBlue = rt::guiRgb(0, 127, 255);
constexpr int kPressed = rt::guiRgb(0, 87, 215);
constexpr int kLightGrey = rt::guiRgb(240, 240, 240);
constexpr int kDisabledGrey = rt::guiRgb(220, 220, 220);
constexpr int kWhite = rt::guiRgb(255, 255, 255);

struct ButtonLook {
  int background = kLightGrey;
  int arrow = kBlue;
  int border = kBlue;
  bool whiteLogo = false;
};

struct PageState {
  std::vector<std::pair<std::string, UI_CONTAINER>> table;
  std::map<std::int64_t, std::function<void()>> stale;  // refreshes waiting for their page
  std::map<std::int64_t, std::function<void()>> elsewhere;  // pages' refreshes for other desks' work
  std::set<std::int64_t> reopen;  // pages whose opening failed to read
  std::vector<std::int64_t> stack;
  std::int64_t lock = 0;
  ButtonLook look;
};

PageState& st() {
  static PageState s;
  return s;
}

std::string lowerAscii(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

std::string upperAscii(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

UI_CONTAINER* recordOf(std::int64_t container) {
  for (auto& [name, page] : st().table)
    if (page.container == container) return &page;
  return nullptr;
}

std::int64_t numberOf(const std::string& id) {
  return sysIsRegistered(id) ? sysLookup(id) : -1;
}

// The logo from the picture cache: its images are those of the drawing layer too.
int drawLogo(bool white) {
  return static_cast<int>(uiImageGet(white ? &kUiPicLogoWhite : &kUiPicLogoBlue));
}

rt::DrawColor drawColor(int rgb) {
  return 0xFF000000u | static_cast<rt::DrawColor>((rgb >> 16) & 255) |
         (static_cast<rt::DrawColor>((rgb >> 8) & 255) << 8) | (static_cast<rt::DrawColor>(rgb & 255) << 16);
}

void paintButton() {
  const ButtonLook& look = st().look;
  bool start = uiContainerStack(3) == kUiStartPage;
  std::unique_ptr<rt::DrawOutput> out = rt::drawOpenCanvas(static_cast<int>(kTitleButton));
  if (!out) {
    rt::guiCanvasFill(kTitleButton, look.background);
    return;
  }
  if (!out->begin()) return;
  double dpi = rt::drawCanvasResolution(static_cast<int>(kTitleButton));
  double px = 25.4 / (dpi > 0 ? dpi : 96.0);  // one pixel in millimetres
  out->setScale(px, px);
  out->setColor(drawColor(look.background));
  out->fillAll();
  out->setColor(drawColor(look.border));
  out->resetPath();
  out->addRect(0.5, 0.5, 49, 29);
  out->strokePath(1);
  if (start) {
    if (int logo = drawLogo(look.whiteLogo)) out->drawImage(logo, 15, 5, 20, 20);
  } else {
    out->setColor(drawColor(look.arrow));
    out->resetPath();
    out->moveTo(15, 15);
    out->lineTo(31, 5);
    out->lineTo(31, 25);
    out->lineTo(15, 15);
    out->closePath();
    out->fillPath();
  }
  out->end();
}

}  // namespace

int uiContainerBegin(const std::string& module, const std::string& title, std::int64_t expandItem) {
  uiStatusSet("Oberflächendefinition laden für " + module + "...", -2, 0);
  dlgContainer("#CON_" + module, "", "class='container-base'");
  dlgVBox(expandItem != 0 ? "item:" + std::to_string(expandItem) : "no");
  std::string key = upperAscii(module);
  UI_CONTAINER* rec = uiContainerRecord(key);
  if (!rec) {
    st().table.emplace_back(key, UI_CONTAINER{});
    rec = &st().table.back().second;
  }
  rec->container = numberOf("#CON_" + module);
  rec->handler = sysLookupProcAs<void(UI_EVENT*)>(lowerAscii(key) + "UiEvents()");
  rec->title = title;
  return 1;
}

void uiContainerEnd() {
  dlgClose();
  dlgClose();
}

bool uiContainerShow(std::int64_t target, std::int64_t returning, std::int64_t previous) {
  // Only the user turns the pages.
  if (rt::guiInBackground()) return false;
  // A page is built when it is first shown.
  if (target >= 0) rt::guiDialogBuildDeferred(target);
  if (previous < 0) previous = uiContainerStack(3);
  UI_CONTAINER* prevRec = recordOf(previous);
  UI_CONTAINER* targetRec = recordOf(target);

  // The user kept the changes of the page's form (Escape on the question): the page stays. The page
  // opened again over itself (its own menu item) fills its forms anew, so it is left as well.
  const bool reopened = prevRec && prevRec == targetRec && returning == 0;
  if (prevRec && (prevRec != targetRec || reopened) && !uiEventPageLeft(prevRec->container)) return false;
  if (prevRec && target >= 0) {
    rt::guiHide(prevRec->container, true);
  } else {
    for (auto& [name, page] : st().table) rt::guiHide(page.container, true);
  }

  // The keys the fields of the page that is left added go with it, whatever its own events said.
  uiFocusKeysDrop();
  if (prevRec)
    for (const auto& [key, item] : prevRec->shortcuts)
      rt::guiShortcutRemove(kUiWinMain, static_cast<int>(key));
  if (targetRec)
    for (const auto& [key, item] : targetRec->shortcuts)
      rt::guiShortcutAdd(kUiWinMain, static_cast<int>(key), item);

  if (target == -1) {
    uiContainerStack(1, -1);
    target = kUiStartPage;
    targetRec = recordOf(target);
  } else {
    uiContainerStack(1, target);
  }

  uiListSortMarksClear(-1);
  uiTypeAheadList(0, 0, 1);

  std::int64_t type = returning == 0 ? kUiTypePageOpened : 0;
  uiContainerTitle(target);
  rt::guiHide(kTitleHelp, !(targetRec && !targetRec->help.empty()));
  rt::guiHide(target, false);
  // What background work changed while the page was not shown.
  if (auto waiting = st().stale.find(target); waiting != st().stale.end()) {
    const std::function<void()> refresh = std::move(waiting->second);
    st().stale.erase(waiting);
    if (refresh) refresh();
  }
  // Lists take their column widths from the page as it is laid out once visible; a hidden page
  // has no current geometry.
  rt::guiWindowRelayout(kUiWinMain);
  uiListRelayout();
  rt::guiPostEvent(kUiEventGadget, kUiWinMain, target, type);
  rt::guiPostEvent(kUiEventGadget, kUiWinMain, kTitleButton, rt::kGuiTypeResize);
  uiStatusSet(" ", -2, 0);
  return true;
}

void uiContainerBack(std::int64_t returning) {
  const std::vector<std::int64_t> kept = st().stack;
  std::int64_t current = uiContainerStack(2);
  std::int64_t below = uiContainerStack(2);
  if (!uiContainerShow(below, returning, current)) st().stack = kept;
}

int uiContainerClose() {
  std::int64_t top = uiContainerStack(3);
  UI_CONTAINER* rec = uiContainerRecord(uiContainerNameOf(top));
  if (rec && rec->closesItself) {
    rt::guiPostEvent(kUiEventGadget, kUiWinMain, top, kUiTypePageCloseRequest);
    return 0;
  }
  uiContainerBack(0);
  return 1;
}

std::int64_t uiContainerStack(int operation, std::int64_t value) {
  auto& stack = st().stack;
  switch (operation) {
    case 0:
      stack.clear();
      return 0;
    case 1:
      if (value == -1)
        stack.clear();
      else if (stack.empty() || stack.back() != value)
        stack.push_back(value);
      return 0;
    case 2: {
      if (stack.empty()) return -1;
      std::int64_t v = stack.back();
      stack.pop_back();
      return v;
    }
    case 3:
      return stack.empty() ? kUiStartPage : stack.back();
    default:
      return 0;
  }
}

void uiContainerTitle(std::int64_t container) {
  if (container < 0) container = uiContainerStack(3);
  std::string title, windowPart;
  if (container == kUiStartPage) {
    title = uiModeGet() == 1 ? "QUV – Wettkampfausrichtung" : "QUV – Vereinsverwaltung und Meldeprogramm";
  } else if (UI_CONTAINER* rec = recordOf(container)) {
    title = rec->title;
    windowPart = rec->title;
  }
  uiWindowTitle(windowPart);
  rt::guiSetText(kTitleText, title);
}

std::string uiContainerNameOf(std::int64_t container) {
  for (const auto& [name, page] : st().table)
    if (page.container == container) return name;
  return {};
}

std::string uiContainerOfGadget(const std::string& id, int mode) {
  rt::XmlDocument* doc = dlgDocument();
  rt::XmlNode* el = doc ? rt::xmlFindByAttr(doc->node.get(), "id", id) : nullptr;
  if (!el) return "-1";
  for (rt::XmlNode* p = rt::xmlParent(el); p && p->kind == rt::XmlKind::Element; p = rt::xmlParent(p)) {
    if (p->name != "container") continue;
    if (mode == 0 || rt::xmlAttr(p, "class") == "container-base") return rt::xmlAttr(p, "id");
  }
  return {};
}

void uiContainerAddMenu(const std::string& module, std::int64_t item) {
  if (UI_CONTAINER* rec = uiContainerRecord(upperAscii(module))) rec->menus.push_back(item);
}

void uiContainerAddShortcut(const std::string& module, std::int64_t keyCode, std::int64_t item) {
  if (UI_CONTAINER* rec = uiContainerRecord(upperAscii(module))) rec->shortcuts.emplace_back(keyCode, item);
}

namespace {
std::set<std::int64_t>& returnKept() {
  static std::set<std::int64_t> fields;
  return fields;
}
}  // namespace

void uiContainerReturnKeep(std::int64_t field) {
  returnKept().insert(field);
}

int uiContainerReturnKey(std::int64_t window, std::int64_t focused) {
  // A page's own meaning of Return (an entries editor's time field, the protocol's lanes) comes first.
  if (window != kUiWinMain || rt::guiShortcutExists(kUiWinMain, rt::kGuiKeyReturn)) return 0;
  // A swim time belongs to its own form (its "übernehmen"): Return saves no whole page with it.
  if (focused >= 0 && (uiClassIsTimeField(focused) || returnKept().count(focused))) return 0;
  std::int64_t button = -1;
  switch (focused >= 0 ? rt::guiGadgetKind(focused) : rt::GuiKind::None) {
    case rt::GuiKind::Editor:  // a new line
    case rt::GuiKind::ListIcon:
    case rt::GuiKind::ListView:
    case rt::GuiKind::Tree:  // the keys of a list are its own
      return 0;
    case rt::GuiKind::Button:
      if (!rt::guiDisabled(focused)) button = focused;
      break;
    default:
      button = rt::guiDefaultButtonFor(focused, uiContainerStack(3));
      break;
  }
  if (button < 0) return 0;
  // As a click: the field is left first (its check and hold), then the button is pressed.
  rt::guiSetFocus(button);
  rt::guiPostEvent(rt::kGuiEventGadget, kUiWinMain, button, rt::kGuiTypeLeftClick);
  return 1;
}

int uiContainerMenuOpen(std::int64_t item) {
  for (auto& [name, page] : st().table) {
    if (std::find(page.menus.begin(), page.menus.end(), item) != page.menus.end()) {
      uiContainerShow(page.container, 0, -1);
      return 1;
    }
  }
  return 0;
}

std::int64_t uiContainerControlLock(std::int64_t value, int set) {
  if (set == 1) {
    st().lock = value;
    rt::guiPostEvent(kUiEventGadget, kUiWinMain, kTitleButton, rt::kGuiTypeResize);
  }
  return st().lock;
}

void uiContainerControlCall() {
  std::int64_t type = rt::guiCurrentEvent().type;
  ButtonLook& look = st().look;
  if (st().lock) {
    look.background = kLightGrey;
    look.arrow = kDisabledGrey;
    look.border = kDisabledGrey;
  } else {
    switch (type) {
      case rt::kGuiTypeMouseLeave:
      case rt::kGuiTypeResize:
        look = ButtonLook{};
        break;
      case rt::kGuiTypeMouseEnter:
      case rt::kGuiTypeMouseMove:
      case rt::kGuiTypeLeftButtonUp:
      case rt::kGuiTypeRightButtonUp:
        look = ButtonLook{kBlue, kWhite, kBlue, true};
        break;
      case rt::kGuiTypeLeftButtonDown:
      case rt::kGuiTypeRightButtonDown:
        look = ButtonLook{kPressed, kWhite, kBlue, true};
        break;
      default:
        look.border = kBlue;
        break;
    }
  }
  paintButton();
  if (!st().lock && type == rt::kGuiTypeLeftButtonUp) {
    if (uiContainerStack(3) == kUiStartPage)
      rt::guiMenuPopup(kUiMenuMode, kUiWinMain);
    else
      uiContainerClose();
  }
}

int uiContainerHelpCall() {
  UI_CONTAINER* rec = recordOf(uiContainerStack(3));
  if (!rec || rec->help.empty()) return 0;
  return rt::guiOpenFile(prefsStr("Programm-Pfad") + "Hilfe.chm") ? 1 : 0;
}

namespace {
// Puts a list back to a scroll position when it goes out of scope (after the row is chosen, which
// may have scrolled it).
struct ScrollBack {
  std::int64_t list;
  int position;
  ~ScrollBack() {
    if (rt::guiListScrollGet(list) != position) rt::guiListScrollSet(list, position);
  }
};

std::string rowText(std::int64_t list, int row) {
  std::string out;
  for (int c = 0; c < std::max(1, rt::guiCountColumns(list)); ++c) out += rt::guiGetItemText(list, row, c) + "\t";
  return out;
}
}  // namespace

UiBackgroundWork::UiBackgroundWork() {
  if (const UI_CONTAINER* rec = recordOf(uiContainerStack(3)))
    for (const UI_LIST& l : rec->lists) {
      const long long row = rt::guiGetState(l.control);
      const bool chosen = row >= 0 && row < rt::guiCountItems(l.control);
      picks_.push_back({l.control, chosen ? rt::guiGetItemData(l.control, static_cast<int>(row)) : 0,
                        chosen ? rowText(l.control, static_cast<int>(row)) : std::string(), chosen,
                        rt::guiListScrollGet(l.control)});
    }
  gui_ = std::make_unique<rt::GuiBackground>();
}

UiBackgroundWork::~UiBackgroundWork() {
  gui_.reset();
  // A box that waits for the user stays said in the status line, whatever the work wrote there.
  if (!uiWindowLaterBoxes().empty() && uiStatusText().empty()) uiStatusSet(uiWindowLaterNotice());
  // A list filled anew lost its chosen row: the row of the same record is chosen again.
  for (const Pick& p : picks_) {
    // Where the user had scrolled the list to, filled anew or not.
    const ScrollBack scrollBack{p.list, p.scroll};
    if (!p.chosen) continue;
    const long long now = rt::guiGetState(p.list);
    const int rows = rt::guiCountItems(p.list);
    if (now >= 0 && now < rows && rt::guiGetItemData(p.list, static_cast<int>(now)) == p.data &&
        rowText(p.list, static_cast<int>(now)) == p.row)
      continue;
    int same = -1, record = -1, records = 0;
    for (int r = 0; r < rows && same < 0; ++r) {
      if (rt::guiGetItemData(p.list, r) != p.data) continue;
      if (rowText(p.list, r) == p.row) same = r;
      record = r;
      ++records;
    }
    // A row whose texts changed is still its record's when no other row names the record.
    const int row = same >= 0 ? same : (records == 1 && p.data >= 0 ? record : -1);
    if (row < 0) continue;
    if (now != row) rt::guiSetState(p.list, row);
  }
}

void uiContainerRefresh(std::int64_t container, std::function<void()> refresh) {
  if (uiContainerStack(3) == container && !rt::guiHidden(container)) {
    st().stale.erase(container);
    if (refresh) refresh();
    return;
  }
  st().stale[container] = std::move(refresh);
}

bool uiContainerRefreshWaits(std::int64_t container) {
  return st().stale.count(container) > 0;
}

void uiContainerOnChangeElsewhere(std::int64_t container, std::function<void()> refresh) {
  st().elsewhere[container] = std::move(refresh);
}

void uiContainerOpeningRead(std::int64_t container, bool failed) {
  if (failed)
    st().reopen.insert(container);
  else
    st().reopen.erase(container);
}

void uiContainerChangedElsewhere() {
  uiDataChangeAnnounceAll("db.wk.");
  std::set<std::int64_t> pages = st().reopen;
  for (const auto& [container, refresh] : st().elsewhere) pages.insert(container);
  for (const std::int64_t container : pages) {
    const auto bound = st().elsewhere.find(container);
    std::function<void()> refresh = bound == st().elsewhere.end() ? nullptr : bound->second;
    uiContainerRefresh(container, [container, refresh] {
      const bool changed = uiFormKeepTyped(container, [container, &refresh] {
        rt::DbConnection* db = dbConnection(dbDatabaseWk().iHandle);
        const std::uint64_t failed = db ? rt::dbFailureCount(*db) : 0;
        if (refresh) refresh();
        // A page opened while the server was away shows little or nothing to refresh: once the database
        // reads again, it is opened anew, its lists and choosers read as at its opening (all data counts
        // as changed by now). While it still fails, what the page shows stays.
        const bool reopen = st().reopen.count(container) > 0;
        if (reopen && (!db || (rt::dbFailureCount(*db) == failed && dbCompetitionReachable()))) {
          UI_EVENT opened{};
          opened.ev = kUiEventGadget;
          opened.ga = container;
          opened.ty = kUiTypePageOpened;
          uiEventDispatch(&opened);
        }
      });
      if (changed && refresh)
        uiStatusSet(
            "Der Datensatz im Formular wurde an einem anderen Arbeitsplatz geändert. Ihre Eingaben bleiben erhalten; "
            "beim Speichern werden beide Werte gezeigt.");
    });
  }
}

UI_CONTAINER* uiContainerRecord(const std::string& module) {
  for (auto& [name, page] : st().table)
    if (name == module) return &page;
  return nullptr;
}

const std::vector<std::pair<std::string, UI_CONTAINER>>& uiContainerTable() {
  return st().table;
}

void uiContainerReset() {
  uiListReset();
  st().table.clear();
  st().stale.clear();
  st().elsewhere.clear();
  st().reopen.clear();
  st().stack.clear();
  st().lock = 0;
  st().look = ButtonLook{};
  uiFocusKeysDrop();
}
