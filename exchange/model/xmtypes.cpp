// Shared value kinds of the exchange models.
#include "exchange/model/xmtypes.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string_view>
#include <utility>

#include "app/misc.h"
#include "swim/conv.h"
#include "exchange/model/persons.h"

// Converts names, registration numbers, nation codes, dates and genders between the texts of
// exchange files and the stored form. The functions keep no state and depend only on their
// arguments, so they can be called in any order. Names are cut by miscSplitName, part 0 giving the
// surname and part 1 the first name. The two country lookups share kNations and first bring their
// input to capitals with upperLetters. Input that cannot be converted gives an empty text or 0 in
// several of them, so callers must be ready for that.
std::string xmContactName(const XM_CONTACT& contact) {
  return contact.zName + ", " + contact.zVorname;
}

// The blank is tried only when the name has no comma and miscSplitName found no first name.
// "Berg," therefore keeps an empty first name instead of being split again.
void xmSetContactName(XM_CONTACT& contact, const std::string& name) {
  contact.zName = miscSplitName(name, 0);
  contact.zVorname = miscSplitName(name, 1);
  if (name.find(',') != std::string::npos || !contact.zVorname.empty()) return;
  // "Hans Peter Berg" splits at the last blank into first name "Hans Peter" and surname "Berg". A
  // single word has no blank and stays the surname.
  const std::size_t blank = contact.zName.find_last_of(' ');
  if (blank == std::string::npos) return;
  // Must come before the next assignment, which overwrites the zName read here.
  contact.zVorname = miscSplitName(contact.zName.substr(0, blank), 0);
  contact.zName = contact.zName.substr(blank + 1);
}

// With at most one comma the whole name goes to miscSplitName. There is no split at a blank as in
// xmSetContactName.
void xmSplitPersonName(const std::string& name, std::string& surname, std::string& firstName) {
  const std::size_t comma = name.find(',');
  if (comma == std::string::npos || name.find(',', comma + 1) == std::string::npos) {
    surname = miscSplitName(name, 0);
    firstName = miscSplitName(name, 1);
    return;
  }
  // A further comma ends the first name ("Berg, Hans, Dr.").
  const std::size_t next = name.find(',', comma + 1);
  // In "Berg, Hans, Dr." the second comma is at index 10, so both parts are taken from "Berg,
  // Hans".
  surname = miscSplitName(name.substr(0, next), 0);
  firstName = miscSplitName(name.substr(0, next), 1);
}

// The loop relies on the key holding nothing but digits. An empty key gives 0.
std::int64_t xmLeadingInteger(const std::string& text) {
  const std::string key = xmDsvIdKey(text);
  std::int64_t value = 0;
  for (char c : key) {
    // Stops while one more digit still fits: value may be at most 922337203685477579, and ten
    // times that plus 9 stays below INT64_MAX. A longer number keeps only its leading digits, so
    // two very long numbers can give the same value.
    if (value > (INT64_MAX - 9) / 10) break;
    value = value * 10 + (c - '0');
  }
  return value;
}

