// Stroke codes with technique parts, and the groups and positions of officials.
#include <gtest/gtest.h>

#include <string>

#include "swim/conv.h"

namespace {

std::string code(int c) {
  return std::to_string(c);
}

}  // namespace

TEST(ConvStrokeTechnique, Table) {
  struct Case {
    const char* value;
    const char* part;
    int from, to, shortForm;
    const char* expected;
  };
  const Case cases[] = {
      // German long names, whole words
      {"Freistil", "", 100, 4, 0, "0"},
      {"Brust", "", 100, 4, 0, "1"},
      {"Rücken", "", 100, 4, 0, "2"},
      {"Schmetterling", "", 100, 4, 0, "3"},
      {"Lagen", "", 100, 4, 0, "4"},
      {"Kraul", "", 100, 4, 0, "0"},
      {"rückenlage", "", 100, 4, 0, "2"},
      {"RÜCKENLAGE", "", 100, 4, 0, "2"},
      {"Delphin", "", 100, 4, 0, "3"},
      {"Brustbeine", "", 100, 4, 0, "6"},
      {"Kraulbeine", "", 100, 4, 0, "5"},
      {"Delphinbeine", "", 100, 4, 0, "8"},
      {"Schmetterlingbeine", "", 100, 4, 0, "8"},
      {"Lagen-Beine", "", 100, 4, 0, "9"},
      {"Brustarme", "", 100, 4, 0, "11"},  // split at "arm", not at the "star" inside it
      {"Bruststart", "", 100, 4, 0, "16"},
      {"Freistil-Gleiten", "", 100, 4, 0, "25"},
      {"Delphin-Tauchen", "", 100, 4, 0, "33"},
      {"unbekannt", "", 100, 4, 0, "-1"},
      {"unbekannt Start", "", 100, 4, 0, "-4"},
      {"unbekannt Tauchen", "", 100, 4, 0, "-7"},
      // German stroke and part given apart
      {"Brust", "Beine", 100, 4, 0, "6"},
      {"Brust", "Beinbewegung", 100, 4, 0, "6"},
      {"brust", "Gleitübung", 100, 4, 0, "26"},
      {"Rücken", "Armbewegung", 100, 4, 0, "12"},
      {"Lagen", "Wende", 100, 4, 0, "24"},
      {"Brust", "gesamt", 100, 4, 0, "1"},
      // a word that names no stroke gives the unknown stroke, one that names no part the
      // unknown part: never whole freestyle
      {"Brustbeine", "Arme", 100, 4, 0, "-3"},
      {"Freistil unbekannt", "", 100, 4, 0, "-1"},
      {"Brust unbekannt", "", 100, 4, 0, "-1"},
      {"Brust", "kick", 100, 4, 0, "36"},
      {"Butterfly", "", 100, 4, 0, "-1"},
      {"Butterfly", "", 100, 100, 0, "unbekannt"},
      {"", "", 100, 4, 0, "-1"},
      // DSV stroke letter and part word
      {"F", "", 110, 4, 0, "0"},
      {"K", "", 110, 4, 0, "0"},
      {"R", "", 110, 4, 0, "2"},
      {"B", "BE", 110, 4, 0, "6"},
      {"b", "be", 110, 4, 0, "6"},
      {"S", "GB", 110, 4, 0, "28"},
      {"L", "WE", 110, 4, 0, "24"},
      {"F", "X", 110, 4, 0, "35"},
      {"X", "X", 110, 4, 0, "-8"},
      {"X", "GL", 110, 4, 0, "-1"},
      {"X", "GB", 110, 4, 0, "-6"},
      {"F|GL", "", 110, 4, 0, "-1"},  // callers pass the two attributes apart
      {"Q", "GL", 110, 4, 0, "-1"},
      {"Q", "Q", 110, 4, 0, "-8"},
      {"B", "QQ", 110, 4, 0, "36"},
      // LENEX stroke and technique
      {"FREE", "", 210, 4, 0, "0"},
      {"BREAST", "DIVE", 210, 4, 0, "31"},
      {"breast", "kick", 210, 4, 0, "6"},
      {"FLY", "PULL", 210, 4, 0, "13"},
      {"MEDLEY", "TURN", 210, 4, 0, "24"},
      {"UNKNOWN", "", 210, 4, 0, "-1"},
      {"UNKNOWN", "KICK", 210, 4, 0, "-2"},
      {"BREAST", "gl", 210, 4, 0, "36"},
      {"SIDESTROKE", "", 210, 4, 0, "-1"},
      {"SIDESTROKE", "KICK", 210, 4, 0, "-2"},
      {"", "", 210, 4, 0, "-1"},
      // the code and its written forms
      {"-1", "", 4, 4, 0, "-1"},
      {"-1", "", 4, 100, 0, "unbekannt"},
      {"-1", "", 4, 100, 1, "?"},
      {"-1", "", 4, 110, 0, "X|GL"},
      {"-1", "", 4, 210, 0, "UNKNOWN"},
      {"33", "", 4, 100, 0, "Delphin-Tauchen"},
      {"33", "", 4, 100, 1, "St"},
      {"33", "", 4, 110, 0, "S|X"},
      {"33", "", 4, 210, 0, "FLY|DIVE"},
      {"6", "", 4, 100, 1, "Bb"},
      {"6", "", 4, 110, 0, "B|BE"},
      {"6", "", 4, 210, 0, "BREAST|KICK"},
      {"0", "", 4, 100, 1, "F"},
      {"0", "", 4, 110, 0, "F|GL"},
      {"0", "", 4, 210, 0, "FREE"},
      {"30", "", 4, 110, 0, "F|X"},
      {"35", "", 4, 110, 0, "F|X"},
      {"35", "", 4, 210, 0, "FREE"},
      {"39", "", 4, 100, 0, "Lagen unbekannt"},
      {"39", "", 4, 100, 1, "L?"},
      {"-2", "", 4, 100, 1, "?b"},
      {"-7", "", 4, 110, 0, "X|X"},
      {"-8", "", 4, 100, 0, "unbekannt"},
      {"-8", "", 4, 100, 1, "??"},
      {"-8", "", 4, 110, 0, "X|X"},
      {"-8", "", 4, 210, 0, "UNKNOWN"},
      {"-7", "", 4, 210, 0, "UNKNOWN|DIVE"},
      // German to DSV in one call
      {"Brustbeine", "", 100, 110, 0, "B|BE"},
      {"Kraulbeine", "", 100, 110, 0, "F|BE"},
      {"Rücken", "", 100, 210, 0, "BACK"},
      // codes outside the table, flags and forms without a written form
      {"40", "", 4, 100, 0, ""},
      {"40", "", 4, 110, 0, ""},
      {"40", "", 4, 210, 0, ""},
      {"40", "", 4, 4, 0, "40"},
      {"-9", "", 4, 100, 0, ""},
      {"-9", "", 4, 4, 0, "-9"},
      {"1", "", 4, 100, 2, ""},
      {"1", "", 4, 110, 2, "B|GL"},
      {"1", "", 4, 1000, 0, ""},
      {"Brust", "", 1000, 4, 0, "0"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(convStrokeTechnique(c.value, c.part, c.from, c.to, c.shortForm), c.expected)
        << "'" << c.value << "' '" << c.part << "' " << c.from << "->" << c.to << " short " << c.shortForm;
}

TEST(ConvStrokeTechnique, ShortNamesOfEveryPart) {
  const char* parts[] = {"", "b", "a", "s", "w", "g", "t", "?"};
  const char* strokes[] = {"F", "B", "R", "S", "L"};
  for (int p = 0; p < 8; ++p) {
    for (int s = 0; s < 5; ++s)
      EXPECT_EQ(convStrokeTechnique(code(s + 5 * p), "", 4, 100, 1), std::string(strokes[s]) + parts[p]);
    EXPECT_EQ(convStrokeTechnique(code(-(p + 1)), "", 4, 100, 1), std::string("?") + parts[p]);
  }
}

// What each form loses when a code goes there and back; the DSV and LENEX forms are split at
// "|" into the two attributes, as the file writers do.
TEST(ConvStrokeTechnique, RoundTrips) {
  auto viaGerman = [](int c) {
    return convStrokeTechnique(convStrokeTechnique(code(c), "", 4, 100, 0), "", 100, 4, 0);
  };
  auto viaPair = [](int c, int form) {
    const std::string pair = convStrokeTechnique(code(c), "", 4, form, 0);
    const std::size_t bar = pair.find('|');
    const std::string stroke = pair.substr(0, bar);
    const std::string part = bar == std::string::npos ? "" : pair.substr(bar + 1);
    return convStrokeTechnique(stroke, part, form, 4, 0);
  };
  for (int c = -8; c <= 39; ++c) {
    const bool unknownPart = c >= 35 || c == -8;
    const bool dive = (c >= 30 && c <= 34) || c == -7;
    // German has no unknown part: "Freistil unbekannt" and "unbekannt" read as the unknown stroke
    EXPECT_EQ(viaGerman(c), code(unknownPart ? -1 : c)) << c;
    // DSV has no dive: it is written like the unknown part
    EXPECT_EQ(viaPair(c, 110), code(dive ? (c < 0 ? -8 : c + 5) : c)) << c;
    // LENEX has no unknown part: the stroke word alone is the whole stroke
    EXPECT_EQ(viaPair(c, 210), code(unknownPart ? (c < 0 ? -1 : c - 35) : c)) << c;
  }
}

TEST(ConvOfficialGroup, Table) {
  struct Case {
    const char* value;
    int from, to;
    const char* expected;
  };
  const Case cases[] = {
      {"0", 4, 100, "unbekannt"},
      {"0", 4, 110, ""},
      {"0", 4, 4, "0"},
      {"1", 4, 100, "Wettkampfrichter"},
      {"1", 4, 110, "WKR"},
      {"2", 4, 100, "Auswerter"},
      {"2", 4, 110, "AUS"},
      {"3", 4, 100, "Schiedsrichter"},
      {"3", 4, 110, "SCH"},
      {"4", 4, 100, "Sprecher"},
      {"4", 4, 110, "SPR"},
      {"5", 4, 100, ""},
      {"5", 4, 110, ""},
      {"5", 4, 4, "5"},
      {"-1", 4, 100, ""},
      // DSV words and German names in any case
      {"SPR", 110, 4, "4"},
      {"spr", 110, 4, "4"},
      {"SP", 110, 4, "0"},
      {"WKR", 110, 100, "Wettkampfrichter"},
      {"Sprecher", 100, 4, "4"},
      {"wettkampfrichter", 100, 4, "1"},
      {"AUSWERTER", 100, 110, "AUS"},
      {"Schiedsrichterin", 100, 4, "0"},
      // no LENEX form: an official's grade always reads as 0
      {"WKR", 210, 4, "0"},
      {"3", 4, 210, ""},
      {"1", 4, 1000, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(convOfficialGroup(c.value, c.from, c.to), c.expected)
        << "'" << c.value << "' " << c.from << "->" << c.to;
}

TEST(ConvOfficialPosition, Table) {
  struct Case {
    const char* value;
    int from, to;
    const char* expected;
  };
  const Case cases[] = {
      {"0", 4, 100, "sonstig"},
      {"0", 4, 110, "ZBV"},
      {"0", 4, 210, "OTH"},
      {"1", 4, 100, "Schiedsrichter"},
      {"1", 4, 110, "SCH"},
      {"1", 4, 210, "MDR"},
      {"3", 4, 100, "Zielrichterobmann"},
      {"3", 4, 110, "ZRO"},
      {"3", 4, 210, "CFIN"},
      {"7", 4, 110, "RZN"},
      {"7", 4, 210, "OTH"},
      {"13", 4, 100, "Protokollführer"},
      {"13", 4, 110, "PKF"},
      {"18", 4, 100, "Ordner Versorgungsstelle"},
      {"18", 4, 110, "VER"},
      {"18", 4, 210, "OTH"},
      {"19", 4, 100, ""},
      {"19", 4, 110, ""},
      {"19", 4, 210, ""},
      {"19", 4, 4, "19"},
      // German titles, further spellings, any case
      {"Sprecher", 100, 110, "SP"},
      {"Reservezeitnehmer", 100, 110, "RZN"},
      {"WENDERICHTEROBFRAU", 100, 110, "WRO"},
      {"ZEITNEHMERIN", 100, 110, "ZN"},
      {"Zeitnehmerobfrau", 100, 4, "5"},
      {"Zielrichterobfrau", 100, 4, "3"},
      {"Protokollführerin", 100, 4, "13"},
      {"PROTOKOLLFÜHRER", 100, 4, "13"},
      {"Sicherheitsbeauftragte", 100, 4, "16"},
      {"Ordnerin Versorgungsstelle", 100, 4, "18"},
      {"sonstig", 100, 4, "0"},
      {"Sonstige", 100, 4, "0"},
      {"unbekannt", 100, 4, "0"},
      {"Wettkampfhelfer", 100, 4, "0"},
      {"Wettkampfhelfer", 100, 110, "ZBV"},
      {" Starter", 100, 4, "0"},  // not trimmed
      // DSV words
      {"ZR", 110, 4, "4"},
      {"zno", 110, 4, "5"},
      {"ASCH", 110, 100, "Assistenzschiedsrichter"},
      {"XYZ", 110, 4, "0"},
      // LENEX roles: several read as "other"
      {"REF", 210, 4, "0"},
      {"TDG", 210, 4, "0"},
      {"FSR", 210, 4, "0"},
      {"COC", 210, 4, "0"},
      {"REC", 210, 4, "0"},
      {"MDR", 210, 4, "1"},
      {"sta", 210, 4, "2"},
      {"JOS", 210, 4, "8"},
      {"CIOT", 210, 4, "9"},
      {"IOT", 210, 4, "10"},
      {"CREC", 210, 4, "11"},
      {"ANN", 210, 100, "Sprecher"},
      {"OTH", 210, 4, "0"},
      {"1", 4, 1000, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(convOfficialPosition(c.value, c.from, c.to), c.expected)
        << "'" << c.value << "' " << c.from << "->" << c.to;
}

TEST(ConvOfficials, RoundTrips) {
  for (int g = 0; g <= 4; ++g) {
    EXPECT_EQ(convOfficialGroup(convOfficialGroup(code(g), 4, 100), 100, 4), code(g));
    EXPECT_EQ(convOfficialGroup(convOfficialGroup(code(g), 4, 110), 110, 4), code(g));
  }
  for (int p = 0; p <= 18; ++p) {
    EXPECT_EQ(convOfficialPosition(convOfficialPosition(code(p), 4, 100), 100, 4), code(p)) << p;
    EXPECT_EQ(convOfficialPosition(convOfficialPosition(code(p), 4, 110), 110, 4), code(p)) << p;
    // positions written as "OTH" come back as "other"
    const bool other = p == 7 || p >= 13;
    EXPECT_EQ(convOfficialPosition(convOfficialPosition(code(p), 4, 210), 210, 4), code(other ? 0 : p)) << p;
  }
}

// The name both wings give an event from its codes.
TEST(ConvEventName, FromCodes) {
  struct Case {
    std::int64_t anz, distanz, schwimmart, gens;
    const char* expected;
  };
  const Case cases[] = {
      {1, 100, 0, 1, "100m Freistil männlich"},
      {4, 50, 4, 2, "4 x 50m Lagen mixed"},
      {1, 50, 6, 0, "50m Brust-Beine weiblich"},
      {0, 200, 2, 0, "200m Rücken weiblich"},    // no swimmer count is one swimmer
      {1, 400, 3, 3, "400m Schmetterling "},     // "all" has no gender word
      {1, 25, -1, 1, "25m unbekannt männlich"},  // unknown stroke, whole
      {1, 50, 25, 0, "50m Freistil-Gleiten weiblich"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(convEventName(c.anz, c.distanz, c.schwimmart, c.gens), c.expected)
        << c.anz << " " << c.distanz << " " << c.schwimmart << " " << c.gens;
}
