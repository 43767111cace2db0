/*
 * Drives the rt XML functions from text to tree and back: parsing, navigating, searching, editing,
 * serialising and saving, and also the event parse that builds no tree. Nodes are plain pointers
 * into the document that owns them, so each test keeps its document alive while it uses them. Many
 * tests compare the serialised text, which checks order, links and escaping at once. Failures are
 * checked through the German message and, in several places, through the line and column that come
 * with it. Fixture files are read from the test data folder, while written files go to the data
 * directory.
 */
#include <gtest/gtest.h>

#include <string>

#include "rt/fs.h"
#include "rt/sys.h"
#include "rt/xml.h"

namespace {

const std::string kData = std::string(QUV_TEST_DATA) + "/rt/";

// Uses EXPECT because a gtest ASSERT can only stand in a function returning void. After a failed
// parse the caller therefore still gets a document, but one without a root.
rt::XmlDocument parseOk(const std::string& text, bool keepBlank = false) {
  rt::XmlDocument doc;
  std::string err;
  EXPECT_TRUE(rt::xmlParse(text, doc, &err, nullptr, keepBlank)) << err;
  return doc;
}

// Attributes stay in the order of the text and are not sorted, and single quotes count like double
// ones.
TEST(Xml, ParseKeepsAttributeOrderEmptyAttributesAndUmlauts) {
  auto doc = parseOk(
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<quvfile type=\"settings\" zeta=\"\" alpha=\"Grüße\" mid='x'>\n"
      "  <string><element key=\"Ort\">Köln</element><element key=\"leer\"></element></string>\n"
      "  <integer/>\n"
      "</quvfile>");
  rt::XmlNode* root = rt::xmlRoot(doc);
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(rt::xmlName(root), "quvfile");
  ASSERT_EQ(root->attrs.size(), 4u);
  EXPECT_EQ(root->attrs[0].name, "type");
  EXPECT_EQ(root->attrs[1].name, "zeta");
  EXPECT_EQ(root->attrs[2].name, "alpha");
  EXPECT_EQ(root->attrs[3].name, "mid");
  EXPECT_TRUE(rt::xmlHasAttr(root, "zeta"));
  // The fallback is for an absent attribute only. One that is present but empty returns its empty
  // value, so callers can tell the two apart.
  EXPECT_EQ(rt::xmlAttr(root, "zeta", "fehlt"), "");
  EXPECT_EQ(rt::xmlAttr(root, "nope", "fehlt"), "fehlt");
  EXPECT_EQ(rt::xmlAttr(root, "alpha"), "Grüße");
  EXPECT_EQ(rt::xmlAttr(root, "Type"), "");  // names are exact

  rt::XmlNode* str = rt::xmlFirstChild(root);
  ASSERT_NE(str, nullptr);
  EXPECT_EQ(rt::xmlChildCount(root), 2u);  // layout blanks between elements are gone
  EXPECT_EQ(rt::xmlName(rt::xmlNextSibling(str)), "integer");
  EXPECT_EQ(rt::xmlNextSibling(rt::xmlNextSibling(str)), nullptr);
  EXPECT_EQ(rt::xmlPrevSibling(rt::xmlNextSibling(str)), str);
  // Given a name, the child lookup passes over the siblings that do not match, here the string
  // element.
  EXPECT_EQ(rt::xmlFirstChild(root, "integer"), rt::xmlLastChild(root));
  rt::XmlNode* el = rt::xmlFirstChild(str, "element");
  EXPECT_EQ(rt::xmlText(el), "Köln");
  EXPECT_EQ(rt::xmlParent(el), str);
  EXPECT_EQ(rt::xmlText(rt::xmlNextSibling(el, "element")), "");
  EXPECT_EQ(rt::xmlNextSibling(el, "other"), nullptr);
}

// Text made only of blanks is dropped where it merely separates elements. It stays when it is the
// whole content of an element, as in v, or when its parent also holds real text, as in m.
TEST(Xml, BlankTextBetweenElementsGoesButTextOfLeafStays) {
  auto doc = parseOk("<r>\n  <v> </v>\n  <m>a <b>x</b> <i>y</i></m>\n</r>");
  rt::XmlNode* r = rt::xmlRoot(doc);
  EXPECT_EQ(r->children.size(), 2u);
  EXPECT_EQ(rt::xmlText(rt::xmlFirstChild(r, "v")), " ");
  // Mixed content keeps the blank between <b> and <i>.
  EXPECT_EQ(rt::xmlSerializeNode(rt::xmlFirstChild(r, "m"), {.declaration = false}),
            "<m>a <b>x</b> <i>y</i></m>");

  auto kept = parseOk("<r>\n  <v/>\n</r>", true);
  // The three children are the blank text before v, v itself and the blank text after it.
  EXPECT_EQ(rt::xmlRoot(kept)->children.size(), 3u);
}

TEST(Xml, BrokenInputGivesLineColumnAndGermanMessage) {
  struct Case {
    std::string text;
    int line;
    int column;
  };
  // Lines and columns count from 1. In the duplicate attribute row the tag begins in column 1, the
  // first x is in column 4 and the second in column 10, which is the one reported.
  const Case cases[] = {
      {"<a>\n  <b></c>\n</a>", 2, 8},   // expat points at the name in "</c>"
      {"<a x=\"1\" x=\"2\"/>", 1, 10},  // duplicate attribute
      {"<a>&bogus;</a>", 1, 4},         // undefined entity
      {"", 1, 1},                       // no element
      {"<a></a><b/>", 1, 8},            // junk after the root
  };
  for (const Case& c : cases) {
    // The document starts out filled, so that the check for a null root below proves that a failed
    // parse discards the previous content too.
    rt::XmlDocument doc = parseOk("<old/>");
    std::string err;
    rt::XmlError where;
    EXPECT_FALSE(rt::xmlParse(c.text, doc, &err, &where)) << c.text;
    EXPECT_EQ(where.line, c.line) << c.text;
    EXPECT_EQ(where.column, c.column) << c.text;
    EXPECT_FALSE(where.text.empty());
    // The message is put together from the same line, column and text that the error structure
    // carries.
    EXPECT_EQ(err, "XML-Fehler in Zeile " + std::to_string(c.line) + ", Spalte " + std::to_string(c.column) +
                       ": " + where.text);
    EXPECT_EQ(rt::xmlRoot(doc), nullptr) << "a failed parse leaves no half tree";
  }

  rt::XmlDocument doc;
  std::string err;
  rt::XmlError where;
  EXPECT_FALSE(rt::xmlParseFile(kData + "broken.xml", doc, &err, &where));
  EXPECT_EQ(where.line, 4);
  EXPECT_EQ(where.column, 25);
  // rfind with start position 0 tests for a prefix; the wording after the colon is left open.
  EXPECT_EQ(err.rfind("XML-Fehler in Zeile 4, Spalte 25: ", 0), 0u) << err;

  EXPECT_FALSE(rt::xmlParseFile(kData + "gibt-es-nicht.xml", doc, &err));
  EXPECT_NE(err.find("gibt-es-nicht.xml"), std::string::npos);
}

// Fully expanded, c would be 8 times b and each b 8 times a, so 64 copies of "haha". The message
// names the declarations, so they are refused as such, however small the result would be.
TEST(Xml, EntityDeclarationsAndDeepNestingAreRefused) {
  const std::string laughs =
      "<?xml version=\"1.0\"?><!DOCTYPE l [<!ENTITY a \"haha\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;\">"
      "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;\">]><l>&c;</l>";
  rt::XmlDocument doc;
  std::string err;
  EXPECT_FALSE(rt::xmlParse(laughs, doc, &err));
  EXPECT_NE(err.find("Entitätsdeklarationen"), std::string::npos) << err;

  // None of these elements is ever closed. The error must speak of the nesting and not of the
  // unfinished input, so the depth limit has to strike before the end of the text is reached.
  std::string deep;
  for (int i = 0; i < 100000; ++i) deep += "<d>";
  EXPECT_FALSE(rt::xmlParse(deep, doc, &err));
  EXPECT_NE(err.find("verschachtelt"), std::string::npos) << err;
}

TEST(Xml, OtherEncodingsBecomeUtf8) {
  rt::XmlDocument doc;
  std::string err;
  ASSERT_TRUE(rt::xmlParseFile(kData + "latin1.xml", doc, &err)) << err;
  rt::XmlNode* el = rt::xmlFirstChild(rt::xmlRoot(doc));
  EXPECT_EQ(rt::xmlAttr(el, "key"), "Grüße");
  EXPECT_EQ(rt::xmlText(el), "Müller & Söhne");

  // UTF-16 little endian with byte-order mark.
  std::string u16 = "\xFF\xFE";
  // Each ASCII character becomes itself plus a zero byte, which is its little-endian UTF-16 form.
  // The ä is added by hand as E4 00, because in this source it would be two UTF-8 bytes.
  for (char c : std::string("<a v=\"")) u16 += std::string{c, '\0'};
  u16 += "\xE4";  // ä
  u16 += '\0';
  for (char c : std::string("\"/>")) u16 += std::string{c, '\0'};
  ASSERT_TRUE(rt::xmlParse(u16, doc, &err)) << err;
  EXPECT_EQ(rt::xmlAttr(rt::xmlRoot(doc), "v"), "ä");
}

// Attributes and text need different escapes. A parser turns a raw tab or line break in an
// attribute value into a blank, so both are written as character references there. In text they
// can stay, except the carriage return, which a parser would read as a line feed.
TEST(Xml, SerialiseEscapesAndRoundTrips) {
  auto doc = rt::xmlCreate("liste");
  rt::XmlNode* root = rt::xmlRoot(doc);
  rt::XmlNode* e = rt::xmlAddChild(root, "element");
  const std::string tricky = "a&b<c>d\"e'f\tg\nh\ri Straße";
  rt::xmlSetAttr(e, "wert", tricky);
  rt::xmlSetAttr(e, "leer", "");
  rt::xmlSetText(e, tricky);
  // Neither byte can be written as it is: the control character 01 is not allowed in XML 1.0 and
  // is dropped, while the invalid byte FF becomes U+FFFD.
  rt::xmlSetAttr(rt::xmlAddChild(root, "kaputt"), "v", std::string("x\x01y\xFFz"));

  const std::string compact = rt::xmlSerialize(doc, {.newline = "\n"});
  EXPECT_EQ(compact,
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<liste><element wert=\"a&amp;b&lt;c&gt;d&quot;e&apos;f&#9;g&#10;h&#13;i Straße\" leer=\"\">"
            "a&amp;b&lt;c&gt;d\"e'f\tg\nh&#13;i Straße</element><kaputt v=\"xy\xEF\xBF\xBDz\"/></liste>");

  auto back = parseOk(compact);
  rt::XmlNode* e2 = rt::xmlFirstChild(rt::xmlRoot(back));
  EXPECT_EQ(rt::xmlAttr(e2, "wert"), tricky);
  EXPECT_EQ(rt::xmlText(e2), tricky);
  EXPECT_TRUE(rt::xmlHasAttr(e2, "leer"));
  // Writing the re-read tree must give the same bytes, which also covers the attribute order and
  // the element already cleaned of its bad bytes.
  EXPECT_EQ(rt::xmlSerialize(back, {.newline = "\n"}), compact);
}

// An element that holds text is written on one line with everything inside it, since added line
// breaks and blanks would become part of its content. That is why NOTE is not split although it
// has a child element.
TEST(Xml, IndentedLayoutUsesCrLfAndTwoBlanks) {
  auto doc = parseOk(
      "<LENEX version=\"3.0\"><MEETS><MEET name=\"A\"><POOL/></MEET></MEETS><NOTE>kurz "
      "<b>fett</b></NOTE></LENEX>");
  EXPECT_EQ(rt::xmlSerialize(doc, {.indent = true}),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
            "<LENEX version=\"3.0\">\r\n"
            "  <MEETS>\r\n"
            "    <MEET name=\"A\">\r\n"
            "      <POOL/>\r\n"
            "    </MEET>\r\n"
            "  </MEETS>\r\n"
            "  <NOTE>kurz <b>fett</b></NOTE>\r\n"
            "</LENEX>\r\n");
  // Re-reading the indented form gives the same tree again.
  auto again = parseOk(rt::xmlSerialize(doc, {.indent = true}));
  // The comparison works because the parser drops the blanks that the indentation put between the
  // elements.
  EXPECT_EQ(rt::xmlSerialize(again), rt::xmlSerialize(doc));
}

// Setting an existing attribute keeps its place, whereas one that was removed and set again goes
// to the end: eins, zwei, drei becomes eins, drei, zwei.
TEST(Xml, AttributesReplaceInPlaceAppendAndRemove) {
  auto doc = rt::xmlCreate("a");
  rt::XmlNode* a = rt::xmlRoot(doc);
  rt::xmlSetAttr(a, "eins", "1");
  rt::xmlSetAttr(a, "zwei", "2");
  rt::xmlSetAttr(a, "drei", "3");
  rt::xmlSetAttr(a, "eins", "neu");
  EXPECT_TRUE(rt::xmlRemoveAttr(a, "zwei"));
  EXPECT_FALSE(rt::xmlRemoveAttr(a, "Zwei"));
  rt::xmlSetAttr(a, "zwei", "wieder");
  EXPECT_EQ(rt::xmlSerialize(doc, {.declaration = false}), "<a eins=\"neu\" drei=\"3\" zwei=\"wieder\"/>");
}

// The children go from b, d to a, b, d by the insert before b, then to a, b, c, d by the insert at
// index 2, which counts from 0.
TEST(Xml, InsertRemoveAndCopyKeepSiblingLinks) {
  auto doc = rt::xmlCreate("r");
  rt::XmlNode* r = rt::xmlRoot(doc);
  rt::XmlNode* b = rt::xmlAddChild(r, "b");
  rt::XmlNode* d = rt::xmlAddChild(r, "d");
  rt::xmlInsertBefore(b, "a");
  rt::xmlInsertChild(r, 2, "c");
  rt::xmlAddText(b, "x");
  EXPECT_EQ(rt::xmlSerialize(doc, {.declaration = false}), "<r><a/><b>x</b><c/><d/></r>");
  EXPECT_TRUE(rt::xmlRemove(rt::xmlNextSibling(b)));  // c
  EXPECT_EQ(rt::xmlNextSibling(b), d);
  EXPECT_EQ(rt::xmlPrevSibling(d), b);
  // doc.node is the node above the root element; it cannot be removed.
  EXPECT_FALSE(rt::xmlRemove(doc.node.get()));

  auto other = rt::xmlCreate("copy");
  // The copy takes r itself with its whole subtree, and the returned pointer is the new r inside
  // the other document. At this point c is already gone, so only a, b and d are copied.
  rt::XmlNode* copied = rt::xmlAppendCopy(rt::xmlRoot(other), r);
  rt::xmlSetAttr(b, "geaendert", "1");  // the copy is independent
  EXPECT_EQ(rt::xmlSerialize(other, {.declaration = false}), "<copy><r><a/><b>x</b><d/></r></copy>");
  EXPECT_EQ(rt::xmlNextSibling(rt::xmlFirstChild(copied, "b")), rt::xmlLastChild(copied));

  rt::xmlClear(r);
  EXPECT_EQ(rt::xmlFirstChild(r), nullptr);
}

// Without the flag, attribute name and value must match exactly, which only e does. With it, case
// is ignored in both, so b with ID="Revision" wins as the first in document order.
TEST(Xml, FindByAttributeAndNameInDocumentOrder) {
  auto doc = parseOk(
      "<control><a id=\"x\"><b ID=\"Revision\" n=\"1\"/></a><c id=\"REVISION\" n=\"2\"/>"
      "<d Id=\"Grüße\" n=\"3\"/><e id=\"revision\" n=\"4\"/></control>");
  rt::XmlNode* root = rt::xmlRoot(doc);
  EXPECT_EQ(rt::xmlAttr(rt::xmlFindByAttr(root, "id", "revision"), "n"), "4");
  EXPECT_EQ(rt::xmlAttr(rt::xmlFindByAttr(root, "id", "revision", true), "n"), "1");
  // Ignoring case maps Ü to ü but does not equate SS with ß, so only the spelling with ß finds d.
  EXPECT_EQ(rt::xmlAttr(rt::xmlFindByAttr(root, "id", "GRÜSSE", true), "n"), "");
  EXPECT_EQ(rt::xmlAttr(rt::xmlFindByAttr(root, "id", "GRÜßE", true), "n"), "3");
  // The last argument restricts the search to elements of that name, again ignoring case. That
  // passes over b and reaches c.
  EXPECT_EQ(rt::xmlAttr(rt::xmlFindByAttr(root, "id", "revision", true, "C"), "n"), "2");
  EXPECT_EQ(rt::xmlFindByAttr(root, "id", "fehlt", true), nullptr);
  // The search stays inside the start's subtree.
  EXPECT_EQ(rt::xmlFindByAttr(rt::xmlFirstChild(root, "a"), "n", "2"), nullptr);
  EXPECT_EQ(rt::xmlAttr(rt::xmlFindByName(root, "B", true), "n"), "1");
  EXPECT_EQ(rt::xmlFindByName(root, "B"), nullptr);
}

// A path with a leading slash starts at the document, whichever node it is called on, and its
// first step names the root. Without the slash it starts at the children of the given node, and an
// empty path means that node itself.
TEST(Xml, PathLookupAndNodePath) {
  auto doc = parseOk(
      "<LENEX><MEETS><MEET n=\"1\"/><MEET n=\"2\"><SESSIONS><SESSION/></SESSIONS></MEET></MEETS></LENEX>");
  rt::XmlNode* root = rt::xmlRoot(doc);
  rt::XmlNode* second = rt::xmlLookup(root, "/LENEX/MEETS/MEET[2]");
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(rt::xmlAttr(second, "n"), "2");
  // Indexes count from 1, and 0 or no index means the first match. An index past the last match
  // gives null.
  EXPECT_EQ(rt::xmlLookup(root, "MEETS/MEET[0]"), rt::xmlLookup(root, "MEETS/MEET"));
  EXPECT_EQ(rt::xmlAttr(rt::xmlLookup(root, "MEETS/MEET[1]"), "n"), "1");
  EXPECT_EQ(rt::xmlLookup(root, "MEETS/MEET[3]"), nullptr);
  EXPECT_EQ(rt::xmlLookup(root, "meets"), nullptr);
  EXPECT_EQ(rt::xmlLookup(root, ""), root);
  EXPECT_EQ(rt::xmlLookup(second, "/LENEX"), root);
  rt::XmlNode* session = rt::xmlLookup(second, "SESSIONS/SESSION");
  // The path carries an index where siblings share a name, as with the two MEET elements, so that
  // xmlLookup can find the same node again.
  EXPECT_EQ(rt::xmlNodePath(session), "/LENEX/MEETS/MEET[2]/SESSIONS/SESSION");
  EXPECT_EQ(rt::xmlNodePath(root), "/LENEX");
  EXPECT_EQ(rt::xmlNodePath(doc.node.get()), "/");
}

// The count of one file relies on a data directory that is empty when the test starts.
TEST(Xml, SaveWritesWholeFileAndReportsFailure) {
  const std::string dir = rt::sysDataDir();
  auto doc = rt::xmlCreate("quvfile");
  rt::xmlSetAttr(rt::xmlRoot(doc), "type", "settings");
  std::string err;
  ASSERT_TRUE(rt::xmlSave(doc, dir + "quv-settings.xml", {.indent = true}, &err)) << err;
  ASSERT_TRUE(rt::xmlSave(doc, dir + "quv-settings.xml", {.indent = true}, &err))
      << err;  // over an existing file
  auto files = rt::fsList(dir);
  ASSERT_EQ(files.size(), 1u) << "no temporary file is left behind";
  rt::XmlDocument back;
  ASSERT_TRUE(rt::xmlParseFile(dir + "quv-settings.xml", back, &err)) << err;
  EXPECT_EQ(rt::xmlAttr(rt::xmlRoot(back), "type"), "settings");

  // Saving does not create folders, so a target in an absent one fails and fills the message.
  EXPECT_FALSE(rt::xmlSave(doc, dir + "fehlt/x.xml", {}, &err));
  EXPECT_FALSE(err.empty());
}

TEST(Xml, LargeDocumentSurvivesRoundTrip) {
  auto doc = rt::xmlCreate("LENEX");
  rt::XmlNode* athletes = rt::xmlAddChild(rt::xmlAddChild(rt::xmlRoot(doc), "CLUB"), "ATHLETES");
  // Enough siblings to put weight on the lookups at the end of a long list. Ids count from 0 and
  // path indexes from 1, so the last element has id 39999 and index 40000.
  const int n = 40000;
  for (int i = 0; i < n; ++i) {
    rt::XmlNode* a = rt::xmlAddChild(athletes, "ATHLETE");
    rt::xmlSetAttr(a, "athleteid", std::to_string(i));
    rt::xmlSetAttr(a, "lastname", "Müller");
    rt::xmlSetAttr(a, "license", "");
  }
  const std::string text = rt::xmlSerialize(doc, {.indent = true});
  auto back = parseOk(text);
  rt::XmlNode* list = rt::xmlLookup(rt::xmlRoot(back), "CLUB/ATHLETES");
  EXPECT_EQ(rt::xmlChildCount(list), static_cast<std::size_t>(n));
  EXPECT_EQ(rt::xmlAttr(rt::xmlLastChild(list), "athleteid"), std::to_string(n - 1));
  EXPECT_EQ(rt::xmlAttr(rt::xmlFindByAttr(rt::xmlRoot(back), "athleteid", "39998"), "athleteid"), "39998");
  EXPECT_EQ(rt::xmlNodePath(rt::xmlLastChild(list)),
            "/LENEX/CLUB/ATHLETES/ATHLETE[" + std::to_string(n) + "]");
  EXPECT_EQ(rt::xmlSerialize(back, {.indent = true}), text);
}

}  // namespace

