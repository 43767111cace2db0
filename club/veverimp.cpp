// Club-side meet-definition import: readers, file reading with protocol, preview texts, take-over.
#include "club/veverimp.h"

#include <algorithm>
#include <map>

#include "app/log.h"
#include "app/misc.h"
#include "app/sys.h"
#include "club/verdef.h"
#include "db/cascade.h"
#include "db/db.h"
#include "db/vecore.h"
#include "exchange/defread.h"
#include "exchange/dsv.h"
#include "exchange/lenex/lenex.h"
#include "exchange/model/meetdef_dsv.h"
#include "exchange/model/meetdef_lenex.h"
#include "rt/fs.h"
#include "swim/conv.h"
#include "swim/wertung.h"

namespace {

using misc::num;

// The conversion functions work on texts, so the stored number passes through num first. The same
// holds for the three helpers below.
std::string germanDate(std::int64_t v) {
  return convDate(num(v), CONV_DB, CONV_GERMAN);
}
std::string germanTimeOfDay(std::int64_t v) {
  return convTimeOfDay(num(v), CONV_DB, CONV_GERMAN, 0);
}
std::string strokeName(std::int64_t code) {
  return convStrokeTechnique(num(code), "", CONV_DB, CONV_GERMAN, 0);
}
// In lower case because the word stands inside or at the end of a preview line, not at its start.
std::string genderName(std::int64_t code) {
  return convToLower(convGender(num(code), CONV_DB, CONV_GERMAN));
}

}  // namespace

// Holds the one definition of the import. It is created on the first call, and the reference stays
// valid for the whole run, since the object is only assigned to and never replaced.
VEVERIMP_DEFINITION& veverimpDefinition() {
  static VEVERIMP_DEFINITION definition;
  return definition;
}

// ---------------------------------------------------------------------------------------------
// Readers

