// Stroke codes with technique parts, and the groups and positions of officials.
#include <cstdint>
#include <string>
#include <string_view>

#include "swim/conv.h"
#include "swim/conv_internal.h"

using namespace conv_detail;

namespace {

// ---------------------------------------------------------------------------------------------
// Strokes. Columns 0..4 are the strokes, column 5 the unknown stroke; rows are the parts 0..7.

constexpr int kUnknownStroke = 5;
// Row 7 also fills the gap for words that name no part. With a known stroke it gives the codes 35
// to 39, with the unknown stroke -8.
constexpr int kUnknownPart = 7;

// Indexed by part first and stroke second, so kStrokeLong[4][3] is "Schmetterlingwende". The
// shorter spellings below need no such grid, because they are put together from one stroke entry
// and one part entry.
constexpr std::string_view kStrokeLong[8][6] = {
    {"Freistil", "Brust", "Rücken", "Schmetterling", "Lagen", "unbekannt"},
    {"Kraulbeine", "Brustbeine", "Rückenbeine", "Delphinbeine", "Lagen-Beine", "unbekannt Beine"},
    {"Kraularme", "Brustarme", "Rückenarme", "Schmetterlingarme", "Lagen-Arme", "unbekannt Arme"},
    {"Freistilstart", "Bruststart", "Rückenstart", "Schmetterlingstart", "Lagenstart", "unbekannt Start"},
    {"Freistilwende", "Brustwende", "Rückenwende", "Schmetterlingwende", "Lagenwende", "unbekannt Wende"},
    {"Freistil-Gleiten", "Brust-Gleiten", "Rücken-Gleiten", "Schmetterling-Gleiten", "Lagen-Gleiten",
     "unbekannt Gleiten"},
    {"Freistil-Tauchen", "Brust-Tauchen", "Rücken-Tauchen", "Delphin-Tauchen", "Lagen-Tauchen",
     "unbekannt Tauchen"},
    {"Freistil unbekannt", "Brust unbekannt", "Rücken unbekannt", "Schmetterling unbekannt",
     "Lagen unbekannt", "unbekannt"},
};
constexpr std::string_view kStrokeShortLetter[6] = {"F", "B", "R", "S", "L", "?"};
constexpr std::string_view kPartShortLetter[8] = {"", "b", "a", "s", "w", "g", "t", "?"};
constexpr std::string_view kStrokeDsv[6] = {"F", "B", "R", "S", "L", "X"};
// Parts 6 and 7 share "X", and the reader takes "x" for part 7. Code 30 is therefore written as
// "F|X" and read back as 35.
constexpr std::string_view kPartDsv[8] = {"GL", "BE", "AR", "ST", "WE", "GB", "X", "X"};
constexpr std::string_view kStrokeLenex[6] = {"FREE", "BREAST", "BACK", "FLY", "MEDLEY", "UNKNOWN"};
// The empty entries for parts 0 and 7 make convStrokeTechnique leave out the bar and the part
// word, so the codes 0 and 35 both become "FREE".
constexpr std::string_view kPartLenex[8] = {"", "KICK", "PULL", "START", "TURN", "GLIDE", "DIVE", ""};

// Source words, compared in lower case; the code is the stroke column (kUnknownStroke for unknown).
constexpr Word kStrokeDsvRead[] = {{"f", 0}, {"k", 0}, {"b", 1}, {"r", 2}, {"s", 3}, {"l", 4}, {"x", 5}};
constexpr Word kPartDsvRead[] = {{"gl", 0}, {"", 0},   {"be", 1}, {"ar", 2},
                                 {"st", 3}, {"we", 4}, {"gb", 5}, {"x", 7}};
// The entries must hold no hyphen or space, since readStrokeCode strips both from the value before
// it looks here.
constexpr Word kStrokeGermanRead[] = {{"freistil", 0}, {"kraul", 0},      {"brust", 1},
                                      {"rücken", 2},   {"rückenlage", 2}, {"schmetterling", 3},
                                      {"delphin", 3},  {"lagen", 4},      {"unbekannt", 5}};
// The keywords only find where a combined word is cut; the whole remainder must be listed here.
// "brustbeine" is cut at "bein", and the rest, "beine", gives part 1.
constexpr Word kPartGermanRead[] = {{"gesamt", 0},      {"beine", 1},  {"beinbewegung", 1}, {"arme", 2},
                                    {"armbewegung", 2}, {"start", 3},  {"wende", 4},        {"gleiten", 5},
                                    {"gleitübung", 5},  {"tauchen", 6}};
constexpr Word kStrokeLenexRead[] = {{"free", 0}, {"breast", 1}, {"back", 2},
                                     {"fly", 3},  {"medley", 4}, {"unknown", 5}};
// The empty word is needed here: readStrokeCode puts in a default part for DSV and German only, so
// a missing Lenex part is looked up as it is and means 0.
constexpr Word kPartLenexRead[] = {{"", 0},     {"kick", 1},  {"pull", 2}, {"start", 3},
                                   {"turn", 4}, {"glide", 5}, {"dive", 6}};

// Part keywords of combined German words, in the order they are looked for: the order, not the
// position, decides, so "brustarme" splits at "arm" although "star" is in it too.
constexpr std::string_view kPartKeywords[] = {"bein", "arm", "gesa", "star", "wend", "glei", "tauch"};

// Turns a value of any source format into the stored number: stroke + 5 * part, or -(part + 1)
// when the stroke is unknown. "Rückenbeine" splits into stroke 2 and part 1 and becomes 7. Words
// lead to results from -8 to 39.
std::int64_t readStrokeCode(std::string_view value, std::string_view part, int from) {
  // A stored number is passed on without a range check; convStrokeTechnique checks it before it
  // indexes the tables.
  if (from == CONV_DB) return readInt(value);

  std::string v;
  // Dropping hyphens and spaces lets one spelling stand for several: "Lagen-Beine" becomes
  // "lagenbeine", which then splits like the words written together.
  for (char c : convToLower(value))
    if (c != '-' && c != ' ') v += c;
  std::string p(part);
  // Only a missing part is looked for inside the value. A part given by the caller wins, and the
  // value must then name the stroke alone.
  if (p.empty()) {
    for (std::string_view k : kPartKeywords) {
      const std::size_t at = v.find(k);
      if (at != std::string::npos) {
        // The tail has to be copied before resize cuts it off. If the keyword stands at the start,
        // the stroke is left empty: "Beine" ends as unknown stroke with part 1, code -2.
        p = v.substr(at);
        v.resize(at);
        break;
      }
    }
  }
  if (p.empty()) {
    if (from == CONV_DSV)
      p = "gl";
    else if (from == CONV_GERMAN)
      p = "gesamt";
  }
  // A part cut from the value is in lower case already, but one given by the caller, such as "BE",
  // is not.
  p = convToLower(p);

  int stroke = -1, partNo = -1;
  switch (from) {
    case CONV_DSV:
      stroke = codeOf(kStrokeDsvRead, v, -1);
      partNo = codeOf(kPartDsvRead, p, -1);
      break;
    case CONV_GERMAN:
      stroke = codeOf(kStrokeGermanRead, v, -1);
      partNo = codeOf(kPartGermanRead, p, -1);
      break;
    case CONV_LENEX:
      stroke = codeOf(kStrokeLenexRead, v, -1);
      partNo = codeOf(kPartLenexRead, p, -1);
      break;
    default:
      return 0;
  }
  // A word that names no stroke or part is kept as unknown rather than taken for whole freestyle:
  // importers ask the user to assign events whose stroke code is negative.
  if (stroke < 0) stroke = kUnknownStroke;
  if (partNo < 0) partNo = kUnknownPart;
  // The extra 1 keeps unknown strokes below zero; without it the unknown stroke with part 0 would
  // be 0, the code of whole freestyle. Stroke 3 with part 4 gives 23, the unknown stroke gives -1
  // to -8.
  return stroke == kUnknownStroke ? -(partNo + 1) : stroke + 5 * partNo;
}

}  // namespace

