// Statements of a small competition database shared by the host-side tests: three meets (one on
// 2024-08-01 in a 25 m pool, 2025-01-01, 2024-03-01), two clubs of the first meet (one with a
// contact person, one whose contact is gone and whose nation is stored in lower case), a club of
// another meet, athletes with a full date, a year alone and no date, and two officials.
#pragma once

#include <string>
#include <vector>

inline const std::vector<std::string>& meetFixture() {
  static const std::vector<std::string> statements = {
      "INSERT INTO anlage (id, name, ort, bahnlaenge, erstebahn, letztebahn) VALUES (1, 'Hallenbad', 'Kiel', 25, 1, 8)",
      "INSERT INTO veranstaltung (id, name) VALUES (1, 'Sommerfest')",
      "INSERT INTO veranstaltung (id, name) VALUES (2, 'Neujahr')",
      "INSERT INTO veranstaltung (id, name) VALUES (3, 'Frühjahr')",
      "INSERT INTO abschnitt (id, veranstaltung, nr, datum, anlage) VALUES (1, 1, 1, 20240801, 1)",
      "INSERT INTO abschnitt (id, veranstaltung, nr, datum, anlage) VALUES (2, 1, 2, 20240802, 1)",
      "INSERT INTO abschnitt (id, veranstaltung, nr, datum, anlage) VALUES (3, 2, 1, 20250101, -1)",
      "INSERT INTO abschnitt (id, veranstaltung, nr, datum, anlage) VALUES (4, 3, 1, 20240301, -1)",
      "INSERT INTO person (id, name, vorname, adresse, plz, ort, telefon, telefax, email)"
      " VALUES (1, 'Meier', 'Anna', 'Hafen 1', '24103', 'Kiel', '0431 1', '0431 2', 'anna@nord.de')",
      "INSERT INTO verein (id, veranstaltung, name, kontakt, land, lsv, dsv) VALUES (1, 1, 'SV Nord', 1, 'GER', 6, 1234)",
      "INSERT INTO verein (id, veranstaltung, name, kontakt, land, lsv, dsv) VALUES (2, 1, 'TSV Süd', 7, 'aut', 0, 0)",
      "INSERT INTO verein (id, veranstaltung, name, kontakt, land, lsv, dsv) VALUES (3, 2, 'Fremde', -1, 'GER', 1, 99)",
      "INSERT INTO sportler (id, name, vorname, gens, datum, dsvid, verein, nation1, nation2, nation3)"
      " VALUES (1, 'Adler', 'Bea', 0, 20100305, 111, 1, 'GER', '', 'AUT')",
      "INSERT INTO sportler (id, name, vorname, gens, datum, dsvid, verein, nation1, nation2, nation3)"
      " VALUES (2, 'Berg', 'Carl', 1, 20100000, 0, 1, 'GER', '', '')",
      "INSERT INTO sportler (id, name, vorname, gens, datum, dsvid, verein, nation1, nation2, nation3)"
      " VALUES (3, 'Cox', 'Dan', 1, 0, 0, 2, '', '', '')",
      "INSERT INTO sportler (id, name, vorname, gens, datum, dsvid, verein, nation1, nation2, nation3)"
      " VALUES (4, 'Dorn', 'Eva', 0, 20090101, 222, 3, '', '', '')",
      "INSERT INTO kampfrichter (id, name, vorname, gruppe, lizenz, verein) VALUES (1, 'Meier', 'Tom', 0, 'L-7', 1)",
      "INSERT INTO kampfrichter (id, name, vorname, gruppe, lizenz, verein) VALUES (2, 'Zorn', 'Uli', 3, '', 2)",
  };
  return statements;
}

// A trigger that makes every statement of the kind on the table fail.
inline std::string meetFailTrigger(const std::string& kind, const std::string& table) {
  return "CREATE TRIGGER fail_" + kind + "_" + table + " BEFORE " + kind + " ON " + table +
         " BEGIN SELECT RAISE(ABORT, 'gesperrt'); END";
}
