// Results <-> LENEX MEET with its CLUBS.
#include "exchange/model/results_lenex.h"

#include <algorithm>
#include <map>
#include <set>
#include <unordered_map>
#include <vector>

#include "exchange/defread.h"
#include "exchange/lenex/lenex.h"
#include "exchange/model/meetdef_lenex.h"
#include "exchange/model/xmread.h"
#include "swim/wertung.h"

namespace {

constexpr const char* kStatus[] = {"DSQ", "DNS", "WDR", "DNF"};  // codes -1 .. -4

const std::string& attr(const LENEX_ELEMENT* element, std::string_view name) {
  return defLenexAttr(element, name);
}

bool blank(const std::string& text) {
  return text.find_first_not_of(" \t") == std::string::npos;
}

struct Event {
  std::int64_t nr = 0;
  CONV_ROUND round = CONV_ROUND_TIMED_FINAL;
  std::unordered_map<std::string, std::int64_t> places;  // resultid -> place, the first wins
};

// The events by id, the first EVENT of an id.
std::unordered_map<std::int64_t, Event> events(const LENEX_ELEMENT* meet) {
  std::unordered_map<std::int64_t, Event> out;
  for (LENEX_ELEMENT* s = dataFirstSession(meet); s; s = defLenexNextSame(s))
    for (LENEX_ELEMENT* e = defLenexNamed(dataFirstEvent(s), "EVENT"); e; e = defLenexNextSame(e)) {
      const std::string& id = attr(e, "eventid");
      if (blank(id)) continue;
      auto [it, added] = out.try_emplace(dataTextToNumber(id));
      if (!added) continue;
      it->second.nr = xmInt(attr(e, "number"));
      it->second.round = xmCode<CONV_ROUND>(convRound, attr(e, "round"), CONV_LENEX);
      for (LENEX_ELEMENT* g = defLenexNamed(dataFirstAgeGroup(e), "AGEGROUP"); g; g = defLenexNextSame(g))
        for (LENEX_ELEMENT* k = defLenexNamed(dataFirstRanking(g), "RANKING"); k; k = defLenexNextSame(k))
          // Unplaced results carry -1 (or 0): not placed.
          it->second.places.emplace(attr(k, "resultid"), std::max<std::int64_t>(0, xmInt(attr(k, "place"))));
    }
  return out;
}

XM_RESULT result(LENEX_ELEMENT* r, const std::unordered_map<std::int64_t, Event>& byId) {
  XM_RESULT e;
  e.zResultId = attr(r, "resultid");
  const std::string& eventid = attr(r, "eventid");
  auto ev = blank(eventid) ? byId.end() : byId.find(dataTextToNumber(eventid));
  if (ev != byId.end()) {
    e.iWkNr = ev->second.nr;
    e.eRound = ev->second.round;
    auto place = ev->second.places.find(e.zResultId);
    if (place != ev->second.places.end()) e.iPlatz = place->second;
  }
  e.iZeit = xmInt(convTime(0, attr(r, "swimtime"), CONV_LENEX, CONV_DB));
  std::string status = attr(r, "status");
  status.erase(0, status.find_first_not_of(" \t"));
  status.erase(status.find_last_not_of(" \t") + 1);
  if (!status.empty()) {
    e.iZeit = 0;
    for (int i = 0; i < 4; ++i)
      if (status == kStatus[i]) e.eStatus = static_cast<CONV_RESULT_STATUS>(-(i + 1));
  }
  for (LENEX_ELEMENT* sp = defLenexNamed(dataFirstSplit(r), "SPLIT"); sp; sp = defLenexNextSame(sp))
    e.Splits.push_back({xmInt(attr(sp, "distance")), xmInt(convTime(0, attr(sp, "swimtime"), CONV_LENEX, CONV_DB))});
  return e;
}

}  // namespace

