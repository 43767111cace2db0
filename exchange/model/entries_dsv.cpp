// Entries -> DSV "Vereinsmeldeliste".
#include "exchange/model/entries_dsv.h"

#include <set>

#include "exchange/dsv.h"

namespace {

std::string num(std::int64_t v) {
  return std::to_string(v);
}

std::string dsv(std::string (*conv)(std::string_view, int, int), std::int64_t v) {
  return conv(num(v), CONV_DB, CONV_DSV);
}

void set(DSV_DATA& data, const char* element, const char* attribute, const std::string& value) {
  dsvSetValue(data, element, -1, attribute, value);
}

std::string joinName(const std::string& surname, const std::string& firstName) {
  return surname + ", " + firstName;
}

void writeAthlete(DSV_DATA& data, const XM_ATHLETE& a) {
  dsvAddRecord(data, "pnmeldung");
  set(data, "pnmeldung", "persid", num(a.iId));
  set(data, "pnmeldung", "name", joinName(a.zName, a.zVorname));
  set(data, "pnmeldung", "geschlecht", dsv(convGender, a.eGender));
  set(data, "pnmeldung", "dsvid", num(xmLeadingInteger(a.zLizenz)));
  set(data, "pnmeldung", "jg", num(a.iGeburt / 10000));
  if (a.Starts.empty()) return;  // relay swimmers only: no nations
  set(data, "pnmeldung", "nat1", a.zNation1);
  set(data, "pnmeldung", "nat2", a.zNation2);
  set(data, "pnmeldung", "nat3", a.zNation3);
}

void writeMeet(const XM_ENTRIES& e, DSV_DATA& data) {
  if (e.Meet.bKnown) {
    dsvSetValue(data, "veranstaltung", 0, "bahnlaenge", dsv(convCourse, e.Meet.eCourse));
    set(data, "veranstaltung", "bezeichnung", e.Meet.zName);
    set(data, "veranstaltung", "ort", e.Meet.zOrt);
    set(data, "veranstaltung", "zeitmessung", dsv(convTiming, e.Meet.iTiming));
  }
  for (const XM_SESSION& s : e.Sessions) {
    dsvAddRecord(data, "abschnitt");
    set(data, "abschnitt", "nr", num(s.iNr));
    set(data, "abschnitt", "datum", convDate(num(s.iDatum), CONV_DB, CONV_DSV));
    set(data, "abschnitt", "beginn", convTimeOfDay(num(s.iBeginn), CONV_DB, CONV_DSV, 0));
    set(data, "abschnitt", "relativ", s.bRelativ ? "J" : "N");
  }
  for (const XM_EVENT& w : e.Events) {
    dsvAddRecord(data, "wettkampf");
    set(data, "wettkampf", "wknr", num(w.iNr));
    set(data, "wettkampf", "wkart", dsv(convRound, w.eRound));
    set(data, "wettkampf", "absnr", num(w.iAbschnitt));
    set(data, "wettkampf", "anzahl", num(w.iAnz));
    set(data, "wettkampf", "strecke", num(w.iDistanz));
    const std::string stroke = convStrokeTechnique(num(w.iStroke), "", CONV_DB, CONV_DSV, 0);
    const std::size_t bar = stroke.find('|');
    set(data, "wettkampf", "technik", stroke.substr(0, bar));
    set(data, "wettkampf", "ausuebung", bar == std::string::npos ? "" : stroke.substr(bar + 1));
    set(data, "wettkampf", "geschlecht", dsv(convGender, w.eGender));
  }
}

void writeClub(const XM_CLUB& c, DSV_DATA& data) {
  if (c.bKnown) {
    dsvSetValue(data, "verein", 0, "bezeichnung", c.zName);
    set(data, "verein", "kennzahl", num(c.iKennzahl));
    set(data, "verein", "lsv", num(c.iLsv));
    set(data, "verein", "fina", c.zNation);
    dsvSetValue(data, "ansprechpartner", 0, "strasse", c.Address.zStrasse);
    set(data, "ansprechpartner", "plz", c.Address.zPlz);
    set(data, "ansprechpartner", "ort", c.Address.zOrt);
    set(data, "ansprechpartner", "telefon", c.Address.zTelefon);
    set(data, "ansprechpartner", "fax", c.Address.zFax);
    set(data, "ansprechpartner", "email", c.Address.zEmail);
  }
  if (c.bContactPerson) dsvSetValue(data, "ansprechpartner", 0, "name", xmContactName(c.Address));

  for (const XM_ATHLETE& a : c.Athletes)
    if (!a.Starts.empty()) writeAthlete(data, a);
  for (const XM_ATHLETE& a : c.Athletes) {
    if (a.Starts.empty() || !a.Handicap) continue;
    const XM_HANDICAP& h = *a.Handicap;
    dsvAddRecord(data, "handicap");
    set(data, "handicap", "persid", num(a.iId));
    set(data, "handicap", "dbsid", h.zDbsId);
    set(data, "handicap", "ipcid", h.zIpcId);
    set(data, "handicap", "startkl", h.zFrei);
    set(data, "handicap", "startklb", h.zBrust);
    set(data, "handicap", "startkll", h.zLagen);
    set(data, "handicap", "exception", h.zAusnahme);
  }
  for (const XM_ATHLETE& a : c.Athletes)
    for (const XM_START& s : a.Starts) {
      dsvAddRecord(data, "startpn");
      set(data, "startpn", "persid", num(a.iId));
      set(data, "startpn", "wknr", num(s.iWkNr));
      set(data, "startpn", "zeit", convTime(s.iZeit, "", CONV_DB, CONV_DSV));
    }
  for (const XM_RELAY& r : c.Relays) {
    dsvAddRecord(data, "stmeldung");
    set(data, "stmeldung", "stafid", num(r.iId));
    set(data, "stmeldung", "nr", num(r.iNr));
    set(data, "stmeldung", "name", r.zName);
    set(data, "stmeldung", "min", num(r.Ages.iMin / 10000));
    set(data, "stmeldung", "max", num(r.Ages.iMax / 10000));
    set(data, "stmeldung", "werttyp", "JG");
  }
  for (const XM_RELAY& r : c.Relays)
    for (const XM_START& s : r.Starts) {
      dsvAddRecord(data, "startst");
      set(data, "startst", "zeit", convTime(s.iZeit, "", CONV_DB, CONV_DSV));
      set(data, "startst", "wknr", num(s.iWkNr));
      set(data, "startst", "stafid", num(r.iId));
    }
  std::vector<std::int64_t> swimmers;
  for (const XM_RELAY& r : c.Relays)
    for (const XM_START& s : r.Starts)
      for (const XM_LEG& leg : s.Legs) {
        dsvAddRecord(data, "staffelperson");
        set(data, "staffelperson", "stafid", num(r.iId));
        set(data, "staffelperson", "wknr", num(s.iWkNr));
        set(data, "staffelperson", "persid", num(leg.iAthlete));
        set(data, "staffelperson", "startnr", num(leg.iPosition));
        swimmers.push_back(leg.iAthlete);
      }
  // Relay swimmers only, after all others, once each.
  std::set<std::int64_t> listed;
  for (std::int64_t id : swimmers)
    for (const XM_ATHLETE& a : c.Athletes)
      if (a.iId == id && a.Starts.empty() && listed.insert(id).second) writeAthlete(data, a);

  for (const XM_OFFICIAL& o : c.Officials) {
    dsvAddRecord(data, "karimeldung");
    set(data, "karimeldung", "karinr", num(o.iId));
    set(data, "karimeldung", "name", joinName(o.zName, o.zVorname));
    set(data, "karimeldung", "gruppe", dsv(convOfficialGroup, o.iGruppe));
  }
  for (const XM_OFFICIAL& o : c.Officials)
    for (const XM_OFFICIAL::SESSION& s : o.Sessions) {
      dsvAddRecord(data, "kariabschnitt");
      set(data, "kariabschnitt", "karinr", num(o.iId));
      set(data, "kariabschnitt", "absnr", num(s.iAbsNr));
      set(data, "kariabschnitt", "einsatz", s.zEinsatz);
    }
  for (const XM_COACH& t : c.Coaches) {
    dsvAddRecord(data, "trainer");
    set(data, "trainer", "trainr", num(t.iId));
    set(data, "trainer", "name", joinName(t.zName, t.zVorname));
  }
}

}  // namespace

void xmWriteEntriesDsv(const XM_ENTRIES& e, DSV_DATA& data) {
  writeMeet(e, data);
  if (!e.Clubs.empty()) writeClub(e.Clubs.front(), data);
}
