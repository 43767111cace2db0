// Places of a hosted meet from the recorded times.
#include "meet/wkplatz.h"

#include <algorithm>
#include <map>
#include <set>
#include <tuple>
#include <unordered_map>

#include "app/misc.h"
#include "db/db.h"
#include "exchange/model/entries_fit.h"
#include "meet/wkfinale.h"
#include "meet/wkmeergexp.h"
#include "meet/wkmeldimp.h"
#include "rt/collate.h"
#include "swim/conv.h"

namespace {

using misc::num;

constexpr const char* kStatus[] = {"DS", "NA", "AB", "AU", "ZU"};  // codes -1 .. -5

bool run(const std::string& sql, const rt::DbParams& params) {
  dbSelect(DB_COMPETITION);
  return dbExecute(sql, "", 0, -1, params) == 1;
}

// The rounds' condition: the meet, the number range and the listed ids, all bound (the same text
// for as many ids keeps the statements prepared from one final's fill to the next).
std::string roundCondition(const WKPLATZ_FILTER& filter) {
  std::string sql = " a.veranstaltung = ? AND (? = 0 OR w.nr >= ?) AND (? = 0 OR w.nr <= ?)";
  if (!filter.Wettkaempfe.empty()) {
    sql += " AND w.id IN (";
    for (std::size_t i = 0; i < filter.Wettkaempfe.size(); ++i) sql += i ? ",?" : "?";
    sql += ")";
  }
  return sql;
}

rt::DbParams roundParams(std::int64_t meet, const WKPLATZ_FILTER& filter) {
  rt::DbParams params{meet, filter.iNrVon, filter.iNrVon, filter.iNrBis, filter.iNrBis};
  for (std::int64_t id : filter.Wettkaempfe) params.push_back(id);
  return params;
}

// The starts of listed rounds found by their round first (the index of the starts), and of the
// rounds the filter reads with counted results only, those.
std::string countedCondition(const WKPLATZ_FILTER& filter) {
  std::string sql;
  auto list = [&sql](std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) sql += i ? ",?" : "?";
    sql += ")";
  };
  if (!filter.Wettkaempfe.empty()) {
    sql += " AND st.wettkampf IN (";
    list(filter.Wettkaempfe.size());
  }
  if (!filter.NurGewertet.empty()) {
    sql += " AND (st.endzeit > 0 AND st.status = 0 OR st.wettkampf NOT IN (";
    list(filter.NurGewertet.size());
    sql += ")";
  }
  return sql;
}

rt::DbParams countedParams(std::int64_t meet, const WKPLATZ_FILTER& filter) {
  rt::DbParams params = roundParams(meet, filter);
  for (std::int64_t id : filter.Wettkaempfe) params.push_back(id);
  for (std::int64_t id : filter.NurGewertet) params.push_back(id);
  return params;
}

// Where a start stands among the unplaced: counting with a time first, then the statuses, then
// starts without a result.
int group(const WKPLATZ_START& s) {
  if (!s.bErgebnis) return 7;
  switch (s.iStatus) {
    case 0: return 0;
    case -1: return 1;  // disqualified
    case -4: return 2;  // gave up
    case -5: return 3;  // time limit
    case -2: return 4;  // did not start
    case -3: return 5;  // withdrawn
    default: return 6;
  }
}

const std::string& sortName(const WKPLATZ_START& s) {
  return s.bRelay ? s.zStaffelAnzeige : s.Person.zName;
}

bool genderFits(std::int64_t eventGender, std::int64_t gender) {
  if (eventGender == CONV_GENDER_FEMALE || eventGender == CONV_GENDER_MALE) return gender == eventGender;
  return true;
}

WKPLATZ_PERSON person(int from) {
  WKPLATZ_PERSON p;
  p.iSportler = dbGetLong(from);
  p.zName = dbGetString(from + 1);
  p.zVorname = dbGetString(from + 2);
  p.iGens = dbGetLong(from + 3);
  p.iDatum = dbGetLong(from + 4);
  p.iDsvId = dbGetLong(from + 5);
  p.zNation1 = dbGetString(from + 6);
  p.zNation2 = dbGetString(from + 7);
  p.zNation3 = dbGetString(from + 8);
  return p;
}

