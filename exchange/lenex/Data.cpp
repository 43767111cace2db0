/*
 * Keeps a LENEX document as a tree of named elements with attributes and offers creation,
 * navigation, search and attribute access on it. LENEX_XML owns the nodes and a pool of names; no
 * function here removes an element, so element pointers stay valid until dataFreeDocument. New
 * elements go through appendChild, which numbers siblings of the same name; dataNodePath prints
 * these numbers and dataLookup reads them. Element names are stored in upper case and attribute
 * names in lower case, while childNamed and dataGetAttribute compare exactly. A null element gives
 * null or empty text, so calls can be nested.
 */
#include "exchange/lenex/Data.h"

#include <deque>
#include <functional>
#include <unordered_map>
#include <unordered_set>

namespace {

// is_transparent lets the set be searched with a string_view, without building a std::string for
// each lookup.
struct NameHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

// Hashes the address of the name, not its letters, which works because intern gives equal names
// one address.
struct ParentNameHash {
  std::size_t operator()(const std::pair<const LENEX_ELEMENT*, const char*>& key) const {
    return std::hash<const void*>{}(key.first) * 31 + std::hash<const void*>{}(key.second);
  }
};

// Children of more distinct names than this under one parent are counted in the tree's map,
// so a file with thousands of different names under one element stays linear.
constexpr std::size_t kInlineNames = 16;

// Changes a to z only, whatever the locale; the bytes of UTF-8 letters pass unchanged.
char upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}
char lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool equalsUpper(std::string_view name, std::string_view upperName) {
  if (name.size() != upperName.size()) return false;
  for (std::size_t i = 0; i < name.size(); ++i)
    if (upper(name[i]) != upper(upperName[i])) return false;
  return true;
}

bool hasLower(std::string_view s) {
  for (char c : s)
    if (c >= 'a' && c <= 'z') return true;
  return false;
}

bool hasUpper(std::string_view s) {
  for (char c : s)
    if (c >= 'A' && c <= 'Z') return true;
  return false;
}

}  // namespace

struct LENEX_XML {
  // A deque, because emplace_back must not move existing nodes: parents, siblings and callers hold
  // pointers to them.
  std::deque<LENEX_ELEMENT> nodes;
  // Each name is stored once. The set leaves its strings in place when it grows, so the views held
  // by elements and attributes stay valid.
  std::unordered_set<std::string, NameHash, std::equal_to<>> names;
  std::unordered_map<std::pair<const LENEX_ELEMENT*, const char*>, std::uint32_t, ParentNameHash> manyNames;
  LENEX_ELEMENT* document = nullptr;

  // Equal names come back with the same data() address, which nextIndex compares instead of the
  // text. A new name is copied, so the argument may be temporary.
  std::string_view intern(std::string_view name) {
    auto it = names.find(name);
    if (it == names.end()) it = names.emplace(name).first;
    return *it;
  }

  // Returns the number of a new child among its siblings of the same name, from 1. A name gets an
  // inline counter while fewer than 16 are taken, otherwise one in manyNames, and keeps it. Call
  // it once per child, since each call counts up.
  std::uint32_t nextIndex(LENEX_ELEMENT* parent, const char* name) {
    for (auto& entry : parent->mChildNames)
      if (entry.first == name) return ++entry.second;
    if (parent->mChildNames.size() < kInlineNames) {
      parent->mChildNames.emplace_back(name, 1);
      return 1;
    }
    // A missing counter starts at 0, so the first child with a 17th name gets 1.
    return ++manyNames[{parent, name}];
  }
};

