// The club database of the entry-document tests: club A "SV Musterstadt 1920 e.V." (id 0, home,
// contact Karla Kontakt), club B "TSV Anders" (id 1); the meet "Frühjahrsmeeting" (id 0) on
// 11./12.05.2024 in "Bad Tölz" with the meet contact Max Melde; two sessions; events 1 (100 m
// freestyle, female, 2010-2012), 2 (100 m freestyle, male, open), 3 (200 m breaststroke, female,
// 2012 and on); the groups "Leistung" (0), "Nachwuchs" (1), "Anfänger" (2); the athletes Anna
// Anders (f, 2010, group 0), Bea Berg (f, 2012, group 1) and Carl Clausen (m, 2011, group 2), all
// active with a start right for A; Anna in events 1 and 3, Bea in event 1, Carl in event 2.
#pragma once

#include <string>
#include <vector>

inline const std::vector<std::string>& vemeldexpFixture() {
  static const std::vector<std::string> statements = {
      "INSERT INTO adresse (id, name, vorname, geburtstag, geschlecht, strassenr, plz, ort, tel, email) VALUES (0, "
      "'SV Musterstadt 1920 e.V.', '', 0, 0, 'Hauptstr. 1', '12345', 'Musterstadt', '0123-45', 'info@svm.de')",
      "INSERT INTO adresse (id, name, vorname, geburtstag, geschlecht) VALUES (1, 'TSV Anders', '', 0, 0)",
      "INSERT INTO adresse (id, name, vorname, geburtstag, geschlecht, email) VALUES (2, 'Kontakt', 'Karla', 0, 0, "
      "'karla@svm.de')",
      "INSERT INTO adresse (id, name, vorname, geburtstag, geschlecht, email) VALUES (3, 'Melde', 'Max', 0, 1, "
      "'max@meet.de')",
      "INSERT INTO verein (id, adresse, lsv, vid, home, kontakt) VALUES (0, 0, 6, 4242, 1, 2)",
      "INSERT INTO verein (id, adresse, lsv, vid, home, kontakt) VALUES (1, 1, 3, 777, 0, -1)",
      "INSERT INTO veranstaltung (id, anzabschnitt, datumvon, datumbis, einzelmeldegeld, geldpauschal, kontakt, "
      "name, staffelmeldegeld, ortname, bahnlaenge, bankverbindung) VALUES (0, 2, 20240511, 20240512, 0, 0, 3, "
      "'Frühjahrsmeeting', 0, 'Bad Tölz', 25, '')",
      "INSERT INTO abschnitt (id, datum, nr, veranstaltung, zeit) VALUES (0, 20240511, 1, 0, 93000)",
      "INSERT INTO abschnitt (id, datum, nr, veranstaltung, zeit) VALUES (1, 20240512, 2, 0, 100000)",
      "INSERT INTO wettkampf (id, abschnitt, sortpos, art, gens, laenge, meldegeld, nr, schwimmart, veranstaltung, "
      "anz) VALUES (0, 0, 1, 0, 0, 100, 400, 1, 0, 0, 1)",
      "INSERT INTO wettkampf (id, abschnitt, sortpos, art, gens, laenge, meldegeld, nr, schwimmart, veranstaltung, "
      "anz) VALUES (1, 0, 2, 0, 1, 100, 400, 2, 0, 0, 1)",
      "INSERT INTO wettkampf (id, abschnitt, sortpos, art, gens, laenge, meldegeld, nr, schwimmart, veranstaltung, "
      "anz) VALUES (2, 1, 1, 0, 0, 200, 500, 3, 1, 0, 1)",
      "INSERT INTO wertung (id, wettkampf, sortpos, typ, jgvon, jgbis) VALUES (0, 0, 1, 0, 20100000, 20120000)",
      "INSERT INTO wertung (id, wettkampf, sortpos, typ, jgvon, jgbis) VALUES (1, 1, 1, 0, 19000000, 0)",
      "INSERT INTO wertung (id, wettkampf, sortpos, typ, jgvon, jgbis) VALUES (2, 2, 1, 0, 20120000, 20130000)",
      "INSERT INTO wertung (id, wettkampf, sortpos, typ, jgvon, jgbis) VALUES (3, 2, 2, 0, 20140000, 0)",
      "INSERT INTO gruppe (id, name, jgvon, jgbis) VALUES (0, 'Leistung', 0, 0)",
      "INSERT INTO gruppe (id, name, jgvon, jgbis) VALUES (1, 'Nachwuchs', 0, 0)",
      "INSERT INTO gruppe (id, name, jgvon, jgbis) VALUES (2, 'Anfänger', 0, 0)",
      "INSERT INTO adresse (id, name, vorname, geburtstag, geschlecht) VALUES (10, 'Anders', 'Anna', 20100304, 0)",
      "INSERT INTO adresse (id, name, vorname, geburtstag, geschlecht) VALUES (11, 'Berg', 'Bea', 20120506, 0)",
      "INSERT INTO adresse (id, name, vorname, geburtstag, geschlecht) VALUES (12, 'Clausen', 'Carl', 20110708, 1)",
      "INSERT INTO sportler (id, adresse, gruppe, attest, jahreslizenz, hs, ns, aktiv) VALUES (0, 10, 0, -1, -1, 0, "
      "0, 1)",
      "INSERT INTO sportler (id, adresse, gruppe, attest, jahreslizenz, hs, ns, aktiv) VALUES (1, 11, 1, -1, -1, 0, "
      "0, 1)",
      "INSERT INTO sportler (id, adresse, gruppe, attest, jahreslizenz, hs, ns, aktiv) VALUES (2, 12, 2, -1, -1, 0, "
      "0, 1)",
      "INSERT INTO startrecht (id, sportler, verein, datumvon, datumbis) VALUES (0, 0, 0, 20200101, 0)",
      "INSERT INTO startrecht (id, sportler, verein, datumvon, datumbis) VALUES (1, 1, 0, 20200101, 0)",
      "INSERT INTO startrecht (id, sportler, verein, datumvon, datumbis) VALUES (2, 2, 0, 20200101, 0)",
      "INSERT INTO meldung (id, sportler, wettkampf, zeittyp, zeit) VALUES (0, 0, 0, -1, 6543)",
      "INSERT INTO meldung (id, sportler, wettkampf, zeittyp, zeit) VALUES (1, 0, 2, -1, 0)",
      "INSERT INTO meldung (id, sportler, wettkampf, zeittyp, zeit) VALUES (2, 1, 0, -1, 7000)",
      "INSERT INTO meldung (id, sportler, wettkampf, zeittyp, zeit) VALUES (3, 2, 1, -1, 6000)",
  };
  return statements;
}

// "Today" of the entry-document tests: before the meet.
constexpr int kVemeldexpToday = 20240501;
