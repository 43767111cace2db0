// LENEX validator: type patterns, contexts, attribute, child and required checks with their messages.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "exchange/lenex/Validator.h"

namespace {

// Checks the validator that judges LENEX attributes and children against the schema catalogue.
// Type patterns and contexts are free functions tested from tables without a validator; the other
// tests use a fixture that owns one. A check takes the names together with the element's path,
// because the path decides which catalogue rules apply, and returns 1 for accepted, 0 for a
// finding or 2 for an empty value with a default. Findings stay in the validator until the next
// check, so messages() has to be read right after the check it belongs to.
struct ValidatorFree {
  void operator()(LENEX_VALIDATOR* v) const { validatorFree(v); }
};

// GoogleTest builds a new fixture for each test, so messages and other validator state cannot leak
// from one test into the next.
class LenexValidator : public testing::Test {
 protected:
  std::unique_ptr<LENEX_VALIDATOR, ValidatorFree> v{validatorCreate()};

  // "code:text" for every message of the last check.
  std::string messages() {
    std::string out;
    // Rewinds first, because the code and text getters speak only for the current message and next
    // has to move onto the first one. Two missing attributes come out as "3:agemax;3:agemin;", so
    // a comparison covers number, order and content of the messages at once.
    validatorResetMessages(v.get());
    while (validatorNextMessage(v.get()))
      out += std::to_string(validatorGetMessageCode(v.get())) + ":" + validatorGetMessageText(v.get()) + ";";
    return out;
  }
  std::int64_t attribute(const char* element, const char* name, const char* value, const char* path) {
    return validatorCheckAttribute(v.get(), element, name, value, path);
  }
};

}  // namespace

