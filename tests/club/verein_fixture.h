// The clubs of the club and start-right tests: club A "SV Nord" (id 0, home club, contact Anna Meier)
// and club B "TSV Süd" (id 1, federation 0, no contact). Anna (athlete 0, active) and Ben (athlete 1,
// not active) are members of A, Ben also of B. Carl coaches and officiates for A.
#pragma once

#include <string>
#include <vector>

inline const std::vector<std::string>& vereinFixture() {
  static const std::vector<std::string> statements = {
      "INSERT INTO adresse (id, name, vorname, geburtstag, geschlecht, strassenr, plz, ort, tel, fax, email, web) "
      "VALUES (0, 'SV Nord', 'SVN', 0, 0, 'Hafen 1', '20095', 'Hamburg', '040-1', '040-2', 'info@svn.de', "
      "'svn.de')",
      "INSERT INTO adresse (id, name, vorname, geburtstag, geschlecht) VALUES (1, 'TSV Süd', 'TSV', 0, 0)",
      "INSERT INTO adresse (id, name, vorname, geburtstag, geschlecht, strassenr, plz, ort, tel, fax, email) "
      "VALUES (2, 'Meier', 'Anna', 20100505, 0, 'Weg 1', '20000', 'Hamburg', '0401', '0402', 'anna@x.de')",
      "INSERT INTO adresse (id, name, vorname, geburtstag, geschlecht) VALUES (3, 'Albers', 'Ben', 20090303, 1)",
      "INSERT INTO adresse (id, name, vorname, geburtstag, geschlecht) VALUES (4, 'Zander', 'Carl', 19800101, 1)",
      "INSERT INTO verein (id, adresse, lsv, vid, home, kontakt) VALUES (0, 0, 6, 1234, 1, 2)",
      "INSERT INTO verein (id, adresse, lsv, vid, home, kontakt) VALUES (1, 1, 0, 0, 0, -1)",
      "INSERT INTO mitglied (id, adresse, nummer, beitrag, verein) VALUES (0, 2, 1, 0, 0)",
      "INSERT INTO mitglied (id, adresse, nummer, beitrag, verein) VALUES (1, 3, 2, 0, 0)",
      "INSERT INTO mitglied (id, adresse, nummer, beitrag, verein) VALUES (2, 3, 3, 0, 1)",
      "INSERT INTO sportler (id, adresse, gruppe, attest, jahreslizenz, hs, ns, aktiv) "
      "VALUES (0, 2, -1, -1, -1, 0, 0, 1)",
      "INSERT INTO sportler (id, adresse, gruppe, attest, jahreslizenz, hs, ns, aktiv) "
      "VALUES (1, 3, -1, -1, -1, 0, 0, 0)",
      "INSERT INTO trainer (id, adresse, gehalt, verein, lizenz, aktiv) VALUES (0, 4, 0, 0, -1, 1)",
      "INSERT INTO kampfrichter (id, adresse, verein, lizenz, aktiv) VALUES (0, 4, 0, -1, 1)"};
  return statements;
}

// A start right.
inline std::string vereinRight(int id, int sportler, int verein, int von, int bis) {
  return "INSERT INTO startrecht (id, sportler, verein, datumvon, datumbis) VALUES (" + std::to_string(id) + ", " +
         std::to_string(sportler) + ", " + std::to_string(verein) + ", " + std::to_string(von) + ", " +
         std::to_string(bis) + ")";
}

// A trigger "fail_<kind>_<table>" that makes every write of the kind on the table fail (when the
// condition holds).
inline std::string vereinFailTrigger(const std::string& kind, const std::string& table, const std::string& when) {
  return "CREATE TRIGGER fail_" + kind + "_" + table + " BEFORE " + kind + " ON " + table +
         (when.empty() ? "" : " WHEN " + when) + " BEGIN SELECT RAISE(ABORT, 'gesperrt'); END";
}
