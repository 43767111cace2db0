// Code converters of meets, events, results, federations, registration questions and sport classes.
#include <cstdint>
#include <string>
#include <string_view>

#include "swim/conv.h"
#include "swim/conv_internal.h"

using namespace conv_detail;

namespace {

// The search is case-sensitive, so callers fold the text first and pass fragments in that same
// case: upper case in convTiming, lower case in convResultStatus. A fragment in the other case
// would never match.
bool contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

// ---------------------------------------------------------------------------------------------
// Course (pool length in metres, 100 for open water)

constexpr Word kCourseLenex[] = {{"SCM16", 16}, {"SCM20", 20}, {"SCM", 25},
                                 {"SCM33", 33}, {"LCM", 50},   {"OPEN", 100}};
// Code 0 has a word here but none in kCourseLenex, so an undecided course is written as "beide" in
// German and as "" in LENEX.
constexpr Word kCourseGerman[] = {{"beide", 0},          {"16-Meter-Bahn", 16}, {"20-Meter-Bahn", 20},
                                  {"25-Meter-Bahn", 25}, {"33-Meter-Bahn", 33}, {"50-Meter-Bahn", 50},
                                  {"Freiwasser", 100}};
// Keys must be lower case because kCourse folds the text with Fold::kLower before the lookup.
// Several spellings share a code: "Kurzbahn" reads as 25 and is written back as "25-Meter-Bahn".
constexpr Word kCourseGermanRead[] = {
    {"beide", 0},          {"unbekannt", 0},      {"25-meter-bahn", 25}, {"kurze bahn", 25},
    {"kurzbahn", 25},      {"50-meter-bahn", 50}, {"lange bahn", 50},    {"langbahn", 50},
    {"16-meter-bahn", 16}, {"20-meter-bahn", 20}, {"33-meter-bahn", 33}, {"freiwasser", 100},
};

// ---------------------------------------------------------------------------------------------
// Round kind

constexpr Word kRoundDsv[] = {{"E", 0}, {"V", 1}, {"Z", 2}, {"N", 3}, {"A", 4}, {"F", 5}};
// LENEX names the heats of a heats-and-final event "PRE" (preliminaries); "QUA" is a quarterfinal,
// an intermediate round like the semifinal.
constexpr Word kRoundLenex[] = {{"TIM", 0}, {"PRE", 1}, {"SEM", 2}, {"FIN", 5}};
constexpr Word kRoundGerman[] = {{"Entscheidung", 0},  {"Vorlauf", 1},      {"Zwischenlauf", 2},
                                 {"Nachschwimmen", 3}, {"Ausschwimmen", 4}, {"Finale", 5}};
// Round words are read in lower case, so the upper-case words of kRoundDsv cannot serve as keys
// and are repeated here. A new round letter has to go into both tables.
constexpr Word kRoundDsvRead[] = {{"e", 0}, {"v", 1}, {"z", 2}, {"n", 3}, {"a", 4}, {"f", 5}};
// More words are read than kRoundLenex can write. "QUA" reads as 2 and goes out as "SEM"; the
// three swim-off words read as 4, which has no LENEX word and goes out as "". A missing attribute
// ("") counts as a timed final.
constexpr Word kRoundLenexRead[] = {{"tim", 0}, {"", 0},    {"fht", 0}, {"pre", 1}, {"qua", 2},
                                    {"sem", 2}, {"sop", 4}, {"sos", 4}, {"soq", 4}, {"fin", 5}};
// Only whole words match, so each spelling with a bracketed first letter needs its own entry
// beside the plain one.
constexpr Word kRoundGermanRead[] = {
    {"entscheidung", 0},  {"(e)ntscheidung", 0},  {"vorlauf", 1},       {"(v)orlauf", 1},
    {"zwischenlauf", 2},  {"(z)wischenlauf", 2},  {"viertelfinale", 2}, {"halbfinale", 2},
    {"nachschwimmen", 3}, {"(n)achschwimmen", 3}, {"ausschwimmen", 4},  {"(a)usschwimmen", 4},
    {"stechen", 4},       {"finale", 5},          {"(f)inale", 5},      {"final", 5},
};

// ---------------------------------------------------------------------------------------------
// Gender

constexpr Word kGenderDsv[] = {{"W", 0}, {"M", 1}, {"X", 2}, {"X", 3}, {"D", 4}};
// "X" stands for both mixed and diverse when written, but reads as 2, so code 4 sent through LENEX
// comes back as mixed.
constexpr Word kGenderLenex[] = {{"F", 0}, {"M", 1}, {"X", 2}, {"A", 3}, {"X", 4}};
constexpr Word kGenderGerman[] = {{"weiblich", 0}, {"männlich", 1}, {"mixed", 2}, {"alle", 3}, {"divers", 4}};
constexpr Word kGenderDsvRead[] = {{"w", 0}, {"f", 0}, {"m", 1}, {"x", 2}, {"d", 4}};
constexpr Word kGenderLenexRead[] = {{"f", 0}, {"m", 1}, {"x", 2}, {"a", 3}};
// These keys must stay lower case, since kGender folds with Fold::kLower. A word missing here
// reads as CONV_GENDER_UNKNOWN rather than as 0, which would mean female.
constexpr Word kGenderGermanRead[] = {
    {"w", 0},        {"f", 0},         {"weiblich", 0}, {"female", 0},   {"frauen", 0},  {"frau", 0},
    {"damen", 0},    {"women", 0},     {"mädchen", 0},  {"maedchen", 0}, {"girls", 0},   {"m", 1},
    {"männlich", 1}, {"maennlich", 1}, {"male", 1},     {"männer", 1},   {"maenner", 1}, {"mann", 1},
    {"herren", 1},   {"men", 1},       {"jungen", 1},   {"boys", 1},     {"x", 2},       {"mixed", 2},
    {"gemischt", 2}, {"a", 3},         {"alle", 3},     {"all", 3},      {"d", 4},       {"divers", 4},
};

// ---------------------------------------------------------------------------------------------
// Youth class

struct YouthClass {
  std::string_view dsv, german;
  // Both ages are inclusive; the classes follow each other in two-year steps without overlapping,
  // from 8 to 19.
  int minAge, maxAge;
};
// The database code of a class is its position here plus one, so "A" is 1 and "J" is 6. Reordering
// or inserting entries would change the meaning of stored codes; new classes belong at the end.
constexpr YouthClass kYouth[] = {
    {"A", "A-Jugend", 16, 17}, {"B", "B-Jugend", 14, 15}, {"C", "C-Jugend", 12, 13},
    {"D", "D-Jugend", 10, 11}, {"E", "E-Jugend", 8, 9},   {"J", "Junioren", 18, 19},
};
// The codes repeat the positions in kYouth plus one and must be kept in step with it. Keys are
// upper case because convYouthClass upper-cases the text before it calls codeOf.
constexpr Word kYouthGermanRead[] = {{"A-JUGEND", 1}, {"B-JUGEND", 2}, {"C-JUGEND", 3},
                                     {"D-JUGEND", 4}, {"E-JUGEND", 5}, {"JUNIOREN", 6}};

// ---------------------------------------------------------------------------------------------
// Ranking-list category

constexpr Word kRankingDsv[] = {{"SW", 0}, {"MS", 1}, {"FS", 2}, {"KG", 3}, {"XX", 4}, {"EW", 5}, {"PA", 6}};
constexpr Word kRankingGerman[] = {
    {"Schwimmen für Jugend und offene Klasse", 0},
    {"Schwimmen der Masters", 1},
    {"Freiwasserschwimmen", 2},
    {"reiner kindgerechter Wettkampf", 3},
    {"andere", 4},
    {"Vereinfachter Wettkampf", 5},
    {"Wettkämpfe für Para-Schwimmer", 6},
};

// ---------------------------------------------------------------------------------------------
// Timing

constexpr Word kTimingDsv[] = {{"HANDZEIT", 0}, {"HALBAUTOMATISCH", 1}, {"AUTOMATISCH", 2}};
constexpr Word kTimingLenex[] = {{"MANUAL1", 0}, {"SEMIAUTOMATIC", 1}, {"AUTOMATIC", 2}};
// All three manual variants read as 0, and kTimingLenex writes that code only as "MANUAL1", so
// "MANUAL3" converted from LENEX to LENEX becomes "MANUAL1".
constexpr Word kTimingLenexRead[] = {
    {"MANUAL1", 0}, {"MANUAL2", 0}, {"MANUAL3", 0}, {"SEMIAUTOMATIC", 1}, {"AUTOMATIC", 2}};
constexpr Word kTimingGerman[] = {
    {"Handzeitnahme", 0}, {"Halbautomatische Zeitnahme", 1}, {"Automatische Zeitnahme", 2}};

// ---------------------------------------------------------------------------------------------
// Seeding mode

constexpr Word kSeedingGerman[] = {{"nach Meldezeiten (§ 122/123 WB-FT-SW)", 0},
                                   {"nach Jahrgängen", 1},
                                   {"nach Jahrgängen (aufgefüllt)", 2},
                                   {"zufällig", 3}};

// ---------------------------------------------------------------------------------------------
// Result status

constexpr Word kStatusDsv[] = {{"DS", -1}, {"NA", -2}, {"AB", -3}, {"AU", -4}, {"ZU", -5}};
// LENEX output uses "DSQ" for a disqualification and for an exceeded time limit alike. Status 0
// has no entry, so a swim that counts gives "".
constexpr Word kStatusLenex[] = {{"DSQ", -1}, {"DNS", -2}, {"WDR", -3}, {"DNF", -4}, {"DSQ", -5}};
// "DSQ" can mean only one code on reading, so it is listed once, as -1; a time limit written to
// LENEX therefore returns as a plain disqualification.
constexpr Word kStatusLenexRead[] = {{"DSQ", -1}, {"DNS", -2}, {"WDR", -3}, {"DNF", -4}};
constexpr Word kStatusGerman[] = {{"disqualifiziert", -1},
                                  {"nicht angetreten", -2},
                                  {"abgemeldet", -3},
                                  {"aufgegeben", -4},
                                  {"Zeitüberschreitung", -5}};

// ---------------------------------------------------------------------------------------------
// Federation and question kind

constexpr Word kFederation[] = {
    {"unbekannt", 0},
    {"Badischer Schwimmverband", 1},
    {"Bayerischer Schwimmverband", 2},
    {"Berliner Schwimmverband", 3},
    {"Landesschwimmverband Brandenburg", 4},
    {"Landesschwimmverband Bremen", 5},
    {"Hamburger Schwimmverband", 6},
    {"Hessischer Schwimmverband", 7},
    {"Schwimmverband Mecklenburg-Vorpommern", 8},
    {"Landesschwimmverband Niedersachsen", 9},
    {"Schwimmverband Rheinland", 10},
    {"Saarländischer Schwimm-Bund", 11},
    {"Sächsischer Schwimm-Verband", 12},
    {"Landesschwimmverband Sachsen-Anhalt", 13},
    {"Schleswig-Holsteinischer Schwimmverband", 14},
    {"Südwestdeutscher Schwimmverband", 15},
    {"Thüringer Schwimmverband", 16},
    {"Schwimmverband Nordrhein-Westfalen", 17},
    {"Schwimmverband Württemberg", 18},
};

constexpr Word kQuestionKind[] = {{"Anmeldung", 1}, {"Ja-/Nein-Antwort", 2}, {"Freitext", 3},
                                  {"Busfahrt", 4},  {"Mitfahren", 5},        {"Anzahl", 6}};

// ---------------------------------------------------------------------------------------------
// The families that are plain word tables

// The DSV and database forms of a course are numbers with two words of their own: see convCourse.
constexpr CodeTable kCourse{
    {}, {kCourseLenex, Fold::kUpper, kCourseLenex}, {kCourseGermanRead, Fold::kLower, kCourseGerman}};
constexpr CodeTable kRound{{kRoundDsvRead, Fold::kLower, kRoundDsv},
                           {kRoundLenexRead, Fold::kLower, kRoundLenex},
                           {kRoundGermanRead, Fold::kLower, kRoundGerman}};
// The last member replaces the default fallback of 0, which is the code for female. Without it
// every unknown word would be read as female.
constexpr CodeTable kGender{{kGenderDsvRead, Fold::kLower, kGenderDsv},
                            {kGenderLenexRead, Fold::kLower, kGenderLenex},
                            {kGenderGermanRead, Fold::kLower, kGenderGerman},
                            CONV_GENDER_UNKNOWN};
constexpr Word kRankingLenex[] = {{"MASTERS", 1}};
// LENEX knows just the masters category here: any other LENEX word reads as the fallback 0, and
// any code but 1 is written as "".
constexpr CodeTable kRanking{{kRankingDsv, Fold::kUpper, kRankingDsv},
                             {kRankingLenex, Fold::kUpper, kRankingLenex},
                             {{}, Fold::kAsIs, kRankingGerman}};  // German text is never read back
// The German read list is empty because convTiming searches German text for word fragments itself
// and never asks this table for it.
constexpr CodeTable kTiming{{kTimingDsv, Fold::kUpper, kTimingDsv},
                            {kTimingLenexRead, Fold::kUpper, kTimingLenex},
                            {{}, Fold::kAsIs, kTimingGerman}};
// Only German has words. They are matched exactly, case included, and an unmatched text reads as
// 0; DSV and LENEX read as 0 and write "".
constexpr CodeTable kSeeding{{}, {}, {kSeedingGerman, Fold::kAsIs, kSeedingGerman}};
// German is write-only here; convResultStatus recognises German text by its stems instead.
constexpr CodeTable kStatus{{kStatusDsv, Fold::kUpper, kStatusDsv},
                            {kStatusLenexRead, Fold::kUpper, kStatusLenex},
                            {{}, Fold::kAsIs, kStatusGerman}};
// The true flag makes DSV and LENEX carry the federation as its plain number. German names are
// written but not read, so a German source gives 0, "unbekannt".
constexpr CodeTable kFederationTable{
    {{}, Fold::kAsIs, {}, true}, {{}, Fold::kAsIs, {}, true}, {{}, Fold::kAsIs, kFederation}};
constexpr CodeTable kQuestion{{}, {}, {{}, Fold::kAsIs, kQuestionKind}};

}  // namespace