constexpr const char* kPersonColumns =
    "COALESCE(sp.id, -1), sp.name, sp.vorname, sp.gens, sp.datum, sp.dsvid, sp.nation1, sp.nation2, sp.nation3";

// The starts of the rounds by start id: round index and position in its Starts.
using StartIndex = std::unordered_map<std::int64_t, std::pair<std::size_t, std::size_t>>;

bool queryStarts(std::int64_t meet, const WKPLATZ_FILTER& filter, std::vector<WKPLATZ_ROUND>& rounds,
                 const std::unordered_map<std::int64_t, std::size_t>& roundOf, StartIndex& starts) {
  // Ids start at 0 and a missing join reads 0: the start's own columns tell individual from relay.
  if (!run(std::string("SELECT st.id, st.wettkampf, st.sportler, st.staffel, COALESCE(l.nr, 0), st.bahn,"
                       " st.meldezeit, st.endzeit, st.status, st.disqbem, st.disqzeit, ") +
               kPersonColumns +
               ", COALESCE(stf.id, -1), stf.nr, stf.name, stf.gens, stf.typ, stf.wertmin, stf.wertmax,"
               " COALESCE(v.id, -1), v.name, v.dsv, v.lsv, v.land, COALESCE(st.einlauf, 0), COALESCE(st.ersatz, 0)"
               " FROM start st INNER JOIN wettkampf w ON st.wettkampf = w.id"
               " INNER JOIN abschnitt a ON w.abschnitt = a.id"
               " LEFT JOIN lauf l ON st.lauf = l.id"
               " LEFT JOIN sportler sp ON st.sportler >= 0 AND st.sportler = sp.id"
               " LEFT JOIN staffel stf ON st.sportler < 0 AND st.staffel >= 0 AND st.staffel = stf.id"
               " LEFT JOIN verein v ON v.id = CASE WHEN st.sportler >= 0 THEN sp.verein ELSE stf.verein END"
               " WHERE" +
               roundCondition(filter) + countedCondition(filter) +
               " ORDER BY st.wettkampf, COALESCE(l.nr, 0), st.bahn, st.id",
           countedParams(meet, filter)))
    return false;
  while (dbNextRow()) {
    auto r = roundOf.find(dbGetLong(1));
    if (r == roundOf.end()) continue;
    WKPLATZ_ROUND& round = rounds[r->second];
    WKPLATZ_START s;
    s.iStart = dbGetLong(0);
    s.bRelay = dbGetLong(2) < 0 && dbGetLong(3) >= 0;
    s.iLauf = dbGetLong(4);
    s.iBahn = dbGetLong(5);
    s.iMeldezeit = dbGetLong(6);
    s.iZeit = std::max<std::int64_t>(dbGetLong(7), 0);
    s.iStatus = dbGetLong(8);
    s.zNichtwertung = wkplatzStatusCode(s.iStatus);
    s.zDisqBem = dbGetString(9);
    s.iDisqZeit = dbGetLong(10);
    if (!s.bRelay) {
      s.Person = person(11);
    } else {
      s.iStaffel = dbGetLong(20);
      s.iStaffelNr = dbGetLong(21);
      s.zStaffelName = dbGetString(22);
      s.iStaffelGens = dbGetLong(23);
      s.iStaffelTyp = dbGetLong(24);
      s.iStaffelWertMin = dbGetLong(25);
      s.iStaffelWertMax = dbGetLong(26);
    }
    s.iVerein = dbGetLong(27);
    s.zVerein = dbGetString(28);
    s.iKennzahl = dbGetLong(29);
    s.iLsv = dbGetLong(30);
    s.zLand = dbGetString(31);
    s.iEinlauf = std::max<std::int64_t>(dbGetLong(32), 0);
    s.iErsatz = std::max<std::int64_t>(dbGetLong(33), 0);
    if (s.bRelay) s.zStaffelAnzeige = wkmeergexpTeamName(s.zStaffelName, s.zVerein, s.iStaffelNr);
    s.bErgebnis = s.iZeit > 0 || s.iStatus != 0;
    starts.emplace(s.iStart, std::make_pair(r->second, round.Starts.size()));
    round.Starts.push_back(std::move(s));
  }
  dbFinishQuery();
  return true;
}

