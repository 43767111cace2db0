// Entries of the first meet of meet_fixture.h for the withdrawals, rejections and confirmations
// tests: five events (four individual, one relay) over both sessions, an event of the second meet,
// a relay of each club, starts of every athlete (one disqualified, one seeded with a split, one with
// an id above 65535), a start of Adler in the second meet, and rejected entries of Cox and of the
// second club's relay.
#pragma once

#include <string>
#include <vector>

inline const std::vector<std::string>& wkmeldFixture() {
  static const std::vector<std::string> statements = {
      "INSERT INTO wettkampf (id, abschnitt, nr, sortpos, name, anz, gens, meldegeld, distanz, schwimmart)"
      " VALUES (1, 1, 1, 1, '100m Freistil', 1, 2, 500, 100, 0)",
      "INSERT INTO wettkampf (id, abschnitt, nr, sortpos, name, anz, gens, meldegeld, distanz, schwimmart)"
      " VALUES (2, 1, 2, 2, '50m Brust', 1, 2, 700, 100, 0)",
      "INSERT INTO wettkampf (id, abschnitt, nr, sortpos, name, anz, gens, meldegeld, distanz, schwimmart)"
      " VALUES (3, 2, 3, 3, '100m Rücken', 1, 2, 900, 100, 0)",
      "INSERT INTO wettkampf (id, abschnitt, nr, sortpos, name, anz, gens, meldegeld, distanz, schwimmart)"
      " VALUES (4, 2, 4, 4, '4x50m Freistil', 4, 2, 1200, 100, 0)",
      "INSERT INTO wettkampf (id, abschnitt, nr, sortpos, name, anz, gens, meldegeld, distanz, schwimmart)"
      " VALUES (6, 2, 6, 6, '4x50m Lagen', 4, 2, 1500, 100, 0)",
      "INSERT INTO wettkampf (id, abschnitt, nr, sortpos, name, anz, gens, meldegeld, distanz, schwimmart)"
      " VALUES (5, 3, 1, 1, '50m Freistil', 1, 2, 400, 100, 0)",
      "INSERT INTO staffel (id, verein, nr, name, gens) VALUES (1, 1, 1, 'SV Nord I', 2)",
      "INSERT INTO staffel (id, verein, nr, name, gens) VALUES (2, 2, 1, 'TSV Süd I', 2)",
      "INSERT INTO lauf (id, wettkampf, nr) VALUES (9, 1, 1)",
      "INSERT INTO start (id, sportler, staffel, wettkampf, lauf, bahn, meldezeit, endzeit, status)"
      " VALUES (1, 1, -1, 1, 9, 4, 6512, 6400, 0)",
      "INSERT INTO start (id, sportler, staffel, wettkampf, lauf, bahn, meldezeit, status)"
      " VALUES (2, 1, -1, 2, -1, -1, 3800, -1)",
      "INSERT INTO start (id, sportler, staffel, wettkampf, lauf, bahn, meldezeit, status)"
      " VALUES (3, 1, -1, 3, -1, -1, 7000, 0)",
      "INSERT INTO start (id, sportler, staffel, wettkampf, lauf, bahn, meldezeit, status)"
      " VALUES (4, 2, -1, 1, -1, -1, 6000, 0)",
      "INSERT INTO start (id, sportler, staffel, wettkampf, lauf, bahn, meldezeit, status)"
      " VALUES (5, 3, -1, 2, -1, -1, 4000, 0)",
      "INSERT INTO start (id, sportler, staffel, wettkampf, lauf, bahn, meldezeit, status)"
      " VALUES (6, -1, 1, 4, -1, -1, 12000, 0)",
      "INSERT INTO start (id, sportler, staffel, wettkampf, lauf, bahn, meldezeit, status)"
      " VALUES (7, -1, 2, 4, -1, -1, 13000, 0)",
      "INSERT INTO start (id, sportler, staffel, wettkampf, lauf, bahn, meldezeit, status)"
      " VALUES (8, 1, -1, 5, -1, -1, 3000, 0)",
      "INSERT INTO start (id, sportler, staffel, wettkampf, lauf, bahn, meldezeit, status)"
      " VALUES (70000, 2, -1, 3, -1, -1, 7100, 0)",
      "INSERT INTO zwischenzeit (id, start, distanz, zeit) VALUES (1, 1, 50, 3100)",
      "INSERT INTO reaktionszeit (id, start, zeit) VALUES (1, 1, 70)",
      "INSERT INTO staffelsportler (id, sportler, start, position) VALUES (1, 1, 6, 1)",
      "INSERT INTO rueckweisung (id, sportler, staffel, wettkampf, meldezeit, bemerkung)"
      " VALUES (1, 3, -1, 1, 5000, 'zu spät')",
      "INSERT INTO rueckweisung (id, sportler, staffel, wettkampf, meldezeit, bemerkung)"
      " VALUES (2, -1, 2, 6, 14000, 'voll')",
  };
  return statements;
}