namespace {

// LENEX nation codes and their countries, joined by name from the format's two code lists.
struct NationCountry {
  // Both codes stand in capitals, the form upperLetters returns, because the lookups compare
  // exactly.
  const char* nation;
  const char* country;
};
// Searched from front to back in either direction. The order by nation code is not needed for
// finding an entry.
constexpr NationCountry kNations[] = {
{"AFG", "AF"}, {"AHO", "AN"}, {"ALB", "AL"}, {"ALG", "DZ"}, {"AND", "AD"}, {"ANG", "AO"}, {"ANT", "AG"}, {"ARG", "AR"}, 
{"ARM", "AM"}, {"ARU", "AW"}, {"ASA", "AS"}, {"AUS", "AU"}, {"AUT", "AT"}, {"AZE", "AZ"}, {"BAH", "BS"}, {"BAN", "BD"}, 
{"BAR", "BB"}, {"BDI", "BI"}, {"BEL", "BE"}, {"BEN", "BJ"}, {"BER", "BM"}, {"BHU", "BT"}, {"BIH", "BA"}, {"BIZ", "BZ"}, 
{"BLR", "BY"}, {"BOL", "BO"}, {"BOT", "BW"}, {"BRA", "BR"}, {"BRN", "BH"}, {"BRU", "BN"}, {"BUL", "BG"}, {"BUR", "BF"}, 
{"CAF", "CF"}, {"CAM", "KH"}, {"CAN", "CA"}, {"CAY", "KY"}, {"CGO", "CG"}, {"CHA", "TD"}, {"CHI", "CL"}, {"CHN", "CN"}, 
{"CIV", "CI"}, {"CMR", "CM"}, {"COD", "CD"}, {"COK", "CK"}, {"COL", "CO"}, {"COM", "KM"}, {"CPV", "CV"}, {"CRC", "CR"}, 
{"CRO", "HR"}, {"CUB", "CU"}, {"CYP", "CY"}, {"CZE", "CZ"}, {"DEN", "DK"}, {"DJI", "DJ"}, {"DMA", "DM"}, {"DOM", "DO"}, 
{"ECU", "EC"}, {"EGY", "EG"}, {"ERI", "ER"}, {"ESA", "SV"}, {"ESP", "ES"}, {"EST", "EE"}, {"ETH", "ET"}, {"FIJ", "FJ"}, 
{"FIN", "FI"}, {"FRA", "FR"}, {"FRO", "FO"}, {"FSM", "FM"}, {"GAB", "GA"}, {"GAM", "GM"}, {"GBR", "GB"}, {"GBS", "GW"}, 
{"GEO", "GE"}, {"GEQ", "GQ"}, {"GER", "DE"}, {"GHA", "GH"}, {"GIB", "GI"}, {"GRE", "GR"}, {"GRN", "GD"}, {"GUA", "GT"}, 
{"GUI", "GN"}, {"GUM", "GU"}, {"GUY", "GY"}, {"HAI", "HT"}, {"HKG", "HK"}, {"HON", "HN"}, {"HUN", "HU"}, {"INA", "ID"}, 
{"IND", "IN"}, {"IRI", "IR"}, {"IRL", "IE"}, {"IRQ", "IQ"}, {"ISL", "IS"}, {"ISR", "IL"}, {"ISV", "VG"}, {"ITA", "IT"}, 
{"JAM", "JM"}, {"JOR", "JO"}, {"JPN", "JP"}, {"KAZ", "KZ"}, {"KEN", "KE"}, {"KGZ", "KG"}, {"KIR", "KI"}, {"KOR", "KR"}, 
{"KSA", "SA"}, {"KUW", "KW"}, {"LAO", "LA"}, {"LAT", "LV"}, {"LBA", "LY"}, {"LBN", "LB"}, {"LBR", "LR"}, {"LCA", "LC"}, 
{"LES", "LS"}, {"LIE", "LI"}, {"LTU", "LT"}, {"LUX", "LU"}, {"MAC", "MO"}, {"MAD", "MG"}, {"MAR", "MA"}, {"MAS", "MY"}, 
{"MAW", "MW"}, {"MDA", "MD"}, {"MDV", "MV"}, {"MEX", "MX"}, {"MGL", "MN"}, {"MHL", "MH"}, {"MKD", "MK"}, {"MLI", "ML"}, 
{"MLT", "MT"}, {"MNE", "ME"}, {"MON", "MC"}, {"MOZ", "MZ"}, {"MRI", "MU"}, {"MTN", "MR"}, {"MYA", "MM"}, {"NAM", "NA"}, 
{"NCA", "NI"}, {"NED", "NL"}, {"NEP", "NP"}, {"NGR", "NG"}, {"NIG", "NE"}, {"NMA", "MP"}, {"NOR", "NO"}, {"NRU", "NR"}, 
{"NZL", "NZ"}, {"OMA", "OM"}, {"PAK", "PK"}, {"PAN", "PA"}, {"PAR", "PY"}, {"PER", "PE"}, {"PHI", "PH"}, {"PLE", "PS"}, 
{"PLW", "PW"}, {"PNG", "PG"}, {"POL", "PL"}, {"POR", "PT"}, {"PRK", "KP"}, {"PUR", "PR"}, {"QAT", "QA"}, {"ROU", "RO"}, 
{"RSA", "ZA"}, {"RUS", "RU"}, {"RWA", "RW"}, {"SAM", "WS"}, {"SEN", "SN"}, {"SEY", "SC"}, {"SGP", "SG"}, {"SKN", "KN"}, 
{"SLE", "SL"}, {"SLO", "SI"}, {"SMR", "SM"}, {"SOL", "SB"}, {"SOM", "SO"}, {"SRB", "RS"}, {"SRI", "LK"}, {"STP", "ST"}, 
{"SUD", "SD"}, {"SUI", "CH"}, {"SUR", "SR"}, {"SVK", "SK"}, {"SWE", "SE"}, {"SWZ", "SZ"}, {"SYR", "SY"}, {"TAH", "PF"}, 
{"TAN", "TZ"}, {"TGA", "TO"}, {"THA", "TH"}, {"TJK", "TJ"}, {"TKM", "TM"}, {"TLS", "TP"}, {"TOG", "TG"}, {"TPE", "TW"}, 
{"TRI", "TT"}, {"TUN", "TN"}, {"TUR", "TR"}, {"TUV", "TV"}, {"UAE", "AE"}, {"UGA", "UG"}, {"UKR", "UA"}, {"URU", "UY"}, 
{"USA", "US"}, {"UZB", "UZ"}, {"VAN", "VU"}, {"VEN", "VE"}, {"VIE", "VN"}, {"VIN", "VC"}, {"YEM", "YE"}, {"ZAM", "ZM"}, 
{"ZIM", "ZW"},
};

// Blanks and tabs are dropped wherever they stand, so " g er" with size 3 gives "GER". A digit, a
// hyphen or a byte of an umlaut rejects the whole code, and so does a wrong number of letters.
std::string upperLetters(const std::string& code, std::size_t size) {
  std::string out;
  for (char c : code) {
    if (c == ' ' || c == '\t') continue;
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c < 'A' || c > 'Z') return {};
    out += c;
  }
  return out.size() == size ? out : std::string();
}

}  // namespace

