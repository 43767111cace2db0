// Rows of the club pickers.
#include "club/vepick.h"

#include "db/db.h"
#include "swim/conv.h"

int vepickQueryClubs(std::vector<VEPICK_CLUB>& rows) {
  rows.clear();
  dbSelect(DB_CLUB);
  // The join is an inner one, so a club whose adresse matches no row is missing from the pickers.
  if (!dbExecute("SELECT verein.id, adresse.name, verein.home FROM verein, adresse"
                 " WHERE verein.adresse = adresse.id ORDER BY adresse.name, verein.id"))
    return 0;
  while (dbNextRow()) rows.push_back({dbGetLong(0), dbGetString(1), dbGetLong(2)});
  dbFinishQuery();
  return 1;
}

int vepickClubChoice(const std::vector<VEPICK_CLUB>& rows, int firsts, bool home, int withoutHome) {
  // With firsts 1 and marks at rows 0 and 2 the loop, running backwards, meets row 2 first and
  // returns item 3.
  if (home)
    for (std::size_t i = rows.size(); i-- > 0;)
      if (rows[i].iHome == 1) return firsts + static_cast<int>(i);
  return withoutHome;
}

int vepickQueryMeets(std::vector<VEPICK_MEET>& rows) {
  rows.clear();
  dbSelect(DB_CLUB);
  // The id as second key gives meets that start on the same day a fixed order.
  if (!dbExecute("SELECT id, name, datumvon, bahnlaenge, status FROM veranstaltung ORDER BY datumvon DESC, id")) return 0;
  while (dbNextRow()) rows.push_back({dbGetLong(0), dbGetString(1), dbGetLong(2), dbGetLong(3), dbGetLong(4)});
  dbFinishQuery();
  return 1;
}

std::string vepickMeetText(const VEPICK_MEET& meet) {
  return convDate(std::to_string(meet.iDatumvon), CONV_DB, CONV_GERMAN) + " - " + meet.zName;
}
