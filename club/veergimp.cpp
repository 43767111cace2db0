// Result import: the model, the DSV and LENEX result readers and the file dispatch.
#include "club/veergimp.h"

#include <tuple>
#include <unordered_map>

#include "app/log.h"
#include "app/misc.h"
#include "club/veimport.h"
#include "club/vemeldimp.h"
#include "db/db.h"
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
  logAdd(kVeergimpProtocol, text, kind, title);
}

// Athletes looked up once per licence and name: the id, -1 when not found, -2 after a failure.
class AthleteFinder {
 public:
  std::int64_t find(const std::string& licence, const std::string& surname, const std::string& firstName,
                    std::int64_t year) {
    const std::string code = veimportTrim(licence);
    std::string key = code;
    key += '\x1f';
    key += surname;
    key += '\x1f';
    key += firstName;
    key += '\x1f';
    key += std::to_string(year);
    auto it = cache_.find(key);
    if (it != cache_.end()) return it->second;
    const std::int64_t id = veimportFindAthlete(code, surname, firstName, year);
    if (id != -2) cache_.emplace(std::move(key), id);
    return id;
  }

 private:
  std::unordered_map<std::string, std::int64_t> cache_;
};

// Adds the athlete to the model once.
void addAthlete(VEERGIMP_DATA& model, std::set<std::int64_t>& added, std::int64_t id, std::int64_t dsvid) {
  if (added.insert(id).second) model.mSportler.push_back({id, dsvid});
}

// Position key of a result for its splits: event number, round and the file's athlete id.
struct ResultKey {
  std::int64_t nr, art, person;
  bool operator<(const ResultKey& o) const {
    return std::tie(nr, art, person) < std::tie(o.nr, o.art, o.person);
  }
};

std::int64_t statusPlace(std::string_view status, const char* const codes[5]) {
  for (int i = 0; i < 5; ++i)
    if (codes[i] && status == codes[i]) return -(i + 1);
  return 0;
}

// ---- DSV ------------------------------------------------------------------------------------

const char* const kDsvStatus[5] = {"DS", "NA", "AB", "AU", "ZU"};

// The meet, its sessions and events into the model.
void takeHead(VEERGIMP_DATA& model, const VEIMPORT_HEAD& head) {
  model.zName = head.zName;
  model.zOrt = head.zOrt;
  model.iBahnlaenge = head.iBahnlaenge;
  model.iZeitnahme = head.iZeitnahme;
  model.iDatumVon = head.iDatumVon;
  model.iDatumBis = head.iDatumBis;
  model.iAnzAbschnitt = static_cast<std::int64_t>(head.mSessions.size());
  for (const VEIMPORT_SESSION& a : head.mSessions) model.mAbschnitt.push_back({0, a.iNr, a.iDatum, a.iZeit, a.iRelativ});
  for (const VEIMPORT_EVENT& e : head.mEvents)
    model.mWettkampf.push_back({0, e.iNr, e.iAbschnittNr, e.iSortpos, e.iSchwimmart, e.iAnz, e.iArt, e.iGens, e.iLaenge,
                                e.iBestenliste});
}

// A file without its meet record (parsers pass it with a warning) gives nothing to import.
int readDsvMeet(VEERGIMP_DATA& model, DSV_DATA& data) {
  if (defDsvRecords(data, "veranstaltung").empty()) {
    addLog("Die DSV-Datei enthält keine Veranstaltung (VERANSTALTUNG).", kError, "Keine Veranstaltung");
    return 0;
  }
  VEIMPORT_HEAD head;
  veimportReadDsvHead(data, head);
  takeHead(model, head);
  return 1;
}

// A club by federation and club number, else by name; one join, the numbers first.
std::int64_t dsvClub(const DSV_RECORD& r) {
  return veimportFirstId(
      "SELECT verein.id FROM verein LEFT JOIN adresse ON verein.adresse = adresse.id"
      " WHERE (verein.lsv = ? AND verein.vid = ?) OR adresse.name = ?"
      " ORDER BY (verein.lsv = ? AND verein.vid = ?) DESC, verein.id",
      {toInt(r.value("lsv")), toInt(r.value("kennzahl")), std::string(r.value("bezeichnung")), toInt(r.value("lsv")),
       toInt(r.value("kennzahl"))});
}