// Two letters pass without a look into the table, so "xx" becomes "XX". Three letters must be
// listed: "ger" gives "DE", an unlisted code gives "".
std::string xmLenexCountry(const std::string& code) {
  if (std::string two = upperLetters(code, 2); !two.empty()) return two;
  const std::string three = upperLetters(code, 3);
  for (const NationCountry& n : kNations)
    if (three == n.nation) return n.country;
  return {};
}

// The mirror of xmLenexCountry: here three letters pass unchecked and two letters must be listed,
// so "de" gives "GER".
std::string xmNationCode(const std::string& code) {
  if (std::string three = upperLetters(code, 3); !three.empty()) return three;
  const std::string two = upperLetters(code, 2);
  if (two.empty()) return {};
  for (const NationCountry& n : kNations)
    if (two == n.country) return n.nation;
  return {};
}

// Only the blank counts as empty; a tab would pass as a first name.
bool xmHasFirstName(const std::string& firstName) {
  return firstName.find_first_not_of(' ') != std::string::npos;
}

// Seven names give the first five and " und 2 weitere"; an empty list gives an empty text.
std::string xmSomeNames(const std::vector<std::string>& names) {
  std::string list;
  for (std::size_t i = 0; i < names.size() && i < 5; ++i) list += (i ? "; " : "") + names[i];
  if (names.size() > 5) list += " und " + std::to_string(names.size() - 5) + " weitere";
  return list;
}

std::string xmLenexBirthDate(std::int64_t yyyymmdd) {
  if (yyyymmdd <= 0) return "";
  // 20100600 gives month 6 and day 0, which becomes "2010-06-01". The day is not checked against
  // the calendar.
  std::int64_t month = yyyymmdd / 100 % 100, day = yyyymmdd % 100;
  if (month == 0) month = 1;
  if (day == 0) day = 1;
  char text[48];
  std::snprintf(text, sizeof text, "%04lld-%02lld-%02lld", static_cast<long long>(yyyymmdd / 10000),
                static_cast<long long>(month), static_cast<long long>(day));
  return text;
}

std::string xmFileDate(std::int64_t yyyymmdd) {
  std::string date = std::to_string(yyyymmdd);
  // The rear hyphen goes in first, so that position 4 still counts from the unchanged front:
  // 20240616, "202406-16", "2024-06-16". The min keeps a short number from an insert past its end.
  date.insert(std::min<std::size_t>(6, date.size()), "-");
  date.insert(std::min<std::size_t>(4, date.size()), "-");
  return date;
}

// The order of steps matters. "Köln-Süd" with max 6 becomes "KölnSüd", then "KoelnSued", then
// "KoelnS", so max counts the characters after spelling out.
std::string xmFileNamePart(std::string text, std::size_t max) {
  text.erase(std::remove_if(text.begin(), text.end(), [](char c) { return c == ' ' || c == '-' || c == '.'; }),
             text.end());
  for (const auto& [from, to] : {std::pair<const char*, const char*>{"ä", "ae"}, {"ö", "oe"}, {"ü", "ue"},
                                 {"Ä", "Ae"}, {"Ö", "Oe"}, {"Ü", "Ue"}, {"ß", "ss"}})
    for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += std::string(to).size())
      text.replace(at, std::string(from).size(), to);
  std::size_t cut = 0;
  // Counts characters, not bytes: after each first byte the inner loop also takes the UTF-8
  // continuation bytes (10xxxxxx).
  for (std::size_t chars = 0; cut < text.size() && chars < max; ++chars) {
    ++cut;
    while (cut < text.size() && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) ++cut;
  }
  text.resize(cut);
  // Runs after hyphens were removed, so the ones set here stay. One byte replaces one byte, which
  // keeps the length within max.
  for (char& c : text)
    if (std::string_view("<>:\"/\\|?*").find(c) != std::string_view::npos || c == '\0') c = '-';
  return text;
}

std::string xmLenexAthleteGender(std::int64_t gender, const std::vector<std::int64_t>& eventGenders) {
  auto word = [](std::int64_t g) {
    return g == CONV_GENDER_FEMALE ? std::string("F") : g == CONV_GENDER_MALE ? std::string("M") : std::string();
  };
  // The athlete's own gender wins over the events; event codes that are neither female nor male
  // are skipped.
  if (!word(gender).empty()) return word(gender);
  for (std::int64_t g : eventGenders)
    if (!word(g).empty()) return word(g);
  return {};
}
