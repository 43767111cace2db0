// Meet-definition export: export tree, proposed name, DSV and LENEX writers, file writing.
#include "meet/wkverexp.h"

#include <algorithm>

#include "app/misc.h"
#include "app/sys.h"
#include "db/db.h"
#include "exchange/dsv.h"
#include "exchange/lenex/lenex.h"
#include "print/exp.h"
#include "swim/conv.h"

namespace {

constexpr const char* kListType = "Wettkampfdefinitionsliste";
// The venue's nation, as the DSV writer gives it.
constexpr const char* kNation = "GER";

using misc::num;

// "IN (1,2,3)" from numbers only; the caller refuses an empty list first.
std::string in(const std::vector<std::int64_t>& ids) {
  std::string out = " IN (";
  for (std::size_t i = 0; i < ids.size(); ++i) out += (i ? "," : "") + num(ids[i]);
  return out + ")";
}

// The meet with its session 1 and that session's pool (outer joins: a meet without session 1
// still gives a row).
constexpr const char* kMeetJoin =
    " FROM veranstaltung v LEFT JOIN abschnitt a ON a.veranstaltung = v.id AND a.nr = 1"
    " LEFT JOIN anlage an ON a.anlage = an.id WHERE v.id = ? ORDER BY a.datum DESC";

constexpr const char* kPersonColumns =
    "SELECT p.name, p.vorname, p.adresse, p.plz, p.ort, p.telefon, p.telefax, p.email FROM person p, veranstaltung v"
    " WHERE v.id = ? AND p.id = v.";

bool run(const std::string& sql, std::int64_t meet) {
  dbSelect(DB_COMPETITION);
  return dbExecute(sql, "", 0, -1, {meet}) == 1;
}

std::string dbDate(std::int64_t v, int to) {
  return convDate(num(v), CONV_DB, to);
}
std::string dbTimeOfDay(std::int64_t v, int to) {
  return convTimeOfDay(num(v), CONV_DB, to, 0);
}
std::string dbConv(std::string (*conv)(std::string_view, int, int), std::int64_t v, int to) {
  return conv(num(v), CONV_DB, to);
}

// Stroke and technique part of a stroke code for the format, split at "|".
std::pair<std::string, std::string> stroke(std::int64_t code, int to) {
  const std::string both = convStrokeTechnique(num(code), "", CONV_DB, to, 0);
  const std::size_t bar = both.find('|');
  if (bar == std::string::npos) return {both, ""};
  return {both.substr(0, bar), both.substr(bar + 1)};
}

std::int64_t leadingNumber(const std::string& text) {
  std::int64_t v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') break;
    v = v * 10 + (c - '0');
  }
  return v;
}

// ---------------------------------------------------------------------------------------------
// DSV

// werttyp, min and max of a ranking or qualifying time; refYear for ages.
struct Bounds {
  bool set = false;
  std::string werttyp, min, max;
};

Bounds dsvBoundsOf(std::int64_t typ, std::int64_t wertmin, std::int64_t wertmax, std::int64_t refYear) {
  Bounds b;
  b.set = true;
  switch (typ) {
    case 0:
      b.werttyp = "JG";
      b.min = num(wertmin / 10000);
      b.max = num(wertmax / 10000);
      break;
    case 1:
      b.werttyp = "JG";
      b.min = wertmax == 0 ? "0" : num(refYear - wertmax);
      b.max = wertmin == 0 ? "0" : num(refYear - wertmin);
      break;
    case 2:
      b.werttyp = "AK";
      b.min = wertmin == 0 ? "" : dbConv(convYouthClass, wertmin, CONV_DSV);
      b.max = wertmax == 0 ? "" : dbConv(convYouthClass, wertmax, CONV_DSV);
      break;
    case 3:
      b.werttyp = "AK";
      b.min = num(wertmin);
      b.max = num(wertmax);
      break;
    case 4:
      b.werttyp = "AK";
      b.min = num(wertmin) + "+";
      b.max = num(wertmax) + "+";
      break;
    default:
      b.set = false;
  }
  return b;
}

