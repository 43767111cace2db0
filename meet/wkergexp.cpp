// Result files of a hosted meet: collecting, naming, writing, reading back.
#include "meet/wkergexp.h"

#include <algorithm>
#include <map>
#include <set>
#include <tuple>

#include "app/log.h"
#include "app/misc.h"
#include "app/prefs.h"
#include "app/sys.h"
#include "db/db.h"
#include "exchange/dsv.h"
#include "exchange/lenex/lenex.h"
#include "exchange/model/results.h"
#include "exchange/model/results_dsv.h"
#include "exchange/model/results_lenex.h"
#include "exchange/model/xmtypes.h"
#include "meet/wkplatz.h"
#include "meet/wkverexp.h"
#include "print/exp.h"
#include "rt/db.h"
#include "rt/fs.h"
#include "swim/conv.h"

namespace {

using misc::num;

std::string trim(const std::string& text) {
  const std::size_t from = text.find_first_not_of(" \t");
  return from == std::string::npos ? "" : text.substr(from, text.find_last_not_of(" \t") - from + 1);
}

constexpr const char* kMeetListType = "Wettkampfergebnisliste";
constexpr const char* kClubListType = "Vereinsergebnisliste";

// The official positions the result lists know.
const std::set<std::string>& officialPositions() {
  static const std::set<std::string> positions = {"SCH", "STA", "ZRO", "ZR",  "ZNO",  "ZN",  "RZN",
                                                  "SR",  "WRO", "WR",  "AUS", "SP",   "PKF", "STO",
                                                  "WKH", "ASCH", "SIB", "SAUF", "VER", "ZBV"};
  return positions;
}

bool queryOfficials(std::int64_t meet, std::vector<XM_RESULT_OFFICIAL>& officials) {
  dbSelect(DB_COMPETITION);
  if (!dbExecute("SELECT a.nr, ka.einsatz, k.name, k.vorname, v.name FROM kampfrichterabschnitt ka"
                 " INNER JOIN kampfrichtermeldung km ON ka.kampfrichtermeldung = km.id"
                 " INNER JOIN kampfrichter k ON km.kampfrichter = k.id"
                 " INNER JOIN abschnitt a ON ka.abschnitt = a.id"
                 " LEFT JOIN verein v ON k.verein = v.id"
                 " WHERE km.veranstaltung = ? AND a.veranstaltung = ? ORDER BY a.nr, ka.id",
                 "", 0, -1, {meet, meet}))
    return false;
  while (dbNextRow()) {
    // The editor and the entry import store the German title ("Zielrichterin"); a DSV code stored
    // by older data is taken as it stands. No or an unknown position: "zur besonderen Verwendung".
    const std::string stored = trim(dbGetString(1));
    std::string position = convToUpper(stored);
    // Only the result lists know the helpers; the shared table of positions has no word for them.
    if (position == "WETTKAMPFHELFER" || position == "WETTKAMPFHELFERIN") position = "WKH";
    if (!officialPositions().count(position)) position = convOfficialPosition(stored, CONV_GERMAN, CONV_DSV);
    if (position.empty()) position = "ZBV";
    const std::string surname = dbGetString(2), firstName = dbGetString(3);
    officials.push_back({dbGetLong(0), position, firstName.empty() ? surname : surname + ", " + firstName,
                         dbGetString(4)});
  }
  dbFinishQuery();
  return true;
}

XM_RESULT_ATHLETE athleteOf(const WKPLATZ_PERSON& p) {
  XM_RESULT_ATHLETE a;
  a.iId = p.iSportler;
  a.zName = p.zName;
  a.zVorname = p.zVorname;
  a.eGender = static_cast<CONV_GENDER>(p.iGens);
  a.iGeburt = p.iDatum;
  a.zLizenz = p.iDsvId > 0 ? num(p.iDsvId) : "";
  a.zNation1 = p.zNation1;
  a.zNation2 = p.zNation2;
  a.zNation3 = p.zNation3;
  return a;
}

// The results by club, athletes and relays found by their ids.
class Collector {
 public:
  explicit Collector(XM_RESULTS& r) : r_(r) {}

  XM_RESULT_CLUB& club(const WKPLATZ_START& s) {
    auto [it, added] = clubs_.try_emplace(s.iVerein, r_.Clubs.size());
    if (added) {
      XM_RESULT_CLUB& c = r_.Clubs.emplace_back();
      c.zName = s.zVerein;
      c.iKennzahl = s.iKennzahl;
      c.iLsv = s.iLsv;
      c.zNation = s.zLand;
    }
    return r_.Clubs[it->second];
  }

