// Meet definition <-> DSV "Wettkampfdefinitionsliste".
#include "exchange/model/meetdef_dsv.h"

#include <algorithm>

#include "app/misc.h"
#include "exchange/model/xmread.h"
#include "exchange/defread.h"
#include "exchange/dsv.h"

namespace {

// Reads the age statement of a wertung or pflichtzeit record. defDsvAgeRule fills the kind as a
// plain number and the two bounds, so the numbers it gives must stay equal to the values of
// XM_AGEKIND, or the cast yields a wrong kind.
XM_AGES ages(const DSV_RECORD& r, const char* protocol, std::string_view element) {
  std::int64_t typ = 0;
  XM_AGES a;
  defDsvAgeRule(r, protocol, element, typ, a.iMin, a.iMax);
  a.eKind = static_cast<XM_AGEKIND>(typ);
  return a;
}

// The name's attribute is a parameter because it differs by record: the entry address has it in
// "name", while the organiser's record needs "name" for the club and keeps the person in
// "kontakt". xmDsvSetContact is the counterpart and must use the same attributes.
XM_CONTACT contact(DSV_DATA& data, const char* element, const char* nameAttribute) {
  auto value = [&](std::string_view attribute) { return defDsvValue(data, element, attribute); };
  XM_CONTACT c;
  xmSetContactName(c, value(nameAttribute));
  c.zStrasse = value("strasse");
  c.zPlz = value("plz");
  c.zOrt = value("ort");
  c.zLand = value("land");
  c.zTelefon = value("telefon");
  c.zFax = value("fax");
  c.zEmail = value("email");
  return c;
}

}  // namespace