// Splits and reaction times of the rounds' starts.
bool queryDetails(std::int64_t meet, const WKPLATZ_FILTER& filter, std::vector<WKPLATZ_ROUND>& rounds,
                  const StartIndex& starts) {
  const std::string from =
      " FROM start st INNER JOIN wettkampf w ON st.wettkampf = w.id INNER JOIN abschnitt a ON w.abschnitt = a.id";
  auto at = [&](std::int64_t id) -> WKPLATZ_START* {
    auto it = starts.find(id);
    return it == starts.end() ? nullptr : &rounds[it->second.first].Starts[it->second.second];
  };
  if (!run("SELECT z.start, z.distanz, z.zeit FROM zwischenzeit z INNER JOIN (SELECT st.id" + from + " WHERE" +
               roundCondition(filter) + ") m ON z.start = m.id ORDER BY z.start, z.distanz, z.id",
           roundParams(meet, filter)))
    return false;
  while (dbNextRow())
    if (WKPLATZ_START* s = at(dbGetLong(0))) s->Splits.push_back({dbGetLong(1), dbGetLong(2)});
  dbFinishQuery();
  if (!run("SELECT r.start, r.zeit FROM reaktionszeit r INNER JOIN (SELECT st.id" + from + " WHERE" +
               roundCondition(filter) + ") m ON r.start = m.id ORDER BY r.start, r.id",
           roundParams(meet, filter)))
    return false;
  while (dbNextRow())
    if (WKPLATZ_START* s = at(dbGetLong(0)); s && !s->bReaktion) {
      s->bReaktion = true;
      s->iReaktion = dbGetLong(1);
    }
  dbFinishQuery();
  return true;
}

// The swimmers of the rounds' relay starts (their years place a team by its swimmers); nothing to
// read where no round is a relay.
bool querySwimmers(std::int64_t meet, const WKPLATZ_FILTER& filter, std::vector<WKPLATZ_ROUND>& rounds,
                   const StartIndex& starts) {
  if (std::none_of(rounds.begin(), rounds.end(), [](const WKPLATZ_ROUND& r) { return r.relay(); })) return true;
  const std::string from =
      " FROM start st INNER JOIN wettkampf w ON st.wettkampf = w.id INNER JOIN abschnitt a ON w.abschnitt = a.id";
  auto at = [&](std::int64_t id) -> WKPLATZ_START* {
    auto it = starts.find(id);
    return it == starts.end() ? nullptr : &rounds[it->second.first].Starts[it->second.second];
  };
  if (!run(std::string("SELECT ss.start, ss.position, ") + kPersonColumns +
               " FROM staffelsportler ss INNER JOIN (SELECT st.id" + from + " WHERE" + roundCondition(filter) +
               ") m ON ss.start = m.id LEFT JOIN sportler sp ON ss.sportler = sp.id"
               " ORDER BY ss.start, ss.position, ss.id",
           roundParams(meet, filter)))
    return false;
  while (dbNextRow())
    if (WKPLATZ_START* s = at(dbGetLong(0)); s && s->bRelay) {
      WKPLATZ_PERSON p = person(2);
      p.iPosition = dbGetLong(1);
      s->Swimmers.push_back(std::move(p));
    }
  dbFinishQuery();
  return true;
}

// Whether x beats y on equal times: the finish judges' order of one heat, where both have one.
bool arrivesBefore(const WKPLATZ_START& x, const WKPLATZ_START& y) {
  return x.iLauf > 0 && x.iLauf == y.iLauf && x.iEinlauf > 0 && y.iEinlauf > 0 && x.iEinlauf < y.iEinlauf;
}

