// The generated meet of the host benchmarks (start lists, start cards, places, result files, result
// list), and for the result outputs its starts with their end times, some disqualified, and four
// splits each. The generator's source is built into the program that includes this
// (tests/meet/meet_generator.cpp).
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "db/db.h"
#include "meet/wksetzen.h"
#include "rt/db.h"
#include "tests/meet/meet_generator.h"

namespace bench {

// " IN (...)": the competitions of the meet, for statements on its rows.
inline std::string competitionsOf(std::int64_t meet) {
  return " IN (SELECT w.id FROM wettkampf w JOIN abschnitt a ON w.abschnitt = a.id WHERE a.veranstaltung = " +
         std::to_string(meet) + ")";
}

// The statements in one transaction on the competition database; a failing one is written to
// standard error and ends the program.
inline void execAll(const std::vector<std::string>& statements) {
  rt::DbConnection& db = *dbConnection(dbDatabaseWk().iHandle);
  rt::DbTransaction tx(db);
  for (const std::string& sql : statements) {
    std::string error;
    if (!rt::dbExec(db, sql, {}, &error)) {
      std::fprintf(stderr, "%s: %s\n", sql.c_str(), error.c_str());
      std::abort();
    }
  }
  if (!tx.commit()) std::abort();
}

// The starts in four sessions, 40 competitions (4 below 400 starts; every tenth a relay) and 20
// clubs.
inline MeetGenSizes hostMeet(long long starts) {
  MeetGenSizes z;
  z.sessions = 4;
  z.competitions = starts >= 400 ? 40 : 4;
  z.starts = static_cast<int>(starts);
  z.clubs = 20;
  z.relayEvery = 10;
  return z;
}

// The meet of hostMeet with results: each start with an end time near its entry time, every 40th
// disqualified with a reason, four splits each at 25, 50, 75 and 100 m. The meet's id.
inline std::int64_t resultMeet(std::uint64_t seed, long long starts, const std::string& name) {
  MeetGenSizes z = hostMeet(starts);
  z.name = name;
  const MeetGen gen = meetGenerate(seed, z);
  if (gen.meet < 0) std::abort();
  const std::string mine = competitionsOf(gen.meet);
  execAll({
      "UPDATE start SET endzeit = CASE WHEN meldezeit > 0 THEN meldezeit + id % 97 - 40 ELSE 3000 + id % 700 END,"
      " status = CASE WHEN status = 0 AND id % 40 = 0 THEN -1 ELSE status END,"
      " disqbem = CASE WHEN status = 0 AND id % 40 = 0 THEN 'Wende nicht regelgerecht' ELSE disqbem END"
      " WHERE wettkampf" + mine,
      "INSERT INTO zwischenzeit (start, distanz, zeit) SELECT s.id, k.n * 25, s.endzeit * k.n / 5 FROM start s,"
      " (SELECT 1 AS n UNION ALL SELECT 2 UNION ALL SELECT 3 UNION ALL SELECT 4) k WHERE s.wettkampf" + mine,
  });
  return gen.meet;
}

// The meet of resultMeet with a responsible person and two rankings (open, born 2008 to 2012) per
// event, as the result export reads it. The meet's id.
inline std::int64_t exportMeet(std::uint64_t seed, long long starts, const std::string& name) {
  const std::int64_t meet = resultMeet(seed, starts, name);
  const std::string mine = competitionsOf(meet);
  execAll({
      "INSERT INTO person (name, vorname, email) VALUES ('Meier', 'Anna', 'anna@example.org')",
      "UPDATE veranstaltung SET verantwortlicher = (SELECT MAX(id) FROM person) WHERE id = " + std::to_string(meet),
      "INSERT INTO standardwertung (wettkampf, sortpos, typ, wertmin, wertmax, name, sieger, unterdruecken,"
      " keinplatz, tabelle) SELECT id, 1, 0, 0, 0, 'offen', '', 0, 0, -1 FROM wettkampf WHERE id" + mine,
      "INSERT INTO standardwertung (wettkampf, sortpos, typ, wertmin, wertmax, name, sieger, unterdruecken,"
      " keinplatz, tabelle) SELECT id, 2, 0, 20080000, 20120000, 'Jahrgang 2008-2012', '', 0, 0, -1"
      " FROM wettkampf WHERE id" + mine,
  });
  return meet;
}

// The seeding the benchmarks order for a meet.
inline WKSETZEN_AUFTRAG seedOrder(std::int64_t meet) {
  WKSETZEN_AUFTRAG a;
  a.iVeranstaltung = meet;
  a.iDatum = 20250614;
  a.iZeit = 93000;
  a.zText = "Benchmark";
  return a;
}

}  // namespace bench