namespace {

// Ages without a calculation are stored as kind 0; every other kind keeps its own number.
std::int64_t kindCode(const XM_AGES& a) {
  return a.eKind == XM_AGE_UNCALCULATED ? 0 : a.eKind;
}

// The club's form of a definition read from either format.
void fromModel(const XM_MEETDEF& m, VEVERIMP_DEFINITION& d, bool lenex) {
  // A file without an address yields an empty contact, so the address fields become empty texts
  // and need no test one by one.
  const XM_CONTACT address = m.Address.value_or(XM_CONTACT());
  d.zMeldeName = address.zName;
  d.zMeldeVorname = address.zVorname;
  d.zMeldeLand = address.zLand;
  d.zMeldeOrt = address.zOrt;
  d.zMeldePlz = address.zPlz;
  d.zMeldeStrasse = address.zStrasse;
  d.zMeldeTelefon = address.zTelefon;
  d.zMeldeFax = address.zFax;
  d.zMeldeEmail = address.zEmail;
  d.zName = m.zName;
  d.zOrtname = m.zOrt;
  d.iBahnlaenge = m.eCourse;
  d.iDatumVon = m.iDatumVon;
  d.iDatumBis = m.iDatumBis;
  d.iMeldeschlussDatum = m.iMeldeschlussDatum;
  d.iMeldeschlussZeit = m.iMeldeschlussZeit;
  // The number of sessions is counted from the sessions read, not taken from a field of the file.
  d.iAnzAbschnitt = static_cast<std::int64_t>(m.Sessions.size());
  d.zWeb = m.zWeb;
  d.iZeitnahme = m.iTiming;
  d.iMaxStarts = m.iMaxStarts;
  // The host stands as account holder. A field holding the stored text's separator would shift every
  // later field: such a connection is not taken over, and the protocol says why.
  if (m.Bank) {
    // The check covers all four parts before they are joined. The labels are there for the message
    // about the part at fault.
    const std::string fault = verdefBankSeparatorFault({{"Kontoinhaber (Ausrichter)", m.zAusrichter},
                                                        {"Kreditinstitut", m.Bank->zInstitut},
                                                        {"IBAN", m.Bank->zIban},
                                                        {"BIC", m.Bank->zBic}});
    // The stored text is always four parts with three separators: host, bank, IBAN, BIC. An empty
    // part keeps its place, so the position alone tells what a part means.
    const char bar = kVerdefBankSeparator;
    if (fault.empty())
      d.zBankverbindung = m.zAusrichter + bar + m.Bank->zInstitut + bar + m.Bank->zIban + bar + m.Bank->zBic;
    else
      logAdd(kVeverimpProtocol, fault + " Die Bankverbindung der Datei wurde nicht übernommen.", 4,
             "Bankverbindung nicht übernommen");
  }
  d.iEinzelmeldegeld = m.iEinzelmeldegeld;
  d.iStaffelmeldegeld = m.iStaffelmeldegeld;
  d.iGeldpauschal = m.iGeldpauschal;
  // The braces fill the record by position. The order of the values here must follow the order of
  // the fields in the struct, as in the two lists after it.
  for (const XM_SESSION& s : m.Sessions)
    d.mAbschnitt.push_back({s.iDatum, s.iEinlass, s.iEinschwimmen, s.iBeginn, s.bRelativ ? 1 : 0, s.iNr});
  // An event keeps its id from the file only when it comes from LENEX and the id is positive; in
  // all other cases 0 is stored.
  for (const XM_EVENT& w : m.Events)
    d.mWettkampf.push_back({w.iAbschnitt, w.iSortPos, w.iStroke, w.iAnz, w.eRound, w.eGender, w.iDistanz,
                            w.iMeldegeld, w.iNr, w.iBestenliste, lenex && w.iId > 0 ? w.iId : 0});
  // Age groups refer to their event by its number, not by an id. The database ids arise only when
  // writeDefinition runs.
  for (const XM_AGEGROUP& g : m.AgeGroups)
    d.mWertung.push_back({g.iWkNr, g.iSortPos, kindCode(g.Ages), g.Ages.iMin, g.Ages.iMax});
  for (const XM_QUALIFYING& p : m.Qualifying) {
    // The record is added at once and filled through the reference, so a qualifying time without
    // an age calculation stays in the list with its time and the default bounds.
    VEVERIMP_PFLICHTZEIT& q = d.mPflichtzeit.emplace_back();
    q.iWkNr = p.iWkNr;
    q.iZeit = p.iZeit;
    // Qualifying times count whole birth years; Masters ages without a calculation stay open.
    if (p.Ages.eKind == XM_AGE_UNCALCULATED) continue;
    q.iTyp = p.Ages.eKind;
    q.iWertMin = p.Ages.iMin;
    q.iWertMax = p.Ages.iMax;
    if (p.Ages.eKind == XM_AGE_BIRTH) {
      // Integer division cuts off the last four digits and the multiplication puts zeros there:
      // 20081231 becomes 2008 and then 20080000. An open bound of 0 stays 0.
      q.iWertMin = q.iWertMin / 10000 * 10000;
      q.iWertMax = q.iWertMax / 10000 * 10000;
    }
  }
}

}  // namespace

// Goes through the common model, so that both formats end in the same fromModel. The flag false
// keeps file ids out, and the result is 1 in every case.
int veverimpReadDsv(VEVERIMP_DEFINITION& d, DSV_DATA& data) {
  XM_MEETDEF m;
  xmReadMeetDsv(data, m, kVeverimpProtocol);
  fromModel(m, d, false);
  return 1;
}

// When the model cannot be read, d is left as it was and 0 is returned. Otherwise the events take
// over their LENEX ids.
int veverimpReadLenex(VEVERIMP_DEFINITION& d, LENEX_DOCUMENT* document) {
  XM_MEETDEF m;
  if (!xmReadMeetLenex(document, m, kVeverimpProtocol)) return 0;
  fromModel(m, d, true);
  return 1;
}

// ---------------------------------------------------------------------------------------------
// Reading a file

namespace {

// The first currency of a FEE below the element that is not the euro (LENEX's default); empty
// when there is none.
std::string otherCurrency(const LENEX_ELEMENT* element) {
  // Walks the children in document order and goes down into each before the next one, so the first
  // foreign currency in the file is found. A null element has no children and gives an empty text.
  for (const LENEX_ELEMENT* c = element ? element->pFirstChild : nullptr; c; c = c->pNext) {
    if (c->zName == "FEE") {
      // Compared in capitals, so "eur" counts as euro and "chf" is returned as "CHF". A fee
      // without a currency is passed over.
      const std::string currency = convToUpper(defLenexAttr(c, "currency"));
      if (!currency.empty() && currency != "EUR") return currency;
    }
    std::string below = otherCurrency(c);
    if (!below.empty()) return below;
  }
  return "";
}

}  // namespace

