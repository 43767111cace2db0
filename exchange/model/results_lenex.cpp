// Results <- LENEX MEET with its CLUBS.
#include "exchange/model/results_lenex.h"

#include <unordered_map>

#include "exchange/defread.h"
#include "exchange/lenex/lenex.h"
#include "exchange/model/xmread.h"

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
          it->second.places.emplace(attr(k, "resultid"), xmInt(attr(k, "place")));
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
