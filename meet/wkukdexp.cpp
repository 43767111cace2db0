// Certificates of a meet: the placed swimmers and relays of the chosen competitions and places.
#include "meet/wkukdexp.h"

#include <map>

#include "app/misc.h"
#include "db/db.h"
#include "db/wkcore.h"
#include "meet/wkergliste.h"
#include "meet/wkpick.h"

namespace {

std::string dateText(std::map<std::string, std::string>& h) {
  if (h["Von"].empty() || h["Bis"].empty() || h["Von"] == h["Bis"])
    return h["Von"].empty() ? h["Bis"] : h["Von"];
  return h["Von"] + " - " + h["Bis"];
}

// The relay's swimmers in leg order, "First name Surname", as a certificate names them.
std::string swimmers(const WKPLATZ_START& s) {
  std::string out;
  for (const WKPLATZ_PERSON& p : s.Swimmers) {
    const std::string name = p.zVorname.empty() ? p.zName : p.zVorname + " " + p.zName;
    if (name.empty()) continue;
    out += (out.empty() ? "" : ", ") + name;
  }
  return out;
}

// The events' additions ("Namenszusatz") by event id, those that are not blank. False after a failure.
bool readAdditions(std::int64_t meet, std::map<std::int64_t, std::string>& additions) {
  dbSelect(DB_COMPETITION);
  if (!dbExecute("SELECT w.id, w.zusatz FROM wettkampf w INNER JOIN abschnitt a ON w.abschnitt = a.id"
                 " WHERE a.veranstaltung = ? AND w.zusatz IS NOT NULL",
                 "", 0, -1, {meet}))
    return false;
  while (dbNextRow()) {
    const std::string text = dbGetString(1);
    if (text.find_first_not_of(" \t") != std::string::npos) additions[dbGetLong(0)] = text;
  }
  dbFinishQuery();
  return true;
}

bool wanted(int choice, const WKPLATZ_RANKING& w) {
  const bool open = w.iWertMin == 0 && w.iWertMax == 0;
  switch (choice) {
    case WKUKDEXP_OFFEN:
      return open;
    case WKUKDEXP_KLASSEN:
      return !open;
    default:
      return true;
  }
}

}  // namespace

const std::vector<std::string>& wkukdexpWertungenTexts() {
  static const std::vector<std::string> texts = {"alle Wertungen", "nur offene Wertungen",
                                                 "nur Wertungen nach Alter oder Jahrgang",
                                                 "je Start eine Urkunde (erste Wertung)"};
  return texts;
}

int wkukdexpCollect(const WKUKDEXP_AUFTRAG& a, std::vector<WKURKUNDE_WERTE>& urkunden, std::string& meetName,
                    std::string& error) {
  urkunden.clear();
  std::map<std::string, std::string> h;
  std::vector<WKPLATZ_ROUND> rounds;
  std::map<std::int64_t, std::string> additions;
  if (!wkcoreReadMeetHeader(a.iMeet, h, -1) || !wkerglisteRead(a.iMeet, a.Wettkaempfe, rounds, a.iVerein) ||
      !readAdditions(a.iMeet, additions)) {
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
  for (const WKPLATZ_ROUND& r : rounds) {
    // A final's certificate names its round, as the result list does: "50m Rücken weiblich (Finale)";
    // a timed final keeps its plain name. The event's addition follows, as the start list prints it
    // under the name, so two events of one name read apart.
    const auto addition = additions.find(r.iWettkampf);
    const std::string event =
        r.zName + wkpickRoundSuffix(r.iArt) + (addition == additions.end() ? "" : ", " + addition->second);
    std::vector<bool> given(r.Starts.size(), false);  // per start, for one certificate per start
    for (const WKPLATZ_RANKING& w : r.Rankings) {
      if (!w.certificates() || !wanted(a.iWertungen, w)) continue;
      // A ranking of heats or a semi-final the next round ranks alike gives none: its places do.
      if (wkplatzReplaced(r, w)) continue;
      for (const WKPLATZ_ENTRY& e : w.Entries) {
        if (e.iPlatz < 1 || e.iPlatz < a.iPlatzVon || (a.iPlatzBis > 0 && e.iPlatz > a.iPlatzBis)) continue;
        const WKPLATZ_START& s = r.start(e);
        if (a.iWertungen == WKUKDEXP_ERSTE) {
          if (given[e.iStart]) continue;
          given[e.iStart] = true;
        }
        WKURKUNDE_WERTE values = {{"veranstaltung", meetName},
                                  {"datum", datum},
                                  {"ort", ort},
                                  {"wettkampf", event},
                                  {"wertung", wkerglisteRanking(w)},
                                  {"platz", std::to_string(e.iPlatz)},
                                  {"name", wkerglisteName(s)},
                                  {"jahrgang", s.bRelay ? "" : wkerglisteYear(s.Person.iDatum)},
                                  {"verein", s.zVerein},
                                  {"zeit", wkerglisteTime(s.iZeit)},
                                  {"schwimmer", s.bRelay ? swimmers(s) : ""}};
        if (!s.bRelay || !a.bJeSchwimmer || s.Swimmers.empty()) {
          urkunden.push_back(std::move(values));
          continue;
        }
        for (const WKPLATZ_PERSON& p : s.Swimmers) {
          WKURKUNDE_WERTE own = values;
          own["name"] = miscFormatName(p.zName, p.zVorname);
          own["jahrgang"] = wkerglisteYear(p.iDatum);
          urkunden.push_back(std::move(own));
        }
      }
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
