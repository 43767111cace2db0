// Code converters of meets, events, results, federations, registration questions and sport classes.
#include <gtest/gtest.h>

#include <string>

#include "swim/conv.h"

namespace {

// Checks the code converters row by row: a value, the form it is in, the form wanted and the text
// expected. Form 4 is the stored code, 100 the German text, 110 the DSV word and 210 the LENEX
// word; 1000 is mostly a form that the converter does not handle. The tables go through check(),
// except for the sport classes, whose converter takes one more argument. Together they fix which
// words are read, which one is written and what unknown input gives. The last test sends codes
// through a form and back to pin down what gets lost on the way.
struct Case {
  const char* value;
  int from, to;
  const char* expected;
};

// Taking the array by reference lets the compiler deduce N, so a table can grow without a count to
// keep in step. Fn can be any callable that takes a value and two forms.
template <typename Fn, std::size_t N>
void check(Fn fn, const Case (&cases)[N]) {
  // All rows fail at the same source line, so the message has to carry the value and both forms to
  // identify the row. EXPECT lets the remaining rows run after a failure.
  for (const Case& c : cases)
    EXPECT_EQ(fn(c.value, c.from, c.to), c.expected) << "'" << c.value << "' " << c.from << "->" << c.to;
}

}  // namespace

// Unknown words such as "SCY" or "Hallenbad" read as 0, which is also the code of "beide", so the
// result alone does not tell the two apart. In LENEX only 25 and 50 have words without a length,
// SCM and LCM; the other pool lengths carry it, as in SCM33.
TEST(ConvCourse, Table) {
  // Rows with form 4 on neither side show reading and writing joined: "Open" in 210 is code 100,
  // which 110 writes as "FW". Form 4 as a source also accepts the DSV word, so "FW" from 4 to 4
  // becomes "100".
  const Case cases[] = {
      {"0", 4, 100, "beide"},
      {"0", 4, 110, "X"},
      {"0", 4, 210, ""},
      {"16", 4, 100, "16-Meter-Bahn"},
      {"16", 4, 110, "16"},
      {"16", 4, 210, "SCM16"},
      {"20", 4, 100, "20-Meter-Bahn"},
      {"20", 4, 110, "20"},
      {"20", 4, 210, "SCM20"},
      {"25", 4, 100, "25-Meter-Bahn"},
      {"25", 4, 110, "25"},
      {"25", 4, 210, "SCM"},
      {"33", 4, 100, "33-Meter-Bahn"},
      {"33", 4, 110, "33"},
      {"33", 4, 210, "SCM33"},
      {"50", 4, 100, "50-Meter-Bahn"},
      {"50", 4, 110, "50"},
      {"50", 4, 210, "LCM"},
      {"100", 4, 100, "Freiwasser"},
      {"100", 4, 110, "FW"},
      {"100", 4, 210, "OPEN"},
      {"100", 4, 4, "100"},
      // a length outside the table passes through the number forms only
      {"17", 4, 110, "17"},
      {"17", 4, 100, ""},
      {"17", 4, 210, ""},
      {"17", 110, 4, "17"},
      // DSV words in any case
      {"FW", 110, 4, "100"},
      {"fw", 110, 4, "100"},
      {"X", 110, 4, "0"},
      {"x", 110, 4, "0"},
      {"25", 110, 4, "25"},
      {"FW", 4, 4, "100"},
      // LENEX words in any case
      {"LCM", 210, 4, "50"},
      {"lcm", 210, 4, "50"},
      {"SCM", 210, 4, "25"},
      {"SCM16", 210, 4, "16"},
      {"SCM20", 210, 4, "20"},
      {"SCM33", 210, 4, "33"},
      {"OPEN", 210, 4, "100"},
      {"Open", 210, 110, "FW"},
      {"SCY", 210, 4, "0"},
      // German names, in any case
      {"beide", 100, 4, "0"},
      {"unbekannt", 100, 4, "0"},
      {"25-Meter-Bahn", 100, 4, "25"},
      {"Kurze Bahn", 100, 4, "25"},
      {"kurzbahn", 100, 4, "25"},
      {"Langbahn", 100, 4, "50"},
      {"lange Bahn", 100, 4, "50"},
      {"50-meter-bahn", 100, 210, "LCM"},
      {"16-Meter-Bahn", 100, 4, "16"},
      {"20-Meter-Bahn", 100, 4, "20"},
      {"33-METER-BAHN", 100, 4, "33"},
      {"Freiwasser", 100, 4, "100"},
      {"Hallenbad", 100, 4, "0"},
      // forms the converter does not handle
      {"25", 4, 1000, ""},
      {"LCM", 1000, 4, "0"},
  };
  check(convCourse, cases);
}

