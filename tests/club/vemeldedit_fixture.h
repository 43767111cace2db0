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

// Added to the meet above for the relay, official and coach tests:
//   id 7  nr 8  4 x 50 Lagen female  Masters relay, total ages 100-119; qualifying 2:10,00 for 100-119
//                                     and 2:20,00 open
//   id 8  nr 9  4 x 50 Brust female  open
//   event 5 (nr 6) gets the qualifying time 2:10,00 (open).
// Female athletes of SV Nord: Anna Kurz (10, 2008), Lena Moos (11, 2010), Pia Roth (12, 2012), Uta Alt
// (13, 2007). Relay teams of SV Nord: "1. Mannschaft" (0, nr 1, female, no birth years), entered in
// event 5 with 2:15,00 (meldung 1) and Eva at 1, Anna at 3; "Masters" (1, nr 2, born 1995);
// "Masters alt" (2, nr 3, born 1994-1995).
// Officials: Rita Richter (0, SV Nord, group "3", licence without expiry 19700101), entered in the past meet 1
// "Winterfest" with one session as "Zeitnehmer"; Sven Schulz (1, TSV Süd, group "1", valid 2025).
// Coaches: Tom Trainer (0, SV Nord, licence "T-1" level "B"), Cora Coach (1, TSV Süd, "T-2" "C"),
// Cora entered in meet 0.
inline const std::vector<std::string>& meldeditRelayFixture() {
  static const std::vector<std::string> statements = {
      "INSERT INTO adresse (id, name, vorname, geburtstag, geschlecht) VALUES (10, 'Kurz', 'Anna', 20080101, 0)",
      "INSERT INTO adresse (id, name, vorname, geburtstag, geschlecht) VALUES (11, 'Moos', 'Lena', 20100505, 0)",
      "INSERT INTO adresse (id, name, vorname, geburtstag, geschlecht) VALUES (12, 'Roth', 'Pia', 20120202, 0)",
      "INSERT INTO adresse (id, name, vorname, geburtstag, geschlecht) VALUES (13, 'Alt', 'Uta', 20070707, 0)",
      "INSERT INTO sportler (id, adresse, gruppe, attest, jahreslizenz, hs, ns, aktiv) VALUES (10, 10, -1, -1, -1, 0, 0, 1)",
      "INSERT INTO sportler (id, adresse, gruppe, attest, jahreslizenz, hs, ns, aktiv) VALUES (11, 11, -1, -1, -1, 0, 0, 1)",
      "INSERT INTO sportler (id, adresse, gruppe, attest, jahreslizenz, hs, ns, aktiv) VALUES (12, 12, -1, -1, -1, 0, 0, 1)",
      "INSERT INTO sportler (id, adresse, gruppe, attest, jahreslizenz, hs, ns, aktiv) VALUES (13, 13, -1, -1, -1, 0, 0, 1)",
      "INSERT INTO startrecht (id, sportler, verein, datumvon, datumbis) VALUES (10, 10, 0, 20200101, 0)",
      "INSERT INTO startrecht (id, sportler, verein, datumvon, datumbis) VALUES (11, 11, 0, 20200101, 0)",
      "INSERT INTO startrecht (id, sportler, verein, datumvon, datumbis) VALUES (12, 12, 0, 20200101, 0)",
      "INSERT INTO startrecht (id, sportler, verein, datumvon, datumbis) VALUES (13, 13, 0, 20200101, 0)",
      "INSERT INTO wettkampf (id, veranstaltung, abschnitt, nr, sortpos, anz, art, gens, laenge, schwimmart, "
      "meldegeld) VALUES (7, 0, 1, 8, 4, 4, 0, 0, 50, 4, 0)",
      "INSERT INTO wettkampf (id, veranstaltung, abschnitt, nr, sortpos, anz, art, gens, laenge, schwimmart, "
      "meldegeld) VALUES (8, 0, 1, 9, 5, 4, 0, 0, 50, 1, 0)",
      "INSERT INTO wertung (id, wettkampf, sortpos, typ, jgvon, jgbis) VALUES (8, 7, 1, 4, 100, 119)",
      "INSERT INTO wertung (id, wettkampf, sortpos, typ, jgvon, jgbis) VALUES (9, 8, 1, 0, 0, 0)",
      "INSERT INTO pflichtzeit (id, wettkampf, typ, wertmin, wertmax, zeit) VALUES (2, 7, 4, 100, 119, 13000)",
      "INSERT INTO pflichtzeit (id, wettkampf, typ, wertmin, wertmax, zeit) VALUES (3, 7, 4, 0, 0, 14000)",
      "INSERT INTO pflichtzeit (id, wettkampf, typ, wertmin, wertmax, zeit) VALUES (4, 5, 0, 0, 0, 13000)",
      "INSERT INTO staffel (id, nr, name, veranstaltung, verein, gens, jgvon, jgbis) "
      "VALUES (0, 1, '1. Mannschaft', 0, 0, 0, 0, 0)",
      "INSERT INTO staffel (id, nr, name, veranstaltung, verein, gens, jgvon, jgbis) "
      "VALUES (1, 2, 'Masters', 0, 0, 0, 19950000, 19950000)",
      "INSERT INTO staffel (id, nr, name, veranstaltung, verein, gens, jgvon, jgbis) "
      "VALUES (2, 3, 'Masters alt', 0, 0, 0, 19940000, 19950000)",
      "INSERT INTO meldung (id, sportler, wettkampf, zeittyp, zeit) VALUES (1, 0, 5, -4, 13500)",
      "INSERT INTO staffelschwimmer (id, sportler, meldung, position) VALUES (0, 0, 1, 1)",
      "INSERT INTO staffelschwimmer (id, sportler, meldung, position) VALUES (1, 10, 1, 3)",
      "INSERT INTO adresse (id, name, vorname, geburtstag, geschlecht) VALUES (20, 'Richter', 'Rita', 19800101, 0)",
      "INSERT INTO adresse (id, name, vorname, geburtstag, geschlecht) VALUES (21, 'Schulz', 'Sven', 19750101, 1)",
      "INSERT INTO adresse (id, name, vorname, geburtstag, geschlecht) VALUES (22, 'Trainer', 'Tom', 19850101, 1)",
      "INSERT INTO adresse (id, name, vorname, geburtstag, geschlecht) VALUES (23, 'Coach', 'Cora', 19900101, 0)",
      "INSERT INTO lizenz (id, lizenztyp, adresse, stufe, code, ablauf) VALUES (10, 2, 20, '3', 'K-1', 19700101)",
      "INSERT INTO lizenz (id, lizenztyp, adresse, stufe, code, ablauf) VALUES (11, 2, 21, '1', 'K-2', 20251231)",
      "INSERT INTO lizenz (id, lizenztyp, adresse, stufe, code, ablauf) VALUES (12, 3, 22, 'B', 'T-1', 20251231)",
      "INSERT INTO lizenz (id, lizenztyp, adresse, stufe, code, ablauf) VALUES (13, 3, 23, 'C', 'T-2', 20251231)",
      "INSERT INTO kampfrichter (id, adresse, verein, lizenz, aktiv) VALUES (0, 20, 0, 10, 1)",
      "INSERT INTO kampfrichter (id, adresse, verein, lizenz, aktiv) VALUES (1, 21, 1, 11, 1)",
      "INSERT INTO trainer (id, adresse, gehalt, verein, lizenz, aktiv) VALUES (0, 22, 0, 0, 12, 1)",
      "INSERT INTO trainer (id, adresse, gehalt, verein, lizenz, aktiv) VALUES (1, 23, 0, 1, 13, 1)",
      "INSERT INTO trainermeldung (id, trainer, veranstaltung) VALUES (0, 1, 0)",
      "INSERT INTO veranstaltung (id, name, datumvon, datumbis, meldeschlussdatum, bahnlaenge, maxstarts, status) "
      "VALUES (1, 'Winterfest', 20240110, 20240111, 0, 25, 0, 0)",
      "INSERT INTO abschnitt (id, veranstaltung, nr, datum) VALUES (2, 1, 1, 20240110)",
      "INSERT INTO kampfrichtermeldung (id, kampfrichter, veranstaltung) VALUES (0, 0, 1)",
      "INSERT INTO kampfrichterabschnitt (id, kampfrichtermeldung, abschnitt, einsatz) VALUES (0, 0, 2, 'Zeitnehmer')",
  };
  return statements;
}

