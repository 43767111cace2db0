// UI definition builders: the "dialogs" XML document of the main window and the UI class registry.
#include "ui/dlg.h"

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "app/module.h"
#include "app/sys.h"
#include "rt/regex.h"

namespace {

// Fixed regular expressions of the start-up: attribute pairs and class words.
constexpr int kRegexAttributes = 0;
constexpr int kRegexWord = 10;

// The procedure is looked up by name once, in dlgClassRegister, and called through this pointer
// from then on.
struct ClassHandler {
  std::string event;
  DlgClassProc proc;
};

// One class word: dlgClassAddGadget fills the ids while the definition is built, and dlgClassApply
// runs the handlers over them.
struct UiClass {
  std::vector<std::pair<std::string, rt::XmlNode*>> ids;  // recorded element ids, repeats kept
  std::vector<ClassHandler> handlers;
};

// The document owns the nodes; the stack and the class records only point into it.
struct DlgState {
  std::unique_ptr<rt::XmlDocument> doc;
  std::vector<rt::XmlNode*> stack;
  std::map<std::string, UiClass> classes;
  std::function<bool(DlgElement)> scope;
};

DlgState& st() {
  static DlgState s;
  return s;
}

// An element already on top is not pushed again, so a single dlgClose still closes it. Room grows
// in steps: with the 10 slots from dlgNew full, the next push reserves at least 20.
void push(rt::XmlNode* el) {
  auto& stack = st().stack;
  if (!el) return;
  if (!stack.empty() && stack.back() == el) return;
  if (stack.size() == stack.capacity()) stack.reserve(stack.size() + 10);
  stack.push_back(el);
}

// Null before dlgNew or once the root is closed; the builders then create nothing and return
// nullptr.
rt::XmlNode* top() {
  return st().stack.empty() ? nullptr : st().stack.back();
}

// Turns the "not given" default into an empty text, which dlgSetAttribute leaves out: -1 gives "",
// while 0 gives "0" and is written.
std::string num(std::int64_t v) {
  return v == -1 ? std::string() : std::to_string(v);
}

// Creates an element under the top of the stack and writes the attribute pairs in order.
rt::XmlNode* make(const char* name, std::initializer_list<std::pair<const char*, std::string>> attrs,
                  bool open, const std::string* extra) {
  rt::XmlNode* parent = top();
  if (!parent) return nullptr;
  rt::XmlNode* el = rt::xmlAddChild(parent, name);
  if (!el) return nullptr;
  for (const auto& [n, v] : attrs) dlgSetAttribute(el, n, v);
  // Has to follow the loop above: a class in the extra text makes dlgClassAddGadget read the id,
  // which must be on the element by then. Extra text also overrides a builder attribute of the
  // same name.
  if (extra) dlgAttributes(el, *extra);
  if (open) push(el);
  return el;
}

}  // namespace

// The new document is built aside and replaces the current one only if it has a root, so a failure
// leaves the old definition in place. The stack is cleared because its pointers lead into the
// replaced document. Registered classes are kept.
void dlgNew() {
  auto doc = std::make_unique<rt::XmlDocument>(rt::xmlCreate("dialogs"));
  rt::XmlNode* root = rt::xmlRoot(*doc);
  if (!root) return;
  st().doc = std::move(doc);
  st().stack.clear();
  st().stack.reserve(10);
  push(root);
}

rt::XmlDocument* dlgDocument() {
  return st().doc.get();
}

// The root can be closed as well; after that the builders create nothing until dlgNew is called
// again.
void dlgClose() {
  if (!st().stack.empty()) st().stack.pop_back();
}

// A skipped value leaves an attribute that is already set as it was; it does not remove it. The
// check is on the text, so a caption of "-1" is dropped too.
void dlgSetAttribute(DlgElement element, const std::string& name, const std::string& value) {
  if (!element || value.empty() || value == "-1") return;
  rt::xmlSetAttr(element, name, value);
}

