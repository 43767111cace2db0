#include "club/verdef.h"

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <string_view>

#include "app/misc.h"
#include "app/sys.h"
#include "db/cascade.h"
#include "db/db.h"
#include "swim/conv.h"

namespace {

std::string num(std::int64_t v) {
  return std::to_string(v);
}

// Runs a statement without rows on the current connection.
bool run(const std::string& sql, const rt::DbParams& params = {}) {
  return dbExecute(sql, "", 1, -1, params) != 0;
}

// Reads one column of every row of a query; false after a failure.
bool ids(const std::string& sql, const rt::DbParams& params, std::vector<std::int64_t>& out) {
  if (!dbExecute(sql, "", 0, -1, params)) return false;
  while (dbNextRow()) out.push_back(dbGetLong(0));
  dbFinishQuery();
  return true;
}

constexpr const char* kPersonOrClub = kVerdefPersonOrClub;

// Fills the eight contact fields from the current row.
void readContact(VERDEF_CONTACT& c) {
  for (std::size_t i = 0; i < c.size(); ++i) c[i] = dbGetString(static_cast<int>(i));
}

// Reads one contact row (club "adresse", competition "person") into the fields: an id below 0
// empties them, a missing row leaves them. False after a failed query.
bool readContactRow(const char* statement, std::int64_t id, VERDEF_CONTACT& c) {
  if (id < 0) {
    c.fill(std::string());
    return true;
  }
  if (!dbExecute(std::string(statement) + " WHERE id = ?", "", 0, -1, {id})) return false;
  if (dbNextRow()) readContact(c);
  dbFinishQuery();
  return true;
}

// Splits the club's bank connection "holder|bank|IBAN|BIC"; missing fields are empty, further
// fields are dropped.
void splitBank(const std::string& text, VERDEF_MEET& m) {
  std::array<std::string, 4> f;
  std::size_t start = 0;
  for (std::size_t i = 0; i < f.size(); ++i) {
    if (start > text.size()) break;
    const std::size_t bar = text.find('|', start);
    f[i] = text.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
    if (bar == std::string::npos) break;
    start = bar + 1;
  }
  m.zBankKonto = f[0];
  m.zBankName = f[1];
  m.zIban = f[2];
  m.zBic = f[3];
}

// The club contact row to store for the form, written or shared; -1 for none. False after a
// failed statement.
bool clubContact(std::int64_t stored, const VERDEF_CONTACT& c, std::int64_t& contact) {
  contact = -1;
  std::vector<std::int64_t> found;
  if (stored >= 0) {
    found.clear();
    if (!ids(std::string("SELECT id FROM adresse WHERE id = ? AND NOT ") + kPersonOrClub, {stored}, found))
      return false;
    if (!found.empty()) {
      contact = stored;
      return run("UPDATE adresse SET name = ?, vorname = ?, strassenr = ?, plz = ?, ort = ?, tel = ?, fax = ?,"
                 " email = ? WHERE id = ?",
                 {c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7], contact});
    }
  }
  // Meets may share a contact row with the same values; a person's or a club's row never serves.
  found.clear();
  if (!ids(std::string("SELECT id FROM adresse"
                       " WHERE name = ? AND vorname = ? AND strassenr = ? AND plz = ? AND ort = ? AND tel = ?"
                       " AND fax = ? AND email = ?"
                       " AND EXISTS (SELECT 1 FROM veranstaltung WHERE veranstaltung.kontakt = adresse.id)"
                       " AND NOT ") +
               kPersonOrClub + " ORDER BY id",
           {c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7]}, found))
    return false;
  if (!found.empty()) {
    contact = found[0];
    return true;
  }
  if (c[0].empty()) return true;
  contact = dbNewId("adresse");
  if (contact < 0) return false;
  return run("INSERT INTO adresse (id, name, vorname, strassenr, plz, ort, tel, fax, email, geburtstag, geschlecht)"
             " VALUES (?,?,?,?,?,?,?,?,?,0,0)",
             {contact, c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7]});
}