void setBounds(DSV_DATA& data, const char* element, const Bounds& b) {
  if (!b.set) return;
  dsvSetValue(data, element, -1, "werttyp", b.werttyp);
  dsvSetValue(data, element, -1, "min", b.min);
  dsvSetValue(data, element, -1, "max", b.max);
}

// The contact attributes of a person element from the current person row.
void dsvPerson(DSV_DATA& data, const char* element, const char* nameAttribute) {
  dsvSetValue(data, element, 0, nameAttribute, dbGetString(0) + ", " + dbGetString(1));
  dsvSetValue(data, element, 0, "strasse", dbGetString(2));
  dsvSetValue(data, element, 0, "plz", dbGetString(3));
  dsvSetValue(data, element, 0, "ort", dbGetString(4));
  dsvSetValue(data, element, 0, "telefon", dbGetString(5));
  dsvSetValue(data, element, 0, "fax", dbGetString(6));
  dsvSetValue(data, element, 0, "email", dbGetString(7));
}

// ---------------------------------------------------------------------------------------------
// LENEX

void setAttr(LENEX_ELEMENT* e, std::string_view name, const std::string& value) {
  dataSetAttribute(e, name, value);
}

std::string minusOneIfOpen(std::int64_t v, std::int64_t shown) {
  return v == 0 ? "-1" : num(shown);
}

// agemin, agemax, levelmin, levelmax and calculate of an age group.
void lenexBounds(LENEX_ELEMENT* group, std::int64_t typ, std::int64_t wertmin, std::int64_t wertmax,
                 std::int64_t refYear) {
  switch (typ) {
    case 0:
      setAttr(group, "agemin", minusOneIfOpen(wertmax, refYear - wertmax / 10000));
      setAttr(group, "agemax", minusOneIfOpen(wertmin, refYear - wertmin / 10000));
      break;
    case 1:
    case 4:
      setAttr(group, "agemin", minusOneIfOpen(wertmin, wertmin));
      setAttr(group, "agemax", minusOneIfOpen(wertmax, wertmax));
      break;
    case 2:
      setAttr(group, "agemin", "-1");
      setAttr(group, "agemax", "-1");
      if (wertmin > 0) setAttr(group, "levelmin", dbConv(convYouthClass, wertmin, CONV_LENEX));
      if (wertmax > 0) setAttr(group, "levelmax", dbConv(convYouthClass, wertmax, CONV_LENEX));
      break;
    case 3:
      // Class n covers the ages n to n + 4; other programs read the upper bound as an age.
      setAttr(group, "agemin", minusOneIfOpen(wertmin, wertmin));
      setAttr(group, "agemax", minusOneIfOpen(wertmax, wertmax + 4));
      break;
    default:
      return;
  }
  setAttr(group, "calculate", typ == 4 ? "TOTAL" : "SINGLE");
}

// relaycount, distance, stroke and technique from the row's columns.
void lenexSwimStyle(LENEX_ELEMENT* parent, std::int64_t anz, std::int64_t distanz, std::int64_t schwimmart) {
  LENEX_ELEMENT* style = dataAddSwimStyle(parent);
  setAttr(style, "relaycount", num(anz));
  setAttr(style, "distance", num(distanz));
  const auto [strokeWord, technique] = stroke(schwimmart, CONV_LENEX);
  setAttr(style, "stroke", strokeWord);
  setAttr(style, "technique", technique);
}

void lenexFee(LENEX_ELEMENT* parent, std::int64_t cents) {
  LENEX_ELEMENT* fee = dataAddFee(parent);
  setAttr(fee, "currency", "EUR");
  setAttr(fee, "value", dbConv(convAmount, cents, CONV_LENEX));
}