// Several words share a code when read, but one word is written for each code, so a value can
// change its wording: "QUA" reads as 2, and 2 is written as "SEM". Unknown words fall back to 0,
// the timed final.
TEST(ConvRound, Table) {
  // "Viertelfinale" and "Halbfinale" must give 2 although both end in "finale"; a search for that
  // part which came first would turn them into 5. Code 6 has no word in any form, yet passes
  // unchanged from 4 to 4.
  const Case cases[] = {
      {"0", 4, 100, "Entscheidung"},
      {"0", 4, 110, "E"},
      {"0", 4, 210, "TIM"},
      {"1", 4, 100, "Vorlauf"},
      {"1", 4, 110, "V"},
      {"1", 4, 210, "PRE"},
      {"2", 4, 100, "Zwischenlauf"},
      {"2", 4, 110, "Z"},
      {"2", 4, 210, "SEM"},
      {"3", 4, 100, "Nachschwimmen"},
      {"3", 4, 110, "N"},
      {"3", 4, 210, ""},
      {"4", 4, 100, "Ausschwimmen"},
      {"4", 4, 110, "A"},
      {"4", 4, 210, ""},
      {"5", 4, 100, "Finale"},
      {"5", 4, 110, "F"},
      {"5", 4, 210, "FIN"},
      {"6", 4, 100, ""},
      {"6", 4, 110, ""},
      {"6", 4, 210, ""},
      {"6", 4, 4, "6"},
      // DSV letters in any case
      {"E", 110, 4, "0"},
      {"v", 110, 4, "1"},
      {"Z", 110, 4, "2"},
      {"n", 110, 4, "3"},
      {"A", 110, 4, "4"},
      {"f", 110, 4, "5"},
      {"Q", 110, 4, "0"},
      // LENEX words: several read as timed final, the heats ("PRE") as heats, quarter- and
      // semifinals as intermediate rounds, the swim-off kinds as swim-off
      {"TIM", 210, 4, "0"},
      {"", 210, 4, "0"},
      {"FHT", 210, 4, "0"},
      {"PRE", 210, 4, "1"},
      {"QUA", 210, 4, "2"},
      {"qua", 210, 4, "2"},
      {"SEM", 210, 4, "2"},
      {"SOP", 210, 4, "4"},
      {"SOS", 210, 4, "4"},
      {"SOQ", 210, 4, "4"},
      {"FIN", 210, 4, "5"},
      {"XYZ", 210, 4, "0"},
      {"QUA", 210, 100, "Zwischenlauf"},
      {"PRE", 210, 100, "Vorlauf"},
      // German names and their variants
      {"Entscheidung", 100, 4, "0"},
      {"(E)ntscheidung", 100, 4, "0"},
      {"Vorlauf", 100, 4, "1"},
      {"(V)orlauf", 100, 4, "1"},
      {"Zwischenlauf", 100, 4, "2"},
      {"(Z)wischenlauf", 100, 4, "2"},
      {"Viertelfinale", 100, 4, "2"},
      {"Halbfinale", 100, 4, "2"},
      {"Nachschwimmen", 100, 4, "3"},
      {"(N)achschwimmen", 100, 4, "3"},
      {"Ausschwimmen", 100, 4, "4"},
      {"(A)usschwimmen", 100, 4, "4"},
      {"Stechen", 100, 4, "4"},
      {"Finale", 100, 4, "5"},
      {"(F)inale", 100, 4, "5"},
      {"FINAL", 100, 4, "5"},
      {"Endlauf", 100, 4, "0"},
      // forms the converter does not handle
      {"1", 4, 1000, ""},
      {"V", 1000, 4, "0"},
  };
  check(convRound, cases);
}

