// LENEX document model: collectors, paths, finds and attributes.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "exchange/lenex/Composer.h"
#include "exchange/lenex/Data.h"
#include "tests/common/lenex_builder.h"

namespace {

using lenextest::Doc;

// The raw pointer from dataCreateDocument goes straight into a Doc, so the tests pass d.get() to
// the model functions and never call dataFreeDocument on it themselves.
Doc newDoc() {
  return Doc(dataCreateDocument("3.0"));
}

// Exports the document and cuts off everything up to and including the "?>" of the XML
// declaration, so that expected texts can start at "<LENEX". The exported text must contain a
// "?>", since the cut is computed from its position.
std::string compact(LENEX_DOCUMENT* d) {
  LENEX_COMPOSER c;
  composerSetDocument(&c, d);
  std::string out;
  EXPECT_TRUE(composerExport(&c, out));
  return out.substr(out.find("?>") + 2);
}

// A null element and an element without a parent both give "-". In the table of adds below, "-"
// therefore stands for an add that was turned down and returned null.
std::string parentName(const LENEX_ELEMENT* e) {
  return e && e->pParent ? std::string(e->pParent->zName) : "-";
}

}  // namespace

TEST(LenexData, NewDocumentIsRootWithVersionOnly) {
  Doc d = newDoc();
  EXPECT_EQ(compact(d.get()), "<LENEX version=\"3.0\"/>");
  EXPECT_EQ(dataNodePath(d.get(), dataGetRoot(d.get())), "/LENEX");
  // The root is not the top of the tree: its pParent is the document node, which has the path "/".
  // Code that climbs through pParent meets this node after LENEX.
  EXPECT_EQ(dataNodePath(d.get(), dataGetRoot(d.get())->pParent), "/");
}

TEST(LenexData, SessionsShareOneCollectorInCallOrder) {
  Doc d = newDoc();
  LENEX_ELEMENT* meet = dataAddMeet(d.get());
  LENEX_ELEMENT* s1 = dataAddSession(meet);
  LENEX_ELEMENT* s2 = dataAddSession(meet);
  // Both sessions hang below the same SESSIONS element, which is why dataNext leads from the first
  // to the second.
  EXPECT_EQ(s1->pParent, s2->pParent);
  EXPECT_EQ(dataNext(s1), s2);
  EXPECT_EQ(dataNext(s2), nullptr);
  EXPECT_EQ(dataFirstSession(meet), s1);
  EXPECT_EQ(dataNodePath(d.get(), s1), "/LENEX/MEETS/MEET/SESSIONS/SESSION");
  // The first element of a name carries no index in its path, the second carries "[2]". An index
  // therefore appears only where it is needed to tell siblings apart.
  EXPECT_EQ(dataNodePath(d.get(), s2), "/LENEX/MEETS/MEET/SESSIONS/SESSION[2]");
  LENEX_ELEMENT* meet2 = dataAddMeet(d.get());
  // The new session is the first one in the SESSIONS of the second meet, so only the MEET step has
  // an index. Counting starts anew under each parent.
  EXPECT_EQ(dataNodePath(d.get(), dataAddSession(meet2)), "/LENEX/MEETS/MEET[2]/SESSIONS/SESSION");
}

// The first dataAddSession appends SESSIONS after POOL, and CONTACT follows it. The second
// dataAddSession finds that SESSIONS again, so MEET ends with three children instead of four.
TEST(LenexData, CollectorIsCreatedAsLastChildAndFoundLater) {
  Doc d = newDoc();
  LENEX_ELEMENT* meet = dataAddMeet(d.get());
  dataAddPool(meet);
  dataAddSession(meet);
  dataAddContact(meet);
  dataAddSession(meet);
  std::string names;
  for (LENEX_ELEMENT* c = meet->pFirstChild; c; c = c->pNext) names += std::string(c->zName) + " ";
  EXPECT_EQ(names, "POOL SESSIONS CONTACT ");
}

