// Meet-definition import: the definition model, its DSV and LENEX readers, the reading of a file
// and the writing of a new meet.
#include "meet/wkverimp.h"

#include <algorithm>
#include <memory>
#include <string_view>

#include "app/log.h"
#include "app/misc.h"
#include "app/sys.h"
#include "club/verdef.h"
#include "db/cascade.h"
#include "db/db.h"
#include "db/wkcore.h"
#include "exchange/defread.h"
#include "exchange/dsv.h"
#include "exchange/lenex/lenex.h"
#include "rt/fs.h"
#include "swim/conv.h"

namespace {

std::int64_t intValue(std::string_view text) {
  return miscTextToInt(std::string(text));
}

// ---------------------------------------------------------------------------------------------
// DSV

std::string value(DSV_DATA& data, const char* element, std::string_view attribute) {
  return defDsvValue(data, element, attribute);
}

void dsvPerson(DSV_DATA& data, const char* element, WKVERIMP_PERSON& person) {
  const std::string name = value(data, element, "name");
  person.zVorname = miscSplitName(name, 1);
  person.zName = miscSplitName(name, 0);
  person.zOrt = value(data, element, "ort");
  person.zPlz = value(data, element, "plz");
  person.zAdresse = value(data, element, "strasse");
  person.zTelefon = value(data, element, "telefon");
  person.zTelefax = value(data, element, "fax");
  person.zEmail = value(data, element, "email");
}

const std::string& attr(const LENEX_ELEMENT* element, std::string_view name) {
  return defLenexAttr(element, name);
}

}  // namespace

WKVERIMP_DEFINITION& wkverimpDefinition() {
  static WKVERIMP_DEFINITION definition;
  return definition;
}

void wkverimpClear(WKVERIMP_DEFINITION& definition) {
  definition = WKVERIMP_DEFINITION();
}