// ---------------------------------------------------------------------------------------------

std::string convCourse(std::string_view value, int from, int to) {
  std::int64_t code = 0;
  if (from == CONV_DB || from == CONV_DSV) {
    const std::string v = convToUpper(value);
    // "FW" and "X" have to be caught before readInt, which finds no digits in them and would turn
    // open water into 0. Any other text goes through as a number: "25" gives 25, and an empty
    // value gives 0.
    code = v == "FW" ? 100 : v == "X" ? 0 : readInt(v);
  } else {
    code = tableCode(kCourse, value, from);
  }
  // Only 0 and 100 have DSV words; other codes are written as numbers without a check against the
  // known lengths. A length of 18 thus gives "18" here, but "" in German and LENEX, where the
  // table has no such entry.
  if (to == CONV_DSV) return code == 0 ? "X" : code == 100 ? "FW" : decimal(code);
  return tableWord(kCourse, code, to);
}

std::string convRound(std::string_view value, int from, int to) {
  return tableWord(kRound, tableCode(kRound, value, from), to);
}

std::string convGender(std::string_view value, int from, int to) {
  const std::int64_t code = tableCode(kGender, value, from);
  if (to == CONV_DB) {
    // "all" is a reading of the files; the databases keep it as mixed.
    if (code == CONV_GENDER_ALL) return decimal(CONV_GENDER_MIXED);
    // The database branch lets through just the codes from -1 to 4, so a stray 9 gives "" instead
    // of being stored. The unknown code is kept as "-1", while the other forms have no word for it
    // and give "".
    if (code >= CONV_GENDER_UNKNOWN && code <= CONV_GENDER_DIVERSE) return decimal(code);
    return {};
  }
  return tableWord(kGender, code, to);
}

