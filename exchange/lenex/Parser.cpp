#include "exchange/lenex/Parser.h"

#include "rt/fs.h"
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

// Turns the validator's messages of the last check into parser messages; codes without a
// counterpart give none.
template <class Map>
void takeMessages(LENEX_PARSER* p, const std::string& path, Map map) {
  LENEX_VALIDATOR* v = p->pValidator;
  validatorResetMessages(v);
  while (validatorNextMessage(v)) {
    std::int64_t code = map(validatorGetMessageCode(v));
    if (code >= 0) parserAddMessage(p, code, path, validatorGetMessageText(v));
  }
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

// Element children only: text never reaches the document.
bool parserIsEmptyNode(const rt::XmlNode* node) {
  if (node->kind != rt::XmlKind::Element) return true;
  if (!node->attrs.empty()) return false;
  for (const auto& c : node->children)
    if (c->kind == rt::XmlKind::Element) return false;
  return true;
}

std::string childPath(const std::string& parentPath, const LENEX_ELEMENT* child) {
  std::string path;
  path.reserve(parentPath.size() + child->zName.size() + 8);
  path.append(parentPath).append("/").append(child->zName);
  if (child->iIndex > 1) path.append("[").append(std::to_string(child->iIndex)).append("]");
  return path;
}

// Copies the attributes of source onto node, whose path in the new document is path.
void parserCopyAttributes(LENEX_PARSER* p, LENEX_ELEMENT* node, const rt::XmlNode* source,
                          const std::string& path) {
  const std::string& name = source->name;
  std::vector<std::string_view> present;
  present.reserve(source->attrs.size());
  for (const rt::XmlAttr& attribute : source->attrs) {
    if (!attribute.value.empty()) present.push_back(attribute.name);
    std::int64_t result = validatorCheckAttribute(p->pValidator, name, attribute.name, attribute.value, path);
    if (result == 0) {
      takeMessages(p, path, mapAttributeCode);
      if (p->iStrict == 1) continue;
    }
    if (result == 2)
      dataSetAttribute(node, attribute.name, validatorGetDefault(p->pValidator, name, attribute.name));
    else
      dataSetAttribute(node, attribute.name, attribute.value);
  }
  if (!validatorCheckRequiredAttributes(p->pValidator, name, present, path))
    takeMessages(p, path, [](std::int64_t c) -> std::int64_t {
      return c == LENEX_VAL_ATTRIBUTE_MISSING ? std::int64_t{LENEX_PARSE_ATTRIBUTE_MISSING} : -1;
    });
}

// Copies source below target (whose path is targetPath and whose element name in the file is
// parentName). Paths are handed down, so each element's path is built once from its parent's.
void parserCopyElement(LENEX_PARSER* p, LENEX_ELEMENT* target, const std::string& parentName,
                       const rt::XmlNode* source, const std::string& targetPath) {
  const std::string& name = source->name;
  LENEX_ELEMENT* node = target;
  std::string ownPath;
  const std::string* path = &targetPath;
  if (name != "LENEX") {
    if (!validatorCheckChild(p->pValidator, parentName, name, targetPath)) {
      takeMessages(p, targetPath, mapChildCode);
      if (p->iStrict == 1) return;
    }
    node = dataAddChild(target, name);
    ownPath = childPath(targetPath, node);
    path = &ownPath;
  }
  parserCopyAttributes(p, node, source, *path);

  std::vector<std::string_view> present;
  for (const auto& child : source->children) {
    if (parserIsEmptyNode(child.get())) continue;
    present.push_back(child->name);
    parserCopyElement(p, node, name, child.get(), *path);
  }
  // The finding names the element that lacks the child.
  if (!validatorCheckRequiredChildren(p->pValidator, name, present, *path))
    takeMessages(p, *path, [](std::int64_t c) -> std::int64_t {
      return c == LENEX_VAL_CHILD_MISSING ? std::int64_t{LENEX_PARSE_ELEMENT_MISSING} : -1;
    });
}

std::int64_t parserCopyRoot(LENEX_PARSER* p) {
  const rt::XmlNode* root = rt::xmlRoot(p->pXml);
  if (!root) {
    parserFail(p, LENEX_PARSE_INVALID_XML, "", "", "Die Datei enthält kein XML-Element.");
    return 0;
  }
  LENEX_ELEMENT* target = dataGetRoot(p->pDocument);
  parserCopyElement(p, target, "LENEX", root, dataNodePath(p->pDocument, target));
  return 1;
}

std::int64_t parserParseBuffer(LENEX_PARSER* p, const std::string& bytes) {
  rt::XmlError where;
  std::string error;
  if (!rt::xmlParse(bytes, p->pXml, &error, &where)) {
    parserFail(p, LENEX_PARSE_INVALID_XML, std::to_string(where.line), std::to_string(where.column),
               error + ".");
    p->pXml = rt::XmlDocument();
    return 0;
  }
  p->pDocument = dataCreateDocument("3.0");
  p->pValidator = validatorCreate();
  std::int64_t result = parserCopyRoot(p);
  p->pXml = rt::XmlDocument();  // the copy is all that is needed from here on
  return result;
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
                 "Das Archiv " + path + " konnte nicht entpackt werden (beschädigt, ohne Datei oder größer als " +
                     std::to_string(kLenexMaxEntrySize / (1024 * 1024)) + " MB).");
      return p;
    }
  } else if (extension == "lef") {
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