int wkverimpReadDsv(WKVERIMP_DEFINITION& definition, DSV_DATA& data) {
  WKVERIMP_VERANSTALTUNG& v = definition.Veranstaltung;
  dsvPerson(data, "meldeadresse", v.Meldeadresse);
  dsvPerson(data, "ausrichter", v.Verantwortlicher);
  v.zName = value(data, "veranstaltung", "bezeichnung");
  v.iMeldeschlussdatum = defDsvDate(value(data, "meldeschluss", "datum"));
  v.iMeldeschlusszeit = defDsvTimeOfDay(value(data, "meldeschluss", "uhrzeit"));
  v.zWebsite = value(data, "ausschreibungimnetz", "adresse");
  // The file has no account holder; the organiser stands for it.
  v.zBankinhaber = value(data, "veranstalter", "name");
  v.zBankinstitut = value(data, "bankverbindung", "name");
  v.zBankiban = value(data, "bankverbindung", "iban");
  v.zBankbic = value(data, "bankverbindung", "bic");
  v.zVeranstalter = value(data, "veranstalter", "name");
  v.zAusrichter = value(data, "ausrichter", "name");

  // One venue and one timing for every session.
  WKVERIMP_ANLAGE pool;
  pool.zName = value(data, "veranstaltungsort", "name");
  pool.zAdresse = value(data, "veranstaltungsort", "strasse");
  pool.zPlz = value(data, "veranstaltungsort", "plz");
  pool.zOrt = value(data, "veranstaltungsort", "ort");
  pool.iBahnlaenge = intValue(convCourse(value(data, "veranstaltung", "bahnlaenge"), CONV_DSV, CONV_DB));
  const std::int64_t timing = intValue(convTiming(value(data, "veranstaltung", "zeitmessung"), CONV_DSV, CONV_DB));
  for (const auto& r : defDsvRecords(data, "abschnitt")) {
    WKVERIMP_ABSCHNITT& s = definition.mAbschnitte.emplace_back();
    s.iNr = intValue(r->value("nr"));
    s.iDatum = defDsvDate(r->value("datum"));
    s.iBeginn = defDsvTimeOfDay(r->value("beginn"));
    s.iEinlass = defDsvTimeOfDay(r->value("einlass"));
    s.iKarisitzung = defDsvTimeOfDay(r->value("kari"));
    s.iZeitmessung = timing;
    s.zRelativ = r->value("relativ") == "J" ? "nach vorherigem Abschnitt" : "";
    s.Anlage = pool;
  }

  std::int64_t position = 0;
  for (const auto& r : defDsvRecords(data, "wettkampf")) {
    WKVERIMP_WETTKAMPF& w = definition.mWettkaempfe.emplace_back();
    w.iAbschnitt = intValue(r->value("absnr"));
    w.iSortpos = ++position;
    w.iNr = intValue(r->value("wknr"));
    w.iAnz = intValue(r->value("anzahl"));
    w.iDistanz = intValue(r->value("strecke"));
    w.iSchwimmart = intValue(convStrokeTechnique(r->value("technik"), r->value("ausuebung"), CONV_DSV, CONV_DB, 0));
    w.iGens = intValue(convGender(r->value("geschlecht"), CONV_DSV, CONV_DB));
    w.iArt = intValue(convRound(r->value("wkart"), CONV_DSV, CONV_DB));
    w.iBestenliste = intValue(convRankingCategory(r->value("bestenliste"), CONV_DSV, CONV_DB));
    w.iMeldegeld = defDsvFee(data, "Wkmeldegeld", r->value("wknr"));
  }

  position = 0;
  for (const auto& r : defDsvRecords(data, "wertung")) {
    WKVERIMP_STANDARDWERTUNG& g = definition.mWertungen.emplace_back();
    g.iWettkampf = intValue(r->value("wknr"));
    g.iSortpos = ++position;
    g.zName = std::string(r->value("name"));
    defDsvAgeRule(*r, kWkverimpProtocol, "wertung", g.iTyp, g.iWertmin, g.iWertmax);
  }

  for (const auto& r : defDsvRecords(data, "pflichtzeit")) {
    if (r->value("zeit") == "00:00:00,00") continue;  // no qualifying time
    WKVERIMP_PFLICHTZEIT& p = definition.mPflichtzeiten.emplace_back();
    p.iWettkampf = intValue(r->value("wknr"));
    p.iZeit = intValue(convTime(0, r->value("zeit"), CONV_DSV, CONV_DB));
    defDsvAgeRule(*r, kWkverimpProtocol, "pflichtzeit", p.iTyp, p.iWertmin, p.iWertmax);
  }
  return 1;
}