std::string convYouthClass(std::string_view value, int from, int to) {
  const std::string v = convToUpper(value);
  std::int64_t code = 0;
  switch (from) {
    case CONV_DB:
      code = readInt(v);
      break;
    case CONV_DSV:
      // The index plus one is the code, so "B" at index 1 gives 2. A letter not in the list leaves
      // the code at 0, meaning no class.
      for (std::size_t i = 0; i < std::size(kYouth); ++i)
        if (kYouth[i].dsv == v) code = static_cast<std::int64_t>(i) + 1;
      break;
    case CONV_GERMAN:
      code = codeOf(kYouthGermanRead, v, 0);
      break;
    default:
      break;
  }
  // The code is returned before the range check, so a database value outside the known classes
  // passes unchanged to the database form.
  if (to == CONV_DB) return decimal(code);
  // This check guards the index below: code 0 would read in front of kYouth and code 7 behind it.
  // Code 2 picks kYouth[1], which gives "B", "B-Jugend", 14 or 15 depending on the wanted form.
  if (code < 1 || code > static_cast<std::int64_t>(std::size(kYouth))) return {};
  const YouthClass& y = kYouth[code - 1];
  switch (to) {
    case CONV_DSV:
      return std::string(y.dsv);
    case CONV_GERMAN:
      return std::string(y.german);
    case CONV_AGE_MIN:
      return decimal(y.minAge);
    case CONV_AGE_MAX:
      return decimal(y.maxAge);
    default:
      return {};  // no LENEX form
  }
}

