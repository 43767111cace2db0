#include "exchange/lenex/Parser.h"

#include <algorithm>
#include <unordered_set>

#include "rt/fs.h"
#include "rt/xml.h"
#include "rt/zip.h"

namespace {

const std::string& emptyText() {
  static const std::string empty;
  return empty;
}

std::string lowerCase(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

void parserAddMessage(LENEX_PARSER* p, std::int64_t code, std::string element, std::string detail) {
  p->mMessages.push_back({code, std::move(element), std::move(detail)});
}

// The message of a failed read (codes 0 to 3) with its reason for the user.
void parserFail(LENEX_PARSER* p, std::int64_t code, std::string element, std::string detail,
                std::string reason) {
  parserAddMessage(p, code, std::move(element), std::move(detail));
  p->zFailure = std::move(reason);
}

std::int64_t mapChildCode(std::int64_t code) {
  switch (code) {
    case LENEX_VAL_NOT_ITEM:
    case LENEX_VAL_NO_ITEM:
      return LENEX_PARSE_NOT_ITEM;
    case LENEX_VAL_ELEMENT_UNKNOWN:
    case LENEX_VAL_CHILD_UNKNOWN:
      return LENEX_PARSE_ELEMENT_UNKNOWN;
    case LENEX_VAL_CHILD_CONTEXT:
      return LENEX_PARSE_ELEMENT_CONTEXT;
    default:
      return -1;
  }
}

std::int64_t mapAttributeCode(std::int64_t code) {
  switch (code) {
    case LENEX_VAL_ATTRIBUTE_UNKNOWN:
      return LENEX_PARSE_ATTRIBUTE_CONTEXT;
    case LENEX_VAL_VALUE_NOT_ALLOWED:
      return LENEX_PARSE_VALUE_NOT_ALLOWED;
    case LENEX_VAL_VALUE_PATTERN:
      return LENEX_PARSE_VALUE_PATTERN;
    case LENEX_VAL_ATTRIBUTE_MISSING:
      return LENEX_PARSE_ATTRIBUTE_MISSING;
    case LENEX_VAL_ELEMENT_UNKNOWN:
      return LENEX_PARSE_ELEMENT_UNKNOWN;
    default:
      return -1;
  }
}

std::string childPath(const std::string& parentPath, const LENEX_ELEMENT* child) {
  std::string path;
  path.reserve(parentPath.size() + child->zName.size() + 8);
  path.append(parentPath).append("/").append(child->zName);
  if (child->iIndex > 1) path.append("[").append(std::to_string(child->iIndex)).append("]");
  return path;
}

// Names of the children an element holds, each once, as the file writes them.
class NameSet {
 public:
  void clear() {
    count_ = 0;
    many_.clear();
  }
  void add(std::string_view name) {
    for (std::size_t i = 0; i < count_; ++i)
      if (names_[i] == name) return;
    if (count_ < 16) {
      if (count_ == names_.size()) names_.emplace_back();
      names_[count_++].assign(name);
    } else {
      many_.emplace(name);
    }
  }
  std::vector<std::string_view> views() const {
    std::vector<std::string_view> out(names_.begin(), names_.begin() + static_cast<std::ptrdiff_t>(count_));
    out.insert(out.end(), many_.begin(), many_.end());
    return out;
  }

 private:
  std::vector<std::string> names_;  // kept for reuse beyond count_
  std::size_t count_ = 0;
  std::unordered_set<std::string> many_;
};

// Heap cost of the document's parts (an element's attributes are one block), for the limit on
// what a file may make of memory.
constexpr std::size_t kElementCost = sizeof(LENEX_ELEMENT) + 16;
constexpr std::size_t kAttributeCost = sizeof(LENEX_ATTRIBUTE);
constexpr std::size_t kMessageCost = sizeof(LENEX_PARSER_MESSAGE) + 64;

std::size_t textCost(std::size_t length) {
  return length > 15 ? length + 17 : 0;  // beyond the string's own buffer
}

// Builds the document from the parser's events: each element is checked and copied as it
// starts, in the order of the findings of a copy of the whole input tree, which is never made.
// An element without attributes is held back until its first child element starts: one without
// any (empty elements, and those holding only text) never reaches the document, except an empty
// list, which the schema allows (a session without events is still a session with its events).
class Builder : public rt::XmlHandler {
 public:
  Builder(LENEX_PARSER* p, std::size_t xmlSize)
      : p_(p),
        budget_(std::clamp<std::size_t>(xmlSize * kLenexMaxTreeFactor, kLenexMinTreeBudget,
                                        kLenexMaxTreeBudget)) {}

  bool startElement(std::string_view name, const char* const* attributes) override {
    if (depth_ == frames_.size()) frames_.emplace_back();
    Frame& frame = frames_[depth_++];
    frame.name.assign(name);
    frame.children.clear();
    frame.node = nullptr;
    if (depth_ == 1) {
      frame.state = Frame::Pending;
      return fill(depth_ - 1, attributes);
    }
    // A child element, even an empty one, makes its parent an element with content.
    if (frames_[depth_ - 2].state == Frame::Pending && !fill(depth_ - 2, kNoAttributes)) return false;
    if (frames_[depth_ - 2].state == Frame::Skipped) {
      frame.state = Frame::Skipped;
      return true;
    }
    frame.state = Frame::Pending;
    if (!attributes[0]) return true;
    return fill(depth_ - 1, attributes);
  }

  void endElement() override {
    Frame& frame = frames_[--depth_];
    if (frame.state == Frame::Pending && depth_ > 0 && emptyListAllowed(depth_) && !fill(depth_, kNoAttributes))
      return;
    if (frame.state != Frame::Filled) return;
    // The finding names the element that lacks the child.
    if (!validatorCheckRequiredChildren(p_->pValidator, frame.name, frame.children.views(), frame.path))
      take(frame.path, [](std::int64_t c) -> std::int64_t {
        return c == LENEX_VAL_CHILD_MISSING ? std::int64_t{LENEX_PARSE_ELEMENT_MISSING} : -1;
      });
  }

 private:
  struct Frame {
    enum State : unsigned char { Pending, Filled, Skipped };
    State state = Pending;
    std::string name;               // as the file writes it
    LENEX_ELEMENT* node = nullptr;  // filled: where its children go
    std::string path;               // filled: the node's path in the new document
    NameSet children;               // filled: the children copied so far
  };

  static const char* const kNoAttributes[];

  // An empty list the schema knows, where its parent may hold it (anything else stays out silently).
  bool emptyListAllowed(std::size_t i) const {
    const Frame& parent = frames_[i - 1];
    const LENEX_SCHEMA_ELEMENT* e = schemaGetElement(p_->pValidator->pSchema, frames_[i].name);
    return e && schemaIsCollector(e) && parent.state == Frame::Filled &&
           validatorCheckChild(p_->pValidator, parent.name, frames_[i].name, parent.path);
  }

  // Copies the element of frame i into the document (its parent is filled or skipped).
  bool fill(std::size_t i, const char* const* attributes) {
    Frame& frame = frames_[i];
    if (i > 0 && frames_[i - 1].state == Frame::Skipped) {
      frame.state = Frame::Skipped;
      return true;
    }
    LENEX_ELEMENT* target = i == 0 ? dataGetRoot(p_->pDocument) : frames_[i - 1].node;
    const std::string& targetPath = i == 0 ? rootPath_ : frames_[i - 1].path;
    const std::string& parentName = i == 0 ? kRootName : frames_[i - 1].name;
    if (i > 0) frames_[i - 1].children.add(frame.name);
    if (frame.name == kRootName) {
      // The root, or an element named LENEX deeper in the file, fills its target itself.
      frame.node = target;
      frame.path = targetPath;
    } else {
      if (!validatorCheckChild(p_->pValidator, parentName, frame.name, targetPath)) {
        take(targetPath, mapChildCode);
        if (p_->iStrict == 1) {
          frame.state = Frame::Skipped;
          return true;
        }
      }
      if (++elements_ > kLenexMaxElements)
        return refuse("Die Datei enthält mehr als " + std::to_string(kLenexMaxElements) + " Elemente");
      if (!spend(kElementCost)) return false;
      frame.node = dataAddChild(target, frame.name);
      frame.path = childPath(targetPath, frame.node);
    }
    frame.state = Frame::Filled;
    return copyAttributes(frame, attributes);
  }

  bool copyAttributes(Frame& frame, const char* const* attributes) {
    std::vector<std::string_view>& present = present_;
    present.clear();
    std::size_t count = 0;
    while (attributes[2 * count]) ++count;
    if (count > kLenexMaxAttributes)
      return refuse("Ein Element der Datei hat mehr als " + std::to_string(kLenexMaxAttributes) +
                    " Attribute");
    if (frame.node != dataGetRoot(p_->pDocument)) frame.node->mAttributes.reserve(count);  // no room to spare
    for (const char* const* a = attributes; *a; a += 2) {
      std::string_view name = a[0], value = a[1];
      if (!spend(kAttributeCost + textCost(value.size()))) return false;
      if (!value.empty() || validatorMayBeEmpty(name)) present.push_back(name);
      std::int64_t result = validatorCheckAttribute(p_->pValidator, frame.name, name, value, frame.path);
      if (result == 0) {
        take(frame.path, mapAttributeCode);
        if (p_->iStrict == 1) continue;
      }
      if (result == 2)
        dataSetAttribute(frame.node, name, validatorGetDefault(p_->pValidator, frame.name, name));
      else
        dataSetAttribute(frame.node, name, value);
    }
    if (!validatorCheckRequiredAttributes(p_->pValidator, frame.name, present, frame.path))
      take(frame.path, [](std::int64_t c) -> std::int64_t {
        return c == LENEX_VAL_ATTRIBUTE_MISSING ? std::int64_t{LENEX_PARSE_ATTRIBUTE_MISSING} : -1;
      });
    return budgetLeft_;
  }

  // Turns the validator's messages of the last check into parser messages; codes without a
  // counterpart give none. Beyond the limit findings are only counted.
  template <class Map>
  void take(const std::string& path, Map map) {
    LENEX_VALIDATOR* v = p_->pValidator;
    validatorResetMessages(v);
    while (validatorNextMessage(v)) {
      std::int64_t code = map(validatorGetMessageCode(v));
      if (code < 0) continue;
      if (p_->mMessages.size() >= kLenexMaxMessages) {
        ++p_->iMessagesDropped;
        continue;
      }
      const std::string& detail = validatorGetMessageText(v);
      if (!spend(kMessageCost + textCost(path.size()) + textCost(detail.size()))) return;
      parserAddMessage(p_, code, path, detail);
    }
  }

  bool spend(std::size_t bytes) {
    spent_ += bytes;
    if (spent_ <= budget_) return true;
    return refuse("Die Datei bräuchte im Speicher mehr als " + std::to_string(budget_ / (1024 * 1024)) +
                  " MB");
  }

  bool refuse(std::string why) {
    if (budgetLeft_) refusal = std::move(why);
    budgetLeft_ = false;
    return false;
  }

  static const std::string kRootName;
  LENEX_PARSER* p_;
  std::vector<Frame> frames_;  // the open elements, outermost first; kept for reuse
  std::size_t depth_ = 0;
  std::size_t elements_ = 0;
  std::size_t budget_;
  std::size_t spent_ = 0;
  bool budgetLeft_ = true;
  std::string rootPath_ = "/LENEX";
  std::vector<std::string_view> present_;
};

const char* const Builder::kNoAttributes[] = {nullptr};
const std::string Builder::kRootName = "LENEX";

std::int64_t parserParseBuffer(LENEX_PARSER* p, const std::string& bytes) {
  p->pDocument = dataCreateDocument("3.0");
  p->pValidator = validatorCreate();
  Builder builder(p, bytes.size());
  rt::XmlError where;
  std::string error;
  if (!rt::xmlParseEvents(bytes, builder, &error, &where)) {
    // A failed read leaves its one message; findings before the failure go with the document.
    p->mMessages.clear();
    p->iMessagesDropped = 0;
    std::string reason = builder.refusal.empty() ? error + "."
                                                 : builder.refusal + " (Zeile " + std::to_string(where.line) +
                                                       ", Spalte " + std::to_string(where.column) + ").";
    parserFail(p, LENEX_PARSE_INVALID_XML, std::to_string(where.line), std::to_string(where.column),
               std::move(reason));
    return 0;
  }
  return 1;
}

}  // namespace

const std::string& parserCodeText(std::int64_t code) {
  static const std::string texts[] = {
      "error: file reading failed",
      "error: invalid file type",
      "error: uncompressing failed",
      "error: invalid xml",
      "error: element not found in schema",
      "error: element not allowed in this context",
      "error: element does not match collector",
      "error: required element missing",
      "warning: attribute not allowed in this context",
      "warning: attribute value does not match allowed values for this attribute",
      "warning: attribute value does not match the pattern for this attribute",
      "warning: required attribute missing",
  };
  if (code < 0 || code > 11) return emptyText();
  return texts[code];
}

bool parserUnzipFirstEntry(const std::string& path, std::string& out, std::int64_t maxSize) {
  out.clear();
  std::vector<rt::ZipEntry> entries;
  if (!rt::zipList(path, entries)) return false;
  const rt::ZipEntry* first = nullptr;
  for (const rt::ZipEntry& e : entries)
    if (!e.isDir) {
      first = &e;
      break;
    }
  if (!first || first->size > maxSize) return false;
  if (first->size > 0) out.reserve(static_cast<std::size_t>(first->size));  // read without regrowing
  if (!rt::zipRead(path, first->name, out, nullptr, maxSize)) return false;
  if (static_cast<std::int64_t>(out.size()) > maxSize) {
    out.clear();
    return false;
  }
  return !out.empty();
}

LENEX_PARSER* parserOpenFile(const std::string& path, std::int64_t strict) {
  auto* p = new LENEX_PARSER;
  p->iStrict = strict;
  // Extensions are compared without regard to case: "X.LXF" is a LENEX archive all the same.
  std::string extension = lowerCase(rt::fsExtension(path));
  std::string bytes;
  if (extension == "lxf") {
    if (!parserUnzipFirstEntry(path, bytes)) {
      parserFail(p, LENEX_PARSE_UNZIP_FAILED, "", path,
                 "Das Archiv " + path +
                     " konnte nicht entpackt werden (beschädigt, ohne Datei oder größer als " +
                     std::to_string(kLenexMaxEntrySize / (1024 * 1024)) + " MB).");
      return p;
    }
  } else if (extension == "lef") {
    if (rt::fsSize(path) > kLenexMaxEntrySize) {
      parserFail(p, LENEX_PARSE_READ_FAILED, "", path,
                 "Die Datei " + path + " ist größer als " +
                     std::to_string(kLenexMaxEntrySize / (1024 * 1024)) + " MB.");
      return p;
    }
    if (!rt::fsReadFile(path, bytes) || bytes.empty()) {
      parserFail(p, LENEX_PARSE_READ_FAILED, "", path,
                 "Die Datei " + path + " konnte nicht gelesen werden oder ist leer.");
      return p;
    }
  } else {
    parserFail(p, LENEX_PARSE_FILE_TYPE, "", path,
               "Die Datei " + path + " hat weder die Erweiterung .lef noch .lxf.");
    return p;
  }
  p->iResult = parserParseBuffer(p, bytes);
  return p;
}

std::int64_t parserGetResult(const LENEX_PARSER* p) {
  return p ? p->iResult : 0;
}

const std::string& parserGetFailure(const LENEX_PARSER* p) {
  return p ? p->zFailure : emptyText();
}

LENEX_DOCUMENT* parserGetDocument(LENEX_PARSER* p) {
  if (!p || p->iResult != 1) return nullptr;
  p->bTaken = true;
  return p->pDocument;
}

std::int64_t parserGetDroppedMessages(const LENEX_PARSER* p) {
  return p ? p->iMessagesDropped : 0;
}

std::int64_t parserResetMessages(LENEX_PARSER* p) {
  p->iMessage = -1;
  return p->mMessages.empty() ? 0 : 1;
}

std::int64_t parserNextMessage(LENEX_PARSER* p) {
  if (p->iMessage + 1 >= static_cast<std::int64_t>(p->mMessages.size())) return 0;
  ++p->iMessage;
  return 1;
}

namespace {
const LENEX_PARSER_MESSAGE* currentMessage(const LENEX_PARSER* p) {
  if (!p || p->iMessage < 0 || p->iMessage >= static_cast<std::int64_t>(p->mMessages.size())) return nullptr;
  return &p->mMessages[static_cast<std::size_t>(p->iMessage)];
}
}  // namespace

const std::string& parserGetMessageText(const LENEX_PARSER* p) {
  const LENEX_PARSER_MESSAGE* m = currentMessage(p);
  return m ? parserCodeText(m->iCode) : emptyText();
}

const std::string& parserGetMessageElement(const LENEX_PARSER* p) {
  const LENEX_PARSER_MESSAGE* m = currentMessage(p);
  return m ? m->zElement : emptyText();
}

const std::string& parserGetMessageDetail(const LENEX_PARSER* p) {
  const LENEX_PARSER_MESSAGE* m = currentMessage(p);
  return m ? m->zDetail : emptyText();
}

void parserFree(LENEX_PARSER* p) {
  if (!p) return;
  validatorFree(p->pValidator);
  if (p->iResult != 1 || !p->bTaken) dataFreeDocument(p->pDocument);
  delete p;
}
