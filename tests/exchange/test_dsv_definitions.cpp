// DSV list definitions: shape of the eight list types, lookup cache and line patterns.
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "exchange/dsv.h"

namespace {

// Compares names exactly, so callers pass them in lower case as the definitions hold them. The
// result points into the definition itself, and d must not be null. Null means the list type lacks
// the element, which is the expected answer for "handicap" in version 6.
const DSV_ELEMENT_DEF* findElement(const DSV_DEFINITION* d, const std::string& name) {
  for (const auto& e : d->Elemente)
    if (e.zName == name) return &e;
  return nullptr;
}

// Null stands for either a missing element or a missing attribute; a caller that must tell them
// apart asks findElement first.
const DSV_ATTRIBUTE_DEF* findAttribute(const DSV_DEFINITION* d, const std::string& element,
                                       const std::string& name) {
  const DSV_ELEMENT_DEF* e = findElement(d, element);
  if (!e) return nullptr;
  for (const auto& a : e->Attribute)
    if (a.zName == name) return &a;
  return nullptr;
}

// Spelled exactly as dsvGetDefinition needs them, since the lookup minds case and trailing blanks.
const char* const kListTypes[] = {"Wettkampfdefinitionsliste", "Vereinsmeldeliste", "Wettkampfergebnisliste",
                                  "Vereinsergebnisliste"};

}  // namespace

TEST(DsvDefinitions, ElementCountsAndHeaderOfEveryListType) {
  // The two Vereinsmeldeliste counts differ, 16 against 17, because version 7 adds HANDICAP.
  struct Case {
    int version;
    const char* listart;
    std::size_t elements;
  } cases[] = {
      {7, "Wettkampfdefinitionsliste", 18}, {7, "Vereinsmeldeliste", 17},
      {7, "Wettkampfergebnisliste", 18},    {7, "Vereinsergebnisliste", 20},
      {6, "Wettkampfdefinitionsliste", 18}, {6, "Vereinsmeldeliste", 16},
      {6, "Wettkampfergebnisliste", 18},    {6, "Vereinsergebnisliste", 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.listart) + " " + std::to_string(c.version));
    const DSV_DEFINITION* d = dsvGetDefinition(c.version, c.listart);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->Elemente.size(), c.elements);
    EXPECT_EQ(d->zVersion, std::to_string(c.version));
    EXPECT_EQ(d->zListart, c.listart);
    // FORMAT and ERZEUGER open every list, DATEIENDE (no attributes) closes it.
    ASSERT_GE(d->Elemente.size(), 3u);
    EXPECT_EQ(d->Elemente[0].zName, "format");
    EXPECT_EQ(d->Elemente[1].zName, "erzeuger");
    EXPECT_EQ(d->Elemente.back().zName, "dateiende");
    EXPECT_TRUE(d->Elemente.back().Attribute.empty());
    // The type of the first two FORMAT values pins the list to its own header: for version 7 entry
    // lists they are "(Vereinsmeldeliste)" and "[7]", so each admits a single value.
    EXPECT_EQ(d->Elemente[0].Attribute[0].zTyp, "(" + std::string(c.listart) + ")");
    EXPECT_EQ(d->Elemente[0].Attribute[1].zTyp, "[" + std::to_string(c.version) + "]");
  }
}

TEST(DsvDefinitions, UnknownPairsGiveNoneAndStayCached) {
  EXPECT_EQ(dsvGetDefinition(5, "Vereinsmeldeliste"), nullptr);
  EXPECT_EQ(dsvGetDefinition(7, "vereinsmeldeliste"), nullptr);
  EXPECT_EQ(dsvGetDefinition(7, "Vereinsmeldeliste "), nullptr);
  // The same failing lookup again: whatever the first one left in the cache must still answer
  // null.
  EXPECT_EQ(dsvGetDefinition(7, "Vereinsmeldeliste "), nullptr);
  EXPECT_EQ(dsvBuildDefinition(-1, "Vereinsmeldeliste"), nullptr);
  // Compares addresses, not contents: a repeated lookup must hand out the same object, and the two
  // versions must not share one.
  const DSV_DEFINITION* first = dsvGetDefinition(7, "Vereinsmeldeliste");
  EXPECT_EQ(first, dsvGetDefinition(7, "Vereinsmeldeliste"));
  EXPECT_NE(first, dsvGetDefinition(6, "Vereinsmeldeliste"));
}

// Attribute names also serve as group names in the line pattern, as in (?<trainr>\d+). Digits are
// allowed there for names such as nat1, but not in element names.
TEST(DsvDefinitions, NamesAreLowerCaseLettersAndEveryPatternCompiles) {
  for (int version : {6, 7}) {
    for (const char* listart : kListTypes) {
      const DSV_DEFINITION* d = dsvGetDefinition(version, listart);
      ASSERT_NE(d, nullptr);
      for (const auto& e : d->Elemente) {
        // The cast is needed because islower is undefined for negative char values.
        for (char c : e.zName) EXPECT_TRUE(std::islower(static_cast<unsigned char>(c))) << e.zName;
        for (const auto& a : e.Attribute)
          for (char c : a.zName)
            EXPECT_TRUE(std::islower(static_cast<unsigned char>(c)) || std::isdigit(c)) << a.zName;
        const DsvLinePattern& p = dsvElementPattern(e);
        EXPECT_GE(p.iRegex, 0) << p.zText;
        // One group number per attribute, in attribute order, so that value a of a line is read
        // from group Gruppen[a]. DATEIENDE has no attributes and gives an empty list.
        ASSERT_EQ(p.Gruppen.size(), e.Attribute.size());
        // Group 0 is the whole match, so a number of 0 would return the entire line as the
        // attribute's value.
        for (int g : p.Gruppen) EXPECT_GT(g, 0) << p.zText;
      }
    }
  }
}

