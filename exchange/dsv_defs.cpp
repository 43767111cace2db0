// DSV list definitions: the four list types in versions 6 and 7, built once and cached.
#include <initializer_list>
#include <unordered_map>
#include <vector>

#include "exchange/dsv.h"

namespace {

// One table per list type serves both versions: a row marked 6 or 7 belongs to that version only,
// every other row to both. Elements in file order, each followed by its attributes in line order.
struct Row {
  // An attribute row belongs to the nearest element row before it that the version filter keeps;
  // the order of the rows is the only link between the two.
  bool element;
  // The strings are kept as bare pointers, so rows are built from literals, which live as long as
  // the program.
  const char* name;
  const char* typ;  // attributes: type word or pattern; "" for the list type and version of FORMAT
  int pflicht;
  int einmal;  // elements only
  const char* standard;
  int version;  // 0: both
};

constexpr Row E(const char* name, int pflicht, int einmal, int version = 0) {
  return {true, name, "", pflicht, einmal, "", version};
}
// einmal is 0 only to complete the row; dsvBuildDefinition does not pass it on for attributes.
constexpr Row A(const char* name, const char* typ, int pflicht, const char* standard = "", int version = 0) {
  return {false, name, typ, pflicht, 0, standard, version};
}
// An attribute of one version only.
constexpr Row V(int version, const char* name, const char* typ, int pflicht, const char* standard = "") {
  return {false, name, typ, pflicht, 0, standard, version};
}

using Rows = std::vector<Row>;

// Copies the parts one after another and adds nothing at the seams. A part that starts with an
// attribute therefore continues the last element of the part before it, which lets a shared run
// such as kAddress hang on different elements.
Rows join(std::initializer_list<Rows> parts) {
  Rows all;
  for (const Rows& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// FORMAT (list type and version filled in per definition), ERZEUGER and VERANSTALTUNG.
const Rows kHead = {
    E("format", 1, 1),
    A("listart", "", 1),
    A("version", "", 1),
    E("erzeuger", 1, 1),
    A("software", "zk", 1),
    A("version", "zk", 1),
    A("kontakt", "zk", 1),
    E("veranstaltung", 1, 1),
    A("bezeichnung", "zk", 1),
    A("ort", "zk", 1),
    A("bahnlaenge", "(16|20|25|33|50|FW|X)", 1),
    A("zeitmessung", "(HANDZEIT|AUTOMATISCH|HALBAUTOMATISCH)", 1),
};

// The address part of a contact after its name.
const Rows kAddress = {
    A("strasse", "zk", 0), A("plz", "zk", 0), A("ort", "zk", 0),   A("land", "[A-Z]{3}", 0),
    A("telefon", "zk", 0), A("fax", "zk", 0), A("email", "zk", 1),
};

// Tables at namespace level are filled in the order they stand here, so kAddress has to be defined
// above this initialiser. Joined this way, the address attributes land on ausrichter, not on
// veranstalter.
const Rows kOrganiser = join({
    {E("veranstalter", 1, 1), A("name", "zk", 1), E("ausrichter", 1, 1), A("name", "zk", 1),
     A("kontakt", "zk", 1)},
    kAddress,
});

// In each list these rows close their element, so for version 6 the element ends three attributes
// earlier and no position before them shifts.
const Rows kNations7 = {
    V(7, "nat1", "[A-Z]{3}", 0),
    V(7, "nat2", "[A-Z]{3}", 0),
    V(7, "nat3", "[A-Z]{3}", 0),
};

// A person's gender: version 7 knows "D" too.
const Rows kPersonGender = {V(6, "geschlecht", "[MW]", 1), V(7, "geschlecht", "[MWD]", 1)};

// Both rows stand for one position: the filter keeps exactly one of them, so the attributes that
// follow have the same index in both versions. Version 7 has no FS but adds EW and PA.
const Rows kRankingCategory = {
    V(6, "bestenliste", "(SW|MS|FS|KG|XX)", 1),
    V(7, "bestenliste", "(SW|MS|KG|EW|PA|XX)", 1),
};

// The element row is left to the caller because its einmal differs: verein has 1 in the two club
// lists and 0 in meetResults.
const Rows kClub = {
    A("bezeichnung", "zk", 1),
    A("kennzahl", "zahl", 1),
    A("lsv", "zahl", 1),
    A("fina", "[A-Z]{3}", 1),
};

// Sessions of the entry and result lists.
const Rows kSession = {
    E("abschnitt", 1, 0),
    A("nr", "zahl", 1),
    A("datum", "datum", 1),
    A("beginn", "uhrzeit", 0),
};

// The head of an event line up to its stroke; wkart differs between the lists.
Rows eventHead(const char* wkart) {
  // wkart is stored as the pointer it came as, so pass a literal. The run stops before the gender
  // because the lists go on differently: clubEntries, for example, has no bestenliste, and
  // meetResults has a gender pattern for each version.
  return {
      E("wettkampf", 1, 0),        A("wknr", "zahl", 1),
      A("wkart", wkart, 1),        A("absnr", "zahl", 1),
      A("anzahl", "zahl", 0, "1"), A("strecke", "zahl", 1),
      A("technik", "[FRBSLX]", 1), A("ausuebung", "(GL|BE|AR|ST|WE|GB|X)", 1),
  };
}

const Rows kQualifyingEvent = {A("qualiwk", "zahl", 0), A("qualiart", "[VZFE]", 0)};

// Rankings up to their bounds; the gender and name follow.
Rows rankingHead(const char* wkart) {
  // Leaves wertung open, so the caller has to add geschlecht and name before the next element row.
  return {
      E("wertung", 1, 0),         A("wknr", "zahl", 1), A("wkart", wkart, 1), A("wertid", "zahl", 1),
      A("werttyp", "(JG|AK)", 1), A("min", "jgak", 1),  A("max", "jgak", 0),
  };
}

// The officials of a result list.
const Rows kJudges = {
    E("kampfgericht", 0, 0),
    A("absnr", "zahl", 1),
    V(6, "position", "(SCH|STA|ZRO|ZR|ZNO|ZN|RZN|SR|WRO|WR|AUS|SP|PKF|ZBV)", 1),
    V(7, "position", "(SCH|STA|ZRO|ZR|ZNO|ZN|RZN|SR|WRO|WR|AUS|SP|PKF|STO|WKH|ASCH|SIB|SAUF|VER|ZBV)", 1),
    A("name", "zk", 1),
    A("verein", "zk", 0),
};

// Split and reaction times of individual results.
const Rows kPersonSplits = {
    E("pnzwischenzeit", 0, 0), A("persid", "zahl", 1),       A("wknr", "zahl", 1),
    A("wkart", "[VZFEAN]", 1), A("distanz", "zahl", 1),      A("zeit", "zeit", 1),
    E("pnreaktion", 0, 0),     A("persid", "zahl", 1),       A("wknr", "zahl", 1),
    A("wkart", "[VZFEAN]", 1), A("art", "[\\+\\-]", 0, "+"), A("zeit", "zeit", 1),
};

// A relay swimmer of a result list, up to the age.
const Rows kRelaySwimmer = join({
    {E("staffelperson", 0, 0), A("stafid", "zahl", 1), A("wknr", "zahl", 1), A("wkart", "[VZFEAN]", 1),
     A("name", "zk", 1), A("dsvid", "zahl", 1), A("startnr", "zahl", 1)},
    kPersonGender,
    {A("jg", "zahl", 1), A("ak", "zahl", 0)},
    kNations7,
});

// Split and take-over times of relays, then the end.
const Rows kRelaySplitsAndEnd = {
    E("stzwischenzeit", 0, 0),    A("stafid", "zahl", 1),    A("wknr", "zahl", 1),
    A("wkart", "[VZFEAN]", 1),    A("startnr", "zahl", 1),   A("distanz", "zahl", 1),
    A("zeit", "zeit", 1),         E("stabloese", 0, 0),      A("stafid", "zahl", 1),
    A("wknr", "zahl", 1),         A("wkart", "[VZFEAN]", 1), A("startnr", "zahl", 1),
    A("art", "[\\+\\-]", 0, "+"), A("zeit", "zeit", 1),      E("dateiende", 0, 0),
};

// "Wettkampfdefinitionsliste": 18 elements.
Rows meetDefinition() {
  // Reads as one flat sequence. After eventHead, the gender, the bestenliste row of the version
  // and the two kQualifyingEvent rows still belong to wettkampf, until the element row of
  // rankingHead ends it. Moving a part therefore moves attributes to another position or element.
  return join({
      kHead,
      {E("veranstaltungsort", 1, 1), A("name", "zk", 1), A("strasse", "zk", 0), A("plz", "zk", 0),
       A("ort", "zk", 1), A("land", "[A-Z]{3}", 1), A("telefon", "zk", 0), A("fax", "zk", 0),
       A("email", "zk", 0), E("ausschreibungimnetz", 1, 1), A("adresse", "zk", 0)},
      kOrganiser,
      {E("meldeadresse", 1, 1), A("name", "zk", 1)},
      kAddress,
      {E("meldeschluss", 1, 1),     A("datum", "datum", 1),
       A("uhrzeit", "uhrzeit", 1),  E("bankverbindung", 0, 1),
       A("name", "zk", 0),          A("iban", "zk", 1),
       V(6, "bic", "zk", 1),        V(7, "bic", "zk", 0),
       E("besonderes", 0, 1),       A("anmerkungen", "zk", 1),
       E("nachweis", 0, 1),         A("von", "datum", 1),
       A("bis", "datum", 0),        A("bahnlaenge", "(25|50|FW|AL)", 1),
       E("abschnitt", 1, 0),        A("nr", "zahl", 1),
       A("datum", "datum", 1),      A("einlass", "uhrzeit", 0),
       A("kari", "uhrzeit", 0),     A("beginn", "uhrzeit", 0),
       A("relativ", "[JN]", 0, "N")},
      eventHead("[VZFE]"),
      {A("geschlecht", "[MWX]", 1)},
      kRankingCategory,
      kQualifyingEvent,
      rankingHead("[VZFE]"),
      {V(6, "geschlecht", "[MWX]", 0), V(7, "geschlecht", "[MWDX]", 0), A("name", "zk", 1),
       E("pflichtzeit", 0, 0), A("wknr", "zahl", 1), A("wkart", "[VZFE]", 1), A("werttyp", "(JG|AK)", 1),
       A("min", "jgak", 1), A("max", "jgak", 0), A("zeit", "zeit", 1), V(6, "geschlecht", "[MW]", 0),
       V(7, "geschlecht", "[MWD]", 0), E("meldegeld", 0, 0), A("typ", "zk", 1), A("betrag", "betrag", 1),
       A("wknr", "zahl", 0), E("dateiende", 0, 0)},
  });
}

// "Vereinsmeldeliste": 16 elements in version 6, 17 in version 7 (HANDICAP).
Rows clubEntries() {
  // handicap and its attributes all carry version 7. An attribute left unmarked there would pass
  // the filter for version 6 while its element did not, and would end up on pnmeldung.
  return join({
      kHead,
      kSession,
      {A("relativ", "[JN]", 0, "N")},
      eventHead("[VZFE]"),
      {A("geschlecht", "[MWX]", 1)},
      kQualifyingEvent,
      {E("verein", 1, 1)},
      kClub,
      {E("ansprechpartner", 1, 1), A("name", "zk", 1)},
      kAddress,
      {E("karimeldung", 0, 0), A("karinr", "zahl", 1), A("name", "zk", 1),
       A("gruppe", "(WKR|AUS|SCH|SPR)", 1), E("kariabschnitt", 0, 0), A("karinr", "zahl", 1),
       A("absnr", "zahl", 1), V(6, "einsatz", "(SCH|STA|ZRO|ZR|ZNO|ZN|RZN|SR|WRO|WR|AUS|SP|PKF)", 0),
       V(7, "einsatz", "(SCH|STA|ZRO|ZR|ZNO|ZN|RZN|SR|WRO|WR|AUS|SP|PKF|STO|ASCH|SIB|SAUF|VER)", 0),
       E("trainer", 0, 0), A("trainr", "zahl", 1), A("name", "zk", 1), E("pnmeldung", 0, 0),
       A("name", "zk", 1), A("dsvid", "zahl", 0, "0"), A("persid", "zahl", 1)},
      kPersonGender,
      {A("jg", "zahl", 1), A("ak", "zahl", 0), A("trainr", "zahl", 0)},
      kNations7,
      {E("handicap", 0, 0, 7),
       V(7, "persid", "zahl", 1),
       V(7, "dbsid", "zk", 0),
       V(7, "ipcid", "zk", 0),
       V(7, "startkl", "zk", 1),
       V(7, "startklb", "zk", 1),
       V(7, "startkll", "zk", 1),
       V(7, "exception", "zk", 0),
       E("startpn", 0, 0),
       A("persid", "zahl", 1),
       A("wknr", "zahl", 1),
       A("zeit", "zeit", 0, "00:00:00,00"),
       E("stmeldung", 0, 0),
       A("nr", "zahl", 1),
       A("stafid", "zahl", 1),
       A("werttyp", "(JG|AK)", 1),
       A("min", "jgak", 1),
       A("max", "jgak", 0),
       A("name", "zk", 0),
       E("startst", 0, 0),
       A("stafid", "zahl", 1),
       A("wknr", "zahl", 1),
       A("zeit", "zeit", 0, "00:00:00,00"),
       E("staffelperson", 0, 0),
       A("stafid", "zahl", 1),
       A("wknr", "zahl", 1),
       A("persid", "zahl", 1),
       A("startnr", "zahl", 1),
       E("dateiende", 0, 0)},
  });
}

// "Wettkampfergebnisliste": 18 elements.
Rows meetResults() {
  // Gender and bestenliste are grouped by version here, not by attribute. The filter still leaves
  // geschlecht before bestenliste: version 6 keeps the first and second of the four rows, version
  // 7 the third and fourth.
  return join({
      kHead,
      kOrganiser,
      kSession,
      {A("relativ", "[JN]", 0, "N")},
      kJudges,
      eventHead("[VZFEAN]"),
      {V(6, "geschlecht", "[MWX]", 1), V(6, "bestenliste", "(SW|MS|FS|KG|XX)", 1),
       V(7, "geschlecht", "[MWDX]", 1), V(7, "bestenliste", "(SW|MS|KG|EW|PA|XX)", 1)},
      kQualifyingEvent,
      rankingHead("[VZFEAN]"),
      {A("geschlecht", "[MWX]", 0), A("name", "zk", 1), E("verein", 1, 0)},
      kClub,
      {E("pnergebnis", 0, 0), A("wknr", "zahl", 1), A("wkart", "[VZFEAN]", 1), A("wertid", "zahl", 1),
       A("platz", "zahl", 1), A("nichtwertung", "(DS|NA|AB|AU|ZU)", 0), A("name", "zk", 1),
       A("dsvid", "zahl", 0, "0"), A("persid", "zahl", 1)},
      kPersonGender,
      {A("jg", "zahl", 1), A("ak", "zahl", 0), A("verein", "zk", 1), A("kennzahl", "zahl", 1),
       A("zeit", "zeit", 1), A("bemerkung", "zk", 0), A("enm", "[EFN]", 0)},
      kNations7,
      kPersonSplits,
      {E("stergebnis", 0, 0), A("wknr", "zahl", 1), A("wkart", "[VZFEAN]", 1), A("wertid", "zahl", 1),
       A("platz", "zahl", 1), A("nichtwertung", "(DS|NA|AB|AU|ZU)", 0), A("nr", "zahl", 1),
       A("stafid", "zahl", 1), A("verein", "zk", 1), A("kennzahl", "zahl", 1), A("zeit", "zeit", 1),
       A("startnr", "zahl", 0), A("bemerkung", "zk", 0), A("enm", "[EFN]", 0)},
      kRelaySwimmer,
      kRelaySplitsAndEnd,
  });
}

// "Vereinsergebnisliste": 20 elements.
Rows clubResults() {
  // kSession stops before relativ because that attribute varies: it has no default here, while the
  // other lists give it "N". kRelaySplitsAndEnd has to stay the last part since it carries
  // dateiende.
  return join({
      kHead,
      kOrganiser,
      kSession,
      {A("relativ", "[JN]", 0)},
      kJudges,
      eventHead("[VZFEAN]"),
      {A("geschlecht", "[MWX]", 1)},
      kRankingCategory,
      kQualifyingEvent,
      rankingHead("[VZFE]"),
      {A("geschlecht", "[MWX]", 0), A("name", "zk", 1), E("verein", 1, 1)},
      kClub,
      {E("person", 0, 0), A("name", "zk", 1), A("dsvid", "zahl", 0, "0"), A("persid", "zahl", 1)},
      kPersonGender,
      {A("jg", "zahl", 1), A("ak", "zahl", 0)},
      kNations7,
      {E("personenergebnis", 0, 0), A("persid", "zahl", 1), A("wknr", "zahl", 1), A("wkart", "[VZFEAN]", 1),
       A("wertid", "zahl", 1), A("platz", "zahl", 1), A("zeit", "zeit", 1),
       A("nichtwertung", "(DS|NA|AB|AU|ZU)", 0), A("bemerkung", "zk", 0), A("enm", "[EFN]", 0)},
      kPersonSplits,
      {E("staffel", 0, 0), A("nr", "zahl", 1), A("stafid", "zahl", 1), A("werttyp", "(JG|AK)", 1),
       A("min", "jgak", 1), A("max", "jgak", 0)},
      kRelaySwimmer,
      {E("staffelergebnis", 0, 0), A("stafid", "zahl", 1), A("wknr", "zahl", 1), A("wkart", "[VZFEAN]", 1),
       A("wertid", "zahl", 1), A("platz", "zahl", 1), A("zeit", "zeit", 1),
       A("nichtwertung", "(DS|NA|AB|AU|ZU)", 0), A("startnr", "zahl", 0), A("bemerkung", "zk", 0),
       A("enm", "[EFN]", 0)},
      kRelaySplitsAndEnd,
  });
}

using Builder = Rows (*)();

// Holds a function instead of finished rows, so a list is put together only when a definition of
// it is built.
struct ListType {
  const char* listart;
  Builder rows;
};
// This spelling is the one that counts: dsvListTypeName returns it, builderFor demands it and the
// FORMAT pattern is made from it.
const ListType kListTypes[] = {
    {"Wettkampfdefinitionsliste", meetDefinition},
    {"Vereinsmeldeliste", clubEntries},
    {"Wettkampfergebnisliste", meetResults},
    {"Vereinsergebnisliste", clubResults},
};

// Compares the name exactly, so other spellings have to go through dsvListTypeName first. Null
// means that the version or the name is unknown.
Builder builderFor(int version, const std::string& listart) {
  if (version != 6 && version != 7) return nullptr;
  for (const ListType& e : kListTypes)
    if (listart == e.listart) return e.rows;
  return nullptr;
}

// Folds only the letters A to Z, whatever the locale; other bytes have to match as they are.
bool equalsIgnoringCase(const std::string& a, const char* b) {
  std::size_t i = 0;
  for (; i < a.size() && b[i]; ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  // The loop stops at the end of the shorter text. The texts are equal only when both have ended,
  // so "Vereins" does not pass for "Vereinsmeldeliste".
  return i == a.size() && !b[i];
}

}  // namespace

// The new element becomes the target of the dsvDefAddAttribute calls that follow, until the next
// element is added.
void dsvDefAddElement(DSV_DEFINITION& definition, const std::string& name, int pflicht, int einmal) {
  DSV_ELEMENT_DEF element;
  element.zName = name;
  element.iPflicht = pflicht;
  element.iEinmal = einmal;
  definition.Elemente.push_back(std::move(element));
}

void dsvDefAddAttribute(DSV_DEFINITION& definition, const std::string& name, const std::string& typ,
                        int pflicht, const std::string& standard) {
  // Without an element there is nothing to attach to, and the attribute is dropped silently.
  if (definition.Elemente.empty()) return;
  DSV_ATTRIBUTE_DEF attribute;
  attribute.zName = name;
  attribute.zTyp = typ;
  attribute.iPflicht = pflicht;
  attribute.zStandard = standard;
  definition.Elemente.back().Attribute.push_back(std::move(attribute));
}

// Gives the spelling of kListTypes for a name in any case, "Vereinsmeldeliste" for
// "VEREINSMELDELISTE". An unknown name comes back unchanged, and dsvBuildDefinition then returns
// null for it.
std::string dsvListTypeName(const std::string& text) {
  for (const ListType& e : kListTypes)
    if (equalsIgnoringCase(text, e.listart)) return e.listart;
  return text;
}

// Builds a new definition owned by the caller: takes the rows of the list type in order, drops
// those of the other version and replays the rest as elements and attributes.
std::unique_ptr<DSV_DEFINITION> dsvBuildDefinition(int version, const std::string& listart) {
  Builder rows = builderFor(version, listart);
  if (!rows) return nullptr;
  auto definition = std::make_unique<DSV_DEFINITION>();
  definition->zVersion = std::to_string(version);
  definition->zListart = listart;
  for (const Row& r : rows()) {
    // Has to come before the element test, because an element row can belong to one version too:
    // handicap is skipped here for version 6.
    if (r.version != 0 && r.version != version) continue;
    if (r.element) {
      dsvDefAddElement(*definition, r.name, r.pflicht, r.einmal);
      continue;
    }
    // Elemente.back() exists by now since each list starts with kHead, whose first row is the
    // element format. Of its two rows with an empty typ, listart comes while format has no
    // attribute yet and gets "(Vereinsmeldeliste)", for example; version comes second and gets
    // "[7]". Their order in kHead decides which pattern goes where.
    std::string typ = r.typ;
    // FORMAT accepts exactly its own list type and version.
    if (typ.empty())
      typ = definition->Elemente.back().Attribute.empty() ? "(" + listart + ")"
                                                          : "[" + definition->zVersion + "]";
    dsvDefAddAttribute(*definition, r.name, typ, r.pflicht, r.standard);
  }
  return definition;
}

// The cache keeps ownership, so callers must not delete the result. Entries are never removed or
// replaced, and a pair gives the same pointer on each call.
const DSV_DEFINITION* dsvGetDefinition(int version, const std::string& listart) {
  // Definitions live as long as the program; a missing one is cached as well.
  static std::unordered_map<std::string, std::unique_ptr<DSV_DEFINITION>> cache;
  std::string key = std::to_string(version) + "-" + listart;
  auto it = cache.find(key);
  // A null result is stored like any other, so an unknown pair is searched for in kListTypes only
  // once.
  if (it == cache.end()) it = cache.emplace(key, dsvBuildDefinition(version, listart)).first;
  // The map holds a pointer to the definition, so the definition does not move when the map grows.
  return it->second.get();
}

// Turns a type word into the regular expression for one value: "zeit" accepts "00:01:23,45" and
// "betrag" accepts "12,50". The expression has no anchors, so the caller decides whether other
// text may stand around the value.
std::string dsvTypePattern(const std::string& typ) {
  // Character classes never admit a line break, so a value cannot run into the next line.
  static const std::unordered_map<std::string, std::string> words = {
      {"zk", "[^;\\r\\n]+"},
      {"zeichen", "[^;\\r\\n]"},
      {"zahl", "\\d+"},
      {"zeit", "\\d{2}:\\d{2}:\\d{2},\\d{2}"},
      {"datum", "\\d{2}.\\d{2}.\\d{4}"},
      {"uhrzeit", "\\d{2}:\\d{2}"},
      {"betrag", "\\d{1,},\\d{2}"},
      {"jgak", "[^;\\r\\n]+"},
  };
  auto it = words.find(typ);
  // Anything that is not a type word is taken as a pattern already, such as "[VZFE]" or the "[7]"
  // made by dsvBuildDefinition.
  return it == words.end() ? typ : it->second;
}