// The competition person row of a meet: updated in place, or created. False after a failure.
bool competitionPerson(std::int64_t& id, const VERDEF_CONTACT& c) {
  if (id >= 0)
    return run("UPDATE person SET name = ?, vorname = ?, adresse = ?, plz = ?, ort = ?, telefon = ?, telefax = ?,"
               " email = ? WHERE id = ?",
               {c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7], id});
  id = dbNewId("person");
  if (id < 0) return false;
  return run("INSERT INTO person (id, name, vorname, adresse, plz, ort, telefon, telefax, email)"
             " VALUES (?,?,?,?,?,?,?,?,?)",
             {id, c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7]});
}

// The statements of one session operation on the editor database.
bool writeSession(int database, std::int64_t meet, int operation, const VERDEF_ABSCHNITT& s) {
  const bool club = database == VERDEF_DB_CLUB;
  switch (operation) {
    case VERDEF_CHANGE:
      if (club)
        return run("UPDATE abschnitt SET nr = ?, datum = ?, zeit = ?, einlass = ?, einschwimmen = ?"
                   " WHERE id = ? AND veranstaltung = ?",
                   {s.iNr, s.iDatum, s.iBeginn, s.iEinlass, s.iEinschwimmen, s.iId, meet});
      return run("UPDATE abschnitt SET nr = ?, name = ?, datum = ?, einlass = ?, einschwimmen = ?, karisitzung = ?,"
                 " techsitzung = ?, mannsitzung = ?, beginn = ?, relativ = ?, ende = ?, anlage = ?, zeitmessung = ?"
                 " WHERE id = ? AND veranstaltung = ?",
                 {s.iNr, s.zName, s.iDatum, s.iEinlass, s.iEinschwimmen, s.iKarisitzung, s.iTechsitzung,
                  s.iMannsitzung, s.iBeginn, s.zRelativ, s.iEnde, s.iAnlage, s.iZeitmessung, s.iId, meet});
    case VERDEF_ADD:
      if (club)
        return run("INSERT INTO abschnitt (id, veranstaltung, nr, datum, zeit, einlass, einschwimmen)"
                   " VALUES (?,?,?,?,?,?,?)",
                   {s.iId, meet, s.iNr, s.iDatum, s.iBeginn, s.iEinlass, s.iEinschwimmen}) &&
               run("UPDATE veranstaltung SET anzabschnitt = COALESCE(anzabschnitt, 0) + 1 WHERE id = ?", {meet});
      return run("INSERT INTO abschnitt (id, veranstaltung, nr, name, datum, einlass, einschwimmen, karisitzung,"
                 " techsitzung, mannsitzung, beginn, relativ, ende, anlage, zeitmessung)"
                 " VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
                 {s.iId, meet, s.iNr, s.zName, s.iDatum, s.iEinlass, s.iEinschwimmen, s.iKarisitzung, s.iTechsitzung,
                  s.iMannsitzung, s.iBeginn, s.zRelativ, s.iEnde, s.iAnlage, s.iZeitmessung});
    case VERDEF_DELETE:
      // The officials' assignments go with the session in both databases.
      if (!run("DELETE FROM abschnitt WHERE id = ? AND veranstaltung = ?", {s.iId, meet}) ||
          !run("DELETE FROM kampfrichterabschnitt WHERE abschnitt = ?", {s.iId}))
        return false;
      if (club)
        return run("UPDATE veranstaltung SET anzabschnitt = COALESCE(anzabschnitt, 0) - 1 WHERE id = ?", {meet}) &&
               run("UPDATE wettkampf SET abschnitt = -1, sortpos = -1 WHERE abschnitt = ? AND veranstaltung = ?",
                   {s.iId, meet});
      // The events become events of the meet without a session. Events already without one hold
      // a negated meet id, which may equal this session's id: they are left alone.
      return run("UPDATE wettkampf SET abschnitt = ?, unzugeordnet = 1, sortpos = -1"
                 " WHERE abschnitt = ? AND COALESCE(unzugeordnet, 0) <> 1",
                 {-meet, s.iId});
    default:
      return false;
  }
}