// Unknown input gives -1 here and not 0, because 0 is female and a default of 0 would file every
// unreadable word under it. The stored form is also stricter than in the other tables: -2, 5 and 7
// give an empty text instead of passing through.
TEST(ConvGender, Table) {
  // Code 3, "alle", exists while converting but is stored as 2. So "A" from 210 gives "alle" in
  // form 100, "X" in form 110 and "2" in form 4. The same letter can differ between forms: "A" is
  // all in LENEX but unknown in DSV, where it gives -1. "MÄDCHEN" and "MÄNNLICH" match only if the
  // comparison folds umlauts as well as plain letters.
  const Case cases[] = {
      {"0", 4, 100, "weiblich"},
      {"0", 4, 110, "W"},
      {"0", 4, 210, "F"},
      {"0", 4, 4, "0"},
      {"1", 4, 100, "männlich"},
      {"1", 4, 110, "M"},
      {"1", 4, 210, "M"},
      {"1", 4, 4, "1"},
      {"2", 4, 100, "mixed"},
      {"2", 4, 110, "X"},
      {"2", 4, 210, "X"},
      {"2", 4, 4, "2"},
      // "all" is written to the database as mixed
      {"3", 4, 100, "alle"},
      {"3", 4, 110, "X"},
      {"3", 4, 210, "A"},
      {"3", 4, 4, "2"},
      {"4", 4, 100, "divers"},
      {"4", 4, 110, "D"},
      {"4", 4, 210, "X"},
      {"4", 4, 4, "4"},
      {"7", 4, 100, ""},
      {"7", 4, 110, ""},
      {"7", 4, 210, ""},
      {"7", 4, 4, ""},
      // the unknown gender has no word, but keeps its code in the database
      {"-1", 4, 100, ""},
      {"-1", 4, 110, ""},
      {"-1", 4, 210, ""},
      {"-1", 4, 4, "-1"},
      // beside the first and last stored code
      {"-2", 4, 4, ""},
      {"5", 4, 4, ""},
      // DSV letters
      {"W", 110, 4, "0"},
      {"w", 110, 4, "0"},
      {"F", 110, 4, "0"},
      {"M", 110, 4, "1"},
      {"X", 110, 4, "2"},
      {"D", 110, 4, "4"},
      {"A", 110, 4, "-1"},
      {"", 110, 4, "-1"},
      // LENEX letters: X is mixed, A is all
      {"F", 210, 4, "0"},
      {"M", 210, 4, "1"},
      {"X", 210, 4, "2"},
      {"x", 210, 100, "mixed"},
      {"A", 210, 4, "2"},
      {"A", 210, 110, "X"},
      {"A", 210, 100, "alle"},
      {"W", 210, 4, "-1"},
      {"", 210, 4, "-1"},
      // German words in any case, umlauts included
      {"w", 100, 4, "0"},
      {"f", 100, 4, "0"},
      {"weiblich", 100, 4, "0"},
      {"Weiblich", 100, 4, "0"},
      {"female", 100, 4, "0"},
      {"Frauen", 100, 4, "0"},
      {"Frau", 100, 4, "0"},
      {"Damen", 100, 4, "0"},
      {"women", 100, 4, "0"},
      {"Mädchen", 100, 4, "0"},
      {"MÄDCHEN", 100, 4, "0"},
      {"maedchen", 100, 4, "0"},
      {"girls", 100, 4, "0"},
      {"m", 100, 4, "1"},
      {"männlich", 100, 4, "1"},
      {"MÄNNLICH", 100, 4, "1"},
      {"maennlich", 100, 4, "1"},
      {"male", 100, 4, "1"},
      {"Männer", 100, 4, "1"},
      {"maenner", 100, 4, "1"},
      {"Mann", 100, 4, "1"},
      {"Herren", 100, 4, "1"},
      {"men", 100, 4, "1"},
      {"Jungen", 100, 4, "1"},
      {"boys", 100, 4, "1"},
      {"x", 100, 4, "2"},
      {"mixed", 100, 4, "2"},
      {"gemischt", 100, 4, "2"},
      {"a", 100, 4, "2"},
      {"alle", 100, 110, "X"},
      {"all", 100, 210, "A"},
      {"d", 100, 4, "4"},
      {"Divers", 100, 4, "4"},
      // a word no list knows is not taken for female
      {"unbekannt", 100, 4, "-1"},
      {"Kinder", 100, 4, "-1"},
      {"Kinder", 100, 100, ""},
      {"", 100, 4, "-1"},
      // forms the converter does not handle
      {"1", 4, 1000, ""},
      {"M", 1000, 4, "-1"},
  };
  check(convGender, cases);
}