// Reading a number skips the leading blank and accepts a plus sign. Text that does not start as a
// number gives 0, as does an absent child, so callers cannot tell these from a stored 0.
TEST(Xml, RecordFieldsAsChildElements) {
  rt::XmlDocument doc = rt::xmlCreate("PG_TAB");
  rt::XmlNode* root = rt::xmlRoot(doc);
  rt::xmlAddLeaf(root, "zName", "Bezirk Süd");
  rt::xmlAddLeaf(root, "iWert", " +6532");
  rt::xmlAddLeaf(root, "iLeer", "x12");
  std::string error;
  rt::XmlDocument back;
  ASSERT_TRUE(rt::xmlParse(rt::xmlSerialize(doc), back, &error)) << error;
  const rt::XmlNode* r = rt::xmlRoot(back);
  EXPECT_EQ(rt::xmlChildText(r, "zName"), "Bezirk Süd");
  EXPECT_EQ(rt::xmlChildInt(r, "iWert"), 6532);
  EXPECT_EQ(rt::xmlChildInt(r, "iLeer"), 0);
  EXPECT_EQ(rt::xmlChildText(r, "fehlt"), "");
  EXPECT_EQ(rt::xmlChildInt(r, "fehlt"), 0);
}

namespace {

// Writes each event as one line: "<name a=v" for a start, ">" for an end.
struct Recorder : rt::XmlHandler {
  std::string log;
  int stopAt = -1;  // the start to refuse, counted from 0
  int starts = 0;
  bool startElement(std::string_view name, const char* const* attributes) override {
    // The comparison uses the count before the increment, so stopAt 1 refuses the second start,
    // and -1 refuses none.
    if (starts++ == stopAt) {
      refusal = "genug";
      return false;
    }
    log += "<" + std::string(name);
    // The array alternates names and values and ends with a null pointer, hence the step of two.
    for (const char* const* a = attributes; *a; a += 2) log += " " + std::string(a[0]) + "=" + a[1];
    log += "\n";
    return true;
  }
  // The end event carries no name; the log shows which element closes by position alone.
  void endElement() override { log += ">\n"; }
};

}  // namespace

