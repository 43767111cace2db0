// The club's entry file for the host: DSV "Vereinsmeldeliste" (6 or 7) and LENEX 3.0 (.lef, .lxf).
#include <set>
#include <unordered_map>

#include "club/vemeldexp.h"
#include "app/misc.h"
#include "db/db.h"
#include "exchange/dsv.h"
#include "exchange/lenex/Data.h"
#include "exchange/lenex/lenex.h"
#include "rt/fs.h"
#include "swim/conv.h"

namespace {

using misc::num;

std::string joinName(const std::string& surname, const std::string& firstName) {
  return surname + ", " + firstName;
}


// "F|GL" -> part 0 "F", part 1 "GL".
std::string strokePart(const std::string& both, int part) {
  const std::size_t bar = both.find('|');
  if (bar == std::string::npos) return part == 0 ? both : std::string();
  return part == 0 ? both.substr(0, bar) : both.substr(bar + 1);
}

std::string lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// The entered athletes of the club: individual entries in the meet, start right in force.
const char* const kEntryJoins =
    " FROM sportler INNER JOIN meldung ON meldung.sportler = sportler.id INNER JOIN wettkampf ON "
    "meldung.wettkampf = wettkampf.id INNER JOIN startrecht ON startrecht.sportler = sportler.id AND "
    "startrecht.datumbis = 0";
std::string entryWhere(std::int64_t meet, std::int64_t club) {
  return " WHERE wettkampf.veranstaltung = " + num(meet) + " AND startrecht.verein = " + num(club) +
         " AND meldung.zeittyp = -1";
}

// Person and annual licence of an athlete.
std::string personQuery(const std::string& columns, std::int64_t athlete) {
  return "SELECT " + columns +
         " FROM adresse INNER JOIN sportler ON sportler.adresse = adresse.id LEFT JOIN lizenz ON "
         "sportler.jahreslizenz = lizenz.id WHERE sportler.id = " +
         num(athlete);
}

struct ClubRow {
  bool found = false;
  std::string name, land, strasse, plz, ort, tel, fax, email;
  std::int64_t vid = 0, lsv = 0, kontakt = 0;
  std::string contactName;
  bool contactFound = false;
};

bool queryClub(std::int64_t club, ClubRow& out) {
  if (!dbExecute("SELECT adresse.name, verein.vid, verein.lsv, adresse.land, adresse.strassenr, adresse.plz, "
                 "adresse.ort, adresse.tel, adresse.fax, adresse.email, verein.kontakt FROM verein INNER JOIN "
                 "adresse ON verein.adresse = adresse.id WHERE verein.id = " +
                 num(club)))
    return false;
  if (dbNextRow()) {
    out.found = true;
    out.name = dbGetString(0);
    out.vid = dbGetLong(1);
    out.lsv = dbGetLong(2);
    out.land = dbGetString(3);
    out.strasse = dbGetString(4);
    out.plz = dbGetString(5);
    out.ort = dbGetString(6);
    out.tel = dbGetString(7);
    out.fax = dbGetString(8);
    out.email = dbGetString(9);
    out.kontakt = dbGetLong(10);
  }
  dbFinishQuery();
  if (!dbExecute("SELECT name, vorname FROM adresse WHERE id = " + num(out.kontakt))) return false;
  if (dbNextRow()) {
    out.contactFound = true;
    out.contactName = joinName(dbGetString(0), dbGetString(1));
  }
  dbFinishQuery();
  return true;
}

struct PersonRow {
  std::string vorname, name, code, nat1, nat2, nat3;
  std::int64_t gens = 0, geburtstag = 0;
};

// -1 failed, 0 no row, 1 found.
int queryPerson(std::int64_t athlete, bool nations, PersonRow& p) {
  if (!dbExecute(personQuery("adresse.vorname, adresse.name, adresse.geschlecht, lizenz.code, adresse.geburtstag" +
                                 std::string(nations ? ", adresse.nation1, adresse.nation2, adresse.nation3" : ""),
                             athlete)))
    return -1;
  int found = 0;
  if (dbNextRow()) {
    found = 1;
    p.vorname = dbGetString(0);
    p.name = dbGetString(1);
    p.gens = dbGetLong(2);
    p.code = dbGetString(3);
    p.geburtstag = dbGetLong(4);
    if (nations) {
      p.nat1 = dbGetString(5);
      p.nat2 = dbGetString(6);
      p.nat3 = dbGetString(7);
    }
  }
  dbFinishQuery();
  return found;
}

// The athletes with individual entries, by id, with their persons in one statement; found is false
// for an athlete whose person record is missing.
struct EnteredAthlete {
  std::int64_t id = 0;
  bool found = false;
  PersonRow p;
};
bool queryEntered(std::int64_t meet, std::int64_t club, std::vector<EnteredAthlete>& out) {
  if (!dbExecute("SELECT DISTINCT sportler.id, adresse.id IS NOT NULL, adresse.vorname, adresse.name, "
                 "adresse.geschlecht, lizenz.code, adresse.geburtstag, adresse.nation1, adresse.nation2, "
                 "adresse.nation3" +
                 std::string(kEntryJoins) +
                 " LEFT JOIN adresse ON sportler.adresse = adresse.id LEFT JOIN lizenz ON sportler.jahreslizenz = "
                 "lizenz.id" +
                 entryWhere(meet, club) + " ORDER BY sportler.id"))
    return false;
  while (dbNextRow()) {
    EnteredAthlete a;
    a.id = dbGetLong(0);
    a.found = dbGetLong(1) == 1;
    a.p.vorname = dbGetString(2);
    a.p.name = dbGetString(3);
    a.p.gens = dbGetLong(4);
    a.p.code = dbGetString(5);
    a.p.geburtstag = dbGetLong(6);
    a.p.nat1 = dbGetString(7);
    a.p.nat2 = dbGetString(8);
    a.p.nat3 = dbGetString(9);
    out.push_back(std::move(a));
  }
  dbFinishQuery();
  return true;
}

// The first para record of every entered athlete, by athlete.
struct ParaRow {
  std::int64_t dbsid = 0, ipcid = 0;
  std::string s, b, l, exception;
};
bool queryPara(std::int64_t meet, std::int64_t club, std::unordered_map<std::int64_t, ParaRow>& out) {
  if (!dbExecute("SELECT sportler, dbsid, ipcid, startklasses, startklasseb, startklassel, exception FROM para WHERE "
                 "sportler IN (SELECT sportler.id" +
                 std::string(kEntryJoins) + entryWhere(meet, club) + ") ORDER BY sportler, id"))
    return false;
  while (dbNextRow())
    out.emplace(dbGetLong(0),
                ParaRow{dbGetLong(1), dbGetLong(2), dbGetString(3), dbGetString(4), dbGetString(5), dbGetString(6)});
  dbFinishQuery();
  return true;
}

void set(DSV_DATA& data, const char* element, const char* attribute, const std::string& value) {
  dsvSetValue(data, element, -1, attribute, value);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// DSV club entry list

int vemeldexpBuildDsvEntries(std::int64_t meet, std::int64_t club, DSV_DATA& data, std::int64_t para) {
  dbSelect(DB_CLUB);
  // Club and contact.
  ClubRow c;
  if (!queryClub(club, c)) return 0;
  if (c.found) {
    dsvSetValue(data, "verein", 0, "bezeichnung", c.name);
    set(data, "verein", "kennzahl", num(c.vid));
    set(data, "verein", "lsv", num(c.lsv));
    set(data, "verein", "fina", c.land);
    dsvSetValue(data, "ansprechpartner", 0, "strasse", c.strasse);
    set(data, "ansprechpartner", "plz", c.plz);
    set(data, "ansprechpartner", "ort", c.ort);
    set(data, "ansprechpartner", "telefon", c.tel);
    set(data, "ansprechpartner", "fax", c.fax);
    set(data, "ansprechpartner", "email", c.email);
  }
  if (c.contactFound) dsvSetValue(data, "ansprechpartner", 0, "name", c.contactName);

  // Meet.
  if (!dbExecute("SELECT name, bahnlaenge, ortname, zeitnahme FROM veranstaltung WHERE id = " + num(meet))) return 0;
  if (dbNextRow()) {
    dsvSetValue(data, "veranstaltung", 0, "bahnlaenge", convCourse(num(dbGetLong(1)), CONV_DB, CONV_DSV));
    set(data, "veranstaltung", "bezeichnung", dbGetString(0));
    set(data, "veranstaltung", "ort", dbGetString(2));
    set(data, "veranstaltung", "zeitmessung", convTiming(num(dbGetLong(3)), CONV_DB, CONV_DSV));
  }
  dbFinishQuery();

  // Sessions.
  if (!dbExecute("SELECT nr, datum, zeit, relativ FROM abschnitt WHERE veranstaltung = " + num(meet) +
                 " ORDER BY nr"))
    return 0;
  while (dbNextRow()) {
    dsvAddRecord(data, "abschnitt");
    set(data, "abschnitt", "nr", num(dbGetLong(0)));
    set(data, "abschnitt", "datum", convDate(num(dbGetLong(1)), CONV_DB, CONV_DSV));
    set(data, "abschnitt", "beginn", convTimeOfDay(num(dbGetLong(2)), CONV_DB, CONV_DSV, 0));
    set(data, "abschnitt", "relativ", dbGetLong(3) == 1 ? "J" : "N");
  }
  dbFinishQuery();

  // Events.
  if (!dbExecute("SELECT wettkampf.nr, wettkampf.art, abschnitt.nr, wettkampf.anz, wettkampf.laenge, "
                 "wettkampf.schwimmart, wettkampf.gens FROM wettkampf INNER JOIN abschnitt ON wettkampf.abschnitt = "
                 "abschnitt.id WHERE wettkampf.veranstaltung = " +
                 num(meet) + " ORDER BY wettkampf.nr"))
    return 0;
  while (dbNextRow()) {
    dsvAddRecord(data, "wettkampf");
    set(data, "wettkampf", "wknr", num(dbGetLong(0)));
    set(data, "wettkampf", "wkart", convRound(num(dbGetLong(1)), CONV_DB, CONV_DSV));
    set(data, "wettkampf", "absnr", num(dbGetLong(2)));
    set(data, "wettkampf", "anzahl", num(dbGetLong(3)));
    set(data, "wettkampf", "strecke", num(dbGetLong(4)));
    const std::string stroke = convStrokeTechnique(num(dbGetLong(5)), "", CONV_DB, CONV_DSV, 0);
    set(data, "wettkampf", "technik", strokePart(stroke, 0));
    set(data, "wettkampf", "ausuebung", strokePart(stroke, 1));
    set(data, "wettkampf", "geschlecht", convGender(num(dbGetLong(6)), CONV_DB, CONV_DSV));
  }
  dbFinishQuery();

  // Athletes with individual entries, by id so that two runs give the same file.
  std::vector<EnteredAthlete> entered;
  if (!queryEntered(meet, club, entered)) return 0;
  std::set<std::int64_t> listed;
  for (const EnteredAthlete& a : entered) {
    if (!a.found) return 0;
    const PersonRow& p = a.p;
    listed.insert(a.id);
    dsvAddRecord(data, "pnmeldung");
    set(data, "pnmeldung", "persid", num(a.id));
    set(data, "pnmeldung", "name", joinName(p.name, p.vorname));
    set(data, "pnmeldung", "geschlecht", convGender(num(p.gens), CONV_DB, CONV_DSV));
    set(data, "pnmeldung", "dsvid", num(vemeldexpLeadingInteger(p.code)));
    set(data, "pnmeldung", "jg", num(p.geburtstag / 10000));
    set(data, "pnmeldung", "nat1", p.nat1);
    set(data, "pnmeldung", "nat2", p.nat2);
    set(data, "pnmeldung", "nat3", p.nat3);
  }

  // Para data.
  if (para == 1) {
    std::unordered_map<std::int64_t, ParaRow> paras;
    if (!queryPara(meet, club, paras)) return 0;
    for (const EnteredAthlete& a : entered) {
      auto it = paras.find(a.id);
      if (it == paras.end()) continue;
      const ParaRow& r = it->second;
      dsvAddRecord(data, "handicap");
      set(data, "handicap", "persid", num(a.id));
      set(data, "handicap", "dbsid", num(r.dbsid));
      set(data, "handicap", "ipcid", num(r.ipcid));
      set(data, "handicap", "startkl", r.s);
      set(data, "handicap", "startklb", r.b);
      set(data, "handicap", "startkll", r.l);
      set(data, "handicap", "exception", r.exception);
    }
  }

  // Individual entries.
  if (!dbExecute("SELECT sportler.id, wettkampf.nr, meldung.zeit" + std::string(kEntryJoins) +
                 entryWhere(meet, club) + " ORDER BY sportler.id, wettkampf.id"))
    return 0;
  while (dbNextRow()) {
    dsvAddRecord(data, "startpn");
    set(data, "startpn", "persid", num(dbGetLong(0)));
    set(data, "startpn", "wknr", num(dbGetLong(1)));
    set(data, "startpn", "zeit", convTime(dbGetLong(2), "", CONV_DB, CONV_DSV));
  }
  dbFinishQuery();

  // Relay teams.
  if (!dbExecute("SELECT id, nr, name, jgvon, jgbis FROM staffel WHERE veranstaltung = " + num(meet) +
                 " AND verein = " + num(club) + " ORDER BY id"))
    return 0;
  while (dbNextRow()) {
    dsvAddRecord(data, "stmeldung");
    set(data, "stmeldung", "stafid", num(dbGetLong(0)));
    set(data, "stmeldung", "nr", num(dbGetLong(1)));
    set(data, "stmeldung", "name", dbGetString(2));
    set(data, "stmeldung", "min", num(dbGetLong(3) / 10000));
    set(data, "stmeldung", "max", num(dbGetLong(4) / 10000));
    set(data, "stmeldung", "werttyp", "JG");
  }
  dbFinishQuery();

  // Relay entries.
  const std::string relayWhere = " WHERE staffel.veranstaltung = " + num(meet) + " AND staffel.verein = " + num(club) +
                                 " AND meldung.zeittyp = -4";
  if (!dbExecute("SELECT meldung.zeit, wettkampf.nr, staffel.id FROM meldung INNER JOIN staffel ON meldung.sportler = "
                 "staffel.id INNER JOIN wettkampf ON meldung.wettkampf = wettkampf.id AND wettkampf.veranstaltung = "
                 "staffel.veranstaltung" +
                 relayWhere + " ORDER BY staffel.id, wettkampf.nr"))
    return 0;
  while (dbNextRow()) {
    dsvAddRecord(data, "startst");
    set(data, "startst", "zeit", convTime(dbGetLong(0), "", CONV_DB, CONV_DSV));
    set(data, "startst", "wknr", num(dbGetLong(1)));
    set(data, "startst", "stafid", num(dbGetLong(2)));
  }
  dbFinishQuery();

  // Relay swimmers.
  std::vector<std::int64_t> swimmers;
  if (!dbExecute("SELECT staffel.id, wettkampf.nr, staffelschwimmer.sportler, staffelschwimmer.position FROM staffel "
                 "INNER JOIN meldung ON staffel.id = meldung.sportler INNER JOIN wettkampf ON meldung.wettkampf = "
                 "wettkampf.id INNER JOIN staffelschwimmer ON meldung.id = staffelschwimmer.meldung" +
                 relayWhere + " ORDER BY staffel.id, wettkampf.nr, staffelschwimmer.position"))
    return 0;
  while (dbNextRow()) {
    dsvAddRecord(data, "staffelperson");
    set(data, "staffelperson", "stafid", num(dbGetLong(0)));
    set(data, "staffelperson", "wknr", num(dbGetLong(1)));
    set(data, "staffelperson", "persid", num(dbGetLong(2)));
    set(data, "staffelperson", "startnr", num(dbGetLong(3)));
    swimmers.push_back(dbGetLong(2));
  }
  dbFinishQuery();

  // Relay-only athletes, after all others, once each.
  for (std::int64_t id : swimmers) {
    if (!listed.insert(id).second) continue;
    PersonRow p;
    if (queryPerson(id, false, p) != 1) return 0;
    dsvAddRecord(data, "pnmeldung");
    set(data, "pnmeldung", "name", joinName(p.name, p.vorname));
    set(data, "pnmeldung", "geschlecht", convGender(num(p.gens), CONV_DB, CONV_DSV));
    set(data, "pnmeldung", "dsvid", num(vemeldexpLeadingInteger(p.code)));
    set(data, "pnmeldung", "jg", num(p.geburtstag / 10000));
    set(data, "pnmeldung", "persid", num(id));
  }

  // Officials with a licence, and the sessions of those officials only.
  std::set<std::int64_t> officials;
  if (!dbExecute("SELECT kampfrichter.id, adresse.name, adresse.vorname, lizenz.stufe FROM kampfrichter INNER JOIN "
                 "adresse ON kampfrichter.adresse = adresse.id INNER JOIN lizenz ON kampfrichter.lizenz = lizenz.id "
                 "INNER JOIN kampfrichtermeldung ON kampfrichtermeldung.kampfrichter = kampfrichter.id WHERE "
                 "kampfrichtermeldung.veranstaltung = " +
                 num(meet) + " AND kampfrichter.verein = " + num(club) + " ORDER BY kampfrichter.id"))
    return 0;
  while (dbNextRow()) {
    dsvAddRecord(data, "karimeldung");
    set(data, "karimeldung", "karinr", num(dbGetLong(0)));
    set(data, "karimeldung", "name", joinName(dbGetString(1), dbGetString(2)));
    set(data, "karimeldung", "gruppe", convOfficialGroup(dbGetString(3), CONV_DB, CONV_DSV));
    officials.insert(dbGetLong(0));
  }
  dbFinishQuery();
  if (!dbExecute("SELECT kampfrichtermeldung.kampfrichter, abschnitt.nr, kampfrichterabschnitt.einsatz FROM "
                 "kampfrichtermeldung INNER JOIN kampfrichterabschnitt ON kampfrichterabschnitt.kampfrichtermeldung "
                 "= kampfrichtermeldung.id INNER JOIN abschnitt ON kampfrichterabschnitt.abschnitt = abschnitt.id "
                 "INNER JOIN kampfrichter ON kampfrichtermeldung.kampfrichter = kampfrichter.id WHERE "
                 "abschnitt.veranstaltung = " +
                 num(meet) + " AND kampfrichter.verein = " + num(club) +
                 " ORDER BY kampfrichtermeldung.kampfrichter, abschnitt.nr"))
    return 0;
  while (dbNextRow()) {
    if (!officials.count(dbGetLong(0))) continue;
    dsvAddRecord(data, "kariabschnitt");
    set(data, "kariabschnitt", "karinr", num(dbGetLong(0)));
    set(data, "kariabschnitt", "absnr", num(dbGetLong(1)));
    std::string einsatz = convOfficialPosition(dbGetString(2), CONV_GERMAN, CONV_DSV);
    set(data, "kariabschnitt", "einsatz", einsatz == "ZBV" ? "" : einsatz);
  }
  dbFinishQuery();

  // Coaches: the entry's id is the coach's number.
  if (!dbExecute("SELECT trainermeldung.id, adresse.name, adresse.vorname FROM trainermeldung INNER JOIN trainer ON "
                 "trainermeldung.trainer = trainer.id INNER JOIN adresse ON trainer.adresse = adresse.id WHERE "
                 "trainermeldung.veranstaltung = " +
                 num(meet) + " AND trainer.verein = " + num(club) + " ORDER BY adresse.name, adresse.vorname"))
    return 0;
  while (dbNextRow()) {
    dsvAddRecord(data, "trainer");
    set(data, "trainer", "trainr", num(dbGetLong(0)));
    set(data, "trainer", "name", joinName(dbGetString(1), dbGetString(2)));
  }
  dbFinishQuery();
  return 1;
}

// ---------------------------------------------------------------------------------------------
// LENEX entry file

namespace {

void setAttr(LENEX_ELEMENT* e, std::string_view name, const std::string& value) {
  dataSetAttribute(e, name, value);
}

void setPerson(LENEX_ELEMENT* athlete, const PersonRow& p) {
  setAttr(athlete, "birthdate", convDate(num(p.geburtstag), CONV_DB, CONV_LENEX));
  setAttr(athlete, "firstname", p.vorname);
  setAttr(athlete, "gender", convGender(num(p.gens), CONV_DB, CONV_LENEX));
  setAttr(athlete, "lastname", p.name);
  setAttr(athlete, "license", p.code);
}

}  // namespace

int vemeldexpBuildLenexEntries(std::int64_t meet, std::int64_t club, LENEX_DOCUMENT* document, std::int64_t para) {
  dbSelect(DB_CLUB);
  if (!document) return 0;
  lenexAddConstructor(document);

  if (!dbExecute("SELECT name, bahnlaenge, ortname, zeitnahme, meldeschlussdatum, meldeschlusszeit FROM "
                 "veranstaltung WHERE id = " +
                 num(meet)))
    return 0;
  if (!dbNextRow()) {
    dbFinishQuery();
    return 0;
  }
  LENEX_ELEMENT* m = dataAddMeet(document);
  setAttr(m, "name", dbGetString(0));
  setAttr(m, "city", dbGetString(2));
  setAttr(m, "nation", "GER");
  setAttr(m, "course", convCourse(num(dbGetLong(1)), CONV_DB, CONV_LENEX));
  setAttr(m, "timing", convTiming(num(dbGetLong(3)), CONV_DB, CONV_LENEX));
  setAttr(m, "deadline", convDate(num(dbGetLong(4)), CONV_DB, CONV_LENEX));
  setAttr(m, "deadlinetime", convTimeOfDay(num(dbGetLong(5)), CONV_DB, CONV_LENEX, 0));
  dbFinishQuery();

  ClubRow c;
  if (!queryClub(club, c)) return 0;
  if (!c.found) return 0;
  LENEX_ELEMENT* cl = dataAddClub(m);
  setAttr(cl, "code", num(c.vid));
  setAttr(cl, "name", c.name);
  setAttr(cl, "nation", c.land);
  setAttr(cl, "region", num(c.lsv));
  LENEX_ELEMENT* contact = dataAddContact(cl);
  setAttr(contact, "street", c.strasse);
  setAttr(contact, "zip", c.plz);
  setAttr(contact, "city", c.ort);
  setAttr(contact, "phone", c.tel);
  setAttr(contact, "fax", c.fax);
  setAttr(contact, "email", c.email);
  if (c.contactFound) setAttr(contact, "name", c.contactName);

  // Sessions, then the events in number order under their session.
  if (!dbExecute("SELECT nr, datum, zeit FROM abschnitt WHERE veranstaltung = " + num(meet) + " ORDER BY nr"))
    return 0;
  while (dbNextRow()) {
    LENEX_ELEMENT* s = dataAddSession(m);
    setAttr(s, "number", num(dbGetLong(0)));
    setAttr(s, "date", convDate(num(dbGetLong(1)), CONV_DB, CONV_LENEX));
    setAttr(s, "daytime", convTimeOfDay(num(dbGetLong(2)), CONV_DB, CONV_LENEX, 0));
  }
  dbFinishQuery();
  if (!dbExecute("SELECT wettkampf.id, wettkampf.nr, wettkampf.art, abschnitt.nr, wettkampf.anz, wettkampf.laenge, "
                 "wettkampf.schwimmart, wettkampf.gens, wettkampf.bestenliste FROM wettkampf INNER JOIN abschnitt ON "
                 "wettkampf.abschnitt = abschnitt.id WHERE wettkampf.veranstaltung = " +
                 num(meet) + " ORDER BY wettkampf.nr"))
    return 0;
  std::int64_t order = 1;
  while (dbNextRow()) {
    LENEX_ELEMENT* s = dataFindSessionByNumber(m, dbGetLong(3));
    if (!s) continue;
    LENEX_ELEMENT* e = dataAddEvent(s);
    setAttr(e, "eventid", num(dbGetLong(0)));
    setAttr(e, "gender", convGender(num(dbGetLong(7)), CONV_DB, CONV_LENEX));
    setAttr(e, "number", num(dbGetLong(1)));
    setAttr(e, "order", num(order++));
    setAttr(e, "round", convRound(num(dbGetLong(2)), CONV_DB, CONV_LENEX));
    setAttr(e, "type", convRankingCategory(num(dbGetLong(8)), CONV_DB, CONV_LENEX));
    LENEX_ELEMENT* style = dataAddSwimStyle(e);
    setAttr(style, "distance", num(dbGetLong(5)));
    setAttr(style, "relaycount", num(dbGetLong(4)));
    const std::string stroke = convStrokeTechnique(num(dbGetLong(6)), "", CONV_DB, CONV_LENEX, 0);
    setAttr(style, "stroke", strokePart(stroke, 0));
    setAttr(style, "technique", strokePart(stroke, 1));
  }
  dbFinishQuery();

  // Athletes by id; looked up through the map, never by walking the tree.
  std::vector<EnteredAthlete> entered;
  if (!queryEntered(meet, club, entered)) return 0;
  std::unordered_map<std::int64_t, LENEX_ELEMENT*> athletes;
  for (const EnteredAthlete& a : entered) {
    LENEX_ELEMENT* e = dataAddAthlete(cl);
    setAttr(e, "athleteid", num(a.id));
    athletes[a.id] = e;
    if (!a.found) continue;
    setPerson(e, a.p);
    setAttr(e, "nation", a.p.nat1);
  }
  if (para == 1) {
    std::unordered_map<std::int64_t, ParaRow> paras;
    if (!queryPara(meet, club, paras)) return 0;
    for (const EnteredAthlete& a : entered) {
      auto it = paras.find(a.id);
      if (it == paras.end()) continue;
      LENEX_ELEMENT* h = dataAddHandicap(athletes[a.id]);
      setAttr(h, "free", convSportClass(it->second.s, CONV_DB, CONV_LENEX, 0));
      setAttr(h, "breast", convSportClass(it->second.b, CONV_DB, CONV_LENEX, 1));
      setAttr(h, "medley", convSportClass(it->second.l, CONV_DB, CONV_LENEX, 2));
      setAttr(h, "exception", it->second.exception);
    }
  }
  if (!dbExecute("SELECT sportler.id, wettkampf.id, meldung.zeit" + std::string(kEntryJoins) + entryWhere(meet, club) +
                 " ORDER BY sportler.id, wettkampf.id"))
    return 0;
  while (dbNextRow()) {
    auto it = athletes.find(dbGetLong(0));
    if (it == athletes.end()) continue;
    LENEX_ELEMENT* entry = dataAddEntry(it->second);
    setAttr(entry, "eventid", num(dbGetLong(1)));
    setAttr(entry, "entrytime", convTime(dbGetLong(2), "", CONV_DB, CONV_LENEX));
  }
  dbFinishQuery();

  // Relay teams; their age bounds as ages in the year of the meet's age date.
  const std::int64_t year = lenexGetAgeDate(m) / 10000;
  std::unordered_map<std::int64_t, LENEX_ELEMENT*> relays;
  std::vector<LENEX_ELEMENT*> relayOrder;
  if (!dbExecute("SELECT id, name, nr, jgvon, jgbis, gens FROM staffel WHERE veranstaltung = " + num(meet) +
                 " AND verein = " + num(club) + " ORDER BY nr, id"))
    return 0;
  while (dbNextRow()) {
    LENEX_ELEMENT* r = dataAddRelay(cl);
    const std::int64_t von = dbGetLong(3) / 10000, bis = dbGetLong(4) / 10000;
    setAttr(r, "name", dbGetString(1));
    setAttr(r, "number", num(dbGetLong(2)));
    setAttr(r, "agemin", bis == 0 ? "-1" : num(year - bis));
    setAttr(r, "agemax", von == 0 ? "-1" : num(year - von));
    setAttr(r, "agetotalmax", "-1");
    setAttr(r, "agetotalmin", "-1");
    setAttr(r, "gender", convGender(num(dbGetLong(5)), CONV_DB, CONV_LENEX));
    relays[dbGetLong(0)] = r;
    relayOrder.push_back(r);
  }
  dbFinishQuery();

  // Relay entries of this club's teams; other clubs' teams find none.
  struct RelayEntry {
    LENEX_ELEMENT* relay;
    LENEX_ELEMENT* entry;
    std::int64_t meldung;
  };
  std::vector<RelayEntry> relayEntries;
  if (!dbExecute("SELECT meldung.sportler, meldung.zeit, wettkampf.id, meldung.id FROM meldung INNER JOIN wettkampf "
                 "ON meldung.wettkampf = wettkampf.id WHERE wettkampf.veranstaltung = " +
                 num(meet) + " AND meldung.zeittyp = -4 ORDER BY wettkampf.nr, meldung.id"))
    return 0;
  while (dbNextRow()) {
    auto it = relays.find(dbGetLong(0));
    if (it == relays.end()) continue;
    LENEX_ELEMENT* entry = dataAddEntry(it->second);
    setAttr(entry, "entrytime", convTime(dbGetLong(1), "", CONV_DB, CONV_LENEX));
    setAttr(entry, "eventid", num(dbGetLong(2)));
    relayEntries.push_back({it->second, entry, dbGetLong(3)});
  }
  dbFinishQuery();

  // Line-ups, relay by relay; swimmers without individual entries become athletes of their own.
  for (LENEX_ELEMENT* relay : relayOrder) {
    for (const RelayEntry& re : relayEntries) {
      if (re.relay != relay) continue;
      std::vector<std::int64_t> legs;
      if (!dbExecute("SELECT sportler, position FROM staffelschwimmer WHERE meldung = " + num(re.meldung) +
                     " ORDER BY position"))
        return 0;
      while (dbNextRow()) {
        LENEX_ELEMENT* pos = dataAddRelayPosition(re.entry);
        setAttr(pos, "athleteid", num(dbGetLong(0)));
        setAttr(pos, "number", num(dbGetLong(1)));
        legs.push_back(dbGetLong(0));
      }
      dbFinishQuery();
      for (std::int64_t id : legs) {
        if (athletes.count(id)) continue;
        PersonRow p;
        if (queryPerson(id, false, p) != 1) return 0;
        LENEX_ELEMENT* a = dataAddAthlete(cl);
        setPerson(a, p);
        setAttr(a, "athleteid", num(id));
        athletes[id] = a;
      }
    }
  }

  // Officials with a licence; the id is the club code followed by the official's id.
  if (!dbExecute("SELECT kampfrichter.id, adresse.name, adresse.vorname, adresse.geschlecht, lizenz.stufe, lizenz.code "
                 "FROM kampfrichter INNER JOIN adresse ON kampfrichter.adresse = adresse.id INNER JOIN lizenz ON "
                 "kampfrichter.lizenz = lizenz.id INNER JOIN kampfrichtermeldung ON kampfrichtermeldung.kampfrichter "
                 "= kampfrichter.id WHERE kampfrichtermeldung.veranstaltung = " +
                 num(meet) + " AND kampfrichter.verein = " + num(club) + " ORDER BY kampfrichter.id"))
    return 0;
  while (dbNextRow()) {
    LENEX_ELEMENT* o = dataAddOfficial(cl);
    setAttr(o, "lastname", dbGetString(1));
    setAttr(o, "firstname", dbGetString(2));
    setAttr(o, "gender", convGender(num(dbGetLong(3)), CONV_DB, CONV_LENEX));
    setAttr(o, "grade", convOfficialGroup(dbGetString(4), CONV_DB, CONV_DSV));
    setAttr(o, "license", dbGetString(5));
    setAttr(o, "officialid", dataGetAttribute(cl, "code") + num(dbGetLong(0)));
  }
  dbFinishQuery();
  return 1;
}

// ---------------------------------------------------------------------------------------------
// Writing the file

int vemeldexpEntryFileKind(const std::string& path) {
  const std::string ext = lower(rt::fsExtension(path));
  const std::string bare = !ext.empty() && ext[0] == '.' ? ext.substr(1) : ext;
  if (bare == "dsv6" || bare == "dsv7") return kVemeldexpKindDsv;
  if (bare == "lef" || bare == "lxf") return kVemeldexpKindLenex;
  return 0;
}

int vemeldexpWriteEntryFile(std::int64_t meet, std::int64_t club, std::int64_t para, const std::string& path) {
  switch (vemeldexpEntryFileKind(path)) {
    case kVemeldexpKindDsv: {
      DSV_DATA data;
      if (!vemeldexpBuildDsvEntries(meet, club, data, para)) return kVemeldexpFileBuildFailed;
      if (!dsvWriteFile(data, path, "Vereinsmeldeliste", -1)) return kVemeldexpFileWriteFailed;
      vemeldexpLastFile(3, "MD_DSV", path);
      return kVemeldexpFileWritten;
    }
    case kVemeldexpKindLenex: {
      LENEX_DOCUMENT* doc = dataCreateDocument("3.0");
      if (!vemeldexpBuildLenexEntries(meet, club, doc, para)) {
        dataFreeDocument(doc);
        return kVemeldexpFileBuildFailed;
      }
      const std::int64_t saved = lenexSaveFile(doc, path);
      dataFreeDocument(doc);
      if (saved != 1) return kVemeldexpFileWriteFailed;
      vemeldexpLastFile(3, "MD_LENEX3", path);
      return kVemeldexpFileWritten;
    }
    default: return kVemeldexpFileNotWritten;
  }
}