// The results, their athletes and their splits; `person` gives the record holding name, jg and
// dsvid of a result (nullptr: skip it), `club` its club (-1: skip it).
int readDsvResults(VEERGIMP_DATA& model, DSV_DATA& data, const char* element, const std::string& fileWord,
                   const std::function<const DSV_RECORD*(const DSV_RECORD&)>& person,
                   const std::function<std::int64_t(const DSV_RECORD&)>& club) {
  AthleteFinder finder;
  std::set<std::int64_t> added;
  std::unordered_map<std::int64_t, std::int64_t> byDsvId;  // athletes found so far by registration number
  std::map<ResultKey, std::int64_t> positions;  // first result of event, round and person
  for (const auto& rp : defDsvRecords(data, element)) {
    const DSV_RECORD& r = *rp;
    if (club(r) < 0) continue;
    const DSV_RECORD* p = person(r);
    if (!p) continue;
    const std::string name(p->value("name"));
    const std::string dsvid(p->value("dsvid"));
    const std::int64_t dsvNumber = toInt(dsvid);
    std::int64_t athlete = -1;
    if (dsvNumber > 0) {
      auto known = byDsvId.find(dsvNumber);
      if (known != byDsvId.end()) athlete = known->second;
    }
    if (athlete < 0) {
      std::string surname, firstName;
      veimportSplitDsvName(name, surname, firstName);
      athlete = finder.find(dsvid, surname, firstName, toInt(p->value("jg")));
      if (athlete == -2) return 0;
      if (athlete < 0) {
        addLog("Der in der " + fileWord + " gefundene Sportler namens " + name +
                   " wurde nicht in der Vereinsdatenbank gefunden. Seine Ergebnisse können daher nicht importiert "
                   "werden.",
               kInfo, "Person nicht gefunden: " + name);
        continue;
      }
      addAthlete(model, added, athlete, dsvNumber);
      if (dsvNumber > 0) byDsvId.emplace(dsvNumber, athlete);
    }
    DBVE_STRUCT_EINZELERGEBNIS e;
    e.iID = toInt(r.value("persid"));
    e.iIDSportler = athlete;
    e.iIDWettkampf = toInt(r.value("wknr"));
    e.iArt = toInt(convRound(r.value("wkart"), CONV_DSV, CONV_DB));
    e.iPlatz = toInt(r.value("platz"));
    e.iZeit = toInt(convTime(0, r.value("zeit"), CONV_DSV, CONV_DB));
    const std::string status = veimportTrim(r.value("nichtwertung"));
    if (!status.empty()) {
      e.iZeit = 0;
      if (const std::int64_t place = statusPlace(status, kDsvStatus); place < 0) e.iPlatz = place;
    }
    positions.emplace(ResultKey{e.iIDWettkampf, e.iArt, e.iID}, static_cast<std::int64_t>(model.mErgebnis.size()));
    model.mErgebnis.push_back(e);
  }
  for (const auto& r : defDsvRecords(data, "pnzwischenzeit")) {
    const ResultKey key{toInt(r->value("wknr")), toInt(convRound(r->value("wkart"), CONV_DSV, CONV_DB)),
                        toInt(r->value("persid"))};
    auto it = positions.find(key);
    if (it == positions.end()) continue;
    VEERGIMP_ZWISCHENZEIT z;
    z.iErgebnis = it->second;
    z.iDistanz = toInt(r->value("distanz"));
    z.iZeit = toInt(convTime(0, r->value("zeit"), CONV_DSV, CONV_DB));
    model.mZwischenzeit.push_back(z);
  }
  return 1;
}

// ---- LENEX ----------------------------------------------------------------------------------

const char* const kLenexStatus[5] = {"DSQ", "DNS", "WDR", "DNF", nullptr};


const std::string& attr(const LENEX_ELEMENT* e, std::string_view name) {
  return defLenexAttr(e, name);
}

}  // namespace

VEERGIMP_DATA& veergimpModel() {
  static VEERGIMP_DATA model;
  return model;
}

void veergimpClear(VEERGIMP_DATA& model) {
  model = VEERGIMP_DATA();
}

int veergimpReadDsvMeetResults(VEERGIMP_DATA& model, DSV_DATA& data) {
  dbSelect(DB_CLUB);
  if (!readDsvMeet(model, data)) return 0;
  std::map<std::int64_t, std::int64_t> clubs;  // kennzahl -> verein.id, the first found
  for (const auto& r : defDsvRecords(data, "verein")) {
    const std::int64_t id = dsvClub(*r);
    if (id == -2) return 0;
    const std::string name(r->value("bezeichnung"));
    if (id < 0) {
      addLog("Der in der DSV-Wettkampfergebnisdatei gefundene Verein namens " + name +
                 " wurde nicht in der Vereinsdatenbank gefunden. Ergebnisse von Sportlern dieses Vereins können "
                 "daher nicht importiert werden.",
             kInfo, "Verein nicht gefunden: " + name);
      continue;
    }
    model.mVerein.push_back({id, toInt(r->value("kennzahl"))});
    clubs.emplace(model.mVerein.back().iKennzahl, id);
  }
  return readDsvResults(
      model, data, "pnergebnis", "DSV-Wettkampfergebnisdatei", [](const DSV_RECORD& r) { return &r; },
      [&clubs](const DSV_RECORD& r) {
        auto it = clubs.find(toInt(r.value("kennzahl")));
        return it == clubs.end() ? std::int64_t{-1} : it->second;
      });
}