namespace {

const LENEX_ELEMENT* topOf(const LENEX_ELEMENT* element) {
  while (element->pParent) element = element->pParent;
  return element;
}

LENEX_XML* treeOf(const LENEX_ELEMENT* element) {
  return element->pXml;
}

// internedName has to come from intern of the same tree: another address would start a second
// count for the name, and the view could outlive its text. pLastChild lets a child be appended
// without walking its siblings.
LENEX_ELEMENT* appendChild(LENEX_XML* xml, LENEX_ELEMENT* parent, std::string_view internedName) {
  LENEX_ELEMENT& node = xml->nodes.emplace_back();
  node.zName = internedName;
  node.pXml = xml;
  node.pParent = parent;
  node.iIndex = xml->nextIndex(parent, internedName.data());
  if (parent->pLastChild)
    parent->pLastChild->pNext = &node;
  else
    parent->pFirstChild = &node;
  parent->pLastChild = &node;
  return &node;
}

// The n-th child (from 1) named exactly so.
LENEX_ELEMENT* childNamed(const LENEX_ELEMENT* parent, std::string_view name, std::uint32_t n = 1) {
  if (!parent) return nullptr;
  // n goes down only on a matching name, so other siblings in between do not count. It has to be
  // at least 1.
  for (LENEX_ELEMENT* c = parent->pFirstChild; c; c = c->pNext)
    if (c->zName == name && --n == 0) return c;
  return nullptr;
}

// Creates nothing: when the collector is missing, its null passes through the outer call.
LENEX_ELEMENT* firstInCollector(const LENEX_ELEMENT* parent, std::string_view collector,
                                std::string_view item) {
  return childNamed(childNamed(parent, collector), item);
}

// Reuses the collector but always appends a new item: calling it twice for MEETS and MEET gives
// one MEETS with two MEET children.
LENEX_ELEMENT* addToCollector(LENEX_ELEMENT* parent, std::string_view collector, std::string_view item) {
  return dataAddChild(dataGetOrAddChild(parent, collector), item);
}

LENEX_ELEMENT* rootOf(LENEX_DOCUMENT* document) {
  return document ? document->pRoot : nullptr;
}

}  // namespace

LENEX_ELEMENT* dataXmlDocumentNode(LENEX_XML* xml) {
  return xml ? xml->document : nullptr;
}

const std::string& dataEmptyText() {
  static const std::string empty;
  return empty;
}

// The document node is created first, with an empty name and no parent, and LENEX hangs below it.
// Upward walks stop at this node, and an absolute path can name the root as its first step. The
// caller releases the result with dataFreeDocument.
LENEX_DOCUMENT* dataCreateDocument(const std::string& version) {
  auto* document = new LENEX_DOCUMENT;
  auto* xml = new LENEX_XML;
  xml->document = &xml->nodes.emplace_back();
  xml->document->zName = xml->intern("");
  xml->document->pXml = xml;
  document->pXml = xml;
  document->pRoot = appendChild(xml, xml->document, xml->intern("LENEX"));
  document->pRoot->mAttributes.push_back({xml->intern("version"), version});
  return document;
}

void dataFreeDocument(LENEX_DOCUMENT* document) {
  if (!document) return;
  // Frees all nodes and names at once. Element pointers, name views and the tree pointer in a
  // composer are invalid afterwards.
  delete document->pXml;
  delete document;
}

LENEX_ELEMENT* dataGetRoot(LENEX_DOCUMENT* document) {
  return rootOf(document);
}

LENEX_XML* dataGetXml(LENEX_DOCUMENT* document) {
  return document ? document->pXml : nullptr;
}

// Gives a path such as "/LENEX/MEETS/MEET[2]", which dataLookup resolves again; an index of 1 is
// left out because it is the default there. The document node gives "/", null an empty text.
std::string dataNodePath(LENEX_DOCUMENT*, const LENEX_ELEMENT* element) {
  if (!element) return std::string();
  if (!element->pParent) return "/";
  // The walk goes upward but the path reads downward, so the elements are collected first. Up to
  // 64 levels fit in the array without heap memory; the ones beyond go to deep.
  const LENEX_ELEMENT* chain[64];
  std::vector<const LENEX_ELEMENT*> deep;
  std::size_t count = 0;
  std::size_t length = 0;
  for (const LENEX_ELEMENT* e = element; e->pParent; e = e->pParent) {
    if (count < 64)
      chain[count] = e;
    else
      deep.push_back(e);
    ++count;
    // The 8 leaves room for the slash and an index such as "[12345]"; with a longer one the string
    // merely grows.
    length += e->zName.size() + 8;
  }
  std::string path;
  path.reserve(length);
  // Runs from the root down: with 66 levels it takes deep[1], deep[0] and then chain[63] to
  // chain[0].
  for (std::size_t i = count; i-- > 0;) {
    const LENEX_ELEMENT* e = i < 64 ? chain[i] : deep[i - 64];
    path += '/';
    path += e->zName;
    if (e->iIndex > 1) {
      path += '[';
      path += std::to_string(e->iIndex);
      path += ']';
    }
  }
  return path;
}