// Every conversion runs through the stored number: readStrokeCode makes it, then it is split into
// stroke and part to index the tables. A code out of range or an unsupported target gives an empty
// string. shortForm matters for German output only.
std::string convStrokeTechnique(std::string_view value, std::string_view part, int from, int to,
                                int shortForm) {
  const std::int64_t code = readStrokeCode(value, part, from);
  // This comes before the range check, so a number outside the known codes still goes from
  // database form to database form unchanged.
  if (to == CONV_DB) return decimal(code);
  // The bounds follow from the formula in readStrokeCode: -(7 + 1) = -8 and 4 + 5 * 7 = 39. Within
  // them stroke and part stay inside the tables.
  if (code < -8 || code > 39) return {};
  const int stroke = code < 0 ? kUnknownStroke : static_cast<int>(code % 5);
  // Reverses both forms of the code: 23 gives part 4 and stroke 3, while -2 gives part 1 with the
  // unknown stroke, "unbekannt Beine".
  const int partNo = static_cast<int>(code < 0 ? -code - 1 : code / 5);
  switch (to) {
    case CONV_GERMAN:
      if (shortForm == 0) return std::string(kStrokeLong[partNo][stroke]);
      // The short form joins two entries, so code 7 becomes "Rb"; for whole strokes the part entry
      // is empty and the letter stands alone.
      if (shortForm == 1)
        return std::string(kStrokeShortLetter[stroke]) + std::string(kPartShortLetter[partNo]);
      return {};
    case CONV_DSV:
      return std::string(kStrokeDsv[stroke]) + "|" + std::string(kPartDsv[partNo]);
    case CONV_LENEX:
      if (kPartLenex[partNo].empty()) return std::string(kStrokeLenex[stroke]);
      return std::string(kStrokeLenex[stroke]) + "|" + std::string(kPartLenex[partNo]);
    default:
      return {};
  }
}