// The meet of the keystroke tests, as a club meets it in a real invitation: "Bezirkspokal" (meet 0,
// 20 to 21 June 2024, 25 m, status 0), open to every age, with the event numbers of a two-day meet:
//   session 1: nr 1 100 Freistil, nr 3 50 Brust, nr 17 100 Rücken (event ids = numbers)
//   session 2: nr 19 50 Schmetterling, nr 21 100 Lagen, nr 23 50 Freistil, nr 25 100 Brust,
//              relays nr 27 4 x 50 Freistil and nr 29 4 x 100 Lagen
// Only the rows of session 2 hold a "2" (typing 2 into the events list leaves 19, 21, 23, 25); of
// the relays only 29 holds a "9". Club "SV Nord" (0, home). Athletes with an open start right, all
// female: Uta Alt (4, 2007), Eva Berg (0, 2004), Anna Kurz (1, 2008), Lena Moos (2, 2010), Pia Roth
// (3, 2012). Eva is entered in 1 with 1:33,00 and in 17 with 1:15,00. Relay teams "1. Mannschaft"
// (0, nr 1) and "2. Mannschaft" (1, nr 2), female, without entries.
inline const std::vector<std::string>& meldeditKeysFixture() {
  static const std::vector<std::string> statements = [] {
    std::vector<std::string> s = {
        "INSERT INTO adresse (id, name, vorname, geburtstag, geschlecht) VALUES (0, 'SV Nord', 'SVN', 0, 0)",
        "INSERT INTO verein (id, adresse, lsv, vid, home, kontakt) VALUES (0, 0, 6, 1234, 1, -1)",
        "INSERT INTO veranstaltung (id, name, datumvon, datumbis, meldeschlussdatum, bahnlaenge, maxstarts, "
        "status) VALUES (0, 'Bezirkspokal', 20240620, 20240621, 0, 25, 0, 0)",
        "INSERT INTO abschnitt (id, veranstaltung, nr, datum) VALUES (0, 0, 1, 20240620)",
        "INSERT INTO abschnitt (id, veranstaltung, nr, datum) VALUES (1, 0, 2, 20240621)",
        "INSERT INTO staffel (id, nr, name, veranstaltung, verein, gens, jgvon, jgbis) "
        "VALUES (0, 1, '1. Mannschaft', 0, 0, 0, 0, 0)",
        "INSERT INTO staffel (id, nr, name, veranstaltung, verein, gens, jgvon, jgbis) "
        "VALUES (1, 2, '2. Mannschaft', 0, 0, 0, 0, 0)",
        "INSERT INTO meldung (id, sportler, wettkampf, zeittyp, zeit) VALUES (0, 0, 1, -1, 9300)",
        "INSERT INTO meldung (id, sportler, wettkampf, zeittyp, zeit) VALUES (1, 0, 17, -1, 7500)",
    };
    // The relays are short (4 x 50 m, 4 x 25 m), so that the scripts' times of a minute or two lie
    // above 0:19,00 per 50 m of all legs and no fast-time question interrupts the keys.
    const struct {
      int nr, session, anz, laenge, stroke;
    } events[] = {{1, 0, 1, 100, 0},  {3, 0, 1, 50, 1},   {17, 0, 1, 100, 2},
                  {19, 1, 1, 50, 3},  {21, 1, 1, 100, 4}, {23, 1, 1, 50, 0},
                  {25, 1, 1, 100, 1}, {27, 1, 4, 50, 0},  {29, 1, 4, 25, 4}};
    for (const auto& e : events) {
      const std::string nr = std::to_string(e.nr);
      s.push_back(
          "INSERT INTO wettkampf (id, veranstaltung, abschnitt, nr, sortpos, anz, art, gens, laenge, "
          "schwimmart, meldegeld) VALUES (" +
          nr + ", 0, " + std::to_string(e.session) + ", " + nr + ", " + nr + ", " + std::to_string(e.anz) +
          ", 0, 0, " + std::to_string(e.laenge) + ", " + std::to_string(e.stroke) + ", 0)");
      s.push_back("INSERT INTO wertung (id, wettkampf, sortpos, typ, jgvon, jgbis) VALUES (" + nr + ", " +
                  nr + ", 1, 0, 0, 0)");
    }
    const struct {
      int id;
      const char *name, *vorname;
      int born;
    } athletes[] = {{0, "Berg", "Eva", 20040301},
                    {1, "Kurz", "Anna", 20080101},
                    {2, "Moos", "Lena", 20100505},
                    {3, "Roth", "Pia", 20120202},
                    {4, "Alt", "Uta", 20070707}};
    for (const auto& a : athletes) {
      const std::string i = std::to_string(a.id), adresse = std::to_string(a.id + 10);
      s.push_back("INSERT INTO adresse (id, name, vorname, geburtstag, geschlecht) VALUES (" + adresse +
                  ", '" + a.name + "', '" + a.vorname + "', " + std::to_string(a.born) + ", 0)");
      s.push_back("INSERT INTO sportler (id, adresse, gruppe, attest, jahreslizenz, hs, ns, aktiv) VALUES (" +
                  i + ", " + adresse + ", -1, -1, -1, 0, 0, 1)");
      s.push_back("INSERT INTO startrecht (id, sportler, verein, datumvon, datumbis) VALUES (" + i + ", " +
                  i + ", 0, 20200101, 0)");
    }
    return s;
  }();
  return statements;
}