// Who goes on from the heats and semi-finals: the rounds linked to them by qualifying (the finals'
// lookup, so a final 103 filled from heats 3 counts; the semi-final after heats, else the final;
// every linked round of that art counts, so an A and a B final both do) and whether the swimmer or
// team of a start has a start there. The rounds so linked share a chain, named by its first round.
// Reads the meet's later rounds whatever the filter chose, so a list of the heats alone still marks
// who qualified.
bool queryNextRounds(std::int64_t meet, std::vector<WKPLATZ_ROUND>& rounds) {
  constexpr std::int64_t kHeats = 1, kSemi = 2, kSwimOff = 4, kFinal = 5;
  std::vector<WKFINALE_WETTKAMPF> events;
  if (!wkfinaleQueryEvents(meet, events)) return false;
  const std::vector<std::int64_t> links = wkfinaleLinks(events);
  // The round events[i] goes on from: a semi-final or final from heats or a semi-final, a swim-off
  // from its final; -1 none.
  auto parent = [&](std::size_t i) -> std::int64_t {
    const std::int64_t q = links[i];
    if (q < 0) return -1;
    const std::int64_t art = events[i].iArt, from = events[static_cast<std::size_t>(q)].iArt;
    if ((art == kSemi || art == kFinal) && (from == kHeats || from == kSemi)) return q;
    return art == kSwimOff ? q : -1;
  };
  // The art of the next round of each event and the events of that art linked to it.
  std::vector<std::int64_t> nextArt(events.size(), 0);
  for (std::size_t i = 0; i < events.size(); ++i) {
    const std::int64_t q = parent(i);
    if (q < 0 || events[i].iArt == kSwimOff) continue;
    std::int64_t& a = nextArt[static_cast<std::size_t>(q)];
    if (a == 0 || (events[i].iArt == kSemi && events[static_cast<std::size_t>(q)].iArt == kHeats)) a = events[i].iArt;
  }
  if (!run("SELECT st.wettkampf, COALESCE(st.sportler, -1), COALESCE(st.staffel, -1) FROM start st"
           " INNER JOIN wettkampf w ON st.wettkampf = w.id INNER JOIN abschnitt a ON w.abschnitt = a.id"
           " WHERE a.veranstaltung = ? AND w.art IN (2, 5)"
           // Gone on is who holds a lane there and is not withdrawn: a reserve waiting without a
           // lane has not (one placed in a lane has), nor has a finalist withdrawn after the fill.
           " AND COALESCE(st.lauf, -1) >= 0 AND COALESCE(st.bahn, -1) >= 0 AND COALESCE(st.status, 0) <> -3",
           {meet}))
    return false;
  // event id -> the swimmers (>= 0) and teams (stored as -2 - id) with a start there.
  std::map<std::int64_t, std::set<std::int64_t>> later;
  while (dbNextRow()) {
    std::set<std::int64_t>& who = later[dbGetLong(0)];
    if (dbGetLong(1) >= 0)
      who.insert(dbGetLong(1));
    else if (dbGetLong(2) >= 0)
      who.insert(-2 - dbGetLong(2));
  }
  dbFinishQuery();
  // event id -> the rankings of the later rounds; a round without stored ones ranks everyone openly.
  std::map<std::int64_t, std::vector<WKPLATZ_RANKING>> rankingsOf;
  if (!run("SELECT s.wettkampf, s.typ, s.wertmin, s.wertmax FROM standardwertung s"
           " INNER JOIN wettkampf w ON s.wettkampf = w.id INNER JOIN abschnitt a ON w.abschnitt = a.id"
           " WHERE a.veranstaltung = ? AND w.art IN (2, 5) ORDER BY s.wettkampf, s.sortpos, s.id",
           {meet}))
    return false;
  while (dbNextRow()) {
    WKPLATZ_RANKING k;
    k.iTyp = dbGetLong(1);
    k.iWertMin = dbGetLong(2);
    k.iWertMax = dbGetLong(3);
    rankingsOf[dbGetLong(0)].push_back(k);
  }
  dbFinishQuery();
  std::map<std::int64_t, std::size_t> at;  // event id -> index
  for (std::size_t i = 0; i < events.size(); ++i) at[events[i].iId] = i;
  for (WKPLATZ_ROUND& r : rounds) {
    const auto it = at.find(r.iWettkampf);
    if (it == at.end()) continue;
    const std::size_t i = it->second;
    // The chain's first round: up the links (a bounded walk, as a confirmed link may go round).
    std::size_t root = i;
    for (int step = 0; step < 16 && parent(root) >= 0; ++step) root = static_cast<std::size_t>(parent(root));
    if (nextArt[root] != 0) r.iKette = events[root].iId;
    if ((r.iArt != kHeats && r.iArt != kSemi) || nextArt[i] == 0) continue;
    r.iWeiterArt = nextArt[i];
    std::set<std::int64_t> who;
    for (std::size_t k = 0; k < events.size(); ++k)
      if (parent(k) == static_cast<std::int64_t>(i) && events[k].iArt == nextArt[i]) {
        if (const auto l = later.find(events[k].iId); l != later.end()) who.insert(l->second.begin(), l->second.end());
        const auto w = rankingsOf.find(events[k].iId);
        if (w == rankingsOf.end())
          r.Weiter.emplace_back();  // open
        else
          r.Weiter.insert(r.Weiter.end(), w->second.begin(), w->second.end());
      }
    for (WKPLATZ_START& s : r.Starts) {
      const std::int64_t id = s.bRelay ? (s.iStaffel >= 0 ? -2 - s.iStaffel : -1) : s.Person.iSportler;
      s.bWeiter = id != -1 && who.count(id) > 0;
    }
  }
  return true;
}

}  // namespace