int xmReadResultsLenex(LENEX_DOCUMENT* document, XM_RESULTS& results) {
  LENEX_ELEMENT* meet = document ? dataFirstMeet(document) : nullptr;
  if (!meet) return 0;
  results.zName = attr(meet, "name");
  results.zOrt = attr(meet, "city");
  const auto byId = events(meet);
  for (LENEX_ELEMENT* c = defLenexNamed(dataFirstClub(meet), "CLUB"); c; c = defLenexNextSame(c)) {
    XM_RESULT_CLUB& club = results.Clubs.emplace_back();
    club.zName = attr(c, "name");
    club.iKennzahl = xmInt(attr(c, "code"));
    club.iLsv = xmInt(attr(c, "region"));
    for (LENEX_ELEMENT* a = defLenexNamed(dataFirstAthlete(c), "ATHLETE"); a; a = defLenexNextSame(a)) {
      XM_RESULT_ATHLETE& athlete = club.Athletes.emplace_back();
      athlete.iId = xmInt(attr(a, "athleteid"));
      athlete.zName = attr(a, "lastname");
      athlete.zVorname = attr(a, "firstname");
      athlete.eGender = xmCode<CONV_GENDER>(convGender, attr(a, "gender"), CONV_LENEX);
      athlete.iGeburt = xmInt(convDate(attr(a, "birthdate"), CONV_LENEX, CONV_DB));
      athlete.zLizenz = attr(a, "license");
      for (LENEX_ELEMENT* r = defLenexNamed(dataFirstResult(a), "RESULT"); r; r = defLenexNextSame(r))
        athlete.Results.push_back(result(r, byId));
    }
    for (LENEX_ELEMENT* t = defLenexNamed(dataFirstRelay(c), "RELAY"); t; t = defLenexNextSame(t))
      for (LENEX_ELEMENT* r = defLenexNamed(dataFirstResult(t), "RESULT"); r; r = defLenexNextSame(r))
        ++club.iStaffelergebnisse;
  }
  return 1;
}

// ---------------------------------------------------------------------------------------------
// Writer

namespace {

constexpr const char* kWriteStatus[] = {"DSQ", "DNS", "WDR", "DNF", "DSQ"};  // codes -1 .. -5

std::string num(std::int64_t v) {
  return std::to_string(v);
}

std::string lenex(std::string (*conv)(std::string_view, int, int), std::int64_t v) {
  return conv(num(v), CONV_DB, CONV_LENEX);
}

void setAttr(LENEX_ELEMENT* e, std::string_view name, const std::string& value) {
  lenexSetAttribute(e, name, value);
}

std::string swimTime(std::int64_t t) {
  return t > 0 ? convTime(t, "", CONV_DB, CONV_LENEX) : "NT";
}

// A reaction time of 0 keeps its sign: the format's pattern wants a sign or a leading 0 before
// the digits, and a bare "0" is refused by strict readers.
std::string reaction(std::int64_t t) {
  return (t < 0 ? "-" : "+") + num(t < 0 ? -t : t);
}

// LENEX nations are the format's three-letter codes; a stored country ("DE") is turned into one.
std::string nation(const std::string& code) {
  return xmNationCode(code);
}

// The ages of a relay team: birth years and ages as the single ages of its swimmers, total ages as
// the team's sum; -1 open.
void setRelayAges(LENEX_ELEMENT* e, const XM_AGES& a, std::int64_t year) {
  std::string agemin = "-1", agemax = "-1", totalmin = "-1", totalmax = "-1";
  switch (a.eKind) {
    case XM_AGE_BIRTH:
      if (a.iMax > 0) agemin = num(year - a.iMax / 10000);
      if (a.iMin > 0) agemax = num(year - a.iMin / 10000);
      break;
    case XM_AGE_YEARS:
      if (a.iMin > 0) agemin = num(a.iMin);
      if (a.iMax > 0) agemax = num(a.iMax);
      break;
    case XM_AGE_MASTERS:
      if (a.iMin > 0) agemin = num(a.iMin);
      if (a.iMax > 0) agemax = num(wertungMastersTop(a.iMax));
      break;
    case XM_AGE_TOTAL:
      if (a.iMin > 0) totalmin = num(a.iMin);
      // A team's class is named by its lowest total ("100+" covers 100 to 119).
      if (a.iMax > 0) totalmax = num(a.iMax);
      break;
    default:
      break;
  }
  setAttr(e, "agemin", agemin);
  setAttr(e, "agemax", agemax);
  setAttr(e, "agetotalmin", totalmin);
  setAttr(e, "agetotalmax", totalmax);
}

struct Ranked {
  LENEX_ELEMENT* group;
  std::int64_t order, place;
  std::string resultId;
};

class LenexWriter {
 public:
  LenexWriter(const XM_RESULTS& r, LENEX_ELEMENT* meet) : r_(r) {
    for (const XM_EVENT& w : r.Meet.Events) events_.emplace(std::make_pair(w.iNr, static_cast<int>(w.eRound)), w.iId);
    for (LENEX_ELEMENT* s = dataFirstSession(meet); s; s = defLenexNextSame(s))
      for (LENEX_ELEMENT* e = defLenexNamed(dataFirstEvent(s), "EVENT"); e; e = defLenexNextSame(e))
        for (LENEX_ELEMENT* g = defLenexNamed(dataFirstAgeGroup(e), "AGEGROUP"); g; g = defLenexNextSame(g))
          groups_.emplace(dataTextToNumber(attr(g, "agegroupid")), g);
  }

