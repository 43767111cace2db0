// Entries <-> DSV "Vereinsmeldeliste".
#include "exchange/model/entries_dsv.h"

#include <optional>
#include <set>

#include "app/log.h"
#include "app/misc.h"
#include "exchange/model/xmread.h"
#include "exchange/defread.h"
#include "exchange/dsv.h"
#include "exchange/model/meetdef_dsv.h"

namespace {

// Converts entries to the records of a DSV "Vereinsmeldeliste" and back, using the same element
// and attribute names in both directions. The writer adds a record and then fills its attributes,
// first for the meet and then for the first club. The reader appends to the entries and needs a
// fixed order: athletes, relays and officials are stored before the lines that refer to them by
// id, since those are attached by a lookup in the lists built so far. References that lead nowhere
// are counted in the club and, given a protocol, logged. Coded values pass through the conv
// functions between their DB and DSV forms.
std::string num(std::int64_t v) {
  return std::to_string(v);
}

// Takes a converter with the common signature of text, source and target format, so that numeric
// codes can be written in one call.
std::string dsv(std::string (*conv)(std::string_view, int, int), std::int64_t v) {
  return conv(num(v), CONV_DB, CONV_DSV);
}

// Callers first create the record, with dsvAddRecord or by writing to index 0, and then fill it
// through this helper, which passes -1 as the index. A set call therefore has to follow the
// creation of its own record.
void set(DSV_DATA& data, const char* element, const char* attribute, const std::string& value) {
  dsvSetValue(data, element, -1, attribute, value);
}

// The reader takes this form apart again with xmSplitPersonName.
std::string joinName(const std::string& surname, const std::string& firstName) {
  return surname + ", " + firstName;
}

// Serves both groups of athletes: those with starts, and later the swimmers who appear only in
// line-ups. The birth date is cut to its year by the division, 20100512 / 10000 = 2010.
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
  // An unknown meet writes no "veranstaltung" record, and the reader derives bKnown from the
  // presence of that record, so the flag survives the round trip.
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
    // The conversion gives technique and exercise in one text, split at the bar: "X|Y" becomes "X"
    // and "Y". Without a bar, substr with npos keeps the whole text as the technique and the
    // exercise is written empty.
    const std::string stroke = convStrokeTechnique(num(w.iStroke), "", CONV_DB, CONV_DSV, 0);
    const std::size_t bar = stroke.find('|');
    set(data, "wettkampf", "technik", stroke.substr(0, bar));
    set(data, "wettkampf", "ausuebung", bar == std::string::npos ? "" : stroke.substr(bar + 1));
    set(data, "wettkampf", "geschlecht", dsv(convGender, w.eGender));
    // The index of the event comes from its address, so w must remain a reference into e.Events; a
    // copy would make the subtraction meaningless. The third event gives 2.
    xmDsvSetQualifyingRound(data, "wettkampf", e.Events, static_cast<std::size_t>(&w - e.Events.data()));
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
  // Depends on a flag of its own, so a contact name can be written even if the club itself is not
  // known.
  if (c.bContactPerson) dsvSetValue(data, "ansprechpartner", 0, "name", xmContactName(c.Address));

