// Test types of the club database: queries and writes of the test types page.
#include "club/testtyp.h"

#include "app/sys.h"
#include "db/cascade.h"
#include "db/db.h"
#include "db/vecore.h"

std::string testtypKindText(std::int64_t typ) {
  return typ != TESTTYP_ZEITEN ? "Bahnen" : "Zeiten";
}

int testtypInsert(const std::string& name, std::int64_t anz, std::int64_t typ) {
  if (name.empty() || anz < 1 || anz > TESTTYP_MAX_ANZ) return 0;
  dbSelect(DB_CLUB);
  // The writer binds the name, so quotes in it are plain text.
  if (!vecoreWriteTesttyp(DB_WRITE_INSERT, -1, name, anz, typ)) return 0;
  sysDataChanged("db.ve.testtyp");
  return 1;
}

int testtypQuery(std::vector<TESTTYP_ROW>& out) {
  out.clear();
  dbSelect(DB_CLUB);
  if (!dbExecute("SELECT id, name, anz, typ FROM testtyp ORDER BY name")) return 0;
  while (dbNextRow()) out.push_back({dbGetLong(0), dbGetString(1), dbGetLong(2), dbGetLong(3)});
  dbFinishQuery();
  return 1;
}

int testtypQueryOne(std::int64_t id, TESTTYP_ROW& out) {
  out = {};
  dbSelect(DB_CLUB);
  if (!dbExecute("SELECT id, name, anz, typ FROM testtyp WHERE id = " + std::to_string(id))) return 0;
  const int found = dbNextRow();
  if (found) out = {dbGetLong(0), dbGetString(1), dbGetLong(2), dbGetLong(3)};
  dbFinishQuery();
  return found;
}

int testtypDeleteCascade(std::int64_t id) {
  dbSelect(DB_CLUB);
  return dbDeleteCascadeVe("testtyp", "id", id, "");
}
