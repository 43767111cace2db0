// LENEX document model: an element tree under LENEX with collector-aware add, find and path operations.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct LENEX_XML;

// One attribute; the name is interned in the tree, so it stays valid as long as the tree.
struct LENEX_ATTRIBUTE {
  std::string_view zName;
  std::string zValue;
};

// One element of a tree. Elements are owned by their tree and never freed one by one.
// Read them through the data... operations; the fields are for the model and the composer.
struct LENEX_ELEMENT {
  std::string_view zName;     // interned; empty for the document node
  LENEX_XML* pXml = nullptr;  // the owning tree
  LENEX_ELEMENT* pParent = nullptr;
  LENEX_ELEMENT* pFirstChild = nullptr;
  LENEX_ELEMENT* pLastChild = nullptr;
  LENEX_ELEMENT* pNext = nullptr;
  std::uint32_t iIndex = 1;                  // place among the parent's children of the same name, from 1
  std::vector<LENEX_ATTRIBUTE> mAttributes;  // in order, at most one per exact name
  // How many children of each name the element has, kept as children are added so that a
  // new child's place is known at once (the names are interned, so their addresses compare).
  std::vector<std::pair<const char*, std::uint32_t>> mChildNames;
};

// The tree owns every element and the interned names; its document node is above the root.
LENEX_ELEMENT* dataXmlDocumentNode(LENEX_XML* xml);

struct LENEX_DOCUMENT {
  LENEX_XML* pXml = nullptr;
  LENEX_ELEMENT* pRoot = nullptr;
};

// Documents.
LENEX_DOCUMENT* dataCreateDocument(const std::string& version);
void dataFreeDocument(LENEX_DOCUMENT* document);  // nothing for nullptr
LENEX_ELEMENT* dataGetRoot(LENEX_DOCUMENT* document);
LENEX_XML* dataGetXml(LENEX_DOCUMENT* document);
// "/LENEX/MEETS/MEET[2]/SESSIONS/SESSION": an index stands only where it is above 1; "/" for the
// document node. The document argument does not change the result.
std::string dataNodePath(LENEX_DOCUMENT* document, const LENEX_ELEMENT* element);

// Tree building blocks.
LENEX_ELEMENT* dataAddChild(LENEX_ELEMENT* element, std::string_view name);       // name upper-cased
LENEX_ELEMENT* dataGetOrAddChild(LENEX_ELEMENT* element, std::string_view name);  // exact name
// Path look-up from an element: "STEP/STEP[n]"; a leading "/" starts at the document node.
LENEX_ELEMENT* dataLookup(const LENEX_ELEMENT* start, std::string_view path);
const std::string& dataEmptyText();

// Navigation.
LENEX_ELEMENT* dataNext(const LENEX_ELEMENT* element);
LENEX_ELEMENT* dataGetEnclosing(LENEX_ELEMENT* element, std::string_view name);
LENEX_ELEMENT* dataGetSession(LENEX_ELEMENT* element);

// First children by a fixed path.
LENEX_ELEMENT* dataFirstSession(const LENEX_ELEMENT* meet);
LENEX_ELEMENT* dataFirstEvent(const LENEX_ELEMENT* session);
LENEX_ELEMENT* dataFirstJudge(const LENEX_ELEMENT* session);
LENEX_ELEMENT* dataFirstEntry(const LENEX_ELEMENT* athleteOrRelay);
LENEX_ELEMENT* dataFirstResult(const LENEX_ELEMENT* athleteOrRelay);
LENEX_ELEMENT* dataFirstSplit(const LENEX_ELEMENT* resultOrRecord);
LENEX_ELEMENT* dataFirstOfficial(const LENEX_ELEMENT* club);
LENEX_ELEMENT* dataFirstRanking(const LENEX_ELEMENT* ageGroup);
LENEX_ELEMENT* dataFirstRelayPosition(const LENEX_ELEMENT* element);
LENEX_ELEMENT* dataFirstTimeStandard(const LENEX_ELEMENT* timeStandardList);
LENEX_ELEMENT* dataFirstTimeStandardRef(const LENEX_ELEMENT* event);
LENEX_ELEMENT* dataGetContact(const LENEX_ELEMENT* element);
LENEX_ELEMENT* dataGetPool(const LENEX_ELEMENT* element);
LENEX_ELEMENT* dataGetFacility(const LENEX_ELEMENT* meet);
LENEX_ELEMENT* dataGetSwimStyle(const LENEX_ELEMENT* element);
LENEX_ELEMENT* dataGetAgeDate(const LENEX_ELEMENT* meet);

