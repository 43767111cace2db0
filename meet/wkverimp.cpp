// Meet-definition import: the definition model, its DSV and LENEX readers, the reading of a file
// and the writing of a new meet.
#include "meet/wkverimp.h"

#include <algorithm>
#include <map>
#include <memory>
#include <string_view>

#include "app/log.h"
#include "app/misc.h"
#include "app/sys.h"
#include "db/cascade.h"
#include "db/db.h"
#include "db/wkcore.h"
#include "exchange/defread.h"
#include "exchange/dsv.h"
#include "exchange/lenex/lenex.h"
#include "exchange/model/meetdef_dsv.h"
#include "exchange/model/meetdef_lenex.h"
#include "rt/fs.h"
#include "swim/conv.h"

namespace {

// XM_AGE_UNCALCULATED is folded into typ 0. Every other kind passes with its number unchanged, so
// the values of the XM_ age kinds are also what ends up in the typ columns; renumbering them would
// change what is stored.
std::int64_t kindCode(const XM_AGES& a) {
  return a.eKind == XM_AGE_UNCALCULATED ? 0 : a.eKind;
}

// A file without this contact still gives a record, filled from a default XM_CONTACT, so
// writeDefinition has a person to write for both roles of the meet.
WKVERIMP_PERSON person(const std::optional<XM_CONTACT>& contact) {
  const XM_CONTACT c = contact.value_or(XM_CONTACT());
  WKVERIMP_PERSON p;
  p.zVorname = c.zVorname;
  p.zName = c.zName;
  p.zOrt = c.zOrt;
  p.zPlz = c.zPlz;
  p.zAdresse = c.zStrasse;
  p.zTelefon = c.zTelefon;
  p.zTelefax = c.zFax;
  p.zEmail = c.zEmail;
  p.zLand = c.zLand;
  return p;
}

// The host's form of a definition read from either format.
void fromModel(const XM_MEETDEF& m, WKVERIMP_DEFINITION& definition) {
  // The lists below are only appended to and some fields are set only under a condition, so the
  // definition has to arrive empty; rows of an earlier file would otherwise stay in front of the
  // new ones.
  WKVERIMP_VERANSTALTUNG& v = definition.Veranstaltung;
  v.Meldeadresse = person(m.Address);
  v.Verantwortlicher = person(m.Contact);
  v.zName = m.zName;
  v.iMeldeschlussdatum = m.iMeldeschlussDatum;
  v.iMeldeschlusszeit = m.iMeldeschlussZeit;
  v.zWebsite = m.zWeb;
  v.iMaxstarts = m.iMaxStarts;
  if (m.Bank) {
    // The file has no account holder; the organiser stands for it.
    v.zBankinhaber = m.zVeranstalter;
    v.zBankinstitut = m.Bank->zInstitut;
    v.zBankiban = m.Bank->zIban;
    v.zBankbic = m.Bank->zBic;
  }
  v.zVeranstalter = m.zVeranstalter;
  v.zAusrichter = m.zAusrichter;
  // An empty currency must not overwrite the record's default "EUR".
  if (!m.zWaehrung.empty()) v.zWaehrung = m.zWaehrung;
  // The meet's own nation wins, then the venue's country; with neither the field is empty.
  v.zNation = !m.zNation.empty() ? m.zNation : m.Venue ? m.Venue->zLand : std::string();

  for (const XM_SESSION& x : m.Sessions) {
    WKVERIMP_ABSCHNITT& s = definition.mAbschnitte.emplace_back();
    s.iNr = x.iNr;
    s.iDatum = x.iDatum;
    s.iBeginn = x.iBeginn;
    s.iEinlass = x.iEinlass;
    s.iEinschwimmen = x.iEinschwimmen;
    s.iKarisitzung = x.iKarisitzung;
    s.iMannsitzung = x.iMannsitzung;
    // A negative session value means the session names no timing and the meet's applies; 0 counts
    // as given.
    s.iZeitmessung = x.iTiming >= 0 ? x.iTiming : m.iTiming;
    s.zRelativ = x.bRelativ ? "nach vorherigem Abschnitt" : "";
    // The venue with the session's lanes; without a venue the meet's town.
    WKVERIMP_ANLAGE& a = s.Anlage;
    // Each session carries its own copy of the pool, but the course is known only for the whole
    // meet. Of these copies writeDefinition stores only the first session's.
    a.iBahnlaenge = m.eCourse;
    a.zOrt = m.zOrt;
    if (m.Venue) {
      a.zName = m.Venue->zName;
      a.zAdresse = m.Venue->zStrasse;
      a.zPlz = m.Venue->zPlz;
      a.zOrt = m.Venue->zOrt;
    }
    // Without pool data the lanes stay 0 to 0, which wkverimpPoolLanesKnown reads as "no lanes
    // given".
    if (x.Pool) {
      a.iErstebahn = x.Pool->iErsteBahn;
      a.iLetztebahn = x.Pool->iLetzteBahn;
      a.zTemperatur = x.Pool->zTemperatur;
    }
  }
  for (const XM_EVENT& x : m.Events) {
    WKVERIMP_WETTKAMPF& w = definition.mWettkaempfe.emplace_back();
    w.iAbschnitt = x.iAbschnitt;
    w.iSortpos = x.iSortPos;
    w.iNr = x.iNr;
    w.iAnz = x.iAnz;
    w.iDistanz = x.iDistanz;
    w.iSchwimmart = x.iStroke;
    w.iGens = x.eGender;
    w.iArt = x.eRound;
    w.iBestenliste = x.iBestenliste;
    // The meet keeps no meet-wide fee: where the file gives an event none, the meet's fee for
    // single or relay entries applies.
    w.iMeldegeld = x.iMeldegeld != 0 ? x.iMeldegeld : x.iAnz > 1 ? m.iStaffelmeldegeld : m.iEinzelmeldegeld;
    // The link is kept as number and round because event ids exist only once the rows are written.
    // Without a match iQualiNr stays 0, which writeDefinition takes as no link.
    if (const XM_EVENT* q = xmNamedQualifying(m.Events, x)) {
      w.iQualiNr = q->iNr;
      w.iQualiArt = q->eRound;
    }
  }
  for (const XM_AGEGROUP& x : m.AgeGroups) {
    WKVERIMP_STANDARDWERTUNG& g = definition.mWertungen.emplace_back();
    g.iWettkampf = x.iWkNr;
    // The round is kept beside the number so that the writing can tell the rankings of heats and
    // final apart when both share one number.
    g.iArt = x.eRound;
    g.iSortpos = x.iSortPos;
    g.zName = x.zName;
    g.iTyp = kindCode(x.Ages);
    g.iWertmin = x.Ages.iMin;
    g.iWertmax = x.Ages.iMax;
  }
  for (const XM_QUALIFYING& x : m.Qualifying) {
    WKVERIMP_PFLICHTZEIT& p = definition.mPflichtzeiten.emplace_back();
    p.iWettkampf = x.iWkNr;
    p.iArt = x.eRound;
    p.iZeit = x.iZeit;
    p.iTyp = kindCode(x.Ages);
    p.iWertmin = x.Ages.iMin;
    p.iWertmax = x.Ages.iMax;
  }
}

}  // namespace

