// Entry-file import: the data side of the page "Meldedateien importieren" (model, readers, take-over).
#include "club/vemeldimp.h"

#include <algorithm>
#include <unordered_map>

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
#include "swim/conv.h"

namespace {

constexpr std::int64_t kInfo = 1;
constexpr std::int64_t kError = 2;
constexpr std::int64_t kWarning = 4;

std::int64_t toInt(std::string_view text) {
  return miscTextToInt(std::string(text));
}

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

const std::vector<std::unique_ptr<DSV_RECORD>>& records(const DSV_DATA& data, const char* element) {
  static const std::vector<std::unique_ptr<DSV_RECORD>> none;
  auto it = data.mElemente.find(element);
  return it == data.mElemente.end() ? none : it->second.Datensaetze;
}

std::string_view field(const DSV_DATA& data, const char* element, const char* attribute) {
  const auto& r = records(data, element);
  return r.empty() ? std::string_view() : r.front()->value(attribute);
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

// ---- LENEX ----------------------------------------------------------------------------------


const std::string& attr(const LENEX_ELEMENT* e, std::string_view name) {
  return dataGetAttribute(e, name);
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

  // The club: by federation and club number, else by name.
  const std::string name(field(data, "verein", "bezeichnung"));
  const std::int64_t lsv = toInt(field(data, "verein", "lsv"));
  const std::int64_t kennzahl = toInt(field(data, "verein", "kennzahl"));
  std::int64_t club = -1;
  if (!records(data, "verein").empty()) {
    club = veimportFirstId("SELECT id FROM verein WHERE lsv = ? AND vid = ?", {lsv, kennzahl});
    if (club == -1) club = veimportClubByName(name);
  }
  if (club == -2) return 0;
  if (club < 0) {
    addLog("Der in der DSV-Vereinsmeldeliste gefundene Verein namens " + name +
               " wurde nicht in der Vereinsdatenbank gefunden. Es können daher keine Ergebnisse aus dieser Datei "
               "importiert werden.",
           kError, "Verein nicht gefunden: " + name);
    return 0;
  }
  model.mVereine.push_back({club, kennzahl, lsv});

  std::unordered_map<std::int64_t, std::int64_t> byPersId;  // persid -> sportler.id, the first wins
  VeimportAthletes finder(kVemeldimpProtocol);
  std::size_t lineNo = 0;
  for (const auto& r : records(data, "pnmeldung")) {
    const std::string fullName(r->value("name"));
    VEIMPORT_PERSON who;
    who.licence = r->value("dsvid");
    veimportSplitDsvName(fullName, who.surname, who.firstName);
    who.year = toInt(r->value("jg"));
    who.club = club;
    const std::int64_t id = finder.find(who, fullName, std::to_string(++lineNo) + ". PNMELDUNG-Zeile");
    if (id == -2) return 0;
    if (id < 0) {
      addLog("Der in der DSV-Vereinsmeldeliste gefundene Sportler namens " + fullName +
                 " wurde nicht in der Vereinsdatenbank gefunden. Seine Ergebnisse können daher nicht importiert "
                 "werden.",
             kWarning, "Person nicht gefunden: " + fullName);
      continue;
    }
    VEMELDIMP_SPORTLER s;
    s.iID = id;
    s.iIDVerein = club;
    s.iLizenz = toInt(r->value("dsvid"));
    s.iPersID = toInt(r->value("persid"));
    model.mSportler.push_back(s);
    byPersId.emplace(s.iPersID, id);
  }

  for (const auto& r : records(data, "startpn")) {
    auto it = byPersId.find(toInt(r->value("persid")));
    if (it == byPersId.end()) continue;
    VEMELDIMP_START s;
    s.iIDSportler = it->second;
    s.iNrWettkampf = toInt(r->value("wknr"));
    s.iZeit = toInt(convTime(0, r->value("zeit"), CONV_DSV, CONV_DB));
    model.mStarts.push_back(s);
  }
  noteLeftOut({{records(data, "stmeldung").size(), "Staffel", "-n"},
              {records(data, "karimeldung").size(), "Kampfrichter", "-"},
              {records(data, "trainer").size(), "Trainer", "-"}});
  return 1;
}

int vemeldimpReadLenex(VEMELDIMP_IMPORT& model, LENEX_DOCUMENT* document) {
  LENEX_ELEMENT* meet = document ? dataFirstMeet(document) : nullptr;
  if (!meet) {
    addLog("Die LENEX-Datei enthält keine Veranstaltung (MEET).", kError, "Keine Veranstaltung");
    return 0;
  }
  dbSelect(DB_CLUB);
  VEIMPORT_HEAD head;
  veimportReadLenexHead(meet, head);
  takeHead(model, head, true);
  std::unordered_map<std::int64_t, std::int64_t> eventNumbers;  // eventid -> number, the first wins
  for (const VEIMPORT_EVENT& e : head.mEvents) {
    const std::string& eventid = attr(e.pEvent, "eventid");
    if (!veimportTrim(eventid).empty()) eventNumbers.emplace(dataTextToNumber(eventid), e.iNr);
  }

  VeimportAthletes finder(kVemeldimpProtocol);
  std::size_t relays = 0, officials = 0;
  for (LENEX_ELEMENT* c = defLenexNamed(dataFirstClub(meet), "CLUB"); c; c = defLenexNextSame(c)) {
    for (LENEX_ELEMENT* r = defLenexNamed(dataFirstRelay(c), "RELAY"); r; r = defLenexNextSame(r)) ++relays;
    for (LENEX_ELEMENT* o = defLenexNamed(dataFirstOfficial(c), "OFFICIAL"); o; o = defLenexNextSame(o)) ++officials;
  }
  noteLeftOut({{relays, "Staffel", "-n"}, {officials, "Kampfrichter", "-"}});
  for (LENEX_ELEMENT* c = defLenexNamed(dataFirstClub(meet), "CLUB"); c; c = defLenexNextSame(c)) {
    const std::string& name = attr(c, "name");
    const std::int64_t club = veimportClubByName(name);
    if (club == -2) return 0;
    if (club < 0) {
      addLog("Der in der LENEX3-Datei gefundene Verein namens " + name +
                 " wurde nicht in der Vereinsdatenbank gefunden. Ergebnisse von Sportlern dieses Vereins können "
                 "daher nicht importiert werden.",
             kInfo, "Verein nicht gefunden: " + name);
      continue;
    }
    model.mVereine.push_back({club, toInt(attr(c, "code")), toInt(attr(c, "region"))});
    for (LENEX_ELEMENT* a = defLenexNamed(dataFirstAthlete(c), "ATHLETE"); a; a = defLenexNextSame(a)) {
      const std::string& lastname = attr(a, "lastname");
      const std::string& firstname = attr(a, "firstname");
      const std::string& licence = attr(a, "license");
      const std::int64_t year = toInt(attr(a, "birthdate").substr(0, 4));
      const std::int64_t id =
          finder.find({licence, lastname, firstname, year, club}, lastname + ", " + firstname,
                      "ATHLETE athleteid=\"" + attr(a, "athleteid") + "\" (" + name + ")");
      if (id == -2) return 0;
      if (id < 0) {
        addLog("Der in der LENEX3-Datei gefundene Sportler namens " + lastname + ", " + firstname +
                   " wurde nicht in der Vereinsdatenbank gefunden. Seine Ergebnisse können daher nicht importiert "
                   "werden.",
               kInfo, "Person nicht gefunden: " + lastname + ", " + firstname);
        continue;
      }
      model.mSportler.push_back({id, club, 0, toInt(licence)});
      for (LENEX_ELEMENT* en = defLenexNamed(dataFirstEntry(a), "ENTRY"); en; en = defLenexNextSame(en)) {
        VEMELDIMP_START s;
        s.iIDSportler = id;
        auto it = eventNumbers.find(dataTextToNumber(attr(en, "eventid")));
        s.iNrWettkampf = it == eventNumbers.end() ? -1 : it->second;
        // A withdrawn entry is no entry.
        const std::string status = convToUpper(veimportTrim(attr(en, "status")));
        if (status == "WDR" || status == "DNS") {
          addLog("Die Meldung von " + lastname + ", " + firstname + " (ENTRY eventid=\"" + attr(en, "eventid") +
                     "\", Wettkampf " + (s.iNrWettkampf < 0 ? std::string("?") : std::to_string(s.iNrWettkampf)) +
                     ") hat den Status " + status + " (abgemeldet) und wird nicht übernommen.",
                 kInfo, "Abgemeldete Meldung: " + lastname + ", " + firstname);
          continue;
        }
        s.iZeit = toInt(convTime(0, attr(en, "entrytime"), CONV_LENEX, CONV_DB));
        model.mStarts.push_back(s);
      }
    }
  }
  return 1;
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
             VEMELDIMP_RESULT& result) {
  const std::string n = "Nr. ";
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
        if (!writeEvent(meet, a.iID, w)) return 0;
      }
    }
  } else {
    sysStatus("Veranstaltungsdaten werden aktualisiert...");
    for (VEMELDIMP_ABSCHNITT& a : model.mAbschnitte) {
      const std::int64_t id =
          veimportFirstId("SELECT abschnitt.id FROM abschnitt WHERE abschnitt.veranstaltung = ? AND abschnitt.nr = ?",
                  {meet, a.iNr});
      if (id == -2) return 0;
      if (id >= 0) {
        a.iID = id;
        continue;
      }
      sysStatus("Abschnitt " + n + std::to_string(a.iNr) + " wird nachgetragen...");
      if (!writeSession(meet, a)) return 0;
    }
    sysStatus("Wettkämpfe werden aktualisiert...");
    for (VEMELDIMP_WETTKAMPF& w : model.mWettkaempfe) {
      const std::int64_t id =
          veimportFirstId("SELECT wettkampf.id FROM wettkampf WHERE wettkampf.veranstaltung = ? AND wettkampf.nr = ?",
                  {meet, w.iNr});
      if (id == -2) return 0;
      if (id >= 0) {
        w.iID = id;
        continue;
      }
      // An event whose session the file does not have is not written.
      const VEMELDIMP_ABSCHNITT* a = sessionOf(model, w.iNrAbschnitt);
      if (!a || a->iID < 0) continue;
      sysStatus("Wettkampf " + n + std::to_string(w.iNr) + " wird nachgetragen...");
      if (!writeEvent(meet, a->iID, w)) return 0;
    }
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
    const VEMELDIMP_WETTKAMPF* event = nullptr;
    if (s.iNrWettkampf >= 0)
      for (const VEMELDIMP_WETTKAMPF& w : model.mWettkaempfe)
        if (w.iNr == s.iNrWettkampf) {
          event = &w;
          break;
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
    if (!vecoreWriteMeldung(DB_WRITE_INSERT, id, s.iIDSportler, event->iID, s.iZeittyp, s.iZeit)) return 0;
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
  DbWriteUnit unit;
  const bool ok = unit.ok() && writeAll(model, meet, athletes, result) == 1 && unit.commit();
  dbSelect(DB_CLUB);
  if (!ok) {
    resetIds(model);
    result = VEMELDIMP_RESULT();
  }
  return ok ? 1 : 0;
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