// One add function serves several parents, and the parent's name decides whether the new element
// goes into a collector, directly under the parent, or nowhere.
TEST(LenexData, NameDependentAddsFollowTheParent) {
  Doc d = newDoc();
  LENEX_ELEMENT* meet = dataAddMeet(d.get());
  LENEX_ELEMENT* session = dataAddSession(meet);
  LENEX_ELEMENT* event = dataAddEvent(session);
  LENEX_ELEMENT* club = dataAddClub(meet);
  LENEX_ELEMENT* athlete = dataAddAthlete(club);
  LENEX_ELEMENT* relay = dataAddRelay(club);
  LENEX_ELEMENT* ref = dataAddTimeStandardRef(event);
  LENEX_ELEMENT* list = dataAddTimeStandardList(d.get());
  LENEX_ELEMENT* entry = dataAddEntry(athlete);
  LENEX_ELEMENT* position = dataAddRelayPosition(entry);
  // The record list is built by name with the generic functions: dataGetOrAddChild supplies the
  // collector and dataAddChild appends to it.
  LENEX_ELEMENT* recordList =
      dataAddChild(dataGetOrAddChild(dataGetRoot(d.get()), "RECORDLISTS"), "RECORDLIST");
  LENEX_ELEMENT* record = dataAddChild(dataAddChild(recordList, "RECORDS"), "RECORD");
  // This fee is added ahead of the table because its pointer is needed again after the loop, for
  // the check of dataFirstFee.
  LENEX_ELEMENT* eventFee = dataAddFee(event);

  // The adds run while the array is initialised, in the order listed, and they change the
  // document. The checks after the loop depend on them: dataFirstFee(meet), for example, finds the
  // fee that the first row added.
  struct Case {
    const char* what;
    LENEX_ELEMENT* added;
    const char* parent;
  } cases[] = {
      {"fee of meet", dataAddFee(meet), "FEES"},
      {"fee of session", dataAddFee(session), "FEES"},
      {"fee of event", eventFee, "EVENT"},
      {"fee of timestandardref", dataAddFee(ref), "TIMESTANDARDREF"},
      {"fee of club", dataAddFee(club), "-"},
      {"agegroup of event", dataAddAgeGroup(event), "AGEGROUPS"},
      {"agegroup of timestandardlist", dataAddAgeGroup(list), "TIMESTANDARDLIST"},
      {"agegroup of recordlist", dataAddAgeGroup(recordList), "RECORDLIST"},
      {"agegroup of meet", dataAddAgeGroup(meet), "-"},
      {"club of athlete", dataAddClub(athlete), "ATHLETE"},
      {"club of relay", dataAddClub(relay), "RELAY"},
      {"club of session", dataAddClub(session), "-"},
      {"athlete of record", dataAddAthlete(record), "RECORD"},
      {"athlete of relayposition", dataAddAthlete(position), "RELAYPOSITION"},
      {"athlete of meet", dataAddAthlete(meet), "-"},
      {"relay of record", dataAddRelay(record), "RECORD"},
      {"relay of meet", dataAddRelay(meet), "-"},
      {"official of club", dataAddOfficial(club), "OFFICIALS"},
      {"timestandard of list", dataAddTimeStandard(list), "TIMESTANDARDS"},
      {"constructor", dataAddConstructor(d.get()), "LENEX"},
  };
  // A fee of a meet goes into FEES but a fee of an event sits directly under EVENT, while for age
  // groups the event has the collector AGEGROUPS and the time standard list takes them directly.
  for (const Case& c : cases) EXPECT_EQ(parentName(c.added), c.parent) << c.what;

  // The first-child operations choose by the parent's name in the same way.
  EXPECT_EQ(dataFirstFee(event), eventFee);
  EXPECT_NE(dataFirstFee(meet), nullptr);
  // The table tried to add a fee to this club and got null, so there is nothing to find here
  // either.
  EXPECT_EQ(dataFirstFee(club), nullptr);
  EXPECT_NE(dataFirstAgeGroup(list), nullptr);
  EXPECT_EQ(dataFirstAgeGroup(club), nullptr);
  // For a meet the search goes through CLUBS, whereas for an athlete the CLUB is a direct child.
  EXPECT_EQ(dataFirstClub(meet), club);
  EXPECT_NE(dataFirstClub(athlete), nullptr);
  EXPECT_EQ(dataFirstAthlete(club), athlete);
  EXPECT_NE(dataFirstAthlete(record), nullptr);
  EXPECT_EQ(dataFirstRelay(club), relay);
  EXPECT_EQ(dataFirstTimeStandardList(d.get()), list);
  EXPECT_EQ(dataFirstRecordList(d.get()), recordList);
  EXPECT_EQ(dataFirstRelayPosition(entry), position);
}

