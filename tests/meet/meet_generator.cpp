/*
 * Builds a whole meet from parent rows down to starts: pool, meet, sessions, clubs and athletes
 * first, then each competition together with its starts and relay teams. Ids are handed out in
 * memory, so a child row can name its parent without asking the database again. Inserts go through
 * one writer that stops at the first failure, which lets the long run go unchecked until the
 * commit. A single random generator supplies names, birth dates, line-ups and times, so an added
 * or removed draw changes the values drawn after it.
 */
#include "meet_generator.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <random>
#include <tuple>

#include "app/sys.h"
#include "db/db.h"
#include "rt/date.h"
#include "rt/db.h"

namespace {

// The surname draw uses the literal 24, the length of this list; a name appended here is not drawn
// until that bound grows too. The given names work the same way with 10.
const char* const kSurnames[] = {"Adler", "Becker", "Claasen", "Dietrich", "Engel",  "Fischer", "Gruber",
                                 "Hahn",  "Imhof",  "Jansen",  "Keller",   "Lorenz", "Maurer",  "Neumann",
                                 "Otto",  "Peters", "Quast",   "Richter",  "Schulz", "Thiele",  "Ulrich",
                                 "Vogel", "Wagner", "Zimmer"};
const char* const kFemale[] = {"Anna", "Berit", "Clara", "Doris", "Emma", "Frieda", "Greta", "Hanna", "Ida", "Jana"};
const char* const kMale[] = {"Anton", "Bela", "Carl", "David", "Emil", "Felix", "Gustav", "Hugo", "Jonas", "Karl"};
const char* const kTowns[] = {"Kiel", "Lübeck", "Husum", "Flensburg", "Itzehoe", "Eutin", "Plön", "Heide"};
const char* const kStrokes[] = {"Freistil", "Brust", "Rücken", "Schmetterling", "Lagen"};
// 50 m in hundredths by stroke; the entry times scatter around it.
constexpr std::int64_t kBase50[] = {3000, 3800, 3500, 3300, 3600};
// Runs parallel to kStrokes and kBase50: an individual competition uses c % 5 for both its stroke
// and its distance, so the three tables must keep the same length and order.
constexpr std::int64_t kDistances[] = {50, 100, 200, 100, 50};

template <std::size_t N>
const char* pick(const char* const (&list)[N], std::size_t i) {
  return list[i % N];
}

// The ok flag latches: after one failure each later run() returns at once, so only the first
// failing statement is reported and the caller can test ok once at the end.
struct Writer {
  rt::DbConnection& db;
  bool ok = true;
  bool run(const std::string& sql, const rt::DbParams& params) {
    if (!ok) return false;
    std::string error;
    ok = rt::dbExec(db, sql, params, &error);
    if (!ok) std::fprintf(stderr, "meetGenerate: %s: %s\n", sql.c_str(), error.c_str());
    return ok;
  }
  std::int64_t nextId(const std::string& table) {
    rt::DbQuery q = rt::dbQuery(db, "SELECT MAX(id) FROM " + table);
    if (!q || !rt::dbNext(q)) {
      ok = false;
      return -1;
    }
    // MAX(id) is NULL on an empty table, and numbering then starts at 0; with a highest id of 7 it
    // goes on at 8.
    return rt::dbIsNull(q, 0) ? 0 : rt::dbGetInt64(q, 0) + 1;
  }
};

}  // namespace

