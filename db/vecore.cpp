/*
 * Inserts, updates and deletes single rows by id, building the SQL from a table name and a list of
 * column values. The table functions below only pair their arguments with column names and hand
 * them to vecoreWriteRow, which does the work: it selects the connection, opens a transaction if
 * none is running, binds the values, commits and then announces the change under the table's key.
 * Deletes take another path, through the cascade of the database concerned. The result is 1 on
 * success and 0 on failure, and a failed write announces nothing.
 */
#include "db/vecore.h"

#include <optional>

#include "app/sys.h"
#include "db/cascade.h"

namespace {

// Gives the value in the type the column was built with. Since it travels as a parameter, a quote
// in a name cannot end the SQL text early.
rt::DbValue bound(const DB_WRITE_COLUMN& c) {
  if (c.bText) return rt::DbValue(c.zValue);
  return rt::DbValue(c.iValue);
}

// True when the column carries the marker for "leave as stored". Only an update asks this; an
// insert writes every column it is given. An update therefore cannot store a value equal to the
// marker itself.
bool unchanged(const DB_WRITE_COLUMN& c) {
  return c.bText ? c.zValue == DB_IGNORE_TEXT : c.iValue == DB_IGNORE_INT;
}

// A null or empty key means the table has no one to notify, and the call does nothing.
void announce(const DB_WRITER& writer) {
  if (writer.zKey && *writer.zKey) sysDataChanged(writer.zKey);
}

}  // namespace