int wkverimpReadLenex(WKVERIMP_DEFINITION& definition, LENEX_DOCUMENT* document) {
  const LENEX_ELEMENT* meet = document ? dataFirstMeet(document) : nullptr;
  if (!meet) return 0;
  WKVERIMP_VERANSTALTUNG& v = definition.Veranstaltung;
  const LENEX_ELEMENT* contact = dataGetContact(meet);  // absent: empty texts
  v.Meldeadresse.zVorname = miscSplitName(attr(contact, "name"), 1);
  v.Meldeadresse.zName = miscSplitName(attr(contact, "name"), 0);
  v.Meldeadresse.zOrt = attr(contact, "city");
  v.Meldeadresse.zPlz = attr(contact, "zip");
  v.Meldeadresse.zAdresse = attr(contact, "street");
  v.Meldeadresse.zTelefon = attr(contact, "phone");
  v.Meldeadresse.zTelefax = attr(contact, "fax");
  v.Meldeadresse.zEmail = attr(contact, "email");
  v.zName = attr(meet, "name");
  v.iMeldeschlussdatum = intValue(convDate(attr(meet, "deadline"), CONV_LENEX, CONV_DB));
  v.iMeldeschlusszeit = intValue(convTimeOfDay(attr(meet, "deadlinetime"), CONV_LENEX, CONV_DB, 0));
  v.zWebsite = attr(contact, "internet");
  v.iMaxstarts = intValue(attr(meet, "maxentriesathlete"));
  v.zVeranstalter = attr(meet, "organizer");
  v.zAusrichter = attr(meet, "hostclub");

  const std::int64_t ageDate = lenexGetAgeDate(meet);
  const LENEX_ELEMENT* facility = dataGetFacility(meet);
  const LENEX_ELEMENT* meetPool = dataGetPool(meet);
  for (const LENEX_ELEMENT* session = dataFirstSession(meet); session; session = defLenexNextSame(session)) {
    WKVERIMP_ABSCHNITT& s = definition.mAbschnitte.emplace_back();
    s.iNr = intValue(attr(session, "number"));
    s.iDatum = intValue(convDate(attr(session, "date"), CONV_LENEX, CONV_DB));
    s.iBeginn = intValue(convTimeOfDay(attr(session, "daytime"), CONV_LENEX, CONV_DB, 0));
    s.iEinlass = intValue(convTimeOfDay(attr(session, "warmupfrom"), CONV_LENEX, CONV_DB, 0));
    s.iKarisitzung = intValue(convTimeOfDay(attr(session, "officialmeeting"), CONV_LENEX, CONV_DB, 0));
    s.iMannsitzung = intValue(convTimeOfDay(attr(session, "teamleadermeeting"), CONV_LENEX, CONV_DB, 0));
    const std::string& timing = attr(session, "timing");
    s.iZeitmessung = intValue(convTiming(timing.empty() ? attr(meet, "timing") : timing, CONV_LENEX, CONV_DB));
    const LENEX_ELEMENT* pool = dataGetPool(session);
    if (!pool) pool = meetPool;
    s.Anlage.iErstebahn = intValue(attr(pool, "lanemin"));
    s.Anlage.iLetztebahn = intValue(attr(pool, "lanemax"));
    s.Anlage.zTemperatur = attr(pool, "temperature");
    s.Anlage.iBahnlaenge = intValue(convCourse(attr(meet, "course"), CONV_LENEX, CONV_DB));
    s.Anlage.zOrt = attr(meet, "city");
    if (facility) {
      s.Anlage.zName = attr(facility, "name");
      s.Anlage.zAdresse = attr(facility, "street");
      s.Anlage.zPlz = attr(facility, "zip");
      s.Anlage.zOrt = attr(facility, "city");
    }

    for (const LENEX_ELEMENT* event = dataFirstEvent(session); event; event = defLenexNextSame(event)) {
      const LENEX_ELEMENT* style = dataGetSwimStyle(event);
      WKVERIMP_WETTKAMPF& w = definition.mWettkaempfe.emplace_back();
      w.iAbschnitt = s.iNr;
      w.iSortpos = intValue(attr(event, "order"));
      w.iNr = intValue(attr(event, "number"));
      w.iArt = intValue(convRound(attr(event, "round"), CONV_LENEX, CONV_DB));
      w.iGens = intValue(convGender(attr(event, "gender"), CONV_LENEX, CONV_DB));
      w.iBestenliste = intValue(convRankingCategory(attr(event, "type"), CONV_LENEX, CONV_DB));
      w.iAnz = intValue(attr(style, "relaycount"));
      w.iDistanz = intValue(attr(style, "distance"));
      w.iSchwimmart = intValue(
          convStrokeTechnique(attr(style, "stroke"), attr(style, "technique"), CONV_LENEX, CONV_DB, 0));
      if (const LENEX_ELEMENT* fee = dataFirstFee(event))
        w.iMeldegeld = intValue(convAmount(attr(fee, "value"), CONV_LENEX, CONV_DB));

      const bool masters = attr(event, "type") == "MASTERS";
      std::int64_t position = 0;
      for (const LENEX_ELEMENT* group = dataFirstAgeGroup(event); group; group = defLenexNextSame(group)) {
        WKVERIMP_STANDARDWERTUNG& g = definition.mWertungen.emplace_back();
        g.iWettkampf = w.iNr;
        g.iSortpos = ++position;
        defLenexAgeRule(group, masters, ageDate, kWkverimpProtocol, g.iTyp, g.iWertmin, g.iWertmax);
      }
      for (const LENEX_ELEMENT* ref = dataFirstTimeStandardRef(event); ref; ref = defLenexNextSame(ref)) {
        const LENEX_ELEMENT* list = nullptr;
        const LENEX_ELEMENT* standard = defLenexFindTimeStandard(document, attr(ref, "timestandardlistid"), style, &list);
        if (!standard) continue;
        WKVERIMP_PFLICHTZEIT& p = definition.mPflichtzeiten.emplace_back();
        p.iWettkampf = w.iNr;
        p.iZeit = intValue(convTime(0, attr(standard, "swimtime"), CONV_LENEX, CONV_DB));
        defLenexAgeRule(dataFirstAgeGroup(list), masters, ageDate, kWkverimpProtocol, p.iTyp, p.iWertmin,
                        p.iWertmax);
      }
    }
  }
  return 1;
}