TEST(Xml, EventsWithoutATree) {
  // Larger than one piece handed to expat, so the pieces join without a seam.
  std::string big(600 * 1024, ' ');
  std::string text = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a x=\"1\" y=\"\xE4\">" + big +
                     "text<b/><![CDATA[c]]><!-- k --><c z=\"&amp;\"></c></a>";
  Recorder r;
  std::string err;
  ASSERT_TRUE(rt::xmlParseEvents(text, r, &err)) << err;
  // Text, CDATA and comments leave no trace in the log, as the handler only receives starts and
  // ends. The Latin-1 byte E4 and the reference in z arrive already decoded.
  EXPECT_EQ(r.log, "<a x=1 y=ä\n<b\n>\n<c z=&\n>\n>\n");

  // A handler that refuses stops the parse; its reason comes with line and column.
  Recorder stop;
  stop.stopAt = 1;
  rt::XmlError where;
  EXPECT_FALSE(rt::xmlParseEvents("<a>\n  <b></b><c/></a>", stop, &err, &where));
  EXPECT_EQ(err, "XML-Fehler in Zeile 2, Spalte 6: genug");  // behind the refused start tag
  EXPECT_EQ(where.text, "genug");
  // The refused start is not logged, and neither an end nor the later c element follows it.
  EXPECT_EQ(stop.log, "<a\n");
  Recorder empty;  // an empty-element tag is not ended after its start was refused
  empty.stopAt = 1;
  EXPECT_FALSE(rt::xmlParseEvents("<a><b/><c/></a>", empty, &err));
  EXPECT_EQ(empty.log, "<a\n");

  // The same limits as a tree parse.
  Recorder deep;
  std::string nested;
  for (int i = 0; i < 100000; ++i) nested += "<d>";
  // The recorder would accept every start, so the refusal comes from the parser's own depth limit.
  EXPECT_FALSE(rt::xmlParseEvents(nested, deep, &err));
  EXPECT_NE(err.find("verschachtelt"), std::string::npos) << err;
  Recorder entities;
  EXPECT_FALSE(rt::xmlParseEvents("<!DOCTYPE l [<!ENTITY a \"x\">]><l>&a;</l>", entities, &err));
  EXPECT_NE(err.find("Entitätsdeklarationen"), std::string::npos) << err;
  EXPECT_FALSE(rt::xmlParseEvents("<a></b>", entities, &err));
  EXPECT_NE(err.find("das schließende Tag passt nicht zum geöffneten Element"), std::string::npos) << err;
}

