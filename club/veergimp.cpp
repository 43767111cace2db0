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

// An athlete the club database lacks, or has only as an athlete of another club.
void notFound(const std::string& fileWord, const std::string& name, std::int64_t athlete) {
  if (athlete == -3)
    addLog("Der in der " + fileWord + " gefundene Sportler namens " + name +
               " ist in der Vereinsdatenbank nur als Sportler eines anderen Vereins bekannt. Seine Ergebnisse werden "
               "daher nicht importiert.",
           kInfo, "Person nicht gefunden: " + name);
  else
    addLog("Der in der " + fileWord + " gefundene Sportler namens " + name +
               " wurde nicht in der Vereinsdatenbank gefunden. Seine Ergebnisse können daher nicht importiert werden.",
           kInfo, "Person nicht gefunden: " + name);
}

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
  // A registration number alone never names the athlete: every line is matched by its person.
  VeimportAthletes finder(kVeergimpProtocol);
  std::set<std::int64_t> added;
  std::map<ResultKey, std::int64_t> positions;  // first result of event, round and person
  const std::string word = convToUpper(element);
  std::size_t lineNo = 0;
  for (const auto& rp : defDsvRecords(data, element)) {
    const DSV_RECORD& r = *rp;
    const std::string line = std::to_string(++lineNo) + ". " + word + "-Zeile";
    const std::int64_t clubId = club(r);
    if (clubId < 0) continue;
    const DSV_RECORD* p = person(r);
    if (!p) continue;
    const std::string name(p->value("name"));
    const std::string dsvid(p->value("dsvid"));
    VEIMPORT_PERSON who;
    who.licence = dsvid;
    veimportSplitDsvName(name, who.surname, who.firstName);
    who.year = toInt(p->value("jg"));
    who.club = clubId;
    const std::int64_t athlete = finder.find(who, name, line);
    if (athlete == -2) return 0;
    if (athlete < 0) {
      notFound(fileWord, name, athlete);
      continue;
    }
    addAthlete(model, added, athlete, toInt(dsvid));
    DBVE_STRUCT_EINZELERGEBNIS e;
    e.zName = name;
    e.zZeile = line;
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

// A file without a single individual result (an invitation, an entry file, relays only) would
// end in an import of nothing that looks like success.
int noResults(const std::string& kind) {
  addLog("Die " + kind + "Datei enthält keine Einzelergebnisse; es kann nichts importiert werden. Ist es eine "
         "Ausschreibung oder Meldedatei?",
         kError, "Keine Ergebnisse");
  return 0;
}

bool lenexHasResults(LENEX_DOCUMENT* document) {
  const LENEX_ELEMENT* meet = document ? dataFirstMeet(document) : nullptr;
  if (!meet) return true;  // the reader says what is missing
  for (LENEX_ELEMENT* c = defLenexNamed(dataFirstClub(meet), "CLUB"); c; c = defLenexNextSame(c))
    for (LENEX_ELEMENT* a = defLenexNamed(dataFirstAthlete(c), "ATHLETE"); a; a = defLenexNextSame(a))
      if (defLenexNamed(dataFirstResult(a), "RESULT")) return true;
  return false;
}

// What the writer leaves out whatever is ticked: a result of an event the file does not define and
// a second result of an athlete in one event. Each gets its protocol line before the take-over.
void noteDroppedResults(const VEERGIMP_DATA& model) {
  std::set<std::pair<std::int64_t, int>> seen;  // athlete, event position
  for (const DBVE_STRUCT_EINZELERGEBNIS& e : model.mErgebnis) {
    const int event = veergimpEventOf(model, e.iIDWettkampf, e.iArt);
    std::string why;
    if (event < 0)
      why = "Die Datei enthält keinen passenden Wettkampf.";
    else if (!seen.emplace(e.iIDSportler, event).second)
      why = "Ein zweites Ergebnis desselben Sportlers im selben Wettkampf; übernommen wird nur das erste.";
    else
      continue;
    addLog(e.zZeile + ": " + e.zName + ", Wettkampf " + std::to_string(e.iIDWettkampf) + ": " + why, kWarning,
           "Ergebnis wird nicht übernommen: " + e.zName);
  }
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

  VeimportAthletes finder(kVeergimpProtocol);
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
      const std::string name = lastname + ", " + firstname;
      const std::string athleteLine = "ATHLETE athleteid=\"" + attr(a, "athleteid") + "\" (" + attr(c, "name") + ")";
      const std::int64_t athlete = finder.find({licence, lastname, firstname, year, club}, name, athleteLine);
      if (athlete == -2) return 0;
      if (athlete < 0) {
        notFound("LENEX-Datei", name, athlete);
        continue;
      }
      addAthlete(model, added, athlete, toInt(licence));
      const std::int64_t athleteId = toInt(attr(a, "athleteid"));
      for (LENEX_ELEMENT* r = defLenexNamed(dataFirstResult(a), "RESULT"); r; r = defLenexNextSame(r)) {
        DBVE_STRUCT_EINZELERGEBNIS e;
        e.zName = name;
        e.zZeile = "RESULT resultid=\"" + attr(r, "resultid") + "\"";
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
  const int ok = veimportReadFile(
      path, kVeergimpProtocol, "Wettkampfergebnisliste Vereinsergebnisliste",
      [&model](DSV_DATA& data) {
        // The parser accepts the list type in any case; so does the choice of the reader.
        const std::string list = dsvListTypeName(defDsvValue(data, "format", "listart"));
        const bool club = list == "Vereinsergebnisliste";
        if (!club && list != "Wettkampfergebnisliste") {
          addLog("Die DSV-Datei ist eine " + list + ", keine Ergebnisliste.", kError, "Falsche Listenart " + list);
          return 0;
        }
        if (!defDsvRecords(data, "veranstaltung").empty() &&
            defDsvRecords(data, club ? "personenergebnis" : "pnergebnis").empty())
          return noResults("DSV-");
        return club ? veergimpReadDsvClubResults(model, data) : veergimpReadDsvMeetResults(model, data);
      },
      [&model](LENEX_DOCUMENT* document) {
        if (!lenexHasResults(document)) return noResults("LENEX-");
        return veergimpReadLenexResults(model, document);
      },
      progress);
  if (ok) noteDroppedResults(model);
  return ok;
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