// The columns are read only during the call, so callers may pass a temporary braced list. Table
// and column names go into the SQL as they stand and must be fixed names, not input. The id is a
// copy: a caller that passes -1 for an insert does not learn the number drawn, so one that needs
// it has to choose the id itself and pass it in. For a delete, both the columns and the check are
// ignored.
int vecoreWriteRow(const DB_WRITER& writer, DB_WRITE_OP op, std::int64_t id, std::span<const DB_WRITE_COLUMN> columns,
                   const std::function<bool()>& check) {
  // The calls below that take no connection, such as dbNewId and dbExecute, work on the current
  // one.
  dbSelect(writer.iConnection);
  // The table functions pass the operation on as a plain integer, so an unknown value is turned
  // away here before a transaction is opened.
  if (op != DB_WRITE_INSERT && op != DB_WRITE_UPDATE && op != DB_WRITE_DELETE) return 0;
  // A negative id stands for a record that was never stored. Deleting it succeeds without touching
  // the database, and the change is still announced.
  if (op == DB_WRITE_DELETE && id < 0) {
    announce(writer);
    return 1;
  }

  // The cascade is a unit of its own. An insert or update writes one statement, which is atomic by
  // itself: alone it runs in a transaction with its checks and id; inside an open transaction a
  // savepoint would add nothing but a copy of every page the row touches.
  std::optional<DbWriteUnit> unit;
  if (op != DB_WRITE_DELETE) {
    rt::DbConnection* db = dbConnection(dbCurrentConnection());
    // At depth 0 this call owns the transaction and must commit it below. At any greater depth the
    // unit stays empty, and whether the row is kept is decided by whoever opened the outer
    // transaction.
    if (db && rt::dbTransactionDepth(*db) == 0) unit.emplace();
    if (unit && !unit->ok()) return 0;
  }
  const std::string table = writer.zTable;
  // The club and competition databases have separate cascades; any connection other than DB_CLUB
  // takes the competition one. Both find the row by its id column.
  if (op == DB_WRITE_DELETE) {
    if (!(writer.iConnection == DB_CLUB ? dbDeleteCascadeVe(table, "id", id, "")
                                        : dbDeleteCascadeWk(table, "id", id, "")))
      return 0;
  } else {
    // The check runs after the transaction has begun, so what it reads and what is written next
    // belong together. If it returns false, the call ends before any statement is built and before
    // the commit.
    if (check && !check()) return 0;
    // The values are bound to numbered parameters, so each shape of statement is prepared once
    // and kept; the trace shows it with the values filled in.
    std::string sql;
    // The id goes in first, so a value's position in this list, counted from 1, is also its
    // parameter number in the SQL.
    rt::DbParams params;
    params.reserve(columns.size() + 1);
    if (op == DB_WRITE_INSERT) {
      // Only -1 asks for a new id; an insert with id 42 stores the row as 42. The test below also
      // catches a negative result from dbNewId and other negative ids passed in.
      if (id == -1) id = dbNewId(table);
      // No row may be stored under a negative id: -1 means no record everywhere else.
      if (id < 0) return 0;
      // For table gruppe this gives INSERT INTO gruppe (id, name, jgvon, jgbis) VALUES
      // (?1,?2,?3,?4). Both loops walk the columns in the same order, which is what keeps names
      // and values paired.
      sql = "INSERT INTO " + table + " (id";
      for (const DB_WRITE_COLUMN& c : columns) sql.append(", ").append(c.zName);
      sql += ") VALUES (?1";
      params.emplace_back(id);
      for (const DB_WRITE_COLUMN& c : columns) {
        params.push_back(bound(c));
        // The size is taken after the push, so the first column gets ?2.
        sql += ",?" + std::to_string(params.size());
      }
      sql += ')';
    } else {
      // Setting the id to itself changes nothing, but it keeps the SET list from being empty when
      // no column has changed, and it lets every further column start with a comma. If only jgbis
      // of a gruppe row changes, the text is UPDATE gruppe SET id = ?1, jgbis = ?2 WHERE id = ?1.
      sql = "UPDATE " + table + " SET id = ?1";
      params.emplace_back(id);
      for (const DB_WRITE_COLUMN& c : columns) {
        // A skipped column takes no parameter number, so the numbers stay without gaps. Each
        // combination of changed columns gives its own statement text.
        if (unchanged(c)) continue;
        params.push_back(bound(c));
        sql.append(", ").append(c.zName).append(" = ?" + std::to_string(params.size()));
      }
      sql += " WHERE id = ?1";
    }
    // The check is the caller's code and may have selected another connection; the statement has
    // to reach the writer's database.
    dbSelect(writer.iConnection);
    if (!dbExecute(sql, "", 1, -1, params)) return 0;
  }
  // A failed commit counts as a failed write, so the announcement below is not reached.
  if (unit && !unit->commit()) return 0;
  // The commit comes before the announcement, so a listener that reads at once finds the new row.
  // Inside a caller's transaction there is no commit here, and the announcement goes out before
  // the caller's own. The writer's connection is left as the current one.
  dbSelect(writer.iConnection);
  announce(writer);
  return 1;
}

// Like the table functions after it, this one passes no check, so testing the values is left to
// the caller. On an update, zeittyp and zeit are separate columns: passing a new zeit with the
// marker for zeittyp leaves the old type beside the new time.
int vecoreWriteMeldung(std::int64_t op, std::int64_t id, std::int64_t sportler, std::int64_t wettkampf,
                       std::int64_t zeittyp, std::int64_t zeit) {
  return vecoreWriteRow(
      {DB_CLUB, "meldung", "db.ve.meldung"}, op, id,
      {{"sportler", sportler}, {"wettkampf", wettkampf}, {"zeittyp", zeittyp}, {"zeit", zeit}});
}

// Eight integers follow the id, and the compiler does not notice if two are swapped. The order of
// the parameters matches the order of the column list, which makes a call easy to compare.
int vecoreWriteAbschnitt(std::int64_t op, std::int64_t id, std::int64_t veranstaltung, std::int64_t nr,
                         std::int64_t datum, std::int64_t einlass, std::int64_t einschwimmen,
                         std::int64_t zeit, std::int64_t maxstarts, std::int64_t relativ) {
  return vecoreWriteRow({DB_CLUB, "abschnitt", "db.ve.abschnitt"}, op, id,
                        {{"veranstaltung", veranstaltung},
                         {"nr", nr},
                         {"datum", datum},
                         {"einlass", einlass},
                         {"einschwimmen", einschwimmen},
                         {"zeit", zeit},
                         {"maxstarts", maxstarts},
                         {"relativ", relativ}});
}

