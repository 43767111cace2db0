// Statements that build a small club results database for the evaluation tests: athletes with
// addresses, start rights, meets, events, results, splits and entries. Ids are the caller's.
#pragma once

#include <string>

namespace veergexptest {

inline std::string n(long long v) {
  return std::to_string(v);
}
inline std::string q(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("''") : std::string(1, c);
  return out + "'";
}

// An athlete whose address has the same id (add 100 to keep clear of the clubs' addresses).
inline std::vector<std::string> athlete(int id, const std::string& name, const std::string& first, int birth,
                                        int gender, int active = 1, int group = -1) {
  return {"INSERT INTO adresse (id, name, vorname, geburtstag, geschlecht) VALUES (" + n(100 + id) + ", " + q(name) +
              ", " + q(first) + ", " + n(birth) + ", " + n(gender) + ")",
          "INSERT INTO sportler (id, adresse, gruppe, attest, jahreslizenz, hs, ns, aktiv) VALUES (" + n(id) + ", " +
              n(100 + id) + ", " + n(group) + ", -1, -1, 0, 0, " + n(active) + ")"};
}
inline std::string right(int id, int athlete, int club, int from = 0, int to = 0) {
  return "INSERT INTO startrecht (id, sportler, verein, datumvon, datumbis) VALUES (" + n(id) + ", " + n(athlete) +
         ", " + n(club) + ", " + n(from) + ", " + n(to) + ")";
}
inline std::string meet(int id, const std::string& name, const std::string& place, int from, int to, int course,
                        int status = 4) {
  return "INSERT INTO veranstaltung (id, name, ortname, datumvon, datumbis, bahnlaenge, status) VALUES (" + n(id) +
         ", " + q(name) + ", " + q(place) + ", " + n(from) + ", " + n(to) + ", " + n(course) + ", " + n(status) + ")";
}
// An event: stroke code, gender (0, 1), kind (0 Entscheidung, 5 Finale), number of swimmers.
inline std::string event(int id, int meet, int nr, int length, int stroke, int gender, int kind = 0, int anz = 1,
                         int bestenliste = 0) {
  return "INSERT INTO wettkampf (id, abschnitt, sortpos, anz, art, gens, laenge, meldegeld, nr, schwimmart,"
         " veranstaltung, bestenliste) VALUES (" +
         n(id) + ", 0, " + n(nr) + ", " + n(anz) + ", " + n(kind) + ", " + n(gender) + ", " + n(length) + ", 0, " +
         n(nr) + ", " + n(stroke) + ", " + n(meet) + ", " + n(bestenliste) + ")";
}
inline std::string result(int id, int athlete, int event, int time, int place = 1) {
  return "INSERT INTO einzelergebnis (id, sportler, wettkampf, zeittyp, zeit, platz) VALUES (" + n(id) + ", " +
         n(athlete) + ", " + n(event) + ", -2, " + n(time) + ", " + n(place) + ")";
}
inline std::string split(int id, int result, int distance, int time) {
  return "INSERT INTO zwischenergebnis (id, ergebnis, distanz, zeit) VALUES (" + n(id) + ", " + n(result) + ", " +
         n(distance) + ", " + n(time) + ")";
}
// An entry: zeittyp -1 individual, -4 relay (then athlete is a team id).
inline std::string entry(int id, int athlete, int event, int time, int kind = -1) {
  return "INSERT INTO meldung (id, sportler, wettkampf, zeittyp, zeit) VALUES (" + n(id) + ", " + n(athlete) + ", " +
         n(event) + ", " + n(kind) + ", " + n(time) + ")";
}

}  // namespace veergexptest