// Forms 1000 and 1001 are handled here and give two consecutive numbers. For codes 1 to 5 the
// first is 18 minus twice the code, so code 3 gives 12 and 13. Code 6 breaks that series with 18
// and 19, so a formula over all codes would be wrong.
TEST(ConvYouthClass, Table) {
  // Code 0 means no class and is also the result for words that are not known, such as "K" or a
  // bare "Jugend". Reading and writing combine here too: "e" in form 110 is code 5, whose form
  // 1000 is "8".
  const Case cases[] = {
      {"1", 4, 100, "A-Jugend"},
      {"1", 4, 110, "A"},
      {"1", 4, 1000, "16"},
      {"1", 4, 1001, "17"},
      {"2", 4, 100, "B-Jugend"},
      {"2", 4, 110, "B"},
      {"2", 4, 1000, "14"},
      {"2", 4, 1001, "15"},
      {"3", 4, 100, "C-Jugend"},
      {"3", 4, 110, "C"},
      {"3", 4, 1000, "12"},
      {"3", 4, 1001, "13"},
      {"4", 4, 100, "D-Jugend"},
      {"4", 4, 110, "D"},
      {"4", 4, 1000, "10"},
      {"4", 4, 1001, "11"},
      {"5", 4, 100, "E-Jugend"},
      {"5", 4, 110, "E"},
      {"5", 4, 1000, "8"},
      {"5", 4, 1001, "9"},
      {"6", 4, 100, "Junioren"},
      {"6", 4, 110, "J"},
      {"6", 4, 1000, "18"},
      {"6", 4, 1001, "19"},
      // no class, and a number outside the table
      {"0", 4, 1000, ""},
      {"0", 4, 100, ""},
      {"0", 4, 4, "0"},
      {"7", 4, 110, ""},
      {"7", 4, 1001, ""},
      // no LENEX form
      {"1", 4, 210, ""},
      {"A", 210, 4, "0"},
      // DSV letters and German names in any case
      {"A", 110, 4, "1"},
      {"j", 110, 4, "6"},
      {"e", 110, 1000, "8"},
      {"K", 110, 4, "0"},
      {"A-Jugend", 100, 4, "1"},
      {"b-jugend", 100, 4, "2"},
      {"JUNIOREN", 100, 4, "6"},
      {"Jugend", 100, 4, "0"},
      {"c-Jugend", 100, 110, "C"},
  };
  check(convYouthClass, cases);
}

// Only code 1 has a LENEX word. The codes 0 and 2 to 6 are written as an empty text in form 210,
// so a category other than masters cannot be carried that way.
TEST(ConvRankingCategory, Table) {
  // "QQ" gives 0, the same as "SW", while "XX" is a word of its own with code 4. An unknown DSV
  // word is therefore taken for the ordinary category and not for "andere".
  const Case cases[] = {
      {"0", 4, 110, "SW"},
      {"0", 4, 210, ""},
      {"0", 4, 100, "Schwimmen für Jugend und offene Klasse"},
      {"1", 4, 110, "MS"},
      {"1", 4, 210, "MASTERS"},
      {"1", 4, 100, "Schwimmen der Masters"},
      {"2", 4, 110, "FS"},
      {"2", 4, 210, ""},
      {"2", 4, 100, "Freiwasserschwimmen"},
      {"3", 4, 110, "KG"},
      {"3", 4, 210, ""},
      {"3", 4, 100, "reiner kindgerechter Wettkampf"},
      {"4", 4, 110, "XX"},
      {"4", 4, 210, ""},
      {"4", 4, 100, "andere"},
      {"5", 4, 110, "EW"},
      {"5", 4, 210, ""},
      {"5", 4, 100, "Vereinfachter Wettkampf"},
      {"6", 4, 110, "PA"},
      {"6", 4, 210, ""},
      {"6", 4, 100, "Wettkämpfe für Para-Schwimmer"},
      {"7", 4, 110, ""},
      {"7", 4, 100, ""},
      {"7", 4, 4, "7"},
      {"SW", 110, 4, "0"},
      {"ms", 110, 4, "1"},
      {"FS", 110, 4, "2"},
      {"KG", 110, 4, "3"},
      {"XX", 110, 4, "4"},
      {"EW", 110, 4, "5"},
      {"PA", 110, 4, "6"},
      {"QQ", 110, 4, "0"},
      {"MASTERS", 210, 4, "1"},
      {"masters", 210, 4, "1"},
      {"OPEN", 210, 4, "0"},
      // the German names are only written
      {"Schwimmen der Masters", 100, 4, "0"},
      {"1", 4, 1000, ""},
  };
  check(convRankingCategory, cases);
}

