// LENEX validator: type patterns, contexts, attribute, child and required checks with their messages.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "exchange/lenex/Validator.h"

namespace {

struct ValidatorFree {
  void operator()(LENEX_VALIDATOR* v) const { validatorFree(v); }
};

class LenexValidator : public testing::Test {
 protected:
  std::unique_ptr<LENEX_VALIDATOR, ValidatorFree> v{validatorCreate()};

  // "code:text" for every message of the last check.
  std::string messages() {
    std::string out;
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

TEST(LenexValidatorPatterns, MatchAnywhereInTheValue) {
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
      {LENEX_TYPE_REACTIONTIME, "0", false},
      {LENEX_TYPE_IDENTIFIER, "A123", true},
      {LENEX_TYPE_IDENTIFIER, "123", false},
      {LENEX_TYPE_ENUM, "M", false},
      {42, "x", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(validatorMatchPattern(c.type, c.value), c.passes) << c.type << " " << c.value;
}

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
  EXPECT_EQ(validatorGetMessageCode(v.get()), -1);
  EXPECT_EQ(validatorResetMessages(v.get()), 0);

  EXPECT_EQ(attribute("ATHLETE", "gender", "m", athlete), 0);
  EXPECT_EQ(messages(), "1:gender = 'm';");
  EXPECT_EQ(attribute("ATHLETE", "birthdate", "01.02.2000", athlete), 0);
  EXPECT_EQ(messages(), "2:birthdate = '01.02.2000';");
  EXPECT_EQ(attribute("ATHLETE", "Gender", "M", athlete), 0);  // names compared exactly here
  EXPECT_EQ(messages(), "0:Gender;");
  EXPECT_EQ(attribute("ATHLETE", "nameprefix", "", athlete), 1);
  EXPECT_EQ(messages(), "");
  EXPECT_EQ(attribute("ATHLETE", "lastname", "", athlete), 0);
  EXPECT_EQ(messages(), "3:lastname;");
  EXPECT_EQ(attribute("NOSUCH", "x", "1", athlete), 0);
  EXPECT_EQ(messages(), "6:NOSUCH;");

  const char* event = "/LENEX/MEETS/MEET/SESSIONS/SESSION/EVENTS/EVENT";
  EXPECT_EQ(attribute("EVENT", "gender", "", event), 2);
  EXPECT_EQ(validatorGetDefault(v.get(), "EVENT", "gender"), "A");
  EXPECT_EQ(validatorGetDefault(v.get(), "event", "GENDER"), "A");
  EXPECT_EQ(validatorGetDefault(v.get(), "EVENT", "number"), "");
  EXPECT_EQ(validatorGetDefault(v.get(), "NOSUCH", "number"), "");
  EXPECT_EQ(attribute("EVENT", "type", "", event), 1);
  EXPECT_EQ(attribute("EVENT", "type", "MASTERS", event), 1);
  EXPECT_EQ(attribute("EVENT", "type", "X", event), 0);
}

TEST_F(LenexValidator, CatalogueContextsDecideWhatIsRequiredAndKnown) {
  const char* inEvent = "/LENEX/MEETS/MEET/SESSIONS/SESSION/EVENTS/EVENT/AGEGROUPS/AGEGROUP";
  const char* inList = "/LENEX/TIMESTANDARDLISTS/TIMESTANDARDLIST/AGEGROUP";
  EXPECT_EQ(validatorCheckRequiredAttributes(v.get(), "AGEGROUP", {}, inEvent), 0);
  EXPECT_EQ(messages(), "3:agegroupid;3:agemax;3:agemin;");
  EXPECT_EQ(validatorCheckRequiredAttributes(v.get(), "AGEGROUP", {}, inList), 0);
  EXPECT_EQ(messages(), "3:agemax;3:agemin;");

  EXPECT_EQ(validatorCheckRequiredAttributes(v.get(), "CONTACT", {}, "/LENEX/CONSTRUCTOR/CONTACT"), 0);
  EXPECT_EQ(messages(), "3:email;");
  EXPECT_EQ(validatorCheckRequiredAttributes(v.get(), "CONTACT", {}, "/LENEX/MEETS/MEET/CONTACT"), 1);

  EXPECT_EQ(validatorCheckRequiredAttributes(v.get(), "FEE", {"value"}, "/LENEX/MEETS/MEET/FEES/FEE"), 0);
  EXPECT_EQ(messages(), "3:type;");
  EXPECT_EQ(validatorCheckRequiredAttributes(v.get(), "FEE", {"VALUE"},
                                             "/LENEX/MEETS/MEET/SESSIONS/SESSION/EVENTS/EVENT/FEE"),
            1);

  const char* recordInfo = "/LENEX/RECORDLISTS/RECORDLIST/RECORDS/RECORD/MEETINFO";
  EXPECT_EQ(validatorCheckRequiredAttributes(v.get(), "MEETINFO", {}, recordInfo), 0);
  EXPECT_EQ(messages(), "3:city;3:date;3:nation;");
  EXPECT_EQ(
      validatorCheckRequiredAttributes(
          v.get(), "MEETINFO", {}, "/LENEX/MEETS/MEET/CLUBS/CLUB/ATHLETES/ATHLETE/ENTRIES/ENTRY/MEETINFO"),
      1);

  const char* recordClub = "/LENEX/RECORDLISTS/RECORDLIST/RECORDS/RECORD/ATHLETE/CLUB";
  EXPECT_EQ(validatorCheckChild(v.get(), "CLUB", "ATHLETES", recordClub), 0);
  EXPECT_EQ(messages(), "7:ATHLETES;");
  EXPECT_EQ(attribute("CLUB", "number", "3", recordClub), 0);
  EXPECT_EQ(messages(), "0:number;");
  EXPECT_EQ(attribute("CLUB", "number", "3", "/LENEX/MEETS/MEET/CLUBS/CLUB"), 1);

  const char* recordRelay = "/LENEX/RECORDLISTS/RECORDLIST/RECORDS/RECORD/RELAY";
  EXPECT_EQ(attribute("RELAY", "agemax", "10", recordRelay), 0);
  EXPECT_EQ(messages(), "0:agemax;");
  EXPECT_EQ(
      validatorCheckRequiredAttributes(v.get(), "RELAY", {}, "/LENEX/MEETS/MEET/CLUBS/CLUB/RELAYS/RELAY"), 0);
  EXPECT_EQ(messages(), "3:agemax;3:agemin;3:agetotalmax;3:agetotalmin;3:gender;");

  EXPECT_EQ(
      attribute("MEETINFO", "approved", "x",
                "/LENEX/RECORDLISTS/RECORDLIST/RECORDS/RECORD/RELAY/RELAYPOSITIONS/RELAYPOSITION/MEETINFO"),
      1);
  EXPECT_EQ(attribute("RECORDLIST", "nation", "anything", "/LENEX/RECORDLISTS/RECORDLIST"), 1);
  EXPECT_EQ(attribute("CLUB", "nation", "XYZ", "/LENEX/MEETS/MEET/CLUBS/CLUB"), 0);
  EXPECT_EQ(attribute("OFFICIAL", "gender", "X", "/LENEX/MEETS/MEET/CLUBS/CLUB/OFFICIALS/OFFICIAL"), 0);
  EXPECT_EQ(attribute("RECORDLIST", "gender", "X", "/LENEX/RECORDLISTS/RECORDLIST"), 1);
}

TEST_F(LenexValidator, RequiredAttributesCountPresentNamesInAnyCase) {
  const char* path = "/LENEX/MEETS/MEET/CLUBS/CLUB/ATHLETES/ATHLETE";
  EXPECT_EQ(validatorCheckRequiredAttributes(
                v.get(), "ATHLETE", {"athleteid", "BIRTHDATE", "firstname", "Gender", "lastname"}, path),
            1);
  EXPECT_EQ(validatorCheckRequiredAttributes(v.get(), "NOSUCH", {}, path), 0);
  EXPECT_EQ(messages(), "6:NOSUCH;");
}

TEST_F(LenexValidator, ChildChecks) {
  EXPECT_EQ(validatorCheckChild(v.get(), "CLUBS", "club", "/LENEX/MEETS/MEET/CLUBS"), 1);
  EXPECT_EQ(validatorCheckChild(v.get(), "CLUBS", "ATHLETE", "/LENEX/MEETS/MEET/CLUBS"), 0);
  EXPECT_EQ(messages(), "4:ATHLETE;");
  EXPECT_EQ(validatorCheckChild(v.get(), "NOSUCH", "CLUB", "/LENEX"), 0);
  EXPECT_EQ(messages(), "6:NOSUCH;");
  EXPECT_EQ(validatorCheckChild(v.get(), "MEET", "ATHLETE", "/LENEX/MEETS/MEET"), 0);
  EXPECT_EQ(messages(), "8:ATHLETE;");
  EXPECT_EQ(validatorCheckChild(v.get(), "RELAYPOSITION", "SPLITS", "/LENEX/MEETS/MEET/X/RELAYPOSITION"), 0);
  EXPECT_EQ(messages(), "8:SPLITS;");
  // A relay swimmer carries its own entry time and, in records, the athlete.
  EXPECT_EQ(validatorCheckChild(v.get(), "RELAYPOSITION", "MEETINFO", "/LENEX/MEETS/MEET/X/RELAYPOSITION"),
            1);
  EXPECT_EQ(validatorCheckChild(v.get(), "RELAYPOSITION", "ATHLETE", "/LENEX/MEETS/MEET/X/RELAYPOSITION"), 1);
  EXPECT_EQ(
      validatorCheckChild(v.get(), "ATHLETE", "ENTRIES", "/LENEX/MEETS/MEET/CLUBS/CLUB/ATHLETES/ATHLETE"), 1);

  EXPECT_EQ(validatorCheckRequiredChildren(v.get(), "EVENT", {"AGEGROUPS"},
                                           "/LENEX/MEETS/MEET/SESSIONS/SESSION/EVENTS"),
            0);
  EXPECT_EQ(messages(), "9:SWIMSTYLE;");
  EXPECT_EQ(validatorCheckRequiredChildren(v.get(), "EVENT", {"swimstyle"}, "/LENEX"), 1);
  EXPECT_EQ(validatorCheckRequiredChildren(v.get(), "LENEX", {}, "/LENEX"), 0);
  EXPECT_EQ(messages(), "9:CONSTRUCTOR;");
}

TEST_F(LenexValidator, TwoValidatorsLiveSideBySide) {
  std::unique_ptr<LENEX_VALIDATOR, ValidatorFree> second{validatorCreate()};
  second.reset();
  EXPECT_EQ(attribute("SESSION", "date", "2024-01-02", "/LENEX/MEETS/MEET/SESSIONS/SESSION"), 1);
  EXPECT_EQ(attribute("SESSION", "daytime", "9:00", "/LENEX/MEETS/MEET/SESSIONS/SESSION"), 0);
}