// Expat takes ª µ º as letters of a name in ISO-8859-1 input, but not in UTF-8.
TEST(Xml, NamesAsTheUtf8ParserTakesThem) {
  // Digits, hyphen, dot and the middle dot (C2 B7) may stand inside a name but not at its
  // beginning.
  for (const char* name : {"a", "_x", "Ab-1.2", "a:b", "Müller", "ä", "name\xC2\xB7"})
    EXPECT_TRUE(rt::xmlIsName(name)) << name;
  // Besides wrong characters, the list has broken UTF-8: a stray FF and a C3 that lacks its second
  // byte.
  for (const char* name :
       {"", "1a", "-a", ".a", "a b", "a/b", "a>", "x\xC2\xAA", "\xC2\xB5", "\xC2\xBA", "a\xFF", "\xC3"})
    EXPECT_FALSE(rt::xmlIsName(name)) << name;
  // What is read from ISO-8859-1 may be no name in UTF-8.
  rt::XmlDocument doc;
  std::string err;
  // The byte AA is ª in ISO-8859-1. The parser accepts it there and the tree holds it as UTF-8,
  // which is how a parsed document can contain a name that could not be read back.
  ASSERT_TRUE(rt::xmlParse("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a x\xAA=\"1\"/>", doc, &err))
      << err;
  EXPECT_FALSE(rt::xmlIsName(rt::xmlRoot(doc)->attrs[0].name));
}

