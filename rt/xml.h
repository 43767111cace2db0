// XML documents: a small element tree on expat that parses, builds, searches and serialises.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace rt {

enum class XmlKind : unsigned char { Document, Element, Text };

struct XmlAttr {
  std::string name;
  std::string value;
};

// One node of a tree. Elements keep their attributes in document order and their children
// (elements and text) in a vector; every node knows its parent and its place in the parent,
// so sibling steps are O(1).
struct XmlNode {
  XmlKind kind = XmlKind::Element;
  std::string name;  // element name; empty for the document node and text
  std::string text;  // content of a text node
  std::vector<XmlAttr> attrs;
  std::vector<std::unique_ptr<XmlNode>> children;
  XmlNode* parent = nullptr;
  std::size_t index = 0;  // position in parent->children
};

// A document owns its nodes. Node pointers stay valid while the document lives, also when
// the document object is moved.
struct XmlDocument {
  std::unique_ptr<XmlNode> node;  // the document node, above the root element
};

// Where a parse failed: line from 1, column from 1, expat's own message.
struct XmlError {
  int line = 0;
  int column = 0;
  std::string text;
};

// A new document with only the document node, or with a root element of that name.
XmlDocument xmlCreate(const std::string& rootName = "");

// Parses bytes whose encoding comes from the byte-order mark or the declaration (UTF-8 when
// neither says otherwise); names and texts of the tree are UTF-8. Whitespace-only text between
// elements is dropped unless keepBlank is set. Entity declarations are refused.
// On failure returns false, leaves out empty and gives a German message such as
// "XML-Fehler in Zeile 3, Spalte 7: das schließende Tag passt nicht zum geöffneten Element".
bool xmlParse(std::string_view data, XmlDocument& out, std::string* error = nullptr,
              XmlError* where = nullptr, bool keepBlank = false);
bool xmlParseFile(const std::string& path, XmlDocument& out, std::string* error = nullptr,
                  XmlError* where = nullptr, bool keepBlank = false);

// Parsing without a tree, for readers that build a structure of their own: the handler hears of
// each element's start (name and attributes as name, value, ..., nullptr, all UTF-8) and end;
// text is not reported. Encoding, entity refusal, depth limit and errors as xmlParse. A handler
// that returns false from startElement stops the parse; its refusal becomes the error's text.
class XmlHandler {
 public:
  virtual ~XmlHandler() = default;
  virtual bool startElement(std::string_view name, const char* const* attributes) = 0;
  virtual void endElement() = 0;
  std::string refusal;
};
bool xmlParseEvents(std::string_view data, XmlHandler& handler, std::string* error = nullptr,
                    XmlError* where = nullptr);

// Navigation. An empty name means any element; text nodes are never returned.
XmlNode* xmlRoot(const XmlDocument& doc);
XmlNode* xmlDocumentNode(XmlNode* node);  // the document node of the node's tree
XmlNode* xmlParent(const XmlNode* node);  // nullptr for the document node
XmlNode* xmlFirstChild(const XmlNode* node, std::string_view name = {});
XmlNode* xmlLastChild(const XmlNode* node, std::string_view name = {});
XmlNode* xmlNextSibling(const XmlNode* node, std::string_view name = {});
XmlNode* xmlPrevSibling(const XmlNode* node, std::string_view name = {});
std::size_t xmlChildCount(const XmlNode* node, std::string_view name = {});
// The element children in order.
std::vector<XmlNode*> xmlChildren(const XmlNode* node, std::string_view name = {});
const std::string& xmlName(const XmlNode* node);

// Attributes, by exact name. xmlAttr gives fallback when the attribute is missing.
bool xmlHasAttr(const XmlNode* node, std::string_view name);
std::string xmlAttr(const XmlNode* node, std::string_view name, std::string_view fallback = {});
// Replaces the value in place, or appends the attribute at the end of the element's list.
void xmlSetAttr(XmlNode* node, std::string_view name, std::string_view value);
bool xmlRemoveAttr(XmlNode* node, std::string_view name);

