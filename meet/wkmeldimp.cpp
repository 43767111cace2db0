// Host entry import: club model, DSV and LENEX conversion, reading of entry files, check run and
// the age-group fit.
#include "meet/wkmeldimp.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <optional>
#include <set>
#include <string_view>
#include <tuple>
#include <unordered_map>

#include "app/log.h"
#include "app/misc.h"
#include "app/sys.h"
#include "db/cascade.h"
#include "db/db.h"
#include "db/wkcore.h"
#include "exchange/dsv.h"
#include "exchange/lenex/lenex.h"
#include "exchange/model/entries_dsv.h"
#include "exchange/model/entries_fit.h"
#include "exchange/model/entries_lenex.h"
#include "exchange/model/persons.h"
#include "rt/fs.h"
#include "swim/conv.h"
#include "swim/wertung.h"

namespace {

std::int64_t intValue(std::string_view text) {
  return miscTextToInt(std::string(text));
}

// The German title of a position word; an empty word stays empty.
std::string positionTitle(const std::string& word, int from) {
  return word.empty() ? std::string() : convOfficialPosition(word, from, CONV_GERMAN);
}

// ---------------------------------------------------------------------------------------------
// Check run

using Wertung = XM_AGECLASS;

struct Event {
  std::int64_t id = 0, nr = 0, anz = 0, distanz = 0, schwimmart = 0, gens = 0, art = 0, year = 0;
  std::int64_t bahnlaenge = 0;  // of the pool of the event's session; 0 unknown
  std::string text;
  std::vector<Wertung> wertungen;
};

// Of the events of one number, in the meet's order, the one an entry goes into: the event of the
// round the file names when the meet has it, else the first stage (timed final or heats), else the
// first. The index, or npos for an empty list.
template <typename ArtOf>
std::size_t pickEvent(std::size_t size, ArtOf artOf, std::int64_t round) {
  if (size == 0) return std::string::npos;
  if (round >= 0)
    for (std::size_t i = 0; i < size; ++i)
      if (artOf(i) == round) return i;
  for (std::size_t i = 0; i < size; ++i)
    if (artOf(i) == CONV_ROUND_TIMED_FINAL || artOf(i) == CONV_ROUND_HEATS) return i;
  return 0;
}

// The order of a meet's events that the check and the import share.
constexpr const char* kEventOrder = " ORDER BY abschnitt.nr, wettkampf.sortpos, wettkampf.nr, wettkampf.id";

struct Meet {
  std::vector<Event> events;                                             // in the meet's order
  std::unordered_map<std::int64_t, std::vector<std::size_t>> byNumber;  // positions in events
  std::vector<std::int64_t> sessions;                                    // session numbers
  std::int64_t maxstarts = 0;
  XM_MEETAGES ages;  // what an open bound of a relay team is judged against