// Nothing is cleared and the lists are appended to, so a definition already in use would end up
// with both meets. Events, rankings and qualifying times are tied together by number and round
// alone. Events get no iId here; it stays 0.
void xmReadMeetDsv(DSV_DATA& data, XM_MEETDEF& d, const char* protocol) {
  auto value = [&data](const char* element, std::string_view attribute) {
    return defDsvValue(data, element, attribute);
  };
  d.zName = value("veranstaltung", "bezeichnung");
  d.zOrt = value("veranstaltung", "ort");
  // Must be read before the venue is filled, which copies the course further down.
  d.eCourse = xmCode<XM_COURSE>(convCourse, value("veranstaltung", "bahnlaenge"), CONV_DSV);
  d.iTiming = xmInt(convTiming(value("veranstaltung", "zeitmessung"), CONV_DSV, CONV_DB));
  d.zWeb = value("ausschreibungimnetz", "adresse");
  d.zVeranstalter = value("veranstalter", "name");
  d.zAusrichter = value("ausrichter", "name");
  d.iMeldeschlussDatum = defDsvDate(value("meldeschluss", "datum"));
  d.iMeldeschlussZeit = defDsvTimeOfDay(value("meldeschluss", "uhrzeit"));
  // Set whether or not the file has bank details, so the writer has to look at the texts and not
  // just at the optional. The holder stays empty.
  d.Bank = XM_BANK{"", value("bankverbindung", "name"), value("bankverbindung", "iban"),
                   value("bankverbindung", "bic")};
  d.zBesonderes = value("besonderes", "anmerkungen");
  d.iEinzelmeldegeld = defDsvFee(data, "Einzelmeldegeld");
  d.iStaffelmeldegeld = defDsvFee(data, "Staffelmeldegeld");
  d.iGeldpauschal = defDsvFee(data, "Meldegeldpauschale");

  // Venue, Address and Contact are likewise set in each case; that they hold a value does not tell
  // that the file names them.
  XM_POOL& venue = d.Venue.emplace();
  venue.zName = value("veranstaltungsort", "name");
  venue.zStrasse = value("veranstaltungsort", "strasse");
  venue.zPlz = value("veranstaltungsort", "plz");
  venue.zOrt = value("veranstaltungsort", "ort");
  venue.zLand = value("veranstaltungsort", "land");
  venue.eCourse = d.eCourse;
  d.Address = contact(data, "meldeadresse", "name");
  d.Contact = contact(data, "ausrichter", "kontakt");

  const auto& sessions = defDsvRecords(data, "abschnitt");
  // First and last in file order, not the earliest and latest dates.
  if (!sessions.empty()) {
    d.iDatumVon = defDsvDate(sessions.front()->value("datum"));
    d.iDatumBis = defDsvDate(sessions.back()->value("datum"));
  }
  for (const auto& r : sessions) {
    // The reference is good only until the next emplace_back, which may move the list; the same
    // goes for the events, rankings and qualifying times below.
    XM_SESSION& s = d.Sessions.emplace_back();
    s.iNr = xmInt(r->value("nr"));
    s.iDatum = defDsvDate(r->value("datum"));
    s.iBeginn = defDsvTimeOfDay(r->value("beginn"));
    s.iEinlass = defDsvTimeOfDay(r->value("einlass"));
    s.iKarisitzung = defDsvTimeOfDay(r->value("kari"));
    // Anything but "J", a missing value included, means times of day.
    s.bRelativ = r->value("relativ") == "J";
  }
  std::int64_t position = 0;
  for (const auto& r : defDsvRecords(data, "wettkampf")) {
    XM_EVENT& w = d.Events.emplace_back();
    w.iAbschnitt = xmInt(r->value("absnr"));
    // Counts from 1 in file order, across sessions, since the records carry no position that is
    // read here.
    w.iSortPos = ++position;
    w.iNr = xmInt(r->value("wknr"));
    const std::string_view anzahl = r->value("anzahl");
    // A missing count means a single swimmer, as in XM_EVENT's default; without the test an empty
    // text would go through the number conversion instead.
    w.iAnz = anzahl.empty() ? 1 : xmInt(anzahl);
    w.iDistanz = xmInt(r->value("strecke"));
    // Two attributes become one code here; xmDsvStroke takes the code apart again for writing.
    w.iStroke = static_cast<CONV_STROKE_TECHNIQUE>(
        xmInt(convStrokeTechnique(r->value("technik"), r->value("ausuebung"), CONV_DSV, CONV_DB, 0)));
    w.eGender = xmCode<CONV_GENDER>(convGender, r->value("geschlecht"), CONV_DSV);
    w.eRound = xmCode<CONV_ROUND>(convRound, r->value("wkart"), CONV_DSV);
    w.iBestenliste = xmInt(convRankingCategory(r->value("bestenliste"), CONV_DSV, CONV_DB));
    // The fee is looked up by number alone, so heats and final that share a number get the same
    // one.
    w.iMeldegeld = defDsvFee(data, "Wkmeldegeld", r->value("wknr"));
    // A qualifying number without its round names the heats, the round a final follows most.
    w.iQualiNr = std::max<std::int64_t>(0, xmInt(r->value("qualiwk")));
    const std::string_view qualiart = r->value("qualiart");
    // Example: qualiwk 3 without qualiart gives number 3 and the heats. With number 0 the round
    // keeps its default, which does no harm because xmNamedQualifying turns down a number of 0
    // before it looks at the round.
    if (w.iQualiNr > 0)
      w.eQualiRound = qualiart.empty() ? CONV_ROUND_HEATS : xmCode<CONV_ROUND>(convRound, qualiart, CONV_DSV);
  }
  // Positions count across the whole file.
  position = 0;
  for (const auto& r : defDsvRecords(data, "wertung")) {
    XM_AGEGROUP& g = d.AgeGroups.emplace_back();
    g.iId = xmInt(r->value("wertid"));
    g.iWkNr = xmInt(r->value("wknr"));
    g.iSortPos = ++position;
    g.eRound = xmCode<CONV_ROUND>(convRound, r->value("wkart"), CONV_DSV);
    g.eGender = xmCode<CONV_GENDER>(convGender, r->value("geschlecht"), CONV_DSV);
    g.Ages = ages(*r, protocol, "wertung");
    g.zName = std::string(r->value("name"));
  }
  for (const auto& r : defDsvRecords(data, "pflichtzeit")) {
    // Checked before emplace_back, so that a record without a limit leaves no entry with time 0 in
    // the list.
    if (r->value("zeit") == "00:00:00,00") continue;  // no qualifying time
    XM_QUALIFYING& p = d.Qualifying.emplace_back();
    p.iWkNr = xmInt(r->value("wknr"));
    p.eRound = xmCode<CONV_ROUND>(convRound, r->value("wkart"), CONV_DSV);
    p.iZeit = xmInt(convTime(0, r->value("zeit"), CONV_DSV, CONV_DB));
    p.Ages = ages(*r, protocol, "pflichtzeit");
  }
}