std::int64_t sessionYear(const LENEX_ELEMENT* session) {
  return session ? leadingNumber(dataGetAttribute(session, "date").substr(0, 4)) : 0;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Tree

std::string wkverexpRankingLabel(std::int64_t typ, std::int64_t wertmin, std::int64_t wertmax) {
  static const char* const kKinds[] = {"Jahrgangswertung", "Alterswertung", "Altersklasse normal",
                                       "Altersklasse Masters", "Altersklasse Masters-Staffel"};
  const std::string kind = typ >= 0 && typ <= 4 ? kKinds[typ] : "";
  if (wertmin == 0 && wertmax == 0) return kind + " - offen";
  auto bound = [typ](std::int64_t v) -> std::string {
    switch (typ) {
      case 0: return num(v / 10000);
      case 2: return dbConv(convYouthClass, v, CONV_GERMAN);
      case 3: return num(v) + "(-" + num(v + 4) + ")";
      case 4: return num(v) + "+";
      default: return num(v);
    }
  };
  return kind + " - " + (wertmin == 0 ? "(und älter)" : bound(wertmin)) + " - " +
         (wertmax == 0 ? "(und jünger)" : bound(wertmax));
}

int wkverexpQueryTree(std::int64_t meet, std::vector<WKVEREXP_ITEM>& items) {
  items.clear();
  const std::string sql =
      "SELECT a.id, a.nr, a.datum, w.id, w.nr, w.name, s.id, s.typ, s.wertmin, s.wertmax, s.unterdruecken"
      " FROM wettkampf w JOIN abschnitt a ON a.id = w.abschnitt JOIN standardwertung s ON s.wettkampf = w.id"
      " WHERE a.veranstaltung = ? ORDER BY a.nr, w.sortpos, s.sortpos";
  if (!run(sql, meet)) return 0;
  std::int64_t session = -1, competition = -1;
  bool first = true;
  while (dbNextRow()) {
    if (first || dbGetLong(1) != session) {
      session = dbGetLong(1);
      items.push_back({0, dbGetLong(0), num(session) + ". Abschnitt - " + dbDate(dbGetLong(2), CONV_GERMAN), true});
    }
    if (first || dbGetLong(3) != competition) {
      competition = dbGetLong(3);
      items.push_back({1, competition, "WK " + num(dbGetLong(4)) + " - " + dbGetString(5), true});
    }
    first = false;
    items.push_back({2, dbGetLong(6), wkverexpRankingLabel(dbGetLong(7), dbGetLong(8), dbGetLong(9)),
                     (dbGetLong(10) & 1) == 0});
  }
  dbFinishQuery();
  return 1;
}

std::vector<std::size_t> wkverexpCascade(std::vector<WKVEREXP_ITEM>& items) {
  std::vector<std::size_t> unchecked;
  bool sessionChecked = false, competitionChecked = false;
  for (std::size_t i = 0; i < items.size(); ++i) {
    WKVEREXP_ITEM& item = items[i];
    if (item.iLevel == 0) {
      sessionChecked = item.bChecked;
      continue;
    }
    const bool parent = item.iLevel == 1 ? sessionChecked : competitionChecked;
    if (!parent && item.bChecked) {
      item.bChecked = false;
      unchecked.push_back(i);
    }
    if (item.iLevel == 1) competitionChecked = item.bChecked;
  }
  return unchecked;
}

int wkverexpProposedName(std::int64_t meet, std::string& name) {
  name.clear();
  if (!run(std::string("SELECT a.datum, an.ort") + kMeetJoin, meet)) return 0;
  if (dbNextRow()) {
    std::string date = num(dbGetLong(0));
    // yyyymmdd → yyyy-mm-dd; a text too short gets the "-" at its end.
    date.insert(std::min<std::size_t>(6, date.size()), "-");
    date.insert(std::min<std::size_t>(4, date.size()), "-");
    const std::string town = dbGetString(1);
    // Cut by characters, not bytes, so no umlaut is split.
    std::size_t cut = 0;
    for (int chars = 0; cut < town.size() && chars < 8; ++chars) {
      ++cut;
      while (cut < town.size() && (static_cast<unsigned char>(town[cut]) & 0xC0) == 0x80) ++cut;
    }
    const std::string part = town.substr(0, cut);
    name = date + "-" + (part.empty() ? part : expSafeFileName(part)) + "-Wk";
  }
  dbFinishQuery();
  return 1;
}

// ---------------------------------------------------------------------------------------------
// DSV writer

int wkverexpBuildDsv(std::int64_t meet, DSV_DATA& data, const WKVEREXP_IDS& ids) {
  // 1. The meet with session 1.
  if (!run("SELECT v.name, an.ort, an.bahnlaenge, a.zeitmessung, v.website, v.veranstalter, v.ausrichter,"
           " v.meldeschlussdatum, v.meldeschlusszeit, v.bankiban, v.bankbic, v.bankinstitut, v.besonderes" +
               std::string(kMeetJoin),
           meet))
    return 0;
  if (dbNextRow()) {
    dsvSetValue(data, "veranstaltung", 0, "bezeichnung", dbGetString(0));
    dsvSetValue(data, "veranstaltung", 0, "ort", dbGetString(1));
    dsvSetValue(data, "veranstaltung", 0, "bahnlaenge", dbConv(convCourse, dbGetLong(2), CONV_DSV));
    dsvSetValue(data, "veranstaltung", 0, "zeitmessung", dbConv(convTiming, dbGetLong(3), CONV_DSV));
    dsvSetValue(data, "ausschreibungimnetz", 0, "adresse", dbGetString(4));
    dsvSetValue(data, "veranstalter", 0, "name", dbGetString(5));
    dsvSetValue(data, "ausrichter", 0, "name", dbGetString(6));
    dsvSetValue(data, "meldeschluss", 0, "datum", dbDate(dbGetLong(7), CONV_DSV));
    dsvSetValue(data, "meldeschluss", 0, "uhrzeit", dbTimeOfDay(dbGetLong(8), CONV_DSV));
    dsvSetValue(data, "bankverbindung", 0, "name", dbGetString(11));
    dsvSetValue(data, "bankverbindung", 0, "iban", dbGetString(9));
    dsvSetValue(data, "bankverbindung", 0, "bic", dbGetString(10));
    dsvSetValue(data, "besonderes", 0, "anmerkungen", dbGetString(12));
  }
  dbFinishQuery();
  // 2. The venue: the pool of session 1.
  if (!run("SELECT an.name, an.adresse, an.plz, an.ort" + std::string(kMeetJoin), meet)) return 0;
  if (dbNextRow()) {
    dsvSetValue(data, "veranstaltungsort", 0, "name", dbGetString(0));
    dsvSetValue(data, "veranstaltungsort", 0, "strasse", dbGetString(1));
    dsvSetValue(data, "veranstaltungsort", 0, "plz", dbGetString(2));
    dsvSetValue(data, "veranstaltungsort", 0, "ort", dbGetString(3));
    dsvSetValue(data, "veranstaltungsort", 0, "land", kNation);
  }
  dbFinishQuery();
  // 3. The responsible person as the host's contact; 4. the entry address.
  if (!run(std::string(kPersonColumns) + "verantwortlicher", meet)) return 0;
  if (dbNextRow()) dsvPerson(data, "ausrichter", "kontakt");
  dbFinishQuery();
  if (!run(std::string(kPersonColumns) + "meldeadresse", meet)) return 0;
  if (dbNextRow()) dsvPerson(data, "meldeadresse", "name");
  dbFinishQuery();
  // 5. Sessions.
  if (ids.mAbschnitte.empty() ||
      !run("SELECT nr, datum, einlass, karisitzung, beginn, relativ FROM abschnitt WHERE veranstaltung = ? AND id" +
               in(ids.mAbschnitte) + " ORDER BY nr",
           meet))
    return 0;
  while (dbNextRow()) {
    dsvAddRecord(data, "abschnitt");
    dsvSetValue(data, "abschnitt", -1, "nr", num(dbGetLong(0)));
    dsvSetValue(data, "abschnitt", -1, "datum", dbDate(dbGetLong(1), CONV_DSV));
    dsvSetValue(data, "abschnitt", -1, "einlass", dbTimeOfDay(dbGetLong(2), CONV_DSV));
    dsvSetValue(data, "abschnitt", -1, "kari", dbTimeOfDay(dbGetLong(3), CONV_DSV));
    dsvSetValue(data, "abschnitt", -1, "beginn", dbTimeOfDay(dbGetLong(4), CONV_DSV));
    dsvSetValue(data, "abschnitt", -1, "relativ", dbGetString(5).empty() ? "N" : "J");
  }
  dbFinishQuery();
  // Ages count from the year of the lowest-numbered exported session.
  std::int64_t refYear = 0;
  if (dsvCountRecords(data, "abschnitt") > 0) {
    const std::string datum = dsvGetValue(data, "abschnitt", "datum", 0);
    refYear = leadingNumber(datum.size() >= 4 ? datum.substr(datum.size() - 4) : datum);
  }
  // 6. Competitions, each with its fee.
  if (ids.mWettkaempfe.empty() ||
      !run("SELECT w.nr, w.art, a.nr, w.anz, w.distanz, w.schwimmart, w.gens, w.bestenliste, w.meldegeld"
           " FROM wettkampf w, abschnitt a WHERE w.abschnitt = a.id AND a.veranstaltung = ? AND w.id" +
               in(ids.mWettkaempfe) + " ORDER BY a.nr, w.sortpos",
           meet))
    return 0;
  while (dbNextRow()) {
    const std::string wknr = num(dbGetLong(0));
    dsvAddRecord(data, "wettkampf");
    dsvSetValue(data, "wettkampf", -1, "wknr", wknr);
    dsvSetValue(data, "wettkampf", -1, "wkart", dbConv(convRound, dbGetLong(1), CONV_DSV));
    dsvSetValue(data, "wettkampf", -1, "absnr", num(dbGetLong(2)));
    dsvSetValue(data, "wettkampf", -1, "anzahl", num(dbGetLong(3)));
    dsvSetValue(data, "wettkampf", -1, "strecke", num(dbGetLong(4)));
    const auto [technik, ausuebung] = stroke(dbGetLong(5), CONV_DSV);
    dsvSetValue(data, "wettkampf", -1, "technik", technik);
    dsvSetValue(data, "wettkampf", -1, "ausuebung", ausuebung);
    dsvSetValue(data, "wettkampf", -1, "geschlecht", dbConv(convGender, dbGetLong(6), CONV_DSV));
    dsvSetValue(data, "wettkampf", -1, "bestenliste", dbConv(convRankingCategory, dbGetLong(7), CONV_DSV));
    dsvAddRecord(data, "meldegeld");
    dsvSetValue(data, "meldegeld", -1, "typ", "Wkmeldegeld");
    dsvSetValue(data, "meldegeld", -1, "betrag", dbConv(convAmount, dbGetLong(8), CONV_DSV));
    dsvSetValue(data, "meldegeld", -1, "wknr", wknr);
  }
  dbFinishQuery();
  // 7. Rankings, by their own ids (a checked ranking goes out even without its competition).
  if (ids.mWertungen.empty() ||
      !run("SELECT w.nr, w.art, s.id, s.typ, s.wertmin, s.wertmax, w.gens, s.name"
           " FROM standardwertung s, wettkampf w, abschnitt a WHERE s.wettkampf = w.id AND w.abschnitt = a.id"
           " AND a.veranstaltung = ? AND s.id" +
               in(ids.mWertungen) + " ORDER BY a.nr, w.sortpos, s.sortpos",
           meet))
    return 0;
  while (dbNextRow()) {
    dsvAddRecord(data, "wertung");
    dsvSetValue(data, "wertung", -1, "wknr", num(dbGetLong(0)));
    dsvSetValue(data, "wertung", -1, "wkart", dbConv(convRound, dbGetLong(1), CONV_DSV));
    dsvSetValue(data, "wertung", -1, "wertid", num(dbGetLong(2)));
    setBounds(data, "wertung", dsvBoundsOf(dbGetLong(3), dbGetLong(4), dbGetLong(5), refYear));
    dsvSetValue(data, "wertung", -1, "geschlecht", dbConv(convGender, dbGetLong(6), CONV_DSV));
    dsvSetValue(data, "wertung", -1, "name", dbGetString(7));
  }
  dbFinishQuery();
  // 8. Qualifying times of the exported competitions.
  if (!run("SELECT w.nr, w.art, p.typ, p.wertmin, p.wertmax, p.zeit"
           " FROM pflichtzeit p, wettkampf w, abschnitt a WHERE p.wettkampf = w.id AND w.abschnitt = a.id"
           " AND a.veranstaltung = ? AND w.id" +
               in(ids.mWettkaempfe) + " ORDER BY a.nr, w.sortpos, p.id",
           meet))
    return 0;
  while (dbNextRow()) {
    dsvAddRecord(data, "pflichtzeit");
    dsvSetValue(data, "pflichtzeit", -1, "wknr", num(dbGetLong(0)));
    dsvSetValue(data, "pflichtzeit", -1, "wkart", dbConv(convRound, dbGetLong(1), CONV_DSV));
    dsvSetValue(data, "pflichtzeit", -1, "zeit", convTime(dbGetLong(5), "", CONV_DB, CONV_DSV));
    setBounds(data, "pflichtzeit", dsvBoundsOf(dbGetLong(2), dbGetLong(3), dbGetLong(4), refYear));
  }
  dbFinishQuery();
  return 1;
}

// ---------------------------------------------------------------------------------------------
// LENEX writer

int wkverexpBuildLenex(std::int64_t meet, LENEX_DOCUMENT* document, const WKVEREXP_IDS& ids) {
  lenexAddConstructor(document);
  // 2. The meet with session 1.
  if (!run("SELECT v.name, an.ort, an.bahnlaenge, v.website, v.veranstalter, v.ausrichter, v.meldeschlussdatum,"
           " v.meldeschlusszeit" +
               std::string(kMeetJoin),
           meet))
    return 0;
  LENEX_ELEMENT* meetElement = nullptr;
  LENEX_ELEMENT* contact = nullptr;
  LENEX_ELEMENT* facility = nullptr;
  if (dbNextRow()) {
    meetElement = dataAddMeet(document);
    setAttr(meetElement, "name", dbGetString(0));
    setAttr(meetElement, "city", dbGetString(1));
    setAttr(meetElement, "nation", kNation);
    setAttr(meetElement, "course", dbConv(convCourse, dbGetLong(2), CONV_LENEX));
    setAttr(meetElement, "organizer", dbGetString(4));
    setAttr(meetElement, "hostclub", dbGetString(5));
    setAttr(meetElement, "deadline", dbDate(dbGetLong(6), CONV_LENEX));
    setAttr(meetElement, "deadlinetime", dbTimeOfDay(dbGetLong(7), CONV_LENEX));
    contact = dataAddContact(meetElement);
    setAttr(contact, "internet", dbGetString(3));
    facility = dataAddFacility(meetElement);
    setAttr(facility, "nation", kNation);
  }
  dbFinishQuery();
  // 3. The entry address fills the meet's contact.
  if (!run(std::string(kPersonColumns) + "meldeadresse", meet)) return 0;
  if (dbNextRow() && contact) {
    setAttr(contact, "name", dbGetString(0) + ", " + dbGetString(1));
    setAttr(contact, "street", dbGetString(2));
    setAttr(contact, "zip", dbGetString(3));
    setAttr(contact, "city", dbGetString(4));
    setAttr(contact, "phone", dbGetString(5));
    setAttr(contact, "fax", dbGetString(6));
    setAttr(contact, "email", dbGetString(7));
  }
  dbFinishQuery();
  // 4. Sessions with their pools; the facility ends as the pool of the last one.
  if (ids.mAbschnitte.empty() ||
      !run("SELECT a.nr, a.datum, a.zeitmessung, a.einschwimmen, a.karisitzung, a.mannsitzung, a.beginn, a.ende,"
           " an.erstebahn, an.letztebahn, an.temperatur, an.name, an.adresse, an.plz, an.ort"
           " FROM abschnitt a LEFT JOIN anlage an ON a.anlage = an.id WHERE a.veranstaltung = ? AND a.id" +
               in(ids.mAbschnitte) + " ORDER BY a.nr",
           meet))
    return 0;
  while (meetElement && dbNextRow()) {
    LENEX_ELEMENT* session = dataAddSession(meetElement);
    dataGetOrAddChild(session, "EVENTS");  // required, also when no event of it goes out
    setAttr(session, "number", num(dbGetLong(0)));
    setAttr(session, "date", dbDate(dbGetLong(1), CONV_LENEX));
    setAttr(session, "timing", dbConv(convTiming, dbGetLong(2), CONV_LENEX));
    setAttr(session, "warmupfrom", dbTimeOfDay(dbGetLong(3), CONV_LENEX));
    setAttr(session, "officialmeeting", dbTimeOfDay(dbGetLong(4), CONV_LENEX));
    setAttr(session, "teamleadermeeting", dbTimeOfDay(dbGetLong(5), CONV_LENEX));
    setAttr(session, "daytime", dbTimeOfDay(dbGetLong(6), CONV_LENEX));
    setAttr(session, "endtime", dbTimeOfDay(dbGetLong(7), CONV_LENEX));
    LENEX_ELEMENT* pool = dataAddPool(session);
    setAttr(pool, "lanemin", num(dbGetLong(8)));
    setAttr(pool, "lanemax", num(dbGetLong(9)));
    setAttr(pool, "temperature", dbGetString(10));
    setAttr(facility, "name", dbGetString(11));
    setAttr(facility, "street", dbGetString(12));
    setAttr(facility, "zip", dbGetString(13));
    setAttr(facility, "city", dbGetString(14));
  }
  dbFinishQuery();
  // 5. Events of the exported sessions.
  if (ids.mWettkaempfe.empty() ||
      !run("SELECT w.nr, w.art, a.nr, w.anz, w.distanz, w.schwimmart, w.gens, w.meldegeld, w.id, w.sortpos,"
           " w.bestenliste FROM wettkampf w, abschnitt a WHERE w.abschnitt = a.id AND a.veranstaltung = ? AND w.id" +
               in(ids.mWettkaempfe) + " ORDER BY a.nr, w.sortpos",
           meet))
    return 0;
  while (dbNextRow()) {
    LENEX_ELEMENT* session = meetElement ? dataFindSessionByNumber(meetElement, dbGetLong(2)) : nullptr;
    if (!session) continue;
    LENEX_ELEMENT* event = dataAddEvent(session);
    setAttr(event, "number", num(dbGetLong(0)));
    setAttr(event, "round", dbConv(convRound, dbGetLong(1), CONV_LENEX));
    setAttr(event, "gender", dbConv(convGender, dbGetLong(6), CONV_LENEX));
    setAttr(event, "eventid", num(dbGetLong(8)));
    setAttr(event, "order", num(dbGetLong(9)));
    setAttr(event, "type", dbConv(convRankingCategory, dbGetLong(10), CONV_LENEX));
    lenexSwimStyle(event, dbGetLong(3), dbGetLong(4), dbGetLong(5));
    lenexFee(event, dbGetLong(7));
  }
  dbFinishQuery();
  // 6. Rankings as age groups of their events.
  if (ids.mWertungen.empty() ||
      !run("SELECT w.nr, s.id, s.typ, s.wertmin, s.wertmax, w.gens, s.name"
           " FROM standardwertung s, wettkampf w, abschnitt a WHERE s.wettkampf = w.id AND w.abschnitt = a.id"
           " AND a.veranstaltung = ? AND s.id" +
               in(ids.mWertungen) + " ORDER BY a.nr, w.sortpos, s.sortpos",
           meet))
    return 0;
  while (dbNextRow()) {
    LENEX_ELEMENT* event = meetElement ? dataFindEventByNumber(meetElement, dbGetLong(0)) : nullptr;
    LENEX_ELEMENT* session = event ? dataGetSession(event) : nullptr;
    if (!session) continue;
    LENEX_ELEMENT* group = dataAddAgeGroup(event);
    setAttr(group, "agegroupid", num(dbGetLong(1)));
    setAttr(group, "gender", dbConv(convGender, dbGetLong(5), CONV_LENEX));
    setAttr(group, "name", dbGetString(6));
    lenexBounds(group, dbGetLong(2), dbGetLong(3), dbGetLong(4), sessionYear(session));
  }
  dbFinishQuery();
  // 7. Qualifying times: rows equal in competition, gender and bounds share one list, whose id is
  // the number of the row that started it. A list is made only once its event was found, so no id
  // is given twice and no list goes out without age group and times.
  if (!run("SELECT w.nr, w.anz, w.distanz, w.schwimmart, w.gens, w.meldegeldenm, p.typ, p.wertmin, p.wertmax,"
           " p.zeit FROM pflichtzeit p, wettkampf w, abschnitt a WHERE p.wettkampf = w.id AND w.abschnitt = a.id"
           " AND a.veranstaltung = ? AND w.id" +
               in(ids.mWettkaempfe) + " ORDER BY w.gens, w.nr, p.wertmin, p.wertmax",
           meet))
    return 0;
  std::int64_t n = 0, lastNr = -1, lastGens = -1, lastMin = -1, lastMax = -1;
  LENEX_ELEMENT* list = nullptr;
  const std::string course = meetElement ? dataGetAttribute(meetElement, "course") : std::string();
  while (dbNextRow()) {
    const std::int64_t nr = dbGetLong(0), gens = dbGetLong(4), wertmin = dbGetLong(7), wertmax = dbGetLong(8);
    if (nr != lastNr || gens != lastGens || wertmin != lastMin || wertmax != lastMax) {
      LENEX_ELEMENT* event = meetElement ? dataFindEventByNumber(meetElement, nr) : nullptr;
      if (!event) continue;
      list = dataAddTimeStandardList(document);
      setAttr(list, "timestandardlistid", num(n));
      setAttr(list, "gender", dbConv(convGender, gens, CONV_LENEX));
      setAttr(list, "type", "MAXIMUM");
      // Required by the format: a name, and the meet's course where it has one.
      setAttr(list, "name", "Pflichtzeiten WK " + num(nr));
      if (!course.empty()) setAttr(list, "course", course);
      LENEX_ELEMENT* ref = dataAddTimeStandardRef(event);
      setAttr(ref, "timestandardlistid", num(n));
      lenexFee(ref, dbGetLong(5));
      lenexBounds(dataAddAgeGroup(list), dbGetLong(6), wertmin, wertmax, sessionYear(dataGetSession(event)));
    }
    LENEX_ELEMENT* standard = dataAddTimeStandard(list);
    setAttr(standard, "swimtime", convTime(dbGetLong(9), "", CONV_DB, CONV_LENEX));
    lenexSwimStyle(standard, dbGetLong(1), dbGetLong(2), dbGetLong(3));
    lastNr = nr;
    lastGens = gens;
    lastMin = wertmin;
    lastMax = wertmax;
    ++n;
  }
  dbFinishQuery();
  return 1;
}

// ---------------------------------------------------------------------------------------------
// Writing the file

int wkverexpWriteFile(std::int64_t meet, const WKVEREXP_IDS& ids, const std::string& path) {
  const std::size_t dot = path.find_last_of('.');
  const std::size_t slash = path.find_last_of('/');
  const std::string extension =
      dot == std::string::npos || (slash != std::string::npos && dot < slash) ? "" : convToLower(path.substr(dot + 1));
  if (extension == "dsv6" || extension == "dsv7") {
    DSV_DATA data;
    if (!wkverexpBuildDsv(meet, data, ids)) {
      sysMessageShow("Beim Zusammenstellen der Daten für den Export der DSV-Wettkampfdefinitionsliste trat ein "
                     "Fehler auf.",
                     "", 2, 0, 1, "OK");
      return 0;
    }
    if (dsvWriteFile(data, path, kListType, -1) != 1) {
      sysMessageShow("Beim Speichern der DSV-Datei trat ein Fehler auf.", "", 2, 0, 1, "OK");
      return 0;
    }
  } else if (extension == "lef" || extension == "lxf") {
    LENEX_DOCUMENT* document = dataCreateDocument("3.0");
    const int built = wkverexpBuildLenex(meet, document, ids);
    const std::int64_t saved = built ? lenexSaveFile(document, path) : 0;
    dataFreeDocument(document);
    if (!built) {
      sysMessageShow("Beim Zusammenstellen der Daten für den Export der LENEX-Datei trat ein Fehler auf.", "", 2, 0,
                     1, "OK");
      return 0;
    }
    if (saved != 1) {
      sysMessageShow("Beim Speichern der LENEX-Datei trat ein Fehler auf.", "", 2, 0, 1, "OK");
      return 0;
    }
  } else {
    return 1;
  }
  sysMessageShow("Der Dateiexport ist abgeschlossen.", "", 16, 0, 1, "OK");
  return 1;
}