  // The event of the number for an entry whose file names the round (-1: none); nullptr when the
  // meet has no event of the number.
  const Event* find(std::int64_t nr, std::int64_t round) const {
    auto it = byNumber.find(nr);
    if (it == byNumber.end()) return nullptr;
    const std::vector<std::size_t>& list = it->second;
    const std::size_t i = pickEvent(list.size(), [&](std::size_t k) { return events[list[k]].art; }, round);
    return i == std::string::npos ? nullptr : &events[list[i]];
  }
};

int loadMeet(std::int64_t meet, Meet& m) {
  dbSelect(DB_COMPETITION);
  const std::string id = std::to_string(meet);
  if (!dbExecute(std::string("SELECT wettkampf.id, wettkampf.nr, abschnitt.nr, wettkampf.anz, wettkampf.distanz,"
                             " wettkampf.schwimmart, wettkampf.gens, wettkampf.art, abschnitt.datum, anlage.bahnlaenge"
                             " FROM wettkampf, abschnitt LEFT JOIN anlage ON abschnitt.anlage = anlage.id"
                             " WHERE wettkampf.abschnitt = abschnitt.id"
                             " AND abschnitt.veranstaltung = ") +
                 id + kEventOrder))
    return 0;
  std::unordered_map<std::int64_t, std::size_t> positionOfId;
  while (dbNextRow()) {
    Event e;
    e.id = dbGetLong(0);
    e.nr = dbGetLong(1);
    e.anz = dbGetLong(3);
    e.distanz = dbGetLong(4);
    e.schwimmart = dbGetLong(5);
    e.gens = dbGetLong(6);
    e.art = dbGetLong(7);
    e.year = dbGetLong(8) / 10000;
    e.bahnlaenge = dbGetLong(9);
    e.text = wkmeldimpEventText(e.anz, e.distanz, e.schwimmart, e.gens);
    positionOfId[e.id] = m.events.size();
    m.byNumber[e.nr].push_back(m.events.size());
    m.events.push_back(std::move(e));
  }
  dbFinishQuery();
  if (!dbExecute("SELECT standardwertung.wettkampf, standardwertung.typ, standardwertung.wertmin,"
                 " standardwertung.wertmax"
                 " FROM standardwertung, wettkampf, abschnitt"
                 " WHERE standardwertung.wettkampf = wettkampf.id"
                 " AND wettkampf.abschnitt = abschnitt.id"
                 " AND abschnitt.veranstaltung = " + id +
                 " ORDER BY standardwertung.id"))
    return 0;
  while (dbNextRow()) {
    auto it = positionOfId.find(dbGetLong(0));
    if (it != positionOfId.end()) m.events[it->second].wertungen.push_back({dbGetLong(1), dbGetLong(2), dbGetLong(3)});
  }
  dbFinishQuery();
  if (!wkmeldimpQueryMeetAges(meet, m.ages)) return 0;
  dbSelect(DB_COMPETITION);
  if (!dbExecute("SELECT maxstarts FROM veranstaltung WHERE id = " + id)) return 0;
  m.maxstarts = dbNextRow() ? dbGetLong(0) : 0;
  dbFinishQuery();
  if (!dbExecute("SELECT nr FROM abschnitt WHERE veranstaltung = " + id)) return 0;
  while (dbNextRow()) m.sessions.push_back(dbGetLong(0));
  dbFinishQuery();
  return 1;
}

// "" when the file's description of the entry's event fits the meet's event of the number (or the
// file gives none), else the error naming both.
std::string otherRace(const Event& e, const WKMELDIMP_DATEIWK& f, std::int64_t fileCourse) {
  if (!f.bBekannt) return {};
  return xmRaceMismatch(e.nr, {e.anz, e.distanz, e.schwimmart, e.gens, e.bahnlaenge},
                        {f.iAnz, f.iDistanz, f.iSchwimmart, f.iGens, fileCourse});
}

void count(WKMELDIMP_VEREIN& club, std::int64_t status, const char* kind, bool official) {
  switch (status) {
    case WKMELDIMP_ZURUECK:
      ++club.mAnzZurueck[kind];
      return;
    case WKMELDIMP_GUELTIG:
      ++club.mAnzGueltig[kind];
      if (!official) ++club.mAnzGueltig["G"];
      return;
    case WKMELDIMP_FEHLER:
      ++club.mAnzFehler[kind];
      ++club.mAnzFehler["G"];
      return;
    default:
      ++club.mAnzWarnung[kind];
      ++club.mAnzWarnung["G"];
      return;
  }
}

void setResult(WKMELDIMP_START& start, std::int64_t status, const std::string& message) {
  start.iStatus = status;
  start.zBemerkung = message;
}

// Whether an earlier entry of the list, not rejected, names the same event: the start writer
// refuses a second start of an athlete or team in one event.
bool enteredBefore(const std::vector<WKMELDIMP_START>& starts, std::size_t index) {
  for (std::size_t i = 0; i < index; ++i)
    if (starts[i].iWkNr == starts[index].iWkNr && starts[i].iStatus != WKMELDIMP_ZURUECK) return true;
  return false;
}

void rateAthletes(WKMELDIMP_VEREIN& club, const Meet& m) {
  for (WKMELDIMP_SPORTLER& athlete : club.mSportler) {
    const std::int64_t birthYear = athlete.iDatum / 10000;
    const bool tooMany = m.maxstarts > 0 && static_cast<std::int64_t>(athlete.mStarts.size()) > m.maxstarts;
    for (std::size_t i = 0; i < athlete.mStarts.size(); ++i) {
      WKMELDIMP_START& start = athlete.mStarts[i];
      if (start.iStatus == WKMELDIMP_ZURUECK) {
        start.zBemerkung = "zurückgewiesen";
      } else {
        const Event* e = m.find(start.iWkNr, start.DateiWk.bBekannt ? start.DateiWk.iArt : -1);
        if (e) start.zStrecke = e->text;
        const std::string race = e ? otherRace(*e, start.DateiWk, club.iDateiBahnlaenge) : std::string();
        if (!e) {
          setResult(start, WKMELDIMP_FEHLER, "keine passende Wettkampf-Nummer gefunden");
        } else if (e->gens != athlete.iGens && e->gens != CONV_GENDER_MIXED) {
          setResult(start, WKMELDIMP_FEHLER, "unpassendes Geschlecht in diesem Wettkampf");
        } else if (e->anz != 1) {
          setResult(start, WKMELDIMP_FEHLER, "Einzelmeldung in Staffelwettkampf");
        } else if (std::none_of(e->wertungen.begin(), e->wertungen.end(), [&](const Wertung& w) {
                     return wkmeldimpAthleteRated(w.iTyp, w.iMin, w.iMax, birthYear, e->year);
                   })) {
          setResult(start, WKMELDIMP_FEHLER, "keine passende Wertung gefunden");
        } else if (enteredBefore(athlete.mStarts, i)) {
          setResult(start, WKMELDIMP_FEHLER, "Doppelte Meldung für diesen Sportler in diesem Wettkampf");
        } else if (!race.empty()) {
          setResult(start, WKMELDIMP_FEHLER, race);
        } else if (e->art != CONV_ROUND_TIMED_FINAL && e->art != CONV_ROUND_HEATS) {
          setResult(start, WKMELDIMP_WARNUNG, "Meldung für Zwischen- oder Finallauf");
        } else if (tooMany) {
          setResult(start, WKMELDIMP_WARNUNG, "Maximale Startanzahl bei diesem Sportler überschritten");
        } else {
          setResult(start, WKMELDIMP_GUELTIG, start.iAbgemeldet ? "abgemeldet" : "");
        }
      }
      count(club, start.iStatus, "E", false);
    }
  }
}

// The birth years of the swimmers the entry's line-up names; 0 for a place whose athlete the club
// of the file lacks or gives no birth year.
std::vector<std::int64_t> lineUpYears(const WKMELDIMP_VEREIN& club, const WKMELDIMP_START& start) {
  std::vector<std::int64_t> years;
  for (const WKMELDIMP_STAFFELPOSITION& p : start.mPositionen) {
    std::int64_t year = 0;
    for (const WKMELDIMP_SPORTLER& a : club.mSportler)
      if (a.iPersId == p.iPersId) year = a.iDatum / 10000;
    years.push_back(year);
  }
  return years;
}

void rateRelays(WKMELDIMP_VEREIN& club, const Meet& m) {
  for (WKMELDIMP_STAFFEL& relay : club.mStaffeln) {
    for (std::size_t i = 0; i < relay.mStarts.size(); ++i) {
      WKMELDIMP_START& start = relay.mStarts[i];
      if (start.iStatus == WKMELDIMP_ZURUECK) {
        start.zBemerkung = "zurückgewiesen";
      } else {
        const Event* e = m.find(start.iWkNr, start.DateiWk.bBekannt ? start.DateiWk.iArt : -1);
        if (e) start.zStrecke = e->text;
        const std::string race = e ? otherRace(*e, start.DateiWk, club.iDateiBahnlaenge) : std::string();
        const XM_RELAYVERDICT age =
            e ? xmJudgeRelay(e->wertungen, m.ages, {relay.iTyp, relay.iWertMin, relay.iWertMax},
                             lineUpYears(club, start), e->year, e->anz)
              : XM_RELAYVERDICT{};
        if (!e) {
          setResult(start, WKMELDIMP_FEHLER, "keine passende Wettkampf-Nummer gefunden");
        } else if (e->anz <= 1) {
          setResult(start, WKMELDIMP_FEHLER, "Staffelmeldung in Einzelwettkampf");
        } else if (age.iFit == XM_RELAY_REFUSED) {
          setResult(start, WKMELDIMP_FEHLER, age.zText);
        } else if (enteredBefore(relay.mStarts, i)) {
          setResult(start, WKMELDIMP_FEHLER, "Doppelte Meldung für diese Staffel in diesem Wettkampf");
        } else if (!race.empty()) {
          setResult(start, WKMELDIMP_FEHLER, race);
        } else if (e->art != CONV_ROUND_TIMED_FINAL && e->art != CONV_ROUND_HEATS) {
          setResult(start, WKMELDIMP_WARNUNG, "Meldung für Zwischen- oder Finallauf");
        } else if (age.iFit == XM_RELAY_BY_SWIMMERS) {
          setResult(start, WKMELDIMP_WARNUNG, age.zText);
        } else {
          setResult(start, WKMELDIMP_GUELTIG, start.iAbgemeldet ? "abgemeldet" : "");
        }
      }
      count(club, start.iStatus, "S", false);
    }
  }
}

void rateOfficials(WKMELDIMP_VEREIN& club, const Meet& m) {
  for (WKMELDIMP_KAMPFRICHTER& official : club.mKampfrichter) {
    for (WKMELDIMP_KARIABSCHNITT& offer : official.mAbschnitte) {
      if (offer.iStatus == WKMELDIMP_ZURUECK) {
        offer.zBemerkung = "zurückgewiesen";
      } else if (std::find(m.sessions.begin(), m.sessions.end(), offer.iAbsNr) != m.sessions.end()) {
        offer.iStatus = WKMELDIMP_GUELTIG;
        offer.zBemerkung.clear();
      } else {
        offer.iStatus = WKMELDIMP_FEHLER;
        offer.zBemerkung = "keine passende Abschnitts-Nummer gefunden";
      }
      count(club, offer.iStatus, "K", true);
    }
  }
}

// A line-up place whose athlete is no athlete of the club in the file: the import can store no
// swimmer for it.
struct LineUpGap {
  const WKMELDIMP_STAFFEL* team;
  const WKMELDIMP_START* start;
  const WKMELDIMP_STAFFELPOSITION* place;
};

std::vector<LineUpGap> lineUpGaps(const WKMELDIMP_VEREIN& club) {
  std::set<std::int64_t> ids;
  for (const WKMELDIMP_SPORTLER& a : club.mSportler) ids.insert(a.iPersId);
  std::vector<LineUpGap> gaps;
  for (const WKMELDIMP_STAFFEL& t : club.mStaffeln)
    for (const WKMELDIMP_START& s : t.mStarts)
      for (const WKMELDIMP_STAFFELPOSITION& p : s.mPositionen)
        if (!ids.count(p.iPersId)) gaps.push_back({&t, &s, &p});
  return gaps;
}

// What the reading warned about and no entry's code shows counts among the club's warnings:
// lines left out, athletes without birth date and line-up places that name no athlete of the club
// (in entries not rejected), so the host sees an incomplete team before seeding.
void countReadingWarnings(WKMELDIMP_VEREIN& club) {
  club.mAnzWarnung["G"] += club.iVerworfen;
  for (const WKMELDIMP_SPORTLER& a : club.mSportler)
    if (a.iDatum == 0) ++club.mAnzWarnung["G"];
  for (const LineUpGap& gap : lineUpGaps(club))
    if (gap.start->iStatus != WKMELDIMP_ZURUECK) ++club.mAnzWarnung["G"];
}

// Surname, then first name, by character code; equal keys keep their order.
template <typename T>
void sortByName(std::vector<T>& list) {
  std::stable_sort(list.begin(), list.end(), [](const T& a, const T& b) {
    return a.zName != b.zName ? a.zName < b.zName : a.zVorname < b.zVorname;
  });
}

void sortByEvent(std::vector<WKMELDIMP_START>& starts) {
  std::stable_sort(starts.begin(), starts.end(),
                   [](const WKMELDIMP_START& a, const WKMELDIMP_START& b) { return a.iWkNr < b.iWkNr; });
}

void sortClub(WKMELDIMP_VEREIN& club) {
  sortByName(club.mSportler);
  for (WKMELDIMP_SPORTLER& a : club.mSportler) sortByEvent(a.mStarts);
  std::stable_sort(club.mStaffeln.begin(), club.mStaffeln.end(),
                   [](const WKMELDIMP_STAFFEL& a, const WKMELDIMP_STAFFEL& b) { return a.iNr < b.iNr; });
  for (WKMELDIMP_STAFFEL& r : club.mStaffeln) sortByEvent(r.mStarts);
  sortByName(club.mKampfrichter);
  for (WKMELDIMP_KAMPFRICHTER& k : club.mKampfrichter)
    std::stable_sort(k.mAbschnitte.begin(), k.mAbschnitte.end(),
                     [](const WKMELDIMP_KARIABSCHNITT& a, const WKMELDIMP_KARIABSCHNITT& b) {
                       return a.iAbsNr < b.iAbsNr;
                     });
}

// ---------------------------------------------------------------------------------------------
// Importing a club

constexpr const char* kAskKey = "wkmeldimp-import";

// A "Daten importieren" box of the texts; true for "Ja".
bool askYes(std::initializer_list<std::string> texts) {
  for (const std::string& t : texts) sysMessageAdd(kAskKey, t, 4);
  return sysMessageShow("Daten importieren", kAskKey, 4, 0, 9, "Ja", 8, "Nein") == 9;
}

// The same for a question whose "Ja" deletes stored data: "Nein" answers Return.
bool askDelete(std::initializer_list<std::string> texts) {
  for (const std::string& t : texts) sysMessageAdd(kAskKey, t, 4);
  return sysMessageAskDelete("Daten importieren", kAskKey, 4, 9, "Ja", 8, "Nein") == 9;
}

// The first row's first two integer columns; false after a reported failure.
bool firstRow(const std::string& sql, const rt::DbParams& params, bool& found, std::int64_t& a,
              std::int64_t* b = nullptr) {
  if (!dbExecute(sql, "", 0, -1, params)) return false;
  found = dbNextRow() == 1;
  if (found) {
    a = dbGetLong(0);
    if (b) *b = dbGetLong(1);
  }
  dbFinishQuery();
  return true;
}

bool numbers(const std::string& sql, const rt::DbParams& params, std::set<std::int64_t>& out) {
  out.clear();
  if (!dbExecute(sql, "", 0, -1, params)) return false;
  while (dbNextRow()) out.insert(dbGetLong(0));
  dbFinishQuery();
  return true;
}

// Only code 0 of an entry pattern's and a person pattern's answers leads to a question.
int askPerson(int mode, const std::string& exists, const std::string& skip, const std::string& replace) {
  if (mode != 0) return mode;
  if (askYes({exists, skip})) return 1;
  return askDelete({replace}) ? 3 : 2;
}

// A relay team in texts. With a club the team is told apart also when the file gives it no name.
std::string teamText(const WKMELDIMP_STAFFEL& r, const std::string& club = "") {
  return "Staffel (Name: " + r.zName + ", Nr: " + std::to_string(r.iNr) + (club.empty() ? "" : ", Verein: " + club) +
         ")";
}

// The club's stored athletes as the import matches them: read in one query when the import
// begins and kept up to date by the import's own writes, so that matching an athlete costs a map
// look-up instead of a query that compares the names of every athlete of the club. The match is
// the row of the lowest id whose name, first name (both compared as the text collation compares),
// gender and birth date equal the athlete's, or whose DSV id equals the athlete's when that is not
// 0 and gender and birth year do not contradict; a row whose DSV id differs from the athlete's, both
// not 0, is another person however equal the names (the imports' shared rule).
class ClubAthletes {
 public:
  // false after a reported failure.
  bool load(std::int64_t verein) {
    byPerson_.clear();
    byDsvId_.clear();
    dsvIds_.clear();
    if (verein < 0) return true;
    // A row matches by person only when its four values can equal the bound ones: no NULL, text
    // names and integer numbers (what "=" compares). Likewise for the DSV id.
    if (!dbExecute("SELECT id, name, vorname, gens, datum, dsvid,"
                   " typeof(name) = 'text' AND typeof(vorname) = 'text' AND typeof(gens) = 'integer'"
                   " AND typeof(datum) = 'integer', typeof(dsvid) = 'integer' FROM sportler WHERE verein = ?",
                   "", 0, -1, {verein}))
      return false;
    while (dbNextRow()) {
      const std::int64_t id = dbGetLong(0);
      if (dbGetLong(6)) addPerson(id, dbGetString(1), dbGetString(2), dbGetLong(3), dbGetLong(4));
      const std::int64_t dsvid = dbGetLong(7) ? dbGetLong(5) : 0;
      dsvIds_[id] = dsvid;
      born_[id] = dbGetLong(6) ? std::pair{dbGetLong(3), dbGetLong(4)} : std::pair<std::int64_t, std::int64_t>{-1, 0};
      if (dbGetLong(7)) addDsvId(id, dsvid);
    }
    dbFinishQuery();
    return true;
  }

  // The matching row's id and stored DSV id (0 for none); false when no row matches.
  bool find(const std::string& name, const std::string& vorname, std::int64_t gens, std::int64_t datum,
            std::int64_t dsvid, std::int64_t& id, std::int64_t& storedDsvId) const {
    std::int64_t best = std::numeric_limits<std::int64_t>::max();
    auto p = byPerson_.find(Person{rt::dbCollationKey(name), rt::dbCollationKey(vorname), gens, datum});
    if (p != byPerson_.end())
      for (std::int64_t row : p->second) {  // ascending
        auto s = dsvIds_.find(row);
        if (xmSamePerson({name, vorname, gens, datum, xmDsvIdKey(dsvid)},
                         {name, vorname, gens, datum, xmDsvIdKey(s == dsvIds_.end() ? 0 : s->second)})) {
          best = row;
          break;
        }
      }
    if (dsvid != 0) {
      // A holder of the number of another gender or birth year is another person.
      auto d = byDsvId_.find(dsvid);
      if (d != byDsvId_.end())
        for (std::int64_t row : d->second) {  // ascending
          auto b = born_.find(row);
          const std::pair<std::int64_t, std::int64_t> stored = b == born_.end() ? std::pair{std::int64_t{-1}, std::int64_t{0}} : b->second;
          if (xmSamePerson({name, vorname, gens, datum, xmDsvIdKey(dsvid)},
                           {name, vorname, stored.first, stored.second, xmDsvIdKey(dsvid)})) {
            best = std::min(best, row);
            break;
          }
        }
    }
    if (best == std::numeric_limits<std::int64_t>::max()) return false;
    id = best;
    auto s = dsvIds_.find(best);
    storedDsvId = s == dsvIds_.end() ? 0 : s->second;
    return true;
  }