// Updating only zeit shows how numbering follows the changed columns and not the list: zeit is the
// fifth column here, yet the statement reads SET id = ?1, zeit = ?2.
int vecoreWriteBestzeit(std::int64_t op, std::int64_t id, std::int64_t sportler, std::int64_t distanz,
                        std::int64_t schwimmart, std::int64_t bahnlaenge, std::int64_t zeit,
                        std::int64_t veranstaltung) {
  return vecoreWriteRow({DB_CLUB, "bestzeit", "db.ve.bestzeit"}, op, id,
                        {{"sportler", sportler},
                         {"distanz", distanz},
                         {"schwimmart", schwimmart},
                         {"bahnlaenge", bahnlaenge},
                         {"zeit", zeit},
                         {"veranstaltung", veranstaltung}});
}

// The start page joins lizenz to this table and prints the name after "Ablauf", so a renamed type
// shows there the next time the notices are gathered.
int vecoreWriteLizenztyp(std::int64_t op, std::int64_t id, const std::string& name, const std::string& kurz,
                         const std::string& aussteller) {
  return vecoreWriteRow({DB_CLUB, "lizenztyp", "db.ve.lizenztyp"}, op, id,
                        {{"name", name}, {"kurz", kurz}, {"aussteller", aussteller}});
}

// All four values may be replaced on their own; to correct only wert, pass DB_IGNORE_INT for the
// other three.
int vecoreWriteTesteintrag(std::int64_t op, std::int64_t id, std::int64_t testsatz, std::int64_t sportler,
                           std::int64_t nr, std::int64_t wert) {
  return vecoreWriteRow({DB_CLUB, "testeintrag", ""}, op, id,
                        {{"testsatz", testsatz}, {"sportler", sportler}, {"nr", nr}, {"wert", wert}});
}

int vecoreWriteTestsatz(std::int64_t op, std::int64_t id, std::int64_t testtyp, std::int64_t datum) {
  return vecoreWriteRow({DB_CLUB, "testsatz", ""}, op, id, {{"testtyp", testtyp}, {"datum", datum}});
}

// The period is stored as passed: von and bis are not compared with each other here.
int vecoreWriteTrainerfuergruppe(std::int64_t op, std::int64_t id, std::int64_t gruppe, std::int64_t trainer,
                                 std::int64_t von, std::int64_t bis) {
  return vecoreWriteRow({DB_CLUB, "trainerfuergruppe", ""}, op, id,
                        {{"gruppe", gruppe}, {"trainer", trainer}, {"von", von}, {"bis", bis}});
}

// Does not look for an existing row with the same trainer and veranstaltung; an insert with id -1
// asks for a fresh id each time.
int vecoreWriteTrainermeldung(std::int64_t op, std::int64_t id, std::int64_t trainer,
                              std::int64_t veranstaltung) {
  return vecoreWriteRow({DB_CLUB, "trainermeldung", ""}, op, id,
                        {{"trainer", trainer}, {"veranstaltung", veranstaltung}});
}

// An update of kontakt alone leaves home and the numbers as they are, provided the caller passes
// the marker for them and not 0, which would be stored.
int vecoreWriteVerein(std::int64_t op, std::int64_t id, std::int64_t adresse, std::int64_t lsv,
                      std::int64_t vid, std::int64_t home, std::int64_t kontakt) {
  return vecoreWriteRow(
      {DB_CLUB, "verein", ""}, op, id,
      {{"adresse", adresse}, {"lsv", lsv}, {"vid", vid}, {"home", home}, {"kontakt", kontakt}});
}