// Appends even when a child of that name exists; the new one then gets the next index. The name is
// copied only when it has lower-case letters to convert.
LENEX_ELEMENT* dataAddChild(LENEX_ELEMENT* element, std::string_view name) {
  if (!element) return nullptr;
  LENEX_XML* xml = treeOf(element);
  if (!xml) return nullptr;
  if (!hasLower(name)) return appendChild(xml, element, xml->intern(name));
  std::string upperName(name);
  for (char& c : upperName) c = upper(c);
  return appendChild(xml, element, xml->intern(upperName));
}

// The search compares exactly while dataAddChild stores upper case, so name has to be given in
// upper case to find an existing child.
LENEX_ELEMENT* dataGetOrAddChild(LENEX_ELEMENT* element, std::string_view name) {
  if (!element) return nullptr;
  if (LENEX_ELEMENT* found = childNamed(element, name)) return found;
  return dataAddChild(element, name);
}

// Follows steps such as "SESSIONS/SESSION[2]" from start. With a leading slash it begins at the
// document node, so the first step is then the root, LENEX. An empty path gives start itself, a
// step without a match null.
LENEX_ELEMENT* dataLookup(const LENEX_ELEMENT* start, std::string_view path) {
  if (!start) return nullptr;
  const LENEX_ELEMENT* current = start;
  if (!path.empty() && path.front() == '/') {
    current = topOf(start);
    path.remove_prefix(1);
  }
  while (!path.empty()) {
    std::size_t slash = path.find('/');
    std::string_view step = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    std::uint32_t n = 1;
    std::size_t bracket = step.find('[');
    if (bracket != std::string_view::npos) {
      std::uint32_t value = 0;
      for (std::size_t i = bracket + 1; i < step.size() && step[i] >= '0' && step[i] <= '9'; ++i)
        value = value * 10 + static_cast<std::uint32_t>(step[i] - '0');
      // "[0]" or a bracket without digits leaves n at 1, as childNamed cannot count from 0.
      if (value > 0) n = value;
      step = step.substr(0, bracket);
    }
    current = childNamed(current, step, n);
    if (!current) return nullptr;
  }
  return const_cast<LENEX_ELEMENT*>(current);
}

LENEX_ELEMENT* dataNext(const LENEX_ELEMENT* element) {
  return element ? element->pNext : nullptr;
}

// The search begins with element itself, so dataGetSession on a SESSION returns that same element.
LENEX_ELEMENT* dataGetEnclosing(LENEX_ELEMENT* element, std::string_view name) {
  // The document node is above the root and never counts.
  for (LENEX_ELEMENT* e = element; e && e->pParent; e = e->pParent)
    if (equalsUpper(e->zName, name)) return e;
  return nullptr;
}

LENEX_ELEMENT* dataGetSession(LENEX_ELEMENT* element) {
  return dataGetEnclosing(element, "SESSION");
}