  // A row the import wrote.
  void added(std::int64_t id, const std::string& name, const std::string& vorname, std::int64_t gens,
             std::int64_t datum, std::int64_t dsvid) {
    addPerson(id, name, vorname, gens, datum);
    dsvIds_[id] = dsvid;
    born_[id] = {gens, datum};
    addDsvId(id, dsvid);
  }
  // The import changed a row's DSV id.
  void dsvIdChanged(std::int64_t id, std::int64_t dsvid) {
    dsvIds_[id] = dsvid;
    addDsvId(id, dsvid);
  }
  // A row the import wrote and then undid, or a DSV id it gave and undid (stored then 0).
  void forget(std::int64_t id, const std::string& name, const std::string& vorname, std::int64_t gens,
              std::int64_t datum, std::int64_t dsvid, bool added) {
    if (dsvid != 0) {
      auto d = byDsvId_.find(dsvid);
      if (d != byDsvId_.end()) d->second.erase(id);
    }
    if (!added) {
      dsvIds_[id] = 0;
      return;
    }
    auto p = byPerson_.find(Person{rt::dbCollationKey(name), rt::dbCollationKey(vorname), gens, datum});
    if (p != byPerson_.end()) p->second.erase(id);
    dsvIds_.erase(id);
    born_.erase(id);
  }

 private:
  using Person = std::tuple<std::u32string, std::u32string, std::int64_t, std::int64_t>;

  void addPerson(std::int64_t id, const std::string& name, const std::string& vorname, std::int64_t gens,
                 std::int64_t datum) {
    std::set<std::int64_t>& rows = byPerson_[Person{rt::dbCollationKey(name), rt::dbCollationKey(vorname), gens, datum}];
    rows.insert(id);
  }
  // Only a DSV id that is not 0 can match; a row's old DSV id stays in the map, for the import
  // changes it only from 0.
  void addDsvId(std::int64_t id, std::int64_t dsvid) {
    if (dsvid != 0) byDsvId_[dsvid].insert(id);
  }

  std::map<Person, std::set<std::int64_t>> byPerson_;               // every row of the person
  std::unordered_map<std::int64_t, std::set<std::int64_t>> byDsvId_;  // every row of the number
  std::unordered_map<std::int64_t, std::int64_t> dsvIds_;             // id -> stored DSV id
  std::unordered_map<std::int64_t, std::pair<std::int64_t, std::int64_t>> born_;  // id -> gender, birth date
};

class ClubImport {
 public:
  ClubImport(WKMELDIMP_VEREIN& club, std::int64_t meet, const WKMELDIMP_OPTIONEN& options)
      : club_(club), meet_(meet), options_(options), ids_(club.mSportler.size(), -1) {}

  // The club row first; false after the first refused or failed write (named in the protocol).
  bool run(std::int64_t verein) {
    verein_ = verein;
    tally_.dropped = club_.iVerworfenMeldungen;
    tally_.droppedLines = club_.iVerworfen;
    tally_.entries += club_.iVerworfenMeldungen;
    if (!loadMeet(meet_, events_)) return failed("Die Wettkämpfe der Veranstaltung konnten nicht gelesen werden.");
    if (verein_ < 0 && !writeClub()) {
      // Without its club row nothing of the club can be stored.
      if (!conflict_.empty())
        failed(conflict_ + " wird von der Datenbank nicht angenommen (Datenkonflikt); ohne ihn kann nichts gespeichert "
               "werden.");
      return false;
    }
    if (!athletes_.load(verein_)) return failed("Die Sportler des Vereins konnten nicht gelesen werden.");
    for (std::size_t i = 0; i < club_.mSportler.size(); ++i) {
      const WKMELDIMP_SPORTLER& a = club_.mSportler[i];
      touched_ = Touched::None;
      // An athlete undone is no athlete of the club, nor the holder of the DSV id given him.
      if (!record("Der Sportler " + name(a.zName, a.zVorname), a.mStarts.size(), [&] { return athlete(i); },
                  [&] {
                    if (touched_ != Touched::None)
                      athletes_.forget(ids_[i], a.zName, a.zVorname, a.iGens, a.iDatum, a.iDsvId,
                                       touched_ == Touched::Added);
                    ids_[i] = -1;
                  },
                  ownSavepoint()))
        return false;
    }
    for (WKMELDIMP_STAFFEL& r : club_.mStaffeln)
      if (!record("Die " + team(r, club_.zName), r.mStarts.size(), [&] { return relay(r); }, [] {}))
        return false;
    for (WKMELDIMP_KAMPFRICHTER& k : club_.mKampfrichter)
      if (!record("Der Kampfrichter " + name(k.zName, k.zVorname), 0, [&] { return official(k); }, [] {}))
        return false;
    return true;
  }

  const std::vector<std::int64_t>& athleteIds() const { return ids_; }

  // What the import took over and what it left out.
  struct Tally {
    std::int64_t athletesNew = 0, athletesPresent = 0, relaysNew = 0, relaysPresent = 0;
    std::int64_t entries = 0;         // individual and relay entries of the club
    std::int64_t written = 0;         // starts and rejections written
    std::int64_t rejections = 0;      // of them rejections
    std::int64_t present = 0;         // left out as already present (also those of a skipped person)
    std::int64_t dropped = 0;         // entries left out while reading (among entries)
    std::int64_t droppedLines = 0;    // every line left out while reading
    std::int64_t conflicts = 0;       // records and entries left out by a data conflict
    std::int64_t conflictEntries = 0;  // entries left out so (among entries)
  };
  const Tally& tally() const { return tally_; }

 private:
  static std::string name(const std::string& n, const std::string& v) { return n + ", " + v; }
  static std::string team(const WKMELDIMP_STAFFEL& r, const std::string& club = "") { return teamText(r, club); }

  // A write that failed: a data conflict of the record is held for record() to leave the record
  // out; a failure of the database undoes the club.
  bool fail(const std::string& what) {
    if (dbDataConflict(dbHeldError())) {
      conflict_ = what;
      return false;
    }
    dbShowHeldError();
    return failed(what + " konnte nicht in die Datenbank geschrieben werden.");
  }

  // One athlete, team or official with everything of it, in a savepoint. A data conflict in it
  // (a rule of a table refuses a value) undoes just that record, which is named with the write
  // that was refused; the rest of the club goes on. False after a failure of the database.
  // An athlete needs no savepoint on the file engine: his row and DSV id are single statements,
  // which undo themselves when refused, and a refused entry is left out alone.
  template <typename Write, typename Undo>
  bool record(const std::string& who, std::size_t entries, Write write, Undo undo, bool savepoint = true) {
    const Tally before = tally_;
    conflict_.clear();
    dbDropHeldError();
    bool written = false;
    {
      std::optional<DbWriteUnit> unit;
      if (savepoint) unit.emplace();
      written = (!unit || unit->ok()) && write() && (!unit || unit->commit());
    }
    if (written) return true;
    if (conflict_.empty()) return false;
    tally_ = before;
    tally_.entries += static_cast<std::int64_t>(entries);
    tally_.conflictEntries += static_cast<std::int64_t>(entries);
    ++tally_.conflicts;
    undo();
    logAdd(kWkmeldimpProtocol,
           "Nicht importiert (Datenkonflikt): " + who + " mit den Meldungen. " + conflict_ +
               " wird von der Datenbank nicht angenommen; der übrige Verein wurde importiert.",
           4, "Datensatz nicht importiert", "", kWkmeldimpProtocol);
    conflict_.clear();
    dbDropHeldError();
    return true;
  }
  bool failed(const std::string& sentence) {
    logAdd(kWkmeldimpProtocol, sentence + " Es wurde nichts importiert.", 2, "Import fehlgeschlagen", "",
           kWkmeldimpProtocol);
    return false;
  }
  // A row id for the table; -1 after a reported failure.
  static std::int64_t newId(const char* table) { return dbNewId(table); }

  void notWritten(const std::string& who, const std::string& where, const std::string& why) {
    logAdd(kWkmeldimpProtocol, "Die Meldung " + who + " " + where + " wurde nicht importiert: " + why, 4,
           "Meldung nicht importiert", "", kWkmeldimpProtocol);
  }

  // A start or rejection that failed without a failed statement was refused by the writer's check
  // of the one entry (gender, individual or relay event, a second entry in the event): a data
  // conflict of that entry, not of the club. A failed read or write leaves the connection's error.
  static bool refusedByCheck() {
    return dbHeldError().empty();
  }
  // The entry is left out with a line naming it; the rest of the club is imported. So is an entry a
  // rule of a table refuses (a data conflict of that entry).
  bool entryRefused(const std::string& who, const std::string& where) {
    if (refusedByCheck()) {
      notWritten(who, where,
                 "Sie passt nach Geschlecht oder Art (Einzel oder Staffel) nicht zum Wettkampf oder ist dort bereits "
                 "gemeldet oder zurückgewiesen.");
      return true;
    }
    if (!dbDataConflict(dbHeldError())) return false;
    notWritten(who, where, "Die Datenbank nimmt sie nicht an (Datenkonflikt).");
    dbDropHeldError();
    ++tally_.conflicts;
    ++tally_.conflictEntries;
    return true;
  }

  // Events of this meet with the number, as a condition on wettkampf ids.
  std::string eventsOfNumber(std::int64_t nr) const {
    return "wettkampf IN (SELECT wettkampf.id FROM wettkampf, abschnitt WHERE wettkampf.abschnitt = abschnitt.id"
           " AND abschnitt.veranstaltung = " + std::to_string(meet_) + " AND wettkampf.nr = " + std::to_string(nr) + ")";
  }

  // 1 the entry is written, 0 it is skipped; asks in entry mode 0 and keeps the answer.
  int replaceEntry(int& mode, const std::string& question) {
    if (mode == 0) mode = askYes({question}) ? 1 : 2;
    return mode == 2 ? 1 : 0;
  }

  bool writeClub() {
    const std::int64_t person = newId("person");
    if (person < 0 || !wkcoreWritePerson(0, person, club_.zVawName, club_.zVawVorname, club_.zVawAdresse,
                                         club_.zVawPlz, club_.zVawOrt, club_.zVawTel, club_.zVawFax,
                                         club_.zVawMail))
      return fail("Die Kontaktperson " + name(club_.zVawName, club_.zVawVorname));
    verein_ = newId("verein");
    if (verein_ < 0 ||
        !wkcoreWriteVerein(0, verein_, meet_, club_.zName, person, club_.zNation, club_.iLsv, club_.iKennzahl))
      return fail("Der Verein " + club_.zName);
    return true;
  }