// sortpos is written for this row only. Moving one row between others means one call for each row
// whose position changes, best inside one outer transaction so that the order changes as a whole.
int vecoreWriteWertung(std::int64_t op, std::int64_t id, std::int64_t wettkampf, std::int64_t sortpos,
                       std::int64_t typ, std::int64_t jgvon, std::int64_t jgbis) {
  return vecoreWriteRow(
      {DB_CLUB, "wertung", "db.ve.wertung"}, op, id,
      {{"wettkampf", wettkampf}, {"sortpos", sortpos}, {"typ", typ}, {"jgvon", jgvon}, {"jgbis", jgbis}});
}

// Text and integer columns have different markers: DB_IGNORE_TEXT for the strings, DB_IGNORE_INT
// for geburtstag and geschlecht. plz is a string, so a code such as 01067 is handed over with its
// leading zero. The start page reads name and vorname from here for its licence notices.
int vecoreWriteAdresse(std::int64_t op, std::int64_t id, const std::string& name, const std::string& vorname,
                       std::int64_t geburtstag, std::int64_t geschlecht, const std::string& land,
                       const std::string& plz, const std::string& ort, const std::string& strassenr,
                       const std::string& tel, const std::string& fax, const std::string& email,
                       const std::string& web, const std::string& nation1, const std::string& nation2,
                       const std::string& nation3) {
  return vecoreWriteRow({DB_CLUB, "adresse", "db.ve.adresse"}, op, id,
                        {{"name", name},
                         {"vorname", vorname},
                         {"geburtstag", geburtstag},
                         {"geschlecht", geschlecht},
                         {"land", land},
                         {"plz", plz},
                         {"ort", ort},
                         {"strassenr", strassenr},
                         {"tel", tel},
                         {"fax", fax},
                         {"email", email},
                         {"web", web},
                         {"nation1", nation1},
                         {"nation2", nation2},
                         {"nation3", nation3}});
}

// Twelve integer columns, so an insert uses parameters ?1 to ?13. With op and id that makes
// fourteen integers in a row; check the order against the column list when adding or moving one.
int vecoreWriteWettkampf(std::int64_t op, std::int64_t id, std::int64_t veranstaltung, std::int64_t abschnitt,
                         std::int64_t nr, std::int64_t sortpos, std::int64_t anz, std::int64_t art,
                         std::int64_t gens, std::int64_t laenge, std::int64_t schwimmart,
                         std::int64_t meldegeld, std::int64_t bestenliste, std::int64_t lenexid) {
  return vecoreWriteRow({DB_CLUB, "wettkampf", "db.ve.wettkampf"}, op, id,
                        {{"veranstaltung", veranstaltung},
                         {"abschnitt", abschnitt},
                         {"nr", nr},
                         {"sortpos", sortpos},
                         {"anz", anz},
                         {"art", art},
                         {"gens", gens},
                         {"laenge", laenge},
                         {"schwimmart", schwimmart},
                         {"meldegeld", meldegeld},
                         {"bestenliste", bestenliste},
                         {"lenexid", lenexid}});
}

// Both columns are references, so an update can move the entry to another meet by passing
// veranstaltung and the marker for kampfrichter.
int vecoreWriteKampfrichtermeldung(std::int64_t op, std::int64_t id, std::int64_t kampfrichter,
                                   std::int64_t veranstaltung) {
  return vecoreWriteRow({DB_CLUB, "kampfrichtermeldung", ""}, op, id,
                        {{"kampfrichter", kampfrichter}, {"veranstaltung", veranstaltung}});
}

// A delete needs only op and id; the four values are not looked at.
int vecoreWriteMitglied(std::int64_t op, std::int64_t id, std::int64_t adresse, std::int64_t verein,
                        std::int64_t nummer, std::int64_t beitrag) {
  return vecoreWriteRow({DB_CLUB, "mitglied", "db.ve.mitglied"}, op, id,
                        {{"adresse", adresse}, {"verein", verein}, {"nummer", nummer}, {"beitrag", beitrag}});
}