// The order of the searches in the German text matters: "Halbautomatische Zeitnahme" and
// "semi-automatic" both contain "auto" as well, and would become 2 if that part were tried first.
TEST(ConvTiming, Table) {
  // The three MANUAL words all read as 0, and 0 is written as "MANUAL1", so "MANUAL2" does not
  // survive even from 210 to 210. A word without a known part, such as "Elektronisch", also counts
  // as manual timing.
  const Case cases[] = {
      {"0", 4, 100, "Handzeitnahme"},
      {"0", 4, 110, "HANDZEIT"},
      {"0", 4, 210, "MANUAL1"},
      {"1", 4, 100, "Halbautomatische Zeitnahme"},
      {"1", 4, 110, "HALBAUTOMATISCH"},
      {"1", 4, 210, "SEMIAUTOMATIC"},
      {"2", 4, 100, "Automatische Zeitnahme"},
      {"2", 4, 110, "AUTOMATISCH"},
      {"2", 4, 210, "AUTOMATIC"},
      {"3", 4, 100, ""},
      {"3", 4, 110, ""},
      {"3", 4, 210, ""},
      {"3", 4, 4, "3"},
      {"HANDZEIT", 110, 4, "0"},
      {"halbautomatisch", 110, 4, "1"},
      {"AUTOMATISCH", 110, 4, "2"},
      {"ELEKTRONISCH", 110, 4, "0"},
      {"MANUAL1", 210, 4, "0"},
      {"MANUAL2", 210, 4, "0"},
      {"MANUAL3", 210, 4, "0"},
      {"SEMIAUTOMATIC", 210, 4, "1"},
      {"automatic", 210, 4, "2"},
      {"MANUAL2", 210, 210, "MANUAL1"},
      // German text is searched for parts; the half words come before "auto"
      {"Handzeitnahme", 100, 4, "0"},
      {"Halbautomatische Zeitnahme", 100, 4, "1"},
      {"Automatische Zeitnahme", 100, 4, "2"},
      {"semi-automatic", 100, 4, "1"},
      {"manuelle Handstoppung", 100, 4, "0"},
      {"Elektronisch", 100, 4, "0"},
      {"2", 4, 1000, ""},
  };
  check(convTiming, cases);
}

// The text of code 1 is the beginning of the text of code 2, so a comparison by prefix or by part
// could take "nach Jahrgängen (aufgefüllt)" for 1. The match is on the whole text and its case:
// "Zufällig" with a capital letter falls back to 0.
TEST(ConvSeedingMode, Table) {
  // Even a plain number is not read from form 110: "3" gives "0", although 3 is a valid code.
  const Case cases[] = {
      {"0", 4, 100, "nach Meldezeiten (§ 122/123 WB-FT-SW)"},
      {"1", 4, 100, "nach Jahrgängen"},
      {"2", 4, 100, "nach Jahrgängen (aufgefüllt)"},
      {"3", 4, 100, "zufällig"},
      {"4", 4, 100, ""},
      {"4", 4, 4, "4"},
      {"nach Jahrgängen", 100, 4, "1"},
      {"nach Jahrgängen (aufgefüllt)", 100, 4, "2"},
      {"zufällig", 100, 4, "3"},
      // the texts are compared exactly as written
      {"Zufällig", 100, 4, "0"},
      // no DSV or LENEX form
      {"3", 4, 110, ""},
      {"3", 4, 210, ""},
      {"3", 110, 4, "0"},
  };
  check(convSeedingMode, cases);
}

