/*
 * Builds the rows as SQL text and writes them in one transaction: groups, athletes and start
 * rights first, then meets with their races, then results and, if asked for, best times. Ids run
 * on from the base, so a result finds its athlete and race by arithmetic and no query is needed.
 * Each table has its own Batch, which sends a statement whenever it is full; the rest must be
 * flushed before the commit. One ok flag runs through the steps: the first failure stops the later
 * ones and leads to the rollback.
 */
#include "club_generator.h"

#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "club/veergexp.h"
#include "db/db.h"
#include "rt/db.h"

namespace {

std::string n(std::int64_t v) {
  return std::to_string(v);
}

// Many rows per statement keep the generator quick.
class Batch {
 public:
  // The connection is kept by reference and must outlive the batch; head is the INSERT up to its
  // column list.
  Batch(rt::DbConnection& db, std::string head) : db_(db), head_(std::move(head)) {}
  // The values enter the statement unescaped, so they must be finished SQL literals. The 400th row
  // triggers the flush.
  bool add(const std::string& values) {
    rows_ += (rows_.empty() ? "" : ", ") + ("(" + values + ")");
    return ++count_ < 400 || flush();
  }
  // Empty counts as success, since VALUES needs a row. Nothing is flushed on destruction, so this
  // must follow the last add.
  bool flush() {
    if (rows_.empty()) return true;
    std::string error;
    const bool ok = rt::dbExec(db_, head_ + " VALUES " + rows_, {}, &error);
    if (!ok) std::fprintf(stderr, "clubGenerate: %s\n", error.c_str());
    rows_.clear();
    count_ = 0;
    return ok;
  }

 private:
  rt::DbConnection& db_;
  std::string head_, rows_;
  int count_ = 0;
};

// Indexed with below(20), the next list with below(10): change list and number together. The names
// are quoted unescaped, so none may hold an apostrophe.
const char* kSurnames[] = {"Adler", "Becker", "Coban", "Dietz", "Ebert", "Fuchs", "Graf", "Hahn", "Iske", "Jung",
                           "Kraft", "Lange", "Möller", "Nowak", "Otto", "Peters", "Quast", "Roth", "Schulz", "Timm"};
const char* kFirst[] = {"Anna", "Ben", "Clara", "David", "Eva", "Finn", "Greta", "Hugo", "Ida", "Jan"};

}  // namespace