// Like the other dataFirst functions, gives the start of a walk that dataNext continues. dataNext
// does not look at names, so it relies on the collector holding items of one kind.
LENEX_ELEMENT* dataFirstSession(const LENEX_ELEMENT* e) {
  return firstInCollector(e, "SESSIONS", "SESSION");
}
LENEX_ELEMENT* dataFirstEvent(const LENEX_ELEMENT* e) {
  return firstInCollector(e, "EVENTS", "EVENT");
}
LENEX_ELEMENT* dataFirstJudge(const LENEX_ELEMENT* e) {
  return firstInCollector(e, "JUDGES", "JUDGE");
}
LENEX_ELEMENT* dataFirstEntry(const LENEX_ELEMENT* e) {
  return firstInCollector(e, "ENTRIES", "ENTRY");
}
LENEX_ELEMENT* dataFirstResult(const LENEX_ELEMENT* e) {
  return firstInCollector(e, "RESULTS", "RESULT");
}
LENEX_ELEMENT* dataFirstSplit(const LENEX_ELEMENT* e) {
  return firstInCollector(e, "SPLITS", "SPLIT");
}
LENEX_ELEMENT* dataFirstOfficial(const LENEX_ELEMENT* e) {
  return firstInCollector(e, "OFFICIALS", "OFFICIAL");
}
LENEX_ELEMENT* dataFirstRanking(const LENEX_ELEMENT* e) {
  return firstInCollector(e, "RANKINGS", "RANKING");
}
LENEX_ELEMENT* dataFirstRelayPosition(const LENEX_ELEMENT* e) {
  return firstInCollector(e, "RELAYPOSITIONS", "RELAYPOSITION");
}
LENEX_ELEMENT* dataFirstTimeStandard(const LENEX_ELEMENT* e) {
  return firstInCollector(e, "TIMESTANDARDS", "TIMESTANDARD");
}
LENEX_ELEMENT* dataFirstTimeStandardRef(const LENEX_ELEMENT* e) {
  return firstInCollector(e, "TIMESTANDARDREFS", "TIMESTANDARDREF");
}
LENEX_ELEMENT* dataGetContact(const LENEX_ELEMENT* e) {
  return childNamed(e, "CONTACT");
}
LENEX_ELEMENT* dataGetPool(const LENEX_ELEMENT* e) {
  return childNamed(e, "POOL");
}
LENEX_ELEMENT* dataGetFacility(const LENEX_ELEMENT* e) {
  return childNamed(e, "FACILITY");
}
LENEX_ELEMENT* dataGetSwimStyle(const LENEX_ELEMENT* e) {
  return childNamed(e, "SWIMSTYLE");
}
LENEX_ELEMENT* dataGetAgeDate(const LENEX_ELEMENT* e) {
  return childNamed(e, "AGEDATE");
}

LENEX_ELEMENT* dataFirstMeet(LENEX_DOCUMENT* d) {
  return firstInCollector(rootOf(d), "MEETS", "MEET");
}
LENEX_ELEMENT* dataFirstTimeStandardList(LENEX_DOCUMENT* d) {
  return firstInCollector(rootOf(d), "TIMESTANDARDLISTS", "TIMESTANDARDLIST");
}
LENEX_ELEMENT* dataFirstRecordList(LENEX_DOCUMENT* d) {
  return firstInCollector(rootOf(d), "RECORDLISTS", "RECORDLIST");
}

// The kind of the parent decides where clubs are: a MEET keeps them in CLUBS, an ATHLETE or RELAY
// holds CLUB directly, and any other element gives null. dataAddClub uses the same cases; change
// both together, or added clubs are not found here.
LENEX_ELEMENT* dataFirstClub(const LENEX_ELEMENT* e) {
  if (!e) return nullptr;
  if (equalsUpper(e->zName, "MEET")) return firstInCollector(e, "CLUBS", "CLUB");
  if (equalsUpper(e->zName, "ATHLETE") || equalsUpper(e->zName, "RELAY")) return childNamed(e, "CLUB");
  return nullptr;
}

LENEX_ELEMENT* dataFirstAthlete(const LENEX_ELEMENT* e) {
  if (!e) return nullptr;
  if (equalsUpper(e->zName, "CLUB")) return firstInCollector(e, "ATHLETES", "ATHLETE");
  if (equalsUpper(e->zName, "RECORD") || equalsUpper(e->zName, "RELAYPOSITION"))
    return childNamed(e, "ATHLETE");
  return nullptr;
}

LENEX_ELEMENT* dataFirstRelay(const LENEX_ELEMENT* e) {
  if (!e) return nullptr;
  if (equalsUpper(e->zName, "CLUB")) return firstInCollector(e, "RELAYS", "RELAY");
  if (equalsUpper(e->zName, "RECORD")) return childNamed(e, "RELAY");
  return nullptr;
}