  XM_RESULT_ATHLETE& athlete(XM_RESULT_CLUB& c, const WKPLATZ_PERSON& p) {
    const std::size_t clubPos = static_cast<std::size_t>(&c - r_.Clubs.data());
    auto [it, added] = athletes_.try_emplace(std::make_pair(clubPos, p.iSportler), c.Athletes.size());
    if (added) c.Athletes.push_back(athleteOf(p));
    return c.Athletes[it->second];
  }

  XM_RESULT_RELAY& relay(XM_RESULT_CLUB& c, const WKPLATZ_START& s) {
    const std::size_t clubPos = static_cast<std::size_t>(&c - r_.Clubs.data());
    auto [it, added] = relays_.try_emplace(std::make_pair(clubPos, s.iStaffel), c.Relays.size());
    if (added) {
      XM_RESULT_RELAY& t = c.Relays.emplace_back();
      t.iId = s.iStaffel;
      t.iNr = s.iStaffelNr;
      t.zName = s.zStaffelAnzeige;
      t.eGender = static_cast<CONV_GENDER>(s.iStaffelGens);
      t.Ages = {static_cast<XM_AGEKIND>(s.iStaffelTyp), s.iStaffelWertMin, s.iStaffelWertMax};
    }
    return c.Relays[it->second];
  }

 private:
  XM_RESULTS& r_;
  std::map<std::int64_t, std::size_t> clubs_;
  std::map<std::pair<std::size_t, std::int64_t>, std::size_t> athletes_, relays_;
};

XM_RESULT resultOf(const WKPLATZ_ROUND& round, const WKPLATZ_START& s) {
  XM_RESULT e;
  e.iWkNr = round.iNr;
  e.eRound = static_cast<CONV_ROUND>(round.iArt);
  e.iZeit = s.iZeit;
  e.eStatus = s.iStatus <= -1 && s.iStatus >= -5 ? static_cast<CONV_RESULT_STATUS>(s.iStatus) : CONV_STATUS_OK;
  for (const WKPLATZ_SPLIT& sp : s.Splits) e.Splits.push_back({sp.iDistanz, sp.iZeit});
  e.zResultId = num(s.iStart + 1);  // LENEX ids start at 1
  e.zBemerkung = s.zDisqBem;
  e.bReaktion = s.bReaktion;
  e.iReaktion = s.iReaktion;
  e.iBahn = s.iBahn;
  if (round.iArt == CONV_ROUND_SWIM_OFF) e.iEvent = round.iWettkampf;
  return e;
}

// "Wettkampf 3 - AK 80", a later round named ("Wettkampf 1 Finale - offen"): no round letter.
std::string eventText(const WKPLATZ_ROUND& round) {
  const std::string part = round.iArt != CONV_ROUND_TIMED_FINAL ? convRound(num(round.iArt), CONV_DB, CONV_GERMAN) : "";
  return "Wettkampf " + num(round.iNr) + (part.empty() ? "" : " " + part);
}

std::string rankingText(const WKPLATZ_ROUND& round, const std::string& name) {
  return eventText(round) + " - " + name;
}

std::string personText(const WKPLATZ_PERSON& p, const std::string& club) {
  return p.zName + (p.zVorname.empty() ? "" : ", " + p.zVorname) + (club.empty() ? "" : " (" + club + ")");
}

}  // namespace

namespace {
// The reading of one export, ended however it ends.
struct Snapshot {
  rt::DbConnection* db = dbConnection(dbDatabaseWk().iHandle);
  bool begun = false;
  bool ok = !db || rt::dbBeginSnapshot(*db, begun);
  ~Snapshot() {
    if (begun) rt::dbCommit(*db);
  }
};
}  // namespace

