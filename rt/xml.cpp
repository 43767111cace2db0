// XML documents on expat.
#include "rt/xml.h"

#include <expat.h>

#include <algorithm>
#include <charconv>
#include <climits>

#include "rt/fs.h"
#include "rt/utf8.h"

namespace rt {

namespace {

// Deeper nesting is refused so that the recursive serialiser and the node destructors stay
// well inside the stack; real documents are a few dozen levels deep.
constexpr int kMaxDepth = 2000;

// An empty string counts as blank too, since nothing outside the four XML whitespace characters is
// found in it.
bool isBlank(std::string_view s) {
  return s.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

// The kind is tested first, so text and document nodes fail even when an empty name accepts every
// element.
bool isElement(const XmlNode* n, std::string_view name) {
  return n->kind == XmlKind::Element && (name.empty() || n->name == name);
}

// Restores the rule that children[i]->index == i after the vector has shifted. Sibling steps,
// removal and document-order walks read index without checking it, so any insertion or erasure
// before the end has to be followed by this call.
void reindexFrom(XmlNode* parent, std::size_t from) {
  for (std::size_t i = from; i < parent->children.size(); ++i) parent->children[i]->index = i;
}

std::unique_ptr<XmlNode> makeNode(XmlKind kind) {
  auto n = std::make_unique<XmlNode>();
  n->kind = kind;
  return n;
}

// Takes ownership of child and returns a plain pointer to it. That pointer survives later growth
// of the vector, because reallocation moves the unique_ptrs and not the nodes they own. A position
// past the end is clamped and so appends.
XmlNode* insertAt(XmlNode* parent, std::size_t pos, std::unique_ptr<XmlNode> child) {
  if (pos > parent->children.size()) pos = parent->children.size();
  child->parent = parent;
  XmlNode* raw = child.get();
  parent->children.insert(parent->children.begin() + static_cast<std::ptrdiff_t>(pos), std::move(child));
  // Renumbering from pos covers the new node as well as those pushed back by it; the earlier ones
  // keep their places.
  reindexFrom(parent, pos);
  return raw;
}

// Next node in document order inside the subtree of stop.
XmlNode* nextInOrder(const XmlNode* n, const XmlNode* stop) {
  // Children come before siblings, which makes this a pre-order walk.
  if (!n->children.empty()) return n->children.front().get();
  // Climbs until an ancestor has a following sibling. Ending at stop keeps the walk inside its
  // subtree: the siblings of stop are not visited, and a childless stop gives nullptr at once.
  while (n && n != stop) {
    const XmlNode* p = n->parent;
    if (p && n->index + 1 < p->children.size()) return p->children[n->index + 1].get();
    n = p;
  }
  return nullptr;
}

// ---- case-insensitive comparison (ASCII and Latin-1 letters such as umlauts) ----

// Decodes one UTF-8 code point at s[i]; invalid bytes come back as themselves.
char32_t decodeAt(std::string_view s, std::size_t& i) {
  // The byte is saved first because utf8Next moves i onwards.
  const unsigned char c = static_cast<unsigned char>(s[i]);
  const char32_t cp = utf8Next(s, i);
  return cp == kUtf8Invalid ? c : cp;
}

// Upper and lower case lie 32 apart in both ranges, so Ä (C4) becomes ä (E4). D7 is the
// multiplication sign; shifted by 32 it would become F7, the division sign, and the two would
// compare equal.
char32_t foldCase(char32_t c) {
  if (c >= 'A' && c <= 'Z') return c + 32;
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
  return c;
}

// Compares code point by code point with a separate index for each string, since equal characters
// may take a different number of bytes when one side holds invalid UTF-8.
bool equalsNoCase(std::string_view a, std::string_view b) {
  std::size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    if (foldCase(decodeAt(a, i)) != foldCase(decodeAt(b, j))) return false;
  }
  // Both strings must be used up, otherwise "ab" would equal "abc".
  return i == a.size() && j == b.size();
}

bool nameMatches(std::string_view have, std::string_view want, bool ignoreCase) {
  return ignoreCase ? equalsNoCase(have, want) : have == want;
}

// ---- parsing ----

// What every parse keeps: the parser, the depth and why we stopped it.
struct ParseBase {
  // Borrowed from the ParserHandle in the calling function, and needed by refuse to stop the
  // parse. It must be set before runParse.
  XML_Parser parser = nullptr;
  // Number of elements open at the moment: enter raises it and the end handlers lower it.
  int depth = 0;
  std::string refusal;  // why the parse was stopped by us
};

// State of a parse that builds a tree; onStart, onEnd and onText share it through expat's user
// data.
struct ParseState : ParseBase {
  // The node that receives the next child. It starts at the document node, goes down to each
  // element that opens and back to its parent when that closes. The tree owns the node.
  XmlNode* current = nullptr;
  bool keepBlank = false;
};

// Stops the parse for good: XML_FALSE means it cannot be resumed, so XML_Parse returns an error
// and runParse reports the refusal instead of expat's own text.
void refuse(ParseBase* st, std::string_view why) {
  // The first reason wins, because expat may still deliver a callback after the stop and a later
  // refusal must not hide the cause.
  if (st->refusal.empty()) st->refusal = why;
  XML_StopParser(st->parser, XML_FALSE);
}

// False (the parse stopped) when the element opening now is too deep.
bool enter(ParseBase* st) {
  // The count is raised before the test, so level 2000 is accepted and level 2001 refused.
  if (++st->depth <= kMaxDepth) return true;
  refuse(st, "Die Elemente sind zu tief verschachtelt");
  return false;
}

// Appends the new element to the current node and makes it the current one.
void XMLCALL onStart(void* ud, const XML_Char* name, const XML_Char** atts) {
  // runParse stores a ParseBase pointer as the user data, so the void pointer has to be turned
  // back into exactly that type before the step down to the derived state.
  auto* st = static_cast<ParseState*>(static_cast<ParseBase*>(ud));
  if (!enter(st)) return;
  auto node = makeNode(XmlKind::Element);
  node->name = name;
  // Expat passes one flat array of name, value, name, value, ended by a null pointer. With two
  // attributes n ends at 4, and room for 2 is reserved.
  std::size_t n = 0;
  while (atts[n]) n += 2;
  node->attrs.reserve(n / 2);
  for (std::size_t i = 0; i < n; i += 2) node->attrs.push_back({atts[i], atts[i + 1]});
  XmlNode* parent = st->current;
  node->parent = parent;
  // The element goes to the end, so the size before the push is its index and no other child needs
  // renumbering.
  node->index = parent->children.size();
  // The raw pointer has to be taken before the move below empties node.
  st->current = node.get();
  parent->children.push_back(std::move(node));
}

// Closes the current element. Blank text is judged here and not in onText, because it is not known
// until the end tag whether the element also holds elements or real text.
void XMLCALL onEnd(void* ud, const XML_Char*) {
  auto* st = static_cast<ParseState*>(static_cast<ParseBase*>(ud));
  XmlNode* n = st->current;
  --st->depth;
  // Removal needs an element and a text side by side, so an element with fewer than two children
  // can skip the scan.
  if (!st->keepBlank && n->children.size() > 1) {
    // Blank text between child elements is layout, not content; it goes unless the element
    // also holds real text (mixed content keeps its spaces). "<v> </v>" keeps its blank.
    bool hasElement = false, hasRealText = false;
    for (auto& c : n->children) {
      if (c->kind == XmlKind::Element)
        hasElement = true;
      else if (!isBlank(c->text))
        hasRealText = true;
    }
    if (hasElement && !hasRealText) {
      // With no real text found, each text child is blank, so removing by kind is enough. Gaps can
      // arise anywhere, hence the renumbering from 0.
      std::erase_if(n->children, [](const std::unique_ptr<XmlNode>& c) { return c->kind == XmlKind::Text; });
      reindexFrom(n, 0);
    }
  }
  st->current = n->parent;
}

// Expat may hand over one run of text in several pieces, for instance at line breaks, character
// references or the border of an input chunk. Pieces that follow each other are joined into one
// text node, so "a&amp;b" becomes a single node holding "a&b".
void XMLCALL onText(void* ud, const XML_Char* s, int len) {
  auto* st = static_cast<ParseState*>(static_cast<ParseBase*>(ud));
  XmlNode* n = st->current;
  // Text belongs to elements; the document node takes none.
  if (n->kind != XmlKind::Element) return;
  if (!n->children.empty() && n->children.back()->kind == XmlKind::Text) {
    n->children.back()->text.append(s, static_cast<std::size_t>(len));
    return;
  }
  auto t = makeNode(XmlKind::Text);
  // s is not null-terminated, so len is the sole mark of its end.
  t->text.assign(s, static_cast<std::size_t>(len));
  t->parent = n;
  t->index = n->children.size();
  n->children.push_back(std::move(t));
}

// Entity declarations are what entity-expansion attacks are made of; our files never need them.
void XMLCALL onEntityDecl(void* ud, const XML_Char*, int, const XML_Char*, int, const XML_Char*,
                          const XML_Char*, const XML_Char*, const XML_Char*) {
  refuse(static_cast<ParseBase*>(ud), "Entitätsdeklarationen werden nicht unterstützt");
}

// State of a parse without a tree: it forwards to a handler that it does not own.
struct EventState : ParseBase {
  XmlHandler* handler = nullptr;
};

// The depth limit is checked before the handler is called, so an element that is too deep is not
// reported to it.
void XMLCALL onEventStart(void* ud, const XML_Char* name, const XML_Char** atts) {
  auto* st = static_cast<EventState*>(static_cast<ParseBase*>(ud));
  if (!enter(st)) return;
  // A handler that stops without giving a reason gets a general text, because an empty refusal
  // would make runParse and onEventEnd act as if nothing had been refused.
  if (!st->handler->startElement(name, atts))
    refuse(st, st->handler->refusal.empty() ? "Abgebrochen" : st->handler->refusal);
}

void XMLCALL onEventEnd(void* ud, const XML_Char*) {
  auto* st = static_cast<EventState*>(static_cast<ParseBase*>(ud));
  --st->depth;
  // Expat still ends an empty-element tag whose start stopped the parse: the handler hears no more.
  if (st->refusal.empty()) st->handler->endElement();
}

// Frees the parser on every way out of a function. A null parser is allowed, so callers can test p
// after construction; copying is forbidden because two handles would free the same parser.
struct ParserHandle {
  XML_Parser p;
  explicit ParserHandle(XML_Parser parser) : p(parser) {}
  ~ParserHandle() {
    if (p) XML_ParserFree(p);
  }
  ParserHandle(const ParserHandle&) = delete;
  ParserHandle& operator=(const ParserHandle&) = delete;
};

// ---- serialising ----

void appendReplacement(std::string& out) {
  // The three UTF-8 bytes of U+FFFD.
  out += "\xEF\xBF\xBD";
}

// Length of the valid UTF-8 sequence at s[i] that XML allows, 0 when invalid.
std::size_t validUtf8At(std::string_view s, std::size_t i) {
  // Decoding moves a copy of the index, and the distance it moved is the length of the sequence.
  std::size_t next = i;
  const char32_t cp = utf8Next(s, next);
  // FFFE and FFFF can be encoded in UTF-8, but XML does not count them as characters.
  if (cp == kUtf8Invalid || cp == 0xFFFE || cp == 0xFFFF) return 0;
  return next - i;
}

// Copies unchanged stretches in one go instead of byte by byte. For "a&b", the ampersand at 1
// flushes "a", its replacement is added and plain moves to 2; the last flush adds "b".
void escapeInto(std::string& out, std::string_view s, bool attribute) {
  std::size_t plain = 0;  // start of the run not yet copied
  auto flush = [&](std::size_t upto) {
    if (upto > plain) out.append(s.data() + plain, upto - plain);
  };
  for (std::size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    // Null means the byte stays in the pending run; an empty string means it is dropped.
    const char* rep = nullptr;
    if (c >= 0x80) {
      std::size_t len = validUtf8At(s, i);
      if (len) {
        // A valid sequence also stays in the pending run and is copied with it later.
        i += len;
        continue;
      }
      flush(i);
      appendReplacement(out);
      // Skips a single byte, so after a bad byte decoding starts afresh at the next one.
      plain = ++i;
      continue;
    }
    switch (c) {
      case '&':
        rep = "&amp;";
        break;
      case '<':
        rep = "&lt;";
        break;
      // Escaped in content as well, where the sequence "]]>" may not appear literally.
      case '>':
        rep = "&gt;";
        break;
      case '"':
        // Quotes end an attribute value but are ordinary characters in content.
        rep = attribute ? "&quot;" : nullptr;
        break;
      case '\'':
        rep = attribute ? "&apos;" : nullptr;
        break;
      case '\t':
        // A parser turns a raw tab or line feed in an attribute value into a space; written as a
        // reference it survives the round trip.
        rep = attribute ? "&#9;" : nullptr;
        break;
      case '\n':
        rep = attribute ? "&#10;" : nullptr;
        break;
      case '\r':
        rep = "&#13;";
        break;  // a raw CR would be read back as LF
      default:
        if (c < 0x20) rep = "";  // not allowed in XML 1.0, not even as a reference
        break;
    }
    if (rep) {
      flush(i);
      out += rep;
      plain = i + 1;
    }
    ++i;
  }
  // Copies what follows the last replacement, or the whole text when nothing was replaced.
  flush(s.size());
}

// Looks at direct children only; text deeper down does not stop this element from being laid out.
bool holdsRealText(const XmlNode* n) {
  for (auto& c : n->children)
    if (c->kind == XmlKind::Text && !isBlank(c->text)) return true;
  return false;
}

void writeIndent(std::string& out, const XmlWriteOptions& o, int depth) {
  out += o.newline;
  // The lower bound of 0 guards against a negative indentWidth, which the cast would turn into a
  // huge count. Depth 2 with width 2 gives four spaces.
  out.append(static_cast<std::size_t>(std::max(0, depth * o.indentWidth)), ' ');
}

// A name the parser takes only from an ISO-8859-1 document (ª µ º) would make the written text
// unreadable: such an element is left out with its content, such an attribute alone, and both
// are described in the options' list.
bool writable(const XmlNode* n, const XmlWriteOptions& o) {
  // Text and document nodes have no name to write and pass.
  if (n->kind != XmlKind::Element || xmlIsName(n->name)) return true;
  if (o.leftOut)
    o.leftOut->push_back("Das Element " + xmlNodePath(n) +
                         " hat keinen gültigen XML-Namen und wurde mit seinem Inhalt nicht geschrieben.");
  return false;
}

bool writable(const XmlAttr& a, const XmlNode* n, const XmlWriteOptions& o) {
  if (xmlIsName(a.name)) return true;
  if (o.leftOut)
    o.leftOut->push_back("Das Attribut \"" + a.name + "\" von " + xmlNodePath(n) +
                         " hat keinen gültigen XML-Namen und wurde nicht geschrieben.");
  return false;
}

// Writes a node and, by recursion, its subtree. The parent asks writable about each child before
// descending. Once indent is false it stays false for the whole subtree, since added whitespace
// inside mixed content would become part of the text.
void writeNode(std::string& out, const XmlNode* n, const XmlWriteOptions& o, int depth, bool indent) {
  if (n->kind == XmlKind::Text) {
    escapeInto(out, n->text, false);
    return;
  }
  if (n->kind == XmlKind::Document) {
    bool first = true;
    for (auto& c : n->children) {
      if (c->kind != XmlKind::Element || !writable(c.get(), o)) continue;
      // The line break goes between elements on the top level and not after the last;
      // xmlSerializeNode adds the final one.
      if (!first) out += o.newline;
      first = false;
      writeNode(out, c.get(), o, 0, indent);
    }
    return;
  }
  out += '<';
  out += n->name;
  for (auto& a : n->attrs) {
    if (!writable(a, n, o)) continue;
    out += ' ';
    out += a.name;
    out += "=\"";
    escapeInto(out, a.value, true);
    out += '"';
  }
  // The short form depends on the children in the tree, not on those written: an element whose
  // children are all left out gets a separate end tag.
  if (n->children.empty()) {
    out += "/>";
    return;
  }
  out += '>';
  bool layout = indent && !holdsRealText(n);
  // Tells whether a child was laid out on a line of its own. Without one the end tag follows the
  // start tag directly, with no line break between them.
  bool any = false;
  for (auto& c : n->children) {
    if (!writable(c.get(), o)) continue;
    if (layout) {
      if (c->kind == XmlKind::Text) continue;  // blank layout text is replaced by ours
      writeIndent(out, o, depth + 1);
      any = true;
      writeNode(out, c.get(), o, depth + 1, indent);
    } else {
      writeNode(out, c.get(), o, depth + 1, false);
    }
  }
  if (layout && any) writeIndent(out, o, depth);
  out += "</";
  out += n->name;
  out += '>';
}

std::size_t estimateSize(const XmlNode* n) {
  // A rough pre-size keeps large documents from growing the buffer many times.
  std::size_t total = 0;
  for (const XmlNode* c = n; c; c = nextInOrder(c, n)) {
    // The name counts twice, for start and end tag. The brackets and the slash need at most five
    // characters, so 8 leaves a little to spare.
    total += 2 * c->name.size() + c->text.size() + 8;
    // Four characters for the space, the equals sign and the two quotes.
    for (auto& a : c->attrs) total += a.name.size() + a.value.size() + 4;
  }
  // An eighth more for escapes and indentation, so 800 becomes 900. The string still grows if that
  // is too little.
  return total + total / 8;
}

}  // namespace

XmlDocument xmlCreate(const std::string& rootName) {
  XmlDocument doc;
  // Nodes are added below the document node, so it has to exist before the root.
  doc.node = makeNode(XmlKind::Document);
  if (!rootName.empty()) xmlAddChild(doc.node.get(), rootName);
  return doc;
}

namespace {

// What expat found wrong, in German: every message a user can get from a reader of XML files.
std::string germanError(XML_Error code) {
  switch (code) {
    case XML_ERROR_NO_MEMORY:
      return "nicht genug Arbeitsspeicher";
    case XML_ERROR_SYNTAX:
      return "Syntaxfehler";
    case XML_ERROR_NO_ELEMENTS:
      return "kein Element gefunden (die Datei ist leer oder endet zu früh)";
    case XML_ERROR_INVALID_TOKEN:
      return "ungültiges Zeichen, die Datei ist kein wohlgeformtes XML";
    case XML_ERROR_UNCLOSED_TOKEN:
      return "nicht abgeschlossene Markierung (ein Tag oder Wert endet zu früh)";
    case XML_ERROR_PARTIAL_CHAR:
      return "unvollständiges Zeichen (die Zeichenkodierung passt nicht zum Inhalt)";
    case XML_ERROR_TAG_MISMATCH:
      return "das schließende Tag passt nicht zum geöffneten Element";
    case XML_ERROR_DUPLICATE_ATTRIBUTE:
      return "ein Attribut ist doppelt angegeben";
    case XML_ERROR_JUNK_AFTER_DOC_ELEMENT:
      return "Inhalt nach dem Ende des Wurzelelements";
    // Both codes mean a reference to an entity that is not known. The usual cause is a bare
    // ampersand, hence the hint.
    case XML_ERROR_PARAM_ENTITY_REF:
    case XML_ERROR_UNDEFINED_ENTITY:
      return "unbekannte Entität (ein \"&\" im Text muss als \"&amp;\" geschrieben werden)";
    case XML_ERROR_RECURSIVE_ENTITY_REF:
      return "rekursive Entität";
    case XML_ERROR_ASYNC_ENTITY:
      return "unvollständige Entität";
    case XML_ERROR_BAD_CHAR_REF:
      return "Verweis auf ein ungültiges Zeichen";
    case XML_ERROR_BINARY_ENTITY_REF:
    case XML_ERROR_ATTRIBUTE_EXTERNAL_ENTITY_REF:
    case XML_ERROR_EXTERNAL_ENTITY_HANDLING:
      return "Verweis auf eine externe Entität";
    case XML_ERROR_MISPLACED_XML_PI:
      return "die XML-Deklaration steht nicht am Anfang der Datei";
    case XML_ERROR_UNKNOWN_ENCODING:
      return "unbekannte Zeichenkodierung";
    case XML_ERROR_INCORRECT_ENCODING:
      return "die angegebene Zeichenkodierung passt nicht zum Inhalt";
    case XML_ERROR_UNCLOSED_CDATA_SECTION:
      return "nicht abgeschlossener CDATA-Abschnitt";
    case XML_ERROR_XML_DECL:
    case XML_ERROR_TEXT_DECL:
      return "fehlerhafte XML-Deklaration";
    case XML_ERROR_PUBLICID:
      return "ungültige Kennung in der Dokumenttyp-Deklaration";
    case XML_ERROR_UNBOUND_PREFIX:
    case XML_ERROR_UNDECLARING_PREFIX:
    case XML_ERROR_RESERVED_PREFIX_XML:
    case XML_ERROR_RESERVED_PREFIX_XMLNS:
    case XML_ERROR_RESERVED_NAMESPACE_URI:
      return "fehlerhafter Namensraum-Präfix";
    // Also the code after XML_StopParser; runParse prefers the refusal text when there is one.
    case XML_ERROR_ABORTED:
      return "Lesen abgebrochen";
    // Codes not listed here still reach the user with their number.
    default:
      return "ungültiges XML (Fehler " + std::to_string(static_cast<int>(code)) + ")";
  }
}

// Runs expat over data with the handlers already set on st.parser; the error as xmlParse gives it.
bool runParse(std::string_view data, ParseBase& st, std::string* error, XmlError* where) {
  // The conversion to ParseBase matters: the handlers cast the void pointer back to this type
  // first.
  XML_SetUserData(st.parser, static_cast<ParseBase*>(&st));
  XML_SetEntityDeclHandler(st.parser, onEntityDecl);
  XML_SetParamEntityParsing(st.parser, XML_PARAM_ENTITY_PARSING_NEVER);
  bool ok = true;
  // Expat copies what it is given into a buffer of its own: small pieces keep that copy small.
  constexpr std::size_t kChunk = 256u * 1024;
  std::size_t pos = 0;
  // Runs at least once, so that empty input also reaches expat as a final piece and is reported as
  // having no element.
  do {
    std::size_t len = std::min(kChunk, data.size() - pos);
    // Expat must be told which piece is the last, or it would not notice a document that ends too
    // early. 600 KiB go in as 256, 256 and 88, with the flag set on the third.
    bool last = pos + len == data.size();
    if (XML_Parse(st.parser, data.data() + pos, static_cast<int>(len), last ? 1 : 0) != XML_STATUS_OK) {
      ok = false;
      break;
    }
    pos += len;
  } while (pos < data.size());
  if (ok) return true;
  XmlError err;
  err.line = static_cast<int>(XML_GetCurrentLineNumber(st.parser));
  // Expat counts lines from 1 but columns from 0.
  err.column = static_cast<int>(XML_GetCurrentColumnNumber(st.parser)) + 1;
  // After a refusal expat knows only that it was aborted, so our own reason comes first.
  err.text = !st.refusal.empty() ? st.refusal : germanError(XML_GetErrorCode(st.parser));
  if (error)
    *error = "XML-Fehler in Zeile " + std::to_string(err.line) + ", Spalte " + std::to_string(err.column) +
             ": " + err.text;
  if (where) *where = err;
  return false;
}

}  // namespace

bool xmlParse(std::string_view data, XmlDocument& out, std::string* error, XmlError* where, bool keepBlank) {
  // The old document is freed here, before parsing starts, so data must not point into texts held
  // by out.
  out = xmlCreate();
  // With no encoding given, expat takes it from the byte-order mark or the declaration.
  ParserHandle handle(XML_ParserCreate(nullptr));
  if (!handle.p) {
    if (error) *error = "XML-Fehler: Der Parser konnte nicht angelegt werden.";
    return false;
  }
  ParseState st;
  st.parser = handle.p;
  // The handlers append straight into out, beginning below its document node.
  st.current = out.node.get();
  st.keepBlank = keepBlank;
  XML_SetElementHandler(handle.p, onStart, onEnd);
  XML_SetCharacterDataHandler(handle.p, onText);
  if (runParse(data, st, error, where)) return true;
  // Throws away the half-built tree, so a failed parse leaves just an empty document node.
  out = xmlCreate();
  return false;
}

// Elements are reported while the parse is still running, so a handler may have heard of many of
// them before an error turns up; on false the caller has to discard what it built.
bool xmlParseEvents(std::string_view data, XmlHandler& handler, std::string* error, XmlError* where) {
  ParserHandle handle(XML_ParserCreate(nullptr));
  if (!handle.p) {
    if (error) *error = "XML-Fehler: Der Parser konnte nicht angelegt werden.";
    return false;
  }
  EventState st;
  st.parser = handle.p;
  st.handler = &handler;
  XML_SetElementHandler(handle.p, onEventStart, onEventEnd);
  return runParse(data, st, error, where);
}

bool xmlParseFile(const std::string& path, XmlDocument& out, std::string* error, XmlError* where,
                  bool keepBlank) {
  std::string data;
  if (!fsReadFile(path, data, error)) {
    // Keeps the promise of xmlParse that out is empty after a failure. An error in reading has no
    // position, so where is left as it was.
    out = xmlCreate();
    return false;
  }
  return xmlParse(data, out, error, where, keepBlank);
}

// ASCII names are decided by a table-free check; others are tried out on a parser.
bool xmlIsName(std::string_view name) {
  if (name.empty()) return false;
  bool ascii = true;
  for (std::size_t i = 0; i < name.size(); ++i) {
    auto c = static_cast<unsigned char>(name[i]);
    if (c >= 0x80) {
      // The loop goes on after a non-ASCII byte, so the ASCII part is still checked. This keeps
      // spaces, quotes and angle brackets out of the probe below, where they would count as markup
      // and not as part of the name.
      ascii = false;
      continue;
    }
    bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':';
    // Digits, dots and hyphens are allowed, but not in first place: "a-1" is a name, "1a" is not.
    if (!letter && (i == 0 || !((c >= '0' && c <= '9') || c == '.' || c == '-'))) return false;
  }
  if (ascii) return true;
  // Letters beyond ASCII: the parser's own tables decide.
  std::string probe;
  probe.reserve(name.size() + 3);
  // The name is tested as an empty element, such as "<Größe/>"; the document parses exactly when
  // the name is accepted.
  probe.append("<").append(name).append("/>");
  ParserHandle handle(XML_ParserCreate("UTF-8"));
  return handle.p && XML_Parse(handle.p, probe.data(), static_cast<int>(probe.size()), 1) == XML_STATUS_OK;
}

XmlNode* xmlRoot(const XmlDocument& doc) {
  return doc.node ? xmlFirstChild(doc.node.get()) : nullptr;
}

XmlNode* xmlDocumentNode(XmlNode* node) {
  while (node && node->parent) node = node->parent;
  // The top of a tree that does not hang below a document node is not a document, so such a tree
  // gives nullptr.
  return node && node->kind == XmlKind::Document ? node : nullptr;
}

XmlNode* xmlParent(const XmlNode* node) {
  return node ? node->parent : nullptr;
}

XmlNode* xmlFirstChild(const XmlNode* node, std::string_view name) {
  if (!node) return nullptr;
  for (auto& c : node->children)
    if (isElement(c.get(), name)) return c.get();
  return nullptr;
}

XmlNode* xmlLastChild(const XmlNode* node, std::string_view name) {
  if (!node) return nullptr;
  for (auto it = node->children.rbegin(); it != node->children.rend(); ++it)
    if (isElement(it->get(), name)) return it->get();
  return nullptr;
}

// Starts right behind the node's own index and steps over text nodes and elements of other names.
XmlNode* xmlNextSibling(const XmlNode* node, std::string_view name) {
  if (!node || !node->parent) return nullptr;
  auto& sib = node->parent->children;
  for (std::size_t i = node->index + 1; i < sib.size(); ++i)
    if (isElement(sib[i].get(), name)) return sib[i].get();
  return nullptr;
}

XmlNode* xmlPrevSibling(const XmlNode* node, std::string_view name) {
  if (!node || !node->parent) return nullptr;
  auto& sib = node->parent->children;
  // The index is unsigned, so it is tested before it is lowered: the first child looked at is
  // index - 1, and the loop ends after child 0.
  for (std::size_t i = node->index; i-- > 0;)
    if (isElement(sib[i].get(), name)) return sib[i].get();
  return nullptr;
}

std::size_t xmlChildCount(const XmlNode* node, std::string_view name) {
  if (!node) return 0;
  std::size_t n = 0;
  for (auto& c : node->children)
    if (isElement(c.get(), name)) ++n;
  return n;
}

// The result is a separate list, so the caller may add or remove children while going through it;
// pointers to removed nodes then dangle.
std::vector<XmlNode*> xmlChildren(const XmlNode* node, std::string_view name) {
  std::vector<XmlNode*> out;
  if (!node) return out;
  for (auto& c : node->children)
    if (isElement(c.get(), name)) out.push_back(c.get());
  return out;
}

const std::string& xmlName(const XmlNode* node) {
  // Gives the null case a string that outlives the call, as the function returns a reference.
  static const std::string empty;
  return node ? node->name : empty;
}

bool xmlHasAttr(const XmlNode* node, std::string_view name) {
  if (!node) return false;
  for (auto& a : node->attrs)
    if (a.name == name) return true;
  return false;
}

// An attribute that is present with an empty value gives "" and not the fallback.
std::string xmlAttr(const XmlNode* node, std::string_view name, std::string_view fallback) {
  if (node)
    for (auto& a : node->attrs)
      if (a.name == name) return a.value;
  return std::string(fallback);
}

void xmlSetAttr(XmlNode* node, std::string_view name, std::string_view value) {
  // The name is not checked against xmlIsName here; that happens when the tree is written.
  if (!node || node->kind != XmlKind::Element || name.empty()) return;
  for (auto& a : node->attrs) {
    if (a.name == name) {
      a.value = value;
      return;
    }
  }
  node->attrs.push_back({std::string(name), std::string(value)});
}

bool xmlRemoveAttr(XmlNode* node, std::string_view name) {
  if (!node) return false;
  auto it =
      std::find_if(node->attrs.begin(), node->attrs.end(), [&](const XmlAttr& a) { return a.name == name; });
  if (it == node->attrs.end()) return false;
  node->attrs.erase(it);
  return true;
}

// Texts inside child elements are not included: "<a>x<b>y</b>z</a>" gives "xz".
std::string xmlText(const XmlNode* node) {
  std::string out;
  if (!node) return out;
  if (node->kind == XmlKind::Text) return node->text;
  for (auto& c : node->children)
    if (c->kind == XmlKind::Text) out += c->text;
  return out;
}

std::string xmlChildText(const XmlNode* parent, std::string_view name) {
  const XmlNode* n = xmlFirstChild(parent, name);
  return n ? xmlText(n) : std::string();
}

std::int64_t xmlChildInt(const XmlNode* parent, std::string_view name) {
  const std::string text = xmlChildText(parent, name);
  const char* b = text.data();
  const char* e = b + text.size();
  while (b < e && (*b == ' ' || *b == '\t')) ++b;
  // from_chars accepts neither leading blanks nor a plus sign, so both are skipped by hand.
  if (b < e && *b == '+') ++b;
  std::int64_t v = 0;
  // The result code is not needed: v stays 0 when there are no digits or the number does not fit.
  // Reading stops at the first other character, so "42x" gives 42.
  std::from_chars(b, e, v);
  return v;
}

XmlNode* xmlAddLeaf(XmlNode* parent, std::string_view name, std::string_view text) {
  XmlNode* n = xmlAddChild(parent, name);
  if (n) xmlSetText(n, text);
  return n;
}

// Child elements stay, and the new text goes in front of them: "z" set on "<a>x<b/>y</a>" gives
// "<a>z<b/></a>". The old text nodes are freed before text is read, so it must not point into
// them.
void xmlSetText(XmlNode* node, std::string_view text) {
  if (!node || node->kind != XmlKind::Element) return;
  std::erase_if(node->children, [](const std::unique_ptr<XmlNode>& c) { return c->kind == XmlKind::Text; });
  // Needed for an empty text, where no insertAt follows to renumber the remaining elements.
  reindexFrom(node, 0);
  if (!text.empty()) {
    auto t = makeNode(XmlKind::Text);
    t->text = text;
    insertAt(node, 0, std::move(t));
  }
}

XmlNode* xmlAddChild(XmlNode* parent, std::string_view name) {
  // For a null parent the position does not matter, as xmlInsertChild refuses it.
  return xmlInsertChild(parent, parent ? parent->children.size() : 0, name);
}

XmlNode* xmlInsertChild(XmlNode* parent, std::size_t index, std::string_view name) {
  if (!parent || parent->kind == XmlKind::Text || name.empty()) return nullptr;
  auto n = makeNode(XmlKind::Element);
  n->name = name;
  return insertAt(parent, index, std::move(n));
}

XmlNode* xmlInsertBefore(XmlNode* sibling, std::string_view name) {
  if (!sibling || !sibling->parent) return nullptr;
  return xmlInsertChild(sibling->parent, sibling->index, name);
}

XmlNode* xmlAddText(XmlNode* parent, std::string_view text) {
  if (!parent || parent->kind != XmlKind::Element) return nullptr;
  // Extends a text that is already last, as onText does. The node returned may therefore hold more
  // than the text passed in.
  if (!parent->children.empty() && parent->children.back()->kind == XmlKind::Text) {
    parent->children.back()->text += text;
    return parent->children.back().get();
  }
  auto t = makeNode(XmlKind::Text);
  t->text = text;
  return insertAt(parent, parent->children.size(), std::move(t));
}

// The document node cannot be copied as a child; to copy a whole document, pass its root.
XmlNode* xmlAppendCopy(XmlNode* parent, const XmlNode* node) {
  if (!parent || parent->kind == XmlKind::Text || !node || node->kind == XmlKind::Document) return nullptr;
  // Copies kind, name, text and attributes but not children or links; insertAt sets parent and
  // index.
  auto copyOne = [](const XmlNode* src) {
    auto n = makeNode(src->kind);
    n->name = src->name;
    n->text = src->text;
    n->attrs = src->attrs;
    return n;
  };
  XmlNode* top = insertAt(parent, parent->children.size(), copyOne(node));
  // Walk the source in document order, mirroring each node under its copied parent.
  std::vector<std::pair<const XmlNode*, XmlNode*>> stack{{node, top}};
  while (!stack.empty()) {
    auto [src, dst] = stack.back();
    stack.pop_back();
    dst->children.reserve(src->children.size());
    // All children of a node are appended in one pass, so siblings keep their order whichever pair
    // is taken from the stack next.
    for (auto& c : src->children) {
      XmlNode* made = insertAt(dst, dst->children.size(), copyOne(c.get()));
      if (!c->children.empty()) stack.push_back({c.get(), made});
    }
  }
  return top;
}

bool xmlRemove(XmlNode* node) {
  if (!node || !node->parent) return false;
  XmlNode* parent = node->parent;
  // Parent and index are read first, because the erase below frees the node.
  std::size_t at = node->index;
  parent->children.erase(parent->children.begin() + static_cast<std::ptrdiff_t>(at));
  reindexFrom(parent, at);
  return true;
}

void xmlClear(XmlNode* node) {
  // Attributes stay. On the document node this removes the root element.
  if (node) node->children.clear();
}

XmlNode* xmlFindByAttr(const XmlNode* start, std::string_view attrName, std::string_view value,
                       bool ignoreCase, std::string_view elementName) {
  for (const XmlNode* n = start; n; n = nextInOrder(n, start)) {
    if (n->kind != XmlKind::Element) continue;
    if (!elementName.empty() && !nameMatches(n->name, elementName, ignoreCase)) continue;
    for (auto& a : n->attrs) {
      if (nameMatches(a.name, attrName, ignoreCase)) {
        if (nameMatches(a.value, value, ignoreCase)) return const_cast<XmlNode*>(n);
        // The first attribute with a matching name decides. With ignoreCase, a second one that
        // differs only in case is not looked at.
        break;
      }
    }
  }
  return nullptr;
}

// Unlike in the navigation functions, an empty name is not a wildcard here.
XmlNode* xmlFindByName(const XmlNode* start, std::string_view name, bool ignoreCase) {
  for (const XmlNode* n = start; n; n = nextInOrder(n, start))
    if (n->kind == XmlKind::Element && nameMatches(n->name, name, ignoreCase)) return const_cast<XmlNode*>(n);
  return nullptr;
}

XmlNode* xmlLookup(const XmlNode* start, std::string_view path) {
  if (!start) return nullptr;
  const XmlNode* cur = start;
  if (!path.empty() && path.front() == '/') {
    // An absolute path works from any node of the tree, but needs a document node at its top. "/"
    // alone gives that node.
    cur = xmlDocumentNode(const_cast<XmlNode*>(start));
    if (!cur) return nullptr;
    path.remove_prefix(1);
  }
  while (!path.empty() && cur) {
    std::size_t slash = path.find('/');
    std::string_view step = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    // Empty steps are skipped, so "A//B" means "A/B" and "A/" means "A".
    if (step.empty()) continue;
    std::size_t want = 1;
    std::size_t open = step.find('[');
    if (open != std::string_view::npos) {
      std::size_t n = 0;
      // Reads digits up to the first other character. The cap at SIZE_MAX / 20 keeps the next
      // multiplication by ten from overflowing; an index that large simply finds nothing.
      for (std::size_t i = open + 1; i < step.size() && step[i] >= '0' && step[i] <= '9'; ++i)
        n = std::min<std::size_t>(n * 10 + static_cast<std::size_t>(step[i] - '0'), SIZE_MAX / 20);
      want = n == 0 ? 1 : n;
      // A step such as "[2]" leaves an empty name, which isElement takes as any element: the
      // second child element.
      step = step.substr(0, open);
    }
    const XmlNode* found = nullptr;
    for (auto& c : cur->children) {
      // want goes down only on a match, because the name is tested first. For "ITEM[2]" the first
      // ITEM lowers it to 1 and the second to 0, which is the one found.
      if (isElement(c.get(), step) && --want == 0) {
        found = c.get();
        break;
      }
    }
    // A step without a match leaves null, which ends the loop and becomes the result.
    cur = found;
  }
  return const_cast<XmlNode*>(cur);
}

std::string xmlNodePath(const XmlNode* node) {
  if (!node) return {};
  std::vector<std::string> parts;
  // Collects steps from the node upwards and ends at the document node; a text node has no step
  // and gives "/".
  for (const XmlNode* n = node; n && n->kind == XmlKind::Element; n = n->parent) {
    std::string part = n->name;
    if (n->parent) {
      // Counts the earlier siblings of the same name, in the way xmlLookup counts, so the path
      // leads back to the same element.
      std::size_t pos = 1;
      for (std::size_t i = 0; i < n->index; ++i)
        if (isElement(n->parent->children[i].get(), n->name)) ++pos;
      if (pos > 1) part += "[" + std::to_string(pos) + "]";
    }
    parts.push_back(std::move(part));
  }
  if (parts.empty()) return "/";
  std::string out;
  for (auto it = parts.rbegin(); it != parts.rend(); ++it) {
    out += '/';
    out += *it;
  }
  return out;
}

std::string xmlSerializeNode(const XmlNode* node, const XmlWriteOptions& options) {
  std::string out;
  if (!node) return out;
  out.reserve(estimateSize(node));
  if (options.declaration) {
    out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
    out += options.newline;
  }
  writeNode(out, node, options, 0, options.indent);
  if (options.indent) out += options.newline;
  return out;
}

std::string xmlSerialize(const XmlDocument& doc, const XmlWriteOptions& options) {
  return xmlSerializeNode(doc.node.get(), options);
}

bool xmlSave(const XmlDocument& doc, const std::string& path, const XmlWriteOptions& options,
             std::string* error) {
  // Checked here because serialising a null node gives an empty string, which would then replace
  // the target file.
  if (!doc.node) {
    if (error) *error = "Die Datei \"" + path + "\" konnte nicht geschrieben werden: kein Dokument.";
    return false;
  }
  // The whole text is built in memory before the file is written.
  return fsWriteFileAtomic(path, xmlSerialize(doc, options), error);
}

std::string xmlEscape(std::string_view text, bool attribute) {
  std::string out;
  out.reserve(text.size() + 8);
  escapeInto(out, text, attribute);
  return out;
}

}  // namespace rt