LENEX_ELEMENT* dataFirstFee(const LENEX_ELEMENT* e) {
  if (!e) return nullptr;
  if (equalsUpper(e->zName, "MEET") || equalsUpper(e->zName, "SESSION"))
    return firstInCollector(e, "FEES", "FEE");
  if (equalsUpper(e->zName, "EVENT") || equalsUpper(e->zName, "TIMESTANDARDREF")) return childNamed(e, "FEE");
  return nullptr;
}

LENEX_ELEMENT* dataFirstAgeGroup(const LENEX_ELEMENT* e) {
  if (!e) return nullptr;
  if (equalsUpper(e->zName, "EVENT")) return firstInCollector(e, "AGEGROUPS", "AGEGROUP");
  if (equalsUpper(e->zName, "RECORDLIST") || equalsUpper(e->zName, "TIMESTANDARDLIST"))
    return childNamed(e, "AGEGROUP");
  return nullptr;
}

LENEX_ELEMENT* dataAddMeet(LENEX_DOCUMENT* d) {
  return addToCollector(rootOf(d), "MEETS", "MEET");
}
LENEX_ELEMENT* dataAddTimeStandardList(LENEX_DOCUMENT* d) {
  return addToCollector(rootOf(d), "TIMESTANDARDLISTS", "TIMESTANDARDLIST");
}
// CONSTRUCTOR has no collector and is not looked up first, so a second call adds a second one.
LENEX_ELEMENT* dataAddConstructor(LENEX_DOCUMENT* d) {
  return dataAddChild(rootOf(d), "CONSTRUCTOR");
}
LENEX_ELEMENT* dataAddSession(LENEX_ELEMENT* e) {
  return addToCollector(e, "SESSIONS", "SESSION");
}
LENEX_ELEMENT* dataAddEvent(LENEX_ELEMENT* e) {
  return addToCollector(e, "EVENTS", "EVENT");
}
LENEX_ELEMENT* dataAddEntry(LENEX_ELEMENT* e) {
  return addToCollector(e, "ENTRIES", "ENTRY");
}
LENEX_ELEMENT* dataAddRelayPosition(LENEX_ELEMENT* e) {
  return addToCollector(e, "RELAYPOSITIONS", "RELAYPOSITION");
}
LENEX_ELEMENT* dataAddTimeStandardRef(LENEX_ELEMENT* e) {
  return addToCollector(e, "TIMESTANDARDREFS", "TIMESTANDARDREF");
}
LENEX_ELEMENT* dataAddTimeStandard(LENEX_ELEMENT* e) {
  return addToCollector(e, "TIMESTANDARDS", "TIMESTANDARD");
}
LENEX_ELEMENT* dataAddOfficial(LENEX_ELEMENT* e) {
  return addToCollector(e, "OFFICIALS", "OFFICIAL");
}

LENEX_ELEMENT* dataAddClub(LENEX_ELEMENT* e) {
  if (!e) return nullptr;
  if (equalsUpper(e->zName, "MEET")) return addToCollector(e, "CLUBS", "CLUB");
  if (equalsUpper(e->zName, "ATHLETE") || equalsUpper(e->zName, "RELAY")) return dataAddChild(e, "CLUB");
  return nullptr;
}

LENEX_ELEMENT* dataAddAthlete(LENEX_ELEMENT* e) {
  if (!e) return nullptr;
  if (equalsUpper(e->zName, "CLUB")) return addToCollector(e, "ATHLETES", "ATHLETE");
  if (equalsUpper(e->zName, "RECORD") || equalsUpper(e->zName, "RELAYPOSITION"))
    return dataAddChild(e, "ATHLETE");
  return nullptr;
}

LENEX_ELEMENT* dataAddRelay(LENEX_ELEMENT* e) {
  if (!e) return nullptr;
  if (equalsUpper(e->zName, "CLUB")) return addToCollector(e, "RELAYS", "RELAY");
  if (equalsUpper(e->zName, "RECORD")) return dataAddChild(e, "RELAY");
  return nullptr;
}