int wkergexpCollect(std::int64_t meet, XM_RESULTS& results, std::vector<std::string>* emptyRankings,
                    std::vector<std::string>* unranked) {
  results = XM_RESULTS();
  // Places, definition and officials read as one state, while other desks store times.
  const Snapshot snapshot;
  if (!snapshot.ok) return 0;
  if (emptyRankings) emptyRankings->clear();
  if (unranked) unranked->clear();
  std::vector<WKPLATZ_ROUND> rounds;
  if (!wkplatzQuery(meet, rounds)) return 0;
  if (!wkplatzHasTimes(rounds)) return -1;
  // The meet's header, sessions and events as the definition export reads them; the rankings
  // follow from the places.
  std::vector<WKVEREXP_ITEM> items;
  if (!wkverexpQueryTree(meet, items)) return 0;
  WKVEREXP_IDS ids;
  for (const WKVEREXP_ITEM& it : items) {
    if (it.iLevel == 0) ids.mAbschnitte.push_back(it.iValue);
    if (it.iLevel == 1) ids.mWettkaempfe.push_back(it.iValue);
  }
  if (ids.mAbschnitte.empty() || ids.mWettkaempfe.empty() || !wkverexpQueryDefinition(meet, ids, results.Meet))
    return 0;
  results.Meet.Qualifying.clear();
  results.zName = results.Meet.zName;
  results.zOrt = results.Meet.zOrt;
  if (!queryOfficials(meet, results.Officials)) return 0;

  // Rounds without stored ranking get an open one whose id no stored ranking has.
  std::int64_t nextId = 0;
  for (const WKPLATZ_ROUND& round : rounds)
    for (const WKPLATZ_RANKING& k : round.Rankings) nextId = std::max(nextId, k.iId);
  Collector collect(results);
  for (const WKPLATZ_ROUND& round : rounds) {
    // The places of each start in the rankings that go into files, in ranking order.
    std::vector<std::vector<XM_RESULT_PLACE>> places(round.Starts.size());
    for (const WKPLATZ_RANKING& k : round.Rankings) {
      if (!k.files()) continue;
      const std::int64_t id = k.iId >= 0 ? k.iId : ++nextId;
      XM_AGEGROUP& g = results.Meet.AgeGroups.emplace_back();
      g.iId = id;
      g.iWkNr = round.iNr;
      g.iSortPos = k.iSortPos;
      g.eRound = static_cast<CONV_ROUND>(round.iArt);
      g.eGender = static_cast<CONV_GENDER>(round.iGens);
      g.Ages = {static_cast<XM_AGEKIND>(k.iTyp), k.iWertMin, k.iWertMax};
      g.iJahr = round.iJahr;
      // Swim-offs of one final share number and round: each keeps its own.
      if (round.iArt == CONV_ROUND_SWIM_OFF) g.iEvent = round.iWettkampf;
      // Files need a name for each ranking: an unnamed one goes out under its label.
      g.zName = !k.zName.empty() ? k.zName : wkverexpRankingLabel(k.iTyp, k.iWertMin, k.iWertMax);
      std::int64_t order = 0;
      for (const WKPLATZ_ENTRY& entry : k.Entries) {
        if (!round.start(entry).bErgebnis) continue;
        places[entry.iStart].push_back({id, entry.iPlatz, ++order});
      }
      if (order == 0 && emptyRankings) emptyRankings->push_back(rankingText(round, g.zName));
    }
    // A start with a result that no ranking of its round takes (a man in a women's event, an age
    // no ranking covers) goes into no file; it is named, not dropped silently.
    std::vector<bool> ranked(round.Starts.size(), false);
    for (const WKPLATZ_RANKING& k : round.Rankings)
      for (const WKPLATZ_ENTRY& entry : k.Entries)
        if (entry.iStart < ranked.size()) ranked[entry.iStart] = true;
    for (std::size_t i = 0; i < round.Starts.size(); ++i) {
      const WKPLATZ_START& s = round.Starts[i];
      if (!ranked[i] && s.bErgebnis && unranked)
        unranked->push_back((s.bRelay ? s.zStaffelAnzeige : personText(s.Person, s.zVerein)) + " in " +
                            eventText(round));
      if (places[i].empty()) continue;
      XM_RESULT e = resultOf(round, s);
      e.Places = std::move(places[i]);
      e.iPlatz = e.Places.front().iPlatz;
      XM_RESULT_CLUB& c = collect.club(s);
      if (!s.bRelay) {
        collect.athlete(c, s.Person).Results.push_back(std::move(e));
        continue;
      }
      // Relay swimmers become athletes of the team's club (without results of their own there).
      for (const WKPLATZ_PERSON& p : s.Swimmers) {
        if (p.iSportler < 0) continue;
        collect.athlete(c, p);
        e.Legs.push_back({p.iSportler, p.iPosition});
      }
      collect.relay(c, s).Results.push_back(std::move(e));
    }
  }
  return 1;
}

