/*
 * Reads, checks and writes the definition of a meet with its sessions, events, rankings and
 * qualifying times in one of two databases, club or competition, whose tables and columns differ.
 * Load functions turn rows into plain lists, and for events and rankings they first store a
 * position for rows that have none. Store functions apply one change, addition or deletion to the
 * caller's list, write it inside a DbWriteUnit and put the old list back when that fails. The
 * small helpers run on whatever connection was selected last, so dbSelect has to come before them.
 * A write is announced through sysDataChanged only once it has succeeded.
 */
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

using misc::num;

// Runs a statement without rows on the current connection.
bool run(const std::string& sql, const rt::DbParams& params = {}) {
  return dbExecute(sql, "", 1, -1, params) != 0;
}

// Reads one column of every row of a query; false after a failure.
bool ids(const std::string& sql, const rt::DbParams& params, std::vector<std::int64_t>& out) {
  // The ids are appended to out, which is not cleared here, so callers pass an empty vector.
  if (!dbExecute(sql, "", 0, -1, params)) return false;
  while (dbNextRow()) out.push_back(dbGetLong(0));
  // The query is ended before the ids are used, so a caller such as verdefDuplicateMeetVe can run
  // further statements for each id without an open result.
  dbFinishQuery();
  return true;
}

// An SQL condition on adresse rows. clubContact puts NOT in front of it, so that saving the
// contact of a meet cannot overwrite the address of a person or a club.
constexpr const char* kPersonOrClub = kVerdefPersonOrClub;

// Fills the eight contact fields from the current row.
void readContact(VERDEF_CONTACT& c) {
  // Column i is field i. The SELECT lists given to readContactRow and the parameters in
  // clubContact and competitionPerson all keep this order: name, first name, street, postcode,
  // town, phone, fax, e-mail. Changing it in one place would mix up the fields in the others.
  for (std::size_t i = 0; i < c.size(); ++i) c[i] = dbGetString(static_cast<int>(i));
}

// Reads one contact row (club "adresse", competition "person") into the fields: an id below 0
// empties them, a missing row leaves them. False after a failed query.
bool readContactRow(const char* statement, std::int64_t id, VERDEF_CONTACT& c) {
  // A new meet is stored with -1 for its contacts (verdefCreateMeet), so this is an ordinary case
  // and counts as success without a query.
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
  // For "A|B" the first pass puts A into f[0] and moves start to 2; the second finds no further
  // separator, puts B into f[1] and stops, so IBAN and BIC become empty.
  std::array<std::string, 4> f;
  std::size_t start = 0;
  for (std::size_t i = 0; i < f.size(); ++i) {
    if (start > text.size()) break;
    const std::size_t bar = text.find(kVerdefBankSeparator, start);
    f[i] = text.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
    if (bar == std::string::npos) break;
    // After a separator at the very end start equals the length of the text, which find and substr
    // accept: the next field is simply empty.
    start = bar + 1;
  }
  m.zBankKonto = f[0];
  m.zBankName = f[1];
  m.zIban = f[2];
  m.zBic = f[3];
}

// What the stored bank connection holds after its four fields, from the separator on: the transfer
// sheet's purpose, which the form does not show.
std::string storedBeyondBank(const std::string& text) {
  // For "A|B|C|D|purpose" the four searches stop at positions 1, 3, 5 and 7, and the result is
  // "|purpose". The separator stays in front because verdefWriteMeetVe appends the result directly
  // behind the BIC. With fewer than four separators there is nothing to keep.
  std::size_t at = 0;
  for (int field = 0; field < 4; ++field) {
    at = text.find(kVerdefBankSeparator, field == 0 ? 0 : at + 1);
    if (at == std::string::npos) return "";
  }
  return text.substr(at);
}

// The club contact row to store for the form, written or shared; -1 for none. False after a
// failed statement.
bool clubContact(std::int64_t stored, const VERDEF_CONTACT& c, std::int64_t& contact) {
  // Three ways lead to a row: the stored one is updated in place, otherwise a row with the same
  // values that another meet uses is shared, otherwise a new one is inserted. The -1 set here is
  // what remains when none of them applies.
  contact = -1;
  std::vector<std::int64_t> found;
  if (stored >= 0) {
    found.clear();
    // An empty result means that the stored row is gone or belongs to a person or a club. The meet
    // then lets go of it, and the search below goes on as if it had no contact yet.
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
  // All eight values must be equal and some meet must already point to the row. A column holding
  // NULL is not equal to an empty text in SQL, so such a row is not shared.
  if (!ids(std::string("SELECT id FROM adresse"
                       " WHERE name = ? AND vorname = ? AND strassenr = ? AND plz = ? AND ort = ? AND tel = ?"
                       " AND fax = ? AND email = ?"
                       " AND EXISTS (SELECT 1 FROM veranstaltung WHERE veranstaltung.kontakt = adresse.id)"
                       " AND NOT ") +
               kPersonOrClub + " ORDER BY id",
           {c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7]}, found))
    return false;
  if (!found.empty()) {
    // The rows come ordered by id, so of several equal ones the lowest id is taken each time.
    contact = found[0];
    return true;
  }
  // Without a name no row is created. This is a success with contact still -1, and the meet is
  // stored without a contact.
  if (c[0].empty()) return true;
  contact = dbNewId("adresse");
  if (contact < 0) return false;
  // The zeros fill geburtstag and geschlecht, columns of adresse for which a meet's contact has no
  // field.
  return run("INSERT INTO adresse (id, name, vorname, strassenr, plz, ort, tel, fax, email, geburtstag, geschlecht)"
             " VALUES (?,?,?,?,?,?,?,?,?,0,0)",
             {contact, c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7]});
}

