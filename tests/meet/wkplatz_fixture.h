// A meet with recorded results for the places and the result outputs: the statements of a
// competition database.
#pragma once

#include <string>
#include <vector>

// Meet 1 "Ostseepokal" in Kiel (25 m pool), session 1 on 2024-06-01, session 2 on 2024-06-02:
// - event 1, 100 m Freistil weiblich, timed final (row 10) with rankings 100 (years 2010-2012, named
//   winner's title, no certificates), 101 (ages 11-13), 102 (open, no places given) and 103 (open,
//   kept out of files); swimmers 1-12 of clubs 1 and 2: a tie of Adler and Berg at 1:00.00, times,
//   every status, a man in the women's event, a start without result;
// - event 1 final (row 11, session 2) without stored ranking: Adler 59.90, Dorn 59.50;
// - event 2, 4 x 50 m Freistil mixed (row 12) with rankings 120 (open) and 121 (Masters relay
//   100-119): team 1 of club 1 (Masters 100+, 2:00.00, swimmers and splits), team 2 of club 2 (open,
//   1:50.00), team 3 disqualified;
// - event 3, 50 m Brust männlich (row 13) with ranking 130 (Masters 25: ages 25-29): four men born
//   2000, 1999, 1995 and 1994;
// - officials of sessions 1 and 2 with the German titles the editor stores; meet 2 "Leer" has an
//   event without any start time.
inline const std::vector<std::string>& placesFixture() {
  static const std::vector<std::string> statements = {
      "INSERT INTO anlage (id, name, adresse, plz, ort, bahnlaenge, erstebahn, letztebahn)"
      " VALUES (1, 'Hallenbad', 'Am Wasser 1', '24103', 'Kiel', 25, 1, 8)",
      "INSERT INTO person (id, name, vorname, adresse, plz, ort, telefon, telefax, email)"
      " VALUES (1, 'Meier', 'Anna', 'Hafen 1', '24103', 'Kiel', '0431 1', '', 'anna@nord.example.org')",
      "INSERT INTO veranstaltung (id, name, veranstalter, ausrichter, verantwortlicher, meldeadresse)"
      " VALUES (1, 'Ostseepokal', 'SV Nord', 'SV Nord', 1, 1)",
      "INSERT INTO veranstaltung (id, name, veranstalter, ausrichter, verantwortlicher, meldeadresse)"
      " VALUES (2, 'Leer', 'SV Nord', 'SV Nord', 1, 1)",
      "INSERT INTO abschnitt (id, veranstaltung, nr, datum, beginn, relativ, anlage, zeitmessung)"
      " VALUES (1, 1, 1, 20240601, 90000, '', 1, 2)",
      "INSERT INTO abschnitt (id, veranstaltung, nr, datum, beginn, relativ, anlage, zeitmessung)"
      " VALUES (2, 1, 2, 20240602, 150000, '', 1, 2)",
      "INSERT INTO abschnitt (id, veranstaltung, nr, datum, beginn, relativ, anlage, zeitmessung)"
      " VALUES (3, 2, 1, 20240901, 90000, '', 1, 2)",
      "INSERT INTO wettkampf (id, abschnitt, nr, sortpos, name, anz, distanz, schwimmart, gens, art, bestenliste)"
      " VALUES (10, 1, 1, 1, '100m Freistil weiblich', 1, 100, 0, 0, 0, 0)",
      "INSERT INTO wettkampf (id, abschnitt, nr, sortpos, name, anz, distanz, schwimmart, gens, art, bestenliste)"
      " VALUES (11, 2, 1, 1, '100m Freistil weiblich Finale', 1, 100, 0, 0, 5, 0)",
      "INSERT INTO wettkampf (id, abschnitt, nr, sortpos, name, anz, distanz, schwimmart, gens, art, bestenliste)"
      " VALUES (12, 1, 2, 2, '4 x 50m Freistil mixed', 4, 50, 0, 2, 0, 0)",
      "INSERT INTO wettkampf (id, abschnitt, nr, sortpos, name, anz, distanz, schwimmart, gens, art, bestenliste)"
      " VALUES (13, 1, 3, 3, '50m Brust männlich', 1, 50, 1, 1, 0, 0)",
      "INSERT INTO wettkampf (id, abschnitt, nr, sortpos, name, anz, distanz, schwimmart, gens, art, bestenliste)"
      " VALUES (20, 3, 1, 1, '50m Freistil weiblich', 1, 50, 0, 0, 0, 0)",
      "INSERT INTO standardwertung (id, wettkampf, sortpos, typ, wertmin, wertmax, name, sieger, unterdruecken,"
      " keinplatz) VALUES (100, 10, 1, 0, 20100000, 20120000, 'Jahrgang 2010-2012', 'Pokalsiegerin', 2, 0)",
      "INSERT INTO standardwertung (id, wettkampf, sortpos, typ, wertmin, wertmax, name, sieger, unterdruecken,"
      " keinplatz) VALUES (101, 10, 2, 1, 11, 13, 'Alter 11-13', '', 0, 0)",
      "INSERT INTO standardwertung (id, wettkampf, sortpos, typ, wertmin, wertmax, name, sieger, unterdruecken,"
      " keinplatz) VALUES (102, 10, 3, 0, 0, 0, 'offen ohne Platz', '', 0, 1)",
      "INSERT INTO standardwertung (id, wettkampf, sortpos, typ, wertmin, wertmax, name, sieger, unterdruecken,"
      " keinplatz) VALUES (103, 10, 4, 0, 0, 0, 'intern', '', 4, 0)",
      "INSERT INTO standardwertung (id, wettkampf, sortpos, typ, wertmin, wertmax, name, sieger, unterdruecken,"
      " keinplatz) VALUES (120, 12, 1, 0, 0, 0, 'offen', '', 0, 0)",
      "INSERT INTO standardwertung (id, wettkampf, sortpos, typ, wertmin, wertmax, name, sieger, unterdruecken,"
      " keinplatz) VALUES (121, 12, 2, 4, 100, 119, 'AK 100-119', '', 0, 0)",
      "INSERT INTO standardwertung (id, wettkampf, sortpos, typ, wertmin, wertmax, name, sieger, unterdruecken,"
      " keinplatz) VALUES (130, 13, 1, 3, 25, 25, 'AK 25', '', 0, 0)",
      "INSERT INTO verein (id, veranstaltung, name, kontakt, land, lsv, dsv) VALUES (1, 1, 'SV Nord', 1, 'GER', 6, 1234)",
      "INSERT INTO verein (id, veranstaltung, name, kontakt, land, lsv, dsv) VALUES (2, 1, 'TSV Süd', -1, 'GER', 2, 5678)",
      // Event 1: ties, bounds on both sides, statuses, a man, a start without result.
      "INSERT INTO sportler (id, name, vorname, gens, datum, dsvid, verein, nation1) VALUES"
      " (1, 'Adler', 'Bea', 0, 20100305, 111, 1, 'GER'), (2, 'Berg', 'Clara', 0, 20120000, 112, 2, 'GER'),"
      " (3, 'Cox', 'Dana', 0, 20110101, 113, 1, ''), (4, 'Dorn', 'Eva', 0, 20090101, 114, 2, ''),"
      " (5, 'Eck', 'Fee', 0, 20130101, 115, 1, ''), (6, 'Fink', 'Gina', 0, 20110101, 116, 1, ''),"
      " (7, 'Gast', 'Hanna', 0, 20110101, 117, 2, ''), (8, 'Hahn', 'Ingo', 1, 20110101, 118, 1, ''),"
      " (9, 'Iltis', 'Jana', 0, 20110101, 119, 2, ''), (10, 'Jung', 'Kira', 0, 20110101, 120, 1, ''),"
      " (11, 'Kern', 'Lena', 0, 20110101, 121, 2, ''), (12, 'Lux', 'Mia', 0, 20110101, 122, 1, '')",
      // Event 3: Masters men; relay swimmers.
      "INSERT INTO sportler (id, name, vorname, gens, datum, dsvid, verein) VALUES"
      " (21, 'Alt', 'Otto', 1, 20000101, 201, 1), (22, 'Bart', 'Paul', 1, 19990101, 202, 1),"
      " (23, 'Colt', 'Rolf', 1, 19950101, 203, 2), (24, 'Dach', 'Sven', 1, 19940101, 204, 2),"
      " (31, 'Ost', 'Ute', 0, 19800101, 301, 1), (32, 'Pohl', 'Vera', 0, 19810101, 302, 1),"
      " (33, 'Quast', 'Willi', 1, 19820101, 303, 1), (34, 'Rau', 'Xaver', 1, 19830101, 304, 1)",
      "INSERT INTO lauf (id, wettkampf, nr) VALUES (1, 10, 1), (2, 10, 2), (3, 11, 1), (4, 12, 1), (5, 13, 1)",
      "INSERT INTO start (id, sportler, staffel, wettkampf, lauf, bahn, meldezeit, endzeit, status, disqbem, disqzeit)"
      " VALUES (1, 1, -1, 10, 1, 1, 6100, 6000, 0, '', -1), (2, 2, -1, 10, 2, 1, 6100, 6000, 0, '', -1),"
      " (3, 3, -1, 10, 1, 2, 6200, 6100, 0, '', -1), (4, 4, -1, 10, 2, 2, 6000, 5900, 0, '', -1),"
      " (5, 5, -1, 10, 1, 3, 6600, 6500, 0, '', -1),"
      " (6, 6, -1, 10, 2, 3, 6000, 5800, -1, 'Frühstart', 101500),"
      " (7, 7, -1, 10, 1, 4, 6000, 0, -2, '', -1), (8, 8, -1, 10, 2, 4, 6000, 5000, 0, '', -1),"
      " (9, 9, -1, 10, 1, 5, 6000, 0, 0, '', -1), (10, 10, -1, 10, 2, 5, 6000, 0, -3, '', -1),"
      " (11, 11, -1, 10, 1, 6, 6000, 7000, -4, '', -1), (12, 12, -1, 10, 2, 6, 6000, 0, -5, '', -1),"
      " (13, 1, -1, 11, 3, 4, 6000, 5990, 0, '', -1), (14, 4, -1, 11, 3, 5, 5900, 5950, 0, '', -1),"
      " (21, 21, -1, 13, 5, 1, 0, 3500, 0, '', -1), (22, 22, -1, 13, 5, 2, 0, 3600, 0, '', -1),"
      " (23, 23, -1, 13, 5, 3, 0, 3400, 0, '', -1), (24, 24, -1, 13, 5, 4, 0, 3300, 0, '', -1),"
      " (31, -1, 1, 12, 4, 1, 12500, 12000, 0, '', -1), (32, -1, 2, 12, 4, 2, 11500, 11000, 0, '', -1),"
      " (33, -1, 3, 12, 4, 3, 11500, 10900, -1, 'Wechsel zu früh', 113000)",
      "INSERT INTO staffel (id, nr, name, gens, typ, wertmin, wertmax, verein) VALUES"
      " (1, 1, 'SV Nord Masters', 2, 4, 100, 0, 1), (2, 1, '', 2, 0, 0, 0, 2), (3, 2, 'SV Nord II', 2, 0, 0, 0, 1)",
      "INSERT INTO staffelsportler (id, sportler, start, position) VALUES"
      " (1, 34, 31, 4), (2, 31, 31, 1), (3, 32, 31, 2), (4, 33, 31, 3)",
      "INSERT INTO zwischenzeit (id, start, distanz, zeit) VALUES"
      " (1, 1, 50, 2900), (2, 1, 25, 1400), (3, 2, 50, 2950), (4, 31, 50, 2800), (5, 31, 100, 5900),"
      " (6, 31, 150, 8900)",
      "INSERT INTO reaktionszeit (id, start, zeit) VALUES (1, 1, 65)",
      "INSERT INTO kampfrichter (id, name, vorname, gruppe, lizenz, verein) VALUES"
      " (1, 'Richter', 'Rita', 0, '', 1), (2, 'Stein', 'Sam', 0, '', 2)",
      "INSERT INTO kampfrichtermeldung (id, kampfrichter, veranstaltung) VALUES (1, 1, 1), (2, 2, 1)",
      "INSERT INTO kampfrichterabschnitt (id, kampfrichtermeldung, abschnitt, einsatz) VALUES"
      " (1, 1, 1, 'Schwimmrichterin'), (2, 2, 1, 'Zeitnehmer'), (3, 2, 2, 'unbekannt')",
      "INSERT INTO start (id, sportler, staffel, wettkampf, lauf, bahn, meldezeit, endzeit, status, disqbem, disqzeit)"
      " VALUES (41, 1, -1, 20, -1, 0, 3000, 0, 0, '', -1)",
  };
  return statements;
}