// ---------------------------------------------------------------------------------------------
// Event names

void convStrokeItems(std::int64_t schwimmart, int& stroke, int& part) {
  // The code is written as its DSV pair and taken apart again: 7 becomes "R|BE", then stroke 2 and
  // part 1. A code outside -8 to 39 gives an empty pair, which ends as stroke -1 and part 0.
  const std::string pair = convStrokeTechnique(std::to_string(schwimmart), "", CONV_DB, CONV_DSV, 0);
  const std::size_t bar = pair.find('|');
  const std::string letter = pair.substr(0, bar), word = bar == std::string::npos ? "" : pair.substr(bar + 1);
  // The length test is needed because find returns 0 for an empty string, which would pass for
  // freestyle.
  const std::size_t at = letter.size() == 1 ? std::string("FBRSLX").find(letter) : std::string::npos;
  stroke = at == std::string::npos ? -1 : static_cast<int>(at);
  // Seven words suffice for eight parts, since 6 and 7 are both written as "X" and come out here
  // as 6.
  const char* words[] = {"GL", "BE", "AR", "ST", "WE", "GB", "X"};
  part = 0;
  for (int i = 0; i < 7; ++i)
    if (word == words[i]) part = i;
}

// Joins ready texts: "4", "100", "Freistil", "Beine", "mixed" become "4 x 100m Freistil-Beine
// mixed". The count is dropped for exactly "1" and the part for exactly "Gesamt".
std::string convEventNameText(const std::string& swimmers, const std::string& distance,
                              const std::string& stroke, const std::string& part, const std::string& gender) {
  std::string count = swimmers + " x ";
  if (count == "1 x ") count.clear();
  std::string technique = "-" + part;
  if (technique == "-Gesamt") technique.clear();
  return count + distance + "m " + stroke + technique + " " + gender;
}

// Counts of 1 or less are passed as "1", so the name starts with the distance. An unknown stroke
// code or a gender outside 0 to 2 leaves its place in the name empty.
std::string convEventName(std::int64_t anz, std::int64_t distanz, std::int64_t schwimmart,
                          std::int64_t gens) {
  int stroke = -1, part = 0;
  convStrokeItems(schwimmart, stroke, part);
  const char* genders[] = {"weiblich", "männlich", "mixed"};
  return convEventNameText(anz > 1 ? std::to_string(anz) : "1", std::to_string(distanz),
                           stroke < 0 ? "" : kConvStrokeItems[stroke], kConvPartItems[part],
                           gens >= 0 && gens <= 2 ? genders[gens] : "");
}

// ---------------------------------------------------------------------------------------------
// Officials