std::string convRankingCategory(std::string_view value, int from, int to) {
  return tableWord(kRanking, tableCode(kRanking, value, from), to);
}

std::string convTiming(std::string_view value, int from, int to) {
  std::int64_t code = 0;
  if (from == CONV_GERMAN) {
    // "Halbautomatische" holds "AUTO" as well, so the half words are looked for first.
    const std::string v = convToUpper(value);
    // Text without any of the fragments keeps code 0, so empty or unknown German text counts as
    // hand timing.
    if (contains(v, "HAND") || contains(v, "MANUAL"))
      code = 0;
    else if (contains(v, "HALB") || contains(v, "HALF") || contains(v, "SEMI"))
      code = 1;
    else if (contains(v, "AUTO"))
      code = 2;
  } else {
    code = tableCode(kTiming, value, from);
  }
  return tableWord(kTiming, code, to);
}

std::string convSeedingMode(std::string_view value, int from, int to) {
  return tableWord(kSeeding, tableCode(kSeeding, value, from), to);
}

std::string convResultStatus(std::string_view value, int from, int to) {
  std::int64_t code = 0;
  if (from == CONV_GERMAN) {
    // Free text from list rows and hand entry: the first matching stem decides.
    const std::string v = convToLower(value);
    // The order matters for texts holding several stems, as the earlier branch wins.
    // "Zeitüberschreitung" holds none of the earlier stems and so reaches -5. Text without a stem,
    // empty text included, stays 0, and the swim counts.
    if (contains(v, "disq") || contains(v, "ds"))
      code = -1;
    else if (contains(v, "nicht"))
      code = -2;
    else if (contains(v, "abg") || contains(v, "abm"))
      code = -3;
    else if (contains(v, "auf"))
      code = -4;
    else if (contains(v, "zeit"))
      code = -5;
  } else {
    code = tableCode(kStatus, value, from);
  }
  return tableWord(kStatus, code, to);
}