  void result(LENEX_ELEMENT* owner, const XM_RESULT& e, std::int64_t& nextId) {
    LENEX_ELEMENT* element = dataAddChild(dataGetOrAddChild(owner, "RESULTS"), "RESULT");
    const std::string id = e.zResultId.empty() ? num(++nextId) : e.zResultId;
    setAttr(element, "resultid", id);
    auto ev = events_.find(std::make_pair(e.iWkNr, static_cast<int>(e.eRound)));
    // Two swim-offs of one number: the result names the one it was swum in.
    if (e.iEvent != 0)
      setAttr(element, "eventid", num(e.iEvent));
    else if (ev != events_.end())
      setAttr(element, "eventid", num(ev->second));
    setAttr(element, "swimtime", swimTime(e.iZeit));
    if (e.eStatus <= -1 && e.eStatus >= -5) setAttr(element, "status", kWriteStatus[-e.eStatus - 1]);
    // The format has no time limit status: such a result goes out disqualified, the reason named.
    std::string comment = e.zBemerkung;
    if (e.eStatus == CONV_STATUS_TIME_LIMIT && comment.empty()) comment = "Zeitüberschreitung";
    setAttr(element, "comment", comment);
    if (e.iBahn > 0) setAttr(element, "lane", num(e.iBahn));
    if (e.bReaktion) setAttr(element, "reactiontime", reaction(e.iReaktion));
    for (const XM_RESULT_LEG& l : e.Legs) {
      LENEX_ELEMENT* pos = dataAddRelayPosition(element);
      setAttr(pos, "athleteid", num(l.iAthlete));
      setAttr(pos, "number", num(l.iPosition));
    }
    if (!e.Splits.empty()) {
      LENEX_ELEMENT* splits = dataGetOrAddChild(element, "SPLITS");
      for (const XM_SPLIT& s : e.Splits) {
        LENEX_ELEMENT* split = dataAddChild(splits, "SPLIT");
        setAttr(split, "distance", num(s.iDistanz));
        setAttr(split, "swimtime", swimTime(s.iZeit));
      }
    }
    // Every result is ranked where it counts; one not placed has place 0, as in the DSV lists, so
    // that a reader takes the place of its first ranking from either file.
    for (const XM_RESULT_PLACE& p : e.Places) {
      auto g = groups_.find(p.iWertId);
      if (g != groups_.end()) ranked_.push_back({g->second, p.iOrder, p.iPlatz, id});
    }
  }

  void rankings() {
    // By age group in the order they were first met, each by its order.
    std::vector<LENEX_ELEMENT*> order;
    std::unordered_map<LENEX_ELEMENT*, std::vector<const Ranked*>> byGroup;
    for (const Ranked& k : ranked_) {
      auto [it, added] = byGroup.try_emplace(k.group);
      if (added) order.push_back(k.group);
      it->second.push_back(&k);
    }
    for (LENEX_ELEMENT* g : order) {
      std::vector<const Ranked*>& list = byGroup[g];
      std::stable_sort(list.begin(), list.end(), [](const Ranked* a, const Ranked* b) { return a->order < b->order; });
      LENEX_ELEMENT* rankings = dataGetOrAddChild(g, "RANKINGS");
      for (const Ranked* k : list) {
        LENEX_ELEMENT* element = dataAddChild(rankings, "RANKING");
        setAttr(element, "order", num(k->order));
        // Unplaced is -1, as the format writes an absent number and the real files write a place.
        setAttr(element, "place", k->place > 0 ? num(k->place) : "-1");
        setAttr(element, "resultid", k->resultId);
      }
    }
  }

 private:
  const XM_RESULTS& r_;
  std::map<std::pair<std::int64_t, int>, std::int64_t> events_;
  std::unordered_map<std::int64_t, LENEX_ELEMENT*> groups_;
  std::vector<Ranked> ranked_;
};

}  // namespace