// Getters and finds accept a null element, so calls can be chained without a check at every step.
TEST(LenexData, AbsentChildrenGiveNullNeverACrash) {
  Doc d = newDoc();
  EXPECT_EQ(dataFirstMeet(d.get()), nullptr);
  LENEX_ELEMENT* meet = dataAddMeet(d.get());
  EXPECT_EQ(dataFirstMeet(d.get()), meet);
  LENEX_ELEMENT* club = dataAddClub(meet);
  EXPECT_EQ(dataGetContact(meet), nullptr);
  EXPECT_EQ(dataGetContact(club), nullptr);
  EXPECT_EQ(dataGetFacility(meet), nullptr);
  EXPECT_EQ(dataGetPool(meet), nullptr);
  EXPECT_EQ(dataGetAgeDate(meet), nullptr);
  EXPECT_EQ(dataFirstFee(meet), nullptr);
  EXPECT_EQ(dataFirstSession(meet), nullptr);
  EXPECT_EQ(dataFirstEvent(nullptr), nullptr);
  // The club has no contact, so the inner call gives null and the outer one turns that into an
  // empty string.
  EXPECT_EQ(dataGetAttribute(dataGetContact(club), "email"), "");
  EXPECT_EQ(dataGetAttribute(nullptr, "x"), "");
  EXPECT_EQ(dataFirstFee(nullptr), nullptr);
  EXPECT_EQ(dataNext(nullptr), nullptr);
  EXPECT_EQ(dataFindEventById(nullptr, 1), nullptr);
  EXPECT_EQ(dataFirstMeet(nullptr), nullptr);
  dataFreeDocument(nullptr);
}

// Setting and removing convert the attribute name to lower case, but reading compares it as given.
// A caller who reads "eventId" gets an empty string although the value is there under "eventid".
TEST(LenexData, AttributeNamesAreLowerCasedOnSetAndExactOnGet) {
  Doc d = newDoc();
  LENEX_ELEMENT* meet = dataAddMeet(d.get());
  dataSetAttribute(meet, "name", "A");
  dataSetAttribute(meet, "eventId", "7");
  dataSetAttribute(meet, "city", "");
  EXPECT_EQ(dataGetAttribute(meet, "eventId"), "");
  EXPECT_EQ(dataGetAttribute(meet, "eventid"), "7");
  // The new value takes the place of the old one, so name stays the first attribute in the
  // exported text.
  dataSetAttribute(meet, "NAME", "B");  // replaced in place
  EXPECT_EQ(compact(d.get()),
            "<LENEX version=\"3.0\"><MEETS><MEET name=\"B\" eventid=\"7\" city=\"\"/></MEETS></LENEX>");
  dataRemoveAttribute(meet, "EventID");
  EXPECT_EQ(dataGetAttribute(meet, "eventid"), "");
  dataRemoveAttribute(meet, "missing");
  // Of the three attributes, name and city are left. The empty city counts because
  // dataSetAttribute stores empty values, and removing an unknown name changes nothing.
  EXPECT_EQ(meet->mAttributes.size(), 2u);
}

// Leading white space and a sign are accepted, then digits are read up to the first character that
// does not fit: "7abc" gives 7 and "0x10" gives 0. A "$" switches to hexadecimal, so "$1F" is 31,
// and a "%" to binary, so "%101" is 5. Text without a leading number gives 0, not an error.
TEST(LenexData, TextToNumberReadsLikeTheFinds) {
  struct Case {
    const char* text;
    std::int64_t value;
  } cases[] = {{"7", 7},      {" 7", 7},   {"\t+7", 7}, {"7abc", 7}, {"-12", -12}, {"$1F", 31},
               {"-$10", -16}, {"%101", 5}, {"abc", 0},  {"", 0},     {"1 2", 1},   {"0x10", 0}};
  for (const Case& c : cases) EXPECT_EQ(dataTextToNumber(c.text), c.value) << c.text;
}