  // One entry is one statement, which the file engine undoes by itself when it fails; on the
  // server a failed statement ends the transaction, so there the entry gets a savepoint of its own.
  // Either way a refused entry leaves the club's writes usable.
  static bool ownSavepoint() {
    rt::DbConnection* db = dbConnection(dbCurrentConnection());
    return db && rt::dbEngine(*db) == rt::DbEngine::Server;
  }
  bool writeStart(std::int64_t event, std::int64_t sportler, std::int64_t staffel, std::int64_t zeit, bool withdrawn,
                  std::int64_t& id) {
    dbDropHeldError();
    std::optional<DbWriteUnit> unit;
    if (ownSavepoint()) unit.emplace();
    id = newId("start");
    return (!unit || unit->ok()) && id >= 0 &&
           wkcoreWriteStart(0, event, id, sportler, staffel, -1, -1, zeit, -1, 0, -1,
                            withdrawn ? CONV_STATUS_WITHDRAWN : 0, "", -1) &&
           (!unit || unit->commit());
  }
  bool writeRejection(std::int64_t event, std::int64_t sportler, std::int64_t staffel, std::int64_t zeit) {
    dbDropHeldError();
    std::optional<DbWriteUnit> unit;
    if (ownSavepoint()) unit.emplace();
    const std::int64_t id = newId("rueckweisung");
    return (!unit || unit->ok()) && id >= 0 &&
           wkcoreWriteRueckweisung(0, event, id, sportler, staffel, zeit, "", true) && (!unit || unit->commit());
  }

  // The event of an entry; nullptr when the meet has none (the entry is skipped).
  const Event* eventRow(const WKMELDIMP_START& s) const {
    return events_.find(s.iWkNr, s.DateiWk.bBekannt ? s.DateiWk.iArt : -1);
  }

  bool athlete(std::size_t index) {
    WKMELDIMP_SPORTLER& a = club_.mSportler[index];
    const std::string who = name(a.zName, a.zVorname);
    sysStatus("Sportlerdaten für " + who + " werden importiert...");
    bool found = false;
    std::int64_t id = -1, dsvid = 0;
    found = athletes_.find(a.zName, a.zVorname, a.iGens, a.iDatum, a.iDsvId, id, dsvid);
    std::set<std::int64_t> stored;
    tally_.entries += static_cast<std::int64_t>(a.mStarts.size());
    // Open while the athlete's stored entries are replaced: they come back when his record is refused.
    std::optional<DbWriteUnit> replacingAll;
    if (found) {
      ++tally_.athletesPresent;
      const int mode = askPerson(options_.iPersonen,
                                 "Der aktuell zu importierende Sportler namens " + who +
                                     " existiert bereits in der Datenbank.",
                                 "Soll der Sportler übersprungen werden?",
                                 "Sollen die vorhandenen Meldungen von " + who +
                                     " gelöscht und durch die neu zu importierenden ersetzt werden?");
      ids_[index] = id;
      if (mode == 1) {
        tally_.present += static_cast<std::int64_t>(a.mStarts.size());
        return true;
      }
      if (mode == 3) replacingAll.emplace();
      if (mode == 3 && (!replacingAll->ok() || !dbDeleteCascadeWk("start", "sportler", id, "")))
        return fail("Das Löschen der Meldungen von " + who);
      if (dsvid == 0 && a.iDsvId != 0 &&
          !wkcoreWriteSportler(1, id, DB_IGNORE_INT, std::string(DB_IGNORE_TEXT), std::string(DB_IGNORE_TEXT),
                               DB_IGNORE_INT, DB_IGNORE_INT, a.iDsvId, std::string(DB_IGNORE_TEXT),
                               std::string(DB_IGNORE_TEXT), std::string(DB_IGNORE_TEXT)))
        return fail("Die DSV-ID von " + who);
      if (dsvid == 0 && a.iDsvId != 0) {
        athletes_.dsvIdChanged(id, a.iDsvId);
        touched_ = Touched::DsvId;
      }
      if (!numbers("SELECT wettkampf.nr FROM start, wettkampf WHERE start.wettkampf = wettkampf.id"
                   " AND start.sportler = ?",
                   {id}, stored))
        return fail("Die Meldungen von " + who);
    } else {
      id = newId("sportler");
      if (id < 0 || !wkcoreWriteSportler(0, id, verein_, a.zName, a.zVorname, a.iGens, a.iDatum, a.iDsvId,
                                         a.zNation1, a.zNation2, a.zNation3))
        return fail("Der Sportler " + who);
      athletes_.added(id, a.zName, a.zVorname, a.iGens, a.iDatum, a.iDsvId);
      touched_ = Touched::Added;
      ids_[index] = id;
      ++tally_.athletesNew;
    }
    int entryMode = options_.iMeldungen;
    for (const WKMELDIMP_START& s : a.mStarts) {
      std::optional<DbWriteUnit> replacing;  // open while a stored entry is replaced
      const std::string where = "im Wettkampf " + std::to_string(s.iWkNr);
      sysStatus("Meldung von " + who + " " + where + " wird importiert...");
      if (s.iStatus != WKMELDIMP_GUELTIG && s.iStatus != WKMELDIMP_ZURUECK) {
        notWritten("von " + who, where, s.zBemerkung);
        continue;
      }
      const Event* row = eventRow(s);
      if (!row) continue;
      const std::int64_t event = row->id;
      if (s.iStatus == WKMELDIMP_ZURUECK) {
        if (!writeRejection(event, id, -1, s.iZeit)) {
          if (entryRefused("von " + who, where)) continue;
          return fail("Die Rückweisung von " + who + " " + where);
        }
        ++tally_.written;
        ++tally_.rejections;
        continue;
      }
      if (stored.count(s.iWkNr)) {
        if (!replaceEntry(entryMode, "Die aktuell zu importierende Meldung des Sportlers namens " + who + " " + where +
                                         " existiert bereits in der Datenbank. Soll die Meldung übersprungen"
                                         " werden? Anderenfalls wird die vorhandene Meldung ersetzt.")) {
          ++tally_.present;
          continue;
        }
        // The stored entry comes back when the new one is refused.
        replacing.emplace();
        if (!replacing->ok() || !dbDeleteCascadeWk("start", "sportler", id, eventsOfNumber(s.iWkNr)))
          return fail("Das Ersetzen der Meldung von " + who + " " + where);
      }
      std::int64_t start = -1;
      if (!writeStart(event, id, -1, s.iZeit, s.iAbgemeldet != 0, start)) {
        if (entryRefused("von " + who, where)) continue;
        return fail("Die Meldung von " + who + " " + where);
      }
      if (replacing && !replacing->commit()) return fail("Das Ersetzen der Meldung von " + who + " " + where);
      ++tally_.written;
    }
    if (replacingAll && !replacingAll->commit()) return fail("Das Ersetzen der Meldungen von " + who);
    return true;
  }

  // A team without gender (DSV) takes that of the event of its first valid entry that is not
  // mixed, else mixed.
  std::int64_t relayGender(const WKMELDIMP_STAFFEL& r) const {
    if (r.iGens != CONV_GENDER_UNKNOWN) return r.iGens;
    for (const WKMELDIMP_START& s : r.mStarts) {
      if (s.iStatus != WKMELDIMP_GUELTIG) continue;
      const Event* e = eventRow(s);
      if (e && e->gens != CONV_GENDER_MIXED) return e->gens;
    }
    return CONV_GENDER_MIXED;
  }

  bool relay(const WKMELDIMP_STAFFEL& r) {
    const std::string who = team(r);
    sysStatus("Daten für " + who + " werden importiert...");
    const std::int64_t gens = relayGender(r);
    bool found = false;
    std::int64_t id = -1;
    if (!firstRow("SELECT id FROM staffel WHERE verein = ? AND name = ? AND gens = ? AND typ = ? AND wertmin = ?"
                  " AND wertmax = ? AND nr = ? ORDER BY id LIMIT 1",
                  {verein_, r.zName, gens, r.iTyp, r.iWertMin, r.iWertMax, r.iNr}, found, id))
      return fail("Die " + who);
    std::set<std::int64_t> stored;
    tally_.entries += static_cast<std::int64_t>(r.mStarts.size());
    if (found) {
      ++tally_.relaysPresent;
      const int mode = askPerson(options_.iPersonen,
                                 "Die aktuell zu importierende " + who + " existiert bereits in der Datenbank.",
                                 "Soll die Staffel übersprungen werden?",
                                 "Sollen die vorhandenen Meldungen der " + who +
                                     " gelöscht und durch die neu zu importierenden ersetzt werden?");
      if (mode == 1) {
        tally_.present += static_cast<std::int64_t>(r.mStarts.size());
        return true;
      }
      if (mode == 3 && !dbDeleteCascadeWk("start", "staffel", id, ""))
        return fail("Das Löschen der Meldungen der " + who);
      if (!numbers("SELECT wettkampf.nr FROM start, wettkampf WHERE start.wettkampf = wettkampf.id"
                   " AND start.staffel = ?",
                   {id}, stored))
        return fail("Die Meldungen der " + who);
    } else {
      id = newId("staffel");
      if (id < 0 || !wkcoreWriteStaffel(0, id, verein_, r.iNr, r.zName, gens, r.iTyp, r.iWertMin, r.iWertMax))
        return fail("Die " + who);
      ++tally_.relaysNew;
    }
    int entryMode = options_.iMeldungen;
    for (const WKMELDIMP_START& s : r.mStarts) {
      std::optional<DbWriteUnit> replacing;  // open while a stored entry is replaced
      const std::string where = "im Wettkampf " + std::to_string(s.iWkNr);
      sysStatus("Meldung für " + who + " " + where + " wird importiert...");
      if (s.iStatus != WKMELDIMP_GUELTIG && s.iStatus != WKMELDIMP_ZURUECK) {
        notWritten("der " + team(r, club_.zName), where, s.zBemerkung);
        continue;
      }
      const Event* row = eventRow(s);
      if (!row) continue;
      const std::int64_t event = row->id;
      if (s.iStatus == WKMELDIMP_ZURUECK) {
        if (!writeRejection(event, -1, id, s.iZeit)) {
          if (entryRefused("der " + team(r, club_.zName), where)) continue;
          return fail("Die Rückweisung der " + who + " " + where);
        }
        ++tally_.written;
        ++tally_.rejections;
        continue;
      }
      if (stored.count(s.iWkNr)) {
        if (!replaceEntry(entryMode, "Die aktuell zu importierende Meldung der " + who + " " + where +
                                         " existiert bereits in der Datenbank. Soll die Meldung übersprungen"
                                         " werden? Anderenfalls wird die vorhandene Meldung ersetzt.")) {
          ++tally_.present;
          continue;
        }
        bool has = false;
        std::int64_t old = -1;
        if (!firstRow("SELECT start.id FROM start WHERE start.staffel = ? AND start." + eventsOfNumber(s.iWkNr) +
                          " ORDER BY start.id LIMIT 1",
                      {id}, has, old))
          return fail("Die Meldung der " + who + " " + where);
        if (!has) continue;
        // The stored entry comes back when the new one is refused.
        replacing.emplace();
        if (!replacing->ok() || !dbDeleteCascadeWk("start", "id", old, ""))
          return fail("Das Ersetzen der Meldung der " + who + " " + where);
      }
      std::int64_t start = -1;
      if (!writeStart(event, -1, id, s.iZeit, s.iAbgemeldet != 0, start)) {
        if (entryRefused("der " + team(r, club_.zName), where)) continue;
        return fail("Die Meldung der " + who + " " + where);
      }
      ++tally_.written;
      for (const WKMELDIMP_STAFFELPOSITION& p : s.mPositionen)
        for (std::size_t i = 0; i < club_.mSportler.size(); ++i) {
          if (club_.mSportler[i].iPersId != p.iPersId || ids_[i] < 0) continue;
          const std::int64_t row = newId("staffelsportler");
          if (row < 0 || !wkcoreWriteStaffelsportler(0, row, ids_[i], start, p.iPosition))
            return fail("Die Aufstellung der " + who + " " + where);
        }
      if (replacing && !replacing->commit()) return fail("Das Ersetzen der Meldung der " + who + " " + where);
    }
    return true;
  }

