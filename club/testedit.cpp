// Values of a test set: queries and writes of the value entry page.
#include "club/testedit.h"

#include "app/misc.h"
#include "club/testtyp.h"
#include "db/db.h"
#include "db/vecore.h"
#include "swim/conv.h"

namespace {

using misc::num;

// Strips blanks and tabs at both ends: "  12 " has its first kept character at 2 and its last at
// 3, so two characters remain. Text of blanks alone must return early, because substr with npos as
// its start would throw.
std::string trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

}  // namespace

// The result is 0 both for a failed query and for a set without a type; in either case anz and typ
// stay as the caller set them.
int testeditQueryType(std::int64_t set, std::int64_t& anz, std::int64_t& typ) {
  dbSelect(DB_CLUB);
  if (!dbExecute("SELECT testtyp.anz, testtyp.typ"
                 " FROM testtyp, testsatz"
                 " WHERE testsatz.testtyp = testtyp.id"
                 " AND testsatz.id = " +
                 num(set)))
    return 0;
  const int found = dbNextRow();
  if (found) {
    anz = dbGetLong(0);
    typ = dbGetLong(1);
  }
  dbFinishQuery();
  return found;
}

int testeditQueryParticipant(std::int64_t set, std::int64_t athlete, TESTEDIT_PARTICIPANT& out, int& found) {
  out = {};
  out.iSportler = athlete;
  found = 0;
  dbSelect(DB_CLUB);
  // The set belongs in the ON part of the left join. As a WHERE condition it would drop an athlete
  // who has no value in this set yet, and the page could not offer him empty rows.
  if (!dbExecute("SELECT adresse.name, adresse.vorname, adresse.geburtstag, testeintrag.nr, testeintrag.wert"
                 " FROM ((sportler"
                 " INNER JOIN adresse ON sportler.adresse = adresse.id)"
                 " LEFT JOIN testeintrag ON (testeintrag.sportler = sportler.id AND testeintrag.testsatz = " +
                 num(set) +
                 "))"
                 " WHERE sportler.id = " +
                 num(athlete) + " ORDER BY testeintrag.nr"))
    return 0;
  while (dbNextRow()) {
    // Name and birthday repeat on every joined row, so they are taken from the first one only.
    if (!found) {
      out.zName = dbGetString(0);
      out.zVorname = dbGetString(1);
      out.iGeburtstag = dbGetLong(2);
      found = 1;
    }
    // Without values the left join gives one row with an empty number.
    const std::int64_t nr = dbGetLong(3);
    if (nr > 0) out.Values[nr] = dbGetLong(4);
  }
  dbFinishQuery();
  return 1;
}

// Only kind 0 is a time; any other kind is shown as a plain number.
std::string testeditValueText(std::int64_t wert, std::int64_t typ) {
  return typ == 0 ? convTime(wert, "", CONV_DB, CONV_GERMAN) : num(wert);
}

std::string testeditValueRange(std::int64_t typ) {
  return typ == 0 ? "Erlaubt ist eine Zeit unter 24 Stunden (m:ss,hh)."
                  : "Erlaubt ist eine ganze Zahl von 0 bis " + num(TESTTYP_MAX_BAHNEN) + ".";
}

int testeditParseValue(const std::string& text, std::int64_t typ, std::int64_t& value, std::string& shown) {
  const std::string t = trimmed(text);
  if (typ == 0) {
    // The rule of every time field: "1:" or "12," is a time cut off, not 0:00,01.
    return miscReadTime(t, shown, value) ? 1 : 0;
  }
  // A whole number of lengths and nothing else: "12abc" is as wrong as "abc", a count below 0 or
  // of many digits as wrong as both.
  std::string message;
  // The message is not passed on: the page words its refusal with testeditValueRange, which names
  // the same upper limit.
  if (!miscReadNumber(t, MiscNumberRule{0, TESTTYP_MAX_BAHNEN, false, "eine ganze Zahl"}, "Wert", value, message))
    return 0;
  // The text is rebuilt from the number read, so the row shows the same now as testeditValueText
  // gives after a reload.
  shown = num(value);
  return 1;
}

// Looks up the row by athlete, number and set, then updates it or inserts a new one, so typing a
// value again replaces the stored one instead of adding a second row.
int testeditStoreValue(std::int64_t set, std::int64_t athlete, std::int64_t nr, std::int64_t value) {
  dbSelect(DB_CLUB);
  if (!dbExecute("SELECT id FROM testeintrag"
                 " WHERE testeintrag.sportler = " +
                 num(athlete) + " AND testeintrag.nr = " + num(nr) + " AND testeintrag.testsatz = " + num(set)))
    return 0;
  const int found = dbNextRow();
  // The id is copied out before the query is finished, and the query is finished before the write
  // starts.
  const std::int64_t id = found ? dbGetLong(0) : -1;
  dbFinishQuery();
  // Only the value is handed over; set, athlete and number were the search keys and already match.
  if (found)
    return vecoreWriteTesteintrag(DB_WRITE_UPDATE, id, DB_IGNORE_INT, DB_IGNORE_INT, DB_IGNORE_INT, value);
  return vecoreWriteTesteintrag(DB_WRITE_INSERT, -1, set, athlete, nr, value);
}

int testeditRemoveValue(std::int64_t set, std::int64_t athlete, std::int64_t nr) {
  dbSelect(DB_CLUB);
  return dbExecute("DELETE FROM testeintrag WHERE sportler = " + num(athlete) + " AND testsatz = " + num(set) +
                       " AND nr = " + num(nr),
                   "", 1);
}

// Without a condition on nr this also takes values numbered above the count of the test type.
int testeditRemoveParticipant(std::int64_t set, std::int64_t athlete) {
  dbSelect(DB_CLUB);
  return dbExecute("DELETE FROM testeintrag WHERE sportler = " + num(athlete) + " AND testsatz = " + num(set), "", 1);
}
