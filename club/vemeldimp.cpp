// Entry-file import: the data side of the page "Meldedateien importieren" (model, readers, take-over).
#include "club/vemeldimp.h"

#include <algorithm>
#include <map>
#include <optional>

#include "app/log.h"
#include "app/misc.h"
#include "app/sys.h"
#include "club/veimport.h"
#include "db/cascade.h"
#include "db/db.h"
#include "db/vecore.h"
#include "exchange/defread.h"
#include "exchange/dsv.h"
#include "exchange/lenex/lenex.h"
#include "exchange/model/entries_dsv.h"
#include "exchange/model/entries_lenex.h"
#include "exchange/model/xmread.h"
#include "swim/conv.h"

namespace {

constexpr std::int64_t kInfo = 1;
constexpr std::int64_t kError = 2;
constexpr std::int64_t kWarning = 4;

void addLog(const std::string& text, std::int64_t kind, const std::string& title) {
  logAdd(kVemeldimpProtocol, text, kind, title);
}

// The meet, its sessions and events into the model; a DSV entry list's ranking category is not
// taken.
void takeHead(VEMELDIMP_IMPORT& model, const VEIMPORT_HEAD& head, bool category) {
  model.zName = head.zName;
  model.zOrt = head.zOrt;
  model.iBahnlaenge = head.iBahnlaenge;
  model.iZeitmessung = head.iZeitnahme;
  model.iDatumVon = head.iDatumVon;
  model.iDatumBis = head.iDatumBis;
  model.iAnzAbschnitte = static_cast<std::int64_t>(head.mSessions.size());
  for (const VEIMPORT_SESSION& a : head.mSessions) model.mAbschnitte.push_back({-1, a.iDatum, a.iZeit, a.iRelativ, a.iNr});
  for (const VEIMPORT_EVENT& e : head.mEvents)
    model.mWettkaempfe.push_back({-1, e.iAbschnittNr, e.iSortpos, e.iSchwimmart, e.iAnz, e.iArt, e.iGens, e.iLaenge,
                                  e.iNr, category ? e.iBestenliste : 0});
}

// ---- DSV ------------------------------------------------------------------------------------

// The athlete's name as a DSV line writes it.
std::string fileName(const XM_ATHLETE& a) {
  return a.zVorname.empty() ? a.zName : a.zName + ", " + a.zVorname;
}

// One protocol line naming what an entry file holds that the import does not take over.
struct LeftOut {
  std::size_t count;
  const char* word;
  const char* plural;
};
void noteLeftOut(const std::vector<LeftOut>& parts) {
  std::string list;
  for (const LeftOut& p : parts) {
    if (p.count == 0) continue;
    if (!list.empty()) list += ", ";
    list += miscCountText(static_cast<std::int64_t>(p.count), p.word, p.plural, 1, 0, " ");
  }
  if (list.empty()) return;
  addLog("Die Datei enthält außerdem " + list +
             ". Der Meldedateiimport übernimmt nur Einzelmeldungen; diese Angaben werden nicht übernommen.",
         kWarning, "Nicht übernommen: " + list);
}

// The round of the EVENT an ENTRY names by its id; -1 when the file names none.
std::int64_t roundOf(const XM_ENTRIES& entries, const XM_START& s) {
  for (const XM_EVENT& w : entries.Events)
    if (w.iId == s.iEventId && w.iNr == s.iWkNr) return w.eRound;
  return -1;
}

// A file without a single individual entry to take (an invitation, relays only, every entry
// withdrawn) would end in a take-over of nothing that looks like success.
bool noEntries(const XM_ENTRIES& entries, const std::string& kind) {
  for (const XM_CLUB& c : entries.Clubs)
    for (const XM_ATHLETE& a : c.Athletes)
      for (const XM_START& s : a.Starts)
        if (s.eStatus == CONV_STATUS_OK) return false;
  addLog("Die " + kind + "Datei enthält keine Einzelmeldungen; es kann nichts übernommen werden.", kError,
         "Keine Meldungen");
  return true;
}

}  // namespace

VEMELDIMP_IMPORT& vemeldimpModel() {
  static VEMELDIMP_IMPORT model;
  return model;
}

void vemeldimpClear(VEMELDIMP_IMPORT& model) {
  model = VEMELDIMP_IMPORT();
}

