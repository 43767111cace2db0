// The meet of the entries tests: "Sommerpokal" (meet 0, 20 to 21 June 2024, 25 m, deadline 10 June,
// at most 3 starts, status 0) with two sessions and these events:
//   id 0  nr 1  100 Freistil  female  age 20-20                       fee 5,50
//   id 1  nr 2   50 Brust     mixed   Masters 20(-24)                  fee 5,50
//   id 2  nr 3  200 Rücken    female  Masters from 25
//   id 3  nr 4  100 Schmett.  male    open
//   id 4  nr 5  100 Lagen     female  open, session 2; qualifying 1:10,00 open and 1:05,00 for age 20
//   id 5  nr 6  4 x 100 Frei  female  relay                            fee 12,00
//   id 6  nr 7   50 Freistil  female  open, session 2
// Clubs "SV Nord" (0, home) and "TSV Süd" (1); group "Leistung" (0). Athletes with an open start right
// for SV Nord: Eva Berg (0, 2004, female, licence "123", group 0), Max Adler (1, 2005, male, licence
// "1234567"), Ina Zorn (2, 2006, female, inactive, no licence). Eva's best time over 100 Lagen on 25 m
// is 1:05,43; she has an entry in event 2, which she may not start in.
#pragma once

#include <string>
#include <vector>

