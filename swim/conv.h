// Swimming vocabulary: converts every code family and value between database, German, DSV and LENEX forms.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// Every converter takes the value as text, the form it is given in ("from") and the form wanted ("to"),
// and returns the value in the wanted form. Nothing fails and nothing is reported: a word that is not
// known reads as the family's default code (for genders and strokes the unknown code), and a code
// without a word in the wanted form gives "".
// A database value is passed in and given back as its decimal text.
using CONV_FORMAT = int;
constexpr CONV_FORMAT CONV_DB = 4;          // database value, decimal text
constexpr CONV_FORMAT CONV_GERMAN = 100;    // German display text
constexpr CONV_FORMAT CONV_DSV = 110;       // DSV6/DSV7 word
constexpr CONV_FORMAT CONV_LENEX = 210;     // LENEX 3 attribute value
constexpr CONV_FORMAT CONV_AGE_MIN = 1000;  // lowest age of a youth class (output only)
constexpr CONV_FORMAT CONV_AGE_MAX = 1001;  // highest age of a youth class (output only)

// Gender codes; the unknown code comes from words no list knows, so they are never taken for female.
enum CONV_GENDER : int {
  CONV_GENDER_UNKNOWN = -1,
  CONV_GENDER_FEMALE = 0,
  CONV_GENDER_MALE = 1,
  CONV_GENDER_MIXED = 2,
  CONV_GENDER_ALL = 3,
  CONV_GENDER_DIVERSE = 4,
};

// Round kind of an event.
enum CONV_ROUND : int {
  CONV_ROUND_TIMED_FINAL = 0,  // Entscheidung
  CONV_ROUND_HEATS = 1,        // Vorlauf
  CONV_ROUND_SEMI = 2,         // Zwischenlauf
  CONV_ROUND_RESWIM = 3,       // Nachschwimmen
  CONV_ROUND_SWIM_OFF = 4,     // Ausschwimmen
  CONV_ROUND_FINAL = 5,        // Finale
};

// Status of a start or result (start.status); 0 means the swim counts.
enum CONV_RESULT_STATUS : int {
  CONV_STATUS_OK = 0,
  CONV_STATUS_DISQUALIFIED = -1,
  CONV_STATUS_NOT_STARTED = -2,
  CONV_STATUS_WITHDRAWN = -3,
  CONV_STATUS_GAVE_UP = -4,
  CONV_STATUS_TIME_LIMIT = -5,
};

// Stroke number; a stroke code (CONV_STROKE_TECHNIQUE) is stroke + 5 * technique part (0 whole,
// 1 legs, 2 arms, 3 start, 4 turn, 5 glide, 6 dive, 7 part unknown), or -(part + 1) for an unknown stroke.
enum CONV_STROKE : int {
  CONV_STROKE_FREISTIL = 0,
  CONV_STROKE_BRUST = 1,
  CONV_STROKE_RUECKEN = 2,
  CONV_STROKE_SCHMETTERLING = 3,
  CONV_STROKE_LAGEN = 4,
};
using CONV_STROKE_TECHNIQUE = int;

// Scalar values: dates yyyymmdd, swim times in hundredths, times of day hhmmss, amounts in cents.
std::string convDate(std::string_view value, int from, int to);
// From CONV_DB the time is taken from `time` and the text is not read.
std::string convTime(std::int64_t time, std::string_view text, int from, int to);
// minutesSeconds set: the last four digits are shown as mm:ss (durations) instead of hh:mm.
std::string convTimeOfDay(std::string_view value, int from, int to, int minutesSeconds);
std::string convAmount(std::string_view value, int from, int to);

// Meet and event codes.
std::string convCourse(std::string_view value, int from, int to);
std::string convRound(std::string_view value, int from, int to);
std::string convGender(std::string_view value, int from, int to);
std::string convYouthClass(std::string_view value, int from, int to);
std::string convRankingCategory(std::string_view value, int from, int to);
std::string convTiming(std::string_view value, int from, int to);
std::string convSeedingMode(std::string_view value, int from, int to);

// Status, federation, question kind and sport class.
std::string convResultStatus(std::string_view value, int from, int to);
std::string convFederation(std::string_view value, int from, int to);
std::string convQuestionKind(std::string_view value, int from, int to);
// strokeGroup: 0 S class (LENEX "free"), 1 SB ("breast"), 2 SM ("medley").
std::string convSportClass(std::string_view value, int from, int to, int strokeGroup);

// Stroke with technique part. `part` is the separate part word (DSV ausuebung, LENEX technique,
// German "Beine"), empty when the value holds both. shortForm selects the short German name (to 100).
// A stroke word no form knows gives the unknown stroke (a negative code), a part word the unknown part.
std::string convStrokeTechnique(std::string_view value, std::string_view part, int from, int to,
                                int shortForm);

// Officials: group (judge, evaluator, referee, announcer) and position at a session.
std::string convOfficialGroup(std::string_view value, int from, int to);
std::string convOfficialPosition(std::string_view value, int from, int to);

// Event names as the meet definition editor makes them; both wings name events so.
// The items of the editor's stroke and stroke-part boxes, in their order.
inline constexpr std::array<const char*, 6> kConvStrokeItems{"Freistil",      "Brust", "Rücken",
                                                             "Schmetterling", "Lagen", "unbekannt"};
inline constexpr std::array<const char*, 7> kConvPartItems{"Gesamt", "Beine",   "Arme",     "Start",
                                                           "Wende",  "Gleiten", "unbekannt"};
// The stroke and part items of a stroke code: stroke -1 when no item shows it, part 0 ("Gesamt")
// for a part the editor does not know.
void convStrokeItems(std::int64_t schwimmart, int& stroke, int& part);
// The name made from the editor's fields, as the form shows them: "100m Freistil männlich",
// "4 x 50m Lagen mixed", "50m Brust-Beine weiblich"; swimmers "1" and the part "Gesamt" add nothing.
std::string convEventNameText(const std::string& swimmers, const std::string& distance,
                              const std::string& stroke, const std::string& part, const std::string& gender);
// The same name from an event's codes; a gender without option (all, diverse) adds nothing.
std::string convEventName(std::int64_t anz, std::int64_t distanz, std::int64_t schwimmart, std::int64_t gens);

// Letter case for German UTF-8 text: ASCII and the Latin-1 letters (Ä Ö Ü and the rest);
// ß upper-cases to "SS", capital ẞ lower-cases to ß. Other characters pass unchanged.
std::string convToUpper(std::string_view text);
std::string convToLower(std::string_view text);