TEST(DsvDefinitions, DifferencesBetweenTheVersions) {
  const DSV_DEFINITION* wd6 = dsvGetDefinition(6, "Wettkampfdefinitionsliste");
  const DSV_DEFINITION* wd7 = dsvGetDefinition(7, "Wettkampfdefinitionsliste");
  // With iPflicht 1 an empty value makes the whole line unreadable; with 0 it is accepted.
  EXPECT_EQ(findAttribute(wd6, "bankverbindung", "bic")->iPflicht, 1);
  EXPECT_EQ(findAttribute(wd7, "bankverbindung", "bic")->iPflicht, 0);
  EXPECT_EQ(findAttribute(wd6, "wettkampf", "bestenliste")->zTyp, "(SW|MS|FS|KG|XX)");
  EXPECT_EQ(findAttribute(wd7, "wettkampf", "bestenliste")->zTyp, "(SW|MS|KG|EW|PA|XX)");
  EXPECT_EQ(findAttribute(wd7, "pflichtzeit", "geschlecht")->zTyp, "[MWD]");

  const DSV_DEFINITION* vm6 = dsvGetDefinition(6, "Vereinsmeldeliste");
  const DSV_DEFINITION* vm7 = dsvGetDefinition(7, "Vereinsmeldeliste");
  EXPECT_EQ(findElement(vm6, "handicap"), nullptr);
  ASSERT_NE(findElement(vm7, "handicap"), nullptr);
  EXPECT_EQ(vm7->Elemente[11].zName, "handicap");  // between PNMELDUNG and STARTPN
  EXPECT_EQ(findAttribute(vm6, "pnmeldung", "nat1"), nullptr);
  EXPECT_EQ(findElement(vm7, "pnmeldung")->Attribute.back().zName, "nat3");
  // F and Z keep finals and semi-finals readable in an entry list; without them those WETTKAMPF
  // lines would be refused and starts naming them would dangle.
  EXPECT_EQ(findAttribute(vm7, "wettkampf", "wkart")->zTyp, "[VZFE]");

  // VEREIN: once in a club's lists, repeatable in a meet's result list.
  EXPECT_EQ(findElement(vm7, "verein")->iEinmal, 1);
  // iEinmal 1 does not drop repeats: the reader keeps every VEREIN record and only warns.
  EXPECT_EQ(findElement(dsvGetDefinition(7, "Vereinsergebnisliste"), "verein")->iEinmal, 1);
  EXPECT_EQ(findElement(dsvGetDefinition(7, "Wettkampfergebnisliste"), "verein")->iEinmal, 0);
  EXPECT_EQ(findAttribute(dsvGetDefinition(6, "Wettkampfergebnisliste"), "staffelperson", "dsvid")->iPflicht,
            1);
}

TEST(DsvDefinitions, DefaultsOfOptionalAttributes) {
  struct Case {
    int version;
    const char* listart;
    const char* element;
    const char* attribute;
    const char* standard;
  } cases[] = {
      {7, "Wettkampfdefinitionsliste", "wettkampf", "anzahl", "1"},
      {6, "Wettkampfdefinitionsliste", "abschnitt", "relativ", "N"},
      {7, "Vereinsmeldeliste", "pnmeldung", "dsvid", "0"},
      {7, "Vereinsmeldeliste", "startpn", "zeit", "00:00:00,00"},
      {6, "Vereinsmeldeliste", "startst", "zeit", "00:00:00,00"},
      {7, "Wettkampfergebnisliste", "pnreaktion", "art", "+"},
      {6, "Wettkampfergebnisliste", "pnergebnis", "dsvid", "0"},
      {7, "Vereinsergebnisliste", "abschnitt", "relativ", ""},
      {6, "Vereinsergebnisliste", "person", "dsvid", "0"},
      {7, "Vereinsergebnisliste", "stabloese", "art", "+"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.listart) + " " + c.element + "." + c.attribute);
    const DSV_ATTRIBUTE_DEF* a =
        findAttribute(dsvGetDefinition(c.version, c.listart), c.element, c.attribute);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->iPflicht, 0);
    // The default replaces an empty value on reading, so a start without a time yields
    // 00:00:00,00. An empty default leaves the value empty.
    EXPECT_EQ(a->zStandard, c.standard);
  }
}

TEST(DsvDefinitions, LinePatternStaysOnOneLine) {
  const DSV_ELEMENT_DEF* trainer = findElement(dsvGetDefinition(7, "Vereinsmeldeliste"), "trainer");
  const DsvLinePattern& p = dsvElementPattern(*trainer);
  // Blanks are matched with [ \t] rather than \s, and the name excludes \r and \n, so
  // "TRAINER:1;Hans Meier" without its last semicolon cannot run on into the next line.
  EXPECT_EQ(p.zText,
            "^TRAINER[ \\t]*:[ \\t]*[ \\t]*(?<trainr>\\d+)[ \\t]*;[ \\t]*(?<name>[^;\\r\\n]+)[ \\t]*;");
  EXPECT_EQ(dsvElementPattern(*trainer).iRegex, p.iRegex);  // compiled once
  // "zeichen" becomes a class for one character, while a type already written as a class passes
  // through unchanged.
  EXPECT_EQ(dsvTypePattern("zeichen"), "[^;\\r\\n]");
  EXPECT_EQ(dsvTypePattern("[MWX]"), "[MWX]");
}