  bool official(const WKMELDIMP_KAMPFRICHTER& k) {
    const std::string who = name(k.zName, k.zVorname);
    sysStatus("Kampfrichterdaten für " + who + " werden importiert...");
    bool found = false;
    std::int64_t id = -1, entry = -1;
    if (!firstRow("SELECT kampfrichter.id, kampfrichtermeldung.id FROM kampfrichter, kampfrichtermeldung"
                  " WHERE kampfrichter.verein = ? AND kampfrichter.name = ? AND kampfrichter.vorname = ?"
                  " AND kampfrichtermeldung.kampfrichter = kampfrichter.id"
                  " AND kampfrichtermeldung.veranstaltung = ? ORDER BY kampfrichter.id LIMIT 1",
                  {verein_, k.zName, k.zVorname, meet_}, found, id, &entry))
      return fail("Der Kampfrichter " + who);
    std::set<std::int64_t> stored;
    if (found) {
      const int mode = askPerson(options_.iPersonen,
                                 "Der aktuell zu importierende Kampfrichter namens " + who +
                                     " existiert bereits in der Datenbank.",
                                 "Soll der Kampfrichter übersprungen werden?",
                                 "Sollen die vorhandenen Meldungen des Kampfrichters namens " + who +
                                     " gelöscht und durch die neu zu importierenden ersetzt werden?");
      if (mode == 1) return true;
      if (mode == 3 &&
          !dbDeleteCascadeWk("kampfrichterabschnitt", "kampfrichtermeldung", entry, ""))
        return fail("Das Löschen der Meldungen des Kampfrichters " + who);
      if (!numbers("SELECT abschnitt.nr FROM kampfrichterabschnitt, kampfrichtermeldung, abschnitt"
                   " WHERE kampfrichterabschnitt.kampfrichtermeldung = kampfrichtermeldung.id"
                   " AND kampfrichtermeldung.kampfrichter = ? AND kampfrichterabschnitt.abschnitt = abschnitt.id",
                   {id}, stored))
        return fail("Die Meldungen des Kampfrichters " + who);
    } else {
      id = newId("kampfrichter");
      if (id < 0 || !wkcoreWriteKampfrichter(0, id, verein_, k.zName, k.zVorname, k.iGruppe, k.zLizenz))
        return fail("Der Kampfrichter " + who);
      entry = newId("kampfrichtermeldung");
      if (entry < 0 || !wkcoreWriteKampfrichtermeldung(0, entry, id, meet_))
        return fail("Die Meldung des Kampfrichters " + who);
    }
    int entryMode = options_.iMeldungen;
    for (const WKMELDIMP_KARIABSCHNITT& o : k.mAbschnitte) {
      const std::string where = "im Abschnitt " + std::to_string(o.iAbsNr);
      sysStatus("Meldung des Kampfrichters " + who + " " + where + " wird importiert...");
      if (o.iStatus != WKMELDIMP_GUELTIG) continue;
      bool has = false;
      std::int64_t session = -1;
      if (!firstRow("SELECT id FROM abschnitt WHERE veranstaltung = ? AND nr = ? ORDER BY id LIMIT 1",
                    {meet_, o.iAbsNr}, has, session))
        return fail("Die Meldung des Kampfrichters " + who + " " + where);
      if (!has) continue;
      if (stored.count(o.iAbsNr)) {
        if (!replaceEntry(entryMode, "Die aktuell zu importierende Meldung des Kampfrichters namens " + who + " " +
                                         where +
                                         " existiert bereits in der Datenbank. Soll die Meldung übersprungen"
                                         " werden? Anderenfalls wird die vorhandene Meldung ersetzt."))
          continue;
        if (!dbDeleteCascadeWk("kampfrichterabschnitt", "kampfrichtermeldung", entry,
                               "abschnitt IN (SELECT id FROM abschnitt WHERE veranstaltung = " +
                                   std::to_string(meet_) + " AND nr = " + std::to_string(o.iAbsNr) + ")"))
          return fail("Das Ersetzen der Meldung des Kampfrichters " + who + " " + where);
      }
      const std::int64_t row = newId("kampfrichterabschnitt");
      if (row < 0 || !wkcoreWriteKampfrichterabschnitt(0, row, entry, session, o.zEinsatz))
        return fail("Die Meldung des Kampfrichters " + who + " " + where);
    }
    return true;
  }