// ---------------------------------------------------------------------------------------------
// Writer

namespace {

// The converters take and return text, so codes, dates and amounts pass through decimal text on
// their way out.
std::string num(std::int64_t v) {
  return std::to_string(v);
}

// Takes any converter of the form (text, from, to) and runs it from the database code to the DSV
// code.
std::string dsv(std::string (*conv)(std::string_view, int, int), std::int64_t v) {
  return conv(num(v), CONV_DB, CONV_DSV);
}

std::string date(std::int64_t v) {
  return convDate(num(v), CONV_DB, CONV_DSV);
}

std::string timeOfDay(std::int64_t v) {
  return convTimeOfDay(num(v), CONV_DB, CONV_DSV, 0);
}

}  // namespace

// Five kinds of ages share two values of werttyp: birth years and ages in years become "JG", the
// rest "AK". The values go into the current record, so the caller must have added it with
// dsvAddRecord first.
void xmDsvSetAges(DSV_DATA& data, const char* element, const XM_AGES& a, std::int64_t refYear) {
  std::string werttyp, min, max;
  switch (a.eKind) {
    case XM_AGE_BIRTH:
      werttyp = "JG";
      // Bounds are yyyymmdd and only the year goes out: 20100000 / 10000 = 2010. An open bound of
      // 0 stays "0".
      min = num(a.iMin / 10000);
      max = num(a.iMax / 10000);
      break;
    case XM_AGE_YEARS:
      werttyp = "JG";
      // The bounds change places, since the highest age has the earliest birth year: ages 10 to 12
      // in 2024 give min 2012 and max 2014. The open bound is tested first, or 0 would come out as
      // the birth year 2024.
      min = a.iMax == 0 ? "0" : num(refYear - a.iMax);
      max = a.iMin == 0 ? "0" : num(refYear - a.iMin);
      break;
    case XM_AGE_YOUTH:
      werttyp = "AK";
      // An open bound is an empty text here, not "0", and is kept away from the class conversion.
      min = a.iMin == 0 ? "" : dsv(convYouthClass, a.iMin);
      max = a.iMax == 0 ? "" : dsv(convYouthClass, a.iMax);
      break;
    case XM_AGE_MASTERS:
      werttyp = "AK";
      min = num(a.iMin);
      max = num(a.iMax);
      break;
    case XM_AGE_TOTAL:
      werttyp = "AK";
      // Masters classes and totals are both "AK"; the plus sign is what tells them apart in the
      // file: 100 is written "100" above and "100+" here.
      min = num(a.iMin) + "+";
      // An open upper bound is left empty: "0+" is no class.
      max = a.iMax == 0 ? "" : num(a.iMax) + "+";
      break;
    default:
      // Leaves before the three values are set, so a kind such as XM_AGE_UNCALCULATED adds no part
      // of an age statement to the record.
      return;
  }
  dsvSetValue(data, element, -1, "werttyp", werttyp);
  dsvSetValue(data, element, -1, "min", min);
  dsvSetValue(data, element, -1, "max", max);
}