int wkergexpBaseName(std::int64_t meet, std::string& base) {
  base.clear();
  dbSelect(DB_COMPETITION);
  // The meet's last day, as the real files and the club's entry file are named; the town of
  // session 1's pool.
  if (!dbExecute("SELECT (SELECT MAX(datum) FROM abschnitt WHERE veranstaltung = v.id), an.ort FROM veranstaltung v"
                 " LEFT JOIN abschnitt a ON a.veranstaltung = v.id AND a.nr = 1"
                 " LEFT JOIN anlage an ON a.anlage = an.id WHERE v.id = ? ORDER BY a.datum DESC",
                 "", 0, -1, {meet}))
    return 0;
  std::int64_t day = 0;
  std::string town;
  if (dbNextRow()) {
    day = dbGetLong(0);
    town = dbGetString(1);
  }
  dbFinishQuery();
  base = xmFileDate(day) + "-" + xmFileNamePart(town, 8) + "-Pr";
  return 1;
}

std::vector<WKERGEXP_FILE> wkergexpFiles(const std::string& base, const XM_RESULTS& results, unsigned kinds) {
  std::vector<WKERGEXP_FILE> files;
  if (kinds & kWkergexpMeetList) files.push_back({kWkergexpMeetList, 0, base + ".dsv7"});
  if (kinds & kWkergexpClubLists) {
    std::set<std::string> taken = {convToLower(base)};
    for (std::size_t c = 0; c < results.Clubs.size(); ++c) {
      std::string club = xmFileNamePart(results.Clubs[c].zName, 16);
      if (club.empty()) club = "Verein";
      std::string name = base + "-" + club;
      for (int n = 2; !taken.insert(convToLower(name)).second; ++n) name = base + "-" + club + "-" + num(n);
      files.push_back({kWkergexpClubLists, c, name + ".dsv7"});
    }
  }
  if (kinds & kWkergexpLenex) files.push_back({kWkergexpLenex, 0, base + ".lxf"});
  return files;
}

// ---------------------------------------------------------------------------------------------
// Reading back

namespace {

// An individual result as the club side takes it over.
struct Taken {
  std::int64_t zeit = 0, platz = 0, status = 0;
  std::vector<XM_SPLIT> splits;
  bool operator==(const Taken&) const = default;
};
using TakenKey = std::tuple<std::int64_t, std::int64_t, int>;  // athlete, event number, round

std::string takenText(const Taken& t) {
  std::string text = "Zeit " + convTime(t.zeit, "", CONV_DB, CONV_GERMAN) + ", Platz " + num(t.platz);
  if (t.status != 0) text += ", Status " + convResultStatus(num(t.status), CONV_DB, CONV_GERMAN);
  return text + ", " + num(static_cast<std::int64_t>(t.splits.size())) + " Zwischenzeiten";
}

// Every individual result of the clubs as the file says it: the first of an athlete in an event
// and round (a second line is a further ranking of the same start).
std::map<TakenKey, Taken> taken(const XM_RESULTS& r, const std::vector<std::size_t>& clubs, bool lenexStatus,
                                bool clubList = false) {
  std::map<TakenKey, Taken> out;
  for (std::size_t c : clubs) {
    if (c >= r.Clubs.size()) continue;
    for (const XM_RESULT_ATHLETE& a : r.Clubs[c].Athletes)
      for (const XM_RESULT& e : a.Results) {
        // A club's list holds no re-swims and swim-offs.
        if (clubList && (e.eRound == CONV_ROUND_RESWIM || e.eRound == CONV_ROUND_SWIM_OFF)) continue;
        Taken t;
        t.status = e.eStatus;
        // LENEX has no time limit status: it goes out as a disqualification.
        if (lenexStatus && t.status == CONV_STATUS_TIME_LIMIT) t.status = CONV_STATUS_DISQUALIFIED;
        t.zeit = t.status == 0 ? e.iZeit : 0;
        t.platz = t.status == 0 ? e.iPlatz : 0;
        t.splits = e.Splits;
        out.emplace(TakenKey(a.iId, e.iWkNr, e.eRound), std::move(t));
      }
  }
  return out;
}

std::vector<std::size_t> allClubs(const XM_RESULTS& r) {
  std::vector<std::size_t> out;
  for (std::size_t c = 0; c < r.Clubs.size(); ++c) out.push_back(c);
  return out;
}

// The first error or warning of a protocol, "" without one.
std::string firstFinding(const char* protocol) {
  const LOG_PROTOCOL* p = logProtocol(protocol);
  if (!p) return "";
  for (const LOG_ENTRY& e : p->entries)
    if (e.kind & (2 | 4)) return e.description.empty() ? e.title : e.title + " - " + e.description;
  return "";
}

}  // namespace