// posten is the one text column, and to leave it as stored takes DB_IGNORE_TEXT, while the
// integers around it take DB_IGNORE_INT.
int vecoreWriteMeldebogen(std::int64_t op, std::int64_t id, std::int64_t veranstaltung, std::int64_t verein,
                          const std::string& posten, std::int64_t anzahl, std::int64_t betrag) {
  return vecoreWriteRow({DB_CLUB, "meldebogen", "db.ve.meldebogen"}, op, id,
                        {{"veranstaltung", veranstaltung},
                         {"verein", verein},
                         {"posten", posten},
                         {"anzahl", anzahl},
                         {"betrag", betrag}});
}

// ablauf is a date as yyyymmdd, and the start page lists the licence while it is today or later.
// That query joins on adresse and lizenztyp, so a licence whose two references do not both match a
// row is not listed.
int vecoreWriteLizenz(std::int64_t op, std::int64_t id, std::int64_t lizenztyp, std::int64_t adresse,
                      const std::string& stufe, const std::string& code, std::int64_t ablauf) {
  return vecoreWriteRow(
      {DB_CLUB, "lizenz", "db.ve.lizenz"}, op, id,
      {{"lizenztyp", lizenztyp}, {"adresse", adresse}, {"stufe", stufe}, {"code", code}, {"ablauf", ablauf}});
}

// The start page reads name, datumvon and meldeschlussdatum from this table. Dates are yyyymmdd,
// so they compare correctly as plain integers, and a meldeschlussdatum of 0 means no deadline
// notice. The seventeen columns mix strings and integers, which lets the compiler catch some
// misplaced arguments but not a swap of two neighbouring integers.
int vecoreWriteVeranstaltung(std::int64_t op, std::int64_t id, std::int64_t anzabschnitt,
                             std::int64_t datumvon, std::int64_t datumbis, std::int64_t einzelmeldegeld,
                             std::int64_t staffelmeldegeld, std::int64_t geldpauschal, std::int64_t kontakt,
                             std::int64_t maxstarts, std::int64_t meldeschlussdatum,
                             std::int64_t meldeschlusszeit, const std::string& name, std::int64_t status,
                             const std::string& web, std::int64_t zeitnahme,
                             const std::string& bankverbindung, const std::string& ortname,
                             std::int64_t bahnlaenge) {
  return vecoreWriteRow({DB_CLUB, "veranstaltung", "db.ve.veranstaltung"}, op, id,
                        {{"anzabschnitt", anzabschnitt},
                         {"datumvon", datumvon},
                         {"datumbis", datumbis},
                         {"einzelmeldegeld", einzelmeldegeld},
                         {"staffelmeldegeld", staffelmeldegeld},
                         {"geldpauschal", geldpauschal},
                         {"kontakt", kontakt},
                         {"maxstarts", maxstarts},
                         {"meldeschlussdatum", meldeschlussdatum},
                         {"meldeschlusszeit", meldeschlusszeit},
                         {"name", name},
                         {"status", status},
                         {"web", web},
                         {"zeitnahme", zeitnahme},
                         {"bankverbindung", bankverbindung},
                         {"ortname", ortname},
                         {"bahnlaenge", bahnlaenge}});
}

// platz is stored as given and not worked out from zeit, so a corrected time does not move the
// places of this or other rows.
int vecoreWriteEinzelergebnis(std::int64_t op, std::int64_t id, std::int64_t sportler, std::int64_t wettkampf,
                              std::int64_t zeittyp, std::int64_t zeit, std::int64_t platz) {
  return vecoreWriteRow({DB_CLUB, "einzelergebnis", "db.ve.einzelergebnis"}, op, id,
                        {{"sportler", sportler},
                         {"wettkampf", wettkampf},
                         {"zeittyp", zeittyp},
                         {"zeit", zeit},
                         {"platz", platz}});
}