bool veverimpKnownExtension(const std::string& path) {
  return defKnownExtension(path);
}

// Reads one file into definition and gives -1 for an empty path, -2 for an unknown extension, else
// the status of defReadFile. With an empty path the old definition and protocol remain; in the
// other cases both have been started afresh.
int veverimpReadDefinitionFile(VEVERIMP_DEFINITION& definition, const std::string& path,
                               const VEVERIMP_PROGRESS& progress) {
  if (path.empty()) return -1;
  // Dropped before the extension is checked, so after a refused file the preview cannot still show
  // the meet read before.
  definition = VEVERIMP_DEFINITION();
  logCreate(kVeverimpProtocol);
  if (!veverimpKnownExtension(path)) return -2;
  // Filled aside, so that a failed read leaves the definition empty.
  VEVERIMP_DEFINITION read;
  // Exactly one of the two callbacks suits the file's format. Both fill the local read, which the
  // lambdas hold by reference; that is valid because it outlives this call.
  const int ok = defReadFile(
      path, kVeverimpProtocol, [&read](DSV_DATA& data) { veverimpReadDsv(read, data); },
      [&read](LENEX_DOCUMENT* document) {
        if (!veverimpReadLenex(read, document)) return 0;
        // Set after the reading, since fromModel does not fill the currency. For a DSV file it
        // stays empty, which the preview shows as EUR.
        read.zWaehrung = otherCurrency(dataGetRoot(document));
        if (!read.zWaehrung.empty())
          logAdd(kVeverimpProtocol,
                 "Die Meldegelder der Datei sind in " + read.zWaehrung +
                     " angegeben. Die Vereinsdatenbank kennt nur Euro: die Beträge werden unverändert als Euro-Cent "
                     "übernommen.",
                 4, "Meldegeld in " + read.zWaehrung);
        return 1;
      },
      progress);
  // Only now does the caller's definition change, and only after a successful read.
  if (ok) definition = std::move(read);
  return ok;
}

// ---------------------------------------------------------------------------------------------
// Preview texts

std::string veverimpEventText(const VEVERIMP_WETTKAMPF& event) {
  // Event 5 with four starters over 100 metres begins "5 - 4 x 100m "; with a single starter it
  // begins "5 - 100m ".
  std::string text = num(event.iWkNr) + " - ";
  if (event.iAnz > 1) text += num(event.iAnz) + " x ";
  return text + num(event.iLaenge) + "m " + strokeName(event.iSchwimmart) + " " + genderName(event.iGens);
}

std::vector<std::string> veverimpSessionDetails(const VEVERIMP_ABSCHNITT& s) {
  // In a session marked relative the times are spans after the previous session, otherwise times
  // of day. The one suffix serves all three times.
  const std::string suffix = s.iRelativ == 1 ? " h nach vorherigem Abschnitt" : " Uhr";
  std::vector<std::string> lines = {"Abschnittsnummer: " + num(s.iNr), "Datum: " + germanDate(s.iDatum)};
  // A time of 0 counts as not given, and its line is left out; the same goes for the next two.
  if (s.iEinlass != 0) lines.push_back("Einlass: " + germanTimeOfDay(s.iEinlass) + suffix);
  if (s.iEinschwimmen != 0) lines.push_back("Einschwimmen: " + germanTimeOfDay(s.iEinschwimmen) + suffix);
  if (s.iBeginn != 0) lines.push_back("Beginn: " + germanTimeOfDay(s.iBeginn) + suffix);
  return lines;
}

std::string veverimpBoundsText(std::int64_t typ, std::int64_t von, std::int64_t bis) {
  // Only two zero bounds make an open class. With one bound at 0 the text is still built from
  // both, and the last argument tells the lower bound from the upper one.
  if (von == 0 && bis == 0) return "offene Klasse";
  return wertungBoundListText(typ, von, false) + " bis " + wertungBoundListText(typ, bis, true);
}