std::string wkergexpReadBack(const std::string& path, const WKERGEXP_FILE& file, const XM_RESULTS& written) {
  const std::string head = "Die geschriebene Datei " + rt::fsFileName(path) + " ";
  XM_RESULTS back;
  logCreate(kWkergexpProtocol);
  const bool lenexFile = file.iKind == kWkergexpLenex;
  if (lenexFile) {
    LENEX_DOCUMENT* document = lenexReadFile(path);
    const std::string finding = firstFinding(kLenexProtocol);
    if (!document || !finding.empty()) {
      dataFreeDocument(document);
      return head + "wird vom Programm nicht fehlerfrei gelesen: " +
             (finding.empty() ? std::string("Die Datei kann nicht gelesen werden.") : finding);
    }
    const int read = xmReadResultsLenex(document, back);
    dataFreeDocument(document);
    if (read != 1) return head + "enthält keine Veranstaltung.";
  } else {
    DSV_DATA data;
    const char* type = file.iKind == kWkergexpMeetList ? kMeetListType : kClubListType;
    const int read = dsvReadFile(data, path, type, 7);
    const std::string finding = firstFinding("quvDsv");
    if (read != 1 || !finding.empty())
      return head + "wird vom Programm nicht fehlerfrei gelesen: " +
             (finding.empty() ? std::string("Die Datei kann nicht gelesen werden.") : finding);
    xmReadResultsDsv(data, back, kWkergexpProtocol);
    const std::string readerFinding = firstFinding(kWkergexpProtocol);
    if (!readerFinding.empty()) return head + "wird vom Programm nicht fehlerfrei gelesen: " + readerFinding;
  }
  const std::vector<std::size_t> clubs =
      file.iKind == kWkergexpClubLists ? std::vector<std::size_t>{file.iClub} : allClubs(written);
  const std::map<TakenKey, Taken> want = taken(written, clubs, lenexFile, file.iKind == kWkergexpClubLists);
  const std::map<TakenKey, Taken> got = taken(back, allClubs(back), false);
  for (const auto& [key, result] : want) {
    auto it = got.find(key);
    const std::string what = "das Ergebnis von Sportler-Nr. " + num(std::get<0>(key)) + " in Wettkampf " +
                             num(std::get<1>(key));
    if (it == got.end()) return head + "gibt " + what + " nicht wieder.";
    if (!(it->second == result))
      return head + "gibt " + what + " nicht richtig wieder (" + takenText(it->second) + " statt " +
             takenText(result) + ").";
  }
  return "";
}

// ---------------------------------------------------------------------------------------------
// Writing

