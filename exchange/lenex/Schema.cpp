/*
 * Holds the rules of a LENEX document as a table: which elements exist, which attributes and
 * children each may have, and which values an enumerated attribute takes. schemaCreate fills the
 * table through the schemaAdd functions; afterwards a caller fetches an element with
 * schemaGetElement and moves a cursor over its children, attributes or values by reset and next,
 * or by find. The getters then read whatever the cursor stands on. These cursors are stored in the
 * schema itself, so two walks over the same element at the same time disturb each other. Context
 * strings are only stored and handed out here, not evaluated.
 */
#include "exchange/lenex/Schema.h"

#include <initializer_list>

namespace {

// Getters return references, so the "nothing there" answer needs a string that outlives the call;
// this one is shared by all of them.
const std::string& emptyText() {
  static const std::string empty;
  return empty;
}

// Changes ASCII letters only and ignores the locale; bytes of multi-byte characters pass through
// unchanged.
std::string upperCase(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

std::string lowerCase(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// Null for a null element and for a cursor outside the list, such as the -1 left by a reset. The
// getters rely on this and need no range checks of their own.
const LENEX_SCHEMA_ATTRIBUTE* currentAttribute(const LENEX_SCHEMA_ELEMENT* e) {
  if (!e || e->iAttribute < 0 || e->iAttribute >= static_cast<std::int64_t>(e->mAttributes.size()))
    return nullptr;
  return &e->mAttributes[static_cast<std::size_t>(e->iAttribute)];
}

const LENEX_SCHEMA_CHILD* currentChild(const LENEX_SCHEMA_ELEMENT* e) {
  if (!e || e->iChild < 0 || e->iChild >= static_cast<std::int64_t>(e->mChildren.size())) return nullptr;
  return &e->mChildren[static_cast<std::size_t>(e->iChild)];
}

void addValues(LENEX_SCHEMA_ATTRIBUTE* a, std::initializer_list<const char*> values) {
  for (const char* v : values) schemaAddValue(a, v);
}

}  // namespace

// Names must be given in upper case, because schemaGetElement searches in upper case only. A
// collector (1) is a pure list element, and item names the element it holds. The returned pointer
// stays valid only while mElements does not have to grow.
LENEX_SCHEMA_ELEMENT* schemaAddElement(LENEX_SCHEMA* schema, const std::string& name, std::int64_t collector,
                                       const std::string& item) {
  LENEX_SCHEMA_ELEMENT& e = schema->mElements.emplace_back();
  e.zName = name;
  e.iCollector = collector;
  e.zItem = item;
  // The index stores a position, not a pointer, so it stays right even if the elements move in
  // memory. The size is read after the insertion, hence the minus one.
  schema->mIndex.emplace(name, schema->mElements.size() - 1);
  return &e;
}

// The name must be in lower case to be found by schemaFindAttribute. The same name may be added
// more than once with different contexts; nothing here merges the entries. Use the returned
// pointer before adding the next attribute to this element, since growth of the list can move it.
LENEX_SCHEMA_ATTRIBUTE* schemaAddAttribute(LENEX_SCHEMA_ELEMENT* element, const std::string& name,
                                           std::int64_t type, std::int64_t required,
                                           const std::string& defaultValue, const std::string& context) {
  LENEX_SCHEMA_ATTRIBUTE& a = element->mAttributes.emplace_back();
  a.zName = name;
  a.iType = type;
  a.iRequired = required;
  a.zDefault = defaultValue;
  a.zContext = context;
  return &a;
}

void schemaAddValue(LENEX_SCHEMA_ATTRIBUTE* attribute, const std::string& value) {
  attribute->mValues.push_back(value);
}

// The child is recorded by name only, so its own element may be declared later. Whether it is ever
// declared is not checked.
void schemaAddChild(LENEX_SCHEMA_ELEMENT* element, const std::string& name, std::int64_t required,
                    const std::string& context) {
  element->mChildren.push_back({name, required, context});
}

// One list for every course attribute, so that meets, sessions, entries, record lists and time
// standard lists accept the same codes. schemaNextValue delivers values in the order written here.
void schemaAddCourses(LENEX_SCHEMA_ATTRIBUTE* a) {
  addValues(a, {"LCM", "SCM", "SCY", "SCM16", "SCM20", "SCM33", "SCY20", "SCY27", "SCY33", "SCY36", "OPEN"});
}

void schemaAddTimings(LENEX_SCHEMA_ATTRIBUTE* a) {
  addValues(a, {"AUTOMATIC", "SEMIAUTOMATIC", "MANUAL3", "MANUAL2", "MANUAL1"});
}

void schemaAddTouchpadModes(LENEX_SCHEMA_ATTRIBUTE* a) {
  addValues(a, {"ONESIDE", "BOTHSIDE"});
}

void schemaAddCurrencies(LENEX_SCHEMA_ATTRIBUTE* a) {
  addValues(
      a, {"AUD", "BRL", "CAD", "CHF", "DKK", "DZD", "GBP", "DR",  "EUR", "HRK", "INR", "IQD", "IRR", "JPY",
          "KRW", "KWD", "MXP", "NGN", "NOK", "NZD", "PHP", "PKR", "PYG", "RUR", "SAR", "SEK", "TND", "USD"});
}

// Shared by every enumerated nation attribute. The nation of a RECORDLIST is declared as plain
// text instead and is not bound to this list.
void schemaAddNations(LENEX_SCHEMA_ATTRIBUTE* a) {
  addValues(
      a, {"AFG", "ALB", "ALG", "ASA", "AND", "ANG", "ANT", "ARG", "ARM", "ARU", "AUS", "AUT", "AZE", "BAH",
          "BRN", "BAN", "BAR", "BLR", "BEL", "BIZ", "BEN", "BER", "BHU", "BOL", "BIH", "BOT", "BRA", "IVB",
          "BRU", "BUL", "BUR", "BDI", "CAM", "CMR", "CAN", "CPV", "CAY", "CAF", "CHA", "CHI", "CHN", "TPE",
          "COL", "COM", "CGO", "COK", "CRC", "CRO", "CUB", "CYP", "CZE", "PRK", "COD", "DEN", "DJI", "DMA",
          "DOM", "ECU", "EGY", "ESA", "GEQ", "ERI", "EST", "ETH", "FRO", "FIJ", "FIN", "MKD", "FRA", "GAB",
          "GAM", "GEO", "GER", "GHA", "GIB", "GBR", "GRE", "GRN", "GUM", "GUA", "GUI", "GBS", "GUY", "HAI",
          "HON", "HKG", "HUN", "IRI", "ISL", "IND", "INA", "IRQ", "IRL", "ISR", "ITA", "CIV", "JAM", "JPN",
          "JOR", "KAZ", "KEN", "KIR", "KOR", "KUW", "KGZ", "LAO", "LAT", "LBN", "LES", "LBR", "LBA", "LIE",
          "LTU", "LUX", "MAC", "MAD", "MAW", "MAS", "MDV", "MLI", "MLT", "MHL", "MTN", "MRI", "MEX", "FSM",
          "MDA", "MON", "MNE", "MGL", "MAR", "MOZ", "MYA", "NAM", "NRU", "NEP", "NED", "AHO", "NZL", "NCA",
          "NIG", "NGR", "NMA", "NOR", "OMA", "PAK", "PLW", "PLE", "PAN", "PNG", "PAR", "PER", "PHI", "POL",
          "POR", "PUR", "QAT", "ROU", "RUS", "RWA", "STP", "LCA", "SAM", "SMR", "KSA", "SEN", "SRB", "SEY",
          "SLE", "SGP", "SVK", "SLO", "SOL", "SOM", "RSA", "ESP", "SRI", "SKN", "VIN", "SUD", "SUR", "SWZ",
          "SWE", "SUI", "SYR", "TAH", "TJK", "TAN", "THA", "TLS", "TOG", "TGA", "TRI", "TUN", "TUR", "TKM",
          "TUV", "UGA", "UKR", "UAE", "USA", "URU", "UZB", "VAN", "VEN", "VIE", "ISV", "YEM", "ZAM", "ZIM"});
}

namespace {

using A = LENEX_SCHEMA_ATTRIBUTE;

// Short names for the table below. Mind the two kinds of time: T_TIME is a time of day, T_SWIM a
// swum or entered time.
constexpr std::int64_t T_TEXT = LENEX_TYPE_TEXT, T_ASCII = LENEX_TYPE_ASCII, T_NUM = LENEX_TYPE_NUMBER,
                       T_ENUM = LENEX_TYPE_ENUM, T_DATE = LENEX_TYPE_DATE, T_TIME = LENEX_TYPE_DAYTIME,
                       T_AMOUNT = LENEX_TYPE_AMOUNT, T_SWIM = LENEX_TYPE_SWIMTIME,
                       T_REACT = LENEX_TYPE_REACTIONTIME, T_ID = LENEX_TYPE_IDENTIFIER;

// Adds the classes 0 to 15 and then the extra codes of the caller: {"20", "34", "49"} gives 19
// values, an empty list gives 16.
void handicap0to15(A* a, std::initializer_list<const char*> more) {
  addValues(a, {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14", "15"});
  addValues(a, more);
}

// The sport class of one entry or result.
void sportClasses(A* a) {
  // No extras: 20, 34 and 49, which age groups and the lists accept, are not among the values of
  // an entry or result.
  handicap0to15(a, {});
}

// How far a swimmer's sport class is confirmed.
void classStates(A* a) {
  addValues(a, {"NATIONAL", "NEW", "REVIEW", "OBSERVATION", "CONFIRMED"});
}

// For single persons, that is athletes and officials. Relays, record lists and time standard lists
// use gendersX, while AGEGROUP and EVENT spell out their own lists because they also take "A".
void genders(A* a) {
  addValues(a, {"M", "F"});
}
void gendersX(A* a) {
  addValues(a, {"M", "F", "X"});
}

}  // namespace

// Builds a new schema on each call; the caller owns it and releases it with schemaFree. The order
// of the blocks does not matter for lookups, as elements refer to each other by name.
LENEX_SCHEMA* schemaCreate() {
  auto* s = new LENEX_SCHEMA;
  // Exactly the number of element and collector calls below, so the list never reallocates during
  // the build and pointers to earlier elements stay valid. Raise it when adding an element.
  s->mElements.reserve(54);
  LENEX_SCHEMA_ELEMENT* e;
  A* a;
  // Captures e by reference, so an attribute goes to the element declared last by element(). An
  // element() call must therefore come before the first attr() and before each new group.
  auto attr = [&](const char* name, std::int64_t type, std::int64_t required, const char* def = "",
                  const char* context = "") {
    return schemaAddAttribute(e, name, type, required, def, context);
  };
  // Leaves e alone: an attr() written straight after a collector would still land on the element
  // before it.
  auto collector = [&](const char* name, const char* item) { schemaAddElement(s, name, 1, item); };
  auto element = [&](const char* name) { e = schemaAddElement(s, name, 0, ""); };

  element("AGEDATE");
  a = attr("type", T_ENUM, 1);
  addValues(a, {"YEAR", "DATE", "POR", "CAN.FNQ", "LUX"});
  attr("value", T_DATE, 1);

  element("AGEGROUP");
  // AGEGROUP also occurs in record lists and time standard lists, so the id and the gender carry
  // the context EVENT. A context can name an element farther up: the direct parent within an event
  // is AGEGROUPS.
  attr("agegroupid", T_NUM, 1, "", "EVENT");
  attr("agemax", T_NUM, 1);
  attr("agemin", T_NUM, 1);
  addValues(attr("gender", T_ENUM, 0, "", "EVENT"), {"M", "F", "X", "A"});
  addValues(attr("calculate", T_ENUM, 0), {"SINGLE", "TOTAL"});
  handicap0to15(attr("handicap", T_ENUM, 0), {"20", "34", "49"});
  attr("levelmax", T_TEXT, 0);
  attr("levelmin", T_TEXT, 0);
  attr("levels", T_TEXT, 0);
  attr("name", T_TEXT, 0);
  schemaAddChild(e, "RANKINGS", 0, "");

  collector("AGEGROUPS", "AGEGROUP");

  element("ATHLETE");
  // Required, but tied to MEET: the athletes of records are declared by the same element and have
  // no such entry for their place.
  attr("athleteid", T_NUM, 1, "", "MEET");
  attr("birthdate", T_DATE, 1);
  attr("firstname", T_TEXT, 1);
  attr("firstname.en", T_ASCII, 0);
  genders(attr("gender", T_ENUM, 1));
  attr("lastname", T_TEXT, 1);
  attr("lastname.en", T_ASCII, 0);
  attr("level", T_TEXT, 0);
  // A registration number is no meet's own: record holders carry theirs too.
  attr("license", T_TEXT, 0);
  // The German federations' registration numbers.
  attr("license_dbs", T_TEXT, 0);
  attr("license_dsv", T_TEXT, 0);
  attr("license_ipc", T_NUM, 0);
  attr("nameprefix", T_TEXT, 0);
  schemaAddNations(attr("nation", T_ENUM, 0));
  attr("passport", T_TEXT, 0);
  addValues(attr("status", T_ENUM, 0), {"EXHIBITION", "FOREIGNER", "ROOKIE", "SUI.STARTSUISSE"});
  attr("swrid", T_NUM, 0);
  // The nesting turns round between the two uses. In a meet the club holds its athletes; in a
  // record list the athlete holds the club.
  schemaAddChild(e, "CLUB", 0, "RECORDLIST");
  schemaAddChild(e, "ENTRIES", 0, "MEET");
  schemaAddChild(e, "HANDICAP", 0, "");
  schemaAddChild(e, "RESULTS", 0, "MEET");

  collector("ATHLETES", "ATHLETE");

  element("BANK");
  attr("accountholder", T_TEXT, 0);
  attr("bic", T_TEXT, 0);
  attr("iban", T_TEXT, 1);
  attr("name", T_TEXT, 0);
  attr("note", T_TEXT, 0);

  element("CLUB");
  attr("code", T_TEXT, 0);
  attr("name", T_TEXT, 1);
  attr("name.en", T_ASCII, 0);
  schemaAddNations(attr("nation", T_ENUM, 0));
  // A leading "!" marks the opposite case, here every place but a record list.
  attr("number", T_NUM, 0, "", "!RECORDLIST");
  attr("region", T_TEXT, 0);
  attr("shortname", T_TEXT, 0);
  attr("shortname.en", T_ASCII, 0);
  attr("swrid", T_NUM, 0);
  // The fifth argument of such a call is the default. Where an enumerated attribute has one, it is
  // also in its value list; keep it so when changing either.
  addValues(attr("type", T_ENUM, 0, "CLUB"), {"CLUB", "NATIONALTEAM", "REGIONALTEAM", "UNATTACHED"});
  // These four are the counterpart of the CLUB child in ATHLETE and RELAY. The opposite contexts
  // keep CLUB and ATHLETE from containing each other in turn without end.
  schemaAddChild(e, "ATHLETES", 0, "!RECORDLIST");
  schemaAddChild(e, "CONTACT", 0, "!RECORDLIST");
  schemaAddChild(e, "OFFICIALS", 0, "!RECORDLIST");
  schemaAddChild(e, "RELAYS", 0, "!RECORDLIST");

  collector("CLUBS", "CLUB");

  element("CONSTRUCTOR");
  attr("name", T_TEXT, 1);
  attr("registration", T_TEXT, 0);
  attr("version", T_TEXT, 1);
  schemaAddChild(e, "CONTACT", 1, "");

  element("CONTACT");
  attr("city", T_TEXT, 0);
  attr("country", T_TEXT, 0);
  // Two entries with one name: the address is required in the contact of a CONSTRUCTOR and
  // optional elsewhere. schemaFindAttribute stops at this first one, so the second is reached by
  // walking the attributes or by schemaSelectAttribute.
  attr("email", T_TEXT, 1, "", "CONSTRUCTOR");
  attr("email", T_TEXT, 0, "", "!CONSTRUCTOR");
  attr("fax", T_TEXT, 0);
  attr("internet", T_TEXT, 0);
  // An OFFICIAL already carries firstname and lastname, so its contact has no name of its own.
  attr("name", T_TEXT, 0, "", "!OFFICIAL");
  attr("mobile", T_TEXT, 0);
  attr("phone", T_TEXT, 0);
  attr("state", T_TEXT, 0);
  attr("street", T_TEXT, 0);
  attr("street2", T_TEXT, 0);
  attr("zip", T_TEXT, 0);

  // The item ENTRY is declared only afterwards; this works because it is just a name here.
  collector("ENTRIES", "ENTRY");

  element("ENTRY");
  attr("agegroupid", T_NUM, 0);
  schemaAddCourses(attr("entrycourse", T_ENUM, 0));
  attr("entrydistance", T_NUM, 0);
  attr("entrytime", T_SWIM, 0);
  attr("eventid", T_NUM, 1);
  sportClasses(attr("handicap", T_ENUM, 0));
  attr("heatid", T_NUM, 0);
  attr("lane", T_NUM, 0);
  addValues(attr("status", T_ENUM, 0), {"EXH", "RJC", "SICK", "WDR"});
  schemaAddChild(e, "MEETINFO", 0, "");
  schemaAddChild(e, "RELAYPOSITIONS", 0, "");

  element("EVENT");
  attr("daytime", T_TIME, 0);
  attr("eventid", T_NUM, 1);
  addValues(attr("gender", T_ENUM, 0, "A"), {"A", "M", "F", "X"});
  attr("maxentries", T_NUM, 0);
  attr("number", T_NUM, 1);
  attr("order", T_NUM, 0);
  // Defaults are kept as text whatever the type, so a number such as -1 is written as a string.
  attr("preveventid", T_NUM, 0, "-1");
  addValues(attr("round", T_ENUM, 0, "TIM"),
            {"TIM", "FHT", "FIN", "SEM", "QUA", "PRE", "SOP", "SOS", "SOQ", "TIMETRIAL", "GER.RES"});
  attr("run", T_NUM, 0, "1");
  schemaAddTimings(attr("timing", T_ENUM, 0));
  addValues(attr("type", T_ENUM, 0), {"", "MASTERS"});
  schemaAddChild(e, "AGEGROUPS", 0, "");
  schemaAddChild(e, "FEE", 0, "");
  schemaAddChild(e, "HEATS", 0, "");
  schemaAddChild(e, "SWIMSTYLE", 1, "");
  schemaAddChild(e, "TIMESTANDARDREFS", 0, "");

  collector("EVENTS", "EVENT");

  element("FACILITY");
  attr("city", T_TEXT, 1);
  schemaAddNations(attr("nation", T_ENUM, 1));
  attr("name", T_TEXT, 0, "", "!OFFICIAL");
  attr("state", T_TEXT, 0);
  attr("street", T_TEXT, 0);
  attr("street2", T_TEXT, 0);
  attr("zip", T_TEXT, 0);

  element("FEE");
  schemaAddCurrencies(attr("currency", T_ENUM, 0));
  // Declares type twice: first required with context FEES, then optional with "!FEES". A FEE
  // inside the collector must say what it is charged for, while the one directly in an EVENT or
  // TIMESTANDARDREF may leave that out.
  for (std::int64_t required : {1, 0})
    addValues(attr("type", T_ENUM, required, "", required ? "FEES" : "!FEES"),
              {"CLUB", "ATHLETE", "RELAY", "TEAM", "LATEENTRY.INDIVIDUAL", "LATEENTRY.RELAY"});
  attr("value", T_AMOUNT, 1);

  collector("FEES", "FEE");

  element("HANDICAP");
  // The three stroke classes are required and their status attributes optional. Each class takes
  // 18 values, 0 to 15 and the two German codes.
  handicap0to15(attr("breast", T_ENUM, 1), {"GER.AB", "GER.GB"});
  classStates(attr("breaststatus", T_ENUM, 0));
  attr("exception", T_TEXT, 0);
  handicap0to15(attr("free", T_ENUM, 1), {"GER.AB", "GER.GB"});
  classStates(attr("freestatus", T_ENUM, 0));
  handicap0to15(attr("medley", T_ENUM, 1), {"GER.AB", "GER.GB"});
  classStates(attr("medleystatus", T_ENUM, 0));

  element("HEAT");
  attr("agegroupid", T_NUM, 0);
  attr("daytime", T_TIME, 0);
  addValues(attr("final", T_ENUM, 0), {"A", "B", "C", "D"});
  attr("heatid", T_NUM, 1);
  attr("number", T_NUM, 1);
  attr("order", T_NUM, 0);
  addValues(attr("status", T_ENUM, 0), {"SCHEDULED", "SEEDED", "INOFFICIAL", "OFFICIAL"});

  collector("HEATS", "HEAT");

  element("JUDGE");
  attr("number", T_NUM, 0);
  attr("officialid", T_NUM, 1);
  attr("remarks", T_TEXT, 0);
  addValues(attr("role", T_ENUM, 0), {"OTH", "MDR", "TDG", "REF", "STA", "ANN", "JOS", "CTIK", "TIK", "CFIN",
                                      "FIN", "CIOT", "IOT", "FSR", "COC", "CREC", "REC", "CRS", "CR", "MED"});

  collector("JUDGES", "JUDGE");

  element("LENEX");
  attr("version", T_TEXT, 1);
  schemaAddChild(e, "CONSTRUCTOR", 1, "");
  schemaAddChild(e, "MEETS", 0, "");
  schemaAddChild(e, "RECORDLISTS", 0, "");
  schemaAddChild(e, "TIMESTANDARDLISTS", 0, "");

  element("MEET");
  attr("altitude", T_NUM, 0);
  attr("city", T_TEXT, 1);
  attr("city.en", T_ASCII, 0);
  schemaAddCourses(attr("course", T_ENUM, 0));
  attr("deadline", T_DATE, 0);
  attr("deadlinetime", T_TIME, 0);
  attr("entrystartdate", T_DATE, 0);
  addValues(attr("entrytype", T_ENUM, 0), {"OPEN", "INVITATION"});
  attr("hostclub", T_TEXT, 0);
  attr("hostclub.url", T_TEXT, 0);
  attr("maxentriesathlete", T_NUM, 0);
  attr("maxentriesrelay", T_NUM, 0);
  attr("name", T_TEXT, 1);
  attr("name.en", T_ASCII, 0);
  schemaAddNations(attr("nation", T_ENUM, 1));
  // Text, unlike the number of an event, heat or session, which must be numeric.
  attr("number", T_TEXT, 0);
  attr("organizer", T_TEXT, 0);
  attr("organizer.url", T_TEXT, 0);
  attr("reservecount", T_NUM, 0);
  attr("result.url", T_TEXT, 0);
  attr("startmethod", T_NUM, 0);
  attr("state", T_TEXT, 0);
  // An identifier here, whereas the swrid of an athlete or club is a number.
  attr("swrid", T_ID, 0);
  schemaAddTimings(attr("timing", T_ENUM, 0));
  schemaAddTouchpadModes(attr("touchpadmode", T_ENUM, 0));
  attr("type", T_TEXT, 0);
  attr("withdrawuntil", T_DATE, 0);
  // The optional children share one loop; SESSIONS stands apart because a meet must have it.
  for (const char* child :
       {"AGEDATE", "BANK", "CLUBS", "CONTACT", "FACILITY", "FEES", "POINTTABLE", "POOL", "QUALIFY"})
    schemaAddChild(e, child, 0, "");
  schemaAddChild(e, "SESSIONS", 1, "");

  element("MEETINFO");
  // A "|" separates alternatives, here an entry or a relay position.
  attr("approved", T_TEXT, 0, "", "ENTRY|RELAYPOSITION");
  // City, date and nation each come as a pair: required in a RECORD, optional elsewhere. Change
  // both halves together, or one of the places loses the attribute.
  attr("city", T_TEXT, 1, "", "RECORD");
  attr("city", T_TEXT, 0, "", "!RECORD");
  schemaAddCourses(attr("course", T_ENUM, 0, "", "ENTRY|RELAYPOSITION"));
  attr("date", T_DATE, 1, "", "RECORD");
  attr("date", T_DATE, 0, "", "!RECORD");
  attr("daytime", T_TIME, 0);
  attr("name", T_TEXT, 0);
  schemaAddNations(attr("nation", T_ENUM, 1, "", "RECORD"));
  schemaAddNations(attr("nation", T_ENUM, 0, "", "!RECORD"));
  attr("qualificationtime", T_SWIM, 0, "", "ENTRY|RELAYPOSITION");
  attr("state", T_TEXT, 0);
  schemaAddTimings(attr("timing", T_ENUM, 0));
  schemaAddChild(e, "POOL", 0, "");

  collector("MEETS", "MEET");

  element("OFFICIAL");
  attr("firstname", T_TEXT, 1);
  genders(attr("gender", T_ENUM, 0));
  attr("grade", T_TEXT, 0);
  attr("lastname", T_TEXT, 1);
  attr("license", T_TEXT, 0);
  attr("nameprefix", T_TEXT, 0);
  schemaAddNations(attr("nation", T_ENUM, 0));
  attr("officialid", T_NUM, 1);
  attr("passport", T_TEXT, 0);
  schemaAddChild(e, "CONTACT", 0, "");

  collector("OFFICIALS", "OFFICIAL");

  element("POINTTABLE");
  attr("name", T_TEXT, 1);
  attr("pointtableid", T_NUM, 0);
  attr("version", T_TEXT, 1);

  element("POOL");
  attr("lanemax", T_NUM, 0);
  attr("lanemin", T_NUM, 0);
  attr("temperature", T_NUM, 0);
  addValues(attr("type", T_ENUM, 0), {"INDOOR", "OUTDOOR", "LAKE", "OCEAN"});

  element("QUALIFY");
  addValues(attr("conversion", T_ENUM, 0, "NONE"),
            {"NONE", "FINA_POINTS", "PERCENT_LINEAR", "NON_CONFORMING_LAST"});
  attr("from", T_DATE, 1);
  attr("percent", T_NUM, 0);
  attr("until", T_DATE, 0);

  element("RANKING");
  attr("order", T_NUM, 0);
  attr("place", T_NUM, 1);
  attr("resultid", T_NUM, 1);

  collector("RANKINGS", "RANKING");

  element("RECORD");
  attr("comment", T_TEXT, 0);
  attr("swimtime", T_SWIM, 1);
  attr("status", T_TEXT, 0);
  // ATHLETE and RELAY are both optional, so the schema by itself accepts a record with neither or
  // with both.
  for (const char* child : {"ATHLETE", "MEETINFO", "RELAY", "SPLITS"}) schemaAddChild(e, child, 0, "");
  schemaAddChild(e, "SWIMSTYLE", 1, "");

  element("RECORDLIST");
  schemaAddCourses(attr("course", T_ENUM, 1));
  gendersX(attr("gender", T_ENUM, 1));
  handicap0to15(attr("handicap", T_ENUM, 0), {"20", "34", "49"});
  attr("name", T_TEXT, 1);
  attr("nation", T_TEXT, 0);
  attr("order", T_NUM, 0);
  attr("region", T_TEXT, 0);
  attr("updated", T_DATE, 0);
  attr("type", T_TEXT, 0);
  // The list's one age group; files that wrap it in a collector are read as well.
  schemaAddChild(e, "AGEGROUP", 0, "");
  schemaAddChild(e, "AGEGROUPS", 0, "");
  schemaAddChild(e, "RECORDS", 1, "");

  collector("RECORDLISTS", "RECORDLIST");
  collector("RECORDS", "RECORD");

  element("RELAY");
  // The age limits and the gender are required, but only within a MEET. A relay in a record has no
  // entries for them at all.
  attr("agemax", T_NUM, 1, "", "MEET");
  attr("agemin", T_NUM, 1, "", "MEET");
  attr("agetotalmax", T_NUM, 1, "", "MEET");
  attr("agetotalmin", T_NUM, 1, "", "MEET");
  gendersX(attr("gender", T_ENUM, 1, "", "MEET"));
  // Uses its own short list instead of handicap0to15: of the classes 0 to 15, only 0 and 14
  // appear.
  addValues(attr("handicap", T_ENUM, 0, "0", "MEET"), {"0", "14", "20", "34", "49"});
  attr("name", T_TEXT, 0);
  attr("number", T_NUM, 0, "", "MEET");
  schemaAddChild(e, "CLUB", 0, "RECORD");
  schemaAddChild(e, "ENTRIES", 0, "MEET");
  schemaAddChild(e, "RELAYPOSITIONS", 0, "RECORD");
  schemaAddChild(e, "RESULTS", 0, "MEET");

  collector("RELAYS", "RELAY");

  element("RELAYPOSITION");
  // In a meet the swimmer is referred to by id; a record relay has no such ids and carries the
  // ATHLETE element itself.
  attr("athleteid", T_NUM, 0, "", "MEET");
  attr("number", T_NUM, 1);
  attr("reactiontime", T_REACT, 0);
  addValues(attr("status", T_ENUM, 0), {"DSQ", "DNF"});
  // The swimmer of a record relay, and the entry time of a relay swimmer (as entries files carry).
  schemaAddChild(e, "ATHLETE", 0, "");
  schemaAddChild(e, "MEETINFO", 0, "");

  collector("RELAYPOSITIONS", "RELAYPOSITION");

  element("RESULT");
  attr("comment", T_TEXT, 0);
  attr("eventid", T_NUM, 0);
  sportClasses(attr("handicap", T_ENUM, 0));
  attr("heatid", T_NUM, 0);
  attr("lane", T_NUM, 0);
  attr("points", T_NUM, 0);
  attr("reactiontime", T_REACT, 0);
  attr("resultid", T_NUM, 1);
  addValues(attr("status", T_ENUM, 0), {"EXH", "DSQ", "DNS", "DNF", "SICK", "WDR"});
  attr("swimdistance", T_NUM, 0);
  attr("swimtime", T_SWIM, 1);
  schemaAddChild(e, "RELAYPOSITIONS", 0, "");
  schemaAddChild(e, "SPLITS", 0, "");

  collector("RESULTS", "RESULT");

  element("SESSION");
  schemaAddCourses(attr("course", T_ENUM, 0));
  attr("date", T_DATE, 1);
  attr("daytime", T_TIME, 0);
  attr("endtime", T_TIME, 0);
  attr("maxentriesathlete", T_NUM, 0);
  attr("maxentriesrelay", T_NUM, 0);
  attr("name", T_TEXT, 0);
  attr("number", T_NUM, 1);
  attr("officialmeeting", T_TIME, 0);
  attr("remarksjudge", T_TEXT, 0);
  attr("teamleadermeeting", T_TIME, 0);
  schemaAddTimings(attr("timing", T_ENUM, 0));
  schemaAddTouchpadModes(attr("touchpadmode", T_ENUM, 0));
  attr("warmupfrom", T_TIME, 0);
  attr("warmupuntil", T_TIME, 0);
  schemaAddChild(e, "EVENTS", 1, "");
  schemaAddChild(e, "FEES", 0, "");
  schemaAddChild(e, "JUDGES", 0, "");
  schemaAddChild(e, "POOL", 0, "");

  collector("SESSIONS", "SESSION");

  element("SPLIT");
  attr("distance", T_NUM, 1);
  attr("swimtime", T_SWIM, 1);

  collector("SPLITS", "SPLIT");

  element("SWIMSTYLE");
  attr("code", T_TEXT, 0);
  attr("distance", T_NUM, 1);
  attr("name", T_TEXT, 0);
  attr("relaycount", T_NUM, 1);
  // Fin swimming strokes, and the German federation's "GER.APH".
  addValues(attr("stroke", T_ENUM, 1),
            {"APNEA", "BACK", "BIFINS", "MIXEDFINS", "BREAST", "DYNAMIC", "DYNAMIC_BIFINS", "DYNAMIC_NOFINS", "FLY",
             "FREE", "IMMERSION", "IMRELAY", "MEDLEY", "SPEED_APNEA", "SPEED_ENDURANCE", "STATIC", "SURFACE",
             "UNKNOWN", "GER.APH"});
  attr("swimstyleid", T_NUM, 0);
  addValues(attr("technique", T_ENUM, 0), {"DIVE", "GLIDE", "KICK", "PULL", "START", "TURN"});

  element("TIMESTANDARD");
  attr("swimtime", T_SWIM, 1);
  schemaAddChild(e, "SWIMSTYLE", 1, "");

  collector("TIMESTANDARDS", "TIMESTANDARD");

  element("TIMESTANDARDLIST");
  schemaAddCourses(attr("course", T_ENUM, 1));
  gendersX(attr("gender", T_ENUM, 1));
  handicap0to15(attr("handicap", T_ENUM, 0), {"20", "34", "49"});
  attr("name", T_TEXT, 1);
  attr("timestandardlistid", T_NUM, 1);
  // The value "DEFAULT" is not the default: a list without a type counts as "MAXIMUM".
  addValues(attr("type", T_ENUM, 0, "MAXIMUM"), {"DEFAULT", "MAXIMUM", "MINIMUM"});
  schemaAddChild(e, "AGEGROUP", 0, "");
  schemaAddChild(e, "TIMESTANDARDS", 1, "");

  collector("TIMESTANDARDLISTS", "TIMESTANDARDLIST");

  element("TIMESTANDARDREF");
  // Required here and in TIMESTANDARDLIST. That the two ids must match is beyond what this table
  // can express.
  attr("timestandardlistid", T_NUM, 1);
  attr("marker", T_TEXT, 0);
  schemaAddChild(e, "FEE", 0, "");

  collector("TIMESTANDARDREFS", "TIMESTANDARDREF");
  return s;
}

// Ends the life of every element and attribute pointer and of every string reference obtained from
// the schema. Null is allowed.
void schemaFree(LENEX_SCHEMA* schema) {
  delete schema;
}

// Finds an element in any ASCII case; null for an unknown name or a null schema. The result may go
// to the getters unchecked, but not to the reset, next and find functions for children and
// attributes, which dereference it.
LENEX_SCHEMA_ELEMENT* schemaGetElement(LENEX_SCHEMA* schema, std::string_view name) {
  if (!schema) return nullptr;
  bool upper = true;
  for (char c : name)
    if (c >= 'a' && c <= 'z') upper = false;
  // A name without lower-case letters is looked up as it is, which spares a copy for "MEET";
  // "Meet" is first turned into "MEET".
  auto it = upper ? schema->mIndex.find(name) : schema->mIndex.find(upperCase(name));
  return it == schema->mIndex.end() ? nullptr : &schema->mElements[it->second];
}

std::int64_t schemaIsCollector(const LENEX_SCHEMA_ELEMENT* e) {
  return e ? e->iCollector : 0;
}
const std::string& schemaGetItem(const LENEX_SCHEMA_ELEMENT* e) {
  return e ? e->zItem : emptyText();
}

void schemaResetChildren(LENEX_SCHEMA_ELEMENT* e) {
  e->iChild = -1;
}

// Call schemaResetChildren first. With two children the cursor goes from -1 to 0 and 1; the third
// call returns false and leaves it on 1, so the getters keep describing the last child.
bool schemaNextChild(LENEX_SCHEMA_ELEMENT* e) {
  if (e->iChild + 1 >= static_cast<std::int64_t>(e->mChildren.size())) return false;
  ++e->iChild;
  return true;
}

// Moves the cursor to the first child of that name, in any ASCII case. On a miss the cursor stays
// where it was, so check the result before using the getters.
std::int64_t schemaFindChild(LENEX_SCHEMA_ELEMENT* e, std::string_view name) {
  std::string wanted = upperCase(name);
  for (std::size_t i = 0; i < e->mChildren.size(); ++i)
    if (e->mChildren[i].zName == wanted) {
      e->iChild = static_cast<std::int64_t>(i);
      return 1;
    }
  return 0;
}

const std::string& schemaGetChildName(const LENEX_SCHEMA_ELEMENT* e) {
  const LENEX_SCHEMA_CHILD* c = currentChild(e);
  return c ? c->zName : emptyText();
}

const std::string& schemaGetChildContext(const LENEX_SCHEMA_ELEMENT* e) {
  const LENEX_SCHEMA_CHILD* c = currentChild(e);
  return c ? c->zContext : emptyText();
}

std::int64_t schemaGetChildRequired(const LENEX_SCHEMA_ELEMENT* e) {
  const LENEX_SCHEMA_CHILD* c = currentChild(e);
  return c ? c->iRequired : 0;
}

void schemaResetAttributes(LENEX_SCHEMA_ELEMENT* e) {
  e->iAttribute = -1;
}

// Works like schemaNextChild but returns the attribute itself, or null at the end. Entries with
// the same name are delivered one by one, which lets a caller pick the one whose context fits.
LENEX_SCHEMA_ATTRIBUTE* schemaNextAttribute(LENEX_SCHEMA_ELEMENT* e) {
  if (e->iAttribute + 1 >= static_cast<std::int64_t>(e->mAttributes.size())) return nullptr;
  ++e->iAttribute;
  return &e->mAttributes[static_cast<std::size_t>(e->iAttribute)];
}

// Compares in lower case and selects the first match only; on a miss it returns 0 and the cursor
// is unchanged.
std::int64_t schemaFindAttribute(LENEX_SCHEMA_ELEMENT* e, std::string_view name) {
  std::string wanted = lowerCase(name);
  for (std::size_t i = 0; i < e->mAttributes.size(); ++i)
    if (e->mAttributes[i].zName == wanted) {
      e->iAttribute = static_cast<std::int64_t>(i);
      return 1;
    }
  return 0;
}

// Puts the cursor on a known entry, the way to reach the second of two attributes with one name.
// The pointer must come from this element's list; the range check ignores others, and the distance
// from the start of the list is the new position.
void schemaSelectAttribute(LENEX_SCHEMA_ELEMENT* e, const LENEX_SCHEMA_ATTRIBUTE* attribute) {
  if (attribute >= e->mAttributes.data() && attribute < e->mAttributes.data() + e->mAttributes.size())
    e->iAttribute = attribute - e->mAttributes.data();
}

const std::string& schemaGetAttributeName(const LENEX_SCHEMA_ELEMENT* e) {
  const A* a = currentAttribute(e);
  return a ? a->zName : emptyText();
}

const std::string& schemaGetAttributeContext(const LENEX_SCHEMA_ELEMENT* e) {
  const A* a = currentAttribute(e);
  return a ? a->zContext : emptyText();
}

const std::string& schemaGetAttributeDefault(const LENEX_SCHEMA_ELEMENT* e) {
  const A* a = currentAttribute(e);
  return a ? a->zDefault : emptyText();
}

// Returns -1 when the cursor stands on no attribute.
std::int64_t schemaGetAttributeType(const LENEX_SCHEMA_ELEMENT* e) {
  const A* a = currentAttribute(e);
  return a ? a->iType : -1;
}

std::int64_t schemaGetAttributeRequired(const LENEX_SCHEMA_ELEMENT* e) {
  const A* a = currentAttribute(e);
  return a ? a->iRequired : 0;
}

// Prepares a walk over the values of the current attribute, so an attribute must be selected
// first. Returns -1 without one, 0 if it is not an enumeration and 1 when schemaNextValue may be
// called.
std::int64_t schemaResetValues(LENEX_SCHEMA_ELEMENT* e) {
  // The helper is shared with the const getters and returns a const pointer. The element is not
  // const here, so its value cursor may be written.
  A* a = const_cast<A*>(currentAttribute(e));
  if (!a) return -1;
  if (a->iType != LENEX_TYPE_ENUM) return 0;
  a->iValue = -1;
  return 1;
}

// The value cursor belongs to the attribute, not to the element: selecting another attribute and
// coming back continues where the earlier walk stopped unless schemaResetValues is called.
bool schemaNextValue(LENEX_SCHEMA_ELEMENT* e) {
  A* a = const_cast<A*>(currentAttribute(e));
  if (!a || a->iValue + 1 >= static_cast<std::int64_t>(a->mValues.size())) return false;
  ++a->iValue;
  return true;
}

// Before the first schemaNextValue there is no current value and the shared empty text is
// returned. Go by the result of schemaNextValue, not by the text, to tell whether a value is
// there.
const std::string& schemaGetValue(const LENEX_SCHEMA_ELEMENT* e) {
  const A* a = currentAttribute(e);
  if (!a || a->iValue < 0 || a->iValue >= static_cast<std::int64_t>(a->mValues.size())) return emptyText();
  return a->mValues[static_cast<std::size_t>(a->iValue)];
}