// The statuses with a word are negative, from -1 to -5, and 0 stands for a result without one.
// Text that is not recognized, like "gültig" or "EXH", also gives 0. Codes -1 and -5 share the
// LENEX word "DSQ", which reads back as -1.
TEST(ConvResultStatus, Table) {
  // The order of the searches shows in "nicht aufgegeben": it contains the word for -4, but
  // "nicht" is found first and gives -2. "Abmeldung" does not contain "abgemeldet", so the part
  // searched for has to be short enough to fit both.
  const Case cases[] = {
      {"0", 4, 100, ""},
      {"0", 4, 110, ""},
      {"0", 4, 210, ""},
      {"0", 4, 4, "0"},
      {"-1", 4, 100, "disqualifiziert"},
      {"-1", 4, 110, "DS"},
      {"-1", 4, 210, "DSQ"},
      {"-2", 4, 100, "nicht angetreten"},
      {"-2", 4, 110, "NA"},
      {"-2", 4, 210, "DNS"},
      {"-3", 4, 100, "abgemeldet"},
      {"-3", 4, 110, "AB"},
      {"-3", 4, 210, "WDR"},
      {"-4", 4, 100, "aufgegeben"},
      {"-4", 4, 110, "AU"},
      {"-4", 4, 210, "DNF"},
      {"-5", 4, 100, "Zeitüberschreitung"},
      {"-5", 4, 110, "ZU"},
      {"-5", 4, 210, "DSQ"},
      {"-6", 4, 100, ""},
      {"-6", 4, 4, "-6"},
      {"1", 4, 110, ""},
      // DSV and LENEX words in any case
      {"DS", 110, 4, "-1"},
      {"ds", 110, 4, "-1"},
      {"NA", 110, 4, "-2"},
      {"ab", 110, 4, "-3"},
      {"AU", 110, 4, "-4"},
      {"ZU", 110, 4, "-5"},
      {"XY", 110, 4, "0"},
      {"", 110, 4, "0"},
      {"DSQ", 210, 4, "-1"},
      {"dsq", 210, 4, "-1"},
      {"DNS", 210, 4, "-2"},
      {"WDR", 210, 4, "-3"},
      {"dnf", 210, 4, "-4"},
      {"EXH", 210, 4, "0"},
      // German text is searched for parts, the first match decides
      {"disqualifiziert", 100, 4, "-1"},
      {"DISQUALIFIZIERT", 100, 4, "-1"},
      {"ds", 100, 4, "-1"},
      {"nicht angetreten", 100, 4, "-2"},
      {"nicht aufgegeben", 100, 4, "-2"},
      {"abgemeldet", 100, 4, "-3"},
      {"Abmeldung", 100, 4, "-3"},
      {"aufgegeben", 100, 4, "-4"},
      {"Zeitüberschreitung", 100, 4, "-5"},
      {"ZEITÜBERSCHREITUNG", 100, 110, "ZU"},
      {"gültig", 100, 4, "0"},
      {"", 100, 4, "0"},
      {"-1", 4, 1000, ""},
  };
  check(convResultStatus, cases);
}