TEST(LenexData, FindsWalkEverySessionAndClubInDocumentOrder) {
  Doc d = newDoc();
  LENEX_ELEMENT* meet = dataAddMeet(d.get());
  LENEX_ELEMENT* s1 = dataAddSession(meet);
  LENEX_ELEMENT* s2 = dataAddSession(meet);
  // The numbers run against the document order, so a find that returned the session by position
  // would fail the checks below.
  dataSetAttribute(s1, "number", "2");
  dataSetAttribute(s2, "number", "1");
  LENEX_ELEMENT* e1 = dataAddEvent(s1);
  LENEX_ELEMENT* e2 = dataAddEvent(s2);
  LENEX_ELEMENT* e3 = dataAddEvent(s2);
  dataSetAttribute(e1, "number", "5");
  dataSetAttribute(e2, "number", "5");
  dataSetAttribute(e2, "eventid", " 7");
  dataSetAttribute(e3, "eventid", "8xyz");
  EXPECT_EQ(dataFindSessionByNumber(meet, 1), s2);
  EXPECT_EQ(dataFindSessionByNumber(meet, 3), nullptr);
  // e1 and e2 both have number 5 in different sessions. Without a round the first one in document
  // order is returned.
  EXPECT_EQ(dataFindEventByNumber(meet, 5), e1);
  // Heats and final of one number: the round tells them apart; no round is a timed final.
  dataSetAttribute(e1, "round", "PRE");
  dataSetAttribute(e2, "round", "FIN");
  EXPECT_EQ(dataFindEventByNumber(meet, 5, "FIN"), e2);
  EXPECT_EQ(dataFindEventByNumber(meet, 5, "PRE"), e1);
  EXPECT_EQ(dataFindEventByNumber(meet, 5, "TIM"), nullptr);
  dataRemoveAttribute(e2, "round");
  // With its round removed, e2 counts as "TIM", while e1 still has "PRE" and is passed over.
  EXPECT_EQ(dataFindEventByNumber(meet, 5, "TIM"), e2);
  EXPECT_EQ(dataFindEventByNumber(meet, 6, "TIM"), nullptr);
  dataRemoveAttribute(e1, "round");
  // Ids are compared as numbers, not as text: " 7" matches 7, and "8xyz" matches 8 in the next
  // check.
  EXPECT_EQ(dataFindEventById(meet, 7), e2);
  EXPECT_EQ(dataFindEventById(meet, 8), e3);
  EXPECT_EQ(dataFindEventById(meet, 0), e1);  // no eventid reads as 0
  EXPECT_EQ(dataFindEventById(meet, 9), nullptr);

  LENEX_ELEMENT* c1 = dataAddClub(meet);
  LENEX_ELEMENT* c2 = dataAddClub(meet);
  dataSetAttribute(dataAddAthlete(c1), "athleteid", "1");
  LENEX_ELEMENT* a2 = dataAddAthlete(c2);
  dataSetAttribute(a2, "athleteid", "2");
  EXPECT_EQ(dataFindAthleteById(meet, 2), a2);
  // The path is relative to the start element, and here the values are compared as exact text,
  // unlike in the finds by id. "8XYZ" therefore finds nothing, and an empty list of conditions
  // accepts the first element on the path.
  EXPECT_EQ(dataFindByAttributes(s2, "EVENTS/EVENT", {{"eventid", "8xyz"}}), e3);
  EXPECT_EQ(dataFindByAttributes(s2, "EVENTS/EVENT", {{"eventid", "8XYZ"}}), nullptr);
  EXPECT_EQ(dataFindByAttributes(s2, "EVENTS/EVENT", {}), e2);
  // With an empty path the start element itself is tested.
  EXPECT_EQ(dataFindByNumericAttribute(e3, "", "eventid", 8), e3);
}