// The one instance is built at the first call and handed out by reference, so what the page
// changes, such as an assigned stroke, is what wkverimpImport later gets from it.
WKVERIMP_DEFINITION& wkverimpDefinition() {
  static WKVERIMP_DEFINITION definition;
  return definition;
}

void wkverimpClear(WKVERIMP_DEFINITION& definition) {
  // Assigning a fresh record also brings back the defaults that are not empty, such as the
  // currency "EUR", which clearing field by field could miss.
  definition = WKVERIMP_DEFINITION();
}

int wkverimpReadDsv(WKVERIMP_DEFINITION& definition, DSV_DATA& data) {
  XM_MEETDEF m;
  xmReadMeetDsv(data, m, kWkverimpProtocol);
  fromModel(m, definition);
  return 1;
}

int wkverimpReadLenex(WKVERIMP_DEFINITION& definition, LENEX_DOCUMENT* document) {
  XM_MEETDEF m;
  // The reader fills a local model, and the definition is touched only after it succeeded.
  if (!xmReadMeetLenex(document, m, kWkverimpProtocol)) return 0;
  fromModel(m, definition);
  return 1;
}

bool wkverimpKnownExtension(const std::string& path) {
  return defKnownExtension(path);
}

int wkverimpReadFile(WKVERIMP_DEFINITION& definition, const std::string& path, const WKVERIMP_PROGRESS& progress) {
  // This test comes before the clearing, so a refused path leaves the earlier definition and
  // protocol as they were; a caller that wants them gone clears them itself, as the page does.
  if (path.empty() || !wkverimpKnownExtension(path)) return -1;
  wkverimpClear(definition);
  logCreate(kWkverimpProtocol);
  // Each format has its own callback. The DSV one reports nothing back, while the LENEX one passes
  // on the 0 of a document without a MEET.
  const int read = defReadFile(
      path, kWkverimpProtocol, [&definition](DSV_DATA& data) { wkverimpReadDsv(definition, data); },
      [&definition](LENEX_DOCUMENT* document) { return wkverimpReadLenex(definition, document); }, progress);
  // Missing lanes only add a warning after a successful read; the result stays 1, since the user
  // can still choose an existing pool.
  if (read == 1 && !wkverimpPoolLanesKnown(definition))
    logAdd(kWkverimpProtocol,
           "Die Datei gibt keine Bahnen der Anlage an. Eine aus der Datei angelegte Anlage erhält die Bahnen 0 bis 0, "
           "mit denen keine Läufe gesetzt werden können: Bitte eine vorhandene Anlage wählen oder die Bahnen der "
           "Anlage nach dem Import unter Grunddaten > Wettkampfanlagen eintragen.",
           4, "Keine Bahnen angegeben", "", kWkverimpProtocol);
  return read;
}