bool wkverimpKnownExtension(const std::string& path) {
  return defKnownExtension(path);
}

int wkverimpReadFile(WKVERIMP_DEFINITION& definition, const std::string& path, const WKVERIMP_PROGRESS& progress) {
  if (path.empty() || !wkverimpKnownExtension(path)) return -1;
  wkverimpClear(definition);
  logCreate(kWkverimpProtocol);
  const int read = defReadFile(
      path, kWkverimpProtocol, [&definition](DSV_DATA& data) { wkverimpReadDsv(definition, data); },
      [&definition](LENEX_DOCUMENT* document) { return wkverimpReadLenex(definition, document); }, progress);
  if (read == 1 && !wkverimpPoolLanesKnown(definition))
    logAdd(kWkverimpProtocol,
           "Die Datei gibt keine Bahnen der Anlage an. Eine aus der Datei angelegte Anlage erhält die Bahnen 0 bis 0, "
           "mit denen keine Läufe gesetzt werden können: Bitte eine vorhandene Anlage wählen oder die Bahnen der "
           "Anlage nach dem Import eintragen.",
           4, "Keine Bahnen angegeben", "", kWkverimpProtocol);
  return read;
}

bool wkverimpPoolLanesKnown(const WKVERIMP_DEFINITION& definition) {
  if (definition.mAbschnitte.empty()) return true;
  const WKVERIMP_ANLAGE& pool = definition.mAbschnitte.front().Anlage;
  return pool.iLetztebahn - pool.iErstebahn + 1 >= 2;
}

std::string wkverimpPoolFromFileText(const WKVERIMP_DEFINITION& definition) {
  return wkverimpPoolLanesKnown(definition) ? "< aus Datei anlegen >" : "< aus Datei anlegen: ohne Bahnen >";
}

// ---------------------------------------------------------------------------------------------
// Writing