// Lists everything the definition holds for one event number: the event itself, then its age
// groups and qualifying times. An unknown number gives no lines.
std::vector<std::string> veverimpEventDetails(const VEVERIMP_DEFINITION& d, std::int64_t wkNr) {
  // Takes the first event with this number. Age groups and qualifying times are matched by number
  // alone, as in writeDefinition.
  auto event = std::find_if(d.mWettkampf.begin(), d.mWettkampf.end(),
                            [wkNr](const VEVERIMP_WETTKAMPF& w) { return w.iWkNr == wkNr; });
  if (event == d.mWettkampf.end()) return {};
  std::vector<std::string> lines = {"Wettkampfnummer: " + num(event->iWkNr)};
  if (event->iAnz > 1) lines.push_back("Anzahl Starter: " + num(event->iAnz));
  lines.push_back("Distanz: " + num(event->iLaenge));
  lines.push_back("Schwimmart: " + strokeName(event->iSchwimmart));
  lines.push_back("Geschlecht: " + genderName(event->iGens));
  for (const VEVERIMP_WERTUNG& g : d.mWertung)
    if (g.iWkNr == wkNr) lines.push_back("Wertung " + veverimpBoundsText(g.iTyp, g.iVon, g.iBis));
  for (const VEVERIMP_PFLICHTZEIT& p : d.mPflichtzeit)
    if (p.iWkNr == wkNr)
      lines.push_back("Pflichtzeit " + veverimpBoundsText(p.iTyp, p.iWertMin, p.iWertMax) + ": " +
                      convTime(p.iZeit, "", CONV_DB, CONV_GERMAN));
  // A fee of 0 is not shown. The amount is printed unconverted with the currency of the file, in
  // line with the notice in the protocol.
  if (event->iMeldegeld != 0)
    lines.push_back("Meldegeld für diesen Wettkampf: " + convAmount(num(event->iMeldegeld), CONV_DB, CONV_GERMAN) +
                    " " + (d.zWaehrung.empty() ? "EUR" : d.zWaehrung));
  return lines;
}

// ---------------------------------------------------------------------------------------------
// Take-over