// Refers to a kampfrichtermeldung row, which has to be written first, with an id the caller knows,
// before its sections can point to it.
int vecoreWriteKampfrichterabschnitt(std::int64_t op, std::int64_t id, std::int64_t kampfrichtermeldung,
                                     std::int64_t abschnitt, const std::string& einsatz) {
  return vecoreWriteRow(
      {DB_CLUB, "kampfrichterabschnitt", ""}, op, id,
      {{"kampfrichtermeldung", kampfrichtermeldung}, {"abschnitt", abschnitt}, {"einsatz", einsatz}});
}

// The parameter do_ carries an underscore because do is a C++ keyword; the column itself is named
// do. Each day is a column of its own, so one day can be changed while the other six keep their
// values through the marker.
int vecoreWriteGruppentage(std::int64_t op, std::int64_t id, std::int64_t gruppe, std::int64_t mo,
                           std::int64_t di, std::int64_t mi, std::int64_t do_, std::int64_t fr,
                           std::int64_t sa, std::int64_t so) {
  return vecoreWriteRow({DB_CLUB, "gruppentage", "db.ve.gruppentage"}, op, id,
                        {{"gruppe", gruppe},
                         {"mo", mo},
                         {"di", di},
                         {"mi", mi},
                         {"do", do_},
                         {"fr", fr},
                         {"sa", sa},
                         {"so", so}});
}

// The limits are stored as passed; keeping wertmin no greater than wertmax is up to the caller.
int vecoreWritePflichtzeit(std::int64_t op, std::int64_t id, std::int64_t wettkampf, std::int64_t typ,
                           std::int64_t wertmin, std::int64_t wertmax, std::int64_t zeit) {
  return vecoreWriteRow(
      {DB_CLUB, "pflichtzeit", "db.ve.pflichtzeit"}, op, id,
      {{"wettkampf", wettkampf}, {"typ", typ}, {"wertmin", wertmin}, {"wertmax", wertmax}, {"zeit", zeit}});
}

// The three startklasse columns differ only in their last letter and are all strings, so a mix-up
// among them compiles without a warning.
int vecoreWritePara(std::int64_t op, std::int64_t id, std::int64_t sportler, std::int64_t dbsid,
                    std::int64_t ipcid, std::int64_t lizenzjahr, const std::string& startklasses,
                    const std::string& startklasseb, const std::string& startklassel,
                    const std::string& exception) {
  return vecoreWriteRow({DB_CLUB, "para", "db.ve.para"}, op, id,
                        {{"sportler", sportler},
                         {"dbsid", dbsid},
                         {"ipcid", ipcid},
                         {"lizenzjahr", lizenzjahr},
                         {"startklasses", startklasses},
                         {"startklasseb", startklasseb},
                         {"startklassel", startklassel},
                         {"exception", exception}});
}

// To store only a new name, pass the marker for both years; the statement then sets name as ?2 and
// nothing else but the id.
int vecoreWriteGruppe(std::int64_t op, std::int64_t id, const std::string& name, std::int64_t jgvon,
                      std::int64_t jgbis) {
  return vecoreWriteRow({DB_CLUB, "gruppe", "db.ve.gruppe"}, op, id,
                        {{"name", name}, {"jgvon", jgvon}, {"jgbis", jgbis}});
}

// An insert numbers its parameters ?1 to ?8, with name as ?5 between the integers.
int vecoreWriteStaffel(std::int64_t op, std::int64_t id, std::int64_t nr, std::int64_t veranstaltung,
                       std::int64_t verein, const std::string& name, std::int64_t gens, std::int64_t jgvon,
                       std::int64_t jgbis) {
  return vecoreWriteRow({DB_CLUB, "staffel", "db.ve.staffel"}, op, id,
                        {{"nr", nr},
                         {"veranstaltung", veranstaltung},
                         {"verein", verein},
                         {"name", name},
                         {"gens", gens},
                         {"jgvon", jgvon},
                         {"jgbis", jgbis}});
}