namespace {

constexpr std::int64_t kInsert = 0;

int failImport(const std::string& text) {
  sysStatusProgress(" ", 0);
  sysMessageShow(text, "", 2, 0, 1, "OK");
  return 0;
}

// Whether a meet of the name exists, in any letter case; -1 when the query failed.
int meetNameTaken(const std::string& name) {
  dbSelect(DB_COMPETITION);
  if (!dbExecute("SELECT veranstaltung.name FROM veranstaltung", "", 0)) return -1;
  const std::string wanted = convToLower(name);
  int found = 0;
  while (dbNextRow())
    if (convToLower(dbGetString(0)) == wanted) found = 1;
  dbFinishQuery();
  return found;
}

std::int64_t newId(const char* table) {
  dbSelect(DB_COMPETITION);
  return dbNewId(table);
}

std::int64_t writePerson(const WKVERIMP_PERSON& p) {
  const std::int64_t id = newId("person");
  if (id < 0 || !wkcoreWritePerson(kInsert, id, p.zName, p.zVorname, p.zAdresse, p.zPlz, p.zOrt, p.zTelefon,
                                   p.zTelefax, p.zEmail))
    return -1;
  return id;
}

// A file gives no event names: the event gets the one the definition editor makes.
std::string eventName(const WKVERIMP_WETTKAMPF& w) {
  return w.zName.empty() ? verdefEventName(w.iAnz, w.iDistanz, w.iSchwimmart, w.iGens) : w.zName;
}

// The writing itself; false at the first write that failed or was refused.
bool writeDefinition(const WKVERIMP_DEFINITION& d, std::int64_t pool) {
  const std::int64_t address = writePerson(d.Veranstaltung.Meldeadresse);
  if (address < 0) return false;
  const std::int64_t contact = writePerson(d.Veranstaltung.Verantwortlicher);
  if (contact < 0) return false;
  if (pool < 0 && !d.mAbschnitte.empty() && !d.mAbschnitte.front().Anlage.zName.empty()) {
    // A file without a venue name gives no pool; its sessions then have none (-1).
    const WKVERIMP_ANLAGE& a = d.mAbschnitte.front().Anlage;
    pool = newId("anlage");
    if (pool < 0 || !wkcoreWriteAnlage(kInsert, pool, a.zName, a.zAdresse, a.zPlz, a.zOrt, a.iBahnlaenge, a.zTiefe,
                                       a.zTemperatur, a.zLeinen, a.iErstebahn, a.iLetztebahn))
      return false;
  }
  const WKVERIMP_VERANSTALTUNG& v = d.Veranstaltung;
  const std::int64_t meet = newId("veranstaltung");
  if (meet < 0 || !wkcoreWriteVeranstaltung(kInsert, meet, v.zName, v.zVeranstalter, v.zAusrichter, v.zWebsite,
                                            v.zBesonderes, contact, address, v.zBankinhaber, v.zBankiban,
                                            v.zBankbic, v.zBankinstitut, v.iMeldeschlussdatum,
                                            v.iMeldeschlusszeit, v.iMaxstarts))
    return false;
  for (const WKVERIMP_ABSCHNITT& s : d.mAbschnitte) {
    sysStatusProgress("Abschnitt Nr. " + std::to_string(s.iNr) + " wird importiert...", -1);
    const std::int64_t session = newId("abschnitt");
    if (session < 0 ||
        !wkcoreWriteAbschnitt(kInsert, session, meet, s.iNr, "", s.iDatum, s.iEinlass, s.iEinschwimmen,
                              s.iKarisitzung, s.iTechsitzung, s.iMannsitzung, s.iBeginn, s.zRelativ, 0, pool,
                              s.iZeitmessung))
      return false;
    for (const WKVERIMP_WETTKAMPF& w : d.mWettkaempfe) {
      if (w.iAbschnitt != s.iNr) continue;
      sysStatusProgress("Wettkampf Nr. " + std::to_string(w.iNr) + " wird importiert...", -1);
      const std::int64_t event = newId("wettkampf");
      if (event < 0 ||
          !wkcoreWriteWettkampf(kInsert, event, session, 0, w.iNr, w.iSortpos, eventName(w), w.zZusatz, w.iAnz,
                                w.iDistanz,
                                w.iSchwimmart, w.iGens, w.iArt, w.iBestenliste, 0, 0, 0, 0, 0, w.iMeldegeld, 0, 0,
                                0, 0, 0, 0, "", 0, 0, "", 0))
        return false;
      for (const WKVERIMP_STANDARDWERTUNG& g : d.mWertungen) {
        if (g.iWettkampf != w.iNr) continue;
        sysStatusProgress("Wertung für Wettkampf Nr. " + std::to_string(w.iNr) + " wird importiert...", -1);
        const std::int64_t id = newId("standardwertung");
        if (id < 0 || !wkcoreWriteStandardwertung(kInsert, id, event, g.iSortpos, g.iTyp, g.iWertmin, g.iWertmax,
                                                  g.zName, "", 0, 0, -1))
          return false;
      }
      for (std::size_t i = 0; i < d.mPflichtzeiten.size(); ++i) {
        const WKVERIMP_PFLICHTZEIT& p = d.mPflichtzeiten[i];
        if (p.iWettkampf != w.iNr) continue;
        sysStatusProgress("Pflichtzeit " + std::to_string(i) + " für Wettkampf Nr. " + std::to_string(w.iNr) +
                              " wird importiert...",
                          -1);
        const std::int64_t id = newId("pflichtzeit");
        if (id < 0 || !wkcoreWritePflichtzeit(kInsert, id, event, p.iTyp, p.iWertmin, p.iWertmax, p.iZeit))
          return false;
      }
    }
  }
  return true;
}

}  // namespace