// The competition person row of a meet: updated in place, or created. False after a failure.
bool competitionPerson(std::int64_t& id, const VERDEF_CONTACT& c) {
  // Unlike clubContact this looks for no equal row to share: an id below 0 gets a row of its own,
  // even when all fields are empty. The id is passed by reference because the caller must write a
  // newly created one into the meet row afterwards.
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
  // Runs inside the DbWriteUnit of verdefStoreSession. Several statements are joined by && or ||,
  // so the first failure ends the work and the caller does not commit.
  const bool club = database == VERDEF_DB_CLUB;
  switch (operation) {
    // The club table has fewer columns and names the start zeit, the competition table beginn;
    // both take it from iBeginn. The meet id in the WHERE part keeps a session of another meet
    // untouched.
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
    // The club's meet row keeps the number of its sessions in anzabschnitt, so an added session
    // raises it in the same unit and a deleted one lowers it. COALESCE lets a count that is still
    // NULL start from 0, since NULL + 1 would stay NULL.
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
      // Club events stay in the meet with session -1, the value by which verdefLoadEventRows finds
      // the unassigned ones. The competition events further down get the negated meet id and a
      // flag instead: for meet 7 they hold abschnitt -7 and unzugeordnet 1.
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
  // Builds the statement from the column names, so values must be in the same order as columns.
  // For the columns a and b the update reads "a = ?, b = ?" and the insert "(id, a, b) VALUES
  // (?,?,?)".
  std::string sql;
  if (meet >= 0) {
    for (const char* c : columns) sql += std::string(sql.empty() ? "" : ", ") + c + " = ?";
    sql = "UPDATE veranstaltung SET " + sql + " WHERE id = ?";
    // The id goes to the end here because the WHERE part holds the last placeholder; for an insert
    // it goes to the front.
    values.emplace_back(meet);
  } else {
    meet = dbNewId("veranstaltung");
    if (meet < 0) return -1;
    // The first mark belongs to the id, which is not among the columns. Each column then adds a
    // comma and a mark, so marks and names stay equal in number.
    std::string marks = "?";
    for (const char* c : columns) {
      sql += std::string(", ") + c;
      marks += ",?";
    }
    sql = "INSERT INTO veranstaltung (id" + sql + ") VALUES (" + marks + ")";
    values.insert(values.begin(), rt::DbValue(meet));
  }
  // The caller opened the unit and has already written the contact rows in it, so this commit
  // makes them and the meet row valid together. The announcement follows the commit, when the new
  // data can be read.
  if (!run(sql, values) || !unit.commit()) return -1;
  sysDataChanged(key);
  return meet;
}

// False, with the message, when the meet is no longer stored: nothing may be written for it.
bool meetStored(std::int64_t meet) {
  // Another place may have deleted the meet while its form was open. An UPDATE that matches no row
  // is no error in SQL, so without this question the loss would go unnoticed. A failed query also
  // gives false, but without the message below.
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
    // Date and pool length of a competition meet come from its session number 1 and that session's
    // pool. The condition nr = 1 stands in the ON part because in a WHERE part it would drop every
    // meet that has no such session; as it is, those meets stay in the list.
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
    // Any other database number ends here, before a connection is selected, with rows already
    // empty.
    return 0;
  }
  dbSelect(database);
  if (!dbExecute(sql)) return 0;
  while (dbNextRow()) rows.push_back({dbGetLong(0), dbGetString(1), dbGetLong(2), dbGetLong(3)});
  dbFinishQuery();
  return 1;
}

// Needs the rows with the latest date first. Row 0 is item 1, and item 0 stands for no meet. With
// the dates 20240901, 20240601 and 20240301 and today 20240501 the loop stops at index 2 and
// returns item 2, the meet of 20240601, the next one to come. A meet dated today is not below
// today and so still counts as coming.
int verdefMeetChoice(const std::vector<VERDEF_MEET_ROW>& rows, std::int64_t today, bool keepAMeet) {
  for (std::size_t i = 0; i < rows.size(); ++i)
    if (rows[i].iDatum < today) {
      if (i == 0 && keepAMeet) return 1;  // all have begun: the latest
      return static_cast<int>(i);         // item i is the row above row i + 1
    }
  // With no rows at all the size is 0, so item 0 results in both cases.
  return keepAMeet ? static_cast<int>(rows.size()) : 0;  // none has begun: the nearest (the last row)
}

// A row with date 20240601 and name "Cup" reads "01.06.2024 - Cup".
std::string verdefMeetText(const VERDEF_MEET_ROW& row) {
  return convDate(num(row.iDatum), CONV_DB, CONV_GERMAN) + " - " + row.zName;
}

std::int64_t verdefCreateMeet(int database, std::int64_t today) {
  if (database != VERDEF_DB_CLUB && database != VERDEF_DB_COMPETITION) return -1;
  dbSelect(database);
  const std::int64_t id = dbNewId("veranstaltung");
  if (id < 0) return -1;
  // The contacts start as -1, which the read functions take as none. Only the club row gets dates,
  // both today; a competition meet gets its date through its first session, as verdefQueryMeets
  // reads it.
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
  // Stays -1 when the meet has no row. The contact fields are then emptied, the other fields of m
  // keep what the caller had in them, and the result is still 1, so 1 does not prove that the meet
  // exists.
  std::int64_t contact = -1;
  if (dbNextRow()) {
    m.zName = dbGetString(0);
    contact = dbGetLong(1);
    m.iMaxStarts = dbGetLong(2);
    m.iMeldeschlussDatum = dbGetLong(3);
    m.iMeldeschlussZeit = dbGetLong(4);
    m.zWebsite = dbGetString(5);
    // The club database keeps the whole bank connection in one column. Whatever follows the fourth
    // field is not put into m; verdefWriteMeetVe reads it again from the stored row when saving.
    splitBank(dbGetString(6), m);
    m.zOrt = dbGetString(7);
    m.iBahnlaenge = dbGetLong(8);
    m.iZeitnahme = dbGetLong(9);
    m.iDatumVon = dbGetLong(10);
    m.iDatumBis = dbGetLong(11);
  }
  // The meet's query is ended before the contact is read by a query of its own, which is why the
  // contact id was kept in a local variable.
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
  // Both ids stay -1 for a meet without a row, and readContactRow then empties both contacts.
  std::int64_t responsible = -1, entry = -1;
  if (dbNextRow()) {
    m.zName = dbGetString(0);
    m.zVeranstalter = dbGetString(1);
    m.zAusrichter = dbGetString(2);
    m.zWebsite = dbGetString(3);
    m.zBesonderes = dbGetString(4);
    responsible = dbGetLong(5);
    entry = dbGetLong(6);
    // The competition database has a column for each part of the bank connection, so nothing is
    // split here and a separator inside a field does no harm.
    m.zBankKonto = dbGetString(7);
    m.zIban = dbGetString(8);
    m.zBic = dbGetString(9);
    m.zBankName = dbGetString(10);
    m.iMeldeschlussDatum = dbGetLong(11);
    m.iMeldeschlussZeit = dbGetLong(12);
    m.iMaxStarts = dbGetLong(13);
  }
  dbFinishQuery();
  // The columns are named differently from those of the club's adresse table, adresse being the
  // street here, but they stand in the order that readContact expects.
  const char* statement = "SELECT name, vorname, adresse, plz, ort, telefon, telefax, email FROM person";
  return readContactRow(statement, entry, m.aMeldeadresse) && readContactRow(statement, responsible, m.aVerantwortlicher)
             ? 1
             : 0;
}

// Returns the message for the first field that contains the separator, or an empty text. A holder
// stored as "A|B" would be read back by splitBank as holder A and bank B, with every later part
// moved one field on.
std::string verdefBankSeparatorFault(std::initializer_list<std::pair<std::string_view, std::string_view>> fields) {
  for (const auto& [caption, text] : fields)
    if (text.find(kVerdefBankSeparator) != std::string_view::npos)
      return "Das Zeichen \"" + std::string(1, kVerdefBankSeparator) + "\" ist im Feld \"" + std::string(caption) +
             "\" nicht möglich: es trennt die Teile der gespeicherten Bankverbindung.";
  return "";
}

