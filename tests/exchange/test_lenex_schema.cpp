// LENEX schema catalogue and its look-ups.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "exchange/lenex/Schema.h"

namespace {

// Checks the LENEX schema catalogue through its C-style functions: a test creates a catalogue,
// looks up an element by name and steps through that element's attributes, values and children.
// The position of such a walk belongs to the element, so a getter answers for whatever the last
// find, reset or next call selected, and the order of calls matters. Values can be walked only
// once an attribute is selected and its values are reset. The catalogue is owned by a unique_ptr
// that ends in schemaFree, and element pointers are borrowed from it.
struct SchemaFree {
  void operator()(LENEX_SCHEMA* s) const { schemaFree(s); }
};
using Schema = std::unique_ptr<LENEX_SCHEMA, SchemaFree>;

// Collects an attribute's values in catalogue order. As a side effect the attribute stays selected
// on the element and its value walk is used up.
std::vector<std::string> values(LENEX_SCHEMA_ELEMENT* e, const char* attribute) {
  std::vector<std::string> out;
  // The find must come first, because the reset works on the selected attribute. Without the early
  // return a failed find would keep the earlier selection, and that attribute's values would be
  // collected instead.
  if (!schemaFindAttribute(e, attribute) || schemaResetValues(e) != 1) return out;
  while (schemaNextValue(e)) out.push_back(schemaGetValue(e));
  return out;
}

}  // namespace

// The order is that of the definitions, not the alphabet: RELAYS stands before RELAYPOSITION. A
// new element needs its entry here at the same position.
TEST(LenexSchema, CatalogueHoldsTheElementsInDefinitionOrder) {
  Schema s(schemaCreate());
  const std::vector<std::string> order = {"AGEDATE",
                                          "AGEGROUP",
                                          "AGEGROUPS",
                                          "ATHLETE",
                                          "ATHLETES",
                                          "BANK",
                                          "CLUB",
                                          "CLUBS",
                                          "CONSTRUCTOR",
                                          "CONTACT",
                                          "ENTRIES",
                                          "ENTRY",
                                          "EVENT",
                                          "EVENTS",
                                          "FACILITY",
                                          "FEE",
                                          "FEES",
                                          "HANDICAP",
                                          "HEAT",
                                          "HEATS",
                                          "JUDGE",
                                          "JUDGES",
                                          "LENEX",
                                          "MEET",
                                          "MEETINFO",
                                          "MEETS",
                                          "OFFICIAL",
                                          "OFFICIALS",
                                          "POINTTABLE",
                                          "POOL",
                                          "QUALIFY",
                                          "RANKING",
                                          "RANKINGS",
                                          "RECORD",
                                          "RECORDLIST",
                                          "RECORDLISTS",
                                          "RECORDS",
                                          "RELAY",
                                          "RELAYS",
                                          "RELAYPOSITION",
                                          "RELAYPOSITIONS",
                                          "RESULT",
                                          "RESULTS",
                                          "SESSION",
                                          "SESSIONS",
                                          "SPLIT",
                                          "SPLITS",
                                          "SWIMSTYLE",
                                          "TIMESTANDARD",
                                          "TIMESTANDARDS",
                                          "TIMESTANDARDLIST",
                                          "TIMESTANDARDLISTS",
                                          "TIMESTANDARDREF",
                                          "TIMESTANDARDREFS"};
  // Fatal on purpose, since the loop below indexes mElements by the length of the expected list.
  ASSERT_EQ(s->mElements.size(), order.size());
  int collectors = 0;
  for (std::size_t i = 0; i < order.size(); ++i) {
    const LENEX_SCHEMA_ELEMENT& e = s->mElements[i];
    EXPECT_EQ(e.zName, order[i]);
    // A collector wraps repeated items and is named after them, as CLUBS for CLUB, with ENTRIES as
    // the irregular plural. It has an item name in place of attributes and a child list.
    if (e.iCollector) {
      ++collectors;
      EXPECT_EQ(e.zName, e.zItem == "ENTRY" ? std::string("ENTRIES") : e.zItem + "S") << e.zName;
      EXPECT_TRUE(e.mAttributes.empty() && e.mChildren.empty());
    } else {
      EXPECT_EQ(e.zItem, "");
    }
  }
  // The loop alone would accept an element that lost both its flag and its item name; the total of
  // 21 among 54 elements catches that.
  EXPECT_EQ(collectors, 21);
  EXPECT_EQ(schemaGetItem(schemaGetElement(s.get(), "ENTRIES")), "ENTRY");
}

TEST(LenexSchema, ElementLookupIgnoresCase) {
  Schema s(schemaCreate());
  // Both spellings give the same pointer, so they also share one set of cursors. Two null results
  // would compare equal too, which the next check rules out.
  EXPECT_EQ(schemaGetElement(s.get(), "mEeT"), schemaGetElement(s.get(), "MEET"));
  EXPECT_NE(schemaGetElement(s.get(), "meet"), nullptr);
  EXPECT_EQ(schemaGetElement(s.get(), ""), nullptr);
  // The whole name has to match; a known name with an extra letter finds nothing.
  EXPECT_EQ(schemaGetElement(s.get(), "MEETZ"), nullptr);
}