bool wkverimpPoolLanesKnown(const WKVERIMP_DEFINITION& definition) {
  // Without sessions there is no pool to judge, and true keeps the warning and the "ohne Bahnen"
  // text away.
  if (definition.mAbschnitte.empty()) return true;
  const WKVERIMP_ANLAGE& pool = definition.mAbschnitte.front().Anlage;
  // Both ends count: lanes 1 to 8 give 8, while the unset 0 to 0 gives 1 and so falls below the
  // required two.
  return pool.iLetztebahn - pool.iErstebahn + 1 >= 2;
}

std::string wkverimpPoolFromFileText(const WKVERIMP_DEFINITION& definition) {
  return wkverimpPoolLanesKnown(definition) ? "< aus Datei anlegen >" : "< aus Datei anlegen: ohne Bahnen >";
}

// ---------------------------------------------------------------------------------------------
// Writing

namespace {

// First argument of every wkcoreWrite call below, each time with an id just drawn by newId.
constexpr std::int64_t kInsert = 0;

// Clears the status line before the box appears and returns 0, so the caller can return the call
// itself.
int failImport(const std::string& text) {
  sysStatusProgress(" ", 0);
  sysMessageShow(text, "", 2, 0, 1, "OK");
  return 0;
}

// Whether a meet of the name exists, in any letter case; -1 when the query failed.
int meetNameTaken(const std::string& name) {
  // Both names are lowered by convToLower and compared here, not in the SQL, so "Stadtpokal" meets
  // "STADTPOKAL". The rows are read to the end before the query is finished. As -1 is not 0
  // either, callers must test the sign to tell a failed query from a found name.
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
  // The selected database is shared state, so it is set again before each id is drawn. Callers
  // treat a negative id as a failure.
  dbSelect(DB_COMPETITION);
  return dbNewId(table);
}

std::int64_t writePerson(const WKVERIMP_PERSON& p) {
  const std::int64_t id = newId("person");
  // A failed id skips the write, and both failures give -1, so the caller has one test to make.
  if (id < 0 || !wkcoreWritePerson(kInsert, id, p.zName, p.zVorname, p.zAdresse, p.zPlz, p.zOrt, p.zTelefon,
                                   p.zTelefax, p.zEmail, &p.zLand))
    return -1;
  return id;
}

// A file gives no event names: the event gets the one the definition editor makes.
std::string eventName(const WKVERIMP_WETTKAMPF& w) {
  // The name is built when the event is written, so a stroke assigned after the reading is already
  // in it.
  return w.zName.empty() ? convEventName(w.iAnz, w.iDistanz, w.iSchwimmart, w.iGens) : w.zName;
}

// Whether the definition has a competition of the number and round.
bool hasRound(const WKVERIMP_DEFINITION& d, std::int64_t nr, std::int64_t art) {
  return std::any_of(d.mWettkaempfe.begin(), d.mWettkaempfe.end(),
                     [&](const WKVERIMP_WETTKAMPF& w) { return w.iNr == nr && w.iArt == art; });
}

// The writing itself; false at the first write that failed or was refused, with the record it
// wrote named in record ("Der Wettkampf 5").
bool writeDefinition(const WKVERIMP_DEFINITION& d, std::int64_t pool, std::string& record) {
  // The record text is set before each attempt, never after it; on a false return it therefore
  // names the record that failed.
  record = "Die Meldeadresse";
  const std::int64_t address = writePerson(d.Veranstaltung.Meldeadresse);
  if (address < 0) return false;
  record = "Der Verantwortliche";
  const std::int64_t contact = writePerson(d.Veranstaltung.Verantwortlicher);
  if (contact < 0) return false;
  // Null without sessions, in which case no pool is made from the file.
  const WKVERIMP_ANLAGE* from = d.mAbschnitte.empty() ? nullptr : &d.mAbschnitte.front().Anlage;
  // A file with a venue name, or without one but with its lanes (a LENEX MEET/POOL without
  // FACILITY), gives a pool, named after the town when the file names none; otherwise the
  // sessions have none (-1).
  if (pool < 0 && from && (!from->zName.empty() || wkverimpPoolLanesKnown(d))) {
    const WKVERIMP_ANLAGE& a = *from;
    const std::string name = a.zName.empty() ? a.zOrt : a.zName;
    record = "Die Wettkampfstätte " + name;
    // From here the parameter holds the new pool's id, and every session below is written with it.
    pool = newId("anlage");
    if (pool < 0 || !wkcoreWriteAnlage(kInsert, pool, name, a.zAdresse, a.zPlz, a.zOrt, a.iBahnlaenge, a.zTiefe,
                                       a.zTemperatur, a.zLeinen, a.iErstebahn, a.iLetztebahn))
      return false;
  }
  const WKVERIMP_VERANSTALTUNG& v = d.Veranstaltung;
  record = "Die Veranstaltung " + v.zName;
  // Persons and pool come first because the rows that follow need their ids: the meet takes
  // contact and address, each session takes meet and pool.
  const std::int64_t meet = newId("veranstaltung");
  if (meet < 0 || !wkcoreWriteVeranstaltung(kInsert, meet, v.zName, v.zVeranstalter, v.zAusrichter, v.zWebsite,
                                            v.zBesonderes, contact, address, v.zBankinhaber, v.zBankiban,
                                            v.zBankbic, v.zBankinstitut, v.iMeldeschlussdatum,
                                            v.iMeldeschlusszeit, v.iMaxstarts, v.zWaehrung, v.zNation))
    return false;
  std::map<std::pair<std::int64_t, std::int64_t>, std::int64_t> ids;  // number and round -> event id
  // The pointers stay valid because the definition is const and its lists do not grow during the
  // writing.
  std::vector<std::pair<std::int64_t, const WKVERIMP_WETTKAMPF*>> named;  // event id, its row
  for (const WKVERIMP_ABSCHNITT& s : d.mAbschnitte) {
    sysStatusProgress("Abschnitt Nr. " + std::to_string(s.iNr) + " wird importiert...", -1);
    record = "Der Abschnitt " + std::to_string(s.iNr);
    const std::int64_t session = newId("abschnitt");
    if (session < 0 ||
        !wkcoreWriteAbschnitt(kInsert, session, meet, s.iNr, "", s.iDatum, s.iEinlass, s.iEinschwimmen,
                              s.iKarisitzung, s.iTechsitzung, s.iMannsitzung, s.iBeginn, s.zRelativ, 0, pool,
                              s.iZeitmessung))
      return false;
    for (const WKVERIMP_WETTKAMPF& w : d.mWettkaempfe) {
      // The match goes by session number, not by list position, so sessions sharing a number would
      // each get the competition as a row of its own.
      if (w.iAbschnitt != s.iNr) continue;
      sysStatusProgress("Wettkampf Nr. " + std::to_string(w.iNr) + " wird importiert...", -1);
      record = "Der Wettkampf " + std::to_string(w.iNr);
      const std::int64_t event = newId("wettkampf");
      if (event < 0 ||
          !wkcoreWriteWettkampf(kInsert, event, session, 0, w.iNr, w.iSortpos, eventName(w), w.zZusatz, w.iAnz,
                                w.iDistanz,
                                w.iSchwimmart, w.iGens, w.iArt, w.iBestenliste, 0, 0, 0, 0, 0, w.iMeldegeld, 0, 0,
                                0, 0, 0, 0, "", 0, 0, "", 0))
        return false;
      // emplace does not overwrite: if a number and round occur twice, the first event written
      // remains the one a qualifying link finds.
      ids.emplace(std::make_pair(w.iNr, w.iArt), event);
      // The link has to wait, since the round it names may stand later in the list or in a later
      // session and have no id yet.
      if (w.iQualiNr > 0) named.emplace_back(event, &w);
      // Heats and final of one number keep their own rankings; a competition the file gives none
      // of its round takes those of its number.
      const bool ownRankings = std::any_of(d.mWertungen.begin(), d.mWertungen.end(), [&](const auto& g) {
        return g.iWettkampf == w.iNr && g.iArt == w.iArt;
      });
      for (const WKVERIMP_STANDARDWERTUNG& g : d.mWertungen) {
        // Example: number 7 has events with iArt 1 and 2, and rankings only for iArt 1. Event 1
        // has its own and takes those, plus any with iArt -1; event 2 has none, so it takes all
        // rankings of number 7.
        if (g.iWettkampf != w.iNr || (ownRankings && g.iArt >= 0 && g.iArt != w.iArt)) continue;
        sysStatusProgress("Wertung für Wettkampf Nr. " + std::to_string(w.iNr) + " wird importiert...", -1);
        record = (g.zName.empty() ? std::string("Eine Wertung") : "Die Wertung \"" + g.zName + "\"") +
                 " des Wettkampfs " + std::to_string(w.iNr);
        const std::int64_t id = newId("standardwertung");
        if (id < 0 || !wkcoreWriteStandardwertung(kInsert, id, event, g.iSortpos, g.iTyp, g.iWertmin, g.iWertmax,
                                                  g.zName, "", 0, 0, -1))
          return false;
      }
      for (std::size_t i = 0; i < d.mPflichtzeiten.size(); ++i) {
        const WKVERIMP_PFLICHTZEIT& p = d.mPflichtzeiten[i];
        // A qualifying time belongs to the competition of its round; one whose round no
        // competition of the number has, to every competition of the number.
        if (p.iWettkampf != w.iNr || (p.iArt >= 0 && p.iArt != w.iArt && hasRound(d, w.iNr, p.iArt))) continue;
        sysStatusProgress("Pflichtzeit " + std::to_string(i) + " für Wettkampf Nr. " + std::to_string(w.iNr) +
                              " wird importiert...",
                          -1);
        record = "Eine Pflichtzeit des Wettkampfs " + std::to_string(w.iNr);
        const std::int64_t id = newId("pflichtzeit");
        if (id < 0 || !wkcoreWritePflichtzeit(kInsert, id, event, p.iTyp, p.iWertmin, p.iWertmax, p.iZeit))
          return false;
      }
    }
  }
  // The qualifying round the file named, once every event has its id.
  for (const auto& [event, w] : named) {
    const auto q = ids.find({w->iQualiNr, w->iQualiArt});
    // A named round the definition does not contain is no error; the event just stays without the
    // link.
    if (q == ids.end()) continue;
    dbSelect(DB_COMPETITION);
    // The values follow the question marks: first the id of the qualifying round, then the event
    // that gets it. A result other than 1 fails the whole import.
    if (dbExecute("UPDATE wettkampf SET qualidef = ? WHERE id = ?", "", 1, -1, {q->second, event}) != 1) return false;
  }
  return true;
}

}  // namespace