void xmWriteResultsLenex(const XM_RESULTS& results, LENEX_DOCUMENT* document) {
  XM_MEETDEF d = results.Meet;
  d.zName = results.zName;
  d.zOrt = results.zOrt;
  d.Qualifying.clear();
  xmWriteMeetLenex(d, document);
  LENEX_ELEMENT* meet = dataFirstMeet(document);
  if (!meet) return;
  const std::int64_t year = lenexGetAgeDate(meet) / 10000;
  LenexWriter writer(results, meet);
  std::int64_t nextId = 0;
  for (const XM_RESULT_CLUB& c : results.Clubs)
    for (const XM_RESULT_ATHLETE& a : c.Athletes)
      for (const XM_RESULT& e : a.Results) nextId = std::max(nextId, xmInt(e.zResultId));
  for (const XM_RESULT_CLUB& c : results.Clubs)
    for (const XM_RESULT_RELAY& t : c.Relays)
      for (const XM_RESULT& e : t.Results) nextId = std::max(nextId, xmInt(e.zResultId));
  // An athlete id names one ATHLETE in the meet: a relay swimmer listed under a second club (the
  // team's) is written only where the athlete is not written already.
  std::set<std::int64_t> written;
  for (const XM_RESULT_CLUB& c : results.Clubs)
    for (const XM_RESULT_ATHLETE& a : c.Athletes)
      if (!a.Results.empty()) written.insert(a.iId);
  for (const XM_RESULT_CLUB& c : results.Clubs) {
    LENEX_ELEMENT* club = dataAddClub(meet);
    setAttr(club, "name", c.zName);
    setAttr(club, "code", num(c.iKennzahl));
    setAttr(club, "nation", nation(c.zNation));
    setAttr(club, "region", num(c.iLsv));
    for (const XM_RESULT_ATHLETE& a : c.Athletes) {
      if (a.Results.empty() && !written.insert(a.iId).second) continue;
      LENEX_ELEMENT* athlete = dataAddAthlete(club);
      setAttr(athlete, "athleteid", num(a.iId));
      setAttr(athlete, "lastname", a.zName);
      // The format requires the first name: a person without one gets it empty, not left out.
      dataSetAttribute(athlete, "firstname", a.zVorname);
      // Athletes are male or female in LENEX: a diverse athlete goes out as his events' gender.
      setAttr(athlete, "gender", xmResultsLenexGender(results, a));
      setAttr(athlete, "birthdate", xmLenexBirthDate(a.iGeburt));
      setAttr(athlete, "license", a.zLizenz == "0" ? "" : a.zLizenz);
      setAttr(athlete, "nation", nation(a.zNation1));
      for (const XM_RESULT& e : a.Results) writer.result(athlete, e, nextId);
    }
    for (const XM_RESULT_RELAY& t : c.Relays) {
      LENEX_ELEMENT* relay = dataAddRelay(club);
      setAttr(relay, "number", num(t.iNr));
      setAttr(relay, "name", t.zName);
      setAttr(relay, "gender", lenex(convGender, t.eGender));
      setRelayAges(relay, t.Ages, year);
      for (const XM_RESULT& e : t.Results) writer.result(relay, e, nextId);
    }
  }
  writer.rankings();
}

std::string xmResultsLenexGender(const XM_RESULTS& results, const XM_RESULT_ATHLETE& athlete) {
  std::vector<std::int64_t> genders;
  if (athlete.eGender != CONV_GENDER_FEMALE && athlete.eGender != CONV_GENDER_MALE) {
    auto add = [&](const XM_RESULT& e) {
      for (const XM_EVENT& w : results.Meet.Events)
        if (w.iNr == e.iWkNr && w.eRound == e.eRound) genders.push_back(w.eGender);
    };
    for (const XM_RESULT_CLUB& c : results.Clubs) {
      for (const XM_RESULT_ATHLETE& a : c.Athletes)
        if (a.iId == athlete.iId)
          for (const XM_RESULT& e : a.Results) add(e);
      for (const XM_RESULT_RELAY& t : c.Relays)
        for (const XM_RESULT& e : t.Results)
          for (const XM_RESULT_LEG& l : e.Legs)
            if (l.iAthlete == athlete.iId) add(e);
    }
  }
  return xmLenexAthleteGender(athlete.eGender, genders);
}