// Writes the meet row over the meet, or as a new meet for an id below 0, and commits the unit. The
// meet id, or -1 after a failure.
std::int64_t writeMeetRow(DbWriteUnit& unit, std::int64_t meet, std::initializer_list<const char*> columns,
                          rt::DbParams values, const char* key) {
  std::string sql;
  if (meet >= 0) {
    for (const char* c : columns) sql += std::string(sql.empty() ? "" : ", ") + c + " = ?";
    sql = "UPDATE veranstaltung SET " + sql + " WHERE id = ?";
    values.emplace_back(meet);
  } else {
    meet = dbNewId("veranstaltung");
    if (meet < 0) return -1;
    std::string marks = "?";
    for (const char* c : columns) {
      sql += std::string(", ") + c;
      marks += ",?";
    }
    sql = "INSERT INTO veranstaltung (id" + sql + ") VALUES (" + marks + ")";
    values.insert(values.begin(), rt::DbValue(meet));
  }
  if (!run(sql, values) || !unit.commit()) return -1;
  sysDataChanged(key);
  return meet;
}

// False, with the message, when the meet is no longer stored: nothing may be written for it.
bool meetStored(std::int64_t meet) {
  std::vector<std::int64_t> found;
  if (!ids("SELECT id FROM veranstaltung WHERE id = ?", {meet}, found)) return false;
  if (!found.empty()) return true;
  sysMessageShow("Die Veranstaltung ist nicht mehr in der Datenbank gespeichert.", "", 2, 0, 1, "OK");
  return false;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Meets

int verdefQueryMeets(int database, std::vector<VERDEF_MEET_ROW>& rows) {
  rows.clear();
  std::string sql;
  if (database == VERDEF_DB_CLUB) {
    sql = "SELECT id, name, datumvon, bahnlaenge FROM veranstaltung ORDER BY veranstaltung.datumvon DESC";
  } else if (database == VERDEF_DB_COMPETITION) {
    sql =
        "SELECT veranstaltung.id, veranstaltung.name, abschnitt.datum, anlage.bahnlaenge"
        " FROM veranstaltung"
        "      LEFT JOIN (abschnitt"
        "                 LEFT JOIN anlage ON abschnitt.anlage = anlage.id"
        "                 )"
        "      ON (abschnitt.veranstaltung = veranstaltung.id"
        "          AND abschnitt.nr = 1)"
        " ORDER BY abschnitt.datum DESC";
  } else {
    return 0;
  }
  dbSelect(database);
  if (!dbExecute(sql)) return 0;
  while (dbNextRow()) rows.push_back({dbGetLong(0), dbGetString(1), dbGetLong(2), dbGetLong(3)});
  dbFinishQuery();
  return 1;
}

int verdefMeetChoice(const std::vector<VERDEF_MEET_ROW>& rows, std::int64_t today) {
  for (std::size_t i = 0; i < rows.size(); ++i)
    if (rows[i].iDatum < today) return static_cast<int>(i);  // item i is the row above row i + 1
  return 0;
}

std::string verdefMeetText(const VERDEF_MEET_ROW& row) {
  return convDate(num(row.iDatum), CONV_DB, CONV_GERMAN) + " - " + row.zName;
}

std::int64_t verdefCreateMeet(int database, std::int64_t today) {
  if (database != VERDEF_DB_CLUB && database != VERDEF_DB_COMPETITION) return -1;
  dbSelect(database);
  const std::int64_t id = dbNewId("veranstaltung");
  if (id < 0) return -1;
  const bool ok = database == VERDEF_DB_CLUB
                      ? run("INSERT INTO veranstaltung (id, name, kontakt, datumvon, datumbis)"
                            " VALUES (?, 'Neue Veranstaltung', -1, ?, ?)",
                            {id, today, today})
                      : run("INSERT INTO veranstaltung (id, name, verantwortlicher, meldeadresse)"
                            " VALUES (?, 'Neue Veranstaltung', -1, -1)",
                            {id});
  if (!ok) return -1;
  sysDataChanged(database == VERDEF_DB_CLUB ? "db.ve.veranstaltung" : "db.wk.veranstaltung");
  return id;
}

int verdefReadMeetVe(std::int64_t meet, VERDEF_MEET& m) {
  dbSelect(DB_CLUB);
  if (!dbExecute("SELECT name, kontakt, maxstarts, meldeschlussdatum, meldeschlusszeit, web, bankverbindung,"
                 " ortname, bahnlaenge, zeitnahme, datumvon, datumbis"
                 " FROM veranstaltung WHERE id = ?",
                 "", 0, -1, {meet}))
    return 0;
  std::int64_t contact = -1;
  if (dbNextRow()) {
    m.zName = dbGetString(0);
    contact = dbGetLong(1);
    m.iMaxStarts = dbGetLong(2);
    m.iMeldeschlussDatum = dbGetLong(3);
    m.iMeldeschlussZeit = dbGetLong(4);
    m.zWebsite = dbGetString(5);
    splitBank(dbGetString(6), m);
    m.zOrt = dbGetString(7);
    m.iBahnlaenge = dbGetLong(8);
    m.iZeitnahme = dbGetLong(9);
    m.iDatumVon = dbGetLong(10);
    m.iDatumBis = dbGetLong(11);
  }
  dbFinishQuery();
  return readContactRow("SELECT name, vorname, strassenr, plz, ort, tel, fax, email FROM adresse", contact,
                        m.aMeldeadresse)
             ? 1
             : 0;
}

int verdefReadMeetWk(std::int64_t meet, VERDEF_MEET& m) {
  dbSelect(DB_COMPETITION);
  if (!dbExecute("SELECT name, veranstalter, ausrichter, website, besonderes, verantwortlicher, meldeadresse,"
                 " bankinhaber, bankiban, bankbic, bankinstitut, meldeschlussdatum, meldeschlusszeit, maxstarts"
                 " FROM veranstaltung WHERE id = ?",
                 "", 0, -1, {meet}))
    return 0;
  std::int64_t responsible = -1, entry = -1;
  if (dbNextRow()) {
    m.zName = dbGetString(0);
    m.zVeranstalter = dbGetString(1);
    m.zAusrichter = dbGetString(2);
    m.zWebsite = dbGetString(3);
    m.zBesonderes = dbGetString(4);
    responsible = dbGetLong(5);
    entry = dbGetLong(6);
    m.zBankKonto = dbGetString(7);
    m.zIban = dbGetString(8);
    m.zBic = dbGetString(9);
    m.zBankName = dbGetString(10);
    m.iMeldeschlussDatum = dbGetLong(11);
    m.iMeldeschlussZeit = dbGetLong(12);
    m.iMaxStarts = dbGetLong(13);
  }
  dbFinishQuery();
  const char* statement = "SELECT name, vorname, adresse, plz, ort, telefon, telefax, email FROM person";
  return readContactRow(statement, entry, m.aMeldeadresse) && readContactRow(statement, responsible, m.aVerantwortlicher)
             ? 1
             : 0;
}

std::int64_t verdefWriteMeetVe(std::int64_t meet, const VERDEF_MEET& m) {
  dbSelect(DB_CLUB);
  // Contact and meet stand or fall together.
  DbWriteUnit unit;
  if (!unit.ok()) return -1;
  std::int64_t stored = -1, contact = -1;
  if (meet >= 0) {
    if (!meetStored(meet)) return -1;
    std::vector<std::int64_t> found;
    if (!ids("SELECT kontakt FROM veranstaltung WHERE id = ?", {meet}, found)) return -1;
    stored = found.empty() ? -1 : found[0];
  }
  if (!clubContact(stored, m.aMeldeadresse, contact)) return -1;
  const std::string bank = m.zBankKonto + "|" + m.zBankName + "|" + m.zIban + "|" + m.zBic;
  const rt::DbParams values = {m.zName,     contact,   m.iDatumVon,   m.iDatumBis,     m.iMaxStarts,
                               m.iMeldeschlussDatum,   m.iMeldeschlussZeit,           m.zWebsite,
                               bank,        m.zOrt,    m.iBahnlaenge, m.iZeitnahme,    m.iAnzAbschnitt};
  return writeMeetRow(unit, meet,
                      {"name", "kontakt", "datumvon", "datumbis", "maxstarts", "meldeschlussdatum", "meldeschlusszeit",
                       "web", "bankverbindung", "ortname", "bahnlaenge", "zeitnahme", "anzabschnitt"},
                      values, "db.ve.veranstaltung");
}

std::int64_t verdefWriteMeetWk(std::int64_t meet, const VERDEF_MEET& m) {
  dbSelect(DB_COMPETITION);
  DbWriteUnit unit;
  if (!unit.ok()) return -1;
  std::int64_t responsible = -1, entry = -1;
  if (meet >= 0 && !meetStored(meet)) return -1;
  if (!dbExecute("SELECT verantwortlicher, meldeadresse FROM veranstaltung WHERE id = ?", "", 0, -1, {meet}))
    return -1;
  if (dbNextRow()) {
    responsible = dbGetLong(0);
    entry = dbGetLong(1);
  }
  dbFinishQuery();
  if (!competitionPerson(entry, m.aMeldeadresse) || !competitionPerson(responsible, m.aVerantwortlicher)) return -1;
  const rt::DbParams values = {m.zName,  m.zVeranstalter, m.zAusrichter,         m.zWebsite,
                               m.zBesonderes, responsible, entry,               m.zBankKonto,
                               m.zIban,  m.zBic,          m.zBankName,          m.iMeldeschlussDatum,
                               m.iMeldeschlussZeit,       m.iMaxStarts};
  return writeMeetRow(unit, meet,
                      {"name", "veranstalter", "ausrichter", "website", "besonderes", "verantwortlicher",
                       "meldeadresse", "bankinhaber", "bankiban", "bankbic", "bankinstitut", "meldeschlussdatum",
                       "meldeschlusszeit", "maxstarts"},
                      values, "db.wk.veranstaltung");
}

int verdefDeleteMeetRows(int database, std::int64_t meet) {
  if (database == VERDEF_DB_CLUB) return dbDeleteCascadeVe("veranstaltung", "id", meet, "");
  if (database == VERDEF_DB_COMPETITION) return dbDeleteCascadeWk("veranstaltung", "id", meet, "");
  return 0;
}

std::int64_t verdefDuplicateMeetVe(std::int64_t meet) {
  dbSelect(DB_CLUB);
  DbWriteUnit unit;
  if (!unit.ok()) return -1;
  sysStatus("Grunddaten der Veranstaltung werden dupliziert...");
  const std::int64_t copy = dbNewId("veranstaltung");
  if (copy < 0) return -1;
  // "||" joins texts; Access's "&" would be a bitwise AND here.
  if (!run("INSERT INTO veranstaltung (id, name, kontakt, datumvon, datumbis, maxstarts, meldeschlussdatum,"
           " meldeschlusszeit, web, bankverbindung, ortname, bahnlaenge, zeitnahme)"
           " SELECT ?, name || ' (dupliziert)', kontakt, datumvon, datumbis, maxstarts, meldeschlussdatum,"
           " meldeschlusszeit, web, bankverbindung, ortname, bahnlaenge, zeitnahme"
           " FROM veranstaltung WHERE id = ?",
           {copy, meet}))
    return -1;
  std::vector<std::int64_t> sessions;
  if (!ids("SELECT id FROM abschnitt WHERE veranstaltung = ?", {meet}, sessions)) return -1;
  for (std::int64_t s : sessions) {
    const std::int64_t t = dbNewId("abschnitt");
    if (t < 0 || !run("INSERT INTO abschnitt (id, veranstaltung, nr, datum, zeit, einlass, einschwimmen)"
                      " SELECT ?, ?, nr, datum, zeit, einlass, einschwimmen FROM abschnitt WHERE id = ?",
                      {t, copy, s}))
      return -1;
    std::vector<std::int64_t> events;
    if (!ids("SELECT id FROM wettkampf WHERE abschnitt = ?", {s}, events)) return -1;
    for (std::int64_t e : events) {
      const std::int64_t f = dbNewId("wettkampf");
      if (f < 0) return -1;
      sysStatus("Wettkämpfe werden dupliziert... (" + num(e) + "->" + num(f) + ")");
      if (!run("INSERT INTO wettkampf (id, veranstaltung, abschnitt, nr, anz, laenge, schwimmart, gens, art,"
               " meldegeld, bestenliste, sortpos)"
               " SELECT ?, ?, ?, nr, anz, laenge, schwimmart, gens, art, meldegeld, bestenliste, sortpos"
               " FROM wettkampf WHERE id = ?",
               {f, copy, t, e}))
        return -1;
      std::vector<std::int64_t> rankings, times;
      if (!ids("SELECT id FROM wertung WHERE wettkampf = ?", {e}, rankings)) return -1;
      for (std::int64_t r : rankings) {
        const std::int64_t n = dbNewId("wertung");
        if (n < 0 || !run("INSERT INTO wertung (id, wettkampf, typ, jgvon, jgbis, sortpos)"
                          " SELECT ?, ?, typ, jgvon, jgbis, sortpos FROM wertung WHERE id = ?",
                          {n, f, r}))
          return -1;
      }
      if (!ids("SELECT id FROM pflichtzeit WHERE wettkampf = ?", {e}, times)) return -1;
      for (std::int64_t q : times) {
        const std::int64_t n = dbNewId("pflichtzeit");
        if (n < 0 || !run("INSERT INTO pflichtzeit (id, wettkampf, typ, wertmin, wertmax, zeit)"
                          " SELECT ?, ?, typ, wertmin, wertmax, zeit FROM pflichtzeit WHERE id = ?",
                          {n, f, q}))
          return -1;
      }
    }
  }
  if (!unit.commit()) return -1;
  sysStatus(" ");
  for (const char* key : {"db.ve.veranstaltung", "db.ve.abschnitt", "db.ve.wettkampf", "db.ve.wertung",
                          "db.ve.pflichtzeit"})
    sysDataChanged(key);
  return copy;
}

// ---------------------------------------------------------------------------------------------
// Sessions

int verdefLoadSessionRows(int database, std::int64_t meet, std::vector<VERDEF_ABSCHNITT>& list) {
  list.clear();
  if (database != VERDEF_DB_CLUB && database != VERDEF_DB_COMPETITION) return 0;
  dbSelect(database);
  const bool club = database == VERDEF_DB_CLUB;
  const std::string columns = club ? "SELECT id, nr, datum, zeit, einlass, einschwimmen"
                                   : "SELECT id, nr, name, datum, einlass, einschwimmen, karisitzung, techsitzung,"
                                     " mannsitzung, beginn, relativ, ende, anlage, zeitmessung";
  if (!dbExecute(columns + " FROM abschnitt WHERE veranstaltung = ? ORDER BY nr", "", 0, -1, {meet})) return 0;
  while (dbNextRow()) {
    VERDEF_ABSCHNITT s;
    s.iId = dbGetLong(0);
    s.iNr = dbGetLong(1);
    if (club) {
      s.iDatum = dbGetLong(2);
      s.iBeginn = dbGetLong(3);
      s.iEinlass = dbGetLong(4);
      s.iEinschwimmen = dbGetLong(5);
    } else {
      s.zName = dbGetString(2);
      s.iDatum = dbGetLong(3);
      s.iEinlass = dbGetLong(4);
      s.iEinschwimmen = dbGetLong(5);
      s.iKarisitzung = dbGetLong(6);
      s.iTechsitzung = dbGetLong(7);
      s.iMannsitzung = dbGetLong(8);
      s.iBeginn = dbGetLong(9);
      s.zRelativ = dbGetString(10);
      s.iEnde = dbGetLong(11);
      s.iAnlage = dbGetLong(12);
      s.iZeitmessung = dbGetLong(13);
    }
    list.push_back(std::move(s));
  }
  dbFinishQuery();
  return 1;
}

std::string verdefSessionFault(std::vector<VERDEF_ABSCHNITT>& list, bool competition) {
  std::stable_sort(list.begin(), list.end(),
                   [](const VERDEF_ABSCHNITT& a, const VERDEF_ABSCHNITT& b) { return a.iNr < b.iNr; });
  for (std::size_t i = 0; i < list.size(); ++i) {
    const VERDEF_ABSCHNITT& s = list[i];
    if (i > 0 && s.iNr == list[i - 1].iNr)
      return "Die Abschnitts-Nr. " + num(s.iNr) + " kann nur einmal vergeben werden.";
    if (s.iAnlage == -1 && competition) return "Es muss eine Wettkampfanlage ausgewählt werden.";
    if (s.iEnde >= 1 && s.iEnde < s.iBeginn)
      return "Das Uhrzeit des Abschnittsendes darf nicht vor der des Beginns liegen.";
  }
  return {};
}

int verdefStoreSession(int database, std::int64_t meet, int operation, std::int64_t session,
                       const VERDEF_ABSCHNITT& form, std::vector<VERDEF_ABSCHNITT>& list) {
  if (database != VERDEF_DB_CLUB && database != VERDEF_DB_COMPETITION) return 0;
  if (meet < 0 || (session < 0 && operation != VERDEF_ADD)) return 0;
  dbSelect(database);
  if (!meetStored(meet)) return 0;
  const std::vector<VERDEF_ABSCHNITT> before = list;
  auto at = std::find_if(list.begin(), list.end(), [session](const VERDEF_ABSCHNITT& s) { return s.iId == session; });
  VERDEF_ABSCHNITT row = form;
  if (operation == VERDEF_CHANGE || operation == VERDEF_DELETE) {
    if (at == list.end()) return 0;
    row.iId = session;
    if (operation == VERDEF_CHANGE)
      *at = row;
    else
      list.erase(at);
  } else if (operation == VERDEF_ADD) {
    row.iId = dbNewId("abschnitt");
    if (row.iId < 0) return 0;
    list.push_back(row);
  } else {
    return 0;
  }
  if (operation != VERDEF_DELETE) {
    const std::string fault = verdefSessionFault(list, database == VERDEF_DB_COMPETITION);
    if (!fault.empty()) {
      list = before;
      sysMessageShow(fault, "", 2, 0, 1, "OK");
      return 0;
    }
  }
  dbSelect(database);
  DbWriteUnit unit;
  if (!unit.ok() || !writeSession(database, meet, operation, row) || !unit.commit()) {
    list = before;
    return 0;
  }
  sysDataChanged(database == VERDEF_DB_CLUB ? "db.ve.abschnitt" : "db.wk.abschnitt");
  return 1;
}

int verdefQueryPools(std::vector<VERDEF_POOL>& pools) {
  pools.clear();
  dbSelect(DB_COMPETITION);
  if (!dbExecute("SELECT id, name, bahnlaenge, erstebahn, letztebahn FROM anlage ORDER BY name")) return 0;
  while (dbNextRow()) pools.push_back({dbGetLong(0), dbGetString(1), dbGetLong(2), dbGetLong(3), dbGetLong(4)});
  dbFinishQuery();
  return 1;
}

std::string verdefPoolText(const VERDEF_POOL& pool) {
  return pool.zName + " (Bahn " + num(pool.iErsteBahn) + " bis " + num(pool.iLetzteBahn) + ")";
}

std::string verdefSessionText(const VERDEF_ABSCHNITT& session) {
  return num(session.iNr) + " - " + convDate(num(session.iDatum), CONV_DB, CONV_DSV);
}