int veergimpReadDsvClubResults(VEERGIMP_DATA& model, DSV_DATA& data) {
  dbSelect(DB_CLUB);
  if (!readDsvMeet(model, data)) return 0;
  const auto& clubRecords = defDsvRecords(data, "verein");
  const std::string name = defDsvValue(data, "verein", "bezeichnung");
  const std::int64_t id = clubRecords.empty() ? -1 : dsvClub(*clubRecords.front());
  if (id == -2) return 0;
  if (id < 0) {
    addLog("Der in der DSV-Vereinsergebnisdatei gefundene Verein namens " + name +
               " wurde nicht in der Vereinsdatenbank gefunden. Es können daher keine Ergebnisse aus dieser Datei "
               "importiert werden.",
           kError, "Verein nicht gefunden: " + name);
    return 0;
  }
  model.mVerein.push_back({id, toInt(clubRecords.front()->value("kennzahl"))});
  std::unordered_map<std::string, const DSV_RECORD*> persons;  // persid text -> first person record
  for (const auto& p : defDsvRecords(data, "person")) persons.emplace(std::string(p->value("persid")), p.get());
  return readDsvResults(
      model, data, "personenergebnis", "DSV-Vereinsergebnisdatei",
      [&persons](const DSV_RECORD& r) -> const DSV_RECORD* {
        auto it = persons.find(std::string(r.value("persid")));
        return it == persons.end() ? nullptr : it->second;
      },
      [id](const DSV_RECORD&) { return id; });
}

int veergimpReadLenexResults(VEERGIMP_DATA& model, LENEX_DOCUMENT* document) {
  LENEX_ELEMENT* meet = document ? dataFirstMeet(document) : nullptr;
  if (!meet) {
    addLog("Die LENEX-Datei enthält keine Veranstaltung (MEET).", kError, "Keine Veranstaltung");
    return 0;
  }
  dbSelect(DB_CLUB);
  VEIMPORT_HEAD head;
  veimportReadLenexHead(meet, head);
  takeHead(model, head);
  // Read once: the events by eventid and every event's rankings by resultid (the first wins).
  std::unordered_map<std::int64_t, std::size_t> eventById;
  std::vector<std::unordered_map<std::string, std::int64_t>> places(head.mEvents.size());
  for (std::size_t i = 0; i < head.mEvents.size(); ++i) {
    const LENEX_ELEMENT* e = head.mEvents[i].pEvent;
    const std::string& eventid = attr(e, "eventid");
    if (!veimportTrim(eventid).empty()) eventById.emplace(dataTextToNumber(eventid), i);
    for (LENEX_ELEMENT* g = defLenexNamed(dataFirstAgeGroup(e), "AGEGROUP"); g; g = defLenexNextSame(g))
      for (LENEX_ELEMENT* k = defLenexNamed(dataFirstRanking(g), "RANKING"); k; k = defLenexNextSame(k))
        places[i].emplace(attr(k, "resultid"), toInt(attr(k, "place")));
  }

  AthleteFinder finder;
  std::set<std::int64_t> added;
  for (LENEX_ELEMENT* c = defLenexNamed(dataFirstClub(meet), "CLUB"); c; c = defLenexNextSame(c)) {
    const std::string& name = attr(c, "name");
    const std::int64_t club = veimportClubByName(name);
    if (club == -2) return 0;
    if (club < 0) {
      addLog("Der in der LENEX-Datei gefundene Verein namens " + name +
                 " wurde nicht in der Vereinsdatenbank gefunden. Ergebnisse von Sportlern dieses Vereins können "
                 "daher nicht importiert werden.",
             kInfo, "Verein nicht gefunden: " + name);
      continue;
    }
    model.mVerein.push_back({club, toInt(attr(c, "code"))});
    for (LENEX_ELEMENT* a = defLenexNamed(dataFirstAthlete(c), "ATHLETE"); a; a = defLenexNextSame(a)) {
      const std::string& lastname = attr(a, "lastname");
      const std::string& firstname = attr(a, "firstname");
      const std::string& licence = attr(a, "license");
      const std::int64_t year = toInt(convDate(attr(a, "birthdate"), CONV_LENEX, CONV_DB).substr(0, 4));
      const std::int64_t athlete = finder.find(licence, lastname, firstname, year);
      if (athlete == -2) return 0;
      if (athlete < 0) {
        addLog("Der in der LENEX-Datei gefundene Sportler namens " + lastname + ", " + firstname +
                   " wurde nicht in der Vereinsdatenbank gefunden. Seine Ergebnisse können daher nicht importiert "
                   "werden.",
               kInfo, "Person nicht gefunden: " + lastname + ", " + firstname);
        continue;
      }
      addAthlete(model, added, athlete, toInt(licence));
      const std::int64_t athleteId = toInt(attr(a, "athleteid"));
      for (LENEX_ELEMENT* r = defLenexNamed(dataFirstResult(a), "RESULT"); r; r = defLenexNextSame(r)) {
        DBVE_STRUCT_EINZELERGEBNIS e;
        e.iID = athleteId;
        e.iIDSportler = athlete;
        const std::string& eventid = attr(r, "eventid");
        auto ev = veimportTrim(eventid).empty() ? eventById.end() : eventById.find(dataTextToNumber(eventid));
        if (ev != eventById.end()) {
          const VEERGIMP_WETTKAMPF& w = model.mWettkampf[ev->second];
          e.iIDWettkampf = w.iNr;
          e.iArt = w.iArt;
          auto place = places[ev->second].find(attr(r, "resultid"));
          if (place != places[ev->second].end()) e.iPlatz = place->second;
        }
        e.iZeit = toInt(convTime(0, attr(r, "swimtime"), CONV_LENEX, CONV_DB));
        const std::string status = veimportTrim(attr(r, "status"));
        if (!status.empty()) {
          e.iZeit = 0;
          if (const std::int64_t place = statusPlace(status, kLenexStatus); place < 0) e.iPlatz = place;
        }
        const std::int64_t position = static_cast<std::int64_t>(model.mErgebnis.size());
        model.mErgebnis.push_back(e);
        for (LENEX_ELEMENT* sp = defLenexNamed(dataFirstSplit(r), "SPLIT"); sp; sp = defLenexNextSame(sp)) {
          VEERGIMP_ZWISCHENZEIT z;
          z.iErgebnis = position;
          z.iDistanz = toInt(attr(sp, "distance"));
          z.iZeit = toInt(convTime(0, attr(sp, "swimtime"), CONV_LENEX, CONV_DB));
          model.mZwischenzeit.push_back(z);
        }
      }
    }
  }
  return 1;
}