  WKMELDIMP_VEREIN& club_;
  std::int64_t meet_;
  const WKMELDIMP_OPTIONEN& options_;
  std::int64_t verein_ = -1;
  std::vector<std::int64_t> ids_;
  Meet events_;  // read once when the import begins, as the check reads them
  ClubAthletes athletes_;
  Tally tally_;
  std::string conflict_;  // the write a data conflict refused, while record() undoes its record
  // What the athlete being written changed of athletes_, for undoing it.
  enum class Touched { None, DsvId, Added } touched_ = Touched::None;
};

// "1 Staffel", "2 Staffeln".
std::string counted(std::int64_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// The end of an import: the success box when every entry of the club was written; else a warning
// that says how many were taken over, how many were already present, how many the check held
// back and how many lines the reading left out, so that a host never reads success over entries
// left out.
void showClosingBox(const ClubImport::Tally& t) {
  if (t.written == t.entries && t.droppedLines == 0 && t.conflicts == 0) {
    sysMessageShow("Die Daten wurden erfolgreich importiert.", "", 16, 0, 1, "OK");
    return;
  }
  constexpr const char* kKey = "wkmeldimp-bilanz";
  sysMessageAdd(kKey,
                std::to_string(t.written) + " von " + counted(t.entries, "Meldung", "Meldungen") + " übernommen.", 4);
  sysMessageAdd(kKey,
                "Übernommen: " + counted(t.athletesNew, "Sportler", "Sportler") + ", " +
                    counted(t.relaysNew, "Staffel", "Staffeln") + ", " + counted(t.written, "Meldung", "Meldungen") +
                    (t.rejections > 0 ? " (davon " + std::to_string(t.rejections) + " zurückgewiesen)" : "") + ".",
                1);
  if (t.athletesPresent > 0 || t.relaysPresent > 0 || t.present > 0)
    sysMessageAdd(kKey,
                  "Bereits vorhanden: " + counted(t.athletesPresent, "Sportler", "Sportler") + ", " +
                      counted(t.relaysPresent, "Staffel", "Staffeln") + "; als bereits vorhanden übersprungen: " +
                      counted(t.present, "Meldung", "Meldungen") + ".",
                  1);
  const std::int64_t heldBack = t.entries - t.written - t.present - t.dropped - t.conflictEntries;
  if (heldBack > 0)
    sysMessageAdd(kKey,
                  "Nicht übernommen wegen Fehlern oder Warnungen der Prüfung: " +
                      counted(heldBack, "Meldung", "Meldungen") + ".",
                  4);
  if (t.conflicts > 0)
    sysMessageAdd(kKey,
                  "Von der Datenbank nicht angenommen (Datenkonflikt, siehe Protokoll): " +
                      counted(t.conflicts, "Datensatz", "Datensätze") + ".",
                  4);
  if (t.droppedLines > 0)
    sysMessageAdd(kKey,
                  "Beim Lesen übergangen (siehe Protokoll): " + counted(t.droppedLines, "Zeile", "Zeilen") +
                      " ohne zugehörigen Datensatz" +
                      (t.dropped > 0 ? ", davon " + counted(t.dropped, "Meldung", "Meldungen") : "") + ".",
                  4);
  sysMessageShow(t.written == t.entries ? "Die Daten wurden importiert, aber nicht alle Zeilen der Datei übernommen."
                                        : "Die Daten wurden importiert, aber nicht alle Meldungen übernommen.",
                 kKey, 4, 0, 1, "OK");
}

}  // namespace

// ---------------------------------------------------------------------------------------------

WKMELDIMP_VEREINE& wkmeldimpVereine() {
  static WKMELDIMP_VEREINE clubs;
  return clubs;
}

namespace {

// The file's own event of an entry: LENEX names it by its id, DSV by its number (of several events
// of one number, the first stage).
const XM_EVENT* fileEvent(const XM_ENTRIES& file, const XM_START& s, bool byId) {
  if (s.iWkNr == 0) return nullptr;
  const XM_EVENT* first = nullptr;
  for (const XM_EVENT& w : file.Events) {
    if (w.iNr != s.iWkNr) continue;
    if (byId) {
      if (w.iId == s.iEventId) return &w;
      continue;
    }
    if (w.eRound == CONV_ROUND_TIMED_FINAL || w.eRound == CONV_ROUND_HEATS) return &w;
    if (!first) first = &w;
  }
  return first;
}

WKMELDIMP_START takeStart(const XM_START& s, const XM_EVENT* w) {
  WKMELDIMP_START start;
  if (w) start.DateiWk = {true, w->eRound, w->iAnz, w->iDistanz, w->iStroke, w->eGender};
  start.iWkNr = s.iWkNr;
  start.iZeit = s.iZeit;
  // Withdrawn, also in the form of a result status that files carry on entries.
  start.iAbgemeldet = s.eStatus == CONV_STATUS_OK ? 0 : 1;
  for (const XM_LEG& leg : s.Legs) start.mPositionen.push_back({leg.iAthlete, leg.iPosition});
  return start;
}

// A relay's age statement as the meet database keeps it. LENEX states ages, which the reader turns
// into birth years of the age date's year (ageYear); they go back to ages. An open bound ("-1" in
// the file) is 0, as the entries editor stores it, not an age of -1.
void takeAges(const XM_AGES& ages, const std::int64_t* ageYear, WKMELDIMP_STAFFEL& t) {
  if (ageYear) {
    t.iTyp = 1;
    t.iWertMin = ages.iMax == 0 ? 0 : *ageYear - ages.iMax / 10000;
    t.iWertMax = ages.iMin == 0 ? 0 : *ageYear - ages.iMin / 10000;
    return;
  }
  t.iTyp = ages.eKind;
  t.iWertMin = ages.iMin;
  t.iWertMax = ages.iMax;
}

void warnReading(const std::string& text, const std::string& title) {
  logAdd(kWkmeldimpProtocol, text, 4, title, "", kWkmeldimpProtocol);
}

// A LENEX team without number (the number only tells teams of one club apart) gets the next number
// above the club's teams, in file order; team 0 would read "Club 0" in every list.
void numberTeams(WKMELDIMP_VEREIN& club) {
  constexpr std::int64_t kTop = std::numeric_limits<std::int64_t>::max();  // a file's number may be any
  std::int64_t next = 1;
  for (const WKMELDIMP_STAFFEL& t : club.mStaffeln) next = std::max(next, t.iNr < kTop ? t.iNr + 1 : kTop);
  for (WKMELDIMP_STAFFEL& t : club.mStaffeln) {
    if (t.iNr > 0) continue;
    t.iNr = next;
    if (next < kTop) ++next;
    warnReading("Die Staffel (Name: " + t.zName + ", Verein: " + club.zName +
                    ") hat in der Datei keine Nummer und erhält die Nummer " + std::to_string(t.iNr) + ".",
                "Staffel ohne Nummer");
  }
}

// A line-up gap stays in the model (it is kept as read): said here, counted by every check run.
void warnLineUps(const WKMELDIMP_VEREIN& club) {
  for (const LineUpGap& gap : lineUpGaps(club))
    warnReading("Die " + teamText(*gap.team, club.zName) + " im Wettkampf " + std::to_string(gap.start->iWkNr) +
                    ": Position " + std::to_string(gap.place->iPosition) +
                    " nennt keinen Sportler des Vereins (Nummer in der Datei: " + std::to_string(gap.place->iPersId) +
                    "). Die Staffel wird ohne diese Position übernommen.",
                "Staffelposition ohne Sportler");
}

// Two athletes of the club that carry one DSV id with another gender or birth year are two people:
// each is said and keeps no DSV id, so neither is taken for the other nor for a stored holder.
void forgetSharedDsvIds(WKMELDIMP_VEREIN& club) {
  std::vector<XM_PERSONKEY> keys;
  for (const WKMELDIMP_SPORTLER& a : club.mSportler)
    keys.push_back({a.zName, a.zVorname, a.iGens, a.iDatum, xmDsvIdKey(a.iDsvId)});
  const std::vector<std::size_t> partner = xmSharedDsvIds(keys);
  for (std::size_t i = 0; i < partner.size(); ++i) {
    if (partner[i] == std::string::npos) continue;
    warnReading(xmSharedDsvIdText(keys[i], keys[partner[i]]) + " (Verein " + club.zName + ")",
                "Eine DSV-ID, zwei Personen");
    club.mSportler[i].iDsvId = 0;
  }
}

// One club of the file into the model; numbers inside the file only where the format has them.
// LENEX (ageYear given) names events by id.
void takeClub(WKMELDIMP_VEREINE& clubs, const XM_ENTRIES& file, const XM_CLUB& c, const std::int64_t* ageYear) {
  WKMELDIMP_VEREIN& club = clubs.emplace_back();
  club.zDateiVeranstaltung = file.Meet.zName;
  club.zDateiOrt = file.Meet.zOrt;
  club.iDateiBahnlaenge = file.Meet.eCourse;
  for (const XM_SESSION& s : file.Sessions)
    if (s.iDatum > 0 && (club.iDateiDatum == 0 || s.iDatum < club.iDateiDatum)) club.iDateiDatum = s.iDatum;
  club.zName = c.zName;
  club.zNation = c.zNation;
  club.iLsv = c.iLsv;
  club.iKennzahl = c.iKennzahl;
  club.zVawName = c.Address.zName;
  club.zVawVorname = c.Address.zVorname;
  club.zVawAdresse = c.Address.zStrasse;
  club.zVawPlz = c.Address.zPlz;
  club.zVawOrt = c.Address.zOrt;
  club.zVawTel = c.Address.zTelefon;
  club.zVawFax = c.Address.zFax;
  club.zVawMail = c.Address.zEmail;
  club.iVerworfen = c.iDroppedLines;
  club.iVerworfenMeldungen = c.iDroppedStarts + c.iDroppedRelayStarts;
  for (const XM_ATHLETE& x : c.Athletes) {
    WKMELDIMP_SPORTLER& a = club.mSportler.emplace_back();
    a.iPersId = x.iId;
    a.zName = x.zName;
    a.zVorname = x.zVorname;
    a.iGens = x.eGender;
    a.iDsvId = intValue(xmDsvIdKey(x.zLizenz));
    a.iDatum = x.iGeburt;
    a.zNation1 = x.zNation1;
    a.zNation2 = x.zNation2;
    a.zNation3 = x.zNation3;
    for (const XM_START& s : x.Starts) a.mStarts.push_back(takeStart(s, fileEvent(file, s, ageYear != nullptr)));
    // A DSV year that is no year was named by the reader already.
    if (ageYear && a.iDatum == 0)
      warnReading("Der Sportler " + a.zName + ", " + a.zVorname + " (ATHLETE athleteid=\"" + std::to_string(a.iPersId) +
                      "\", Verein " + c.zName + ") hat in der Datei kein gültiges Geburtsdatum und wird ohne "
                      "Geburtsdatum übernommen.",
                  "Geburtsdatum fehlt");
  }
  forgetSharedDsvIds(club);
  for (const XM_RELAY& r : c.Relays) {
    WKMELDIMP_STAFFEL& t = club.mStaffeln.emplace_back();
    t.iStafId = r.iId;
    t.zName = r.zName;
    t.iNr = r.iNr;
    t.iGens = r.eGender;  // unknown from DSV, which carries none; the import derives it
    takeAges(r.Ages, ageYear, t);
    for (const XM_START& s : r.Starts) t.mStarts.push_back(takeStart(s, fileEvent(file, s, ageYear != nullptr)));
  }
  if (ageYear) numberTeams(club);
  warnLineUps(club);
  for (const XM_OFFICIAL& o : c.Officials) {
    WKMELDIMP_KAMPFRICHTER& k = club.mKampfrichter.emplace_back();
    k.iKariNr = ageYear ? 0 : o.iId;
    k.zName = o.zName;
    k.zVorname = o.zVorname;
    k.iGruppe = o.iGruppe;
    k.zLizenz = o.zLizenz;
    for (const XM_OFFICIAL::SESSION& s : o.Sessions) {
      WKMELDIMP_KARIABSCHNITT& offer = k.mAbschnitte.emplace_back();
      offer.iAbsNr = s.iAbsNr;
      // kampfrichterabschnitt.einsatz holds the German title, as the entries editor stores it.
      offer.zEinsatz = positionTitle(s.zEinsatz, CONV_DSV);
    }
  }
}

}  // namespace

int wkmeldimpConvertDsv(WKMELDIMP_VEREINE& clubs, DSV_DATA& data) {
  XM_ENTRIES entries;
  xmReadEntriesDsv(data, entries, kWkmeldimpProtocol);
  takeClub(clubs, entries, entries.Clubs.front(), nullptr);
  return 1;
}

int wkmeldimpConvertLenex(WKMELDIMP_VEREINE& clubs, LENEX_DOCUMENT* document) {
  XM_ENTRIES entries;
  if (!xmReadEntriesLenex(document, entries, kWkmeldimpProtocol)) return 0;
  const std::int64_t ageYear = lenexGetAgeDate(dataFirstMeet(document)) / 10000;
  for (const XM_CLUB& c : entries.Clubs) takeClub(clubs, entries, c, &ageYear);
  return 1;
}

int wkmeldimpReadFiles(WKMELDIMP_VEREINE& clubs, const std::string& path, int singleFile, std::int64_t meet,
                       std::int64_t selectedClub, WKMELDIMP_STATUS* status, const WKMELDIMP_PROGRESS& progress) {
  if (path.empty()) return 0;
  std::vector<std::string> paths;
  if (singleFile) {
    paths.push_back(path);
  } else {
    // A folder that cannot be read is said so: an empty result would read as "nothing found".
    std::string problem;
    const std::string dir = rt::fsWithSlash(path);
    std::vector<rt::FsEntry> entries;
    if (!rt::fsIsDir(path))
      problem = "Der Ordner \"" + path + "\" wurde nicht gefunden.";
    else
      entries = rt::fsList(dir, "", &problem);
    if (!problem.empty()) {
      sysMessageShow(problem, "", 2, 0, 1, "OK");
      return 0;
    }
    for (const rt::FsEntry& e : entries)
      if (!e.isDir) paths.push_back(dir + e.name);
  }
  clubs.clear();
  logCreate(kWkmeldimpProtocol);
  auto show = [&](int operation, const std::string& title) {
    if (progress) progress(operation, title);
  };
  auto error = [](const std::string& text, const std::string& title) {
    logAdd(kWkmeldimpProtocol, text, 2, title, "", kWkmeldimpProtocol);
  };
  auto converted = [&](int result, const std::string& file) {
    if (!result)
      error("Die Daten aus " + file + " konnten nicht in das interne Datenformat umgewandelt werden.",
            "Datenkonvertierung fehlgeschlagen");
  };
  for (const std::string& file : paths) {
    const std::string extension = convToLower(rt::fsExtension(file));
    if (extension == "dsv6" || extension == "dsv7") {
      show(4, "DSV-Datei wird eingelesen");
      DSV_DATA data;
      const bool read = dsvReadFile(data, file, "Vereinsmeldeliste", -1) == 1 && logCount("quvDsv", 2) == 0;
      if (!read)
        error("Die Datei " + file + " ist keine gültige DSV-Vereinsmeldeliste und/oder konnte nicht gelesen werden.",
              "Dateiinterpretation fehlgeschlagen");
      logCopy("quvDsv", kWkmeldimpProtocol, 2 | 4, "", "", "");
      const std::size_t before = clubs.size();
      if (read) converted(wkmeldimpConvertDsv(clubs, data), file);
      for (std::size_t i = before; i < clubs.size(); ++i) clubs[i].zDatei = file;
    } else if (extension == "lxf" || extension == "lef") {
      show(4, "LENEX-3-Datei wird eingelesen");
      LENEX_DOCUMENT* document = lenexReadFile(file);
      const bool read = document && logCount(kLenexProtocol, 2) == 0;
      if (!read)
        error("Die Datei " + file + " ist keine gültige LENEX-Datei und/oder konnte nicht gelesen werden.",
              "Dateiinterpretation fehlgeschlagen");
      logCopy(kLenexProtocol, kWkmeldimpProtocol, 2 | 4, "", "", "");
      const std::size_t before = clubs.size();
      if (read) converted(wkmeldimpConvertLenex(clubs, document), file);
      for (std::size_t i = before; i < clubs.size(); ++i) clubs[i].zDatei = file;
      dataFreeDocument(document);
    } else {
      logAdd(kWkmeldimpProtocol,
             "Die Datei " + file + " enthielt keine importierbaren Daten und wurde deshalb übersprungen.", 4,
             "Datei übersprungen", "", kWkmeldimpProtocol);
    }
  }
  sysStatus("Externe Daten werden validiert...");
  wkmeldimpCheckEntries(clubs, meet, selectedClub, status);
  show(5, "");
  return 1;
}

namespace {

// The meet a club's file names.
XM_MEETKEY fileMeet(const WKMELDIMP_VEREIN& c) {
  return {c.zDateiVeranstaltung, c.zDateiOrt, c.iDateiDatum, c.iDateiBahnlaenge};
}

}  // namespace

int wkmeldimpConfirmMeet(WKMELDIMP_VEREINE& clubs, std::int64_t meet) {
  if (meet < 0 || clubs.empty()) return 0;
  dbSelect(DB_COMPETITION);
  // The meet with the pool of its session 1 as its place and course, and its first day.
  XM_MEETKEY chosen;
  if (!dbExecute("SELECT veranstaltung.name, anlage.ort, anlage.bahnlaenge FROM veranstaltung"
                 " LEFT JOIN abschnitt ON abschnitt.veranstaltung = veranstaltung.id AND abschnitt.nr = 1"
                 " LEFT JOIN anlage ON abschnitt.anlage = anlage.id WHERE veranstaltung.id = ?",
                 "", 0, -1, {meet}))
    return -1;
  if (dbNextRow()) {
    chosen.zName = dbGetString(0);
    chosen.zOrt = dbGetString(1);
    chosen.iBahnlaenge = dbGetLong(2);
  }
  dbFinishQuery();
  if (!dbExecute("SELECT MIN(datum) FROM abschnitt WHERE veranstaltung = ? AND datum > 0", "", 0, -1, {meet}))
    return -1;
  if (dbNextRow()) chosen.iDatum = dbGetLong(0);
  dbFinishQuery();

  // The files of each other meet, in model order; a file that names no meet is taken as it is.
  auto other = [&](const WKMELDIMP_VEREIN& c) { return !xmMeetDifferences(fileMeet(c), chosen).empty(); };
  std::vector<XM_MEETKEY> meets;
  std::vector<std::vector<std::string>> files;
  for (const WKMELDIMP_VEREIN& c : clubs) {
    if (!other(c)) continue;
    std::size_t m = 0;
    while (m < meets.size() && !xmMeetSame(meets[m], fileMeet(c))) ++m;
    if (m == meets.size()) {
      meets.push_back(fileMeet(c));
      files.emplace_back();
    }
    if (std::find(files[m].begin(), files[m].end(), c.zDatei) == files[m].end()) files[m].push_back(c.zDatei);
  }
  int removed = 0;
  for (std::size_t m = 0; m < meets.size(); ++m) {
    std::string names;
    for (const std::string& f : files[m]) names += (names.empty() ? "" : ", ") + rt::fsFileName(f);
    // Checked against another meet, entries of events that differ are errors; "Nein" is the default.
    if (askDelete({xmOtherMeetText(names, files[m].size() > 1, meets[m], chosen),
                   "Sollen die Meldungen trotzdem gegen die gewählte Veranstaltung geprüft werden?"}))
      continue;
    for (const std::string& f : files[m])
      logAdd(kWkmeldimpProtocol,
             "Die Meldungen aus " + f + " wurden nicht übernommen: Die Datei ist für die Veranstaltung " +
                 xmMeetText(meets[m]) + " bestimmt.",
             4, "Andere Veranstaltung", "", kWkmeldimpProtocol);
    const std::size_t before = clubs.size();
    std::erase_if(clubs, [&](const WKMELDIMP_VEREIN& c) { return other(c) && xmMeetSame(fileMeet(c), meets[m]); });
    removed += static_cast<int>(before - clubs.size());
  }
  return removed;
}

int wkmeldimpCheckEntries(WKMELDIMP_VEREINE& clubs, std::int64_t meet, std::int64_t selectedClub,
                          WKMELDIMP_STATUS* status) {
  if (meet < 0) return 0;
  Meet m;
  if (!loadMeet(meet, m)) return 0;
  for (WKMELDIMP_VEREIN& club : clubs) {
    club.mAnzGueltig.clear();
    club.mAnzFehler.clear();
    club.mAnzWarnung.clear();
    club.mAnzZurueck.clear();
    rateAthletes(club, m);
    rateRelays(club, m);
    rateOfficials(club, m);
    countReadingWarnings(club);
    sortClub(club);
  }
  if (status) {
    const bool known = selectedClub >= 0 && selectedClub < static_cast<std::int64_t>(clubs.size());
    *status = wkmeldimpStatusTexts(known ? &clubs[selectedClub] : nullptr);
  }
  return 1;
}

WKMELDIMP_STATUS wkmeldimpStatusTexts(const WKMELDIMP_VEREIN* club) {
  auto countOf = [&](const WKMELDIMP_ANZAHL& map) {
    auto it = map.find("G");
    return it == map.end() ? std::int64_t{0} : it->second;
  };
  const std::int64_t errors = club ? countOf(club->mAnzFehler) : 0;
  const std::int64_t warnings = club ? countOf(club->mAnzWarnung) : 0;
  WKMELDIMP_STATUS s;
  s.Fehler = {"Fehler: " + std::to_string(errors), errors >= 1 ? WKMELDIMP_RED : -1, errors >= 1 ? 1 : 0};
  s.Warnungen = {"Warnungen: " + std::to_string(warnings), warnings >= 1 ? WKMELDIMP_ORANGE : -1,
                 warnings >= 1 ? 1 : 0};
  s.Hinweise = {"Hinweise: 0", -1, 0};
  return s;
}

std::string wkmeldimpEventText(std::int64_t anz, std::int64_t distanz, std::int64_t schwimmart, std::int64_t gens) {
  return xmRaceText({anz, distanz, schwimmart, gens, 0});
}

bool wkmeldimpAthleteFits(std::int64_t typ, std::int64_t wertmin, std::int64_t wertmax, std::int64_t birthYear,
                          std::int64_t year) {
  return xmAthleteFits({typ, wertmin, wertmax}, birthYear, year);
}

bool wkmeldimpAthleteRated(std::int64_t typ, std::int64_t wertmin, std::int64_t wertmax, std::int64_t birthYear,
                           std::int64_t year) {
  return typ >= WERTUNG_JAHRGANG && typ <= WERTUNG_MASTERS && wkmeldimpAthleteFits(typ, wertmin, wertmax, birthYear, year);
}

int wkmeldimpQueryMeetAges(std::int64_t meet, XM_MEETAGES& ages) {
  ages = XM_MEETAGES();
  dbSelect(DB_COMPETITION);
  std::int64_t meetYear = 0;
  if (!dbExecute("SELECT MIN(datum) FROM abschnitt WHERE veranstaltung = ? AND datum > 0", "", 0, -1, {meet}))
    return 0;
  if (dbNextRow()) meetYear = dbGetLong(0) / 10000;
  dbFinishQuery();
  if (!dbExecute("SELECT standardwertung.typ, standardwertung.wertmin, standardwertung.wertmax, abschnitt.datum"
                 " FROM standardwertung, wettkampf, abschnitt"
                 " WHERE standardwertung.wettkampf = wettkampf.id AND wettkampf.abschnitt = abschnitt.id"
                 " AND abschnitt.veranstaltung = ?",
                 "", 0, -1, {meet}))
    return 0;
  while (dbNextRow()) {
    const std::int64_t year = dbGetLong(3) > 0 ? dbGetLong(3) / 10000 : meetYear;
    xmMeetAgesAdd(ages, {dbGetLong(0), dbGetLong(1), dbGetLong(2)}, year);
  }
  dbFinishQuery();
  return 1;
}

int wkmeldimpEventIdByNumber(std::int64_t meet, WKMELDIMP_WKCACHE& cache, std::int64_t number, std::int64_t& id,
                             std::int64_t round) {
  const std::pair<std::int64_t, std::int64_t> key{number, round};
  auto it = cache.find(key);
  if (it != cache.end()) {
    id = it->second;
    return 1;
  }
  dbSelect(DB_COMPETITION);
  if (!dbExecute(std::string("SELECT wettkampf.id, wettkampf.art FROM wettkampf, abschnitt"
                             " WHERE wettkampf.abschnitt = abschnitt.id AND abschnitt.veranstaltung = ?"
                             " AND wettkampf.nr = ?") +
                     kEventOrder,
                 "", 0, -1, {meet, number}))
    return -1;
  std::vector<std::pair<std::int64_t, std::int64_t>> events;  // id, round
  while (dbNextRow()) events.emplace_back(dbGetLong(0), dbGetLong(1));
  dbFinishQuery();
  const std::size_t i = pickEvent(events.size(), [&](std::size_t k) { return events[k].second; }, round);
  if (i == std::string::npos) return 0;
  id = events[i].first;
  cache[key] = id;
  return 1;
}

int wkmeldimpImportClub(WKMELDIMP_VEREINE& clubs, std::int64_t meet, std::int64_t selectedClub,
                        const WKMELDIMP_OPTIONEN& options, const WKMELDIMP_PROGRESS& progress) {
  dbSelect(DB_COMPETITION);
  if (meet < 0) return 0;
  if (selectedClub < 0 || selectedClub >= static_cast<std::int64_t>(clubs.size())) return 1;
  WKMELDIMP_VEREIN& club = clubs[selectedClub];
  std::int64_t verein = -1;
  if (options.iNeuerVerein) {
    bool found = false;
    std::int64_t other = -1;
    if (!firstRow("SELECT id FROM verein WHERE veranstaltung = ? AND (name = ? OR (? <> 0 AND dsv = ?)) LIMIT 1",
                  {meet, club.zName, club.iKennzahl, club.iKennzahl}, found, other))
      return 0;
    if (found && !askYes({"Es existiert bereits ein Verein mit dem Namen " + club.zName + " oder der DSV-Kennung " +
                              std::to_string(club.iKennzahl) + " in dieser Veranstaltung.",
                          "Soll trotzdem fortgefahren werden?"}))
      return 1;
  } else {
    if (options.iZielVerein < 0) return 0;
    verein = options.iZielVerein;
  }
  if (!logProtocol(kWkmeldimpProtocol)) logCreate(kWkmeldimpProtocol);
  auto show = [&](int operation, const std::string& title) {
    if (progress) progress(operation, title);
  };
  show(4, "Vereinsmeldungen werden importiert");
  for (WKMELDIMP_SPORTLER& a : club.mSportler) a.iDbId = -1;
  ClubImport work(club, meet, options);
  bool done = false;
  {
    const DbErrorHold hold;  // a data conflict is named in the protocol, not in the engine's words
    {
      DbWriteUnit unit;
      done = unit.ok() && work.run(verein) && unit.commit();
    }
    if (!done) dbShowHeldError();  // a failure of the database itself, as the engine says it
  }
  show(5, "");
  sysStatus("");
  if (!done) return 0;
  for (std::size_t i = 0; i < club.mSportler.size(); ++i) club.mSportler[i].iDbId = work.athleteIds()[i];
  showClosingBox(work.tally());
  clubs.erase(clubs.begin() + selectedClub);
  for (const char* key : {"db.wk.verein", "db.wk.person", "db.wk.sportler", "db.wk.kampfrichter", "db.wk.trainer"})
    sysDataChanged(key);
  return 1;
}

// ---------------------------------------------------------------------------------------------
// Entry lists and corrections

namespace {

int rowColour(std::int64_t status) {
  switch (status) {
    case WKMELDIMP_ZURUECK:
      return WKMELDIMP_GREY;
    case WKMELDIMP_FEHLER:
      return WKMELDIMP_RED;
    case WKMELDIMP_WARNUNG:
      return WKMELDIMP_ORANGE;
    default:
      return -1;
  }
}

std::string timeText(std::int64_t zeit) {
  return convTime(zeit, "", CONV_DB, CONV_GERMAN);
}

// The child of a row, nullptr when the row names none.
WKMELDIMP_START* startOf(WKMELDIMP_VEREIN& c, int kind, std::int64_t parent, std::int64_t child) {
  std::vector<WKMELDIMP_START>* starts = nullptr;
  if (kind == WKMELDIMP_LISTE_EINZEL && parent >= 0 && parent < static_cast<std::int64_t>(c.mSportler.size()))
    starts = &c.mSportler[parent].mStarts;
  if (kind == WKMELDIMP_LISTE_STAFFEL && parent >= 0 && parent < static_cast<std::int64_t>(c.mStaffeln.size()))
    starts = &c.mStaffeln[parent].mStarts;
  if (!starts || child < 0 || child >= static_cast<std::int64_t>(starts->size())) return nullptr;
  return &(*starts)[child];
}

WKMELDIMP_KARIABSCHNITT* offerOf(WKMELDIMP_VEREIN& c, std::int64_t parent, std::int64_t child) {
  if (parent < 0 || parent >= static_cast<std::int64_t>(c.mKampfrichter.size())) return nullptr;
  auto& offers = c.mKampfrichter[parent].mAbschnitte;
  if (child < 0 || child >= static_cast<std::int64_t>(offers.size())) return nullptr;
  return &offers[child];
}

template <typename Parent, typename Children>
bool findMarked(const std::vector<Parent>& parents, Children children, std::int64_t& parent, std::int64_t& child) {
  for (std::size_t p = 0; p < parents.size(); ++p) {
    const auto& list = children(parents[p]);
    for (std::size_t c = 0; c < list.size(); ++c)
      if (list[c].iMarke) {
        parent = static_cast<std::int64_t>(p);
        child = static_cast<std::int64_t>(c);
        return true;
      }
  }
  return false;
}

}  // namespace

std::vector<WKMELDIMP_ZEILE> wkmeldimpListEntries(const WKMELDIMP_VEREIN& club, int kind) {
  std::vector<WKMELDIMP_ZEILE> rows;
  if (kind == WKMELDIMP_LISTE_EINZEL) {
    for (std::size_t p = 0; p < club.mSportler.size(); ++p) {
      const WKMELDIMP_SPORTLER& a = club.mSportler[p];
      const std::vector<std::string> head = {miscFormatName(a.zName, a.zVorname),
                                             convGender(std::to_string(a.iGens), CONV_DB, CONV_DSV),
                                             // the column is "Jahrgang": a LENEX file gives the whole date
                                             a.iDatum > 0 ? std::to_string(a.iDatum / 10000) : std::string(),
                                             std::to_string(a.iDsvId)};
      if (a.mStarts.empty()) {
        WKMELDIMP_ZEILE& r = rows.emplace_back();
        r.iParent = static_cast<std::int64_t>(p);
        r.mSpalten = head;
        r.mSpalten.insert(r.mSpalten.end(), {"", "< ohne Einzelstart >", "", ""});
      }
      for (std::size_t c = 0; c < a.mStarts.size(); ++c) {
        const WKMELDIMP_START& s = a.mStarts[c];
        WKMELDIMP_ZEILE& r = rows.emplace_back();
        r.iParent = static_cast<std::int64_t>(p);
        r.iChild = static_cast<std::int64_t>(c);
        r.iFarbe = rowColour(s.iStatus);
        r.mSpalten = head;
        r.mSpalten.insert(r.mSpalten.end(), {std::to_string(s.iWkNr), s.zStrecke, timeText(s.iZeit), s.zBemerkung});
      }
    }
  } else if (kind == WKMELDIMP_LISTE_STAFFEL) {
    for (std::size_t p = 0; p < club.mStaffeln.size(); ++p) {
      const WKMELDIMP_STAFFEL& t = club.mStaffeln[p];
      const std::string name = t.zName.empty() ? std::to_string(t.iNr) + ". Mannschaft" : t.zName;
      for (std::size_t c = 0; c < t.mStarts.size(); ++c) {
        const WKMELDIMP_START& s = t.mStarts[c];
        rows.push_back({static_cast<std::int64_t>(p), static_cast<std::int64_t>(c), rowColour(s.iStatus),
                        {name, std::to_string(s.iWkNr), s.zStrecke, timeText(s.iZeit), s.zBemerkung}});
      }
    }
  } else if (kind == WKMELDIMP_LISTE_KARI) {
    for (std::size_t p = 0; p < club.mKampfrichter.size(); ++p) {
      const WKMELDIMP_KAMPFRICHTER& k = club.mKampfrichter[p];
      const std::vector<std::string> head = {miscFormatName(k.zName, k.zVorname),
                                             convOfficialGroup(std::to_string(k.iGruppe), CONV_DB, CONV_GERMAN),
                                             k.zLizenz};
      if (k.mAbschnitte.empty()) {
        WKMELDIMP_ZEILE& r = rows.emplace_back();
        r.iParent = static_cast<std::int64_t>(p);
        r.mSpalten = head;
        r.mSpalten.insert(r.mSpalten.end(), {"", "< ohne Abschnittsmeldung >", ""});
      }
      for (std::size_t c = 0; c < k.mAbschnitte.size(); ++c) {
        const WKMELDIMP_KARIABSCHNITT& o = k.mAbschnitte[c];
        WKMELDIMP_ZEILE& r = rows.emplace_back();
        r.iParent = static_cast<std::int64_t>(p);
        r.iChild = static_cast<std::int64_t>(c);
        r.iFarbe = rowColour(o.iStatus);
        r.mSpalten = head;
        r.mSpalten.insert(r.mSpalten.end(), {std::to_string(o.iAbsNr), o.zEinsatz, o.zBemerkung});
      }
    }
  }
  return rows;
}

std::string wkmeldimpCountText(const WKMELDIMP_VEREIN* club, int kind) {
  static const char* const titles[] = {"Einzelmeldungen", "Staffelmeldungen", "Kampfrichtermeldungen"};
  static const char* const keys[] = {"E", "S", "K"};
  if (kind < 0 || kind > 2) return "";
  auto countOf = [&](const WKMELDIMP_ANZAHL& map) {
    auto it = map.find(keys[kind]);
    return std::to_string(it == map.end() ? 0 : it->second);
  };
  std::string text = std::string(titles[kind]) + " (gültig/Fehler/zurückgewiesen): (";
  if (!club) return text + "0/0/0)";
  return text + countOf(club->mAnzGueltig) + "/" + countOf(club->mAnzFehler) + "/" + countOf(club->mAnzZurueck) + ")";
}

void wkmeldimpShowEntry(const WKMELDIMP_VEREINE& clubs, std::int64_t club, int kind, std::int64_t parent,
                        std::int64_t child, std::string& wkNr, std::string& time, bool& rejected) {
  wkNr.clear();
  time.clear();
  rejected = false;
  if (club < 0 || club >= static_cast<std::int64_t>(clubs.size())) return;
  auto& c = const_cast<WKMELDIMP_VEREIN&>(clubs[club]);
  if (kind == WKMELDIMP_LISTE_KARI) {
    if (const WKMELDIMP_KARIABSCHNITT* o = offerOf(c, parent, child)) rejected = o->iStatus == WKMELDIMP_ZURUECK;
    return;
  }
  const WKMELDIMP_START* s = startOf(c, kind, parent, child);
  if (!s) return;
  wkNr = std::to_string(s->iWkNr);
  time = timeText(s->iZeit);
  rejected = s->iStatus == WKMELDIMP_ZURUECK;
}

int wkmeldimpChangeEntry(WKMELDIMP_VEREINE& clubs, std::int64_t club, int kind, std::int64_t& parent,
                         std::int64_t& child, int action, const std::string& wkNr, std::string& time,
                         std::int64_t meet) {
  if (club < 0 || club >= static_cast<std::int64_t>(clubs.size())) return 1;
  WKMELDIMP_VEREIN& c = clubs[club];
  WKMELDIMP_START* start = kind == WKMELDIMP_LISTE_KARI ? nullptr : startOf(c, kind, parent, child);
  WKMELDIMP_KARIABSCHNITT* offer = kind == WKMELDIMP_LISTE_KARI ? offerOf(c, parent, child) : nullptr;
  if (!start && !offer) return 1;
  std::int64_t& status = start ? start->iStatus : offer->iStatus;
  std::string& remark = start ? start->zBemerkung : offer->zBemerkung;
  switch (action) {
    case 0: {
      if (!start) return 1;
      // An empty field means no time; anything else that is not a time is refused, not zeroed.
      std::string normal, refused;
      std::int64_t hundredths = 0, nr = 0;
      if (!miscReadNumber(wkNr, kMiscNumberOrdinal, "WK-Nr", nr, refused)) {
        sysMessageShow(refused, "", 2, 0, 1, "OK");
        return 1;
      }
      if (!miscReadTime(time, normal, hundredths)) {
        sysMessageShow(kMiscTimeInvalid, "", 2, 0, 1, "OK");
        return 1;
      }
      time = normal;
      start->iWkNr = nr;
      start->iZeit = hundredths;
      break;
    }
    case 1:
      if (start) {
        auto& list = kind == WKMELDIMP_LISTE_EINZEL ? c.mSportler[parent].mStarts : c.mStaffeln[parent].mStarts;
        list.erase(list.begin() + child);
      } else {
        auto& list = c.mKampfrichter[parent].mAbschnitte;
        list.erase(list.begin() + child);
      }
      start = nullptr;
      offer = nullptr;
      break;
    case 2:
      if (status == WKMELDIMP_ZURUECK) {
        status = WKMELDIMP_GUELTIG;
        remark.clear();
      } else {
        status = WKMELDIMP_ZURUECK;
        remark = "zurückgewiesen";
      }
      break;
    default:
      return 1;
  }
  if (start) start->iMarke = 1;
  if (offer) offer->iMarke = 1;
  wkmeldimpCheckEntries(clubs, meet);
  parent = child = -1;
  bool found = false;
  if (kind == WKMELDIMP_LISTE_EINZEL)
    found = findMarked(c.mSportler, [](const WKMELDIMP_SPORTLER& a) -> auto& { return a.mStarts; }, parent, child);
  else if (kind == WKMELDIMP_LISTE_STAFFEL)
    found = findMarked(c.mStaffeln, [](const WKMELDIMP_STAFFEL& t) -> auto& { return t.mStarts; }, parent, child);
  else
    found = findMarked(c.mKampfrichter, [](const WKMELDIMP_KAMPFRICHTER& k) -> auto& { return k.mAbschnitte; },
                       parent, child);
  if (found) {
    if (kind == WKMELDIMP_LISTE_KARI)
      c.mKampfrichter[parent].mAbschnitte[child].iMarke = 0;
    else
      startOf(c, kind, parent, child)->iMarke = 0;
  }
  return 0;
}