LENEX_ELEMENT* dataAddFee(LENEX_ELEMENT* e) {
  if (!e) return nullptr;
  if (equalsUpper(e->zName, "MEET") || equalsUpper(e->zName, "SESSION"))
    return addToCollector(e, "FEES", "FEE");
  if (equalsUpper(e->zName, "EVENT") || equalsUpper(e->zName, "TIMESTANDARDREF"))
    return dataAddChild(e, "FEE");
  return nullptr;
}

LENEX_ELEMENT* dataAddAgeGroup(LENEX_ELEMENT* e) {
  if (!e) return nullptr;
  if (equalsUpper(e->zName, "EVENT")) return addToCollector(e, "AGEGROUPS", "AGEGROUP");
  if (equalsUpper(e->zName, "RECORDLIST") || equalsUpper(e->zName, "TIMESTANDARDLIST"))
    return dataAddChild(e, "AGEGROUP");
  return nullptr;
}

LENEX_ELEMENT* dataAddSwimStyle(LENEX_ELEMENT* e) {
  return dataAddChild(e, "SWIMSTYLE");
}
LENEX_ELEMENT* dataAddHandicap(LENEX_ELEMENT* e) {
  return dataAddChild(e, "HANDICAP");
}
LENEX_ELEMENT* dataAddPool(LENEX_ELEMENT* e) {
  return dataAddChild(e, "POOL");
}
LENEX_ELEMENT* dataAddContact(LENEX_ELEMENT* e) {
  return dataAddChild(e, "CONTACT");
}
LENEX_ELEMENT* dataAddFacility(LENEX_ELEMENT* e) {
  return dataAddChild(e, "FACILITY");
}

// Reads the number at the start and stops at the first character that does not fit: "12abc" is 12,
// "-$1F" is -31 and "%101" is 5. Text without digits gives 0 and cannot be told from a real 0.
std::int64_t dataTextToNumber(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  // Collected unsigned, so too many digits wrap around instead of overflowing a signed type.
  std::uint64_t value = 0;
  if (i < text.size() && text[i] == '$') {
    for (++i; i < text.size(); ++i) {
      char c = text[i];
      int digit = c >= '0' && c <= '9'   ? c - '0'
                  : c >= 'a' && c <= 'f' ? c - 'a' + 10
                  : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                         : -1;
      if (digit < 0) break;
      value = value * 16 + static_cast<std::uint64_t>(digit);
    }
  } else if (i < text.size() && text[i] == '%') {
    for (++i; i < text.size() && (text[i] == '0' || text[i] == '1'); ++i)
      value = value * 2 + static_cast<std::uint64_t>(text[i] - '0');
  } else {
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
      value = value * 10 + static_cast<std::uint64_t>(text[i] - '0');
  }
  auto result = static_cast<std::int64_t>(value);
  return negative ? -result : result;
}

// The path leads to the first candidate, and the search goes on through its following siblings,
// whatever their names. Values are compared as numbers, so "007" matches 7; a missing attribute
// reads as 0 and matches 0.
LENEX_ELEMENT* dataFindByNumericAttribute(const LENEX_ELEMENT* start, std::string_view path,
                                          std::string_view attribute, std::int64_t number) {
  for (LENEX_ELEMENT* c = dataLookup(start, path); c; c = c->pNext)
    if (dataTextToNumber(dataGetAttribute(c, attribute)) == number) return c;
  return nullptr;
}

// Compares as text, and all pairs have to match. An empty map accepts the first element, and an
// empty wanted value also accepts a missing attribute.
LENEX_ELEMENT* dataFindByAttributes(const LENEX_ELEMENT* start, std::string_view path,
                                    const std::map<std::string, std::string>& attributes) {
  for (LENEX_ELEMENT* c = dataLookup(start, path); c; c = c->pNext) {
    bool match = true;
    for (const auto& [name, value] : attributes)
      if (dataGetAttribute(c, name) != value) {
        match = false;
        break;
      }
    if (match) return c;
  }
  return nullptr;
}