// Forms 110 and 210 carry the number itself, and no range is applied to it: 19 has no name but
// still passes to form 110.
TEST(ConvFederation, Table) {
  // The rows 19 and -1 lie just outside the named codes 0 to 18 and must give an empty text, not a
  // neighbouring name. A federation that has to be read again must be kept as its number, since a
  // name reads as 0, "unbekannt".
  const Case cases[] = {
      {"0", 4, 100, "unbekannt"},
      {"1", 4, 100, "Badischer Schwimmverband"},
      {"2", 4, 100, "Bayerischer Schwimmverband"},
      {"3", 4, 100, "Berliner Schwimmverband"},
      {"4", 4, 100, "Landesschwimmverband Brandenburg"},
      {"5", 4, 100, "Landesschwimmverband Bremen"},
      {"6", 4, 100, "Hamburger Schwimmverband"},
      {"7", 4, 100, "Hessischer Schwimmverband"},
      {"8", 4, 100, "Schwimmverband Mecklenburg-Vorpommern"},
      {"9", 4, 100, "Landesschwimmverband Niedersachsen"},
      {"10", 4, 100, "Schwimmverband Rheinland"},
      {"11", 4, 100, "Saarländischer Schwimm-Bund"},
      {"12", 4, 100, "Sächsischer Schwimm-Verband"},
      {"13", 4, 100, "Landesschwimmverband Sachsen-Anhalt"},
      {"14", 4, 100, "Schleswig-Holsteinischer Schwimmverband"},
      {"15", 4, 100, "Südwestdeutscher Schwimmverband"},
      {"16", 4, 100, "Thüringer Schwimmverband"},
      {"17", 4, 100, "Schwimmverband Nordrhein-Westfalen"},
      {"18", 4, 100, "Schwimmverband Württemberg"},
      {"19", 4, 100, ""},
      {"-1", 4, 100, ""},
      // the number forms pass any number
      {"19", 4, 110, "19"},
      {"7", 110, 4, "7"},
      {"7", 210, 110, "7"},
      {"18", 4, 210, "18"},
      // German names are only written
      {"Hessischer Schwimmverband", 100, 4, "0"},
      {"7", 4, 1000, ""},
  };
  check(convFederation, cases);
}

// Unlike the federations, forms 110 and 210 are not treated as numbers: "3" from 110 gives "0",
// and code 3 to 110 gives an empty text.
TEST(ConvQuestionKind, Table) {
  // Codes 0 and 7 stand directly beside the named range 1 to 6, which catches a table index that
  // is off by one.
  const Case cases[] = {
      {"1", 4, 100, "Anmeldung"},
      {"2", 4, 100, "Ja-/Nein-Antwort"},
      {"3", 4, 100, "Freitext"},
      {"4", 4, 100, "Busfahrt"},
      {"5", 4, 100, "Mitfahren"},
      {"6", 4, 100, "Anzahl"},
      {"0", 4, 100, ""},
      {"7", 4, 100, ""},
      {"7", 4, 4, "7"},
      // only the number is read
      {"Freitext", 100, 4, "0"},
      {"3", 110, 4, "0"},
      {"3", 4, 110, ""},
  };
  check(convQuestionKind, cases);
}

// The result is a text and not a number, so a form that is not handled gives an empty text in both
// directions, where most other converters read it as "0".
TEST(ConvSportClass, Table) {
  // The type is local because convSportClass also takes the stroke group, which Case has no field
  // for. For the same reason the rows are run by a loop here instead of check().
  struct SportCase {
    const char* value;
    int from, to, group;
    const char* expected;
  };
  // A LENEX number has no stroke, so the group supplies the prefix when it is read: "5" becomes S5
  // for group 0, SB5 for 1 and SM5 for 2, and stays a bare "5" for group 7. "0" and "GER.AB" both
  // read as AB, which takes no prefix. "GER.GB" reads as class 14 but is written back as "14".
  const SportCase cases[] = {
      {"sm5", 4, 100, 0, "SM5"},
      {"S14", 100, 110, 0, "S14"},
      {"AB", 110, 4, 1, "AB"},
      {"", 4, 100, 0, ""},
      // LENEX: the number of the stroke group, "GER.AB", "GER.GB" for class 14
      {"SM5", 4, 210, 2, "5"},
      {"SB5", 4, 210, 1, "5"},
      {"S14", 4, 210, 0, "14"},
      {"AB", 4, 210, 0, "GER.AB"},
      {"", 4, 210, 0, ""},
      {"5", 210, 4, 0, "S5"},
      {"5", 210, 4, 1, "SB5"},
      {"5", 210, 4, 2, "SM5"},
      {"5", 210, 4, 7, "5"},
      {"GER.AB", 210, 4, 1, "AB"},
      {"ger.ab", 210, 4, 0, "AB"},
      {"0", 210, 4, 2, "AB"},
      {"GER.GB", 210, 4, 0, "S14"},
      {"GER.GB", 210, 4, 2, "SM14"},
      {"GER.GB", 210, 210, 0, "14"},
      // an absent handicap value is no class, not a bare prefix
      {"", 210, 4, 1, ""},
      {"S5", 4, 1000, 0, ""},
      {"S5", 1000, 4, 0, ""},
  };
  // The group belongs in the message, since rows such as "5" from 210 to 4 differ in nothing else.
  for (const SportCase& c : cases)
    EXPECT_EQ(convSportClass(c.value, c.from, c.to, c.group), c.expected)
        << "'" << c.value << "' " << c.from << "->" << c.to << " group " << c.group;
}