VemeldimpKind vemeldimpKindOf(const std::string& path) {
  const std::size_t dot = path.find_last_of('.');
  const std::size_t slash = path.find_last_of("/\\");
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return VemeldimpKind::Other;
  const std::string ext = convToLower(path.substr(dot + 1));
  if (ext == "dsv6" || ext == "dsv7") return VemeldimpKind::Dsv;
  if (ext == "lef" || ext == "lxf") return VemeldimpKind::Lenex;
  return VemeldimpKind::Other;
}

int vemeldimpReadPath(VEMELDIMP_IMPORT& model, const std::string& path) {
  vemeldimpClear(model);
  logCreate(kVemeldimpProtocol);
  return veimportReadFile(
      path, kVemeldimpProtocol, "Vereinsmeldeliste", [&model](DSV_DATA& data) { return vemeldimpReadDsv(model, data); },
      [&model](LENEX_DOCUMENT* document) { return vemeldimpReadLenex(model, document); }, {});
}

int vemeldimpReadDsv(VEMELDIMP_IMPORT& model, DSV_DATA& data) {
  dbSelect(DB_CLUB);
  VEIMPORT_HEAD head;
  veimportReadDsvHead(data, head);
  takeHead(model, head, false);
  XM_ENTRIES entries;
  xmReadEntriesDsv(data, entries, kVemeldimpProtocol);
  const XM_CLUB& c = entries.Clubs.front();
  model.iVerworfen = c.iDroppedStarts;
  if (noEntries(entries, "DSV-")) return 0;

  // The club: by federation and club number, else by name.
  std::int64_t club = -1;
  if (c.bKnown) {
    club = veimportFirstId("SELECT id FROM verein WHERE lsv = ? AND vid = ?", {c.iLsv, c.iKennzahl});
    if (club == -1) club = veimportClubByName(c.zName);
  }
  if (club == -2) return 0;
  if (club < 0) {
    addLog("Der in der DSV-Vereinsmeldeliste gefundene Verein namens " + c.zName +
               " wurde nicht in der Vereinsdatenbank gefunden. Es können daher keine Ergebnisse aus dieser Datei "
               "importiert werden.",
           kError, "Verein nicht gefunden: " + c.zName);
    return 0;
  }
  model.mVereine.push_back({club, c.iKennzahl, c.iLsv});

  VeimportAthletes finder(kVemeldimpProtocol);
  std::size_t lineNo = 0;
  std::vector<std::pair<std::int64_t, VEMELDIMP_START>> starts;  // in file order
  for (const XM_ATHLETE& a : c.Athletes) {
    const std::string fullName = fileName(a);
    const std::int64_t id = finder.find({a.zLizenz, a.zName, a.zVorname, a.iGeburt / 10000, club}, fullName,
                                        std::to_string(++lineNo) + ". PNMELDUNG-Zeile");
    if (id == -2) return 0;
    if (id < 0) {
      addLog("Der in der DSV-Vereinsmeldeliste gefundene Sportler namens " + fullName +
                 " wurde nicht in der Vereinsdatenbank gefunden. Seine Ergebnisse können daher nicht importiert "
                 "werden.",
             kWarning, "Person nicht gefunden: " + fullName);
      continue;
    }
    model.mSportler.push_back({id, club, a.iId, xmInt(a.zLizenz)});
    for (const XM_START& s : a.Starts) starts.push_back({s.iZeile, {-1, id, s.iWkNr, -1, s.iZeit}});
  }
  std::stable_sort(starts.begin(), starts.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
  for (const auto& s : starts) model.mStarts.push_back(s.second);
  noteLeftOut({{c.Relays.size(), "Staffel", "-n"},
              {c.Officials.size(), "Kampfrichter", "-"},
              {c.Coaches.size(), "Trainer", "-"}});
  return 1;
}

int vemeldimpReadLenex(VEMELDIMP_IMPORT& model, LENEX_DOCUMENT* document) {
  XM_ENTRIES entries;
  if (!xmReadEntriesLenex(document, entries)) {
    addLog("Die LENEX-Datei enthält keine Veranstaltung (MEET).", kError, "Keine Veranstaltung");
    return 0;
  }
  dbSelect(DB_CLUB);
  VEIMPORT_HEAD head;
  veimportReadLenexHead(dataFirstMeet(document), head);
  takeHead(model, head, true);

  VeimportAthletes finder(kVemeldimpProtocol);
  std::size_t relays = 0, officials = 0;
  for (const XM_CLUB& c : entries.Clubs) {
    relays += c.Relays.size();
    officials += c.Officials.size();
  }
  noteLeftOut({{relays, "Staffel", "-n"}, {officials, "Kampfrichter", "-"}});
  if (noEntries(entries, "LENEX-")) return 0;
  for (const XM_CLUB& c : entries.Clubs) {
    const std::int64_t club = veimportClubByName(c.zName);
    if (club == -2) return 0;
    if (club < 0) {
      addLog("Der in der LENEX3-Datei gefundene Verein namens " + c.zName +
                 " wurde nicht in der Vereinsdatenbank gefunden. Ergebnisse von Sportlern dieses Vereins können "
                 "daher nicht importiert werden.",
             kInfo, "Verein nicht gefunden: " + c.zName);
      continue;
    }
    model.mVereine.push_back({club, c.iKennzahl, c.iLsv});
    for (const XM_ATHLETE& a : c.Athletes) {
      const std::string name = a.zName + ", " + a.zVorname;
      const std::int64_t id =
          finder.find({a.zLizenz, a.zName, a.zVorname, a.iGeburt / 10000, club}, name,
                      "ATHLETE athleteid=\"" + std::to_string(a.iId) + "\" (" + c.zName + ")");
      if (id == -2) return 0;
      if (id < 0) {
        addLog("Der in der LENEX3-Datei gefundene Sportler namens " + name +
                   " wurde nicht in der Vereinsdatenbank gefunden. Seine Ergebnisse können daher nicht importiert "
                   "werden.",
               kInfo, "Person nicht gefunden: " + name);
        continue;
      }
      model.mSportler.push_back({id, club, 0, xmInt(a.zLizenz)});
      for (const XM_START& s : a.Starts) {
        const std::int64_t event = s.iWkNr == 0 ? -1 : s.iWkNr;  // no EVENT of the entry's id
        // A withdrawn entry is no entry.
        if (s.eStatus != CONV_STATUS_OK) {
          const std::string status = s.eStatus == CONV_STATUS_WITHDRAWN ? "WDR" : "DNS";
          addLog("Die Meldung von " + name + " (ENTRY eventid=\"" + std::to_string(s.iEventId) + "\", Wettkampf " +
                     (event < 0 ? std::string("?") : std::to_string(event)) + ") hat den Status " + status +
                     " (abgemeldet) und wird nicht übernommen.",
                 kInfo, "Abgemeldete Meldung: " + name);
          continue;
        }
        model.mStarts.push_back({-1, id, event, -1, s.iZeit, roundOf(entries, s)});
      }
    }
  }
  return 1;
}

XM_MEETKEY vemeldimpFileMeet(const VEMELDIMP_IMPORT& model) {
  return {model.zName, model.zOrt, model.iDatumVon, model.iBahnlaenge};
}

bool vemeldimpStoredMeet(std::int64_t meet, XM_MEETKEY& out) {
  out = XM_MEETKEY();
  dbSelect(DB_CLUB);
  if (!dbExecute("SELECT name, ortname, datumvon, bahnlaenge FROM veranstaltung WHERE id = ?", "", 0, -1, {meet}))
    return false;
  if (dbNextRow()) out = {dbGetString(0), dbGetString(1), dbGetLong(2), dbGetLong(3)};
  dbFinishQuery();
  return true;
}

// ---------------------------------------------------------------------------------------------
// Take-over

namespace {

int writeSession(std::int64_t meet, VEMELDIMP_ABSCHNITT& a) {
  const std::int64_t id = dbNewId("abschnitt");
  if (id < 0) return 0;
  if (!vecoreWriteAbschnitt(DB_WRITE_INSERT, id, meet, a.iNr, a.iDatum, -1, -1, a.iBeginn, 0, a.iRelativ)) return 0;
  a.iID = id;
  return 1;
}

int writeEvent(std::int64_t meet, std::int64_t session, VEMELDIMP_WETTKAMPF& w);

// The event in a savepoint: one a rule of the database refuses is not created, named in notes, and
// its entries count as without event; 0 after a failure of the database.
int event(std::int64_t meet, std::int64_t session, VEMELDIMP_WETTKAMPF& w,
          std::vector<std::pair<std::string, std::string>>& notes) {
  dbDropHeldError();
  bool written = false;
  {
    DbWriteUnit unit;
    written = unit.ok() && writeEvent(meet, session, w) && unit.commit();
  }
  if (written) return 1;
  if (!dbDataConflict(dbHeldError())) return 0;
  dbDropHeldError();
  w.iID = -1;
  const std::string nr = std::to_string(w.iNr);
  notes.emplace_back("Der Wettkampf " + nr +
                         " wurde nicht angelegt: Die Vereinsdatenbank nimmt ihn nicht an (Datenkonflikt). Seine "
                         "Meldungen werden nicht übernommen.",
                     "Datenkonflikt: Wettkampf " + nr);
  return 1;
}

// The event with one open ranking by birth year.
int writeEvent(std::int64_t meet, std::int64_t session, VEMELDIMP_WETTKAMPF& w) {
  const std::int64_t id = dbNewId("wettkampf");
  if (id < 0) return 0;
  if (!vecoreWriteWettkampf(DB_WRITE_INSERT, id, meet, session, w.iNr, w.iSortpos, w.iAnz, w.iArt, w.iGens,
                            w.iDistanz, w.iNrSa, 0, w.iBestenliste))
    return 0;
  w.iID = id;
  const std::int64_t wertung = dbNewId("wertung");
  if (wertung < 0) return 0;
  return vecoreWriteWertung(DB_WRITE_INSERT, wertung, id, 1, 0, 0, 0);
}

// Of the events of one number the one an entry goes into: of the round the file names when there
// is one, else the first stage (timed final or heats), else the first. nullptr without any.
template <typename Event, typename ArtOf>
Event* pickByRound(const std::vector<Event*>& events, ArtOf artOf, std::int64_t round) {
  if (events.empty()) return nullptr;
  if (round >= 0)
    for (Event* e : events)
      if (artOf(*e) == round) return e;
  for (Event* e : events)
    if (artOf(*e) == CONV_ROUND_TIMED_FINAL || artOf(*e) == CONV_ROUND_HEATS) return e;
  return events.front();
}

// The meet's event of the file's event (see veimportStoredEvent).
std::int64_t storedEvent(const VEMELDIMP_IMPORT& model, std::int64_t meet, const VEMELDIMP_WETTKAMPF& w,
                         XM_RACE& race) {
  const auto ofNumber = std::count_if(model.mWettkaempfe.begin(), model.mWettkaempfe.end(),
                                      [&](const VEMELDIMP_WETTKAMPF& x) { return x.iNr == w.iNr; });
  return veimportStoredEvent(meet, w.iNr, w.iArt, ofNumber == 1, race);
}

XM_RACE fileRace(const VEMELDIMP_IMPORT& model, const VEMELDIMP_WETTKAMPF& w) {
  return {w.iAnz, w.iDistanz, w.iNrSa, w.iGens, model.iBahnlaenge};
}

// "Meier, Anna" for the protocol; "Sportler #12" when the name cannot be read.
std::string athleteName(std::int64_t id) {
  std::string name = "Sportler #" + std::to_string(id);
  if (!dbExecute("SELECT adresse.name, adresse.vorname FROM sportler, adresse"
                 " WHERE sportler.adresse = adresse.id AND sportler.id = ?",
                 "", 0, -1, {id}))
    return name;
  if (dbNextRow()) name = miscFormatName(dbGetString(0), dbGetString(1));
  dbFinishQuery();
  return name;
}

const VEMELDIMP_ABSCHNITT* sessionOf(const VEMELDIMP_IMPORT& model, std::int64_t nr) {
  for (const VEMELDIMP_ABSCHNITT& a : model.mAbschnitte)
    if (a.iNr == nr) return &a;
  return nullptr;
}

void resetIds(VEMELDIMP_IMPORT& model) {
  for (auto& a : model.mAbschnitte) a.iID = -1;
  for (auto& w : model.mWettkaempfe) w.iID = -1;
  for (auto& s : model.mStarts) s.iID = -1;
}

int writeAll(VEMELDIMP_IMPORT& model, std::int64_t meet, const std::set<std::int64_t>& athletes,
             VEMELDIMP_RESULT& result, std::vector<std::pair<std::string, std::string>>& notes) {
  const std::string n = "Nr. ";
  std::map<const VEMELDIMP_WETTKAMPF*, std::string> mismatch;  // events whose stored twin is another race
  if (meet < 0) {
    meet = veimportFirstId("SELECT id FROM veranstaltung WHERE name = ? AND ortname = ? AND datumvon = ?",
                   {model.zName, model.zOrt, model.iDatumVon});
    if (meet == -2) return 0;
  }
  result.iVeranstaltung = meet;
  if (meet < 0) {
    result.bNeu = 1;
    sysStatus("Veranstaltungsdaten werden importiert...");
    meet = dbNewId("veranstaltung");
    if (meet < 0) return 0;
    if (!vecoreWriteVeranstaltung(DB_WRITE_INSERT, meet, model.iAnzAbschnitte, model.iDatumVon, model.iDatumBis, 0,
                                  0, 0, -1, 0, -1, -1, model.zName, 0, "", model.iZeitmessung, "", model.zOrt,
                                  model.iBahnlaenge))
      return 0;
    result.iVeranstaltung = meet;
    for (VEMELDIMP_ABSCHNITT& a : model.mAbschnitte) {
      sysStatus("Abschnitt " + n + std::to_string(a.iNr) + " wird importiert...");
      if (!writeSession(meet, a)) return 0;
      for (VEMELDIMP_WETTKAMPF& w : model.mWettkaempfe) {
        // An event goes in once, under the first session of its number.
        if (w.iNrAbschnitt != a.iNr || w.iID >= 0) continue;
        sysStatus("Wettkampf " + n + std::to_string(w.iNr) + " wird importiert...");
        if (!event(meet, a.iID, w, notes)) return 0;
      }
    }
  } else {
    sysStatus("Veranstaltungsdaten werden aktualisiert...");
    // A file of another course adds no session or event: they would be the file's course in a meet
    // of another.
    XM_MEETKEY stored;
    if (!vemeldimpStoredMeet(meet, stored)) return 0;
    const bool otherCourse = xmCourseDiffers(model.iBahnlaenge, stored.iBahnlaenge);
    for (VEMELDIMP_ABSCHNITT& a : model.mAbschnitte) {
      const std::int64_t id =
          veimportFirstId("SELECT abschnitt.id FROM abschnitt WHERE abschnitt.veranstaltung = ? AND abschnitt.nr = ?",
                  {meet, a.iNr});
      if (id == -2) return 0;
      if (id >= 0) {
        a.iID = id;
        continue;
      }
      if (otherCourse) continue;
      sysStatus("Abschnitt " + n + std::to_string(a.iNr) + " wird nachgetragen...");
      if (!writeSession(meet, a)) return 0;
    }
    sysStatus("Wettkämpfe werden aktualisiert...");
    for (VEMELDIMP_WETTKAMPF& w : model.mWettkaempfe) {
      XM_RACE race;
      const std::int64_t id = storedEvent(model, meet, w, race);
      if (id == -2) return 0;
      if (id >= 0) {
        // Another race under the number takes no entry of the file's.
        race.iBahnlaenge = stored.iBahnlaenge;
        const std::string other = xmRaceMismatch(w.iNr, race, fileRace(model, w));
        if (other.empty())
          w.iID = id;
        else
          mismatch[&w] = other;
        continue;
      }
      if (otherCourse) {
        mismatch[&w] = "Wettkampf " + std::to_string(w.iNr) + " der Meldedatei (" + xmRaceText(fileRace(model, w)) +
                       ", " + convCourse(std::to_string(model.iBahnlaenge), CONV_DB, CONV_GERMAN) +
                       ") fehlt in der gewählten Veranstaltung (" +
                       convCourse(std::to_string(stored.iBahnlaenge), CONV_DB, CONV_GERMAN) +
                       ") und wird dort nicht angelegt";
        continue;
      }
      // An event whose session the file does not have is not written.
      const VEMELDIMP_ABSCHNITT* a = sessionOf(model, w.iNrAbschnitt);
      if (!a || a->iID < 0) continue;
      sysStatus("Wettkampf " + n + std::to_string(w.iNr) + " wird nachgetragen...");
      if (!event(meet, a->iID, w, notes)) return 0;
    }
    for (const VEMELDIMP_WETTKAMPF& w : model.mWettkaempfe)
      if (mismatch.count(&w)) result.mAbweichungen.push_back(mismatch[&w]);
  }

  // The entries the meet holds already, read once: one look-up per start would scan an event's
  // entries again and again.
  std::set<std::pair<std::int64_t, std::int64_t>> held;  // sportler, wettkampf
  if (!result.bNeu) {
    if (!dbExecute("SELECT meldung.sportler, meldung.wettkampf FROM meldung, wettkampf"
                   " WHERE meldung.wettkampf = wettkampf.id AND wettkampf.veranstaltung = ?",
                   "", 0, -1, {meet}))
      return 0;
    while (dbNextRow()) held.emplace(dbGetLong(0), dbGetLong(1));
    dbFinishQuery();
  }
  for (VEMELDIMP_START& s : model.mStarts) {
    if (!athletes.count(s.iIDSportler)) continue;
    sysStatus("Meldung von Sportler #" + std::to_string(s.iIDSportler) + " im Wettkampf " + n +
              std::to_string(s.iNrWettkampf) + " wird importiert...");
    std::vector<const VEMELDIMP_WETTKAMPF*> ofNumber;
    if (s.iNrWettkampf >= 0)
      for (const VEMELDIMP_WETTKAMPF& w : model.mWettkaempfe)
        if (w.iNr == s.iNrWettkampf) ofNumber.push_back(&w);
    const VEMELDIMP_WETTKAMPF* event =
        pickByRound(ofNumber, [](const VEMELDIMP_WETTKAMPF& w) { return w.iArt; }, s.iRunde);
    if (event && mismatch.count(event)) {
      ++result.iAbweichend;
      const std::string name = athleteName(s.iIDSportler);
      notes.emplace_back("Die Meldung von " + name + " im Wettkampf " + std::to_string(s.iNrWettkampf) +
                             " wurde nicht übernommen: " + mismatch[event] + ".",
                         "Anderer Wettkampf: " + name);
      continue;
    }
    if (!event || event->iID < 0) {
      ++result.iOhneWettkampf;
      continue;
    }
    if (!held.emplace(s.iIDSportler, event->iID).second) {
      ++result.iVorhanden;
      continue;
    }
    const std::int64_t id = dbNewId("meldung");
    if (id < 0) return 0;
    // An entry a rule of the database refuses is left out, named. It is one statement, which the
    // file engine undoes by itself; a server, where a failed statement ends the transaction, gets a
    // savepoint around it.
    dbDropHeldError();
    bool written = false;
    {
      rt::DbConnection* db = dbConnection(dbCurrentConnection());
      std::optional<DbWriteUnit> unit;
      if (db && rt::dbEngine(*db) == rt::DbEngine::Server) unit.emplace();
      written = (!unit || unit->ok()) &&
                vecoreWriteMeldung(DB_WRITE_INSERT, id, s.iIDSportler, event->iID, s.iZeittyp, s.iZeit) &&
                (!unit || unit->commit());
    }
    if (!written) {
      if (!dbDataConflict(dbHeldError())) return 0;
      dbDropHeldError();
      ++result.iKonflikt;
      const std::string name = athleteName(s.iIDSportler);
      notes.emplace_back("Die Meldung von " + name + " im Wettkampf " + std::to_string(s.iNrWettkampf) +
                             " wurde nicht übernommen: Die Vereinsdatenbank nimmt sie nicht an (Datenkonflikt).",
                         "Datenkonflikt: " + name);
      continue;
    }
    s.iID = id;
    ++result.iGeschrieben;
  }
  return 1;
}

}  // namespace

int vemeldimpWriteEntries(VEMELDIMP_IMPORT& model, std::int64_t meet, const std::set<std::int64_t>& athletes,
                          VEMELDIMP_RESULT& result) {
  result = VEMELDIMP_RESULT();
  resetIds(model);
  dbSelect(DB_CLUB);
  std::vector<std::pair<std::string, std::string>> notes;  // protocol lines: text, title
  bool ok;
  {
    const DbErrorHold hold;  // a data conflict is named in the protocol, not in the engine's words
    {
      DbWriteUnit unit;
      ok = unit.ok() && writeAll(model, meet, athletes, result, notes) == 1 && unit.commit();
    }
    // The meet or a session refused by a rule of a table: nothing can hang on it. Said in German;
    // any other failure is one of the database itself, as the engine says it.
    if (!ok && dbDataConflict(dbHeldError()))
      addLog("Die Veranstaltung oder einer ihrer Abschnitte wird von der Vereinsdatenbank nicht angenommen "
             "(Datenkonflikt); es wurde nichts übernommen.",
             kError, "Datenkonflikt");
    else if (!ok)
      dbShowHeldError();
  }
  dbSelect(DB_CLUB);
  if (!ok) {
    resetIds(model);
    result = VEMELDIMP_RESULT();
    return 0;
  }
  for (const auto& [text, title] : notes) addLog(text, kWarning, title);
  return 1;
}

// ---------------------------------------------------------------------------------------------
// Status line and lists

std::int64_t vemeldimpCountStarts(const VEMELDIMP_IMPORT& model, std::int64_t athlete) {
  return std::count_if(model.mStarts.begin(), model.mStarts.end(),
                       [athlete](const VEMELDIMP_START& s) { return s.iIDSportler == athlete; });
}

std::string vemeldimpStatusText(std::int64_t entries, std::int64_t athletes, std::int64_t clubs,
                                std::int64_t groups) {
  std::string text = std::string("Übernommen ") + (entries == 1 ? "wird" : "werden") + " " +
                     miscCountText(entries, "Meldung", "-en", 1, 0, " ") + " von " +
                     miscCountText(athletes, "Sportler", "-n", 1, 0, " ") + " aus ";
  if (clubs > 0)
    text += miscCountText(clubs, "Verein", "-en", 1, 0, " ");
  else if (groups > 0)
    text += miscCountText(groups, "Gruppe", "-n", 1, 0, " ");
  return text;
}

namespace {

int queryRows(const std::string& sql, const rt::DbParams& params, std::vector<VEMELDIMP_ROW>& out, int columns) {
  out.clear();
  dbSelect(DB_CLUB);
  if (!dbExecute(sql, "", 0, -1, params)) return 0;
  while (dbNextRow()) {
    VEMELDIMP_ROW r;
    r.iId = dbGetLong(0);
    r.zName = dbGetString(1);
    if (columns == 3) r.zVorname = dbGetString(2);
    if (columns == 5) {
      r.iDatum = dbGetLong(2);
      r.iStatus = dbGetLong(3);
      r.iBahnlaenge = dbGetLong(4);
    }
    out.push_back(std::move(r));
  }
  dbFinishQuery();
  return 1;
}

}  // namespace

int vemeldimpQueryClubs(std::vector<VEMELDIMP_ROW>& out) {
  return queryRows(
      "SELECT verein.id, adresse.name FROM verein, adresse WHERE adresse.id = verein.adresse ORDER BY adresse.name",
      {}, out, 2);
}

int vemeldimpQueryGroups(std::vector<VEMELDIMP_ROW>& out) {
  return queryRows("SELECT gruppe.id, gruppe.name FROM gruppe ORDER BY gruppe.name", {}, out, 2);
}

int vemeldimpQueryMeets(std::vector<VEMELDIMP_ROW>& out) {
  if (!queryRows("SELECT id, name, datumvon, status, bahnlaenge FROM veranstaltung ORDER BY datumvon DESC", {},
                 out, 5))
    return 0;
  out.erase(std::remove_if(out.begin(), out.end(), [](const VEMELDIMP_ROW& r) { return r.iStatus == 4; }),
            out.end());
  return 1;
}

int vemeldimpQueryClubAthletes(std::int64_t club, std::vector<VEMELDIMP_ROW>& out) {
  return queryRows(
      "SELECT sportler.id, adresse.name, adresse.vorname"
      " FROM (adresse INNER JOIN sportler ON sportler.adresse = adresse.id)"
      " INNER JOIN startrecht ON (startrecht.sportler = sportler.id AND startrecht.datumbis = 0)"
      " WHERE startrecht.verein = ?",
      {club}, out, 3);
}

int vemeldimpQueryGroupAthletes(std::int64_t group, std::vector<VEMELDIMP_ROW>& out) {
  return queryRows(
      "SELECT sportler.id, adresse.name, adresse.vorname FROM sportler, adresse"
      " WHERE sportler.adresse = adresse.id AND sportler.gruppe = ?",
      {group}, out, 3);
}