inline const std::vector<std::string>& meldeditFixture() {
  static const std::vector<std::string> statements = {
      "INSERT INTO adresse (id, name, vorname, geburtstag, geschlecht) VALUES (0, 'SV Nord', 'SVN', 0, 0)",
      "INSERT INTO adresse (id, name, vorname, geburtstag, geschlecht) VALUES (1, 'TSV Süd', 'TSV', 0, 0)",
      "INSERT INTO adresse (id, name, vorname, geburtstag, geschlecht) VALUES (2, 'Berg', 'Eva', 20040301, 0)",
      "INSERT INTO adresse (id, name, vorname, geburtstag, geschlecht) VALUES (3, 'Adler', 'Max', 20050505, 1)",
      "INSERT INTO adresse (id, name, vorname, geburtstag, geschlecht) VALUES (4, 'Zorn', 'Ina', 20060101, 0)",
      "INSERT INTO verein (id, adresse, lsv, vid, home, kontakt) VALUES (0, 0, 6, 1234, 1, -1)",
      "INSERT INTO verein (id, adresse, lsv, vid, home, kontakt) VALUES (1, 1, 0, 0, 0, -1)",
      "INSERT INTO gruppe (id, name, jgvon, jgbis) VALUES (0, 'Leistung', 2000, 2010)",
      "INSERT INTO lizenz (id, lizenztyp, adresse, stufe, code, ablauf) VALUES (0, 0, 2, '', '123', 20240101)",
      "INSERT INTO lizenz (id, lizenztyp, adresse, stufe, code, ablauf) VALUES (1, 0, 3, '', '1234567', 20231231)",
      "INSERT INTO lizenz (id, lizenztyp, adresse, stufe, code, ablauf) VALUES (2, 1, 2, '', '', 20240614)",
      "INSERT INTO sportler (id, adresse, gruppe, attest, jahreslizenz, hs, ns, aktiv) VALUES (0, 2, 0, 2, 0, 0, 0, 1)",
      "INSERT INTO sportler (id, adresse, gruppe, attest, jahreslizenz, hs, ns, aktiv) VALUES (1, 3, -1, -1, 1, 0, 0, 1)",
      "INSERT INTO sportler (id, adresse, gruppe, attest, jahreslizenz, hs, ns, aktiv) VALUES (2, 4, -1, -1, -1, 0, 0, 0)",
      "INSERT INTO startrecht (id, sportler, verein, datumvon, datumbis) VALUES (0, 0, 0, 20200101, 0)",
      "INSERT INTO startrecht (id, sportler, verein, datumvon, datumbis) VALUES (1, 1, 0, 20200101, 0)",
      "INSERT INTO startrecht (id, sportler, verein, datumvon, datumbis) VALUES (2, 2, 0, 20200101, 0)",
      "INSERT INTO veranstaltung (id, name, datumvon, datumbis, meldeschlussdatum, bahnlaenge, maxstarts, status) "
      "VALUES (0, 'Sommerpokal', 20240620, 20240621, 20240610, 25, 3, 0)",
      "INSERT INTO abschnitt (id, veranstaltung, nr, datum) VALUES (0, 0, 1, 20240620)",
      "INSERT INTO abschnitt (id, veranstaltung, nr, datum) VALUES (1, 0, 2, 20240621)",
      "INSERT INTO wettkampf (id, veranstaltung, abschnitt, nr, sortpos, anz, art, gens, laenge, schwimmart, "
      "meldegeld) VALUES (0, 0, 0, 1, 1, 1, 0, 0, 100, 0, 550)",
      "INSERT INTO wettkampf (id, veranstaltung, abschnitt, nr, sortpos, anz, art, gens, laenge, schwimmart, "
      "meldegeld) VALUES (1, 0, 0, 2, 2, 1, 0, 2, 50, 1, 550)",
      "INSERT INTO wettkampf (id, veranstaltung, abschnitt, nr, sortpos, anz, art, gens, laenge, schwimmart, "
      "meldegeld) VALUES (2, 0, 0, 3, 3, 1, 0, 0, 200, 2, 0)",
      "INSERT INTO wettkampf (id, veranstaltung, abschnitt, nr, sortpos, anz, art, gens, laenge, schwimmart, "
      "meldegeld) VALUES (3, 0, 0, 4, 4, 1, 0, 1, 100, 3, 0)",
      "INSERT INTO wettkampf (id, veranstaltung, abschnitt, nr, sortpos, anz, art, gens, laenge, schwimmart, "
      "meldegeld) VALUES (4, 0, 1, 5, 1, 1, 1, 0, 100, 4, 0)",
      "INSERT INTO wettkampf (id, veranstaltung, abschnitt, nr, sortpos, anz, art, gens, laenge, schwimmart, "
      "meldegeld) VALUES (5, 0, 1, 6, 2, 4, 0, 0, 100, 0, 1200)",
      "INSERT INTO wettkampf (id, veranstaltung, abschnitt, nr, sortpos, anz, art, gens, laenge, schwimmart, "
      "meldegeld) VALUES (6, 0, 1, 7, 3, 1, 0, 0, 50, 0, 0)",
      "INSERT INTO wertung (id, wettkampf, sortpos, typ, jgvon, jgbis) VALUES (0, 0, 1, 1, 20, 20)",
      "INSERT INTO wertung (id, wettkampf, sortpos, typ, jgvon, jgbis) VALUES (1, 1, 1, 3, 20, 20)",
      "INSERT INTO wertung (id, wettkampf, sortpos, typ, jgvon, jgbis) VALUES (2, 2, 1, 3, 25, 0)",
      "INSERT INTO wertung (id, wettkampf, sortpos, typ, jgvon, jgbis) VALUES (3, 3, 1, 0, 0, 0)",
      "INSERT INTO wertung (id, wettkampf, sortpos, typ, jgvon, jgbis) VALUES (4, 4, 1, 0, 0, 0)",
      "INSERT INTO wertung (id, wettkampf, sortpos, typ, jgvon, jgbis) VALUES (5, 4, 2, 1, 20, 20)",
      "INSERT INTO wertung (id, wettkampf, sortpos, typ, jgvon, jgbis) VALUES (6, 5, 1, 0, 0, 0)",
      "INSERT INTO wertung (id, wettkampf, sortpos, typ, jgvon, jgbis) VALUES (7, 6, 1, 0, 0, 0)",
      "INSERT INTO pflichtzeit (id, wettkampf, typ, wertmin, wertmax, zeit) VALUES (0, 4, 0, 0, 0, 7000)",
      "INSERT INTO pflichtzeit (id, wettkampf, typ, wertmin, wertmax, zeit) VALUES (1, 4, 1, 20, 20, 6500)",
      "INSERT INTO bestzeit (id, sportler, distanz, schwimmart, bahnlaenge, zeit, veranstaltung) "
      "VALUES (0, 0, 100, 4, 25, 6543, -1)",
      "INSERT INTO meldung (id, sportler, wettkampf, zeittyp, zeit) VALUES (0, 0, 2, -1, 15000)",
  };
  return statements;
}