// What each form loses when a code goes there and back.
TEST(ConvCodes, RoundTrips) {
  // Writes the code in the given form and reads that text back. For example, convRound with "3"
  // and 210 first gives an empty text, which then reads as "0". The parameter fn is generic, but
  // must accept exactly a value and two forms, so convSportClass does not fit.
  auto back = [](auto fn, const std::string& code, int form) { return fn(fn(code, 4, form), form, 4); };
  for (const char* c : {"0", "16", "20", "25", "33", "50", "100"}) {
    EXPECT_EQ(back(convCourse, c, 100), c);
    EXPECT_EQ(back(convCourse, c, 110), c);
  }
  EXPECT_EQ(back(convCourse, "0", 210), "0");  // no LENEX word: reads as the default 0
  EXPECT_EQ(back(convCourse, "17", 110), "17");
  EXPECT_EQ(back(convCourse, "17", 100), "0");  // lengths outside the table have no name

  // LENEX is left out of the loop because 3 and 4 have no word there; the two lines after it
  // record what they turn into.
  for (const char* c : {"0", "1", "2", "3", "4", "5"}) {
    EXPECT_EQ(back(convRound, c, 100), c);
    EXPECT_EQ(back(convRound, c, 110), c);
  }
  EXPECT_EQ(back(convRound, "3", 210), "0");  // no LENEX word for reswim and swim-off
  EXPECT_EQ(back(convRound, "4", 210), "0");

  // Code 3 is missing here on purpose, as it comes back as 2. Code 4 survives as "divers" and as
  // the DSV letter "D", but not as the LENEX "X", which belongs to mixed when read.
  for (const char* c : {"0", "1", "2", "4"}) EXPECT_EQ(back(convGender, c, 100), c);
  EXPECT_EQ(back(convGender, "3", 100), "2");  // all is stored as mixed
  EXPECT_EQ(back(convGender, "4", 210), "2");  // LENEX X is mixed
  EXPECT_EQ(back(convGender, "4", 110), "4");

  for (const char* c : {"1", "2", "3", "4", "5", "6"}) {
    EXPECT_EQ(back(convYouthClass, c, 100), c);
    EXPECT_EQ(back(convYouthClass, c, 110), c);
  }
  // Only the DSV form has a distinct word for each category that can also be read. In the German
  // form even code 1 falls back to 0.
  for (const char* c : {"0", "1", "2", "3", "4", "5", "6"}) EXPECT_EQ(back(convRankingCategory, c, 110), c);
  EXPECT_EQ(back(convRankingCategory, "1", 100), "0");  // German names are only written

  // Timing has a distinct word for each code in all three forms, so nothing is lost. The round
  // trip of "0" proves least, because an unknown word would also read as 0; the table above checks
  // its words directly.
  for (const char* c : {"0", "1", "2"}) {
    for (int form : {100, 110, 210}) EXPECT_EQ(back(convTiming, c, form), c);
  }
  // Form 100 is the only one tried, since the seeding modes have no DSV or LENEX words.
  for (const char* c : {"0", "1", "2", "3"}) EXPECT_EQ(back(convSeedingMode, c, 100), c);

  // Five different words exist in forms 100 and 110, so each status comes back as itself. The
  // LENEX form has only four words for the five codes and is checked separately.
  for (const char* c : {"-1", "-2", "-3", "-4", "-5"}) {
    EXPECT_EQ(back(convResultStatus, c, 100), c);
    EXPECT_EQ(back(convResultStatus, c, 110), c);
  }
  EXPECT_EQ(back(convResultStatus, "-5", 210), "-1");  // LENEX has DSQ for both
}
