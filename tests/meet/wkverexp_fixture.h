// A meet to export: the statements of a competition database shared by the export tests.
#pragma once

#include <string>
#include <vector>

// Meet 1 "Ruhrpokal": sessions 1 and 2 in Gelsenkirchen (25 m), session 3 in Essen (50 m); events
// 1 (100 m Freistil weiblich, timed final), 2 (4 x 50 m Lagen mixed, Masters, heats, fee 0) and 3
// (50 m Brust-Beine männlich, heats, in session 3); rankings of several kinds, one of them
// suppressed (flag 1), one with flag 2; qualifying times of events 1 and 3; event 4 in session 2
// without ranking. Meet 2 has no session 1.
inline const std::vector<std::string>& exportFixture() {
  // The list is built once, on the first call, and runs from parents to children: pools and
  // persons, the meet, its sessions, events, rankings and qualifying times, so a row refers only
  // to ids inserted before it. Session 3 names pool 2, for example, and event 12 names session 3.
  // The compiler joins adjacent string literals, so only the comma after a closing quote ends a
  // statement; without it two INSERTs would merge into one. The space that opens each continued
  // literal keeps " VALUES" apart from the column list. Dates are whole numbers such as 20240601,
  // clock times likewise: 90000 is 9:00:00.
  static const std::vector<std::string> statements = {
      "INSERT INTO anlage (id, name, adresse, plz, ort, bahnlaenge, temperatur, erstebahn, letztebahn)"
      " VALUES (1, 'Sportparadies', 'Adenauerallee 118', '45891', 'Gelsenkirchen', 25, '27', 1, 8)",
      "INSERT INTO anlage (id, name, adresse, plz, ort, bahnlaenge, temperatur, erstebahn, letztebahn)"
      " VALUES (2, 'Grugabad', 'Norbertstr. 2', '45131', 'Essen', 50, '', 0, 9)",
      "INSERT INTO person (id, name, vorname, adresse, plz, ort, telefon, telefax, email)"
      " VALUES (1, 'Berg', 'Hans', 'Weg 2', '45879', 'Gelsenkirchen', '0209 3', '0209 4', 'hans@example.org')",
      "INSERT INTO person (id, name, vorname, adresse, plz, ort, telefon, telefax, email)"
      " VALUES (2, 'Meier', 'Anna', 'Hafen 1', '45880', 'Gelsenkirchen', '0209 1', '', 'anna@example.org')",
      "INSERT INTO veranstaltung (id, name, veranstalter, ausrichter, website, besonderes, verantwortlicher,"
      " meldeadresse, bankinhaber, bankiban, bankbic, bankinstitut, meldeschlussdatum, meldeschlusszeit)"
      " VALUES (1, 'Ruhrpokal', 'SV Ruhr', 'SG Gelsen', 'https://ruhr.example.org', 'Keine Nachmeldungen', 1, 2,"
      " 'SV Ruhr', 'DE02100100100006820101', 'BANKDEFF', 'Ruhrbank', 20240520, 180000)",
      "INSERT INTO abschnitt (id, veranstaltung, nr, datum, einlass, einschwimmen, karisitzung, mannsitzung, beginn,"
      " relativ, ende, anlage, zeitmessung) VALUES (1, 1, 1, 20240601, 80000, 81500, 83000, 84000, 90000, '',"
      " 120000, 1, 2)",
      "INSERT INTO abschnitt (id, veranstaltung, nr, datum, beginn, relativ, anlage, zeitmessung)"
      " VALUES (2, 1, 2, 20240601, 3000, 'nach vorherigem Abschnitt', 1, 2)",
      "INSERT INTO abschnitt (id, veranstaltung, nr, datum, beginn, relativ, anlage, zeitmessung)"
      " VALUES (3, 1, 3, 20240602, 100000, '', 2, 2)",
      "INSERT INTO wettkampf (id, abschnitt, nr, sortpos, name, anz, distanz, schwimmart, gens, art, bestenliste,"
      " meldegeld, meldegeldenm) VALUES (10, 1, 1, 1, '100m Freistil weiblich', 1, 100, 0, 0, 0, 0, 500, 1000)",
      "INSERT INTO wettkampf (id, abschnitt, nr, sortpos, name, anz, distanz, schwimmart, gens, art, bestenliste,"
      " meldegeld, meldegeldenm) VALUES (11, 1, 2, 2, '4 x 50m Lagen mixed', 4, 50, 4, 2, 1, 1, 0, 0)",
      "INSERT INTO wettkampf (id, abschnitt, nr, sortpos, name, anz, distanz, schwimmart, gens, art, bestenliste,"
      " meldegeld, meldegeldenm) VALUES (12, 3, 3, 1, '50m Brust-Beine männlich', 1, 50, 6, 1, 1, 0, 350, 700)",
      "INSERT INTO wettkampf (id, abschnitt, nr, sortpos, name, anz, distanz, schwimmart, gens, art, bestenliste,"
      " meldegeld, meldegeldenm) VALUES (13, 2, 4, 1, 'ohne Wertung', 1, 200, 0, 0, 0, 0, 0, 0)",
      "INSERT INTO standardwertung (id, wettkampf, sortpos, typ, wertmin, wertmax, name, unterdruecken)"
      " VALUES (100, 10, 1, 1, 10, 12, 'Alter 10-12', 0)",
      "INSERT INTO standardwertung (id, wettkampf, sortpos, typ, wertmin, wertmax, name, unterdruecken)"
      " VALUES (101, 10, 2, 0, 20100000, 20120000, 'Jahrgang 2010-2012', 2)",
      "INSERT INTO standardwertung (id, wettkampf, sortpos, typ, wertmin, wertmax, name, unterdruecken)"
      " VALUES (102, 11, 1, 4, 100, 119, 'AK 100-119', 0)",
      "INSERT INTO standardwertung (id, wettkampf, sortpos, typ, wertmin, wertmax, name, unterdruecken)"
      " VALUES (103, 11, 2, 3, 20, 0, 'AK 20 und älter', 1)",
      "INSERT INTO standardwertung (id, wettkampf, sortpos, typ, wertmin, wertmax, name, unterdruecken)"
      " VALUES (104, 12, 1, 3, 25, 25, 'AK 25', 0)",
      "INSERT INTO pflichtzeit (id, wettkampf, typ, wertmin, wertmax, zeit) VALUES (1, 10, 0, 0, 0, 6530)",
      "INSERT INTO pflichtzeit (id, wettkampf, typ, wertmin, wertmax, zeit) VALUES (2, 10, 0, 0, 0, 7000)",
      "INSERT INTO pflichtzeit (id, wettkampf, typ, wertmin, wertmax, zeit) VALUES (3, 10, 1, 10, 12, 8000)",
      "INSERT INTO pflichtzeit (id, wettkampf, typ, wertmin, wertmax, zeit) VALUES (4, 12, 3, 25, 25, 4000)",
      "INSERT INTO veranstaltung (id, name) VALUES (2, 'Ohne Abschnitt 1')",
      "INSERT INTO abschnitt (id, veranstaltung, nr, datum, anlage) VALUES (4, 2, 2, 20240901, 1)",
  };
  // Callers get a reference to the one static vector, valid until the program ends, and cannot
  // change it; a test that needs other rows runs its own statements afterwards. The statements
  // must run in list order. Ids and numbers are kept different on purpose of lookup: event id 12
  // has number 3 and sort position 1, and session id 4 is number 2 of meet 2. Some rows leave
  // columns out, so sessions 2 and 3 carry no admission or warm-up time and meet 2 has just a
  // name. Event 10 holds two qualifying times with equal type and bounds, 6530 and 7000.
  return statements;
}