// Writes past the filter of dlgSetAttribute, so a "-1" matched in the extra text does reach the
// element. Group 1 of a match is the attribute name, group 2 its value. A class is both stored as
// an attribute and recorded in the registry.
int dlgAttributes(DlgElement element, const std::string& text) {
  if (!element || text.empty()) return 1;
  for (const rt::RegexMatch& m : rt::regexAll(kRegexAttributes, text)) {
    const std::string& name = m.group(1);
    const std::string& value = m.group(2);
    rt::xmlSetAttr(element, name, value);
    if (name == "class") dlgClassAddGadget(element, value);
  }
  return 1;
}

// Words without a registered class are skipped, not remembered, so dlgClassRegister must run
// before the elements that carry the class are built. The id is copied now; changing it on the
// element later does not reach the record.
int dlgClassAddGadget(DlgElement element, const std::string& classText) {
  if (!element || classText.empty()) return 1;
  std::string id = rt::xmlAttr(element, "id");
  for (const rt::RegexMatch& m : rt::regexAll(kRegexWord, classText)) {
    auto it = st().classes.find(m.group(0));
    if (it != st().classes.end()) it->second.ids.emplace_back(id, element);
  }
  return 1;
}

// The class entry is created only after both lookups succeed, so a failed call does not make the
// class known to dlgClassAddGadget. Registering the same procedure twice for an event runs it
// twice.
int dlgClassRegister(const std::string& className, const std::string& event, const std::string& procName) {
  if (!sysIsRegistered(procName)) return 0;
  auto proc = sysLookupProcAs<void(std::int64_t)>(procName);
  if (!proc) return 0;
  st().classes[className].handlers.push_back({event, proc});
  return 1;
}

// Classes run in name order, their handlers in order of registration and the elements in order of
// recording. A handler must not add handlers or elements to the class being run, since growing
// those vectors would invalidate the loops here. The id is turned into a control number at each
// call, so the records need no number while the definition is being built.
void dlgClassApply(const std::string& event) {
  for (auto& [name, cls] : st().classes) {
    for (const ClassHandler& h : cls.handlers) {
      if (h.event != event) continue;
      for (const auto& [id, element] : cls.ids)
        if (!st().scope || st().scope(element)) h.proc(sysLookup(id));
    }
  }
}

void dlgHookAll() {
  dlgClassApply(sysHookEvent());
}

namespace {
const SysModuleHook kHooks[] = {{SysEvent::All, &dlgHookAll}};
}  // namespace

// A const object at namespace scope is local to its source file by default; this declaration gives
// it external linkage so that other files can refer to it.
extern const SysModule dlgModule;
const SysModule dlgModule = {{}, kHooks};

// Lifts the limit set by dlgClassScope too. Classes have to be registered again before the next
// definition is built.
void dlgReset() {
  st().doc.reset();
  st().stack.clear();
  st().classes.clear();
  st().scope = {};
}

// The limit stays in force for all later dlgClassApply calls, those from dlgHookAll included,
// until it is replaced or lifted.
void dlgClassScope(std::function<bool(DlgElement)> accept) {
  st().scope = std::move(accept);
}

DlgElement dlgWindow(const std::string& id, const std::string& name, const std::string& text,
                     std::int64_t minwidth, std::int64_t minheight, const std::string& flags,
                     const std::string& extra) {
  return make("window",
              {{"id", id},
               {"name", name},
               {"text", text},
               {"minwidth", num(minwidth)},
               {"minheight", num(minheight)},
               {"flags", flags}},
              true, &extra);
}

// Takes no extra text, so a class cannot be given to the box through this builder.
DlgElement dlgVBox(const std::string& expand, std::int64_t colspan, std::int64_t rowspan,
                   const std::string& align, std::int64_t spacing) {
  return make("vbox",
              {{"expand", expand},
               {"colspan", num(colspan)},
               {"rowspan", num(rowspan)},
               {"align", align},
               {"spacing", num(spacing)}},
              true, nullptr);
}

