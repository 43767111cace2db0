// Record writers of the club database, and the convention every record writer of both databases follows.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "db/db.h"

// Operation code, the first argument of every writer.
using DB_WRITE_OP = std::int64_t;
constexpr DB_WRITE_OP DB_WRITE_INSERT = 0;  // id -1 takes the table's next free id
constexpr DB_WRITE_OP DB_WRITE_UPDATE = 1;  // columns holding their unchanged marker stay as they are
constexpr DB_WRITE_OP DB_WRITE_DELETE = 2;  // with the dependent rows, by the table's cascade

// Unchanged markers of an update (exact comparison; in an insert they are ordinary values).
constexpr std::int64_t DB_IGNORE_INT = -65535;
inline constexpr std::string_view DB_IGNORE_TEXT = "#quvIgnore#";

// One column of a written row: an integer or a text.
struct DB_WRITE_COLUMN {
  const char* zName;
  bool bText;
  std::int64_t iValue;
  std::string_view zValue;
  DB_WRITE_COLUMN(const char* name, std::int64_t value) : zName(name), bText(false), iValue(value) {}
  DB_WRITE_COLUMN(const char* name, const std::string& value)
      : zName(name), bText(true), iValue(0), zValue(value) {}
};

// A writer's database, table and data-change key ("" for none).
struct DB_WRITER {
  DB_CONNECTION iConnection;
  const char* zTable;
  const char* zKey;
};

// One record writer call, the steps every writer shares. Selects the writer's database (it stays
// selected), then as one unit (its own transaction when none is open; inside an open one the single
// statement, or the cascade's savepoint):
// - insert: id -1 takes dbNewId of the table; a negative id after that is refused. Statement
//   "INSERT INTO t (id, c1, c2) VALUES (id,v1,v2)" with the columns in the given order;
// - update: "UPDATE t SET id = n, c1 = v1 WHERE id = n" without the columns holding their marker;
// - delete: the id (0 or more) through the table's cascading delete; its result is the writer's.
//   A negative id deletes nothing and succeeds.
// The values are bound as parameters (texts exactly as given, NUL included), so a text can never
// change the statement's meaning and each shape of statement is prepared once; the SQL trace shows
// the statement with its values filled in (integers in decimal, texts quoted).
// `check` (may be empty) runs for insert and update before anything is written; false refuses the
// row: 0, nothing written, nothing reported. After success the key is raised and the result is 1;
// after a failed statement (reported) 0 and nothing is changed. Any other operation writes
// nothing and gives 0.
int vecoreWriteRow(const DB_WRITER& writer, DB_WRITE_OP op, std::int64_t id, std::span<const DB_WRITE_COLUMN> columns,
                   const std::function<bool()>& check = {});
inline int vecoreWriteRow(const DB_WRITER& writer, DB_WRITE_OP op, std::int64_t id,
                          std::initializer_list<DB_WRITE_COLUMN> columns, const std::function<bool()>& check = {}) {
  return vecoreWriteRow(writer, op, id, std::span<const DB_WRITE_COLUMN>(columns.begin(), columns.size()), check);
}

// The writers of the club tables: op, id, then the columns in the order given; 1 or 0 as above.
int vecoreWriteMeldung(std::int64_t op, std::int64_t id, std::int64_t sportler, std::int64_t wettkampf,
                       std::int64_t zeittyp, std::int64_t zeit);
int vecoreWriteAbschnitt(std::int64_t op, std::int64_t id, std::int64_t veranstaltung, std::int64_t nr,
                         std::int64_t datum, std::int64_t einlass, std::int64_t einschwimmen,
                         std::int64_t zeit, std::int64_t maxstarts, std::int64_t relativ);
int vecoreWriteBestzeit(std::int64_t op, std::int64_t id, std::int64_t sportler, std::int64_t distanz,
                        std::int64_t schwimmart, std::int64_t bahnlaenge, std::int64_t zeit,
                        std::int64_t veranstaltung);
int vecoreWriteLizenztyp(std::int64_t op, std::int64_t id, const std::string& name, const std::string& kurz,
                         const std::string& aussteller);
int vecoreWriteTesteintrag(std::int64_t op, std::int64_t id, std::int64_t testsatz, std::int64_t sportler,
                           std::int64_t nr, std::int64_t wert);
int vecoreWriteTestsatz(std::int64_t op, std::int64_t id, std::int64_t testtyp, std::int64_t datum);
int vecoreWriteTrainerfuergruppe(std::int64_t op, std::int64_t id, std::int64_t gruppe, std::int64_t trainer,
                                 std::int64_t von, std::int64_t bis);
int vecoreWriteTrainermeldung(std::int64_t op, std::int64_t id, std::int64_t trainer,
                              std::int64_t veranstaltung);
int vecoreWriteVerein(std::int64_t op, std::int64_t id, std::int64_t adresse, std::int64_t lsv,
                      std::int64_t vid, std::int64_t home, std::int64_t kontakt);
int vecoreWriteWertung(std::int64_t op, std::int64_t id, std::int64_t wettkampf, std::int64_t sortpos,
                       std::int64_t typ, std::int64_t jgvon, std::int64_t jgbis);