// Such a document written again leaves those names out and reads back, compact and indented.
TEST(Xml, LatinOneNamesAreLeftOutWhenWritten) {
  rt::XmlDocument doc;
  std::string err;
  // Three names are affected: an element with a child, an attribute and an empty element. A bad
  // element goes with everything in it, so c disappears along with its parent, while a bad
  // attribute goes alone and d stays with e and its text.
  ASSERT_TRUE(
      rt::xmlParse("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>"
                   "<a><b\xAA><c/></b\xAA><d \xB5=\"1\" e=\"2\">t</d><\xBA/><f/></a>",
                   doc, &err))
      << err;
  for (bool indent : {false, true}) {
    SCOPED_TRACE(indent);
    // Declared inside the loop so that each pass collects its own messages. The options only hold
    // a pointer to it, so it has to live until xmlSerialize returns.
    std::vector<std::string> leftOut;
    rt::XmlWriteOptions options;
    options.indent = indent;
    options.leftOut = &leftOut;
    const std::string written = rt::xmlSerialize(doc, options);
    rt::XmlDocument back;
    ASSERT_TRUE(rt::xmlParse(written, back, &err)) << err << "\n" << written;
    std::vector<std::string> names;
    for (const rt::XmlNode* n : rt::xmlChildren(rt::xmlRoot(back))) names.push_back(n->name);
    EXPECT_EQ(names, (std::vector<std::string>{"d", "f"}));
    const rt::XmlNode* d = rt::xmlFirstChild(rt::xmlRoot(back), "d");
    ASSERT_EQ(d->attrs.size(), 1u);
    EXPECT_EQ(d->attrs[0].name, "e");
    EXPECT_EQ(rt::xmlText(d), "t");
    // One message per omission, in document order. The child c gets none, because the message for
    // its parent already covers the content.
    EXPECT_EQ(
        leftOut,
        (std::vector<std::string>{
            "Das Element /a/b\xC2\xAA hat keinen gültigen XML-Namen und wurde mit seinem Inhalt "
            "nicht geschrieben.",
            "Das Attribut \"\xC2\xB5\" von /a/d hat keinen gültigen XML-Namen und wurde nicht geschrieben.",
            "Das Element /a/\xC2\xBA hat keinen gültigen XML-Namen und wurde mit seinem Inhalt nicht "
            "geschrieben."}));
  }
}