std::string wkplatzStatusCode(std::int64_t status) {
  return status <= -1 && status >= -5 ? kStatus[-status - 1] : "";
}

bool wkplatzFits(const WKPLATZ_ROUND& round, const WKPLATZ_RANKING& ranking, const WKPLATZ_START& start) {
  const bool open = ranking.iWertMin == 0 && ranking.iWertMax == 0;
  if (!start.bRelay) {
    if (start.Person.iSportler < 0) return open;
    if (!genderFits(round.iGens, start.Person.iGens)) return false;
    return open || wkmeldimpAthleteRated(ranking.iTyp, ranking.iWertMin, ranking.iWertMax, start.Person.iDatum / 10000,
                                         round.iJahr);
  }
  if (start.iStaffel < 0) return open;
  if (!genderFits(round.iGens, start.iStaffelGens)) return false;
  if (open) return true;
  std::vector<std::int64_t> years;
  for (const WKPLATZ_PERSON& p : start.Swimmers) years.push_back(p.iDatum / 10000);
  // Placed where the team's statement fits, as before, or where the entry check took it by its
  // swimmers.
  const XM_AGECLASS group{ranking.iTyp, ranking.iWertMin, ranking.iWertMax};
  const XM_AGECLASS team{start.iStaffelTyp, start.iStaffelWertMin, start.iStaffelWertMax};
  return xmRelayFit(group, round.MeetAges, team, {}, round.iJahr, round.iAnz) == XM_RELAY_TAKEN ||
         xmRelayFit(group, round.MeetAges, team, years, round.iJahr, round.iAnz) != XM_RELAY_REFUSED;
}

void wkplatzRank(const WKPLATZ_ROUND& round, WKPLATZ_RANKING& ranking) {
  // Equal places and the unplaced by the German name order of the lists ("Ärger" beside "Arndt",
  // "Thévenaz" before "Thurnherr"), not by bytes.
  auto byName = [&round](const WKPLATZ_ENTRY& a, const WKPLATZ_ENTRY& b) {
    const WKPLATZ_START& x = round.Starts[a.iStart];
    const WKPLATZ_START& y = round.Starts[b.iStart];
    if (rt::nameBefore(sortName(x), x.Person.zVorname, sortName(y), y.Person.zVorname)) return true;
    if (rt::nameBefore(sortName(y), y.Person.zVorname, sortName(x), x.Person.zVorname)) return false;
    return x.iStart < y.iStart;
  };
  auto before = [&round, &byName](const WKPLATZ_ENTRY& a, const WKPLATZ_ENTRY& b) {
    const WKPLATZ_START& x = round.Starts[a.iStart];
    const WKPLATZ_START& y = round.Starts[b.iStart];
    if (group(x) != group(y)) return group(x) < group(y);
    if (x.iZeit != y.iZeit) return x.iZeit < y.iZeit;
    return byName(a, b);
  };
  std::vector<WKPLATZ_ENTRY>& entries = ranking.Entries;
  std::sort(entries.begin(), entries.end(), before);
  for (std::size_t i = 0; i < entries.size();) {
    const WKPLATZ_START& s = round.Starts[entries[i].iStart];
    if (ranking.bKeinPlatz || group(s) != 0) {
      entries[i++].iPlatz = 0;
      continue;
    }
    // A block of equal times: each is placed behind the starts of its heat that the finish judges
    // saw arrive before it, and beside all others (the arrival order does not reach across heats,
    // so this is counted, not sorted by a chain of comparisons).
    std::size_t end = i + 1;
    while (end < entries.size() && group(round.Starts[entries[end].iStart]) == 0 &&
           round.Starts[entries[end].iStart].iZeit == s.iZeit)
      ++end;
    for (std::size_t a = i; a < end; ++a) {
      std::int64_t beaten = 0;
      for (std::size_t b = i; b < end; ++b)
        beaten += arrivesBefore(round.Starts[entries[b].iStart], round.Starts[entries[a].iStart]) ? 1 : 0;
      entries[a].iPlatz = static_cast<std::int64_t>(i) + 1 + beaten;
    }
    // Within the block by place, equal places by name as sorted.
    std::stable_sort(entries.begin() + static_cast<std::ptrdiff_t>(i), entries.begin() + static_cast<std::ptrdiff_t>(end),
                     [](const WKPLATZ_ENTRY& a, const WKPLATZ_ENTRY& b) { return a.iPlatz < b.iPlatz; });
    i = end;
  }
}