bool clubGenerate(std::uint64_t seed, const ClubGenSizes& z) {
  rt::DbConnection& db = *dbConnection(dbDatabaseVe().iHandle);
  std::mt19937_64 rng(seed);
  // A k of 1 or less gives 0 without a draw, which also avoids a remainder by zero.
  auto below = [&rng](std::int64_t k) { return k <= 1 ? std::int64_t{0} : static_cast<std::int64_t>(rng() % k); };
  std::string error;
  if (!rt::dbBegin(db, &error)) return false;
  bool ok = true;
  const std::int64_t b = z.base;
  Batch groups(db, "INSERT INTO gruppe (id, name, jgvon, jgbis)");
  Batch addresses(db, "INSERT INTO adresse (id, name, vorname, geburtstag, geschlecht)");
  Batch athletes(db, "INSERT INTO sportler (id, adresse, gruppe, attest, jahreslizenz, hs, ns, aktiv)");
  Batch rights(db, "INSERT INTO startrecht (id, sportler, verein, datumvon, datumbis)");
  // Rounds up: 60 athletes at 50 per group give 109 / 50 = 2. groupSize must not be 0.
  const int groupCount = (z.athletes + z.groupSize - 1) / z.groupSize;
  for (int g = 0; g < groupCount && ok; ++g) ok = groups.add(n(b + g) + ", 'Gruppe " + n(g + 1) + "', 0, 0");
  std::int64_t rightId = b;
  for (int a = 0; a < z.athletes && ok; ++a) {
    // Days stop at 28 so that they exist in every month; draws of 6, 4 and 9 give 20100510.
    const std::int64_t birth = (2004 + below(14)) * 10000 + (1 + below(12)) * 100 + 1 + below(28);
    // Address and athlete share one id. The gender follows a, so even ids are female only if the
    // base is even.
    ok = addresses.add(n(b + a) + ", '" + kSurnames[below(20)] + n(a) + "', '" + kFirst[below(10)] + "', " +
                       n(birth) + ", " + n(a % 2)) &&
         athletes.add(n(b + a) + ", " + n(b + a) + ", " + n(b + a / z.groupSize) + ", -1, -1, 0, 0, 1") &&
         rights.add(n(rightId++) + ", " + n(b + a) + ", " + n(z.club) + ", 0, 0");
    // Athlete 0 is the first with a second right; 0 for secondRightEvery turns them off.
    if (ok && z.secondRightEvery > 0 && a % z.secondRightEvery == 0)
      ok = rights.add(n(rightId++) + ", " + n(b + a) + ", " + n(z.otherClub) + ", 0, 0");
  }
  ok = ok && groups.flush() && addresses.flush() && athletes.flush() && rights.flush();

  // Every meet holds every distance for both genders.
  const std::vector<VEERGEXP_DISTANCE>& ds = veergexpDistances();
  Batch meets(db, "INSERT INTO veranstaltung (id, name, ortname, datumvon, datumbis, bahnlaenge, status)");
  Batch events(db,
               "INSERT INTO wettkampf (id, abschnitt, sortpos, anz, art, gens, laenge, meldegeld, nr, schwimmart,"
               " veranstaltung, bestenliste)");
  const std::int64_t perMeet = static_cast<std::int64_t>(ds.size()) * 2;
  // Meet 23 falls on 20151215, meet 24 on 20160101.
  for (int m = 0; m < z.meets && ok; ++m) {
    // two meets a month, on the 1st and the 15th
    const std::int64_t date = (2015 + m / 24) * 10000 + (1 + (m % 24) / 2) * 100 + (m % 2 ? 15 : 1);
    ok = meets.add(n(b + m) + ", 'Meeting " + n(m + 1) + "', 'Ort " + n(m % 17) + "', " + n(date) + ", " + n(date) +
                   ", " + (m % 2 ? "50" : "25") + ", 4");
    for (std::int64_t e = 0; e < perMeet && ok; ++e) {
      const VEERGEXP_DISTANCE& dist = ds[static_cast<std::size_t>(e / 2)];
      ok = events.add(n(b + m * perMeet + e) + ", 0, " + n(e + 1) + ", 1, 0, " + n(e % 2) + ", " + n(dist.iDistanz) +
                      ", 0, " + n(e + 1) + ", " + n(dist.iSchwimmart) + ", " + n(b + m) + ", 0");
    }
  }
  ok = ok && meets.flush() && events.flush();

  Batch results(db, "INSERT INTO einzelergebnis (id, sportler, wettkampf, zeittyp, zeit, platz)");
  std::map<std::tuple<std::int64_t, std::int64_t, std::int64_t, std::int64_t>, std::int64_t> best;
  for (int r = 0; r < z.results && ok; ++r) {
    const std::int64_t a = below(z.athletes);
    const std::int64_t m = below(z.meets);
    const std::int64_t di = below(static_cast<std::int64_t>(ds.size()));
    const VEERGEXP_DISTANCE& dist = ds[static_cast<std::size_t>(di)];
    // Must mirror the event ids above: with 60 events per meet, m = 2, di = 3 and a = 5 give b +
    // 127, a race of the athlete's own gender.
    const std::int64_t event = b + m * perMeet + di * 2 + a % 2;
    // In hundredths: 100 m takes from 11000 to 16999.
    const std::int64_t time = dist.iDistanz * (110 + below(60)) + below(100);
    ok = results.add(n(b + r) + ", " + n(b + a) + ", " + n(event) + ", -2, " + n(time) + ", " + n(1 + below(8)));
    auto key = std::make_tuple(b + a, dist.iDistanz, dist.iSchwimmart, std::int64_t{m % 2 ? 50 : 25});
    auto it = best.find(key);
    if (it == best.end() || time < it->second) best[key] = time;
  }
  ok = ok && results.flush();
  if (z.bestTimes) {
    Batch bests(db, "INSERT INTO bestzeit (id, sportler, distanz, schwimmart, bahnlaenge, zeit, veranstaltung)");
    std::int64_t id = b;
    // The map is sorted by key, so the ids do not depend on the order of the results.
    for (const auto& [k, t] : best)
      if (ok)
        ok = bests.add(n(id++) + ", " + n(std::get<0>(k)) + ", " + n(std::get<1>(k)) + ", " + n(std::get<2>(k)) + ", " +
                       n(std::get<3>(k)) + ", " + n(t) + ", -1");
    ok = ok && bests.flush();
  }
  if (!ok) {
    rt::dbRollback(db);
    return false;
  }
  return rt::dbCommit(db, &error);
}
