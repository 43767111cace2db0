// Participants of a hosted meet: clubs with contact persons, athletes, officials and their overviews.
#include "meet/wkstamm.h"

#include <map>

#include "app/misc.h"
#include "db/cascade.h"
#include "db/db.h"
#include "db/wkcore.h"
#include "exchange/csvexp.h"
#include "print/VecVi.h"
#include "print/exp.h"
#include "rt/date.h"
#include "swim/conv.h"
#include "swim/values.h"

namespace {

// Placeholder text for arguments the caller does not supply: the text columns of a delete and the
// last text of an official's update.
const std::string kIgnore(DB_IGNORE_TEXT);

// The conv functions used below take their codes as text, so numeric columns pass through here
// first.
std::string dec(std::int64_t v) {
  return std::to_string(v);
}

// Runs a query whose first row answers whether something exists: 1 found, 0 not, -1 failed.
int exists(const std::string& sql, const rt::DbParams& params) {
  // Only the first row is fetched and the result is closed before returning. After a failed
  // dbExecute there is no dbFinishQuery, a pattern the other queries here follow too.
  dbSelect(DB_COMPETITION);
  if (!dbExecute(sql, "", 0, -1, params)) return -1;
  const int found = dbNextRow() ? 1 : 0;
  dbFinishQuery();
  return found;
}

// The contact person of a club: its id, -1 when the club has none, -2 after a failed query.
std::int64_t contactOf(std::int64_t club) {
  dbSelect(DB_COMPETITION);
  // The inner join gives no row when the club's kontakt points to a person who is gone, so that
  // case also answers -1 and wkstammSaveClub then creates a new person.
  if (!dbExecute("SELECT person.id FROM verein, person WHERE verein.kontakt = person.id AND verein.id = ?", "", 0,
                 -1, {club}))
    return -2;
  const std::int64_t id = dbNextRow() ? dbGetLong(0) : -1;
  dbFinishQuery();
  return id;
}

// The array is positional: name, first name, address, postcode, town, telephone, telefax, e-mail,
// in the order in which wkstammQueryClub fills zContact.
int writeContact(DB_WRITE_OP op, std::int64_t id, const std::array<std::string, 8>& c) {
  return wkcoreWritePerson(op, id, c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7]);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Clubs

int wkstammQueryClubList(std::int64_t meet, std::vector<WKSTAMM_CLUB_ROW>& rows) {
  // Emptied before the query, so a failure leaves no old rows behind. A meet without clubs also
  // gives an empty list, but returns 1 instead of 0.
  rows.clear();
  dbSelect(DB_COMPETITION);
  if (!dbExecute("SELECT id, name, land, lsv, dsv FROM verein WHERE veranstaltung = ? ORDER BY verein.name", "", 0,
                 -1, {meet}))
    return 0;
  while (dbNextRow()) rows.push_back({dbGetLong(0), dbGetString(1), dbGetString(2), dbGetLong(3), dbGetLong(4)});
  dbFinishQuery();
  return 1;
}

std::vector<std::string> wkstammClubTexts(const WKSTAMM_CLUB_ROW& row) {
  return {row.zName, row.zLand, convFederation(dec(row.iLsv), CONV_DB, CONV_GERMAN), dec(row.iDsv)};
}

// Returns 1 only when the club exists within this meet. A failed query and an unknown id both give
// 0 and leave the form as it was.
int wkstammQueryClub(std::int64_t meet, std::int64_t club, WKSTAMM_CLUB_FORM& form) {
  dbSelect(DB_COMPETITION);
  // Joined from the club's side, so that a club whose contact person is gone still opens.
  if (!dbExecute("SELECT verein.name, verein.lsv, verein.dsv, verein.land, person.name, person.vorname,"
                 " person.adresse, person.plz, person.ort, person.telefon, person.telefax, person.email"
                 " FROM verein LEFT JOIN person ON verein.kontakt = person.id"
                 " WHERE verein.veranstaltung = ? AND verein.id = ?",
                 "", 0, -1, {meet, club}))
    return 0;
  int found = 0;
  if (dbNextRow()) {
    form.zName = dbGetString(0);
    form.iLsv = dbGetLong(1);
    form.zDsv = dec(dbGetLong(2));
    form.zLand = dbGetString(3);
    // Result columns 4 to 11 are the contact fields; their order in the SELECT fixes the meaning
    // of each zContact slot, which writeContact relies on when saving.
    for (int i = 0; i < 8; ++i) form.zContact[static_cast<std::size_t>(i)] = dbGetString(4 + i);
    found = 1;
  }
  dbFinishQuery();
  return found;
}

// A negative club id inserts, any other updates. The person is written before the club because the
// club row stores the person's id. The failing paths return before unit.commit(), and 1 is
// returned only after the commit succeeded.
int wkstammSaveClub(std::int64_t meet, std::int64_t club, const WKSTAMM_CLUB_FORM& form) {
  if (meet < 0 || form.zName.empty()) return 0;
  dbSelect(DB_COMPETITION);
  // Contact person and club stand or fall together.
  DbWriteUnit unit;
  if (!unit.ok()) return 0;
  const std::int64_t dsv = miscTextToInt(form.zDsv);
  // A new club cannot have a contact yet, so the lookup is skipped and -1 leads to the insert
  // branch below.
  std::int64_t kontakt = club < 0 ? -1 : contactOf(club);
  // A failed lookup must not be treated like "no contact": going on would insert a second person
  // and point the club at it.
  if (kontakt == -2) return 0;
  if (kontakt >= 0) {
    if (!writeContact(DB_WRITE_UPDATE, kontakt, form.zContact)) return 0;
  } else {
    dbSelect(DB_COMPETITION);
    // The new id is needed twice, for the person row and for the club's kontakt column, so it is
    // fetched here and kept.
    kontakt = dbNewId("person");
    if (kontakt < 0 || !writeContact(DB_WRITE_INSERT, kontakt, form.zContact)) return 0;
  }
  if (club < 0) {
    dbSelect(DB_COMPETITION);
    const std::int64_t id = dbNewId("verein");
    if (id < 0 || !wkcoreWriteVerein(DB_WRITE_INSERT, id, meet, form.zName, kontakt, form.zLand, form.iLsv, dsv))
      return 0;
  } else if (!wkcoreWriteVerein(DB_WRITE_UPDATE, club, meet, form.zName, kontakt, form.zLand, form.iLsv, dsv)) {
    return 0;
  }
  // Selected again so that the commit does not depend on which database the writers above left
  // selected.
  dbSelect(DB_COMPETITION);
  return unit.commit() ? 1 : 0;
}

// Only the id identifies the row; the placeholders fill the remaining parameters. The writer's
// result is passed through unchanged.
int wkstammDeleteClub(std::int64_t club) {
  return wkcoreWriteVerein(DB_WRITE_DELETE, club, DB_IGNORE_INT, kIgnore, DB_IGNORE_INT, kIgnore, DB_IGNORE_INT,
                           DB_IGNORE_INT);
}

// ---------------------------------------------------------------------------------------------
// Athletes

namespace {

// An athlete with the name of its club (empty when the club is gone).
constexpr const char* kAthleteColumns =
    "SELECT sportler.id, sportler.name, sportler.vorname, sportler.gens, sportler.datum, sportler.dsvid,"
    " sportler.verein, sportler.nation1, sportler.nation2, sportler.nation3, verein.name"
    " FROM sportler LEFT JOIN verein ON sportler.verein = verein.id";

// Reads the current row by position, so a row must have been fetched and the indexes must follow
// kAthleteColumns: 7 to 9 are the nations, 10 the club name. A column inserted in the middle of
// the SELECT shifts everything after it.
WKSTAMM_ATHLETE readAthlete() {
  WKSTAMM_ATHLETE a;
  a.iId = dbGetLong(0);
  a.zName = dbGetString(1);
  a.zVorname = dbGetString(2);
  a.iGens = dbGetLong(3);
  a.iDatum = dbGetLong(4);
  a.iDsvId = dbGetLong(5);
  a.iVerein = dbGetLong(6);
  for (int i = 0; i < 3; ++i) a.zNation[static_cast<std::size_t>(i)] = dbGetString(7 + i);
  a.zVereinName = dbGetString(10);
  return a;
}

}  // namespace

// Lists the athletes of a meet, or of one club when club is 0 or greater. The condition on
// verein.veranstaltung drops athletes whose club is gone despite the LEFT JOIN, as their meet is
// NULL; wkstammQueryAthlete still finds them by id.
int wkstammQueryAthleteList(std::int64_t meet, std::int64_t club, int sort, std::vector<WKSTAMM_ATHLETE>& rows) {
  rows.clear();
  std::string sql = std::string(kAthleteColumns) + " WHERE verein.veranstaltung = ?";
  rt::DbParams params{meet};
  if (club >= 0) {
    sql += " AND verein.id = ?";
    // Parameters are bound in the order of the question marks, so the club has to follow the meet.
    params.push_back(club);
  }
  switch (sort) {
    case kWkstammSortBirth:
      // No second sort key here: the order of athletes with the same date is left to the database.
      sql += " ORDER BY sportler.datum";
      break;
    case kWkstammSortClub:
      sql += " ORDER BY verein.name, sportler.gens, sportler.name, sportler.vorname";
      break;
    default:
      // Any other sort value ends up here: grouped by gens, then alphabetical.
      sql += " ORDER BY sportler.gens, sportler.name, sportler.vorname";
      break;
  }
  dbSelect(DB_COMPETITION);
  if (!dbExecute(sql, "", 0, -1, params)) return 0;
  while (dbNextRow()) rows.push_back(readAthlete());
  dbFinishQuery();
  return 1;
}

// Dates are numbers of the form yyyymmdd, so dividing by 10000 leaves the year: 20090314 gives
// 2009, and so does 20090000, the form wkstammBirthDate builds from a bare year.
std::vector<std::string> wkstammAthleteTexts(const WKSTAMM_ATHLETE& row) {
  return {miscFormatName(row.zName, row.zVorname), dec(row.iDatum / 10000), dec(row.iDsvId), row.zVereinName};
}

// The athlete is overwritten only when a row was found. The result 0 covers both an unknown id and
// a failed query.
int wkstammQueryAthlete(std::int64_t id, WKSTAMM_ATHLETE& athlete) {
  dbSelect(DB_COMPETITION);
  if (!dbExecute(std::string(kAthleteColumns) + " WHERE sportler.id = ?", "", 0, -1, {id})) return 0;
  const int found = dbNextRow() ? 1 : 0;
  if (found) athlete = readAthlete();
  dbFinishQuery();
  return found;
}

// A positive checked date wins and the text is ignored. Otherwise exactly four digits are accepted
// as a year with month and day zero: "2009" becomes 2009 * 10000 = 20090000, while "09" or "20a9"
// gives -1.
std::int64_t wkstammBirthDate(std::int64_t checkedDate, const std::string& yearText) {
  if (checkedDate > 0) return checkedDate;
  if (yearText.size() != 4) return -1;
  // Checked digit by digit before converting, so that text such as "20a9" never reaches
  // miscTextToInt.
  for (char c : yearText)
    if (c < '0' || c > '9') return -1;
  return miscTextToInt(yearText) * 10000;
}

// Collects what valuesBirthDateMessage needs to judge the date: today and the date of the meet's
// latest session. With a negative meet id or a failed query the session date stays 0, and the
// check still runs.
std::string wkstammBirthDateRefused(std::int64_t meet, std::int64_t date) {
  std::int64_t last = 0;
  dbSelect(DB_COMPETITION);
  if (meet >= 0 && dbExecute("SELECT MAX(datum) FROM abschnitt WHERE veranstaltung = ?", "", 0, -1, {meet})) {
    if (dbNextRow()) last = dbGetLong(0);
    dbFinishQuery();
  }
  return valuesBirthDateMessage(date, rt::dateToday(), last);
}

// Two ways to match: the same name, first name, birth date and club, or the same positive dsvid in
// whatever club. The test dsvid > 0 keeps athletes stored with 0 from matching each other. The
// athlete's own id is not excluded, so a stored athlete checked unchanged finds itself.
int wkstammAthleteExists(const WKSTAMM_ATHLETE& a) {
  return exists(
      "SELECT id FROM sportler"
      " WHERE (name = ? AND vorname = ? AND datum = ? AND verein = ?)"
      " OR (dsvid > 0 AND dsvid = ?)",
      {a.zName, a.zVorname, a.iDatum, a.iVerein, a.iDsvId});
}

// A negative id selects the insert and is handed to the writer as it is; an id of 0 or more
// updates that row.
int wkstammSaveAthlete(const WKSTAMM_ATHLETE& a) {
  const DB_WRITE_OP op = a.iId < 0 ? DB_WRITE_INSERT : DB_WRITE_UPDATE;
  return wkcoreWriteSportler(op, a.iId, a.iVerein, a.zName, a.zVorname, a.iGens, a.iDatum, a.iDsvId, a.zNation[0],
                             a.zNation[1], a.zNation[2]);
}

int wkstammDeleteAthlete(std::int64_t id) {
  return wkcoreWriteSportler(DB_WRITE_DELETE, id, DB_IGNORE_INT, kIgnore, kIgnore, DB_IGNORE_INT, DB_IGNORE_INT,
                             DB_IGNORE_INT, kIgnore, kIgnore, kIgnore);
}

// ---------------------------------------------------------------------------------------------
// Officials

namespace {

// The LEFT JOIN lets an official whose club is gone still be opened by id. The licence is not
// selected, which is why wkstammSaveOfficial has no value for it to write back.
constexpr const char* kOfficialColumns =
    "SELECT kampfrichter.id, kampfrichter.name, kampfrichter.vorname, kampfrichter.gruppe, kampfrichter.verein,"
    " verein.name"
    " FROM kampfrichter LEFT JOIN verein ON kampfrichter.verein = verein.id";

// Reads the current row by position; the indexes must follow the order in kOfficialColumns.
WKSTAMM_OFFICIAL readOfficial() {
  WKSTAMM_OFFICIAL o;
  o.iId = dbGetLong(0);
  o.zName = dbGetString(1);
  o.zVorname = dbGetString(2);
  o.iGruppe = dbGetLong(3);
  o.iVerein = dbGetLong(4);
  o.zVereinName = dbGetString(5);
  return o;
}

}  // namespace

// Works like the athlete list: a negative club means all clubs of the meet, and officials without
// an existing club drop out through the condition on verein.
int wkstammQueryOfficialList(std::int64_t meet, std::int64_t club, std::vector<WKSTAMM_OFFICIAL>& rows) {
  rows.clear();
  std::string sql = std::string(kOfficialColumns) + " WHERE verein.veranstaltung = ?";
  rt::DbParams params{meet};
  if (club >= 0) {
    sql += " AND verein.id = ?";
    params.push_back(club);
  }
  sql += " ORDER BY kampfrichter.name, kampfrichter.vorname";
  dbSelect(DB_COMPETITION);
  if (!dbExecute(sql, "", 0, -1, params)) return 0;
  while (dbNextRow()) rows.push_back(readOfficial());
  dbFinishQuery();
  return 1;
}

std::vector<std::string> wkstammOfficialTexts(const WKSTAMM_OFFICIAL& row) {
  return {miscFormatName(row.zName, row.zVorname), convOfficialGroup(dec(row.iGruppe), CONV_DB, CONV_GERMAN),
          row.zVereinName};
}

// Leaves the official untouched unless a row was found; an unknown id and a failed query both
// return 0.
int wkstammQueryOfficial(std::int64_t id, WKSTAMM_OFFICIAL& official) {
  dbSelect(DB_COMPETITION);
  if (!dbExecute(std::string(kOfficialColumns) + " WHERE kampfrichter.id = ?", "", 0, -1, {id})) return 0;
  const int found = dbNextRow() ? 1 : 0;
  if (found) official = readOfficial();
  dbFinishQuery();
  return found;
}

// The group is not compared, so the same person in another group of the same club counts as
// existing. A failed query gives -1, which is also true in a plain condition; callers have to
// compare with 1 or 0.
int wkstammOfficialExists(const WKSTAMM_OFFICIAL& o) {
  return exists("SELECT id FROM kampfrichter WHERE name = ? AND vorname = ? AND verein = ?",
                {o.zName, o.zVorname, o.iVerein});
}

int wkstammSaveOfficial(const WKSTAMM_OFFICIAL& o) {
  if (o.iId < 0) {
    dbSelect(DB_COMPETITION);
    const std::int64_t id = dbNewId("kampfrichter");
    // Without a new id the writer is not called and the result is 0. The last text starts out
    // empty on an insert.
    return id >= 0 && wkcoreWriteKampfrichter(DB_WRITE_INSERT, id, o.iVerein, o.zName, o.zVorname, o.iGruppe, "");
  }
  // The last text gets the placeholder instead of "", because readOfficial loads no value for it
  // and the update has none to supply.
  return wkcoreWriteKampfrichter(DB_WRITE_UPDATE, o.iId, o.iVerein, o.zName, o.zVorname, o.iGruppe, kIgnore);
}

int wkstammDeleteOfficial(std::int64_t id) {
  return wkcoreWriteKampfrichter(DB_WRITE_DELETE, id, DB_IGNORE_INT, kIgnore, kIgnore, DB_IGNORE_INT, kIgnore);
}

// ---------------------------------------------------------------------------------------------
// Overview documents

namespace {

// One CSV column: heading, explanation and a regular expression describing its values. The
// pointers refer to string literals, so nothing has to be freed.
struct Column {
  const char* name;
  const char* description;
  const char* pattern;
};

// The tables are built once and live until the program ends, so returning a reference is fine.
// Their order must match the fields that wkstammGatherRecords puts into a record, since values are
// assigned by position.
const std::vector<Column>& csvColumns(WkstammOverview kind) {
  // Twelve columns: four of the club, then eight of its contact person, the same length to which
  // club records are padded.
  static const std::vector<Column> clubs = {
      {"Vereinsname", "Name des Vereins", ".*"},
      {"Land", "Herkunftsland des Vereins", ".*"},
      {"Name LSV", "Name des Landesschwimmverbands", ".*"},
      {"DSV-Kennzahl", "Kennzahl des Vereins beim DSV", "\\d+"},
      {"Name Kontakt", "Name der Kontaktperson", ".*"},
      {"Vorname Kontakt", "Vorname der Kontaktperson", ".*"},
      {"Adresse Kontakt", "Adresse der Kontaktperson", ".*"},
      {"PLZ Kontakt", "Postleitzahl der Kontaktperson", ".*"},
      {"Ort Kontakt", "Wohnort der Kontaktperson", ".*"},
      {"Telefon Kontakt", "Telefonnummer(n) der Kontaktperson", ".*"},
      {"Telefax Kontakt", "Telefaxnummer(n) der Kontaktperson", ".*"},
      {"E-Mail Kontakt", "E-Mail-Adresse der Kontaktperson", ".*"},
  };
  // Nine columns for a record of only seven fields: the last field holds all three nations, and
  // csvValues splits it.
  static const std::vector<Column> athletes = {
      {"Name", "Name des Sportlers", ".*"},
      {"Vorname", "Vorname des Sportlers", ".*"},
      {"Geschlecht", "Geschlecht des Sportlers (M/W)", ".*"},
      {"Geburtsdatum", "Geburtsdatum des Sportlers", "\\d{1,2}\\.\\d{1,2}\\.\\d{4}"},
      {"DSV-ID", "DSV-Kennung des Sportlers", "\\d+"},
      {"Verein", "Name des Vereins, für den den Sportler startberechtigt ist", ".*"},
      {"Nation 1", "Erste Nationalität des Sportlers", ".*"},
      {"Nation 2", "Zweite Nationalität des Sportlers", ".*"},
      {"Nation 3", "Dritte Nationalität des Sportlers", ".*"},
  };
  static const std::vector<Column> officials = {
      {"Name", "Name des Kampfrichters", ".*"},
      {"Vorname", "Vorname des Kampfrichters", ".*"},
      {"Gruppe", "Bezeichnung der Kampfrichtergruppe", ".*"},
      {"Lizenz", "Lizenzcode des Kampfrichters", ".*"},
      {"Verein", "Name des Vereins, der den Kampfrichter stellt", ".*"},
  };
  switch (kind) {
    case WkstammOverview::Clubs:
      return clubs;
    case WkstammOverview::Athletes:
      return athletes;
    default:
      return officials;
  }
}

// Field k of a record, empty when the record is shorter.
const std::string& field(const WKSTAMM_RECORD& r, std::size_t k) {
  // Static, because the function returns a reference that must stay valid after the call.
  static const std::string empty;
  return k < r.size() ? r[k] : empty;
}

// The CSV values of a record: the fields, for an athlete the nations split into three columns.
std::vector<std::string> csvValues(WkstammOverview kind, const WKSTAMM_RECORD& r) {
  std::vector<std::string> out;
  if (kind != WkstammOverview::Athletes) {
    // Counts the columns rather than the fields, so a short record still yields one value per
    // column, with empty text at the end.
    for (std::size_t k = 0; k < csvColumns(kind).size(); ++k) out.push_back(field(r, k));
    return out;
  }
  for (std::size_t k = 0; k < 6; ++k) out.push_back(field(r, k));
  // The three nations are joined by single blanks, and empty ones keep their blank. "GER" followed
  // by two blanks therefore splits into "GER", "" and "".
  const std::string& nations = field(r, 6);
  std::size_t start = 0;
  for (int part = 0; part < 3; ++part) {
    const std::size_t blank = nations.find(' ', start);
    out.push_back(nations.substr(start, blank == std::string::npos ? std::string::npos : blank - start));
    // Once no blank is left, start moves to the end of the text. There substr still returns an
    // empty string, so three values always come out, even for an empty field.
    start = blank == std::string::npos ? nations.size() : blank + 1;
  }
  return out;
}

// One row of the query's current result: the columns as text.
int gather(const std::string& sql, std::int64_t id, std::size_t columns, WKSTAMM_RECORD& record) {
  dbSelect(DB_COMPETITION);
  if (!dbExecute(sql, "", 0, -1, {id})) return -1;
  int found = 0;
  if (dbNextRow()) {
    // Appends to the record instead of replacing it: the contact fields land behind the four club
    // fields already there, at 4 to 11.
    for (std::size_t c = 0; c < columns; ++c) record.push_back(dbGetString(static_cast<int>(c)));
    found = 1;
  }
  dbFinishQuery();
  return found;
}

}  // namespace

std::string wkstammOverviewTitle(WkstammOverview kind) {
  switch (kind) {
    case WkstammOverview::Clubs:
      return "Vereinsübersicht";
    case WkstammOverview::Athletes:
      return "Sportlerübersicht";
    default:
      return "Kampfrichterübersicht";
  }
}

// Builds one record per id, in the order of ids. Ids without a matching row are skipped, so there
// may be fewer records than ids and positions need not correspond. A failed query returns 0 and
// leaves the records gathered so far in the vector.
int wkstammGatherRecords(WkstammOverview kind, const std::vector<std::int64_t>& ids,
                         std::vector<WKSTAMM_RECORD>& records) {
  records.clear();
  dbSelect(DB_COMPETITION);
  for (std::int64_t id : ids) {
    if (kind == WkstammOverview::Clubs) {
      if (!dbExecute("SELECT name, land, lsv, dsv, kontakt FROM verein WHERE id = ?", "", 0, -1, {id})) return 0;
      if (!dbNextRow()) {
        // The result has to be closed on this path too before the next id starts its own query.
        dbFinishQuery();
        continue;
      }
      WKSTAMM_RECORD r{dbGetString(0), dbGetString(1),
                       convFederation(dec(dbGetLong(2)), CONV_DB, CONV_GERMAN), dec(dbGetLong(3))};
      // Read before the result is closed, and the result is closed before gather starts a query of
      // its own.
      const std::int64_t kontakt = dbGetLong(4);
      dbFinishQuery();
      // Only a failed query stops the overview. A contact id whose person no longer exists makes
      // gather return 0, and the club is kept without contact data.
      if (kontakt >= 0 &&
          gather("SELECT name, vorname, adresse, plz, ort, telefon, telefax, email FROM person WHERE id = ?",
                 kontakt, 8, r) < 0)
        return 0;
      // Pads a club without contact data from four to twelve fields, so every club record has the
      // same shape.
      r.resize(12);
      records.push_back(std::move(r));
    } else if (kind == WkstammOverview::Athletes) {
      // The inner join leaves out an athlete whose club is gone, unlike the officials below, whose
      // LEFT JOIN keeps them.
      if (!dbExecute("SELECT sportler.name, sportler.vorname, sportler.gens, sportler.datum, sportler.dsvid,"
                     " verein.name, sportler.nation1, sportler.nation2, sportler.nation3"
                     " FROM sportler, verein WHERE sportler.verein = verein.id AND sportler.id = ?",
                     "", 0, -1, {id}))
        return 0;
      if (dbNextRow()) {
        // The nations share field 6, separated by blanks: the printed table shows them in one
        // cell, and csvValues takes them apart again.
        records.push_back({dbGetString(0), dbGetString(1), convGender(dec(dbGetLong(2)), CONV_DB, CONV_DSV),
                           convDate(dec(dbGetLong(3)), CONV_DB, CONV_GERMAN), dec(dbGetLong(4)), dbGetString(5),
                           dbGetString(6) + " " + dbGetString(7) + " " + dbGetString(8)});
      }
      dbFinishQuery();
    } else {
      if (!dbExecute("SELECT kampfrichter.name, kampfrichter.vorname, kampfrichter.gruppe, kampfrichter.lizenz,"
                     " verein.name"
                     " FROM kampfrichter LEFT JOIN verein ON kampfrichter.verein = verein.id"
                     " WHERE kampfrichter.id = ?",
                     "", 0, -1, {id}))
        return 0;
      if (dbNextRow()) {
        records.push_back({dbGetString(0), dbGetString(1),
                           convOfficialGroup(dec(dbGetLong(2)), CONV_DB, CONV_GERMAN), dbGetString(3),
                           dbGetString(4)});
      }
      dbFinishQuery();
    }
  }
  return 1;
}

// Uses fields 4 to 11 of a club record. Labels and commas are written even when the fields behind
// them are empty.
std::string wkstammContactLine(const WKSTAMM_RECORD& r) {
  return "Kontakt: " + field(r, 4) + ", " + field(r, 5) + ", " + field(r, 6) + ", " + field(r, 7) + " " +
         field(r, 8) + ", Telefon: " + field(r, 9) + ", Telefax: " + field(r, 10) + ", E-Mail: " + field(r, 11);
}

// Lays out the page header with title, meet data and column headings first, then one block per
// record. Returns nullptr when the document cannot be created, otherwise the document goes to the
// caller.
VECVI_DOCUMENT* wkstammOverviewDocument(WkstammOverview kind, std::int64_t meet,
                                        const std::vector<WKSTAMM_RECORD>& records) {
  VECVI_DOCUMENT* doc = vecviCreate("210,297", 1);
  if (!doc) return nullptr;
  std::map<std::string, std::string> facts;
  wkcoreReadMeetHeader(meet, facts, -1);
  // Facts that were not read come back from the map's operator[] as empty text, so the heading is
  // built from whatever is present.
  const std::string sub =
      expDateRange(facts["Von"], facts["Bis"]) + expPlaceText(facts["Anlage"], facts["Ort"]);
  EXP_HEADER header;
  header.zTitle = wkstammOverviewTitle(kind);
  expHeaderAddLine(header, kExpLineSubHeading, sub, "");
  expHeaderAddLine(header, kExpLineHeading, facts["Name"], "");
  expPageFooter(doc, header);
  expPageHeader(doc, header);
  // One percent of the page width. The cell widths below are percentages, and each heading row and
  // each record row adds up to 100, for example 45 + 8 + 35 + 12 for clubs.
  const double u = vecviGetPageWidth(doc, 0, 1) / 100;

  struct Cell {
    double width;
    const char* text;
  };
  std::vector<Cell> headings;
  std::int64_t headingBorder = VECVI_BORDER_BOTTOM;
  switch (kind) {
    case WkstammOverview::Clubs:
      headings = {{45, "Name"}, {8, "Land"}, {35, "Landesschwimmverband"}, {12, "DSV-Kennzahl"}};
      // Each club row draws its own line on top, so a line under the headings would double it.
      headingBorder = VECVI_BORDER_NONE;
      break;
    case WkstammOverview::Athletes:
      headings = {{45, "Name"}, {10, "Geburt"}, {8, "DSV-ID"}, {22, "Verein"}, {15, "Nation"}};
      break;
    default:
      headings = {{43, "Name"}, {15, "Gruppe"}, {12, "Lizenz"}, {30, "Verein"}};
      break;
  }
  // Still in the page header, so the headings repeat on every page.
  vecviSetFont(doc, "Arial", VECVI_FONT_BOLD, 3);
  // The cells of a row sit side by side; only the last one moves on to the next line.
  for (std::size_t i = 0; i < headings.size(); ++i)
    vecviTextCell(doc, headings[i].width * u, 5, headings[i].text,
                  i + 1 < headings.size() ? VECVI_LN_RIGHT : VECVI_LN_NEXTLINE, headingBorder, VECVI_ALIGN_LEFT,
                  VECVI_VALIGN_CENTER, 0);
  vecviSetFont(doc, "Arial", VECVI_FONT_REGULAR, 3);
  // The headings have to be written before this call: from here on the output belongs to the body
  // and is no longer repeated.
  vecviBeginSection(doc, "", 0, 0);

  for (const WKSTAMM_RECORD& r : records) {
    // A club's row and the contact line below it go into the same block.
    vecviBeginBlock(doc, 0);
    std::vector<std::pair<double, std::string>> cells;
    std::int64_t border = VECVI_BORDER_NONE;
    switch (kind) {
      case WkstammOverview::Clubs:
        cells = {{45, field(r, 0)}, {8, field(r, 1)}, {35, field(r, 2)}, {12, field(r, 3)}};
        border = VECVI_BORDER_TOP;
        break;
      case WkstammOverview::Athletes:
        // The name takes 40 and the gender 5, together the 45 of the "Name" heading, so the gender
        // column has no heading of its own and the others line up.
        cells = {{40, field(r, 0) + ", " + field(r, 1)}, {5, field(r, 2)},  {10, field(r, 3)},
                 {8, field(r, 4)},                       {22, field(r, 5)}, {15, field(r, 6)}};
        break;
      default:
        cells = {{43, field(r, 0) + ", " + field(r, 1)}, {15, field(r, 2)}, {12, field(r, 3)}, {30, field(r, 4)}};
        break;
    }
    for (std::size_t i = 0; i < cells.size(); ++i)
      vecviTextCell(doc, cells[i].first * u, 5, cells[i].second,
                    i + 1 < cells.size() ? VECVI_LN_RIGHT : VECVI_LN_NEXTLINE, border, VECVI_ALIGN_LEFT,
                    VECVI_VALIGN_CENTER, 0);
    if (kind == WkstammOverview::Clubs) {
      // The contact line is set smaller and indented by 10 percent, leaving 90 for the text. The
      // font must go back to size 3 afterwards, or the next club's row would be printed small.
      vecviLn(doc, 0.5);
      vecviSetFont(doc, "Arial", VECVI_FONT_REGULAR, 2.5);
      vecviSp(doc, 10 * u);
      vecviParagraphCell(doc, 90 * u, 0, wkstammContactLine(r), VECVI_LN_NEXTLINE, VECVI_BORDER_NONE,
                         VECVI_ALIGN_LEFT, 0);
      vecviSetFont(doc, "Arial", VECVI_FONT_REGULAR, 3);
    }
  }
  // The closing rule of the club table.
  if (kind == WkstammOverview::Clubs)
    vecviTextCell(doc, 0, 0, "", VECVI_LN_NEXTLINE, VECVI_BORDER_TOP, VECVI_ALIGN_LEFT, VECVI_VALIGN_CENTER, 0);
  return doc;
}

// Fills the definition only: subject, target path, columns and values. Whatever it held before is
// discarded first, so it can be reused from an earlier export.
void wkstammOverviewCsv(WkstammOverview kind, const std::vector<WKSTAMM_RECORD>& records, const std::string& path,
                        CSVEXP_DEFINITION& definition) {
  definition = CSVEXP_DEFINITION{};
  definition.zSubject = wkstammOverviewTitle(kind);
  definition.zFile = path;
  const std::vector<Column>& columns = csvColumns(kind);
  for (std::size_t c = 0; c < columns.size(); ++c)
    csvexpAddColumn(&definition, columns[c].name, columns[c].description, columns[c].pattern,
                    static_cast<std::int64_t>(c), 1);
  for (const WKSTAMM_RECORD& r : records) {
    const std::vector<std::string> values = csvValues(kind, r);
    // Values are assigned by column name, so names must be unique within a table. values[c] is
    // read without a bounds check and relies on csvValues returning one value per column, for
    // athletes 6 fields plus 3 nations = 9.
    for (std::size_t c = 0; c < columns.size(); ++c) csvexpAddValue(&definition, columns[c].name, values[c]);
  }
}