// position is not compared with the other rows of the same meldung. Swapping two swimmers takes
// two calls, which an outer transaction can hold together.
int vecoreWriteStaffelschwimmer(std::int64_t op, std::int64_t id, std::int64_t sportler, std::int64_t meldung,
                                std::int64_t position) {
  return vecoreWriteRow({DB_CLUB, "staffelschwimmer", "db.ve.staffelschwimmer"}, op, id,
                        {{"sportler", sportler}, {"meldung", meldung}, {"position", position}});
}

int vecoreWriteKampfrichter(std::int64_t op, std::int64_t id, std::int64_t adresse, std::int64_t verein,
                            std::int64_t lizenz, std::int64_t aktiv) {
  return vecoreWriteRow({DB_CLUB, "kampfrichter", "db.ve.kampfrichter"}, op, id,
                        {{"adresse", adresse}, {"verein", verein}, {"lizenz", lizenz}, {"aktiv", aktiv}});
}

// Writes one split per call. When a result is stored with several splits, an outer transaction
// keeps them together, and vecoreWriteRow then opens none of its own.
int vecoreWriteZwischenergebnis(std::int64_t op, std::int64_t id, std::int64_t ergebnis, std::int64_t distanz,
                                std::int64_t zeit) {
  return vecoreWriteRow({DB_CLUB, "zwischenergebnis", "db.ve.zwischenergebnis"}, op, id,
                        {{"ergebnis", ergebnis}, {"distanz", distanz}, {"zeit", zeit}});
}

// Personal data such as the name is not among these columns; it belongs to the adresse row, so
// renaming goes through vecoreWriteAdresse.
int vecoreWriteSportler(std::int64_t op, std::int64_t id, std::int64_t adresse, std::int64_t gruppe,
                        std::int64_t attest, std::int64_t jahreslizenz, std::int64_t hs, std::int64_t ns,
                        std::int64_t aktiv) {
  return vecoreWriteRow({DB_CLUB, "sportler", "db.ve.sportler"}, op, id,
                        {{"adresse", adresse},
                         {"gruppe", gruppe},
                         {"attest", attest},
                         {"jahreslizenz", jahreslizenz},
                         {"hs", hs},
                         {"ns", ns},
                         {"aktiv", aktiv}});
}

// Takes the same first four columns as vecoreWriteKampfrichter but writes another table, with
// gehalt added at the end.
int vecoreWriteTrainer(std::int64_t op, std::int64_t id, std::int64_t adresse, std::int64_t verein,
                       std::int64_t lizenz, std::int64_t aktiv, std::int64_t gehalt) {
  return vecoreWriteRow(
      {DB_CLUB, "trainer", "db.ve.trainer"}, op, id,
      {{"adresse", adresse}, {"verein", verein}, {"lizenz", lizenz}, {"aktiv", aktiv}, {"gehalt", gehalt}});
}

// An update with only datumbis set changes the end of the period and keeps sportler, verein and
// datumvon.
int vecoreWriteStartrecht(std::int64_t op, std::int64_t id, std::int64_t sportler, std::int64_t verein,
                          std::int64_t datumvon, std::int64_t datumbis) {
  return vecoreWriteRow(
      {DB_CLUB, "startrecht", "db.ve.startrecht"}, op, id,
      {{"sportler", sportler}, {"verein", verein}, {"datumvon", datumvon}, {"datumbis", datumbis}});
}

// The string between the integers means a call with name and anz exchanged does not compile, but
// anz and typ can be swapped unnoticed.
int vecoreWriteTesttyp(std::int64_t op, std::int64_t id, const std::string& name, std::int64_t anz,
                       std::int64_t typ) {
  return vecoreWriteRow({DB_CLUB, "testtyp", ""}, op, id, {{"name", name}, {"anz", anz}, {"typ", typ}});
}