void xmDsvSetContact(DSV_DATA& data, const char* element, const char* nameAttribute, const XM_CONTACT& c) {
  // With both name parts empty the attribute is set to an empty text, without asking xmContactName
  // to join them.
  dsvSetValue(data, element, 0, nameAttribute, c.zName.empty() && c.zVorname.empty() ? "" : xmContactName(c));
  dsvSetValue(data, element, 0, "strasse", c.zStrasse);
  dsvSetValue(data, element, 0, "plz", c.zPlz);
  dsvSetValue(data, element, 0, "ort", c.zOrt);
  // The format's country is a three-letter code; a LENEX country ("DE") is turned into it.
  if (!xmNationCode(c.zLand).empty()) dsvSetValue(data, element, 0, "land", xmNationCode(c.zLand));
  dsvSetValue(data, element, 0, "telefon", c.zTelefon);
  dsvSetValue(data, element, 0, "fax", c.zFax);
  dsvSetValue(data, element, 0, "email", c.zEmail);
}

void xmDsvSetQualifyingRound(DSV_DATA& data, const char* element, const std::vector<XM_EVENT>& events,
                             std::size_t i) {
  if (i >= events.size()) return;
  const XM_EVENT& w = events[i];
  // A round named by the definition wins over the search by number below. This is what keeps a
  // final 103 that follows heats 3, as the two share no number.
  if (const XM_EVENT* named = xmNamedQualifying(events, w)) {
    dsvSetValue(data, element, -1, "qualiwk", num(named->iNr));
    dsvSetValue(data, element, -1, "qualiart", dsv(convRound, named->eRound));
    return;
  }
  std::vector<CONV_ROUND> from;
  // The order of the list is the order of preference. For rounds other than final and semi-final
  // it stays empty, so the loops below do nothing.
  if (w.eRound == CONV_ROUND_FINAL) from = {CONV_ROUND_SEMI, CONV_ROUND_HEATS, CONV_ROUND_TIMED_FINAL};
  if (w.eRound == CONV_ROUND_SEMI) from = {CONV_ROUND_HEATS, CONV_ROUND_TIMED_FINAL};
  for (CONV_ROUND round : from)
    for (const XM_EVENT& before : events)
      if (before.iNr == w.iNr && before.eRound == round) {
        // The rounds are the outer loop, so a semi-final is taken before heats even where the
        // heats come first in the events.
        dsvSetValue(data, element, -1, "qualiwk", num(before.iNr));
        dsvSetValue(data, element, -1, "qualiart", dsv(convRound, before.eRound));
        return;
      }
}

std::string xmDsvGender(CONV_GENDER gender) {
  return dsv(convGender, gender == CONV_GENDER_UNKNOWN ? CONV_GENDER_MIXED : gender);
}

std::pair<std::string, std::string> xmDsvStroke(CONV_STROKE_TECHNIQUE code) {
  // The converter returns both parts in one text, split by '|'. Without a bar the whole text is
  // the technik and the ausuebung stays empty.
  const std::string both = convStrokeTechnique(num(code), "", CONV_DB, CONV_DSV, 0);
  const std::size_t bar = both.find('|');
  if (bar == std::string::npos) return {both, ""};
  return {both.substr(0, bar), both.substr(bar + 1)};
}

