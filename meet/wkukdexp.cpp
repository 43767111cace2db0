// Certificates of a meet: the placed swimmers and relays of the chosen competitions and places.
#include "meet/wkukdexp.h"

#include <map>

#include "db/wkcore.h"
#include "meet/wkergliste.h"

namespace {

std::string dateText(std::map<std::string, std::string>& h) {
  if (h["Von"].empty() || h["Bis"].empty() || h["Von"] == h["Bis"])
    return h["Von"].empty() ? h["Bis"] : h["Von"];
  return h["Von"] + " - " + h["Bis"];
}

}  // namespace

int wkukdexpCollect(const WKUKDEXP_AUFTRAG& a, std::vector<WKURKUNDE_WERTE>& urkunden, std::string& meetName,
                    std::string& error) {
  urkunden.clear();
  std::map<std::string, std::string> h;
  std::vector<WKPLATZ_ROUND> rounds;
  if (!wkcoreReadMeetHeader(a.iMeet, h, -1) || !wkerglisteRead(a.iMeet, a.Wettkaempfe, rounds, a.iVerein)) {
    error = "Die Ergebnisse der Veranstaltung konnten nicht gelesen werden.";
    return 0;
  }
  meetName = h["Name"];
  if (!wkplatzHasTimes(rounds)) {
    error = "Für die gewählten Wettkämpfe sind noch keine Zeiten erfasst.";
    return 0;
  }
  const std::string datum = dateText(h);
  const std::string ort = h["Ort"].empty() ? h["Anlage"] : h["Ort"];
  for (const WKPLATZ_ROUND& r : rounds)
    for (const WKPLATZ_RANKING& w : r.Rankings) {
      if (!w.certificates()) continue;
      for (const WKPLATZ_ENTRY& e : w.Entries) {
        if (e.iPlatz < 1 || e.iPlatz < a.iPlatzVon || (a.iPlatzBis > 0 && e.iPlatz > a.iPlatzBis)) continue;
        const WKPLATZ_START& s = r.start(e);
        urkunden.push_back({{"veranstaltung", meetName},
                            {"datum", datum},
                            {"ort", ort},
                            {"wettkampf", r.zName},
                            {"wertung", wkerglisteRanking(w)},
                            {"platz", std::to_string(e.iPlatz)},
                            {"name", wkerglisteName(s)},
                            {"jahrgang", s.bRelay ? "" : wkerglisteYear(s.Person.iDatum)},
                            {"verein", s.zVerein},
                            {"zeit", wkerglisteTime(s.iZeit)}});
      }
    }
  if (urkunden.empty()) {
    error = "In den gewählten Wettkämpfen hat niemand eine Platzierung " +
            (a.iPlatzBis > 0 ? "von " + std::to_string(a.iPlatzVon) + " bis " + std::to_string(a.iPlatzBis)
                             : "ab " + std::to_string(a.iPlatzVon)) +
            " erreicht, für die Urkunden gedruckt werden.";
    return 0;
  }
  return 1;
}