std::int64_t verdefWriteMeetVe(std::int64_t meet, const VERDEF_MEET& m) {
  // The check comes before the unit is opened, so a refused text leaves the database untouched and
  // no unit is open while the message is shown.
  const std::string fault = verdefBankSeparatorFault(
      {{"Kontoinhaber", m.zBankKonto}, {"Kreditinstitut", m.zBankName}, {"IBAN", m.zIban}, {"BIC", m.zBic}});
  if (!fault.empty()) {
    sysMessageShow(fault + " Die Veranstaltung wurde nicht gespeichert.", "", 2, 0, 1, "OK");
    return -1;
  }
  dbSelect(DB_CLUB);
  // Contact and meet stand or fall together.
  DbWriteUnit unit;
  if (!unit.ok()) return -1;
  std::int64_t stored = -1, contact = -1;
  // Empty fields still get their separators, which keeps each part at its place: holder A and IBAN
  // X alone give "A||X|".
  std::string bank = m.zBankKonto + kVerdefBankSeparator + m.zBankName + kVerdefBankSeparator + m.zIban +
                     kVerdefBankSeparator + m.zBic;
  if (meet >= 0) {
    // This has to come before clubContact, which would otherwise write a contact row for a meet
    // that no longer exists.
    if (!meetStored(meet)) return -1;
    if (!dbExecute("SELECT kontakt, bankverbindung FROM veranstaltung WHERE id = ?", "", 0, -1, {meet})) return -1;
    if (dbNextRow()) {
      stored = dbGetLong(0);
      // Without this, saving the form would cut off the part behind the BIC that the form never
      // showed.
      bank += storedBeyondBank(dbGetString(1));
    }
    // Ends the query before clubContact runs its own statements on the same connection.
    dbFinishQuery();
  }
  // The contact is settled first because the meet row stores its id.
  if (!clubContact(stored, m.aMeldeadresse, contact)) return -1;
  // These values and the column names passed to writeMeetRow belong together by position; a new
  // column needs its entry at the same place in both.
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
  // For a new meet the id is below 0 and matches no row, so both ids stay -1 and competitionPerson
  // creates two person rows.
  if (!dbExecute("SELECT verantwortlicher, meldeadresse FROM veranstaltung WHERE id = ?", "", 0, -1, {meet}))
    return -1;
  if (dbNextRow()) {
    responsible = dbGetLong(0);
    entry = dbGetLong(1);
  }
  dbFinishQuery();
  // Both ids are passed by reference and hold the ids of the written rows afterwards, so this must
  // happen before values is built from them.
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
  // The two databases have different dependent tables, so each has its own cascade function, whose
  // result is handed on. No announcement is made here.
  if (database == VERDEF_DB_CLUB) return dbDeleteCascadeVe("veranstaltung", "id", meet, "");
  if (database == VERDEF_DB_COMPETITION) return dbDeleteCascadeWk("veranstaltung", "id", meet, "");
  return 0;
}