std::string convFederation(std::string_view value, int from, int to) {
  return tableWord(kFederationTable, tableCode(kFederationTable, value, from), to);
}

std::string convQuestionKind(std::string_view value, int from, int to) {
  return tableWord(kQuestion, tableCode(kQuestion, value, from), to);
}

std::string convSportClass(std::string_view value, int from, int to, int strokeGroup) {
  const std::string v = convToUpper(value);
  std::string cls;
  switch (from) {
    case CONV_DB:
    case CONV_GERMAN:
    case CONV_DSV:
      cls = v;
      break;
    case CONV_LENEX:
      if (v.empty()) break;  // no class in this stroke group
      // Both spellings mean the class "AB", which takes no stroke prefix.
      if (v == "GER.AB" || v == "0") {
        cls = "AB";
      } else {
        static constexpr std::string_view kPrefix[] = {"S", "SB", "SM"};
        // Group 1 with "9" gives "SB9". The range check protects the array access; a group outside
        // 0 to 2 leaves the class without a prefix, as "9".
        if (strokeGroup >= 0 && strokeGroup <= 2) cls = kPrefix[strokeGroup];
        // "GER.GB" is turned into class number 14, so group 0 gives "S14". Going back, "S14" is
        // written as "14", not as "GER.GB".
        cls += v == "GER.GB" ? "14" : v;
      }
      break;
    default:
      break;
  }
  switch (to) {
    case CONV_DB:
    case CONV_GERMAN:
    case CONV_DSV:
      return cls;
    case CONV_LENEX: {
      // This must come before the letters are stripped, since the loop would drop the B and leave
      // "A".
      if (cls == "AB") return "GER.AB";
      std::string number;
      // LENEX holds the class without its prefix, so S, B and M are dropped wherever they stand:
      // "SB14" and "SM14" both become "14". An empty class stays empty.
      for (char c : cls)
        if (c != 'S' && c != 'B' && c != 'M') number += c;
      return number;
    }
    default:
      return {};
  }
}