MeetGen meetGenerate(std::uint64_t seed, const MeetGenSizes& z) {
  MeetGen out;
  rt::DbConnection* conn = dbConnection(dbDatabaseWk().iHandle);
  if (!conn) return out;
  std::mt19937_64 rng(seed);
  // Plain modulo keeps the meet the same on every standard library.
  auto below = [&rng](std::int64_t n) { return n <= 1 ? std::int64_t{0} : static_cast<std::int64_t>(rng() % n); };

  Writer w{*conn};
  rt::DbTransaction tx(*conn);
  // If the transaction did not open, the writer starts out failed and no insert is sent.
  w.ok = tx.ok();
  std::map<std::string, std::int64_t> next;
  for (const char* t : {"anlage", "veranstaltung", "abschnitt", "wettkampf", "verein", "sportler", "staffel", "start",
                        "staffelsportler"})
    next[t] = w.nextId(t);
  // Counts on from the values read above. A table missing from that list would silently start at
  // 0, because the map creates absent entries.
  auto id = [&next](const char* table) { return next[table]++; };

  // At least one competition and one club, as both counts are divisors below. Holding sessions at
  // or below the competitions leaves no session empty.
  const int comps = std::max(z.competitions, 1);
  const int sessions = std::clamp(z.sessions, 1, comps);
  const int clubs = std::max(z.clubs, 1);
  const int perComp = z.starts / comps + (z.starts % comps ? 1 : 0);
  // Half the athletes are of each gender, so 2 * perComp + 2 gives every competition enough
  // different swimmers. With 120 starts in 8 competitions perComp is 15 and max(32, 30) makes 32
  // athletes, 16 of each gender.
  const int athletes = z.athletes > 0 ? z.athletes : std::max(2 * perComp + 2, z.starts / 4);

  out.pool = id("anlage");
  w.run("INSERT INTO anlage (id, name, adresse, plz, ort, bahnlaenge, tiefe, temperatur, leinen, erstebahn,"
        " letztebahn) VALUES (?, 'Stadtbad', 'Am Wasser 1', '24103', 'Kiel', ?, '2,0 m', '27 °C', '', ?, ?)",
        {out.pool, z.poolLength, z.firstLane, z.lastLane});
  out.meet = id("veranstaltung");
  w.run("INSERT INTO veranstaltung (id, name, veranstalter, ausrichter, verantwortlicher, meldeadresse, maxstarts)"
        " VALUES (?, ?, 'Bezirk Nord', 'SV Kiel', -1, -1, 0)",
        {out.meet, z.name});
  for (int s = 0; s < sessions; ++s) {
    const std::int64_t sid = id("abschnitt");
    out.sessions.push_back(sid);
    const std::int64_t datum = rt::dateAddDays(static_cast<int>(z.datum), s / 2);
    w.run("INSERT INTO abschnitt (id, veranstaltung, nr, name, datum, einlass, einschwimmen, karisitzung,"
          " techsitzung, mannsitzung, beginn, relativ, ende, anlage, zeitmessung)"
          " VALUES (?, ?, ?, ?, ?, 0, 0, 0, 0, 0, ?, '', 0, ?, 0)",
          {sid, out.meet, s + 1, std::to_string(s + 1) + ". Abschnitt", datum, s % 2 ? 150000 : 93000, out.pool});
  }

  // The eight towns repeat from the ninth club on, so a number keeps the names distinct: club 0 is
  // "SV Kiel", club 8 "SV Kiel 2".
  for (int c = 0; c < clubs; ++c) {
    const std::int64_t cid = id("verein");
    out.clubs.push_back(cid);
    w.run("INSERT INTO verein (id, veranstaltung, name, kontakt, land, lsv, dsv) VALUES (?, ?, ?, -1, 'GER', 6, ?)",
          {cid, out.meet, std::string(c % 2 ? "TSV " : "SV ") + pick(kTowns, c) +
                              (c >= 8 ? " " + std::to_string(c / 8 + 1) : std::string()),
           1000 + c});
  }
  // Athlete i swims for club i mod clubs; even ones are women (gens 0), odd ones men (1).
  std::vector<std::vector<std::int64_t>> byClubGender(static_cast<std::size_t>(clubs) * 2);
  for (int i = 0; i < athletes; ++i) {
    const std::int64_t aid = id("sportler");
    out.athletes.push_back(aid);
    const int gens = i % 2;
    // Packed as year, month, day, with years 2006 to 2015; stopping at day 28 keeps the date valid
    // in every month.
    const std::int64_t datum = (2006 + below(10)) * 10000 + (1 + below(12)) * 100 + 1 + below(28);
    w.run("INSERT INTO sportler (id, name, vorname, gens, datum, dsvid, verein, nation1, nation2, nation3)"
          " VALUES (?, ?, ?, ?, ?, ?, ?, 'GER', '', '')",
          {aid, std::string(pick(kSurnames, below(24))), std::string(gens ? pick(kMale, below(10)) : pick(kFemale, below(10))),
           gens, datum, 300000 + i, out.clubs[static_cast<std::size_t>(i % clubs)]});
    // Two slots per club, women then men: club 3's men are in slot 7.
    byClubGender[static_cast<std::size_t>(i % clubs) * 2 + gens].push_back(aid);
  }

  std::map<std::tuple<int, int, int>, std::int64_t> teams;  // (club, gens, nr) -> staffel id
  int startNo = 0;
  for (int c = 0; c < comps; ++c) {
    const std::int64_t wid = id("wettkampf");
    out.competitions.push_back(wid);
    const bool relay = z.relayEvery > 0 && (c + 1) % z.relayEvery == 0;
    const int gens = c % 2;
    const int stroke = relay ? (c % 2 ? 0 : 4) : c % 5;
    const std::int64_t distanz = relay ? 50 : kDistances[c % 5];
    const int anz = relay ? 4 : 1;
    int art = 0, sortierung = 0, rf = 0, doppel = 0;
    if (z.mixModes) {
      // The periods differ so that the modes combine: the order flag turns every four
      // competitions, art is 1 at c = 0, 8, 16 and double lanes come at c = 5, 15, 25.
      sortierung = c % 4;
      rf = (c / 4) % 2;
      art = sortierung == 0 && c % 8 == 0 ? 1 : 0;
      doppel = c % 10 == 5 ? 1 : 0;
    }
    const std::string name = (relay ? "4x" : "") + std::to_string(distanz) + " m " + kStrokes[stroke];
    w.run("INSERT INTO wettkampf (id, abschnitt, unzugeordnet, nr, sortpos, name, zusatz, anz, distanz, schwimmart,"
          " gens, art, bestenliste, zwischenzeiten, sortierung, sortierungrf, doppelbahn, maxlaeufe, meldegeld,"
          " meldegeldrueck, meldegeldenm, beginn, ende, pausenach, pauselauf, pausetext, setzdatum, setzzeit,"
          " setztext, status) VALUES (?, ?, 0, ?, ?, ?, '', ?, ?, ?, ?, ?, 0, 0, ?, ?, ?, 0, 500, 0, 0, 0, 0, 0, 30,"
          " '', 0, 0, '', 0)",
          {wid, out.sessions[static_cast<std::size_t>(c * sessions / comps)], c + 1, c + 1, name, anz, distanz, stroke,
           gens, art, sortierung, rf, doppel});

    // The remainder goes to the first competitions, so the sum stays exact: 10 starts over 4
    // competitions give 3, 3, 2, 2.
    const int k = z.starts / comps + (c < z.starts % comps ? 1 : 0);
    // Women (gens 0) or men of every club, in a random order, one start each.
    std::vector<std::int64_t> field;
    for (int cl = 0; cl < clubs; ++cl) {
      const auto& a = byClubGender[static_cast<std::size_t>(cl) * 2 + gens];
      field.insert(field.end(), a.begin(), a.end());
    }
    // Shuffled by hand because the result of std::shuffle differs between standard libraries.
    for (std::size_t i = field.size(); i > 1; --i) std::swap(field[i - 1], field[static_cast<std::size_t>(below(static_cast<std::int64_t>(i)))]);
    const std::int64_t factor = distanz == 50 ? 100 : distanz == 100 ? 215 : 460;
    for (int j = 0; j < k; ++j) {
      ++startNo;
      const std::int64_t sid = id("start");
      out.starts.push_back(sid);
      std::int64_t zeit = kBase50[stroke] * factor / 100 * (gens ? 100 : 110) / 100;
      // Spreads the base by 80 to 120 percent. Women's 50 m Freistil has base 3300, so times run
      // from 2640 to 4059; a relay takes four times the spread value before the last hundredths
      // are added.
      zeit = zeit * (80 + below(41)) / 100 * anz + below(100);
      // Cleared only after the draws, so changing noTimeEvery leaves the other random values as
      // they were.
      if (z.noTimeEvery > 0 && startNo % z.noTimeEvery == 0) zeit = 0;
      const std::int64_t status = z.withdrawnEvery > 0 && startNo % z.withdrawnEvery == 0 ? -3 : 0;
      std::int64_t sportler = -1, staffel = -1;
      const int club = j % clubs;
      if (relay) {
        // Teams are kept across competitions: a later relay of the same gender reuses the club's
        // team row. With 4 clubs, j = 5 is team 2 of club 1.
        const auto key = std::make_tuple(club, gens, j / clubs + 1);
        auto it = teams.find(key);
        if (it == teams.end()) {
          const std::int64_t tid = id("staffel");
          out.relays.push_back(tid);
          w.run("INSERT INTO staffel (id, nr, name, gens, typ, wertmin, wertmax, verein) VALUES (?, ?, ?, ?, 0, 0, 0, ?)",
                {tid, j / clubs + 1, "Staffel " + std::to_string(j / clubs + 1), gens,
                 out.clubs[static_cast<std::size_t>(club)]});
          it = teams.emplace(key, tid).first;
        }
        staffel = it->second;
      } else if (!field.empty()) {
        // Wraps round when a given athlete count is too small, so a swimmer may then start twice
        // in one competition.
        sportler = field[static_cast<std::size_t>(j) % field.size()];
      }
      w.run("INSERT INTO start (id, sportler, staffel, wettkampf, lauf, bahn, meldezeit, endzeit, einlauf, lenpunkte,"
            " status, disqbem, disqzeit) VALUES (?, ?, ?, ?, -1, -1, ?, 0, 0, 0, ?, '', 0)",
            {sid, sportler, staffel, wid, zeit, status});
      if (relay) {
        const auto& swimmers = byClubGender[static_cast<std::size_t>(club) * 2 + gens];
        // Each further team begins four swimmers on: with six swimmers, team 2 takes indices 4, 5,
        // 0, 1. The size limit keeps a swimmer from filling two positions of one team.
        for (std::size_t p = 0; p < 4 && p < swimmers.size(); ++p)
          w.run("INSERT INTO staffelsportler (id, sportler, start, position) VALUES (?, ?, ?, ?)",
                {id("staffelsportler"), swimmers[(p + static_cast<std::size_t>(j / clubs) * 4) % swimmers.size()], sid,
                 static_cast<std::int64_t>(p + 1)});
      }
    }
  }

  std::string error;
  // A failed writer skips the commit; its message is already printed, so error is still empty
  // then. The collected ids are dropped with the rows.
  if (!w.ok || !tx.commit(&error)) {
    if (!error.empty()) std::fprintf(stderr, "meetGenerate: %s\n", error.c_str());
    return MeetGen{};
  }
  // Announced after the commit, so a failed run reports no change.
  for (const char* key : {"db.wk.anlage", "db.wk.veranstaltung", "db.wk.abschnitt", "db.wk.wettkampf", "db.wk.verein",
                          "db.wk.sportler"})
    sysDataChanged(key);
  return out;
}