namespace {

// Every fault a template, a definition or an update file can have is said in German: where, and
// what is wrong.
TEST(Xml, FaultsAreSaidInGerman) {
  struct Case {
    std::string text;
    std::string said;
  };
  // The expected text is only a part of the message. An empty input and one that ends with open
  // elements share the same wording.
  const Case cases[] = {
      {"<a>\n  <b></c>\n</a>", "Zeile 2, Spalte 8: das schließende Tag passt nicht zum geöffneten Element"},
      {"<a x=\"1\" x=\"2\"/>", "ein Attribut ist doppelt angegeben"},
      {"<a>Müller & Sohn</a>", "ungültiges Zeichen"},
      {"<a>&bogus;</a>", "unbekannte Entität"},
      {"", "kein Element gefunden"},
      {"<a></a><b/>", "Inhalt nach dem Ende des Wurzelelements"},
      {"<a><b>", "kein Element gefunden"},
      {"<a x=\"1\"", "nicht abgeschlossene Markierung"},
      {"<a>&#0;</a>", "Verweis auf ein ungültiges Zeichen"},
      {"<a><![CDATA[x</a>", "nicht abgeschlossener CDATA-Abschnitt"},
      {" <?xml version=\"1.0\"?><a/>", "die XML-Deklaration steht nicht am Anfang der Datei"},
      {"<?xml version=\"1.0\" encoding=\"KLINGONISCH\"?><a/>", "unbekannte Zeichenkodierung"},
  };
  for (const Case& c : cases) {
    rt::XmlDocument doc;
    std::string err;
    EXPECT_FALSE(rt::xmlParse(c.text, doc, &err)) << c.text;
    EXPECT_EQ(err.rfind("XML-Fehler in Zeile ", 0), 0u) << err;
    EXPECT_NE(err.find(c.said), std::string::npos) << c.text << " -> " << err;
    // Catches English parser wording that slips through. The search is case-sensitive, so the
    // German "Tag" passes although "tag" is forbidden.
    for (const char* english : {"tag", "token", "error", "found", "junk", "undefined", "not "})
      EXPECT_EQ(err.find(english), std::string::npos) << c.text << " -> " << err;
  }
}

}  // namespace
