// Pools of the competition database.
#include "meet/wkanlage.h"

#include "app/misc.h"
#include "db/db.h"
#include "db/wkcore.h"
#include "swim/conv.h"

namespace {

// Reads, checks, writes and deletes the pool records of the competition database. Both queries use
// this column list and readPool, which reads by position, so a change here needs the same change
// there. Lanes are numbers in the database but texts in the record, and wkanlageSave turns them
// back only after wkanlageCheck has passed them.
constexpr const char* kColumns =
    "SELECT id, name, adresse, plz, ort, bahnlaenge, tiefe, temperatur, leinen, erstebahn, letztebahn FROM anlage";

// Needs a current row, so dbNextRow must have succeeded before.
WKANLAGE_POOL readPool() {
  WKANLAGE_POOL p;
  p.iId = dbGetLong(0);
  p.zName = dbGetString(1);
  p.zAdresse = dbGetString(2);
  p.zPlz = dbGetString(3);
  p.zOrt = dbGetString(4);
  p.iBahnlaenge = dbGetLong(5);
  p.zTiefe = dbGetString(6);
  p.zTemperatur = dbGetString(7);
  p.zLeinen = dbGetString(8);
  p.zErsteBahn = std::to_string(dbGetLong(9));
  p.zLetzteBahn = std::to_string(dbGetLong(10));
  return p;
}

}  // namespace

int wkanlageQueryList(std::vector<WKANLAGE_POOL>& rows) {
  rows.clear();
  dbSelect(DB_COMPETITION);
  if (!dbExecute(std::string(kColumns) + " ORDER BY name")) return 0;
  while (dbNextRow()) rows.push_back(readPool());
  dbFinishQuery();
  return 1;
}

std::vector<std::string> wkanlageListTexts(const WKANLAGE_POOL& p) {
  return {p.zName, p.zAdresse, p.zPlz + " " + p.zOrt,
          convCourse(std::to_string(p.iBahnlaenge), CONV_DB, CONV_GERMAN), p.zErsteBahn + " bis " + p.zLetzteBahn};
}

int wkanlageQueryPool(std::int64_t id, WKANLAGE_POOL& p) {
  dbSelect(DB_COMPETITION);
  if (!dbExecute(std::string(kColumns) + " WHERE id = ?", "", 0, -1, {id})) return 0;
  const int found = dbNextRow() ? 1 : 0;
  if (found) p = readPool();
  // Ends the query also when no row was found.
  dbFinishQuery();
  return found;
}

// Undoes wkanlageCourseOfItem for 25, 50 and 100 only; a course of 33 shows as item 1, which
// stands for 50.
int wkanlageCourseItem(std::int64_t course) {
  return course == 25 ? 0 : course == 100 ? 2 : 1;
}

std::int64_t wkanlageCourseOfItem(int item) {
  return item == 0 ? 25 : item == 2 ? 100 : 50;
}

std::string wkanlageCheck(const WKANLAGE_POOL& p) {
  if (p.zName.empty()) return "Es muss ein Name für die Anlage vergeben werden.";
  if (p.zErsteBahn.empty() || p.zLetzteBahn.empty())
    return "Die erste und die letzte Startbahn der Anlage müssen definiert sein.";
  std::int64_t lane = 0;
  std::string refused;
  // The first refused lane ends the test, so the message belongs to that one; the number itself is
  // not used.
  if (!miscReadNumber(p.zErsteBahn, kMiscNumberLane, "Startbahnen", lane, refused) ||
      !miscReadNumber(p.zLetzteBahn, kMiscNumberLane, "Startbahnen", lane, refused))
    return refused;
  // Equal numbers are refused too: lanes 1 to 1 do not pass.
  if (miscTextToInt(p.zErsteBahn) >= miscTextToInt(p.zLetzteBahn))
    return "Die erste Startbahn muss eine kleinere Nummer tragen als die letzte Startbahn.";
  return {};
}

int wkanlageSave(const WKANLAGE_POOL& p) {
  if (!wkanlageCheck(p).empty()) return 0;
  // A negative id inserts, any other updates.
  const DB_WRITE_OP op = p.iId < 0 ? DB_WRITE_INSERT : DB_WRITE_UPDATE;
  return wkcoreWriteAnlage(op, p.iId, p.zName, p.zAdresse, p.zPlz, p.zOrt, p.iBahnlaenge, p.zTiefe, p.zTemperatur,
                           p.zLeinen, miscTextToInt(p.zErsteBahn), miscTextToInt(p.zLetzteBahn));
}

int wkanlageDelete(std::int64_t id) {
  // A delete needs only the id; the other columns get the ignore values.
  const std::string ignore(DB_IGNORE_TEXT);
  return wkcoreWriteAnlage(DB_WRITE_DELETE, id, ignore, ignore, ignore, ignore, DB_IGNORE_INT, ignore, ignore, ignore,
                           DB_IGNORE_INT, DB_IGNORE_INT);
}