namespace {

// The first argument of the vecoreWrite functions here. A replaced meet is inserted too, because
// its old row has been deleted before.
constexpr std::int64_t kInsert = 0;

// Runs one writing statement. The club database is selected each time, because the selection is
// shared and other code may have changed it in between. Only the status 1 counts as success.
bool run(const std::string& sql, const rt::DbParams& params = {}) {
  dbSelect(DB_CLUB);
  return dbExecute(sql, "", 1, -1, params) == 1;
}

// Ids (first column) of a query; false after a reported failure.
bool ids(const std::string& sql, const rt::DbParams& params, std::vector<std::int64_t>& out) {
  dbSelect(DB_CLUB);
  // On failure out keeps what it held before. An empty result is no failure: the function then
  // gives true and adds nothing.
  if (!dbExecute(sql, "", 0, -1, params)) return false;
  while (dbNextRow()) out.push_back(dbGetLong(0));
  dbFinishQuery();
  return true;
}

// A negative id means failure; each caller tests for it before it writes the row.
std::int64_t newId(const char* table) {
  dbSelect(DB_CLUB);
  return dbNewId(table);
}

// An entry or result row of a replaced meet and the number of its old event.
struct Moved {
  // Points to a literal from readMoved, which lives as long as the program. The name goes straight
  // into the SQL text, since a table name cannot be a bound parameter, so only fixed names may be
  // put here.
  const char* table;
  // The event is remembered by its number because the old event id loses its meaning with the
  // deletion; the number is the only link to the new definition.
  std::int64_t id, eventNr;
};

// Entries and results of the replaced meet's events, read before the events go (ids are reused).
bool readMoved(std::int64_t meet, std::vector<Moved>& moved) {
  // The join limits the rows to events of this meet. Rows from both tables share one vector, so
  // each carries its table name.
  for (const char* table : {"meldung", "einzelergebnis"}) {
    dbSelect(DB_CLUB);
    if (!dbExecute(std::string("SELECT t.id, w.nr FROM ") + table +
                       " t JOIN wettkampf w ON w.id = t.wettkampf WHERE w.veranstaltung = ? ORDER BY t.id",
                   "", 0, -1, {meet}))
      return false;
    while (dbNextRow()) moved.push_back({table, dbGetLong(0), dbGetLong(1)});
    dbFinishQuery();
  }
  return true;
}

// Removes the definition from the bottom up. Age groups and qualifying times are found through the
// meet's events, so they must go while those still exist. Entries and results are not deleted;
// they are assigned again at the end of writeDefinition. The chain stops at the first failure, and
// the write unit of the caller covers all five statements.
bool deleteOldDefinition(std::int64_t meet) {
  return run("DELETE FROM wertung WHERE wettkampf IN (SELECT id FROM wettkampf WHERE veranstaltung = ?)", {meet}) &&
         run("DELETE FROM pflichtzeit WHERE wettkampf IN (SELECT id FROM wettkampf WHERE veranstaltung = ?)",
             {meet}) &&
         run("DELETE FROM wettkampf WHERE veranstaltung = ?", {meet}) &&
         run("DELETE FROM abschnitt WHERE veranstaltung = ?", {meet}) &&
         run("DELETE FROM veranstaltung WHERE id = ?", {meet});
}

// The contact row: an equal row that is no person's or club's (the last one), else a new one.
bool contactRow(const VEVERIMP_DEFINITION& d, std::int64_t& contact) {
  // Looks for a row equal in all nine address fields. Rows belonging to a person or a club are
  // excluded, so a later change to those does not alter the meet's contact.
  std::vector<std::int64_t> found;
  if (!ids(std::string("SELECT id FROM adresse WHERE name = ? AND vorname = ? AND land = ? AND ort = ? AND plz = ?"
                       " AND strassenr = ? AND tel = ? AND fax = ? AND email = ? AND NOT ") +
               kVerdefPersonOrClub + " ORDER BY id",
           {d.zMeldeName, d.zMeldeVorname, d.zMeldeLand, d.zMeldeOrt, d.zMeldePlz, d.zMeldeStrasse, d.zMeldeTelefon,
            d.zMeldeFax, d.zMeldeEmail},
           found))
    return false;
  if (!found.empty()) {
    // The ids are sorted upwards, so the last one is the newest of several equal rows.
    contact = found.back();
    return true;
  }
  contact = newId("adresse");
  // The write takes postcode before town, whereas the query above compares town before postcode.
  // Both are plain texts, so the compiler would not notice a swap.
  return contact >= 0 && vecoreWriteAdresse(kInsert, contact, d.zMeldeName, d.zMeldeVorname, 0, 0, d.zMeldeLand,
                                            d.zMeldePlz, d.zMeldeOrt, d.zMeldeStrasse, d.zMeldeTelefon, d.zMeldeFax,
                                            d.zMeldeEmail, "", "", "", "") == 1;
}

// The writing itself; false at the first statement that failed or was refused, with the record it
// wrote named in record ("Der Wettkampf 5").
bool writeDefinition(const VEVERIMP_DEFINITION& d, std::int64_t target, std::string& record) {
  // Set ahead of each step, so that on any return of false it names the record being handled. A
  // new step needs its own text, or the message would blame the previous one.
  record = "Die bisherige Definition";
  std::int64_t status = 0;
  std::vector<Moved> moved;
  // A target of -1 means a new meet: nothing is read or deleted, and the status stays 0. For an
  // existing meet the status is fetched first, because it is not part of the imported definition
  // and would be lost with the row.
  if (target >= 0) {
    dbSelect(DB_CLUB);
    if (!dbExecute("SELECT status FROM veranstaltung WHERE id = ?", "", 0, -1, {target})) return false;
    if (dbNextRow()) status = dbGetLong(0);
    dbFinishQuery();
    // Reading must come first: after the deletion the join in readMoved would find no events and
    // the entries would lose their assignment.
    if (!readMoved(target, moved) || !deleteOldDefinition(target)) return false;
  }
  std::int64_t contact = -1;
  record = "Die Meldeadresse";
  if (!contactRow(d, contact)) return false;
  record = "Die Veranstaltung " + d.zName;
  // A replaced meet is inserted again under its old id, so references to the meet by id remain
  // right. Only its sessions and events get new ids.
  const std::int64_t meet = target >= 0 ? target : newId("veranstaltung");
  if (meet < 0 ||
      vecoreWriteVeranstaltung(kInsert, meet, d.iAnzAbschnitt, d.iDatumVon, d.iDatumBis, d.iEinzelmeldegeld,
                               d.iStaffelmeldegeld, d.iGeldpauschal, contact, d.iMaxStarts, d.iMeldeschlussDatum,
                               d.iMeldeschlussZeit, d.zName, status, d.zWeb, d.iZeitnahme, d.zBankverbindung,
                               d.zOrtname, d.iBahnlaenge) != 1)
    return false;
  std::map<std::int64_t, std::int64_t> eventOfNumber;  // the first written event of each number
  // Writes from the top down, since each row needs the id of the one above: session, event, then
  // age groups and qualifying times. The file's records are linked by numbers, so each inner loop
  // picks out those that match.
  for (const VEVERIMP_ABSCHNITT& s : d.mAbschnitt) {
    sysStatusProgress("Abschnitt Nr. " + num(s.iNr) + " wird importiert...", -1);
    record = "Der Abschnitt " + num(s.iNr);
    const std::int64_t session = newId("abschnitt");
    if (session < 0 || vecoreWriteAbschnitt(kInsert, session, meet, s.iNr, s.iDatum, s.iEinlass, s.iEinschwimmen,
                                            s.iBeginn, 0, s.iRelativ) != 1)
      return false;
    for (const VEVERIMP_WETTKAMPF& w : d.mWettkampf) {
      if (w.iAbsNr != s.iNr) continue;
      sysStatusProgress("Wettkampf Nr. " + num(w.iWkNr) + " wird importiert...", -1);
      record = "Der Wettkampf " + num(w.iWkNr);
      const std::int64_t event = newId("wettkampf");
      if (event < 0 || vecoreWriteWettkampf(kInsert, event, meet, session, w.iWkNr, w.iSortPos, w.iAnz, w.iArt,
                                            w.iGens, w.iLaenge, w.iSchwimmart, w.iMeldegeld, w.iBestenliste,
                                            w.iLenexId) != 1)
        return false;
      // emplace keeps an existing entry. If number 5 is written twice, with ids 40 and 41, the map
      // holds 40, and the old entries of event 5 go there.
      eventOfNumber.emplace(w.iWkNr, event);
      for (const VEVERIMP_WERTUNG& g : d.mWertung) {
        if (g.iWkNr != w.iWkNr) continue;
        sysStatusProgress("Wertung für Wettkampf Nr. " + num(w.iWkNr) + " wird importiert...", -1);
        record = "Eine Wertung des Wettkampfs " + num(w.iWkNr);
        const std::int64_t id = newId("wertung");
        if (id < 0 || vecoreWriteWertung(kInsert, id, event, g.iSortPos, g.iTyp, g.iVon, g.iBis) != 1) return false;
      }
      // Counted by index because the progress text shows the position in the whole list, starting
      // from 0.
      for (std::size_t i = 0; i < d.mPflichtzeit.size(); ++i) {
        const VEVERIMP_PFLICHTZEIT& p = d.mPflichtzeit[i];
        if (p.iWkNr != w.iWkNr) continue;
        sysStatusProgress("Pflichtzeit " + num(static_cast<std::int64_t>(i)) + " für Wettkampf Nr. " +
                              num(w.iWkNr) + " wird importiert...",
                          -1);
        record = "Eine Pflichtzeit des Wettkampfs " + num(w.iWkNr);
        const std::int64_t id = newId("pflichtzeit");
        if (id < 0 || vecoreWritePflichtzeit(kInsert, id, event, p.iTyp, p.iWertMin, p.iWertMax, p.iZeit) != 1)
          return false;
      }
    }
  }
  // Entries and results follow their event's number; without one they point nowhere (-1), never
  // at a foreign event that reused the id.
  record = "Die Zuordnung der Meldungen und Ergebnisse";
  for (const Moved& m : moved) {
    // An entry of old event 7 gets the id that the new event 7 has just received, say 90. If the
    // new definition has no event 7, it gets -1.
    auto it = eventOfNumber.find(m.eventNr);
    if (!run(std::string("UPDATE ") + m.table + " SET wettkampf = ? WHERE id = ?",
             {it == eventOfNumber.end() ? std::int64_t{-1} : it->second, m.id}))
      return false;
  }
  return true;
}

}  // namespace