// Copies from the top down: the meet, each session, each event of that session, then the event's
// rankings and qualifying times. Each level gets a new id, which the level below stores as its
// parent. Everything lies in one unit, and a failure at any depth returns -1 without the commit.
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
    // t is the copy of session s. The events read for s below are stored under t, so the pairing
    // of old and new id must hold for the whole pass.
    const std::int64_t t = dbNewId("abschnitt");
    if (t < 0 || !run("INSERT INTO abschnitt (id, veranstaltung, nr, datum, zeit, einlass, einschwimmen)"
                      " SELECT ?, ?, nr, datum, zeit, einlass, einschwimmen FROM abschnitt WHERE id = ?",
                      {t, copy, s}))
      return -1;
    std::vector<std::int64_t> events;
    if (!ids("SELECT id FROM wettkampf WHERE abschnitt = ?", {s}, events)) return -1;
    for (std::int64_t e : events) {
      // f is the copy of event e, and it gets the new meet and the new session. Rankings and
      // qualifying times are looked up with e and stored with f.
      const std::int64_t f = dbNewId("wettkampf");
      if (f < 0) return -1;
      sysStatus("Wettkämpfe werden dupliziert... (" + num(e) + "->" + num(f) + ")");
      if (!run("INSERT INTO wettkampf (id, veranstaltung, abschnitt, nr, anz, laenge, schwimmart, gens, art,"
               " meldegeld, bestenliste, sortpos)"
               " SELECT ?, ?, ?, nr, anz, laenge, schwimmart, gens, art, meldegeld, bestenliste, sortpos"
               " FROM wettkampf WHERE id = ?",
               {f, copy, t, e}))
        return -1;
      // Both lists are declared inside the event loop because ids only appends: kept from one
      // event to the next, they would give a later event the rows of an earlier one too.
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
  // Rows may have been added to all five tables, so each of them is announced, and only after the
  // commit.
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
  // The order of these columns fixes the indexes in the loop below. The two lists differ from the
  // third column on, so each branch there has its own numbering.
  const std::string columns = club ? "SELECT id, nr, datum, zeit, einlass, einschwimmen"
                                   : "SELECT id, nr, name, datum, einlass, einschwimmen, karisitzung, techsitzung,"
                                     " mannsitzung, beginn, relativ, ende, anlage, zeitmessung";
  if (!dbExecute(columns + " FROM abschnitt WHERE veranstaltung = ? ORDER BY nr", "", 0, -1, {meet})) return 0;
  while (dbNextRow()) {
    VERDEF_ABSCHNITT s;
    s.iId = dbGetLong(0);
    s.iNr = dbGetLong(1);
    // The start is column 3 in the club list and column 9 in the competition list. Fields for
    // which the club has no column keep the defaults of VERDEF_ABSCHNITT.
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

// Sorts the caller's list by session number and leaves it sorted, also when a fault is found.
// Equal numbers then stand side by side, so comparing each row with the one before finds every
// duplicate. The fault returned is the first one in number order; an empty text means none.
std::string verdefSessionFault(std::vector<VERDEF_ABSCHNITT>& list, bool competition) {
  std::stable_sort(list.begin(), list.end(),
                   [](const VERDEF_ABSCHNITT& a, const VERDEF_ABSCHNITT& b) { return a.iNr < b.iNr; });
  for (std::size_t i = 0; i < list.size(); ++i) {
    const VERDEF_ABSCHNITT& s = list[i];
    if (i > 0 && s.iNr == list[i - 1].iNr)
      return "Die Abschnitts-Nr. " + num(s.iNr) + " kann nur einmal vergeben werden.";
    // Only competition sessions need a pool, since the club table has no column for one.
    if (s.iAnlage == -1 && competition) return "Es muss eine Wettkampfanlage ausgewählt werden.";
    // An end below 1 counts as not given and is not compared. End 900 with start 1000 is a fault,
    // end 0 with start 1000 is not, and an end equal to the start passes.
    if (s.iEnde >= 1 && s.iEnde < s.iBeginn)
      return "Das Uhrzeit des Abschnittsendes darf nicht vor der des Beginns liegen.";
  }
  return {};
}

int verdefStoreSession(int database, std::int64_t meet, int operation, std::int64_t session,
                       const VERDEF_ABSCHNITT& form, std::vector<VERDEF_ABSCHNITT>& list) {
  if (database != VERDEF_DB_CLUB && database != VERDEF_DB_COMPETITION) return 0;
  // Only an added session may come without an id, because it receives one below.
  if (meet < 0 || (session < 0 && operation != VERDEF_ADD)) return 0;
  dbSelect(database);
  if (!meetStored(meet)) return 0;
  // The list is changed and sorted before anything is written, so each failure after that has to
  // restore it from this copy.
  const std::vector<VERDEF_ABSCHNITT> before = list;
  // The iterator serves only the change and delete branches. push_back in the add branch may
  // invalidate it, so it must not be used after that.
  auto at = std::find_if(list.begin(), list.end(), [session](const VERDEF_ABSCHNITT& s) { return s.iId == session; });
  VERDEF_ABSCHNITT row = form;
  if (operation == VERDEF_CHANGE || operation == VERDEF_DELETE) {
    if (at == list.end()) return 0;
    // The id comes from the parameter, whatever id the form's row carries.
    row.iId = session;
    if (operation == VERDEF_CHANGE)
      *at = row;
    else
      list.erase(at);
  } else if (operation == VERDEF_ADD) {
    // The new id goes into row, which is both put into the list and written, so list and database
    // agree on it.
    row.iId = dbNewId("abschnitt");
    if (row.iId < 0) return 0;
    list.push_back(row);
  } else {
    return 0;
  }
  // A deletion skips the check: it cannot create a double number, and a fault in another session
  // must not prevent it.
  if (operation != VERDEF_DELETE) {
    const std::string fault = verdefSessionFault(list, database == VERDEF_DB_COMPETITION);
    if (!fault.empty()) {
      // The list is put back before the message appears, so whatever is drawn meanwhile shows the
      // stored state.
      list = before;
      sysMessageShow(fault, "", 2, 0, 1, "OK");
      return 0;
    }
  }
  dbSelect(database);
  DbWriteUnit unit;
  // The parts are tried in this order and the first failure skips the rest, so nothing is written
  // without an open unit and nothing is committed after a failed statement.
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

// A pool "Halle" with first lane 1 and last lane 8 reads "Halle (Bahn 1 bis 8)".
std::string verdefPoolText(const VERDEF_POOL& pool) {
  return pool.zName + " (Bahn " + num(pool.iErsteBahn) + " bis " + num(pool.iLetzteBahn) + ")";
}

std::string verdefSessionText(const VERDEF_ABSCHNITT& session) {
  return num(session.iNr) + " - " + convDate(num(session.iDatum), CONV_DB, CONV_DSV);
}

// ---------------------------------------------------------------------------------------------
// Events

namespace {

// An event without a session of the competition database holds the negated meet id, which for
// meet 0 is the id of a session: such events never join a session.
constexpr const char* kAssigned = " AND COALESCE(wettkampf.unzugeordnet, 0) <> 1";

// The nine columns here stand in the same order as the first nine of the competition list, with
// laenge in the place of distanz, so readEvent can use the same indexes for both. A column
// inserted in the middle would shift every index behind it.
constexpr const char* kClubEventColumns =
    "wettkampf.sortpos, wettkampf.nr, wettkampf.anz, wettkampf.art, wettkampf.gens, wettkampf.laenge,"
    " wettkampf.meldegeld, wettkampf.schwimmart, wettkampf.bestenliste";
constexpr const char* kCompetitionEventColumns =
    "wettkampf.sortpos, wettkampf.nr, wettkampf.anz, wettkampf.art, wettkampf.gens, wettkampf.distanz,"
    " wettkampf.meldegeld, wettkampf.schwimmart, wettkampf.bestenliste, wettkampf.name, wettkampf.zusatz,"
    " wettkampf.zwischenzeiten, wettkampf.sortierung, wettkampf.sortierungrf, wettkampf.doppelbahn,"
    " wettkampf.maxlaeufe, wettkampf.meldegeldrueck, wettkampf.meldegeldenm, wettkampf.beginn, wettkampf.ende,"
    " wettkampf.pausenach, wettkampf.pausetext, wettkampf.pauselauf";

// Reads the event columns that start at column `at` of the current row.
void readEvent(VERDEF_WETTKAMPF& e, int at, bool club) {
  // The offset lets one function serve two queries: assigned events have three columns in front of
  // these, unassigned ones just their id.
  e.iSortpos = dbGetLong(at);
  e.iNr = dbGetLong(at + 1);
  e.iAnz = dbGetLong(at + 2);
  e.iArt = dbGetLong(at + 3);
  e.iGens = dbGetLong(at + 4);
  e.iDistanz = dbGetLong(at + 5);
  e.iMeldegeld = dbGetLong(at + 6);
  e.iSchwimmart = dbGetLong(at + 7);
  e.iBestenliste = dbGetLong(at + 8);
  // The club query delivers no further columns, so the remaining fields keep their defaults.
  if (club) return;
  e.zName = dbGetString(at + 9);
  e.zZusatz = dbGetString(at + 10);
  e.iZwischenzeiten = dbGetLong(at + 11);
  e.iSortierung = dbGetLong(at + 12);
  e.iSortierungRf = dbGetLong(at + 13);
  e.iDoppelbahn = dbGetLong(at + 14);
  e.iMaxLaeufe = dbGetLong(at + 15);
  e.iMeldegeldRueck = dbGetLong(at + 16);
  e.iMeldegeldEnm = dbGetLong(at + 17);
  e.iBeginn = dbGetLong(at + 18);
  e.iEnde = dbGetLong(at + 19);
  e.iPauseNach = dbGetLong(at + 20);
  e.zPauseText = dbGetString(at + 21);
  e.iPauseLauf = dbGetLong(at + 22);
}

bool validDatabase(int database) {
  return database == VERDEF_DB_CLUB || database == VERDEF_DB_COMPETITION;
}

// The event's session columns: club abschnitt, competition abschnitt and unzugeordnet.
rt::DbParams sessionOf(int database, std::int64_t meet, const VERDEF_WETTKAMPF& e) {
  // Gives one value for the club and two for the competition, matching the placeholders in
  // writeEvent. For meet 7, an event without a session gives -1 in the club database and -7 with
  // flag 1 in the competition database; an event in session 3 gives 3, and there 3 with flag 0.
  if (database == VERDEF_DB_CLUB) return {e.iAbschnitt < 0 ? std::int64_t{-1} : e.iAbschnitt};
  if (e.iAbschnitt < 0) return {-meet, std::int64_t{1}};
  return {e.iAbschnitt, std::int64_t{0}};
}

bool writeEvent(int database, std::int64_t meet, int operation, const VERDEF_WETTKAMPF& e) {
  const bool club = database == VERDEF_DB_CLUB;
  // The list starts with the session columns, and each branch adds the other values before or
  // behind them. The order has to follow the placeholders of its statement exactly, since nothing
  // but the position connects them.
  rt::DbParams p = sessionOf(database, meet, e);
  switch (operation) {
    case VERDEF_CHANGE:
      if (club) {
        // The position stays: an event moved to another session keeps its number there.
        p.insert(p.end(), {e.iAnz, e.iArt, e.iGens, e.iDistanz, e.iMeldegeld, e.iNr, e.iSchwimmart, e.iBestenliste,
                           e.iId, meet});
        return run("UPDATE wettkampf SET abschnitt = ?, anz = ?, art = ?, gens = ?, laenge = ?, meldegeld = ?, nr = ?,"
                   " schwimmart = ?, bestenliste = ? WHERE id = ? AND veranstaltung = ?",
                   p);
      }
      // Here the sort position is written along with the rest. The WHERE part names only the
      // event, because competition events reach their meet through the session or through the
      // negated id and not through a column of their own.
      p.insert(p.end(), {e.iSortpos, e.iNr, e.zName, e.zZusatz, e.iAnz, e.iDistanz, e.iSchwimmart, e.iGens, e.iArt,
                         e.iBestenliste, e.iZwischenzeiten, e.iSortierung, e.iSortierungRf, e.iDoppelbahn,
                         e.iMaxLaeufe, e.iMeldegeld, e.iMeldegeldRueck, e.iMeldegeldEnm, e.iBeginn, e.iEnde,
                         e.iPauseNach, e.zPauseText, e.iPauseLauf, e.iId});
      return run("UPDATE wettkampf SET abschnitt = ?, unzugeordnet = ?, sortpos = ?, nr = ?, name = ?, zusatz = ?,"
                 " anz = ?, distanz = ?, schwimmart = ?, gens = ?, art = ?, bestenliste = ?, zwischenzeiten = ?,"
                 " sortierung = ?, sortierungrf = ?, doppelbahn = ?, maxlaeufe = ?, meldegeld = ?, meldegeldrueck = ?,"
                 " meldegeldenm = ?, beginn = ?, ende = ?, pausenach = ?, pausetext = ?, pauselauf = ? WHERE id = ?",
                 p);
    case VERDEF_ADD:
      if (club) {
        // Id and meet stand before the session in the insert, so they are put in front of what
        // sessionOf gave.
        p.insert(p.begin(), {e.iId, meet});
        p.insert(p.end(), {e.iSortpos, e.iNr, e.iAnz, e.iDistanz, e.iSchwimmart, e.iGens, e.iArt, e.iMeldegeld,
                           e.iBestenliste});
        return run("INSERT INTO wettkampf (id, veranstaltung, abschnitt, sortpos, nr, anz, laenge, schwimmart, gens,"
                   " art, meldegeld, bestenliste) VALUES (?,?,?,?,?,?,?,?,?,?,?,?)",
                   p);
      }
      p.insert(p.begin(), e.iId);
      p.insert(p.end(), {e.iSortpos, e.iNr, e.zName, e.zZusatz, e.iAnz, e.iDistanz, e.iSchwimmart, e.iGens, e.iArt,
                         e.iBestenliste, e.iZwischenzeiten, e.iSortierung, e.iSortierungRf, e.iDoppelbahn,
                         e.iMaxLaeufe, e.iMeldegeld, e.iMeldegeldRueck, e.iMeldegeldEnm, e.iPauseNach, e.zPauseText,
                         e.iPauseLauf});
      // The two zeros among the placeholders are beginn and ende: an added event starts without
      // these times whatever e holds, which is why the parameters above leave them out.
      return run("INSERT INTO wettkampf (id, abschnitt, unzugeordnet, sortpos, nr, name, zusatz, anz, distanz,"
                 " schwimmart, gens, art, bestenliste, zwischenzeiten, sortierung, sortierungrf, doppelbahn, maxlaeufe,"
                 " meldegeld, meldegeldrueck, meldegeldenm, beginn, ende, pausenach, pausetext, pauselauf)"
                 " VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,0,0,?,?,?)",
                 p);
    case VERDEF_DELETE:
      if (club) {
        // What hangs on the event stays without event, so a later event of the same id inherits nothing.
        if (!run("DELETE FROM wettkampf WHERE id = ? AND veranstaltung = ?", {e.iId, meet})) return false;
        // These rows are kept and only lose their event, unlike in the competition database, where
        // the cascade below removes what depends on it. The table names come from this fixed list,
        // so joining them into the statement is no matter of user input.
        for (const char* table : {"wertung", "einzelergebnis", "meldung", "pflichtzeit"})
          if (!run(std::string("UPDATE ") + table + " SET wettkampf = -1 WHERE wettkampf = ?", {e.iId})) return false;
        return true;
      }
      return dbDeleteCascadeWk("wettkampf", "id", e.iId, "") != 0;
    default:
      return false;
  }
}

const char* eventKey(int database) {
  return database == VERDEF_DB_CLUB ? "db.ve.wettkampf" : "db.wk.wettkampf";
}

// Rows without a sort position (0) get their place within their group. `select` yields the group,
// the row's id and its sort position, in the order that counts; the rows are read first and
// numbered after the query has ended.
bool numberUnsorted(const std::string& select, std::int64_t meet, const std::string& table) {
  // The query must take the meet as its one parameter. Updates for single rows follow without a
  // unit of their own, and the first one that fails ends the work with false.
  if (!dbExecute(select, "", 0, -1, {meet})) return false;
  std::vector<std::pair<std::int64_t, std::int64_t>> numbering;
  std::int64_t group = 0, counter = 0;
  // Needed because a group may itself be 0, the starting value of group; the first row would
  // otherwise be taken for a continuation.
  bool first = true;
  while (dbNextRow()) {
    // Rows that already have a position are counted as well. In a group with the positions 1, 0, 0
    // the counter runs 1, 2, 3, so the second row gets 2 and the third 3.
    counter = first || dbGetLong(0) != group ? 1 : counter + 1;
    first = false;
    group = dbGetLong(0);
    if (dbGetLong(2) == 0) numbering.emplace_back(dbGetLong(1), counter);
  }
  dbFinishQuery();
  for (const auto& [id, position] : numbering)
    if (!run("UPDATE " + table + " SET sortpos = ? WHERE id = ?", {position, id})) return false;
  return true;
}

}  // namespace

int verdefLoadEventRows(int database, std::int64_t meet, std::vector<VERDEF_WETTKAMPF>& list) {
  list.clear();
  if (!validDatabase(database)) return 0;
  dbSelect(database);
  const bool club = database == VERDEF_DB_CLUB;
  // The club event names its meet itself, while the competition event is found through its
  // session. Both forms contain one placeholder for the meet, so the queries below can share their
  // parameters.
  const std::string joined = club ? " FROM wettkampf, abschnitt WHERE wettkampf.abschnitt = abschnitt.id"
                                    " AND wettkampf.veranstaltung = ?"
                                  : std::string(" FROM wettkampf, abschnitt WHERE wettkampf.abschnitt = abschnitt.id"
                                                " AND abschnitt.veranstaltung = ?") +
                                        kAssigned;
  // The counter counts every event of a session in number order.
  if (!numberUnsorted("SELECT abschnitt.id, wettkampf.id, wettkampf.sortpos" + joined + " ORDER BY abschnitt.nr, wettkampf.nr",
                      meet, "wettkampf"))
    return 0;

  const char* columns = club ? kClubEventColumns : kCompetitionEventColumns;
  if (!dbExecute(std::string("SELECT wettkampf.id, abschnitt.id, abschnitt.nr, ") + columns + joined +
                     " ORDER BY abschnitt.nr, wettkampf.sortpos, wettkampf.nr",
                 "", 0, -1, {meet}))
    return 0;
  // The first three columns are event id, session id and session number, so the event's own
  // columns begin at 3.
  while (dbNextRow()) {
    VERDEF_WETTKAMPF e;
    e.iId = dbGetLong(0);
    e.iAbschnitt = dbGetLong(1);
    e.iAbschnittNr = dbGetLong(2);
    readEvent(e, 3, club);
    list.push_back(std::move(e));
  }
  dbFinishQuery();
  // Events without a session are read separately because the join above cannot find them. They
  // follow the assigned ones in the list, and their session fields keep the defaults.
  const std::string unassigned =
      club ? " FROM wettkampf WHERE wettkampf.abschnitt = -1 AND wettkampf.veranstaltung = ?"
           : " FROM wettkampf WHERE wettkampf.abschnitt = ? AND wettkampf.unzugeordnet = 1";
  // The parameter matches what writeSession and sessionOf store: the meet's id for the club, the
  // negated one for the competition.
  if (!dbExecute(std::string("SELECT wettkampf.id, ") + columns + unassigned + " ORDER BY wettkampf.sortpos, wettkampf.nr",
                 "", 0, -1, {club ? meet : -meet}))
    return 0;
  while (dbNextRow()) {
    VERDEF_WETTKAMPF e;
    e.iId = dbGetLong(0);
    readEvent(e, 1, club);
    list.push_back(std::move(e));
  }
  dbFinishQuery();
  return 1;
}

// The less important key is sorted first, and the second stable sort keeps its order within each
// session. Session and position pairs (2,1), (1,2), (1,1) become (2,1), (1,1), (1,2) and then
// (1,1), (1,2), (2,1).
void verdefSortEvents(std::vector<VERDEF_WETTKAMPF>& list) {
  std::stable_sort(list.begin(), list.end(),
                   [](const VERDEF_WETTKAMPF& a, const VERDEF_WETTKAMPF& b) { return a.iSortpos < b.iSortpos; });
  std::stable_sort(list.begin(), list.end(), [](const VERDEF_WETTKAMPF& a, const VERDEF_WETTKAMPF& b) {
    return a.iAbschnittNr < b.iAbschnittNr;
  });
}

// Sorts the caller's list by event number and round and leaves it that way, so the sorting that
// verdefSortEvents gives is lost after a call.
std::string verdefEventFault(std::vector<VERDEF_WETTKAMPF>& list) {
  std::stable_sort(list.begin(), list.end(), [](const VERDEF_WETTKAMPF& a, const VERDEF_WETTKAMPF& b) {
    return a.iNr != b.iNr ? a.iNr < b.iNr : a.iArt < b.iArt;
  });
  for (std::size_t i = 0; i < list.size(); ++i) {
    const VERDEF_WETTKAMPF& e = list[i];
    if (e.iNr < 1) return "Die kleinste Wettkampfnummer muss mindestens 1 sein.";
    // Number and iArt together must be unique: number 5 may occur once for each round, and only
    // the same number with the same iArt is refused. After the sort such a pair stands side by
    // side.
    if (i > 0 && e.iNr == list[i - 1].iNr && e.iArt == list[i - 1].iArt)
      return "Die Wettkampf-Nr. " + num(e.iNr) + " kann nur einmal vergeben werden.";
    if (e.iAnz < 1) return "Die Anzahl der pro Start antretenden Sportler darf nicht kleiner 1 sein.";
    // A refund equal to the fee is allowed.
    if (e.iMeldegeld < e.iMeldegeldRueck)
      return "Es darf nicht mehr Meldegeld zurückerstattet werden, als gezahlt wurde.";
  }
  return {};
}

int verdefStoreEvent(int database, std::int64_t meet, int operation, const VERDEF_WETTKAMPF& row,
                     std::vector<VERDEF_WETTKAMPF>& list) {
  if (!validDatabase(database) || meet < 0) return 0;
  dbSelect(database);
  if (!meetStored(meet)) return 0;
  const std::vector<VERDEF_WETTKAMPF> before = list;
  // A copy, because an added event gets its id here while the caller's row stays unchanged. The
  // caller finds the new event in the list.
  VERDEF_WETTKAMPF e = row;
  // As in verdefStoreSession, the iterator must not be used after push_back.
  auto at = std::find_if(list.begin(), list.end(), [&](const VERDEF_WETTKAMPF& x) { return x.iId == row.iId; });
  if (operation == VERDEF_CHANGE || operation == VERDEF_DELETE) {
    if (at == list.end()) return 0;
    if (operation == VERDEF_CHANGE)
      *at = e;
    else
      list.erase(at);
  } else if (operation == VERDEF_ADD) {
    e.iId = dbNewId("wettkampf");
    if (e.iId < 0) return 0;
    list.push_back(e);
  } else {
    return 0;
  }
  // The check covers the whole list with the new row in it, so a fault of another event also stops
  // an addition or a change. A deletion goes ahead without it.
  if (operation != VERDEF_DELETE) {
    const std::string fault = verdefEventFault(list);
    if (!fault.empty()) {
      list = before;
      sysMessageShow(fault, "", 2, 0, 1, "OK");
      return 0;
    }
  }
  dbSelect(database);
  DbWriteUnit unit;
  // The list was changed and perhaps sorted anew by the check, so a failure brings back contents
  // and order together.
  if (!unit.ok() || !writeEvent(database, meet, operation, e) || !unit.commit()) {
    list = before;
    return 0;
  }
  sysDataChanged(eventKey(database));
  return 1;
}

// Moves the event past its neighbour in the list, so the list must be in the order of
// verdefSortEvents; direction -1 moves it up and 1 down.
int verdefMoveEventRows(int database, std::int64_t meet, std::int64_t event, int direction,
                        std::vector<VERDEF_WETTKAMPF>& list) {
  if (!validDatabase(database) || meet < 0 || (direction != -1 && direction != 1)) return 0;
  auto at = std::find_if(list.begin(), list.end(), [&](const VERDEF_WETTKAMPF& x) { return x.iId == event; });
  if (at == list.end()) return 0;
  // Signed indexes are needed: moving the first event up gives j = -1, which the next line must
  // recognise as outside the list.
  const std::ptrdiff_t i = at - list.begin(), j = i + direction;
  // A neighbour from another session ends the move with 0, because positions count only within one
  // session.
  if (j < 0 || j >= static_cast<std::ptrdiff_t>(list.size()) || list[j].iAbschnitt != list[i].iAbschnitt) return 0;
  dbSelect(database);
  const std::vector<VERDEF_WETTKAMPF> before = list;
  // First the positions change hands, then the rows. With A at 1 and B at 2 this gives A 2, B 1
  // and then the order B 1, A 2, so the list stays sorted without sorting it again.
  std::swap(list[i].iSortpos, list[j].iSortpos);
  std::swap(list[i], list[j]);
  DbWriteUnit unit;
  // Both positions are written in one unit. If only one update became valid, the two events would
  // share a position and their order would be open.
  if (!unit.ok() || !run("UPDATE wettkampf SET sortpos = ? WHERE id = ?", {list[j].iSortpos, list[j].iId}) ||
      !run("UPDATE wettkampf SET sortpos = ? WHERE id = ?", {list[i].iSortpos, list[i].iId}) || !unit.commit()) {
    list = before;
    return 0;
  }
  sysDataChanged(eventKey(database));
  return 1;
}

// Four swimmers over 100 give "4 x 100m " followed by stroke and gender; with one swimmer the
// count is left out.
std::string verdefEventDistanceText(const VERDEF_WETTKAMPF& e) {
  return (e.iAnz > 1 ? num(e.iAnz) + " x " : std::string()) + num(e.iDistanz) + "m " +
         convStrokeTechnique(num(e.iSchwimmart), "", CONV_DB, CONV_GERMAN, 0) + " " +
         convGender(num(e.iGens), CONV_DB, CONV_GERMAN);
}

std::string verdefEventLabel(const VERDEF_WETTKAMPF& e) {
  // The round is added in brackets only for iArt above 0, which tells events with the same number
  // apart.
  return num(e.iNr) + " - " + verdefEventDistanceText(e) +
         (e.iArt > 0 ? " (" + convRound(num(e.iArt), CONV_DB, CONV_GERMAN) + ")" : std::string());
}

// ---------------------------------------------------------------------------------------------
// Rankings and qualifying times

namespace {

// The rankings' table and its bound columns in the editor database.
struct RankingTable {
  // Also the name for which dbNewId is asked when a ranking is added or copied.
  const char* table;
  // The columns of the lower and upper bound, read into iWertMin and iWertMax for both databases.
  const char* from;
  const char* to;
  // The name under which a stored change is announced.
  const char* key;
};
// Every number other than the club's gives the competition table. The database number is not
// checked here; verdefStoreRanking leaves that to storeRow, which refuses a wrong one before using
// the names.
RankingTable rankingTable(int database) {
  if (database == VERDEF_DB_CLUB) return {"wertung", "jgvon", "jgbis", "db.ve.wertung"};
  return {"standardwertung", "wertmin", "wertmax", "db.wk.standardwertung"};
}

// The joins from a table of the event's rows to the meet M (one parameter).
std::string meetJoin(int database, const std::string& table) {
  // The text starts at FROM and ends inside the WHERE part, so a caller puts its columns in front
  // and an ORDER BY behind. It holds one placeholder, for the meet.
  if (database == VERDEF_DB_CLUB)
    return " FROM " + table + ", wettkampf WHERE " + table + ".wettkampf = wettkampf.id AND wettkampf.veranstaltung = ?";
  // kAssigned leaves out events without a session, so their rankings and qualifying times do not
  // appear in the competition lists.
  return " FROM " + table + ", wettkampf, abschnitt WHERE " + table +
         ".wettkampf = wettkampf.id AND wettkampf.abschnitt = abschnitt.id AND abschnitt.veranstaltung = ?" + kAssigned;
}

bool writeRanking(int database, int operation, const VERDEF_WERTUNG& w) {
  const bool club = database == VERDEF_DB_CLUB;
  switch (operation) {
    case VERDEF_CHANGE:
      if (club)
        return run("UPDATE wertung SET wettkampf = ?, sortpos = ?, typ = ?, jgvon = ?, jgbis = ? WHERE id = ?",
                   {w.iWettkampf, w.iSortpos, w.iTyp, w.iWertMin, w.iWertMax, w.iId});
      // The column tabelle is not touched by a change. An added ranking gets -1 there, and
      // verdefCopyRankingRows carries the value of the source over.
      return run("UPDATE standardwertung SET wettkampf = ?, sortpos = ?, typ = ?, wertmin = ?, wertmax = ?, name = ?,"
                 " sieger = ?, unterdruecken = ?, keinplatz = ? WHERE id = ?",
                 {w.iWettkampf, w.iSortpos, w.iTyp, w.iWertMin, w.iWertMax, w.zName, w.zSieger, w.iUnterdruecken,
                  w.iKeinPlatz, w.iId});
    case VERDEF_ADD:
      if (club)
        return run("INSERT INTO wertung (id, wettkampf, sortpos, typ, jgvon, jgbis) VALUES (?,?,?,?,?,?)",
                   {w.iId, w.iWettkampf, w.iSortpos, w.iTyp, w.iWertMin, w.iWertMax});
      return run("INSERT INTO standardwertung (id, sortpos, wettkampf, typ, wertmin, wertmax, name, sieger,"
                 " unterdruecken, keinplatz, tabelle) VALUES (?,?,?,?,?,?,?,?,?,?,-1)",
                 {w.iId, w.iSortpos, w.iWettkampf, w.iTyp, w.iWertMin, w.iWertMax, w.zName, w.zSieger,
                  w.iUnterdruecken, w.iKeinPlatz});
    case VERDEF_DELETE:
      // Only the table differs between the databases here; its name comes from the fixed entries
      // of rankingTable.
      return run(std::string("DELETE FROM ") + rankingTable(database).table + " WHERE id = ?", {w.iId});
    default:
      return false;
  }
}

// Table and columns are the same in both databases, so no database number is needed; the selected
// connection decides.
bool writeQualifyingTime(int operation, const VERDEF_PFLICHTZEIT& q) {
  switch (operation) {
    case VERDEF_CHANGE:
      return run("UPDATE pflichtzeit SET wettkampf = ?, typ = ?, wertmin = ?, wertmax = ?, zeit = ? WHERE id = ?",
                 {q.iWettkampf, q.iTyp, q.iWertMin, q.iWertMax, q.iZeit, q.iId});
    case VERDEF_ADD:
      return run("INSERT INTO pflichtzeit (id, wettkampf, typ, wertmin, wertmax, zeit) VALUES (?,?,?,?,?,?)",
                 {q.iId, q.iWettkampf, q.iTyp, q.iWertMin, q.iWertMax, q.iZeit});
    case VERDEF_DELETE:
      return run("DELETE FROM pflichtzeit WHERE id = ?", {q.iId});
    default:
      return false;
  }
}

// One store of a ranking or qualifying time: the list first, then the statement in a unit; the
// list as before whenever nothing was written.
template <typename Row, typename Write>
int storeRow(int database, std::int64_t meet, int operation, const Row& row, std::vector<Row>& list,
             const char* table, const char* key, Write write) {
  // The list needs no check of its contents here, unlike with sessions and events. write receives
  // the row with its final id and runs inside the unit, table serves for the new id and key for
  // the announcement.
  if (!validDatabase(database) || meet < 0) return 0;
  dbSelect(database);
  if (!meetStored(meet)) return 0;
  const std::vector<Row> before = list;
  Row r = row;
  // Rows are found by id, so for a change or deletion the caller's row must carry the id of the
  // stored one; an id not in the list ends with 0 before anything is altered.
  auto at = std::find_if(list.begin(), list.end(), [&](const Row& x) { return x.iId == row.iId; });
  if (operation == VERDEF_CHANGE || operation == VERDEF_DELETE) {
    if (at == list.end()) return 0;
    if (operation == VERDEF_CHANGE)
      *at = r;
    else
      list.erase(at);
  } else if (operation == VERDEF_ADD) {
    r.iId = dbNewId(table);
    if (r.iId < 0) return 0;
    list.push_back(r);
  } else {
    return 0;
  }
  // An added row is already in the list at this point and disappears from it again when the unit
  // cannot be opened, the statement fails or the commit does.
  DbWriteUnit unit;
  if (!unit.ok() || !write(r) || !unit.commit()) {
    list = before;
    return 0;
  }
  sysDataChanged(key);
  return 1;
}

}  // namespace

int verdefLoadRankingRows(int database, std::int64_t meet, std::vector<VERDEF_WERTUNG>& list) {
  list.clear();
  if (!validDatabase(database)) return 0;
  dbSelect(database);
  const RankingTable t = rankingTable(database);
  const std::string table = t.table;
  const std::string joined = meetJoin(database, table);
  // Each event is a group of its own, and its rankings count from the lowest bound upwards. Two
  // new rankings with the lower bounds 2008 and 2010 get the positions 1 and 2; the id decides
  // between equal bounds.
  if (!numberUnsorted("SELECT wettkampf.id, " + table + ".id, " + table + ".sortpos" + joined + " ORDER BY wettkampf.id, " +
                          table + "." + t.from + ", " + table + ".id",
                      meet, table))
    return 0;

  const bool club = database == VERDEF_DB_CLUB;
  const std::string p = table + ".";
  // Both tables share these six columns, so the indexes 0 to 5 below hold for either; the
  // competition's four extra ones follow behind.
  std::string columns = p + "id, " + p + "wettkampf, " + p + "sortpos, " + p + "typ, " + p + t.from + ", " + p + t.to;
  if (!club) columns += ", " + p + "name, " + p + "sieger, " + p + "unterdruecken, " + p + "keinplatz";
  // Club rankings come in their stored order, competition rankings by lower bound, although
  // positions are kept for both.
  if (!dbExecute("SELECT " + columns + joined + " ORDER BY wettkampf.id, " + p + (club ? "sortpos" : t.from), "", 0,
                 -1, {meet}))
    return 0;
  while (dbNextRow()) {
    VERDEF_WERTUNG w;
    w.iId = dbGetLong(0);
    w.iWettkampf = dbGetLong(1);
    w.iSortpos = dbGetLong(2);
    w.iTyp = dbGetLong(3);
    w.iWertMin = dbGetLong(4);
    w.iWertMax = dbGetLong(5);
    if (!club) {
      w.zName = dbGetString(6);
      w.zSieger = dbGetString(7);
      w.iUnterdruecken = dbGetLong(8);
      w.iKeinPlatz = dbGetLong(9);
    }
    list.push_back(std::move(w));
  }
  dbFinishQuery();
  return 1;
}

int verdefStoreRanking(int database, std::int64_t meet, int operation, const VERDEF_WERTUNG& row,
                       std::vector<VERDEF_WERTUNG>& list) {
  const RankingTable t = rankingTable(database);
  // The lambda only adds database and operation, which storeRow does not pass to the writer.
  return storeRow(database, meet, operation, row, list, t.table, t.key,
                  [&](const VERDEF_WERTUNG& w) { return writeRanking(database, operation, w); });
}

int verdefCopyRankingRows(int database, std::int64_t source, const std::vector<std::int64_t>& targets) {
  if (!validDatabase(database)) return 0;
  dbSelect(database);
  const RankingTable t = rankingTable(database);
  const std::string table = t.table;
  // id and wettkampf are left out because the insert sets them anew; everything else is copied
  // inside the database.
  const std::string columns = database == VERDEF_DB_CLUB
                                  ? "sortpos, typ, jgvon, jgbis"
                                  : "sortpos, typ, wertmin, wertmax, name, sieger, unterdruecken, keinplatz, tabelle";
  DbWriteUnit unit;
  if (!unit.ok()) return 0;
  std::vector<std::int64_t> rankings;
  // The source's rankings are read once, before the first insert. A target that equals the source
  // therefore gets each of them one more time and not the fresh copies as well.
  if (!ids("SELECT id FROM " + table + " WHERE wettkampf = ? ORDER BY id", {source}, rankings)) return 0;
  // Three rankings and two targets give six new rows. Rankings that a target already has stay
  // beside the copies.
  for (std::int64_t target : targets)
    for (std::int64_t r : rankings) {
      const std::int64_t n = dbNewId(table);
      if (n < 0 || !run("INSERT INTO " + table + " (id, wettkampf, " + columns + ") SELECT ?, ?, " + columns +
                            " FROM " + table + " WHERE id = ?",
                        {n, target, r}))
        return 0;
    }
  // All targets are served or none: any failure above leaves before this commit.
  if (!unit.commit()) return 0;
  sysDataChanged(t.key);
  return 1;
}

// Works as verdefSortEvents does: position first, then the event as the stronger key. Events are
// ordered by their id here, not by their number.
void verdefSortRankings(std::vector<VERDEF_WERTUNG>& list) {
  std::stable_sort(list.begin(), list.end(),
                   [](const VERDEF_WERTUNG& a, const VERDEF_WERTUNG& b) { return a.iSortpos < b.iSortpos; });
  std::stable_sort(list.begin(), list.end(),
                   [](const VERDEF_WERTUNG& a, const VERDEF_WERTUNG& b) { return a.iWettkampf < b.iWettkampf; });
}

int verdefLoadQualifyingRows(int database, std::int64_t meet, std::vector<VERDEF_PFLICHTZEIT>& list) {
  list.clear();
  if (!validDatabase(database)) return 0;
  dbSelect(database);
  // Qualifying times have no sort position, so nothing is numbered first, and loading them writes
  // nothing.
  if (!dbExecute("SELECT pflichtzeit.id, pflichtzeit.wettkampf, pflichtzeit.typ, pflichtzeit.wertmin,"
                 " pflichtzeit.wertmax, pflichtzeit.zeit" +
                     meetJoin(database, "pflichtzeit") + " ORDER BY wettkampf.id, pflichtzeit.wertmin",
                 "", 0, -1, {meet}))
    return 0;
  // The braces fill VERDEF_PFLICHTZEIT in the order of its fields, so the columns of the query
  // have to stay in that order.
  while (dbNextRow())
    list.push_back({dbGetLong(0), dbGetLong(1), dbGetLong(2), dbGetLong(3), dbGetLong(4), dbGetLong(5)});
  dbFinishQuery();
  return 1;
}

int verdefStoreQualifyingTime(int database, std::int64_t meet, int operation, const VERDEF_PFLICHTZEIT& row,
                              std::vector<VERDEF_PFLICHTZEIT>& list) {
  // Here the database number only picks the key before storeRow checks it, so a wrong number still
  // ends with 0.
  return storeRow(database, meet, operation, row, list, "pflichtzeit",
                  database == VERDEF_DB_CLUB ? "db.ve.pflichtzeit" : "db.wk.pflichtzeit",
                  [&](const VERDEF_PFLICHTZEIT& q) { return writeQualifyingTime(operation, q); });
}

// Restores the order of verdefLoadQualifyingRows, event id and then lower bound, after a store has
// appended a row or changed its bounds. Times with equal keys keep their places.
void verdefSortQualifyingTimes(std::vector<VERDEF_PFLICHTZEIT>& list) {
  std::stable_sort(list.begin(), list.end(),
                   [](const VERDEF_PFLICHTZEIT& a, const VERDEF_PFLICHTZEIT& b) { return a.iWertMin < b.iWertMin; });
  std::stable_sort(list.begin(), list.end(), [](const VERDEF_PFLICHTZEIT& a, const VERDEF_PFLICHTZEIT& b) {
    return a.iWettkampf < b.iWettkampf;
  });
}
