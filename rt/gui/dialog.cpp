// XML dialog layout engine: builds a numbered window and its controls from a "dialogs" document.
#include <QAction>
#include <QBoxLayout>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QMainWindow>
#include <QMenu>
#include <QScrollArea>
#include <QSplitter>
#include <QPushButton>
#include <QTabWidget>
#include <QWidgetItem>
#include <cctype>
#include <functional>
#include <unordered_map>
#include <set>

#include "rt/gui/gui_qt.h"
#include "rt/gui/internal.h"
#include "rt/xml.h"

namespace rt {
using namespace guiimpl;

namespace {

// Turns a window description held as XML into live Qt widgets. guiDialogOpen picks the window
// element, creates the window and hands its content to a Builder, which walks the tree recursively
// and gives each control a number under which it is registered. Layout items made by BoxLayout and
// GridLayout read the asked size from a widget property, so sizes set while building take effect
// at layout time. A container can be set aside as a copied element in the shared DeferredState;
// guiDialogBuildDeferred later builds it with a fresh Builder. The first failure stops the whole
// walk, and guiDialogOpen then closes the half-built window.
constexpr int kDefaultSpacing = 5;
constexpr int kWindowMargin = 10;

std::string lower(std::string s) {
  // The cast matters: std::tolower is undefined for negative values other than EOF, and bytes of
  // non-ASCII text are negative where char is signed.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string trim(const std::string& s) {
  size_t a = s.find_first_not_of(" \t\r\n");
  // Text of nothing but whitespace ends here, so the second search is sure to find a character.
  if (a == std::string::npos) return {};
  size_t b = s.find_last_not_of(" \t\r\n");
  return s.substr(a, b - a + 1);
}

std::string attr(const XmlNode* el, const char* name) { return xmlAttr(el, name); }

// Accepts a value only if the whole trimmed text is a number: " 12 " gives 12, while "12px" stops
// at "p" and gives the fallback, as does a missing or empty attribute.
int intAttr(const XmlNode* el, const char* name, int fallback) {
  std::string v = trim(attr(el, name));
  if (v.empty()) return fallback;
  char* end = nullptr;
  long n = std::strtol(v.c_str(), &end, 10);
  return (end && *end == '\0') ? static_cast<int>(n) : fallback;
}

// Only "yes" in any letter case counts; a missing attribute, "true" or "1" reads as false.
bool yes(const XmlNode* el, const char* name) { return lower(trim(attr(el, name))) == "yes"; }

// Combines names separated by "|" into one bit mask. "#KX_Text_Right | #kx_text_border" yields
// both bits; unknown names and empty parts add nothing and raise no error.
unsigned parseFlags(const std::string& text) {
  // Keys must be written in lower case, because each part is lowered before the lookup; a key with
  // a capital letter would never match.
  static const std::map<std::string, unsigned> table = {
      {"#kx_window_systemmenu", kGuiWindowSystemMenu},
      {"#kx_window_titlebar", kGuiWindowTitleBar},
      {"#kx_window_minimizegadget", kGuiWindowMinimizeGadget},
      {"#kx_window_maximizegadget", kGuiWindowMaximizeGadget},
      {"#kx_window_sizegadget", kGuiWindowSizeGadget},
      {"#kx_window_invisible", kGuiWindowInvisible},
      {"#kx_window_borderless", kGuiWindowBorderless},
      {"#kx_window_screencentered", kGuiWindowScreenCentered},
      {"#kx_window_maximize", kGuiWindowMaximize},
      {"#kx_window_dialog", kGuiWindowDialog},
      {"#kx_text_right", kGuiTextRight},
      {"#kx_text_center", kGuiTextCenter},
      {"#kx_text_border", kGuiTextBorder},
      {"#kx_text_wrap", kGuiTextWrap},
      {"#kx_text_plain", kGuiTextPlain},
      {"#kx_text_elide", kGuiTextElide},
      {"#kx_string_numeric", kGuiStringNumeric},
      {"#kx_string_readonly", kGuiStringReadOnly},
      {"#kx_string_uppercase", kGuiStringUpperCase},
      {"#kx_string_password", kGuiStringPassword},
      {"#kx_button_default", kGuiButtonDefault},
      {"#kx_button_toggle", kGuiButtonToggle},
      {"#kx_checkbox_right", kGuiCheckBoxRight},
      {"#kx_checkbox_threestate", kGuiCheckBoxThreeState},
      {"#kx_combobox_image", kGuiComboBoxImage},
      {"#kx_combobox_editable", kGuiComboBoxEditable},
      {"#kx_listicon_gridlines", kGuiListIconGridLines},
      {"#kx_listicon_fullrowselect", kGuiListIconFullRowSelect},
      {"#kx_listicon_alwaysshowselection", kGuiListIconAlwaysShowSelection},
      {"#kx_listicon_checkboxes", kGuiListIconCheckBoxes},
      {"#kx_listicon_multiselect", kGuiListIconMultiSelect},
      {"#kx_listicon_headerdragdrop", kGuiListIconHeaderDragDrop},
      {"#kx_listview_clickselect", kGuiListViewClickSelect},
      {"#kx_listview_multiselect", kGuiListViewMultiSelect},
      {"#kx_tree_nolines", kGuiTreeNoLines},
      {"#kx_tree_nobuttons", kGuiTreeNoButtons},
      {"#kx_tree_checkboxes", kGuiTreeCheckBoxes},
      {"#kx_tree_threestate", kGuiTreeThreeState},
      {"#kx_tree_alwaysshowselection", kGuiTreeAlwaysShowSelection},
      {"#kx_tree_wordwrap", kGuiTreeWordWrap},
      {"#kx_editor_wordwrap", kGuiEditorWordWrap},
      {"#kx_editor_readonly", kGuiEditorReadOnly},
      {"#kx_date_checkbox", kGuiDateCheckBox},
      {"#kx_hyperlink_underline", kGuiHyperlinkUnderline},
      {"#kx_canvas_keyboard", kGuiCanvasKeyboard},
      {"#kx_canvas_clipmouse", kGuiCanvasClipMouse},
      {"#kx_canvas_border", kGuiCanvasBorder},
      {"#kx_container_flat", kGuiContainerFlat},
      {"#kx_container_border", kGuiContainerBorder},
      {"#kx_splitter_vertical", kGuiSplitterVertical},
  };
  unsigned flags = 0;
  size_t start = 0;
  // The comparison includes the end position so that text ending in "|" still gets a last, empty
  // part; substr accepts a start equal to the size.
  while (start <= text.size()) {
    size_t bar = text.find('|', start);
    std::string part = lower(trim(text.substr(start, bar == std::string::npos ? std::string::npos : bar - start)));
    auto it = table.find(part);
    if (it != table.end()) flags |= it->second;
    if (bar == std::string::npos) break;
    start = bar + 1;
  }
  return flags;
}

// Expects a name already in lower case, as build and knownElement pass it. None means that the
// name is not a plain control, which callers use to tell controls from layout elements and unknown
// names.
GuiKind kindOf(const std::string& name) {
  static const std::map<std::string, GuiKind> kinds = {
      {"text", GuiKind::Text},         {"string", GuiKind::String},       {"button", GuiKind::Button},
      {"buttonimage", GuiKind::ButtonImage}, {"checkbox", GuiKind::CheckBox}, {"option", GuiKind::Option},
      {"combobox", GuiKind::ComboBox}, {"listicon", GuiKind::ListIcon},   {"listview", GuiKind::ListView},
      {"tree", GuiKind::Tree},         {"editor", GuiKind::Editor},       {"date", GuiKind::Date},
      {"hyperlink", GuiKind::Hyperlink}, {"image", GuiKind::Image},       {"canvas", GuiKind::Canvas},
      {"progressbar", GuiKind::ProgressBar},
  };
  auto it = kinds.find(name);
  return it == kinds.end() ? GuiKind::None : it->second;
}

// "no", "yes", "equal" or "item:n"; returns the stretch of child i (0-based) and whether any
// child takes extra room.
struct Expand {
  // Equal gives the same stretch factors as Yes. In Item mode the number counts from 1 while
  // stretch takes an index from 0, so "item:2" makes stretch(1) return 1 and every other index 0.
  enum Mode { Yes, No, Equal, Item } mode = Yes;
  int item = 0;
  int stretch(int i) const {
    switch (mode) {
      case Yes:
      case Equal: return 1;
      case No: return 0;
      case Item: return i == item - 1 ? 1 : 0;
    }
    return 0;
  }
  // An item number outside 1 to count means that nobody grows, so the layouts then add their own
  // filler just as for "no". With no children, Yes and Equal also answer false.
  bool anyStretch(int count) const {
    if (mode == No) return false;
    if (mode == Item) return item >= 1 && item <= count;
    return count > 0;
  }
};

// Text that is empty or not recognised leaves the fallback mode in place, which differs by caller:
// rows of a grid default to No, columns and boxes to Yes.
Expand parseExpand(const std::string& text, Expand::Mode fallback) {
  Expand e;
  e.mode = fallback;
  std::string v = lower(trim(text));
  if (v == "yes") e.mode = Expand::Yes;
  else if (v == "no") e.mode = Expand::No;
  else if (v == "equal") e.mode = Expand::Equal;
  else if (v.rfind("item:", 0) == 0) {
    e.mode = Expand::Item;
    // Skips the five characters of "item:". Text that is not a number becomes 0, which matches no
    // child.
    e.item = std::atoi(v.c_str() + 5);
  }
  return e;
}

// "top,right", "center", "right" ... into horizontal and vertical parts (0 when not given).
void parseAlign(const std::string& text, Qt::Alignment& h, Qt::Alignment& v) {
  // Both outputs are cleared first, so a caller can test for zero to learn that a direction was
  // not given.
  h = {};
  v = {};
  std::vector<std::string> parts;
  std::string t = lower(text);
  size_t start = 0;
  while (start <= t.size()) {
    size_t comma = t.find(',', start);
    std::string p = trim(t.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (!p.empty()) parts.push_back(p);
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  for (size_t i = 0; i < parts.size(); ++i) {
    const std::string& p = parts[i];
    if (p == "top") v = Qt::AlignTop;
    else if (p == "bottom") v = Qt::AlignBottom;
    else if (p == "left") h = Qt::AlignLeft;
    else if (p == "right") h = Qt::AlignRight;
    else if (p == "center") {
      // A lone "center" centres both ways. In a pair its place decides: "center,right" centres
      // vertically and puts the child right, "top,center" puts it at the top and centres
      // horizontally. Empty parts were dropped before, so "center," still counts as alone.
      if (parts.size() == 1) {
        h = Qt::AlignHCenter;
        v = Qt::AlignVCenter;
      } else if (i == 0) {
        v = Qt::AlignVCenter;
      } else {
        h = Qt::AlignHCenter;
      }
    }
  }
}

// "22" or "top:2,left:5"
QMargins parseMargin(const std::string& text, int fallback) {
  std::string t = lower(trim(text));
  // The fallback applies only when the attribute is missing or blank; any other text replaces it
  // completely.
  if (t.empty()) return QMargins(fallback, fallback, fallback, fallback);
  if (t.find(':') == std::string::npos) {
    int m = std::max(0, std::atoi(t.c_str()));
    return QMargins(m, m, m, m);
  }
  // Sides that are not named stay 0 and do not take the fallback: "top:2,left:5" gives left 5, top
  // 2, right 0 and bottom 0. Negative values are raised to 0.
  QMargins m(0, 0, 0, 0);
  size_t start = 0;
  while (start <= t.size()) {
    size_t comma = t.find(',', start);
    std::string p = trim(t.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    size_t colon = p.find(':');
    if (colon != std::string::npos) {
      std::string side = trim(p.substr(0, colon));
      int value = std::max(0, std::atoi(p.c_str() + colon + 1));
      if (side == "top") m.setTop(value);
      else if (side == "bottom") m.setBottom(value);
      else if (side == "left") m.setLeft(value);
      else if (side == "right") m.setRight(value);
    }
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return m;
}

// The size a definition asks for ("width", "height"; 0 where not given), kept on the widget.
constexpr const char* kAskedSize = "quvAskedSize";

// Without the property this returns QSize(), which is -1 by -1, so expandedTo leaves the other
// size unchanged and tests for a positive side fail.
QSize askedSize(const QWidget* w) {
  QVariant v = w->property(kAskedSize);
  return v.isValid() ? v.toSize() : QSize();
}

// How the engine places a control: never smaller than its own content needs (the text of a
// label, button, check box, option or link, in the font it has now) nor than the definition asks;
// the asked size is also the size it prefers, so a control that does not expand keeps exactly
// that size whatever else is on the page.
class SizedItem : public QWidgetItem {
 public:
  explicit SizedItem(QWidget* w) : QWidgetItem(w) {}
  QSize minimumSize() const override {
    // A hidden widget normally makes the item empty, and the zero size lets its neighbours close
    // the gap even if the definition asked for a size.
    if (isEmpty()) return {0, 0};
    // The widget's own maximum has the last word, so a cap set by a singlebox also limits what the
    // content or the definition wants.
    return QWidgetItem::minimumSize().expandedTo(askedSize(widget())).boundedTo(maximumSize());
  }
  QSize sizeHint() const override {
    if (isEmpty()) return {0, 0};
    QSize s = QWidgetItem::sizeHint();
    // An asked side replaces the natural hint, then the minimum raises it again if the content
    // needs more. With content that needs 95, an asked width of 80 ends at 95 and one of 200 at
    // 200.
    QSize asked = askedSize(widget());
    if (asked.width() > 0) s.setWidth(asked.width());
    if (asked.height() > 0) s.setHeight(asked.height());
    return s.expandedTo(minimumSize()).boundedTo(maximumSize());
  }
};

class BoxLayout : public QBoxLayout {
 public:
  using QBoxLayout::QBoxLayout;
  void add(QWidget* w, int stretch, Qt::Alignment align) {
    // Reparents the widget to the one the layout manages. Adding a ready-made item skips what
    // addWidget would do here, so it must be done by hand.
    addChildWidget(w);
    auto* item = new SizedItem(w);
    item->setAlignment(align);
    insertItem(-1, item);
    // The stretch goes to the last layout position and not to the child's index, since a spacer
    // put in front by box shifts all positions by one.
    setStretch(count() - 1, stretch);
  }
};

class GridLayout : public QGridLayout {
 public:
  using QGridLayout::QGridLayout;
  // Does by hand what addWidget does, so that the cell holds a SizedItem instead of Qt's plain
  // item, which knows nothing of the asked size.
  void add(QWidget* w, int row, int column, int rowSpan = 1, int columnSpan = 1, Qt::Alignment align = {}) {
    addChildWidget(w);
    addItem(new SizedItem(w), row, column, rowSpan, columnSpan, align);
  }
};

// A container whose content waits to be built: a copy of its element and where the content goes.
struct DeferredPart {
  // The element is copied because the document it came from may be gone by the time the content is
  // built.
  XmlDocument copy;
  long long window = -1;
  // Becomes null when the widget is destroyed; guiDialogBuildDeferred and the clean-up in defer
  // both rely on this to notice a container that no longer exists.
  QPointer<QWidget> holder;
  QMargins margins;
  std::function<void(long long)> built;
};

struct DeferredState {
  std::map<long long, std::unique_ptr<DeferredPart>> parts;  // by container number
  std::unordered_map<long long, long long> owner;            // control number -> container number
};

// One state serves all windows, so container and control numbers are looked up here without
// knowing the window.
DeferredState& deferredState() {
  static DeferredState s;
  return s;
}

// The identifiers of a deferred part's controls no longer lead to the part.
void releaseOwnedIds(DeferredState& d, const DeferredPart& part, long long container) {
  // Walks the copied tree with an explicit stack; the order of the visits does not matter.
  std::vector<const XmlNode*> open = {xmlRoot(part.copy)};
  while (!open.empty()) {
    const XmlNode* node = open.back();
    open.pop_back();
    for (const XmlNode* child : xmlChildren(node)) open.push_back(child);
    auto o = d.owner.find(resolveName(trim(attr(node, "id"))));
    // Only entries that still point to this container go. A number that another container has
    // claimed in the meantime keeps its new owner.
    if (o != d.owner.end() && o->second == container) d.owner.erase(o);
  }
}

void forgetPart(long long container) {
  DeferredState& d = deferredState();
  auto it = d.parts.find(container);
  if (it == d.parts.end()) return;
  // The identifiers are read from the part's own copy, so they must be released before the part is
  // erased.
  releaseOwnedIds(d, *it->second, container);
  d.parts.erase(it);
}

// Lets defer refuse an unknown name without building anything. A new layout element must be added
// both here and in build, or it would work in normal containers and be refused in deferred ones.
bool knownElement(const std::string& name) {
  static const std::set<std::string> layout = {"vbox",      "hbox",  "gridbox",   "multibox", "singlebox", "splitter",
                                               "panel",     "container", "frame", "scrollarea", "empty", "buttonbox"};
  return layout.count(name) > 0 || kindOf(name) != GuiKind::None;
}

class Builder {
 public:
  // Keeps the error and deferral pointers without owning them, so both must outlive the builder.
  // Use one builder per window or deferred part, since the duplicate check covers only the numbers
  // that this builder has seen.
  Builder(long long window, std::string* error, const GuiDeferral* deferral = nullptr)
      : window_(window), error_(error), deferral_(deferral) {}
  bool failed() const { return failed_; }

  // Builds the element and returns its widget (nullptr on failure).
  QWidget* build(const XmlNode* el, QWidget* parent) {
    // After a failure nothing more is created, so callers only need to pass the nullptr upwards.
    if (failed_) return nullptr;
    std::string name = lower(xmlName(el));
    if (name == "vbox" || name == "hbox") return box(el, parent, name == "vbox");
    if (name == "gridbox") return grid(el, parent);
    if (name == "multibox") return multi(el, parent);
    if (name == "singlebox") return single(el, parent);
    if (name == "splitter") return splitter(el, parent);
    if (name == "panel") return panel(el, parent);
    if (name == "container") return container(el, parent, GuiKind::Container);
    if (name == "frame") return container(el, parent, GuiKind::Frame);
    if (name == "scrollarea") return container(el, parent, GuiKind::ScrollArea);
    if (name == "empty") return empty(el, parent);
    if (name == "buttonbox") return buttonBox(el, parent);
    GuiKind kind = kindOf(name);
    if (kind != GuiKind::None) return control(el, parent, kind);
    fail("Unbekanntes Element \"" + xmlName(el) + "\" in der Fensterdefinition.");
    return nullptr;
  }

  // Children of a content holder (window, container, frame, tab): one child fills it, several
  // are stacked like a vbox.
  void fill(const XmlNode* el, QWidget* holder, QMargins margins) {
    // Constructing the layout with the holder installs it there. A widget can have only one
    // layout, so fill must run once per holder.
    auto* lay = new BoxLayout(QBoxLayout::TopToBottom, holder);
    lay->setContentsMargins(margins);
    lay->setSpacing(kDefaultSpacing);
    for (const XmlNode* child : xmlChildren(el)) {
      QWidget* w = build(child, holder);
      if (!w) return;
      lay->add(w, 1, {});
    }
  }

 private:
  void fail(const std::string& message) {
    // Only the first message is kept, as later ones would merely be consequences of it.
    if (!failed_ && error_) *error_ = message;
    failed_ = true;
  }

  // Gives the number a control is registered under. Without an id, or with a name that does not
  // resolve to a valid number, a free one is taken; a number already used in this definition fails
  // and returns -1.
  long long number(const XmlNode* el) {
    std::string id = trim(attr(el, "id"));
    // A plain number is the control's number itself (windows the program builds in code).
    bool digits = !id.empty() && id.find_first_not_of("0123456789") == std::string::npos && id.size() < 18;
    // Up to 17 digits always fit into long long, so stoll cannot throw here. Longer digit strings
    // are passed to resolveName.
    long long n = id.empty() ? -1 : digits ? std::stoll(id) : resolveName(id);
    if (n < 0) return freeGadgetNumber();
    if (!used_.insert(n).second) {
      fail("Die Kennung \"" + id + "\" ist in der Fensterdefinition doppelt vergeben.");
      return -1;
    }
    return n;
  }

  // Registers a layout widget that carries an id of its own (containers, panels ...).
  long long registerAs(const XmlNode* el, QWidget* w, GuiKind kind, unsigned flags) {
    long long n = number(el);
    if (n < 0) return -1;
    // Registration must come before common, which addresses the widget by its number when hiding,
    // disabling and binding.
    registerGadget(n, kind, w, window_, flags);
    common(el, n);
    return n;
  }

  void common(const XmlNode* el, long long n) {
    if (yes(el, "invisible")) guiHide(n, true);
    if (yes(el, "disabled")) guiDisable(n, true);
    std::string onevent = trim(attr(el, "onevent"));
    if (!onevent.empty()) {
      if (GuiProc proc = resolveProc(onevent)) {
        long long id = guiBind(kGuiEventGadget, -1, n, -1, proc);
        // Ties the binding to the life of the widget, so that no handler stays bound to the number
        // once the control is gone.
        if (GadgetRec* r = gadget(n)) QObject::connect(r->widget.data(), &QObject::destroyed, [id]() { guiUnbind(id); });
      }
    }
  }

  static QWidget* plain(QWidget* parent) {
    auto* w = new QWidget(parent);
    return w;
  }

  // The asked size is a lower bound the layout items apply; it is not the widget's own minimum,
  // which would let it fall below what its content needs.
  static void sizes(const XmlNode* el, QWidget* w) {
    int width = intAttr(el, "width", -1), height = intAttr(el, "height", -1);
    // The property is set as soon as one side is positive, with 0 for the other: width 120 alone
    // stores 120 by 0, and the 0 leaves the height to the content.
    if (width > 0 || height > 0) w->setProperty(kAskedSize, QSize(std::max(width, 0), std::max(height, 0)));
  }

  // Lays the children out in a row or column. If none of them grows, empty stretches take the
  // spare room and thereby place the group; otherwise the children share it and only the alignment
  // across the box has an effect.
  QWidget* box(const XmlNode* el, QWidget* parent, bool vertical) {
    QWidget* w = plain(parent);
    auto* lay = new BoxLayout(vertical ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight, w);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(std::max(0, intAttr(el, "spacing", kDefaultSpacing)));
    std::vector<XmlNode*> children = xmlChildren(el);
    Expand ex = parseExpand(attr(el, "expand"), Expand::Yes);
    Qt::Alignment h, v;
    parseAlign(attr(el, "align"), h, v);
    Qt::Alignment along = vertical ? v : h;     // where the group sits when nothing expands
    Qt::Alignment across = vertical ? h : v;    // where each child sits in its cell
    // "item:5" with three children counts as not stretchy, so the group is still held together by
    // filler.
    bool stretchy = ex.anyStretch(static_cast<int>(children.size()));
    bool centred = along & (Qt::AlignHCenter | Qt::AlignVCenter);
    bool atEnd = along & (Qt::AlignRight | Qt::AlignBottom);
    // Together with the stretch behind the children this gives three cases: start has filler
    // behind, end has filler in front, and centre has both with equal shares.
    if (!stretchy && (centred || atEnd)) lay->addStretch(1);
    int i = 0;
    for (const XmlNode* child : children) {
      QWidget* c = build(child, w);
      if (!c) return nullptr;
      lay->add(c, ex.stretch(i++), across);
    }
    if (!stretchy && !atEnd) lay->addStretch(1);
    return w;
  }

  // Fills cells from left to right and top to bottom, stepping over cells that earlier children
  // with a rowspan reach into.
  QWidget* grid(const XmlNode* el, QWidget* parent) {
    QWidget* w = plain(parent);
    auto* lay = new GridLayout(w);
    lay->setContentsMargins(0, 0, 0, 0);
    int columns = std::max(1, intAttr(el, "columns", 2));
    lay->setHorizontalSpacing(std::max(0, intAttr(el, "colspacing", kDefaultSpacing)));
    lay->setVerticalSpacing(std::max(0, intAttr(el, "rowspacing", kDefaultSpacing)));
    std::set<std::pair<int, int>> taken;
    int row = 0, col = 0;
    for (const XmlNode* child : xmlChildren(el)) {
      // Limiting the span to the number of columns guarantees that the search below ends: at
      // column 0 the child always fits the width, and a row below all taken cells is free.
      int colspan = std::clamp(intAttr(child, "colspan", 1), 1, columns);
      int rowspan = std::max(1, intAttr(child, "rowspan", 1));
      // next free cell where the span fits
      for (;;) {
        if (col + colspan > columns) {
          col = 0;
          ++row;
        }
        bool free = true;
        // Testing the first row of the span is enough. Earlier children start in this row or above
        // it, so one that reaches into a lower row would also cover this one. With 3 columns, A at
        // row 0, column 0 with rowspan 2 and B beside it, a child with colspan 2 does not fit at
        // column 2, finds row 1, column 0 taken and lands at row 1, column 1.
        for (int c = col; c < col + colspan && free; ++c) free = !taken.count({row, c});
        if (free) break;
        ++col;
      }
      QWidget* c = build(child, w);
      if (!c) return nullptr;
      lay->add(c, row, col, rowspan, colspan);
      for (int r = row; r < row + rowspan; ++r)
        for (int cc = col; cc < col + colspan; ++cc) taken.insert({r, cc});
      col += colspan;
    }
    int rows = 0;
    // Counted from the occupied cells and not from the last position, so that rows reached only by
    // a rowspan get their stretch too.
    for (const auto& cell : taken) rows = std::max(rows, cell.first + 1);
    Expand ce = parseExpand(attr(el, "colexpand"), Expand::Yes);
    Expand re = parseExpand(attr(el, "rowexpand"), Expand::No);
    for (int c = 0; c < columns; ++c) lay->setColumnStretch(c, ce.stretch(c));
    for (int r = 0; r < rows; ++r) lay->setRowStretch(r, re.stretch(r));
    // If no column grows, an unused one past the last takes the spare width and keeps the real
    // cells packed at the left. The row below does the same for the height.
    if (!ce.anyStretch(columns)) lay->setColumnStretch(columns, 1);
    if (!re.anyStretch(rows)) lay->setRowStretch(rows, 1);
    return w;
  }

  // All children share cell 0,0 and lie on top of each other, so the cell is large enough for the
  // largest visible one and showing another does not resize the window.
  QWidget* multi(const XmlNode* el, QWidget* parent) {
    QWidget* w = plain(parent);
    auto* lay = new GridLayout(w);
    lay->setContentsMargins(0, 0, 0, 0);
    for (const XmlNode* child : xmlChildren(el)) {
      QWidget* c = build(child, w);
      if (!c) return nullptr;
      lay->add(c, 0, 0);
    }
    return w;
  }

  QWidget* single(const XmlNode* el, QWidget* parent) {
    QWidget* w = plain(parent);
    auto* lay = new GridLayout(w);
    lay->setContentsMargins(parseMargin(attr(el, "margin"), kWindowMargin));
    std::string ex = lower(trim(attr(el, "expand")));
    bool growH = ex.empty() || ex == "yes" || ex == "horizontal";
    bool growV = ex.empty() || ex == "yes" || ex == "vertical";
    Qt::Alignment h, v;
    parseAlign(attr(el, "align"), h, v);
    Qt::Alignment a;
    // An alignment flag stops the child from filling the cell in that direction, so flags are set
    // only where it must not grow. With expand "horizontal" and align "center" only the vertical
    // flag is used and the child still fills the width.
    if (!growH) a |= h ? h : Qt::AlignLeft;
    if (!growV) a |= v ? v : Qt::AlignTop;
    int maxW = intAttr(el, "expandwidth", 0), maxH = intAttr(el, "expandheight", 0);
    for (const XmlNode* child : xmlChildren(el)) {
      QWidget* c = build(child, w);
      if (!c) return nullptr;
      QSize asked = askedSize(c);
      // The cap never falls below what the child needs or asks for: an expandwidth of 100 on a
      // child that needs 140 becomes 140.
      if (maxW > 0) c->setMaximumWidth(std::max({maxW, c->minimumSizeHint().width(), asked.width()}));
      if (maxH > 0) c->setMaximumHeight(std::max({maxH, c->minimumSizeHint().height(), asked.height()}));
      lay->add(c, 0, 0, 1, 1, a);
    }
    return w;
  }

  QWidget* splitter(const XmlNode* el, QWidget* parent) {
    unsigned flags = parseFlags(attr(el, "flags"));
    QWidget* w = makeGadgetWidget(GuiKind::Splitter, QString(), flags, parent);
    auto* s = static_cast<QSplitter*>(w);
    if (registerAs(el, w, GuiKind::Splitter, flags) < 0) return nullptr;
    for (const XmlNode* child : xmlChildren(el)) {
      QWidget* c = build(child, s);
      if (!c) return nullptr;
      // A splitter has no layout items: the asked size becomes the part's own minimum.
      c->setMinimumSize(c->minimumSize().expandedTo(askedSize(c)));
      s->addWidget(c);
    }
    const char* mins[2] = {"firstmin", "secondmin"};
    // Runs after the asked sizes were applied, so a number in firstmin or secondmin replaces the
    // part's minimum along the split, while "auto" or a missing value keeps it. Only the first two
    // parts are considered.
    for (int i = 0; i < 2 && i < s->count(); ++i) {
      std::string m = lower(trim(attr(el, mins[i])));
      if (m.empty() || m == "auto") continue;
      int v = std::max(0, std::atoi(m.c_str()));
      if (s->orientation() == Qt::Horizontal)
        s->widget(i)->setMinimumWidth(v);
      else
        s->widget(i)->setMinimumHeight(v);
    }
    return w;
  }

  QWidget* panel(const XmlNode* el, QWidget* parent) {
    QWidget* w = makeGadgetWidget(GuiKind::Panel, QString(), 0, parent);
    auto* tabs = static_cast<QTabWidget*>(w);
    if (registerAs(el, w, GuiKind::Panel, 0) < 0) return nullptr;
    for (const XmlNode* tab : xmlChildren(el)) {
      if (lower(xmlName(tab)) != "tab") {
        fail("Ein Element \"panel\" darf nur Elemente \"tab\" enthalten.");
        return nullptr;
      }
      auto* page = new QWidget;
      // The page is created without a parent; addTab hands it to the tab widget, which also frees
      // it if filling fails.
      tabs->addTab(page, qs(attr(tab, "text")));
      fill(tab, page, parseMargin(attr(tab, "margin"), kDefaultSpacing));
      if (failed_) return nullptr;
    }
    return w;
  }

  QWidget* container(const XmlNode* el, QWidget* parent, GuiKind kind) {
    unsigned flags = parseFlags(attr(el, "flags"));
    QWidget* w = makeGadgetWidget(kind, qs(attr(el, "text")), flags, parent);
    if (registerAs(el, w, kind, flags) < 0) return nullptr;
    sizes(el, w);
    QWidget* holder = w;
    // The content belongs in the inner widget that scrolls, not in the scroll area itself.
    if (kind == GuiKind::ScrollArea) holder = static_cast<QScrollArea*>(w)->widget();
    int fallback = kind == GuiKind::Frame ? kDefaultSpacing : 0;
    QMargins margins = parseMargin(attr(el, "margin"), fallback);
    // Only plain containers can wait; frames and scroll areas are built at once. The container
    // itself exists and is registered either way, and only its children are postponed.
    if (kind == GuiKind::Container && deferral_ && deferral_->deferred && deferral_->deferred(el)) {
      defer(el, registered(w), holder, margins);
      return failed_ ? nullptr : w;
    }
    fill(el, holder, margins);
    // fill returns nothing, so the failure flag is the only sign that a child could not be built.
    return failed_ ? nullptr : w;
  }

  static long long registered(QWidget* w) {
    QVariant v = w->property("quvGadget");
    return v.isValid() ? v.toLongLong() : -1;
  }

  // Keeps the element's children for later; their identifiers are taken now, so a duplicate is
  // still refused at once and each control number knows its container.
  void defer(const XmlNode* el, long long container, QWidget* holder, QMargins margins) {
    if (container < 0) return;
    auto part = std::make_unique<DeferredPart>();
    part->copy = xmlCreate("part");
    for (const XmlNode* child : xmlChildren(el)) xmlAppendCopy(xmlRoot(part->copy), child);
    part->window = window_;
    part->holder = holder;
    part->margins = margins;
    if (deferral_) part->built = deferral_->built;
    // An older part under the same number must give up its identifiers before the new ones are
    // entered, or its release would remove them again.
    forgetPart(container);
    DeferredState& d = deferredState();
    std::vector<const XmlNode*> open = {xmlRoot(part->copy)};
    while (!open.empty() && !failed_) {
      const XmlNode* node = open.back();
      open.pop_back();
      for (const XmlNode* child : xmlChildren(node)) open.push_back(child);
      if (node == xmlRoot(part->copy)) continue;
      const std::string name = lower(xmlName(node));
      // Checked while the window opens because the error text of a later build is not passed on.
      // "tab" is let through separately, as it is valid only inside a panel and build does not
      // know it.
      if (name != "tab" && !knownElement(name)) {
        fail("Unbekanntes Element \"" + xmlName(node) + "\" in der Fensterdefinition.");
        return;
      }
      std::string id = trim(attr(node, "id"));
      if (id.empty()) continue;
      bool digits = id.find_first_not_of("0123456789") == std::string::npos && id.size() < 18;
      long long n = digits ? std::stoll(id) : resolveName(id);
      if (n < 0) continue;
      // Uses the same set as number, so a clash between a waiting control and one already built is
      // found in either order.
      if (!used_.insert(n).second) {
        fail("Die Kennung \"" + id + "\" ist in der Fensterdefinition doppelt vergeben.");
        return;
      }
      // Nested controls at every depth lead to the outermost waiting container, since building
      // that one creates all of them in one go.
      d.owner[n] = container;
    }
    d.parts[container] = std::move(part);
    // Gone with its window; a part of a newer window under the same number stays.
    QObject::connect(holder, &QObject::destroyed, [container]() {
      // QPointer is already null when destroyed is emitted, so a null holder marks the part of the
      // dying widget. A live holder belongs to a newer part.
      auto it = deferredState().parts.find(container);
      if (it != deferredState().parts.end() && !it->second->holder) forgetPart(container);
    });
  }

  // Buttons in the order and place the desktop gives them; "role" says what each one does
  // ("accept", "yes", "no", "reject"; without it the first accepts and the others reject).
  QWidget* buttonBox(const XmlNode* el, QWidget* parent) {
    auto* box = new QDialogButtonBox(parent);
    bool first = true;
    for (const XmlNode* child : xmlChildren(el)) {
      if (lower(xmlName(child)) != "button") {
        fail("Ein Element \"buttonbox\" darf nur Elemente \"button\" enthalten.");
        return nullptr;
      }
      auto* b = static_cast<QPushButton*>(control(child, box, GuiKind::Button));
      if (!b) return nullptr;
      std::string role = lower(trim(attr(child, "role")));
      // The default depends on the position: of three buttons without a role, the first accepts
      // and the other two reject. A recognised role overrides it.
      QDialogButtonBox::ButtonRole r = first ? QDialogButtonBox::AcceptRole : QDialogButtonBox::RejectRole;
      if (role == "accept") r = QDialogButtonBox::AcceptRole;
      else if (role == "yes") r = QDialogButtonBox::YesRole;
      else if (role == "no") r = QDialogButtonBox::NoRole;
      else if (role == "reject") r = QDialogButtonBox::RejectRole;
      // Moves the button into the box's own layout. The desktop style then decides its place, so
      // the order in the definition need not be the order on screen.
      box->addButton(b, r);
      first = false;
    }
    // Escape gives the cancelling answer: the last rejecting button, else the last "no", else the
    // only button there is.
    QAbstractButton* escape = nullptr;
    const QList<QAbstractButton*> buttons = box->buttons();
    for (QDialogButtonBox::ButtonRole wanted : {QDialogButtonBox::RejectRole, QDialogButtonBox::NoRole}) {
      // The inner loop runs on without a break, so the last match wins. With one "yes" and one
      // "no" button the first pass finds nothing and the second picks "no".
      for (QAbstractButton* b : buttons)
        if (box->buttonRole(b) == wanted) escape = b;
      if (escape) break;
    }
    if (!escape && buttons.size() == 1) escape = buttons.front();
    // Overwrites an earlier choice, so with several button boxes in a window the one built last
    // decides, provided it has a suitable button.
    if (WindowRec* w = guiimpl::window(window_); w && escape) w->escapeButton = gadgetOfWidget(escape);
    return box;
  }

  // A bare spacer: it is not registered and gets no number, and its size is set as the widget's
  // real minimum instead of the asked size.
  static QWidget* empty(const XmlNode* el, QWidget* parent) {
    QWidget* w = plain(parent);
    // negative sizes (used to pull neighbours closer) count as no size here
    w->setMinimumSize(std::max(0, intAttr(el, "width", 0)), std::max(0, intAttr(el, "height", 0)));
    return w;
  }

  QWidget* control(const XmlNode* el, QWidget* parent, GuiKind kind) {
    unsigned flags = parseFlags(attr(el, "flags"));
    QWidget* w = makeGadgetWidget(kind, qs(attr(el, "text")), flags, parent);
    long long n = number(el);
    if (n < 0) {
      // The widget is not registered yet, so it can simply be deleted here.
      delete w;
      return nullptr;
    }
    // Everything below addresses the control by its number, so registration has to come first.
    registerGadget(n, kind, w, window_, flags);
    sizes(el, w);
    if (kind == GuiKind::Option) {
      std::string group = trim(attr(el, "group"));
      if (!group.empty()) guiSetOptionGroup(n, group);
    }
    if (kind == GuiKind::Date) {
      std::string mask = attr(el, "mask");
      if (!mask.empty()) guiDateSetMask(n, mask);
    }
    if (kind == GuiKind::ProgressBar) {
      guiSetAttribute(n, kGuiAttrMinimum, intAttr(el, "min", 0));
      guiSetAttribute(n, kGuiAttrMaximum, intAttr(el, "max", 100));
    }
    common(el, n);
    return w;
  }

  long long window_;
  std::string* error_;
  const GuiDeferral* deferral_;
  bool failed_ = false;
  std::set<long long> used_;
};

}  // namespace

namespace guiimpl {

// Builds the container that a control number is waiting in. True means that it was built without
// failure and the control can be looked up again; false also covers numbers that wait nowhere.
bool buildDeferredOwnerOf(long long number) {
  DeferredState& d = deferredState();
  auto o = d.owner.find(number);
  return o != d.owner.end() && guiDialogBuildDeferred(o->second);
}

bool deferredNumber(long long number) { return deferredState().owner.count(number) > 0; }

}  // namespace guiimpl

// Takes the number of a container, unlike deferredNumber, which takes that of a control inside
// one. It turns false as soon as building starts.
bool guiDialogDeferred(long long container) { return deferredState().parts.count(container) > 0; }

bool guiDialogBuildDeferred(long long container) {
  DeferredState& d = deferredState();
  auto it = d.parts.find(container);
  if (it == d.parts.end()) return false;
  // The local pointer keeps the copied element alive during the build, although the shared state
  // no longer knows it. A second call for the same container therefore finds nothing and returns
  // false.
  std::unique_ptr<DeferredPart> part = std::move(it->second);
  d.parts.erase(it);
  // Taken out first: a control looked up while the content is built, or by `built`, finds it.
  releaseOwnedIds(d, *part, container);
  if (!part->holder) return false;
  std::string error;
  // Without a deferral, containers nested in this one are built immediately.
  Builder b(part->window, &error);
  b.fill(xmlRoot(part->copy), part->holder, part->margins);
  // Called after a failed build too; only the return value tells the two cases apart.
  if (part->built) part->built(container);
  return !b.failed();
}

long long guiDialogOpen(const XmlDocument& doc, const std::string& name, long long window, long long parent,
                        std::string* error) {
  return guiDialogOpen(doc, name, window, parent, error, GuiDeferral{});
}

// Returns the window's number, or -1 with a message in error if one was passed. A failure before
// makeWindow leaves nothing behind, and one while filling closes the window again.
long long guiDialogOpen(const XmlDocument& doc, const std::string& name, long long window, long long parent,
                        std::string* error, const GuiDeferral& deferral) {
  if (!guiReady()) {
    if (error) *error = "Die Benutzeroberfläche ist nicht initialisiert.";
    return -1;
  }
  XmlNode* root = xmlRoot(doc);
  if (!root || lower(xmlName(root)) != "dialogs") {
    if (error) *error = "Die Fensterdefinition hat kein Wurzelelement \"dialogs\".";
    return -1;
  }
  const XmlNode* el = nullptr;
  for (const XmlNode* w : xmlChildren(root)) {
    // Element and window names are compared without regard to case, and the first match is used if
    // a name appears twice.
    if (lower(xmlName(w)) == "window" && lower(attr(w, "name")) == lower(name)) {
      el = w;
      break;
    }
  }
  if (!el) {
    if (error) *error = "Das Fenster \"" + name + "\" ist in der Definition nicht vorhanden.";
    return -1;
  }
  // A number given by the caller takes precedence; the element's id is read only when that number
  // is negative.
  if (window < 0) {
    std::string id = trim(attr(el, "id"));
    window = id.empty() ? -1 : resolveName(id);
  }
  if (window < 0) {
    if (error) *error = "Das Fenster \"" + name + "\" hat keine gültige Kennung.";
    return -1;
  }
  unsigned flags = parseFlags(attr(el, "flags"));
  QMainWindow* win = makeWindow(window, qs(attr(el, "text")), flags, parent);
  QWidget* client = guiWindowClient(window);
  Builder b(window, error, &deferral);
  b.fill(el, client, parseMargin(attr(el, "margin"), kWindowMargin));
  if (b.failed()) {
    guiWindowClose(window);
    return -1;
  }
  int minW = std::max(0, intAttr(el, "minwidth", 0)), minH = std::max(0, intAttr(el, "minheight", 0));
  setClientFloor(client, QSize(minW, minH));
  // The width and height given can enlarge the fitted size but not reduce it. If 320 by 180 is
  // needed, width 400 without a height gives 400 by 180.
  QSize size = fittedSize(window).expandedTo(QSize(intAttr(el, "width", 0), intAttr(el, "height", 0)));
  win->resize(size);
  // The size is frozen only if the definition names a system menu, title bar or borderless flag
  // and neither a size nor a maximize gadget. A window with none of these flags can still be
  // resized.
  if (!(flags & kGuiWindowSizeGadget) && (flags & (kGuiWindowSystemMenu | kGuiWindowTitleBar | kGuiWindowBorderless)) &&
      !(flags & kGuiWindowMaximizeGadget))
    win->setFixedSize(size);
  guiWindowCenter(window, parent);
  // An invisible window is fully built, sized and centred but not shown, and its maximize flag is
  // not applied here either.
  if (!(flags & kGuiWindowInvisible)) {
    if (flags & kGuiWindowMaximize)
      win->showMaximized();
    else
      win->show();
  }
  return window;
}

long long guiDialogOpenText(const std::string& xml, const std::string& name, long long window, long long parent,
                            std::string* error) {
  XmlDocument doc;
  // A parse failure returns before any window exists, with the message left to the parser.
  if (!xmlParse(xml, doc, error)) return -1;
  return guiDialogOpen(doc, name, window, parent, error);
}

// ---------------------------------------------------------------------------------------------
// Qt-level access

QImage* guiCanvasQImage(long long g) { return canvasImage(g); }
QImage* guiImageQImage(long long image) { return imageOf(image); }
long long guiImageFromQImage(const QImage& image) {
  if (image.isNull()) return 0;
  // The 1 by 1 image only serves to obtain a number and its slot; its content is replaced at once.
  // A null image gives 0 and takes no number.
  long long id = guiImageCreate(1, 1);
  if (QImage* slot = imageOf(id)) *slot = image;
  return id;
}
// The registry is asked on each call, and an unknown number gives nullptr, so callers must check
// the result. The two window lookups below work the same way.
QWidget* guiGadgetWidget(long long g) {
  GadgetRec* r = gadget(g);
  return r ? r->widget.data() : nullptr;
}
QMainWindow* guiWindowWidget(long long w) {
  WindowRec* r = guiimpl::window(w);
  return r ? r->window.data() : nullptr;
}
QWidget* guiWindowClient(long long w) {
  WindowRec* r = guiimpl::window(w);
  return r ? r->client.data() : nullptr;
}

}  // namespace rt