TEST(LenexSchema, AttributeAndChildCursors) {
  Schema s(schemaCreate());
  LENEX_SCHEMA_ELEMENT* athlete = schemaGetElement(s.get(), "ATHLETE");
  // The search ignores case, but the getter returns the catalogue's own spelling, here all lower
  // case.
  EXPECT_EQ(schemaFindAttribute(athlete, "BirthDate"), 1);
  EXPECT_EQ(schemaGetAttributeName(athlete), "birthdate");
  EXPECT_EQ(schemaGetAttributeType(athlete), LENEX_TYPE_DATE);
  EXPECT_EQ(schemaFindAttribute(athlete, "nothing"), 0);
  EXPECT_EQ(schemaGetAttributeName(athlete), "birthdate");  // kept
  // A collector has no attributes, so the search simply reports 0.
  EXPECT_EQ(schemaFindAttribute(schemaGetElement(s.get(), "CLUBS"), "name"), 0);

  // After a reset no attribute is selected, and the getters return neutral answers (-1, 0, empty)
  // until the next step or find.
  schemaResetAttributes(athlete);
  EXPECT_EQ(schemaGetAttributeType(athlete), -1);
  EXPECT_EQ(schemaGetAttributeRequired(athlete), 0);
  EXPECT_EQ(schemaGetAttributeName(athlete), "");
  EXPECT_EQ(schemaResetValues(athlete), -1);
  ASSERT_NE(schemaNextAttribute(athlete), nullptr);
  EXPECT_EQ(schemaGetAttributeName(athlete), "athleteid");
  EXPECT_EQ(schemaGetAttributeContext(athlete), "MEET");
  // schemaResetValues has three outcomes: -1 with nothing selected, 0 here for athleteid, and 1
  // when there are values to walk, which is the one values() requires.
  EXPECT_EQ(schemaResetValues(athlete), 0);

  EXPECT_EQ(values(athlete, "gender"), (std::vector<std::string>{"M", "F"}));
  // The helper has already walked to the end, and asking again stays false instead of starting
  // over.
  EXPECT_FALSE(schemaNextValue(athlete));

  LENEX_SCHEMA_ELEMENT* lenex = schemaGetElement(s.get(), "LENEX");
  EXPECT_EQ(schemaFindChild(lenex, "constructor"), 1);
  EXPECT_EQ(schemaGetChildRequired(lenex), 1);
  // Only direct children count: LENEX holds MEETS, and MEET sits one level below. The failed
  // search leaves CONSTRUCTOR selected.
  EXPECT_EQ(schemaFindChild(lenex, "MEET"), 0);
  EXPECT_EQ(schemaGetChildName(lenex), "CONSTRUCTOR");
  // Needed before the walk, which would otherwise go on from CONSTRUCTOR and miss it.
  schemaResetChildren(lenex);
  EXPECT_EQ(schemaGetChildName(lenex), "");
  EXPECT_EQ(schemaGetChildRequired(lenex), 0);
  std::string children;
  while (schemaNextChild(lenex)) children += schemaGetChildName(lenex) + " ";
  EXPECT_EQ(children, "CONSTRUCTOR MEETS RECORDLISTS TIMESTANDARDLISTS ");
  EXPECT_EQ(schemaGetChildName(lenex), "TIMESTANDARDLISTS");  // stays on the last

  LENEX_SCHEMA_ELEMENT* contact = schemaGetElement(s.get(), "CONTACT");
  EXPECT_EQ(schemaFindAttribute(contact, "email"), 1);
  // The context limits where the attribute is required; the validator tests show email demanded
  // below CONSTRUCTOR but not below MEET.
  EXPECT_EQ(schemaGetAttributeContext(contact), "CONSTRUCTOR");
  EXPECT_EQ(schemaGetAttributeRequired(contact), 1);
}

TEST(LenexSchema, ValueListsAndDefaults) {
  Schema s(schemaCreate());
  LENEX_SCHEMA_ELEMENT* meet = schemaGetElement(s.get(), "MEET");
  std::vector<std::string> nations = values(meet, "nation");
  ASSERT_EQ(nations.size(), 210u);
  EXPECT_EQ(nations.front(), "AFG");
  // A position inside the list pins the order: a nation added or dropped before GER shifts it even
  // if the total is kept.
  EXPECT_EQ(nations[72], "GER");
  EXPECT_EQ(nations.back(), "ZIM");
  EXPECT_EQ(values(meet, "course").size(), 11u);
  EXPECT_EQ(values(meet, "timing").size(), 5u);
  EXPECT_EQ(values(meet, "touchpadmode"), (std::vector<std::string>{"ONESIDE", "BOTHSIDE"}));
  std::vector<std::string> currencies = values(schemaGetElement(s.get(), "FEE"), "currency");
  ASSERT_EQ(currencies.size(), 28u);
  EXPECT_EQ(currencies[7], "DR");
  // The empty string is a listed value here, so an empty type is a valid choice and not a missing
  // one.
  EXPECT_EQ(values(schemaGetElement(s.get(), "EVENT"), "type"), (std::vector<std::string>{"", "MASTERS"}));
  EXPECT_EQ(values(schemaGetElement(s.get(), "RELAY"), "handicap"),
            (std::vector<std::string>{"0", "14", "20", "34", "49"}));
  EXPECT_EQ(values(schemaGetElement(s.get(), "HANDICAP"), "free").back(), "GER.GB");
  EXPECT_EQ(values(schemaGetElement(s.get(), "AGEGROUP"), "handicap").size(), 19u);

  LENEX_SCHEMA_ELEMENT* event = schemaGetElement(s.get(), "EVENT");
  struct Default {
    const char* attribute;
    const char* value;
  } defaults[] = {{"gender", "A"}, {"round", "TIM"}, {"run", "1"}, {"preveventid", "-1"}, {"number", ""}};
  for (const Default& d : defaults) {
    // Fatal, because a failed find keeps the previous attribute and the next line would compare
    // that one's default.
    ASSERT_EQ(schemaFindAttribute(event, d.attribute), 1);
    EXPECT_EQ(schemaGetAttributeDefault(event), d.value);
  }
}