TEST(LenexData, EnclosingAndSession) {
  Doc d = newDoc();
  LENEX_ELEMENT* meet = dataAddMeet(d.get());
  LENEX_ELEMENT* session = dataAddSession(meet);
  LENEX_ELEMENT* event = dataAddEvent(session);
  LENEX_ELEMENT* entry = dataAddEntry(dataAddAthlete(dataAddClub(meet)));
  // The search begins with the element itself, so a session is its own session. The entry lies
  // under CLUBS, outside any session, and gives null.
  EXPECT_EQ(dataGetSession(session), session);
  EXPECT_EQ(dataGetSession(event), session);
  EXPECT_EQ(dataGetSession(entry), nullptr);
  // The name may be given in lower case, although elements are stored in upper case.
  EXPECT_EQ(dataGetEnclosing(entry, "meet"), meet);
  EXPECT_EQ(dataGetEnclosing(entry, ""), nullptr);  // the document node never counts
}

TEST(LenexData, LookupFollowsStepsAndIndexes) {
  Doc d = newDoc();
  LENEX_ELEMENT* m1 = dataAddMeet(d.get());
  LENEX_ELEMENT* m2 = dataAddMeet(d.get());
  EXPECT_EQ(dataLookup(m1, "/LENEX/MEETS/MEET[2]"), m2);
  // An index of 0 means the same as no index, the first match. An index beyond the last sibling
  // gives null.
  EXPECT_EQ(dataLookup(m1, "/LENEX/MEETS/MEET[0]"), m1);
  EXPECT_EQ(dataLookup(m1, "/LENEX/MEETS/MEET[3]"), nullptr);
  EXPECT_EQ(dataLookup(m1, "/lenex"), nullptr);  // case-sensitive
  // An empty path has no steps to follow and returns the start element.
  EXPECT_EQ(dataLookup(m1, ""), m1);
  EXPECT_EQ(dataLookup(nullptr, "MEET"), nullptr);
}

// The root gets 120 children, three rounds of N0 to N39. The last one is the third N39, although
// 119 siblings stand before it.
TEST(LenexData, PathIndexCountsOnlySiblingsOfTheSameName) {
  Doc d = newDoc();
  LENEX_ELEMENT* root = dataGetRoot(d.get());
  // More distinct names under one parent than the inline counter holds.
  LENEX_ELEMENT* last = nullptr;
  for (int round = 0; round < 3; ++round)
    for (int i = 0; i < 40; ++i) last = dataAddChild(root, "N" + std::to_string(i));
  EXPECT_EQ(dataNodePath(d.get(), last), "/LENEX/N39[3]");
  EXPECT_EQ(dataNodePath(d.get(), dataLookup(root, "N3[2]")), "/LENEX/N3[2]");
  EXPECT_EQ(dataNodePath(d.get(), dataLookup(root, "N0")), "/LENEX/N0");
}

TEST(LenexData, ChildNamesAreUpperCased) {
  Doc d = newDoc();
  LENEX_ELEMENT* child = dataAddChild(dataGetRoot(d.get()), "meets");
  EXPECT_EQ(child->zName, "MEETS");
  // The stored name is "MEETS", so this search finds the child. The next call looks for "meets"
  // exactly, finds nothing and appends another element, so callers must pass the name in upper
  // case to reuse a collector.
  EXPECT_EQ(dataGetOrAddChild(dataGetRoot(d.get()), "MEETS"), child);
  EXPECT_NE(dataGetOrAddChild(dataGetRoot(d.get()), "meets"), child);  // exact name
}

TEST(LenexData, DeepPathsKeepEveryStep) {
  Doc d = newDoc();
  LENEX_ELEMENT* e = dataGetRoot(d.get());
  std::string expected = "/LENEX";
  // Each level first gets a B and then the element the path continues with. For even i that is the
  // only A, giving "/A"; for odd i it is the second B, giving "/B[2]". A path that loses or
  // miscounts a step anywhere in the 101 levels differs from the expected text.
  for (int i = 0; i < 100; ++i) {
    dataAddChild(e, "B");
    e = dataAddChild(e, i % 2 ? "B" : "A");
    expected += i % 2 ? "/B[2]" : "/A";
  }
  EXPECT_EQ(dataNodePath(d.get(), e), expected);
}