int wkverimpImport(const WKVERIMP_DEFINITION& definition, std::int64_t unassigned, std::int64_t pool,
                   const WKVERIMP_PROGRESS& progress) {
  dbSelect(DB_COMPETITION);
  if (unassigned > 0 &&
      sysMessageShow("Es wurden nicht alle Wettkämpfe einer bekannten Schwimmart zugeordnet. Trotzdem fortfahren?",
                     "", 4, 0, 1, "Ja", 2, "Nein") != 1)
    return 1;
  auto show = [&](int operation, const std::string& title) {
    if (progress) progress(operation, title);
  };
  show(4, "Daten werden übernommen");
  sysStatusProgress("Veranstaltungsdaten werden aktualisiert...", -1);
  const int taken = meetNameTaken(definition.Veranstaltung.zName);
  if (taken != 0) {
    show(5, "");
    sysStatusProgress(" ", 0);
    if (taken > 0)
      sysMessageShow("Es wurde auf Basis des Namens mindestens eine gleiche Veranstaltung gefunden.", "", 2, 0, 1,
                     "OK");
    return 0;
  }
  bool written = false;
  {
    // The definition is stored whole or not at all.
    dbSelect(DB_COMPETITION);
    DbWriteUnit unit;
    if (unit.ok() && writeDefinition(definition, pool)) {
      dbSelect(DB_COMPETITION);
      written = unit.commit();
    }
  }
  show(5, "");
  if (!written)
    return failImport("Die Definition konnte nicht importiert werden. Es wurden keine Daten übernommen.");
  sysStatusProgress(" ", 0);
  sysMessageShow("Die Definition wurde erfolgreich importiert.", "", 16, 0, 1, "OK");
  for (const char* key : {"db.wk.veranstaltung", "db.wk.person", "db.wk.anlage", "db.wk.abschnitt",
                          "db.wk.wettkampf", "db.wk.standardwertung", "db.wk.pflichtzeit"})
    sysDataChanged(key);
  return 1;
}

// ---------------------------------------------------------------------------------------------
// Texts

std::string wkverimpEventText(const WKVERIMP_WETTKAMPF& event) {
  std::string text;
  if (event.iAnz > 1) text = std::to_string(event.iAnz) + " x ";
  text += std::to_string(event.iDistanz) + "m ";
  text += convStrokeTechnique(std::to_string(event.iSchwimmart), "", CONV_DB, CONV_GERMAN, 0);
  text += " " + convToLower(convGender(std::to_string(event.iGens), CONV_DB, CONV_GERMAN));
  return text;
}

std::string wkverimpWebLink(const std::string& text) {
  return defWebLink(text);
}

std::string wkverimpMailLink(const std::string& text) {
  return defMailLink(text);
}
