// Data of the start page.
#include "db/start.h"

#include <algorithm>

#include "app/misc.h"
#include "rt/date.h"

bool startDatabaseOpen(DB_CONNECTION connection) {
  DB_DATABASE* d = dbDatabase(connection);
  return d && dbIsOpenHandle(d->iHandle);
}

bool startGatherNotices(std::vector<START_NOTICE>& out) {
  out.clear();
  if (!startDatabaseOpen(DB_CLUB)) return false;
  const std::int64_t today = rt::dateToday();
  // dbExecute takes no connection and runs on the current one, so the club database is selected
  // before the first query.
  dbSelect(DB_CLUB);
  if (!dbExecute("SELECT name, datumvon, meldeschlussdatum FROM veranstaltung WHERE datumvon >= ?",
                 "Nächste Termine", 0, -1, {today}))
    return false;
  while (dbNextRow()) {
    std::string name = dbGetString(0);
    out.push_back({dbGetLong(1), name});
    // One meet can give two notices, its start and its deadline. A meldeschlussdatum of 0 or less
    // counts as no deadline.
    std::int64_t deadline = dbGetLong(2);
    if (deadline > 0) out.push_back({deadline, "Meldeschluss " + name});
  }
  dbFinishQuery();
  if (!dbExecute("SELECT adresse.name, adresse.vorname, lizenztyp.name, lizenz.ablauf"
                 " FROM adresse, lizenz, lizenztyp"
                 " WHERE adresse.id = lizenz.adresse"
                 " AND lizenz.lizenztyp = lizenztyp.id"
                 " AND lizenz.ablauf >= ?",
                 "Nächste Termine", 0, -1, {today}))
    return false;
  while (dbNextRow())
    out.push_back({dbGetLong(3), "Ablauf " + dbGetString(2) + " " + miscFormatName(dbGetString(0), dbGetString(1))});
  dbFinishQuery();
  std::stable_sort(out.begin(), out.end(),
                   [](const START_NOTICE& a, const START_NOTICE& b) { return a.date < b.date; });
  return true;
}

// The dates leave out the "none" item, so dates[i] belongs to item i + 1 and returning i picks the
// meet one place before the first past one. With 20250601, 20250501, 20250301 and today 20250415,
// the loop stops at i = 2, and item 2 is the meet of 20250501.
std::int64_t startDefaultMeet(const std::vector<std::int64_t>& dates, std::int64_t today) {
  // The first meet before today follows the next meet on or after today; item 0 is "none".
  for (std::size_t i = 0; i < dates.size(); ++i)
    if (dates[i] < today) return static_cast<std::int64_t>(i);
  return 0;
}