namespace {

void fail(const std::string& text) {
  sysMessageShow(text, "", 2, 0, 1, "OK");
}

constexpr const char* kSaveFailed = "Beim Speichern der Ergebnisdateien trat ein Fehler auf.";

// What the DSV result lists require of the meet and it lacks (after the definition export's
// fallbacks), as German names; empty when nothing is missing.
std::vector<std::string> missingForDsv(const XM_RESULTS& r) {
  std::vector<std::string> missing;
  const XM_MEETDEF& m = r.Meet;
  if (trim(r.zName).empty()) missing.push_back("Bezeichnung");
  if (trim(r.zOrt).empty()) missing.push_back("Ort der Wettkampfanlage");
  if (trim(m.zVeranstalter).empty()) missing.push_back("Veranstalter");
  if (trim(m.zAusrichter).empty()) missing.push_back("Ausrichter");
  const XM_CONTACT contact = m.Contact.value_or(XM_CONTACT());
  if (trim(contact.zName).empty() && trim(contact.zVorname).empty()) missing.push_back("verantwortliche Person");
  if (trim(contact.zEmail).empty()) missing.push_back("E-Mail-Adresse der verantwortlichen Person");
  if (std::any_of(m.Sessions.begin(), m.Sessions.end(), [](const XM_SESSION& s) { return s.iDatum <= 0; }))
    missing.push_back("Datum jedes Abschnitts");
  return missing;
}

// What a DSV list can hold: one event per number and round, and splits keyed by athlete, number
// and round. Of several swim-offs of one number only the deciding one (the last in the programme)
// goes in; the LENEX file has them all.
XM_RESULTS dsvView(const XM_RESULTS& r) {
  std::map<std::int64_t, std::int64_t> deciding;  // number -> event id
  for (const XM_EVENT& w : r.Meet.Events)
    if (w.eRound == CONV_ROUND_SWIM_OFF) deciding[w.iNr] = w.iId;
  std::set<std::int64_t> earlier;
  for (const XM_EVENT& w : r.Meet.Events)
    if (w.eRound == CONV_ROUND_SWIM_OFF && deciding[w.iNr] != w.iId) earlier.insert(w.iId);
  if (earlier.empty()) return r;
  XM_RESULTS view = r;
  const auto gone = [&](std::int64_t event) { return event != 0 && earlier.count(event) > 0; };
  std::erase_if(view.Meet.Events, [&](const XM_EVENT& w) { return w.eRound == CONV_ROUND_SWIM_OFF && earlier.count(w.iId); });
  std::erase_if(view.Meet.AgeGroups, [&](const XM_AGEGROUP& g) { return gone(g.iEvent); });
  for (XM_RESULT_CLUB& c : view.Clubs) {
    for (XM_RESULT_ATHLETE& a : c.Athletes) std::erase_if(a.Results, [&](const XM_RESULT& e) { return gone(e.iEvent); });
    for (XM_RESULT_RELAY& t : c.Relays) std::erase_if(t.Results, [&](const XM_RESULT& e) { return gone(e.iEvent); });
  }
  return view;
}

// Writes one file; the format's failure message, else "".
std::string writeFile(const XM_RESULTS& results, const WKERGEXP_FILE& file, const std::string& path,
                      std::vector<std::string>& replaced) {
  if (file.iKind == kWkergexpLenex) {
    LENEX_DOCUMENT* document = dataCreateDocument("3.0");
    xmWriteResultsLenex(results, document);
    const std::int64_t saved = lenexSaveFile(document, path);
    dataFreeDocument(document);
    return saved == 1 ? "" : "Beim Speichern der LENEX-Datei " + file.zName + " trat ein Fehler auf.";
  }
  DSV_DATA data;
  if (file.iKind == kWkergexpMeetList)
    xmWriteResultsDsv(results, data);
  else
    xmWriteClubResultsDsv(results, file.iClub, data);
  const char* type = file.iKind == kWkergexpMeetList ? kMeetListType : kClubListType;
  return dsvWriteFile(data, path, type, 7, &replaced) == 1
             ? ""
             : "Beim Speichern der DSV-Datei " + file.zName + " trat ein Fehler auf.";
}

// "Nachname, Vorname (Verein); ..." of up to five, then "und 3 weitere".
std::string someOf(const std::vector<std::string>& names) {
  return xmSomeNames(names);
}

std::string countText(std::size_t n, const char* one, const char* many) {
  return num(static_cast<std::int64_t>(n)) + " " + (n == 1 ? one : many);
}

// Moves the files from the temporary folder to their names, all or none: a file already at a
// name is set aside first and put back when a later file cannot take its name. "" when all are in
// place, else the German account of what failed and of any file left other than before.
std::string placeAll(const std::string& temp, const std::string& target, const std::vector<WKERGEXP_FILE>& files,
                     std::vector<std::string>* written) {
  struct Placed {
    std::string path, aside;  // aside: where the file it replaced waits, "" none
  };
  std::vector<Placed> placed;
  std::string problem;
  for (std::size_t i = 0; i < files.size() && problem.empty(); ++i) {
    const std::string path = target + files[i].zName, aside = temp + "/.vorher-" + num(static_cast<std::int64_t>(i));
    std::string error;
    const bool existed = rt::fsExists(path) && !rt::fsIsDir(path);
    if (existed && !rt::fsMove(path, aside, &error)) {
      problem = error;
      break;
    }
    if (!rt::fsMove(temp + "/" + files[i].zName, path, &error)) {
      problem = error;
      if (existed) rt::fsMove(aside, path);
      break;
    }
    placed.push_back({path, existed ? aside : ""});
  }
  if (problem.empty()) {
    if (written)
      for (const Placed& p : placed) written->push_back(p.path);
    return "";
  }
  // Back to the state before: the new files go, the replaced ones return.
  std::vector<std::string> left;
  for (auto it = placed.rbegin(); it != placed.rend(); ++it) {
    const bool gone = rt::fsDelete(it->path);
    const bool back = it->aside.empty() || rt::fsMove(it->aside, it->path);
    if (!gone || !back) left.push_back(rt::fsFileName(it->path));
  }
  std::string text = kSaveFailed + std::string(" ") + problem;
  if (left.empty()) return text + " Es wurde keine Datei gespeichert.";
  std::string names;
  for (std::size_t i = 0; i < left.size(); ++i) names += (i ? ", " : "") + left[i];
  return text + " Nicht wiederhergestellt werden konnten: " + names + ".";
}

}  // namespace

