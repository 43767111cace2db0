// Finals and semi-finals filled from their qualifying round.
#include "meet/wkfinale.h"

#include <algorithm>
#include <map>

#include "app/misc.h"
#include "app/sys.h"
#include "db/cascade.h"
#include "db/db.h"
#include "db/vecore.h"
#include "db/wkcore.h"
#include "meet/wkergliste.h"
#include "meet/wkpick.h"
#include "meet/wksetzen.h"
#include "swim/conv.h"

namespace {

using misc::num;

const char* const kKey = "wkfinale";
const char* const kTitle = "Finale füllen";

bool bounded(const WKPLATZ_RANKING& r) {
  return r.iWertMin != 0 || r.iWertMax != 0;
}

bool samePerson(const WKPLATZ_START& a, const WKPLATZ_START& b) {
  if (a.bRelay != b.bRelay) return false;
  return a.bRelay ? a.iStaffel >= 0 && a.iStaffel == b.iStaffel
                  : a.Person.iSportler >= 0 && a.Person.iSportler == b.Person.iSportler;
}

std::string timeText(std::int64_t t) {
  return t >= 1 ? convTime(t, "", CONV_DB, CONV_GERMAN) : "ohne Zeit";
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Events and their qualifying event

namespace {

// The meet's events (all, or those `where` keeps, with its parameters after the meet's) in
// programme order.
int queryEvents(std::int64_t meet, const std::string& where, const rt::DbParams& more,
                std::vector<WKFINALE_WETTKAMPF>& events) {
  events.clear();
  rt::DbParams params{meet};
  params.insert(params.end(), more.begin(), more.end());
  dbSelect(DB_COMPETITION);
  if (!dbExecute(
          "SELECT w.id, w.nr, w.name, w.art, w.distanz, w.schwimmart, w.gens, w.anz, w.abschnitt, a.nr,"
          " w.sortpos, COALESCE(w.quali, -1), w.maxlaeufe, COALESCE(w.finalbahnen, 0), an.erstebahn,"
          " an.letztebahn, COALESCE(an.id, -1), w.sortierungrf, w.status, COALESCE(w.qualidef, -1)"
          " FROM (wettkampf w INNER JOIN abschnitt a ON w.abschnitt = a.id)"
          " LEFT JOIN anlage an ON a.anlage = an.id"
          " WHERE a.veranstaltung = ?" + where + " ORDER BY a.nr, w.sortpos, w.id",
          "", 0, -1, params))
    return 0;
  while (dbNextRow()) {
    WKFINALE_WETTKAMPF w;
    w.iId = dbGetLong(0);
    w.iNr = dbGetLong(1);
    w.zName = dbGetString(2);
    w.iArt = dbGetLong(3);
    w.iDistanz = dbGetLong(4);
    w.iSchwimmart = dbGetLong(5);
    w.iGens = dbGetLong(6);
    w.iAnz = std::max<std::int64_t>(1, dbGetLong(7));
    w.iAbschnitt = dbGetLong(8);
    w.iAbsNr = dbGetLong(9);
    w.iSortPos = dbGetLong(10);
    w.iQuali = dbGetLong(11);
    w.iMaxLaeufe = miscClampCount(dbGetLong(12), kMiscNumberLane);
    w.iFinalbahnen = miscClampCount(dbGetLong(13), kMiscNumberLane);
    w.iErstebahn = miscClampCount(dbGetLong(14), kMiscNumberLane);
    w.iLetztebahn = miscClampCount(dbGetLong(15), kMiscNumberLane);
    w.iAnlage = dbGetLong(16);
    w.iSortierungRf = dbGetLong(17);
    w.iStatus = dbGetLong(18);
    w.iQualiDef = dbGetLong(19);
    events.push_back(std::move(w));
  }
  dbFinishQuery();
  return 1;
}

}  // namespace

int wkfinaleQueryEvents(std::int64_t meet, std::vector<WKFINALE_WETTKAMPF>& events) {
  return queryEvents(meet, "", {}, events);
}

int wkfinaleQueryRoundEvents(std::int64_t meet, std::int64_t round, std::int64_t chosen,
                             std::vector<WKFINALE_WETTKAMPF>& events) {
  // What the link of the round can name (its stored links, its number, its race), the host's
  // choice and its swim-offs.
  return queryEvents(meet,
                     " AND (w.id = ? OR EXISTS (SELECT 1 FROM wettkampf f WHERE f.id = ? AND (w.id = f.id"
                     " OR w.id = f.quali OR w.id = f.qualidef OR w.nr = f.nr OR w.quali = f.id"
                     " OR (w.distanz = f.distanz AND w.schwimmart = f.schwimmart AND w.gens = f.gens"
                     " AND w.anz = f.anz))))",
                     {chosen, round}, events);
}

WKFINALE_QUALI wkfinaleQualifying(const std::vector<WKFINALE_WETTKAMPF>& events, std::size_t i) {
  WKFINALE_QUALI out;
  if (i >= events.size() || !events[i].round()) return out;
  const WKFINALE_WETTKAMPF& f = events[i];
  auto index = [&](std::int64_t id) -> std::int64_t {
    for (std::size_t k = 0; k < events.size(); ++k)
      if (events[k].iId == id && k != i) return static_cast<std::int64_t>(k);
    return -1;
  };
  if (f.iQuali >= 0 && index(f.iQuali) >= 0) return {index(f.iQuali), WkfinaleQuelle::Bestaetigt};
  if (f.iQualiDef >= 0 && index(f.iQualiDef) >= 0) return {index(f.iQualiDef), WkfinaleQuelle::Definition};
  const std::vector<std::int64_t> from =
      f.iArt == kWkfinaleFinal ? std::vector<std::int64_t>{kWkfinaleSemi, kWkfinaleHeats, kWkfinaleTimedFinal}
                               : std::vector<std::int64_t>{kWkfinaleHeats, kWkfinaleTimedFinal};
  for (std::int64_t art : from)
    for (std::size_t k = 0; k < events.size(); ++k)
      if (k != i && events[k].iNr == f.iNr && events[k].iArt == art)
        return {static_cast<std::int64_t>(k), WkfinaleQuelle::Definition};
  // Real definitions often number a final apart from its heats: the nearest earlier round of the
  // same race.
  for (std::int64_t art : {kWkfinaleSemi, kWkfinaleHeats}) {
    if (art == kWkfinaleSemi && f.iArt != kWkfinaleFinal) continue;
    for (std::size_t k = i; k-- > 0;) {
      const WKFINALE_WETTKAMPF& q = events[k];
      if (q.iArt == art && q.iDistanz == f.iDistanz && q.iSchwimmart == f.iSchwimmart && q.iGens == f.iGens &&
          q.iAnz == f.iAnz)
        return {static_cast<std::int64_t>(k), WkfinaleQuelle::Vorschlag};
    }
  }
  return out;
}

std::vector<std::int64_t> wkfinaleLinks(const std::vector<WKFINALE_WETTKAMPF>& events) {
  std::vector<std::int64_t> links(events.size(), -1);
  for (std::size_t i = 0; i < events.size(); ++i) {
    if (events[i].round()) {
      // A proposal nobody confirmed changes no output until the host confirms it.
      const WKFINALE_QUALI q = wkfinaleQualifying(events, i);
      if (q.quelle != WkfinaleQuelle::Vorschlag) links[i] = q.iWettkampf;
    } else if (events[i].iArt == kWkfinaleSwimOff && events[i].iQuali >= 0) {
      for (std::size_t k = 0; k < events.size(); ++k)
        if (k != i && events[k].iId == events[i].iQuali) links[i] = static_cast<std::int64_t>(k);
    }
  }
  return links;
}

std::string wkfinaleSourceText(WkfinaleQuelle quelle) {
  switch (quelle) {
    case WkfinaleQuelle::Bestaetigt: return " - bestätigt";
    case WkfinaleQuelle::Definition: return " - laut Ausschreibung";
    case WkfinaleQuelle::Vorschlag: return " - Vorschlag";
    case WkfinaleQuelle::Keine: break;
  }
  return "";
}

std::string wkfinaleQualifyingText(std::int64_t meet, std::int64_t event) {
  std::vector<WKFINALE_WETTKAMPF> events;
  if (meet < 0 || event < 0 || !wkfinaleQueryEvents(meet, events)) return "";
  for (std::size_t i = 0; i < events.size(); ++i) {
    if (events[i].iId != event) continue;
    if (!events[i].round()) return "";
    const WKFINALE_QUALI q = wkfinaleQualifying(events, i);
    if (q.iWettkampf < 0) return "kein Qualifikationswettkampf bekannt";
    return wkfinaleEventText(events[static_cast<std::size_t>(q.iWettkampf)]) + wkfinaleSourceText(q.quelle);
  }
  return "";
}

std::string wkfinaleEventText(const WKFINALE_WETTKAMPF& w) {
  return "Nr. " + wkpickEventText(w.iNr, w.zName, w.iArt);
}

std::string wkfinaleRefusedQualifying(const WKFINALE_WETTKAMPF& f, const WKFINALE_WETTKAMPF& q) {
  const std::string both = "Der Qualifikationswettkampf " + wkfinaleEventText(q) + " ";
  if (q.iId == f.iId) return "Ein Wettkampf kann sich nicht aus sich selbst qualifizieren.";
  if (q.iArt == kWkfinaleSwimOff || q.iArt == kWkfinaleFinal)
    return both + "ist ein Ausschwimmen oder Finale; aus ihm qualifiziert sich niemand.";
  if (q.iDistanz != f.iDistanz || q.iSchwimmart != f.iSchwimmart || q.iAnz != f.iAnz)
    return both + "hat eine andere Strecke oder Schwimmart als " + wkfinaleEventText(f) + ".";
  if (q.iGens != f.iGens)
    return both + "ist für ein anderes Geschlecht ausgeschrieben als " + wkfinaleEventText(f) + ".";
  return "";
}

// ---------------------------------------------------------------------------------------------
// The plan

bool wkfinalePerRanking(const std::vector<WKPLATZ_RANKING>& rankings) {
  return rankings.size() >= 2 && std::all_of(rankings.begin(), rankings.end(), bounded);
}

namespace {

// The rankings swimmers qualify in: each of a final ranked per age group, else one.
std::vector<WKPLATZ_RANKING> groups(const std::vector<WKPLATZ_RANKING>& rankings) {
  std::vector<WKPLATZ_RANKING> out;
  if (wkfinalePerRanking(rankings)) {
    out = rankings;
  } else {
    auto open =
        std::find_if(rankings.begin(), rankings.end(), [](const WKPLATZ_RANKING& r) { return !bounded(r); });
    out.push_back(open != rankings.end() ? *open : rankings.empty() ? WKPLATZ_RANKING{} : rankings.front());
  }
  for (WKPLATZ_RANKING& r : out) {
    r.Entries.clear();
    r.bKeinPlatz = false;  // qualifying always goes by the places
  }
  return out;
}

// The tied starts in the order a swim-off ranked them. A swimmer with a status in it (withdrawn, not
// started, disqualified) is out and ranks behind those still in; one still in without a time has
// not swum it yet. Decided when those still in are no more than the places (they qualify, time or
// not), or all of them have times and the last qualifying one is not placed alike with the next.
// A swim-off speaks only for a tie it holds whole: one set before a heat's time changed holds
// another tie, and one tied later never swam it.
struct SwimOffOrder {
  bool held = false;                // the swim-off holds every tied swimmer
  bool decided = false;
  std::vector<std::size_t> order;   // the tied starts, those still in first
  std::vector<std::size_t> waiting; // still in, without a time: the swim-off waits for them
};

SwimOffOrder bySwimOff(const WKPLATZ_ROUND& quali, const std::vector<std::size_t>& tied, std::size_t places,
                       const WKPLATZ_ROUND& off) {
  SwimOffOrder out;
  std::vector<std::pair<std::size_t, std::int64_t>> ranked;  // tied start still in, swim-off place
  std::vector<bool> used(tied.size(), false), away(tied.size(), false);
  if (!off.Rankings.empty())
    for (const WKPLATZ_ENTRY& e : off.Rankings.front().Entries) {
      const WKPLATZ_START& s = off.start(e);
      for (std::size_t k = 0; k < tied.size(); ++k)
        if (!used[k] && samePerson(s, quali.Starts[tied[k]])) {
          used[k] = true;
          if (s.iStatus != 0) {
            away[k] = true;
          } else {
            if (s.iZeit <= 0) out.waiting.push_back(tied[k]);
            ranked.emplace_back(tied[k], e.iPlatz);
          }
        }
    }
  out.held = std::all_of(used.begin(), used.end(), [](bool u) { return u; });
  if (!out.held) return out;
  // Those out of the swim-off keep the order of the qualifying round among themselves.
  std::vector<std::size_t> gone;
  for (std::size_t k = 0; k < tied.size(); ++k)
    if (away[k]) gone.push_back(tied[k]);
  for (const auto& r : ranked) out.order.push_back(r.first);
  out.order.insert(out.order.end(), gone.begin(), gone.end());
  if (places == 0) return out;
  if (!ranked.empty() && ranked.size() <= places && ranked.size() + gone.size() > places) {
    // The others withdrew or did not start: who is there qualifies.
    out.waiting.clear();
    out.decided = ranked.size() == places;
    return out;
  }
  if (!out.waiting.empty() || ranked.size() <= places) return out;
  const std::int64_t last = ranked[places - 1].second;
  out.decided = last > 0 && ranked[places].second != last;
  return out;
}

// The latest swim-off that holds the tied swimmers speaks: decided, the tied block of order (from
// first) takes its order; else the tie says why not (no result yet, naming who has none; tied again).
bool decideBySwimOff(const WKPLATZ_ROUND& quali, const std::vector<const WKPLATZ_ROUND*>& swimOffs, std::size_t places,
                     std::size_t first, std::vector<std::size_t>& order, WKFINALE_GLEICH& tie) {
  for (const WKPLATZ_ROUND* off : swimOffs) {
    if (!off) continue;
    const SwimOffOrder so = bySwimOff(quali, tie.Starts, places, *off);
    if (!so.held) continue;
    if (so.decided) {
      std::copy(so.order.begin(), so.order.end(), order.begin() + static_cast<std::ptrdiff_t>(first));
      return true;
    }
    if (!so.waiting.empty()) {
      tie.bOhneErgebnis = true;
      tie.Offen = so.waiting;
    } else {
      tie.bErneut = true;
    }
    return false;
  }
  return false;
}

}  // namespace

WKFINALE_PLAN wkfinalePlan(const WKPLATZ_ROUND& quali, const std::vector<WKPLATZ_RANKING>& rankings,
                           const std::vector<const WKPLATZ_ROUND*>& swimOffs, const WKFINALE_OPTIONEN& o) {
  WKFINALE_PLAN plan;
  const std::int64_t lanes = std::max<std::int64_t>(1, o.iBahnen);
  const std::int64_t fill = o.iFinalbahnen > 0 && o.iFinalbahnen < lanes ? o.iFinalbahnen : lanes;
  const std::int64_t heats = std::max<std::int64_t>(1, o.iLaeufe);
  const std::int64_t places = fill * heats;
  const std::vector<std::int64_t> laneOrder = wksetzenLaneOrder(lanes);
  std::vector<bool> taken(quali.Starts.size(), false);
  std::vector<WKFINALE_FINALIST> reserves;
  std::int64_t heatBase = 0;
  std::vector<WKPLATZ_RANKING> all = groups(rankings);
  for (std::size_t g = 0; g < all.size(); ++g) {
    WKPLATZ_RANKING& r = all[g];
    for (std::size_t i = 0; i < quali.Starts.size(); ++i)
      if (!taken[i] && wkplatzFits(quali, r, quali.Starts[i])) {
        r.Entries.push_back({i, 0});
        taken[i] = true;
      }
    wkplatzRank(quali, r);
    std::vector<std::size_t> order;  // placed starts by place
    std::map<std::size_t, std::int64_t> placeOf;
    for (const WKPLATZ_ENTRY& e : r.Entries)
      if (e.iPlatz > 0) {
        order.push_back(e.iStart);
        placeOf[e.iStart] = e.iPlatz;
      }
    plan.iPlaetze += places;
    std::size_t qualified = std::min<std::size_t>(order.size(), static_cast<std::size_t>(places));
    const std::size_t n = static_cast<std::size_t>(places);
    if (order.size() > n && placeOf[order[n - 1]] == placeOf[order[n]]) {
      const std::int64_t place = placeOf[order[n - 1]];
      std::size_t first = n - 1;
      while (first > 0 && placeOf[order[first - 1]] == place) --first;
      std::size_t end = n;
      while (end < order.size() && placeOf[order[end]] == place) ++end;
      const std::vector<std::size_t> tied(order.begin() + static_cast<std::ptrdiff_t>(first),
                                          order.begin() + static_cast<std::ptrdiff_t>(end));
      const std::size_t open = n - first;
      const bool room = static_cast<std::int64_t>(tied.size() - open) <= lanes - fill;
      WKFINALE_GLEICH tie;
      tie.iGruppe = static_cast<std::int64_t>(g);
      tie.zWertung = all.size() > 1 ? r.zName : "";
      tie.iPlatz = place;
      tie.Starts = tied;
      tie.iPlaetze = static_cast<std::int64_t>(open);
      tie.bFrei = room;
      bool decided = decideBySwimOff(quali, swimOffs, open, first, order, tie);
      if (!decided && o.bAlleZulassen && room) {
        qualified = end;
        decided = true;
      }
      if (!decided) plan.Gleich.push_back(tie);
    }
    // A/B finals: a tie across the boundary of two finals is decided as one at the cut is.
    for (std::int64_t b = 1; !o.bKreis && b < heats; ++b) {
      const std::size_t cut = static_cast<std::size_t>(b * fill);
      // Fewer qualified than the boundary: no tie across it, and order[cut] may not exist.
      if (cut >= qualified || placeOf.at(order.at(cut - 1)) != placeOf.at(order.at(cut))) continue;
      const std::int64_t place = placeOf[order[cut - 1]];
      std::size_t first = cut - 1;
      while (first > 0 && placeOf[order[first - 1]] == place) --first;
      std::size_t end = cut;
      while (end < qualified && placeOf[order[end]] == place) ++end;
      WKFINALE_GLEICH tie;
      tie.iGruppe = static_cast<std::int64_t>(g);
      tie.zWertung = all.size() > 1 ? r.zName : "";
      tie.iPlatz = place;
      tie.Starts.assign(order.begin() + static_cast<std::ptrdiff_t>(first), order.begin() + static_cast<std::ptrdiff_t>(end));
      tie.iPlaetze = static_cast<std::int64_t>(cut - first);
      tie.iGrenze = b;
      if (!decideBySwimOff(quali, swimOffs, cut - first, first, order, tie)) plan.Gleich.push_back(tie);
    }
    // Heats: the fastest in the first; the last heat takes the tied swimmers let in on free lanes.
    // Semi-finals: round-robin over the first three heats, the same lane in each per round.
    std::vector<std::vector<std::size_t>> heatStarts;
    std::vector<std::vector<std::int64_t>> heatLanes;
    const std::size_t needed = std::min<std::size_t>(
        static_cast<std::size_t>(heats),
        std::max<std::size_t>(1, (qualified + static_cast<std::size_t>(fill) - 1) / static_cast<std::size_t>(fill)));
    const std::size_t circle = std::min<std::size_t>(3, needed);
    for (std::size_t i = 0; i < qualified; ++i) {
      std::size_t h = 0, k = 0;
      if (o.bKreis && i >= static_cast<std::size_t>(heats * fill)) {
        // Let in beyond the places (all tied at the cut): every semi-final is full, so the last one
        // takes them on its next free lanes outward, as a final's last heat does.
        h = needed - 1;
        k = h < heatStarts.size() ? heatStarts[h].size() : 0;
      } else if (o.bKreis && i < circle * static_cast<std::size_t>(fill)) {
        h = i % circle;
        k = i / circle;
      } else if (o.bKreis) {
        const std::size_t rest = i - circle * static_cast<std::size_t>(fill);
        h = std::min(circle + rest / static_cast<std::size_t>(fill), needed - 1);
        k = rest % static_cast<std::size_t>(fill);
      } else {
        h = std::min<std::size_t>(i / static_cast<std::size_t>(fill), static_cast<std::size_t>(heats - 1));
      }
      if (heatStarts.size() <= h) {
        heatStarts.resize(h + 1);
        heatLanes.resize(h + 1);
      }
      if (!o.bKreis) k = heatStarts[h].size();
      heatStarts[h].push_back(order[i]);
      heatLanes[h].push_back(k < laneOrder.size() ? o.iErstebahn + laneOrder[k] - 1 : o.iErstebahn + static_cast<std::int64_t>(k));
    }
    const std::int64_t m = static_cast<std::int64_t>(heatStarts.size());
    for (std::int64_t h = 0; h < m; ++h) {
      const std::int64_t nr = heatBase + (o.iSortierungRf == 0 ? m - h : h + 1);
      plan.Laeufe.push_back(nr);
      const std::vector<std::size_t>& in = heatStarts[static_cast<std::size_t>(h)];
      for (std::size_t k = 0; k < in.size(); ++k)
        plan.Finalisten.push_back({in[k], quali.Starts[in[k]].iZeit, nr, heatLanes[static_cast<std::size_t>(h)][k], 0,
                                   static_cast<std::int64_t>(g)});
    }
    heatBase += m;
    plan.iQualifiziert += static_cast<std::int64_t>(qualified);
    for (std::size_t i = qualified; i < order.size() && i < qualified + 2; ++i)
      reserves.push_back({order[i], quali.Starts[order[i]].iZeit, 0, 0,
                          static_cast<std::int64_t>(i - qualified + 1), static_cast<std::int64_t>(g)});
  }
  std::sort(plan.Laeufe.begin(), plan.Laeufe.end());
  std::stable_sort(plan.Finalisten.begin(), plan.Finalisten.end(),
                   [](const WKFINALE_FINALIST& a, const WKFINALE_FINALIST& b) {
                     return a.iLauf != b.iLauf ? a.iLauf < b.iLauf : a.iBahn < b.iBahn;
                   });
  plan.Finalisten.insert(plan.Finalisten.end(), reserves.begin(), reserves.end());
  // Nothing is filled while a tie is open.
  if (!plan.Gleich.empty()) {
    plan.Finalisten.clear();
    plan.Laeufe.clear();
  }
  return plan;
}

std::string wkfinaleStartName(const WKPLATZ_START& s) {
  if (s.bRelay) return s.zStaffelAnzeige;
  return s.Person.zVorname.empty() ? s.Person.zName : miscFormatName(s.Person.zName, s.Person.zVorname);
}

std::string wkfinaleTieText(const WKPLATZ_ROUND& quali, const WKFINALE_GLEICH& tie) {
  std::string names;
  for (std::size_t k = 0; k < tie.Starts.size(); ++k) {
    const WKPLATZ_START& s = quali.Starts[tie.Starts[k]];
    names += (k ? ", " : "") + wkfinaleStartName(s) + " (" + timeText(s.iZeit) + ")";
  }
  // The round tied is named as it is: heats, a semi-final, a timed final.
  const std::string round = quali.iArt == kWkfinaleHeats  ? " des Vorlaufs"
                            : quali.iArt == kWkfinaleSemi ? " des Zwischenlaufs"
                                                          : " im Wettkampf " + num(quali.iNr);
  std::string t = tie.bErneut ? "Das Ausschwimmen endete erneut mit Gleichstand: "
                              : "Gleichstand auf Platz " + num(tie.iPlatz) + round + ": ";
  t += names + (tie.zWertung.empty() ? "" : " (Wertung " + tie.zWertung + ")") + ". ";
  if (tie.iGrenze > 0) {
    // Between two finals: all qualify, the tie decides which final.
    const std::string final = std::string(1, static_cast<char>('A' + std::min<std::int64_t>(tie.iGrenze - 1, 25))) + "-Finale";
    t += tie.iPlaetze == 1 ? "Nur einer von ihnen kann ins " + final + "."
                           : "Nur " + num(tie.iPlaetze) + " von ihnen können ins " + final + ".";
    return t;
  }
  t += tie.iPlaetze == 1 ? "Nur einer von ihnen kann sich qualifizieren."
                         : "Nur " + num(tie.iPlaetze) + " von ihnen können sich qualifizieren.";
  return t;
}

std::string wkfinaleEntryCondition(const std::string& table) {
  return "COALESCE(" + table + ".ersatz, 0) = 0";
}

std::string wkfinaleReserveText(std::int64_t ersatz, const std::string& ranking) {
  if (ersatz <= 0) return "";
  return num(ersatz) + ". Ersatz" + (ranking.empty() ? "" : " (" + ranking + ")");
}

std::int64_t wkfinaleReserveGroup(const WKPLATZ_ROUND& final, const WKPLATZ_START& start) {
  std::vector<std::int64_t> stored;  // the final's stored rankings, as the fill qualified by them
  for (std::size_t i = 0; i < final.Rankings.size(); ++i)
    if (final.Rankings[i].iId >= 0) stored.push_back(static_cast<std::int64_t>(i));
  std::vector<WKPLATZ_RANKING> rankings;
  for (std::int64_t i : stored) rankings.push_back(final.Rankings[static_cast<std::size_t>(i)]);
  if (!wkfinalePerRanking(rankings)) return -1;
  for (std::size_t g = 0; g < rankings.size(); ++g)
    if (wkplatzFits(final, rankings[g], start)) return stored[g];
  return -1;
}

namespace {

// The competition as the places code reads it (its rankings and starts); false when it holds no
// start the condition takes, or after a failure (`ok` false then).
bool readFinal(std::int64_t competition, const std::string& startsWhere, std::vector<WKPLATZ_ROUND>& rounds,
               bool& ok) {
  ok = false;
  dbSelect(DB_COMPETITION);
  if (!dbExecute("SELECT a.veranstaltung, (SELECT COUNT(*) FROM start s WHERE s.wettkampf = w.id AND " + startsWhere +
                     ") FROM wettkampf w INNER JOIN abschnitt a ON w.abschnitt = a.id WHERE w.id = ?",
                 "", 0, -1, {competition}))
    return false;
  std::int64_t meet = -1, count = 0;
  if (dbNextRow()) {
    meet = dbGetLong(0);
    count = dbGetLong(1);
  }
  dbFinishQuery();
  ok = true;
  if (meet < 0 || count == 0) return false;
  WKPLATZ_FILTER filter;
  filter.Wettkaempfe = {competition};
  if (!wkplatzQueryPlaces(meet, rounds, filter)) {
    ok = false;
    return false;
  }
  return !rounds.empty();
}

std::string groupName(const WKPLATZ_ROUND& final, std::int64_t g) {
  return g >= 0 ? wkerglisteRanking(final.Rankings[static_cast<std::size_t>(g)]) : "";
}

}  // namespace

int wkfinaleQueryReserves(std::int64_t competition, std::vector<WKFINALE_RESERVE>& reserves) {
  reserves.clear();
  std::vector<WKPLATZ_ROUND> rounds;
  bool ok = false;
  if (!readFinal(competition, "s.ersatz > 0", rounds, ok)) return ok ? 1 : 0;
  const WKPLATZ_ROUND& final = rounds.front();
  for (const WKPLATZ_START& s : final.Starts) {
    if (!s.reserve() || s.iStatus == -3) continue;
    const std::int64_t g = wkfinaleReserveGroup(final, s);
    reserves.push_back(
        {s.iStart, s.iErsatz, std::max<std::int64_t>(g, 0), wkfinaleReserveText(s.iErsatz, groupName(final, g))});
  }
  std::stable_sort(reserves.begin(), reserves.end(), [](const WKFINALE_RESERVE& a, const WKFINALE_RESERVE& b) {
    return a.iGruppe != b.iGruppe ? a.iGruppe < b.iGruppe : a.iErsatz != b.iErsatz ? a.iErsatz < b.iErsatz
                                                                                   : a.iStart < b.iStart;
  });
  return 1;
}

int wkfinaleQueryGroups(std::int64_t competition, const std::vector<std::int64_t>& starts,
                        std::vector<WKFINALE_GROUP>& groups) {
  groups.assign(starts.size(), {});
  std::vector<WKPLATZ_ROUND> rounds;
  bool ok = false;
  if (!readFinal(competition, "1 = 1", rounds, ok)) return ok ? 1 : 0;
  const WKPLATZ_ROUND& final = rounds.front();
  for (std::size_t i = 0; i < starts.size(); ++i)
    for (const WKPLATZ_START& s : final.Starts)
      if (s.iStart == starts[i]) {
        groups[i].iGruppe = wkfinaleReserveGroup(final, s);
        groups[i].zName = groupName(final, groups[i].iGruppe);
      }
  return 1;
}

// ---------------------------------------------------------------------------------------------
// Database

namespace {

bool exec(const std::string& sql, const rt::DbParams& params) {
  dbSelect(DB_COMPETITION);
  return dbExecute(sql, "", 1, -1, params) == 1;
}

constexpr std::int64_t kX = DB_IGNORE_INT;

// A start already in the final.
struct Held {
  std::int64_t iId = -1, iSportler = -1, iStaffel = -1, iLauf = -1, iLaufNr = 0, iBahn = -1, iStatus = 0;
  std::int64_t iErsatz = 0, iMeldezeit = 0;
  bool bErgebnis = false;
  bool withdrawn() const { return iStatus == -3; }
  bool inLane() const { return iLauf >= 0 && iBahn >= 0; }
};

// Whether the final's start is the swimmer (or team) of the qualifying round's start.
bool isPerson(const Held& h, const WKPLATZ_START& s) {
  return s.bRelay ? s.iStaffel >= 0 && h.iStaffel == s.iStaffel
                  : s.Person.iSportler >= 0 && h.iSportler == s.Person.iSportler;
}

bool holdsPerson(const std::vector<Held>& held, const WKPLATZ_START& s, bool withdrawnOnly = false) {
  return std::any_of(held.begin(), held.end(),
                     [&](const Held& h) { return (!withdrawnOnly || h.withdrawn()) && isPerson(h, s); });
}

int loadHeld(std::int64_t final, std::vector<Held>& held) {
  dbSelect(DB_COMPETITION);
  if (!dbExecute("SELECT s.id, s.sportler, s.staffel, s.lauf, COALESCE(l.nr, 0), s.bahn, s.status,"
                 " COALESCE(s.ersatz, 0), s.meldezeit, CASE WHEN " +
                     wkcoreResultCondition("s") +
                     " THEN 1 ELSE 0 END"
                     " FROM start s LEFT JOIN lauf l ON s.lauf = l.id WHERE s.wettkampf = ?"
                     " ORDER BY COALESCE(l.nr, 0), s.bahn, s.id",
                 "", 0, -1, {final}))
    return 0;
  while (dbNextRow()) {
    Held h;
    h.iId = dbGetLong(0);
    h.iSportler = dbGetLong(1);
    h.iStaffel = dbGetLong(2);
    h.iLauf = dbGetLong(3);
    h.iLaufNr = dbGetLong(4);
    h.iBahn = dbGetLong(5);
    h.iStatus = dbGetLong(6);
    h.iErsatz = dbGetLong(7);
    h.iMeldezeit = dbGetLong(8);
    h.bErgebnis = dbGetLong(9) != 0;
    held.push_back(h);
  }
  dbFinishQuery();
  return 1;
}

void say(const std::string& text, std::int64_t kind) {
  sysMessageAdd(kKey, text, kind);
  sysMessageShow(kTitle, kKey, kind, 0, 1, "OK");
}

const WKPLATZ_ROUND* roundOf(const std::vector<WKPLATZ_ROUND>& rounds, std::int64_t id) {
  for (const WKPLATZ_ROUND& r : rounds)
    if (r.iWettkampf == id) return &r;
  return nullptr;
}

// The stored rankings of the final (its round's rankings without the open one made for a final
// that has none).
std::vector<WKPLATZ_RANKING> storedRankings(const WKPLATZ_ROUND& final) {
  std::vector<WKPLATZ_RANKING> out;
  for (const WKPLATZ_RANKING& r : final.Rankings)
    if (r.iId >= 0) out.push_back(r);
  return out;
}

void announce() {
  for (const char* k : {"db.wk.start", "db.wk.lauf", "db.wk.wettkampf"}) sysDataChanged(k);
}

// Every start of a round goes through the start writer (the one-start-per-lane rule, the entry
// checks) and takes its id as every insert does.
bool place(std::int64_t start, std::int64_t lauf, std::int64_t bahn, std::int64_t ersatz) {
  return wkcoreWriteStart(DB_WRITE_UPDATE, kX, start, kX, kX, lauf, bahn, kX, kX, kX, kX, kX,
                          std::string(DB_IGNORE_TEXT), kX, ersatz) == 1;
}

bool insertStart(std::int64_t event, const WKPLATZ_START& s, std::int64_t lauf, std::int64_t bahn,
                 std::int64_t zeit, std::int64_t ersatz) {
  return wkcoreWriteStart(DB_WRITE_INSERT, event, -1, s.bRelay ? -1 : s.Person.iSportler,
                          s.bRelay ? s.iStaffel : -1, lauf, bahn, zeit, 0, 0, 0, 0, "", -1, ersatz) == 1;
}

// A new heat of the event: its id, or -1.
std::int64_t insertHeat(std::int64_t event, std::int64_t nr) {
  dbSelect(DB_COMPETITION);
  const std::int64_t id = dbNewId("lauf");
  return id >= 0 && wkcoreWriteLauf(DB_WRITE_INSERT, id, event, nr, 0, 0, 0, "") == 1 ? id : -1;
}

// The final's starts take the plan: a swimmer already in the final keeps his start, written only
// where its heat, lane, reserve mark or entry time change; a new one gets a start, one left out
// loses his; withdrawn starts stay withdrawn and out of every heat. Heats are kept by number. So a
// refill that changes nothing writes no start. Then the link.
bool writePlan(const WKFINALE_WETTKAMPF& f, std::int64_t qualiId, const WKPLATZ_ROUND& quali,
               const WKFINALE_PLAN& plan, std::int64_t laeufe, std::int64_t finalbahnen,
               const std::vector<Held>& held) {
  std::map<std::int64_t, std::int64_t> heatId;  // number -> lauf.id
  std::vector<std::int64_t> dropHeats;
  dbSelect(DB_COMPETITION);
  if (!dbExecute("SELECT id, nr FROM lauf WHERE wettkampf = ? ORDER BY nr, id", "", 0, -1, {f.iId})) return false;
  while (dbNextRow()) {
    const std::int64_t id = dbGetLong(0), nr = dbGetLong(1);
    const bool wanted = std::find(plan.Laeufe.begin(), plan.Laeufe.end(), nr) != plan.Laeufe.end();
    if (wanted && !heatId.count(nr))
      heatId[nr] = id;
    else
      dropHeats.push_back(id);
  }
  dbFinishQuery();
  for (std::int64_t nr : plan.Laeufe)
    if (!heatId.count(nr)) {
      const std::int64_t id = insertHeat(f.iId, nr);
      if (id < 0) return false;
      heatId[nr] = id;
    }
  // Each planned start: its target and the held start of the same swimmer, if any.
  struct Target {
    const WKFINALE_FINALIST* x;
    std::int64_t lauf, bahn;
    std::size_t from;  // index into held; held.size() for a new start
  };
  std::vector<Target> targets;
  std::vector<bool> kept(held.size(), false);
  for (const WKFINALE_FINALIST& x : plan.Finalisten) {
    const bool lane = x.iLauf > 0;
    Target t{&x, lane ? heatId[x.iLauf] : -1, lane ? x.iBahn : -1, held.size()};
    for (std::size_t k = 0; k < held.size() && t.from == held.size(); ++k)
      if (!kept[k] && !held[k].withdrawn() && isPerson(held[k], quali.Starts[x.iStart])) {
        kept[k] = true;
        t.from = k;
      }
    targets.push_back(t);
  }
  // Out of the way first: starts that leave the final, withdrawn starts in a lane, kept starts that
  // change lane.
  for (std::size_t k = 0; k < held.size(); ++k) {
    const Held& h = held[k];
    if (!kept[k] && !h.withdrawn()) {
      if (!exec("DELETE FROM staffelsportler WHERE start = ?", {h.iId}) ||
          !exec("DELETE FROM start WHERE id = ?", {h.iId}))
        return false;
    } else if (h.withdrawn() && h.inLane() && !place(h.iId, -1, -1, kX)) {
      return false;
    }
  }
  for (const Target& t : targets) {
    if (t.from == held.size()) continue;
    const Held& h = held[t.from];
    if (h.inLane() && (h.iLauf != t.lauf || h.iBahn != t.bahn) && !place(h.iId, -1, -1, kX)) return false;
  }
  for (const Target& t : targets) {
    if (t.from == held.size()) {
      if (!insertStart(f.iId, quali.Starts[t.x->iStart], t.lauf, t.bahn, t.x->iZeit, t.x->iErsatz)) return false;
      continue;
    }
    const Held& h = held[t.from];
    if (h.iLauf == t.lauf && h.iBahn == t.bahn && h.iErsatz == t.x->iErsatz && h.iMeldezeit == t.x->iZeit) continue;
    if (wkcoreWriteStart(DB_WRITE_UPDATE, kX, h.iId, kX, kX, t.lauf, t.bahn, t.x->iZeit, kX, kX, kX, kX,
                         std::string(DB_IGNORE_TEXT), kX, t.x->iErsatz) != 1)
      return false;
  }
  for (std::int64_t id : dropHeats)
    if (!exec("DELETE FROM lauf WHERE id = ?", {id})) return false;
  return exec("UPDATE wettkampf SET quali = ?, maxlaeufe = ?, finalbahnen = ?, status = ? WHERE id = ?",
              {qualiId, laeufe, finalbahnen, f.iStatus | DBWK_WKSTATUS_GESETZT, f.iId});
}

// The placed starts of the qualifying round in each of the final's rankings, by place, as the plan
// ranks them: (index into the round's starts, place).
std::vector<std::vector<std::pair<std::size_t, std::int64_t>>> placedByRanking(const WKPLATZ_ROUND& quali,
                                                                               std::vector<WKPLATZ_RANKING> all) {
  std::vector<std::vector<std::pair<std::size_t, std::int64_t>>> out(all.size());
  std::vector<bool> taken(quali.Starts.size(), false);
  for (std::size_t g = 0; g < all.size(); ++g) {
    for (std::size_t i = 0; i < quali.Starts.size(); ++i)
      if (!taken[i] && wkplatzFits(quali, all[g], quali.Starts[i])) {
        all[g].Entries.push_back({i, 0});
        taken[i] = true;
      }
    wkplatzRank(quali, all[g]);
    for (const WKPLATZ_ENTRY& e : all[g].Entries)
      if (e.iPlatz > 0) out[g].emplace_back(e.iStart, e.iPlatz);
  }
  return out;
}

// Withdrawn finalists in a lane, asked one by one: the first reserve of their ranking moves up,
// without one left the next placed swimmer of the qualifying round not yet in the final, or the
// lane stays free (the withdrawn start leaves it). A withdrawn start stays withdrawn. -1 when there
// are none, else 1 (done or cancelled by the host) or 0 after a failure.
int replaceWithdrawn(const WKFINALE_WETTKAMPF& f, std::vector<Held> held, const WKPLATZ_ROUND& finalRound,
                     const WKFINALE_WETTKAMPF& q, const WKPLATZ_ROUND& quali) {
  const std::vector<WKPLATZ_RANKING> all = groups(storedRankings(finalRound));
  auto startOf = [&](std::int64_t id) -> const WKPLATZ_START* {
    for (const WKPLATZ_START& s : finalRound.Starts)
      if (s.iStart == id) return &s;
    return nullptr;
  };
  auto groupOf = [&](std::int64_t id) -> std::int64_t {
    const WKPLATZ_START* s = startOf(id);
    if (!s) return -1;
    for (std::size_t g = 0; g < all.size(); ++g)
      if (wkplatzFits(finalRound, all[g], *s)) return static_cast<std::int64_t>(g);
    return -1;
  };
  std::vector<Held> reserves;
  // A reserve that holds a result never moves up with it onto a lane it did not swim.
  for (const Held& h : held)
    if (h.iErsatz > 0 && !h.withdrawn() && !h.bErgebnis) reserves.push_back(h);
  std::sort(reserves.begin(), reserves.end(),
            [](const Held& a, const Held& b) { return a.iErsatz < b.iErsatz; });
  std::vector<std::vector<std::pair<std::size_t, std::int64_t>>> placed;
  bool any = false;
  const std::size_t n = held.size();
  for (std::size_t k = 0; k < n; ++k) {
    const Held w = held[k];
    if (!w.withdrawn() || !w.inLane() || w.bErgebnis) continue;
    any = true;
    const std::int64_t g = groupOf(w.iId);
    auto r =
        std::find_if(reserves.begin(), reserves.end(), [&](const Held& x) { return groupOf(x.iId) == g; });
    // Without a reserve: the next placed swimmer of the ranking who has no start in the final yet.
    const WKPLATZ_START* next = nullptr;
    std::int64_t nextPlace = 0;
    if (r == reserves.end() && g >= 0) {
      if (placed.empty()) placed = placedByRanking(quali, all);
      for (const auto& [i, p] : placed[static_cast<std::size_t>(g)])
        if (!holdsPerson(held, quali.Starts[i])) {
          next = &quali.Starts[i];
          nextPlace = p;
          break;
        }
    }
    const WKPLATZ_START* ws = startOf(w.iId);
    const std::string lane = "Bahn " + num(w.iBahn);
    sysMessageAdd(kKey,
                  (ws ? wkfinaleStartName(*ws) : "Ein Finalist") + " (Lauf " + num(w.iLaufNr) + ", " + lane +
                      ") ist in " + wkfinaleEventText(f) + " abgemeldet.",
                  4);
    if (r != reserves.end()) {
      const WKPLATZ_START* rs = startOf(r->iId);
      sysMessageAdd(kKey,
                    "Soll der " + wkfinaleReserveText(r->iErsatz) + ", " + (rs ? wkfinaleStartName(*rs) : "") +
                        ", auf " + lane + " nachrücken? Die übrigen Bahnen bleiben, wie sie gesetzt sind.",
                    4);
    } else if (next) {
      sysMessageAdd(kKey,
                    "Es ist kein Ersatz mehr da. Soll der nächste Platzierte aus " + wkfinaleEventText(q) + ", " +
                        wkfinaleStartName(*next) + " (Platz " + num(nextPlace) + ", " + timeText(next->iZeit) +
                        "), auf " + lane + " nachrücken? Die übrigen Bahnen bleiben, wie sie gesetzt sind.",
                    4);
    } else {
      sysMessageAdd(kKey,
                    "Es ist kein Ersatz und kein weiterer Platzierter aus " + wkfinaleEventText(q) + " da; " +
                        lane + " bleibt frei.",
                    4);
    }
    const std::int64_t answer =
        sysMessageShow(kTitle, kKey, 4, 0, r != reserves.end() || next ? 1 : -1, "Nachrücken", 2,
                       "Bahn frei lassen", 3, "Abbrechen");
    const bool candidate = r != reserves.end() || next;
    if ((answer != 1 || !candidate) && answer != 2) return 1;
    const bool up = answer == 1;
    dbSelect(DB_COMPETITION);
    DbWriteUnit unit;
    // The withdrawn start leaves the lane first, so the lane rule lets the next one in.
    bool ok = unit.ok() && place(w.iId, -1, -1, kX);
    if (up && r != reserves.end()) {
      ok = ok && place(r->iId, w.iLauf, w.iBahn, 0);
      // The reserves behind move up.
      for (const Held& x : reserves)
        if (ok && x.iId != r->iId && groupOf(x.iId) == g && x.iErsatz > r->iErsatz)
          ok = place(x.iId, kX, kX, x.iErsatz - 1);
    } else if (up) {
      ok = ok && insertStart(f.iId, *next, w.iLauf, w.iBahn, next->iZeit, 0);
    }
    dbSelect(DB_COMPETITION);
    if (!ok || !unit.commit()) {
      say(std::string(up ? "Der Nachrücker konnte nicht eingesetzt werden." : "Die Bahn konnte nicht frei gegeben werden.") +
              " Die Datenbank bleibt unverändert.",
          2);
      return 0;
    }
    announce();
    if (!up) continue;
    if (r != reserves.end()) {
      for (Held& x : reserves)
        if (groupOf(x.iId) == g && x.iErsatz > r->iErsatz) --x.iErsatz;
      reserves.erase(r);
    } else {
      Held h;
      h.iSportler = next->bRelay ? -1 : next->Person.iSportler;
      h.iStaffel = next->bRelay ? next->iStaffel : -1;
      held.push_back(h);
    }
  }
  return any ? 1 : -1;
}

// Where a start stands in the final: "Lauf 1, Bahn 3", "1. Ersatz" or "ohne Bahn".
std::string spot(std::int64_t laufNr, std::int64_t bahn, std::int64_t ersatz) {
  if (ersatz > 0) return wkfinaleReserveText(ersatz);
  if (laufNr > 0 && bahn >= 0) return "Lauf " + num(laufNr) + ", Bahn " + num(bahn);
  return "ohne Bahn";
}

// What filling the final anew changes for the starts it holds: one line per swimmer who comes in,
// leaves, or changes heat, lane or reserve mark.
std::vector<std::string> refillChanges(const std::vector<Held>& held, const WKPLATZ_ROUND& finalRound,
                                       const WKPLATZ_ROUND& quali, const WKFINALE_PLAN& plan) {
  std::vector<std::string> out;
  std::vector<bool> matched(plan.Finalisten.size(), false);
  for (const Held& h : held) {
    if (h.withdrawn()) continue;
    std::string name = "Ein Start";
    for (const WKPLATZ_START& s : finalRound.Starts)
      if (s.iStart == h.iId) name = wkfinaleStartName(s);
    const std::string was = spot(h.inLane() ? h.iLaufNr : 0, h.iBahn, h.iErsatz);
    std::size_t k = 0;
    while (k < plan.Finalisten.size() && (matched[k] || !isPerson(h, quali.Starts[plan.Finalisten[k].iStart]))) ++k;
    if (k == plan.Finalisten.size()) {
      out.push_back(name + ": nicht mehr im Finale (bisher " + was + ")");
      continue;
    }
    matched[k] = true;
    const WKFINALE_FINALIST& x = plan.Finalisten[k];
    const std::string will = spot(x.iLauf, x.iBahn, x.iErsatz);
    if (will != was) out.push_back(name + ": " + will + " statt " + was);
  }
  for (std::size_t k = 0; k < plan.Finalisten.size(); ++k)
    if (!matched[k]) {
      const WKFINALE_FINALIST& x = plan.Finalisten[k];
      out.push_back(wkfinaleStartName(quali.Starts[x.iStart]) + ": neu, " + spot(x.iLauf, x.iBahn, x.iErsatz));
    }
  return out;
}

// The names of the final's withdrawn starts, "Adler, Bea, Berg, Cleo" joined by "; ".
std::string withdrawnNames(const std::vector<Held>& held, const WKPLATZ_ROUND& finalRound) {
  std::string out;
  for (const Held& h : held)
    if (h.withdrawn())
      for (const WKPLATZ_START& s : finalRound.Starts)
        if (s.iStart == h.iId) out += (out.empty() ? "" : "; ") + wkfinaleStartName(s);
  return out;
}

// Seeded starts of the qualifying round that have no result yet (heats not swum): -1 after a failure.
std::int64_t unswum(std::int64_t quali) {
  dbSelect(DB_COMPETITION);
  if (!dbExecute("SELECT COUNT(*) FROM start WHERE start.wettkampf = ? AND start.lauf >= 0 AND start.bahn >= 0"
                 " AND COALESCE(start.status, 0) = 0 AND COALESCE(start.ersatz, 0) = 0 AND NOT " +
                     wkcoreResultCondition("start"),
                 "", 0, -1, {quali}))
    return -1;
  const std::int64_t n = dbNextRow() ? dbGetLong(0) : 0;
  dbFinishQuery();
  return n;
}

}  // namespace

std::int64_t wkfinaleCreateSwimOff(const WKFINALE_WETTKAMPF& f, const WKFINALE_WETTKAMPF& q,
                                   const WKPLATZ_ROUND& quali, const std::vector<WKFINALE_GLEICH>& ties,
                                   std::int64_t laeufe, std::int64_t finalbahnen) {
  dbSelect(DB_COMPETITION);
  DbWriteUnit unit;
  if (!unit.ok()) return -1;
  // Right after the round it decides (and after the swim-offs of the final set before), so it swims
  // before the next round where both share a session: the later events move one place on.
  std::int64_t sortpos = q.iSortPos;
  dbSelect(DB_COMPETITION);
  if (!dbExecute("SELECT COALESCE(MAX(sortpos), 0) FROM wettkampf WHERE abschnitt = ? AND art = ? AND quali = ?", "",
                 0, -1, {q.iAbschnitt, kWkfinaleSwimOff, f.iId}))
    return -1;
  if (dbNextRow()) sortpos = std::max(sortpos, dbGetLong(0));
  dbFinishQuery();
  if (!exec("UPDATE wettkampf SET sortpos = sortpos + 1 WHERE abschnitt = ? AND sortpos > ?", {q.iAbschnitt, sortpos}))
    return -1;
  dbSelect(DB_COMPETITION);
  const std::int64_t id = dbNewId("wettkampf");
  if (id < 0) return -1;
  bool ok = exec(
      "INSERT INTO wettkampf (id, abschnitt, unzugeordnet, nr, sortpos, name, zusatz, anz, distanz, "
      "schwimmart,"
      " gens, art, bestenliste, zwischenzeiten, sortierung, sortierungrf, doppelbahn, maxlaeufe, meldegeld,"
      " meldegeldrueck, meldegeldenm, beginn, ende, pausenach, pauselauf, pausetext, setzdatum, setzzeit,"
      " setztext, status, quali, finalbahnen)"
      " SELECT ?, ?, 0, ?, ?, name, zusatz, anz, distanz, schwimmart, gens, ?, bestenliste, zwischenzeiten,"
      " sortierung, sortierungrf, 0, 0, 0, 0, 0, 0, 0, 0, 0, '', 0, 0, '', ?, ?, 0 FROM wettkampf WHERE id = "
      "?",
      {id, q.iAbschnitt, f.iNr, sortpos + 1, kWkfinaleSwimOff,
       static_cast<std::int64_t>(DBWK_WKSTATUS_GESETZT), f.iId, q.iId});
  const std::vector<std::int64_t> order =
      wksetzenLaneOrder(std::max<std::int64_t>(1, q.iLetztebahn - q.iErstebahn + 1));
  std::int64_t nr = 0;
  for (const WKFINALE_GLEICH& tie : ties) {
    if (!ok) break;
    const std::int64_t lauf = insertHeat(id, ++nr);
    ok = lauf >= 0;
    for (std::size_t k = 0; ok && k < tie.Starts.size(); ++k) {
      const WKPLATZ_START& s = quali.Starts[tie.Starts[k]];
      const std::int64_t lane = k < order.size() ? q.iErstebahn + order[k] - 1 : -1;
      ok = insertStart(id, s, lane >= 0 ? lauf : -1, lane, s.iZeit, 0);
    }
  }
  // The request the host asked for stays with the final, so the fill after the swim-off plans the
  // same places.
  if (ok && laeufe >= 0 && finalbahnen >= 0)
    ok = exec("UPDATE wettkampf SET quali = ?, maxlaeufe = ?, finalbahnen = ? WHERE id = ?",
              {q.iId, laeufe, finalbahnen, f.iId});
  dbSelect(DB_COMPETITION);
  if (!ok || !unit.commit()) return -1;
  announce();
  return id;
}

int wkfinaleFill(const WKFINALE_AUFTRAG& a) {
  std::vector<WKFINALE_WETTKAMPF> events;
  if (a.iVeranstaltung < 0 || !wkfinaleQueryRoundEvents(a.iVeranstaltung, a.iWettkampf, a.iQuali, events))
    return 0;
  auto at = std::find_if(events.begin(), events.end(),
                         [&](const WKFINALE_WETTKAMPF& w) { return w.iId == a.iWettkampf; });
  if (at == events.end()) {
    say("Bitte einen Wettkampf wählen.", 2);
    return 0;
  }
  const WKFINALE_WETTKAMPF f = *at;
  if (!f.round()) {
    say(wkfinaleEventText(f) + " ist kein Finale und kein Zwischenlauf; gefüllt werden nur sie.", 2);
    return 0;
  }
  const WKFINALE_WETTKAMPF* q = nullptr;
  if (a.iQuali >= 0) {
    for (const WKFINALE_WETTKAMPF& w : events)
      if (w.iId == a.iQuali) q = &w;
  } else {
    const WKFINALE_QUALI found = wkfinaleQualifying(events, static_cast<std::size_t>(at - events.begin()));
    if (found.iWettkampf >= 0) q = &events[static_cast<std::size_t>(found.iWettkampf)];
  }
  if (!q) {
    say("Für " + wkfinaleEventText(f) +
            " ist kein Qualifikationswettkampf bekannt. Bitte unter Qualifikation aus einen Vorlauf wählen; "
            "das "
            "Finale wurde nicht gefüllt.",
        2);
    return 0;
  }
  if (const std::string why = wkfinaleRefusedQualifying(f, *q); !why.empty()) {
    say(why + " Das Finale wurde nicht gefüllt.", 2);
    return 0;
  }
  const std::int64_t lanes = f.iLetztebahn - f.iErstebahn + 1;
  if (f.iAnlage < 0 || lanes < 2) {
    say(wkfinaleEventText(f) +
            ": Dem Abschnitt ist keine Anlage mit Bahnen zugeordnet; das Finale wurde nicht gefüllt.",
        2);
    return 0;
  }
  std::vector<std::int64_t> swimOffIds;
  for (auto it = events.rbegin(); it != events.rend(); ++it)
    if (it->iArt == kWkfinaleSwimOff && it->iQuali == f.iId) swimOffIds.push_back(it->iId);
  WKPLATZ_FILTER filter;
  filter.Wettkaempfe = {f.iId, q->iId};
  filter.NurGewertet.push_back(q->iId);  // only places qualify
  std::vector<WKPLATZ_ROUND> rounds;
  if (!wkplatzQueryPlaces(a.iVeranstaltung, rounds, filter)) return 0;
  // The swim-offs read apart: the round and its qualifying round keep one statement for every fill.
  if (!swimOffIds.empty()) {
    WKPLATZ_FILTER offs;
    offs.Wettkaempfe = swimOffIds;
    std::vector<WKPLATZ_ROUND> read;
    if (!wkplatzQueryPlaces(a.iVeranstaltung, read, offs)) return 0;
    rounds.insert(rounds.end(), read.begin(), read.end());
  }
  const WKPLATZ_ROUND* qr = roundOf(rounds, q->iId);
  const WKPLATZ_ROUND* fr = roundOf(rounds, f.iId);
  if (!qr || !fr) return 0;
  const bool results = std::any_of(qr->Starts.begin(), qr->Starts.end(),
                                   [](const WKPLATZ_START& s) { return s.iStatus == 0 && s.iZeit > 0; });
  std::vector<Held> held;
  if (!loadHeld(f.iId, held)) return 0;

  // A final already swum or seeded: a withdrawn finalist is replaced, nothing else is touched
  // without asking, and a result is never dropped.
  const int replaced = replaceWithdrawn(f, held, *fr, *q, *qr);
  if (replaced >= 0) return replaced;
  const auto withResult = std::count_if(held.begin(), held.end(), [](const Held& h) { return h.bErgebnis; });
  if (withResult > 0) {
    say(wkfinaleEventText(f) + " enthält bereits " + num(withResult) +
            (withResult == 1 ? " Ergebnis" : " Ergebnisse") +
            "; es wird nicht neu gefüllt, damit keines verloren geht.",
        2);
    return 0;
  }
  if (!results) {
    say("Der Qualifikationswettkampf " + wkfinaleEventText(*q) + " hat noch keine Ergebnisse; " +
            wkfinaleEventText(f) + " wurde nicht gefüllt.",
        2);
    return 0;
  }
  // Heats not all swum yet: the finalists are not known.
  const std::int64_t open = unswum(q->iId);
  if (open < 0) return 0;
  if (open > 0) {
    sysMessageAdd(kKey,
                  "In " + wkfinaleEventText(*q) + (open == 1 ? " ist noch 1 gesetzter Start" : " sind noch " + num(open) + " gesetzte Starts") +
                      " ohne Ergebnis; die Finalisten stehen erst fest, wenn alle Läufe geschwommen sind.",
                  4);
    sysMessageAdd(kKey, "Soll " + wkfinaleEventText(f) + " trotzdem jetzt gefüllt werden?", 4);
    if (sysMessageAskDelete(kTitle, kKey, 4, 1, "Trotzdem füllen", 0, "Nicht füllen") != 1) return 1;
  }
  // Swimmers withdrawn from the final stay out of it: the qualifying round without them.
  const bool anyWithdrawn = std::any_of(held.begin(), held.end(), [](const Held& h) { return h.withdrawn(); });
  WKPLATZ_ROUND without;
  if (anyWithdrawn) {
    without = *qr;
    for (WKPLATZ_START& s : without.Starts)
      if (holdsPerson(held, s, true)) s.iStatus = -3;
    qr = &without;
  }
  WKFINALE_OPTIONEN o;
  o.iErstebahn = f.iErstebahn;
  o.iBahnen = lanes;
  o.iLaeufe = a.iLaeufe > 0 ? a.iLaeufe : std::max<std::int64_t>(1, f.iMaxLaeufe);
  o.iFinalbahnen = a.iFinalbahnen >= 0 ? a.iFinalbahnen : f.iFinalbahnen;
  o.iSortierungRf = f.iSortierungRf;
  o.bKreis = f.iArt == kWkfinaleSemi;
  std::vector<const WKPLATZ_ROUND*> offs;
  for (std::int64_t id : swimOffIds) offs.push_back(roundOf(rounds, id));
  const std::vector<WKPLATZ_RANKING> rankings = storedRankings(*fr);
  WKFINALE_PLAN plan = wkfinalePlan(*qr, rankings, offs, o);
  if (!plan.decided()) {
    // "Alle zulassen" decides a tie at the last place where the free lanes take all; a tie between
    // two finals only a swim-off decides.
    bool room = true, full = false;
    std::string waiting;
    for (const WKFINALE_GLEICH& t : plan.Gleich) {
      sysMessageAdd(kKey, wkfinaleTieText(*qr, t), 4);
      room = room && t.iGrenze == 0 && t.bFrei;
      full = full || (t.iGrenze == 0 && !t.bFrei);
      for (std::size_t i : t.Offen) waiting += (waiting.empty() ? "" : "; ") + wkfinaleStartName(qr->Starts[i]);
    }
    if (!waiting.empty()) {
      sysMessageAdd(kKey,
                    "Das Ausschwimmen hat noch keine Ergebnisse (ohne Ergebnis: " + waiting + "); " +
                        wkfinaleEventText(f) + " wurde nicht gefüllt.",
                    2);
      sysMessageShow(kTitle, kKey, 2, 0, 1, "OK");
      return 0;
    }
    const std::string into = f.iArt == kWkfinaleSemi ? "in den Zwischenlauf" : "ins Finale";
    sysMessageAdd(kKey,
                  room   ? "Soll ein Ausschwimmen angesetzt werden, oder sollen alle auf freien Bahnen " + into + "?"
                  : full ? std::string("Soll ein Ausschwimmen angesetzt werden? Für alle ist keine Bahn frei.")
                         : std::string("Soll ein Ausschwimmen angesetzt werden?"),
                  4);
    const std::int64_t answer = sysMessageShow(kTitle, kKey, 4, 0, 1, "Ausschwimmen ansetzen", room ? 2 : -1,
                                               "Alle zulassen", 3, "Abbrechen");
    if (answer == 1) {
      if (wkfinaleCreateSwimOff(f, *q, *qr, plan.Gleich, o.iLaeufe, o.iFinalbahnen) < 0) {
        say("Das Ausschwimmen konnte nicht angelegt werden. Die Datenbank bleibt unverändert.", 2);
        return 0;
      }
      say("Das Ausschwimmen wurde als eigener Wettkampf (Nr. " + num(f.iNr) +
              ", Ausschwimmen) angelegt. Nach seinem Ergebnis bitte " + wkfinaleEventText(f) +
              " erneut füllen.",
          16);
      return 1;
    }
    if (answer != 2) return 1;
    o.bAlleZulassen = true;
    plan = wkfinalePlan(*qr, rankings, offs, o);
    if (!plan.decided()) return 1;
  }

  if (!held.empty()) {
    sysMessageAdd(kKey,
                  wkfinaleEventText(f) + " enthält bereits " + num(static_cast<std::int64_t>(held.size())) +
                      " Starts (ohne Ergebnis).",
                  4);
    const std::vector<std::string> changes = refillChanges(held, *fr, *qr, plan);
    std::string text;
    for (const std::string& c : changes) text += (text.empty() ? "" : "; ") + c;
    sysMessageAdd(kKey, changes.empty() ? "Neu gefüllt bleibt jeder Start, wie er ist." : "Neu gefüllt ändert sich: " + text + ".", 4);
    if (anyWithdrawn) sysMessageAdd(kKey, "Abgemeldet bleiben: " + withdrawnNames(held, *fr) + ".", 4);
    sysMessageAdd(kKey,
                  "Sollen sie durch die Qualifizierten aus " + wkfinaleEventText(*q) + " ersetzt werden?", 4);
    if (sysMessageAskDelete(kTitle, kKey, 4, 1, "Neu füllen", 0, "Abbrechen") != 1) return 1;
  }

  {
    dbSelect(DB_COMPETITION);
    DbWriteUnit unit;
    bool ok = unit.ok() && writePlan(f, q->iId, *qr, plan, o.iLaeufe, o.iFinalbahnen, held);
    dbSelect(DB_COMPETITION);
    if (!ok || !unit.commit()) {
      say(wkfinaleEventText(f) + " konnte nicht gefüllt werden. Die Datenbank bleibt unverändert.", 2);
      return 0;
    }
  }
  announce();
  std::string done = wkfinaleEventText(f) + " wurde mit " + num(plan.iQualifiziert) + " Qualifizierten aus " +
                     wkfinaleEventText(*q) + " gefüllt.";
  std::int64_t kind = 16;
  if (plan.iQualifiziert < plan.iPlaetze) {
    done += " Es gibt nur " + num(plan.iQualifiziert) + " gewertete Ergebnisse für " + num(plan.iPlaetze) +
            " Finalplätze; die übrigen Bahnen bleiben frei.";
    kind = 4;
  }
  // A final ranked per age group has reserves per ranking: each named with its ranking.
  const bool perRanking = wkfinalePerRanking(rankings);
  for (const WKFINALE_FINALIST& x : plan.Finalisten)
    if (x.iErsatz > 0)
      done += " " +
              wkfinaleReserveText(x.iErsatz, perRanking && x.iGruppe < static_cast<std::int64_t>(rankings.size())
                                                 ? wkerglisteRanking(rankings[static_cast<std::size_t>(x.iGruppe)])
                                                 : "") +
              ": " + wkfinaleStartName(qr->Starts[x.iStart]) + ".";
  if (anyWithdrawn) done += " Abgemeldet und nicht wieder aufgenommen: " + withdrawnNames(held, *fr) + ".";
  say(done, kind);
  return 1;
}

// ---------------------------------------------------------------------------------------------
// A result corrected after the next round was filled

namespace {

// The swimmer (>= 0) or team (-2 - id) of a start, -1 for none.
std::int64_t personKey(std::int64_t sportler, std::int64_t staffel, bool relay) {
  if (relay) return staffel >= 0 ? -2 - staffel : -1;
  return sportler;
}

// Who holds a lane in the plan; empty when a tie is open.
std::vector<std::int64_t> plannedLanes(const WKPLATZ_ROUND& quali, const WKFINALE_PLAN& plan) {
  std::vector<std::int64_t> out;
  for (const WKFINALE_FINALIST& x : plan.Finalisten) {
    if (x.iLauf <= 0 || x.iErsatz > 0) continue;
    const WKPLATZ_START& s = quali.Starts[x.iStart];
    out.push_back(personKey(s.Person.iSportler, s.iStaffel, s.bRelay));
  }
  std::sort(out.begin(), out.end());
  return out;
}

// The round's events in the meet's order and the round's index; events.size() when it is none.
std::size_t findEvent(const std::vector<WKFINALE_WETTKAMPF>& events, std::int64_t id) {
  std::size_t i = 0;
  while (i < events.size() && events[i].iId != id) ++i;
  return i;
}

int roundStale(std::int64_t meet, const std::vector<WKFINALE_WETTKAMPF>& events, std::size_t at, bool& stale,
               bool& results) {
  stale = results = false;
  const WKFINALE_WETTKAMPF& f = events[at];
  const std::vector<std::int64_t> links = wkfinaleLinks(events);
  if (!f.round() || links[at] < 0) return 1;
  const WKFINALE_WETTKAMPF& q = events[static_cast<std::size_t>(links[at])];
  std::vector<Held> held;
  if (!loadHeld(f.iId, held)) return 0;
  std::vector<std::int64_t> stored;
  for (const Held& h : held) {
    results = results || h.bErgebnis;
    if (h.inLane() && !h.withdrawn()) stored.push_back(personKey(h.iSportler, h.iStaffel, h.iSportler < 0));
  }
  if (stored.empty()) return 1;  // not filled
  std::sort(stored.begin(), stored.end());
  std::vector<std::int64_t> swimOffIds;
  for (auto it = events.rbegin(); it != events.rend(); ++it)
    if (it->iArt == kWkfinaleSwimOff && it->iQuali == f.iId) swimOffIds.push_back(it->iId);
  WKPLATZ_FILTER filter;
  filter.Wettkaempfe = swimOffIds;
  filter.Wettkaempfe.push_back(f.iId);
  filter.Wettkaempfe.push_back(q.iId);
  filter.NurGewertet.push_back(q.iId);
  std::vector<WKPLATZ_ROUND> rounds;
  if (!wkplatzQueryPlaces(meet, rounds, filter)) return 0;
  const WKPLATZ_ROUND* qr = roundOf(rounds, q.iId);
  const WKPLATZ_ROUND* fr = roundOf(rounds, f.iId);
  if (!qr || !fr) return 1;
  // As the fill reads it: who withdrew from the round stays out of it.
  WKPLATZ_ROUND without = *qr;
  for (WKPLATZ_START& s : without.Starts)
    if (holdsPerson(held, s, true)) s.iStatus = -3;
  WKFINALE_OPTIONEN o;
  o.iErstebahn = f.iErstebahn;
  o.iBahnen = f.iLetztebahn - f.iErstebahn + 1;
  o.iLaeufe = std::max<std::int64_t>(1, f.iMaxLaeufe);
  o.iFinalbahnen = f.iFinalbahnen;
  o.iSortierungRf = f.iSortierungRf;
  o.bKreis = f.iArt == kWkfinaleSemi;
  std::vector<const WKPLATZ_ROUND*> offs;
  for (std::int64_t id : swimOffIds)
    if (const WKPLATZ_ROUND* r = roundOf(rounds, id)) offs.push_back(r);
  const std::vector<WKPLATZ_RANKING> rankings = storedRankings(*fr);
  const WKFINALE_PLAN plan = wkfinalePlan(without, rankings, offs, o);
  if (plan.decided() && plannedLanes(without, plan) == stored) return 1;
  // A tie at the cut the host let through on free lanes is no change while it stands.
  o.bAlleZulassen = true;
  const WKFINALE_PLAN all = wkfinalePlan(without, rankings, offs, o);
  stale = !(all.decided() && plannedLanes(without, all) == stored);
  return 1;
}

}  // namespace

int wkfinaleStaleRounds(std::int64_t meet, std::vector<WKFINALE_GEAENDERT>& out) {
  out.clear();
  std::vector<WKFINALE_WETTKAMPF> events;
  if (!wkfinaleQueryEvents(meet, events)) return 0;
  for (std::size_t k = 0; k < events.size(); ++k) {
    bool stale = false, results = false;
    if (!events[k].round()) continue;
    if (!roundStale(meet, events, k, stale, results)) return 0;
    if (stale) out.push_back({events[k].iId, wkfinaleEventText(events[k]), results});
  }
  return 1;
}

int wkfinaleChangedRounds(std::int64_t start, std::vector<WKFINALE_GEAENDERT>& changed) {
  changed.clear();
  dbSelect(DB_COMPETITION);
  if (!dbExecute("SELECT a.veranstaltung, s.wettkampf FROM start s JOIN wettkampf w ON s.wettkampf = w.id"
                 " JOIN abschnitt a ON w.abschnitt = a.id WHERE s.id = ?",
                 "", 0, -1, {start}))
    return 0;
  std::int64_t meet = -1, event = -1;
  if (dbNextRow()) {
    meet = dbGetLong(0);
    event = dbGetLong(1);
  }
  dbFinishQuery();
  if (meet < 0) return 1;
  std::vector<WKFINALE_WETTKAMPF> events;
  if (!wkfinaleQueryEvents(meet, events)) return 0;
  const std::size_t at = findEvent(events, event);
  if (at == events.size()) return 1;
  const std::vector<std::int64_t> links = wkfinaleLinks(events);
  std::vector<std::size_t> candidates;
  for (std::size_t k = 0; k < events.size(); ++k)
    if (events[k].round() && links[k] == static_cast<std::int64_t>(at)) candidates.push_back(k);
  // A swim-off decides a tie of the round it was set for.
  if (events[at].iArt == kWkfinaleSwimOff && links[at] >= 0 && events[static_cast<std::size_t>(links[at])].round())
    candidates.push_back(static_cast<std::size_t>(links[at]));
  for (std::size_t k : candidates) {
    bool stale = false, results = false;
    if (!roundStale(meet, events, k, stale, results)) return 0;
    if (stale) changed.push_back({events[k].iId, wkfinaleEventText(events[k]), results});
  }
  return 1;
}

std::string wkfinaleChangedText(const std::vector<WKFINALE_GEAENDERT>& changed) {
  std::string text;
  for (const WKFINALE_GEAENDERT& c : changed) {
    if (!text.empty()) text += " ";
    text += c.bErgebnisse ? "Damit qualifizieren sich für " + c.zText +
                                " andere Teilnehmer; es hat bereits Ergebnisse und wird nicht mehr neu gefüllt."
                          : "Damit qualifizieren sich für " + c.zText +
                                " andere Teilnehmer; bitte unter „Läufe setzen“ neu füllen.";
  }
  return text;
}