int veergimpReadPath(VEERGIMP_DATA& model, const std::string& path, const VEERGIMP_PROGRESS& progress) {
  veergimpClear(model);
  logCreate(kVeergimpProtocol);
  return veimportReadFile(
      path, kVeergimpProtocol, "Wettkampfergebnisliste Vereinsergebnisliste",
      [&model](DSV_DATA& data) {
        return defDsvValue(data, "format", "listart") == "Vereinsergebnisliste" ? veergimpReadDsvClubResults(model, data)
                                                                                 : veergimpReadDsvMeetResults(model, data);
      },
      [&model](LENEX_DOCUMENT* document) { return veergimpReadLenexResults(model, document); }, progress);
}

int veergimpEventOf(const VEERGIMP_DATA& model, std::int64_t nr, std::int64_t art) {
  int byNumber = -1, count = 0;
  for (std::size_t i = 0; i < model.mWettkampf.size(); ++i) {
    const VEERGIMP_WETTKAMPF& w = model.mWettkampf[i];
    if (w.iNr != nr) continue;
    if (w.iArt == art) return static_cast<int>(i);
    if (count++ == 0) byNumber = static_cast<int>(i);
  }
  return count == 1 ? byNumber : -1;
}

std::map<std::int64_t, std::int64_t> veergimpResultsPerId(const VEERGIMP_DATA& model) {
  std::map<std::int64_t, std::int64_t> out;
  for (const DBVE_STRUCT_EINZELERGEBNIS& e : model.mErgebnis) ++out[e.iID];
  return out;
}

std::string veergimpSummary(std::int64_t results, std::int64_t athletes, std::int64_t clubs, std::int64_t groups) {
  std::string text = std::string("Übernommen ") + (results == 1 ? "wird" : "werden") + " " +
                     miscCountText(results, "Ergebnis", "-se", 1, 0, " ") + " von " +
                     miscCountText(athletes, "Sportler", "-n", 1, 0, " ") + " aus ";
  if (clubs > 0)
    text += miscCountText(clubs, "Verein", "-en", 1, 0, " ");
  else if (groups > 0)
    text += miscCountText(groups, "Gruppe", "-n", 1, 0, " ");
  return text;
}