int wkverimpImport(const WKVERIMP_DEFINITION& definition, std::int64_t unassigned, std::int64_t pool,
                   const WKVERIMP_PROGRESS& progress) {
  dbSelect(DB_COMPETITION);
  // Asked before the progress window opens and before anything is written, so declining leaves
  // nothing to undo.
  if (unassigned > 0 &&
      sysMessageShow("Es wurden nicht alle Wettkämpfe einer bekannten Schwimmart zugeordnet. Trotzdem fortfahren?",
                     "", 4, 0, 1, "Ja", 2, "Nein") != 1)
    return 1;
  // Calling an empty std::function throws, and the parameter is empty by default, hence the check
  // in one place.
  auto show = [&](int operation, const std::string& title) {
    if (progress) progress(operation, title);
  };
  show(4, "Daten werden übernommen");
  sysStatusProgress("Veranstaltungsdaten werden aktualisiert...", -1);
  const int taken = meetNameTaken(definition.Veranstaltung.zName);
  // Both a found name and a failed query (-1) stop the import here, but only the found name gets
  // its own message box.
  if (taken != 0) {
    show(5, "");
    sysStatusProgress(" ", 0);
    if (taken > 0)
      sysMessageShow("Es wurde auf Basis des Namens mindestens eine gleiche Veranstaltung gefunden.", "", 2, 0, 1,
                     "OK");
    return 0;
  }
  bool written = false;
  std::string record, conflict;
  {
    // The definition is stored whole or not at all: without one of its records it would define
    // another meet. A record a rule of a table refuses is named in German, not in the engine's words.
    const DbErrorHold hold;
    {
      // The inner block ends the write unit before the held error is looked at and a message can
      // appear. Only commit() makes the records last, and it is reached only when writeDefinition
      // has stored all of them.
      dbSelect(DB_COMPETITION);
      DbWriteUnit unit;
      if (unit.ok() && writeDefinition(definition, pool, record)) {
        // Selected again so that the commit does not depend on which database the writers left
        // selected.
        dbSelect(DB_COMPETITION);
        written = unit.commit();
      }
    }
    // The error has to be read while the hold above still exists. A data conflict only fills the
    // text for the box below; other errors are shown by dbShowHeldError.
    if (!written && dbDataConflict(dbHeldError()))
      conflict = record;
    else if (!written)
      dbShowHeldError();
  }
  show(5, "");
  // With record "Der Wettkampf 5" the box reads "... nicht importiert werden: Der Wettkampf 5 wird
  // von der Datenbank nicht angenommen (Datenkonflikt). Es wurden keine Daten übernommen." Without
  // a conflict a full stop takes the place of the middle part.
  if (!written)
    return failImport("Die Definition konnte nicht importiert werden" +
                      (conflict.empty() ? std::string(".")
                                        : ": " + conflict + " wird von der Datenbank nicht angenommen (Datenkonflikt).") +
                      " Es wurden keine Daten übernommen.");
  sysStatusProgress(" ", 0);
  sysMessageShow("Die Definition wurde erfolgreich importiert.", "", 16, 0, 1, "OK");
  // Announced only after the commit, one key for each table the writing can touch. The import page
  // itself checks "db.wk.anlage" when it is opened and then reloads its pool chooser.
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
  // Only the gender is lowered, as it ends the phrase; the stroke keeps its capital letter.
  text += " " + convToLower(convGender(std::to_string(event.iGens), CONV_DB, CONV_GERMAN));
  return text;
}

std::string wkverimpWebLink(const std::string& text) {
  // The page opens whatever comes back unless it is empty, so this filter alone decides which
  // texts of a file can become a link.
  return defWebLink(text);
}

std::string wkverimpMailLink(const std::string& text) {
  return defMailLink(text);
}