LENEX_ELEMENT* dataFindSessionByNumber(const LENEX_ELEMENT* meet, std::int64_t number) {
  return dataFindByNumericAttribute(meet, "SESSIONS/SESSION[1]", "number", number);
}

// Events hang below sessions, so the sessions are searched in turn and the first match in document
// order wins.
LENEX_ELEMENT* dataFindEventByNumber(const LENEX_ELEMENT* meet, std::int64_t number) {
  for (LENEX_ELEMENT* s = dataFirstSession(meet); s; s = s->pNext)
    if (LENEX_ELEMENT* e = dataFindByNumericAttribute(s, "EVENTS/EVENT[1]", "number", number)) return e;
  return nullptr;
}

// Tells events with the same number apart by their round. An event without a round counts as
// "TIM", while an empty round argument matches nothing.
LENEX_ELEMENT* dataFindEventByNumber(const LENEX_ELEMENT* meet, std::int64_t number, std::string_view round) {
  for (LENEX_ELEMENT* s = dataFirstSession(meet); s; s = s->pNext)
    for (LENEX_ELEMENT* e = dataLookup(s, "EVENTS/EVENT[1]"); e; e = e->pNext) {
      if (dataTextToNumber(dataGetAttribute(e, "number")) != number) continue;
      const std::string& own = dataGetAttribute(e, "round");
      if ((own.empty() ? std::string_view("TIM") : std::string_view(own)) == round) return e;
    }
  return nullptr;
}

LENEX_ELEMENT* dataFindEventById(const LENEX_ELEMENT* meet, std::int64_t id) {
  for (LENEX_ELEMENT* s = dataFirstSession(meet); s; s = s->pNext)
    if (LENEX_ELEMENT* e = dataFindByNumericAttribute(s, "EVENTS/EVENT[1]", "eventid", id)) return e;
  return nullptr;
}

LENEX_ELEMENT* dataFindAthleteById(const LENEX_ELEMENT* meet, std::int64_t id) {
  for (LENEX_ELEMENT* c = firstInCollector(meet, "CLUBS", "CLUB"); c; c = c->pNext)
    if (LENEX_ELEMENT* a = dataFindByNumericAttribute(c, "ATHLETES/ATHLETE[1]", "athleteid", id)) return a;
  return nullptr;
}

// Compares exactly, so name has to be in lower case. A missing attribute and an empty one look the
// same. The reference points into the element's list and must not be kept across a change to its
// attributes.
const std::string& dataGetAttribute(const LENEX_ELEMENT* element, std::string_view name) {
  if (element)
    for (const LENEX_ATTRIBUTE& a : element->mAttributes)
      if (a.zName == name) return a.zValue;
  return dataEmptyText();
}

void dataSetAttribute(LENEX_ELEMENT* element, std::string_view name, std::string_view value) {
  if (!element) return;
  // Declared outside the if because name refers to it until the end; intern then copies the text,
  // so nothing points here after the return.
  std::string lowerName;
  if (hasUpper(name)) {
    lowerName.assign(name);
    for (char& c : lowerName) c = lower(c);
    name = lowerName;
  }
  // An existing attribute keeps its place and only its value changes, so the order in the exported
  // file stays the same.
  for (LENEX_ATTRIBUTE& a : element->mAttributes)
    if (a.zName == name) {
      a.zValue.assign(value);
      return;
    }
  LENEX_XML* xml = treeOf(element);
  if (!xml) return;
  element->mAttributes.push_back({xml->intern(name), std::string(value)});
}

// The other attributes keep their order. The name itself stays in the pool, where other elements
// may share it.
void dataRemoveAttribute(LENEX_ELEMENT* element, std::string_view name) {
  if (!element) return;
  std::string lowerName(name);
  for (char& c : lowerName) c = lower(c);
  auto& list = element->mAttributes;
  for (auto it = list.begin(); it != list.end(); ++it)
    if (it->zName == lowerName) {
      list.erase(it);
      return;
    }
}

// The view points into the name pool and is valid until the document is freed.
std::string_view dataGetName(const LENEX_ELEMENT* element) {
  return element ? element->zName : std::string_view();
}
