#include "db/bestzeit.h"

#include <string>

#include "app/sys.h"
#include "db/cascade.h"
#include "db/db.h"

namespace {

// The fastest valid result of each group (athlete, stroke, distance, pool length) of the active
// athletes; among equal times the earliest meet counts. `vorhanden` is the stored best time of the
// group (of several the one with the lowest id), NULL when there is none.
const char* const kFastest =
    "CREATE TEMP TABLE bz_schnellste AS"
    " SELECT s.sportler, s.schwimmart, s.distanz, s.bahnlaenge, s.zeit, s.veranstaltung,"
    "  (SELECT MIN(b.id) FROM bestzeit b WHERE b.sportler = s.sportler AND b.schwimmart = s.schwimmart"
    "   AND b.distanz = s.distanz AND b.bahnlaenge = s.bahnlaenge) AS vorhanden"
    " FROM (SELECT IFNULL(einzelergebnis.sportler, 0) AS sportler, IFNULL(wettkampf.schwimmart, 0) AS schwimmart,"
    "   IFNULL(wettkampf.laenge, 0) AS distanz, IFNULL(veranstaltung.bahnlaenge, 0) AS bahnlaenge,"
    "   einzelergebnis.zeit AS zeit, veranstaltung.id AS veranstaltung,"
    "   ROW_NUMBER() OVER (PARTITION BY IFNULL(einzelergebnis.sportler, 0), IFNULL(wettkampf.schwimmart, 0),"
    "    IFNULL(wettkampf.laenge, 0), IFNULL(veranstaltung.bahnlaenge, 0)"
    "    ORDER BY einzelergebnis.zeit, veranstaltung.datumvon, veranstaltung.id) AS rang"
    "  FROM einzelergebnis, wettkampf, veranstaltung, sportler"
    "  WHERE sportler.aktiv = 1 AND einzelergebnis.sportler = sportler.id AND einzelergebnis.zeittyp = -2"
    "   AND einzelergebnis.zeit > 0 AND wettkampf.anz = 1 AND wettkampf.bestenliste <> 5"
    "   AND einzelergebnis.wettkampf = wettkampf.id AND wettkampf.veranstaltung = veranstaltung.id) s"
    " WHERE s.rang = 1";

// The free non-negative ids of bestzeit as ranges von..bis (bis NULL: no end), each with the count
// of free ids before it: new rows take them in order, as one new id after the other would.
const char* const kFree =
    "CREATE TEMP TABLE bz_frei (vorher INTEGER PRIMARY KEY, von INTEGER NOT NULL)";
const char* const kFreeFill =
    "INSERT INTO bz_frei (vorher, von)"
    " SELECT IFNULL(SUM(groesse) OVER (ORDER BY von ROWS BETWEEN UNBOUNDED PRECEDING AND 1 PRECEDING), 0), von"
    " FROM (SELECT von, CASE WHEN bis IS NULL THEN 4611686018427387904 ELSE bis - von + 1 END AS groesse"
    "  FROM (SELECT 0 AS von, (SELECT MIN(id) FROM bestzeit WHERE id >= 0) - 1 AS bis"
    "   UNION ALL SELECT id + 1, LEAD(id) OVER (ORDER BY id) - 1 FROM bestzeit WHERE id >= 0)"
    "  WHERE bis IS NULL OR bis >= von)";

const char* const kUpdate =
    "UPDATE bestzeit SET zeit = s.zeit, veranstaltung = s.veranstaltung FROM bz_schnellste s"
    " WHERE bestzeit.id = s.vorhanden AND (IFNULL(bestzeit.zeit, 0) > s.zeit OR IFNULL(bestzeit.zeit, 0) = 0)";

const char* const kInsert =
    "INSERT INTO bestzeit (id, sportler, schwimmart, distanz, zeit, bahnlaenge, veranstaltung)"
    " SELECT (SELECT f.von + n.k - f.vorher FROM bz_frei f WHERE f.vorher <= n.k ORDER BY f.vorher DESC LIMIT 1),"
    "  n.sportler, n.schwimmart, n.distanz, n.zeit, n.bahnlaenge, n.veranstaltung"
    " FROM (SELECT s.*, ROW_NUMBER() OVER (ORDER BY s.sportler, s.schwimmart, s.distanz, s.bahnlaenge) - 1 AS k"
    "  FROM bz_schnellste s WHERE NOT EXISTS (SELECT 1 FROM bestzeit b WHERE b.sportler = s.sportler"
    "   AND b.schwimmart = s.schwimmart AND b.distanz = s.distanz AND b.bahnlaenge = s.bahnlaenge)) n"
    " ORDER BY n.k";

bool run(const char* sql) {
  return dbExecute(sql, "", 1, -1) != 0;
}

void dropWorkTables() {
  dbExecute("DROP TABLE IF EXISTS temp.bz_schnellste", "", 1, -1);
  dbExecute("DROP TABLE IF EXISTS temp.bz_frei", "", 1, -1);
}

}  // namespace

int dbRebuildBestTimes() {
  dbSelect(DB_CLUB);
  const std::string title = "Bestzeiten werden neu berechnet...";
  sysStatusProgress(title, 0);
  int result = 0;
  {
    DbWriteUnit unit;
    if (unit.ok()) {
      // Set-based: a pass per group would prepare a statement for each of them.
      dropWorkTables();
      bool ok = run(kFastest);
      if (ok) sysStatusProgress(title, 40);
      ok = ok && run(kFree) && run(kFreeFill);
      if (ok) sysStatusProgress(title, 55);
      ok = ok && run(kUpdate);
      if (ok) sysStatusProgress(title, 70);
      ok = ok && run(kInsert);
      if (ok) sysStatusProgress(title, 95);
      dropWorkTables();
      result = ok && unit.commit() ? 1 : 0;
    }
  }
  sysStatusProgress(" ", 0);
  return result;
}