// A value passes if the pattern occurs somewhere in it: "x2024-07-01y" is accepted as a date,
// while "2024-7-1" fails because month and day need two digits. In a swim time the character
// before the hundredths is free, so a dot, a comma and even "ü" pass, but a line break does not. A
// reaction time of "12" fails, whereas "+12", "012" and ",5" pass.
TEST(LenexValidatorPatterns, MatchAnywhereInTheValue) {
  // The last rows cover types with nothing to match: LENEX_TYPE_ENUM refuses even "M", and the
  // unknown type 42 refuses "x". Such a type gives false and does not pass by default.
  struct Case {
    std::int64_t type;
    const char* value;
    bool passes;
  } cases[] = {
      {LENEX_TYPE_TEXT, "", true},
      {LENEX_TYPE_TEXT, "a\r\nb", true},
      {LENEX_TYPE_NUMBER, "12a", true},
      {LENEX_TYPE_ASCII, "Müller", true},
      {LENEX_TYPE_AMOUNT, "12,50", true},
      {LENEX_TYPE_DATE, "2024-07-01", true},
      {LENEX_TYPE_DATE, "x2024-07-01y", true},
      {LENEX_TYPE_DATE, "2024-7-1", false},
      {LENEX_TYPE_DATE, "01.07.2024", false},
      {LENEX_TYPE_DATE, "", false},
      {LENEX_TYPE_DAYTIME, "09:30", true},
      {LENEX_TYPE_DAYTIME, "09:30:00", true},
      {LENEX_TYPE_DAYTIME, "9:30", false},
      {LENEX_TYPE_DAYTIME, "09:3a", false},
      {LENEX_TYPE_SWIMTIME, "NT", true},
      {LENEX_TYPE_SWIMTIME, "00:01:02.34", true},
      {LENEX_TYPE_SWIMTIME, "00:01:02,34", true},
      {LENEX_TYPE_SWIMTIME, "00:01:02ü34", true},
      {LENEX_TYPE_SWIMTIME, "00:01:02\n34", false},
      {LENEX_TYPE_SWIMTIME, "1:02.34", false},
      {LENEX_TYPE_SWIMTIME, "00:01:02.3", false},
      {LENEX_TYPE_REACTIONTIME, "+12", true},
      {LENEX_TYPE_REACTIONTIME, "-3", true},
      {LENEX_TYPE_REACTIONTIME, "012", true},
      {LENEX_TYPE_REACTIONTIME, ",5", true},
      {LENEX_TYPE_REACTIONTIME, "12", false},
      {LENEX_TYPE_REACTIONTIME, "0", true},  // 0.00 as the format sends it
      {LENEX_TYPE_IDENTIFIER, "A123", true},
      {LENEX_TYPE_IDENTIFIER, "123", false},
      {LENEX_TYPE_ENUM, "M", false},
      {42, "x", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(validatorMatchPattern(c.type, c.value), c.passes) << c.type << " " << c.value;
}

// A context holds if a slash plus its name occurs anywhere in the path. The slash guards the
// front, so "/XRECORD" does not satisfy RECORD, but nothing guards the end, so MEETINFO satisfies
// MEET. With "|" one of the names is enough, a leading "!" turns the result round, and an empty
// context holds everywhere. When adding a context, check which longer element names begin with it.
TEST(LenexValidatorPatterns, ContextsArePlainSearchesForSlashAndName) {
  struct Case {
    const char* path;
    const char* context;
    bool holds;
  } cases[] = {
      {"/LENEX/MEETS/MEET", "", true},
      {"/LENEX/MEETS", "MEET", true},  // /MEETS contains /MEET
      {"/LENEX/RECORDLISTS/RECORDLIST/RECORDS/RECORD/MEETINFO", "MEET", true},
      {"/LENEX/TIMESTANDARDLISTS/TIMESTANDARDLIST/AGEGROUP", "EVENT", false},
      {"/LENEX/MEETS/MEET/SESSIONS/SESSION/EVENTS/EVENT/AGEGROUPS/AGEGROUP", "EVENT", true},
      {"/LENEX/RECORDLISTS/RECORDLIST/RECORDS/RECORD/RELAY/RELAYPOSITIONS/RELAYPOSITION/MEETINFO",
       "ENTRY|RELAYPOSITION", true},
      {"/LENEX/RECORDLISTS/RECORDLIST/RECORDS/RECORD/MEETINFO", "ENTRY|RELAYPOSITION", false},
      {"/LENEX/RECORDLISTS/RECORDLIST/CLUB", "!RECORDLIST", false},
      {"/LENEX/MEETS/MEET/CLUBS/CLUB", "!RECORDLIST", true},
      {"/LENEX/MEETS/MEET/FEES/FEE", "!FEES", false},
      {"/LENEX/MEETS/MEET/SESSIONS/SESSION/EVENTS/EVENT/FEE", "!FEES", true},
      {"/LENEX/MEETS/MEET/XRECORD", "RECORD", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(validatorMatchContext(c.path, c.context), c.holds) << c.path << " " << c.context;
}

TEST_F(LenexValidator, AttributeValuesAndTheirMessages) {
  const char* athlete = "/LENEX/MEETS/MEET/CLUBS/CLUB/ATHLETES/ATHLETE";
  EXPECT_EQ(attribute("ATHLETE", "gender", "M", athlete), 1);
  EXPECT_EQ(messages(), "");
  // With no message to stand on, the code is -1, which keeps it apart from code 0 for an unknown
  // attribute.
  EXPECT_EQ(validatorGetMessageCode(v.get()), -1);
  EXPECT_EQ(validatorResetMessages(v.get()), 0);

  // Listed values are compared with case, so "m" is not "M". Code 1 stands for a value outside the
  // list and quotes it.
  EXPECT_EQ(attribute("ATHLETE", "gender", "m", athlete), 0);
  EXPECT_EQ(messages(), "1:gender = 'm';");
  // Code 2 reports a value that fails its type pattern, here a date with the day first.
  EXPECT_EQ(attribute("ATHLETE", "birthdate", "01.02.2000", athlete), 0);
  EXPECT_EQ(messages(), "2:birthdate = '01.02.2000';");
  EXPECT_EQ(attribute("ATHLETE", "Gender", "M", athlete), 0);  // names compared exactly here
  EXPECT_EQ(messages(), "0:Gender;");
  // An empty value for an optional attribute is accepted silently, whereas an empty lastname below
  // counts as a missing required attribute, code 3.
  EXPECT_EQ(attribute("ATHLETE", "nameprefix", "", athlete), 1);
  EXPECT_EQ(messages(), "");
  EXPECT_EQ(attribute("ATHLETE", "lastname", "", athlete), 0);
  EXPECT_EQ(messages(), "3:lastname;");
  // A person without first name: given empty, the required first name is given.
  EXPECT_EQ(attribute("ATHLETE", "firstname", "", athlete), 1);
  EXPECT_EQ(messages(), "");
  // With an unknown element there are no rules to judge the attribute by, so the single message
  // names the element and not "x".
  EXPECT_EQ(attribute("NOSUCH", "x", "1", athlete), 0);
  EXPECT_EQ(messages(), "6:NOSUCH;");

  const char* event = "/LENEX/MEETS/MEET/SESSIONS/SESSION/EVENTS/EVENT";
  // The result 2 tells the caller that the value is empty but the catalogue has a default, which
  // validatorGetDefault then supplies.
  EXPECT_EQ(attribute("EVENT", "gender", "", event), 2);
  EXPECT_EQ(validatorGetDefault(v.get(), "EVENT", "gender"), "A");
  // The default look-up ignores case for both names, unlike the attribute check above, which
  // refuses "Gender".
  EXPECT_EQ(validatorGetDefault(v.get(), "event", "GENDER"), "A");
  // An empty string comes back both for an attribute without a default and for an unknown element,
  // so the caller cannot tell the two apart from this result.
  EXPECT_EQ(validatorGetDefault(v.get(), "EVENT", "number"), "");
  EXPECT_EQ(validatorGetDefault(v.get(), "NOSUCH", "number"), "");
  // Gives 1 and not 2, because the empty string is itself one of the listed values of type.
  EXPECT_EQ(attribute("EVENT", "type", "", event), 1);
  EXPECT_EQ(attribute("EVENT", "type", "MASTERS", event), 1);
  EXPECT_EQ(attribute("EVENT", "type", "X", event), 0);
}

TEST_F(LenexValidator, CatalogueContextsDecideWhatIsRequiredAndKnown) {
  const char* inEvent = "/LENEX/MEETS/MEET/SESSIONS/SESSION/EVENTS/EVENT/AGEGROUPS/AGEGROUP";
  const char* inList = "/LENEX/TIMESTANDARDLISTS/TIMESTANDARDLIST/AGEGROUP";
  // The same element has different duties in different places: agegroupid is demanded below an
  // event but not in a time standard list, while agemin and agemax are demanded in both.
  EXPECT_EQ(validatorCheckRequiredAttributes(v.get(), "AGEGROUP", {}, inEvent), 0);
  EXPECT_EQ(messages(), "3:agegroupid;3:agemax;3:agemin;");
  EXPECT_EQ(validatorCheckRequiredAttributes(v.get(), "AGEGROUP", {}, inList), 0);
  EXPECT_EQ(messages(), "3:agemax;3:agemin;");

  EXPECT_EQ(validatorCheckRequiredAttributes(v.get(), "CONTACT", {}, "/LENEX/CONSTRUCTOR/CONTACT"), 0);
  EXPECT_EQ(messages(), "3:email;");
  EXPECT_EQ(validatorCheckRequiredAttributes(v.get(), "CONTACT", {}, "/LENEX/MEETS/MEET/CONTACT"), 1);

  // A fee inside the meet's FEES collector must state its type, while a fee directly below an
  // event need not. The second call also passes "VALUE" in capitals, which still counts as the
  // required value.
  EXPECT_EQ(validatorCheckRequiredAttributes(v.get(), "FEE", {"value"}, "/LENEX/MEETS/MEET/FEES/FEE"), 0);
  EXPECT_EQ(messages(), "3:type;");
  EXPECT_EQ(validatorCheckRequiredAttributes(v.get(), "FEE", {"VALUE"},
                                             "/LENEX/MEETS/MEET/SESSIONS/SESSION/EVENTS/EVENT/FEE"),
            1);

  // A record has to say where and when it was swum, so city, date and nation are required; the
  // same element below an entry may be empty.
  const char* recordInfo = "/LENEX/RECORDLISTS/RECORDLIST/RECORDS/RECORD/MEETINFO";
  EXPECT_EQ(validatorCheckRequiredAttributes(v.get(), "MEETINFO", {}, recordInfo), 0);
  EXPECT_EQ(messages(), "3:city;3:date;3:nation;");
  EXPECT_EQ(
      validatorCheckRequiredAttributes(
          v.get(), "MEETINFO", {}, "/LENEX/MEETS/MEET/CLUBS/CLUB/ATHLETES/ATHLETE/ENTRIES/ENTRY/MEETINFO"),
      1);

  // Code 7 means that the catalogue knows ATHLETES as a child of CLUB but not at this path. A
  // child the element does not have anywhere gets code 8 instead.
  const char* recordClub = "/LENEX/RECORDLISTS/RECORDLIST/RECORDS/RECORD/ATHLETE/CLUB";
  EXPECT_EQ(validatorCheckChild(v.get(), "CLUB", "ATHLETES", recordClub), 0);
  EXPECT_EQ(messages(), "7:ATHLETES;");
  // An attribute whose context does not hold is reported as unknown, code 0, just like a name that
  // does not exist. In a meet's club the same number is accepted.
  EXPECT_EQ(attribute("CLUB", "number", "3", recordClub), 0);
  EXPECT_EQ(messages(), "0:number;");
  EXPECT_EQ(attribute("CLUB", "number", "3", "/LENEX/MEETS/MEET/CLUBS/CLUB"), 1);

  const char* recordRelay = "/LENEX/RECORDLISTS/RECORDLIST/RECORDS/RECORD/RELAY";
  // One attribute can be unknown in one place and required in another: agemax is refused for a
  // relay in a record, yet missing from a meet's relay it is the first finding below.
  EXPECT_EQ(attribute("RELAY", "agemax", "10", recordRelay), 0);
  EXPECT_EQ(messages(), "0:agemax;");
  EXPECT_EQ(
      validatorCheckRequiredAttributes(v.get(), "RELAY", {}, "/LENEX/MEETS/MEET/CLUBS/CLUB/RELAYS/RELAY"), 0);
  EXPECT_EQ(messages(), "3:agemax;3:agemin;3:agetotalmax;3:agetotalmin;3:gender;");

  EXPECT_EQ(
      attribute("MEETINFO", "approved", "x",
                "/LENEX/RECORDLISTS/RECORDLIST/RECORDS/RECORD/RELAY/RELAYPOSITIONS/RELAYPOSITION/MEETINFO"),
      1);
  // Attributes of the same name have separate rules per element: a record list takes free text as
  // its nation and gender, while CLUB checks the nation and OFFICIAL the gender against a list.
  EXPECT_EQ(attribute("RECORDLIST", "nation", "anything", "/LENEX/RECORDLISTS/RECORDLIST"), 1);
  EXPECT_EQ(attribute("CLUB", "nation", "XYZ", "/LENEX/MEETS/MEET/CLUBS/CLUB"), 0);
  EXPECT_EQ(attribute("OFFICIAL", "gender", "X", "/LENEX/MEETS/MEET/CLUBS/CLUB/OFFICIALS/OFFICIAL"), 0);
  EXPECT_EQ(attribute("RECORDLIST", "gender", "X", "/LENEX/RECORDLISTS/RECORDLIST"), 1);
}

TEST_F(LenexValidator, RequiredAttributesCountPresentNamesInAnyCase) {
  const char* path = "/LENEX/MEETS/MEET/CLUBS/CLUB/ATHLETES/ATHLETE";
  // These five names are all that ATHLETE requires at this path. They are matched without regard
  // to case, so a reader may pass them as they stand in the file.
  EXPECT_EQ(validatorCheckRequiredAttributes(
                v.get(), "ATHLETE", {"athleteid", "BIRTHDATE", "firstname", "Gender", "lastname"}, path),
            1);
  // An unknown element fails even though nothing could be listed as missing; otherwise an empty
  // list of findings would look like success.
  EXPECT_EQ(validatorCheckRequiredAttributes(v.get(), "NOSUCH", {}, path), 0);
  EXPECT_EQ(messages(), "6:NOSUCH;");
}

TEST_F(LenexValidator, ChildChecks) {
  // A collector accepts only its item, in any case. Another child gets code 4, whereas code 8 is
  // used for elements with a child list of their own.
  EXPECT_EQ(validatorCheckChild(v.get(), "CLUBS", "club", "/LENEX/MEETS/MEET/CLUBS"), 1);
  EXPECT_EQ(validatorCheckChild(v.get(), "CLUBS", "ATHLETE", "/LENEX/MEETS/MEET/CLUBS"), 0);
  EXPECT_EQ(messages(), "4:ATHLETE;");
  EXPECT_EQ(validatorCheckChild(v.get(), "NOSUCH", "CLUB", "/LENEX"), 0);
  EXPECT_EQ(messages(), "6:NOSUCH;");
  EXPECT_EQ(validatorCheckChild(v.get(), "MEET", "ATHLETE", "/LENEX/MEETS/MEET"), 0);
  EXPECT_EQ(messages(), "8:ATHLETE;");
  // X is no element of the catalogue, yet the checks work: the path is only searched for context
  // names and is not itself validated.
  EXPECT_EQ(validatorCheckChild(v.get(), "RELAYPOSITION", "SPLITS", "/LENEX/MEETS/MEET/X/RELAYPOSITION"), 0);
  EXPECT_EQ(messages(), "8:SPLITS;");
  // A relay swimmer carries its own entry time and, in records, the athlete.
  EXPECT_EQ(validatorCheckChild(v.get(), "RELAYPOSITION", "MEETINFO", "/LENEX/MEETS/MEET/X/RELAYPOSITION"),
            1);
  EXPECT_EQ(validatorCheckChild(v.get(), "RELAYPOSITION", "ATHLETE", "/LENEX/MEETS/MEET/X/RELAYPOSITION"), 1);
  EXPECT_EQ(
      validatorCheckChild(v.get(), "ATHLETE", "ENTRIES", "/LENEX/MEETS/MEET/CLUBS/CLUB/ATHLETES/ATHLETE"), 1);

  // Code 9 names each required child that is absent; here AGEGROUPS is present but SWIMSTYLE is
  // not. Present children are matched in any case, as the lower-case call below shows.
  EXPECT_EQ(validatorCheckRequiredChildren(v.get(), "EVENT", {"AGEGROUPS"},
                                           "/LENEX/MEETS/MEET/SESSIONS/SESSION/EVENTS"),
            0);
  EXPECT_EQ(messages(), "9:SWIMSTYLE;");
  EXPECT_EQ(validatorCheckRequiredChildren(v.get(), "EVENT", {"swimstyle"}, "/LENEX"), 1);
  EXPECT_EQ(validatorCheckRequiredChildren(v.get(), "LENEX", {}, "/LENEX"), 0);
  EXPECT_EQ(messages(), "9:CONSTRUCTOR;");
}

// What the format's documentation defines is known where it stands, with its values; what it does
// not define (a writer's own extensions) stays a finding.
TEST_F(LenexValidator, AttributesTheFormatDefinesAreKnown) {
  const char* meet = "/LENEX/MEETS/MEET";
  const char* club = "/LENEX/MEETS/MEET/CLUBS/CLUB";
  const char* athlete = "/LENEX/MEETS/MEET/CLUBS/CLUB/ATHLETES/ATHLETE";
  const char* official = "/LENEX/MEETS/MEET/CLUBS/CLUB/OFFICIALS/OFFICIAL";
  const char* entry = "/LENEX/MEETS/MEET/CLUBS/CLUB/ATHLETES/ATHLETE/ENTRIES/ENTRY";
  const char* result = "/LENEX/MEETS/MEET/CLUBS/CLUB/ATHLETES/ATHLETE/RESULTS/RESULT";
  const char* event = "/LENEX/MEETS/MEET/SESSIONS/SESSION/EVENTS/EVENT";
  const char* recordAthlete = "/LENEX/RECORDLISTS/RECORDLIST/RECORDS/RECORD/ATHLETE";
  // The messages column holds the exact text expected from messages(), so an empty string also
  // asserts that an accepted value left no finding behind.
  struct Case {
    const char *element, *name, *value, *path;
    std::int64_t result;
    const char* messages;
  };
  // Several rows work as pairs. ENTRY takes handicap "9" but not "20", although "20" is listed for
  // RELAY. An id is known only on the element it is named after, so clubid passes on CLUB and is
  // unknown on ATHLETE. An empty stroke is a missing required attribute, code 3, and not a value
  // outside the list. The name bank is refused as an attribute of MEET, where BANK is a child
  // element.
  const Case cases[] = {
      {"OFFICIAL", "license", "K-77", official, 1, ""},  // our own entry files write it
      {"ATHLETE", "license", "123456", recordAthlete, 1, ""},
      {"ATHLETE", "license_ipc", "4711", athlete, 1, ""},
      {"ATHLETE", "license_dsv", "123456", athlete, 1, ""},
      {"ATHLETE", "license_dbs", "11", athlete, 1, ""},
      {"AGEGROUP", "gender", "A", "/LENEX/MEETS/MEET/SESSIONS/SESSION/EVENTS/EVENT/AGEGROUPS/AGEGROUP", 1, ""},
      {"ENTRY", "entrydistance", "2500", entry, 1, ""},
      {"ENTRY", "handicap", "9", entry, 1, ""},
      {"ENTRY", "handicap", "20", entry, 0, "1:handicap = '20';"},
      {"ENTRY", "status", "SICK", entry, 1, ""},
      {"RESULT", "status", "SICK", result, 1, ""},
      {"RESULT", "swimdistance", "5000", result, 1, ""},
      {"RESULT", "handicap", "14", result, 1, ""},
      {"HANDICAP", "breaststatus", "CONFIRMED", "/LENEX/X/HANDICAP", 1, ""},
      {"HANDICAP", "freestatus", "REVIEW", "/LENEX/X/HANDICAP", 1, ""},
      {"HANDICAP", "medleystatus", "LATER", "/LENEX/X/HANDICAP", 0, "1:medleystatus = 'LATER';"},
      {"HEAT", "status", "SCHEDULED", event, 1, ""},
      {"JUDGE", "role", "MED", "/LENEX/MEETS/MEET/SESSIONS/SESSION/JUDGES/JUDGE", 1, ""},
      {"MEETINFO", "daytime", "10:15", entry, 1, ""},
      {"MEETINFO", "timing", "MANUAL2", entry, 1, ""},
      {"SWIMSTYLE", "code", "FLOSS", event, 1, ""},
      {"SWIMSTYLE", "stroke", "DYNAMIC_BIFINS", event, 1, ""},
      {"SWIMSTYLE", "stroke", "GER.APH", event, 1, ""},
      {"SWIMSTYLE", "stroke", "", event, 0, "3:stroke;"},
      {"BANK", "iban", "DE02100100100006820101", "/LENEX/MEETS/MEET/BANK", 1, ""},
      {"BANK", "accountholder", "SV Nord", "/LENEX/MEETS/MEET/BANK", 1, ""},
      // Every element may carry an id named after it.
      {"CLUB", "clubid", "17", club, 1, ""},
      {"MEET", "meetid", "3", meet, 1, ""},
      {"ATHLETE", "athleteid", "5", recordAthlete, 1, ""},
      // Not defined: a finding as before.
      {"ATHLETE", "clubid", "17", athlete, 0, "0:clubid;"},
      {"CLUB", "clubidx", "17", club, 0, "0:clubidx;"},
      {"ATHLETE", "license_xyz", "1", athlete, 0, "0:license_xyz;"},
      {"MEET", "bank", "x", meet, 0, "0:bank;"},
  };
  for (const Case& c : cases) {
    // Both expectations share one validator, so the messages are compared before the next row's
    // check replaces them.
    EXPECT_EQ(attribute(c.element, c.name, c.value, c.path), c.result) << c.element << " " << c.name;
    EXPECT_EQ(messages(), c.messages) << c.element << " " << c.name;
  }
}

TEST_F(LenexValidator, RequiredAsTheFormatDefinesThem) {
  struct Case {
    const char* element;
    // The views borrow string literals, which live as long as the program; views of temporary
    // strings would dangle by the time the loop reads them.
    std::vector<std::string_view> present;
    const char* path;
    const char* messages;
  };
  // A present attribute does not stand in for another: registration does not replace the missing
  // name, and a bank with name and bic still lacks its iban.
  const Case cases[] = {
      // The writing program is named; a registration files of other programs leave out.
      {"CONSTRUCTOR", {"name", "version"}, "/LENEX/CONSTRUCTOR", ""},
      {"CONSTRUCTOR", {"registration", "version"}, "/LENEX/CONSTRUCTOR", "3:name;"},
      // An official's gender and a result's event are optional.
      {"OFFICIAL", {"firstname", "lastname", "officialid"}, "/LENEX/MEETS/MEET/CLUBS/CLUB/OFFICIALS/OFFICIAL", ""},
      {"RESULT", {"resultid", "swimtime"}, "/LENEX/MEETS/MEET/CLUBS/CLUB/ATHLETES/ATHLETE/RESULTS/RESULT", ""},
      {"SWIMSTYLE", {"distance", "relaycount"}, "/LENEX/MEETS/MEET/SESSIONS/SESSION/EVENTS/EVENT/SWIMSTYLE",
       "3:stroke;"},
      {"BANK", {"name", "bic"}, "/LENEX/MEETS/MEET/BANK", "3:iban;"},
  };
  for (const Case& c : cases) {
    // The expected result is derived from the messages column: an empty text starts with the
    // terminating zero and gives 1, while "3:name;" gives 0. A row therefore cannot contradict
    // itself.
    EXPECT_EQ(validatorCheckRequiredAttributes(v.get(), c.element, c.present, c.path), *c.messages ? 0 : 1)
        << c.element;
    EXPECT_EQ(messages(), c.messages) << c.element;
  }
  // The swimmer alone does not make a record; without SWIMSTYLE it has a required child missing.
  EXPECT_EQ(validatorCheckRequiredChildren(v.get(), "RECORD", {"ATHLETE"}, "/LENEX/RECORDLISTS/RECORDLIST/RECORDS"),
            0);
  EXPECT_EQ(messages(), "9:SWIMSTYLE;");
  EXPECT_EQ(validatorCheckChild(v.get(), "MEET", "BANK", "/LENEX/MEETS/MEET"), 1);
  EXPECT_EQ(validatorCheckChild(v.get(), "RECORDLIST", "AGEGROUP", "/LENEX/RECORDLISTS/RECORDLIST"), 1);
  // BANK belongs to the meet, so the same child that passed there is foreign to SESSION.
  EXPECT_EQ(validatorCheckChild(v.get(), "SESSION", "BANK", "/LENEX/MEETS/MEET/SESSIONS/SESSION"), 0);
  EXPECT_EQ(messages(), "8:BANK;");
}

TEST_F(LenexValidator, TwoValidatorsLiveSideBySide) {
  std::unique_ptr<LENEX_VALIDATOR, ValidatorFree> second{validatorCreate()};
  // Destroys the second validator while the first is alive. The checks that follow would fail or
  // crash if freeing one released data the other still uses.
  second.reset();
  EXPECT_EQ(attribute("SESSION", "date", "2024-01-02", "/LENEX/MEETS/MEET/SESSIONS/SESSION"), 1);
  // The hour needs two digits, so "9:00" is refused where "09:00" would match. Getting both an
  // acceptance and a finding shows that the surviving validator still judges.
  EXPECT_EQ(attribute("SESSION", "daytime", "9:00", "/LENEX/MEETS/MEET/SESSIONS/SESSION"), 0);
}