  // Athletes with starts come first; the ones used only in relays wait until the line-ups below
  // have been walked.
  for (const XM_ATHLETE& a : c.Athletes)
    if (!a.Starts.empty()) writeAthlete(data, a);
  for (const XM_ATHLETE& a : c.Athletes) {
    // Handicap records are written just for athletes with starts of their own.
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
  // A start names its athlete by persid, the value written in the "pnmeldung" record, and its
  // event by number.
  for (const XM_ATHLETE& a : c.Athletes)
    for (const XM_START& s : a.Starts) {
      dsvAddRecord(data, "startpn");
      set(data, "startpn", "persid", num(a.iId));
      set(data, "startpn", "wknr", num(s.iWkNr));
      set(data, "startpn", "zeit", convTime(s.iZeit, "", CONV_DB, CONV_DSV));
    }
  // The ages are declared as "JG" and divided down to years, 20080000 / 10000 = 2008, so the
  // relay's bounds must be birth dates in that form.
  for (const XM_RELAY& r : c.Relays) {
    dsvAddRecord(data, "stmeldung");
    set(data, "stmeldung", "stafid", num(r.iId));
    set(data, "stmeldung", "nr", num(r.iNr));
    set(data, "stmeldung", "name", r.zName);
    set(data, "stmeldung", "min", num(r.Ages.iMin / 10000));
    set(data, "stmeldung", "max", num(r.Ages.iMax / 10000));
    set(data, "stmeldung", "werttyp", "JG");
  }
  // Written in a second pass so that the "stmeldung" records stay together, ahead of the entries
  // that refer to them by stafid.
  for (const XM_RELAY& r : c.Relays)
    for (const XM_START& s : r.Starts) {
      dsvAddRecord(data, "startst");
      set(data, "startst", "zeit", convTime(s.iZeit, "", CONV_DB, CONV_DSV));
      set(data, "startst", "wknr", num(s.iWkNr));
      set(data, "startst", "stafid", num(r.iId));
    }
  // Collects the swimmers in line-up order, repeats included. That order decides the order of the
  // relay-only athletes below.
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
  // The id enters the set only after an athlete without starts has matched, so the last condition
  // both tests and records. With line-ups naming 5, 7, 5 and starts only for 7, athlete 5 is
  // written once. An athlete with neither a start nor a leg gets no line.
  for (std::int64_t id : swimmers)
    for (const XM_ATHLETE& a : c.Athletes)
      if (a.iId == id && a.Starts.empty() && listed.insert(id).second) writeAthlete(data, a);

  for (const XM_OFFICIAL& o : c.Officials) {
    dsvAddRecord(data, "karimeldung");
    set(data, "karimeldung", "karinr", num(o.iId));
    set(data, "karimeldung", "name", joinName(o.zName, o.zVorname));
    set(data, "karimeldung", "gruppe", dsv(convOfficialGroup, o.iGruppe));
  }
  // Assignments follow the complete list of officials and point back to it by karinr.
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
  // Only the first club is written; a list without clubs yields the meet alone.
  if (!e.Clubs.empty()) writeClub(e.Clubs.front(), data);
}

// ---------------------------------------------------------------------------------------------
// Reader

namespace {

// For reading, the text goes in as the second argument and the number is 0; the writer does the
// reverse and passes the number with an empty text.
std::int64_t timeValue(std::string_view text) {
  return xmInt(convTime(0, text, CONV_DSV, CONV_DB));
}

// A relay's age statement: "JG" birth years, "AK" with "+" a total-age class open upwards, other
// "AK" youth classes by their letter; anything else stays open.
XM_AGES relayAges(const DSV_RECORD& r, const char* protocol, const std::string& where) {
  const std::string_view kind = r.value("werttyp");
  const std::string min(r.value("min")), max(r.value("max"));
  if (kind == "JG") return {XM_AGE_BIRTH, xmYearOrOpen(min, protocol, where), xmYearOrOpen(max, protocol, where)};
  // Has to be tested before the general "AK" case, which would take the first character for a
  // class letter. "100+" gives a lower bound of 100, and the 0 leaves the top open.
  if (kind == "AK" && min.find('+') != std::string::npos)
    return {XM_AGE_TOTAL, xmInt(min.substr(0, min.find('+'))), 0};
  // Only the first character of each bound is converted; the rest of the text is ignored.
  if (kind == "AK")
    return {XM_AGE_YOUTH, xmInt(convYouthClass(min.substr(0, 1), CONV_DSV, CONV_DB)),
            xmInt(convYouthClass(max.substr(0, 1), CONV_DSV, CONV_DB))};
  return {};
}

// Returns the first item with the id, so with duplicate ids the later ones are never found, and
// nullptr if there is none. The pointer is valid only until the vector grows, which is why each
// list is filled completely before lines referring to it are read.
template <typename T>
T* byId(std::vector<T>& list, std::int64_t id) {
  for (T& item : list)
    if (item.iId == id) return &item;
  return nullptr;
}

}  // namespace

void xmReadEntriesDsv(DSV_DATA& data, XM_ENTRIES& e, const char* protocol) {
  auto value = [&data](const char* element, std::string_view attribute) {
    return defDsvValue(data, element, attribute);
  };
  // Known means that the record exists, even if its fields are empty.
  e.Meet.bKnown = !defDsvRecords(data, "veranstaltung").empty();
  e.Meet.zName = value("veranstaltung", "bezeichnung");
  e.Meet.zOrt = value("veranstaltung", "ort");
  e.Meet.eCourse = xmCode<XM_COURSE>(convCourse, value("veranstaltung", "bahnlaenge"), CONV_DSV);
  e.Meet.iTiming = xmInt(convTiming(value("veranstaltung", "zeitmessung"), CONV_DSV, CONV_DB));
  for (const auto& r : defDsvRecords(data, "abschnitt")) {
    XM_SESSION& s = e.Sessions.emplace_back();
    s.iNr = xmInt(r->value("nr"));
    s.iDatum = defDsvDate(r->value("datum"));
    s.iBeginn = defDsvTimeOfDay(r->value("beginn"));
    s.bRelativ = r->value("relativ") == "J";
  }
  for (const auto& r : defDsvRecords(data, "wettkampf")) {
    XM_EVENT& w = e.Events.emplace_back();
    w.iNr = xmInt(r->value("wknr"));
    w.eRound = xmCode<CONV_ROUND>(convRound, r->value("wkart"), CONV_DSV);
    w.iAbschnitt = xmInt(r->value("absnr"));
    w.iAnz = xmInt(r->value("anzahl"));
    w.iDistanz = xmInt(r->value("strecke"));
    // Technique and exercise, two attributes in the file, are converted together into one stroke
    // code, the counterpart of the split at the bar in the writer.
    w.iStroke = static_cast<CONV_STROKE_TECHNIQUE>(
        xmInt(convStrokeTechnique(r->value("technik"), r->value("ausuebung"), CONV_DSV, CONV_DB, 0)));
    w.eGender = xmCode<CONV_GENDER>(convGender, r->value("geschlecht"), CONV_DSV);
  }

  // One club is created even if the file has no "verein" record. The reference is used to the end
  // of the function, also by the drop lambda, so nothing may be added to e.Clubs meanwhile.
  XM_CLUB& c = e.Clubs.emplace_back();
  c.bKnown = !defDsvRecords(data, "verein").empty();
  c.zName = value("verein", "bezeichnung");
  c.iKennzahl = xmInt(value("verein", "kennzahl"));
  c.iLsv = xmInt(value("verein", "lsv"));
  c.zNation = value("verein", "fina");
  // The contact flag follows from the name alone; an address without a name leaves it false.
  const std::string contact = value("ansprechpartner", "name");
  c.bContactPerson = !contact.empty();
  xmSetContactName(c.Address, contact);
  c.Address.zStrasse = value("ansprechpartner", "strasse");
  c.Address.zPlz = value("ansprechpartner", "plz");
  c.Address.zOrt = value("ansprechpartner", "ort");
  c.Address.zLand = value("ansprechpartner", "land");
  c.Address.zTelefon = value("ansprechpartner", "telefon");
  c.Address.zFax = value("ansprechpartner", "fax");
  c.Address.zEmail = value("ansprechpartner", "email");

  for (const auto& r : defDsvRecords(data, "pnmeldung")) {
    XM_ATHLETE& a = c.Athletes.emplace_back();
    a.iId = xmInt(r->value("persid"));
    const std::string name(r->value("name"));
    xmSplitPersonName(name, a.zName, a.zVorname);
    a.eGender = xmCode<CONV_GENDER>(convGender, r->value("geschlecht"), CONV_DSV);
    const std::string dsvid(r->value("dsvid"));
    // The writer puts out a number even for an athlete without a licence, so a value that reads as
    // 0 becomes an empty licence again. Other values keep their text as it stands in the file.
    a.zLizenz = xmInt(dsvid) == 0 ? "" : dsvid;
    a.iGeburt = xmYearOrOpen(std::string(r->value("jg")), protocol, "PNMELDUNG " + name);
    a.zNation1 = std::string(r->value("nat1"));
    a.zNation2 = std::string(r->value("nat2"));
    a.zNation3 = std::string(r->value("nat3"));
  }
  // A line naming a person, team, team entry or official the file does not define adds nothing;
  // it is one warning naming the line, and it is counted, so that no total reads as complete.
  auto drop = [&](const char* keyword, std::size_t ordinal, const std::string& names, const char* missing,
                  const char* lost, std::int64_t* entries) {
    // Counting does not depend on the protocol, so a caller that passes nullptr can still tell
    // that lines were left out.
    ++c.iDroppedLines;
    // The second counter is passed only for lines that are themselves entries, individual or
    // relay. Handicaps, line-up positions and assignments pass nullptr and raise the line count
    // alone.
    if (entries) ++*entries;
    if (protocol)
      logAdd(protocol,
             "Die " + std::to_string(ordinal) + ". " + keyword + "-Zeile nennt " + names +
                 "; die Datei enthält dazu keine " + missing + "-Zeile. " + lost + " wird nicht übernommen.",
             4, "Zeile ohne Bezug", "", protocol);
  };
  // Counts the lines of one kind from 1, including those that resolve, so the warning gives the
  // position among them. It is set back to 0 before the next kind that needs it.
  std::size_t ordinal = 0;
  for (const auto& r : defDsvRecords(data, "handicap")) {
    ++ordinal;
    // A second handicap line for the same person replaces the first.
    if (XM_ATHLETE* a = byId(c.Athletes, xmInt(r->value("persid"))))
      a->Handicap = XM_HANDICAP{std::string(r->value("dbsid")),   std::string(r->value("ipcid")),
                                std::string(r->value("startkl")), std::string(r->value("startklb")),
                                std::string(r->value("startkll")), std::string(r->value("exception"))};
    else
      drop("HANDICAP", ordinal, "die Person " + std::string(r->value("persid")), "PNMELDUNG", "Die Startklasse",
           nullptr);
  }
  // One sequence runs through individual and then relay entries: after three individual ones the
  // first relay entry gets 4. A dropped line uses no number, because the increment happens only
  // where an entry is stored.
  std::int64_t line = 0;
  ordinal = 0;
  for (const auto& r : defDsvRecords(data, "startpn")) {
    ++ordinal;
    if (XM_ATHLETE* a = byId(c.Athletes, xmInt(r->value("persid"))))
      a->Starts.push_back({xmInt(r->value("wknr")), 0, timeValue(r->value("zeit")), CONV_STATUS_OK, {}, ++line});
    else
      drop("STARTPN", ordinal,
           "im Wettkampf " + std::string(r->value("wknr")) + " die Person " + std::string(r->value("persid")),
           "PNMELDUNG", "Die Meldung", &c.iDroppedStarts);
  }
  // The relays are stored completely here before "startst" lines look them up and keep pointers
  // into the list.
  for (const auto& r : defDsvRecords(data, "stmeldung")) {
    XM_RELAY& t = c.Relays.emplace_back();
    t.iId = xmInt(r->value("stafid"));
    t.iNr = xmInt(r->value("nr"));
    t.zName = std::string(r->value("name"));
    t.Ages = relayAges(*r, protocol, "STMELDUNG " + std::string(r->value("nr")) + " " + t.zName);
  }
  ordinal = 0;
  for (const auto& r : defDsvRecords(data, "startst")) {
    ++ordinal;
    if (XM_RELAY* t = byId(c.Relays, xmInt(r->value("stafid"))))
      t->Starts.push_back({xmInt(r->value("wknr")), 0, timeValue(r->value("zeit")), CONV_STATUS_OK, {}, ++line});
    else
      drop("STARTST", ordinal,
           "im Wettkampf " + std::string(r->value("wknr")) + " die Staffel " + std::string(r->value("stafid")),
           "STMELDUNG", "Die Meldung", &c.iDroppedRelayStarts);
  }
  ordinal = 0;
  for (const auto& r : defDsvRecords(data, "staffelperson")) {
    ++ordinal;
    const std::string team(r->value("stafid")), event(r->value("wknr"));
    XM_RELAY* t = byId(c.Relays, xmInt(team));
    // A line-up position needs two lookups, first the team and then the team's entry in the event.
    // Without the team there are no entries to search, so the line is dropped at once with a
    // warning that names the missing team.
    if (!t) {
      drop("STAFFELPERSON", ordinal, "die Staffel " + team, "STMELDUNG", "Die Staffelposition", nullptr);
      continue;
    }
    XM_START* entry = nullptr;
    // Takes the team's first entry in the event; positions for a repeated event number all go to
    // that one.
    for (XM_START& s : t->Starts)
      if (s.iWkNr == xmInt(event)) {
        entry = &s;
        break;
      }
    // Since "startst" was read before, a missing entry here means that the file has none for this
    // team and event.
    if (entry)
      entry->Legs.push_back({xmInt(r->value("persid")), xmInt(r->value("startnr"))});
    else
      drop("STAFFELPERSON", ordinal, "die Meldung der Staffel " + team + " im Wettkampf " + event, "STARTST",
           "Die Staffelposition", nullptr);
  }
  for (const auto& r : defDsvRecords(data, "karimeldung")) {
    XM_OFFICIAL& o = c.Officials.emplace_back();
    o.iId = xmInt(r->value("karinr"));
    const std::string name(r->value("name"));
    xmSplitPersonName(name, o.zName, o.zVorname);
    o.iGruppe = xmInt(convOfficialGroup(r->value("gruppe"), CONV_DSV, CONV_DB));
  }
  ordinal = 0;
  for (const auto& r : defDsvRecords(data, "kariabschnitt")) {
    ++ordinal;
    // Attaches the assignment to the official read above; an unknown karinr drops the line with a
    // warning.
    if (XM_OFFICIAL* o = byId(c.Officials, xmInt(r->value("karinr"))))
      o->Sessions.push_back({xmInt(r->value("absnr")), std::string(r->value("einsatz"))});
    else
      drop("KARIABSCHNITT", ordinal,
           "für den Abschnitt " + std::string(r->value("absnr")) + " den Kampfrichter " +
               std::string(r->value("karinr")),
           "KARIMELDUNG", "Der Einsatz", nullptr);
  }
  for (const auto& r : defDsvRecords(data, "trainer")) {
    XM_COACH& t = c.Coaches.emplace_back();
    t.iId = xmInt(r->value("trainr"));
    xmSplitPersonName(std::string(r->value("name")), t.zName, t.zVorname);
  }
}