void wkplatzKeepClub(std::vector<WKPLATZ_ROUND>& rounds, std::int64_t club) {
  if (club < 0) return;
  for (WKPLATZ_ROUND& r : rounds)
    for (WKPLATZ_RANKING& k : r.Rankings)
      std::erase_if(k.Entries, [&r, club](const WKPLATZ_ENTRY& e) { return r.Starts[e.iStart].iVerein != club; });
}

bool wkplatzReplaced(const WKPLATZ_ROUND& round, const WKPLATZ_RANKING& ranking) {
  const bool open = ranking.iWertMin == 0 && ranking.iWertMax == 0;
  return std::any_of(round.Weiter.begin(), round.Weiter.end(), [&](const WKPLATZ_RANKING& k) {
    if (k.iWertMin == 0 && k.iWertMax == 0) return open;
    return k.iTyp == ranking.iTyp && k.iWertMin == ranking.iWertMin && k.iWertMax == ranking.iWertMax;
  });
}

bool wkplatzHasTimes(const std::vector<WKPLATZ_ROUND>& rounds) {
  for (const WKPLATZ_ROUND& r : rounds)
    for (const WKPLATZ_START& s : r.Starts)
      if (s.iZeit > 0) return true;
  return false;
}

namespace {

// The rounds of the filter with their rankings and their starts as placing reads them, not yet
// placed. False after a failed statement.
bool readRounds(std::int64_t meet, std::vector<WKPLATZ_ROUND>& rounds, const WKPLATZ_FILTER& filter,
                StartIndex& starts) {
  // The year ages count in where a session has no date: the meet's first dated session.
  std::int64_t meetYear = 0;
  if (!run("SELECT MIN(datum) FROM abschnitt WHERE veranstaltung = ? AND datum > 0", {meet})) return false;
  if (dbNextRow()) meetYear = dbGetLong(0) / 10000;
  dbFinishQuery();
  // Whatever rounds the filter keeps, an open bound of a relay team is judged against the whole meet.
  XM_MEETAGES meetAges;
  if (!wkmeldimpQueryMeetAges(meet, meetAges)) return false;
  // With the number of starts, so each round's starts are read into room made once.
  if (!run("SELECT w.id, w.nr, w.art, w.anz, w.distanz, w.schwimmart, w.gens, w.bestenliste, w.name, a.id, a.nr,"
           " a.datum, (SELECT COUNT(*) FROM start c WHERE c.wettkampf = w.id)"
           " FROM wettkampf w INNER JOIN abschnitt a ON w.abschnitt = a.id WHERE" +
               roundCondition(filter) + " ORDER BY a.nr, w.sortpos, w.id",
           roundParams(meet, filter)))
    return false;
  std::unordered_map<std::int64_t, std::size_t> roundOf;
  while (dbNextRow()) {
    WKPLATZ_ROUND& r = rounds.emplace_back();
    r.iWettkampf = dbGetLong(0);
    r.iNr = dbGetLong(1);
    r.iArt = dbGetLong(2);
    r.zWkArt = convRound(num(r.iArt), CONV_DB, CONV_DSV);
    r.iAnz = std::max<std::int64_t>(dbGetLong(3), 1);
    r.iDistanz = dbGetLong(4);
    r.iSchwimmart = dbGetLong(5);
    r.iGens = dbGetLong(6);
    r.iBestenliste = dbGetLong(7);
    r.zName = dbGetString(8);
    r.iAbschnitt = dbGetLong(9);
    r.iAbsNr = dbGetLong(10);
    r.iDatum = dbGetLong(11);
    r.iJahr = r.iDatum > 0 ? r.iDatum / 10000 : meetYear;
    r.Starts.reserve(static_cast<std::size_t>(std::max<std::int64_t>(dbGetLong(12), 0)));
    r.MeetAges = meetAges;
    roundOf.emplace(r.iWettkampf, rounds.size() - 1);
  }
  dbFinishQuery();
  if (rounds.empty()) return true;
  if (!run("SELECT s.id, s.wettkampf, s.sortpos, s.typ, s.wertmin, s.wertmax, s.name, s.sieger, s.unterdruecken,"
           " s.keinplatz FROM standardwertung s INNER JOIN wettkampf w ON s.wettkampf = w.id"
           " INNER JOIN abschnitt a ON w.abschnitt = a.id WHERE" +
               roundCondition(filter) + " ORDER BY s.wettkampf, s.sortpos, s.id",
           roundParams(meet, filter)))
    return false;
  while (dbNextRow()) {
    auto r = roundOf.find(dbGetLong(1));
    if (r == roundOf.end()) continue;
    WKPLATZ_RANKING& k = rounds[r->second].Rankings.emplace_back();
    k.iId = dbGetLong(0);
    k.iSortPos = dbGetLong(2);
    k.iTyp = dbGetLong(3);
    k.iWertMin = dbGetLong(4);
    k.iWertMax = dbGetLong(5);
    k.zName = dbGetString(6);
    k.zSieger = dbGetString(7);
    k.iUnterdruecken = dbGetLong(8);
    k.bKeinPlatz = dbGetLong(9) != 0;
  }
  dbFinishQuery();
  return queryStarts(meet, filter, rounds, roundOf, starts) && querySwimmers(meet, filter, rounds, starts);
}

// Every ranking of the rounds placed; a round without a stored ranking ranks everyone in one open
// ranking.
void placeRounds(std::vector<WKPLATZ_ROUND>& rounds) {
  for (WKPLATZ_ROUND& r : rounds) {
    if (r.Rankings.empty()) {
      WKPLATZ_RANKING& k = r.Rankings.emplace_back();
      k.iSortPos = 1;
      k.zName = "offen";
    }
    for (WKPLATZ_RANKING& k : r.Rankings) {
      for (std::size_t i = 0; i < r.Starts.size(); ++i)
        if (wkplatzFits(r, k, r.Starts[i])) k.Entries.push_back({i, 0});
      wkplatzRank(r, k);
    }
  }
}

int failed(std::vector<WKPLATZ_ROUND>& rounds) {
  dbFinishQuery();
  rounds.clear();
  return 0;
}

}  // namespace

int wkplatzQueryPlaces(std::int64_t meet, std::vector<WKPLATZ_ROUND>& rounds, const WKPLATZ_FILTER& filter) {
  rounds.clear();
  StartIndex starts;
  if (!readRounds(meet, rounds, filter, starts)) return failed(rounds);
  placeRounds(rounds);
  return 1;
}

int wkplatzQuery(std::int64_t meet, std::vector<WKPLATZ_ROUND>& rounds, const WKPLATZ_FILTER& filter) {
  rounds.clear();
  StartIndex starts;
  if (!readRounds(meet, rounds, filter, starts) || !queryDetails(meet, filter, rounds, starts) ||
      !queryNextRounds(meet, rounds))
    return failed(rounds);
  placeRounds(rounds);
  return 1;
}