// Text of an element: its direct text children joined. xmlSetText replaces them by one text.
std::string xmlText(const XmlNode* node);
void xmlSetText(XmlNode* node, std::string_view text);

// Records stored as one child element per field (<zName>...</zName>): the text of the first child
// of that name ("" when absent), read as a whole number (0 when absent or not a number), and a
// new child holding a text.
std::string xmlChildText(const XmlNode* parent, std::string_view name);
std::int64_t xmlChildInt(const XmlNode* parent, std::string_view name);
XmlNode* xmlAddLeaf(XmlNode* parent, std::string_view name, std::string_view text);

// Building. Each returns the new element (nullptr when parent is null or a text node).
XmlNode* xmlAddChild(XmlNode* parent, std::string_view name);
// Inserts at position index among all children of parent (clamped to the end).
XmlNode* xmlInsertChild(XmlNode* parent, std::size_t index, std::string_view name);
XmlNode* xmlInsertBefore(XmlNode* sibling, std::string_view name);
XmlNode* xmlAddText(XmlNode* parent, std::string_view text);
// Deep copy of node (from any tree) appended as the last child of parent.
XmlNode* xmlAppendCopy(XmlNode* parent, const XmlNode* node);
// Removes and frees the node with its subtree; the document node cannot be removed.
bool xmlRemove(XmlNode* node);
// Removes and frees all children.
void xmlClear(XmlNode* node);

// Searches start and its subtree in document order for the first element whose attribute
// attrName has the value. With ignoreCase, attribute name and value are compared without
// regard to case (umlauts included); a non-empty elementName restricts the elements, compared
// under the same rule.
XmlNode* xmlFindByAttr(const XmlNode* start, std::string_view attrName, std::string_view value,
                       bool ignoreCase = false, std::string_view elementName = {});
// First element of that name in start's subtree (start included), document order.
XmlNode* xmlFindByName(const XmlNode* start, std::string_view name, bool ignoreCase = false);

// Path look-up: steps of element names separated by "/", each optionally with an index
// "[n]" counting from 1 (missing or 0 means 1). A path beginning with "/" starts at the
// document node. An empty path gives start itself; a failed step gives nullptr.
XmlNode* xmlLookup(const XmlNode* start, std::string_view path);
// "/ROOT/LIST/ITEM[2]": the index stands only where it is above 1. The document node is "/".
std::string xmlNodePath(const XmlNode* node);

struct XmlWriteOptions {
  bool indent = false;  // line breaks and indentation between elements
  int indentWidth = 2;
  std::string newline = "\r\n";
  bool declaration = true;  // <?xml version="1.0" encoding="UTF-8"?>
  // Names no UTF-8 parser reads back (see xmlIsName) are left out; when set, each is described here.
  std::vector<std::string>* leftOut = nullptr;
};

// Serialises as UTF-8. Compact writes the tree as it stands; indented leaves out blank text
// between elements and lays elements out one per line (an element that holds text keeps its
// content on its line as it is). Control characters not allowed in XML are dropped and
// invalid UTF-8 bytes become U+FFFD, and an element or attribute whose name is no UTF-8 name is
// left out (an element with its content), so the output always parses again.
std::string xmlSerialize(const XmlDocument& doc, const XmlWriteOptions& options = {});
std::string xmlSerializeNode(const XmlNode* node, const XmlWriteOptions& options = {});
// Writes through a temporary file renamed over the target.
bool xmlSave(const XmlDocument& doc, const std::string& path, const XmlWriteOptions& options = {},
             std::string* error = nullptr);

// True when the text is a name (of an element or attribute) that xmlParse accepts in UTF-8.
// Expat takes a few more letters in ISO-8859-1 input (ª µ º), which written as UTF-8 no
// parser reads back; writers check their names with this.
bool xmlIsName(std::string_view name);

// Escapes text for an attribute value (also quotes, tabs and line breaks) or element content.
std::string xmlEscape(std::string_view text, bool attribute);

}  // namespace rt