int wkergexpWriteFiles(std::int64_t meet, const std::string& folder, unsigned kinds,
                       std::vector<std::string>* written) {
  if (written) written->clear();
  if ((kinds & (kWkergexpMeetList | kWkergexpClubLists | kWkergexpLenex)) == 0) {
    fail("Bitte mindestens eine Art von Ergebnisdatei auswählen.");
    return 0;
  }
  if (trim(folder).empty()) {
    fail("Bitte einen Speicherort für die Ergebnisdateien angeben.");
    return 0;
  }
  if (!rt::fsIsDir(folder)) {
    fail("Der Speicherort " + folder + " ist kein vorhandener Ordner.");
    return 0;
  }
  XM_RESULTS results;
  std::vector<std::string> empty, unranked;
  const int collected = wkergexpCollect(meet, results, &empty, &unranked);
  if (collected == -1) {
    fail("Die Veranstaltung enthält noch keine Zeiten. Es gibt keine Ergebnisse zu exportieren; es wurde keine "
         "Datei geschrieben.");
    return 0;
  }
  std::string base;
  if (collected != 1 || !wkergexpBaseName(meet, base)) {
    fail("Beim Zusammenstellen der Ergebnisse für den Export trat ein Fehler auf.");
    return 0;
  }
  if (results.Clubs.empty()) {
    std::string text =
        "Kein Ergebnis der Veranstaltung gehört in eine Ergebnisdatei: Jede Wertung mit Ergebnissen ist von den "
        "Dateiausgaben ausgenommen, oder keine Zeit passt zu einer Wertung ihres Wettkampfs.";
    if (!unranked.empty()) text += " Ohne passende Wertung: " + someOf(unranked) + ".";
    fail(text + " Es wurde keine Datei geschrieben.");
    return 0;
  }
  if (kinds & (kWkergexpMeetList | kWkergexpClubLists)) {
    const std::vector<std::string> missing = missingForDsv(results);
    if (!missing.empty()) {
      std::string list;
      for (std::size_t i = 0; i < missing.size(); ++i) list += (i ? ", " : "") + missing[i];
      fail("Den DSV-Ergebnislisten fehlen Angaben der Veranstaltung: " + list +
           ". Bitte unter \"Veranstaltung definieren\" ergänzen; es wurde keine Datei geschrieben.");
      return 0;
    }
  }
  // Every file names each athlete's year of birth (LENEX the date) and first name; none is made up.
  // The LENEX file names every athlete; the DSV lists only those with results of their own and
  // the swimmers of relays whose every leg is named.
  const bool lenexFile = (kinds & kWkergexpLenex) != 0;
  const std::set<std::int64_t> inDsv =
      kinds & (kWkergexpMeetList | kWkergexpClubLists) ? xmResultsDsvAthletes(results) : std::set<std::int64_t>();
  std::vector<std::string> undated, unnamed;
  for (const XM_RESULT_CLUB& c : results.Clubs)
    for (const XM_RESULT_ATHLETE& a : c.Athletes) {
      if (!lenexFile && !inDsv.count(a.iId)) continue;
      const std::string who = a.zName + (a.zVorname.empty() ? "" : ", " + a.zVorname) + " (" + c.zName + ")";
      if (a.iGeburt <= 0) undated.push_back(who);
      if (!xmHasFirstName(a.zVorname)) unnamed.push_back(who);
    }
  if (!undated.empty()) {
    fail("Die Ergebnisdateien verlangen das Geburtsdatum (oder den Jahrgang) jedes Sportlers. Es fehlt bei: " +
         someOf(undated) + ". Bitte unter \"Teilnehmer bearbeiten\" ergänzen; es wurde keine Datei geschrieben.");
    return 0;
  }
  if (!unnamed.empty()) {
    fail("Die Ergebnisdateien verlangen den Vornamen jedes Sportlers. Es fehlt bei: " + someOf(unnamed) +
         ". Bitte unter \"Teilnehmer bearbeiten\" ergänzen; es wurde keine Datei geschrieben.");
    return 0;
  }
  // LENEX knows athletes as male or female only; another gender takes that of the athlete's events.
  std::vector<std::string> ungendered;
  if (lenexFile)
    for (const XM_RESULT_CLUB& c : results.Clubs)
      for (const XM_RESULT_ATHLETE& a : c.Athletes)
        if (xmResultsLenexGender(results, a).empty())
          ungendered.push_back(a.zName + ", " + a.zVorname + " (" + c.zName + ")");
  if (!ungendered.empty()) {
    fail("Die LENEX-Datei kennt für Sportler nur die Geschlechter männlich und weiblich, und keiner ihrer "
         "Wettkämpfe gibt eines davon bei: " + someOf(ungendered) +
         ". Bitte unter \"Teilnehmer bearbeiten\" ergänzen oder die LENEX-Datei abwählen; es wurde keine Datei "
         "geschrieben.");
    return 0;
  }
  const std::vector<WKERGEXP_FILE> files = wkergexpFiles(base, results, kinds);
  const std::string target = folder.back() == '/' ? folder : folder + "/";
  // A file already there is replaced only after the question the other exports ask.
  std::vector<std::string> present;
  for (const WKERGEXP_FILE& f : files)
    if (rt::fsExists(target + f.zName) && !rt::fsIsDir(target + f.zName)) present.push_back(f.zName);
  if (!present.empty() && prefsInt("Export-Auto-Ersetzen") == 0) {
    const std::string text = present.size() == 1
                                 ? "Die Datei \"" + present.front() + "\" ist bereits vorhanden. Soll sie ersetzt werden?"
                                 : "Im Speicherort sind bereits " + num(static_cast<std::int64_t>(present.size())) +
                                       " der Ergebnisdateien vorhanden (" + someOf(present) +
                                       "). Sollen sie ersetzt werden?";
    if (sysMessageAskDelete(text, "", 4, 1, "Ja", 0, "Nein") != 1) return 0;
  }
  // All files are written and read back in a folder of their own beside the targets; only when
  // every one reads back in full do they take their names, all of them or none.
  const std::string temp = rt::fsTempName(target + base);
  std::string problem;
  std::vector<std::string> replaced;
  if (!rt::fsMakeDirs(temp)) {
    problem = "Im Speicherort " + folder + " kann nicht geschrieben werden; es wurde keine Datei gespeichert.";
  } else {
    const XM_RESULTS dsv = dsvView(results);
    for (const WKERGEXP_FILE& f : files) {
      const std::string path = temp + "/" + f.zName;
      const XM_RESULTS& content = f.iKind == kWkergexpLenex ? results : dsv;
      problem = writeFile(content, f, path, replaced);
      if (problem.empty()) {
        const std::string back = wkergexpReadBack(path, f, content);
        if (!back.empty()) problem = back;
      }
      if (!problem.empty()) {
        problem += " Es wurde keine Datei gespeichert.";
        break;
      }
    }
    if (problem.empty()) problem = placeAll(temp, target, files, written);
    rt::fsDeleteTree(temp);
  }
  if (!problem.empty()) {
    fail(problem);
    return 0;
  }
  std::string text = "Der Dateiexport ist abgeschlossen. " +
                     (files.size() == 1 ? std::string("1 Datei wurde")
                                        : num(static_cast<std::int64_t>(files.size())) + " Dateien wurden") +
                     " geschrieben.";
  if (!empty.empty()) text += " " + countText(empty.size(), "Wertung", "Wertungen") + " ohne Ergebnis.";
  if (!unranked.empty())
    text += " Ohne passende Wertung und daher in keiner Datei: " + someOf(unranked) + ".";
  // Said without the format's element names: the same value goes into several files.
  if (!replaced.empty()) {
    // The writer's account ends in: als "<value as written>" geschrieben.
    std::set<std::string> values;
    for (const std::string& line : replaced) {
      const std::size_t from = line.find(" als \""), to = line.rfind("\" geschrieben.");
      values.insert(from != std::string::npos && to != std::string::npos && to > from ? line.substr(from, to - from)
                                                                                       : line);
    }
    text += " " + countText(values.size(), "Wert enthielt", "Werte enthielten") +
            " \";\" oder einen Zeilenumbruch, die eine DSV-Datei nicht aufnehmen kann; sie stehen dort mit \",\" "
            "statt \";\" und einem Leerzeichen statt des Zeilenumbruchs.";
  }
  sysMessageShow(text, "", empty.empty() && unranked.empty() && replaced.empty() ? 16 : 4, 0, 1, "OK");
  return 1;
}
