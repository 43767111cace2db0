// The imports' one rule for "is this the same person".
#include <gtest/gtest.h>

#include "exchange/model/persons.h"

namespace {

// Two known ids that differ make two people, however well the rest matches. Equal ids outweigh a
// differently spelled surname, but not a contradicting gender or birth year. With an id missing on
// either side, name, gender and birth decide, and an unknown gender or birth contradicts nothing.
TEST(Persons, KnownDsvIdsDecideElseNameGenderAndBirth) {
  // Births are yyyymmdd numbers: 20110000 gives the year only, so it agrees with 20110305 but not
  // with 20120305, and 0 is unknown. Gender is 0 for female, 1 for male and -1 for unknown.
  const XM_PERSONKEY mia{"Lang", "Mia", 0, 20110000, "111111"};
  struct Case {
    const char* what;
    XM_PERSONKEY other;
    bool same;
  };
  const std::vector<Case> cases = {
      {"one name, club and year, another DSV id", {"Lang", "Mia", 0, 20110000, "222222"}, false},
      {"the same DSV id with leading zeros", {"Lang", "Mia", 0, 20110000, "00111111"}, true},
      {"the same DSV id, the name spelled otherwise", {"Lang-Berg", "Mia", 0, 20110000, "111111"}, true},
      {"the same DSV id on another gender", {"Lang", "Tom", 1, 20110000, "111111"}, false},
      {"the same DSV id on another birth year", {"Lang", "Mia", 0, 20080000, "111111"}, false},
      {"the same DSV id, gender and year unknown", {"Lang", "Mia", -1, 0, "111111"}, true},
      {"the same DSV id written in groups", {"Lang", "Mia", 0, 20110305, "111 111"}, true},
      // One side's number alone decides nothing.
      {"another surname, no DSV id", {"Lange", "Mia", 0, 20110000, ""}, false},
      {"a DSV id of blanks is none", {"Lang", "Mia", 0, 20110000, "   "}, true},
      {"a full date of another year", {"Lang", "Mia", 0, 20120305, ""}, false},
      {"no DSV id on one side", {"lang ", "MIA", 0, 20110000, ""}, true},
      {"DSV id zero is none", {"Lang", "Mia", 0, 20110000, "000000"}, true},
      {"another first name", {"Lang", "Mara", 0, 20110000, ""}, false},
      {"another gender", {"Lang", "Mia", 1, 20110000, ""}, false},
      {"gender unknown", {"Lang", "Mia", -1, 20110000, ""}, true},
      {"another year", {"Lang", "Mia", 0, 20120000, ""}, false},
      {"a full date of the year", {"Lang", "Mia", 0, 20110305, ""}, true},
      {"birth unknown", {"Lang", "Mia", 0, 0, ""}, true},
  };
  // Each pair is compared both ways round, since the answer must not depend on which record is
  // passed first.
  for (const Case& c : cases) {
    EXPECT_EQ(xmSamePerson(mia, c.other), c.same) << c.what;
    EXPECT_EQ(xmSamePerson(c.other, mia), c.same) << c.what;
  }
  // Two full dates that differ are two people even without ids.
  EXPECT_FALSE(xmSamePerson({"Lang", "Mia", 0, 20110305, ""}, {"Lang", "Mia", 0, 20110306, ""}));
}

TEST(Persons, DsvIdsDifferOnlyWhenBothAreKnown) {
  // In the numeric form 0 stands for no id, so it differs from nothing.
  EXPECT_TRUE(xmDsvIdsDiffer(111, 222));
  EXPECT_FALSE(xmDsvIdsDiffer(111, 0));
  EXPECT_FALSE(xmDsvIdsDiffer(0, 0));
  // Texts are compared as numbers: without blanks and leading zero " 0123 " is 123, which differs
  // from 124 but not from 123.
  EXPECT_TRUE(xmDsvIdsDiffer(" 0123 ", "124"));
  EXPECT_FALSE(xmDsvIdsDiffer(" 0123 ", "123"));
  EXPECT_FALSE(xmDsvIdsDiffer("", "123"));
  // A stored code with letters after the number is the number a DSV file carries; a code that is
  // no number is no DSV id.
  EXPECT_FALSE(xmDsvIdsDiffer("123456X", "123456"));
  EXPECT_TRUE(xmDsvIdsDiffer("123456X", "123457"));
  EXPECT_FALSE(xmDsvIdsDiffer("abc", "123"));
  EXPECT_FALSE(xmDsvIdsDiffer("K-77", "77"));
  EXPECT_EQ(xmDsvIdKey(" 000 "), "");
  // Groups of digits are one number, never the first group alone.
  EXPECT_EQ(xmDsvIdKey("111 222"), "111222");
  // A single dot joins two groups just as a single blank does.
  EXPECT_EQ(xmDsvIdKey("111.222"), "111222");
  EXPECT_EQ(xmDsvIdKey("0111 222 "), "111222");
  EXPECT_EQ(xmDsvIdKey("111  222"), "111");  // two blanks end the number
  // The keys are 111222 and 111; reading only the first group would make these two ids equal.
  EXPECT_TRUE(xmDsvIdsDiffer("111 222", "111"));
  EXPECT_EQ(xmDsvIdKey(std::int64_t{0}), "");
}

TEST(Persons, OneDsvIdOnTwoPersonsOfAFile) {
  const std::vector<XM_PERSONKEY> file = {{"Meier", "Anna", 0, 20100000, "333333"},
                                          {"Meier", "Tom", 1, 20080000, "333333"},
                                          {"Berg", "Ina", 0, 20100000, "444444"},
                                          {"Berg", "Ina", 0, 20100101, "444444"},  // one person twice
                                          {"Kurz", "Lea", 0, 20090000, ""},
                                          {"Kurz", "Lena", 0, 20120000, ""}};
  const std::size_t none = std::string::npos;
  // Each entry holds the index of the other person with the same id, or npos. Rows 0 and 1 point
  // at each other. Rows 2 and 3 share 444444 but are one person, as the year 2010 covers 20100101,
  // and the empty ids of the last two never pair.
  EXPECT_EQ(xmSharedDsvIds(file), (std::vector<std::size_t>{1, 0, none, none, none, none}));
  // Argument order matters: the first person is the one the message says is taken over without the
  // id.
  EXPECT_EQ(xmSharedDsvIdText(file[0], file[1]),
            "Die DSV-ID 333333 steht in der Datei bei zwei verschiedenen Personen: Meier, Anna (weiblich, 2010) und "
            "Meier, Tom (männlich, 2008). Meier, Anna wird als eigene Person ohne diese DSV-ID übernommen.");
}

}  // namespace