// Takes over the definition as a new meet (target -1) or in place of an existing one. All
// questions and the search for an equal meet come before the write unit is opened, so no dialog
// waits inside it. The result is 0 after a blocked or failed take-over.
int veverimpWriteDefinition(const VEVERIMP_DEFINITION& d, std::int64_t target, std::int64_t unassigned,
                            const VEVERIMP_PROGRESS& progress) {
  dbSelect(DB_CLUB);
  // Asked only when events without a known stroke remain. Any answer but yes ends the take-over
  // with 1 and nothing written.
  if (unassigned > 0 &&
      sysMessageShow("Es wurden nicht alle Wettkämpfe einer bekannten Schwimmart zugeordnet. Trotzdem fortfahren?",
                     "", 4, 0, 1, "Ja", 0, "Nein") != 1)
    return 1;
  // The progress callback may be empty; calling it unchecked would then fail.
  auto show = [&](int operation, const std::string& title) {
    if (progress) progress(operation, title);
  };
  // An equal meet (name, place, first and last day) other than the one replaced blocks the
  // take-over before anything is deleted.
  std::vector<std::int64_t> equal;
  // The replaced meet is excluded by its id, as it would often equal its own new version. With
  // target -1 no stored meet is excluded.
  if (!ids("SELECT id FROM veranstaltung WHERE name = ? AND ortname = ? AND datumvon = ? AND datumbis = ?"
           " AND id <> ?",
           {d.zName, d.zOrtname, d.iDatumVon, d.iDatumBis, target}, equal))
    return 0;
  if (!equal.empty()) {
    sysMessageShow("Es wurde auf Basis des Namens, des Ortes und des Datums mindestens eine gleiche Veranstaltung "
                   "gefunden.",
                   "", 2, 0, 1, "OK");
    return 0;
  }
  // Paired with the call with 5 after the write. There is no return between the two, so the
  // display is ended after a failure as well.
  show(4, "Daten werden übernommen");
  sysStatusProgress("Veranstaltungsdaten werden aktualisiert...", -1);
  bool written = false;
  std::string record, conflict;
  {
    // The definition goes in whole or not at all: without one of its records it would define
    // another meet. A record a rule of a table refuses is named in German, not in the engine's words.
    const DbErrorHold hold;
    {
      dbSelect(DB_CLUB);
      // The unit lives in its own inner block, so it has ended before the held error is examined
      // and any message appears. Leaving the block without a commit discards everything, including
      // the deletion of the old meet.
      DbWriteUnit unit;
      if (unit.ok() && writeDefinition(d, target, record)) {
        // Selected again because writeDefinition has passed through many calls that may have
        // changed the selection; the commit must reach the club database.
        dbSelect(DB_CLUB);
        written = unit.commit();
      }
    }
    // Read while hold still exists, since the error is kept only as long as it does. A data
    // conflict is reported below with the record's name; any other error is shown in the
    // database's own words.
    if (!written && dbDataConflict(dbHeldError()))
      conflict = record;
    else if (!written)
      dbShowHeldError();
  }
  show(5, "");
  sysStatusProgress(" ", 0);
  // The message always says that nothing was taken over. The record is named only after a data
  // conflict, for instance "Der Wettkampf 5"; otherwise the sentence ends after the first part.
  if (!written) {
    sysMessageShow("Die Definition konnte nicht importiert werden" +
                       (conflict.empty()
                            ? std::string(".")
                            : ": " + conflict + " wird von der Datenbank nicht angenommen (Datenkonflikt).") +
                       " Es wurden keine Daten übernommen.",
                   "", 2, 0, 1, "OK");
    return 0;
  }
  // A plain box without kind would be titled "QUV – " with nothing after the dash; as on the host
  // side it is a success box.
  sysMessageShow("Die Definition wurde erfolgreich importiert.", "", 16, 0, 1, "OK");
  // Announced only after the commit, once for each table of the definition, so that listeners read
  // the finished state and never a half-written meet.
  for (const char* key : {"db.ve.veranstaltung", "db.ve.abschnitt", "db.ve.wettkampf", "db.ve.wertung",
                          "db.ve.pflichtzeit"})
    sysDataChanged(key);
  return 1;
}