int vecoreWriteAdresse(std::int64_t op, std::int64_t id, const std::string& name, const std::string& vorname,
                       std::int64_t geburtstag, std::int64_t geschlecht, const std::string& land,
                       const std::string& plz, const std::string& ort, const std::string& strassenr,
                       const std::string& tel, const std::string& fax, const std::string& email,
                       const std::string& web, const std::string& nation1, const std::string& nation2,
                       const std::string& nation3);
// lenexid: the event id of the LENEX invitation the event came from, 0 none.
int vecoreWriteWettkampf(std::int64_t op, std::int64_t id, std::int64_t veranstaltung, std::int64_t abschnitt,
                         std::int64_t nr, std::int64_t sortpos, std::int64_t anz, std::int64_t art,
                         std::int64_t gens, std::int64_t laenge, std::int64_t schwimmart,
                         std::int64_t meldegeld, std::int64_t bestenliste, std::int64_t lenexid = 0);
int vecoreWriteKampfrichtermeldung(std::int64_t op, std::int64_t id, std::int64_t kampfrichter,
                                   std::int64_t veranstaltung);
int vecoreWriteMitglied(std::int64_t op, std::int64_t id, std::int64_t adresse, std::int64_t verein,
                        std::int64_t nummer, std::int64_t beitrag);
int vecoreWriteMeldebogen(std::int64_t op, std::int64_t id, std::int64_t veranstaltung, std::int64_t verein,
                          const std::string& posten, std::int64_t anzahl, std::int64_t betrag);
int vecoreWriteLizenz(std::int64_t op, std::int64_t id, std::int64_t lizenztyp, std::int64_t adresse,
                      const std::string& stufe, const std::string& code, std::int64_t ablauf);
int vecoreWriteVeranstaltung(std::int64_t op, std::int64_t id, std::int64_t anzabschnitt,
                             std::int64_t datumvon, std::int64_t datumbis, std::int64_t einzelmeldegeld,
                             std::int64_t staffelmeldegeld, std::int64_t geldpauschal, std::int64_t kontakt,
                             std::int64_t maxstarts, std::int64_t meldeschlussdatum,
                             std::int64_t meldeschlusszeit, const std::string& name, std::int64_t status,
                             const std::string& web, std::int64_t zeitnahme,
                             const std::string& bankverbindung, const std::string& ortname,
                             std::int64_t bahnlaenge);
int vecoreWriteEinzelergebnis(std::int64_t op, std::int64_t id, std::int64_t sportler, std::int64_t wettkampf,
                              std::int64_t zeittyp, std::int64_t zeit, std::int64_t platz);
int vecoreWriteKampfrichterabschnitt(std::int64_t op, std::int64_t id, std::int64_t kampfrichtermeldung,
                                     std::int64_t abschnitt, const std::string& einsatz);
int vecoreWriteGruppentage(std::int64_t op, std::int64_t id, std::int64_t gruppe, std::int64_t mo,
                           std::int64_t di, std::int64_t mi, std::int64_t do_, std::int64_t fr,
                           std::int64_t sa, std::int64_t so);
int vecoreWritePflichtzeit(std::int64_t op, std::int64_t id, std::int64_t wettkampf, std::int64_t typ,
                           std::int64_t wertmin, std::int64_t wertmax, std::int64_t zeit);
int vecoreWritePara(std::int64_t op, std::int64_t id, std::int64_t sportler, std::int64_t dbsid,
                    std::int64_t ipcid, std::int64_t lizenzjahr, const std::string& startklasses,
                    const std::string& startklasseb, const std::string& startklassel,
                    const std::string& exception);
int vecoreWriteGruppe(std::int64_t op, std::int64_t id, const std::string& name, std::int64_t jgvon,
                      std::int64_t jgbis);
int vecoreWriteStaffel(std::int64_t op, std::int64_t id, std::int64_t nr, std::int64_t veranstaltung,
                       std::int64_t verein, const std::string& name, std::int64_t gens, std::int64_t jgvon,
                       std::int64_t jgbis);
int vecoreWriteStaffelschwimmer(std::int64_t op, std::int64_t id, std::int64_t sportler, std::int64_t meldung,
                                std::int64_t position);
int vecoreWriteKampfrichter(std::int64_t op, std::int64_t id, std::int64_t adresse, std::int64_t verein,
                            std::int64_t lizenz, std::int64_t aktiv);
int vecoreWriteZwischenergebnis(std::int64_t op, std::int64_t id, std::int64_t ergebnis, std::int64_t distanz,
                                std::int64_t zeit);
int vecoreWriteSportler(std::int64_t op, std::int64_t id, std::int64_t adresse, std::int64_t gruppe,
                        std::int64_t attest, std::int64_t jahreslizenz, std::int64_t hs, std::int64_t ns,
                        std::int64_t aktiv);
int vecoreWriteTrainer(std::int64_t op, std::int64_t id, std::int64_t adresse, std::int64_t verein,
                       std::int64_t lizenz, std::int64_t aktiv, std::int64_t gehalt);
int vecoreWriteStartrecht(std::int64_t op, std::int64_t id, std::int64_t sportler, std::int64_t verein,
                          std::int64_t datumvon, std::int64_t datumbis);
int vecoreWriteTesttyp(std::int64_t op, std::int64_t id, const std::string& name, std::int64_t anz,
                       std::int64_t typ);