DlgElement dlgHBox(const std::string& expand, std::int64_t colspan, std::int64_t rowspan,
                   const std::string& align, std::int64_t spacing, const std::string& extra) {
  return make("hbox",
              {{"expand", expand},
               {"colspan", num(colspan)},
               {"rowspan", num(rowspan)},
               {"align", align},
               {"spacing", num(spacing)}},
              true, &extra);
}

DlgElement dlgGridBox(std::int64_t columns, const std::string& colexpand, const std::string& rowexpand,
                      std::int64_t colspacing, std::int64_t rowspacing, const std::string& extra) {
  return make("gridbox",
              {{"columns", num(columns)},
               {"colexpand", colexpand},
               {"rowexpand", rowexpand},
               {"colspacing", num(colspacing)},
               {"rowspacing", num(rowspacing)}},
              true, &extra);
}

DlgElement dlgMultiBox(const std::string& extra) {
  return make("multibox", {}, true, &extra);
}

DlgElement dlgSingleBox(const std::string& margin, const std::string& expand, const std::string& align,
                        std::int64_t expandwidth, std::int64_t expandheight, const std::string& extra) {
  return make("singlebox",
              {{"margin", margin},
               {"expand", expand},
               {"align", align},
               {"expandwidth", num(expandwidth)},
               {"expandheight", num(expandheight)}},
              true, &extra);
}

// Since "auto" is not an empty text, both minimum attributes are written even with the defaults,
// unlike the other numbers that go through num.
DlgElement dlgSplitter(const std::string& id, std::int64_t firstmin, std::int64_t secondmin,
                       const std::string& flags, const std::string& extra) {
  auto minText = [](std::int64_t v) { return v == -1 ? std::string("auto") : std::to_string(v); };
  return make(
      "splitter",
      {{"id", id}, {"firstmin", minText(firstmin)}, {"secondmin", minText(secondmin)}, {"flags", flags}},
      true, &extra);
}

DlgElement dlgPanel(const std::string& id, const std::string& extra) {
  return make("panel", {{"id", id}}, true, &extra);
}

DlgElement dlgTab(const std::string& text) {
  return make("tab", {{"text", text}}, true, nullptr);
}

DlgElement dlgContainer(const std::string& id, const std::string& flags, const std::string& extra) {
  return make("container", {{"id", id}, {"flags", flags}}, true, &extra);
}

DlgElement dlgFrame(const std::string& id, const std::string& text, const std::string& flags,
                    const std::string& extra) {
  return make("frame", {{"id", id}, {"text", text}, {"flags", flags}}, true, &extra);
}

// Not pushed: it takes no dlgClose, and the next element becomes its sibling.
DlgElement dlgEmpty(std::int64_t colspan, std::int64_t rowspan, std::int64_t width, std::int64_t height,
                    const std::string& extra) {
  return make(
      "empty",
      {{"colspan", num(colspan)}, {"rowspan", num(rowspan)}, {"width", num(width)}, {"height", num(height)}},
      false, &extra);
}

// Does by hand what make does for a leaf, with the element name chosen by the caller; an empty
// kind creates nothing. As there, the id is set before the extra text so that a class can record
// it.
DlgElement dlgGadget(const std::string& kind, const std::string& id, const std::string& text,
                     const std::string& flags, std::int64_t width, std::int64_t height, std::int64_t colspan,
                     std::int64_t rowspan, const std::string& extra) {
  rt::XmlNode* parent = top();
  if (!parent || kind.empty()) return nullptr;
  rt::XmlNode* el = rt::xmlAddChild(parent, kind);
  if (!el) return nullptr;
  dlgSetAttribute(el, "id", id);
  dlgSetAttribute(el, "text", text);
  dlgSetAttribute(el, "flags", flags);
  dlgSetAttribute(el, "width", num(width));
  dlgSetAttribute(el, "height", num(height));
  dlgSetAttribute(el, "colspan", num(colspan));
  dlgSetAttribute(el, "rowspan", num(rowspan));
  dlgAttributes(el, extra);
  return el;
}