namespace {

constexpr Word kGroupDsv[] = {{"", 0}, {"WKR", 1}, {"AUS", 2}, {"SCH", 3}, {"SPR", 4}};
constexpr Word kGroupGerman[] = {
    {"unbekannt", 0}, {"Wettkampfrichter", 1}, {"Auswerter", 2}, {"Schiedsrichter", 3}, {"Sprecher", 4}};
// Kept apart from the display titles because values are folded to upper case before the
// comparison, while the output needs mixed case.
constexpr Word kGroupGermanRead[] = {
    {"UNBEKANNT", 0}, {"WETTKAMPFRICHTER", 1}, {"AUSWERTER", 2}, {"SCHIEDSRICHTER", 3}, {"SPRECHER", 4}};

constexpr Word kPositionDsv[] = {
    {"ZBV", 0},  {"SCH", 1},   {"STA", 2},  {"ZRO", 3},   {"ZR", 4},   {"ZNO", 5}, {"ZN", 6},
    {"RZN", 7},  {"SR", 8},    {"WRO", 9},  {"WR", 10},   {"AUS", 11}, {"SP", 12}, {"PKF", 13},
    {"STO", 14}, {"ASCH", 15}, {"SIB", 16}, {"SAUF", 17}, {"VER", 18},
};
// Written form only. Several positions share "OTH", so "PKF" (13) becomes "OTH" and reads back as
// 0.
constexpr Word kPositionLenex[] = {
    {"OTH", 0},  {"MDR", 1},  {"STA", 2},  {"CFIN", 3}, {"FIN", 4},   {"CTIK", 5}, {"TIK", 6},
    {"OTH", 7},  {"JOS", 8},  {"CIOT", 9}, {"IOT", 10}, {"CREC", 11}, {"ANN", 12}, {"OTH", 13},
    {"OTH", 14}, {"OTH", 15}, {"OTH", 16}, {"OTH", 17}, {"OTH", 18},
};
// Holds each word once with a single meaning. Five more words are accepted for position 0 but not
// written.
constexpr Word kPositionLenexRead[] = {
    {"OTH", 0}, {"TDG", 0},  {"REF", 0},  {"FSR", 0},   {"COC", 0},  {"REC", 0},
    {"MDR", 1}, {"STA", 2},  {"CFIN", 3}, {"FIN", 4},   {"CTIK", 5}, {"TIK", 6},
    {"JOS", 8}, {"CIOT", 9}, {"IOT", 10}, {"CREC", 11}, {"ANN", 12},
};
constexpr Word kPositionGerman[] = {
    {"sonstig", 0},
    {"Schiedsrichter", 1},
    {"Starter", 2},
    {"Zielrichterobmann", 3},
    {"Zielrichter", 4},
    {"Zeitnehmerobmann", 5},
    {"Zeitnehmer", 6},
    {"Reservezeitnehmer", 7},
    {"Schwimmrichter", 8},
    {"Wenderichterobmann", 9},
    {"Wenderichter", 10},
    {"Auswerter", 11},
    {"Sprecher", 12},
    {"Protokollführer", 13},
    {"Startordner", 14},
    {"Assistenzschiedsrichter", 15},
    {"Sicherheitsbeauftragter", 16},
    {"Streckenaufsicht", 17},
    {"Ordner Versorgungsstelle", 18},
};
// Display titles and the further (mostly female) spellings, upper case.
constexpr Word kPositionGermanRead[] = {
    {"SONSTIG", 0},
    {"SONSTIGE", 0},
    {"SONSTIGER", 0},
    {"UNBEKANNT", 0},
    {"SCHIEDSRICHTER", 1},
    {"SCHIEDSRICHTERIN", 1},
    {"STARTER", 2},
    {"STARTERIN", 2},
    {"ZIELRICHTEROBMANN", 3},
    {"ZIELRICHTEROBFRAU", 3},
    {"ZIELRICHTER", 4},
    {"ZIELRICHTERIN", 4},
    {"ZEITNEHMEROBMANN", 5},
    {"ZEITNEHMEROBFRAU", 5},
    {"ZEITNEHMER", 6},
    {"ZEITNEHMERIN", 6},
    {"RESERVEZEITNEHMER", 7},
    {"RESERVEZEITNEHMERIN", 7},
    {"SCHWIMMRICHTER", 8},
    {"SCHWIMMRICHTERIN", 8},
    {"WENDERICHTEROBMANN", 9},
    {"WENDERICHTEROBFRAU", 9},
    {"WENDERICHTER", 10},
    {"WENDERICHTERIN", 10},
    {"AUSWERTER", 11},
    {"AUSWERTERIN", 11},
    {"SPRECHER", 12},
    {"SPRECHERIN", 12},
    {"PROTOKOLLFÜHRER", 13},
    {"PROTOKOLLFÜHRERIN", 13},
    {"STARTORDNER", 14},
    {"STARTORDNERIN", 14},
    {"ASSISTENZSCHIEDSRICHTER", 15},
    {"ASSISTENZSCHIEDSRICHTERIN", 15},
    {"SICHERHEITSBEAUFTRAGTER", 16},
    {"SICHERHEITSBEAUFTRAGTE", 16},
    {"STRECKENAUFSICHT", 17},
    {"ORDNER VERSORGUNGSSTELLE", 18},
    {"ORDNERIN VERSORGUNGSSTELLE", 18},
};

// Each format has its reading words, their folding and its writing words. Groups have no Lenex
// words, hence the empty middle entry.
constexpr CodeTable kGroup{
    {kGroupDsv, Fold::kUpper, kGroupDsv}, {}, {kGroupGermanRead, Fold::kUpper, kGroupGerman}};
constexpr CodeTable kPosition{{kPositionDsv, Fold::kUpper, kPositionDsv},
                              {kPositionLenexRead, Fold::kUpper, kPositionLenex},
                              {kPositionGermanRead, Fold::kUpper, kPositionGerman}};

}  // namespace

std::string convOfficialGroup(std::string_view value, int from, int to) {
  return tableWord(kGroup, tableCode(kGroup, value, from), to);
}

// Both directions meet in the position number: Lenex "CFIN" is 3, which DSV writes as "ZRO".
std::string convOfficialPosition(std::string_view value, int from, int to) {
  return tableWord(kPosition, tableCode(kPosition, value, from), to);
}