// Records that occur once are addressed as record 0. Repeated ones are opened with dsvAddRecord
// and then filled through -1, so each dsvAddRecord has to come before the values of its record.
void xmWriteMeetDsv(const XM_MEETDEF& d, DSV_DATA& data) {
  dsvSetValue(data, "veranstaltung", 0, "bezeichnung", d.zName);
  dsvSetValue(data, "veranstaltung", 0, "ort", d.zOrt);
  dsvSetValue(data, "veranstaltung", 0, "bahnlaenge", dsv(convCourse, d.eCourse));
  dsvSetValue(data, "veranstaltung", 0, "zeitmessung", dsv(convTiming, d.iTiming));
  dsvSetValue(data, "ausschreibungimnetz", 0, "adresse", d.zWeb);
  dsvSetValue(data, "veranstalter", 0, "name", d.zVeranstalter);
  dsvSetValue(data, "ausrichter", 0, "name", d.zAusrichter);
  dsvSetValue(data, "meldeschluss", 0, "datum", date(d.iMeldeschlussDatum));
  dsvSetValue(data, "meldeschluss", 0, "uhrzeit", timeOfDay(d.iMeldeschlussZeit));
  // Optional records only where they carry something.
  if (d.Bank && !(d.Bank->zInstitut.empty() && d.Bank->zIban.empty() && d.Bank->zBic.empty())) {
    // The holder has no place here; a bank with nothing but a holder therefore gets no record.
    dsvSetValue(data, "bankverbindung", 0, "name", d.Bank->zInstitut);
    dsvSetValue(data, "bankverbindung", 0, "iban", d.Bank->zIban);
    dsvSetValue(data, "bankverbindung", 0, "bic", d.Bank->zBic);
  }
  if (!d.zBesonderes.empty()) dsvSetValue(data, "besonderes", 0, "anmerkungen", d.zBesonderes);
  if (d.Venue) {
    dsvSetValue(data, "veranstaltungsort", 0, "name", d.Venue->zName);
    dsvSetValue(data, "veranstaltungsort", 0, "strasse", d.Venue->zStrasse);
    dsvSetValue(data, "veranstaltungsort", 0, "plz", d.Venue->zPlz);
    dsvSetValue(data, "veranstaltungsort", 0, "ort", d.Venue->zOrt);
    dsvSetValue(data, "veranstaltungsort", 0, "land", d.Venue->zLand);
  }
  // Goes into the same record 0 that already holds the organiser's name, which is why the person
  // must be written to "kontakt" and not to "name".
  if (d.Contact) xmDsvSetContact(data, "ausrichter", "kontakt", *d.Contact);
  if (d.Address) xmDsvSetContact(data, "meldeadresse", "name", *d.Address);
  for (const XM_SESSION& s : d.Sessions) {
    dsvAddRecord(data, "abschnitt");
    dsvSetValue(data, "abschnitt", -1, "nr", num(s.iNr));
    dsvSetValue(data, "abschnitt", -1, "datum", date(s.iDatum));
    // The format knows no warm-up time; the pool opens when warm-up starts where no doors-open
    // time is known.
    dsvSetValue(data, "abschnitt", -1, "einlass", timeOfDay(s.iEinlass != 0 ? s.iEinlass : s.iEinschwimmen));
    dsvSetValue(data, "abschnitt", -1, "kari", timeOfDay(s.iKarisitzung));
    dsvSetValue(data, "abschnitt", -1, "beginn", timeOfDay(s.iBeginn));
    dsvSetValue(data, "abschnitt", -1, "relativ", s.bRelativ ? "J" : "N");
  }
  // Ages count from the year of the first session.
  const std::int64_t refYear = d.Sessions.empty() ? 0 : d.Sessions.front().iDatum / 10000;
  for (const XM_EVENT& w : d.Events) {
    const std::string wknr = num(w.iNr);
    dsvAddRecord(data, "wettkampf");
    dsvSetValue(data, "wettkampf", -1, "wknr", wknr);
    dsvSetValue(data, "wettkampf", -1, "wkart", dsv(convRound, w.eRound));
    dsvSetValue(data, "wettkampf", -1, "absnr", num(w.iAbschnitt));
    dsvSetValue(data, "wettkampf", -1, "anzahl", num(w.iAnz));
    dsvSetValue(data, "wettkampf", -1, "strecke", num(w.iDistanz));
    const auto [technik, ausuebung] = xmDsvStroke(w.iStroke);
    dsvSetValue(data, "wettkampf", -1, "technik", technik);
    dsvSetValue(data, "wettkampf", -1, "ausuebung", ausuebung);
    dsvSetValue(data, "wettkampf", -1, "geschlecht", xmDsvGender(w.eGender));
    // Tested on the gender as written, after an unknown one has become mixed; the event's own
    // iBestenliste is then not looked at.
    dsvSetValue(data, "wettkampf", -1, "bestenliste",
                xmDsvGender(w.eGender) == "X" ? "SW" : dsv(convRankingCategory, w.iBestenliste));
    // The position comes from the address of w, so the loop must run by reference over d.Events
    // itself; with a copy the subtraction would be meaningless.
    xmDsvSetQualifyingRound(data, "wettkampf", d.Events, static_cast<std::size_t>(&w - d.Events.data()));
    // Written for each event, also with an amount of 0, unlike the meet-wide fees below. The
    // number ties the fee to its event, which is how the reader finds it.
    dsvAddRecord(data, "meldegeld");
    dsvSetValue(data, "meldegeld", -1, "typ", "Wkmeldegeld");
    dsvSetValue(data, "meldegeld", -1, "betrag", dsv(convAmount, w.iMeldegeld));
    dsvSetValue(data, "meldegeld", -1, "wknr", wknr);
  }
  // Meet-wide fees only where the meet has them.
  for (auto [typ, cents] :
       {std::pair{"Einzelmeldegeld", d.iEinzelmeldegeld}, std::pair{"Staffelmeldegeld", d.iStaffelmeldegeld},
        std::pair{"Meldegeldpauschale", d.iGeldpauschal}}) {
    if (cents == 0) continue;
    dsvAddRecord(data, "meldegeld");
    dsvSetValue(data, "meldegeld", -1, "typ", typ);
    dsvSetValue(data, "meldegeld", -1, "betrag", dsv(convAmount, cents));
  }
  // An event without age group is open to everyone; the format wants a ranking for it, so it gets
  // an open one, with an id no other ranking has.
  std::vector<XM_AGEGROUP> groups = d.AgeGroups;
  std::int64_t nextId = 0;
  // Finds the highest id in use, so new ones start above it: with 4, 9 and 7 the first added
  // ranking gets 10.
  for (const XM_AGEGROUP& g : groups) nextId = std::max(nextId, g.iId);
  for (const XM_EVENT& w : d.Events) {
    // Number and round must both match, since heats and final of one number are two events and
    // each needs a ranking. The search runs over the growing copy, so two events alike in both get
    // one added ranking between them.
    const bool has = std::any_of(groups.begin(), groups.end(),
                                 [&w](const XM_AGEGROUP& g) { return g.iWkNr == w.iNr && g.eRound == w.eRound; });
    if (has) continue;
    // Added to the copy; the caller's definition stays as it is. Ages keep their defaults, so no
    // bounds are set.
    XM_AGEGROUP& g = groups.emplace_back();
    g.iId = ++nextId;
    g.iWkNr = w.iNr;
    g.iSortPos = 1;
    g.eRound = w.eRound;
    g.eGender = w.eGender;
    g.zName = "offen";
  }
  for (const XM_AGEGROUP& g : groups) {
    dsvAddRecord(data, "wertung");
    dsvSetValue(data, "wertung", -1, "wknr", num(g.iWkNr));
    dsvSetValue(data, "wertung", -1, "wkart", dsv(convRound, g.eRound));
    dsvSetValue(data, "wertung", -1, "wertid", num(g.iId));
    xmDsvSetAges(data, "wertung", g.Ages, refYear);
    dsvSetValue(data, "wertung", -1, "geschlecht", xmDsvGender(g.eGender));
    dsvSetValue(data, "wertung", -1, "name", g.zName);
  }
  for (const XM_QUALIFYING& p : d.Qualifying) {
    dsvAddRecord(data, "pflichtzeit");
    dsvSetValue(data, "pflichtzeit", -1, "wknr", num(p.iWkNr));
    dsvSetValue(data, "pflichtzeit", -1, "wkart", dsv(convRound, p.eRound));
    // convTime takes the number first and the text second; the side not in use is empty here and 0
    // in the reader.
    dsvSetValue(data, "pflichtzeit", -1, "zeit", convTime(p.iZeit, "", CONV_DB, CONV_DSV));
    xmDsvSetAges(data, "pflichtzeit", p.Ages, refYear);
  }
}