// First children at document level.
LENEX_ELEMENT* dataFirstMeet(LENEX_DOCUMENT* document);
LENEX_ELEMENT* dataFirstTimeStandardList(LENEX_DOCUMENT* document);
LENEX_ELEMENT* dataFirstRecordList(LENEX_DOCUMENT* document);

// First children chosen by the parent's name; nullptr for any other parent.
LENEX_ELEMENT* dataFirstClub(const LENEX_ELEMENT* element);
LENEX_ELEMENT* dataFirstAthlete(const LENEX_ELEMENT* element);
LENEX_ELEMENT* dataFirstRelay(const LENEX_ELEMENT* element);
LENEX_ELEMENT* dataFirstFee(const LENEX_ELEMENT* element);
LENEX_ELEMENT* dataFirstAgeGroup(const LENEX_ELEMENT* element);

// Adding; plural elements go into their collector, created as the last child on first use.
LENEX_ELEMENT* dataAddMeet(LENEX_DOCUMENT* document);
LENEX_ELEMENT* dataAddTimeStandardList(LENEX_DOCUMENT* document);
LENEX_ELEMENT* dataAddConstructor(LENEX_DOCUMENT* document);
LENEX_ELEMENT* dataAddSession(LENEX_ELEMENT* element);
LENEX_ELEMENT* dataAddEvent(LENEX_ELEMENT* element);
LENEX_ELEMENT* dataAddEntry(LENEX_ELEMENT* element);
LENEX_ELEMENT* dataAddRelayPosition(LENEX_ELEMENT* element);
LENEX_ELEMENT* dataAddTimeStandardRef(LENEX_ELEMENT* element);
LENEX_ELEMENT* dataAddTimeStandard(LENEX_ELEMENT* element);
LENEX_ELEMENT* dataAddOfficial(LENEX_ELEMENT* element);
LENEX_ELEMENT* dataAddClub(LENEX_ELEMENT* element);     // MEET -> CLUBS; ATHLETE, RELAY directly
LENEX_ELEMENT* dataAddAthlete(LENEX_ELEMENT* element);  // CLUB -> ATHLETES; RECORD, RELAYPOSITION directly
LENEX_ELEMENT* dataAddRelay(LENEX_ELEMENT* element);    // CLUB -> RELAYS; RECORD directly
LENEX_ELEMENT* dataAddFee(LENEX_ELEMENT* element);  // MEET, SESSION -> FEES; EVENT, TIMESTANDARDREF directly
LENEX_ELEMENT* dataAddAgeGroup(
    LENEX_ELEMENT* element);  // EVENT -> AGEGROUPS; RECORDLIST, TIMESTANDARDLIST directly
LENEX_ELEMENT* dataAddSwimStyle(LENEX_ELEMENT* element);
LENEX_ELEMENT* dataAddHandicap(LENEX_ELEMENT* element);
LENEX_ELEMENT* dataAddPool(LENEX_ELEMENT* element);
LENEX_ELEMENT* dataAddContact(LENEX_ELEMENT* element);
LENEX_ELEMENT* dataAddFacility(LENEX_ELEMENT* element);

// Finding.
LENEX_ELEMENT* dataFindSessionByNumber(const LENEX_ELEMENT* meet, std::int64_t number);
// The first EVENT of the number in any round.
LENEX_ELEMENT* dataFindEventByNumber(const LENEX_ELEMENT* meet, std::int64_t number);
// The EVENT of the number in the round ("PRE", "FIN", ...; an EVENT without round is "TIM"): heats
// and final may share a number.
LENEX_ELEMENT* dataFindEventByNumber(const LENEX_ELEMENT* meet, std::int64_t number, std::string_view round);
LENEX_ELEMENT* dataFindEventById(const LENEX_ELEMENT* meet, std::int64_t id);
LENEX_ELEMENT* dataFindAthleteById(const LENEX_ELEMENT* meet, std::int64_t id);
LENEX_ELEMENT* dataFindByNumericAttribute(const LENEX_ELEMENT* start, std::string_view path,
                                          std::string_view attribute, std::int64_t number);
LENEX_ELEMENT* dataFindByAttributes(const LENEX_ELEMENT* start, std::string_view path,
                                    const std::map<std::string, std::string>& attributes);
// Text to whole number as the finds read it: blanks, sign, "$" hex, "%" binary, else decimal.
std::int64_t dataTextToNumber(std::string_view text);

// Attributes. Get compares the name exactly; set and remove lower-case it first.
const std::string& dataGetAttribute(const LENEX_ELEMENT* element, std::string_view name);
void dataSetAttribute(LENEX_ELEMENT* element, std::string_view name, std::string_view value);
void dataRemoveAttribute(LENEX_ELEMENT* element, std::string_view name);

// Element name exactly as stored.
std::string_view dataGetName(const LENEX_ELEMENT* element);
